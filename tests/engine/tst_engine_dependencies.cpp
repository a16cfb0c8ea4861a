// What depends on what: dropping an object leaves everything built on it INVALID, through
// views and synonyms; using a dependent recompiles it; ALTER VIEW ... COMPILE recompiles it
// explicitly; ALTER TABLE … ADD and TRUNCATE keep VALID what they do not touch. Views that read
// the dictionary work in every session. And whatever fails inside the storage answers an Oracle
// error that names no storage object and no SQLite text.

#include "EngineTestSupport.h"
#include "TestHome.h"

#include "engine/Engine.h"
#include "engine/catalog/SqliteErrors.h"
#include "engine/security/PasswordHash.h"

#include <QRegularExpression>
#include <QtTest>

#include <sqlite3.h>

using namespace engine;
using enginetest::errorCode;
using enginetest::rows;

namespace {

ConnectParams params(const QString &user, const QString &password)
{
    return enginetest::connectParams(QStringLiteral("DEPDB"), user, password);
}

// Text a user must never see: SQLite's names for the engine's storage and its own words.
QString leakIn(const QString &message)
{
    static const QRegularExpression storage(QStringLiteral("\\b[TVIS]\\d{5,}\\b|q\\$|main\\.|temp\\.|sqlite|"
                                                           "SQLITE|no such |constraint failed"),
                                            QRegularExpression::CaseInsensitiveOption);
    const auto m = storage.match(message);
    return m.hasMatch() ? m.captured(0) : QString();
}

} // namespace

class TestEngineDependencies : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void dropInvalidatesTheWholeChain();
    void useRecompilesTheChain();
    void alterViewCompile();
    void aViewWithErrorsNamesItself();
    void viewsOverTheDictionary_data();
    void viewsOverTheDictionary();
    void failuresNameNoStorage_data();
    void failuresNameNoStorage();
    void namesThatComeBackEndInAnError_data();
    void namesThatComeBackEndInAnError();
    void addedColumnsKeepOtherCodeValid_data();
    void addedColumnsKeepOtherCodeValid();
    void storageFailuresMapToOracleErrors_data();
    void storageFailuresMapToOracleErrors();

private:
    QString statusOf(const QString &names);
    std::shared_ptr<Session> m_s;
};

void TestEngineDependencies::initTestCase()
{
    PasswordHash::setIterations(1000);
    auto sys = engine::connect(params(QStringLiteral("system"), QStringLiteral("manager")));
    for (const char *sql :
         {"CREATE USER dep IDENTIFIED BY dep", "GRANT CONNECT, RESOURCE TO dep",
          "GRANT CREATE VIEW, CREATE SYNONYM TO dep", "ALTER USER dep QUOTA UNLIMITED ON USERS"})
        sys->execute(QString::fromLatin1(sql));
    m_s = engine::connect(params(QStringLiteral("dep"), QStringLiteral("dep")));
}

QString TestEngineDependencies::statusOf(const QString &names)
{
    return rows(*m_s, QStringLiteral(
                          "SELECT object_name || ':' || status FROM user_objects WHERE object_name IN (") +
                          names + QStringLiteral(") ORDER BY object_name"))
        .join(u' ');
}

// A table under four dependents: view VB1, view VB2 over it, synonym SB2 for VB2, and view
// VB3 that reads the synonym.
void TestEngineDependencies::dropInvalidatesTheWholeChain()
{
    enginetest::run(*m_s,
                    {"CREATE TABLE t (a NUMBER, b VARCHAR2(10))", "INSERT INTO t VALUES (1, 'one')", "COMMIT",
                     "CREATE VIEW vb1 AS SELECT a, b FROM t", "CREATE VIEW vb2 AS SELECT a FROM vb1",
                     "CREATE SYNONYM sb2 FOR vb2", "CREATE VIEW vb3 AS SELECT a FROM sb2"});
    const QString chain = QStringLiteral("'VB1', 'VB2', 'SB2', 'VB3'");
    QCOMPARE(statusOf(chain), QStringLiteral("SB2:VALID VB1:VALID VB2:VALID VB3:VALID"));
    QCOMPARE(rows(*m_s, QStringLiteral("SELECT name, referenced_name, referenced_type FROM user_dependencies "
                                       "WHERE name IN ('VB1', 'VB2', 'SB2', 'VB3') ORDER BY 1, 2")),
             QStringList({"SB2|VB2|VIEW", "VB1|T|TABLE", "VB2|VB1|VIEW", "VB3|SB2|SYNONYM", "VB3|VB2|VIEW"}));

    m_s->execute(QStringLiteral("DROP TABLE t"));
    QCOMPARE(statusOf(chain), QStringLiteral("SB2:INVALID VB1:INVALID VB2:INVALID VB3:INVALID"));
}

