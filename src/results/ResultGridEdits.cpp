#include "results/ResultGridEdits.h"

#include "results/ResultCopy.h"
#include "results/ResultGrid.h"
#include "results/ResultSelectionCopy.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QShortcut>

namespace ResultGridEdits {

using ResultSelectionCopy::shownColumns;

namespace {

// The selected cells, or the current one, as rows of columns.
QMap<int, QList<int>> chosenCells(const ResultGrid *grid)
{
    QMap<int, QList<int>> cells;
    const QModelIndexList selected =
        grid->selectionModel() ? grid->selectionModel()->selectedIndexes() : QModelIndexList();
    if (selected.isEmpty()) {
        if (grid->currentIndex().isValid())
            cells[grid->currentIndex().row()] << grid->currentIndex().column();
        return cells;
    }
    for (const QModelIndex &index : selected) {
        if (!grid->isRowHidden(index.row()) && !grid->isColumnHidden(index.column()))
            cells[index.row()] << index.column();
    }
    return cells;
}

bool mayEdit(const ResultGrid *grid, ResultGrid::EditAction action)
{
    return grid->model() && grid->editing() && grid->editActionEnabled(action);
}

} // namespace

int paste(ResultGrid *grid, const QString &text)
{
    if (!mayEdit(grid, ResultGrid::EditAction::Paste) || !grid->currentIndex().isValid())
        return 0;
    QAbstractItemModel *model = grid->model();
    const QList<int> columns = shownColumns(grid);
    const int startColumn = int(columns.indexOf(grid->currentIndex().column()));
    if (startColumn < 0)
        return 0;
    int written = 0;
    int row = grid->currentIndex().row();
    for (const QStringList &cells : ResultCopy::pastedCells(text)) {
        while (row < model->rowCount() && grid->isRowHidden(row))
            ++row;
        if (row >= model->rowCount())
            break;
        for (int i = 0; i < cells.size() && startColumn + i < columns.size(); ++i) {
            const QModelIndex index = model->index(row, columns[startColumn + i]);
            if (!(model->flags(index) & Qt::ItemIsEditable))
                continue;
            if (model->setData(index, cells[i].isEmpty() ? QVariant() : QVariant(cells[i])))
                ++written;
        }
        ++row;
    }
    return written;
}

QString selectedText(const ResultGrid *grid)
{
    QString text;
    const QAbstractItemModel *model = grid->model();
    if (!model)
        return text;
    const QMap<int, QList<int>> cells = chosenCells(grid);
    const QList<int> order = shownColumns(grid);
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
        QStringList line;
        for (int column : order)
            if (it.value().contains(column))
                line << model->data(model->index(it.key(), column), Qt::DisplayRole).toString();
        ResultCopy::appendLine(text, line);
    }
    return text;
}

int clearCells(ResultGrid *grid)
{
    if (!mayEdit(grid, ResultGrid::EditAction::Delete))
        return 0;
    QAbstractItemModel *model = grid->model();
    int cleared = 0;
    const QMap<int, QList<int>> cells = chosenCells(grid);
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
        for (int column : it.value()) {
            const QModelIndex index = model->index(it.key(), column);
            if ((model->flags(index) & Qt::ItemIsEditable) && model->setData(index, QVariant()))
                ++cleared;
        }
    }
    return cleared;
}

int cut(ResultGrid *grid)
{
    if (!mayEdit(grid, ResultGrid::EditAction::Cut))
        return 0;
    const QString text = selectedText(grid);
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
    return clearCells(grid);
}

void install(ResultGrid *grid, std::function<void()> changed)
{
    // A result tab completed once more keeps the keys it has.
    if (grid->property("quarnelGridEdits").toBool())
        return;
    grid->setProperty("quarnelGridEdits", true);
    auto *cutKey = new QShortcut(QKeySequence::Cut, grid, nullptr, nullptr, Qt::WidgetShortcut);
    QObject::connect(cutKey, &QShortcut::activated, grid, [grid, changed] {
        if (cut(grid) > 0 && changed)
            changed();
    });
    auto *pasteKey = new QShortcut(QKeySequence::Paste, grid, nullptr, nullptr, Qt::WidgetShortcut);
    QObject::connect(pasteKey, &QShortcut::activated, grid, [grid, changed] {
        if (paste(grid, QGuiApplication::clipboard()->text()) > 0 && changed)
            changed();
    });
}

} // namespace ResultGridEdits
