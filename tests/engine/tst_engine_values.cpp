// Exact numbers, number format models, messages, ROWID text and password digests.

#include "engine/OraError.h"
#include "engine/security/PasswordHash.h"
#include "engine/values/Number.h"
#include "engine/values/RowId.h"

#include <QtTest>

using namespace engine;

namespace {

// Shorthand for literals in the tests. Malformed text makes parse return an empty optional, and
// qFatal then aborts the whole test program instead of failing one row, so the text must be a
// valid number. A number out of range leaves as the OraException that parse throws.
Number num(const char *text)
{
    const auto n = Number::parse(std::string_view(text));
    if (!n)
        qFatal("not a number: %s", text);
    return *n;
}

// Runs f and turns its outcome into a number that QCOMPARE can check: the code of the OraException
// it threw, or 0 when it returned normally. A missing error thus shows up as 0 against the
// expected code. Exceptions of other types pass through.
int oraCode(const std::function<void()> &f)
{
    try {
        f();
    } catch (const OraException &e) {
        return e.code();
    }
    return 0;
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot named X_data fills a table first,
// and X then runs once per row, picking up the columns by name with QFETCH. The names and column
// types in each pair must therefore match.
class TestEngineValues : public QObject
{
    Q_OBJECT

private slots:
    void arithmetic_data();
    void arithmetic();
    void arithmeticErrors();
    void numberText_data();
    void numberText();
    void parsing_data();
    void parsing();
    void roundingAndColumns_data();
    void roundingAndColumns();
    void storageForm_data();
    void storageForm();
    void storageFormFifteenDigits();
    void fromWholeNumber_data();
    void fromWholeNumber();
    void toChar_data();
    void toChar();
    void toNumber_data();
    void toNumber();
    void messages();
    void rowIdRoundTrip_data();
    void rowIdRoundTrip();
    void rowIdRefusesOtherText();
    void passwordHash();
};

// Expected values are written as toText prints them, without a zero before the decimal point.
// Operand b is left empty for the one-operand sqrt rows.
void TestEngineValues::arithmetic_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("expected");
    QTest::newRow("0.1+0.2") << "+"
                             << "0.1"
                             << "0.2"
                             << ".3";
    // Adding 1 to 38 nines carries through every digit and gives 10^38, which is 39 digits long
    // but has a single significant one, so nothing may be rounded away.
    QTest::newRow("38 digits carry") << "+"
                                     << "99999999999999999999999999999999999999"
                                     << "1"
                                     << "100000000000000000000000000000000000000";
    QTest::newRow("38 digits exact") << "+"
                                     << "12345678901234567890123456789012345678"
                                     << "1"
                                     << "12345678901234567890123456789012345679";
    // The leading digits cancel and only the last decimal place survives. The result is right only
    // if both operands were held to their full length before subtracting.
    QTest::newRow("cancelling") << "-"
                                << "1.0000000000000000000000000000000000001"
                                << "1"
                                << ".0000000000000000000000000000000000001";
    QTest::newRow("sign change") << "-"
                                 << "2.5"
                                 << "10"
                                 << "-7.5";
    QTest::newRow("product") << "*"
                             << "1.1"
                             << "1.1"
                             << "1.21";
    QTest::newRow("big product") << "*"
                                 << "123456789012345678901234567890"
                                 << "1000000000"
                                 << "123456789012345678901234567890000000000";
    // Precision is counted in pairs of digits aligned on the decimal point, twenty pairs in all.
    // Here every pair after the point is full, which gives 40 digits.
    QTest::newRow("one third") << "/"
                               << "1"
                               << "3"
                               << ".3333333333333333333333333333333333333333";
    QTest::newRow("two thirds rounds") << "/"
                                       << "2"
                                       << "3"
                                       << ".6666666666666666666666666666666666666667";
    // The single digit 3 before the point takes up a whole pair, leaving nineteen pairs or 38
    // decimals, so the quotient has 39 digits rather than 40. The root of 2 below is cut at the
    // same place.
    QTest::newRow("ten thirds keeps 39 digits") << "/"
                                                << "10"
                                                << "3"
                                                << "3.33333333333333333333333333333333333333";
    QTest::newRow("negative quotient") << "/"
                                       << "-7"
                                       << "2"
                                       << "-3.5";
    // The remainder takes the sign of the dividend, because the quotient is truncated toward zero:
    // -7 / 3 gives -2, and -7 - 3 * -2 = -1. In the next row 7 / -3 also gives -2, and 7 - (-3 *
    // -2) = 1.
    QTest::newRow("mod negative") << "mod"
                                  << "-7"
                                  << "3"
                                  << "-1";
    QTest::newRow("mod negative divisor") << "mod"
                                          << "7"
                                          << "-3"
                                          << "1";
    QTest::newRow("mod fraction") << "mod"
                                  << "7.5"
                                  << "2"
                                  << "1.5";
    // A zero divisor is no error for mod, unlike for div: the dividend comes back unchanged.
    QTest::newRow("mod zero") << "mod"
                              << "5"
                              << "0"
                              << "5";
    // 2^100 has 31 digits, which fits the precision, so the result must be exact to the last
    // digit.
    QTest::newRow("power exact") << "pow"
                                 << "2"
                                 << "100"
                                 << "1267650600228229401496703205376";
    QTest::newRow("power negative") << "pow"
                                    << "2"
                                    << "-2"
                                    << ".25";
    QTest::newRow("sqrt") << "sqrt"
                          << "2"
                          << ""
                          << "1.41421356237309504880168872420969807857";
    QTest::newRow("sqrt exact") << "sqrt"
                                << "16"
                                << ""
                                << "4";
}

void TestEngineValues::arithmetic()
{
    QFETCH(QString, op);
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, expected);
    const Number x = num(qPrintable(a));
    // num would abort on empty text, so an empty b becomes a default Number, which is zero. The
    // sqrt rows never read it.
    const Number y = b.isEmpty() ? Number() : num(qPrintable(b));
    Number r;
    // The final else takes every op not named before it as sqrt, so a new operator in the table
    // needs its own branch above that one.
    if (op == u"+")
        r = Number::add(x, y);
    else if (op == u"-")
        r = Number::sub(x, y);
    else if (op == u"*")
        r = Number::mul(x, y);
    else if (op == u"/")
        r = Number::div(x, y);
    else if (op == u"mod")
        r = Number::mod(x, y);
    else if (op == u"pow")
        r = Number::power(x, y);
    else
        r = Number::sqrt(x);
    // Comparing text rather than values also pins the number of digits kept and the way they are
    // printed.
    QCOMPARE(r.toText(), expected);
}

