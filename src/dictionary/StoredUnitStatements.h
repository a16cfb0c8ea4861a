#pragma once

// The dictionary statements of the stored unit designers (procedures, functions,
// packages and package bodies), in the manner of DictStatements.h: each with its ALL_
// form, names joined as quoted literals, the blank after each piece kept. kind is the
// unit's object type: "PROCEDURE", "FUNCTION", "PACKAGE" or "PACKAGE BODY".

#include "dictionary/DictStatements.h"

namespace dict {

// STATUS of the unit (no row when it does not exist).
DictStatement storedUnitStatus(const QString &owner, const QString &name, const QString &kind);
// LINE and TEXT of the unit's stored source in line order.
DictStatement storedUnitSource(const QString &owner, const QString &name, const QString &kind);
// LINE, POSITION and TEXT of the unit's compile errors in the server's order.
DictStatement storedUnitErrors(const QString &owner, const QString &name, const QString &kind);
// OBJECT_NAME when the owner has a unit of that kind and name.
DictStatement storedUnitExists(const QString &owner, const QString &name, const QString &kind);
// OBJECT_NAME and STATUS of the unit, for its tree node.
DictStatement storedUnitNode(const QString &owner, const QString &name, const QString &kind);

} // namespace dict
