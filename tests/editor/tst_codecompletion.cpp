// The text rules of code completion: the typed name, the dictionary statements,
// the alias search, the entry texts and what they insert, the popup's search.

#include "editor/CodeCompletion.h"

#include <QTest>

using namespace CodeCompletion;

Q_DECLARE_METATYPE(CodeCompletion::Options)

namespace {
Options defaults()
{
    return Options();
}

Options only(std::initializer_list<int> kinds)
{
    Options o;
    for (bool &k : o.kinds)
        k = false;
    for (int k : kinds)
        o.kinds[k - 1] = true;
    return o;
}
} // namespace

class TestCodeCompletion : public QObject
{
    Q_OBJECT

private slots:
    void qualifier_data()
    {
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("qualifier");
        QTest::addColumn<QString>("normalized");
        QTest::addColumn<QString>("owner");
        QTest::newRow("after (") << "SELECT COUNT(emp"
                                 << "emp"
                                 << "EMP"
                                 << "";
        QTest::newRow("after a dot") << "SELECT scott.emp"
                                     << "emp"
                                     << "EMP"
                                     << "SCOTT";
        QTest::newRow("trailing blank") << "SELECT emp "
                                        << ""
                                        << ""
                                        << "";
        QTest::newRow("trailing tab") << "SELECT emp\t"
                                      << ""
                                      << ""
                                      << "";
        QTest::newRow("line break") << "SELECT emp\r\n"
                                    << ""
                                    << ""
                                    << "";
        QTest::newRow("after a dot itself") << "SELECT scott."
                                            << ""
                                            << ""
                                            << "";
        QTest::newRow("start of text") << ""
                                       << ""
                                       << ""
                                       << "";
        QTest::newRow("whole text") << "abc"
                                    << "abc"
                                    << "ABC"
                                    << "";
        QTest::newRow("double quoted") << "FROM \"Scott\""
                                       << "\"Scott\""
                                       << "Scott"
                                       << "";
        QTest::newRow("single quoted") << "FROM 'Emp'"
                                       << "'Emp'"
                                       << "Emp"
                                       << "";
        QTest::newRow("quoted owner") << "FROM \"Sc\".\"Emp\""
                                      << "\"Emp\""
                                      << "Emp"
                                      << "Sc";
        QTest::newRow("owner after (") << "(hr.dept"
                                       << "dept"
                                       << "DEPT"
                                       << "HR";
        QTest::newRow("double byte") << "FROM 社員"
                                     << "社員"
                                     << "社員"
                                     << "";
    }
    void qualifier()
    {
        QFETCH(QString, head);
        QFETCH(QString, qualifier);
        QFETCH(QString, normalized);
        QFETCH(QString, owner);
        QCOMPARE(qualifierBefore(head), qualifier);
        QCOMPARE(normalizeName(qualifierBefore(head)), normalized);
        QCOMPARE(ownerBefore(head), owner);
    }