void TestEngineValues::arithmeticErrors()
{
    // The default Number stands for the zero divisor.
    QCOMPARE(oraCode([] { Number::div(num("1"), Number()); }), 1476);
    QCOMPARE(oraCode([] { Number::mul(num("1e100"), num("1e100")); }), 1426);
    QCOMPARE(oraCode([] { Number::sqrt(num("-1")); }), 1428);
    // Parsing can fail in two ways: text that is no number gives an empty optional, while a
    // well-formed number beyond the range throws 1426, the same code as an overflowing product.
    QCOMPARE(oraCode([] { Number::parse(std::string_view("1e200")); }), 1426);
    // Beneath the smallest magnitude the value becomes zero, as Oracle's does.
    QVERIFY(Number::mul(num("1e-100"), num("1e-100")).isZero());
}

// The text column is for toText, which drops the zero before the point and may turn to scientific
// notation. The plain column is for toPlainText, which keeps that zero and writes out every digit
// place.
void TestEngineValues::numberText_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("plain");
    QTest::newRow("half") << "0.5"
                          << ".5"
                          << "0.5";
    QTest::newRow("minus half") << "-0.5"
                                << "-.5"
                                << "-0.5";
    QTest::newRow("integer") << "100"
                             << "100"
                             << "100";
    QTest::newRow("trailing zeros") << "1.2500"
                                    << "1.25"
                                    << "1.25";
    // Zero has a single form: the sign and the decimals of the input are both dropped.
    QTest::newRow("zero") << "-0.000"
                          << "0"
                          << "0";
    QTest::newRow("small") << "1E-5"
                           << ".00001"
                           << "0.00001";
    // 1e39 is a 1 followed by 39 zeros, 40 characters, and is still written out. One more zero
    // makes toText switch to 1.0E+40 in the next row, where the mantissa keeps a decimal even
    // though it is a whole number.
    QTest::newRow("40 digits plain") << "1e39"
                                     << "1000000000000000000000000000000000000000"
                                     << "1000000000000000000000000000000000000000";
    QTest::newRow("41 digits scientific") << "1e40"
                                          << "1.0E+40"
                                          << "10000000000000000000000000000000000000000";
    QTest::newRow("tiny scientific") << "-1.5e-45"
                                     << "-1.5E-45"
                                     << "-0.0000000000000000000000000000000000000000000015";
    // Two digits before the point and 39 after make 41. The last 5 is rounded away from zero,
    // leaving 38 decimals and 40 significant digits.
    QTest::newRow("41 significant rounds") << "10.000000000000000000000000000000000000005"
                                           << "10.00000000000000000000000000000000000001"
                                           << "10.00000000000000000000000000000000000001";
    // The lone 1 before the point fills a pair by itself, so the limit is again 38 decimals, which
    // here means 39 significant digits. The 40th digit, a 5, rounds up into the 39th.
    QTest::newRow("40 significant at even magnitude rounds to 39")
        << "1.000000000000000000000000000000000000005"
        << "1.00000000000000000000000000000000000001"
        << "1.00000000000000000000000000000000000001";
}

