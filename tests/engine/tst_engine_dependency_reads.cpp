// The dependency viewer's reads on the engine: every statement its builders make, in
// both forms, runs on a schema with one object of each kind the viewer shows and gives
// the rows the viewer's trees are built from. Before them, what those reads rely on:
// the outer self-join of the constraints, DISTINCT inside a UNION, dependencies that
// follow their objects' drop, replacement and rename, cluster indexes, data files,
// partitions, and no recycle-bin names.

#include "TestHome.h"
#include "dictionary/DependencyStatements.h"
#include "engine/Engine.h"
#include "engine/security/PasswordHash.h"

#include <QHash>
#include <QtTest>

using namespace engine;

namespace {

const QString kSid = QStringLiteral("DVDB");

struct Step
{
    const char *user;
    const char *sql;
};

// The schema DVOWN with one object of each kind, a profile with two users, another
// user's index on DVOWN's table, a user whose names hold quotes, and DVPLAIN, who may
// read no DBA_ view and sees only what it was granted.
const Step kFixture[] = {
    {"SYSTEM", "CREATE USER DVOWN IDENTIFIED BY dvown"},
    {"SYSTEM", "GRANT CONNECT, RESOURCE, CREATE VIEW, CREATE SYNONYM, CREATE DATABASE LINK TO DVOWN"},
    {"SYSTEM", "ALTER USER DVOWN QUOTA UNLIMITED ON USERS"},
    {"SYSTEM", "CREATE PROFILE DV_PROF LIMIT SESSIONS_PER_USER 3"},
    {"SYSTEM", "CREATE PROFILE DV_EMPTY LIMIT SESSIONS_PER_USER 1"},
    {"SYSTEM", "CREATE USER DVU1 IDENTIFIED BY dvu1 PROFILE DV_PROF"},
    {"SYSTEM", "CREATE USER DVU2 IDENTIFIED BY dvu2 PROFILE DV_PROF"},
    {"SYSTEM", "CREATE USER DVPLAIN IDENTIFIED BY dvplain"},
    {"SYSTEM", "GRANT CREATE SESSION TO DVPLAIN"},
    {"SYSTEM", "CREATE USER \"O'NEIL\" IDENTIFIED BY oneil"},
    {"SYSTEM", "GRANT CONNECT, RESOURCE, CREATE VIEW TO \"O'NEIL\""},
    {"SYSTEM", "ALTER USER \"O'NEIL\" QUOTA UNLIMITED ON USERS"},

    {"DVOWN", "CREATE TABLE DV_DEPT (DEPTNO NUMBER(2) CONSTRAINT DV_DEPT_PK PRIMARY KEY, "
              "DNAME VARCHAR2(14) CONSTRAINT DV_DEPT_UK UNIQUE)"},
    {"DVOWN", "CREATE CLUSTER DV_CLU (DEPTNO NUMBER(2))"},
    {"DVOWN", "CREATE INDEX DV_CLU_IX ON CLUSTER DV_CLU"},
    {"DVOWN", "CREATE TABLE DV_EMP (EMPNO NUMBER(4) CONSTRAINT DV_EMP_PK PRIMARY KEY, ENAME VARCHAR2(10), "
              "DEPTNO NUMBER(2) CONSTRAINT DV_EMP_DEPT_FK REFERENCES DV_DEPT) CLUSTER DV_CLU (DEPTNO)"},
    {"DVOWN", "CREATE INDEX DV_EMP_NAME_IX ON DV_EMP (ENAME)"},
    {"DVOWN", "CREATE TABLE DV_CHILD (ID NUMBER, D1 NUMBER(2) CONSTRAINT DV_CHILD_FK1 REFERENCES DV_DEPT, "
              "D2 VARCHAR2(14) CONSTRAINT DV_CHILD_FK2 REFERENCES DV_DEPT (DNAME))"},
    {"DVOWN", "CREATE TABLE DV_SELF (ID NUMBER CONSTRAINT DV_SELF_PK PRIMARY KEY, "
              "PARENT NUMBER CONSTRAINT DV_SELF_FK REFERENCES DV_SELF)"},
    {"DVOWN",
     "CREATE TABLE DV_PART (ID NUMBER, CREATED DATE) PARTITION BY RANGE (CREATED) ("
     "PARTITION P1 VALUES LESS THAN (DATE '2026-01-01'), PARTITION PMAX VALUES LESS THAN (MAXVALUE))"},
    {"DVOWN", "CREATE INDEX DV_PART_IX ON DV_PART (CREATED) LOCAL"},
    {"DVOWN", "CREATE VIEW DV_EMP_V AS SELECT EMPNO, ENAME FROM DV_EMP"},
    {"DVOWN", "CREATE SYNONYM DV_EMP_S FOR DV_EMP"},
    {"DVOWN", "CREATE SEQUENCE DV_SEQ"},
    {"DVOWN", "CREATE PACKAGE DV_PKG IS PROCEDURE RUN; END;"},
    {"DVOWN", "CREATE PACKAGE BODY DV_PKG IS PROCEDURE RUN IS N NUMBER; BEGIN SELECT COUNT(*) INTO N FROM "
              "DV_EMP; END; END;"},
    {"DVOWN", "CREATE SYNONYM DV_PKG_S FOR DV_PKG"},
    {"DVOWN", "CREATE DATABASE LINK DV_LINK CONNECT TO DVU1 IDENTIFIED BY dvu1 USING 'DVDB'"},
    {"DVOWN", "CREATE SYNONYM DV_REMOTE_S FOR DV_REMOTE@DV_LINK"},
    {"DVOWN", "CREATE TYPE DV_OBJ_T AS OBJECT (W NUMBER)"},
    {"DVOWN", "CREATE TYPE DV_VARR_T AS VARRAY(10) OF NUMBER"},
    {"DVOWN", "CREATE TYPE DV_TAB_T AS TABLE OF VARCHAR2(30)"},
    {"DVOWN", "CREATE TABLE DV_TYPED (ID NUMBER, SHAPE DV_OBJ_T)"},
    {"DVOWN", "CREATE TRIGGER DV_EMP_TRG BEFORE UPDATE ON DV_EMP FOR EACH ROW BEGIN NULL; END;"},
    {"DVOWN", "CREATE TABLE \"BIN$DV0000\" (ID NUMBER)"},
    {"DVOWN", "CREATE TABLE DV_GONE (ID NUMBER)"},
    {"DVOWN", "DROP TABLE DV_GONE"},
    {"DVOWN", "GRANT SELECT ON DV_CHILD TO DVPLAIN"},

    {"SYSTEM", "CREATE INDEX DVU1.DVU1_DEPT_IX ON DVOWN.DV_DEPT (DNAME, DEPTNO)"},
    {"SYSTEM", "CREATE SYNONYM DVU2.DVU2_EMP FOR DVOWN.DV_EMP"},

    {"O'NEIL", "CREATE TABLE \"T'Q\" (A NUMBER CONSTRAINT \"T'Q_PK\" PRIMARY KEY)"},
    {"O'NEIL", "CREATE VIEW \"V'Q\" AS SELECT A FROM \"T'Q\""},
};

QString passwordOf(const QString &user)
{
    if (user == QLatin1String("SYSTEM"))
        return QStringLiteral("manager");
    return user == QLatin1String("O'NEIL") ? QStringLiteral("oneil") : user.toLower();
}

} // namespace

