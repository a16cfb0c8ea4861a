// DBMS_DEBUG between a target and a debug session of one database: the package's presence and
// rights, attaching, synchronising and continuing with the stops the event model gives, breakpoints,
// source, backtrace and values of the parked target, and the ends (time-out, cancel, abort, a
// session that goes away) with nothing left waiting.

#include "DebuggerBlocks.h"
#include "EngineTestSupport.h"

#include "engine/Engine.h"
#include "engine/security/PasswordHash.h"

#include <QFileInfo>
#include <QScopeGuard>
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
    // The map tells success from failure by its keys. After a run it holds one entry per bind
    // name; after an error it holds ERROR alone, because the binds are read back only once
    // execute() has returned. A missing key gives an empty string from value(), so tests check for
    // no error by comparing value("ERROR") with QString().
    QMap<QString, QString> out;
    try {
        auto st = s.prepare(block);
        const QStringList names = st->parameterNames();
        // Values are matched to positions by parameter name. A name that is not in the given map
        // is bound as an invalid QVariant, so a pure out bind may be left out of it.
        for (int i = 0; i < names.size(); ++i)
            st->bind(i, in.value(names.at(i)));
        st->execute();
        for (int i = 0; i < names.size(); ++i) {
            const QVariant v = st->boundValue(i);
            out.insert(names.at(i), v.isNull() ? QStringLiteral("<null>") : v.toString());
        }
    } catch (const OraException &e) {
        // Just the message is kept, not the code. Tests that need the number use errorCode()
        // instead.
        out.insert(QStringLiteral("ERROR"), e.error().message);
    }
    return out;
}

// A statement run on a thread of its own, as the data-access layer's worker runs it.
class Run
{
public:
    // The statement is prepared and bound on the caller's thread, so an error in the text is
    // thrown from the constructor before a thread exists. The thread is started last, in the body,
    // when all members it writes to have been constructed.
    Run(Session &s, const QString &sql) : m_statement(s.prepare(sql))
    {
        const QStringList names = m_statement->parameterNames();
        // Each parameter gets an invalid QVariant, so a block run here can take no input through
        // binds. Tests that run kContinue this way write the flags into its text as a literal.
        for (int i = 0; i < names.size(); ++i)
            m_statement->bind(i, QVariant());
        // The code and message are written before m_done is set, so whoever sees done() reads
        // final values. The lambda keeps the address of this Run; the atomics and the unique_ptr
        // make the class impossible to copy or move.
        m_thread = std::thread([this] {
            m_code = errorCode([this] { m_statement->execute(); }, &m_message);
            m_done = true;
        });
    }
    // a test that failed half-way leaves no target parked
    ~Run()
    {
        // The cancel is repeated until the thread reports its end, so it doesn't matter whether
        // one cancel arrives before the statement executes or while it is between two waits. Tests
        // declare a Run after its session, so this loop ends before the session is released.
        while (!m_done.load()) {
            m_statement->cancel();
            std::this_thread::sleep_for(5ms);
        }
        // A std::thread destroyed while still joinable terminates the whole process, so the join
        // is needed even when the statement ended long ago.
        join();
    }
    // May be called more than once: hrScenario joins in its finish step and the destructor joins
    // again, which the joinable() check turns into nothing.
    void join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    bool done() const { return m_done.load(); }
    // Stays at -1 until the statement has ended, then is 0 for success or the number of the error.
    int code() const { return m_code.load(); }
    // A plain string written by the worker thread; read it once done() is true or after join().
    QString message() const { return m_message; }
    // Meant for cancelling from the test's thread while the statement runs, and for reading bound
    // values after it is done.
    Statement &statement() { return *m_statement; }

private:
    std::unique_ptr<Statement> m_statement;
    std::thread m_thread;
    std::atomic<int> m_code{-1};
    // Set last by the worker thread; it is the signal that m_code and m_message may be read.
    std::atomic<bool> m_done{false};
    QString m_message;
};

// The plain CONTINUE most tests step with: break flags in through FLAGS, the runtime information
// out. RET is the call's own result and RSN the reason for the stop. OWNER and NAME come back NULL
// while the target stands in an anonymous block.
const char *const kContinue =
    "DECLARE RI DBMS_DEBUG.RUNTIME_INFO; BEGIN :RET := DBMS_DEBUG.CONTINUE(RI, :FLAGS, "
    "DBMS_DEBUG.INFO_GETLINEINFO + DBMS_DEBUG.INFO_GETSTACKDEPTH + DBMS_DEBUG.INFO_GETBREAKPOINT + "
    "DBMS_DEBUG.INFO_GETOERINFO); :RSN := RI.REASON; :LINE := RI.LINE#; :DEPTH := RI.STACKDEPTH; "
    ":OWNER := RI.PROGRAM.OWNER; :NAME := RI.PROGRAM.NAME; :NSP := RI.PROGRAM.NAMESPACE; "
    ":OER := RI.OER; :IDEPTH := RI.INTERPRETERDEPTH; :BP := RI.BREAKPOINT; END;";

// These are null values that still carry a type, so an out bind has a known type although nothing
// is passed in.
const QVariant kInt = QVariant(QMetaType::fromType<qint64>());
const QVariant kText = QVariant(QMetaType::fromType<QString>());

// The statement the debugger runs in the target: eight lines, a breakpoint on the initialised
// declaration of line 2 (M already declared there), line 4 (BEGIN) not a place to stop.
const char *const kDebugged = "DECLARE\n  M NUMBER; N NUMBER := 5;\n  S VARCHAR2(20);\nBEGIN\n  N := N + 1;\n"
                              "  S := '日本語';\n  INSERT INTO t VALUES (3, N);\nEND;";

// Builds the source text expected from the debugger: the first lines of a text, each ended by CR
// LF, the last one too. Asking for more lines than there are gives what there is.
QString crlfLines(const QString &text, int last)
{
    QString out;
    const QStringList lines = text.split(u'\n');
    // For "a\nb" and last = 1 this gives "a\r\n"; for last = 5 it gives "a\r\nb\r\n", as the loop
    // also stops at the end of the list.
    for (int i = 0; i < last && i < lines.size(); ++i)
        out += lines.at(i) + QStringLiteral("\r\n");
    return out;
}

// The one place where the block's argument is chosen, so debuggerBlocks and hrScenario run the
// same text.
QString continueBlock()
{
    return debugblocks::continueBlock(8);
}

// The binds of the debugger's CONTINUE block: the break flags and the source lines wanted
// after the stop in, everything it reports out.
QVariantMap continueBinds(int flags, int linesAfter)
{
    return QVariantMap{{"RET", kInt},     {"BRKFLG", flags},  {"LINES_AFTER", linesAfter},
                       {"RSN", kInt},     {"LINE", kInt},     {"POWNER", kText},
                       {"PNAME", kText},  {"DBGINFO", kText}, {"DBGSOURCE", kText},
                       {"BPLIST", kText}, {"PSTKDPT", kInt},  {"ERRTEXT", kText}};
}
} // namespace

