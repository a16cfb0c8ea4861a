// The dictionary of tables against a real database: DDL of every form the table designer
// sends, then the rows of the table, column, comment, constraint, index and partition
// views (DBA_, ALL_ and USER_), index commands, statistics and the errors of bad DDL.

#include "EngineTestSupport.h"

#include "engine/Engine.h"
#include "engine/security/PasswordHash.h"

#include <QtTest>

using namespace engine;
using namespace enginetest;

namespace {

// The dictionary views of tables, by family; each has DBA_, ALL_ and USER_ forms.
const QStringList kFamilies = {
    QStringLiteral("TABLES"),         QStringLiteral("ALL_TABLES"),      QStringLiteral("TAB_COLUMNS"),
    QStringLiteral("TAB_COLS"),       QStringLiteral("TAB_COMMENTS"),    QStringLiteral("COL_COMMENTS"),
    QStringLiteral("CONSTRAINTS"),    QStringLiteral("CONS_COLUMNS"),    QStringLiteral("INDEXES"),
    QStringLiteral("IND_COLUMNS"),    QStringLiteral("IND_EXPRESSIONS"), QStringLiteral("PART_TABLES"),
    QStringLiteral("TAB_PARTITIONS"), QStringLiteral("PART_INDEXES"),    QStringLiteral("IND_PARTITIONS"),
};

} // namespace

class TestEngineDictTables : public QObject
{
    Q_OBJECT

private:
    std::shared_ptr<Session> m_system;
    std::shared_ptr<Session> m_scott;
    std::shared_ptr<Session> m_ann;
    int m_counter = 0;

private slots:
    void initTestCase();

    void showsTheFixture_data();
    void showsTheFixture();
    void selectStarKeepsOracleColumnOrder_data();
    void selectStarKeepsOracleColumnOrder();
    void dbaViewsRefuseUsersWithoutDictionaryRights();
    void allViewsShowOnlyWhatTheUserMaySee_data();
    void allViewsShowOnlyWhatTheUserMaySee();

    void refusesBadDdl_data();
    void refusesBadDdl();
    void otherUsersTablesNeedPrivileges_data();
    void otherUsersTablesNeedPrivileges();
    void failingMultiClauseAlterChangesNothing();
    void appliesTheDesignersAlterStatements();
    void dropsColumnsWithTheirConstraints();
    void keyIndexesGoWithTheirKey_data();
    void expressionsShowAsOracleWritesThem_data();
    void expressionsShowAsOracleWritesThem();
    void keyIndexesGoWithTheirKey();
    void identityColumnsDrawFromTheirSequence();
    void indexCommandsAndUsageMonitoring();
    void analyzeWritesAndDeletesStatistics();
};

void TestEngineDictTables::initTestCase()
{
    PasswordHash::setIterations(1000);
    m_system = engine::connect(
        connectParams(QStringLiteral("TABDICT"), QStringLiteral("system"), QStringLiteral("manager")));
    for (const char *sql : {"CREATE USER scott IDENTIFIED BY tiger", "GRANT CONNECT, RESOURCE TO scott",
                            "CREATE USER ann IDENTIFIED BY ann", "GRANT CONNECT TO ann"})
        m_system->execute(QString::fromLatin1(sql));
    m_scott = engine::connect(
        connectParams(QStringLiteral("TABDICT"), QStringLiteral("scott"), QStringLiteral("tiger")));
    m_ann = engine::connect(
        connectParams(QStringLiteral("TABDICT"), QStringLiteral("ann"), QStringLiteral("ann")));
    const char *const fixture[] = {
        "CREATE TABLE dept (deptno NUMBER(2) CONSTRAINT pk_dept PRIMARY KEY, "
        "dname VARCHAR2(14 CHAR) DEFAULT  'NEW'  NOT NULL, loc VARCHAR2(13)) TABLESPACE users",
        "CREATE TABLE emp (empno NUMBER(4) PRIMARY KEY, ename VARCHAR2(10), deptno NUMBER(2), "
        "sal NUMBER(7,2) DEFAULT 0, CONSTRAINT fk_deptno FOREIGN KEY (deptno) REFERENCES dept "
        "ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED RELY, "
        "CONSTRAINT ck_sal CHECK (sal >= 0) DISABLE NOVALIDATE)",
        "CREATE GLOBAL TEMPORARY TABLE gtt_s (a NUMBER) ON COMMIT PRESERVE ROWS",
        "CREATE GLOBAL TEMPORARY TABLE gtt_t (a NUMBER) ON COMMIT DELETE ROWS",
        "CREATE TABLE iot (k NUMBER CONSTRAINT iot_pk PRIMARY KEY, v VARCHAR2(10)) ORGANIZATION INDEX",
        "CREATE TABLE sales (id NUMBER, region VARCHAR2(10)) PARTITION BY RANGE (id) "
        "(PARTITION p1 VALUES LESS THAN (100) TABLESPACE sysaux, PARTITION pmax VALUES LESS THAN (MAXVALUE))",
        "CREATE TABLE zones (id NUMBER, region VARCHAR2(10)) PARTITION BY LIST (region) "
        "(PARTITION east VALUES ('E', 'NE'), PARTITION west VALUES ('W'))",
        "CREATE TABLE buckets (id NUMBER) PARTITION BY HASH (id) PARTITIONS 2",
        "CREATE INDEX sales_l ON sales (id) LOCAL (PARTITION sl1 TABLESPACE users, PARTITION sl2)",
        "CREATE INDEX sales_g ON sales (region) GLOBAL PARTITION BY RANGE (region) "
        "(PARTITION g1 VALUES LESS THAN ('M'), PARTITION g2 VALUES LESS THAN (MAXVALUE))",
        "CREATE BITMAP INDEX emp_b ON emp (deptno) NOLOGGING",
        "CREATE INDEX emp_f ON emp (UPPER(ename), sal DESC)",
        "CREATE UNIQUE INDEX emp_r ON emp (ename) REVERSE TABLESPACE sysaux",
        "COMMENT ON TABLE emp IS 'Employees'",
        "COMMENT ON COLUMN emp.ename IS 'Name'",
        "INSERT INTO dept VALUES (10, 'A', 'X')",
        "INSERT INTO dept VALUES (20, 'B', 'Y')",
        "INSERT INTO emp VALUES (1, 'KING', 10, 100)",
        "COMMIT",
        "GRANT SELECT ON emp TO ann",
    };
    for (const char *sql : fixture) {
        QString message;
        const int code = errorCode([&] { m_scott->execute(QString::fromLatin1(sql)); }, &message);
        QVERIFY2(code == 0, qPrintable(QString::fromLatin1(sql) + QStringLiteral(": ") + message));
    }
}

