// Stepping through running PL/SQL with an observer attached to the session: the events a
// block and the units it calls give, frames, reading and setting variables while parked,
// abort and cancel of a parked call, and another session's reads going on meanwhile.

#include "EngineTestSupport.h"

#include "engine/Engine.h"
#include "engine/exec/Session.h"
#include "engine/plsql/PlsqlStepping.h"
#include "engine/security/PasswordHash.h"

#include <QtTest>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

using namespace engine;
using namespace engine::plsql;
using namespace enginetest;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(std::vector<int>)

namespace {

// Parks at every event it is told (Finish and Abort are only recorded) and keeps them all.
class Recorder : public StepObserver
{
public:
    // Where the two threads meet: the statement's thread waits in park(), while the test thread
    // uses waitForPark(), call() and release() on the same gate.
    StepGate gate;

    // Called on the thread that executes the statement. The event is stored before the gate is
    // entered, so once the test sees a park, events().back() is the event that caused it.
    StepResume onEvent(const StepEvent &e, StepTarget &t) override
    {
        {
            // The inner scope gives the lock back before park(). Held across the park, it would
            // block the test thread in setBreakpoint() or events() for as long as the target
            // stands still.
            std::lock_guard lock(m_mutex);
            m_events.push_back(e);
        }
        // Returning at once lets the statement end by itself: after their last release the tests
        // only wait for the run to be done, and nobody would answer a park here.
        if (e.kind == StepEventKind::Finish || e.kind == StepEventKind::Abort)
            return {};
        // The 120 s are twice the 60 s the test side waits for a park or a call, so a slow test
        // step does not outlast the park it is working on.
        return gate.park(e, t, 120s, {});
    }
    int breakpointAt(const StepUnitKey &, int line) override
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_breakpoints.find(line);
        return it == m_breakpoints.end() ? 0 : it->second;
    }
    bool mayDebug(const StepUnitKey &, const QString &owner) override
    {
        std::lock_guard lock(m_mutex);
        return owner != m_refused;
    }
    // Holds one owner at a time: a second call replaces the first. Call it before the run starts,
    // so that the answer is in place when units are entered.
    void refuse(const QString &owner)
    {
        std::lock_guard lock(m_mutex);
        m_refused = owner;
    }
    void setBreakpoint(int line, int number)
    {
        std::lock_guard lock(m_mutex);
        m_breakpoints[line] = number;
    }
    // Returns a copy made under the lock, so the caller can go through it while the statement's
    // thread goes on appending.
    std::vector<StepEvent> events() const
    {
        std::lock_guard lock(m_mutex);
        return m_events;
    }

private:
    // Guards the three members below, which the statement's thread and the test thread both use;
    // mutable because events() is const.
    mutable std::mutex m_mutex;
    std::vector<StepEvent> m_events;
    std::map<int, int> m_breakpoints;
    QString m_refused;
};

QString kindName(StepEventKind k)
{
    switch (k) {
    case StepEventKind::Starting:
        return QStringLiteral("start");
    case StepEventKind::Line:
        return QStringLiteral("line");
    case StepEventKind::Breakpoint:
        return QStringLiteral("break");
    case StepEventKind::Enter:
        return QStringLiteral("enter");
    case StepEventKind::Return:
        return QStringLiteral("return");
    case StepEventKind::Exception:
        return QStringLiteral("exception");
    case StepEventKind::Handler:
        return QStringLiteral("handler");
    case StepEventKind::Finish:
        return QStringLiteral("finish");
    case StepEventKind::Abort:
        return QStringLiteral("abort");
    }
    return {};
}

// "kind line/depth" of an event, for comparing sequences.
QString describe(const StepEvent &e)
{
    return kindName(e.kind) + u' ' + QString::number(e.line) + u'/' + QString::number(e.depth);
}

