// The object source blocks read from the embedded engine: SCOTT's objects created by
// DDL give the texts byte for byte, read by SYSTEM on the DBA_ views and by SCOTT, who
// may not read them and falls back to the ALL_ views; the script of a whole schema,
// run again after its objects were dropped, creates each once and reads back the same.

#include "../oradb/OraDbTestDb.h"
#include "oradb/OraScript.h"
#include "tools/ObjectSourceBlocks.h"

#include <QTest>

#include <memory>

using namespace objsrc;

namespace {

// The script of one object as the window shows it.
QString scriptOf(const SourceBlock &block)
{
    QString script;
    appendSourceBlock(script, block);
    return script;
}

// The values of the first column, in the order of the query.
QStringList column(OraSession &session, const QString &sql)
{
    OraQuery q(&session);
    q.setSql(sql);
    q.open();
    q.fetchRemaining();
    QStringList out;
    for (int row = 0; row < q.recordCount(); ++row)
        out << q.displayText(row, 0);
    return out;
}

// The kinds of the round trip in the order their script runs: what a statement names
// exists before it.
struct KindNames
{
    QString kind;
    QString names; // the name query, in name order
};

QList<KindNames> roundTripKinds()
{
    const QString owner = QStringLiteral("WHERE OWNER = 'SCOTT' ");
    auto objects = [&](const char *type) -> QString {
        return QStringLiteral("SELECT OBJECT_NAME FROM DBA_OBJECTS ") + owner +
               QStringLiteral("AND OBJECT_TYPE = '%1' ORDER BY OBJECT_NAME").arg(QLatin1String(type));
    };
    return {
        {QStringLiteral("SEQUENCE"),
         QStringLiteral("SELECT SEQUENCE_NAME FROM DBA_SEQUENCES WHERE SEQUENCE_OWNER = 'SCOTT' ORDER BY 1")},
        {QStringLiteral("DB LINK"),
         QStringLiteral("SELECT DB_LINK FROM DBA_DB_LINKS ") + owner + QStringLiteral("ORDER BY DB_LINK")},
        // The indexes that back no constraint: those go with their tables. A partitioned
        // index's block names no partitioning (LOCAL), so it comes back as a plain one.
        {QStringLiteral("INDEX"), QStringLiteral("SELECT INDEX_NAME FROM DBA_INDEXES I ") + owner +
                                      QStringLiteral("AND PARTITIONED = 'NO' AND NOT EXISTS (SELECT 1 FROM "
                                                     "DBA_CONSTRAINTS C WHERE C.OWNER = I.OWNER AND "
                                                     "C.INDEX_NAME = I.INDEX_NAME) ORDER BY INDEX_NAME")},
        {QStringLiteral("SYNONYM"),
         QStringLiteral("SELECT SYNONYM_NAME FROM DBA_SYNONYMS ") + owner + QStringLiteral("ORDER BY 1")},
        {QStringLiteral("VIEW"),
         QStringLiteral("SELECT VIEW_NAME FROM DBA_VIEWS ") + owner + QStringLiteral("ORDER BY VIEW_NAME")},
        {QStringLiteral("FUNCTION"), objects("FUNCTION")},
        {QStringLiteral("PROCEDURE"), objects("PROCEDURE")},
        {QStringLiteral("PACKAGE"), objects("PACKAGE")},
        {QStringLiteral("PACKAGE BODY"), objects("PACKAGE BODY")},
    };
}

} // namespace

class TestObjectSourceRead : public QObject
{
    Q_OBJECT

    QString m_sid;
    std::unique_ptr<OraSession> m_system;
    std::unique_ptr<OraSession> m_scott;

    void run(OraSession &session, const QStringList &statements)
    {
        for (const QString &sql : statements) {
            try {
                session.executeDirect(sql);
            } catch (const OraDbException &e) {
                QFAIL(qPrintable(sql + QStringLiteral(": ") + e.message()));
            }
        }
    }

