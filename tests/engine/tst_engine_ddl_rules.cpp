// DDL as Oracle answers it: the index a key uses, constraint states (ENABLE NOVALIDATE,
// DISABLE VALIDATE, MODIFY CONSTRAINT), ALTER SEQUENCE without options, NOSORT, CTAS column
// names, CHAR_USED, DATA_DEFAULT as written, PUBLIC, the empty recycle bin. And a failing DDL
// statement leaves the catalog exactly as it was.

#include "EngineTestSupport.h"
#include "TestHome.h"

#include "engine/Engine.h"
#include "engine/security/PasswordHash.h"

#include <QtTest>

#include <sqlite3.h>

using namespace engine;
using enginetest::errorCode;
using enginetest::rows;

namespace {

const QString kSid = QStringLiteral("RULEDB");

ConnectParams params(const QString &user, const QString &password)
{
    return enginetest::connectParams(kSid, user, password);
}

// Every row of every table of the catalog and the SQLite schema, as text, read through a
// connection of its own.
QString catalogDump()
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(enginetest::databaseFile(kSid).toUtf8().constData(), &db, SQLITE_OPEN_READONLY,
                        nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return QStringLiteral("<cannot open>");
    }
    QStringList tables;
    QString out;
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name", -1, &st,
                       nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int i = 0; i < 4; ++i)
            out += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i))) + u'|';
        out += u'\n';
        if (qstrcmp(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)), "table") == 0)
            tables << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
    }
    sqlite3_finalize(st);
    for (const QString &table : std::as_const(tables)) {
        out += QStringLiteral("== ") + table + u'\n';
        const QByteArray sql = QStringLiteral("SELECT * FROM \"%1\"").arg(table).toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
            sqlite3_finalize(st);
            continue;
        }
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                out += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i))) + u'|';
            out += u'\n';
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

} // namespace

class TestEngineDdlRules : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void answers_data();
    void answers();
    void disableValidateForbidsDml_data();
    void disableValidateForbidsDml();
    void dataDefaultKeptAsWritten();
    void publicIsNoUser();
    void failingDdlLeavesTheCatalog_data();
    void failingDdlLeavesTheCatalog();
    void caseOnlyViewOfAnOlderBuild();

private:
    std::shared_ptr<Session> m_sys;
    std::shared_ptr<Session> m_s;
    int m_case = 0;
};

void TestEngineDdlRules::initTestCase()
{
    PasswordHash::setIterations(1000);
    m_sys = engine::connect(params(QStringLiteral("system"), QStringLiteral("manager")));
    for (const char *sql : {"CREATE USER rul IDENTIFIED BY rul",
                            "GRANT CONNECT, RESOURCE, CREATE VIEW, CREATE MATERIALIZED VIEW TO rul",
                            "ALTER USER rul QUOTA UNLIMITED ON USERS",
                            "CREATE USER other IDENTIFIED BY other", "GRANT CONNECT TO other"})
        m_sys->execute(QString::fromLatin1(sql));
    m_s = engine::connect(params(QStringLiteral("rul"), QStringLiteral("rul")));
}

// Each case starts from its own table names.
void TestEngineDdlRules::init()
{
    ++m_case;
}