// A statement run on a thread of its own, as the session's worker runs it.
class Run
{
public:
    // Preparing and binding happen on the calling thread; execute() alone runs on the new one. A
    // statement that cannot be prepared therefore fails in the constructor, before a thread
    // exists.
    Run(Session &s, const QString &sql) : m_statement(s.prepare(sql))
    {
        // Binds each parameter to null up front, so that :R has a value bound before execution and
        // r() can read back what the block put there.
        const QStringList names = m_statement->parameterNames();
        for (int i = 0; i < names.size(); ++i)
            m_statement->bind(i, QVariant());
        // Started in the body, not in the initialiser list: m_code, m_done and m_message are
        // declared after m_thread and must be constructed before the thread writes to them.
        m_thread = std::thread([this] {
            m_code = errorCode([this] { m_statement->execute(); }, &m_message);
            // Set last, so whoever sees done() as true also finds the final code and message.
            m_done = true;
        });
    }
    // Destroying a joinable std::thread would terminate the program. A failed QCOMPARE returns
    // from the test early, perhaps with the call still parked, and this then waits until that call
    // has ended. Declare a Run after its session and recorder so that it goes first.
    ~Run() { join(); }
    void join()
    {
        // Lets the tests join by hand and the destructor join again without harm.
        if (m_thread.joinable())
            m_thread.join();
    }
    bool done() const { return m_done.load(); }
    int code() const { return m_code.load(); }
    QString message() const { return m_message; }
    // Call it after join(), when the statement's thread no longer touches the bound values. A
    // statement without :R gives "<null>", as does an :R left null.
    QString r() const
    {
        const qsizetype i = m_statement->parameterNames().indexOf(QStringLiteral("R"));
        const QVariant v = i < 0 ? QVariant() : m_statement->boundValue(int(i));
        return v.isNull() ? QStringLiteral("<null>") : v.toString();
    }
    // For acting on the statement from the test thread while execute() is still running on the
    // other one, as the cancel case does.
    Statement &statement() { return *m_statement; }

private:
    std::unique_ptr<Statement> m_statement;
    std::thread m_thread;
    // Starts at -1, which is neither success (0) nor one of the error codes the tests expect, so a
    // run that has not ended cannot pass for a successful one.
    std::atomic<int> m_code{-1};
    std::atomic<bool> m_done{false};
    QString m_message;
};

// The next park, "none" when the target did not park within a generous wait.
QString nextPark(Recorder &r)
{
    const auto e = r.gate.waitForPark(60s);
    return e ? describe(*e) : QStringLiteral("none");
}

// Hands f to the parked target through the gate and brings its result back. The result type must
// be default-constructible and assignable, since out exists before f has run and keeps its initial
// value if f does not run.
template <typename F>
auto onTarget(Recorder &r, F f)
{
    decltype(f(std::declval<StepTarget &>())) out{};
    r.gate.call([&](StepTarget &t) { out = f(t); }, 60s);
    return out;
}

// Frame 0 is the one now executing, while 1 and up count from the outermost. With a block that
// called ADD_ONE, 0 and 2 are both ADD_ONE, 1 is the block and 3 gives "none".
QString frameText(Recorder &r, int k)
{
    return onTarget(r, [k](StepTarget &t) -> QString {
        const auto f = t.frame(k);
        if (!f)
            return QStringLiteral("none");
        // Indexed by the numeric value of the frame's kind, so the order must follow that
        // enumeration; a kind added there needs its word here too.
        static const char *const kinds[] = {"anonymous", "top-level", "body", "trigger"};
        return (f->owner.isEmpty() ? QStringLiteral("-") : f->owner) + u'.' +
               (f->unit.isEmpty() ? QStringLiteral("-") : f->unit) + u' ' +
               QLatin1String(kinds[int(f->kind)]) + QStringLiteral(" line ") + QString::number(f->line) +
               (f->debugInfo ? QStringLiteral(" debug") : QString());
    });
}

} // namespace

// The tests share one pattern: make a database, attach a Recorder, start a Run, then alternate
// nextPark() with gate.release(). A release takes a mask of the stops wanted next, where 0 leaves
// breakpoints only, and a flag that aborts the call when true. Reading, assigning and looking at
// frames belong between a park and its release.
class TestEnginePlsqlStepping : public QObject
{
    Q_OBJECT

private:
    // Grows with each newDatabase(), so no two tests or data rows share a database: the first is
    // PLSSTEP1, the next PLSSTEP2.
    int m_counter = 0;
    // The database made last. Tests that need a second session connect with it, so newDatabase()
    // has to come first.
    QString m_sid;
    std::shared_ptr<Session> newDatabase()
    {
        m_sid = QStringLiteral("PLSSTEP%1").arg(++m_counter);
        auto s = engine::connect(connectParams(m_sid, QStringLiteral("system"), QStringLiteral("manager")));
        // The commit makes the two rows visible to other sessions and keeps them out of the
        // transaction a test later rolls back, which is why 2 is the row count after an abort.
        run(*s, {"CREATE TABLE t (id NUMBER PRIMARY KEY, c NUMBER)", "INSERT INTO t VALUES (1, 10)",
                 "INSERT INTO t VALUES (2, 20)", "COMMIT"});
        return s;
    }
    // Tests call this after their own CREATE and ALTER statements, so that the set-up runs
    // unobserved and cannot park with nobody there to release it.
    static std::shared_ptr<Recorder> attach(Session &s)
    {
        auto r = std::make_shared<Recorder>();
        static_cast<SessionImpl &>(s).setStepObserver(r);
        return r;
    }

private slots:
    // QtTest calls this once before the first test, hence before newDatabase() logs in with a
    // password.
    void initTestCase() { PasswordHash::setIterations(1000); }