void TestEngineValues::numberText()
{
    QFETCH(QString, input);
    QFETCH(QString, text);
    QFETCH(QString, plain);
    const Number n = num(qPrintable(input));
    QCOMPARE(n.toText(), text);
    QCOMPARE(QString::fromStdString(n.toPlainText()), plain);
    // The plain text reads back as the same value.
    QVERIFY(num(n.toPlainText().c_str()) == n);
}

// Blanks around the number are accepted, blanks inside it are not. A point may lack digits on one
// side, but a sign or an exponent mark needs digits after it. For rows that are not valid the
// value column stays empty and is not checked.
void TestEngineValues::parsing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("value");
    QTest::newRow("blanks") << "  12 " << true << "12";
    QTest::newRow("leading point") << ".5" << true << ".5";
    QTest::newRow("trailing point") << "5." << true << "5";
    QTest::newRow("exponent") << "-1.5e3" << true << "-1500";
    QTest::newRow("plus sign") << "+7" << true << "7";
    QTest::newRow("group separator") << "1,2" << false << "";
    QTest::newRow("letters") << "abc" << false << "";
    QTest::newRow("sign only") << "-" << false << "";
    QTest::newRow("blank only") << "   " << false << "";
    QTest::newRow("inner blank") << "1 2" << false << "";
    QTest::newRow("exponent without digits") << "1e" << false << "";
    // Unicode counts this character as a digit, so a general digit test would let it in. Only the
    // ASCII digits may count.
    QTest::newRow("full-width digit") << "１" << false << "";
}

void TestEngineValues::parsing()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, value);
    // This goes through the QStringView overload of parse, while num uses the std::string_view
    // one, so both are exercised.
    const auto n = Number::parse(QStringView(text));
    QCOMPARE(n.has_value(), valid);
    if (valid)
        QCOMPARE(n->toText(), value);
}

// The rows follow the column rule: round to the scale first, then allow at most precision minus
// scale digits before the point. A half rounds away from zero, so -123.455 becomes -123.46. A
// value of -1 means that precision or scale was not given.
void TestEngineValues::roundingAndColumns_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("precision");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("expected"); // an error code as "ORA-nnnnn"
    QTest::newRow("number(5,2) rounds") << "123.456" << 5 << 2 << "123.46";
    QTest::newRow("number(5,2) half away") << "-123.455" << 5 << 2 << "-123.46";
    // Rounding comes before the range check. 999.995 becomes 1000.00, which needs four digits
    // before the point where 5 - 2 = 3 are allowed, although the input itself had only three.
    QTest::newRow("number(5,2) overflow by rounding") << "999.995" << 5 << 2 << "ORA-01438";
    QTest::newRow("number(5,2) too many digits") << "1000" << 5 << 2 << "ORA-01438";
    QTest::newRow("number(3)") << "999.4" << 3 << 0 << "999";
    QTest::newRow("number(3) overflow") << "999.5" << 3 << 0 << "ORA-01438";
    // A negative scale rounds to the left of the point: with -2 the value is rounded to hundreds,
    // and 12345 gives 12300.
    QTest::newRow("negative scale") << "12345" << 5 << -2 << "12300";
    // With scale 5 the unit is 0.00001, and precision 2 allows at most 99 of them. 0.00099 is
    // exactly 99 units and fits, while 0.00123 in the next row is 123 units and does not.
    QTest::newRow("scale above precision") << "0.00099" << 2 << 5 << ".00099";
    QTest::newRow("scale above precision too big") << "0.00123" << 2 << 5 << "ORA-01438";
    QTest::newRow("no precision") << "123456789012345678901234567890.123" << -1 << -1
                                  << "123456789012345678901234567890.123";
    // Without a precision there is no limit on the size, but the scale still rounds. The nearest
    // double to 1.005 lies slightly below it, so 1.01 comes out only when rounding works on the
    // decimal digits.
    QTest::newRow("star with scale") << "1.005" << -1 << 2 << "1.01";
}

