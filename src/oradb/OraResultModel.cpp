#include "oradb/OraResultModel.h"

#include "oradb/OraQuery.h"

OraResultModel::OraResultModel(OraQuery *query, QObject *parent) : QAbstractTableModel(parent), m_query(query)
{
    if (!query)
        return;
    connect(query, &OraQuery::aboutToReset, this, &OraResultModel::onAboutToReset);
    connect(query, &OraQuery::reset, this, &OraResultModel::onReset);
    connect(query, &OraQuery::recordsFetched, this, &OraResultModel::onFetched);
    m_rows = query->recordCount();
    m_columns = int(query->fields().size());
}

void OraResultModel::onAboutToReset()
{
    if (m_resetting)
        return;
    m_resetting = true;
    beginResetModel();
}

void OraResultModel::onReset()
{
    if (!m_resetting)
        beginResetModel();
    m_rows = m_query ? m_query->recordCount() : 0;
    m_columns = m_query ? int(m_query->fields().size()) : 0;
    m_resetting = false;
    endResetModel();
}

void OraResultModel::onFetched(int first, int count)
{
    if (m_resetting || count <= 0)
        return;
    // Records arrive at the end; the model catches up with what it has not shown yet.
    const int total = first + count;
    if (total <= m_rows)
        return;
    beginInsertRows({}, m_rows, total - 1);
    m_rows = total;
    endInsertRows();
}

bool OraResultModel::editable() const
{
    return m_editable && m_query && m_query->canModify();
}

int OraResultModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int OraResultModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant OraResultModel::data(const QModelIndex &index, int role) const
{
    if (!m_query || !index.isValid() || index.row() >= m_rows || index.column() >= m_columns)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_query->displayText(index.row(), index.column());
    case Qt::EditRole:
    case ValueRole:
        return m_query->value(index.row(), index.column());
    case NullRole:
        return m_query->isNull(index.row(), index.column());
    case UpdateStatusRole:
        return int(m_query->updateStatus(index.row()));
    case Qt::TextAlignmentRole: {
        const auto kind = m_query->fields().value(index.column()).kind;
        if (kind == OraField::Kind::Integer || kind == OraField::Kind::Float)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return {};
    }
    default:
        return {};
    }
}

QVariant OraResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || !m_query)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal)
        return section < m_columns ? m_query->fields().value(section).name : QVariant();
    return section + 1;
}

Qt::ItemFlags OraResultModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!index.isValid() || !editable())
        return f;
    const OraField field = m_query->fields().value(index.column());
    if (field.isPlain() && field.kind != OraField::Kind::RowId)
        f |= Qt::ItemIsEditable;
    return f;
}

bool OraResultModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole && role != ValueRole)
        return false;
    if (!(flags(index) & Qt::ItemIsEditable))
        return false;
    m_query->setRecordValue(index.row(), index.column(), value);
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole, NullRole, ValueRole});
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), m_columns - 1),
                     {UpdateStatusRole});
    return true;
}

bool OraResultModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_query && m_query->canFetchMore();
}

void OraResultModel::fetchMore(const QModelIndex &parent)
{
    if (canFetchMore(parent))
        m_query->fetchMore(); // recordsFetched inserts the rows
}

bool OraResultModel::insertRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || count <= 0 || !editable())
        return false;
    m_query->fetchRemaining(); // announced through recordsFetched first
    if (row != m_rows)
        return false;
    beginInsertRows({}, row, row + count - 1);
    for (int i = 0; i < count; ++i)
        m_query->appendRecord();
    m_rows = m_query->recordCount();
    endInsertRows();
    return true;
}

bool OraResultModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || count <= 0 || row < 0 || row + count > m_rows || !editable())
        return false;
    beginRemoveRows({}, row, row + count - 1);
    for (int i = 0; i < count; ++i)
        m_query->deleteRecordAt(row);
    m_rows = m_query->recordCount();
    endRemoveRows();
    return true;
}
