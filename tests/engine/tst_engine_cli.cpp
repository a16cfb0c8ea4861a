// The command-line client: its script splitter on small fixtures and on real scripts,
// and the executable end to end against a fresh embedded database, up to loading the
// HR sample schema and querying it.

#include "cli/ServerOutput.h"
#include "cli/SqlPlusScript.h"

#include "EngineTestSupport.h"
#include "TestHome.h"

#include <QRegularExpression>
#include <QtTest>

#include <sys/resource.h>

using engine::ScriptItem;
using engine::SqlPlusScriptSplitter;
using namespace enginetest;

namespace {

QString describe(const ScriptItem &item)
{
    QString kind;
    switch (item.kind) {
    case ScriptItem::Kind::Sql:
        kind = QStringLiteral("sql");
        break;
    case ScriptItem::Kind::PlSql:
        kind = QStringLiteral("plsql");
        break;
    case ScriptItem::Kind::Command:
        return QStringLiteral("cmd %1:%2 %3 [%4]")
            .arg(item.line)
            .arg(item.column)
            .arg(item.command, item.argument);
    }
    return QStringLiteral("%1 %2:%3 %4").arg(kind).arg(item.line).arg(item.column).arg(item.text);
}

QStringList describeAll(const QList<ScriptItem> &items)
{
    QStringList out;
    for (const ScriptItem &item : items)
        out << describe(item);
    return out;
}

QString corpusDir()
{
    return qEnvironmentVariable("QUARNEL_CORPUS_DIR");
}

QString readUtf8(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

struct ScriptError
{
    QString message;
    int line = 0;
    int column = 0;
};

// The client writes each error as its ORA- line followed by "at line L, column C".
QList<ScriptError> parseErrors(const QString &err)
{
    QList<ScriptError> errors;
    static const QRegularExpression pattern(
        QStringLiteral("^(ORA-\\d{5}:[^\\n]*)\\nat line (\\d+), column (\\d+)$"),
        QRegularExpression::MultilineOption);
    auto it = pattern.globalMatch(err);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        errors.append({m.captured(1), m.captured(2).toInt(), m.captured(3).toInt()});
    }
    return errors;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

#define REQUIRE_CLI()                                                                                        \
    QVERIFY2(QFileInfo::exists(cliPath()), qPrintable(QStringLiteral("no client at ") + cliPath()))

} // namespace

class TestEngineCli : public QObject
{
    Q_OBJECT

private slots:
    void splitsScripts_data();
    void splitsScripts();
    void mapsOffsetsToScriptPositions_data();
    void mapsOffsetsToScriptPositions();
    void splitsCorpusScripts_data();
    void splitsCorpusScripts();

    void runsScriptAndReportsErrors();
    void connectsToNamedFileAsSysdba();
    void runsBufferedStatementsAndSkipsUnknownCommands();
    void takesCommandsWithASemicolon_data();
    void takesCommandsWithASemicolon();
    void printsServerOutputOfManyBatches();
    void readsUtf8AndShiftJisScripts_data();
    void readsUtf8AndShiftJisScripts();
    void refusesScriptsValidInNoCodePage();
    void followsWheneverAndExit_data();
    void followsWheneverAndExit();
    void stopsAtCommandsItDoesNotRun_data();
    void stopsAtCommandsItDoesNotRun();
    void runsNestedScripts();
    void boundsInputLines();
    void answersMemoryRunningOut_data();
    void answersMemoryRunningOut();
    void takesPasswordFromEnvironmentOrInput_data();
    void takesPasswordFromEnvironmentOrInput();
    void rejectsBadUsage_data();
    void rejectsBadUsage();

