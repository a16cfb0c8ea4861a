// The SQL layout of the worksheet: keyword lines, JOIN forms, comma placement, the
// join of several statements, and literals, quoted names and comments that come
// through untouched.

#include "worksheet/SqlFormatter.h"

#include "oradb/OraScript.h"

#include <QTest>

using SqlFormatter::formatStatement;
using SqlFormatter::formatStatements;

namespace {

// Lines written with "[tab]" for a tab, joined by CR LF.
QString lines(const QStringList &parts)
{
    // The parts are joined, not terminated, so the result has no closing line break. A test that
    // expects one adds an empty last part: {"a", ""} gives "a" followed by CR LF.
    QStringList out;
    // The loop variable is a copy on purpose: replace() changes the string in place, and the list
    // is const.
    for (QString p : parts)
        out << p.replace(QLatin1String("[tab]"), QLatin1String("\t"));
    return out.join(QLatin1String("\r\n"));
}

// Makes tabs and line ends visible for failure messages. Each CR LF becomes "<CRLF>" plus a plain
// newline, so the message still breaks where the SQL does. A lone CR or LF is left as it is.
QString shown(const QString &s)
{
    QString t = s;
    t.replace(QLatin1String("\t"), QLatin1String("[tab]"));
    t.replace(QLatin1String("\r\n"), QLatin1String("<CRLF>\n"));
    return t;
}

} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name with "_data" first
// to fill its table. The class is declared in a .cpp file with Q_OBJECT, so the moc include at the
// end has to stay.
class TestSqlFormatter : public QObject
{
    Q_OBJECT

private slots:
    // Rows for layout(). The columns must be added before the first row, each row must stream its
    // values in column order and with exactly the column types, and layout() fetches them by these
    // names.
    void layout_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("commaAtLineStart");
        QTest::addColumn<QString>("expected");

