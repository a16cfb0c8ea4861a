// What the statements that compile stored code answer besides errors: the warning of a unit
// left INVALID (the statement completes), the compile commands with their DEBUG and
// SPECIFICATION/BODY forms and the session's PLSQL_DEBUG, the source kept as written, and
// the command-line client's report of a failed compilation.

#include "EngineTestSupport.h"

#include "engine/Engine.h"

#include <QtTest>

using namespace engine;
using namespace enginetest;

namespace {

// The warning code of one statement run on s (0: none); throws what the statement throws.
int warningOf(Session &s, const QString &sql)
{
    // The unique_ptr frees the statement even when execute() throws, and that exception goes on to
    // the caller, which is how the refusal test gets its error. The code is copied into an int
    // before close(), so the result does not depend on what a closed statement still holds.
    std::unique_ptr<Statement> st = s.prepare(sql);
    st->execute();
    const int code = st->warning().code;
    st->close();
    return code;
}

} // namespace

// QtTest pairs each slot with the slot of the same name plus _data and runs it once per row.
// Nearly all state lives in the database: each run calls newDatabase() for a fresh one, connects
// through its sid, creates the units it needs, and then reads the dictionary views or the client's
// output. Rows therefore do not depend on each other or on their order.
class TestEnginePlsqlCommands : public QObject
{
    Q_OBJECT

private:
    // QtTest runs all slots and rows on the same object, so this number keeps growing and no two
    // databases of one run share a sid.
    int m_counter = 0;
    // SYSTEM/manager; SCOTT/tiger and ADAMS/wood with CONNECT and RESOURCE; SCOTT's table EMP.
    std::shared_ptr<Session> newDatabase(QString *sid)
    {
        *sid = QStringLiteral("PLSQLK%1").arg(++m_counter);
        auto sys = engine::connect(connectParams(*sid, QStringLiteral("system"), QStringLiteral("manager")));
        // The users must exist before the grants and before a table can be created in SCOTT's
        // schema. Many callers drop the returned SYSTEM session at once and come back through the
        // sid alone, so they rely on the database outliving that session.
        run(*sys, {QStringLiteral("CREATE USER scott IDENTIFIED BY tiger"),
                   QStringLiteral("CREATE USER adams IDENTIFIED BY wood"),
                   QStringLiteral("GRANT CONNECT, RESOURCE, CREATE VIEW, CREATE SYNONYM TO scott, adams"),
                   QStringLiteral("CREATE TABLE scott.emp (empno NUMBER(4) PRIMARY KEY, sal NUMBER)")});
        return sys;
    }
    // Only the exact lower-case "scott" gets the password tiger; any other name is tried with
    // wood, so of the users created in newDatabase() this serves scott and adams. A new user with
    // another password needs a case here.
    std::shared_ptr<Session> connectAs(const QString &sid, const QString &user)
    {
        return engine::connect(connectParams(
            sid, user, user == QLatin1String("scott") ? QStringLiteral("tiger") : QStringLiteral("wood")));
    }
    // USER_OBJECTS lists the session's own schema, so s must be logged in as the owner. The name
    // and type are compared as literals and have to be given in upper case. A package and its body
    // are separate rows with the same name, which is why the type is needed too.
    static QString statusOf(Session &s, const QString &name, const QString &type)
    {
        return scalar(s, QStringLiteral("SELECT STATUS FROM USER_OBJECTS WHERE OBJECT_NAME = '%1' AND "
                                        "OBJECT_TYPE = '%2'")
                             .arg(name, type));
    }
    // The answer is T or F, as the rows of the debug test expect. The owner is fixed to SCOTT, and
    // the name must be in upper case as in statusOf().
    static QString debugInfoOf(Session &s, const QString &name, const QString &type)
    {
        return scalar(s,
                      QStringLiteral("SELECT DEBUGINFO FROM SYS.ALL_PROBE_OBJECTS WHERE OWNER = 'SCOTT' AND "
                                     "OBJECT_NAME = '%1' AND OBJECT_TYPE = '%2'")
                          .arg(name, type));
    }

private slots:
    // A row per statement SCOTT runs after the setup: the warning it completes with and the
    // status it leaves the named object in.
    void warnsWhenCodeStaysInvalid_data()
    {
        // The values streamed into each row must follow the order and the types of these columns.
        // The plain string literals in the rows are stored by QtTest as QString, which is why the
        // text columns are declared with that type.
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<int>("warning");
        QTest::addColumn<QString>("object"); // NAME|TYPE
        QTest::addColumn<QString>("status");
        // The name x is not declared anywhere. ORA-24344 means success with a compilation error:
        // the procedure is stored all the same, and only its status shows that it cannot run.
        QTest::newRow("invalid procedure")
            << QStringList{} << "CREATE OR REPLACE PROCEDURE p1 IS BEGIN x := 1; END;" << 24344
            << "P1|PROCEDURE"
            << "INVALID";
        QTest::newRow("valid procedure")
            << QStringList{} << "CREATE PROCEDURE p1 IS BEGIN NULL; END;" << 0 << "P1|PROCEDURE"
            << "VALID";
        // The semicolon after RETURN 1 is missing. Even a unit that cannot be parsed is stored and
        // marked INVALID; it is not refused with an error.
        QTest::newRow("syntax error")
            << QStringList{} << "CREATE FUNCTION f RETURN NUMBER IS BEGIN RETURN 1 END;" << 24344
            << "F|FUNCTION"
            << "INVALID";
        // The setup is empty, so there is no package PK at all. The body is still stored as an
        // object of its own, with the type PACKAGE BODY.
        QTest::newRow("package body without its header")
            << QStringList{} << "CREATE PACKAGE BODY pk IS END;" << 24344 << "PK|PACKAGE BODY"
            << "INVALID";
        QTest::newRow("trigger with a bad body")
            << QStringList{} << "CREATE TRIGGER t BEFORE INSERT ON emp BEGIN nosuch; END;" << 24344
            << "T|TRIGGER"
            << "INVALID";
        // FORCE is what lets a view be created although its table does not exist.
        QTest::newRow("force view over a missing table")
            << QStringList{} << "CREATE FORCE VIEW v AS SELECT * FROM nosuch" << 24344 << "V|VIEW"
            << "INVALID";
        // Dropping T1 leaves V in place without its table. Compiling it then has to complete with
        // the warning, not raise the missing table as an error of the ALTER statement.
        QTest::newRow("view compiled while its table is missing")
            << QStringList{"CREATE TABLE t1 (a NUMBER)", "CREATE VIEW v AS SELECT a FROM t1", "DROP TABLE t1"}
            << "ALTER VIEW v COMPILE" << 24344 << "V|VIEW"
            << "INVALID";
        QTest::newRow("procedure compiled while its table is missing")
            << QStringList{"CREATE TABLE t1 (a NUMBER)", "CREATE PROCEDURE p IS BEGIN DELETE FROM t1; END;",
                           "DROP TABLE t1"}
            << "ALTER PROCEDURE p COMPILE" << 24344 << "P|PROCEDURE"
            << "INVALID";
        // This has the same setup as the row before plus a new T1 with the same column, so the two
        // rows differ only in whether the table is there when the compile command runs.
        QTest::newRow("procedure compiled once its table is back")
            << QStringList{"CREATE TABLE t1 (a NUMBER)", "CREATE PROCEDURE p IS BEGIN DELETE FROM t1; END;",
                           "DROP TABLE t1", "CREATE TABLE t1 (a NUMBER)"}
            << "ALTER PROCEDURE p COMPILE" << 0 << "P|PROCEDURE"
            << "VALID";
        // The second setup statement already leaves the body INVALID, since y is not declared. The
        // header is fine, so the warning of ALTER PACKAGE can only come from the body, which the
        // command compiles along with it.
        QTest::newRow("package body of a package compiled")
            << QStringList{"CREATE PACKAGE pk IS PROCEDURE a; END;",
                           "CREATE PACKAGE BODY pk IS PROCEDURE a IS BEGIN y := 1; END; END;"}
            << "ALTER PACKAGE pk COMPILE" << 24344 << "PK|PACKAGE BODY"
            << "INVALID";
    }
    void warnsWhenCodeStaysInvalid()
    {
        QFETCH(QStringList, setup);
        QFETCH(QString, statement);
        QFETCH(int, warning);
        QFETCH(QString, object);
        QFETCH(QString, status);
        QString sid;
        newDatabase(&sid);
        auto scott = connectAs(sid, QStringLiteral("scott"));
        // Setup statements go through warningOf() with the result ignored, because some of them
        // complete with a warning themselves, such as the bad package body in the last row. One
        // that throws still fails the test.
        for (const QString &s : std::as_const(setup))
            warningOf(*scott, s);
        QCOMPARE(warningOf(*scott, statement), warning);
        // The first section is the name and the second runs to the end of the string: "PK|PACKAGE
        // BODY" gives PK and PACKAGE BODY, with the space in the type kept.
        QCOMPARE(statusOf(*scott, object.section(u'|', 0, 0), object.section(u'|', 1)), status);
        // The warning belongs to that statement only.
        QCOMPARE(warningOf(*scott, QStringLiteral("SELECT 1 FROM dual")), 0);
    }

