// Values, writes, the call stack and the automatic variables read from a target parked at a stop
// of the embedded engine, through the blocks the debugger sends on its debug query.

#include "DebugTargetFixture.h"
#include "debugger/DebugValues.h"

#include <QtTest>

using namespace debugtest;
using namespace debugger;

Q_DECLARE_METATYPE(QList<debugger::CallStackRow>)

namespace {

const QString kHrCall = QStringLiteral("BEGIN\n  HR.ADD_JOB_HISTORY(100, DATE '1990-01-01', DATE "
                                       "'1991-01-01', 'IT_PROG', NULL);\n  NULL;\nEND;");

} // namespace

class TstDebugValues : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        cheapPasswords();
        if (hrFolder().isEmpty())
            QSKIP("the script corpus is missing (QUARNEL_CORPUS_DIR)");
        m_sid = newDatabase();
        const QString failure = loadHr(m_sid);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        auto system = session(m_sid, QStringLiteral("system"), QStringLiteral("manager"));
        system->executeDirect(QStringLiteral("ALTER PROCEDURE hr.add_job_history COMPILE DEBUG"));
        system->executeDirect(QStringLiteral("ALTER TRIGGER hr.update_job_history COMPILE DEBUG"));
        system->executeDirect(QStringLiteral("ALTER SESSION SET PLSQL_DEBUG = TRUE"));
        system->executeDirect(QStringLiteral("CREATE PROCEDURE av IS\n  X NUMBER;\n  Y NUMBER := 1;\nBEGIN\n"
                                             "  X := Y;\n  X := X + 1;\nEND;"));
    }

    // Stopped at the INSERT of HR.ADD_JOB_HISTORY: parameters by frame, NULL, host names, a frame
    // that is not there, the hint in the frame of the stop, and the call stack with the source
    // line of the procedure's frame.
    void valuesAtAStopInAProcedure()
    {
        Target t(m_sid);
        QVERIFY(t.start(kHrCall));
        QCOMPARE(t.stop(2062), QStringLiteral("9 2 1 -.-"));
        QCOMPARE(t.stop(2062), QStringLiteral("6 1 2 HR.ADD_JOB_HISTORY"));
        QCOMPARE(t.stop(2082), QStringLiteral("9 10 2 HR.ADD_JOB_HISTORY"));
        DebugValues values(&t.dbg);
        QCOMPARE(values.valueText(2, QStringLiteral("p_job_id")), QStringLiteral("IT_PROG"));
        QCOMPARE(values.valueText(2, QStringLiteral("p_emp_id")), QStringLiteral("100"));
        QCOMPARE(values.valueText(2, QStringLiteral("p_department_id")), QStringLiteral("Null"));
        QCOMPARE(values.valueText(2, QStringLiteral(":X")), QStringLiteral("ホスト変数は参照できません。"));
        QCOMPARE(values.valueText(9, QStringLiteral("p_job_id")), QStringLiteral("フレームが存在しません。"));
        QCOMPARE(values.valueText(2, QStringLiteral("no_such")),
                 QStringLiteral("変数またはパラメータ名がフレームに存在しません。"));
        // the anonymous block's frame has no such parameter
        QCOMPARE(values.valueText(1, QStringLiteral("p_job_id")),
                 QStringLiteral("変数またはパラメータ名がフレームに存在しません。"));
        // a name that is no name at all is answered, not raised
        QCOMPARE(
            values.valueText(2, QStringLiteral("p_job_id); DELETE FROM x; --"), QStringLiteral("before")),
            QStringLiteral("変数またはパラメータ名がフレームに存在しません。"));

        QCOMPARE(values.hintText(QStringLiteral("p_job_id")),
                 std::optional<QString>(QStringLiteral("p_job_id = IT_PROG")));
        QCOMPARE(values.hintText(QStringLiteral("p_department_id")),
                 std::optional<QString>(QStringLiteral("p_department_id = Null")));
        QCOMPARE(values.hintText(QStringLiteral(":X")), std::optional<QString>());
        QCOMPARE(values.hintText(QString()), std::optional<QString>());
        QCOMPARE(values.hintText(QStringLiteral("no_such")), std::optional<QString>());

        const auto rows = values.backtrace();
        QVERIFY(rows.has_value());
        QCOMPARE(*rows,
                 (QList<CallStackRow>{
                     {QStringLiteral("  1: 無名ブロック (2行)"), QStringLiteral("1")},
                     {QStringLiteral("  2: HR.ADD_JOB_HISTORY (10行)  INSERT INTO job_history (employee_id, "
                                     "start_date, end_date,"),
                      QStringLiteral("2")}}));
        // the procedure declares nothing before its INSERT
        QCOMPARE(values.collectFrameVariables(2, t.line), std::optional<QStringList>(QStringList{}));
        QVERIFY(t.finish());
    }

    // A written value reaches the variable and the next read; a value that does not convert is
    // refused with its warning and changes nothing; host names are refused without a call.
    void writesAtAStopInABlock()
    {
        Target t(m_sid);
        QVERIFY(t.start(QStringLiteral("DECLARE\n  N NUMBER := 5;\n  S VARCHAR2(20);\n  B BOOLEAN;\n"
                                       "  D DATE;\nBEGIN\n  N := N + 1;\n  S := S || '!';\nEND;")));
        QCOMPARE(t.stop(2082), QStringLiteral("9 2 1 -.-"));
        while (t.line < 7)
            t.stop(2082);
        QCOMPARE(t.line, 7);
        DebugValues values(&t.dbg);
        QCOMPARE(values.valueText(1, QStringLiteral("N")), QStringLiteral("5"));

        ValueWrite w = values.write(1, QStringLiteral("N"), QStringLiteral("10"));
        QVERIFY(w.sent);
        QCOMPARE(w.ret, 0);
        QCOMPARE(w.warning, QString());
        QCOMPARE(values.valueText(1, QStringLiteral("N")), QStringLiteral("10"));

        w = values.write(1, QStringLiteral("N"), QStringLiteral("abc"));
        QCOMPARE(w.ret, 5);
        QCOMPARE(w.warning, QStringLiteral("指定した値を設定できません。"));
        QCOMPARE(values.valueText(1, QStringLiteral("N")), QStringLiteral("10"));

        w = values.write(1, QStringLiteral(":N"), QStringLiteral("1"));
        QVERIFY(!w.sent);
        QCOMPARE(w.warning, QStringLiteral("ホスト変数への書き込みは出来ません。"));
        w = values.write(1, QString(), QStringLiteral("1"));
        QVERIFY(!w.sent);
        QCOMPARE(w.warning, QString());

        // quotes in the value stay part of it; an empty value writes NULL; Booleans unquoted
        QCOMPARE(values.write(1, QStringLiteral("S"), QStringLiteral("it's'; N := 99; --")).ret, 0);
        QCOMPARE(values.valueText(1, QStringLiteral("S")), QStringLiteral("it's'; N := 99; --"));
        QCOMPARE(values.valueText(1, QStringLiteral("N")), QStringLiteral("10"));
        QCOMPARE(values.write(1, QStringLiteral("S"), QString()).ret, 0);
        QCOMPARE(values.valueText(1, QStringLiteral("S")), QStringLiteral("Null"));
        QCOMPARE(values.write(1, QStringLiteral("B"), QStringLiteral("true")).ret, 0);
        QCOMPARE(values.write(1, QStringLiteral("D"), QStringLiteral("not a date")).ret, 5);
        QCOMPARE(values.write(9, QStringLiteral("N"), QStringLiteral("1")).warning,
                 QStringLiteral("指定したフレームが存在しません。"));

        // the written value is what the program goes on with
        QCOMPARE(t.stop(2082), QStringLiteral("9 8 1 -.-"));
        QCOMPARE(values.valueText(1, QStringLiteral("N")), QStringLiteral("11"));
        QVERIFY(t.finish());
    }

    // The automatic variables: in a procedure its plain declarations (not those with an initial
    // value), back in the block the block's own.
    void collectsDeclaredVariables()
    {
        Target t(m_sid);
        QVERIFY(t.start(QStringLiteral("DECLARE\n  A NUMBER;\n  C VARCHAR2(10) := 'x';\nBEGIN\n  av;\n"
                                       "  A := 1;\nEND;")));
        QCOMPARE(t.stop(2062), QStringLiteral("9 3 1 -.-"));
        QCOMPARE(t.stop(2062), QStringLiteral("9 5 1 -.-"));
        DebugValues values(&t.dbg);
        QCOMPARE(values.collectFrameVariables(1, t.line), std::optional<QStringList>(QStringList{"A"}));
        QCOMPARE(t.stop(2062), QStringLiteral("6 1 2 SYSTEM.AV"));
        while (t.line < 5 && t.depth == 2)
            t.stop(2082);
        QCOMPARE(t.depth, 2);
        QCOMPARE(values.collectFrameVariables(2, t.line), std::optional<QStringList>(QStringList{"X"}));
        // the source read from the frame itself: "PROCEDURE av IS" is its first line
        QVERIFY2(values.frameSource(2, 2).startsWith(QStringLiteral("PROCEDURE av IS \r\n")) ||
                     values.frameSource(2, 2).startsWith(QStringLiteral("PROCEDURE av IS\r\n")),
                 qPrintable(values.frameSource(2, 2)));
        QCOMPARE(values.frameSource(2, 3, 2), QStringLiteral("  X NUMBER;\r\n  Y NUMBER := 1;\r\n"));
        while (t.depth == 2)
            t.stop(2082);
        QCOMPARE(t.depth, 1);
        QCOMPARE(values.collectFrameVariables(1, t.line), std::optional<QStringList>(QStringList{"A"}));
        QVERIFY(t.finish());
    }

    // A trigger's frame is listed without source (its lines count from the body, the
    // dictionary's from the header); the procedure it calls with its line.
    void callStackThroughATrigger()
    {
        Target t(m_sid);
        QVERIFY(t.start(
            QStringLiteral("BEGIN\n  UPDATE HR.EMPLOYEES SET JOB_ID = 'AD_VP' WHERE EMPLOYEE_ID = 101;\n"
                           "  ROLLBACK;\nEND;")));
        QCOMPARE(t.stop(2062), QStringLiteral("9 2 1 -.-"));
        QCOMPARE(t.stop(2062), QStringLiteral("6 1 2 HR.UPDATE_JOB_HISTORY"));
        DebugValues values(&t.dbg);
        QCOMPARE(
            *values.backtrace(),
            (QList<CallStackRow>{{QStringLiteral("  1: 無名ブロック (2行)"), QStringLiteral("1")},
                                 {QStringLiteral("  2: HR.UPDATE_JOB_HISTORY (1行)"), QStringLiteral("2")}}));
        t.stop(2062);
        QCOMPARE(t.stop(2062), QStringLiteral("6 1 3 HR.ADD_JOB_HISTORY"));
        const auto rows = values.backtrace();
        QCOMPARE(rows->size(), 3);
        QCOMPARE(rows->at(2).text,
                 QStringLiteral("  3: HR.ADD_JOB_HISTORY (1行)  PROCEDURE add_job_history"));
        QVERIFY(t.finish());
    }

    // A frame in code the debug session's user may not read is listed without its source line,
    // and the frames above and below it with theirs.
    void callStackThroughUnreadableCode()
    {
        auto system = session(m_sid, QStringLiteral("system"), QStringLiteral("manager"));
        system->executeDirect(QStringLiteral("CREATE USER dbg IDENTIFIED BY dbg"));
        system->executeDirect(QStringLiteral("GRANT CONNECT, RESOURCE, DEBUG CONNECT SESSION TO dbg"));
        auto dbgUser = session(m_sid, QStringLiteral("dbg"), QStringLiteral("dbg"));
        dbgUser->executeDirect(QStringLiteral("ALTER SESSION SET PLSQL_DEBUG = TRUE"));
        dbgUser->executeDirect(QStringLiteral("CREATE PROCEDURE r IS\n  N NUMBER;\nBEGIN\n  N := 1;\nEND;"));
        dbgUser->executeDirect(QStringLiteral("GRANT EXECUTE ON r TO hr"));
        auto hr = session(m_sid, QStringLiteral("hr"), QStringLiteral("hr"));
        hr->executeDirect(QStringLiteral("CREATE PROCEDURE q_hidden IS\nBEGIN\n  dbg.r;\nEND;"));
        hr->executeDirect(QStringLiteral("CREATE PROCEDURE p_shown IS\nBEGIN\n  q_hidden;\nEND;"));
        hr->executeDirect(QStringLiteral("GRANT EXECUTE ON p_shown TO dbg"));
        Target t(m_sid, QStringLiteral("dbg"), QStringLiteral("dbg"));
        QVERIFY(t.start(QStringLiteral("BEGIN\n  hr.p_shown;\nEND;")));
        QStringList stops;
        for (int i = 0; i < 6 && t.depth < 4; ++i)
            stops << t.stop(2062);
        QVERIFY2(t.depth == 4, qPrintable(stops.join(QStringLiteral(", "))));
        DebugValues values(&t.dbg);
        const auto rows = values.backtrace();
        QVERIFY(rows.has_value());
        QStringList texts;
        for (const CallStackRow &r : *rows)
            texts << r.text;
        QCOMPARE(texts, (QStringList{QStringLiteral("  1: 無名ブロック (2行)"),
                                     QStringLiteral("  2: HR.P_SHOWN (3行)  q_hidden;"),
                                     QStringLiteral("  3: HR.Q_HIDDEN (3行)"),
                                     QStringLiteral("  4: DBG.R (1行)  PROCEDURE r IS")}));
        QVERIFY(t.finish());
    }

    // Without a target the server answers; without a session nothing raises: the reads answer -1,
    // the value column keeps its text, and the call stack and the collection give nothing.
    void withoutATarget()
    {
        auto s = session(m_sid, QStringLiteral("system"), QStringLiteral("manager"));
        OraQuery q(s.get());
        DebugValues values(&q);
        QCOMPARE(values.valueText(0, QStringLiteral("N")), QStringLiteral("フレームが存在しません。"));
        s->close();
        QCOMPARE(values.read(0, QStringLiteral("N")).ret, -1);
        QCOMPARE(values.valueText(0, QStringLiteral("N"), QStringLiteral("kept")), QStringLiteral("kept"));
        QCOMPARE(values.hintText(QStringLiteral("N")), std::optional<QString>());
        QCOMPARE(values.backtrace(), std::optional<QList<CallStackRow>>());
        QCOMPARE(values.collectFrameVariables(1, 3), std::optional<QStringList>());
    }

private:
    QString m_sid;
};

QTEST_GUILESS_MAIN(TstDebugValues)
#include "tst_debugvalues.moc"