// A statement sequence, then a query: its rows, or the error of the last statement.
void TestEngineDdlRules::answers_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("expected");

    const QString keys =
        QStringLiteral("SELECT constraint_name, index_owner, index_name FROM user_constraints WHERE "
                       "table_name = 'UI' AND constraint_type IN ('P', 'U') ORDER BY 1");
    QTest::newRow("USING INDEX names the index")
        << QStringList{"CREATE TABLE ui (a NUMBER, b NUMBER)", "CREATE INDEX ui_ab ON ui (a, b)",
                       "ALTER TABLE ui ADD CONSTRAINT ui_pk PRIMARY KEY (a) USING INDEX ui_ab"}
        << 0 << keys << QStringList{"UI_PK|RUL|UI_AB"};
    QTest::newRow("an index that leads with the key serves it")
        << QStringList{"CREATE TABLE ui (a NUMBER, b NUMBER)", "CREATE INDEX ui_ba ON ui (b, a)",
                       "ALTER TABLE ui ADD CONSTRAINT ui_uk UNIQUE (a, b)"}
        << 0 << keys + QStringLiteral(", 2") << QStringList{"UI_UK|RUL|UI_BA"};
    QTest::newRow("the key holds through a wider index")
        << QStringList{"CREATE TABLE ui (a NUMBER, b NUMBER)", "CREATE INDEX ui_ab ON ui (a, b)",
                       "ALTER TABLE ui ADD CONSTRAINT ui_pk PRIMARY KEY (a) USING INDEX ui_ab",
                       "INSERT INTO ui VALUES (1, 1)", "INSERT INTO ui VALUES (1, 2)"}
        << 1 << QString() << QStringList();
    QTest::newRow("USING INDEX of a missing index")
        << QStringList{"CREATE TABLE ui (a NUMBER)", "ALTER TABLE ui ADD PRIMARY KEY (a) USING INDEX nothing"}
        << 1418 << QString() << QStringList();
    QTest::newRow("USING INDEX of other columns")
        << QStringList{"CREATE TABLE ui (a NUMBER, b NUMBER)", "CREATE INDEX ui_b ON ui (b)",
                       "ALTER TABLE ui ADD PRIMARY KEY (a) USING INDEX ui_b"}
        << 14196 << QString() << QStringList();

    const QString states = QStringLiteral(
        "SELECT constraint_name, status, validated FROM user_constraints WHERE table_name = 'CS' ORDER BY 1");
    QTest::newRow("ENABLE NOVALIDATE over violating rows")
        << QStringList{"CREATE TABLE cs (v NUMBER)", "INSERT INTO cs VALUES (-1)",
                       "ALTER TABLE cs ADD CONSTRAINT cs_pos CHECK (v > 0) ENABLE NOVALIDATE"}
        << 0 << states << QStringList{"CS_POS|ENABLED|NOT VALIDATED"};
    QTest::newRow("ENABLE NOVALIDATE checks new rows")
        << QStringList{"CREATE TABLE cs (v NUMBER)",
                       "ALTER TABLE cs ADD CONSTRAINT cs_pos CHECK (v > 0) NOVALIDATE",
                       "INSERT INTO cs VALUES (-1)"}
        << 2290 << QString() << QStringList();
    QTest::newRow("ENABLE VALIDATE over violating rows")
        << QStringList{"CREATE TABLE cs (v NUMBER)", "INSERT INTO cs VALUES (-1)",
                       "ALTER TABLE cs ADD CONSTRAINT cs_pos CHECK (v > 0)"}
        << 2293 << QString() << QStringList();
    QTest::newRow("foreign key ENABLE NOVALIDATE over orphans")
        << QStringList{"CREATE TABLE cp (id NUMBER PRIMARY KEY)", "CREATE TABLE cs (v NUMBER)",
                       "INSERT INTO cs VALUES (9)",
                       "ALTER TABLE cs ADD CONSTRAINT cs_fk FOREIGN KEY (v) REFERENCES cp ENABLE NOVALIDATE"}
        << 0 << states << QStringList{"CS_FK|ENABLED|NOT VALIDATED"};
    QTest::newRow("MODIFY CONSTRAINT DISABLE NOVALIDATE, load, ENABLE NOVALIDATE")
        << QStringList{"CREATE TABLE cp (id NUMBER CONSTRAINT cp_pk PRIMARY KEY)",
                       "CREATE TABLE cs (v NUMBER CONSTRAINT cs_fk REFERENCES cp)",
                       "ALTER TABLE cs MODIFY CONSTRAINT cs_fk DISABLE NOVALIDATE",
                       "ALTER TABLE cp MODIFY CONSTRAINT cp_pk DISABLE NOVALIDATE",
                       "INSERT INTO cs VALUES (9)",
                       "INSERT INTO cp VALUES (1)",
                       "ALTER TABLE cp MODIFY CONSTRAINT cp_pk ENABLE NOVALIDATE",
                       "ALTER TABLE cs MODIFY CONSTRAINT cs_fk ENABLE NOVALIDATE"}
        << 0 << states << QStringList{"CS_FK|ENABLED|NOT VALIDATED"};
    QTest::newRow("MODIFY CONSTRAINT ENABLE VALIDATE over orphans")
        << QStringList{"CREATE TABLE cp (id NUMBER PRIMARY KEY)",
                       "CREATE TABLE cs (v NUMBER CONSTRAINT cs_fk REFERENCES cp DISABLE)",
                       "INSERT INTO cs VALUES (9)", "ALTER TABLE cs MODIFY CONSTRAINT cs_fk ENABLE VALIDATE"}
        << 2298 << QString() << QStringList();
    QTest::newRow("a disabled key with children, without CASCADE")
        << QStringList{"CREATE TABLE cp (id NUMBER CONSTRAINT cp_pk PRIMARY KEY)",
                       "CREATE TABLE cs (v NUMBER REFERENCES cp)", "ALTER TABLE cp DISABLE PRIMARY KEY"}
        << 2297 << QString() << QStringList();
    QTest::newRow("DISABLE ... CASCADE disables the children")
        << QStringList{"CREATE TABLE cp (id NUMBER CONSTRAINT cp_pk PRIMARY KEY)",
                       "CREATE TABLE cs (v NUMBER CONSTRAINT cs_fk REFERENCES cp)",
                       "ALTER TABLE cp DISABLE CONSTRAINT cp_pk CASCADE"}
        << 0 << states << QStringList{"CS_FK|DISABLED|NOT VALIDATED"};
    QTest::newRow("ENABLE a primary key the table lacks")
        << QStringList{"CREATE TABLE cs (v NUMBER)", "ALTER TABLE cs ENABLE PRIMARY KEY"} << 2432 << QString()
        << QStringList();

    QTest::newRow("ALTER SEQUENCE without options")
        << QStringList{"CREATE SEQUENCE sq", "ALTER SEQUENCE sq"} << 2286 << QString() << QStringList();
    QTest::newRow("NOSORT over rows out of order")
        << QStringList{"CREATE TABLE ns (k NUMBER)", "INSERT INTO ns VALUES (2)", "INSERT INTO ns VALUES (1)",
                       "CREATE INDEX ns_k ON ns (k) NOSORT"}
        << 1409 << QString() << QStringList();
    QTest::newRow("NOSORT over rows in order")
        << QStringList{"CREATE TABLE ns (k NUMBER)",   "INSERT INTO ns VALUES (1)",
                       "INSERT INTO ns VALUES (NULL)", "INSERT INTO ns VALUES (1)",
                       "INSERT INTO ns VALUES (3)",    "CREATE INDEX ns_k ON ns (k) NOSORT"}
        << 0 << "SELECT index_name FROM user_indexes WHERE table_name = 'NS'" << QStringList{"NS_K"};
    QTest::newRow("CTAS of an expression without alias")
        << QStringList{"CREATE TABLE ct AS SELECT 1 FROM dual"} << 998 << QString() << QStringList();
    QTest::newRow("CTAS of SYSDATE without alias")
        << QStringList{"CREATE TABLE ct AS SELECT sysdate FROM dual"} << 998 << QString() << QStringList();
    QTest::newRow("CTAS of columns and aliased expressions")
        << QStringList{"CREATE TABLE ct AS SELECT dummy, 1 one, LOWER(dummy) \"low\" FROM dual"} << 0
        << "SELECT column_name FROM user_tab_columns WHERE table_name = 'CT' ORDER BY column_id"
        << QStringList{"DUMMY", "ONE", "low"};
    QTest::newRow("CHAR_USED of national and byte-semantics columns")
        << QStringList{"CREATE TABLE cu (a NCHAR(3), b NVARCHAR2(4), c VARCHAR2(5), d VARCHAR2(5 CHAR), e "
                       "NUMBER)"}
        << 0
        << "SELECT column_name, char_used FROM user_tab_columns WHERE table_name = 'CU' ORDER BY column_id"
        << QStringList{"A|C", "B|C", "C|B", "D|C", "E|"};

    // The engine keeps a column under its own name, and its storage takes ENAME and "ename" for one
    // name: every way to make a second such column of one table or view is refused.
    const QString ccColumns =
        QStringLiteral("SELECT column_name FROM user_tab_columns WHERE table_name = 'CC' ORDER BY column_id");
    QTest::newRow("case only: CREATE TABLE")
        << QStringList{"CREATE TABLE cc (ENAME NUMBER, \"ename\" NUMBER)"} << 957 << QString()
        << QStringList();
    QTest::newRow("case only: CREATE GLOBAL TEMPORARY TABLE")
        << QStringList{"CREATE GLOBAL TEMPORARY TABLE cc (a NUMBER, \"A\" NUMBER, \"a\" NUMBER)"} << 957
        << QString() << QStringList();
    QTest::newRow("case only: CTAS") << QStringList{"CREATE TABLE cc AS SELECT 1 \"a\", 2 \"A\" FROM dual"}
                                     << 957 << "SELECT COUNT(*) FROM user_tables WHERE table_name = 'CC'"
                                     << QStringList{"0"};
    QTest::newRow("case only: CTAS with a column list")
        << QStringList{"CREATE TABLE cc (\"x\", x) AS SELECT 1, 2 FROM dual"} << 957 << QString()
        << QStringList();
    QTest::newRow("case only: ALTER TABLE ADD")
        << QStringList{"CREATE TABLE cc (ENAME NUMBER)", "ALTER TABLE cc ADD (\"ename\" NUMBER)"} << 957
        << ccColumns << QStringList{"ENAME"};
    QTest::newRow("case only: ALTER TABLE ADD of two columns")
        << QStringList{"CREATE TABLE cc (a NUMBER)", "ALTER TABLE cc ADD (b NUMBER, \"b\" NUMBER)"} << 957
        << ccColumns << QStringList{"A"};
    QTest::newRow("case only: RENAME COLUMN") << QStringList{"CREATE TABLE cc (ENAME NUMBER, x NUMBER)",
                                                             "ALTER TABLE cc RENAME COLUMN x TO \"ename\""}
                                              << 957 << ccColumns << QStringList{"ENAME", "X"};
    QTest::newRow("case only: a column takes another case of its own name")
        << QStringList{"CREATE TABLE cc (x NUMBER, y NUMBER)", "INSERT INTO cc VALUES (1, 2)",
                       "ALTER TABLE cc RENAME COLUMN x TO \"x\""}
        << 0
        << "SELECT c.column_name, (SELECT \"x\" FROM cc) FROM user_tab_columns c WHERE c.table_name = 'CC' "
           "ORDER BY c.column_id"
        << QStringList{"x|1", "Y|1"};
    QTest::newRow("case only: letters beyond A to Z make two columns")
        << QStringList{"CREATE TABLE cc (\"\u00e9\" NUMBER, \"\u00c9\" NUMBER)",
                       "INSERT INTO cc VALUES (1, 2)"}
        << 0 << "SELECT \"\u00e9\", \"\u00c9\" FROM cc" << QStringList{"1|2"};
    QTest::newRow("case only: object table")
        << QStringList{"CREATE TYPE ct_t AS OBJECT (\"a\" NUMBER, \"A\" NUMBER)", "CREATE TABLE cc OF ct_t"}
        << 957 << QString() << QStringList();
    QTest::newRow("case only: materialized view")
        << QStringList{"CREATE MATERIALIZED VIEW cc AS SELECT 1 \"a\", 2 \"A\" FROM dual"} << 957 << QString()
        << QStringList();
    QTest::newRow("case only: view of aliases, never a wrong result")
        << QStringList{"CREATE VIEW cv AS SELECT 1 \"a\", 2 \"A\" FROM dual"} << 957
        << "SELECT COUNT(*) FROM user_views WHERE view_name = 'CV'" << QStringList{"0"};
    QTest::newRow("case only: view column list")
        << QStringList{"CREATE VIEW cv (\"a\", a) AS SELECT 1, 2 FROM dual"} << 957 << QString()
        << QStringList();
    QTest::newRow("case only: FORCE view")
        << QStringList{"CREATE FORCE VIEW cv AS SELECT 1 \"a\", 2 \"A\" FROM dual"} << 957
        << "SELECT COUNT(*) FROM user_objects WHERE object_name = 'CV'" << QStringList{"0"};
    QTest::newRow("case only: OR REPLACE keeps the old view")
        << QStringList{"CREATE VIEW cv AS SELECT 1 \"a\", 2 b FROM dual",
                       "CREATE OR REPLACE VIEW cv AS SELECT 1 \"a\", 2 \"A\" FROM dual"}
        << 957 << "SELECT \"a\", b FROM cv" << QStringList{"1|2"};
    QTest::newRow("case only: an inline view keeps both")
        << QStringList() << 0 << "SELECT \"a\", A FROM (SELECT 1 \"a\", 2 \"A\" FROM dual)"
        << QStringList{"1|2"};
    QTest::newRow("same name twice in ALTER TABLE ADD")
        << QStringList{"CREATE TABLE cc (a NUMBER)", "ALTER TABLE cc ADD (\"A\" NUMBER)"} << 1430 << QString()
        << QStringList();
    QTest::newRow("RENAME COLUMN to the same name")
        << QStringList{"CREATE TABLE cc (a NUMBER)", "ALTER TABLE cc RENAME COLUMN a TO a"} << 957
        << QString() << QStringList();

    QTest::newRow("PUBLIC is no user")
        << QStringList() << 0 << "SELECT COUNT(*) FROM all_users WHERE username IN ('PUBLIC', 'RUL')"
        << QStringList{"1"};
    QTest::newRow("the recycle bin is empty")
        << QStringList{"CREATE TABLE rb (a NUMBER)", "DROP TABLE rb", "PURGE RECYCLEBIN"} << 0
        << "SELECT COUNT(*) FROM user_recyclebin UNION ALL SELECT COUNT(*) FROM recyclebin"
        << QStringList{"0", "0"};
    QTest::newRow("PURGE TABLE finds nothing")
        << QStringList{"CREATE TABLE rb (a NUMBER)", "DROP TABLE rb", "PURGE TABLE rb"} << 38307 << QString()
        << QStringList();
    QTest::newRow("PURGE DBA_RECYCLEBIN is SYS's")
        << QStringList{"PURGE DBA_RECYCLEBIN"} << 1031 << QString() << QStringList();
    QTest::newRow("PURGE of nothing known")
        << QStringList{"PURGE EVERYTHING"} << 38302 << QString() << QStringList();
}