// Tests the debugging package with real sessions. Most tests create a database, pair a target with
// a debug session, start the target's statement on a thread of its own and then drive it from the
// test's thread: sync() must first report the start as "0/2", then each cont() lets the target go
// on to its next stop, until reason 25 tells the end. Only then is the target's own result
// checked. Sessions are declared before the runs that use them, so that a failed test ends its
// runs first.
class TestEngineDbmsDebug : public QObject
{
    Q_OBJECT

private:
    // Gives each database of the process a name of its own, so no test sees the tables, users or
    // sessions of another.
    int m_counter = 0;
    // The database created last. connectAs() joins it, so newDatabase() has to come first in every
    // test.
    QString m_sid;
    std::shared_ptr<Session> newDatabase()
    {
        m_sid = QStringLiteral("DBMSDBG%1").arg(++m_counter);
        auto s = engine::connect(connectParams(m_sid, QStringLiteral("system"), QStringLiteral("manager")));
        // The commit makes the table and its first row visible to the other sessions. Tests insert
        // with ids from 2 upwards, as id 1 is taken.
        run(*s,
            {"CREATE TABLE t (id NUMBER PRIMARY KEY, c NUMBER)", "INSERT INTO t VALUES (1, 10)", "COMMIT"});
        return s;
    }
    // Opens one more session on the current database; the same user may connect several times,
    // which is how target and debug session are usually made.
    std::shared_ptr<Session> connectAs(const QString &user, const QString &password)
    {
        return engine::connect(connectParams(m_sid, user, password));
    }
    // True while a statement of session s is in the engine, as V$SESSION shows it to observer.
    static bool isActive(Session &observer, Session &s)
    {
        // The observer must be a session that is idle itself, since s is busy on another thread
        // when this is asked. Tests wait for this before a cancel, so the cancel meets a statement
        // that is already in the engine.
        return scalar(observer, QStringLiteral("SELECT status FROM v$session WHERE sid = %1").arg(s.sid())) ==
               QLatin1String("ACTIVE");
    }

    // The target initialised and in debug mode, the debug session attached.
    static QString pair(Session &target, Session &debug)
    {
        // Has to come before the target's blocks are compiled, so that they carry debug
        // information.
        run(target, {"ALTER SESSION SET PLSQL_DEBUG = TRUE"});
        // INITIALIZE comes before DEBUG_ON: rights() shows that DEBUG_ON alone fails with error
        // 20000. The returned id is the only link between the two sessions.
        const QString id =
            call(target, "BEGIN :ID := DBMS_DEBUG.INITIALIZE; DBMS_DEBUG.DEBUG_ON; END;").value("ID");
        // An error of this block isn't reported here; a session that is not attached shows at the
        // following sync(), which then gives 29 instead of "0/2".
        call(debug, "BEGIN DBMS_DEBUG.ATTACH_SESSION(:ID); END;", {{"ID", id}});
        return id;
    }
    // Lets the target run to its next stop and waits for it. The flags are sums: 2082 is handler,
    // next line and exception; 2062 has any call (12) in place of next line (32); 2562 stops at
    // returns instead, so a run without breakpoints goes on to its end or to the next return.
    static QMap<QString, QString> cont(Session &debug, int flags)
    {
        return call(debug, QString::fromLatin1(kContinue), {{"FLAGS", flags}});
    }
    static QString sync(Session &debug)
    {
        // Waits for the target's program to start. "0/2" means it stands at its start, "31/<null>"
        // that the wait timed out and "29/<null>" that there is no target to talk to.
        const auto r =
            call(debug, "DECLARE RI DBMS_DEBUG.RUNTIME_INFO; BEGIN :RET := DBMS_DEBUG.SYNCHRONIZE(RI, "
                        "DBMS_DEBUG.INFO_GETLINEINFO); :RSN := RI.REASON; END;");
        // The error message, if there is one, takes the place of the pair, so a failed comparison
        // shows why.
        return r.value("ERROR", r.value("RET") + u'/' + r.value("RSN"));
    }

private slots:
    // QtTest runs this once before the first test, so the count is set before any database or user
    // is created.
    void initTestCase() { PasswordHash::setIterations(1000); }

    void probe_data()
    {
        QTest::addColumn<QString>("block");
        QTest::addColumn<QString>("expected");
        // The first two rows use the record without any debug session: a field, then a field of
        // the record nested in it, must keep what was written.
        QTest::newRow("record")
            << "DECLARE RI DBMS_DEBUG.RUNTIME_INFO; BEGIN RI.REASON := 1; :R := RI.REASON; END;"
            << "1";
        QTest::newRow("nested") << "DECLARE RI DBMS_DEBUG.RUNTIME_INFO; BEGIN RI.PROGRAM.OWNER := 'X'; :R := "
                                   "RI.PROGRAM.OWNER; END;"
                                << "X";
        // No session has been attached here, so the call returns 29 in place of raising an error
        // or waiting.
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
        // The sum is 2048 + 32 + 2, the same 2082 that other tests pass as a plain number; if a
        // constant changed, those tests would ask for other stops.
        QCOMPARE(r.value("S"), QStringLiteral("2082"));
    }

