// The one script splitter in both its dialects: where they agree and where they part,
// the offsets and fields of its items, and fed piece by piece as a client reads its input.
// The worksheet's tables of cases and corpus checks run through it in tst_oradb_script,
// the command-line client's in tst_engine_cli.

#include "sqltext/ScriptSplitter.h"

#include <QtTest>

using sqltext::Dialect;
using sqltext::ScriptItem;
using sqltext::ScriptSplitter;

namespace {

// "S:", "B:" or "C:" and the item's text from start; "|" marks where its code begins
// when comments come first; "~" stands for a joining dash.
QStringList describe(const QString &script, const QList<ScriptItem> &items)
{
    QStringList out;
    for (const ScriptItem &item : items) {
        const char *tag = item.kind == ScriptItem::Kind::Sql     ? "S:"
                          : item.kind == ScriptItem::Kind::Block ? "B:"
                                                                 : "C:";
        QString text = script.mid(item.start, item.end - item.start);
        for (const qsizetype dash : item.joinedDashes)
            text[dash - item.start] = u'~';
        if (item.codeStart > item.start)
            text.insert(item.codeStart - item.start, u'|');
        else if (item.codeStart < 0)
            text.append(QStringLiteral("|"));
        out << QLatin1StringView(tag) + text;
    }
    return out;
}

// The items of the script fed one character at a time.
QList<ScriptItem> fedByCharacter(const QString &script, Dialect dialect)
{
    ScriptSplitter splitter(dialect);
    QList<ScriptItem> items;
    for (const QChar c : script) {
        splitter.append(QStringView(&c, 1));
        while (splitter.hasItem())
            items << splitter.takeItem();
    }
    splitter.finish();
    while (splitter.hasItem())
        items << splitter.takeItem();
    return items;
}

} // namespace

class TestScriptSplitter : public QObject
{
    Q_OBJECT

private slots:
    void dialects_data();
    void dialects();
    void fields();
    void itemsComeWhenComplete();
    void letsGoOfTakenText();
    void clientHelpers();
};

