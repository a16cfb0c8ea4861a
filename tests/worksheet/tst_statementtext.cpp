// The worksheet's rules on statement texts: classification, the editable-query tests,
// the ROWID rewrite (checked on the embedded server too), the clean-ups before a query
// is sent, the WHERE question, and the texts an execution shows.

#include "../oradb/OraDbTestDb.h"
#include "TestHome.h"

#include "worksheet/StatementText.h"

#include <QtTest>

using namespace StatementText;

namespace {

// A rules text of the highlighting definition, in its own layout.
const char *const kRules = "// tokens\n"
                           "snormal '--'   scomment\n"
                           "\n"
                           "// reswords\n"
                           "snormal 'Select'   snormal tresword\n"
                           "snormal 'FROM'     snormal tresword\n"
                           "snormal 'WHERE'    snormal tresword\n"
                           "snormal 'ORDER'    snormal tresword\n"
                           "snormal 'GROUP'    snormal tresword\n"
                           "snormal 'FOR'      snormal tresword\n"
                           "snormal 'CONNECT'  snormal tresword\n"
                           "snormal 'START'    snormal tresword\n"
                           "snormal 'HAVING'   snormal tresword\n"
                           "snormal 'UNION'    snormal tresword\n"
                           "\n"
                           "snormal 'AFTER'    snormal tresword\n";

// 1-based line and column of the first occurrence of marker.
QPair<int, int> positionOf(const QString &text, const QString &marker)
{
    const qsizetype at = text.indexOf(marker);
    const QString head = text.left(at);
    const qsizetype lineStart = head.lastIndexOf(u'\n') + 1;
    return {int(head.count(u'\n')) + 1, int(at - lineStart) + 1};
}

} // namespace

// Qt Test runs the private slots in the order of their declaration. A slot ending in _data fills a
// table, and the slot of the same name without the suffix then runs once for each row. The column
// names and types in addColumn must match those in QFETCH, or the test stops at run time.
class TestStatementText : public QObject
{
    Q_OBJECT

private:
    QString m_sid;
    // Owned here and lent as a raw pointer to each OraQuery, so it has to outlive the queries. The
    // text-only tests don't touch it; the ones that ask the server share this one session.
    std::unique_ptr<OraSession> m_session;

private slots:
    // Runs once before the first test. The server tests rest on this exact content: one row, so
    // that a rewritten query gives a record count of 1, and the columns EMPNO and ENAME in this
    // order, which are the names the rewrite tests pass for expanding a star.
    void initTestCase()
    {
        oradbtest::cheapPasswords();
        m_sid = oradbtest::newDatabase();
        m_session = oradbtest::session(m_sid, QStringLiteral("scott"), QStringLiteral("tiger"));
        m_session->executeDirect(QStringLiteral("CREATE TABLE EMP (EMPNO NUMBER(4), ENAME VARCHAR2(10))"));
        m_session->executeDirect(QStringLiteral("INSERT INTO EMP VALUES (7369, 'SMITH')"));
        m_session->commit();
    }
    // Ends the session right after the last test instead of leaving it to the destruction of the
    // test object.
    void cleanupTestCase() { m_session.reset(); }

    // ---- splitting and classification ----

