/*
 * Supplies the Qt item models behind the query's grids, and a tree widget whose nodes can be
 * dragged out. The models keep no copy of the cell texts: they read them from the query when a
 * view asks, and hand edits to the m_edit callback instead of changing the query themselves. After
 * the query has changed, sync() must run; it compares the row structure with the last known one
 * and either resets the model or just announces new texts. The flat grids get their rows through
 * callbacks, while the join and condition grids encode a row's place in the tree in the index's
 * internal id.
 */
#include "querybuilder/QueryGrids.h"

#include <utility>

namespace qb {

// ---- every grid ----

GridModel::GridModel(const QueryModel &query, const QStringList &captions, QObject *parent)
    : QAbstractItemModel(parent), m_query(query), m_captions(captions)
{
}

int GridModel::columnCount(const QModelIndex &) const
{
    return int(m_captions.size());
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_captions.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_captions[section];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
}

// The display role may show a description, while the edit role gives the stored text, so an editor
// starts from the value and not from its description.
QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return shownText(index);
    case Qt::EditRole:
        return cellText(index);
    default:
        return {};
    }
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (cellEditable(index))
        flags |= Qt::ItemIsEditable;
    return flags;
}

// Returns true once the callback has been called, whatever it did with the text. No dataChanged is
// sent from here; sync() does that.
bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !m_edit)
        return false;
    m_edit(index, value.toString());
    return true;
}

// One dataChanged covers rows under a single parent only, so every level with rows needs its own
// signal. An empty level returns early because it has no last row to name.
void GridModel::emitAllChanged(const QModelIndex &parent)
{
    const int rows = rowCount(parent);
    if (rows == 0)
        return;
    emit dataChanged(index(0, 0, parent), index(rows - 1, columnCount() - 1, parent));
    for (int r = 0; r < rows; ++r) {
        const QModelIndex child = index(r, 0, parent);
        if (rowCount(child) > 0)
            emitAllChanged(child);
    }
}

// A reset makes views drop their selection and expanded rows, so it is kept for a changed row
// structure. When only texts differ, dataChanged is enough and the view keeps its state.
void GridModel::sync()
{
    const QString now = shape();
    if (now != m_shape) {
        // Indexes handed out earlier may carry ids that relist() gives a new meaning, so the
        // relisting has to happen between the begin and end of the reset.
        beginResetModel();
        m_shape = now;
        relist();
        endResetModel();
        return;
    }
    emitAllChanged({});
}

// ---- flat lists ----

ListGridModel::ListGridModel(const QueryModel &query, const QStringList &captions, std::function<int()> rows,
                             CellReader cell, QObject *parent)
    : GridModel(query, captions, parent), m_rows(std::move(rows)), m_cell(std::move(cell))
{
}

QModelIndex ListGridModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex ListGridModel::parent(const QModelIndex &) const
{
    return {};
}

// A valid parent has no rows, which keeps the list flat for a tree view as well.
int ListGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows();
}

QString ListGridModel::cellText(const QModelIndex &index) const
{
    return index.isValid() ? m_cell(index.row(), index.column()) : QString();
}

// Sets how a column's text is turned into the displayed one, replacing an earlier function for
// that column. The edit role is not affected, and views are not notified.
void ListGridModel::setShown(int column, std::function<QString(const QString &)> describe)
{
    m_describe.insert(column, std::move(describe));
}

QString ListGridModel::shownText(const QModelIndex &index) const
{
    const QString text = cellText(index);
    const auto it = m_describe.constFind(index.column());
    return it == m_describe.constEnd() ? text : (*it)(text);
}

// The row count is the whole structure of a flat list: swapping two rows counts as a change of
// texts.
QString ListGridModel::shape() const
{
    return QString::number(m_rows());
}

// ---- joins ----

namespace {
// A join's internal id is 0; an ON pair's is its join's number plus one.
constexpr quintptr kTopRow = 0;
} // namespace

JoinGridModel::JoinGridModel(const QueryModel &query, QObject *parent)
    : GridModel(query,
                {QStringLiteral("結合"), QStringLiteral("フィールド名"), QStringLiteral("="),
                 QStringLiteral("フィールド名")},
                parent)
{
}

// Gives a pair its join's row plus one as id, which keeps 0 free for the joins: the pairs of join
// 0 carry 1, those of join 2 carry 3.
QModelIndex JoinGridModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column < 0 || column >= columnCount() || row < 0 || row >= rowCount(parent))
        return {};
    if (!parent.isValid())
        return createIndex(row, column, kTopRow);
    return createIndex(row, column, quintptr(parent.row()) + 1);
}