void TestScriptSplitter::dialects_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("worksheet");
    QTest::addColumn<QStringList>("client");

    const QStringList twoSelects{"S:select 1", "S:select 2"};
    QTest::newRow("statements") << QStringLiteral("select 1;\nselect 2\n/\n") << twoSelects << twoSelects;
    // The client ends a statement only at a ";" that ends its line.
    QTest::newRow("two on one line") << QStringLiteral("select 1; select 2;\n") << twoSelects
                                     << QStringList{"S:select 1; select 2"};
    // The client drops what follows a ";" on its line; the worksheet gives it to the next item.
    QTest::newRow("comment after the semicolon")
        << QStringLiteral("commit; -- done\nrollback; /* too */\n")
        << QStringList{"S:commit", "S:-- done\n|rollback", "S:/* too */|"}
        << QStringList{"S:commit", "S:rollback"};
    // The client joins a line that ends in "-" to the next; not when a comment follows it.
    QTest::newRow("joining dash")
        << QStringLiteral("insert into t values (1 -\n2);\nselect 1 - -- x\n 1 from dual;")
        << QStringList{"S:insert into t values (1 -\n2)", "S:select 1 - -- x\n 1 from dual"}
        << QStringList{"S:insert into t values (1 ~\n2)", "S:select 1 - -- x\n 1 from dual"};
    QTest::newRow("no dash joins inside a block")
        << QStringLiteral("begin x := 1 -\n1; end;\n/\n") << QStringList{"B:begin x := 1 -\n1; end;"}
        << QStringList{"B:begin x := 1 -\n1; end;"};
    // Any Unicode space is a blank to the client; the worksheet trims as the editor does.
    QTest::newRow("full-width space") << QStringLiteral("\u3000select 1;\n")
                                      << QStringList{"S:\u3000select 1"} << QStringList{"S:select 1"};

    // Runs of words, numbers, blanks and operators between literals: the statement ends at its
    // last code, not at the blanks after it, and a literal's N or q prefix glued to a word before
    // it still opens the literal (read as a plain quote, q'[it's...' would run to the end).
    QTest::newRow("code between literals")
        << QStringLiteral("select a.b+c*2 , d||'x' from t   \n;\n"
                          "select q'[it's; fine]', x nq'<a'b>',n'c''d' from dual;\n")
        << QStringList{"S:select a.b+c*2 , d||'x' from t",
                       "S:select q'[it's; fine]', x nq'<a'b>',n'c''d' from dual"}
        << QStringList{"S:select a.b+c*2 , d||'x' from t",
                       "S:select q'[it's; fine]', x nq'<a'b>',n'c''d' from dual"};
    // A parenthesis or comma right before a literal, a number with an exponent or a terminator:
    // the literal's prefix, the exponent's sign and the ';' are read as tokens of their own.
    QTest::newRow("literals after parentheses and commas")
        << QStringLiteral("insert into t values(n'a''b',q'{c'd}',(1e-3),to_date('x','y'),-1);\n"
                          "insert into t values (x,N'e;');\n")
        << QStringList{"S:insert into t values(n'a''b',q'{c'd}',(1e-3),to_date('x','y'),-1)",
                       "S:insert into t values (x,N'e;')"}
        << QStringList{"S:insert into t values(n'a''b',q'{c'd}',(1e-3),to_date('x','y'),-1)",
                       "S:insert into t values (x,N'e;')"};
    // Literals and comments of many lines, read on piece by piece (below) rather than again
    // from their start: doubled quotes, a "*/" and a q-quote's closing met at any cut.
    QTest::newRow("long comment and literals")
        << QStringLiteral("/* a\n b *\n*/ select 'x''\n''y' from dual;\n"
                          "select q'[a]\n]b]' from dual;\nselect \"a\nb\" from dual;\n")
        << QStringList{"S:/* a\n b *\n*/ |select 'x''\n''y' from dual", "S:select q'[a]\n]b]' from dual",
                       "S:select \"a\nb\" from dual"}
        << QStringList{"S:/* a\n b *\n*/ |select 'x''\n''y' from dual", "S:select q'[a]\n]b]' from dual",
                       "S:select \"a\nb\" from dual"};
    // The client's "/" line inside an open literal, found however the lines came.
    QTest::newRow("slash line late in a long literal")
        << QStringLiteral("insert into t values ('a\nb\nc\n  /  \nd');\nselect 1 from dual;\n")
        << QStringList{"S:insert into t values ('a\nb\nc\n  /  \nd')", "S:select 1 from dual"}
        << QStringList{"S:insert into t values ('a\nb\nc", "C:d');", "S:select 1 from dual"};

    // Where both agree.
    // A "/" line inside a literal or a comment ends the client's statement, never the worksheet's.
    QTest::newRow("slash line inside a literal of a block")
        << QStringLiteral("BEGIN\n  x := '\n/\n';\nEND;\n/\nselect 1 from dual;")
        << QStringList{"B:BEGIN\n  x := '\n/\n';\nEND;", "S:select 1 from dual"}
        << QStringList{"B:BEGIN\n  x := '", "C:';", "C:END;", "S:select 1 from dual"};
    QTest::newRow("slash line inside a comment of a statement")
        << QStringLiteral("select 1 /* a\r\n  /  \r\n*/ from dual;\r\nselect 2 from dual;\r\n")
        << QStringList{"S:select 1 /* a\r\n  /  \r\n*/ from dual", "S:select 2 from dual"}
        << QStringList{"S:select 1 /* a", "C:*/ from dual;", "S:select 2 from dual"};
    QTest::newRow("stored code")
        << QStringLiteral(
               "create or replace\n  package body p as\n  procedure x is begin null; end;\nend;\n/\n"
               "CREATE OR REPLACE FORCE VIEW v AS SELECT 1 x FROM dual;\n")
        << QStringList{"B:create or replace\n  package body p as\n  procedure x is begin null; end;\nend;",
                       "S:CREATE OR REPLACE FORCE VIEW v AS SELECT 1 x FROM dual"}
        << QStringList{"B:create or replace\n  package body p as\n  procedure x is begin null; end;\nend;",
                       "S:CREATE OR REPLACE FORCE VIEW v AS SELECT 1 x FROM dual"};
    // Conditional compilation's $IF, $THEN, $ELSE and $END are no block words: the block goes on.
    QTest::newRow("conditional compilation")
        << QStringLiteral(
               "create procedure p is\nbegin\n  $if $$dbg $then x; $else y; $end\n  $if "
               "dbms_db_version.ver_le_10 $then $error 'old' $end $end\nend;\n/\nselect 1 from dual;\n")
        << QStringList{"B:create procedure p is\nbegin\n  $if $$dbg $then x; $else y; $end\n  $if "
                       "dbms_db_version.ver_le_10 $then $error 'old' $end $end\nend;",
                       "S:select 1 from dual"}
        << QStringList{"B:create procedure p is\nbegin\n  $if $$dbg $then x; $else y; $end\n  $if "
                       "dbms_db_version.ver_le_10 $then $error 'old' $end $end\nend;",
                       "S:select 1 from dual"};
    QTest::newRow("labelled block") << QStringLiteral("<<top>>\nbegin null; end;\n/")
                                    << QStringList{"B:<<top>>\nbegin null; end;"}
                                    << QStringList{"B:<<top>>\nbegin null; end;"};
    QTest::newRow("commands, comments before them on their line")
        << QStringLiteral("REM it's\n/* c */ SET ECHO OFF\n@@x.sql\nprompt a -\nCOLUMN a -\n  FORMAT "
                          "a10\nselect 1 from dual;")
        << QStringList{"C:REM it's",   "C:/* c */ |SET ECHO OFF",    "C:@@x.sql",
                       "C:prompt a -", "C:COLUMN a -\n  FORMAT a10", "S:select 1 from dual"}
        << QStringList{"C:REM it's",   "C:/* c */ |SET ECHO OFF",    "C:@@x.sql",
                       "C:prompt a -", "C:COLUMN a -\n  FORMAT a10", "S:select 1 from dual"};
    QTest::newRow("SQL that starts like a command")
        << QStringLiteral(
               "SET /* c */ TRANSACTION READ ONLY;\nset role all;\nSETTING;\nCOMMIT; SET ECHO OFF\n")
        << QStringList{"S:SET /* c */ TRANSACTION READ ONLY", "S:set role all", "S:SETTING", "S:COMMIT",
                       "S:SET ECHO OFF"}
        << QStringList{"S:SET /* c */ TRANSACTION READ ONLY", "S:set role all", "C:SETTING;",
                       "S:COMMIT; SET ECHO OFF"};
    QTest::newRow("semicolons and slashes between items")
        << QStringLiteral(";; ;\ncommit;\n/\n/\n;rollback\n/") << QStringList{"S:commit", "S:rollback"}
        << QStringList{"S:commit", "S:rollback"};
    QTest::newRow("line ends of every kind")
        << QStringLiteral("begin null; end;\r/\r\nselect 1\rfrom dual;\r\n")
        << QStringList{"B:begin null; end;", "S:select 1\rfrom dual"}
        << QStringList{"B:begin null; end;", "S:select 1\rfrom dual"};
    QTest::newRow("unclosed literal")
        << QStringLiteral("select 'a;\n/\nb;\n") << QStringList{"S:select 'a;\n/\nb;"}
        << QStringList{"S:select 'a;", "C:b;"};
    QTest::newRow("unclosed comment runs to the end")
        << QStringLiteral("commit;\n/* a;\n/\n") << QStringList{"S:commit", "S:/* a;\n/|"}
        << QStringList{"S:commit", "S:/* a;\n/|"};
    QTest::newRow("nothing") << QStringLiteral(" \r\n\t") << QStringList{} << QStringList{};

    // The client ends an ordinary statement at a blank line (unrun: a "/" line after it
    // runs it), the worksheet reads on; blocks keep their blank lines in both.
    QTest::newRow("blank line in a statement")
        << QStringLiteral("select 1\n  \t\nfrom dual;\n") << QStringList{"S:select 1\n  \t\nfrom dual"}
        << QStringList{"S:select 1", "C:from dual;"};
    QTest::newRow("slash line runs what a blank line ended")
        << QStringLiteral("select 1\r\n\r\n-- c\r\nprompt p\r\n/\r\n/\r\n")
        << QStringList{"S:select 1\r\n\r\n-- c\r\nprompt p"}
        << QStringList{"S:select 1", "C:-- c\r\n|prompt p", "C:/"};
    QTest::newRow("run runs it too") << QStringLiteral("select 1\n\nRUN\nr\n")
                                     << QStringList{"S:select 1\n\nRUN\nr"}
                                     << QStringList{"S:select 1", "C:RUN", "C:r"};
    QTest::newRow("blank lines in blocks")
        << QStringLiteral("begin\n\n  null;\n\nend;\n/\ncreate procedure p is\n\nbegin null; end;\n/\n")
        << QStringList{"B:begin\n\n  null;\n\nend;", "B:create procedure p is\n\nbegin null; end;"}
        << QStringList{"B:begin\n\n  null;\n\nend;", "B:create procedure p is\n\nbegin null; end;"};
    // A line the client does not know is a command of its own; the next line starts afresh.
    QTest::newRow("unknown commands")
        << QStringLiteral("LOAD t t.csv\nALTER TABLE t ENABLE NOVALIDATE;\n12 x;\n(select 1 from dual);\n")
        << QStringList{"S:LOAD t t.csv\nALTER TABLE t ENABLE NOVALIDATE", "S:12 x", "S:(select 1 from dual)"}
        << QStringList{"C:LOAD t t.csv", "S:ALTER TABLE t ENABLE NOVALIDATE", "C:12 x;",
                       "S:(select 1 from dual)"};
}