    void hasContent_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("expected");
        QTest::newRow("query") << "SELECT 1 FROM DUAL" << true;
        QTest::newRow("query then block comment") << "SELECT 1 FROM DUAL\r\n/* tail */" << true;
        QTest::newRow("block comment only") << "/* only a note */" << false;
        QTest::newRow("dash lines only") << "-- a\r\n   -- b" << false;
        QTest::newRow("mixed comments only") << "/* a */\r\n-- b\n/* c\r\n d */  " << false;
        QTest::newRow("optimizer hint only") << "/*+ FULL(T) */" << true;
        // An open comment reaches to the end of the text, so the SELECT on the second line belongs
        // to it. In the next row code stands before the opening, and that is enough for true.
        QTest::newRow("unclosed comment first") << "/* never closed\r\nSELECT 1 FROM DUAL" << false;
        QTest::newRow("unclosed comment after code") << "SELECT 1 FROM DUAL /* open" << true;
        QTest::newRow("blanks") << " \t\r\n " << false;
        QTest::newRow("dash line then code") << "-- x\nSELECT 1 FROM DUAL" << true;
    }
    void hasContent()
    {
        QFETCH(QString, statement);
        QFETCH(bool, expected);
        QCOMPARE(StatementText::hasContent(statement), expected);
    }

    // The kind is one of three numbers. The rows give 1 for statements such as CREATE TABLE, DROP,
    // COMMENT ON or ALTER TABLE, 0 for queries, data changes, COMMIT, LOCK TABLE and ALTER SESSION
    // or SYSTEM, and -1 when no known opening matches, which includes WITH, blocks and the empty
    // text.
    void statementKind_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::newRow("alter session lower case") << "alter session set nls_language = japanese" << 0;
        // ALTER SYSTEM and ALTER SESSION are kind 0 while other ALTER statements are kind 1. The
        // longer openings therefore have to be decided before a bare ALTER, or both would come out
        // as 1.
        QTest::newRow("alter system before alter") << "ALTER SYSTEM KILL SESSION '1,2'" << 0;
        QTest::newRow("alter table mixed case") << "Alter Table emp Add (x NUMBER)" << 1;
        QTest::newRow("alter user") << "ALTER USER scott IDENTIFIED BY tiger" << 1;
        QTest::newRow("select") << "SELECT * FROM EMP" << 0;
        // The opening is compared as a plain prefix with no check of what follows, so SELECTX
        // passes for SELECT and gives 0.
        QTest::newRow("no word boundary") << "SELECTX" << 0;
        QTest::newRow("lock table") << "LOCK TABLE EMP IN EXCLUSIVE MODE" << 0;
        QTest::newRow("create table") << "CREATE TABLE T (A NUMBER)" << 1;
        // Openings of two words match with exactly one blank between them. A second blank here, or
        // a line break in the next row, gives -1 although the server would take the statement as
        // CREATE TABLE.
        QTest::newRow("create table two blanks") << "CREATE  TABLE T (A NUMBER)" << -1;
        QTest::newRow("create table line break") << "CREATE\r\nTABLE T (A NUMBER)" << -1;
        QTest::newRow("drop type body") << "drop type body t" << 1;
        QTest::newRow("comment on") << "COMMENT ON TABLE EMP IS 'x'" << 1;
        QTest::newRow("with query") << "WITH X AS (SELECT 1 A FROM DUAL) SELECT A FROM X" << -1;
        QTest::newRow("begin block") << "BEGIN NULL; END;" << -1;
        QTest::newRow("declare block") << "DECLARE N NUMBER; BEGIN NULL; END;" << -1;
        QTest::newRow("create or replace type") << "CREATE OR REPLACE TYPE T AS OBJECT (A NUMBER)" << -1;
        QTest::newRow("create role") << "CREATE ROLE R" << -1;
        QTest::newRow("after block comment") << "/* header */\r\n  DROP TABLE T" << 1;
        QTest::newRow("after dash comment") << "-- note\ninsert into t values (1)" << 0;
        QTest::newRow("hint is a comment") << "/*+ hint */ COMMIT" << 0;
        QTest::newRow("close before open") << "--*/\r\n/* c */ UPDATE T SET A = 1" << 0;
        // Nothing is left after a comment that never closes, so the SELECT within it isn't seen
        // and the result equals that of the empty text.
        QTest::newRow("unclosed comment") << "/* never closed SELECT 1 FROM DUAL" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void statementKind()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QCOMPARE(StatementText::statementKind(text), kind);
    }

    void reservedWordsFromRules_data()
    {
        QTest::addColumn<QString>("rules");
        QTest::newRow("LF") << QString::fromUtf8(kRules);
        // The same rules with CR LF line ends. The blank line that ends the word section then
        // holds a lone CR when split at LF, and a CR may not stick to a word either.
        QTest::newRow("CR LF") << QString::fromUtf8(kRules).replace(u'\n', QLatin1String("\r\n"));
    }
    void reservedWordsFromRules()
    {
        QFETCH(QString, rules);
        const QStringList words = StatementText::reservedWordsFromRules(rules);
        // The expected list shows the limits of the section: '--' comes before the reswords header
        // and is left out, and so is AFTER, which follows the blank line closing the section.
        // 'Select' comes back in upper case, and the words keep the order of the rules.
        QCOMPARE(words, QStringList({"SELECT", "FROM", "WHERE", "ORDER", "GROUP", "FOR", "CONNECT", "START",
                                     "HAVING", "UNION"}));
    }

    // For an editable query the rows expect the one table behind it. The owner is the one written
    // in the text, or else the default SCOTT that the test passes in. For a read-only query the
    // last two columns are mere fillers.
    void editableSelectTable_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("table");
        QTest::newRow("plain") << "SELECT * FROM EMP WHERE SAL > 0" << true << "SCOTT"
                               << "EMP";
        // The table name is handed back as the user wrote it, without upper-casing, while the
        // owner comes from the default. A caller that looks the name up has to deal with the case
        // itself.
        QTest::newRow("lower case kept as written") << "select * from emp where sal > 0" << true << "SCOTT"
                                                    << "emp";
        QTest::newRow("owner and alias") << "SELECT * FROM HR.EMP E" << true << "HR"
                                         << "EMP";
        // The quotes are taken off and the mixed case stays, so a quoted name and an unquoted one
        // can't be told apart from the result.
        QTest::newRow("quoted name") << "SELECT * FROM \"Emp\" ORDER BY 1" << true << "SCOTT"
                                     << "Emp";
        // The select list holds an ideographic blank (U+3000) after the comma, and FROM stands
        // alone on its line. Neither may stop the query from being recognised, so words can't be
        // searched with ordinary blanks around them alone.
        QTest::newRow("line breaks and full-width blank")
            << "SELECT\r\n  EMPNO,　ENAME\r\nFROM\r\n  EMP\r\nORDER BY 1" << true << "SCOTT"
            << "EMP";
        // The FROM in brackets is not the main one, but the select-list test sees it
        // (brackets do not count there), so the query stays read-only.
        QTest::newRow("FROM in brackets") << "SELECT EXTRACT(YEAR FROM HIREDATE) Y FROM EMP" << false << ""
                                          << "";
        QTest::newRow("FROM inside a literal") << "SELECT ' FROM ' X FROM EMP" << true << "SCOTT"
                                               << "EMP";
        // Only the main select list and the FROM part decide. A second table inside the WHERE
        // condition doesn't change which table the shown rows come from, so the query stays
        // editable.
        QTest::newRow("subquery in WHERE")
            << "SELECT * FROM EMP WHERE EMPNO IN (SELECT EMPNO FROM BONUS)" << true << "SCOTT"
            << "EMP";
        // FOR is one of the words in kRules. That keeps it from being read as an alias or as a
        // part of the table name.
        QTest::newRow("for update") << "SELECT * FROM EMP FOR UPDATE" << true << "SCOTT"
                                    << "EMP";
        QTest::newRow("subquery in select list")
            << "SELECT EMPNO, (SELECT DNAME FROM DEPT D WHERE D.DEPTNO = E.DEPTNO) DN FROM EMP E" << false
            << ""
            << "";
        QTest::newRow("two tables") << "SELECT * FROM EMP, DEPT" << false << ""
                                    << "";
        QTest::newRow("two tables with aliases") << "SELECT * FROM EMP E , DEPT D" << false << ""
                                                 << "";
        QTest::newRow("subquery in FROM") << "SELECT * FROM (SELECT * FROM EMP)" << false << ""
                                          << "";
        // Rows merged by DISTINCT, UNIQUE, GROUP BY or UNION no longer stand for one stored row
        // each. They have no single ROWID to write a change back to, hence read-only.
        QTest::newRow("distinct") << "SELECT DISTINCT JOB FROM EMP" << false << ""
                                  << "";
        QTest::newRow("unique") << "select unique job from emp" << false << ""
                                << "";
        // JOIN, LEFT and OUTER are not in kRules, so the word list passed in isn't what shows the
        // end of the first table here. Both join rows have to be refused without its help.
        QTest::newRow("join") << "SELECT * FROM EMP E JOIN DEPT D ON E.DEPTNO = D.DEPTNO" << false << ""
                              << "";
        QTest::newRow("left outer join")
            << "SELECT * FROM EMP E LEFT OUTER JOIN DEPT D ON E.D = D.D" << false << ""
            << "";
        QTest::newRow("group by") << "SELECT JOB FROM EMP GROUP BY JOB" << false << ""
                                  << "";
        QTest::newRow("union") << "SELECT A FROM T1 UNION SELECT A FROM T2" << false << ""
                               << "";
        QTest::newRow("function") << "SELECT COUNT(*) FROM EMP" << false << ""
                                  << "";
        QTest::newRow("function found inside another") << "SELECT LTRIM(ENAME) FROM EMP" << false << ""
                                                       << "";
        QTest::newRow("no FROM") << "SELECT 1" << false << ""
                                 << "";
        // Here a FROM exists but no name follows it, so reading the table name has to cope with
        // the end of the text.
        QTest::newRow("FROM without table") << "SELECT * FROM" << false << ""
                                            << "";
    }
    void editableSelectTable()
    {
        QFETCH(QString, text);
        QFETCH(bool, editable);
        QFETCH(QString, owner);
        QFETCH(QString, table);
        // The word list comes from the real parser and not from a literal list, so a fault in
        // reservedWordsFromRules can show up as failures here too. Look at that test first when
        // both fail.
        const QStringList words = StatementText::reservedWordsFromRules(QString::fromUtf8(kRules));
        TableRef ref;
        QCOMPARE(StatementText::editableSelectTable(text, words, QStringLiteral("SCOTT"), &ref), editable);
        // The reference is compared for editable queries alone; what a refused query leaves in it
        // is not fixed by this test.
        if (editable) {
            QCOMPARE(ref.owner, owner);
            QCOMPARE(ref.table, table);
        }
    }

    // ---- the query run ----

    void removeEmptyLines_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("expected");
        QTest::newRow("CR LF") << "SELECT 1\r\n\r\n\r\nFROM DUAL"
                               << "SELECT 1\r\nFROM DUAL";
        // Runs of line breaks shrink to one, at the end of the text as well: "DUAL\n\n" keeps a
        // single \n and isn't trimmed.
        QTest::newRow("LF") << "SELECT 1\n\n\nFROM DUAL\n\n"
                            << "SELECT 1\nFROM DUAL\n";
        // A line holding blanks is not empty in this sense and stays as it is.
        QTest::newRow("blank line stays") << "SELECT 1\r\n  \r\nFROM DUAL"
                                          << "SELECT 1\r\n  \r\nFROM DUAL";
        QTest::newRow("inside a literal") << "SELECT 'a\r\n\r\nb' FROM DUAL"
                                          << "SELECT 'a\r\n\r\nb' FROM DUAL";
        // The doubled quote in 'it''s' does not end the literal, so the empty line before "fine"
        // is data and stays. The one after the closing quote goes. Both sit in one text to prove
        // that the scan leaves the literal at the right place.
        QTest::newRow("inside a doubled-quote literal") << "SELECT 'it''s\n\nfine'\n\nFROM DUAL"
                                                        << "SELECT 'it''s\n\nfine'\nFROM DUAL";
        // A q literal ends at its closing bracket followed by a quote. The quote after x is part
        // of the value; taking it for the end would remove the empty line inside the literal and
        // change the data.
        QTest::newRow("inside a q literal") << "SELECT q'[x'\n\n]' FROM DUAL\n\n;"
                                            << "SELECT q'[x'\n\n]' FROM DUAL\n;";
        QTest::newRow("inside a quoted name") << "SELECT \"A\r\n\r\nB\" FROM T"
                                              << "SELECT \"A\r\n\r\nB\" FROM T";
        // If the apostrophe in the comment opened a literal, the rest of the text would count as
        // quoted and both empty lines would stay.
        QTest::newRow("quote in a comment opens nothing") << "SELECT 1 -- it's\n\nFROM DUAL\n\nWHERE 1 = 1"
                                                          << "SELECT 1 -- it's\nFROM DUAL\nWHERE 1 = 1";
    }
    void removeEmptyLines()
    {
        QFETCH(QString, statement);
        QFETCH(QString, expected);
        QCOMPARE(StatementText::removeEmptyLines(statement), expected);
    }

    // A line holding nothing but a dash comment loses its text, while comments behind code stay.
    // Inside the statement the line break is kept, so the lines below keep their numbers. At the
    // start and the end of the text the emptied line goes altogether.
    void emptyCommentLines_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("expected");
        QTest::newRow("leading line") << "-- head\r\nSELECT 1 FROM DUAL"
                                      << "SELECT 1 FROM DUAL";
        QTest::newRow("indented line") << "SELECT 1,\r\n  -- note\r\n  2 FROM DUAL"
                                       << "SELECT 1,\r\n\r\n  2 FROM DUAL";
        QTest::newRow("LF") << "SELECT 1\n-- note\nFROM DUAL\n-- end"
                            << "SELECT 1\n\nFROM DUAL";
        QTest::newRow("trailing comment stays") << "SELECT 1 -- tail\nFROM DUAL"
                                                << "SELECT 1 -- tail\nFROM DUAL";
        QTest::newRow("inside a literal") << "SELECT 'a\r\n-- kept\r\nb' FROM DUAL"
                                          << "SELECT 'a\r\n-- kept\r\nb' FROM DUAL";
        QTest::newRow("inside a doubled-quote literal") << "SELECT 'it''s\n-- kept' FROM DUAL"
                                                        << "SELECT 'it''s\n-- kept' FROM DUAL";
        QTest::newRow("inside an N literal") << "SELECT N'x\n  --y' FROM DUAL"
                                             << "SELECT N'x\n  --y' FROM DUAL";
        QTest::newRow("inside a q literal") << "SELECT q'{it's\n-- z\n}' FROM DUAL"
                                            << "SELECT q'{it's\n-- z\n}' FROM DUAL";
        QTest::newRow("inside a quoted name") << "SELECT 1 \"A\n--B\" FROM DUAL"
                                              << "SELECT 1 \"A\n--B\" FROM DUAL";
        QTest::newRow("inside a block comment keeps its end") << "SELECT 1 /* c\n-- end */ FROM DUAL"
                                                              << "SELECT 1 /* c\n-- end */ FROM DUAL";
    }
    void emptyCommentLines()
    {
        QFETCH(QString, statement);
        QFETCH(QString, expected);
        QCOMPARE(StatementText::emptyCommentLines(statement), expected);
    }

    // True is expected when the first item after SELECT is a bare star, whatever comments, hints
    // or line breaks lie between. A star behind an alias, a multiplication or a star in a literal
    // doesn't count.
    void selectsStar_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("expected");
        QTest::newRow("star") << "SELECT * FROM EMP" << true;
        QTest::newRow("lower case over lines") << "select\n  *\nfrom emp" << true;
        QTest::newRow("comments and hint") << "/* c */ SELECT /*+ FULL(E) */ * FROM EMP E" << true;
        QTest::newRow("dash comment before star") << "SELECT -- all\n * FROM EMP" << true;
        QTest::newRow("no blanks") << "SELECT*FROM EMP" << true;
        QTest::newRow("qualified star") << "SELECT E.* FROM EMP E" << false;
        QTest::newRow("product") << "SELECT EMPNO * 2 FROM EMP" << false;
        QTest::newRow("star in a literal") << "SELECT '*' FROM EMP" << false;
        // The text has to begin with SELECT once the comments are skipped. The stars inside the
        // WITH clause and after it are not looked at.
        QTest::newRow("not a select") << "WITH X AS (SELECT * FROM EMP) SELECT * FROM X" << false;
    }
    void selectsStar()
    {
        QFETCH(QString, statement);
        QFETCH(bool, expected);
        QCOMPARE(StatementText::selectsStar(statement), expected);
    }

    // line and insertAt are 1-based and name the place in the user's text where the rewrite
    // begins. inserted is the growth in characters, not the length of the new text: "ROWID, EMPNO,
    // ENAME" has 19 characters and replaces the star, which makes 18. For a column list " ROWID,"
    // is put in at column 7, right behind SELECT, and adds 7.
    void rewriteWithRowId_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("insertAt");
        QTest::addColumn<int>("inserted");
        const QStringList cols{"EMPNO", "ENAME"};
        QTest::newRow("star with columns")
            << "SELECT * FROM EMP" << cols << "SELECT ROWID, EMPNO, ENAME FROM EMP" << 1 << 8 << 18;
        // Oracle does not accept a bare star next to another select item, so the star must be
        // replaced by the column names. Without names there is no rewrite, and an empty sql says
        // so.
        QTest::newRow("star without columns") << "SELECT * FROM EMP" << QStringList() << "" << 1 << 0 << 0;
        QTest::newRow("star with a trailing semicolon")
            << "SELECT * FROM EMP;" << cols << "SELECT ROWID, EMPNO, ENAME FROM EMP" << 1 << 8 << 18;
        QTest::newRow("star on its own line")
            << "select\r\n  *\r\nfrom emp" << cols << "select\r\n  ROWID, EMPNO, ENAME\r\nfrom emp" << 2 << 3
            << 18;
        // Blanks are added on both sides where the star touches its neighbours. " ROWID, EMPNO "
        // has 14 characters, less the star makes 13, and the place is column 7, where the star
        // stood.
        QTest::newRow("star without blanks")
            << "SELECT*FROM EMP" << QStringList{"EMPNO"} << "SELECT ROWID, EMPNO FROM EMP" << 1 << 7 << 13;
        QTest::newRow("star after a hint")
            << "SELECT /*+ FULL(E) */ * FROM EMP E" << cols
            << "SELECT /*+ FULL(E) */ ROWID, EMPNO, ENAME FROM EMP E" << 1 << 23 << 18;
        QTest::newRow("star after a comment line")
            << "/* all of it */\r\nSELECT * FROM EMP" << cols
            << "/* all of it */\r\nSELECT ROWID, EMPNO, ENAME FROM EMP" << 2 << 8 << 18;
        QTest::newRow("column list") << "SELECT ENAME, EMPNO FROM EMP" << cols
                                     << "SELECT ROWID, ENAME, EMPNO FROM EMP" << 1 << 7 << 7;
        QTest::newRow("lower case") << "select ename from emp" << QStringList()
                                    << "select ROWID, ename from emp" << 1 << 7 << 7;
        QTest::newRow("comment before SELECT") << "/* names */ SELECT ENAME FROM EMP" << cols
                                               << "/* names */ SELECT ROWID, ENAME FROM EMP" << 1 << 19 << 7;
        // Oracle reads a hint only directly behind SELECT. The insertion therefore goes after it,
        // at column 22, as SELECT with its blank takes 7 characters and the hint 14.
        QTest::newRow("hint stays next to SELECT")
            << "SELECT /*+ FULL(E) */ ENAME FROM EMP E" << cols
            << "SELECT /*+ FULL(E) */ ROWID, ENAME FROM EMP E" << 1 << 22 << 7;
        QTest::newRow("dash hint") << "SELECT --+ FULL(E)\r\n ENAME FROM EMP E" << cols
                                   << "SELECT --+ FULL(E)\r\n ROWID, ENAME FROM EMP E" << 2 << 1 << 7;
        // A plain comment has no fixed place, so ROWID goes directly behind SELECT and the comment
        // follows it.
        QTest::newRow("comment after SELECT")
            << "SELECT/* c */ENAME FROM EMP" << cols << "SELECT ROWID,/* c */ENAME FROM EMP" << 1 << 7 << 7;
        QTest::newRow("multi-line list") << "SELECT\r\n  ENAME,\r\n  EMPNO\r\nFROM EMP" << cols
                                         << "SELECT ROWID,\r\n  ENAME,\r\n  EMPNO\r\nFROM EMP" << 1 << 7 << 7;
        // Oracle allows a star with an alias beside other items, so E.* stays unexpanded and the
        // column names passed in are not used.
        QTest::newRow("qualified star")
            << "SELECT E.* FROM EMP E" << cols << "SELECT ROWID, E.* FROM EMP E" << 1 << 7 << 7;
        QTest::newRow("all") << "SELECT ALL * FROM EMP" << cols << "SELECT ALL ROWID, EMPNO, ENAME FROM EMP"
                             << 1 << 12 << 18;
        // As with the star without columns, no rewrite is possible and sql is empty. The three
        // numbers in such rows are fillers, which the test skips.
        QTest::newRow("not a select")
            << "WITH X AS (SELECT * FROM EMP) SELECT * FROM X" << cols << "" << 1 << 0 << 0;
    }
    void rewriteWithRowId()
    {
        QFETCH(QString, statement);
        QFETCH(QStringList, columns);
        QFETCH(QString, sql);
        QFETCH(int, line);
        QFETCH(int, insertAt);
        QFETCH(int, inserted);
        const RowIdRewrite rewrite =
            StatementText::rewriteWithRowId(statement, QStringLiteral("EMP"), columns);
        QCOMPARE(rewrite.sql, sql);
        if (!sql.isEmpty()) {
            QCOMPARE(rewrite.line, line);
            QCOMPARE(rewrite.insertAt, insertAt);
            QCOMPARE(rewrite.inserted, inserted);
        }
    }

    // The rewritten queries run on the server and give ROWID first.
    void rewrittenQueriesRun_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::newRow("star") << "SELECT * FROM EMP";
        QTest::newRow("star over lines") << "select\r\n  *\r\nfrom emp";
        QTest::newRow("star without blanks") << "SELECT*FROM EMP";
        QTest::newRow("list") << "SELECT ENAME FROM EMP";
        QTest::newRow("hint") << "SELECT /*+ FULL(E) */ ENAME FROM EMP E";
        QTest::newRow("dash hint") << "SELECT --+ FULL(E)\r\n ENAME FROM EMP E";
        QTest::newRow("comment before") << "/* names */\nSELECT ENAME FROM EMP";
        QTest::newRow("comment after SELECT") << "SELECT/* c */ENAME FROM EMP";
        QTest::newRow("all and star") << "SELECT ALL * FROM EMP";
        QTest::newRow("qualified star") << "SELECT E.* FROM EMP E";
    }
    // Checks what comparing texts can't: that the server accepts the rewritten SQL. The statements
    // in the table all end their select list with ENAME, written out or expanded, so ENAME has to
    // be the last field in each case, with ROWID as the first.
    void rewrittenQueriesRun()
    {
        QFETCH(QString, statement);
        const RowIdRewrite rewrite =
            StatementText::rewriteWithRowId(statement, QStringLiteral("EMP"), QStringList{"EMPNO", "ENAME"});
        QVERIFY(!rewrite.sql.isEmpty());
        OraQuery q(m_session.get());
        q.setSql(rewrite.sql);
        q.open();
        QCOMPARE(q.recordCount(), 1);
        QCOMPARE(q.fields().first().name, QStringLiteral("ROWID"));
        QCOMPARE(q.fields().last().name, QStringLiteral("ENAME"));
    }

    // A position on the rewritten text maps back to the same place in the user's text.
    void mapErrorColumn_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("marker");
        QTest::newRow("after inserted ROWID") << "SELECT ENAME, NOPE FROM EMP"
                                              << "NOPE";
        QTest::newRow("after expanded star") << "SELECT * FROM NOTABLE"
                                             << "NOTABLE";
        QTest::newRow("before the insertion") << "/* x */ SELECT ENAME FROM EMP"
                                              << "/* x */";
        QTest::newRow("other line") << "SELECT\r\n  *\r\nFROM NOTABLE"
                                    << "NOTABLE";
        QTest::newRow("same line as the star") << "SELECT\r\n  * FROM NOTABLE"
                                               << "NOTABLE";
    }
    // Finds the marker in both texts and expects the mapping to lead from one column to the other.
    // For NOPE in "SELECT ENAME, NOPE FROM EMP" the rewritten column is 22, and less the 7
    // inserted characters that is the user's 15. A column before the insertion or on another line
    // has to come back unchanged.
    void mapErrorColumn()
    {
        QFETCH(QString, statement);
        QFETCH(QString, marker);
        const RowIdRewrite rewrite =
            StatementText::rewriteWithRowId(statement, QStringLiteral("EMP"), QStringList{"EMPNO", "ENAME"});
        const auto [line, column] = positionOf(rewrite.sql, marker);
        const auto [userLine, userColumn] = positionOf(statement, marker);
        // mapErrorColumn gives back a column and no line. That is enough because the inserted text
        // holds no line break, so line numbers agree in both texts.
        QCOMPARE(line, userLine);
        QCOMPARE(StatementText::mapErrorColumn(rewrite, line, column), userColumn);
    }
    void mapErrorColumnInsideInsertion()
    {
        const RowIdRewrite rewrite = StatementText::rewriteWithRowId(QStringLiteral("SELECT * FROM EMP"),
                                                                     QStringLiteral("EMP"), {"A", "B"});
        // Anywhere in "ROWID, A, B" stands for the star the user wrote.
        for (int column = 8; column <= 18; ++column)
            QCOMPARE(StatementText::mapErrorColumn(rewrite, 1, column), 8);
        // Column 20 is the F of FROM in the rewritten text. The insertion added 10 characters, 11
        // for "ROWID, A, B" less the star, so it maps to 10.
        QCOMPARE(StatementText::mapErrorColumn(rewrite, 1, 20), 10);
        // A default rewrite, as for a query sent unchanged, must leave the column alone. Callers
        // can then map every position without asking first whether the text was rewritten.
        QCOMPARE(StatementText::mapErrorColumn(RowIdRewrite(), 1, 20), 20);
    }
    // The server's own error position on a rewritten query, mapped back.
    void serverErrorMapsBack()
    {
        const QString statement = QStringLiteral("SELECT\r\n  ENAME, NOPE\r\nFROM EMP");
        const RowIdRewrite rewrite = StatementText::rewriteWithRowId(statement, QStringLiteral("EMP"), {});
        OraQuery q(m_session.get());
        q.setSql(rewrite.sql);
        QVERIFY(oradbtest::errorCode([&] { q.open(); }) != 0);
        QCOMPARE(q.errorLine(), 2);
        QCOMPARE(StatementText::mapErrorColumn(rewrite, q.errorLine(), q.errorColumn()), 10);

        const QString star = QStringLiteral("SELECT * FROM EMP WHERE NOPE = 1");
        const RowIdRewrite starRewrite =
            StatementText::rewriteWithRowId(star, QStringLiteral("EMP"), {"EMPNO", "ENAME"});
        q.setSql(starRewrite.sql);
        QVERIFY(oradbtest::errorCode([&] { q.open(); }) != 0);
        QCOMPARE(q.errorLine(), 1);
        QCOMPARE(StatementText::mapErrorColumn(starRewrite, q.errorLine(), q.errorColumn()),
                 int(star.indexOf(QLatin1String("NOPE"))) + 1);
    }

    // ---- the non-query run ----

    void hasTopLevelWhere_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("expected");
        QTest::newRow("where") << "DELETE FROM T WHERE A = 1" << true;
        QTest::newRow("lower case") << "delete from t where a = 1" << true;
        QTest::newRow("where and bracket") << "DELETE FROM T WHERE(A = 1)" << true;
        QTest::newRow("where after CR LF") << "UPDATE T SET A = 1\r\nWHERE B = 2" << true;
        QTest::newRow("where after LF and before tab") << "UPDATE T SET A = 1\nWHERE\tB = 2" << true;
        // The WHERE in brackets is passed over and the search has to go on behind the closing
        // bracket, where the statement's own WHERE follows.
        QTest::newRow("after a subquery")
            << "UPDATE T SET A = (SELECT B FROM U WHERE U.ID = T.ID) WHERE T.X = 1" << true;
        QTest::newRow("exists") << "DELETE FROM T WHERE EXISTS (SELECT 1 FROM U)" << true;
        QTest::newRow("none") << "DELETE FROM T" << false;
        // WHERE must end as a word: a blank, a tab, a line break or an opening bracket may follow,
        // but not an underscore, which belongs to a name.
        QTest::newRow("longer word") << "DELETE FROM T WHERE_X" << false;
        QTest::newRow("only in a subquery") << "UPDATE T SET A = (SELECT B FROM U WHERE U.ID = 1)" << false;
        QTest::newRow("only in a literal") << "UPDATE T SET A = ' WHERE '" << false;
        QTest::newRow("only in a dash comment") << "DELETE FROM T -- WHERE A = 1" << false;
        QTest::newRow("only in a block comment") << "DELETE FROM T /* WHERE A = 1 */" << false;
        QTest::newRow("only as a quoted name") << "DELETE FROM \"WHERE\"" << false;
    }
    void hasTopLevelWhere()
    {
        QFETCH(QString, statement);
        QFETCH(bool, expected);
        QCOMPARE(StatementText::hasTopLevelWhere(statement), expected);
    }

    // The result is a form for comparing, not for sending: comments gone, letters in upper case,
    // runs of blanks cut to one and the ends trimmed. Line breaks between words stay, as the first
    // row shows with its CR LF.
    void testText_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("expected");
        QTest::newRow("comments, case and blanks") << "/* c */ insert  into t\r\nvalues (1)   -- x"
                                                   << "INSERT INTO T\r\nVALUES (1)";
        QTest::newRow("leading comment lines")
            << "-- head\r\n/* doc */\r\ncreate or replace procedure p is begin null; end;"
            << "CREATE OR REPLACE PROCEDURE P IS BEGIN NULL; END;";
    }
    void testText()
    {
        QFETCH(QString, statement);
        QFETCH(QString, expected);
        QCOMPARE(StatementText::testText(statement), expected);
    }

    // Oracle needs the last semicolon of a PL/SQL text but rejects one after a plain SQL
    // statement. CREATE TABLE and CREATE PROCEDURE carry the same type 0 here, so the type alone
    // can't decide, and the kind and the test text are needed too.
    void keepsTrailingSemicolon_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("keeps");
        QTest::newRow("insert") << "INSERT INTO T VALUES (1);" << 3 << false;
        QTest::newRow("create table") << "CREATE TABLE T (A NUMBER);" << 0 << false;
        QTest::newRow("anonymous block") << "BEGIN NULL; END;" << 34 << true;
        QTest::newRow("call as a block") << "CALL P();" << 34 << true;
        QTest::newRow("create procedure") << "CREATE OR REPLACE PROCEDURE P IS BEGIN NULL; END;" << 0 << true;
        QTest::newRow("create package body") << "create package body k is end;" << 0 << true;
        QTest::newRow("create trigger")
            << "CREATE TRIGGER TR BEFORE INSERT ON T BEGIN NULL; END;" << 0 << true;
        // The comment header would hide the CREATE from a look at the raw text. It is found
        // because the decision gets the text that testText has already stripped.
        QTest::newRow("procedure after a comment header")
            << "-- p: does nothing\r\n/* v1 */\r\nCREATE OR REPLACE PROCEDURE P IS BEGIN NULL; END;" << 0
            << true;
        // statementKind gives -1 for this opening. With nothing known about the statement the
        // semicolon stays.
        QTest::newRow("unknown statement") << "CREATE OR REPLACE TYPE T AS OBJECT (A NUMBER);" << 0 << true;
    }
    void keepsTrailingSemicolon()
    {
        QFETCH(QString, statement);
        QFETCH(int, type);
        QFETCH(bool, keeps);
        // The kind is taken from the raw statement and the third argument from testText, so this
        // test covers three functions together. A wrong result may come from any of them.
        const int kind = StatementText::statementKind(statement);
        QCOMPARE(StatementText::keepsTrailingSemicolon(kind, type, StatementText::testText(statement)),
                 keeps);
    }

    void withoutTrailingSemicolon_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one") << "  INSERT INTO T VALUES (1);\r\n"
                             << "INSERT INTO T VALUES (1)";
        // Exactly one semicolon goes, so a second one typed by the user still reaches the server.
        // Blanks and line breaks around the statement are trimmed as well, as the first row shows.
        QTest::newRow("only one of two") << "X;;"
                                         << "X;";
        QTest::newRow("none") << "SELECT 1 FROM DUAL"
                              << "SELECT 1 FROM DUAL";
    }
    void withoutTrailingSemicolon()
    {
        QFETCH(QString, statement);
        QFETCH(QString, expected);
        QCOMPARE(StatementText::withoutTrailingSemicolon(statement), expected);
    }

    // ---- texts of an execution ----

    void times_data()
    {
        // The running text drops the milliseconds without rounding, so 59999 shows 59 seconds and
        // not a minute. The final text keeps three digits.
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("running");
        QTest::addColumn<QString>("final");
        // Below one minute both texts leave out the minutes; from 60000 on they show them, even
        // with 0 seconds.
        QTest::newRow("0") << qint64(0) << "経過時間 ： 0 秒"
                           << "0.000";
        // The milliseconds need their leading zeros: unpadded, 5004 and 5040 would read "5.4" and
        // "5.40", which look like 5400.
        QTest::newRow("5.004") << qint64(5004) << "経過時間 ： 5 秒"
                               << "5.004";
        QTest::newRow("5.04") << qint64(5040) << "経過時間 ： 5 秒"
                              << "5.040";
        QTest::newRow("5.4") << qint64(5400) << "経過時間 ： 5 秒"
                             << "5.400";
        QTest::newRow("59.999") << qint64(59999) << "経過時間 ： 59 秒"
                                << "59.999";
        QTest::newRow("60") << qint64(60000) << "経過時間 ： 1 分 0 秒"
                            << "1分 0.000";
        QTest::newRow("75") << qint64(75000) << "経過時間 ： 1 分 15 秒"
                            << "1分 15.000";
        // Minutes are not carried into hours: 3725001 is 62 times 60000 with 5001 left, hence 62
        // minutes and 5.001 seconds.
        QTest::newRow("62 minutes") << qint64(3725001) << "経過時間 ： 62 分 5 秒"
                                    << "62分 5.001";
    }
    void times()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, running);
        QFETCH(QString, final);
        QCOMPARE(StatementText::runningTime(ms), running);
        QCOMPARE(StatementText::finalTime(ms), final);
    }

    void numbersAndPositions_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("grouped");
        QTest::newRow("0") << qint64(0) << "0";
        QTest::newRow("999") << qint64(999) << "999";
        QTest::newRow("1000") << qint64(1000) << "1,000";
        QTest::newRow("1234567") << qint64(1234567) << "1,234,567";
        // The sign doesn't count as a digit when the groups are formed.
        QTest::newRow("-1234") << qint64(-1234) << "-1,234";
    }
    void numbersAndPositions()
    {
        QFETCH(qint64, n);
        QFETCH(QString, grouped);
        QCOMPARE(StatementText::groupedNumber(n), grouped);
        // The line number in the message is grouped in the same way as groupedNumber does it, so
        // 1000 appears as "1,000". The cast to int is enough for the values in the table.
        QCOMPARE(StatementText::positionMessage(int(n), 5),
                 grouped + QStringLiteral("行、5列目でエラーが発生しました。"));
    }

    void serverMajorVersion_data()
    {
        // The number is read after the word Release up to the first dot; the "10g" earlier in the
        // banner is not used. If the word or the dot is missing the result is 0, which callers can
        // take as unknown.
        QTest::addColumn<QString>("banner");
        QTest::addColumn<int>("major");
        QTest::newRow("10g") << "Oracle Database 10g Enterprise Edition Release 10.2.0.1.0 - Prod" << 10;
        QTest::newRow("19c") << "Oracle Database 19c Enterprise Edition Release 19.0.0.0.0 - Production"
                             << 19;
        QTest::newRow("no release") << "Some Database 9" << 0;
        QTest::newRow("release without dot") << "Release 12" << 0;
    }
    void serverMajorVersion()
    {
        QFETCH(QString, banner);
        QFETCH(int, major);
        QCOMPARE(StatementText::serverMajorVersion(banner), major);
    }
    // Reads the banner from the running engine, so a changed wording there shows up here even
    // while the fixed texts above still pass.
    void serverMajorVersionOfTheEngine()
    {
        const QString banner = oradbtest::scalar(*m_session, QStringLiteral("SELECT BANNER FROM V$VERSION"));
        QCOMPARE(StatementText::serverMajorVersion(banner), 11);
    }

    // One text gives two forms. The title joins the lines with blanks; the body keeps the lines,
    // writes each break as CR LF and ends with exactly one. Both lose the blanks and empty lines
    // around the statement. The name holds the time down to the millisecond, 09 08 07 006, while
    // the shown time stops at the minute.
    void historyEntry()
    {
        const QDateTime when(QDate(2026, 3, 4), QTime(9, 8, 7, 6));
        const HistoryEntry e =
            StatementText::historyEntry(QStringLiteral("  \r\nSELECT 1\r\nFROM DUAL\n\n  "), when);
        QCOMPARE(e.title, QStringLiteral("SELECT 1 FROM DUAL"));
        QCOMPARE(e.name, QStringLiteral("実行履歴20260304090807006"));
        QCOMPARE(e.time, QStringLiteral("2026/03/04 09:08"));
        QCOMPARE(e.body, QStringLiteral("SELECT 1\r\nFROM DUAL\r\n"));
        QCOMPARE(e.type, QStringLiteral("2"));
    }
    void historyNamesOfOneMinuteDiffer_data()
    {
        QTest::addColumn<QTime>("first");
        QTest::addColumn<QTime>("second");
        // Unpadded, both would read "...1015" + "1" + "23" and "12" + "3".
        QTest::newRow("seconds and milliseconds run together")
            << QTime(10, 15, 1, 23) << QTime(10, 15, 12, 3);
        // Padded to three digits these become 007 and 070.
        QTest::newRow("milliseconds") << QTime(10, 15, 5, 7) << QTime(10, 15, 5, 70);
    }
    void historyNamesOfOneMinuteDiffer()
    {
        QFETCH(QTime, first);
        QFETCH(QTime, second);
        const QDate day(2026, 12, 13);
        const QString a = StatementText::historyEntry(QStringLiteral("X"), QDateTime(day, first)).name;
        const QString b = StatementText::historyEntry(QStringLiteral("X"), QDateTime(day, second)).name;
        QVERIFY2(a != b, qPrintable(a));
        // Names of equal length follow from fixed-width parts, and with them the order of the
        // names as text is the order in time.
        QCOMPARE(a.size(), b.size());
    }
    // The limit of 10000 applies to the title alone; the body must keep all 12000 characters and
    // the second line, or the statement could not be taken back from the history.
    void historyTitleLimit()
    {
        const QString longLine(12000, u'A');
        HistoryEntry e =
            StatementText::historyEntry(longLine + QStringLiteral("\nB"), QDateTime::currentDateTime());
        QCOMPARE(e.title.size(), 10000);
        QVERIFY(!e.title.contains(u'B'));
        QCOMPARE(e.body, longLine + QStringLiteral("\r\nB\r\n"));

        // A character outside the basic plane is never cut in half.
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
        // The emoji takes two UTF-16 units, at indexes 9999 and 10000. A cut after 10000 units
        // would keep the first half alone, so the title stops one unit short, at 9999.
        e = StatementText::historyEntry(QString(9999, u'A') + emoji + QStringLiteral("Z"),
                                        QDateTime::currentDateTime());
        QCOMPARE(e.title, QString(9999, u'A'));
    }
};

// Gives a main with a QCoreApplication, so the tests run without a display. The moc output has to
// be included below because the Q_OBJECT class is defined in a .cpp file and not in a header.
QTEST_GUILESS_MAIN(TestStatementText)
#include "tst_statementtext.moc"
