// Implicit conversions between text and numbers follow NLS_NUMERIC_CHARACTERS, as TO_CHAR and
// TO_NUMBER without a format do, in SQL and in PL/SQL; number literals are the statement's own.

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
    void plsqlConversions_data();
    void plsqlConversions();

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

// PL/SQL converts between text and numbers as SQL does, with the session's decimal character;
// its literals are its own.
void TestEngineAudit2Nls::plsqlConversions_data()
{
    QTest::addColumn<QString>("session"); // an ALTER SESSION before the block
    QTest::addColumn<QString>("block");   // gives :R
    QTest::addColumn<QString>("expected");

    const QString america = QStringLiteral("ALTER SESSION SET NLS_TERRITORY = AMERICA");
    const QString commaPoint = QStringLiteral("ALTER SESSION SET NLS_NUMERIC_CHARACTERS = ',.'");
    QTest::newRow("text as a NUMBER's initial value")
        << commaPoint << "DECLARE n NUMBER := '7,5'; BEGIN :R := CASE WHEN n = 7.5 THEN 'ok' END; END;"
        << "ok";
    QTest::newRow("a number assigned to text")
        << commaPoint << "DECLARE s VARCHAR2(10); BEGIN s := 7.5; :R := s; END;"
        << "7,5";
    QTest::newRow("concatenation and arithmetic on text")
        << commaPoint << "BEGIN :R := 'x' || 0.25 || '|' || ('1,5' + 1); END;"
        << "x,25|2,5";
    QTest::newRow("DBMS_OUTPUT's text")
        << commaPoint
        << "DECLARE l VARCHAR2(100); s INTEGER; BEGIN DBMS_OUTPUT.ENABLE; DBMS_OUTPUT.PUT_LINE(-0.5); "
           "DBMS_OUTPUT.GET_LINE(l, s); :R := l; END;"
        << "-,5";
    QTest::newRow("text compared with a number")
        << commaPoint << "BEGIN :R := CASE WHEN '2,50' = 2.5 THEN 'equal' END; END;"
        << "equal";
    QTest::newRow("the point is no decimal then")
        << commaPoint << "DECLARE n NUMBER; BEGIN n := '7.5'; END;"
        << "ORA-06502: PL/SQL: numeric or value error: character to number conversion error\n"
           "ORA-06512: at line 1";
    QTest::newRow("AMERICA again")
        << america << "DECLARE n NUMBER := '7.5'; s VARCHAR2(5) := 0.5; BEGIN :R := n || ' ' || s; END;"
        << "7.5 .5";
}

void TestEngineAudit2Nls::plsqlConversions()
{
    QFETCH(QString, session);
    QFETCH(QString, block);
    QFETCH(QString, expected);
    m_s->execute(session);
    QCOMPARE(enginetest::runForR(*m_s, block), expected);
}

QTEST_GUILESS_MAIN(TestEngineAudit2Nls)
#include "tst_engine_audit2_nls.moc"