class TestEngineDependencyReads : public QObject
{
    Q_OBJECT

private:
    QHash<QString, std::shared_ptr<Session>> m_sessions;

    Session &session(const QString &user)
    {
        auto &s = m_sessions[user];
        if (!s) {
            ConnectParams p;
            p.sid = kSid;
            p.dataFolder = testDataFolder();
            p.user = user;
            p.password = passwordOf(user);
            p.program = QStringLiteral("tst_engine_dependency_reads");
            s = engine::connect(p);
        }
        return *s;
    }

    // Every row, its cells joined by "|", NULL as empty.
    QStringList rows(const QString &user, const QString &sql)
    {
        QStringList out;
        auto st = session(user).prepare(sql);
        st->execute();
        while (st->isQuery() && st->next()) {
            QStringList cells;
            for (int i = 0; i < st->columns().size(); ++i)
                cells << st->displayText(i);
            out << cells.join(u'|');
        }
        st->close();
        return out;
    }

    void execute(const QString &user, const QString &sql) { rows(user, sql); }

    // The Oracle error code of a statement, 0 when it runs.
    int errorOf(const QString &user, const QString &sql)
    {
        try {
            rows(user, sql);
        } catch (const OraException &e) {
            return e.code();
        }
        return 0;
    }

private slots:
    void initTestCase()
    {
        PasswordHash::setIterations(1000);
        for (const Step &step : kFixture) {
            const QString user = QString::fromUtf8(step.user);
            const QString sql = QString::fromUtf8(step.sql);
            try {
                execute(user, sql);
            } catch (const OraException &e) {
                QFAIL(qPrintable(e.error().message + QStringLiteral("\n") + sql));
            }
        }
    }