void TestEngineValues::roundingAndColumns()
{
    QFETCH(QString, input);
    QFETCH(int, precision);
    QFETCH(int, scale);
    QFETCH(QString, expected);
    QString got;
    // An error is turned into text in the same form as the table, so one column can hold either a
    // value or a code. The code is padded to five digits: 1438 becomes ORA-01438.
    try {
        got = num(qPrintable(input)).forColumn(precision, scale, Language::English).toText();
    } catch (const OraException &e) {
        got = QStringLiteral("ORA-%1").arg(e.code(), 5, 10, QLatin1Char('0'));
    }
    QCOMPARE(got, expected);
}

// Whole numbers within 64 bits are kept as integers, values that a double gives back unchanged as
// reals, and the rest as text. The text column is filled only for that last kind and holds the
// plain form, with a zero before the point.
void TestEngineValues::storageForm_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("integer") << "42" << int(NumberStorage::Integer) << "";
    QTest::newRow("int64 max") << "9223372036854775807" << int(NumberStorage::Integer) << "";
    // One above the largest 64-bit integer, so the integer form no longer has room and all 19
    // digits are kept as text.
    QTest::newRow("beyond int64") << "9223372036854775808" << int(NumberStorage::Text)
                                  << "9223372036854775808";
    QTest::newRow("point three") << "0.3" << int(NumberStorage::Real) << "";
    QTest::newRow("round power of ten") << "1e30" << int(NumberStorage::Real) << "";
    QTest::newRow("too many digits for a double")
        << "0.12345678901234567891" << int(NumberStorage::Text) << "0.12345678901234567891";
    QTest::newRow("negative small") << "-0.000123456789012345678" << int(NumberStorage::Text)
                                    << "-0.000123456789012345678";
    QTest::newRow("fifteen digits") << "123456789012.345" << int(NumberStorage::Real) << "";
    QTest::newRow("fifteen nines") << "-0.999999999999999" << int(NumberStorage::Real) << "";
    QTest::newRow("smallest exponent") << "1.23456789012345e-130" << int(NumberStorage::Real) << "";
    QTest::newRow("largest exponent") << "9.99999999999999e125" << int(NumberStorage::Real) << "";
    // Fifteen significant digits alone do not make a value real. Doubles of this size are 8192
    // apart and none equals this whole number, and the expected form is text with every digit
    // written out.
    QTest::newRow("whole digits of the double")
        << "5.08194162899439e19" << int(NumberStorage::Text) << "50819416289943900000";
    // This text and 0.1 convert to the same double, so storing it as a double would lose the final
    // 1 when read back.
    QTest::newRow("seventeen digits, no double")
        << "0.10000000000000001" << int(NumberStorage::Text) << "0.10000000000000001";
}

// A decimal of up to 15 significant digits stored as a double gives itself back, across
// magnitudes (a sweep of pseudo-random digits and exponents); one that does not is kept as text.
void TestEngineValues::storageFormFifteenDigits()
{
    // The fixed seed repeats the same sequence on every run, so a failing number can be
    // reproduced. It must not be zero, because the shifts and exclusive-ors below would then yield
    // zero for ever.
    quint64 state = 88172645463325252ULL;
    for (int i = 0; i < 20000; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        const int digits = 1 + int(state % 15);
        // After the shift at most 56 bits remain, up to 17 decimal digits, from which the first 1
        // to 15 are taken. A shorter number simply gives fewer digits.
        QByteArray text = QByteArray::number(qulonglong(state >> 8)).left(digits);
        // The exponent runs from -130 to 109. With at most 15 digits in front the magnitude stays
        // below 1e124, so num does not overflow.
        text += 'e' + QByteArray::number(int((state >> 4) % 240) - 130);
        if (state & 1)
            text.prepend('-');
        const Number n = num(text.constData());
        const NumberStorage s = numberStorage(n);
        // The test does not predict which kind is chosen, only that the chosen one restores the
        // number. The generated text is passed along so that a failure names its input.
        if (s.kind == NumberStorage::Real)
            QVERIFY2(Number::fromDouble(s.real) == n, text.constData());
        else if (s.kind == NumberStorage::Integer)
            QVERIFY2(Number::fromInt64(s.integer) == n, text.constData());
        else
            QCOMPARE(QString::fromStdString(s.text), QString::fromStdString(n.toPlainText()));
    }
}

