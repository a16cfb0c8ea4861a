// DML triggers. A statement on a table with row triggers runs twice over: first its
// translation as it is, with a temporary SQLite trigger on the table that records each row it
// would change (old and new values, defaults and sequences applied) and skips the change, so
// that nothing is written and no constraint is checked yet; then each recorded row is changed
// by itself between its BEFORE ROW and AFTER ROW triggers, with what the BEFORE ROW triggers
// assigned to :NEW. Tables without triggers never meet any of this but one cache lookup.

#include "engine/exec/ExecTriggers.h"
#include "engine/catalog/Catalog.h"
#include "engine/catalog/StorageColumnNames.h"
#include "engine/exec/ExecBlock.h"
#include "engine/plsql/PlsqlRuntime.h"

#include <QCryptographicHash>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <sqlite3.h>

namespace engine::exec::triggers {

namespace {

struct Cache
{
    quint64 version = 0;
    QHash<QString, std::shared_ptr<const TableTriggers>> byStorage; // nullptr: none
    // The table asked about last and its answer: a loop runs one statement row after row, and
    // the text it compares is the translation's own, so no hash is taken.
    QString lastStorage;
    std::shared_ptr<const TableTriggers> last;
};

// A row the capture recorded: its table (an index in the capture's), 'I', 'U' or 'D', its
// rowid, and the old and new values of the table's stored columns.
struct CapturedRow
{
    int table = 0;
    char event = 0;
    qint64 rowid = 0;
    QVariantList oldValues, newValues;
};

// The tables recorded (a multitable INSERT records each of its tables with row triggers):
// storage name → index, and each one's count of stored columns.
struct Capture
{
    QHash<QString, int> tables;
    QList<int> columns;
    std::vector<CapturedRow> rows;
};

thread_local Capture *t_capture = nullptr;

QVariant variantOf(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(v));
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)),
                                 sqlite3_value_bytes(v));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
    default:
        return {};
    }
}

// ora_trg_capturing(storage): whether the statement running is being recorded.
void capturing(sqlite3_context *c, int, sqlite3_value **argv)
{
    bool on = false;
    if (t_capture) {
        const QString storage =
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])));
        on = t_capture->tables.contains(storage);
    }
    sqlite3_result_int(c, on ? 1 : 0);
}

// ora_trg_capture(storage, event, rowid, old..., new...): one row recorded.
void capture(sqlite3_context *c, int argc, sqlite3_value **argv)
{
    sqlite3_result_null(c);
    if (!t_capture || argc < 3)
        return;
    const auto table = t_capture->tables.constFind(
        QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0]))));
    if (table == t_capture->tables.constEnd())
        return;
    CapturedRow row;
    row.table = *table;
    row.event = *reinterpret_cast<const char *>(sqlite3_value_text(argv[1]));
    row.rowid = sqlite3_value_int64(argv[2]);
    const int n = t_capture->columns.value(row.table);
    int i = 3;
    if (row.event != 'I')
        for (int k = 0; k < n && i < argc; ++k)
            row.oldValues.append(variantOf(argv[i++]));
    if (row.event != 'D')
        for (int k = 0; k < n && i < argc; ++k)
            row.newValues.append(variantOf(argv[i++]));
    t_capture->rows.push_back(std::move(row));
}