void TestEngineDictTables::showsTheFixture_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("tables: tablespace, IOT, partitioned, temporary, duration")
        << "SELECT table_name, tablespace_name, iot_type, partitioned, temporary, duration, nested, logging "
           "FROM user_tables ORDER BY table_name"
        << QStringList{"BUCKETS|||YES|N||NO|",
                       "DEPT|USERS||NO|N||NO|YES",
                       "EMP|USERS||NO|N||NO|YES",
                       "GTT_S|||NO|Y|SYS$SESSION|NO|NO",
                       "GTT_T|||NO|Y|SYS$TRANSACTION|NO|NO",
                       "IOT||IOT|NO|N||NO|YES",
                       "SALES|||YES|N||NO|",
                       "ZONES|||YES|N||NO|"};
    QTest::newRow("DBA_TABLES as a DBA, with the owner")
        << "SELECT owner, table_name, status, degree, cache, table_lock FROM dba_tables "
           "WHERE owner = 'SCOTT' AND table_name = 'DEPT'"
        << QStringList{"SCOTT|DEPT|VALID|         1|    N|ENABLED"};
    QTest::newRow("all tables: no object type for relational tables")
        << "SELECT table_name, table_type_owner, table_type FROM user_all_tables WHERE table_name = 'EMP'"
        << QStringList{"EMP||"};
    QTest::newRow("columns: types, lengths, defaults as written")
        << "SELECT column_name, data_type, data_length, data_precision, data_scale, nullable, column_id, "
           "data_default, char_length, char_used FROM user_tab_columns WHERE table_name = 'DEPT' "
           "ORDER BY column_id"
        << QStringList{"DEPTNO|NUMBER|22|2|0|N|1||0|", "DNAME|VARCHAR2|56|||N|2|'NEW'  |14|C",
                       "LOC|VARCHAR2|13|||Y|3||13|B"};
    QTest::newRow("TAB_COLS has the hidden-column columns")
        << "SELECT column_name, hidden_column, virtual_column, internal_column_id FROM user_tab_cols "
           "WHERE table_name = 'DEPT' ORDER BY column_id"
        << QStringList{"DEPTNO|NO|NO|1", "DNAME|NO|NO|2", "LOC|NO|NO|3"};
    QTest::newRow("table comments: every table, NULL until commented")
        << "SELECT table_name, table_type, comments FROM user_tab_comments "
           "WHERE table_name IN ('DEPT', 'EMP') ORDER BY 1"
        << QStringList{"DEPT|TABLE|", "EMP|TABLE|Employees"};
    QTest::newRow("column comments: every column")
        << "SELECT column_name, comments FROM user_col_comments WHERE table_name = 'EMP' ORDER BY 1"
        << QStringList{"DEPTNO|", "EMPNO|", "ENAME|Name", "SAL|"};
    QTest::newRow("constraints: types, states and the key's index")
        << "SELECT constraint_name, constraint_type, search_condition, r_owner, r_constraint_name, "
           "delete_rule, "
           "status, deferrable, deferred, validated, generated, rely, index_owner, index_name "
           "FROM user_constraints WHERE table_name IN ('DEPT', 'EMP') AND constraint_name NOT LIKE 'SYS%' "
           "ORDER BY 1"
        << QStringList{
               "CK_SAL|C|sal >= 0||||DISABLED|NOT DEFERRABLE|IMMEDIATE|NOT VALIDATED|USER NAME|||",
               "FK_DEPTNO|R||SCOTT|PK_DEPT|CASCADE|ENABLED|DEFERRABLE|DEFERRED|VALIDATED|USER NAME|RELY||",
               "PK_DEPT|P|||||ENABLED|NOT DEFERRABLE|IMMEDIATE|VALIDATED|USER NAME||SCOTT|PK_DEPT"};
    QTest::newRow("system-named constraints: NOT NULL and an unnamed key")
        << "SELECT constraint_type, search_condition, generated, "
           "CASE WHEN index_name = constraint_name THEN 'same' END "
           "FROM user_constraints WHERE table_name IN ('DEPT', 'EMP') AND constraint_name LIKE 'SYS%' "
           "ORDER BY 1, 2"
        << QStringList{"C|\"DNAME\" IS NOT NULL|GENERATED NAME|", "P||GENERATED NAME|same"};
    QTest::newRow("constraint columns with positions")
        << "SELECT owner, constraint_name, table_name, column_name, position FROM user_cons_columns "
           "WHERE table_name = 'EMP' AND constraint_name NOT LIKE 'SYS%' ORDER BY 2"
        << QStringList{"SCOTT|CK_SAL|EMP|SAL|", "SCOTT|FK_DEPTNO|EMP|DEPTNO|1"};
    QTest::newRow("indexes: kinds, uniqueness, tablespace, partitioning")
        << "SELECT index_name, index_type, table_owner, table_name, uniqueness, tablespace_name, "
           "partitioned, "
           "logging, funcidx_status, status FROM user_indexes "
           "WHERE index_name NOT LIKE 'SYS%' ORDER BY 1"
        << QStringList{"EMP_B|BITMAP|SCOTT|EMP|NONUNIQUE|USERS|NO|NO||VALID",
                       "EMP_F|FUNCTION-BASED NORMAL|SCOTT|EMP|NONUNIQUE|USERS|NO|YES|ENABLED|VALID",
                       "EMP_R|NORMAL/REV|SCOTT|EMP|UNIQUE|SYSAUX|NO|YES||VALID",
                       "IOT_PK|IOT - TOP|SCOTT|IOT|UNIQUE|USERS|NO|YES||VALID",
                       "PK_DEPT|NORMAL|SCOTT|DEPT|UNIQUE|USERS|NO|YES||VALID",
                       "SALES_G|NORMAL|SCOTT|SALES|NONUNIQUE||YES|YES||N/A",
                       "SALES_L|NORMAL|SCOTT|SALES|NONUNIQUE||YES|YES||N/A"};
    QTest::newRow("index columns: an expression shows as a hidden column")
        << "SELECT index_name, table_name, column_name, column_position, descend FROM user_ind_columns "
           "WHERE index_name IN ('EMP_F', 'PK_DEPT') ORDER BY 1, 4"
        << QStringList{"EMP_F|EMP|SYS_NC00005$|1|ASC", "EMP_F|EMP|SYS_NC00006$|2|DESC",
                       "PK_DEPT|DEPT|DEPTNO|1|ASC"};
    QTest::newRow("index expressions")
        << "SELECT index_name, table_name, column_expression, column_position FROM user_ind_expressions"
        << QStringList{"EMP_F|EMP|UPPER(\"ENAME\")|1", "EMP_F|EMP|\"SAL\"|2"};
    QTest::newRow("partitioned tables")
        << "SELECT table_name, partitioning_type, partition_count, partitioning_key_count, "
           "def_tablespace_name "
           "FROM user_part_tables ORDER BY 1"
        << QStringList{"BUCKETS|HASH|2|1|USERS", "SALES|RANGE|2|1|USERS", "ZONES|LIST|2|1|USERS"};
    QTest::newRow("table partitions with their bounds")
        << "SELECT table_name, partition_name, high_value, high_value_length, partition_position, "
           "tablespace_name FROM user_tab_partitions WHERE table_name IN ('SALES', 'ZONES') ORDER BY 1, 5"
        << QStringList{"SALES|P1|100|3|1|SYSAUX", "SALES|PMAX|MAXVALUE|8|2|USERS",
                       "ZONES|EAST|'E', 'NE'|9|1|USERS", "ZONES|WEST|'W'|3|2|USERS"};
    QTest::newRow("hash partitions are named by the system")
        << "SELECT COUNT(*), CASE WHEN MIN(partition_name) LIKE 'SYS_P%' THEN 1 END FROM user_tab_partitions "
           "WHERE table_name = 'BUCKETS'"
        << QStringList{"2|1"};
    QTest::newRow("partitioned indexes: local and global")
        << "SELECT index_name, table_name, partitioning_type, partition_count, locality FROM "
           "user_part_indexes "
           "ORDER BY 1"
        << QStringList{"SALES_G|SALES|RANGE|2|GLOBAL", "SALES_L|SALES|RANGE|2|LOCAL"};
    QTest::newRow("index partitions: a local index follows the table's bounds")
        << "SELECT index_name, partition_name, high_value, partition_position, tablespace_name, status "
           "FROM user_ind_partitions ORDER BY 1, 4"
        << QStringList{"SALES_G|G1|'M'|1|USERS|USABLE", "SALES_G|G2|MAXVALUE|2|USERS|USABLE",
                       "SALES_L|SL1|100|1|USERS|USABLE", "SALES_L|SL2|MAXVALUE|2|USERS|USABLE"};
    QTest::newRow("DBA_IND_PARTITIONS as a DBA")
        << "SELECT index_owner, index_name, partition_name FROM dba_ind_partitions "
           "WHERE index_owner = 'SCOTT' AND index_name = 'SALES_L' ORDER BY 3"
        << QStringList{"SCOTT|SALES_L|SL1", "SCOTT|SALES_L|SL2"};
    QTest::newRow("the designer's foreign-key reading: referenced columns through the key's index")
        << "SELECT B.COLUMN_NAME, A.R_OWNER, A.R_CONSTRAINT_NAME FROM ALL_CONSTRAINTS A, ALL_CONS_COLUMNS B "
           "WHERE A.OWNER = 'SCOTT' AND A.TABLE_NAME = 'EMP' AND A.CONSTRAINT_NAME = 'FK_DEPTNO' "
           "AND A.OWNER = B.OWNER (+) AND A.TABLE_NAME = B.TABLE_NAME (+) "
           "AND A.CONSTRAINT_NAME = B.CONSTRAINT_NAME (+) ORDER BY B.POSITION"
        << QStringList{"DEPTNO|SCOTT|PK_DEPT"};
    QTest::newRow("the designer's index folder")
        << "SELECT DISTINCT A.INDEX_NAME, B.CONSTRAINT_TYPE FROM ALL_IND_COLUMNS A, ALL_CONSTRAINTS B "
           "WHERE A.INDEX_OWNER = 'SCOTT' AND A.TABLE_NAME = 'DEPT' AND A.INDEX_OWNER = B.OWNER (+) "
           "AND A.TABLE_NAME = B.TABLE_NAME (+) AND A.INDEX_NAME = B.CONSTRAINT_NAME (+) "
        << QStringList{"PK_DEPT|P"};
    QTest::newRow("the designer's column reading")
        << "SELECT A.COLUMN_ID, A.COLUMN_NAME, A.DATA_TYPE, A.DATA_LENGTH, NVL(A.DATA_PRECISION, 0) AS "
           "DATA_PRECISION, NVL(A.DATA_SCALE, 0) AS DATA_SCALE, A.NULLABLE, A.DATA_DEFAULT, B.COMMENTS, "
           "A.DATA_TYPE_OWNER, A.DATA_TYPE_MOD FROM ALL_TAB_COLUMNS A, ALL_COL_COMMENTS B "
           "WHERE A.OWNER = B.OWNER AND A.TABLE_NAME = B.TABLE_NAME AND A.COLUMN_NAME = B.COLUMN_NAME "
           "AND A.OWNER = 'SCOTT' AND A.TABLE_NAME = 'EMP' ORDER BY A.COLUMN_ID "
        << QStringList{"1|EMPNO|NUMBER|22|4|0|N||||", "2|ENAME|VARCHAR2|10|0|0|Y||Name||",
                       "3|DEPTNO|NUMBER|22|2|0|Y||||", "4|SAL|NUMBER|22|7|2|Y|0|||"};
}

