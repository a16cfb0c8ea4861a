#pragma once

// The dependents of a changed object that the object tree re-marks: the worksheet's
// CollectDependents fills the list, its RefreshDependentStatus reads it. One list
// serves the whole program; the two calls always run within one operation on the
// user-interface thread, so no other worksheet refills it in between.

#include <QList>
#include <QString>

#include <optional>

// One dependent object.
struct RefObjR
{
    QString Owner; // as the dictionary stores it
    QString Name;
    // The dictionary's object type: "VIEW", "FUNCTION", "PROCEDURE", "TRIGGER",
    // "PACKAGE" or "PACKAGE BODY".
    QString Kind;
    bool operator==(const RefObjR &other) const = default;
};

// The last collection, in the order found: the direct dependents, then the deeper
// ones depth first.
extern QList<RefObjR> RefObjList;

// The dictionary type of a changed object's kind code, as the object commands and
// designers pass it: 0 "TABLE", 1 "INDEX", 2 "SEQUENCE", 3 "VIEW", 4 "FUNCTION",
// 5 "PROCEDURE", 6 "TRIGGER", 7 "PACKAGE", 8 "PACKAGE BODY", 9 "SYNONYM", 10 "TYPE";
// none outside 0 to 10.
std::optional<QString> refObjKindType(int kind);
