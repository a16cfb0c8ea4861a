#pragma once

// The grids of a condition: the WHERE tree (connector, field, operator, value and a
// hidden node number per row; a row's sub-rows form one parenthesised group with
// it) and the ORDER BY list (field, sort order, null display). Item models with
// their delegates, shared by the display-conditions dialog and the query builder.
//
// Code columns store a code and show its description ("0" shows "AND"); a cell that
// holds a text outside its codes ("WHERE", the operator "=") shows the text. Pick
// columns edit free text with a drop-down of names or recent values. Which cells
// may be edited is the models' flags: a view only asks them.

#include "saved/ConditionTree.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <functional>
#include <memory>
#include <vector>

namespace ConditionGrid {

using CodeList = QList<QPair<QString, QString>>; // code, description

// The connectors "0" AND, "1" OR; the first row of a tree holds the text "WHERE".
const CodeList &connectorCodes();
// The comparison operators "0" to "9": "=" ... "IS NULL", "IS NOT NULL".
const CodeList &operatorCodes();
const CodeList &sortKindCodes(); // "0" 昇順, "1" 降順
const CodeList &sortNullCodes(); // "0" First, "1" Last

// The description of a code; a text outside the list stands for itself.
QString describe(const CodeList &codes, const QString &cell);
// Whether an operator cell asks for no value (IS NULL, IS NOT NULL).
bool isNullOperator(const QString &op);

// A cell value the data files cannot hold (a character outside CP932) is refused:
// the model keeps the previous value and reports this message.
using RefusalSink = std::function<void(const QString &message)>;

class WhereModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Column
    {
        Connector,
        Field,
        Operator,
        Value,
        NodeNo,
        ColumnCount
    };

    explicit WhereModel(QObject *parent = nullptr);
    ~WhereModel() override;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The first top-level row's connector, a null operator's value and the node
    // number never take an edit.
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // An edit by the user: refused when CP932 cannot hold it; otherwise stored and
    // announced by cellEdited.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    void setRefusalSink(RefusalSink sink) { m_refused = std::move(sink); }

    // ---- the program's own changes (no cellEdited) ----
    QString cell(const QModelIndex &index, int column) const;
    void setCell(const QModelIndex &index, int column, const QString &text);
    // A new last row below parent (an invalid index: top level); its index in column 0.
    QModelIndex appendRow(const QModelIndex &parent, const QString &connector, const QString &field,
                          const QString &op, const QString &value = QString(),
                          const QString &nodeNo = QString());
    void removeRowAt(const QModelIndex &index);
    // Moves the row at index before its previous sibling; false at the first.
    bool moveUp(const QModelIndex &index);
    void clear();
    bool isEmpty() const { return rowCount() == 0; }
    // Every row, a row before its sub-rows, each as its index in column 0.
    QList<QModelIndex> depthFirst() const;
    // The tree as data, and replaced by data.
    QList<Conditions::ConditionRow> rows() const;
    void setRows(const QList<Conditions::ConditionRow> &rows);

signals:
    void cellEdited(const QModelIndex &index);

private:
    struct Node;
    Node *nodeOf(const QModelIndex &index) const;
    QModelIndex indexOf(Node *node, int column) const;

    std::unique_ptr<Node> m_root;
    RefusalSink m_refused;
};

class OrderModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column
    {
        Field,
        SortKind,
        SortNull,
        ColumnCount
    };

    explicit OrderModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    void setRefusalSink(RefusalSink sink) { m_refused = std::move(sink); }

    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString &text);
    // A new last row; its row number.
    int appendRow(const QString &field, const QString &sortKind = QStringLiteral("0"),
                  const QString &sortNull = QStringLiteral("0"));
    void removeRowAt(int row);
    // Moves row before the row above it; false for the first row.
    bool moveUp(int row);
    void clear();
    QList<Conditions::OrderRow> rows() const;
    void setRows(const QList<Conditions::OrderRow> &rows);

signals:
    void cellEdited(const QModelIndex &index);

private:
    QList<QStringList> m_rows;
    RefusalSink m_refused;
};

// Every cell of the grids: rows 19 pixels high.
class CellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The editor of a drop-down cell. It tells a pick from its open list apart from the other
// activations a box reports: Up and Down on the closed box step through its items, and an
// editable box also reports Return in its line and its line losing the focus. Only a pick ends
// the edit at once; the grid ends the others itself (Return, Tab, leaving the cell).
class ListBox : public QComboBox
{
    Q_OBJECT
public:
    explicit ListBox(QWidget *parent = nullptr);
    void showPopup() override;
    void hidePopup() override;
    // The text that was in the box when its drop-down opened.
    QString textBeforePopup() const { return m_beforePopup; }
    // Whether an activation is the pick that closed the drop-down, answered true once per pick:
    // posting the pick takes the focus from the box, and an editable box reports that as an
    // activation too, which must not post and close the editor a second time.
    bool takePick()
    {
        const bool pick = m_closingList;
        m_closingList = false;
        return pick;
    }

private:
    QString m_beforePopup;
    bool m_closingList = false;
};

// An image column: a drop-down of the descriptions; the cell takes the picked code.
class CodeDelegate : public CellDelegate
{
    Q_OBJECT
public:
    CodeDelegate(const CodeList &codes, QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    // Only a change writes: leaving the editor on its first item does not turn the text
    // "=" into the code "0".
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    CodeList m_codes;
};

// The editor of a pick column: free text with a drop-down list.
class PickBox : public ListBox
{
    Q_OBJECT
public:
    explicit PickBox(QWidget *parent = nullptr);
};

// A pick column. items gives the drop-down's strings when the editor opens. With
// keepTypedText (the value column), a pick replaces the typed text only when that
// is empty or one of the items, and the pick ends the edit at once.
class PickDelegate : public CellDelegate
{
    Q_OBJECT
public:
    PickDelegate(std::function<QStringList()> items, bool keepTypedText, QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    std::function<QStringList()> m_items;
    bool m_keepTypedText;
};

// The tree view of either grid: rows 19 high, centred cells, no root decoration,
// grid lines, editors opening on the first click.
class GridView : public QTreeView
{
    Q_OBJECT
public:
    explicit GridView(QWidget *parent = nullptr);
    // Posts the text of an open editor, as the user leaving the cell would.
    void endEdit();
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }
    // Sizes a column to its widest shown cell.
    void fitColumn(int column);
    // Drops: accept tells whether a drag may land here, drop takes it.
    void setDropHandlers(std::function<bool(const QDropEvent *)> accept,
                         std::function<void(QDropEvent *)> drop);

signals:
    // A right-button release over the grid, at its global position.
    void rightReleased(const QPoint &globalPos);

protected:
    void commitData(QWidget *editor) override;
    // With tab navigation on, Tab goes along the row's editable cells and then on to the
    // next row; an open editor keeps its text and the next cell's editor opens.
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    bool focusNextPrevChild(bool next) override;
    // At the grid's last (Shift+Tab: first) editable cell Tab has nowhere to go: the edit ends
    // there, where Qt would open the same cell's editor again on its posted text.
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    // A character typed into a cell that is not being edited starts its edit with that
    // character in place of the cell's text, as the other grids of the program do.
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                 const QModelIndex &index) const override;

private:
    // A commit runs the model's edit handlers, which may end the edit being committed.
    bool m_committing = false;
    std::function<bool(const QDropEvent *)> m_acceptDrop;
    std::function<void(QDropEvent *)> m_drop;
};

} // namespace ConditionGrid
