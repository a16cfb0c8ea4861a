#include "worksheet/SQLChild.h"

#include "saved/MyFavorite.h"
#include "saved/SQLHistory.h"

#include <Qsci/qsciscintilla.h>

#include <QDateTime>
#include <QTreeWidget>

namespace {

// The favourites item's name: "SQL" and the date and time down to the millisecond,
// every field zero-padded like the names of history entries, so that names sort
// by time and differ whenever the times do.
QString favoriteName(const QDateTime &when)
{
    return QStringLiteral("SQL") + when.toString(QStringLiteral("yyyyMMddhhmmsszzz"));
}

// Moves the history window's focus by step (+1 older, -1 newer) and loads that
// entry into the editor. With no entry focused the position counts as just before
// the newest one: Previous then loads the newest, Next does nothing.
void recallHistory(QsciScintilla *editor, int step)
{
    if (!editor || !fmSQLHistory || !fmSQLHistory->dxHistory)
        return;
    QTreeWidget *list = fmSQLHistory->dxHistory;
    const int count = list->topLevelItemCount();
    if (count == 0)
        return;
    QTreeWidgetItem *focused = list->currentItem();
    const int index = focused ? list->indexOfTopLevelItem(focused) : -1;
    const int target = index + step;
    if (target < 0 || target >= count)
        return;

    QTreeWidgetItem *item = list->topLevelItem(target);
    const auto behavior = list->selectionBehavior();
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setCurrentItem(item);
    item->setSelected(true);
    list->setSelectionBehavior(behavior);

    QString text = item->text(TfmSQLHistory::dxHBody) + QStringLiteral("\r\n");
    if (QsciScintilla *shown = fmSQLHistory->edtSQL) {
        shown->setText(item->text(TfmSQLHistory::dxHBody));
        shown->setText(shown->text() + QStringLiteral("\r\n"));
        text = shown->text();
    }
    editor->setText(text);
}

} // namespace

void TfmSQLChild::AddToFavorites()
{
    QsciScintilla *editor = currentEditor();
    if (!editor || !fmMyFavorite || !fmMyFavorite->dxFavorite)
        return;
    const QString text = editor->hasSelectedText() ? editor->selectedText() : editor->text();
    if (text.trimmed().isEmpty() || !TfmMyFavorite::acceptsText(text, this))
        return;
    QTreeWidgetItem *root = fmMyFavorite->rootNode();
    if (!root)
        return;
    QTreeWidgetItem *item =
        fmMyFavorite->addNode(fmMyFavorite->placementParent(), favoriteName(QDateTime::currentDateTime()),
                              text, QStringLiteral("1"));
    fmMyFavorite->focusNewItem(item);
    if (QsciScintilla *shown = fmMyFavorite->edtSQL) {
        shown->setText(text);
        AdjustEditorScrollBars(shown);
    }
    fmMyFavorite->RenumberFavorites();
    // Kept at once: an item added here must survive a crash.
    fmMyFavorite->writeFavorites();
}

void TfmSQLChild::PreviousHistorySQL()
{
    recallHistory(currentEditor(), +1);
}

void TfmSQLChild::NextHistorySQL()
{
    recallHistory(currentEditor(), -1);
}