void TestScriptSplitter::dialects()
{
    QFETCH(QString, script);
    QFETCH(QStringList, worksheet);
    QFETCH(QStringList, client);
    QCOMPARE(describe(script, ScriptSplitter::split(script, Dialect::Worksheet)), worksheet);
    QCOMPARE(describe(script, ScriptSplitter::split(script, Dialect::Client)), client);

    // Fed a character at a time, the items are the same.
    for (const Dialect dialect : {Dialect::Worksheet, Dialect::Client}) {
        const QStringList whole = describe(script, ScriptSplitter::split(script, dialect));
        QCOMPARE(describe(script, fedByCharacter(script, dialect)), whole);
    }
}

void TestScriptSplitter::fields()
{
    const QString script = QStringLiteral("select 1 /* c */ ;\n"
                                          "begin null; end;\n"
                                          " / \n"
                                          "  exec  p(1) -\n"
                                          "  ;\n"
                                          "@ x.sql\n"
                                          "commit");
    const QList<ScriptItem> items = ScriptSplitter::split(script);
    QCOMPARE(items.size(), 5);

    QCOMPARE(items[0].terminator, ScriptItem::Terminator::Semicolon);
    QCOMPARE(items[0].start, 0);
    QCOMPARE(items[0].codeStart, 0);
    QCOMPARE(items[0].end, script.indexOf(u"*/") + 2);
    QCOMPARE(items[0].terminatorEnd, script.indexOf(u';') + 1);

    QCOMPARE(items[1].kind, ScriptItem::Kind::Block);
    QCOMPARE(items[1].terminator, ScriptItem::Terminator::SlashLine);
    QCOMPARE(items[1].end, script.indexOf(u"end;") + 4);
    QCOMPARE(items[1].terminatorEnd, script.indexOf(u" / ") + 2);

    QCOMPARE(items[2].kind, ScriptItem::Kind::Command);
    QCOMPARE(items[2].terminator, ScriptItem::Terminator::LineEnd);
    QCOMPARE(items[2].command, QLatin1StringView("EXECUTE"));
    QCOMPARE(items[2].start, script.indexOf(u"exec"));
    QCOMPARE(items[2].argumentStart, script.indexOf(u"exec") + 4);
    QCOMPARE(items[2].end, script.indexOf(u"  ;") + 3);

    QCOMPARE(items[3].command, QLatin1StringView("@"));
    QCOMPARE(items[3].argumentStart, script.indexOf(u" x.sql"));

    QCOMPARE(items[4].terminator, ScriptItem::Terminator::EndOfScript);
    QCOMPARE(items[4].end, script.size());
    QCOMPARE(items[4].terminatorEnd, script.size());
}

