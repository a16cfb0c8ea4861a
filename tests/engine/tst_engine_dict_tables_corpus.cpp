// The customer-orders sample schema installed through the command-line client: its
// tables, identity columns, keys, checks, indexes and comments, then its rows.

#include "engine/cli/SqlPlusScript.h"

#include "TestHome.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

using engine::ScriptItem;
using engine::SqlPlusScriptSplitter;

namespace {

QString corpusDir()
{
    return qEnvironmentVariable("QUARNEL_CORPUS_DIR");
}

QString cliPath()
{
    const QString fromEnv = qEnvironmentVariable("QUARNEL_SQL");
    return fromEnv.isEmpty() ? QStringLiteral(QUARNEL_SQL_PATH) : fromEnv;
}

struct CliResult
{
    int exitCode = -1;
    QString out;
    QString err;
};

CliResult runCli(const QStringList &args, const QByteArray &input = {})
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUARNEL_HOME"), testHomePath());
    environment.remove(QStringLiteral("QUARNEL_PASSWORD"));
    process.setProcessEnvironment(environment);
    process.start(cliPath(), args);
    CliResult result;
    if (!process.waitForStarted(10000))
        return result;
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

QString readUtf8(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The errors of a run, each with the script statement it came from.
struct Failure
{
    QString message;
    QString statement;
};

QList<Failure> failuresOf(const QString &err, const QList<ScriptItem> &items)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(ORA-\\d{5}:[^\\n]*)\\nat line (\\d+), column \\d+$"),
        QRegularExpression::MultilineOption);
    QList<Failure> out;
    auto it = pattern.globalMatch(err);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const int line = m.captured(2).toInt();
        QString statement;
        for (const ScriptItem &item : items)
            if (item.kind != ScriptItem::Kind::Command && item.line <= line && line <= item.endLine)
                statement = item.text;
        out.append({m.captured(1), statement});
    }
    return out;
}

// What the engine cannot run yet outside the dictionary of tables: the views' query forms
// (LISTAGG ... ON OVERFLOW, GROUPING SETS, JSON_TABLE), IS JSON, PL/SQL variables, and what
// follows from them (comments on the views missing, order items of the products missing).
bool outsideTheTableDictionary(const Failure &f, const QStringList &missingViews)
{
    const QString text = f.statement.simplified().toUpper();
    if (text.startsWith(QLatin1String("CREATE OR REPLACE VIEW")))
        return true;
    if (f.message.startsWith(QLatin1String("ORA-03001")) &&
        (text.contains(QLatin1String(" IS JSON")) || text.startsWith(QLatin1String("DECLARE"))))
        return true;
    if (f.message.startsWith(QLatin1String("ORA-00942")) && text.startsWith(QLatin1String("COMMENT ON"))) {
        for (const QString &view : missingViews)
            if (text.contains(u' ' + view + u'.') || text.contains(u' ' + view + u' '))
                return true;
    }
    return f.message.startsWith(QLatin1String("ORA-02291")) &&
           f.message.contains(QLatin1String("PRODUCT_ID_FK")) && text.startsWith(QLatin1String("BEGIN"));
}

QString query(const QString &sql)
{
    const CliResult r = runCli({QStringLiteral("co/co@CODB")}, sql.toUtf8() + ";\n");
    return r.err.isEmpty() ? r.out : r.err;
}

} // namespace

class TestEngineDictTablesCorpus : public QObject
{
    Q_OBJECT

private slots:
    void installsCustomerOrders();
    void dictionaryShowsTheSchema_data();
    void dictionaryShowsTheSchema();

private:
    bool m_loaded = false;
};

