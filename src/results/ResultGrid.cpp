#include "results/ResultGrid.h"

#include "app/Settings.h"
#include "oradb/OraQuery.h"
#include "oradb/OraResultModel.h"

#include <QHeaderView>
#include <QLocale>
#include <QScrollBar>

namespace {

QString countText(int n)
{
    return QLocale(QLocale::English).toString(n);
}

} // namespace

ResultGrid::ResultGrid(QWidget *parent) : QTableView(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setSectionsMovable(true);
    verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalScrollBar()->setTracking(true);
    verticalScrollBar()->setTracking(true);
}

void ResultGrid::setResultModel(OraResultModel *model)
{
    if (model)
        model->setEditable(m_editing);
    setModel(model);
    emit currentCellChanged();
}

OraResultModel *ResultGrid::resultModel() const
{
    return qobject_cast<OraResultModel *>(model());
}

void ResultGrid::setEditing(bool on)
{
    m_editing = on;
    setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                             QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                       : QAbstractItemView::NoEditTriggers);
    if (OraResultModel *m = resultModel())
        m->setEditable(on);
}

bool ResultGrid::editing() const
{
    return m_editing;
}

void ResultGrid::setEditActionsReadOnly(bool readOnly)
{
    m_editActionsReadOnly = readOnly;
}

bool ResultGrid::editActionEnabled(EditAction action) const
{
    return !m_editActionsReadOnly || action == EditAction::Copy || action == EditAction::SelectAll;
}

void ResultGrid::applyResultSettings()
{
    QFont f = font();
    if (!Settings.ResultFontName.isEmpty())
        f.setFamily(Settings.ResultFontName);
    if (Settings.ResultFontSize > 0)
        f.setPointSize(Settings.ResultFontSize);
    // Only the three stored styles change it; any other text keeps the style.
    const QString &style = Settings.ResultFontStyle;
    if (style == QLatin1String("[fsItalic]") || style == QLatin1String("[fsBold]") ||
        style == QLatin1String("[fsItalic,fsBold]")) {
        f.setBold(style != QLatin1String("[fsItalic]"));
        f.setItalic(style != QLatin1String("[fsBold]"));
    }
    setFont(f);
    horizontalHeader()->setFont(f);

    if (Settings.DefRowHeight > 0) {
        QHeaderView *rows = verticalHeader();
        if (rows->minimumSectionSize() > Settings.DefRowHeight)
            rows->setMinimumSectionSize(Settings.DefRowHeight);
        rows->setDefaultSectionSize(Settings.DefRowHeight);
    }
}

QString ResultGrid::positionText(bool hasRowId) const
{
    const QAbstractItemModel *m = model();
    if (!m || m->rowCount() == 0)
        return QStringLiteral("0 行, 0 列");
    const QModelIndex current = currentIndex();
    const int row = current.isValid() ? current.row() + 1 : 1;
    int column = current.isValid() ? current.column() + 1 : 1 + (hasRowId ? 1 : 0);
    if (hasRowId)
        column -= 1;
    return countText(row) + QStringLiteral(" 行, ") + countText(column) + QStringLiteral(" 列");
}

void ResultGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    emit currentCellChanged();
}
