// The saved display conditions on a temporary data folder: the folder of an object,
// the file layout, discovery, renumbering saves, recent values, and the mends that
// keep names from steering paths and saves from destroying what they do not write.
#include "ConditionTestRows.h"
#include "TestHome.h"
#include "platform/Cp932.h"
#include "platform/TextFile.h"
#include "saved/ConditionFiles.h"
#include "saved/PseudoXml.h"
#include "saved/SQLList.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTest>

using namespace conditiontest;
using Conditions::TabContent;

namespace {

// Connector strings reach the OP1 line unchanged: fileLayout expects WHERE for the first row and 1
// for a row built with OR.
const QString W = QStringLiteral("WHERE");
const QString AND = QStringLiteral("0");
const QString OR = QStringLiteral("1");

QString readText(const QString &path)
{
    // A read without a result becomes a marker text, so a comparison fails and shows that the file
    // was not there instead of comparing an empty string.
    return TextFile::readCp932(path).value_or(QStringLiteral("<missing>"));
}

void writeText(const QString &path, const QString &text)
{
    // Writing a file does not create its parent folders, and some tests write straight into the
    // SQLList folder before anything else has made it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QVERIFY(TextFile::writeCp932(path, text));
}

QStringList filesOf(const QString &folder)
{
    // Sorted by name, so results can be compared with fixed lists; subfolders are left out.
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// The tree A(B(D), C), E.
TabContent treeTab()
{
    // Saved depth first, the rows get A=1, B=2, D=3, C=4, E=5. They mix number codes with a
    // literal = as operator and include an empty value, a quote and a percent sign, so a round
    // trip covers all of these.
    return tab(
        {row(W, "A", "0", "1", {row(OR, "B", "1", "2", {row(AND, "D", "8", "")}), row(OR, "C", "=", "it's")}),
         row(AND, "E", "6", "x%")},
        {order("A", "1", "0"), order("E", "0", "1")}, {QStringLiteral("v2"), QStringLiteral("v1")});
}

// The loaded form of a tab: the same rows carrying the numbers they were saved with.
void numberRows(QList<Conditions::ConditionRow> &rows, int *next)
{
    // A row takes its number before its children do, and the one counter runs on through the
    // recursion: in A(B(D), C) the row D gets 3, so its uncle C gets 4.
    for (Conditions::ConditionRow &r : rows) {
        r.nodeNo = QString::number(++*next);
        numberRows(r.children, next);
    }
}

// Takes the tab by value, so the caller's content stays without numbers. The counter starts at 0
// and is raised before use, which makes the first row 1.
TabContent asLoaded(TabContent t)
{
    int next = 0;
    numberRows(t.where, &next);
    return t;
}

} // namespace

// Qt Test runs each private slot as a test, apart from a slot ending in _data, which fills the
// table for the slot of the same name. That slot then runs once per table row. The tests work on
// real files, and those that need a folder to themselves take it from freshFolder().
class TestConditionFiles : public QObject
{
    Q_OBJECT

private:
    // Raised on every freshFolder() call, so CASE1, CASE2 and so on do not repeat within a run,
    // not even between the rows of one data-driven test.
    int m_case = 0;
    // Asks the code under test for the path instead of spelling it out, and changes only the SID
    // part from call to call. Files left by one test therefore do not turn up in the listings of
    // another.
    QString freshFolder()
    {
        const QString folder = ConditionFiles::conditionFolder(
            QStringLiteral("embedded"), QStringLiteral("CASE%1").arg(++m_case), QStringLiteral("SALES"),
            QStringLiteral("ITEMS"), false);
        QDir().mkpath(folder);
        return folder;
    }

private slots:
    // ---- the folder of an object ----