QString quoted(const QString &name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString literal(const QString &text)
{
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// Triggers in creation order, each moved after the triggers it FOLLOWS that are among them.
void followOrder(sqlite3 *db, std::vector<Trigger> &list)
{
    QHash<qint64, QList<qint64>> follows;
    {
        SqlQuery q(db, QStringLiteral("SELECT x.obj_id, x.referenced_id FROM \"q$trigger_order\" x JOIN "
                                      "\"q$triggers\" t ON t.obj_id = x.obj_id WHERE t.base_obj_id = "
                                      "(SELECT base_obj_id FROM \"q$triggers\" WHERE obj_id = ?1)"));
        q.bind(1, list.front().id);
        while (q.next())
            follows[q.integer(0)].append(q.integer(1));
    }
    if (follows.isEmpty())
        return;
    QSet<qint64> present, placed;
    for (const Trigger &t : list)
        present.insert(t.id);
    std::vector<Trigger> ordered;
    std::vector<bool> taken(list.size(), false);
    while (ordered.size() < list.size()) {
        size_t pick = list.size();
        for (size_t i = 0; i < list.size() && pick == list.size(); ++i) {
            if (taken[i])
                continue;
            bool ready = true;
            for (qint64 before : follows.value(list[i].id))
                ready = ready && (!present.contains(before) || placed.contains(before));
            if (ready)
                pick = i;
        }
        if (pick == list.size()) // a circle of FOLLOWS: creation order breaks it
            for (size_t i = 0; i < list.size() && pick == list.size(); ++i)
                if (!taken[i])
                    pick = i;
        taken[pick] = true;
        placed.insert(list[pick].id);
        ordered.push_back(list[pick]);
    }
    list = std::move(ordered);
}

std::shared_ptr<const TableTriggers> load(ExecContext &ctx, const TableRef &table)
{
    sqlite3 *db = ctx.db();
    auto out = std::make_shared<TableTriggers>();
    SqlQuery q(db, QStringLiteral("SELECT t.obj_id, o.owner, o.name, t.trigger_type, t.triggering_event, "
                                  "t.referencing_names, t.when_clause, t.before_statement, t.before_row, "
                                  "t.after_row, t.after_statement FROM \"q$triggers\" t JOIN "
                                  "\"q$objects\" o ON o.obj_id = t.obj_id WHERE t.base_obj_id = ?1 AND "
                                  "t.status = 'ENABLED' ORDER BY t.obj_id"));
    q.bind(1, table.objectId);
    while (q.next()) {
        Trigger t;
        t.id = q.integer(0);
        t.owner = q.text(1);
        t.name = q.text(2);
        const QString type = q.text(3);
        t.before = type.startsWith(QLatin1String("BEFORE"));
        t.after = type.startsWith(QLatin1String("AFTER"));
        t.insteadOf = type.startsWith(QLatin1String("INSTEAD OF"));
        t.row = type.endsWith(QLatin1String("EACH ROW")) || t.insteadOf;
        t.compound = type == QLatin1String("COMPOUND");
        if (t.compound) {
            const auto yes = [&](int k) { return q.text(k) == QLatin1String("YES"); };
            t.beforeStatement = yes(7);
            t.beforeRow = yes(8);
            t.afterRow = yes(9);
            t.afterStatement = yes(10);
            t.row = t.beforeRow || t.afterRow;
        } else if (!t.insteadOf) {
            t.beforeStatement = t.before && !t.row;
            t.beforeRow = t.before && t.row;
            t.afterRow = t.after && t.row;
            t.afterStatement = t.after && !t.row;
        }
        const QString events = q.text(4);
        t.onInsert = events.contains(QLatin1String("INSERT"));
        t.onUpdate = events.contains(QLatin1String("UPDATE"));
        t.onDelete = events.contains(QLatin1String("DELETE"));
        static const QRegularExpression names(QStringLiteral("NEW AS (\\S+) OLD AS (\\S+)"));
        if (const auto m = names.match(q.text(5)); m.hasMatch()) {
            t.newName = m.captured(1);
            t.oldName = m.captured(2);
        }
        const QString when = q.text(6);
        if (!when.isEmpty()) {
            // The condition names the correlation records without colons; as binds it is PL/SQL.
            QString text = when;
            for (const QString &corr : {t.newName, t.oldName}) {
                const QRegularExpression re(QStringLiteral("(?<![\\w$#:.\"])") +
                                                QRegularExpression::escape(corr) + QStringLiteral("\\s*\\."),
                                            QRegularExpression::CaseInsensitiveOption);
                text.replace(re, u':' + corr + u'.');
            }
            t.when = plsql::parseTriggerCondition(text);
        }
        out->anyRow = out->anyRow || t.row;
        out->list.push_back(std::move(t));
    }
    if (out->list.empty())
        return nullptr;
    followOrder(db, out->list);
    for (Trigger &t : out->list) {
        if (!t.onUpdate)
            continue;
        SqlQuery c(db, QStringLiteral("SELECT column_name FROM \"q$trigger_cols\" WHERE obj_id = ?1 AND "
                                      "column_list = 'YES'"));
        c.bind(1, t.id);
        while (c.next())
            t.updateColumns.append(c.text(0));
    }
    out->objectId = table.objectId;
    out->owner = table.owner;
    out->name = table.name;
    out->storage = table.storageName;
    out->rowidName = storageRowidName(table.columns);
    if (out->rowidName.isEmpty())
        ctx.fail(3001, {QStringLiteral("ROWID of a table with columns named ROWID, _ROWID_ and OID")});
    for (const ColumnInfo &c : table.columns)
        if (!c.isVirtual)
            out->columns.append(c);
    return out;
}

// The temporary trigger that records the statement's rows of one event instead of changing them.
QString ensureCapture(sqlite3 *db, const TableTriggers &t, char event)
{
    QString names;
    for (const ColumnInfo &c : t.columns)
        names += c.name + u',';
    const QByteArray hash =
        QCryptographicHash::hash((t.storage + u'\x1f' + t.rowidName + u'\x1f' + names).toUtf8(),
                                 QCryptographicHash::Sha1)
            .toHex()
            .left(16);
    const QString name =
        QStringLiteral("q$capture_") + QChar::fromLatin1(event) + u'_' + QString::fromLatin1(hash);
    const bool exists =
        sqlScalar(
            db,
            QStringLiteral("SELECT COUNT(*) FROM sqlite_temp_master WHERE type = 'trigger' AND name = ?1"),
            {name})
            .toLongLong() > 0;
    if (exists)
        return name;
    QString args = literal(t.storage) + QStringLiteral(", ") +
                   (event == 'I' ? QStringLiteral("'I', NULL")
                                 : QStringLiteral("'") + QChar::fromLatin1(event) +
                                       QStringLiteral("', OLD.") + t.rowidName);
    if (event != 'I')
        for (const ColumnInfo &c : t.columns)
            args += QStringLiteral(", OLD.") + quoted(c.name);
    if (event != 'D')
        for (const ColumnInfo &c : t.columns)
            args += QStringLiteral(", NEW.") + quoted(c.name);
    const QString verb = event == 'I'   ? QStringLiteral("INSERT")
                         : event == 'U' ? QStringLiteral("UPDATE")
                                        : QStringLiteral("DELETE");
    sqlExec(db, QStringLiteral("CREATE TEMP TRIGGER ") + quoted(name) + QStringLiteral(" BEFORE ") + verb +
                    QStringLiteral(" ON ") + quoted(t.storage) +
                    QStringLiteral(" FOR EACH ROW WHEN ora_trg_capturing(") + literal(t.storage) +
                    QStringLiteral(") BEGIN SELECT ora_trg_capture(") + args +
                    QStringLiteral("); SELECT RAISE(IGNORE); END"));
    return name;
}

struct Events
{
    bool insert = false, update = false, del = false;
    QStringList setColumns;
    // INSERT of one row of VALUES: its BEFORE ROW triggers may read and change their own table,
    // which Oracle does not count as mutating for such a statement
    bool singleRowInsert = false;
};

Events eventsOf(const ast::Statement &s)
{
    Events e;
    auto columnsOf = [&](const std::vector<ast::SetClause> &sets) {
        for (const ast::SetClause &c : sets)
            for (const ast::Name &n : c.columns)
                e.setColumns.append(n.text);
    };
    switch (s.kind) {
    case ast::StatementKind::Insert: {
        e.insert = true;
        const auto &ins = static_cast<const ast::InsertStatement &>(s);
        e.singleRowInsert = ins.multitable.isEmpty() && !ins.query && ins.rows.size() == 1;
        break;
    }
    case ast::StatementKind::Update:
        e.update = true;
        columnsOf(static_cast<const ast::UpdateStatement &>(s).sets);
        break;
    case ast::StatementKind::Delete:
        e.del = true;
        break;
    case ast::StatementKind::Merge: {
        const auto &m = static_cast<const ast::MergeStatement &>(s);
        e.update = !m.updateSets.empty();
        e.insert = !m.insertValues.empty() || !m.insertColumns.empty();
        e.del = m.deleteWhere != nullptr;
        columnsOf(m.updateSets);
        break;
    }
    default:
        break;
    }
    return e;
}

bool firesFor(const Trigger &t, char event, const QStringList &setColumns)
{
    switch (event) {
    case 'I':
        return t.onInsert;
    case 'D':
        return t.onDelete;
    case 'U':
        if (!t.onUpdate)
            return false;
        if (t.updateColumns.isEmpty())
            return true;
        for (const QString &c : t.updateColumns)
            if (setColumns.contains(c))
                return true;
        return false;
    default:
        return false;
    }
}

plsql::TriggerEvent triggerEvent(char event, const QStringList &setColumns)
{
    plsql::TriggerEvent e;
    e.inserting = event == 'I';
    e.updating = event == 'U';
    e.deleting = event == 'D';
    if (e.updating)
        e.columns = setColumns;
    return e;
}

class Runner
{
public:
    Runner(ExecContext &ctx, const TableTriggers &table, const Events &events)
        : m_ctx(ctx), m_table(table), m_events(events)
    {
        m_desc = std::make_shared<plsql::RecordDesc>();
        for (const ColumnInfo &c : table.columns) {
            m_desc->names.append(c.name);
            m_desc->types.push_back(block::columnType(c));
            m_desc->defaults.push_back(nullptr);
        }
    }

    void statementTriggers(bool before)
    {
        for (char event : {'I', 'U', 'D'}) {
            if (!(event == 'I' ? m_events.insert : event == 'U' ? m_events.update : m_events.del))
                continue;
            for (const Trigger &t : m_table.list) {
                if (!(before ? t.beforeStatement : t.afterStatement) ||
                    !firesFor(t, event, m_events.setColumns))
                    continue;
                std::vector<plsql::ClientBind> binds;
                fire(t, event, binds, before ? Timing::BeforeStatement : Timing::AfterStatement);
            }
        }
    }

    plsql::Value record(const QVariantList &values) const
    {
        plsql::Value v;
        v.kind = plsql::VKind::Record;
        v.record = std::make_shared<plsql::Record>();
        v.record->desc = m_desc;
        for (int i = 0; i < m_table.columns.size(); ++i)
            v.record->fields.push_back(
                i < values.size() ? block::fromStorage(values[i], m_table.columns[i], m_ctx.language())
                                  : plsql::Value());
        return v;
    }

    void row(const CapturedRow &r)
    {
        std::vector<plsql::ClientBind> binds;
        const plsql::Value newRow = record(r.newValues);
        const plsql::Value oldRow = record(r.oldValues);
        for (const Trigger &t : m_table.list) {
            if (!t.beforeRow || !firesFor(t, r.event, m_events.setColumns))
                continue;
            fireRow(t, r.event, newRow, oldRow, Timing::BeforeRow);
        }
        apply(r, newRow);
        for (const Trigger &t : m_table.list) {
            if (!t.afterRow || !firesFor(t, r.event, m_events.setColumns))
                continue;
            fireRow(t, r.event, newRow, oldRow, Timing::AfterRow);
        }
    }

private:
    enum class Timing
    {
        BeforeStatement,
        BeforeRow,
        AfterRow,
        AfterStatement
    };

    void fireRow(const Trigger &t, char event, const plsql::Value &newRow, const plsql::Value &oldRow,
                 Timing timing)
    {
        std::vector<plsql::ClientBind> binds{plsql::ClientBind{t.newName, newRow, false},
                                             plsql::ClientBind{t.oldName, oldRow, false}};
        if (t.when && !block::triggerWhen(m_ctx, *t.when, binds))
            return;
        fire(t, event, binds, timing);
    }

    void fire(const Trigger &t, char event, std::vector<plsql::ClientBind> &binds, Timing timing)
    {
        static const QString kTimings[] = {
            QStringLiteral("BEFORE STATEMENT"), QStringLiteral("BEFORE EACH ROW"),
            QStringLiteral("AFTER EACH ROW"), QStringLiteral("AFTER STATEMENT")};
        const bool row = timing == Timing::BeforeRow || timing == Timing::AfterRow;
        block::TriggerRun run;
        run.triggerId = t.id;
        run.binds = &binds;
        run.event = triggerEvent(event, m_events.setColumns);
        run.mutatingTable =
            row && !(timing == Timing::BeforeRow && m_events.singleRowInsert) ? m_table.objectId : 0;
        if (t.compound) {
            run.timing = kTimings[int(timing)];
            run.compound = &m_compound[t.id];
        }
        block::runTrigger(m_ctx, run);
    }

    // The row's change, with the values the BEFORE ROW triggers left in :NEW.
    void apply(const CapturedRow &r, const plsql::Value &newRow)
    {
        QString sql;
        const int n = int(m_table.columns.size());
        if (r.event == 'D') {
            sql = QStringLiteral("DELETE FROM ") + quoted(m_table.storage) + QStringLiteral(" WHERE ") +
                  m_table.rowidName + QStringLiteral(" = ?1");
        } else if (r.event == 'U') {
            sql = QStringLiteral("UPDATE ") + quoted(m_table.storage) + QStringLiteral(" SET ");
            for (int i = 0; i < n; ++i)
                sql += (i ? QStringLiteral(", ") : QString()) + quoted(m_table.columns[i].name) +
                       QStringLiteral(" = ?") + QString::number(i + 2);
            sql += QStringLiteral(" WHERE ") + m_table.rowidName + QStringLiteral(" = ?1");
        } else {
            sql = QStringLiteral("INSERT INTO ") + quoted(m_table.storage) + u'(';
            QString values;
            for (int i = 0; i < n; ++i) {
                sql += (i ? QStringLiteral(", ") : QString()) + quoted(m_table.columns[i].name);
                values += (i ? QStringLiteral(", ?") : QStringLiteral("?")) + QString::number(i + 2);
            }
            sql += QStringLiteral(") VALUES (") + values + u')';
        }
        sqlite3 *db = m_ctx.db();
        sqlite3_stmt *stmt = nullptr;
        const QByteArray utf8 = sql.toUtf8();
        int rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &stmt, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_bind_int64(stmt, 1, r.rowid);
            if (r.event != 'D')
                for (int i = 0; i < n; ++i) {
                    const QVariant v = block::toStorage(newRow.record->fields[size_t(i)]);
                    const int k = i + 2;
                    if (v.isNull()) {
                        sqlite3_bind_null(stmt, k);
                    } else if (v.typeId() == QMetaType::LongLong) {
                        sqlite3_bind_int64(stmt, k, v.toLongLong());
                    } else if (v.typeId() == QMetaType::Double) {
                        sqlite3_bind_double(stmt, k, v.toDouble());
                    } else if (v.typeId() == QMetaType::QByteArray) {
                        const QByteArray b = v.toByteArray();
                        sqlite3_bind_blob64(stmt, k, b.constData(), sqlite3_uint64(b.size()),
                                            SQLITE_TRANSIENT);
                    } else if (v.typeId() == QMetaType::Bool) {
                        sqlite3_bind_int(stmt, k, v.toBool() ? 1 : 0);
                    } else {
                        const QByteArray t = v.toString().toUtf8();
                        sqlite3_bind_text64(stmt, k, t.constData(), sqlite3_uint64(t.size()),
                                            SQLITE_TRANSIENT, SQLITE_UTF8);
                    }
                }
            rc = sqlite3_step(stmt);
        }
        if (rc != SQLITE_DONE) {
            const QString message = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_finalize(stmt);
            throw OraException(m_ctx.mapSqliteError(rc, message,
                                                    r.event == 'I'   ? ast::StatementKind::Insert
                                                    : r.event == 'U' ? ast::StatementKind::Update
                                                                     : ast::StatementKind::Delete));
        }
        sqlite3_finalize(stmt);
    }

    ExecContext &m_ctx;
    const TableTriggers &m_table;
    const Events &m_events;
    std::shared_ptr<plsql::RecordDesc> m_desc;
    // the compound triggers' state, kept for the statement
    std::map<qint64, std::shared_ptr<plsql::CompoundState>> m_compound;
};

} // namespace

