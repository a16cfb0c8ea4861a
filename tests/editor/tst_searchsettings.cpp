// The find dialog's fields in the registry key Search: what each stored text does
// to the fields on reading, and the texts every click writes.

#include "editor/SearchSettings.h"
#include "platform/Registry.h"

#include "TestHome.h"

#include <QTest>

// Lets SearchFields travel as a column type in the test tables, where addColumn stores it and
// QFETCH takes it out again.
Q_DECLARE_METATYPE(SearchFields)

namespace {

const char *const kKey = "SOFTWARE\\Velmoor\\Quarnel\\Search";

// The expected result for rows whose text must change nothing. It value-initialises the struct,
// which the "designed" row of writeAllValues_data shows to mean empty strings and flags off.
SearchFields designed()
{
    return SearchFields{};
}

// Builds an expected value from a fresh SearchFields plus one change, so a row names only what
// differs. The parameter is a plain function pointer, so a lambda passed here must not capture
// anything.
SearchFields with(void (*change)(SearchFields &))
{
    SearchFields f;
    change(f);
    return f;
}

// Packs the fields into one line for failure messages, flags as 0 or 1. The "case off, backward"
// row gives [x||010|100]. Both strings go in through a single arg call, so a "%1" or "%2" inside
// the search text is not replaced by the other string.
QString describe(const SearchFields &f)
{
    return QStringLiteral("[%1|%2|%3%4%5|%6%7%8]")
        .arg(f.SearchString, f.ReplaceString)
        .arg(int(f.CaseSensitive))
        .arg(int(f.WholeWordsOnly))
        .arg(int(f.RegularExpr))
        .arg(int(f.Backward))
        .arg(int(f.SelectedText))
        .arg(int(f.EntireScope));
}

// Run before a test stores anything, because values left by an earlier row or test would otherwise
// be read along with the new ones.
void clearKey()
{
    Registry reg;
    reg.deleteKey(QString::fromLatin1(kKey));
}

} // namespace

// The read tests put raw values into the key through Registry and check what SearchSettings::read
// makes of them. The write tests go the other way, then read the result back. They share the one
// key, so each of them clears it first and none depends on the order of the slots.
class TestSearchSettings : public QObject
{
    Q_OBJECT

private slots:
    void keyPath() { QCOMPARE(SearchSettings::keyPath(), QString::fromLatin1(kKey)); }

    // One stored value over a dialog built as designed.
    void readOneValue_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<SearchFields>("expected");