void TestEngineDictTables::showsTheFixture()
{
    QFETCH(QString, query);
    QFETCH(QStringList, expected);
    Session &s = query.contains(QLatin1String("dba_"), Qt::CaseInsensitive) ? *m_system : *m_scott;
    QString message;
    QStringList actual;
    const int code = errorCode([&] { actual = rows(s, query); }, &message);
    QVERIFY2(code == 0, qPrintable(message));
    QCOMPARE(actual, expected);
}

void TestEngineDictTables::selectStarKeepsOracleColumnOrder_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QStringList>("columns");

    QTest::newRow("DBA_CONSTRAINTS")
        << "DBA_CONSTRAINTS"
        << QStringList{
               "OWNER",       "CONSTRAINT_NAME",   "CONSTRAINT_TYPE", "TABLE_NAME", "SEARCH_CONDITION",
               "R_OWNER",     "R_CONSTRAINT_NAME", "DELETE_RULE",     "STATUS",     "DEFERRABLE",
               "DEFERRED",    "VALIDATED",         "GENERATED",       "BAD",        "RELY",
               "LAST_CHANGE", "INDEX_OWNER",       "INDEX_NAME",      "INVALID",    "VIEW_RELATED"};
    QTest::newRow("USER_CONSTRAINTS keeps OWNER")
        << "USER_CONSTRAINTS"
        << QStringList{
               "OWNER",       "CONSTRAINT_NAME",   "CONSTRAINT_TYPE", "TABLE_NAME", "SEARCH_CONDITION",
               "R_OWNER",     "R_CONSTRAINT_NAME", "DELETE_RULE",     "STATUS",     "DEFERRABLE",
               "DEFERRED",    "VALIDATED",         "GENERATED",       "BAD",        "RELY",
               "LAST_CHANGE", "INDEX_OWNER",       "INDEX_NAME",      "INVALID",    "VIEW_RELATED"};
    QTest::newRow("USER_IND_COLUMNS drops both owners")
        << "USER_IND_COLUMNS" << QStringList{"INDEX_NAME",    "TABLE_NAME",  "COLUMN_NAME", "COLUMN_POSITION",
                                             "COLUMN_LENGTH", "CHAR_LENGTH", "DESCEND"};
    QTest::newRow("ALL_IND_COLUMNS") << "ALL_IND_COLUMNS"
                                     << QStringList{"INDEX_OWNER",   "INDEX_NAME",  "TABLE_OWNER",
                                                    "TABLE_NAME",    "COLUMN_NAME", "COLUMN_POSITION",
                                                    "COLUMN_LENGTH", "CHAR_LENGTH", "DESCEND"};
    QTest::newRow("ALL_TAB_COMMENTS")
        << "ALL_TAB_COMMENTS" << QStringList{"OWNER", "TABLE_NAME", "TABLE_TYPE", "COMMENTS"};
    QTest::newRow("V$OBJECT_USAGE") << "V$OBJECT_USAGE"
                                    << QStringList{"INDEX_NAME", "TABLE_NAME",       "MONITORING",
                                                   "USED",       "START_MONITORING", "END_MONITORING"};
}