void TestEngineDependencies::useRecompilesTheChain()
{
    // Still gone: using the top of the chain fails, naming the view.
    QString message;
    QCOMPARE(errorCode([&] { rows(*m_s, QStringLiteral("SELECT * FROM vb3")); }, &message), 4063);
    QVERIFY2(leakIn(message).isEmpty(), qPrintable(message));

    enginetest::run(
        *m_s, {"CREATE TABLE t (a NUMBER, b VARCHAR2(10))", "INSERT INTO t VALUES (2, 'two')", "COMMIT"});
    QCOMPARE(rows(*m_s, QStringLiteral("SELECT a FROM vb3")), QStringList{"2"});
    QCOMPARE(statusOf(QStringLiteral("'VB1', 'VB2', 'SB2', 'VB3'")),
             QStringLiteral("SB2:VALID VB1:VALID VB2:VALID VB3:VALID"));
    // Through the synonym: dropping it leaves the view that reads it INVALID, and with errors.
    m_s->execute(QStringLiteral("DROP SYNONYM sb2"));
    QCOMPARE(statusOf(QStringLiteral("'VB2', 'VB3'")), QStringLiteral("VB2:VALID VB3:INVALID"));
    QCOMPARE(errorCode([&] { rows(*m_s, QStringLiteral("SELECT * FROM vb3")); }), 4063);
}

void TestEngineDependencies::alterViewCompile()
{
    enginetest::run(*m_s, {"CREATE TABLE c (x NUMBER)", "CREATE VIEW cv1 AS SELECT x FROM c",
                           "CREATE VIEW cv2 AS SELECT x FROM cv1", "DROP TABLE c"});
    QCOMPARE(statusOf(QStringLiteral("'CV1', 'CV2'")), QStringLiteral("CV1:INVALID CV2:INVALID"));
    // With errors, the compile succeeds and the view stays INVALID.
    m_s->execute(QStringLiteral("ALTER VIEW cv2 COMPILE"));
    QCOMPARE(statusOf(QStringLiteral("'CV1', 'CV2'")), QStringLiteral("CV1:INVALID CV2:INVALID"));
    enginetest::run(*m_s, {"CREATE TABLE c (x NUMBER)", "ALTER VIEW cv2 COMPILE"});
    QCOMPARE(statusOf(QStringLiteral("'CV1', 'CV2'")), QStringLiteral("CV1:VALID CV2:VALID"));
    // Replacing a view invalidates what reads it; a wrong name answers ORA-00942.
    m_s->execute(QStringLiteral("CREATE OR REPLACE VIEW cv1 AS SELECT x, 1 y FROM c"));
    QCOMPARE(statusOf(QStringLiteral("'CV1', 'CV2'")), QStringLiteral("CV1:VALID CV2:INVALID"));
    QCOMPARE(errorCode([&] { m_s->execute(QStringLiteral("ALTER VIEW nosuch COMPILE")); }), 942);
}

void TestEngineDependencies::aViewWithErrorsNamesItself()
{
    enginetest::run(*m_s, {"CREATE TABLE g (x NUMBER)", "CREATE VIEW gv AS SELECT x FROM g",
                           "ALTER TABLE g RENAME COLUMN x TO y"});
    QString message;
    QCOMPARE(errorCode([&] { rows(*m_s, QStringLiteral("SELECT * FROM gv")); }, &message), 4063);
    QCOMPARE(message, QStringLiteral("ORA-04063: view \"DEP.GV\" has errors"));
}

