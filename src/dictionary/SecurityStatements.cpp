/*
 * Supplies the SELECT texts that count, list and test for users, roles and profiles, and those
 * that find a role's grantees. Where several kinds share one result, UNION joins them and the FLG
 * column tells them apart. Apart from the role name in the grantee queries, the texts are
 * constant, and nothing is executed here.
 */
#include "dictionary/SecurityStatements.h"

#include "sqltext/SqlQuote.h"

namespace dict {

namespace {

// The grantees of a role, split by whether DBA_USERS knows them.
QString roleGrantees(const QString &role, bool users)
{
    // EXISTS and NOT EXISTS test the same subquery, so each grantee falls into exactly one of the
    // two lists. PUBLIC has no row in DBA_USERS and therefore comes with the roles.
    return QStringLiteral("SELECT A.GRANTEE FROM DBA_ROLE_PRIVS A ") +
           QStringLiteral("WHERE A.GRANTED_ROLE = ") + sqltext::quoteLiteral(role) + QStringLiteral(" ") +
           (users ? QStringLiteral(
                        "AND EXISTS(SELECT B.USERNAME FROM DBA_USERS B WHERE A.GRANTEE = B.USERNAME) ")
                  : QStringLiteral(
                        "AND NOT EXISTS(SELECT B.USERNAME FROM DBA_USERS B WHERE A.GRANTEE = B.USERNAME) ")) +
           QStringLiteral("ORDER BY A.GRANTEE ");
}

} // namespace

DictStatement securityCounts()
{
    // UNION removes equal rows, and the differing FLG prevents that here: two kinds that both
    // count 5 still give two rows. ORDER BY FLG fixes their order.
    return {QStringLiteral("SELECT NVL(COUNT(*), 0) AS CNT, 1 AS FLG FROM DBA_USERS ") +
                QStringLiteral("UNION ") +
                QStringLiteral("SELECT NVL(COUNT(*), 0) AS CNT, 2 AS FLG FROM DBA_ROLES ") +
                QStringLiteral("UNION ") +
                QStringLiteral("SELECT NVL(COUNT(*), 0) AS CNT, 3 AS FLG FROM DBA_PROFILES ") +
                QStringLiteral("ORDER BY FLG "),
            QStringLiteral("SELECT NVL(COUNT(*), 0) AS CNT, 1 AS FLG FROM ALL_USERS ")};
}

DictStatement securityObjects()
{
    // All branches of a UNION need the same number of columns, so kinds without a status supply ''
    // as REMARKS. FLG also keeps a role and a profile of the same name as separate rows.
    return {QStringLiteral("SELECT ") + QStringLiteral("USERNAME AS NAME, ") +
                QStringLiteral("ACCOUNT_STATUS AS REMARKS, ") + QStringLiteral("1 AS FLG ") +
                QStringLiteral("FROM DBA_USERS ") + QStringLiteral("UNION ") + QStringLiteral("SELECT ") +
                QStringLiteral("ROLE AS NAME, ") + QStringLiteral("'' AS REMARKS, ") +
                QStringLiteral("2 AS FLG ") + QStringLiteral("FROM DBA_ROLES ") + QStringLiteral("UNION ") +
                QStringLiteral("SELECT DISTINCT ") + QStringLiteral("PROFILE AS NAME, ") +
                QStringLiteral("'' AS REMARKS, ") + QStringLiteral("3 AS FLG ") +
                QStringLiteral("FROM DBA_PROFILES ") + QStringLiteral("ORDER BY FLG, NAME "),
            QStringLiteral("SELECT ") + QStringLiteral("USERNAME AS NAME, ") +
                QStringLiteral("'' AS REMARKS, ") + QStringLiteral("1 AS FLG ") +
                QStringLiteral("FROM ALL_USERS ") + QStringLiteral("ORDER BY NAME ")};
}

DictStatement securityUsers()
{
    // ALL_USERS has no ACCOUNT_STATUS column; the aliased '' keeps the field's name and position
    // the same in both forms.
    return {QStringLiteral("SELECT ") + QStringLiteral("USERNAME, ") + QStringLiteral("ACCOUNT_STATUS ") +
                QStringLiteral("FROM DBA_USERS ") + QStringLiteral("ORDER BY USERNAME "),
            QStringLiteral("SELECT ") + QStringLiteral("USERNAME, ") +
                QStringLiteral("'' AS ACCOUNT_STATUS ") + QStringLiteral("FROM ALL_USERS ") +
                QStringLiteral("ORDER BY USERNAME ")};
}

QString securityRoles()
{
    return QStringLiteral("SELECT ROLE FROM DBA_ROLES ") + QStringLiteral("ORDER BY ROLE ");
}

QString securityProfiles()
{
    // DBA_PROFILES has one row for each resource limit of a profile, so without DISTINCT every
    // profile would repeat.
    return QStringLiteral("SELECT DISTINCT PROFILE FROM DBA_PROFILES ") + QStringLiteral("ORDER BY PROFILE ");
}

QString roleGranteeUsers(const QString &role)
{
    return roleGrantees(role, true);
}

QString roleGranteeRoles(const QString &role)
{
    return roleGrantees(role, false);
}

DictStatement usersPresent()
{
    // Only the presence of a row matters to this check, so the text has no ORDER BY.
    return {QStringLiteral("SELECT USERNAME FROM DBA_USERS "),
            QStringLiteral("SELECT USERNAME FROM ALL_USERS ")};
}

QString rolesPresent()
{
    return QStringLiteral("SELECT ROLE FROM DBA_ROLES ");
}

QString profilesPresent()
{
    return QStringLiteral("SELECT DISTINCT PROFILE FROM DBA_PROFILES ");
}

} // namespace dict