    // Every block of the debugger window, as it joins them, in the order of a run: start, a stop
    // at a breakpoint with its display, values, a step, source up to the stop, writing a value,
    // breakpoints deleted, the end.
    void debuggerBlocks()
    {
        using namespace debuggerblocks;
        // The debug session is the one that created the database, the target a second session of
        // the same user, so no extra right is needed to attach.
        auto debug = newDatabase();
        auto target = connectAs("system", "manager");
        // One block of the debugger with the side it runs on. The steps build on each other: each
        // one finds the target and the breakpoints as the step before left them.
        struct Step
        {
            const char *name;
            bool onTarget;
            QString block;
            QVariantMap binds;
            // Just the names listed here are compared; binds that come back but are not listed,
            // such as the source after "step", are left unchecked.
            QMap<QString, QString> expected;
        };
        const QString u = QStringLiteral("<null>");
        const QString reasonLine = QStringLiteral("Reason for break : Hit a breakpoint\r\n");
        // The whole text is compared, blank lines and empty fields included. For an anonymous
        // block, name and owner print as nothing, and the line number appears both as runtime and
        // as program information.
        const QString dbgInfo =
            reasonLine +
            QStringLiteral(
                "\r\nRuntime Info\r\n  Line# : 2\r\n  Terminated : 0\r\n  Breakpoint : 1\r\n"
                "  StackDepth : 1\r\n  InterpreterDepth : 1\r\n  Reason : Hit a breakpoint\r\n\r\n"
                "Program Info\r\n  Namespace : Cursor (anonymous block)\r\n  Name : \r\n  Owner : \r\n"
                "  Dblink : \r\n  Line# : 2\r\n  LibunitType : 0\r\n  EntrypointName : \r\n");
        const QString source = QString::fromUtf8(kDebugged);
        auto setBp = [&](int line) {
            return QVariantMap{{"PRET", kInt},          {"PP_LINE", line}, {"PP_NAME", QString()},
                               {"PP_OWNER", QString()}, {"PP_CURSOR", 0},  {"PP_TOPLEVEL", 0},
                               {"PP_BODY", 0},          {"PP_TRIGGER", 0}};
        };
        // These steps are only defined here; they run after INITIALIZE below, which DEBUG_ON
        // depends on.
        const std::vector<Step> before = {
            {"probe",
             false,
             kProbe,
             {{"PMAJOR", kInt}, {"PMINOR", kInt}},
             {{"PMAJOR", "2"}, {"PMINOR", "4"}}},
            {"debug on", true, kDebugOn, {{"PRET", kInt}}, {{"PRET", "1"}}},
        };
        run(*target, {"ALTER SESSION SET PLSQL_DEBUG = TRUE "});
        // Run outside the step list because its result, the session id, is an input of the attach
        // step.
        const auto init = call(*target, kInitialize, {{"PRET", kText}});
        const QString id = init.value("PRET");
        // Both an error, which leaves the key out and gives an empty string, and a NULL result
        // fail the length check.
        QVERIFY2(id.size() >= 24 && id != u, qPrintable(id));
        // A QVERIFY2 inside a lambda returns from the lambda and not from the test, so a failed
        // step skips the rest of its own list while the lines after the call still run.
        auto runSteps = [&](const std::vector<Step> &steps) {
            for (const Step &st : steps) {
                const auto r = call(st.onTarget ? *target : *debug, st.block, st.binds);
                QVERIFY2(!r.contains("ERROR"),
                         qPrintable(QString::fromLatin1(st.name) + u' ' + r.value("ERROR")));
                // Walks the expected names, not the returned ones; a name the block does not have
                // reads as empty and fails with the step's label.
                for (auto it = st.expected.begin(); it != st.expected.end(); ++it)
                    QVERIFY2(r.value(it.key()) == it.value(),
                             qPrintable(QString::fromLatin1(st.name) + u' ' + it.key() +
                                        QStringLiteral(": ") + r.value(it.key()) + QStringLiteral(" != ") +
                                        it.value()));
            }
        };
        runSteps(before);
        runSteps({{"attach", false, kAttach, {{"PRET", kInt}, {"PSID", id}}, {{"PRET", "1"}}}});
        // The target parks as soon as its program starts and waits for the synchronize step.
        Run t(*target, source);
        runSteps({
            {"synchronize", false, kSynchronize, {{"PRET", kInt}}, {{"PRET", "0"}}},
            {"breakpoint", false, kSetBreakpoint, setBp(2), {{"PRET", "0"}}},
            {"not a statement", false, kSetBreakpoint, setBp(4), {{"PRET", "12"}}},
            {"continue",
             false,
             continueBlock(),
             continueBinds(2562, 6),
             {{"RET", "0"},
              {"RSN", "3"},
              {"LINE", "2"},
              {"POWNER", u},
              {"PNAME", u},
              {"PSTKDPT", "1"},
              {"DBGINFO", dbgInfo},
              {"DBGSOURCE", crlfLines(source, 8)},
              {"BPLIST", "2"}}},
            {"call stack",
             false,
             kBacktrace,
             {{"PRET", kText}, {"PFRMNO", kText}},
             {{"PRET", QStringLiteral("  1: 無名ブロック (2行)\r\n")}, {"PFRMNO", "1\r\n"}}},
            {"lookup",
             false,
             kFindBreakpoint,
             {{"POWNER", QString()}, {"PNAME", QString()}, {"PLINE", 2}, {"PFIND", 0}},
             {{"PFIND", "0"}}},
            {"unassigned",
             false,
             kWatchValue,
             {{"RET", kInt}, {"FRAME", 1}, {"VARNAME", "M"}, {"VAL", kText}},
             {{"RET", "32"}}},
            {"not yet declared",
             false,
             kWatchValue,
             {{"RET", kInt}, {"FRAME", 1}, {"VARNAME", "S"}, {"VAL", kText}},
             {{"RET", "3"}}},
            {"hint",
             false,
             kHintValue,
             {{"RET", kInt}, {"FRAME", kInt}, {"VARNAME", "M"}, {"VAL", kText}},
             {{"RET", "32"}, {"FRAME", "0"}}},
            {"running", false, kTargetRunning, {{"PRET", kInt}}, {{"PRET", "1"}}},
            {"step",
             false,
             continueBlock(),
             continueBinds(2082, 6),
             {{"RET", "0"}, {"RSN", "9"}, {"LINE", "5"}, {"PSTKDPT", "1"}, {"BPLIST", "2"}}},
            {"assigned",
             false,
             kWatchValue,
             {{"RET", kInt}, {"FRAME", 1}, {"VARNAME", "n"}, {"VAL", kText}},
             {{"RET", "0"}, {"VAL", "5"}}},
            {"no such name",
             false,
             kWatchValue,
             {{"RET", kInt}, {"FRAME", 1}, {"VARNAME", "Q"}, {"VAL", kText}},
             {{"RET", "3"}}},
            {"no such frame",
             false,
             kWatchValue,
             {{"RET", kInt}, {"FRAME", 2}, {"VARNAME", "N"}, {"VAL", kText}},
             {{"RET", "1"}}},
            {"frame source",
             false,
             kFrameSource,
             {{"PLAST_LINE", 5}, {"PFRM_NO", 1}, {"DBGSOURCE", kText}},
             {{"DBGSOURCE", crlfLines(source, 5)}}},
            {"frame source from line 0",
             false,
             QString::fromUtf8(kFrameSource)
                 .replace(QStringLiteral("  FIRST_LINE := 1; "),
                          QStringLiteral("  FIRST_LINE := :PFIRST_LINE; ")),
             {{"PFIRST_LINE", 0}, {"PLAST_LINE", 2}, {"PFRM_NO", 1}, {"DBGSOURCE", kText}},
             {{"DBGSOURCE", crlfLines(source, 2)}}},
            {"write", false, kSetValue, {{"RET", kInt}, {"FRM", 0}, {"VALUE", "N := 10; "}}, {{"RET", "0"}}},
            {"written",
             false,
             kWatchValue,
             {{"RET", kInt}, {"FRAME", 1}, {"VARNAME", "N"}, {"VAL", kText}},
             {{"RET", "0"}, {"VAL", "10"}}},
            {"number of anonymous",
             false,
             kBreakpointNumber,
             {{"POWNER", QString()}, {"PNAME", QString()}, {"PLINE", 2}, {"PBRKPT", 0}},
             {{"PBRKPT", "0"}}},
            {"anonymous lookup",
             false,
             kFindAnonymousBreakpoint,
             {{"PLINE", 2}, {"PFIND", 0}},
             {{"PFIND", "1"}}},
            {"anonymous lookup, other line",
             false,
             kFindAnonymousBreakpoint,
             {{"PLINE", 3}, {"PFIND", 0}},
             {{"PFIND", "0"}}},
            {"anonymous number",
             false,
             kAnonymousBreakpointNumber,
             {{"PLINE", 2}, {"PBRKPT", 0}},
             {{"PBRKPT", "1"}}},
            {"delete 0", false, kDeleteBreakpoint, {{"RET", kInt}, {"BP", 0}}, {{"RET", "13"}}},
            {"delete 1", false, kDeleteBreakpoint, {{"RET", kInt}, {"BP", 1}}, {{"RET", "0"}}},
            {"delete 1 again", false, kDeleteBreakpoint, {{"RET", kInt}, {"BP", 1}}, {{"RET", "14"}}},
            {"to the end",
             false,
             continueBlock(),
             continueBinds(2562, 6),
             {{"RET", "0"},
              {"RSN", "25"},
              {"LINE", u},
              {"PSTKDPT", "0"},
              {"POWNER", u},
              {"PNAME", u},
              {"DBGINFO", QStringLiteral("Reason for break : Kernel is exiting\r\n")},
              {"DBGSOURCE", u},
              {"BPLIST", u}}},
        });
        // The last CONTINUE returns when the program ends, which can be slightly before the worker
        // thread sets its flag, hence the polling. The minute is an upper limit, not a delay.
        QTRY_VERIFY_WITH_TIMEOUT(t.done(), 60000);
        QCOMPARE(t.code(), 0);
        // Asked after the target's statement has ended, and before the detach, which gives up the
        // connection the question needs.
        runSteps({{"not running", false, kTargetRunning, {{"PRET", kInt}}, {{"PRET", "0"}}},
                  {"detach", false, kDetach, {}, {}}});
        QCOMPARE(scalar(*target, "SELECT c FROM t WHERE id = 3"), QStringLiteral("11"));
    }

