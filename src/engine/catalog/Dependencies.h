#pragma once

// What depends on what (DBA_DEPENDENCIES' rows) and what follows from it: an object that
// changes or goes leaves everything built on it, directly or through other objects, INVALID
// until its next use or an explicit ALTER ... COMPILE recompiles it.
//
// Every kind of dependent object takes part through the same rows: views and synonyms record
// theirs as they compile, and so does stored code (recordDependencies below), so one cascade
// reaches them all.

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

struct sqlite3;

namespace engine::catalog {

struct DependencyTarget
{
    qint64 objectId = 0;
    QString owner;
    QString name;
    QString type; // TABLE, VIEW, SYNONYM, SEQUENCE, TYPE, PROCEDURE ...
};

// Replaces the objects an object depends on (its rows of DBA_DEPENDENCIES).
void recordDependencies(sqlite3 *db, qint64 objectId, const QList<DependencyTarget> &targets);

// Marks INVALID every object that depends on the object, directly or transitively. The entry
// point for a change to an object that the catalog's triggers do not see.
void invalidateDependents(sqlite3 *db, qint64 objectId);

// ALTER TABLE ... ADD (11g's fine-grained dependencies): as touchObject, but the code that uses the
// table only through columns it names stays VALID, and so do the table's synonyms. What an added
// column can change goes INVALID as Oracle documents it: SELECT * and table%ROWTYPE, an INSERT
// without a column list, and a query on the table with a join or with a PL/SQL name in it (a new
// column of that name would take its place). Views and the table's own triggers go INVALID.
void touchTableAfterAddedColumns(sqlite3 *db, qint64 tableId, const QStringList &added);

// Carries invalidity along the dependencies after DDL: nothing stays VALID while an object it
// depends on is INVALID or gone. Tables, indexes and sequences keep their status.
void propagateInvalidation(sqlite3 *db);

} // namespace engine::catalog

namespace engine::catalog {

// Who holds which privilege on an object: "GRANTEE PRIVILEGE" pairs, for telling afterwards
// who lost one.
QSet<QString> objectGrantPairs(sqlite3 *db, qint64 objectId);

// After a REVOKE: code and views that lost a privilege they may use are INVALID, and what is
// built on them too. Only direct grants count for compiled objects, so a role's loss touches
// only what an older release compiled through the role (invalidateUnprivileged); PUBLIC's loss
// reaches every schema but the object's own. `before` comes from objectGrantPairs before the
// revoke.
void invalidateAfterRevoke(sqlite3 *db, qint64 objectId, const QSet<QString> &before);

// After a REVOKE of a system privilege or a role from grantee (every schema when a role or PUBLIC
// lost it): the views and stored code of the owners it reaches that read another schema's object
// their owner no longer holds a privilege on directly, nor by its own ANY privilege, are INVALID,
// and what is built on them too; their next use compiles them again and answers as that does.
void invalidateUnprivileged(sqlite3 *db, const QString &grantee);

} // namespace engine::catalog
