// ENABLE / DISABLE with VALIDATE / NOVALIDATE, from ALTER TABLE ... ENABLE|DISABLE and
// ALTER TABLE ... MODIFY CONSTRAINT: which rows are checked, and what DML stays allowed.
//
// ENABLE VALIDATE checks every row; ENABLE NOVALIDATE checks new and changed rows only.
// DISABLE NOVALIDATE checks nothing. DISABLE VALIDATE keeps the rows valid by refusing
// every change that could break the constraint (ORA-25128).

#include "engine/exec/ExecTables.h"

#include <QSet>

#include <sqlite3.h>

namespace engine {

namespace {

QString guardRaise(const catalog::ConstraintRow &c)
{
    return QStringLiteral("SELECT RAISE(ABORT, ") +
           sqlLiteral(QStringLiteral("Q$25128:") + c.owner + u'.' + c.name) + QStringLiteral(");");
}

QString validatedState(exec::ExecContext &ctx, qint64 constraintId)
{
    return sqlScalar(ctx.db(), QStringLiteral("SELECT validated FROM \"q$constraints\" WHERE con_id = ?1"),
                     {constraintId})
        .toString();
}

} // namespace

QString exec::tables::keyEnforcementIndex(qint64 constraintId)
{
    return QStringLiteral("q$ke") + QString::number(constraintId);
}

qint64 exec::tables::keyIndexFor(ExecContext &ctx, qint64 tableId, const QStringList &columns)
{
    // The index of exactly the key first, else one whose leading columns are the key's.
    const QList<catalog::IndexRow> indexes = catalog::indexesOf(ctx.db(), tableId);
    for (const auto &index : indexes)
        if (index.columns == columns)
            return index.id;
    const QSet<QString> key(columns.begin(), columns.end());
    for (const auto &index : indexes)
        if (index.columns.size() >= columns.size()) {
            const QStringList leading = index.columns.mid(0, columns.size());
            if (QSet<QString>(leading.begin(), leading.end()) == key)
                return index.id;
        }
    return 0;
}

qint64 exec::tables::keyIndexNamed(ExecContext &ctx, const catalog::ObjectRow &table,
                                   const ast::QualifiedName &name, const QStringList &columns)
{
    const QString owner = name.parts.size() > 1 ? name.parts.front().text : table.owner;
    const auto index = catalog::findIndex(ctx.db(), owner, name.last().text);
    if (!index)
        ctx.fail(1418, {}, name.offset);
    for (const auto &row : catalog::indexesOf(ctx.db(), table.id)) {
        if (row.id != index->id)
            continue;
        if (row.columns.size() < columns.size())
            break;
        const QStringList leading = row.columns.mid(0, columns.size());
        if (QSet<QString>(leading.begin(), leading.end()) != QSet<QString>(columns.begin(), columns.end()))
            break;
        return row.id;
    }
    ctx.fail(14196, {}, name.offset);
}

void exec::tables::enforceKey(ExecContext &ctx, const catalog::ObjectRow &table,
                              const catalog::ConstraintRow &c, int offset)
{
    // An index of more columns, or a non-unique one, serves the key in the dictionary; the
    // uniqueness itself is kept by an index of the engine's own.
    for (const auto &index : catalog::indexesOf(ctx.db(), table.id))
        if (index.id == c.indexId && index.unique && index.columns == c.columns)
            return;
    const QString body =
        keyIndexBody(catalog::columns(ctx.db(), table.id), c.columns, c.type == QLatin1String("P"));
    const QByteArray sql =
        (QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS ") + sqlIdent(keyEnforcementIndex(c.id)) +
         QStringLiteral(" ON ") + sqlIdent(table.storageName) + u' ' + body)
            .toUtf8();
    if (sqlite3_exec(ctx.db(), sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        ctx.fail(c.type == QLatin1String("P") ? 2437 : 2299, {c.owner + u'.' + c.name}, offset);
}

void exec::tables::createDisabledValidatedGuard(ExecContext &ctx, const catalog::ConstraintRow &c)
{
    const auto table = catalog::objectById(ctx.db(), c.tableId);
    if (!table || table->temporary)
        return;
    const QString base = QStringLiteral("q$c") + QString::number(c.id) + QStringLiteral("_g");
    const QString storage = sqlIdent(table->storageName);
    QString columns;
    for (const QString &column : c.columns)
        columns += (columns.isEmpty() ? QString() : QStringLiteral(", ")) + sqlIdent(column);
    sqlExec(ctx.db(), QStringLiteral("CREATE TRIGGER ") + sqlIdent(base + u'i') +
                          QStringLiteral(" BEFORE INSERT ON ") + storage + QStringLiteral(" BEGIN ") +
                          guardRaise(c) + QStringLiteral(" END"));
    sqlExec(ctx.db(), QStringLiteral("CREATE TRIGGER ") + sqlIdent(base + u'u') +
                          QStringLiteral(" BEFORE UPDATE ") +
                          (columns.isEmpty() ? QString() : QStringLiteral("OF ") + columns + u' ') +
                          QStringLiteral("ON ") + storage + QStringLiteral(" BEGIN ") + guardRaise(c) +
                          QStringLiteral(" END"));
    sqlExec(ctx.db(), QStringLiteral("CREATE TRIGGER ") + sqlIdent(base + u'd') +
                          QStringLiteral(" BEFORE DELETE ON ") + storage + QStringLiteral(" BEGIN ") +
                          guardRaise(c) + QStringLiteral(" END"));
}

void exec::tables::setConstraintState(ExecContext &ctx, const catalog::ObjectRow &table,
                                      catalog::ConstraintRow c, bool enable, int validate, bool cascade,
                                      int offset)
{
    const bool key = c.type == QLatin1String("P") || c.type == QLatin1String("U");
    const bool wasEnabled = c.status == QLatin1String("ENABLED");
    const bool wasValidated = validatedState(ctx, c.id) == QLatin1String("VALIDATED");
    // Without the word, ENABLE means VALIDATE and DISABLE means NOVALIDATE.
    const bool validated = validate < 0 ? enable : validate == 1;

    if (enable) {
        if (!wasEnabled) {
            dropConstraintTriggers(ctx, c); // the guard of DISABLE VALIDATE
            if (key && !c.indexId) {
                // An index that leads with the key serves again, else the key gets its own.
                c.indexId = keyIndexFor(ctx, table.id, c.columns);
                if (!c.indexId)
                    c.indexId = createKeyIndex(ctx, table, c.name, c.columns, c.generated,
                                               c.type == QLatin1String("P") ? 2437 : 2299, offset);
                SqlQuery u(ctx.db(),
                           QStringLiteral("UPDATE \"q$constraints\" SET index_id = ?2 WHERE con_id = ?1"));
                u.bind(1, c.id).bind(2, c.indexId).run();
            }
            if (key)
                enforceKey(ctx, table, c, offset);
        }
        if (validated && !(wasEnabled && wasValidated))
            validateConstraint(ctx, c);
        if (!wasEnabled)
            createConstraintTriggers(ctx, c);
    } else {
        if (validated && !wasValidated)
            validateConstraint(ctx, c);
        if (wasEnabled && key) {
            QList<catalog::ConstraintRow> children;
            for (const auto &fk : catalog::referencingConstraints(ctx.db(), table.id))
                if (fk.refConstraintId == c.id && fk.status == QLatin1String("ENABLED"))
                    children.append(fk);
            if (!children.isEmpty() && !cascade)
                ctx.fail(2297, {c.owner + u'.' + c.name}, offset);
            // CASCADE disables the foreign keys that rest on the key.
            for (const auto &fk : std::as_const(children)) {
                dropConstraintTriggers(ctx, fk);
                SqlQuery u(ctx.db(),
                           QStringLiteral("UPDATE \"q$constraints\" SET status = 'DISABLED', validated = "
                                          "'NOT VALIDATED', last_change = ?2 WHERE con_id = ?1"));
                u.bind(1, fk.id).bind(2, catalog::nowText()).run();
            }
            dropKeyIndex(ctx, c);
        }
        dropConstraintTriggers(ctx, c);
        if (validated)
            createDisabledValidatedGuard(ctx, c);
    }
    SqlQuery u(ctx.db(),
               QStringLiteral("UPDATE \"q$constraints\" SET status = ?2, validated = ?3, last_change = ?4 "
                              "WHERE con_id = ?1"));
    u.bind(1, c.id).bind(2, enable ? QStringLiteral("ENABLED") : QStringLiteral("DISABLED"));
    u.bind(3, validated ? QStringLiteral("VALIDATED") : QStringLiteral("NOT VALIDATED"));
    u.bind(4, catalog::nowText()).run();
}

} // namespace engine
