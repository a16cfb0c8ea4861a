/*
 * Builds the SQL texts that list tables, views and columns for the query builder. Each function
 * first composes the part from WHERE onward as a shared tail and then sets it behind a SELECT on
 * the DBA_ view and one on the ALL_ view, so a changed condition reaches both forms.
 */
#include "dictionary/QueryBuilderStatements.h"

#include "sqltext/SqlQuote.h"

namespace dict {

namespace {

// Adds no blank after the value, so each caller joins its own, or a closing parenthesis as in
// queryTablesAndViews.
QString literal(const QString &value)
{
    return sqltext::quoteLiteral(value);
}

} // namespace

DictStatement queryTablesAndViews(const QString &owner)
{
    // The parentheses keep the OR of the two types together; without them the owner condition
    // would not apply to views, nor the BIN$ one to tables.
    const QString tail =
        QStringLiteral("WHERE OWNER = ") + literal(owner) + QStringLiteral(" ") +
        QStringLiteral("AND (OBJECT_TYPE = ") + literal(QStringLiteral("TABLE")) + QStringLiteral(" ") +
        QStringLiteral("OR OBJECT_TYPE = ") + literal(QStringLiteral("VIEW")) + QStringLiteral(") ") +
        QStringLiteral("AND OBJECT_NAME NOT LIKE 'BIN$%' ") + QStringLiteral("ORDER BY OBJECT_NAME ");
    return {QStringLiteral("SELECT OBJECT_NAME FROM DBA_OBJECTS ") + tail,
            QStringLiteral("SELECT OBJECT_NAME FROM ALL_OBJECTS ") + tail};
}

// Differs from queryTreeColumns only in its sorting, here by name.
DictStatement tableColumnsByName(const QString &owner, const QString &table)
{
    const QString tail = QStringLiteral("WHERE OWNER = ") + literal(owner) + QStringLiteral(" ") +
                         QStringLiteral("AND TABLE_NAME = ") + literal(table) + QStringLiteral(" ") +
                         QStringLiteral("ORDER BY COLUMN_NAME ");
    return {QStringLiteral("SELECT COLUMN_NAME FROM DBA_TAB_COLUMNS ") + tail,
            QStringLiteral("SELECT COLUMN_NAME FROM ALL_TAB_COLUMNS ") + tail};
}

DictStatement queryTreeTables(const QString &owner)
{
    const QString tail = QStringLiteral("WHERE OWNER = ") + literal(owner) + QStringLiteral(" ") +
                         QStringLiteral("AND IOT_TYPE IS NULL ") + QStringLiteral("AND NESTED = 'NO' ") +
                         QStringLiteral("ORDER BY TABLE_NAME ");
    return {QStringLiteral("SELECT TABLE_NAME FROM DBA_TABLES ") + tail,
            QStringLiteral("SELECT TABLE_NAME FROM ALL_TABLES ") + tail};
}

DictStatement queryTreeViews(const QString &owner)
{
    const QString tail = QStringLiteral("WHERE OWNER = ") + literal(owner) + QStringLiteral(" ") +
                         QStringLiteral("ORDER BY VIEW_NAME ");
    return {QStringLiteral("SELECT VIEW_NAME FROM DBA_VIEWS ") + tail,
            QStringLiteral("SELECT VIEW_NAME FROM ALL_VIEWS ") + tail};
}

// TAB_COLUMNS covers views as well as tables, so the same text serves both branches of the tree.
DictStatement queryTreeColumns(const QString &owner, const QString &table)
{
    const QString tail = QStringLiteral("WHERE OWNER = ") + literal(owner) + QStringLiteral(" ") +
                         QStringLiteral("AND TABLE_NAME = ") + literal(table) + QStringLiteral(" ") +
                         QStringLiteral("ORDER BY COLUMN_ID ");
    return {QStringLiteral("SELECT COLUMN_NAME FROM DBA_TAB_COLUMNS ") + tail,
            QStringLiteral("SELECT COLUMN_NAME FROM ALL_TAB_COLUMNS ") + tail};
}

} // namespace dict