    void loadsHrSchemaScripts();
    void answersClassicHrQueries_data();
    void answersClassicHrQueries();

private:
    bool loadHr(QString *failure);
    bool m_hrTried = false;
    bool m_hrLoaded = false;
    QString m_hrFailure;
};

void TestEngineCli::splitsScripts_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("semicolon at line end") << QStringLiteral("select 1 from dual;\nselect 2\n  from dual ;\n")
                                           << QStringList{QStringLiteral("sql 1:1 select 1 from dual"),
                                                          QStringLiteral("sql 2:1 select 2\n  from dual")};
    QTest::newRow("semicolon in strings, names and comments")
        << QStringLiteral("insert into t values ('a;\nb;');\nselect 1 \"x;\" from dual -- not here;\n"
                          "where 1 = 1 /* nor; */;\n")
        << QStringList{
               QStringLiteral("sql 1:1 insert into t values ('a;\nb;')"),
               QStringLiteral("sql 3:1 select 1 \"x;\" from dual -- not here;\nwhere 1 = 1 /* nor; */")};
    QTest::newRow("q-quoted strings")
        << QStringLiteral("select q'[it's; ]here;]' from dual;\nselect nQ'{a;\n}' x, q'!;!' from dual;\n")
        << QStringList{QStringLiteral("sql 1:1 select q'[it's; ]here;]' from dual"),
                       QStringLiteral("sql 2:1 select nQ'{a;\n}' x, q'!;!' from dual")};
    QTest::newRow("comment after the semicolon")
        << QStringLiteral("commit; -- done\n  rollback; /* too */\n")
        << QStringList{QStringLiteral("sql 1:1 commit"), QStringLiteral("sql 2:3 rollback")};
    QTest::newRow("slash line ends SQL, a second slash runs nothing")
        << QStringLiteral("select 1\nfrom dual\n/\n/\nselect 2 from dual;\n /  \n")
        << QStringList{QStringLiteral("sql 1:1 select 1\nfrom dual"),
                       QStringLiteral("sql 5:1 select 2 from dual")};
    QTest::newRow("anonymous block ends at slash")
        << QStringLiteral("BEGIN\n  insert into t values (1);\n  commit;\nEND;\n/\nselect 1 from dual;\n")
        << QStringList{QStringLiteral("plsql 1:1 BEGIN\n  insert into t values (1);\n  commit;\nEND;"),
                       QStringLiteral("sql 6:1 select 1 from dual")};
    QTest::newRow("declare with comments and labels")
        << QStringLiteral(
               "declare\n  x number; -- a;\n/* ; */\nbegin null; end;\n/\n<<top>>\nbegin null; end;\n/\n")
        << QStringList{QStringLiteral("plsql 1:1 declare\n  x number; -- a;\n/* ; */\nbegin null; end;"),
                       QStringLiteral("plsql 6:1 <<top>>\nbegin null; end;")};
    QTest::newRow("stored code, keywords over lines")
        << QStringLiteral(
               "create or replace\n  package body p as\n  procedure x is begin null; end;\nend;\n/\n"
               "CREATE TYPE t AS OBJECT (a NUMBER);\n/\ncreate table x (a number);\n"
               "create or replace view v as select 1 a from dual;\n")
        << QStringList{
               QStringLiteral("plsql 1:1 create or replace\n  package body p as\n  procedure x is begin "
                              "null; end;\nend;"),
               QStringLiteral("plsql 6:1 CREATE TYPE t AS OBJECT (a NUMBER);"),
               QStringLiteral("sql 8:1 create table x (a number)"),
               QStringLiteral("sql 9:1 create or replace view v as select 1 a from dual")};
    QTest::newRow("client commands")
        << QStringLiteral(
               "REM hello; there\nrem\nSET ECHO OFF\nPrompt ****** Creating ...\npro\nspool x.log\n"
               "@@other.sql\n@ x.sql\nWHENEVER SQLERROR EXIT 1\ndefine a = 1\nset transaction read only;\n"
               "col x format a10\nREMARKABLE;\n")
        << QStringList{QStringLiteral("cmd 1:1 REMARK [hello; there]"),
                       QStringLiteral("cmd 2:1 REMARK []"),
                       QStringLiteral("cmd 3:1 SET [ECHO OFF]"),
                       QStringLiteral("cmd 4:1 PROMPT [****** Creating ...]"),
                       QStringLiteral("cmd 5:1 PROMPT []"),
                       QStringLiteral("cmd 6:1 SPOOL [x.log]"),
                       QStringLiteral("cmd 7:1 @@ [other.sql]"),
                       QStringLiteral("cmd 8:1 @ [x.sql]"),
                       QStringLiteral("cmd 9:1 WHENEVER [SQLERROR EXIT 1]"),
                       QStringLiteral("cmd 10:1 DEFINE [a = 1]"),
                       QStringLiteral("sql 11:1 set transaction read only"),
                       QStringLiteral("cmd 12:1 COLUMN [x format a10]"),
                       QStringLiteral("cmd 13:1 UNKNOWN [REMARKABLE;]")};
    QTest::newRow("command continuation, but not for prompts")
        << QStringLiteral("COLUMN x -\n  FORMAT a10\nPROMPT ---\nselect 1 from dual;\n")
        << QStringList{QStringLiteral("cmd 1:1 COLUMN [x FORMAT a10]"),
                       QStringLiteral("cmd 3:1 PROMPT [---]"), QStringLiteral("sql 4:1 select 1 from dual")};
    QTest::newRow("execute becomes a block")
        << QStringLiteral("exec  dbms_output.put_line('a;');\nEXECUTE p(1)\n")
        << QStringList{QStringLiteral("plsql 1:7 BEGIN dbms_output.put_line('a;'); END;"),
                       QStringLiteral("plsql 2:9 BEGIN p(1); END;")};
    QTest::newRow("leading comments are skipped")
        << QStringLiteral("-- one\n/* two\n three */  select 1\nfrom dual;\n/* a */ /* b */\n")
        << QStringList{QStringLiteral("sql 3:12 select 1\nfrom dual")};
    QTest::newRow("dash continues an SQL line")
        << QStringLiteral(
               "INSERT INTO t VALUES(1726-\n,'JA'-\n,UNISTR('\\30e2'-\n));\nselect 1 - -- x\n 1 from dual;\n")
        << QStringList{QStringLiteral("sql 1:1 INSERT INTO t VALUES(1726 \n,'JA' \n,UNISTR('\\30e2' \n))"),
                       QStringLiteral("sql 5:1 select 1 - -- x\n 1 from dual")};
    QTest::newRow("CRLF and byte order mark")
        << QStringLiteral("\uFEFFselect 1\r\nfrom dual;\r\nbegin\r\n null;\r\nend;\r\n/\r\n")
        << QStringList{QStringLiteral("sql 1:1 select 1\nfrom dual"),
                       QStringLiteral("plsql 3:1 begin\n null;\nend;")};
    QTest::newRow("lone CR line ends, a dash joining across one")
        << QStringLiteral("select 1 -\rfrom dual;\rselect 'a-b' -\r\n|| 'c' from dual;\n")
        << QStringList{QStringLiteral("sql 1:1 select 1  \nfrom dual"),
                       QStringLiteral("sql 3:1 select 'a-b'  \n|| 'c' from dual")};
    {
        // thousands of joined lines in one statement and one command, dashes inside the lines too
        constexpr int lines = 3000;
        QString script = QStringLiteral("select 0 -\n"), text = QStringLiteral("select 0  \n");
        for (int i = 0; i < lines; ++i) {
            script += QStringLiteral("- 1 -\n");
            text += QStringLiteral("- 1  \n");
        }
        script += QStringLiteral("from dual;\nDEFINE v = a-b -\n");
        text += QStringLiteral("from dual");
        QString argument = QStringLiteral("v = a-b");
        for (int i = 0; i < lines; ++i) {
            script += QStringLiteral("  c -\n");
            argument += QStringLiteral(" c");
        }
        script += QStringLiteral("d\nselect 2 from dual;\n");
        QTest::newRow("thousands of continued lines")
            << script
            << QStringList{QStringLiteral("sql 1:1 ") + text,
                           QStringLiteral("cmd %1:1 DEFINE [%2 d]").arg(lines + 3).arg(argument),
                           QStringLiteral("sql %1:1 select 2 from dual").arg(2 * lines + 5)};
    }
    QTest::newRow("unterminated last statement") << QStringLiteral("\n\nselect 1 from dual\n")
                                                 << QStringList{QStringLiteral("sql 3:1 select 1 from dual")};
    // A blank line ends a statement without running it; "/" or RUN runs it, the next
    // statement replaces it. Blocks and stored code keep their blank lines.
    QTest::newRow("blank line leaves the statement unrun")
        << QStringLiteral("select 1\nfrom dual\n\nselect 2 from dual;\nselect 3 from dual\n  \n")
        << QStringList{QStringLiteral("sql 4:1 select 2 from dual")};
    QTest::newRow("slash line runs it") << QStringLiteral("select 1\nfrom dual\n\n/\n/\n")
                                        << QStringList{QStringLiteral("sql 1:1 select 1\nfrom dual")};
    QTest::newRow("RUN runs it after comments and commands")
        << QStringLiteral("select 1 from dual\n\n-- c\nprompt p\nrun\nRUN\n")
        << QStringList{QStringLiteral("cmd 4:1 PROMPT [p]"), QStringLiteral("sql 1:1 select 1 from dual")};
    QTest::newRow("the next statement replaces it")
        << QStringLiteral("select 1 from dual\n\nselect 2 from dual\n\n/\n")
        << QStringList{QStringLiteral("sql 3:1 select 2 from dual")};
    QTest::newRow("blocks keep blank lines")
        << QStringLiteral("begin\n\n  null;\n\nend;\n/\ncreate or replace procedure p is\n\nbegin null; "
                          "end;\n/\n")
        << QStringList{QStringLiteral("plsql 1:1 begin\n\n  null;\n\nend;"),
                       QStringLiteral("plsql 7:1 create or replace procedure p is\n\nbegin null; end;")};
    QTest::newRow("lines after a blank line inside a statement")
        << QStringLiteral("create table t (\n  a number,\n\n  b number);\nselect 1 from dual;\n")
        << QStringList{QStringLiteral("cmd 4:3 UNKNOWN [b number);]"),
                       QStringLiteral("sql 5:1 select 1 from dual")};
    QTest::newRow("an unknown command swallows nothing")
        << QStringLiteral("LOAD t t.csv\nALTER TABLE t\n  ENABLE NOVALIDATE;\n")
        << QStringList{QStringLiteral("cmd 1:1 UNKNOWN [LOAD t t.csv]"),
                       QStringLiteral("sql 2:1 ALTER TABLE t\n  ENABLE NOVALIDATE")};
    QTest::newRow("empty and comment-only") << QStringLiteral("\n  \n-- x\n/*\n*/\n;\n") << QStringList{};
}