namespace {

// The enabled triggers of one table the translation changes, from the session's cache.
std::shared_ptr<const TableTriggers> triggersOf(ExecContext &ctx, const Translation &translation,
                                                const QString &storage, quint64 version)
{
    std::shared_ptr<void> &slot = ctx.triggerCache();
    if (!slot)
        slot = std::make_shared<Cache>();
    Cache &cache = *static_cast<Cache *>(slot.get());
    if (cache.version != version) {
        cache.byStorage.clear();
        cache.lastStorage.clear();
        cache.last.reset();
        cache.version = version;
    }
    if (!cache.lastStorage.isEmpty() && cache.lastStorage == storage)
        return cache.last;
    std::shared_ptr<const TableTriggers> found;
    if (const auto it = cache.byStorage.constFind(storage); it != cache.byStorage.constEnd()) {
        found = *it;
    } else {
        for (const TableRef &t : translation.tables)
            if (t.storageName == storage && t.objectId > 0) {
                found = load(ctx, t);
                break;
            }
        cache.byStorage.insert(storage, found);
    }
    cache.lastStorage = storage;
    cache.last = found;
    return found;
}

} // namespace

std::vector<std::shared_ptr<const TableTriggers>>
forStatement(ExecContext &ctx, const Translation &translation, quint64 version)
{
    std::vector<std::shared_ptr<const TableTriggers>> out;
    if (translation.isQuery || translation.targetStorage.isEmpty())
        return out;
    if (translation.targetStorages.isEmpty()) {
        if (auto found = triggersOf(ctx, translation, translation.targetStorage, version))
            out.push_back(std::move(found));
        return out;
    }
    for (const QString &storage : translation.targetStorages)
        if (auto found = triggersOf(ctx, translation, storage, version))
            out.push_back(std::move(found));
    return out;
}

