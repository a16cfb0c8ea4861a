// Stored code as stored objects: CREATE, ALTER and DROP of procedures, functions, packages,
// bodies and triggers, and the dictionary views over them, against a real database; the HR
// sample's code script through the command-line client.

#include "EngineTestSupport.h"

#include "engine/Engine.h"
#include "engine/security/PasswordHash.h"

#include <QRegularExpression>
#include <QtTest>

using namespace engine;
using namespace enginetest;

class TestEngineDictCode : public QObject
{
    Q_OBJECT

private:
    int m_counter = 0;
    // A new database: SYSTEM/manager, SCOTT/tiger and ADAMS/wood (CONNECT, RESOURCE), and
    // SCOTT's table EMP(EMPNO, ENAME, SAL) with the view EMP_V.
    std::shared_ptr<Session> newDatabase(QString *sid)
    {
        *sid = QStringLiteral("CODE%1").arg(++m_counter);
        auto sys = engine::connect(connectParams(*sid, QStringLiteral("system"), QStringLiteral("manager")));
        for (const char *sql :
             {"CREATE USER scott IDENTIFIED BY tiger", "CREATE USER adams IDENTIFIED BY wood",
              "GRANT CONNECT, RESOURCE TO scott, adams", "GRANT CREATE VIEW TO scott",
              "CREATE TABLE scott.emp (empno NUMBER(4) PRIMARY KEY, ename VARCHAR2(10), sal "
              "NUMBER(7,2))"})
            sys->execute(QString::fromLatin1(sql));
        auto scott = connectAs(*sid, QStringLiteral("scott"), QStringLiteral("tiger"));
        scott->execute(QStringLiteral("CREATE VIEW emp_v AS SELECT empno, ename FROM emp"));
        return sys;
    }
    std::shared_ptr<Session> connectAs(const QString &sid, const QString &user, const QString &password)
    {
        return engine::connect(connectParams(sid, user, password));
    }

private slots:
    void initTestCase() { PasswordHash::setIterations(1000); }

