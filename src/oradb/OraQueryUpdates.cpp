// Cached updates: edits, new and deleted records kept in the query until they are applied
// by ROWID in one all-or-nothing batch.

#include "oradb/OraQuery.h"

#include "engine/Engine.h"
#include "engine/Values.h"
#include "oradb/OraSession.h"
#include "sqltext/SqlQuote.h"

#include <QMutexLocker>

namespace {

bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    if (a.typeId() == b.typeId())
        return a == b;
    return a.toString() == b.toString();
}

} // namespace

qint64 OraQuery::keyOf(int row) const
{
    qint64 key = row;
    for (qint64 d : m_deleted) {
        if (d <= key)
            ++key;
        else
            break;
    }
    return key;
}

int OraQuery::rowOf(qint64 key) const
{
    qint64 before = 0;
    for (qint64 d : m_deleted) {
        if (d < key)
            ++before;
        else
            break;
    }
    return int(key - before);
}

QVariant OraQuery::storedValue(qint64 key, int column) const
{
    // Most results carry no edits: a grid walk then goes straight to the store.
    if (!m_pending.empty())
        if (auto it = m_pending.find(key); it != m_pending.end())
            return it->second.value(column);
    if (!m_committed.empty())
        if (auto it = m_committed.find(key); it != m_committed.end())
            return it->second.value(column);
    if (key >= m_fetched) {
        const qint64 i = key - m_fetched;
        return i < m_inserted.size() ? m_inserted[i].values.value(column) : QVariant();
    }
    QMutexLocker lock(&m_mutex);
    return m_store.value(key, column);
}

QVariantList OraQuery::recordValues(qint64 key) const
{
    QVariantList out;
    out.reserve(m_fields.size());
    for (int c = 0; c < m_fields.size(); ++c)
        out.append(storedValue(key, c));
    return out;
}

int OraQuery::rowIdField() const
{
    if (m_keyFields.trimmed().compare(QLatin1String("ROWID"), Qt::CaseInsensitive) != 0)
        return -1;
    // The pseudo-column first: a table's own column may be called "ROWID" too.
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].kind == OraField::Kind::RowId)
            return i;
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].kind == OraField::Kind::String && m_fields[i].name == QLatin1String("ROWID"))
            return i;
    return -1;
}

QString OraQuery::updatingTable() const
{
    return m_updatingTable.isEmpty() ? SqlText::singleTable(m_executedSql.isEmpty() ? m_sql : m_executedSql)
                                     : m_updatingTable;
}

bool OraQuery::canModify() const
{
    return m_active && m_cachedUpdates && rowIdField() >= 0 && !updatingTable().isEmpty();
}

void OraQuery::requireIdle()
{
    if (m_executing || m_fetching) {
        m_lastError = layerError(-1, QStringLiteral("実行中またはデータ取得中のため操作できません。"));
        throw OraDbException(m_lastError);
    }
}

void OraQuery::requireEditable()
{
    requireIdle();
    if (!canModify()) {
        m_lastError = layerError(-1, QStringLiteral("この結果は編集できません。"));
        throw OraDbException(m_lastError);
    }
}

OraQuery::UpdateStatus OraQuery::updateStatus(int row) const
{
    if (row < 0 || row >= recordCount())
        return UpdateStatus::Unmodified;
    const qint64 key = keyOf(row);
    if (key >= m_fetched && m_inserted.value(key - m_fetched).pending)
        return UpdateStatus::Inserted;
    if (m_pending.count(key))
        return UpdateStatus::Modified;
    return UpdateStatus::Unmodified;
}

void OraQuery::setRecordValue(int row, int column, const QVariant &value)
{
    requireEditable();
    if (row < 0 || row >= recordCount() || column < 0 || column >= m_fields.size())
        return;
    const qint64 key = keyOf(row);
    if (key >= m_fetched && m_inserted[key - m_fetched].pending) {
        m_inserted[key - m_fetched].values[column] = value;
    } else {
        auto it = m_pending.find(key);
        if (it == m_pending.end())
            it = m_pending.emplace(key, recordValues(key)).first;
        it->second[column] = value;
    }
    m_applied = false;
}

int OraQuery::appendRecord(const QVariantList &values)
{
    requireEditable();
    fetchRemaining();
    Inserted r;
    for (int c = 0; c < m_fields.size(); ++c)
        r.values.append(values.value(c));
    m_inserted.append(r);
    m_applied = false;
    return recordCount() - 1;
}

void OraQuery::deleteRecordAt(int row)
{
    requireEditable();
    if (row < 0 || row >= recordCount())
        return;
    const qint64 key = keyOf(row);
    m_deleted.insert(key);
    m_pendingDeletes.insert(key);
    m_pending.erase(key);
    m_applied = false;
    const int count = recordCount();
    if (m_current >= count)
        m_current = std::max(0, count - 1);
    m_eof = count == 0;
}

bool OraQuery::updatesPending() const
{
    if (!m_pending.empty() || !m_pendingDeletes.isEmpty())
        return true;
    for (const Inserted &r : m_inserted)
        if (r.pending)
            return true;
    return false;
}

