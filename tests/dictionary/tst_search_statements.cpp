// The object search's dictionary statements exactly as they reach the database: the
// name lists per kind, the column comparison built from a typed pattern, and the
// column list's statement in both orders of its conditions.

#include "dictionary/SearchStatements.h"

#include <QtTest>

using dict::DictStatement;

// Checks how a search entry becomes SQL, from the condition for one typed pattern up to the whole
// column search and the name lists by kind number. Each row of a _data slot feeds one run of the
// slot of the same name; where a pair is checked, its ALL_ text is derived through allForm(). The
// last test has no rows, because its schema contains DBA_, which that helper would rename. The
// declaration lets the pair be held in a row column.
Q_DECLARE_METATYPE(dict::DictStatement)

namespace {

// Renames each DBA_ in its own copy of the text, quoted values included, so it fits only rows
// whose values do not contain DBA_.
QString allForm(QString dba)
{
    return dba.replace(QStringLiteral("DBA_"), QStringLiteral("ALL_"));
}

// Common head of the column searches. The join to DBA_TABLES limits the result to columns of
// tables, since DBA_TAB_COLUMNS also describes views. The WHERE clause is left to the rows because
// the order of its conditions differs.
const QString kSelect = QStringLiteral(
    "SELECT A.OWNER, A.TABLE_NAME, A.COLUMN_NAME, A.DATA_TYPE, A.DATA_LENGTH, "
    "NVL(A.DATA_PRECISION, 0) AS DATA_PRECISION, NVL(A.DATA_SCALE, 0) AS DATA_SCALE, A.NULLABLE, "
    "A.DATA_DEFAULT FROM DBA_TAB_COLUMNS A, DBA_TABLES B ");
const QString kOrder = QStringLiteral("ORDER BY A.COLUMN_NAME, A.OWNER, A.TABLE_NAME ");

} // namespace