void TestEngineCli::splitsScripts()
{
    QFETCH(QString, script);
    QFETCH(QStringList, expected);
    QCOMPARE(describeAll(SqlPlusScriptSplitter::split(script)), expected);
}

void TestEngineCli::mapsOffsetsToScriptPositions_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("at"); // the text whose first character the offset names
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");

    QTest::newRow("same line") << QStringLiteral("  select x from t;\n") << QStringLiteral("x from") << 1
                               << 10;
    QTest::newRow("later line") << QStringLiteral("\n\n  select *\n  from nosuch;\n")
                                << QStringLiteral("nosuch") << 4 << 8;
    QTest::newRow("after a comment") << QStringLiteral("/* c */ select\n\tbad,\n\tworse from dual;\n")
                                     << QStringLiteral("worse") << 3 << 2;
    QTest::newRow("execute's own prefix")
        << QStringLiteral("exec  p(1, 'x');\n") << QStringLiteral("p(1") << 1 << 7;
    QTest::newRow("block") << QStringLiteral("begin\n  null;\n  nope;\nend;\n/\n") << QStringLiteral("nope")
                           << 3 << 3;
    // Far into a long script, where the splitter has let go of the text before.
    QTest::newRow("after 30,000 lines") << QString(40, u' ').append(u'\n').repeated(30000) +
                                               QStringLiteral("\uFEFF  select\n  nope from dual;\n")
                                        << QStringLiteral("nope") << 30002 << 3;
}

void TestEngineCli::mapsOffsetsToScriptPositions()
{
    QFETCH(QString, script);
    QFETCH(QString, at);
    QFETCH(int, line);
    QFETCH(int, column);
    const QList<ScriptItem> items = SqlPlusScriptSplitter::split(script);
    QCOMPARE(items.size(), 1);
    const int offset = int(items[0].text.indexOf(at));
    QVERIFY(offset >= 0);
    const engine::ScriptPosition pos = engine::scriptPosition(items[0], offset);
    QCOMPARE(pos.line, line);
    QCOMPARE(pos.column, column);
    // No offset: the statement's start.
    const engine::ScriptPosition start = engine::scriptPosition(items[0], -1);
    QCOMPARE(start.line, items[0].line);
    QCOMPARE(start.column, items[0].column);
}

void TestEngineCli::splitsCorpusScripts_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("sqlCount");
    QTest::addColumn<int>("plsqlCount");
    QTest::addColumn<QStringList>("commandCounts"); // "NAME=n"

    // Counts found by reading the files (statements starting at the margin, "/" lines; oe_p_ja.sql: 288
    // INSERTs and a COMMIT).
    QTest::newRow("HR create") << QStringLiteral("db-sample-schemas/human_resources/hr_create.sql") << 78 << 0
                               << QStringList{QStringLiteral("SET=7"), QStringLiteral("PROMPT=10"),
                                              QStringLiteral("REMARK=90")};
    QTest::newRow("HR populate") << QStringLiteral("db-sample-schemas/human_resources/hr_populate.sql") << 4
                                 << 7 << QStringList{QStringLiteral("SET=1")};
    QTest::newRow("CO populate, large")
        << QStringLiteral("db-sample-schemas/customer_orders/co_populate.sql") << 8 << 7
        << QStringList{QStringLiteral("SET=2"), QStringLiteral("PROMPT=8")};
    QTest::newRow("OE Japanese, dash continuation")
        << QStringLiteral("db-sample-schemas/order_entry/oe_p_ja.sql") << 289 << 0 << QStringList{};
    QTest::newRow("object types") << QStringLiteral("db-sample-schemas/order_entry/oc_cre.sql") << -1 << 22
                                  << QStringList{};
    QTest::newRow("q-quotes in stored code")
        << QStringLiteral("oracle-db-examples/plsql/dynamic-sql/bind-not-concatenate.sql") << -1 << 6
        << QStringList{};
    QTest::newRow("semicolons in dynamic SQL strings")
        << QStringLiteral("oracle-db-examples/plsql/dynamic-sql/plsql-type-binding.sql") << -1 << 16
        << QStringList{};
}

void TestEngineCli::splitsCorpusScripts()
{
    QFETCH(QString, file);
    QFETCH(int, sqlCount);
    QFETCH(int, plsqlCount);
    QFETCH(QStringList, commandCounts);
    if (corpusDir().isEmpty() || !QFileInfo::exists(corpusDir() + u'/' + file))
        QSKIP("the script corpus is missing (QUARNEL_CORPUS_DIR)");
    const QString script = readUtf8(corpusDir() + u'/' + file);
    const QList<ScriptItem> items = SqlPlusScriptSplitter::split(script);

    int sql = 0, plsql = 0;
    QHash<QString, int> commands;
    for (const ScriptItem &item : items) {
        switch (item.kind) {
        case ScriptItem::Kind::Sql:
            ++sql;
            // A statement never swallows the next one or a client command.
            QVERIFY2(!item.text.contains(
                         QRegularExpression(QStringLiteral(";\\s*\\n\\s*(INSERT|CREATE|ALTER|SELECT|"
                                                           "COMMENT|PROMPT|REM)\\b"),
                                            QRegularExpression::CaseInsensitiveOption)),
                     qPrintable(describe(item)));
            QVERIFY2(!item.text.endsWith(u';'), qPrintable(describe(item)));
            QVERIFY2(item.terminated, qPrintable(describe(item)));
            break;
        case ScriptItem::Kind::PlSql:
            ++plsql;
            QVERIFY2(item.text.endsWith(u';'), qPrintable(describe(item)));
            QVERIFY2(item.terminated, qPrintable(describe(item)));
            break;
        case ScriptItem::Kind::Command:
            ++commands[item.command];
            break;
        }
    }
    if (sqlCount >= 0)
        QCOMPARE(sql, sqlCount);
    QCOMPARE(plsql, plsqlCount);
    for (const QString &pair : commandCounts)
        QCOMPARE(commands.value(pair.section(u'=', 0, 0)), pair.section(u'=', 1).toInt());
    // Every item's position points at its first character in the file.
    const QStringList lines = script.split(u'\n');
    for (const ScriptItem &item : items) {
        if (item.kind == ScriptItem::Kind::Command || item.prefixLength > 0)
            continue;
        const QString line = lines.value(item.line - 1);
        QVERIFY2(line.mid(item.column - 1).startsWith(item.text.section(u'\n', 0, 0).trimmed().left(10)),
                 qPrintable(describe(item)));
    }
}

