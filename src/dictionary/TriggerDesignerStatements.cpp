#include "dictionary/TriggerDesignerStatements.h"

#include "sqltext/SqlQuote.h"

namespace dict {

namespace {

QString literal(const QString &value)
{
    return sqltext::quoteLiteral(value) + QStringLiteral(" ");
}

// select + "FROM DBA_" (or ALL_) + rest.
DictStatement onView(const QString &select, const QString &rest)
{
    return {select + QStringLiteral("FROM DBA_") + rest, select + QStringLiteral("FROM ALL_") + rest};
}

QString ofTrigger(const QString &owner, const QString &name)
{
    return QStringLiteral("TRIGGERS ") + QStringLiteral("WHERE OWNER = ") + literal(owner) +
           QStringLiteral("AND TRIGGER_NAME = ") + literal(name);
}

} // namespace

DictStatement triggerTableOwners()
{
    return onView(QStringLiteral("SELECT DISTINCT OWNER "), QStringLiteral("TABLES ORDER BY OWNER "));
}

DictStatement triggerTables(const QString &owner)
{
    return onView(QStringLiteral("SELECT TABLE_NAME "),
                  QStringLiteral("TABLES ") + QStringLiteral("WHERE OWNER = ") + literal(owner) +
                      QStringLiteral("ORDER BY TABLE_NAME "));
}

DictStatement triggerViewOwners()
{
    return onView(QStringLiteral("SELECT DISTINCT OWNER "), QStringLiteral("VIEWS ORDER BY OWNER "));
}

DictStatement triggerViews(const QString &owner)
{
    return onView(QStringLiteral("SELECT VIEW_NAME "), QStringLiteral("VIEWS ") +
                                                           QStringLiteral("WHERE OWNER = ") + literal(owner) +
                                                           QStringLiteral("ORDER BY VIEW_NAME "));
}

DictStatement triggerViewsUnordered(const QString &owner)
{
    return onView(QStringLiteral("SELECT VIEW_NAME "),
                  QStringLiteral("VIEWS ") + QStringLiteral("WHERE OWNER = ") + literal(owner));
}

DictStatement triggerViewObjects(const QString &owner)
{
    return onView(QStringLiteral("SELECT OBJECT_NAME "),
                  QStringLiteral("OBJECTS ") + QStringLiteral("WHERE OWNER = ") + literal(owner) +
                      QStringLiteral("AND OBJECT_TYPE = ") + literal(QStringLiteral("VIEW")) +
                      QStringLiteral("AND OBJECT_NAME NOT LIKE 'BIN$%' ") +
                      QStringLiteral("ORDER BY OBJECT_NAME "));
}

DictStatement triggerTableColumns(const QString &owner, const QString &table)
{
    return onView(QStringLiteral("SELECT COLUMN_NAME "),
                  QStringLiteral("TAB_COLUMNS ") + QStringLiteral("WHERE OWNER = ") + literal(owner) +
                      QStringLiteral("AND TABLE_NAME = ") + literal(table) +
                      QStringLiteral("ORDER BY COLUMN_NAME "));
}

DictStatement triggerDefinition(const QString &owner, const QString &name)
{
    return onView(QStringLiteral("SELECT ") + QStringLiteral("BASE_OBJECT_TYPE, ") +
                      QStringLiteral("TABLE_OWNER, ") + QStringLiteral("TABLE_NAME, ") +
                      QStringLiteral("TRIGGER_TYPE, ") + QStringLiteral("TRIGGERING_EVENT, ") +
                      QStringLiteral("TRIGGER_BODY, ") + QStringLiteral("WHEN_CLAUSE, ") +
                      QStringLiteral("REFERENCING_NAMES, ") + QStringLiteral("STATUS "),
                  ofTrigger(owner, name));
}

DictStatement triggerEvents(const QString &owner, const QString &name)
{
    return onView(QStringLiteral("SELECT ") + QStringLiteral("TRIGGERING_EVENT "), ofTrigger(owner, name));
}

DictStatement triggerUpdateColumns(const QString &owner, const QString &name)
{
    return onView(QStringLiteral("SELECT COLUMN_NAME "),
                  QStringLiteral("TRIGGER_COLS ") + QStringLiteral("WHERE TRIGGER_OWNER = ") +
                      literal(owner) + QStringLiteral("AND TRIGGER_NAME = ") + literal(name) +
                      QStringLiteral("AND COLUMN_LIST = 'YES' ") + QStringLiteral("ORDER BY COLUMN_NAME "));
}

} // namespace dict
