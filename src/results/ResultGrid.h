#pragma once

// The grid of one result: a table view over the result's model, with the result
// font, the row height and editing switched on only for editable results.

#include <QTableView>

class OraResultModel;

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
    // counted without the hidden ROWID column when hasRowId.
    QString positionText(bool hasRowId) const;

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

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    bool m_editing = false;
    bool m_editActionsReadOnly = false;
    QString m_filterText;
    bool m_filtered = false;
    // Whether any row is hidden by the filter: without one, rows arriving while a
    // large result is fetched cost nothing.
    bool m_rowsHidden = false;
    QMetaObject::Connection m_rowsInserted;
    QMetaObject::Connection m_modelReset;
};
