// The data-access layer's exact decimal: what it reads, how it shows it and how it orders,
// beyond the digits a double keeps.

#include "oradb/OraNumber.h"

#include <QtTest>

// Text goes through OraNumber::parse(), which returns an optional, so refused input is an empty
// result and not an exception. The two table-driven tests each take their rows from the _data slot
// of the same name.
class TestOraDbNumber : public QObject
{
    Q_OBJECT

private slots:
    // The shown form is normalised: no plus sign, no zero before the point, no trailing zeros, and
    // zero without a sign. An empty second column means that parse() must refuse the text.
    void parsesAndShows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown"); // empty: not a number
        QTest::newRow("integer") << "123"
                                 << "123";
        QTest::newRow("blanks and sign") << "  +123  "
                                         << "123";
        QTest::newRow("fraction below one") << "0.50"
                                            << ".5";
        QTest::newRow("negative fraction") << "-.5"
                                           << "-.5";
        QTest::newRow("exponent") << "1.5E3"
                                  << "1500";
        // 50 times 10 to the power of -1 is 5. The lower-case e is accepted as well.
        QTest::newRow("negative exponent") << "50e-1"
                                           << "5";
        QTest::newRow("zero") << "-0.000"
                              << "0";
        QTest::newRow("38 digits") << "12345678901234567890123456789012345678"
                                   << "12345678901234567890123456789012345678";
        QTest::newRow("38 digits with fraction") << "1234567890123456789.0123456789012345678"
                                                 << "1234567890123456789.0123456789012345678";
        // This value would need 46 digits when written out, so it keeps its exponent, unlike 1.5E3
        // above.
        QTest::newRow("large") << "1.2E+45"
                               << "1.2E+45";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("word") << "abc"
                              << "";
        QTest::newRow("trailing text") << "5x"
                                       << "";
        QTest::newRow("two points") << "1.2.3"
                                    << "";
        QTest::newRow("infinity") << "inf"
                                  << "";
        // A well-formed number that is too large is refused, not cut down to the largest value.
        QTest::newRow("beyond the range") << "1E+200"
                                          << "";
        // These characters count as digits in Unicode, but the parser does not take them.
        QTest::newRow("full-width digits") << QStringLiteral("１２") << "";
    }
    void parsesAndShows()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        const auto n = OraNumber::parse(text);
        // Checked before the text, so a refused input is never dereferenced and a wrongly accepted
        // one fails here.
        QCOMPARE(n.has_value(), !shown.isEmpty());
        if (n)
            QCOMPARE(n->toString(), shown);
    }

    // The last column is the exact result of compare(a, b): -1, 0 or 1.
    void orders_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        // A double holds both of these as the same value.
        QTest::newRow("20 digits") << "12345678901234567890.1"
                                   << "12345678901234567890.2" << -1;
        QTest::newRow("38 digits") << "99999999999999999999999999999999999998"
                                   << "99999999999999999999999999999999999999" << -1;
        QTest::newRow("tiny difference") << "0.10000000000000000000000000000000000001"
                                         << "0.1" << 1;
        // Both are 5, so the comparison goes by value and not by the digits as written.
        QTest::newRow("equal in another form") << "5.00"
                                               << "50E-1" << 0;
        QTest::newRow("signs") << "-1"
                               << "0" << -1;
        // For two negatives the larger magnitude is the smaller number, so -2 comes after -10.
        QTest::newRow("negatives") << "-2"
                                   << "-10" << 1;
        // Compared as text, "9" would come after "10".
        QTest::newRow("magnitudes") << "9"
                                    << "10" << -1;
    }
    void orders()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        const auto x = OraNumber::parse(a);
        const auto y = OraNumber::parse(b);
        QVERIFY(x && y);
        QCOMPARE(OraNumber::compare(*x, *y), order);
        // Swapping the operands has to negate the result, and the operators below have to agree
        // with compare(). Each row thus covers both directions.
        QCOMPARE(OraNumber::compare(*y, *x), -order);
        QCOMPARE(*x == *y, order == 0);
        QCOMPARE(*x < *y, order < 0);
    }

    void fromInteger()
    {
        // The smallest qint64 is written as a subtraction because 9223372036854775808 does not fit
        // a signed 64-bit literal. Its magnitude does not fit qint64 either, so a conversion that
        // simply negates the value would overflow.
        QCOMPARE(OraNumber(qint64(-9223372036854775807LL - 1)).toString(),
                 QStringLiteral("-9223372036854775808"));
        QCOMPARE(OraNumber(qint64(0)).toString(), QStringLiteral("0"));
        // A default-constructed number is zero.
        QVERIFY(OraNumber() == OraNumber(qint64(0)));
        QVERIFY(OraNumber(qint64(7)) == *OraNumber::parse(u"7.0"));
    }
};

QTEST_GUILESS_MAIN(TestOraDbNumber)
#include "tst_oradb_number.moc"