void TestEngineDictTables::selectStarKeepsOracleColumnOrder()
{
    QFETCH(QString, view);
    QFETCH(QStringList, columns);
    QStringList actual;
    QString message;
    Session &s = view.startsWith(QLatin1String("DBA_")) ? *m_system : *m_scott;
    QCOMPARE(errorCode([&] { actual = columnNames(s, QStringLiteral("SELECT * FROM ") + view); }, &message),
             0);
    QCOMPARE(actual, columns);
}

void TestEngineDictTables::dbaViewsRefuseUsersWithoutDictionaryRights()
{
    for (const QString &family : kFamilies) {
        const QString dba = QStringLiteral("SELECT COUNT(*) FROM DBA_") + family;
        QCOMPARE(errorCode([&] { rows(*m_scott, dba); }), 942);
        QCOMPARE(errorCode([&] { rows(*m_system, dba); }), 0);
        QCOMPARE(errorCode([&] { rows(*m_system, QStringLiteral("SELECT * FROM DBA_") + family); }), 0);
        QCOMPARE(errorCode([&] { rows(*m_scott, QStringLiteral("SELECT COUNT(*) FROM ALL_") + family); }), 0);
        QCOMPARE(errorCode([&] { rows(*m_scott, QStringLiteral("SELECT COUNT(*) FROM USER_") + family); }),
                 0);
    }
}

void TestEngineDictTables::allViewsShowOnlyWhatTheUserMaySee_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("tables") << "SELECT owner, table_name FROM all_tables WHERE owner = 'SCOTT'"
                            << QStringList{"SCOTT|EMP"};
    QTest::newRow("columns") << "SELECT DISTINCT table_name FROM all_tab_columns WHERE owner = 'SCOTT'"
                             << QStringList{"EMP"};
    QTest::newRow("constraints")
        << "SELECT constraint_name FROM all_constraints WHERE owner = 'SCOTT' AND constraint_name NOT LIKE "
           "'SYS%' ORDER BY 1"
        << QStringList{"CK_SAL", "FK_DEPTNO"};
    QTest::newRow("indexes") << "SELECT DISTINCT table_name FROM all_indexes WHERE table_owner = 'SCOTT'"
                             << QStringList{"EMP"};
    QTest::newRow("partitions") << "SELECT COUNT(*) FROM all_tab_partitions" << QStringList{"0"};
    QTest::newRow("own tables") << "SELECT COUNT(*) FROM user_tables" << QStringList{"0"};
}

void TestEngineDictTables::allViewsShowOnlyWhatTheUserMaySee()
{
    QFETCH(QString, query);
    QFETCH(QStringList, expected);
    QCOMPARE(rows(*m_ann, query), expected);
}