    // A wait without a program ends at the caller's time-out.
    void synchronizeTimesOut()
    {
        auto s = newDatabase();
        auto target = connectAs("system", "manager");
        pair(*target, *s);
        // SET_TIMEOUT returns the time-out now in force, so U is 1. The short value keeps the
        // waits below from taking long.
        QCOMPARE(call(*s, "BEGIN :T := DBMS_DEBUG.SET_TIMEOUT(0); :U := DBMS_DEBUG.SET_TIMEOUT(1); END;")
                     .value("U"),
                 QStringLiteral("1"));
        // The target is in debug mode but executes nothing, so no program ever starts.
        QCOMPARE(sync(*s), QStringLiteral("31/<null>"));
        // an id no target has is accepted; the wait times out the same way
        auto other = connectAs("system", "manager");
        call(*other, "BEGIN DBMS_DEBUG.ATTACH_SESSION('NO SUCH ID'); :T := DBMS_DEBUG.SET_TIMEOUT(1); END;");
        QCOMPARE(sync(*other), QStringLiteral("31/<null>"));
        // without any attachment there is no one to talk to
        auto third = connectAs("system", "manager");
        // No time-out is set for this session, and none is needed: with no attachment the answer
        // is 29 and not 31.
        QCOMPARE(sync(*third), QStringLiteral("29/<null>"));
        QCOMPARE(cont(*third, 2562).value("RET"), QStringLiteral("29"));
    }

    // The ends of a parked target: a cancel of its statement, ABORT, KILL SESSION, the debug
    // session closing. Each leaves the debug session answering and no statement waiting.
    void endsOfAParkedTarget_data()
    {
        QTest::addColumn<QString>("how");
        // 0 means the target's block must run to its end; any other value is the error it must
        // fail with.
        QTest::addColumn<int>("targetCode");
        QTest::addColumn<QString>("answer"); // the next CONTINUE's RET/RSN
        // A cancel of the statement, ABORT and the abort flag look the same from both sides: error
        // 1013 in the target and reason 21 for the debug session.
        QTest::newRow("cancel") << "cancel" << 1013 << "0/21";
        QTest::newRow("abort") << "abort" << 1013 << "0/21";
        QTest::newRow("abort flag") << "abort flag" << 1013 << "0/21";
        // The killed session is gone, so the next CONTINUE finds no one to talk to, unlike after a
        // cancel, which leaves a reason to report.
        QTest::newRow("kill") << "kill" << 28 << "29/<null>";
        // With its debugger gone the target goes on by itself. The empty answer means that there
        // is no session left to ask.
        QTest::newRow("debug session closes") << "close" << 0 << "";
        QTest::newRow("detach") << "detach" << 0 << "29/<null>";
    }
    void endsOfAParkedTarget()
    {
        QFETCH(QString, how);
        QFETCH(int, targetCode);
        QFETCH(QString, answer);
        // A third session is needed to kill the target and to look at the table once the target
        // may be unusable.
        auto admin = newDatabase();
        auto debug = connectAs("system", "manager");
        auto target = connectAs("system", "manager");
        pair(*target, *debug);
        Run t(*target, "BEGIN\n  INSERT INTO t VALUES (5, 5);\n  INSERT INTO t VALUES (6, 6);\nEND;");
        QCOMPARE(sync(*debug), QStringLiteral("0/2"));
        // The stop is before the first INSERT is executed, so a target ended here has written
        // nothing.
        QCOMPARE(cont(*debug, 2082).value("LINE"), QStringLiteral("2"));
        QMap<QString, QString> r;
        if (how == QLatin1String("cancel")) {
            t.statement().cancel();
        } else if (how == QLatin1String("abort")) {
            QCOMPARE(call(*debug, "BEGIN :R := DBMS_DEBUG.ABORT; END;").value("R"), QStringLiteral("0"));
        } else if (how == QLatin1String("abort flag")) {
            // Here the CONTINUE that carries the flag is itself the one that reports the abort, so
            // its result is kept and no further CONTINUE is sent below.
            r = cont(*debug, 8192);
        } else if (how == QLatin1String("kill")) {
            // The session is named by its sid and its serial number together, as KILL SESSION
            // requires.
            admin->execute(
                QStringLiteral("ALTER SYSTEM KILL SESSION '%1,%2'").arg(target->sid()).arg(target->serial()));
        } else if (how == QLatin1String("close")) {
            debug->close();
        } else {
            call(*debug, "BEGIN DBMS_DEBUG.DETACH_SESSION; END;");
        }
        QTRY_VERIFY_WITH_TIMEOUT(t.done(), 60000);
        QCOMPARE(t.code(), targetCode);
        // Skipped after the abort flag, which already has its answer, and after a close, which
        // leaves no session to call.
        if (how != QLatin1String("abort flag") && debug->isOpen())
            r = cont(*debug, 2562);
        if (!answer.isEmpty())
            QCOMPARE(r.value("RET") + u'/' + r.value("RSN"), answer);
        // the target's rows are its own until it commits
        QCOMPARE(scalar(targetCode ? *admin : *target, "SELECT COUNT(*) FROM t WHERE id >= 5"),
                 QString::fromLatin1(targetCode ? "0" : "2"));
        // The function returns a PL/SQL boolean, so BOOL_TO_INT turns it into a number for the
        // bind. It must be 0 after each way of ending.
        if (debug->isOpen())
            QCOMPARE(
                call(*debug, "BEGIN :R := SYS.DIUTIL.BOOL_TO_INT(DBMS_DEBUG.TARGET_PROGRAM_RUNNING); END;")
                    .value("R"),
                QStringLiteral("0"));
    }

    // A CONTINUE waiting for a target that runs is cancelled at once; the target stays under
    // the debugger and its next stop is answered by the next CONTINUE.
    void cancelOfAWaitingContinue()
    {
        auto s = newDatabase();
        // The target runs on while another session's transaction keeps it from writing: it
        // cannot reach its breakpoint before the test lets it.
        auto gate = connectAs("system", "manager");
        run(*gate, {"INSERT INTO t VALUES (9, 9)"});
        ConnectParams params = connectParams(m_sid, QStringLiteral("system"), QStringLiteral("manager"));
        // Ten minutes is longer than the two waits of at most one minute each that pass before the
        // gate opens, so the target's INSERT does not give up by itself in between.
        params.lockTimeoutMs = 600000;
        auto target = engine::connect(params);
        pair(*target, *s);
        Run t(*target,
              "DECLARE\n  N NUMBER := 0;\nBEGIN\n  INSERT INTO t VALUES (2, 2);\n  N := N + 1;\nEND;");
        // a failure half-way lets the target go before it is cancelled
        const auto release = qScopeGuard([&] { gate->rollback(); });
        QCOMPARE(sync(*s), QStringLiteral("0/2"));
        // The program information stays empty, which names the running anonymous block; it must
        // therefore be set after the synchronise, when there is one.
        QCOMPARE(
            call(*s,
                 "DECLARE PI DBMS_DEBUG.PROGRAM_INFO; BEGIN :R := DBMS_DEBUG.SET_BREAKPOINT(PI, 5, :B); END;")
                .value("R"),
            QStringLiteral("0"));
        // The flags go into the text because a Run binds nothing but empty values.
        Run waiting(*s,
                    QString::fromLatin1(kContinue).replace(QStringLiteral(":FLAGS"), QStringLiteral("2562")));
        // Without this wait the cancel could come before the CONTINUE is in the engine, and the
        // test would not cover a waiting one.
        QTRY_VERIFY_WITH_TIMEOUT(isActive(*gate, *s), 60000);
        waiting.statement().cancel();
        QTRY_VERIFY_WITH_TIMEOUT(waiting.done(), 60000);
        QCOMPARE(waiting.code(), 1013);
        // The cancel must end the debugger's wait alone; the target is still held by the gate's
        // transaction.
        QVERIFY(!t.done());
        gate->rollback();
        const auto r = cont(*s, 2562);
        QCOMPARE(r.value("RSN") + u'/' + r.value("LINE"), QStringLiteral("3/5"));
        QCOMPARE(cont(*s, 2562).value("RSN"), QStringLiteral("25"));
        QTRY_VERIFY_WITH_TIMEOUT(t.done(), 60000);
        QCOMPARE(t.code(), 0);
    }