void TestEngineValues::storageForm()
{
    QFETCH(QString, input);
    QFETCH(int, kind);
    QFETCH(QString, text);
    const Number n = num(qPrintable(input));
    const NumberStorage s = numberStorage(n);
    // The table holds the kind as an int, so the enum value is cast the same way before comparing.
    QCOMPARE(int(s.kind), kind);
    if (s.kind == NumberStorage::Text)
        QCOMPARE(QString::fromStdString(s.text), text);
    if (s.kind == NumberStorage::Real)
        QVERIFY(Number::fromDouble(s.real) == n);
    if (s.kind == NumberStorage::Integer)
        QCOMPARE(Number::fromInt64(s.integer), n);
}

// A whole number made from a machine integer is the number its text parses to: trailing
// zeros in the exponent, the sign apart, the extremes of 64 bits.
void TestEngineValues::fromWholeNumber_data()
{
    QTest::addColumn<qlonglong>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0LL << "0";
    QTest::newRow("one") << 1LL << "1";
    QTest::newRow("minus one") << -1LL << "-1";
    // The number is 12 times 10^2. It must end up in the same normalized form as the parsed text
    // for the equality check in fromWholeNumber to hold.
    QTest::newRow("trailing zeros") << 1200LL << "1200";
    QTest::newRow("negative with zeros") << -5000000LL << "-5000000";
    QTest::newRow("inner zeros") << 100203LL << "100203";
    QTest::newRow("int64 max") << std::numeric_limits<qint64>::max() << "9223372036854775807";
    // The magnitude, 2^63, does not fit in a signed 64-bit integer, so simply negating the value
    // before taking its digits would overflow.
    QTest::newRow("int64 min") << std::numeric_limits<qint64>::min() << "-9223372036854775808";
    QTest::newRow("power of ten") << 1000000000000000000LL << "1000000000000000000";
}

void TestEngineValues::fromWholeNumber()
{
    QFETCH(qlonglong, value);
    QFETCH(QString, text);
    const Number n = Number::fromInt64(value);
    QVERIFY(n == num(qPrintable(text)));
    QCOMPARE(QString::fromStdString(n.toTextUtf8()), text);
    // The expected side is wrapped in an optional, so an empty result fails just as a wrong value
    // does.
    QCOMPARE(n.toInt64(), std::optional<qint64>(value));
}

void TestEngineValues::toChar_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    // Without FM the result has a fixed width: the eight characters of the model plus one leading
    // place for the sign, blank for positive numbers.
    QTest::newRow("groups and decimals") << "1234.5"
                                         << "9,999.99"
                                         << " 1,234.50";
    // FM removes the padding and the trailing zeros that come from 9 elements. Zeros asked for by
    // a 0 element stay, as the next row shows, and the decimal point stays even when no decimals
    // follow it.
    QTest::newRow("fill mode") << "1234.5"
                               << "FM9,999.99"
                               << "1,234.5";
    QTest::newRow("fill mode keeps zeros") << "1.5"
                                           << "FM9.00"
                                           << "1.50";
    QTest::newRow("fill mode point") << "1"
                                     << "FM9.99"
                                     << "1.";
    QTest::newRow("G and D") << "1234.5"
                             << "FM9G999D99"
                             << "1,234.5";
    QTest::newRow("fraction without zero") << "0.5"
                                           << "9.99"
                                           << "  .50";
    QTest::newRow("fraction with zero") << "0.5"
                                        << "0.99"
                                        << " 0.50";
    QTest::newRow("negative fill zero") << "-0.5"
                                        << "FM0.00"
                                        << "-0.50";
    QTest::newRow("integer") << "5"
                             << "999"
                             << "   5";
    QTest::newRow("zero shows a digit") << "0"
                                        << "999"
                                        << "   0";
    // A 0 element forces digits from its place onward, so 42 is filled up to four digits, after
    // the blank for the sign.
    QTest::newRow("leading zeros") << "42"
                                   << "0999"
                                   << " 0042";
    // A value too large for the model gives no error but a row of # as wide as the normal result:
    // three digits and the sign place.
    QTest::newRow("overflow") << "12345"
                              << "999"
                              << "####";
    QTest::newRow("rounds") << "2.345"
                            << "9.99"
                            << " 2.35";
    QTest::newRow("negative") << "-1234"
                              << "9,999"
                              << "-1,234";
    // A group separator with no digit to its left turns into a blank, which keeps the width at
    // six.
    QTest::newRow("unused group blank") << "5"
                                        << "9,999"
                                        << "     5";
    // MI moves the sign behind the digits, so there is no sign place in front. A positive number
    // gets a blank there, and the width stays four. PR likewise puts blanks where the angle
    // brackets would stand.
    QTest::newRow("MI negative") << "-5"
                                 << "999MI"
                                 << "  5-";
    QTest::newRow("MI positive") << "5"
                                 << "999MI"
                                 << "  5 ";
    QTest::newRow("PR negative") << "-5"
                                 << "999PR"
                                 << "  <5>";
    QTest::newRow("PR positive") << "5"
                                 << "999PR"
                                 << "   5 ";
    // S writes a plus as well, and the leading sign stands directly before the first digit, after
    // the padding. The dollar sign floats in the same way.
    QTest::newRow("leading S") << "5"
                               << "S999"
                               << "  +5";
    QTest::newRow("trailing S") << "-5"
                                << "999S"
                                << "  5-";
    QTest::newRow("dollar") << "1234"
                            << "$9,999"
                            << " $1,234";
    QTest::newRow("dollar negative") << "-5"
                                     << "FM$999"
                                     << "-$5";
    QTest::newRow("scientific") << "12345.678"
                                << "9.99EEEE"
                                << " 1.23E+04";
    QTest::newRow("scientific negative exponent") << "-0.000123"
                                                  << "9.9EEEE"
                                                  << "-1.2E-04";
    QTest::newRow("hex") << "255"
                         << "FMXX"
                         << "FF";
    // The case of the X elements decides the case of the hex letters.
    QTest::newRow("hex lower") << "255"
                               << "FMxxxx"
                               << "ff";
    QTest::newRow("hex zeros") << "255"
                               << "FM0XXX"
                               << "00FF";
    // 4096 is 1000 in hex, four digits against the two in the model, so it overflows to two places
    // plus the sign place.
    QTest::newRow("hex overflow") << "4096"
                                  << "XX"
                                  << "###";
    QTest::newRow("roman") << "2013"
                           << "FMRN"
                           << "MMXIII";
    // Roman numerals follow the case of the element and, without FM, are right-aligned in a field
    // of 15 characters: 13 blanks and the two letters.
    QTest::newRow("roman lower padded") << "4"
                                        << "rn"
                                        << "             iv";
    QTest::newRow("text minimum") << "0.5"
                                  << "TM9"
                                  << ".5";
    // A faulty model raises 1481 whatever the value is, whereas a value that does not fit only
    // fills the result with #.
    QTest::newRow("bad element") << "1"
                                 << "9Z9"
                                 << "ORA-01481";
    QTest::newRow("two points") << "1"
                                << "9.9.9"
                                << "ORA-01481";
}

