#include "engine/catalog/Dependencies.h"

#include "engine/catalog/Catalog.h"

#include <QSet>

namespace engine::catalog {

namespace {

// The edges of the dependency graph: views, synonyms and compiled code alike.
const char *const kEdges = "SELECT obj_id, ref_obj_id FROM \"q$dependencies\" WHERE ref_obj_id IS NOT NULL";

// Kinds of objects that are compiled from their definition and so can be INVALID.
const char *const kCompiledKinds = "('VIEW', 'SYNONYM', 'PROCEDURE', 'FUNCTION', 'PACKAGE', 'PACKAGE BODY', "
                                   "'TRIGGER', 'TYPE BODY', 'MATERIALIZED VIEW')";

} // namespace

void recordDependencies(sqlite3 *db, qint64 objectId, const QList<DependencyTarget> &targets)
{
    SqlQuery d(db, QStringLiteral("DELETE FROM \"q$dependencies\" WHERE obj_id = ?1"));
    d.bind(1, objectId).run();
    SqlQuery q(db, QStringLiteral("INSERT INTO \"q$dependencies\"(obj_id, ref_obj_id, ref_owner, ref_name, "
                                  "ref_type) VALUES (?1, ?2, ?3, ?4, ?5)"));
    QSet<qint64> seen;
    for (const DependencyTarget &t : targets) {
        if (t.objectId == objectId || seen.contains(t.objectId))
            continue;
        seen.insert(t.objectId);
        q.reset();
        q.bind(1, objectId).bind(2, t.objectId).bind(3, t.owner).bind(4, t.name).bind(5, t.type);
        q.run();
    }
}

void invalidateDependents(sqlite3 *db, qint64 objectId)
{
    SqlQuery q(db,
               QStringLiteral("WITH RECURSIVE e(obj_id, ref_obj_id) AS (") + QLatin1String(kEdges) +
                   QStringLiteral("), d(id) AS (SELECT obj_id FROM e WHERE ref_obj_id = ?1 UNION SELECT "
                                  "e.obj_id FROM e JOIN d ON e.ref_obj_id = d.id) UPDATE \"q$objects\" SET "
                                  "status = 'INVALID' WHERE obj_id IN (SELECT id FROM d) AND obj_id <> ?1 "
                                  "AND status <> 'INVALID' AND (type = 'TYPE' OR type IN ") +
                   QLatin1String(kCompiledKinds) + u')');
    q.bind(1, objectId).run();
}

void propagateInvalidation(sqlite3 *db)
{
    // Seeds: what is INVALID now, and what depends on an object that no longer exists. The
    // dictionary's views (DUAL among them) have ids of their own outside the catalog's rows.
    SqlQuery q(db, QStringLiteral("WITH RECURSIVE e(obj_id, ref_obj_id) AS (") + QLatin1String(kEdges) +
                       QStringLiteral(
                           "), bad(id) AS (SELECT obj_id FROM \"q$objects\" WHERE status = 'INVALID' "
                           "UNION SELECT d.obj_id FROM \"q$dependencies\" d WHERE d.ref_obj_id IS NOT NULL "
                           "AND NOT (d.ref_owner = 'SYS' AND d.ref_type = 'VIEW') AND NOT EXISTS (SELECT 1 "
                           "FROM \"q$objects\" o WHERE o.obj_id = d.ref_obj_id) UNION SELECT e.obj_id FROM e "
                           "JOIN bad ON "
                           "e.ref_obj_id = bad.id) UPDATE \"q$objects\" SET status = 'INVALID' WHERE "
                           "status = 'VALID' AND obj_id IN (SELECT id FROM bad) AND type IN ") +
                       QLatin1String(kCompiledKinds));
    q.run();
}

} // namespace engine::catalog