void TestEngineCli::runsScriptAndReportsErrors()
{
    REQUIRE_CLI();
    const QByteArray script = "create table t (id number(4), name varchar2(20));\n"
                              "insert into t values (1, 'one');\n"
                              "insert into t values (2, 'tab\tin');\n"
                              "PROMPT loaded\n"
                              "REM not shown\n"
                              "select id, name\n  from t order by id;\n"
                              "select *\n  from nosuch;\n"
                              "@no_such_script\n";
    const CliResult first = runCli({QStringLiteral("system/manager@CLIDB")}, script);
    QCOMPARE(first.out, QStringLiteral("loaded\nID\tNAME\n1\tone\n2\ttab\\tin\n"));
    const QList<ScriptError> errors = parseErrors(first.err);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].message.startsWith(QLatin1StringView("ORA-00942: ")), qPrintable(first.err));
    QCOMPARE(errors[0].line, 9);
    QCOMPARE(errors[0].column, 8);
    // A nested script that cannot be opened is reported, never passed over in silence.
    QVERIFY2(first.err.contains(QLatin1StringView("SP2-0310: unable to open file")) &&
                 first.err.contains(QLatin1StringView("no_such_script.sql")),
             qPrintable(first.err));
    QCOMPARE(first.exitCode, 1);

    // The rows were committed when the first run ended; -v prints the client's feedback.
    const CliResult second = runCli(
        {QStringLiteral("-v"), QStringLiteral("system/manager@CLIDB")},
        "select count(*) n from t;\nupdate t set name = 'x';\ndelete from t where id = 1;\nrollback;\n");
    QCOMPARE(
        second.out,
        QStringLiteral("N\n2\n\n1 row selected.\n2 rows updated.\n1 row deleted.\nRollback complete.\n"));
    QCOMPARE(second.err, QString());
    QCOMPARE(second.exitCode, 0);

    // EXIT ends the script.
    const CliResult exited = runCli({QStringLiteral("system/manager@CLIDB")},
                                    "select 1 a from dual;\nexit\nselect 2 b from dual;\n");
    QCOMPARE(exited.out, QStringLiteral("A\n1\n"));
    QCOMPARE(exited.exitCode, 0);
    // CONNECT cannot switch the session: the script stops there, its password unprinted.
    const CliResult third = runCli({QStringLiteral("system/manager@CLIDB")},
                                   "connect hr/hr\nselect 1 a from dual;\nexit\nselect 2 b from dual;\n");
    QCOMPARE(third.out, QString());
    QVERIFY2(third.err.contains(QLatin1StringView("CONNECT")) &&
                 !third.err.contains(QLatin1StringView("hr/hr")),
             qPrintable(third.err));
    QCOMPARE(third.exitCode, 1);
}

void TestEngineCli::connectsToNamedFileAsSysdba()
{
    REQUIRE_CLI();
    // One quoted argument: the mode is split off, the blanks of the password are kept.
    const QString file = testHomePath() + QStringLiteral("/elsewhere/named.qdb");
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    const CliResult result =
        runCli({QStringLiteral("--database"), file, QStringLiteral("sys/change on install as sysdba")},
               "select user from dual;\n");
    QCOMPARE(result.err, QString());
    QCOMPARE(result.out, QStringLiteral("USER\nSYS\n"));
    QCOMPARE(result.exitCode, 0);
    QVERIFY(QFileInfo::exists(file));
}

// A blank line leaves a statement unrun until "/" runs it; a line the client does not know
// is reported and skipped, and the statement after it runs.
void TestEngineCli::runsBufferedStatementsAndSkipsUnknownCommands()
{
    REQUIRE_CLI();
    const QByteArray script = "create table bt (a number)\n\n/\n"
                              "insert into bt values (1)\n\n"
                              "LOAD bt bt.csv\n"
                              "insert into bt\n\n  values (2);\n"
                              "insert into bt values (3);\n"
                              "select a from bt order by a;\n";
    const CliResult result = runCli({QStringLiteral("system/manager@CLIDB")}, script);
    QCOMPARE(result.out, QStringLiteral("A\n3\n"));
    QCOMPARE(result.err,
             QStringLiteral("SP2-0734: unknown command beginning \"LOAD bt bt...\" - rest of line "
                            "ignored.\nat line 6, column 1\n"
                            "SP2-0734: unknown command beginning \"values (2)...\" - rest of "
                            "line ignored.\nat line 9, column 3\n"));
    QCOMPARE(result.exitCode, 1);
}

// As the server's client does, a command may end with a semicolon: SET takes its value
// without it, PROMPT prints its text as written.
void TestEngineCli::takesCommandsWithASemicolon_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    const QByteArray put = "begin dbms_output.put_line('shown'); end;\n/\n";
    QTest::newRow("set serveroutput on;") << "set serveroutput on;\n" + put << "shown\n" << QString();
    QTest::newRow("SET SERVEROUTPUT ON SIZE n;") << "SET SERVEROUTPUT ON SIZE 1000000;\n" + put << "shown\n"
                                                 << QString();
    QTest::newRow("format wrapped;") << "set serveroutput on format wrapped ;\n" + put << "shown\n"
                                     << QString();
    QTest::newRow("off;") << "set serveroutput on\nset serveroutput off;\n" + put << QString() << QString();
    QTest::newRow("a bad value still refused") << "set serveroutput maybe;\n" + put << QString()
                                               << "SP2-0265: serveroutput must be set to ON or OFF\n";
    QTest::newRow("PROMPT keeps it") << QByteArray("prompt done;\n") << "done;\n" << QString();
    QTest::newRow("exit;") << QByteArray("exit;\nselect 1 a from dual;\n") << QString() << QString();
    // The client prints the errors of stored code after the statement that made it.
    QTest::newRow("show errors;") << QByteArray("show errors;\nselect 1 a from dual;\n") << "A\n1\n"
                                  << QString();
}

void TestEngineCli::takesCommandsWithASemicolon()
{
    REQUIRE_CLI();
    QFETCH(QByteArray, script);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const CliResult result = runCli({QStringLiteral("system/manager@CLISEMI")}, script);
    QCOMPARE(result.out, out);
    QCOMPARE(result.err, err);
    QCOMPARE(result.exitCode, err.startsWith(QLatin1String("SP2-")) ? 1 : 0);
}

// The client takes DBMS_OUTPUT's lines a batch at a time: every line comes, in order, across
// the ends of the batches, empty lines and lines a block put together from pieces included,
// and what one statement left is not printed again after the next.
void TestEngineCli::printsServerOutputOfManyBatches()
{
    REQUIRE_CLI();
    const int count = 2 * cli::ServerOutput::kBatch + 345;
    const QByteArray script =
        QStringLiteral("set serveroutput on size unlimited\n"
                       "begin\n"
                       "  for i in 1..%1 loop\n"
                       "    if mod(i, 1000) = 0 then dbms_output.put_line(null);\n"
                       "    else dbms_output.put('行 '); dbms_output.put_line(i); end if;\n"
                       "  end loop;\n"
                       "end;\n/\n"
                       "begin dbms_output.put_line('last'); end;\n/\n")
            .arg(count)
            .toUtf8();
    QString expected;
    for (int i = 1; i <= count; ++i)
        expected += (i % 1000 == 0 ? QString() : QStringLiteral("行 %1").arg(i)) + u'\n';
    expected += QStringLiteral("last\n");
    const CliResult result = runCli({QStringLiteral("system/manager@CLIOUT")}, script);
    QCOMPARE(result.err, QString());
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out.count(u'\n'), count + 1);
    QVERIFY(result.out == expected);
}

void TestEngineCli::readsUtf8AndShiftJisScripts_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("UTF-8") << QByteArray("select '\xe6\x97\xa5\xe6\x9c\xac' x from dual;\n");
    QTest::newRow("Shift-JIS") << QByteArray("select '\x93\xfa\x96\x7b' x from dual;\n");
}

