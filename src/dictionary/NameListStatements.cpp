#include "dictionary/NameListStatements.h"

#include "sqltext/SqlQuote.h"

namespace dict {

namespace {

QString literal(const QString &value)
{
    return sqltext::quoteLiteral(value) + QStringLiteral(" ");
}

// The list's select, its owner column (nullptr: every row), the conditions after the
// owner's and the order; the ALL_ view replaces the DBA_ view when there is one.
struct ListShape
{
    const char *select;
    const char *ownerColumn;
    QString conditions;
    const char *order;
    bool withAll;
};

ListShape objectsOfType(const char *type)
{
    return {"SELECT OBJECT_NAME FROM DBA_OBJECTS ", "OWNER",
            QStringLiteral("AND OBJECT_TYPE = ") + literal(QString::fromLatin1(type)) +
                QStringLiteral("AND OBJECT_NAME NOT LIKE 'BIN$%' "),
            "ORDER BY OBJECT_NAME ", true};
}

ListShape collectionTypes(const char *collType)
{
    return {"SELECT TYPE_NAME FROM DBA_COLL_TYPES ", "OWNER",
            QStringLiteral("AND COLL_TYPE = ") + literal(QString::fromLatin1(collType)),
            "ORDER BY TYPE_NAME ", true};
}

bool shapeOf(int kind, int typeKind, ListShape *shape)
{
    switch (kind) {
    case 0:
        *shape = {"SELECT TABLE_NAME FROM DBA_TABLES ", "OWNER",
                  QStringLiteral("AND IOT_TYPE IS NULL AND NESTED = 'NO' "), "ORDER BY TABLE_NAME ", true};
        return true;
    case 1:
        *shape = {"SELECT INDEX_NAME FROM DBA_INDEXES ", "OWNER", {}, "ORDER BY INDEX_NAME ", true};
        return true;
    case 2:
        *shape = {"SELECT SEQUENCE_NAME FROM DBA_SEQUENCES ",
                  "SEQUENCE_OWNER",
                  {},
                  "ORDER BY SEQUENCE_NAME ",
                  true};
        return true;
    case 3:
        *shape = objectsOfType("VIEW");
        return true;
    case 4:
        *shape = {"SELECT SYNONYM_NAME FROM DBA_SYNONYMS ", "OWNER", {}, "ORDER BY SYNONYM_NAME ", true};
        return true;
    case 5:
        *shape = objectsOfType("FUNCTION");
        return true;
    case 6:
        *shape = objectsOfType("PROCEDURE");
        return true;
    case 7:
        *shape = objectsOfType("TRIGGER");
        return true;
    case 8:
        *shape = objectsOfType("PACKAGE");
        return true;
    case 9:
        *shape = objectsOfType("PACKAGE BODY");
        return true;
    case 10:
        if (typeKind == 0) {
            *shape = collectionTypes("VARYING ARRAY");
            return true;
        }
        if (typeKind == 1) {
            *shape = collectionTypes("TABLE");
            return true;
        }
        if (typeKind == 2) {
            *shape = {"SELECT TYPE_NAME FROM DBA_TYPES ", "OWNER", QStringLiteral("AND TYPECODE = 'OBJECT' "),
                      "ORDER BY TYPE_NAME ", true};
            return true;
        }
        return false;
    case 11:
        *shape = {"SELECT CLUSTER_NAME FROM DBA_CLUSTERS ", "OWNER", {}, "ORDER BY CLUSTER_NAME ", true};
        return true;
    case 12:
        *shape = {"SELECT DB_LINK FROM DBA_DB_LINKS ", "OWNER", {}, "ORDER BY DB_LINK ", true};
        return true;
    case 13:
        *shape = {"SELECT USERNAME FROM DBA_USERS ", nullptr, {}, "ORDER BY USERNAME ", true};
        return true;
    case 14:
        *shape = {"SELECT ROLE FROM DBA_ROLES ", nullptr, {}, "ORDER BY ROLE ", false};
        return true;
    case 15:
        *shape = {"SELECT DISTINCT PROFILE FROM DBA_PROFILES ", nullptr, {}, "ORDER BY PROFILE ", false};
        return true;
    default:
        return false;
    }
}

} // namespace

DictStatement objectNameList(int kind, int typeKind, const QString &owner)
{
    ListShape shape;
    if (!shapeOf(kind, typeKind, &shape))
        return {};
    QString dba = QString::fromLatin1(shape.select);
    if (shape.ownerColumn)
        dba += QStringLiteral("WHERE ") + QString::fromLatin1(shape.ownerColumn) + QStringLiteral(" = ") +
               literal(owner);
    dba += shape.conditions + QString::fromLatin1(shape.order);
    if (!shape.withAll)
        return {dba, QString()};
    // The select names the list's one DBA_ view; the owner value is a literal and may
    // hold "DBA_" itself, so only the view's name is replaced.
    const QString view = dba.section(u' ', 3, 3);
    QString all = dba;
    all.replace(dba.indexOf(view), view.size(), QStringLiteral("ALL_") + view.mid(4));
    return {dba, all};
}

QString userAccountStatus(const QString &user)
{
    return QStringLiteral("SELECT ACCOUNT_STATUS FROM DBA_USERS WHERE USERNAME = ") + literal(user);
}

} // namespace dict
