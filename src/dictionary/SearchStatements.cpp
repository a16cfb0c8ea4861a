/*
 * Builds the SELECT texts that list object names and search table columns, without running them or
 * keeping any state. The parts that are the same for both view families are put together first. A
 * lambda then adds the view names, and onEach calls it once for the DBA_ form and once for the
 * ALL_ form. A typed column pattern goes through columnLikePattern and columnNameCondition before
 * columnSearch places it. Pieces are joined with no separator, so each one has to bring its own
 * trailing blank.
 */
#include "dictionary/SearchStatements.h"

#include "sqltext/SqlQuote.h"

namespace dict {

namespace {

// The trailing blank keeps the literal apart from the keyword appended next, as in 'SCOTT' AND.
QString literal(const QString &value)
{
    return sqltext::quoteLiteral(value) + u' ';
}

// The statement with prefix ("DBA_" or "ALL_") before each view it names.
template <typename Text>
DictStatement onEach(Text text)
{
    // The text is called twice before this returns, so lambdas may capture their caller's locals
    // by reference. The DBA_ form has to stay first and the ALL_ form second.
    return {text(QStringLiteral("DBA_")), text(QStringLiteral("ALL_"))};
}

// The dictionary type of kinds 2 to 10 of the search's kind list.
QString objectType(int kindIndex)
{
    // Kind 2 is entry 0, so kind 5 reads entry 3, SYNONYM, and kind 10 reads entry 8, PACKAGE
    // BODY. There is no range check here; the caller must have tested for 2 to 10.
    static const char *const types[] = {"INDEX",     "SEQUENCE", "VIEW",    "SYNONYM",     "FUNCTION",
                                        "PROCEDURE", "TRIGGER",  "PACKAGE", "PACKAGE BODY"};
    return QString::fromLatin1(types[kindIndex - 2]);
}

} // namespace

DictStatement searchObjectNames(int kindIndex, const QString &schema)
{
    const QString owner = QStringLiteral("WHERE OWNER = ") + literal(schema);
    // IOT_TYPE IS NULL leaves out index-organized tables and their overflow segments; NESTED =
    // 'NO' leaves out the storage tables of nested table columns.
    if (kindIndex == 1)
        return onEach([&](const QString &p) -> QString {
            return QStringLiteral("SELECT TABLE_NAME FROM ") + p + QStringLiteral("TABLES ") + owner +
                   QStringLiteral("AND IOT_TYPE IS NULL AND NESTED = 'NO' ORDER BY TABLE_NAME ");
        });
    if (kindIndex >= 2 && kindIndex <= 10)
        return onEach([&](const QString &p) -> QString {
            return QStringLiteral("SELECT OBJECT_NAME FROM ") + p + QStringLiteral("OBJECTS ") + owner +
                   QStringLiteral("AND OBJECT_TYPE = ") + literal(objectType(kindIndex)) +
                   QStringLiteral("AND OBJECT_NAME NOT LIKE 'BIN$%' ORDER BY OBJECT_NAME ");
        });
    // Both collection kinds come from the same view and differ only in COLL_TYPE: 11 gives
    // varrays, 12 nested table types.
    if (kindIndex == 11 || kindIndex == 12)
        return onEach([&](const QString &p) -> QString {
            return QStringLiteral("SELECT TYPE_NAME FROM ") + p + QStringLiteral("COLL_TYPES ") + owner +
                   QStringLiteral("AND COLL_TYPE = ") +
                   literal(kindIndex == 11 ? QStringLiteral("VARYING ARRAY") : QStringLiteral("TABLE")) +
                   QStringLiteral("ORDER BY TYPE_NAME ");
        });
    // TYPECODE keeps collection types out of this list; kinds 11 and 12 cover those.
    if (kindIndex == 13)
        return onEach([&](const QString &p) -> QString {
            return QStringLiteral("SELECT TYPE_NAME FROM ") + p + QStringLiteral("TYPES ") + owner +
                   QStringLiteral("AND TYPECODE = ") + literal(QStringLiteral("OBJECT")) +
                   QStringLiteral("ORDER BY TYPE_NAME ");
        });
    if (kindIndex == 14)
        return onEach([&](const QString &p) -> QString {
            return QStringLiteral("SELECT CLUSTER_NAME FROM ") + p + QStringLiteral("CLUSTERS ") + owner;
        });
    if (kindIndex == 15)
        return onEach([&](const QString &p) -> QString {
            return QStringLiteral("SELECT DB_LINK FROM ") + p + QStringLiteral("DB_LINKS ") + owner;
        });
    return {};
}

QString columnLikePattern(const QString &typed)
{
    QString pattern = typed;
    pattern.replace(u'*', u'%');
    pattern.replace(u'?', u'_');
    return pattern;
}

QString columnNameCondition(const QString &typed, bool caseSensitive)
{
    const QString pattern = columnLikePattern(typed);
    // A typed underscore counts as a wildcard too: EMP_ID is compared with LIKE, where the
    // underscore matches any single character.
    const bool like = pattern.contains(u'%') || pattern.contains(u'_');
    // Upper-casing leaves the wildcards as they are: emp? without case sensitivity becomes
    // UPPER(A.COLUMN_NAME) LIKE 'EMP_'.
    return (caseSensitive ? QStringLiteral("A.COLUMN_NAME") : QStringLiteral("UPPER(A.COLUMN_NAME)")) +
           (like ? QStringLiteral(" LIKE ") : QStringLiteral(" = ")) +
           sqltext::quoteLiteral(caseSensitive ? pattern : pattern.toUpper());
}

DictStatement columnSearch(const ColumnSearch &search, bool firstSearch)
{
    QString conditions;
    const QString join = QStringLiteral("A.OWNER = B.OWNER AND A.TABLE_NAME = B.TABLE_NAME ");
    const QString column = columnNameCondition(search.pattern, search.caseSensitive) + u' ';
    if (firstSearch) {
        conditions = QStringLiteral("WHERE ") + column;
        if (!search.owner.isEmpty())
            conditions += QStringLiteral("AND A.OWNER = ") + literal(search.owner);
        conditions += QStringLiteral("AND ") + join;
    } else {
        // The join comes first because it is always present, so each optional condition after it
        // can start with AND.
        conditions = QStringLiteral("WHERE ") + join;
        if (!search.owner.isEmpty())
            conditions += QStringLiteral("AND A.OWNER = ") + literal(search.owner);
        if (!search.table.isEmpty())
            conditions += QStringLiteral("AND A.TABLE_NAME = ") + literal(search.table);
        if (!search.pattern.isEmpty())
            conditions += QStringLiteral("AND ") + column;
    }
    return onEach([&](const QString &p) -> QString {
        // TAB_COLUMNS also holds the columns of views and clusters; the join with TABLES drops
        // them. Both views take the same prefix, so one form never mixes DBA_ and ALL_.
        return QStringLiteral("SELECT A.OWNER, A.TABLE_NAME, A.COLUMN_NAME, A.DATA_TYPE, A.DATA_LENGTH, "
                              "NVL(A.DATA_PRECISION, 0) AS DATA_PRECISION, "
                              "NVL(A.DATA_SCALE, 0) AS DATA_SCALE, A.NULLABLE, A.DATA_DEFAULT FROM ") +
               p + QStringLiteral("TAB_COLUMNS A, ") + p + QStringLiteral("TABLES B ") + conditions +
               QStringLiteral("ORDER BY A.COLUMN_NAME, A.OWNER, A.TABLE_NAME ");
    });
}

DictStatement columnSearchOwners()
{
    return onEach([](const QString &p) -> QString {
        return QStringLiteral("SELECT DISTINCT OWNER FROM ") + p + QStringLiteral("TABLES ORDER BY OWNER ");
    });
}

DictStatement columnSearchTables(const QString &owner)
{
    // Without an owner the same table name can come from several schemas, and DISTINCT folds those
    // into one row.
    const QString where = owner.isEmpty() ? QString() : QStringLiteral("WHERE OWNER = ") + literal(owner);
    return onEach([&](const QString &p) -> QString {
        return QStringLiteral("SELECT DISTINCT TABLE_NAME FROM ") + p + QStringLiteral("TABLES ") + where +
               QStringLiteral("ORDER BY TABLE_NAME ");
    });
}

} // namespace dict
