// The query forms the dictionary reads are written in, checked for their results over
// plain tables: old-style outer joins, NVL with aliases, UNION with ORDER BY on aliases,
// empty strings as NULL, recycle-bin filters, ROWID counts, sequences from DUAL,
// literals glued to keywords, quoted names and LONG columns.

#include "EngineTestSupport.h"

#include "engine/Engine.h"
#include "engine/security/PasswordHash.h"

#include <QtTest>

using namespace engine;

namespace {

std::shared_ptr<Session> connectAs(const QString &user, const QString &password)
{
    return engine::connect(enginetest::connectParams(QStringLiteral("DSQL"), user, password));
}

// All rows as display texts, cells joined by "|", rows by ";"; NULL shows as "~".
QString rows(Session &s, const QString &sql)
{
    return enginetest::rows(s, sql, QStringLiteral("~")).join(u';');
}

int errorCode(Session &s, const QString &sql)
{
    return enginetest::errorCode([&] { rows(s, sql); });
}

} // namespace

class TestEngineDictionarySql : public QObject
{
    Q_OBJECT

private:
    std::shared_ptr<Session> m_system;
    std::shared_ptr<Session> m_user;

private slots:
    void initTestCase()
    {
        PasswordHash::setIterations(1000);
        m_system = connectAs(QStringLiteral("SYSTEM"), QStringLiteral("manager"));
        m_system->execute(QStringLiteral("CREATE USER DQ IDENTIFIED BY dq"));
        m_system->execute(QStringLiteral("GRANT CONNECT, RESOURCE TO DQ"));
        m_user = connectAs(QStringLiteral("DQ"), QStringLiteral("dq"));
        struct Runner
        {
            Session &session;
            void execute(const QString &sql)
            {
                try {
                    session.execute(sql);
                } catch (const OraException &e) {
                    QFAIL(qPrintable(e.error().message + QStringLiteral("\n") + sql));
                }
            }
            void commit() { session.commit(); }
        } s{*m_user};
        // Stand-ins for dictionary rows: an index list, its constraints and columns.
        s.execute(QStringLiteral("CREATE TABLE IDX (OWNER VARCHAR2(30), INDEX_NAME VARCHAR2(30), "
                                 "TABLE_NAME VARCHAR2(30), PREC NUMBER, \"FUNCTION\" VARCHAR2(10))"));
        s.execute(QStringLiteral("CREATE TABLE CONS (OWNER VARCHAR2(30), CONSTRAINT_NAME VARCHAR2(30), "
                                 "TABLE_NAME VARCHAR2(30), CONSTRAINT_TYPE VARCHAR2(1))"));
        s.execute(QStringLiteral("CREATE TABLE ICOL (INDEX_OWNER VARCHAR2(30), INDEX_NAME VARCHAR2(30), "
                                 "COLUMN_NAME VARCHAR2(30), COLUMN_POSITION NUMBER)"));
        s.execute(QStringLiteral("INSERT INTO IDX VALUES ('DQ', 'EMP_PK', 'EMP', 4, NULL)"));
        s.execute(QStringLiteral("INSERT INTO IDX VALUES ('DQ', 'EMP_IX', 'EMP', NULL, 'F')"));
        s.execute(QStringLiteral("INSERT INTO IDX VALUES ('DQ', 'BIN$abc==$0', 'EMP', NULL, NULL)"));
        s.execute(QStringLiteral("INSERT INTO CONS VALUES ('DQ', 'EMP_PK', 'EMP', 'P')"));
        s.execute(QStringLiteral("INSERT INTO ICOL VALUES ('DQ', 'EMP_PK', 'EMPNO', 1)"));
        s.execute(QStringLiteral("INSERT INTO ICOL VALUES ('DQ', 'EMP_IX', 'SAL', 2)"));
        s.execute(QStringLiteral("INSERT INTO ICOL VALUES ('DQ', 'EMP_IX', 'ENAME', 1)"));
        s.execute(QStringLiteral("CREATE TABLE LONGS (NAME VARCHAR2(10), BODY LONG)"));
        s.execute(QStringLiteral("INSERT INTO LONGS VALUES ('V', 'SELECT 1 FROM DUAL WITH READ ONLY')"));
        s.execute(QStringLiteral("CREATE TABLE \"Mixed Case\" (\"列 1\" VARCHAR2(10), \"low\" NUMBER)"));
        s.execute(QStringLiteral("INSERT INTO \"Mixed Case\" VALUES ('あ', 1)"));
        s.execute(QStringLiteral("CREATE SEQUENCE SQ START WITH 100 INCREMENT BY 5"));
        s.execute(QStringLiteral("CREATE TABLE OBJ$ (OWNER# NUMBER, TYPE# NUMBER)"));
        s.execute(QStringLiteral("INSERT INTO OBJ$ SELECT USER_ID, 5 FROM ALL_USERS WHERE USERNAME = 'DQ'"));
        s.commit();
    }

