// The script splitter: one table of small scripts per rule, the places of statements
// in the script, and every script of the corpus (nothing lost, exact counts for a few
// files counted by hand, a large script).

#include "oradb/OraScript.h"

#include "LargeScript.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QtTest>

namespace {

using Kind = OraStatement::Kind;
using Terminator = OraStatement::Terminator;

// "S:" ordinary statement, "B:" block, "C:" client command, then the text.
QStringList describe(const QList<OraStatement> &statements)
{
    QStringList out;
    for (const OraStatement &st : statements) {
        // Every kind other than Sql and Block falls through to "C:", so a further kind added to
        // the enum would show up here as a client command.
        const char *tag = st.kind == Kind::Sql ? "S:" : st.kind == Kind::Block ? "B:" : "C:";
        // Tag and text share one string, so a single list comparison checks kind, text, order and
        // number of statements together.
        out << QLatin1StringView(tag) + st.text;
    }
    return out;
}

// Control characters, tab and line ends all fall under the U+0020 limit, and U+FEFF lets a byte
// order mark stand between statements. A no-break space (U+00A0) is not in the set, so a splitter
// that dropped one would be reported as losing text.
bool isGapCharacter(QChar c)
{
    return c.unicode() <= 0x20 || c == u';' || c == u'/' || c.unicode() == 0xFEFF;
}

// Each statement is the script's text at its place, in order, and the text between
// statements is only blanks, ";" and "/" (each "/" alone on its line); so the
// statements and the gaps make up the whole script. Returns an empty text when all holds.
QString coverageFault(const QString &script, const QList<OraStatement> &statements)
{
    QString rebuilt;
    // End of the last accepted statement. Everything before it is already accounted for, so the
    // next gap starts here.
    qsizetype pos = 0;
    // Checks the half-open range from..to, but looks past both ends when it meets a "/", because
    // the rest of that line may belong to a neighbouring statement. In "/ 2" with a statement
    // wrongly starting at the 2, the forward walk stops at the 2 and the slash is reported.
    auto checkGap = [&](qsizetype from, qsizetype to) -> QString {
        for (qsizetype i = from; i < to; ++i) {
            const QChar c = script[i];
            if (!isGapCharacter(c))
                return QStringLiteral("text lost at offset %1: %2").arg(i).arg(script.mid(i, 40));
            if (c == u'/') {
                // Walks back over blanks but stops at CR as well as LF, so the test for a line of
                // its own also works in scripts whose lines end in CR alone.
                qsizetype b = i;
                while (b > 0 && script[b - 1] != u'\n' && script[b - 1] != u'\r' &&
                       script[b - 1].unicode() <= 0x20)
                    --b;
                qsizetype a = i + 1;
                while (a < script.size() && script[a] != u'\n' && script[a] != u'\r' &&
                       script[a].unicode() <= 0x20)
                    ++a;
                // b == 0 stands for the first line of the script, which has no line end before it.
                const bool lineStart = b == 0 || script[b - 1] == u'\n' || script[b - 1] == u'\r';
                // Reaching the end of the script counts as a line end, so a closing "/" without a
                // newline passes.
                const bool lineEnd = a == script.size() || script[a] == u'\n' || script[a] == u'\r';
                if (!lineStart || !lineEnd)
                    return QStringLiteral("a \"/\" not alone on its line skipped at offset %1").arg(i);
            }
        }
        return {};
    };
    for (const OraStatement &st : statements) {
        // A start before pos means overlapping or unordered statements, and an end not after the
        // start means an empty one. This comes first because the slices and the front() and back()
        // calls below need a valid, non-empty range.
        if (st.start < pos || st.end <= st.start || st.end > script.size())
            return QStringLiteral("bad range %1..%2 after %3").arg(st.start).arg(st.end).arg(pos);
        if (st.text != QStringView(script).mid(st.start, st.end - st.start))
            return QStringLiteral("text differs from the script at %1").arg(st.start);
        // Blanks around a statement belong to the gaps, so neither the first nor the last
        // character of a text may be one.
        if (st.text.front().unicode() <= 0x20 || st.text.back().unicode() <= 0x20)
            return QStringLiteral("untrimmed statement at %1").arg(st.start);
        // In "SELECT 1 FROM dual;SELECT 2 FROM dual ;" the first statement is 0..18, so the gap
        // checked before the second one is 18..19, the semicolon alone.
        if (QString fault = checkGap(pos, st.start); !fault.isEmpty())
            return fault;
        // After this step rebuilt should equal the script up to st.end: the gap first, then the
        // statement's own text.
        rebuilt += script.mid(pos, st.start - pos) + st.text;
        pos = st.end;
    }
    // The tail after the last statement obeys the same rule. With an empty list pos is still 0, so
    // the whole script must then be gap characters.
    if (QString fault = checkGap(pos, script.size()); !fault.isEmpty())
        return fault;
    rebuilt += script.mid(pos);
    if (rebuilt != script)
        return QStringLiteral("the pieces do not make up the script");
    return {};
}

QString readText(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty text as an empty file, so callers have to
    // treat empty as a failure. Without the Text flag the CR LF pairs reach the splitter as they
    // are on disk.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

bool isScriptFile(const QString &path)
{
    // Built once and reused, since the corpus walk asks for each file it meets. Each entry keeps
    // its dot, so a name merely ending in "sql" does not match.
    static const QStringList suffixes = {
        QStringLiteral(".sql"), QStringLiteral(".pks"), QStringLiteral(".pkb"), QStringLiteral(".pck"),
        QStringLiteral(".pls"), QStringLiteral(".plb"), QStringLiteral(".prc"), QStringLiteral(".fnc"),
        QStringLiteral(".trg"), QStringLiteral(".typ"), QStringLiteral(".tps"), QStringLiteral(".tpb"),
        QStringLiteral(".ddl"),
    };
    for (const QString &suffix : suffixes) {
        if (path.endsWith(suffix, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

// Qt Test runs the private slots in the order declared and calls split_data() before split(), and
// likewise for the other pairs. The table tests are self-contained, while corpus() and
// corpusCounts() need QUARNEL_CORPUS_DIR and skip without it. Most results pass through describe()
// for the exact pieces and coverageFault() for the places, so a new rule normally needs just a new
// row.
class TestOraScript : public QObject
{
    Q_OBJECT

private slots:
    void split_data();
    void split();
    void positionsAndTerminators();
    void lineEnds_data();
    void lineEnds();
    void scriptObject();
    void corpus();
    void corpusCounts_data();
    void corpusCounts();
    void largeScript();
};

// Each row pairs a script with its tagged pieces. Row names identify failures in the output and
// select single rows on the command line, so keep them distinct.
void TestOraScript::split_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("expected");

    // Delimiter, empty statements, trailing text.
    QTest::newRow("one statement") << "SELECT 1 FROM dual;" << QStringList{"S:SELECT 1 FROM dual"};
    // The blank before the second semicolon is trimmed off the text and becomes part of the gap.
    QTest::newRow("two on one line") << "SELECT 1 FROM dual;SELECT 2 FROM dual ;"
                                     << QStringList{"S:SELECT 1 FROM dual", "S:SELECT 2 FROM dual"};
    QTest::newRow("statement over lines") << "  UPDATE t\n   SET a = 1\n WHERE b = 2 ;\n\n"
                                          << QStringList{"S:UPDATE t\n   SET a = 1\n WHERE b = 2"};
    // The end of the script ends a statement just as a semicolon does, and the blank lines after
    // it are not kept.
    QTest::newRow("no delimiter at the end") << "DELETE FROM t;\nINSERT INTO t VALUES (1)\n  \n"
                                             << QStringList{"S:DELETE FROM t", "S:INSERT INTO t VALUES (1)"};
    QTest::newRow("blank line inside a statement")
        << "SELECT 1\n\n  FROM dual;" << QStringList{"S:SELECT 1\n\n  FROM dual"};
    // A semicolon with only blanks since the previous one yields no entry, so just the SELECT
    // remains.
    QTest::newRow("empty statements")
        << ";; ;\nSELECT 1 FROM dual;;\n;" << QStringList{"S:SELECT 1 FROM dual"};
    // With no statements expected, coverageFault() checks the whole script as one gap.
    QTest::newRow("only blanks") << " \n\t\r\n " << QStringList{};
    QTest::newRow("empty text") << "" << QStringList{};

    // Quotes.
    QTest::newRow("semicolon in a literal")
        << "SELECT 'a;b' FROM dual; SELECT 2 FROM dual"
        << QStringList{"S:SELECT 'a;b' FROM dual", "S:SELECT 2 FROM dual"};
    // In '''' the outer quotes delimit and the inner pair is one quote character, so the literal
    // is closed again when the delimiter after the bracket is reached.
    QTest::newRow("doubled quote") << "INSERT INTO t VALUES ('it''s; ok', '''');SELECT 1 FROM dual"
                                   << QStringList{"S:INSERT INTO t VALUES ('it''s; ok', '''')",
                                                  "S:SELECT 1 FROM dual"};
    // A "/" alone on its line ends nothing while a literal is open, and neither does the semicolon
    // before it.
    QTest::newRow("literal over lines") << "INSERT INTO t VALUES ('a;\n/\nb');\nCOMMIT;"
                                        << QStringList{"S:INSERT INTO t VALUES ('a;\n/\nb')", "S:COMMIT"};
    // The single quote inside "x'y" must not open a literal, or the semicolon before COMMIT would
    // be swallowed.
    QTest::newRow("quoted name") << "SELECT \"a;b\", \"x'y\" FROM t; COMMIT"
                                 << QStringList{"S:SELECT \"a;b\", \"x'y\" FROM t", "S:COMMIT"};
    // Only "]" followed at once by a quote closes this form, so the quote in "it's" and the
    // semicolon after it are plain text.
    QTest::newRow("q quote brackets")
        << "SELECT q'[it's; ]' FROM dual;COMMIT" << QStringList{"S:SELECT q'[it's; ]' FROM dual", "S:COMMIT"};
    // The first "]" is followed by b, not by a quote, so the literal goes on to the second one.
    // The upper-case Q opens it just the same.
    QTest::newRow("q quote, bracket inside") << "SELECT Q'[a]b;c]' x FROM dual;COMMIT"
                                             << QStringList{"S:SELECT Q'[a]b;c]' x FROM dual", "S:COMMIT"};
    // Each opening bracket is closed by its counterpart, not by itself: "{" by "}", "<" by ">" and
    // "(" by ")".
    QTest::newRow("q quote braces, angles, parens")
        << "SELECT q'{;'}', q'<;'>', q'(;')' FROM dual;COMMIT"
        << QStringList{"S:SELECT q'{;'}', q'<;'>', q'(;')' FROM dual", "S:COMMIT"};
    // A delimiter that is no bracket closes itself. The quote after a is therefore text, and the
    // literal ends at "!" plus quote.
    QTest::newRow("q quote other delimiter")
        << "SELECT q'!a'; b!' FROM dual;COMMIT" << QStringList{"S:SELECT q'!a'; b!' FROM dual", "S:COMMIT"};
    // nq' follows the q rules with "#" as delimiter, while N'y;' is a plain literal with a prefix.
    QTest::newRow("national q quote") << "SELECT nq'#x';#', N'y;' FROM dual;COMMIT"
                                      << QStringList{"S:SELECT nq'#x';#', N'y;' FROM dual", "S:COMMIT"};
    // A name ending in q before a literal is no q quote: 'xq' 'a;' would be wrong.
    QTest::newRow("q ending a word") << "SELECT seq'a' FROM dual;COMMIT"
                                     << QStringList{"S:SELECT seq'a' FROM dual", "S:COMMIT"};
    // Neither semicolon splits here, because the quote before abc is still open at the end. The
    // rest of the script stays one statement rather than being dropped.
    QTest::newRow("unclosed literal runs to the end")
        << "SELECT 'abc; FROM dual;\nCOMMIT;" << QStringList{"S:SELECT 'abc; FROM dual;\nCOMMIT;"};

    // Comments.
    QTest::newRow("line comment") << "SELECT 1 -- one; two\nFROM dual; COMMIT"
                                  << QStringList{"S:SELECT 1 -- one; two\nFROM dual", "S:COMMIT"};
    // The apostrophe in "don't" opens no literal, and the comment becomes the head of the
    // statement after it.
    QTest::newRow("quote in a line comment")
        << "-- don't\nSELECT 1 FROM dual;COMMIT" << QStringList{"S:-- don't\nSELECT 1 FROM dual", "S:COMMIT"};
    // The second comment follows a delimiter, so it starts the next statement, and neither its
    // semicolon nor its "/" line ends that statement.
    QTest::newRow("block comment") << "SELECT /* a; 'b */ 1 FROM dual;/* c;\n/\n*/ COMMIT"
                                   << QStringList{"S:SELECT /* a; 'b */ 1 FROM dual",
                                                  "S:/* c;\n/\n*/ COMMIT"};
    QTest::newRow("hint") << "SELECT /*+ FULL(t) */ * FROM t;"
                          << QStringList{"S:SELECT /*+ FULL(t) */ * FROM t"};
    // A comment with no statement after it still becomes an ordinary entry. Leaving it out would
    // make coverageFault() report lost text, as "-" is no gap character.
    QTest::newRow("comment after the last statement")
        << "SELECT 1 FROM dual; -- done\n/* end */\n"
        << QStringList{"S:SELECT 1 FROM dual", "S:-- done\n/* end */"};
    QTest::newRow("comment with trailing blanks") << "COMMIT;\n-- x   \n\n"
                                                  << QStringList{"S:COMMIT", "S:-- x"};
    // An unclosed comment takes the rest of the script, the SELECT and its semicolon included, and
    // only the last newline is trimmed.
    QTest::newRow("unclosed block comment") << "COMMIT;\n/* open; \n SELECT 1 FROM dual;\n"
                                            << QStringList{"S:COMMIT", "S:/* open; \n SELECT 1 FROM dual;"};
    QTest::newRow("dashes inside a literal")
        << "SELECT '--;' FROM dual;COMMIT" << QStringList{"S:SELECT '--;' FROM dual", "S:COMMIT"};

    // Blocks and stored code.
    QTest::newRow("anonymous block") << "BEGIN\n  NULL;\n  x := 'a;';\nEND;\n/\nSELECT 1 FROM dual;"
                                     << QStringList{"B:BEGIN\n  NULL;\n  x := 'a;';\nEND;",
                                                    "S:SELECT 1 FROM dual"};
    // A block keeps its closing semicolon, unlike an ordinary statement, and is ended by the "/"
    // line. Lower-case keywords count too.
    QTest::newRow("declare block") << "declare\n  n number;\nbegin\n  n := 1;\nend;\n/\n"
                                   << QStringList{"B:declare\n  n number;\nbegin\n  n := 1;\nend;"};
    // The label comes before BEGIN, so the kind cannot be decided from the first characters alone.
    QTest::newRow("labelled block") << "<<outer>>\nBEGIN\n  NULL;\nEND outer;\n/"
                                    << QStringList{"B:<<outer>>\nBEGIN\n  NULL;\nEND outer;"};
    QTest::newRow("procedure") << "CREATE OR REPLACE PROCEDURE p IS\nBEGIN\n  NULL;\nEND;\n/\nCOMMIT;"
                               << QStringList{"B:CREATE OR REPLACE PROCEDURE p IS\nBEGIN\n  NULL;\nEND;",
                                              "S:COMMIT"};
    QTest::newRow("function") << "CREATE FUNCTION f RETURN NUMBER IS BEGIN RETURN 1; END;\n/"
                              << QStringList{"B:CREATE FUNCTION f RETURN NUMBER IS BEGIN RETURN 1; END;"};
    // The specification has no BEGIN at all, and in the body the inner "END;" ends nothing. Only
    // the "/" lines separate the two units.
    QTest::newRow("package and body")
        << "CREATE PACKAGE k AS\n  PROCEDURE p;\nEND k;\n/\nCREATE OR REPLACE PACKAGE BODY k AS\n"
           "  PROCEDURE p IS BEGIN NULL; END;\nEND k;\n/\n"
        << QStringList{"B:CREATE PACKAGE k AS\n  PROCEDURE p;\nEND k;",
                       "B:CREATE OR REPLACE PACKAGE BODY k AS\n  PROCEDURE p IS BEGIN NULL; END;\nEND k;"};
    QTest::newRow("trigger") << "create or replace trigger t before insert on x for each row\nbegin\n"
                                "  :new.a := 1;\nend;\n/"
                             << QStringList{"B:create or replace trigger t before insert on x for each row\n"
                                            "begin\n  :new.a := 1;\nend;"};
    // An object type without any code is a block as well, so its text keeps the semicolon after
    // the bracket.
    QTest::newRow("type and type body")
        << "CREATE TYPE o AS OBJECT (a NUMBER);\n/\nCREATE TYPE BODY o AS\n  MEMBER FUNCTION f RETURN NUMBER "
           "IS\n"
           "  BEGIN RETURN 1; END;\nEND;\n/"
        << QStringList{
               "B:CREATE TYPE o AS OBJECT (a NUMBER);",
               "B:CREATE TYPE BODY o AS\n  MEMBER FUNCTION f RETURN NUMBER IS\n  BEGIN RETURN 1; END;\nEND;"};
    QTest::newRow("editionable") << "CREATE OR REPLACE EDITIONABLE PROCEDURE p AS BEGIN NULL; END;\n/"
                                 << QStringList{
                                        "B:CREATE OR REPLACE EDITIONABLE PROCEDURE p AS BEGIN NULL; END;"};
    // The words AND COMPILE may stand between CREATE OR REPLACE and JAVA. The semicolon inside the
    // braces does not split, and the text ends in "}" rather than in a semicolon.
    QTest::newRow("java source")
        << "CREATE OR REPLACE AND COMPILE JAVA SOURCE NAMED h AS\npublic class H { int f() { return 1; } }\n/"
        << QStringList{"B:CREATE OR REPLACE AND COMPILE JAVA SOURCE NAMED h AS\n"
                       "public class H { int f() { return 1; } }"};
    // Comments and line ends between the leading words are passed over when the kind is decided,
    // but they stay in the text.
    QTest::newRow("words spread over lines and comments")
        << "CREATE -- c\nOR /* r */ REPLACE\nPROCEDURE p IS BEGIN NULL; END;\n/"
        << QStringList{"B:CREATE -- c\nOR /* r */ REPLACE\nPROCEDURE p IS BEGIN NULL; END;"};
    QTest::newRow("comment before a block")
        << "-- make p\n/* ; */\nCREATE PROCEDURE p IS BEGIN NULL; END;\n/"
        << QStringList{"B:-- make p\n/* ; */\nCREATE PROCEDURE p IS BEGIN NULL; END;"};
    // A block may also be ended by the end of the script. The newline after "END;" is trimmed.
    QTest::newRow("block without slash at the end")
        << "SELECT 1 FROM dual;\nBEGIN\n  NULL;\nEND;\n"
        << QStringList{"S:SELECT 1 FROM dual", "B:BEGIN\n  NULL;\nEND;"};
    // The quote and comment rules hold inside blocks too: two "/" lines are text here, and only
    // the last one ends the block.
    QTest::newRow("slash in a block's literal and comment")
        << "BEGIN\n  x := '\n/\n';\n  /*\n/\n  */\nEND;\n/"
        << QStringList{"B:BEGIN\n  x := '\n/\n';\n  /*\n/\n  */\nEND;"};
    // CREATE OR REPLACE alone does not make a block. The word after it decides, and VIEW, also
    // with FORCE before it, leaves the statement ordinary, ended by its semicolon.
    QTest::newRow("other CREATE statements are ordinary")
        << "CREATE TABLE t (a NUMBER);\nCREATE OR REPLACE VIEW v AS SELECT a FROM t;\nCREATE OR REPLACE "
           "FORCE VIEW "
           "w AS SELECT 1 x FROM dual;\nCREATE INDEX i ON t (a);"
        << QStringList{"S:CREATE TABLE t (a NUMBER)", "S:CREATE OR REPLACE VIEW v AS SELECT a FROM t",
                       "S:CREATE OR REPLACE FORCE VIEW w AS SELECT 1 x FROM dual",
                       "S:CREATE INDEX i ON t (a)"};
    // Only leading words set the kind, so begin as a column name and declare_t as a table name
    // leave this an ordinary statement.
    QTest::newRow("block words later in a statement")
        << "SELECT begin FROM declare_t; COMMIT" << QStringList{"S:SELECT begin FROM declare_t", "S:COMMIT"};
    // The semicolon stops the search for the word after CREATE, which must not run on into COMMIT.
    QTest::newRow("CREATE alone") << "CREATE;COMMIT" << QStringList{"S:CREATE", "S:COMMIT"};

    // "/" lines.
    QTest::newRow("slash ends an ordinary statement")
        << "SELECT 1 FROM dual\n/\nSELECT 2\n  FROM dual\n/\n"
        << QStringList{"S:SELECT 1 FROM dual", "S:SELECT 2\n  FROM dual"};
    // A "/" line with no open statement produces no entry, even when two follow each other.
    QTest::newRow("slash after a delimiter ends nothing more") << "COMMIT;\n/\nROLLBACK;\n/\n/\n"
                                                               << QStringList{"S:COMMIT", "S:ROLLBACK"};
    // Blanks and tabs on either side still leave the "/" alone on its line.
    QTest::newRow("slash with blanks around")
        << "BEGIN NULL; END;\n  /\t \nCOMMIT" << QStringList{"B:BEGIN NULL; END;", "S:COMMIT"};
    // The first "/" has a 2 after it and the second has "END;" before it, so both stay in the
    // text. Only the third stands alone and ends the block.
    QTest::newRow("slash with more on its line is division")
        << "SELECT 4\n/ 2 FROM dual;\nBEGIN NULL; END; /\n/"
        << QStringList{"S:SELECT 4\n/ 2 FROM dual", "B:BEGIN NULL; END; /"};
    QTest::newRow("slash at the very end") << "BEGIN NULL; END;\n/" << QStringList{"B:BEGIN NULL; END;"};
    // The comment after the semicolon is open text of its own, so the "/" line ends it and it
    // becomes a separate entry.
    QTest::newRow("comment then slash") << "COMMIT; -- x\n/\n" << QStringList{"S:COMMIT", "S:-- x"};

    // Client commands.
    QTest::newRow("commands")
        << "REM title; with 'quote\nset echo off\nPROMPT creating; ---\n@@other.sql\n@x\n"
           "SELECT 1 FROM dual;"
        << QStringList{"C:REM title; with 'quote",
                       "C:set echo off",
                       "C:PROMPT creating; ---",
                       "C:@@other.sql",
                       "C:@x",
                       "S:SELECT 1 FROM dual"};
    // A command stops at its line end without a semicolon, so CREATE starts afresh and is
    // recognised as a block.
    QTest::newRow("remark before a procedure")
        << "Rem makes p\nSET FEEDBACK 1\nCREATE OR REPLACE PROCEDURE p IS BEGIN NULL; NULL; END;\n/"
        << QStringList{"C:Rem makes p", "C:SET FEEDBACK 1",
                       "B:CREATE OR REPLACE PROCEDURE p IS BEGIN NULL; NULL; END;"};
    // A trailing "-" carries COLUMN on to the next line. A REM line made of dashes is not
    // continued, or COMMIT would vanish into the remark.
    QTest::newRow("continued command")
        << "COLUMN a -\n  FORMAT a10\nREM ----------\nCOMMIT;"
        << QStringList{"C:COLUMN a -\n  FORMAT a10", "C:REM ----------", "S:COMMIT"};
    // SET followed by TRANSACTION, ROLE or CONSTRAINTS is SQL and runs to its semicolon. In
    // "setting" the word merely begins with set, so it is no command either.
    QTest::newRow("SQL that starts like a command")
        << "SET TRANSACTION READ ONLY;\nset role all;\nSET CONSTRAINTS ALL DEFERRED;\nsetting;"
        << QStringList{"S:SET TRANSACTION READ ONLY", "S:set role all", "S:SET CONSTRAINTS ALL DEFERRED",
                       "S:setting"};
    // The comments are not split off as an entry of their own, so the command's text starts at the
    // first comment.
    QTest::newRow("comments before a command go with it")
        << "/* head */\n-- note\nSET DEFINE OFF\nCOMMIT;"
        << QStringList{"C:/* head */\n-- note\nSET DEFINE OFF", "S:COMMIT"};
    // Command words count only where a new statement may begin. The lines starting with set_x,
    // EXIT and SET lie inside open statements here.
    QTest::newRow("command words inside statements")
        << "SELECT 1\nset_x FROM dual;\nBEGIN\n  EXIT;\nSET x = 1;\nEND;\n/\nUPDATE t\nSET a = 1;"
        << QStringList{"S:SELECT 1\nset_x FROM dual", "B:BEGIN\n  EXIT;\nSET x = 1;\nEND;",
                       "S:UPDATE t\nSET a = 1"};
    // A command has to begin its line. After "COMMIT;" on the same line the words are taken as an
    // ordinary statement.
    QTest::newRow("command after a statement on its line is SQL")
        << "COMMIT; SET ECHO OFF\n"
        << QStringList{"S:COMMIT", "S:SET ECHO OFF"};
    // A command ends at its line end, not at a semicolon, so the semicolon stays in the text.
    QTest::newRow("execute") << "EXEC dbms_output.put_line('a;b');\nexecute p;\n"
                             << QStringList{"C:EXEC dbms_output.put_line('a;b');", "C:execute p;"};
}

void TestOraScript::split()
{
    QFETCH(QString, script);
    QFETCH(QStringList, expected);
    const QList<OraStatement> statements = OraScript::split(script);
    QCOMPARE(describe(statements), expected);
    // Checked apart from the texts because start and end could be wrong even where each text is
    // right.
    QCOMPARE(coverageFault(script, statements), QString());
}

void TestOraScript::positionsAndTerminators()
{
    const QString script = QStringLiteral("  SELECT 1 FROM dual ;\r\n"
                                          "BEGIN NULL; END;\r\n"
                                          "/\r\n"
                                          "REM x -\r\n"
                                          "SELECT 'é' FROM dual\n"
                                          "/\n"
                                          "COMMIT");
    const QList<OraStatement> st = OraScript::split(script);
    // Stops the test before the indexing below if the count is wrong, since the macro returns on
    // failure.
    QCOMPARE(st.size(), 5);

    QCOMPARE(st[0].start, qsizetype(2));
    // The end is exclusive: two blanks, then 18 characters, give 2..20. Index 20 is the blank
    // before the semicolon and 21 the semicolon, which is why the check below adds 1.
    QCOMPARE(st[0].end, qsizetype(20));
    QCOMPARE(st[0].terminator, Terminator::Semicolon);
    QVERIFY(script[st[0].end + 1] == u';');

    QCOMPARE(st[1].start, script.indexOf(u"BEGIN"));
    // The 4 steps over "END;" itself, as the block's range includes its own semicolon.
    QCOMPARE(st[1].end, script.indexOf(u"END;") + 4);
    QCOMPARE(st[1].kind, Kind::Block);
    QCOMPARE(st[1].terminator, Terminator::SlashLine);

    QCOMPARE(st[2].kind, Kind::Command);
    // The trailing "-" does not continue a REM line, so the SELECT on the next line is a statement
    // of its own.
    QCOMPARE(st[2].text, QStringLiteral("REM x -"));
    QCOMPARE(st[2].terminator, Terminator::LineEnd);

    // Offsets count UTF-16 code units of the QString.
    QCOMPARE(st[3].start, script.indexOf(u"SELECT 'é'"));
    // The search text includes the line end and "/" because " dual" also occurs in the first
    // statement. Adding 5 steps past the blank and the four letters. An offset counted in UTF-8
    // bytes would be too large here, because of the é.
    QCOMPARE(st[3].end, script.indexOf(u" dual\n/") + 5);
    QCOMPARE(st[3].terminator, Terminator::SlashLine);

    QCOMPARE(st[4].text, QStringLiteral("COMMIT"));
    QCOMPARE(st[4].end, script.size());
    QCOMPARE(st[4].terminator, Terminator::EndOfScript);

    QCOMPARE(coverageFault(script, st), QString());
}

void TestOraScript::lineEnds_data()
{
    QTest::addColumn<QString>("lineEnd");
    QTest::newRow("LF") << QStringLiteral("\n");
    QTest::newRow("CR LF") << QStringLiteral("\r\n");
    QTest::newRow("CR") << QStringLiteral("\r");
}

// The same script with each kind of line end splits the same way, line ends kept.
void TestOraScript::lineEnds()
{
    QFETCH(QString, lineEnd);
    // The expected texts below are cut out of this list by index, so adding or removing a line
    // means adjusting the mid() calls. The empty last entry makes join() put a line end after the
    // final statement.
    const QStringList lines = {
        QStringLiteral("REM head"),
        QStringLiteral("-- the procedure"),
        QStringLiteral("CREATE OR REPLACE PROCEDURE p IS"),
        QStringLiteral("BEGIN"),
        QStringLiteral("  NULL; -- ;"),
        QStringLiteral("END;"),
        QStringLiteral("/"),
        QStringLiteral("SELECT 1"),
        QStringLiteral("  FROM dual"),
        QStringLiteral("  /  "),
        QStringLiteral("SELECT 2 FROM dual;"),
        QStringLiteral(""),
    };
    const QString script = lines.join(lineEnd);
    const QList<OraStatement> st = OraScript::split(script);
    // mid(1, 5) is the comment through "END;", and mid(7, 2) is the two lines of the first SELECT.
    // The "/" lines at 6 and 9 are gaps and appear in neither.
    const QStringList expected = {
        QStringLiteral("C:REM head"),
        QStringLiteral("B:") + lines.mid(1, 5).join(lineEnd),
        QStringLiteral("S:") + lines.mid(7, 2).join(lineEnd),
        QStringLiteral("S:SELECT 2 FROM dual"),
    };
    QCOMPARE(describe(st), expected);
    QCOMPARE(coverageFault(script, st), QString());

    // Mixed line ends in one script.
    const QString mixed = QStringLiteral("BEGIN NULL; END;\r/\r\nSELECT 1 FROM dual\n/\rCOMMIT");
    // The "/" lines here lie between CR and CR LF, then between LF and CR. The extra brackets keep
    // the commas in the braces from being read as macro arguments.
    QCOMPARE(describe(OraScript::split(mixed)),
             (QStringList{"B:BEGIN NULL; END;", "S:SELECT 1 FROM dual", "S:COMMIT"}));
}

void TestOraScript::scriptObject()
{
    OraScript script(QStringLiteral("SELECT 1 FROM dual; COMMIT"));
    QCOMPARE(script.statements().size(), 2);
    // Replacing the text must replace the statements too: the count goes from two to one here, and
    // to none for the null string below.
    script.setSql(QStringLiteral("-- only a comment"));
    QCOMPARE(script.sql(), QStringLiteral("-- only a comment"));
    QCOMPARE(describe(script.statements()), QStringList{"S:-- only a comment"});
    script.setSql(QString());
    QVERIFY(script.statements().isEmpty());
}

void TestOraScript::corpus()
{
    const QString dir = qEnvironmentVariable("QUARNEL_CORPUS_DIR");
    if (dir.isEmpty())
        QSKIP("QUARNEL_CORPUS_DIR is not set");
    int files = 0;
    qint64 slowest = 0;
    QString slowestPath;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!isScriptFile(path))
            continue;
        ++files;
        const QString script = readText(path);
        // Fails for an unreadable file as well, since readText() gives an empty text for it.
        QVERIFY2(!script.isEmpty(), qPrintable(path));
        QElapsedTimer timer;
        timer.start();
        const QList<OraStatement> statements = OraScript::split(script);
        // Using >= instead of > means a path is recorded even when each split takes 0 ms.
        if (timer.elapsed() >= slowest) {
            slowest = timer.elapsed();
            slowestPath = path;
        }
        QVERIFY2(!statements.isEmpty(), qPrintable(path));
        const QString fault = coverageFault(script, statements);
        QVERIFY2(fault.isEmpty(), qPrintable(path + QStringLiteral(": ") + fault));
    }
    // Without this check a wrong folder would pass, because the loop would have nothing to look
    // at.
    QVERIFY2(files > 0, qPrintable(QStringLiteral("no scripts under ") + dir));
    qInfo("%d scripts split; slowest %s in %lld ms", files, qPrintable(slowestPath), slowest);
}

void TestOraScript::corpusCounts_data()
{
    // The three numbers follow the file in the order ordinary statements, blocks, commands. They
    // are exact, so a changed corpus file needs a new count by hand.
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("sql");
    QTest::addColumn<int>("blocks");
    QTest::addColumn<int>("commands");

    // Counted by reading each file:
    // hr_code.sql: 58 rem/REM lines and 7 SET lines (65 commands); CREATE OR REPLACE
    // PROCEDURE secure_dml, TRIGGER secure_employees, PROCEDURE add_job_history and
    // TRIGGER update_job_history, each ended by "/" (4 blocks); ALTER TRIGGER ... DISABLE;
    // and COMMIT; (2 statements).
    QTest::newRow("hr_code") << "db-sample-schemas/human_resources/hr_code.sql" << 2 << 4 << 65;
    // oc_cre.sql: 49 Rem lines; 20 CREATE TYPE / TYPE BODY units between lines 55 and 215
    // and the triggers orders_trg and orders_items_trg, all ended by "/" (22 blocks);
    // CREATE TABLE categories_tab, six CREATE OR REPLACE VIEW and COMMIT (8 statements).
    QTest::newRow("oc_cre") << "db-sample-schemas/order_entry/oc_cre.sql" << 8 << 22 << 49;
    // bind-not-concatenate.sql: three versions of PROCEDURE updnumval, each followed by an
    // anonymous BEGIN block, all ended by "/" (6 blocks, the second procedure built from
    // q'[...]' literals holding lone quotes); three SELECT ... ; (3 statements). The
    // comments hold quotes ("Here's", "Don't") and belong to the statement after them.
    QTest::newRow("bind-not-concatenate")
        << "oracle-db-examples/plsql/dynamic-sql/bind-not-concatenate.sql" << 3 << 6 << 0;
    // plsql-type-binding.sql: 16 "/" lines, each ending a function, package, package body,
    // type or DECLARE block; literals such as 'BEGIN ... ; END;' hold semicolons.
    QTest::newRow("plsql-type-binding")
        << "oracle-db-examples/plsql/dynamic-sql/plsql-type-binding.sql" << 0 << 16 << 0;
    // pipelined-table-function-simple.sql (CR LF): CREATE OR REPLACE TYPE, PACKAGE and
    // PACKAGE BODY ended by "/" (3 blocks); the final SELECT ended by a "/" without a line
    // end (1 statement).
    QTest::newRow("pipelined CR LF") << "oracle-db-examples/plsql/pipelined-table-function-simple.sql" << 1
                                     << 3 << 0;
    // ex2.sql (CR LF): the licence comment and a second comment, then "set serveroutput
    // on format wrapped;" (1 command that takes the comments before it); the declare
    // block ended by "/" (1 block).
    QTest::newRow("ex2 CR LF") << "pljson/examples/ex2.sql" << 0 << 1 << 1;
}

void TestOraScript::corpusCounts()
{
    QFETCH(QString, file);
    QFETCH(int, sql);
    QFETCH(int, blocks);
    QFETCH(int, commands);
    const QString dir = qEnvironmentVariable("QUARNEL_CORPUS_DIR");
    if (dir.isEmpty())
        QSKIP("QUARNEL_CORPUS_DIR is not set");
    const QString path = dir + u'/' + file;
    // Skips this row alone, so a partial corpus still checks the files it has.
    if (!QFileInfo::exists(path))
        QSKIP(qPrintable(file + QStringLiteral(" is not in this copy of the corpus")));
    const QString script = readText(path);
    const QList<OraStatement> statements = OraScript::split(script);
    // Indexed by the enum's value, so the three kinds must be numbered 0 to 2.
    int counts[3] = {0, 0, 0};
    for (const OraStatement &st : statements)
        ++counts[int(st.kind)];
    QCOMPARE(counts[int(Kind::Sql)], sql);
    QCOMPARE(counts[int(Kind::Block)], blocks);
    QCOMPARE(counts[int(Kind::Command)], commands);
    for (const OraStatement &st : statements) {
        // A "/" taken into a block by mistake would show up as its last character. The closing
        // bracket is allowed for a type declared without a final semicolon. Java source ends in
        // "}" and would fail here, so a file holding some needs this check widened.
        if (st.kind == Kind::Block)
            QVERIFY2(st.text.endsWith(u';') || st.text.endsWith(u')'), qPrintable(st.text.right(80)));
    }
}

// A script of more than 1 MB splits whole (bench_oradb measures how fast).
void TestOraScript::largeScript()
{
    // The namespace is needed because the test slot has the same name and would be found first.
    const testscript::LargeScript large = testscript::largeScript();
    const QString &script = large.text;
    const int units = large.units;
    QElapsedTimer timer;
    timer.start();
    const QList<OraStatement> statements = OraScript::split(script);
    // Read before the checks so that the logged time covers the split alone. It is only reported,
    // and no limit is enforced.
    const qint64 ms = timer.elapsed();
    // The cast makes the argument match %lld, as the type behind qsizetype differs between
    // platforms.
    qInfo("%lld characters in %lld ms", qlonglong(script.size()), ms);
    // Each unit of the generated script must give exactly three statements.
    QCOMPARE(statements.size(), units * 3);
    QCOMPARE(coverageFault(script, statements), QString());
}

QTEST_GUILESS_MAIN(TestOraScript)
#include "tst_oradb_script.moc"