    // A statement refused outright changes nothing and leaves no warning behind.
    void refusedCreateRaisesInstead()
    {
        QString sid;
        newDatabase(&sid);
        auto adams = connectAs(sid, QStringLiteral("adams"));
        // The body is bad as well, since x is not declared, yet the expected answer is ORA-01031,
        // insufficient privileges, and not the warning 24344. The right to create in SCOTT's
        // schema is thus settled before the compiler's findings count.
        QCOMPARE(errorCode(
                     [&] { warningOf(*adams, QStringLiteral("CREATE PROCEDURE scott.p IS BEGIN x; END;")); }),
                 1031);
        QCOMPARE(scalar(*adams, QStringLiteral("SELECT COUNT(*) FROM ALL_OBJECTS WHERE OBJECT_NAME = 'P'")),
                 QStringLiteral("0"));
    }

    // DBA_SOURCE keeps the text from the kind keyword on as written, a schema before the name
    // included; positions of errors count on that text.
    void keepsTheSourceAsWritten_data()
    {
        // The source column holds the expected lines without their line ends. The firstError
        // column has the form LINE|POSITION|TEXT and stays empty for a unit that compiles.
        QTest::addColumn<QString>("create");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("source");
        QTest::addColumn<QString>("firstError");
        QTest::newRow("schema before the name")
            << "CREATE OR REPLACE PROCEDURE SCOTT.P1 (a NUMBER) IS BEGIN NULL; END;"
            << "P1" << QStringList{"PROCEDURE SCOTT.P1 (a NUMBER) IS BEGIN NULL; END;"} << QString();
        // The statement uses \r\n, but the expected lines contain no \r. Case and quotes stay as
        // typed. The error position follows from the stored text: x is on the fourth line after
        // two spaces, hence 4|3.
        QTest::newRow("quoted names as written")
            << "create or replace procedure \"SCOTT\".\"P2\"\r\nis\r\nbegin\r\n  x := 1;\r\nend;"
            << "P2" << QStringList{"procedure \"SCOTT\".\"P2\"", "is", "begin", "  x := 1;", "end;"}
            << "4|3|PLS-00201: identifier 'X' must be declared";
        // The stored text keeps "scott.pk" as typed, while the error message names the unit by its
        // bare upper-case name PK.
        QTest::newRow("package body with its schema")
            << "CREATE PACKAGE BODY scott.pk IS END;"
            << "PK" << QStringList{"PACKAGE BODY scott.pk IS END;"}
            << "1|1|PLS-00304: cannot compile body of 'PK' without its specification";
        QTest::newRow("trigger with its schema")
            << "CREATE TRIGGER scott.trg BEFORE INSERT ON scott.emp BEGIN NULL; END;"
            << "TRG" << QStringList{"TRIGGER scott.trg BEFORE INSERT ON scott.emp BEGIN NULL; END;"}
            << QString();
    }
    void keepsTheSourceAsWritten()
    {
        QFETCH(QString, create);
        QFETCH(QString, name);
        QFETCH(QStringList, source);
        QFETCH(QString, firstError);
        QString sid;
        auto sys = newDatabase(&sid);
        // SYSTEM runs the statement, so the schema written before the name is what puts the unit
        // into SCOTT's schema. The rows with errors rely on execute() returning normally, because
        // a failed compilation is only a warning.
        sys->execute(create);
        QStringList lines = rows(
            *sys,
            QStringLiteral("SELECT TEXT FROM DBA_SOURCE WHERE OWNER = 'SCOTT' AND NAME = '%1' ORDER BY LINE")
                .arg(name));
        // At most one line end is cut from each line, so a line without one, as the last may be,
        // stays as it is and any other difference in the text still fails the comparison. The loop
        // takes references because it edits the list in place.
        for (QString &l : lines)
            if (l.endsWith(u'\n'))
                l.chop(1);
        QCOMPARE(lines, source);
        QCOMPARE(scalar(*sys, QStringLiteral("SELECT LINE || '|' || POSITION || '|' || TEXT FROM DBA_ERRORS "
                                             "WHERE OWNER = 'SCOTT' AND NAME = '%1' AND SEQUENCE = 1")
                                  .arg(name)),
                 firstError.isEmpty() ? QStringLiteral("<none>") : firstError);
    }