    // The script of every object of the round trip's kinds, kind after kind, each kind
    // in name order.
    QString schemaScript()
    {
        QString script;
        for (const KindNames &kind : roundTripKinds())
            for (const QString &name : column(*m_system, kind.names)) {
                OraQuery dict(m_system.get());
                appendSourceBlock(script, readSourceBlock(kind.kind, &dict, QStringLiteral("SCOTT"), name));
            }
        return script;
    }

private slots:
    void initTestCase()
    {
        oradbtest::cheapPasswords();
        m_sid = oradbtest::newDatabase();
        m_system = oradbtest::session(m_sid, QStringLiteral("system"), QStringLiteral("manager"));
        run(*m_system,
            {QStringLiteral(
                 "GRANT CREATE VIEW, CREATE SYNONYM, CREATE DATABASE LINK, UNLIMITED TABLESPACE TO "
                 "scott"),
             QStringLiteral("CREATE USER hr IDENTIFIED BY hr"),
             QStringLiteral("GRANT CONNECT, RESOURCE TO hr"),
             QStringLiteral("CREATE TABLE hr.employees (employee_id NUMBER)")});
        m_scott = oradbtest::session(m_sid, QStringLiteral("scott"), QStringLiteral("tiger"));
        run(*m_scott,
            {
                QStringLiteral("CREATE TABLE EMP (EMPNO NUMBER(4) CONSTRAINT PK_EMP PRIMARY KEY, ENAME "
                               "VARCHAR2(10), \"comm\" NUMBER, JOB VARCHAR2(9), DEPTNO NUMBER(2), "
                               "HIREDATE DATE) TABLESPACE USERS"),
                QStringLiteral("CREATE BITMAP INDEX EMP_BM ON EMP (DEPTNO)"),
                QStringLiteral("CREATE INDEX EMP_REV ON EMP (JOB) REVERSE"),
                QStringLiteral("CREATE INDEX EMP_COLS ON EMP (DEPTNO, \"comm\", JOB)"),
                QStringLiteral(
                    "CREATE INDEX EMP_KEYS ON EMP (DEPTNO DESC, UPPER(ename), \"comm\" DESC, JOB)"),
                QStringLiteral("CREATE TABLE SALES (ID NUMBER, SOLD DATE) PARTITION BY RANGE (SOLD) "
                               "(PARTITION P1 VALUES LESS THAN (DATE '2020-01-01'), PARTITION P2 VALUES LESS "
                               "THAN (MAXVALUE))"),
                QStringLiteral("CREATE INDEX SALES_LOCAL ON SALES (SOLD) LOCAL"),
                QStringLiteral("CREATE GLOBAL TEMPORARY TABLE SCRATCH (N NUMBER) ON COMMIT DELETE ROWS"),
                QStringLiteral("CREATE INDEX SCRATCH_IX ON SCRATCH (N)"),
                QStringLiteral("CREATE CLUSTER EMP_DEPT (DEPTNO NUMBER(2))"),
                QStringLiteral("CREATE INDEX EMP_DEPT_IX ON CLUSTER EMP_DEPT"),
                QStringLiteral(
                    "CREATE SEQUENCE S_ASC INCREMENT BY 1 MINVALUE 1 MAXVALUE 1000 NOCYCLE CACHE 20 "
                    "NOORDER"),
                QStringLiteral("CREATE SEQUENCE S_DEF"),
                QStringLiteral("CREATE SEQUENCE S_DESC INCREMENT BY -5"),
                QStringLiteral("CREATE SEQUENCE S_NOCACHE NOCACHE"),
                QStringLiteral("CREATE SEQUENCE S_C100 MAXVALUE 500 CYCLE CACHE 100 ORDER"),
                QStringLiteral("CREATE SYNONYM EMP_S FOR HR.EMPLOYEES"),
                QStringLiteral("CREATE SYNONYM R_EMP FOR HR.EMPLOYEES@REMOTE.WORLD"),
                QStringLiteral("CREATE SYNONYM R_BARE FOR EMPLOYEES@REMOTE.WORLD"),
                QStringLiteral("CREATE VIEW EMP_V AS SELECT EMPNO, ENAME FROM EMP"),
                QStringLiteral(
                    "CREATE VIEW V_CHECK AS SELECT EMPNO, DEPTNO FROM EMP WHERE DEPTNO = 10 WITH CHECK "
                    "OPTION CONSTRAINT V_CHECK_CK"),
                QStringLiteral(
                    "create view v_lower as select empno, deptno\n  from emp\n where deptno = 20 with "
                    "check option"),
                QStringLiteral("CREATE DATABASE LINK CU_LINK CONNECT TO CURRENT_USER USING 'orcl'"),
                QStringLiteral("CREATE DATABASE LINK HR_LINK CONNECT TO hr IDENTIFIED BY hr USING 'orcl'"),
                QStringLiteral(
                    "CREATE DATABASE LINK FULL_LINK CONNECT TO hr IDENTIFIED BY hr USING "
                    "'(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=db1)(PORT=1521))(CONNECT_DATA=(SID="
                    "ORCL)))'"),
                QStringLiteral("CREATE DATABASE LINK Q_LINK USING 'it''s'"),
                QStringLiteral("CREATE PROCEDURE p1(a in number) is\nbegin\n  null;\nend;"),
                QStringLiteral("CREATE FUNCTION f1 return number is\n\nbegin\n  return 1;\nend;"),
                QStringLiteral("CREATE PACKAGE \"SCOTT\".\"PKG\" IS\n  PROCEDURE run;\nEND;"),
                QStringLiteral(
                    "CREATE PACKAGE BODY \"SCOTT\".\"PKG\" IS\n  PROCEDURE run IS BEGIN NULL; END;\nEND;"),
                QStringLiteral("CREATE PACKAGE sc as\n  x number;\nend;"),
                QStringLiteral("CREATE PACKAGE BODY scott.sc as\nbegin\n  x := 1;\nend;"),
            });
        m_scott->commit();
        // A public synonym sits under the PUBLIC schema node.
        run(*m_system, {QStringLiteral("CREATE PUBLIC SYNONYM EMP_PUB FOR SCOTT.EMP")});
    }

