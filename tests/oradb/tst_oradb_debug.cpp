// DBMS_DEBUG through the data-access layer as the debugger drives it: a worksheet's session, a
// target session whose statement runs non-blocking on its query's worker and parks there, and a
// debug session whose calls are blocks with binds by name, type and direction. Cancel of a
// waiting call, and nothing left running when the sessions close.

#include "OraDbTestDb.h"

#include <QtTest>

using namespace oradbtest;

namespace {

// One bind of a callBlock() call, an aggregate filled in braces in this field order. An input
// carries its value here; an output is given {} and gets its value from the executed block.
struct Bind
{
    // Latin-1 text without the leading colon. It has to match the placeholder in the block, since
    // callBlock() also returns the value under this name.
    const char *name;
    OraParam::DataType type;
    OraParam::Direction direction;
    QVariant value;
};

constexpr auto Int = OraParam::DataType::Integer;
constexpr auto Str = OraParam::DataType::String;
constexpr auto In = OraParam::Direction::Input;
constexpr auto Out = OraParam::Direction::Output;

// One call as the debugger makes it: the binds declared, the block executed, the outs read,
// the parameter list cleared.
QMap<QString, QVariant> callBlock(OraQuery &q, const QString &block, const std::vector<Bind> &binds)
{
    // The list is built by hand below, so parameter checking is switched off before setSql() sees
    // the block.
    q.setParamCheck(false);
    q.params().clear();
    for (const Bind &b : binds) {
        OraParam p;
        p.name = QString::fromLatin1(b.name);
        p.dataType = b.type;
        p.direction = b.direction;
        p.value = b.value;
        q.params().append(p);
    }
    q.setSql(block);
    // The outs are read straight after this call, so q must be a blocking query. A non-blocking
    // one goes through execute() and a wait on executing() instead, as sync does below.
    q.execute();
    QMap<QString, QVariant> out;
    // Inputs are copied along with outputs. The copy has to come before the clear below, which
    // empties the list for the next call on the same query.
    for (const OraParam &p : q.params())
        out.insert(p.name, p.value);
    q.params().clear();
    return out;
}

// RI lives inside the block, so the fields the test wants are copied one by one into scalar binds.
// BRKFLG is the one input and decides how far the target runs before it stops again.
const QString kContinue = QStringLiteral(
    "DECLARE RI DBMS_DEBUG.RUNTIME_INFO; BEGIN :RET := DBMS_DEBUG.CONTINUE(RI, :BRKFLG, "
    "DBMS_DEBUG.INFO_GETLINEINFO + DBMS_DEBUG.INFO_GETSTACKDEPTH + DBMS_DEBUG.INFO_GETBREAKPOINT); "
    ":RSN := RI.REASON; :LINE := RI.LINE#; :PSTKDPT := RI.STACKDEPTH; :POWNER := RI.PROGRAM.OWNER; "
    ":PNAME := RI.PROGRAM.NAME; END;");

QString stopOf(OraQuery &q, int flags)
{
    const auto r = callBlock(q, kContinue,
                             {{"RET", Int, Out, {}},
                              {"BRKFLG", Int, In, flags},
                              {"RSN", Int, Out, {}},
                              {"LINE", Int, Out, {}},
                              {"PSTKDPT", Int, Out, {}},
                              {"POWNER", Str, Out, {}},
                              {"PNAME", Str, Out, {}}});
    // A name missing from the map also yields a null QVariant, so a misspelt bind shows as "-"
    // just like a real NULL.
    auto text = [&](const char *n) {
        const QVariant v = r.value(QString::fromLatin1(n));
        return v.isNull() ? QStringLiteral("-") : v.toString();
    };
    return text("RET") + u' ' + text("RSN") + u' ' + text("LINE") + u' ' + text("PSTKDPT") + u' ' +
           text("POWNER") + u'.' + text("PNAME");
}

} // namespace

