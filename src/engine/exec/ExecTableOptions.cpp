// Tables and indexes beyond their rows: storage options, identity columns, constraint
// states, partitions (recorded; the rows stay in one SQLite table), index kinds,
// ALTER INDEX, ANALYZE statistics and index usage monitoring.

#include "engine/catalog/SequenceReservations.h"
#include "engine/exec/ExecObjects.h"
#include "engine/exec/ExecTableStorage.h"
#include "engine/exec/ExecTables.h"

#include <QRegularExpression>

#include <sqlite3.h>

namespace engine {

namespace catalog {

namespace {

const char *const kTableSchema = R"SQL(
CREATE TABLE "q$tabinfo"(obj_id INTEGER PRIMARY KEY, tablespace TEXT, iot_type TEXT, logging TEXT NOT NULL DEFAULT 'YES',
    cache TEXT NOT NULL DEFAULT 'N', degree TEXT NOT NULL DEFAULT '1', monitoring TEXT NOT NULL DEFAULT 'YES',
    compression TEXT NOT NULL DEFAULT 'DISABLED', cluster_owner TEXT, cluster_name TEXT, table_type_owner TEXT,
    table_type TEXT, num_rows INTEGER, blocks INTEGER, empty_blocks INTEGER, avg_space INTEGER, chain_cnt INTEGER,
    avg_row_len INTEGER, avg_space_freelist_blocks INTEGER, num_freelist_blocks INTEGER, sample_size INTEGER,
    last_analyzed TEXT);
CREATE TABLE "q$partobj"(obj_id INTEGER PRIMARY KEY, partitioning_type TEXT, key_count INTEGER, locality TEXT,
    def_tablespace TEXT);
CREATE TABLE "q$partitions"(obj_id INTEGER NOT NULL, position INTEGER NOT NULL, name TEXT NOT NULL, high_value TEXT,
    tablespace TEXT, PRIMARY KEY(obj_id, position));
CREATE TABLE "q$indinfo"(obj_id INTEGER PRIMARY KEY, index_type TEXT NOT NULL DEFAULT 'NORMAL', descend TEXT,
    logging TEXT NOT NULL DEFAULT 'YES', degree TEXT NOT NULL DEFAULT '1', monitoring TEXT NOT NULL DEFAULT 'NO',
    used TEXT NOT NULL DEFAULT 'NO', start_monitoring TEXT, end_monitoring TEXT, blevel INTEGER, leaf_blocks INTEGER,
    distinct_keys INTEGER, avg_leaf_blocks_per_key INTEGER, avg_data_blocks_per_key INTEGER,
    clustering_factor INTEGER, num_rows INTEGER, sample_size INTEGER, last_analyzed TEXT);
ALTER TABLE "q$constraints" ADD COLUMN defer_mode TEXT;
ALTER TABLE "q$constraints" ADD COLUMN defer_initial TEXT;
ALTER TABLE "q$constraints" ADD COLUMN rely TEXT;
ALTER TABLE "q$columns" ADD COLUMN data_type_owner TEXT;
ALTER TABLE "q$columns" ADD COLUMN data_type_mod TEXT;
CREATE TRIGGER "q$objects_table_info" AFTER DELETE ON "q$objects" BEGIN
    DELETE FROM "q$tabinfo" WHERE obj_id = OLD.obj_id;
    DELETE FROM "q$partobj" WHERE obj_id = OLD.obj_id;
    DELETE FROM "q$partitions" WHERE obj_id = OLD.obj_id;
    DELETE FROM "q$indinfo" WHERE obj_id = OLD.obj_id;
    DELETE FROM "q$sequences" WHERE OLD.type = 'TABLE' AND obj_id IN (SELECT obj_id FROM "q$objects"
        WHERE owner = OLD.owner AND name = 'ISEQ$$_' || OLD.obj_id AND type = 'SEQUENCE');
    DELETE FROM "q$objects" WHERE OLD.type = 'TABLE' AND owner = OLD.owner AND name = 'ISEQ$$_' || OLD.obj_id
        AND type = 'SEQUENCE';
END;
)SQL";

} // namespace

void bootstrapTables(sqlite3 *db)
{
    sqlExec(db, QString::fromUtf8(kTableSchema));
}

} // namespace catalog

namespace {

// The words of a clause the parser kept as written: names (upper case unless quoted),
// strings, numbers and single characters; a parenthesised group is one token with its text.
struct Word
{
    QString text; // identifier: its name; group: the text inside the parentheses
    bool group = false;
    bool quoted = false;
};

QList<Word> wordsOf(const QString &text)
{
    QList<Word> out;
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == u'-' && i + 1 < n && text.at(i + 1) == u'-') {
            while (i < n && text.at(i) != u'\n')
                ++i;
        } else if (c == u'(') {
            int depth = 1;
            int j = i + 1;
            bool inString = false;
            for (; j < n && depth > 0; ++j) {
                const QChar d = text.at(j);
                if (d == u'\'')
                    inString = !inString;
                else if (!inString && d == u'(')
                    ++depth;
                else if (!inString && d == u')')
                    --depth;
            }
            out.append({text.mid(i + 1, j - i - 2).trimmed(), true, false});
            i = j;
        } else if (c == u'"') {
            const int end = int(text.indexOf(u'"', i + 1));
            const int stop = end < 0 ? n : end;
            out.append({text.mid(i + 1, stop - i - 1), false, true});
            i = stop + 1;
        } else if (c == u'\'') {
            int j = i + 1;
            while (j < n) {
                if (text.at(j) == u'\'' && (j + 1 >= n || text.at(j + 1) != u'\''))
                    break;
                j += text.at(j) == u'\'' ? 2 : 1;
            }
            out.append({text.mid(i, j - i + 1), false, true});
            i = j + 1;
        } else if (c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#' || c == u'.') {
            int j = i;
            while (j < n && (text.at(j).isLetterOrNumber() || text.at(j) == u'_' || text.at(j) == u'$' ||
                             text.at(j) == u'#' || text.at(j) == u'.'))
                ++j;
            out.append({text.mid(i, j - i).toUpper(), false, false});
            i = j;
        } else {
            out.append({QString(c), false, false});
            ++i;
        }
    }
    return out;
}

bool isWord(const QList<Word> &w, int i, const char *word)
{
    return i < w.size() && !w.at(i).group && !w.at(i).quoted && w.at(i).text == QLatin1String(word);
}

// Splits a group's text at its top-level commas.
QStringList topLevelItems(const QString &text)
{
    QStringList items;
    int depth = 0;
    bool inString = false;
    int start = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\'')
            inString = !inString;
        else if (!inString && c == u'(')
            ++depth;
        else if (!inString && c == u')')
            --depth;
        else if (!inString && depth == 0 && c == u',') {
            items << text.mid(start, i - start).trimmed();
            start = i + 1;
        }
    }
    if (!text.mid(start).trimmed().isEmpty())
        items << text.mid(start).trimmed();
    return items;
}