void TestEngineDependencies::viewsOverTheDictionary_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("DUAL") << QStringList{"CREATE VIEW dv AS SELECT 'x' c, dummy FROM dual"}
                          << "SELECT c, dummy FROM dv" << QStringList{"x|X"};
    QTest::newRow("a view over it") << QStringList{"CREATE VIEW dv2 AS SELECT c FROM dv"}
                                    << "SELECT * FROM dv2" << QStringList{"x"};
    QTest::newRow("a view of the file reading it")
        << QStringList{"CREATE TABLE d3 (n NUMBER)", "INSERT INTO d3 VALUES (7)", "COMMIT",
                       "CREATE VIEW dv3 AS SELECT n, c FROM d3, dv2"}
        << "SELECT * FROM dv3" << QStringList{"7|x"};
    QTest::newRow("USER_TABLES") << QStringList{"CREATE VIEW tv AS SELECT table_name FROM user_tables"}
                                 << "SELECT * FROM tv WHERE table_name = 'D3'" << QStringList{"D3"};
}

void TestEngineDependencies::viewsOverTheDictionary()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, query);
    QFETCH(QStringList, expected);
    enginetest::run(*m_s, setup);
    QCOMPARE(rows(*m_s, query), expected);
    // Another session makes its own copy of what reads the dictionary.
    auto other = engine::connect(params(QStringLiteral("dep"), QStringLiteral("dep")));
    QCOMPARE(rows(*other, query), expected);
}

void TestEngineDependencies::failuresNameNoStorage_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<int>("code");

    const QStringList none;
    QTest::newRow("duplicate key") << QStringList{"CREATE TABLE k (a NUMBER PRIMARY KEY)",
                                                  "INSERT INTO k VALUES (1)"}
                                   << "INSERT INTO k VALUES (1)" << 1;
    QTest::newRow("NULL into NOT NULL")
        << QStringList{"CREATE TABLE nn (a NUMBER NOT NULL)"} << "INSERT INTO nn VALUES (NULL)" << 1400;
    QTest::newRow("unique index over duplicates")
        << QStringList{"CREATE TABLE du (a NUMBER)", "INSERT INTO du VALUES (1)", "INSERT INTO du VALUES (1)"}
        << "CREATE UNIQUE INDEX du_u ON du (a)" << 1452;
    QTest::newRow("view over a dropped table")
        << QStringList{"CREATE TABLE gone (a NUMBER)", "CREATE VIEW gone_v AS SELECT a FROM gone",
                       "DROP TABLE gone"}
        << "SELECT * FROM gone_v" << 4063;
    QTest::newRow("FORCE view over nothing")
        << QStringList{"CREATE FORCE VIEW fv AS SELECT a FROM nothing_here"} << "SELECT * FROM fv" << 4063;
    QTest::newRow("DML on a read-only view")
        << QStringList{"CREATE TABLE ro (a NUMBER)", "CREATE VIEW ro_v AS SELECT a FROM ro WITH READ ONLY"}
        << "INSERT INTO ro_v VALUES (1)" << 42399;
    QTest::newRow("check constraint")
        << QStringList{"CREATE TABLE ck (a NUMBER CHECK (a > 0))"} << "INSERT INTO ck VALUES (-1)" << 2290;
    QTest::newRow("parent key not found")
        << QStringList{"CREATE TABLE pa (id NUMBER PRIMARY KEY)", "CREATE TABLE ch (id NUMBER REFERENCES pa)"}
        << "INSERT INTO ch VALUES (5)" << 2291;
    QTest::newRow("child record found")
        << QStringList{"INSERT INTO pa VALUES (5)", "INSERT INTO ch VALUES (5)"} << "DELETE FROM pa" << 2292;
    QTest::newRow("missing table") << none << "SELECT * FROM no_table" << 942;
    QTest::newRow("missing column") << none << "SELECT nothing FROM dual" << 904;
}

void TestEngineDependencies::failuresNameNoStorage()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, statement);
    QFETCH(int, code);
    enginetest::run(*m_s, setup);
    QString message;
    QCOMPARE(errorCode([&] { m_s->execute(statement); }, &message), code);
    QVERIFY2(leakIn(message).isEmpty(), qPrintable(message));
    m_s->execute(QStringLiteral("ROLLBACK"));
}