    void pathComponent_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("component");
        QTest::newRow("plain") << "ITEMS"
                               << "ITEMS";
        QTest::newRow("multi-byte kept") << "商品"
                                         << "商品";
        // The names . and .. would mean the folder itself or its parent, so their dots are
        // escaped. In a..b the dots belong to an ordinary name and stay.
        QTest::newRow("two dots") << ".."
                                  << "%2E%2E";
        QTest::newRow("one dot") << "."
                                 << "%2E";
        QTest::newRow("dots among other characters kept") << "a..b"
                                                          << "a..b";
        // With the separator turned into %2F the whole text is a single folder name. As ..%2F.. is
        // no longer a parent reference, its dots can stay.
        QTest::newRow("slashes") << "../.."
                                 << "..%2F..";
        QTest::newRow("backslashes") << "..\\..\\x"
                                     << "..%5C..%5Cx";
        // The percent sign has to be escaped as well, or two names could share a folder: a table
        // called %2E and one called . would both end up as %2E.
        QTest::newRow("percent") << "50%"
                                 << "50%25";
        // Newline and delete become their codes 0A and 7F, written as two uppercase hex digits.
        QTest::newRow("control characters") << QStringLiteral("a\nb\x7f") << "a%0Ab%7F";
        QTest::newRow("blank kept") << "my table"
                                    << "my table";
    }
    void pathComponent()
    {
        QFETCH(QString, name);
        QFETCH(QString, component);
        QCOMPARE(ConditionFiles::pathComponent(name), component);
    }

