// The native bodies of the packages that keep grants outside GRANT: workspaces (DBMS_WM),
// queues and their tables (DBMS_AQADM) and resource consumer groups (DBMS_RESOURCE_MANAGER,
// DBMS_RESOURCE_MANAGER_PRIVS). Every name arrives as data and reaches the catalog as a bound
// value only.

#include "engine/exec/BuiltinPackageSupport.h"

#include <sqlite3.h>

namespace engine::exec::builtin {

namespace {

const QString kPublic = QStringLiteral("PUBLIC");

QString required(const Arguments &args, const char *name)
{
    return args.text(name).value_or(QString());
}

void requireGrantee(ExecContext &ctx, const QString &grantee)
{
    if (!granteeExists(ctx, grantee))
        ctx.fail(1917, {grantee});
}

// ---------------------------------------------------------------- workspaces

// Workspace Manager's own errors, in the user-defined range as the package raises them.
enum WorkspaceError
{
    kNoWorkspace = 20023,
    kWorkspaceExists = 20024,
    kInvalidWorkspacePrivilege = 20026,
    kWorkspaceNotRemovable = 20042,
};

const QStringList kWorkspacePrivileges = {
    QStringLiteral("ACCESS_WORKSPACE"),   QStringLiteral("MERGE_WORKSPACE"),
    QStringLiteral("CREATE_WORKSPACE"),   QStringLiteral("REMOVE_WORKSPACE"),
    QStringLiteral("ROLLBACK_WORKSPACE"), QStringLiteral("FREEZE_WORKSPACE")};

// The administrator of workspaces: SYS and the DBA's privileges.
bool workspaceAdmin(ExecContext &ctx)
{
    return ctx.isSys() || ctx.hasPrivilege(QStringLiteral("GRANT ANY OBJECT PRIVILEGE"));
}

QString workspaceOwner(ExecContext &ctx, const QString &workspace)
{
    const QVariant owner = sqlScalar(
        ctx.db(), QStringLiteral("SELECT COALESCE(owner, '') FROM \"q$workspaces\" WHERE workspace = ?1"),
        {workspace});
    if (owner.isNull())
        raisePackageError(kNoWorkspace, QStringLiteral("workspace '%1' does not exist").arg(workspace));
    return owner.toString();
}

// Whether the session's user holds a workspace privilege (directly or through PUBLIC), with
// the grant option when asked.
bool holdsWorkspacePrivilege(ExecContext &ctx, const QString &workspace, const QString &privilege,
                             bool withGrantOption)
{
    return !sqlScalar(
                ctx.db(),
                QStringLiteral("SELECT 1 FROM \"q$workspace_privs\" WHERE workspace = ?1 AND privilege = ?2 "
                               "AND grantee IN (?3, 'PUBLIC') AND (?4 = 0 OR grantable = 'YES')"),
                {workspace, privilege, ctx.user(), withGrantOption ? 1 : 0})
                .isNull();
}

QStringList workspacePrivileges(const Arguments &args)
{
    QStringList out;
    for (const QString &part : required(args, "PRIV_TYPES").split(u',')) {
        const QString p = part.trimmed().toUpper();
        if (!kWorkspacePrivileges.contains(p))
            raisePackageError(
                kInvalidWorkspacePrivilege,
                QStringLiteral("invalid privilege type '%1' for workspace").arg(part.trimmed()));
        if (!out.contains(p))
            out << p;
    }
    return out;
}

void grantWorkspacePriv(ExecContext &ctx, const Arguments &args)
{
    const QStringList privileges = workspacePrivileges(args);
    const QString workspace = required(args, "WORKSPACE"); // case-sensitive, as the package takes it
    const QString owner = workspaceOwner(ctx, workspace);
    const QString grantee = dataName(required(args, "GRANTEE"));
    requireGrantee(ctx, grantee);
    const QString option = args.text("GRANT_OPTION").value_or(QStringLiteral("NO")).trimmed().toUpper();
    if (option != QLatin1String("YES") && option != QLatin1String("NO"))
        raisePackageError(kInvalidWorkspacePrivilege,
                          QStringLiteral("invalid grant option '%1'").arg(option));
    if (owner != ctx.user() && !workspaceAdmin(ctx))
        for (const QString &p : privileges)
            if (!holdsWorkspacePrivilege(ctx, workspace, p, true))
                ctx.fail(1031);
    inOwnTransaction(ctx, args.boolean("AUTO_COMMIT", true), [&] {
        for (const QString &p : privileges)
            catalog::grantWorkspacePrivilege(ctx.db(), p, workspace, grantee, ctx.user(),
                                             option == QLatin1String("YES"));
    });
}

void revokeWorkspacePriv(ExecContext &ctx, const Arguments &args)
{
    const QStringList privileges = workspacePrivileges(args);
    const QString workspace = required(args, "WORKSPACE");
    const QString owner = workspaceOwner(ctx, workspace);
    const QString grantee = dataName(required(args, "GRANTEE"));
    requireGrantee(ctx, grantee);
    // Whoever granted it takes it back; the owner and the administrator take back any grant.
    const bool anyGrantor = owner == ctx.user() || workspaceAdmin(ctx);
    inOwnTransaction(ctx, args.boolean("AUTO_COMMIT", true), [&] {
        for (const QString &p : privileges) {
            const QVariant grantor = sqlScalar(
                ctx.db(),
                QStringLiteral(
                    "SELECT grantor FROM \"q$workspace_privs\" WHERE grantee = ?1 AND workspace = ?2 "
                    "AND privilege = ?3"),
                {grantee, workspace, p});
            if (grantor.isNull())
                continue;
            if (!anyGrantor && grantor.toString() != ctx.user())
                ctx.fail(1927);
            catalog::revokeWorkspacePrivilege(ctx.db(), p, workspace, grantee);
        }
    });
}

void createWorkspace(ExecContext &ctx, const Arguments &args)
{
    const QString workspace = required(args, "WORKSPACE");
    if (workspace.isEmpty() || workspace.size() > 30)
        raisePackageError(kNoWorkspace, QStringLiteral("invalid workspace name '%1'").arg(workspace));
    if (!sqlScalar(ctx.db(), QStringLiteral("SELECT 1 FROM \"q$workspaces\" WHERE workspace = ?1"),
                   {workspace})
             .isNull())
        raisePackageError(kWorkspaceExists, QStringLiteral("workspace '%1' already exists").arg(workspace));
    // A new workspace is a child of LIVE, where the session works.
    const QString parent = QStringLiteral("LIVE");
    if (!workspaceAdmin(ctx) &&
        !holdsWorkspacePrivilege(ctx, parent, QStringLiteral("CREATE_WORKSPACE"), false))
        ctx.fail(1031);
    inOwnTransaction(ctx, args.boolean("AUTO_COMMIT", true), [&] {
        SqlQuery q(ctx.db(),
                   QStringLiteral("INSERT INTO \"q$workspaces\"(workspace, parent_workspace, workspace_id, "
                                  "owner, created, description) VALUES (?1, ?2, (SELECT "
                                  "COALESCE(MAX(workspace_id), 0) + 1 FROM \"q$workspaces\"), ?3, ?4, ?5)"));
        const auto description = args.text("DESCRIPTION");
        q.bind(1, workspace).bind(2, parent).bind(3, ctx.user()).bind(4, catalog::nowText());
        q.bind(5, description ? QVariant(*description) : QVariant()).run();
    });
}

void removeWorkspace(ExecContext &ctx, const Arguments &args)
{
    const QString workspace = required(args, "WORKSPACE");
    const QString owner = workspaceOwner(ctx, workspace);
    if (workspace == QLatin1String("LIVE"))
        raisePackageError(kWorkspaceNotRemovable, QStringLiteral("the LIVE workspace cannot be removed"));
    if (!sqlScalar(ctx.db(), QStringLiteral("SELECT 1 FROM \"q$workspaces\" WHERE parent_workspace = ?1"),
                   {workspace})
             .isNull())
        raisePackageError(
            kWorkspaceNotRemovable,
            QStringLiteral("workspace '%1' has child workspaces and cannot be removed").arg(workspace));
    if (owner != ctx.user() && !workspaceAdmin(ctx) &&
        !holdsWorkspacePrivilege(ctx, workspace, QStringLiteral("REMOVE_WORKSPACE"), false))
        ctx.fail(1031);
    inOwnTransaction(ctx, args.boolean("AUTO_COMMIT", true), [&] {
        for (const char *sql : {"DELETE FROM \"q$workspace_privs\" WHERE workspace = ?1",
                                "DELETE FROM \"q$workspaces\" WHERE workspace = ?1"}) {
            SqlQuery q(ctx.db(), QString::fromLatin1(sql));
            q.bind(1, workspace).run();
        }
    });
}

// ---------------------------------------------------------------- queues

// Queues are objects of their own namespace, beside the table namespace.
const int kQueueNamespace = 10;

QString dotted(const QString &owner, const QString &name)
{
    return owner + u'.' + name;
}

std::optional<qint64> queueId(ExecContext &ctx, const QString &owner, const QString &name)
{
    const QVariant id = sqlScalar(
        ctx.db(),
        QStringLiteral("SELECT obj_id FROM \"q$objects\" WHERE owner = ?1 AND name = ?2 AND type = 'QUEUE'"),
        {owner, name});
    return id.isNull() ? std::nullopt : std::optional<qint64>(id.toLongLong());
}

bool queueTableExists(ExecContext &ctx, const QString &owner, const QString &name)
{
    return !sqlScalar(ctx.db(),
                      QStringLiteral("SELECT 1 FROM \"q$queue_tables\" WHERE owner = ?1 AND name = ?2"),
                      {owner, name})
                .isNull();
}

// Queues and queue tables of another schema need MANAGE ANY QUEUE.
void requireQueueAdmin(ExecContext &ctx, const QString &owner)
{
    if (owner != ctx.user())
        ctx.requirePrivilege(QStringLiteral("MANAGE ANY QUEUE"));
}

qint64 addQueue(ExecContext &ctx, const QString &owner, const QString &name, const QString &table,
                const QString &type, const Arguments *args)
{
    const qint64 id =
        catalog::addObject(ctx.db(), owner, name, QStringLiteral("QUEUE"), QString(), kQueueNamespace);
    SqlQuery q(ctx.db(),
               QStringLiteral("INSERT INTO \"q$queues\"(obj_id, queue_table, queue_type, max_retries, "
                              "retry_delay, retention, user_comment) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"));
    q.bind(1, id).bind(2, table).bind(3, type);
    q.bind(4, args ? args->integer("MAX_RETRIES", 5) : 5);
    q.bind(5, args ? args->integer("RETRY_DELAY", 0) : 0);
    q.bind(6, QString::number(args ? args->integer("RETENTION_TIME", 0) : 0));
    const auto comment = args ? args->text("COMMENT") : std::nullopt;
    q.bind(7, comment ? QVariant(*comment) : QVariant()).run();
    return id;
}

void dropQueueObject(ExecContext &ctx, qint64 id)
{
    for (const char *sql :
         {"DELETE FROM \"q$objprivs\" WHERE obj_id = ?1", "DELETE FROM \"q$objects\" WHERE obj_id = ?1"}) {
        SqlQuery q(ctx.db(), QString::fromLatin1(sql));
        q.bind(1, id).run();
    }
}

// The exception queue a queue table comes with.
QString exceptionQueueOf(const QString &table)
{
    return QStringLiteral("AQ$_") + table + QStringLiteral("_E");
}

void createQueueTable(ExecContext &ctx, const Arguments &args)
{
    // Named pairs rather than structured bindings: the lambdas below capture the names, which
    // clang before 16 refuses for bindings (the fuzz build uses the distribution's clang).
    const std::pair<QString, QString> tableName =
        qualifiedDataName(required(args, "QUEUE_TABLE"), ctx.schema());
    const QString &owner = tableName.first, &name = tableName.second;
    const auto account = catalog::findUser(ctx.db(), owner);
    if (!account || account->isRole)
        ctx.fail(1918, {owner});
    requireQueueAdmin(ctx, owner);
    if (name.isEmpty())
        ctx.fail(903);
    if (queueTableExists(ctx, owner, name))
        ctx.fail(24001, {dotted(owner, name)});
    if (catalog::findObject(ctx.db(), owner, name))
        ctx.fail(955);
    QString payload = required(args, "QUEUE_PAYLOAD_TYPE").trimmed();
    if (payload.isEmpty())
        ctx.fail(902);
    if (payload.compare(QLatin1String("RAW"), Qt::CaseInsensitive) == 0) {
        payload = QStringLiteral("RAW");
    } else {
        const auto [typeOwner, typeName] = qualifiedDataName(payload, owner);
        payload = dotted(typeOwner, typeName);
    }
    inOwnTransaction(ctx, args.boolean("AUTO_COMMIT", true), [&] {
        SqlQuery q(ctx.db(),
                   QStringLiteral("INSERT INTO \"q$queue_tables\"(owner, name, payload_type, sort_order, "
                                  "recipients, message_grouping, compatible, user_comment, secure) VALUES "
                                  "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"));
        const auto sortList = args.text("SORT_LIST");
        const auto comment = args.text("COMMENT");
        q.bind(1, owner).bind(2, name).bind(3, payload);
        q.bind(4, sortList ? sortList->trimmed().toUpper() : QStringLiteral("ENQUEUE_TIME"));
        q.bind(5, args.boolean("MULTIPLE_CONSUMERS", false) ? QStringLiteral("MULTIPLE")
                                                            : QStringLiteral("SINGLE"));
        q.bind(6, args.integer("MESSAGE_GROUPING", 0) == 1 ? QStringLiteral("TRANSACTIONAL")
                                                           : QStringLiteral("NONE"));
        q.bind(7, args.text("COMPATIBLE").value_or(QStringLiteral("10.0.0")));
        q.bind(8, comment ? QVariant(*comment) : QVariant());
        q.bind(9, args.boolean("SECURE", false) ? QStringLiteral("YES") : QStringLiteral("NO")).run();
        addQueue(ctx, owner, exceptionQueueOf(name), name, QStringLiteral("EXCEPTION_QUEUE"), nullptr);
    });
}

void dropQueueTable(ExecContext &ctx, const Arguments &args)
{
    const std::pair<QString, QString> tableName =
        qualifiedDataName(required(args, "QUEUE_TABLE"), ctx.schema());
    const QString &owner = tableName.first, &name = tableName.second;
    if (!queueTableExists(ctx, owner, name))
        ctx.fail(24002, {dotted(owner, name)});
    requireQueueAdmin(ctx, owner);
    QList<qint64> queues;
    bool userQueues = false;
    {
        SqlQuery q(ctx.db(),
                   QStringLiteral("SELECT o.obj_id, o.name FROM \"q$queues\" q JOIN \"q$objects\" o ON "
                                  "o.obj_id = q.obj_id WHERE o.owner = ?1 AND q.queue_table = ?2"));
        q.bind(1, owner).bind(2, name);
        while (q.next()) {
            queues << q.integer(0);
            userQueues = userQueues || q.text(1) != exceptionQueueOf(name);
        }
    }
    if (userQueues && !args.boolean("FORCE", false))
        ctx.fail(24012, {dotted(owner, name)});
    inOwnTransaction(ctx, args.boolean("AUTO_COMMIT", true), [&] {
        for (const qint64 id : std::as_const(queues))
            dropQueueObject(ctx, id);
        SqlQuery d(ctx.db(), QStringLiteral("DELETE FROM \"q$queue_tables\" WHERE owner = ?1 AND name = ?2"));
        d.bind(1, owner).bind(2, name).run();
    });
}

void createQueue(ExecContext &ctx, const Arguments &args)
{
    const std::pair<QString, QString> queueName =
        qualifiedDataName(required(args, "QUEUE_NAME"), ctx.schema());
    const QString &owner = queueName.first, &name = queueName.second;
    const std::pair<QString, QString> tableName = qualifiedDataName(required(args, "QUEUE_TABLE"), owner);
    const QString &tableOwner = tableName.first, &table = tableName.second;
    requireQueueAdmin(ctx, owner);
    if (name.isEmpty())
        ctx.fail(903);
    // A queue lives in its queue table's schema.
    if (tableOwner != owner || !queueTableExists(ctx, tableOwner, table))
        ctx.fail(24002, {dotted(tableOwner, table)});
    if (queueId(ctx, owner, name))
        ctx.fail(24006, {dotted(owner, name)});
    const QString type = args.integer("QUEUE_TYPE", 0) == 1 ? QStringLiteral("EXCEPTION_QUEUE")
                                                            : QStringLiteral("NORMAL_QUEUE");
    inOwnTransaction(ctx, args.boolean("AUTO_COMMIT", true),
                     [&] { addQueue(ctx, owner, name, table, type, &args); });
}

void dropQueue(ExecContext &ctx, const Arguments &args)
{
    const auto [owner, name] = qualifiedDataName(required(args, "QUEUE_NAME"), ctx.schema());
    const auto id = queueId(ctx, owner, name);
    if (!id)
        ctx.fail(24010, {dotted(owner, name)});
    requireQueueAdmin(ctx, owner);
    inOwnTransaction(ctx, args.boolean("AUTO_COMMIT", true), [&] { dropQueueObject(ctx, *id); });
}

// ENQUEUE, DEQUEUE or ALL (both), as the object privileges DBA_TAB_PRIVS lists.
QStringList queuePrivileges(ExecContext &ctx, const Arguments &args)
{
    const QString p = required(args, "PRIVILEGE").trimmed().toUpper();
    if (p == QLatin1String("ALL"))
        return {QStringLiteral("ENQUEUE"), QStringLiteral("DEQUEUE")};
    if (p == QLatin1String("ENQUEUE") || p == QLatin1String("DEQUEUE"))
        return {p};
    ctx.fail(990);
}

void grantQueuePrivilege(ExecContext &ctx, const Arguments &args)
{
    const QStringList privileges = queuePrivileges(ctx, args);
    const auto [owner, name] = qualifiedDataName(required(args, "QUEUE_NAME"), ctx.schema());
    const auto id = queueId(ctx, owner, name);
    if (!id)
        ctx.fail(24010, {dotted(owner, name)});
    const QString grantee = dataName(required(args, "GRANTEE"));
    requireGrantee(ctx, grantee);
    // The owner grants; so does a holder of the privilege with the grant option, and a user
    // with GRANT ANY OBJECT PRIVILEGE in the owner's name.
    QString grantor = ctx.user();
    if (owner != ctx.user()) {
        bool held = true;
        for (const QString &p : privileges)
            held = held &&
                   !sqlScalar(ctx.db(),
                              QStringLiteral("SELECT 1 FROM \"q$objprivs\" WHERE obj_id = ?1 AND privilege = "
                                             "?2 AND grantee IN (?3, 'PUBLIC') AND grantable = 'YES'"),
                              {*id, p, ctx.user()})
                        .isNull();
        if (!held) {
            if (!ctx.hasPrivilege(QStringLiteral("GRANT ANY OBJECT PRIVILEGE")))
                ctx.fail(1031);
            grantor = owner;
        }
    }
    const bool grantable = args.boolean("GRANT_OPTION", false);
    inOwnTransaction(ctx, true, [&] {
        SqlQuery q(ctx.db(), QStringLiteral("INSERT OR REPLACE INTO \"q$objprivs\"(obj_id, grantee, grantor, "
                                            "privilege, grantable) VALUES (?1, ?2, ?3, ?4, ?5)"));
        for (const QString &p : privileges) {
            q.reset();
            q.bind(1, *id).bind(2, grantee).bind(3, grantor).bind(4, p);
            q.bind(5, grantable ? QStringLiteral("YES") : QStringLiteral("NO")).run();
        }
    });
}

void revokeQueuePrivilege(ExecContext &ctx, const Arguments &args)
{
    const QStringList privileges = queuePrivileges(ctx, args);
    const auto [owner, name] = qualifiedDataName(required(args, "QUEUE_NAME"), ctx.schema());
    const auto id = queueId(ctx, owner, name);
    if (!id)
        ctx.fail(24010, {dotted(owner, name)});
    const QString grantee = dataName(required(args, "GRANTEE"));
    requireGrantee(ctx, grantee);
    // One's own grants, and with GRANT ANY OBJECT PRIVILEGE those made in the owner's name.
    const QString ownerToo =
        ctx.hasPrivilege(QStringLiteral("GRANT ANY OBJECT PRIVILEGE")) ? owner : ctx.user();
    inOwnTransaction(ctx, true, [&] {
        int removed = 0;
        SqlQuery q(ctx.db(),
                   QStringLiteral("DELETE FROM \"q$objprivs\" WHERE obj_id = ?1 AND grantee = ?2 AND "
                                  "privilege = ?3 AND grantor IN (?4, ?5)"));
        for (const QString &p : privileges) {
            q.reset();
            q.bind(1, *id).bind(2, grantee).bind(3, p).bind(4, ctx.user()).bind(5, ownerToo).run();
            removed += sqlite3_changes(ctx.db());
        }
        if (removed == 0)
            ctx.fail(1927);
    });
}

// ---------------------------------------------------------------- consumer groups

bool resourceAdmin(ExecContext &ctx)
{
    return ctx.hasPrivilege(QStringLiteral("ADMINISTER RESOURCE MANAGER"));
}

bool groupExists(ExecContext &ctx, const QString &group)
{
    return !sqlScalar(ctx.db(),
                      QStringLiteral("SELECT 1 FROM \"q$consumer_groups\" WHERE consumer_group = ?1"),
                      {group})
                .isNull();
}

// Switch grants are given by the administrator or by a holder of the grant option.
void requireSwitchGrantRight(ExecContext &ctx, const QString &group)
{
    if (resourceAdmin(ctx))
        return;
    if (sqlScalar(
            ctx.db(),
            QStringLiteral("SELECT 1 FROM \"q$consumer_privs\" WHERE granted_group = ?1 AND grantee IN (?2, "
                           "'PUBLIC') AND grant_option = 'YES'"),
            {group, ctx.user()})
            .isNull())
        ctx.fail(1031);
}

void switchGrant(ExecContext &ctx, const Arguments &args, bool grant)
{
    const QString grantee = dataName(required(args, grant ? "GRANTEE_NAME" : "REVOKEE_NAME"));
    const QString group = dataName(required(args, "CONSUMER_GROUP"));
    if (!groupExists(ctx, group))
        ctx.fail(29368, {group});
    requireGrantee(ctx, grantee);
    requireSwitchGrantRight(ctx, group);
    inOwnTransaction(ctx, true, [&] {
        if (grant) {
            catalog::grantSwitchConsumerGroup(ctx.db(), grantee, group, args.boolean("GRANT_OPTION", false));
        } else {
            catalog::revokeSwitchConsumerGroup(ctx.db(), grantee, group);
            // A user whose initial group came through PUBLIC keeps it only while PUBLIC may switch.
            if (grantee == kPublic) {
                SqlQuery q(ctx.db(),
                           QStringLiteral("DELETE FROM \"q$initial_groups\" WHERE consumer_group = ?1"));
                q.bind(1, group).run();
            }
        }
    });
}

void setInitialConsumerGroup(ExecContext &ctx, const Arguments &args)
{
    if (!resourceAdmin(ctx) && !ctx.hasPrivilege(QStringLiteral("ALTER USER")))
        ctx.fail(1031);
    const QString user = dataName(required(args, "USER"));
    const QString group = dataName(required(args, "CONSUMER_GROUP"));
    const auto account = catalog::findUser(ctx.db(), user);
    if (!account || account->isRole)
        ctx.fail(1918, {user});
    if (!groupExists(ctx, group))
        ctx.fail(29368, {group});
    // The switch privilege must be the user's own or PUBLIC's; one through a role does not count.
    auto holds = [&](const QString &grantee) {
        return !sqlScalar(ctx.db(),
                          QStringLiteral(
                              "SELECT 1 FROM \"q$consumer_privs\" WHERE grantee = ?1 AND granted_group = ?2"),
                          {grantee, group})
                    .isNull();
    };
    const bool direct = holds(user);
    if (!direct && !holds(kPublic))
        ctx.fail(29399, {user, group});
    inOwnTransaction(ctx, true, [&] {
        catalog::setInitialConsumerGroup(ctx.db(), user, group);
        SqlQuery d(ctx.db(), QStringLiteral("DELETE FROM \"q$initial_groups\" WHERE username = ?1"));
        d.bind(1, user).run();
        if (!direct) {
            SqlQuery i(ctx.db(),
                       QStringLiteral("INSERT INTO \"q$initial_groups\"(username, consumer_group) VALUES "
                                      "(?1, ?2)"));
            i.bind(1, user).bind(2, group).run();
        }
    });
}

// The pending area is the session's own: a temporary copy of the groups, which SUBMIT writes
// back.
bool pendingAreaActive(ExecContext &ctx)
{
    return !sqlScalar(ctx.db(),
                      QStringLiteral("SELECT 1 FROM temp.sqlite_master WHERE type = 'table' AND name = "
                                     "'q$rsrc_pending'"))
                .isNull();
}

void requirePendingArea(ExecContext &ctx)
{
    if (!pendingAreaActive(ctx))
        ctx.fail(29371);
}

void createPendingArea(ExecContext &ctx)
{
    if (!resourceAdmin(ctx))
        ctx.fail(1031);
    if (pendingAreaActive(ctx))
        ctx.fail(29370);
    sqlExec(ctx.db(),
            QStringLiteral("CREATE TEMP TABLE \"q$rsrc_pending\"(consumer_group TEXT PRIMARY KEY, comments "
                           "TEXT, category TEXT, mandatory TEXT NOT NULL, state TEXT NOT NULL);"
                           "INSERT INTO temp.\"q$rsrc_pending\" SELECT consumer_group, comments, category, "
                           "mandatory, 'KEPT' FROM main.\"q$consumer_groups\""));
}

void clearPendingArea(ExecContext &ctx)
{
    sqlExec(ctx.db(), QStringLiteral("DROP TABLE IF EXISTS temp.\"q$rsrc_pending\""));
}

void validatePendingArea(ExecContext &ctx)
{
    requirePendingArea(ctx);
    // The groups the database needs cannot go.
    if (!sqlScalar(ctx.db(),
                   QStringLiteral("SELECT 1 FROM temp.\"q$rsrc_pending\" WHERE state = 'DELETED' AND "
                                  "mandatory = 'YES'"))
             .isNull())
        ctx.fail(29382);
}

void submitPendingArea(ExecContext &ctx)
{
    validatePendingArea(ctx);
    inOwnTransaction(ctx, true, [&] {
        sqlExec(
            ctx.db(),
            QStringLiteral(
                "INSERT INTO main.\"q$consumer_groups\"(consumer_group, comments, category, mandatory) "
                "SELECT "
                "consumer_group, comments, category, 'NO' FROM temp.\"q$rsrc_pending\" WHERE state = 'NEW';"
                "DELETE FROM main.\"q$consumer_privs\" WHERE granted_group IN (SELECT consumer_group FROM "
                "temp.\"q$rsrc_pending\" WHERE state = 'DELETED');"
                "DELETE FROM main.\"q$initial_groups\" WHERE consumer_group IN (SELECT consumer_group FROM "
                "temp.\"q$rsrc_pending\" WHERE state = 'DELETED');"
                "DELETE FROM main.\"q$consumer_groups\" WHERE consumer_group IN (SELECT consumer_group FROM "
                "temp.\"q$rsrc_pending\" WHERE state = 'DELETED')"));
    });
    clearPendingArea(ctx);
}

void createConsumerGroup(ExecContext &ctx, const Arguments &args)
{
    requirePendingArea(ctx);
    const QString group = dataName(required(args, "CONSUMER_GROUP"));
    if (group.isEmpty())
        ctx.fail(29368, {group});
    const QVariant state = sqlScalar(
        ctx.db(), QStringLiteral("SELECT state FROM temp.\"q$rsrc_pending\" WHERE consumer_group = ?1"),
        {group});
    if (!state.isNull() && state.toString() != QLatin1String("DELETED"))
        ctx.fail(29357, {group});
    const auto comment = args.text("COMMENT");
    SqlQuery q(ctx.db(),
               QStringLiteral("INSERT OR REPLACE INTO temp.\"q$rsrc_pending\"(consumer_group, comments, "
                              "category, mandatory, state) VALUES (?1, ?2, ?3, 'NO', ?4)"));
    q.bind(1, group).bind(2, comment ? QVariant(*comment) : QVariant());
    q.bind(3, args.text("CATEGORY").value_or(QStringLiteral("OTHER")).toUpper());
    // A group deleted and made again in one pending area is the same group, its grants kept.
    q.bind(4, state.isNull() ? QStringLiteral("NEW") : QStringLiteral("KEPT")).run();
}

void deleteConsumerGroup(ExecContext &ctx, const Arguments &args)
{
    requirePendingArea(ctx);
    const QString group = dataName(required(args, "CONSUMER_GROUP"));
    const QVariant state = sqlScalar(
        ctx.db(), QStringLiteral("SELECT state FROM temp.\"q$rsrc_pending\" WHERE consumer_group = ?1"),
        {group});
    if (state.isNull() || state.toString() == QLatin1String("DELETED"))
        ctx.fail(29368, {group});
    SqlQuery q(ctx.db(), state.toString() == QLatin1String("NEW")
                             ? QStringLiteral("DELETE FROM temp.\"q$rsrc_pending\" WHERE consumer_group = ?1")
                             : QStringLiteral("UPDATE temp.\"q$rsrc_pending\" SET state = 'DELETED' WHERE "
                                              "consumer_group = ?1"));
    q.bind(1, group).run();
}

} // namespace

bool callWorkspaceManager(ExecContext &ctx, const QString &subprogram, const Arguments &args)
{
    if (subprogram == QLatin1String("GRANTWORKSPACEPRIV"))
        grantWorkspacePriv(ctx, args);
    else if (subprogram == QLatin1String("REVOKEWORKSPACEPRIV"))
        revokeWorkspacePriv(ctx, args);
    else if (subprogram == QLatin1String("CREATEWORKSPACE"))
        createWorkspace(ctx, args);
    else if (subprogram == QLatin1String("REMOVEWORKSPACE"))
        removeWorkspace(ctx, args);
    else
        return false;
    return true;
}

bool callQueueAdmin(ExecContext &ctx, const QString &subprogram, const Arguments &args)
{
    if (subprogram == QLatin1String("GRANT_QUEUE_PRIVILEGE"))
        grantQueuePrivilege(ctx, args);
    else if (subprogram == QLatin1String("REVOKE_QUEUE_PRIVILEGE"))
        revokeQueuePrivilege(ctx, args);
    else if (subprogram == QLatin1String("CREATE_QUEUE_TABLE"))
        createQueueTable(ctx, args);
    else if (subprogram == QLatin1String("DROP_QUEUE_TABLE"))
        dropQueueTable(ctx, args);
    else if (subprogram == QLatin1String("CREATE_QUEUE"))
        createQueue(ctx, args);
    else if (subprogram == QLatin1String("DROP_QUEUE"))
        dropQueue(ctx, args);
    else
        return false;
    return true;
}

bool callResourceManager(ExecContext &ctx, const QString &subprogram, const Arguments &args)
{
    if (subprogram == QLatin1String("SET_INITIAL_CONSUMER_GROUP"))
        setInitialConsumerGroup(ctx, args);
    else if (subprogram == QLatin1String("CREATE_PENDING_AREA"))
        createPendingArea(ctx);
    else if (subprogram == QLatin1String("VALIDATE_PENDING_AREA"))
        validatePendingArea(ctx);
    else if (subprogram == QLatin1String("CLEAR_PENDING_AREA"))
        clearPendingArea(ctx);
    else if (subprogram == QLatin1String("SUBMIT_PENDING_AREA"))
        submitPendingArea(ctx);
    else if (subprogram == QLatin1String("CREATE_CONSUMER_GROUP"))
        createConsumerGroup(ctx, args);
    else if (subprogram == QLatin1String("DELETE_CONSUMER_GROUP"))
        deleteConsumerGroup(ctx, args);
    else
        return false;
    return true;
}

bool callResourceManagerPrivs(ExecContext &ctx, const QString &subprogram, const Arguments &args)
{
    if (subprogram == QLatin1String("GRANT_SWITCH_CONSUMER_GROUP"))
        switchGrant(ctx, args, true);
    else if (subprogram == QLatin1String("REVOKE_SWITCH_CONSUMER_GROUP"))
        switchGrant(ctx, args, false);
    else
        return false;
    return true;
}

} // namespace engine::exec::builtin
