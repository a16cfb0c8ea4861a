// Format models users type daily: the number elements V, S, MI, PR, RN, B and the # of a value
// too wide, and the date suffixes SP, SPTH and THSP with the spelled JSP and YEAR.

#include "EngineTestSupport.h"

#include "engine/Engine.h"
#include "engine/security/PasswordHash.h"

#include <QtTest>

using namespace engine;

class TestEngineAudit2Formats : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void numberFormats_data();
    void numberFormats();
    void dateSuffixes_data();
    void dateSuffixes();

private:
    std::shared_ptr<Session> m_s;
};

void TestEngineAudit2Formats::initTestCase()
{
    PasswordHash::setIterations(1000);
    m_s = engine::connect(enginetest::connectParams(QStringLiteral("AUDITFORMATS"), QStringLiteral("system"),
                                                    QStringLiteral("manager")));
}

void TestEngineAudit2Formats::numberFormats_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected"); // the text between brackets, or ORA-nnnnn

    // V multiplies by 10 to the number of digits after it, rounding
    QTest::newRow("FM99V99") << "12.345"
                             << "FM99V99"
                             << "1235";
    QTest::newRow("99V99") << "12.345"
                           << "99V99"
                           << " 1235";
    QTest::newRow("999V9 negative") << "-12.3"
                                    << "99V9"
                                    << "-123";
    QTest::newRow("V overflow") << "123"
                                << "99V9"
                                << "####";
    QTest::newRow("0V00") << "1"
                          << "0V00"
                          << " 100";
    QTest::newRow("V with a point") << "1"
                                    << "9V9.9"
                                    << "ORA-01481";
    QTest::newRow("two Vs") << "1"
                            << "9V9V9"
                            << "ORA-01481";
    // S leading and trailing
    QTest::newRow("S99 negative") << "-5"
                                  << "S99"
                                  << " -5";
    QTest::newRow("S99 positive") << "5"
                                  << "S99"
                                  << " +5";
    QTest::newRow("99S positive") << "5"
                                  << "99S"
                                  << " 5+";
    QTest::newRow("99S negative") << "-5"
                                  << "99S"
                                  << " 5-";
    QTest::newRow("FMS99") << "5"
                           << "FMS99"
                           << "+5";
    QTest::newRow("S.99") << "0.5"
                          << "S.99"
                          << "+.50";
    QTest::newRow("S in the middle") << "5"
                                     << "9S9"
                                     << "ORA-01481";
    // MI: trailing minus, a blank for positive values
    QTest::newRow("99MI negative") << "-5"
                                   << "99MI"
                                   << " 5-";
    QTest::newRow("99MI positive") << "5"
                                   << "99MI"
                                   << " 5 ";
    QTest::newRow("FM99MI positive") << "5"
                                     << "FM99MI"
                                     << "5";
    QTest::newRow("MI leading") << "5"
                                << "MI99"
                                << "ORA-01481";
    // PR: angle brackets around negative values
    QTest::newRow("99PR negative") << "-5"
                                   << "99PR"
                                   << " <5>";
    QTest::newRow("99PR positive") << "5"
                                   << "99PR"
                                   << "  5 ";
    QTest::newRow("99.99PR") << "-0.5"
                             << "99.99PR"
                             << "  <.50>";
    QTest::newRow("FM$9,999PR") << "-1234"
                                << "FM$9,999PR"
                                << "<$1,234>";
    // RN: Roman numerals of 1 to 3999, right-aligned in 15 characters
    QTest::newRow("RN") << "1999"
                        << "RN"
                        << "        MCMXCIX";
    QTest::newRow("rn") << "14"
                        << "rn"
                        << "            xiv";
    QTest::newRow("FMRN") << "2026"
                          << "FMRN"
                          << "MMXXVI";
    QTest::newRow("RN rounds") << "3.6"
                               << "FMRN"
                               << "IV";
    QTest::newRow("RN of 0") << "0"
                             << "RN"
                             << "###############";
    QTest::newRow("RN of 4000") << "4000"
                                << "RN"
                                << "###############";
    // B: blanks for zero
    QTest::newRow("B999 zero") << "0"
                               << "B999"
                               << "    ";
    QTest::newRow("B90.99 zero") << "0"
                                 << "B90.99"
                                 << "      ";
    QTest::newRow("B999 non-zero") << "7"
                                   << "B999"
                                   << "   7";
    QTest::newRow("FMB999 zero") << "0"
                                 << "FMB999"
                                 << "";
    // #: a value wider than the format fills the width
    QTest::newRow("# for 12345 in 999") << "12345"
                                        << "999"
                                        << "####";
    QTest::newRow("# for negative") << "-1234"
                                    << "999"
                                    << "####";
    QTest::newRow("# with a fraction") << "123.4"
                                       << "99.9"
                                       << "#####";
    QTest::newRow("# with $ and ,") << "12345"
                                    << "$9,999"
                                    << "#######";
    QTest::newRow("rounding fits") << "99.96"
                                   << "99.9"
                                   << "#####";
}

