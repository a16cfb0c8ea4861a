// Invalidation by REVOKE: a compiled object relies on its owner's directly granted privileges
// (or PUBLIC's), so losing one leaves what the owner compiled on that object to be compiled
// again, through the same cascade as DDL.

#include "engine/catalog/Catalog.h"
#include "engine/catalog/Dependencies.h"

namespace engine::catalog {

QSet<QString> objectGrantPairs(sqlite3 *db, qint64 objectId)
{
    QSet<QString> pairs;
    SqlQuery q(db, QStringLiteral("SELECT grantee, privilege FROM \"q$objprivs\" WHERE obj_id = ?1 UNION "
                                  "SELECT grantee, privilege FROM \"q$colprivs\" WHERE obj_id = ?1"));
    q.bind(1, objectId);
    while (q.next())
        pairs.insert(q.text(0) + u' ' + q.text(1));
    return pairs;
}

void invalidateAfterRevoke(sqlite3 *db, qint64 objectId, const QSet<QString> &before)
{
    const QSet<QString> after = objectGrantPairs(db, objectId);
    QSet<QString> losers;
    for (const QString &pair : before)
        if (!after.contains(pair))
            losers.insert(pair.section(u' ', 0, 0));
    if (losers.isEmpty())
        return;
    const QVariant owner =
        sqlScalar(db, QStringLiteral("SELECT owner FROM \"q$objects\" WHERE obj_id = ?1"), {objectId});
    const bool everyone = losers.contains(QStringLiteral("PUBLIC"));
    // the objects compiled on this one in the schemas that lost a privilege
    QList<qint64> hit;
    {
        SqlQuery q(db,
                   QStringLiteral("SELECT o.obj_id, o.owner FROM \"q$dependencies\" d JOIN \"q$objects\" o "
                                  "ON o.obj_id = d.obj_id WHERE d.ref_obj_id = ?1 AND o.owner <> ?2 AND "
                                  "o.type IN ('VIEW', 'PROCEDURE', 'FUNCTION', 'PACKAGE', "
                                  "'PACKAGE BODY', 'TRIGGER', 'TYPE BODY', 'MATERIALIZED VIEW')"));
        q.bind(1, objectId).bind(2, owner);
        while (q.next())
            if (everyone || losers.contains(q.text(1)))
                hit.append(q.integer(0));
    }
    SqlQuery mark(db, QStringLiteral("UPDATE \"q$objects\" SET status = 'INVALID' WHERE obj_id = ?1"));
    for (qint64 id : std::as_const(hit)) {
        mark.reset();
        mark.bind(1, id).run();
        invalidateDependents(db, id);
    }
}

} // namespace engine::catalog