    // ---- what the reads rely on ----

    // The referenced tables of a table's foreign keys: one row per key (the UNION of the
    // whole read removes the repeats), and a key whose parent the user may not see still
    // gives its row, with an empty owner and name.
    void outerSelfJoinOfConstraints()
    {
        const QString sql = QStringLiteral("SELECT B.OWNER, B.TABLE_NAME FROM %1_CONSTRAINTS A, "
                                           "%1_CONSTRAINTS B WHERE A.R_OWNER = B.OWNER (+) "
                                           "AND A.R_CONSTRAINT_NAME = B.CONSTRAINT_NAME (+) AND A.OWNER = "
                                           "'DVOWN' AND A.TABLE_NAME = 'DV_CHILD' "
                                           "AND A.CONSTRAINT_TYPE = 'R' ORDER BY 1");
        QCOMPARE(rows(QStringLiteral("SYSTEM"), sql.arg(QLatin1String("DBA"))),
                 QStringList({"DVOWN|DV_DEPT", "DVOWN|DV_DEPT"}));
        QCOMPARE(rows(QStringLiteral("DVPLAIN"), sql.arg(QLatin1String("ALL"))), QStringList({"|", "|"}));
    }

    // DISTINCT in a branch after UNION: the branch's own repeats go, and the union's rows
    // keep their order by name.
    void distinctInsideUnion()
    {
        QCOMPARE(
            rows(QStringLiteral("SYSTEM"),
                 QStringLiteral("SELECT 'X' AS OWNER, 'A' AS NAME FROM DUAL UNION SELECT DISTINCT A.OWNER, "
                                "A.TABLE_NAME AS NAME FROM DBA_CONSTRAINTS A, DBA_CONSTRAINTS B WHERE "
                                "A.R_OWNER = B.OWNER AND A.R_CONSTRAINT_NAME = B.CONSTRAINT_NAME AND "
                                "B.OWNER = 'DVOWN' AND B.TABLE_NAME = 'DV_DEPT' ORDER BY NAME")),
            QStringList({"X|A", "DVOWN|DV_CHILD", "DVOWN|DV_EMP"}));
        QCOMPARE(rows(QStringLiteral("SYSTEM"),
                      QStringLiteral("SELECT DISTINCT OWNER FROM DBA_CONSTRAINTS WHERE OWNER = 'DVOWN' "
                                     "UNION SELECT 'A' FROM DUAL ORDER BY 1")),
                 QStringList({"A", "DVOWN"}));
    }

