// The debug launch's parameter rows and the two blocks made from them, as the server gets them.
#include "debugger/DebugParams.h"

#include <QTest>

using namespace debugger;

// Needed to carry these types through QVariant as test data columns, where QFETCH gets them back.
Q_DECLARE_METATYPE(debugger::ParamRow)
Q_DECLARE_METATYPE(QList<debugger::ArgumentRow>)

namespace {

// The one type text fills both dataType and plsType. The tests pass an empty type for a record,
// and level 1 for a field inside one.
ArgumentRow arg(const QString &name, const QString &plsType, const QString &inOut, int position,
                int level = 0)
{
    ArgumentRow a;
    a.argumentName = name;
    a.dataType = plsType;
    a.inOut = inOut;
    a.position = position;
    a.dataLevel = level;
    a.plsType = plsType;
    return a;
}

// Sets name and argumentName alike, as for an ordinary parameter. Without a value the row counts
// as left empty, which the blocks turn into NULL.
ParamRow param(const QString &name, const QString &plsType, const QString &inOut, int position,
               const QString &value = {})
{
    ParamRow p;
    p.name = name;
    p.argumentName = name;
    p.dataType = plsType;
    p.plsType = plsType;
    p.inOut = inOut;
    p.position = position;
    p.value = value;
    return p;
}

// Position 0, direction OUT and an empty argumentName make this a function's result. Only the
// displayed name is replaced afterwards, so argumentName stays empty.
ParamRow result(const QString &plsType)
{
    ParamRow p = param(QString(), plsType, QStringLiteral("OUT"), 0);
    p.name = resultRowName();
    return p;
}

// A draw that spells the given letters, one per call, then starts again.
RandomDraw spelling(const QString &letters)
{
    // The counter is shared because the draw is passed around by value: every copy of the function
    // goes on from the same letter. A counter held in the lambda itself would be duplicated with
    // each copy.
    auto at = std::make_shared<int>(0);
    return [letters, at](int bound) {
        // Turns a letter into its distance from A, so Q gives 16. The index wraps at the end of
        // the text, and with a bound of 26 the remainder below leaves a capital letter's number
        // unchanged.
        const int v = letters.at(*at % letters.size()).unicode() - 'A';
        ++*at;
        return v % bound;
    };
}

} // namespace

class TestDebugParams : public QObject
{
    Q_OBJECT

private slots:
    void scalarTypes()
    {
        QCOMPARE(debugger::scalarTypes().size(), 38);
        QCOMPARE(valueGroup(QStringLiteral("DOUBLE PRECISION")), ValueGroup::Numeric);
        QCOMPARE(valueGroup(QStringLiteral("BOOLEAN")), ValueGroup::Boolean);
        QCOMPARE(valueGroup(QStringLiteral("LONG RAW")), ValueGroup::Character);
        QCOMPARE(valueGroup(QStringLiteral("INTERVAL DAY TO SECOND")), ValueGroup::DateTime);
        // compared exactly: the dictionary's spelling of the zoned timestamps is not in the list
        QCOMPARE(valueGroup(QStringLiteral("TIMESTAMP WITH TIME ZONE")), ValueGroup::None);
        // The lookup is case-sensitive, and an empty type, as a record has here, belongs to no
        // group.
        QCOMPARE(valueGroup(QStringLiteral("number")), ValueGroup::None);
        QCOMPARE(valueGroup(QString()), ValueGroup::None);
    }

