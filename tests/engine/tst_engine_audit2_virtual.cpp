// Virtual columns: col [type] [GENERATED ALWAYS] AS (expr) [VIRTUAL] is computed on read, listed
// in the dictionary with its expression, and refused as a target of INSERT and UPDATE.

#include "EngineTestSupport.h"

#include "engine/Engine.h"
#include "engine/security/PasswordHash.h"

#include <QtTest>

using namespace engine;

class TestEngineAudit2Virtual : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void virtualColumns_data();
    void virtualColumns();

private:
    std::shared_ptr<Session> m_s;
};

void TestEngineAudit2Virtual::initTestCase()
{
    PasswordHash::setIterations(1000);
    m_s = engine::connect(enginetest::connectParams(QStringLiteral("AUDITVIRTUAL"), QStringLiteral("system"),
                                                    QStringLiteral("manager")));
    enginetest::run(*m_s,
                    {QStringLiteral("CREATE TABLE pay (name VARCHAR2(20), monthly NUMBER, weekly AS "
                                    "(ROUND(monthly * 12 / 52, 2)), yearly NUMBER(10) GENERATED ALWAYS AS "
                                    "(monthly * 12) VIRTUAL, tag VARCHAR2(30) AS (LOWER(name)))"),
                     QStringLiteral("INSERT INTO pay (name, monthly) VALUES ('Li', 888)"),
                     QStringLiteral("COMMIT")});
}

