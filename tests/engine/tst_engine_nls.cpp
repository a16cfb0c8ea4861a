// The session's national language settings: numeric characters in number format models and
// TO_NUMBER, a territory's derived defaults, the month and day names of the date languages,
// the NLS parameter argument of the conversion functions, ORA-12705 for what is not shipped,
// and the NLS views. Expected values are the SQL Language Reference's examples where it
// gives them.

#include "EngineTestSupport.h"

#include "engine/Engine.h"
#include "engine/security/PasswordHash.h"

#include <QtTest>

using namespace engine;
using namespace Qt::StringLiterals;

using enginetest::outcome;

class TestEngineNls : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void settings_data();
    void settings();
    void sessionParametersFollowTheSession();

private:
    std::shared_ptr<Session> connectFresh();
};

void TestEngineNls::initTestCase()
{
    PasswordHash::setIterations(1000);
    auto sys = engine::connect(enginetest::connectParams(QStringLiteral("NLS"), QStringLiteral("system"),
                                                         QStringLiteral("manager")));
    for (const char *sql : {"CREATE USER nls IDENTIFIED BY nls", "GRANT CONNECT, RESOURCE TO nls"})
        sys->execute(QString::fromLatin1(sql));
}

std::shared_ptr<Session> TestEngineNls::connectFresh()
{
    return engine::connect(
        enginetest::connectParams(QStringLiteral("NLS"), QStringLiteral("nls"), QStringLiteral("nls")));
}

