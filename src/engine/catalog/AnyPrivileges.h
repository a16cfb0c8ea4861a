#pragma once

// The ANY system privileges, one table by object type and action: what lets a user act on an
// object of another schema. They never reach SYS's objects nor SYS's schema; the callers keep
// that rule (the executor's DDL through ExecContext::hasAnyPrivilegeOn and requireCreateIn).

#include <QString>
#include <QStringList>

namespace engine::catalog {

// What is done to the object.
enum class AnyAction : quint8
{
    Select,
    Insert,
    Update,
    Delete,
    Execute,
    Create,
    Alter,
    Drop,
    Index, // CREATE INDEX on a table
};

// The ANY privilege for the action on an object of the type (as q$objects names it: TABLE,
// PACKAGE BODY ...), or an empty string where none is.
QString anyPrivilege(const QString &objectType, AnyAction action);

// The ANY privileges of which each lets code name an object of the type: those of its select,
// DML and execute actions (SELECT ANY TABLE ... for a table or view, EXECUTE ANY PROCEDURE for
// a package). Empty for a type that none reaches.
const QStringList &anyPrivilegesToUse(const QString &objectType);

} // namespace engine::catalog