void TestEngineCli::readsUtf8AndShiftJisScripts()
{
    REQUIRE_CLI();
    QFETCH(QByteArray, bytes);
    const QString path = testHomePath() + QStringLiteral("/script.sql");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    const CliResult result = runCli({QStringLiteral("system/manager@CLIDB"), path});
    QCOMPARE(result.out, QStringLiteral("X\n\u65e5\u672c\n"));
    QCOMPARE(result.exitCode, 0);
}

// The report's script: UTF-8 with one Latin-1 byte in a comment. As a file it is refused
// before anything runs, naming the byte's line; on standard input the lines before it ran,
// and the client stops there and rolls back, so nothing garbled or half-run is stored.
void TestEngineCli::refusesScriptsValidInNoCodePage()
{
    REQUIRE_CLI();
    const QByteArray script = "create table jt (v varchar2(20));\n"
                              "insert into jt values ('\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e');\n"
                              "-- caf\xe9 au lait\n"
                              "commit;\n";
    const QString path = testHomePath() + QStringLiteral("/stray.sql");
    QVERIFY(writeFile(path, script));
    const CliResult file = runCli({QStringLiteral("system/manager@CLICODE"), path});
    QCOMPARE(file.exitCode, 2);
    QCOMPARE(file.out, QString());
    QVERIFY2(file.err.contains(path + QStringLiteral(": line 3, byte 7 (offset 77 of the file): byte 0xE9")),
             qPrintable(file.err));
    const CliResult none = runCli({QStringLiteral("system/manager@CLICODE")},
                                  "select count(*) n from user_tables where table_name = 'JT';\n");
    QCOMPARE(none.out, QStringLiteral("N\n0\n"));

    const CliResult input = runCli({QStringLiteral("system/manager@CLICODE")}, script);
    QCOMPARE(input.exitCode, 1);
    QVERIFY2(input.err.contains(QStringLiteral("standard input: line 3, byte 7")), qPrintable(input.err));
    const CliResult rows = runCli({QStringLiteral("system/manager@CLICODE")}, "select count(*) n from jt;\n");
    QCOMPARE(rows.out, QStringLiteral("N\n0\n"));

    // Standard input does not change code page on the way: a CP932-only line after a line
    // read as UTF-8 is refused rather than guessed.
    const CliResult mixed =
        runCli({QStringLiteral("system/manager@CLICODE")},
               "select '\xe6\x97\xa5' a from dual;\nselect '\x93\xfa\x96\x7b' b from dual;\n");
    QCOMPARE(mixed.out, QString::fromUtf8("A\n日\n"));
    QVERIFY2(mixed.err.contains(QStringLiteral("line 2")) && mixed.err.contains(QStringLiteral("UTF-8")),
             qPrintable(mixed.err));
    QCOMPARE(mixed.exitCode, 1);
}

// WHENEVER SQLERROR and OSERROR, and EXIT, as the server's line-mode client takes them: the
// exit status, and whether the open transaction (row 2) is committed or rolled back. Row 1 is
// committed before each script; after it, the ids left in keep_me are summed.
void TestEngineCli::followsWheneverAndExit_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<int>("idSum"); // -1: the table is gone

    const QByteArray two = "insert into keep_me values (2);\n";
    const QByteArray fail = "select 1/0 from dual;\n";
    const QByteArray after = "insert into keep_me values (4);\nselect 'after' x from dual;\n";
    // The report's script: the table stays and the exit is not 0.
    QTest::newRow("EXIT FAILURE ROLLBACK")
        << "whenever sqlerror exit failure rollback\n" + two + fail + "drop table keep_me;\n"
        << 1 << QString() << 1;
    QTest::newRow("EXIT SQL.SQLCODE, COMMIT by default")
        << "WHENEVER SQLERROR EXIT SQL.SQLCODE;\n" + two + fail + after << (1476 & 0xFF) << QString() << 3;
    QTest::newRow("EXIT n ROLLBACK") << "whenever sqlerror exit 7 rollback\n" + two + fail + after << 7
                                     << QString() << 1;
    QTest::newRow("EXIT WARNING") << "whenever sqlerror exit warning\n" + two + fail << 2 << QString() << 3;
    QTest::newRow("EXIT SUCCESS, as written")
        << "whenever sqlerror exit success\n" + two + fail << 0 << QString() << 3;
    // A bare EXIT keeps the client's own status: a statement failed.
    QTest::newRow("EXIT without a code")
        << "whenever sqlerror exit\n" + two + fail + after << 1 << QString() << 3;
    QTest::newRow("CONTINUE ROLLBACK")
        << "whenever sqlerror continue rollback\n" + two + fail + after << 1 << "X\nafter\n"
        << 5;
    QTest::newRow("CONTINUE COMMIT, then an EXIT ROLLBACK")
        << "whenever sqlerror continue commit\n" + two + fail + after + "exit rollback\n"
        << 1 << "X\nafter\n"
        << 3;
    QTest::newRow("CONTINUE by default") << two + fail + after << 1 << "X\nafter\n" << 7;
    QTest::newRow("back to CONTINUE")
        << "whenever sqlerror exit 3\nwhenever sqlerror continue none\n" + two + fail + after << 1
        << "X\nafter\n"
        << 7;
    // Code compiled with errors is no SQL error to the server's client: the script goes on.
    QTest::newRow("compile errors do not trigger it")
        << "whenever sqlerror exit 9\ncreate procedure bad_p is begin x; end;\n/\n" + two << 1 << QString()
        << 3;
    QTest::newRow("OSERROR: a missing nested script")
        << "whenever oserror exit 5 rollback\n" + two + "@no_such_script\n" + after << 5 << QString() << 1;
    QTest::newRow("EXIT with its code and ROLLBACK")
        << two + "exit 3 rollback\n" + after << 3 << QString() << 1;
    QTest::newRow("QUIT, committed by default") << two + "quit;\n" + after << 0 << QString() << 3;
    QTest::newRow("an EXIT it cannot read exits FAILURE COMMIT")
        << two + "exit &rc\n" + after << 1 << QString() << 3;
}

void TestEngineCli::followsWheneverAndExit()
{
    REQUIRE_CLI();
    QFETCH(QByteArray, script);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(int, idSum);
    const QString db = QStringLiteral("system/manager@CLIWHEN");
    const CliResult setup = runCli({db}, "begin execute immediate 'drop table keep_me purge';\n"
                                         "exception when others then null; end;\n/\n"
                                         "create table keep_me (id number);\n"
                                         "insert into keep_me values (1);\ncommit;\n");
    QVERIFY2(setup.exitCode == 0, qPrintable(setup.err));
    const CliResult result = runCli({db}, script);
    QCOMPARE(result.out, out);
    QVERIFY2(result.exitCode == exitCode,
             qPrintable(QStringLiteral("exit %1\n").arg(result.exitCode) + result.err));
    const CliResult left = runCli({db}, "select nvl(sum(id), 0) s from keep_me;\n");
    QCOMPARE(left.out, idSum < 0 ? QString() : QStringLiteral("S\n%1\n").arg(idSum));
}

