// The local filter of a result grid: its grammar, its readable text and its test of
// one record, without windows.

#include "results/ResultFilter.h"

#include <QTest>

using namespace ResultFilter;

class TestResultFilter : public QObject
{
    Q_OBJECT

private slots:
    void matches_data()
    {
        QTest::addColumn<QString>("filter");
        // Column 0 "NAME", column 1 "N"; "-" stands for NULL.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("n");
        QTest::addColumn<bool>("expected");
        QTest::newRow("text equal") << "\"NAME\" = 'A'"
                                    << "A"
                                    << "1" << true;
        QTest::newRow("text differs") << "\"NAME\" = 'A'"
                                      << "B"
                                      << "1" << false;
        QTest::newRow("word name, any case") << "name = 'A'"
                                             << "A"
                                             << "1" << true;
        QTest::newRow("doubled quote") << "NAME = 'O''Hara'"
                                       << "O'Hara"
                                       << "1" << true;
        QTest::newRow("17 digits equal") << "N = 12345678901234567"
                                         << "A"
                                         << "12345678901234567" << true;
        QTest::newRow("17 digits neighbour") << "N = 12345678901234567"
                                             << "A"
                                             << "12345678901234568" << false;
        QTest::newRow("number form differs") << "N = 1.50"
                                             << "A"
                                             << "1.5" << true;
        QTest::newRow("negative") << "N < -2"
                                  << "A"
                                  << "-3" << true;
        QTest::newRow("greater equal") << "N >= 10"
                                       << "A"
                                       << "9" << false;
        QTest::newRow("not equal") << "N <> 10"
                                   << "A"
                                   << "9" << true;
        QTest::newRow("null fails comparison") << "N <> 10"
                                               << "A"
                                               << "-" << false;
        QTest::newRow("is null") << "\"N\" IS NULL"
                                 << "A"
                                 << "-" << true;
        QTest::newRow("is not null") << "\"N\" IS NOT NULL"
                                     << "A"
                                     << "-" << false;
        QTest::newRow("like") << "NAME LIKE 'K%G'"
                              << "KING"
                              << "1" << true;
        QTest::newRow("like one char") << "NAME LIKE 'K_NG'"
                                       << "KIING"
                                       << "1" << false;
        QTest::newRow("like keeps regex characters") << "NAME LIKE 'a.c%'"
                                                     << "abc"
                                                     << "1" << false;
        QTest::newRow("not like") << "NAME NOT LIKE 'K%'"
                                  << "SMITH"
                                  << "1" << true;
        QTest::newRow("or in parentheses") << "NAME = 'X' AND (N = 1 OR N = 2)"
                                           << "X"
                                           << "2" << true;
        QTest::newRow("and binds before or") << "NAME = 'Y' AND N = 1 OR N = 2"
                                             << "X"
                                             << "2" << true;
        QTest::newRow("and fails") << "NAME = 'Y' AND (N = 1 OR N = 2)"
                                   << "X"
                                   << "2" << false;
        QTest::newRow("text value on a number") << "N = 'abc'"
                                                << "A"
                                                << "abc" << true;
    }
    void matches()
    {
        QFETCH(QString, filter);
        QFETCH(QString, name);
        QFETCH(QString, n);
        QFETCH(bool, expected);
        auto expression = Expression::parse(filter);
        QVERIFY2(expression, qPrintable(filter));
        QVERIFY(expression->bind([](const QString &field, bool quoted) {
            const QString f = quoted ? field : field.toUpper();
            return f == QLatin1String("NAME") ? 0 : f == QLatin1String("N") ? 1 : -1;
        }));
        const QStringList cells{name, n};
        QCOMPARE(expression->matches([&](int column) -> std::optional<QString> {
            if (cells[column] == QLatin1String("-"))
                return std::nullopt;
            return cells[column];
        }),
                 expected);
    }

    void refused_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::newRow("no operator") << "NAME 'A'";
        QTest::newRow("no value") << "NAME =";
        QTest::newRow("open parenthesis") << "(NAME = 'A'";
        QTest::newRow("dangling and") << "NAME = 'A' AND";
        QTest::newRow("like a number") << "NAME LIKE 5";
        QTest::newRow("unterminated text") << "NAME = 'A";
        QTest::newRow("is without null") << "NAME IS NOT";
        QTest::newRow("deep nesting")
            << QString(100, QLatin1Char('(')) + "N = 1" + QString(100, QLatin1Char(')'));
    }
    void refused()
    {
        QFETCH(QString, filter);
        QVERIFY(!Expression::parse(filter));
    }

    void unknownFieldDoesNotBind()
    {
        auto expression = Expression::parse(QStringLiteral("NAME = 'A' AND NOSUCH = 1"));
        QVERIFY(expression);
        QVERIFY(!expression->bind(
            [](const QString &field, bool) { return field == QLatin1String("NAME") ? 0 : -1; }));
        QCOMPARE(expression->fields(), QStringList({"NAME", "NOSUCH"}));
    }

    void readableText()
    {
        Condition deptno{QStringLiteral("DEPTNO"), Op::Equal, QStringLiteral("10"), true};
        Condition ename{QStringLiteral("ENAME"), Op::IsNotNull, QString(), false};
        QCOMPARE(conditionText(deptno) + QStringLiteral(" AND ") + conditionText(ename),
                 QStringLiteral("\"DEPTNO\" = 10 AND \"ENAME\" IS NOT NULL"));
        Condition quoted{QStringLiteral("my \"x\""), Op::Like, QStringLiteral("it's%"), false};
        QCOMPARE(conditionText(quoted), QStringLiteral("\"my \"\"x\"\"\" LIKE 'it''s%'"));
        // A value that is no number is written as a text even on a number column.
        Condition bad{QStringLiteral("N"), Op::Greater, QStringLiteral("1 OR 1=1"), true};
        QCOMPARE(conditionText(bad), QStringLiteral("\"N\" > '1 OR 1=1'"));
        Condition low{QStringLiteral("N"), Op::Less, QStringLiteral("0"), true};
        QCOMPARE(pairText(deptno, low, true), QStringLiteral("(\"DEPTNO\" = 10 OR \"N\" < 0)"));
        // Every text written reads back.
        for (const QString &text : {conditionText(quoted), conditionText(bad), pairText(deptno, low, false)})
            QVERIFY2(Expression::parse(text), qPrintable(text));
    }

    void longChainStaysFlat()
    {
        // A long OR chain is one list, not a nesting.
        QStringList terms;
        for (int i = 0; i < 20000; ++i)
            terms << QStringLiteral("N = %1").arg(i);
        auto expression = Expression::parse(terms.join(QLatin1String(" OR ")));
        QVERIFY(expression);
        QVERIFY(expression->bind([](const QString &, bool) { return 0; }));
        QVERIFY(expression->matches([](int) { return std::optional<QString>(QStringLiteral("19999")); }));
    }
};

QTEST_GUILESS_MAIN(TestResultFilter)
#include "tst_resultfilter.moc"
