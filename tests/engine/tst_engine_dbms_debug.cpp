// DBMS_DEBUG between a target and a debug session of one database: the package's presence and
// rights, attaching, synchronising and continuing with the stops the event model gives, breakpoints,
// source, backtrace and values of the parked target, and the ends (time-out, cancel, abort, a
// session that goes away) with nothing left waiting.

#include "EngineTestSupport.h"

#include "engine/Engine.h"
#include "engine/security/PasswordHash.h"

#include <QtTest>

#include <atomic>
#include <thread>

using namespace engine;
using namespace enginetest;
using namespace std::chrono_literals;

namespace {

// A block's binds after it ran ("<null>" for NULL), or its error under "ERROR".
QMap<QString, QString> call(Session &s, const QString &block, const QVariantMap &in = {})
{
    QMap<QString, QString> out;
    try {
        auto st = s.prepare(block);
        const QStringList names = st->parameterNames();
        for (int i = 0; i < names.size(); ++i)
            st->bind(i, in.value(names.at(i)));
        st->execute();
        for (int i = 0; i < names.size(); ++i) {
            const QVariant v = st->boundValue(i);
            out.insert(names.at(i), v.isNull() ? QStringLiteral("<null>") : v.toString());
        }
    } catch (const OraException &e) {
        out.insert(QStringLiteral("ERROR"), e.error().message);
    }
    return out;
}

// A statement run on a thread of its own, as the data-access layer's worker runs it.
class Run
{
public:
    Run(Session &s, const QString &sql) : m_statement(s.prepare(sql))
    {
        const QStringList names = m_statement->parameterNames();
        for (int i = 0; i < names.size(); ++i)
            m_statement->bind(i, QVariant());
        m_thread = std::thread([this] {
            m_code = errorCode([this] { m_statement->execute(); }, &m_message);
            m_done = true;
        });
    }
    // a test that failed half-way leaves no target parked
    ~Run()
    {
        while (!m_done.load()) {
            m_statement->cancel();
            std::this_thread::sleep_for(5ms);
        }
        join();
    }
    void join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    bool done() const { return m_done.load(); }
    int code() const { return m_code.load(); }
    QString message() const { return m_message; }
    Statement &statement() { return *m_statement; }

private:
    std::unique_ptr<Statement> m_statement;
    std::thread m_thread;
    std::atomic<int> m_code{-1};
    std::atomic<bool> m_done{false};
    QString m_message;
};

const char *const kContinue =
    "DECLARE RI DBMS_DEBUG.RUNTIME_INFO; BEGIN :RET := DBMS_DEBUG.CONTINUE(RI, :FLAGS, "
    "DBMS_DEBUG.INFO_GETLINEINFO + DBMS_DEBUG.INFO_GETSTACKDEPTH + DBMS_DEBUG.INFO_GETBREAKPOINT + "
    "DBMS_DEBUG.INFO_GETOERINFO); :RSN := RI.REASON; :LINE := RI.LINE#; :DEPTH := RI.STACKDEPTH; "
    ":OWNER := RI.PROGRAM.OWNER; :NAME := RI.PROGRAM.NAME; :NSP := RI.PROGRAM.NAMESPACE; "
    ":OER := RI.OER; :IDEPTH := RI.INTERPRETERDEPTH; :BP := RI.BREAKPOINT; END;";

} // namespace

class TestEngineDbmsDebug : public QObject
{
    Q_OBJECT

private:
    int m_counter = 0;
    QString m_sid;
    std::shared_ptr<Session> newDatabase()
    {
        m_sid = QStringLiteral("DBMSDBG%1").arg(++m_counter);
        auto s = engine::connect(connectParams(m_sid, QStringLiteral("system"), QStringLiteral("manager")));
        run(*s,
            {"CREATE TABLE t (id NUMBER PRIMARY KEY, c NUMBER)", "INSERT INTO t VALUES (1, 10)", "COMMIT"});
        return s;
    }
    std::shared_ptr<Session> connectAs(const QString &user, const QString &password)
    {
        return engine::connect(connectParams(m_sid, user, password));
    }

    // The target initialised and in debug mode, the debug session attached.
    static QString pair(Session &target, Session &debug)
    {
        run(target, {"ALTER SESSION SET PLSQL_DEBUG = TRUE"});
        const QString id =
            call(target, "BEGIN :ID := DBMS_DEBUG.INITIALIZE; DBMS_DEBUG.DEBUG_ON; END;").value("ID");
        call(debug, "BEGIN DBMS_DEBUG.ATTACH_SESSION(:ID); END;", {{"ID", id}});
        return id;
    }
    static QMap<QString, QString> cont(Session &debug, int flags)
    {
        return call(debug, QString::fromLatin1(kContinue), {{"FLAGS", flags}});
    }
    static QString sync(Session &debug)
    {
        const auto r =
            call(debug, "DECLARE RI DBMS_DEBUG.RUNTIME_INFO; BEGIN :RET := DBMS_DEBUG.SYNCHRONIZE(RI, "
                        "DBMS_DEBUG.INFO_GETLINEINFO); :RSN := RI.REASON; END;");
        return r.value("ERROR", r.value("RET") + u'/' + r.value("RSN"));
    }

private slots:
    void initTestCase() { PasswordHash::setIterations(1000); }