void TestEngineDictTables::refusesBadDdl_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("code");

    QTest::newRow("name in use") << "CREATE TABLE dept (a NUMBER)" << 955;
    QTest::newRow("index name in use") << "CREATE INDEX emp_b ON dept (loc)" << 955;
    QTest::newRow("column exists") << "ALTER TABLE dept ADD (loc NUMBER)" << 1430;
    QTest::newRow("second primary key") << "ALTER TABLE dept ADD CONSTRAINT pk2 PRIMARY KEY (dname)" << 2260;
    QTest::newRow("no matching key") << "CREATE TABLE t_fk (a NUMBER REFERENCES dept (loc))" << 2270;
    QTest::newRow("referenced by foreign keys") << "DROP TABLE dept" << 2449;
    QTest::newRow("no such table") << "ALTER TABLE nothing ADD (a NUMBER)" << 942;
    QTest::newRow("constraint name in use")
        << "ALTER TABLE dept RENAME CONSTRAINT pk_dept TO fk_deptno" << 2264;
    QTest::newRow("deferring a constraint that cannot be")
        << "ALTER TABLE dept MODIFY CONSTRAINT pk_dept INITIALLY DEFERRED" << 2447;
    QTest::newRow("initially deferred without deferrable")
        << "CREATE TABLE t_d (a NUMBER CONSTRAINT t_d_u UNIQUE INITIALLY DEFERRED)" << 2447;
    QTest::newRow("modify of a missing constraint")
        << "ALTER TABLE dept MODIFY CONSTRAINT nothing RELY" << 2430;
    QTest::newRow("unknown tablespace") << "CREATE TABLE t_ts (a NUMBER) TABLESPACE nowhere" << 959;
    QTest::newRow("unknown partition tablespace") << "CREATE TABLE t_pt (a NUMBER) PARTITION BY RANGE (a) "
                                                     "(PARTITION p VALUES LESS THAN (1) TABLESPACE x)"
                                                  << 959;
    QTest::newRow("local index on an unpartitioned table")
        << "CREATE INDEX dept_l ON dept (loc) LOCAL" << 14016;
    QTest::newRow("rebuilding a partitioned index whole") << "ALTER INDEX sales_l REBUILD" << 14086;
    QTest::newRow("rebuilding a missing partition") << "ALTER INDEX sales_l REBUILD PARTITION nope" << 2149;
    QTest::newRow("altering a missing index") << "ALTER INDEX nothing REBUILD" << 1418;
    QTest::newRow("renaming an index onto another") << "ALTER INDEX emp_b RENAME TO emp_f" << 955;
    QTest::newRow("identity options on a plain column")
        << "ALTER TABLE dept MODIFY deptno GENERATED BY DEFAULT AS IDENTITY (START WITH 5)" << 30673;
    QTest::newRow("analyzing a missing table") << "ANALYZE TABLE nothing COMPUTE STATISTICS" << 942;
    QTest::newRow("an unrecorded table option") << "ALTER TABLE dept SHRINK SPACE" << 3001;
    QTest::newRow("other user's table without rights") << "ALTER TABLE system.nothing ADD (a NUMBER)" << 942;
}

void TestEngineDictTables::refusesBadDdl()
{
    QFETCH(QString, sql);
    QFETCH(int, code);
    QString message;
    QCOMPARE(errorCode([&] { m_scott->execute(sql); }, &message), code);
    QVERIFY(message.startsWith(QStringLiteral("ORA-%1").arg(code, 5, 10, QLatin1Char('0'))));
}

void TestEngineDictTables::otherUsersTablesNeedPrivileges_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("code");

    // ANN may read SCOTT.EMP, so the table is known to her but not hers to change.
    QTest::newRow("alter table") << "ALTER TABLE scott.emp ADD (x NUMBER)" << 1031;
    QTest::newRow("modify constraint") << "ALTER TABLE scott.emp MODIFY CONSTRAINT fk_deptno NORELY" << 1031;
    QTest::newRow("create index") << "CREATE INDEX scott.emp_x ON scott.emp (sal)" << 1031;
    QTest::newRow("alter index") << "ALTER INDEX scott.emp_b MONITORING USAGE" << 1031;
    QTest::newRow("comment") << "COMMENT ON TABLE scott.emp IS 'x'" << 1031;
    QTest::newRow("a table she cannot see") << "ALTER TABLE scott.dept ADD (x NUMBER)" << 942;
}

void TestEngineDictTables::otherUsersTablesNeedPrivileges()
{
    QFETCH(QString, sql);
    QFETCH(int, code);
    QCOMPARE(errorCode([&] { m_ann->execute(sql); }), code);
}

void TestEngineDictTables::failingMultiClauseAlterChangesNothing()
{
    const QString before =
        rows(*m_scott, QStringLiteral("SELECT column_name, data_length FROM user_tab_columns "
                                      "WHERE table_name = 'DEPT' ORDER BY column_id"))
            .join(u',');
    const QString constraintsBefore =
        rows(*m_scott, QStringLiteral("SELECT constraint_name, status, rely FROM user_constraints "
                                      "WHERE table_name = 'DEPT' ORDER BY 1"))
            .join(u',');
    // Every clause but the last is valid; the last names a constraint that does not exist.
    const QString alter =
        QStringLiteral("ALTER TABLE dept\r\nADD(extra NUMBER(10, 0) DEFAULT 1)\r\n"
                       "ADD(CONSTRAINT dept_uq UNIQUE(dname))\r\n  MODIFY(loc VARCHAR2(20))\r\n"
                       "MODIFY \r\nCONSTRAINT pk_dept RELY\r\nDISABLE CONSTRAINT pk_dept CASCADE\r\n"
                       "  DROP CONSTRAINT nothing CASCADE");
    QCOMPARE(errorCode([&] { m_scott->execute(alter); }), 2443);
    QCOMPARE(rows(*m_scott, QStringLiteral("SELECT column_name, data_length FROM user_tab_columns "
                                           "WHERE table_name = 'DEPT' ORDER BY column_id"))
                 .join(u','),
             before);
    QCOMPARE(rows(*m_scott, QStringLiteral("SELECT constraint_name, status, rely FROM user_constraints "
                                           "WHERE table_name = 'DEPT' ORDER BY 1"))
                 .join(u','),
             constraintsBefore);
    QCOMPARE(rows(*m_scott, QStringLiteral("SELECT COUNT(*) FROM user_indexes WHERE index_name = 'DEPT_UQ'")),
             QStringList{"0"});
    // The foreign key still holds: the parent key was not disabled.
    QCOMPARE(errorCode([&] { m_scott->execute(QStringLiteral("INSERT INTO emp VALUES (9, 'X', 99, 1)")); }),
             2291);
}