struct PartitionDef
{
    QString name;
    QString highValue;
    QString tablespace;
};

struct Partitioning
{
    QString type; // RANGE, LIST, HASH
    int keyCount = 0;
    QString locality; // indexes: LOCAL / GLOBAL
    QList<PartitionDef> partitions;
    bool present = false;
};

// One partition description: PARTITION [name] [VALUES LESS THAN (...) | VALUES (...)] [TABLESPACE t] ...
PartitionDef partitionOf(const QString &text, int position)
{
    const QList<Word> w = wordsOf(text);
    PartitionDef p;
    int i = isWord(w, 0, "PARTITION") ? 1 : 0;
    if (i < w.size() && !w.at(i).group &&
        !(isWord(w, i, "VALUES") || isWord(w, i, "TABLESPACE") || isWord(w, i, "STORAGE"))) {
        p.name = w.at(i).text;
        ++i;
    }
    for (; i < w.size(); ++i) {
        if (isWord(w, i, "VALUES")) {
            int j = i + 1;
            if (isWord(w, j, "LESS") && isWord(w, j + 1, "THAN"))
                j += 2;
            if (j < w.size() && w.at(j).group)
                p.highValue = w.at(j).text;
            i = j;
        } else if (isWord(w, i, "TABLESPACE") && i + 1 < w.size()) {
            p.tablespace = w.at(i + 1).text;
            ++i;
        }
    }
    if (p.name.isEmpty())
        p.name = QStringLiteral("SYS_P%1").arg(position);
    return p;
}

// PARTITION BY RANGE|LIST|HASH (keys) [PARTITIONS n] [(partitions)] in the clauses of a
// CREATE TABLE or CREATE INDEX; LOCAL [(partitions)] / GLOBAL PARTITION BY ... for indexes.
Partitioning partitioningOf(const QStringList &clauses, int firstNumber)
{
    Partitioning result;
    const QList<Word> w = wordsOf(clauses.join(u' '));
    for (int i = 0; i < w.size(); ++i) {
        if (isWord(w, i, "LOCAL")) {
            result.present = true;
            result.locality = QStringLiteral("LOCAL");
            if (i + 1 < w.size() && w.at(i + 1).group) {
                const QStringList items = topLevelItems(w.at(i + 1).text);
                for (int k = 0; k < items.size(); ++k)
                    result.partitions << partitionOf(items.at(k), firstNumber + k);
            }
        } else if (isWord(w, i, "GLOBAL")) {
            result.locality = QStringLiteral("GLOBAL");
        } else if (isWord(w, i, "PARTITION") && isWord(w, i + 1, "BY") && i + 2 < w.size()) {
            result.present = true;
            result.type = w.at(i + 2).text;
            int j = i + 3;
            if (j < w.size() && w.at(j).group) {
                result.keyCount = int(topLevelItems(w.at(j).text).size());
                ++j;
            }
            int hashCount = 0;
            if (isWord(w, j, "PARTITIONS") && j + 1 < w.size()) {
                hashCount = w.at(j + 1).text.toInt();
                j += 2;
            }
            if (j < w.size() && w.at(j).group) {
                const QStringList items = topLevelItems(w.at(j).text);
                for (int k = 0; k < items.size(); ++k)
                    result.partitions << partitionOf(items.at(k), firstNumber + k);
            } else {
                for (int k = 0; k < hashCount; ++k)
                    result.partitions << PartitionDef{QStringLiteral("SYS_P%1").arg(firstNumber + k), {}, {}};
            }
            i = j;
        }
    }
    return result;
}

bool clausesMention(const QStringList &clauses, const char *word)
{
    const QList<Word> w = wordsOf(clauses.join(u' '));
    for (int i = 0; i < w.size(); ++i)
        if (isWord(w, i, word))
            return true;
    return false;
}

void checkTablespace(sqlite3 *db, const QString &name, std::function<void()> missing)
{
    if (!name.isEmpty() &&
        sqlScalar(db, QStringLiteral("SELECT 1 FROM \"q$tablespaces\" WHERE name = ?1"), {name}).isNull())
        missing();
}

void writePartitions(sqlite3 *db, qint64 objectId, const Partitioning &p, const QString &defaultTablespace)
{
    SqlQuery clear(db, QStringLiteral("DELETE FROM \"q$partitions\" WHERE obj_id = ?1"));
    clear.bind(1, objectId).run();
    SqlQuery head(db,
                  QStringLiteral("INSERT OR REPLACE INTO \"q$partobj\"(obj_id, partitioning_type, key_count, "
                                 "locality, def_tablespace) VALUES (?1, ?2, ?3, ?4, ?5)"));
    head.bind(1, objectId).bind(2, p.type).bind(3, p.keyCount);
    head.bind(4, p.locality.isEmpty() ? QVariant() : QVariant(p.locality)).bind(5, defaultTablespace).run();
    SqlQuery row(
        db, QStringLiteral("INSERT INTO \"q$partitions\"(obj_id, position, name, high_value, tablespace) "
                           "VALUES (?1, ?2, ?3, ?4, ?5)"));
    for (int k = 0; k < p.partitions.size(); ++k) {
        const PartitionDef &d = p.partitions.at(k);
        row.reset();
        row.bind(1, objectId).bind(2, k + 1).bind(3, d.name);
        row.bind(4, d.highValue.isEmpty() ? QVariant() : QVariant(d.highValue));
        row.bind(5, d.tablespace.isEmpty() ? defaultTablespace : d.tablespace).run();
    }
}

QString storageLogging(const QStringList &clauses)
{
    return clausesMention(clauses, "NOLOGGING") ? QStringLiteral("NO") : QStringLiteral("YES");
}

} // namespace

// ---------------------------------------------------------------- CREATE TABLE

