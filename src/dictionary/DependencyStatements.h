#pragma once

// The reads of the dependency viewer: what a subject refers to (its dependencies, the
// tables its foreign keys point to, its cluster, tablespaces and data files, a user's
// profile) and what refers to it (dependents, synonyms, indexes, child tables, a
// cluster's tables, a user's objects, a profile's users). Values are joined in as
// quoted literals, each followed by one blank. A statement with an ALL_ form replaces
// each DBA_ view by the ALL_ view of the same name; the others have one text.
//
// The referenced reads give REFERENCED_OWNER, REFERENCED_NAME and REFERENCED_TYPE,
// ordered by REFERENCED_NAME; the dependent reads give OWNER, NAME and TYPE, ordered
// by NAME.

#include "dictionary/DictStatements.h"

namespace dict {

// ---- what a subject refers to ----
// A user's profile and its default and temporary tablespaces (one text).
QString userReferences(const QString &user);
// What an object of a kind refers to in DBA_DEPENDENCIES (kind: the viewer's kind code;
// VARRAY, NESTED TABLE and OBJECT TYPE are asked as TYPE). A TABLE adds the tables its
// foreign keys point to, its cluster and its tablespaces; a CLUSTER its tablespace.
DictStatement objectReferences(const QString &kind, const QString &owner, const QString &name);
// An index's table or cluster and its tablespaces.
DictStatement indexReferences(const QString &owner, const QString &index);
// The objects of every kind that a local synonym names.
DictStatement synonymReferences(const QString &owner, const QString &synonym);
// A tablespace's data files (one text).
QString tablespaceDataFiles(const QString &tablespace);

// ---- what refers to a subject ----
// The users of a profile (one text).
QString profileUserDependents(const QString &profile);
// A user's objects, the synonyms for them and its links; withForeignIndexes adds every
// index on its tables whoever owns it (the user subject; not a user under a profile).
// One text.
QString userDependents(const QString &user, bool withForeignIndexes);
// The parts added to an object's dependents.
enum DependentPart
{
    DependentSynonyms = 0x1,       // synonyms for it
    DependentIndexes = 0x2,        // indexes on it
    DependentChildTables = 0x4,    // tables whose foreign keys point to it
    DependentClusterMembers = 0x8, // a cluster's tables and indexes
};
// The objects in DBA_DEPENDENCIES that refer to an object of a kind (VARRAY, NESTED
// TABLE and OBJECT TYPE asked as TYPE), with the parts of parts (DependentPart flags).
DictStatement objectDependents(const QString &kind, const QString &owner, const QString &name, int parts);
// The synonyms of any owner that use a database link of that name.
DictStatement linkSynonyms(const QString &link);

// ---- per-row look-ups ----
// A row when the owner has a constraint of that name (an index that backs it).
DictStatement constraintNamed(const QString &owner, const QString &name);
// TYPECODE of a type.
DictStatement typeCode(const QString &owner, const QString &type);
// COLL_TYPE of a collection type.
DictStatement collectionKind(const QString &owner, const QString &type);

} // namespace dict
