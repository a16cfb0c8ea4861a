#pragma once

// The five grids of the query builder as item models over the builder's statement
// (qb::QueryModel): they show its cells and hand every cell the user edits to the
// builder's edit operation; they hold no data of their own. After an operation the
// window calls sync(), which redraws the cells, or rebuilds the rows when their
// number or nesting changed.

#include "querybuilder/QueryModel.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QTreeWidget>

#include <functional>
#include <vector>

namespace qb {

class GridModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    // An edit the user made: the cell and the text (a code for image columns).
    using EditHandler = std::function<void(const QModelIndex &index, const QString &text)>;

    GridModel(const QueryModel &query, const QStringList &captions, QObject *parent = nullptr);

    void setEditHandler(EditHandler handler) { m_edit = std::move(handler); }

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // Shows the statement as it is now.
    void sync();
    // The cell's stored text (a code, for image columns).
    virtual QString cellText(const QModelIndex &index) const = 0;
    // The text the cell shows.
    virtual QString shownText(const QModelIndex &index) const { return cellText(index); }
    virtual bool cellEditable(const QModelIndex &index) const
    {
        (void)index;
        return true;
    }

protected:
    // What decides whether rows must be rebuilt: their number and nesting.
    virtual QString shape() const = 0;
    // Called inside a reset, before the views ask again.
    virtual void relist() {}
    void emitAllChanged(const QModelIndex &parent);

    const QueryModel &m_query;

private:
    QStringList m_captions;
    EditHandler m_edit;
    QString m_shape;
};

// A flat list: FROM, SELECT and ORDER.
class ListGridModel : public GridModel
{
    Q_OBJECT
public:
    using CellReader = std::function<QString(int row, int column)>;
    ListGridModel(const QueryModel &query, const QStringList &captions, std::function<int()> rows,
                  CellReader cell, QObject *parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    QString cellText(const QModelIndex &index) const override;
    // Shown text per column (image columns); the stored text when not set.
    void setShown(int column, std::function<QString(const QString &)> describe);
    QString shownText(const QModelIndex &index) const override;

protected:
    QString shape() const override;

private:
    std::function<int()> m_rows;
    CellReader m_cell;
    QHash<int, std::function<QString(const QString &)>> m_describe;
};

// The JOIN grid: joins with their ON pairs below them.
class JoinGridModel : public GridModel
{
    Q_OBJECT
public:
    explicit JoinGridModel(const QueryModel &query, QObject *parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    QString cellText(const QModelIndex &index) const override;
    bool cellEditable(const QModelIndex &index) const override;

    static JoinPos posOf(const QModelIndex &index);
    QModelIndex indexOf(JoinPos pos, int column = 0) const;

protected:
    QString shape() const override;
};

// The WHERE grid: a tree of any depth.
class WhereGridModel : public GridModel
{
    Q_OBJECT
public:
    explicit WhereGridModel(const QueryModel &query, QObject *parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    QString cellText(const QModelIndex &index) const override;
    QString shownText(const QModelIndex &index) const override;
    bool cellEditable(const QModelIndex &index) const override;

    WherePath pathOf(const QModelIndex &index) const;
    QModelIndex indexOf(const WherePath &path, int column = 0) const;

protected:
    QString shape() const override;
    void relist() override;

private:
    // Every row's path; an index's internal id is the number of its parent's path
    // here (0: the top level, whose path is empty).
    std::vector<WherePath> m_paths;
    QHash<WherePath, quintptr> m_ids;
    quintptr idOf(const WherePath &path) const;
};

// The builder's two trees: a drag carries what the window makes of its node.
class NodeTree : public QTreeWidget
{
public:
    using MimeMaker = std::function<QMimeData *(const QTreeWidgetItem *item)>;
    explicit NodeTree(QWidget *parent = nullptr) : QTreeWidget(parent) {}
    void setMimeMaker(MimeMaker maker) { m_mime = std::move(maker); }

protected:
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override;
    // A drag only ever copies: the tree's own removal of a moved node must never run,
    // the window changes the tree itself.
    void startDrag(Qt::DropActions supportedActions) override;

private:
    MimeMaker m_mime;
};

} // namespace qb