    // The rights: DEBUG CONNECT SESSION for the target and the debug session, DEBUG ANY
    // PROCEDURE to attach to another user's target; the package is there for every user.
    void rights()
    {
        auto admin = newDatabase();
        // The two users differ in one right: plain may just connect, dbg has DEBUG CONNECT SESSION
        // too but not DEBUG ANY PROCEDURE.
        run(*admin,
            {"CREATE USER plain IDENTIFIED BY plain", "GRANT CREATE SESSION TO plain",
             "CREATE USER dbg IDENTIFIED BY dbg", "GRANT CREATE SESSION, DEBUG CONNECT SESSION TO dbg"});
        auto plain = connectAs("plain", "plain");
        QCOMPARE(scalar(*plain, "SELECT OBJECT_NAME FROM ALL_OBJECTS WHERE OWNER = 'SYS' AND OBJECT_NAME = "
                                "'DBMS_DEBUG' AND OBJECT_TYPE = 'PACKAGE' "),
                 QStringLiteral("DBMS_DEBUG"));
        // The debugger's own block yields a NULL id here and no error; had the error come through,
        // the map would have no PRET at all. The plain call below shows the error 1031 itself.
        QCOMPARE(call(*plain, debuggerblocks::kInitialize, {{"PRET", kText}}).value("PRET"),
                 QStringLiteral("<null>"));
        QCOMPARE(errorCode([&] {
                     plain->execute("DECLARE X VARCHAR2(40); BEGIN X := DBMS_DEBUG.INITIALIZE; END;");
                 }),
                 1031);
        // The right is checked before the id, as this id belongs to no target and would otherwise
        // be accepted.
        QCOMPARE(errorCode([&] { plain->execute("BEGIN DBMS_DEBUG.ATTACH_SESSION('X'); END;"); }), 1031);
        auto dbg = connectAs("dbg", "dbg");
        auto target = connectAs("system", "manager");
        // The id belongs to a target of SYSTEM, which makes it another user's target for dbg.
        const QString id = call(*target, "BEGIN :ID := DBMS_DEBUG.INITIALIZE; END;").value("ID");
        QCOMPARE(errorCode([&] {
                     dbg->execute(QStringLiteral("BEGIN DBMS_DEBUG.ATTACH_SESSION('%1'); END;").arg(id));
                 }),
                 1031);
        // The same id and the same call succeed for SYSTEM, so the refusal above comes from the
        // caller's rights.
        QCOMPARE(errorCode([&] {
                     admin->execute(QStringLiteral("BEGIN DBMS_DEBUG.ATTACH_SESSION('%1'); END;").arg(id));
                 }),
                 0);
        QCOMPARE(errorCode([&] { plain->execute("BEGIN DBMS_DEBUG.DEBUG_ON; END;"); }), 1031);
        // dbg passes the check of rights that stops plain with 1031, and fails later because its
        // session was never initialised.
        QCOMPARE(errorCode([&] { dbg->execute("BEGIN DBMS_DEBUG.DEBUG_ON; END;"); }), 20000);
        // Each of the three rights must be listed for the role DBA; one missing would give 2.
        QCOMPARE(scalar(*admin, "SELECT COUNT(*) FROM DBA_SYS_PRIVS WHERE GRANTEE = 'DBA' AND PRIVILEGE IN "
                                "('DEBUG CONNECT SESSION', 'DEBUG ANY PROCEDURE', 'EXECUTE ANY PROCEDURE')"),
                 QStringLiteral("3"));
    }

    // Another user's unit runs through as one without debug information until DEBUG on it is granted.
    void anotherUsersUnit()
    {
        auto admin = newDatabase();
        run(*admin,
            {"CREATE USER owner1 IDENTIFIED BY owner1", "GRANT CREATE SESSION, CREATE PROCEDURE TO owner1",
             "CREATE USER dbg IDENTIFIED BY dbg", "GRANT CREATE SESSION, DEBUG CONNECT SESSION TO dbg"});
        auto owner = connectAs("owner1", "owner1");
        // The procedure is compiled with debug information from the start, so the rounds below
        // differ in nothing but the grant.
        run(*owner, {"ALTER SESSION SET PLSQL_DEBUG = TRUE",
                     "CREATE PROCEDURE p(x NUMBER) IS\n  y NUMBER;\nBEGIN\n  y := x;\nEND;",
                     "GRANT EXECUTE ON p TO dbg"});
        // The order matters: the grant of the second round stays in force, and the query at the
        // end relies on it.
        for (const bool granted : {false, true}) {
            if (granted)
                run(*owner, {"GRANT DEBUG ON p TO dbg"});
            // New sessions in each round, so that nothing remains from the round without the
            // right.
            auto debug = connectAs("dbg", "dbg");
            auto target = connectAs("dbg", "dbg");
            pair(*target, *debug);
            Run t(*target, "BEGIN\n  owner1.p(1);\n  NULL;\nEND;");
            QCOMPARE(sync(*debug), QStringLiteral("0/2"));
            QCOMPARE(cont(*debug, 2062).value("LINE"), QStringLiteral("2"));
            // The same flags give two results. With the right, the next stop is the entry of the
            // procedure: reason 6, owner OWNER1, depth 2. Without it the call runs through, and
            // the next stop is the following statement of the block: reason 9, no owner, depth 1.
            const auto r = cont(*debug, 2062);
            QCOMPARE(r.value("RSN") + u' ' + r.value("OWNER") + u' ' + r.value("DEPTH"),
                     granted ? QStringLiteral("6 OWNER1 2") : QStringLiteral("9 <null> 1"));
            // Returns are stops of their own with these flags, so the number of CONTINUEs up to
            // the end differs between the two rounds.
            while (cont(*debug, 2562).value("RSN") != QLatin1String("25")) {
            }
            QTRY_VERIFY_WITH_TIMEOUT(t.done(), 60000);
            QCOMPARE(t.code(), 0);
        }
        // The names are asked for in capitals, as unquoted identifiers are stored that way.
        QCOMPARE(scalar(*admin,
                        "SELECT PRIVILEGE FROM DBA_TAB_PRIVS WHERE GRANTEE = 'DBG' AND TABLE_NAME = 'P' "
                        "AND PRIVILEGE = 'DEBUG'"),
                 QStringLiteral("DEBUG"));
    }

