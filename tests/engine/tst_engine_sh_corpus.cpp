// The sales-history sample schema through the command-line client: its tables, views,
// constraints (disabled for the load and enabled again with NOVALIDATE) and the data its
// script holds, its materialized views (with their bitmap indexes) and dimensions. What
// remains refused is what the engine does not do, each named here: a text index, the
// statistics package, and the LOAD command of another client (of CSV files that are not
// part of the sample, which a client of this kind reads as SQL).

#include "EngineTestSupport.h"
#include "TestHome.h"

#include "engine/security/PasswordHash.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QtTest>

using enginetest::CliResult;
using enginetest::runCli;

namespace {

QString corpusDir()
{
    return qEnvironmentVariable("QUARNEL_CORPUS_DIR");
}

// "ORA-nnnnn: text" lines of the client's error output, each with the script line it names.
QStringList errorsOf(const QString &err)
{
    static const QRegularExpression where(QStringLiteral("(ORA-\\d{5})[^\\n]*\\nat line (\\d+)"));
    QStringList out;
    for (auto it = where.globalMatch(err); it.hasNext();) {
        const auto m = it.next();
        out << m.captured(1) + QStringLiteral(" line ") + m.captured(2);
    }
    return out;
}

} // namespace

class TestEngineShCorpus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void createsTheSchema();
    void populatesIt();
    void answersQueries_data();
    void answersQueries();

private:
    QString m_folder;
};

void TestEngineShCorpus::initTestCase()
{
    m_folder = corpusDir() + QStringLiteral("/db-sample-schemas/sales_history/");
    if (corpusDir().isEmpty() || !QFileInfo::exists(m_folder + QStringLiteral("sh_create.sql")))
        QSKIP("the script corpus is missing (QUARNEL_CORPUS_DIR)");
    // As sh_install.sql makes the account.
    const CliResult setup =
        runCli({QStringLiteral("system/manager@SHDB")},
               "CREATE USER sh IDENTIFIED BY sh DEFAULT TABLESPACE users QUOTA UNLIMITED ON "
               "users;\nGRANT CREATE MATERIALIZED VIEW, CREATE DIMENSION, CREATE PROCEDURE, "
               "CREATE SEQUENCE, CREATE SESSION, CREATE SYNONYM, CREATE TABLE, CREATE TRIGGER, "
               "CREATE TYPE, CREATE VIEW TO sh;\n");
    QVERIFY2(setup.exitCode == 0, qPrintable(setup.err));
}

void TestEngineShCorpus::createsTheSchema()
{
    const CliResult run = runCli({QStringLiteral("sh/sh@SHDB"), m_folder + QStringLiteral("sh_create.sql")});
    QCOMPARE(errorsOf(run.err), QStringList());
}

void TestEngineShCorpus::populatesIt()
{
    const CliResult run =
        runCli({QStringLiteral("sh/sh@SHDB"), m_folder + QStringLiteral("sh_populate.sql")});
    // LOAD is a command of another client: it answers SP2-0734 and swallows nothing after
    // it. The text index is the one failure left; the statistics block runs.
    QCOMPARE(errorsOf(run.err), QStringList({"ORA-03001 line 593"})); // INDEXTYPE IS ctxsys.context
    QCOMPARE(run.err.count(QStringLiteral("SP2-0734: unknown command beginning \"LOAD ")), 6);
}

void TestEngineShCorpus::answersQueries_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("expected");

    QTest::newRow("tables") << "SELECT COUNT(*) n FROM user_tables"
                            << "N\n11\n";
    // The script's DBMS_STATS.GATHER_SCHEMA_STATS block counted every table's rows.
    QTest::newRow("schema statistics")
        << "SELECT COUNT(*) n, SUM(num_rows) r FROM user_tables WHERE last_analyzed IS NOT NULL"
        << "N\tR\n11\t112\n";
    QTest::newRow("materialized views")
        << "SELECT mview_name, rewrite_enabled, build_mode FROM user_mviews ORDER BY 1"
        << "MVIEW_NAME\tREWRITE_ENABLED\tBUILD_MODE\nCAL_MONTH_SALES_MV\tY\tIMMEDIATE\n"
           "FWEEK_PSCAT_SALES_MV\tY\tIMMEDIATE\n";
    QTest::newRow("the materialized views' indexes")
        << "SELECT COUNT(*) n FROM user_indexes WHERE table_name = 'FWEEK_PSCAT_SALES_MV'"
        << "N\n4\n";
    QTest::newRow("dimensions")
        << "SELECT dimension_name FROM user_dimensions ORDER BY 1"
        << "DIMENSION_NAME\nCHANNELS_DIM\nCUSTOMERS_DIM\nPRODUCTS_DIM\nPROMOTIONS_DIM\n"
           "TIMES_DIM\n";
    QTest::newRow("rows of the script")
        << "SELECT (SELECT COUNT(*) FROM channels) || '/' || (SELECT COUNT(*) FROM "
           "countries) || '/' || (SELECT COUNT(*) FROM products) x FROM dual"
        << "X\n5/35/72\n";
    QTest::newRow("constraints enabled without validation")
        << "SELECT status, validated, COUNT(*) n FROM user_constraints WHERE constraint_name IN "
           "('SALES_PRODUCT_FK', "
           "'CHANNELS_PK', 'CUSTOMERS_COUNTRY_FK') GROUP BY status, validated"
        << "STATUS\tVALIDATED\tN\nENABLED\tNOT VALIDATED\t3\n";
    QTest::newRow("the view") << "SELECT COUNT(*) n FROM profits"
                              << "N\n0\n";
    QTest::newRow("a foreign key holds again")
        << "SELECT COUNT(*) n FROM user_constraints WHERE constraint_type = 'R' AND status = 'ENABLED'"
        << "N\n10\n";
}

void TestEngineShCorpus::answersQueries()
{
    QFETCH(QString, query);
    QFETCH(QString, expected);
    const CliResult result = runCli({QStringLiteral("sh/sh@SHDB")}, (query + QStringLiteral(";\n")).toUtf8());
    QVERIFY2(result.err.isEmpty(), qPrintable(result.err));
    QCOMPARE(result.out, expected);
}

QTEST_GUILESS_MAIN(TestEngineShCorpus)
#include "tst_engine_sh_corpus.moc"