void TestEngineDdlRules::answers()
{
    QFETCH(QStringList, statements);
    QFETCH(int, error);
    QFETCH(QString, query);
    QFETCH(QStringList, expected);
    for (const char *table : {"UI", "CS", "CP", "NS", "CT", "CU", "RB", "SQ", "CC", "CV", "CT_T"}) {
        const QString name = QString::fromLatin1(table);
        const QString kind = name == u"SQ"     ? QStringLiteral("SEQUENCE")
                             : name == u"CV"   ? QStringLiteral("VIEW")
                             : name == u"CT_T" ? QStringLiteral("TYPE")
                                               : QStringLiteral("TABLE");
        if (!rows(*m_s, QStringLiteral("SELECT 1 FROM user_objects WHERE object_name = '%1'").arg(name))
                 .isEmpty())
            m_s->execute(
                QStringLiteral("DROP %1 %2%3")
                    .arg(kind, name, kind == u"TABLE" ? QStringLiteral(" CASCADE CONSTRAINTS") : QString()));
    }
    for (int i = 0; i < statements.size(); ++i) {
        const int code = errorCode([&] { m_s->execute(statements.at(i)); });
        if (i + 1 < statements.size() || error == 0)
            QVERIFY2(code == 0,
                     qPrintable(QStringLiteral("%1 answered ORA-%2").arg(statements.at(i)).arg(code)));
        else
            QCOMPARE(code, error);
    }
    if (!query.isEmpty())
        QCOMPARE(rows(*m_s, query), expected);
    m_s->execute(QStringLiteral("COMMIT"));
}