    // A view, a synonym and stored code list what they use now: a replaced one its new
    // objects, a dropped one nothing, and nothing lists an object that is gone, even
    // when one of its name comes back before they are compiled again.
    void dependenciesFollowDropAndReplace()
    {
        const QString sys = QStringLiteral("SYSTEM");
        for (const char *sql :
             {"CREATE TABLE DVOWN.DR_T1 (A NUMBER)", "CREATE TABLE DVOWN.DR_T2 (A NUMBER)",
              "CREATE VIEW DVOWN.DR_V AS SELECT A FROM DVOWN.DR_T1",
              "CREATE SYNONYM DVOWN.DR_S FOR DVOWN.DR_T1",
              "CREATE PROCEDURE DVOWN.DR_P IS N NUMBER; BEGIN SELECT COUNT(*) INTO N FROM DVOWN.DR_T1; END;"})
            execute(sys, QString::fromLatin1(sql));
        const QString listed = QStringLiteral(
            "SELECT NAME, TYPE, REFERENCED_NAME, REFERENCED_TYPE FROM DBA_DEPENDENCIES WHERE OWNER = 'DVOWN' "
            "AND NAME LIKE 'DR\\_%' ESCAPE '\\' ORDER BY NAME, REFERENCED_NAME");
        QCOMPARE(rows(sys, listed), QStringList({"DR_P|PROCEDURE|DR_T1|TABLE", "DR_S|SYNONYM|DR_T1|TABLE",
                                                 "DR_V|VIEW|DR_T1|TABLE"}));

        for (const char *sql : {"CREATE OR REPLACE VIEW DVOWN.DR_V AS SELECT A FROM DVOWN.DR_T2",
                                "CREATE OR REPLACE SYNONYM DVOWN.DR_S FOR DVOWN.DR_T2",
                                "CREATE OR REPLACE PROCEDURE DVOWN.DR_P IS N NUMBER; BEGIN SELECT COUNT(*) "
                                "INTO N FROM DVOWN.DR_T2; "
                                "END;"})
            execute(sys, QString::fromLatin1(sql));
        QCOMPARE(rows(sys, listed), QStringList({"DR_P|PROCEDURE|DR_T2|TABLE", "DR_S|SYNONYM|DR_T2|TABLE",
                                                 "DR_V|VIEW|DR_T2|TABLE"}));
        const QString dependents = QStringLiteral("SELECT NAME FROM %1_DEPENDENCIES WHERE REFERENCED_OWNER = "
                                                  "'DVOWN' AND REFERENCED_NAME = 'DR_T1'");
        QCOMPARE(rows(sys, dependents.arg(QLatin1String("DBA"))), QStringList());

        // The table they use goes, and one of its name comes back.
        execute(sys, QStringLiteral("DROP TABLE DVOWN.DR_T2"));
        QCOMPARE(rows(sys, listed), QStringList());
        execute(sys, QStringLiteral("CREATE TABLE DVOWN.DR_T2 (A NUMBER)"));
        QCOMPARE(rows(sys, listed), QStringList());
        QCOMPARE(rows(QStringLiteral("DVOWN"), dependents.arg(QLatin1String("USER"))), QStringList());
        // Used again, they compile against the new table.
        QCOMPARE(rows(sys, QStringLiteral("SELECT COUNT(*) FROM DVOWN.DR_V")), QStringList({"0"}));
        QCOMPARE(rows(sys, listed), QStringList({"DR_V|VIEW|DR_T2|TABLE"}));

        for (const char *sql :
             {"DROP VIEW DVOWN.DR_V", "DROP SYNONYM DVOWN.DR_S", "DROP PROCEDURE DVOWN.DR_P"})
            execute(sys, QString::fromLatin1(sql));
        QCOMPARE(rows(sys, listed), QStringList());
        execute(sys, QStringLiteral("DROP TABLE DVOWN.DR_T1"));
        execute(sys, QStringLiteral("DROP TABLE DVOWN.DR_T2"));
    }

    // A renamed table is listed under its new name by what uses it.
    void dependenciesFollowRename()
    {
        execute(QStringLiteral("DVOWN"), QStringLiteral("CREATE TABLE RN_T (A NUMBER)"));
        execute(QStringLiteral("DVOWN"), QStringLiteral("CREATE VIEW RN_V AS SELECT A FROM RN_T"));
        execute(QStringLiteral("DVOWN"), QStringLiteral("RENAME RN_T TO RN_T2"));
        QCOMPARE(rows(QStringLiteral("DVOWN"),
                      QStringLiteral("SELECT REFERENCED_OWNER, REFERENCED_NAME, REFERENCED_TYPE FROM "
                                     "USER_DEPENDENCIES WHERE NAME = 'RN_V'")),
                 QStringList({"DVOWN|RN_T2|TABLE"}));
        execute(QStringLiteral("DVOWN"), QStringLiteral("DROP VIEW RN_V"));
        execute(QStringLiteral("DVOWN"), QStringLiteral("DROP TABLE RN_T2"));
    }

    // What a dependency on the dictionary's own objects and on seeded packages lists.
    void dependenciesOnSystemObjects()
    {
        execute(QStringLiteral("DVOWN"), QStringLiteral("CREATE VIEW SY_V AS SELECT DUMMY FROM DUAL"));
        execute(QStringLiteral("DVOWN"),
                QStringLiteral("CREATE PROCEDURE SY_P IS BEGIN DBMS_OUTPUT.PUT_LINE('x'); END;"));
        QCOMPARE(rows(QStringLiteral("DVOWN"),
                      QStringLiteral("SELECT NAME, REFERENCED_OWNER, REFERENCED_NAME, REFERENCED_TYPE FROM "
                                     "USER_DEPENDENCIES WHERE NAME LIKE 'SY\\_%' ESCAPE '\\' "
                                     "ORDER BY NAME, REFERENCED_OWNER")),
                 QStringList({"SY_P|PUBLIC|DBMS_OUTPUT|SYNONYM", "SY_P|SYS|DBMS_OUTPUT|PACKAGE",
                              "SY_V|SYS|DUAL|VIEW"}));
        execute(QStringLiteral("DVOWN"), QStringLiteral("DROP VIEW SY_V"));
        execute(QStringLiteral("DVOWN"), QStringLiteral("DROP PROCEDURE SY_P"));
    }

