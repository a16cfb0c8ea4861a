/*
 * Builds single-form query texts on DBA_ROLES and DBA_PROFILES, with lit quoting each name and
 * adding the blank before the next clause.
 */
#include "dictionary/RoleProfileStatements.h"

#include "sqltext/SqlQuote.h"

namespace dict {

namespace {

QString lit(const QString &value)
{
    return sqltext::quoteLiteral(value) + QStringLiteral(" ");
}

} // namespace

// An empty name drops the WHERE clause altogether, so all roles are listed. A given name must
// match the stored spelling, as the comparison is case-sensitive.
QString roleListWithout(const QString &editedRole)
{
    return QStringLiteral("SELECT ROLE FROM DBA_ROLES ") +
           (editedRole.isEmpty() ? QString() : QStringLiteral("WHERE ROLE <> ") + lit(editedRole)) +
           QStringLiteral("ORDER BY ROLE ");
}

QString rolePasswordRequired(const QString &role)
{
    return QStringLiteral("SELECT PASSWORD_REQUIRED FROM DBA_ROLES ") + QStringLiteral("WHERE ROLE = ") +
           lit(role);
}

// Gives one row per limit, in no promised order.
QString profileLimits(const QString &profile)
{
    return QStringLiteral("SELECT ") + QStringLiteral("RESOURCE_NAME, ") + QStringLiteral("LIMIT ") +
           QStringLiteral("FROM DBA_PROFILES ") + QStringLiteral("WHERE PROFILE = ") + lit(profile);
}

// An existing profile gives one row per limit, so test for any row, not for exactly one.
QString profileNamed(const QString &profile)
{
    return QStringLiteral("SELECT PROFILE FROM DBA_PROFILES ") + QStringLiteral("WHERE PROFILE = ") +
           lit(profile);
}

} // namespace dict
