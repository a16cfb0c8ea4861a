// DATABASE_PROPERTIES, the PL/SQL compiler's session parameters (PLSCOPE_SETTINGS,
// PLSQL_WARNINGS) and V$PARAMETER, TRANSLATE ... USING, and materialized view logs, against
// the SQL Language Reference and the Reference's descriptions of the views.

#include "EngineTestSupport.h"

#include "engine/Engine.h"
#include "engine/security/PasswordHash.h"

#include <QtTest>

using namespace engine;
using namespace enginetest;

class TestEngineSessionObjects : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void queries_data();
    void queries();
    void sessionParameterStaysPerSession();

private:
    std::shared_ptr<Session> m_s;
};

void TestEngineSessionObjects::initTestCase()
{
    PasswordHash::setIterations(1000);
    auto sys = engine::connect(
        connectParams(QStringLiteral("SESSOBJ"), QStringLiteral("system"), QStringLiteral("manager")));
    for (const char *sql : {"CREATE USER so IDENTIFIED BY so",
                            "GRANT CONNECT, RESOURCE, CREATE VIEW, SELECT ANY DICTIONARY TO so",
                            "ALTER USER so QUOTA UNLIMITED ON USERS"})
        sys->execute(QString::fromLatin1(sql));
    m_s =
        engine::connect(connectParams(QStringLiteral("SESSOBJ"), QStringLiteral("so"), QStringLiteral("so")));
    for (const QString &sql :
         {QStringLiteral("CREATE TABLE orders (id NUMBER PRIMARY KEY, amount NUMBER, note VARCHAR2(20))"),
          QStringLiteral("CREATE TABLE nokey (a NUMBER, b NUMBER)"),
          QStringLiteral("INSERT INTO orders VALUES (1, 10, 'abc')"),
          QStringLiteral("CREATE TYPE order_t AS OBJECT (id NUMBER, amount NUMBER)"),
          QStringLiteral("COMMIT")}) {
        QString message;
        QVERIFY2(errorCode([&] { m_s->execute(sql); }, &message) == 0, qPrintable(sql + u' ' + message));
    }
}

// Each case starts from the session's defaults and without logs.
void TestEngineSessionObjects::init()
{
    for (const char *sql : {"DROP MATERIALIZED VIEW LOG ON orders", "DROP MATERIALIZED VIEW LOG ON nokey",
                            "ALTER SESSION SET PLSCOPE_SETTINGS = 'IDENTIFIERS:NONE'",
                            "ALTER SESSION SET PLSQL_WARNINGS = 'DISABLE:ALL'"})
        errorCode([&] { m_s->execute(QString::fromLatin1(sql)); });
}

