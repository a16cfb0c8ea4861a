// The dictionary of schema objects other than tables and stored code, against real database
// files: sequences, synonyms, database links, clusters, views, object types, DBA_OBJECTS,
// SYS.OBJ$ and dependencies; the DDL that fills them and who may read them.

#include "EngineTestSupport.h"

#include "engine/Engine.h"
#include "engine/security/PasswordHash.h"

#include <QFile>
#include <QtTest>

using namespace engine;
using namespace enginetest;

class TestEngineDictObjects : public QObject
{
    Q_OBJECT

private:
    int m_counter = 0;
    QString m_sid;
    std::shared_ptr<Session> m_sys; // SYSTEM on a shared database
    std::shared_ptr<Session> m_scott;

    // A new database with SYSTEM/manager and SCOTT/tiger (CONNECT, RESOURCE, CREATE VIEW,
    // CREATE SYNONYM, CREATE DATABASE LINK).
    std::shared_ptr<Session> newDatabase(QString *sid)
    {
        *sid = QStringLiteral("OBJ%1").arg(++m_counter);
        auto sys = engine::connect(connectParams(*sid, QStringLiteral("system"), QStringLiteral("manager")));
        sys->execute(QStringLiteral("CREATE USER scott IDENTIFIED BY tiger"));
        sys->execute(QStringLiteral("GRANT CONNECT, RESOURCE TO scott"));
        sys->execute(QStringLiteral(
            "GRANT CREATE VIEW, CREATE SYNONYM, CREATE DATABASE LINK, UNLIMITED TABLESPACE TO scott"));
        return sys;
    }

private slots:
    void initTestCase()
    {
        PasswordHash::setIterations(1000);
        m_sys = newDatabase(&m_sid);
        m_scott = engine::connect(connectParams(m_sid, QStringLiteral("scott"), QStringLiteral("tiger")));
    }

    // ---------------------------------------------------------------- sequences

    void sequences_data()
    {
        QTest::addColumn<QString>("ddl");
        QTest::addColumn<QString>("row"); // MIN|MAX|INCREMENT|CYCLE|ORDER|CACHE|LAST_NUMBER
        QTest::newRow("defaults") << "CREATE SEQUENCE S_DEF"
                                  << "1|999999999999999999999999999|1|N|N|20|1";
        QTest::newRow("designer defaults with 1.0E28") << "CREATE SEQUENCE SCOTT.S_DESIGN INCREMENT BY 1 "
                                                          "START WITH 1 MAXVALUE 1.0E28 MINVALUE 1 NOCYCLE "
                                                          "CACHE 20 NOORDER "
                                                       << "1|10000000000000000000000000000|1|N|N|20|1";
        QTest::newRow("descending -1.0E28") << "CREATE SEQUENCE S_DESC INCREMENT BY -1 START WITH -1 "
                                               "MAXVALUE -1 MINVALUE -1.0E28 NOCYCLE NOCACHE "
                                               "ORDER"
                                            << "-10000000000000000000000000000|-1|-1|N|Y|0|-1";
        QTest::newRow("1E3 cycle")
            << "CREATE SEQUENCE S_CYC START WITH 5 INCREMENT BY 5 MAXVALUE 1E3 CYCLE CACHE 3"
            << "1|1000|5|Y|N|3|5";
    }
    void sequences()
    {
        QFETCH(QString, ddl);
        QFETCH(QString, row);
        m_scott->execute(ddl);
        const QString name = ddl.section(u' ', 2, 2).section(u'.', -1);
        QCOMPARE(scalar(*m_sys,
                        QStringLiteral("SELECT MIN_VALUE, MAX_VALUE, INCREMENT_BY, CYCLE_FLAG, ORDER_FLAG, "
                                       "CACHE_SIZE, LAST_NUMBER FROM DBA_SEQUENCES WHERE SEQUENCE_OWNER = "
                                       "'SCOTT' AND SEQUENCE_NAME = '%1'")
                            .arg(name)),
                 row);
        QCOMPARE(
            scalar(
                *m_scott,
                QStringLiteral("SELECT COUNT(*) FROM USER_SEQUENCES WHERE SEQUENCE_NAME = '%1'").arg(name)),
            QStringLiteral("1"));
    }

    void sequenceLastNumberFollowsTheCache_data()
    {
        QTest::addColumn<QString>("options");
        QTest::addColumn<int>("takes");
        QTest::addColumn<QString>("lastNumber");
        QTest::newRow("cache 20, one value") << "" << 1 << "21";
        QTest::newRow("cache 20, 21 values") << "" << 21 << "41";
        QTest::newRow("nocache") << "NOCACHE" << 3 << "4";
        QTest::newRow("cache 5 step 10") << "INCREMENT BY 10 CACHE 5" << 2 << "51";
        QTest::newRow("unused") << "START WITH 100" << 0 << "100";
    }
    void sequenceLastNumberFollowsTheCache()
    {
        QFETCH(QString, options);
        QFETCH(int, takes);
        QFETCH(QString, lastNumber);
        static int n = 0;
        const QString name = QStringLiteral("SQ_CACHE%1").arg(++n);
        m_scott->execute(QStringLiteral("CREATE SEQUENCE %1 %2").arg(name, options));
        for (int i = 0; i < takes; ++i)
            scalar(*m_scott, QStringLiteral("SELECT %1.NEXTVAL FROM DUAL").arg(name));
        QCOMPARE(
            scalar(*m_scott, QStringLiteral("SELECT LAST_NUMBER FROM USER_SEQUENCES WHERE SEQUENCE_NAME = "
                                            "'%1'")
                                 .arg(name)),
            lastNumber);
    }

    void alterSequenceTakesScientificLiterals()
    {
        m_scott->execute(QStringLiteral("CREATE SEQUENCE S_ALT MAXVALUE 100"));
        m_scott->execute(
            QStringLiteral("ALTER SEQUENCE SCOTT.S_ALT\r\nINCREMENT BY 2 MAXVALUE 1E28 \r\nCYCLE "));
        QCOMPARE(scalar(*m_scott,
                        QStringLiteral("SELECT MAX_VALUE || ',' || INCREMENT_BY || ',' || CYCLE_FLAG FROM "
                                       "USER_SEQUENCES WHERE SEQUENCE_NAME = 'S_ALT'")),
                 QStringLiteral("10000000000000000000000000000,2,Y"));
        // NOMAXVALUE goes back to the default bound, not to the explicit one
        m_scott->execute(QStringLiteral("ALTER SEQUENCE S_ALT NOMAXVALUE"));
        QCOMPARE(scalar(*m_scott, QStringLiteral("SELECT MAX_VALUE FROM USER_SEQUENCES WHERE SEQUENCE_NAME = "
                                                 "'S_ALT'")),
                 QStringLiteral("999999999999999999999999999"));
    }

