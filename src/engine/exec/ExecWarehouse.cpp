// Materialized views and dimensions. A materialized view is its container table (made from
// its query as CREATE TABLE ... AS SELECT makes one, or the table ON PREBUILT TABLE names)
// and an object of its own type that keeps the query and its options (DBA_MVIEWS). Nothing
// refreshes it or rewrites queries to it: its rows are those of its build. A dimension is
// recorded with its text once the tables its levels name are found (DBA_DIMENSIONS).

#include "engine/exec/ExecWarehouse.h"

#include "engine/exec/ExecObjects.h"
#include "engine/exec/ExecTables.h"

namespace engine {

namespace {

// Materialized views have a namespace of their own: the container table keeps the name.
constexpr int kMviewNamespace = 19;

std::optional<catalog::ObjectRow> findMview(sqlite3 *db, const QString &owner, const QString &name)
{
    const QVariant id =
        sqlScalar(db,
                  QStringLiteral("SELECT obj_id FROM \"q$objects\" WHERE owner = ?1 AND name = ?2 "
                                 "AND type = 'MATERIALIZED VIEW'"),
                  {owner, name});
    if (id.isNull())
        return std::nullopt;
    return catalog::objectById(db, id.toLongLong());
}

} // namespace

void exec::warehouse::createMaterializedView(ExecContext &ctx, const ast::ObjectDdlStatement &s)
{
    sqlite3 *db = ctx.db();
    const QString owner = ctx.schemaOf(s.name);
    const QString name = s.name.last().text;
    ctx.requireCreateIn(owner, QStringLiteral("CREATE MATERIALIZED VIEW"),
                        QStringLiteral("CREATE ANY MATERIALIZED VIEW"), s.offset);
    catalog::ensureWarehouseTables(db);
    const bool prebuilt = s.options.contains(QStringLiteral("PREBUILT"));
    ast::SelectStatement select;
    select.query = s.query;
    select.text = s.text;
    // The query is the owner's, as a view's is: what it reads needs the owner's direct grants.
    Translation query;
    ctx.runAs(owner, ExecContext::Rights::ViewOwner, [&] { query = translate(select, ctx.resolver()); });
    if (!query.parameterNames.isEmpty())
        ctx.fail(1027, {}, s.offset);

    qint64 container = 0;
    if (prebuilt) {
        const auto table = catalog::findObject(db, owner, name);
        if (!table || table->type != QLatin1String("TABLE"))
            ctx.fail(12059, {owner, name}, s.name.offset);
        if (!sqlScalar(db, QStringLiteral("SELECT 1 FROM \"q$mviews\" WHERE container_id = ?1"), {table->id})
                 .isNull())
            ctx.fail(32334, {}, s.name.offset);
        // the query's columns are the table's, by name
        const QList<ColumnInfo> columns = catalog::columns(db, table->id);
        QSet<QString> names;
        for (const ColumnInfo &c : columns)
            names.insert(c.name);
        for (int i = 0; i < query.columns.size(); ++i) {
            const QString column =
                i < int(s.columnNames.size()) ? s.columnNames[size_t(i)].text : query.columns[i].name;
            if (!names.contains(column))
                ctx.fail(12060, {}, s.offset);
        }
        container = table->id;
    } else {
        ast::CreateTableStatement table;
        table.offset = s.offset;
        table.text = s.text;
        table.name = s.name;
        table.asQuery = s.query;
        for (const ast::Name &n : s.columnNames) {
            ast::ColumnDef c;
            c.name = n;
            c.offset = n.offset;
            table.columns.push_back(c);
        }
        tables::executeCreateTable(ctx, table);
        const auto made = catalog::findObject(db, owner, name);
        if (!made)
            ctx.fail(942, {}, s.name.offset);
        container = made->id;
        if (s.options.contains(QStringLiteral("DEFERRED")))
            sqlExec(db, QStringLiteral("DELETE FROM ") + sqlIdent(made->storageName));
    }

    const qint64 id =
        catalog::addObject(db, owner, name, QStringLiteral("MATERIALIZED VIEW"), QString(), kMviewNamespace);
    auto option = [&](const QStringList &choices, const QString &otherwise) {
        for (const QString &c : choices)
            if (s.options.contains(c))
                return c.section(u' ', -1);
        return otherwise;
    };
    const QString build = prebuilt ? QStringLiteral("PREBUILT")
                                   : option({QStringLiteral("DEFERRED")}, QStringLiteral("IMMEDIATE"));
    SqlQuery q(db, QStringLiteral("INSERT INTO \"q$mviews\"(obj_id, container_id, query, build_mode, "
                                  "refresh_method, refresh_mode, rewrite_enabled, updatable, last_refresh) "
                                  "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"));
    q.bind(1, id).bind(2, container).bind(3, s.queryText).bind(4, build);
    q.bind(5, s.options.contains(QStringLiteral("NEVER REFRESH"))
                  ? QStringLiteral("NEVER")
                  : option({QStringLiteral("REFRESH FAST"), QStringLiteral("REFRESH COMPLETE"),
                            QStringLiteral("REFRESH FORCE")},
                           QStringLiteral("FORCE")));
    q.bind(6, s.options.contains(QStringLiteral("NEVER REFRESH"))
                  ? QStringLiteral("NEVER")
                  : option({QStringLiteral("ON COMMIT"), QStringLiteral("ON DEMAND")},
                           QStringLiteral("DEMAND")));
    q.bind(7,
           s.options.contains(QStringLiteral("QUERY REWRITE")) ? QStringLiteral("Y") : QStringLiteral("N"));
    q.bind(8, s.options.contains(QStringLiteral("FOR UPDATE")) ? QStringLiteral("Y") : QStringLiteral("N"));
    q.bind(9, build == QLatin1String("IMMEDIATE") ? QVariant(catalog::nowText()) : QVariant());
    q.run();
    objects::recordDependencies(ctx, id, query.tables);
}

void exec::warehouse::createDimension(ExecContext &ctx, const ast::ObjectDdlStatement &s)
{
    sqlite3 *db = ctx.db();
    const QString owner = ctx.schemaOf(s.name);
    const QString name = s.name.last().text;
    ctx.requireCreateIn(owner, QStringLiteral("CREATE DIMENSION"), QStringLiteral("CREATE ANY DIMENSION"),
                        s.offset);
    catalog::ensureWarehouseTables(db);
    tables::checkNameFree(ctx, owner, name, s.name.offset);
    // a level's table is in the dimension's schema unless named with its own
    QList<TableRef> references;
    ctx.runAs(owner, ExecContext::Rights::ViewOwner, [&] {
        for (const ast::QualifiedName &t : s.tables) {
            const TableRef ref = ctx.resolver().resolveTable(t.parts.size() > 1 ? t.parts[0].text : QString(),
                                                             t.last().text, Privilege::Select, t.offset);
            if (ref.kind != QLatin1String("TABLE"))
                ctx.fail(942, {}, t.offset);
            references.append(ref);
        }
    });
    const qint64 id = catalog::addObject(db, owner, name, QStringLiteral("DIMENSION"), QString(), 1);
    SqlQuery q(db, QStringLiteral("INSERT INTO \"q$dimensions\"(obj_id, text) VALUES (?1, ?2)"));
    q.bind(1, id).bind(2, s.text.trimmed()).run();
    objects::recordDependencies(ctx, id, references);
}

bool exec::warehouse::dropWarehouseObject(ExecContext &ctx, const ast::DropStatement &s)
{
    sqlite3 *db = ctx.db();
    const QString type = s.objectType;
    const QString owner = ctx.schemaOf(s.name);
    const QString name = s.name.last().text;
    if (type == QLatin1String("TABLE")) {
        // a materialized view's table goes with the materialized view only
        const auto table = catalog::findObject(db, owner, name);
        const bool mviews =
            !sqlScalar(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'q$mviews'")).isNull();
        if (table && mviews &&
            !sqlScalar(
                 db,
                 QStringLiteral("SELECT 1 FROM \"q$mviews\" m JOIN \"q$objects\" o ON o.obj_id = m.obj_id "
                                "WHERE m.container_id = ?1 AND o.name = ?2"),
                 {table->id, name})
                 .isNull())
            ctx.fail(12083, {owner, name}, s.name.offset);
        return false;
    }
    if (type == QLatin1String("MATERIALIZED VIEW LOG")) {
        dropMviewLog(ctx, s);
        return true;
    }
    if (type == QLatin1String("MATERIALIZED VIEW")) {
        const auto mview = findMview(db, owner, name);
        if (!mview)
            ctx.fail(12003, {owner, name}, s.name.offset);
        if (owner != ctx.user())
            ctx.requirePrivilege(QStringLiteral("DROP ANY MATERIALIZED VIEW"), s.offset);
        const qint64 container =
            sqlScalar(db, QStringLiteral("SELECT container_id FROM \"q$mviews\" WHERE obj_id = ?1"),
                      {mview->id})
                .toLongLong();
        const bool keep =
            s.preserveTable ||
            sqlScalar(db, QStringLiteral("SELECT build_mode FROM \"q$mviews\" WHERE obj_id = ?1"),
                      {mview->id})
                    .toString() == QLatin1String("PREBUILT");
        sqlExec(db, QStringLiteral("DELETE FROM \"q$dependencies\" WHERE obj_id = ") +
                        QString::number(mview->id) +
                        QStringLiteral("; DELETE FROM \"q$objects\" WHERE obj_id = ") +
                        QString::number(mview->id));
        if (!keep)
            if (const auto table = catalog::objectById(db, container))
                tables::dropTableObject(ctx, *table, true);
        return true;
    }
    if (type == QLatin1String("DIMENSION")) {
        const auto dimension = catalog::findObject(db, owner, name);
        if (!dimension || dimension->type != QLatin1String("DIMENSION"))
            ctx.fail(30333, {}, s.name.offset);
        if (owner != ctx.user())
            ctx.requirePrivilege(QStringLiteral("DROP ANY DIMENSION"), s.offset);
        sqlExec(db, QStringLiteral("DELETE FROM \"q$dependencies\" WHERE obj_id = ") +
                        QString::number(dimension->id) +
                        QStringLiteral("; DELETE FROM \"q$objects\" WHERE obj_id = ") +
                        QString::number(dimension->id));
        return true;
    }
    return false;
}

} // namespace engine