// Views and synonyms that lead back to themselves, however the loop was made: reading one
// answers Oracle's error where the engine once recursed until the stack ran out, and the
// session goes on.
void TestEngineDependencies::namesThatComeBackEndInAnError_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("message");

    const QString japanese = QStringLiteral("ALTER SESSION SET NLS_LANGUAGE = JAPANESE");
    QTest::newRow("a FORCE view reading itself")
        << QStringList{"CREATE OR REPLACE FORCE VIEW v5 AS SELECT * FROM v5"} << "SELECT * FROM v5"
        << "ORA-04063: view \"DEP.V5\" has errors";
    QTest::newRow("a FORCE view reading itself, in Japanese")
        << QStringList{japanese} << "SELECT * FROM v5"
        << "ORA-04063: view \"DEP.V5\"にエラーがあります。";
    QTest::newRow("a view reading itself") << QStringList{} << "CREATE OR REPLACE VIEW v6 AS SELECT * FROM v6"
                                           << "ORA-01731: circular view definition encountered";
    QTest::newRow("a view reading itself, in Japanese")
        << QStringList{japanese} << "CREATE OR REPLACE VIEW v6 AS SELECT * FROM v6"
        << "ORA-01731: 循環ビュー定義が検出されました。";
    QTest::newRow("two FORCE views reading each other")
        << QStringList{"CREATE FORCE VIEW va AS SELECT * FROM vb", "CREATE FORCE VIEW vb AS SELECT * FROM va"}
        << "SELECT * FROM va"
        << "ORA-04063: view \"DEP.VA\" has errors";
    QTest::newRow("a view replaced with FORCE to read the view over it")
        << QStringList{"CREATE TABLE ct (x NUMBER)", "CREATE VIEW ca AS SELECT x FROM ct",
                       "CREATE VIEW cb AS SELECT x FROM ca",
                       "CREATE OR REPLACE FORCE VIEW ca AS SELECT x FROM cb"}
        << "SELECT * FROM cb"
        << "ORA-04063: view \"DEP.CB\" has errors";
    QTest::newRow("a view renamed into the place of the table under it")
        << QStringList{"CREATE TABLE rt1 (x NUMBER)", "CREATE VIEW ra1 AS SELECT x FROM rt1",
                       "CREATE VIEW rb1 AS SELECT x FROM ra1", "DROP TABLE rt1", "RENAME rb1 TO rt1"}
        << "SELECT * FROM ra1"
        << "ORA-04063: view \"DEP.RA1\" has errors";
    QTest::newRow("a view over a synonym that names the view")
        << QStringList{"CREATE SYNONYM vs_syn FOR vs_view",
                       "CREATE OR REPLACE FORCE VIEW vs_view AS SELECT * FROM vs_syn"}
        << "SELECT * FROM vs_view"
        << "ORA-04063: view \"DEP.VS_VIEW\" has errors";
    QTest::newRow("a synonym pointed back at the view over it after DROP TABLE")
        << QStringList{"CREATE TABLE st (x NUMBER)", "CREATE SYNONYM ss FOR st",
                       "CREATE VIEW sv AS SELECT x FROM ss", "DROP TABLE st",
                       "CREATE OR REPLACE SYNONYM ss FOR sv"}
        << "SELECT * FROM sv"
        << "ORA-04063: view \"DEP.SV\" has errors";
    QTest::newRow("two synonyms naming each other")
        << QStringList{"CREATE SYNONYM s1 FOR s2", "CREATE SYNONYM s2 FOR s1"} << "SELECT * FROM s1"
        << "ORA-01775: looping chain of synonyms";
    QTest::newRow("a synonym whose table was dropped")
        << QStringList{"CREATE TABLE gt (x NUMBER)", "CREATE SYNONYM gs FOR gt", "DROP TABLE gt"}
        << "SELECT * FROM gs"
        << "ORA-00980: synonym translation is no longer valid";
    QTest::newRow("a synonym whose table was dropped, in Japanese")
        << QStringList{japanese} << "SELECT * FROM gs"
        << "ORA-00980: シノニム変換は有効ではなくなりました。";
    QTest::newRow("a synonym for a synonym whose table was dropped")
        << QStringList{"CREATE SYNONYM gs2 FOR gs"} << "DELETE FROM gs2"
        << "ORA-00980: synonym translation is no longer valid";
    QTest::newRow("a synonym whose sequence was dropped")
        << QStringList{"CREATE SEQUENCE gq", "CREATE SYNONYM gqs FOR gq", "DROP SEQUENCE gq"}
        << "SELECT gqs.NEXTVAL FROM dual"
        << "ORA-00980: synonym translation is no longer valid";
    // Views made with FORCE before what they read, the top first: nothing recorded what they
    // read, so each compiles inside the compile of the view over it, one recursive level each.
    QStringList deep;
    for (int i = 1; i <= 60; ++i)
        deep << QStringLiteral("CREATE FORCE VIEW nv%1 AS SELECT x FROM nv%2").arg(i).arg(i + 1);
    deep << QStringLiteral("CREATE VIEW nv61 AS SELECT 1 x FROM dual");
    QTest::newRow("views compiling inside each other beyond the recursive levels")
        << deep << "SELECT * FROM nv1"
        << "ORA-00036: maximum number of recursive SQL levels (50) exceeded";
}