void TestEngineDdlRules::disableValidateForbidsDml_data()
{
    QTest::addColumn<QString>("dml");
    QTest::newRow("insert") << "INSERT INTO dv VALUES (5)";
    QTest::newRow("update") << "UPDATE dv SET v = 6";
    QTest::newRow("delete") << "DELETE FROM dv";
}

void TestEngineDdlRules::disableValidateForbidsDml()
{
    QFETCH(QString, dml);
    if (rows(*m_s, QStringLiteral("SELECT 1 FROM user_tables WHERE table_name = 'DV'")).isEmpty())
        enginetest::run(*m_s, {"CREATE TABLE dv (v NUMBER)", "INSERT INTO dv VALUES (1)", "COMMIT",
                               "ALTER TABLE dv ADD CONSTRAINT dv_pos CHECK (v > 0) DISABLE VALIDATE"});
    QCOMPARE(
        rows(*m_s, QStringLiteral("SELECT status, validated FROM user_constraints WHERE constraint_name = "
                                  "'DV_POS'")),
        QStringList{"DISABLED|VALIDATED"});
    QString message;
    QCOMPARE(errorCode([&] { m_s->execute(dml); }, &message), 25128);
    QCOMPARE(message,
             QStringLiteral(
                 "ORA-25128: No insert/update/delete on table with constraint (RUL.DV_POS) disabled and "
                 "validated"));
    // DISABLE NOVALIDATE lifts it.
    enginetest::run(*m_s, {"ALTER TABLE dv MODIFY CONSTRAINT dv_pos DISABLE NOVALIDATE",
                           "INSERT INTO dv VALUES (-5)", "ROLLBACK",
                           "ALTER TABLE dv MODIFY CONSTRAINT dv_pos DISABLE VALIDATE"});
}