void TestEngineValues::toChar()
{
    QFETCH(QString, value);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QString got;
    try {
        got = numberToChar(num(qPrintable(value)), format, Language::English);
    } catch (const OraException &e) {
        got = QStringLiteral("ORA-%1").arg(e.code(), 5, 10, QLatin1Char('0'));
    }
    QCOMPARE(got, expected);
}

// Text that does not fit the model raises 1722. Reading is stricter than writing here: surplus
// decimals are refused, not rounded, and surplus digits are an error, not a row of #. Fewer digits
// than the model has are accepted, as is missing fill around them.
void TestEngineValues::toNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    QTest::newRow("groups") << "1,234.50"
                            << "9,999.99"
                            << "1234.5";
    QTest::newRow("dollar") << "$1,234"
                            << "$9,999"
                            << "1234";
    QTest::newRow("brackets") << "<5>"
                              << "999PR"
                              << "-5";
    QTest::newRow("trailing minus") << "5-"
                                    << "999MI"
                                    << "-5";
    QTest::newRow("leading sign") << "-12"
                                  << "S99"
                                  << "-12";
    QTest::newRow("hex") << "FF"
                         << "XX"
                         << "255";
    QTest::newRow("blanks") << "  42 "
                            << "999"
                            << "42";
    QTest::newRow("too many digits") << "12345"
                                     << "999"
                                     << "ORA-01722";
    QTest::newRow("too many decimals") << "1.234"
                                       << "9.99"
                                       << "ORA-01722";
    QTest::newRow("letters") << "12a"
                             << "999"
                             << "ORA-01722";
    QTest::newRow("bad hex") << "FG"
                             << "XX"
                             << "ORA-01722";
}

void TestEngineValues::toNumber()
{
    QFETCH(QString, text);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QString got;
    try {
        got = numberFromChar(text, format, Language::English).toText();
    } catch (const OraException &e) {
        got = QStringLiteral("ORA-%1").arg(e.code(), 5, 10, QLatin1Char('0'));
    }
    QCOMPARE(got, expected);
}