void TestEngineDependencies::namesThatComeBackEndInAnError()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, statement);
    QFETCH(QString, message);
    enginetest::run(*m_s, setup);
    QString got;
    QCOMPARE(errorCode([&] { m_s->execute(statement); }, &got), message.mid(4, 5).toInt());
    QCOMPARE(got, message);
    m_s->execute(QStringLiteral("ALTER SESSION SET NLS_LANGUAGE = AMERICAN"));
    QCOMPARE(rows(*m_s, QStringLiteral("SELECT 1 FROM dual")), QStringList{"1"});
}

// ALTER TABLE ... ADD leaves VALID the stored code that reads the table's other columns by name
// (11g's fine-grained dependencies); what a new column could change goes INVALID as Oracle
// documents, and what calls it with it. Each row makes table FG afresh and its units, adds a
// column and reads the units' status.
void TestEngineDependencies::addedColumnsKeepOtherCodeValid_data()
{
    QTest::addColumn<QStringList>("units");
    QTest::addColumn<QString>("alter");
    QTest::addColumn<QString>("status");

    const QString add = QStringLiteral("ALTER TABLE fg ADD (c NUMBER)");
    QTest::newRow("a function reading other columns")
        << QStringList{"CREATE FUNCTION fg_f RETURN NUMBER IS n NUMBER; BEGIN SELECT SUM(a) INTO n FROM fg "
                       "WHERE b IS NOT NULL; RETURN n; END;"}
        << add << "FG_F:VALID";
    QTest::newRow("a cursor loop, an UPDATE and an INSERT naming their columns")
        << QStringList{"CREATE PROCEDURE fg_p IS BEGIN FOR r IN (SELECT x.a, x.b FROM fg x ORDER BY 1) LOOP "
                       "NULL; END LOOP; UPDATE fg SET b = 'z' WHERE a > 0; INSERT INTO fg (a, b) VALUES (9, "
                       "'n'); END;"}
        << add << "FG_P:VALID";
    QTest::newRow("through a synonym, and a caller of the kept unit")
        << QStringList{"CREATE SYNONYM fg_s FOR fg",
                       "CREATE FUNCTION fg_f RETURN NUMBER IS n NUMBER; BEGIN SELECT COUNT(b) INTO n FROM "
                       "fg_s; RETURN n; END;",
                       "CREATE FUNCTION fg_g RETURN NUMBER IS BEGIN RETURN fg_f + 1; END;"}
        << add << "FG_F:VALID FG_G:VALID FG_S:VALID";
    QTest::newRow("%ROWTYPE, and its caller")
        << QStringList{"CREATE FUNCTION fg_f RETURN NUMBER IS r fg%ROWTYPE; BEGIN RETURN 1; END;",
                       "CREATE FUNCTION fg_g RETURN NUMBER IS BEGIN RETURN fg_f + 1; END;"}
        << add << "FG_F:INVALID FG_G:INVALID";
    QTest::newRow("SELECT *")
        << QStringList{"CREATE PROCEDURE fg_p IS BEGIN FOR r IN (SELECT * FROM fg) LOOP NULL; END LOOP; END;"}
        << add << "FG_P:INVALID";
    QTest::newRow("INSERT without a column list")
        << QStringList{"CREATE PROCEDURE fg_p IS BEGIN INSERT INTO fg VALUES (1, 'x'); END;"} << add
        << "FG_P:INVALID";
    QTest::newRow("a join")
        << QStringList{"CREATE PROCEDURE fg_p IS n NUMBER; BEGIN SELECT COUNT(*) INTO n FROM fg, dual WHERE "
                       "a = 1; END;"}
        << add << "FG_P:INVALID";
    QTest::newRow("a PL/SQL name in the query")
        << QStringList{"CREATE PROCEDURE fg_p (k NUMBER) IS n NUMBER; BEGIN SELECT COUNT(*) INTO n FROM fg "
                       "WHERE a = k; END;"}
        << add << "FG_P:INVALID";
    QTest::newRow("a trigger on the table")
        << QStringList{"CREATE TRIGGER fg_t BEFORE INSERT ON fg FOR EACH ROW BEGIN :NEW.b := 'x'; END;"}
        << add << "FG_T:INVALID";
    QTest::newRow("a column modified, not added")
        << QStringList{"CREATE FUNCTION fg_f RETURN NUMBER IS n NUMBER; BEGIN SELECT SUM(a) INTO n FROM fg; "
                       "RETURN n; END;"}
        << "ALTER TABLE fg MODIFY (b VARCHAR2(20))"
        << "FG_F:INVALID";
    QTest::newRow("a column added and another modified")
        << QStringList{"CREATE FUNCTION fg_f RETURN NUMBER IS n NUMBER; BEGIN SELECT SUM(a) INTO n FROM fg; "
                       "RETURN n; END;"}
        << "ALTER TABLE fg ADD (c NUMBER) MODIFY (b VARCHAR2(20))"
        << "FG_F:INVALID";
    // TRUNCATE changes no definition: everything over the table stays VALID
    const QString truncate = QStringLiteral("TRUNCATE TABLE fg");
    QTest::newRow("TRUNCATE: SELECT *, its caller and a synonym")
        << QStringList{"CREATE SYNONYM fg_s FOR fg",
                       "CREATE FUNCTION fg_f RETURN NUMBER IS n NUMBER; BEGIN SELECT COUNT(*) INTO n FROM "
                       "(SELECT * FROM fg_s); RETURN n; END;",
                       "CREATE FUNCTION fg_g RETURN NUMBER IS BEGIN RETURN fg_f + 1; END;"}
        << truncate << "FG_F:VALID FG_G:VALID FG_S:VALID";
    QTest::newRow("TRUNCATE: a view and a view over it")
        << QStringList{"CREATE VIEW fg_v AS SELECT * FROM fg", "CREATE VIEW fg_w AS SELECT a FROM fg_v"}
        << truncate << "FG_V:VALID FG_W:VALID";
    QTest::newRow("TRUNCATE: a package body and a trigger")
        << QStringList{"CREATE PACKAGE fg_k AS PROCEDURE p; END;",
                       "CREATE PACKAGE BODY fg_k AS PROCEDURE p IS r fg%ROWTYPE; BEGIN INSERT INTO fg VALUES "
                       "(3, 'x'); END; END;",
                       "CREATE TRIGGER fg_t BEFORE INSERT ON fg FOR EACH ROW BEGIN :NEW.b := 'x'; END;"}
        << truncate << "FG_K:VALID FG_K:VALID FG_T:VALID";
}