void TestEngineAudit2Virtual::virtualColumns_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("expected");

    QTest::newRow("computed on read") << QStringList() << "SELECT name, weekly, yearly, tag FROM pay"
                                      << "Li|204.92|10656|li";
    QTest::newRow("follows an update of its column")
        << QStringList{"CREATE TABLE v1 (a NUMBER, b AS (a * 2))", "INSERT INTO v1 (a) VALUES (1)",
                       "UPDATE v1 SET a = 5"}
        << "SELECT a, b FROM v1"
        << "5|10";
    QTest::newRow("in WHERE") << QStringList() << "SELECT name FROM pay WHERE yearly > 10000"
                              << "Li";
    QTest::newRow("SELECT * shows it") << QStringList() << "SELECT * FROM pay"
                                       << "Li|888|204.92|10656|li";
    QTest::newRow("VIRTUAL_COLUMN in USER_TAB_COLS")
        << QStringList()
        << "SELECT column_name || ':' || virtual_column FROM user_tab_cols WHERE table_name = 'PAY' ORDER BY "
           "column_id"
        << "NAME:NO/MONTHLY:NO/WEEKLY:YES/YEARLY:YES/TAG:YES";
    QTest::newRow("DATA_DEFAULT is the expression")
        << QStringList()
        << "SELECT data_default FROM user_tab_columns WHERE table_name = 'PAY' AND column_name = 'YEARLY'"
        << "\"MONTHLY\"*12";
    QTest::newRow("the declared type")
        << QStringList()
        << "SELECT data_type || '(' || data_precision || ')' FROM user_tab_columns "
           "WHERE table_name = 'PAY' AND column_name = 'YEARLY'"
        << "NUMBER(10)";
    QTest::newRow("the expression's type")
        << QStringList()
        << "SELECT data_type FROM user_tab_columns WHERE table_name = 'PAY' AND column_name = 'WEEKLY'"
        << "NUMBER";
    QTest::newRow("INSERT naming it: ORA-54013")
        << QStringList() << "INSERT INTO pay (name, monthly, yearly) VALUES ('Wang', 999, 1)"
        << "ORA-54013";
    QTest::newRow("INSERT of every column: ORA-54013")
        << QStringList() << "INSERT INTO pay VALUES ('Wang', 999, 1, 2, 'x')"
        << "ORA-54013";
    QTest::newRow("INSERT of too few values: ORA-00947")
        << QStringList() << "INSERT INTO pay VALUES ('Wang', 999)"
        << "ORA-00947";
    QTest::newRow("INSERT ... SELECT naming it: ORA-54013")
        << QStringList() << "INSERT INTO pay (name, weekly) SELECT 'x', 1 FROM dual"
        << "ORA-54013";
    QTest::newRow("UPDATE of it: ORA-54017") << QStringList() << "UPDATE pay SET yearly = 1"
                                             << "ORA-54017";
    QTest::newRow("nothing was written") << QStringList() << "SELECT COUNT(*) FROM pay"
                                         << "1";
    QTest::newRow("SYSDATE in the expression: ORA-54002")
        << QStringList() << "CREATE TABLE v2 (a DATE, b AS (a - SYSDATE))"
        << "ORA-54002";
    QTest::newRow("a virtual column in another's expression: ORA-54012")
        << QStringList() << "CREATE TABLE v3 (a NUMBER, b AS (a + 1), c AS (b + 1))"
        << "ORA-54012";
    QTest::newRow("an unknown column: ORA-00904")
        << QStringList() << "CREATE TABLE v4 (a NUMBER, b AS (zz + 1))"
        << "ORA-00904";
    QTest::newRow("ALTER TABLE ADD a virtual column")
        << QStringList{"CREATE TABLE v5 (a NUMBER)", "INSERT INTO v5 VALUES (4)",
                       "ALTER TABLE v5 ADD (sq AS (a * a))"}
        << "SELECT a, sq FROM v5"
        << "4|16";
    QTest::newRow("an added virtual column is listed")
        << QStringList{"CREATE TABLE v6 (a NUMBER)", "ALTER TABLE v6 ADD (b VARCHAR2(10) AS (TO_CHAR(a)))"}
        << "SELECT virtual_column FROM user_tab_cols WHERE table_name = 'V6' AND column_name = 'B'"
        << "YES";
    // an interval added to a DATE or a TIMESTAMP reads no session setting
    QTest::newRow("DATE and TIMESTAMP plus or minus an interval")
        << QStringList{"CREATE TABLE v8 (a DATE, t TIMESTAMP(1), d AS (a + INTERVAL '1' DAY), "
                       "m AS (NUMTOYMINTERVAL(1, 'MONTH') + a), h AS (t - INTERVAL '2' HOUR), "
                       "n AS (a - NUMTODSINTERVAL(30, 'MINUTE')))",
                       "INSERT INTO v8 (a, t) VALUES (DATE '2020-01-15', TIMESTAMP '2020-01-31 10:00:00.5')",
                       "CREATE INDEX v8_next ON v8 (a + INTERVAL '1' DAY)"}
        << "SELECT TO_CHAR(d, 'YYYY-MM-DD') || ' ' || TO_CHAR(m, 'YYYY-MM-DD') || ' ' || TO_CHAR(h, "
           "'HH24:MI:SS.FF1') || ' ' || TO_CHAR(n, 'DD HH24:MI') FROM v8 WHERE a + INTERVAL '1' DAY = DATE "
           "'2020-01-16'"
        << "2020-01-16 2020-02-15 08:00:00.5 14 23:30";
    // a zoned value's arithmetic is not offered there: refused as impure, not an internal error
    QTest::newRow("a TIMESTAMP WITH TIME ZONE virtual column: ORA-54002")
        << QStringList() << "CREATE TABLE v9 (z TIMESTAMP WITH TIME ZONE, y AS (z + INTERVAL '1' DAY))"
        << "ORA-54002";
    QTest::newRow("in a global temporary table: ORA-54010")
        << QStringList() << "CREATE GLOBAL TEMPORARY TABLE v7 (a NUMBER, b AS (a + 1))"
        << "ORA-54010";
}

void TestEngineAudit2Virtual::virtualColumns()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, statement);
    QFETCH(QString, expected);
    enginetest::run(*m_s, setup);
    QCOMPARE(enginetest::outcome(*m_s, statement), expected);
}

QTEST_GUILESS_MAIN(TestEngineAudit2Virtual)
#include "tst_engine_audit2_virtual.moc"
