// The customer-orders sample schema installed through the command-line client without any
// ORA- error: its tables, identity columns, keys, checks, indexes, views and comments, then its
// rows, and what its views show.

#include "cli/SqlPlusScript.h"

#include "EngineTestSupport.h"
#include "TestHome.h"

#include <QRegularExpression>
#include <QtTest>

using engine::ScriptItem;
using engine::SqlPlusScriptSplitter;
using enginetest::cliPath;
using enginetest::CliResult;
using enginetest::runCli;

namespace {

QString corpusDir()
{
    return qEnvironmentVariable("QUARNEL_CORPUS_DIR");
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
    QStringList problems;
    for (const QString &name : {QStringLiteral("co_create.sql"), QStringLiteral("co_populate.sql")}) {
        const QString path = folder + name;
        const CliResult run = runCli({QStringLiteral("co/co@CODB"), path});
        QVERIFY2(run.exitCode >= 0, qPrintable(name + QStringLiteral(" did not finish")));
        for (const Failure &f : failuresOf(run.err, SqlPlusScriptSplitter::split(readUtf8(path))))
            problems << name + QStringLiteral(": ") + f.message + QStringLiteral(" [") +
                            f.statement.section(u'\n', 0, 0) + u']';
        // Any ORA- error at all fails the install, also one the pattern above does not place.
        if (problems.isEmpty() && run.err.contains(QLatin1String("ORA-")))
            problems << name + QStringLiteral(": ") + run.err;
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    m_loaded = true;
}

void TestEngineDictTablesCorpus::dictionaryShowsTheSchema_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");

    // First, before a query compiles a view again: the constraints co_create.sql adds and
    // enables after making its views change no column they read.
    QTest::newRow("the views stay valid")
        << "SELECT status, COUNT(*) n FROM user_objects WHERE object_type = 'VIEW' GROUP BY status"
        << "STATUS\tN\nVALID\t4\n";
    QTest::newRow("tables") << "SELECT COUNT(*) n FROM user_tables"
                            << "N\n7\n";
    QTest::newRow("constraints by kind")
        << "SELECT constraint_type, COUNT(*) n FROM user_constraints WHERE table_name IN (SELECT table_name "
           "FROM user_tables) GROUP BY constraint_type ORDER BY 1"
        << "CONSTRAINT_TYPE\tN\nC\t30\nP\t7\nR\t9\nU\t4\n";
    QTest::newRow("keys are served by indexes of their names")
        << "SELECT COUNT(*) n FROM user_constraints c JOIN user_indexes i ON i.index_name = c.index_name "
           "WHERE c.constraint_type IN ('P', 'U') AND c.constraint_name = i.index_name"
        << "N\n11\n";
    // 18 of the schema and the LOB indexes of its three LOB columns.
    QTest::newRow("indexes") << "SELECT COUNT(*) n FROM user_indexes"
                             << "N\n21\n";
    QTest::newRow("LOB indexes")
        << "SELECT l.table_name, l.column_name FROM user_lobs l JOIN user_indexes i ON i.index_name = "
           "l.index_name AND i.index_type = 'LOB' ORDER BY 1, 2"
        << "TABLE_NAME\tCOLUMN_NAME\nPRODUCTS\tPRODUCT_DETAILS\nPRODUCTS\tPRODUCT_IMAGE\nSTORES\tLOGO\n";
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
    QTest::newRow("rows of the products and what names them")
        << "SELECT (SELECT COUNT(*) FROM products) p, (SELECT COUNT(*) FROM order_items) oi, "
           "(SELECT COUNT(*) FROM inventory) inv, (SELECT COUNT(*) FROM products WHERE product_details IS "
           "JSON) j "
           "FROM dual"
        << "P\tOI\tINV\tJ\n46\t3914\t566\t46\n";
    QTest::newRow("the views and their comments")
        << "SELECT COUNT(*) n FROM user_tab_comments WHERE table_type = 'VIEW' AND comments IS NOT NULL"
        << "N\n4\n";
    // One row per review; the products without reviews keep one row with no rating (NESTED PATH
    // joins as an outer join).
    QTest::newRow("product reviews")
        << "SELECT COUNT(*) n, COUNT(rating) r, COUNT(DISTINCT product_name) p FROM product_reviews"
        << "N\tR\tP\n266\t261\t46\n";
    QTest::newRow("a product's reviews and their average")
        << "SELECT rating, avg_rating, SUBSTR(review, 1, 10) r FROM product_reviews "
           "WHERE product_name = 'Boy''s Sweater (Green)' ORDER BY rating"
        << "RATING\tAVG_RATING\tR\n2\t3.5\tUllamco ad\n5\t3.5\tSunt ad pr\n";
    QTest::newRow("store orders: the totals agree at every level")
        << "SELECT total, COUNT(*) n, SUM(order_count) oc, SUM(total_sales) ts FROM store_orders GROUP BY "
           "total "
           "ORDER BY 1"
        << "TOTAL\tN\tOC\tTS\nGRAND TOTAL\t1\t1950\t308598.53\nSTATUS TOTAL\t3\t1950\t308598.53\n"
           "STORE TOTAL\t23\t1950\t308598.53\n\t33\t1950\t308598.53\n";
    QTest::newRow("store orders: one store's total")
        << "SELECT store_name, order_status, order_count, total_sales FROM store_orders "
           "WHERE store_name = 'Online' AND total = 'STORE TOTAL'"
        << "STORE_NAME\tORDER_STATUS\tORDER_COUNT\tTOTAL_SALES\nOnline\t\t1353\t217354.64\n";
    QTest::newRow("customer order products: items in line order")
        << "SELECT order_id, order_total, items FROM customer_order_products WHERE order_id IN (1, 2) ORDER "
           "BY 1"
        << "ORDER_ID\tORDER_TOTAL\tITEMS\n1\t209.38\tBoy's Pyjamas (Grey), Boy's Shorts (Blue)\n"
           "2\t54.23\tWomen's Dress (Black), Women's Jacket (Blue)\n";
    QTest::newRow("product orders")
        << "SELECT COUNT(*) n, SUM(order_count) c, SUM(total_sales) s FROM product_orders"
        << "N\tC\tS\n109\t3914\t308598.53\n";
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
