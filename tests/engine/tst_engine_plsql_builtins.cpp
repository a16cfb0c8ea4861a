// The SYS packages a database comes with, as code and the dictionary see them: VALID
// package heading and body, EXECUTE to PUBLIC and the public synonyms, calls checked against
// their signatures, a package the engine lacks answering PLS-00201; and the rows ALL_ARGUMENTS
// and DBA_PROCEDURES hold for a compiled package, in the release's form.

#include "EngineTestSupport.h"

#include "engine/Engine.h"
#include "engine/security/PasswordHash.h"

#include <QtTest>

#include <sqlite3.h>

using namespace engine;
using namespace enginetest;

// Drives the engine through SQL and PL/SQL sessions to check the packages seeded into SYS and the
// dictionary rows that describe them and user code. Each test, and each data row, starts with
// newDatabase(), which makes a database under a new SID with SYSTEM and SCOTT ready; scottOf()
// then logs in to the same SID as the plain user. Most tests create a unit and compare dictionary
// queries with literal rows, while a few execute blocks and read their binds. One test also edits
// the database file through SQLite between two connections to bring about a second seeding.
class TestEnginePlsqlBuiltins : public QObject
{
    Q_OBJECT

private:
    // Raised before use, so the databases are PLSBI1, PLSBI2 and so on. Qt Test uses one object
    // for all rows and tests, so no two of them share a database within a run.
    int m_counter = 0;
    // SYSTEM/manager; SCOTT/tiger with CONNECT and RESOURCE only, and SCOTT's EMP.
    std::shared_ptr<Session> newDatabase(QString *sid)
    {
        *sid = QStringLiteral("PLSBI%1").arg(++m_counter);
        // Nothing creates the database beforehand: connecting under a SID not used before is
        // enough for SYSTEM/manager to log in.
        auto sys = engine::connect(connectParams(*sid, QStringLiteral("system"), QStringLiteral("manager")));
        // The order matters: the user must exist before it can be granted roles or own a table.
        // EMP's column types matter too, as later tests expect their lengths and precisions in the
        // argument rows.
        for (const char *sql : {"CREATE USER scott IDENTIFIED BY tiger", "GRANT CONNECT, RESOURCE TO scott",
                                "CREATE TABLE scott.emp (empno NUMBER(4) PRIMARY KEY, ename VARCHAR2(10), "
                                "hired DATE)"})
            sys->execute(QString::fromLatin1(sql));
        return sys;
    }
    static std::shared_ptr<Session> scottOf(const QString &sid)
    {
        // Works only after newDatabase() has run for this SID, since that is where SCOTT is
        // created.
        return engine::connect(connectParams(sid, QStringLiteral("scott"), QStringLiteral("tiger")));
    }
    static QStringList errorsOf(Session &s, const QString &name)
    {
        // Gives each error as line, position and text, such as "1|22|PL/SQL: Statement ignored",
        // in the order the compiler recorded them. The name must be in upper case, as the
        // dictionary holds it: procedure p is looked up as P.
        return rows(s, QStringLiteral("SELECT LINE || '|' || POSITION || '|' || TEXT FROM USER_ERRORS WHERE "
                                      "NAME = '%1' ORDER BY SEQUENCE")
                           .arg(name));
    }

private slots:
    // Qt Test calls this before the first test, so the accounts made for the many databases below
    // are hashed with 1000 rounds, which keeps the logins quick.
    void initTestCase() { PasswordHash::setIterations(1000); }