qint64 runDml(ExecContext &ctx, const std::vector<std::shared_ptr<const TableTriggers>> &tables,
              const ast::Statement &statement, const std::function<qint64()> &runStatement)
{
    const Events events = eventsOf(statement);
    std::vector<std::unique_ptr<Runner>> runners;
    for (const auto &table : tables)
        runners.push_back(std::make_unique<Runner>(ctx, *table, events));
    // Statement triggers fire table by table, each table's before any row and after every row.
    for (const auto &runner : runners)
        runner->statementTriggers(true);
    // The tables with row triggers have their rows recorded, then changed one by one.
    Capture capture;
    std::vector<Runner *> captured;
    for (size_t k = 0; k < tables.size(); ++k) {
        bool rowTriggers = false;
        for (const Trigger &t : tables[k]->list)
            rowTriggers = rowTriggers || t.beforeRow || t.afterRow;
        if (!rowTriggers)
            continue;
        capture.tables.insert(tables[k]->storage, int(captured.size()));
        capture.columns.append(int(tables[k]->columns.size()));
        captured.push_back(runners[k].get());
    }
    qint64 rows = 0;
    if (captured.empty()) {
        rows = runStatement();
    } else {
        QStringList made;
        for (const auto &table : tables)
            if (capture.tables.contains(table->storage))
                for (char e : {'I', 'U', 'D'})
                    if (e == 'I' ? events.insert : e == 'U' ? events.update : events.del)
                        made.append(ensureCapture(ctx.db(), *table, e));
        Capture *outer = std::exchange(t_capture, &capture);
        // The capture goes with the statement: a trigger left behind would stand in the way of
        // the table's later changes (a column dropped).
        auto dropCapture = [&] {
            t_capture = outer;
            for (const QString &name : std::as_const(made)) {
                char *error = nullptr;
                sqlite3_exec(
                    ctx.db(),
                    (QStringLiteral("DROP TRIGGER IF EXISTS temp.") + quoted(name)).toUtf8().constData(),
                    nullptr, nullptr, &error);
                sqlite3_free(error);
            }
        };
        qint64 written = 0;
        try {
            written = runStatement();
        } catch (...) {
            dropCapture();
            throw;
        }
        dropCapture();
        for (const CapturedRow &r : capture.rows) {
            ctx.checkInterrupt();
            captured[size_t(r.table)]->row(r);
        }
        // SQLite counts no recorded row (each was skipped): a multitable INSERT's count is of the
        // rows of its tables without row triggers, the rest of any statement's is bookkeeping
        const bool multitable = statement.kind == ast::StatementKind::Insert &&
                                !static_cast<const ast::InsertStatement &>(statement).multitable.isEmpty();
        rows = (multitable ? written : 0) + qint64(capture.rows.size());
    }
    for (const auto &runner : runners)
        runner->statementTriggers(false);
    return rows;
}

