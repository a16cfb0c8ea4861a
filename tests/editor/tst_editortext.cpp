// The text rules of the shared editor commands: the lines a comment covers, when
// a line counts as commented, the caret status and the conversions.

#include "editor/EditorText.h"

#include <QTest>

using EditorText::Conversion;
using EditorText::LineRange;

// Table-driven checks of the text functions in EditorText, which run on plain strings, string
// lists and numbers without an editor widget. A "_data" slot fills a table, and Qt Test then runs
// the slot of the same name once per row, fetching the columns by name. The column names and types
// in QFETCH must therefore match those given to addColumn. The rows are independent of each other
// and share no state.
class TestEditorText : public QObject
{
    Q_OBJECT

private slots:
    void commentRange_data()
    {
        QTest::addColumn<bool>("hasSelection");
        QTest::addColumn<int>("lineFrom");
        QTest::addColumn<int>("lineTo");
        QTest::addColumn<int>("indexTo");
        QTest::addColumn<int>("caretLine");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("ends at column 0: that line is left out") << true << 2 << 5 << 0 << 5 << 2 << 4;
        QTest::newRow("inside one line") << true << 7 << 7 << 6 << 7 << 7 << 7;
        QTest::newRow("a gutter click's whole line") << true << 4 << 5 << 0 << 5 << 4 << 4;
        QTest::newRow("ends inside its last line") << true << 1 << 3 << 1 << 3 << 1 << 3;
        QTest::newRow("no selection: the caret line") << false << 0 << 0 << 0 << 6 << 6 << 6;
    }

    void commentRange()
    {
        QFETCH(bool, hasSelection);
        QFETCH(int, lineFrom);
        QFETCH(int, lineTo);
        QFETCH(int, indexTo);
        QFETCH(int, caretLine);
        QFETCH(int, first);
        QFETCH(int, last);
        const LineRange range = EditorText::commentRange(hasSelection, lineFrom, lineTo, indexTo, caretLine);
        QCOMPARE(range.first, first);
        QCOMPARE(range.last, last);
    }

    void commentLines_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<bool>("comment");
        QTest::addColumn<QStringList>("expected");
        // Holds both kinds of blank line, an empty one and one of blanks and a tab, because
        // neither may receive dashes.
        const QStringList sql{QStringLiteral("select 1"), QStringLiteral("  from dual"), QString(),
                              QStringLiteral(" \t "), QStringLiteral("where x = 1")};
        QTest::newRow("comment keeps blank lines blank")
            << sql << 0 << 4 << true
            << QStringList{QStringLiteral("--select 1"), QStringLiteral("--  from dual"), QString(),
                           QStringLiteral(" \t "), QStringLiteral("--where x = 1")};
        QTest::newRow("comment of an already commented line adds a pair")
            << QStringList{QStringLiteral("--a")} << 0 << 0 << true << QStringList{QStringLiteral("----a")};
        QTest::newRow("uncomment removes one pair")
            << QStringList{QStringLiteral("----a"), QStringLiteral("--b")} << 0 << 1 << false
            << QStringList{QStringLiteral("--a"), QStringLiteral("b")};
        // Only a pair at column 0 is removed. A line that is nothing but the pair becomes empty
        // and is not dropped, so the line count stays at three.
        QTest::newRow("dashes after blanks or later in the line stay")
            << QStringList{QStringLiteral("  --a"), QStringLiteral("a -- b"), QStringLiteral("--")} << 0 << 2
            << false << QStringList{QStringLiteral("  --a"), QStringLiteral("a -- b"), QString()};
        QTest::newRow("lines outside the range stay")
            << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")} << 1 << 1 << true
            << QStringList{QStringLiteral("a"), QStringLiteral("--b"), QStringLiteral("c")};
        // Range 3 to 5 lies wholly outside a list of one line. The list must come back as it was,
        // neither padded nor indexed past its end.
        QTest::newRow("beyond the last line reads as empty")
            << QStringList{QStringLiteral("a")} << 3 << 5 << true << QStringList{QStringLiteral("a")};
        QTest::newRow("empty text") << QStringList{} << 0 << 0 << false << QStringList{};
    }

    void commentLines()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(bool, comment);
        QFETCH(QStringList, expected);
        QCOMPARE(EditorText::commentLines(lines, {first, last}, comment), expected);
    }

    void caretStatusText_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        // Positions go in counted from 0 and are shown counted from 1, so 0 and 0 read as 1 and 1.
        QTest::newRow("start") << 0 << 0 << QStringLiteral("1 行, 1 列");
        QTest::newRow("line 0, column 4") << 0 << 4 << QStringLiteral("1 行, 5 列");
        QTest::newRow("two digits") << 11 << 9 << QStringLiteral("12 行, 10 列");
    }

    void caretStatusText()
    {
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(QString, text);
        QCOMPARE(EditorText::caretStatusText(line, column), text);
    }

    void convertSelectionOrAll_data()
    {
        QTest::addColumn<QString>("whole");
        QTest::addColumn<QString>("selected");
        // The enumerator travels as an int and is cast back in the test, so the table needs no
        // metatype for Conversion.
        QTest::addColumn<int>("conversion");
        QTest::addColumn<bool>("wholeText");
        QTest::addColumn<QString>("result");
        const QString sql = QStringLiteral("select 'abc' from t -- note");
        // An empty selection means the whole text. The conversion does not parse SQL: the quoted
        // 'abc' and the note after the dashes change case too.
        QTest::newRow("upper, whole text with literals and comments")
            << sql << QString() << int(Conversion::Upper) << true
            << QStringLiteral("SELECT 'ABC' FROM T -- NOTE");
        // The result holds just the converted selection, not the whole text with it put in. The
        // false flag tells the caller which part to replace.
        QTest::newRow("upper, the selection only")
            << sql << QStringLiteral("'abc'") << int(Conversion::Upper) << false << QStringLiteral("'ABC'");
        QTest::newRow("lower, whole text") << QStringLiteral("SELECT X") << QString()
                                           << int(Conversion::Lower) << true << QStringLiteral("select x");
        QTest::newRow("full width, selection")
            << QStringLiteral("a AB1 b") << QStringLiteral("AB1") << int(Conversion::FullWidth) << false
            << QStringLiteral("ＡＢ１");
        // The blank between the words is the ideographic space, which has to become an ordinary
        // space along with the letters and the digit.
        QTest::newRow("half width, whole text")
            << QStringLiteral("ＳＥＬＥＣＴ　１") << QString() << int(Conversion::HalfWidth) << true
            << QStringLiteral("SELECT 1");
    }

    void convertSelectionOrAll()
    {
        QFETCH(QString, whole);
        QFETCH(QString, selected);
        QFETCH(int, conversion);
        QFETCH(bool, wholeText);
        QFETCH(QString, result);
        const EditorText::Replacement r =
            EditorText::convertSelectionOrAll(whole, selected, static_cast<Conversion>(conversion));
        QCOMPARE(r.wholeText, wholeText);
        QCOMPARE(r.text, result);
    }
};

QTEST_GUILESS_MAIN(TestEditorText)
#include "tst_editortext.moc"