void TestEngineValues::messages()
{
    QCOMPARE(oraMessage(942, Language::English), QStringLiteral("ORA-00942: table or view does not exist"));
    QCOMPARE(oraMessage(942, Language::Japanese),
             QStringLiteral("ORA-00942: 表またはビューが存在しません。"));
    // A bare name is put in double quotes by the message, while an argument that already carries
    // quotes, as in the next check, is inserted unchanged.
    QCOMPARE(oraMessage(904, Language::English, {QStringLiteral("FOO")}),
             QStringLiteral("ORA-00904: \"FOO\": invalid identifier"));
    QCOMPARE(oraMessage(904, Language::English, {QStringLiteral("\"E\".\"X\"")}),
             QStringLiteral("ORA-00904: \"E\".\"X\": invalid identifier"));
    QCOMPARE(oraMessage(3001, Language::English), QStringLiteral("ORA-03001: unimplemented feature"));
    // The argument is optional for this code: the colon and the text after it appear only when one
    // is given.
    QCOMPARE(oraMessage(3001, Language::English, {QStringLiteral("MERGE")}),
             QStringLiteral("ORA-03001: unimplemented feature: MERGE"));
    QCOMPARE(
        oraMessage(12899, Language::English,
                   {QStringLiteral("\"HR\".\"T\".\"C\""), QStringLiteral("12"), QStringLiteral("10")}),
        QStringLiteral("ORA-12899: value too large for column \"HR\".\"T\".\"C\" (actual: 12, maximum: 10)"));
    QCOMPARE(oraMessage(8002, Language::English, {QStringLiteral("S")}),
             QStringLiteral("ORA-08002: sequence S.CURRVAL is not yet defined in this session"));
    QCOMPARE(oraMessage(1, Language::Japanese, {QStringLiteral("HR.PK")}),
             QStringLiteral("ORA-00001: 一意制約(HR.PK)に違反しています。"));
    // An argument that itself contains %2 is not substituted again.
    QCOMPARE(oraMessage(1400, Language::English, {QStringLiteral("%2")}),
             QStringLiteral("ORA-01400: cannot insert NULL into (%2)"));
    // For a code without a text of its own only the prefix is fixed, and it must be the same in
    // both languages.
    const QString unknown = oraMessage(99999, Language::English);
    QVERIFY2(unknown.startsWith(QLatin1String("ORA-99999: ")), qPrintable(unknown));
    QVERIFY(oraMessage(99999, Language::Japanese).startsWith(QLatin1String("ORA-99999: ")));
    // Every message has both languages and the Japanese one is not the English text.
    for (int code :
         {1, 28, 54, 900, 933, 936, 1013, 1017, 1031, 1400, 1438, 1722, 1830, 1861, 2291, 2292, 28000}) {
        // None of the English texts listed here may contain the word "message", so a code whose
        // text uses that word cannot join the list.
        const QString en = oraMessage(code, Language::English);
        const QString ja = oraMessage(code, Language::Japanese);
        QVERIFY2(!en.contains(QLatin1String("message")), qPrintable(en));
        QVERIFY2(ja != en, qPrintable(ja));
    }
    try {
        // The last argument is the error position, which must come back through offset(), separate
        // from the message. QFAIL records the failure if the call returns normally.
        throwOra(1017, Language::English, {}, 5);
        QFAIL("no exception");
    } catch (const OraException &e) {
        QCOMPARE(e.code(), 1017);
        QCOMPARE(e.offset(), 5);
        QCOMPARE(QString::fromUtf8(e.what()),
                 QStringLiteral("ORA-01017: invalid username/password; logon denied"));
    }
}

void TestEngineValues::rowIdRoundTrip_data()
{
    QTest::addColumn<qint64>("objectId");
    QTest::addColumn<qint64>("rowid");
    QTest::newRow("first row") << qint64(70000) << qint64(1);
    // The low nine bits of the rowid are the slot, so 511 is the last one in a block and 512
    // starts the next.
    QTest::newRow("slot limit") << qint64(70000) << qint64(511);
    QTest::newRow("next block") << qint64(70000) << qint64(512);
    // Nine slot bits plus the 36 bits of six base-64 characters for the block make 45. This row
    // and the next stand on either side of that limit, where the value starts to need room
    // elsewhere in the text.
    QTest::newRow("below 2^45") << qint64(1) << (qint64(1) << 45) - 1;
    QTest::newRow("2^45") << qint64(1) << (qint64(1) << 45);
    // The largest inputs on both sides must still fit in the fixed 18 characters.
    QTest::newRow("largest rowid") << RowId::kMaxObjectId << std::numeric_limits<qint64>::max();
    QTest::newRow("object zero") << qint64(0) << qint64(12345);
}