    void objectStatement_data()
    {
        QTest::addColumn<Options>("options");
        QTest::addColumn<bool>("dba");
        QTest::addColumn<QString>("sql");
        QTest::newRow("defaults")
            << defaults() << true
            << "SELECT OBJECT_NAME, OBJECT_TYPE FROM DBA_OBJECTS WHERE OWNER = 'ABC' AND "
               "(OBJECT_TYPE = 'TABLE' OR OBJECT_TYPE = 'SEQUENCE' OR OBJECT_TYPE = 'VIEW' ) "
               "AND OBJECT_NAME NOT LIKE 'BIN$%' ORDER BY OBJECT_NAME, OBJECT_TYPE ";
        QTest::newRow("defaults on ALL")
            << defaults() << false
            << "SELECT OBJECT_NAME, OBJECT_TYPE FROM ALL_OBJECTS WHERE OWNER = 'ABC' AND "
               "(OBJECT_TYPE = 'TABLE' OR OBJECT_TYPE = 'SEQUENCE' OR OBJECT_TYPE = "
               "'VIEW' ) ORDER BY OBJECT_NAME, OBJECT_TYPE ";
        Options sorted = only({10});
        sorted.objectsByKind = true;
        QTest::newRow("package body, by kind")
            << sorted << true
            << "SELECT OBJECT_NAME, OBJECT_TYPE FROM DBA_OBJECTS WHERE OWNER = 'ABC' AND (OBJECT_TYPE = "
               "'PACKAGE "
               "BODY' ) AND OBJECT_NAME NOT LIKE 'BIN$%' ORDER BY OBJECT_TYPE, OBJECT_NAME ";
        QTest::newRow("types alone")
            << only({11, 12, 13}) << true
            << "SELECT TYPE_NAME AS OBJECT_NAME, 'varray' AS OBJECT_TYPE FROM DBA_COLL_TYPES "
               "WHERE OWNER = 'ABC' AND COLL_TYPE = 'VARYING ARRAY' UNION SELECT TYPE_NAME "
               "AS OBJECT_NAME, 'nested table' AS OBJECT_TYPE FROM DBA_COLL_TYPES WHERE "
               "OWNER = 'ABC' AND COLL_TYPE = 'TABLE' UNION SELECT TYPE_NAME AS "
               "OBJECT_NAME, 'object type' AS OBJECT_TYPE FROM DBA_TYPES WHERE OWNER = 'ABC' "
               "AND TYPECODE = 'OBJECT' ORDER BY OBJECT_NAME, OBJECT_TYPE ";
        QTest::newRow("table and object type on ALL")
            << only({1, 13}) << false
            << "SELECT OBJECT_NAME, OBJECT_TYPE FROM ALL_OBJECTS WHERE OWNER = 'ABC' AND (OBJECT_TYPE = "
               "'TABLE' ) "
               "UNION SELECT TYPE_NAME AS OBJECT_NAME, 'object type' AS OBJECT_TYPE FROM ALL_TYPES WHERE "
               "OWNER = "
               "'ABC' AND TYPECODE = 'OBJECT' ORDER BY OBJECT_NAME, OBJECT_TYPE ";
    }
    void objectStatement()
    {
        QFETCH(Options, options);
        QFETCH(bool, dba);
        QFETCH(QString, sql);
        QCOMPARE(objectListSql(QStringLiteral("ABC"), options, dba), sql);
    }

    void objectStatementQuotesTheSchema()
    {
        QVERIFY(objectListSql(QStringLiteral("O'X"), defaults(), true)
                    .contains(QLatin1String("OWNER = 'O''X' ")));
    }

    void queriesObjects_data()
    {
        QTest::addColumn<Options>("options");
        QTest::addColumn<bool>("typesAlone");
        QTest::addColumn<bool>("queries");
        QTest::newRow("defaults") << defaults() << false << true;
        QTest::newRow("types, all kinds editor") << only({11}) << true << true;
        QTest::newRow("types, package editor") << only({12, 13}) << false << false;
        QTest::newRow("nothing chosen") << only({}) << true << false;
    }
    void queriesObjects()
    {
        QFETCH(Options, options);
        QFETCH(bool, typesAlone);
        QFETCH(bool, queries);
        QCOMPARE(CodeCompletion::queriesObjects(options, typesAlone), queries);
    }

