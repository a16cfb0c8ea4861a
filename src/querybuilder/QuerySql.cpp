#include "querybuilder/QuerySql.h"

#include "core/IdentifierQuoting.h"
#include "saved/ConditionSql.h"
#include "sqltext/SqlQuote.h"

namespace qb {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString asWritten(const QString &name)
{
    return sqltext::identifierAsWritten(name, NeedsDoubleQuote(name, 0));
}

// A qualifier that is the table's own name is a name and quoted where needed; an alias
// is written as the user typed it, quotes and all.
QString qualifierAsWritten(const QString &qualifier, const QString &table)
{
    return qualifier == table ? asWritten(qualifier) : qualifier;
}

// A connector cell holds "0" or "1" once the grid's commands have run; a query file
// edited by hand may hold anything, and "AND" keeps the statement well formed.
QString connectorWord(const QString &code)
{
    return code == Conditions::kOr ? QStringLiteral("OR") : QStringLiteral("AND");
}

struct Writer
{
    bool singleTable;
    const DataTypeLookup &lookup;

    // The qualifier with its "."; nothing in single-table mode or for a row without
    // qualifier.
    QString qualifierPart(const QString &qualifier, const QString &table) const
    {
        if (singleTable || qualifier.isEmpty())
            return {};
        return qualifierAsWritten(qualifier, table) + u'.';
    }

    // One WHERE row's own comparison. A typed field has no table to ask about: it is
    // compared with "=" to its value as typed. A column the dictionary does not know
    // (dropped since the condition was made) keeps its comparison with the value as a
    // string literal, so that the server names it rather than the condition vanishing
    // and every row coming back; while no worksheet is open every value is a string
    // literal too.
    QString condition(const WhereRow &row) const
    {
        const QString fieldPart = qualifierPart(row.qualifier, row.table) + asWritten(row.field);
        if (Conditions::isNullTest(row.op))
            return ConditionSql::comparison(fieldPart, row.op, QString(), QString());
        if (row.schema.isEmpty() || row.table.isEmpty() || row.field.isEmpty())
            return fieldPart + QStringLiteral(" = ") + ConditionSql::trimValue(row.value);
        const QString dataType = lookup ? lookup(row.schema, row.table, row.field) : QString();
        return ConditionSql::comparison(fieldPart, row.op, row.value, dataType);
    }

    QString group(const WhereRow &row, const QString &piece) const
    {
        QString text = piece;
        for (const WhereRow &child : row.children) {
            text += u' ' + connectorWord(child.connector) + u' ';
            if (child.children.isEmpty())
                text += condition(child);
            else
                text = group(child, text + u'(' + condition(child));
        }
        return text + u')';
    }
};

// A table as the FROM part names it: schema (none for a row without one, such as a
// public synonym), name, and the alias when there is one.
QString tableReference(const QString &schema, const QString &table, const QString &alias)
{
    QString text;
    if (!schema.isEmpty())
        text += asWritten(schema) + u'.';
    text += asWritten(table) + u' ';
    if (!alias.isEmpty() && alias != table)
        text += alias + u' ';
    return text;
}

bool sideNames(const FromRow &row, const QString &schema, const QString &table, const QString &qualifier)
{
    if (row.schema != schema || row.table != table)
        return false;
    return row.alias.isEmpty() || row.alias == qualifier;
}

bool joined(const FromRow &row, const QList<Join> &joins)
{
    for (const Join &join : joins) {
        if (sideNames(row, join.schema1, join.table1, join.column1) ||
            sideNames(row, join.schema2, join.table2, join.column2))
            return true;
    }
    return false;
}

QString onPairs(const Join &join)
{
    QString text;
    for (const JoinPair &pair : join.pairs) {
        // A pair just added by the button, still empty, adds nothing.
        if (pair.column1.isEmpty() && pair.column2.isEmpty())
            continue;
        text += text.isEmpty() ? QStringLiteral("ON ") : QStringLiteral("AND ");
        if (!pair.column1.isEmpty())
            text += qualifierAsWritten(join.column1, join.table1) + u'.' + asWritten(pair.column1);
        text += QStringLiteral(" = ");
        if (!join.column2.isEmpty())
            text += qualifierAsWritten(join.column2, join.table2) + u'.';
        text += asWritten(pair.column2) + u' ';
    }
    return text;
}

QString fromPart(const Query &query)
{
    if (query.from.isEmpty())
        return {};
    if (query.from.size() == 1) {
        const FromRow &row = query.from.first();
        return QStringLiteral("FROM ") + tableReference(row.schema, row.table, row.alias);
    }
    QString cross;
    for (const FromRow &row : query.from) {
        if (joined(row, query.joins))
            continue;
        if (!cross.isEmpty())
            cross += kCrLf + QStringLiteral("CROSS JOIN ");
        cross += tableReference(row.schema, row.table, row.alias);
    }
    QString joins;
    if (!query.joins.isEmpty()) {
        const Join &first = query.joins.first();
        joins = QStringLiteral("FROM ") + tableReference(first.schema1, first.table1, first.column1);
        for (const Join &join : query.joins)
            joins += kCrLf + join.kind + u' ' + tableReference(join.schema2, join.table2, join.column2) +
                     onPairs(join);
    }
    if (joins.isEmpty())
        return QStringLiteral("FROM ") + cross;
    if (cross.isEmpty())
        return joins;
    return joins + kCrLf + QStringLiteral("CROSS JOIN ") + cross;
}

} // namespace

