// The native package bodies' entry and DBMS_STATS: optimizer statistics gathered from the real
// rows by the writer ANALYZE uses, and deleted again.

#include "engine/exec/BuiltinPackageCalls.h"
#include "engine/exec/BuiltinPackageSupport.h"
#include "engine/exec/ExecTables.h"

namespace engine::exec {

namespace builtin {

const BuiltinCallArg *Arguments::find(const char *name) const
{
    for (const BuiltinCallArg &a : m_args)
        if (a.name == QLatin1String(name))
            return &a;
    return nullptr;
}

std::optional<QString> Arguments::text(const char *name) const
{
    const BuiltinCallArg *a = find(name);
    if (!a || !a->text || a->text->isEmpty()) // '' is NULL
        return std::nullopt;
    return a->text;
}

bool Arguments::given(const char *name) const
{
    return find(name) != nullptr;
}

bool Arguments::boolean(const char *name, bool byDefault) const
{
    const BuiltinCallArg *a = find(name);
    if (!a)
        return byDefault;
    return a->text && a->text->compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
}

qint64 Arguments::integer(const char *name, qint64 byDefault) const
{
    const auto value = text(name);
    bool ok = false;
    const double n = value ? value->toDouble(&ok) : 0;
    return ok ? qint64(n) : byDefault;
}

QString dataName(const QString &value)
{
    const QString v = value.trimmed();
    if (v.size() >= 2 && v.startsWith(u'"') && v.endsWith(u'"'))
        return v.mid(1, v.size() - 2);
    return v.toUpper();
}

std::pair<QString, QString> qualifiedDataName(const QString &value, const QString &defaultOwner)
{
    // The full stop between the parts, never one inside double quotes.
    bool quoted = false;
    for (int i = 0; i < value.size(); ++i) {
        if (value.at(i) == u'"')
            quoted = !quoted;
        else if (value.at(i) == u'.' && !quoted)
            return {dataName(value.left(i)), dataName(value.mid(i + 1))};
    }
    return {defaultOwner, dataName(value)};
}

void raisePackageError(int code, const QString &text)
{
    throw OraException(OraError{code, QStringLiteral("ORA-%1: ").arg(code) + text, -1});
}

void inOwnTransaction(ExecContext &ctx, bool commit, const std::function<void()> &work)
{
    if (commit) {
        ctx.runDdl(work);
        return;
    }
    ctx.beginWrite();
    work();
}

bool granteeExists(ExecContext &ctx, const QString &name)
{
    return !sqlScalar(ctx.db(), QStringLiteral("SELECT 1 FROM \"q$users\" WHERE name = ?1"), {name}).isNull();
}

namespace {

QString objectText(const char *kind, const QString &owner, const QString &name)
{
    return QString::fromLatin1(kind) + u' ' + quotedName(owner, name);
}

// Gathering and deleting touch the owner's own objects, or any with ANALYZE ANY.
bool mayAnalyze(ExecContext &ctx, const QString &owner)
{
    return owner == ctx.user() || ctx.hasPrivilege(QStringLiteral("ANALYZE ANY"));
}

std::optional<catalog::ObjectRow> statsTable(ExecContext &ctx, const QString &owner, const QString &name)
{
    auto table = catalog::findObject(ctx.db(), owner, name);
    if (!table || table->type != QLatin1String("TABLE") || !mayAnalyze(ctx, owner))
        return std::nullopt;
    return table;
}

std::optional<catalog::ObjectRow> indexTable(ExecContext &ctx, qint64 indexId)
{
    const QVariant tableId = sqlScalar(
        ctx.db(), QStringLiteral("SELECT table_id FROM \"q$indexes\" WHERE obj_id = ?1"), {indexId});
    return tableId.isNull() ? std::nullopt : catalog::objectById(ctx.db(), tableId.toLongLong());
}

void gatherTable(ExecContext &ctx, const catalog::ObjectRow &table, bool cascade)
{
    tables::writeTableStatistics(ctx, table, tables::StatisticsWriter::Gather);
    if (cascade && !table.temporary)
        for (const auto &index : catalog::indexesOf(ctx.db(), table.id))
            tables::writeIndexStatistics(ctx, index.id, table);
}

// The owner a call names: NULL is the current schema.
QString ownerOf(ExecContext &ctx, const Arguments &args)
{
    const auto owner = args.text("OWNNAME");
    return owner ? dataName(*owner) : ctx.schema();
}

void checkPartition(ExecContext &ctx, const Arguments &args, qint64 objectId, const QString &failure)
{
    // Partitions share their table's rows here: a named one must exist, and the figures are
    // the whole object's.
    const auto partition = args.text("PARTNAME");
    if (partition &&
        sqlScalar(ctx.db(), QStringLiteral("SELECT 1 FROM \"q$partitions\" WHERE obj_id = ?1 AND name = ?2"),
                  {objectId, dataName(*partition)})
            .isNull())
        raisePackageError(20000, failure);
}

void gatherTableStats(ExecContext &ctx, const Arguments &args)
{
    const QString owner = ownerOf(ctx, args);
    const QString name = dataName(args.text("TABNAME").value_or(QString()));
    const QString failure = QStringLiteral("Unable to analyze ") + objectText("TABLE", owner, name) +
                            QStringLiteral(", insufficient privileges or does not exist");
    const auto table = statsTable(ctx, owner, name);
    if (!table)
        raisePackageError(20000, failure);
    checkPartition(ctx, args, table->id, failure);
    // CASCADE's default lets the package decide; it gathers the indexes, as it does where the
    // index statistics are missing.
    const bool cascade = args.boolean("CASCADE", true);
    inOwnTransaction(ctx, true, [&] { gatherTable(ctx, *table, cascade); });
}

void deleteTableStats(ExecContext &ctx, const Arguments &args)
{
    const QString owner = ownerOf(ctx, args);
    const QString name = dataName(args.text("TABNAME").value_or(QString()));
    const QString failure =
        objectText("TABLE", owner, name) + QStringLiteral(" does not exist or insufficient privileges");
    const auto table = statsTable(ctx, owner, name);
    if (!table)
        raisePackageError(20000, failure);
    checkPartition(ctx, args, table->id, failure);
    const bool cascade = args.boolean("CASCADE_INDEXES", true);
    inOwnTransaction(ctx, true, [&] {
        tables::deleteTableStatistics(ctx, table->id);
        if (cascade)
            for (const auto &index : catalog::indexesOf(ctx.db(), table->id))
                tables::deleteIndexStatistics(ctx, index.id);
    });
}

void indexStats(ExecContext &ctx, const Arguments &args, bool remove)
{
    const QString owner = ownerOf(ctx, args);
    const QString name = dataName(args.text("INDNAME").value_or(QString()));
    const QString failure =
        objectText("INDEX", owner, name) + QStringLiteral(" does not exist or insufficient privileges");
    const auto index = catalog::findIndex(ctx.db(), owner, name);
    if (!index || !mayAnalyze(ctx, owner))
        raisePackageError(20000, failure);
    checkPartition(ctx, args, index->id, failure);
    const auto table = indexTable(ctx, index->id);
    inOwnTransaction(ctx, true, [&] {
        if (remove)
            tables::deleteIndexStatistics(ctx, index->id);
        else if (table)
            tables::writeIndexStatistics(ctx, index->id, *table);
    });
}

void gatherSchemaStats(ExecContext &ctx, const Arguments &args)
{
    const QString owner = ownerOf(ctx, args);
    const auto account = catalog::findUser(ctx.db(), owner);
    if (!account || account->isRole)
        raisePackageError(20000, QStringLiteral("Schema ") + sqlIdent(owner) +
                                     QStringLiteral(" does not exist or insufficient privileges"));
    if (!mayAnalyze(ctx, owner))
        raisePackageError(20000, QStringLiteral("Insufficient privileges to analyze an object in Schema"));
    const QString options = args.text("OPTIONS").value_or(QStringLiteral("GATHER")).trimmed().toUpper();
    static const QStringList known = {QStringLiteral("GATHER"),       QStringLiteral("GATHER AUTO"),
                                      QStringLiteral("GATHER STALE"), QStringLiteral("GATHER EMPTY"),
                                      QStringLiteral("LIST AUTO"),    QStringLiteral("LIST STALE"),
                                      QStringLiteral("LIST EMPTY")};
    if (!known.contains(options))
        raisePackageError(20001, QStringLiteral("Invalid option: ") + options);
    if (options.startsWith(QLatin1String("LIST")))
        return; // the list goes to OBJLIST; nothing is gathered
    // Changes since the last gathering are not counted here, so AUTO and STALE gather what
    // has no statistics yet, as EMPTY does.
    const bool onlyEmpty = options != QLatin1String("GATHER");
    const bool cascade = args.boolean("CASCADE", true);
    const bool temporaryToo = args.boolean("GATHER_TEMP", false);
    inOwnTransaction(ctx, true, [&] {
        SqlQuery q(ctx.db(),
                   QStringLiteral("SELECT o.obj_id FROM \"q$objects\" o LEFT JOIN \"q$tabinfo\" t ON "
                                  "t.obj_id = o.obj_id WHERE o.owner = ?1 AND o.type = 'TABLE' AND "
                                  "(?2 = 0 OR t.last_analyzed IS NULL) ORDER BY o.name"));
        q.bind(1, owner).bind(2, onlyEmpty ? 1 : 0);
        QList<qint64> ids;
        while (q.next())
            ids << q.integer(0);
        for (const qint64 id : std::as_const(ids))
            if (const auto table = catalog::objectById(ctx.db(), id))
                if (!table->temporary || temporaryToo)
                    gatherTable(ctx, *table, cascade);
    });
}

} // namespace

bool callStats(ExecContext &ctx, const QString &subprogram, const Arguments &args)
{
    if (subprogram == QLatin1String("GATHER_TABLE_STATS"))
        gatherTableStats(ctx, args);
    else if (subprogram == QLatin1String("DELETE_TABLE_STATS"))
        deleteTableStats(ctx, args);
    else if (subprogram == QLatin1String("GATHER_INDEX_STATS"))
        indexStats(ctx, args, false);
    else if (subprogram == QLatin1String("DELETE_INDEX_STATS"))
        indexStats(ctx, args, true);
    else if (subprogram == QLatin1String("GATHER_SCHEMA_STATS"))
        gatherSchemaStats(ctx, args);
    else
        return false;
    return true;
}

} // namespace builtin

bool callBuiltinProcedure(ExecContext &ctx, const QString &package, const QString &subprogram,
                          const std::vector<BuiltinCallArg> &args)
{
    const builtin::Arguments arguments(args);
    if (package == QLatin1String("DBMS_STATS"))
        return builtin::callStats(ctx, subprogram, arguments);
    if (package == QLatin1String("DBMS_WM"))
        return builtin::callWorkspaceManager(ctx, subprogram, arguments);
    if (package == QLatin1String("DBMS_AQADM"))
        return builtin::callQueueAdmin(ctx, subprogram, arguments);
    if (package == QLatin1String("DBMS_RESOURCE_MANAGER"))
        return builtin::callResourceManager(ctx, subprogram, arguments);
    if (package == QLatin1String("DBMS_RESOURCE_MANAGER_PRIVS"))
        return builtin::callResourceManagerPrivs(ctx, subprogram, arguments);
    return false;
}

} // namespace engine::exec