    void clusterIndexTableType()
    {
        QCOMPARE(
            rows(QStringLiteral("SYSTEM"),
                 QStringLiteral("SELECT INDEX_NAME, TABLE_OWNER, TABLE_NAME, TABLE_TYPE FROM DBA_INDEXES "
                                "WHERE OWNER = 'DVOWN' AND INDEX_NAME IN ('DV_CLU_IX', 'DV_EMP_NAME_IX') "
                                "ORDER BY 1")),
            QStringList({"DV_CLU_IX|DVOWN|DV_CLU|CLUSTER", "DV_EMP_NAME_IX|DVOWN|DV_EMP|TABLE"}));
    }

    void dataFiles()
    {
        QCOMPARE(rows(QStringLiteral("SYSTEM"),
                      QStringLiteral("SELECT TABLESPACE_NAME FROM DBA_DATA_FILES ORDER BY 1")),
                 QStringList({"SYSAUX", "SYSTEM", "USERS"}));
    }

    // A partitioned table has no tablespace of its own; its partitions' default and its
    // local index's partitions name one.
    void partitions()
    {
        const QString sys = QStringLiteral("SYSTEM");
        QCOMPARE(rows(sys, QStringLiteral("SELECT TABLESPACE_NAME FROM DBA_TABLES WHERE OWNER = 'DVOWN' "
                                          "AND TABLE_NAME = 'DV_PART'")),
                 QStringList({""}));
        QCOMPARE(
            rows(sys, QStringLiteral("SELECT DEF_TABLESPACE_NAME FROM DBA_PART_TABLES WHERE OWNER = 'DVOWN' "
                                     "AND TABLE_NAME = 'DV_PART'")),
            QStringList({"USERS"}));
        QCOMPARE(
            rows(sys, QStringLiteral("SELECT PARTITION_NAME, TABLESPACE_NAME FROM DBA_IND_PARTITIONS "
                                     "WHERE INDEX_OWNER = 'DVOWN' AND INDEX_NAME = 'DV_PART_IX' ORDER BY 1")),
            QStringList({"P1|USERS", "PMAX|USERS"}));
    }

    // A dropped table leaves no recycle-bin object behind; a table named like one is
    // left out by the name test.
    void noRecycleBinNames()
    {
        const QString sys = QStringLiteral("SYSTEM");
        QCOMPARE(rows(sys, QStringLiteral("SELECT OBJECT_NAME FROM DBA_OBJECTS WHERE OWNER = 'DVOWN' "
                                          "AND OBJECT_NAME LIKE 'BIN%'")),
                 QStringList({"BIN$DV0000"}));
        QCOMPARE(rows(sys, QStringLiteral("SELECT COUNT(*) FROM DBA_OBJECTS WHERE OWNER = 'DVOWN' "
                                          "AND OBJECT_NAME LIKE 'BIN%' AND OBJECT_NAME NOT LIKE 'BIN$%'")),
                 QStringList({"0"}));
        QCOMPARE(rows(sys, QStringLiteral("SELECT COUNT(*) FROM DBA_RECYCLEBIN")), QStringList({"0"}));
    }

    // ---- the viewer's reads ----

    // Each read as the viewer sends it: the DBA_ form as SYSTEM, the ALL_ form as the
    // schema's owner, who may not read the DBA_ views. rows: what the tree is built from
    // ("OWNER|NAME|KIND"); a case without rows only has to run.
    void reads_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("checkRows");
        QTest::addColumn<QStringList>("expected");
        const QString sys = QStringLiteral("SYSTEM");
        const QString own = QStringLiteral("DVOWN");
        const QString o = own;
        // The ALL_ form as the owner of what it asks about.
        auto asOwner = [&](const char *name, const QString &owner, const dict::DictStatement &built,
                           const QStringList &expected) {
            QTest::addRow("%s [dba]", name) << sys << built.dba << true << expected;
            QTest::addRow("%s [all]", name) << owner << built.all << true << expected;
        };
        auto both = [&](const char *name, const dict::DictStatement &built, const QStringList &expected) {
            asOwner(name, own, built, expected);
        };
        auto dbaOnly = [&](const char *name, const dict::DictStatement &built, const QStringList &expected) {
            QTest::addRow("%s [dba]", name) << sys << built.dba << true << expected;
            QTest::addRow("%s [all]", name) << own << built.all << false << QStringList();
        };
        auto single = [&](const char *name, const QString &sql, const QStringList &expected) {
            QTest::addRow("%s", name) << sys << sql << true << expected;
        };

