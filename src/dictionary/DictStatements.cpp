#include "dictionary/DictStatements.h"

#include "sqltext/SqlQuote.h"

#include <QStringList>

namespace dict {

namespace {

// The one way a value enters a dictionary statement.
QString literal(const QString &value)
{
    return sqltext::quoteLiteral(value);
}

// The same statement on the DBA_ and on the ALL_ view: select runs up to the view,
// view is its name after the prefix ("OBJECTS "), tail follows it.
DictStatement onBoth(const QString &select, const QString &view, const QString &tail)
{
    return {select + QStringLiteral("DBA_") + view + tail, select + QStringLiteral("ALL_") + view + tail};
}

// A statement that names several views: text is given the view prefix ("DBA_" or
// "ALL_") and joins it in front of every view it names.
template <typename Text>
DictStatement onEach(Text text)
{
    return {text(QStringLiteral("DBA_")), text(QStringLiteral("ALL_"))};
}

// "WHERE OWNER = 'SCOTT' ", the owner clause of most tree statements.
QString ownerIs(const QString &owner)
{
    return QStringLiteral("WHERE OWNER = ") + literal(owner) + QStringLiteral(" ");
}

const QString kNotInRecycleBin = QStringLiteral("AND OBJECT_NAME NOT LIKE 'BIN$%' ");

bool isStatusKind(const QString &kind)
{
    static const QStringList kinds = {QStringLiteral("VIEW"),      QStringLiteral("FUNCTION"),
                                      QStringLiteral("PROCEDURE"), QStringLiteral("TRIGGER"),
                                      QStringLiteral("PACKAGE"),   QStringLiteral("PACKAGE BODY")};
    return kinds.contains(kind);
}

bool isObjectsKind(const QString &kind)
{
    return kind == QLatin1String("INDEX") || kind == QLatin1String("SEQUENCE") ||
           kind == QLatin1String("SYNONYM") || isStatusKind(kind);
}

// The collection types of one COLL_TYPE ("VARYING ARRAY" or "TABLE").
DictStatement collTypes(const QString &field, const QString &owner, const QString &collType,
                        const QString &orderBy)
{
    return onBoth(QStringLiteral("SELECT ") + field + QStringLiteral(" FROM "), QStringLiteral("COLL_TYPES "),
                  ownerIs(owner) + QStringLiteral("AND COLL_TYPE = ") + literal(collType) +
                      QStringLiteral(" ") + orderBy);
}

} // namespace

QString serverBanner()
{
    return QStringLiteral("SELECT BANNER FROM V$VERSION ");
}

QString ownSession()
{
    return QStringLiteral("SELECT SID, SERIAL# FROM V$SESSION WHERE AUDSID = USERENV('SESSIONID') ");
}

QString sessionTransaction(const QString &sid)
{
    return QStringLiteral("SELECT TADDR FROM V$SESSION ") + QStringLiteral("WHERE SID = ") + sid +
           QStringLiteral(" ") + QStringLiteral("AND TYPE = 'USER' ") +
           QStringLiteral("AND TADDR IS NOT NULL ") + QStringLiteral("AND OSUSER IS NOT NULL ");
}

DictStatement userNames()
{
    return onBoth(QStringLiteral("SELECT USERNAME FROM "), QStringLiteral("USERS "),
                  QStringLiteral("ORDER BY USERNAME "));
}

DictStatement objectExists(const QString &kind, const QString &owner, const QString &name)
{
    return onBoth(QStringLiteral("SELECT OBJECT_NAME FROM "), QStringLiteral("OBJECTS "),
                  QStringLiteral("WHERE OBJECT_TYPE = ") + literal(kind) + QStringLiteral(" ") +
                      QStringLiteral("AND OWNER = ") + literal(owner) + QStringLiteral(" ") +
                      QStringLiteral("AND OBJECT_NAME = ") + literal(name) + QStringLiteral(" "));
}

DictStatement tableExists(const QString &owner, const QString &table)
{
    return onBoth(QStringLiteral("SELECT TABLE_NAME FROM "), QStringLiteral("TABLES "),
                  QStringLiteral("WHERE OWNER = ") + literal(owner) + QStringLiteral(" ") +
                      QStringLiteral("AND TABLE_NAME = ") + literal(table) + QStringLiteral(" "));
}

DictStatement viewExists(const QString &owner, const QString &view)
{
    return onBoth(QStringLiteral("SELECT VIEW_NAME FROM "), QStringLiteral("VIEWS "),
                  QStringLiteral("WHERE OWNER = ") + literal(owner) + QStringLiteral(" ") +
                      QStringLiteral("AND VIEW_NAME = ") + literal(view) + QStringLiteral(" "));
}

DictStatement objectNameInUse(const QString &owner, const QString &name, const QString &kind)
{
    return onBoth(QStringLiteral("SELECT OBJECT_NAME FROM "), QStringLiteral("OBJECTS "),
                  QStringLiteral("WHERE OWNER = ") + literal(owner) + QStringLiteral(" ") +
                      QStringLiteral("AND OBJECT_NAME = ") + literal(name) + QStringLiteral(" ") +
                      QStringLiteral("AND OBJECT_TYPE = ") + literal(kind) + QStringLiteral(" "));
}

DictStatement tableColumns(const QString &owner, const QString &table)
{
    return onBoth(QStringLiteral("SELECT COLUMN_NAME FROM "), QStringLiteral("TAB_COLUMNS "),
                  QStringLiteral("WHERE OWNER = ") + literal(owner) + QStringLiteral(" ") +
                      QStringLiteral("AND TABLE_NAME = ") + literal(table) + QStringLiteral(" ") +
                      QStringLiteral("ORDER BY COLUMN_ID "));
}

DictStatement columnsWithIds(const QString &owner, const QString &object)
{
    return onBoth(QStringLiteral("SELECT ") + QStringLiteral("COLUMN_NAME, ") + QStringLiteral("COLUMN_ID ") +
                      QStringLiteral("FROM "),
                  QStringLiteral("TAB_COLUMNS "),
                  QStringLiteral("WHERE OWNER = ") + literal(owner) + QStringLiteral(" ") +
                      QStringLiteral("AND TABLE_NAME = ") + literal(object) + QStringLiteral(" ") +
                      QStringLiteral("ORDER BY COLUMN_ID "));
}

DictStatement columnDataType(const QString &owner, const QString &object, const QString &column)
{
    return onBoth(QStringLiteral("SELECT DATA_TYPE FROM "), QStringLiteral("TAB_COLUMNS "),
                  QStringLiteral("WHERE OWNER = ") + literal(owner) + QStringLiteral(" ") +
                      QStringLiteral("AND TABLE_NAME = ") + literal(object) + QStringLiteral(" ") +
                      QStringLiteral("AND COLUMN_NAME = ") + literal(column) + QStringLiteral(" "));
}

DictStatement planTableExists(const QString &owner)
{
    return onBoth(QStringLiteral("SELECT OBJECT_NAME FROM "), QStringLiteral("OBJECTS "),
                  QStringLiteral("WHERE OWNER = ") + literal(owner) + QStringLiteral(" ") +
                      QStringLiteral("AND OBJECT_NAME = ") + QStringLiteral("'PLAN_TABLE'") +
                      QStringLiteral(" ") + QStringLiteral("AND OBJECT_TYPE = ") + QStringLiteral("'TABLE'") +
                      QStringLiteral(" "));
}

DictStatement kindExists(const QString &kind, const QString &owner)
{
    if (kind == QLatin1String("TABLE"))
        return onBoth(QStringLiteral("SELECT TABLE_NAME FROM "), QStringLiteral("TABLES "),
                      ownerIs(owner) + QStringLiteral("AND IOT_TYPE IS NULL ") +
                          QStringLiteral("AND NESTED = 'NO' "));
    if (isObjectsKind(kind))
        return onBoth(QStringLiteral("SELECT DISTINCT OBJECT_TYPE FROM "), QStringLiteral("OBJECTS "),
                      ownerIs(owner) + QStringLiteral("AND OBJECT_TYPE = ") + literal(kind) +
                          QStringLiteral(" ") + kNotInRecycleBin);
    if (kind == QLatin1String("VARRAY"))
        return collTypes(QStringLiteral("COLL_TYPE"), owner, QStringLiteral("VARYING ARRAY"), QString());
    if (kind == QLatin1String("NESTED TABLE"))
        return collTypes(QStringLiteral("COLL_TYPE"), owner, QStringLiteral("TABLE"), QString());
    if (kind == QLatin1String("OBJECT TYPE"))
        return onBoth(QStringLiteral("SELECT TYPECODE FROM "), QStringLiteral("TYPES "),
                      ownerIs(owner) + QStringLiteral("AND TYPECODE = ") + literal(QStringLiteral("OBJECT")) +
                          QStringLiteral(" "));
    if (kind == QLatin1String("CLUSTER"))
        return onBoth(QStringLiteral("SELECT CLUSTER_NAME FROM "), QStringLiteral("CLUSTERS "),
                      ownerIs(owner));
    if (kind == QLatin1String("DB LINK"))
        return onBoth(QStringLiteral("SELECT DB_LINK FROM "), QStringLiteral("DB_LINKS "), ownerIs(owner));
    return {};
}

DictStatement objectKindsPresent(const QString &owner)
{
    QString kinds =
        QStringLiteral("AND (OBJECT_TYPE = ") + literal(QStringLiteral("INDEX")) + QStringLiteral(" ");
    for (const char *kind : {"SEQUENCE", "VIEW", "SYNONYM", "FUNCTION", "PROCEDURE", "TRIGGER", "PACKAGE"})
        kinds += QStringLiteral("OR OBJECT_TYPE = ") + literal(QLatin1String(kind)) + QStringLiteral(" ");
    kinds +=
        QStringLiteral("OR OBJECT_TYPE = ") + literal(QStringLiteral("PACKAGE BODY")) + QStringLiteral(") ");
    return onBoth(QStringLiteral("SELECT DISTINCT OBJECT_TYPE FROM "), QStringLiteral("OBJECTS "),
                  ownerIs(owner) + kinds + kNotInRecycleBin);
}

DictStatement folderObjects(const QString &kind, const QString &owner)
{
    if (kind == QLatin1String("TABLE"))
        return onBoth(QStringLiteral("SELECT TABLE_NAME FROM "), QStringLiteral("TABLES "),
                      ownerIs(owner) + QStringLiteral("AND IOT_TYPE IS NULL ") +
                          QStringLiteral("AND NESTED = 'NO' ") + QStringLiteral("ORDER BY TABLE_NAME "));
    if (kind == QLatin1String("INDEX")) {
        return onEach([&owner](const QString &v) -> QString {
            auto half = [&](const char *flag, const char *exists) -> QString {
                return QStringLiteral("SELECT ") + QStringLiteral("A.INDEX_NAME, ") + QLatin1String(flag) +
                       QStringLiteral("FROM ") + v + QStringLiteral("INDEXES A ") +
                       QStringLiteral("WHERE A.OWNER = ") + literal(owner) + QStringLiteral(" ") +
                       QLatin1String(exists) + v + QStringLiteral("CONSTRAINTS B ") +
                       QStringLiteral("WHERE B.OWNER = ") + literal(owner) + QStringLiteral(" ") +
                       QStringLiteral("AND A.OWNER = B.OWNER ") +
                       QStringLiteral("AND A.TABLE_NAME = B.TABLE_NAME ") +
                       QStringLiteral("AND A.INDEX_NAME = B.CONSTRAINT_NAME) ");
            };
            return half("0 AS FLG ", "AND NOT EXISTS(SELECT * FROM ") + QStringLiteral("UNION ") +
                   half("1 AS FLG ", "AND EXISTS(SELECT * FROM ") + QStringLiteral("ORDER BY INDEX_NAME ");
        });
    }
    if (kind == QLatin1String("SEQUENCE"))
        return onBoth(QStringLiteral("SELECT SEQUENCE_NAME FROM "), QStringLiteral("SEQUENCES "),
                      QStringLiteral("WHERE SEQUENCE_OWNER = ") + literal(owner) + QStringLiteral(" ") +
                          QStringLiteral("ORDER BY SEQUENCE_NAME "));
    if (isStatusKind(kind))
        return onBoth(QStringLiteral("SELECT OBJECT_NAME, STATUS FROM "), QStringLiteral("OBJECTS "),
                      ownerIs(owner) + QStringLiteral("AND OBJECT_TYPE = ") + literal(kind) +
                          QStringLiteral(" ") + kNotInRecycleBin + QStringLiteral("ORDER BY OBJECT_NAME "));
    if (kind == QLatin1String("SYNONYM"))
        return onBoth(QStringLiteral("SELECT SYNONYM_NAME FROM "), QStringLiteral("SYNONYMS "),
                      ownerIs(owner) + QStringLiteral("ORDER BY SYNONYM_NAME "));
    if (kind == QLatin1String("VARRAY"))
        return collTypes(QStringLiteral("TYPE_NAME"), owner, QStringLiteral("VARYING ARRAY"),
                         QStringLiteral("ORDER BY TYPE_NAME "));
    if (kind == QLatin1String("NESTED TABLE"))
        return collTypes(QStringLiteral("TYPE_NAME"), owner, QStringLiteral("TABLE"),
                         QStringLiteral("ORDER BY TYPE_NAME "));
    if (kind == QLatin1String("OBJECT TYPE"))
        return onBoth(QStringLiteral("SELECT TYPE_NAME FROM "), QStringLiteral("TYPES "),
                      ownerIs(owner) + QStringLiteral("AND TYPECODE = ") + literal(QStringLiteral("OBJECT")) +
                          QStringLiteral(" ") + QStringLiteral("ORDER BY TYPE_NAME "));
    if (kind == QLatin1String("CLUSTER"))
        return onBoth(QStringLiteral("SELECT CLUSTER_NAME FROM "), QStringLiteral("CLUSTERS "),
                      ownerIs(owner) + QStringLiteral("ORDER BY CLUSTER_NAME "));
    if (kind == QLatin1String("DB LINK"))
        return onBoth(QStringLiteral("SELECT DB_LINK FROM "), QStringLiteral("DB_LINKS "),
                      ownerIs(owner) + QStringLiteral("ORDER BY DB_LINK "));
    return {};
}

DictStatement tableIndexes(const QString &owner, const QString &table)
{
    return onEach([&](const QString &v) -> QString {
        return QStringLiteral("SELECT ") + QStringLiteral("A.OWNER, ") + QStringLiteral("A.INDEX_NAME, ") +
               QStringLiteral("B.CONSTRAINT_TYPE ") + QStringLiteral("FROM ") + v +
               QStringLiteral("INDEXES A, ") + v + QStringLiteral("CONSTRAINTS B ") +
               QStringLiteral("WHERE A.TABLE_OWNER = ") + literal(owner) + QStringLiteral(" ") +
               QStringLiteral("AND A.TABLE_NAME = ") + literal(table) + QStringLiteral(" ") +
               QStringLiteral("AND A.OWNER = B.OWNER (+) ") +
               QStringLiteral("AND A.TABLE_NAME = B.TABLE_NAME (+) ") +
               QStringLiteral("AND A.INDEX_NAME = B.CONSTRAINT_NAME (+) ") +
               QStringLiteral("ORDER BY A.INDEX_NAME ");
    });
}

DictStatement indexColumns(const QString &owner, const QString &index)
{
    return onBoth(QStringLiteral("SELECT COLUMN_NAME FROM "), QStringLiteral("IND_COLUMNS "),
                  QStringLiteral("WHERE INDEX_OWNER = ") + literal(owner) + QStringLiteral(" ") +
                      QStringLiteral("AND INDEX_NAME = ") + literal(index) + QStringLiteral(" ") +
                      QStringLiteral("ORDER BY COLUMN_POSITION "));
}

} // namespace dict