    // Only top-level named IN and IN/OUT arguments must be scalar.
    void typeCheck_data()
    {
        QTest::addColumn<QList<ArgumentRow>>("rows");
        // The expected value is the index of the first offending row, or -1 when there is none.
        QTest::addColumn<int>("first");
        // The missing type is what makes this row non-scalar. The copies below change only the
        // direction, so their different results come from that alone.
        const ArgumentRow record = arg(QStringLiteral("R"), QString(), QStringLiteral("IN"), 1);
        QTest::newRow("scalar") << QList<ArgumentRow>{arg(QStringLiteral("A"), QStringLiteral("NUMBER"),
                                                          QStringLiteral("IN"), 1)}
                                << -1;
        // The NUMBER in row 0 passes, so the record is reported as index 1.
        QTest::newRow("record in") << QList<ArgumentRow>{arg(QStringLiteral("A"), QStringLiteral("NUMBER"),
                                                             QStringLiteral("IN"), 1),
                                                         record}
                                   << 1;
        ArgumentRow inOut = record;
        inOut.inOut = QStringLiteral("IN/OUT");
        QTest::newRow("record in/out") << QList<ArgumentRow>{inOut} << 0;
        ArgumentRow out = record;
        out.inOut = QStringLiteral("OUT");
        QTest::newRow("record out") << QList<ArgumentRow>{out} << -1;
        // XMLTYPE would be refused at the top level, but a row at level 1 is skipped.
        QTest::newRow("record's fields")
            << QList<ArgumentRow>{arg(QStringLiteral("F"), QStringLiteral("XMLTYPE"), QStringLiteral("IN"), 1,
                                      1)}
            << -1;
        // A nameless row stands for an empty argument list, so its missing type is no reason to
        // refuse the launch.
        QTest::newRow("no arguments")
            << QList<ArgumentRow>{arg(QString(), QString(), QStringLiteral("IN"), 1)} << -1;
        // This spelling falls in no value group, as scalarTypes shows, so even a plain IN argument
        // of this type is refused.
        QTest::newRow("time zone") << QList<ArgumentRow>{arg(QStringLiteral("T"),
                                                             QStringLiteral("TIMESTAMP WITH TIME ZONE"),
                                                             QStringLiteral("IN"), 1)}
                                   << 0;
    }

    void typeCheck()
    {
        QFETCH(QList<ArgumentRow>, rows);
        QFETCH(int, first);
        QCOMPARE(firstNonScalarArgument(rows), first);
    }

    void gridRowsFromArguments()
    {
        ArgumentRow res = arg(QString(), QStringLiteral("NUMBER"), QStringLiteral("OUT"), 0);
        res.dataType = QStringLiteral("NUMBER");
        // Five rows go in and three come out. The nameless row with a type at position 0 becomes
        // the result, while the level 1 field F1 and the nameless row without a type are dropped.
        const QList<ArgumentRow> rows = {
            res, arg(QStringLiteral("A"), QStringLiteral("VARCHAR2"), QStringLiteral("IN"), 1),
            arg(QStringLiteral("R"), QString(), QStringLiteral("OUT"), 2),
            arg(QStringLiteral("F1"), QStringLiteral("NUMBER"), QStringLiteral("OUT"), 1, 1),
            arg(QString(), QString(), QStringLiteral("IN"), 1)};
        const QList<ParamRow> grid = gridRows(rows);
        QCOMPARE(grid.size(), 3);
        QCOMPARE(grid[0].name, QStringLiteral("[ RESULT ]"));
        QVERIFY(grid[0].isResult());
        QVERIFY(!grid[0].isInput());
        QCOMPARE(grid[1].name, QStringLiteral("A"));
        QVERIFY(grid[1].isInput());
        QCOMPARE(grid[2].name, QStringLiteral("R"));
        // An OUT argument is a parameter without being an input: it is passed in the call, but no
        // value is assigned to it.
        QVERIFY(grid[2].isParameter());
        QVERIFY(!grid[2].isInput());
    }

