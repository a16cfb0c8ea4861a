// The native bodies of the seeded SYS procedures (DBMS_STATS, DBMS_WM, DBMS_AQADM,
// DBMS_RESOURCE_MANAGER and its _PRIVS), called as the PL/SQL interpreter calls them: with
// their arguments matched to parameter names. What they change is read back through the
// dictionary views with ordinary SQL. Also index usage monitoring: USED once a statement's plan
// uses the index.

#include "EngineTestSupport.h"

#include "engine/Engine.h"
#include "engine/exec/BuiltinPackageCalls.h"
#include "engine/exec/ExecContext.h"
#include "engine/exec/Session.h"
#include "engine/security/PasswordHash.h"

#include <QtTest>

#include <sqlite3.h>

using namespace engine;
using namespace enginetest;

namespace {

using Args = std::vector<std::pair<QString, std::optional<QString>>>;

// Calls SYS.package.subprogram in the session as the interpreter does; false when not native.
bool call(Session &s, const QString &package, const QString &subprogram, const Args &args)
{
    auto *impl = dynamic_cast<SessionImpl *>(&s);
    if (!impl)
        qFatal("not an engine session");
    exec::ExecContext ctx(*impl);
    std::vector<exec::BuiltinCallArg> list;
    for (const auto &[name, value] : args)
        list.push_back({name, value});
    return exec::callBuiltinProcedure(ctx, package, subprogram, list);
}

// The error message of a call ("" when it succeeds).
QString failure(Session &s, const QString &package, const QString &subprogram, const Args &args)
{
    QString message;
    errorCode([&] { call(s, package, subprogram, args); }, &message);
    return message;
}

const std::optional<QString> kNull;

} // namespace

class TestEngineBuiltinPackages : public QObject
{
    Q_OBJECT

private:
    int m_counter = 0;
    QString m_sid;
    std::shared_ptr<Session> m_system;

    // SYSTEM/manager; SCOTT (CONNECT, RESOURCE) with T (3 rows, a NULL name) and its indexes,
    // ALICE (CONNECT only).
    void newDatabase()
    {
        m_sid = QStringLiteral("BIPKG%1").arg(++m_counter);
        m_system = engine::connect(connectParams(m_sid, QStringLiteral("system"), QStringLiteral("manager")));
        run(*m_system,
            {"CREATE USER scott IDENTIFIED BY tiger", "GRANT CONNECT, RESOURCE TO scott",
             "CREATE USER alice IDENTIFIED BY wonder", "GRANT CONNECT TO alice",
             "CREATE TABLE scott.t (id NUMBER PRIMARY KEY, name VARCHAR2(10), code NUMBER)",
             "CREATE INDEX scott.t_name ON scott.t(name)", "CREATE INDEX scott.t_code ON scott.t(code)",
             "INSERT INTO scott.t VALUES (1, 'a', 10)", "INSERT INTO scott.t VALUES (2, 'b', 20)",
             "INSERT INTO scott.t VALUES (3, NULL, 30)", "COMMIT"});
    }
    std::shared_ptr<Session> as(const char *user, const char *password)
    {
        return engine::connect(
            connectParams(m_sid, QString::fromLatin1(user), QString::fromLatin1(password)));
    }
    QString tableStats(const QString &table)
    {
        return scalar(*m_system,
                      QStringLiteral("SELECT NVL(TO_CHAR(NUM_ROWS), '-') || '|' || NVL(TO_CHAR(SAMPLE_SIZE), "
                                     "'-') || '|' || NVL(TO_CHAR(EMPTY_BLOCKS), '-') || '|' || "
                                     "NVL(TO_CHAR(AVG_SPACE), '-') || '|' || NVL(TO_CHAR(CHAIN_CNT), '-') "
                                     "|| '|' || CASE WHEN LAST_ANALYZED IS NULL THEN '-' WHEN "
                                     "TRUNC(LAST_ANALYZED) = TRUNC(SYSDATE) THEN 'today' END FROM "
                                     "DBA_TABLES WHERE OWNER = 'SCOTT' AND TABLE_NAME = '%1'")
                          .arg(table));
    }
    QString indexStats(const QString &index)
    {
        return scalar(*m_system,
                      QStringLiteral("SELECT NVL(TO_CHAR(NUM_ROWS), '-') || '|' || "
                                     "NVL(TO_CHAR(DISTINCT_KEYS), '-') || '|' || CASE WHEN LAST_ANALYZED "
                                     "IS NULL THEN '-' ELSE 'analyzed' END FROM DBA_INDEXES WHERE OWNER "
                                     "= 'SCOTT' AND INDEX_NAME = '%1'")
                          .arg(index));
    }

private slots:
    void initTestCase() { PasswordHash::setIterations(1000); }

    void answersFalseForWhatIsNotNative()
    {
        newDatabase();
        QVERIFY(!call(*m_system, QStringLiteral("DBMS_STATS"), QStringLiteral("GET_PARAM"), {}));
        QVERIFY(!call(*m_system, QStringLiteral("DBMS_OUTPUT"), QStringLiteral("PUT_LINE"), {}));
        QVERIFY(call(*m_system, QStringLiteral("DBMS_RESOURCE_MANAGER"), QStringLiteral("CLEAR_PENDING_AREA"),
                     {}));
    }

    // The seeded headings declare every subprogram the bodies run; a file seeded by an earlier
    // release gains them at its next open.
    void declaresTheNativeSubprograms()
    {
        newDatabase();
        const QString listed = QStringLiteral("SELECT OBJECT_NAME || '.' || PROCEDURE_NAME FROM "
                                              "DBA_PROCEDURES WHERE OWNER = 'SYS' AND OBJECT_NAME IN "
                                              "('DBMS_WM', 'DBMS_AQADM', 'DBMS_RESOURCE_MANAGER') AND "
                                              "PROCEDURE_NAME IS NOT NULL AND OBJECT_TYPE = "
                                              "'PACKAGE' GROUP BY OBJECT_NAME, PROCEDURE_NAME ORDER BY 1");
        const QStringList expected = {"DBMS_AQADM.CREATE_QUEUE",
                                      "DBMS_AQADM.CREATE_QUEUE_TABLE",
                                      "DBMS_AQADM.DROP_QUEUE",
                                      "DBMS_AQADM.DROP_QUEUE_TABLE",
                                      "DBMS_AQADM.GRANT_QUEUE_PRIVILEGE",
                                      "DBMS_AQADM.REVOKE_QUEUE_PRIVILEGE",
                                      "DBMS_RESOURCE_MANAGER.CLEAR_PENDING_AREA",
                                      "DBMS_RESOURCE_MANAGER.CREATE_CONSUMER_GROUP",
                                      "DBMS_RESOURCE_MANAGER.CREATE_PENDING_AREA",
                                      "DBMS_RESOURCE_MANAGER.DELETE_CONSUMER_GROUP",
                                      "DBMS_RESOURCE_MANAGER.SET_INITIAL_CONSUMER_GROUP",
                                      "DBMS_RESOURCE_MANAGER.SUBMIT_PENDING_AREA",
                                      "DBMS_RESOURCE_MANAGER.VALIDATE_PENDING_AREA",
                                      "DBMS_WM.CREATEWORKSPACE",
                                      "DBMS_WM.GRANTWORKSPACEPRIV",
                                      "DBMS_WM.REMOVEWORKSPACE",
                                      "DBMS_WM.REVOKEWORKSPACEPRIV"};
        QCOMPARE(rows(*m_system, listed), expected);
        m_system.reset();
        {
            // as a file seeded by the first release: the marker of then, no queue tables
            sqlite3 *raw = nullptr;
            QCOMPARE(sqlite3_open(databaseFile(m_sid).toUtf8().constData(), &raw), SQLITE_OK);
            sqlite3_busy_timeout(raw, 60000);
            for (const char *sql : {"UPDATE \"q$meta\" SET value = '1' WHERE key = 'builtin_packages'",
                                    "DROP TABLE \"q$queues\"", "DROP TABLE \"q$queue_tables\"",
                                    "DROP TABLE \"q$initial_groups\"",
                                    "DELETE FROM \"q$sysprivs\" WHERE privilege = 'MANAGE ANY QUEUE'",
                                    "DELETE FROM \"q$procedures\" WHERE procedure_name = 'CREATE_QUEUE'"})
                QVERIFY2(sqlite3_exec(raw, sql, nullptr, nullptr, nullptr) == SQLITE_OK, sql);
            sqlite3_close(raw);
        }
        m_system = engine::connect(connectParams(m_sid, QStringLiteral("system"), QStringLiteral("manager")));
        QCOMPARE(rows(*m_system, listed), expected);
        QCOMPARE(scalar(*m_system, QStringLiteral("SELECT COUNT(*) FROM DBA_QUEUES")), QStringLiteral("0"));
        QCOMPARE(
            scalar(*m_system, QStringLiteral("SELECT COUNT(*) FROM DBA_SYS_PRIVS WHERE GRANTEE = 'DBA' AND "
                                             "PRIVILEGE = 'MANAGE ANY QUEUE'")),
            QStringLiteral("1"));
    }