    void conditionFolder_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("sid");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("object");
        QTest::addColumn<bool>("view");
        QTest::addColumn<QString>("below"); // below SQLList; empty: no folder
        QTest::newRow("table") << "dbhost"
                               << "ORCL"
                               << "SALES"
                               << "ITEMS" << false << "dbhost-ORCL/SALES/ITEMS";
        // A view keeps its files under an extra View folder, so it does not share them with a
        // table of the same owner and name.
        QTest::newRow("view") << "dbhost"
                              << "ORCL"
                              << "SALES"
                              << "ITEMS" << true << "View/dbhost-ORCL/SALES/ITEMS";
        // Letter case is passed through, neither raised nor lowered, in all of the parts.
        QTest::newRow("names kept as they are") << "Host"
                                                << "sid"
                                                << "Sales"
                                                << "items" << false << "Host-sid/Sales/items";
        // Host and SID are escaped one by one before the dash joins them. Escaping the joined text
        // ..-.. would leave its dots, since it is not a bare parent reference.
        QTest::newRow("climbing names") << ".."
                                        << ".."
                                        << ".."
                                        << "../.." << false << "%2E%2E-%2E%2E/%2E%2E/..%2F..";
        // Empty host and SID still give a folder, named by the dash alone. An empty owner or
        // object, as in the next two rows, gives no folder.
        QTest::newRow("empty host and SID") << ""
                                            << ""
                                            << "A"
                                            << "B" << false << "-/A/B";
        QTest::newRow("empty owner") << "h"
                                     << "s"
                                     << ""
                                     << "B" << false << "";
        QTest::newRow("empty object") << "h"
                                      << "s"
                                      << "A"
                                      << "" << true << "";
    }
    void conditionFolder()
    {
        QFETCH(QString, host);
        QFETCH(QString, sid);
        QFETCH(QString, owner);
        QFETCH(QString, object);
        QFETCH(bool, view);
        QFETCH(QString, below);
        const QString folder = ConditionFiles::conditionFolder(host, sid, owner, object, view);
        // A null QString compares equal to an empty one, so either form passes as "no folder".
        // cleanPath removes a trailing slash, which leaves exactly one separator before the
        // expected part.
        QCOMPARE(folder, below.isEmpty() ? QString() : QDir::cleanPath(SQLList::folder()) + u'/' + below);
    }

    // ---- the file ----

    void fileLayout()
    {
        // The rows built here carry no node numbers; the 1 and 2 in the expected text are given by
        // the writer. The child refers to its parent by that number, and the top row leaves
        // P_NODE_NO empty.
        const TabContent t =
            tab({row(W, "ITEM_ID", "0", "10", {row(OR, "ITEM_ID", "=", "")})}, {order("ITEM_NAME")});
        const QString text = ConditionFiles::formatConditionFile(t, true);
        // The whole text is compared, tabs and CRLF included, because the order of the lines is
        // part of the format: the parser takes the lines after NODE_NO by position, as parseRules
        // shows.
        const QString expected = QStringLiteral("<?xml version=\"1.0\" encoding=\"Shift_JIS\" ?>\r\n"
                                                "<CONDITION>\r\n"
                                                "<ACTIVE_TAB>1</ACTIVE_TAB>\r\n"
                                                "\t<NODE>\r\n"
                                                "\t\t<NODE_NO>1</NODE_NO>\r\n"
                                                "\t\t<P_NODE_NO></P_NODE_NO>\r\n"
                                                "\t\t<OP1>WHERE</OP1>\r\n"
                                                "\t\t<COL_NAME>ITEM_ID</COL_NAME>\r\n"
                                                "\t\t<OP2>0</OP2>\r\n"
                                                "\t\t<VALUE>10</VALUE>\r\n"
                                                "\t</NODE>\r\n"
                                                "\t<NODE>\r\n"
                                                "\t\t<NODE_NO>2</NODE_NO>\r\n"
                                                "\t\t<P_NODE_NO>1</P_NODE_NO>\r\n"
                                                "\t\t<OP1>1</OP1>\r\n"
                                                "\t\t<COL_NAME>ITEM_ID</COL_NAME>\r\n"
                                                "\t\t<OP2>=</OP2>\r\n"
                                                "\t\t<VALUE></VALUE>\r\n"
                                                "\t</NODE>\r\n"
                                                "\t<ORDER>\r\n"
                                                "\t\t<COL_NAME>ITEM_NAME</COL_NAME>\r\n"
                                                "\t\t<SORT_KIND>0</SORT_KIND>\r\n"
                                                "\t\t<SORT_NULL>0</SORT_NULL>\r\n"
                                                "\t</ORDER>\r\n"
                                                "</CONDITION>\r\n");
        QCOMPARE(text, expected);
        // An inactive tab writes the element empty instead of writing 0 or leaving it out. The
        // line breaks in the search text make sure that it fills a line of its own.
        QVERIFY(ConditionFiles::formatConditionFile(t, false).contains(
            QLatin1String("\r\n<ACTIVE_TAB></ACTIVE_TAB>\r\n")));
    }

    // A(B(D), C), E: depth first, parents by number, and the same tree back.
    void treeNumbersAndRoundTrip()
    {
        const QString text = ConditionFiles::formatConditionFile(treeTab(), false);
        QStringList numbers;
        const QStringList fileLines = PseudoXml::splitLines(text);
        for (qsizetype i = 0; i < fileLines.size(); ++i) {
            // The offsets 1 and 3 rest on the fixed line order NODE_NO, P_NODE_NO, OP1, COL_NAME.
            // The opening bracket in the search keeps P_NODE_NO lines from matching. Each row
            // becomes number/parent/field, such as 3/2/D.
            if (fileLines.at(i).contains(QLatin1String("<NODE_NO>")))
                numbers.append(PseudoXml::singleLineValue(fileLines.at(i), QStringLiteral("NODE_NO")) + u'/' +
                               PseudoXml::singleLineValue(fileLines.at(i + 1), QStringLiteral("P_NODE_NO")) +
                               u'/' +
                               PseudoXml::singleLineValue(fileLines.at(i + 3), QStringLiteral("COL_NAME")));
        }
        // D comes before C because the branch of B is finished first. A and E have no parent,
        // hence the double slash.
        QCOMPARE(numbers, (QStringList{"1//A", "2/1/B", "3/2/D", "4/1/C", "5//E"}));

        const ConditionFiles::LoadedTab back = ConditionFiles::parseConditionFile(text);
        QVERIFY(!back.active);
        // The tree built in memory has no numbers, so it is given the ones that the writer assigns
        // before the two are compared.
        TabContent expected = asLoaded(treeTab());
        expected.recentValues.clear(); // they travel in the .txt
        QCOMPARE(back.content, expected);
    }

    void parseRules_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<TabContent>("expected");
        QTest::addColumn<bool>("active");
        // Builds one node block in the writer's line order, with OP1 and OP2 fixed to 0. The call
        // to arg() with four texts fills all places in one pass, so a percent sign followed by a
        // digit inside a value would not be taken for another place.
        auto node = [](const char *no, const char *parent, const char *field, const char *value = "v") {
            return QStringLiteral("\t<NODE>\r\n\t\t<NODE_NO>%1</NODE_NO>\r\n\t\t<P_NODE_NO>%2</P_NODE_NO>\r\n"
                                  "\t\t<OP1>0</OP1>\r\n\t\t<COL_NAME>%3</COL_NAME>\r\n\t\t<OP2>0</OP2>\r\n"
                                  "\t\t<VALUE>%4</VALUE>\r\n\t</NODE>\r\n")
                .arg(QString::fromUtf8(no), QString::fromUtf8(parent), QString::fromUtf8(field),
                     QString::fromUtf8(value));
        };
        // The counterpart of node: the row that the parser should make of such a block. Connector
        // and operator are 0 to match the fixed OP1 and OP2.
        auto loaded = [](const char *no, const char *field, const char *value = "v",
                         const QList<Conditions::ConditionRow> &children = {}) {
            Conditions::ConditionRow r = row(AND, field, "0", value, children);
            r.nodeNo = QString::fromUtf8(no);
            return r;
        };
        // B names parent 9, which no row has, so it vanishes. C after it still hangs below A.
        QTest::newRow("unknown parent dropped")
            << node("1", "", "A") + node("2", "9", "B") + node("3", "1", "C")
            << tab({loaded("1", "A", "v", {loaded("3", "C")})}) << false;
        // Number 2 occurs twice, as B below A and as X at the top level. C names parent 2 and goes
        // to B, which a depth-first walk meets first; X stays in the tree without children.
        QTest::newRow("first row of a number wins, depth first")
            << node("1", "", "A") + node("2", "1", "B") + node("2", "", "X") + node("3", "2", "C")
            << tab({loaded("1", "A", "v", {loaded("2", "B", "v", {loaded("3", "C")})}), loaded("2", "X")})
            << false;
        // Tabs, which indent the lines of the file, are dropped inside a value too: a, tab, b
        // reads back as ab.
        QTest::newRow("TAB in a value lost")
            << node("1", "", "A", "a\tb") << tab({loaded("1", "A", "ab")}) << false;
        // Only the empty element is replaced by 0; the SORT_KIND of 1 next to it is taken as it
        // stands.
        QTest::newRow("empty SORT_NULL read as 0")
            << QStringLiteral("\t<ORDER>\r\n\t\t<COL_NAME>A</COL_NAME>\r\n\t\t<SORT_KIND>1</SORT_KIND>\r\n"
                              "\t\t<SORT_NULL></SORT_NULL>\r\n\t</ORDER>\r\n")
            << tab({}, {order("A", "1", "0")}) << false;
        // The line after NODE_NO counts as the parent whatever its tag, so the empty X makes this
        // a top-level row. The two blank lines stand where OP2 and VALUE belong and give empty
        // strings. No enclosing NODE lines are needed.
        QTest::newRow("lines after NODE_NO taken by position")
            << QStringLiteral(
                   "<NODE_NO>1</NODE_NO>\r\n<X></X>\r\n<OP1>1</OP1>\r\n<COL_NAME>F</COL_NAME>\r\n\r\n\r\n")
            <<
            [] {
                Conditions::ConditionRow r = row(OR, "F", "", "");
                r.nodeNo = QStringLiteral("1");
                return tab({r});
            }()
            << false;
        QTest::newRow("active tab") << QStringLiteral("<ACTIVE_TAB>1</ACTIVE_TAB>\r\n") << TabContent()
                                    << true;
        QTest::newRow("other lines ignored")
            << QStringLiteral("hello\r\n<FOO>1</FOO>\r\n") << TabContent() << false;
    }
    void parseRules()
    {
        QFETCH(QString, body);
        QFETCH(TabContent, expected);
        QFETCH(bool, active);
        // The header and the CONDITION lines are added here, so that a table row holds just the
        // part of the file it is about.
        const ConditionFiles::LoadedTab got =
            ConditionFiles::parseConditionFile(PseudoXml::header() + QStringLiteral("\r\n<CONDITION>\r\n") +
                                               body + QStringLiteral("</CONDITION>\r\n"));
        QCOMPARE(got.content, expected);
        QCOMPARE(got.active, active);
    }

    // ---- recent values ----

    void recentValues_data()
    {
        QTest::addColumn<QStringList>("entered");
        QTest::addColumn<QStringList>("expected");
        // Entered oldest first, while the stored list runs newest first. With a limit of ten, the
        // 1 is the value that falls out.
        QStringList eleven;
        for (int i = 1; i <= 11; ++i)
            eleven.append(QString::number(i));
        QTest::newRow("eleven keep the ten newest")
            << eleven << QStringList{"11", "10", "9", "8", "7", "6", "5", "4", "3", "2"};
        // After three entries the list is c, b, a. Entering a again moves it to the front and
        // leaves no second copy: a, c, b.
        QTest::newRow("repeated older value moves to the top")
            << QStringList{"a", "b", "c", "a"} << QStringList{"a", "c", "b"};
        // The full list is 11 down to 2. The old 5 gives up its place to the new one, so the count
        // stays at ten and the 2 at the end is kept.
        QTest::newRow("repeated value with a full list drops nothing")
            << eleven + QStringList{"5"} << QStringList{"5", "11", "10", "9", "8", "7", "6", "4", "3", "2"};
        QTest::newRow("empty value not recorded") << QStringList{"a", "", "b"} << QStringList{"b", "a"};
    }
    void recentValues()
    {
        QFETCH(QStringList, entered);
        QFETCH(QStringList, expected);
        QStringList values;
        for (const QString &v : entered)
            Conditions::addRecentValue(values, v);
        QCOMPARE(values, expected);
    }

    void recentValuesFileHoldsTen()
    {
        const QString folder = freshFolder();
        QString text;
        // Five lines more than a list may hold. The file runs newest first like the list, so the
        // first ten lines count, and value 11 to value 15 are ignored.
        for (int i = 1; i <= 15; ++i)
            text += QStringLiteral("value %1\r\n").arg(i);
        writeText(folder + QStringLiteral("/表示条件1.txt"), text);
        writeText(folder + QStringLiteral("/表示条件1.xml"),
                  ConditionFiles::formatConditionFile(treeTab(), false));
        // load() is given the name of the .xml and finds the .txt with the same number by itself.
        // The recent values of treeTab() are not part of the XML text, so what comes back here
        // stems from the .txt.
        const QStringList values =
            ConditionFiles::load(folder, QStringLiteral("表示条件1.xml")).content.recentValues;
        QCOMPARE(values.size(), 10);
        QCOMPARE(values.first(), QStringLiteral("value 1"));
        QCOMPARE(values.last(), QStringLiteral("value 10"));
    }

    // ---- discovery, saving, loading ----

    void discovery()
    {
        const QString folder = freshFolder();
        // Just three of these names have the full prefix, a number and a plain .xml ending. The
        // others have no number, a letter in its place, a shortened prefix or a different ending.
        // The valid ones are listed out of order on purpose for the sorting check.
        const char *names[] = {"表示条件10.xml", "表示条件2.xml", "表示条件1.xml",
                               "表示条件3.bak",  "表示条件2.txt", "表示条件.xml",
                               "表示条件x.xml",  "条件1.xml",     "表示条件1.XML.txt"};
        for (const char *n : names)
            writeText(folder + u'/' + QString::fromUtf8(n), QStringLiteral("x"));
        QDir().mkpath(folder + QStringLiteral("/表示条件4.xml")); // a folder is no tab
        // Sorted by number: sorting by name would put 10 between 1 and 2.
        QCOMPARE(ConditionFiles::discover(folder),
                 (QStringList{"表示条件1.xml", "表示条件2.xml", "表示条件10.xml"}));
        // QDir takes an empty path for the current directory, so an empty folder name has to be
        // answered with an empty list without looking at the disk.
        QVERIFY(ConditionFiles::discover(QString()).isEmpty());
    }

    void saveWritesTabsWithRowsRenumbered()
    {
        const QString folder = freshFolder();
        // Files of an earlier save: three tabs, file 3 with recent values.
        QStringList names;
        const TabContent first = tab({row(W, "A", "0", "1")}, {}, {QStringLiteral("1")});
        // A tab with a sort row but no condition row still counts as a tab with content and gets a
        // file in the second save.
        const TabContent third = tab({}, {order("C")});
        QVERIFY(ConditionFiles::save(
            folder, {first, tab({row(W, "B", "0", "2")}), tab({row(W, "C", "0", "3")}, {}, {"3"})}, 0,
            &names));
        // A .txt is written only for a tab that has recent values, so files 1 and 3 have one and
        // file 2 does not.
        QCOMPARE(filesOf(folder), (QStringList{"表示条件1.txt", "表示条件1.xml", "表示条件2.xml",
                                               "表示条件3.txt", "表示条件3.xml"}));
        writeText(folder + QStringLiteral("/表示条件3.bak"), QStringLiteral("keep"));
        writeText(folder + QStringLiteral("/notes.txt"), QStringLiteral("keep"));

        // The middle tab emptied: files 1 and 2 only, for the first and third tab.
        QVERIFY(ConditionFiles::save(folder, {first, TabContent(), third}, 2, &names));
        // The names run parallel to the tabs, with an empty string for a tab that got no file. The
        // third tab therefore moves down from file 3 to file 2.
        QCOMPARE(names, (QStringList{"表示条件1.xml", QString(), "表示条件2.xml"}));
        // File 3 is stale now and goes together with its .txt. The .bak beside it has the same
        // stem but is not a condition file, so it stays, as does notes.txt.
        QCOMPARE(filesOf(folder), (QStringList{"notes.txt", "表示条件1.txt", "表示条件1.xml", "表示条件2.xml",
                                               "表示条件3.bak"}));
        const ConditionFiles::LoadedTab one = ConditionFiles::load(folder, names.at(0));
        const ConditionFiles::LoadedTab two = ConditionFiles::load(folder, names.at(2));
        QCOMPARE(one.content, asLoaded(first));
        QVERIFY(!one.active);
        // This tab has no condition rows, so there are no numbers to add before comparing.
        QCOMPARE(two.content, third);
        // The active index 2 given to save() counts tabs, not files: the mark lands in file 2,
        // which holds the tab at index 2.
        QVERIFY(two.active);

        // Nothing with rows: every condition file goes, the others stay.
        QVERIFY(ConditionFiles::save(folder, {TabContent(), TabContent()}, 0, &names));
        QCOMPARE(names, (QStringList{QString(), QString()}));
        QCOMPARE(filesOf(folder), (QStringList{"notes.txt", "表示条件3.bak"}));
    }

    void tabWithOnlyAnEmptyFirstRowIsSaved()
    {
        const QString folder = freshFolder();
        QStringList names;
        // The content of a new tab already includes one condition row. That is enough to get a
        // file, whereas a bare TabContent() is skipped.
        QVERIFY(ConditionFiles::save(folder, {Conditions::newTabContent()}, 0, &names));
        QCOMPARE(names, QStringList{"表示条件1.xml"});
        QCOMPARE(ConditionFiles::load(folder, names.first()).content.where.size(), 1);
    }

    void filesOneTwoTenOpenInOrder()
    {
        const QString folder = freshFolder();
        // Created out of order, so the order found later cannot come from the order of writing.
        // Each file holds its own number as field name, which ties a loaded tab to its file, and
        // only file 2 is marked active.
        const int numbers[] = {10, 1, 2};
        for (int n : numbers)
            writeText(
                folder + u'/' + ConditionFiles::xmlFileName(n),
                ConditionFiles::formatConditionFile(tab({row(W, QString::number(n), "0", "")}), n == 2));
        const QStringList found = ConditionFiles::discover(folder);
        QStringList fields;
        QList<bool> active;
        for (const QString &name : found) {
            const ConditionFiles::LoadedTab t = ConditionFiles::load(folder, name);
            // value(0) gives a default row when the list is empty, so a tab that failed to load
            // shows up as an empty field in the comparison below instead of stopping the test on a
            // bad index.
            fields.append(t.content.where.value(0).field);
            active.append(t.active);
        }
        QCOMPARE(fields, (QStringList{"1", "2", "10"}));
        QCOMPARE(active, (QList<bool>{false, true, false}));
    }

    // Only a saved tab's own file name is read: a name cannot lead out of the folder.
    void loadReadsOnlyConditionFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("climbing") << "../../History.xml";
        QTest::newRow("other name") << "History.xml";
        QTest::newRow("empty") << "";
    }
    void loadReadsOnlyConditionFiles()
    {
        QFETCH(QString, name);
        const QString folder = freshFolder();
        writeText(SQLList::folder() + QStringLiteral("/History.xml"),
                  ConditionFiles::formatConditionFile(treeTab(), true));
        // A well-formed condition file with rows and the active mark, lying in the tab's own
        // folder. If load() accepted the name History.xml, both checks below would notice, so the
        // name alone has to keep it out.
        writeText(folder + QStringLiteral("/History.xml"),
                  ConditionFiles::formatConditionFile(treeTab(), true));
        const ConditionFiles::LoadedTab t = ConditionFiles::load(folder, name);
        // A refused name gives an empty, inactive tab, the same as a tab that was never filled.
        QCOMPARE(t.content, TabContent());
        QVERIFY(!t.active);
    }

    // A table created as "../.." keeps its files in its own folder; what lies beside
    // them in SQLList survives its saves.
    void climbingNamesStayInTheirFolder()
    {
        const QString root = SQLList::folder();
        writeText(root + QStringLiteral("/History.xml"), QStringLiteral("history"));
        writeText(root + QStringLiteral("/MyFavorite.xml"), QStringLiteral("favourites"));
        writeText(root + QStringLiteral("/stray.dat"), QStringLiteral("stray"));
        const QString folder = ConditionFiles::conditionFolder(
            QStringLiteral(".."), QStringLiteral(".."), QStringLiteral(".."), QStringLiteral("../.."), false);
        // The slash at the end matters: without it a sibling folder whose name merely begins with
        // the root's name would pass as well.
        QVERIFY(folder.startsWith(QDir::cleanPath(root) + u'/'));
        QStringList names;
        QVERIFY(ConditionFiles::save(folder, {tab({row(W, "A", "0", "1")})}, 0, &names));
        // Saving an empty tab makes save() delete the file from the call before. This is the step
        // that would hit the neighbouring files if the folder were resolved wrongly. The third
        // save shows that the folder still works afterwards.
        QVERIFY(ConditionFiles::save(folder, {TabContent()}, 0, &names));
        QVERIFY(ConditionFiles::save(folder, {tab({row(W, "A", "0", "2")})}, 0, &names));
        QCOMPARE(readText(root + QStringLiteral("/History.xml")), QStringLiteral("history"));
        QCOMPARE(readText(root + QStringLiteral("/MyFavorite.xml")), QStringLiteral("favourites"));
        QCOMPARE(readText(root + QStringLiteral("/stray.dat")), QStringLiteral("stray"));
        QCOMPARE(filesOf(folder), QStringList{"表示条件1.xml"});
        QCOMPARE(ConditionFiles::load(folder, names.first()).content.where.first().value,
                 QStringLiteral("2"));
    }

    // A failed write keeps every earlier file, deletes nothing and names the file.
    void failedWriteKeepsTheOldFiles_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::newRow("first file") << "表示条件1.xml";
        QTest::newRow("second file") << "表示条件2.xml";
        // This file is new in the second save, where the first tab gains a recent value; the other
        // two names exist already.
        QTest::newRow("recent values") << "表示条件1.txt";
    }
    void failedWriteKeepsTheOldFiles()
    {
        QFETCH(QString, failing);
        const QString folder = freshFolder();
        QStringList names;
        const QList<TabContent> before{tab({row(W, "A", "0", "1")}), tab({row(W, "B", "0", "2")}),
                                       tab({row(W, "C", "0", "3")})};
        QVERIFY(ConditionFiles::save(folder, before, 0, &names));
        QStringList texts;
        // None of these tabs has recent values, so only the three .xml files exist. Sorted by name
        // they land at positions 0, 1 and 2, and the checks at the end look texts up by file
        // number minus one.
        for (const QString &n : filesOf(folder))
            texts.append(readText(folder + u'/' + n));

        // The slash before the name makes the hook match a whole file name, not just the end of a
        // longer one.
        TextFile::setWriteFailureHook(
            [failing](const QString &path) { return path.endsWith(u'/' + failing); });
        // The hook is set for the whole program, and a failing check returns from this function at
        // once. The guard clears it on each way out, so that later tests can write again.
        const auto reset = qScopeGuard([] { TextFile::setWriteFailureHook({}); });
        QString error;
        QStringList after = names;
        // With the second tab empty, this save has to write file 1, its .txt and file 2, which are
        // the three names from the table. File 3 would become stale and be deleted if the save
        // went through.
        QVERIFY(!ConditionFiles::save(
            folder, {tab({row(W, "A", "0", "1")}, {}, {"v"}), TabContent(), tab({row(W, "C", "0", "9")})}, 0,
            &after, &error));
        QVERIFY2(error.contains(failing), qPrintable(error));
        QCOMPARE(after, names); // the dialog keeps the names of the files that still hold its tabs
        QCOMPARE(ConditionFiles::discover(folder),
                 (QStringList{"表示条件1.xml", "表示条件2.xml", "表示条件3.xml"}));
        // The file that failed and the stale third file are as they were.
        QCOMPARE(readText(folder + QStringLiteral("/表示条件3.xml")), texts.at(2));
        // An .xml existed before and must keep its old text: for the second file, fileNumber gives
        // 2 and the text is at index 1. The .txt did not exist before, so a failed write must not
        // leave one behind.
        if (failing.endsWith(QLatin1String(".xml")))
            QCOMPARE(readText(folder + u'/' + failing), texts.at(ConditionFiles::fileNumber(failing) - 1));
        else
            QVERIFY(!QFile::exists(folder + u'/' + failing));
    }

    // A value CP932 cannot hold fails the save before any file is touched.
    void unencodableValueFailsTheSave()
    {
        const QString folder = freshFolder();
        QStringList names;
        QVERIFY(ConditionFiles::save(folder, {tab({row(W, "A", "0", "1")}), tab({row(W, "B", "0", "2")})}, 0,
                                     &names));
        QString error;
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
        // One tab is saved over two existing files, so a save that went on after the encoding
        // error would also remove file 2. The checks below look at both files for that reason.
        QVERIFY(!ConditionFiles::save(folder, {tab({row(W, "A", "0", emoji)})}, 0, &names, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(ConditionFiles::discover(folder), (QStringList{"表示条件1.xml", "表示条件2.xml"}));
        QCOMPARE(ConditionFiles::load(folder, QStringLiteral("表示条件1.xml")).content.where.first().value,
                 QStringLiteral("1"));
    }

    void noFolderNoSave()
    {
        // Filled beforehand, so that a refused save which still cleared or changed the names would
        // be noticed.
        QStringList names{QStringLiteral("kept")};
        QString error;
        // The empty path is what conditionFolder gives for an empty owner or object, so save() has
        // to refuse it with an error text.
        QVERIFY(!ConditionFiles::save(QString(), {tab({row(W, "A", "0", "1")})}, 0, &names, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(names, QStringList{"kept"});
    }

    // ---- copy and paste ----

    // The copy holds the tab's content: a renumbering save in between does not make
    // the paste read another tab's file.
    void copyRenumberingSavePaste()
    {
        const QString folder = freshFolder();
        QList<TabContent> pages{tab({row(W, "A", "0", "1")}),
                                tab({row(W, "B", "0", "2")}, {order("B")}, {"b"}),
                                tab({row(W, "C", "0", "3")})};
        QStringList names;
        QVERIFY(ConditionFiles::save(folder, pages, 0, &names));

        Conditions::CopiedTab copied;
        // Taken while the tab with B still lies in file 2. The saves that follow move it to
        // another file.
        copied.copy(1, pages.at(1));
        pages[0] = TabContent(); // file 2 now holds the third tab
        QVERIFY(ConditionFiles::save(folder, pages, 2, &names));
        // B is now in file 1, and file 2 holds C. A paste that remembered the file name from the
        // time of the copy would bring in C.
        QCOMPARE(names, (QStringList{QString(), "表示条件1.xml", "表示条件2.xml"}));

        TabContent target = pages.at(2);
        // The target index 2 differs from the copied index 1, so the paste goes ahead and replaces
        // the whole content, with condition row, sort row and recent value.
        QCOMPARE(copied.paste(2, &target), Conditions::CopiedTab::Paste::Pasted);
        QCOMPARE(target, pages.at(1));
        QVERIFY(ConditionFiles::save(folder, {pages.at(0), pages.at(1), target}, 2, &names));
        // The first tab is still empty, so the pasted tab is saved as file 2. Its condition row
        // comes back with a number, which asLoaded adds to the expected side.
        QCOMPARE(ConditionFiles::load(folder, names.at(2)).content, asLoaded(pages.at(1)));
    }

    void pasteCases()
    {
        Conditions::CopiedTab copied;
        TabContent target = tab({row(W, "T", "0", "")});
        const TabContent before = target;
        QCOMPARE(copied.paste(0, &target), Conditions::CopiedTab::Paste::NothingCopied);
        // Copying a tab without rows leaves nothing to paste, so the answer is the same as before
        // the first copy.
        copied.copy(1, TabContent());
        QVERIFY(copied.isEmpty());
        QCOMPARE(copied.paste(0, &target), Conditions::CopiedTab::Paste::NothingCopied);
        copied.copy(0, tab({row(W, "S", "0", "")}));
        // Source and target index are both 0, so paste() reports SameTab and does not touch the
        // target, which still holds T and not S.
        QCOMPARE(copied.paste(0, &target), Conditions::CopiedTab::Paste::SameTab);
        QCOMPARE(target, before);
        // Copying a tab without rows forgets the earlier copy.
        copied.copy(2, TabContent());
        // If the copy of tab 0 were still held, the answer here would be SameTab, so this result
        // proves that it was dropped.
        QCOMPARE(copied.paste(0, &target), Conditions::CopiedTab::Paste::NothingCopied);
        QCOMPARE(target, before);
    }
};

// Runs the tests with a QCoreApplication, which is enough because none of them opens a window. The
// .moc include after it is needed because the class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestConditionFiles)
#include "tst_conditionfiles.moc"
