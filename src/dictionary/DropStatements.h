#pragma once

// The dictionary reads of the drop and rename commands: the existence tests of the
// dropped or renamed object, what the drops must know before their statement (the
// constraint and table of an index, the indexes and triggers that go with a table
// or view, a user's objects, a profile's users) and the probes of never-expanded
// folders afterwards. Values are joined in as quoted literals, each followed by one
// blank.

#include "dictionary/DictStatements.h"

namespace dict {

// The existence test of a dropped object: its SELECT, the owner and name conditions and,
// for the kinds kept in DBA_OBJECTS, "AND OBJECT_TYPE = " + objectType. The kinds
// are the object tree's kind strings; the three type kinds read TYPE. An unknown
// kind gives empty texts.
DictStatement dropObjectExists(const QString &kind, const QString &owner, const QString &name);

// CONSTRAINT_TYPE of the constraint named like the index, under the index's owner.
DictStatement indexConstraintType(const QString &owner, const QString &index);
// TABLE_OWNER and TABLE_NAME of the index.
DictStatement indexTable(const QString &owner, const QString &index);
// OWNER and INDEX_NAME of every index on the table, whatever schema holds it.
DictStatement tableIndexOwners(const QString &owner, const QString &table);
// OWNER and TRIGGER_NAME of every trigger on the table or view (baseObjectType
// "TABLE" or "VIEW").
DictStatement baseObjectTriggers(const QString &owner, const QString &object, const QString &baseObjectType);
// A row while the owner has an index, a trigger or a package body.
DictStatement ownerHasIndexes(const QString &owner);
DictStatement ownerHasTriggers(const QString &owner);
DictStatement ownerHasPackageBodies(const QString &owner);

// ---- the security drops ----
DictStatement dropUserExists(const QString &user);
// The user's objects, recycle-bin names left out.
DictStatement userOwnedObjects(const QString &user);
// One form each: these views are read without a fallback.
QString dropRoleExists(const QString &role);
QString dropProfileExists(const QString &profile);
QString profileUsers(const QString &profile);

// ---- the renames ----
// A row when the owner has an index of that name.
DictStatement indexExists(const QString &owner, const QString &index);
// CONSTRAINT_NAME, CONSTRAINT_TYPE and TABLE_NAME of the owner's constraint of that
// name.
DictStatement constraintOfName(const QString &owner, const QString &constraint);
// A row when the owner has a constraint of that name.
DictStatement constraintExists(const QString &owner, const QString &constraint);
// The index's columns in position order.
DictStatement renamedIndexColumns(const QString &owner, const QString &table, const QString &index);
// OBJECT_NAME and STATUS of the owner's view.
DictStatement viewStatus(const QString &owner, const QString &view);

} // namespace dict
