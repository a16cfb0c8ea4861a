#include "dictionary/ViewDesignerStatements.h"

#include "dictionary/DesignerStatements.h"
#include "dictionary/DropStatements.h"
#include "sqltext/SqlQuote.h"

namespace dict {

namespace {

QString literal(const QString &value)
{
    return sqltext::quoteLiteral(value) + QStringLiteral(" ");
}

// select + "FROM DBA_" (or ALL_) + view + " " + rest.
DictStatement onBoth(const QString &select, const QString &view, const QString &rest)
{
    const QString tail = view + QStringLiteral(" ") + rest;
    return {select + QStringLiteral("FROM DBA_") + tail, select + QStringLiteral("FROM ALL_") + tail};
}

QString ownerAndName(const QString &nameColumn, const QString &owner, const QString &name)
{
    return QStringLiteral("WHERE OWNER = ") + literal(owner) + QStringLiteral("AND ") + nameColumn +
           QStringLiteral(" = ") + literal(name);
}

} // namespace

DictStatement viewText(const QString &owner, const QString &view)
{
    return onBoth(QStringLiteral("SELECT TEXT "), QStringLiteral("VIEWS"),
                  ownerAndName(QStringLiteral("VIEW_NAME"), owner, view));
}

DictStatement viewColumns(const QString &owner, const QString &view)
{
    return onBoth(QStringLiteral("SELECT COLUMN_NAME "), QStringLiteral("TAB_COLUMNS"),
                  ownerAndName(QStringLiteral("TABLE_NAME"), owner, view) +
                      QStringLiteral("ORDER BY COLUMN_ID "));
}

DictStatement viewComment(const QString &owner, const QString &view)
{
    return onBoth(QStringLiteral("SELECT COMMENTS "), QStringLiteral("TAB_COMMENTS"),
                  ownerAndName(QStringLiteral("TABLE_NAME"), owner, view));
}

DictStatement viewLoadStatus(const QString &owner, const QString &view)
{
    return onBoth(QStringLiteral("SELECT STATUS "), QStringLiteral("OBJECTS"),
                  ownerAndName(QStringLiteral("OBJECT_NAME"), owner, view) +
                      QStringLiteral("AND UPPER(OBJECT_TYPE) = 'VIEW' "));
}

DictStatement viewConstraints(const QString &owner, const QString &view)
{
    return onBoth(QStringLiteral("SELECT CONSTRAINT_NAME "), QStringLiteral("CONSTRAINTS"),
                  ownerAndName(QStringLiteral("TABLE_NAME"), owner, view));
}

DictStatement viewNameInUse(const QString &owner, const QString &view)
{
    // The same read as the opener's existence test.
    return designerObjectExists(QStringLiteral("VIEW"), owner, view);
}

DictStatement checkOptionConstraint(const QString &owner, const QString &constraint)
{
    return onBoth(QStringLiteral("SELECT * "), QStringLiteral("CONSTRAINTS"),
                  QStringLiteral("WHERE OWNER = ") + literal(owner) +
                      QStringLiteral("AND CONSTRAINT_TYPE = 'V' ") +
                      QStringLiteral("AND CONSTRAINT_NAME = ") + literal(constraint));
}

DictStatement savedViewStatus(const QString &owner, const QString &view)
{
    return onBoth(QStringLiteral("SELECT STATUS "), QStringLiteral("OBJECTS"),
                  ownerAndName(QStringLiteral("OBJECT_NAME"), owner, view) +
                      QStringLiteral("AND OBJECT_TYPE = ") + literal(QStringLiteral("VIEW")));
}

DictStatement viewNode(const QString &owner, const QString &view)
{
    return viewStatus(owner, view);
}

} // namespace dict