    // The HR sample: stepping into a procedure compiled with debug information and out again,
    // over it once compiled without, into its trigger and from there into the procedure, and the
    // stops at exceptions and handlers; the debugger's CONTINUE block shows the units' source.
    void hrScenario()
    {
        const QString corpus = qEnvironmentVariable("QUARNEL_CORPUS_DIR") +
                               QStringLiteral("/db-sample-schemas/human_resources/");
        // An unset variable gives an empty prefix, so the path is not found and the test is
        // skipped, not failed.
        if (!QFileInfo::exists(corpus + QStringLiteral("hr_code.sql")))
            QSKIP("the script corpus is missing (QUARNEL_CORPUS_DIR)");
        auto admin = newDatabase();
        const CliResult setup =
            runCli({QStringLiteral("system/manager@") + m_sid},
                   "CREATE USER hr IDENTIFIED BY hr;\nGRANT CONNECT, RESOURCE, CREATE VIEW, "
                   "CREATE SYNONYM TO hr;\nALTER USER hr QUOTA UNLIMITED ON USERS;\n");
        QVERIFY2(setup.exitCode == 0, qPrintable(QString::number(setup.exitCode) + setup.out + setup.err));
        // The order is fixed by what the scripts need: tables first, then rows, then the
        // procedures and triggers on them.
        for (const char *script : {"hr_create.sql", "hr_populate.sql", "hr_code.sql"}) {
            const CliResult r = runCli({QStringLiteral("hr/hr@") + m_sid, corpus + QLatin1String(script)});
            QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        }
        // The script compiled the procedure without debug information; without this the first
        // scenario could not step into it.
        run(*admin, {"ALTER PROCEDURE hr.add_job_history COMPILE DEBUG"});
        auto debug = connectAs("system", "manager");
        auto target = connectAs("system", "manager");
        pair(*target, *debug);
        auto stop = [&](int flags) -> QString {
            const auto r = cont(*debug, flags);
            return r.value("RSN") + u' ' + r.value("LINE") + u' ' + r.value("OWNER") + u'.' +
                   r.value("NAME") + u' ' + r.value("DEPTH") + u'/' + r.value("IDEPTH") + u' ' +
                   r.value("NSP") + u' ' + r.value("OER");
        };
        auto finish = [&](Run &t) {
            // each return on the way out is a stop of its own
            QString rsn;
            // Five rounds cover the returns of the deepest run here, three frames, with room to
            // spare; the limit keeps a target that never ends from holding the test for ever.
            for (int i = 0; i < 5 && rsn != QLatin1String("25"); ++i)
                rsn = cont(*debug, 2562).value("RSN");
            QCOMPARE(rsn, QStringLiteral("25"));
            QTRY_VERIFY_WITH_TIMEOUT(t.done(), 60000);
            QCOMPARE(t.code(), 0);
            // The worker thread must be out of the session before the test's own thread commits in
            // it.
            t.join();
            target->commit(); // the DDL that follows waits for no one
        };
        const QString callBlock = QStringLiteral("BEGIN\n  HR.ADD_JOB_HISTORY(100, DATE '1990-01-01', DATE "
                                                 "'1991-01-01', 'AD_VP', 90);\n  NULL;\nEND;");
        {
            Run t(*target, callBlock);
            QCOMPARE(sync(*debug), QStringLiteral("0/2"));
            QCOMPARE(stop(2062), QStringLiteral("9 2 <null>.<null> 1/1 0 0"));
            // A stop at any call leads into the procedure: the depth grows to 2, while the
            // interpreter depth stays 1 because PL/SQL called it directly.
            QCOMPARE(stop(2062), QStringLiteral("6 1 HR.ADD_JOB_HISTORY 2/1 1 0"));
            const auto bt = call(*debug, debuggerblocks::kBacktrace, {{"PRET", kText}, {"PFRMNO", kText}});
            QCOMPARE(
                bt.value("PRET").split(QStringLiteral("\r\n"), Qt::SkipEmptyParts),
                (QStringList{QStringLiteral("  1: 無名ブロック (2行)"),
                             QStringLiteral("  2: HR.ADD_JOB_HISTORY (1行)  PROCEDURE add_job_history")}));
            // the debugger's step shows the procedure's body from ALL_SOURCE, in line order
            const auto step = call(*debug, continueBlock(), continueBinds(2082, 3));
            QCOMPARE(step.value("ERROR"), QString());
            QCOMPARE(step.value("RSN") + u' ' + step.value("LINE"), QStringLiteral("9 10"));
            const QStringList lines = step.value("DBGSOURCE").split(QStringLiteral("\r\n"));
            QCOMPARE(lines.size(), 14); // lines 1 to 13, and the empty rest after the last CR LF
            QVERIFY2(lines.at(0).startsWith(QStringLiteral("PROCEDURE add_job_history")),
                     qPrintable(lines.at(0)));
            QVERIFY2(lines.at(9).contains(QStringLiteral("INSERT INTO job_history")),
                     qPrintable(lines.at(9)));
            QCOMPARE(stop(2562), QStringLiteral("8 2 <null>.<null> 1/1 0 0"));
            finish(t);
        }
        // Compiling without DEBUG drops the debug information, so the same flags must now pass
        // over the call.
        run(*admin, {"ALTER PROCEDURE hr.add_job_history COMPILE"});
        {
            // The run before was committed with the start date of 1990, and a second row for the
            // same employee and date would break the table's primary key. The text is copied first
            // because replace() changes the string in place.
            Run t(*target, QString(callBlock).replace(QStringLiteral("1990"), QStringLiteral("1980")));
            QCOMPARE(sync(*debug), QStringLiteral("0/2"));
            QCOMPARE(stop(2062), QStringLiteral("9 2 <null>.<null> 1/1 0 0"));
            QCOMPARE(stop(2062), QStringLiteral("9 3 <null>.<null> 1/1 0 0"));
            finish(t);
        }
        run(*admin, {"ALTER PROCEDURE hr.add_job_history COMPILE DEBUG",
                     "ALTER TRIGGER hr.update_job_history COMPILE DEBUG"});
        {
            Run t(*target, QStringLiteral(
                               "BEGIN\n  UPDATE HR.EMPLOYEES SET JOB_ID = 'AD_VP' WHERE EMPLOYEE_ID = 100;\n"
                               "  NULL;\nEND;"));
            QCOMPARE(sync(*debug), QStringLiteral("0/2"));
            QCOMPARE(stop(2062), QStringLiteral("9 2 <null>.<null> 1/1 0 0"));
            // The trigger is reached through the UPDATE statement, so the interpreter depth rises
            // to 2 together with the depth. Its namespace is 3, where the procedure has 1 and an
            // anonymous block 0.
            QCOMPARE(stop(2062), QStringLiteral("6 1 HR.UPDATE_JOB_HISTORY 2/2 3 0"));
            // the debugger's step shows the trigger's body, split at its line feeds
            const auto step = call(*debug, continueBlock(), continueBinds(2062, 0));
            QCOMPARE(step.value("ERROR"), QString());
            QCOMPARE(step.value("RSN") + u' ' + step.value("LINE"), QStringLiteral("9 2"));
            QVERIFY2(step.value("DBGSOURCE").startsWith(QStringLiteral("BEGIN \r\n  add_job_history(")),
                     qPrintable(step.value("DBGSOURCE")));
            // Called from the trigger by PL/SQL, the procedure adds a frame, depth 3, but no
            // further interpreter.
            QCOMPARE(stop(2062), QStringLiteral("6 1 HR.ADD_JOB_HISTORY 3/2 1 0"));
            finish(t);
        }
        {
            Run t(*target,
                  QStringLiteral("DECLARE\n  X NUMBER;\nBEGIN\n  SELECT SALARY INTO X FROM HR.EMPLOYEES "
                                 "WHERE EMPLOYEE_ID = -1;\nEND;"));
            QCOMPARE(sync(*debug), QStringLiteral("0/2"));
            QCOMPARE(stop(2082), QStringLiteral("9 4 <null>.<null> 1/1 0 0"));
            // With no handler, the failing line is reported a second time, now with reason 11 and
            // the error number 1403.
            QCOMPARE(stop(2082), QStringLiteral("11 4 <null>.<null> 1/1 0 1403"));
            QCOMPARE(cont(*debug, 2562).value("RSN"), QStringLiteral("25"));
            QTRY_VERIFY_WITH_TIMEOUT(t.done(), 60000);
            // The finish step is not used here, as it expects the target to succeed.
            QCOMPARE(t.code(), 1403);
        }
        {
            Run t(*target,
                  QStringLiteral(
                      "DECLARE\n  X NUMBER;\nBEGIN\n  SELECT SALARY INTO X FROM HR.EMPLOYEES "
                      "WHERE EMPLOYEE_ID = -1;\nEXCEPTION\n  WHEN NO_DATA_FOUND THEN\n    X := 0;\nEND;"));
            QCOMPARE(sync(*debug), QStringLiteral("0/2"));
            QCOMPARE(stop(2082), QStringLiteral("9 4 <null>.<null> 1/1 0 0"));
            QCOMPARE(stop(2082), QStringLiteral("16 7 <null>.<null> 1/1 0 0"));
            finish(t);
        }
    }