namespace {

const ast::TableSource *targetOf(const ast::Statement &s)
{
    switch (s.kind) {
    case ast::StatementKind::Insert: {
        const auto &ins = static_cast<const ast::InsertStatement &>(s);
        return ins.multitable.isEmpty() ? ins.table.get() : nullptr;
    }
    case ast::StatementKind::Update:
        return static_cast<const ast::UpdateStatement &>(s).table.get();
    case ast::StatementKind::Delete:
        return static_cast<const ast::DeleteStatement &>(s).table.get();
    default:
        return nullptr;
    }
}

char eventLetter(const ast::Statement &s)
{
    return s.kind == ast::StatementKind::Insert ? 'I' : s.kind == ast::StatementKind::Update ? 'U' : 'D';
}

// Positions in a statement's text outside quotes and parentheses.
struct TopLevel
{
    const QString &text;
    // Where the word starts at depth 0 from `from` on, or -1.
    qsizetype word(const QString &w, qsizetype from, qsizetype to = -1) const
    {
        int depth = 0;
        const qsizetype end = to < 0 ? text.size() : to;
        for (qsizetype i = from; i < end; ++i) {
            const QChar c = text.at(i);
            if (c == u'\'' || c == u'"') {
                const qsizetype close = text.indexOf(c, i + 1);
                if (close < 0)
                    return -1;
                i = close;
            } else if (c == u'(') {
                ++depth;
            } else if (c == u')') {
                --depth;
            } else if (depth == 0 && text.mid(i, w.size()).compare(w, Qt::CaseInsensitive) == 0 &&
                       (i == 0 || !(text.at(i - 1).isLetterOrNumber() || text.at(i - 1) == u'_')) &&
                       (i + w.size() >= text.size() ||
                        !(text.at(i + w.size()).isLetterOrNumber() || text.at(i + w.size()) == u'_'))) {
                return i;
            }
        }
        return -1;
    }
    // The pieces of [from, to) split at depth-0 commas.
    QStringList split(qsizetype from, qsizetype to) const
    {
        QStringList out;
        int depth = 0;
        qsizetype start = from;
        for (qsizetype i = from; i < to; ++i) {
            const QChar c = text.at(i);
            if (c == u'\'' || c == u'"') {
                const qsizetype close = text.indexOf(c, i + 1);
                i = close < 0 ? to : close;
            } else if (c == u'(') {
                ++depth;
            } else if (c == u')') {
                --depth;
            } else if (c == u',' && depth == 0) {
                out.append(text.mid(start, i - start).trimmed());
                start = i + 1;
            }
        }
        out.append(text.mid(start, to - start).trimmed());
        return out;
    }
};

QString statementEnd(const QString &text, qsizetype from)
{
    QString rest = text.mid(from).trimmed();
    while (rest.endsWith(u';') || rest.endsWith(u'/'))
        rest = rest.chopped(1).trimmed();
    return rest;
}

} // namespace