QString BuildQueryWhereGroup(const WhereRow &row, const QString &piece, bool singleTable,
                             const DataTypeLookup &lookup)
{
    return Writer{singleTable, lookup}.group(row, piece);
}

QString BuildQuerySQL(const Query &query, bool addAlias, const DataTypeLookup &lookup)
{
    const Writer writer{addAlias && query.from.size() < 2, lookup};

    QString order;
    for (const OrderRow &row : query.order) {
        if (row.field.isEmpty())
            continue;
        if (!order.isEmpty())
            order += QStringLiteral(", ");
        order += writer.qualifierPart(row.qualifier, row.table) + asWritten(row.field);
        if (row.sortKind == Conditions::kDescending)
            order += QStringLiteral(" DESC");
    }

    QString select;
    for (const SelectRow &row : query.select) {
        if (!select.isEmpty())
            select += QStringLiteral(", ");
        if (row.colData == kRealColumn)
            select += writer.qualifierPart(row.qualifier, row.table) + asWritten(row.field);
        else
            select += row.field;
        if (!row.alias.isEmpty())
            select += QStringLiteral(" AS ") + row.alias;
    }
    if (select.isEmpty()) {
        for (const FromRow &row : query.from) {
            if (!select.isEmpty())
                select += QStringLiteral(", ");
            if (writer.singleTable)
                select += u'*';
            else if (!row.alias.isEmpty() && row.alias != row.table)
                select += row.alias + QStringLiteral(".*");
            else
                select += asWritten(row.table) + QStringLiteral(".*");
        }
    }

    QString where;
    for (const WhereRow &row : query.where) {
        if (!where.isEmpty())
            where += u' ' + kCrLf + connectorWord(row.connector) + u' ';
        if (row.children.isEmpty())
            where += writer.condition(row);
        else
            where += writer.group(row, u'(' + writer.condition(row));
    }

    QString sql = (query.distinct ? QStringLiteral("SELECT DISTINCT ") : QStringLiteral("SELECT ")) + kCrLf +
                  select + u' ' + kCrLf + fromPart(query);
    if (!where.isEmpty())
        sql += kCrLf + QStringLiteral("WHERE ") + where;
    if (!order.isEmpty())
        sql += u' ' + kCrLf + QStringLiteral("ORDER BY ") + kCrLf + order;
    return sql;
}

} // namespace qb
