// The favourites and history files and the windows that keep them.
#include "TestHome.h"
#include "core/Settings.h"
#include "platform/Cp932.h"
#include "saved/MyFavorite.h"
#include "saved/SQLHistory.h"
#include "saved/SQLList.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTreeWidget>

#include <Qsci/qsciscintilla.h>

using SQLList::FavoriteNode;
using SQLList::HistoryRow;

namespace {

FavoriteNode node(const QString &title, const QString &type, const QString &body = {},
                  const QList<FavoriteNode> &children = {})
{
    FavoriteNode n;
    n.title = title;
    n.type = type;
    n.body = body;
    n.children = children;
    return n;
}

// The shape of a tree without its numbers, which the reader takes from the file.
QString shape(const QList<FavoriteNode> &nodes)
{
    QString out;
    for (const FavoriteNode &n : nodes)
        out += u'(' + n.title + u'|' + n.type + u'|' + n.body + shape(n.children) + u')';
    return out;
}

QString path(const QString &name)
{
    return SQLList::folder() + u'/' + name;
}

QByteArray readAll(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString &file, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

} // namespace

class TestSavedLists : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Settings.loadAtMainWindowCreation(); }
    void init() { QDir(SQLList::folder()).removeRecursively(); }

    // Folders three levels deep come back in the same shape and order; numbers
    // follow the pre-order and parents come first.
    void favouritesRoundTrip()
    {
        const QList<FavoriteNode> tree{
            node(QStringLiteral("集計"), QStringLiteral("0"), {},
                 {node(QStringLiteral("月次"), QStringLiteral("0"), {},
                       {node(QStringLiteral("売上 <&>"), QStringLiteral("1"),
                             QStringLiteral("SELECT *\nFROM T\n"))}),
                  node(QStringLiteral("件数"), QStringLiteral("1"),
                       QStringLiteral("SELECT COUNT(*) FROM T"))}),
            node(QStringLiteral("単独"), QStringLiteral("1"), QStringLiteral("SELECT 1 FROM DUAL"))};
        const QString text = SQLList::formatFavorites(tree);
        QVERIFY(text.startsWith(
            QStringLiteral("<?xml version=\"1.0\" encoding=\"Shift_JIS\" ?>\r\n<FAVORITE>\r\n")));
        QVERIFY(
            text.contains(QStringLiteral("\t\t<NODE_NO>3</NODE_NO>\r\n\t\t<P_NODE_NO>2</P_NODE_NO>\r\n")));
        QVERIFY(text.contains(QStringLiteral("\t\t<NODE_NO>5</NODE_NO>\r\n\t\t<P_NODE_NO></P_NODE_NO>\r\n")));
        // A body that ends with a line break puts the end tag on the next line.
        QVERIFY(text.contains(QStringLiteral("<SQL_BODY>SELECT *\r\nFROM T\r\n</SQL_BODY>")));
        QVERIFY(text.endsWith(QStringLiteral("</FAVORITE>\r\n")));
        QCOMPARE(shape(SQLList::parseFavorites(text)), shape(tree));
    }

    void historyRoundTripAndTabs()
    {
        HistoryRow a;
        a.name = QStringLiteral("接続1");
        a.title = QStringLiteral("SELECT\t*");
        a.time = QStringLiteral("2026/12/13 10:00:00");
        a.body = QStringLiteral("SELECT\t1\nFROM\tDUAL");
        HistoryRow b = a;
        b.title = QStringLiteral("B");
        b.body = QStringLiteral("COMMIT");
        const QString text = SQLList::formatHistory({a, b});
        QVERIFY(text.contains(QStringLiteral("\t\t<FILE_NO>2</FILE_NO>\r\n")));
        const QList<HistoryRow> rows = SQLList::parseHistory(text);
        QCOMPARE(rows.size(), 2);
        // TABs on a field's own line go; TABs on later lines of the SQL stay.
        QCOMPARE(rows[0].title, QStringLiteral("SELECT*"));
        QCOMPARE(rows[0].body, QStringLiteral("SELECT1\nFROM\tDUAL"));
        QCOMPARE(rows[0].number, QStringLiteral("1"));
        QCOMPARE(rows[0].type, QStringLiteral("2"));
        QCOMPARE(rows[1].body, QStringLiteral("COMMIT"));
    }

    void historyRecordWithoutNumberIsSkipped()
    {
        const QString text =
            QStringLiteral("<HISTORY>\r\n\t<SQL_FILE>\r\n\t\t<FILE_NO></FILE_NO>\r\n"
                           "\t\t<FILE_NAME>x</FILE_NAME>\r\n\t</SQL_FILE>\r\n"
                           "\t<SQL_FILE>\r\n\t\t<FILE_NO>7</FILE_NO>\r\n\t\t<FILE_NAME>n</FILE_NAME>\r\n"
                           "\t\t<TITLE>t</TITLE>\r\n\t\t<TIME>z</TIME>\r\n"
                           "\t\t<SQL_BODY>S</SQL_BODY>\r\n\t</SQL_FILE>\r\n</HISTORY>\r\n");
        const QList<HistoryRow> rows = SQLList::parseHistory(text);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].number, QStringLiteral("7"));
        QCOMPARE(rows[0].body, QStringLiteral("S"));
    }

    // The windows read their files at creation (after a backup) and write them on
    // request, in CP932; emptying deletes file and backup.
    void historyWindowSaves()
    {
        HistoryRow r;
        r.name = QStringLiteral("接続1");
        r.title = QStringLiteral("t");
        r.time = QStringLiteral("now");
        r.body = QStringLiteral("SELECT 'あ' FROM DUAL");
        const QByteArray original = Cp932::encode(SQLList::formatHistory({r, r, r})).bytes;
        writeAll(path(QStringLiteral("History.xml")), original);

        TfmSQLHistory window;
        QCOMPARE(window.dxHistory->topLevelItemCount(), 3);
        QCOMPARE(window.dxHistory->currentItem(), window.dxHistory->topLevelItem(0));
        QCOMPARE(window.edtSQL->text(), r.body);
        QCOMPARE(readAll(path(QStringLiteral("HistoryBK.xml"))), original);

        window.trimTo(1);
        window.SaveHistory(1);
        QCOMPARE(SQLList::parseHistory(Cp932::decode(readAll(path(QStringLiteral("History.xml"))))).size(),
                 1);
        QVERIFY(QFile::exists(path(QStringLiteral("HistoryBK.xml"))));
        window.SaveHistory(0);
        QVERIFY(!QFile::exists(path(QStringLiteral("HistoryBK.xml"))));

        window.trimTo(0);
        window.SaveHistory(0);
        QVERIFY(!QFile::exists(path(QStringLiteral("History.xml"))));
    }

    // A write that fails leaves the last good file and its backup in place.
    void failedWriteKeepsFiles()
    {
        HistoryRow r;
        r.body = QStringLiteral("A");
        const QByteArray good = Cp932::encode(SQLList::formatHistory({r})).bytes;
        writeAll(path(QStringLiteral("History.xml")), good);
        TfmSQLHistory window;
        HistoryRow bad = r;
        bad.body = QStringLiteral("SELECT '😀' FROM DUAL");
        window.setRows({bad});
        window.SaveHistory(0);
        QCOMPARE(readAll(path(QStringLiteral("History.xml"))), good);
        QCOMPARE(readAll(path(QStringLiteral("HistoryBK.xml"))), good);
    }

    void favouritesWindowSaves()
    {
        {
            TfmMyFavorite window;
            QCOMPARE(window.rootNode()->text(TfmMyFavorite::dxFTitle), QStringLiteral("お気に入り"));
            QCOMPARE(window.rootNode()->text(TfmMyFavorite::dxFType), QStringLiteral("F"));
            QVERIFY(QDir(SQLList::folder()).exists());
            window.setFavorites(
                {node(QStringLiteral("f"), QStringLiteral("0"), {},
                      {node(QStringLiteral("q"), QStringLiteral("1"), QStringLiteral("SELECT 1"))})});
            window.RenumberFavorites();
            QCOMPARE(window.rootNode()->child(0)->child(0)->text(TfmMyFavorite::dxNodeNo),
                     QStringLiteral("2"));
            window.SaveFavorites();
        }
        QVERIFY(QFile::exists(path(QStringLiteral("MyFavorite.xml"))));
        TfmMyFavorite again;
        QVERIFY(QFile::exists(path(QStringLiteral("MyFavoriteBK.xml"))));
        QCOMPARE(shape(again.favorites()),
                 shape({node(QStringLiteral("f"), QStringLiteral("0"), {},
                             {node(QStringLiteral("q"), QStringLiteral("1"), QStringLiteral("SELECT 1"))})}));
        QVERIFY(again.rootNode()->isExpanded());
        again.SaveFavorites();
        QVERIFY(!QFile::exists(path(QStringLiteral("MyFavoriteBK.xml"))));
        again.setFavorites({});
        again.SaveFavorites();
        QVERIFY(!QFile::exists(path(QStringLiteral("MyFavorite.xml"))));
    }
};

QTEST_MAIN(TestSavedLists)
#include "tst_savedlists.moc"
