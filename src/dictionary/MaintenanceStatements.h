#pragma once

// The dictionary reads of the compile, index rebuild and table maintenance commands:
// the objects a compile takes, the indexes and partitions a rebuild takes and the
// constraints a table's switch takes. Values are joined in as quoted literals, each
// followed by one blank; every statement has its ALL_ form.

#include "dictionary/DictStatements.h"

namespace dict {

// The names a compile takes of the owner's objects of a compiled kind ("VIEW",
// "TRIGGER", "FUNCTION", "PROCEDURE", "PACKAGE", "PACKAGE BODY"): the one name when
// name is not empty, else every object of the kind. withoutRecycled leaves out the
// recycle bin's BIN$ names (stored-code kinds only). An unknown kind gives empty
// texts.
DictStatement compiledObjects(const QString &kind, const QString &owner, const QString &name,
                              bool withoutRecycled);
// OBJECT_NAME and STATUS of the owner's package body of that name.
DictStatement packageBodyStatus(const QString &owner, const QString &name);

// A row per index of the owner (every index when index is empty, else that one).
DictStatement rebuiltIndexes(const QString &owner, const QString &index);
// INDEX_NAME and PARTITIONED of every index of the owner.
DictStatement rebuiltIndexList(const QString &owner);
// PARTITIONED of one index.
DictStatement indexPartitioned(const QString &owner, const QString &index);
// PARTITION_NAME and TABLESPACE_NAME of every partition of the index.
DictStatement rebuiltIndexPartitions(const QString &owner, const QString &index);

// CONSTRAINT_NAME of every constraint of the table, of every type.
DictStatement switchedConstraints(const QString &owner, const QString &table);

} // namespace dict