void TestEngineSessionObjects::queries_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("expected"); // rows, or one "ORA-nnnnn" the statements raise

    const QString logs =
        QStringLiteral("SELECT master, log_table, rowids, primary_key, object_id, filter_columns,"
                       " sequence, include_new_values FROM user_mview_logs ORDER BY master");

    // DATABASE_PROPERTIES
    QTest::newRow("the default tablespaces")
        << QStringList{}
        << QStringLiteral(
               "SELECT property_value FROM database_properties WHERE property_name LIKE 'DEFAULT%TABLESPACE'"
               " ORDER BY property_name")
        << QStringList{"USERS", "TEMP"};
    QTest::newRow("the database's NLS settings as NLS_DATABASE_PARAMETERS gives them")
        << QStringList{}
        << QStringLiteral("SELECT COUNT(*) FROM database_properties p JOIN nls_database_parameters n"
                          " ON n.parameter = p.property_name WHERE n.value = p.property_value")
        << QStringList{"20"};
    QTest::newRow("DBTIMEZONE and the global name")
        << QStringList{}
        << QStringLiteral(
               "SELECT COUNT(*) FROM database_properties WHERE (property_name = 'DBTIMEZONE' AND"
               " property_value = DBTIMEZONE) OR (property_name = 'GLOBAL_DB_NAME' AND property_value ="
               " (SELECT global_name FROM global_name))")
        << QStringList{"2"};

    // PLSCOPE_SETTINGS, PLSQL_WARNINGS
    QTest::newRow("plscope_settings: the default")
        << QStringList{} << QStringLiteral("SELECT value FROM v$parameter WHERE name = 'plscope_settings'")
        << QStringList{"IDENTIFIERS:NONE"};
    QTest::newRow("plscope_settings: identifiers:all")
        << QStringList{"ALTER SESSION SET plscope_settings = 'identifiers:all'"}
        << QStringLiteral("SELECT value FROM v$parameter WHERE name = 'plscope_settings'")
        << QStringList{"IDENTIFIERS:ALL"};
    QTest::newRow("plscope_settings: a later release's value")
        << QStringList{"ALTER SESSION SET plscope_settings = 'identifiers:all, statements:all'"}
        << QStringLiteral("SELECT 1 FROM dual") << QStringList{"ORA-00096"};
    QTest::newRow("plscope_settings: not a setting")
        << QStringList{"ALTER SESSION SET plscope_settings = 'all'"} << QStringLiteral("SELECT 1 FROM dual")
        << QStringList{"ORA-00096"};
    QTest::newRow("plsql_warnings") << QStringList{"ALTER SESSION SET plsql_warnings = 'enable:all'"}
                                    << QStringLiteral(
                                           "SELECT value FROM v$parameter WHERE name = 'plsql_warnings'")
                                    << QStringList{"ENABLE:ALL"};
    QTest::newRow("plsql_warnings: numbers")
        << QStringList{"ALTER SESSION SET plsql_warnings = 'ERROR:(5000, 5001)'"}
        << QStringLiteral("SELECT value FROM v$parameter WHERE name = 'plsql_warnings'")
        << QStringList{"ERROR:(5000,5001)"};
    QTest::newRow("plsql_warnings: not a setting")
        << QStringList{"ALTER SESSION SET plsql_warnings = 'loud'"} << QStringLiteral("SELECT 1 FROM dual")
        << QStringList{"ORA-00096"};

    // TRANSLATE ... USING
    QTest::newRow("translate using char_cs and nchar_cs")
        << QStringList{}
        << QStringLiteral(
               "SELECT TRANSLATE(note USING CHAR_CS) || '/' || TRANSLATE(note || amount USING NCHAR_CS)"
               " FROM orders")
        << QStringList{"abc/abc10"};
    QTest::newRow("translate using: a number")
        << QStringList{} << QStringLiteral("SELECT TRANSLATE(amount / 4 USING CHAR_CS) FROM orders")
        << QStringList{"2.5"};
    QTest::newRow("translate using: the character sets only")
        << QStringList{} << QStringLiteral("SELECT TRANSLATE(note USING UTF8) FROM orders")
        << QStringList{"ORA-00905"};
    QTest::newRow("translate: three arguments still")
        << QStringList{} << QStringLiteral("SELECT TRANSLATE(note, 'ab', 'xy') FROM orders")
        << QStringList{"xyc"};

    // object views
    QTest::newRow("object view: with object identifier")
        << QStringList{"CREATE OR REPLACE VIEW order_ov OF order_t WITH OBJECT IDENTIFIER (id) AS SELECT id, "
                       "amount"
                       " FROM orders"}
        << QStringLiteral("SELECT o.id || '|' || o.amount FROM order_ov o") << QStringList{"1|10"};
    QTest::newRow("object view: the columns are the attributes")
        << QStringList{"CREATE OR REPLACE VIEW order_ov OF order_t WITH OBJECT OID (id) AS SELECT id * 2, "
                       "amount"
                       " FROM orders"}
        << QStringLiteral("SELECT column_name FROM user_tab_columns WHERE table_name = 'ORDER_OV' ORDER BY"
                          " column_id")
        << QStringList{"ID", "AMOUNT"};
    QTest::newRow("object view: default identifier")
        << QStringList{"CREATE OR REPLACE VIEW order_ov OF order_t WITH OBJECT IDENTIFIER DEFAULT AS SELECT "
                       "id,"
                       " amount FROM orders"}
        << QStringLiteral("SELECT amount FROM order_ov") << QStringList{"10"};
    QTest::newRow("object view: an identifier that is no attribute")
        << QStringList{"CREATE OR REPLACE VIEW order_ov OF order_t WITH OBJECT IDENTIFIER (note) AS SELECT "
                       "id,"
                       " amount FROM orders"}
        << QStringLiteral("SELECT 1 FROM dual") << QStringList{"ORA-00904"};
    QTest::newRow("object view: not an object type")
        << QStringList{"CREATE OR REPLACE VIEW order_ov OF orders WITH OBJECT IDENTIFIER (id) AS SELECT id,"
                       " amount FROM orders"}
        << QStringLiteral("SELECT 1 FROM dual") << QStringList{"ORA-00902"};
    QTest::newRow("object view: fewer columns than attributes")
        << QStringList{"CREATE OR REPLACE VIEW order_ov OF order_t WITH OBJECT IDENTIFIER (id) AS SELECT id "
                       "FROM"
                       " orders"}
        << QStringLiteral("SELECT 1 FROM dual") << QStringList{"ORA-01730"};

    // materialized view logs
    QTest::newRow("log: the primary key by default")
        << QStringList{"CREATE MATERIALIZED VIEW LOG ON orders"} << logs
        << QStringList{"ORDERS|MLOG$_ORDERS|NO|YES|NO|NO|NO|NO"};
    QTest::newRow("log: rowid, sequence, filter columns, new values")
        << QStringList{"CREATE MATERIALIZED VIEW LOG ON orders TABLESPACE users PCTFREE 5 STORAGE (INITIAL "
                       "64K)"
                       " WITH ROWID, SEQUENCE (amount, note) INCLUDING NEW VALUES"}
        << logs << QStringList{"ORDERS|MLOG$_ORDERS|YES|NO|NO|YES|YES|YES"};
    QTest::newRow("log: primary key and a column list")
        << QStringList{"CREATE MATERIALIZED VIEW LOG ON so.orders WITH PRIMARY KEY, (amount) EXCLUDING NEW "
                       "VALUES"}
        << logs << QStringList{"ORDERS|MLOG$_ORDERS|NO|YES|NO|YES|NO|NO"};
    QTest::newRow("log: a table without a primary key")
        << QStringList{"CREATE MATERIALIZED VIEW LOG ON nokey"} << logs << QStringList{"ORA-12014"};
    QTest::newRow("log: a table without a primary key, with rowid")
        << QStringList{"CREATE MATERIALIZED VIEW LOG ON nokey WITH ROWID"} << logs
        << QStringList{"NOKEY|MLOG$_NOKEY|YES|NO|NO|NO|NO|NO"};
    QTest::newRow("log: a second log")
        << QStringList{"CREATE MATERIALIZED VIEW LOG ON orders", "CREATE MATERIALIZED VIEW LOG ON orders"}
        << logs << QStringList{"ORA-12000"};
    QTest::newRow("log: no such table")
        << QStringList{"CREATE MATERIALIZED VIEW LOG ON nothing"} << logs << QStringList{"ORA-00942"};
    QTest::newRow("log: no such column")
        << QStringList{"CREATE MATERIALIZED VIEW LOG ON orders WITH (missing)"} << logs
        << QStringList{"ORA-00904"};
    QTest::newRow("log: drop") << QStringList{"CREATE MATERIALIZED VIEW LOG ON orders",
                                              "DROP MATERIALIZED VIEW LOG ON orders"}
                               << logs << QStringList{};
    QTest::newRow("log: drop of no log")
        << QStringList{"DROP MATERIALIZED VIEW LOG ON orders"} << logs << QStringList{"ORA-12002"};
    QTest::newRow("log: gone with its table")
        << QStringList{"CREATE TABLE gone (id NUMBER PRIMARY KEY)", "CREATE MATERIALIZED VIEW LOG ON gone",
                       "DROP TABLE gone PURGE"}
        << logs << QStringList{};
    QTest::newRow("log: in DBA_MVIEW_LOGS and ALL_MVIEW_LOGS")
        << QStringList{"CREATE MATERIALIZED VIEW LOG ON orders"}
        << QStringLiteral("SELECT log_owner || '.' || master FROM all_mview_logs")
        << QStringList{"SO.ORDERS"};
}

void TestEngineSessionObjects::queries()
{
    QFETCH(QStringList, statements);
    QFETCH(QString, query);
    QFETCH(QStringList, expected);
    checkRowsAfter(*m_s, statements, query, expected);
}

// Another session keeps its own settings.
void TestEngineSessionObjects::sessionParameterStaysPerSession()
{
    m_s->execute(QStringLiteral("ALTER SESSION SET PLSCOPE_SETTINGS = 'IDENTIFIERS:ALL'"));
    auto other =
        engine::connect(connectParams(QStringLiteral("SESSOBJ"), QStringLiteral("so"), QStringLiteral("so")));
    QCOMPARE(scalar(*other, QStringLiteral("SELECT value FROM v$parameter WHERE name = 'plscope_settings'")),
             QStringLiteral("IDENTIFIERS:NONE"));
    QCOMPARE(scalar(*m_s, QStringLiteral("SELECT value FROM v$parameter WHERE name = 'plscope_settings'")),
             QStringLiteral("IDENTIFIERS:ALL"));
}

QTEST_GUILESS_MAIN(TestEngineSessionObjects)
#include "tst_engine_session_objects.moc"