// A command of the line-mode client is run, shapes only that client's screen (taken without a
// word), names a SET option neither client knows (SP2-0158, the script goes on), or changes
// what is run in a way this client does not reproduce: then the script stops, rolled back.
void TestEngineCli::stopsAtCommandsItDoesNotRun_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("errPart");
    QTest::addColumn<int>("exitCode");
    const QString stopped = QStringLiteral("the script stops here; its open transaction is rolled back");
    QTest::newRow("display settings")
        << QByteArray("SET FEEDBACK 1\nset pages 0\nSET LIN 80\nset trims on\n"
                      "COLUMN x FORMAT a10\nTTITLE off\nclear columns\nSPOOL OFF")
        << "A\n1\n"
        << QString() << 0;
    QTest::newRow("SET DEFINE OFF and AUTOCOMMIT OFF as done here")
        << QByteArray("SET DEFINE OFF\nset autocommit off") << "A\n1\n"
        << QString() << 0;
    QTest::newRow("SET SCAN, DEFINE's older name") << QByteArray("SET SCAN OFF\nset scan on") << "A\n1\n"
                                                   << QString() << 0;
    QTest::newRow("SET of an option no client knows") << QByteArray("SET LOAD BATCH_ROWS 10") << "A\n1\n"
                                                      << "SP2-0158: unknown SET option \"LOAD\"" << 1;
    QTest::newRow("SPOOL") << QByteArray("spool out.log") << QString() << stopped << 1;
    QTest::newRow("DEFINE") << QByteArray("define owner = hr") << QString() << stopped << 1;
    QTest::newRow("SET AUTOCOMMIT ON") << QByteArray("set autocommit on") << QString() << stopped << 1;
    QTest::newRow("SET SQLBLANKLINES ON") << QByteArray("set sqlbl on") << QString() << stopped << 1;
    QTest::newRow("HOST") << QByteArray("host rm -rf x") << QString() << stopped << 1;
    QTest::newRow("a WHENEVER it cannot read")
        << QByteArray("whenever sqlerror exit :rc") << QString() << stopped << 1;
}

void TestEngineCli::stopsAtCommandsItDoesNotRun()
{
    REQUIRE_CLI();
    QFETCH(QByteArray, command);
    QFETCH(QString, out);
    QFETCH(QString, errPart);
    QFETCH(int, exitCode);
    const QString db = QStringLiteral("system/manager@CLICMD");
    const CliResult result = runCli({db}, "create table if_run (a number);\n" + command +
                                              "\ninsert into if_run values (1);\nselect 1 a from dual;\n");
    QCOMPARE(result.out, out);
    QVERIFY2(errPart.isEmpty() ? result.err.isEmpty() : result.err.contains(errPart), qPrintable(result.err));
    QCOMPARE(result.exitCode, exitCode);
    const CliResult cleanup = runCli({db}, "select count(*) n from if_run;\ndrop table if_run purge;\n");
    QCOMPARE(cleanup.out, QStringLiteral("N\n%1\n").arg(out.isEmpty() ? 0 : 1));
}

// @, @@ and START: @@ beside the calling script, ".sql" added to a name without one, errors
// named with their file, EXIT in a nested script ending the client, and a bound on nesting.
void TestEngineCli::runsNestedScripts()
{
    REQUIRE_CLI();
    const QString root = testHomePath() + QStringLiteral("/nested");
    QVERIFY(writeFile(root + QStringLiteral("/main.sql"), "prompt main\n@@sub/child\nprompt back in main\n"
                                                          "START " +
                                                              root.toUtf8() + "/other\n"));
    QVERIFY(writeFile(root + QStringLiteral("/sub/child.sql"),
                      "prompt child\n@@grand.sql\nselect 'c' x from dual;\nselect * from nosuch;\n"));
    QVERIFY(writeFile(root + QStringLiteral("/sub/grand.sql"), "prompt grand\n"));
    QVERIFY(writeFile(root + QStringLiteral("/other.sql"), "prompt other\n"));
    const CliResult run =
        runCli({QStringLiteral("system/manager@CLINEST"), root + QStringLiteral("/main.sql")});
    QCOMPARE(run.out, QStringLiteral("main\nchild\ngrand\nX\nc\nback in main\nother\n"));
    QVERIFY2(run.err.contains(QStringLiteral("ORA-00942")) &&
                 run.err.contains(QStringLiteral("at line 4, column 15 of ") + root +
                                  QStringLiteral("/sub/child.sql")),
             qPrintable(run.err));
    QCOMPARE(run.exitCode, 1);

    // EXIT in a nested script ends the client, with its code.
    QVERIFY(writeFile(root + QStringLiteral("/quits.sql"), "prompt quitting\nexit 4\n"));
    const CliResult quit =
        runCli({QStringLiteral("system/manager@CLINEST")}, "@" + root.toUtf8() + "/quits\nprompt not here\n");
    QCOMPARE(quit.out, QStringLiteral("quitting\n"));
    QCOMPARE(quit.exitCode, 4);

    // A script that calls itself stops at the bound, with the server's client's error.
    QVERIFY(writeFile(root + QStringLiteral("/self.sql"), "@@self\n"));
    const CliResult deep =
        runCli({QStringLiteral("system/manager@CLINEST"), root + QStringLiteral("/self.sql")});
    QVERIFY2(deep.err.count(QStringLiteral("SP2-0309: scripts may only be nested to a depth of 20")) == 1,
             qPrintable(deep.err));
    QCOMPARE(deep.exitCode, 1);

    // Arguments would be substituted for &1, which this client does not do: it stops.
    const CliResult arguments = runCli({QStringLiteral("system/manager@CLINEST")},
                                       "@" + root.toUtf8() + "/other.sql 1 2\nprompt not here\n");
    QCOMPARE(arguments.out, QString());
    QVERIFY2(arguments.err.contains(QStringLiteral("not supported")), qPrintable(arguments.err));
    QCOMPARE(arguments.exitCode, 1);
}

// A line is held whole before it is split: input without line ends stops at the bound with an
// error, rather than growing the client without end.
void TestEngineCli::boundsInputLines()
{
    REQUIRE_CLI();
    QByteArray input = "prompt before\n";
    input += QByteArray((16 << 20) + 1, 'x');
    const CliResult result = runCli({QStringLiteral("system/manager@CLILONG")}, input);
    QCOMPARE(result.out, QStringLiteral("before\n"));
    QVERIFY2(result.err.contains(QStringLiteral("standard input: line 2 is longer than 16777216 bytes")),
             qPrintable(result.err.left(500)));
    QCOMPARE(result.exitCode, 1);
}

// Memory that runs out where nothing in the engine answers for it (a PL/SQL collection with
// PGA_AGGREGATE_LIMIT taken away, in a client whose address space is capped) reaches the user as
// ORA-04030, not as the C++ library's words, and the session goes on: with its transaction
// rolled back where the failure came out of the statement's own work, with the statement undone
// where SQLite answered for it (a function in a query).
void TestEngineCli::answersMemoryRunningOut_data()
{
    QTest::addColumn<QString>("sid");
    QTest::addColumn<QByteArray>("statement");
    QTest::addColumn<bool>("rolledBack");
    QTest::newRow("a collection extended past the cap")
        << QStringLiteral("CLIMEM1")
        << QByteArray("declare\n  type t is table of number;\n  v t := t();\nbegin\n  "
                      "v.extend(400000000);\nend;\n/\n")
        << true;
    QTest::newRow("in a query, through a function")
        << QStringLiteral("CLIMEM2")
        << QByteArray("create or replace function grow return number is\n  type t is table of number;\n"
                      "  v t := t();\nbegin\n  v.extend(400000000);\n  return v.count;\nend;\n/\n"
                      "select grow() n from dual;\n")
        << false;
}

