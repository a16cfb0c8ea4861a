#include "dictionary/DropStatements.h"

#include "sqltext/SqlQuote.h"

namespace dict {

namespace {

QString literal(const QString &value)
{
    return sqltext::quoteLiteral(value) + QStringLiteral(" ");
}

// The ALL_ form of a text that reads one DBA_ view. Only the view's name changes: a quoted
// owner or object name may hold "DBA_" too.
DictStatement withAll(const QString &dba)
{
    QString all = dba;
    static const QString from = QStringLiteral("FROM DBA_");
    const qsizetype at = all.indexOf(from);
    if (at >= 0)
        all.replace(at + from.size() - 4, 4, QStringLiteral("ALL_"));
    return {dba, all};
}

struct DropShape
{
    const char *kind;
    const char *select;
    const char *ownerClause;
    const char *nameClause;
    const char *objectType; // nullptr: not read from DBA_OBJECTS
};

const DropShape kDropShapes[] = {
    {"TABLE", "SELECT TABLE_NAME FROM DBA_TABLES ", "WHERE OWNER = ", "AND TABLE_NAME = ", nullptr},
    {"INDEX", "SELECT INDEX_NAME, INDEX_TYPE FROM DBA_INDEXES ",
     "WHERE OWNER = ", "AND INDEX_NAME = ", nullptr},
    {"SEQUENCE", "SELECT SEQUENCE_NAME FROM DBA_SEQUENCES ",
     "WHERE SEQUENCE_OWNER = ", "AND SEQUENCE_NAME = ", nullptr},
    {"VIEW", "SELECT VIEW_NAME FROM DBA_VIEWS ", "WHERE OWNER = ", "AND VIEW_NAME = ", nullptr},
    {"SYNONYM", "SELECT OWNER, SYNONYM_NAME FROM DBA_SYNONYMS ",
     "WHERE OWNER = ", "AND SYNONYM_NAME = ", nullptr},
    {"FUNCTION", "SELECT OBJECT_NAME FROM DBA_OBJECTS ", "WHERE OWNER = ", "AND OBJECT_NAME = ", "FUNCTION"},
    {"PROCEDURE", "SELECT OBJECT_NAME FROM DBA_OBJECTS ",
     "WHERE OWNER = ", "AND OBJECT_NAME = ", "PROCEDURE"},
    {"TRIGGER", "SELECT TRIGGER_NAME FROM DBA_TRIGGERS ", "WHERE OWNER = ", "AND TRIGGER_NAME = ", nullptr},
    {"PACKAGE", "SELECT OBJECT_NAME FROM DBA_OBJECTS ", "WHERE OWNER = ", "AND OBJECT_NAME = ", "PACKAGE"},
    {"PACKAGE BODY", "SELECT OBJECT_NAME FROM DBA_OBJECTS ",
     "WHERE OWNER = ", "AND OBJECT_NAME = ", "PACKAGE BODY"},
    {"VARRAY", "SELECT OBJECT_NAME FROM DBA_OBJECTS ", "WHERE OWNER = ", "AND OBJECT_NAME = ", "TYPE"},
    {"NESTED TABLE", "SELECT OBJECT_NAME FROM DBA_OBJECTS ", "WHERE OWNER = ", "AND OBJECT_NAME = ", "TYPE"},
    {"OBJECT TYPE", "SELECT OBJECT_NAME FROM DBA_OBJECTS ", "WHERE OWNER = ", "AND OBJECT_NAME = ", "TYPE"},
    {"CLUSTER", "SELECT CLUSTER_NAME FROM DBA_CLUSTERS ", "WHERE OWNER = ", "AND CLUSTER_NAME = ", nullptr},
    {"DB LINK", "SELECT DB_LINK FROM DBA_DB_LINKS ", "WHERE OWNER = ", "AND DB_LINK = ", nullptr},
};

} // namespace

DictStatement dropObjectExists(const QString &kind, const QString &owner, const QString &name)
{
    for (const DropShape &shape : kDropShapes) {
        if (kind != QLatin1String(shape.kind))
            continue;
        QString text = QLatin1String(shape.select) + QLatin1String(shape.ownerClause) + literal(owner) +
                       QLatin1String(shape.nameClause) + literal(name);
        if (shape.objectType)
            text += QStringLiteral("AND OBJECT_TYPE = ") + literal(QLatin1String(shape.objectType));
        return withAll(text);
    }
    return {};
}

DictStatement indexConstraintType(const QString &owner, const QString &index)
{
    return withAll(QStringLiteral("SELECT CONSTRAINT_TYPE FROM DBA_CONSTRAINTS WHERE OWNER = ") +
                   literal(owner) + QStringLiteral("AND CONSTRAINT_NAME = ") + literal(index));
}

DictStatement indexTable(const QString &owner, const QString &index)
{
    return withAll(QStringLiteral("SELECT TABLE_OWNER, TABLE_NAME FROM DBA_INDEXES WHERE OWNER = ") +
                   literal(owner) + QStringLiteral("AND INDEX_NAME = ") + literal(index));
}

DictStatement tableIndexOwners(const QString &owner, const QString &table)
{
    return withAll(QStringLiteral("SELECT DISTINCT OWNER, INDEX_NAME FROM DBA_INDEXES WHERE TABLE_OWNER = ") +
                   literal(owner) + QStringLiteral("AND TABLE_NAME = ") + literal(table) +
                   QStringLiteral("ORDER BY OWNER, INDEX_NAME "));
}

DictStatement baseObjectTriggers(const QString &owner, const QString &object, const QString &baseObjectType)
{
    return withAll(QStringLiteral("SELECT OWNER, TRIGGER_NAME FROM DBA_TRIGGERS WHERE TABLE_OWNER = ") +
                   literal(owner) + QStringLiteral("AND TABLE_NAME = ") + literal(object) +
                   QStringLiteral("AND BASE_OBJECT_TYPE = ") + literal(baseObjectType) +
                   QStringLiteral("ORDER BY OWNER, TRIGGER_NAME "));
}

DictStatement ownerHasIndexes(const QString &owner)
{
    return withAll(QStringLiteral("SELECT INDEX_NAME FROM DBA_INDEXES WHERE OWNER = ") + literal(owner));
}

DictStatement ownerHasTriggers(const QString &owner)
{
    return withAll(QStringLiteral("SELECT TRIGGER_NAME FROM DBA_TRIGGERS WHERE OWNER = ") + literal(owner));
}

DictStatement ownerHasPackageBodies(const QString &owner)
{
    return withAll(QStringLiteral("SELECT OBJECT_NAME FROM DBA_OBJECTS WHERE OWNER = ") + literal(owner) +
                   QStringLiteral("AND OBJECT_TYPE = ") + literal(QStringLiteral("PACKAGE BODY")));
}

DictStatement dropUserExists(const QString &user)
{
    return withAll(QStringLiteral("SELECT USERNAME FROM DBA_USERS WHERE USERNAME = ") + literal(user));
}

DictStatement userOwnedObjects(const QString &user)
{
    return withAll(QStringLiteral("SELECT OBJECT_NAME FROM DBA_OBJECTS WHERE OWNER = ") + literal(user) +
                   QStringLiteral("AND OBJECT_NAME NOT LIKE 'BIN$%' "));
}

QString dropRoleExists(const QString &role)
{
    return QStringLiteral("SELECT ROLE FROM DBA_ROLES WHERE ROLE = ") + literal(role);
}

QString dropProfileExists(const QString &profile)
{
    return QStringLiteral("SELECT PROFILE FROM DBA_PROFILES WHERE PROFILE = ") + literal(profile);
}

QString profileUsers(const QString &profile)
{
    return QStringLiteral("SELECT USERNAME FROM DBA_USERS WHERE PROFILE = ") + literal(profile);
}

DictStatement indexExists(const QString &owner, const QString &index)
{
    return withAll(QStringLiteral("SELECT INDEX_NAME FROM DBA_INDEXES WHERE OWNER = ") + literal(owner) +
                   QStringLiteral("AND INDEX_NAME = ") + literal(index));
}

DictStatement constraintOfName(const QString &owner, const QString &constraint)
{
    return withAll(
        QStringLiteral(
            "SELECT CONSTRAINT_NAME, CONSTRAINT_TYPE, TABLE_NAME FROM DBA_CONSTRAINTS WHERE OWNER = ") +
        literal(owner) + QStringLiteral("AND CONSTRAINT_NAME = ") + literal(constraint));
}

DictStatement constraintExists(const QString &owner, const QString &constraint)
{
    return withAll(QStringLiteral("SELECT CONSTRAINT_NAME FROM DBA_CONSTRAINTS WHERE OWNER = ") +
                   literal(owner) + QStringLiteral("AND CONSTRAINT_NAME = ") + literal(constraint));
}

DictStatement renamedIndexColumns(const QString &owner, const QString &table, const QString &index)
{
    return withAll(QStringLiteral("SELECT COLUMN_NAME FROM DBA_IND_COLUMNS WHERE TABLE_OWNER = ") +
                   literal(owner) + QStringLiteral("AND TABLE_NAME = ") + literal(table) +
                   QStringLiteral("AND INDEX_NAME = ") + literal(index) +
                   QStringLiteral("ORDER BY COLUMN_POSITION "));
}

DictStatement viewStatus(const QString &owner, const QString &view)
{
    return withAll(QStringLiteral("SELECT OBJECT_NAME, STATUS FROM DBA_OBJECTS WHERE OWNER = ") +
                   literal(owner) + QStringLiteral("AND OBJECT_NAME = ") + literal(view) +
                   QStringLiteral("AND OBJECT_TYPE = ") + literal(QStringLiteral("VIEW")));
}

} // namespace dict