    void columnStatements()
    {
        const QList<TableName> one{{QStringLiteral("SCOTT"), QStringLiteral("EMP")}};
        const QList<TableName> two{{QStringLiteral("SCOTT"), QStringLiteral("EMP")},
                                   {QStringLiteral("HR"), QStringLiteral("O'K")}};
        QCOMPARE(tableTestSql(one.first(), true),
                 QStringLiteral(
                     "SELECT OBJECT_NAME FROM DBA_OBJECTS WHERE (OBJECT_TYPE = 'TABLE' OR OBJECT_TYPE = "
                     "'VIEW') AND OBJECT_NAME = 'EMP' AND OWNER = 'SCOTT' "));
        QCOMPARE(tableTestSql(TableName{QString(), QStringLiteral("EMP")}, false),
                 QStringLiteral(
                     "SELECT OBJECT_NAME FROM ALL_OBJECTS WHERE (OBJECT_TYPE = 'TABLE' OR OBJECT_TYPE = "
                     "'VIEW') AND OBJECT_NAME = 'EMP' "));
        QCOMPARE(kindTestSql(two, true),
                 QStringLiteral(
                     "SELECT DISTINCT OBJECT_TYPE FROM DBA_OBJECTS WHERE (OBJECT_TYPE = 'TABLE' OR "
                     "OBJECT_TYPE = 'VIEW') AND (OBJECT_NAME = 'EMP' AND OWNER = 'SCOTT' OR OBJECT_NAME "
                     "= 'O''K' AND OWNER = 'HR') "));
        QCOMPARE(kindTestSql(one, false).left(45),
                 QStringLiteral("SELECT DISTINCT OBJECT_TYPE FROM ALL_OBJECTS "));
        Options byName;
        byName.columnsByName = true;
        QCOMPARE(
            columnListSql(one, defaults(), true),
            QStringLiteral("SELECT DISTINCT COLUMN_NAME, COLUMN_ID, DATA_TYPE FROM DBA_TAB_COLUMNS WHERE "
                           "(TABLE_NAME = 'EMP' AND OWNER = 'SCOTT') ORDER BY COLUMN_ID, COLUMN_NAME "));
        QCOMPARE(
            columnListSql(two, byName, false),
            QStringLiteral("SELECT DISTINCT COLUMN_NAME, COLUMN_ID, DATA_TYPE FROM ALL_TAB_COLUMNS WHERE "
                           "(TABLE_NAME = 'EMP' AND OWNER = 'SCOTT' OR TABLE_NAME = 'O''K' AND OWNER = 'HR') "
                           "ORDER BY COLUMN_NAME, COLUMN_ID "));
        QCOMPARE(publicSynonymSql(QStringLiteral("EMP"), true),
                 QStringLiteral("SELECT TABLE_OWNER, TABLE_NAME FROM DBA_SYNONYMS WHERE OWNER = 'PUBLIC' AND "
                                "SYNONYM_NAME = 'EMP' "));
    }