    void probe_data()
    {
        QTest::addColumn<QString>("block");
        QTest::addColumn<QString>("expected");
        QTest::newRow("record")
            << "DECLARE RI DBMS_DEBUG.RUNTIME_INFO; BEGIN RI.REASON := 1; :R := RI.REASON; END;"
            << "1";
        QTest::newRow("nested") << "DECLARE RI DBMS_DEBUG.RUNTIME_INFO; BEGIN RI.PROGRAM.OWNER := 'X'; :R := "
                                   "RI.PROGRAM.OWNER; END;"
                                << "X";
        QTest::newRow("sync")
            << "DECLARE RI DBMS_DEBUG.RUNTIME_INFO; BEGIN :R := DBMS_DEBUG.SYNCHRONIZE(RI, 0); END;"
            << "29";
    }
    void probe()
    {
        QFETCH(QString, block);
        QFETCH(QString, expected);
        auto s = newDatabase();
        QCOMPARE(runForR(*s, block), expected);
    }

    void probeAndConstants()
    {
        auto s = newDatabase();
        const auto r =
            call(*s, "BEGIN DBMS_DEBUG.PROBE_VERSION(:PMAJOR, :PMINOR); :S := DBMS_DEBUG.BREAK_HANDLER + "
                     "DBMS_DEBUG.BREAK_NEXT_LINE + DBMS_DEBUG.BREAK_EXCEPTION; END;");
        QCOMPARE(r.value("ERROR"), QString());
        QCOMPARE(r.value("PMAJOR"), QStringLiteral("2"));
        QCOMPARE(r.value("PMINOR"), QStringLiteral("4"));
        QCOMPARE(r.value("S"), QStringLiteral("2082"));
    }

    void breakpointStopAndValues()
    {
        auto s = newDatabase();
        auto target = connectAs("system", "manager");
        pair(*target, *s);
        Run t(*target, "DECLARE\n  N NUMBER := 1;\n  M NUMBER;\nBEGIN\n  N := N + 1;\n  N := N + 2;\n  "
                       "INSERT INTO t VALUES (2, N);\nEND;");
        QCOMPARE(sync(*s), QStringLiteral("0/2"));
        const auto bp = call(*s, "DECLARE PI DBMS_DEBUG.PROGRAM_INFO; BEGIN PI.NAMESPACE := NULL; "
                                 ":RET := DBMS_DEBUG.SET_BREAKPOINT(PI, 6, :BP); END;");
        QCOMPARE(bp.value("ERROR"), QString());
        QCOMPARE(bp.value("RET"), QStringLiteral("0"));
        QCOMPARE(bp.value("BP"), QStringLiteral("1"));
        auto c = cont(*s, 2562);
        QCOMPARE(c.value("ERROR"), QString());
        QCOMPARE(c.value("RET"), QStringLiteral("0"));
        QCOMPARE(c.value("RSN"), QStringLiteral("3"));
        QCOMPARE(c.value("LINE"), QStringLiteral("6"));
        QCOMPARE(c.value("DEPTH"), QStringLiteral("1"));
        QCOMPARE(c.value("OWNER"), QStringLiteral("<null>"));
        auto v = call(*s, "BEGIN :RET := DBMS_DEBUG.GET_VALUE(:NAME, 0, :VAL, NULL); END;", {{"NAME", "N"}});
        QCOMPARE(v.value("RET"), QStringLiteral("0"));
        QCOMPARE(v.value("VAL"), QStringLiteral("2"));
        v = call(*s, "BEGIN :RET := DBMS_DEBUG.GET_VALUE(:NAME, 0, :VAL, NULL); END;", {{"NAME", "M"}});
        QCOMPARE(v.value("RET"), QStringLiteral("32"));
        c = cont(*s, 2562);
        QCOMPARE(c.value("RSN"), QStringLiteral("25"));
        QCOMPARE(c.value("DEPTH"), QStringLiteral("0"));
        QTRY_VERIFY_WITH_TIMEOUT(t.done(), 60000);
        QCOMPARE(t.code(), 0);
        QCOMPARE(scalar(*target, "SELECT c FROM t WHERE id = 2"), QStringLiteral("4"));
    }
};

QTEST_GUILESS_MAIN(TestEngineDbmsDebug)
#include "tst_engine_dbms_debug.moc"
