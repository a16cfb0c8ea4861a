// Materialized views and dimensions: what CREATE makes (the container table with the query's
// rows, the object and its dictionary rows), ON PREBUILT TABLE and BUILD DEFERRED, and what
// DROP removes or keeps.

#include "EngineTestSupport.h"

#include "engine/Engine.h"
#include "engine/security/PasswordHash.h"

#include <QtTest>

using namespace engine;
using namespace enginetest;

class TestEngineWarehouse : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void statements_data();
    void statements();
    void throughTheDbaRole();

private:
    std::shared_ptr<Session> m_s;
};

void TestEngineWarehouse::initTestCase()
{
    PasswordHash::setIterations(1000);
    auto sys = engine::connect(
        connectParams(QStringLiteral("WAREHOUSE"), QStringLiteral("system"), QStringLiteral("manager")));
    for (const char *sql :
         {"CREATE USER dw IDENTIFIED BY dw", "GRANT CONNECT, RESOURCE, CREATE VIEW TO dw",
          "GRANT CREATE MATERIALIZED VIEW, CREATE DIMENSION TO dw", "ALTER USER dw QUOTA UNLIMITED ON USERS"})
        sys->execute(QString::fromLatin1(sql));
    m_s = engine::connect(
        connectParams(QStringLiteral("WAREHOUSE"), QStringLiteral("dw"), QStringLiteral("dw")));
    run(*m_s, {QStringLiteral("CREATE TABLE sales (day DATE, region VARCHAR2(10), amount NUMBER)"),
               QStringLiteral("INSERT INTO sales VALUES (DATE '2024-01-01', 'EAST', 10)"),
               QStringLiteral("INSERT INTO sales VALUES (DATE '2024-01-02', 'EAST', 5)"),
               QStringLiteral("INSERT INTO sales VALUES (DATE '2024-01-02', 'WEST', 7)"),
               QStringLiteral("CREATE TABLE regions (region VARCHAR2(10) PRIMARY KEY, country VARCHAR2(10))"),
               QStringLiteral("INSERT INTO regions VALUES ('EAST', 'JP')"), QStringLiteral("COMMIT")});
}

// Each case starts without the objects the cases make.
void TestEngineWarehouse::init()
{
    for (const char *sql :
         {"DROP MATERIALIZED VIEW sales_mv", "DROP TABLE sales_mv", "DROP DIMENSION regions_dim"}) {
        errorCode([&] { m_s->execute(QString::fromLatin1(sql)); });
    }
}