qint64 insteadOfView(ExecContext &ctx, const ast::Statement &statement)
{
    const ast::TableSource *target = targetOf(statement);
    if (!target || target->kind != ast::TableSource::Kind::Table || target->table.parts.empty() ||
        !target->table.dblink.isEmpty())
        return 0;
    const ast::QualifiedName &name = target->table;
    const QString schema = name.parts.size() >= 2 ? name.parts.front().text : QString();
    const int at = name.offset >= 0 ? name.offset : target->offset;
    const Privilege needed = statement.kind == ast::StatementKind::Insert   ? Privilege::Insert
                             : statement.kind == ast::StatementKind::Update ? Privilege::Update
                                                                            : Privilege::Delete;
    // The statement needs its privilege on the view itself, as any DML does: the one walk of
    // names and rights, which also follows synonyms to the view.
    auto resolved = [&] {
        tellWrittenColumns(statement, ctx.resolver());
        return ctx.resolver().resolveTable(schema, name.parts.back().text, needed, at).objectId;
    };
    // A table named as it is, the most common target, has no such trigger: its translation
    // resolves it.
    if (ctx.knownOwnTable(schema, name.parts.back().text))
        return 0;
    qint64 viewId = 0;
    const auto row =
        catalog::findObject(ctx.db(), schema.isEmpty() ? ctx.schema() : schema, name.parts.back().text);
    if (row && row->type == QLatin1String("VIEW"))
        viewId = row->id;
    else if (row ? row->type == QLatin1String("SYNONYM")
                 : schema.isEmpty() &&
                       catalog::findObject(ctx.db(), QStringLiteral("PUBLIC"), name.parts.back().text))
        viewId = resolved();
    if (!viewId)
        return 0;
    const char *event = statement.kind == ast::StatementKind::Insert   ? "INSERT"
                        : statement.kind == ast::StatementKind::Update ? "UPDATE"
                                                                       : "DELETE";
    const qint64 n =
        sqlScalar(
            ctx.db(),
            QStringLiteral("SELECT COUNT(*) FROM \"q$triggers\" WHERE base_obj_id = ?1 AND status = "
                           "'ENABLED' AND (trigger_type = 'INSTEAD OF' OR (trigger_type = 'COMPOUND' AND "
                           "instead_of_row = 'YES')) AND instr(triggering_event, ?2) > 0"),
            {viewId, QString::fromLatin1(event)})
            .toLongLong();
    if (n == 0)
        return 0;
    if (row && row->type == QLatin1String("VIEW"))
        resolved();
    return viewId;
}

