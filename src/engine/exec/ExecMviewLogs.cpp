// CREATE and DROP MATERIALIZED VIEW LOG. A log is recorded with what it keeps (ROWID,
// PRIMARY KEY, OBJECT ID, SEQUENCE, filter columns, new values) and listed in *_MVIEW_LOGS;
// no materialized view here refreshes fast, so nothing is written to it.

#include "engine/catalog/Catalog.h"
#include "engine/exec/ExecWarehouse.h"

namespace engine {

void exec::warehouse::createMviewLog(ExecContext &ctx, const ast::ObjectDdlStatement &s)
{
    sqlite3 *db = ctx.db();
    const QString owner = ctx.schemaOf(s.name);
    const QString name = s.name.last().text;
    const auto table = catalog::findObject(db, owner, name);
    if (!table || table->type != QLatin1String("TABLE"))
        ctx.fail(942, {}, s.name.offset);
    ctx.requireCreateIn(owner, QStringLiteral("CREATE TABLE"), QStringLiteral("CREATE ANY TABLE"), s.offset);
    catalog::ensureWarehouseTables(db);
    if (!sqlScalar(db, QStringLiteral("SELECT 1 FROM \"q$mview_logs\" WHERE table_id = ?1"), {table->id})
             .isNull())
        ctx.fail(12000, {name}, s.name.offset);
    const bool rowid = s.options.contains(QStringLiteral("ROWID"));
    const bool objectId = s.options.contains(QStringLiteral("OBJECT ID"));
    // PRIMARY KEY is what a log keeps when WITH names neither ROWID nor OBJECT ID
    const bool primaryKey = s.options.contains(QStringLiteral("PRIMARY KEY")) || (!rowid && !objectId);
    if (primaryKey &&
        sqlScalar(db, QStringLiteral("SELECT 1 FROM \"q$constraints\" WHERE table_id = ?1 AND type = 'P'"),
                  {table->id})
            .isNull())
        ctx.fail(12014, {name}, s.name.offset);
    QStringList known;
    for (const ColumnInfo &c : catalog::columns(db, table->id))
        known << c.name;
    for (const ast::Name &c : s.columnNames)
        if (!known.contains(c.text))
            ctx.fail(904, {QLatin1Char('"') + c.text + QLatin1Char('"')}, c.offset);
    auto yesNo = [](bool b) { return b ? QStringLiteral("YES") : QStringLiteral("NO"); };
    SqlQuery q(db,
               QStringLiteral("INSERT INTO \"q$mview_logs\"(table_id, rowids, primary_key, object_id, "
                              "filter_columns, sequence, new_values) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"));
    q.bind(1, table->id).bind(2, yesNo(rowid)).bind(3, yesNo(primaryKey)).bind(4, yesNo(objectId));
    q.bind(5, yesNo(!s.columnNames.empty())).bind(6, yesNo(s.options.contains(QStringLiteral("SEQUENCE"))));
    q.bind(7, yesNo(s.options.contains(QStringLiteral("INCLUDING NEW VALUES")))).run();
}

void exec::warehouse::dropMviewLog(ExecContext &ctx, const ast::DropStatement &s)
{
    sqlite3 *db = ctx.db();
    const QString owner = ctx.schemaOf(s.name);
    const QString name = s.name.last().text;
    const auto table = catalog::findObject(db, owner, name);
    if (!table || table->type != QLatin1String("TABLE"))
        ctx.fail(942, {}, s.name.offset);
    if (owner != ctx.user())
        ctx.requirePrivilege(QStringLiteral("DROP ANY TABLE"), s.offset);
    catalog::ensureWarehouseTables(db);
    if (sqlScalar(db, QStringLiteral("SELECT 1 FROM \"q$mview_logs\" WHERE table_id = ?1"), {table->id})
            .isNull())
        ctx.fail(12002, {owner, name}, s.name.offset);
    SqlQuery q(db, QStringLiteral("DELETE FROM \"q$mview_logs\" WHERE table_id = ?1"));
    q.bind(1, table->id).run();
}

} // namespace engine