        // What a subject refers to. A table in a cluster with a foreign key: the parent
        // table, the cluster, the tablespace.
        both("references table in cluster", dict::objectReferences(QStringLiteral("TABLE"), o, "DV_EMP"),
             {"DVOWN|DV_CLU|CLUSTER", "DVOWN|DV_DEPT|TABLE", "DVOWN|USERS|TABLESPACE"});
        // Two keys to one parent: one row.
        both("references two keys", dict::objectReferences(QStringLiteral("TABLE"), o, "DV_CHILD"),
             {"DVOWN|DV_DEPT|TABLE", "DVOWN|USERS|TABLESPACE"});
        both("references self", dict::objectReferences(QStringLiteral("TABLE"), o, "DV_SELF"),
             {"DVOWN|DV_SELF|TABLE", "DVOWN|USERS|TABLESPACE"});
        // A partitioned table: its own tablespace is empty, its partitions' default listed.
        both("references partitioned", dict::objectReferences(QStringLiteral("TABLE"), o, "DV_PART"),
             {"DVOWN|USERS|TABLESPACE", "DVOWN||TABLESPACE"});
        both("references typed table", dict::objectReferences(QStringLiteral("TABLE"), o, "DV_TYPED"),
             {"DVOWN|DV_OBJ_T|TYPE", "DVOWN|USERS|TABLESPACE"});
        both("references cluster", dict::objectReferences(QStringLiteral("CLUSTER"), o, "DV_CLU"),
             {"DVOWN|USERS|TABLESPACE"});
        both("references view", dict::objectReferences(QStringLiteral("VIEW"), o, "DV_EMP_V"),
             {"DVOWN|DV_EMP|TABLE"});
        both("references package body", dict::objectReferences(QStringLiteral("PACKAGE BODY"), o, "DV_PKG"),
             {"DVOWN|DV_EMP|TABLE", "DVOWN|DV_PKG|PACKAGE"});
        both("references trigger", dict::objectReferences(QStringLiteral("TRIGGER"), o, "DV_EMP_TRG"),
             {"DVOWN|DV_EMP|TABLE"});
        for (const char *kind : {"OBJECT TYPE", "VARRAY", "NESTED TABLE"})
            both(kind, dict::objectReferences(QString::fromLatin1(kind), o, "DV_OBJ_T"), {});
        both("references index", dict::indexReferences(o, "DV_EMP_NAME_IX"),
             {"DVOWN|DV_EMP|TABLE", "DVOWN|USERS|TABLESPACE"});
        both("references cluster index", dict::indexReferences(o, "DV_CLU_IX"),
             {"DVOWN|DV_CLU|CLUSTER", "DVOWN|USERS|TABLESPACE"});
        both("references local index", dict::indexReferences(o, "DV_PART_IX"),
             {"DVOWN|DV_PART|TABLE", "DVOWN|USERS|TABLESPACE", "DVOWN||TABLESPACE"});
        // A synonym of a package: the package and its body.
        both("references package synonym", dict::synonymReferences(o, "DV_PKG_S"),
             {"DVOWN|DV_PKG|PACKAGE", "DVOWN|DV_PKG|PACKAGE BODY"});
        both("references table synonym", dict::synonymReferences(o, "DV_EMP_S"), {"DVOWN|DV_EMP|TABLE"});
        // A synonym over a link refers to nothing here.
        both("references link synonym", dict::synonymReferences(o, "DV_REMOTE_S"), {});
        single("references user", dict::userReferences("DVU1"),
               {"DVU1|DV_PROF|PROFILE", "DVU1|TEMP|TABLESPACE", "DVU1|USERS|TABLESPACE"});
        single("data files", dict::tablespaceDataFiles("USERS"), {"USERS|users01.dbf|DATA FILE"});

