// The object search's rules without windows: the kind list, the wildcard test, the
// size and scale shown for a column, and the column list's program-wide sort.

#include "browser/ObjectSearchRules.h"
#include "browser/ObjectTreeRules.h"

#include <QtTest>

using objsearch::FieldRow;

namespace {

FieldRow rowWith(int key, const QString &value, const QString &name)
{
    FieldRow row;
    row[2] = name;
    row[size_t(key)] = value;
    return row;
}

QStringList names(const QList<FieldRow> &rows)
{
    QStringList out;
    for (const FieldRow &row : rows)
        out << row[2];
    return out;
}

} // namespace

class TestObjectSearchRules : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // As after program start.
        objsearch::FieldSortColumn = 0;
        objsearch::FieldSortNumeric = false;
        objsearch::FieldSortDescending.fill(false);
    }

    // The search finds a folder by its caption, so the kinds are the tree's captions.
    void kindsAreTheFolderCaptions()
    {
        const QStringList &kinds = objsearch::kindCaptions();
        QCOMPARE(kinds.size(), 16);
        QCOMPARE(kinds.first(), QStringLiteral("フィールド"));
        for (int i = 1; i < kinds.size(); ++i)
            QCOMPARE(kinds[i], objtree::folderKinds()[i - 1].caption);
        QCOMPARE(kinds[4], QStringLiteral("ビュー"));
        QCOMPARE(kinds[5], QStringLiteral("シノニム"));
        QCOMPARE(kinds[15], QStringLiteral("データベースリンク"));
    }

    void onlyWildcards_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("only");
        QTest::newRow("star and percent") << QStringLiteral("*%") << true;
        QTest::newRow("every wildcard with blanks") << QStringLiteral(" ?_ *% ") << true;
        QTest::newRow("blank") << QStringLiteral("   ") << true;
        QTest::newRow("one letter") << QStringLiteral("*A*") << false;
        QTest::newRow("double-byte") << QStringLiteral("社員*") << false;
    }
    void onlyWildcards()
    {
        QFETCH(QString, text);
        QFETCH(bool, only);
        QCOMPARE(objsearch::onlyWildcards(text), only);
    }

    void sizeTexts_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("scale");
        QTest::newRow("number without precision")
            << QStringLiteral("NUMBER") << QStringLiteral("0") << QStringLiteral("0");
        QTest::newRow("float") << QStringLiteral("FLOAT") << QStringLiteral("0") << QStringLiteral("0");
        QTest::newRow("varchar2") << QStringLiteral("VARCHAR2") << QStringLiteral("30") << QString();
        QTest::newRow("raw") << QStringLiteral("RAW") << QStringLiteral("30") << QString();
        QTest::newRow("date") << QStringLiteral("DATE") << QString() << QString();
        QTest::newRow("clob") << QStringLiteral("CLOB") << QString() << QString();
    }
    void sizeTexts()
    {
        QFETCH(QString, type);
        QFETCH(QString, size);
        QFETCH(QString, scale);
        // A NUMBER without precision arrives as 0 from NVL; an empty value is shown as 0 too.
        const objsearch::SizeTexts texts =
            objsearch::sizeTexts(type, QStringLiteral("30"), QString(), QString());
        QCOMPARE(texts.size, size);
        QCOMPARE(texts.scale, scale);
    }

    void defaultIsTrimmed()
    {
        const FieldRow row =
            objsearch::fieldRow(QStringLiteral("S"), QStringLiteral("T"), QStringLiteral("C"),
                                QStringLiteral("NUMBER"), QStringLiteral("22"), QStringLiteral("7"),
                                QStringLiteral("2"), QStringLiteral("N"), QStringLiteral("  SYSDATE \n"));
        QCOMPARE(row[4], QStringLiteral("7"));
        QCOMPARE(row[5], QStringLiteral("2"));
        QCOMPARE(row[7], QStringLiteral("SYSDATE"));
    }

    // The first click on a key sorts descending, the next ascending; sizes compare as
    // numbers (10 above 9), an empty size as 0; each key keeps its own direction.
    void numericSortAlternates()
    {
        QList<FieldRow> rows = {rowWith(4, QStringLiteral("9"), QStringLiteral("NINE")),
                                rowWith(4, QString(), QStringLiteral("NONE")),
                                rowWith(4, QStringLiteral("10"), QStringLiteral("TEN")),
                                rowWith(4, QStringLiteral("-1"), QStringLiteral("MINUS"))};
        objsearch::chooseFieldSort(4);
        QVERIFY(objsearch::FieldSortNumeric);
        objsearch::sortFieldRows(rows);
        QCOMPARE(names(rows), QStringList({"TEN", "NINE", "NONE", "MINUS"}));
        objsearch::chooseFieldSort(4);
        objsearch::sortFieldRows(rows);
        QCOMPARE(names(rows), QStringList({"MINUS", "NONE", "NINE", "TEN"}));

        // Another key starts descending too, and sizes keep their direction meanwhile.
        objsearch::chooseFieldSort(2);
        QVERIFY(!objsearch::FieldSortNumeric);
        objsearch::sortFieldRows(rows);
        QCOMPARE(names(rows), QStringList({"TEN", "NONE", "NINE", "MINUS"}));
        objsearch::chooseFieldSort(4);
        objsearch::sortFieldRows(rows);
        QCOMPARE(names(rows), QStringList({"TEN", "NINE", "NONE", "MINUS"}));
    }

    // Texts compare by their CP932 bytes: upper case before lower case, and a kanji
    // (lead byte 0x8E) before a half-width kana (0xB1), unlike UTF-16 order.
    void textSortByBytes()
    {
        QList<FieldRow> rows = {rowWith(2, QStringLiteral("社員"), {}), rowWith(2, QStringLiteral("b"), {}),
                                rowWith(2, QStringLiteral("ｱ"), {}), rowWith(2, QStringLiteral("B"), {})};
        objsearch::chooseFieldSort(2);
        objsearch::chooseFieldSort(2); // ascending
        objsearch::sortFieldRows(rows);
        QCOMPARE(names(rows), QStringList({"B", "b", "社員", "ｱ"}));
    }
};

QTEST_GUILESS_MAIN(TestObjectSearchRules)
#include "tst_objectsearchrules.moc"
