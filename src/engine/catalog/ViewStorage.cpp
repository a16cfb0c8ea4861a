#include "engine/catalog/ViewStorage.h"

#include "engine/catalog/Catalog.h"
#include "engine/catalog/SystemViews.h"
#include "engine/translate/NameWalk.h"

#include <sqlite3.h>

namespace engine::catalog {

namespace {

QString metaKey(qint64 viewId)
{
    return QStringLiteral("session view:") + QString::number(viewId);
}

bool compiles(sqlite3 *db, const QString &sql)
{
    sqlite3_stmt *stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &stmt, nullptr);
    sqlite3_finalize(stmt);
    return rc == SQLITE_OK;
}

// What this connection made of the views kept per connection, and from which text.
void ensureMadeTable(sqlite3 *db)
{
    sqlExec(db, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS \"q$session_views\"(obj_id INTEGER PRIMARY "
                               "KEY, body TEXT NOT NULL)"));
}

void ensure(sqlite3 *db, qint64 viewId, NameWalk &walk)
{
    const QVariant body =
        sqlScalar(db, QStringLiteral("SELECT value FROM \"q$meta\" WHERE key = ?1"), {metaKey(viewId)});
    if (body.isNull())
        return;
    ensureSystemViewsNamedIn(db, body.toString());
    ensureMadeTable(db);
    const QVariant made = sqlScalar(
        db, QStringLiteral("SELECT body FROM temp.\"q$session_views\" WHERE obj_id = ?1"), {viewId});
    if (made.toString() == body.toString())
        return;
    // The views it reads come first: a temporary view binds its names when it is used.
    if (const NameWalk::Visit visit(walk, viewId); visit.step() == NameWalk::Step::Taken) {
        SqlQuery refs(db,
                      QStringLiteral("SELECT d.ref_obj_id FROM \"q$dependencies\" d JOIN \"q$objects\" o ON "
                                     "o.obj_id = d.ref_obj_id WHERE d.obj_id = ?1 AND o.type = 'VIEW'"));
        refs.bind(1, viewId);
        QList<qint64> ids;
        while (refs.next())
            ids.append(refs.integer(0));
        refs.reset();
        for (qint64 id : std::as_const(ids))
            ensure(db, id, walk);
    }
    const QString storage = QStringLiteral("V") + QString::number(viewId);
    sqlExec(db, QStringLiteral("DROP VIEW IF EXISTS temp.") + sqlIdent(storage));
    sqlExec(db, QStringLiteral("CREATE TEMP VIEW ") + sqlIdent(storage) + u' ' + body.toString());
    SqlQuery q(
        db, QStringLiteral("INSERT OR REPLACE INTO temp.\"q$session_views\"(obj_id, body) VALUES (?1, ?2)"));
    q.bind(1, viewId).bind(2, body).run();
}

} // namespace

void storeViewQuery(sqlite3 *db, qint64 viewId, const QString &storageName, const QString &body)
{
    // A view compiled again to the same query (its table changed elsewhere) keeps its storage:
    // every DROP VIEW makes SQLite work out the columns of each view of the file afresh, which
    // for the views over views costs as much as reading them all.
    const QVariant stored = sqlScalar(
        db, QStringLiteral("SELECT sql FROM main.sqlite_master WHERE type = 'view' AND name = ?1"), {storageName});
    if (!stored.isNull() && stored.toString().endsWith(u' ' + body))
        return;
    dropViewStorage(db, viewId, storageName);
    const QString name = sqlIdent(storageName);
    const QByteArray create = (QStringLiteral("CREATE VIEW main.") + name + u' ' + body).toUtf8();
    char *error = nullptr;
    const bool created = sqlite3_exec(db, create.constData(), nullptr, nullptr, &error) == SQLITE_OK;
    sqlite3_free(error);
    if (created && compiles(db, QStringLiteral("SELECT 1 FROM main.") + name))
        return;
    // It names a connection's own object: it is kept per connection.
    sqlExec(db, QStringLiteral("DROP VIEW IF EXISTS main.") + name);
    SqlQuery q(db, QStringLiteral("INSERT OR REPLACE INTO \"q$meta\"(key, value) VALUES (?1, ?2)"));
    q.bind(1, metaKey(viewId)).bind(2, body).run();
    ensureViewStorage(db, viewId);
}

void ensureViewStorage(sqlite3 *db, qint64 viewId)
{
    NameWalk walk(kRecursiveLevelBound);
    ensure(db, viewId, walk);
}

void dropViewStorage(sqlite3 *db, qint64 viewId, const QString &storageName)
{
    sqlExec(db, QStringLiteral("DROP VIEW IF EXISTS main.") + sqlIdent(storageName));
    sqlExec(db, QStringLiteral("DROP VIEW IF EXISTS temp.") + sqlIdent(storageName));
    SqlQuery q(db, QStringLiteral("DELETE FROM \"q$meta\" WHERE key = ?1"));
    q.bind(1, metaKey(viewId)).run();
    if (sqlScalar(db, QStringLiteral("SELECT 1 FROM temp.sqlite_master WHERE name = 'q$session_views'"))
            .isNull())
        return;
    SqlQuery made(db, QStringLiteral("DELETE FROM temp.\"q$session_views\" WHERE obj_id = ?1"));
    made.bind(1, viewId).run();
}

} // namespace engine::catalog