qint64 runInsteadOf(ExecContext &ctx, const ast::Statement &statement)
{
    const qint64 viewId = insteadOfView(ctx, statement);
    const ast::TableSource *target = targetOf(statement);
    if (!viewId || !target)
        ctx.fail(900, {}, statement.offset);
    const QString &text = statement.text;
    const TopLevel top{text};
    const QList<ColumnInfo> columns = catalog::columns(ctx.db(), viewId);
    const char event = eventLetter(statement);

    // The query giving each row's values, and how they make :OLD and :NEW.
    QString query;
    QStringList setColumns;   // UPDATE: the columns set, in the order their values follow the row
    QList<int> insertColumns; // INSERT: the view column each value goes to
    if (event == 'I') {
        const auto &ins = static_cast<const ast::InsertStatement &>(statement);
        if (ins.columns.empty())
            for (int i = 0; i < columns.size(); ++i)
                insertColumns.append(i);
        for (const ast::Name &n : ins.columns) {
            int k = -1;
            for (int i = 0; i < columns.size(); ++i)
                if (columns[i].name == n.text)
                    k = i;
            if (k < 0)
                ctx.fail(904, {u'"' + n.text + u'"'}, n.offset);
            insertColumns.append(k);
        }
        if (ins.query) {
            query = statementEnd(text, ins.query->offset);
        } else {
            const qsizetype values = top.word(QStringLiteral("VALUES"), target->offset);
            const qsizetype open = values < 0 ? -1 : text.indexOf(u'(', values);
            const qsizetype close = open < 0 ? -1 : text.lastIndexOf(u')');
            if (open < 0 || close <= open || ins.rows.size() != 1)
                ctx.fail(3001, {QStringLiteral("this INSERT through an INSTEAD OF trigger")},
                         statement.offset);
            query = QStringLiteral("SELECT ") + text.mid(open + 1, close - open - 1) +
                    QStringLiteral(" FROM DUAL");
        }
    } else {
        const ast::ExprPtr where = event == 'U' ? static_cast<const ast::UpdateStatement &>(statement).where
                                                : static_cast<const ast::DeleteStatement &>(statement).where;
        const qsizetype whereAt = where ? top.word(QStringLiteral("WHERE"), target->offset) : -1;
        const qsizetype setAt = event == 'U' ? top.word(QStringLiteral("SET"), target->offset) : -1;
        const qsizetype sourceEnd = setAt >= 0 ? setAt : whereAt >= 0 ? whereAt : text.size();
        const QString source = statementEnd(text.left(sourceEnd), target->offset);
        const QString qualifier =
            target->alias.isEmpty() ? target->table.parts.back().text : target->alias.text;
        query = QStringLiteral("SELECT \"") + qualifier + QStringLiteral("\".*");
        if (event == 'U') {
            for (const QString &piece : top.split(setAt + 3, whereAt >= 0 ? whereAt : text.size())) {
                const qsizetype eq = piece.indexOf(u'=');
                if (eq < 0 || piece.startsWith(u'('))
                    ctx.fail(3001, {QStringLiteral("this UPDATE through an INSTEAD OF trigger")},
                             statement.offset);
                QString column = piece.left(eq).trimmed();
                column = column.startsWith(u'"') ? column.mid(1).chopped(1) : column.toUpper();
                if (column.contains(u'.'))
                    column = column.section(u'.', -1);
                setColumns.append(column);
                query += QStringLiteral(", ") + statementEnd(piece, eq + 1);
            }
        }
        query += QStringLiteral(" FROM ") + source;
        if (whereAt >= 0)
            query += QStringLiteral(" WHERE ") + statementEnd(text, whereAt + 5);
    }

    auto desc = std::make_shared<plsql::RecordDesc>();
    for (const ColumnInfo &c : columns) {
        desc->names.append(c.name);
        desc->types.push_back(block::columnType(c));
        desc->defaults.push_back(nullptr);
    }
    auto emptyRecord = [&] {
        plsql::Value v;
        v.kind = plsql::VKind::Record;
        v.record = std::make_shared<plsql::Record>();
        v.record->desc = desc;
        v.record->fields.resize(size_t(columns.size()));
        return v;
    };
    // the rows first, then the triggers: what they change is not read back
    std::vector<std::pair<plsql::Value, plsql::Value>> rows; // (:NEW, :OLD)
    {
        std::unique_ptr<plsql::SqlRows> r = block::query(ctx, query);
        while (r->next()) {
            plsql::Value newRow = emptyRecord(), oldRow = emptyRecord();
            if (event == 'I') {
                for (int i = 0; i < insertColumns.size() && i < r->columnCount(); ++i)
                    newRow.record->fields[size_t(insertColumns[i])] = r->value(i);
            } else {
                for (int i = 0; i < columns.size() && i < r->columnCount(); ++i)
                    oldRow.record->fields[size_t(i)] = r->value(i);
                if (event == 'U') {
                    newRow = oldRow.deepCopy();
                    for (int k = 0; k < setColumns.size(); ++k) {
                        const int i = int(desc->names.indexOf(setColumns[k]));
                        if (i < 0)
                            ctx.fail(904, {u'"' + setColumns[k] + u'"'}, statement.offset);
                        newRow.record->fields[size_t(i)] = r->value(int(columns.size()) + k);
                    }
                }
            }
            rows.emplace_back(std::move(newRow), std::move(oldRow));
        }
    }
    std::vector<Trigger> list;
    {
        SqlQuery q(ctx.db(),
                   QStringLiteral("SELECT t.obj_id, t.triggering_event, t.referencing_names, t.trigger_type "
                                  "FROM \"q$triggers\" t WHERE t.base_obj_id = ?1 AND t.status = 'ENABLED' "
                                  "AND (t.trigger_type = 'INSTEAD OF' OR (t.trigger_type = 'COMPOUND' AND "
                                  "t.instead_of_row = 'YES')) ORDER BY t.obj_id"));
        q.bind(1, viewId);
        static const QRegularExpression names(QStringLiteral("NEW AS (\\S+) OLD AS (\\S+)"));
        while (q.next()) {
            Trigger t;
            t.id = q.integer(0);
            t.onInsert = q.text(1).contains(QLatin1String("INSERT"));
            t.onUpdate = q.text(1).contains(QLatin1String("UPDATE"));
            t.onDelete = q.text(1).contains(QLatin1String("DELETE"));
            if (const auto m = names.match(q.text(2)); m.hasMatch()) {
                t.newName = m.captured(1);
                t.oldName = m.captured(2);
            }
            t.compound = q.text(3) == QLatin1String("COMPOUND");
            if (firesFor(t, event, setColumns))
                list.push_back(t);
        }
    }
    if (!list.empty())
        followOrder(ctx.db(), list);
    std::map<qint64, std::shared_ptr<plsql::CompoundState>> compound; // for the statement
    // one statement: a failing row undoes what the rows before it did
    ctx.beginWrite();
    ctx.statementSavepoint();
    try {
        for (const auto &[newRow, oldRow] : rows) {
            ctx.checkInterrupt();
            for (const Trigger &t : list) {
                std::vector<plsql::ClientBind> binds{plsql::ClientBind{t.newName, newRow, false},
                                                     plsql::ClientBind{t.oldName, oldRow, false}};
                block::TriggerRun run;
                run.triggerId = t.id;
                run.binds = &binds;
                run.event = triggerEvent(event, setColumns);
                if (t.compound) {
                    run.timing = QStringLiteral("INSTEAD OF EACH ROW");
                    run.compound = &compound[t.id];
                }
                block::runTrigger(ctx, run);
            }
        }
    } catch (...) {
        ctx.undoStatement();
        throw;
    }
    ctx.releaseStatement();
    return qint64(rows.size());
}