    void aliases_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("alias");
        QTest::addColumn<QStringList>("tables"); // owner.name, "." alone for none
        QTest::newRow("owner written") << "SELECT E. FROM SCOTT.EMP E"
                                       << "E" << QStringList{"SCOTT.EMP"};
        QTest::newRow("no owner") << "SELECT E.ENAME FROM EMP E WHERE"
                                  << "E" << QStringList{".EMP"};
        QTest::newRow("second of a list") << "SELECT D. FROM EMP E, DEPT D"
                                          << "D" << QStringList{".DEPT"};
        QTest::newRow("before a comma") << "SELECT * FROM EMP E, DEPT D"
                                        << "E" << QStringList{".EMP"};
        QTest::newRow("before ;") << "SELECT * FROM EMP E;"
                                  << "E" << QStringList{".EMP"};
        QTest::newRow("end of line") << "SELECT *\r\nFROM EMP E\r\nWHERE E."
                                     << "E" << QStringList{".EMP"};
        QTest::newRow("end of line, LF") << "SELECT *\nFROM EMP E\nWHERE E."
                                         << "E" << QStringList{".EMP"};
        QTest::newRow("start of line") << "SELECT * FROM EMP\r\nE WHERE"
                                       << "E" << QStringList{};
        QTest::newRow("lower case") << "select * from emp e where"
                                    << "E" << QStringList{};
        QTest::newRow("two statements")
            << "SELECT * FROM EMP X\r\nWHERE 1 = 1;\r\nSELECT * FROM HR.DEPT X WHERE X."
            << "X" << QStringList{".EMP", "HR.DEPT"};
        QTest::newRow("blank before") << "SELECT *  X WHERE"
                                      << "X" << QStringList{"."};
        QTest::newRow("quoted owner") << "FROM \"Hr\".EMP E"
                                      << "E" << QStringList{"Hr.EMP"};
        QTest::newRow("none") << "SELECT 1 FROM DUAL"
                              << "E" << QStringList{};
    }
    void aliases()
    {
        QFETCH(QString, text);
        QFETCH(QString, alias);
        QFETCH(QStringList, tables);
        QStringList got;
        for (const TableName &t : aliasTables(text, alias))
            got << t.owner + u'.' + t.name;
        QCOMPARE(got, tables);
    }

    void entries_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("column");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("dataType");
        QTest::newRow("table") << objectEntry("TABLE", "EMP") << false << "EMP"
                               << "EMP"
                               << "<table>"
                               << "";
        QTest::newRow("package body") << objectEntry("PACKAGE BODY", "PKG") << false << "PKG"
                                      << "PKG"
                                      << "<package body>"
                                      << "";
        QTest::newRow("lower-case table") << objectEntry("TABLE", "emp") << false << "emp"
                                          << "\"emp\""
                                          << "<table>"
                                          << "";
        QTest::newRow("column") << columnEntry("KANRI_NO", "NUMBER") << true << "KANRI_NO"
                                << "KANRI_NO"
                                << "field"
                                << "number";
        QTest::newRow("reserved word") << columnEntry("DATE", "DATE") << true << "DATE"
                                       << "\"DATE\""
                                       << "field"
                                       << "date";
        QTest::newRow("double byte") << columnEntry("社員番号", "VARCHAR2") << true << "社員番号"
                                     << "\"社員番号\""
                                     << "field"
                                     << "varchar2";
    }
    void entries()
    {
        QFETCH(QString, entry);
        QFETCH(bool, column);
        QFETCH(QString, name);
        QFETCH(QString, insert);
        QFETCH(QString, kind);
        QFETCH(QString, dataType);
        QCOMPARE(isColumnEntry(entry), column);
        QCOMPARE(entryName(entry), name);
        QCOMPARE(insertText(entry), insert);
        const EntryParts parts = entryParts(entry);
        QCOMPARE(parts.kind, kind);
        QCOMPARE(parts.name, name);
        QCOMPARE(parts.dataType, dataType);
    }

    void entryTextsAreExact()
    {
        const QString head =
            QStringLiteral("{\\rtf{\\colortbl\\red0\\green0\\blue0;\\red0\\green128\\blue128;} \\cf1 ");
        QCOMPARE(head.size(), 64);
        QCOMPARE(objectEntry(QStringLiteral("VIEW"), QStringLiteral("EMPV")),
                 head + QStringLiteral("<view> \\cf0 | EMPV }"));
        QCOMPARE(columnEntry(QStringLiteral("ENAME"), QStringLiteral("VARCHAR2")),
                 head + QStringLiteral(
                            "field \\cf0 | ENAME | \\rtf{\\colortbl\\red0\\green0\\blue0;\\red0\\green128"
                            "\\blue128;} \\cf1 varchar2 \\cf0}"));
    }

    void incrementalMatch_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("index");
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("lower case") << "em" << 2;
        QTest::newRow("whole name") << "ename" << 1;
        QTest::newRow("kind never matches") << "field" << -1;
        QTest::newRow("type never matches") << "num" << -1;
        QTest::newRow("no match") << "x" << -1;
        QTest::newRow("longer than name") << "ENAMES" << -1;
    }
    void incrementalMatch()
    {
        QFETCH(QString, typed);
        QFETCH(int, index);
        const QStringList list{columnEntry("DEPTNO", "NUMBER"), columnEntry("ENAME", "VARCHAR2"),
                               columnEntry("EMPNO", "NUMBER"), QStringLiteral("no bar here")};
        QCOMPARE(findEntry(list, typed), index);
    }
};

QTEST_GUILESS_MAIN(TestCodeCompletion)
#include "tst_codecompletion.moc"
