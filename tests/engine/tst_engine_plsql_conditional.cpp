// Conditional compilation: PLSQL_CCFLAGS from the session and from ALTER ... COMPILE, the
// settings each unit keeps and recompiles with, the inquiry directives, static expressions
// (package constants of DBMS_DB_VERSION and of the user's packages among them), $ELSIF, $ERROR,
// and what the dictionary shows of it, each step against its answer from the server's
// documentation.

#include "EngineTestSupport.h"

#include "engine/Engine.h"
#include "engine/security/PasswordHash.h"

#include <QtTest>

using namespace engine;
using namespace enginetest;

// Each test slot takes its rows from the matching _data slot and runs them against a database
// whose SID no other row shares. Most rows hold two parallel lists, SQL steps and expected
// answers, paired by position, so a step added in one list needs an entry at the same place in the
// other. Steps of a row share one session: an ALTER SESSION affects the steps after it, which
// makes their order part of the test. The privilege test differs, since it needs two users
// connected to one database.
class TestEnginePlsqlConditional : public QObject
{
    Q_OBJECT

private:
    // Shared by newDatabase() and postProcessedSourceOfAnotherUser(). Both must draw from it, or
    // two rows could end up with the same SID.
    int m_counter = 0;
    // Gives a row its own database, connected as system, so flags and units left by one row cannot
    // change the answers of the next.
    std::shared_ptr<Session> newDatabase()
    {
        // The counter is raised before use, so the first SID is PLSCC1 and the second PLSCC2.
        const QString sid = QStringLiteral("PLSCC%1").arg(++m_counter);
        return engine::connect(connectParams(sid, QStringLiteral("system"), QStringLiteral("manager")));
    }

private slots:
    // Qt Test runs this slot once before the test functions, so the iteration count is in place
    // before the first connection with a password is opened.
    void initTestCase() { PasswordHash::setIterations(1000); }

