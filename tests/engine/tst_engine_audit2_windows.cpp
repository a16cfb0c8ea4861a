// Analytic RANGE windows over a DATE or TIMESTAMP key: the offset is a number of days or a
// day-to-second interval, and the window holds the rows whose key lies within it.

#include "EngineTestSupport.h"

#include "engine/Engine.h"
#include "engine/security/PasswordHash.h"

#include <QtTest>

using namespace engine;

class TestEngineAudit2Windows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void rangeWindows_data();
    void rangeWindows();

private:
    std::shared_ptr<Session> m_s;
};

void TestEngineAudit2Windows::initTestCase()
{
    PasswordHash::setIterations(1000);
    m_s = engine::connect(enginetest::connectParams(QStringLiteral("AUDITWINDOWS"), QStringLiteral("system"),
                                                    QStringLiteral("manager")));
    enginetest::run(
        *m_s, {QStringLiteral("CREATE TABLE w (d DATE, t TIMESTAMP, v NUMBER)"),
               QStringLiteral("INSERT INTO w VALUES (DATE '2026-01-01', TIMESTAMP '2026-01-01 00:00:00', 1)"),
               QStringLiteral("INSERT INTO w VALUES (TO_DATE('2026-01-02 12:00', 'YYYY-MM-DD HH24:MI'), "
                              "TIMESTAMP '2026-01-02 12:00:00.5', 2)"),
               QStringLiteral("INSERT INTO w VALUES (DATE '2026-01-04', TIMESTAMP '2026-01-04 00:00:00', 3)"),
               QStringLiteral("INSERT INTO w VALUES (DATE '2026-01-05', TIMESTAMP '2026-01-05 00:00:00', 4)"),
               QStringLiteral("COMMIT")});
}

void TestEngineAudit2Windows::rangeWindows_data()
{
    QTest::addColumn<QString>("over");
    QTest::addColumn<QString>("sums"); // SUM(v) of the rows in the order of v

    QTest::newRow("one day") << "ORDER BY d RANGE 1 PRECEDING"
                             << "1/2/3/7";
    QTest::newRow("two days") << "ORDER BY d RANGE 2 PRECEDING"
                              << "1/3/5/7";
    QTest::newRow("a day and a half, bound included") << "ORDER BY d RANGE 1.5 PRECEDING"
                                                      << "1/3/5/7";
    QTest::newRow("BETWEEN days") << "ORDER BY d RANGE BETWEEN 1 PRECEDING AND 1 FOLLOWING"
                                  << "1/2/7/7";
    QTest::newRow("INTERVAL DAY") << "ORDER BY d RANGE INTERVAL '1' DAY PRECEDING"
                                  << "1/2/3/7";
    QTest::newRow("INTERVAL HOUR") << "ORDER BY d RANGE INTERVAL '36' HOUR PRECEDING"
                                   << "1/3/5/7";
    QTest::newRow("INTERVAL DAY TO SECOND")
        << "ORDER BY d RANGE BETWEEN INTERVAL '1 12:00:00' DAY TO SECOND PRECEDING AND CURRENT ROW"
        << "1/3/5/7";
    QTest::newRow("INTERVAL FOLLOWING")
        << "ORDER BY d RANGE BETWEEN CURRENT ROW AND INTERVAL '1' DAY FOLLOWING"
        << "1/2/7/4";
    QTest::newRow("descending key") << "ORDER BY d DESC RANGE 1 PRECEDING"
                                    << "1/2/7/4";
    QTest::newRow("with a partition") << "PARTITION BY MOD(v, 2) ORDER BY d RANGE 3 PRECEDING"
                                      << "1/2/4/6";
    QTest::newRow("TIMESTAMP key, one day") << "ORDER BY t RANGE INTERVAL '1' DAY PRECEDING"
                                            << "1/2/3/7";
    QTest::newRow("TIMESTAMP key, fractions count")
        << "ORDER BY t RANGE INTERVAL '1 12:00:00' DAY TO SECOND PRECEDING"
        << "1/2/5/7";
    QTest::newRow("TIMESTAMP key, days") << "ORDER BY t RANGE 3 PRECEDING"
                                         << "1/3/6/9";
    QTest::newRow("an interval over a number: ORA-00902") << "ORDER BY v RANGE INTERVAL '1' DAY PRECEDING"
                                                          << "ORA-00902";
    QTest::newRow("year-to-month: unsupported") << "ORDER BY d RANGE INTERVAL '1' MONTH PRECEDING"
                                                << "ORA-03001";
}

void TestEngineAudit2Windows::rangeWindows()
{
    QFETCH(QString, over);
    QFETCH(QString, sums);
    QCOMPARE(
        enginetest::outcome(
            *m_s, QStringLiteral("SELECT s FROM (SELECT v, SUM(v) OVER (%1) s FROM w) ORDER BY v").arg(over)),
        sums);
}

QTEST_GUILESS_MAIN(TestEngineAudit2Windows)
#include "tst_engine_audit2_windows.moc"