void TestEngineDictTables::appliesTheDesignersAlterStatements()
{
    Session &s = *m_scott;
    s.execute(QStringLiteral("CREATE TABLE \"SCOTT\".\"T_EDIT\"(\r\nID NUMBER(10, 0) NOT NULL, \r\n"
                             "NAME VARCHAR2(40), \r\nCODE VARCHAR2(5) NOT NULL, \r\n"
                             "CONSTRAINT T_EDIT_PK PRIMARY KEY(ID), \r\n"
                             "CONSTRAINT T_EDIT_CK CHECK(CODE <> 'X')\r\n RELY NOVALIDATE, \r\n"
                             "CONSTRAINT T_EDIT_FK FOREIGN KEY(ID)\r\nREFERENCES SCOTT.DEPT(DEPTNO)\r\n"
                             "DISABLE VALIDATE ) \r\nTABLESPACE USERS"));
    s.execute(QStringLiteral(
        "ALTER TABLE \"SCOTT\".\"T_EDIT\"\r\nADD(F FLOAT(126)  DEFAULT 1, G DATE NOT NULL)\r\n"
        "ADD(CONSTRAINT T_EDIT_UQ UNIQUE(NAME)\r\n DEFERRABLE INITIALLY DEFERRED\r\nDISABLE VALIDATE)\r\n"
        "  MODIFY(NAME VARCHAR2(60) DEFAULT NULL, CODE VARCHAR2(5) NULL)\r\n"
        "MODIFY \r\nCONSTRAINT T_EDIT_CK NORELY VALIDATE\r\n"
        "DISABLE CONSTRAINT T_EDIT_PK\r\nENABLE CONSTRAINT T_EDIT_FK\r\n"
        "  DROP CONSTRAINT T_EDIT_CK CASCADE"));
    QCOMPARE(
        rows(s, QStringLiteral("SELECT constraint_name, constraint_type, status, deferrable, deferred, "
                               "validated, rely, index_name FROM user_constraints "
                               "WHERE table_name = 'T_EDIT' AND constraint_name LIKE 'T_EDIT%' ORDER BY 1")),
        QStringList({"T_EDIT_FK|R|ENABLED|NOT DEFERRABLE|IMMEDIATE|VALIDATED||",
                     "T_EDIT_PK|P|DISABLED|NOT DEFERRABLE|IMMEDIATE|NOT VALIDATED||",
                     "T_EDIT_UQ|U|DISABLED|DEFERRABLE|DEFERRED|VALIDATED||"}));
    QCOMPARE(rows(s, QStringLiteral("SELECT column_name, data_type, data_length, data_precision, nullable, "
                                    "data_default FROM user_tab_columns WHERE table_name = 'T_EDIT' "
                                    "ORDER BY column_id")),
             QStringList({"ID|NUMBER|22|10|N|", "NAME|VARCHAR2|60||Y|NULL", "CODE|VARCHAR2|5||Y|",
                          "F|FLOAT|22|126|Y|1", "G|DATE|7||N|"}));
    s.execute(QStringLiteral("ALTER TABLE T_EDIT RENAME CONSTRAINT T_EDIT_UQ TO T_EDIT_U2"));
    s.execute(QStringLiteral("ALTER TABLE T_EDIT RENAME TO T_EDITED"));
    s.execute(QStringLiteral("COMMENT ON TABLE \"SCOTT\".\"T_EDITED\" IS 'edited'"));
    QCOMPARE(rows(s, QStringLiteral("SELECT table_name, constraint_name FROM user_constraints "
                                    "WHERE constraint_name = 'T_EDIT_U2'")),
             QStringList{"T_EDITED|T_EDIT_U2"});
    QCOMPARE(rows(s, QStringLiteral("SELECT comments FROM user_tab_comments WHERE table_name = 'T_EDITED'")),
             QStringList{"edited"});
    // A renamed check still names itself in its error.
    s.execute(QStringLiteral("ALTER TABLE T_EDITED ADD CONSTRAINT T_EDIT_C2 CHECK (CODE <> 'Y')"));
    s.execute(QStringLiteral("ALTER TABLE T_EDITED RENAME CONSTRAINT T_EDIT_C2 TO T_EDIT_C3"));
    QString message;
    QCOMPARE(errorCode(
                 [&] {
                     s.execute(QStringLiteral("INSERT INTO T_EDITED (ID, CODE, G) VALUES (10, 'Y', "
                                              "SYSDATE)"));
                 },
                 &message),
             2290);
    QVERIFY2(message.contains(QStringLiteral("SCOTT.T_EDIT_C3")), qPrintable(message));
    s.rollback();
}

void TestEngineDictTables::dropsColumnsWithTheirConstraints()
{
    Session &s = *m_scott;
    s.execute(QStringLiteral(
        "CREATE TABLE t_drop (a NUMBER, b NUMBER, c NUMBER, CONSTRAINT t_drop_u UNIQUE (b, c))"));
    s.execute(QStringLiteral("ALTER TABLE \"SCOTT\".\"T_DROP\" DROP(B, C) CASCADE CONSTRAINTS"));
    QCOMPARE(rows(s, QStringLiteral("SELECT column_name FROM user_tab_columns WHERE table_name = 'T_DROP'")),
             QStringList{"A"});
    QCOMPARE(rows(s, QStringLiteral("SELECT COUNT(*) FROM user_constraints WHERE table_name = 'T_DROP'")),
             QStringList{"0"});
    QCOMPARE(rows(s, QStringLiteral("SELECT COUNT(*) FROM user_indexes WHERE table_name = 'T_DROP'")),
             QStringList{"0"});
    s.execute(QStringLiteral("DROP TABLE t_drop"));
    QCOMPARE(rows(s, QStringLiteral("SELECT COUNT(*) FROM user_tab_comments WHERE table_name = 'T_DROP'")),
             QStringList{"0"});
}