void TestEngineCli::answersMemoryRunningOut()
{
    REQUIRE_CLI();
    QFETCH(QString, sid);
    QFETCH(QByteArray, statement);
    QFETCH(bool, rolledBack);
    const QByteArray script = "create table kept (n number);\ninsert into kept values (1);\ncommit;\n"
                              "insert into kept values (2);\n"
                              "alter session set pga_aggregate_limit = 0;\n" +
                              statement + "select 'rows ' || count(*) n from kept;\n";
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUARNEL_HOME"), testHomePath());
    process.setProcessEnvironment(environment);
    // 2 GiB of address space: far more than the client needs, far less than the 3.2 GB the
    // collection asks for at once.
    process.setChildProcessModifier([] {
        const rlimit cap{rlim_t(2) << 30, rlim_t(2) << 30};
        ::setrlimit(RLIMIT_AS, &cap);
    });
    process.start(cliPath(), {QStringLiteral("system/manager@") + sid});
    QVERIFY(process.waitForStarted(10000));
    process.write(script);
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(240000));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(err.contains(QStringLiteral("ORA-04030: out of process memory")), qPrintable(err));
    QVERIFY2(!err.contains(QStringLiteral("bad_alloc")), qPrintable(err));
    QCOMPARE(err.contains(QStringLiteral("The transaction was rolled back")), rolledBack);
    QVERIFY2(out.contains(rolledBack ? QStringLiteral("rows 1") : QStringLiteral("rows 2")), qPrintable(out));
}

void TestEngineCli::takesPasswordFromEnvironmentOrInput_data()
{
    QTest::addColumn<QString>("connect");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("env");
    QTest::addColumn<int>("exitCode");

    const QByteArray query = "select 'ok' x from dual;\n";
    QTest::newRow("in the connect string")
        << QStringLiteral("system/s3cret-pw@PWDB") << query << QStringList{} << 0;
    QTest::newRow("from the environment") << QStringLiteral("system@PWDB") << query
                                          << QStringList{QStringLiteral("QUARNEL_PASSWORD=s3cret-pw")} << 0;
    QTest::newRow("first input line")
        << QStringLiteral("system@PWDB") << QByteArray("s3cret-pw\n" + query) << QStringList{} << 0;
    QTest::newRow("wrong password") << QStringLiteral("system/wrong-pw@PWDB") << query << QStringList{} << 2;
    QTest::newRow("wrong password from input")
        << QStringLiteral("system@PWDB") << QByteArray("wrong-pw\n" + query) << QStringList{} << 2;
    QTest::newRow("no password at all")
        << QStringLiteral("system@PWDB") << QByteArray() << QStringList{} << 2;
}

void TestEngineCli::takesPasswordFromEnvironmentOrInput()
{
    REQUIRE_CLI();
    QFETCH(QString, connect);
    QFETCH(QByteArray, input);
    QFETCH(QStringList, env);
    QFETCH(int, exitCode);
    // The first connection creates the database with this password.
    static const bool created =
        runCli({QStringLiteral("system/s3cret-pw@PWDB")}, "select 1 from dual;\n").exitCode == 0;
    QVERIFY(created);

    const CliResult result = runCli({connect}, input, env);
    QCOMPARE(result.exitCode, exitCode);
    if (exitCode == 0)
        QCOMPARE(result.out, QStringLiteral("X\nok\n"));
    else
        QCOMPARE(result.out, QString());
    if (exitCode == 2 && !input.isEmpty())
        QVERIFY2(result.err.startsWith(QLatin1StringView("ORA-01017")), qPrintable(result.err));
    // The password is written nowhere.
    QVERIFY(!result.out.contains(QLatin1StringView("pw")));
    QVERIFY(!result.err.contains(QLatin1StringView("s3cret")) &&
            !result.err.contains(QLatin1StringView("wrong-pw")));
}

void TestEngineCli::rejectsBadUsage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("errorPart");

    QTest::newRow("nothing") << QStringList{} << QStringLiteral("usage:");
    QTest::newRow("no database") << QStringList{QStringLiteral("system/x")} << QStringLiteral("no database");
    QTest::newRow("bad mode") << QStringList{QStringLiteral("sys/x@DB"), QStringLiteral("AS"),
                                             QStringLiteral("ADMIN")}
                              << QStringLiteral("SYSDBA");
    // AS without SYSDBA or SYSOPER is refused, never read as part of the SID.
    QTest::newRow("AS without a mode, one argument")
        << QStringList{QStringLiteral("sys/x@DB AS")} << QStringLiteral("SYSDBA or SYSOPER");
    QTest::newRow("AS without a mode") << QStringList{QStringLiteral("sys/x@DB"), QStringLiteral("as")}
                                       << QStringLiteral("SYSDBA or SYSOPER");
    QTest::newRow("AS with another word, one argument")
        << QStringList{QStringLiteral("sys/x@DB as admin")} << QStringLiteral("SYSDBA or SYSOPER");
    QTest::newRow("SID of two words")
        << QStringList{QStringLiteral("sys/x@DB two")} << QStringLiteral("USER[/PASSWORD]@SID");
    QTest::newRow("missing file") << QStringList{QStringLiteral("system/x@DB"),
                                                 QStringLiteral("/no/such/file.sql")}
                                  << QStringLiteral("cannot read /no/such/file.sql");
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--frobnicate"),
                                                   QStringLiteral("system/x@DB")}
                                    << QStringLiteral("unknown option");
    QTest::newRow("other user on a missing database")
        << QStringList{QStringLiteral("scott/tiger@NOSUCHDB")} << QStringLiteral("ORA-");
}

void TestEngineCli::rejectsBadUsage()
{
    REQUIRE_CLI();
    QFETCH(QStringList, args);
    QFETCH(QString, errorPart);
    const CliResult result = runCli(args, "select 1 from dual;\n");
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains(errorPart), qPrintable(result.err));
    QCOMPARE(result.out, QString());
    QVERIFY(!QFileInfo::exists(testHomePath() + QStringLiteral("/Quarnel/Database/NOSUCHDB.qdb")));
    const QStringList made =
        QDir(testHomePath() + QStringLiteral("/Quarnel/Database")).entryList(QDir::Files);
    QVERIFY2(made.filter(QStringLiteral(" ")).isEmpty(), qPrintable(made.join(u',')));
}

