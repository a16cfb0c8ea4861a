// The favourites and history files and the windows that keep them.
#include "TestHome.h"
#include "core/Settings.h"
#include "platform/Cp932.h"
#include "platform/MessageBoxes.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/TextFile.h"
#include "saved/MyFavorite.h"
#include "saved/SQLHistory.h"
#include "saved/SQLHistoryOP.h"
#include "saved/SQLList.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <atomic>
#include <csignal>
#include <functional>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

HistoryRow row(const QString &title, const QString &body = {})
{
    HistoryRow r;
    r.name = QStringLiteral("実行履歴") + title;
    r.title = title;
    r.time = QStringLiteral("2026/12/14 01:00");
    r.body = body.isEmpty() ? title + QStringLiteral("\r\n") : body;
    return r;
}

// Answers the next input box with text (an empty text cancels it).
void answerInput(const QString &text)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, text] {
        auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        if (text.isEmpty()) {
            dialog->reject();
        } else {
            dialog->setTextValue(text);
            dialog->accept();
        }
    });
    timer->start();
}

QString stored(const QString &subKey, const QString &name)
{
    Registry reg;
    reg.openKey(Registry::ProductKey + u'\\' + subKey, true);
    return reg.valueExists(name) ? reg.readString(name) : QStringLiteral("<absent>");
}

// Folders "A" (holding folder "A1" with item "x", and item "y") and item "z" below the root.
QList<FavoriteNode> sampleTree()
{
    return {
        node(QStringLiteral("A"), QStringLiteral("0"), {},
             {node(QStringLiteral("A1"), QStringLiteral("0"), {},
                   {node(QStringLiteral("x"), QStringLiteral("1"), QStringLiteral("SELECT 'x' FROM DUAL"))}),
              node(QStringLiteral("y"), QStringLiteral("1"), QStringLiteral("SELECT 'y' FROM DUAL"))}),
        node(QStringLiteral("z"), QStringLiteral("1"), QStringLiteral("SELECT 'z' FROM DUAL"))};
}

QTreeWidgetItem *byTitle(TfmMyFavorite &window, const QString &title)
{
    if (title == QStringLiteral("root"))
        return window.rootNode();
    const QList<QTreeWidgetItem *> found =
        window.dxFavorite->findItems(title, Qt::MatchExactly | Qt::MatchRecursive, TfmMyFavorite::dxFTitle);
    return found.isEmpty() ? nullptr : found.first();
}

// The tree as "title(children)" below the root.
QString outline(const QTreeWidgetItem *item)
{
    QStringList parts;
    for (int i = 0; i < item->childCount(); ++i) {
        const QTreeWidgetItem *child = item->child(i);
        parts << child->text(TfmMyFavorite::dxFTitle) +
                     (child->childCount() ? u'(' + outline(child) + u')' : QString());
    }
    return parts.join(u' ');
}

} // namespace