    // The worked example: a package function with one IN parameter A NUMBER holding 5.
    void workedExample()
    {
        const QString var = QStringLiteral("QWERTYUIOPASDFGHJKLZXCVBNMQWER");
        const QList<ParamRow> rows = {result(QStringLiteral("NUMBER")),
                                      param(QStringLiteral("A"), QStringLiteral("NUMBER"),
                                            QStringLiteral("IN"), 1, QStringLiteral("5"))};
        // No argument has this name, so the first 30 letters drawn are accepted as they are.
        QCOMPARE(resultVariableName(rows, spelling(var)), var);
        const DebugBlockText block =
            debugBlock(rows, QStringLiteral("SCOTT"), QStringLiteral("PKG"), QStringLiteral("F"), var);
        // The empty strings are real lines of the block, setting the assignments and the call
        // apart. They count towards callLine.
        QCOMPARE(block.lines, (QStringList{QStringLiteral("DECLARE"), QStringLiteral("  ") + var + " NUMBER;",
                                           QStringLiteral("  A NUMBER;"), QStringLiteral("BEGIN"), QString(),
                                           QStringLiteral("  A := 5;"), QString(),
                                           QStringLiteral("  ") + var + " := SCOTT.PKG.F(A);", QString(),
                                           QStringLiteral("END;")}));
        // Counted from 0: DECLARE is 0, the result variable 1, A 2, BEGIN 3, a blank 4, the
        // assignment 5, a blank 6 and the call 7.
        QCOMPARE(block.callLine, 7);
        // The check block leaves out the result variable and the call and holds only the input
        // values. The number is quoted here, so the server is given a string to convert and not
        // typed text to run.
        QCOMPARE(checkBlock(rows), (QStringList{QStringLiteral("DECLARE"), QStringLiteral("  A NUMBER;"),
                                                QStringLiteral("BEGIN"), QStringLiteral("  A := '5';"),
                                                QStringLiteral("END;")}));
    }

    // Values by their group in both blocks; the declarations that need a length get one.
    void values_data()
    {
        // "checked" is the assignment in checkBlock and "assigned" the one in debugBlock. They
        // differ only in the "number" row, where the check has '12' and the launch 12.
        QTest::addColumn<ParamRow>("row");
        QTest::addColumn<QString>("declared");
        QTest::addColumn<QString>("checked");
        QTest::addColumn<QString>("assigned");
        const QString in = QStringLiteral("IN");
        QTest::newRow("number") << param("N", "NUMBER", in, 1, "12") << "  N NUMBER;"
                                << "  N := '12';"
                                << "  N := 12;";
        // The quote inside the value is doubled so that it does not end the literal. The
        // declaration gets a length because PL/SQL does not accept a VARCHAR2 variable without
        // one.
        QTest::newRow("quote") << param("S", "VARCHAR2", in, 1, "O'Neil") << "  S VARCHAR2(32767);"
                               << "  S := 'O''Neil';"
                               << "  S := 'O''Neil';";
        QTest::newRow("boolean") << param("B", "BOOLEAN", in, 1, "TRUE") << "  B BOOLEAN;"
                                 << "  B := TRUE;"
                                 << "  B := TRUE;";
        // Blanks around the word are dropped and its case is raised, so " false " becomes the bare
        // keyword FALSE.
        QTest::newRow("boolean, lower case") << param("B", "BOOLEAN", in, 1, " false ") << "  B BOOLEAN;"
                                             << "  B := FALSE;"
                                             << "  B := FALSE;";
        // Never the text typed: what is not TRUE or FALSE reaches neither block as code.
        QTest::newRow("boolean, statement")
            << param("B", "BOOLEAN", in, 1, "TRUE; EXECUTE IMMEDIATE 'DROP TABLE t'") << "  B BOOLEAN;"
            << "  B := 'TRUE; EXECUTE IMMEDIATE ''DROP TABLE t''';"
            << "  B := 'TRUE; EXECUTE IMMEDIATE ''DROP TABLE t''';";
        QTest::newRow("date") << param("D", "DATE", in, 1, "2010/01/01 00:00:00") << "  D DATE;"
                              << "  D := '2010/01/01 00:00:00';"
                              << "  D := '2010/01/01 00:00:00';";
        // An empty value becomes the keyword NULL in both blocks, never an empty literal or a
        // missing right-hand side.
        QTest::newRow("empty") << param("N", "NUMBER", in, 1) << "  N NUMBER;"
                               << "  N := NULL;"
                               << "  N := NULL;";
        QTest::newRow("raw") << param("R", "RAW", in, 1, "FF") << "  R RAW(32767);"
                             << "  R := 'FF';"
                             << "  R := 'FF';";
        // The length follows the value, 3 for "abc". CHAR pads with blanks up to its declared
        // length, so a larger one would change what the called routine receives.
        QTest::newRow("char") << param("C", "CHAR", in, 1, "abc") << "  C CHAR(3);"
                              << "  C := 'abc';"
                              << "  C := 'abc';";
        // An empty value would give length 0, which is not a valid declaration, so 1 is the least.
        QTest::newRow("empty nchar") << param("C", "NCHAR", in, 1) << "  C NCHAR(1);"
                                     << "  C := NULL;"
                                     << "  C := NULL;";
        QTest::newRow("in/out string") << param("S", "STRING", "IN/OUT", 1, "x") << "  S STRING(32767);"
                                       << "  S := 'x';"
                                       << "  S := 'x';";
        // A name with a blank is only valid in double quotes, and it has to be quoted the same way
        // in the declaration and in the assignment.
        QTest::newRow("quoted name") << param("my arg", "NVARCHAR2", in, 1, "v")
                                     << "  \"my arg\" NVARCHAR2(32767);"
                                     << "  \"my arg\" := 'v';"
                                     << "  \"my arg\" := 'v';";
    }