QModelIndex JoinGridModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == kTopRow)
        return {};
    // Undoes the plus one of index(). Parents are in column 0, as Qt's views expect.
    return createIndex(int(child.internalId() - 1), 0, kTopRow);
}

int JoinGridModel::rowCount(const QModelIndex &parent) const
{
    const QList<Join> &joins = m_query.query().joins;
    if (!parent.isValid())
        return int(joins.size());
    // Pairs have no rows below them. The size check covers an index whose join has since gone from
    // the query.
    if (parent.internalId() != kTopRow || parent.row() >= joins.size())
        return 0;
    return int(joins[parent.row()].pairs.size());
}

// A pair number of -1 stands for the join's own row.
JoinPos JoinGridModel::posOf(const QModelIndex &index)
{
    if (!index.isValid())
        return {};
    if (index.internalId() == kTopRow)
        return {index.row(), -1};
    return {int(index.internalId() - 1), index.row()};
}

QModelIndex JoinGridModel::indexOf(JoinPos pos, int column) const
{
    if (!pos.isValid())
        return {};
    // For a pair the join is needed as parent, so its column is 0 and the wanted column goes to
    // the pair's index.
    const QModelIndex top = index(pos.join, pos.isPair() ? 0 : column);
    return pos.isPair() ? index(pos.pair, column, top) : top;
}

// Joins and pairs share the four columns but fill them differently: a join leaves the "=" cell
// empty, a pair the join kind.
QString JoinGridModel::cellText(const QModelIndex &index) const
{
    const JoinPos pos = posOf(index);
    const QList<Join> &joins = m_query.query().joins;
    if (!pos.isValid() || pos.join >= joins.size())
        return {};
    const Join &join = joins[pos.join];
    const auto column = JoinColumn(index.column());
    if (!pos.isPair()) {
        switch (column) {
        case JoinColumn::Kind:
            return join.kind;
        case JoinColumn::Column1:
            return join.column1;
        case JoinColumn::Column2:
            return join.column2;
        case JoinColumn::Equal:
            return {};
        }
        return {};
    }
    if (pos.pair >= join.pairs.size())
        return {};
    const JoinPair &pair = join.pairs[pos.pair];
    switch (column) {
    case JoinColumn::Kind:
        return {};
    case JoinColumn::Column1:
        return pair.column1;
    case JoinColumn::Equal:
        return pair.equal;
    case JoinColumn::Column2:
        return pair.column2;
    }
    return {};
}

// The column fields can be edited in both sorts of row, the kind only on a join, and "=" nowhere.
bool JoinGridModel::cellEditable(const QModelIndex &index) const
{
    switch (JoinColumn(index.column())) {
    case JoinColumn::Kind:
        return !posOf(index).isPair();
    case JoinColumn::Equal:
        return false;
    default:
        return true;
    }
}

// Lists the pair count of each join, for example "2,0," for two joins. The commas keep "1,12,"
// apart from "11,2,".
QString JoinGridModel::shape() const
{
    QString shape;
    for (const Join &join : m_query.query().joins)
        shape += QString::number(join.pairs.size()) + u',';
    return shape;
}

// ---- the condition tree ----

namespace {

// Adds the paths of all rows, each parent ahead of its children. A path holds the row numbers from
// the top level down.
void collectPaths(const QList<WhereRow> &rows, const WherePath &parent, std::vector<WherePath> &paths)
{
    for (int r = 0; r < rows.size(); ++r) {
        WherePath path = parent;
        path << r;
        paths.push_back(path);
        collectPaths(rows[r].children, path, paths);
    }
}

// Brackets describe the nesting alone: two rows, the first with one child, give "((())())".
QString treeShape(const QList<WhereRow> &rows)
{
    QString shape = QStringLiteral("(");
    for (const WhereRow &row : rows)
        shape += treeShape(row.children);
    return shape + u')';
}

} // namespace

WhereGridModel::WhereGridModel(const QueryModel &query, QObject *parent)
    : GridModel(query,
                {QStringLiteral("演算子"), QStringLiteral("テーブル、ビュー名"),
                 QStringLiteral("フィールド名"), QStringLiteral("演算子"), QStringLiteral("値")},
                parent)
{
    // Lists the paths at once, since indexOf() finds no row until m_ids is filled.
    relist();
}

