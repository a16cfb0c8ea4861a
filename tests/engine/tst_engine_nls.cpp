// The session's national language settings: numeric characters in number format models and
// TO_NUMBER, a territory's derived defaults, the month and day names of the date languages,
// the NLS parameter argument of the conversion functions, ORA-12705 for what is not shipped,
// date formats checked when they are set, the length semantics of new columns and the NLS views. Expected
// values are the SQL Language Reference's examples where it gives them.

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
    void refusedSettingsKeepTheSession_data();
    void refusedSettingsKeepTheSession();
    void refusedNlsArgumentInOraclesWords();
    void lengthSemantics_data();
    void lengthSemantics();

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
    QTest::newRow("TO_TIMESTAMP's argument overrides the session")
        << QStringList{"NLS_DATE_LANGUAGE = FRENCH"}
        << "SELECT TO_CHAR(TO_TIMESTAMP('5 MRZ 2013 10:11:12.5', 'DD MON YYYY HH24:MI:SS.FF', "
           "'NLS_DATE_LANGUAGE = GERMAN'), 'YYYY-MM-DD HH24:MI:SS.FF3') FROM dual"
        << "2013-03-05 10:11:12.500";
    QTest::newRow("TO_TIMESTAMP_TZ's argument overrides the session")
        << QStringList{"NLS_DATE_LANGUAGE = FRENCH"}
        << "SELECT TO_CHAR(TO_TIMESTAMP_TZ('5 MRZ 2013 10:11:12 +02:00', 'DD MON YYYY HH24:MI:SS TZH:TZM', "
           "'NLS_DATE_LANGUAGE = GERMAN'), 'YYYY-MM-DD HH24:MI:SS TZH:TZM') FROM dual"
        << "2013-03-05 10:11:12 +02:00";
    QTest::newRow("TO_TIMESTAMP with an unshipped language")
        << QStringList{}
        << "SELECT TO_TIMESTAMP('5 MAR 2013', 'DD MON YYYY', 'NLS_DATE_LANGUAGE = KLINGON') FROM dual"
        << "ORA-12702";
    QTest::newRow("NEXT_DAY in GERMAN")
        << QStringList{"NLS_DATE_LANGUAGE = GERMAN"}
        << "SELECT TO_CHAR(NEXT_DAY(DATE '2013-06-17', 'FREITAG'), 'YYYY-MM-DD') FROM dual"
        << "2013-06-21";
    QTest::newRow("unshipped date language")
        << QStringList{"NLS_DATE_LANGUAGE = KLINGON"} << "SELECT 1 FROM dual"
        << "ORA-12705";
    QTest::newRow("unshipped language") << QStringList{"NLS_LANGUAGE = SPANISH"} << "SELECT 1 FROM dual"
                                        << "ORA-12705";

    // date and time stamp formats: checked by ALTER SESSION, then used
    QTest::newRow("unknown element in the date format")
        << QStringList{"NLS_DATE_FORMAT = 'XYZQ'"} << "SELECT 1 FROM dual"
        << "ORA-01821";
    QTest::newRow("fraction in the date format")
        << QStringList{"NLS_DATE_FORMAT = 'YYYY-MM-DD HH24:MI:SS.FF'"} << "SELECT 1 FROM dual"
        << "ORA-01821";
    QTest::newRow("unterminated quoted text in the date format")
        << QStringList{"NLS_DATE_FORMAT = 'YYYY\"-MM'"} << "SELECT 1 FROM dual"
        << "ORA-01821";
    QTest::newRow("date format with quoted text")
        << QStringList{u"NLS_DATE_FORMAT = 'FMYYYY\"年\"MM\"月\"DD\"日\"'"_s}
        << "SELECT TO_CHAR(DATE '2013-06-17') FROM dual" << u"2013年6月17日"_s;
    QTest::newRow("fraction in the time stamp format")
        << QStringList{"NLS_TIMESTAMP_FORMAT = 'YYYY-MM-DD HH24:MI:SS.FF3'"}
        << "SELECT TO_CHAR(TIMESTAMP '2013-06-17 10:11:12.5') FROM dual"
        << "2013-06-17 10:11:12.500";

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
    QTest::newRow("length semantics by default")
        << QStringList()
        << "SELECT value FROM nls_session_parameters WHERE parameter = 'NLS_LENGTH_SEMANTICS'"
        << "BYTE";
    QTest::newRow("length semantics as the session set it")
        << QStringList{"NLS_LENGTH_SEMANTICS = 'CHAR'"}
        << "SELECT value FROM nls_session_parameters WHERE parameter = 'NLS_LENGTH_SEMANTICS'"
        << "CHAR";
    QTest::newRow("length semantics set back")
        << QStringList{"NLS_LENGTH_SEMANTICS = char", "NLS_LENGTH_SEMANTICS = BYTE"}
        << "SELECT value FROM nls_session_parameters WHERE parameter = 'NLS_LENGTH_SEMANTICS'"
        << "BYTE";
    QTest::newRow("unknown length semantics")
        << QStringList{"NLS_LENGTH_SEMANTICS = CHARS"} << "SELECT 1 FROM dual"
        << "ORA-12705";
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
    sys->execute(QStringLiteral("ALTER SESSION SET NLS_LENGTH_SEMANTICS = CHAR"));
    QCOMPARE(
        outcome(*sys, QStringLiteral("SELECT value FROM v$parameter WHERE name = 'nls_length_semantics'")),
        QStringLiteral("CHAR"));
}