void TestEngineAudit2Formats::numberFormats()
{
    QFETCH(QString, value);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(enginetest::outcome(
                 *m_s, QStringLiteral("SELECT '[' || TO_CHAR(%1, '%2') || ']' FROM dual").arg(value, format)),
             expected.startsWith(QLatin1String("ORA-")) ? expected : u'[' + expected + u']');
}

void TestEngineAudit2Formats::dateSuffixes_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");

    QTest::newRow("DDSPTH") << "2026-12-12"
                            << "DDSPTH"
                            << "TWELFTH";
    QTest::newRow("ddsp") << "2026-12-12"
                          << "ddsp"
                          << "twelve";
    QTest::newRow("DdSP") << "2026-12-12"
                          << "DdSP"
                          << "Twelve";
    QTest::newRow("DDTHSP") << "2026-12-21"
                            << "DDTHSP"
                            << "TWENTY-FIRST";
    QTest::newRow("ddthsp") << "2026-12-03"
                            << "ddthsp"
                            << "third";
    QTest::newRow("Ddspth thirtieth") << "2026-11-30"
                                      << "Ddspth"
                                      << "Thirtieth";
    QTest::newRow("MMSP") << "2026-08-01"
                          << "MMSP"
                          << "EIGHT";
    QTest::newRow("DDDSPTH") << "2026-04-10"
                             << "DDDSPTH"
                             << "ONE HUNDREDTH";
    QTest::newRow("HH24SP at midnight") << "2026-01-01"
                                        << "HH24SP"
                                        << "ZERO";
    QTest::newRow("YYYYSP") << "2026-01-01"
                            << "YYYYSP"
                            << "TWO THOUSAND TWENTY-SIX";
    QTest::newRow("DDTH stays a number") << "2026-12-12"
                                         << "DDTH"
                                         << "12TH";
    QTest::newRow("ddth") << "2026-12-02"
                          << "ddth"
                          << "02nd";
    QTest::newRow("in a sentence") << "2026-12-12"
                                   << "\"the \"ddspth \"of\" fmMonth"
                                   << "the twelfth of December";
    QTest::newRow("JSP") << "2026-12-12"
                         << "JSP"
                         << "TWO MILLION FOUR HUNDRED SIXTY-ONE THOUSAND THREE HUNDRED EIGHTY-SEVEN";
    QTest::newRow("Jspth") << "2026-12-12"
                           << "Jspth"
                           << "Two Million Four Hundred Sixty-One Thousand Three Hundred Eighty-Seventh";
    QTest::newRow("YEAR 2003") << "2003-06-01"
                               << "YEAR"
                               << "TWO THOUSAND THREE";
    QTest::newRow("Year 1998") << "1998-06-01"
                               << "Year"
                               << "Nineteen Ninety-Eight";
    QTest::newRow("year 2011") << "2011-06-01"
                               << "year"
                               << "twenty eleven";
    QTest::newRow("YEAR 2000") << "2000-06-01"
                               << "YEAR"
                               << "TWO THOUSAND";
    QTest::newRow("YEAR 1900") << "1900-06-01"
                               << "YEAR"
                               << "NINETEEN HUNDRED";
}

void TestEngineAudit2Formats::dateSuffixes()
{
    QFETCH(QString, date);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(enginetest::outcome(
                 *m_s, QStringLiteral("SELECT TO_CHAR(DATE '%1', '%2') FROM dual").arg(date, format)),
             expected);
}

QTEST_GUILESS_MAIN(TestEngineAudit2Formats)
#include "tst_engine_audit2_formats.moc"