    void queries_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        QTest::newRow("outer join keeps unmatched rows")
            << "SELECT A.INDEX_NAME, B.CONSTRAINT_TYPE FROM IDX A, CONS B WHERE A.TABLE_NAME = 'EMP' "
               "AND A.OWNER = B.OWNER (+) AND A.TABLE_NAME = B.TABLE_NAME (+) "
               "AND A.INDEX_NAME = B.CONSTRAINT_NAME (+) AND A.INDEX_NAME NOT LIKE 'BIN$%' "
               "ORDER BY A.INDEX_NAME"
            << "EMP_IX|~;EMP_PK|P";
        QTest::newRow("three-way outer join ordered by the joined column")
            << "SELECT A.INDEX_NAME, B.CONSTRAINT_NAME, C.COLUMN_NAME FROM IDX A, CONS B, ICOL C "
               "WHERE A.TABLE_NAME = 'EMP' AND A.OWNER = B.OWNER (+) AND A.INDEX_NAME = B.CONSTRAINT_NAME "
               "(+) "
               "AND A.OWNER = C.INDEX_OWNER (+) AND A.INDEX_NAME = C.INDEX_NAME (+) "
               "ORDER BY A.INDEX_NAME, C.COLUMN_POSITION"
            << "BIN$abc==$0|~|~;EMP_IX|~|ENAME;EMP_IX|~|SAL;EMP_PK|EMP_PK|EMPNO";
        QTest::newRow("NVL with its column's name as alias")
            << "SELECT INDEX_NAME, NVL(PREC, 0) AS PREC FROM IDX WHERE OWNER = 'DQ' ORDER BY PREC, INDEX_NAME"
            << "BIN$abc==$0|0;EMP_IX|0;EMP_PK|4";
        QTest::newRow("recycle-bin names left out")
            << "SELECT INDEX_NAME FROM IDX WHERE INDEX_NAME NOT LIKE 'BIN$%' ORDER BY INDEX_NAME"
            << "EMP_IX;EMP_PK";
        QTest::newRow("UNION ordered by aliases, empty string is NULL")
            << "SELECT INDEX_NAME AS NAME, '' AS REMARKS, 2 AS FLG FROM IDX WHERE INDEX_NAME = 'EMP_IX' "
               "UNION SELECT DISTINCT TABLE_NAME AS NAME, 'T' AS REMARKS, 1 AS FLG FROM IDX "
               "ORDER BY FLG, NAME"
            << "EMP|T|1;EMP_IX|~|2";
        QTest::newRow("counts in a UNION")
            << "SELECT NVL(COUNT(*), 0) AS CNT, 1 AS FLG FROM IDX UNION "
               "SELECT NVL(COUNT(*), 0) AS CNT, 2 AS FLG FROM CONS WHERE 1 = 0 ORDER BY FLG"
            << "3|1;0|2";
        QTest::newRow("NOT EXISTS and EXISTS branches")
            << "SELECT A.INDEX_NAME, 0 AS FLG FROM IDX A WHERE NOT EXISTS(SELECT * FROM CONS B "
               "WHERE A.OWNER = B.OWNER AND A.INDEX_NAME = B.CONSTRAINT_NAME) AND A.OWNER = 'DQ' "
               "UNION SELECT A.INDEX_NAME, 1 AS FLG FROM IDX A WHERE EXISTS(SELECT * FROM CONS B "
               "WHERE A.OWNER = B.OWNER AND A.INDEX_NAME = B.CONSTRAINT_NAME) AND A.OWNER = 'DQ' "
               "ORDER BY INDEX_NAME"
            << "BIN$abc==$0|0;EMP_IX|0;EMP_PK|1";
        QTest::newRow("literal glued to the next keyword")
            << "SELECT COLUMN_NAME FROM ICOL WHERE INDEX_OWNER = 'DQ'AND INDEX_NAME = 'EMP_IX'ORDER BY "
               "COLUMN_POSITION"
            << "ENAME;SAL";
        QTest::newRow("names with # and $") << "SELECT DISTINCT B.USERNAME FROM DQ.OBJ$ A, ALL_USERS B WHERE "
                                               "A.OWNER# = B.USER_ID AND TYPE# = 5"
                                            << "DQ";
        QTest::newRow("dictionary view named with SYS")
            << "SELECT COUNT(*) FROM SYS.ALL_USERS WHERE USERNAME = 'DQ'"
            << "1";
        QTest::newRow("row count through ROWID") << "SELECT COUNT(ROWID) FROM IDX"
                                                 << "3";
        QTest::newRow("column named by a keyword")
            << "SELECT A.\"FUNCTION\", A.FUNCTION FROM IDX A WHERE A.INDEX_NAME = 'EMP_IX'"
            << "F|F";
        QTest::newRow("LONG column as text") << "SELECT NAME, BODY FROM LONGS WHERE NAME = 'V'"
                                             << "V|SELECT 1 FROM DUAL WITH READ ONLY";
        QTest::newRow("quoted names with case, blanks and wide characters")
            << "SELECT \"列 1\", \"low\" FROM \"Mixed Case\""
            << "あ|1";
        QTest::newRow("ROWNUM as a column alias")
            << "SELECT ROWNUM AS LINE, SUBSTR(COLUMN_NAME, 1, 4000) AS TEXT FROM ICOL "
               "WHERE INDEX_NAME = 'EMP_IX' AND COLUMN_POSITION >= 1 ORDER BY LINE"
            << "1|SAL;2|ENAME";
        QTest::newRow("grouped MIN and MAX")
            << "SELECT MIN(COLUMN_POSITION), MAX(COLUMN_POSITION) FROM ICOL WHERE INDEX_NAME = 'EMP_IX' "
               "AND (INDEX_OWNER <> 'X' AND INDEX_OWNER <> 'Y') GROUP BY INDEX_OWNER, INDEX_NAME"
            << "1|2";
        QTest::newRow("UPPER on a compared column")
            << "SELECT COUNT(*) FROM IDX WHERE UPPER(TABLE_NAME) = 'EMP'"
            << "3";
        QTest::newRow("RTRIM of line ends")
            << "SELECT RTRIM('a' || CHR(13) || CHR(10), CHR(13) || CHR(10)) FROM DUAL"
            << "a";
        QTest::newRow("session id of the own session")
            << "SELECT COUNT(*) FROM DUAL WHERE USERENV('SESSIONID') = SYS_CONTEXT('USERENV','SESSIONID')"
            << "1";
    }

    void queries()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QString actual;
        try {
            actual = rows(*m_user, sql);
        } catch (const OraException &e) {
            QFAIL(qPrintable(e.error().message));
        }
        QCOMPARE(actual, expected);
    }

    // The session start reads its own SID through AUDSID, the major version from the banner.
    void ownSessionAndVersion()
    {
        QCOMPARE(
            rows(*m_system, QStringLiteral("SELECT SID FROM V$SESSION WHERE AUDSID = USERENV('SESSIONID')")),
            QString::number(m_system->sid()));
        const QString banner =
            rows(*m_system, QStringLiteral("SELECT BANNER FROM V$VERSION")).section(u';', 0, 0);
        const int at = banner.indexOf(QLatin1String("Release"));
        QVERIFY2(at >= 0, qPrintable(banner));
        QVERIFY2(banner.mid(at + 8).contains(u'.'), qPrintable(banner));
        QVERIFY2(banner.contains(QLatin1String("Enterprise")), qPrintable(banner));
    }

    // CURRVAL raises before the session's first NEXTVAL and then gives the value drawn.
    void sequenceFromDual()
    {
        auto other = connectAs(QStringLiteral("DQ"), QStringLiteral("dq"));
        QCOMPARE(errorCode(*other, QStringLiteral("SELECT DQ.SQ.CURRVAL FROM DUAL")), 8002);
        const QString first = rows(*other, QStringLiteral("SELECT DQ.SQ.NEXTVAL FROM DUAL"));
        QCOMPARE(rows(*other, QStringLiteral("SELECT DQ.SQ.CURRVAL FROM DUAL")), first);
        QCOMPARE(rows(*other, QStringLiteral("SELECT SQ.NEXTVAL FROM DUAL")),
                 QString::number(first.toLongLong() + 5));
    }
};

QTEST_GUILESS_MAIN(TestEngineDictionarySql)
#include "tst_engine_dictionary_sql.moc"