// A client reading its input line by line runs each item as soon as it is complete.
void TestScriptSplitter::itemsComeWhenComplete()
{
    ScriptSplitter splitter(Dialect::Client);
    auto taken = [&] {
        QStringList out;
        while (splitter.hasItem()) {
            const ScriptItem item = splitter.takeItem();
            out << splitter.script().mid(item.codeStart, item.end - item.codeStart);
        }
        return out;
    };
    splitter.append(u"select 1\n");
    QCOMPARE(taken(), QStringList{});
    splitter.append(u"from dual;");
    QCOMPARE(taken(), QStringList{}); // the line may go on
    splitter.append(u"\r");
    QCOMPARE(taken(), QStringList{}); // an LF may follow
    splitter.append(u"\nCOLUMN a -\n");
    QCOMPARE(taken(), QStringList{"select 1\nfrom dual"});
    splitter.append(u"FORMAT a10\nbegin\n");
    QCOMPARE(taken(), QStringList{"COLUMN a -\nFORMAT a10"});
    splitter.append(u"  x := 'a\n/\n';\nend;\n");
    // A slash line ends the block even inside its literal; the rest waits for its own.
    QCOMPARE(taken(), QStringList{"begin\n  x := 'a"});
    splitter.append(u"/\nselect 2 from dual");
    // What follows the cut starts no statement: the client skips its lines.
    QCOMPARE(taken(), (QStringList{"';", "end;"}));
    splitter.finish();
    QCOMPARE(taken(), QStringList{"select 2 from dual"});
}

