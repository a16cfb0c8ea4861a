/*
 * Shows a query result as a table and keeps the edit mode, the filter and the layout on the view's
 * side, so they outlast a change of model. setResultModel passes the edit mode to the new model
 * and ties its insert and reset signals to applyFilter, the one place where the filter hides or
 * shows rows. saveLayout and restoreLayout identify columns by title, because the same column can
 * stand elsewhere in the next result.
 */
#include "results/ResultGrid.h"

#include "core/Settings.h"
#include "oradb/OraNumber.h"
#include "oradb/OraQuery.h"
#include "oradb/OraResultModel.h"
#include "platform/InstalledFonts.h"
#include "platform/Registry.h"
#include "results/ResultFilter.h"

#include <QHeaderView>
#include <QLocale>
#include <QScrollBar>

namespace {

// Uses English grouping whatever the system locale is: 12345 gives 12,345.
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
    // Once the user moves a column, its visual position differs from its model index; saveLayout
    // and restoreLayout convert between the two.
    horizontalHeader()->setSectionsMovable(true);
    verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalScrollBar()->setTracking(true);
    verticalScrollBar()->setTracking(true);
    installTitleAndPainting();
}

void ResultGrid::setResultModel(OraResultModel *model)
{
    if (model)
        model->setEditable(m_editing);
    // The old model may live on elsewhere; without this its signals would go on filtering this
    // grid. Disconnecting a connection that was never made does nothing.
    disconnect(m_rowsInserted);
    disconnect(m_modelReset);
    setModel(model);
    // Connected after setModel, so the view and its headers, which connected first, already know
    // the new rows when applyFilter hides some of them.
    if (model) {
        // Rows that arrive later are filtered as well.
        m_rowsInserted =
            connect(model, &QAbstractItemModel::rowsInserted, this,
                    [this](const QModelIndex &, int first, int last) { applyFilter(first, last); });
        m_modelReset = connect(model, &QAbstractItemModel::modelReset, this, [this] { applyFilter(); });
        applyFilter();
    }
    if (m_frozen)
        syncFrozenColumns();
    emit currentCellChanged();
}

OraResultModel *ResultGrid::resultModel() const
{
    return qobject_cast<OraResultModel *>(model());
}

void ResultGrid::setEditing(bool on)
{
    // Remembered so that setResultModel can give the mode to a model that arrives later.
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
    // Independent of the edit mode: the read-only switch leaves just Copy and SelectAll enabled.
    return !m_editActionsReadOnly || action == EditAction::Copy || action == EditAction::SelectAll;
}

void ResultGrid::applyResultSettings()
{
    // Starts from the present font, so an empty name or a size of 0 in the settings leaves that
    // part as it is.
    QFont f = font();
    if (!Settings.ResultFontName.isEmpty())
        f.setFamily(InstalledFonts::family(Settings.ResultFontName));
    if (Settings.ResultFontSize > 0)
        f.setPointSize(Settings.ResultFontSize);
    // Only the three stored styles change it; any other text keeps the style.
    const QString &style = Settings.ResultFontStyle;
    if (style == QLatin1String("[fsItalic]") || style == QLatin1String("[fsBold]") ||
        style == QLatin1String("[fsItalic,fsBold]")) {
        // Bold unless the style is italic alone, italic unless it is bold alone; the combined
        // style therefore sets both.
        f.setBold(style != QLatin1String("[fsItalic]"));
        f.setItalic(style != QLatin1String("[fsBold]"));
    }
    setFont(f);
    horizontalHeader()->setFont(f);

    if (Settings.DefRowHeight > 0) {
        QHeaderView *rows = verticalHeader();
        // The header's minimum is lowered first, so that a small row height stays within its
        // limits. It is never raised here.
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
    // A filter that lets no record through leaves nothing to stand on.
    if (current.isValid() && isRowHidden(current.row()))
        return QStringLiteral("0 行, 0 列");
    const int row = current.isValid() ? recordNumber(current.row()) : 1;
    // With hasRowId the model's column count includes one column that is not counted for the user:
    // model column 3 is shown as 3, not 4. Without a current cell the extra 1 cancels the
    // subtraction below, giving column 1 either way.
    int column = current.isValid() ? current.column() + 1 : 1 + (hasRowId ? 1 : 0);
    if (hasRowId)
        column -= 1;
    return countText(row) + QStringLiteral(" 行, ") + countText(column) + QStringLiteral(" 列");
}

void ResultGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The base class runs first, so the view has handled the change before listeners hear of it.
    QTableView::currentChanged(current, previous);
    emit currentCellChanged();
}

void ResultGrid::saveLayout(const QString &registryKey) const
{
    const QAbstractItemModel *m = model();
    if (!m)
        return;
    const QHeaderView *header = horizontalHeader();
    Registry reg;
    if (!reg.openKey(registryKey, true))
        return;
    reg.writeInteger(QStringLiteral("ColumnCount"), header->count());
    for (int v = 0; v < header->count(); ++v) {
        // The number in the value name is the visual position: Column0 is the leftmost column,
        // whatever its model index.
        const int logical = header->logicalIndex(v);
        const QString n = QString::number(v);
        reg.writeString(QStringLiteral("Column") + n + QStringLiteral("Name"),
                        m->headerData(logical, Qt::Horizontal).toString());
        // A hidden column reports size 0, which restoreLayout ignores, leaving that column's width
        // alone.
        reg.writeInteger(QStringLiteral("Column") + n + QStringLiteral("Width"),
                         header->sectionSize(logical));
    }
    // The check against the column count below covers an indicator on a section the model does not
    // have; the name is then stored empty, as it is when no indicator is shown.
    const int sorted = header->isSortIndicatorShown() ? header->sortIndicatorSection() : -1;
    reg.writeString(QStringLiteral("SortColumn"), sorted >= 0 && sorted < m->columnCount()
                                                      ? m->headerData(sorted, Qt::Horizontal).toString()
                                                      : QString());
    reg.writeInteger(QStringLiteral("SortOrder"),
                     header->sortIndicatorOrder() == Qt::DescendingOrder ? 1 : 0);
    reg.writeInteger(QStringLiteral("RowHeight"), verticalHeader()->defaultSectionSize());
}

