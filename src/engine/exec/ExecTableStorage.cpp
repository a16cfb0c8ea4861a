// Nested-table storage and the names of LOB segments and indexes. A nested-table column's
// values stay opaque in the parent's row; its storage table is recorded as Oracle lists it
// (DBA_NESTED_TABLES, DBA_TABLES.NESTED) and refuses direct use as Oracle does.

#include "engine/exec/ExecTableStorage.h"

#include "engine/exec/ExecTables.h"

namespace engine {

using exec::ExecContext;

namespace {

const char *const kStorageSchema = R"SQL(
CREATE TABLE "q$nested_tables"(storage_id INTEGER PRIMARY KEY, parent_id INTEGER NOT NULL,
    column_name TEXT NOT NULL, type_owner TEXT NOT NULL, type_name TEXT NOT NULL,
    storage_spec TEXT NOT NULL, return_type TEXT NOT NULL);
CREATE INDEX "q$nested_tables_parent" ON "q$nested_tables"(parent_id);
CREATE TRIGGER "q$nested_tables_drop" AFTER DELETE ON "q$objects" BEGIN
    DELETE FROM "q$nested_tables" WHERE storage_id = OLD.obj_id;
END;
)SQL";

struct NestedColumn
{
    QString column, typeOwner, typeName;
    qint64 typeId = 0;
};

// The table's columns whose type is a nested-table collection type.
QList<NestedColumn> nestedColumnsOf(sqlite3 *db, qint64 tableId)
{
    SqlQuery q(db,
               QStringLiteral("SELECT ct.column_name, ct.type_owner, ct.type_name, o.obj_id FROM "
                              "\"q$column_types\" ct JOIN \"q$objects\" o ON o.owner = ct.type_owner AND "
                              "o.name = ct.type_name AND o.type = 'TYPE' JOIN \"q$types\" t ON t.obj_id = "
                              "o.obj_id WHERE ct.obj_id = ?1 AND ct.type_mod IS NULL AND t.coll_type = "
                              "'TABLE'"));
    q.bind(1, tableId);
    QList<NestedColumn> out;
    while (q.next())
        out.append({q.text(0), q.text(1), q.text(2), q.integer(3)});
    return out;
}

// The storage table's columns: COLUMN_VALUE for elements of a built-in type, the attributes
// of an object element.
std::vector<ast::ColumnDef> storageColumns(ExecContext &ctx, qint64 collectionTypeId, int offset)
{
    std::vector<ast::ColumnDef> columns;
    SqlQuery e(ctx.db(), QStringLiteral("SELECT elem_type_mod, elem_type_owner, elem_type_name, elem_length, "
                                        "elem_precision, elem_scale FROM \"q$types\" WHERE obj_id = ?1"));
    e.bind(1, collectionTypeId);
    if (!e.next())
        ctx.fail(22912, {}, offset);
    if (!e.isNull(0))
        ctx.fail(3001, {QStringLiteral("nested table of REF")}, offset);
    if (e.isNull(1)) {
        ast::ColumnDef c;
        c.name.text = QStringLiteral("COLUMN_VALUE");
        c.offset = offset;
        c.type = exec::storage::attributeType(e.text(2), e.value(3), e.value(4), e.value(5), offset);
        columns.push_back(std::move(c));
        return columns;
    }
    const auto element = catalog::findObject(ctx.db(), e.text(1), e.text(2));
    if (!element || element->type != QLatin1String("TYPE"))
        ctx.fail(902, {}, offset);
    e.reset();
    SqlQuery a(ctx.db(),
               QStringLiteral("SELECT name, type_mod, type_owner, type_name, length, precision, scale "
                              "FROM \"q$type_attrs\" WHERE obj_id = ?1 ORDER BY attr_no"));
    a.bind(1, element->id);
    while (a.next()) {
        if (!a.isNull(1) || !a.isNull(2))
            ctx.fail(3001, {QStringLiteral("nested table of objects with object attributes")}, offset);
        ast::ColumnDef c;
        c.name.text = a.text(0);
        c.offset = offset;
        c.type = exec::storage::attributeType(a.text(3), a.value(4), a.value(5), a.value(6), offset);
        columns.push_back(std::move(c));
    }
    if (columns.empty())
        ctx.fail(22912, {}, offset);
    return columns;
}

} // namespace

void catalog::bootstrapStorage(sqlite3 *db)
{
    sqlExec(db, QString::fromUtf8(kStorageSchema));
}

bool catalog::isNestedStorage(sqlite3 *db, qint64 tableId)
{
    return !sqlScalar(db, QStringLiteral("SELECT 1 FROM \"q$nested_tables\" WHERE storage_id = ?1"),
                      {tableId})
                .isNull();
}

