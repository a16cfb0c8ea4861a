// ROWNUM in any comparison: Oracle numbers a row only once it passes the WHERE clause, so a
// condition that fails for ROWNUM k fails for every later row too. The rows kept are the
// first ones for which the condition held with 1, 2, 3 ...

#include "EngineTestSupport.h"

#include "engine/Engine.h"
#include "engine/security/PasswordHash.h"

#include <QtTest>

using namespace engine;

class TestEngineAudit2Rownum : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void literals_data();
    void literals();
    void binds_data();
    void binds();
    void dml_data();
    void dml();

private:
    std::shared_ptr<Session> m_s;
};

void TestEngineAudit2Rownum::initTestCase()
{
    PasswordHash::setIterations(1000);
    m_s = engine::connect(enginetest::connectParams(QStringLiteral("AUDITROWNUM"), QStringLiteral("system"),
                                                    QStringLiteral("manager")));
    enginetest::run(*m_s, {QStringLiteral("CREATE TABLE six (n NUMBER)"),
                           QStringLiteral("INSERT INTO six SELECT LEVEL FROM dual CONNECT BY LEVEL <= 6"),
                           QStringLiteral("COMMIT")});
}

void TestEngineAudit2Rownum::literals_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("rows"); // the rows kept, as "COUNT(*)"

    QTest::newRow("BETWEEN 2 AND 4") << "ROWNUM BETWEEN 2 AND 4"
                                     << "0";
    QTest::newRow("BETWEEN 1 AND 4") << "ROWNUM BETWEEN 1 AND 4"
                                     << "4";
    QTest::newRow("BETWEEN 0 AND 2.5") << "ROWNUM BETWEEN 0 AND 2.5"
                                       << "2";
    QTest::newRow("NOT BETWEEN 3 AND 4") << "ROWNUM NOT BETWEEN 3 AND 4"
                                         << "2";
    QTest::newRow("NOT BETWEEN 7 AND 9") << "ROWNUM NOT BETWEEN 7 AND 9"
                                         << "6";
    QTest::newRow("> 1") << "ROWNUM > 1"
                         << "0";
    QTest::newRow("> 0") << "ROWNUM > 0"
                         << "6";
    QTest::newRow("> -1") << "ROWNUM > -1"
                          << "6";
    QTest::newRow(">= 1") << "ROWNUM >= 1"
                          << "6";
    QTest::newRow(">= 2") << "ROWNUM >= 2"
                          << "0";
    QTest::newRow("= 1") << "ROWNUM = 1"
                         << "1";
    QTest::newRow("= 2") << "ROWNUM = 2"
                         << "0";
    QTest::newRow("!= 3") << "ROWNUM != 3"
                          << "2";
    QTest::newRow("<> 1") << "ROWNUM <> 1"
                          << "0";
    QTest::newRow("^= 2.5") << "ROWNUM ^= 2.5"
                            << "6";
    QTest::newRow("< 3") << "ROWNUM < 3"
                         << "2";
    QTest::newRow("<= 2.5") << "ROWNUM <= 2.5"
                            << "2";
    QTest::newRow("value first") << "3 >= ROWNUM"
                                 << "3";
    QTest::newRow("value first, greater") << "2 < ROWNUM"
                                          << "0";
    QTest::newRow("IN (1, 2, 4)") << "ROWNUM IN (1, 2, 4)"
                                  << "2";
    QTest::newRow("IN (2, 3)") << "ROWNUM IN (2, 3)"
                               << "0";
    QTest::newRow("NOT IN (4, 5)") << "ROWNUM NOT IN (4, 5)"
                                   << "3";
    QTest::newRow("NOT IN with NULL") << "ROWNUM NOT IN (4, NULL)"
                                      << "0";
    QTest::newRow("NOT (> 3)") << "NOT (ROWNUM > 3)"
                               << "3";
    QTest::newRow("NOT (= 1)") << "NOT ROWNUM = 1"
                               << "0";
    QTest::newRow("= NULL") << "ROWNUM = NULL"
                            << "0";
    QTest::newRow("with another condition") << "ROWNUM BETWEEN 1 AND 4 AND n > 2"
                                            << "4";
    QTest::newRow("two cuts") << "ROWNUM <= 5 AND ROWNUM != 4"
                              << "3";
}

void TestEngineAudit2Rownum::literals()
{
    QFETCH(QString, condition);
    QFETCH(QString, rows);
    QCOMPARE(enginetest::outcome(*m_s, QStringLiteral("SELECT COUNT(*) FROM six WHERE ") + condition), rows);
}

void TestEngineAudit2Rownum::binds_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<int>("rows");

    QTest::newRow("> :1 with 1") << "ROWNUM > :1" << QVariantList{1} << 0;
    QTest::newRow("> :1 with 0") << "ROWNUM > :1" << QVariantList{0} << 6;
    QTest::newRow(">= :1 with 1") << "ROWNUM >= :1" << QVariantList{1} << 6;
    QTest::newRow("<> :1 with 4") << "ROWNUM <> :1" << QVariantList{4} << 3;
    QTest::newRow("<> :1 with NULL") << "ROWNUM <> :1" << QVariantList{QVariant()} << 0;
    QTest::newRow("BETWEEN :1 AND :2 from 1") << "ROWNUM BETWEEN :1 AND :2" << QVariantList{1, 3} << 3;
    QTest::newRow("BETWEEN :1 AND :2 from 2") << "ROWNUM BETWEEN :1 AND :2" << QVariantList{2, 3} << 0;
    QTest::newRow("NOT BETWEEN :1 AND :2") << "ROWNUM NOT BETWEEN :1 AND :2" << QVariantList{5, 9} << 4;
    QTest::newRow("<= :1") << "ROWNUM <= :1" << QVariantList{2} << 2;
}

void TestEngineAudit2Rownum::binds()
{
    QFETCH(QString, condition);
    QFETCH(QVariantList, values);
    QFETCH(int, rows);
    auto st = m_s->prepare(QStringLiteral("SELECT n FROM six WHERE ") + condition);
    for (int i = 0; i < values.size(); ++i)
        st->bind(i, values.at(i));
    st->execute();
    int fetched = 0;
    while (st->next())
        ++fetched;
    QCOMPARE(fetched, rows);
}

void TestEngineAudit2Rownum::dml_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("left"); // rows of the copy afterwards

    QTest::newRow("DELETE WHERE ROWNUM > 1 deletes nothing") << "DELETE FROM six_copy WHERE ROWNUM > 1"
                                                             << "6";
    QTest::newRow("DELETE WHERE ROWNUM != 3 deletes two") << "DELETE FROM six_copy WHERE ROWNUM != 3"
                                                          << "4";
    QTest::newRow("UPDATE WHERE ROWNUM BETWEEN 2 AND 3 updates nothing")
        << "UPDATE six_copy SET n = 0 WHERE ROWNUM BETWEEN 2 AND 3"
        << "6";
}

void TestEngineAudit2Rownum::dml()
{
    QFETCH(QString, statement);
    QFETCH(QString, left);
    enginetest::run(*m_s, {QStringLiteral("CREATE TABLE six_copy AS SELECT n FROM six")});
    QCOMPARE(enginetest::outcome(*m_s, statement), QString());
    QCOMPARE(enginetest::outcome(*m_s, QStringLiteral("SELECT COUNT(*) FROM six_copy WHERE n > 0")), left);
    enginetest::run(*m_s, {QStringLiteral("DROP TABLE six_copy")});
}

QTEST_GUILESS_MAIN(TestEngineAudit2Rownum)
#include "tst_engine_audit2_rownum.moc"