void TestEngineWarehouse::statements_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QStringList>("expected"); // rows, or one "ORA-nnnnn" the statements raise

    const QString mv =
        QStringLiteral("CREATE MATERIALIZED VIEW sales_mv ENABLE QUERY REWRITE AS SELECT region,"
                       " SUM(amount) AS total FROM sales GROUP BY region");
    QTest::newRow("the query's rows in its table")
        << QStringList{mv} << "SELECT region, total FROM sales_mv ORDER BY 1"
        << QStringList{"EAST|15", "WEST|7"};
    QTest::newRow("two objects of one name")
        << QStringList{mv}
        << "SELECT object_type, namespace FROM user_objects WHERE object_name = 'SALES_MV' ORDER BY 1"
        << QStringList{"MATERIALIZED VIEW|19", "TABLE|1"};
    QTest::newRow("its dictionary row")
        << QStringList{"CREATE MATERIALIZED VIEW sales_mv PCTFREE 5 STORAGE (INITIAL 64K) BUILD IMMEDIATE"
                       " REFRESH COMPLETE ON DEMAND ENABLE QUERY REWRITE AS SELECT region FROM sales"}
        << "SELECT mview_name, container_name, query, build_mode, refresh_method, refresh_mode, "
           "rewrite_enabled"
           " FROM user_mviews"
        << QStringList{"SALES_MV|SALES_MV|SELECT region FROM sales|IMMEDIATE|COMPLETE|DEMAND|Y"};
    QTest::newRow("an index on it")
        << QStringList{mv, "CREATE BITMAP INDEX sales_mv_bix ON sales_mv (region)"}
        << "SELECT index_name, table_name FROM user_indexes WHERE table_name = 'SALES_MV'"
        << QStringList{"SALES_MV_BIX|SALES_MV"};
    QTest::newRow("column names of its own")
        << QStringList{"CREATE MATERIALIZED VIEW sales_mv (r, n) AS SELECT region, COUNT(*) FROM sales"
                       " GROUP BY region"}
        << "SELECT r, n FROM sales_mv ORDER BY r" << QStringList{"EAST|2", "WEST|1"};
    QTest::newRow("built deferred: no rows yet")
        << QStringList{"CREATE MATERIALIZED VIEW sales_mv BUILD DEFERRED REFRESH FORCE AS SELECT * FROM "
                       "sales"}
        << "SELECT (SELECT COUNT(*) FROM sales_mv) || ' ' || staleness || ' ' || build_mode FROM user_mviews"
        << QStringList{"0 UNUSABLE DEFERRED"};
    QTest::newRow("on a prebuilt table")
        << QStringList{"CREATE TABLE sales_mv (region VARCHAR2(10), total NUMBER)",
                       "INSERT INTO sales_mv VALUES ('NORTH', 1)",
                       "CREATE MATERIALIZED VIEW sales_mv ON PREBUILT TABLE ENABLE QUERY REWRITE AS"
                       " SELECT region, SUM(amount) total FROM sales GROUP BY region"}
        << "SELECT (SELECT COUNT(*) FROM sales_mv) || ' ' || build_mode FROM user_mviews"
        << QStringList{"1 PREBUILT"};
    QTest::newRow("no prebuilt table")
        << QStringList{"CREATE MATERIALIZED VIEW sales_mv ON PREBUILT TABLE AS SELECT region FROM sales"}
        << "SELECT 1 FROM dual" << QStringList{"ORA-12059"};
    QTest::newRow("a prebuilt table of another shape")
        << QStringList{"CREATE TABLE sales_mv (other NUMBER)",
                       "CREATE MATERIALIZED VIEW sales_mv ON PREBUILT TABLE AS SELECT region FROM sales"}
        << "SELECT 1 FROM dual" << QStringList{"ORA-12060"};
    QTest::newRow("the name of a table")
        << QStringList{"CREATE MATERIALIZED VIEW sales AS SELECT 1 x FROM dual"} << "SELECT 1 FROM dual"
        << QStringList{"ORA-00955"};
    QTest::newRow("a query with an error")
        << QStringList{"CREATE MATERIALIZED VIEW sales_mv AS SELECT nothing FROM sales"}
        << "SELECT COUNT(*) FROM user_objects WHERE object_name = 'SALES_MV'" << QStringList{"ORA-00904"};
    QTest::newRow("its table is dropped with it")
        << QStringList{mv, "DROP TABLE sales_mv"} << "SELECT 1 FROM dual" << QStringList{"ORA-12083"};
    QTest::newRow("DROP MATERIALIZED VIEW drops its table")
        << QStringList{mv, "DROP MATERIALIZED VIEW sales_mv"}
        << "SELECT COUNT(*) FROM user_objects WHERE object_name = 'SALES_MV'" << QStringList{"0"};
    QTest::newRow("PRESERVE TABLE keeps it")
        << QStringList{mv, "DROP MATERIALIZED VIEW sales_mv PRESERVE TABLE"}
        << "SELECT object_type FROM user_objects WHERE object_name = 'SALES_MV'" << QStringList{"TABLE"};
    QTest::newRow("a prebuilt table stays")
        << QStringList{"CREATE TABLE sales_mv (region VARCHAR2(10))",
                       "CREATE MATERIALIZED VIEW sales_mv ON PREBUILT TABLE AS SELECT region FROM sales",
                       "DROP MATERIALIZED VIEW sales_mv"}
        << "SELECT object_type FROM user_objects WHERE object_name = 'SALES_MV'" << QStringList{"TABLE"};
    QTest::newRow("dropping a materialized view that is not there")
        << QStringList{"DROP MATERIALIZED VIEW sales_mv"} << "SELECT 1 FROM dual" << QStringList{"ORA-12003"};

    const QString dim = QStringLiteral(
        "CREATE DIMENSION regions_dim LEVEL region IS (regions.region) LEVEL country IS regions.country"
        " HIERARCHY geo (region CHILD OF country) ATTRIBUTE region DETERMINES (regions.country)");
    QTest::newRow("a dimension")
        << QStringList{dim}
        << "SELECT d.dimension_name, d.invalid, d.compile_state, o.object_type FROM user_dimensions d"
           " JOIN user_objects o ON o.object_name = d.dimension_name"
        << QStringList{"REGIONS_DIM|N|VALID|DIMENSION"};
    QTest::newRow("a dimension depends on its tables")
        << QStringList{dim} << "SELECT referenced_name FROM user_dependencies WHERE name = 'REGIONS_DIM'"
        << QStringList{"REGIONS"};
    QTest::newRow("a dimension over a missing table")
        << QStringList{"CREATE DIMENSION regions_dim LEVEL region IS (nowhere.region)"}
        << "SELECT 1 FROM dual" << QStringList{"ORA-00942"};
    QTest::newRow("a dimension without levels")
        << QStringList{"CREATE DIMENSION regions_dim HIERARCHY geo (region CHILD OF country)"}
        << "SELECT 1 FROM dual" << QStringList{"ORA-00905"};
    QTest::newRow("a dimension takes a table's name")
        << QStringList{"CREATE DIMENSION sales LEVEL region IS (regions.region)"} << "SELECT 1 FROM dual"
        << QStringList{"ORA-00955"};
    QTest::newRow("DROP DIMENSION") << QStringList{dim, "DROP DIMENSION regions_dim"}
                                    << "SELECT COUNT(*) FROM user_dimensions" << QStringList{"0"};
    QTest::newRow("dropping a dimension that is not there")
        << QStringList{"DROP DIMENSION regions_dim"} << "SELECT 1 FROM dual" << QStringList{"ORA-30333"};
}

