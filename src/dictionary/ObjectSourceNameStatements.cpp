#include "dictionary/ObjectSourceNameStatements.h"

#include "sqltext/SqlQuote.h"

namespace dict {

namespace {

QString literal(const QString &value)
{
    return sqltext::quoteLiteral(value) + QStringLiteral(" ");
}

// One name list: the select on the DBA_ view and on the ALL_ view, the owner column,
// the conditions before and after the one-object condition, the name column.
struct NameListShape
{
    QString dbaSelect;
    QString allSelect;
    QString ownerColumn;
    QString before;
    QString nameColumn;
    QString after;
};

NameListShape plainList(const char *view, const char *nameColumn, const char *ownerColumn = "OWNER")
{
    const QString name = QString::fromLatin1(nameColumn);
    const QString select = QStringLiteral("SELECT ") + name + QStringLiteral(" FROM ");
    return {select + QStringLiteral("DBA_") + QString::fromLatin1(view) + u' ',
            select + QStringLiteral("ALL_") + QString::fromLatin1(view) + u' ',
            QString::fromLatin1(ownerColumn),
            {},
            name,
            {}};
}

bool shapeOf(const QString &kind, NameListShape *shape)
{
    if (kind == QLatin1String("TABLE")) {
        *shape = plainList("TABLES", "TABLE_NAME");
        shape->after = QStringLiteral("AND IOT_TYPE IS NULL ") + QStringLiteral("AND NESTED = 'NO' ");
    } else if (kind == QLatin1String("INDEX")) {
        *shape = plainList("INDEXES", "INDEX_NAME");
    } else if (kind == QLatin1String("SEQUENCE")) {
        *shape = plainList("SEQUENCES", "SEQUENCE_NAME", "SEQUENCE_OWNER");
    } else if (kind == QLatin1String("VIEW")) {
        *shape = plainList("VIEWS", "VIEW_NAME");
    } else if (kind == QLatin1String("SYNONYM")) {
        *shape = plainList("SYNONYMS", "SYNONYM_NAME");
    } else if (kind == QLatin1String("FUNCTION") || kind == QLatin1String("PROCEDURE") ||
               kind == QLatin1String("PACKAGE") || kind == QLatin1String("PACKAGE BODY")) {
        *shape = plainList("OBJECTS", "OBJECT_NAME");
        shape->after = QStringLiteral("AND OBJECT_TYPE = ") + literal(kind) +
                       QStringLiteral("AND OBJECT_NAME NOT LIKE 'BIN$%' ");
    } else if (kind == QLatin1String("TRIGGER")) {
        *shape = plainList("TRIGGERS", "TRIGGER_NAME");
    } else if (kind == QLatin1String("VARRAY") || kind == QLatin1String("NESTED TABLE")) {
        *shape = plainList("COLL_TYPES", "TYPE_NAME");
        shape->before = QStringLiteral("AND COLL_TYPE = ") + literal(kind == QLatin1String("VARRAY")
                                                                         ? QStringLiteral("VARYING ARRAY")
                                                                         : QStringLiteral("TABLE"));
    } else if (kind == QLatin1String("OBJECT TYPE")) {
        *shape = plainList("TYPES", "TYPE_NAME");
        shape->before = QStringLiteral("AND TYPECODE = ") + literal(QStringLiteral("OBJECT"));
    } else if (kind == QLatin1String("CLUSTER")) {
        *shape = plainList("CLUSTERS", "CLUSTER_NAME");
    } else if (kind == QLatin1String("DB LINK")) {
        *shape = plainList("DB_LINKS", "DB_LINK");
    } else {
        return false;
    }
    return true;
}

} // namespace

DictStatement objectSourceNames(const QString &kind, const QString &owner, const QString &object)
{
    NameListShape shape;
    if (!shapeOf(kind, &shape))
        return {};
    QString rest =
        QStringLiteral("WHERE ") + shape.ownerColumn + QStringLiteral(" = ") + literal(owner) + shape.before;
    if (!object.isEmpty())
        rest += QStringLiteral("AND ") + shape.nameColumn + QStringLiteral(" = ") + literal(object);
    rest += shape.after + QStringLiteral("ORDER BY ") + shape.nameColumn + u' ';
    return {shape.dbaSelect + rest, shape.allSelect + rest};
}

QString securitySourceNames(int sourceKind, const QString &name)
{
    QString select;
    QString column;
    switch (sourceKind) {
    case 1:
        select = QStringLiteral("SELECT ROLE FROM DBA_ROLES ");
        column = QStringLiteral("ROLE");
        break;
    case 2:
        select = QStringLiteral("SELECT DISTINCT PROFILE FROM DBA_PROFILES ");
        column = QStringLiteral("PROFILE");
        break;
    case 3:
        select = QStringLiteral("SELECT USERNAME FROM DBA_USERS ");
        column = QStringLiteral("USERNAME");
        break;
    default:
        return {};
    }
    if (!name.isEmpty())
        select += QStringLiteral("WHERE ") + column + QStringLiteral(" = ") + literal(name);
    return select + QStringLiteral("ORDER BY ") + column + u' ';
}

} // namespace dict