        QTest::newRow("search text") << "SearchString"
                                     << "EMP"
                                     << with([](SearchFields &f) { f.SearchString = QStringLiteral("EMP"); });
        QTest::newRow("empty search text") << "SearchString"
                                           << "" << designed();
        QTest::newRow("replace text")
            << "ReplaceString"
            << "DEPT" << with([](SearchFields &f) { f.ReplaceString = QStringLiteral("DEPT"); });
        QTest::newRow("case on") << "SearchOp1"
                                 << "True" << with([](SearchFields &f) { f.CaseSensitive = true; });
        QTest::newRow("case empty") << "SearchOp1"
                                    << "" << designed();
        // "False" gives the same result as the empty text: the flag stays off.
        QTest::newRow("case False") << "SearchOp1"
                                    << "False" << designed();
        // The match is case-sensitive. Only the exact spelling "True" turns the flag on.
        QTest::newRow("case lower true") << "SearchOp1"
                                         << "true" << designed();
        QTest::newRow("words on") << "SearchOp2"
                                  << "True" << with([](SearchFields &f) { f.WholeWordsOnly = true; });
        QTest::newRow("regex on") << "SearchOp3"
                                  << "True" << with([](SearchFields &f) { f.RegularExpr = true; });
        // The SearchOp values and the Direction, Scope and Origin values use different texts for
        // on: "True" for the former, "1" for the latter. Neither group accepts the other's text,
        // as this row and "direction True" show.
        QTest::newRow("regex 1") << "SearchOp3"
                                 << "1" << designed();
        QTest::newRow("backward") << "Direction"
                                  << "1" << with([](SearchFields &f) { f.Backward = true; });
        QTest::newRow("forward") << "Direction"
                                 << "0" << designed();
        // Only "1" selects backward; another number does not count as true.
        QTest::newRow("direction other") << "Direction"
                                         << "2" << designed();
        QTest::newRow("direction True") << "Direction"
                                        << "True" << designed();
        QTest::newRow("selection") << "Scope"
                                   << "1" << with([](SearchFields &f) { f.SelectedText = true; });
        QTest::newRow("whole editor") << "Scope"
                                      << "0" << designed();
        QTest::newRow("entire scope") << "Origin"
                                      << "1" << with([](SearchFields &f) { f.EntireScope = true; });
        // The text is compared untrimmed, so a leading space is enough to leave the field off.
        QTest::newRow("origin blank") << "Origin"
                                      << " 1" << designed();
    }

    void readOneValue()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(SearchFields, expected);

        clearKey();
        {
            // The inner block ends this Registry object's life before read looks at the key.
            Registry reg;
            // The key was just deleted, so it has to be created here; that is what passing true is
            // for.
            QVERIFY(reg.openKey(QString::fromLatin1(kKey), true));
            reg.writeString(name, text);
        }
        SearchFields fields;
        // read reports success even for a text it does not recognise; the field simply keeps its
        // value.
        QVERIFY(SearchSettings::read(fields));
        QVERIFY2(fields == expected,
                 qPrintable(describe(fields) + QStringLiteral(" != ") + describe(expected)));
    }

    // No key, or values of another kind, leave every field as it was.
    void missingOrIntegerValuesLeaveFields()
    {
        clearKey();
        SearchFields current;
        // Values that differ from the defaults, so a read that reset the fields instead of leaving
        // them alone would be noticed.
        current.SearchString = QStringLiteral("kept");
        current.Backward = true;
        SearchFields fields = current;
        QVERIFY(SearchSettings::read(fields));
        QVERIFY(fields == current);

        {
            Registry reg;
            QVERIFY(reg.openKey(QString::fromLatin1(kKey), true));
            // As the text "1" this would set SelectedText, and the 7 below would replace "kept" if
            // integers were converted to text.
            reg.writeInteger(QStringLiteral("Scope"), 1);
            reg.writeInteger(QStringLiteral("SearchString"), 7);
        }
        QVERIFY(SearchSettings::read(fields));
        QVERIFY2(fields == current, qPrintable(describe(fields)));
    }

    void writeAllValues_data()
    {
        QTest::addColumn<SearchFields>("fields");
        QTest::addColumn<QStringList>("texts"); // in the order of valueNames()

        // Flags that are off have two forms: the three SearchOp values are stored as an empty
        // string, the last three as "0".
        QTest::newRow("designed") << designed() << QStringList{"", "", "", "", "", "0", "0", "0"};
        QTest::newRow("all on") << with([](SearchFields &f) {
            // Non-Latin characters and a backslash must survive both the write and the read back.
            f.SearchString = QStringLiteral("表名");
            f.ReplaceString = QStringLiteral("b\\1");
            f.CaseSensitive = f.WholeWordsOnly = f.RegularExpr = true;
            f.Backward = f.SelectedText = f.EntireScope = true;
        }) << QStringList{"表名", "b\\1", "True", "True", "True", "1", "1", "1"};
        // Neighbouring flags differ here, so two values written under each other's names would
        // show up, which the "all on" row cannot reveal.
        QTest::newRow("case off, backward") << with([](SearchFields &f) {
            f.SearchString = QStringLiteral("x");
            f.WholeWordsOnly = true;
            f.Backward = true;
        }) << QStringList{"x", "", "", "True", "", "1", "0", "0"};
    }

    void writeAllValues()
    {
        QFETCH(SearchFields, fields);
        QFETCH(QStringList, texts);

        clearKey();
        QVERIFY(SearchSettings::write(fields));
        Registry reg;
        QVERIFY(reg.openKey(QString::fromLatin1(kKey), false));
        const QStringList &names = SearchSettings::valueNames();
        // Also guards the loop below, which uses the same index for names and for the eight texts
        // of the row.
        QCOMPARE(names.size(), 8);
        for (int i = 0; i < names.size(); ++i) {
            // The kind matters as much as the text, since read ignores values stored as integers.
            QVERIFY2(reg.valueKind(names[i]) == Registry::ValueKind::String, qPrintable(names[i]));
            QCOMPARE(reg.readString(names[i]), texts[i]);
        }
        reg.closeKey();

        // What one click writes, the next dialog reads back.
        SearchFields back;
        QVERIFY(SearchSettings::read(back));
        QVERIFY2(back == fields, qPrintable(describe(back)));
    }

    // A later click with the boxes off overwrites the stored "True" with the empty string.
    void laterClickClearsFlags()
    {
        clearKey();
        SearchFields on;
        on.SearchString = QStringLiteral("a");
        on.CaseSensitive = true;
        on.Backward = true;
        QVERIFY(SearchSettings::write(on));
        SearchFields off;
        // CaseSensitive and Backward are left at their defaults. If write skipped flags that are
        // off, the first click's "True" and "1" would remain and the comparison below would fail.
        off.SearchString = QStringLiteral("b");
        QVERIFY(SearchSettings::write(off));

        SearchFields back;
        QVERIFY(SearchSettings::read(back));
        QVERIFY2(back == off, qPrintable(describe(back)));
        Registry reg;
        QVERIFY(reg.openKey(QString::fromLatin1(kKey), false));
        // Qt treats a null QString as equal to an empty one, so this matches the stored empty
        // text.
        QCOMPARE(reg.readString(QStringLiteral("SearchOp1")), QString());
        QCOMPARE(reg.readString(QStringLiteral("Direction")), QStringLiteral("0"));
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestSearchSettings)
#include "tst_searchsettings.moc"