// Fed a long script line by line, the splitter holds only what is still open (of a long run of
// comment lines before a statement, no more than the last lines read); the items' offsets stay
// the whole script's.
void TestScriptSplitter::letsGoOfTakenText()
{
    ScriptSplitter splitter(Dialect::Client);
    QString whole;
    qsizetype largest = 0;
    int items = 0;
    auto take = [&] {
        while (splitter.hasItem()) {
            const ScriptItem item = splitter.takeItem();
            const QString text = whole.mid(item.codeStart, item.end - item.codeStart);
            QCOMPARE(splitter.script().mid(item.codeStart - splitter.scriptBase(), item.end - item.codeStart),
                     text);
            QVERIFY2(text.startsWith(u"insert") || text.startsWith(u"begin"), qPrintable(text));
            ++items;
        }
    };
    for (int i = 0; i < 60000; ++i) {
        // Now and then a block of many lines, open while the text before it goes.
        const QString piece =
            i % 5000 == 4999
                ? QStringLiteral("begin\n%1end;\n/\n").arg(QStringLiteral("  null;\n").repeated(2000))
                : QStringLiteral("insert into t values (%1);\n").arg(i);
        if (i % 20000 == 10000) {
            // a megabyte of comment lines, fed line by line
            const QString comment = QStringLiteral("-- a comment line of a load script, kept short\n");
            for (int n = 0; n < 25000; ++n) {
                whole += comment;
                splitter.append(comment);
                take();
                largest = std::max(largest, splitter.script().size());
            }
        }
        whole += piece;
        splitter.append(piece);
        take();
        largest = std::max(largest, splitter.script().size());
    }
    splitter.finish();
    take();
    QCOMPARE(items, 60000);
    QVERIFY2(largest < whole.size() / 40, qPrintable(QString::number(largest)));
}

void TestScriptSplitter::clientHelpers()
{
    QCOMPARE(sqltext::clientCommand(u"rem"), QLatin1StringView("REMARK"));
    QCOMPARE(sqltext::clientCommand(u"Pro"), QLatin1StringView("PROMPT"));
    QCOMPARE(sqltext::clientCommand(u"exec"), QLatin1StringView("EXECUTE"));
    QCOMPARE(sqltext::clientCommand(u"col"), QLatin1StringView("COLUMN"));
    QCOMPARE(sqltext::clientCommand(u"WHENEVER"), QLatin1StringView("WHENEVER"));
    // Too short, too long, or an editing command.
    QVERIFY(sqltext::clientCommand(u"re").isEmpty());
    QVERIFY(sqltext::clientCommand(u"whenev").isEmpty());
    QVERIFY(sqltext::clientCommand(u"prompts").isEmpty());
    QVERIFY(sqltext::clientCommand(u"append").isEmpty());

    QCOMPARE(sqltext::leadingWords(u"-- c\nCREATE /* x */ or\nreplace VIEW v AS", 4),
             (QStringList{"CREATE", "OR", "REPLACE", "VIEW"}));
    QCOMPARE(sqltext::leadingWords(u"<<l>> begin", 4), (QStringList{"<<", "L"}));
    QCOMPARE(sqltext::leadingWords(u"select(1) from dual", 4), QStringList{"SELECT"});
    QCOMPARE(sqltext::leadingWords(u"/* open", 4), QStringList{});
}

QTEST_GUILESS_MAIN(TestScriptSplitter)
#include "tst_sqltext_splitter.moc"