    // ---------------------------------------------------------------- synonyms

    void synonyms()
    {
        run(*m_scott, {QStringLiteral("CREATE TABLE syn_t (id NUMBER)"),
                       QStringLiteral("CREATE SYNONYM syn_private FOR syn_t"),
                       QStringLiteral("CREATE OR REPLACE SYNONYM syn_private FOR scott.syn_t"),
                       QStringLiteral("CREATE SYNONYM syn_remote FOR emp@far.world")});
        m_sys->execute(QStringLiteral("CREATE PUBLIC SYNONYM syn_public FOR scott.syn_t"));
        QCOMPARE(
            rows(*m_sys, QStringLiteral("SELECT OWNER, SYNONYM_NAME, TABLE_OWNER, TABLE_NAME, DB_LINK FROM "
                                        "DBA_SYNONYMS WHERE SYNONYM_NAME LIKE 'SYN%' ORDER BY 2")),
            QStringList({"SCOTT|SYN_PRIVATE|SCOTT|SYN_T|", "PUBLIC|SYN_PUBLIC|SCOTT|SYN_T|",
                         "SCOTT|SYN_REMOTE||EMP|FAR.WORLD"}));
        QCOMPARE(scalar(*m_scott, QStringLiteral("SELECT COUNT(*) FROM syn_public")), QStringLiteral("0"));
        QCOMPARE(
            rows(*m_sys,
                 QStringLiteral("SELECT NAME, TYPE, REFERENCED_OWNER, REFERENCED_NAME, REFERENCED_TYPE "
                                "FROM DBA_DEPENDENCIES WHERE REFERENCED_NAME = 'SYN_T' ORDER BY 1")),
            QStringList({"SYN_PRIVATE|SYNONYM|SCOTT|SYN_T|TABLE", "SYN_PUBLIC|SYNONYM|SCOTT|SYN_T|TABLE"}));
        // The target goes: the synonyms become INVALID.
        m_scott->execute(QStringLiteral("DROP TABLE syn_t"));
        QCOMPARE(rows(*m_sys, QStringLiteral(
                                  "SELECT OWNER, OBJECT_NAME, STATUS FROM DBA_OBJECTS WHERE OBJECT_NAME IN "
                                  "('SYN_PRIVATE', 'SYN_PUBLIC') ORDER BY 2")),
                 QStringList({"SCOTT|SYN_PRIVATE|INVALID", "PUBLIC|SYN_PUBLIC|INVALID"}));
        // The target comes back: the synonym is valid again from its next use.
        m_scott->execute(QStringLiteral("CREATE TABLE syn_t (id NUMBER, more NUMBER)"));
        QCOMPARE(scalar(*m_scott, QStringLiteral("SELECT COUNT(*) FROM syn_private")), QStringLiteral("0"));
        QCOMPARE(scalar(*m_scott,
                        QStringLiteral("SELECT STATUS FROM USER_OBJECTS WHERE OBJECT_NAME = 'SYN_PRIVATE'")),
                 QStringLiteral("VALID"));
        QCOMPARE(errorCode([&] { m_scott->execute(QStringLiteral("DROP PUBLIC SYNONYM syn_public")); }),
                 1031);
        m_sys->execute(QStringLiteral("DROP PUBLIC SYNONYM syn_public"));
        QCOMPARE(scalar(*m_sys, QStringLiteral(
                                    "SELECT COUNT(*) FROM DBA_SYNONYMS WHERE SYNONYM_NAME = 'SYN_PUBLIC'")),
                 QStringLiteral("0"));
    }

    // ---------------------------------------------------------------- database links

    void databaseLinks()
    {
        // A second database of the same data folder, with a table of its own.
        QString remoteSid;
        auto remote = newDatabase(&remoteSid);
        auto remoteScott =
            engine::connect(connectParams(remoteSid, QStringLiteral("scott"), QStringLiteral("tiger")));
        run(*remoteScott,
            {QStringLiteral("CREATE TABLE far_t (id NUMBER, name VARCHAR2(10))"),
             QStringLiteral("INSERT INTO far_t VALUES (7, 'seven')"), QStringLiteral("COMMIT")});

        const QString secret = QStringLiteral("tiger");
        m_scott->execute(
            QStringLiteral("CREATE DATABASE LINK far CONNECT TO scott IDENTIFIED BY \"%1\" USING '%2'")
                .arg(secret, remoteSid.toLower()));
        m_sys->execute(
            QStringLiteral("CREATE PUBLIC DATABASE LINK pub_far CONNECT TO scott IDENTIFIED BY wrong "
                           "USING '%1'")
                .arg(remoteSid));
        QCOMPARE(rows(*m_sys,
                      QStringLiteral("SELECT OWNER, DB_LINK, USERNAME, HOST FROM DBA_DB_LINKS ORDER BY 2")),
                 QStringList({QStringLiteral("SCOTT|FAR|SCOTT|") + remoteSid.toLower(),
                              QStringLiteral("PUBLIC|PUB_FAR|SCOTT|") + remoteSid}));
        QCOMPARE(columnNames(*m_sys, QStringLiteral("SELECT * FROM DBA_DB_LINKS")),
                 QStringList({"OWNER", "DB_LINK", "USERNAME", "HOST", "CREATED"}));
        QCOMPARE(scalar(*m_scott, QStringLiteral("SELECT COUNT(*) FROM ALL_DB_LINKS")), QStringLiteral("2"));
        QCOMPARE(scalar(*m_scott, QStringLiteral("SELECT PASSWORD FROM USER_DB_LINKS")), QString());
        QCOMPARE(rows(*m_sys,
                      QStringLiteral("SELECT OWNER, OBJECT_TYPE FROM DBA_OBJECTS WHERE OBJECT_NAME = 'FAR'")),
                 QStringList({"SCOTT|DATABASE LINK"}));
        QCOMPARE(errorCode([&] {
                     m_scott->execute(
                         QStringLiteral("CREATE DATABASE LINK far CONNECT TO a IDENTIFIED BY b USING 'x'"));
                 }),
                 2011);

        // Queries through the link run on the linked database as the link's user.
        QCOMPARE(scalar(*m_scott, QStringLiteral("SELECT * FROM DUAL@far")), QStringLiteral("X"));
        QCOMPARE(scalar(*m_scott, QStringLiteral("SELECT name FROM far_t@FAR WHERE id = 7")),
                 QStringLiteral("seven"));
        QCOMPARE(scalar(*m_scott, QStringLiteral("SELECT GLOBAL_NAME FROM GLOBAL_NAME@far")), remoteSid);
        // The link's session is the link user's, on the other database.
        QCOMPARE(scalar(*remote, QStringLiteral("SELECT COUNT(*) FROM V$SESSION WHERE USERNAME = 'SCOTT'")),
                 QStringLiteral("2"));
        m_scott->execute(QStringLiteral("ROLLBACK"));
        m_scott->execute(QStringLiteral("ALTER SESSION CLOSE DATABASE LINK far "));
        m_scott->execute(
            QStringLiteral("CREATE DATABASE LINK mine CONNECT TO CURRENT_USER USING '%1'").arg(remoteSid));
        QCOMPARE(
            scalar(*m_scott, QStringLiteral("SELECT USERNAME FROM USER_DB_LINKS WHERE DB_LINK = 'MINE'")),
            QStringLiteral("CURRENT_USER"));
        m_scott->execute(QStringLiteral("DROP DATABASE LINK mine"));
        QCOMPARE(
            errorCode([&] { m_scott->execute(QStringLiteral("ALTER SESSION CLOSE DATABASE LINK far")); }),
            2081);
        QCOMPARE(errorCode([&] { scalar(*m_scott, QStringLiteral("SELECT * FROM DUAL@pub_far")); }), 1017);
        QCOMPARE(errorCode([&] { scalar(*m_scott, QStringLiteral("SELECT * FROM DUAL@nowhere")); }), 2019);
        m_scott->execute(
            QStringLiteral("CREATE DATABASE LINK lost CONNECT TO a IDENTIFIED BY b USING 'NOSUCHDB'"));
        QCOMPARE(errorCode([&] { scalar(*m_scott, QStringLiteral("SELECT * FROM DUAL@lost")); }), 12154);
        QVERIFY(!QFile::exists(enginetest::databaseFile(QStringLiteral("NOSUCHDB"))));

        // The password is sealed in the file, never in the clear.
        m_scott->execute(QStringLiteral("CREATE DATABASE LINK marker CONNECT TO scott IDENTIFIED BY "
                                        "\"Unmistakable_Secret_42\" USING 'x'"));
        QFile file(enginetest::databaseFile(m_sid));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("Unmistakable_Secret_42"));