    void blocks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("schema");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("script");
        const QString scott = QStringLiteral("SCOTT");
        QTest::newRow("PK_EMP") << "INDEX" << scott << "PK_EMP"
                                << "CREATE UNIQUE INDEX SCOTT.PK_EMP \r\nON SCOTT.EMP(EMPNO) \r\n TABLESPACE "
                                   "USERS;\r\n/";
        QTest::newRow("bitmap index") << "INDEX" << scott << "EMP_BM"
                                      << "CREATE BITMAP \r\nINDEX SCOTT.EMP_BM \r\nON SCOTT.EMP(DEPTNO) \r\n "
                                         "TABLESPACE USERS;\r\n/";
        QTest::newRow("reverse index")
            << "INDEX" << scott << "EMP_REV"
            << "CREATE INDEX SCOTT.EMP_REV \r\nON SCOTT.EMP(JOB) \r\n TABLESPACE USERS "
               "REVERSE;\r\n/";
        QTest::newRow("three columns, one lower case")
            << "INDEX" << scott << "EMP_COLS"
            << "CREATE INDEX SCOTT.EMP_COLS \r\nON SCOTT.EMP(DEPTNO, \"comm\", JOB) \r\n TABLESPACE "
               "USERS;\r\n/";
        QTest::newRow("descending keys and an expression, written as they were")
            << "INDEX" << scott << "EMP_KEYS"
            << "CREATE INDEX SCOTT.EMP_KEYS \r\nON SCOTT.EMP(DEPTNO DESC, UPPER(ENAME), \"comm\" DESC, JOB) "
               "\r\n TABLESPACE USERS;\r\n/";
        QTest::newRow("partitioned index") << "INDEX" << scott << "SALES_LOCAL"
                                           << "CREATE INDEX SCOTT.SALES_LOCAL \r\nON SCOTT.SALES(SOLD);\r\n/";
        QTest::newRow("temporary table's index")
            << "INDEX" << scott << "SCRATCH_IX"
            << "CREATE INDEX SCOTT.SCRATCH_IX \r\nON SCOTT.SCRATCH(N);\r\n/";
        QTest::newRow("cluster index") << "INDEX" << scott << "EMP_DEPT_IX"
                                       << "CREATE INDEX SCOTT.EMP_DEPT_IX \r\nON CLUSTER SCOTT.EMP_DEPT\r\n "
                                          "TABLESPACE USERS;\r\n/";
        QTest::newRow("ascending sequence")
            << "SEQUENCE" << scott << "S_ASC"
            << "CREATE SEQUENCE SCOTT.S_ASC \r\nINCREMENT BY 1 MINVALUE 1 MAXVALUE "
               "1000 \r\nSTART WITH 1 NOCYCLE CACHE 20 NOORDER;\r\n/";
        QTest::newRow("default bounds, 27 digits") << "SEQUENCE" << scott << "S_DEF"
                                                   << "CREATE SEQUENCE SCOTT.S_DEF \r\nINCREMENT BY 1 "
                                                      "MINVALUE 1 MAXVALUE 999999999999999999999999999 "
                                                      "\r\nSTART WITH 1 NOCYCLE CACHE 20 NOORDER;\r\n/";
        QTest::newRow("descending by 5")
            << "SEQUENCE" << scott << "S_DESC"
            << "CREATE SEQUENCE SCOTT.S_DESC \r\nINCREMENT BY -5 MINVALUE "
               "-99999999999999999999999999 MAXVALUE -1 \r\nSTART WITH -1 NOCYCLE "
               "CACHE 20 NOORDER;\r\n/";
        QTest::newRow("no cache")
            << "SEQUENCE" << scott << "S_NOCACHE"
            << "CREATE SEQUENCE SCOTT.S_NOCACHE \r\nINCREMENT BY 1 MINVALUE 1 MAXVALUE "
               "999999999999999999999999999 \r\nSTART WITH 1 NOCYCLE NOCACHE NOORDER;\r\n/";
        QTest::newRow("cache 100")
            << "SEQUENCE" << scott << "S_C100"
            << "CREATE SEQUENCE SCOTT.S_C100 \r\nINCREMENT BY 1 MINVALUE 1 MAXVALUE 500 "
               "\r\nSTART WITH 1 CYCLE CACHE 100 ORDER;\r\n/";
        QTest::newRow("EMP_S") << "SYNONYM" << scott << "EMP_S"
                               << "CREATE SYNONYM SCOTT.EMP_S \r\nFOR HR.EMPLOYEES;\r\n/";
        QTest::newRow("public synonym") << "SYNONYM"
                                        << "PUBLIC"
                                        << "EMP_PUB"
                                        << "CREATE PUBLIC SYNONYM EMP_PUB \r\nFOR SCOTT.EMP;\r\n/";
        QTest::newRow("synonym over a link") << "SYNONYM" << scott << "R_EMP"
                                             << "CREATE SYNONYM SCOTT.R_EMP \r\nFOR "
                                                "HR.EMPLOYEES@REMOTE.WORLD;\r\n/";
        QTest::newRow("remote synonym without owner") << "SYNONYM" << scott << "R_BARE"
                                                      << "CREATE SYNONYM SCOTT.R_BARE \r\nFOR "
                                                         "EMPLOYEES@REMOTE.WORLD;\r\n/";
        QTest::newRow("EMP_V")
            << "VIEW" << scott << "EMP_V"
            << "CREATE OR REPLACE VIEW SCOTT.EMP_V (EMPNO, ENAME) \r\nAS \r\nSELECT EMPNO, "
               "ENAME FROM EMP;\r\n/";
        QTest::newRow("WITH CHECK OPTION")
            << "VIEW" << scott << "V_CHECK"
            << "CREATE OR REPLACE VIEW SCOTT.V_CHECK (EMPNO, DEPTNO) \r\nAS "
               "\r\nSELECT EMPNO, DEPTNO FROM EMP WHERE DEPTNO = 10 WITH CHECK "
               "OPTION CONSTRAINT V_CHECK_CK;\r\n/";
        QTest::newRow("with check option, as written")
            << "VIEW" << scott << "V_LOWER"
            << "CREATE OR REPLACE VIEW SCOTT.V_LOWER (EMPNO, DEPTNO) "
               "\r\nAS \r\nselect empno, deptno\n  from emp\n where "
               "deptno = 20 with check option;\r\n/";
        QTest::newRow("current user link")
            << "DB LINK" << scott << "CU_LINK"
            << "CREATE DATABASE LINK CU_LINK \r\nCONNECT TO CURRENT_USER \r\nUSING "
               "'orcl';\r\n/";
        QTest::newRow("fixed user link")
            << "DB LINK" << scott << "HR_LINK"
            << "CREATE DATABASE LINK HR_LINK \r\nCONNECT TO HR \r\nIDENTIFIED BY "
               "\"********\" \r\nUSING 'orcl';\r\n/";
        QTest::newRow("connect descriptor")
            << "DB LINK" << scott << "FULL_LINK"
            << "CREATE DATABASE LINK FULL_LINK \r\nCONNECT TO HR \r\nIDENTIFIED BY \"********\" \r\nUSING "
               "'(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=db1)(PORT=1521))(CONNECT_DATA=(SID=ORCL)))';\r\n/";
        QTest::newRow("quote in the host") << "DB LINK" << scott << "Q_LINK"
                                           << "CREATE DATABASE LINK Q_LINK \r\nUSING 'it''s';\r\n/";
        QTest::newRow("P1")
            << "PROCEDURE" << scott << "P1"
            << "CREATE OR REPLACE PROCEDURE SCOTT.P1 (a in number) is\r\nbegin\r\n  null;\r\nend;"
               "\r\n/";
        QTest::newRow("function with a blank line") << "FUNCTION" << scott << "F1"
                                                    << "CREATE OR REPLACE FUNCTION SCOTT.F1 return number "
                                                       "is\r\n\r\nbegin\r\n  return 1;\r\nend;\r\n/";
        QTest::newRow("body with quoted owner and name") << "PACKAGE BODY" << scott << "PKG"
                                                         << "CREATE OR REPLACE PACKAGE BODY SCOTT.PKG IS\r\n "
                                                            " PROCEDURE run IS BEGIN NULL; END;\r\nEND;\r\n/";
        QTest::newRow("body named inside its owner")
            << "PACKAGE BODY" << scott << "SC"
            << "CREATE OR REPLACE PACKAGE BODY SCOTT.SC as\r\nbegin\r\n  x := 1;\r\nend;\r\n/";
    }

    // The DBA_ views for SYSTEM; SCOTT gets an error there and reads the ALL_ ones.
    void blocks()
    {
        QFETCH(QString, kind);
        QFETCH(QString, schema);
        QFETCH(QString, name);
        QFETCH(QString, script);
        for (OraSession *session : {m_system.get(), m_scott.get()}) {
            OraQuery dict(session);
            QCOMPARE(scriptOf(readSourceBlock(kind, &dict, schema, name)), script);
            QVERIFY(!dict.isActive());
        }
    }

    void goneObjectGivesItsHead()
    {
        OraQuery dict(m_scott.get());
        QCOMPARE(scriptOf(readSourceBlock(QStringLiteral("VIEW"), &dict, QStringLiteral("SCOTT"),
                                          QStringLiteral("NO_SUCH_VIEW"))),
                 QStringLiteral("CREATE OR REPLACE VIEW SCOTT.NO_SUCH_VIEW  \r\nAS;\r\n/"));
        QCOMPARE(scriptOf(readSourceBlock(QStringLiteral("PROCEDURE"), &dict, QStringLiteral("SCOTT"),
                                          QStringLiteral("NO_SUCH_UNIT"))),
                 QStringLiteral("CREATE OR REPLACE PROCEDURE SCOTT.NO_SUCH_UNIT \r\n/"));
    }

    // Each source row is handed to the hook; its cancel ends the reading, and the block is
    // built from the rows read so far.
    void rowHookEndsTheReading()
    {
        OraQuery dict(m_scott.get());
        int rows = 0;
        const SourceBlock all = readSourceBlock(QStringLiteral("PROCEDURE"), &dict, QStringLiteral("SCOTT"),
                                                QStringLiteral("P1"), [&rows] {
                                                    ++rows;
                                                    return false;
                                                });
        QCOMPARE(rows, 4);
        QCOMPARE(all.lines.size(), 4);
        rows = 0;
        const SourceBlock cut = readSourceBlock(QStringLiteral("PROCEDURE"), &dict, QStringLiteral("SCOTT"),
                                                QStringLiteral("P1"), [&rows] { return ++rows == 2; });
        QCOMPARE(rows, 2);
        QCOMPARE(cut.lines, QStringList({"CREATE OR REPLACE PROCEDURE SCOTT.P1 (a in number) is", "begin"}));
        QVERIFY(!dict.isActive());
    }

    // An error the ALL_ form does not absorb reaches the caller, and the query is closed.
    void secondErrorReachesTheCaller()
    {
        auto closed = oradbtest::session(m_sid, QStringLiteral("scott"), QStringLiteral("tiger"));
        OraQuery dict(closed.get());
        closed->close();
        bool raised = false;
        try {
            readSourceBlock(QStringLiteral("SEQUENCE"), &dict, QStringLiteral("SCOTT"),
                            QStringLiteral("S_ASC"));
        } catch (const OraDbException &) {
            raised = true;
        }
        QVERIFY(raised);
        QVERIFY(!dict.isActive());
    }

    // Run after every other case: it drops and recreates SCOTT's objects.
    void zzRoundTrip()
    {
        const QString script = schemaScript();
        QVERIFY(!script.isEmpty());
        QVERIFY(!script.endsWith(QStringLiteral("\n")));
        const QList<OraStatement> statements = OraScript::split(script);
        int expected = 0;
        for (const KindNames &kind : roundTripKinds())
            expected += int(column(*m_system, kind.names).size());
        QCOMPARE(statements.size(), expected);

        QList<QStringList> before;
        for (const KindNames &kind : roundTripKinds())
            before << column(*m_system, kind.names);

        // Dropped in an order in which nothing is still needed by what remains.
        const QString scott = QStringLiteral(" WHERE OWNER = 'SCOTT'");
        const QStringList drops = {
            QStringLiteral("SELECT 'DROP VIEW \"' || VIEW_NAME || '\"' FROM DBA_VIEWS") + scott,
            QStringLiteral("SELECT 'DROP SYNONYM \"' || SYNONYM_NAME || '\"' FROM DBA_SYNONYMS") + scott,
            QStringLiteral("SELECT 'DROP ' || OBJECT_TYPE || ' \"' || OBJECT_NAME || '\"' FROM DBA_OBJECTS") +
                scott + QStringLiteral(" AND OBJECT_TYPE IN ('PACKAGE', 'PROCEDURE', 'FUNCTION')"),
            QStringLiteral("SELECT 'DROP DATABASE LINK ' || DB_LINK FROM DBA_DB_LINKS") + scott,
            QStringLiteral("SELECT 'DROP SEQUENCE \"' || SEQUENCE_NAME || '\"' FROM DBA_SEQUENCES WHERE "
                           "SEQUENCE_OWNER = 'SCOTT'"),
        };
        for (const QString &drop : drops)
            run(*m_scott, column(*m_system, drop));
        const QList<KindNames> kinds = roundTripKinds();
        run(*m_scott, [&] {
            QStringList out;
            for (const QString &name : before.at(2))
                out << QStringLiteral("DROP INDEX \"") + name + QStringLiteral("\"");
            return out;
        }());
        for (const KindNames &kind : kinds)
            QVERIFY2(column(*m_system, kind.names).isEmpty(), qPrintable(kind.kind));

        for (const OraStatement &statement : statements) {
            try {
                m_scott->executeDirect(statement.text);
            } catch (const OraDbException &e) {
                QFAIL(qPrintable(statement.text + QStringLiteral(": ") + e.message()));
            }
        }
        // Each one back, once.
        for (qsizetype k = 0; k < kinds.size(); ++k)
            QCOMPARE(column(*m_system, kinds.at(k).names), before.at(k));
        // Block by block, so that a difference names its object.
        const QString between = QStringLiteral("\r\n/\r\n\r\n\r\n");
        QCOMPARE(schemaScript().split(between), script.split(between));
    }
};

QTEST_GUILESS_MAIN(TestObjectSourceRead)
#include "tst_objectsource_read.moc"
