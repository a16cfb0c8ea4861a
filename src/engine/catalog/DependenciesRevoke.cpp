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
    // A role's loss reaches what was compiled while roles still counted (files of older releases).
    for (const QString &loser : std::as_const(losers))
        if (loser != QLatin1String("PUBLIC") &&
            sqlScalar(db, QStringLiteral("SELECT is_role FROM \"q$users\" WHERE name = ?1"), {loser})
                    .toInt() == 1) {
            invalidateUnprivileged(db, QStringLiteral("PUBLIC"));
            break;
        }
}

namespace {

// The ANY privilege that lets a definer use another schema's object of this type.
QStringList anyPrivilegesFor(const QString &type)
{
    if (type == QLatin1String("TABLE") || type == QLatin1String("VIEW") ||
        type == QLatin1String("MATERIALIZED VIEW"))
        return {QStringLiteral("SELECT ANY TABLE"), QStringLiteral("INSERT ANY TABLE"),
                QStringLiteral("UPDATE ANY TABLE"), QStringLiteral("DELETE ANY TABLE")};
    if (type == QLatin1String("SEQUENCE"))
        return {QStringLiteral("SELECT ANY SEQUENCE")};
    if (type == QLatin1String("TYPE"))
        return {QStringLiteral("EXECUTE ANY TYPE")};
    return {QStringLiteral("EXECUTE ANY PROCEDURE")};
}

} // namespace

void invalidateUnprivileged(sqlite3 *db, const QString &grantee)
{
    const bool everyone =
        grantee == QLatin1String("PUBLIC") ||
        sqlScalar(db, QStringLiteral("SELECT is_role FROM \"q$users\" WHERE name = ?1"), {grantee}).toInt() ==
            1;
    // each compiled object's uses of other schemas' objects (but SYS's own, which holds them all)
    SqlQuery uses(
        db,
        QStringLiteral("SELECT o.obj_id, o.owner, r.obj_id, r.type FROM \"q$objects\" o JOIN "
                       "\"q$dependencies\" d ON d.obj_id = o.obj_id JOIN \"q$objects\" r ON "
                       "r.obj_id = d.ref_obj_id AND r.owner = d.ref_owner AND r.name = d.ref_name "
                       "WHERE (?1 OR o.owner = ?2) AND o.owner NOT IN ('SYS', r.owner) AND "
                       "o.status = 'VALID' AND o.type IN ('VIEW', 'PROCEDURE', 'FUNCTION', "
                       "'PACKAGE', 'PACKAGE BODY', 'TYPE BODY', 'TRIGGER') AND r.type IN ('TABLE', 'VIEW', "
                       "'MATERIALIZED VIEW', 'SEQUENCE', 'TYPE', 'PROCEDURE', 'FUNCTION', "
                       "'PACKAGE')"));
    uses.bind(1, everyone ? 1 : 0).bind(2, grantee);
    struct Use
    {
        qint64 object;
        QString owner;
        qint64 ref;
        QString refType, refOwner;
    };
    QList<Use> list;
    while (uses.next())
        list.append({uses.integer(0), uses.text(1), uses.integer(2), uses.text(3), QString()});
    SqlQuery any(db, QStringLiteral("SELECT 1 FROM \"q$sysprivs\" WHERE grantee IN (?1, 'PUBLIC') AND "
                                    "privilege = ?2"));
    SqlQuery refOwner(db, QStringLiteral("SELECT owner FROM \"q$objects\" WHERE obj_id = ?1"));
    QSet<qint64> hit;
    for (const Use &u : std::as_const(list)) {
        if (hit.contains(u.object) || hasAnyObjectPrivilege(db, u.ref, u.owner, {}))
            continue;
        refOwner.reset();
        refOwner.bind(1, u.ref);
        const bool sysObject = refOwner.next() && refOwner.text(0) == QLatin1String("SYS");
        bool held = false;
        for (const QString &privilege : anyPrivilegesFor(u.refType)) {
            any.reset();
            any.bind(1, u.owner).bind(2, privilege);
            if (!sysObject && any.next()) {
                held = true;
                break;
            }
        }
        if (!held)
            hit.insert(u.object);
    }
    SqlQuery mark(db, QStringLiteral("UPDATE \"q$objects\" SET status = 'INVALID' WHERE obj_id = ?1"));
    for (qint64 id : std::as_const(hit)) {
        mark.reset();
        mark.bind(1, id).run();
        invalidateDependents(db, id);
    }
}

} // namespace engine::catalog