    // DEBUGINFO after each statement: COMPILE DEBUG sets it, a plain COMPILE or CREATE drops
    // it, and the session's PLSQL_DEBUG adds it to whatever is compiled while it is on.
    void compilesWithAndWithoutDebugInformation_data()
    {
        // The statements run after the units are created. The other three columns hold the
        // DEBUGINFO expected afterwards for procedure P, the header of PK and the body of PK, in
        // that order.
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QString>("spec");
        QTest::addColumn<QString>("body");
        QTest::newRow("created") << QStringList{} << "F"
                                 << "F"
                                 << "F";
        QTest::newRow("procedure compiled with DEBUG")
            << QStringList{"ALTER PROCEDURE \"SCOTT\".\"P\" COMPILE DEBUG"} << "T"
            << "F"
            << "F";
        // Debug information is not inherited from the previous compilation: the first statement
        // gives T, and the second, which does not ask for it, brings it back to F.
        QTest::newRow("then plainly")
            << QStringList{"ALTER PROCEDURE \"SCOTT\".\"P\" COMPILE DEBUG", "ALTER PROCEDURE p COMPILE"}
            << "F"
            << "F"
            << "F";
        QTest::newRow("settings reused")
            << QStringList{"ALTER PROCEDURE p COMPILE DEBUG REUSE SETTINGS"} << "T"
            << "F"
            << "F";
        // Without BODY or SPECIFICATION the command covers both parts of the package; the next two
        // rows narrow it to one part each. P stays F here although the body of PK calls it, since
        // only the named unit gains the information.
        QTest::newRow("package: header and body")
            << QStringList{"ALTER PACKAGE \"SCOTT\".\"PK\" COMPILE DEBUG"} << "F"
            << "T"
            << "T";
        QTest::newRow("package: body only") << QStringList{"ALTER PACKAGE pk COMPILE DEBUG BODY"} << "F"
                                            << "F"
                                            << "T";
        QTest::newRow("package: specification only")
            << QStringList{"ALTER PACKAGE pk COMPILE DEBUG SPECIFICATION"} << "F"
            << "T"
            << "F";
        // The setting counts when a unit is compiled, so PK, which was created before the ALTER
        // SESSION, keeps F.
        QTest::newRow("session PLSQL_DEBUG on a CREATE")
            << QStringList{"ALTER SESSION SET PLSQL_DEBUG = TRUE",
                           "CREATE OR REPLACE PROCEDURE p IS BEGIN NULL; END;"}
            << "T"
            << "F"
            << "F";
        QTest::newRow("session PLSQL_DEBUG on a COMPILE")
            << QStringList{"ALTER SESSION SET PLSQL_DEBUG = true", "ALTER PACKAGE pk COMPILE"} << "F"
            << "T"
            << "T";
        // While the setting is on, compiling P gives T. The setting is then turned off and P is
        // replaced, which gives F: what counts is the setting at the last compilation.
        QTest::newRow("PLSQL_DEBUG off again")
            << QStringList{"ALTER SESSION SET PLSQL_DEBUG = TRUE", "ALTER PROCEDURE p COMPILE",
                           "ALTER SESSION SET PLSQL_DEBUG = FALSE",
                           "CREATE OR REPLACE PROCEDURE p IS BEGIN NULL; END;"}
            << "F"
            << "F"
            << "F";
    }
    void compilesWithAndWithoutDebugInformation()
    {
        QFETCH(QStringList, statements);
        QFETCH(QString, procedure);
        QFETCH(QString, spec);
        QFETCH(QString, body);
        QString sid;
        newDatabase(&sid);
        auto scott = connectAs(sid, QStringLiteral("scott"));
        // The order matters: the body of PK calls p and implements the header, so both must exist
        // before it.
        run(*scott, {QStringLiteral("CREATE PROCEDURE p IS BEGIN NULL; END;"),
                     QStringLiteral("CREATE PACKAGE pk IS PROCEDURE a; END;"),
                     QStringLiteral("CREATE PACKAGE BODY pk IS PROCEDURE a IS BEGIN p; END; END;")});
        // These statements must run in one session, because PLSQL_DEBUG is set with ALTER SESSION
        // and has to apply to the statements that follow it in the row.
        run(*scott, statements);
        QCOMPARE(debugInfoOf(*scott, QStringLiteral("P"), QStringLiteral("PROCEDURE")), procedure);
        QCOMPARE(debugInfoOf(*scott, QStringLiteral("PK"), QStringLiteral("PACKAGE")), spec);
        QCOMPARE(debugInfoOf(*scott, QStringLiteral("PK"), QStringLiteral("PACKAGE BODY")), body);
        QCOMPARE(statusOf(*scott, QStringLiteral("P"), QStringLiteral("PROCEDURE")), QStringLiteral("VALID"));
    }