// A setting ALTER SESSION refuses leaves the session's value as it was, in Oracle's words in
// either language of messages.
void TestEngineNls::refusedSettingsKeepTheSession_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("japanese");

    const QString notRecognized = u"ORA-01821: date format not recognized"_s;
    const QString notRecognizedJa = u"ORA-01821: 日付書式を認識できません。"_s;
    QTest::newRow("date format") << "NLS_DATE_FORMAT = 'XYZQ'"
                                 << "NLS_DATE_FORMAT" << notRecognized << notRecognizedJa;
    QTest::newRow("time stamp format") << "NLS_TIMESTAMP_FORMAT = 'DD-MON-RR ZZ'"
                                       << "NLS_TIMESTAMP_FORMAT" << notRecognized << notRecognizedJa;
    QTest::newRow("length semantics")
        << "NLS_LENGTH_SEMANTICS = 'WORD'"
        << "NLS_LENGTH_SEMANTICS"
        << "ORA-12705: Cannot access NLS data files or invalid environment specified"
        << u"ORA-12705: NLSデータにアクセスできないか、無効な環境が指定されました。"_s;
}

void TestEngineNls::refusedSettingsKeepTheSession()
{
    QFETCH(QString, setting);
    QFETCH(QString, parameter);
    QFETCH(QString, english);
    QFETCH(QString, japanese);
    for (const QString &language : {u"AMERICAN"_s, u"JAPANESE"_s}) {
        auto s = connectFresh();
        s->execute(QStringLiteral("ALTER SESSION SET NLS_LANGUAGE = ") + language);
        const QString value = QStringLiteral("SELECT value FROM nls_session_parameters WHERE parameter = '") +
                              parameter + u'\'';
        const QString before = outcome(*s, value);
        QString message;
        QCOMPARE(outcome(*s, QStringLiteral("ALTER SESSION SET ") + setting, &message).left(4), u"ORA-"_s);
        QCOMPARE(message, language == QLatin1String("JAPANESE") ? japanese : english);
        QCOMPARE(outcome(*s, value), before);
        QVERIFY(!outcome(*s, QStringLiteral("SELECT TO_CHAR(SYSDATE), TO_CHAR(SYSTIMESTAMP) FROM dual"))
                     .startsWith(u"ORA-"_s));
    }
}

