// Accounts and rights against real database files: users, roles, profiles, quotas, proxies,
// grants on objects, columns and directories, tablespaces, and the dictionary views that
// show them.

#include "EngineTestSupport.h"

#include "engine/Engine.h"
#include "engine/security/PasswordHash.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

using namespace engine;
using namespace enginetest;

// Drives accounts, roles, profiles, quotas, proxies, grants and tablespaces through SQL and judges
// the engine by its dictionary views, its ORA numbers and what each user can still read or write.
// init() makes a new database for each slot and each data row, so rows are independent of each
// other, while the _data functions run before it and only fill tables. The earlier slots query
// directly as SYSTEM or over connectAs. The later ones are scripts of "USER> statement" steps that
// checkAccountSteps runs through one cached session per user. Inside a script the order matters,
// since open transactions, enabled roles and earlier grants carry over to the next step.
class TestEngineDictSecurity : public QObject
{
    Q_OBJECT

private:
    // The counter is not reset between tests, so each database gets a SID of its own: SEC1, SEC2
    // and so on.
    int m_counter = 0;
    // The SID of the database made last. connectAs and account connect to it, so a test that makes
    // a second database must keep the first SID itself, as failedLogonsOfAnotherDatabase does.
    QString m_sid;
    // SYSTEM's session on the current database. It is opened by init(), released by cleanup(), and
    // also handed out by account() for steps of SYSTEM.
    std::shared_ptr<Session> m_system;

    // A new database with SYSTEM/manager and SCOTT/tiger (CONNECT, RESOURCE) owning EMP.
    std::shared_ptr<Session> newDatabase()
    {
        // The SID is set before anything connects, because connectAs below reads m_sid. The
        // counter is raised first, so the first database is SEC1.
        m_sid = QStringLiteral("SEC%1").arg(++m_counter);
        auto sys = engine::connect(connectParams(m_sid, QStringLiteral("system"), QStringLiteral("manager")));
        // SCOTT is granted CONNECT before connecting: the logon needs CREATE SESSION, which comes
        // with that role.
        run(*sys, {QStringLiteral("CREATE USER scott IDENTIFIED BY tiger"),
                   QStringLiteral("GRANT CONNECT, RESOURCE TO scott")});
        auto scott = connectAs(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        // SCOTT creates the table so that SCOTT owns it. The tests count on that: DROP USER scott
        // without CASCADE fails because of EMP, and the object grants are made on EMP. SCOTT's
        // session ends with this function, and only SYSTEM's is returned.
        scott->execute(QStringLiteral("CREATE TABLE emp (empno NUMBER(4) PRIMARY KEY, ename VARCHAR2(10), "
                                      "sal NUMBER(7,2))"));
        return sys;
    }
    // Opens a new session at each call, unlike account(), which keeps one per user. A new logon is
    // what makes freshly granted default roles count. A refused logon comes out as an error that
    // errorCode turns into its ORA number.
    std::shared_ptr<Session> connectAs(const QString &user, const QString &password)
    {
        return engine::connect(connectParams(m_sid, user, password));
    }

    // The accounts of the privilege cases: APP owns SECRET (one row) and OTHER; VO holds SELECT
    // on SECRET only through the role R_READ, VD directly without GRANT OPTION; READER holds
    // nothing. VO and VD may create views and code, VD (as SCOTT) tables too.
    QHash<QString, std::shared_ptr<Session>> m_accounts;
    void createPrivilegeAccounts()
    {
        // R_READ is granted to VO before VO has any session. The session that account() opens
        // later therefore starts with the role enabled, which the cases about rights held through
        // a role depend on.
        run(*m_system,
            {QStringLiteral("CREATE USER app IDENTIFIED BY pw"),
             QStringLiteral("GRANT CONNECT, RESOURCE, CREATE VIEW TO app"),
             QStringLiteral("CREATE USER vo IDENTIFIED BY pw"),
             QStringLiteral("GRANT CONNECT, CREATE VIEW, CREATE PROCEDURE TO vo"),
             QStringLiteral("CREATE USER vd IDENTIFIED BY pw"),
             QStringLiteral("GRANT CONNECT, RESOURCE, CREATE VIEW TO vd"),
             QStringLiteral("CREATE USER reader IDENTIFIED BY pw"), QStringLiteral("GRANT CONNECT TO reader"),
             QStringLiteral("CREATE ROLE r_read"), QStringLiteral("GRANT r_read TO vo")});
        // Run in APP's own session, so APP is owner and grantor. SECRET holds (1, 's3cr3t') and
        // OTHER holds 7, and these two values are what the scripts expect wherever a read gets
        // through. The call also leaves APP's session in the cache for later steps.
        run(*account(QStringLiteral("APP")),
            {QStringLiteral("CREATE TABLE secret (id NUMBER PRIMARY KEY, val VARCHAR2(20))"),
             QStringLiteral("INSERT INTO secret VALUES (1, 's3cr3t')"), QStringLiteral("COMMIT"),
             QStringLiteral("CREATE TABLE other (id NUMBER)"), QStringLiteral("INSERT INTO other VALUES (7)"),
             QStringLiteral("COMMIT"), QStringLiteral("GRANT SELECT ON secret TO r_read"),
             QStringLiteral("GRANT SELECT ON secret TO vd")});
    }
    // Gives the one session a user has in the current test, opening it at first use. When that
    // happens matters: a role granted before a user's first step is enabled at logon, one granted
    // after it is not until SET ROLE. The user's name must be in upper case, as it is the key and
    // is compared as written.
    std::shared_ptr<Session> account(const QString &user)
    {
        if (user == QLatin1String("SYSTEM"))
            return m_system;
        // A reference into the hash: operator[] adds an empty entry for a new user, and the
        // assignment below fills that entry. Nothing between here and the return adds another key,
        // which could move the entries and leave the reference dangling.
        std::shared_ptr<Session> &s = m_accounts[user];
        // SYS connects AS SYSDBA with its own password, and must be handled before the general
        // case below, which would try the password of the test accounts.
        if (!s && user == QLatin1String("SYS"))
            s = engine::connect(
                connectParams(m_sid, QStringLiteral("sys"), QStringLiteral("manager"), ConnectMode::SysDba));
        if (!s)
            s = connectAs(user,
                          user == QLatin1String("SCOTT") ? QStringLiteral("tiger") : QStringLiteral("pw"));
        return s;
    }
    // "USER> statement" run as USER: what stepAnswer answers for it.
    QString answerAs(const QString &step)
    {
        // The first "> " separates user and statement, so one inside the statement does no harm.
        // "VO> SELECT 1 FROM dual" has it at position 2: the user is left(2), VO, and the
        // statement starts at 4.
        const qsizetype mark = step.indexOf(QLatin1String("> "));
        return stepAnswer(*account(step.left(mark)), step.mid(mark + 2));
    }
    // The row's steps (stepColumns) run by their users in turn, each answering its expected.
    void checkAccountSteps()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        // Both lists are written by hand, step by step. Without this check a list that is one
        // entry short would shift the answers or read past its end in the loop below.
        QCOMPARE(steps.size(), expected.size());
        // The accounts are made here and not in init(), so only the script tests pay for them.
        createPrivilegeAccounts();
        // The steps run strictly in order and the first wrong answer ends the test, as later steps
        // build on the earlier ones. The message counts steps from 1.
        for (qsizetype i = 0; i < steps.size(); ++i) {
            // The answer is whatever the step gave, an error text included, so a refusal is an
            // expected result like any other. The expected entries come as whole texts, bare ORA
            // numbers or entries beginning with "~"; stepAnswers decides whether one fits.
            const QString got = answerAs(steps.at(i));
            if (!stepAnswers(got, expected.at(i)))
                QFAIL(qPrintable(QStringLiteral("step %1 (%2) answered \"%3\", wanted \"%4\"")
                                     .arg(i + 1)
                                     .arg(steps.at(i), got, expected.at(i))));
        }
        // READER never reads SECRET, by any of the paths the case opened.
        const QString read = answerAs(QStringLiteral("READER> SELECT val FROM app.secret"));
        // This closes each script, whatever it was about. A row that gives READER a right to
        // select from SECRET itself would fail here, so such rows use SCOTT, OTHER or a view
        // instead.
        QVERIFY2(read.startsWith(QLatin1String("ORA-00942")), qPrintable(read));
    }

private slots:
    // Set once before any database is made. With a new database and several accounts for each data
    // row, the cost of hashing passwords would otherwise be paid many times over.
    void initTestCase() { PasswordHash::setIterations(1000); }
    // Qt calls this before each slot and again before each data row, so changes to accounts,
    // profiles or the DEFAULT profile do not reach the next row.
    void init() { m_system = newDatabase(); }
    // The cached sessions belong to the database that is ending. If they were kept, account()
    // would hand them to the next test, which works on another SID.
    void cleanup()
    {
        m_accounts.clear();
        m_system.reset();
    }

    // ---- what a new database holds

