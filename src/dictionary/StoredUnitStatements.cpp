#include "dictionary/StoredUnitStatements.h"

#include "sqltext/SqlQuote.h"

namespace dict {

namespace {

QString literal(const QString &value)
{
    return sqltext::quoteLiteral(value) + QStringLiteral(" ");
}

// select + "FROM DBA_" (or ALL_) + view + the owner, name and kind conditions, where
// the view names its name and kind columns nameColumn and typeColumn, + tail.
DictStatement onView(const QString &select, const QString &view, const QString &nameColumn,
                     const QString &typeColumn, const QString &owner, const QString &name,
                     const QString &kind, const QString &tail = QString())
{
    const QString rest = view + QStringLiteral(" ") + QStringLiteral("WHERE OWNER = ") + literal(owner) +
                         QStringLiteral("AND ") + nameColumn + QStringLiteral(" = ") + literal(name) +
                         QStringLiteral("AND ") + typeColumn + QStringLiteral(" = ") + literal(kind) + tail;
    return {select + QStringLiteral("FROM DBA_") + rest, select + QStringLiteral("FROM ALL_") + rest};
}

DictStatement onObjects(const QString &select, const QString &owner, const QString &name, const QString &kind)
{
    return onView(select, QStringLiteral("OBJECTS"), QStringLiteral("OBJECT_NAME"),
                  QStringLiteral("OBJECT_TYPE"), owner, name, kind);
}

} // namespace

DictStatement storedUnitStatus(const QString &owner, const QString &name, const QString &kind)
{
    return onObjects(QStringLiteral("SELECT STATUS "), owner, name, kind);
}

DictStatement storedUnitSource(const QString &owner, const QString &name, const QString &kind)
{
    return onView(QStringLiteral("SELECT LINE, TEXT "), QStringLiteral("SOURCE"), QStringLiteral("NAME"),
                  QStringLiteral("TYPE"), owner, name, kind, QStringLiteral("ORDER BY LINE "));
}

DictStatement storedUnitErrors(const QString &owner, const QString &name, const QString &kind)
{
    return onView(QStringLiteral("SELECT LINE, POSITION, TEXT "), QStringLiteral("ERRORS"),
                  QStringLiteral("NAME"), QStringLiteral("TYPE"), owner, name, kind,
                  QStringLiteral("ORDER BY SEQUENCE "));
}

DictStatement storedUnitExists(const QString &owner, const QString &name, const QString &kind)
{
    return onObjects(QStringLiteral("SELECT OBJECT_NAME "), owner, name, kind);
}

DictStatement storedUnitNode(const QString &owner, const QString &name, const QString &kind)
{
    return onObjects(QStringLiteral("SELECT OBJECT_NAME, STATUS "), owner, name, kind);
}

} // namespace dict