SystemEventInfo ddlEvent(const ast::Statement &statement, const QString &schema)
{
    SystemEventInfo out;
    static const QRegularExpression token(
        QStringLiteral("\"[^\"]*\"|[A-Za-z_][A-Za-z0-9_$#]*|\\.|--[^\n]*|/\\*.*?\\*/"),
        QRegularExpression::DotMatchesEverythingOption);
    QStringList words; // names as Oracle keeps them: quoted exact, else upper case
    QList<bool> quotedWord;
    for (auto it = token.globalMatch(statement.text); it.hasNext() && words.size() < 24;) {
        const QString t = it.next().captured(0);
        if (t.startsWith(QLatin1String("--")) || t.startsWith(QLatin1String("/*")))
            continue;
        quotedWord.append(t.startsWith(u'"'));
        words.append(t.startsWith(u'"') ? t.mid(1, t.size() - 2) : t.toUpper());
    }
    static const QSet<QString> events = {
        QStringLiteral("CREATE"),   QStringLiteral("ALTER"),   QStringLiteral("DROP"),
        QStringLiteral("TRUNCATE"), QStringLiteral("GRANT"),   QStringLiteral("REVOKE"),
        QStringLiteral("RENAME"),   QStringLiteral("COMMENT"), QStringLiteral("ANALYZE"),
        QStringLiteral("AUDIT"),    QStringLiteral("NOAUDIT"), QStringLiteral("PURGE"),
        QStringLiteral("FLASHBACK")};
    if (words.isEmpty() || !events.contains(words[0]))
        return out;
    out.event = words[0];
    static const QSet<QString> modifiers = {
        QStringLiteral("OR"),          QStringLiteral("REPLACE"),        QStringLiteral("GLOBAL"),
        QStringLiteral("TEMPORARY"),   QStringLiteral("UNIQUE"),         QStringLiteral("BITMAP"),
        QStringLiteral("PUBLIC"),      QStringLiteral("FORCE"),          QStringLiteral("NOFORCE"),
        QStringLiteral("EDITIONABLE"), QStringLiteral("NONEDITIONABLE"), QStringLiteral("ON"),
        QStringLiteral("SHARED"),      QStringLiteral("PRIVATE")};
    qsizetype i = 1;
    if (out.event == QLatin1String("GRANT") || out.event == QLatin1String("REVOKE")) {
        // the object after ON, if any
        i = words.indexOf(QStringLiteral("ON"));
        if (i < 0)
            return out;
        ++i;
    }
    while (i < words.size() && !quotedWord[i] && modifiers.contains(words[i]))
        ++i;
    if (i >= words.size())
        return out;
    QString type = words[i++];
    static const QSet<QString> twoWords = {QStringLiteral("PACKAGE BODY"), QStringLiteral("TYPE BODY"),
                                           QStringLiteral("MATERIALIZED VIEW"),
                                           QStringLiteral("DATABASE LINK")};
    if (i < words.size() && twoWords.contains(type + u' ' + words[i]))
        type += u' ' + words[i++];
    if (i < words.size() && type == QLatin1String("MATERIALIZED VIEW") && words[i] == QLatin1String("LOG")) {
        type += QStringLiteral(" LOG");
        i += 2; // LOG ON
    }
    out.objectType = type;
    out.objectOwner = schema;
    if (i < words.size()) {
        out.objectName = words[i];
        if (i + 2 < words.size() && words[i + 1] == QLatin1String(".")) {
            out.objectOwner = words[i];
            out.objectName = words[i + 2];
        }
    }
    return out;
}

void fireSystem(ExecContext &ctx, bool before, const SystemEventInfo &event)
{
    if (event.event.isEmpty())
        return;
    static const QSet<QString> ddlEvents = {QStringLiteral("CREATE"),
                                            QStringLiteral("ALTER"),
                                            QStringLiteral("DROP"),
                                            QStringLiteral("TRUNCATE"),
                                            QStringLiteral("GRANT"),
                                            QStringLiteral("REVOKE"),
                                            QStringLiteral("RENAME"),
                                            QStringLiteral("COMMENT"),
                                            QStringLiteral("ANALYZE"),
                                            QStringLiteral("AUDIT"),
                                            QStringLiteral("NOAUDIT"),
                                            QStringLiteral("ASSOCIATE STATISTICS"),
                                            QStringLiteral("DISASSOCIATE STATISTICS")};
    std::vector<qint64> ids;
    {
        SqlQuery q(
            ctx.db(),
            QStringLiteral("SELECT obj_id, triggering_event FROM \"q$triggers\" WHERE status = 'ENABLED' "
                           "AND trigger_type = ?1 AND (base_object_type = 'DATABASE' OR "
                           "(base_object_type = 'SCHEMA' AND table_owner = ?2)) ORDER BY obj_id"));
        q.bind(1, before ? QStringLiteral("BEFORE EVENT") : QStringLiteral("AFTER EVENT"))
            .bind(2, ctx.user());
        while (q.next()) {
            const QStringList list = q.text(1).split(QStringLiteral(" OR "));
            if (list.contains(event.event) ||
                (list.contains(QStringLiteral("DDL")) && ddlEvents.contains(event.event)))
                ids.push_back(q.integer(0));
        }
    }
    if (ids.empty())
        return;
    plsql::SystemEvent attributes;
    attributes.sysevent = event.event;
    attributes.objectOwner = event.objectOwner;
    attributes.objectName = event.objectName;
    attributes.objectType = event.objectType;
    attributes.serverError = event.serverError;
    plsql::SessionState &state = ctx.plsqlState();
    const plsql::SystemEvent *outer = std::exchange(state.systemEvent, &attributes);
    struct Restore
    {
        plsql::SessionState &state;
        const plsql::SystemEvent *outer;
        ~Restore() { state.systemEvent = outer; }
    } restore{state, outer};
    for (qint64 id : ids) {
        std::vector<plsql::ClientBind> binds;
        block::TriggerRun run;
        run.triggerId = id;
        run.binds = &binds;
        run.system = true;
        block::runTrigger(ctx, run);
    }
}

void registerCaptureFunctions(sqlite3 *db)
{
    sqlite3_create_function_v2(db, "ora_trg_capturing", 1, SQLITE_UTF8, nullptr, capturing, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(db, "ora_trg_capture", -1, SQLITE_UTF8, nullptr, capture, nullptr, nullptr,
                               nullptr);
}

} // namespace engine::exec::triggers
