#include "saved/SQLHistory.h"

#include "core/Settings.h"
#include "saved/SavedEditor.h"

#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QTreeWidget>

#include <Qsci/qsciscintilla.h>

TfmSQLHistory *fmSQLHistory = nullptr;

namespace {

QString historyFile()
{
    return SQLList::folder() + QStringLiteral("/History.xml");
}

QString historyBackup()
{
    return SQLList::folder() + QStringLiteral("/HistoryBK.xml");
}

} // namespace

TfmSQLHistory::TfmSQLHistory(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("fmSQLHistory"));
    setWindowTitle(QStringLiteral("実行履歴"));
    menuBar()->setObjectName(QStringLiteral("dxHistoryMenu"));
    menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    QMenu *editMenu = menuBar()->addMenu(QStringLiteral("編集(&E)"));

    auto *splitter = new QSplitter(Qt::Vertical, this);
    dxHistory = new QTreeWidget(splitter);
    dxHistory->setObjectName(QStringLiteral("dxHistory"));
    dxHistory->setColumnCount(6);
    dxHistory->setHeaderLabels({QStringLiteral("No"), QStringLiteral("名前"), QStringLiteral("実行日時"),
                                QStringLiteral("タイトル"), QString(), QString()});
    dxHistory->setColumnHidden(dxHType, true);
    dxHistory->setColumnHidden(dxHBody, true);
    dxHistory->setRootIsDecorated(false);
    dxHistory->setSelectionMode(QAbstractItemView::ExtendedSelection);
    const SavedWindowParts parts =
        finishSavedWindow(this, HistoryEditor, editMenu, splitter, dxHistory, dxHBody,
                          QStringLiteral("SQLHistory"), QStringLiteral("fmSQLHistory"), 513, 528);
    edtSQL = parts.edtSQL;
    dxPopUpEdt = parts.dxPopUpEdt;
    dxSetSQL = parts.dxSetSQL;
    m_editorHost = parts.host;

    SQLList::makeBackup(historyFile(), historyBackup());
    setRows(SQLList::parseHistory(SQLList::readFile(historyFile())));
}

QList<SQLList::HistoryRow> TfmSQLHistory::rows() const
{
    QList<SQLList::HistoryRow> result;
    for (int i = 0; i < dxHistory->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = dxHistory->topLevelItem(i);
        SQLList::HistoryRow row;
        row.number = item->text(dxHNo);
        row.name = item->text(dxHName);
        row.time = item->text(dxHTime);
        row.title = item->text(dxHTitle);
        row.type = item->text(dxHType);
        row.body = item->text(dxHBody);
        result.append(row);
    }
    return result;
}

void TfmSQLHistory::setRows(const QList<SQLList::HistoryRow> &rows)
{
    dxHistory->clear();
    for (const SQLList::HistoryRow &row : rows) {
        auto *item = new QTreeWidgetItem(dxHistory);
        item->setText(dxHNo, row.number);
        item->setText(dxHName, row.name);
        item->setText(dxHTime, row.time);
        item->setText(dxHTitle, row.title);
        item->setText(dxHType, row.type);
        item->setText(dxHBody, row.body);
    }
    // The newest entry is the focused one.
    if (dxHistory->topLevelItemCount() > 0)
        dxHistory->setCurrentItem(dxHistory->topLevelItem(0));
}

void TfmSQLHistory::trimTo(int limit)
{
    while (dxHistory->topLevelItemCount() > std::max(0, limit))
        delete dxHistory->takeTopLevelItem(dxHistory->topLevelItemCount() - 1);
}

void TfmSQLHistory::SaveHistory(int keepBackup)
{
    const QList<SQLList::HistoryRow> list = rows();
    SQLList::writeFile(historyFile(), historyBackup(), SQLList::formatHistory(list), list.isEmpty(),
                       keepBackup != 0);
}

void TfmSQLHistory::applyEditorSettings()
{
    applySavedEditorSettings(edtSQL);
}

EditorHost *TfmSQLHistory::editorHost() const
{
    return m_editorHost;
}