    // Calls as code writes them compile against the headings (whatever running them then says).
    void compilesCallsOfTheHeadings_data()
    {
        QTest::addColumn<QString>("call");
        QTest::newRow("create workspace") << "DBMS_WM.CreateWorkspace('W1')";
        QTest::newRow("create workspace, description")
            << "DBMS_WM.CreateWorkspace(workspace => 'W1', description => 'd', auto_commit => FALSE)";
        QTest::newRow("remove workspace") << "DBMS_WM.RemoveWorkspace('W1')";
        QTest::newRow("queue table")
            << "dbms_aqadm.create_queue_table(queue_table => 'QT', queue_payload_type => 'RAW', comment => "
               "'c', "
               "multiple_consumers => TRUE, message_grouping => dbms_aqadm.transactional)";
        QTest::newRow("queue")
            << "dbms_aqadm.create_queue(queue_name => 'Q', queue_table => 'QT', queue_type => "
               "DBMS_AQADM.EXCEPTION_QUEUE, max_retries => 3, comment => 'c')";
        QTest::newRow("drop queue") << "dbms_aqadm.drop_queue('Q')";
        QTest::newRow("drop queue table") << "dbms_aqadm.drop_queue_table('QT', force => TRUE)";
        QTest::newRow("pending area") << "dbms_resource_manager.create_pending_area";
        QTest::newRow("consumer group")
            << "dbms_resource_manager.create_consumer_group(consumer_group => 'G', "
               "comment => 'c', category => 'BATCH')";
        QTest::newRow("delete group") << "dbms_resource_manager.delete_consumer_group('G')";
        QTest::newRow("validate") << "dbms_resource_manager.validate_pending_area()";
        QTest::newRow("submit") << "dbms_resource_manager.submit_pending_area";
        QTest::newRow("clear") << "dbms_resource_manager.clear_pending_area";
        QTest::newRow("schema stats")
            << "dbms_stats.gather_schema_stats(ownname => 'SCOTT', options => 'GATHER', cascade => TRUE)";
    }

    void compilesCallsOfTheHeadings()
    {
        QFETCH(QString, call);
        if (!m_system)
            newDatabase();
        QString message;
        const int code = errorCode(
            [&] { m_system->execute(QStringLiteral("BEGIN ") + call + QStringLiteral("; END;")); }, &message);
        QVERIFY2(code != 6550, qPrintable(message));
    }

    // ---------------------------------------------------------------- DBMS_STATS

    void gathersAndDeletesTableStatistics()
    {
        newDatabase();
        const QString stats = QStringLiteral("DBMS_STATS");
        QVERIFY(call(
            *m_system, stats, QStringLiteral("GATHER_TABLE_STATS"),
            {{"OWNNAME", QStringLiteral("SCOTT")}, {"TABNAME", QStringLiteral("T")}, {"PARTNAME", kNull}}));
        // the optimizer's figures from the real rows; free space and chained rows as 0
        QCOMPARE(tableStats(QStringLiteral("T")), QStringLiteral("3|3|0|0|0|today"));
        // CASCADE's default reaches the indexes: a NULL key is no index entry
        QCOMPARE(indexStats(QStringLiteral("T_NAME")), QStringLiteral("2|2|analyzed"));
        QCOMPARE(indexStats(QStringLiteral("T_CODE")), QStringLiteral("3|3|analyzed"));

        QVERIFY(call(*m_system, stats, QStringLiteral("DELETE_TABLE_STATS"),
                     {{"OWNNAME", QStringLiteral("SCOTT")}, {"TABNAME", QStringLiteral("T")}}));
        QCOMPARE(tableStats(QStringLiteral("T")), QStringLiteral("-|-|-|-|-|-"));
        QCOMPARE(indexStats(QStringLiteral("T_NAME")), QStringLiteral("-|-|-"));

        // without cascading the indexes keep what they had
        run(*m_system, {"ANALYZE INDEX scott.t_code COMPUTE STATISTICS"});
        QVERIFY(call(*m_system, stats, QStringLiteral("GATHER_TABLE_STATS"),
                     {{"OWNNAME", QStringLiteral("scott")},
                      {"TABNAME", QStringLiteral("t")},
                      {"CASCADE", QStringLiteral("FALSE")}}));
        QCOMPARE(indexStats(QStringLiteral("T_NAME")), QStringLiteral("-|-|-"));
        QVERIFY(call(*m_system, stats, QStringLiteral("DELETE_TABLE_STATS"),
                     {{"OWNNAME", QStringLiteral("SCOTT")},
                      {"TABNAME", QStringLiteral("T")},
                      {"CASCADE_INDEXES", QStringLiteral("FALSE")}}));
        QCOMPARE(indexStats(QStringLiteral("T_CODE")), QStringLiteral("3|3|analyzed"));

        // what only ANALYZE measures stays as ANALYZE left it
        run(*m_system, {"ANALYZE TABLE scott.t COMPUTE STATISTICS"});
        const QString analyzed = tableStats(QStringLiteral("T"));
        QVERIFY2(!analyzed.startsWith(QLatin1String("3|3|0|0|")), qPrintable(analyzed));
        run(*m_system, {"INSERT INTO scott.t VALUES (4, 'd', 40)", "COMMIT"});
        QVERIFY(call(*m_system, stats, QStringLiteral("GATHER_TABLE_STATS"),
                     {{"OWNNAME", QStringLiteral("SCOTT")}, {"TABNAME", QStringLiteral("T")}}));
        QCOMPARE(tableStats(QStringLiteral("T")), QStringLiteral("4|4|") + analyzed.section(u'|', 2));
    }