    void selectsTheBranch_data()
    {
        // Qt Test needs the columns before the first newRow(). The test function fetches them by
        // the names steps and expected.
        stepColumns();
        // The same block text runs under both flag values. It must give 'on' and then 'off', so a
        // compiled form found again by its text alone would fail the second run.
        const QString onOff = QStringLiteral("BEGIN :R := $IF $$dbg $THEN 'on' $ELSE 'off' $END; END;");
        QTest::newRow("a session flag selects $THEN")
            << QStringList{"ALTER SESSION SET PLSQL_CCFLAGS = 'dbg:TRUE'", onOff,
                           "ALTER SESSION SET PLSQL_CCFLAGS = 'dbg:FALSE'", onOff}
            << QStringList{"", "on", "", "off"};
        // A NULL condition counts as not true, so the selection falls to $ELSE. The second block
        // shows that the directive itself yields NULL and raises no error.
        QTest::newRow("an undefined flag is NULL")
            << QStringList{onOff, "BEGIN :R := CASE WHEN $$nothing IS NULL THEN 'null' END; END;"}
            << QStringList{"off", "null"};
        // Lvl and lvl are one flag: the later 3 replaces the 1, and 'd' joined with 3 gives d3.
        // The blanks after the commas are part of the case too.
        QTest::newRow("names and values of flags are read in any case, the last one wins")
            << QStringList{"ALTER SESSION SET PLSQL_CCFLAGS = 'DeBug:TruE, Lvl:1, lvl:3'",
                           "BEGIN :R := $IF $$debug $THEN 'd' $END || $$LVL; END;"}
            << QStringList{"", "d3"};
        // The first block must stop at the first true branch and ignore $ELSE. The second goes
        // past a literal NULL and a FALSE before it reaches $ELSE.
        QTest::newRow("$ELSIF TRUE gives its text")
            << QStringList{"BEGIN :R := $IF FALSE $THEN 'one' $ELSIF TRUE $THEN 'two' $ELSE 'three' $END; "
                           "END;",
                           "BEGIN :R := $IF NULL $THEN 'one' $ELSIF FALSE $THEN 'two' $ELSE 'three' $END; "
                           "END;"}
            << QStringList{"two", "three"};
        // With a TRUE and b FALSE, the first block takes the outer $THEN and the inner $ELSE,
        // giving 'a'. In the second, the skipped branch holds a whole $IF TRUE ... $END. Nesting
        // has to be counted even in skipped text, or that inner $END would close the outer
        // selection and $ELSIF $$a could not append the 'y'.
        QTest::newRow("nested selections")
            << QStringList{"ALTER SESSION SET PLSQL_CCFLAGS = 'a:TRUE, b:FALSE'",
                           "BEGIN :R := $IF $$a $THEN $IF $$b $THEN 'ab' $ELSE 'a' $END $ELSE $IF $$b $THEN "
                           "'b' "
                           "$ELSE 'none' $END $END; END;",
                           "BEGIN :R := 'x'; $IF $$b $THEN $IF TRUE $THEN :R := 'wrong'; $END $ELSIF $$a "
                           "$THEN :R "
                           ":= :R || 'y'; $END END;"}
            << QStringList{"", "a", "xy"};
        // Each letter stands for one condition that held, so a missing letter points to the one
        // that failed. With lvl 3, NOT $$lvl = 4 must read as NOT (3 = 4). For 'e', NULL > 1 is
        // NULL and NULL OR TRUE is TRUE, which needs three-valued logic. The 'f' needs a signed
        // literal.
        QTest::newRow("comparisons, logic and IS NULL over PLS_INTEGER flags")
            << QStringList{"ALTER SESSION SET PLSQL_CCFLAGS = 'lvl:3, off:NULL'",
                           "BEGIN :R := $IF 1 = 1 $THEN 'a' $END || $IF $$lvl > 2 AND NOT $$lvl = 4 $THEN "
                           "'b' $END "
                           "|| $IF $$lvl >= 3 AND $$lvl <= 3 AND $$lvl <> 2 $THEN 'c' $END || $IF $$off IS "
                           "NULL "
                           "AND $$lvl IS NOT NULL $THEN 'd' $END || $IF $$off > 1 OR ($$lvl < 0 OR TRUE) "
                           "$THEN 'e' "
                           "$END || $IF -1 < 0 $THEN 'f' $END; END;"}
            << QStringList{"", "abcdef"};
        // The constants must describe release 11.2: VER_LE_10 and older are FALSE, VER_LE_11_1 is
        // FALSE, VER_LE_11_2 and VER_LE_11 are TRUE. One name carries the SYS prefix, so the
        // qualified form has to resolve inside a directive as well.
        QTest::newRow("DBMS_DB_VERSION in a selection")
            << QStringList{"BEGIN :R := $IF NOT DBMS_DB_VERSION.VER_LE_10 $THEN 'new' $ELSE 'old' $END; END;",
                           "BEGIN :R := $IF DBMS_DB_VERSION.VERSION = 11 AND DBMS_DB_VERSION.RELEASE >= 2 "
                           "AND "
                           "DBMS_DB_VERSION.VER_LE_11_2 AND NOT DBMS_DB_VERSION.VER_LE_11_1 AND "
                           "SYS.DBMS_DB_VERSION.VER_LE_11 $THEN '11.2' $END; END;",
                           "BEGIN :R := $IF DBMS_DB_VERSION.VER_LE_9 OR DBMS_DB_VERSION.VER_LE_9_1 OR "
                           "DBMS_DB_VERSION.VER_LE_9_2 OR DBMS_DB_VERSION.VER_LE_10_1 OR "
                           "DBMS_DB_VERSION.VER_LE_10_2 $THEN 'old' $ELSE 'none' $END; END;"}
            << QStringList{"new", "11.2", "none"};
        // Here the same constants are read by ordinary PL/SQL outside a directive, so they must
        // exist as a real package that the dictionary lists as VALID, and agree with what the
        // selections see.
        QTest::newRow("DBMS_DB_VERSION as a package")
            << QStringList{"BEGIN :R := DBMS_DB_VERSION.VERSION || '.' || DBMS_DB_VERSION.RELEASE || CASE "
                           "WHEN "
                           "DBMS_DB_VERSION.VER_LE_11_2 AND NOT DBMS_DB_VERSION.VER_LE_10 THEN ' le 11.2' "
                           "END; "
                           "END;",
                           "SELECT object_type || ' ' || status FROM all_objects WHERE owner = 'SYS' AND "
                           "object_name = 'DBMS_DB_VERSION' ORDER BY object_type"}
            << QStringList{"11.2 le 11.2", "PACKAGE VALID"};
        // BOOLEAN and PLS_INTEGER constants are static, but n is refused with PLS-00174 because
        // its type is NUMBER, even though its value is the whole number 2. USES_DEBUG names the
        // package nowhere but in a directive, and the dependency must still be recorded. An
        // unknown package gives PLS-00201, not PLS-00174.
        QTest::newRow("static constants of the user's package")
            << QStringList{"CREATE PACKAGE my_debug IS debug CONSTANT BOOLEAN := TRUE; lvl CONSTANT "
                           "PLS_INTEGER := "
                           "2; n CONSTANT NUMBER := 2; END;",
                           "BEGIN :R := $IF my_debug.debug AND my_debug.lvl > 1 $THEN 'dbg' $ELSE 'no' $END; "
                           "END;",
                           "CREATE PROCEDURE uses_debug(r OUT VARCHAR2) IS BEGIN r := $IF my_debug.debug "
                           "$THEN 'on' "
                           "$END; END;",
                           "SELECT referenced_name FROM user_dependencies WHERE name = 'USES_DEBUG'",
                           "BEGIN :R := $IF my_debug.n > 1 $THEN 'x' $END; END;",
                           "BEGIN :R := $IF no_such_pkg.flag $THEN 'x' $END; END;"}
            << QStringList{"",
                           "dbg",
                           "",
                           "MY_DEBUG",
                           "~PLS-00174: a static boolean expression must be used",
                           "~PLS-00201: identifier 'NO_SUCH_PKG.FLAG' must be declared"};
        // The skipped text is not valid PL/SQL and holds its own $ERROR ... $END. That $ERROR must
        // not fire, and its $END must not be taken for the end of the $IF: the first $END closes
        // $ERROR, the second closes the selection.
        QTest::newRow("text left out is not compiled")
            << QStringList{"BEGIN :R := 'kept'; $IF FALSE $THEN this is not PL/SQL at all; $ERROR 'never' "
                           "$END "
                           "$END END;"}
            << QStringList{"kept"};
    }
    // Runs once for each row added by selectsTheBranch_data().
    void selectsTheBranch()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        // Opened per row, so a row that sets no flags starts from the default settings.
        auto s = newDatabase();
        checkSteps(*s, steps, expected);
    }

    void inquiresTheSettings_data()
    {
        stepColumns();
        // The assignment stands on the third line of the CREATE text, hence 3. The unit name comes
        // back in upper case although it was written as r06_p.
        QTest::newRow("$$PLSQL_UNIT and $$PLSQL_LINE in a procedure")
            << QStringList{"CREATE PROCEDURE r06_p(r OUT VARCHAR2) IS\nBEGIN\n  r := $$PLSQL_UNIT || ':' || "
                           "$$PLSQL_LINE;\nEND;",
                           "BEGIN r06_p(:R); END;"}
            << QStringList{"", "R06_P:3"};
        // The directive stands after the line break, so it must report its own line, 2, and not
        // the line where the statement starts. It is also written in lower case.
        QTest::newRow("$$PLSQL_UNIT is NULL in an anonymous block")
            << QStringList{"BEGIN :R := NVL($$PLSQL_UNIT, 'null')\n  || ':' || $$plsql_line; END;"}
            << QStringList{"null:2"};
        // Inside the package body the directive gives the package name PK, not the name of
        // function f. The trigger replaces the inserted 'x' with its own name, which the last
        // query reads back from the table.
        QTest::newRow("$$PLSQL_UNIT in a package body, a function and a trigger")
            << QStringList{"CREATE PACKAGE pk IS FUNCTION f RETURN VARCHAR2; END;",
                           "CREATE PACKAGE BODY pk IS FUNCTION f RETURN VARCHAR2 IS BEGIN RETURN "
                           "$$PLSQL_UNIT; END; "
                           "END;",
                           "CREATE FUNCTION fn RETURN VARCHAR2 IS BEGIN RETURN $$PLSQL_UNIT; END;",
                           "CREATE TABLE tt (a VARCHAR2(30))",
                           "CREATE TRIGGER tt_unit BEFORE INSERT ON tt FOR EACH ROW BEGIN :NEW.a := "
                           "$$PLSQL_UNIT; "
                           "END;",
                           "INSERT INTO tt VALUES ('x')",
                           "SELECT pk.f || ' ' || fn || ' ' || (SELECT a FROM tt) FROM dual"}
            << QStringList{"", "", "", "", "", "", "PK FN TT_UNIT"};
        // The first block mixes two values the session has set, x:1 and level 1, with the defaults
        // of the other four. After the three ALTER SESSION steps the second block must show the
        // new values, so the directives follow the session and are not fixed at connect time.
        QTest::newRow("the compiler's settings as the session has them")
            << QStringList{"ALTER SESSION SET PLSQL_CCFLAGS = 'x:1'",
                           "ALTER SESSION SET PLSQL_OPTIMIZE_LEVEL = 1",
                           "BEGIN :R := $$PLSQL_CCFLAGS || '|' || $$PLSQL_OPTIMIZE_LEVEL || '|' || "
                           "$$PLSQL_CODE_TYPE "
                           "|| '|' || $$PLSQL_WARNINGS || '|' || $$NLS_LENGTH_SEMANTICS || '|' || "
                           "$$PLSCOPE_SETTINGS; END;",
                           "ALTER SESSION SET PLSQL_WARNINGS = 'ENABLE:ALL'",
                           "ALTER SESSION SET NLS_LENGTH_SEMANTICS = CHAR",
                           "ALTER SESSION SET PLSQL_CODE_TYPE = NATIVE",
                           "BEGIN :R := $$PLSQL_CODE_TYPE || '|' || $$PLSQL_WARNINGS || '|' || "
                           "$$NLS_LENGTH_SEMANTICS; END;"}
            << QStringList{"",
                           "",
                           "x:1|1|INTERPRETED|DISABLE:ALL|BYTE|IDENTIFIERS:NONE",
                           "",
                           "",
                           "",
                           "NATIVE|ENABLE:ALL|CHAR"};
        // The user's flags are looked up before the predefined directives: the answer is 7 and not
        // INTERPRETED.
        QTest::newRow("a flag named as a predefined directive is the flag")
            << QStringList{"ALTER SESSION SET PLSQL_CCFLAGS = 'plsql_code_type:7'",
                           "BEGIN :R := $$PLSQL_CODE_TYPE; END;"}
            << QStringList{"", "7"};
        // The three flag strings fail for different reasons: a value that is no BOOLEAN, integer
        // or NULL, a name without a value, and a number above the PLS_INTEGER maximum of
        // 2147483647. The last block checks that the refused statements changed nothing: the flags
        // are still NULL and the optimize level is still 2.
        QTest::newRow("a malformed PLSQL_CCFLAGS is refused")
            << QStringList{"ALTER SESSION SET PLSQL_CCFLAGS = 'dbg:maybe'",
                           "ALTER SESSION SET PLSQL_CCFLAGS = 'dbg'",
                           "ALTER SESSION SET PLSQL_CCFLAGS = 'n:99999999999'",
                           "ALTER SESSION SET PLSQL_OPTIMIZE_LEVEL = 4",
                           "ALTER SESSION SET PLSQL_CODE_TYPE = FAST",
                           "BEGIN :R := NVL($$PLSQL_CCFLAGS, 'unset') || $$PLSQL_OPTIMIZE_LEVEL; END;"}
            << QStringList{"ORA-02097", "ORA-02097", "ORA-02097", "ORA-00096", "ORA-00096", "unset2"};
    }
    void inquiresTheSettings()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        auto s = newDatabase();
        checkSteps(*s, steps, expected);
    }

    // What each unit keeps: the settings it was compiled with, used again whenever it is compiled
    // again on its own (after an invalidation, with REUSE SETTINGS), replaced by the session's at an
    // explicit compile and by those ALTER ... COMPILE names.
    void keepsTheSettingsPerUnit_data()
    {
        stepColumns();
        // Cleared flags are stored as NULL. NVL turns that into '-', so a row without flags can be
        // told from an empty answer. The query works for units named F.
        const QString flags =
            QStringLiteral("SELECT NVL(plsql_ccflags, '-') FROM user_plsql_object_settings WHERE name = 'F'");
        // Clearing the session's flags does not touch f, which still gives 'on'. A plain COMPILE
        // then takes the session's empty flags and gives 'off'. Settings named in ALTER ...
        // COMPILE win over the session's, and REUSE SETTINGS keeps them, dbg:TRUE and level 1,
        // although the session now says dbg:FALSE. The last step shows that flags named there are
        // checked as in ALTER SESSION.
        QTest::newRow("CREATE, ALTER COMPILE and REUSE SETTINGS")
            << QStringList{"ALTER SESSION SET PLSQL_CCFLAGS = 'dbg:TRUE'",
                           "CREATE FUNCTION f RETURN VARCHAR2 IS BEGIN RETURN $IF $$dbg $THEN 'on' $ELSE "
                           "'off' $END; "
                           "END;",
                           "ALTER SESSION SET PLSQL_CCFLAGS = ''",
                           "SELECT f FROM dual",
                           flags,
                           "ALTER FUNCTION f COMPILE",
                           "SELECT f FROM dual",
                           flags,
                           "ALTER FUNCTION f COMPILE PLSQL_CCFLAGS = 'dbg:TRUE' PLSQL_OPTIMIZE_LEVEL = 1",
                           "SELECT f FROM dual",
                           "ALTER SESSION SET PLSQL_CCFLAGS = 'dbg:FALSE'",
                           "ALTER FUNCTION f COMPILE REUSE SETTINGS",
                           "SELECT f FROM dual",
                           "SELECT plsql_ccflags || ' ' || plsql_optimize_level FROM "
                           "user_plsql_object_settings "
                           "WHERE name = 'F'",
                           "ALTER FUNCTION f COMPILE PLSQL_CCFLAGS = 'dbg:maybe'"}
            << QStringList{"", "",   "", "on", "dbg:TRUE", "",           "off",      "-",
                           "", "on", "", "",   "on",       "dbg:TRUE 1", "ORA-02097"};
        // Replacing k makes f INVALID, and the next call compiles it again. The answer 2on proves
        // both halves: the 2 comes from the new k, and 'on' from the flags f was created with.
        // Taking the session's dbg:FALSE would give 2off.
        QTest::newRow("a unit compiled again after an invalidation keeps its flags")
            << QStringList{"CREATE PACKAGE k IS c CONSTANT NUMBER := 1; END;",
                           "ALTER SESSION SET PLSQL_CCFLAGS = 'dbg:TRUE'",
                           "CREATE FUNCTION f RETURN VARCHAR2 IS BEGIN RETURN k.c || $IF $$dbg $THEN 'on' "
                           "$ELSE "
                           "'off' $END; END;",
                           "ALTER SESSION SET PLSQL_CCFLAGS = 'dbg:FALSE'",
                           "CREATE OR REPLACE PACKAGE k IS c CONSTANT NUMBER := 2; END;",
                           "SELECT status FROM user_objects WHERE object_name = 'F'",
                           "SELECT f FROM dual",
                           "SELECT status FROM user_objects WHERE object_name = 'F'"}
            << QStringList{"", "", "", "", "", "INVALID", "2on", "VALID"};
        // With the session's flags cleared, a caller must still see g, because the header is read
        // with the flags it was compiled with. The single row in user_arguments is g's return
        // value. ALTER PACKAGE pk COMPILE then takes the empty flags, so g leaves header and body
        // together and the body stays VALID. Sorted as text, 'PACKAGE BODY VALID' comes before
        // 'PACKAGE VALID'.
        QTest::newRow("a package header's members as its own flags chose them")
            << QStringList{"ALTER SESSION SET PLSQL_CCFLAGS = 'extra:TRUE'",
                           "CREATE PACKAGE pk IS $IF $$extra $THEN FUNCTION g RETURN NUMBER; $END c CONSTANT "
                           "NUMBER "
                           ":= 1; END;",
                           "CREATE PACKAGE BODY pk IS $IF $$extra $THEN FUNCTION g RETURN NUMBER IS BEGIN "
                           "RETURN "
                           "42; END; $END END;",
                           "ALTER SESSION SET PLSQL_CCFLAGS = ''",
                           "BEGIN :R := pk.g; END;",
                           "SELECT COUNT(*) FROM user_arguments WHERE package_name = 'PK' AND object_name = "
                           "'G'",
                           "ALTER PACKAGE pk COMPILE",
                           "SELECT object_type || ' ' || status FROM user_objects WHERE object_name = 'PK' "
                           "ORDER BY "
                           "1"}
            << QStringList{"", "", "", "", "42", "1", "", "PACKAGE BODY VALID"};
        // The $ELSE branch is not valid PL/SQL, so the body can be VALID only if x was TRUE when
        // it was compiled. Type and body have separate settings rows, and DROP TYPE must remove
        // both, leaving a count of 0.
        QTest::newRow("a type and its body keep theirs; a dropped type's go with it")
            << QStringList{"ALTER SESSION SET PLSQL_CCFLAGS = 'x:TRUE'",
                           "CREATE TYPE cc_t AS OBJECT (n NUMBER, MEMBER FUNCTION f RETURN VARCHAR2)",
                           "CREATE TYPE BODY cc_t AS MEMBER FUNCTION f RETURN VARCHAR2 IS BEGIN RETURN $IF "
                           "$$x $THEN "
                           "$$PLSQL_UNIT $ELSE not compiled $END; END; END;",
                           "SELECT LISTAGG(type || '=' || plsql_ccflags, ',') WITHIN GROUP (ORDER BY type) "
                           "FROM "
                           "user_plsql_object_settings WHERE name = 'CC_T'",
                           "SELECT LISTAGG(status, ',') WITHIN GROUP (ORDER BY object_type) FROM "
                           "user_objects "
                           "WHERE object_name = 'CC_T'",
                           "DROP TYPE cc_t",
                           "SELECT COUNT(*) FROM user_plsql_object_settings WHERE name = 'CC_T'"}
            << QStringList{"", "", "", "TYPE=x:TRUE,TYPE BODY=x:TRUE", "VALID,VALID", "", "0"};
        // SELECT * pins the number and order of the view's columns as well as the defaults. The
        // empty field after BYTE is plsql_ccflags, which was not set. The ALL_ view adds the
        // owner, and the DBA_ view covers the supplied package of SYS.
        QTest::newRow("the dictionary's columns and defaults")
            << QStringList{"CREATE PROCEDURE p IS BEGIN NULL; END;",
                           "SELECT * FROM user_plsql_object_settings WHERE name = 'P'",
                           "SELECT owner || ' ' || type FROM all_plsql_object_settings WHERE name = 'P'",
                           "SELECT COUNT(*) FROM dba_plsql_object_settings WHERE owner = 'SYS' AND name = "
                           "'DBMS_DB_VERSION'"}
            << QStringList{"", "P|PROCEDURE|2|INTERPRETED|FALSE|DISABLE:ALL|BYTE||IDENTIFIERS:NONE",
                           "SYSTEM PROCEDURE", "1"};
    }
    void keepsTheSettingsPerUnit()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        auto s = newDatabase();
        checkSteps(*s, steps, expected);
    }

    // DBMS_PREPROCESSOR: the text as the compiler read it, left-out text as blanks on its lines.
    void givesThePostProcessedSource_data()
    {
        stepColumns();
        QTest::newRow("a stored unit, a text and an error")
            << QStringList{"ALTER SESSION SET PLSQL_CCFLAGS = 'dbg:FALSE'",
                           "CREATE PROCEDURE pp IS\nBEGIN\n$IF $$dbg $THEN\n  x;\n$ELSE\n  NULL;\n$END\nEND;",
                           "DECLARE l DBMS_PREPROCESSOR.SOURCE_LINES_T; BEGIN l := "
                           "DBMS_PREPROCESSOR.GET_POST_PROCESSED_SOURCE('PROCEDURE', NULL, 'PP'); :R := "
                           "l.COUNT || "
                           "':' || l(1) || '|' || RTRIM(l(4)) || '|' || TRIM(l(6)) || '|' || l(8); END;",
                           "DECLARE l DBMS_PREPROCESSOR.SOURCE_LINES_T; BEGIN l := "
                           "DBMS_PREPROCESSOR.GET_POST_PROCESSED_SOURCE('BEGIN :x := $$PLSQL_UNIT; $IF TRUE "
                           "$THEN "
                           "y; $END END;'); :R := l.COUNT || ':' || REGEXP_REPLACE(l(1), ' +', ' '); END;",
                           "DECLARE l DBMS_PREPROCESSOR.SOURCE_LINES_T; BEGIN l := "
                           "DBMS_PREPROCESSOR.GET_POST_PROCESSED_SOURCE('PACKAGE k IS\n$ERROR ''halt in '' "
                           "|| "
                           "$$PLSQL_UNIT $END\nEND;'); :R := l(l.LAST); END;",
                           "DECLARE l VARCHAR2(200); s INTEGER; BEGIN DBMS_OUTPUT.ENABLE; "
                           "DBMS_PREPROCESSOR.PRINT_POST_PROCESSED_SOURCE('BEGIN $IF FALSE $THEN a; $ELSE b; "
                           "$END "
                           "END;'); DBMS_OUTPUT.GET_LINE(l, s); :R := REGEXP_REPLACE(l, ' +', ' '); END;",
                           "BEGIN DBMS_PREPROCESSOR.PRINT_POST_PROCESSED_SOURCE('PACKAGE', NULL, 'NOPE'); "
                           "END;"}
            << QStringList{"",
                           "",
                           "8:PROCEDURE pp IS||NULL;|END;",
                           "1:BEGIN :x := NULL ; y; END;",
                           "PLS-00179: $ERROR: halt in K",
                           "BEGIN b; END;",
                           "~ORA-24234: unable to get source of PACKAGE \"SYSTEM\".\"NOPE\", insufficient "
                           "privileges or does not exist"};
    }
    void givesThePostProcessedSource()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        auto s = newDatabase();
        checkSteps(*s, steps, expected);
    }

    // Another user's unit is read as ALL_SOURCE shows it: each kind only through the privileges
    // that reach that kind.
    void postProcessedSourceOfAnotherUser_data()
    {
        // These rows have their own columns: the privilege is the variable part of a GRANT, and
        // shown says whether the source must be readable with it.
        QTest::addColumn<QString>("privilege");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("shown");
        QTest::newRow("a procedure through EXECUTE ANY PROCEDURE") << "EXECUTE ANY PROCEDURE"
                                                                   << "PROCEDURE"
                                                                   << "PP" << true;
        QTest::newRow("a procedure through an EXECUTE grant") << "EXECUTE ON pp"
                                                              << "PROCEDURE"
                                                              << "PP" << true;
        // This row and the next grant privileges that reach other kinds of unit, so a check that
        // accepts just any ANY privilege would fail here.
        QTest::newRow("a procedure not through CREATE ANY TRIGGER") << "CREATE ANY TRIGGER"
                                                                    << "PROCEDURE"
                                                                    << "PP" << false;
        QTest::newRow("a procedure not through CREATE ANY TYPE") << "CREATE ANY TYPE"
                                                                 << "PROCEDURE"
                                                                 << "PP" << false;
        QTest::newRow("a trigger through CREATE ANY TRIGGER") << "CREATE ANY TRIGGER"
                                                              << "TRIGGER"
                                                              << "TT" << true;
        // Mirror of the procedure row above: EXECUTE ANY PROCEDURE opens procedures but not
        // triggers.
        QTest::newRow("a trigger not through EXECUTE ANY PROCEDURE") << "EXECUTE ANY PROCEDURE"
                                                                     << "TRIGGER"
                                                                     << "TT" << false;
        QTest::newRow("a body not through EXECUTE ANY PROCEDURE") << "EXECUTE ANY PROCEDURE"
                                                                  << "PACKAGE BODY"
                                                                  << "PK" << false;
        // A package body is opened by DEBUG on the package. EXECUTE lets a user call the package
        // without reading its body, which the next row checks.
        QTest::newRow("a body through a DEBUG grant on its package") << "DEBUG ON pk"
                                                                     << "PACKAGE BODY"
                                                                     << "PK" << true;
        QTest::newRow("a body not through an EXECUTE grant on its package") << "EXECUTE ON pk"
                                                                            << "PACKAGE BODY"
                                                                            << "PK" << false;
    }
    void postProcessedSourceOfAnotherUser()
    {
        QFETCH(QString, privilege);
        QFETCH(QString, type);
        QFETCH(QString, name);
        QFETCH(bool, shown);
        // The SID is kept in a variable, in place of a call to newDatabase(), because the reader
        // must connect to the same database later.
        const QString sid = QStringLiteral("PLSCC%1").arg(++m_counter);
        auto system =
            engine::connect(connectParams(sid, QStringLiteral("system"), QStringLiteral("manager")));
        // The order matters: the table comes before its trigger, the header before its body, and
        // the user before the grants to it. The units have to exist before the grant below, since
        // some rows name pp or pk in it.
        for (const char *sql : {"CREATE TABLE tt_t (n NUMBER)", "CREATE PROCEDURE pp IS BEGIN NULL; END;",
                                "CREATE TRIGGER tt BEFORE INSERT ON tt_t BEGIN NULL; END;",
                                "CREATE PACKAGE pk IS PROCEDURE p; END;",
                                "CREATE PACKAGE BODY pk IS PROCEDURE p IS BEGIN NULL; END; END;",
                                "CREATE USER reader IDENTIFIED BY pw", "GRANT CREATE SESSION TO reader"})
            system->execute(QString::fromLatin1(sql));
        // The text may be a system privilege such as CREATE ANY TYPE or an object privilege such
        // as DEBUG ON pk; both fit the same GRANT form.
        system->execute(QStringLiteral("GRANT %1 TO reader").arg(privilege));
        auto reader = engine::connect(connectParams(sid, QStringLiteral("reader"), QStringLiteral("pw")));
        // The schema is given as 'SYSTEM' because the call runs as reader, whose own schema holds
        // none of these units.
        const QString call =
            QStringLiteral("DECLARE l DBMS_PREPROCESSOR.SOURCE_LINES_T; BEGIN l := "
                           "DBMS_PREPROCESSOR.GET_POST_PROCESSED_SOURCE('%1', 'SYSTEM', '%2'); "
                           "END;")
                .arg(type, name);
        // Zero stands for a call that finished without an error. A source the reader may not see
        // gives 24234, the same code as a unit that does not exist, so the error does not reveal
        // that the unit is there.
        QCOMPARE(errorCode([&] { reader->execute(call); }), shown ? 0 : 24234);
    }

    // The errors and warnings of directives: where they stand and what the unit is left as.
    void reportsDirectiveErrors_data()
    {
        stepColumns();
        // Folds the error rows into one string such as "ERROR 4,5 text", in sequence order and
        // with '/' between them. It has no filter on the unit name, so it relies on the row's
        // database holding no other unit with errors. Without any errors LISTAGG gives NULL, which
        // the rows expect as an empty answer.
        const QString errors =
            QStringLiteral("SELECT LISTAGG(attribute || ' ' || line || ',' || position || ' ' "
                           "|| text, '/') WITHIN GROUP (ORDER BY sequence) FROM user_errors");
        const QString status = QStringLiteral("SELECT status FROM user_objects WHERE object_name = 'E_P'");
        QTest::newRow("$ERROR leaves the unit INVALID with PLS-00179")
            << QStringList{"CREATE PROCEDURE e_p IS\nBEGIN\n  $IF TRUE $THEN\n    $ERROR 'not here: ' || "
                           "$$PLSQL_UNIT "
                           "|| ' line ' || $$PLSQL_LINE $END\n  $END\n  NULL;\nEND;",
                           status, errors}
            << QStringList{"", "INVALID", "ERROR 4,5 PLS-00179: $ERROR: not here: E_P line 4"};
        // An anonymous block has no stored unit to mark INVALID, so the error goes straight to the
        // caller.
        QTest::newRow("$ERROR in an anonymous block")
            << QStringList{"BEGIN $ERROR 'stop' $END NULL; END;"} << QStringList{"~PLS-00179: $ERROR: stop"};
        // The refused conditions are a run-time variable, a comparison of strings, an integer used
        // as a BOOLEAN, arithmetic, and a number that is not a PLS_INTEGER. $ERROR wants a text,
        // so a BOOLEAN there has its own code, PLS-00178.
        QTest::newRow("a condition that is not static")
            << QStringList{"DECLARE v BOOLEAN := TRUE; BEGIN :R := $IF v $THEN 'x' $END; END;",
                           "BEGIN :R := $IF 'a' = 'a' $THEN 'x' $END; END;",
                           "ALTER SESSION SET PLSQL_CCFLAGS = 'lvl:3'",
                           "BEGIN :R := $IF $$lvl $THEN 'x' $END; END;",
                           "BEGIN :R := $IF $$lvl + 1 > 2 $THEN 'x' $END; END;",
                           "BEGIN :R := $IF 1.5 > 1 $THEN 'x' $END; END;",
                           "BEGIN $ERROR TRUE $END END;"}
            << QStringList{"~PLS-00174", "~PLS-00174", "",          "~PLS-00174",
                           "~PLS-00174", "~PLS-00174", "~PLS-00178"};
        // A directive that cannot stand where it is found is named in PLS-00176, a second $ELSE
        // and an unknown $FOO included. A missing $END is different: no wrong token exists to
        // name, so the result is the general syntax error PLS-00103.
        QTest::newRow("directives out of place")
            << QStringList{"BEGIN NULL; $END END;", "BEGIN $ELSE NULL; END;",
                           "BEGIN $IF TRUE $THEN NULL; END;",
                           "BEGIN $IF TRUE $THEN NULL; $ELSE NULL; $ELSE NULL; $END END;",
                           "BEGIN $FOO NULL; END;"}
            << QStringList{"~PLS-00176: unexpected preprocessor token '$END'",
                           "~PLS-00176: unexpected preprocessor token '$ELSE'", "~PLS-00103",
                           "~PLS-00176: unexpected preprocessor token '$ELSE'",
                           "~PLS-00176: unexpected preprocessor token '$FOO'"};
        // Under the default DISABLE:ALL nothing is recorded. With INFORMATIONAL enabled, a plain
        // COMPILE records a warning and the unit stays VALID; ERROR:6003 turns the same message
        // into an error and the unit INVALID. Position 28 is counted from the word PROCEDURE, not
        // from CREATE: "PROCEDURE e_p IS BEGIN $IF " takes 27 characters.
        QTest::newRow("an unknown inquiry directive warns where warnings are kept")
            << QStringList{"CREATE PROCEDURE e_p IS BEGIN $IF $$undefined_flag $THEN NULL; $END NULL; END;",
                           errors,
                           "ALTER SESSION SET PLSQL_WARNINGS = 'ENABLE:INFORMATIONAL'",
                           "ALTER PROCEDURE e_p COMPILE",
                           status,
                           errors,
                           "ALTER PROCEDURE e_p COMPILE PLSQL_WARNINGS = 'ERROR:6003'",
                           status,
                           errors}
            << QStringList{
                   "", "",        "",
                   "", "VALID",   "WARNING 1,28 PLW-06003: unknown inquiry directive '$$UNDEFINED_FLAG'",
                   "", "INVALID", "ERROR 1,28 PLW-06003: unknown inquiry directive '$$UNDEFINED_FLAG'"};
    }
    void reportsDirectiveErrors()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        auto s = newDatabase();
        checkSteps(*s, steps, expected);
    }
};

// The guiless form makes a main() with QCoreApplication, so the tests run without a display. The
// .moc include after it is needed because the Q_OBJECT class is defined in this .cpp and not in a
// header.
QTEST_GUILESS_MAIN(TestEnginePlsqlConditional)
#include "tst_engine_plsql_conditional.moc"
