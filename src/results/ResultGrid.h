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

signals:
    // The current cell moved (for the status bar's position panel).
    void currentCellChanged();

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    bool m_editing = false;
    bool m_editActionsReadOnly = false;
};