    void gathersAndDeletesIndexStatistics()
    {
        newDatabase();
        auto scott = as("scott", "tiger");
        QVERIFY(call(*scott, QStringLiteral("DBMS_STATS"), QStringLiteral("GATHER_INDEX_STATS"),
                     {{"OWNNAME", kNull}, {"INDNAME", QStringLiteral("T_NAME")}, {"PARTNAME", kNull}}));
        QCOMPARE(indexStats(QStringLiteral("T_NAME")), QStringLiteral("2|2|analyzed"));
        QCOMPARE(indexStats(QStringLiteral("T_CODE")), QStringLiteral("-|-|-"));
        QCOMPARE(tableStats(QStringLiteral("T")), QStringLiteral("-|-|-|-|-|-"));
        QVERIFY(call(*scott, QStringLiteral("DBMS_STATS"), QStringLiteral("DELETE_INDEX_STATS"),
                     {{"OWNNAME", QStringLiteral("SCOTT")},
                      {"INDNAME", QStringLiteral("T_NAME")},
                      {"PARTNAME", kNull}}));
        QCOMPARE(indexStats(QStringLiteral("T_NAME")), QStringLiteral("-|-|-"));
    }

    // Names are data: a name in double quotes is taken as written, any other folded to upper
    // case; a quote inside a name never reaches SQL.
    void takesNamesAsData()
    {
        newDatabase();
        run(*m_system, {"CREATE TABLE scott.\"Mixed\" (x NUMBER)", "CREATE TABLE scott.\"it's\" (x NUMBER)",
                        "INSERT INTO scott.\"it's\" VALUES (1)", "COMMIT"});
        auto gather = [&](const QString &table) {
            return failure(*m_system, QStringLiteral("DBMS_STATS"), QStringLiteral("GATHER_TABLE_STATS"),
                           {{"OWNNAME", QStringLiteral("SCOTT")}, {"TABNAME", table}});
        };
        QCOMPARE(gather(QStringLiteral("\"Mixed\"")), QString());
        QCOMPARE(gather(QStringLiteral("\"it's\"")), QString());
        QCOMPARE(tableStats(QStringLiteral("it''s")), QStringLiteral("1|1|0|0|0|today"));
        QCOMPARE(
            gather(QStringLiteral("Mixed")),
            QStringLiteral("ORA-20000: Unable to analyze TABLE \"SCOTT\".\"MIXED\", insufficient privileges "
                           "or does not exist"));
        QCOMPARE(gather(QStringLiteral("t' OR '1'='1")),
                 QStringLiteral("ORA-20000: Unable to analyze TABLE \"SCOTT\".\"T' OR '1'='1\", insufficient "
                                "privileges or does not exist"));
    }