class TestSearchStatements : public QObject
{
    Q_OBJECT

private slots:
    // A typed * or ? is translated to % or _, and a typed % or _ counts as a wildcard as it
    // stands. Any of them selects LIKE, none selects =. With the option off, the column is wrapped
    // in UPPER and the typed text is upper-cased too; changing only one side would lose matches.
    void columnCondition_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<QString>("condition");
        QTest::newRow("star, option off")
            << QStringLiteral("EMP*") << false << QStringLiteral("UPPER(A.COLUMN_NAME) LIKE 'EMP%'");
        QTest::newRow("lower case, option off")
            << QStringLiteral("emp*") << false << QStringLiteral("UPPER(A.COLUMN_NAME) LIKE 'EMP%'");
        // The underscore is passed on unescaped, so LIKE lets it match any one character: emp_id
        // also finds a column named empXid.
        QTest::newRow("underscore, option on")
            << QStringLiteral("emp_id") << true << QStringLiteral("A.COLUMN_NAME LIKE 'emp_id'");
        QTest::newRow("question mark")
            << QStringLiteral("E?P") << true << QStringLiteral("A.COLUMN_NAME LIKE 'E_P'");
        QTest::newRow("no wildcard, option off")
            << QStringLiteral("empno") << false << QStringLiteral("UPPER(A.COLUMN_NAME) = 'EMPNO'");
        QTest::newRow("no wildcard, option on")
            << QStringLiteral("EmpNo") << true << QStringLiteral("A.COLUMN_NAME = 'EmpNo'");
        QTest::newRow("quote doubled")
            << QStringLiteral("O'K") << true << QStringLiteral("A.COLUMN_NAME = 'O''K'");
        // In '''; DROP%' the first quote opens the literal, the next two stand for the typed
        // quote, and the rest is pattern text.
        QTest::newRow("quote with star")
            << QStringLiteral("'; DROP*") << false << QStringLiteral("UPPER(A.COLUMN_NAME) LIKE '''; DROP%'");
        QTest::newRow("percent typed")
            << QStringLiteral("A%B") << true << QStringLiteral("A.COLUMN_NAME LIKE 'A%B'");
        // Leading and trailing blanks belong to the compared name; trimming them would change the
        // condition.
        QTest::newRow("blanks and double-byte")
            << QStringLiteral(" 社員 番号 ") << true << QStringLiteral("A.COLUMN_NAME = ' 社員 番号 '");
    }
    void columnCondition()
    {
        QFETCH(QString, typed);
        QFETCH(bool, caseSensitive);
        QFETCH(QString, condition);
        QCOMPARE(dict::columnNameCondition(typed, caseSensitive), condition);
    }

    // The argument true puts the pattern and owner conditions before the join; leaving it out puts
    // the join first. The dict:: prefix is needed because this class has a slot named columnSearch
    // itself.
    void columnSearch_data()
    {
        QTest::addColumn<DictStatement>("built");
        QTest::addColumn<QString>("dba");
        dict::ColumnSearch s;
        s.pattern = QStringLiteral("EMP*");
        QTest::newRow("first, every schema")
            << dict::columnSearch(s, true)
            << QString(kSelect +
                   QStringLiteral("WHERE UPPER(A.COLUMN_NAME) LIKE 'EMP%' AND A.OWNER = B.OWNER AND "
                                  "A.TABLE_NAME = B.TABLE_NAME ") +
                   kOrder);
        s.owner = QStringLiteral("SCOTT");
        // With the argument true the table name has no effect: IGNORED appears nowhere in the
        // expected text.
        s.table = QStringLiteral("IGNORED");
        QTest::newRow("first, one schema")
            << dict::columnSearch(s, true)
            << QString(kSelect +
                   QStringLiteral("WHERE UPPER(A.COLUMN_NAME) LIKE 'EMP%' AND A.OWNER = 'SCOTT' AND "
                                  "A.OWNER = B.OWNER AND A.TABLE_NAME = B.TABLE_NAME ") +
                   kOrder);
        dict::ColumnSearch n;
        n.pattern = QStringLiteral("ename");
        n.caseSensitive = true;
        QTest::newRow("new, pattern only")
            << dict::columnSearch(n)
            << QString(kSelect +
                   QStringLiteral("WHERE A.OWNER = B.OWNER AND A.TABLE_NAME = B.TABLE_NAME AND "
                                  "A.COLUMN_NAME = 'ename' ") +
                   kOrder);
        // An empty pattern drops the column condition altogether instead of comparing with an
        // empty literal; owner and table then narrow the join by themselves.
        n.pattern.clear();
        n.owner = QStringLiteral("O'S");
        n.table = QStringLiteral("EMP");
        QTest::newRow("new, schema and table without pattern")
            << dict::columnSearch(n)
            << QString(kSelect +
                   QStringLiteral("WHERE A.OWNER = B.OWNER AND A.TABLE_NAME = B.TABLE_NAME AND "
                                  "A.OWNER = 'O''S' AND A.TABLE_NAME = 'EMP' ") +
                   kOrder);
        QTest::newRow("owners") << dict::columnSearchOwners()
                                << QStringLiteral("SELECT DISTINCT OWNER FROM DBA_TABLES ORDER BY OWNER ");
        QTest::newRow("tables of all")
            << dict::columnSearchTables(QString())
            << QStringLiteral("SELECT DISTINCT TABLE_NAME FROM DBA_TABLES ORDER BY TABLE_NAME ");
        QTest::newRow("tables of one")
            << dict::columnSearchTables(QStringLiteral("SCOTT"))
            << QStringLiteral(
                   "SELECT DISTINCT TABLE_NAME FROM DBA_TABLES WHERE OWNER = 'SCOTT' ORDER BY TABLE_NAME ");
    }
    void columnSearch()
    {
        QFETCH(DictStatement, built);
        QFETCH(QString, dba);
        QCOMPARE(built.dba, dba);
        QCOMPARE(built.all, allForm(dba));
    }

    void nameLists_data()
    {
        // The column type must be int to match the number literals streamed below. Kinds 2 and 10
        // read DBA_OBJECTS with a type condition, while the other rows read a more specific view.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("dba");
        QTest::newRow("tables") << 1
                                << QStringLiteral(
                                       "SELECT TABLE_NAME FROM DBA_TABLES WHERE OWNER = 'SCOTT' AND IOT_TYPE "
                                       "IS NULL AND NESTED = 'NO' ORDER BY TABLE_NAME ");
        QTest::newRow("indexes") << 2
                                 << QStringLiteral(
                                        "SELECT OBJECT_NAME FROM DBA_OBJECTS WHERE OWNER = 'SCOTT' AND "
                                        "OBJECT_TYPE = 'INDEX' AND OBJECT_NAME NOT LIKE 'BIN$%' ORDER BY "
                                        "OBJECT_NAME ");
        QTest::newRow("package bodies")
            << 10
            << QStringLiteral(
                   "SELECT OBJECT_NAME FROM DBA_OBJECTS WHERE OWNER = 'SCOTT' AND OBJECT_TYPE = 'PACKAGE "
                   "BODY' AND OBJECT_NAME NOT LIKE 'BIN$%' ORDER BY OBJECT_NAME ");
        QTest::newRow("varrays") << 11
                                 << QStringLiteral(
                                        "SELECT TYPE_NAME FROM DBA_COLL_TYPES WHERE OWNER = 'SCOTT' AND "
                                        "COLL_TYPE = 'VARYING ARRAY' ORDER BY TYPE_NAME ");
        QTest::newRow("nested tables")
            << 12
            << QStringLiteral("SELECT TYPE_NAME FROM DBA_COLL_TYPES WHERE OWNER = 'SCOTT' "
                              "AND COLL_TYPE = 'TABLE' ORDER BY TYPE_NAME ");
        QTest::newRow("object types")
            << 13
            << QStringLiteral("SELECT TYPE_NAME FROM DBA_TYPES WHERE OWNER = 'SCOTT' AND "
                              "TYPECODE = 'OBJECT' ORDER BY TYPE_NAME ");
        // Clusters and links are the two lists in this table without an ORDER BY.
        QTest::newRow("clusters") << 14
                                  << QStringLiteral(
                                         "SELECT CLUSTER_NAME FROM DBA_CLUSTERS WHERE OWNER = 'SCOTT' ");
        QTest::newRow("links") << 15
                               << QStringLiteral("SELECT DB_LINK FROM DBA_DB_LINKS WHERE OWNER = 'SCOTT' ");
    }
    void nameLists()
    {
        QFETCH(int, kind);
        QFETCH(QString, dba);
        const DictStatement built = dict::searchObjectNames(kind, QStringLiteral("SCOTT"));
        QCOMPARE(built.dba, dba);
        QCOMPARE(built.all, allForm(dba));
    }

    // A schema typed into the dialog is a literal, even when it names a DBA_ view.
    void schemaIsALiteral()
    {
        // The typed X' OR 'DBA_ must become 'X'' OR ''DBA_' in both forms. Only the view name may
        // change in the ALL_ form, so renaming DBA_ throughout the finished text would alter the
        // value; the two checks on built.all catch that.
        const DictStatement built = dict::searchObjectNames(4, QStringLiteral("X' OR 'DBA_"));
        QVERIFY(built.dba.contains(QStringLiteral("WHERE OWNER = 'X'' OR ''DBA_' ")));
        QVERIFY(built.all.contains(QStringLiteral("WHERE OWNER = 'X'' OR ''DBA_' ")));
        QVERIFY(built.all.contains(QStringLiteral("FROM ALL_OBJECTS ")));
        // 0 and 16, on either side of the numbers used above, give a default-constructed pair
        // instead of a statement.
        QCOMPARE(dict::searchObjectNames(0, QStringLiteral("SCOTT")), DictStatement());
        QCOMPARE(dict::searchObjectNames(16, QStringLiteral("SCOTT")), DictStatement());
    }
};

QTEST_GUILESS_MAIN(TestSearchStatements)
#include "tst_search_statements.moc"