void TestEngineNls::settings_data()
{
    QTest::addColumn<QStringList>("alter"); // ALTER SESSION ... SET clauses, in order
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");

    // NLS_NUMERIC_CHARACTERS: D and G follow it; '.' and ',' are themselves
    QTest::newRow("D and G by default")
        << QStringList() << "SELECT TO_CHAR(1234567.891, '9G999G999D99') FROM dual"
        << " 1,234,567.89";
    QTest::newRow("D and G with ',.'") << QStringList{"NLS_NUMERIC_CHARACTERS = ',.'"}
                                       << "SELECT TO_CHAR(1234567.891, '9G999G999D99') FROM dual"
                                       << " 1.234.567,89";
    QTest::newRow("period and comma stay")
        << QStringList{"NLS_NUMERIC_CHARACTERS = ',.'"} << "SELECT TO_CHAR(1234.5, '9,999.99') FROM dual"
        << " 1,234.50";
    QTest::newRow("TO_NUMBER with D and G") << QStringList{"NLS_NUMERIC_CHARACTERS = ', '"}
                                            << "SELECT TO_NUMBER('1 234,5', '9G999D9') * 2 FROM dual"
                                            << "2469";
    QTest::newRow("TO_NUMBER without a format reads the decimal character")
        << QStringList{"NLS_NUMERIC_CHARACTERS = ',.'"} << "SELECT TO_NUMBER('1,5') * 2 FROM dual"
        << "3";
    QTest::newRow("TO_NUMBER without a format refuses the period")
        << QStringList{"NLS_NUMERIC_CHARACTERS = ',.'"} << "SELECT TO_NUMBER('1.5') FROM dual"
        << "ORA-01722";
    QTest::newRow("TO_CHAR without a format writes the decimal character")
        << QStringList{"NLS_NUMERIC_CHARACTERS = ',.'"} << "SELECT TO_CHAR(-1.25) FROM dual"
        << "-1,25";
    QTest::newRow("numeric characters that are not two")
        << QStringList{"NLS_NUMERIC_CHARACTERS = '..'"} << "SELECT 1 FROM dual"
        << "ORA-12705";
    QTest::newRow("a digit is no numeric character")
        << QStringList{"NLS_NUMERIC_CHARACTERS = '1,'"} << "SELECT 1 FROM dual"
        << "ORA-12705";

    // the NLS parameter argument (the reference's examples of TO_CHAR and TO_NUMBER)
    QTest::newRow("TO_CHAR with currency and numeric characters")
        << QStringList()
        << "SELECT TO_CHAR(-10000, 'L99G999D99MI', 'NLS_NUMERIC_CHARACTERS = '',.'' "
           "NLS_CURRENCY = ''AusDollars'' ') FROM dual"
        << "AusDollars10.000,00-";
    QTest::newRow("TO_NUMBER with currency and numeric characters")
        << QStringList()
        << "SELECT TO_NUMBER('-AusDollars100', 'L9G999', 'NLS_NUMERIC_CHARACTERS = '',.'' "
           "NLS_CURRENCY = ''AusDollars'' ') FROM dual"
        << "-100";
    QTest::newRow("ISO currency of a territory")
        << QStringList() << "SELECT TO_CHAR(100, 'FMC999', 'NLS_ISO_CURRENCY = GERMANY') FROM dual"
        << "EUR100";
    QTest::newRow("unknown NLS parameter in the argument")
        << QStringList() << "SELECT TO_CHAR(1, '9', 'NLS_NOTHING = 1') FROM dual"
        << "ORA-12702";
    QTest::newRow("unshipped date language in the argument")
        << QStringList()
        << "SELECT TO_CHAR(DATE '2013-06-17', 'Month', 'NLS_DATE_LANGUAGE = KLINGON') FROM dual"
        << "ORA-12702";

    // NLS_TERRITORY and what it brings
    QTest::newRow("GERMANY: numeric characters")
        << QStringList{"NLS_TERRITORY = GERMANY"} << "SELECT TO_CHAR(1234.5, '9G999D9') FROM dual"
        << " 1.234,5";
    QTest::newRow("FRANCE: numeric characters")
        << QStringList{"NLS_TERRITORY = FRANCE"} << "SELECT TO_CHAR(1234.5, 'FM9G999D9') FROM dual"
        << "1 234,5";
    QTest::newRow("AMERICA: date format") << QStringList{"NLS_TERRITORY = GERMANY", "NLS_TERRITORY = AMERICA"}
                                          << "SELECT TO_CHAR(DATE '2013-06-17') FROM dual"
                                          << "17-JUN-13";
    QTest::newRow("GERMANY: date format")
        << QStringList{"NLS_TERRITORY = GERMANY"} << "SELECT TO_CHAR(DATE '2013-06-17') FROM dual"
        << "17.06.13";
    QTest::newRow("JAPAN: date format")
        << QStringList{"NLS_TERRITORY = JAPAN"} << "SELECT TO_CHAR(DATE '2013-06-17') FROM dual"
        << "13-06-17";
    QTest::newRow("FRANCE: date format")
        << QStringList{"NLS_TERRITORY = FRANCE"} << "SELECT TO_CHAR(DATE '2013-06-17') FROM dual"
        << "17/06/13";
    QTest::newRow("UNITED KINGDOM: timestamp format")
        << QStringList{"NLS_TERRITORY = 'UNITED KINGDOM'"}
        << "SELECT TO_CHAR(TIMESTAMP '2013-06-17 14:05:06.5') FROM dual"
        << "17-JUN-13 14.05.06.500000";
    QTest::newRow("a date format set after the territory holds")
        << QStringList{"NLS_TERRITORY = GERMANY", "NLS_DATE_FORMAT = 'YYYY-MM-DD'"}
        << "SELECT TO_CHAR(DATE '2013-06-17') FROM dual"
        << "2013-06-17";
    QTest::newRow("JAPAN: local currency")
        << QStringList{"NLS_TERRITORY = JAPAN"} << "SELECT TO_CHAR(100, 'FML999') FROM dual" << u"￥100"_s;
    QTest::newRow("UNITED KINGDOM: local currency") << QStringList{"NLS_TERRITORY = 'UNITED KINGDOM'"}
                                                    << "SELECT TO_CHAR(100, 'FML999') FROM dual" << u"£100"_s;
    QTest::newRow("NLS_CURRENCY of its own") << QStringList{"NLS_TERRITORY = GERMANY", "NLS_CURRENCY = 'DM'"}
                                             << "SELECT TO_CHAR(100, 'FML999') FROM dual"
                                             << "DM100";
    // 2013-06-17 is a Monday: day 2 of the week where it starts on Sunday, day 1 where on Monday
    QTest::newRow("AMERICA: D counts from Sunday")
        << QStringList() << "SELECT TO_CHAR(DATE '2013-06-17', 'D') FROM dual"
        << "2";
    QTest::newRow("GERMANY: D counts from Monday")
        << QStringList{"NLS_TERRITORY = GERMANY"} << "SELECT TO_CHAR(DATE '2013-06-17', 'D') FROM dual"
        << "1";
    QTest::newRow("AMERICA: TRUNC to the week's first day")
        << QStringList() << "SELECT TO_CHAR(TRUNC(DATE '2013-06-19', 'D'), 'YYYY-MM-DD') FROM dual"
        << "2013-06-16";
    QTest::newRow("UNITED KINGDOM: TRUNC to the week's first day")
        << QStringList{"NLS_TERRITORY = 'UNITED KINGDOM'"}
        << "SELECT TO_CHAR(TRUNC(DATE '2013-06-19', 'DAY'), 'YYYY-MM-DD') FROM dual"
        << "2013-06-17";
    // IW is ISO's week and WW counts from 1 January, whatever the territory
    QTest::newRow("IW and WW in AMERICA")
        << QStringList() << "SELECT TO_CHAR(DATE '2012-01-01', 'IW WW') FROM dual"
        << "52 01";
    QTest::newRow("IW and WW in GERMANY")
        << QStringList{"NLS_TERRITORY = GERMANY"} << "SELECT TO_CHAR(DATE '2012-01-01', 'IW WW') FROM dual"
        << "52 01";
    QTest::newRow("unknown territory") << QStringList{"NLS_TERRITORY = ATLANTIS"} << "SELECT 1 FROM dual"
                                       << "ORA-12705";

    // NLS_DATE_LANGUAGE
    QTest::newRow("GERMAN names")
        << QStringList{"NLS_DATE_LANGUAGE = GERMAN"}
        << "SELECT TO_CHAR(DATE '2013-03-05', 'FMDay, DD. Month YYYY / DY MON') FROM dual"
        << u"Dienstag, 5. März 2013 / DI MRZ"_s;
    QTest::newRow("FRENCH names")
        << QStringList{"NLS_DATE_LANGUAGE = FRENCH"}
        << "SELECT TO_CHAR(DATE '2013-02-05', 'FMDay DD Month YYYY / DY MON') FROM dual"
        << u"Mardi 5 Février 2013 / MAR. FÉVR."_s;
    QTest::newRow("ENGLISH names") << QStringList{"NLS_DATE_LANGUAGE = ENGLISH"}
                                   << "SELECT TO_CHAR(DATE '2013-02-05', 'FMDay Month') FROM dual"
                                   << "Tuesday February";
    QTest::newRow("NLS_LANGUAGE brings its date language")
        << QStringList{"NLS_LANGUAGE = GERMAN"} << "SELECT TO_CHAR(DATE '2013-12-24', 'FMMonth') FROM dual"
        << "Dezember";
    QTest::newRow("TO_DATE reads GERMAN names")
        << QStringList{"NLS_DATE_LANGUAGE = GERMAN"}
        << "SELECT TO_CHAR(TO_DATE('5 märz 2013', 'DD MONTH YYYY'), 'YYYY-MM-DD') FROM dual"
        << "2013-03-05";
    QTest::newRow("TO_DATE reads FRENCH abbreviations")
        << QStringList{"NLS_DATE_LANGUAGE = FRENCH"}
        << "SELECT TO_CHAR(TO_DATE('17-JUIN-2013', 'DD-MON-YYYY'), 'YYYY-MM-DD') FROM dual"
        << "2013-06-17";
    QTest::newRow("the argument overrides the session")
        << QStringList{"NLS_DATE_LANGUAGE = FRENCH"}
        << "SELECT TO_CHAR(TO_DATE('5 MRZ 2013', 'DD MON YYYY', 'NLS_DATE_LANGUAGE = GERMAN'), 'FMMonth', "
           "'NLS_DATE_LANGUAGE = AMERICAN') FROM dual"
        << "March";
    QTest::newRow("NEXT_DAY in GERMAN")
        << QStringList{"NLS_DATE_LANGUAGE = GERMAN"}
        << "SELECT TO_CHAR(NEXT_DAY(DATE '2013-06-17', 'FREITAG'), 'YYYY-MM-DD') FROM dual"
        << "2013-06-21";
    QTest::newRow("unshipped date language")
        << QStringList{"NLS_DATE_LANGUAGE = KLINGON"} << "SELECT 1 FROM dual"
        << "ORA-12705";
    QTest::newRow("unshipped language") << QStringList{"NLS_LANGUAGE = SPANISH"} << "SELECT 1 FROM dual"
                                        << "ORA-12705";

    // the NLS views
    QTest::newRow("session parameters in Oracle's order")
        << QStringList{"NLS_TERRITORY = GERMANY"}
        << "SELECT parameter || '=' || value FROM nls_session_parameters WHERE ROWNUM <= 8"
        << u"NLS_LANGUAGE=AMERICAN/NLS_TERRITORY=GERMANY/NLS_CURRENCY=€/NLS_ISO_CURRENCY=GERMANY/"
           "NLS_NUMERIC_CHARACTERS=,./NLS_CALENDAR=GREGORIAN/NLS_DATE_FORMAT=DD.MM.RR/NLS_DATE_LANGUAGE=AMERICAN"_s;
    QTest::newRow("session parameters: all of them")
        << QStringList() << "SELECT COUNT(*), COUNT(value) FROM nls_session_parameters"
        << "17|17";
    QTest::newRow("session's time stamp with time zone format")
        << QStringList()
        << "SELECT value FROM nls_session_parameters WHERE parameter = 'NLS_TIMESTAMP_TZ_FORMAT'"
        << "DD-MON-RR HH.MI.SSXFF AM TZR";
    QTest::newRow("time stamp with time zone format as the session set it")
        << QStringList{"NLS_TIMESTAMP_TZ_FORMAT = 'YYYY-MM-DD HH24:MI:SS TZH:TZM'"}
        << "SELECT value FROM nls_session_parameters WHERE parameter = 'NLS_TIMESTAMP_TZ_FORMAT'"
        << "YYYY-MM-DD HH24:MI:SS TZH:TZM";
    QTest::newRow("database parameters")
        << QStringList{"NLS_TERRITORY = JAPAN"}
        << "SELECT COUNT(*), MAX(DECODE(parameter, 'NLS_TERRITORY', value)), "
           "MAX(DECODE(parameter, 'NLS_CHARACTERSET', value)) FROM nls_database_parameters"
        << "20|AMERICA|AL32UTF8";
    QTest::newRow("instance parameters")
        << QStringList() << "SELECT COUNT(*), COUNT(value) FROM nls_instance_parameters"
        << "17|5";
    QTest::newRow("public synonyms of the views") << QStringList()
                                                  << "SELECT COUNT(*) FROM all_synonyms WHERE owner = "
                                                     "'PUBLIC' AND synonym_name LIKE 'NLS\\_%' ESCAPE '\\'"
                                                  << "3";
}

