#include "dictionary/DesignerStatements.h"

#include "sqltext/SqlQuote.h"

namespace dict {

namespace {

QString literal(const QString &value)
{
    return sqltext::quoteLiteral(value) + QStringLiteral(" ");
}

struct ExistsShape
{
    const char *kind;
    const char *nameColumn;
    const char *view;
    const char *ownerColumn;
    const char *objectType; // the OBJECT_TYPE filter of DBA_OBJECTS, or nullptr
};

const ExistsShape kShapes[] = {
    {"TABLE", "TABLE_NAME", "TABLES", "OWNER", nullptr},
    {"INDEX", "INDEX_NAME", "INDEXES", "OWNER", nullptr},
    {"SEQUENCE", "SEQUENCE_NAME", "SEQUENCES", "SEQUENCE_OWNER", nullptr},
    {"VIEW", "VIEW_NAME", "VIEWS", "OWNER", nullptr},
    {"SYNONYM", "OBJECT_NAME", "OBJECTS", "OWNER", "SYNONYM"},
    {"FUNCTION", "OBJECT_NAME", "OBJECTS", "OWNER", "FUNCTION"},
    {"PROCEDURE", "OBJECT_NAME", "OBJECTS", "OWNER", "PROCEDURE"},
    {"TRIGGER", "TRIGGER_NAME", "TRIGGERS", "OWNER", nullptr},
    {"PACKAGE", "OBJECT_NAME", "OBJECTS", "OWNER", "PACKAGE"},
    {"PACKAGE BODY", "OBJECT_NAME", "OBJECTS", "OWNER", "PACKAGE BODY"},
    {"TYPE", "OBJECT_NAME", "OBJECTS", "OWNER", "TYPE"},
    {"CLUSTER", "CLUSTER_NAME", "CLUSTERS", "OWNER", nullptr},
    {"DB LINK", "DB_LINK", "DB_LINKS", "OWNER", nullptr},
};

} // namespace

DictStatement designerObjectExists(const QString &kind, const QString &owner, const QString &name)
{
    for (const ExistsShape &shape : kShapes) {
        if (kind != QLatin1String(shape.kind))
            continue;
        const QString column = QLatin1String(shape.nameColumn);
        QString tail = QStringLiteral("WHERE ") + QLatin1String(shape.ownerColumn) + QStringLiteral(" = ") +
                       literal(owner) + QStringLiteral("AND ") + column + QStringLiteral(" = ") +
                       literal(name);
        if (shape.objectType)
            tail += QStringLiteral("AND OBJECT_TYPE = ") + literal(QLatin1String(shape.objectType));
        const QString select = QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ");
        const QString view = QLatin1String(shape.view) + QStringLiteral(" ");
        return {select + QStringLiteral("DBA_") + view + tail, select + QStringLiteral("ALL_") + view + tail};
    }
    return {};
}

QString principalExists(const QString &kind, const QString &name)
{
    if (kind == QLatin1String("USER"))
        return QStringLiteral("SELECT USERNAME FROM DBA_USERS WHERE USERNAME = ") + literal(name);
    if (kind == QLatin1String("ROLE"))
        return QStringLiteral("SELECT ROLE FROM DBA_ROLES WHERE ROLE = ") + literal(name);
    if (kind == QLatin1String("PROFILE"))
        return QStringLiteral("SELECT PROFILE FROM DBA_PROFILES WHERE PROFILE = ") + literal(name);
    return QString();
}

QString objectGrantReceived(const QString &owner, const QString &name, const QString &privilege)
{
    return QStringLiteral("SELECT * FROM USER_TAB_PRIVS_RECD WHERE OWNER = ") + literal(owner) +
           QStringLiteral("AND TABLE_NAME = ") + literal(name) + QStringLiteral("AND PRIVILEGE = ") +
           literal(privilege);
}

} // namespace dict
