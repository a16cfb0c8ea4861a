// The object source blocks from dictionary values, without a database: each kind's
// text joined into the script as the window joins it, compared byte for byte.

#include "core/ObjectKinds.h"
#include "tools/ObjectSourceBlocks.h"

#include <QTest>

using namespace objsrc;

namespace {

const QString S = QStringLiteral("SCOTT");

// The script of one statement block.
QString statementScript(const QString &text)
{
    QString script;
    appendSourceBlock(script, SourceBlock{BlockForm::Statement, text, {}});
    return script;
}

QString sourceLinesScript(const QStringList &lines)
{
    QString script;
    appendSourceBlock(script, SourceBlock{BlockForm::SourceLines, QString(), lines});
    return script;
}

IndexSourceRow indexRow(const QString &type, const QString &uniqueness = QStringLiteral("NONUNIQUE"),
                        const QString &partitioned = QStringLiteral("NO"),
                        const QString &tablespace = QStringLiteral("USERS"),
                        const QString &table = QStringLiteral("EMP"))
{
    return IndexSourceRow{tablespace, S, table, type, uniqueness, partitioned};
}

SequenceSourceRow sequenceRow(const QString &increment, const QString &min, const QString &max,
                              const QString &cache = QStringLiteral("20"),
                              const QString &cycle = QStringLiteral("N"),
                              const QString &order = QStringLiteral("N"))
{
    return SequenceSourceRow{min, max, increment, cycle, order, cache};
}

// The stored lines of a unit as DBA_SOURCE hands them over, one TEXT per row.
QStringList storedLines(const QStringList &texts)
{
    QStringList lines;
    for (const QString &text : texts)
        appendStoredSourceLines(lines, text);
    return lines;
}

} // namespace

Q_DECLARE_METATYPE(objsrc::SourceBlock)
Q_DECLARE_METATYPE(std::optional<objsrc::IndexSourceRow>)
Q_DECLARE_METATYPE(std::optional<objsrc::SequenceSourceRow>)
Q_DECLARE_METATYPE(std::optional<objsrc::SynonymSourceRow>)
Q_DECLARE_METATYPE(std::optional<objsrc::DbLinkSourceRow>)

class TestObjectSourceBlocks : public QObject
{
    Q_OBJECT

private slots:
    // Each kind of the list gets its text either here or from its designer, not both.
    void everyKindOfTheList()
    {
        for (int k = 0; k < objkind::kObjectKindCount; ++k)
            for (const QString &kind : objkind::treeKinds(objkind::kindAt(k))) {
                const DesignerSource *source = designerSource(kind);
                QVERIFY2(hasSourceBlock(kind) != (source != nullptr), qPrintable(kind));
                if (source)
                    QCOMPARE(source->designer, objkind::kindAt(k));
            }
    }

    void kinds()
    {
        for (const char *kind : {"INDEX", "SEQUENCE", "SYNONYM", "DB LINK", "VIEW", "FUNCTION", "PROCEDURE",
                                 "PACKAGE", "PACKAGE BODY"})
            QVERIFY2(hasSourceBlock(QLatin1String(kind)), kind);
        for (const char *kind : {"TABLE", "TRIGGER", "CLUSTER", "index", "", "PACKAGE  BODY"})
            QVERIFY2(!hasSourceBlock(QLatin1String(kind)), kind);
    }