// ---- the current record ----

void OraQuery::edit()
{
    if (m_state != EditState::Browse)
        return;
    requireEditable();
    if (recordCount() == 0) {
        insert();
        return;
    }
    m_buffer = recordValues(keyOf(m_current));
    m_bufferChanged = false;
    m_state = EditState::Edit;
}

void OraQuery::insert()
{
    if (m_state != EditState::Browse)
        post();
    requireEditable();
    fetchRemaining();
    m_buffer.clear();
    for (int c = 0; c < m_fields.size(); ++c)
        m_buffer.append(QVariant());
    m_bufferChanged = false;
    m_state = EditState::Insert;
}

void OraQuery::setFieldValue(int column, const QVariant &value)
{
    if (m_state == EditState::Browse)
        edit();
    if (column < 0 || column >= m_buffer.size())
        return;
    m_buffer[column] = value;
    m_bufferChanged = true;
}

void OraQuery::post()
{
    const EditState state = m_state;
    m_state = EditState::Browse;
    if (state == EditState::Edit && m_bufferChanged) {
        const qint64 key = keyOf(m_current);
        if (key >= m_fetched && m_inserted[key - m_fetched].pending) {
            m_inserted[key - m_fetched].values = m_buffer;
        } else {
            m_pending[key] = m_buffer;
        }
        m_applied = false;
    } else if (state == EditState::Insert) {
        m_current = appendRecord(m_buffer);
        m_eof = m_bof = false;
    }
    m_bufferChanged = false;
}

void OraQuery::cancel()
{
    m_state = EditState::Browse;
    m_bufferChanged = false;
    m_buffer.clear();
}

bool OraQuery::modified() const
{
    return m_state != EditState::Browse && m_bufferChanged;
}

void OraQuery::deleteRecord()
{
    if (m_state == EditState::Insert) {
        cancel();
        return;
    }
    cancel();
    deleteRecordAt(m_current);
}

// ---- applying ----

void OraQuery::applyUpdates()
{
    requireIdle();
    if (m_state != EditState::Browse)
        post();
    if (!updatesPending() || m_applied)
        return;
    requireEditable();
    const QString table = updatingTable();
    const int rid = rowIdField();

    struct Op
    {
        QString sql;
        QVariantList binds;
        bool needsRow = false; // UPDATE and DELETE must find their row
        qint64 insertKey = -1;
        qint64 changedKey = -1; // the record an UPDATE or INSERT writes
        QList<int> columns;     // the fields it writes
    };
    QList<Op> ops;
    auto baseValues = [&](qint64 key) {
        if (auto it = m_committed.find(key); it != m_committed.end())
            return it->second;
        QVariantList out;
        if (key >= m_fetched)
            return m_inserted[key - m_fetched].values;
        QMutexLocker lock(&m_mutex);
        for (int c = 0; c < m_fields.size(); ++c)
            out.append(m_store.value(key, c));
        return out;
    };
    auto isPendingInsert = [&](qint64 key) {
        return key >= m_fetched && m_inserted[key - m_fetched].pending;
    };
    for (qint64 key : std::set<qint64>(m_pendingDeletes.begin(), m_pendingDeletes.end())) {
        if (isPendingInsert(key))
            continue;
        Op op;
        op.sql = QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ROWID = :RID");
        op.binds = {baseValues(key).value(rid)};
        op.needsRow = true;
        ops.append(op);
    }
    for (const auto &[key, values] : m_pending) {
        if (m_deleted.count(key))
            continue;
        const QVariantList base = baseValues(key);
        QStringList sets;
        Op op;
        for (int c = 0; c < m_fields.size(); ++c) {
            if (c == rid || sameValue(values.value(c), base.value(c)))
                continue;
            sets.append(sqltext::quoteIdentifier(m_fields[c].name) + QStringLiteral(" = :P") +
                        QString::number(c + 1));
            op.binds.append(values.value(c));
            op.columns.append(c);
        }
        if (sets.isEmpty())
            continue;
        op.sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") +
                 sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ROWID = :RID");
        op.binds.append(base.value(rid));
        op.needsRow = true;
        op.changedKey = key;
        ops.append(op);
    }
    for (int i = 0; i < m_inserted.size(); ++i) {
        const qint64 key = m_fetched + i;
        if (!m_inserted[i].pending || m_deleted.count(key))
            continue;
        QStringList columns, values;
        Op op;
        for (int c = 0; c < m_fields.size(); ++c) {
            if (c == rid || m_fields[c].kind == OraField::Kind::RowId)
                continue;
            const QVariant v = m_inserted[i].values.value(c);
            if (v.isNull() && !columns.isEmpty())
                continue; // the column's default applies
            columns.append(sqltext::quoteIdentifier(m_fields[c].name));
            values.append(QStringLiteral(":P") + QString::number(c + 1));
            op.binds.append(v);
            if (!v.isNull())
                op.columns.append(c);
        }
        op.sql = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                 columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                 values.join(QStringLiteral(", ")) + u')';
        op.insertKey = key;
        op.changedKey = key;
        ops.append(op);
    }
    if (ops.isEmpty()) {
        m_applied = true;
        return;
    }

    const bool commitAfter = m_autoCommit && m_session->autoCommit() && !m_session->m_explicitTransaction;
    QHash<qint64, QString> rowIds;
    OraDbError error;
    const Op *failing = nullptr;
    m_failedRow = -1;
    m_failedColumn = -1;
    {
        QMutexLocker lock(&m_session->engineLock());
        auto s = m_session->engineSession();
        if (!s || !s->isOpen()) {
            error = layerError(3114, QStringLiteral("ORA-03114: データベースに接続されていません。"));
        } else {
            const bool wasInTransaction = s->inTransaction();
            try {
                s->execute(QStringLiteral("SAVEPOINT QUARNEL_APPLY"));
                for (const Op &op : ops) {
                    failing = &op;
                    m_errorSql = op.sql;
                    auto st = s->prepare(op.sql);
                    for (int b = 0; b < op.binds.size(); ++b)
                        st->bind(b, op.binds[b]);
                    st->execute();
                    if (op.needsRow && st->rowsAffected() == 0)
                        throw OraDbException(layerError(
                            -1, QStringLiteral(
                                    "更新対象のレコードが見つかりません。他のセッションで変更または削除された"
                                    "可能性があります。")));
                    if (op.insertKey >= 0)
                        rowIds.insert(op.insertKey, st->lastRowId());
                }
                if (commitAfter)
                    s->commit();
            } catch (const std::exception &e) {
                error = m_session->convert(e);
                try {
                    if (wasInTransaction)
                        s->execute(QStringLiteral("ROLLBACK TO SAVEPOINT QUARNEL_APPLY"));
                    else
                        s->rollback();
                } catch (const std::exception &) {
                    // A lost session has undone the batch by itself.
                }
            }
        }
    }
    if (error.isError()) {
        if (failing && failing->changedKey >= 0) {
            m_failedRow = rowOf(failing->changedKey);
            m_failedColumn = failedField(error, failing->changedKey, failing->columns);
        }
        fail(error);
        return;
    }
    m_appliedRowIds = rowIds;
    m_applied = true;
}