// A conversion function's NLS argument it cannot read is refused with Oracle's message, in either language.
void TestEngineNls::refusedNlsArgumentInOraclesWords()
{
    for (const QString &language : {u"AMERICAN"_s, u"JAPANESE"_s}) {
        auto s = connectFresh();
        s->execute(QStringLiteral("ALTER SESSION SET NLS_LANGUAGE = ") + language);
        QString message;
        QCOMPARE(outcome(*s, QStringLiteral("SELECT TO_CHAR(1, '9', 'NLS_ISO_CURRENCY = KLINGON') FROM dual"),
                         &message),
                 u"ORA-12702"_s);
        QCOMPARE(message, language == QLatin1String("JAPANESE")
                              ? u"ORA-12702: SQL関数で使用されたNLSパラメータ文字列が無効です。"_s
                              : u"ORA-12702: invalid NLS parameter string used in SQL function"_s);
    }
}

// NLS_LENGTH_SEMANTICS gives the length semantics of the CHAR and VARCHAR2 columns the session
// defines without BYTE or CHAR; national character columns always count characters.
void TestEngineNls::lengthSemantics_data()
{
    enginetest::addCaseColumns();
    const QString charSession = u"ALTER SESSION SET NLS_LENGTH_SEMANTICS = CHAR"_s;
    auto columnsOf = [](const char *table) -> QString {
        return u"SELECT column_name || ' ' || char_used || ' ' || char_length || ' ' || data_length "
               "FROM user_tab_columns WHERE table_name = '"_s +
               QLatin1String(table) + u"' ORDER BY column_id"_s;
    };

    QTest::newRow("CHAR: new columns count characters")
        << QStringList{charSession}
        << "CREATE TABLE ls_new (v VARCHAR2(3), c CHAR(2), b VARCHAR2(3 BYTE), n NVARCHAR2(3), x NUMBER)"
        << "" << columnsOf("LS_NEW") << "V C 3 12/C C 2 8/B B 3 3/N C 3 6/X  0 22";
    QTest::newRow("BYTE: new columns count bytes")
        << QStringList() << "CREATE TABLE ls_byte (v VARCHAR2(3), c CHAR(3 CHAR), n NCHAR(2))"
        << "" << columnsOf("LS_BYTE") << "V B 3 3/C C 3 12/N C 2 4";
    QTest::newRow("set back to BYTE")
        << QStringList{charSession, u"ALTER SESSION SET NLS_LENGTH_SEMANTICS = BYTE"_s}
        << "CREATE TABLE ls_back (v VARCHAR2(3))"
        << "" << columnsOf("LS_BACK") << "V B 3 3";
    QTest::newRow("CHAR: a column added") << QStringList{u"CREATE TABLE ls_add (a NUMBER)"_s, charSession}
                                          << "ALTER TABLE ls_add ADD (v VARCHAR2(5))"
                                          << "" << columnsOf("LS_ADD") << "A  0 22/V C 5 20";
    QTest::newRow("CHAR: a column modified")
        << QStringList{u"CREATE TABLE ls_modify (v VARCHAR2(5))"_s, charSession}
        << "ALTER TABLE ls_modify MODIFY (v VARCHAR2(6))"
        << "" << columnsOf("LS_MODIFY") << "V C 6 24";
    QTest::newRow("CHAR: three characters of three bytes fit VARCHAR2(3)")
        << QStringList{charSession, u"CREATE TABLE ls_fit (v VARCHAR2(3))"_s}
        << u"INSERT INTO ls_fit VALUES ('日本語')"_s << ""
        << "SELECT v FROM ls_fit" << u"日本語"_s;
    QTest::newRow("BYTE: they do not") << QStringList{u"CREATE TABLE ls_nofit (v VARCHAR2(3))"_s, charSession}
                                       << u"INSERT INTO ls_nofit VALUES ('日本語')"_s << "ORA-12899"
                                       << "SELECT COUNT(*) FROM ls_nofit"
                                       << "0";
}

void TestEngineNls::lengthSemantics()
{
    auto s = connectFresh();
    enginetest::checkCase(*s);
}

QTEST_GUILESS_MAIN(TestEngineNls)
#include "tst_engine_nls.moc"