void TestEngineDdlRules::dataDefaultKeptAsWritten()
{
    m_s->execute(QStringLiteral("CREATE TABLE dd (a NUMBER DEFAULT 5 \n, b DATE DEFAULT SYSDATE NOT NULL, "
                                "c VARCHAR2(9) DEFAULT 'x',\n d NUMBER DEFAULT (1 +  2))"));
    QCOMPARE(rows(*m_s,
                  QStringLiteral("SELECT '[' || data_default || ']' FROM user_tab_columns WHERE table_name = "
                                 "'DD' ORDER BY column_id")),
             QStringList({"[5 \n]", "[SYSDATE ]", "['x']", "[(1 +  2)]"}));
}

// The worksheet adds the root "PUBLIC" itself: a row of the views would show it twice.
void TestEngineDdlRules::publicIsNoUser()
{
    QCOMPARE(
        rows(*m_sys, QStringLiteral("SELECT username FROM dba_users WHERE username IN ('PUBLIC', 'SYS')")),
        QStringList{"SYS"});
}

void TestEngineDdlRules::failingDdlLeavesTheCatalog_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<int>("error");

    QTest::newRow("duplicate column") << "CREATE TABLE bad (a NUMBER, a NUMBER)" << 957;
    QTest::newRow("CTAS without alias") << "CREATE TABLE bad AS SELECT 1 FROM dual" << 998;
    QTest::newRow("check over violating rows")
        << "ALTER TABLE base ADD CONSTRAINT base_chk CHECK (v > 100)" << 2293;
    QTest::newRow("primary key over duplicates")
        << "ALTER TABLE base ADD CONSTRAINT base_pk PRIMARY KEY (v)" << 2437;
    QTest::newRow("several clauses, the last wrong")
        << "ALTER TABLE base ADD (extra NUMBER) ADD CONSTRAINT base_uk UNIQUE (w) DROP CONSTRAINT nothing"
        << 2443;
    QTest::newRow("NOSORT out of order") << "CREATE INDEX base_ns ON base (w) NOSORT" << 1409;
    QTest::newRow("view over a missing table") << "CREATE VIEW bad_v AS SELECT * FROM nothing" << 942;
    QTest::newRow("view column count") << "CREATE VIEW bad_v (a, b) AS SELECT v FROM base" << 1730;
    QTest::newRow("replacing a table by a view")
        << "CREATE OR REPLACE VIEW base AS SELECT 1 x FROM dual" << 955;
    QTest::newRow("ALTER SEQUENCE without options") << "ALTER SEQUENCE base_seq" << 2286;
    QTest::newRow("ALTER SEQUENCE START WITH") << "ALTER SEQUENCE base_seq START WITH 5" << 2283;
    QTest::newRow("missing table") << "DROP TABLE nothing" << 942;
    QTest::newRow("enable validate over violating rows")
        << "ALTER TABLE base MODIFY CONSTRAINT base_neg ENABLE VALIDATE" << 2293;
    QTest::newRow("USING INDEX of a missing index")
        << "ALTER TABLE base ADD CONSTRAINT base_uk UNIQUE (w) USING INDEX nothing" << 1418;
    QTest::newRow("a name in use") << "CREATE SEQUENCE base" << 955;
    QTest::newRow("a table in another schema") << "CREATE TABLE other.bad (a NUMBER)" << 1031;
    QTest::newRow("malformed clause") << "CREATE TABLE bad (a NUMBER DEFAULT)" << 936;
    QTest::newRow("PURGE TABLE") << "PURGE TABLE base" << 38307;
    // a DEFAULT names no column, nor any other name (Oracle takes every name there for a column)
    QTest::newRow("a column as a DEFAULT") << "CREATE TABLE bad (a NUMBER, b NUMBER DEFAULT a)" << 984;
    QTest::newRow("a column inside a DEFAULT")
        << "CREATE TABLE bad (a NUMBER DEFAULT 1, b NUMBER DEFAULT NVL(a, 0) + 1)" << 984;
    QTest::newRow("a qualified column as a DEFAULT")
        << "CREATE TABLE bad (a NUMBER, b NUMBER DEFAULT bad.a)" << 984;
    QTest::newRow("an unknown name as a DEFAULT") << "CREATE TABLE bad (a NUMBER DEFAULT nothing)" << 984;
    QTest::newRow("a column as the DEFAULT of ADD") << "ALTER TABLE base ADD (extra NUMBER DEFAULT v)" << 984;
    QTest::newRow("a column as the DEFAULT of MODIFY") << "ALTER TABLE base MODIFY (w DEFAULT v * 2)" << 984;
    QTest::newRow("a type that does not exist") << "CREATE TABLE bad (a nothing_type)" << 902;
    QTest::newRow("case only: CREATE TABLE") << "CREATE TABLE bad (a NUMBER, \"a\" NUMBER)" << 957;
    QTest::newRow("case only: CTAS") << "CREATE TABLE bad AS SELECT v, w \"v\" FROM base" << 957;
    QTest::newRow("case only: ADD after a good column")
        << "ALTER TABLE base ADD (extra NUMBER, \"w\" NUMBER)" << 957;
    QTest::newRow("case only: RENAME COLUMN") << "ALTER TABLE base RENAME COLUMN w TO \"v\"" << 957;
    QTest::newRow("case only: replacing a view")
        << "CREATE OR REPLACE VIEW base_v AS SELECT v, w \"v\" FROM base" << 957;
    QTest::newRow("case only: FORCE view")
        << "CREATE FORCE VIEW bad_v (\"a\", A) AS SELECT v, w FROM base" << 957;
}