int OraQuery::failedField(const OraDbError &error, qint64 key, const QList<int> &columns) const
{
    if (columns.size() == 1)
        return columns.first();
    // An invalid number is a text written into a number field that does not read as one.
    if (error.code != 1722)
        return -1;
    const QVariantList values = key >= m_fetched       ? m_inserted.value(key - m_fetched).values
                                : m_pending.count(key) ? m_pending.at(key)
                                                       : QVariantList();
    for (int c : columns) {
        const OraField::Kind kind = m_fields[c].kind;
        const QVariant v = values.value(c);
        if ((kind == OraField::Kind::Integer || kind == OraField::Kind::Float) &&
            v.typeId() == QMetaType::QString && !engine::parseDecimal(v.toString()))
            return c;
    }
    return -1;
}

void OraQuery::commitUpdates()
{
    if (m_state != EditState::Browse)
        post();
    const int rid = rowIdField();
    for (auto &[key, values] : m_pending) {
        if (m_deleted.count(key))
            continue;
        if (key < m_fetched) {
            for (int c = 0; c < m_fields.size(); ++c) {
                if (!m_fields[c].typeName.startsWith(QLatin1String("TIMESTAMP")))
                    continue;
                QVariant before;
                if (const auto committed = m_committed.find(key); committed != m_committed.end()) {
                    before = committed->second.value(c);
                } else {
                    QMutexLocker lock(&m_mutex);
                    before = m_store.value(key, c);
                }
                if (!sameValue(values.value(c), before))
                    m_rewritten.insert({key, c});
            }
        }
        m_committed[key] = values;
    }
    m_pending.clear();
    m_pendingDeletes.clear();
    for (int i = 0; i < m_inserted.size(); ++i) {
        Inserted &r = m_inserted[i];
        if (!r.pending)
            continue;
        r.pending = false;
        const QString rowId = m_appliedRowIds.value(m_fetched + i);
        if (rid >= 0 && !rowId.isEmpty())
            r.values[rid] = rowId;
    }
    m_appliedRowIds.clear();
    m_applied = false;
}

void OraQuery::cancelUpdates()
{
    emit aboutToReset();
    cancel();
    for (qint64 key : std::as_const(m_pendingDeletes))
        m_deleted.erase(key);
    m_pendingDeletes.clear();
    m_pending.clear();
    while (!m_inserted.isEmpty() && m_inserted.last().pending) {
        m_deleted.erase(m_fetched + m_inserted.size() - 1);
        m_inserted.removeLast();
    }
    m_appliedRowIds.clear();
    m_applied = false;
    const int count = recordCount();
    if (m_current >= count)
        m_current = std::max(0, count - 1);
    m_eof = count == 0;
    emit reset();
}

void OraQuery::restoreUpdates()
{
    m_appliedRowIds.clear();
    m_applied = false;
}