    void refusesMissingOrForeignObjects_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("subprogram");
        QTest::addColumn<QString>("nameParameter");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        const QString tableGone = QStringLiteral("ORA-20000: Unable to analyze TABLE \"SCOTT\".\"NOPE\", "
                                                 "insufficient privileges or does not exist");
        QTest::newRow("gather, no table") << "scott"
                                          << "GATHER_TABLE_STATS"
                                          << "TABNAME"
                                          << "nope" << tableGone;
        QTest::newRow("gather, a view") << "system"
                                        << "GATHER_TABLE_STATS"
                                        << "TABNAME"
                                        << "V"
                                        << "ORA-20000: Unable to analyze TABLE \"SCOTT\".\"V\", insufficient "
                                           "privileges or does not exist";
        QTest::newRow("gather, another's table") << "alice"
                                                 << "GATHER_TABLE_STATS"
                                                 << "TABNAME"
                                                 << "T"
                                                 << "ORA-20000: Unable to analyze TABLE \"SCOTT\".\"T\", "
                                                    "insufficient privileges or does not exist";
        QTest::newRow("delete, no table")
            << "scott"
            << "DELETE_TABLE_STATS"
            << "TABNAME"
            << "nope"
            << "ORA-20000: TABLE \"SCOTT\".\"NOPE\" does not exist or insufficient privileges";
        QTest::newRow("gather, no index")
            << "scott"
            << "GATHER_INDEX_STATS"
            << "INDNAME"
            << "nope"
            << "ORA-20000: INDEX \"SCOTT\".\"NOPE\" does not exist or insufficient privileges";
        QTest::newRow("delete, another's index")
            << "alice"
            << "DELETE_INDEX_STATS"
            << "INDNAME"
            << "T_NAME"
            << "ORA-20000: INDEX \"SCOTT\".\"T_NAME\" does not exist or insufficient privileges";
        QTest::newRow("gather, no partition") << "scott"
                                              << "GATHER_TABLE_STATS"
                                              << "PARTNAME"
                                              << "P1"
                                              << "ORA-20000: Unable to analyze TABLE \"SCOTT\".\"T\", "
                                                 "insufficient privileges or does not exist";
    }

    void refusesMissingOrForeignObjects()
    {
        QFETCH(QString, user);
        QFETCH(QString, subprogram);
        QFETCH(QString, nameParameter);
        QFETCH(QString, name);
        QFETCH(QString, message);
        newDatabase();
        run(*m_system, {"CREATE VIEW scott.v AS SELECT * FROM scott.t"});
        auto session = user == QLatin1String("system")  ? m_system
                       : user == QLatin1String("scott") ? as("scott", "tiger")
                                                        : as("alice", "wonder");
        Args args = {{"OWNNAME", QStringLiteral("SCOTT")}, {nameParameter, name}};
        if (nameParameter == QLatin1String("PARTNAME"))
            args.push_back({"TABNAME", QStringLiteral("T")});
        QCOMPARE(failure(*session, QStringLiteral("DBMS_STATS"), subprogram, args), message);
        QCOMPARE(tableStats(QStringLiteral("T")), QStringLiteral("-|-|-|-|-|-"));
    }

    void gathersSchemaStatistics()
    {
        newDatabase();
        run(*m_system,
            {"CREATE TABLE scott.u (x NUMBER)", "INSERT INTO scott.u VALUES (7)", "COMMIT",
             "ANALYZE TABLE scott.u COMPUTE STATISTICS", "INSERT INTO scott.u VALUES (8)", "COMMIT"});
        const QString stats = QStringLiteral("DBMS_STATS");
        // GATHER EMPTY: only what has no statistics yet
        QVERIFY(call(*m_system, stats, QStringLiteral("GATHER_SCHEMA_STATS"),
                     {{"OWNNAME", QStringLiteral("scott")}, {"OPTIONS", QStringLiteral("GATHER EMPTY")}}));
        QCOMPARE(tableStats(QStringLiteral("T")), QStringLiteral("3|3|0|0|0|today"));
        QVERIFY(tableStats(QStringLiteral("U")).startsWith(QLatin1String("1|")));
        auto scott = as("scott", "tiger");
        QVERIFY(call(*scott, stats, QStringLiteral("GATHER_SCHEMA_STATS"),
                     {{"OWNNAME", QStringLiteral("SCOTT")}}));
        QVERIFY(tableStats(QStringLiteral("U")).startsWith(QLatin1String("2|2|")));
        QCOMPARE(indexStats(QStringLiteral("T_CODE")), QStringLiteral("3|3|analyzed"));
        auto alice = as("alice", "wonder");
        QCOMPARE(failure(*alice, stats, QStringLiteral("GATHER_SCHEMA_STATS"),
                         {{"OWNNAME", QStringLiteral("SCOTT")}}),
                 QStringLiteral("ORA-20000: Insufficient privileges to analyze an object in Schema"));
        QCOMPARE(failure(*m_system, stats, QStringLiteral("GATHER_SCHEMA_STATS"),
                         {{"OWNNAME", QStringLiteral("NOBODY")}}),
                 QStringLiteral("ORA-20000: Schema \"NOBODY\" does not exist or insufficient privileges"));
    }

    // ---------------------------------------------------------------- DBMS_WM

    void grantsWorkspacePrivileges()
    {
        newDatabase();
        const QString wm = QStringLiteral("DBMS_WM");
        const QString privs =
            QStringLiteral("SELECT GRANTEE || '|' || WORKSPACE || '|' || GRANTOR || '|' || "
                           "PRIVILEGE || '|' || GRANTABLE FROM DBA_WORKSPACE_PRIVS ORDER BY 1");
        QVERIFY(call(*m_system, wm, QStringLiteral("CREATEWORKSPACE"),
                     {{"WORKSPACE", QStringLiteral("ws1")}, {"DESCRIPTION", QStringLiteral("trial")}}));
        QCOMPARE(rows(*m_system,
                      QStringLiteral("SELECT WORKSPACE || '|' || PARENT_WORKSPACE || '|' || OWNER || '|' "
                                     "|| DESCRIPTION FROM DBA_WORKSPACES WHERE WORKSPACE <> 'LIVE'")),
                 QStringList{"ws1|LIVE|SYSTEM|trial"});
        // as the user designer writes it: positional, the grant option as text
        QVERIFY(call(*m_system, wm, QStringLiteral("GRANTWORKSPACEPRIV"),
                     {{"PRIV_TYPES", QStringLiteral("ACCESS_WORKSPACE, MERGE_WORKSPACE")},
                      {"WORKSPACE", QStringLiteral("ws1")},
                      {"GRANTEE", QStringLiteral("SCOTT")},
                      {"GRANT_OPTION", QStringLiteral("YES")}}));
        QCOMPARE(rows(*m_system, privs), (QStringList{"SCOTT|ws1|SYSTEM|ACCESS_WORKSPACE|YES",
                                                      "SCOTT|ws1|SYSTEM|MERGE_WORKSPACE|YES"}));
        // SCOTT passes on what he holds with the grant option, and nothing else
        auto scott = as("scott", "tiger");
        QVERIFY(call(*scott, wm, QStringLiteral("GRANTWORKSPACEPRIV"),
                     {{"PRIV_TYPES", QStringLiteral("ACCESS_WORKSPACE")},
                      {"WORKSPACE", QStringLiteral("ws1")},
                      {"GRANTEE", QStringLiteral("alice")}}));
        QCOMPARE(failure(*scott, wm, QStringLiteral("GRANTWORKSPACEPRIV"),
                         {{"PRIV_TYPES", QStringLiteral("ROLLBACK_WORKSPACE")},
                          {"WORKSPACE", QStringLiteral("ws1")},
                          {"GRANTEE", QStringLiteral("ALICE")}}),
                 QStringLiteral("ORA-01031: insufficient privileges"));
        QCOMPARE(rows(*m_system, privs),
                 (QStringList{"ALICE|ws1|SCOTT|ACCESS_WORKSPACE|NO", "SCOTT|ws1|SYSTEM|ACCESS_WORKSPACE|YES",
                              "SCOTT|ws1|SYSTEM|MERGE_WORKSPACE|YES"}));
        QVERIFY(call(*m_system, wm, QStringLiteral("REVOKEWORKSPACEPRIV"),
                     {{"PRIV_TYPES", QStringLiteral("ACCESS_WORKSPACE")},
                      {"WORKSPACE", QStringLiteral("ws1")},
                      {"GRANTEE", QStringLiteral("SCOTT")}}));
        QCOMPARE(rows(*m_system, privs), (QStringList{"ALICE|ws1|SCOTT|ACCESS_WORKSPACE|NO",
                                                      "SCOTT|ws1|SYSTEM|MERGE_WORKSPACE|YES"}));
        // left to the caller's transaction, a rollback takes the grant back
        m_system->execute(QStringLiteral("INSERT INTO scott.t VALUES (9, 'z', 90)"));
        QVERIFY(call(*m_system, wm, QStringLiteral("GRANTWORKSPACEPRIV"),
                     {{"PRIV_TYPES", QStringLiteral("REMOVE_WORKSPACE")},
                      {"WORKSPACE", QStringLiteral("ws1")},
                      {"GRANTEE", QStringLiteral("SCOTT")},
                      {"AUTO_COMMIT", QStringLiteral("FALSE")}}));
        m_system->rollback();
        QCOMPARE(rows(*m_system, privs).size(), 2);
        QCOMPARE(scalar(*m_system, QStringLiteral("SELECT COUNT(*) FROM scott.t")), QStringLiteral("3"));

        QVERIFY(
            call(*m_system, wm, QStringLiteral("REMOVEWORKSPACE"), {{"WORKSPACE", QStringLiteral("ws1")}}));
        QCOMPARE(rows(*m_system, privs), QStringList());
        QCOMPARE(scalar(*m_system, QStringLiteral("SELECT COUNT(*) FROM DBA_WORKSPACES")),
                 QStringLiteral("1"));
    }

    void refusesWorkspaceCalls_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("subprogram");
        QTest::addColumn<QString>("privileges");
        QTest::addColumn<QString>("workspace");
        QTest::addColumn<QString>("grantee");
        QTest::addColumn<QString>("message");
        QTest::newRow("no such workspace") << "system"
                                           << "GRANTWORKSPACEPRIV"
                                           << "ACCESS_WORKSPACE"
                                           << "WS1"
                                           << "SCOTT"
                                           << "ORA-20023: workspace 'WS1' does not exist";
        QTest::newRow("unknown privilege")
            << "system"
            << "GRANTWORKSPACEPRIV"
            << "SELECT_WORKSPACE"
            << "ws1"
            << "SCOTT"
            << "ORA-20026: invalid privilege type 'SELECT_WORKSPACE' for workspace";
        QTest::newRow("unknown grantee") << "system"
                                         << "GRANTWORKSPACEPRIV"
                                         << "ACCESS_WORKSPACE"
                                         << "ws1"
                                         << "nobody"
                                         << "ORA-01917: user or role 'NOBODY' does not exist";
        QTest::newRow("grant without right") << "scott"
                                             << "GRANTWORKSPACEPRIV"
                                             << "ACCESS_WORKSPACE"
                                             << "ws1"
                                             << "ALICE"
                                             << "ORA-01031: insufficient privileges";
        QTest::newRow("create without right") << "scott"
                                              << "CREATEWORKSPACE"
                                              << ""
                                              << "ws2"
                                              << ""
                                              << "ORA-01031: insufficient privileges";
        QTest::newRow("create twice") << "system"
                                      << "CREATEWORKSPACE"
                                      << ""
                                      << "ws1"
                                      << ""
                                      << "ORA-20024: workspace 'ws1' already exists";
        QTest::newRow("remove LIVE") << "system"
                                     << "REMOVEWORKSPACE"
                                     << ""
                                     << "LIVE"
                                     << ""
                                     << "ORA-20042: the LIVE workspace cannot be removed";
        QTest::newRow("remove another's") << "scott"
                                          << "REMOVEWORKSPACE"
                                          << ""
                                          << "ws1"
                                          << ""
                                          << "ORA-01031: insufficient privileges";
    }

    void refusesWorkspaceCalls()
    {
        QFETCH(QString, user);
        QFETCH(QString, subprogram);
        QFETCH(QString, privileges);
        QFETCH(QString, workspace);
        QFETCH(QString, grantee);
        QFETCH(QString, message);
        newDatabase();
        QVERIFY(call(*m_system, QStringLiteral("DBMS_WM"), QStringLiteral("CREATEWORKSPACE"),
                     {{"WORKSPACE", QStringLiteral("ws1")}}));
        auto session = user == QLatin1String("system") ? m_system : as("scott", "tiger");
        Args args = {{"WORKSPACE", workspace}};
        if (!privileges.isEmpty())
            args.push_back({"PRIV_TYPES", privileges});
        if (!grantee.isEmpty())
            args.push_back({"GRANTEE", grantee});
        QCOMPARE(failure(*session, QStringLiteral("DBMS_WM"), subprogram, args), message);
        QCOMPARE(scalar(*m_system, QStringLiteral("SELECT COUNT(*) FROM DBA_WORKSPACE_PRIVS")),
                 QStringLiteral("0"));
        QCOMPARE(scalar(*m_system, QStringLiteral("SELECT COUNT(*) FROM DBA_WORKSPACES")),
                 QStringLiteral("2"));
    }

    // ---------------------------------------------------------------- DBMS_AQADM

    void managesQueuesAndTheirGrants()
    {
        newDatabase();
        const QString aq = QStringLiteral("DBMS_AQADM");
        auto scott = as("scott", "tiger");
        QVERIFY(call(*scott, aq, QStringLiteral("CREATE_QUEUE_TABLE"),
                     {{"QUEUE_TABLE", QStringLiteral("qt")}, {"QUEUE_PAYLOAD_TYPE", QStringLiteral("RAW")}}));
        QVERIFY(call(*scott, aq, QStringLiteral("CREATE_QUEUE"),
                     {{"QUEUE_NAME", QStringLiteral("q1")},
                      {"QUEUE_TABLE", QStringLiteral("qt")},
                      {"COMMENT", QStringLiteral("orders")}}));
        QCOMPARE(
            rows(*m_system, QStringLiteral("SELECT OWNER || '|' || NAME || '|' || QUEUE_TABLE || '|' || "
                                           "QUEUE_TYPE || '|' || ENQUEUE_ENABLED || '|' || USER_COMMENT FROM "
                                           "DBA_QUEUES ORDER BY NAME")),
            (QStringList{"SCOTT|AQ$_QT_E|QT|EXCEPTION_QUEUE|  NO  |",
                         "SCOTT|Q1|QT|NORMAL_QUEUE|  NO  |orders"}));
        QCOMPARE(
            scalar(*m_system, QStringLiteral("SELECT OBJECT_TYPE FROM DBA_OBJECTS WHERE OWNER = 'SCOTT' AND "
                                             "OBJECT_NAME = 'Q1'")),
            QStringLiteral("QUEUE"));
        QCOMPARE(scalar(*m_system, QStringLiteral("SELECT TYPE || '|' || RECIPIENTS FROM DBA_QUEUE_TABLES")),
                 QStringLiteral("RAW|SINGLE"));

        // the user designer's blocks: names without owner, the grant option as BOOLEAN
        const QString privs =
            QStringLiteral("SELECT GRANTEE || '|' || OWNER || '|' || TABLE_NAME || '|' || GRANTOR "
                           "|| '|' || PRIVILEGE || '|' || GRANTABLE FROM DBA_TAB_PRIVS WHERE "
                           "TABLE_NAME = 'Q1' ORDER BY PRIVILEGE");
        QVERIFY(call(*scott, aq, QStringLiteral("GRANT_QUEUE_PRIVILEGE"),
                     {{"PRIVILEGE", QStringLiteral("ENQUEUE")},
                      {"QUEUE_NAME", QStringLiteral("Q1")},
                      {"GRANTEE", QStringLiteral("ALICE")},
                      {"GRANT_OPTION", QStringLiteral("FALSE")}}));
        QCOMPARE(rows(*m_system, privs), QStringList{"ALICE|SCOTT|Q1|SCOTT|ENQUEUE|NO"});
        QCOMPARE(scalar(*m_system,
                        QStringLiteral("SELECT COUNT(*) FROM DBA_TAB_PRIVS A, DBA_OBJECTS C WHERE "
                                       "A.GRANTEE = 'ALICE' AND A.OWNER = C.OWNER (+) AND A.TABLE_NAME = "
                                       "C.OBJECT_NAME (+) AND C.OBJECT_TYPE = 'QUEUE'")),
                 QStringLiteral("1"));
        QVERIFY(call(*scott, aq, QStringLiteral("GRANT_QUEUE_PRIVILEGE"),
                     {{"PRIVILEGE", QStringLiteral("all")},
                      {"QUEUE_NAME", QStringLiteral("scott.q1")},
                      {"GRANTEE", QStringLiteral("ALICE")},
                      {"GRANT_OPTION", QStringLiteral("TRUE")}}));
        QCOMPARE(rows(*m_system, privs),
                 (QStringList{"ALICE|SCOTT|Q1|SCOTT|DEQUEUE|YES", "ALICE|SCOTT|Q1|SCOTT|ENQUEUE|YES"}));
        // ALICE holds them with the grant option: she passes DEQUEUE on
        auto alice = as("alice", "wonder");
        QVERIFY(call(*alice, aq, QStringLiteral("GRANT_QUEUE_PRIVILEGE"),
                     {{"PRIVILEGE", QStringLiteral("DEQUEUE")},
                      {"QUEUE_NAME", QStringLiteral("SCOTT.Q1")},
                      {"GRANTEE", QStringLiteral("PUBLIC")}}));
        QVERIFY(call(*scott, aq, QStringLiteral("REVOKE_QUEUE_PRIVILEGE"),
                     {{"PRIVILEGE", QStringLiteral("ALL")},
                      {"QUEUE_NAME", QStringLiteral("Q1")},
                      {"GRANTEE", QStringLiteral("ALICE")}}));
        QCOMPARE(rows(*m_system, privs), QStringList{"PUBLIC|SCOTT|Q1|ALICE|DEQUEUE|NO"});
        QCOMPARE(failure(*scott, aq, QStringLiteral("REVOKE_QUEUE_PRIVILEGE"),
                         {{"PRIVILEGE", QStringLiteral("DEQUEUE")},
                          {"QUEUE_NAME", QStringLiteral("Q1")},
                          {"GRANTEE", QStringLiteral("PUBLIC")}}),
                 QStringLiteral("ORA-01927: cannot REVOKE privileges you did not grant"));

        QCOMPARE(
            failure(*scott, aq, QStringLiteral("DROP_QUEUE_TABLE"), {{"QUEUE_TABLE", QStringLiteral("QT")}}),
            QStringLiteral(
                "ORA-24012: cannot drop QUEUE_TABLE, some queues in SCOTT.QT have not been dropped"));
        QVERIFY(call(*scott, aq, QStringLiteral("DROP_QUEUE"), {{"QUEUE_NAME", QStringLiteral("Q1")}}));
        QCOMPARE(
            scalar(*m_system, QStringLiteral("SELECT COUNT(*) FROM DBA_TAB_PRIVS WHERE TABLE_NAME = 'Q1'")),
            QStringLiteral("0"));
        QVERIFY(
            call(*scott, aq, QStringLiteral("DROP_QUEUE_TABLE"), {{"QUEUE_TABLE", QStringLiteral("QT")}}));
        QCOMPARE(scalar(*m_system, QStringLiteral("SELECT COUNT(*) FROM DBA_QUEUES")), QStringLiteral("0"));
        QCOMPARE(scalar(*m_system, QStringLiteral("SELECT COUNT(*) FROM DBA_QUEUE_TABLES")),
                 QStringLiteral("0"));
    }

    void refusesQueueCalls_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("subprogram");
        QTest::addColumn<QStringList>("arguments"); // NAME=value
        QTest::addColumn<QString>("message");
        QTest::newRow("no such queue")
            << "scott"
            << "GRANT_QUEUE_PRIVILEGE" << QStringList{"PRIVILEGE=ENQUEUE", "QUEUE_NAME=nope", "GRANTEE=ALICE"}
            << "ORA-24010: QUEUE SCOTT.NOPE does not exist";
        QTest::newRow("bad privilege")
            << "scott"
            << "GRANT_QUEUE_PRIVILEGE" << QStringList{"PRIVILEGE=SELECT", "QUEUE_NAME=Q1", "GRANTEE=ALICE"}
            << "ORA-00990: missing or invalid privilege";
        QTest::newRow("unknown grantee")
            << "scott"
            << "GRANT_QUEUE_PRIVILEGE" << QStringList{"PRIVILEGE=ENQUEUE", "QUEUE_NAME=Q1", "GRANTEE=nobody"}
            << "ORA-01917: user or role 'NOBODY' does not exist";
        QTest::newRow("grant without right")
            << "alice"
            << "GRANT_QUEUE_PRIVILEGE"
            << QStringList{"PRIVILEGE=ENQUEUE", "QUEUE_NAME=SCOTT.Q1", "GRANTEE=ALICE"}
            << "ORA-01031: insufficient privileges";
        QTest::newRow("queue twice") << "scott"
                                     << "CREATE_QUEUE" << QStringList{"QUEUE_NAME=q1", "QUEUE_TABLE=qt"}
                                     << "ORA-24006: cannot create QUEUE, SCOTT.Q1 already exists";
        QTest::newRow("no queue table") << "scott"
                                        << "CREATE_QUEUE" << QStringList{"QUEUE_NAME=q2", "QUEUE_TABLE=other"}
                                        << "ORA-24002: QUEUE_TABLE SCOTT.OTHER does not exist";
        QTest::newRow("queue table twice")
            << "scott"
            << "CREATE_QUEUE_TABLE" << QStringList{"QUEUE_TABLE=QT", "QUEUE_PAYLOAD_TYPE=RAW"}
            << "ORA-24001: cannot create QUEUE_TABLE, SCOTT.QT already exists";
        QTest::newRow("queue table over a table")
            << "scott"
            << "CREATE_QUEUE_TABLE" << QStringList{"QUEUE_TABLE=T", "QUEUE_PAYLOAD_TYPE=RAW"}
            << "ORA-00955: name is already used by an existing object";
        QTest::newRow("another's schema")
            << "alice"
            << "CREATE_QUEUE_TABLE" << QStringList{"QUEUE_TABLE=scott.qt2", "QUEUE_PAYLOAD_TYPE=RAW"}
            << "ORA-01031: insufficient privileges";
        QTest::newRow("drop what is not there")
            << "scott"
            << "DROP_QUEUE" << QStringList{"QUEUE_NAME=nope"} << "ORA-24010: QUEUE SCOTT.NOPE does not exist";
    }

    void refusesQueueCalls()
    {
        QFETCH(QString, user);
        QFETCH(QString, subprogram);
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        newDatabase();
        auto scott = as("scott", "tiger");
        QVERIFY(call(*scott, QStringLiteral("DBMS_AQADM"), QStringLiteral("CREATE_QUEUE_TABLE"),
                     {{"QUEUE_TABLE", QStringLiteral("QT")}, {"QUEUE_PAYLOAD_TYPE", QStringLiteral("RAW")}}));
        QVERIFY(call(*scott, QStringLiteral("DBMS_AQADM"), QStringLiteral("CREATE_QUEUE"),
                     {{"QUEUE_NAME", QStringLiteral("Q1")}, {"QUEUE_TABLE", QStringLiteral("QT")}}));
        auto session = user == QLatin1String("scott") ? scott : as("alice", "wonder");
        Args args;
        for (const QString &a : arguments)
            args.push_back({a.section(u'=', 0, 0), a.section(u'=', 1)});
        QCOMPARE(failure(*session, QStringLiteral("DBMS_AQADM"), subprogram, args), message);
        QCOMPARE(scalar(*m_system, QStringLiteral("SELECT COUNT(*) FROM DBA_QUEUES")), QStringLiteral("2"));
        QCOMPARE(
            scalar(*m_system, QStringLiteral("SELECT COUNT(*) FROM DBA_TAB_PRIVS WHERE OWNER = 'SCOTT' AND "
                                             "TABLE_NAME = 'Q1'")),
            QStringLiteral("0"));
    }

    // A DBA manages queues in any schema.
    void managesQueuesOfAnotherSchema()
    {
        newDatabase();
        QVERIFY(call(*m_system, QStringLiteral("DBMS_AQADM"), QStringLiteral("CREATE_QUEUE_TABLE"),
                     {{"QUEUE_TABLE", QStringLiteral("scott.qt")},
                      {"QUEUE_PAYLOAD_TYPE", QStringLiteral("RAW")},
                      {"MULTIPLE_CONSUMERS", QStringLiteral("TRUE")}}));
        QVERIFY(
            call(*m_system, QStringLiteral("DBMS_AQADM"), QStringLiteral("CREATE_QUEUE"),
                 {{"QUEUE_NAME", QStringLiteral("scott.q1")}, {"QUEUE_TABLE", QStringLiteral("scott.qt")}}));
        QVERIFY(call(*m_system, QStringLiteral("DBMS_AQADM"), QStringLiteral("GRANT_QUEUE_PRIVILEGE"),
                     {{"PRIVILEGE", QStringLiteral("ENQUEUE")},
                      {"QUEUE_NAME", QStringLiteral("scott.q1")},
                      {"GRANTEE", QStringLiteral("ALICE")}}));
        QCOMPARE(rows(*m_system, QStringLiteral("SELECT GRANTOR || '|' || PRIVILEGE FROM DBA_TAB_PRIVS WHERE "
                                                "TABLE_NAME = 'Q1'")),
                 QStringList{"SCOTT|ENQUEUE"});
        QVERIFY(call(*m_system, QStringLiteral("DBMS_AQADM"), QStringLiteral("DROP_QUEUE_TABLE"),
                     {{"QUEUE_TABLE", QStringLiteral("scott.qt")}, {"FORCE", QStringLiteral("TRUE")}}));
        QCOMPARE(
            scalar(*m_system, QStringLiteral("SELECT COUNT(*) FROM DBA_OBJECTS WHERE OBJECT_TYPE = 'QUEUE'")),
            QStringLiteral("0"));
        // the queues and queue tables of a dropped user go with him
        QVERIFY(call(
            *m_system, QStringLiteral("DBMS_AQADM"), QStringLiteral("CREATE_QUEUE_TABLE"),
            {{"QUEUE_TABLE", QStringLiteral("scott.qt")}, {"QUEUE_PAYLOAD_TYPE", QStringLiteral("RAW")}}));
        QVERIFY(
            call(*m_system, QStringLiteral("DBMS_AQADM"), QStringLiteral("CREATE_QUEUE"),
                 {{"QUEUE_NAME", QStringLiteral("scott.q1")}, {"QUEUE_TABLE", QStringLiteral("scott.qt")}}));
        run(*m_system, {"DROP USER scott CASCADE"});
        QCOMPARE(scalar(*m_system, QStringLiteral("SELECT COUNT(*) FROM DBA_QUEUES")), QStringLiteral("0"));
        QCOMPARE(scalar(*m_system, QStringLiteral("SELECT COUNT(*) FROM DBA_QUEUE_TABLES")),
                 QStringLiteral("0"));
    }

    // ---------------------------------------------------------------- consumer groups

    void grantsConsumerGroups()
    {
        newDatabase();
        const QString privs = QStringLiteral("DBMS_RESOURCE_MANAGER_PRIVS");
        const QString rm = QStringLiteral("DBMS_RESOURCE_MANAGER");
        const QString rows1 =
            QStringLiteral("SELECT GRANTEE || '|' || GRANTED_GROUP || '|' || GRANT_OPTION || '|' "
                           "|| INITIAL_GROUP FROM DBA_RSRC_CONSUMER_GROUP_PRIVS WHERE GRANTEE IN "
                           "('SCOTT', 'ALICE') ORDER BY 1");
        const QString initial =
            QStringLiteral("SELECT USERNAME || '|' || INITIAL_RSRC_CONSUMER_GROUP FROM DBA_USERS "
                           "WHERE USERNAME IN ('SCOTT', 'ALICE') ORDER BY 1");
        // the user designer's blocks, names as literals
        QVERIFY(call(*m_system, privs, QStringLiteral("GRANT_SWITCH_CONSUMER_GROUP"),
                     {{"GRANTEE_NAME", QStringLiteral("SCOTT")},
                      {"CONSUMER_GROUP", QStringLiteral("LOW_GROUP")},
                      {"GRANT_OPTION", QStringLiteral("TRUE")}}));
        QVERIFY(call(*m_system, rm, QStringLiteral("SET_INITIAL_CONSUMER_GROUP"),
                     {{"USER", QStringLiteral("SCOTT")}, {"CONSUMER_GROUP", QStringLiteral("LOW_GROUP")}}));
        QCOMPARE(rows(*m_system, rows1), QStringList{"SCOTT|LOW_GROUP|YES|YES"});
        QCOMPARE(rows(*m_system, initial), (QStringList{"ALICE|DEFAULT_CONSUMER_GROUP", "SCOTT|LOW_GROUP"}));
        // refused without the switch privilege, the user's own or PUBLIC's
        QCOMPARE(
            failure(*m_system, rm, QStringLiteral("SET_INITIAL_CONSUMER_GROUP"),
                    {{"USER", QStringLiteral("ALICE")}, {"CONSUMER_GROUP", QStringLiteral("BATCH_GROUP")}}),
            QStringLiteral("ORA-29399: user ALICE does not have privilege to switch to consumer group "
                           "BATCH_GROUP"));
        QVERIFY(call(*m_system, privs, QStringLiteral("GRANT_SWITCH_CONSUMER_GROUP"),
                     {{"GRANTEE_NAME", QStringLiteral("PUBLIC")},
                      {"CONSUMER_GROUP", QStringLiteral("BATCH_GROUP")},
                      {"GRANT_OPTION", QStringLiteral("FALSE")}}));
        QVERIFY(call(*m_system, rm, QStringLiteral("SET_INITIAL_CONSUMER_GROUP"),
                     {{"USER", QStringLiteral("ALICE")}, {"CONSUMER_GROUP", QStringLiteral("BATCH_GROUP")}}));
        QCOMPARE(rows(*m_system, initial), (QStringList{"ALICE|BATCH_GROUP", "SCOTT|LOW_GROUP"}));
        // SCOTT holds LOW_GROUP with the grant option: he passes it on, but sets no initial group
        auto scott = as("scott", "tiger");
        QVERIFY(call(*scott, privs, QStringLiteral("GRANT_SWITCH_CONSUMER_GROUP"),
                     {{"GRANTEE_NAME", QStringLiteral("alice")},
                      {"CONSUMER_GROUP", QStringLiteral("low_group")},
                      {"GRANT_OPTION", QStringLiteral("FALSE")}}));
        QCOMPARE(failure(*scott, privs, QStringLiteral("GRANT_SWITCH_CONSUMER_GROUP"),
                         {{"GRANTEE_NAME", QStringLiteral("ALICE")},
                          {"CONSUMER_GROUP", QStringLiteral("SYS_GROUP")},
                          {"GRANT_OPTION", QStringLiteral("FALSE")}}),
                 QStringLiteral("ORA-01031: insufficient privileges"));
        QCOMPARE(
            failure(*scott, rm, QStringLiteral("SET_INITIAL_CONSUMER_GROUP"),
                    {{"USER", QStringLiteral("ALICE")}, {"CONSUMER_GROUP", QStringLiteral("LOW_GROUP")}}),
            QStringLiteral("ORA-01031: insufficient privileges"));
        // revoking the initial group's privilege leaves the default
        QVERIFY(call(
            *m_system, privs, QStringLiteral("REVOKE_SWITCH_CONSUMER_GROUP"),
            {{"REVOKEE_NAME", QStringLiteral("SCOTT")}, {"CONSUMER_GROUP", QStringLiteral("LOW_GROUP")}}));
        QCOMPARE(rows(*m_system, rows1), QStringList{"ALICE|LOW_GROUP|NO|NO"});
        QCOMPARE(rows(*m_system, initial),
                 (QStringList{"ALICE|BATCH_GROUP", "SCOTT|DEFAULT_CONSUMER_GROUP"}));
        QCOMPARE(failure(*m_system, privs, QStringLiteral("GRANT_SWITCH_CONSUMER_GROUP"),
                         {{"GRANTEE_NAME", QStringLiteral("SCOTT")},
                          {"CONSUMER_GROUP", QStringLiteral("NO_GROUP")},
                          {"GRANT_OPTION", QStringLiteral("FALSE")}}),
                 QStringLiteral("ORA-29368: consumer group NO_GROUP does not exist"));
        QCOMPARE(failure(*m_system, privs, QStringLiteral("GRANT_SWITCH_CONSUMER_GROUP"),
                         {{"GRANTEE_NAME", QStringLiteral("NOBODY")},
                          {"CONSUMER_GROUP", QStringLiteral("LOW_GROUP")},
                          {"GRANT_OPTION", QStringLiteral("FALSE")}}),
                 QStringLiteral("ORA-01917: user or role 'NOBODY' does not exist"));
    }

    void keepsAPendingArea()
    {
        newDatabase();
        const QString rm = QStringLiteral("DBMS_RESOURCE_MANAGER");
        const QString groups =
            QStringLiteral("SELECT CONSUMER_GROUP || '|' || CATEGORY || '|' || COMMENTS FROM "
                           "DBA_RSRC_CONSUMER_GROUPS WHERE CONSUMER_GROUP = 'OLTP'");
        const Args oltp = {{"CONSUMER_GROUP", QStringLiteral("oltp")}, {"COMMENT", QStringLiteral("online")}};
        QCOMPARE(failure(*m_system, rm, QStringLiteral("CREATE_CONSUMER_GROUP"), oltp),
                 QStringLiteral("ORA-29371: pending area is not active"));
        QVERIFY(call(*m_system, rm, QStringLiteral("CREATE_PENDING_AREA"), {}));
        QCOMPARE(failure(*m_system, rm, QStringLiteral("CREATE_PENDING_AREA"), {}),
                 QStringLiteral("ORA-29370: pending area is already active"));
        QVERIFY(call(*m_system, rm, QStringLiteral("CREATE_CONSUMER_GROUP"), oltp));
        QCOMPARE(failure(*m_system, rm, QStringLiteral("CREATE_CONSUMER_GROUP"), oltp),
                 QStringLiteral("ORA-29357: object OLTP already exists"));
        QCOMPARE(rows(*m_system, groups), QStringList()); // not before SUBMIT
        QVERIFY(call(*m_system, rm, QStringLiteral("VALIDATE_PENDING_AREA"), {}));
        QVERIFY(call(*m_system, rm, QStringLiteral("SUBMIT_PENDING_AREA"), {}));
        QCOMPARE(rows(*m_system, groups), QStringList{"OLTP|OTHER|online"});
        QCOMPARE(failure(*m_system, rm, QStringLiteral("VALIDATE_PENDING_AREA"), {}),
                 QStringLiteral("ORA-29371: pending area is not active"));

        // a group the database needs cannot go; CLEAR forgets the attempt
        QVERIFY(call(*m_system, rm, QStringLiteral("CREATE_PENDING_AREA"), {}));
        QVERIFY(call(*m_system, rm, QStringLiteral("DELETE_CONSUMER_GROUP"),
                     {{"CONSUMER_GROUP", QStringLiteral("OTHER_GROUPS")}}));
        QCOMPARE(failure(*m_system, rm, QStringLiteral("SUBMIT_PENDING_AREA"), {}),
                 QStringLiteral("ORA-29382: validation of pending area failed"));
        QVERIFY(call(*m_system, rm, QStringLiteral("CLEAR_PENDING_AREA"), {}));
        QCOMPARE(scalar(*m_system, QStringLiteral("SELECT COUNT(*) FROM DBA_RSRC_CONSUMER_GROUPS WHERE "
                                                  "CONSUMER_GROUP = 'OTHER_GROUPS'")),
                 QStringLiteral("1"));

        // a deleted group takes its grants along
        QVERIFY(call(*m_system, QStringLiteral("DBMS_RESOURCE_MANAGER_PRIVS"),
                     QStringLiteral("GRANT_SWITCH_CONSUMER_GROUP"),
                     {{"GRANTEE_NAME", QStringLiteral("SCOTT")},
                      {"CONSUMER_GROUP", QStringLiteral("OLTP")},
                      {"GRANT_OPTION", QStringLiteral("FALSE")}}));
        QVERIFY(call(*m_system, rm, QStringLiteral("SET_INITIAL_CONSUMER_GROUP"),
                     {{"USER", QStringLiteral("SCOTT")}, {"CONSUMER_GROUP", QStringLiteral("OLTP")}}));
        QVERIFY(call(*m_system, rm, QStringLiteral("CREATE_PENDING_AREA"), {}));
        QCOMPARE(failure(*m_system, rm, QStringLiteral("DELETE_CONSUMER_GROUP"),
                         {{"CONSUMER_GROUP", QStringLiteral("NOPE")}}),
                 QStringLiteral("ORA-29368: consumer group NOPE does not exist"));
        QVERIFY(call(*m_system, rm, QStringLiteral("DELETE_CONSUMER_GROUP"),
                     {{"CONSUMER_GROUP", QStringLiteral("oltp")}}));
        QVERIFY(call(*m_system, rm, QStringLiteral("SUBMIT_PENDING_AREA"), {}));
        QCOMPARE(rows(*m_system, groups), QStringList());
        QCOMPARE(scalar(*m_system, QStringLiteral("SELECT COUNT(*) FROM DBA_RSRC_CONSUMER_GROUP_PRIVS WHERE "
                                                  "GRANTED_GROUP = 'OLTP'")),
                 QStringLiteral("0"));
        QCOMPARE(scalar(*m_system,
                        QStringLiteral("SELECT INITIAL_RSRC_CONSUMER_GROUP FROM DBA_USERS WHERE USERNAME = "
                                       "'SCOTT'")),
                 QStringLiteral("DEFAULT_CONSUMER_GROUP"));
        // the pending area is the session's: another session has none, and a plain user none at all
        auto scott = as("scott", "tiger");
        QCOMPARE(failure(*scott, rm, QStringLiteral("CREATE_PENDING_AREA"), {}),
                 QStringLiteral("ORA-01031: insufficient privileges"));
    }

    // ---------------------------------------------------------------- index usage

    void marksMonitoredIndexesUsed()
    {
        newDatabase();
        auto scott = as("scott", "tiger");
        const QString usage = QStringLiteral(
            "SELECT INDEX_NAME || '|' || MONITORING || '|' || USED FROM V$OBJECT_USAGE ORDER BY INDEX_NAME");
        // a statement translated before the monitoring starts is looked at again
        const QString byCode = QStringLiteral("SELECT name FROM t WHERE code = 20");
        QCOMPARE(rows(*scott, byCode), QStringList{"b"});
        run(*scott, {"ALTER INDEX t_code MONITORING USAGE", "ALTER INDEX t_name MONITORING USAGE"});
        QCOMPARE(rows(*scott, usage), (QStringList{"T_CODE|YES|NO", "T_NAME|YES|NO"}));
        // a plan without the index leaves it unused
        QCOMPARE(rows(*scott, QStringLiteral("SELECT id FROM t WHERE id + 0 = 2")), QStringList{"2"});
        QCOMPARE(rows(*scott, usage), (QStringList{"T_CODE|YES|NO", "T_NAME|YES|NO"}));
        QCOMPARE(rows(*scott, byCode), QStringList{"b"});
        QCOMPARE(rows(*scott, usage), (QStringList{"T_CODE|YES|YES", "T_NAME|YES|NO"}));
        // DML inside a transaction: the mark is kept though the work is rolled back
        scott->execute(QStringLiteral("UPDATE t SET code = 21 WHERE name = 'b'"));
        scott->rollback();
        QCOMPARE(rows(*scott, usage), (QStringList{"T_CODE|YES|YES", "T_NAME|YES|YES"}));
        QCOMPARE(scalar(*scott, QStringLiteral("SELECT COUNT(*) FROM t WHERE code = 21")),
                 QStringLiteral("0"));
        // monitoring again starts afresh; ending it keeps what was seen
        run(*scott, {"ALTER INDEX t_name MONITORING USAGE"});
        QCOMPARE(rows(*scott, usage), (QStringList{"T_CODE|YES|YES", "T_NAME|YES|NO"}));
        run(*scott, {"ALTER INDEX t_code NOMONITORING USAGE"});
        QCOMPARE(rows(*scott, usage), (QStringList{"T_CODE|NO|YES", "T_NAME|YES|NO"}));
        // monitoring started by another session reaches the statements this one keeps
        const QString byName = QStringLiteral("SELECT code FROM t WHERE name = 'a'");
        QCOMPARE(rows(*scott, byName), QStringList{"10"});
        run(*m_system, {"ALTER INDEX scott.t_name MONITORING USAGE"});
        QCOMPARE(rows(*scott, usage), (QStringList{"T_CODE|NO|YES", "T_NAME|YES|NO"}));
        QCOMPARE(rows(*scott, byName), QStringList{"10"});
        QCOMPARE(rows(*scott, usage), (QStringList{"T_CODE|NO|YES", "T_NAME|YES|YES"}));
    }
};

QTEST_GUILESS_MAIN(TestEngineBuiltinPackages)
#include "tst_engine_builtin_packages.moc"