    // Stepping line by line: numbering from the first line of the text executed with any of
    // the three line ends, each line told once per pass (a loop going back tells it again).
    void stopsBeforeEachLine_data()
    {
        QTest::addColumn<QString>("block");
        QTest::addColumn<QStringList>("stops");
        QTest::addColumn<QString>("r");
        const QString three = QStringLiteral("BEGIN\n  :R := 1;\n  :R := :R + 1;\n  :R := :R * 10;\nEND;");
        const QStringList lines{"line 2/1", "line 3/1", "line 4/1"};
        QTest::newRow("LF") << three << lines << "20";
        // replace() changes the string in place, so it works on a copy and the other rows keep the
        // LF text.
        QTest::newRow("CR LF") << QString(three).replace(u'\n', QStringLiteral("\r\n")) << lines << "20";
        QTest::newRow("CR") << QString(three).replace(u'\n', u'\r') << lines << "20";
        QTest::newRow("leading empty lines")
            << QStringLiteral("\n\n") + three << QStringList{"line 4/1", "line 5/1", "line 6/1"} << "20";
        QTest::newRow("two statements on a line") << "BEGIN\n  :R := 1; :R := :R + 1;\n  :R := :R * 10;\nEND;"
                                                  << QStringList{"line 2/1", "line 3/1"} << "20";
        QTest::newRow("a loop going back")
            << "BEGIN\n  FOR i IN 1..2 LOOP :R := i; :R := :R + 1; END LOOP;\nEND;"
            << QStringList{"line 2/1", "line 2/1"} << "3";
        QTest::newRow("initialised declaration")
            << "DECLARE\n  a NUMBER := 4;\n  b NUMBER;\nBEGIN\n  :R := a;\nEND;"
            << QStringList{"line 2/1", "line 5/1"} << "4";
    }
    void stopsBeforeEachLine()
    {
        QFETCH(QString, block);
        QFETCH(QStringList, stops);
        QFETCH(QString, r);
        auto s = newDatabase();
        auto rec = attach(*s);
        Run run(*s, block);
        // Compares the kind alone and leaves the reported line open, since one of the blocks
        // begins with empty lines.
        QCOMPARE(nextPark(*rec).section(u' ', 0, 0), QStringLiteral("start"));
        QStringList seen;
        for (qsizetype i = 0; i < stops.size(); ++i) {
            QVERIFY(rec->gate.release({StopNextLine, false}));
            seen.append(nextPark(*rec));
        }
        QCOMPARE(seen, stops);
        // Asks for the next line once more after the last expected stop. If END gave a stop too,
        // the target would park here and the run would not be done in time.
        QVERIFY(rec->gate.release({StopNextLine, false}));
        QTRY_VERIFY_WITH_TIMEOUT(run.done(), 60000);
        run.join();
        QCOMPARE(run.code(), 0);
        QCOMPARE(run.r(), r);
        const auto events = rec->events();
        QCOMPARE(kindName(events.back().kind), QStringLiteral("finish"));
        // Depth 0 because the outermost frame has already been left when the finish is told.
        QCOMPARE(events.back().depth, 0);
    }