void exec::storage::createNestedTables(ExecContext &ctx, const ast::CreateTableStatement &s)
{
    const QString owner = ctx.schemaOf(s.name);
    const auto table = catalog::findObject(ctx.db(), owner, s.name.last().text);
    if (!table || table->type != QLatin1String("TABLE"))
        return;
    const QList<NestedColumn> nested = nestedColumnsOf(ctx.db(), table->id);
    const QList<ColumnInfo> columns = catalog::columns(ctx.db(), table->id);
    QSet<QString> stored;
    for (const ast::NestedTableClause &n : s.nestedTables) {
        bool exists = false;
        for (const ColumnInfo &c : columns)
            exists = exists || c.name == n.column.text;
        if (!exists)
            ctx.fail(904, {n.column.text}, n.column.offset);
        const NestedColumn *column = nullptr;
        for (const NestedColumn &c : nested)
            if (c.column == n.column.text)
                column = &c;
        if (!column)
            ctx.fail(22912, {}, n.column.offset);
        if (stored.contains(n.column.text))
            ctx.fail(957, {}, n.column.offset);
        stored.insert(n.column.text);

        ast::CreateTableStatement storage;
        storage.offset = n.storage.offset;
        storage.text = s.text;
        storage.name.parts = {ast::Name{owner, true, n.storage.offset}, n.storage};
        storage.name.offset = n.storage.offset;
        storage.tablespace = s.tablespace;
        storage.columns = storageColumns(ctx, column->typeId, n.column.offset);
        tables::executeCreateTable(ctx, storage);
        const auto created = catalog::findObject(ctx.db(), owner, n.storage.text);
        if (!created)
            ctx.fail(942, {}, n.storage.offset);
        SqlQuery q(
            ctx.db(),
            QStringLiteral("INSERT INTO \"q$nested_tables\"(storage_id, parent_id, column_name, type_owner, "
                           "type_name, storage_spec, return_type) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"));
        q.bind(1, created->id).bind(2, table->id).bind(3, n.column.text).bind(4, column->typeOwner);
        q.bind(5, column->typeName);
        q.bind(6, n.userSpecified ? QStringLiteral("USER_SPECIFIED") : QStringLiteral("DEFAULT"));
        q.bind(7, n.locator ? QStringLiteral("LOCATOR") : QStringLiteral("VALUE")).run();
    }
    for (const NestedColumn &c : nested) {
        if (stored.contains(c.column))
            continue;
        int offset = s.offset;
        for (const ast::ColumnDef &d : s.columns)
            if (d.name.text == c.column)
                offset = d.offset;
        ctx.fail(22913, {}, offset);
    }
}

void exec::storage::dropNestedTablesOf(ExecContext &ctx, qint64 parentId)
{
    QList<qint64> ids;
    {
        SqlQuery q(ctx.db(),
                   QStringLiteral("SELECT storage_id FROM \"q$nested_tables\" WHERE parent_id = ?1"));
        q.bind(1, parentId);
        while (q.next())
            ids.append(q.integer(0));
    }
    for (qint64 id : std::as_const(ids))
        if (const auto storage = catalog::objectById(ctx.db(), id))
            tables::dropTableObject(ctx, *storage, true);
}

void exec::storage::refuseNestedStorageDrop(ExecContext &ctx, qint64 tableId, int offset)
{
    if (catalog::isNestedStorage(ctx.db(), tableId))
        ctx.fail(22914, {}, offset);
}

void exec::storage::refuseLobIndex(ExecContext &ctx, const QString &owner, const QString &name, int offset)
{
    if (!name.startsWith(QLatin1String("SYS_IL")))
        return;
    if (!sqlScalar(
             ctx.db(),
             QStringLiteral("SELECT 1 FROM \"q$objects\" o JOIN \"q$columns\" c ON c.obj_id = o.obj_id WHERE "
                            "o.owner = ?1 AND o.type = 'TABLE' AND c.type_name IN ('CLOB', 'NCLOB', "
                            "'BLOB') AND printf('SYS_IL%010dC%05d$$', o.obj_id, c.column_id) = ?2"),
             {owner, name})
             .isNull())
        ctx.fail(22864, {}, offset);
}

ast::DataType exec::storage::attributeType(const QString &name, const QVariant &length,
                                           const QVariant &precision, const QVariant &scale, int offset)
{
    ast::DataType t;
    t.name = name;
    t.length = length.isNull() ? -1 : length.toInt();
    t.precision = precision.isNull() ? -1 : precision.toInt();
    if (name.startsWith(QLatin1String("TIMESTAMP"))) {
        // The dictionary keeps a timestamp's fractional digits as its scale; a column takes them
        // as its fraction, which a table's DDL reads.
        t.fraction = scale.isNull() ? -1 : scale.toInt();
    } else {
        t.scale = scale.isNull() ? -1 : scale.toInt();
        t.scaleGiven = !scale.isNull();
    }
    if (t.name == QLatin1String("INTEGER")) {
        t.name = QStringLiteral("NUMBER");
        t.scale = 0;
    }
    t.text = t.name;
    t.offset = offset;
    return t;
}

} // namespace engine
