// The table designer's dictionary statements exactly as they reach the database.

#include "dictionary/TableDesignerStatements.h"

#include <QtTest>

using dict::DictStatement;

Q_DECLARE_METATYPE(dict::DictStatement)

class TestTableDesignerStatements : public QObject
{
    Q_OBJECT

private slots:
    void texts_data()
    {
        QTest::addColumn<DictStatement>("built");
        QTest::addColumn<QString>("dba");
        QTest::addColumn<QString>("all");
        const QString s = QStringLiteral("S");
        const QString t = QStringLiteral("O'T");
        const QString where = QStringLiteral("WHERE OWNER = 'S' AND TABLE_NAME = 'O''T' ");
        const auto same = [](const QString &dba) {
            QString all = dba;
            return all.replace(QStringLiteral("DBA_"), QStringLiteral("ALL_"));
        };
        QString text = QStringLiteral(
            "SELECT A.COLUMN_ID, A.COLUMN_NAME, A.DATA_TYPE, A.DATA_LENGTH, NVL(A.DATA_PRECISION, 0) AS "
            "DATA_PRECISION, NVL(A.DATA_SCALE, 0) AS DATA_SCALE, A.NULLABLE, A.DATA_DEFAULT, B.COMMENTS, "
            "A.DATA_TYPE_OWNER, A.DATA_TYPE_MOD, A.CHAR_LENGTH, A.CHAR_USED FROM DBA_TAB_COLUMNS A, "
            "DBA_COL_COMMENTS B WHERE A.OWNER = B.OWNER AND A.TABLE_NAME = B.TABLE_NAME AND A.COLUMN_NAME = "
            "B.COLUMN_NAME AND A.OWNER = 'S' AND A.TABLE_NAME = 'O''T' ORDER BY A.COLUMN_ID ");
        QTest::newRow("columns") << dict::tableColumnDefinitions(s, t) << text << same(text);
        text = QStringLiteral(
            "SELECT A.CONSTRAINT_NAME, A.CONSTRAINT_TYPE, A.STATUS, A.SEARCH_CONDITION, A.DELETE_RULE, "
            "A.DEFERRABLE, A.DEFERRED, A.VALIDATED, A.RELY, B.OWNER, B.TABLE_NAME FROM DBA_CONSTRAINTS A, "
            "DBA_CONSTRAINTS B WHERE A.R_OWNER = B.OWNER (+) AND A.R_CONSTRAINT_NAME = B.CONSTRAINT_NAME (+) "
            "AND A.OWNER = 'S' AND A.TABLE_NAME = 'O''T' AND (A.CONSTRAINT_TYPE = 'U' OR A.CONSTRAINT_TYPE = "
            "'P' OR A.CONSTRAINT_TYPE = 'R') ORDER BY A.CONSTRAINT_NAME ");
        QTest::newRow("key constraints") << dict::tableKeyConstraints(s, t) << text << same(text);
        text = QStringLiteral(
            "SELECT B.COLUMN_NAME, A.R_OWNER, A.R_CONSTRAINT_NAME FROM DBA_CONSTRAINTS A, "
            "DBA_CONS_COLUMNS B WHERE A.OWNER = 'S' AND A.TABLE_NAME = 'O''T' AND "
            "A.CONSTRAINT_NAME = 'FK' AND A.OWNER = B.OWNER (+) AND A.TABLE_NAME = B.TABLE_NAME "
            "(+) AND A.CONSTRAINT_NAME = B.CONSTRAINT_NAME (+) ORDER BY B.POSITION ");
        QTest::newRow("foreign key columns")
            << dict::foreignKeyColumns(s, t, QStringLiteral("FK")) << text << same(text);
        text =
            QStringLiteral("SELECT COLUMN_NAME FROM DBA_CONS_COLUMNS WHERE OWNER = 'R' AND CONSTRAINT_NAME = "
                           "'PK' ORDER BY POSITION ");
        QTest::newRow("referenced key columns")
            << dict::referencedKeyColumns(QStringLiteral("R"), QStringLiteral("PK")) << text << same(text);
        text = QStringLiteral(
            "SELECT A.CLUSTER_OWNER, A.CLUSTER_NAME, B.TAB_COLUMN_NAME, B.CLU_COLUMN_NAME FROM ");
        QTest::newRow("cluster")
            << dict::tableCluster(s, t)
            << text +
                   "DBA_TABLES A, DBA_CLU_COLUMNS B WHERE A.OWNER = 'S' AND A.TABLE_NAME = 'O''T' AND "
                   "A.CLUSTER_OWNER = B.OWNER (+) AND A.TABLE_NAME = B.TABLE_NAME (+) AND A.CLUSTER_NAME = "
                   "B.CLUSTER_NAME (+) "
            << text + "ALL_TABLES A, USER_CLU_COLUMNS B WHERE A.OWNER = 'S' AND A.TABLE_NAME = 'O''T' AND "
                      "A.TABLE_NAME = B.TABLE_NAME (+) AND A.CLUSTER_NAME = B.CLUSTER_NAME (+) ";
        QTest::newRow("tablespaces")
            << dict::designerTablespaces()
            << "SELECT TABLESPACE_NAME FROM DBA_TABLESPACES ORDER BY TABLESPACE_NAME "
            << "SELECT TABLESPACE_NAME FROM USER_TABLESPACES ORDER BY TABLESPACE_NAME ";
        text =
            QStringLiteral("SELECT CLUSTER_NAME FROM DBA_CLUSTERS WHERE OWNER = 'S' ORDER BY CLUSTER_NAME");
        QTest::newRow("cluster names of the load") << dict::clusterNames(s, false) << text << same(text);
        QTest::newRow("cluster names of the list") << dict::clusterNames(s) << text + " " << same(text + " ");
        text = QStringLiteral("SELECT TABLESPACE_NAME, PARTITIONED FROM DBA_TABLES ") + where;
        QTest::newRow("tablespace") << dict::tableTablespace(s, t) << text << same(text);
        text = QStringLiteral("SELECT SCOPE_TABLE_OWNER, SCOPE_TABLE_NAME FROM DBA_REFS ") + where +
               QStringLiteral("AND COLUMN_NAME = 'R' ");
        QTest::newRow("scope") << dict::columnScope(s, t, QStringLiteral("R")) << text << same(text);
        // A name that holds the view prefix is asked as it is in both forms.
        QTest::newRow("a name holding DBA_")
            << dict::constraintNameTaken(s, QStringLiteral("DBA_X"))
            << "SELECT CONSTRAINT_NAME FROM DBA_CONSTRAINTS WHERE OWNER = 'S' AND CONSTRAINT_NAME = 'DBA_X' "
            << "SELECT CONSTRAINT_NAME FROM ALL_CONSTRAINTS WHERE OWNER = 'S' AND CONSTRAINT_NAME = 'DBA_X' ";
    }

    void texts()
    {
        QFETCH(DictStatement, built);
        QTEST(built.dba, "dba");
        QTEST(built.all, "all");
    }
};

QTEST_GUILESS_MAIN(TestTableDesignerStatements)
#include "tst_table_designer_statements.moc"