bool ResultGrid::restoreLayout(const QString &registryKey)
{
    Registry reg;
    if (!reg.keyExists(registryKey) || !reg.openKey(registryKey, false))
        return false;
    // The default of -1 tells a key without a saved layout from a layout saved with 0 columns.
    const int count = reg.readInteger(QStringLiteral("ColumnCount"), -1);
    if (count < 0)
        return false;
    const int rowHeight = reg.readInteger(QStringLiteral("RowHeight"), 0);
    if (rowHeight > 0)
        verticalHeader()->setDefaultSectionSize(rowHeight);
    const QAbstractItemModel *m = model();
    // Without a model only the row height can be applied; that still counts as restored.
    if (!m)
        return true;
    auto logicalOf = [m](const QString &name) {
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == name)
                return c;
        return -1;
    };
    QHeaderView *header = horizontalHeader();
    // Columns that the new result no longer has are skipped; the saved order of the
    // others is kept among themselves.
    int target = 0;
    for (int v = 0; v < count; ++v) {
        const QString n = QString::number(v);
        const int logical = logicalOf(reg.readString(QStringLiteral("Column") + n + QStringLiteral("Name")));
        if (logical < 0)
            continue;
        // The visual index is looked up anew because each move shifts other columns. With columns
        // A, B, C and a saved order C, X, A: C goes to 0, X is skipped without using up a
        // position, A goes to 1, and B ends up last.
        header->moveSection(header->visualIndex(logical), target++);
        const int width = reg.readInteger(QStringLiteral("Column") + n + QStringLiteral("Width"), 0);
        if (width > 0)
            header->resizeSection(logical, width);
    }
    const int sorted = logicalOf(reg.readString(QStringLiteral("SortColumn")));
    const Qt::SortOrder order =
        reg.readInteger(QStringLiteral("SortOrder"), 0) == 1 ? Qt::DescendingOrder : Qt::AscendingOrder;
    // Putting the indicator back is no new sort.
    restoreSortIndicator(sorted, order);
    return true;
}

void ResultGrid::setFilterText(const QString &text)
{
    // Has a visible effect only while filtering is on; otherwise applyFilter leaves every row
    // shown.
    m_filterText = text;
    applyFilter();
}

void ResultGrid::setFiltered(bool on)
{
    m_filtered = on;
    applyFilter();
    // Like a filtered dataset, the grid goes to the first record the filter lets
    // through when its current one no longer shows.
    const QAbstractItemModel *m = model();
    if (!m)
        return;
    const QModelIndex current = currentIndex();
    if (current.isValid() && !isRowHidden(current.row()))
        return;
    // Stays in the current column if it can, else takes the next visible one to the right. The
    // search ends at the last column even if that is hidden.
    int column = current.isValid() ? current.column() : 0;
    while (column < m->columnCount() - 1 && isColumnHidden(column))
        ++column;
    // If no row is shown, the current cell stays on its hidden row, and positionText then reports
    // 0 rows.
    for (int row = 0; row < m->rowCount(); ++row) {
        if (!isRowHidden(row)) {
            setCurrentIndex(m->index(row, column));
            return;
        }
    }
}

void ResultGrid::applyFilter()
{
    if (model())
        applyFilter(0, model()->rowCount() - 1);
}

void ResultGrid::applyFilter(int first, int last)
{
    QAbstractItemModel *m = model();
    if (!m)
        return;
    // Stays empty when filtering is off, the text is blank or the text does not parse; in all
    // three cases every row is shown.
    std::optional<ResultFilter::Expression> expression;
    if (m_filtered && !m_filterText.trimmed().isEmpty())
        expression = ResultFilter::Expression::parse(m_filterText);
    if (!expression) {
        // Spares a walk over all rows when none was hidden, which matters when records arrive in
        // many portions.
        if (m_rowsHidden) {
            for (int row = 0; row < m->rowCount(); ++row)
                setRowHidden(row, false);
            m_rowsHidden = false;
        }
        numberShownRows(0);
        return;
    }
    // A field the result does not have matches no row.
    const bool bound = expression->bind([m](const QString &field, bool quoted) {
        for (int col = 0; col < m->columnCount(); ++col) {
            const QString name = m->headerData(col, Qt::Horizontal).toString();
            // A bare word ename finds ENAME; the quoted "ename" does not.
            if (quoted ? name == field : name.compare(field, Qt::CaseInsensitive) == 0)
                return col;
        }
        return -1;
    });
    for (int row = qMax(0, first); row <= last && row < m->rowCount(); ++row) {
        // An unbound field hides the row even if another condition joined by OR would accept it.
        const bool keep = bound && expression->matches([m, row](int column) -> std::optional<QString> {
            const QModelIndex index = m->index(row, column);
            // NULL is read from its own role, so IS NULL does not depend on the text the cell
            // displays.
            if (m->data(index, OraResultModel::NullRole).toBool())
                return std::nullopt;
            return m->data(index, Qt::DisplayRole).toString();
        });
        // Set in both directions, because a row hidden by the previous filter may pass this one.
        setRowHidden(row, !keep);
        m_rowsHidden = m_rowsHidden || !keep;
    }
    numberShownRows(qMax(0, first));
}
