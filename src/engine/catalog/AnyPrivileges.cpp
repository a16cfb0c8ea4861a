#include "engine/catalog/AnyPrivileges.h"

#include <QHash>

namespace engine::catalog {

namespace {

struct AnyRow
{
    const char *objectType;
    AnyAction action;
    const char *privilege;
};

using A = AnyAction;

const AnyRow kRows[] = {
    {"TABLE", A::Select, "SELECT ANY TABLE"},
    {"TABLE", A::Insert, "INSERT ANY TABLE"},
    {"TABLE", A::Update, "UPDATE ANY TABLE"},
    {"TABLE", A::Delete, "DELETE ANY TABLE"},
    {"TABLE", A::Create, "CREATE ANY TABLE"},
    {"TABLE", A::Alter, "ALTER ANY TABLE"},
    {"TABLE", A::Drop, "DROP ANY TABLE"},
    {"TABLE", A::Index, "CREATE ANY INDEX"},
    {"VIEW", A::Select, "SELECT ANY TABLE"},
    {"VIEW", A::Insert, "INSERT ANY TABLE"},
    {"VIEW", A::Update, "UPDATE ANY TABLE"},
    {"VIEW", A::Delete, "DELETE ANY TABLE"},
    {"VIEW", A::Create, "CREATE ANY VIEW"},
    {"VIEW", A::Drop, "DROP ANY VIEW"},
    {"MATERIALIZED VIEW", A::Select, "SELECT ANY TABLE"},
    {"MATERIALIZED VIEW", A::Insert, "INSERT ANY TABLE"},
    {"MATERIALIZED VIEW", A::Update, "UPDATE ANY TABLE"},
    {"MATERIALIZED VIEW", A::Delete, "DELETE ANY TABLE"},
    {"SEQUENCE", A::Select, "SELECT ANY SEQUENCE"},
    {"SEQUENCE", A::Create, "CREATE ANY SEQUENCE"},
    {"SEQUENCE", A::Alter, "ALTER ANY SEQUENCE"},
    {"SEQUENCE", A::Drop, "DROP ANY SEQUENCE"},
    {"PROCEDURE", A::Execute, "EXECUTE ANY PROCEDURE"},
    {"PROCEDURE", A::Create, "CREATE ANY PROCEDURE"},
    {"PROCEDURE", A::Alter, "ALTER ANY PROCEDURE"},
    {"PROCEDURE", A::Drop, "DROP ANY PROCEDURE"},
    {"FUNCTION", A::Execute, "EXECUTE ANY PROCEDURE"},
    {"FUNCTION", A::Create, "CREATE ANY PROCEDURE"},
    {"FUNCTION", A::Alter, "ALTER ANY PROCEDURE"},
    {"FUNCTION", A::Drop, "DROP ANY PROCEDURE"},
    {"PACKAGE", A::Execute, "EXECUTE ANY PROCEDURE"},
    {"PACKAGE", A::Create, "CREATE ANY PROCEDURE"},
    {"PACKAGE", A::Alter, "ALTER ANY PROCEDURE"},
    {"PACKAGE", A::Drop, "DROP ANY PROCEDURE"},
    {"PACKAGE BODY", A::Create, "CREATE ANY PROCEDURE"},
    {"PACKAGE BODY", A::Alter, "ALTER ANY PROCEDURE"},
    {"PACKAGE BODY", A::Drop, "DROP ANY PROCEDURE"},
    {"TYPE", A::Execute, "EXECUTE ANY TYPE"},
    {"TYPE", A::Create, "CREATE ANY TYPE"},
    {"TYPE", A::Alter, "ALTER ANY TYPE"},
    {"TYPE", A::Drop, "DROP ANY TYPE"},
    {"TYPE BODY", A::Create, "CREATE ANY TYPE"},
    {"TYPE BODY", A::Alter, "ALTER ANY TYPE"},
    {"TYPE BODY", A::Drop, "DROP ANY TYPE"},
    {"TRIGGER", A::Create, "CREATE ANY TRIGGER"},
    {"TRIGGER", A::Alter, "ALTER ANY TRIGGER"},
    {"TRIGGER", A::Drop, "DROP ANY TRIGGER"},
};

bool usesTheObject(AnyAction a)
{
    return a == A::Select || a == A::Insert || a == A::Update || a == A::Delete || a == A::Execute;
}

} // namespace

QString anyPrivilege(const QString &objectType, AnyAction action)
{
    for (const AnyRow &r : kRows)
        if (r.action == action && objectType == QLatin1String(r.objectType))
            return QString::fromLatin1(r.privilege);
    return {};
}

const QStringList &anyPrivilegesToUse(const QString &objectType)
{
    static const QHash<QString, QStringList> byType = [] {
        QHash<QString, QStringList> h;
        for (const AnyRow &r : kRows)
            if (usesTheObject(r.action))
                h[QString::fromLatin1(r.objectType)] << QString::fromLatin1(r.privilege);
        return h;
    }();
    static const QStringList none;
    const auto it = byType.constFind(objectType);
    return it == byType.cend() ? none : *it;
}

} // namespace engine::catalog
