#pragma once

// The per-object reads of the object source window, in the manner of DictStatements.h:
// each with its ALL_ form (which differs only in its first view), names joined as quoted
// literals, the blank after each piece kept. The name lists of the window's folders are
// the window's own.

#include "dictionary/DictStatements.h"

namespace dict {

// COLUMN_NAME of the index's columns in column position order.
DictStatement sourceIndexColumns(const QString &owner, const QString &index);
// OWNER, TABLESPACE_NAME, TABLE_OWNER, TABLE_NAME, INDEX_TYPE, UNIQUENESS and PARTITIONED
// of the index.
DictStatement sourceIndex(const QString &owner, const QString &index);
// SEQUENCE_OWNER, SEQUENCE_NAME, MIN_VALUE, MAX_VALUE, INCREMENT_BY, CYCLE_FLAG,
// ORDER_FLAG, CACHE_SIZE and LAST_NUMBER of the sequence.
DictStatement sourceSequence(const QString &owner, const QString &sequence);
// TABLE_OWNER, TABLE_NAME and DB_LINK of the synonym (owner "PUBLIC" for a public one).
DictStatement sourceSynonym(const QString &owner, const QString &synonym);
// USERNAME and HOST of the database link (owner "PUBLIC" for a public one).
DictStatement sourceDbLink(const QString &owner, const QString &link);
// COLUMN_NAME of the view's columns in column order.
DictStatement sourceViewColumns(const QString &owner, const QString &view);
// TEXT of the view: its query as stored.
DictStatement sourceViewText(const QString &owner, const QString &view);
// CONSTRAINT_NAME of every constraint of the view.
DictStatement sourceViewConstraints(const QString &owner, const QString &view);
// LINE and TEXT of the stored code of a kind ("FUNCTION", "PROCEDURE", "PACKAGE" or
// "PACKAGE BODY") in line order.
DictStatement sourceStoredCode(const QString &owner, const QString &name, const QString &kind);
// TYPECODE of the type ("OBJECT", "COLLECTION", ...): which of the type designer's kinds
// the hidden designer is set to.
DictStatement sourceTypeCode(const QString &owner, const QString &type);
// COLL_TYPE of a collection type ("VARYING ARRAY" or "TABLE").
DictStatement sourceCollType(const QString &owner, const QString &type);

} // namespace dict