    void joining_data()
    {
        QTest::addColumn<QList<SourceBlock>>("blocks");
        QTest::addColumn<QString>("script");
        const SourceBlock statementA{BlockForm::Statement, QStringLiteral(" \r\nCREATE A \r\n"), {}};
        const SourceBlock statementB{BlockForm::Statement, QStringLiteral("CREATE B \r\n X "), {}};
        const SourceBlock code{BlockForm::Code, QStringLiteral("\tTYPE T IS END;\r\n\r\n"), {}};
        const SourceBlock unit1{
            BlockForm::SourceLines, QString(), {QStringLiteral("CREATE P1 IS"), QString()}};
        const SourceBlock unit2{BlockForm::SourceLines, QString(), {QStringLiteral("CREATE P2 IS")}};
        QTest::newRow("statement trimmed, then ; and /")
            << QList<SourceBlock>{statementA} << "CREATE A;\r\n/";
        QTest::newRow("code block trimmed, no ;") << QList<SourceBlock>{code} << "TYPE T IS END;\r\n/";
        QTest::newRow("source lines as they are, empty ones too")
            << QList<SourceBlock>{unit1} << "CREATE P1 IS\r\n\r\n/";
        QTest::newRow("two empty lines between blocks, none at the end")
            << QList<SourceBlock>{statementA, statementB}
            << "CREATE A;\r\n/\r\n\r\n\r\nCREATE B \r\n X;\r\n/";
        QTest::newRow("two units") << QList<SourceBlock>{unit2, unit2}
                                   << "CREATE P2 IS\r\n/\r\n\r\n\r\nCREATE P2 IS\r\n/";
        QTest::newRow("every form")
            << QList<SourceBlock>{unit2, code, statementB}
            << "CREATE P2 IS\r\n/\r\n\r\n\r\nTYPE T IS END;\r\n/\r\n\r\n\r\nCREATE B \r\n X;\r\n/";
    }