    // An exception stop gives the target's own text of the error beside its number: an
    // application's message, a server error in the target's language; other stops give none.
    void exceptionText_data()
    {
        // The language is set in the target alone, so a translated text shows whose language was
        // used. The number is given without leading zeros, while the text pads it to five digits:
        // 1476 and ORA-01476.
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("raising");
        QTest::addColumn<QString>("oer");
        QTest::addColumn<QString>("text");
        QTest::newRow("application error") << "AMERICAN"
                                           << "  RAISE_APPLICATION_ERROR(-20001, 'no such order');"
                                           << "20001"
                                           << "ORA-20001: no such order";
        QTest::newRow("application error in Japanese")
            << "JAPANESE"
            << "  RAISE_APPLICATION_ERROR(-20001, '注文がありません');"
            << "20001"
            << "ORA-20001: 注文がありません";
        QTest::newRow("server error in Japanese") << "JAPANESE"
                                                  << "  N := 1 / 0;"
                                                  << "1476"
                                                  << "ORA-01476: 除数がゼロです。";
        QTest::newRow("server error in English") << "AMERICAN"
                                                 << "  N := 1 / 0;"
                                                 << "1476"
                                                 << "ORA-01476: divisor is equal to zero";
        // An exception declared in the block has no server number: the stop reports 1 and a fixed
        // text without an ORA prefix.
        QTest::newRow("user-defined exception") << "AMERICAN"
                                                << "  RAISE E;"
                                                << "1"
                                                << "User-Defined Exception";
    }
    void exceptionText()
    {
        QFETCH(QString, language);
        QFETCH(QString, raising);
        QFETCH(QString, oer);
        QFETCH(QString, text);
        auto admin = newDatabase();
        auto debug = connectAs("system", "manager");
        auto target = connectAs("system", "manager");
        // The debug session keeps its own language, so the text expected below can't come from its
        // setting.
        run(*target, {QStringLiteral("ALTER SESSION SET NLS_LANGUAGE = ") + language});
        pair(*target, *debug);
        Run t(*target, QStringLiteral("DECLARE\n  N NUMBER;\n  E EXCEPTION;\nBEGIN\n") + raising +
                           QStringLiteral("\nEND;"));
        QCOMPARE(sync(*debug), QStringLiteral("0/2"));
        // kContinue does not return the error's text, so this test has a block of its own that
        // reads OER_TEXT as well.
        const auto stop = [&] {
            const auto r = call(
                *debug, "DECLARE RI DBMS_DEBUG.RUNTIME_INFO; BEGIN :RET := DBMS_DEBUG.CONTINUE(RI, 2082, "
                        "DBMS_DEBUG.INFO_GETLINEINFO + DBMS_DEBUG.INFO_GETOERINFO); :RSN := RI.REASON; "
                        ":OER := RI.OER; :OERTEXT := RI.OER_TEXT; END;");
            return r.value("ERROR", r.value("RSN") + u' ' + r.value("OER") + u' ' + r.value("OERTEXT"));
        };
        // The stop before the raising line has neither a number nor a text.
        QCOMPARE(stop(), QStringLiteral("9 0 <null>"));
        QCOMPARE(stop(), QStringLiteral("11 ") + oer + u' ' + text);
        QCOMPARE(cont(*debug, 2562).value("RSN"), QStringLiteral("25"));
        QTRY_VERIFY_WITH_TIMEOUT(t.done(), 60000);
        // A user-defined exception that nothing handles ends the statement with 6510, though the
        // stop gave 1; the other errors keep the same number in both places.
        QCOMPARE(t.code(), oer.toInt() == 1 ? 6510 : oer.toInt());
    }

    // A breakpoint in a stored unit named by the debugger: refused where nothing runs, for a unit
    // that is not there and for what the engine does not offer; listed; hit; stale once the unit
    // was compiled again.
    void namedBreakpoints()
    {
        auto admin = newDatabase();
        run(*admin, {"ALTER SESSION SET PLSQL_DEBUG = TRUE",
                     "CREATE PROCEDURE p IS\n  n NUMBER;\nBEGIN\n  n := 1;\n  n := 2;\nEND;"});
        auto debug = connectAs("system", "manager");
        auto target = connectAs("system", "manager");
        pair(*target, *debug);
        // Sets a breakpoint in a procedure of SYSTEM and returns "RET/BP". Every refused request
        // leaves BP NULL.
        auto set = [&](const QString &name, int line, int fuzzy = 0) -> QString {
            const auto r =
                call(*debug,
                     "DECLARE PI DBMS_DEBUG.PROGRAM_INFO; BEGIN PI.NAMESPACE := "
                     "DBMS_DEBUG.NAMESPACE_PKGSPEC_OR_TOPLEVEL; PI.NAME := :NAME; PI.OWNER := 'SYSTEM'; "
                     ":RET := DBMS_DEBUG.SET_BREAKPOINT(PI, :LINE, :BP, :FUZZY); END;",
                     {{"NAME", name}, {"LINE", line}, {"FUZZY", fuzzy}});
            return r.value("ERROR", r.value("RET") + u'/' + r.value("BP"));
        };
        // Accepted although the target runs nothing yet, because the unit is named and not taken
        // from a running program.
        QCOMPARE(set("P", 4), QStringLiteral("0/1"));
        QCOMPARE(set("P", 3), QStringLiteral("12/<null>"));
        QCOMPARE(set("NOPE", 4), QStringLiteral("16/<null>"));
        QCOMPARE(set("P", 4, 1), QStringLiteral("17/<null>"));
        // The count of 1 shows that the three refused requests left no entry in the list.
        QCOMPARE(call(*debug,
                      "DECLARE BT DBMS_DEBUG.BREAKPOINT_TABLE; BEGIN DBMS_DEBUG.SHOW_BREAKPOINTS(BT); "
                      ":R := BT.COUNT || ' ' || BT(1).OWNER || '.' || BT(1).NAME || ' ' || BT(1).LINE# || "
                      "' ' || BT(1).LIBUNITTYPE; END;")
                     .value("R"),
                 QStringLiteral("1 SYSTEM.P 4 7"));
        {
            Run t(*target, "BEGIN\n  p;\nEND;");
            QCOMPARE(sync(*debug), QStringLiteral("0/2"));
            const auto r = cont(*debug, 2562);
            QCOMPARE(r.value("RSN") + u' ' + r.value("LINE") + u' ' + r.value("OWNER") + u'.' +
                         r.value("NAME") + u' ' + r.value("DEPTH") + u' ' + r.value("BP"),
                     QStringLiteral("3 4 SYSTEM.P 2 1"));
            QString rsn;
            for (int i = 0; i < 5 && rsn != QLatin1String("25"); ++i)
                rsn = cont(*debug, 2562).value("RSN");
            QCOMPARE(rsn, QStringLiteral("25"));
            QTRY_VERIFY_WITH_TIMEOUT(t.done(), 60000);
        }
        // The run above has ended with its scope, so the procedure is no longer in use when it is
        // compiled.
        run(*admin, {"ALTER PROCEDURE p COMPILE DEBUG"});
        auto del = [&] {
            return call(*debug, "BEGIN :R := DBMS_DEBUG.DELETE_BREAKPOINT(1); END;").value("R");
        };
        // Deleting the outdated breakpoint says 15 but still removes it, which is why the second
        // delete finds nothing and says 14.
        QCOMPARE(del(), QStringLiteral("15"));
        QCOMPARE(del(), QStringLiteral("14"));
        // numbers are reused from the lowest free one
        QCOMPARE(set("P", 5), QStringLiteral("0/1"));
        // Two breakpoints may stand on the same line; the second simply takes the next number.
        QCOMPARE(set("P", 5), QStringLiteral("0/2"));
    }