// Numbers the paths by their position in m_paths, with m_ids as the way back. The empty path comes
// first and so gets id 0, the parent of the top rows. Two rows, the first with a child, give {},
// {0}, {0,0} and {1} the ids 0 to 3.
void WhereGridModel::relist()
{
    m_paths.clear();
    m_ids.clear();
    m_paths.push_back({});
    collectPaths(m_query.query().where, {}, m_paths);
    for (size_t i = 0; i < m_paths.size(); ++i)
        m_ids.insert(m_paths[i], quintptr(i));
}

// An unknown path gives 0 too, the same as the top level, so indexOf() checks that the path is
// listed before it asks.
quintptr WhereGridModel::idOf(const WherePath &path) const
{
    return m_ids.value(path, 0);
}

// An index carries the id of its parent's path, shared by all siblings, and its own row completes
// the path: id 1 for {0} with row 2 gives {0,2}.
WherePath WhereGridModel::pathOf(const QModelIndex &index) const
{
    if (!index.isValid() || index.internalId() >= m_paths.size())
        return {};
    WherePath path = m_paths[index.internalId()];
    path << index.row();
    return path;
}

QModelIndex WhereGridModel::indexOf(const WherePath &path, int column) const
{
    if (path.isEmpty() || !m_ids.contains(path))
        return {};
    return createIndex(path.last(), column, idOf(path.mid(0, path.size() - 1)));
}

QModelIndex WhereGridModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column < 0 || column >= columnCount() || row < 0 || row >= rowCount(parent))
        return {};
    return createIndex(row, column, idOf(parent.isValid() ? pathOf(parent) : WherePath()));
}

QModelIndex WhereGridModel::parent(const QModelIndex &child) const
{
    const WherePath path = pathOf(child);
    // Covers top rows, whose path has one step, and invalid indexes, whose path is empty.
    if (path.size() <= 1)
        return {};
    return indexOf(path.mid(0, path.size() - 1));
}

int WhereGridModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(m_query.query().where.size());
    // Only column 0 has children, the usual rule for Qt tree models.
    if (parent.column() != 0)
        return 0;
    // The path is looked up in the query itself; one that no longer names a row counts as
    // childless.
    const WhereRow *row = m_query.whereRow(pathOf(parent));
    return row ? int(row->children.size()) : 0;
}

QString WhereGridModel::cellText(const QModelIndex &index) const
{
    const WhereRow *row = m_query.whereRow(pathOf(index));
    if (!row)
        return {};
    switch (WhereColumn(index.column())) {
    case WhereColumn::Connector:
        return row->connector;
    case WhereColumn::Qualifier:
        return row->qualifier;
    case WhereColumn::Field:
        return row->field;
    case WhereColumn::Operator:
        return row->op;
    case WhereColumn::Value:
        return row->value;
    }
    return {};
}

// Connectors and operators are stored as codes and shown as descriptions; cellText() still gives
// the code for editing.
QString WhereGridModel::shownText(const QModelIndex &index) const
{
    const QString text = cellText(index);
    switch (WhereColumn(index.column())) {
    case WhereColumn::Connector:
        return Conditions::connectorDescription(text);
    case WhereColumn::Operator:
        // The "=" of the add buttons is no code: the cell shows no description.
        return Conditions::isOperatorCode(text) ? Conditions::operatorDescription(text) : QString();
    default:
        return text;
    }
}

bool WhereGridModel::cellEditable(const QModelIndex &index) const
{
    const WherePath path = pathOf(index);
    switch (WhereColumn(index.column())) {
    case WhereColumn::Connector:
        // "WHERE" cannot be replaced.
        return path != WherePath{0};
    // A null test takes no value, so its cell is locked. The operator is looked up at every call,
    // so the lock follows a changed operator.
    case WhereColumn::Value: {
        const WhereRow *row = m_query.whereRow(path);
        return row && !Conditions::isNullTest(row->op);
    }
    default:
        return true;
    }
}

QString WhereGridModel::shape() const
{
    return treeShape(m_query.query().where);
}

QStringList NodeTree::mimeTypes() const
{
    return {QStringLiteral("application/x-quarnel-qb-node")};
}

// Offers a copy whatever actions are passed in: after a move, Qt's item views remove the dragged
// item from the source tree.
void NodeTree::startDrag(Qt::DropActions)
{
    QTreeWidget::startDrag(Qt::CopyAction);
}

// Only the first item is dragged. Without a callback or an item the result is null, and Qt then
// starts no drag. The caller takes ownership of the data.
QMimeData *NodeTree::mimeData(const QList<QTreeWidgetItem *> &items) const
{
    return m_mime && !items.isEmpty() ? m_mime(items.first()) : nullptr;
}

} // namespace qb