        // Shared by the next two rows, so that only the comma setting differs between their
        // expected texts.
        const QString example = QStringLiteral("select a, b from t where x = 1 and y = 2 order by a");
        QTest::newRow("example, comma at line end")
            << example << false
            << lines({"select ", "[tab]a, ", "[tab]b ", "from ", "[tab]t ", "where ", "[tab]x = 1 ",
                      "[tab]and y = 2 ", "order by ", "[tab]a"});
        // The blank after the comma stays with the comma, so the line before it ends in a bare
        // "a", while lines broken at a keyword keep their closing blank.
        QTest::newRow("example, comma at line start")
            << example << true
            << lines({"select ", "[tab]a", "[tab], b ", "from ", "[tab]t ", "where ", "[tab]x = 1 ",
                      "[tab]and y = 2 ", "order by ", "[tab]a"});
        // Typed line breaks count as blanks, and a run of them collapses: the expected text is the
        // same as for the one-line example above.
        QTest::newRow("example typed over lines, blanks before the breaks")
            << QStringLiteral("select a, \r\nb\r\nfrom t where x = 1 \r\nand y = 2 order by a") << false
            << lines({"select ", "[tab]a, ", "[tab]b ", "from ", "[tab]t ", "where ", "[tab]x = 1 ",
                      "[tab]and y = 2 ", "order by ", "[tab]a"});
        // The ON condition stays on the line of its join; only the join form itself starts a line.
        QTest::newRow("inner join") << QStringLiteral("select * from a inner join b on a.id = b.id") << false
                                    << lines({"select ", "[tab]* ", "from ", "[tab]a ",
                                              "[tab]inner join b on a.id = b.id"});
        // Only a comma outside all parentheses separates columns: the one in nvl(a, 0) stays
        // inline, the one after the closing parenthesis breaks the line.
        QTest::newRow("comma inside parentheses")
            << QStringLiteral("select nvl(a, 0), b from t") << false
            << lines({"select ", "[tab]nvl(a, 0), ", "[tab]b ", "from ", "[tab]t"});
        // A separating comma at line start is preceded by a blank whenever text came
        // before it, also right after the blank of a comma inside parentheses.
        QTest::newRow("comma inside parentheses, comma at line start")
            << QStringLiteral("select nvl(a, 0), b from t") << true
            << lines({"select ", "[tab]nvl(a,  0)", "[tab], b ", "from ", "[tab]t"});
        // Commas inside the list start no line but do get a blank after them, so (1,2,3) becomes
        // (1, 2, 3).
        QTest::newRow("IN list with the closing parenthesis ahead")
            << QStringLiteral("delete from t where x in (1,2,3)") << false
            << lines({"delete ", "from ", "[tab]t ", "where ", "[tab]x in (1, 2, 3)"});
        // GROUP BY puts what follows on a tabbed line of its own, whereas HAVING starts a line and
        // keeps its condition beside it.
        QTest::newRow("letter case kept, group by and having")
            << QStringLiteral("SeLeCt d, count(*) FROM t Group By d having count(*) > 1") << false
            << lines({"SeLeCt ", "[tab]d, ", "[tab]count(*) ", "FROM ", "[tab]t ", "Group By ", "[tab]d ",
                      "having count(*) > 1"});
        // SET starts a line without a tab and its text follows on the same line. The two blanks
        // typed after it are expected unchanged, unlike blanks elsewhere, which shrink to one.
        QTest::newRow("blanks after a keyword without a trim survive")
            << QStringLiteral("update t set  a = 1") << false << lines({"update t ", "set  a = 1"});
        // A tab is not treated as a blank here: "a", tab, "b" passes through as one word.
        QTest::newRow("or is indented, tabs stay inside words")
            << QStringLiteral("select a\tb from t where x = 1 or y = 2") << false
            << lines({"select ", "[tab]a\tb ", "from ", "[tab]t ", "where ", "[tab]x = 1 ", "[tab]or y = 2"});
        // UNION stands alone on its line, and the second query is then laid out from the left
        // margin like the first.
        QTest::newRow("union of two queries")
            << QStringLiteral("select a from t union select b from u") << false
            << lines({"select ", "[tab]a ", "from ", "[tab]t ", "union ", "select ", "[tab]b ", "from ",
                      "[tab]u"});
        // A keyword must stand as a separate word. The "select" behind the opening parenthesis is
        // glued to it and stays inline, while the "from" of the same subquery has blanks around it
        // and starts a line even inside the parentheses.
        QTest::newRow("words that merely contain a keyword")
            << QStringLiteral("select select_date, (select 1 from dual) from t") << false
            << lines({"select ", "[tab]select_date, ", "[tab](select 1 ", "from ", "[tab]dual) ", "from ",
                      "[tab]t"});
        // Without blanks around it, "from" is not taken as a keyword, so everything after "select"
        // stays on one line.
        QTest::newRow("keyword glued to a parenthesis") << QStringLiteral("select count(a)from(t)") << false
                                                        << lines({"select ", "[tab]count(a)from(t)"});
    }

    void layout()
    {
        QFETCH(QString, statement);
        QFETCH(bool, commaAtLineStart);
        QFETCH(QString, expected);
        const QString actual = formatStatement(statement, commaAtLineStart);
        // Both texts go into a single arg() call, which fills %1 and %2 in one pass, so a percent
        // sign in the SQL could not be taken for a placeholder.
        QVERIFY2(actual == expected,
                 qPrintable(QStringLiteral("\n%1\n---- expected\n%2").arg(shown(actual), shown(expected))));
    }

    // Rows for joinForms(). There is no comma column because none of these statements holds a
    // comma; the test passes false throughout.
    void joinForms_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("expected");

        // The five forms start a line with a tab, in the case typed.
        QTest::newRow("INNER JOIN") << QStringLiteral("from a INNER JOIN b on 1 = 1")
                                    << lines({"from ", "[tab]a ", "[tab]INNER JOIN b on 1 = 1"});
        QTest::newRow("left outer join") << QStringLiteral("from a left outer join b on 1 = 1")
                                         << lines({"from ", "[tab]a ", "[tab]left outer join b on 1 = 1"});
        QTest::newRow("Right Outer Join") << QStringLiteral("from a Right Outer Join b on 1 = 1")
                                          << lines({"from ", "[tab]a ", "[tab]Right Outer Join b on 1 = 1"});
        QTest::newRow("full outer join") << QStringLiteral("from a full outer join b on 1 = 1")
                                         << lines({"from ", "[tab]a ", "[tab]full outer join b on 1 = 1"});
        QTest::newRow("cross join") << QStringLiteral("from a cross join b")
                                    << lines({"from ", "[tab]a ", "[tab]cross join b"});
        // With no text ahead of it, the form gets neither a line break nor a tab, and the
        // statement comes back unchanged.
        QTest::newRow("join form first")
            << QStringLiteral("inner join b on x") << QStringLiteral("inner join b on x");

        // These stay inline.
        QTest::newRow("left join") << QStringLiteral("from a left join b on 1 = 1")
                                   << lines({"from ", "[tab]a left join b on 1 = 1"});
        QTest::newRow("right join") << QStringLiteral("from a right join b on 1 = 1")
                                    << lines({"from ", "[tab]a right join b on 1 = 1"});
        QTest::newRow("full join") << QStringLiteral("from a full join b on 1 = 1")
                                   << lines({"from ", "[tab]a full join b on 1 = 1"});
        QTest::newRow("plain join") << QStringLiteral("from a join b on 1 = 1")
                                    << lines({"from ", "[tab]a join b on 1 = 1"});
        // The form is matched with exactly one blank between its words. Two blanks defeat the
        // match, yet they still collapse to one in the result, so the output reads "inner join"
        // but stays inline.
        QTest::newRow("two blanks inside the form") << QStringLiteral("from a inner  join b on 1 = 1")
                                                    << lines({"from ", "[tab]a inner join b on 1 = 1"});
        // The match also needs a blank after "join", and here the statement ends first.
        QTest::newRow("form at the very end, no closing blank")
            << QStringLiteral("from a cross join") << lines({"from ", "[tab]a cross join"});
    }

    void joinForms()
    {
        QFETCH(QString, statement);
        QFETCH(QString, expected);
        const QString actual = formatStatement(statement, false);
        QVERIFY2(actual == expected,
                 qPrintable(QStringLiteral("\n%1\n---- expected\n%2").arg(shown(actual), shown(expected))));
    }

    void severalStatements()
    {
        // The separator is a ";" directly after the statement, then one empty line. It goes
        // between statements only: the last one gets none.
        const QString joined =
            formatStatements({QStringLiteral("select a from t"), QStringLiteral("delete from u")}, false);
        QCOMPARE(joined, lines({"select ", "[tab]a ", "from ", "[tab]t;", "", "delete ", "from ", "[tab]u"}));
        // A single statement passes through the list version without any separator.
        QCOMPARE(formatStatements({QStringLiteral("select 1 from dual")}, true),
                 lines({"select ", "[tab]1 ", "from ", "[tab]dual"}));
    }

    // Literals, quoted names and comments are taken whole: no line break, blank or
    // comma inside them changes, a keyword inside them starts no line, and code
    // after a "--" comment never runs on inside it.
    void protectedText_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("commaAtLineStart");
        QTest::addColumn<QString>("expected");

        // Outside a literal, this text would break at the comma and at both keywords and lose one
        // of its double blanks.
        QTest::newRow("literal with keywords, commas and double blanks")
            << QStringLiteral("select 'a, b  from x where' from t") << false
            << lines({"select ", "[tab]'a, b  from x where' ", "from ", "[tab]t"});
        // The doubled quote does not end the literal, so its line break is kept and "select"
        // follows at the left margin, without a tab, because that line is still literal text.
        QTest::newRow("literal with a line break and a doubled quote")
            << QStringLiteral("select 'it''s \r\nselect, x' c from t") << false
            << lines({"select ", "[tab]'it''s ", "select, x' c ", "from ", "[tab]t"});
        // The parenthesis in the literal must not be counted. If it were, the comma after it might
        // no longer be seen as lying outside parentheses, and "b" would stay on the first line.
        QTest::newRow("literal with a parenthesis does not make a comma inside")
            << QStringLiteral("select ')', b from t") << false
            << lines({"select ", "[tab]')', ", "[tab]b ", "from ", "[tab]t"});
        // The comma inside the literal stays put. The one after it moves to a new line and gains a
        // blank that was not typed.
        QTest::newRow("literal glued to a comma, comma at line start")
            << QStringLiteral("select 'x,y',z from t") << true
            << lines({"select ", "[tab]'x,y'", "[tab], z ", "from ", "[tab]t"});
        // In q'[...]' only ]' closes the literal, so the single quote in "it's" does not, and the
        // comma and "from" after it stay protected.
        QTest::newRow("q-quoted literal") << QStringLiteral("select q'[it's, from]' from t") << false
                                          << lines({"select ", "[tab]q'[it's, from]' ", "from ", "[tab]t"});
        // A delimiter that is not a bracket closes with itself: the literal runs from '# to #',
        // and the nq prefix is recognised like q.
        QTest::newRow("q-quoted literal with its own delimiter")
            << QStringLiteral("select nq'#a where b#' from t") << false
            << lines({"select ", "[tab]nq'#a where b#' ", "from ", "[tab]t"});
        QTest::newRow("quoted name with blanks and a keyword")
            << QStringLiteral("select \"Order  By, x\" from \"My Table\"") << false
            << lines({"select ", "[tab]\"Order  By, x\" ", "from ", "[tab]\"My Table\""});
        // The line break inside the comment is written out in the expected part, since it belongs
        // to the comment and no tab may follow it.
        QTest::newRow("block comment with a line break and a keyword")
            << QStringLiteral("select a /* from here,\r\n where */ from t") << false
            << lines({"select ", "[tab]a /* from here,\r\n where */ ", "from ", "[tab]t"});
        QTest::newRow("hint kept whole")
            << QStringLiteral("select /*+ index(t, i) */ a from t") << false
            << lines({"select ", "[tab]/*+ index(t, i) */ a ", "from ", "[tab]t"});
        // The break that ends the comment also serves as the break before "b", which gets a tab
        // because it continues the column list. No blank is added after the comment text.
        QTest::newRow("line comment: the next word starts a new line")
            << QStringLiteral("select a, -- first, from\r\nb from t") << false
            << lines({"select ", "[tab]a, ", "[tab]-- first, from", "[tab]b ", "from ", "[tab]t"});
        // The comma moves to the new line together with the comment behind it. "b" then needs a
        // line of its own, although no comma stands directly before it.
        QTest::newRow("line comment, comma at line start")
            << QStringLiteral("select a, -- first\r\nb, c from t") << true
            << lines({"select ", "[tab]a", "[tab], -- first", "[tab]b", "[tab], c ", "from ", "[tab]t"});
        // The break that ends the comment and the break before "from" are one and the same: no
        // empty line appears between them.
        QTest::newRow("line comment before a keyword")
            << QStringLiteral("select a -- the column\r\nfrom t") << false
            << lines({"select ", "[tab]a -- the column", "from ", "[tab]t"});
        QTest::newRow("line comment first") << QStringLiteral("-- header\r\nselect a from t") << false
                                            << lines({"-- header", "select ", "[tab]a ", "from ", "[tab]t"});
        // The empty last part stands for a closing CR LF, added although the statement has none.
        // Whatever is appended to the result then lands outside the comment.
        QTest::newRow("line comment last keeps its line break")
            << QStringLiteral("select a from t -- end") << false
            << lines({"select ", "[tab]a ", "from ", "[tab]t -- end", ""});
        QTest::newRow("line comment last, after a separating comma")
            << QStringLiteral("select a, b from t -- end") << true
            << lines({"select ", "[tab]a", "[tab], b ", "from ", "[tab]t -- end", ""});
        // A "--" starts a comment even directly after a word, and a bare LF ends it. The result
        // has CR LF there all the same.
        QTest::newRow("line comment glued to a word") << QStringLiteral("select a--x\nfrom t") << false
                                                      << lines({"select ", "[tab]a--x", "from ", "[tab]t"});
        // With no closing quote, the rest counts as literal: "from" starts no line, and no quote
        // is added.
        QTest::newRow("unclosed literal runs to the end")
            << QStringLiteral("select 'abc from t") << false << lines({"select ", "[tab]'abc from t"});
    }

    void protectedText()
    {
        QFETCH(QString, statement);
        QFETCH(bool, commaAtLineStart);
        QFETCH(QString, expected);
        const QString actual = formatStatement(statement, commaAtLineStart);
        QVERIFY2(actual == expected,
                 qPrintable(QStringLiteral("\n%1\n---- expected\n%2").arg(shown(actual), shown(expected))));
    }

    void blockFollowedByStatement()
    {
        // A block that already ends in ";" is followed by "/" on its own line and an empty line,
        // not by a second ";". Its inner line breaks and indents shrink to single blanks.
        const QString joined = formatStatements(
            {QStringLiteral("begin\r\n  null;\r\nend;"), QStringLiteral("select 1 from dual")}, false);
        QCOMPARE(joined, lines({"begin null; end;", "/", "", "select ", "[tab]1 ", "from ", "[tab]dual"}));
    }

    // Run again, the formatted script holds the same statements of the same kinds:
    // blocks stay blocks and nothing after a block runs on inside it.
    void statementsSurviveFormatting_data()
    {
        QTest::addColumn<QString>("script");
        // The semicolons inside the block must not split it, and the query after "/" must come
        // back as a separate statement.
        QTest::newRow("anonymous block between queries") << QStringLiteral(
            "select a from t;\r\nbegin\r\n  update t set a = 1 where b = 2;\r\nend;\r\n/\r\n"
            "select b from u");
        // "or" normally starts a tabbed line, so this checks that the procedure is still
        // recognised as the same kind after formatting, both with OR REPLACE in its head and with
        // an OR in its body.
        QTest::newRow("stored procedure with OR REPLACE") << QStringLiteral(
            "create or replace procedure p is\r\nbegin\r\n  delete from t where a = 1 or b = 2;"
            "\r\nend;\r\n/\r\ndelete from u");
        // The block ends in a comment, not in its semicolon. The "/" must still reach a line of
        // its own, or it would become part of the comment.
        QTest::newRow("block ending in a comment") << QStringLiteral(
            "declare x number;\r\nbegin\r\n  select 1 into x from dual;\r\nend; -- done\r\n/\r\n"
            "select 2 from dual");
        // Neither the semicolon in the literal nor the one in the comment separates statements;
        // the one on its own line does.
        QTest::newRow("literal with a semicolon, comment with a semicolon")
            << QStringLiteral("select 'a;b' from t -- c;\r\n;\r\nselect 2 from dual");
    }

    void statementsSurviveFormatting()
    {
        QFETCH(QString, script);
        // Splits a script into two lists that match by index, the texts and the kinds. It is used
        // on both the original and the formatted script, so the two are compared by the same
        // rules.
        auto statements = [](const QString &text) {
            QStringList texts;
            QList<OraStatement::Kind> kinds;
            for (const OraStatement &item : OraScript::split(text)) {
                texts << item.text;
                kinds << item.kind;
            }
            return std::make_pair(texts, kinds);
        };
        const auto [before, kindsBefore] = statements(script);
        // Both comma settings start from the statements of the original script, not from the
        // output of the previous round.
        for (const bool commaAtLineStart : {false, true}) {
            const QString formatted = formatStatements(before, commaAtLineStart);
            const auto [after, kindsAfter] = statements(formatted);
            // Comparing the kinds also catches a changed number of statements, and the message
            // shows the whole formatted script.
            QVERIFY2(kindsAfter == kindsBefore, qPrintable(shown(formatted)));
            // The loop below indexes both lists by the same i, so their sizes must agree first; a
            // failed QCOMPARE leaves the test here. The trimmed() there drops the line break that
            // formatStatement() leaves after a closing "--" comment.
            QCOMPARE(after.size(), before.size());
            // Each statement is its own formatted text again.
            for (qsizetype i = 0; i < before.size(); ++i)
                QCOMPARE(after.at(i), formatStatement(before.at(i), commaAtLineStart).trimmed());
        }
    }

    // A statement that ends in a "--" comment must not swallow the ";" that
    // separates it from the next.
    void commentBeforeSeparator()
    {
        // The first statement ends with the line break that closes its comment, so the ";" lands
        // on a line of its own instead of directly after the text as in severalStatements().
        const QString joined = formatStatements(
            {QStringLiteral("select a from t -- note"), QStringLiteral("select b from u")}, false);
        QCOMPARE(joined, lines({"select ", "[tab]a ", "from ", "[tab]t -- note", ";", "", "select ",
                                "[tab]b ", "from ", "[tab]u"}));
    }
};

// This main() creates no application object: the tests only turn strings into strings and need no
// event loop.
QTEST_APPLESS_MAIN(TestSqlFormatter)
#include "tst_sqlformatter.moc"