// Loads the HR sample schema into a new database once; the failure text lists every
// error that is not an allowed ORA-03001 of a statement kind that belongs to a later
// stage of the engine (views, comments, PL/SQL).
bool TestEngineCli::loadHr(QString *failure)
{
    if (m_hrTried) {
        *failure = m_hrFailure;
        return m_hrLoaded;
    }
    m_hrTried = true;
    QStringList problems;
    const CliResult setup =
        runCli({QStringLiteral("system/manager@HRDB")}, "CREATE USER hr IDENTIFIED BY hr;\n"
                                                        "GRANT CONNECT, RESOURCE TO hr;\n"
                                                        "GRANT CREATE VIEW TO hr;\n"
                                                        "ALTER USER hr QUOTA UNLIMITED ON USERS;\n");
    if (setup.exitCode != 0)
        problems << QStringLiteral("setup: exit %1, %2").arg(setup.exitCode).arg(setup.err);

    const QString folder = corpusDir() + QStringLiteral("/db-sample-schemas/human_resources/");
    for (const QString &name : {QStringLiteral("hr_create.sql"), QStringLiteral("hr_populate.sql")}) {
        const QString path = folder + name;
        const QList<ScriptItem> items = SqlPlusScriptSplitter::split(readUtf8(path));
        const CliResult run = runCli({QStringLiteral("hr/hr@HRDB"), path});
        if (run.exitCode < 0)
            problems << QStringLiteral("%1 did not finish").arg(name);
        const QList<ScriptError> errors = parseErrors(run.err);
        if (run.exitCode != 0 && errors.isEmpty())
            problems << QStringLiteral("%1: exit %2, %3").arg(name).arg(run.exitCode).arg(run.err);
        for (const ScriptError &e : errors) {
            const ScriptItem *failed = nullptr;
            for (const ScriptItem &item : items) {
                if (item.kind != ScriptItem::Kind::Command && item.line <= e.line && e.line <= item.endLine)
                    failed = &item;
            }
            QString kind = QStringLiteral("?");
            QString first;
            if (failed) {
                const QStringList words = engine::statementKeywords(failed->text, 6);
                first = failed->text.section(u'\n', 0, 0);
                if (failed->kind == ScriptItem::Kind::PlSql)
                    kind = QStringLiteral("PL/SQL");
                else if (words.value(0) == u"COMMENT")
                    kind = QStringLiteral("COMMENT");
                else if (words.value(0) == u"CREATE" && words.contains(QStringLiteral("VIEW")))
                    kind = QStringLiteral("CREATE VIEW");
            }
            const bool allowed = kind != u"?" && e.message.startsWith(QLatin1StringView("ORA-03001"));
            if (!allowed)
                problems << QStringLiteral("%1 line %2 column %3: %4 [%5]")
                                .arg(name)
                                .arg(e.line)
                                .arg(e.column)
                                .arg(e.message, first);
        }
    }
    m_hrFailure = problems.join(u'\n');
    m_hrLoaded = problems.isEmpty();
    *failure = m_hrFailure;
    return m_hrLoaded;
}

void TestEngineCli::loadsHrSchemaScripts()
{
    REQUIRE_CLI();
    if (corpusDir().isEmpty() || !QFileInfo::exists(corpusDir() + QStringLiteral("/db-sample-schemas")))
        QSKIP("the script corpus is missing (QUARNEL_CORPUS_DIR)");
    QString failure;
    QVERIFY2(loadHr(&failure), qPrintable(failure));
    // Adding and enabling constraints after the view was made (hr_populate.sql) changes no
    // column the view reads: it stays VALID, before any query could compile it again.
    const CliResult views =
        runCli({QStringLiteral("hr/hr@HRDB")},
               "SELECT object_name, status FROM user_objects WHERE object_type = 'VIEW';\n");
    QVERIFY2(views.err.isEmpty(), qPrintable(views.err));
    QCOMPARE(views.out, QStringLiteral("OBJECT_NAME\tSTATUS\nEMP_DETAILS_VIEW\tVALID\n"));
}

void TestEngineCli::answersClassicHrQueries_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("expected");

    QTest::newRow("employees") << QStringLiteral("SELECT COUNT(*) FROM employees")
                               << QStringLiteral("COUNT(*)\n107\n");
    QTest::newRow("departments") << QStringLiteral("SELECT COUNT(*) n FROM departments")
                                 << QStringLiteral("N\n27\n");
    QTest::newRow("job history") << QStringLiteral("select count(*) n from job_history")
                                 << QStringLiteral("N\n10\n");
    QTest::newRow("inner join") << QStringLiteral("SELECT COUNT(*) n FROM employees e, departments d\n"
                                                  " WHERE e.department_id = d.department_id")
                                << QStringLiteral("N\n106\n");
    QTest::newRow("ANSI join") << QStringLiteral("SELECT COUNT(*) n FROM employees e JOIN departments d\n"
                                                 " ON e.department_id = d.department_id")
                               << QStringLiteral("N\n106\n");
    QTest::newRow("(+) outer join") << QStringLiteral("SELECT COUNT(*) n FROM employees e, departments d\n"
                                                      " WHERE e.department_id = d.department_id(+)")
                                    << QStringLiteral("N\n107\n");
    QTest::newRow("(+) on the other side")
        << QStringLiteral("SELECT COUNT(*) n FROM departments d, employees e\n"
                          " WHERE d.department_id = e.department_id(+)")
        << QStringLiteral("N\n122\n");
    QTest::newRow("employees per department")
        << QStringLiteral(
               "SELECT department_id, COUNT(*) n FROM employees\n GROUP BY department_id ORDER BY 1")
        << QStringLiteral(
               "DEPARTMENT_ID\tN\n10\t1\n20\t2\n30\t6\n40\t1\n50\t45\n60\t5\n70\t1\n80\t34\n90\t3\n"
               "100\t6\n110\t2\n\t1\n");
    QTest::newRow("three tables") << QStringLiteral(
                                         "SELECT COUNT(*) n FROM employees e, departments d, locations l\n"
                                         " WHERE e.department_id = d.department_id\n"
                                         "   AND d.location_id = l.location_id AND l.city = 'Seattle'")
                                  << QStringLiteral("N\n18\n");
    QTest::newRow("view over five tables")
        << QStringLiteral("SELECT COUNT(*) n, COUNT(DISTINCT country_name) c FROM emp_details_view")
        << QStringLiteral("N\tC\n106\t4\n");
    QTest::newRow("job history with names")
        << QStringLiteral("SELECT e.last_name, j.job_title, TO_CHAR(h.start_date, 'YYYY-MM-DD') s\n"
                          "  FROM job_history h, employees e, jobs j\n"
                          " WHERE h.employee_id = e.employee_id AND h.job_id = j.job_id\n"
                          "   AND h.employee_id = 101 ORDER BY h.start_date")
        << QStringLiteral("LAST_NAME\tJOB_TITLE\tS\nYang\tPublic Accountant\t2007-09-21\n"
                          "Yang\tAccounting Manager\t2011-10-28\n");
}

void TestEngineCli::answersClassicHrQueries()
{
    REQUIRE_CLI();
    if (corpusDir().isEmpty() || !QFileInfo::exists(corpusDir() + QStringLiteral("/db-sample-schemas")))
        QSKIP("the script corpus is missing (QUARNEL_CORPUS_DIR)");
    QFETCH(QString, query);
    QFETCH(QString, expected);
    QString failure;
    loadHr(&failure); // what failed there is reported by loadsHrSchemaScripts
    const CliResult result = runCli({QStringLiteral("hr/hr@HRDB")}, (query + QStringLiteral(";\n")).toUtf8());
    QVERIFY2(result.err.isEmpty(), qPrintable(result.err));
    QCOMPARE(result.out, expected);
    QCOMPARE(result.exitCode, 0);
}

QTEST_GUILESS_MAIN(TestEngineCli)
#include "tst_engine_cli.moc"
