#include "dictionary/DictStatements.h"

#include "sqltext/SqlQuote.h"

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

DictStatement tableColumns(const QString &owner, const QString &table)
{
    return onBoth(QStringLiteral("SELECT COLUMN_NAME FROM "), QStringLiteral("TAB_COLUMNS "),
                  QStringLiteral("WHERE OWNER = ") + literal(owner) + QStringLiteral(" ") +
                      QStringLiteral("AND TABLE_NAME = ") + literal(table) + QStringLiteral(" ") +
                      QStringLiteral("ORDER BY COLUMN_ID "));
}

DictStatement planTableExists(const QString &owner)
{
    return onBoth(QStringLiteral("SELECT OBJECT_NAME FROM "), QStringLiteral("OBJECTS "),
                  QStringLiteral("WHERE OWNER = ") + literal(owner) + QStringLiteral(" ") +
                      QStringLiteral("AND OBJECT_NAME = ") + QStringLiteral("'PLAN_TABLE'") +
                      QStringLiteral(" ") + QStringLiteral("AND OBJECT_TYPE = ") + QStringLiteral("'TABLE'") +
                      QStringLiteral(" "));
}

} // namespace dict