void TestEngineDdlRules::failingDdlLeavesTheCatalog()
{
    QFETCH(QString, statement);
    QFETCH(int, error);
    if (rows(*m_s, QStringLiteral("SELECT 1 FROM user_tables WHERE table_name = 'BASE'")).isEmpty())
        enginetest::run(*m_s, {"CREATE TABLE base (v NUMBER, w NUMBER)", "INSERT INTO base VALUES (1, 2)",
                               "INSERT INTO base VALUES (1, 1)", "COMMIT", "CREATE SEQUENCE base_seq",
                               "ALTER TABLE base ADD CONSTRAINT base_neg CHECK (v < 0) DISABLE",
                               "CREATE VIEW base_v AS SELECT v FROM base"});
    const QString before = catalogDump();
    QVERIFY(before.contains(QStringLiteral("BASE_NEG")));
    QCOMPARE(errorCode([&] { m_s->execute(statement); }), error);
    const QString after = catalogDump();
    if (after != before) {
        const QStringList a = before.split(u'\n'), b = after.split(u'\n');
        for (int i = 0; i < qMin(a.size(), b.size()); ++i)
            if (a.at(i) != b.at(i))
                QFAIL(qPrintable(QStringLiteral("before: %1\nafter:  %2").arg(a.at(i), b.at(i))));
        QFAIL("the catalog has more or fewer rows");
    }
}