        QCOMPARE(errorCode([&] { m_scott->execute(QStringLiteral("DROP PUBLIC DATABASE LINK pub_far")); }),
                 1031);
        m_sys->execute(QStringLiteral("DROP PUBLIC DATABASE LINK \"PUB_FAR\" "));
        m_scott->execute(QStringLiteral("DROP DATABASE LINK far"));
        QCOMPARE(errorCode([&] { m_scott->execute(QStringLiteral("DROP DATABASE LINK far")); }), 2024);
        QCOMPARE(rows(*m_sys, QStringLiteral("SELECT DB_LINK FROM DBA_DB_LINKS ORDER BY 1")),
                 QStringList({"LOST", "MARKER"}));
    }

    // Links without a stored user connect as the session's own user, with its own password,
    // to the linked database; a user the linked database does not know (or knows with another
    // password) is refused there.
    void databaseLinksOfTheOwnUser_data()
    {
        QTest::addColumn<QString>("connectTo"); // the link's CONNECT TO clause
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("code"); // of the query through the link
        QTest::newRow("current user") << "CONNECT TO CURRENT_USER"
                                      << "scott"
                                      << "tiger" << 0;
        QTest::newRow("connected user") << ""
                                        << "scott"
                                        << "tiger" << 0;
        QTest::newRow("quoted current user") << "CONNECT TO current_user"
                                             << "scott"
                                             << "tiger" << 0;
        QTest::newRow("other password there") << ""
                                              << "jones"
                                              << "steel" << 1017;
        QTest::newRow("unknown there") << "CONNECT TO CURRENT_USER"
                                       << "blake"
                                       << "black" << 1017;
    }

    void databaseLinksOfTheOwnUser()
    {
        QFETCH(QString, connectTo);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(int, code);
        QString localSid, remoteSid;
        auto localSys = newDatabase(&localSid);
        auto remoteSys = newDatabase(&remoteSid);
        for (const QString &u : {QStringLiteral("jones"), QStringLiteral("blake")}) {
            localSys->execute(QStringLiteral("CREATE USER %1 IDENTIFIED BY %2")
                                  .arg(u, u == QLatin1String("jones") ? "steel" : "black"));
            localSys->execute(QStringLiteral("GRANT CREATE SESSION, CREATE DATABASE LINK TO %1").arg(u));
        }
        remoteSys->execute(QStringLiteral("CREATE USER jones IDENTIFIED BY other"));
        remoteSys->execute(QStringLiteral("GRANT CREATE SESSION TO jones"));
        auto remoteScott =
            engine::connect(connectParams(remoteSid, QStringLiteral("scott"), QStringLiteral("tiger")));
        run(*remoteScott, {QStringLiteral("CREATE TABLE far_t (id NUMBER)"),
                           QStringLiteral("INSERT INTO far_t VALUES (7)"), QStringLiteral("COMMIT")});

        auto local = engine::connect(connectParams(localSid, user, password));
        local->execute(QStringLiteral("CREATE DATABASE LINK own %1 USING '%2'").arg(connectTo, remoteSid));
        QCOMPARE(scalar(*local, QStringLiteral("SELECT USERNAME FROM USER_DB_LINKS")),
                 connectTo.isEmpty() ? QString() : QStringLiteral("CURRENT_USER"));
        QCOMPARE(errorCode([&] {
                     QCOMPARE(scalar(*local, QStringLiteral("SELECT USER FROM DUAL@own")), user.toUpper());
                     QCOMPARE(scalar(*local, QStringLiteral("SELECT COUNT(*) FROM scott.far_t@own")),
                              QStringLiteral("1"));
                 }),
                 code);
    }

    // ---------------------------------------------------------------- clusters

    void clusters()
    {
        run(*m_scott,
            {QStringLiteral(
                 "CREATE CLUSTER SCOTT.C_IDX (DEPTNO NUMBER(2), DNAME VARCHAR2(14)) SIZE 4K TABLESPACE "
                 "USERS\r\nINDEX"),
             QStringLiteral(
                 "CREATE CLUSTER \"SCOTT\".\"C_HASH\" (ID NUMBER)\r\nHASH IS MOD(ID, 97)\r\nHASHKEYS "
                 "100"),
             QStringLiteral("CREATE CLUSTER C_DEF (K NUMBER) HASHKEYS 10"),
             QStringLiteral("CREATE INDEX C_IDX_I ON CLUSTER C_IDX"),
             QStringLiteral("CREATE TABLE c_emp (empno NUMBER, dept NUMBER(2), dn VARCHAR2(14)) CLUSTER "
                            "c_idx (dept, dn)")});
        QCOMPARE(
            rows(*m_sys,
                 QStringLiteral("SELECT CLUSTER_NAME, TABLESPACE_NAME, KEY_SIZE, CLUSTER_TYPE, FUNCTION, "
                                "HASHKEYS, SINGLE_TABLE FROM DBA_CLUSTERS WHERE OWNER = 'SCOTT' ORDER "
                                "BY 1")),
            QStringList({"C_DEF|USERS||HASH|DEFAULT2|11|    N",
                         "C_HASH|USERS||HASH|HASH EXPRESSION|101|    N", "C_IDX|USERS|4096|INDEX||0|    N"}));
        QCOMPARE(columnNames(*m_sys, QStringLiteral("SELECT * FROM DBA_CLUSTERS")).size(), 25);
        QCOMPARE(rows(*m_sys, QStringLiteral("SELECT A.CLUSTER_TYPE, B.HASH_EXPRESSION FROM DBA_CLUSTERS A, "
                                             "DBA_CLUSTER_HASH_EXPRESSIONS B WHERE A.OWNER = 'SCOTT' AND "
                                             "A.CLUSTER_NAME = 'C_HASH' AND A.OWNER = B.OWNER (+) AND "
                                             "A.CLUSTER_NAME = B.CLUSTER_NAME (+) ")),
                 QStringList({"HASH|MOD(ID, 97)"}));
        QCOMPARE(
            rows(*m_scott, QStringLiteral("SELECT CLUSTER_NAME, CLU_COLUMN_NAME, TABLE_NAME, TAB_COLUMN_NAME "
                                          "FROM USER_CLU_COLUMNS ORDER BY 2")),
            QStringList({"C_IDX|DEPTNO|C_EMP|DEPT", "C_IDX|DNAME|C_EMP|DN"}));
        QCOMPARE(rows(*m_scott, QStringLiteral("SELECT CLUSTER_OWNER, CLUSTER_NAME FROM USER_TABLES "
                                               "WHERE TABLE_NAME = 'C_EMP'")),
                 QStringList({"SCOTT|C_IDX"}));
        QCOMPARE(rows(*m_scott,
                      QStringLiteral("SELECT OBJECT_NAME, OBJECT_TYPE, NAMESPACE FROM USER_OBJECTS WHERE "
                                     "OBJECT_NAME LIKE 'C\\_%' ESCAPE '\\' ORDER BY 1")),
                 QStringList({"C_DEF|CLUSTER|5", "C_EMP|TABLE|1", "C_HASH|CLUSTER|5", "C_IDX|CLUSTER|5",
                              "C_IDX_I|INDEX|4"}));

        m_scott->execute(QStringLiteral("ALTER CLUSTER SCOTT.C_IDX SIZE 2M"));
        QCOMPARE(scalar(*m_scott,
                        QStringLiteral("SELECT KEY_SIZE FROM USER_CLUSTERS WHERE CLUSTER_NAME = 'C_IDX'")),
                 QStringLiteral("2097152"));

        // A cluster with tables goes only with INCLUDING TABLES, and takes them along.
        QCOMPARE(errorCode([&] { m_scott->execute(QStringLiteral("DROP CLUSTER c_idx")); }), 951);
        QCOMPARE(errorCode([&] { m_scott->execute(QStringLiteral("DROP CLUSTER no_such")); }), 943);
        m_scott->execute(
            QStringLiteral("DROP CLUSTER \"SCOTT\".\"C_IDX\" INCLUDING TABLES CASCADE CONSTRAINTS"));
        QCOMPARE(rows(*m_scott,
                      QStringLiteral("SELECT OBJECT_NAME FROM USER_OBJECTS WHERE OBJECT_NAME LIKE 'C\\_%' "
                                     "ESCAPE '\\' ORDER BY 1")),
                 QStringList({"C_DEF", "C_HASH"}));
        QCOMPARE(scalar(*m_scott, QStringLiteral("SELECT COUNT(*) FROM USER_CLU_COLUMNS")),
                 QStringLiteral("0"));
    }

    // ---------------------------------------------------------------- views

    void viewsAndTheirText()
    {
        run(*m_scott,
            {QStringLiteral("CREATE TABLE v_base (id NUMBER, name VARCHAR2(20))"),
             QStringLiteral("CREATE OR REPLACE VIEW v_ro AS SELECT id, name FROM v_base WITH READ ONLY"),
             QStringLiteral(
                 "CREATE VIEW v_chk (ident) AS SELECT id FROM v_base WHERE id > 0 WITH CHECK OPTION "
                 "CONSTRAINT v_chk_c")});
        QCOMPARE(
            rows(*m_sys, QStringLiteral("SELECT VIEW_NAME, TEXT_LENGTH, TEXT, READ_ONLY FROM DBA_VIEWS WHERE "
                                        "OWNER = 'SCOTT' AND VIEW_NAME LIKE 'V\\_%' ESCAPE '\\' ORDER BY 1")),
            QStringList({"V_CHK|52|SELECT id FROM v_base WHERE id > 0 WITH CHECK OPTION|N",
                         "V_RO|42|SELECT id, name FROM v_base WITH READ ONLY|Y"}));
        QCOMPARE(columnNames(*m_sys, QStringLiteral("SELECT * FROM DBA_VIEWS")).mid(0, 4),
                 QStringList({"OWNER", "VIEW_NAME", "TEXT_LENGTH", "TEXT"}));
        QCOMPARE(errorCode([&] { m_scott->execute(QStringLiteral("INSERT INTO v_ro VALUES (1, 'a')")); }),
                 42399);
        QCOMPARE(rows(*m_scott,
                      QStringLiteral("SELECT REFERENCED_NAME, REFERENCED_TYPE FROM USER_DEPENDENCIES WHERE "
                                     "NAME = 'V_CHK'")),
                 QStringList({"V_BASE|TABLE"}));
        QCOMPARE(errorCode([&] {
                     m_scott->execute(QStringLiteral(
                         "CREATE VIEW v_dup AS SELECT 1 x FROM DUAL WITH READ ONLY CONSTRAINT v_chk_c"));
                 }),
                 2264);
        QCOMPARE(
            scalar(*m_scott, QStringLiteral("SELECT COUNT(*) FROM USER_OBJECTS WHERE OBJECT_NAME = 'V_DUP'")),
            QStringLiteral("0"));
        // The view's constraint goes with it: its name is free again.
        m_scott->execute(QStringLiteral("DROP VIEW v_chk"));
        m_scott->execute(
            QStringLiteral("CREATE VIEW v_dup AS SELECT 1 x FROM DUAL WITH READ ONLY CONSTRAINT v_chk_c"));
    }

    void viewsRevalidate()
    {
        // FORCE over a missing table: INVALID until the table exists, then valid at the next use.
        m_scott->execute(QStringLiteral("CREATE FORCE VIEW v_later AS SELECT a FROM t_later"));
        auto status = [&](const QString &name) {
            return scalar(
                *m_scott,
                QStringLiteral("SELECT STATUS FROM USER_OBJECTS WHERE OBJECT_NAME = '%1'").arg(name));
        };
        QCOMPARE(status(QStringLiteral("V_LATER")), QStringLiteral("INVALID"));
        QCOMPARE(errorCode([&] { scalar(*m_scott, QStringLiteral("SELECT * FROM v_later")); }), 4063);
        QCOMPARE(
            errorCode([&] { m_scott->execute(QStringLiteral("CREATE VIEW v_bad AS SELECT a FROM t_none")); }),
            942);
        m_scott->execute(QStringLiteral("CREATE TABLE t_later (a NUMBER)"));
        m_scott->execute(QStringLiteral("INSERT INTO t_later VALUES (5)"));
        QCOMPARE(scalar(*m_scott, QStringLiteral("SELECT a FROM v_later")), QStringLiteral("5"));
        QCOMPARE(status(QStringLiteral("V_LATER")), QStringLiteral("VALID"));

        // DDL on the table invalidates the view; ALTER VIEW COMPILE or the next use revalidates.
        m_scott->execute(QStringLiteral("ALTER TABLE t_later ADD (b NUMBER)"));
        QCOMPARE(status(QStringLiteral("V_LATER")), QStringLiteral("INVALID"));
        m_scott->execute(QStringLiteral("ALTER VIEW v_later COMPILE"));
        QCOMPARE(status(QStringLiteral("V_LATER")), QStringLiteral("VALID"));

        // Dropped and created again under the same name: the view follows the new table.
        m_scott->execute(QStringLiteral("DROP TABLE t_later"));
        QCOMPARE(status(QStringLiteral("V_LATER")), QStringLiteral("INVALID"));
        m_scott->execute(QStringLiteral("ALTER VIEW v_later COMPILE"));
        QCOMPARE(status(QStringLiteral("V_LATER")), QStringLiteral("INVALID"));
        m_scott->execute(QStringLiteral("CREATE TABLE t_later (a VARCHAR2(5))"));
        m_scott->execute(QStringLiteral("INSERT INTO t_later VALUES ('new')"));
        QCOMPARE(scalar(*m_scott, QStringLiteral("SELECT a FROM v_later")), QStringLiteral("new"));

        // Another user revalidates the view as its owner would.
        m_scott->execute(QStringLiteral("GRANT SELECT ON v_later TO PUBLIC"));
        m_scott->execute(QStringLiteral("ALTER TABLE t_later ADD (c NUMBER)"));
        QCOMPARE(status(QStringLiteral("V_LATER")), QStringLiteral("INVALID"));
        m_sys->execute(QStringLiteral("CREATE USER viewer IDENTIFIED BY pw"));
        m_sys->execute(QStringLiteral("GRANT CREATE SESSION TO viewer"));
        auto viewer = engine::connect(connectParams(m_sid, QStringLiteral("viewer"), QStringLiteral("pw")));
        QCOMPARE(scalar(*viewer, QStringLiteral("SELECT a FROM scott.v_later")), QStringLiteral("new"));
        QCOMPARE(status(QStringLiteral("V_LATER")), QStringLiteral("VALID"));
        QCOMPARE(errorCode([&] { scalar(*viewer, QStringLiteral("SELECT a FROM scott.t_later")); }), 942);

        // RENAME keeps the view, under its new name.
        m_scott->execute(QStringLiteral("RENAME v_later TO v_renamed"));
        QCOMPARE(scalar(*m_scott, QStringLiteral("SELECT a FROM v_renamed")), QStringLiteral("new"));
        QCOMPARE(
            scalar(*m_scott, QStringLiteral("SELECT COUNT(*) FROM USER_VIEWS WHERE VIEW_NAME = 'V_RENAMED'")),
            QStringLiteral("1"));
    }

    // ---------------------------------------------------------------- types

    void types()
    {
        run(*m_scott,
            {QStringLiteral("CREATE OR REPLACE TYPE t_names AS VARRAY(10) OF VARCHAR2(30)"),
             QStringLiteral(
                 "CREATE TYPE t_point AS OBJECT (\n  x NUMBER(10,2),\n  y NUMBER,\n  label "
                 "VARCHAR2(20),\n  MAP MEMBER FUNCTION dist RETURN NUMBER,\n  MEMBER PROCEDURE "
                 "move(dx IN NUMBER, dy IN OUT NUMBER),\n  STATIC FUNCTION origin RETURN t_point\n)"),
             QStringLiteral("CREATE TYPE t_points IS TABLE OF t_point"),
             QStringLiteral("CREATE TYPE t_refs AS TABLE OF REF t_point"),
             QStringLiteral("CREATE TYPE t_cmp AS OBJECT (v DATE, ORDER MEMBER FUNCTION cmp(o t_cmp) RETURN "
                            "INTEGER)")});
        QCOMPARE(
            rows(*m_sys, QStringLiteral("SELECT TYPE_NAME, TYPECODE, ATTRIBUTES, METHODS, INCOMPLETE FROM "
                                        "DBA_TYPES WHERE OWNER = 'SCOTT' ORDER BY 1")),
            QStringList({"T_CMP|OBJECT|1|1|NO", "T_NAMES|COLLECTION|0|0|NO", "T_POINT|OBJECT|3|3|NO",
                         "T_POINTS|COLLECTION|0|0|NO", "T_REFS|COLLECTION|0|0|NO"}));
        QCOMPARE(rows(*m_sys, QStringLiteral(
                                  "SELECT TYPE_NAME, COLL_TYPE, UPPER_BOUND, ELEM_TYPE_MOD, ELEM_TYPE_OWNER, "
                                  "ELEM_TYPE_NAME, LENGTH FROM DBA_COLL_TYPES WHERE OWNER = 'SCOTT' "
                                  "ORDER BY 1")),
                 QStringList({"T_NAMES|VARYING ARRAY|10|||VARCHAR2|30", "T_POINTS|TABLE|||SCOTT|T_POINT|",
                              "T_REFS|TABLE||REF|SCOTT|T_POINT|"}));
        QCOMPARE(rows(*m_scott,
                      QStringLiteral("SELECT ATTR_NAME, ATTR_TYPE_OWNER, ATTR_TYPE_NAME, LENGTH, PRECISION, "
                                     "SCALE, ATTR_NO FROM USER_TYPE_ATTRS WHERE TYPE_NAME = 'T_POINT' "
                                     "ORDER BY ATTR_NO")),
                 QStringList({"X||NUMBER||10|2|1", "Y||NUMBER||||2", "LABEL||VARCHAR2|20|||3"}));
        QCOMPARE(
            rows(*m_scott,
                 QStringLiteral("SELECT METHOD_NAME, METHOD_NO, METHOD_TYPE, PARAMETERS, RESULTS FROM "
                                "USER_TYPE_METHODS WHERE TYPE_NAME IN ('T_POINT', 'T_CMP') ORDER BY "
                                "TYPE_NAME, METHOD_NO")),
            QStringList({"CMP|1|ORDER|2|1", "DIST|1|MAP|1|1", "MOVE|2|PUBLIC|3|0", "ORIGIN|3|PUBLIC|0|1"}));
        QCOMPARE(rows(*m_sys, QStringLiteral(
                                  "SELECT METHOD_NAME, PARAM_NAME, PARAM_NO, PARAM_MODE, PARAM_TYPE_OWNER, "
                                  "PARAM_TYPE_NAME FROM DBA_METHOD_PARAMS WHERE OWNER = 'SCOTT' AND "
                                  "TYPE_NAME = 'T_POINT' ORDER BY METHOD_NO, PARAM_NO")),
                 QStringList({"DIST|SELF|1|IN|SCOTT|T_POINT", "MOVE|SELF|1|IN OUT|SCOTT|T_POINT",
                              "MOVE|DX|2|IN||NUMBER", "MOVE|DY|3|IN OUT||NUMBER"}));
        QCOMPARE(rows(*m_sys, QStringLiteral(
                                  "SELECT METHOD_NAME, RESULT_TYPE_MOD, RESULT_TYPE_OWNER, RESULT_TYPE_NAME "
                                  "FROM DBA_METHOD_RESULTS WHERE OWNER = 'SCOTT' ORDER BY TYPE_NAME, "
                                  "METHOD_NO")),
                 QStringList({"CMP|||INTEGER", "DIST|||NUMBER", "ORIGIN||SCOTT|T_POINT"}));

        // An object table takes the attributes as columns and depends on its type.
        m_scott->execute(QStringLiteral("CREATE TABLE t_cmps OF t_cmp (v NOT NULL)"));
        m_scott->execute(QStringLiteral("INSERT INTO t_cmps VALUES (DATE '2020-01-02')"));
        QCOMPARE(scalar(*m_scott, QStringLiteral("SELECT TO_CHAR(v, 'YYYY') FROM t_cmps")),
                 QStringLiteral("2020"));
        QCOMPARE(errorCode([&] { m_scott->execute(QStringLiteral("INSERT INTO t_cmps VALUES (NULL)")); }),
                 1400);
        QCOMPARE(errorCode([&] { m_scott->execute(QStringLiteral("CREATE TABLE t_bad OF t_names")); }), 902);
        QCOMPARE(errorCode([&] { m_scott->execute(QStringLiteral("DROP TYPE t_cmp")); }), 2303);
        m_scott->execute(QStringLiteral("DROP TABLE t_cmps"));
        m_scott->execute(QStringLiteral("DROP TYPE t_cmp"));

        // Object and REF columns keep their type; a scoped REF shows in DBA_REFS.
        run(*m_scott, {QStringLiteral("CREATE TABLE t_point_tab OF t_point"),
                       QStringLiteral("CREATE TABLE t_uses (id NUMBER, p t_point, r REF t_point SCOPE IS "
                                      "t_point_tab, q REF scott.t_point, n t_names)")});
        QCOMPARE(rows(*m_sys, QStringLiteral(
                                  "SELECT COLUMN_NAME, IS_SCOPED, SCOPE_TABLE_OWNER, SCOPE_TABLE_NAME FROM "
                                  "DBA_REFS WHERE OWNER = 'SCOTT' AND TABLE_NAME = 'T_USES' ORDER BY 1")),
                 QStringList({"Q|NO||", "R|YES|SCOTT|T_POINT_TAB"}));
        QCOMPARE(rows(*m_scott,
                      QStringLiteral("SELECT REFERENCED_NAME FROM USER_DEPENDENCIES WHERE NAME = 'T_USES' "
                                     "ORDER BY 1")),
                 QStringList({"T_NAMES", "T_POINT"}));
        QCOMPARE(errorCode([&] {
                     m_scott->execute(QStringLiteral("CREATE TYPE t_other AS OBJECT (z NUMBER)"));
                     m_scott->execute(
                         QStringLiteral("CREATE TABLE t_wrong (r REF t_other SCOPE IS t_point_tab)"));
                 }),
                 932);
        QCOMPARE(
            errorCode([&] { m_scott->execute(QStringLiteral("CREATE TABLE t_none (p t_nothing_here)")); }),
            902);
        run(*m_scott, {QStringLiteral("DROP TABLE t_uses"), QStringLiteral("DROP TABLE t_point_tab")});

        // A type with dependents goes only with FORCE.
        QCOMPARE(errorCode([&] { m_scott->execute(QStringLiteral("DROP TYPE t_point")); }), 2303);
        QCOMPARE(errorCode([&] {
                     m_scott->execute(QStringLiteral("CREATE OR REPLACE TYPE t_point AS OBJECT (z NUMBER)"));
                 }),
                 2303);
        m_scott->execute(QStringLiteral("DROP TYPE t_points"));
        m_scott->execute(QStringLiteral("DROP TYPE t_point FORCE"));
        QCOMPARE(errorCode([&] { m_scott->execute(QStringLiteral("DROP TYPE t_point")); }), 4043);
        QCOMPARE(scalar(*m_scott,
                        QStringLiteral("SELECT COUNT(*) FROM USER_TYPE_ATTRS WHERE TYPE_NAME = 'T_POINT'")),
                 QStringLiteral("0"));
        // A type naming a missing type is created INVALID.
        m_scott->execute(QStringLiteral("CREATE TYPE t_orphans AS TABLE OF t_nothing"));
        QCOMPARE(scalar(*m_scott,
                        QStringLiteral("SELECT STATUS FROM USER_OBJECTS WHERE OBJECT_NAME = 'T_ORPHANS'")),
                 QStringLiteral("INVALID"));
    }

    // ALTER TYPE ... MODIFY LIMIT widens a VARRAY type; types and tables that depend on it ask
    // for CASCADE or INVALIDATE, and the statement joins the type's source.
    void alterTypeModifyLimit_data()
    {
        QTest::addColumn<bool>("dependents"); // the table LIM_T and the type LIM_O use LIM_V
        QTest::addColumn<QString>("alter");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("bound");
        QTest::addColumn<QString>("sourceLine"); // the last line of LIM_V's source
        QTest::addColumn<QString>("statuses");   // LIM_P (and LIM_O)
        QTest::newRow("wider") << false << "ALTER TYPE lim_v MODIFY LIMIT 20" << 0 << "20"
                               << "ALTER TYPE lim_v MODIFY LIMIT 20"
                               << "INVALID";
        QTest::newRow("narrower") << false << "ALTER TYPE lim_v MODIFY LIMIT 5" << 22324 << "10"
                                  << "TYPE lim_v AS VARRAY(10) OF NUMBER"
                                  << "VALID";
        QTest::newRow("not a varray") << false << "ALTER TYPE lim_nt MODIFY LIMIT 5" << 22324 << "10"
                                      << "TYPE lim_v AS VARRAY(10) OF NUMBER"
                                      << "VALID";
        QTest::newRow("dependents, neither CASCADE nor INVALIDATE")
            << true << "ALTER TYPE lim_v MODIFY LIMIT 20" << 22312 << "10"
            << "TYPE lim_v AS VARRAY(10) OF NUMBER"
            << "VALID VALID";
        QTest::newRow("dependents, INVALIDATE")
            << true << "ALTER TYPE lim_v MODIFY LIMIT 100 INVALIDATE" << 0 << "100"
            << "ALTER TYPE lim_v MODIFY LIMIT 100 INVALIDATE"
            << "INVALID INVALID";
        QTest::newRow("dependents, CASCADE")
            << true << "alter type scott.lim_v modify limit 30 cascade including table data" << 0 << "30"
            << "alter type scott.lim_v modify limit 30 cascade including table data"
            << "INVALID INVALID";
        QTest::newRow("through EXECUTE IMMEDIATE")
            << true << "BEGIN EXECUTE IMMEDIATE 'ALTER TYPE lim_v MODIFY LIMIT 200 INVALIDATE'; END;" << 0
            << "200"
            << "ALTER TYPE lim_v MODIFY LIMIT 200 INVALIDATE"
            << "INVALID INVALID";
    }
    void alterTypeModifyLimit()
    {
        QFETCH(bool, dependents);
        QFETCH(QString, alter);
        QFETCH(int, error);
        QFETCH(QString, bound);
        QFETCH(QString, sourceLine);
        QFETCH(QString, statuses);
        QString sid;
        auto sys = newDatabase(&sid);
        auto scott = engine::connect(connectParams(sid, QStringLiteral("scott"), QStringLiteral("tiger")));
        run(*scott, {QStringLiteral("CREATE OR REPLACE TYPE lim_v AS VARRAY(10) OF NUMBER"),
                     QStringLiteral("CREATE TYPE lim_nt AS TABLE OF NUMBER"),
                     QStringLiteral("CREATE PROCEDURE lim_p IS x lim_v; BEGIN NULL; END;")});
        if (dependents)
            run(*scott, {QStringLiteral("CREATE TABLE lim_t (id NUMBER, v lim_v)"),
                         QStringLiteral("CREATE TYPE lim_o AS OBJECT (v lim_v)")});
        QCOMPARE(errorCode([&] { scott->execute(alter); }), error);
        QCOMPARE(scalar(*scott,
                        QStringLiteral("SELECT UPPER_BOUND FROM USER_COLL_TYPES WHERE TYPE_NAME = 'LIM_V'")),
                 bound);
        QCOMPARE(scalar(*scott, QStringLiteral("SELECT TEXT FROM USER_SOURCE WHERE NAME = 'LIM_V' AND LINE = "
                                               "(SELECT MAX(LINE) FROM USER_SOURCE WHERE NAME = 'LIM_V')"))
                     .trimmed(),
                 sourceLine);
        QCOMPARE(rows(*scott, QStringLiteral("SELECT STATUS FROM USER_OBJECTS WHERE OBJECT_NAME IN ('LIM_P', "
                                             "'LIM_O') ORDER BY OBJECT_NAME DESC"))
                     .join(u' '),
                 statuses);
    }

    // ---------------------------------------------------------------- objects and OBJ$

    void objectsListEverything()
    {
        QCOMPARE(columnNames(*m_sys, QStringLiteral("SELECT * FROM DBA_OBJECTS")),
                 QStringList({"OWNER", "OBJECT_NAME", "SUBOBJECT_NAME", "OBJECT_ID", "DATA_OBJECT_ID",
                              "OBJECT_TYPE", "CREATED", "LAST_DDL_TIME", "TIMESTAMP", "STATUS", "TEMPORARY",
                              "GENERATED", "SECONDARY", "NAMESPACE", "EDITION_NAME"}));
        // The dictionary views themselves, with their public synonyms.
        QCOMPARE(rows(*m_sys,
                      QStringLiteral("SELECT OWNER, OBJECT_TYPE, STATUS FROM DBA_OBJECTS WHERE OBJECT_NAME = "
                                     "'DBA_SEQUENCES' ORDER BY 1")),
                 QStringList({"PUBLIC|SYNONYM|VALID", "SYS|VIEW|VALID"}));
        QCOMPARE(scalar(*m_sys, QStringLiteral(
                                    "SELECT TABLE_OWNER || '.' || TABLE_NAME FROM DBA_SYNONYMS WHERE OWNER = "
                                    "'PUBLIC' AND SYNONYM_NAME = 'ALL_TYPES'")),
                 QStringLiteral("SYS.ALL_TYPES"));
        // A plain user sees ALL_ dictionary views but not the DBA_ ones.
        QCOMPARE(
            rows(*m_scott, QStringLiteral("SELECT OWNER, OBJECT_TYPE FROM ALL_OBJECTS WHERE OBJECT_NAME IN "
                                          "('ALL_VIEWS', 'DBA_VIEWS') ORDER BY 1, 2")),
            QStringList({"PUBLIC|SYNONYM", "PUBLIC|SYNONYM", "SYS|VIEW"}));

        m_scott->execute(QStringLiteral("CREATE TABLE obj_t (id NUMBER)"));
        m_scott->execute(QStringLiteral("CREATE SEQUENCE obj_s"));
        QCOMPARE(rows(*m_sys, QStringLiteral(
                                  "SELECT o.NAME, o.TYPE#, o.STATUS FROM SYS.OBJ$ o, DBA_USERS u WHERE "
                                  "o.OWNER# = u.USER_ID AND u.USERNAME = 'SCOTT' AND o.NAME LIKE 'OBJ\\_%' "
                                  "ESCAPE '\\' ORDER BY 1")),
                 QStringList({"OBJ_S|6|1", "OBJ_T|2|1"}));
        QCOMPARE(scalar(*m_sys, QStringLiteral(
                                    "SELECT COUNT(*) FROM SYS.OBJ$ WHERE OWNER# = 1 AND TYPE# = 5 AND NAME = "
                                    "'DBA_OBJECTS'")),
                 QStringLiteral("1"));
        QCOMPARE(rows(*m_sys, QStringLiteral(
                                  "SELECT OWNER, OBJECT_TYPE FROM DBA_OBJECTS WHERE OBJECT_NAME = 'OBJ$'")),
                 QStringList({"SYS|VIEW"}));
    }

    // Every DBA_ view refuses a user without SELECT ANY DICTIONARY; the ALL_ form shows what
    // the user may see only.
    void privileges_data()
    {
        QTest::addColumn<QString>("view");
        for (const char *v :
             {"DBA_OBJECTS", "OBJ$", "DBA_DEPENDENCIES", "DBA_SEQUENCES", "DBA_SYNONYMS", "DBA_DB_LINKS",
              "DBA_CLUSTERS", "DBA_CLU_COLUMNS", "DBA_CLUSTER_HASH_EXPRESSIONS", "DBA_VIEWS", "DBA_TYPES",
              "DBA_COLL_TYPES", "DBA_TYPE_ATTRS", "DBA_TYPE_METHODS", "DBA_METHOD_PARAMS",
              "DBA_METHOD_RESULTS"})
            QTest::newRow(v) << QString::fromLatin1(v);
    }
    void privileges()
    {
        QFETCH(QString, view);
        QCOMPARE(errorCode([&] { rows(*m_scott, QStringLiteral("SELECT COUNT(*) FROM SYS.") + view); }), 942);
        QCOMPARE(errorCode([&] { rows(*m_sys, QStringLiteral("SELECT COUNT(*) FROM SYS.") + view); }), 0);
    }

    void allViewsShowOnlyWhatTheUserMaySee()
    {
        run(*m_sys, {QStringLiteral("CREATE USER adams IDENTIFIED BY pw"),
                     QStringLiteral("GRANT CONNECT, RESOURCE, CREATE VIEW TO adams")});
        auto adams = engine::connect(connectParams(m_sid, QStringLiteral("adams"), QStringLiteral("pw")));
        run(*adams, {QStringLiteral("CREATE SEQUENCE a_seq"), QStringLiteral("CREATE SEQUENCE a_hidden"),
                     QStringLiteral("CREATE TYPE a_type AS VARRAY(3) OF NUMBER"),
                     QStringLiteral("CREATE VIEW a_view AS SELECT 1 one FROM DUAL"),
                     QStringLiteral("GRANT SELECT ON a_seq TO scott"),
                     QStringLiteral("GRANT EXECUTE ON a_type TO scott")});
        QCOMPARE(
            rows(*m_scott, QStringLiteral("SELECT SEQUENCE_NAME FROM ALL_SEQUENCES WHERE SEQUENCE_OWNER = "
                                          "'ADAMS'")),
            QStringList({"A_SEQ"}));
        QCOMPARE(rows(*m_scott, QStringLiteral(
                                    "SELECT TYPE_NAME, COLL_TYPE FROM ALL_COLL_TYPES WHERE OWNER = 'ADAMS'")),
                 QStringList({"A_TYPE|VARYING ARRAY"}));
        QCOMPARE(rows(*m_scott, QStringLiteral("SELECT VIEW_NAME FROM ALL_VIEWS WHERE OWNER = 'ADAMS'")),
                 QStringList());
        QCOMPARE(rows(*m_scott,
                      QStringLiteral("SELECT OBJECT_NAME FROM ALL_OBJECTS WHERE OWNER = 'ADAMS' ORDER BY 1")),
                 QStringList({"A_SEQ", "A_TYPE"}));
        QCOMPARE(rows(*adams, QStringLiteral("SELECT OBJECT_NAME FROM USER_OBJECTS ORDER BY 1")),
                 QStringList({"A_HIDDEN", "A_SEQ", "A_TYPE", "A_VIEW"}));

        // DROP USER ... CASCADE takes the user's links, clusters and types along.
        m_sys->execute(QStringLiteral("GRANT CREATE DATABASE LINK TO adams"));
        run(*adams, {QStringLiteral("CREATE DATABASE LINK a_link CONNECT TO x IDENTIFIED BY y USING 'z'"),
                     QStringLiteral("CREATE CLUSTER a_clu (k NUMBER) SIZE 100")});
        adams->close();
        m_sys->execute(QStringLiteral("DROP USER adams CASCADE"));
        for (const char *view :
             {"DBA_OBJECTS", "DBA_DB_LINKS", "DBA_CLUSTERS", "DBA_TYPES", "DBA_SEQUENCES"}) {
            const QString owner = QString::fromLatin1(view) == QLatin1String("DBA_SEQUENCES")
                                      ? QStringLiteral("SEQUENCE_OWNER")
                                      : QStringLiteral("OWNER");
            QCOMPARE(
                scalar(*m_sys, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 'ADAMS'").arg(view, owner)),
                QStringLiteral("0"));
        }
    }

    // Forms outside what the engine records are refused whole, naming the clause.
    void unsupportedForms_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("code");
        QTest::newRow("shared link")
            << "CREATE SHARED DATABASE LINK l AUTHENTICATED BY a IDENTIFIED BY b USING 'x'" << 3001;
        QTest::newRow("alter view constraint") << "ALTER VIEW v_ro ADD CONSTRAINT c PRIMARY KEY (id)" << 3001;
        QTest::newRow("cluster bad option") << "CREATE CLUSTER c_bad (a NUMBER) SIZE 2 BOGUS" << 922;
        QTest::newRow("index on hash cluster") << "CREATE INDEX i_hash ON CLUSTER c_hash" << 3001;
    }
    void unsupportedForms()
    {
        QFETCH(QString, sql);
        QFETCH(int, code);
        const QString before = scalar(*m_sys, QStringLiteral("SELECT COUNT(*) FROM DBA_OBJECTS"));
        QCOMPARE(errorCode([&] { m_scott->execute(sql); }), code);
        QCOMPARE(scalar(*m_sys, QStringLiteral("SELECT COUNT(*) FROM DBA_OBJECTS")), before);
    }
};

QTEST_GUILESS_MAIN(TestEngineDictObjects)
#include "tst_engine_dict_objects.moc"