    void joining()
    {
        QFETCH(QList<SourceBlock>, blocks);
        QFETCH(QString, script);
        QString joined;
        for (const SourceBlock &block : blocks)
            appendSourceBlock(joined, block);
        QCOMPARE(joined, script);
    }

    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("strict");
        QTest::addColumn<QString>("lenient");
        QTest::newRow("plain") << "EMP_1$#"
                               << "EMP_1$#"
                               << "EMP_1$#";
        QTest::newRow("lower case") << "emp"
                                    << "\"emp\""
                                    << "\"emp\"";
        QTest::newRow("link name") << "REMOTE.WORLD@HR"
                                   << "\"REMOTE.WORLD@HR\""
                                   << "REMOTE.WORLD@HR";
        QTest::newRow("reserved word") << "SELECT"
                                       << "\"SELECT\""
                                       << "\"SELECT\"";
        QTest::newRow("multi-byte") << "社員"
                                    << "\"社員\""
                                    << "\"社員\"";
        QTest::newRow("quote inside is doubled") << "A\"B"
                                                 << "\"A\"\"B\""
                                                 << "\"A\"\"B\"";
    }

    void names()
    {
        QFETCH(QString, name);
        QFETCH(QString, strict);
        QFETCH(QString, lenient);
        QCOMPARE(sourceName(name), strict);
        QCOMPARE(sourceLinkName(name), lenient);
    }

    void index_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<std::optional<IndexSourceRow>>("row");
        QTest::addColumn<QString>("script");
        QTest::newRow("unique PK_EMP")
            << "PK_EMP" << QStringList{"EMPNO"} << std::optional(indexRow("NORMAL", "UNIQUE"))
            << "CREATE UNIQUE INDEX SCOTT.PK_EMP \r\nON SCOTT.EMP(EMPNO) \r\n TABLESPACE "
               "USERS;\r\n/";
        QTest::newRow("bitmap on its own line")
            << "B_IX" << QStringList{"DEPTNO"} << std::optional(indexRow("BITMAP"))
            << "CREATE BITMAP \r\nINDEX SCOTT.B_IX \r\nON SCOTT.EMP(DEPTNO) "
               "\r\n TABLESPACE USERS;\r\n/";
        QTest::newRow("unique bitmap")
            << "B_IX" << QStringList{"DEPTNO"} << std::optional(indexRow("BITMAP", "UNIQUE"))
            << "CREATE UNIQUE BITMAP \r\nINDEX SCOTT.B_IX \r\nON SCOTT.EMP(DEPTNO) \r\n "
               "TABLESPACE USERS;\r\n/";
        QTest::newRow("partitioned: no tablespace")
            << "P_IX" << QStringList{"HIREDATE"} << std::optional(indexRow("NORMAL", "NONUNIQUE", "YES"))
            << "CREATE INDEX SCOTT.P_IX \r\nON SCOTT.EMP(HIREDATE);\r\n/";
        QTest::newRow("reverse key")
            << "R_IX" << QStringList{"EMPNO"} << std::optional(indexRow("NORMAL/REV"))
            << "CREATE INDEX SCOTT.R_IX \r\nON SCOTT.EMP(EMPNO) \r\n TABLESPACE USERS "
               "REVERSE;\r\n/";
        QTest::newRow("three columns, one lower case")
            << "C_IX" << QStringList{"DEPTNO", "ename", "JOB"} << std::optional(indexRow("NORMAL"))
            << "CREATE INDEX SCOTT.C_IX \r\nON SCOTT.EMP(DEPTNO, \"ename\", JOB) \r\n TABLESPACE USERS;\r\n/";
        QTest::newRow("cluster index: no column list")
            << "CL_IX" << QStringList{"DEPTNO"}
            << std::optional(indexRow("CLUSTER", "NONUNIQUE", "NO", "USERS", "EMP_DEPT"))
            << "CREATE INDEX SCOTT.CL_IX \r\nON CLUSTER SCOTT.EMP_DEPT\r\n TABLESPACE USERS;\r\n/";
        QTest::newRow("temporary table: no tablespace clause")
            << "T_IX" << QStringList{"N"}
            << std::optional(indexRow("NORMAL", "NONUNIQUE", "NO", QString(), "TMP"))
            << "CREATE INDEX SCOTT.T_IX \r\nON SCOTT.TMP(N);\r\n/";
        QTest::newRow("quoted index, table and tablespace")
            << "ix" << QStringList{"A"} << std::optional(indexRow("NORMAL", "NONUNIQUE", "NO", "data", "t"))
            << "CREATE INDEX SCOTT.\"ix\" \r\nON SCOTT.\"t\"(A) \r\n TABLESPACE \"data\";\r\n/";
        QTest::newRow("gone: head alone")
            << "GONE" << QStringList() << std::optional<IndexSourceRow>() << "CREATE INDEX SCOTT.GONE;\r\n/";
    }

    void index()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, columns);
        QFETCH(std::optional<IndexSourceRow>, row);
        QFETCH(QString, script);
        QCOMPARE(statementScript(indexSourceText(S, name, columns, row)), script);
    }

    void sequence_data()
    {
        QTest::addColumn<std::optional<SequenceSourceRow>>("row");
        QTest::addColumn<QString>("script");
        const QString head = QStringLiteral("CREATE SEQUENCE SCOTT.S1 \r\n");
        QTest::newRow("ascending") << std::optional(sequenceRow("1", "1", "1000"))
                                   << head + "INCREMENT BY 1 MINVALUE 1 MAXVALUE 1000 \r\n"
                                             "START WITH 1 NOCYCLE CACHE 20 NOORDER;\r\n/";
        QTest::newRow("descending starts at its maximum, 26-digit minimum")
            << std::optional(sequenceRow("-5", "-99999999999999999999999999", "-1"))
            << head + "INCREMENT BY -5 MINVALUE -99999999999999999999999999 MAXVALUE -1 \r\n"
                      "START WITH -1 NOCYCLE CACHE 20 NOORDER;\r\n/";
        QTest::newRow("28-digit maximum kept whole")
            << std::optional(sequenceRow("1", "1", "9999999999999999999999999999"))
            << head + "INCREMENT BY 1 MINVALUE 1 MAXVALUE 9999999999999999999999999999 \r\n"
                      "START WITH 1 NOCYCLE CACHE 20 NOORDER;\r\n/";
        QTest::newRow("descending from a 28-digit bound")
            << std::optional(
                   sequenceRow("-5", "-9999999999999999999999999999", "9999999999999999999999999999"))
            << head + "INCREMENT BY -5 MINVALUE -9999999999999999999999999999 MAXVALUE "
                      "9999999999999999999999999999 \r\nSTART WITH 9999999999999999999999999999 NOCYCLE "
                      "CACHE 20 "
                      "NOORDER;\r\n/";
        QTest::newRow("cache 0") << std::optional(sequenceRow("1", "1", "1000", "0"))
                                 << head + "INCREMENT BY 1 MINVALUE 1 MAXVALUE 1000 \r\n"
                                           "START WITH 1 NOCYCLE NOCACHE NOORDER;\r\n/";
        QTest::newRow("cache 100, cycle, order")
            << std::optional(sequenceRow("10", "5", "1000", "100", "Y", "Y"))
            << head + "INCREMENT BY 10 MINVALUE 5 MAXVALUE 1000 \r\n"
                      "START WITH 5 CYCLE CACHE 100 ORDER;\r\n/";
        QTest::newRow("gone: first line alone")
            << std::optional<SequenceSourceRow>() << "CREATE SEQUENCE SCOTT.S1;\r\n/";
    }

    void sequence()
    {
        QFETCH(std::optional<SequenceSourceRow>, row);
        QFETCH(QString, script);
        QCOMPARE(statementScript(sequenceSourceText(S, QStringLiteral("S1"), row)), script);
    }

    void synonym_data()
    {
        QTest::addColumn<QString>("schema");
        QTest::addColumn<QString>("name");
        QTest::addColumn<std::optional<SynonymSourceRow>>("row");
        QTest::addColumn<QString>("script");
        QTest::newRow("EMP_S for HR.EMPLOYEES")
            << "SCOTT"
            << "EMP_S" << std::optional(SynonymSourceRow{"HR", "EMPLOYEES", QString()})
            << "CREATE SYNONYM SCOTT.EMP_S \r\nFOR HR.EMPLOYEES;\r\n/";
        QTest::newRow("public: no owner") << "PUBLIC"
                                          << "EMP" << std::optional(SynonymSourceRow{"SCOTT", "EMP", {}})
                                          << "CREATE PUBLIC SYNONYM EMP \r\nFOR SCOTT.EMP;\r\n/";
        QTest::newRow("over a link, lenient link name")
            << "SCOTT"
            << "R_EMP" << std::optional(SynonymSourceRow{"SCOTT", "EMP", "REMOTE.WORLD"})
            << "CREATE SYNONYM SCOTT.R_EMP \r\nFOR SCOTT.EMP@REMOTE.WORLD;\r\n/";
        QTest::newRow("lower-case link and table quoted")
            << "SCOTT"
            << "R_EMP" << std::optional(SynonymSourceRow{"SCOTT", "emp", "remote"})
            << "CREATE SYNONYM SCOTT.R_EMP \r\nFOR SCOTT.\"emp\"@\"remote\";\r\n/";
        QTest::newRow("remote object without owner")
            << "SCOTT"
            << "R_EMP" << std::optional(SynonymSourceRow{QString(), "EMP", "REMOTE"})
            << "CREATE SYNONYM SCOTT.R_EMP \r\nFOR EMP@REMOTE;\r\n/";
        QTest::newRow("gone: head alone")
            << "SCOTT"
            << "GONE" << std::optional<SynonymSourceRow>() << "CREATE SYNONYM SCOTT.GONE;\r\n/";
    }

    void synonym()
    {
        QFETCH(QString, schema);
        QFETCH(QString, name);
        QFETCH(std::optional<SynonymSourceRow>, row);
        QFETCH(QString, script);
        QCOMPARE(statementScript(synonymSourceText(schema, name, row)), script);
    }

    void dbLink_data()
    {
        QTest::addColumn<QString>("schema");
        QTest::addColumn<QString>("name");
        QTest::addColumn<std::optional<DbLinkSourceRow>>("row");
        QTest::addColumn<QString>("script");
        const QString descriptor = QStringLiteral(
            "(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=db1)(PORT=1521))(CONNECT_DATA=(SID=ORCL)))");
        QTest::newRow("current user")
            << "SCOTT"
            << "REMOTE.WORLD" << std::optional(DbLinkSourceRow{"CURRENT_USER", "orcl"})
            << "CREATE DATABASE LINK REMOTE.WORLD \r\nCONNECT TO CURRENT_USER \r\nUSING "
               "'orcl';\r\n/";
        QTest::newRow("fixed user: placeholder, never the password")
            << "SCOTT"
            << "HR_LINK" << std::optional(DbLinkSourceRow{"HR", "orcl"})
            << "CREATE DATABASE LINK HR_LINK \r\nCONNECT TO HR \r\nIDENTIFIED BY \"********\" \r\nUSING "
               "'orcl';\r\n/";
        QTest::newRow("full connect descriptor")
            << "SCOTT"
            << "D_LINK" << std::optional(DbLinkSourceRow{"HR", descriptor})
            << "CREATE DATABASE LINK D_LINK \r\nCONNECT TO HR \r\nIDENTIFIED BY \"********\" \r\nUSING '" +
                   descriptor + "';\r\n/";
        QTest::newRow("quote in the host doubled")
            << "SCOTT"
            << "Q_LINK" << std::optional(DbLinkSourceRow{QString(), "it's"})
            << "CREATE DATABASE LINK Q_LINK \r\nUSING 'it''s';\r\n/";
        QTest::newRow("no host: no USING")
            << "SCOTT"
            << "N_LINK" << std::optional(DbLinkSourceRow{"HR", QString()})
            << "CREATE DATABASE LINK N_LINK \r\nCONNECT TO HR \r\nIDENTIFIED BY "
               "\"********\";\r\n/";
        QTest::newRow("public, lower-case user quoted")
            << "PUBLIC"
            << "PUB.LINK" << std::optional(DbLinkSourceRow{"hr", "orcl"})
            << "CREATE PUBLIC DATABASE LINK PUB.LINK \r\nCONNECT TO \"hr\" \r\nIDENTIFIED BY \"********\" "
               "\r\nUSING 'orcl';\r\n/";
        QTest::newRow("lower-case link name quoted")
            << "SCOTT"
            << "lnk" << std::optional(DbLinkSourceRow{"CURRENT_USER", QString()})
            << "CREATE DATABASE LINK \"lnk\" \r\nCONNECT TO CURRENT_USER;\r\n/";
        QTest::newRow("gone: head alone")
            << "SCOTT"
            << "GONE" << std::optional<DbLinkSourceRow>() << "CREATE DATABASE LINK GONE;\r\n/";
    }

    void dbLink()
    {
        QFETCH(QString, schema);
        QFETCH(QString, name);
        QFETCH(std::optional<DbLinkSourceRow>, row);
        QFETCH(QString, script);
        QCOMPARE(statementScript(dbLinkSourceText(schema, name, row)), script);
    }

    void view_data()
    {
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("constraints");
        QTest::addColumn<QString>("script");
        QTest::newRow("EMP_V")
            << QStringList{"EMPNO", "ENAME"} << QStringList{"SELECT EMPNO, ENAME FROM EMP"} << QStringList()
            << "CREATE OR REPLACE VIEW SCOTT.EMP_V (EMPNO, ENAME) \r\nAS \r\nSELECT EMPNO, "
               "ENAME FROM EMP;\r\n/";
        QTest::newRow("lower-case and multi-byte columns quoted")
            << QStringList{"ename", "氏名"} << QStringList{"select ename, 氏名 from t"} << QStringList()
            << "CREATE OR REPLACE VIEW SCOTT.EMP_V (\"ename\", \"氏名\") \r\nAS \r\nselect ename, 氏名 from "
               "t;\r\n/";
        QTest::newRow("WITH CHECK OPTION gets its constraint")
            << QStringList{"EMPNO"}
            << QStringList{"SELECT EMPNO FROM EMP WHERE DEPTNO = 10 WITH CHECK OPTION"}
            << QStringList{"SYS_C005"}
            << "CREATE OR REPLACE VIEW SCOTT.EMP_V (EMPNO) \r\nAS \r\nSELECT EMPNO FROM EMP WHERE DEPTNO = "
               "10 WITH "
               "CHECK OPTION CONSTRAINT SYS_C005;\r\n/";
        QTest::newRow("with check option in lower case: no constraint")
            << QStringList{"EMPNO"}
            << QStringList{"select empno from emp where deptno = 10 with check option"}
            << QStringList{"SYS_C005"}
            << "CREATE OR REPLACE VIEW SCOTT.EMP_V (EMPNO) \r\nAS \r\nselect empno from emp where deptno = "
               "10 with "
               "check option;\r\n/";
        QTest::newRow("multi-line text keeps its breaks")
            << QStringList{"A"} << QStringList{"SELECT A\nFROM T\n  WHERE A > 1"} << QStringList()
            << "CREATE OR REPLACE VIEW SCOTT.EMP_V (A) \r\nAS \r\nSELECT A\nFROM T\n  WHERE A > 1;\r\n/";
        QTest::newRow("gone: head and AS") << QStringList() << QStringList() << QStringList()
                                           << "CREATE OR REPLACE VIEW SCOTT.EMP_V  \r\nAS;\r\n/";
    }

    void view()
    {
        QFETCH(QStringList, columns);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, constraints);
        QFETCH(QString, script);
        QString text = viewSourceText(S, QStringLiteral("EMP_V"), columns, texts);
        if (viewSourceNeedsConstraints(text))
            text = viewSourceWithConstraints(text, constraints);
        QCOMPARE(statementScript(text), script);
    }

    void storedLines_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("one line per row") << QStringList{"a\n", "b\n"} << QStringList{"a", "b"};
        QTest::newRow("empty line kept") << QStringList{"a\n", "\n", "b"} << QStringList{"a", "", "b"};
        QTest::newRow("several lines in a row") << QStringList{"a\n\nb\nc"} << QStringList{"a", "", "b", "c"};
        QTest::newRow("empty text gives no line") << QStringList{"", "a\n"} << QStringList{"a"};
        QTest::newRow("CR before LF dropped") << QStringList{"a\r\n", "b\r\n"} << QStringList{"a", "b"};
    }

    void storedLines()
    {
        QFETCH(QStringList, texts);
        QFETCH(QStringList, lines);
        QCOMPARE(::storedLines(texts), lines);
    }

    void storedCode_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("script");
        QTest::newRow("P1")
            << "PROCEDURE"
            << "P1" << QStringList{"procedure p1(a in number) is\n", "begin\n", "  null;\n", "end;"}
            << "CREATE OR REPLACE PROCEDURE SCOTT.P1 (a in number) is\r\nbegin\r\n  null;\r\nend;"
               "\r\n/";
        QTest::newRow("quoted owner and name dropped")
            << "PACKAGE BODY"
            << "PKG" << QStringList{"PACKAGE BODY \"SCOTT\".\"PKG\" IS\n", "END;\n"}
            << "CREATE OR REPLACE PACKAGE BODY SCOTT.PKG IS\r\nEND;\r\n/";
        QTest::newRow("quoted mixed-case owner and name")
            << "PACKAGE BODY"
            << "My Pkg" << QStringList{"package body \"Scott\" . \"My Pkg\"\n", "is\n", "end;\n"}
            << "CREATE OR REPLACE PACKAGE BODY SCOTT.\"My Pkg\" is\r\nend;\r\n/";
        QTest::newRow("lower-case package name quoted in the head")
            << "PACKAGE"
            << "pkg" << QStringList{"package \"pkg\" as\n", "end;\n"}
            << "CREATE OR REPLACE PACKAGE SCOTT.\"pkg\" as\r\nend;\r\n/";
        QTest::newRow("blank lines kept")
            << "FUNCTION"
            << "F"
            << QStringList{"function f return number is\n", "\n", "begin\n", "\n", "  return 1;\n", "end;\n"}
            << "CREATE OR REPLACE FUNCTION SCOTT.F return number is\r\n\r\nbegin\r\n\r\n  return "
               "1;\r\nend;\r\n/";
        QTest::newRow("name inside the owner is not where the cut falls")
            << "PACKAGE BODY"
            << "SC" << QStringList{"package body scott.sc is\n", "end;\n"}
            << "CREATE OR REPLACE PACKAGE BODY SCOTT.SC is\r\nend;\r\n/";
        QTest::newRow("name spread over lines")
            << "PROCEDURE"
            << "P2" << QStringList{"procedure\n", "  p2\n", "is begin null; end;\n"}
            << "CREATE OR REPLACE PROCEDURE SCOTT.P2 is begin null; end;\r\n/";
        QTest::newRow("other shape: first occurrence of the name")
            << "PROCEDURE"
            << "P3" << QStringList{"procedure 1x p3 is begin null; end;\n"}
            << "CREATE OR REPLACE PROCEDURE SCOTT.P3 is begin null; end;\r\n/";
        QTest::newRow("neither kind nor name: text whole")
            << "FUNCTION"
            << "F" << QStringList{"xyz\n", "  abc\n"}
            << "CREATE OR REPLACE FUNCTION SCOTT.F xyz\r\n  abc\r\n/";
        QTest::newRow("no rows: head alone")
            << "PROCEDURE"
            << "GONE" << QStringList() << "CREATE OR REPLACE PROCEDURE SCOTT.GONE \r\n/";
    }

    void storedCode()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QStringList, texts);
        QFETCH(QString, script);
        QCOMPARE(sourceLinesScript(storedCodeSourceLines(kind, S, name, ::storedLines(texts))), script);
    }

    void reheadTable_data()
    {
        QTest::addColumn<QString>("text"); // the table designer's text
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("temporary");
        QTest::addColumn<QString>("reheaded");
        const QString columns = QStringLiteral("\r\n  A NUMBER\r\n)");
        QTest::newRow("plain") << "CREATE TABLE SCOTT.EMP(" + columns << "EMP" << false
                               << "CREATE TABLE SCOTT.EMP(" + columns;
        QTest::newRow("global temporary")
            << "CREATE GLOBAL TEMPORARY TABLE SCOTT.G(" + columns + " ON COMMIT PRESERVE ROWS"
            << "G" << true << "CREATE GLOBAL TEMPORARY TABLE SCOTT.G(" + columns + " ON COMMIT PRESERVE ROWS";
        // The flag decides the head, whatever the designer's words were.
        QTest::newRow("temporary flag over a plain head")
            << "CREATE TABLE SCOTT.G(" + columns << "G" << true
            << "CREATE GLOBAL TEMPORARY TABLE SCOTT.G(" + columns;
        QTest::newRow("lower-case name quoted") << "CREATE TABLE SCOTT.\"lower\"(" + columns << "lower"
                                                << false << "CREATE TABLE SCOTT.\"lower\"(" + columns;
        // The "(" inside the quoted name is not the head's end.
        QTest::newRow("quoted name holding a parenthesis")
            << "CREATE TABLE SCOTT.\"A(B\"(" + columns + ";\r\n\r\nCOMMENT ON TABLE SCOTT.\"A(B\" IS 'x'"
            << "A(B" << false
            << "CREATE TABLE SCOTT.\"A(B\"(" + columns + ";\r\n\r\nCOMMENT ON TABLE SCOTT.\"A(B\" IS 'x'";
        QTest::newRow("blanks and a name the designer quoted apart")
            << "create table \"SCOTT\" . EMP (" + columns << "EMP" << false
            << "CREATE TABLE SCOTT.EMP(" + columns;
        // Without the designer's head nothing is cut and no second head is put before it.
        QTest::newRow("text without its head") << "-- nothing read\r\nA NUMBER)"
                                               << "EMP" << false << "-- nothing read\r\nA NUMBER)";
        QTest::newRow("head without its parenthesis")
            << "CREATE TABLE SCOTT.EMP AS SELECT (1) FROM DUAL"
            << "EMP" << false << "CREATE TABLE SCOTT.EMP AS SELECT (1) FROM DUAL";
        QTest::newRow("empty text") << ""
                                    << "EMP" << false << "";
    }

    // The designer's own head, and only that, is rebuilt from the run's schema and name.
    void reheadTable()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QFETCH(bool, temporary);
        QTEST(reheadedTableText(text, S, name, temporary), "reheaded");
    }

    void designerKinds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("designer"); // -1: none
        QTest::addColumn<int>("form");
        QTest::addColumn<QString>("head"); // the head alone of SCOTT."gone"
        const auto designer = [](objcmd::DesignerKind kind) { return int(kind); };
        QTest::newRow("table") << "TABLE" << designer(objcmd::DesignerKind::Table)
                               << int(BlockForm::Statement) << "CREATE TABLE SCOTT.\"gone\"";
        QTest::newRow("cluster") << "CLUSTER" << designer(objcmd::DesignerKind::Cluster)
                                 << int(BlockForm::Statement) << "CREATE CLUSTER SCOTT.\"gone\"";
        for (const char *type : {"VARRAY", "NESTED TABLE", "OBJECT TYPE"})
            QTest::newRow(type) << type << designer(objcmd::DesignerKind::Type) << int(BlockForm::Code)
                                << "CREATE TYPE SCOTT.\"gone\"";
        QTest::newRow("trigger") << "TRIGGER" << designer(objcmd::DesignerKind::Trigger)
                                 << int(BlockForm::Code) << "CREATE OR REPLACE TRIGGER SCOTT.\"gone\"";
        // The security kinds' heads name the principal alone.
        QTest::newRow("role") << "ROLE" << designer(objcmd::DesignerKind::Role) << int(BlockForm::Statement)
                              << "CREATE ROLE \"gone\"";
        QTest::newRow("profile") << "PROFILE" << designer(objcmd::DesignerKind::Profile)
                                 << int(BlockForm::Statement) << "CREATE PROFILE \"gone\"";
        QTest::newRow("user") << "USER" << designer(objcmd::DesignerKind::User) << int(BlockForm::Statement)
                              << "CREATE USER \"gone\"";
        // Read by the window itself, or not given by a designer yet.
        for (const char *kind : {"INDEX", "VIEW", "PACKAGE BODY", ""})
            QTest::newRow(kind) << kind << -1 << 0 << "";
    }

    void designerKinds()
    {
        QFETCH(QString, kind);
        QFETCH(int, designer);
        const DesignerSource *source = designerSource(kind);
        QCOMPARE(source ? int(source->designer) : -1, designer);
        if (!source)
            return;
        QVERIFY(!hasSourceBlock(kind));
        QCOMPARE(source->kind, kind);
        QTEST(int(source->form), "form");
        QTEST(designerHeadText(*source, S, QStringLiteral("gone")), "head");
    }

    void typeTexts_data()
    {
        QTest::addColumn<QString>("text"); // the type designer's text
        QTest::addColumn<QStringList>("texts");
        const QString spec = QStringLiteral("CREATE TYPE SCOTT.PT AS OBJECT(\r\nX NUMBER,\r\n"
                                            "MEMBER FUNCTION NORM RETURN NUMBER\r\n);\r\n");
        const QString body =
            QStringLiteral("\r\nCREATE TYPE BODY SCOTT.PT IS \r\n"
                           "-- CREATE TYPE BODY in a comment\r\nMEMBER FUNCTION norm RETURN NUMBER IS "
                           "BEGIN RETURN 'CREATE TYPE BODY'; END;\r\nEND; \r\n");
        QTest::newRow("object type with its body") << spec + body << QStringList{spec + "\r\n", body.mid(2)};
        QTest::newRow("replacing heads")
            << "CREATE OR REPLACE TYPE S.T AS OBJECT(A NUMBER);\r\n\r\n"
               "create or replace type body S.T IS END;"
            << QStringList{"CREATE OR REPLACE TYPE S.T AS OBJECT(A NUMBER);\r\n\r\n",
                           "create or replace type body S.T IS END;"};
        QTest::newRow("object type without a body") << spec + "\r\n" << QStringList{spec + "\r\n"};
        QTest::newRow("varray") << "CREATE TYPE SCOTT.V AS \r\nVARRAY(10) OF NUMBER\r\n"
                                << QStringList{"CREATE TYPE SCOTT.V AS \r\nVARRAY(10) OF NUMBER\r\n"};
        // A text that is a body alone stays one block.
        QTest::newRow("body alone") << "CREATE TYPE BODY S.T IS END;"
                                    << QStringList{"CREATE TYPE BODY S.T IS END;"};
    }

    // An object type's body is a block of its own: each piece of stored code ends in "/".
    void typeTexts()
    {
        QFETCH(QString, text);
        QTEST(typeSourceTexts(text), "texts");
    }

    void typeKind_data()
    {
        QTest::addColumn<QString>("typeCode");
        QTest::addColumn<QString>("collType");
        QTest::addColumn<int>("kind");
        QTest::newRow("object") << "OBJECT"
                                << "" << 2;
        QTest::newRow("varray") << "COLLECTION"
                                << "VARYING ARRAY" << 0;
        QTest::newRow("nested table") << "COLLECTION"
                                      << "TABLE" << 1;
        // Exact texts only: anything else is a nested table, as the radios are checked.
        QTest::newRow("lower-case object") << "object"
                                           << "" << 1;
        QTest::newRow("nothing read") << ""
                                      << "" << 1;
    }

    void typeKind()
    {
        QFETCH(QString, typeCode);
        QFETCH(QString, collType);
        QTEST(designerTypeKind(typeCode, collType), "kind");
    }
};

QTEST_GUILESS_MAIN(TestObjectSourceBlocks)
#include "tst_objectsourceblocks.moc"
