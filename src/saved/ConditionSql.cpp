#include "saved/ConditionSql.h"

#include "core/IdentifierQuoting.h"
#include "dictionary/DictStatements.h"
#include "oradb/OraDbError.h"
#include "oradb/OraQuery.h"
#include "sqltext/SqlQuote.h"

namespace ConditionSql {

using Conditions::ConditionRow;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString asWritten(const QString &name)
{
    return sqltext::identifierAsWritten(name, NeedsDoubleQuote(name, 0));
}

bool isNumeric(const QString &dataType)
{
    return dataType == QLatin1String("NUMBER") || dataType == QLatin1String("FLOAT");
}

// A connector cell holds "0" or "1" once the grid's commands have run; a file
// edited by hand may hold anything, and "AND" keeps the statement well formed.
QString connectorWord(const QString &code)
{
    return code == Conditions::kOr ? QStringLiteral("OR") : QStringLiteral("AND");
}

// The row's own comparison, or its group with its sub-conditions; empty when neither
// writes anything.
QString writtenRow(const ConditionRow &row, const DataTypeLookup &lookup)
{
    const QString own = rowComparison(row, lookup);
    if (row.children.isEmpty())
        return own;
    const QString group = BuildConditionGroup(row, u'(' + own, lookup);
    return group == QLatin1String("()") ? QString() : group;
}

} // namespace

QString trimValue(const QString &value)
{
    qsizetype start = 0;
    qsizetype end = value.size();
    while (start < end && value.at(start).unicode() <= 0x20)
        ++start;
    while (end > start && value.at(end - 1).unicode() <= 0x20)
        --end;
    return value.mid(start, end - start);
}

QString comparison(const QString &fieldPart, const QString &op, const QString &value, const QString &dataType)
{
    if (Conditions::isNullTest(op))
        return fieldPart + u' ' + Conditions::operatorDescription(op);
    const QString trimmed = trimValue(value);
    const bool numeric = isNumeric(dataType);
    const QString written = numeric ? trimmed : sqltext::quoteLiteral(trimmed);
    if (!Conditions::isOperatorCode(op))
        return fieldPart + QStringLiteral(" = ") + written;
    if (!numeric && op == Conditions::kLike && !value.contains(u'%') && !value.contains(u'_'))
        return fieldPart + QStringLiteral(" LIKE ") + sqltext::quoteLiteral(QString(trimmed + u'%'));
    return fieldPart + u' ' + Conditions::operatorDescription(op) + u' ' + written;
}

QString objectText(const QString &owner, const QString &object)
{
    return asWritten(owner) + u'.' + asWritten(object);
}

QString rowComparison(const ConditionRow &row, const DataTypeLookup &lookup)
{
    if (row.field.isEmpty())
        return {};
    const QString fieldPart = asWritten(row.field);
    if (Conditions::isNullTest(row.op))
        return comparison(fieldPart, row.op, QString(), QString());
    return comparison(fieldPart, row.op, row.value, lookup ? lookup(row.field) : QString());
}

QString BuildConditionGroup(const ConditionRow &row, const QString &piece, const DataTypeLookup &lookup)
{
    QString text = piece;
    bool nothingYet = piece.isEmpty() || piece == QLatin1String("(");
    for (const ConditionRow &child : row.children) {
        const QString written = writtenRow(child, lookup);
        if (written.isEmpty())
            continue;
        if (!nothingYet)
            text += u' ' + connectorWord(child.connector) + u' ';
        text += written;
        nothingYet = false;
    }
    return text + u')';
}

QString BuildConditionSQL(const QString &owner, const QString &object, const Conditions::TabContent &tab,
                          const DataTypeLookup &lookup, bool nullsColumnVisible)
{
    QString sort;
    for (const Conditions::OrderRow &row : tab.order) {
        if (row.field.isEmpty())
            continue;
        if (!sort.isEmpty())
            sort += QStringLiteral(", ");
        sort += asWritten(row.field);
        if (row.sortKind == Conditions::kDescending)
            sort += QStringLiteral(" DESC");
        if (nullsColumnVisible && row.sortNull == Conditions::kNullsLast)
            sort += QStringLiteral(" NULLS LAST");
    }

    QString condition;
    for (const ConditionRow &row : tab.where) {
        const QString written = writtenRow(row, lookup);
        if (written.isEmpty())
            continue;
        if (!condition.isEmpty())
            condition += u' ' + kCrLf + connectorWord(row.connector) + u' ';
        condition += written;
    }

    QString sql = QStringLiteral("SELECT * ") + kCrLf + QStringLiteral("FROM ") + kCrLf +
                  objectText(owner, object) + u' ';
    if (!condition.isEmpty())
        sql += kCrLf + QStringLiteral("WHERE ") + condition;
    if (!sort.isEmpty())
        sql += u' ' + kCrLf + QStringLiteral("ORDER BY ") + kCrLf + sort;
    return sql;
}

QString dictionaryDataType(OraQuery *query, const QString &owner, const QString &object,
                           const QString &column)
{
    const dict::DictStatement statement = dict::columnDataType(owner, object, column);
    query->close();
    query->setSql(statement.dba);
    try {
        query->open();
    } catch (const OraDbException &) {
        // The ALL_ form answers for a user who may not read the DBA_ view; its own
        // error is the one the user sees.
        query->close();
        query->setSql(statement.all);
        query->open();
    }
    const QString type = query->recordCount() > 0 ? query->value(0, 0).toString() : QString();
    query->close();
    return type;
}

DataTypeLookup dictionaryLookup(OraQuery *query, const QString &owner, const QString &object)
{
    return [query, owner, object](const QString &column) {
        return dictionaryDataType(query, owner, object, column);
    };
}

} // namespace ConditionSql