class TestOraDbDebug : public QObject
{
    Q_OBJECT

private slots:
    // Sets the hash iteration count before the first database is created, so the users and logins
    // of both tests work with it.
    void initTestCase() { cheapPasswords(); }

    // Walks one block through a whole debugging run: the target hands out its id, the debug
    // session attaches, the block starts on a worker and parks, and the debug session
    // synchronizes, sets a breakpoint, reads and changes a variable, steps and lets it finish. The
    // steps depend on each other in this order.
    void debugsABlockOfAnotherSession()
    {
        const QString sid = newDatabase();
        auto worksheet = session(sid, QStringLiteral("system"), QStringLiteral("manager"));
        worksheet->executeDirect(QStringLiteral("CREATE TABLE dt (n NUMBER)"));
        auto target = session(sid, QStringLiteral("system"), QStringLiteral("manager"));
        auto debug = session(sid, QStringLiteral("system"), QStringLiteral("manager"));
        // Two queries share each session: a blocking one for short calls and a non-blocking one
        // for the statement that may wait. What tgt sets on the target session therefore applies
        // to the block exec runs. The queries are declared after the sessions, so they are
        // destroyed first.
        OraQuery tgt(target.get()), exec(target.get()), dbg(debug.get()), sync(debug.get());
        exec.setNonBlocking(true);
        sync.setNonBlocking(true);

        tgt.setSql(QStringLiteral("ALTER SESSION SET PLSQL_DEBUG = TRUE "));
        tgt.execute();
        // DEBUG_ON puts the PL/SQL that the target session runs from here on under the debugger,
        // so exec's block should be the next one started there. The returned id is what the debug
        // session attaches to.
        const QString id =
            callBlock(tgt, QStringLiteral("BEGIN :PRET := DBMS_DEBUG.INITIALIZE; DBMS_DEBUG.DEBUG_ON; END;"),
                      {{"PRET", Str, Out, {}}})
                .value(QStringLiteral("PRET"))
                .toString();
        QVERIFY(!id.isEmpty());
        // ATTACH_SESSION returns nothing, so :PRET := 1 after it shows that the block got past the
        // call. The binds are listed in another order than in the block because they are matched
        // by name.
        QCOMPARE(callBlock(dbg, QStringLiteral("BEGIN DBMS_DEBUG.ATTACH_SESSION(:PSID); :PRET := 1; END;"),
                           {{"PRET", Int, Out, {}}, {"PSID", Str, In, id}})
                     .value(QStringLiteral("PRET"))
                     .toInt(),
                 1);
        exec.setSql(QStringLiteral("DECLARE\n  N NUMBER := 1; M NUMBER;\nBEGIN N := N + 1;\n"
                                   "  INSERT INTO dt VALUES (N);\nEND;"));
        exec.execute();
        // The worker may be at any point of its start here, so either a running statement or one
        // without an error is accepted.
        QVERIFY(exec.executing() || exec.errorCode() == 0);

        sync.setParamCheck(false);
        // sync is non-blocking, so callBlock() would read the result too early. Its one output is
        // declared by hand and read after the wait below.
        OraParam ret;
        ret.name = QStringLiteral("PRET");
        ret.dataType = Int;
        ret.direction = Out;
        sync.params().append(ret);
        sync.setSql(QStringLiteral("DECLARE RI DBMS_DEBUG.RUNTIME_INFO; BEGIN :PRET := DBMS_DEBUG.SYNCHRONIZE(RI, "
                                   "DBMS_DEBUG.INFO_GETLINEINFO); END;"));
        sync.execute();
        QTRY_VERIFY_WITH_TIMEOUT(!sync.executing(), 60000);
        QCOMPARE(sync.findParam(QStringLiteral("PRET"))->value.toInt(), 0);

        // PI stays unfilled, so the breakpoint names no program and refers to the anonymous block
        // being debugged.
        const auto bp = callBlock(dbg,
                                  QStringLiteral("DECLARE PI DBMS_DEBUG.PROGRAM_INFO; BEGIN "
                                                 ":PRET := DBMS_DEBUG.SET_BREAKPOINT(PI, :PP_LINE, :BP); END;"),
                                  {{"PRET", Int, Out, {}}, {"PP_LINE", Int, In, 1}, {"BP", Int, Out, {}}});
        // nothing runs on the line of DECLARE
        QCOMPARE(bp.value(QStringLiteral("PRET")).toInt(), 12);
        const auto bp2 = callBlock(dbg,
                                   QStringLiteral("DECLARE PI DBMS_DEBUG.PROGRAM_INFO; BEGIN "
                                                  ":PRET := DBMS_DEBUG.SET_BREAKPOINT(PI, :PP_LINE, :BP); END;"),
                                   {{"PRET", Int, Out, {}}, {"PP_LINE", Int, In, 3}, {"BP", Int, Out, {}}});
        QCOMPARE(bp2.value(QStringLiteral("PRET")).toInt(), 0);
        QCOMPARE(stopOf(dbg, 2562), QStringLiteral("0 3 3 1 -.-"));

        // Reads a variable of frame 0 as "RET/VAL". A NULL VAL turns into empty text, so the
        // uninitialised M gives "32/" while N gives "0/1".
        auto value = [&](const QString &name) -> QString {
            const auto r = callBlock(
                dbg, QStringLiteral("BEGIN :RET := DBMS_DEBUG.GET_VALUE(:VARNAME, :FRAME, :VAL, NULL); END;"),
                {{"RET", Int, Out, {}}, {"FRAME", Int, In, 0}, {"VARNAME", Str, In, name}, {"VAL", Str, Out, {}}});
            return r.value(QStringLiteral("RET")).toString() + u'/' + r.value(QStringLiteral("VAL")).toString();
        };
        QCOMPARE(value(QStringLiteral("N")), QStringLiteral("0/1"));
        QCOMPARE(value(QStringLiteral("M")), QStringLiteral("32/"));
        // SET_VALUE takes a whole assignment statement as text, not a name and a value.
        QCOMPARE(callBlock(dbg, QStringLiteral("BEGIN :RET := DBMS_DEBUG.SET_VALUE(:FRM, :VALUE); END;"),
                           {{"RET", Int, Out, {}}, {"FRM", Int, In, 0}, {"VALUE", Str, In, QStringLiteral("N := 10;")}})
                     .value(QStringLiteral("RET"))
                     .toInt(),
                 0);
        QCOMPARE(value(QStringLiteral("N")), QStringLiteral("0/10"));
        QCOMPARE(stopOf(dbg, 2082), QStringLiteral("0 9 4 1 -.-"));

        // The block has run to its end: there is no line any more and the stack depth is 0.
        QCOMPARE(stopOf(dbg, 2562), QStringLiteral("0 25 - 0 -.-"));
        QTRY_VERIFY_WITH_TIMEOUT(!exec.executing(), 60000);
        QCOMPARE(exec.errorCode(), 0);
        // The check reads through the target session because the INSERT is not committed. The
        // value 11 proves that the changed N was used: 10 + 1, where the unchanged block would
        // have stored 2.
        OraQuery check(target.get());
        check.setSql(QStringLiteral("SELECT n FROM dt"));
        check.open();
        QCOMPARE(check.displayText(0, 0), QStringLiteral("11"));
        // The package function returns a BOOLEAN, which is turned into a number to fit an Integer
        // bind.
        QCOMPARE(callBlock(dbg,
                           QStringLiteral("BEGIN :PRET := SYS.DIUTIL.BOOL_TO_INT(DBMS_DEBUG.TARGET_PROGRAM_RUNNING); END;"),
                           {{"PRET", Int, Out, {}}})
                     .value(QStringLiteral("PRET"))
                     .toInt(),
                 0);
    }