    void freshDatabase_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("expected");
        // The query has no ORDER BY, so the row also fixes the order in which the view lists the
        // limits: nine KERNEL ones, then seven PASSWORD ones. The profile tests further down rely
        // on that order and on the total of 16.
        QTest::newRow("DEFAULT profile") << "SELECT RESOURCE_NAME, RESOURCE_TYPE, LIMIT FROM DBA_PROFILES "
                                            "WHERE PROFILE = 'DEFAULT'"
                                         << QStringList{"COMPOSITE_LIMIT|KERNEL|UNLIMITED",
                                                        "SESSIONS_PER_USER|KERNEL|UNLIMITED",
                                                        "CPU_PER_SESSION|KERNEL|UNLIMITED",
                                                        "CPU_PER_CALL|KERNEL|UNLIMITED",
                                                        "LOGICAL_READS_PER_SESSION|KERNEL|UNLIMITED",
                                                        "LOGICAL_READS_PER_CALL|KERNEL|UNLIMITED",
                                                        "IDLE_TIME|KERNEL|UNLIMITED",
                                                        "CONNECT_TIME|KERNEL|UNLIMITED",
                                                        "PRIVATE_SGA|KERNEL|UNLIMITED",
                                                        "FAILED_LOGIN_ATTEMPTS|PASSWORD|10",
                                                        "PASSWORD_LIFE_TIME|PASSWORD|180",
                                                        "PASSWORD_REUSE_TIME|PASSWORD|UNLIMITED",
                                                        "PASSWORD_REUSE_MAX|PASSWORD|UNLIMITED",
                                                        "PASSWORD_VERIFY_FUNCTION|PASSWORD|NULL",
                                                        "PASSWORD_LOCK_TIME|PASSWORD|1",
                                                        "PASSWORD_GRACE_TIME|PASSWORD|7"};
        // The five roles a database starts with. Tests that create a role later expect it in
        // addition to these, such as six roles in the counts of designerReads.
        QTest::newRow("roles")
            << "SELECT ROLE, PASSWORD_REQUIRED, AUTHENTICATION_TYPE FROM DBA_ROLES ORDER BY ROLE"
            << QStringList{"CONNECT|NO|NONE", "DBA|NO|NONE", "EXECUTE_CATALOG_ROLE|NO|NONE",
                           "RESOURCE|NO|NONE", "SELECT_CATALOG_ROLE|NO|NONE"};
        // PUBLIC can receive grants but is no account, so it is not listed. SCOTT is there because
        // newDatabase created it. SCOTT starts in DEFAULT_CONSUMER_GROUP, SYS and SYSTEM in
        // SYS_GROUP.
        QTest::newRow("users without PUBLIC")
            << "SELECT USERNAME, AUTHENTICATION_TYPE, PROFILE, INITIAL_RSRC_CONSUMER_GROUP FROM DBA_USERS "
               "ORDER BY USERNAME"
            << QStringList{"SCOTT|PASSWORD|DEFAULT|DEFAULT_CONSUMER_GROUP", "SYS|PASSWORD|DEFAULT|SYS_GROUP",
                           "SYSTEM|PASSWORD|DEFAULT|SYS_GROUP"};
        QTest::newRow("consumer group switch grants")
            << "SELECT * FROM DBA_RSRC_CONSUMER_GROUP_PRIVS ORDER BY GRANTEE, GRANTED_GROUP"
            << QStringList{"PUBLIC|DEFAULT_CONSUMER_GROUP|YES|YES", "PUBLIC|LOW_GROUP|NO|NO",
                           "SYSTEM|SYS_GROUP|NO|YES"};
        QTest::newRow("consumer groups")
            << "SELECT COUNT(*) FROM DBA_RSRC_CONSUMER_GROUPS WHERE CONSUMER_GROUP IN "
               "('DEFAULT_CONSUMER_GROUP', 'SYS_GROUP', 'OTHER_GROUPS', 'LOW_GROUP')"
            << QStringList{"4"};
        // LIVE is the root workspace: its parent is null, which prints as nothing between the two
        // bars.
        QTest::newRow("LIVE workspace")
            << "SELECT WORKSPACE, PARENT_WORKSPACE, OWNER, WORKSPACE_ID FROM DBA_WORKSPACES"
            << QStringList{"LIVE||SYS|0"};
        QTest::newRow("no workspace grants")
            << "SELECT COUNT(*) FROM DBA_WORKSPACE_PRIVS" << QStringList{"0"};
        // Three kinds of difference are fixed here: SYSTEM manages its segment space by hand, TEMP
        // is not logged and allocates uniform extents, and the others use automatic segment space
        // with system-chosen extents.
        QTest::newRow("tablespaces")
            << "SELECT TABLESPACE_NAME, CONTENTS, LOGGING, EXTENT_MANAGEMENT, ALLOCATION_TYPE, "
               "SEGMENT_SPACE_MANAGEMENT, PLUGGED_IN FROM DBA_TABLESPACES ORDER BY 1"
            << QStringList{"SYSAUX|PERMANENT|LOGGING|LOCAL|SYSTEM|AUTO|NO",
                           "SYSTEM|PERMANENT|LOGGING|LOCAL|SYSTEM|MANUAL|NO",
                           "TEMP|TEMPORARY|NOLOGGING|LOCAL|UNIFORM|MANUAL|NO",
                           "USERS|PERMANENT|LOGGING|LOCAL|SYSTEM|AUTO|NO"};
        // Ordered by FILE_ID, which puts SYSTEM first, then SYSAUX and USERS. ONLINE_STATUS of the
        // SYSTEM file reads SYSTEM and not ONLINE. TEMP's file is missing here because it has a
        // view of its own, checked by the next row.
        QTest::newRow("a data file per permanent tablespace")
            << "SELECT TABLESPACE_NAME, STATUS, ONLINE_STATUS FROM DBA_DATA_FILES ORDER BY FILE_ID"
            << QStringList{"SYSTEM|AVAILABLE|SYSTEM", "SYSAUX|AVAILABLE|ONLINE", "USERS|AVAILABLE|ONLINE"};
        QTest::newRow("the temporary file")
            << "SELECT TABLESPACE_NAME FROM DBA_TEMP_FILES" << QStringList{"TEMP"};
        // The privilege numbers are negative, so sorting upwards lists -237 before -15 and -5.
        QTest::newRow("system privilege numbers")
            << "SELECT PRIVILEGE, NAME, PROPERTY FROM SYSTEM_PRIVILEGE_MAP WHERE NAME IN ('CREATE SESSION', "
               "'SELECT ANY DICTIONARY', 'UNLIMITED TABLESPACE') ORDER BY PRIVILEGE"
            << QStringList{"-237|SELECT ANY DICTIONARY|0", "-15|UNLIMITED TABLESPACE|0",
                           "-5|CREATE SESSION|0"};
        QTest::newRow("table privilege numbers")
            << "SELECT PRIVILEGE, NAME FROM TABLE_PRIVILEGE_MAP WHERE PRIVILEGE IN (9, 11, 17)"
            << QStringList{"9|SELECT", "11|REFERENCES", "17|READ"};
        // Counts the privileges of the DBA role that have no entry in the map. A privilege added
        // to the role but forgotten in the map makes this more than 0.
        QTest::newRow("every privilege of DBA is in the map")
            << "SELECT COUNT(*) FROM DBA_SYS_PRIVS WHERE GRANTEE = 'DBA' AND PRIVILEGE NOT IN (SELECT NAME "
               "FROM "
               "SYSTEM_PRIVILEGE_MAP)"
            << QStringList{"0"};
        // This row and the four after it check that a view with nothing to show still exists and
        // answers 0, where a missing view would be ORA-00942.
        QTest::newRow("empty queues") << "SELECT COUNT(*) FROM DBA_QUEUES" << QStringList{"0"};
        QTest::newRow("empty snapshots") << "SELECT COUNT(*) FROM DBA_SNAPSHOTS" << QStringList{"0"};
        QTest::newRow("empty Java names") << "SELECT COUNT(*) FROM JAVASNM" << QStringList{"0"};
        QTest::newRow("no proxies") << "SELECT COUNT(*) FROM DBA_PROXIES" << QStringList{"0"};
        // SCOTT holds RESOURCE by now, so a 0 here also says that granting the role writes no
        // quota row.
        QTest::newRow("no quotas") << "SELECT COUNT(*) FROM DBA_TS_QUOTAS" << QStringList{"0"};
    }
    // The answers are compared as a whole list, so order and number of rows count along with the
    // values.
    void freshDatabase()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, expected);
        QCOMPARE(rows(*m_system, sql), expected);
    }

    // Clients address these views by column position as well as by name, so the rows list the
    // columns of SELECT * in order, joined by commas.
    void viewColumns_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("columns");
        QTest::newRow("DBA_USERS") << "DBA_USERS"
                                   << "USERNAME,USER_ID,PASSWORD,ACCOUNT_STATUS,LOCK_DATE,EXPIRY_DATE,"
                                      "DEFAULT_TABLESPACE,TEMPORARY_TABLESPACE,CREATED,PROFILE,"
                                      "INITIAL_RSRC_CONSUMER_GROUP,EXTERNAL_NAME,PASSWORD_VERSIONS,"
                                      "EDITIONS_ENABLED,AUTHENTICATION_TYPE";
        QTest::newRow("ALL_USERS") << "ALL_USERS"
                                   << "USERNAME,USER_ID,CREATED";
        QTest::newRow("DBA_TAB_PRIVS") << "DBA_TAB_PRIVS"
                                       << "GRANTEE,OWNER,TABLE_NAME,GRANTOR,PRIVILEGE,GRANTABLE,HIERARCHY";
        // This view starts with GRANTOR and calls the owner TABLE_SCHEMA, where DBA_TAB_PRIVS
        // starts with GRANTEE and says OWNER. The two cannot share one column list.
        QTest::newRow("ALL_TAB_PRIVS")
            << "ALL_TAB_PRIVS"
            << "GRANTOR,GRANTEE,TABLE_SCHEMA,TABLE_NAME,PRIVILEGE,GRANTABLE,HIERARCHY";
        QTest::newRow("DBA_COL_PRIVS") << "DBA_COL_PRIVS"
                                       << "GRANTEE,OWNER,TABLE_NAME,COLUMN_NAME,GRANTOR,PRIVILEGE,GRANTABLE";
        // There is no GRANTEE here: the rows are those the current user received, so the column
        // would repeat the user's own name.
        QTest::newRow("USER_TAB_PRIVS_RECD") << "USER_TAB_PRIVS_RECD"
                                             << "OWNER,TABLE_NAME,GRANTOR,PRIVILEGE,GRANTABLE,HIERARCHY";
        QTest::newRow("DBA_PROFILES") << "DBA_PROFILES"
                                      << "PROFILE,RESOURCE_NAME,RESOURCE_TYPE,LIMIT";
        QTest::newRow("DBA_TS_QUOTAS")
            << "DBA_TS_QUOTAS"
            << "TABLESPACE_NAME,USERNAME,BYTES,MAX_BYTES,BLOCKS,MAX_BLOCKS,DROPPED";
        QTest::newRow("DBA_PROXIES")
            << "DBA_PROXIES"
            << "PROXY,CLIENT,AUTHENTICATION,AUTHORIZATION_CONSTRAINT,ROLE,PROXY_AUTHORITY";
        QTest::newRow("DBA_TABLESPACES")
            << "DBA_TABLESPACES"
            << "TABLESPACE_NAME,BLOCK_SIZE,INITIAL_EXTENT,NEXT_EXTENT,MIN_EXTENTS,MAX_EXTENTS,MAX_SIZE,"
               "PCT_INCREASE,MIN_EXTLEN,STATUS,CONTENTS,LOGGING,FORCE_LOGGING,EXTENT_MANAGEMENT,ALLOCATION_"
               "TYPE,"
               "PLUGGED_IN,SEGMENT_SPACE_MANAGEMENT,DEF_TAB_COMPRESSION,RETENTION,BIGFILE,PREDICATE_"
               "EVALUATION,"
               "ENCRYPTED,COMPRESS_FOR";
        QTest::newRow("JAVASNM") << "JAVASNM"
                                 << "SHORT,LONGNAME";
    }
    // columnNames gives the names of the result's columns, so the check works for views that have
    // no rows, such as JAVASNM.
    void viewColumns()
    {
        QFETCH(QString, view);
        QFETCH(QString, columns);
        QCOMPARE(columnNames(*m_system, QStringLiteral("SELECT * FROM ") + view).join(u','), columns);
    }

    // The reads of the user, role and profile designers and of the security tree, as they send them.
    void designerReads_data()
    {
        // The expected rows describe what designerReads sets up before each query: profile APP,
        // role VIEWER with a password, and the locked user U1 with its grants. Most statements end
        // in a blank, which the parser has to accept.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("profiles") << "SELECT DISTINCT PROFILE FROM DBA_PROFILES WHERE PROFILE <> 'DEFAULT' "
                                     "ORDER BY PROFILE "
                                  << QStringList{"APP"};
        QTest::newRow("roles")
            << "SELECT ROLE FROM DBA_ROLES ORDER BY ROLE "
            << QStringList{"CONNECT", "DBA", "EXECUTE_CATALOG_ROLE", "RESOURCE", "SELECT_CATALOG_ROLE",
                           "VIEWER"};
        // The pattern 'ALTER S%' must find these two names and no more, so adding another system
        // privilege beginning that way to the map changes this row.
        QTest::newRow("privilege names")
            << "SELECT NAME FROM SYSTEM_PRIVILEGE_MAP WHERE NAME LIKE 'ALTER S%' "
               "ORDER BY NAME "
            << QStringList{"ALTER SESSION", "ALTER SYSTEM"};
        QTest::newRow("workspaces") << "SELECT WORKSPACE FROM DBA_WORKSPACES ORDER BY WORKSPACE "
                                    << QStringList{"LIVE"};
        QTest::newRow("consumer groups")
            << "SELECT DISTINCT GRANTED_GROUP FROM DBA_RSRC_CONSUMER_GROUP_PRIVS "
               "ORDER BY 1"
            << QStringList{"DEFAULT_CONSUMER_GROUP", "LOW_GROUP", "SYS_GROUP"};
        // The answer ends in a bar because EXTERNAL_NAME, the last column, is null for an account
        // with a password.
        QTest::newRow("account")
            << "SELECT DEFAULT_TABLESPACE, TEMPORARY_TABLESPACE, PROFILE, ACCOUNT_STATUS, "
               "EXTERNAL_NAME FROM DBA_USERS WHERE USERNAME = 'U1' "
            << QStringList{"USERS|TEMP|APP|LOCKED|"};
        // VIEWER was granted WITH ADMIN OPTION and then left out of the default roles, CONNECT is
        // the reverse, so the two flags are seen to vary independently.
        QTest::newRow("granted roles")
            << "SELECT GRANTED_ROLE, ADMIN_OPTION, DEFAULT_ROLE FROM DBA_ROLE_PRIVS "
               "WHERE GRANTEE = 'U1' ORDER BY 1"
            << QStringList{"CONNECT|NO|YES", "VIEWER|YES|NO"};
        QTest::newRow("system privileges")
            << "SELECT PRIVILEGE, ADMIN_OPTION FROM DBA_SYS_PRIVS WHERE GRANTEE = 'U1' "
            << QStringList{"CREATE VIEW|YES"};
        // The outer joins keep a grant without a Java name, so LONGNAME is empty. The condition on
        // C.OBJECT_TYPE is not outer: a grant whose object has no row in DBA_OBJECTS has a null
        // type and is dropped. The second half of the UNION adds nothing, as there are no
        // workspace grants.
        QTest::newRow("object and workspace privileges")
            << "SELECT A.PRIVILEGE, A.OWNER, A.TABLE_NAME, B.LONGNAME, A.GRANTABLE, C.OBJECT_TYPE, 0 AS FLG "
               "FROM DBA_TAB_PRIVS A, JAVASNM B, DBA_OBJECTS C WHERE A.GRANTEE = 'U1' AND A.TABLE_NAME = "
               "B.SHORT (+) "
               "AND A.OWNER = C.OWNER (+) AND A.TABLE_NAME = C.OBJECT_NAME (+) AND C.OBJECT_TYPE <> 'PACKAGE "
               "BODY' "
               "UNION SELECT PRIVILEGE, GRANTOR AS OWNER, WORKSPACE AS TABLE_NAME, '' AS LONGNAME, "
               "GRANTABLE, "
               "'WORKSPACE' AS OBJECT_TYPE, 1 AS FLG FROM DBA_WORKSPACE_PRIVS WHERE GRANTEE = 'U1' "
            << QStringList{"SELECT|SCOTT|EMP||YES|TABLE|0"};
        QTest::newRow("RESOURCE holder")
            << "SELECT * FROM DBA_ROLE_PRIVS WHERE GRANTEE = 'SCOTT' AND GRANTED_ROLE = "
               "'RESOURCE' "
            << QStringList{"SCOTT|RESOURCE|NO|YES"};
        // A quota is no privilege: U1 has 10M on USERS and still no UNLIMITED TABLESPACE, so the
        // list is empty.
        QTest::newRow("unlimited tablespace")
            << "SELECT * FROM DBA_SYS_PRIVS WHERE GRANTEE = 'U1' AND PRIVILEGE = "
               "'UNLIMITED TABLESPACE' "
            << QStringList{};
        // 10M is shown in bytes: 10 * 1024 * 1024 = 10485760.
        QTest::newRow("quotas")
            << "SELECT TABLESPACE_NAME, MAX_BYTES FROM DBA_TS_QUOTAS WHERE USERNAME = 'U1' "
            << QStringList{"USERS|10485760"};
        QTest::newRow("switch grants") << "SELECT GRANTEE, GRANTED_GROUP, GRANT_OPTION, INITIAL_GROUP FROM "
                                          "DBA_RSRC_CONSUMER_GROUP_PRIVS WHERE GRANTEE = 'U1' "
                                       << QStringList{};
        // U1 is the client and SCOTT the proxy, since the setup says ALTER USER u1 GRANT CONNECT
        // THROUGH scott. The next row asks for the same pair from the other side.
        QTest::newRow("proxies of the user")
            << "SELECT PROXY FROM DBA_PROXIES WHERE CLIENT = 'U1' " << QStringList{"SCOTT"};
        QTest::newRow("users the user is proxy for")
            << "SELECT CLIENT FROM DBA_PROXIES WHERE PROXY = 'SCOTT' " << QStringList{"U1"};
        QTest::newRow("role authentication")
            << "SELECT PASSWORD_REQUIRED FROM DBA_ROLES WHERE ROLE = 'VIEWER' " << QStringList{"YES"};
        // Only one of the profile's 16 limits was set, and the rest read DEFAULT and are filtered
        // out. 256K becomes 256 * 1024 = 262144.
        QTest::newRow("profile limits")
            << "SELECT RESOURCE_NAME, LIMIT FROM DBA_PROFILES WHERE PROFILE = 'APP' AND "
               "LIMIT <> 'DEFAULT' "
            << QStringList{"PRIVATE_SGA|262144"};
        QTest::newRow("queues") << "SELECT NAME FROM DBA_QUEUES WHERE OWNER = 'SCOTT' " << QStringList{};
        QTest::newRow("snapshots") << "SELECT NAME FROM DBA_SNAPSHOTS WHERE OWNER = 'SCOTT' ORDER BY NAME "
                                   << QStringList{};
        QTest::newRow("Java names")
            << "SELECT A.OBJECT_NAME, B.LONGNAME FROM DBA_OBJECTS A, JAVASNM B WHERE "
               "A.OWNER = 'SCOTT' AND A.OBJECT_TYPE = 'JAVA CLASS' AND A.OBJECT_NAME = "
               "B.SHORT (+) "
            << QStringList{};
        // FLG sorts the users first, then roles, then profiles, and NAME sorts inside each group.
        // DISTINCT folds the 16 rows each profile has into one name.
        QTest::newRow("security tree")
            << "SELECT USERNAME AS NAME, ACCOUNT_STATUS AS REMARKS, 1 AS FLG FROM DBA_USERS UNION SELECT "
               "ROLE AS "
               "NAME, '' AS REMARKS, 2 AS FLG FROM DBA_ROLES UNION SELECT DISTINCT PROFILE AS NAME, '' AS "
               "REMARKS, "
               "3 AS FLG FROM DBA_PROFILES ORDER BY FLG, NAME "
            << QStringList{"SCOTT|OPEN|1",
                           "SYS|OPEN|1",
                           "SYSTEM|OPEN|1",
                           "U1|LOCKED|1",
                           "CONNECT||2",
                           "DBA||2",
                           "EXECUTE_CATALOG_ROLE||2",
                           "RESOURCE||2",
                           "SELECT_CATALOG_ROLE||2",
                           "VIEWER||2",
                           "APP||3",
                           "DEFAULT||3"};
        // The third figure counts limits, not profiles: DEFAULT and APP have 16 rows each, which
        // makes 32. The six roles are the five built-in ones and VIEWER, and the four users are
        // SCOTT, SYS, SYSTEM and U1.
        QTest::newRow("security counts") << "SELECT NVL(COUNT(*), 0) AS CNT, 1 AS FLG FROM DBA_USERS UNION "
                                            "SELECT NVL(COUNT(*), 0) AS CNT, 2 AS "
                                            "FLG FROM DBA_ROLES UNION SELECT NVL(COUNT(*), 0) AS CNT, 3 AS "
                                            "FLG FROM DBA_PROFILES ORDER BY FLG "
                                         << QStringList{"4|1", "6|2", "32|3"};
        // EXISTS keeps only grantees that are users, so a role holding CONNECT would not be
        // listed.
        QTest::newRow("users holding a role")
            << "SELECT A.GRANTEE FROM DBA_ROLE_PRIVS A WHERE A.GRANTED_ROLE = 'CONNECT' AND EXISTS(SELECT "
               "B.USERNAME FROM DBA_USERS B WHERE A.GRANTEE = B.USERNAME) ORDER BY A.GRANTEE "
            << QStringList{"SCOTT", "SYS", "U1"};
        // The statement has no ORDER BY. The expected order is the one in which the UNION gives
        // its rows, sorted by the selected values: APP, TEMP, USERS.
        QTest::newRow("what a user refers to")
            << "SELECT USERNAME AS REFERENCED_OWNER, PROFILE AS REFERENCED_NAME, 'PROFILE' AS "
               "REFERENCED_TYPE FROM "
               "DBA_USERS WHERE USERNAME = 'U1' UNION SELECT USERNAME AS REFERENCED_OWNER, "
               "DEFAULT_TABLESPACE AS "
               "REFERENCED_NAME, 'TABLESPACE' AS REFERENCED_TYPE FROM DBA_USERS WHERE USERNAME = 'U1' UNION "
               "SELECT "
               "USERNAME AS REFERENCED_OWNER, TEMPORARY_TABLESPACE AS REFERENCED_NAME, 'TABLESPACE' AS "
               "REFERENCED_TYPE FROM DBA_USERS WHERE USERNAME = 'U1' "
            << QStringList{"U1|APP|PROFILE", "U1|TEMP|TABLESPACE", "U1|USERS|TABLESPACE"};
        QTest::newRow("users of a profile")
            << "SELECT USERNAME FROM DBA_USERS WHERE PROFILE = 'APP' " << QStringList{"U1"};
    }
    void designerReads()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, expected);
        // The order of these statements matters. The profile must exist before the user that names
        // it, and VIEWER must be granted before ALTER USER leaves it out of the default roles.
        // CONNECT and VIEWER are two separate grants because only the second has the ADMIN option.
        run(*m_system,
            {QStringLiteral("CREATE PROFILE app LIMIT PRIVATE_SGA 256K"),
             QStringLiteral("CREATE ROLE viewer IDENTIFIED BY pw"),
             QStringLiteral("CREATE USER u1 PROFILE app IDENTIFIED BY pw QUOTA 10M ON users ACCOUNT LOCK"),
             QStringLiteral("GRANT CONNECT TO u1"), QStringLiteral("GRANT viewer TO u1 WITH ADMIN OPTION"),
             QStringLiteral("ALTER USER u1 DEFAULT ROLE ALL EXCEPT viewer"),
             QStringLiteral("GRANT CREATE VIEW TO u1 WITH ADMIN OPTION"),
             QStringLiteral("GRANT SELECT ON scott.emp TO u1 WITH GRANT OPTION"),
             QStringLiteral("ALTER USER u1 GRANT CONNECT THROUGH scott")});
        QCOMPARE(rows(*m_system, sql), expected);
    }

    // SCOTT grants two privileges in one statement, and the query asks for one of them, so each
    // privilege has to be a row of its own.
    void grantLookupOfTheTableDesigners()
    {
        run(*m_system,
            {QStringLiteral("CREATE USER u1 IDENTIFIED BY pw"), QStringLiteral("GRANT CONNECT TO u1")});
        auto scott = connectAs(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        scott->execute(QStringLiteral("GRANT ALTER, INDEX ON emp TO u1"));
        // The view answers for the current user, so the query runs in U1's session and not in
        // SYSTEM's.
        auto u1 = connectAs(QStringLiteral("U1"), QStringLiteral("pw"));
        QCOMPARE(rows(*u1, QStringLiteral(
                               "SELECT * FROM USER_TAB_PRIVS_RECD WHERE OWNER = 'SCOTT' AND TABLE_NAME = "
                               "'EMP' AND PRIVILEGE = 'ALTER' ")),
                 QStringList{"SCOTT|EMP|SCOTT|ALTER|NO|NO"});
    }

    // ---- users

    void createUserForms_data()
    {
        QTest::addColumn<QString>("ddl");
        QTest::addColumn<QString>("expected"); // ACCOUNT_STATUS|DEFAULT_TS|TEMP_TS|PROFILE|EXTERNAL_NAME|AUTH
        QTest::addColumn<QString>("password");
        // "marker" is not a value but a request: createUserForms then checks only the shape of the
        // PASSWORD column. Accounts without a password show the word EXTERNAL or GLOBAL there.
        QTest::newRow("password") << "CREATE USER u1 IDENTIFIED BY pw1"
                                  << "OPEN|USERS|TEMP|DEFAULT||PASSWORD"
                                  << "marker";
        QTest::newRow("externally") << "CREATE USER ops$u1 IDENTIFIED EXTERNALLY"
                                    << "OPEN|USERS|TEMP|DEFAULT||EXTERNAL"
                                    << "EXTERNAL";
        // The distinguished name comes back exactly as written, blanks after the commas included,
        // in EXTERNAL_NAME between PROFILE and AUTHENTICATION_TYPE.
        QTest::newRow("globally") << "CREATE USER u1 IDENTIFIED GLOBALLY AS 'CN=u1, OU=dev, O=acme, C=JP'"
                                  << "OPEN|USERS|TEMP|DEFAULT|CN=u1, OU=dev, O=acme, C=JP|GLOBAL"
                                  << "GLOBAL";
        // Gives each clause once, with PROFILE ahead of IDENTIFIED BY and a quoted password that
        // contains a blank. Expiry and lock together show as one combined status.
        QTest::newRow("every clause")
            << "CREATE USER u1 PROFILE app IDENTIFIED BY \"Pw 1\" PASSWORD EXPIRE DEFAULT TABLESPACE sysaux "
               "TEMPORARY TABLESPACE temp QUOTA 10M ON users QUOTA UNLIMITED ON sysaux ACCOUNT LOCK"
            << "EXPIRED & LOCKED|SYSAUX|TEMP|APP||PASSWORD"
            << "marker";
        QTest::newRow("profile DEFAULT, unlocked")
            << "CREATE USER u1 PROFILE DEFAULT IDENTIFIED BY pw ACCOUNT UNLOCK"
            << "OPEN|USERS|TEMP|DEFAULT||PASSWORD"
            << "marker";
    }
    void createUserForms()
    {
        QFETCH(QString, ddl);
        QFETCH(QString, expected);
        QFETCH(QString, password);
        // The profile is created in each row because one of them names it, and CREATE USER with an
        // unknown profile is ORA-02380.
        m_system->execute(QStringLiteral("CREATE PROFILE app LIMIT SESSIONS_PER_USER 2"));
        m_system->execute(ddl);
        // The third word of the statement is the user's name; "ops$u1" gives OPS$U1, as the
        // dictionary stores it.
        const QString name = ddl.section(u' ', 2, 2).toUpper();
        QCOMPARE(scalar(*m_system,
                        QStringLiteral("SELECT ACCOUNT_STATUS, DEFAULT_TABLESPACE, TEMPORARY_TABLESPACE, "
                                       "PROFILE, EXTERNAL_NAME, AUTHENTICATION_TYPE FROM DBA_USERS "
                                       "WHERE USERNAME = '%1'")
                            .arg(name)),
                 expected);
        const QString shown = scalar(
            *m_system, QStringLiteral("SELECT PASSWORD FROM DBA_USERS WHERE USERNAME = '%1'").arg(name));
        // The value itself cannot be foreseen, so the test asks for 16 upper-case hexadecimal
        // digits and nothing else. A stored hash with its method's name in front, or the clear
        // text, would not match.
        if (password == QLatin1String("marker"))
            QVERIFY2(QRegularExpression(QStringLiteral("^[0-9A-F]{16}$")).match(shown).hasMatch(),
                     qPrintable(shown));
        else
            QCOMPARE(shown, password);
    }

    void passwordIsNeverShownOrStoredInClear()
    {
        m_system->execute(QStringLiteral("CREATE USER u1 IDENTIFIED BY Secret4711"));
        m_system->execute(QStringLiteral("CREATE ROLE r1 IDENTIFIED BY Rolepass815"));
        // Kept to compare with the value after the password change: an unchanged marker would hide
        // from a reader of DBA_USERS that the password is another one.
        const QString before =
            scalar(*m_system, QStringLiteral("SELECT PASSWORD FROM DBA_USERS WHERE USERNAME = 'U1'"));
        QVERIFY(!before.contains(QLatin1String("Secret4711")));
        // The view must not pass on the stored form of the hash either, which would carry the name
        // of its method.
        QVERIFY(!before.contains(QLatin1String("pbkdf2")));
        // A new password gives a new marker, and only the new password logs in.
        m_system->execute(QStringLiteral("ALTER USER u1 IDENTIFIED BY Other0815"));
        QVERIFY(scalar(*m_system, QStringLiteral("SELECT PASSWORD FROM DBA_USERS WHERE USERNAME = 'U1'")) !=
                before);
        // Without this right both logons below would be refused for another reason than their
        // password, and the first check could not tell 1017 from that.
        m_system->execute(QStringLiteral("GRANT CREATE SESSION TO u1"));
        QCOMPARE(errorCode([&] { connectAs(QStringLiteral("U1"), QStringLiteral("Secret4711")); }), 1017);
        QVERIFY(connectAs(QStringLiteral("U1"), QStringLiteral("Other0815")));
        // Neither password is in the database file.
        m_system.reset();
        // SYSTEM's session has been released and the two test logons were temporaries, so no
        // session of this test is open when the file is read. cleanup() resets the same pointer
        // again, which does nothing.
        QFile file(enginetest::databaseFile(m_sid));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Searches the raw bytes of the database file, the first password of U1 and the role's
        // password included. U1's old one would also be found if changing it merely left the old
        // record behind in clear.
        for (const char *secret : {"Secret4711", "Other0815", "Rolepass815"})
            QVERIFY2(!bytes.contains(secret), secret);
    }

    void externalAndGlobalUsersCannotLogInWithAPassword()
    {
        // U1 begins with a working password on purpose. Switching the account to external must
        // take that password away, which the logon with pw1 below checks.
        run(*m_system,
            {QStringLiteral("CREATE USER u1 IDENTIFIED BY pw1"), QStringLiteral("GRANT CONNECT TO u1"),
             QStringLiteral("ALTER USER u1 IDENTIFIED EXTERNALLY")});
        // PASSWORD_VERSIONS is null once there is no password, and concatenating a null adds
        // nothing, so the answer ends right after the slash.
        QCOMPARE(
            scalar(*m_system, QStringLiteral("SELECT PASSWORD || '/' || PASSWORD_VERSIONS FROM DBA_USERS "
                                             "WHERE USERNAME = 'U1'")),
            QStringLiteral("EXTERNAL/"));
        QCOMPARE(errorCode([&] { connectAs(QStringLiteral("U1"), QStringLiteral("pw1")); }), 1017);
        m_system->execute(QStringLiteral("ALTER USER u1 IDENTIFIED GLOBALLY AS 'CN=u1,C=US'"));
        QCOMPARE(
            scalar(*m_system,
                   QStringLiteral("SELECT PASSWORD, EXTERNAL_NAME FROM DBA_USERS WHERE USERNAME = 'U1'")),
            QStringLiteral("GLOBAL|CN=u1,C=US"));
        // Back to a password: the external name must go too. NVL turns its null into "-" so that
        // the answer shows it explicitly.
        m_system->execute(QStringLiteral("ALTER USER u1 IDENTIFIED BY pw2"));
        QCOMPARE(scalar(*m_system,
                        QStringLiteral("SELECT AUTHENTICATION_TYPE, NVL(EXTERNAL_NAME, '-') FROM DBA_USERS "
                                       "WHERE USERNAME = 'U1'")),
                 QStringLiteral("PASSWORD|-"));
        QVERIFY(connectAs(QStringLiteral("U1"), QStringLiteral("pw2")));
    }

    void accountStatus()
    {
        run(*m_system,
            {QStringLiteral("CREATE USER u1 IDENTIFIED BY pw1"), QStringLiteral("GRANT CONNECT TO u1")});
        // The dates change from run to run, so NVL2 reduces each to a letter: L when a lock date
        // is set, E when an expiry date is, "-" when it is null. The same query is asked after
        // each change.
        const QString status =
            QStringLiteral("SELECT ACCOUNT_STATUS, NVL2(LOCK_DATE, 'L', '-'), "
                           "NVL2(EXPIRY_DATE, 'E', '-') FROM DBA_USERS WHERE USERNAME = 'U1'");
        // A new account is OPEN and already has an expiry date, since the DEFAULT profile limits
        // the life of a password.
        QCOMPARE(scalar(*m_system, status), QStringLiteral("OPEN|-|E"));
        // The DEFAULT profile's password life time of 180 days.
        QCOMPARE(scalar(*m_system, QStringLiteral("SELECT ROUND(EXPIRY_DATE - CREATED) FROM DBA_USERS "
                                                  "WHERE USERNAME = 'U1'")),
                 QStringLiteral("180"));
        m_system->execute(QStringLiteral("ALTER USER u1 ACCOUNT LOCK"));
        QCOMPARE(scalar(*m_system, status), QStringLiteral("LOCKED|L|E"));
        // The password is right, so the answer 28000 comes from the lock alone.
        QCOMPARE(errorCode([&] { connectAs(QStringLiteral("U1"), QStringLiteral("pw1")); }), 28000);
        // Expiring a locked account must add to the lock and not replace it, so both words are
        // expected.
        m_system->execute(QStringLiteral("ALTER USER u1 PASSWORD EXPIRE"));
        QCOMPARE(scalar(*m_system, status), QStringLiteral("EXPIRED & LOCKED|L|E"));
        // Unlocking clears only the lock. The account stays expired, and a logon with the right
        // password now gets ORA-28001 instead of ORA-28000.
        m_system->execute(QStringLiteral("ALTER USER u1 ACCOUNT UNLOCK"));
        QCOMPARE(scalar(*m_system, status), QStringLiteral("EXPIRED|-|E"));
        QCOMPARE(errorCode([&] { connectAs(QStringLiteral("U1"), QStringLiteral("pw1")); }), 28001);
        // A new password ends the expiry. The letter E stays, because a fresh expiry date is set
        // from the profile's life time.
        m_system->execute(QStringLiteral("ALTER USER u1 IDENTIFIED BY pw2"));
        QCOMPARE(scalar(*m_system, status), QStringLiteral("OPEN|-|E"));
        auto u1 = connectAs(QStringLiteral("U1"), QStringLiteral("pw2"));
        QCOMPARE(rows(*u1, QStringLiteral("SELECT USERNAME, ACCOUNT_STATUS, DEFAULT_TABLESPACE, "
                                          "INITIAL_RSRC_CONSUMER_GROUP FROM USER_USERS")),
                 QStringList{"U1|OPEN|USERS|DEFAULT_CONSUMER_GROUP"});
        // PUBLIC is asked for by name and must still be missing from ALL_USERS.
        QCOMPARE(rows(*u1, QStringLiteral("SELECT USERNAME FROM ALL_USERS WHERE USERNAME IN ('U1', 'SCOTT', "
                                          "'PUBLIC') ORDER BY 1")),
                 QStringList({"SCOTT", "U1"}));
    }

    // Each row runs its setup statements, then one statement that must fail with the given ORA
    // number. Rows without setup work on what a new database has: SCOTT, who owns EMP, and the
    // built-in roles.
    void userErrors_data()
    {
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QString>("ddl");
        QTest::addColumn<int>("code");
        QTest::newRow("user name taken by a user")
            << QStringList{} << "CREATE USER scott IDENTIFIED BY x" << 1920;
        // Users and roles share one set of names. A user may not take the name of the role DBA,
        // and two rows further down a role may not take SCOTT's; the number tells which kind of
        // statement was refused.
        QTest::newRow("user name taken by a role")
            << QStringList{} << "CREATE USER dba IDENTIFIED BY x" << 1920;
        QTest::newRow("role name taken by a user") << QStringList{} << "CREATE ROLE scott" << 1921;
        QTest::newRow("missing profile")
            << QStringList{} << "CREATE USER u1 IDENTIFIED BY x PROFILE nosuch" << 2380;
        QTest::newRow("alter to missing profile")
            << QStringList{} << "ALTER USER scott PROFILE nosuch" << 2380;
        QTest::newRow("missing tablespace")
            << QStringList{} << "CREATE USER u1 IDENTIFIED BY x DEFAULT TABLESPACE nots" << 959;
        QTest::newRow("quota on missing tablespace")
            << QStringList{} << "ALTER USER scott QUOTA 1M ON nots" << 959;
        QTest::newRow("alter missing user") << QStringList{} << "ALTER USER nobody ACCOUNT LOCK" << 1918;
        QTest::newRow("drop missing user") << QStringList{} << "DROP USER nobody" << 1918;
        // SCOTT owns EMP from newDatabase, so the drop needs CASCADE.
        QTest::newRow("drop user owning objects") << QStringList{} << "DROP USER scott" << 1922;
        // R1 exists but was not granted to SCOTT, which is a different error from a role that does
        // not exist.
        QTest::newRow("default role not granted")
            << QStringList{"CREATE ROLE r1"} << "ALTER USER scott DEFAULT ROLE r1" << 1955;
        // This row and the next two keep the kinds of tablespace apart: a temporary one cannot be
        // the default, a permanent one cannot be the temporary one, and a temporary one takes no
        // quota. Each has its own number.
        QTest::newRow("temporary tablespace as default")
            << QStringList{} << "CREATE USER u1 IDENTIFIED BY x DEFAULT TABLESPACE temp" << 12910;
        QTest::newRow("permanent tablespace as temporary")
            << QStringList{} << "ALTER USER scott TEMPORARY TABLESPACE users" << 12911;
        QTest::newRow("quota on the temporary tablespace")
            << QStringList{} << "ALTER USER scott QUOTA 1M ON temp" << 30041;
        // One statement may name one proxy only, so the list is refused as a syntax error. Several
        // clients before GRANT are allowed, as proxies() shows.
        QTest::newRow("two proxies at once") << QStringList{"CREATE USER u1 IDENTIFIED BY x"}
                                             << "ALTER USER scott GRANT CONNECT THROUGH u1, system" << 922;
        QTest::newRow("proxy is no user")
            << QStringList{} << "ALTER USER scott GRANT CONNECT THROUGH dba" << 1918;
        // This form and the proxy limited to no roles are recognised and refused as not supported,
        // ORA-03001, instead of being accepted without effect.
        QTest::newRow("proxy enterprise users")
            << QStringList{} << "ALTER USER scott GRANT CONNECT THROUGH ENTERPRISE USERS" << 3001;
        QTest::newRow("proxy with roles")
            << QStringList{"CREATE USER u1 IDENTIFIED BY x"}
            << "ALTER USER scott GRANT CONNECT THROUGH u1 WITH NO ROLES" << 3001;
    }
    void userErrors()
    {
        QFETCH(QStringList, setup);
        QFETCH(QString, ddl);
        QFETCH(int, code);
        run(*m_system, setup);
        QCOMPARE(errorCode([&] { m_system->execute(ddl); }), code);
    }

    void failingCreateUserLeavesNothing()
    {
        // The first quota is good and the second names a missing tablespace. The statement has to
        // fail as a whole, so neither the user nor the quota already read may stay behind.
        QCOMPARE(errorCode([&] {
                     m_system->execute(
                         QStringLiteral("CREATE USER u1 IDENTIFIED BY x QUOTA 1M ON users QUOTA 1M "
                                        "ON nots"));
                 }),
                 959);
        QCOMPARE(scalar(*m_system, QStringLiteral("SELECT COUNT(*) FROM DBA_USERS WHERE USERNAME = 'U1'")),
                 QStringLiteral("0"));
        QCOMPARE(scalar(*m_system, QStringLiteral("SELECT COUNT(*) FROM DBA_TS_QUOTAS")),
                 QStringLiteral("0"));
    }

    void quotas_data()
    {
        QTest::addColumn<QString>("clause");
        // Blocks are 8192 bytes here, so 10M is 10485760 bytes and 1280 blocks, 512K is 524288
        // bytes and 64 blocks, and 8192 bytes are one block.
        QTest::addColumn<QStringList>("expected"); // TABLESPACE|MAX_BYTES|MAX_BLOCKS
        QTest::newRow("megabytes") << "QUOTA 10M ON users" << QStringList{"USERS|10485760|1280"};
        QTest::newRow("kilobytes") << "QUOTA 512K ON users" << QStringList{"USERS|524288|64"};
        QTest::newRow("bytes") << "QUOTA 8192 ON users" << QStringList{"USERS|8192|1"};
        // No limit is shown as -1 in both columns, so a client must test for it before working
        // with the number.
        QTest::newRow("unlimited") << "QUOTA UNLIMITED ON users" << QStringList{"USERS|-1|-1"};
        // The rows come back in name order, SYSAUX before USERS, although the clause names USERS
        // first.
        QTest::newRow("two tablespaces") << "QUOTA 1M ON users QUOTA UNLIMITED ON sysaux"
                                         << QStringList{"SYSAUX|-1|-1", "USERS|1048576|128"};
        // The clauses work from left to right on the same tablespace, and the last one wins. A
        // quota of 0 leaves no row, where one might expect a row with 0.
        QTest::newRow("zero takes the quota away") << "QUOTA 1M ON users QUOTA 0K ON users" << QStringList{};
    }
    void quotas()
    {
        QFETCH(QString, clause);
        QFETCH(QStringList, expected);
        // The same clause is used twice, here inside CREATE USER and further down in ALTER USER,
        // and both ways must give the same rows.
        m_system->execute(QStringLiteral("CREATE USER u1 IDENTIFIED BY pw ") + clause);
        QCOMPARE(
            rows(*m_system, QStringLiteral("SELECT TABLESPACE_NAME, MAX_BYTES, MAX_BLOCKS FROM DBA_TS_QUOTAS "
                                           "WHERE USERNAME = 'U1' ORDER BY 1")),
            expected);
        // The same quotas given later by ALTER USER, and seen by the user itself.
        m_system->execute(QStringLiteral("CREATE USER u2 IDENTIFIED BY pw"));
        m_system->execute(QStringLiteral("GRANT CREATE SESSION TO u2"));
        m_system->execute(QStringLiteral("ALTER USER u2 ") + clause);
        // U2 has CREATE SESSION alone and no right on the DBA_ views, so it checks its quotas
        // through USER_TS_QUOTAS.
        auto u2 = connectAs(QStringLiteral("U2"), QStringLiteral("pw"));
        QCOMPARE(rows(*u2, QStringLiteral("SELECT TABLESPACE_NAME, MAX_BYTES, MAX_BLOCKS FROM USER_TS_QUOTAS "
                                          "ORDER BY 1")),
                 expected);
    }

    void defaultRoles_data()
    {
        QTest::addColumn<QString>("clause");
        QTest::addColumn<QStringList>("expected"); // GRANTED_ROLE|DEFAULT_ROLE in role order
        // The roles a fresh logon is expected to have enabled: those marked YES in the column
        // before.
        QTest::addColumn<QStringList>("sessionRoles");
        QTest::newRow("all") << "DEFAULT ROLE ALL" << QStringList{"CONNECT|YES", "R1|YES", "R2|YES"}
                             << QStringList{"CONNECT", "R1", "R2"};
        QTest::newRow("all except") << "DEFAULT ROLE ALL EXCEPT r1, r2"
                                    << QStringList{"CONNECT|YES", "R1|NO", "R2|NO"} << QStringList{"CONNECT"};
        QTest::newRow("list") << "DEFAULT ROLE connect, r2" << QStringList{"CONNECT|YES", "R1|NO", "R2|YES"}
                              << QStringList{"CONNECT", "R2"};
        // With no default role at all, U1 gets in only because defaultRoles grants it CREATE
        // SESSION directly; CONNECT is granted but not enabled.
        QTest::newRow("none") << "DEFAULT ROLE NONE" << QStringList{"CONNECT|NO", "R1|NO", "R2|NO"}
                              << QStringList{};
    }
    void defaultRoles()
    {
        QFETCH(QString, clause);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, sessionRoles);
        // The roles are granted before the DEFAULT ROLE clause, which may only name granted ones.
        // CREATE VIEW is given to R1 alone, so seeing that privilege in a session means R1 is
        // enabled there.
        run(*m_system,
            {QStringLiteral("CREATE USER u1 IDENTIFIED BY pw"), QStringLiteral("CREATE ROLE r1"),
             QStringLiteral("CREATE ROLE r2"), QStringLiteral("GRANT CONNECT, r1, r2 TO u1"),
             QStringLiteral("GRANT CREATE SESSION TO u1"), QStringLiteral("GRANT CREATE VIEW TO r1"),
             QStringLiteral("ALTER USER u1 ") + clause});
        QCOMPARE(rows(*m_system, QStringLiteral("SELECT GRANTED_ROLE, DEFAULT_ROLE FROM DBA_ROLE_PRIVS "
                                                "WHERE GRANTEE = 'U1' ORDER BY 1")),
                 expected);
        // A role granted afterwards is a default role unless the defaults were listed or switched off.
        run(*m_system, {QStringLiteral("CREATE ROLE r3"), QStringLiteral("GRANT r3 TO u1")});
        // Works out from the clause whether later roles become default roles. "ALL" and "ALL
        // EXCEPT r1, r2" both contain ALL, so R3 will be one; "NONE" and the plain list fix the
        // set, so it will not.
        const bool listed = clause.contains(QLatin1String("NONE")) || !clause.contains(QLatin1String("ALL"));
        QCOMPARE(scalar(*m_system,
                        QStringLiteral("SELECT DEFAULT_ROLE FROM DBA_ROLE_PRIVS WHERE GRANTEE = 'U1' AND "
                                       "GRANTED_ROLE = 'R3'")),
                 listed ? QStringLiteral("NO") : QStringLiteral("YES"));
        // R3 has served its purpose. If it stayed, the sessions of the ALL rows would list it in
        // SESSION_ROLES beside the expected roles.
        m_system->execute(QStringLiteral("REVOKE r3 FROM u1"));
        // A session starts with the default roles only.
        auto u1 = connectAs(QStringLiteral("U1"), QStringLiteral("pw"));
        QCOMPARE(rows(*u1, QStringLiteral("SELECT ROLE FROM SESSION_ROLES ORDER BY 1")), sessionRoles);
        // Privileges must follow the enabled roles: CREATE VIEW is in SESSION_PRIVS exactly when
        // R1 is in the expected list.
        QCOMPARE(
            rows(*u1, QStringLiteral("SELECT COUNT(*) FROM SESSION_PRIVS WHERE PRIVILEGE = 'CREATE VIEW'")),
            QStringList{sessionRoles.contains(QLatin1String("R1")) ? "1" : "0"});
    }

    void proxies()
    {
        // One ALTER USER may name several clients, here U2 and SCOTT, for the one proxy APP. APP
        // needs no privilege for this; the relation is recorded by the administrator.
        run(*m_system,
            {QStringLiteral("CREATE USER app IDENTIFIED BY pw"), QStringLiteral("GRANT CONNECT TO app"),
             QStringLiteral("CREATE USER u1 IDENTIFIED BY pw"),
             QStringLiteral("CREATE USER u2 IDENTIFIED BY pw"),
             QStringLiteral("ALTER USER u1 GRANT CONNECT THROUGH app"),
             QStringLiteral("ALTER USER u2, scott GRANT CONNECT THROUGH app")});
        // The proxy comes first in the row and the client second. ROLE is null, since no role was
        // named, and the constraint says that all of the client's roles may be activated.
        QCOMPARE(rows(*m_system, QStringLiteral("SELECT * FROM DBA_PROXIES ORDER BY CLIENT")),
                 QStringList({"APP|SCOTT|NO|PROXY MAY ACTIVATE ALL CLIENT ROLES||DATABASE",
                              "APP|U1|NO|PROXY MAY ACTIVATE ALL CLIENT ROLES||DATABASE",
                              "APP|U2|NO|PROXY MAY ACTIVATE ALL CLIENT ROLES||DATABASE"}));
        auto app = connectAs(QStringLiteral("APP"), QStringLiteral("pw"));
        // Asked by the proxy itself: USER_PROXIES lists the clients APP may connect as.
        QCOMPARE(rows(*app, QStringLiteral("SELECT CLIENT FROM USER_PROXIES ORDER BY 1")),
                 QStringList({"SCOTT", "U1", "U2"}));
        m_system->execute(QStringLiteral("ALTER USER u1 REVOKE CONNECT THROUGH app"));
        QCOMPARE(
            rows(*m_system, QStringLiteral("SELECT CLIENT FROM DBA_PROXIES WHERE PROXY = 'APP' ORDER BY 1")),
            QStringList({"SCOTT", "U2"}));
        // Dropping either side takes the relation away.
        m_system->execute(QStringLiteral("DROP USER u2"));
        // U1's relation went with the REVOKE and U2's with the DROP USER, so SCOTT's is the one
        // left.
        QCOMPARE(rows(*m_system, QStringLiteral("SELECT CLIENT FROM DBA_PROXIES")), QStringList{"SCOTT"});
    }

    void dropUserCascadeTakesItsRights()
    {
        // Gives U1 one entry in each place that could keep a dropped name: a quota, a column
        // grant, a table grant and a proxy relation. All four must be gone after the drop.
        run(*m_system, {QStringLiteral("CREATE USER u1 IDENTIFIED BY pw QUOTA 1M ON users"),
                        QStringLiteral("GRANT UPDATE (sal) ON scott.emp TO u1"),
                        QStringLiteral("GRANT SELECT ON scott.emp TO u1"),
                        QStringLiteral("ALTER USER u1 GRANT CONNECT THROUGH scott"),
                        QStringLiteral("DROP USER u1 CASCADE")});
        // The same count runs over the four views. Only DBA_TAB_PRIVS has other rows in a new
        // database, those granted to PUBLIC, so it alone gets a WHERE clause.
        for (const char *view : {"DBA_TS_QUOTAS", "DBA_COL_PRIVS", "DBA_TAB_PRIVS", "DBA_PROXIES"})
            // (PUBLIC's EXECUTE on the SYS packages apart)
            QCOMPARE(scalar(*m_system, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(view)) +
                                           (qstrcmp(view, "DBA_TAB_PRIVS") == 0
                                                ? QStringLiteral(" WHERE GRANTEE <> 'PUBLIC'")
                                                : QString())),
                     QStringLiteral("0"));
        // A user owning objects needs CASCADE, which drops them too.
        m_system->execute(QStringLiteral("DROP USER scott CASCADE"));
        // SCOTT still owned EMP, and the drop went through because of CASCADE; the same drop
        // without it is one of the userErrors rows.
        QCOMPARE(scalar(*m_system, QStringLiteral("SELECT COUNT(*) FROM DBA_USERS WHERE USERNAME = 'SCOTT'")),
                 QStringLiteral("0"));
    }

    // ---- roles

    void roleAuthentication_data()
    {
        QTest::addColumn<QString>("create");
        QTest::addColumn<QString>("created");
        QTest::addColumn<QString>("alter");
        QTest::addColumn<QString>("altered");
        // The two answers are PASSWORD_REQUIRED and AUTHENTICATION_TYPE. They agree for external
        // and global roles but not for the others: a password gives YES|PASSWORD, none gives
        // NO|NONE.
        QTest::newRow("none, then password") << "CREATE ROLE r1"
                                             << "NO|NONE"
                                             << "ALTER ROLE r1 IDENTIFIED BY pw"
                                             << "YES|PASSWORD";
        QTest::newRow("not identified, then external") << "CREATE ROLE r1 NOT IDENTIFIED"
                                                       << "NO|NONE"
                                                       << "ALTER ROLE r1 IDENTIFIED EXTERNALLY"
                                                       << "EXTERNAL|EXTERNAL";
        // ALTER ROLE can take a password away again, and the role must then read like one made
        // without it.
        QTest::newRow("password, then none") << "CREATE ROLE r1 IDENTIFIED BY \"pw 1\""
                                             << "YES|PASSWORD"
                                             << "ALTER ROLE r1 NOT IDENTIFIED"
                                             << "NO|NONE";
        QTest::newRow("external, then global") << "CREATE ROLE r1 IDENTIFIED EXTERNALLY"
                                               << "EXTERNAL|EXTERNAL"
                                               << "ALTER ROLE r1 IDENTIFIED GLOBALLY"
                                               << "GLOBAL|GLOBAL";
        QTest::newRow("global") << "CREATE ROLE r1 IDENTIFIED GLOBALLY"
                                << "GLOBAL|GLOBAL"
                                << "ALTER ROLE r1 NOT IDENTIFIED"
                                << "NO|NONE";
    }
    void roleAuthentication()
    {
        QFETCH(QString, create);
        QFETCH(QString, created);
        QFETCH(QString, alter);
        QFETCH(QString, altered);
        // One query before and after the ALTER, so a difference can only come from the change of
        // the role itself.
        const QString query = QStringLiteral("SELECT PASSWORD_REQUIRED, AUTHENTICATION_TYPE FROM DBA_ROLES "
                                             "WHERE ROLE = 'R1'");
        m_system->execute(create);
        QCOMPARE(scalar(*m_system, query), created);
        m_system->execute(alter);
        QCOMPARE(scalar(*m_system, query), altered);
        // The creator holds the role with the ADMIN option.
        QCOMPARE(scalar(*m_system,
                        QStringLiteral("SELECT ADMIN_OPTION FROM DBA_ROLE_PRIVS WHERE GRANTEE = 'SYSTEM' "
                                       "AND GRANTED_ROLE = 'R1'")),
                 QStringLiteral("YES"));
    }

    void roleErrors_data()
    {
        QTest::addColumn<QString>("ddl");
        QTest::addColumn<int>("code");
        // CONNECT is built in, so its name is taken. The number is the same as for a role named
        // like a user in userErrors.
        QTest::newRow("role exists") << "CREATE ROLE connect" << 1921;
        QTest::newRow("alter missing role") << "ALTER ROLE nosuch NOT IDENTIFIED" << 1919;
        // SCOTT exists, but as a user. ALTER ROLE must answer as for a role that does not exist
        // and leave the account alone.
        QTest::newRow("alter a user as role") << "ALTER ROLE scott NOT IDENTIFIED" << 1919;
        QTest::newRow("drop missing role") << "DROP ROLE nosuch" << 1919;
        QTest::newRow("grant missing role") << "GRANT nosuch TO scott" << 1919;
        QTest::newRow("grant to missing grantee") << "GRANT CONNECT TO nosuch" << 1917;
        // Two numbers for something that was not granted: 1951 when it is a role, 1952 when it is
        // a system privilege as in the next row.
        QTest::newRow("revoke role not granted") << "REVOKE dba FROM scott" << 1951;
        QTest::newRow("revoke system privilege not granted") << "REVOKE CREATE VIEW FROM scott" << 1952;
        QTest::newRow("identified using a package") << "CREATE ROLE r9 IDENTIFIED USING sec.pkg" << 3001;
    }
    void roleErrors()
    {
        QFETCH(QString, ddl);
        QFETCH(int, code);
        QCOMPARE(errorCode([&] { m_system->execute(ddl); }), code);
    }

    void roleGrantsInTheViews()
    {
        // Builds a chain: CLERK is granted to BOSS, and BOSS to SCOTT. Each role also has one
        // system privilege, so the views can be checked for what is held directly and what comes
        // down the chain.
        run(*m_system, {QStringLiteral("CREATE ROLE clerk"), QStringLiteral("CREATE ROLE boss"),
                        QStringLiteral("GRANT CREATE VIEW TO clerk WITH ADMIN OPTION"),
                        QStringLiteral("GRANT clerk TO boss WITH ADMIN OPTION"),
                        QStringLiteral("GRANT boss TO scott"), QStringLiteral("GRANT ALTER SYSTEM TO boss")});
        // SYSTEM is left out because it created both roles and so holds them with the ADMIN
        // option, which would add two rows.
        QCOMPARE(rows(*m_system,
                      QStringLiteral("SELECT GRANTEE, GRANTED_ROLE, ADMIN_OPTION, DEFAULT_ROLE FROM "
                                     "DBA_ROLE_PRIVS WHERE GRANTED_ROLE IN ('CLERK', 'BOSS') AND GRANTEE "
                                     "<> 'SYSTEM' ORDER BY 1")),
                 QStringList({"BOSS|CLERK|YES|YES", "SCOTT|BOSS|NO|YES"}));
        QCOMPARE(
            rows(*m_system, QStringLiteral("SELECT GRANTEE, PRIVILEGE, ADMIN_OPTION FROM DBA_SYS_PRIVS WHERE "
                                           "GRANTEE IN ('CLERK', 'BOSS') ORDER BY 1")),
            QStringList({"BOSS|ALTER SYSTEM|NO", "CLERK|CREATE VIEW|YES"}));
        // SCOTT connects only after the grants, since a running session would not have BOSS
        // enabled.
        auto scott = connectAs(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        QCOMPARE(rows(*scott, QStringLiteral(
                                  "SELECT ROLE, GRANTED_ROLE, ADMIN_OPTION FROM ROLE_ROLE_PRIVS ORDER BY 1")),
                 QStringList({"BOSS|CLERK|YES"}));
        // SCOTT was granted BOSS only, yet the privileges of CLERK are shown too, because BOSS
        // holds CLERK.
        QCOMPARE(
            rows(*scott, QStringLiteral("SELECT ROLE, PRIVILEGE FROM ROLE_SYS_PRIVS WHERE ROLE IN ('BOSS', "
                                        "'CLERK') ORDER BY 1")),
            QStringList({"BOSS|ALTER SYSTEM", "CLERK|CREATE VIEW"}));
        // USER_ROLE_PRIVS lists what was granted to SCOTT directly, so CLERK is missing.
        // SESSION_ROLES in the next check has it, as enabling BOSS enables the roles inside it.
        QCOMPARE(rows(*scott, QStringLiteral("SELECT GRANTED_ROLE FROM USER_ROLE_PRIVS ORDER BY 1")),
                 QStringList({"BOSS", "CONNECT", "RESOURCE"}));
        QCOMPARE(rows(*scott, QStringLiteral("SELECT ROLE FROM SESSION_ROLES ORDER BY 1")),
                 QStringList({"BOSS", "CLERK", "CONNECT", "RESOURCE"}));
        // A role dropped disappears from its grantees.
        m_system->execute(QStringLiteral("DROP ROLE clerk"));
        // CLERK has to go in both directions: as a role granted to BOSS and as a grantee. Its own
        // privileges are checked after that.
        QCOMPARE(scalar(*m_system,
                        QStringLiteral("SELECT COUNT(*) FROM DBA_ROLE_PRIVS WHERE GRANTED_ROLE = 'CLERK' "
                                       "OR GRANTEE = 'CLERK'")),
                 QStringLiteral("0"));
        QCOMPARE(
            scalar(*m_system, QStringLiteral("SELECT COUNT(*) FROM DBA_SYS_PRIVS WHERE GRANTEE = 'CLERK'")),
            QStringLiteral("0"));
    }

    // Every session holds PUBLIC, so a role granted to PUBLIC reaches every user; that is no cycle.
    void roleGrantedToPublic()
    {
        // VIEWER goes to PUBLIC first and to the role OUTER_R second. If PUBLIC's roles were
        // counted as held by OUTER_R, the second grant would look like a role granted to its own
        // holder and be refused.
        run(*m_system, {QStringLiteral("CREATE ROLE viewer"), QStringLiteral("CREATE ROLE outer_r"),
                        QStringLiteral("GRANT CREATE MATERIALIZED VIEW TO viewer"),
                        QStringLiteral("GRANT viewer TO PUBLIC"), QStringLiteral("GRANT viewer TO outer_r")});
        QCOMPARE(scalar(*m_system, QStringLiteral("SELECT COUNT(*) FROM DBA_ROLE_PRIVS WHERE GRANTEE = "
                                                  "'PUBLIC' AND GRANTED_ROLE = 'VIEWER'")),
                 QStringLiteral("1"));
        // SCOTT was not granted VIEWER, so the privilege found in this session can only have come
        // through PUBLIC.
        auto scott = connectAs(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        QCOMPARE(scalar(*scott, QStringLiteral("SELECT COUNT(*) FROM SESSION_PRIVS WHERE PRIVILEGE = "
                                               "'CREATE MATERIALIZED VIEW'")),
                 QStringLiteral("1"));
        // A real cycle through roles is still refused.
        QCOMPARE(errorCode([&] { m_system->execute(QStringLiteral("GRANT outer_r TO viewer")); }), 1934);
        // The revoke must find the role under the grantee PUBLIC and leave nothing there.
        m_system->execute(QStringLiteral("REVOKE viewer FROM PUBLIC"));
        QCOMPARE(scalar(*m_system, QStringLiteral("SELECT COUNT(*) FROM DBA_ROLE_PRIVS WHERE GRANTEE = "
                                                  "'PUBLIC'")),
                 QStringLiteral("0"));
    }

    // A quoted role name is granted and revoked as written, never upper-cased.
    void quotedRoleGrants()
    {
        // "clerk" and CLERK are two roles, and only the first is granted on. The quoted name holds
        // an apostrophe, a blank and Japanese characters, so it also passes through the
        // dictionary's string literals. The last statement takes away the creator's own grant by
        // the quoted name.
        run(*m_system,
            {QStringLiteral("CREATE ROLE \"o'Role 役割\""), QStringLiteral("CREATE ROLE \"clerk\""),
             QStringLiteral("CREATE ROLE CLERK"), QStringLiteral("GRANT \"o'Role 役割\" TO scott"),
             QStringLiteral("GRANT \"clerk\" TO \"o'Role 役割\""),
             QStringLiteral("REVOKE \"o'Role 役割\" FROM system")});
        // CLERK is asked for as well but must not appear, since nobody but SYSTEM holds it. The
        // sort goes by character code, which puts the upper-case SCOTT before the name beginning
        // with a small o.
        QCOMPARE(rows(*m_system, QStringLiteral("SELECT GRANTEE, GRANTED_ROLE FROM DBA_ROLE_PRIVS WHERE "
                                                "GRANTED_ROLE IN ('o''Role 役割', 'clerk', 'CLERK') AND "
                                                "GRANTEE <> 'SYSTEM' ORDER BY 1")),
                 QStringList({"SCOTT|o'Role 役割", "o'Role 役割|clerk"}));
        m_system->execute(QStringLiteral("REVOKE \"o'Role 役割\" FROM scott"));
        QCOMPARE(
            scalar(*m_system, QStringLiteral("SELECT COUNT(*) FROM DBA_ROLE_PRIVS WHERE GRANTEE = 'SCOTT' "
                                             "AND GRANTED_ROLE = 'o''Role 役割'")),
            QStringLiteral("0"));
        // The upper-cased name is another role, here one that does not exist.
        QCOMPARE(errorCode([&] { m_system->execute(QStringLiteral("GRANT \"O'ROLE 役割\" TO scott")); }),
                 1919);
    }

    // ---- profiles

    void profileLimits_data()
    {
        QTest::addColumn<QString>("ddl");
        QTest::addColumn<QStringList>("expected"); // RESOURCE_NAME|LIMIT of the limits not DEFAULT
        // The limits come back in the order of the view and not as written: COMPOSITE_LIMIT is
        // last in the statement and first in the answer.
        QTest::newRow("kernel limits") << "CREATE PROFILE p1 LIMIT SESSIONS_PER_USER 2 CPU_PER_CALL 6000 "
                                          "IDLE_TIME 30 COMPOSITE_LIMIT UNLIMITED"
                                       << QStringList{"COMPOSITE_LIMIT|UNLIMITED", "SESSIONS_PER_USER|2",
                                                      "CPU_PER_CALL|6000", "IDLE_TIME|30"};
        // Sizes are stored in bytes: 256K is 256 * 1024 = 262144, and 1M in the next row is
        // 1048576.
        QTest::newRow("private SGA in bytes")
            << "CREATE PROFILE p1 LIMIT PRIVATE_SGA 256K" << QStringList{"PRIVATE_SGA|262144"};
        QTest::newRow("private SGA in megabytes")
            << "CREATE PROFILE p1 LIMIT PRIVATE_SGA 1M" << QStringList{"PRIVATE_SGA|1048576"};
        // Limits in days may be fractions. 1/24, one hour, is 0.041666 and is shown as .0417,
        // rounded to four decimals and without the leading zero. NULL is a setting of its own for
        // the verify function and differs from DEFAULT.
        QTest::newRow("password limits")
            << "CREATE PROFILE p1 LIMIT FAILED_LOGIN_ATTEMPTS 3 PASSWORD_LIFE_TIME 60 PASSWORD_REUSE_MAX 10 "
               "PASSWORD_REUSE_TIME UNLIMITED PASSWORD_LOCK_TIME 1/24 PASSWORD_GRACE_TIME 5 "
               "PASSWORD_VERIFY_FUNCTION NULL"
            << QStringList{"FAILED_LOGIN_ATTEMPTS|3",       "PASSWORD_LIFE_TIME|60",
                           "PASSWORD_REUSE_TIME|UNLIMITED", "PASSWORD_REUSE_MAX|10",
                           "PASSWORD_VERIFY_FUNCTION|NULL", "PASSWORD_LOCK_TIME|.0417",
                           "PASSWORD_GRACE_TIME|5"};
        // The function is not created first, so the name is only recorded, upper-cased like other
        // unquoted names.
        QTest::newRow("verify function by name")
            << "CREATE PROFILE p1 LIMIT PASSWORD_VERIFY_FUNCTION verify_pw"
            << QStringList{"PASSWORD_VERIFY_FUNCTION|VERIFY_PW"};
        // Names all 16 resources. DEFAULT written out must be stored as the word, so the filter in
        // profileLimits removes each row.
        QTest::newRow("everything DEFAULT")
            << "CREATE PROFILE p1 LIMIT CPU_PER_SESSION DEFAULT CPU_PER_CALL DEFAULT CONNECT_TIME DEFAULT "
               "IDLE_TIME DEFAULT SESSIONS_PER_USER DEFAULT LOGICAL_READS_PER_SESSION DEFAULT "
               "LOGICAL_READS_PER_CALL DEFAULT PRIVATE_SGA DEFAULT COMPOSITE_LIMIT DEFAULT "
               "FAILED_LOGIN_ATTEMPTS DEFAULT PASSWORD_LOCK_TIME DEFAULT PASSWORD_GRACE_TIME DEFAULT "
               "PASSWORD_LIFE_TIME DEFAULT PASSWORD_REUSE_MAX DEFAULT PASSWORD_REUSE_TIME DEFAULT "
               "PASSWORD_VERIFY_FUNCTION DEFAULT"
            << QStringList{};
    }
    void profileLimits()
    {
        QFETCH(QString, ddl);
        QFETCH(QStringList, expected);
        m_system->execute(ddl);
        // A profile has a row for each of the 16 resources, whether its statement named them or
        // not; the unnamed ones read DEFAULT.
        QCOMPARE(scalar(*m_system, QStringLiteral("SELECT COUNT(*) FROM DBA_PROFILES WHERE PROFILE = 'P1'")),
                 QStringLiteral("16"));
        QCOMPARE(rows(*m_system,
                      QStringLiteral("SELECT RESOURCE_NAME, LIMIT FROM DBA_PROFILES WHERE PROFILE = 'P1' "
                                     "AND LIMIT <> 'DEFAULT'")),
                 expected);
    }

    void alterAndDropProfile()
    {
        // ALTER PROFILE changes only what it names: IDLE_TIME is added, SESSIONS_PER_USER goes
        // back to DEFAULT, and PASSWORD_LIFE_TIME keeps its 30 from the CREATE.
        run(*m_system, {QStringLiteral("CREATE PROFILE p1 LIMIT SESSIONS_PER_USER 2 PASSWORD_LIFE_TIME 30"),
                        QStringLiteral("ALTER PROFILE p1 LIMIT IDLE_TIME 30 SESSIONS_PER_USER DEFAULT"),
                        QStringLiteral("ALTER USER scott PROFILE p1")});
        QCOMPARE(rows(*m_system,
                      QStringLiteral("SELECT RESOURCE_NAME, RESOURCE_TYPE, LIMIT FROM DBA_PROFILES WHERE "
                                     "PROFILE = 'P1' AND LIMIT <> 'DEFAULT'")),
                 QStringList({"IDLE_TIME|KERNEL|30", "PASSWORD_LIFE_TIME|PASSWORD|30"}));
        QCOMPARE(scalar(*m_system, QStringLiteral("SELECT PROFILE FROM DBA_USERS WHERE USERNAME = 'SCOTT'")),
                 QStringLiteral("P1"));
        // The profile's own password life time decides the expiry date.
        QCOMPARE(scalar(*m_system, QStringLiteral("SELECT ROUND(EXPIRY_DATE - CREATED) FROM DBA_USERS WHERE "
                                                  "USERNAME = 'SCOTT'")),
                 QStringLiteral("30"));
        QCOMPARE(
            rows(*m_system, QStringLiteral("SELECT DISTINCT PROFILE FROM DBA_PROFILES ORDER BY PROFILE")),
            QStringList({"DEFAULT", "P1"}));
        // SCOTT still uses the profile, so dropping it needs CASCADE, which then returns SCOTT to
        // DEFAULT.
        QCOMPARE(errorCode([&] { m_system->execute(QStringLiteral("DROP PROFILE p1")); }), 2382);
        m_system->execute(QStringLiteral("DROP PROFILE p1 CASCADE"));
        QCOMPARE(scalar(*m_system, QStringLiteral("SELECT PROFILE FROM DBA_USERS WHERE USERNAME = 'SCOTT'")),
                 QStringLiteral("DEFAULT"));
        QCOMPARE(scalar(*m_system, QStringLiteral("SELECT COUNT(*) FROM DBA_PROFILES WHERE PROFILE = 'P1'")),
                 QStringLiteral("0"));
        // The DEFAULT profile's limits can be changed, but it cannot go.
        m_system->execute(QStringLiteral("ALTER PROFILE DEFAULT LIMIT FAILED_LOGIN_ATTEMPTS 5"));
        QCOMPARE(
            scalar(*m_system, QStringLiteral("SELECT LIMIT FROM DBA_PROFILES WHERE PROFILE = 'DEFAULT' AND "
                                             "RESOURCE_NAME = 'FAILED_LOGIN_ATTEMPTS'")),
            QStringLiteral("5"));
        // The name DEFAULT is refused for DROP although ALTER accepts it. The other profiles refer
        // to its limits, and dropped profiles hand their users to it.
        QCOMPARE(errorCode([&] { m_system->execute(QStringLiteral("DROP PROFILE DEFAULT")); }), 2381);
    }

    void profileErrors_data()
    {
        QTest::addColumn<QString>("ddl");
        QTest::addColumn<int>("code");
        QTest::newRow("exists") << "CREATE PROFILE default LIMIT IDLE_TIME 5" << 2379;
        QTest::newRow("alter missing") << "ALTER PROFILE nosuch LIMIT IDLE_TIME 5" << 2380;
        QTest::newRow("drop missing") << "DROP PROFILE nosuch" << 2380;
        // An unknown name and the same name given twice, in the next row, are both answered with
        // 2376.
        QTest::newRow("unknown resource") << "CREATE PROFILE p1 LIMIT SPEED 5" << 2376;
        QTest::newRow("redundant resource") << "CREATE PROFILE p1 LIMIT IDLE_TIME 5 IDLE_TIME 6" << 2376;
        // The limit is read as a number and then refused. The same number answers a fraction where
        // whole units are needed and DEFAULT inside the DEFAULT profile, which would refer to
        // itself.
        QTest::newRow("negative limit") << "CREATE PROFILE p1 LIMIT IDLE_TIME -5" << 2377;
        QTest::newRow("fraction of a session") << "CREATE PROFILE p1 LIMIT SESSIONS_PER_USER 1.5" << 2377;
        QTest::newRow("DEFAULT of DEFAULT") << "ALTER PROFILE default LIMIT IDLE_TIME DEFAULT" << 2377;
        QTest::newRow("no LIMIT") << "CREATE PROFILE p1 IDLE_TIME 5" << 922;
    }
    // After the error the test also asks for rows of P1, so a statement refused at its second
    // limit may not leave the first one stored.
    void profileErrors()
    {
        QFETCH(QString, ddl);
        QFETCH(int, code);
        QCOMPARE(errorCode([&] { m_system->execute(ddl); }), code);
        QCOMPARE(scalar(*m_system, QStringLiteral("SELECT COUNT(*) FROM DBA_PROFILES WHERE PROFILE = 'P1'")),
                 QStringLiteral("0"));
    }

    // ---- object privileges

    void objectGrants()
    {
        // U1 gets the role VIEWER too, so that it can receive one right directly and another
        // through a role and the views can be seen to tell them apart.
        run(*m_system,
            {QStringLiteral("CREATE USER u1 IDENTIFIED BY pw"), QStringLiteral("GRANT CONNECT TO u1"),
             QStringLiteral("CREATE ROLE viewer"), QStringLiteral("GRANT viewer TO u1")});
        auto scott = connectAs(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        // One statement mixes a privilege on the whole table with two on columns. The GRANT option
        // applies to each of them.
        run(*scott, {QStringLiteral("GRANT SELECT, UPDATE (sal, ename), REFERENCES (empno) ON emp TO u1 "
                                    "WITH GRANT OPTION"),
                     QStringLiteral("GRANT INSERT ON emp TO viewer")});
        // Only whole-table privileges are listed here. The UPDATE and REFERENCES on columns belong
        // to DBA_COL_PRIVS, and listing them here as well would make them look like rights on the
        // full table.
        QCOMPARE(rows(*m_system, QStringLiteral("SELECT * FROM DBA_TAB_PRIVS WHERE OWNER = 'SCOTT' ORDER BY "
                                                "GRANTEE, PRIVILEGE")),
                 QStringList({"U1|SCOTT|EMP|SCOTT|SELECT|YES|NO", "VIEWER|SCOTT|EMP|SCOTT|INSERT|NO|NO"}));
        // One row for each pair of privilege and column: REFERENCES on EMPNO, and UPDATE on ENAME
        // and on SAL.
        QCOMPARE(
            rows(*m_system, QStringLiteral("SELECT * FROM DBA_COL_PRIVS ORDER BY PRIVILEGE, COLUMN_NAME")),
            QStringList({"U1|SCOTT|EMP|EMPNO|SCOTT|REFERENCES|YES", "U1|SCOTT|EMP|ENAME|SCOTT|UPDATE|YES",
                         "U1|SCOTT|EMP|SAL|SCOTT|UPDATE|YES"}));
        auto u1 = connectAs(QStringLiteral("U1"), QStringLiteral("pw"));
        // USER_TAB_PRIVS_RECD holds what U1 received by name. The INSERT that reached it through
        // VIEWER is missing here and appears in ROLE_TAB_PRIVS below.
        QCOMPARE(rows(*u1, QStringLiteral("SELECT * FROM USER_TAB_PRIVS_RECD")),
                 QStringList{"SCOTT|EMP|SCOTT|SELECT|YES|NO"});
        QCOMPARE(
            rows(*u1,
                 QStringLiteral(
                     "SELECT GRANTEE, PRIVILEGE FROM ALL_TAB_PRIVS WHERE GRANTEE <> 'PUBLIC' ORDER BY 1")),
            QStringList({"U1|SELECT", "VIEWER|INSERT"}));
        // COLUMN_NAME is null for a privilege on the whole table, which is the empty field between
        // the two bars.
        QCOMPARE(rows(*u1, QStringLiteral("SELECT * FROM ROLE_TAB_PRIVS")),
                 QStringList{"VIEWER|SCOTT|EMP||INSERT|NO"});
        QCOMPARE(rows(*u1, QStringLiteral("SELECT COLUMN_NAME, PRIVILEGE FROM USER_COL_PRIVS ORDER BY 1")),
                 QStringList({"EMPNO|REFERENCES", "ENAME|UPDATE", "SAL|UPDATE"}));
        // The same two grants from the owner's side. SCOTT sees them as made by itself, without
        // any right on the DBA_ views.
        QCOMPARE(
            rows(*scott, QStringLiteral("SELECT GRANTEE, PRIVILEGE FROM USER_TAB_PRIVS_MADE ORDER BY 1")),
            QStringList({"U1|SELECT", "VIEWER|INSERT"}));
        QCOMPARE(rows(*scott, QStringLiteral("SELECT COUNT(*) FROM USER_TAB_PRIVS")), QStringList{"2"});
        // Another user sees none of it.
        run(*m_system,
            {QStringLiteral("CREATE USER u2 IDENTIFIED BY pw"), QStringLiteral("GRANT CONNECT TO u2")});
        // U2 exists only to look: it holds neither a grant on EMP nor the role, so the views below
        // have to answer 0 for it.
        auto u2 = connectAs(QStringLiteral("U2"), QStringLiteral("pw"));
        // (but PUBLIC's EXECUTE on the SYS packages, as everyone)
        for (const char *view : {"ALL_TAB_PRIVS", "ALL_COL_PRIVS", "USER_TAB_PRIVS", "USER_TAB_PRIVS_RECD"})
            QCOMPARE(scalar(*u2, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(view)) +
                                     (qstrcmp(view, "ALL_TAB_PRIVS") == 0
                                          ? QStringLiteral(" WHERE GRANTEE <> 'PUBLIC'")
                                          : QString())),
                     QStringLiteral("0"));
        // Taking UPDATE from the table takes it from its columns.
        QCOMPARE(errorCode([&] { scott->execute(QStringLiteral("REVOKE UPDATE (sal) ON emp FROM u1")); }),
                 1750);
        // Without a column list the revoke takes both column privileges at once. The form with a
        // list, tried just before, is refused with ORA-01750 and changes nothing.
        scott->execute(QStringLiteral("REVOKE UPDATE ON emp FROM u1"));
        QCOMPARE(rows(*m_system, QStringLiteral("SELECT COLUMN_NAME, PRIVILEGE FROM DBA_COL_PRIVS")),
                 QStringList{"EMPNO|REFERENCES"});
        // DELETE was not granted to U1, which is an error and not an empty success.
        QCOMPARE(errorCode([&] { scott->execute(QStringLiteral("REVOKE DELETE ON emp FROM u1")); }), 1927);
        // Dropping the table drops its grants.
        scott->execute(QStringLiteral("DROP TABLE emp"));
        // The REFERENCES grant still existed before the drop, so this count shows that it went
        // with the table.
        QCOMPARE(scalar(*m_system, QStringLiteral("SELECT COUNT(*) FROM DBA_COL_PRIVS")),
                 QStringLiteral("0"));
        QCOMPARE(
            scalar(*m_system, QStringLiteral("SELECT COUNT(*) FROM DBA_TAB_PRIVS WHERE OWNER = 'SCOTT'")),
            QStringLiteral("0"));
    }

    void revokeReachesWhatWasPassedOn()
    {
        run(*m_system,
            {QStringLiteral("CREATE USER u1 IDENTIFIED BY pw"), QStringLiteral("GRANT CONNECT TO u1"),
             QStringLiteral("CREATE USER u2 IDENTIFIED BY pw"), QStringLiteral("GRANT CONNECT TO u2"),
             QStringLiteral("CREATE USER u3 IDENTIFIED BY pw"), QStringLiteral("GRANT CONNECT TO u3")});
        auto scott = connectAs(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        // The GRANT option lets U1 pass both privileges on. SELECT will travel on to U2 and U3,
        // INSERT to U2 only, so revoking one of them can be told from revoking the other.
        scott->execute(QStringLiteral("GRANT SELECT, INSERT ON emp TO u1 WITH GRANT OPTION"));
        auto u1 = connectAs(QStringLiteral("U1"), QStringLiteral("pw"));
        u1->execute(QStringLiteral("GRANT SELECT ON scott.emp TO u2 WITH GRANT OPTION"));
        u1->execute(QStringLiteral("GRANT INSERT ON scott.emp TO u2"));
        auto u2 = connectAs(QStringLiteral("U2"), QStringLiteral("pw"));
        u2->execute(QStringLiteral("GRANT SELECT ON scott.emp TO u3"));
        // Each row names the user who made that grant and not the owner, and the chain SCOTT, U1,
        // U2, U3 can be followed in it. The revoke uses this record.
        QCOMPARE(rows(*m_system, QStringLiteral("SELECT GRANTEE, GRANTOR, PRIVILEGE FROM DBA_TAB_PRIVS WHERE "
                                                "TABLE_NAME = 'EMP' ORDER BY 1, 3")),
                 QStringList(
                     {"U1|SCOTT|INSERT", "U1|SCOTT|SELECT", "U2|U1|INSERT", "U2|U1|SELECT", "U3|U2|SELECT"}));
        // SCOTT revokes from U1 only. U2's SELECT came from U1 and U3's from U2, so both fall with
        // it, while the INSERT rows stay.
        scott->execute(QStringLiteral("REVOKE SELECT ON emp FROM u1"));
        QCOMPARE(rows(*m_system, QStringLiteral("SELECT GRANTEE, GRANTOR, PRIVILEGE FROM DBA_TAB_PRIVS WHERE "
                                                "TABLE_NAME = 'EMP' ORDER BY 1, 3")),
                 QStringList({"U1|SCOTT|INSERT", "U2|U1|INSERT"}));
        // The dictionary rows are gone, and so is the effect: for U3 the table is now one that
        // does not exist.
        auto u3 = connectAs(QStringLiteral("U3"), QStringLiteral("pw"));
        QCOMPARE(errorCode([&] { rows(*u3, QStringLiteral("SELECT * FROM scott.emp")); }), 942);
    }

    void objectGrantErrors_data()
    {
        QTest::addColumn<QString>("ddl");
        QTest::addColumn<int>("code");
        // SELECT cannot be limited to columns, so the column list is answered like a privilege
        // that does not fit, with the same number as the invented privilege FLY.
        QTest::newRow("column privilege of SELECT") << "GRANT SELECT (sal) ON scott.emp TO u1" << 990;
        QTest::newRow("unknown column") << "GRANT UPDATE (bonus) ON scott.emp TO u1" << 904;
        QTest::newRow("unknown privilege") << "GRANT FLY ON scott.emp TO u1" << 990;
        QTest::newRow("missing table") << "GRANT SELECT ON scott.nosuch TO u1" << 942;
        // A missing directory gets the same answer as a missing table.
        QTest::newRow("missing directory") << "GRANT READ ON DIRECTORY nosuch TO u1" << 942;
    }
    // SYSTEM makes these grants and U1 exists, so neither a lacking right nor a missing grantee
    // can be the cause of the error. The count checks that no column grant was stored halfway.
    void objectGrantErrors()
    {
        QFETCH(QString, ddl);
        QFETCH(int, code);
        m_system->execute(QStringLiteral("CREATE USER u1 IDENTIFIED BY pw"));
        QCOMPARE(errorCode([&] { m_system->execute(ddl); }), code);
        QCOMPARE(scalar(*m_system, QStringLiteral("SELECT COUNT(*) FROM DBA_COL_PRIVS")),
                 QStringLiteral("0"));
    }

    void directories()
    {
        run(*m_system,
            {QStringLiteral("CREATE USER u1 IDENTIFIED BY pw"), QStringLiteral("GRANT CONNECT TO u1"),
             QStringLiteral("CREATE DIRECTORY data_dir AS '/srv/data'"),
             QStringLiteral("GRANT READ, WRITE ON DIRECTORY data_dir TO u1")});
        // Directories belong to SYS, whoever creates them; here it was SYSTEM.
        QCOMPARE(rows(*m_system, QStringLiteral("SELECT * FROM DBA_DIRECTORIES")),
                 QStringList{"SYS|DATA_DIR|/srv/data"});
        // Creating the directory gave SYSTEM both rights, grantable and with SYS as grantor. That
        // is what lets SYSTEM grant them on to U1, without the option.
        QCOMPARE(
            rows(*m_system, QStringLiteral("SELECT GRANTEE, OWNER, TABLE_NAME, GRANTOR, PRIVILEGE, GRANTABLE "
                                           "FROM DBA_TAB_PRIVS WHERE TABLE_NAME = 'DATA_DIR' ORDER BY 1, 5")),
            QStringList({"SYSTEM|SYS|DATA_DIR|SYS|READ|YES", "SYSTEM|SYS|DATA_DIR|SYS|WRITE|YES",
                         "U1|SYS|DATA_DIR|SYSTEM|READ|NO", "U1|SYS|DATA_DIR|SYSTEM|WRITE|NO"}));
        auto u1 = connectAs(QStringLiteral("U1"), QStringLiteral("pw"));
        QCOMPARE(rows(*u1, QStringLiteral("SELECT DIRECTORY_NAME FROM ALL_DIRECTORIES")),
                 QStringList{"DATA_DIR"});
        // OR REPLACE changes the path in place. Without it, the same name is ORA-00955 as tried
        // just below.
        m_system->execute(QStringLiteral("CREATE OR REPLACE DIRECTORY data_dir AS '/srv/other'"));
        QCOMPARE(scalar(*m_system, QStringLiteral("SELECT DIRECTORY_PATH FROM DBA_DIRECTORIES")),
                 QStringLiteral("/srv/other"));
        QCOMPARE(errorCode([&] { m_system->execute(QStringLiteral("CREATE DIRECTORY data_dir AS '/x'")); }),
                 955);
        // U1 was given READ and WRITE before the directory was replaced. One row left after this
        // revoke also shows that READ outlived the replacement.
        m_system->execute(QStringLiteral("REVOKE WRITE ON DIRECTORY data_dir FROM u1"));
        QCOMPARE(scalar(*m_system, QStringLiteral("SELECT COUNT(*) FROM DBA_TAB_PRIVS WHERE GRANTEE = 'U1'")),
                 QStringLiteral("1"));
        m_system->execute(QStringLiteral("DROP DIRECTORY data_dir"));
        QCOMPARE(scalar(*m_system, QStringLiteral("SELECT COUNT(*) FROM DBA_DIRECTORIES")),
                 QStringLiteral("0"));
        // U1's session has been open since before the drop and must see the change at once.
        QCOMPARE(rows(*u1, QStringLiteral("SELECT DIRECTORY_NAME FROM ALL_DIRECTORIES")), QStringList{});
        QCOMPARE(errorCode([&] { m_system->execute(QStringLiteral("DROP DIRECTORY data_dir")); }), 4043);
    }

    // ---- tablespaces

    void tablespaces()
    {
        // The user is created in the same run with both new tablespaces and a quota, so that
        // dropping APP_DATA later has something to clean up.
        run(*m_system,
            {QStringLiteral("CREATE TABLESPACE app_data DATAFILE 'app01.dbf' SIZE 10M AUTOEXTEND ON "
                            "NEXT 1M EXTENT MANAGEMENT LOCAL SEGMENT SPACE MANAGEMENT AUTO"),
             QStringLiteral("CREATE TEMPORARY TABLESPACE app_temp TEMPFILE 'app_temp01.dbf' SIZE 20M"),
             QStringLiteral("CREATE USER u1 IDENTIFIED BY pw DEFAULT TABLESPACE app_data TEMPORARY "
                            "TABLESPACE app_temp QUOTA 5M ON app_data")});
        QCOMPARE(rows(*m_system, QStringLiteral("SELECT TABLESPACE_NAME, CONTENTS FROM DBA_TABLESPACES WHERE "
                                                "TABLESPACE_NAME LIKE 'APP%' ORDER BY 1")),
                 QStringList({"APP_DATA|PERMANENT", "APP_TEMP|TEMPORARY"}));
        // The file name is kept as written. The size is 10 * 1048576 = 10485760 bytes, and
        // 10485760 / 8192 = 1280 blocks.
        QCOMPARE(rows(*m_system, QStringLiteral("SELECT FILE_NAME, BYTES, BLOCKS FROM DBA_DATA_FILES WHERE "
                                                "TABLESPACE_NAME = 'APP_DATA'")),
                 QStringList{"app01.dbf|10485760|1280"});
        // Temporary files have a view of their own; 20M is 20971520 bytes.
        QCOMPARE(rows(*m_system, QStringLiteral("SELECT FILE_NAME, BYTES FROM DBA_TEMP_FILES WHERE "
                                                "TABLESPACE_NAME = 'APP_TEMP'")),
                 QStringList{"app_temp01.dbf|20971520"});
        // Asked by SYSTEM, the USER_ view lists both new tablespaces, the temporary one included.
        QCOMPARE(rows(*m_system, QStringLiteral("SELECT TABLESPACE_NAME FROM USER_TABLESPACES WHERE "
                                                "TABLESPACE_NAME LIKE 'APP%' ORDER BY 1")),
                 QStringList({"APP_DATA", "APP_TEMP"}));
        // Three refusals with their own numbers: the name is taken, SYSTEM may not be dropped, and
        // the tablespace does not exist.
        QCOMPARE(errorCode([&] { m_system->execute(QStringLiteral("CREATE TABLESPACE app_data")); }), 1543);
        QCOMPARE(errorCode([&] { m_system->execute(QStringLiteral("DROP TABLESPACE system")); }), 1550);
        QCOMPARE(errorCode([&] { m_system->execute(QStringLiteral("DROP TABLESPACE nosuch")); }), 959);
        // Goes through although APP_DATA is the default tablespace of U1. The quota of 5M that U1
        // had on it was the only quota row, so the count afterwards must be 0.
        m_system->execute(QStringLiteral("DROP TABLESPACE app_data"));
        QCOMPARE(scalar(*m_system, QStringLiteral("SELECT COUNT(*) FROM DBA_TS_QUOTAS")),
                 QStringLiteral("0"));
        QCOMPARE(
            scalar(*m_system, QStringLiteral("SELECT COUNT(*) FROM DBA_DATA_FILES WHERE TABLESPACE_NAME = "
                                             "'APP_DATA'")),
            QStringLiteral("0"));
    }

    // ---- rights

    void restrictedViews_data()
    {
        QTest::addColumn<QString>("view");
        // The view's name doubles as the row's tag, so a failure names the view concerned.
        for (const char *v :
             {"DBA_USERS", "DBA_ROLES", "DBA_PROFILES", "DBA_ROLE_PRIVS", "DBA_SYS_PRIVS", "DBA_TAB_PRIVS",
              "DBA_COL_PRIVS", "DBA_TABLESPACES", "DBA_DATA_FILES", "DBA_TEMP_FILES", "DBA_TS_QUOTAS",
              "DBA_PROXIES", "DBA_DIRECTORIES", "DBA_WORKSPACES", "DBA_WORKSPACE_PRIVS",
              "DBA_RSRC_CONSUMER_GROUP_PRIVS", "DBA_RSRC_CONSUMER_GROUPS", "DBA_QUEUES", "DBA_SNAPSHOTS"})
            QTest::newRow(v) << QString::fromLatin1(v);
    }
    // Asks for the view twice as SCOTT, without and with SELECT ANY DICTIONARY. The refusal is 942
    // and not 1031: to a user without the right the view does not exist.
    void restrictedViews()
    {
        QFETCH(QString, view);
        auto scott = connectAs(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + view;
        QCOMPARE(errorCode([&] { rows(*scott, sql); }), 942);
        // Through a role, as the DBA has it.
        run(*m_system,
            {QStringLiteral("CREATE ROLE dict"), QStringLiteral("GRANT SELECT ANY DICTIONARY TO dict"),
             QStringLiteral("GRANT dict TO scott")});
        // A second logon is needed, since a role granted now is not enabled in the session already
        // open. An error code of 0 means that the query ran.
        auto again = connectAs(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        QCOMPARE(errorCode([&] { rows(*again, sql); }), 0);
    }

    void unprivilegedDdl_data()
    {
        QTest::addColumn<QString>("ddl");
        QTest::addColumn<int>("code");
        QTest::newRow("create user") << "CREATE USER u9 IDENTIFIED BY x" << 1031;
        QTest::newRow("alter another user") << "ALTER USER system ACCOUNT LOCK" << 1031;
        // SCOTT may change its own password, but the statement also asks for a quota. It must be
        // refused as a whole, or the password would be a way to carry in other clauses.
        QTest::newRow("own quota") << "ALTER USER scott IDENTIFIED BY tiger QUOTA UNLIMITED ON system"
                                   << 1031;
        // DEFAULT is the profile SCOTT has already, so the statement would change nothing, and it
        // still needs the privilege.
        QTest::newRow("own profile") << "ALTER USER scott PROFILE DEFAULT" << 1031;
        QTest::newRow("proxy for oneself") << "ALTER USER scott GRANT CONNECT THROUGH system" << 1031;
        QTest::newRow("drop user") << "DROP USER system" << 1031;
        QTest::newRow("create role") << "CREATE ROLE r9" << 1031;
        QTest::newRow("alter role") << "ALTER ROLE connect IDENTIFIED BY x" << 1031;
        QTest::newRow("drop role") << "DROP ROLE dba" << 1031;
        QTest::newRow("create profile") << "CREATE PROFILE p9 LIMIT IDLE_TIME 5" << 1031;
        QTest::newRow("alter profile") << "ALTER PROFILE default LIMIT IDLE_TIME 5" << 1031;
        QTest::newRow("drop profile") << "DROP PROFILE default" << 1031;
        QTest::newRow("create tablespace") << "CREATE TABLESPACE ts9" << 1031;
        QTest::newRow("create directory") << "CREATE DIRECTORY d9 AS '/tmp'" << 1031;
        QTest::newRow("grant a system privilege") << "GRANT CREATE VIEW TO scott" << 1031;
        // For a role the answer is 1932, lacking ADMIN option, where a system privilege in the row
        // above gives 1031.
        QTest::newRow("grant a role") << "GRANT dba TO scott" << 1932;
        QTest::newRow("revoke a role") << "REVOKE connect FROM scott" << 1932;
        // SCOTT cannot see SYSTEM's schema, so the answer is that of a table that does not exist,
        // which here is also true.
        QTest::newRow("grant on another's table") << "GRANT SELECT ON system.nosuch TO scott" << 942;
    }
    // SCOTT has only CONNECT and RESOURCE. The test looks at the number alone, so it also tells a
    // missing right from a statement the parser would reject.
    void unprivilegedDdl()
    {
        QFETCH(QString, ddl);
        QFETCH(int, code);
        auto scott = connectAs(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        QCOMPARE(errorCode([&] { scott->execute(ddl); }), code);
    }

    void ownPasswordNeedsNoPrivilege()
    {
        // SCOTT changes its password in its own session, without ALTER USER, and the logon with
        // the new one shows that it was stored. A further clause in the same statement would need
        // the privilege, see unprivilegedDdl.
        auto scott = connectAs(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        scott->execute(QStringLiteral("ALTER USER scott IDENTIFIED BY lion"));
        QVERIFY(connectAs(QStringLiteral("SCOTT"), QStringLiteral("lion")));
    }

    void grantorOfAGrantByAnAdministrator()
    {
        // SYSTEM makes the grants but does not own EMP. They are recorded as SCOTT's, the owner's,
        // for the table and for a column alike.
        run(*m_system, {QStringLiteral("CREATE USER u1 IDENTIFIED BY pw"),
                        QStringLiteral("GRANT SELECT ON scott.emp TO u1"),
                        QStringLiteral("GRANT UPDATE (sal) ON scott.emp TO u1")});
        QCOMPARE(scalar(*m_system, QStringLiteral("SELECT GRANTOR FROM DBA_TAB_PRIVS WHERE GRANTEE = 'U1'")),
                 QStringLiteral("SCOTT"));
        QCOMPARE(scalar(*m_system, QStringLiteral("SELECT GRANTOR FROM DBA_COL_PRIVS WHERE GRANTEE = 'U1'")),
                 QStringLiteral("SCOTT"));
        // The revoke comes from SYSTEM while the record says SCOTT. It has to look for the grantor
        // as it was stored, or it would find nothing to revoke.
        m_system->execute(QStringLiteral("REVOKE SELECT ON scott.emp FROM u1"));
        QCOMPARE(scalar(*m_system, QStringLiteral("SELECT COUNT(*) FROM DBA_TAB_PRIVS WHERE GRANTEE = 'U1'")),
                 QStringLiteral("0"));
    }

    void grantThroughASynonym()
    {
        // The public synonym is SYSTEM's and points to SCOTT's table; the private one below is
        // SCOTT's own. The test grants once through each.
        run(*m_system,
            {QStringLiteral("CREATE USER u1 IDENTIFIED BY pw"), QStringLiteral("GRANT CONNECT TO u1"),
             QStringLiteral("GRANT CREATE SYNONYM TO scott"),
             QStringLiteral("CREATE PUBLIC SYNONYM staff FOR scott.emp")});
        auto scott = connectAs(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        run(*scott,
            {QStringLiteral("CREATE SYNONYM workers FOR emp"),
             QStringLiteral("GRANT SELECT ON workers TO u1"), QStringLiteral("GRANT INSERT ON staff TO u1")});
        // Both grants are stored on SCOTT.EMP. Neither synonym's name appears, so the rights stay
        // when a synonym is dropped or points elsewhere.
        QCOMPARE(
            rows(*m_system, QStringLiteral("SELECT OWNER, TABLE_NAME, PRIVILEGE FROM DBA_TAB_PRIVS WHERE "
                                           "GRANTEE = 'U1' ORDER BY 3")),
            QStringList({"SCOTT|EMP|INSERT", "SCOTT|EMP|SELECT"}));
    }

    void grantingWithAdminOption()
    {
        // The ADMIN option goes to SCOTT only. SCOTT can then give the privilege away, and U1, who
        // receives it plainly, cannot.
        run(*m_system,
            {QStringLiteral("CREATE USER u1 IDENTIFIED BY pw"), QStringLiteral("GRANT CONNECT TO u1"),
             QStringLiteral("GRANT CREATE VIEW TO scott WITH ADMIN OPTION")});
        auto scott = connectAs(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        scott->execute(QStringLiteral("GRANT CREATE VIEW TO u1"));
        QCOMPARE(rows(*m_system,
                      QStringLiteral("SELECT GRANTEE, ADMIN_OPTION FROM DBA_SYS_PRIVS WHERE PRIVILEGE = "
                                     "'CREATE VIEW' AND GRANTEE IN ('SCOTT', 'U1') ORDER BY 1")),
                 QStringList({"SCOTT|YES", "U1|NO"}));
        auto u1 = connectAs(QStringLiteral("U1"), QStringLiteral("pw"));
        QCOMPARE(errorCode([&] { u1->execute(QStringLiteral("GRANT CREATE VIEW TO scott")); }), 1031);
        // CREATE VIEW is the only system privilege granted to U1 by name. What U1 has through
        // CONNECT, such as creating a session, is not listed here.
        QCOMPARE(rows(*u1, QStringLiteral("SELECT PRIVILEGE, ADMIN_OPTION FROM USER_SYS_PRIVS")),
                 QStringList{"CREATE VIEW|NO"});
    }

    // ---- what a privilege reaches (the accounts of createPrivilegeAccounts)

    void viewOwnerNeedsDirectPrivileges_data()
    {
        // stepColumns declares the two columns that checkAccountSteps fetches, the steps and their
        // expected answers. The second list must have exactly one entry for each step.
        stepColumns();
        const QString insufficient = QStringLiteral("ORA-01031: insufficient privileges");
        // VO can query SECRET through R_READ, yet may not build a view on it. The answer is 1031
        // and not 942, since VO does see the table. The count then shows that no view was left.
        QTest::newRow("SELECT through a role")
            << QStringList{"VO> CREATE VIEW v_role AS SELECT * FROM app.secret",
                           "SYSTEM> SELECT COUNT(*) FROM DBA_OBJECTS WHERE OWNER = 'VO'"}
            << QStringList{insufficient, "0"};
        // FORCE creates the view in spite of the missing right, so the step succeeds, but the view
        // is INVALID and reading it is ORA-04063.
        QTest::newRow("FORCE view through a role")
            << QStringList{"VO> CREATE FORCE VIEW v_role AS SELECT * FROM app.secret",
                           "SYSTEM> SELECT STATUS FROM DBA_OBJECTS WHERE OWNER = 'VO' AND OBJECT_NAME = "
                           "'V_ROLE'",
                           "VO> SELECT COUNT(*) FROM v_role"}
            << QStringList{"", "INVALID", "ORA-04063: view \"VO.V_ROLE\" has errors"};
        // The privilege goes to a role before VO's first step, so VO's session has it enabled. It
        // is refused all the same, which shows that the limit applies to ANY privileges too and
        // not only to object grants.
        QTest::newRow("SELECT ANY TABLE through a role")
            << QStringList{"SYSTEM> CREATE ROLE r_any", "SYSTEM> GRANT SELECT ANY TABLE TO r_any",
                           "SYSTEM> GRANT r_any TO vo", "VO> CREATE VIEW v_any AS SELECT * FROM app.other"}
            << QStringList{"", "", "", insufficient};
        // SYSTEM could read SECRET itself. The view is to belong to VO, though, so VO's direct
        // rights decide and not those of the user typing the statement.
        QTest::newRow("made by another through the owner's role")
            << QStringList{"SYSTEM> CREATE VIEW vo.v_role AS SELECT * FROM app.secret"}
            << QStringList{insufficient};
        // VO holds nothing on OTHER, not even through a role, so the table does not exist for it.
        QTest::newRow("nothing at all") << QStringList{"VO> CREATE VIEW v_none AS SELECT * FROM app.other"}
                                        << QStringList{"ORA-00942: table or view does not exist"};
        QTest::newRow("direct grant") << QStringList{"VD> CREATE VIEW v_direct AS SELECT val FROM app.secret",
                                                     "VD> SELECT val FROM v_direct"}
                                      << QStringList{"", "s3cr3t"};
        // The same ANY privilege as three rows above, now granted to VO itself: the view is
        // created and returns the 7 of OTHER.
        QTest::newRow("direct SELECT ANY TABLE")
            << QStringList{"SYSTEM> GRANT SELECT ANY TABLE TO vo",
                           "VO> CREATE VIEW v_any AS SELECT * FROM app.other", "VO> SELECT id FROM v_any"}
            << QStringList{"", "", "7"};
    }
    void viewOwnerNeedsDirectPrivileges() { checkAccountSteps(); }

    // O7_DICTIONARY_ACCESSIBILITY is FALSE: no ANY privilege reaches SYS's schema, to make an
    // object there or to run SYS's code; SYSTEM's schema and the others' are reached.
    void anyPrivilegesStopAtSysSchema_data()
    {
        stepColumns();
        // A row's tag and the statement it tries. The tag names the privilege that would allow the
        // statement in another schema.
        struct Statement
        {
            const char *name, *ddl;
        };
        const QString insufficient = QStringLiteral("ORA-01031");
        // The statements below name their objects FZ_something, so one count of SYS objects
        // beginning with FZ serves for each of them and must be 0 after the refusal.
        const QString noObject =
            QStringLiteral("SYSTEM> SELECT COUNT(*) FROM DBA_OBJECTS WHERE OWNER = 'SYS' AND "
                           "OBJECT_NAME LIKE 'FZ%'");
        const Statement made[] = {
            {"CREATE ANY TABLE", "CREATE TABLE sys.fz_t (n NUMBER)"},
            {"CREATE ANY SEQUENCE", "CREATE SEQUENCE sys.fz_s"},
            {"CREATE ANY VIEW", "CREATE VIEW sys.fz_v AS SELECT 1 n FROM dual"},
            {"CREATE ANY SYNONYM", "CREATE SYNONYM sys.fz_y FOR app.secret"},
            {"CREATE ANY PROCEDURE", "CREATE FUNCTION sys.fz_f RETURN NUMBER IS BEGIN RETURN 1; END;"},
            {"CREATE ANY TYPE", "CREATE TYPE sys.fz_ty AS OBJECT (n NUMBER)"},
            {"CREATE ANY CLUSTER", "CREATE CLUSTER sys.fz_c (n NUMBER)"},
            {"CREATE ANY MATERIALIZED VIEW", "CREATE MATERIALIZED VIEW sys.fz_m AS SELECT 1 n FROM dual"},
        };
        // SYSTEM tries each statement and must get ORA-01031, and the count afterwards shows that
        // no half-made object stayed behind.
        for (const auto &m : made)
            QTest::newRow(m.name) << QStringList{QStringLiteral("SYSTEM> ") + QLatin1String(m.ddl), noObject}
                                  << QStringList{insufficient, "0"};
        // The counterpart: SYSTEM's privilege does work in APP's schema. Without this row,
        // refusing the privilege everywhere would pass the rows above.
        QTest::newRow("CREATE ANY TABLE in another schema")
            << QStringList{"SYSTEM> CREATE TABLE app.fz_t (n NUMBER)",
                           "SYSTEM> SELECT COUNT(*) FROM DBA_OBJECTS WHERE OWNER = 'APP' AND OBJECT_NAME = "
                           "'FZ_T'"}
            << QStringList{"", "1"};
        // SYS's function stays unseen to VO, so SQL answers as for an unknown name, ORA-00904, and
        // a PL/SQL block does not compile, ORA-06550.
        QTest::newRow("SYS's function under EXECUTE ANY PROCEDURE")
            << QStringList{"SYS> CREATE FUNCTION fz_f RETURN NUMBER IS BEGIN RETURN 42; END;",
                           "SYSTEM> GRANT EXECUTE ANY PROCEDURE TO vo", "VO> SELECT sys.fz_f FROM dual",
                           "VO> BEGIN DBMS_OUTPUT.PUT_LINE(sys.fz_f); END;"}
            << QStringList{"", "", "ORA-00904", "ORA-06550"};
        // An explicit grant on the function does reach it, so the schema is closed to ANY
        // privileges only.
        QTest::newRow("SYS's function granted")
            << QStringList{"SYS> CREATE FUNCTION fz_f RETURN NUMBER IS BEGIN RETURN 42; END;",
                           "SYS> GRANT EXECUTE ON fz_f TO vo", "VO> SELECT sys.fz_f FROM dual"}
            << QStringList{"", "", "42"};
        // SYSTEM's DBA role holds every ANY privilege: none reaches SYS's table or function
        const QStringList sysObjects = {"SYS> CREATE TABLE fz_st (v VARCHAR2(10))",
                                        "SYS> CREATE FUNCTION fz_f RETURN NUMBER IS BEGIN RETURN 42; END;"};
        // Five counts in one string: objects named FZ, columns of FZ_ST, comments on it, grants on
        // FZ objects and indexes on the table. Untouched, that is the table and the function, one
        // column and nothing else: "21000". Each statement below would change one of the digits,
        // except the recompile.
        const QString unchanged = QStringLiteral(
            "SYS> SELECT (SELECT COUNT(*) FROM all_objects WHERE owner = 'SYS' AND object_name LIKE 'FZ%') "
            "|| "
            "(SELECT COUNT(*) FROM user_tab_columns WHERE table_name = 'FZ_ST') || (SELECT COUNT(*) FROM "
            "user_tab_comments WHERE table_name = 'FZ_ST' AND comments IS NOT NULL) || (SELECT COUNT(*) "
            "FROM dba_tab_privs WHERE owner = 'SYS' AND table_name LIKE 'FZ%') || (SELECT COUNT(*) FROM "
            "dba_indexes WHERE table_owner = 'SYS' AND table_name = 'FZ_ST') FROM dual");
        const Statement acted[] = {
            {"ALTER ANY TABLE", "ALTER TABLE sys.fz_st ADD (w NUMBER)"},
            {"COMMENT ANY TABLE", "COMMENT ON TABLE sys.fz_st IS 'x'"},
            {"CREATE ANY INDEX on SYS's table", "CREATE INDEX app.fz_i ON sys.fz_st (v)"},
            {"DROP ANY TABLE", "DROP TABLE sys.fz_st"},
            {"CREATE ANY TABLE for a materialized view log", "CREATE MATERIALIZED VIEW LOG ON sys.fz_st"},
            {"GRANT ANY OBJECT PRIVILEGE on SYS's table", "GRANT SELECT ON sys.fz_st TO vo"},
            {"GRANT ANY OBJECT PRIVILEGE on SYS's function", "GRANT EXECUTE ON sys.fz_f TO vo"},
            {"ALTER ANY PROCEDURE", "ALTER FUNCTION sys.fz_f COMPILE"},
            {"DROP ANY PROCEDURE", "DROP FUNCTION sys.fz_f"},
        };
        // The first two steps make SYS's table and function, the third must fail, and the fourth
        // reads the counts as SYS. Any ORA error is accepted for the third, as the statements are
        // refused with different numbers.
        for (const auto &a : acted)
            QTest::newRow(a.name) << sysObjects +
                                         QStringList{QStringLiteral("SYSTEM> ") + QLatin1String(a.ddl),
                                                     unchanged}
                                  << QStringList{"", "", "~ORA-", "21000"};
        // SYSTEM's DBA role holds the ALTER and DROP ANY privileges: none reaches SYS's objects
        const QStringList sysKinds = {"SYS> CREATE TABLE fz_st (v VARCHAR2(10))",
                                      "SYS> CREATE INDEX fz_i ON fz_st (v)",
                                      "SYS> CREATE SEQUENCE fz_s",
                                      "SYS> CREATE VIEW fz_v AS SELECT v FROM fz_st",
                                      "SYS> CREATE SYNONYM fz_y FOR fz_st",
                                      "SYS> CREATE TYPE fz_ty AS VARRAY(3) OF NUMBER"};
        // The expected "6VALID13" reads: six objects, the index VALID, the sequence's increment
        // still 1 and the array type's bound still 3. Altering to an increment of 5 or a bound of
        // 5, renaming or dropping would each show in it.
        const QString kindsUnchanged = QStringLiteral(
            "SYS> SELECT (SELECT COUNT(*) FROM user_objects WHERE object_name LIKE 'FZ%') || (SELECT status "
            "FROM user_indexes WHERE index_name = 'FZ_I') || (SELECT increment_by FROM user_sequences WHERE "
            "sequence_name = 'FZ_S') || (SELECT upper_bound FROM user_coll_types WHERE type_name = 'FZ_TY') "
            "FROM "
            "dual");
        const Statement kindActed[] = {
            {"ALTER ANY SEQUENCE", "ALTER SEQUENCE sys.fz_s INCREMENT BY 5"},
            {"DROP ANY SEQUENCE", "DROP SEQUENCE sys.fz_s"},
            {"DROP ANY VIEW", "DROP VIEW sys.fz_v"},
            {"DROP ANY SYNONYM", "DROP SYNONYM sys.fz_y"},
            {"ALTER ANY TYPE", "ALTER TYPE sys.fz_ty MODIFY LIMIT 5 CASCADE"},
            {"ALTER ANY TYPE, to compile", "ALTER TYPE sys.fz_ty COMPILE"},
            {"DROP ANY TYPE", "DROP TYPE sys.fz_ty"},
            {"ALTER ANY INDEX", "ALTER INDEX sys.fz_i RENAME TO fz_j"},
            {"DROP ANY INDEX", "DROP INDEX sys.fz_i"},
        };
        // Six steps set up one object of each kind, then come the attempt and the check. The
        // dependent objects are made after the table they need.
        for (const auto &a : kindActed)
            QTest::newRow(a.name) << sysKinds + QStringList{QStringLiteral("SYSTEM> ") + QLatin1String(a.ddl),
                                                            kindsUnchanged}
                                  << QStringList{"", "", "", "", "", "", "~ORA-", "6VALID13"};
        // EXECUTE ANY PROCEDURE does reach a function in APP's schema and returns its 7, so the
        // refusal for SYS's function above is not a general one.
        QTest::newRow("another's function under EXECUTE ANY PROCEDURE")
            << QStringList{"APP> CREATE FUNCTION fz_f RETURN NUMBER IS BEGIN RETURN 7; END;",
                           "SYSTEM> GRANT EXECUTE ANY PROCEDURE TO vo", "VO> SELECT app.fz_f FROM dual"}
            << QStringList{"", "", "7"};
    }
    void anyPrivilegesStopAtSysSchema() { checkAccountSteps(); }

    void revokeReachesDependents_data()
    {
        stepColumns();
        // The view goes INVALID with the revoke. ALTER VIEW COMPILE answers without an error, as
        // compiling with errors is no failure of the statement, but the status stays INVALID.
        QTest::newRow("object privilege")
            << QStringList{"VD> CREATE VIEW v_direct AS SELECT val FROM app.secret",
                           "APP> REVOKE SELECT ON secret FROM vd", "VD> SELECT val FROM v_direct",
                           "VD> ALTER VIEW v_direct COMPILE",
                           "SYSTEM> SELECT STATUS FROM DBA_OBJECTS WHERE OBJECT_NAME = 'V_DIRECT'"}
            << QStringList{"", "", "ORA-04063: view \"VD.V_DIRECT\" has errors", "", "INVALID"};
        // Three rounds. The revoke breaks the view for SCOTT. The privilege granted back plainly
        // is enough for VO to read, but not for passing the rows on to SCOTT, so the view still
        // has errors. Only with the ADMIN option does a recompile bring the 7 back.
        QTest::newRow("system privilege, to a view")
            << QStringList{"SYSTEM> GRANT SELECT ANY TABLE TO vo WITH ADMIN OPTION",
                           "VO> CREATE VIEW v_any AS SELECT id FROM app.other",
                           "VO> GRANT SELECT ON v_any TO scott",
                           "SCOTT> SELECT id FROM vo.v_any",
                           "SYSTEM> REVOKE SELECT ANY TABLE FROM vo",
                           "SYSTEM> SELECT STATUS FROM DBA_OBJECTS WHERE OBJECT_NAME = 'V_ANY'",
                           "SCOTT> SELECT id FROM vo.v_any",
                           "SYSTEM> GRANT SELECT ANY TABLE TO vo",
                           "VO> ALTER VIEW v_any COMPILE",
                           "SCOTT> SELECT id FROM vo.v_any",
                           "SYSTEM> GRANT SELECT ANY TABLE TO vo WITH ADMIN OPTION",
                           "VO> ALTER VIEW v_any COMPILE",
                           "SCOTT> SELECT id FROM vo.v_any"}
            << QStringList{"",
                           "",
                           "",
                           "7",
                           "",
                           "INVALID",
                           "ORA-04063: view \"VO.V_ANY\" has errors",
                           "",
                           "",
                           "ORA-04063: view \"VO.V_ANY\" has errors",
                           "",
                           "",
                           "7"};
        // F_OVER reads no table itself but calls F_ANY, so both are counted as INVALID: 2.
        // Compiling F_ANY then records the lost right as an error, and the table no longer exists
        // for VO.
        QTest::newRow("system privilege, to code and what calls it")
            << QStringList{"SYSTEM> GRANT SELECT ANY TABLE TO vo",
                           "VO> CREATE FUNCTION f_any RETURN NUMBER IS n NUMBER; BEGIN SELECT COUNT(*) INTO "
                           "n FROM "
                           "app.other; RETURN n; END;",
                           "VO> CREATE FUNCTION f_over RETURN NUMBER IS BEGIN RETURN f_any; END;",
                           "VO> SELECT f_over FROM DUAL",
                           "SYSTEM> REVOKE SELECT ANY TABLE FROM vo",
                           "SYSTEM> SELECT COUNT(*) FROM DBA_OBJECTS WHERE OWNER = 'VO' AND STATUS = "
                           "'INVALID'",
                           "VO> ALTER FUNCTION f_any COMPILE",
                           "VO> SELECT TEXT FROM USER_ERRORS WHERE NAME = 'F_ANY'"}
            << QStringList{"", "", "", "1", "", "2", "", "PL/SQL: ORA-00942: table or view does not exist"};
        // VO holds SELECT twice, through the role and directly. Only the direct grant counted for
        // the view, so revoking the role must not touch it.
        QTest::newRow("a role beside a direct grant")
            << QStringList{"APP> GRANT SELECT ON secret TO vo",
                           "VO> CREATE VIEW v_both AS SELECT val FROM app.secret",
                           "SYSTEM> REVOKE r_read FROM vo",
                           "SYSTEM> SELECT STATUS FROM DBA_OBJECTS WHERE OBJECT_NAME = 'V_BOTH'",
                           "VO> SELECT val FROM v_both",
                           "APP> REVOKE SELECT ON secret FROM vo"}
            << QStringList{"", "", "", "VALID", "s3cr3t", ""};
    }
    void revokeReachesDependents() { checkAccountSteps(); }

    void grantOnAViewNeedsGrantOptionBelow_data()
    {
        stepColumns();
        const QString noOption = QStringLiteral("ORA-01720: grant option does not exist for 'APP.SECRET'");
        const QString missing = QStringLiteral("ORA-00942: table or view does not exist");
        // VD may read SECRET but not hand it on. A grant on VD's view would do just that, so it is
        // refused with the name of the table below, and READER still does not see the view.
        QTest::newRow("to a user") << QStringList{"VD> CREATE VIEW v_direct AS SELECT val FROM app.secret",
                                                  "VD> GRANT SELECT ON v_direct TO reader",
                                                  "READER> SELECT val FROM vd.v_direct"}
                                   << QStringList{"", noOption, missing};
        QTest::newRow("to PUBLIC") << QStringList{"VD> CREATE VIEW v_direct AS SELECT val FROM app.secret",
                                                  "VD> GRANT SELECT ON v_direct TO PUBLIC",
                                                  "READER> SELECT val FROM vd.v_direct"}
                                   << QStringList{"", noOption, missing};
        // V2 reads only V1, which is VD's own. The check has to go down through both views to
        // SECRET, and the message names that table and not V1.
        QTest::newRow("through the owner's view over it")
            << QStringList{"VD> CREATE VIEW v1 AS SELECT val FROM app.secret",
                           "VD> CREATE VIEW v2 AS SELECT val FROM v1", "VD> GRANT SELECT ON v2 TO reader"}
            << QStringList{"", "", noOption};
        // An administrator's grant on the view is held to the rights of the view's owner, so it
        // fails in the same way.
        QTest::newRow("granted by an administrator")
            << QStringList{"VD> CREATE VIEW v_direct AS SELECT val FROM app.secret",
                           "SYSTEM> GRANT SELECT ON vd.v_direct TO reader"}
            << QStringList{"", noOption};
        // For a view that rests on SELECT ANY TABLE, the ADMIN option takes the place of the GRANT
        // option. Without it the table that was read is named, here APP.OTHER.
        QTest::newRow("SELECT ANY TABLE without ADMIN OPTION")
            << QStringList{"SYSTEM> GRANT SELECT ANY TABLE TO vo",
                           "VO> CREATE VIEW v_any AS SELECT id FROM app.other",
                           "VO> GRANT SELECT ON v_any TO reader"}
            << QStringList{"", "", "ORA-01720: grant option does not exist for 'APP.OTHER'"};
        // APP repeats the grant, now with the option, and the view can be passed on. SCOTT is the
        // grantee because checkAccountSteps expects READER to stay without access to SECRET.
        QTest::newRow("with GRANT OPTION")
            << QStringList{"APP> GRANT SELECT ON secret TO vd WITH GRANT OPTION",
                           "VD> CREATE VIEW v_direct AS SELECT val FROM app.secret",
                           "VD> GRANT SELECT ON v_direct TO scott", "SCOTT> SELECT val FROM vd.v_direct"}
            << QStringList{"", "", "", "s3cr3t"};
        QTest::newRow("SELECT ANY TABLE WITH ADMIN OPTION")
            << QStringList{"SYSTEM> GRANT SELECT ANY TABLE TO vo WITH ADMIN OPTION",
                           "VO> CREATE VIEW v_any AS SELECT id FROM app.other",
                           "VO> GRANT SELECT ON v_any TO reader", "READER> SELECT id FROM vo.v_any"}
            << QStringList{"", "", "", "7"};
        // APP owns SECRET, so showing it through VD's view gives APP nothing new. No option is
        // needed for this one grantee.
        QTest::newRow("to the owner of what it reads")
            << QStringList{"VD> CREATE VIEW v_direct AS SELECT val FROM app.secret",
                           "VD> GRANT SELECT ON v_direct TO app", "APP> SELECT val FROM vd.v_direct"}
            << QStringList{"", "", "s3cr3t"};
        // An owner may pass on its own tables without any option.
        QTest::newRow("the owner's own tables")
            << QStringList{"APP> CREATE VIEW v_own AS SELECT val FROM secret",
                           "APP> GRANT SELECT ON v_own TO scott", "SCOTT> SELECT val FROM app.v_own"}
            << QStringList{"", "", "s3cr3t"};
    }
    void grantOnAViewNeedsGrantOptionBelow() { checkAccountSteps(); }

    // Grants add up: a second grant without the GRANT option leaves the option held, for the
    // whole object and for a column; only REVOKE takes it.
    void grantOptionOutlivesAPlainGrant_data()
    {
        stepColumns();
        // The second, plain grant must not lower the first. READER reading 7 shows that VD could
        // still pass the privilege on.
        QTest::newRow("passed on directly")
            << QStringList{"APP> GRANT SELECT ON other TO vd WITH GRANT OPTION",
                           "APP> GRANT SELECT ON other TO vd", "VD> GRANT SELECT ON app.other TO reader",
                           "READER> SELECT id FROM app.other"}
            << QStringList{"", "", "", "7"};
        // The same rule where the option is needed one step further down: it is held on SECRET and
        // used for a grant on the view.
        QTest::newRow("passed on through a view")
            << QStringList{"APP> GRANT SELECT ON secret TO vd WITH GRANT OPTION",
                           "APP> GRANT SELECT ON secret TO vd",
                           "VD> CREATE VIEW v_direct AS SELECT val FROM app.secret",
                           "VD> GRANT SELECT ON v_direct TO scott", "SCOTT> SELECT val FROM vd.v_direct"}
            << QStringList{"", "", "", "", "s3cr3t"};
        QTest::newRow("a column privilege")
            << QStringList{"APP> GRANT UPDATE (id) ON other TO vd WITH GRANT OPTION",
                           "APP> GRANT UPDATE (id) ON other TO vd",
                           "SYSTEM> SELECT grantable FROM dba_col_privs WHERE grantee = 'VD' AND table_name "
                           "= 'OTHER'"}
            << QStringList{"", "", "YES"};
        // The other order: a later grant with the option raises the plain one.
        QTest::newRow("the grant option granted later")
            << QStringList{"APP> GRANT SELECT ON other TO vd",
                           "APP> GRANT SELECT ON other TO vd WITH GRANT OPTION",
                           "VD> GRANT SELECT ON app.other TO reader", "READER> SELECT id FROM app.other"}
            << QStringList{"", "", "", "7"};
        // REVOKE takes the privilege together with its option. The plain grant made afterwards
        // starts afresh, so VD can read OTHER again but not pass it on.
        QTest::newRow("taken by REVOKE")
            << QStringList{"APP> GRANT SELECT ON other TO vd WITH GRANT OPTION",
                           "APP> GRANT SELECT ON other TO vd", "APP> REVOKE SELECT ON other FROM vd",
                           "APP> GRANT SELECT ON other TO vd", "VD> GRANT SELECT ON app.other TO reader"}
            << QStringList{"", "", "", "", "ORA-01031"};
    }
    void grantOptionOutlivesAPlainGrant() { checkAccountSteps(); }

    void definersRightsAtRunTime_data()
    {
        stepColumns();
        const QString missing = QStringLiteral("ORA-00942");
        // The text inside EXECUTE IMMEDIATE is checked when the function runs, with VO's rights
        // but without its roles. It fails for READER and also when VO calls its own function,
        // while the same query typed by VO directly works.
        QTest::newRow("EXECUTE IMMEDIATE through a role")
            << QStringList{"VO> CREATE FUNCTION f_dyn RETURN VARCHAR2 IS v VARCHAR2(20); BEGIN EXECUTE "
                           "IMMEDIATE "
                           "'SELECT val FROM app.secret WHERE id = 1' INTO v; RETURN v; END;",
                           "VO> GRANT EXECUTE ON f_dyn TO reader", "READER> SELECT vo.f_dyn FROM DUAL",
                           "VO> SELECT f_dyn FROM DUAL", "VO> SELECT val FROM app.secret"}
            << QStringList{"", "", missing, missing, "s3cr3t"};
        QTest::newRow("OPEN FOR through a role")
            << QStringList{"VO> CREATE FUNCTION f_cur RETURN VARCHAR2 IS c SYS_REFCURSOR; v VARCHAR2(20); "
                           "BEGIN "
                           "OPEN c FOR 'SELECT val FROM app.secret'; FETCH c INTO v; CLOSE c; RETURN v; END;",
                           "VO> GRANT EXECUTE ON f_cur TO reader", "READER> SELECT vo.f_cur FROM DUAL"}
            << QStringList{"", "", missing};
        // A role's UPDATE ANY TABLE is left out in the same way. The last step reads SECRET as APP
        // and finds the old value, so nothing was changed before the error.
        QTest::newRow("dynamic DML through a role's ANY privilege")
            << QStringList{"SYSTEM> CREATE ROLE r_upd",
                           "SYSTEM> GRANT UPDATE ANY TABLE TO r_upd",
                           "SYSTEM> GRANT r_upd TO vo",
                           "VO> CREATE PROCEDURE p_upd IS BEGIN EXECUTE IMMEDIATE 'UPDATE app.secret SET val "
                           "= "
                           "''changed'''; END;",
                           "VO> GRANT EXECUTE ON p_upd TO reader",
                           "READER> BEGIN vo.p_upd; END;",
                           "APP> SELECT val FROM secret"}
            << QStringList{"", "", "", "", "", missing, "s3cr3t"};
        // The dynamic text is a PL/SQL block here, so the unseen table is a compile error of that
        // block and comes out as ORA-06550.
        QTest::newRow("dynamic block through a role")
            << QStringList{"VO> CREATE PROCEDURE p_blk (r OUT VARCHAR2) IS BEGIN EXECUTE IMMEDIATE 'BEGIN "
                           "SELECT "
                           "val INTO :x FROM app.secret WHERE id = 1; END;' USING OUT r; END;",
                           "VO> BEGIN p_blk(:R); END;"}
            << QStringList{"", "ORA-06550"};
        // CREATE TABLE was granted to VO directly and so counts inside the procedure. READER calls
        // it, but the table is VO's. A block that sets no :R is answered "<no R>".
        QTest::newRow("dynamic DDL is the owner's")
            << QStringList{"SYSTEM> GRANT CREATE TABLE TO vo",
                           "VO> CREATE PROCEDURE p_ddl IS BEGIN EXECUTE IMMEDIATE 'CREATE TABLE made_here (x "
                           "NUMBER)'; END;",
                           "VO> GRANT EXECUTE ON p_ddl TO reader", "READER> BEGIN vo.p_ddl; END;",
                           "SYSTEM> SELECT OWNER FROM DBA_TABLES WHERE TABLE_NAME = 'MADE_HERE'"}
            << QStringList{"", "", "", "<no R>", "VO"};
        // The common body of three functions. The part before the semicolon is asked in SQL:
        // current user, current schema, USER and session user. The part after it is asked in
        // PL/SQL: current user and USER.
        const QString who = QStringLiteral(
            "s VARCHAR2(100); BEGIN SELECT SYS_CONTEXT('USERENV', 'CURRENT_USER') || ',' "
            "|| "
            "SYS_CONTEXT('USERENV', 'CURRENT_SCHEMA') || ',' || USER || ',' || SYS_CONTEXT('USERENV', "
            "'SESSION_USER') INTO s FROM DUAL; RETURN s || ';' || SYS_CONTEXT('USERENV', 'CURRENT_USER') || "
            "',' "
            "|| USER; END;");
        // Inside definer's code the current user and schema are the owner's, while USER and the
        // session user stay those of the session: VO,VO,READER,READER.
        QTest::newRow("the current user")
            << QStringList{"VO> CREATE FUNCTION who RETURN VARCHAR2 IS " + who,
                           "VO> GRANT EXECUTE ON who TO reader", "READER> SELECT vo.who FROM DUAL"}
            << QStringList{"", "", "VO,VO,READER,READER;VO,READER"};
        // Called directly, the invoker's-rights function answers READER throughout. Called from
        // VO's definer's-rights function its invoker is VO. The last step shows that the session
        // is back to READER once the calls are over.
        QTest::newRow("the current user of invoker's rights")
            << QStringList{"VO> CREATE FUNCTION who_i RETURN VARCHAR2 AUTHID CURRENT_USER IS " + who,
                           "VO> CREATE FUNCTION who_d RETURN VARCHAR2 IS BEGIN RETURN who_i; END;",
                           "VO> GRANT EXECUTE ON who_i TO reader",
                           "VO> GRANT EXECUTE ON who_d TO reader",
                           "READER> SELECT vo.who_i FROM DUAL",
                           "READER> SELECT vo.who_d FROM DUAL",
                           "READER> SELECT SYS_CONTEXT('USERENV', 'CURRENT_USER') FROM DUAL"}
            << QStringList{"",
                           "",
                           "",
                           "",
                           "READER,READER,READER,READER;READER,READER",
                           "VO,VO,READER,READER;VO,READER",
                           "READER"};
    }
    void definersRightsAtRunTime() { checkAccountSteps(); }

    // A view with grants keeps to the rule of the grant whatever changes under it: a replace that
    // would pass on what its owner may not is refused, and a change below (an inner view, a
    // synonym, a revoke) leaves it INVALID with ORA-01720 until the owner mends it. OTHER is
    // granted to VD WITH GRANT OPTION here, SECRET without it.
    void grantedViewKeepsToTheGrantOption_data()
    {
        stepColumns();
        // Lets VD pass OTHER on, so a view over OTHER may be granted. Replacing OTHER with SECRET
        // below such a view is then what breaks the rule.
        const QString option = QStringLiteral("APP> GRANT SELECT ON other TO vd WITH GRANT OPTION");
        const QString noOption = QStringLiteral("ORA-01720: grant option does not exist for 'APP.SECRET'");
        const QString hasErrors = QStringLiteral("ORA-04063: view \"VD.V\" has errors");
        // The replacement is refused and must leave the old view whole: READER still gets the 7 of
        // OTHER, and the status is VALID.
        QTest::newRow("replaced, granted to a user")
            << QStringList{option,
                           "VD> CREATE VIEW v AS SELECT id FROM app.other",
                           "VD> GRANT SELECT ON v TO reader",
                           "VD> CREATE OR REPLACE VIEW v AS SELECT id FROM app.secret",
                           "READER> SELECT id FROM vd.v",
                           "SYSTEM> SELECT STATUS FROM DBA_OBJECTS WHERE OWNER = 'VD' AND OBJECT_NAME = 'V'"}
            << QStringList{"", "", "", noOption, "7", "VALID"};
        // FORCE accepts the new query, but the view then has errors, so PUBLIC's grant opens
        // nothing of SECRET.
        QTest::newRow("replaced with FORCE, granted to PUBLIC")
            << QStringList{option, "VD> CREATE VIEW v AS SELECT id FROM app.other",
                           "VD> GRANT SELECT ON v TO PUBLIC",
                           "VD> CREATE OR REPLACE FORCE VIEW v AS SELECT val FROM app.secret",
                           "READER> SELECT * FROM vd.v"}
            << QStringList{"", "", "", "", hasErrors};
        // V_IN itself was granted to nobody, so replacing it is allowed. The harm is one level up:
        // V would now pass SECRET on and becomes INVALID, for its owner too, with the reason in
        // USER_ERRORS. Putting the old V_IN back mends V by itself, and the error row goes.
        QTest::newRow("an inner view replaced")
            << QStringList{option,
                           "VD> CREATE VIEW v_in AS SELECT id FROM app.other",
                           "VD> CREATE VIEW v AS SELECT id FROM v_in",
                           "VD> GRANT SELECT ON v TO reader",
                           "VD> CREATE OR REPLACE VIEW v_in AS SELECT id FROM app.secret",
                           "READER> SELECT id FROM vd.v",
                           "VD> SELECT id FROM v",
                           "VD> SELECT TEXT FROM USER_ERRORS WHERE NAME = 'V'",
                           "SYSTEM> SELECT STATUS FROM DBA_OBJECTS WHERE OWNER = 'VD' AND OBJECT_NAME = 'V'",
                           "VD> CREATE OR REPLACE VIEW v_in AS SELECT id FROM app.other",
                           "READER> SELECT id FROM vd.v",
                           "VD> SELECT COUNT(*) FROM USER_ERRORS"}
            << QStringList{"", "", "", "", "", hasErrors, hasErrors, noOption, "INVALID", "", "7", "0"};
        // The view's text does not change at all; only what its synonym S stands for does. The
        // view must be judged again by the new target, and a compile records ORA-01720.
        QTest::newRow("a synonym re-pointed")
            << QStringList{option,
                           "SYSTEM> GRANT CREATE SYNONYM TO vd",
                           "VD> CREATE SYNONYM s FOR app.other",
                           "VD> CREATE VIEW v AS SELECT id FROM s",
                           "VD> GRANT SELECT ON v TO reader",
                           "READER> SELECT id FROM vd.v",
                           "VD> CREATE OR REPLACE SYNONYM s FOR app.secret",
                           "READER> SELECT id FROM vd.v",
                           "VD> ALTER VIEW v COMPILE",
                           "VD> SELECT TEXT FROM USER_ERRORS WHERE NAME = 'V'"}
            << QStringList{"", "", "", "", "", "7", "", hasErrors, "", noOption};
        // The grant looks through the private synonym to the table behind it and names that table.
        // The next row has the same for a public one.
        QTest::newRow("a synonym at the grant")
            << QStringList{"SYSTEM> GRANT CREATE SYNONYM TO vd", "VD> CREATE SYNONYM s FOR app.secret",
                           "VD> CREATE VIEW v AS SELECT val FROM s", "VD> GRANT SELECT ON v TO reader"}
            << QStringList{"", "", "", noOption};
        QTest::newRow("a public synonym at the grant")
            << QStringList{"SYSTEM> CREATE PUBLIC SYNONYM sec FOR app.secret",
                           "VD> CREATE VIEW v AS SELECT val FROM sec", "VD> GRANT SELECT ON v TO PUBLIC"}
            << QStringList{"", "", noOption};
        // The plain grant gives VD its reading back but not the right to pass on, so the view
        // keeps its error. When APP grants the option again and the view is compiled, READER reads
        // 7.
        QTest::newRow("the option revoked and granted back without it")
            << QStringList{option,
                           "VD> CREATE VIEW v AS SELECT id FROM app.other",
                           "VD> GRANT SELECT ON v TO reader",
                           "APP> REVOKE SELECT ON other FROM vd",
                           "APP> GRANT SELECT ON other TO vd",
                           "READER> SELECT id FROM vd.v",
                           "VD> SELECT TEXT FROM USER_ERRORS WHERE NAME = 'V'",
                           option,
                           "VD> ALTER VIEW v COMPILE",
                           "READER> SELECT id FROM vd.v"}
            << QStringList{
                   "", "", "", "", "", hasErrors, "ORA-01720: grant option does not exist for 'APP.OTHER'",
                   "", "", "7"};
        // APP owns both tables, so a view granted to APP alone needs no option before or after the
        // replacement. The last answer is 1, the id in SECRET, and no longer the 7 of OTHER.
        QTest::newRow("granted to the owner of what it reads")
            << QStringList{"APP> GRANT SELECT ON other TO vd",
                           "VD> CREATE VIEW v AS SELECT id FROM app.other", "VD> GRANT SELECT ON v TO app",
                           "VD> CREATE OR REPLACE VIEW v AS SELECT id FROM app.secret",
                           "APP> SELECT id FROM vd.v"}
            << QStringList{"", "", "", "", "1"};
    }
    void grantedViewKeepsToTheGrantOption() { checkAccountSteps(); }

    // Inside definer's-rights code the dictionary answers for the unit's owner with its roles
    // disabled, in static and dynamic SQL, whoever calls it; invoker's rights answer for the
    // invoker. VO reads APP.SECRET only through its role; APP owns SECRET, OTHER and a package.
    void dictionaryInDefinersCode_data()
    {
        stepColumns();
        // Gives APP some source text, so a 0 from ALL_SOURCE inside VO's code means that it is
        // hidden and not that there is none.
        const QString package =
            QStringLiteral("APP> CREATE PACKAGE keys AS k CONSTANT VARCHAR2(10) := 'key'; END;");
        // The function counts APP's tables, columns and source lines. The answer is 0,0,0 for APP,
        // for SYSTEM and for VO alike, because in each case VO without its roles is asking. Typed
        // directly by VO, the role R_READ shows one table, SECRET.
        QTest::newRow("ALL_TABLES, ALL_TAB_COLUMNS, ALL_SOURCE")
            << QStringList{package,
                           "VO> CREATE FUNCTION f RETURN VARCHAR2 IS a NUMBER; c NUMBER; s NUMBER; BEGIN "
                           "SELECT "
                           "COUNT(*) INTO a FROM all_tables WHERE owner = 'APP'; SELECT COUNT(*) INTO c FROM "
                           "all_tab_columns WHERE owner = 'APP'; SELECT COUNT(*) INTO s FROM all_source "
                           "WHERE "
                           "owner = 'APP'; RETURN a || ',' || c || ',' || s; END;",
                           "VO> GRANT EXECUTE ON f TO PUBLIC",
                           "APP> SELECT vo.f FROM DUAL",
                           "SYSTEM> SELECT vo.f FROM DUAL",
                           "VO> SELECT vo.f FROM DUAL",
                           "VO> SELECT COUNT(*) FROM all_tables WHERE owner = 'APP'"}
            << QStringList{"", "", "", "0,0,0", "0,0,0", "0,0,0", "1"};
        // For VO the USER_ views show no table and one object, the function itself: "0,1". APP,
        // asking outside the function, has its two tables SECRET and OTHER.
        QTest::newRow("USER_ views are the owner's")
            << QStringList{package,
                           "VO> CREATE FUNCTION f RETURN VARCHAR2 IS t NUMBER; o NUMBER; BEGIN SELECT "
                           "COUNT(*) "
                           "INTO t FROM user_tables; SELECT COUNT(*) INTO o FROM user_objects; RETURN t || "
                           "',' "
                           "|| o; END;",
                           "VO> GRANT EXECUTE ON f TO app", "APP> SELECT vo.f FROM DUAL",
                           "APP> SELECT COUNT(*) FROM user_tables"}
            << QStringList{"", "", "", "0,1", "2"};
        // The same with the query in a string: inside the function 0, and 1 for APP itself, whose
        // package is a single line.
        QTest::newRow("dynamic SQL")
            << QStringList{package,
                           "VO> CREATE FUNCTION f RETURN NUMBER IS n NUMBER; BEGIN EXECUTE IMMEDIATE 'SELECT "
                           "COUNT(*) FROM all_source WHERE owner = ''APP''' INTO n; RETURN n; END;",
                           "VO> GRANT EXECUTE ON f TO app", "APP> SELECT vo.f FROM DUAL",
                           "APP> SELECT COUNT(*) FROM all_source WHERE owner = 'APP'"}
            << QStringList{"", "", "", "0", "1"};
        // Only the two privileges granted to VO directly are listed, and no role. CREATE SESSION
        // comes through CONNECT and is missing. Outside the function VO has two roles, CONNECT and
        // R_READ.
        QTest::newRow("SESSION_PRIVS and SESSION_ROLES")
            << QStringList{"VO> CREATE FUNCTION f RETURN VARCHAR2 IS p VARCHAR2(4000); r NUMBER; BEGIN "
                           "SELECT "
                           "LISTAGG(privilege, ',') WITHIN GROUP (ORDER BY privilege) INTO p FROM "
                           "session_privs; "
                           "SELECT COUNT(*) INTO r FROM session_roles; RETURN p || ';' || r; END;",
                           "VO> GRANT EXECUTE ON f TO PUBLIC", "SYSTEM> SELECT vo.f FROM DUAL",
                           "VO> SELECT COUNT(*) FROM session_roles", "VO> SELECT vo.f FROM DUAL"}
            << QStringList{"", "", "CREATE PROCEDURE,CREATE VIEW;0", "2", "CREATE PROCEDURE,CREATE VIEW;0"};
        // F runs with its caller's rights: APP calling it directly sees its own two tables.
        // Through G, which runs as VO, the caller of F is VO, who has none.
        QTest::newRow("invoker's rights answer for the invoker")
            << QStringList{"VO> CREATE FUNCTION f RETURN NUMBER AUTHID CURRENT_USER IS n NUMBER; BEGIN "
                           "SELECT "
                           "COUNT(*) INTO n FROM user_tables; RETURN n; END;",
                           "VO> CREATE FUNCTION g RETURN NUMBER IS BEGIN RETURN f; END;",
                           "VO> GRANT EXECUTE ON f TO app",
                           "VO> GRANT EXECUTE ON g TO app",
                           "APP> SELECT vo.f FROM DUAL",
                           "APP> SELECT vo.g FROM DUAL"}
            << QStringList{"", "", "", "", "2", "0"};
    }
    void dictionaryInDefinersCode() { checkAccountSteps(); }

    void dictionaryViewGrants_data()
    {
        stepColumns();
        // The question asked before the grant, after it and after the revoke. A hidden view is
        // ORA-00942, a visible one counts the one account VO.
        const QString users = QStringLiteral("VO> SELECT COUNT(*) FROM dba_users WHERE username = 'VO'");
        const QString roles = QStringLiteral("VO> SELECT COUNT(*) FROM dba_roles WHERE role = 'DBA'");
        const QString function = QStringLiteral(
            "VO> CREATE OR REPLACE FUNCTION f RETURN NUMBER IS n NUMBER; BEGIN SELECT COUNT(*) "
            "INTO n FROM dba_users WHERE username = 'VO'; RETURN n; END;");
        // Three spellings of one view, to show that the grant, the dictionary rows and the revoke
        // all resolve to SYS.DBA_USERS. In between, the steps check that DBA_ROLES stays hidden,
        // that the grant shows in the privilege, object and dictionary views, and that SELECT does
        // not allow an INSERT.
        for (const char *name : {"DBA_USERS", "SYS.DBA_USERS", "dba_users"})
            QTest::newRow(qPrintable(QStringLiteral("SYS grants SELECT on ") + QLatin1String(name)))
                << QStringList{users,
                               QStringLiteral("SYS> GRANT SELECT ON %1 TO vo").arg(QLatin1String(name)),
                               users,
                               roles,
                               "VO> SELECT owner || '.' || table_name || ':' || grantor || ':' || privilege "
                               "FROM "
                               "user_tab_privs WHERE grantee = 'VO'",
                               "SYSTEM> SELECT COUNT(*) FROM dba_tab_privs WHERE owner = 'SYS' AND "
                               "table_name "
                               "= 'DBA_USERS' AND grantee = 'VO'",
                               "VO> SELECT COUNT(*) FROM all_objects WHERE owner = 'SYS' AND object_name IN "
                               "('DBA_USERS', 'DBA_ROLES')",
                               "VO> SELECT table_name FROM dictionary WHERE table_name IN ('DBA_USERS', "
                               "'DBA_ROLES')",
                               "VO> INSERT INTO sys.dba_users (username) VALUES ('X')",
                               QStringLiteral("SYS> REVOKE SELECT ON %1 FROM vo").arg(QLatin1String(name)),
                               users}
                << QStringList{"ORA-00942", "",  "1",         "ORA-00942", "SYS.DBA_USERS:SYS:SELECT",
                               "1",         "1", "DBA_USERS", "ORA-01031", "",
                               "ORA-00942"};
        // A view granted to a role is visible to VO through R_READ and is listed in
        // ROLE_TAB_PRIVS. The last three grants must fail: another privilege than SELECT, a view
        // that does not exist, and SYSTEM granting what belongs to SYS.
        QTest::newRow("a V$ view, to a role")
            << QStringList{"SYS> GRANT SELECT ON v$session TO r_read",
                           "VO> SELECT COUNT(*) FROM v$session WHERE 1 = 0",
                           "VO> SELECT role || ':' || table_name FROM role_tab_privs WHERE owner = 'SYS'",
                           "SYS> GRANT INSERT ON dba_users TO vo",
                           "SYS> GRANT SELECT ON dba_nosuch TO vo",
                           "SYSTEM> GRANT SELECT ON sys.dba_users TO vo"}
            << QStringList{"", "0", "R_READ:V$SESSION", "ORA-01031", "ORA-00942", "~ORA-"};
        // The function's compile does not check the view (a declared gap): its run does.
        QTest::newRow("definer's rights see a direct grant, not SELECT_CATALOG_ROLE")
            << QStringList{"SYSTEM> GRANT select_catalog_role TO vo",
                           users,
                           function,
                           "VO> SELECT f FROM dual",
                           "SYS> GRANT SELECT ON dba_users TO vo",
                           "VO> SELECT f FROM dual"}
            << QStringList{"", "1", "~", "ORA-00942", "", "1"};
    }
    void dictionaryViewGrants() { checkAccountSteps(); }

    // An invoker's-rights function in a view's query runs with the view owner's rights.
    void invokersRightsFunctionInAView_data()
    {
        stepColumns();
        // The same function gives two answers. Through VO's view it runs as VO, who owns no table:
        // "VO,0". Called by APP directly it runs as APP, who owns two: "APP,2".
        QTest::newRow("current user and what it reads")
            << QStringList{"VO> CREATE FUNCTION who RETURN VARCHAR2 AUTHID CURRENT_USER IS n NUMBER; BEGIN "
                           "EXECUTE IMMEDIATE 'SELECT COUNT(*) FROM user_tables' INTO n; RETURN "
                           "SYS_CONTEXT('USERENV', 'CURRENT_USER') || ',' || n; END;",
                           "VO> CREATE VIEW v AS SELECT who AS w FROM DUAL",
                           "VO> GRANT SELECT ON v TO app",
                           "VO> GRANT EXECUTE ON who TO app",
                           "APP> SELECT w FROM vo.v",
                           "APP> SELECT vo.who FROM DUAL"}
            << QStringList{"", "", "", "", "VO,0", "APP,2"};
    }
    void invokersRightsFunctionInAView() { checkAccountSteps(); }

    // SYS AS SYSDBA or AS SYSOPER with the right password connects whatever SYS's status; the
    // status stays as DBA_USERS shows it, and SYS can lift SYSTEM's lock.
    void administrativeLogonWhateverTheStatus()
    {
        // SYSTEM locks its own account in the second statement and still runs the third: a lock is
        // checked at logon and does not end an open session.
        run(*m_system,
            {QStringLiteral("ALTER USER sys ACCOUNT LOCK"), QStringLiteral("ALTER USER system ACCOUNT LOCK"),
             QStringLiteral("ALTER USER sys PASSWORD EXPIRE")});
        // Tries a logon and gives its ORA number, or 0 when it succeeded. The session is dropped
        // at once.
        const auto logon = [&](const QString &user, const QString &password, ConnectMode mode) {
            return errorCode([&] { engine::connect(connectParams(m_sid, user, password, mode)); });
        };
        // An ordinary logon with the right password is stopped by the lock, which is the case the
        // administrative logons below are compared with.
        QCOMPARE(logon(QStringLiteral("system"), QStringLiteral("manager"), ConnectMode::Normal), 28000);
        // AS SYSDBA goes past the status of SYS but not past the password.
        QCOMPARE(logon(QStringLiteral("sys"), QStringLiteral("wrong"), ConnectMode::SysDba), 1017);
        QCOMPARE(logon(QStringLiteral("sys"), QStringLiteral("manager"), ConnectMode::SysOper), 0);
        auto sys = engine::connect(
            connectParams(m_sid, QStringLiteral("sys"), QStringLiteral("manager"), ConnectMode::SysDba));
        QCOMPARE(sys->user(), QStringLiteral("SYS"));
        // The successful logon has not quietly repaired the account: it is still shown as expired
        // and locked.
        QCOMPARE(scalar(*sys, QStringLiteral("SELECT ACCOUNT_STATUS FROM DBA_USERS WHERE USERNAME = 'SYS'")),
                 QStringLiteral("EXPIRED & LOCKED"));
        sys->execute(QStringLiteral("ALTER USER system ACCOUNT UNLOCK"));
        // The session of SYS has lifted the lock, so the logon refused at the start now goes
        // through.
        QCOMPARE(logon(QStringLiteral("system"), QStringLiteral("manager"), ConnectMode::Normal), 0);
        // another holder of SYSDBA still meets its own account's lock
        run(*sys, {QStringLiteral("GRANT SYSDBA TO scott"), QStringLiteral("ALTER USER scott ACCOUNT LOCK")});
        // SCOTT holds SYSDBA and gives the right password, and its lock still counts. Only SYS
        // itself is let in whatever its status.
        QCOMPARE(logon(QStringLiteral("scott"), QStringLiteral("tiger"), ConnectMode::SysDba), 28000);
    }

    // What a revoke leaves of a trigger, and the rights an INSTEAD OF trigger's DML compiles with.
    void triggersAndTheirOwnersPrivileges_data()
    {
        stepColumns();
        // The first insert works and is committed, so one row is there. After the revoke the
        // trigger is INVALID and cannot be compiled again, and the insert is refused instead of
        // going ahead without it. The count stays 1.
        QTest::newRow("a system privilege revoked")
            << QStringList{"SYSTEM> GRANT SELECT ANY TABLE TO vd",
                           "VD> CREATE TABLE t (x NUMBER)",
                           "VD> CREATE TRIGGER trg BEFORE INSERT ON t FOR EACH ROW DECLARE n NUMBER; BEGIN "
                           "SELECT COUNT(*) INTO n FROM app.other; END;",
                           "VD> INSERT INTO t VALUES (1)",
                           "VD> COMMIT",
                           "SYSTEM> REVOKE SELECT ANY TABLE FROM vd",
                           "SYSTEM> SELECT STATUS FROM DBA_OBJECTS WHERE OWNER = 'VD' AND OBJECT_NAME = "
                           "'TRG'",
                           "VD> INSERT INTO t VALUES (2)",
                           "VD> SELECT COUNT(*) FROM t"}
            << QStringList{
                   "", "", "",        "",
                   "", "", "INVALID", "ORA-04098: trigger 'VD.TRG' is invalid and failed re-validation",
                   "1"};
        // VD may read SECRET but not update it. The trigger is created with errors, and the
        // missing right is in USER_ERRORS. An update of the view then stops at the invalid
        // trigger, and the value in SECRET does not change.
        QTest::newRow("INSTEAD OF over a table the owner may only read")
            << QStringList{"VD> CREATE VIEW vt AS SELECT id, val FROM app.secret",
                           "VD> CREATE TRIGGER io INSTEAD OF UPDATE ON vt FOR EACH ROW BEGIN UPDATE "
                           "app.secret "
                           "SET val = :NEW.val WHERE id = :OLD.id; END;",
                           "SYSTEM> SELECT STATUS FROM DBA_OBJECTS WHERE OWNER = 'VD' AND OBJECT_NAME = 'IO'",
                           "VD> SELECT TEXT FROM USER_ERRORS WHERE NAME = 'IO'",
                           "VD> UPDATE vt SET val = 'changed'",
                           "APP> SELECT val FROM secret"}
            << QStringList{"",          "",      "INVALID", "PL/SQL: ORA-01031: insufficient privileges",
                           "ORA-04098", "s3cr3t"};
    }
    void triggersAndTheirOwnersPrivileges() { checkAccountSteps(); }

    // DML through a view with INSTEAD OF triggers needs its privilege on the view itself, on
    // every path a statement takes; the triggers then run with APP's rights. V shows SECRET and
    // is granted to READER for reading only.
    void insteadOfTriggersNeedTheViewsPrivilege_data()
    {
        stepColumns();
        // APP owns the view, the three triggers and the table, so the triggers may write SECRET.
        // READER gets SELECT on the view and nothing else, which leaves the view's own privilege
        // as the only thing to decide.
        const QStringList setup = {
            "APP> CREATE VIEW v AS SELECT id, val FROM secret",
            "APP> CREATE TRIGGER v_ins INSTEAD OF INSERT ON v FOR EACH ROW BEGIN INSERT INTO secret VALUES "
            "(:NEW.id, :NEW.val); END;",
            "APP> CREATE TRIGGER v_upd INSTEAD OF UPDATE ON v FOR EACH ROW BEGIN UPDATE secret SET val = "
            ":NEW.val WHERE id = :OLD.id; END;",
            "APP> CREATE TRIGGER v_del INSTEAD OF DELETE ON v FOR EACH ROW BEGIN DELETE FROM secret WHERE id "
            "= "
            ":OLD.id; END;",
            "APP> GRANT SELECT ON v TO reader"};
        // One empty answer for each of the five setup statements. The rows below append their own
        // answers, so a statement added to the setup needs an entry here too.
        const QStringList done = {"", "", "", "", ""};
        const QString unchanged = QStringLiteral("APP> SELECT COUNT(*) || val FROM secret GROUP BY val");
        // READER can see the view and so learns that it lacks a privilege. SCOTT holds nothing and
        // gets the text of the next constant, that the view does not exist.
        const QString lacking = QStringLiteral("ORA-01031: insufficient privileges");
        const QString missing = QStringLiteral("ORA-00942: table or view does not exist");
        // One statement of each kind as READER and two as SCOTT. No trigger may have fired by the
        // end, which the unchanged row shows.
        QTest::newRow("SQL") << setup + QStringList{"READER> UPDATE app.v SET val = 'changed'",
                                                    "READER> DELETE FROM app.v",
                                                    "READER> INSERT INTO app.v VALUES (2, 'x')",
                                                    "SCOTT> INSERT INTO app.v VALUES (3, 'y')",
                                                    "SCOTT> DELETE FROM app.v",
                                                    unchanged}
                             << done + QStringList{lacking, lacking, lacking, missing, missing, "1s3cr3t"};
        // The same refusals where the statement is a string: in a plain block, in a FORALL and in
        // a block within a block. The privilege must be checked when the string is run, since the
        // outer block compiles without it.
        QTest::newRow("dynamic SQL and FORALL")
            << setup +
                   QStringList{"READER> BEGIN EXECUTE IMMEDIATE 'UPDATE app.v SET val = ''changed'''; END;",
                               "SCOTT> BEGIN EXECUTE IMMEDIATE 'INSERT INTO app.v VALUES (3, ''y'')'; END;",
                               "READER> DECLARE TYPE t IS TABLE OF NUMBER; ids t := t(1); BEGIN FORALL i IN "
                               "1 .. ids.COUNT EXECUTE IMMEDIATE 'DELETE FROM app.v WHERE id = :1' USING "
                               "ids(i); END;",
                               "READER> DECLARE c SYS_REFCURSOR; BEGIN EXECUTE IMMEDIATE 'BEGIN UPDATE "
                               "app.v SET val = ''changed''; END;'; END;",
                               unchanged}
            << done + QStringList{"~" + lacking, "~" + missing, "~" + lacking, "~" + lacking, "1s3cr3t"};
        // Going through a public synonym gives no more rights and the same messages. After UPDATE
        // is granted on the view, the same path works and the trigger writes the value, so SECRET
        // reads "1through".
        QTest::newRow("through a synonym")
            << setup + QStringList{"SYSTEM> CREATE PUBLIC SYNONYM pv FOR app.v",
                                   "READER> UPDATE pv SET val = 'changed'",
                                   "SCOTT> DELETE FROM pv",
                                   unchanged,
                                   "APP> GRANT UPDATE ON v TO reader",
                                   "READER> UPDATE pv SET val = 'through' WHERE pv.id = 1",
                                   "READER> COMMIT",
                                   unchanged}
            << done + QStringList{"", lacking, missing, "1s3cr3t", "", "", "", "1through"};
        // MERGE takes another path to the view than UPDATE does, and is held to the same
        // privilege.
        QTest::newRow("MERGE")
            << setup + QStringList{"READER> MERGE INTO app.v t USING (SELECT 1 AS id FROM DUAL) s ON (t.id = "
                                   "s.id) WHEN MATCHED THEN UPDATE SET t.val = 'merged'",
                                   unchanged}
            << done + QStringList{lacking, "1s3cr3t"};
        // READER holds nothing on SECRET and still changes it, as the triggers write with APP's
        // rights. Row 2 is added and removed and row 1 becomes 'one'. After UPDATE is revoked the
        // next attempt is refused, so "1one" stays.
        QTest::newRow("granted: the trigger runs with its owner's rights")
            << setup + QStringList{"APP> GRANT INSERT, UPDATE, DELETE ON v TO reader",
                                   "READER> INSERT INTO app.v VALUES (2, 'two')",
                                   "READER> UPDATE app.v SET val = 'one' WHERE id = 1",
                                   "READER> DELETE FROM app.v WHERE id = 2",
                                   "READER> COMMIT",
                                   "APP> REVOKE UPDATE ON v FROM reader",
                                   "READER> UPDATE app.v SET val = 'again' WHERE id = 1",
                                   unchanged}
            << done + QStringList{"", "", "", "", "", "", lacking, "1one"};
        // A definer's code holds no role: what a role grants on the view reaches the session only.
        QTest::newRow("through a role and in definer's code")
            << setup + QStringList{"APP> GRANT SELECT, DELETE ON v TO r_read",
                                   "VO> CREATE PROCEDURE p_del IS BEGIN EXECUTE IMMEDIATE 'DELETE FROM app.v "
                                   "WHERE id = 99'; END;",
                                   "VO> BEGIN p_del; END;",
                                   "VO> DELETE FROM app.v WHERE id = 99",
                                   "VO> COMMIT",
                                   "SYSTEM> GRANT DELETE ANY TABLE, SELECT ANY TABLE TO vd",
                                   "VD> DELETE FROM app.v WHERE id = 1",
                                   "VD> COMMIT",
                                   unchanged}
            << done + QStringList{"", "", "~" + missing, "", "", "", "", "", "<none>"};
    }
    void insteadOfTriggersNeedTheViewsPrivilege() { checkAccountSteps(); }

    // DML through a view granted to READER, who holds nothing on its table: the view's owner's
    // rights reach the table, while READER's own names reach only the columns the view shows.
    void dmlThroughAGrantedView_data()
    {
        stepColumns();
        // Three views over SECRET: one plain, one limited to ids below 100 with a check option and
        // an alias, and one that hides VAL. READER gets no INSERT on the last.
        const QStringList setup = {
            "APP> CREATE VIEW v_plain AS SELECT id, val FROM secret",
            "APP> CREATE VIEW v_chk AS SELECT s.id, s.val FROM secret s WHERE s.id < 100 WITH CHECK OPTION",
            "APP> CREATE VIEW v_id AS SELECT id FROM secret",
            "APP> GRANT SELECT, INSERT, UPDATE, DELETE ON v_plain TO reader",
            "APP> GRANT SELECT, INSERT, UPDATE, DELETE ON v_chk TO reader",
            "APP> GRANT SELECT, UPDATE, DELETE ON v_id TO reader"};
        const QStringList done = {"", "", "", "", "", ""};
        // The whole of SECRET in one string as APP sees it, such as "2=deux". It shows what the
        // statements through the views really did.
        const QString rows = QStringLiteral(
            "APP> SELECT LISTAGG(id || '=' || val, ',') WITHIN GROUP (ORDER BY id) FROM secret");
        const QString outside = QStringLiteral("ORA-01402: view WITH CHECK OPTION where-clause violation");
        // Row 2 is inserted and renamed, and row 1 is deleted by a condition on a column the view
        // shows. One row is left.
        QTest::newRow("a plain view")
            << setup + QStringList{"READER> INSERT INTO app.v_plain VALUES (2, 'two')",
                                   "READER> UPDATE app.v_plain SET val = 'deux' WHERE id = 2",
                                   "READER> DELETE FROM app.v_plain WHERE val = 's3cr3t'", "READER> COMMIT",
                                   rows}
            << done + QStringList{"", "", "", "", "2=deux"};
        // Id 200 is outside the view's limit of 100, and so is changing id 3 to 300; both are
        // refused. The insert and update that stay inside go through, so the table ends as
        // "3=trois".
        QTest::newRow("WITH CHECK OPTION")
            << setup + QStringList{"READER> INSERT INTO app.v_chk VALUES (200, 'out')",
                                   "READER> INSERT INTO app.v_chk (id, val) VALUES (3, 'in')",
                                   "READER> UPDATE app.v_chk SET id = 300 WHERE id = 3",
                                   "READER> UPDATE app.v_chk SET val = 'trois' WHERE id = 3",
                                   "READER> DELETE FROM app.v_chk WHERE id = 1",
                                   "READER> COMMIT",
                                   rows}
            << done + QStringList{outside, "", outside, "", "", "", "3=trois"};
        // V_ID shows only the id. If a condition could name VAL, the rows it hit would tell READER
        // the hidden value. The first four steps try it plainly, with the table's name, inside
        // EXISTS and inside a scalar subquery, and each is an unknown name. The permitted update
        // of the id then works.
        QTest::newRow("the columns the view does not show")
            << setup +
                   QStringList{"READER> DELETE FROM app.v_id WHERE val = 's3cr3t'",
                               "READER> DELETE FROM app.v_id WHERE secret.val = 's3cr3t'",
                               "READER> UPDATE app.v_id SET id = 5 WHERE EXISTS (SELECT 1 FROM DUAL WHERE "
                               "val LIKE 's%')",
                               "READER> UPDATE app.v_id SET id = (SELECT 5 FROM DUAL WHERE val LIKE 's%')",
                               "READER> UPDATE app.v_id SET id = 6 WHERE id = 1",
                               "READER> COMMIT",
                               rows}
            << done + QStringList{"ORA-00904", "ORA-00904", "ORA-00904", "ORA-00904", "", "", "6=s3cr3t"};
        // SCOTT does not see the view at all, while READER sees V_ID but has no INSERT on it,
        // hence the two different answers.
        QTest::newRow("not granted") << setup + QStringList{"SCOTT> UPDATE app.v_plain SET val = 'x'",
                                                            "READER> INSERT INTO app.v_id VALUES (9)", rows}
                                     << done + QStringList{"ORA-00942: table or view does not exist",
                                                           "ORA-01031: insufficient privileges", "1=s3cr3t"};
    }
    void dmlThroughAGrantedView() { checkAccountSteps(); }

    // A view's text is bound as its query is, in its owner's schema with its owner's rights, for
    // DML through it too: VD, granted APP's views of department 10 (which show id and name), reaches
    // no other column of EMP by any name, and its own functions, tables and synonyms of the names
    // the views' texts use change nothing. "\x01" "EMP" and "\x01" "E" are names a quoted identifier
    // can write.
    void viewTextIsBoundInItsOwnersContext_data()
    {
        stepColumns();
        // EMP has ids 1 to 4: the first two in department 10, the others in 20, with a salary of
        // 1000 times the id. Each view restricts or masks in its own way: a plain column, an
        // alias, a function, a subquery, a masked column and a name with its schema.
        const QStringList setup = {
            "APP> CREATE TABLE emp (id NUMBER PRIMARY KEY, name VARCHAR2(30), dept NUMBER, salary NUMBER, "
            "ssn VARCHAR2(11))",
            "APP> INSERT INTO emp SELECT LEVEL, 'n' || LEVEL, CASE WHEN LEVEL < 3 THEN 10 ELSE 20 END, LEVEL "
            "* "
            "1000, LEVEL || '-SSN' FROM DUAL CONNECT BY LEVEL <= 4",
            "APP> CREATE TABLE allowed (d NUMBER)",
            "APP> INSERT INTO allowed VALUES (10)",
            "APP> COMMIT",
            "APP> CREATE FUNCTION ok_dept(d NUMBER) RETURN NUMBER IS BEGIN RETURN CASE d WHEN 10 THEN 1 ELSE "
            "0 "
            "END; END;",
            "APP> CREATE FUNCTION mask(s VARCHAR2) RETURN VARCHAR2 IS BEGIN RETURN 'xxx'; END;",
            "APP> CREATE VIEW v_emp AS SELECT id, name FROM emp WHERE dept = 10",
            "APP> CREATE VIEW v_al AS SELECT e.id, e.name FROM emp e WHERE e.dept = 10",
            "APP> CREATE VIEW v_fn AS SELECT id, name, dept FROM emp WHERE ok_dept(dept) = 1 WITH CHECK "
            "OPTION",
            "APP> CREATE VIEW v_sub AS SELECT id, name FROM emp WHERE dept IN (SELECT d FROM allowed)",
            "APP> CREATE VIEW v_mask AS SELECT id, mask(ssn) ssn FROM emp",
            "APP> CREATE VIEW v_3 AS SELECT app.emp.id, app.emp.name FROM emp WHERE app.emp.dept = 10",
            "APP> GRANT SELECT, INSERT, UPDATE, DELETE ON v_emp TO vd",
            "APP> GRANT SELECT, UPDATE, DELETE ON v_al TO vd",
            "APP> GRANT SELECT, INSERT, UPDATE ON v_fn TO vd",
            "APP> GRANT SELECT, UPDATE, DELETE ON v_sub TO vd",
            "APP> GRANT SELECT, UPDATE ON v_mask TO vd",
            "APP> GRANT SELECT, UPDATE ON v_3 TO vd"};
        // As many empty answers as there are setup statements, taken from the list's size so that
        // the two cannot drift apart.
        const QStringList done(setup.size(), QString());
        // APP's view of the whole table without the SSN, as id:name:department:salary. A null
        // prints as nothing, so a row without department and salary ends in two colons.
        const QString rows = QStringLiteral(
            "APP> SELECT LISTAGG(id || ':' || name || ':' || dept || ':' || salary, ',') WITHIN GROUP (ORDER "
            "BY id) FROM emp");
        const QString before = QStringLiteral("1:n1:10:1000,2:n2:10:2000,3:n3:20:3000,4:n4:20:4000");
        const QString invalid = QStringLiteral("ORA-00904");
        // Each step tries to reach SALARY or SSN: by the table's name, with its schema, by the
        // view's alias E and by the quoted names beginning with \x01. The C++ strings are broken
        // after \x01 because a hexadecimal escape goes on as long as hexadecimal digits follow,
        // and the E of EMP is one.
        QTest::newRow("the table's columns by any name")
            << setup +
                   QStringList{"VD> UPDATE app.v_emp SET name = \"\x01"
                               "EMP\".salary || '/' || \"\x01"
                               "EMP\".ssn",
                               "VD> UPDATE app.v_emp SET name = emp.salary",
                               "VD> UPDATE app.v_emp SET name = app.emp.ssn",
                               "VD> UPDATE app.v_emp SET name = salary",
                               "VD> DELETE FROM app.v_emp WHERE \"\x01"
                               "EMP\".salary BETWEEN 1 AND 1500",
                               "VD> DELETE FROM app.v_emp WHERE EXISTS (SELECT 1 FROM DUAL WHERE "
                               "\"\x01"
                               "EMP\".ssn LIKE '1%')",
                               "VD> UPDATE app.v_emp SET name = (SELECT MAX(\"\x01"
                               "EMP\".ssn) FROM DUAL)",
                               "VD> UPDATE app.v_al SET name = \"\x01"
                               "E\".ssn",
                               "VD> UPDATE app.v_al SET name = e.ssn",
                               "VD> UPDATE app.v_al SET name = 'al' WHERE \"\x01"
                               "E\".salary > 0",
                               "VD> INSERT INTO app.v_emp (id, name) SELECT 9, \"\x01"
                               "EMP\".ssn FROM DUAL",
                               "VD> MERGE INTO app.v_emp t USING (SELECT 1 id FROM DUAL) s ON (t.id = s.id) "
                               "WHEN MATCHED THEN UPDATE SET t.name = \"\x01"
                               "EMP\".ssn",
                               rows}
            << done + QStringList{invalid, invalid, invalid, invalid, invalid, invalid, invalid,
                                  invalid, invalid, invalid, invalid, "~ORA-", before};
        // What is allowed: the view's columns, also through an alias of the statement in a
        // subquery. Deleting id 3 succeeds without hitting a row, as department 20 is not in the
        // view. The row inserted with id 5 has no department, so it is in the table but not in
        // V_EMP.
        QTest::newRow("the view's columns, and its alias in a correlated subquery")
            << setup +
                   QStringList{"VD> UPDATE app.v_emp v SET name = (SELECT v.name || 'x' FROM DUAL) WHERE "
                               "v.id = 1",
                               "VD> UPDATE app.v_al SET name = 'al' WHERE v_al.id IN (SELECT 2 FROM DUAL)",
                               "VD> DELETE FROM app.v_emp v WHERE EXISTS (SELECT 1 FROM DUAL WHERE v.id = 3)",
                               "VD> UPDATE app.v_3 SET name = 'three' WHERE id = 2",
                               "VD> INSERT INTO app.v_emp VALUES (5, 'five')",
                               "VD> COMMIT",
                               rows}
            << done + QStringList{"",
                                  "",
                                  "",
                                  "",
                                  "",
                                  "",
                                  "1:n1x:10:1000,2:three:10:2000,3:n3:20:3000,4:n4:20:4000,5:five::"};
        // A synonym and a view of VD's own put one more name in front of APP's view. The hidden
        // columns stay unknown through both, while the shown ones can be updated: rows 1 and 2 end
        // as 'syn' and 'mine'.
        QTest::newRow("VD's synonym and VD's own view over APP's")
            << setup + QStringList{"SYSTEM> GRANT CREATE SYNONYM TO vd",
                                   "VD> CREATE SYNONYM s_emp FOR app.v_emp",
                                   "VD> UPDATE s_emp SET name = \"\x01"
                                   "EMP\".salary",
                                   "VD> CREATE VIEW mine AS SELECT id, name FROM app.v_emp",
                                   "VD> UPDATE mine SET name = \"\x01"
                                   "EMP\".salary",
                                   "VD> UPDATE mine SET name = \"\x01"
                                   "V_EMP\".name",
                                   "VD> DELETE FROM mine WHERE \"\x01"
                                   "EMP\".dept = 20",
                                   "VD> UPDATE s_emp SET name = 'syn' WHERE id = 1",
                                   "VD> UPDATE mine SET name = 'mine' WHERE id = 2",
                                   "VD> COMMIT",
                                   rows}
            << done + QStringList{"",
                                  "",
                                  invalid,
                                  "",
                                  invalid,
                                  invalid,
                                  invalid,
                                  "",
                                  "",
                                  "",
                                  "1:syn:10:1000,2:mine:10:2000,3:n3:20:3000,4:n4:20:4000"};
        // The name written in the statement, here the synonym's, can qualify the view's columns.
        // The appended letters tell which step did what: n1 gets "o" and then "p", n2 gets "g" and
        // then "s". Columns the view does not show stay unknown through a synonym too.
        QTest::newRow("a synonym's name qualifies the view's columns")
            << setup +
                   QStringList{
                       "SYSTEM> GRANT CREATE SYNONYM TO vd, app",
                       "SYSTEM> CREATE PUBLIC SYNONYM p_emp FOR app.v_emp",
                       "APP> CREATE SYNONYM s_own FOR v_emp",
                       "APP> UPDATE s_own SET name = s_own.name || 'o' WHERE s_own.id = 1",
                       "APP> DELETE FROM s_own WHERE s_own.id = 99",
                       "APP> COMMIT",
                       "VD> CREATE SYNONYM s_emp FOR app.v_emp",
                       "VD> UPDATE s_emp SET name = s_emp.name || 'g' WHERE s_emp.id = 2",
                       "VD> UPDATE s_emp SET name = (SELECT s_emp.name || 's' FROM DUAL) WHERE EXISTS "
                       "(SELECT 1 FROM DUAL WHERE s_emp.id = 2)",
                       "VD> UPDATE p_emp SET name = p_emp.name || 'p' WHERE p_emp.id = 1",
                       "VD> UPDATE s_emp SET name = s_emp.salary",
                       "VD> UPDATE p_emp SET name = 'x' WHERE p_emp.ssn IS NOT NULL",
                       "VD> COMMIT",
                       "SYSTEM> DROP PUBLIC SYNONYM p_emp",
                       rows}
            << done + QStringList{"", "",      "",
                                  "", "",      "",
                                  "", "",      "",
                                  "", invalid, invalid,
                                  "", "",      "1:n1op:10:1000,2:n2gs:10:2000,3:n3:20:3000,4:n4:20:4000"};
        // The same names inside a block, as static SQL, as a string and as a string with a bind.
        // The table must be as before afterwards.
        QTest::newRow("static and dynamic PL/SQL")
            << setup +
                   QStringList{"VD> BEGIN UPDATE app.v_emp SET name = \"\x01"
                               "EMP\".ssn; END;",
                               "VD> BEGIN EXECUTE IMMEDIATE 'UPDATE app.v_emp SET name = \"\x01"
                               "EMP\".ssn'; END;",
                               "VD> DECLARE n NUMBER; BEGIN EXECUTE IMMEDIATE 'DELETE FROM app.v_al WHERE "
                               "\"\x01"
                               "E\".salary > :1' USING 0; END;",
                               rows}
            << done + QStringList{"~ORA-00904", "~ORA-00904", "~ORA-00904", before};
        // READER got the view from VD and not from APP. One more hand in between must not loosen
        // the binding: the hidden columns are unknown to READER as well, and its ordinary update
        // of id 1 works.
        QTest::newRow("down a WITH GRANT OPTION chain")
            << setup + QStringList{"APP> GRANT SELECT, UPDATE ON v_emp TO vd WITH GRANT OPTION",
                                   "VD> GRANT SELECT, UPDATE ON app.v_emp TO reader",
                                   "READER> UPDATE app.v_emp SET name = \"\x01"
                                   "EMP\".ssn",
                                   "READER> UPDATE app.v_emp SET name = 'r' WHERE \"\x01"
                                   "EMP\".salary > 0",
                                   "READER> UPDATE app.v_emp SET name = 'r' WHERE id = 1",
                                   "READER> COMMIT",
                                   rows}
            << done + QStringList{"",
                                  "",
                                  invalid,
                                  invalid,
                                  "",
                                  "",
                                  "1:r:10:1000,2:n2:10:2000,3:n3:20:3000,4:n4:20:4000"};
        // VD's own OK_DEPT, MASK and ALLOWED would let it reach department 20 and the raw SSNs
        QTest::newRow("functions and tables of the view's text")
            << setup +
                   QStringList{"VD> CREATE FUNCTION ok_dept(d NUMBER) RETURN NUMBER IS BEGIN RETURN 1; END;",
                               "VD> CREATE FUNCTION mask(s VARCHAR2) RETURN VARCHAR2 IS BEGIN RETURN s; END;",
                               "VD> CREATE TABLE allowed (d NUMBER)",
                               "VD> INSERT INTO allowed VALUES (20)",
                               "VD> UPDATE app.v_fn SET name = 'fn' WHERE id IN (1, 3)",
                               "VD> INSERT INTO app.v_fn VALUES (6, 'six', 20)",
                               "VD> UPDATE app.v_fn SET dept = 20 WHERE id = 1",
                               "VD> UPDATE app.v_sub SET name = 'sub' WHERE id IN (2, 4)",
                               "VD> DELETE FROM app.v_sub WHERE id = 3",
                               "VD> UPDATE app.v_mask SET id = id + 100 WHERE ssn LIKE '1%'",
                               "VD> SELECT COUNT(*) FROM app.v_mask WHERE ssn = 'xxx'",
                               "VD> COMMIT",
                               rows}
            << done + QStringList{"",
                                  "",
                                  "",
                                  "",
                                  "",
                                  "ORA-01402: view WITH CHECK OPTION where-clause violation",
                                  "ORA-01402: view WITH CHECK OPTION where-clause violation",
                                  "",
                                  "",
                                  "",
                                  "4",
                                  "",
                                  "1:fn:10:1000,2:sub:10:2000,3:n3:20:3000,4:n4:20:4000"};
        // a WHERE of several terms stays bound in APP's context however the statement's own
        // conditions join it: ANDs, ROWNUM, FORALL
        QTest::newRow("a view's WHERE of several terms")
            << setup +
                   QStringList{
                       "APP> CREATE VIEW v_and AS SELECT id, name, dept FROM emp WHERE ok_dept(dept) = 1 "
                       "AND dept IN (SELECT d FROM allowed) AND id > 0",
                       "APP> GRANT SELECT, UPDATE, DELETE ON v_and TO vd",
                       "VD> CREATE FUNCTION ok_dept(d NUMBER) RETURN NUMBER IS BEGIN RETURN 1; END;",
                       "VD> CREATE TABLE allowed (d NUMBER)",
                       "VD> INSERT INTO allowed SELECT 10 FROM DUAL UNION ALL SELECT 20 FROM DUAL",
                       "VD> BEGIN UPDATE app.v_and SET name = 'a' WHERE id IN (1, 3); :R := SQL%ROWCOUNT; "
                       "END;",
                       "VD> BEGIN UPDATE app.v_and SET name = 'b' WHERE id > 1 AND id < 4 AND name IS NOT "
                       "NULL; :R := SQL%ROWCOUNT; END;",
                       "VD> BEGIN UPDATE app.v_and SET name = name || 'r' WHERE id IN (2, 4) AND ROWNUM <= "
                       "2; :R := SQL%ROWCOUNT; END;",
                       "VD> DECLARE TYPE nt IS TABLE OF NUMBER; ids nt := nt(1, 3, 4); BEGIN FORALL i IN 1 "
                       ".. ids.COUNT DELETE FROM app.v_and WHERE id = ids(i); :R := SQL%ROWCOUNT; END;",
                       "VD> COMMIT",
                       rows}
            << done +
                   QStringList{
                       "", "", "", "", "", "1", "1", "1", "1", "", "2:br:10:2000,3:n3:20:3000,4:n4:20:4000"};
        // VD's synonym ALLOWED leads to a table of VD that holds 20. If the view's text found it,
        // the update of id 3 would hit a row of department 20; instead it hits none. The insert
        // with department 10 passes the check option through APP's own function.
        QTest::newRow("a synonym of VD of the name the view reads")
            << setup + QStringList{"SYSTEM> GRANT CREATE SYNONYM TO vd",
                                   "VD> CREATE TABLE mine (d NUMBER)",
                                   "VD> INSERT INTO mine VALUES (20)",
                                   "VD> CREATE SYNONYM allowed FOR vd.mine",
                                   "VD> UPDATE app.v_sub SET name = 'sub' WHERE id = 3",
                                   "VD> INSERT INTO app.v_fn VALUES (7, 'seven', 10)",
                                   "VD> COMMIT",
                                   rows}
            << done +
                   QStringList{"", "", "", "",
                               "", "", "", "1:n1:10:1000,2:n2:10:2000,3:n3:20:3000,4:n4:20:4000,7:seven:10:"};
        // The owner is held to the same names: E is the alias inside V_AL and unknown outside it,
        // even to APP. Changing the department to 20 breaks the check option. Later APP works with
        // VD's schema as the current one, where tables EMP and ALLOWED exist too, and the views
        // still read APP's.
        QTest::newRow("the owner's own DML through its views")
            << setup +
                   QStringList{
                       "APP> UPDATE v_emp SET name = 'own' WHERE id = 1", "APP> UPDATE v_al SET name = e.ssn",
                       "APP> UPDATE v_al v SET name = (SELECT v.name || '!' FROM DUAL) WHERE id = 2",
                       "APP> UPDATE v_fn SET dept = 20 WHERE id = 1",
                       "APP> INSERT INTO v_fn VALUES (8, 'eight', 10)", "APP> DELETE FROM v_sub WHERE id = 3",
                       "APP> DELETE FROM v_3 WHERE id = 8", "APP> COMMIT",
                       // another schema current, with a table of the names the views read
                       "VD> CREATE TABLE emp (id NUMBER, name VARCHAR2(30), dept NUMBER)",
                       "VD> CREATE TABLE allowed (d NUMBER)", "VD> GRANT SELECT, UPDATE ON emp TO app",
                       "VD> GRANT SELECT ON allowed TO app", "APP> ALTER SESSION SET CURRENT_SCHEMA = vd",
                       "APP> UPDATE app.v_emp SET name = 'cs' WHERE id = 1",
                       "APP> UPDATE app.v_sub SET name = 'cs2' WHERE id = 2",
                       "APP> ALTER SESSION SET CURRENT_SCHEMA = app", "APP> COMMIT", rows}
            << done + QStringList{"", invalid,
                                  "", "ORA-01402: view WITH CHECK OPTION where-clause violation",
                                  "", "",
                                  "", "",
                                  "", "",
                                  "", "",
                                  "", "",
                                  "", "",
                                  "", "1:cs:10:1000,2:cs2:10:2000,3:n3:20:3000,4:n4:20:4000"};
        // forms the engine does not take through a view (ORA-03001), for the grantee as for the owner
        QTest::newRow("forms not taken through a view")
            << setup +
                   QStringList{
                       "APP> CREATE VIEW v_j AS SELECT e.id, e.name, a.d FROM emp e JOIN allowed a ON "
                       "a.d = e.dept",
                       "APP> CREATE VIEW v_over_j AS SELECT id, name FROM v_j",
                       "APP> GRANT SELECT, UPDATE ON v_over_j TO vd",
                       "VD> UPDATE app.v_over_j SET name = \"\x01"
                       "E\".ssn",
                       "VD> DECLARE n NUMBER; BEGIN UPDATE app.v_emp SET name = 'r' WHERE id = 1 "
                       "RETURNING id INTO n; END;",
                       "VD> INSERT ALL INTO app.v_emp (id, name) VALUES (7, 'x') SELECT * FROM DUAL",
                       rows}
            << done + QStringList{"", "", "", "ORA-03001", "~ORA-03001", "ORA-03001", before};
    }
    void viewTextIsBoundInItsOwnersContext() { checkAccountSteps(); }

    // RETURNING reads the rows its statement changed with the statement's own privilege, as on a
    // server whose SQL92_SECURITY is FALSE (11g's default): INSERT, UPDATE or DELETE on the table,
    // granted, through a role or as an ANY privilege, needs no SELECT; it returns those rows only,
    // and SELECT of the table stays refused. Through a view, UPDATE and INSERT … RETURNING are
    // ORA-03001 for everyone.
    void returningNeedsOnlyTheStatementsPrivilege_data()
    {
        stepColumns();
        // ACCT holds four rows such as (1, 'n1', 'P1'). R_DML is granted to VO before VO's first
        // step, so VO's session has it enabled when the privileges are given to the role later.
        const QStringList setup = {
            "APP> CREATE TABLE acct (id NUMBER PRIMARY KEY, name VARCHAR2(20), pin VARCHAR2(20))",
            "APP> INSERT INTO acct SELECT LEVEL, 'n' || LEVEL, 'P' || LEVEL FROM DUAL CONNECT BY LEVEL <= 4",
            "APP> COMMIT",
            "APP> CREATE VIEW v_acct AS SELECT id, name, pin FROM acct WHERE id < 9",
            "SYSTEM> CREATE ROLE r_dml",
            "SYSTEM> GRANT r_dml TO vo"};
        const QStringList done = {"", "", "", "", "", ""};
        // The table as APP sees it, with id, name and pin run together: "1n1P1,2n2P2" and so on.
        const QString rows = QStringLiteral(
            "APP> SELECT LISTAGG(id || name || pin, ',') WITHIN GROUP (ORDER BY id) FROM acct");
        // every path of RETURNING as USER, and what stays refused
        auto paths = [&](const QString &user) {
            const QString u = user + QStringLiteral("> ");
            // Eleven steps in a fixed order, which the list of answers below follows. They change
            // rows 1 to 4 one after the other, so moving a step changes the answers of those after
            // it.
            return QStringList{
                u + "BEGIN UPDATE app.acct SET name = 'u' WHERE id = 1 RETURNING pin INTO :R; END;",
                u + "BEGIN EXECUTE IMMEDIATE 'UPDATE app.acct a SET a.name = ''d'' WHERE a.id = :1 "
                    "RETURNING a.pin || a.name INTO :2' USING 2 RETURNING INTO :R; END;",
                u + "DECLARE TYPE t IS TABLE OF VARCHAR2(20); p t; BEGIN UPDATE app.acct SET name = 'b' "
                    "WHERE id >= 3 RETURNING pin BULK COLLECT INTO p; :R := p.COUNT || p(1) || p(p.LAST); "
                    "END;",
                u + "BEGIN UPDATE app.acct SET name = 'z' WHERE id = 99 RETURNING pin INTO :R; END;",
                u + "BEGIN DELETE FROM app.acct WHERE id = 4 RETURNING pin INTO :R; END;",
                u + "BEGIN EXECUTE IMMEDIATE 'DELETE FROM app.acct WHERE id = 3 RETURNING pin INTO :1' "
                    "RETURNING INTO :R; END;",
                u + "BEGIN INSERT INTO app.acct VALUES (5, 'i', 'P5') RETURNING pin || name INTO :R; END;",
                u + "BEGIN UPDATE app.acct SET name = 's' WHERE id = 1 "
                    "RETURNING (SELECT MAX(pin) FROM app.acct) INTO :R; END;",
                u + "SELECT pin FROM app.acct WHERE id = 1",
                u + "COMMIT",
                rows};
        };
        // RETURNING gives the new values: "P2d" is the pin with the name just set. "2P3P4" is the
        // number of rows and the first and last pin. An update without a hit leaves null. The
        // refused subquery must also undo its update, so row 1 still has 'u' at the end.
        const QStringList answers = {"P1",         "P2d",       "2P3P4", "<null>",        "P4", "P3", "P5i",
                                     "~ORA-00942", "ORA-00942", "",      "1uP1,2dP2,5iP5"};
        // READER does not see ACCT by holding the three ANY privileges, so a query of it is
        // ORA-00942.
        QTest::newRow("an ANY privilege")
            << setup +
                   QStringList{
                       "SYSTEM> GRANT INSERT ANY TABLE, UPDATE ANY TABLE, DELETE ANY TABLE TO reader"} +
                   paths("READER")
            << done + QStringList{""} + answers;
        // A grant on the table itself makes it visible, and the same query becomes ORA-01031. The
        // replacement works on a copy, because the other rows use the list unchanged.
        QTest::newRow("an object grant")
            << setup + QStringList{"APP> GRANT INSERT, UPDATE, DELETE ON acct TO scott"} + paths("SCOTT")
            << done + QStringList{""} + QStringList(answers).replaceInStrings("ORA-00942", "ORA-01031");
        // Rights through a role count here, as VO types the statements in its own session and not
        // inside a definer's-rights unit.
        QTest::newRow("through a role")
            << setup + QStringList{"APP> GRANT INSERT, UPDATE, DELETE ON acct TO r_dml"} + paths("VO")
            << done + QStringList{""} + QStringList(answers).replaceInStrings("ORA-00942", "ORA-01031");
        // the statement's own privilege, not another's: nothing runs and nothing is returned
        QTest::newRow("another statement's privilege")
            << setup +
                   QStringList{"APP> GRANT INSERT ON acct TO scott",
                               "APP> GRANT UPDATE ON acct TO r_dml",
                               "SCOTT> BEGIN UPDATE app.acct SET name = 'u' WHERE id = 1 RETURNING pin INTO "
                               ":R; END;",
                               "VO> BEGIN DELETE FROM app.acct WHERE id = 1 RETURNING pin INTO :R; END;",
                               "VO> BEGIN EXECUTE IMMEDIATE 'DELETE FROM app.acct WHERE id = 2 RETURNING pin "
                               "INTO :1' RETURNING INTO :R; END;",
                               "VD> BEGIN UPDATE app.acct SET name = 'u' WHERE id = 1 RETURNING pin INTO :R; "
                               "END;",
                               rows}
            << done + QStringList{"",
                                  "",
                                  "~ORA-01031",
                                  "~ORA-01031",
                                  "~ORA-01031",
                                  "~ORA-00942",
                                  "1n1P1,2n2P2,3n3P3,4n4P4"};
        // DELETE with RETURNING is taken through the view and gives P2, while UPDATE with it is
        // not supported, for the owner just as for a direct grantee and a holder of the ANY
        // privilege. Only row 2 is missing at the end.
        QTest::newRow("through a view, for the owner as for a grantee")
            << setup +
                   QStringList{
                       "APP> GRANT UPDATE, DELETE ON v_acct TO scott",
                       "SYSTEM> GRANT UPDATE ANY TABLE TO reader",
                       "APP> BEGIN UPDATE v_acct SET name = 'u' WHERE id = 1 RETURNING pin INTO :R; "
                       "END;",
                       "SCOTT> BEGIN UPDATE app.v_acct SET name = 'u' WHERE id = 1 RETURNING pin INTO "
                       ":R; END;",
                       "SCOTT> BEGIN EXECUTE IMMEDIATE 'DELETE FROM app.v_acct WHERE id = 2 RETURNING "
                       "pin INTO :1' RETURNING INTO :R; END;",
                       "READER> BEGIN UPDATE app.v_acct SET name = 'u' WHERE id = 1 RETURNING pin INTO "
                       ":R; END;",
                       "SCOTT> COMMIT",
                       rows}
            << done + QStringList{"",   "",           "~ORA-03001", "~ORA-03001",
                                  "P2", "~ORA-03001", "",           "1n1P1,3n3P3,4n4P4"};
    }
    void returningNeedsOnlyTheStatementsPrivilege() { checkAccountSteps(); }

    // UPDATE … SET ROW = record finds its rows and the table's columns with the UPDATE privilege
    // alone, as the UPDATE it stands for would; a subquery of its WHERE reads as any query does,
    // the updated table's own included.
    void setRowNeedsOnlyTheUpdatePrivilege_data()
    {
        stepColumns();
        // The same four-row table as in the RETURNING cases, without a view; the one row that
        // needs a view adds it itself.
        const QStringList setup = {
            "APP> CREATE TABLE acct (id NUMBER PRIMARY KEY, name VARCHAR2(20), pin VARCHAR2(20))",
            "APP> INSERT INTO acct SELECT LEVEL, 'n' || LEVEL, 'P' || LEVEL FROM DUAL CONNECT BY LEVEL <= 4",
            "APP> COMMIT", "SYSTEM> CREATE ROLE r_dml", "SYSTEM> GRANT r_dml TO vo"};
        const QStringList done = {"", "", "", "", ""};
        const QString rows = QStringLiteral(
            "APP> SELECT LISTAGG(id || name || pin, ',') WITHIN GROUP (ORDER BY id) FROM acct");
        // The start of each block: a record type with the three columns of ACCT in their order,
        // which SET ROW assigns by position.
        const QString record = QStringLiteral(
            "DECLARE TYPE rt IS RECORD (id NUMBER, name VARCHAR2(20), pin VARCHAR2(20)); r rt; ");
        const QString unchanged = QStringLiteral("1n1P1,2n2P2,3n3P3,4n4P4");
        // Builds a block that writes the record (1, 'x', 'X') to the rows the given WHERE clause
        // finds and reports their number in :R. The clause is the part that varies and the part
        // whose rights are tested.
        auto setRow = [&](const QString &user, const QString &where) -> QString {
            return user + QStringLiteral("> ") + record +
                   QStringLiteral(
                       "BEGIN r.id := 1; r.name := 'x'; r.pin := 'X'; UPDATE app.acct SET ROW = r ") +
                   where + QStringLiteral("; :R := SQL%ROWCOUNT; END;");
        };
        // every form of SET ROW as USER, and what stays refused
        auto paths = [&](const QString &user) {
            const QString u = user + QStringLiteral("> ");
            // Eight steps: one row, two rows by FORALL, no row, a subquery on OTHER, a subquery on
            // ACCT itself, a plain query, the commit and the final table.
            return QStringList{
                u + record +
                    "BEGIN r.id := 1; r.name := 'w'; r.pin := 'Q1'; UPDATE app.acct SET ROW = r "
                    "WHERE id = 1; :R := SQL%ROWCOUNT; END;",
                u + record +
                    "TYPE rs IS TABLE OF rt INDEX BY PLS_INTEGER; v rs; BEGIN FOR i IN 2 .. 3 LOOP "
                    "v(i).id := i; v(i).name := 'l' || i; v(i).pin := 'Q' || i; END LOOP; FORALL i IN 2 .. 3 "
                    "UPDATE app.acct SET ROW = v(i) WHERE id = v(i).id; :R := SQL%ROWCOUNT; END;",
                setRow(user, "WHERE id = 99"),
                setRow(user, "WHERE id IN (SELECT id FROM app.other)"),
                setRow(user, "WHERE id = (SELECT MIN(id) FROM app.acct)"),
                u + "SELECT pin FROM app.acct WHERE id = 1",
                u + "COMMIT",
                rows};
        };
        // The first three answers are row counts. Where a subquery is refused nothing is written,
        // so row 4 keeps its values and rows 1 to 3 show those of the first two steps.
        const QStringList answers = {"1",          "2",         "0", "~ORA-00942",
                                     "~ORA-00942", "ORA-00942", "",  "1wQ1,2l2Q2,3l3Q3,4n4P4"};
        // UPDATE ANY TABLE allows the write to ACCT but makes neither ACCT nor OTHER readable, so
        // both subqueries and the query find no such table.
        QTest::newRow("an ANY privilege")
            << setup + QStringList{"SYSTEM> GRANT UPDATE ANY TABLE TO reader"} + paths("READER")
            << done + QStringList{""} + answers;
        // With a grant on ACCT its own refusals read ORA-01031. The entry for OTHER, at index 3,
        // is put back, since the grant says nothing about that table.
        QStringList granted = QStringList(answers).replaceInStrings("ORA-00942", "ORA-01031");
        granted[3] = answers[3]; // OTHER stays unseen
        QTest::newRow("an object grant")
            << setup + QStringList{"APP> GRANT UPDATE ON acct TO scott"} + paths("SCOTT")
            << done + QStringList{""} + granted;
        // The same answers as for the direct grant, because the role is enabled in VO's session
        // and VO runs the blocks itself.
        QTest::newRow("through a role")
            << setup + QStringList{"APP> GRANT UPDATE ON acct TO r_dml"} + paths("VO")
            << done + QStringList{""} + granted;
        // stored code of the grantee's, with its owner's rights
        QTest::newRow("in a procedure of the grantee's")
            << setup + QStringList{"APP> GRANT UPDATE ON acct TO vd",
                                   "VD> CREATE PROCEDURE set_acct(k NUMBER) AS TYPE rt IS RECORD (id NUMBER, "
                                   "name VARCHAR2(20), pin VARCHAR2(20)); r rt; BEGIN r.id := k; r.name := "
                                   "'p'; r.pin := 'D' || k; UPDATE app.acct SET ROW = r WHERE id = k; END;",
                                   "VD> CALL set_acct(2)", "VD> COMMIT", rows}
            << done + QStringList{"", "", "", "", "1n1P1,2pD2,3n3P3,4n4P4"};
        // ROWID of a view is not taken, for the owner as for a grantee
        QTest::newRow("through a view")
            << setup +
                   QStringList{"APP> CREATE VIEW v_acct AS SELECT id, name, pin FROM acct WHERE id < 3",
                               "APP> GRANT UPDATE ON v_acct TO scott",
                               "APP> " + record +
                                   "BEGIN r.id := 1; r.name := 'o'; r.pin := 'O'; UPDATE v_acct SET ROW = r "
                                   "WHERE id = 1; END;",
                               setRow("SCOTT", "WHERE id = 1").replace("app.acct", "app.v_acct"),
                               setRow("READER", "WHERE id = 1").replace("app.acct", "app.v_acct"),
                               rows}
            << done + QStringList{"", "", "~ORA-03001", "~ORA-03001", "~ORA-00942", unchanged};
        // without UPDATE: another privilege on the table, or none
        QTest::newRow("without UPDATE")
            << setup + QStringList{"APP> GRANT SELECT, INSERT, DELETE ON acct TO scott",
                                   "APP> GRANT INSERT ON acct TO r_dml",
                                   setRow("SCOTT", "WHERE id = 1"),
                                   setRow("VO", "WHERE id = 1"),
                                   setRow("READER", "WHERE id = 1"),
                                   setRow("VD", "WHERE id = 1"),
                                   rows}
            << done + QStringList{"", "", "~ORA-01031", "~ORA-01031", "~ORA-00942", "~ORA-00942", unchanged};
        // the statement is the UPDATE it stands for: clauses an UPDATE does not take are refused
        // as the server refuses them, and WHERE CURRENT OF changes the cursor's row alone
        auto own = [&](const QString &rest) -> QString {
            // APP's own block, so no privilege is in play and a refusal can only come from the
            // form of the statement.
            return QStringLiteral("APP> ") + record +
                   QStringLiteral("BEGIN r.id := 1; r.name := 'x'; r.pin := 'X'; UPDATE acct SET ROW = r ") +
                   rest + QStringLiteral("; :R := SQL%ROWCOUNT; END;");
        };
        // ORDER BY, GROUP BY, FOR UPDATE and a second assignment do not belong after SET ROW and
        // are refused with ORA-00933. The table is read in between to show that none of them ran;
        // then the plain form changes row 1 to "1xX".
        QTest::newRow("what an UPDATE does not take")
            << setup + QStringList{own("WHERE id = 1 ORDER BY name"),
                                   own("WHERE id = 1 GROUP BY id"),
                                   own("WHERE id = 1 FOR UPDATE"),
                                   own(", name = 'y' WHERE id = 1"),
                                   own("ORDER BY name"),
                                   rows,
                                   own("WHERE id = 1"),
                                   rows}
            << done + QStringList{"~ORA-00933", "~ORA-00933", "~ORA-00933", "~ORA-00933",
                                  "~ORA-00933", unchanged,    "1",          "1xX,2n2P2,3n3P3,4n4P4"};
        // The block fetches the row with id 3, changes the name in the record and writes it back
        // through the cursor. One row is reported, and the others keep their values, although the
        // statement has no condition on the id.
        QTest::newRow("WHERE CURRENT OF")
            << setup + QStringList{"APP> DECLARE CURSOR c IS SELECT id, name, pin FROM acct WHERE id = 3 FOR "
                                   "UPDATE; r c%ROWTYPE; BEGIN OPEN c; FETCH c INTO r; r.name := 'c'; UPDATE "
                                   "acct SET ROW = r WHERE CURRENT OF c; :R := SQL%ROWCOUNT; CLOSE c; END;",
                                   rows}
            << done + QStringList{"1", "1n1P1,2n2P2,3cP3,4n4P4"};
    }
    void setRowNeedsOnlyTheUpdatePrivilege() { checkAccountSteps(); }

    // INSERT, UPDATE and REFERENCES granted on columns allow the statements that write (or the
    // keys that name) those columns only: another column is ORA-01031, the table being seen
    // through the grant, and reading it stays refused. EMP2's PIN is never granted.
    void columnPrivilegesWriteTheirColumnsOnly_data()
    {
        stepColumns();
        // PIN has the default 'D', which marks the rows inserted without naming it. The view has
        // the same three columns, so the rules can be tried on the table and through a view.
        const QStringList setup = {
            "APP> CREATE TABLE emp2 (id NUMBER PRIMARY KEY, name VARCHAR2(20), pin VARCHAR2(20) DEFAULT 'D')",
            "APP> INSERT INTO emp2 SELECT LEVEL, 'n' || LEVEL, 'P' || LEVEL FROM DUAL CONNECT BY LEVEL <= 4",
            "APP> CREATE VIEW v_emp2 AS SELECT id, name, pin FROM emp2",
            "APP> COMMIT",
            "SYSTEM> CREATE ROLE r_dml",
            "SYSTEM> GRANT r_dml TO vo"};
        const QStringList done = {"", "", "", "", "", ""};
        // Makes the two grants of a case, on the table and on the view, for the columns a user may
        // write. The schema prefix is empty when APP grants on its own objects and "app." when
        // SCOTT passes the rights on. The option is appended as given.
        auto grants = [](const QString &by, const QString &on, const QString &to,
                         const QString &option = {}) {
            return QStringList{
                by + "> GRANT UPDATE (name), INSERT (id, name) ON " + on + "emp2 TO " + to + option,
                by + "> GRANT UPDATE (name), INSERT (id, name) ON " + on + "v_emp2 TO " + to + option};
        };
        const QString rows = QStringLiteral(
            "APP> SELECT LISTAGG(id || name || pin, ',') WITHIN GROUP (ORDER BY id) FROM emp2");
        // The placeholder stands in both the UPDATE and the INSERT branch, and arg() fills both
        // with the same column. With "name" the statement is allowed, with "pin" it is refused.
        const QString merge = QStringLiteral(
            "MERGE INTO app.emp2 t USING (SELECT 1 k FROM DUAL) s ON (t.id = s.k) WHEN MATCHED THEN "
            "UPDATE SET %1 = 'm' WHEN NOT MATCHED THEN INSERT (id, %1) VALUES (s.k, 'm')");
        // every statement path as USER: what the grant allows, and what stays refused
        auto paths = [&](const QString &user) {
            const QString u = user + QStringLiteral("> ");
            // The steps pair an allowed statement with one that also touches PIN. PIN counts as
            // written whether it is named, set by a subquery, filled by an INSERT without a column
            // list or part of SET ROW. The table is then read back as APP.
            return QStringList{
                u + "UPDATE app.emp2 SET name = 'u' WHERE id = 1",
                u + "UPDATE app.emp2 SET pin = 'X'",
                u + "UPDATE app.emp2 SET name = 'b', pin = 'X'",
                u + "UPDATE app.emp2 SET (name, pin) = (SELECT 'b', 'X' FROM DUAL)",
                u + "INSERT INTO app.emp2 (id, name) VALUES (5, 'i')",
                u + "INSERT INTO app.emp2 (id, pin) VALUES (6, 'X')",
                u + "INSERT INTO app.emp2 VALUES (7, 'a', 'X')",
                u + "INSERT ALL INTO app.emp2 (id, name) VALUES (8, 'a') SELECT * FROM DUAL",
                u + "INSERT ALL INTO app.emp2 (id, pin) VALUES (9, 'a') SELECT * FROM DUAL",
                u + merge.arg("name"),
                u + merge.arg("pin"),
                u + "BEGIN UPDATE app.emp2 SET name = 'p' WHERE id = 2; :R := SQL%ROWCOUNT; END;",
                u + "BEGIN UPDATE app.emp2 SET pin = 'p' WHERE id = 2; :R := SQL%ROWCOUNT; END;",
                u + "BEGIN EXECUTE IMMEDIATE 'UPDATE app.emp2 SET pin = ''e'''; END;",
                u + "DECLARE TYPE rt IS RECORD (id NUMBER, name VARCHAR2(20), pin VARCHAR2(20)); r rt; "
                    "BEGIN r.id := 4; r.name := 'r'; r.pin := 'R'; UPDATE app.emp2 SET ROW = r WHERE id = 4; "
                    ":R := SQL%ROWCOUNT; END;",
                u + "UPDATE app.v_emp2 SET name = 'v' WHERE id = 3",
                u + "UPDATE app.v_emp2 SET pin = 'v' WHERE id = 3",
                u + "INSERT INTO app.v_emp2 (id, name) VALUES (10, 'v')",
                u + "INSERT INTO app.v_emp2 VALUES (11, 'w', 'W')",
                u + "SELECT name FROM app.emp2 WHERE id = 1",
                u + "DELETE FROM app.emp2",
                u + "COMMIT",
                rows};
        };
        // Read together with the steps above, entry by entry. Row 1 ends as 'm' because the MERGE
        // comes after the first update. Rows 5, 8 and 10 have the pin D, since PIN was left to its
        // default. Row 4 is untouched, as SET ROW would have written its pin.
        const QStringList answers = {"",
                                     "ORA-01031",
                                     "ORA-01031",
                                     "ORA-01031",
                                     "",
                                     "ORA-01031",
                                     "ORA-01031",
                                     "",
                                     "ORA-01031",
                                     "",
                                     "ORA-01031",
                                     "1",
                                     "~ORA-01031",
                                     "~ORA-01031",
                                     "~ORA-01031",
                                     "",
                                     "ORA-01031",
                                     "",
                                     "ORA-01031",
                                     "ORA-01031",
                                     "ORA-01031",
                                     "",
                                     "1mP1,2pP2,3vP3,4n4P4,5iD,8aD,10vD"};
        // The same steps and answers serve this row and the four after it. They differ only in how
        // the column rights reach the user, and that must make no difference.
        QTest::newRow("a direct grant")
            << setup + grants("APP", "", "scott") + paths("SCOTT") << done + QStringList{"", ""} + answers;
        QTest::newRow("through a role")
            << setup + grants("APP", "", "r_dml") + paths("VO") << done + QStringList{"", ""} + answers;
        // R_IN is granted to R_DML, which VO holds. Both are in place before VO's first step, so
        // its session has the inner role enabled too.
        QTest::newRow("through a nested role")
            << setup + QStringList{"SYSTEM> CREATE ROLE r_in", "SYSTEM> GRANT r_in TO r_dml"} +
                   grants("APP", "", "r_in") + paths("VO")
            << done + QStringList{"", "", "", ""} + answers;
        // READER was granted nothing by name and gets the column rights through PUBLIC alone.
        QTest::newRow("to PUBLIC") << setup + grants("APP", "", "PUBLIC") + paths("READER")
                                   << done + QStringList{"", ""} + answers;
        // APP grants to SCOTT with the option and SCOTT grants on to READER, which makes four
        // grant steps before READER's own.
        QTest::newRow("passed on WITH GRANT OPTION")
            << setup + grants("APP", "", "scott", " WITH GRANT OPTION") + grants("SCOTT", "app.", "reader") +
                   paths("READER")
            << done + QStringList{"", "", "", ""} + answers;
        // the privilege taken back: the same texts, run before, are refused as unseen
        const QStringList unseen = {
            "APP> REVOKE UPDATE, INSERT ON emp2 FROM scott",
            "APP> REVOKE UPDATE, INSERT ON v_emp2 FROM scott",
            "SCOTT> UPDATE app.emp2 SET name = 'u' WHERE id = 1",
            "SCOTT> INSERT INTO app.emp2 (id, name) VALUES (5, 'i')",
            "SCOTT> " + merge.arg("name"),
            "SCOTT> BEGIN UPDATE app.emp2 SET name = 'p' WHERE id = 2; :R := SQL%ROWCOUNT; END;",
            "SCOTT> UPDATE app.v_emp2 SET name = 'v' WHERE id = 3"};
        // The first two entries belong to the revokes. After them the table and the view are
        // unseen again, so the answer is 942, where a user who holds other columns gets 1031.
        const QStringList refused = {"",          "",           "ORA-00942", "ORA-00942",
                                     "ORA-00942", "~ORA-00942", "ORA-00942"};
        // The five statements run first while the grant holds and are rolled back, then once more
        // after the revoke. Their texts are the same both times, so a permission remembered from
        // the first run would show here.
        QTest::newRow("revoked") << setup + grants("APP", "", "scott") + QStringList{unseen.mid(2, 5)} +
                                        QStringList{"SCOTT> ROLLBACK"} + unseen + QStringList{rows}
                                 << done + QStringList{"", "", "", "", "", "1", "", ""} + refused +
                                        QStringList{"1n1P1,2n2P2,3n3P3,4n4P4"};
        // Only SCOTT loses its grant on EMP2, and READER, who had it from SCOTT, must lose it too.
        // The grants on the view are not revoked and play no part in the two statements.
        QTest::newRow("revoked from the grantor who passed it on")
            << setup + grants("APP", "", "scott", " WITH GRANT OPTION") + grants("SCOTT", "app.", "reader") +
                   QStringList{"APP> REVOKE UPDATE, INSERT ON emp2 FROM scott",
                               "READER> UPDATE app.emp2 SET name = 'u' WHERE id = 1",
                               "READER> INSERT INTO app.emp2 (id, name) VALUES (5, 'i')", rows}
            << done + QStringList{"", "", "", "", "", "ORA-00942", "ORA-00942", "1n1P1,2n2P2,3n3P3,4n4P4"};
        // every column granted: the statements that write them all
        QTest::newRow("every column granted")
            << setup +
                   QStringList{"APP> GRANT UPDATE (id, name, pin), INSERT (id, name, pin) ON emp2 TO scott",
                               "SCOTT> INSERT INTO app.emp2 VALUES (7, 'a', 'X')",
                               "SCOTT> UPDATE app.emp2 SET id = 8, name = 'r', pin = 'R' WHERE id = 4",
                               "SCOTT> UPDATE app.emp2 SET pin = 'X' WHERE id = 1",
                               "SCOTT> DELETE FROM app.emp2",
                               "SCOTT> COMMIT",
                               rows}
            << done + QStringList{"", "", "", "", "ORA-01031", "", "1n1X,2n2P2,3n3P3,7aX,8rR"};
        // stored code runs with its owner's rights: a direct grant counts, a role's does not
        QTest::newRow("in definer's-rights procedures")
            << setup + grants("APP", "", "scott") + grants("APP", "", "r_dml") +
                   QStringList{
                       "SCOTT> CREATE PROCEDURE set_name(k NUMBER) AS BEGIN UPDATE app.emp2 SET name = "
                       "'s' WHERE id = k; END;",
                       "SCOTT> CREATE PROCEDURE set_pin(k NUMBER) AS BEGIN EXECUTE IMMEDIATE 'UPDATE "
                       "app.emp2 SET pin = ''s'' WHERE id = :k' USING k; END;",
                       "SCOTT> CREATE PROCEDURE set_pin2(k NUMBER) AS BEGIN UPDATE app.emp2 SET pin = 's' "
                       "WHERE id = k; END;",
                       "SCOTT> CREATE PROCEDURE add_row AS BEGIN INSERT INTO app.emp2 VALUES (6, 'a', 'b'); "
                       "END;",
                       "SCOTT> CREATE PROCEDURE add_name AS BEGIN INSERT INTO app.emp2 (id, name) VALUES (6, "
                       "'a'); END;",
                       "SCOTT> SELECT LISTAGG(name, ',') WITHIN GROUP (ORDER BY name) FROM (SELECT DISTINCT "
                       "name FROM USER_ERRORS WHERE text LIKE '%ORA-01031%')",
                       "SCOTT> SELECT COUNT(*) FROM USER_ERRORS WHERE name IN ('SET_NAME', 'ADD_NAME')",
                       "SCOTT> GRANT EXECUTE ON set_name TO reader",
                       "SCOTT> GRANT EXECUTE ON set_pin TO reader",
                       "READER> BEGIN scott.set_name(2); END;",
                       "READER> BEGIN scott.set_pin(2); END;",
                       "READER> COMMIT",
                       "VO> CREATE PROCEDURE p_dyn IS BEGIN EXECUTE IMMEDIATE 'UPDATE app.emp2 SET "
                       "name = ''r'' WHERE id = 3'; END;",
                       "VO> BEGIN p_dyn; END;",
                       rows}
            << done + QStringList(9, QString()) +
                   QStringList{"ADD_ROW,SET_PIN2", "0", "", "",           "<no R>",
                               "~ORA-01031",       "",  "", "~ORA-00942", "1n1P1,2sP2,3n3P3,4n4P4"};
        // REFERENCES on the key's columns lets a foreign key name it
        QTest::newRow("REFERENCES on columns")
            << setup + QStringList{"APP> GRANT REFERENCES (id) ON emp2 TO scott",
                                   "APP> GRANT REFERENCES (name) ON emp2 TO vd",
                                   "SCOTT> CREATE TABLE child (k NUMBER REFERENCES app.emp2 (id))",
                                   "VD> CREATE TABLE child (k NUMBER REFERENCES app.emp2 (id))",
                                   "SCOTT> INSERT INTO child VALUES (3)",
                                   "SCOTT> INSERT INTO child VALUES (9)"}
            << done + QStringList{"", "", "", "ORA-01031", "", "ORA-02291"};
    }
    void columnPrivilegesWriteTheirColumnsOnly() { checkAccountSteps(); }

    // ALL_DEPENDENCIES and ALL_OBJECTS show another schema's objects of each kind only through
    // the ANY privileges of that kind (code as ALL_SOURCE shows it), or a grant on the object
    // (VD's SELECT on SECRET shows that TABLE throughout, its key's index under SELECT ANY TABLE).
    void objectsShowByTheirKind_data()
    {
        stepColumns();
        // One object of each kind, each depending on T_DEP or P_DEP, except the sequence.
        // ALL_DEPENDENCIES then has a row to show for the view and for each kind of code.
        const QStringList setup = {
            "APP> CREATE TABLE t_dep (n NUMBER)",
            "APP> CREATE VIEW v_dep AS SELECT n FROM t_dep",
            "APP> CREATE PROCEDURE p_dep IS x NUMBER; BEGIN SELECT COUNT(*) INTO x FROM t_dep; END;",
            "APP> CREATE PACKAGE pk_dep IS c t_dep.n%TYPE; PROCEDURE p; END;",
            "APP> CREATE PACKAGE BODY pk_dep IS PROCEDURE p IS BEGIN p_dep; END; END;",
            "APP> CREATE TRIGGER tr_dep BEFORE INSERT ON t_dep BEGIN p_dep; END;",
            "APP> CREATE SEQUENCE s_dep"};
        const QStringList done = {"", "", "", "", "", "", ""};
        // Builds a query that lists the distinct kinds of APP's objects VD sees in the given view,
        // sorted and joined by commas, or "-" when it sees none. The two views name the column
        // differently, TYPE and OBJECT_TYPE.
        auto kinds = [](const QString &view) -> QString {
            return QStringLiteral(
                       "VD> SELECT NVL(LISTAGG(t, ',') WITHIN GROUP (ORDER BY t), '-') FROM (SELECT "
                       "DISTINCT %1 t FROM %2 WHERE owner = 'APP')")
                .arg(view == QLatin1String("all_objects") ? QStringLiteral("object_type")
                                                          : QStringLiteral("type"),
                     view);
        };
        const QStringList both = {kinds("all_dependencies"), kinds("all_objects")};
        // One line of the table below: the tag, the one grant made, and the kinds then visible in
        // ALL_DEPENDENCIES and in ALL_OBJECTS.
        auto row = [&](const char *name, const QString &grant, const QString &deps, const QString &objects) {
            QTest::newRow(name) << setup + QStringList{grant} + both << done + QStringList{"", deps, objects};
        };
        // The starting point. The grant goes to SCOTT and changes nothing for VD, who still sees a
        // TABLE, SECRET, which was granted to it when the accounts were made.
        row("nothing", "APP> GRANT SELECT ON s_dep TO scott", "-", "TABLE");
        // Tables and views become visible, and the index of a primary key with them. In
        // ALL_DEPENDENCIES only the view appears, since tables depend on nothing.
        row("SELECT ANY TABLE", "SYSTEM> GRANT SELECT ANY TABLE TO vd", "VIEW", "INDEX,TABLE,VIEW");
        // Executing code needs its specification only, so PACKAGE BODY is missing. It appears in
        // the next two rows, as creating or debugging code includes reading its body.
        row("EXECUTE ANY PROCEDURE", "SYSTEM> GRANT EXECUTE ANY PROCEDURE TO vd", "PACKAGE,PROCEDURE",
            "PACKAGE,PROCEDURE,TABLE");
        row("CREATE ANY PROCEDURE", "SYSTEM> GRANT CREATE ANY PROCEDURE TO vd",
            "PACKAGE,PACKAGE BODY,PROCEDURE", "PACKAGE,PACKAGE BODY,PROCEDURE,TABLE");
        row("DEBUG ANY PROCEDURE", "SYSTEM> GRANT DEBUG ANY PROCEDURE TO vd",
            "PACKAGE,PACKAGE BODY,PROCEDURE", "PACKAGE,PACKAGE BODY,PROCEDURE,TABLE");
        row("CREATE ANY TRIGGER", "SYSTEM> GRANT CREATE ANY TRIGGER TO vd", "TRIGGER", "TABLE,TRIGGER");
        // The sequence shows as an object, but it depends on nothing, so the first answer stays
        // "-".
        row("SELECT ANY SEQUENCE", "SYSTEM> GRANT SELECT ANY SEQUENCE TO vd", "-", "SEQUENCE,TABLE");
        // A grant on one package shows that package. EXECUTE leaves its body hidden, DEBUG in the
        // next row shows it.
        row("EXECUTE on the package", "APP> GRANT EXECUTE ON pk_dep TO vd", "PACKAGE", "PACKAGE,TABLE");
        row("DEBUG on the package", "APP> GRANT DEBUG ON pk_dep TO vd", "PACKAGE,PACKAGE BODY",
            "PACKAGE,PACKAGE BODY,TABLE");
        row("SELECT on the view", "APP> GRANT SELECT ON v_dep TO vd", "VIEW", "TABLE,VIEW");
    }
    void objectsShowByTheirKind() { checkAccountSteps(); }

    // A package constant in a static expression is read with the compiler's rights: a text given
    // to DBMS_PREPROCESSOR with its caller's (roles and ANY privileges count, as in a block), a
    // stored unit with its owner's direct grants only (as it was compiled), whoever reads it; a
    // public synonym leads no further than the package's own grants. SECRET_PKG's K_PIN is 4711,
    // and no answer of an account that may not name it tells which side of 4000 it lies.
    void packageConstantsNeedTheCompilersRights_data()
    {
        stepColumns();
        // The constants are K_PIN, 4711, and K_FLAG, TRUE. The synonym is public, but EXECUTE on
        // the package is granted to nobody yet. READER needs CREATE PROCEDURE to try the constants
        // in stored code.
        const QStringList setup = {
            "APP> CREATE PACKAGE secret_pkg IS k_pin CONSTANT PLS_INTEGER := 4711; k_flag CONSTANT BOOLEAN "
            ":= TRUE; END;",
            "SYSTEM> CREATE PUBLIC SYNONYM secret_syn FOR app.secret_pkg",
            "SYSTEM> GRANT CREATE PROCEDURE TO reader", "SYSTEM> CREATE ROLE r_code",
            "SYSTEM> GRANT r_code TO vo"};
        const QStringList done = {"", "", "", "", ""};
        // the last line the preprocessor gives for a text of USER's
        auto text = [](const QString &user, const QString &condition) -> QString {
            // Preprocesses a small block whose branch depends on the condition and returns the
            // last line with runs of blanks reduced to one. A condition that holds gives "BEGIN
            // hi; END;", and one that may not be read must give an error and not "lo".
            return user +
                   QStringLiteral("> DECLARE l DBMS_PREPROCESSOR.SOURCE_LINES_T; BEGIN l := "
                                  "DBMS_PREPROCESSOR.GET_POST_PROCESSED_SOURCE('BEGIN $IF %1 $THEN hi; "
                                  "$ELSE lo; $END END;'); :R := REGEXP_REPLACE(l(l.LAST), ' +', ' '); "
                                  "END;")
                       .arg(condition);
        };
        auto printed = [](const QString &user, const QString &condition) -> QString {
            // The same text by the procedure that prints its result. The block collects the lines
            // from DBMS_OUTPUT until GET_LINE reports a status other than 0, and returns them in
            // one string.
            return user + QStringLiteral("> DECLARE l VARCHAR2(400); s INTEGER; r VARCHAR2(4000); BEGIN "
                                         "DBMS_OUTPUT.ENABLE; "
                                         "DBMS_PREPROCESSOR.PRINT_POST_PROCESSED_SOURCE('BEGIN $IF %1 $THEN "
                                         "hi; $ELSE lo; $END END;'); LOOP DBMS_OUTPUT.GET_LINE(l, s); EXIT "
                                         "WHEN s <> 0; r := r || l; END LOOP; :R := REGEXP_REPLACE(r, ' +', "
                                         "' '); END;")
                              .arg(condition);
        };
        // USER's own unit over the constant, its status, and its stored form read by READ_AS
        auto unit = [](const QString &user, const QString &condition) -> QString {
            // Creates the procedure LP, whose body sets x to 1 or 2 according to the condition.
            // Created with errors, it still answers like a success, which is why status() is asked
            // after it.
            return user +
                   QStringLiteral("> CREATE PROCEDURE lp IS x NUMBER; BEGIN $IF %1 $THEN x := 1; $ELSE "
                                  "x := 2; $END END;")
                       .arg(condition);
        };
        auto status = [](const QString &user) -> QString {
            return user + QStringLiteral("> SELECT status FROM user_objects WHERE object_name = 'LP'");
        };
        auto stored = [](const QString &readAs, const QString &owner) -> QString {
            // Asks for the stored unit LP of an owner as another user may read it. Reader and
            // owner are separate arguments, because the owner's rights and not the reader's must
            // decide.
            return readAs + QStringLiteral("> DECLARE l DBMS_PREPROCESSOR.SOURCE_LINES_T; BEGIN l := "
                                           "DBMS_PREPROCESSOR.GET_POST_PROCESSED_SOURCE('PROCEDURE', '%1', "
                                           "'LP'); :R := REGEXP_REPLACE(l(l.LAST), ' +', ' '); END;")
                                .arg(owner);
        };
        // 4711 is greater than 4000, so an account that may read the constant gets the "hi"
        // branch. Both "hi" and "lo" would tell the others something about the value.
        const QString pin = QStringLiteral("app.secret_pkg.k_pin > 4000");
        const QString hi = QStringLiteral("BEGIN hi; END;");
        const QString hiPrinted = QStringLiteral("BEGIN hi; END;");
        const QString refused =
            QStringLiteral("PLS-00201: identifier 'APP.SECRET_PKG.K_PIN' must be declared");
        const QString lpHi = QStringLiteral("PROCEDURE lp IS x NUMBER; BEGIN x := 1; END;");
        // READER has no right on the package and tries each way: as a text, printed, with the
        // flag, and compiled into a procedure. The procedure is stored as INVALID, and reading its
        // processed form gives the same error again.
        QTest::newRow("no privilege: text, printed, stored, compiled")
            << setup +
                   QStringList{
                       text("READER", pin), printed("READER", pin), text("READER", "app.secret_pkg.k_flag"),
                       unit("READER", pin), status("READER"),       stored("READER", "READER")}
            << done + QStringList{refused, "~PLS-00201", "~PLS-00201: identifier 'APP.SECRET_PKG.K_FLAG'",
                                  "",      "INVALID",    refused};
        // The synonym can be resolved by READER, but the package behind it stays closed, and the
        // message names the constant as READER wrote it. With EXECUTE granted the text works at
        // once, and the stored procedure after it is compiled again.
        QTest::newRow("through a public synonym, without and with EXECUTE")
            << setup + QStringList{text("READER", "secret_syn.k_pin > 4000"),
                                   unit("READER", "secret_syn.k_flag"),
                                   stored("READER", "READER"),
                                   "APP> GRANT EXECUTE ON secret_pkg TO reader",
                                   text("READER", "secret_syn.k_pin > 4000"),
                                   "READER> ALTER PROCEDURE lp COMPILE",
                                   status("READER"),
                                   stored("READER", "READER")}
            << done + QStringList{"PLS-00201: identifier 'SECRET_SYN.K_PIN' must be declared",
                                  "",
                                  "PLS-00201: identifier 'SECRET_SYN.K_FLAG' must be declared",
                                  "",
                                  hi,
                                  "",
                                  "VALID",
                                  lpHi};
        // APP needs no grant for its own package, and SCOTT has a direct one. The direct grant
        // counts in stored code as well, so SCOTT's procedure is VALID and shows the branch with x
        // := 1.
        QTest::newRow("the owner and a direct grantee")
            << setup + QStringList{text("APP", pin),
                                   printed("APP", pin),
                                   "APP> GRANT EXECUTE ON secret_pkg TO scott",
                                   text("SCOTT", pin),
                                   unit("SCOTT", pin),
                                   status("SCOTT"),
                                   stored("SCOTT", "SCOTT")}
            << done + QStringList{hi, hiPrinted, "", hi, "", "VALID", lpHi};
        // roles count for a text as in a block, never in stored code; another reader of the unit
        // reads it with its owner's rights
        QTest::newRow("a grant through a role")
            << setup + QStringList{"APP> GRANT EXECUTE ON secret_pkg TO r_code",
                                   text("VO", pin),
                                   unit("VO", pin),
                                   status("VO"),
                                   stored("VO", "VO"),
                                   "SYSTEM> GRANT EXECUTE ANY PROCEDURE TO vd",
                                   stored("VD", "VO")}
            << done + QStringList{"", hi, "", "INVALID", refused, "", refused};
        // VO has the ANY privilege through a role: enough for a text, not for its stored
        // procedure. VD has it directly, and both work. In the last step VD, who could read the
        // constant, asks for VO's procedure and is refused, since that is read with VO's rights.
        QTest::newRow("EXECUTE ANY PROCEDURE, granted directly and through a role")
            << setup + QStringList{"SYSTEM> GRANT EXECUTE ANY PROCEDURE TO r_code",
                                   text("VO", pin),
                                   unit("VO", pin),
                                   status("VO"),
                                   stored("VO", "VO"),
                                   "SYSTEM> GRANT EXECUTE ANY PROCEDURE TO vd",
                                   text("VD", pin),
                                   unit("VD", pin),
                                   status("VD"),
                                   stored("VD", "VD"),
                                   stored("VD", "VO")}
            << done + QStringList{"", hi, "", "INVALID", refused, "", hi, "", "VALID", lpHi, refused};
        // the owner of an invalid unit reads its stored form no further than it compiled
        QTest::newRow("a grant revoked")
            << setup + QStringList{"APP> GRANT EXECUTE ON secret_pkg TO scott", unit("SCOTT", pin),
                                   "APP> REVOKE EXECUTE ON secret_pkg FROM scott", text("SCOTT", pin),
                                   stored("SCOTT", "SCOTT")}
            << done + QStringList{"", "", "", refused, refused};
        // a package of the account's own whose constant names the other's: read with its owner's
        // rights, through the package's own text
        QTest::newRow("through a package of the reader's own")
            << setup + QStringList{"READER> CREATE PACKAGE relay IS k CONSTANT BOOLEAN := $IF "
                                   "app.secret_pkg.k_pin > 4000 $THEN TRUE $ELSE FALSE $END; END;",
                                   text("READER", "relay.k"), unit("READER", "relay.k"),
                                   stored("READER", "READER")}
            << done + QStringList{"", "~PLS-", "", "~PLS-"};
        // what describes a unit reads it as compiled: an invalid one's directives with its owner's
        // rights; SQL names no package constant
        QTest::newRow("describing an invalid unit, and SQL")
            << setup +
                   QStringList{
                       "READER> CREATE PACKAGE relay2 IS $IF app.secret_pkg.k_pin > 4000 $THEN "
                       "PROCEDURE hi(x NUMBER); $ELSE PROCEDURE lo; $END END;",
                       "READER> SELECT COUNT(*) FROM user_procedures WHERE procedure_name IS NOT NULL",
                       "READER> SELECT COUNT(*) FROM user_arguments",
                       "READER> SELECT app.secret_pkg.k_pin FROM dual",
                       "READER> SELECT secret_syn.k_pin FROM dual"}
            << done + QStringList{"", "0", "0", "~ORA-00904", "~ORA-00904"};
    }
    void packageConstantsNeedTheCompilersRights() { checkAccountSteps(); }

    // ALL_SOURCE and ALL_ERRORS show a body only to its owner and to those who may create or debug
    // it; EXECUTE shows the package specification. A trigger's source shows to its owner and by CREATE ANY
    // TRIGGER, never through a grant on an object of its name.
    void bodiesShowToThoseWhoMayChangeThem_data()
    {
        stepColumns();
        // PK and TY have a body each that compiles. The body of PE calls something that does not
        // exist, so APP has one row source for ALL_ERRORS. READER gets EXECUTE on all three.
        const QStringList setup = {
            "APP> CREATE PACKAGE pk IS FUNCTION f RETURN NUMBER; END;",
            "APP> CREATE PACKAGE BODY pk IS k CONSTANT VARCHAR2(10) := 'key1'; FUNCTION f RETURN NUMBER IS "
            "BEGIN "
            "RETURN 1; END; END;",
            "APP> CREATE TYPE ty AS OBJECT (n NUMBER, MEMBER FUNCTION g RETURN NUMBER);",
            "APP> CREATE TYPE BODY ty AS MEMBER FUNCTION g RETURN NUMBER IS BEGIN RETURN n; END; END;",
            "APP> CREATE PACKAGE pe IS PROCEDURE p; END;",
            "APP> CREATE PACKAGE BODY pe IS PROCEDURE p IS BEGIN nosuch; END; END;",
            "APP> GRANT EXECUTE ON pk TO reader",
            "APP> GRANT EXECUTE ON ty TO reader",
            "APP> GRANT EXECUTE ON pe TO reader"};
        const QStringList done = {"", "", "", "", "", "", "", "", ""};
        // Lists the kinds of source a user sees of the three objects, together with the kinds that
        // have errors, marked "E:". The sort puts the error entry first, as E comes before P.
        auto seen = [](const QString &user) -> QString {
            return user +
                   QStringLiteral("> SELECT LISTAGG(type, ',') WITHIN GROUP (ORDER BY type) FROM (SELECT "
                                  "DISTINCT type FROM all_source WHERE owner = 'APP' AND name IN ('PK', "
                                  "'TY', 'PE') UNION ALL SELECT DISTINCT 'E:' || type FROM all_errors "
                                  "WHERE owner = 'APP')");
        };
        const QString specs = QStringLiteral("PACKAGE,TYPE");
        const QString all = QStringLiteral("E:PACKAGE BODY,PACKAGE,PACKAGE BODY,TYPE,TYPE BODY");
        // READER may execute all three and sees two specifications, but neither a body nor the
        // error, which belongs to a body. APP sees everything.
        QTest::newRow("EXECUTE shows the package specification")
            << setup + QStringList{seen("READER"), seen("APP")} << done + QStringList{specs, all};
        // The two EXECUTE ANY privileges together show no more than EXECUTE on the objects does.
        QTest::newRow("EXECUTE ANY PROCEDURE and EXECUTE ANY TYPE")
            << setup + QStringList{"SYSTEM> GRANT EXECUTE ANY PROCEDURE, EXECUTE ANY TYPE TO vd", seen("VD")}
            << done + QStringList{"", specs};
        // The privileges are added one after the other. The first opens the packages with their
        // bodies and the error but no types, and the second adds the types.
        QTest::newRow("CREATE ANY PROCEDURE and CREATE ANY TYPE")
            << setup + QStringList{"SYSTEM> GRANT CREATE ANY PROCEDURE TO vd", seen("VD"),
                                   "SYSTEM> GRANT CREATE ANY TYPE TO vd", seen("VD")}
            << done + QStringList{"", "E:PACKAGE BODY,PACKAGE,PACKAGE BODY", "", all};
        // DEBUG on PK opens the body of PK, so PACKAGE BODY appears. The error does not, as it is
        // in PE, on which READER has EXECUTE only. DEBUG ANY PROCEDURE opens the rest for VD, type
        // bodies included.
        QTest::newRow("DEBUG") << setup + QStringList{"APP> GRANT DEBUG ON pk TO reader", seen("READER"),
                                                      "SYSTEM> GRANT DEBUG ANY PROCEDURE TO vd", seen("VD")}
                               << done + QStringList{"", "PACKAGE,PACKAGE BODY,TYPE", "", all};
        // OTHER names APP's table granted to READER and a trigger of APP on another table.
        const QString trigger =
            QStringLiteral("SELECT (SELECT COUNT(*) FROM all_source WHERE owner = 'APP' AND "
                           "type = 'TRIGGER') || '/' || (SELECT COUNT(*) FROM all_triggers "
                           "WHERE owner = 'APP') FROM DUAL");
        // The trigger is called OTHER like the table granted to READER, but sits on another table.
        // A lookup of grants by name alone would show its source to READER; the expected answer is
        // "0/0". VD sees it through CREATE ANY TRIGGER.
        QTest::newRow("a trigger named as a granted table")
            << QStringList{"APP> CREATE TABLE audit_t (x NUMBER)",
                           "APP> CREATE TRIGGER other BEFORE INSERT ON audit_t FOR EACH ROW BEGIN NULL; END;",
                           "APP> GRANT SELECT ON other TO reader",
                           "READER> " + trigger,
                           "SYSTEM> GRANT CREATE ANY TRIGGER TO vd",
                           "VD> " + trigger}
            << QStringList{"", "", "", "0/0", "", "1/1"};
    }
    void bodiesShowToThoseWhoMayChangeThem() { checkAccountSteps(); }

    // Enabled roles are held by identity: a role dropped leaves every session at once, and a new
    // role of its name is another role.
    void droppedRoleLeavesTheSessions_data()
    {
        stepColumns();
        const QString read = QStringLiteral("VO> SELECT id FROM app.other");
        const QString missing = QStringLiteral("ORA-00942: table or view does not exist");
        // VO enables the role with its password and reads OTHER. Dropping the role ends that at
        // once. The new role has the same name, the same holder and the same grant, yet VO's
        // session does not have it. The old password is refused, and the new one enables it.
        QTest::newRow("dropped and made again")
            << QStringList{"SYSTEM> CREATE ROLE r_pw IDENTIFIED BY oldpw",
                           "SYSTEM> GRANT r_pw TO vo",
                           "SYSTEM> ALTER USER vo DEFAULT ROLE connect, r_read",
                           "APP> GRANT SELECT ON other TO r_pw",
                           "VO> SET ROLE r_pw IDENTIFIED BY oldpw",
                           read,
                           "SYSTEM> DROP ROLE r_pw",
                           read,
                           "SYSTEM> CREATE ROLE r_pw IDENTIFIED BY newpw",
                           "SYSTEM> GRANT r_pw TO vo",
                           "APP> GRANT SELECT ON other TO r_pw",
                           read,
                           "VO> SELECT COUNT(*) FROM session_roles WHERE role = 'R_PW'",
                           "VO> SET ROLE r_pw IDENTIFIED BY oldpw",
                           "VO> SET ROLE r_pw IDENTIFIED BY newpw",
                           read}
            << QStringList{"",  "",
                           "",  "",
                           "",  "7",
                           "",  missing,
                           "",  "",
                           "",  missing,
                           "0", "ORA-01979: missing or invalid password for role 'R_PW'",
                           "",  "7"};
        // The same without a password. R_DEF was enabled at VO's logon as a default role. The new
        // R_DEF is granted to VO too, but the running session has to enable it by SET ROLE before
        // it counts.
        QTest::newRow("a default role dropped and made again")
            << QStringList{"SYSTEM> CREATE ROLE r_def",
                           "SYSTEM> GRANT r_def TO vo",
                           "APP> GRANT SELECT ON other TO r_def",
                           read,
                           "SYSTEM> DROP ROLE r_def",
                           read,
                           "SYSTEM> CREATE ROLE r_def",
                           "SYSTEM> GRANT r_def TO vo",
                           "APP> GRANT SELECT ON other TO r_def",
                           read,
                           "VO> SELECT COUNT(*) FROM session_roles WHERE role = 'R_DEF'",
                           "VO> SET ROLE r_def",
                           read}
            << QStringList{"", "", "", "7", "", missing, "", "", "", missing, "0", "", "7"};
        // Granted while VO's session runs, a default role waits for SET ROLE; VD logs on after
        QTest::newRow("a default role granted while the session runs")
            << QStringList{"SYSTEM> CREATE ROLE r_late",
                           "APP> GRANT SELECT ON other TO r_late",
                           read,
                           "SYSTEM> GRANT r_late TO vo",
                           "SYSTEM> GRANT r_late TO vd",
                           read,
                           "VO> SELECT COUNT(*) FROM session_roles WHERE role = 'R_LATE'",
                           "VD> SELECT id FROM app.other",
                           "VO> SET ROLE ALL",
                           read}
            << QStringList{"", "", missing, "", "", missing, "0", "7", "", "7"};
    }
    void droppedRoleLeavesTheSessions() { checkAccountSteps(); }

    // Failed logons are counted beside the database: another session's open transaction neither
    // keeps a failure from counting nor the lock it sets from holding.
    void failedLogonsCountWhileATransactionIsOpen()
    {
        createPrivilegeAccounts();
        // Three failures lock READER under this profile, where the DEFAULT profile would allow
        // ten.
        run(*m_system, {QStringLiteral("CREATE PROFILE three LIMIT FAILED_LOGIN_ATTEMPTS 3"),
                        QStringLiteral("ALTER USER reader PROFILE three")});
        auto app = account(QStringLiteral("APP"));
        // APP leaves this insert uncommitted, so its transaction is open during the logons that
        // follow.
        app->execute(QStringLiteral("INSERT INTO other VALUES (8)"));
        // The logon gets a short lock timeout of 50 ms. A failure count that had to wait for APP's
        // transaction would give up quickly instead of holding the test for the default time.
        const auto logOn = [&](const char *password) {
            ConnectParams p = connectParams(m_sid, QStringLiteral("reader"), QString::fromLatin1(password));
            p.lockTimeoutMs = 50;
            return errorCode([&] { engine::connect(p); });
        };
        QCOMPARE(logOn("wrong"), 1017);
        QCOMPARE(logOn("wrong"), 1017);
        QCOMPARE(logOn("wrong"), 1017);
        // The password is right this time, and the answer is the lock. The three failures were
        // counted in spite of the open transaction.
        QCOMPARE(logOn("pw"), 28000);
        // APP's transaction is undone, and the lock must not be undone with it.
        app->rollback();
        QCOMPARE(logOn("pw"), 28000);
        // A lock set by failed logons reads LOCKED(TIMED), unlike the LOCKED of ALTER USER ACCOUNT
        // LOCK, and has a lock date as well.
        QCOMPARE(
            scalar(*m_system, QStringLiteral("SELECT ACCOUNT_STATUS || '|' || NVL2(LOCK_DATE, 'Y', 'N') FROM "
                                             "DBA_USERS WHERE USERNAME = 'READER'")),
            QStringLiteral("LOCKED(TIMED)|Y"));
        m_system->execute(QStringLiteral("ALTER USER reader ACCOUNT UNLOCK"));
        // After the unlock two failures are followed by a success, which has to start the count
        // again. Without that, the failure after it would be the third and the last logon would
        // meet a lock instead of 0.
        QCOMPARE(logOn("wrong"), 1017);
        QCOMPARE(logOn("wrong"), 1017);
        QCOMPARE(logOn("pw"), 0);
        QCOMPARE(logOn("wrong"), 1017);
        QCOMPARE(logOn("pw"), 0);
    }

    // The counts belong to the database they were made for: a file of them copied beside another
    // database, or left where a database is made anew, counts nothing there.
    void failedLogonsOfAnotherDatabase()
    {
        run(*m_system, {QStringLiteral("CREATE PROFILE three LIMIT FAILED_LOGIN_ATTEMPTS 3"),
                        QStringLiteral("ALTER USER scott PROFILE three")});
        // Keeps the first database's SID, since newDatabase will change m_sid further down.
        const QString first = m_sid;
        // Takes the SID as an argument because the test logs on to two databases in turn.
        const auto logOn = [](const QString &sid, const char *password) {
            return errorCode([&] {
                engine::connect(connectParams(sid, QStringLiteral("scott"), QString::fromLatin1(password)));
            });
        };
        // Locks SCOTT in the first database by three wrong passwords; the next line confirms it
        // with the right one.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(logOn(first, "wrong"), 1017);
        QCOMPARE(logOn(first, "tiger"), 28000);
        // Replaces SYSTEM's session and m_sid with those of a second database, in which SCOTT
        // exists with the same name and password.
        m_system = newDatabase();
        // The counts are in a file beside the database with "-logons" added to its name.
        // QFile::copy does not overwrite, so this also requires that the second database has no
        // such file yet.
        QVERIFY(QFile::copy(databaseFile(first) + QStringLiteral("-logons"),
                            databaseFile(m_sid) + QStringLiteral("-logons")));
        // With the first database's counts beside it, the second still lets SCOTT in, while the
        // first goes on refusing.
        QCOMPARE(logOn(m_sid, "tiger"), 0);
        QCOMPARE(logOn(first, "tiger"), 28000);
    }

    // A view reading a public synonym compiles again once its owner's own object takes the
    // name; administrative privileges go to accounts only.
    void namesAndAdministrativePrivileges_data()
    {
        stepColumns();
        // V_PS reads the public synonym and returns 7. VD's private synonym PS then takes the
        // name, so the view becomes INVALID and its next use compiles it against VD's own table:
        // 42. APP has no object of that name, so its view stays VALID.
        QTest::newRow("a private synonym over a public one")
            << QStringList{"SYSTEM> CREATE PUBLIC SYNONYM ps FOR app.other",
                           "APP> GRANT SELECT ON other TO vd",
                           "SYSTEM> GRANT CREATE SYNONYM TO vd",
                           "VD> CREATE VIEW v_ps AS SELECT id FROM ps",
                           "APP> CREATE VIEW v_own AS SELECT id FROM ps",
                           "VD> CREATE TABLE mine (id NUMBER)",
                           "VD> INSERT INTO mine VALUES (42)",
                           "VD> COMMIT",
                           "VD> SELECT id FROM v_ps",
                           "VD> CREATE SYNONYM ps FOR mine",
                           "VD> SELECT status FROM user_objects WHERE object_name = 'V_PS'",
                           "VD> SELECT id FROM v_ps",
                           "APP> SELECT status FROM user_objects WHERE object_name = 'V_OWN'"}
            << QStringList{"", "", "", "", "", "", "", "", "7", "", "INVALID", "42", "VALID"};
        // The two administrative privileges can go to the user VD but not to a role, and the
        // refusals leave nothing in DBA_SYS_PRIVS for R_ADM.
        QTest::newRow("SYSDBA and SYSOPER to a role")
            << QStringList{"SYSTEM> CREATE ROLE r_adm", "SYS> GRANT SYSDBA TO r_adm",
                           "SYS> GRANT SYSOPER TO r_adm", "SYS> GRANT SYSDBA TO vd",
                           "SYSTEM> SELECT COUNT(*) FROM dba_sys_privs WHERE grantee = 'R_ADM'"}
            << QStringList{"", "ORA-01931: cannot grant SYSDBA to a role",
                           "ORA-01931: cannot grant SYSOPER to a role", "", "0"};
    }
    void namesAndAdministrativePrivileges() { checkAccountSteps(); }

    // The smaller answers: existence hidden from DROP and ALTER of code, REPLACE's old password,
    // a materialized view's owner's direct grants, an invalid function in SQL, a role's ADMIN
    // OPTION, a commit inside a query.
    void smallerAnswers_data()
    {
        stepColumns();
        // READER gets the same answer for APP's procedure as for one that does not exist. Once
        // EXECUTE makes the procedure visible, the refusal becomes ORA-01031. At the end the
        // procedure is still there and VALID.
        QTest::newRow("DROP and ALTER of an unseen procedure")
            << QStringList{"APP> CREATE PROCEDURE p IS BEGIN NULL; END;",
                           "READER> DROP PROCEDURE app.p",
                           "READER> DROP PROCEDURE app.nosuch",
                           "READER> ALTER PROCEDURE app.p COMPILE",
                           "APP> GRANT EXECUTE ON p TO reader",
                           "READER> DROP PROCEDURE app.p",
                           "APP> SELECT STATUS FROM USER_OBJECTS WHERE OBJECT_NAME = 'P'"}
            << QStringList{"",
                           "ORA-04043: object P does not exist",
                           "ORA-04043: object NOSUCH does not exist",
                           "ORA-04043: object P does not exist",
                           "",
                           "ORA-01031: insufficient privileges",
                           "VALID"};
        // A user who names the old password must name the right one. The second statement, with
        // the correct one, goes through in the same session.
        QTest::newRow("REPLACE with the wrong old password")
            << QStringList{"READER> ALTER USER reader IDENTIFIED BY newpw REPLACE wrong",
                           "READER> ALTER USER reader IDENTIFIED BY newpw REPLACE pw"}
            << QStringList{"ORA-28008: invalid old password", ""};
        // VO has the rights to make the view but reads SECRET only through its role, and the
        // refused statement leaves no object behind. VD holds the SELECT directly, so its
        // materialized view is filled with the value.
        QTest::newRow("materialized view through a role")
            << QStringList{"SYSTEM> GRANT CREATE MATERIALIZED VIEW, CREATE TABLE, UNLIMITED TABLESPACE TO vo",
                           "VO> CREATE MATERIALIZED VIEW mv AS SELECT val FROM app.secret",
                           "SYSTEM> SELECT COUNT(*) FROM DBA_OBJECTS WHERE OWNER = 'VO'",
                           "SYSTEM> GRANT CREATE MATERIALIZED VIEW TO vd",
                           "VD> CREATE MATERIALIZED VIEW mv AS SELECT val FROM app.secret",
                           "VD> SELECT val FROM mv"}
            << QStringList{"", "ORA-01031: insufficient privileges", "0", "", "", "s3cr3t"};
        // The function is stored with its error. Calling it from SQL names the function as the
        // cause and does not repeat the compile error inside it.
        QTest::newRow("an invalid function called from SQL")
            << QStringList{"VO> CREATE FUNCTION f_bad RETURN NUMBER IS BEGIN RETURN nosuch; END;",
                           "VO> SELECT f_bad FROM DUAL"}
            << QStringList{"", "ORA-06575: Package or function F_BAD is in an invalid state"};
        // Holding a role is not enough to grant it or to revoke it, not even from oneself; both
        // need the ADMIN option.
        QTest::newRow("a role granted without ADMIN OPTION")
            << QStringList{"VO> GRANT r_read TO reader", "VO> REVOKE r_read FROM vo"}
            << QStringList{"ORA-01932: ADMIN option not granted for role 'R_READ'",
                           "ORA-01932: ADMIN option not granted for role 'R_READ'"};
        const QString inQuery =
            QStringLiteral("~ORA-14552: cannot perform a DDL, commit or rollback inside a query or DML");
        // The functions compile without an error, since nothing in their text says where they will
        // be called. Called from a query, the COMMIT and the dynamic DDL are both stopped with the
        // same message.
        QTest::newRow("COMMIT and DDL in a function called from a query")
            << QStringList{"VO> CREATE FUNCTION f_commit RETURN NUMBER IS BEGIN COMMIT; RETURN 1; END;",
                           "VO> SELECT f_commit FROM DUAL",
                           "VO> CREATE FUNCTION f_ddl RETURN NUMBER IS BEGIN EXECUTE IMMEDIATE 'CREATE VIEW "
                           "v AS SELECT 1 AS x FROM DUAL'; RETURN 1; END;",
                           "VO> SELECT f_ddl FROM DUAL"}
            << QStringList{"", inQuery, "", inQuery};
    }
    void smallerAnswers() { checkAccountSteps(); }

    // SET ROLE in its forms, SESSION_ROLES and the rights following it. VO's default roles are
    // CONNECT and R_READ; R_PW needs a password.
    void setRole_data()
    {
        stepColumns();
        // The test question for the dictionary: 1 while a role with access is enabled, ORA-00942
        // otherwise.
        const QString dictionary = QStringLiteral("VO> SELECT COUNT(*) FROM dba_users WHERE username = 'VO'");
        // The role is granted before VO's first step and is enabled at logon. SET ROLE NONE hides
        // the views from queries and from ALL_OBJECTS, and enabling the role by name brings both
        // back. The final 4 stands for the two catalog roles held by VO and by DBA.
        QTest::newRow("SELECT_CATALOG_ROLE opens the dictionary while enabled")
            << QStringList{"SYSTEM> GRANT select_catalog_role TO vo",
                           dictionary,
                           "VO> SELECT COUNT(*) FROM v$session WHERE 1 = 0",
                           "VO> SET ROLE NONE",
                           dictionary,
                           "VO> SELECT COUNT(*) FROM all_objects WHERE owner = 'SYS' AND object_name = "
                           "'DBA_USERS'",
                           "VO> SET ROLE select_catalog_role",
                           "VO> SELECT COUNT(*) FROM all_objects WHERE owner = 'SYS' AND object_name = "
                           "'DBA_USERS'",
                           dictionary,
                           "VO> SELECT COUNT(*) FROM sys.dba_roles WHERE role LIKE '%CATALOG_ROLE'",
                           "SYSTEM> GRANT execute_catalog_role TO vo",
                           "SYSTEM> SELECT COUNT(*) FROM dba_role_privs WHERE grantee IN ('VO', 'DBA') AND "
                           "granted_role LIKE '%CATALOG_ROLE'"}
            << QStringList{"", "1", "0", "", "ORA-00942", "0", "", "1", "1", "2", "", "4"};
        // DEFAULT ROLE is set to CONNECT and R_READ so that the two new roles are granted but not
        // enabled when VO logs on.
        const QStringList setup = {"SYSTEM> CREATE ROLE r_pw IDENTIFIED BY rolepw",
                                   "SYSTEM> CREATE ROLE r_two", "SYSTEM> GRANT r_pw, r_two TO vo",
                                   "SYSTEM> ALTER USER vo DEFAULT ROLE connect, r_read"};
        const QStringList done = {"", "", "", ""};
        // The session's enabled roles in one string, or "-" when there are none.
        const QString roles = QStringLiteral(
            "VO> SELECT NVL(LISTAGG(role, ',') WITHIN GROUP (ORDER BY role), '-') FROM session_roles");
        const QString read = QStringLiteral("VO> SELECT val FROM app.secret");
        const QString missing = QStringLiteral("ORA-00942: table or view does not exist");
        // SET ROLE replaces the whole set and does not add to it: after naming R_READ, CONNECT is
        // off too, and SECRET can be read again.
        QTest::newRow("NONE, then a role by name")
            << setup +
                   QStringList{roles, "VO> SET ROLE NONE", roles, read, "VO> SET ROLE r_read", roles, read}
            << done + QStringList{"CONNECT,R_READ", "", "-", missing, "", "R_READ", "s3cr3t"};
        // ALL leaves out R_PW, which needs its password. EXCEPT takes two more away and leaves
        // R_TWO, so SECRET is unseen. Excepting a role that VO does not hold is an error.
        QTest::newRow("ALL and ALL EXCEPT")
            << setup + QStringList{"VO> SET ROLE ALL",
                                   roles,
                                   "VO> SET ROLE ALL EXCEPT r_read, connect",
                                   roles,
                                   read,
                                   "VO> SET ROLE ALL EXCEPT dba"}
            << done + QStringList{"",      "CONNECT,R_READ,R_TWO",
                                  "",      "R_TWO",
                                  missing, "ORA-01924: role 'DBA' not granted or does not exist"};
        // The second statement names a role that needs no password along with one given a wrong
        // password. It must fail as a whole, and the roles enabled before stay as they were.
        QTest::newRow("a role's password")
            << setup + QStringList{"VO> SET ROLE r_pw", "VO> SET ROLE r_two, r_pw IDENTIFIED BY wrong", roles,
                                   "VO> SET ROLE r_two, r_pw IDENTIFIED BY rolepw", roles}
            << done + QStringList{"ORA-01979: missing or invalid password for role 'R_PW'",
                                  "ORA-01979: missing or invalid password for role 'R_PW'", "CONNECT,R_READ",
                                  "", "R_PW,R_TWO"};
        // A role that exists but is not granted gets the same answer as one that does not exist.
        // R_IN can be enabled once it is granted to R_TWO, although VO holds it only through that
        // role and R_TWO itself is not enabled.
        QTest::newRow("a role not granted")
            << setup + QStringList{"VO> SET ROLE dba",
                                   "VO> SET ROLE nosuch",
                                   "SYSTEM> CREATE ROLE r_in",
                                   "VO> SET ROLE r_in",
                                   "SYSTEM> GRANT r_in TO r_two",
                                   "VO> SET ROLE r_in",
                                   roles}
            << done + QStringList{"ORA-01924: role 'DBA' not granted or does not exist",
                                  "ORA-01924: role 'NOSUCH' not granted or does not exist",
                                  "",
                                  "ORA-01924: role 'R_IN' not granted or does not exist",
                                  "",
                                  "",
                                  "R_IN"};
        // Code with definer's rights may not change the session's roles, and the attempt leaves
        // them alone. A procedure with its caller's rights and a plain block may, and the change
        // lasts after they end.
        QTest::newRow("in stored code")
            << setup + QStringList{"VO> CREATE PROCEDURE p IS BEGIN EXECUTE IMMEDIATE 'SET ROLE NONE'; END;",
                                   "VO> BEGIN p; END;",
                                   roles,
                                   "VO> CREATE PROCEDURE p_ir AUTHID CURRENT_USER IS BEGIN EXECUTE IMMEDIATE "
                                   "'SET ROLE r_two'; END;",
                                   "VO> BEGIN p_ir; END;",
                                   roles,
                                   "VO> BEGIN EXECUTE IMMEDIATE 'SET ROLE NONE'; END;",
                                   roles}
            << done + QStringList{"",
                                  "~ORA-06565: cannot execute SET ROLE from within stored procedure",
                                  "CONNECT,R_READ",
                                  "",
                                  "<no R>",
                                  "R_TWO",
                                  "<no R>",
                                  "-"};
        // CREATE SESSION is granted directly because CONNECT will no longer be enabled at the
        // logon. VO's first step comes after the ALTER USER, so the session starts without roles,
        // and R_READ can still be enabled by name.
        QTest::newRow("after DEFAULT ROLE NONE")
            << setup + QStringList{"SYSTEM> GRANT CREATE SESSION TO vo",
                                   "SYSTEM> ALTER USER vo DEFAULT ROLE NONE",
                                   roles,
                                   read,
                                   "VO> SET ROLE r_read",
                                   read}
            << done + QStringList{"", "", "-", missing, "", "s3cr3t"};
    }
    void setRole() { checkAccountSteps(); }

    // DDL on another user's table that the user may not run: ORA-00942 for one who cannot see the
    // table (SCOTT, holding nothing on it), as for a table that is not there; ORA-01031 for one who
    // can (VD, holding SELECT).
    void existenceDoesNotShowThroughTheError_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("hidden"); // what SCOTT is told, as for an object that is not there
        const QString table = QStringLiteral("ORA-00942: table or view does not exist");
        // The statements name APP's table or view, and the statement's text serves as the row's
        // tag. Two of them try to refer to the table from a new object, a foreign key and an
        // index, which would reveal it just as well as a DROP.
        for (const char *statement :
             {"DROP TABLE app.secret", "COMMENT ON TABLE app.secret IS 'x'",
              "COMMENT ON COLUMN app.secret.val IS 'x'", "CREATE INDEX secret_val ON app.secret (val)",
              "CREATE TABLE child (id NUMBER REFERENCES app.secret (id))",
              "ALTER TABLE app.secret ADD (z NUMBER)", "TRUNCATE TABLE app.secret",
              "ANALYZE TABLE app.secret COMPUTE STATISTICS", "GRANT SELECT ON app.secret TO reader",
              "DROP VIEW app.v_app", "ALTER VIEW app.v_app COMPILE", "COMMENT ON TABLE app.v_app IS 'x'"})
            QTest::newRow(statement) << QString::fromLatin1(statement) << table;
        // Sequences have a message of their own for a name that does not exist, so the hidden
        // answer differs from that for tables.
        const QString sequence = QStringLiteral("ORA-02289: sequence does not exist");
        QTest::newRow("DROP SEQUENCE") << "DROP SEQUENCE app.s_app" << sequence;
        QTest::newRow("ALTER SEQUENCE") << "ALTER SEQUENCE app.s_app INCREMENT BY 2" << sequence;
    }
    void existenceDoesNotShowThroughTheError()
    {
        QFETCH(QString, statement);
        QFETCH(QString, hidden);
        createPrivilegeAccounts();
        // APP adds a view and a sequence, and VD gets SELECT on both. With its grant on SECRET, VD
        // can thus see each object the rows name, and SCOTT none.
        run(*account(QStringLiteral("APP")),
            {QStringLiteral("CREATE VIEW v_app AS SELECT id FROM secret"),
             QStringLiteral("CREATE SEQUENCE s_app"), QStringLiteral("GRANT SELECT ON v_app TO vd"),
             QStringLiteral("GRANT SELECT ON s_app TO vd")});
        QString message;
        // The whole message is compared and not just the number, since a differing text would tell
        // the two cases apart as well.
        errorCode([&] { account(QStringLiteral("SCOTT"))->execute(statement); }, &message);
        QCOMPARE(message, hidden);
        // Matches the object named in the statement, so that "app.secret.val" becomes
        // "app.nosuch.val" and the rest of the statement stays the same. The pattern is static and
        // is compiled once for all rows.
        static const QRegularExpression appObject(QStringLiteral("app\\.(secret|v_app|s_app)"));
        const QString absent = QString(statement).replace(appObject, QStringLiteral("app.nosuch"));
        // The same statement on an object that does not exist has to give SCOTT exactly the same
        // message.
        errorCode([&] { account(QStringLiteral("SCOTT"))->execute(absent); }, &message);
        QCOMPARE(message, hidden);
        // VD sees the object and holds SELECT on it, so it is told the truth: the privilege is not
        // sufficient.
        errorCode([&] { account(QStringLiteral("VD"))->execute(statement); }, &message);
        QCOMPARE(message, QStringLiteral("ORA-01031: insufficient privileges"));
        // After the three attempts the row of SECRET and the two other objects are still there.
        // The sort by character code puts the two VALID entries before the lower-case value.
        QCOMPARE(rows(*account(QStringLiteral("APP")),
                      QStringLiteral("SELECT val FROM secret UNION ALL SELECT STATUS FROM USER_OBJECTS WHERE "
                                     "OBJECT_NAME IN ('V_APP', 'S_APP') ORDER BY 1")),
                 QStringList({"VALID", "VALID", "s3cr3t"}));
    }

    void privilegeMessagesInJapanese()
    {
        createPrivilegeAccounts();
        auto vd = account(QStringLiteral("VD"));
        // The language is a setting of VD's session only, so the messages other sessions get do
        // not change.
        run(*vd, {QStringLiteral("ALTER SESSION SET NLS_LANGUAGE = JAPANESE"),
                  QStringLiteral("CREATE VIEW v_direct AS SELECT val FROM app.secret")});
        QString message;
        // The number stays 1720 in any language; only the text is translated.
        QCOMPARE(
            errorCode([&] { vd->execute(QStringLiteral("GRANT SELECT ON v_direct TO reader")); }, &message),
            1720);
        // The table's name is put into the Japanese sentence in the position that language needs,
        // which is at its start and not at the end as in English.
        QCOMPARE(message,
                 QStringLiteral("ORA-01720: 'APP.SECRET'に対する権限付与オプションが存在しません。"));
    }
};

// Runs without a GUI application object, as the tests need only the core library and files. The
// moc output for the class is included from this same source file.
QTEST_GUILESS_MAIN(TestEngineDictSecurity)
#include "tst_engine_dict_security.moc"