void exec::tables::recordTableOptions(ExecContext &ctx, qint64 tableId, const ast::CreateTableStatement &s)
{
    const auto table = catalog::objectById(ctx.db(), tableId);
    if (!table)
        return;
    const auto account = catalog::findUser(ctx.db(), table->owner);
    const QString defaultTablespace = account ? account->defaultTablespace : QStringLiteral("USERS");
    const QString tablespace = s.tablespace.isEmpty() ? defaultTablespace : s.tablespace.text;
    const Partitioning partitioning = partitioningOf(s.ignoredClauses, int(tableId % 100000));
    for (const PartitionDef &p : partitioning.partitions)
        checkTablespace(ctx.db(), p.tablespace, [&] { ctx.fail(959, {p.tablespace}, s.offset); });
    if (partitioning.present && s.globalTemporary)
        ctx.fail(14451, {}, s.offset);

    SqlQuery info(ctx.db(), QStringLiteral(
                                "INSERT OR REPLACE INTO \"q$tabinfo\"(obj_id, tablespace, iot_type, logging, "
                                "cache, degree, monitoring, compression) VALUES (?1, ?2, ?3, ?4, ?5, ?6, "
                                "?7, ?8)"));
    info.bind(1, tableId);
    // A temporary table and a partitioned table have no segment of their own.
    info.bind(2, s.globalTemporary || partitioning.present ? QVariant() : QVariant(tablespace));
    info.bind(3, s.organizationIndex ? QVariant(QStringLiteral("IOT")) : QVariant());
    info.bind(4, s.globalTemporary ? QStringLiteral("NO") : storageLogging(s.ignoredClauses));
    info.bind(5, clausesMention(s.ignoredClauses, "CACHE") ? QStringLiteral("Y") : QStringLiteral("N"));
    info.bind(6,
              clausesMention(s.ignoredClauses, "PARALLEL") ? QStringLiteral("DEFAULT") : QStringLiteral("1"));
    info.bind(7, clausesMention(s.ignoredClauses, "NOMONITORING") ? QStringLiteral("NO")
                                                                  : QStringLiteral("YES"));
    info.bind(8, clausesMention(s.ignoredClauses, "COMPRESS") ? QStringLiteral("ENABLED")
                                                              : QStringLiteral("DISABLED"));
    info.run();
    if (partitioning.present)
        writePartitions(ctx.db(), tableId, partitioning, tablespace);

    for (const ast::ColumnDef &d : s.columns)
        if (d.identity)
            identitySequence(ctx, *table, d, true);
}

// Identity columns draw from a sequence of their own, named after the table's number.
void exec::tables::identitySequence(ExecContext &ctx, const catalog::ObjectRow &table,
                                    const ast::ColumnDef &d, bool create)
{
    const QString sequence = QStringLiteral("ISEQ$$_") + QString::number(table.id);
    auto existing = catalog::findObject(ctx.db(), table.owner, sequence);
    if (!create && !existing)
        ctx.fail(30673, {}, d.offset);
    QString start, increment, minValue, maxValue, cache;
    int cycle = -1;
    bool limitValue = false;
    const QList<Word> w = wordsOf(d.identityOptions);
    const QList<Word> o = w.isEmpty() ? QList<Word>() : wordsOf(w.first().text);
    auto number = [&](int i) {
        QString text = i < o.size() ? o.at(i).text : QString();
        if (text == QLatin1String("-") && i + 1 < o.size())
            text = u'-' + o.at(i + 1).text;
        bool ok = false;
        text.toLongLong(&ok);
        if (!ok)
            ctx.fail(1722, {}, d.offset);
        return text;
    };
    for (int i = 0; i < o.size(); ++i) {
        if (isWord(o, i, "START") && isWord(o, i + 1, "WITH")) {
            if (isWord(o, i + 2, "LIMIT") && isWord(o, i + 3, "VALUE")) {
                limitValue = true;
                i += 3;
            } else {
                start = number(i + 2);
                i += 2;
            }
        } else if (isWord(o, i, "INCREMENT") && isWord(o, i + 1, "BY")) {
            increment = number(i + 2);
            i += 2;
        } else if (isWord(o, i, "MINVALUE")) {
            minValue = number(++i);
        } else if (isWord(o, i, "MAXVALUE")) {
            maxValue = number(++i);
        } else if (isWord(o, i, "CACHE")) {
            cache = number(++i);
        } else if (isWord(o, i, "NOCACHE")) {
            cache = QStringLiteral("0");
        } else if (isWord(o, i, "CYCLE") || isWord(o, i, "NOCYCLE")) {
            cycle = isWord(o, i, "CYCLE") ? 1 : 0;
        } else if (!(isWord(o, i, "NOMINVALUE") || isWord(o, i, "NOMAXVALUE") || isWord(o, i, "ORDER") ||
                     isWord(o, i, "NOORDER") || o.at(i).text == QLatin1String("-"))) {
            ctx.fail(3001, {QStringLiteral("identity option ") + o.at(i).text}, d.offset);
        }
    }
    if (!increment.isEmpty() && increment.toLongLong() == 0)
        ctx.fail(4002, {}, d.offset);
    const bool made = !existing;
    if (!existing) {
        const qint64 id =
            catalog::addObject(ctx.db(), table.owner, sequence, QStringLiteral("SEQUENCE"), QString(), 1);
        SqlQuery q(ctx.db(),
                   QStringLiteral("INSERT INTO \"q$sequences\"(obj_id, min_value, max_value, increment_by, "
                                  "cycle_flag, order_flag, cache_size, last_number) VALUES (?1, '1', ?2, 1, "
                                  "'N', 'N', 20, '1')"));
        q.bind(1, id).bind(2, exec::objects::kAscendingMaxValue).run();
        SqlQuery g(ctx.db(), QStringLiteral("UPDATE \"q$objects\" SET generated = 'Y' WHERE obj_id = ?1"));
        g.bind(1, id).run();
        existing = catalog::findObject(ctx.db(), table.owner, sequence);
    }
    const auto row = catalog::sequenceById(ctx.db(), existing->id);
    const qint64 step = increment.isEmpty() ? (row ? row->increment : 1) : increment.toLongLong();
    if (limitValue) {
        // Past the highest (or lowest) value the column holds.
        const QVariant edge = sqlScalar(
            ctx.db(), QStringLiteral("SELECT ") +
                          (step > 0 ? QStringLiteral("MAX(") : QStringLiteral("MIN(")) +
                          sqlIdent(d.name.text) + QStringLiteral(") FROM ") + sqlIdent(table.storageName));
        start = edge.isNull() ? QString() : QString::number(qint64(edge.toDouble()) + step);
    }
    auto set = [&](const char *column, const QString &value) {
        if (value.isEmpty())
            return;
        SqlQuery u(ctx.db(), QStringLiteral("UPDATE \"q$sequences\" SET ") + QLatin1String(column) +
                                 QStringLiteral(" = ?2 WHERE obj_id = ?1"));
        u.bind(1, existing->id).bind(2, value).run();
    };
    set("increment_by", increment);
    set("min_value", minValue);
    set("max_value", maxValue);
    set("cache_size", cache);
    set("cycle_flag", cycle < 0 ? QString() : (cycle ? QStringLiteral("Y") : QStringLiteral("N")));
    set("last_number", start);
    // Every process's reservations are held still meanwhile: without a new start the sequence
    // goes on from beyond every value any of them has handed out.
    const bool restarted =
        ctx.database().sequences().restart(ctx.db(), existing->id, [&](__int128 following) -> __int128 {
            if (!start.isEmpty())
                return start.toLongLong();
            if (made)
                return row ? row->lastNumber : 1;
            set("last_number", wideText(following));
            return following;
        });
    if (!restarted)
        ctx.fail(27072, {}, d.offset);
    if (!create)
        return;
    SqlQuery u(ctx.db(), QStringLiteral("UPDATE \"q$columns\" SET default_text = ?3, default_sql = ?4 "
                                        "WHERE obj_id = ?1 AND name = ?2"));
    u.bind(1, table.id).bind(2, d.name.text);
    u.bind(3, QString(quotedName(table.owner, sequence) + QStringLiteral(".nextval")));
    u.bind(4, QString(QStringLiteral("ora_nextval(") + sqlLiteral(table.owner) + QStringLiteral(", ") +
                      sqlLiteral(sequence) + u')'));
    u.run();
    bool notNull = false;
    for (const ast::ConstraintDef &c : d.constraints)
        notNull = notNull || c.type == ast::ConstraintDef::Type::NotNull ||
                  c.type == ast::ConstraintDef::Type::PrimaryKey;
    if (!notNull) {
        ast::ConstraintDef c;
        c.type = ast::ConstraintDef::Type::NotNull;
        c.offset = d.offset;
        addConstraint(ctx, table, c, d.name.text, QString());
    }
}

