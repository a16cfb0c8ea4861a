// What one execution pays for its history: the entry made from the text, the list
// of 300 entries of 10 KB each updated, and History.xml rewritten, against writing
// the same file's bytes with TextFile::writeAtomically alone. Prints the ratio and
// the absolute time per execution. Then the favourites read at start-up: a file of 40,000
// nested nodes against one of 10,000 (folders nested in chains 500 deep); a read linear in
// the nodes gives a ratio near 4, one that searches the tree for each node's parent near 16.
#include "core/Settings.h"
#include "platform/Cp932.h"
#include "platform/TextFile.h"
#include "saved/SQLHistory.h"
#include "saved/SQLList.h"
#include "worksheet/StatementText.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>

namespace {

// About 10 KB of SQL, Japanese included, different for every n.
QString statement(int n)
{
    QString text = QStringLiteral("SELECT /* %1 */ 社員番号, 氏名, 部署\r\n").arg(n);
    while (text.size() < 8000)
        text += QStringLiteral("  FROM 社員 WHERE 部署 = '営業' AND 番号 > %1\r\n").arg(n);
    return text;
}

// The recording step of an execution, as the worksheet makes it.
void record(TfmSQLHistory &history, const QString &text)
{
    QTreeWidget *list = history.dxHistory;
    const StatementText::HistoryEntry entry = StatementText::historyEntry(text, QDateTime::currentDateTime());
    while (list->topLevelItemCount() > 0 && list->topLevelItemCount() + 1 > 300)
        delete list->takeTopLevelItem(list->topLevelItemCount() - 1);
    auto *item = new QTreeWidgetItem;
    item->setText(TfmSQLHistory::dxHName, entry.name);
    item->setText(TfmSQLHistory::dxHTime, entry.time);
    item->setText(TfmSQLHistory::dxHTitle, entry.title);
    item->setText(TfmSQLHistory::dxHType, entry.type);
    item->setText(TfmSQLHistory::dxHBody, entry.body);
    list->insertTopLevelItem(0, item);
    history.renumber();
    history.selectOnly(item);
    history.SaveHistory(1);
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    qputenv("QUARNEL_HOME", QFile::encodeName(home.path()));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Settings.loadAtMainWindowCreation();
    const int rounds = argc > 1 ? QByteArray(argv[1]).toInt() : 20;

    TfmSQLHistory history;
    QList<SQLList::HistoryRow> rows;
    for (int i = 0; i < 300; ++i) {
        const StatementText::HistoryEntry e =
            StatementText::historyEntry(statement(i), QDateTime::currentDateTime());
        rows.append({QString::number(i + 1), e.name, e.title, e.time, e.body, e.type});
    }
    history.setRows(rows);
    history.SaveHistory(1);
    const QString file = SQLList::folder() + QStringLiteral("/History.xml");
    const qint64 fileSize = QFileInfo(file).size();

    // Alternating the two spreads the machine's other load over both.
    const QString plain = home.path() + QStringLiteral("/plain.xml");
    qint64 recordNs = 0;
    qint64 baselineNs = 0;
    QElapsedTimer t;
    for (int r = 0; r < rounds; ++r) {
        t.start();
        record(history, statement(1000 + r));
        recordNs += t.nsecsElapsed();
        const QByteArray bytes = Cp932::encode(SQLList::formatHistory(history.rows())).bytes;
        t.start();
        TextFile::writeAtomically(plain, bytes);
        baselineNs += t.nsecsElapsed();
    }

    std::printf("history file: %lld bytes, %d entries\n", static_cast<long long>(fileSize),
                int(history.dxHistory->topLevelItemCount()));
    std::printf("per execution: recording %.2f ms, plain write %.2f ms\n", recordNs / 1e6 / rounds,
                baselineNs / 1e6 / rounds);
    std::printf("ratio recording / plain write: %.2f\n", double(recordNs) / double(baselineNs));

    const auto nested = [](int nodes) {
        QList<SQLList::FavoriteNode> roots;
        for (int made = 0; made < nodes;) {
            SQLList::FavoriteNode chain;
            chain.title = QStringLiteral("n%1").arg(made);
            chain.type = QStringLiteral("1");
            chain.body = QStringLiteral("SELECT 1 FROM DUAL");
            ++made;
            for (int level = 1; level < 500 && made < nodes; ++level, ++made) {
                SQLList::FavoriteNode folder;
                folder.title = QStringLiteral("n%1").arg(made);
                folder.type = QStringLiteral("0");
                folder.children = {chain};
                chain = folder;
            }
            roots.append(chain);
        }
        return SQLList::formatFavorites(roots);
    };
    const QString small = nested(10000);
    const QString large = nested(40000);
    qint64 smallNs = 0;
    qint64 largeNs = 0;
    qsizetype read = 0;
    for (int r = 0; r < 3; ++r) {
        t.start();
        read += SQLList::parseFavorites(small).size();
        smallNs += t.nsecsElapsed();
        t.start();
        read += SQLList::parseFavorites(large).size();
        largeNs += t.nsecsElapsed();
    }
    std::printf("favourites read: 10,000 nodes %.1f ms, 40,000 nodes %.1f ms (%lld chains)\n", smallNs / 3e6,
                largeNs / 3e6, static_cast<long long>(read));
    std::printf("ratio 40,000 / 10,000 nodes: %.2f (linear: about 4)\n", double(largeNs) / double(smallNs));
    return 0;
}
