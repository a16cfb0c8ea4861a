// Implicit conversions between text and numbers follow NLS_NUMERIC_CHARACTERS, as TO_CHAR and
// TO_NUMBER without a format do; number literals of a statement are the statement's own.

#include "EngineTestSupport.h"

#include "engine/Engine.h"
#include "engine/security/PasswordHash.h"

#include <QtTest>

using namespace engine;

class TestEngineAudit2Nls : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void implicitConversions_data();
    void implicitConversions();

private:
    std::shared_ptr<Session> m_s;
};

void TestEngineAudit2Nls::initTestCase()
{
    PasswordHash::setIterations(1000);
    m_s = engine::connect(enginetest::connectParams(QStringLiteral("AUDITNLS"), QStringLiteral("system"),
                                                    QStringLiteral("manager")));
    enginetest::run(*m_s, {QStringLiteral("CREATE TABLE conv (v NUMBER, t VARCHAR2(10))")});
}

void TestEngineAudit2Nls::implicitConversions_data()
{
    QTest::addColumn<QString>("session"); // an ALTER SESSION before the statement
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("expected");

    const QString germany = QStringLiteral("ALTER SESSION SET NLS_TERRITORY = GERMANY");
    const QString america = QStringLiteral("ALTER SESSION SET NLS_TERRITORY = AMERICA");
    const QString commaPoint = QStringLiteral("ALTER SESSION SET NLS_NUMERIC_CHARACTERS = ',.'");
    QTest::newRow("concatenation") << germany << "SELECT 'x' || 0.5 FROM dual"
                                   << "x,5";
    QTest::newRow("TO_CHAR without a format") << germany << "SELECT TO_CHAR(2.25) FROM dual"
                                              << "2,25";
    QTest::newRow("TO_NUMBER without a format") << germany << "SELECT TO_NUMBER('1,5') * 2 FROM dual"
                                                << "3";
    QTest::newRow("text in arithmetic") << germany << "SELECT '1,5' + 1 FROM dual"
                                        << "2.5";
    QTest::newRow("the point is no decimal then") << germany << "SELECT '1.5' + 1 FROM dual"
                                                  << "ORA-01722";
    QTest::newRow("literals are the statement's") << germany << "SELECT 1.5 + 1 FROM dual"
                                                  << "2.5";
    QTest::newRow("text into a NUMBER column") << germany << "INSERT INTO conv (v) VALUES ('2,5')"
                                               << "";
    QTest::newRow("a NUMBER into a text column") << germany << "INSERT INTO conv (t) VALUES (3.75)"
                                                 << "";
    QTest::newRow("both stored") << america
                                 << "SELECT v, t FROM conv WHERE v IS NOT NULL OR t IS NOT NULL ORDER BY v"
                                 << "2.5|/|3,75";
    QTest::newRow("comparison with text") << germany << "SELECT COUNT(*) FROM conv WHERE v = '2,5'"
                                          << "1";
    QTest::newRow("the parameter itself") << commaPoint << "SELECT 'x' || 0.25 FROM dual"
                                          << "x,25";
    QTest::newRow("AMERICA again") << america << "SELECT 'x' || 0.5, '1.5' + 1 FROM dual"
                                   << "x.5|2.5";
    QTest::newRow("the comma refused in AMERICA") << america << "SELECT '1,5' + 1 FROM dual"
                                                  << "ORA-01722";
}

void TestEngineAudit2Nls::implicitConversions()
{
    QFETCH(QString, session);
    QFETCH(QString, statement);
    QFETCH(QString, expected);
    m_s->execute(session);
    QCOMPARE(enginetest::outcome(*m_s, statement), expected);
}

QTEST_GUILESS_MAIN(TestEngineAudit2Nls)
#include "tst_engine_audit2_nls.moc"