    void values()
    {
        QFETCH(ParamRow, row);
        QFETCH(QString, declared);
        QFETCH(QString, checked);
        QFETCH(QString, assigned);
        const QStringList check = checkBlock({row});
        QCOMPARE(check, (QStringList{QStringLiteral("DECLARE"), declared, QStringLiteral("BEGIN"), checked,
                                     QStringLiteral("END;")}));
        const DebugBlockText block =
            debugBlock({row}, QStringLiteral("O"), QStringLiteral("P"), QString(), {});
        QCOMPARE(block.lines.value(1), declared);
        QCOMPARE(block.lines.value(4), assigned);
    }

    // A BOOLEAN input takes TRUE, FALSE (any case) or nothing; the first other value is named.
    void booleanValues_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("TRUE") << "TRUE" << true;
        QTest::newRow("false") << "false" << true;
        QTest::newRow("blanks around") << " True " << true;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("statement") << "TRUE; EXECUTE IMMEDIATE 'CREATE TABLE t (n NUMBER)'" << false;
        QTest::newRow("expression") << "1 = 1" << false;
        // Blanks alone are refused although an empty value is accepted: a value that is empty only
        // after trimming does not count as left out.
        QTest::newRow("blanks only") << "  " << false;
        // NULL is passed by leaving the value empty, not by typing the word.
        QTest::newRow("NULL typed") << "NULL" << false;
    }
    void booleanValues()
    {
        QFETCH(QString, value);
        QFETCH(bool, accepted);
        const QString in = QStringLiteral("IN");
        // The rows around B are there to be ignored. "1x" is no number, but N is not BOOLEAN, and
        // O is BOOLEAN but only OUT, so the index reported can only be 1.
        const QList<ParamRow> rows = {param("N", "NUMBER", in, 1, "1x"), param("B", "BOOLEAN", in, 2, value),
                                      param("O", "BOOLEAN", QStringLiteral("OUT"), 3, "anything")};
        QCOMPARE(firstInvalidBooleanInput(rows), accepted ? -1 : 1);
        // Stricter than the check on the rows: an empty value is allowed as input but is not
        // itself a boolean value.
        QCOMPARE(isBooleanValue(value), accepted && !value.isEmpty());
        QCOMPARE(
            launchtexts::invalidBoolean(QStringLiteral("B")),
            QStringLiteral(
                "入力パラメータが正しくありません。\nB ： BOOLEAN型の値はTRUEかFALSEで指定してください。"));
    }

    // OUT parameters are declared and passed but neither checked nor assigned.
    void onlyOutParameters()
    {
        const QList<ParamRow> rows = {param("X", "CHAR", "OUT", 1), param("Y", "NUMBER", "OUT", 2)};
        // With no input there is nothing to check, and the result is an empty list, not a block
        // with an empty body.
        QVERIFY(checkBlock(rows).isEmpty());
        const DebugBlockText block = debugBlock(rows, "HR", "P", QString(), {});
        // An OUT CHAR has no value to take its length from, so it gets the full 32767 where an IN
        // parameter would be cut to its value.
        QCOMPARE(block.lines, (QStringList{"DECLARE", "  X CHAR(32767);", "  Y NUMBER;", "BEGIN", QString(),
                                           "  HR.P(X, Y);", QString(), "END;"}));
        QCOMPARE(block.callLine, 5);
    }

    // A function without parameters: the result variable and no parentheses.
    void functionWithoutParameters()
    {
        // With the last part of the name empty, the second part is what gets called, directly
        // under its owner. "V" is the variable that takes the result.
        const DebugBlockText block = debugBlock({result("VARCHAR2")}, "HR", "F", QString(), "V");
        QCOMPARE(block.lines, (QStringList{"DECLARE", "  V VARCHAR2(32767);", "BEGIN", QString(),
                                           "  V := HR.F;", QString(), "END;"}));
        QCOMPARE(block.callLine, 4);
    }

    // Names the dictionary keeps in lower case or with blanks are called quoted.
    void quotedNames()
    {
        const QList<ParamRow> rows = {param("my arg", "NUMBER", "IN", 1, "1")};
        // Oracle folds unquoted names to upper case, so hr without quotes would be looked up as
        // HR.
        const DebugBlockText block = debugBlock(rows, "hr", "hr_lower", QString(), {});
        QCOMPARE(block.lines.value(block.callLine), QStringLiteral("  \"hr\".\"hr_lower\"(\"my arg\");"));
        // Each part is quoted by itself. The semicolon stays inside the quotes of PKG;X and cannot
        // end the statement, while HR needs no quotes and gets none.
        const DebugBlockText package = debugBlock(rows, "HR", "PKG;X", "run", {});
        QCOMPARE(package.lines.value(package.callLine),
                 QStringLiteral("  HR.\"PKG;X\".\"run\"(\"my arg\");"));
        // The plain block declares and assigns nothing, so the call comes straight after BEGIN, at
        // index 1.
        QCOMPARE(plainCallBlock("HR", "P", QString()).lines, (QStringList{"BEGIN", "  HR.P;", "END;"}));
        // The name is in lower case and also a keyword, and neither can be written bare here.
        QCOMPARE(plainCallBlock("HR", "PKG", "select").lines,
                 (QStringList{"BEGIN", "  HR.PKG.\"select\";", "END;"}));
        QCOMPARE(plainCallBlock("HR", "P", QString()).callLine, 1);
    }

    void randomNames()
    {
        const QString name = randomVariableName(randomDraw());
        QCOMPARE(name.size(), 30);
        for (const QChar c : name)
            QVERIFY(c >= u'A' && c <= u'Z');
        // drawn again while an argument holds the name
        const QString taken(30, u'A');
        const QString other(30, u'B');
        const QList<ParamRow> rows = {param(taken, "NUMBER", "IN", 1)};
        // The first 30 draws spell the name the argument already holds, so it is thrown away. The
        // next 30 spell all B, which is free.
        QCOMPARE(resultVariableName(rows, spelling(taken + other)), other);
        // "C" gives 2 on every draw, so the name is 30 times C. This shows that randomDraw() hands
        // out the replacement.
        setRandomDraw(spelling(QStringLiteral("C")));
        QCOMPARE(randomVariableName(randomDraw()), QString(30, u'C'));
        // The replacement outlives this function, so it is cleared before the test ends.
        setRandomDraw({});
    }
};

// These tests only build and compare text, so they run without a GUI application or a display.
QTEST_GUILESS_MAIN(TestDebugParams)
#include "tst_debugparams.moc"
