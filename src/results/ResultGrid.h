#pragma once

// The grid of one result: a table view over the result's model, with the result
// font, the row height and editing switched on only for editable results.

#include "results/ResultCopy.h"

#include <QColor>
#include <QMap>
#include <QTableView>

#include <functional>
#include <optional>

class OraResultModel;
class QMenu;
class ResultGridHeader;
class ResultGridDelegate;

class ResultGrid : public QTableView
{
    Q_OBJECT
public:
    explicit ResultGrid(QWidget *parent = nullptr);

    // Binds the grid to a result (nullptr unbinds it) and builds its columns.
    void setResultModel(OraResultModel *model);
    OraResultModel *resultModel() const;

    // Editing of cells; off for a read-only connection or a result without ROWID.
    void setEditing(bool on);
    bool editing() const;
    // A cell editor is open: keys go to the cell's text.
    bool cellEditorOpen() const { return state() == QAbstractItemView::EditingState; }
    // The text of a cell editor was refused by its field and nothing was written: the
    // warning follows, then the cell's editor opens again with that text.
    bool cellEditRefused() const { return m_refusedCell.isValid(); }
    // Shows where refused input is: the row current and selected, with the column when it
    // is known (-1: the current column, the row selected whole), scrolled into view.
    void showRefusedCell(int row, int column);
    // Copy and select-all only (read-only connection), or every edit action.
    void setEditActionsReadOnly(bool readOnly);
    enum class EditAction
    {
        Copy,
        Cut,
        Paste,
        Delete,
        SelectAll
    };
    bool editActionEnabled(EditAction action) const;

    // ResultFontName, ResultFontSize, ResultFontStyle and DefRowHeight of the settings.
    void applyResultSettings();

    // The current cell as "1 行, 1 列" ("0 行, 0 列" without rows); the column is
    // counted without the hidden ROWID column when hasRowId. The row is the record's
    // number among the records the filter shows.
    QString positionText(bool hasRowId) const;
    // The record number of a row counted over the rows the filter shows (1-based);
    // 0 for a hidden row.
    int recordNumber(int row) const;
    // The row of a record number counted that way; -1 when there is none.
    int rowOfRecordNumber(int number) const;

    // ---- painting ----
    struct CellParams
    {
        QColor background;
        QColor text;
    };
    // Asked for every cell the grid paints (the worksheet's GridGetCellParams).
    void setCellParamsHandler(std::function<void(const QModelIndex &, CellParams &)> handler);

    // ---- selection ----
    // Classified over the rows the filter shows and the visible columns.
    using SelectionKind = ResultCopy::SelectionKind;
    ResultCopy::GridSelection classifiedSelection() const;
    // What the selection covers; one selected cell counts as none (the current cell).
    SelectionKind selectionKind() const;
    // The shown selected rows (Rows) or visible selected columns (Columns) in
    // ascending order.
    QList<int> selectedRowList() const;
    QList<int> selectedColumnList() const;
    // The selected rectangle (Rectangle): top, left, bottom, right, whichever way it
    // was dragged.
    QRect selectedRectangle() const;

    // ---- frozen columns ----
    // The first count visible columns (in their shown order) stay at the left while the
    // others scroll; 0 unfreezes. Drawn by a second view laid over this one.
    void setFrozenColumnCount(int count);
    int frozenColumnCount() const { return m_frozenCount; }
    QTableView *frozenView() const { return m_frozen; }

    // ---- title sort indicator and title filters ----
    // The indicator of the column last marked: the server sorts, the grid only shows
    // it. A title click flips it (ascending on a new column).
    void clearSortIndicator();
    // Puts the indicator back without reporting the change (a refused re-sort).
    void restoreSortIndicator(int column, Qt::SortOrder order);
    // The indicator as it was before its last change (-1: none).
    int previousSortColumn() const { return m_previousSortColumn; }
    Qt::SortOrder previousSortOrder() const { return m_previousSortOrder; }
    // The condition of a column's title filter in the filter text's form; empty: none.
    // Kept by field name, so it survives a re-sort.
    QString columnFilter(int column) const;
    void setColumnFilter(int column, const QString &condition);
    void clearColumnFilters();
    // Every title filter joined by AND; empty without one.
    QString titleFilterText() const;
    // Opens a column's filter list below its title: the sort and filter entries, then
    // the values.
    void openFilterList(int column, const QStringList &values);
    // The filter list open now (tests); nullptr when none.
    QMenu *filterList() const { return m_filterList; }
    // The drop-down button's rectangle in the title of a column, header coordinates.
    QRect filterButtonRect(int column) const;

    // The layout (column order, widths, sort indicator and order, row height) under
    // a registry key, for a re-query that rebuilds the columns. Visibility is left
    // out on purpose: a re-query shows every column again.
    void saveLayout(const QString &registryKey) const;
    // False when the key holds no layout; columns missing from the layout keep
    // theirs.
    bool restoreLayout(const QString &registryKey);

    // Local filter over the fetched rows: conditions "FIELD = 'text'" or
    // "FIELD = number" joined by AND (field names without regard to case). Rows
    // that do not match are hidden while filtered() is on.
    void setFilterText(const QString &text);
    QString filterText() const { return m_filterText; }
    void setFiltered(bool on);
    bool filtered() const { return m_filtered; }
    // Re-applies the filter (after rows arrived).
    void applyFilter();
    // The filter over rows first..last only (rows that arrived while fetching).
    void applyFilter(int first, int last);

signals:
    // The current cell moved (for the status bar's position panel).
    void currentCellChanged();
    // The title's drop-down button was pressed: the owner fills and opens the list.
    void filterListRequested(int column);
    // A title filter changed; the owner applies them (GridApplyFilter).
    void titleFiltersChanged();
    // A click at most 3 pixels left of a title's right edge.
    void titleEdgeClicked(int column);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class ResultGridHeader;
    friend class ResultGridDelegate;
    // The delegate's refusal of a cell's text (see cellEditRefused).
    void refuseCellText(const QModelIndex &index, const QString &text);
    // The text a refused cell's editor opens with again, taken once; empty otherwise.
    std::optional<QString> takeRefusedText(const QModelIndex &index);
    // Numbers the rows from row `from` on (rows arriving while fetching).
    void numberShownRows(int from);
    void installTitleAndPainting();
    void updateFrozenGeometry();
    void syncFrozenColumns();
    void openCustomFilter(int column);
    QString fieldName(int column) const;

    ResultGridHeader *m_header = nullptr;
    ResultGridDelegate *m_delegate = nullptr;
    std::function<void(const QModelIndex &, CellParams &)> m_cellParams;
    // Record numbers of the rows while rows are hidden (0: hidden).
    QList<int> m_shownNumbers;
    QTableView *m_frozen = nullptr;
    int m_frozenCount = 0;
    int m_frozenWidth = 0;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    int m_previousSortColumn = -1;
    Qt::SortOrder m_previousSortOrder = Qt::AscendingOrder;
    QMap<QString, QString> m_columnFilters;
    QMenu *m_filterList = nullptr;
    bool m_editing = false;
    QPersistentModelIndex m_refusedCell;
    QString m_refusedText;
    QPersistentModelIndex m_reopenCell;
    bool m_editActionsReadOnly = false;
    QString m_filterText;
    bool m_filtered = false;
    // Whether any row is hidden by the filter: without one, rows arriving while a
    // large result is fetched cost nothing.
    bool m_rowsHidden = false;
    QMetaObject::Connection m_rowsInserted;
    QMetaObject::Connection m_modelReset;
};