void TestEngineValues::rowIdRoundTrip()
{
    QFETCH(qint64, objectId);
    QFETCH(qint64, rowid);
    const std::string text = RowId::encode(objectId, rowid);
    QCOMPARE(text.size(), size_t(18));
    QVERIFY(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/") ==
            std::string::npos);
    const auto d = RowId::decode(text);
    // QVERIFY leaves the function when decoding failed, so the optional is not dereferenced empty
    // below.
    QVERIFY(d);
    QCOMPARE(d->objectId, objectId);
    QCOMPARE(d->rowid, rowid);
}

void TestEngineValues::rowIdRefusesOtherText()
{
    // The first six characters are the object number in base 64: R, F and w stand for 17, 5 and
    // 48, and 17 * 4096 + 5 * 64 + 48 = 70000. The final B is 1, the slot.
    QCOMPARE(RowId::encodeText(70000, 1), QStringLiteral("AAARFwAAEAAAAAAAAB"));
    QVERIFY(RowId::encode(70000, 1) != RowId::encode(70000, 2));
    // One character short of 18. The next text has the right length but contains a character
    // outside the alphabet.
    QVERIFY(!RowId::decode("AAARFwAAEAAAAAAAA"));
    QVERIFY(!RowId::decode("AAARFwAAEAAAAAAA*B"));
    QVERIFY(!RowId::decode("AAARFwAAEAAAAAA///")); // a row slot never written
    // Encoding reports values out of range, a negative rowid or too large an object number, with
    // an empty string and throws nothing.
    QVERIFY(RowId::encode(70000, -1).empty());
    QVERIFY(RowId::encode(RowId::kMaxObjectId + 1, 1).empty());
}

void TestEngineValues::passwordHash()
{
    // The iteration count is a setting shared by the whole process. A low one keeps the many
    // hashes below quick, and the default is put back at the end.
    PasswordHash::setIterations(1000);
    const QString stored = PasswordHash::hash(QStringLiteral("tiger"));
    // The stored text has four parts separated by $: the scheme, the iteration count, the salt and
    // the digest.
    QVERIFY(stored.startsWith(QLatin1String("pbkdf2-sha256$1000$")));
    QVERIFY(!stored.contains(QLatin1String("tiger")));
    QVERIFY(PasswordHash::verify(QStringLiteral("tiger"), stored));
    QVERIFY(!PasswordHash::verify(QStringLiteral("Tiger"), stored));
    QVERIFY(!PasswordHash::verify(QString(), stored));
    // A fresh salt every time: equal passwords do not give equal digests.
    QVERIFY(PasswordHash::hash(QStringLiteral("tiger")) != stored);
    // The count given here overrides the shared setting, yet verify still succeeds, because it
    // reads the count from the stored text. Hashes made with another count thus stay usable after
    // the setting changes.
    const QString japanese = PasswordHash::hash(QStringLiteral("パスワード"), 10);
    QVERIFY(PasswordHash::verify(QStringLiteral("パスワード"), japanese));
    // Tampered or foreign texts never verify.
    QString tampered = stored;
    // A 32-byte digest takes 43 base-64 characters and one =. The last of the 43 has two unused
    // bits, so changing it might leave the decoded bytes alike. The one before it, at size - 3,
    // uses all its bits. Swapping A for B, or anything else for A, guarantees a real change.
    tampered[tampered.size() - 3] = tampered.at(tampered.size() - 3) == u'A' ? u'B' : u'A';
    QVERIFY(!PasswordHash::verify(QStringLiteral("tiger"), tampered));
    QVERIFY(!PasswordHash::verify(QStringLiteral("tiger"), QStringLiteral("tiger")));
    QVERIFY(!PasswordHash::verify(QStringLiteral("tiger"), QString()));
    // The shape is right, but an iteration count of zero must be refused.
    QVERIFY(!PasswordHash::verify(QStringLiteral("tiger"), QStringLiteral("pbkdf2-sha256$0$AAAA$AAAA")));
    // The known PBKDF2-HMAC-SHA256 vector ("password", "salt", 1 iteration).
    const QString vector =
        QStringLiteral("pbkdf2-sha256$1$") + QString::fromLatin1(QByteArray("salt").toBase64()) + u'$' +
        QString::fromLatin1(
            QByteArray::fromHex("120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b")
                .toBase64());
    // Hashing and verifying with the same code would agree even if both were wrong in the same
    // way. A digest computed elsewhere ties the result to the standard function.
    QVERIFY(PasswordHash::verify(QStringLiteral("password"), vector));
    PasswordHash::setIterations(PasswordHash::kDefaultIterations);
}

// The generated main uses QCoreApplication, so the tests need no display. The moc file has to be
// included because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestEngineValues)
#include "tst_engine_values.moc"
