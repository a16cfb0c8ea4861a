#include "dictionary/UserDesignerStatements.h"

#include "sqltext/SqlQuote.h"

#include <QStringList>

namespace dict {

namespace {

// A name as a literal followed by its blank, as every condition of these reads ends.
QString lit(const QString &value)
{
    return sqltext::quoteLiteral(value) + QStringLiteral(" ");
}

QString collTypes(const QString &owner, const QString &collType, bool ordered)
{
    return QStringLiteral("SELECT ") + (ordered ? QStringLiteral("TYPE_NAME") : QStringLiteral("COLL_TYPE")) +
           QStringLiteral(" FROM DBA_COLL_TYPES ") + QStringLiteral("WHERE OWNER = ") + lit(owner) +
           QStringLiteral("AND COLL_TYPE = ") + lit(collType) +
           (ordered ? QStringLiteral("ORDER BY TYPE_NAME ") : QString());
}

QString objectTypes(const QString &owner, bool ordered)
{
    return QStringLiteral("SELECT ") + (ordered ? QStringLiteral("TYPE_NAME") : QStringLiteral("TYPECODE")) +
           QStringLiteral(" FROM DBA_TYPES ") + QStringLiteral("WHERE OWNER = ") + lit(owner) +
           QStringLiteral("AND TYPECODE = ") + lit(QStringLiteral("OBJECT")) +
           (ordered ? QStringLiteral("ORDER BY TYPE_NAME ") : QString());
}

QString tablesOf(const QString &owner, bool ordered)
{
    return QStringLiteral("SELECT TABLE_NAME FROM DBA_TABLES ") + QStringLiteral("WHERE OWNER = ") +
           lit(owner) + QStringLiteral("AND IOT_TYPE IS NULL ") + QStringLiteral("AND NESTED = 'NO' ") +
           (ordered ? QStringLiteral("ORDER BY TABLE_NAME ") : QString());
}

} // namespace

QString userProfiles()
{
    return QStringLiteral("SELECT DISTINCT PROFILE FROM DBA_PROFILES ") +
           QStringLiteral("WHERE PROFILE <> ") + lit(QStringLiteral("DEFAULT")) +
           QStringLiteral("ORDER BY PROFILE ");
}

QString userTablespaces()
{
    return QStringLiteral("SELECT TABLESPACE_NAME FROM DBA_TABLESPACES ") +
           QStringLiteral("ORDER BY TABLESPACE_NAME ");
}

QString userRoles()
{
    return QStringLiteral("SELECT ROLE FROM DBA_ROLES ORDER BY ROLE ");
}

QString systemPrivilegeNames()
{
    return QStringLiteral("SELECT NAME FROM SYSTEM_PRIVILEGE_MAP ORDER BY NAME ");
}

QString grantedConsumerGroups()
{
    return QStringLiteral("SELECT DISTINCT GRANTED_GROUP ") +
           QStringLiteral("FROM DBA_RSRC_CONSUMER_GROUP_PRIVS ");
}

QString userAccount(const QString &user)
{
    return QStringLiteral("SELECT ") + QStringLiteral("PASSWORD, ") + QStringLiteral("DEFAULT_TABLESPACE, ") +
           QStringLiteral("TEMPORARY_TABLESPACE, ") + QStringLiteral("PROFILE, ") +
           QStringLiteral("ACCOUNT_STATUS, ") + QStringLiteral("EXTERNAL_NAME ") +
           QStringLiteral("FROM DBA_USERS ") + QStringLiteral("WHERE USERNAME = ") + lit(user);
}

QString granteeRoles(const QString &grantee)
{
    return QStringLiteral("SELECT ") + QStringLiteral("GRANTED_ROLE, ") + QStringLiteral("ADMIN_OPTION, ") +
           QStringLiteral("DEFAULT_ROLE ") + QStringLiteral("FROM DBA_ROLE_PRIVS ") +
           QStringLiteral("WHERE GRANTEE = ") + lit(grantee);
}

QString granteeSystemPrivileges(const QString &grantee)
{
    return QStringLiteral("SELECT ") + QStringLiteral("PRIVILEGE, ") + QStringLiteral("ADMIN_OPTION ") +
           QStringLiteral("FROM DBA_SYS_PRIVS ") + QStringLiteral("WHERE GRANTEE = ") + lit(grantee);
}

QString granteeObjectPrivileges(const QString &grantee)
{
    return QStringLiteral("SELECT ") + QStringLiteral("A.PRIVILEGE, ") + QStringLiteral("A.OWNER, ") +
           QStringLiteral("A.TABLE_NAME, ") + QStringLiteral("B.LONGNAME, ") +
           QStringLiteral("A.GRANTABLE, ") + QStringLiteral("C.OBJECT_TYPE, ") + QStringLiteral("0 AS FLG ") +
           QStringLiteral("FROM DBA_TAB_PRIVS A, ") + QStringLiteral("JAVASNM B, ") +
           QStringLiteral("DBA_OBJECTS C ") + QStringLiteral("WHERE A.GRANTEE = ") + lit(grantee) +
           QStringLiteral("AND A.TABLE_NAME = B.SHORT (+) ") + QStringLiteral("AND A.OWNER = C.OWNER (+) ") +
           QStringLiteral("AND A.TABLE_NAME = C.OBJECT_NAME (+) ") + QStringLiteral("AND C.OBJECT_TYPE <> ") +
           lit(QStringLiteral("PACKAGE BODY")) + QStringLiteral("UNION ") + QStringLiteral("SELECT ") +
           QStringLiteral("PRIVILEGE, ") + QStringLiteral("GRANTOR AS OWNER, ") +
           QStringLiteral("WORKSPACE AS TABLE_NAME, ") + QStringLiteral("'' AS LONGNAME, ") +
           QStringLiteral("GRANTABLE, ") + QStringLiteral("'WORKSPACE' AS OBJECT_TYPE, ") +
           QStringLiteral("1 AS FLG ") + QStringLiteral("FROM DBA_WORKSPACE_PRIVS ") +
           QStringLiteral("WHERE GRANTEE = ") + lit(grantee);
}

QString granteeConsumerGroups(const QString &grantee)
{
    return QStringLiteral("SELECT ") + QStringLiteral("GRANTEE, ") + QStringLiteral("GRANTED_GROUP, ") +
           QStringLiteral("GRANT_OPTION, ") + QStringLiteral("INITIAL_GROUP ") +
           QStringLiteral("FROM DBA_RSRC_CONSUMER_GROUP_PRIVS ") + QStringLiteral("WHERE GRANTEE = ") +
           lit(grantee);
}

QString userResourceRole(const QString &user)
{
    return QStringLiteral("SELECT * FROM DBA_ROLE_PRIVS ") + QStringLiteral("WHERE GRANTEE = ") + lit(user) +
           QStringLiteral("AND GRANTED_ROLE = ") + lit(QStringLiteral("RESOURCE"));
}

QString userUnlimitedTablespace(const QString &user)
{
    return QStringLiteral("SELECT * FROM DBA_SYS_PRIVS ") + QStringLiteral("WHERE GRANTEE = ") + lit(user) +
           QStringLiteral("AND PRIVILEGE = ") + lit(QStringLiteral("UNLIMITED TABLESPACE"));
}

QString userQuotas(const QString &user)
{
    return QStringLiteral("SELECT ") + QStringLiteral("TABLESPACE_NAME, ") + QStringLiteral("MAX_BYTES ") +
           QStringLiteral("FROM DBA_TS_QUOTAS ") + QStringLiteral("WHERE USERNAME = ") + lit(user);
}

QString userProxies(const QString &user)
{
    return QStringLiteral("SELECT PROXY FROM DBA_PROXIES ") + QStringLiteral("WHERE CLIENT = ") + lit(user);
}

QString userProxyClients(const QString &user)
{
    return QStringLiteral("SELECT CLIENT FROM DBA_PROXIES ") + QStringLiteral("WHERE PROXY = ") + lit(user);
}

QString userNamed(const QString &name)
{
    return QStringLiteral("SELECT USERNAME FROM DBA_USERS ") + QStringLiteral("WHERE USERNAME = ") +
           lit(name);
}

QString roleNamed(const QString &name)
{
    return QStringLiteral("SELECT ROLE FROM DBA_ROLES ") + QStringLiteral("WHERE ROLE = ") + lit(name);
}

QString savedUserStatus(const QString &user)
{
    return QStringLiteral("SELECT ACCOUNT_STATUS FROM DBA_USERS ") + QStringLiteral("WHERE USERNAME = ") +
           lit(user);
}

QString grantObjectType(const QString &owner, const QString &object)
{
    return QStringLiteral("SELECT OBJECT_TYPE FROM DBA_OBJECTS ") + QStringLiteral("WHERE OWNER = ") +
           lit(owner) + QStringLiteral("AND OBJECT_NAME = ") + lit(object);
}

QString privilegeWorkspaces()
{
    return QStringLiteral("SELECT WORKSPACE FROM DBA_WORKSPACES ") + QStringLiteral("ORDER BY WORKSPACE ");
}

QStringList schemaKindPresence(const QString &owner)
{
    QString kinds = QStringLiteral("SELECT DISTINCT OBJECT_TYPE FROM DBA_OBJECTS ") +
                    QStringLiteral("WHERE OWNER = ") + lit(owner) + QStringLiteral("AND (OBJECT_TYPE = ") +
                    lit(QStringLiteral("SEQUENCE"));
    for (const char *kind :
         {"VIEW", "SYNONYM", "FUNCTION", "PROCEDURE", "PACKAGE", "PACKAGE BODY", "JAVA CLASS"})
        kinds += QStringLiteral("OR OBJECT_TYPE = ") + lit(QString::fromLatin1(kind));
    kinds += QStringLiteral("OR OBJECT_TYPE = ") + sqltext::quoteLiteral(QStringLiteral("JAVA SOURCE")) +
             QStringLiteral(") ");
    return {tablesOf(owner, false),
            kinds,
            QStringLiteral("SELECT NAME FROM DBA_QUEUES ") + QStringLiteral("WHERE OWNER = ") + lit(owner),
            collTypes(owner, QStringLiteral("VARYING ARRAY"), false),
            collTypes(owner, QStringLiteral("TABLE"), false),
            objectTypes(owner, false),
            QStringLiteral("SELECT NAME FROM DBA_SNAPSHOTS ") + QStringLiteral("WHERE OWNER = ") +
                lit(owner)};
}

QString privilegeFolderObjects(const QString &kind, const QString &owner)
{
    if (kind == QLatin1String("TABLE"))
        return tablesOf(owner, true);
    if (kind == QLatin1String("SEQUENCE"))
        return QStringLiteral("SELECT SEQUENCE_NAME FROM DBA_SEQUENCES ") +
               QStringLiteral("WHERE SEQUENCE_OWNER = ") + lit(owner) +
               QStringLiteral("ORDER BY SEQUENCE_NAME ");
    if (kind == QLatin1String("VIEW") || kind == QLatin1String("FUNCTION") ||
        kind == QLatin1String("PROCEDURE") || kind == QLatin1String("PACKAGE"))
        return QStringLiteral("SELECT OBJECT_NAME FROM DBA_OBJECTS ") + QStringLiteral("WHERE OWNER = ") +
               lit(owner) + QStringLiteral("AND OBJECT_TYPE = ") + lit(kind) +
               QStringLiteral("ORDER BY OBJECT_NAME ");
    if (kind == QLatin1String("SYNONYM"))
        return QStringLiteral("SELECT SYNONYM_NAME FROM DBA_SYNONYMS ") + QStringLiteral("WHERE OWNER = ") +
               lit(owner) + QStringLiteral("ORDER BY SYNONYM_NAME ");
    if (kind == QLatin1String("QUEUE"))
        return QStringLiteral("SELECT NAME FROM DBA_QUEUES ") + QStringLiteral("WHERE OWNER = ") +
               lit(owner) + QStringLiteral("ORDER BY NAME ");
    if (kind == QLatin1String("JAVA CLASS") || kind == QLatin1String("JAVA SOURCE"))
        return QStringLiteral("SELECT A.OBJECT_NAME, B.LONGNAME FROM DBA_OBJECTS A, JAVASNM B ") +
               QStringLiteral("WHERE A.OWNER = ") + lit(owner) + QStringLiteral("AND A.OBJECT_TYPE = ") +
               lit(kind) + QStringLiteral("AND A.OBJECT_NAME = B.SHORT (+) ");
    if (kind == QLatin1String("VARRAY"))
        return collTypes(owner, QStringLiteral("VARYING ARRAY"), true);
    if (kind == QLatin1String("NESTED TABLE"))
        return collTypes(owner, QStringLiteral("TABLE"), true);
    if (kind == QLatin1String("OBJECT TYPE"))
        return objectTypes(owner, true);
    if (kind == QLatin1String("SNAPSHOT"))
        return QStringLiteral("SELECT NAME FROM DBA_SNAPSHOTS ") + QStringLiteral("WHERE OWNER = ") +
               lit(owner) + QStringLiteral("ORDER BY NAME ");
    return {};
}

QString privilegeColumns(const QString &owner, const QString &table)
{
    return QStringLiteral("SELECT COLUMN_NAME FROM DBA_TAB_COLUMNS ") + QStringLiteral("WHERE OWNER = ") +
           lit(owner) + QStringLiteral("AND TABLE_NAME = ") + lit(table) +
           QStringLiteral("ORDER BY COLUMN_ID ");
}

QString synonymTargetType(const QString &owner, const QString &synonym)
{
    return QStringLiteral("SELECT ") + QStringLiteral("B.OBJECT_TYPE ") +
           QStringLiteral("FROM DBA_SYNONYMS A, ") + QStringLiteral("DBA_OBJECTS B ") +
           QStringLiteral("WHERE A.OWNER = ") + lit(owner) + QStringLiteral("AND A.SYNONYM_NAME = ") +
           lit(synonym) + QStringLiteral("AND A.TABLE_OWNER = B.OWNER ") +
           QStringLiteral("AND A.TABLE_NAME = B.OBJECT_NAME ");
}

} // namespace dict