    // While parked, names of frame 1 read as PL/SQL resolves them and one assignment runs;
    // each kind of failure has its own answer and changes nothing.
    void readsAndSetsVariables()
    {
        auto s = newDatabase();
        auto rec = attach(*s);
        rec->setBreakpoint(13, 1);
        Run run(*s, QStringLiteral("DECLARE\n"
                                   "  n NUMBER := 5;\n"
                                   "  d DATE := DATE '2024-03-01';\n"
                                   "  b BOOLEAN := TRUE;\n"
                                   "  v VARCHAR2(10);\n"
                                   "  TYPE nt IS TABLE OF NUMBER INDEX BY PLS_INTEGER;\n"
                                   "  tab nt;\n"
                                   "  TYPE rt IS RECORD (a NUMBER, c VARCHAR2(5));\n"
                                   "  rec rt;\n"
                                   "  k CONSTANT NUMBER := 1;\n"
                                   "  nn NUMBER NOT NULL := 1;\n"
                                   "BEGIN tab(-1) := 11; rec.a := 7; rec.c := 'x';\n"
                                   "  :R := n || ',' || nn || ',' || tab(-1) || ',' || v;\n"
                                   "END;"));
        QCOMPARE(nextPark(*rec), QStringLiteral("start 1/1"));
        QVERIFY(rec->gate.release({0, false})); // breakpoints only
        QCOMPARE(nextPark(*rec), QStringLiteral("break 13/1"));

        struct Read
        {
            const char *name;
            const char *format;
            StepStatus status;
            const char *text;
        };
        // Names match in either case, and an empty format falls back to the session's date format.
        // A missing element or field is NoSuchObject, while a whole table or record has a status
        // of its own. In "n; x := 1" the text after the name makes the lookup fail; it is not run.
        const Read reads[] = {
            {"n", "", StepStatus::Success, "5"},
            {"N", "", StepStatus::Success, "5"},
            {"d", "YYYY-MM-DD", StepStatus::Success, "2024-03-01"},
            {"d", "", StepStatus::Success, "01-MAR-24"},
            {"b", "", StepStatus::Success, "TRUE"},
            {"v", "", StepStatus::NullValue, ""},
            {"tab(-1)", "", StepStatus::Success, "11"},
            {"tab(2)", "", StepStatus::NoSuchObject, ""},
            {"tab", "", StepStatus::IndexedTable, ""},
            {"rec.a", "", StepStatus::Success, "7"},
            {"rec.c", "", StepStatus::Success, "x"},
            {"rec", "", StepStatus::UnknownType, ""},
            {"rec.zz", "", StepStatus::NoSuchObject, ""},
            {"nothing", "", StepStatus::NoSuchObject, ""},
            {"n; x := 1", "", StepStatus::NoSuchObject, ""},
        };
        for (const Read &r : reads) {
            const auto [status, text] = onTarget(*rec, [&](StepTarget &t) {
                QString out;
                const StepStatus st =
                    t.read(1, QString::fromLatin1(r.name), QString::fromLatin1(r.format), &out);
                return std::pair<StepStatus, QString>(st, out);
            });
            QVERIFY2(status == r.status, r.name);
            // The other statuses carry no value, so the text is compared on success alone.
            if (status == StepStatus::Success)
                QCOMPARE(text, QString::fromLatin1(r.text));
        }
        // One frame exists here, so 2 is past the end. Only the status matters, hence no place for
        // a text.
        QCOMPARE(
            onTarget(*rec, [](StepTarget &t) { return int(t.read(2, QStringLiteral("n"), {}, nullptr)); }),
            int(StepStatus::BogusFrame));

        struct Set
        {
            const char *assignment;
            StepStatus status;
        };
        // The order matters for the result checked at the end: the first three succeed and the
        // rest must leave their work alone. Had "n := 1; n := 2;" run even in part, n would no
        // longer be 10. Exactly one assignment with its semicolon is accepted, so a missing
        // semicolon, "=" and a plain NULL statement are all malformed.
        const Set sets[] = {
            {"n := 10;", StepStatus::Success},
            {"tab(-1) := 12;", StepStatus::Success},
            {"v := 'it''s';", StepStatus::Success},
            {"k := 2;", StepStatus::IllegalValue},
            {"n := 'abc';", StepStatus::IllegalValue},
            {"nn := NULL;", StepStatus::IllegalNull},
            {"rec := NULL;", StepStatus::NameIncomplete},
            {"tab := NULL;", StepStatus::NameIncomplete},
            {"nope := 1;", StepStatus::NoSuchObject},
            {"n := 1; n := 2;", StepStatus::ValueMalformed},
            {"n = 1;", StepStatus::ValueMalformed},
            {"n := 1", StepStatus::ValueMalformed},
            {"NULL;", StepStatus::ValueMalformed},
        };
        for (const Set &x : sets) {
            const StepStatus st =
                onTarget(*rec, [&](StepTarget &t) { return t.assign(1, QString::fromLatin1(x.assignment)); });
            QVERIFY2(st == x.status, x.assignment);
        }
        QCOMPARE(onTarget(*rec, [](StepTarget &t) { return int(t.assign(3, QStringLiteral("n := 1;"))); }),
                 int(StepStatus::BogusFrame));
        QCOMPARE(onTarget(*rec, [](StepTarget &t) { return *t.executableLine(1, 13); }), true);
        QCOMPARE(onTarget(*rec, [](StepTarget &t) { return *t.executableLine(1, 14); }), false);
        QVERIFY(rec->gate.release({0, false}));
        QTRY_VERIFY_WITH_TIMEOUT(run.done(), 60000);
        run.join();
        QCOMPARE(run.code(), 0);
        QCOMPARE(run.r(), QStringLiteral("10,1,12,it's"));
    }