    // A CONTINUE waiting while the target runs hears of its cancel as an abort.
    void cancelOfARunningTarget()
    {
        auto s = newDatabase();
        // Both other sessions are busy in statements of their own, so a third one has to look at
        // their state.
        auto observer = connectAs("system", "manager");
        auto target = connectAs("system", "manager");
        pair(*target, *s);
        // An endless loop without a breakpoint: nothing but a cancel can end this target, and so
        // the CONTINUE waits until then.
        Run t(*target, "DECLARE\n  N NUMBER := 0;\nBEGIN\n  LOOP\n    N := N + 1;\n  END LOOP;\nEND;");
        QCOMPARE(sync(*s), QStringLiteral("0/2"));
        Run waiting(*s,
                    QString::fromLatin1(kContinue).replace(QStringLiteral(":FLAGS"), QStringLiteral("2562")));
        // The CONTINUE must already be waiting when the target is cancelled, or the test would
        // cover the order the other tests have.
        QTRY_VERIFY_WITH_TIMEOUT(isActive(*observer, *s), 60000);
        QVERIFY(!waiting.done());
        t.statement().cancel();
        QTRY_VERIFY_WITH_TIMEOUT(t.done(), 60000);
        QCOMPARE(t.code(), 1013);
        QTRY_VERIFY_WITH_TIMEOUT(waiting.done(), 60000);
        // The CONTINUE call itself succeeds; the abort is reported in its reason and not as an
        // error.
        QCOMPARE(waiting.code(), 0);
        const QStringList names = waiting.statement().parameterNames();
        QCOMPARE(waiting.statement().boundValue(int(names.indexOf(QStringLiteral("RSN")))).toString(),
                 QStringLiteral("21"));
    }

    // The stops of a run stepped with the same flags from its start to its end, each as
    // "reason:line/depth": only lines where a statement or an initialised declaration begins.
    void stepSequence_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("stops");
        // a nested block's BEGIN is no statement: no breakpoint may be set there, no step stops
        QTest::newRow("nested block, next line")
            << "DECLARE\n  N NUMBER := 1;\nBEGIN\n  BEGIN\n    N := N + 1;\n  EXCEPTION\n    WHEN OTHERS "
               "THEN\n      N := 0;\n  END;\n  N := N + 2;\nEND;"
            << 32 << "9:2/1 9:5/1 9:10/1 25";
        QTest::newRow("nested blocks, any call")
            << "BEGIN\n  BEGIN\n    BEGIN\n      NULL;\n    END;\n  END;\nEND;" << 12 << "9:4/1 25";
        // a handler's first statement is told once, as the handler's start
        QTest::newRow("handler, next line") << "DECLARE\n  N NUMBER := 1;\nBEGIN\n  N := N / 0;\nEXCEPTION\n "
                                               " WHEN ZERO_DIVIDE THEN\n    N := "
                                               "0;\n    N := N + 1;\nEND;"
                                            << 2082 << "9:2/1 9:4/1 16:7/1 9:8/1 25";
        QTest::newRow("handler, any call")
            << "BEGIN\n  RAISE NO_DATA_FOUND;\nEXCEPTION\n  WHEN OTHERS THEN\n    NULL;\nEND;" << 2062
            << "9:2/1 16:5/1 25";
    }
    void stepSequence()
    {
        QFETCH(QString, program);
        QFETCH(int, flags);
        QFETCH(QString, stops);
        auto admin = newDatabase();
        auto debug = connectAs("system", "manager");
        auto target = connectAs("system", "manager");
        pair(*target, *debug);
        Run t(*target, program);
        QCOMPARE(sync(*debug), QStringLiteral("0/2"));
        QStringList seen;
        // Ends at the first reason 25. The limit of 20 is well above the longest expected sequence
        // of five entries and keeps a wrong run from looping for ever.
        for (int i = 0; i < 20 && !seen.contains(QStringLiteral("25")); ++i) {
            const auto r = cont(*debug, flags);
            QCOMPARE(r.value("ERROR"), QString());
            // The end is written as the bare reason, since there is no line to show once the
            // program is over.
            seen << (r.value("RSN") == QLatin1String("25")
                         ? QStringLiteral("25")
                         : r.value("RSN") + u':' + r.value("LINE") + u'/' + r.value("DEPTH"));
        }
        QCOMPARE(seen.join(u' '), stops);
        QTRY_VERIFY_WITH_TIMEOUT(t.done(), 60000);
        QCOMPARE(t.code(), 0);
    }

    void breakpointStopAndValues()
    {
        auto s = newDatabase();
        auto target = connectAs("system", "manager");
        pair(*target, *s);
        Run t(*target, "DECLARE\n  N NUMBER := 1;\n  M NUMBER;\nBEGIN\n  N := N + 1;\n  N := N + 2;\n  "
                       "INSERT INTO t VALUES (2, N);\nEND;");
        QCOMPARE(sync(*s), QStringLiteral("0/2"));
        // A NULL namespace with no name means the block that is running now.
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
        // M was declared without a value, which is reported as 32 and not as an error.
        v = call(*s, "BEGIN :RET := DBMS_DEBUG.GET_VALUE(:NAME, 0, :VAL, NULL); END;", {{"NAME", "M"}});
        QCOMPARE(v.value("RET"), QStringLiteral("32"));
        c = cont(*s, 2562);
        QCOMPARE(c.value("RSN"), QStringLiteral("25"));
        QCOMPARE(c.value("DEPTH"), QStringLiteral("0"));
        QTRY_VERIFY_WITH_TIMEOUT(t.done(), 60000);
        QCOMPARE(t.code(), 0);
        // Read in the target's own session, where the uncommitted row can be seen: 2 + 2 = 4.
        QCOMPARE(scalar(*target, "SELECT c FROM t WHERE id = 2"), QStringLiteral("4"));
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestEngineDbmsDebug)
#include "tst_engine_dbms_debug.moc"