class TestSavedLists : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        Settings.loadAtMainWindowCreation();
        MessageBoxes::setResponder([this](const MessageBoxes::Request &r) {
            m_requests.append(r);
            if (r.buttons == MessageBoxes::Buttons::YesNo || r.buttons == MessageBoxes::Buttons::YesNoCancel)
                return m_answer;
            return MessageBoxes::Answer::Ok;
        });
    }
    void init()
    {
        QDir(SQLList::folder()).removeRecursively();
        m_requests.clear();
        m_answer = MessageBoxes::Answer::Yes;
        Settings.Beep1 = false;
        TextFile::setWriteFailureHook({});
    }
    void cleanup() { TextFile::setWriteFailureHook({}); }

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
        QVERIFY(window.dxHistory->topLevelItem(0)->isSelected());
        QCOMPARE(window.edtSQL->text(), r.body + QStringLiteral("\r\n"));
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
            // The root is number 1.
            QCOMPARE(window.rootNode()->text(TfmMyFavorite::dxNodeNo), QStringLiteral("1"));
            QCOMPARE(window.rootNode()->child(0)->child(0)->text(TfmMyFavorite::dxNodeNo),
                     QStringLiteral("3"));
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

    // A file written by hand or by another program: parents are found as the search of the tree
    // from the root finds them (the first node with the number, depth first, as the tree stands
    // when the record is read), and a record whose parent is not there yet is dropped.
    void favouritesParentsFoundAsBySearch_data()
    {
        QTest::addColumn<QString>("records"); // number:parent:title, the parent empty under the root
        QTest::addColumn<QString>("shape");   // titles with their children in brackets

        QTest::newRow("written by the program") << "1::A 2:1:B 3:2:C 4:1:D 5::E"
                                                << "A(B(C) D) E";
        QTest::newRow("parent after its child") << "1::A 3:2:C 2:1:B"
                                                << "A(B)";
        QTest::newRow("a number twice: the first by the search, not by the file")
            << "1::A 2::B 5:2:Z 5:1:W 6:5:x"
            << "A(W(x)) B(Z)";
        QTest::newRow("a number twice along one branch") << "1::A 1:1:B 2:1:C"
                                                         << "A(B C)";
        QTest::newRow("the later one higher up") << "1::A 2:1:B 7:2:deep 7::top 8:7:x"
                                                 << "A(B(deep(x))) top";
        QTest::newRow("its own number as parent") << "1::A 2:2:B"
                                                  << "A";
    }
    void favouritesParentsFoundAsBySearch()
    {
        QFETCH(QString, records);
        QFETCH(QString, shape);
        QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"Shift_JIS\" ?>\r\n<FAVORITE>\r\n");
        for (const QString &record : records.split(u' ')) {
            const QStringList f = record.split(u':');
            text +=
                QStringLiteral("\t<NODE>\r\n\t\t<NODE_NO>%1</NODE_NO>\r\n\t\t<P_NODE_NO>%2</P_NODE_NO>\r\n"
                               "\t\t<FILE_NAME>%3</FILE_NAME>\r\n\t\t<FILE_TYPE>0</FILE_TYPE>\r\n"
                               "\t\t<SQL_BODY></SQL_BODY>\r\n\t</NODE>\r\n")
                    .arg(f[0], f[1], f[2]);
        }
        text += QStringLiteral("</FAVORITE>\r\n");
        std::function<QString(const QList<FavoriteNode> &)> titles = [&](const QList<FavoriteNode> &nodes) {
            QStringList parts;
            for (const FavoriteNode &n : nodes)
                parts << n.title + (n.children.isEmpty() ? QString() : u'(' + titles(n.children) + u')');
            return parts.join(u' ');
        };
        QCOMPARE(titles(SQLList::parseFavorites(text)), shape);
    }

    // What the windows read at start-up is a regular file of a bounded size, and folders nested
    // to a bounded depth: anything else is refused unread and set aside, so that the next write
    // keeps it, and said once. The start never waits on it (a FIFO) nor reads it without end (a
    // device); a file within the bounds is read and backed up as before.
    void refusedFilesAtStart_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason"); // empty: read

        const QString notRegular = QStringLiteral("通常のファイルではありません。");
        const QString tooLarge =
            QStringLiteral("ファイルが 67108864 バイトを超えています（67108865 バイト）。");
        for (const char *file : {"History.xml", "MyFavorite.xml"}) {
            QTest::addRow("%s: a FIFO", file) << file << "fifo" << notRegular;
            QTest::addRow("%s: a link to a device", file) << file << "device" << notRegular;
            QTest::addRow("%s: one byte too many", file) << file << "oversize" << tooLarge;
            QTest::addRow("%s: a link to a regular file", file) << file << "link" << QString();
        }
        QTest::newRow("favourites nested too deep")
            << "MyFavorite.xml"
            << "deep" << QStringLiteral("お気に入りの階層が 1000 を超えています。");
        QTest::newRow("favourites nested as deep as read") << "MyFavorite.xml"
                                                           << "deepest" << QString();
    }
    void refusedFilesAtStart()
    {
        QFETCH(QString, file);
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const bool history = file == QLatin1String("History.xml");
        const QString name = path(file);
        const QString backup =
            path(history ? QStringLiteral("HistoryBK.xml") : QStringLiteral("MyFavoriteBK.xml"));
        QDir().mkpath(SQLList::folder());
        // A valid file of one entry, where a kind puts one
        const QByteArray valid =
            history
                ? Cp932::encode(SQLList::formatHistory({row(QStringLiteral("A"))})).bytes
                : Cp932::encode(SQLList::formatFavorites({node(QStringLiteral("f"), QStringLiteral("0"))}))
                      .bytes;
        const int depth =
            kind == QLatin1String("deep") ? SQLList::MaxFavoriteDepth + 1 : SQLList::MaxFavoriteDepth;
        QByteArray planted;
        std::atomic<bool> stop = false;
        std::thread feeder;
        if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0600), 0);
            std::signal(SIGPIPE, SIG_IGN); // a reader that leaves early
            // A writer for every reader, so that reading the FIFO ends and a start that reads it
            // shows what it held rather than waiting.
            feeder = std::thread([&] {
                while (!stop) {
                    const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CLOEXEC);
                    if (fd < 0)
                        return;
                    if (!stop)
                        (void)!::write(fd, valid.constData(), size_t(valid.size()));
                    ::close(fd);
                }
            });
        } else if (kind == QLatin1String("device")) {
            QVERIFY(QFile::link(QStringLiteral("/dev/null"), name));
        } else if (kind == QLatin1String("oversize")) {
            QFile f(name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(valid);
            QVERIFY(f.resize(SQLList::MaxFileBytes + 1)); // sparse: no disk taken
        } else if (kind == QLatin1String("link")) {
            writeAll(path(QStringLiteral("target.xml")), valid);
            QVERIFY(QFile::link(path(QStringLiteral("target.xml")), name));
            planted = valid;
        } else {
            QList<FavoriteNode> chain{
                node(QStringLiteral("n%1").arg(depth), QStringLiteral("1"), QStringLiteral("SELECT 1"))};
            for (int level = depth - 1; level >= 1; --level)
                chain = {node(QStringLiteral("n%1").arg(level), QStringLiteral("0"), {}, chain)};
            planted = Cp932::encode(SQLList::formatFavorites(chain)).bytes;
            writeAll(name, planted);
        }

        int read = 0;
        if (history) {
            TfmSQLHistory window;
            read = window.dxHistory->topLevelItemCount();
        } else {
            TfmMyFavorite window;
            int levels = 0;
            for (QTreeWidgetItem *item = window.rootNode(); item->childCount() > 0; item = item->child(0))
                ++levels;
            read = levels;
        }
        if (feeder.joinable()) {
            stop = true;
            // A feeder waiting for a reader is let go by one that reads nothing, where the FIFO
            // was set aside or where it stands.
            int fds[2];
            for (int i = 0; i < 2; ++i)
                fds[i] = ::open(QFile::encodeName(i ? name : name + QStringLiteral(".refused")).constData(),
                                O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            feeder.join();
            for (int fd : fds)
                if (fd >= 0)
                    ::close(fd);
        }

        if (reason.isEmpty()) {
            QVERIFY2(m_requests.isEmpty(), qPrintable(m_requests.value(0).text));
            QCOMPARE(read, kind == QLatin1String("link") ? 1 : depth);
            QCOMPARE(readAll(backup), planted);
            return;
        }
        QCOMPARE(read, 0);
        QCOMPARE(m_requests.size(), 1);
        QCOMPARE(m_requests.first().icon, MessageBoxes::Icon::Warning);
        const QString kept = name + QStringLiteral(".refused");
        QCOMPARE(m_requests.first().text,
                 QStringLiteral(
                     "%1ファイル「%2」を読み込みませんでした。\n%3\nこのファイルは「%4」として残しました。")
                     .arg(history ? QStringLiteral("実行履歴") : QStringLiteral("お気に入り"), name, reason,
                          kept));
        // Moved aside whole, the link as a link; nothing takes its name until the window writes.
        QVERIFY(!QFileInfo::exists(name) && !QFileInfo(name).isSymLink());
        QVERIFY(QFileInfo::exists(kept) || QFileInfo(kept).isSymLink());
        if (kind == QLatin1String("deep"))
            QCOMPARE(readAll(kept), planted);
        QVERIFY(!QFileInfo::exists(backup) || kind == QLatin1String("deep"));
    }

    // ---- history window ----

    void historyColumns()
    {
        TfmSQLHistory window;
        QTreeWidget *list = window.dxHistory;
        const QHeaderView *header = list->header();
        QCOMPARE(list->headerItem()->text(TfmSQLHistory::dxHNo), QStringLiteral("No."));
        QCOMPARE(list->headerItem()->text(TfmSQLHistory::dxHTitle), QStringLiteral("SQL文"));
        QCOMPARE(list->headerItem()->text(TfmSQLHistory::dxHTime), QStringLiteral("実行日時"));
        // Left to right: No., SQL文, 実行日時.
        QVERIFY(header->visualIndex(TfmSQLHistory::dxHNo) < header->visualIndex(TfmSQLHistory::dxHTitle));
        QVERIFY(header->visualIndex(TfmSQLHistory::dxHTitle) < header->visualIndex(TfmSQLHistory::dxHTime));
        for (int c : {TfmSQLHistory::dxHName, TfmSQLHistory::dxHType, TfmSQLHistory::dxHBody})
            QVERIFY(list->isColumnHidden(c));
        QCOMPARE(list->columnWidth(TfmSQLHistory::dxHNo), 36);
        QCOMPARE(list->columnWidth(TfmSQLHistory::dxHTime), 116);
        // No gap where the hidden columns are.
        QCOMPARE(header->sectionPosition(TfmSQLHistory::dxHTime), 36 + 240);
    }

    // Steps: "0" ... a click that finds that row, "-" a click that wraps silently,
    // "!" a click that tells nothing was found, "=" a click that does nothing.
    void titleSearch_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("steps");
        // Each step is a click on the button, or with "enter" Enter in the search box.
        QTest::addColumn<bool>("enter");
        QTest::newRow("lower case finds upper case, wraps, starts again")
            << "select" << 0 << "0 2 - 0" << false;
        QTest::newRow("from a clicked row") << "select" << 1 << "2 - 0" << false;
        QTest::newRow("match in the last row") << "delete" << 0 << "3 3" << false;
        QTest::newRow("nothing matches") << "merge" << 0 << "! !" << false;
        QTest::newRow("position past the end") << "select" << 4 << "= =" << false;
        QTest::newRow("empty search text") << "" << 0 << "=" << false;
        QTest::newRow("enter searches") << "select" << 0 << "0 2 - 0" << true;
        QTest::newRow("enter tells nothing was found") << "merge" << 0 << "!" << true;
    }
    void titleSearch()
    {
        QFETCH(QString, search);
        QFETCH(int, start);
        QFETCH(QString, steps);
        QFETCH(bool, enter);
        TfmSQLHistory window;
        window.setRows({row(QStringLiteral("SELECT A FROM T")), row(QStringLiteral("UPDATE T SET A = 1")),
                        row(QStringLiteral("Select b\r\nfrom t"), QStringLiteral("Select b\r\nfrom t\r\n")),
                        row(QStringLiteral("DELETE FROM T"))});
        window.SearchPosition = start;
        window.edtSearchStr->setText(search);
        for (const QString &step : steps.split(u' ')) {
            m_requests.clear();
            QTreeWidgetItem *before = window.dxHistory->currentItem();
            if (enter)
                QTest::keyClick(window.edtSearchStr, Qt::Key_Return);
            else
                QTest::mouseClick(window.btnSearch, Qt::LeftButton);
            if (step == u"!") {
                QCOMPARE(m_requests.size(), 1);
                QCOMPARE(m_requests.first().text, QStringLiteral("文字列が見つかりませんでした。"));
                QCOMPARE(window.SearchPosition, 0);
            } else if (step == u"-" || step == u"=") {
                QVERIFY(m_requests.isEmpty());
                QCOMPARE(window.dxHistory->currentItem(), before);
            } else {
                QVERIFY(m_requests.isEmpty());
                const int index = step.toInt();
                QTreeWidgetItem *found = window.dxHistory->topLevelItem(index);
                QCOMPARE(window.dxHistory->currentItem(), found);
                QCOMPARE(window.dxHistory->selectedItems(), QList<QTreeWidgetItem *>{found});
                QCOMPARE(window.edtSQL->text(), found->text(TfmSQLHistory::dxHBody));
                // The match is selected in the editor; a match across the joined
                // lines selects from the start.
                const QString selected = window.edtSQL->selectedText();
                QCOMPARE(selected.size(), search.size());
                QVERIFY(window.edtSQL->text().startsWith(selected) ||
                        selected.compare(search, Qt::CaseInsensitive) == 0);
            }
        }
        if (!search.isEmpty())
            QCOMPARE(stored(QStringLiteral("SQLHistory"), QStringLiteral("SearchString")), search);
    }

    // One selected row shows its text with an empty line after it; several clear the editor.
    void showingRows()
    {
        TfmSQLHistory window;
        window.setRows({row(QStringLiteral("A")), row(QStringLiteral("B")), row(QStringLiteral("C"))});
        window.show();
        QTreeWidget *list = window.dxHistory;
        const QRect second = list->visualItemRect(list->topLevelItem(1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(window.edtSQL->text(), QStringLiteral("B\r\n\r\n"));
        QCOMPARE(window.SearchPosition, 1);
        const QRect third = list->visualItemRect(list->topLevelItem(2));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ShiftModifier, third.center());
        QCOMPARE(list->selectedItems().size(), 2);
        QCOMPARE(window.edtSQL->text(), QString());
        QCOMPARE(window.SearchPosition, 2);
    }

    void deleteRows()
    {
        TfmSQLHistory window;
        window.setRows({row(QStringLiteral("A")), row(QStringLiteral("B")), row(QStringLiteral("C")),
                        row(QStringLiteral("D"))});
        QTreeWidget *list = window.dxHistory;
        list->topLevelItem(1)->setSelected(true);
        list->topLevelItem(3)->setSelected(true);
        m_answer = MessageBoxes::Answer::No;
        window.dxDelHistory->trigger();
        QCOMPARE(list->topLevelItemCount(), 4);
        QCOMPARE(m_requests.last().text, QStringLiteral("実行履歴を削除しますか？"));
        QCOMPARE(m_requests.last().defaultAnswer, MessageBoxes::Answer::Yes);
        m_answer = MessageBoxes::Answer::Yes;
        window.dxDelHistory->trigger();
        QCOMPARE(list->topLevelItemCount(), 1);
        QCOMPARE(list->topLevelItem(0)->text(TfmSQLHistory::dxHTitle), QStringLiteral("C"));
        QCOMPARE(list->topLevelItem(0)->text(TfmSQLHistory::dxHNo), QStringLiteral("1"));
        // The file is written at the next execution, not here.
        QVERIFY(!QFile::exists(path(QStringLiteral("History.xml"))));
    }

    // "全削除" asks with No focused, and takes the backup with the file.
    void deleteAll()
    {
        TfmSQLHistory window;
        window.setRows({row(QStringLiteral("A"))});
        window.dxDelHistoryAll->trigger();
        QVERIFY(m_requests.isEmpty());
        QCOMPARE(window.dxHistory->topLevelItemCount(), 1);

        QVERIFY(window.SaveHistory(1));
        SQLList::load(path(QStringLiteral("History.xml")), path(QStringLiteral("HistoryBK.xml")));
        m_answer = MessageBoxes::Answer::No;
        window.dxDelHistoryAll->trigger();
        QCOMPARE(m_requests.size(), 1);
        QCOMPARE(m_requests.first().text, QStringLiteral("実行履歴をすべて削除しますか？"));
        QCOMPARE(m_requests.first().defaultAnswer, MessageBoxes::Answer::No);
        QVERIFY(QFile::exists(path(QStringLiteral("History.xml"))));
        m_answer = MessageBoxes::Answer::Yes;
        window.dxDelHistoryAll->trigger();
        QCOMPARE(window.dxHistory->topLevelItemCount(), 0);
        QCOMPARE(window.edtSQL->text(), QString());
        QVERIFY(!QFile::exists(path(QStringLiteral("History.xml"))));
        QVERIFY(!QFile::exists(path(QStringLiteral("HistoryBK.xml"))));
    }

    // An entry CP932 cannot hold stays listed, is left out of the file and is told
    // once a run, naming the character.
    void unencodableEntryStaysInMemory()
    {
        TfmSQLHistory window;
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
        window.setRows({row(QStringLiteral("SELECT '") + emoji + QStringLiteral("' FROM DUAL")),
                        row(QStringLiteral("SELECT 'あ' FROM DUAL"))});
        QVERIFY(window.SaveHistory(1));
        QVERIFY(window.SaveHistory(1));
        QCOMPARE(window.dxHistory->topLevelItemCount(), 2);
        const QList<HistoryRow> written =
            SQLList::parseHistory(Cp932::decode(readAll(path(QStringLiteral("History.xml")))));
        QCOMPARE(written.size(), 1);
        QCOMPARE(written.first().title, QStringLiteral("SELECT 'あ' FROM DUAL"));
        QCOMPARE(written.first().number, QStringLiteral("1"));
        QCOMPARE(m_requests.size(), 1);
        QCOMPARE(m_requests.first().icon, MessageBoxes::Icon::Warning);
        QVERIFY2(m_requests.first().text.contains(emoji), qPrintable(m_requests.first().text));
    }

    // A failed write keeps the last good file whole, is told once a run (and again
    // at shut-down), and the list stays for the next write.
    void failedWriteIsTold()
    {
        TfmSQLHistory window;
        window.setRows({row(QStringLiteral("A"))});
        QVERIFY(window.SaveHistory(1));
        const QByteArray good = readAll(path(QStringLiteral("History.xml")));
        window.setRows({row(QStringLiteral("B")), row(QStringLiteral("A"))});
        TextFile::setWriteFailureHook(
            [](const QString &file) { return file.endsWith(QStringLiteral("History.xml")); });
        QVERIFY(!window.SaveHistory(1));
        QVERIFY(!window.SaveHistory(1));
        QCOMPARE(readAll(path(QStringLiteral("History.xml"))), good);
        QCOMPARE(m_requests.size(), 1);
        QCOMPARE(m_requests.first().icon, MessageBoxes::Icon::Error);
        QVERIFY2(m_requests.first().text.startsWith(
                     QStringLiteral("実行履歴をファイルに保存できませんでした。\n")),
                 qPrintable(m_requests.first().text));
        QVERIFY(m_requests.first().text.contains(QStringLiteral("History.xml")));
        QVERIFY(!window.SaveHistory(0));
        QCOMPARE(m_requests.size(), 2);
        TextFile::setWriteFailureHook({});
        QVERIFY(window.SaveHistory(1));
        QCOMPARE(SQLList::parseHistory(Cp932::decode(readAll(path(QStringLiteral("History.xml"))))).size(),
                 2);
    }

    // ---- options dialog ----

    void optionsAskOnlyAfterAChange()
    {
        Settings.SaveSql = true;
        Settings.LastSql = false;
        Settings.HistoryCnt = QStringLiteral("50");
        QPointer<TfmSQLHistoryOP> dialog = new TfmSQLHistoryOP;
        dialog->show();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("実行履歴 - オプション"));
        QVERIFY(dialog->cbSQLList1->isChecked());
        QVERIFY(!dialog->cbSQLList2->isChecked());
        QCOMPARE(dialog->dxHistoryCnt->value(), 50);
        QCOMPARE(dialog->dxHistoryCnt->maximum(), 300);
        QCOMPARE(dialog->dxHistoryCnt->minimum(), 1);
        QVERIFY(!dialog->OptionsModified);
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(m_requests.isEmpty());
        QTRY_VERIFY(dialog.isNull());

        dialog = new TfmSQLHistoryOP;
        dialog->show();
        QTest::mouseClick(dialog->cbSQLList2, Qt::LeftButton);
        dialog->dxHistoryCnt->setValue(7);
        QVERIFY(dialog->OptionsModified);
        m_answer = MessageBoxes::Answer::Cancel;
        dialog->btnCancel->click();
        QCOMPARE(m_requests.size(), 1);
        QCOMPARE(m_requests.first().text, QStringLiteral("オプションが変更されています。保存しますか？"));
        QCOMPARE(m_requests.first().buttons, MessageBoxes::Buttons::YesNoCancel);
        QVERIFY(dialog->isVisible());
        m_answer = MessageBoxes::Answer::Yes;
        dialog->btnCancel->click();
        QTRY_VERIFY(dialog.isNull());
        QVERIFY(Settings.LastSql);
        QCOMPARE(Settings.HistoryCnt, QStringLiteral("7"));
        QCOMPARE(stored(QStringLiteral("Option\\SQLHistory"), QStringLiteral("SaveSql")),
                 QStringLiteral("True"));
        QCOMPARE(stored(QStringLiteral("Option\\SQLHistory"), QStringLiteral("LastSql")),
                 QStringLiteral("True"));
        QCOMPARE(stored(QStringLiteral("Option\\SQLHistory"), QStringLiteral("HistoryCnt")),
                 QStringLiteral("7"));
    }

    // A settings file that cannot be written is reported and the dialog stays open.
    void optionsWriteFailureIsReported()
    {
        QPointer<TfmSQLHistoryOP> dialog = new TfmSQLHistoryOP;
        dialog->show();
        QTest::mouseClick(dialog->cbSQLList1, Qt::LeftButton);
        const QString file = Paths::registryFile();
        QFile::remove(file);
        QVERIFY(QDir().mkdir(file));
        dialog->btnOK->click();
        QDir().rmdir(file);
        QCOMPARE(m_requests.size(), 1);
        QVERIFY2(m_requests.first().text.startsWith(QStringLiteral("設定を保存できませんでした。\n") + file),
                 qPrintable(m_requests.first().text));
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->OptionsModified);
        dialog->btnOK->click();
        QTRY_VERIFY(dialog.isNull());
        QCOMPARE(stored(QStringLiteral("Option\\SQLHistory"), QStringLiteral("SaveSql")),
                 Settings.SaveSql ? QStringLiteral("True") : QStringLiteral("False"));
    }

    // The frame the options dialogs share, through this one: after a change every way
    // out asks; Cancel keeps the dialog and its change, No closes without writing, Yes
    // writes and closes, and a Yes whose write fails reports it and keeps the dialog
    // open with its change.
    void optionsCloseQuestion_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("writeFails");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("saved");
        const int yes = int(MessageBoxes::Answer::Yes);
        const int no = int(MessageBoxes::Answer::No);
        const int cancel = int(MessageBoxes::Answer::Cancel);
        QTest::newRow("Esc, cancel") << "Esc" << cancel << false << true << false;
        QTest::newRow("Esc, yes") << "Esc" << yes << false << false << true;
        QTest::newRow("close, no") << "close" << no << false << false << false;
        QTest::newRow("close, yes") << "close" << yes << false << false << true;
        QTest::newRow("キャンセル, yes, settings file not writable")
            << "btnCancel" << yes << true << true << false;
    }
    void optionsCloseQuestion()
    {
        QFETCH(QString, way);
        QFETCH(int, answer);
        QFETCH(bool, writeFails);
        QFETCH(bool, open);
        QFETCH(bool, saved);
        Settings.LastSql = false;
        Settings.saveHistoryOptions();
        QPointer<TfmSQLHistoryOP> dialog = new TfmSQLHistoryOP;
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QVERIFY(!dialog->Modified);
        QTest::mouseClick(dialog->cbSQLList2, Qt::LeftButton);
        QVERIFY(dialog->Modified);

        m_answer = MessageBoxes::Answer(answer);
        const QString file = Paths::registryFile();
        if (writeFails) {
            QFile::remove(file);
            QVERIFY(QDir().mkdir(file));
        }
        if (way == QLatin1String("Esc"))
            QTest::keyClick(dialog, Qt::Key_Escape);
        else if (way == QLatin1String("close"))
            dialog->close();
        else
            dialog->btnCancel->click();
        if (writeFails)
            QDir().rmdir(file);

        QStringList texts;
        for (const MessageBoxes::Request &r : std::as_const(m_requests))
            texts << r.text.section(u'\n', 0, 0);
        QStringList expected{QStringLiteral("オプションが変更されています。保存しますか？")};
        if (writeFails)
            expected << QStringLiteral("設定を保存できませんでした。");
        QCOMPARE(texts, expected);
        QCOMPARE(m_requests.first().buttons, MessageBoxes::Buttons::YesNoCancel);
        if (open) {
            QVERIFY(dialog && dialog->isVisible());
            QVERIFY(dialog->Modified);
            QVERIFY(dialog->cbSQLList2->isChecked());
            m_answer = MessageBoxes::Answer::No;
            dialog->close();
        }
        QTRY_VERIFY(dialog.isNull());
        if (writeFails)
            return;
        QCOMPARE(stored(QStringLiteral("Option\\SQLHistory"), QStringLiteral("LastSql")),
                 saved ? QStringLiteral("True") : QStringLiteral("False"));
        QCOMPARE(Settings.LastSql, saved);
    }

    // ---- favourites window ----

    void placementRule_data()
    {
        QTest::addColumn<QString>("focused");
        QTest::addColumn<QString>("parent");
        QTest::newRow("nothing focused") << QString() << "root";
        QTest::newRow("root") << "root"
                              << "root";
        QTest::newRow("folder") << "A"
                                << "A";
        QTest::newRow("sub-folder") << "A1"
                                    << "A1";
        QTest::newRow("item in a sub-folder") << "x"
                                              << "A1";
        QTest::newRow("item in a folder") << "y"
                                          << "A";
        QTest::newRow("item below the root") << "z"
                                             << "root";
    }
    void placementRule()
    {
        QFETCH(QString, focused);
        QFETCH(QString, parent);
        TfmMyFavorite window;
        window.setFavorites(sampleTree());
        QTreeWidgetItem *focus = focused.isEmpty() ? nullptr : byTitle(window, focused);
        QCOMPARE(TfmMyFavorite::placementParent(window.rootNode(), focus), byTitle(window, parent));
    }

    void dragAndDrop_data()
    {
        QTest::addColumn<QString>("dragged");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("outline");
        const QString same = QStringLiteral("A(A1(x) y) z");
        QTest::newRow("root onto a folder") << "root"
                                            << "A" << same;
        QTest::newRow("item onto a folder") << "z"
                                            << "A1"
                                            << "A(A1(x z) y)";
        QTest::newRow("item onto the root") << "x"
                                            << "root"
                                            << "A(A1 y) z x";
        QTest::newRow("folder onto the root") << "A1"
                                              << "root"
                                              << "A(y) z A1(x)";
        QTest::newRow("item onto an item") << "z"
                                           << "x"
                                           << "A(A1(z x) y)";
        QTest::newRow("folder onto an item") << "A1"
                                             << "z"
                                             << "A(y) A1(x) z";
        QTest::newRow("folder onto a folder") << "A1"
                                              << "A"
                                              << "A1(x) A(y) z";
        QTest::newRow("folder onto its own sub-folder") << "A"
                                                        << "A1" << same;
        QTest::newRow("folder onto its own item") << "A"
                                                  << "x" << same;
        QTest::newRow("onto itself") << "y"
                                     << "y" << same;
    }
    void dragAndDrop()
    {
        QFETCH(QString, dragged);
        QFETCH(QString, target);
        QFETCH(QString, outline);
        TfmMyFavorite window;
        window.setFavorites(sampleTree());
        QTreeWidgetItem *node = byTitle(window, dragged);
        window.dxFavorite->setCurrentItem(node);
        const bool moved = window.dropNode(node, byTitle(window, target));
        QCOMPARE(::outline(window.rootNode()), outline);
        QCOMPARE(moved, outline != QStringLiteral("A(A1(x) y) z"));
        if (moved) {
            QCOMPARE(window.dxFavorite->currentItem(), node);
            QVERIFY(node->isSelected());
            // Renumbered and written at once.
            QCOMPARE(window.rootNode()->child(0)->text(TfmMyFavorite::dxNodeNo), QStringLiteral("2"));
            const QList<FavoriteNode> written =
                SQLList::parseFavorites(Cp932::decode(readAll(path(QStringLiteral("MyFavorite.xml")))));
            QCOMPARE(shape(written), shape(window.favorites()));
        }
        QVERIFY(m_requests.isEmpty());
    }

    // Save as, new folder and the deletions, each written to the file at once; the
    // question about a left item comes only for an SQL item.
    void favouritesCommands()
    {
        TfmMyFavorite window;
        window.setFavorites(sampleTree());
        window.show();
        QTreeWidget *tree = window.dxFavorite;
        auto written = [this] {
            return shape(
                SQLList::parseFavorites(Cp932::decode(readAll(path(QStringLiteral("MyFavorite.xml"))))));
        };

        // Nothing typed: a warning, no input box.
        tree->setCurrentItem(window.rootNode());
        QCOMPARE(window.edtSQL->text(), QString());
        window.dxSaveAsSQL->trigger();
        QCOMPARE(m_requests.size(), 1);
        QCOMPARE(m_requests.first().text, QStringLiteral("SQL文が入力されていません。"));
        m_requests.clear();

        // Text typed while the root is focused is not asked about when the focus moves.
        window.edtSQL->setText(QStringLiteral("SELECT 1 FROM DUAL"));
        tree->setCurrentItem(byTitle(window, QStringLiteral("y")));
        QVERIFY(m_requests.isEmpty());
        QCOMPARE(window.edtSQL->text(), QStringLiteral("SELECT 'y' FROM DUAL\r\n"));

        // Save as with an item in a folder focused: the new item goes into that folder.
        window.edtSQL->setText(QStringLiteral("SELECT 2 FROM DUAL"));
        m_answer = MessageBoxes::Answer::No;
        answerInput(QStringLiteral("二番"));
        window.dxSaveAsSQL->trigger();
        // The item left ("y") differs from the editor: the question comes first.
        QCOMPARE(m_requests.size(), 1);
        QCOMPARE(m_requests.first().text, QStringLiteral("SQLファイルを保存しますか？"));
        QTreeWidgetItem *added = byTitle(window, QStringLiteral("二番"));
        QVERIFY(added);
        QCOMPARE(added->parent(), byTitle(window, QStringLiteral("A")));
        QCOMPARE(tree->currentItem(), added);
        QCOMPARE(added->text(TfmMyFavorite::dxFBody), QStringLiteral("SELECT 2 FROM DUAL"));
        QCOMPARE(byTitle(window, QStringLiteral("y"))->text(TfmMyFavorite::dxFBody),
                 QStringLiteral("SELECT 'y' FROM DUAL"));
        QCOMPARE(written(), shape(window.favorites()));
        m_requests.clear();

        // Save: the item takes the editor's text.
        m_answer = MessageBoxes::Answer::Yes;
        window.edtSQL->setText(QStringLiteral("SELECT 3 FROM DUAL"));
        window.dxSaveSQL->trigger();
        QCOMPARE(added->text(TfmMyFavorite::dxFBody), QStringLiteral("SELECT 3 FROM DUAL"));
        QCOMPARE(written(), shape(window.favorites()));

        // A new folder beside the focused item, not focused.
        answerInput(QStringLiteral("新フォルダ"));
        window.dxNewFolder->trigger();
        QTreeWidgetItem *folder = byTitle(window, QStringLiteral("新フォルダ"));
        QVERIFY(folder);
        QCOMPARE(folder->parent(), byTitle(window, QStringLiteral("A")));
        QCOMPARE(tree->currentItem(), added);
        QCOMPARE(written(), shape(window.favorites()));

        // A cancelled input box adds nothing.
        const QString before = outline(window.rootNode());
        answerInput(QString());
        window.dxNewFolder->trigger();
        QCOMPARE(outline(window.rootNode()), before);

        // Deleting the item.
        m_requests.clear();
        window.dxDeleteSQL->trigger();
        QCOMPARE(m_requests.size(), 1);
        QCOMPARE(m_requests.first().text, QStringLiteral("SQLファイルを削除しますか？"));
        QCOMPARE(m_requests.first().defaultAnswer, MessageBoxes::Answer::Yes);
        QVERIFY(!byTitle(window, QStringLiteral("二番")));
        QCOMPARE(written(), shape(window.favorites()));

        // Deleting a folder with everything in it; the question names it.
        m_requests.clear();
        tree->setCurrentItem(byTitle(window, QStringLiteral("A")));
        window.dxDelFolder->trigger();
        QCOMPARE(m_requests.size(), 1);
        QCOMPARE(m_requests.first().text,
                 QStringLiteral("フォルダ'A'とフォルダ内のすべてのファイルを削除してもよろしいですか？"));
        QCOMPARE(outline(window.rootNode()), QStringLiteral("z"));
        QCOMPARE(written(), shape(window.favorites()));
        // The backup of the start stays until the shut-down write.
        QVERIFY(window.SaveFavorites());
        QVERIFY(!QFile::exists(path(QStringLiteral("MyFavoriteBK.xml"))));
    }

    // Titles and texts that CP932 cannot hold never enter the favourites.
    void unencodableTextIsRefused()
    {
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
        TfmMyFavorite window;
        window.setFavorites(sampleTree());
        window.show();
        window.dxFavorite->setCurrentItem(window.rootNode());
        window.edtSQL->setText(QStringLiteral("SELECT 1 FROM DUAL"));
        answerInput(QStringLiteral("名前") + emoji);
        window.dxSaveAsSQL->trigger();
        QCOMPARE(m_requests.size(), 1);
        QCOMPARE(m_requests.first().text, Cp932::unencodableMessage(0x1F600));
        QCOMPARE(outline(window.rootNode()), QStringLiteral("A(A1(x) y) z"));

        // An in-place edit of a title goes back to the old title.
        m_requests.clear();
        QTreeWidgetItem *z = byTitle(window, QStringLiteral("z"));
        z->setText(TfmMyFavorite::dxFTitle, QStringLiteral("z") + emoji);
        QCOMPARE(m_requests.size(), 1);
        QCOMPARE(z->text(TfmMyFavorite::dxFTitle), QStringLiteral("z"));
        // An accepted edit is written at once.
        z->setText(TfmMyFavorite::dxFTitle, QStringLiteral("ぜっと"));
        QVERIFY(Cp932::decode(readAll(path(QStringLiteral("MyFavorite.xml"))))
                    .contains(QStringLiteral("<FILE_NAME>ぜっと</FILE_NAME>")));
    }

    // In-place editing of a title starts only after a click on the tree.
    void titleLock()
    {
        TfmMyFavorite window;
        window.setFavorites(sampleTree());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTreeWidget *tree = window.dxFavorite;
        QTreeWidgetItem *z = byTitle(window, QStringLiteral("z"));
        tree->setCurrentItem(z);
        QVERIFY(window.TitleLocked);
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_F2);
        QVERIFY(!tree->isPersistentEditorOpen(z, 0) && !tree->findChild<QLineEdit *>());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(z).center());
        QVERIFY(!window.TitleLocked);
        QTest::keyClick(tree, Qt::Key_F2);
        QVERIFY(tree->findChild<QLineEdit *>());
    }

    void stateImages()
    {
        TfmMyFavorite window;
        window.setFavorites(sampleTree());
        QTreeWidgetItem *a = byTitle(window, QStringLiteral("A"));
        QCOMPARE(TfmMyFavorite::stateIndex(window.rootNode()), 3);
        QCOMPARE(TfmMyFavorite::stateIndex(a), 0);
        a->setExpanded(true);
        QCOMPARE(TfmMyFavorite::stateIndex(a), 1);
        QCOMPARE(TfmMyFavorite::stateIndex(byTitle(window, QStringLiteral("z"))), 2);
    }

    // Both windows with rows and items, saved as pictures under the build folder.
    void screenshots()
    {
        TfmSQLHistory history;
        history.setRows({row(QStringLiteral("SELECT * FROM 社員 WHERE 部署 = '営業'"),
                             QStringLiteral("SELECT *\r\nFROM 社員\r\nWHERE 部署 = '営業'\r\n")),
                         row(QStringLiteral("SELECT * FROM DUAL"))});
        history.renumber();
        history.resize(640, 520);
        history.show();
        TfmMyFavorite favourites;
        favourites.setFavorites(sampleTree());
        favourites.dxFavorite->expandAll();
        favourites.dxFavorite->setCurrentItem(byTitle(favourites, QStringLiteral("x")));
        favourites.resize(700, 520);
        favourites.show();
        QVERIFY(QTest::qWaitForWindowExposed(&history));
        QVERIFY(QTest::qWaitForWindowExposed(&favourites));
        QFontMetrics metrics(history.dxHistory->font());
        for (const QChar c : QStringLiteral("実行日時検索お気に入り"))
            QVERIFY2(metrics.inFont(c), qPrintable(QString(c)));
        const QString folder = QStringLiteral(QT_TESTCASE_BUILDDIR) + QStringLiteral("/screenshots");
        QDir().mkpath(folder);
        for (const auto &[window, name] :
             {std::pair<QWidget *, QString>{&history, QStringLiteral("history.png")},
              {&favourites, QStringLiteral("favourites.png")}}) {
            const QString file = folder + u'/' + name;
            QVERIFY(window->grab().save(file));
            QVERIFY(QFileInfo(file).size() > 1000);
        }
    }

private:
    QList<MessageBoxes::Request> m_requests;
    MessageBoxes::Answer m_answer = MessageBoxes::Answer::Yes;
};

QTEST_MAIN(TestSavedLists)
#include "tst_savedlists.moc"