    // Into a procedure compiled with DEBUG and back: two frames, the return told in the
    // caller at the call's line; stepping on from the procedure's last line stops there too.
    void stepsIntoADebugProcedure()
    {
        auto s = newDatabase();
        // Compiling with DEBUG is what gives the procedure line events; without it a step would
        // pass over it as it does over outer_p in the next test.
        run(*s, {"CREATE PROCEDURE add_one(x IN OUT NUMBER) IS\nBEGIN\n  x := x + 1;\nEND;",
                 "ALTER PROCEDURE add_one COMPILE DEBUG"});
        auto rec = attach(*s);
        const QString block =
            QStringLiteral("DECLARE\n  v NUMBER := 1;\nBEGIN\n  add_one(v);\n  :R := v;\nEND;");
        {
            Run run(*s, block);
            QCOMPARE(nextPark(*rec), QStringLiteral("start 1/1"));
            QVERIFY(rec->gate.release({StopAnyCall, false}));
            QCOMPARE(nextPark(*rec), QStringLiteral("line 2/1"));
            QVERIFY(rec->gate.release({StopAnyCall, false}));
            QCOMPARE(nextPark(*rec), QStringLiteral("line 4/1"));
            QVERIFY(rec->gate.release({StopAnyCall, false}));
            QCOMPARE(nextPark(*rec), QStringLiteral("enter 1/2"));
            QCOMPARE(frameText(*rec, 0), QStringLiteral("SYSTEM.ADD_ONE top-level line 1 debug"));
            QCOMPARE(frameText(*rec, 2), QStringLiteral("SYSTEM.ADD_ONE top-level line 1 debug"));
            QCOMPARE(frameText(*rec, 1), QStringLiteral("-.- anonymous line 4 debug"));
            QCOMPARE(frameText(*rec, 3), QStringLiteral("none"));
            QVERIFY(rec->gate.release({StopAnyCall, false}));
            QCOMPARE(nextPark(*rec), QStringLiteral("line 3/2"));
            QCOMPARE(onTarget(*rec,
                              [](StepTarget &t) {
                                  QString v;
                                  t.read(0, QStringLiteral("x"), {}, &v);
                                  return v;
                              }),
                     QStringLiteral("1"));
            QCOMPARE(
                onTarget(*rec, [](StepTarget &t) { return int(t.assign(0, QStringLiteral("x := 41;"))); }),
                int(StepStatus::Success));
            QCOMPARE(onTarget(*rec, [](StepTarget &t) { return t.sourceLines(0).value(2); }),
                     QStringLiteral("  x := x + 1;"));
            // Lets the rest of the procedure run without a line stop. The return is told once the
            // caller is current again, hence depth 1 and the line of the call.
            QVERIFY(rec->gate.release({StopAnyReturn, false}));
            QCOMPARE(nextPark(*rec), QStringLiteral("return 4/1"));
            QCOMPARE(frameText(*rec, 0), QStringLiteral("-.- anonymous line 4 debug"));
            QVERIFY(rec->gate.release({StopNextLine, false}));
            QCOMPARE(nextPark(*rec), QStringLiteral("line 5/1"));
            QVERIFY(rec->gate.release({StopNextLine, false}));
            QTRY_VERIFY_WITH_TIMEOUT(run.done(), 60000);
            run.join();
            QCOMPARE(run.code(), 0);
            QCOMPARE(run.r(), QStringLiteral("42"));
        }
        {
            Run run(*s, block);
            QCOMPARE(nextPark(*rec), QStringLiteral("start 1/1"));
            // Set while the target is parked and still honoured, since the recorder is asked about
            // breakpoints as lines are reached.
            rec->setBreakpoint(3, 1);
            QVERIFY(rec->gate.release({0, false}));
            // the breakpoint is on line 3 of both units: the block's 3 is no statement
            QCOMPARE(nextPark(*rec), QStringLiteral("break 3/2"));
            QVERIFY(rec->gate.release({StopNextLine, false}));
            QCOMPARE(nextPark(*rec), QStringLiteral("line 4/1"));
            QVERIFY(rec->gate.release({StopNextLine, false}));
            QCOMPARE(nextPark(*rec), QStringLiteral("line 5/1"));
            QVERIFY(rec->gate.release({0, false}));
            QTRY_VERIFY_WITH_TIMEOUT(run.done(), 60000);
            run.join();
            QCOMPARE(run.r(), QStringLiteral("2"));
        }
    }

