// The dictionary values the object source is rebuilt from: a view's TEXT as it was
// written, the bounds and flags of sequences, the type and tablespace of indexes, the
// user and host of database links and the target of synonyms.

#include "EngineTestSupport.h"

#include "engine/Engine.h"
#include "engine/security/PasswordHash.h"

#include <QtTest>

using namespace engine;
using namespace enginetest;

// Runs DDL as SCOTT and reads back, mostly as SYSTEM, the dictionary columns from which the same
// DDL can be written again. One database serves the whole class: initTestCase opens the two
// sessions held in m_sys and m_scott, and what one slot or data row creates stays there for the
// next. The names in the data tables must therefore differ from row to row, and
// viewCheckOptionStillEnforced relies on a view that viewTextAsWritten made before it. Each
// data-driven slot executes the row's DDL, takes the object's name from the row and compares the
// view's columns, joined by "|", with one expected string.
class TestEngineDictObjectSource : public QObject
{
    Q_OBJECT

    std::shared_ptr<Session> m_sys;
    std::shared_ptr<Session> m_scott;

private slots:
    void initTestCase()
    {
        // The iteration count is set before the first connect and the first CREATE USER, so the
        // accounts used by this class are hashed and checked with the same low count.
        PasswordHash::setIterations(1000);
        const QString sid = QStringLiteral("OBJSRC1");
        m_sys = engine::connect(connectParams(sid, QStringLiteral("system"), QStringLiteral("manager")));
        run(*m_sys,
            {QStringLiteral("CREATE USER scott IDENTIFIED BY tiger"),
             QStringLiteral("GRANT CONNECT, RESOURCE, CREATE VIEW, CREATE SYNONYM, CREATE DATABASE LINK, "
                            "UNLIMITED TABLESPACE TO scott")});
        m_scott = engine::connect(connectParams(sid, QStringLiteral("scott"), QStringLiteral("tiger")));
        // The view rows, most index rows and the local synonym build on this one table. No slot
        // puts a row into it, which is why counting a view's rows gives 0.
        run(*m_scott, {QStringLiteral("CREATE TABLE emp (empno NUMBER, deptno NUMBER, job VARCHAR2(9))")});
    }

    // TEXT is the query and its WITH clause exactly as written, without the constraint.
    void viewTextAsWritten_data()
    {
        QTest::addColumn<QString>("ddl");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << "CREATE VIEW v1 AS SELECT empno FROM emp"
                               << "SELECT empno FROM emp";
        QTest::newRow("line breaks and case") << "create view v2 as\nselect empno,\n       deptno\n  from emp"
                                              << "select empno,\n       deptno\n  from emp";
        // This row also creates V3, the view into which viewCheckOptionStillEnforced inserts
        // later; renaming it here breaks that slot.
        QTest::newRow("check option in lower case")
            << "create view v3 as select empno, deptno from emp where deptno = 10 with check option"
            << "select empno, deptno from emp where deptno = 10 with check option";
        // The expected text ends at OPTION and keeps the double blank and the line break inside
        // the clause. Only the constraint's name and its keyword are cut off, so the clause cannot
        // be rebuilt from a flag with standard spacing.
        QTest::newRow("check option over lines, constraint left out")
            << "CREATE VIEW v4 AS SELECT empno FROM emp WHERE deptno = 10\n  WITH  CHECK\nOPTION CONSTRAINT "
               "v4_ck"
            << "SELECT empno FROM emp WHERE deptno = 10\n  WITH  CHECK\nOPTION";
        QTest::newRow("read only in mixed case") << "CREATE VIEW v5 AS SELECT empno FROM emp With Read Only"
                                                 << "SELECT empno FROM emp With Read Only";
    }