    void storesSourceLineByLine_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("lines");
        // the designers' statements: owner before the name (kept as written), CRLF line ends and an
        // empty last line
        QTest::newRow("procedure from the designer")
            << "CREATE PROCEDURE SCOTT.p1 (a NUMBER)\r\nIS\r\nBEGIN\r\n  NULL;\r\nEND;\r\n\r\n"
            << "PROCEDURE"
            << "P1" << QStringList{"PROCEDURE SCOTT.p1 (a NUMBER)\n", "IS\n", "BEGIN\n", "  NULL;\n", "END;"};
        QTest::newRow("quoted name, one line")
            << "CREATE OR REPLACE FUNCTION \"MyFn\" RETURN NUMBER IS BEGIN RETURN 1; END;"
            << "FUNCTION"
            << "MyFn" << QStringList{"FUNCTION \"MyFn\" RETURN NUMBER IS BEGIN RETURN 1; END;"};
        QTest::newRow("package specification")
            << "create or replace package   pk as\n  procedure run;\nend pk;\n"
            << "PACKAGE"
            << "PK" << QStringList{"package   pk as\n", "  procedure run;\n", "end pk;"};
        QTest::newRow("trigger") << "CREATE TRIGGER scott.trg BEFORE INSERT ON emp\nBEGIN\n  NULL;\nEND;"
                                 << "TRIGGER"
                                 << "TRG"
                                 << QStringList{"TRIGGER scott.trg BEFORE INSERT ON emp\n", "BEGIN\n",
                                                "  NULL;\n", "END;"};
    }
    void storesSourceLineByLine()
    {
        QFETCH(QString, statement);
        QFETCH(QString, type);
        QFETCH(QString, name);
        QFETCH(QStringList, lines);
        QString sid;
        auto sys = newDatabase(&sid);
        auto scott = connectAs(sid, QStringLiteral("scott"), QStringLiteral("tiger"));
        scott->execute(statement);
        const QString where =
            QStringLiteral(" WHERE OWNER = 'SCOTT' AND NAME = '%1' AND TYPE = '%2'").arg(name, type);
        QCOMPARE(rows(*sys, QStringLiteral("SELECT TEXT FROM DBA_SOURCE") + where +
                                QStringLiteral(" ORDER BY LINE")),
                 lines);
        QStringList numbers;
        for (int i = 1; i <= lines.size(); ++i)
            numbers << QString::number(i);
        QCOMPARE(rows(*scott, QStringLiteral("SELECT LINE FROM ALL_SOURCE") + where +
                                  QStringLiteral(" ORDER BY LINE")),
                 numbers);
        QCOMPARE(scalar(*sys,
                        QStringLiteral("SELECT STATUS FROM DBA_OBJECTS WHERE OWNER = 'SCOTT' AND OBJECT_NAME "
                                       "= '%1' AND OBJECT_TYPE = '%2'")
                            .arg(name, type)),
                 QStringLiteral("VALID"));
        QCOMPARE(rows(*sys, QStringLiteral("SELECT TEXT FROM DBA_ERRORS") + where), QStringList());
    }

    void checksSyntaxLightly_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("error"); // LINE|POSITION|MESSAGE_NUMBER|ATTRIBUTE of the only error
        QTest::newRow("nested blocks and strings")
            << QStringList{"CREATE PROCEDURE p IS\n  v VARCHAR2(10) := 'END; BEGIN';\nBEGIN\n  FOR i IN 1..2 "
                           "LOOP\n    IF i = 1 THEN v := CASE i WHEN 1 THEN 'a' END; END IF;\n  END LOOP;\n  "
                           "-- "
                           "END\n  BEGIN NULL; EXCEPTION WHEN OTHERS THEN NULL; END;\nEND p;"}
            << "VALID"
            << "";
        QTest::newRow("missing END") << QStringList{"CREATE PROCEDURE p IS\nBEGIN\n  NULL;"} << "INVALID"
                                     << "3|8|103|ERROR";
        QTest::newRow("missing IS") << QStringList{"CREATE PROCEDURE p (a NUMBER)\nBEGIN NULL; END;"}
                                    << "INVALID"
                                    << "2|1|103|ERROR";
        QTest::newRow("function without RETURN")
            << QStringList{"CREATE FUNCTION p IS BEGIN NULL; END;"} << "INVALID"
            << "1|12|103|ERROR";
        QTest::newRow("unclosed IF") << QStringList{"CREATE PROCEDURE p IS BEGIN IF 1 = 1 THEN NULL; END;"}
                                     << "INVALID"
                                     << "1|45|103|ERROR";
        QTest::newRow("trigger body")
            << QStringList{"CREATE TRIGGER p BEFORE INSERT ON emp BEGIN NULL;"} << "INVALID"
            << "1|12|103|ERROR"; // lines and columns of a trigger count from its body
        QTest::newRow("body without specification")
            << QStringList{"CREATE PACKAGE BODY p IS PROCEDURE x IS BEGIN NULL; END; END;"} << "INVALID"
            << "1|1|304|ERROR";
        QTest::newRow("type body without its type")
            << QStringList{"CREATE TYPE BODY p AS MEMBER FUNCTION f RETURN NUMBER IS BEGIN RETURN 1; END; "
                           "END;"}
            << "INVALID"
            << "1|1|304|ERROR";
        QTest::newRow("body with initialisation part")
            << QStringList{"CREATE PACKAGE p IS g NUMBER; END;",
                           "CREATE PACKAGE BODY p IS PROCEDURE x IS BEGIN NULL; END; BEGIN g := 1; END p;"}
            << "VALID"
            << "";
        // Block words inside literals, comments and conditional compilation do not count.
        QTest::newRow("q-quotes and comments")
            << QStringList{"CREATE PROCEDURE p IS v VARCHAR2(20) := q'[END; END;]'; /* END; */\n"
                           "BEGIN v := nq'{END;}'; v := 'it''s END;'; -- END;\nEND;"}
            << "VALID"
            << "";
        QTest::newRow("conditional compilation")
            << QStringList{"CREATE PROCEDURE p IS BEGIN $IF $$DEBUG $THEN NULL; $ELSE NULL; $END END;"}
            << "VALID"
            << "";
        QTest::newRow("outer join and ranges")
            << QStringList{"CREATE PROCEDURE p IS v NUMBER := 1.5e3; BEGIN SELECT COUNT(*) INTO v FROM emp "
                           "a, "
                           "emp b WHERE a.empno = b.empno(+); FOR i IN 1..v LOOP NULL; END LOOP; END;"}
            << "VALID"
            << "";
        QTest::newRow("last END without its semicolon")
            << QStringList{"CREATE PROCEDURE p IS BEGIN NULL; END"} << "INVALID"
            << "1|31|103|ERROR";
        QTest::newRow("call specification")
            << QStringList{"CREATE FUNCTION p RETURN NUMBER AS LANGUAGE JAVA NAME 'X.y() return int';"}
            << "VALID"
            << "";
    }
    void checksSyntaxLightly()
    {
        QFETCH(QStringList, statements);
        QFETCH(QString, status);
        QFETCH(QString, error);
        QString sid;
        newDatabase(&sid);
        auto scott = connectAs(sid, QStringLiteral("scott"), QStringLiteral("tiger"));
        for (const QString &s : statements)
            scott->execute(s); // stored even with errors, as the server reports success
        QCOMPARE(
            scalar(*scott, QStringLiteral("SELECT STATUS FROM USER_OBJECTS WHERE OBJECT_NAME = 'P' ORDER BY "
                                          "OBJECT_ID DESC")),
            status);
        const QStringList errors = rows(
            *scott, QStringLiteral("SELECT LINE, POSITION, MESSAGE_NUMBER, ATTRIBUTE FROM USER_ERRORS WHERE "
                                   "NAME = 'P' ORDER BY SEQUENCE"));
        QCOMPARE(errors, error.isEmpty() ? QStringList() : QStringList{error});
        if (!error.isEmpty())
            QVERIFY(scalar(*scott, QStringLiteral("SELECT TEXT FROM USER_ERRORS WHERE NAME = 'P'"))
                        .startsWith(QStringLiteral("PLS-00")));
    }

    void replacesKeepingIdentity()
    {
        QString sid;
        newDatabase(&sid);
        auto scott = connectAs(sid, QStringLiteral("scott"), QStringLiteral("tiger"));
        scott->execute(QStringLiteral("CREATE PROCEDURE p IS BEGIN NULL; END;"));
        const QString before = scalar(
            *scott, QStringLiteral("SELECT OBJECT_ID || ' ' || TO_CHAR(CREATED, 'YYYYMMDDHH24MISS') FROM "
                                   "USER_OBJECTS WHERE OBJECT_NAME = 'P'"));
        QCOMPARE(errorCode([&] { scott->execute(QStringLiteral("CREATE PROCEDURE p IS BEGIN NULL; END;")); }),
                 955);
        QCOMPARE(errorCode([&] {
                     scott->execute(QStringLiteral("CREATE OR REPLACE FUNCTION p RETURN NUMBER IS BEGIN "
                                                   "RETURN 1; END;"));
                 }),
                 955);
        QCOMPARE(
            errorCode([&] { scott->execute(QStringLiteral("CREATE PROCEDURE emp IS BEGIN NULL; END;")); }),
            955);
        QCOMPARE(errorCode([&] { scott->execute(QStringLiteral("CREATE TABLE p (x NUMBER)")); }), 955);
        scott->execute(QStringLiteral("CREATE OR REPLACE PROCEDURE p (x NUMBER) IS BEGIN NULL; END;"));
        QCOMPARE(scalar(*scott,
                        QStringLiteral("SELECT OBJECT_ID || ' ' || TO_CHAR(CREATED, 'YYYYMMDDHH24MISS') FROM "
                                       "USER_OBJECTS WHERE OBJECT_NAME = 'P'")),
                 before);
        QCOMPARE(rows(*scott, QStringLiteral("SELECT TEXT FROM USER_SOURCE WHERE NAME = 'P'")),
                 QStringList{"PROCEDURE p (x NUMBER) IS BEGIN NULL; END;"});
        QCOMPARE(
            rows(*scott, QStringLiteral("SELECT ARGUMENT_NAME FROM USER_ARGUMENTS WHERE OBJECT_NAME = 'P'")),
            QStringList{"X"});
        // a trigger and a package body live in their own name spaces
        scott->execute(QStringLiteral("CREATE TRIGGER p BEFORE INSERT ON emp BEGIN NULL; END;"));
        QCOMPARE(rows(*scott, QStringLiteral(
                                  "SELECT OBJECT_TYPE FROM USER_OBJECTS WHERE OBJECT_NAME = 'P' ORDER BY 1")),
                 (QStringList{"PROCEDURE", "TRIGGER"}));
    }

    void describesTriggers_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("statement");
        // TRIGGER_TYPE|TRIGGERING_EVENT|TABLE_OWNER|BASE_OBJECT_TYPE|TABLE_NAME|REFERENCING_NAMES|
        // WHEN_CLAUSE|STATUS|ACTION_TYPE|TRIGGER_BODY
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QStringList>("columns"); // COLUMN_NAME|COLUMN_LIST|COLUMN_USAGE
        QTest::newRow("row trigger from the designer")
            << "scott"
            << "CREATE TRIGGER SCOTT.TRG1 BEFORE \r\nINSERT OR \r\nUPDATE OF SAL \r\nON SCOTT.EMP "
               "\r\nREFERENCING OLD "
               "AS O NEW AS N \r\nFOR EACH ROW WHEN (N.SAL > 0)\r\nBEGIN\r\n  :N.SAL := :O.SAL;\r\nEND;\r\n"
            << "BEFORE EACH ROW|INSERT OR UPDATE|SCOTT|TABLE|EMP|REFERENCING NEW AS N OLD AS O|N.SAL > "
               "0|ENABLED|PL/SQL|BEGIN\n  :N.SAL := :O.SAL;\nEND;"
            << "SCOTT.TRG1 BEFORE \nINSERT OR \nUPDATE OF SAL \nON SCOTT.EMP \nREFERENCING OLD AS O NEW AS N "
               "\nFOR "
               "EACH "
               "ROW\n"
            << QStringList{"SAL|YES|NEW IN OUT OLD IN"};
        QTest::newRow("statement trigger, events in Oracle's order")
            << "scott"
            << "CREATE TRIGGER trg2 AFTER DELETE OR INSERT ON emp DISABLE\nDECLARE n NUMBER; BEGIN NULL; END;"
            << "AFTER STATEMENT|INSERT OR DELETE|SCOTT|TABLE|EMP|REFERENCING NEW AS NEW OLD AS "
               "OLD||DISABLED|PL/SQL|DECLARE n NUMBER; BEGIN NULL; END;"
            << "trg2 AFTER DELETE OR INSERT ON emp DISABLE\n"
            << QStringList{};
        QTest::newRow("instead of on a view")
            << "scott"
            << "CREATE TRIGGER trg3 INSTEAD OF UPDATE ON emp_v BEGIN UPDATE emp SET ename = :new.ename; END;"
            << "INSTEAD OF|UPDATE|SCOTT|VIEW|EMP_V|REFERENCING NEW AS NEW OLD AS OLD||ENABLED|PL/SQL|BEGIN "
               "UPDATE "
               "emp SET ename = :new.ename; END;"
            << "trg3 INSTEAD OF UPDATE ON emp_v\n"
            << QStringList{"ENAME|NO|NEW IN"};
        QTest::newRow("schema events")
            << "scott"
            << "CREATE TRIGGER trg4 AFTER \r\nCREATE\r\nOR DROP ON SCOTT.SCHEMA \r\nBEGIN NULL; END;"
            << "AFTER EVENT|CREATE OR DROP|SCOTT|SCHEMA||REFERENCING NEW AS NEW OLD AS "
               "OLD||ENABLED|PL/SQL|BEGIN "
               "NULL; END;"
            << "trg4 AFTER \nCREATE\nOR DROP ON SCOTT.SCHEMA\n"
            << QStringList{};
        QTest::newRow("compound")
            << "scott"
            << "CREATE TRIGGER trg6 FOR INSERT OR UPDATE ON emp\nCOMPOUND TRIGGER\n  n NUMBER;\nBEFORE "
               "STATEMENT "
               "IS\nBEGIN\n  n := 0;\nEND BEFORE STATEMENT;\nAFTER EACH ROW IS\nBEGIN\n  n := n + "
               ":new.sal;\nEND "
               "AFTER EACH ROW;\nEND trg6;"
            << "COMPOUND|INSERT OR UPDATE|SCOTT|TABLE|EMP|REFERENCING NEW AS NEW OLD AS OLD||ENABLED|PL/"
               "SQL|COMPOUND TRIGGER\n  n NUMBER;\nBEFORE STATEMENT IS\nBEGIN\n  n := 0;\nEND BEFORE "
               "STATEMENT;\nAFTER EACH ROW IS\nBEGIN\n  n := n + :new.sal;\nEND AFTER EACH ROW;\nEND trg6;"
            << "trg6 FOR INSERT OR UPDATE ON emp\n"
            << QStringList{"SAL|NO|NEW IN"};
        QTest::newRow("database event")
            << "system"
            << "CREATE TRIGGER trg5 AFTER LOGON ON DATABASE CALL scott.p"
            << "AFTER EVENT|LOGON|SYS|DATABASE||REFERENCING NEW AS NEW OLD AS OLD||ENABLED|CALL|CALL scott.p"
            << "trg5 AFTER LOGON ON DATABASE\n"
            << QStringList{};
    }
    void describesTriggers()
    {
        QFETCH(QString, user);
        QFETCH(QString, statement);
        QFETCH(QString, row);
        QFETCH(QString, description);
        QFETCH(QStringList, columns);
        QString sid;
        auto sys = newDatabase(&sid);
        auto session =
            user == u"system" ? sys : connectAs(sid, QStringLiteral("scott"), QStringLiteral("tiger"));
        session->execute(statement);
        const QString owner = user.toUpper();
        const QString name =
            scalar(*sys, QStringLiteral("SELECT OBJECT_NAME FROM DBA_OBJECTS WHERE OWNER = '%1' AND "
                                        "OBJECT_TYPE = 'TRIGGER'")
                             .arg(owner));
        QCOMPARE(scalar(*sys, QStringLiteral(
                                  "SELECT TRIGGER_TYPE, TRIGGERING_EVENT, TABLE_OWNER, BASE_OBJECT_TYPE, "
                                  "TABLE_NAME, REFERENCING_NAMES, WHEN_CLAUSE, STATUS, ACTION_TYPE, "
                                  "TRIGGER_BODY FROM DBA_TRIGGERS WHERE OWNER = '%1' AND TRIGGER_NAME = "
                                  "'%2'")
                                  .arg(owner, name)),
                 row);
        QCOMPARE(scalar(*sys, QStringLiteral("SELECT DESCRIPTION FROM DBA_TRIGGERS WHERE TRIGGER_NAME = '%1'")
                                  .arg(name)),
                 description);
        QCOMPARE(rows(*sys, QStringLiteral(
                                "SELECT COLUMN_NAME, COLUMN_LIST, COLUMN_USAGE FROM DBA_TRIGGER_COLS WHERE "
                                "TRIGGER_OWNER = '%1' AND TRIGGER_NAME = '%2' ORDER BY COLUMN_NAME")
                                .arg(owner, name)),
                 columns);
        // the columns of SELECT * in Oracle's order
        auto st = sys->prepare(QStringLiteral("SELECT * FROM DBA_TRIGGERS"));
        st->execute();
        QStringList names;
        for (const ColumnInfo &c : st->columns())
            names << c.name;
        QCOMPARE(names.join(u','),
                 QStringLiteral(
                     "OWNER,TRIGGER_NAME,TRIGGER_TYPE,TRIGGERING_EVENT,TABLE_OWNER,BASE_OBJECT_TYPE,"
                     "TABLE_NAME,COLUMN_NAME,REFERENCING_NAMES,WHEN_CLAUSE,STATUS,DESCRIPTION,ACTION_TYPE,"
                     "TRIGGER_BODY,CROSSEDITION,BEFORE_STATEMENT,BEFORE_ROW,AFTER_ROW,AFTER_STATEMENT,"
                     "INSTEAD_OF_ROW,FIRE_ONCE,APPLY_SERVER_ONLY"));
    }

    // The timing points of compound and simple triggers, and the FOLLOWS ordering as
    // DBA_, ALL_ and USER_TRIGGER_ORDERING list it.
    void describesTimingPointsAndOrdering()
    {
        QString sid;
        auto sys = newDatabase(&sid);
        auto scott = connectAs(sid, QStringLiteral("scott"), QStringLiteral("tiger"));
        for (const char *sql :
             {"CREATE TRIGGER simple_row BEFORE UPDATE ON emp FOR EACH ROW BEGIN NULL; END;",
              "CREATE TRIGGER comp FOR UPDATE ON emp FOLLOWS simple_row COMPOUND TRIGGER\nBEFORE EACH ROW IS "
              "BEGIN NULL; END BEFORE EACH ROW;\nAFTER STATEMENT IS BEGIN NULL; END AFTER STATEMENT;\nEND;",
              "CREATE TRIGGER later BEFORE UPDATE ON emp FOR EACH ROW FOLLOWS comp, scott.simple_row BEGIN "
              "NULL; "
              "END;"})
            scott->execute(QString::fromLatin1(sql));
        QCOMPARE(
            rows(*scott, QStringLiteral("SELECT TRIGGER_NAME, TRIGGER_TYPE, BEFORE_STATEMENT, BEFORE_ROW, "
                                        "AFTER_ROW, AFTER_STATEMENT, INSTEAD_OF_ROW FROM USER_TRIGGERS "
                                        "ORDER BY TRIGGER_NAME")),
            (QStringList{"COMP|COMPOUND|NO|YES|NO|YES|NO", "LATER|BEFORE EACH ROW|NO|YES|NO|NO|NO",
                         "SIMPLE_ROW|BEFORE EACH ROW|NO|YES|NO|NO|NO"}));
        const QStringList ordering{"SCOTT|COMP|SCOTT|SIMPLE_ROW|FOLLOWS", "SCOTT|LATER|SCOTT|COMP|FOLLOWS",
                                   "SCOTT|LATER|SCOTT|SIMPLE_ROW|FOLLOWS"};
        const QString columns = QStringLiteral("TRIGGER_OWNER, TRIGGER_NAME, REFERENCED_TRIGGER_OWNER, "
                                               "REFERENCED_TRIGGER_NAME, ORDERING_TYPE");
        QCOMPARE(rows(*sys, QStringLiteral("SELECT ") + columns +
                                QStringLiteral(" FROM DBA_TRIGGER_ORDERING ORDER BY 2, 4")),
                 ordering);
        QCOMPARE(rows(*scott, QStringLiteral("SELECT ") + columns +
                                  QStringLiteral(" FROM ALL_TRIGGER_ORDERING ORDER BY 2, 4")),
                 ordering);
        // another user sees none of them
        auto adams = connectAs(sid, QStringLiteral("adams"), QStringLiteral("wood"));
        QCOMPARE(scalar(*adams, QStringLiteral("SELECT COUNT(*) FROM ALL_TRIGGER_ORDERING")),
                 QStringLiteral("0"));
        auto st = scott->prepare(QStringLiteral("SELECT * FROM USER_TRIGGER_ORDERING"));
        st->execute();
        QStringList names;
        for (const ColumnInfo &c : st->columns())
            names << c.name;
        QCOMPARE(
            names.join(u','),
            QStringLiteral("TRIGGER_NAME,REFERENCED_TRIGGER_OWNER,REFERENCED_TRIGGER_NAME,ORDERING_TYPE"));
        QCOMPARE(errorCode([&] { adams->execute(QStringLiteral("SELECT * FROM DBA_TRIGGER_ORDERING")); }),
                 942);
    }

    void refusesBadTriggers_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("offset"); // where the error points in the statement, -1: not checked
        QTest::newRow("missing table")
            << "CREATE TRIGGER t BEFORE INSERT ON nosuch BEGIN NULL; END;" << 942 << 34;
        QTest::newRow("missing table, owner and line breaks")
            << "CREATE TRIGGER scott.t BEFORE INSERT\r\nON\r\nnosuch BEGIN NULL; END;" << 942 << 42;
        QTest::newRow("BEFORE on a view")
            << "CREATE TRIGGER t BEFORE INSERT ON emp_v BEGIN NULL; END;" << 25001 << -1;
        QTest::newRow("INSTEAD OF on a table")
            << "CREATE TRIGGER t INSTEAD OF INSERT ON emp BEGIN NULL; END;" << 25002 << -1;
        QTest::newRow("WHEN on a statement trigger")
            << "CREATE TRIGGER t BEFORE INSERT ON emp WHEN (new.sal > 0) BEGIN NULL; END;" << 4077 << -1;
        QTest::newRow("no timing") << "CREATE TRIGGER t INSERT ON emp BEGIN NULL; END;" << 4079 << 17;
        QTest::newRow("no body") << "CREATE TRIGGER t BEFORE INSERT ON emp" << 4079 << -1;
        QTest::newRow("a compound header over a simple body")
            << "CREATE TRIGGER t FOR INSERT ON emp BEGIN NULL; END;" << 25029 << 35;
        QTest::newRow("a compound body under a simple header")
            << "CREATE TRIGGER t AFTER INSERT ON emp COMPOUND TRIGGER AFTER STATEMENT IS BEGIN NULL; END "
               "AFTER STATEMENT; END;"
            << 25028 << 37;
        QTest::newRow("compound on a schema")
            << "CREATE TRIGGER t FOR CREATE ON SCHEMA COMPOUND TRIGGER AFTER STATEMENT IS BEGIN NULL; END "
               "AFTER STATEMENT; END;"
            << 4079 << -1;
        QTest::newRow("database without the privilege")
            << "CREATE TRIGGER t AFTER LOGON ON DATABASE BEGIN NULL; END;" << 1031 << -1;
        QTest::newRow("another user's table")
            << "CREATE TRIGGER t BEFORE INSERT ON system.x BEGIN NULL; END;" << 1031 << -1;
    }
    void refusesBadTriggers()
    {
        QFETCH(QString, statement);
        QFETCH(int, code);
        QFETCH(int, offset);
        QString sid;
        auto sys = newDatabase(&sid);
        sys->execute(QStringLiteral("CREATE TABLE x (a NUMBER)"));
        auto scott = connectAs(sid, QStringLiteral("scott"), QStringLiteral("tiger"));
        int at = -1;
        QCOMPARE(errorCode([&] { scott->execute(statement); }, nullptr, &at), code);
        if (offset >= 0)
            QCOMPARE(at, offset);
        // nothing half-made remains
        QCOMPARE(scalar(*sys, QStringLiteral("SELECT COUNT(*) FROM DBA_OBJECTS WHERE OBJECT_NAME = 'T'")),
                 QStringLiteral("0"));
        QCOMPARE(scalar(*sys, QStringLiteral("SELECT COUNT(*) FROM DBA_TRIGGERS")), QStringLiteral("0"));
    }

    void altersAndDrops()
    {
        QString sid;
        auto sys = newDatabase(&sid);
        auto scott = connectAs(sid, QStringLiteral("scott"), QStringLiteral("tiger"));
        scott->execute(
            QStringLiteral("CREATE TRIGGER trg BEFORE INSERT ON emp FOR EACH ROW BEGIN NULL; END;"));
        scott->execute(QStringLiteral("ALTER TRIGGER \"SCOTT\".\"TRG\" DISABLE "));
        QCOMPARE(scalar(*scott, QStringLiteral("SELECT STATUS FROM USER_TRIGGERS")),
                 QStringLiteral("DISABLED"));
        scott->execute(QStringLiteral("ALTER TRIGGER \"SCOTT\".\"TRG\" ENABLE "));
        QCOMPARE(scalar(*scott, QStringLiteral("SELECT STATUS FROM USER_TRIGGERS")),
                 QStringLiteral("ENABLED"));
        QCOMPARE(errorCode([&] { scott->execute(QStringLiteral("ALTER TRIGGER nosuch ENABLE")); }), 4080);
        QCOMPARE(errorCode([&] { scott->execute(QStringLiteral("ALTER PROCEDURE nosuch COMPILE")); }), 4043);
        QCOMPARE(errorCode([&] { scott->execute(QStringLiteral("ALTER TRIGGER trg RENAME TO x")); }), 3001);

        // packages: COMPILE [DEBUG] sets the probe objects' debug information; DROP of the
        // specification takes the body along
        scott->execute(QStringLiteral("CREATE PACKAGE pk IS PROCEDURE a; END;"));
        scott->execute(QStringLiteral("CREATE PACKAGE BODY pk IS PROCEDURE a IS BEGIN NULL; END; END;"));
        scott->execute(QStringLiteral("ALTER PACKAGE pk COMPILE DEBUG"));
        QCOMPARE(rows(*scott,
                      QStringLiteral("SELECT OBJECT_TYPE, STATUS, DEBUGINFO FROM SYS.ALL_PROBE_OBJECTS WHERE "
                                     "OWNER = 'SCOTT' AND OBJECT_NAME = 'PK' ORDER BY 1")),
                 (QStringList{"PACKAGE|VALID|T", "PACKAGE BODY|VALID|T"}));
        scott->execute(QStringLiteral("ALTER PACKAGE pk COMPILE BODY"));
        QCOMPARE(rows(*scott,
                      QStringLiteral("SELECT DEBUGINFO FROM SYS.ALL_PROBE_OBJECTS WHERE OBJECT_NAME = 'PK' "
                                     "ORDER BY OBJECT_TYPE")),
                 (QStringList{"T", "F"}));
        // replacing the package itself leaves its body to be compiled again
        scott->execute(QStringLiteral("CREATE OR REPLACE PACKAGE pk IS PROCEDURE a; b NUMBER; END;"));
        QCOMPARE(scalar(*scott,
                        QStringLiteral("SELECT STATUS FROM USER_OBJECTS WHERE OBJECT_TYPE = 'PACKAGE BODY'")),
                 QStringLiteral("INVALID"));
        scott->execute(QStringLiteral("ALTER PACKAGE pk COMPILE"));
        QCOMPARE(scalar(*scott,
                        QStringLiteral("SELECT STATUS FROM USER_OBJECTS WHERE OBJECT_TYPE = 'PACKAGE BODY'")),
                 QStringLiteral("VALID"));
        scott->execute(QStringLiteral("DROP PACKAGE BODY pk"));
        QCOMPARE(
            rows(*scott, QStringLiteral("SELECT OBJECT_TYPE FROM USER_OBJECTS WHERE OBJECT_NAME = 'PK'")),
            QStringList{"PACKAGE"});
        scott->execute(QStringLiteral("CREATE PACKAGE BODY pk IS PROCEDURE a IS BEGIN NULL; END; END;"));
        scott->execute(QStringLiteral("DROP PACKAGE pk"));
        QCOMPARE(scalar(*scott, QStringLiteral("SELECT COUNT(*) FROM USER_OBJECTS WHERE OBJECT_NAME = 'PK'")),
                 QStringLiteral("0"));
        QCOMPARE(scalar(*scott, QStringLiteral("SELECT COUNT(*) FROM USER_SOURCE WHERE NAME = 'PK'")),
                 QStringLiteral("0"));
        QCOMPARE(errorCode([&] { scott->execute(QStringLiteral("DROP PACKAGE pk")); }), 4043);
        QCOMPARE(errorCode([&] { scott->execute(QStringLiteral("DROP PROCEDURE emp")); }), 4043);

        // a procedure's DEBUG flag, and another user's code needs ALTER ANY PROCEDURE (one who holds
        // nothing on it is told, as for a procedure that is not there, ORA-04043)
        scott->execute(QStringLiteral("CREATE PROCEDURE p IS BEGIN NULL; END;"));
        QCOMPARE(scalar(*scott, QStringLiteral(
                                    "SELECT DEBUGINFO FROM SYS.ALL_PROBE_OBJECTS WHERE OBJECT_NAME = 'P'")),
                 QStringLiteral("F"));
        scott->execute(QStringLiteral("ALTER PROCEDURE p COMPILE DEBUG REUSE SETTINGS"));
        QCOMPARE(scalar(*scott, QStringLiteral(
                                    "SELECT DEBUGINFO FROM SYS.ALL_PROBE_OBJECTS WHERE OBJECT_NAME = 'P'")),
                 QStringLiteral("T"));
        auto adams = connectAs(sid, QStringLiteral("adams"), QStringLiteral("wood"));
        QCOMPARE(errorCode([&] { adams->execute(QStringLiteral("ALTER PROCEDURE scott.p COMPILE")); }), 4043);
        QCOMPARE(errorCode([&] { adams->execute(QStringLiteral("DROP PROCEDURE scott.p")); }), 4043);
        QCOMPARE(errorCode(
                     [&] { adams->execute(QStringLiteral("CREATE PROCEDURE scott.q IS BEGIN NULL; END;")); }),
                 1031);

        // a table goes with its triggers
        sys->execute(QStringLiteral("DROP TABLE scott.emp CASCADE CONSTRAINTS"));
        QCOMPARE(
            scalar(*sys, QStringLiteral("SELECT COUNT(*) FROM DBA_OBJECTS WHERE OBJECT_TYPE = 'TRIGGER'")),
            QStringLiteral("0"));
        QCOMPARE(scalar(*sys, QStringLiteral("SELECT COUNT(*) FROM DBA_SOURCE WHERE TYPE = 'TRIGGER'")),
                 QStringLiteral("0"));
    }

    void followsTheOwnerAndTheTable()
    {
        QString sid;
        auto sys = newDatabase(&sid);
        auto scott = connectAs(sid, QStringLiteral("scott"), QStringLiteral("tiger"));
        scott->execute(
            QStringLiteral("CREATE TRIGGER trg BEFORE UPDATE OF sal ON emp FOR EACH ROW BEGIN NULL; END;"));
        scott->execute(QStringLiteral("RENAME emp TO staff"));
        QCOMPARE(rows(*scott, QStringLiteral("SELECT TABLE_NAME FROM USER_TRIGGERS")), QStringList{"STAFF"});
        QCOMPARE(rows(*scott, QStringLiteral("SELECT TABLE_NAME FROM USER_TRIGGER_COLS")),
                 QStringList{"STAFF"});
        // code naming a dropped object turns INVALID, through other code too
        scott->execute(QStringLiteral("CREATE TABLE log (a NUMBER)"));
        scott->execute(
            QStringLiteral("CREATE PROCEDURE p (a NUMBER) IS BEGIN INSERT INTO log VALUES (a); END;"));
        scott->execute(QStringLiteral("CREATE PROCEDURE q IS BEGIN p(1); END;"));
        scott->execute(QStringLiteral("CREATE OR REPLACE TRIGGER trg BEFORE UPDATE ON staff BEGIN q; END;"));
        scott->execute(QStringLiteral("CREATE PROCEDURE other IS BEGIN NULL; END;"));
        scott->execute(QStringLiteral("DROP TABLE log"));
        const QString status = QStringLiteral(
            "SELECT OBJECT_NAME || ' ' || STATUS FROM USER_OBJECTS WHERE OBJECT_TYPE IN ('PROCEDURE', "
            "'TRIGGER') ORDER BY 1");
        QCOMPARE(rows(*scott, status), (QStringList{"OTHER VALID", "P INVALID", "Q INVALID", "TRG INVALID"}));
        // Q calls P, which stays INVALID while LOG is gone: Q cannot become VALID (PLS-00905).
        scott->execute(QStringLiteral("ALTER PROCEDURE q COMPILE"));
        QCOMPARE(scalar(*scott, QStringLiteral("SELECT STATUS FROM USER_OBJECTS WHERE OBJECT_NAME = 'Q'")),
                 QStringLiteral("INVALID"));
        scott->execute(QStringLiteral("DROP PROCEDURE q"));
        QCOMPARE(scalar(*scott, QStringLiteral("SELECT STATUS FROM USER_OBJECTS WHERE OBJECT_NAME = 'TRG'")),
                 QStringLiteral("INVALID"));
        scott.reset();
        sys->execute(QStringLiteral("DROP USER scott CASCADE"));
        // the ids given out again carry nothing of the dropped code
        sys->execute(QStringLiteral("CREATE TABLE t1 (a NUMBER)"));
        sys->execute(QStringLiteral("CREATE TABLE t2 (a NUMBER)"));
        sys->execute(QStringLiteral("CREATE TABLE t3 (a NUMBER)"));
        // (the seeded SYS packages apart)
        for (const char *view :
             {"DBA_SOURCE", "DBA_TRIGGERS", "DBA_TRIGGER_COLS", "DBA_PROCEDURES", "ALL_ARGUMENTS"})
            QCOMPARE(scalar(*sys, QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(view) +
                                      (qstrcmp(view, "DBA_TRIGGER_COLS") == 0
                                           ? QStringLiteral(" WHERE TRIGGER_OWNER <> 'SYS'")
                                           : QStringLiteral(" WHERE OWNER <> 'SYS'"))),
                     QStringLiteral("0"));
    }

    void listsSubprogramsAndArguments()
    {
        QString sid;
        newDatabase(&sid);
        auto scott = connectAs(sid, QStringLiteral("scott"), QStringLiteral("tiger"));
        scott->execute(QStringLiteral(
            "CREATE PACKAGE pk AUTHID CURRENT_USER IS\n  TYPE rec IS RECORD (a NUMBER);\n  PROCEDURE run(x "
            "IN "
            "NUMBER, y OUT VARCHAR2);\n  PROCEDURE run(x DATE);\n  FUNCTION f(r emp%ROWTYPE, s IN OUT NOCOPY "
            "emp.ename%TYPE := 'a') RETURN BOOLEAN DETERMINISTIC;\n  PROCEDURE none;\nEND;"));
        scott->execute(QStringLiteral("CREATE FUNCTION f1 RETURN PLS_INTEGER IS BEGIN RETURN 1; END;"));
        scott->execute(QStringLiteral("CREATE PROCEDURE p0 IS BEGIN NULL; END;"));
        QCOMPARE(rows(*scott, QStringLiteral(
                                  "SELECT OBJECT_NAME, PROCEDURE_NAME, SUBPROGRAM_ID, OVERLOAD, "
                                  "OBJECT_TYPE, DETERMINISTIC, AUTHID FROM SYS.ALL_PROCEDURES WHERE OWNER = "
                                  "'SCOTT' ORDER BY "
                                  "OBJECT_NAME, SUBPROGRAM_ID")),
                 (QStringList{"F1||1||FUNCTION|NO|DEFINER", "P0||1||PROCEDURE|NO|DEFINER",
                              "PK||0||PACKAGE|NO|CURRENT_USER", "PK|RUN|1|1|PACKAGE|NO|CURRENT_USER",
                              "PK|RUN|2|2|PACKAGE|NO|CURRENT_USER", "PK|F|3||PACKAGE|YES|CURRENT_USER",
                              "PK|NONE|4||PACKAGE|NO|CURRENT_USER"}));
        // what the debugger reads: the package's subprograms by name (NULL last) and their arguments
        QCOMPARE(rows(*scott, QStringLiteral(
                                  "SELECT PROCEDURE_NAME FROM SYS.ALL_PROCEDURES WHERE OWNER = 'SCOTT' AND "
                                  "OBJECT_NAME = 'PK' ORDER BY PROCEDURE_NAME ")),
                 (QStringList{"F", "NONE", "RUN", "RUN", ""}));
        const QString columns =
            QStringLiteral("SELECT OBJECT_NAME, PACKAGE_NAME, OVERLOAD, ARGUMENT_NAME, POSITION, "
                           "SEQUENCE, DATA_LEVEL, DATA_TYPE, IN_OUT, PLS_TYPE, DEFAULTED FROM "
                           "ALL_ARGUMENTS WHERE OWNER = 'SCOTT' ");
        QCOMPARE(
            rows(*scott, columns + QStringLiteral("AND PACKAGE_NAME = 'PK' AND OBJECT_NAME = 'RUN' ORDER BY "
                                                  "OVERLOAD, SEQUENCE")),
            (QStringList{"RUN|PK|1|X|1|1|0|NUMBER|IN|NUMBER|N", "RUN|PK|1|Y|2|2|0|VARCHAR2|OUT|VARCHAR2|N",
                         "RUN|PK|2|X|1|1|0|DATE|IN|DATE|N"}));
        QCOMPARE(
            rows(*scott, columns + QStringLiteral("AND PACKAGE_NAME = 'PK' AND OBJECT_NAME = 'F' ORDER BY "
                                                  "SEQUENCE")),
            (QStringList{"F|PK|||0|1|0|PL/SQL BOOLEAN|OUT|BOOLEAN|N", "F|PK||R|1|2|0|PL/SQL RECORD|IN||N",
                         "F|PK||EMPNO|1|3|1|NUMBER|IN|NUMBER|N", "F|PK||ENAME|2|4|1|VARCHAR2|IN|VARCHAR2|N",
                         "F|PK||SAL|3|5|1|NUMBER|IN|NUMBER|N", "F|PK||S|2|6|0|VARCHAR2|IN/OUT|VARCHAR2|Y"}));
        QCOMPARE(rows(*scott, columns + QStringLiteral("AND OBJECT_NAME = 'F1' ORDER BY SEQUENCE")),
                 QStringList{"F1||||0|1|0|PL/SQL PLS INTEGER|OUT|PLS_INTEGER|N"});
        QCOMPARE(rows(*scott, columns + QStringLiteral("AND OBJECT_NAME = 'P0' ORDER BY SEQUENCE")),
                 QStringList{"P0||||1|0|0||IN||N"});
    }

    void dictionaryAccess()
    {
        QString sid;
        auto sys = newDatabase(&sid);
        auto scott = connectAs(sid, QStringLiteral("scott"), QStringLiteral("tiger"));
        scott->execute(QStringLiteral("CREATE PROCEDURE mine IS BEGIN NULL; END;"));
        scott->execute(QStringLiteral("CREATE TRIGGER trg BEFORE INSERT ON emp BEGIN NULL; END;"));
        sys->execute(QStringLiteral("CREATE PROCEDURE sys_hidden IS BEGIN NULL; END;"));
        sys->execute(QStringLiteral("CREATE PROCEDURE sys_granted IS BEGIN NULL; END;"));
        sys->execute(QStringLiteral("CREATE TRIGGER sys_trg BEFORE INSERT ON scott.emp BEGIN NULL; END;"));
        sys->execute(QStringLiteral("GRANT EXECUTE ON sys_granted TO PUBLIC"));
        for (const char *view : {"DBA_SOURCE", "DBA_ERRORS", "DBA_TRIGGERS", "DBA_TRIGGER_COLS",
                                 "DBA_PROCEDURES", "DBA_ARGUMENTS"})
            QCOMPARE(errorCode([&] { rows(*scott, QStringLiteral("SELECT * FROM ") + QLatin1String(view)); }),
                     942);
        QCOMPARE(
            rows(*scott, QStringLiteral("SELECT DISTINCT OWNER || '.' || NAME FROM ALL_SOURCE WHERE OWNER <> "
                                        "'SYS' ORDER BY 1")),
            (QStringList{"SCOTT.MINE", "SCOTT.TRG", "SYSTEM.SYS_GRANTED"}));
        QCOMPARE(rows(*scott, QStringLiteral("SELECT DISTINCT NAME FROM USER_SOURCE ORDER BY 1")),
                 (QStringList{"MINE", "TRG"}));
        QCOMPARE(
            rows(*scott, QStringLiteral("SELECT OBJECT_NAME FROM SYS.ALL_PROBE_OBJECTS WHERE OWNER <> 'SYS' "
                                        "ORDER BY 1")),
            (QStringList{"MINE", "SYS_GRANTED", "TRG"}));
        // triggers on the user's own table are the user's to see, whoever owns them
        QCOMPARE(
            rows(*scott, QStringLiteral("SELECT OWNER || '.' || TRIGGER_NAME FROM ALL_TRIGGERS ORDER BY 1")),
            (QStringList{"SCOTT.TRG", "SYSTEM.SYS_TRG"}));
        QCOMPARE(rows(*scott, QStringLiteral("SELECT TRIGGER_NAME FROM USER_TRIGGERS")), QStringList{"TRG"});
        auto adams = connectAs(sid, QStringLiteral("adams"), QStringLiteral("wood"));
        QCOMPARE(rows(*adams,
                      QStringLiteral("SELECT DISTINCT NAME FROM ALL_SOURCE WHERE OWNER <> 'SYS' ORDER BY 1")),
                 QStringList{"SYS_GRANTED"});
        QCOMPARE(rows(*adams, QStringLiteral("SELECT TRIGGER_NAME FROM ALL_TRIGGERS")), QStringList());
        sys->execute(QStringLiteral("GRANT EXECUTE ANY PROCEDURE TO adams"));
        adams = connectAs(sid, QStringLiteral("adams"), QStringLiteral("wood"));
        QCOMPARE(rows(*adams,
                      QStringLiteral("SELECT DISTINCT NAME FROM ALL_SOURCE WHERE OWNER <> 'SYS' ORDER BY 1")),
                 (QStringList{"MINE", "SYS_GRANTED", "SYS_HIDDEN"}));
    }

    void runsHrCodeScript()
    {
        const QString corpus = qEnvironmentVariable("QUARNEL_CORPUS_DIR");
        const QString folder = corpus + QStringLiteral("/db-sample-schemas/human_resources/");
        if (corpus.isEmpty() || !QFileInfo::exists(folder + QStringLiteral("hr_code.sql")))
            QSKIP("the script corpus is missing (QUARNEL_CORPUS_DIR)");
        QVERIFY2(QFileInfo::exists(cliPath()), qPrintable(QStringLiteral("no client at ") + cliPath()));
        const CliResult setup = runCli({QStringLiteral("system/manager@HRCODE")},
                                       "CREATE USER hr IDENTIFIED BY hr;\nGRANT CONNECT, RESOURCE TO hr;\n"
                                       "GRANT CREATE VIEW TO hr;\nALTER USER hr QUOTA UNLIMITED ON USERS;\n");
        QCOMPARE(setup.exitCode, 0);
        for (const char *script : {"hr_create.sql", "hr_populate.sql"})
            QVERIFY(runCli({QStringLiteral("hr/hr@HRCODE"), folder + QLatin1String(script)}).exitCode >= 0);
        const CliResult code =
            runCli({QStringLiteral("hr/hr@HRCODE"), folder + QStringLiteral("hr_code.sql")});
        QVERIFY2(!code.err.contains(QStringLiteral("ORA-")), qPrintable(code.err));
        QCOMPARE(code.exitCode, 0);

        auto hr = connectAs(QStringLiteral("HRCODE"), QStringLiteral("hr"), QStringLiteral("hr"));
        QCOMPARE(rows(*hr, QStringLiteral("SELECT OBJECT_NAME, OBJECT_TYPE, STATUS FROM USER_OBJECTS WHERE "
                                          "OBJECT_TYPE IN ('PROCEDURE', 'TRIGGER') ORDER BY 1")),
                 (QStringList{"ADD_JOB_HISTORY|PROCEDURE|VALID", "SECURE_DML|PROCEDURE|VALID",
                              "SECURE_EMPLOYEES|TRIGGER|VALID", "UPDATE_JOB_HISTORY|TRIGGER|VALID"}));
        QCOMPARE(
            rows(*hr,
                 QStringLiteral("SELECT TRIGGER_NAME, TRIGGER_TYPE, TRIGGERING_EVENT, TABLE_NAME, STATUS "
                                "FROM USER_TRIGGERS ORDER BY 1")),
            (QStringList{"SECURE_EMPLOYEES|BEFORE STATEMENT|INSERT OR UPDATE OR DELETE|EMPLOYEES|DISABLED",
                         "UPDATE_JOB_HISTORY|AFTER EACH ROW|UPDATE|EMPLOYEES|ENABLED"}));
        QCOMPARE(
            rows(*hr, QStringLiteral("SELECT COLUMN_NAME, COLUMN_LIST, COLUMN_USAGE FROM USER_TRIGGER_COLS "
                                     "WHERE TRIGGER_NAME = 'UPDATE_JOB_HISTORY' ORDER BY 1")),
            (QStringList{"DEPARTMENT_ID|YES|OLD IN", "EMPLOYEE_ID|NO|OLD IN", "HIRE_DATE|NO|OLD IN",
                         "JOB_ID|YES|OLD IN"}));
        QCOMPARE(scalar(*hr, QStringLiteral(
                                 "SELECT TEXT FROM USER_SOURCE WHERE NAME = 'SECURE_DML' AND LINE = 1")),
                 QStringLiteral("PROCEDURE secure_dml\n"));
        QCOMPARE(
            rows(*hr, QStringLiteral("SELECT ARGUMENT_NAME || ' ' || DATA_TYPE FROM USER_ARGUMENTS WHERE "
                                     "OBJECT_NAME = 'ADD_JOB_HISTORY' ORDER BY SEQUENCE")),
            (QStringList{"P_EMP_ID NUMBER", "P_START_DATE DATE", "P_END_DATE DATE", "P_JOB_ID VARCHAR2",
                         "P_DEPARTMENT_ID NUMBER"}));
        // UPDATE_JOB_HISTORY fires (through ADD_JOB_HISTORY); the disabled SECURE_EMPLOYEES, which
        // would refuse an update outside office hours, does not
        const CliResult update = runCli({QStringLiteral("hr/hr@HRCODE")},
                                        "UPDATE employees SET job_id = 'IT_PROG' WHERE employee_id = 206;\n"
                                        "COMMIT;\n");
        QVERIFY2(update.exitCode == 0, qPrintable(update.err));
        QCOMPARE(
            rows(*hr, QStringLiteral("SELECT job_id || ' ' || department_id || ' ' || "
                                     "TO_CHAR(end_date, 'YYYY-MM-DD') FROM job_history WHERE employee_id = "
                                     "206")),
            QStringList{QStringLiteral("AC_ACCOUNT 110 ") +
                        scalar(*hr, QStringLiteral("SELECT TO_CHAR(SYSDATE, 'YYYY-MM-DD') FROM dual"))});
        QCOMPARE(scalar(*hr, QStringLiteral("SELECT COUNT(*) FROM job_history")), QStringLiteral("11"));

        // a BEFORE trigger's RAISE_APPLICATION_ERROR stops the statement, its stack through the
        // trigger, nothing changed
        const CliResult refused =
            runCli({QStringLiteral("hr/hr@HRCODE")},
                   "CREATE OR REPLACE TRIGGER salary_cap\n"
                   "  BEFORE UPDATE OF salary ON employees FOR EACH ROW\n"
                   "BEGIN\n"
                   "  IF :new.salary > 30000 THEN\n"
                   "    RAISE_APPLICATION_ERROR(-20100, 'Salary above the cap');\n"
                   "  END IF;\n"
                   "END;\n/\n"
                   "UPDATE employees SET salary = salary * 2 WHERE department_id = 90;\n");
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.err.contains(QStringLiteral("ORA-20100: Salary above the cap\n"
                                                     "ORA-06512: at \"HR.SALARY_CAP\", line 3\n"
                                                     "ORA-04088: error during execution of trigger "
                                                     "'HR.SALARY_CAP'")),
                 qPrintable(refused.err));
        QCOMPARE(rows(*hr, QStringLiteral("SELECT salary FROM employees WHERE department_id = 90 ORDER BY "
                                          "employee_id")),
                 (QStringList{"24000", "17000", "17000"}));
    }
};

QTEST_GUILESS_MAIN(TestEngineDictCode)
#include "tst_engine_dict_code.moc"
