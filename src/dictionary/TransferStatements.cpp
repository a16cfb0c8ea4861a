#include "dictionary/TransferStatements.h"

#include "sqltext/SqlQuote.h"

namespace dict {

namespace {

DictStatement onBothViews(const QString &select, const QString &tail)
{
    return {select + QStringLiteral("FROM DBA_TAB_COLUMNS ") + tail,
            select + QStringLiteral("FROM ALL_TAB_COLUMNS ") + tail};
}

QString ownerAndTable(const QString &owner, const QString &table)
{
    return QStringLiteral("WHERE OWNER = ") + sqltext::quoteLiteral(owner) + QStringLiteral(" ") +
           QStringLiteral("AND TABLE_NAME = ") + sqltext::quoteLiteral(table) + QStringLiteral(" ");
}

} // namespace

DictStatement exportColumns(const QString &owner, const QString &table)
{
    return onBothViews(QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE, COLUMN_ID "),
                       ownerAndTable(owner, table) + QStringLiteral("ORDER BY COLUMN_ID "));
}

DictStatement importColumns(const QString &owner, const QString &table)
{
    return onBothViews(QStringLiteral("SELECT ") +
                           QStringLiteral("COLUMN_NAME, DATA_TYPE, DATA_PRECISION, DATA_SCALE "),
                       ownerAndTable(owner, table) + QStringLiteral("ORDER BY COLUMN_ID "));
}

} // namespace dict
