// Analytic RANGE windows over a DATE or TIMESTAMP key: the offset is a number of days or a
// day-to-second interval, and the window holds the rows whose key lies within it. And Oracle's
// rules of analytic functions: DISTINCT over a partition, the shapes of a frame, the functions
// that need an ORDER BY, no window function inside another's window.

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
    void analyticRules_data();
    void analyticRules();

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
               // one value in two storage forms (5 and 5.0), a repeated value, a NULL, text
               QStringLiteral("CREATE TABLE an (id NUMBER, g NUMBER, v NUMBER, s VARCHAR2(10))"),
               QStringLiteral("INSERT INTO an VALUES (1, 1, 10, 'x')"),
               QStringLiteral("INSERT INTO an VALUES (2, 1, 10, 'x')"),
               QStringLiteral("INSERT INTO an VALUES (3, 1, 20, 'y')"),
               QStringLiteral("INSERT INTO an VALUES (4, 2, 5, 'x')"),
               QStringLiteral("INSERT INTO an VALUES (5, 2, NULL, NULL)"),
               QStringLiteral("INSERT INTO an VALUES (6, 2, 5.0, 'z')"),
               QStringLiteral("INSERT INTO an VALUES (7, 3, 1234567890123456789012345, 'x')"),
               QStringLiteral("INSERT INTO an VALUES (8, 3, 1234567890123456789012345.0, 'x')"),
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

void TestEngineAudit2Windows::analyticRules_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("values"); // the call's value on each row of an in the order of id

    // DISTINCT over whole partitions
    QTest::newRow("COUNT DISTINCT per partition") << "COUNT(DISTINCT v) OVER (PARTITION BY g)"
                                                  << "2/2/2/1/1/1/1/1";
    QTest::newRow("COUNT DISTINCT of text") << "COUNT(DISTINCT s) OVER (PARTITION BY g)"
                                            << "2/2/2/2/2/2/1/1";
    QTest::newRow("COUNT DISTINCT over everything") << "COUNT(DISTINCT v) OVER ()"
                                                    << "4/4/4/4/4/4/4/4";
    QTest::newRow("SUM DISTINCT") << "SUM(DISTINCT v) OVER (PARTITION BY g)"
                                  << "30/30/30/5/5/5/1234567890123456789012345/1234567890123456789012345";
    QTest::newRow("AVG DISTINCT") << "AVG(DISTINCT v) OVER (PARTITION BY g)"
                                  << "15/15/15/5/5/5/1234567890123456789012345/1234567890123456789012345";
    QTest::newRow("COUNT DISTINCT of an empty partition") << "COUNT(DISTINCT v) OVER (PARTITION BY s)"
                                                          << "3/3/1/3/0/1/3/3";
    QTest::newRow("DISTINCT with an ORDER BY: ORA-30487")
        << "COUNT(DISTINCT v) OVER (PARTITION BY g ORDER BY id)"
        << "ORA-30487";
    // frames
    QTest::newRow("RANGE offset over two keys: ORA-30486")
        << "SUM(v) OVER (ORDER BY v, id RANGE BETWEEN 1 PRECEDING AND CURRENT ROW)"
        << "ORA-30486";
    QTest::newRow("RANGE without offset over two keys")
        << "COUNT(*) OVER (ORDER BY g, id RANGE BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW)"
        << "1/2/3/4/5/6/7/8";
    QTest::newRow("frame ending before it begins: ORA-30486")
        << "SUM(v) OVER (ORDER BY id ROWS BETWEEN CURRENT ROW AND 1 PRECEDING)"
        << "ORA-30486";
    QTest::newRow("frame from UNBOUNDED FOLLOWING: ORA-30486")
        << "SUM(v) OVER (ORDER BY id ROWS BETWEEN UNBOUNDED FOLLOWING AND UNBOUNDED FOLLOWING)"
        << "ORA-30486";
    QTest::newRow("frame from a row after: ORA-30486") << "COUNT(*) OVER (ORDER BY id ROWS 2 FOLLOWING)"
                                                       << "ORA-30486";
    QTest::newRow("frame between two rows before")
        << "COUNT(*) OVER (ORDER BY id ROWS BETWEEN 2 PRECEDING AND 1 PRECEDING)"
        << "0/1/2/2/2/2/2/2";
    // the functions that need an ORDER BY
    QTest::newRow("RANK") << "RANK() OVER ()"
                          << "ORA-30485";
    QTest::newRow("DENSE_RANK") << "DENSE_RANK() OVER (PARTITION BY g)"
                                << "ORA-30485";
    QTest::newRow("ROW_NUMBER") << "ROW_NUMBER() OVER ()"
                                << "ORA-30485";
    QTest::newRow("PERCENT_RANK") << "PERCENT_RANK() OVER ()"
                                  << "ORA-30485";
    QTest::newRow("CUME_DIST") << "CUME_DIST() OVER (PARTITION BY g)"
                               << "ORA-30485";
    QTest::newRow("NTILE") << "NTILE(2) OVER ()"
                           << "ORA-30485";
    QTest::newRow("LAG") << "LAG(v) OVER ()"
                         << "ORA-30485";
    QTest::newRow("LEAD") << "LEAD(v) OVER (PARTITION BY g)"
                          << "ORA-30485";
    QTest::newRow("FIRST_VALUE needs none") << "FIRST_VALUE(g) OVER ()"
                                            << "1/1/1/1/1/1/1/1";
    // a window function inside another's window
    QTest::newRow("in an argument") << "SUM(ROW_NUMBER() OVER (ORDER BY id)) OVER ()"
                                    << "ORA-30483";
    QTest::newRow("in an ORDER BY") << "RANK() OVER (ORDER BY ROW_NUMBER() OVER (ORDER BY id))"
                                    << "ORA-30483";
    QTest::newRow("in a PARTITION BY") << "COUNT(*) OVER (PARTITION BY RANK() OVER (ORDER BY g))"
                                       << "ORA-30483";
    QTest::newRow("in a subquery of the argument")
        << "SUM((SELECT COUNT(*) OVER () FROM dual)) OVER (PARTITION BY g)"
        << "3/3/3/3/3/3/2/2";
}

void TestEngineAudit2Windows::analyticRules()
{
    QFETCH(QString, call);
    QFETCH(QString, values);
    QCOMPARE(enginetest::outcome(*m_s, QStringLiteral("SELECT %1 FROM an ORDER BY id").arg(call)), values);
}

QTEST_GUILESS_MAIN(TestEngineAudit2Windows)
#include "tst_engine_audit2_windows.moc"