void exec::tables::modifyIdentity(ExecContext &ctx, const catalog::ObjectRow &table, const ast::ColumnDef &d)
{
    bool found = false;
    for (const ColumnInfo &c : catalog::columns(ctx.db(), table.id))
        found = found || c.name == d.name.text;
    if (!found)
        ctx.fail(904, {d.name.text}, d.name.offset);
    identitySequence(ctx, table, d, false);
}

// A column the SQLite table declares NOT NULL becomes nullable by editing the table's
// definition in place, which SQLite allows for this change since it leaves the stored rows
// as they are.
void exec::tables::relaxNotNull(ExecContext &ctx, const QString &storageName, const QString &column,
                                int offset)
{
    const QString sql =
        sqlScalar(ctx.db(),
                  QStringLiteral("SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = ?1"),
                  {storageName})
            .toString();
    static const QRegularExpression notNull(QStringLiteral("\\s+NOT\\s+NULL(?=\\s*[,)])"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QString ident = sqlIdent(column);
    int at = -1;
    for (int from = 0; (from = int(sql.indexOf(ident, from))) >= 0; from += int(ident.size())) {
        const QString before = sql.left(from).trimmed();
        const bool starts = before.endsWith(u'(') || before.endsWith(u',');
        if (starts) {
            at = from + int(ident.size());
            break;
        }
    }
    const QRegularExpressionMatch m = at < 0 ? QRegularExpressionMatch() : notNull.match(sql, at);
    if (at < 0 || !m.hasMatch() || m.capturedStart() != at)
        ctx.fail(3001, {QStringLiteral("MODIFY NULL of a column created NOT NULL")}, offset);
    const QString changed = sql.left(at) + sql.mid(m.capturedEnd());
    const qint64 version = sqlScalar(ctx.db(), QStringLiteral("PRAGMA schema_version")).toLongLong();
    sqlExec(ctx.db(), QStringLiteral("PRAGMA writable_schema = ON"));
    try {
        SqlQuery u(ctx.db(),
                   QStringLiteral("UPDATE sqlite_schema SET sql = ?2 WHERE type = 'table' AND name = ?1"));
        u.bind(1, storageName).bind(2, changed).run();
        sqlExec(ctx.db(), QStringLiteral("PRAGMA schema_version = %1").arg(version + 1));
    } catch (...) {
        sqlExec(ctx.db(), QStringLiteral("PRAGMA writable_schema = OFF"));
        throw;
    }
    sqlExec(ctx.db(), QStringLiteral("PRAGMA writable_schema = OFF"));
}

// ---------------------------------------------------------------- constraints

void exec::tables::recordConstraintState(ExecContext &ctx, qint64 constraintId, const ast::ConstraintDef &def)
{
    if (def.initiallyDeferred && !def.deferrable)
        ctx.fail(2447, {}, def.offset);
    const bool validated = def.disabled ? def.validate : !def.noValidate;
    if (def.type == ast::ConstraintDef::Type::Check && def.columns.empty()) {
        // An out-of-line check lists the columns its condition names.
        SqlQuery k(ctx.db(),
                   QStringLiteral("SELECT table_id, columns FROM \"q$constraints\" WHERE con_id = ?1"));
        k.bind(1, constraintId);
        if (k.next() && k.text(1).isEmpty()) {
            const qint64 tableId = k.integer(0);
            QSet<QString> named;
            for (const Word &w : wordsOf(def.checkText))
                if (!w.group && !w.text.startsWith(u'\''))
                    named.insert(w.text);
            QStringList columns;
            for (const ColumnInfo &c : catalog::columns(ctx.db(), tableId))
                if (named.contains(c.name))
                    columns << c.name;
            SqlQuery u(ctx.db(),
                       QStringLiteral("UPDATE \"q$constraints\" SET columns = ?2 WHERE con_id = ?1"));
            u.bind(1, constraintId).bind(2, columns.join(u'\n')).run();
        }
    }
    SqlQuery q(ctx.db(),
               QStringLiteral("UPDATE \"q$constraints\" SET defer_mode = ?2, defer_initial = ?3, rely = ?4, "
                              "validated = ?5 WHERE con_id = ?1"));
    q.bind(1, constraintId);
    q.bind(2, def.deferrable ? QStringLiteral("DEFERRABLE") : QStringLiteral("NOT DEFERRABLE"));
    q.bind(3, def.initiallyDeferred ? QStringLiteral("DEFERRED") : QStringLiteral("IMMEDIATE"));
    q.bind(4, def.rely ? QVariant(QStringLiteral("RELY")) : QVariant());
    q.bind(5, validated ? QStringLiteral("VALIDATED") : QStringLiteral("NOT VALIDATED"));
    q.run();
}

void exec::tables::modifyConstraintState(ExecContext &ctx, const catalog::ObjectRow &table,
                                         const ast::AlterTableAction &a)
{
    if (a.names.empty())
        ctx.fail(2443, {}, a.offset);
    const ast::Name &name = a.names.front();
    auto c = catalog::findConstraint(ctx.db(), table.owner, name.text);
    if (!c || c->tableId != table.id)
        ctx.fail(2430, {table.owner + u'.' + name.text}, name.offset);
    // Only the states the clause names change; its words after the constraint's name say which.
    const QList<Word> w = wordsOf(a.text);
    int i = 0;
    while (i < w.size() && !isWord(w, i, "CONSTRAINT"))
        ++i;
    i += 2;
    const QString deferrable =
        sqlScalar(ctx.db(), QStringLiteral("SELECT defer_mode FROM \"q$constraints\" WHERE con_id = ?1"),
                  {c->id})
            .toString();
    for (; i < w.size(); ++i) {
        QString column, value;
        if (isWord(w, i, "ENABLE") || isWord(w, i, "DISABLE")) {
            const bool enable = isWord(w, i, "ENABLE");
            int validate = -1;
            if (isWord(w, i + 1, "VALIDATE") || isWord(w, i + 1, "NOVALIDATE"))
                validate = isWord(w, ++i, "VALIDATE") ? 1 : 0;
            setConstraintState(ctx, table, *c, enable, validate, false, a.offset);
            c = catalog::constraintById(ctx.db(), c->id);
            continue;
        }
        if (isWord(w, i, "INITIALLY") && i + 1 < w.size()) {
            ++i;
            column = QStringLiteral("defer_initial");
            value = w.at(i).text == QLatin1String("DEFERRED") ? QStringLiteral("DEFERRED")
                                                              : QStringLiteral("IMMEDIATE");
            if (value == QLatin1String("DEFERRED") && deferrable != QLatin1String("DEFERRABLE"))
                ctx.fail(2447, {}, a.offset);
        } else if (isWord(w, i, "RELY") || isWord(w, i, "NORELY")) {
            column = QStringLiteral("rely");
            value = isWord(w, i, "RELY") ? QStringLiteral("RELY") : QString();
        } else if (isWord(w, i, "VALIDATE") || isWord(w, i, "NOVALIDATE")) {
            column = QStringLiteral("validated");
            const bool validate = isWord(w, i, "VALIDATE");
            if (validate && c->status == QLatin1String("ENABLED"))
                validateConstraint(ctx, *c);
            value = validate ? QStringLiteral("VALIDATED") : QStringLiteral("NOT VALIDATED");
        } else if (isWord(w, i, "DEFERRABLE") || isWord(w, i, "NOT")) {
            ctx.fail(3001, {QStringLiteral("MODIFY CONSTRAINT ") + w.at(i).text}, a.offset);
        } else {
            ctx.fail(3001, {QStringLiteral("MODIFY CONSTRAINT ") + w.at(i).text}, a.offset);
        }
        SqlQuery u(ctx.db(), QStringLiteral("UPDATE \"q$constraints\" SET ") + column +
                                 QStringLiteral(" = ?2, last_change = ?3 WHERE con_id = ?1"));
        u.bind(1, c->id)
            .bind(2, value.isEmpty() ? QVariant() : QVariant(value))
            .bind(3, catalog::nowText())
            .run();
    }
}

void exec::tables::renameConstraint(ExecContext &ctx, const catalog::ObjectRow &table,
                                    const ast::AlterTableAction &a)
{
    if (a.names.empty())
        ctx.fail(2443, {}, a.offset);
    auto c = catalog::findConstraint(ctx.db(), table.owner, a.names.front().text);
    if (!c || c->tableId != table.id)
        ctx.fail(2443, {}, a.names.front().offset);
    if (catalog::findConstraint(ctx.db(), table.owner, a.newName.text))
        ctx.fail(2264, {}, a.newName.offset);
    // The engine's checks name the constraint in their messages: they are made again.
    const bool enabled = c->status == QLatin1String("ENABLED");
    if (enabled)
        dropConstraintTriggers(ctx, *c);
    if (c->indexId)
        noteOwnKeyIndex(ctx, c->indexId);
    SqlQuery u(ctx.db(), QStringLiteral("UPDATE \"q$constraints\" SET name = ?2, generated = 'USER NAME', "
                                        "last_change = ?3 WHERE con_id = ?1"));
    u.bind(1, c->id).bind(2, a.newName.text).bind(3, catalog::nowText()).run();
    c->name = a.newName.text;
    if (enabled && !table.temporary)
        createConstraintTriggers(ctx, *c);
}

void exec::tables::alterTableOption(ExecContext &ctx, const catalog::ObjectRow &table,
                                    const ast::AlterTableAction &a)
{
    const QList<Word> w = wordsOf(a.text);
    const QString first = w.isEmpty() ? QString() : w.first().text;
    static const QStringList storage = {QStringLiteral("PCTFREE"),   QStringLiteral("PCTUSED"),
                                        QStringLiteral("INITRANS"),  QStringLiteral("MAXTRANS"),
                                        QStringLiteral("STORAGE"),   QStringLiteral("COMPRESS"),
                                        QStringLiteral("NOCOMPRESS")};
    auto set = [&](const char *column, const QString &value) {
        SqlQuery u(ctx.db(), QStringLiteral("UPDATE \"q$tabinfo\" SET ") + QLatin1String(column) +
                                 QStringLiteral(" = ?2 WHERE obj_id = ?1"));
        u.bind(1, table.id).bind(2, value).run();
    };
    if ((first == QLatin1String("ENABLE") || first == QLatin1String("DISABLE")) && isWord(w, 1, "ALL") &&
        isWord(w, 2, "TRIGGERS")) {
        SqlQuery u(ctx.db(), QStringLiteral("UPDATE \"q$triggers\" SET status = ?2 WHERE base_obj_id = ?1"));
        u.bind(1, table.id)
            .bind(2,
                  first == QLatin1String("ENABLE") ? QStringLiteral("ENABLED") : QStringLiteral("DISABLED"))
            .run();
    } else if (first == QLatin1String("LOGGING") || first == QLatin1String("NOLOGGING")) {
        set("logging", first == QLatin1String("LOGGING") ? QStringLiteral("YES") : QStringLiteral("NO"));
    } else if (first == QLatin1String("CACHE") || first == QLatin1String("NOCACHE")) {
        set("cache", first == QLatin1String("CACHE") ? QStringLiteral("Y") : QStringLiteral("N"));
    } else if (first == QLatin1String("MONITORING") || first == QLatin1String("NOMONITORING")) {
        set("monitoring",
            first == QLatin1String("MONITORING") ? QStringLiteral("YES") : QStringLiteral("NO"));
    } else if (first == QLatin1String("PARALLEL") || first == QLatin1String("NOPARALLEL")) {
        set("degree", first == QLatin1String("PARALLEL") ? QStringLiteral("DEFAULT") : QStringLiteral("1"));
    } else if (first == QLatin1String("MOVE")) {
        for (int i = 1; i + 1 < w.size(); ++i) {
            if (isWord(w, i, "TABLESPACE")) {
                const QString ts = w.at(i + 1).text;
                checkTablespace(ctx.db(), ts, [&] { ctx.fail(959, {ts}, a.offset); });
                set("tablespace", ts);
            }
        }
    } else if (storage.contains(first)) {
        if (first == QLatin1String("COMPRESS") || first == QLatin1String("NOCOMPRESS"))
            set("compression",
                first == QLatin1String("COMPRESS") ? QStringLiteral("ENABLED") : QStringLiteral("DISABLED"));
    } else {
        ctx.fail(3001, {QStringLiteral("ALTER TABLE ") + a.text.simplified().section(u' ', 0, 1).toUpper()},
                 a.offset);
    }
}

// ---------------------------------------------------------------- indexes

void exec::tables::recordIndexOptions(ExecContext &ctx, qint64 indexId, const catalog::ObjectRow &table,
                                      const ast::CreateIndexStatement &s)
{
    bool functionBased = false;
    QStringList descend;
    for (const ast::IndexColumn &c : s.columns) {
        // A descending key is an expression of its column to Oracle.
        if (!(c.expr && c.expr->kind == ast::ExprKind::Column && c.expr->parts.size() == 1) || c.descending)
            functionBased = true;
        descend << (c.descending ? QStringLiteral("DESC") : QStringLiteral("ASC"));
    }
    if (s.bitmap && s.reverse)
        ctx.fail(2158, {}, s.offset);
    QString type = s.bitmap ? QStringLiteral("BITMAP") : QStringLiteral("NORMAL");
    if (functionBased)
        type = QStringLiteral("FUNCTION-BASED ") + type;
    if (s.reverse)
        type += QStringLiteral("/REV");
    SqlQuery q(ctx.db(),
               QStringLiteral("INSERT OR REPLACE INTO \"q$indinfo\"(obj_id, index_type, descend, logging, "
                              "degree) VALUES (?1, ?2, ?3, ?4, ?5)"));
    q.bind(1, indexId).bind(2, type).bind(3, descend.join(u'\n')).bind(4, storageLogging(s.ignoredClauses));
    q.bind(5, clausesMention(s.ignoredClauses, "PARALLEL") ? QStringLiteral("DEFAULT") : QStringLiteral("1"));
    q.run();
    if (!s.tablespace.isEmpty())
        checkTablespace(ctx.db(), s.tablespace.text,
                        [&] { ctx.fail(959, {s.tablespace.text}, s.tablespace.offset); });
    const auto account = catalog::findUser(ctx.db(), table.owner);
    const QString tablespace = s.tablespace.isEmpty()
                                   ? (account ? account->defaultTablespace : QStringLiteral("USERS"))
                                   : s.tablespace.text;
    {
        SqlQuery t(ctx.db(), QStringLiteral("UPDATE \"q$indexes\" SET tablespace = ?2 WHERE obj_id = ?1"));
        t.bind(1, indexId).bind(2, tablespace).run();
    }
    Partitioning p = partitioningOf(s.ignoredClauses, int(indexId % 100000));
    if (!p.present)
        return;
    if (p.locality == QLatin1String("LOCAL")) {
        // A local index follows the table's partitions: their names unless it names its own.
        SqlQuery head(
            ctx.db(),
            QStringLiteral("SELECT partitioning_type, key_count FROM \"q$partobj\" WHERE obj_id = ?1"));
        head.bind(1, table.id);
        if (!head.next())
            ctx.fail(14016, {}, s.offset);
        p.type = head.text(0);
        p.keyCount = int(head.integer(1));
        SqlQuery parts(ctx.db(),
                       QStringLiteral("SELECT name, high_value FROM \"q$partitions\" WHERE obj_id = ?1 "
                                      "ORDER BY position"));
        parts.bind(1, table.id);
        int k = 0;
        QList<PartitionDef> own = p.partitions;
        p.partitions.clear();
        while (parts.next()) {
            PartitionDef d{parts.text(0), parts.text(1), QString()};
            if (k < own.size()) {
                d.name = own.at(k).name;
                d.tablespace = own.at(k).tablespace;
            }
            p.partitions << d;
            ++k;
        }
    } else {
        p.locality = QStringLiteral("GLOBAL");
        if (p.type != QLatin1String("RANGE") && p.type != QLatin1String("HASH"))
            ctx.fail(14151, {}, s.offset);
    }
    for (const PartitionDef &d : p.partitions)
        checkTablespace(ctx.db(), d.tablespace, [&] { ctx.fail(959, {d.tablespace}, s.offset); });
    writePartitions(ctx.db(), indexId, p, tablespace);
    SqlQuery t(ctx.db(), QStringLiteral("UPDATE \"q$indexes\" SET tablespace = NULL WHERE obj_id = ?1"));
    t.bind(1, indexId).run();
}

void exec::tables::executeAlterIndex(ExecContext &ctx, const ast::Statement &s)
{
    const QList<Word> w = wordsOf(s.text);
    // ALTER INDEX [schema.]name ...
    if (w.size() < 3)
        ctx.fail(1418, {}, s.offset);
    const QString written = w.at(2).text;
    QString owner = ctx.schema();
    QString name = written;
    int i = 3;
    if (!w.at(2).quoted && written.contains(u'.')) {
        owner = written.section(u'.', 0, 0);
        name = written.section(u'.', 1);
        // OWNER."name": the owner's word takes the full stop, the quoted name follows.
        if (name.isEmpty() && w.size() > 3 && w.at(3).quoted) {
            name = w.at(3).text;
            i = 4;
        }
    } else if (isWord(w, 3, ".") && w.size() > 4) {
        owner = written;
        name = w.at(4).text;
        i = 5;
    } else if (w.size() > 4 && w.at(3).text == QLatin1String(".")) {
        owner = written;
        name = w.at(4).text;
        i = 5;
    }
    const auto index = catalog::findIndex(ctx.db(), owner, name);
    if (!index) {
        storage::refuseLobIndex(ctx, owner, name, s.offset);
        ctx.fail(1418, {}, s.offset);
    }
    if (owner != ctx.user())
        ctx.requireAnyPrivilegeOn(owner, QStringLiteral("ALTER ANY INDEX"), s.offset);
    auto setInfo = [&](const QString &assignments, const QVariantList &values) {
        sqlExec(ctx.db(),
                QStringLiteral("INSERT OR IGNORE INTO \"q$indinfo\"(obj_id) VALUES (%1)").arg(index->id));
        SqlQuery u(ctx.db(), QStringLiteral("UPDATE \"q$indinfo\" SET ") + assignments +
                                 QStringLiteral(" WHERE obj_id = ?1"));
        u.bind(1, index->id);
        for (int k = 0; k < values.size(); ++k)
            u.bind(k + 2, values.at(k));
        u.run();
    };
    if (isWord(w, i, "RENAME") && isWord(w, i + 1, "TO") && i + 2 < w.size()) {
        const QString to = w.at(i + 2).text;
        if (catalog::findIndex(ctx.db(), owner, to))
            ctx.fail(955, {}, s.offset);
        noteOwnKeyIndex(ctx, index->id);
        SqlQuery u(ctx.db(),
                   QStringLiteral("UPDATE \"q$objects\" SET name = ?2, last_ddl = ?3 WHERE obj_id = ?1"));
        u.bind(1, index->id).bind(2, to).bind(3, catalog::nowText()).run();
        return;
    }
    if (isWord(w, i, "REBUILD")) {
        QString partition;
        QString tablespace;
        for (int k = i + 1; k + 1 < w.size(); ++k) {
            if (isWord(w, k, "PARTITION"))
                partition = w.at(k + 1).text;
            else if (isWord(w, k, "TABLESPACE"))
                tablespace = w.at(k + 1).text;
        }
        checkTablespace(ctx.db(), tablespace, [&] { ctx.fail(959, {tablespace}, s.offset); });
        if (!partition.isEmpty()) {
            const QVariant found = sqlScalar(
                ctx.db(), QStringLiteral("SELECT 1 FROM \"q$partitions\" WHERE obj_id = ?1 AND name = ?2"),
                {index->id, partition});
            if (found.isNull())
                ctx.fail(2149, {}, s.offset);
            if (!tablespace.isEmpty()) {
                SqlQuery u(ctx.db(),
                           QStringLiteral("UPDATE \"q$partitions\" SET tablespace = ?3 WHERE obj_id = ?1 "
                                          "AND name = ?2"));
                u.bind(1, index->id).bind(2, partition).bind(3, tablespace).run();
            }
        } else {
            if (!sqlScalar(ctx.db(), QStringLiteral("SELECT 1 FROM \"q$partobj\" WHERE obj_id = ?1"),
                           {index->id})
                     .isNull())
                ctx.fail(14086, {}, s.offset);
            if (!tablespace.isEmpty()) {
                SqlQuery u(ctx.db(),
                           QStringLiteral("UPDATE \"q$indexes\" SET tablespace = ?2 WHERE obj_id = ?1"));
                u.bind(1, index->id).bind(2, tablespace).run();
            }
            sqlExec(ctx.db(), QStringLiteral("REINDEX ") + sqlIdent(index->storageName));
        }
        catalog::touchObject(ctx.db(), index->id);
        return;
    }
    if ((isWord(w, i, "MONITORING") || isWord(w, i, "NOMONITORING")) && isWord(w, i + 1, "USAGE")) {
        const QString now = QDateTime::currentDateTime().toString(QStringLiteral("MM/dd/yyyy HH:mm:ss"));
        if (isWord(w, i, "MONITORING"))
            setInfo(QStringLiteral(
                        "monitoring = 'YES', used = 'NO', start_monitoring = ?2, end_monitoring = NULL"),
                    {now});
        else
            setInfo(QStringLiteral("monitoring = 'NO', end_monitoring = ?2"), {now});
        return;
    }
    if (isWord(w, i, "LOGGING") || isWord(w, i, "NOLOGGING")) {
        setInfo(QStringLiteral("logging = ?2"),
                {isWord(w, i, "LOGGING") ? QStringLiteral("YES") : QStringLiteral("NO")});
        return;
    }
    if (isWord(w, i, "PARALLEL") || isWord(w, i, "NOPARALLEL")) {
        setInfo(QStringLiteral("degree = ?2"),
                {isWord(w, i, "PARALLEL") ? QStringLiteral("DEFAULT") : QStringLiteral("1")});
        return;
    }
    ctx.fail(3001, {QStringLiteral("ALTER INDEX ") + (i < w.size() ? w.at(i).text : QString())}, s.offset);
}

// ---------------------------------------------------------------- statistics

// ANALYZE and DBMS_STATS write the same figures from the real rows: the row count, and block
// figures of an 8K block (about 200 keys to a leaf block, 50 rows to a table block).

void exec::tables::deleteIndexStatistics(ExecContext &ctx, qint64 indexId)
{
    sqlExec(ctx.db(), QStringLiteral("INSERT OR IGNORE INTO \"q$indinfo\"(obj_id) VALUES (%1)").arg(indexId));
    SqlQuery u(ctx.db(),
               QStringLiteral("UPDATE \"q$indinfo\" SET blevel = NULL, leaf_blocks = NULL, "
                              "distinct_keys = NULL, avg_leaf_blocks_per_key = NULL, "
                              "avg_data_blocks_per_key = NULL, clustering_factor = NULL, num_rows = "
                              "NULL, sample_size = NULL, last_analyzed = NULL WHERE obj_id = ?1"));
    u.bind(1, indexId).run();
}

void exec::tables::writeIndexStatistics(ExecContext &ctx, qint64 indexId, const catalog::ObjectRow &table)
{
    sqlExec(ctx.db(), QStringLiteral("INSERT OR IGNORE INTO \"q$indinfo\"(obj_id) VALUES (%1)").arg(indexId));
    const QStringList columns =
        sqlScalar(ctx.db(), QStringLiteral("SELECT columns FROM \"q$indexes\" WHERE obj_id = ?1"), {indexId})
            .toString()
            .split(u'\n');
    const QList<ColumnInfo> tableColumns = catalog::columns(ctx.db(), table.id);
    QStringList terms;
    for (const QString &c : columns)
        for (const ColumnInfo &t : tableColumns)
            if (t.name == c)
                terms << sqlIdent(c);
    const QString storage = sqlIdent(table.storageName);
    qint64 rows = 0;
    qint64 distinct = 0;
    if (!table.temporary) {
        // A row whose key columns are all NULL has no entry in the index: it counts neither
        // as a row nor as a key.
        const QString keyed = terms.isEmpty() ? QString()
                                              : QStringLiteral(" WHERE ") +
                                                    terms.join(QStringLiteral(" IS NOT NULL OR ")) +
                                                    QStringLiteral(" IS NOT NULL");
        rows = sqlScalar(ctx.db(), QStringLiteral("SELECT COUNT(*) FROM ") + storage + keyed).toLongLong();
        distinct = terms.isEmpty()
                       ? rows
                       : sqlScalar(ctx.db(), QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT ") +
                                                 terms.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                                                 storage + keyed + QStringLiteral(")"))
                             .toLongLong();
    }
    const qint64 leafBlocks = rows == 0 ? 0 : (rows + 199) / 200;
    const qint64 dataBlocks = rows == 0 ? 0 : (rows + 49) / 50;
    SqlQuery u(ctx.db(),
               QStringLiteral("UPDATE \"q$indinfo\" SET blevel = ?2, leaf_blocks = ?3, distinct_keys = ?4, "
                              "avg_leaf_blocks_per_key = ?5, avg_data_blocks_per_key = ?6, "
                              "clustering_factor = ?7, num_rows = ?8, sample_size = ?8, last_analyzed = "
                              "?9 WHERE obj_id = ?1"));
    u.bind(1, indexId).bind(2, leafBlocks > 1 ? 1 : 0).bind(3, leafBlocks).bind(4, distinct);
    u.bind(5, distinct == 0 ? 0 : std::max<qint64>(1, leafBlocks / distinct));
    u.bind(6, distinct == 0 ? 0 : std::max<qint64>(1, dataBlocks / distinct));
    u.bind(7, dataBlocks).bind(8, rows).bind(9, catalog::nowText());
    u.run();
}

void exec::tables::deleteTableStatistics(ExecContext &ctx, qint64 tableId)
{
    sqlExec(ctx.db(), QStringLiteral("INSERT OR IGNORE INTO \"q$tabinfo\"(obj_id) VALUES (%1)").arg(tableId));
    SqlQuery u(ctx.db(),
               QStringLiteral("UPDATE \"q$tabinfo\" SET num_rows = NULL, blocks = NULL, empty_blocks = "
                              "NULL, avg_space = NULL, chain_cnt = NULL, avg_row_len = NULL, "
                              "avg_space_freelist_blocks = NULL, num_freelist_blocks = NULL, "
                              "sample_size = NULL, last_analyzed = NULL WHERE obj_id = ?1"));
    u.bind(1, tableId).run();
}

void exec::tables::writeTableStatistics(ExecContext &ctx, const catalog::ObjectRow &table,
                                        StatisticsWriter by)
{
    sqlExec(ctx.db(),
            QStringLiteral("INSERT OR IGNORE INTO \"q$tabinfo\"(obj_id) VALUES (%1)").arg(table.id));
    if (table.temporary)
        return; // each session has its own rows: nothing to count for all of them
    const QString storage = sqlIdent(table.storageName);
    QStringList lengths;
    for (const ColumnInfo &c : catalog::columns(ctx.db(), table.id))
        lengths << QStringLiteral("COALESCE(length(CAST(") + sqlIdent(c.name) +
                       QStringLiteral(" AS BLOB)), 0) + 1");
    SqlQuery q(ctx.db(), QStringLiteral("SELECT COUNT(*), COALESCE(AVG(") +
                             lengths.join(QStringLiteral(" + ")) + QStringLiteral("), 0) FROM ") + storage);
    q.next();
    const qint64 rows = q.integer(0);
    const qint64 rowLength = rows == 0 ? 0 : qint64(q.value(1).toDouble() + 3.5);
    const qint64 blocks = rows == 0 ? 0 : std::max<qint64>(1, (rows * rowLength + 7199) / 7200);
    if (by == StatisticsWriter::Analyze) {
        SqlQuery u(ctx.db(),
                   QStringLiteral("UPDATE \"q$tabinfo\" SET num_rows = ?2, blocks = ?3, empty_blocks = ?4, "
                                  "avg_space = ?5, chain_cnt = 0, avg_row_len = ?6, "
                                  "avg_space_freelist_blocks = 0, num_freelist_blocks = 0, sample_size = "
                                  "?2, last_analyzed = ?7 WHERE obj_id = ?1"));
        u.bind(1, table.id).bind(2, rows).bind(3, blocks).bind(4, rows == 0 ? 8 : 3);
        u.bind(5, blocks == 0 ? 8060 : std::max<qint64>(0, 8060 - (rows * rowLength) / blocks));
        u.bind(6, rowLength).bind(7, catalog::nowText());
        u.run();
        return;
    }
    // The optimizer's gathering does not measure free space or chained rows: a table never
    // analysed shows 0 there, one analysed before keeps what ANALYZE found.
    SqlQuery u(ctx.db(),
               QStringLiteral("UPDATE \"q$tabinfo\" SET num_rows = ?2, blocks = ?3, empty_blocks = "
                              "COALESCE(empty_blocks, 0), avg_space = COALESCE(avg_space, 0), chain_cnt = "
                              "COALESCE(chain_cnt, 0), avg_row_len = ?4, avg_space_freelist_blocks = "
                              "COALESCE(avg_space_freelist_blocks, 0), num_freelist_blocks = "
                              "COALESCE(num_freelist_blocks, 0), sample_size = ?2, last_analyzed = ?5 WHERE "
                              "obj_id = ?1"));
    u.bind(1, table.id).bind(2, rows).bind(3, blocks).bind(4, rowLength).bind(5, catalog::nowText());
    u.run();
}

// ---------------------------------------------------------------- ANALYZE

void exec::tables::executeAnalyze(ExecContext &ctx, const ast::Statement &s)
{
    const QList<Word> w = wordsOf(s.text);
    // ANALYZE TABLE|INDEX [schema.]name {COMPUTE|ESTIMATE|DELETE} STATISTICS ...
    if (w.size() < 3 || !(isWord(w, 1, "TABLE") || isWord(w, 1, "INDEX")))
        ctx.fail(3001, {QStringLiteral("ANALYZE ") + (w.size() > 1 ? w.at(1).text : QString())}, s.offset);
    const bool onTable = isWord(w, 1, "TABLE");
    QString owner = ctx.schema();
    QString name = w.at(2).text;
    int i = 3;
    if (!w.at(2).quoted && name.contains(u'.')) {
        owner = name.section(u'.', 0, 0);
        name = name.section(u'.', 1);
        // OWNER."name": the owner's word takes the full stop, the quoted name follows.
        if (name.isEmpty() && w.size() > 3 && w.at(3).quoted) {
            name = w.at(3).text;
            i = 4;
        }
    } else if (w.size() > 4 && w.at(3).text == QLatin1String(".")) {
        owner = name;
        name = w.at(4).text;
        i = 5;
    }
    QString action;
    if (i < w.size())
        action = w.at(i).text;
    if (!(action == QLatin1String("COMPUTE") || action == QLatin1String("ESTIMATE") ||
          action == QLatin1String("DELETE")) ||
        !isWord(w, i + 1, "STATISTICS"))
        ctx.fail(3001, {QStringLiteral("ANALYZE ... ") + action}, s.offset);
    const bool remove = action == QLatin1String("DELETE");

    if (onTable) {
        const auto object = catalog::findObject(ctx.db(), owner, name);
        if (!object || object->type != QLatin1String("TABLE"))
            ctx.fail(942, {}, s.offset);
        if (owner != ctx.user() && !ctx.isSys() && !ctx.hasPrivilege(QStringLiteral("ANALYZE ANY")))
            refuseOn(ctx, *object, s.offset);
        if (remove)
            deleteTableStatistics(ctx, object->id);
        else
            writeTableStatistics(ctx, *object, StatisticsWriter::Analyze);
        if (!object->temporary)
            for (const auto &index : catalog::indexesOf(ctx.db(), object->id)) {
                if (remove)
                    deleteIndexStatistics(ctx, index.id);
                else
                    writeIndexStatistics(ctx, index.id, *object);
            }
        return;
    }
    const auto index = catalog::findIndex(ctx.db(), owner, name);
    if (!index)
        ctx.fail(1418, {}, s.offset);
    if (owner != ctx.user())
        ctx.requirePrivilege(QStringLiteral("ANALYZE ANY"), s.offset);
    const qint64 tableId =
        sqlScalar(ctx.db(), QStringLiteral("SELECT table_id FROM \"q$indexes\" WHERE obj_id = ?1"),
                  {index->id})
            .toLongLong();
    if (remove)
        deleteIndexStatistics(ctx, index->id);
    else if (const auto table = catalog::objectById(ctx.db(), tableId))
        writeIndexStatistics(ctx, index->id, *table);
}

} // namespace engine