    // A CONTINUE on a worker waits while the target runs; breaking it answers ORA-01013 at once
    // and the target goes on under the debugger. Closing the debug session lets the target end.
    void breakingAWaitingContinue()
    {
        const QString sid = newDatabase();
        auto target = session(sid, QStringLiteral("system"), QStringLiteral("manager"));
        auto debug = session(sid, QStringLiteral("system"), QStringLiteral("manager"));
        OraQuery tgt(target.get()), exec(target.get()), dbg(debug.get()), wait(debug.get());
        exec.setNonBlocking(true);
        wait.setNonBlocking(true);
        const QString id =
            callBlock(tgt, QStringLiteral("BEGIN :PRET := DBMS_DEBUG.INITIALIZE; DBMS_DEBUG.DEBUG_ON; END;"),
                      {{"PRET", Str, Out, {}}})
                .value(QStringLiteral("PRET"))
                .toString();
        callBlock(dbg, QStringLiteral("BEGIN DBMS_DEBUG.ATTACH_SESSION(:PSID); END;"), {{"PSID", Str, In, id}});
        // The loop has no exit, so the CONTINUE below has no stop to report and stays waiting
        // until it is broken.
        exec.setSql(QStringLiteral("DECLARE\n  N NUMBER := 0;\nBEGIN\n  LOOP\n    N := N + 1;\n  END LOOP;\nEND;"));
        exec.execute();
        // This SYNCHRONIZE runs on the blocking query and holds up the test until the target
        // answers, so exec has to be started first.
        QCOMPARE(callBlock(dbg,
                           QStringLiteral("DECLARE RI DBMS_DEBUG.RUNTIME_INFO; BEGIN "
                                          ":RET := DBMS_DEBUG.SYNCHRONIZE(RI, 0); END;"),
                           {{"RET", Int, Out, {}}})
                     .value(QStringLiteral("RET"))
                     .toInt(),
                 0);
        wait.setParamCheck(false);
        // The result goes into the local R, so the block needs no binds and the test looks at the
        // error code alone.
        wait.setSql(QStringLiteral("DECLARE RI DBMS_DEBUG.RUNTIME_INFO; R BINARY_INTEGER; BEGIN "
                                   "R := DBMS_DEBUG.CONTINUE(RI, 2562, 0); END;"));
        wait.execute();
        QVERIFY(wait.executing());
        wait.breakExec();
        QTRY_VERIFY_WITH_TIMEOUT(!wait.executing(), 60000);
        // Breaking ends the waiting call with its own error, while the target's statement keeps
        // executing. The next call shows that the debug session can still be used.
        QCOMPARE(wait.errorCode(), 1013);
        QVERIFY(exec.executing());
        QCOMPARE(callBlock(dbg,
                           QStringLiteral("BEGIN :PRET := SYS.DIUTIL.BOOL_TO_INT(DBMS_DEBUG.TARGET_PROGRAM_RUNNING); END;"),
                           {{"PRET", Int, Out, {}}})
                     .value(QStringLiteral("PRET"))
                     .toInt(),
                 1);
        // the debugger ends the endless program: ABORT, and the target's statement fails
        QCOMPARE(callBlock(dbg, QStringLiteral("BEGIN :R := DBMS_DEBUG.ABORT; END;"), {{"R", Int, Out, {}}})
                     .value(QStringLiteral("R"))
                     .toInt(),
                 0);
        QTRY_VERIFY_WITH_TIMEOUT(!exec.executing(), 60000);
        // The aborted statement reports the same code as the broken call above, but on the
        // target's query.
        QCOMPARE(exec.errorCode(), 1013);
        // Both non-blocking queries have finished by now, so neither session is closed under a
        // running statement.
        debug->close();
        target->close();
    }
};

QTEST_GUILESS_MAIN(TestOraDbDebug)
#include "tst_oradb_debug.moc"