void TestEngineWarehouse::statements()
{
    QFETCH(QStringList, statements);
    QFETCH(QString, check);
    QFETCH(QStringList, expected);
    checkRowsAfter(*m_s, statements, check, expected);
}

// The DBA role holds the privileges of both kinds of object, as the sample schemas' install
// scripts expect of a DBA account.
void TestEngineWarehouse::throughTheDbaRole()
{
    auto sys = engine::connect(
        connectParams(QStringLiteral("WAREHOUSE"), QStringLiteral("system"), QStringLiteral("manager")));
    run(*sys,
        {QStringLiteral("CREATE USER dba_dw IDENTIFIED BY dba_dw"), QStringLiteral("GRANT DBA TO dba_dw")});
    auto s = engine::connect(
        connectParams(QStringLiteral("WAREHOUSE"), QStringLiteral("dba_dw"), QStringLiteral("dba_dw")));
    QString message;
    const int code = errorCode(
        [&] {
            run(*s, {QStringLiteral("CREATE DIMENSION dw.regions_dim LEVEL region IS (dw.regions.region)"),
                     QStringLiteral("CREATE MATERIALIZED VIEW dw.sales_mv AS SELECT region FROM dw.sales"),
                     QStringLiteral("DROP DIMENSION dw.regions_dim"),
                     QStringLiteral("DROP MATERIALIZED VIEW dw.sales_mv")});
        },
        &message);
    QVERIFY2(code == 0, qPrintable(message));
}

QTEST_GUILESS_MAIN(TestEngineWarehouse)
#include "tst_engine_warehouse.moc"
