// The user designer's and the object-privilege browser's dictionary statements exactly
// as they reach the database.

#include "dictionary/UserDesignerStatements.h"

#include <QtTest>

class TestUserDesignerStatements : public QObject
{
    Q_OBJECT

private slots:
    void statements_data()
    {
        QTest::addColumn<QString>("built");
        QTest::addColumn<QString>("expected");
        const QString u = QStringLiteral("O'Q");
        QTest::newRow("profiles") << dict::userProfiles()
                                  << "SELECT DISTINCT PROFILE FROM DBA_PROFILES WHERE PROFILE <> 'DEFAULT' "
                                     "ORDER BY PROFILE ";
        QTest::newRow("tablespaces")
            << dict::userTablespaces()
            << "SELECT TABLESPACE_NAME FROM DBA_TABLESPACES ORDER BY TABLESPACE_NAME ";
        QTest::newRow("roles") << dict::userRoles() << "SELECT ROLE FROM DBA_ROLES ORDER BY ROLE ";
        QTest::newRow("privileges") << dict::systemPrivilegeNames()
                                    << "SELECT NAME FROM SYSTEM_PRIVILEGE_MAP ORDER BY NAME ";
        QTest::newRow("consumer groups")
            << dict::grantedConsumerGroups()
            << "SELECT DISTINCT GRANTED_GROUP FROM DBA_RSRC_CONSUMER_GROUP_PRIVS ";
        QTest::newRow("account") << dict::userAccount(u)
                                 << "SELECT PASSWORD, DEFAULT_TABLESPACE, TEMPORARY_TABLESPACE, PROFILE, "
                                    "ACCOUNT_STATUS, EXTERNAL_NAME FROM DBA_USERS WHERE USERNAME = 'O''Q' ";
        // The grant reads of the user and role designers: the blank after each literal
        // keeps it apart from the next condition.
        QTest::newRow("granted roles")
            << dict::granteeRoles(u)
            << "SELECT GRANTED_ROLE, ADMIN_OPTION, DEFAULT_ROLE FROM DBA_ROLE_PRIVS WHERE GRANTEE = 'O''Q' ";
        QTest::newRow("system privileges")
            << dict::granteeSystemPrivileges(u)
            << "SELECT PRIVILEGE, ADMIN_OPTION FROM DBA_SYS_PRIVS WHERE GRANTEE = 'O''Q' ";
        QTest::newRow("object privileges")
            << dict::granteeObjectPrivileges(u)
            << "SELECT A.PRIVILEGE, A.OWNER, A.TABLE_NAME, B.LONGNAME, A.GRANTABLE, C.OBJECT_TYPE, 0 AS FLG "
               "FROM DBA_TAB_PRIVS A, JAVASNM B, DBA_OBJECTS C WHERE A.GRANTEE = 'O''Q' "
               "AND A.TABLE_NAME = B.SHORT (+) AND A.OWNER = C.OWNER (+) AND A.TABLE_NAME = C.OBJECT_NAME "
               "(+) "
               "AND C.OBJECT_TYPE <> 'PACKAGE BODY' UNION SELECT PRIVILEGE, GRANTOR AS OWNER, "
               "WORKSPACE AS TABLE_NAME, '' AS LONGNAME, GRANTABLE, 'WORKSPACE' AS OBJECT_TYPE, 1 AS FLG "
               "FROM DBA_WORKSPACE_PRIVS WHERE GRANTEE = 'O''Q' ";
        QTest::newRow("consumer group switches") << dict::granteeConsumerGroups(u)
                                                 << "SELECT GRANTEE, GRANTED_GROUP, GRANT_OPTION, "
                                                    "INITIAL_GROUP FROM DBA_RSRC_CONSUMER_GROUP_PRIVS "
                                                    "WHERE GRANTEE = 'O''Q' ";
        QTest::newRow("resource role")
            << dict::userResourceRole(u)
            << "SELECT * FROM DBA_ROLE_PRIVS WHERE GRANTEE = 'O''Q' AND GRANTED_ROLE = 'RESOURCE' ";
        QTest::newRow("unlimited tablespace")
            << dict::userUnlimitedTablespace(u)
            << "SELECT * FROM DBA_SYS_PRIVS WHERE GRANTEE = 'O''Q' AND PRIVILEGE = 'UNLIMITED TABLESPACE' ";
        QTest::newRow("quotas")
            << dict::userQuotas(u)
            << "SELECT TABLESPACE_NAME, MAX_BYTES FROM DBA_TS_QUOTAS WHERE USERNAME = 'O''Q' ";
        QTest::newRow("proxies") << dict::userProxies(u)
                                 << "SELECT PROXY FROM DBA_PROXIES WHERE CLIENT = 'O''Q' ";
        QTest::newRow("proxy clients")
            << dict::userProxyClients(u) << "SELECT CLIENT FROM DBA_PROXIES WHERE PROXY = 'O''Q' ";
        QTest::newRow("user named") << dict::userNamed(u)
                                    << "SELECT USERNAME FROM DBA_USERS WHERE USERNAME = 'O''Q' ";
        QTest::newRow("role named") << dict::roleNamed(u)
                                    << "SELECT ROLE FROM DBA_ROLES WHERE ROLE = 'O''Q' ";
        QTest::newRow("status") << dict::savedUserStatus(u)
                                << "SELECT ACCOUNT_STATUS FROM DBA_USERS WHERE USERNAME = 'O''Q' ";
        QTest::newRow("directory test") << dict::grantObjectType(QStringLiteral("SYS"), u)
                                        << "SELECT OBJECT_TYPE FROM DBA_OBJECTS WHERE OWNER = 'SYS' "
                                           "AND OBJECT_NAME = 'O''Q' ";
        QTest::newRow("workspaces") << dict::privilegeWorkspaces()
                                    << "SELECT WORKSPACE FROM DBA_WORKSPACES ORDER BY WORKSPACE ";
        const QStringList presence = dict::schemaKindPresence(u);
        QTest::newRow("presence tables") << presence.value(0)
                                         << "SELECT TABLE_NAME FROM DBA_TABLES WHERE OWNER = 'O''Q' "
                                            "AND IOT_TYPE IS NULL AND NESTED = 'NO' ";
        QTest::newRow("presence kinds")
            << presence.value(1)
            << "SELECT DISTINCT OBJECT_TYPE FROM DBA_OBJECTS WHERE OWNER = 'O''Q' AND (OBJECT_TYPE = "
               "'SEQUENCE' "
               "OR OBJECT_TYPE = 'VIEW' OR OBJECT_TYPE = 'SYNONYM' OR OBJECT_TYPE = 'FUNCTION' "
               "OR OBJECT_TYPE = 'PROCEDURE' OR OBJECT_TYPE = 'PACKAGE' OR OBJECT_TYPE = 'PACKAGE BODY' "
               "OR OBJECT_TYPE = 'JAVA CLASS' OR OBJECT_TYPE = 'JAVA SOURCE') ";
        QTest::newRow("presence queues")
            << presence.value(2) << "SELECT NAME FROM DBA_QUEUES WHERE OWNER = 'O''Q' ";
        QTest::newRow("presence varrays")
            << presence.value(3)
            << "SELECT COLL_TYPE FROM DBA_COLL_TYPES WHERE OWNER = 'O''Q' AND COLL_TYPE = 'VARYING ARRAY' ";
        QTest::newRow("presence nested tables")
            << presence.value(4)
            << "SELECT COLL_TYPE FROM DBA_COLL_TYPES WHERE OWNER = 'O''Q' AND COLL_TYPE = 'TABLE' ";
        QTest::newRow("presence object types")
            << presence.value(5)
            << "SELECT TYPECODE FROM DBA_TYPES WHERE OWNER = 'O''Q' AND TYPECODE = 'OBJECT' ";
        QTest::newRow("presence snapshots")
            << presence.value(6) << "SELECT NAME FROM DBA_SNAPSHOTS WHERE OWNER = 'O''Q' ";
        QTest::newRow("folder TABLE") << dict::privilegeFolderObjects(QStringLiteral("TABLE"), u)
                                      << "SELECT TABLE_NAME FROM DBA_TABLES WHERE OWNER = 'O''Q' "
                                         "AND IOT_TYPE IS NULL AND NESTED = 'NO' ORDER BY TABLE_NAME ";
        QTest::newRow("folder VIEW") << dict::privilegeFolderObjects(QStringLiteral("VIEW"), u)
                                     << "SELECT OBJECT_NAME FROM DBA_OBJECTS WHERE OWNER = 'O''Q' "
                                        "AND OBJECT_TYPE = 'VIEW' ORDER BY OBJECT_NAME ";
        QTest::newRow("folder JAVA CLASS")
            << dict::privilegeFolderObjects(QStringLiteral("JAVA CLASS"), u)
            << "SELECT A.OBJECT_NAME, B.LONGNAME FROM DBA_OBJECTS A, JAVASNM B "
               "WHERE A.OWNER = 'O''Q' AND A.OBJECT_TYPE = 'JAVA CLASS' "
               "AND A.OBJECT_NAME = B.SHORT (+) ";
        QTest::newRow("folder NESTED TABLE")
            << dict::privilegeFolderObjects(QStringLiteral("NESTED TABLE"), u)
            << "SELECT TYPE_NAME FROM DBA_COLL_TYPES WHERE OWNER = 'O''Q' AND COLL_TYPE = 'TABLE' "
               "ORDER BY TYPE_NAME ";
        QTest::newRow("columns") << dict::privilegeColumns(u, QStringLiteral("EMP"))
                                 << "SELECT COLUMN_NAME FROM DBA_TAB_COLUMNS WHERE OWNER = 'O''Q' "
                                    "AND TABLE_NAME = 'EMP' ORDER BY COLUMN_ID ";
        QTest::newRow("synonym target")
            << dict::synonymTargetType(u, QStringLiteral("S"))
            << "SELECT B.OBJECT_TYPE FROM DBA_SYNONYMS A, DBA_OBJECTS B WHERE A.OWNER = 'O''Q' "
               "AND A.SYNONYM_NAME = 'S' AND A.TABLE_OWNER = B.OWNER AND A.TABLE_NAME = B.OBJECT_NAME ";
    }

    void statements()
    {
        QFETCH(QString, built);
        QFETCH(QString, expected);
        QCOMPARE(built, expected);
    }
};

QTEST_GUILESS_MAIN(TestUserDesignerStatements)
#include "tst_user_designer_statements.moc"
