#pragma once

// The table designer's four grids as thin views of its TableDefinition: a table model
// per grid that shows the definition's cells in their encodings (check columns as
// check boxes, the constraint kind by its word, flagged rows in the button-face
// colour), a delegate that edits with the column's pick list or a plain edit, and a
// view that reports where the mouse went down and up. Every edit goes back to the
// form, which runs the definition's rule and refreshes the views.

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTableView>

class TfmTable;

namespace tabledesign {

enum class Grid
{
    Table,    // dxTable
    Const,    // dxConst
    ConstCol, // dxConstCol
    Cluster   // dxCluster
};

class GridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    GridModel(TfmTable *form, Grid grid, QObject *parent);

    Grid grid() const { return m_grid; }
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    // The cell's text as the definition holds it.
    QString cellText(int row, int column) const;
    // Whether the column is a check column, and its checked and unchecked texts.
    bool isCheckColumn(int column) const;
    QString checkedText(int column) const;
    QString uncheckedText(int column) const;
    // The pick list of a column (values); empty for a column edited as text.
    QStringList pickList(int column) const;
    bool isPickColumn(int column) const;
    // The shown text of a pick-list value (the constraint kind's word).
    QString description(int column, const QString &value) const;

    // Shows the definition again: rows added or removed at the end, every cell repainted.
    void refresh();

private:
    TfmTable *m_form;
    Grid m_grid;
    int m_rows = 0;
};

class GridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    GridDelegate(TfmTable *form, GridModel *model, QObject *parent);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TfmTable *m_form;
    GridModel *m_model;
};

class GridView : public QTableView
{
    Q_OBJECT
public:
    explicit GridView(QWidget *parent = nullptr);
    // Ends a cell edit in progress so that its value is taken.
    void endEdit();

signals:
    // After the grid moved its focus to the clicked cell.
    void mousePressed(const QModelIndex &index, Qt::MouseButton button);
    void mouseReleased(Qt::MouseButton button, const QPoint &globalPos);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // Ctrl+V on a text cell not being edited starts its edit with the clipboard's text, as a
    // typed character starts it with that character.
    void keyPressEvent(QKeyEvent *event) override;
    // Tab and Shift+Tab go from cell to cell and, past the last cell (before the first), on
    // to the window's next (previous) control; Qt's table view would wrap round for ever.
    bool focusNextPrevChild(bool next) override;

private:
    // Whether Tab (next) or Shift+Tab leaves the grid from the current cell.
    bool tabLeaves(bool next);
};

} // namespace tabledesign