void TestEngineDependencies::addedColumnsKeepOtherCodeValid()
{
    QFETCH(QStringList, units);
    QFETCH(QString, alter);
    QFETCH(QString, status);
    enginetest::run(*m_s, {"CREATE TABLE fg (a NUMBER, b VARCHAR2(10))", "INSERT INTO fg VALUES (1, 'one')",
                           "INSERT INTO fg VALUES (2, NULL)", "COMMIT"});
    enginetest::run(*m_s, units);
    const QString names = QStringLiteral("'FG_F', 'FG_G', 'FG_K', 'FG_P', 'FG_S', 'FG_T', 'FG_V', 'FG_W'");
    QCOMPARE(statusOf(names).count(QStringLiteral(":VALID")), units.size());
    m_s->execute(alter);
    QCOMPARE(statusOf(names), status);
    // What stayed VALID runs against the table as it is now.
    if (status.startsWith(QLatin1String("FG_F:VALID")))
        QVERIFY(!rows(*m_s, QStringLiteral("SELECT fg_f FROM dual")).value(0).isEmpty());
    if (alter.startsWith(QLatin1String("TRUNCATE")))
        QCOMPARE(rows(*m_s, QStringLiteral("SELECT COUNT(*) FROM fg")), QStringList{"0"});
    for (const char *drop :
         {"DROP TABLE fg", "DROP FUNCTION fg_f", "DROP FUNCTION fg_g", "DROP PROCEDURE fg_p",
          "DROP SYNONYM fg_s", "DROP PACKAGE fg_k", "DROP VIEW fg_v", "DROP VIEW fg_w"}) {
        try {
            m_s->execute(QString::fromLatin1(drop));
        } catch (const OraException &) {
            // not made by this row
        }
    }
}