// The index a key made for itself goes with the key whatever either is called by then; an index
// the key found already there stays.
void TestEngineDictTables::keyIndexesGoWithTheirKey_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QStringList>("indexes");

    const QString table =
        QStringLiteral("CREATE TABLE kx (a NUMBER, b NUMBER, CONSTRAINT kx_pk PRIMARY KEY (a), "
                       "CONSTRAINT kx_u UNIQUE (b))");
    QTest::newRow("a renamed primary key")
        << QStringList{table, "ALTER TABLE kx RENAME CONSTRAINT kx_pk TO kx_pk2",
                       "ALTER TABLE kx DROP CONSTRAINT kx_pk2 CASCADE"}
        << QStringList{"KX_U"};
    QTest::newRow("a primary key renamed twice, dropped as the primary key")
        << QStringList{table, "ALTER TABLE kx RENAME CONSTRAINT kx_pk TO kx_pk2",
                       "ALTER TABLE kx RENAME CONSTRAINT kx_pk2 TO kx_pk3", "ALTER TABLE kx DROP PRIMARY KEY"}
        << QStringList{"KX_U"};
    QTest::newRow("a unique key whose index was renamed")
        << QStringList{table, "ALTER INDEX kx_u RENAME TO kx_u_ix", "ALTER TABLE kx DROP UNIQUE (b)"}
        << QStringList{"KX_PK"};
    QTest::newRow("a renamed key over an index of its own")
        << QStringList{"CREATE TABLE kx (a NUMBER)", "CREATE UNIQUE INDEX kx_ix ON kx (a)",
                       "ALTER TABLE kx ADD CONSTRAINT kx_pk PRIMARY KEY (a) USING INDEX kx_ix",
                       "ALTER TABLE kx RENAME CONSTRAINT kx_pk TO kx_pk2",
                       "ALTER TABLE kx DROP CONSTRAINT kx_pk2"}
        << QStringList{"KX_IX"};
}

void TestEngineDictTables::keyIndexesGoWithTheirKey()
{
    QFETCH(QStringList, statements);
    QFETCH(QStringList, indexes);
    Session &s = *m_scott;
    enginetest::run(s, statements);
    QCOMPARE(
        rows(s, QStringLiteral("SELECT index_name FROM user_indexes WHERE table_name = 'KX' ORDER BY 1")),
        indexes);
    s.execute(QStringLiteral("DROP TABLE kx"));
}

// A descending key is an expression of its column; expressions of keys and virtual columns show
// with the table's columns quoted, without blanks around operators.
void TestEngineDictTables::expressionsShowAsOracleWritesThem_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("index types") << "SELECT index_name, index_type, funcidx_status FROM user_indexes WHERE "
                                    "table_name = 'IX' ORDER BY 1"
                                 << QStringList{"IX_D|FUNCTION-BASED NORMAL|ENABLED",
                                                "IX_E|FUNCTION-BASED NORMAL|ENABLED", "IX_N|NORMAL|",
                                                "IX_Q|FUNCTION-BASED NORMAL|ENABLED"};
    QTest::newRow("key columns") << "SELECT index_name, column_name, column_position, descend FROM "
                                    "user_ind_columns WHERE table_name = 'IX' ORDER BY 1, 3"
                                 << QStringList{"IX_D|SYS_NC00005$|1|DESC",
                                                "IX_E|SYS_NC00005$|1|ASC",
                                                "IX_E|SYS_NC00006$|2|DESC",
                                                "IX_N|A|1|ASC",
                                                "IX_N|B|2|ASC",
                                                "IX_Q|SYS_NC00005$|1|ASC"};
    QTest::newRow("key expressions") << "SELECT index_name, column_expression, column_position FROM "
                                        "user_ind_expressions WHERE table_name = "
                                        "'IX' ORDER BY 1, 3"
                                     << QStringList{"IX_D|\"A\"|1", "IX_E|UPPER(\"B\")|1",
                                                    "IX_E|SUBSTR(\"B\",1,3)|2", "IX_Q|\"c\"+\"A\"*2|1"};
    QTest::newRow("a virtual column's expression and a default")
        << "SELECT column_name, data_default, default_length FROM user_tab_columns WHERE table_name = 'IX' "
           "AND data_default IS NOT NULL ORDER BY 1"
        << QStringList{"B|'x'|3", "V|CASE WHEN \"A\">0 THEN 'p' ELSE NVL(\"B\",'n') END|46"};
}

void TestEngineDictTables::expressionsShowAsOracleWritesThem()
{
    QFETCH(QString, query);
    QFETCH(QStringList, expected);
    Session &s = *m_scott;
    if (rows(s, QStringLiteral("SELECT COUNT(*) FROM user_tables WHERE table_name = 'IX'")) ==
        QStringList{"0"})
        enginetest::run(s, {"CREATE TABLE ix (a NUMBER, b VARCHAR2(10) DEFAULT 'x', \"c\" NUMBER, "
                            "v AS (case when a > 0 then 'p' else nvl(b, 'n') end))",
                            "CREATE INDEX ix_d ON ix (a DESC)",
                            "CREATE INDEX ix_e ON ix (upper(b), SUBSTR(b, 1, 3) DESC)",
                            "CREATE INDEX ix_n ON ix (a, b)", "CREATE INDEX ix_q ON ix (\"c\" + a * 2)"});
    QCOMPARE(rows(s, query), expected);
}

void TestEngineDictTables::identityColumnsDrawFromTheirSequence()
{
    Session &s = *m_scott;
    s.execute(QStringLiteral("CREATE TABLE t_id (id INTEGER GENERATED BY DEFAULT ON NULL AS IDENTITY, "
                             "x VARCHAR2(5))"));
    s.execute(QStringLiteral("INSERT INTO t_id (x) VALUES ('a')"));
    s.execute(QStringLiteral("INSERT INTO t_id (x) VALUES ('b')"));
    s.execute(QStringLiteral("INSERT INTO t_id (id, x) VALUES (40, 'c')"));
    s.execute(QStringLiteral("ALTER TABLE t_id MODIFY id GENERATED BY DEFAULT ON NULL AS IDENTITY "
                             "(START WITH LIMIT VALUE)"));
    s.execute(QStringLiteral("INSERT INTO t_id (x) VALUES ('d')"));
    QCOMPARE(rows(s, QStringLiteral("SELECT id, x FROM t_id ORDER BY id")),
             QStringList({"1|a", "2|b", "40|c", "41|d"}));
    const QStringList column = rows(s, QStringLiteral("SELECT nullable, data_default FROM user_tab_columns "
                                                      "WHERE table_name = 'T_ID' AND column_name = 'ID'"));
    QCOMPARE(column.size(), 1);
    QVERIFY2(QRegularExpression(QStringLiteral("^N\\|\"SCOTT\"\\.\"ISEQ\\$\\$_\\d+\"\\.nextval$"))
                 .match(column.first())
                 .hasMatch(),
             qPrintable(column.first()));
    QCOMPARE(errorCode([&] { s.execute(QStringLiteral("INSERT INTO t_id (id, x) VALUES (NULL, 'e')")); }),
             1400);
    QCOMPARE(
        rows(s, QStringLiteral("SELECT max_value FROM user_sequences WHERE sequence_name LIKE 'ISEQ$$%'")),
        QStringList{"999999999999999999999999999"});
    // The sequence goes with its table.
    s.execute(QStringLiteral("DROP TABLE t_id"));
    QCOMPARE(rows(s, QStringLiteral("SELECT COUNT(*) FROM user_objects WHERE object_name LIKE 'ISEQ$$%'")),
             QStringList{"0"});
}