        // What refers to a subject. A table with a view, synonyms, indexes and child tables
        // (another user's index and synonym among them).
        const int sif = dict::DependentSynonyms | dict::DependentIndexes | dict::DependentChildTables;
        dbaOnly("dependents table", dict::objectDependents(QStringLiteral("TABLE"), o, "DV_EMP", sif),
                {"DVU2|DVU2_EMP|SYNONYM", "DVOWN|DV_EMP_NAME_IX|INDEX", "DVOWN|DV_EMP_PK|INDEX",
                 "DVOWN|DV_EMP_S|SYNONYM", "DVOWN|DV_EMP_TRG|TRIGGER", "DVOWN|DV_EMP_V|VIEW",
                 "DVOWN|DV_PKG|PACKAGE BODY"});
        // Two foreign keys from one child: listed once.
        dbaOnly("dependents parent", dict::objectDependents(QStringLiteral("TABLE"), o, "DV_DEPT", sif),
                {"DVU1|DVU1_DEPT_IX|INDEX", "DVOWN|DV_CHILD|TABLE", "DVOWN|DV_DEPT_PK|INDEX",
                 "DVOWN|DV_DEPT_UK|INDEX", "DVOWN|DV_EMP|TABLE"});
        both("dependents self", dict::objectDependents(QStringLiteral("TABLE"), o, "DV_SELF", sif),
             {"DVOWN|DV_SELF|TABLE", "DVOWN|DV_SELF_PK|INDEX"});
        both("dependents cluster",
             dict::objectDependents(QStringLiteral("CLUSTER"), o, "DV_CLU", dict::DependentClusterMembers),
             {"DVOWN|DV_CLU_IX|INDEX", "DVOWN|DV_EMP|TABLE"});
        both("dependents cluster expanded",
             dict::objectDependents(QStringLiteral("CLUSTER"), o, "DV_CLU",
                                    dict::DependentSynonyms | dict::DependentClusterMembers),
             {"DVOWN|DV_CLU_IX|INDEX", "DVOWN|DV_EMP|TABLE"});
        both("dependents view", dict::objectDependents(QStringLiteral("VIEW"), o, "DV_EMP_V", 0), {});
        both("dependents package", dict::objectDependents(QStringLiteral("PACKAGE"), o, "DV_PKG", 0),
             {"DVOWN|DV_PKG|PACKAGE BODY", "DVOWN|DV_PKG_S|SYNONYM"});
        both("dependents object type",
             dict::objectDependents(QStringLiteral("OBJECT TYPE"), o, "DV_OBJ_T", dict::DependentSynonyms),
             {"DVOWN|DV_TYPED|TABLE"});
        for (const char *kind :
             {"SEQUENCE", "SYNONYM", "FUNCTION", "PROCEDURE", "PACKAGE BODY", "VARRAY", "NESTED TABLE"}) {
            both(kind,
                 dict::objectDependents(QString::fromLatin1(kind), o, "DV_SEQ", dict::DependentSynonyms), {});
        }
        both("link synonyms", dict::linkSynonyms("DV_LINK"), {"DVOWN|DV_REMOTE_S|SYNONYM"});
        single("profile users", dict::profileUserDependents("DV_PROF"), {"|DVU1|SCHEMA", "|DVU2|SCHEMA"});
        single("profile without users", dict::profileUserDependents("DV_EMPTY"), {});
        const QStringList ownObjects = {
            "DVOWN|DV_CHILD|TABLE",       "DVOWN|DV_CLU_IX|INDEX",     "DVOWN|DV_DEPT|TABLE",
            "DVOWN|DV_DEPT_PK|INDEX",     "DVOWN|DV_DEPT_UK|INDEX",    "DVOWN|DV_EMP|TABLE",
            "DVOWN|DV_EMP_NAME_IX|INDEX", "DVOWN|DV_EMP_PK|INDEX",     "DVOWN|DV_EMP_S|SYNONYM",
            "DVOWN|DV_EMP_TRG|TRIGGER",   "DVOWN|DV_EMP_V|VIEW",       "DVOWN|DV_LINK|DB LINK",
            "DVOWN|DV_OBJ_T|TYPE",        "DVOWN|DV_PART|TABLE",       "DVOWN|DV_PART_IX|INDEX",
            "DVOWN|DV_PKG|PACKAGE",       "DVOWN|DV_PKG|PACKAGE BODY", "DVOWN|DV_PKG_S|SYNONYM",
            "DVOWN|DV_REMOTE_S|SYNONYM",  "DVOWN|DV_SELF|TABLE",       "DVOWN|DV_SELF_PK|INDEX",
            "DVOWN|DV_SEQ|SEQUENCE",      "DVOWN|DV_TAB_T|TYPE",       "DVOWN|DV_TYPED|TABLE",
            "DVOWN|DV_VARR_T|TYPE"};
        // The user subject: another user's index on its table and another user's synonym
        // for its table too; the user under a profile without the index.
        const QStringList subject =
            QStringList({"DVU1|DVU1_DEPT_IX|INDEX", "DVU2|DVU2_EMP|SYNONYM"}) + ownObjects;
        single("user subject", dict::userDependents("DVOWN", true), subject);
        const QStringList node = QStringList({"DVU2|DVU2_EMP|SYNONYM"}) + ownObjects;
        single("user node", dict::userDependents("DVOWN", false), node);