void TestEngineDependencies::storageFailuresMapToOracleErrors_data()
{
    QTest::addColumn<int>("rc");
    QTest::addColumn<QString>("sqliteMessage");
    QTest::addColumn<int>("code");

    QTest::newRow("table") << SQLITE_ERROR << "no such table: main.T73012" << 942;
    QTest::newRow("column") << SQLITE_ERROR << "no such column: t0.\"q$x\"" << 904;
    QTest::newRow("function") << SQLITE_ERROR << "no such function: ora_nothing" << 904;
    QTest::newRow("ambiguous") << SQLITE_ERROR << "ambiguous column name: T73012.A" << 918;
    QTest::newRow("aggregate") << SQLITE_ERROR << "misuse of aggregate: max()" << 934;
    QTest::newRow("arguments") << SQLITE_ERROR << "wrong number of arguments to function substr()" << 909;
    QTest::newRow("too many values") << SQLITE_ERROR << "sub-select returns 2 columns - expected 1" << 913;
    QTest::newRow("not enough values") << SQLITE_ERROR << "sub-select returns 1 columns - expected 2" << 947;
    QTest::newRow("overflow") << SQLITE_ERROR << "integer overflow" << 1426;
    QTest::newRow("too big") << SQLITE_TOOBIG << "string or blob too big" << 1489;
    QTest::newRow("busy") << SQLITE_BUSY << "database is locked" << 54;
    QTest::newRow("interrupted") << SQLITE_INTERRUPT << "interrupted" << 1013;
    QTest::newRow("no memory") << SQLITE_NOMEM << "out of memory" << 4030;
    QTest::newRow("read-only") << SQLITE_READONLY << "attempt to write a readonly database" << 16000;
    QTest::newRow("disk full") << SQLITE_FULL << "database or disk is full" << 27072;
    QTest::newRow("corrupt") << SQLITE_CORRUPT << "database disk image is malformed" << 1578;
    QTest::newRow("unknown") << SQLITE_ERROR << "near \"q$x\": syntax error in sqlite_master" << 600;
    QTest::newRow("the engine's own error") << SQLITE_ERROR << "ORA-01476: divisor is equal to zero" << 1476;
}

void TestEngineDependencies::storageFailuresMapToOracleErrors()
{
    QFETCH(int, rc);
    QFETCH(QString, sqliteMessage);
    QFETCH(int, code);
    const OraError e = sqliteFailure(nullptr, rc, sqliteMessage, Language::English);
    QCOMPARE(e.code, code);
    QVERIFY2(e.message.startsWith(QStringLiteral("ORA-%1").arg(code, 5, 10, QLatin1Char('0'))),
             qPrintable(e.message));
    QVERIFY2(leakIn(e.message).isEmpty(), qPrintable(e.message));
    const OraError japanese = sqliteFailure(nullptr, rc, sqliteMessage, Language::Japanese);
    QVERIFY2(leakIn(japanese.message).isEmpty(), qPrintable(japanese.message));
}

QTEST_GUILESS_MAIN(TestEngineDependencies)
#include "tst_engine_dependencies.moc"