    void seedsThePackagesOfSys_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("publicSynonym");
        for (const char *name : {"DBMS_OUTPUT", "DBMS_STATS", "DBMS_WM", "DBMS_AQADM",
                                 "DBMS_RESOURCE_MANAGER", "DBMS_RESOURCE_MANAGER_PRIVS", "DBMS_UTILITY"})
            QTest::newRow(name) << QString::fromLatin1(name) << true;
        // The one package here without a public synonym; the synonym query below must then return
        // no row at all, and other users have to write SYS.DIUTIL.
        QTest::newRow("DIUTIL") << QStringLiteral("DIUTIL") << false;
    }

    void seedsThePackagesOfSys()
    {
        QFETCH(QString, name);
        QFETCH(bool, publicSynonym);
        QString sid;
        auto sys = newDatabase(&sid);
        // what the statistics window asks before it uses the package
        QCOMPARE(
            rows(*sys, QStringLiteral("SELECT OBJECT_TYPE || '|' || STATUS FROM DBA_OBJECTS WHERE OWNER = "
                                      "'SYS' AND OBJECT_NAME = '%1' ORDER BY OBJECT_TYPE")
                           .arg(name)),
            (QStringList{"PACKAGE|VALID", "PACKAGE BODY|VALID"}));
        // The stored source line keeps its line break, so the expected text ends in \n, as in
        // "PACKAGE DBMS_STATS AS\n".
        QCOMPARE(
            scalar(*sys, QStringLiteral("SELECT TEXT FROM DBA_SOURCE WHERE OWNER = 'SYS' AND NAME = '%1' AND "
                                        "TYPE = 'PACKAGE' AND LINE = 1")
                             .arg(name)),
            QStringLiteral("PACKAGE %1 AS\n").arg(name));
        // No LINE filter here: the comparison with a one-element list also proves that the body's
        // source is a single row, which shows the word wrapped and no code.
        QCOMPARE(
            rows(*sys, QStringLiteral("SELECT TEXT FROM DBA_SOURCE WHERE OWNER = 'SYS' AND NAME = '%1' AND "
                                      "TYPE = 'PACKAGE BODY'")
                           .arg(name)),
            QStringList{QStringLiteral("PACKAGE BODY %1 wrapped").arg(name)});
        // The whole list is compared, so a second grant, or one to a named user, would fail as
        // well as a missing one.
        QCOMPARE(
            rows(*sys, QStringLiteral("SELECT GRANTEE || '|' || PRIVILEGE FROM DBA_TAB_PRIVS WHERE OWNER = "
                                      "'SYS' AND TABLE_NAME = '%1'")
                           .arg(name)),
            QStringList{"PUBLIC|EXECUTE"});
        QCOMPARE(rows(*sys, QStringLiteral("SELECT TABLE_OWNER || '.' || TABLE_NAME FROM DBA_SYNONYMS WHERE "
                                           "OWNER = 'PUBLIC' AND SYNONYM_NAME = '%1'")
                                .arg(name)),
                 publicSynonym ? QStringList{QStringLiteral("SYS.") + name} : QStringList{});
        // Counts errors for all of SYS, not just the package of this row, so one package that
        // failed to compile during seeding fails every row.
        QCOMPARE(scalar(*sys, QStringLiteral("SELECT COUNT(*) FROM DBA_ERRORS WHERE OWNER = 'SYS'")),
                 QStringLiteral("0"));
        // a native body has nothing to recompile: it stays VALID, and so does the package heading
        // (SYS compiles it: ALTER ANY PROCEDURE does not reach SYS's code)
        auto owner = engine::connect(
            connectParams(sid, QStringLiteral("sys"), QStringLiteral("manager"), ConnectMode::SysDba));
        owner->execute(QStringLiteral("ALTER PACKAGE SYS.%1 COMPILE").arg(name));
        owner->execute(QStringLiteral("ALTER PACKAGE SYS.%1 COMPILE BODY").arg(name));
        // Ordering by type puts the heading before the body, so the two values are their states
        // after both compilations above.
        QCOMPARE(
            rows(*sys, QStringLiteral("SELECT STATUS FROM DBA_OBJECTS WHERE OWNER = 'SYS' AND OBJECT_NAME = "
                                      "'%1' ORDER BY OBJECT_TYPE")
                           .arg(name)),
            (QStringList{"VALID", "VALID"}));
    }

    // A plain user's procedure calling each package as the tool's own blocks and common scripts
    // do: VALID, or the server's error where the call does not fit the package.
    void checksCallsAgainstThePackageHeadings_data()
    {
        // The body is pasted between "CREATE PROCEDURE p IS BEGIN " and " END;", so a row that
        // starts with DECLARE becomes a nested block. Error positions count from the word
        // PROCEDURE: "PROCEDURE p IS BEGIN " takes 21 characters, so the pasted text starts at
        // column 22.
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("errors");
        const QStringList none;
        QTest::newRow("DBMS_OUTPUT.PUT_LINE") << "DBMS_OUTPUT.PUT_LINE('x' || 1);" << none;
        // Uses a type declared in the package heading as well as its procedures. The type of l,
        // CHARARR, is what selects the first of the two GET_LINES forms; s, st, l and n have to be
        // variables because the calls write to them.
        QTest::newRow("DBMS_OUTPUT lines")
            << "DECLARE l DBMS_OUTPUT.CHARARR; n INTEGER := 10; s VARCHAR2(100); st INTEGER; BEGIN "
               "DBMS_OUTPUT.ENABLE(NULL); DBMS_OUTPUT.PUT('a'); DBMS_OUTPUT.NEW_LINE; "
               "DBMS_OUTPUT.GET_LINE(s, st); DBMS_OUTPUT.GET_LINES(l, n); DBMS_OUTPUT.DISABLE; END;"
            << none;
        // GET_TIME and the FORMAT functions are called without parentheses, so a bare package
        // member has to be resolved as a function call, both in a declaration's initial value and
        // inside an expression.
        QTest::newRow("DBMS_UTILITY")
            << "DECLARE t NUMBER := DBMS_UTILITY.GET_TIME; BEGIN DBMS_OUTPUT.PUT_LINE(DBMS_UTILITY."
               "FORMAT_ERROR_STACK || DBMS_UTILITY.FORMAT_ERROR_BACKTRACE || DBMS_UTILITY.FORMAT_CALL_STACK "
               "|| "
               "(DBMS_UTILITY.GET_CPU_TIME - t)); END;"
            << none;
        // Arguments go by name, so the parameter names of the heading are checked too, and
        // parameters left out must have defaults there: the second call omits the PARTNAME that
        // the first one passes.
        QTest::newRow("DBMS_STATS of the statistics window")
            << "DBMS_STATS.GATHER_TABLE_STATS(OWNNAME=>'SCOTT', TABNAME=>'EMP', PARTNAME=>NULL); "
               "DBMS_STATS.DELETE_TABLE_STATS(OWNNAME=>'SCOTT', TABNAME=>'EMP'); "
               "DBMS_STATS.GATHER_INDEX_STATS(OWNNAME=>'SCOTT', INDNAME=>'I', PARTNAME=>NULL); "
               "DBMS_STATS.DELETE_INDEX_STATS(OWNNAME=>'SCOTT', INDNAME=>'I', PARTNAME=>NULL);"
            << none;
        // two overloads; only the one without OBJLIST fits
        QTest::newRow("DBMS_STATS.GATHER_SCHEMA_STATS")
            << "dbms_stats.gather_schema_stats('SH', granularity => 'ALL', cascade => TRUE, block_sample => "
               "TRUE, estimate_percent => NULL);"
            << none;
        QTest::newRow("DBMS_WM") << "DBMS_WM.GrantWorkspacePriv('ACCESS_WORKSPACE', 'LIVE', 'SCOTT', 'NO'); "
                                    "DBMS_WM.RevokeWorkspacePriv('ACCESS_WORKSPACE', 'LIVE', 'SCOTT');"
                                 << none;
        QTest::newRow("DBMS_AQADM")
            << "dbms_aqadm.grant_queue_privilege(privilege=>'ENQUEUE', queue_name=>'Q', grantee=>'SCOTT', "
               "grant_option=>FALSE); dbms_aqadm.revoke_queue_privilege(privilege=>'ENQUEUE', "
               "queue_name=>'Q', grantee=>'SCOTT');"
            << none;
        QTest::newRow("resource manager")
            << "dbms_resource_manager_privs.grant_switch_consumer_group(grantee_name => 'SCOTT', "
               "consumer_group => 'LOW_GROUP', grant_option => TRUE); "
               "dbms_resource_manager_privs.revoke_switch_consumer_group(revokee_name => 'SCOTT', "
               "consumer_group => 'LOW_GROUP'); dbms_resource_manager.set_initial_consumer_group(user => "
               "'SCOTT', consumer_group => 'LOW_GROUP');"
            << none;
        // The qualified name works for SCOTT without a synonym, since EXECUTE is granted to
        // PUBLIC. The comparison with 1 turns the integer result back into the BOOLEAN that b
        // needs.
        QTest::newRow("SYS.DIUTIL") << "DECLARE b BOOLEAN := SYS.DIUTIL.INT_TO_BOOL(1); BEGIN b := "
                                       "SYS.DIUTIL.BOOL_TO_INT(b) = 1; END;"
                                    << none;
        // The unknown name stands 21 characters into the body, after "DECLARE b BOOLEAN := ",
        // hence column 22 + 21 = 43. The second error points at the variable b, 8 characters in,
        // at column 30: a bad declaration is reported as an ignored item, not an ignored
        // statement.
        QTest::newRow("DIUTIL has no public synonym")
            << "DECLARE b BOOLEAN := DIUTIL.INT_TO_BOOL(1); BEGIN NULL; END;"
            << QStringList{"1|43|PLS-00201: identifier 'DIUTIL' must be declared",
                           "1|30|PL/SQL: Item ignored"};
        // The first error points at the member, not the package: "DBMS_OUTPUT." is 12 characters
        // long, so PUT_LINE stands at 22 + 12 = 34. The second marks the start of the statement.
        QTest::newRow("wrong arguments")
            << "DBMS_OUTPUT.PUT_LINE('a', 'b');"
            << QStringList{"1|34|PLS-00306: wrong number or types of arguments in call to 'PUT_LINE'",
                           "1|22|PL/SQL: Statement ignored"};
        // The package itself is found, so the message is about the component and points at column
        // 34. Compare the next row, where the package name is unknown and both errors stand at
        // column 22.
        QTest::newRow("no such member") << "DBMS_OUTPUT.PRINT('a');"
                                        << QStringList{"1|34|PLS-00302: component 'PRINT' must be declared",
                                                       "1|22|PL/SQL: Statement ignored"};
        QTest::newRow("a package the engine lacks")
            << "DBMS_LOCK.SLEEP(1);"
            << QStringList{"1|22|PLS-00201: identifier 'DBMS_LOCK' must be declared",
                           "1|22|PL/SQL: Statement ignored"};
    }

    void checksCallsAgainstThePackageHeadings()
    {
        QFETCH(QString, body);
        QFETCH(QStringList, errors);
        QString sid;
        // The SYSTEM session is dropped at once; the database stays and SCOTT connects to it by
        // SID.
        newDatabase(&sid);
        auto scott = scottOf(sid);
        // A body that does not compile must not make this call fail: the procedure is stored all
        // the same, and its errors and INVALID status are read from the dictionary afterwards.
        scott->execute(QStringLiteral("CREATE PROCEDURE p IS BEGIN ") + body + QStringLiteral(" END;"));
        QCOMPARE(errorsOf(*scott, QStringLiteral("P")), errors);
        QCOMPARE(scalar(*scott, QStringLiteral("SELECT STATUS FROM USER_OBJECTS WHERE OBJECT_NAME = 'P'")),
                 errors.isEmpty() ? QStringLiteral("VALID") : QStringLiteral("INVALID"));
    }

    void dependsOnTheSynonymAndThePackage()
    {
        QString sid;
        newDatabase(&sid);
        auto scott = scottOf(sid);
        scott->execute(QStringLiteral("CREATE PROCEDURE p IS BEGIN DBMS_OUTPUT.PUT_LINE('x'); END;"));
        // The call goes through the public synonym, so the procedure depends on both the synonym
        // and the package it leads to; either one alone would be an incomplete answer.
        QCOMPARE(rows(*scott,
                      QStringLiteral("SELECT REFERENCED_OWNER || '.' || REFERENCED_NAME || '|' || "
                                     "REFERENCED_TYPE FROM USER_DEPENDENCIES WHERE NAME = 'P' ORDER BY 1")),
                 (QStringList{"PUBLIC.DBMS_OUTPUT|SYNONYM", "SYS.DBMS_OUTPUT|PACKAGE"}));
    }

    void listsTheArgumentsOfSeededPackages()
    {
        QString sid;
        newDatabase(&sid);
        auto scott = scottOf(sid);
        // A collection takes two rows: the parameter at DATA_LEVEL 0, then its element at level 1
        // without a name. That is why NUMLINES has POSITION 2 but SEQUENCE 3. NEW_LINE has no
        // arguments and still gets one row, with SEQUENCE 0. Null columns leave nothing between
        // the bars.
        QCOMPARE(rows(*scott,
                      QStringLiteral("SELECT OBJECT_NAME || '|' || OVERLOAD || '|' || ARGUMENT_NAME || "
                                     "'|' || POSITION || '|' || SEQUENCE || '|' || DATA_LEVEL || '|' || "
                                     "DATA_TYPE || '|' || IN_OUT || '|' || TYPE_SUBNAME FROM ALL_ARGUMENTS "
                                     "WHERE OWNER = 'SYS' AND PACKAGE_NAME = 'DBMS_OUTPUT' AND "
                                     "OBJECT_NAME IN ('GET_LINES', 'NEW_LINE', 'ENABLE') ORDER BY "
                                     "SUBPROGRAM_ID, SEQUENCE")),
                 (QStringList{"ENABLE||BUFFER_SIZE|1|1|0|NUMBER|IN|", "NEW_LINE|||1|0|0||IN|",
                              "GET_LINES|1|LINES|1|1|0|PL/SQL TABLE|OUT|CHARARR",
                              "GET_LINES|1||1|2|1|VARCHAR2|OUT|", "GET_LINES|1|NUMLINES|2|3|0|NUMBER|IN/OUT|",
                              "GET_LINES|2|LINES|1|1|0|VARRAY|OUT|", "GET_LINES|2||1|2|1|VARCHAR2|OUT|",
                              "GET_LINES|2|NUMLINES|2|3|0|NUMBER|IN/OUT|"}));
        // The row with SUBPROGRAM_ID 0 is the package itself. Each overload has an id of its own,
        // so COMMA_TO_TABLE takes 6 and 7, while OVERLOAD counts from 1 again for each overloaded
        // name and stays null for the others.
        QCOMPARE(rows(*scott, QStringLiteral(
                                  "SELECT PROCEDURE_NAME || '|' || SUBPROGRAM_ID || '|' || OVERLOAD FROM "
                                  "SYS.ALL_PROCEDURES WHERE OWNER = 'SYS' AND OBJECT_NAME = 'DBMS_UTILITY' "
                                  "ORDER BY SUBPROGRAM_ID")),
                 (QStringList{"|0|", "FORMAT_ERROR_STACK|1|", "FORMAT_ERROR_BACKTRACE|2|",
                              "FORMAT_CALL_STACK|3|", "GET_TIME|4|", "GET_CPU_TIME|5|", "COMMA_TO_TABLE|6|1",
                              "COMMA_TO_TABLE|7|2", "TABLE_TO_COMMA|8|1", "TABLE_TO_COMMA|9|2",
                              "NAME_TOKENIZE|10|", "GET_HASH_VALUE|11|", "IS_CLUSTER_DATABASE|12|"}));
        // a function from SQL goes by its result at POSITION 0
        QCOMPARE(errorCode([&] { scalar(*scott, QStringLiteral("SELECT DBMS_UTILITY.GET_TIME FROM dual")); }),
                 0);
    }

    // DBMSOUTPUT_LINESARRAY is a type of SYS with EXECUTE to PUBLIC and a public synonym, the
    // one GET_LINES's second form takes.
    void linesArrayIsASysType()
    {
        QString sid;
        newDatabase(&sid);
        auto scott = scottOf(sid);
        QCOMPARE(rows(*scott,
                      QStringLiteral("SELECT OWNER || ' ' || OBJECT_TYPE || ' ' || STATUS FROM ALL_OBJECTS "
                                     "WHERE OBJECT_NAME = 'DBMSOUTPUT_LINESARRAY' ORDER BY 1")),
                 (QStringList{"PUBLIC SYNONYM VALID", "SYS TYPE VALID"}));
        // A varying array always has a bound; this one is 2147483647, the largest signed 32-bit
        // number, so in practice memory ends first.
        QCOMPARE(
            rows(*scott, QStringLiteral("SELECT OWNER || ' ' || COLL_TYPE || ' ' || UPPER_BOUND || ' ' || "
                                        "ELEM_TYPE_NAME || ' ' || LENGTH FROM ALL_COLL_TYPES WHERE "
                                        "TYPE_NAME = 'DBMSOUTPUT_LINESARRAY'")),
            QStringList{"SYS VARYING ARRAY 2147483647 VARCHAR2 32767"});
        QCOMPARE(
            rows(*scott, QStringLiteral("SELECT TABLE_OWNER || '.' || TABLE_NAME FROM ALL_SYNONYMS WHERE "
                                        "OWNER = 'PUBLIC' AND SYNONYM_NAME = 'DBMSOUTPUT_LINESARRAY'")),
            QStringList{"SYS.DBMSOUTPUT_LINESARRAY"});
        // The two forms name their types differently. CHARARR lives in a package, so TYPE_NAME
        // holds the package and TYPE_SUBNAME the type; the array is a type in its own right, so
        // TYPE_SUBNAME is null and the expected text ends in a dot.
        QCOMPARE(
            rows(*scott, QStringLiteral("SELECT OVERLOAD || ' ' || DATA_TYPE || ' ' || TYPE_OWNER || '.' || "
                                        "TYPE_NAME || '.' || TYPE_SUBNAME FROM ALL_ARGUMENTS WHERE OWNER = "
                                        "'SYS' AND PACKAGE_NAME = 'DBMS_OUTPUT' AND OBJECT_NAME = "
                                        "'GET_LINES' AND ARGUMENT_NAME = 'LINES' ORDER BY OVERLOAD")),
            (QStringList{"1 PL/SQL TABLE SYS.DBMS_OUTPUT.CHARARR", "2 VARRAY SYS.DBMSOUTPUT_LINESARRAY."}));
        // a stored unit names it through the synonym, as a user's own type
        scott->execute(QStringLiteral("CREATE PROCEDURE lines(r OUT VARCHAR2) IS l DBMSOUTPUT_LINESARRAY; n "
                                      "INTEGER := 5; BEGIN DBMS_OUTPUT.ENABLE; DBMS_OUTPUT.PUT_LINE('p'); "
                                      "DBMS_OUTPUT.GET_LINES(l, n); r := n || l(1); END;"));
        // Two names are used, the type and the package, and each is reached through a public
        // synonym, which makes four rows.
        QCOMPARE(
            rows(*scott, QStringLiteral("SELECT REFERENCED_OWNER || '.' || REFERENCED_NAME || '|' || "
                                        "REFERENCED_TYPE FROM USER_DEPENDENCIES WHERE NAME = 'LINES' ORDER "
                                        "BY 1")),
            (QStringList{"PUBLIC.DBMSOUTPUT_LINESARRAY|SYNONYM", "PUBLIC.DBMS_OUTPUT|SYNONYM",
                         "SYS.DBMSOUTPUT_LINESARRAY|TYPE", "SYS.DBMS_OUTPUT|PACKAGE"}));
        // Five lines are asked for but only 'p' was written, so n comes back as 1 and r is 1
        // followed by the first line: "1p".
        QCOMPARE(runForR(*scott, QStringLiteral("BEGIN lines(:R); END;")), QStringLiteral("1p"));
    }

    // A file made before the packages were seeded (or whose seed is older) gets them at its next
    // open, once; one that has them is left as it is.
    void seedsAnExistingDatabaseOnce()
    {
        QString sid;
        auto sys = newDatabase(&sid);
        // A separate SYSDBA session drops the package and ends with the statement; the SYSTEM
        // session opened earlier must see the drop in the query that follows.
        engine::connect(
            connectParams(sid, QStringLiteral("sys"), QStringLiteral("manager"), ConnectMode::SysDba))
            ->execute(QStringLiteral("DROP PACKAGE SYS.DBMS_STATS"));
        QCOMPARE(scalar(*sys,
                        QStringLiteral("SELECT COUNT(*) FROM DBA_OBJECTS WHERE OWNER = 'SYS' AND OBJECT_NAME "
                                       "= 'DBMS_STATS'")),
                 QStringLiteral("0"));
        // reopening a seeded file does not bring back what was dropped
        sys = engine::connect(connectParams(sid, QStringLiteral("system"), QStringLiteral("manager")));
        QCOMPARE(scalar(*sys,
                        QStringLiteral("SELECT COUNT(*) FROM DBA_OBJECTS WHERE OWNER = 'SYS' AND OBJECT_NAME "
                                       "= 'DBMS_STATS'")),
                 QStringLiteral("0"));
        const QString argumentRows =
            QStringLiteral("SELECT COUNT(*) FROM ALL_ARGUMENTS WHERE OWNER = 'SYS' AND "
                           "PACKAGE_NAME = 'DBMS_OUTPUT'");
        // Taken before the file is edited, as the number the second seeding has to arrive at
        // again.
        const QString before = scalar(*sys, argumentRows);
        {
            sqlite3 *raw = nullptr;
            QCOMPARE(sqlite3_open(databaseFile(sid).toUtf8().constData(), &raw), SQLITE_OK);
            // The engine's sessions on this file are still open, so a lock of theirs is waited out
            // for up to a minute instead of failing at once with SQLITE_BUSY.
            sqlite3_busy_timeout(raw, 60000);
            // as a file made before argument lengths were kept
            for (const char *column :
                 {"data_length", "data_precision", "data_scale", "char_length", "char_used"})
                QCOMPARE(
                    sqlite3_exec(
                        raw,
                        QByteArray("ALTER TABLE \"q$arguments\" DROP COLUMN ").append(column).constData(),
                        nullptr, nullptr, nullptr),
                    SQLITE_OK);
            // Removes the record that the packages were seeded. Without this the next connection
            // would leave DBMS_STATS dropped, as the reconnection above showed.
            QCOMPARE(sqlite3_exec(raw, "DELETE FROM \"q$meta\" WHERE key = 'builtin_packages'", nullptr,
                                  nullptr, nullptr),
                     SQLITE_OK);
            // Closed before the engine connects again, so that this handle can hold no lock while
            // the packages are written.
            sqlite3_close(raw);
        }
        // Connecting is what triggers the seeding. The result goes into a new variable, so the
        // older SYSTEM session stays open meanwhile.
        auto again = engine::connect(connectParams(sid, QStringLiteral("system"), QStringLiteral("manager")));
        QCOMPARE(
            rows(*again, QStringLiteral("SELECT OBJECT_TYPE || '|' || STATUS FROM DBA_OBJECTS WHERE OWNER = "
                                        "'SYS' AND OBJECT_NAME = 'DBMS_STATS' ORDER BY OBJECT_TYPE")),
            (QStringList{"PACKAGE|VALID", "PACKAGE BODY|VALID"}));
        // Three objects: heading, body and public synonym. DBMS_OUTPUT was never dropped, so
        // seeding over it must replace what is there; adding to it would give a higher count.
        QCOMPARE(scalar(*again,
                        QStringLiteral("SELECT COUNT(*) FROM DBA_OBJECTS WHERE OBJECT_NAME = 'DBMS_OUTPUT'")),
                 QStringLiteral("3"));
        // The same holds for its argument rows: neither doubled nor lost, although columns of
        // their table were dropped in between.
        QCOMPARE(scalar(*again, argumentRows), before);
        // Shows that the dropped length columns are back and filled for new code as well: ENAME is
        // VARCHAR2(10), so the argument declared by %TYPE must have a DATA_LENGTH of 10.
        again->execute(
            QStringLiteral("CREATE PROCEDURE scott.p (n scott.emp.ename%TYPE) IS BEGIN NULL; END;"));
        QCOMPARE(
            scalar(*again, QStringLiteral("SELECT DATA_LENGTH FROM DBA_ARGUMENTS WHERE OWNER = 'SCOTT' AND "
                                          "OBJECT_NAME = 'P'")),
            QStringLiteral("10"));
    }

    // A package with an overloaded procedure, a function, a procedure without arguments and
    // composite parameters: the rows the release's ALL_ARGUMENTS and DBA_PROCEDURES hold.
    void listsArgumentsAsTheServer()
    {
        QString sid;
        auto sys = newDatabase(&sid);
        auto scott = scottOf(sid);
        // Each member brings a case of its own: put is overloaded and has a default, get has a
        // result and a %TYPE, reset has no arguments, and fill nests a record in a table and takes
        // a whole row of EMP.
        scott->execute(
            QStringLiteral("CREATE PACKAGE shapes IS\n"
                           "  TYPE pair IS RECORD (k VARCHAR2(20), v NUMBER(8,2));\n"
                           "  TYPE pairs IS TABLE OF pair INDEX BY PLS_INTEGER;\n"
                           "  PROCEDURE put (k VARCHAR2, v NUMBER DEFAULT 0);\n"
                           "  PROCEDURE put (p pair);\n"
                           "  FUNCTION get (k IN emp.ename%TYPE) RETURN TIMESTAMP WITH TIME ZONE;\n"
                           "  PROCEDURE reset;\n"
                           "  PROCEDURE fill (ps IN OUT pairs, n OUT PLS_INTEGER, e emp%ROWTYPE);\n"
                           "END;"));
        QCOMPARE(
            scalar(*scott, QStringLiteral("SELECT STATUS FROM USER_OBJECTS WHERE OBJECT_NAME = 'SHAPES'")),
            QStringLiteral("VALID"));
        // Ids follow the order of declaration. The two forms of put take 1 and 2 and are numbered
        // as overloads, so get is 3 with OVERLOAD null.
        QCOMPARE(
            rows(*sys, QStringLiteral("SELECT OBJECT_NAME, PROCEDURE_NAME, SUBPROGRAM_ID, OVERLOAD, "
                                      "OBJECT_TYPE FROM SYS.DBA_PROCEDURES WHERE OWNER = 'SCOTT' ORDER BY "
                                      "SUBPROGRAM_ID")),
            (QStringList{"SHAPES||0||PACKAGE", "SHAPES|PUT|1|1|PACKAGE", "SHAPES|PUT|2|2|PACKAGE",
                         "SHAPES|GET|3||PACKAGE", "SHAPES|RESET|4||PACKAGE", "SHAPES|FILL|5||PACKAGE"}));
        // SEQUENCE runs on through a subprogram while POSITION starts again inside each composite.
        // In FILL, PS is row 1, its record row 2 and the fields rows 3 and 4 at level 2, so N has
        // POSITION 2 but SEQUENCE 5. Nested rows take the mode of their parameter. A plain
        // VARCHAR2 parameter has no length, but the field K has 20, and E names no type because
        // %ROWTYPE has none.
        QCOMPARE(
            rows(*scott,
                 QStringLiteral(
                     "SELECT OBJECT_NAME, PACKAGE_NAME, OVERLOAD, SUBPROGRAM_ID, ARGUMENT_NAME, POSITION, "
                     "SEQUENCE, DATA_LEVEL, DATA_TYPE, IN_OUT, PLS_TYPE, DEFAULTED, DATA_LENGTH, "
                     "DATA_PRECISION, DATA_SCALE, TYPE_OWNER, TYPE_NAME, TYPE_SUBNAME FROM ALL_ARGUMENTS "
                     "WHERE OWNER = 'SCOTT' ORDER BY SUBPROGRAM_ID, SEQUENCE")),
            (QStringList{
                "PUT|SHAPES|1|1|K|1|1|0|VARCHAR2|IN|VARCHAR2|N||||||",
                "PUT|SHAPES|1|1|V|2|2|0|NUMBER|IN|NUMBER|Y||||||",
                "PUT|SHAPES|2|2|P|1|1|0|PL/SQL RECORD|IN||N||||SCOTT|SHAPES|PAIR",
                "PUT|SHAPES|2|2|K|1|2|1|VARCHAR2|IN|VARCHAR2|N|20|||||",
                "PUT|SHAPES|2|2|V|2|3|1|NUMBER|IN|NUMBER|N|22|8|2|||",
                // the result first, at POSITION 0 without a name; %TYPE as the column is
                "GET|SHAPES||3||0|1|0|TIMESTAMP WITH TIME ZONE|OUT|TIMESTAMP WITH TIME ZONE|N||||||",
                "GET|SHAPES||3|K|1|2|0|VARCHAR2|IN|VARCHAR2|N|10|||||",
                // the single row of a procedure without arguments
                "RESET|SHAPES||4||1|0|0||IN||N||||||",
                "FILL|SHAPES||5|PS|1|1|0|PL/SQL TABLE|IN/OUT||N||||SCOTT|SHAPES|PAIRS",
                "FILL|SHAPES||5||1|2|1|PL/SQL RECORD|IN/OUT||N||||SCOTT|SHAPES|PAIR",
                "FILL|SHAPES||5|K|1|3|2|VARCHAR2|IN/OUT|VARCHAR2|N|20|||||",
                "FILL|SHAPES||5|V|2|4|2|NUMBER|IN/OUT|NUMBER|N|22|8|2|||",
                "FILL|SHAPES||5|N|2|5|0|PL/SQL PLS INTEGER|OUT|PLS_INTEGER|N||||||",
                "FILL|SHAPES||5|E|3|6|0|PL/SQL RECORD|IN||N||||||",
                "FILL|SHAPES||5|EMPNO|1|7|1|NUMBER|IN|NUMBER|N|22|4|0|||",
                "FILL|SHAPES||5|ENAME|2|8|1|VARCHAR2|IN|VARCHAR2|N|10|||||",
                "FILL|SHAPES||5|HIRED|3|9|1|DATE|IN|DATE|N|7|||||",
            }));
    }

    // DBMS_OUTPUT.GET_LINES fills a client's bind as a host array, at most as many lines as
    // asked for, and says how many it gave; what it gave leaves the buffer.
    void getLinesIntoAHostArray()
    {
        QString sid;
        auto sys = newDatabase(&sid);
        // Fills the session's buffer with three lines: 'one', a null one, and 'three' put together
        // from PUT and PUT_LINE. 'not ended' has no line end, so it must not be handed out below.
        sys->execute(
            QStringLiteral("BEGIN DBMS_OUTPUT.ENABLE(NULL); DBMS_OUTPUT.PUT_LINE('one'); "
                           "DBMS_OUTPUT.PUT_LINE(NULL); DBMS_OUTPUT.PUT('th'); DBMS_OUTPUT.PUT_LINE('ree'); "
                           "DBMS_OUTPUT.PUT('not ended'); END;"));
        auto get = sys->prepare(QStringLiteral("BEGIN DBMS_OUTPUT.GET_LINES(:LINES, :NUMLINES); END;"));
        // Both binds are set again before each run, because the block overwrites them: NUMLINES
        // goes in as the number wanted and comes back as the number given. The result is written
        // as count, colon and lines.
        auto batch = [&](int asked) -> QString {
            get->bind(0, QVariant());
            get->bind(1, asked);
            get->execute();
            QStringList lines;
            for (const QVariant &v : get->boundValue(0).toList())
                lines << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            return QString::number(get->boundValue(1).toLongLong()) + u':' + lines.join(u'|');
        };
        // Three lines read two at a time: the first call gives two, the second the one left, the
        // third none. The null line must arrive as a null and not as an empty string, which is why
        // batch() spells it out.
        QCOMPARE(batch(2), QStringLiteral("2:one|<null>"));
        QCOMPARE(batch(2), QStringLiteral("1:three"));
        QCOMPARE(batch(2), QStringLiteral("0:"));
    }

    // A prepared block keeps its compiled form between executions, but not past what would
    // compile it otherwise: a unit it calls replaced, another current schema, the text
    // failing to compile.
    void preparedBlockCompiledAgainWhenItMust()
    {
        QString sid;
        auto sys = newDatabase(&sid);
        // The two functions share a name but return 1 and 3, so the value alone tells which
        // schema's f the block reached.
        run(*sys, {QStringLiteral("CREATE FUNCTION f RETURN NUMBER IS BEGIN RETURN 1; END;"),
                   QStringLiteral("CREATE FUNCTION scott.f RETURN NUMBER IS BEGIN RETURN 3; END;")});
        auto block = sys->prepare(QStringLiteral("BEGIN :R := f; END;"));
        // Runs the block prepared once above and never prepares it again, so each change in the
        // result has to come from the engine noticing that its compiled form is out of date.
        auto result = [&] {
            block->bind(0, QVariant());
            block->execute();
            return block->boundValue(0).toString();
        };
        QCOMPARE(result(), QStringLiteral("1"));
        QCOMPARE(result(), QStringLiteral("1"));
        sys->execute(QStringLiteral("CREATE OR REPLACE FUNCTION f RETURN NUMBER IS BEGIN RETURN 2; END;"));
        QCOMPARE(result(), QStringLiteral("2"));
        // Nothing was replaced here; only the meaning of the unqualified f changes, from SYSTEM's
        // function to SCOTT's, and that too must discard the compiled form.
        sys->execute(QStringLiteral("ALTER SESSION SET CURRENT_SCHEMA = scott"));
        QCOMPARE(result(), QStringLiteral("3"));
        // Going back first makes the DROP below remove SYSTEM's f. SCOTT's remains, but the
        // unqualified name no longer reaches it from here.
        sys->execute(QStringLiteral("ALTER SESSION SET CURRENT_SCHEMA = system"));
        sys->execute(QStringLiteral("DROP FUNCTION f"));
        // Run twice, as a failed compilation must not leave anything behind that the next
        // execution could use: both attempts have to end in ORA-06550.
        for (int i = 0; i < 2; ++i)
            QCOMPARE(errorCode([&] { result(); }), 6550);
    }

    // Object types and their collections are expanded too: attributes by name, the element
    // without one.
    void expandsObjectArguments()
    {
        QString sid;
        newDatabase(&sid);
        auto scott = scottOf(sid);
        // Created from the inside out: the collection needs its element type, and the function
        // needs both.
        scott->execute(QStringLiteral("CREATE TYPE pt AS OBJECT (x NUMBER(5), label VARCHAR2(8))"));
        scott->execute(QStringLiteral("CREATE TYPE pts AS TABLE OF pt"));
        scott->execute(
            QStringLiteral("CREATE FUNCTION far (p pt, l IN OUT pts) RETURN NUMBER IS BEGIN RETURN 0; "
                           "END;"));
        // Eight rows: the result first at POSITION 0, then P with its two attributes, then L with
        // its unnamed element and that element's attributes one level deeper. NUMBER(5) shows as
        // length 22, precision 5, scale 0, whereas the result, a plain NUMBER, has none of these.
        QCOMPARE(rows(*scott, QStringLiteral(
                                  "SELECT ARGUMENT_NAME, POSITION, SEQUENCE, DATA_LEVEL, DATA_TYPE, IN_OUT, "
                                  "PLS_TYPE, DATA_LENGTH, DATA_PRECISION, DATA_SCALE, TYPE_OWNER, TYPE_NAME "
                                  "FROM USER_ARGUMENTS WHERE OBJECT_NAME = 'FAR' ORDER BY SEQUENCE")),
                 (QStringList{"|0|1|0|NUMBER|OUT|NUMBER|||||", "P|1|2|0|OBJECT|IN|||||SCOTT|PT",
                              "X|1|3|1|NUMBER|IN|NUMBER|22|5|0||", "LABEL|2|4|1|VARCHAR2|IN|VARCHAR2|8||||",
                              "L|2|5|0|TABLE|IN/OUT|||||SCOTT|PTS", "|1|6|1|OBJECT|IN/OUT|||||SCOTT|PT",
                              "X|1|7|2|NUMBER|IN/OUT|NUMBER|22|5|0||",
                              "LABEL|2|8|2|VARCHAR2|IN/OUT|VARCHAR2|8||||"}));
    }
};

// No window is needed, so the tests run under a QCoreApplication. The moc output is included after
// the class because a Q_OBJECT class defined in a source file needs its generated code in the same
// translation unit.
QTEST_GUILESS_MAIN(TestEnginePlsqlBuiltins)
#include "tst_engine_plsql_builtins.moc"