        // The per-row look-ups.
        both("constraint of an index", dict::constraintNamed(o, "DV_DEPT_PK"), {"DV_DEPT_PK"});
        both("no constraint of an index", dict::constraintNamed(o, "DV_EMP_NAME_IX"), {});
        both("type code object", dict::typeCode(o, "DV_OBJ_T"), {"OBJECT"});
        both("type code collection", dict::typeCode(o, "DV_VARR_T"), {"COLLECTION"});
        both("type code unknown", dict::typeCode(o, "DV_NONE"), {});
        both("collection varray", dict::collectionKind(o, "DV_VARR_T"), {"VARYING ARRAY"});
        both("collection nested table", dict::collectionKind(o, "DV_TAB_T"), {"TABLE"});
        both("collection unknown", dict::collectionKind(o, "DV_NONE"), {});

        // Names that hold a quote reach the statements as literals.
        const QString q = QStringLiteral("O'NEIL");
        asOwner("quoted references", q, dict::objectReferences(QStringLiteral("VIEW"), q, "V'Q"),
                {"O'NEIL|T'Q|TABLE"});
        asOwner("quoted dependents", q, dict::objectDependents(QStringLiteral("TABLE"), q, "T'Q", sif),
                {"O'NEIL|T'Q_PK|INDEX", "O'NEIL|V'Q|VIEW"});
        asOwner("quoted constraint", q, dict::constraintNamed(q, "T'Q_PK"), {"T'Q_PK"});
        single("quoted user", dict::userDependents(q, true),
               {"O'NEIL|T'Q|TABLE", "O'NEIL|T'Q_PK|INDEX", "O'NEIL|V'Q|VIEW"});
    }

    void reads()
    {
        QFETCH(QString, user);
        QFETCH(QString, sql);
        QFETCH(bool, checkRows);
        QFETCH(QStringList, expected);
        QStringList got;
        try {
            got = rows(user, sql);
        } catch (const OraException &e) {
            QFAIL(qPrintable(e.error().message + QStringLiteral("\n") + sql));
        }
        if (checkRows)
            QCOMPARE(got, expected);
    }

    // The viewer turns to the ALL_ form when the DBA_ form raises: every DBA_ form must
    // raise for a user who may not read the DBA_ views.
    void dbaFormsRefusePlainUser_data()
    {
        QTest::addColumn<QString>("sql");
        const QString o = QStringLiteral("DVOWN");
        QTest::newRow("table references") << dict::objectReferences(QStringLiteral("TABLE"), o, "DV_EMP").dba;
        QTest::newRow("index references") << dict::indexReferences(o, "DV_EMP_NAME_IX").dba;
        QTest::newRow("synonym references") << dict::synonymReferences(o, "DV_EMP_S").dba;
        QTest::newRow("table dependents")
            << dict::objectDependents(QStringLiteral("TABLE"), o, "DV_EMP", dict::DependentSynonyms).dba;
        QTest::newRow("link synonyms") << dict::linkSynonyms("DV_LINK").dba;
        QTest::newRow("constraint") << dict::constraintNamed(o, "DV_DEPT_PK").dba;
        QTest::newRow("type code") << dict::typeCode(o, "DV_OBJ_T").dba;
        QTest::newRow("collection") << dict::collectionKind(o, "DV_VARR_T").dba;
        QTest::newRow("user references") << dict::userReferences(o);
        QTest::newRow("data files") << dict::tablespaceDataFiles(QStringLiteral("USERS"));
        QTest::newRow("profile users") << dict::profileUserDependents(QStringLiteral("DV_PROF"));
        QTest::newRow("user objects") << dict::userDependents(o, true);
    }

    void dbaFormsRefusePlainUser()
    {
        QFETCH(QString, sql);
        QCOMPARE(errorOf(QStringLiteral("DVPLAIN"), sql), 942);
    }

    // A user who sees a child table but not its parent: the foreign key's row has an
    // empty name, which gives the viewer an empty folder.
    void parentOutOfSight()
    {
        QCOMPARE(
            rows(QStringLiteral("DVPLAIN"),
                 dict::objectReferences(QStringLiteral("TABLE"), QStringLiteral("DVOWN"), "DV_CHILD").all),
            QStringList({"DVOWN|USERS|TABLESPACE", "||TABLE"}));
    }
};

QTEST_GUILESS_MAIN(TestEngineDependencyReads)
#include "tst_engine_dependency_reads.moc"