void TestEngineDictTablesCorpus::installsCustomerOrders()
{
    QVERIFY2(QFileInfo::exists(cliPath()), qPrintable(QStringLiteral("no client at ") + cliPath()));
    if (corpusDir().isEmpty() || !QFileInfo::exists(corpusDir() + QStringLiteral("/db-sample-schemas")))
        QSKIP("the script corpus is missing (QUARNEL_CORPUS_DIR)");
    const CliResult setup =
        runCli({QStringLiteral("system/manager@CODB")}, "CREATE USER co IDENTIFIED BY co;\n"
                                                        "GRANT CONNECT, RESOURCE, CREATE VIEW TO co;\n"
                                                        "ALTER USER co QUOTA UNLIMITED ON USERS;\n");
    QVERIFY2(setup.exitCode == 0 && setup.err.isEmpty(), qPrintable(setup.err));

    const QString folder = corpusDir() + QStringLiteral("/db-sample-schemas/customer_orders/");
    const QStringList missingViews = {QStringLiteral("CUSTOMER_ORDER_PRODUCTS"),
                                      QStringLiteral("STORE_ORDERS"), QStringLiteral("PRODUCT_REVIEWS")};
    QStringList problems;
    QStringList outside;
    for (const QString &name : {QStringLiteral("co_create.sql"), QStringLiteral("co_populate.sql")}) {
        const QString path = folder + name;
        const CliResult run = runCli({QStringLiteral("co/co@CODB"), path});
        QVERIFY2(run.exitCode >= 0, qPrintable(name + QStringLiteral(" did not finish")));
        for (const Failure &f : failuresOf(run.err, SqlPlusScriptSplitter::split(readUtf8(path)))) {
            const QString line = name + QStringLiteral(": ") + f.message + QStringLiteral(" [") +
                                 f.statement.section(u'\n', 0, 0) + u']';
            (outsideTheTableDictionary(f, missingViews) ? outside : problems) << line;
        }
    }
    if (!outside.isEmpty())
        qInfo("%s", qPrintable(QStringLiteral("not yet run by the engine:\n") + outside.join(u'\n')));
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    m_loaded = true;
}

void TestEngineDictTablesCorpus::dictionaryShowsTheSchema_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");

    QTest::newRow("tables") << "SELECT COUNT(*) n FROM user_tables"
                            << "N\n7\n";
    QTest::newRow("constraints by kind")
        << "SELECT constraint_type, COUNT(*) n FROM user_constraints WHERE table_name IN (SELECT table_name "
           "FROM user_tables) GROUP BY constraint_type ORDER BY 1"
        << "CONSTRAINT_TYPE\tN\nC\t29\nP\t7\nR\t9\nU\t4\n";
    QTest::newRow("keys are served by indexes of their names")
        << "SELECT COUNT(*) n FROM user_constraints c JOIN user_indexes i ON i.index_name = c.index_name "
           "WHERE c.constraint_type IN ('P', 'U') AND c.constraint_name = i.index_name"
        << "N\n11\n";
    QTest::newRow("indexes") << "SELECT COUNT(*) n FROM user_indexes"
                             << "N\n18\n";
    QTest::newRow("a composite key's columns")
        << "SELECT column_name, position FROM user_cons_columns WHERE constraint_name = 'ORDER_ITEMS_PK' "
           "ORDER BY position"
        << "COLUMN_NAME\tPOSITION\nORDER_ID\t1\nLINE_ITEM_ID\t2\n";
    QTest::newRow("identity columns")
        << "SELECT table_name, nullable, CASE WHEN data_default LIKE '\"CO\".\"ISEQ$$%' THEN 'seq' END d "
           "FROM user_tab_columns WHERE column_id = 1 AND table_name <> 'ORDER_ITEMS' AND table_name IN "
           "(SELECT table_name FROM user_tables) ORDER BY 1"
        << "TABLE_NAME\tNULLABLE\tD\nCUSTOMERS\tN\tseq\nINVENTORY\tN\tseq\nORDERS\tN\tseq\nPRODUCTS\tN\tseq\n"
           "SHIPMENTS\tN\tseq\nSTORES\tN\tseq\n";
    QTest::newRow("table comments") << "SELECT comments FROM user_tab_comments WHERE table_name = 'CUSTOMERS'"
                                    << "COMMENTS\nDetails of the people placing orders\n";
    QTest::newRow("column comments")
        << "SELECT COUNT(*) n FROM user_col_comments WHERE comments IS NOT NULL AND table_name IN "
           "(SELECT table_name FROM user_tables)"
        << "N\n43\n";
    QTest::newRow("rows") << "SELECT (SELECT COUNT(*) FROM customers) c, (SELECT COUNT(*) FROM stores) s, "
                             "(SELECT COUNT(*) FROM orders) o, (SELECT COUNT(*) FROM shipments) sh FROM dual"
                          << "C\tS\tO\tSH\n392\t23\t1950\t1892\n";
    QTest::newRow("identity goes on past the loaded rows")
        << "INSERT INTO stores (store_name, web_address) VALUES ('New', 'x');\n"
           "SELECT store_id FROM stores WHERE store_name = 'New';\nROLLBACK"
        << "STORE_ID\n24\n";
}

void TestEngineDictTablesCorpus::dictionaryShowsTheSchema()
{
    if (!m_loaded)
        QSKIP("the schema did not install");
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    QCOMPARE(query(sql), expected);
}

QTEST_GUILESS_MAIN(TestEngineDictTablesCorpus)
#include "tst_engine_dict_tables_corpus.moc"