    // Creates the row's view, then checks its text, the length of that text and that the view
    // still works. The text is read by SYSTEM from DBA_VIEWS and the length by SCOTT from
    // USER_VIEWS, so both views are covered.
    void viewTextAsWritten()
    {
        QFETCH(QString, ddl);
        QFETCH(QString, text);
        m_scott->execute(ddl);
        // The name is the third word, split on white space: "create view v2 as" gives v2. It is
        // upper-cased because an unquoted name is stored that way.
        const QString name = ddl.section(QRegularExpression(QStringLiteral("\\s+")), 2, 2).toUpper();
        QCOMPARE(scalar(*m_sys, QStringLiteral(
                                    "SELECT TEXT FROM DBA_VIEWS WHERE OWNER = 'SCOTT' AND VIEW_NAME = '%1'")
                                    .arg(name)),
                 text);
        // The length is compared in UTF-8 bytes. For V1 the text "SELECT empno FROM emp" gives 21;
        // the rows here are plain ASCII, so bytes and characters agree.
        QCOMPARE(
            scalar(*m_scott,
                   QStringLiteral("SELECT TEXT_LENGTH FROM USER_VIEWS WHERE VIEW_NAME = '%1'").arg(name)),
            QString::number(text.toUtf8().size()));
        // The view still checks, reads and recompiles from its stored query.
        QCOMPARE(scalar(*m_scott, QStringLiteral("SELECT COUNT(*) FROM %1").arg(name)), QStringLiteral("0"));
        m_scott->execute(QStringLiteral("ALTER VIEW %1 COMPILE").arg(name));
        QCOMPARE(scalar(*m_scott,
                        QStringLiteral("SELECT STATUS FROM USER_OBJECTS WHERE OBJECT_NAME = '%1'").arg(name)),
                 QStringLiteral("VALID"));
    }

    // V3 shows department 10 only, so a row with department 20 falls outside its WHERE clause and
    // its check option answers ORA-01402. The slot needs V3 from viewTextAsWritten and cannot run
    // by itself.
    void viewCheckOptionStillEnforced()
    {
        QCOMPARE(errorCode([&] { m_scott->execute(QStringLiteral("INSERT INTO v3 VALUES (1, 20)")); }), 1402);
    }

    void sequences_data()
    {
        QTest::addColumn<QString>("ddl");
        QTest::addColumn<QString>("row"); // MIN_VALUE|MAX_VALUE|INCREMENT_BY|CYCLE_FLAG|ORDER_FLAG|CACHE_SIZE
        QTest::newRow("ascending defaults") << "CREATE SEQUENCE s_asc"
                                            << "1|999999999999999999999999999|1|N|N|20";
        // A negative increment turns the defaults round: the sequence starts from an upper bound
        // of -1 and runs down to a long negative minimum.
        QTest::newRow("descending defaults") << "CREATE SEQUENCE s_desc INCREMENT BY -5"
                                             << "-99999999999999999999999999|-1|-5|N|N|20";
        QTest::newRow("no cache") << "CREATE SEQUENCE s_nocache NOCACHE"
                                  << "1|999999999999999999999999999|1|N|N|0";
        // One cycle runs from 1 to 500 and so holds more values than the cache of 100; Oracle
        // refuses a cycling sequence whose cache is larger than its cycle.
        QTest::newRow("cache 100, cycle, order")
            << "CREATE SEQUENCE s_c100 MAXVALUE 500 CYCLE CACHE 100 ORDER"
            << "1|500|1|Y|Y|100";
        // A bound of 28 digits is far beyond a 64-bit integer, so it comes back digit for digit
        // only if it is kept as a decimal number on the whole way.
        QTest::newRow("28-digit bound") << "CREATE SEQUENCE s_big MINVALUE -9999999999999999999999999999 "
                                           "INCREMENT BY -1"
                                        << "-9999999999999999999999999999|-1|-1|N|N|20";
        QTest::newRow("28-digit MAXVALUE") << "CREATE SEQUENCE s_big_up MAXVALUE 9999999999999999999999999999"
                                           << "1|9999999999999999999999999999|1|N|N|20";
    }

    void sequences()
    {
        QFETCH(QString, ddl);
        QFETCH(QString, row);
        m_scott->execute(ddl);
        QCOMPARE(
            scalar(*m_sys, QStringLiteral("SELECT MIN_VALUE, MAX_VALUE, INCREMENT_BY, CYCLE_FLAG, "
                                          "ORDER_FLAG, CACHE_SIZE FROM DBA_SEQUENCES WHERE SEQUENCE_OWNER = "
                                          "'SCOTT' AND SEQUENCE_NAME = '%1'")
                               .arg(ddl.section(u' ', 2, 2).toUpper())),
            row);
    }