    // Each compile command goes through the compiler: what was INVALID and can now be
    // compiled becomes VALID, and the statuses of the others are left alone.
    void compileCommandsRecompile_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("statuses"); // NAME|TYPE|STATUS after the command
        // The order here must be that of the DECODE in the test's query, as the lists are compared
        // position by position. The rows below also address the entries by index, from 0 for P to
        // 5 for the body of OT.
        const QStringList allInvalid{"P|PROCEDURE|INVALID", "F|FUNCTION|INVALID",
                                     "PK|PACKAGE|INVALID",  "PK|PACKAGE BODY|INVALID",
                                     "TRG|TRIGGER|INVALID", "OT|TYPE BODY|INVALID"};
        // The change is made on a copy of the list, so rows do not affect each other. The first
        // two fields are kept and the third is replaced: with(2, "VALID") turns
        // "PK|PACKAGE|INVALID" into "PK|PACKAGE|VALID".
        auto with = [&](int index, const QString &status) {
            QStringList s = allInvalid;
            s[index] = s[index].section(u'|', 0, 1) + u'|' + status;
            return s;
        };
        QTest::newRow("procedure") << "ALTER PROCEDURE p COMPILE" << with(0, "VALID");
        QTest::newRow("function") << "ALTER FUNCTION scott.f COMPILE" << with(1, "VALID");
        QTest::newRow("package header only") << "ALTER PACKAGE pk COMPILE SPECIFICATION" << with(2, "VALID");
        // A body can only be compiled against a valid header, so the INVALID header becomes VALID
        // too. The replacement cannot touch the body's entry, because there "PACKAGE" is followed
        // by " BODY" and not by the bar.
        QTest::newRow("package body only: header compiled first")
            << "ALTER PACKAGE pk COMPILE BODY"
            << with(3, "VALID").replaceInStrings("PK|PACKAGE|INVALID", "PK|PACKAGE|VALID");
        QTest::newRow("package: both")
            << "ALTER PACKAGE pk COMPILE PACKAGE"
            << with(3, "VALID").replaceInStrings("PK|PACKAGE|INVALID", "PK|PACKAGE|VALID");
        QTest::newRow("trigger") << "ALTER TRIGGER trg COMPILE" << with(4, "VALID");
        QTest::newRow("type body") << "ALTER TYPE ot COMPILE BODY" << with(5, "VALID");
        // Without BODY the command reaches the type's body as well. The type itself is not in the
        // list, since it does not refer to T1 and so does not depend on the dropped table.
        QTest::newRow("type") << "ALTER TYPE \"SCOTT\".\"OT\" COMPILE" << with(5, "VALID");
    }
    void compileCommandsRecompile()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, statuses);
        QString sid;
        newDatabase(&sid);
        auto scott = connectAs(sid, QStringLiteral("scott"));
        // Each of the six listed units depends on T1: five name it directly, and the body of PK
        // uses v, whose type comes from T1's column. Dropping T1 last is what makes them all
        // INVALID, so it must stay at the end.
        run(*scott, {QStringLiteral("CREATE TABLE t1 (a NUMBER)"),
                     QStringLiteral("CREATE TYPE ot AS OBJECT (n NUMBER, MEMBER FUNCTION m RETURN NUMBER)"),
                     QStringLiteral("CREATE PROCEDURE p IS BEGIN DELETE FROM t1; END;"),
                     QStringLiteral(
                         "CREATE FUNCTION f RETURN NUMBER IS c NUMBER; BEGIN SELECT COUNT(*) INTO c FROM t1; "
                         "RETURN c; END;"),
                     QStringLiteral("CREATE PACKAGE pk IS v t1.a%TYPE; END;"),
                     QStringLiteral("CREATE PACKAGE BODY pk IS BEGIN v := 1; END;"),
                     QStringLiteral(
                         "CREATE TRIGGER trg BEFORE INSERT ON emp FOR EACH ROW BEGIN DELETE FROM t1; END;"),
                     QStringLiteral(
                         "CREATE TYPE BODY ot AS MEMBER FUNCTION m RETURN NUMBER IS c NUMBER; BEGIN SELECT "
                         "COUNT(*) INTO c FROM t1; RETURN c; END; END;"),
                     QStringLiteral("DROP TABLE t1")});
        // DECODE sorts by kind, with TYPE BODY falling to the default 6. Without a fixed order the
        // comparison with the expected list could fail although the statuses are right.
        const QString byStatus = QStringLiteral(
            "SELECT OBJECT_NAME || '|' || OBJECT_TYPE || '|' || STATUS FROM USER_OBJECTS WHERE OBJECT_TYPE "
            "IN "
            "('PROCEDURE', 'FUNCTION', 'PACKAGE', 'PACKAGE BODY', 'TRIGGER', 'TYPE BODY') ORDER BY "
            "DECODE(OBJECT_TYPE, 'PROCEDURE', 1, 'FUNCTION', 2, 'PACKAGE', 3, 'PACKAGE BODY', 4, 'TRIGGER', "
            "5, 6)");
        // The state before the command is derived from the expected one. "P|PROCEDURE|VALID"
        // becomes "P|PROCEDURE|INVALID", while entries already INVALID do not change, because
        // "|VALID" with its bar does not occur in "|INVALID".
        QStringList before = statuses;
        before.replaceInStrings(QStringLiteral("|VALID"), QStringLiteral("|INVALID"));
        QCOMPARE(rows(*scott, byStatus), before);
        // With T1 back, all the units could be compiled again. The units expected to stay INVALID
        // after the command show that creating the table recompiles nothing by itself.
        scott->execute(QStringLiteral("CREATE TABLE t1 (a NUMBER)"));
        QCOMPARE(warningOf(*scott, command), 0);
        QCOMPARE(rows(*scott, byStatus), statuses);
    }

    // The checks before anything is compiled.
    void refusesCompileCommands_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("code");
        QTest::newRow("no such procedure") << "scott"
                                           << "ALTER PROCEDURE nosuch COMPILE" << 4043;
        // F exists, but as a function. The kind in the command must match the object, otherwise it
        // counts as not there and gives the same ORA-04043 as a missing name.
        QTest::newRow("a function named as a procedure") << "scott"
                                                         << "ALTER PROCEDURE f COMPILE" << 4043;
        // Triggers have an error of their own for a missing name, ORA-04080, unlike the other
        // units with ORA-04043.
        QTest::newRow("no such trigger") << "scott"
                                         << "ALTER TRIGGER nosuch COMPILE" << 4080;
        // The setup creates only the header of PK, so the package is found but the part to compile
        // is not.
        QTest::newRow("body of a package without one") << "scott"
                                                       << "ALTER PACKAGE pk COMPILE BODY" << 4043;
        // one who holds nothing on it is told as for a unit that is not there
        QTest::newRow("another's procedure") << "adams"
                                             << "ALTER FUNCTION scott.f COMPILE" << 4043;
        QTest::newRow("another's type") << "adams"
                                        << "ALTER TYPE scott.ot COMPILE" << 4043;
        QTest::newRow("bad PLSQL_DEBUG value") << "scott"
                                               << "ALTER SESSION SET PLSQL_DEBUG = maybe" << 96;
        QTest::newRow("unknown clause") << "scott"
                                        << "ALTER FUNCTION f COMPILE NOW" << 905;
        QTest::newRow("other ALTER TYPE forms") << "scott"
                                                << "ALTER TYPE ot ADD ATTRIBUTE (m NUMBER)" << 3001;
    }
    void refusesCompileCommands()
    {
        QFETCH(QString, user);
        QFETCH(QString, command);
        QFETCH(int, code);
        QString sid;
        newDatabase(&sid);
        auto scott = connectAs(sid, QStringLiteral("scott"));
        // The units always belong to SCOTT, whichever user the row names. Nothing is granted on
        // them, which is what the rows for ADAMS depend on.
        run(*scott, {QStringLiteral("CREATE FUNCTION f RETURN NUMBER IS BEGIN RETURN 1; END;"),
                     QStringLiteral("CREATE PACKAGE pk IS PROCEDURE a; END;"),
                     QStringLiteral("CREATE TYPE ot AS OBJECT (n NUMBER)")});
        auto session = connectAs(sid, user);
        QCOMPARE(errorCode([&] { session->execute(command); }), code);
    }

    // A stored function named in a view's query: the view is created VALID with the function
    // (or its package, and the synonyms on the way) among its dependencies. Each row: SCOTT's
    // view query and the dependencies of V.
    void viewOverAFunction_data()
    {
        // The dependencies are written NAME|TYPE and must be listed in the order in which the
        // test's query sorts them. The columnType is that of the view's first column.
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("dependencies");
        QTest::addColumn<QString>("columnType");
        QTest::newRow("bare name") << "SELECT f FROM dual" << QStringList{"DUAL|VIEW", "F|FUNCTION"}
                                   << "NUMBER";
        QTest::newRow("empty argument list")
            << "SELECT f() AS x FROM dual" << QStringList{"DUAL|VIEW", "F|FUNCTION"} << "NUMBER";
        QTest::newRow("schema and name")
            << "SELECT scott.f FROM dual" << QStringList{"DUAL|VIEW", "F|FUNCTION"} << "NUMBER";
        // F is used only in the condition, so the column type comes from EMPNO, while the function
        // still has to appear among the dependencies.
        QTest::newRow("in WHERE") << "SELECT empno FROM emp WHERE sal > f"
                                  << QStringList{"EMP|TABLE", "F|FUNCTION"} << "NUMBER";
        // The dependency is recorded on the package as a whole, not on its member g. The column
        // takes its type from what g is declared to return in the header.
        QTest::newRow("package function")
            << "SELECT pk.g(empno) AS g FROM emp" << QStringList{"EMP|TABLE", "PK|PACKAGE"} << "VARCHAR2";
        QTest::newRow("schema, package and function")
            << "SELECT scott.pk.g(1) AS g FROM dual" << QStringList{"DUAL|VIEW", "PK|PACKAGE"} << "VARCHAR2";
        // Both the synonym and the function behind it are recorded. FS comes before F because the
        // query sorts the joined text: after the common F, the letter S sorts before the bar.
        QTest::newRow("through a synonym")
            << "SELECT fs FROM dual" << QStringList{"DUAL|VIEW", "FS|SYNONYM", "F|FUNCTION"} << "NUMBER";
    }
    void viewOverAFunction()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, dependencies);
        QFETCH(QString, columnType);
        QString sid;
        newDatabase(&sid);
        auto scott = connectAs(sid, QStringLiteral("scott"));
        // The view comes last because its query may name the function, the package or the synonym.
        // PK has a header but no body, which is enough here: creating V needs the declaration of
        // g, and V is never queried.
        run(*scott, {QStringLiteral("CREATE FUNCTION f RETURN NUMBER IS BEGIN RETURN 1; END;"),
                     QStringLiteral("CREATE PACKAGE pk IS FUNCTION g (n NUMBER) RETURN VARCHAR2; END;"),
                     QStringLiteral("CREATE SYNONYM fs FOR f"), QStringLiteral("CREATE VIEW v AS ") + query});
        QCOMPARE(statusOf(*scott, QStringLiteral("V"), QStringLiteral("VIEW")), QStringLiteral("VALID"));
        QCOMPARE(rows(*scott, QStringLiteral("SELECT REFERENCED_NAME || '|' || REFERENCED_TYPE FROM "
                                             "USER_DEPENDENCIES WHERE NAME = 'V' ORDER BY 1")),
                 dependencies);
        QCOMPARE(
            scalar(*scott, QStringLiteral("SELECT DATA_TYPE FROM USER_TAB_COLUMNS WHERE TABLE_NAME = 'V' "
                                          "AND COLUMN_ID = 1")),
            columnType);
    }

    // Replacing the function leaves the view INVALID until it is used or compiled again; a row
    // then runs the new function.
    void viewOverAFunctionFollowsIt()
    {
        QString sid;
        newDatabase(&sid);
        auto scott = connectAs(sid, QStringLiteral("scott"));
        run(*scott, {QStringLiteral("CREATE FUNCTION f RETURN NUMBER IS BEGIN RETURN 1; END;"),
                     QStringLiteral("CREATE VIEW v AS SELECT f AS x FROM dual")});
        scott->execute(QStringLiteral("CREATE OR REPLACE FUNCTION f RETURN NUMBER IS BEGIN RETURN 2; END;"));
        // The status must be read before the view is compiled or queried, since either would make
        // it VALID again.
        QCOMPARE(statusOf(*scott, QStringLiteral("V"), QStringLiteral("VIEW")), QStringLiteral("INVALID"));
        QCOMPARE(warningOf(*scott, QStringLiteral("ALTER VIEW v COMPILE")), 0);
        QCOMPARE(statusOf(*scott, QStringLiteral("V"), QStringLiteral("VIEW")), QStringLiteral("VALID"));
        QCOMPARE(rows(*scott, QStringLiteral("SELECT x FROM v")), QStringList{"2"});
        // Dropping it: the view cannot be compiled.
        scott->execute(QStringLiteral("DROP FUNCTION f"));
        // The missing function does not make the ALTER statement fail: it completes with the
        // warning and leaves the view INVALID.
        QCOMPARE(warningOf(*scott, QStringLiteral("ALTER VIEW v COMPILE")), 24344);
        QCOMPARE(statusOf(*scott, QStringLiteral("V"), QStringLiteral("VIEW")), QStringLiteral("INVALID"));
    }

    // Names resolve to columns first; a function of another schema needs EXECUTE on it.
    void functionNamesInSql_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("code"); // at prepare; 0: prepared
        // The inner query has a column named F and SCOTT also owns a function F. The column must
        // win here.
        QTest::newRow("column before function") << "scott"
                                                << "SELECT f FROM (SELECT 1 AS f FROM dual)" << 0;
        QTest::newRow("own function") << "scott"
                                      << "SELECT f FROM dual" << 0;
        QTest::newRow("procedure is no function") << "scott"
                                                  << "SELECT p FROM dual" << 904;
        QTest::newRow("package procedure is no function") << "scott"
                                                          << "SELECT pk.a FROM dual" << 904;
        QTest::newRow("no such member") << "scott"
                                        << "SELECT pk.nothing(1) FROM dual" << 904;
        // ADAMS gets ORA-00904, the same answer as for a name that does not exist, so the error
        // does not reveal that the function is there.
        QTest::newRow("another's function without EXECUTE") << "adams"
                                                            << "SELECT scott.f FROM dual" << 904;
        QTest::newRow("another's function with EXECUTE") << "adams"
                                                         << "SELECT scott.g FROM dual" << 0;
        // The function pk.g exists and takes one argument, so the error can only come from the
        // name nosuch inside the call.
        QTest::newRow("argument names checked") << "scott"
                                                << "SELECT pk.g(nosuch) FROM dual" << 904;
    }
    void functionNamesInSql()
    {
        QFETCH(QString, user);
        QFETCH(QString, query);
        QFETCH(int, code);
        QString sid;
        newDatabase(&sid);
        auto scott = connectAs(sid, QStringLiteral("scott"));
        // EXECUTE is granted on G only. F and G are otherwise alike, so the two rows for ADAMS
        // differ in nothing but that grant.
        run(*scott,
            {QStringLiteral("CREATE FUNCTION f RETURN NUMBER IS BEGIN RETURN 1; END;"),
             QStringLiteral("CREATE FUNCTION g RETURN NUMBER IS BEGIN RETURN 1; END;"),
             QStringLiteral("CREATE PROCEDURE p IS BEGIN NULL; END;"),
             QStringLiteral("CREATE PACKAGE pk IS PROCEDURE a; FUNCTION g (n NUMBER) RETURN VARCHAR2; END;"),
             QStringLiteral("GRANT EXECUTE ON g TO adams")});
        auto session = connectAs(sid, user);
        // The query is only prepared, so names and rights must be settled at that point. The rows
        // with 0 rely on errorCode() answering 0 when nothing is thrown.
        QCOMPARE(errorCode([&] { session->prepare(query); }), code);
    }

    // The client prints the warning line the server's client prints and the unit's errors as
    // SHOW ERRORS lists them, and counts the script as failed.
    void clientReportsCompileErrors_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("report");
        // Positions count from the kind keyword, not from CREATE. In "PROCEDURE p1 IS BEGIN x :=
        // 1; END;" the x is the 23rd character, hence 1/23.
        QTest::newRow("procedure")
            << "CREATE OR REPLACE PROCEDURE p1 IS BEGIN x := 1; END;\n/\n"
            << "Warning: Procedure created with compilation errors.\n\n"
               "Errors for PROCEDURE P1:\n\n"
               "LINE/COL ERROR\n"
               "-------- -----------------------------------------------------------------\n"
               "1/23     PLS-00201: identifier 'X' must be declared\n"
               "1/23     PL/SQL: Statement ignored\n";
        QTest::newRow("package body of another schema")
            << "CREATE PACKAGE BODY scott.\"PK\" IS END;\n/\n"
            << "Warning: Package Body created with compilation errors.\n\n"
               "Errors for PACKAGE BODY PK:\n\n"
               "LINE/COL ERROR\n"
               "-------- -----------------------------------------------------------------\n"
               "1/1      PLS-00304: cannot compile body of 'PK' without its specification\n";
        QTest::newRow("syntax error on two lines")
            << "CREATE FUNCTION f RETURN NUMBER IS\nBEGIN\n  RETURN 1\nEND;\n/\n"
            << "Warning: Function created with compilation errors.\n\n"
               "Errors for FUNCTION F:\n\n"
               "LINE/COL ERROR\n"
               "-------- -----------------------------------------------------------------\n"
               "4/1      PLS-00103: Encountered the symbol \"END\" when expecting one of the following:\n"
               "\n"
               "            ;\n";
        // There is no source position for a view's error, so it is listed at 0/0, with the ORA
        // message in place of a PLS one.
        QTest::newRow("force view")
            << "CREATE FORCE VIEW v AS SELECT * FROM nosuch;\n"
            << "Warning: View created with compilation errors.\n\nErrors for VIEW V:\n\n"
               "LINE/COL ERROR\n-------- "
               "-----------------------------------------------------------------\n"
               "0/0      ORA-00942: table or view does not exist\n";
        // The bad body is reported twice, once when created and once by the ALTER. The second
        // warning says "Package", after the command, while its errors are listed under PACKAGE
        // BODY, where they were found. The y is the 41st character counted from PACKAGE BODY.
        QTest::newRow("package compiled")
            << "CREATE PACKAGE pk IS PROCEDURE a; END;\n/\n"
               "CREATE PACKAGE BODY pk IS PROCEDURE a IS BEGIN y := 1; END; END;\n/\n"
               "ALTER PACKAGE pk COMPILE;\n"
            << "Warning: Package Body created with compilation errors.\n\n"
               "Errors for PACKAGE BODY PK:\n\n"
               "LINE/COL ERROR\n"
               "-------- -----------------------------------------------------------------\n"
               "1/41     PLS-00201: identifier 'Y' must be declared\n"
               "1/41     PL/SQL: Statement ignored\n"
               "Warning: Package altered with compilation errors.\n\n"
               "Errors for PACKAGE BODY PK:\n\n"
               "LINE/COL ERROR\n"
               "-------- -----------------------------------------------------------------\n"
               "1/41     PLS-00201: identifier 'Y' must be declared\n"
               "1/41     PL/SQL: Statement ignored\n";
    }
    void clientReportsCompileErrors()
    {
        QFETCH(QString, script);
        QFETCH(QString, report);
        // Checking for the client first makes a missing program fail with its path instead of as a
        // puzzling difference in the output.
        QVERIFY2(QFileInfo::exists(cliPath()), qPrintable(QStringLiteral("no client at ") + cliPath()));
        QString sid;
        newDatabase(&sid);
        const CliResult result = runCli({QStringLiteral("scott/tiger@") + sid}, script.toUtf8());
        // The whole error output is compared, so any extra line from the client fails the row. The
        // exit code is 1 although the server completed the statements, because the client counts a
        // failed compilation as a failure.
        QCOMPARE(result.err, report);
        QCOMPARE(result.exitCode, 1);
        // A clean compilation is no failure.
        const CliResult clean =
            runCli({QStringLiteral("scott/tiger@") + sid},
                   QByteArrayLiteral("CREATE OR REPLACE PROCEDURE p1 IS BEGIN NULL; END;\n/\n"));
        QCOMPARE(clean.err, QString());
        QCOMPARE(clean.exitCode, 0);
    }

    // The repository's plan-table script, run as the README says, gives the user the table the
    // explain plan writes into and reads: EXPLAIN PLAN fails without it and fills it after.
    void planTableScriptMakesExplainPlanWork()
    {
        QVERIFY2(QFileInfo::exists(cliPath()), qPrintable(QStringLiteral("no client at ") + cliPath()));
        // The script is looked up under the directory named by this environment variable. If the
        // variable is not set, the path starts at /scripts, and the check below fails with that
        // path unless such a file exists.
        const QString script =
            qEnvironmentVariable("QUARNEL_SOURCE_DIR") + QStringLiteral("/scripts/plan_table.sql");
        QVERIFY2(QFileInfo::exists(script), qPrintable(script));
        QString sid;
        newDatabase(&sid);
        const QString login = QStringLiteral("scott/tiger@") + sid;
        const QByteArray explain =
            QByteArrayLiteral("CREATE TABLE emp (empno NUMBER PRIMARY KEY, ename VARCHAR2(10));\n"
                              "EXPLAIN PLAN SET STATEMENT_ID = 'X' INTO \"SCOTT\".\"PLAN_TABLE\" FOR\n"
                              "SELECT * FROM emp WHERE empno = 1;\n"
                              "SELECT operation, object_name, id, parent_id FROM \"SCOTT\".\"PLAN_TABLE\" "
                              "WHERE statement_id = 'X' AND id = 0;\n");
        // Only the presence of ORA-02402, the error for a missing plan table, is checked, since
        // the SELECT that follows reads the same missing table and can add an error of its own.
        const CliResult without = runCli({login}, explain);
        QVERIFY2(without.err.contains(QStringLiteral("ORA-02402")), qPrintable(without.err));
        const CliResult created = runCli({login, script});
        QCOMPARE(created.err, QString());
        QCOMPARE(created.exitCode, 0);
        // SCOTT already has EMP by now, so the second run skips the CREATE TABLE and starts at
        // EXPLAIN. Repeating it would put an error into the output that must be empty here.
        const CliResult with = runCli({login}, explain.mid(explain.indexOf("EXPLAIN")));
        QCOMPARE(with.err, QString());
        QCOMPARE(with.exitCode, 0);
        // The row with id 0 is the root of the plan. Its columns are separated by tabs, and
        // object_name and parent_id are null, which gives the two tabs before the 0 and the one
        // after it.
        QVERIFY2(with.out.contains(QStringLiteral("SELECT STATEMENT\t\t0\t\n")), qPrintable(with.out));
    }
};

// The guiless main creates a QCoreApplication, so the tests run without a display. The moc file
// has to be included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestEnginePlsqlCommands)
#include "tst_engine_plsql_commands.moc"