void TestEngineDictTables::indexCommandsAndUsageMonitoring()
{
    Session &s = *m_scott;
    s.execute(QStringLiteral("CREATE INDEX dept_loc ON dept (loc)"));
    s.execute(QStringLiteral("ALTER INDEX dept_loc MONITORING USAGE"));
    QCOMPARE(rows(s, QStringLiteral("SELECT index_name, table_name, monitoring, used, end_monitoring, "
                                    "LENGTH(start_monitoring) FROM v$object_usage")),
             QStringList{"DEPT_LOC|DEPT|YES|NO||19"});
    s.execute(QStringLiteral("ALTER INDEX \"SCOTT\".\"DEPT_LOC\" NOMONITORING USAGE"));
    // An unquoted owner before a quoted name, as generated statements write them.
    s.execute(QStringLiteral("ALTER INDEX SCOTT.\"DEPT_LOC\" MONITORING USAGE "));
    QCOMPARE(rows(s, QStringLiteral("SELECT monitoring FROM v$object_usage")), QStringList{"YES"});
    s.execute(QStringLiteral("ALTER INDEX SCOTT.\"DEPT_LOC\" NOMONITORING USAGE "));
    QCOMPARE(rows(s, QStringLiteral("SELECT monitoring, LENGTH(end_monitoring) FROM v$object_usage")),
             QStringList{"NO|19"});
    // Another user sees none of SCOTT's monitored indexes.
    QCOMPARE(rows(*m_ann, QStringLiteral("SELECT COUNT(*) FROM v$object_usage")), QStringList{"0"});

    s.execute(QStringLiteral("ALTER INDEX dept_loc REBUILD TABLESPACE sysaux"));
    s.execute(QStringLiteral("ALTER INDEX dept_loc RENAME TO dept_loc2"));
    QCOMPARE(rows(s, QStringLiteral("SELECT index_name, tablespace_name FROM user_indexes "
                                    "WHERE table_name = 'DEPT' ORDER BY 1")),
             QStringList({"DEPT_LOC2|SYSAUX", "PK_DEPT|USERS"}));
    s.execute(QStringLiteral("ALTER INDEX sales_l REBUILD PARTITION sl2 TABLESPACE sysaux"));
    QCOMPARE(rows(s, QStringLiteral("SELECT partition_name, tablespace_name FROM user_ind_partitions "
                                    "WHERE index_name = 'SALES_L' ORDER BY 1")),
             QStringList({"SL1|USERS", "SL2|SYSAUX"}));
    // The index still serves queries after its rebuild.
    QCOMPARE(rows(s, QStringLiteral("SELECT deptno FROM dept WHERE loc = 'Y'")), QStringList{"20"});
    s.execute(QStringLiteral("DROP INDEX dept_loc2"));
    QCOMPARE(rows(s, QStringLiteral("SELECT COUNT(*) FROM v$object_usage")), QStringList{"0"});
}

void TestEngineDictTables::analyzeWritesAndDeletesStatistics()
{
    Session &s = *m_scott;
    s.execute(QStringLiteral("ANALYZE TABLE dept COMPUTE STATISTICS"));
    QCOMPARE(
        rows(s, QStringLiteral("SELECT num_rows, sample_size, chain_cnt, SIGN(blocks), SIGN(avg_row_len), "
                               "NVL2(last_analyzed, 1, 0) FROM user_tables WHERE table_name = 'DEPT'")),
        QStringList{"2|2|0|1|1|1"});
    QCOMPARE(
        rows(s, QStringLiteral("SELECT num_rows, distinct_keys, blevel, leaf_blocks, "
                               "NVL2(last_analyzed, 1, 0) FROM user_indexes WHERE index_name = 'PK_DEPT'")),
        QStringList{"2|2|0|1|1"});
    s.execute(QStringLiteral("ANALYZE INDEX pk_dept DELETE STATISTICS"));
    QCOMPARE(rows(s, QStringLiteral("SELECT num_rows, last_analyzed FROM user_indexes WHERE index_name = "
                                    "'PK_DEPT'")),
             QStringList{"|"});
    s.execute(QStringLiteral("ANALYZE TABLE scott.dept DELETE STATISTICS"));
    QCOMPARE(
        rows(s, QStringLiteral("SELECT num_rows, last_analyzed FROM user_tables WHERE table_name = 'DEPT'")),
        QStringList{"|"});
    // An unquoted owner before a quoted name, as generated statements write them.
    s.execute(QStringLiteral("ANALYZE TABLE SCOTT.\"DEPT\" COMPUTE STATISTICS "));
    s.execute(QStringLiteral("ANALYZE INDEX SCOTT.\"PK_DEPT\" COMPUTE STATISTICS "));
    QCOMPARE(rows(s, QStringLiteral("SELECT t.num_rows, i.num_rows FROM user_tables t, user_indexes i "
                                    "WHERE t.table_name = 'DEPT' AND i.index_name = 'PK_DEPT'")),
             QStringList{"2|2"});
    s.execute(QStringLiteral("ANALYZE INDEX SCOTT.\"PK_DEPT\" DELETE STATISTICS "));
    s.execute(QStringLiteral("ANALYZE TABLE SCOTT.\"DEPT\" DELETE STATISTICS "));
    QCOMPARE(rows(s, QStringLiteral("SELECT t.num_rows, i.num_rows FROM user_tables t, user_indexes i "
                                    "WHERE t.table_name = 'DEPT' AND i.index_name = 'PK_DEPT'")),
             QStringList{"|"});
    // Another user's table needs ANALYZE ANY.
    QCOMPARE(errorCode([&] { m_ann->execute(QStringLiteral("ANALYZE TABLE scott.emp COMPUTE STATISTICS")); }),
             1031);
}

QTEST_GUILESS_MAIN(TestEngineDictTables)
#include "tst_engine_dict_tables.moc"