// Before such views were refused, SELECT 1 "a", 2 "A" was stored as a view whose storage answered
// the first column for both names. Such a view now has errors instead of a wrong result.
void TestEngineDdlRules::caseOnlyViewOfAnOlderBuild()
{
    enginetest::run(*m_s, {"CREATE VIEW cv_old AS SELECT 1 \"a\", 2 b FROM dual"});
    QCOMPARE(rows(*m_s, QStringLiteral("SELECT \"a\", b FROM cv_old")), QStringList{"1|2"});
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(enginetest::databaseFile(kSid).toUtf8().constData(), &db), SQLITE_OK);
    const char *older = "UPDATE \"q$columns\" SET name = 'A' WHERE name = 'B' AND obj_id = (SELECT obj_id "
                        "FROM \"q$objects\" WHERE owner = 'RUL' AND name = 'CV_OLD')";
    char *error = nullptr;
    const int rc = sqlite3_exec(db, older, nullptr, nullptr, &error);
    QVERIFY2(rc == SQLITE_OK, error);
    QCOMPARE(sqlite3_changes(db), 1);
    sqlite3_close(db);
    QCOMPARE(errorCode([&] { rows(*m_s, QStringLiteral("SELECT \"a\", A FROM cv_old")); }), 4063);
    m_s->execute(QStringLiteral("DROP VIEW cv_old"));
}

QTEST_GUILESS_MAIN(TestEngineDdlRules)
#include "tst_engine_ddl_rules.moc"
