#include "dictionary/DependentStatements.h"

#include "sqltext/SqlQuote.h"

namespace dict {

namespace {

// A value as the statements join it: a literal followed by a blank.
QString literal(const QString &value)
{
    return sqltext::quoteLiteral(value) + QStringLiteral(" ");
}

DictStatement onBoth(const QString &select, const QString &view, const QString &tail)
{
    return {select + QStringLiteral("DBA_") + view + tail, select + QStringLiteral("ALL_") + view + tail};
}

} // namespace

DictStatement dependents(const QString &owner, const QString &name,
                         const std::optional<QString> &referencedType)
{
    QString tail = QStringLiteral("WHERE REFERENCED_OWNER = ") + literal(owner) +
                   QStringLiteral("AND REFERENCED_NAME = ") + literal(name);
    if (referencedType)
        tail += QStringLiteral("AND REFERENCED_TYPE = ") + literal(*referencedType);
    tail += QStringLiteral("AND (TYPE = ") + literal(QStringLiteral("VIEW")) + QStringLiteral("OR TYPE = ") +
            literal(QStringLiteral("FUNCTION")) + QStringLiteral("OR TYPE = ") +
            literal(QStringLiteral("PROCEDURE")) + QStringLiteral("OR TYPE = ") +
            literal(QStringLiteral("TRIGGER")) + QStringLiteral("OR TYPE = ") +
            literal(QStringLiteral("PACKAGE")) + QStringLiteral("OR TYPE = ") +
            sqltext::quoteLiteral(QStringLiteral("PACKAGE BODY")) + QStringLiteral(") ") +
            QStringLiteral("ORDER BY OWNER, TYPE, NAME ");
    return onBoth(QStringLiteral("SELECT ") + QStringLiteral("OWNER, ") + QStringLiteral("NAME, ") +
                      QStringLiteral("TYPE ") + QStringLiteral("FROM "),
                  QStringLiteral("DEPENDENCIES "), tail);
}

DictStatement objectStatus(const QString &owner, const QString &name, const QString &type)
{
    return onBoth(QStringLiteral("SELECT OBJECT_NAME, STATUS FROM "), QStringLiteral("OBJECTS "),
                  QStringLiteral("WHERE OWNER = ") + literal(owner) + QStringLiteral("AND OBJECT_NAME = ") +
                      literal(name) + QStringLiteral("AND OBJECT_TYPE = ") + literal(type));
}

} // namespace dict