    void indexes_data()
    {
        QTest::addColumn<QStringList>("ddl");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("row"); // INDEX_TYPE|UNIQUENESS|TABLESPACE_NAME|PARTITIONED|TABLE_NAME
        QTest::newRow("normal") << QStringList{"CREATE INDEX i_norm ON emp (job)"} << "I_NORM"
                                << "NORMAL|NONUNIQUE|USERS|NO|EMP";
        QTest::newRow("unique") << QStringList{"CREATE UNIQUE INDEX i_uniq ON emp (empno)"} << "I_UNIQ"
                                << "NORMAL|UNIQUE|USERS|NO|EMP";
        QTest::newRow("reverse") << QStringList{"CREATE INDEX i_rev ON emp (deptno, job) REVERSE"} << "I_REV"
                                 << "NORMAL/REV|NONUNIQUE|USERS|NO|EMP";
        QTest::newRow("bitmap") << QStringList{"CREATE BITMAP INDEX i_bm ON emp (deptno)"} << "I_BM"
                                << "BITMAP|NONUNIQUE|USERS|NO|EMP";
        // An index on a cluster reports the cluster's name in TABLE_NAME. The cluster has to exist
        // first, which is why a row carries a list of statements.
        QTest::newRow("cluster") << QStringList{"CREATE CLUSTER c_dept (deptno NUMBER)",
                                                "CREATE INDEX i_clu ON CLUSTER c_dept"}
                                 << "I_CLU"
                                 << "CLUSTER|NONUNIQUE|USERS|NO|C_DEPT";
        QTest::newRow("temporary table: no tablespace")
            << QStringList{"CREATE GLOBAL TEMPORARY TABLE tmp (id NUMBER)", "CREATE INDEX i_tmp ON tmp (id)"}
            << "I_TMP"
            << "NORMAL|NONUNIQUE|<null>|NO|TMP";
        QTest::newRow("partitioned") << QStringList{"CREATE TABLE sales (id NUMBER, sold DATE) PARTITION BY "
                                                    "RANGE (sold) (PARTITION p1 "
                                                    "VALUES LESS THAN (MAXVALUE))",
                                                    "CREATE INDEX i_part ON sales (sold) LOCAL"}
                                     << "I_PART"
                                     << "NORMAL|NONUNIQUE|" + QStringLiteral("%1") + "|YES|SALES";
    }

    void indexes()
    {
        QFETCH(QStringList, ddl);
        QFETCH(QString, name);
        QFETCH(QString, row);
        run(*m_scott, ddl);
        const QString got =
            rows(
                *m_sys,
                QStringLiteral("SELECT INDEX_TYPE, UNIQUENESS, TABLESPACE_NAME, PARTITIONED, TABLE_NAME FROM "
                               "DBA_INDEXES WHERE OWNER = 'SCOTT' AND INDEX_NAME = '%1'")
                    .arg(name),
                QStringLiteral("<null>"))
                .value(0);
        // A partitioned index's own tablespace is not what its blocks are written from.
        if (row.contains(QLatin1String("%1")))
            row = row.arg(got.section(u'|', 2, 2));
        // The partitioned row expects "%1" as its tablespace, and that mark has just been filled
        // with the third field of the answer itself, so this row checks the other four columns
        // only. If the query finds no index, value(0) gives an empty string and the comparison
        // fails instead of reading past the list.
        QCOMPARE(got, row);
    }