void TestEngineNls::settings()
{
    QFETCH(QStringList, alter);
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    auto s = connectFresh();
    QString got;
    for (const QString &setting : std::as_const(alter)) {
        got = outcome(*s, QStringLiteral("ALTER SESSION SET ") + setting);
        if (!got.isEmpty())
            break;
    }
    if (got.isEmpty())
        got = outcome(*s, sql);
    QCOMPARE(got, expected);
}

// The views read the session's values when they are queried, not when they were first read.
void TestEngineNls::sessionParametersFollowTheSession()
{
    auto s = connectFresh();
    const QString sql =
        QStringLiteral("SELECT value FROM nls_session_parameters WHERE parameter = 'NLS_NUMERIC_CHARACTERS'");
    QCOMPARE(outcome(*s, sql), QStringLiteral(".,"));
    s->execute(QStringLiteral("ALTER SESSION SET NLS_NUMERIC_CHARACTERS = ', '"));
    QCOMPARE(outcome(*s, sql), QStringLiteral(", "));
    s->execute(QStringLiteral("ALTER SESSION SET NLS_TERRITORY = GERMANY"));
    QCOMPARE(outcome(*s, sql), QStringLiteral(",."));
    auto sys = engine::connect(enginetest::connectParams(QStringLiteral("NLS"), QStringLiteral("system"),
                                                         QStringLiteral("manager")));
    sys->execute(QStringLiteral("ALTER SESSION SET NLS_TERRITORY = 'UNITED KINGDOM'"));
    QCOMPARE(outcome(*sys, QStringLiteral("SELECT value FROM v$parameter WHERE name IN ('nls_territory', "
                                          "'nls_timestamp_format') ORDER BY name")),
             QStringLiteral("UNITED KINGDOM/DD-MON-RR HH24.MI.SSXFF"));
}

QTEST_GUILESS_MAIN(TestEngineNls)
#include "tst_engine_nls.moc"