    // A unit without debug information runs without line events, and its frame still counts.
    void unitWithoutDebugInfoRunsThrough()
    {
        auto s = newDatabase();
        run(*s, {"CREATE PROCEDURE inner_p(x IN OUT NUMBER) IS\nBEGIN\n  x := x * 2;\nEND;",
                 "ALTER PROCEDURE inner_p COMPILE DEBUG",
                 "CREATE PROCEDURE outer_p(x IN OUT NUMBER) IS\nBEGIN\n  x := x + 1;\n  inner_p(x);\nEND;"});
        auto rec = attach(*s);
        Run run(*s, QStringLiteral("DECLARE\n  v NUMBER := 1;\nBEGIN\n  outer_p(v);\n  :R := v;\nEND;"));
        QCOMPARE(nextPark(*rec), QStringLiteral("start 1/1"));
        const QStringList expected{"line 2/1", "line 4/1", "enter 1/3", "line 3/3", "line 4/1", "line 5/1"};
        QStringList seen;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QVERIFY(rec->gate.release({StopAnyCall, false}));
            seen.append(nextPark(*rec));
            // The frame without debug information still knows its line: 4 is where outer_p calls
            // inner_p.
            if (seen.back().startsWith(QLatin1String("enter")))
                QCOMPARE(frameText(*rec, 2), QStringLiteral("SYSTEM.OUTER_P top-level line 4"));
        }
        QCOMPARE(seen, expected);
        QVERIFY(rec->gate.release({StopAnyCall, false}));
        QTRY_VERIFY_WITH_TIMEOUT(run.done(), 60000);
        run.join();
        QCOMPARE(run.r(), QStringLiteral("4"));
    }

    // A unit the observer may not see runs as one without debug information; an exception it
    // raises is told in the first frame that has debug information, at the call's line.
    void refusedUnitRunsThrough()
    {
        auto s = newDatabase();
        run(*s, {"CREATE PROCEDURE add_one(x IN OUT NUMBER) IS\nBEGIN\n  x := x + 1;\nEND;",
                 "ALTER PROCEDURE add_one COMPILE DEBUG",
                 "CREATE PROCEDURE fails IS\n  y NUMBER;\nBEGIN\n  SELECT c INTO y FROM t WHERE id = 9;\nEND;"});
        auto rec = attach(*s);
        // SYSTEM owns both procedures, so add_one gives no entry or line events although it was
        // compiled with DEBUG.
        rec->refuse(QStringLiteral("SYSTEM"));
        Run run(*s, QStringLiteral("DECLARE\n  v NUMBER := 1;\nBEGIN\n  add_one(v);\n  :R := v;\n  fails;\nEND;"));
        QCOMPARE(nextPark(*rec), QStringLiteral("start 1/1"));
        const QStringList expected{"line 2/1", "line 4/1", "line 5/1", "line 6/1", "exception 6/1"};
        QStringList seen;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QVERIFY(rec->gate.release({StopAnyCall | StopException, false}));
            seen.append(nextPark(*rec));
        }
        QCOMPARE(seen, expected);
        QCOMPARE(rec->events().back().errorCode, 1403);
        QVERIFY(rec->gate.release({StopAnyCall, false}));
        QTRY_VERIFY_WITH_TIMEOUT(run.done(), 60000);
        run.join();
        QCOMPARE(run.code(), 1403);
    }

    // Exceptions: one no handler catches stops at the raising line with its code; a caught one
    // stops at the handler's first statement.
    void stopsAtExceptionsAndHandlers_data()
    {
        QTest::addColumn<QString>("block");
        QTest::addColumn<QString>("stop");
        // code is what the event of the first stop carries, 0 for a handler; result is the code
        // the whole statement ends with.
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("result");
        QTest::newRow("unhandled")
            << "DECLARE\n  x NUMBER;\nBEGIN\n  SELECT c INTO x FROM t WHERE id = 9;\nEND;"
            << "exception 4/1" << 1403 << 1403;
        QTest::newRow("handled")
            << "DECLARE\n  x NUMBER;\nBEGIN\n  SELECT c INTO x FROM t WHERE id = 9;\nEXCEPTION\n  WHEN "
               "NO_DATA_FOUND THEN\n    :R := -1;\nEND;"
            << "handler 7/1" << 0 << 0;
        QTest::newRow("handled by the caller's block") << "DECLARE\n  x NUMBER;\n  PROCEDURE p IS\n  BEGIN\n "
                                                          "   x := 1 / 0;\n  END;\nBEGIN\n  p;\nEXCEPTION\n "
                                                          " WHEN ZERO_DIVIDE THEN :R := -1;\nEND;"
                                                       << "handler 10/1" << 0 << 0;
        QTest::newRow("the handler's own error")
            << "BEGIN\n  :R := 1 / 0;\nEXCEPTION\n  WHEN ZERO_DIVIDE THEN\n    :R := 'x' + 1;\nEND;"
            << "handler 5/1" << 0 << 6502;
    }
    void stopsAtExceptionsAndHandlers()
    {
        QFETCH(QString, block);
        QFETCH(QString, stop);
        QFETCH(int, code);
        QFETCH(int, result);
        auto s = newDatabase();
        auto rec = attach(*s);
        Run run(*s, block);
        QCOMPARE(nextPark(*rec), QStringLiteral("start 1/1"));
        // Both kinds are asked for, yet a caught exception must park first at the handler: in
        // those rows an "exception" stop here would fail the comparison.
        QVERIFY(rec->gate.release({StopException | StopHandler, false}));
        const auto e = rec->gate.waitForPark(60s);
        QVERIFY(e);
        QCOMPARE(describe(*e), stop);
        QCOMPARE(e->errorCode, code);
        QVERIFY(rec->gate.release({StopException, false}));
        if (result == 6502) {
            const auto again = rec->gate.waitForPark(60s);
            QVERIFY(again);
            QCOMPARE(describe(*again), QStringLiteral("exception 5/1"));
            QVERIFY(rec->gate.release({0, false}));
        }
        QTRY_VERIFY_WITH_TIMEOUT(run.done(), 60000);
        run.join();
        QCOMPARE(run.code(), result);
    }

    // Abort and cancel end a parked call with ORA-01013 and the session goes on; KILL SESSION
    // ends it with ORA-00028. Its work is undone.
    void abortAndCancelEndTheParkedCall_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("code");
        QTest::newRow("abort") << "abort" << 1013;
        QTest::newRow("cancel") << "cancel" << 1013;
        QTest::newRow("kill") << "kill" << 28;
    }
    void abortAndCancelEndTheParkedCall()
    {
        QFETCH(QString, how);
        QFETCH(int, code);
        auto s = newDatabase();
        auto other = engine::connect(connectParams(m_sid, QStringLiteral("system"), QStringLiteral("manager")));
        auto rec = attach(*s);
        Run run(*s, QStringLiteral("BEGIN\n  INSERT INTO t VALUES (3, 30);\n  :R := 1;\nEND;"));
        QCOMPARE(nextPark(*rec), QStringLiteral("start 1/1"));
        QVERIFY(rec->gate.release({StopNextLine, false}));
        QCOMPARE(nextPark(*rec), QStringLiteral("line 2/1"));
        QVERIFY(rec->gate.release({StopNextLine, false}));
        QCOMPARE(nextPark(*rec), QStringLiteral("line 3/1"));
        // Cancel comes from the test thread and kill from the other session, both without a
        // release: each has to wake the parked call by itself. Abort goes through the gate, as the
        // second field of the release.
        if (how == QLatin1String("cancel"))
            run.statement().cancel();
        else if (how == QLatin1String("kill"))
            other->execute(QStringLiteral("ALTER SYSTEM KILL SESSION '%1,%2'").arg(s->sid()).arg(s->serial()));
        else
            QVERIFY(rec->gate.release({0, true}));
        QTRY_VERIFY_WITH_TIMEOUT(run.done(), 60000);
        run.join();
        QCOMPARE(run.code(), code);
        QCOMPARE(kindName(rec->events().back().kind), QStringLiteral("abort"));
        QCOMPARE(scalar(*other, QStringLiteral("SELECT COUNT(*) FROM t")), QStringLiteral("2"));
        // The killed session cannot be used again, so it is left out. The others would see their
        // own uncommitted third row, so a count of 2 shows that the insert was undone. The
        // observer is taken off first, so the query runs without one.
        if (code == 1013) {
            static_cast<SessionImpl &>(*s).setStepObserver(nullptr);
            QCOMPARE(scalar(*s, QStringLiteral("SELECT COUNT(*) FROM t")), QStringLiteral("2"));
        }
    }

    // A parked session holding a write transaction keeps no other session from reading.
    void parkedSessionBlocksNoReader()
    {
        auto s = newDatabase();
        auto other =
            engine::connect(connectParams(m_sid, QStringLiteral("system"), QStringLiteral("manager")));
        auto rec = attach(*s);
        rec->setBreakpoint(3, 1);
        Run run(*s, QStringLiteral("BEGIN\n  UPDATE t SET c = 11 WHERE id = 1;\n  :R := 1;\nEND;"));
        QCOMPARE(nextPark(*rec), QStringLiteral("start 1/1"));
        QVERIFY(rec->gate.release({0, false}));
        QCOMPARE(nextPark(*rec), QStringLiteral("break 3/1"));
        // The update to 11 is not committed, so the other session reads the committed 10. The
        // query runs on the test thread while the target stays parked, so it has to return without
        // waiting for that transaction.
        QCOMPARE(scalar(*other, QStringLiteral("SELECT c FROM t WHERE id = 1")), QStringLiteral("10"));
        QVERIFY(rec->gate.release({0, false}));
        QTRY_VERIFY_WITH_TIMEOUT(run.done(), 60000);
        run.join();
        QCOMPARE(run.code(), 0);
    }

    // Functions called from SQL inside a block are one nesting deeper.
    // A trigger is a frame of its own, its lines counted from its body's first line, whether a
    // block's statement fires it or a plain SQL statement does.
    void triggerIsAFrame()
    {
        auto s = newDatabase();
        run(*s, {"CREATE TRIGGER trg BEFORE UPDATE ON t FOR EACH ROW\nBEGIN\n  :NEW.c := :NEW.c + 1;\nEND;",
                 "ALTER TRIGGER trg COMPILE DEBUG"});
        auto rec = attach(*s);
        {
            Run run(*s, QStringLiteral("BEGIN\n  UPDATE t SET c = 11 WHERE id = 1;\nEND;"));
            QCOMPARE(nextPark(*rec), QStringLiteral("start 1/1"));
            QVERIFY(rec->gate.release({StopAnyCall, false}));
            QCOMPARE(nextPark(*rec), QStringLiteral("line 2/1"));
            QVERIFY(rec->gate.release({StopAnyCall, false}));
            QCOMPARE(nextPark(*rec), QStringLiteral("enter 1/2"));
            QCOMPARE(frameText(*rec, 0), QStringLiteral("SYSTEM.TRG trigger line 1 debug"));
            QVERIFY(rec->gate.release({StopNextLine, false}));
            QCOMPARE(nextPark(*rec), QStringLiteral("line 2/2"));
            QVERIFY(rec->gate.release({0, false}));
            QTRY_VERIFY_WITH_TIMEOUT(run.done(), 60000);
            run.join();
            QCOMPARE(run.code(), 0);
        }
        rec->setBreakpoint(2, 1);
        {
            Run run(*s, QStringLiteral("UPDATE t SET c = 21 WHERE id = 2"));
            QString park = nextPark(*rec);
            // A start event is accepted but not required for a plain SQL statement. Either way the
            // next stop is in the trigger, at depth 1 since no block stands around it.
            if (park.startsWith(QLatin1String("start"))) {
                QVERIFY(rec->gate.release({0, false}));
                park = nextPark(*rec);
            }
            QCOMPARE(park, QStringLiteral("break 2/1"));
            QCOMPARE(frameText(*rec, 0), QStringLiteral("SYSTEM.TRG trigger line 2 debug"));
            QVERIFY(rec->gate.release({0, false}));
            QTRY_VERIFY_WITH_TIMEOUT(run.done(), 60000);
            run.join();
            QCOMPARE(run.code(), 0);
        }
        // The trigger adds 1 to each new value: 11 becomes 12 and 21 becomes 22.
        QCOMPARE(rows(*s, "SELECT c FROM t ORDER BY id"), QStringList({"12", "22"}));
    }

    void functionFromSqlNests()
    {
        auto s = newDatabase();
        run(*s, {"CREATE FUNCTION twice(x NUMBER) RETURN NUMBER IS\nBEGIN\n  RETURN x * 2;\nEND;",
                 "ALTER FUNCTION twice COMPILE DEBUG"});
        auto rec = attach(*s);
        rec->setBreakpoint(3, 1);
        Run run(*s, QStringLiteral("BEGIN\n  SELECT twice(c) INTO :R FROM t WHERE id = 2;\nEND;"));
        QCOMPARE(nextPark(*rec), QStringLiteral("start 1/1"));
        QVERIFY(rec->gate.release({0, false}));
        const auto e = rec->gate.waitForPark(60s);
        QVERIFY(e);
        QCOMPARE(describe(*e), QStringLiteral("break 3/2"));
        // The function runs in an interpreter nested inside the one executing the block's SELECT,
        // so this count is 2 as well as the frame depth.
        QCOMPARE(e->interpreterDepth, 2);
        QCOMPARE(frameText(*rec, 1), QStringLiteral("-.- anonymous line 2 debug"));
        QVERIFY(rec->gate.release({StopAnyReturn, false}));
        // Back in the block, on the line of the SELECT that called the function. The row with id 2
        // holds 20, so :R ends as 40.
        QCOMPARE(nextPark(*rec), QStringLiteral("return 2/1"));
        QVERIFY(rec->gate.release({0, false}));
        QTRY_VERIFY_WITH_TIMEOUT(run.done(), 60000);
        run.join();
        QCOMPARE(run.r(), QStringLiteral("40"));
    }
};

// Provides a main() with a QCoreApplication, so no display is needed. The moc output is included
// after it because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(TestEnginePlsqlStepping)
#include "tst_engine_plsql_stepping.moc"