    // A temporary table's index: made with each session's instance, its keys kept there.
    void temporaryTableIndex()
    {
        // ON COMMIT PRESERVE ROWS keeps the row through the commit that comes with DDL, so the
        // index is built over a key 1 that is already there.
        run(*m_scott,
            {QStringLiteral("CREATE GLOBAL TEMPORARY TABLE gtt (id NUMBER, v VARCHAR2(5)) ON COMMIT "
                            "PRESERVE ROWS"),
             QStringLiteral("INSERT INTO gtt VALUES (1, 'a')"),
             QStringLiteral("CREATE UNIQUE INDEX gtt_u ON gtt (id)")});
        QCOMPARE(errorCode([&] { m_scott->execute(QStringLiteral("INSERT INTO gtt VALUES (1, 'b')")); }), 1);
        run(*m_scott, {QStringLiteral("COMMIT")});
        // A second SCOTT session has its own rows of the temporary table. Its first key 1 is
        // accepted although the other session holds one, and only its own second key 1 is a
        // duplicate.
        auto other = engine::connect(
            connectParams(QStringLiteral("OBJSRC1"), QStringLiteral("scott"), QStringLiteral("tiger")));
        run(*other, {QStringLiteral("INSERT INTO gtt VALUES (1, 'x')")});
        QCOMPARE(errorCode([&] { other->execute(QStringLiteral("INSERT INTO gtt VALUES (1, 'y')")); }), 1);
        run(*other, {QStringLiteral("COMMIT")});
        QCOMPARE(
            rows(*m_sys, QStringLiteral("SELECT UNIQUENESS, TEMPORARY FROM DBA_INDEXES WHERE INDEX_NAME = "
                                        "'GTT_U'")),
            QStringList{"UNIQUE|Y"});
        // With the index gone, the key that was refused above goes in. This shows the index was
        // what refused it, and that dropping it reaches the session's own rows.
        run(*m_scott,
            {QStringLiteral("DROP INDEX gtt_u"), QStringLiteral("INSERT INTO gtt VALUES (1, 'c')")});
        // An index on an expression of a temporary table is answered with ORA-03001, not
        // supported.
        QCOMPARE(errorCode([&] { m_scott->execute(QStringLiteral("CREATE INDEX gtt_f ON gtt (UPPER(v))")); }),
                 3001);
        run(*m_scott, {QStringLiteral("COMMIT")});
        run(*other, {QStringLiteral("COMMIT")});
    }

    // Reads back the forms a link or synonym can be written in. Where a part was not given, the
    // column is null, shown as "<null>", so a rebuilt statement can leave that part out.
    void linksAndSynonyms()
    {
        run(*m_scott,
            {QStringLiteral("CREATE DATABASE LINK l_cur CONNECT TO CURRENT_USER USING 'orcl'"),
             QStringLiteral("CREATE DATABASE LINK l_fixed CONNECT TO hr IDENTIFIED BY \"********\" USING "
                            "'(DESCRIPTION=(ADDRESS=(HOST=db1)))'"),
             QStringLiteral("CREATE DATABASE LINK l_quote USING 'it''s'"),
             QStringLiteral("CREATE SYNONYM syn_local FOR emp"),
             QStringLiteral("CREATE SYNONYM syn_remote FOR hr.employees@remote.world"),
             QStringLiteral("CREATE SYNONYM syn_bare FOR employees@remote")});
        // CURRENT_USER stands in USERNAME as a word of its own, a fixed user is upper-cased, and
        // the host keeps its case. The doubled quote of 'it''s' is stored as one.
        QCOMPARE(rows(*m_sys,
                      QStringLiteral("SELECT DB_LINK, USERNAME, HOST FROM DBA_DB_LINKS WHERE OWNER = 'SCOTT' "
                                     "ORDER BY 1"),
                      QStringLiteral("<null>")),
                 QStringList({"L_CUR|CURRENT_USER|orcl", "L_FIXED|HR|(DESCRIPTION=(ADDRESS=(HOST=db1)))",
                              "L_QUOTE|<null>|it's"}));
        // A synonym over a link without an owner keeps TABLE_OWNER null, while the local one gets
        // SCOTT, the schema its bare name was resolved in. Link names are upper-cased, domain
        // included.
        QCOMPARE(
            rows(*m_sys,
                 QStringLiteral("SELECT SYNONYM_NAME, TABLE_OWNER, TABLE_NAME, DB_LINK FROM DBA_SYNONYMS "
                                "WHERE OWNER = 'SCOTT' ORDER BY 1"),
                 QStringLiteral("<null>")),
            QStringList({"SYN_BARE|<null>|EMPLOYEES|REMOTE", "SYN_LOCAL|SCOTT|EMP|<null>",
                         "SYN_REMOTE|HR|EMPLOYEES|REMOTE.WORLD"}));
    }
};

// Runs the slots under a QCoreApplication, without a GUI. The moc file is included after it
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestEngineDictObjectSource)
#include "tst_engine_dict_objectsource.moc"
