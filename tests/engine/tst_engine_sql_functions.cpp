// Oracle's single-row, regular-expression, analytic and nested group functions against a
// real database holding the HR sample schema. Expected values are those of the SQL
// Language Reference's examples where it gives them: the numbers are the reference's, the
// names those of the sample schema's current edition (several employees were renamed).

#include "EngineTestSupport.h"

#include "engine/Engine.h"
#include "engine/security/PasswordHash.h"

#include <QFileInfo>
#include <QtTest>

using namespace engine;
using namespace enginetest;

namespace {

const QString kSid = QStringLiteral("FUNCDB");

QString joined(Session &s, const QString &sql)
{
    return rows(s, sql, QStringLiteral("(null)")).join(u'/');
}

} // namespace

class TestEngineSqlFunctions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void singleRow_data();
    void singleRow();
    void regex_data();
    void regex();
    void analytic_data();
    void analytic();
    void errors_data();
    void errors();
    void regexCompiledOncePerPattern();

private:
    std::shared_ptr<Session> m_hr;
};

void TestEngineSqlFunctions::initTestCase()
{
    PasswordHash::setIterations(1000);
    const QString corpus = qEnvironmentVariable("QUARNEL_CORPUS_DIR");
    const QString folder = corpus + QStringLiteral("/db-sample-schemas/human_resources/");
    if (corpus.isEmpty() || !QFileInfo::exists(folder + QStringLiteral("hr_create.sql")))
        QSKIP("the script corpus is missing (QUARNEL_CORPUS_DIR)");
    QVERIFY2(QFileInfo::exists(cliPath()), qPrintable(QStringLiteral("no client at ") + cliPath()));
    const CliResult setup = runCli({QStringLiteral("system/manager@") + kSid},
                                   "CREATE USER hr IDENTIFIED BY hr;\nGRANT CONNECT, RESOURCE TO hr;\n"
                                   "GRANT CREATE VIEW TO hr;\nALTER USER hr QUOTA UNLIMITED ON USERS;\n");
    QCOMPARE(setup.exitCode, 0);
    for (const char *script : {"hr_create.sql", "hr_populate.sql"})
        QVERIFY(runCli({QStringLiteral("hr/hr@") + kSid, folder + QLatin1String(script)}).exitCode >= 0);
    m_hr = engine::connect(connectParams(kSid, QStringLiteral("hr"), QStringLiteral("hr")));
    QCOMPARE(scalar(*m_hr, QStringLiteral("SELECT COUNT(*) FROM employees")), QStringLiteral("107"));
    m_hr->execute(QStringLiteral("ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY-MM-DD HH24:MI:SS'"));
}

void TestEngineSqlFunctions::singleRow_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("expected");

    auto row = [](const char *tag, const char *e, const char *r) {
        QTest::newRow(tag) << QString::fromUtf8(e) << QString::fromUtf8(r);
    };
    row("nullif equal", "NULLIF(1, 1)", "(null)");
    row("nullif differ", "NULLIF('a', 'b')", "a");
    row("nullif second null", "NULLIF(3, NULL)", "3");
    row("nullif of a null TO_CHAR gave", "NULLIF(TO_CHAR(NULL), 'x')", "(null)");
    row("nullif of a null TO_NUMBER gave", "NULLIF(TO_NUMBER(NULL), 1)", "(null)");
    row("a backslash in brackets is one", "REGEXP_COUNT('a\\b\\c', '[\\]')", "2");
    row("a backslash in brackets escapes nothing", "REGEXP_REPLACE('a\\d1', '[\\d]', '#')", "a##1");
    row("a backslash outside brackets escapes", "REGEXP_REPLACE('a\\d1', '\\d', '#')", "a\\d#");
    row("concat", "CONCAT('Quar', 'nel')", "Quarnel");
    row("concat null", "CONCAT(NULL, 'x')", "x");
    row("concat number", "CONCAT(12, 3)", "123");
    // The reference's example: the Tuesday after 15 October 2009.
    row("next_day", "NEXT_DAY(DATE '2009-10-15', 'TUESDAY')", "2009-10-20 00:00:00");
    row("next_day abbreviation keeps time",
        "NEXT_DAY(TO_DATE('2009-10-20 10:30', 'YYYY-MM-DD HH24:MI'), 'tue')", "2009-10-27 10:30:00");
    row("next_day same weekday is a week on", "NEXT_DAY(DATE '2009-10-15', 'THURSDAY')",
        "2009-10-22 00:00:00");
    row("new_time", "NEW_TIME(TO_DATE('11-10-09 01:23:45', 'MM-DD-YY HH24:MI:SS'), 'AST', 'PST')",
        "2009-11-09 21:23:45");
    row("remainder rounds", "REMAINDER(11, 4)", "-1");
    row("remainder tie to even", "REMAINDER(10, 4)", "2");
    row("remainder tie up to even", "REMAINDER(14, 4)", "-2");
    row("remainder decimal", "REMAINDER(5.5, 2)", "-.5");
    row("mod for contrast", "MOD(11, 4)", "3");
    row("unistr", "UNISTR('abc\\00e5\\00f1\\00f6')", "abcåñö");
    row("unistr surrogate pair", "UNISTR('\\D83D\\DE00')", "😀");
    row("unistr backslash", "UNISTR('a\\\\b')", "a\\b");
    row("asciistr", "ASCIISTR('ABÄCDE')", "AB\\00C4CDE");
    row("extract year from date", "EXTRACT(YEAR FROM DATE '1998-03-07')", "1998");
    row("extract day", "EXTRACT(DAY FROM DATE '1998-03-07')", "7");
    row("extract second with fraction", "EXTRACT(SECOND FROM TIMESTAMP '2000-01-01 10:20:30.5')", "30.5");
    row("extract hour of timestamp", "EXTRACT(HOUR FROM TIMESTAMP '2000-01-01 10:20:30')", "10");
    row("extract null", "EXTRACT(MONTH FROM CAST(NULL AS DATE))", "(null)");
    row("ln", "LN(95)", "4.55387689160054");
    row("log", "LOG(10, 100)", "2");
    row("exp", "EXP(4)", "54.5981500331442");
    row("sin of zero", "SIN(0)", "0");
    row("atan2", "ROUND(ATAN2(1, 1) * 4, 10)", "3.1415926536");
    row("bitand", "BITAND(6, 3)", "2");
    row("width_bucket inside", "WIDTH_BUCKET(5, 0, 10, 5)", "3");
    row("width_bucket at the end", "WIDTH_BUCKET(10, 0, 10, 5)", "6");
    row("width_bucket below", "WIDTH_BUCKET(-1, 0, 10, 5)", "0");
    row("soundex", "SOUNDEX('SMYTHE')", "S530");
    row("soundex same", "SOUNDEX('Smith')", "S530");
    row("soundex skips h and w", "SOUNDEX('Ashcraft')", "A261");
    row("vsize text", "VSIZE('abc')", "3");
    row("vsize number", "VSIZE(123)", "3");
    row("vsize date", "VSIZE(SYSDATE)", "7");
    row("dump char literal", "DUMP('abc')", "Typ=96 Len=3: 97,98,99");
    row("dump text past ASCII, unsigned bytes", "DUMP('日')", "Typ=96 Len=3: 230,151,165");
    row("dump text past ASCII in hexadecimal", "DUMP('日', 16)", "Typ=96 Len=3: e6,97,a5");
    row("dump an accented letter", "DUMP('é')", "Typ=96 Len=2: 195,169");
    row("dump text past ASCII in octal, a range", "DUMP('aé', 8, 2, 2)", "Typ=96 Len=3: 303,251");
    row("dump number", "DUMP(123)", "Typ=2 Len=3: 194,2,24");
    row("dump negative", "DUMP(-1)", "Typ=2 Len=3: 62,100,102");
    row("dump hex", "DUMP('abc', 16)", "Typ=96 Len=3: 61,62,63");
    row("dump null", "DUMP(NULL)", "NULL");
    row("to_multi_byte", "TO_MULTI_BYTE('AB 1')", "ＡＢ　１");
    row("to_single_byte", "TO_SINGLE_BYTE('ＡＢ　１')", "AB 1");
    row("compose", "LENGTH(COMPOSE('a' || UNISTR('\\0301')))", "1");
    row("decompose", "LENGTH(DECOMPOSE('á'))", "2");
    row("nls_upper", "NLS_UPPER('abc', 'NLS_SORT = XGERMAN')", "ABC");
    row("lengthc", "LENGTHC('日本語')", "3");
    row("to_nchar", "TO_NCHAR(12)", "12");
    // RAWTONHEX and ROWIDTONCHAR answer in the national character set (UTF-16: two bytes a unit)
    row("rawtonhex is national text", "DUMP(RAWTONHEX(HEXTORAW('7D')))", "Typ=1 Len=4: 0,55,0,68");
    row("rawtohex is not", "DUMP(RAWTOHEX(HEXTORAW('7D')))", "Typ=1 Len=2: 55,68");
    row("rowidtonchar is national text",
        "(SELECT LENGTH(ROWIDTONCHAR(ROWID)) || '/' || LENGTHB(ROWIDTONCHAR(ROWID)) FROM employees WHERE "
        "employee_id = 100)",
        "18/36");
    row("rowidtochar is not",
        "(SELECT LENGTH(ROWIDTOCHAR(ROWID)) || '/' || LENGTHB(ROWIDTOCHAR(ROWID)) FROM employees WHERE "
        "employee_id = 100)",
        "18/18");
    row("to_clob", "TO_CLOB('x')", "x");
    row("bin_to_num", "BIN_TO_NUM(1, 0, 1, 0)", "10");
    row("lnnvl of false", "CASE WHEN LNNVL(1 = 2) THEN 'y' ELSE 'n' END", "y");
    row("lnnvl of unknown", "CASE WHEN LNNVL(NULL = 2) THEN 'y' ELSE 'n' END", "y");
    row("lnnvl of true", "CASE WHEN LNNVL(2 = 2) THEN 'y' ELSE 'n' END", "n");
    row("sys_guid is 16 bytes", "LENGTH(RAWTOHEX(SYS_GUID()))", "32");
}

void TestEngineSqlFunctions::singleRow()
{
    QFETCH(QString, expression);
    QFETCH(QString, expected);
    QCOMPARE(joined(*m_hr, QStringLiteral("SELECT ") + expression + QStringLiteral(" FROM dual")), expected);
}

void TestEngineSqlFunctions::regex_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");

    auto dual = [](const char *tag, const char *e, const char *r) {
        QTest::newRow(tag) << QStringLiteral("SELECT ") + QString::fromUtf8(e) + QStringLiteral(" FROM dual")
                           << QString::fromUtf8(r);
    };
    // The reference's examples.
    dual("substr between commas", "REGEXP_SUBSTR('500 Oracle Parkway, Redwood Shores, CA', ',[^,]+,')",
         ", Redwood Shores,");
    dual("substr url", "REGEXP_SUBSTR('http://www.example.com/products', 'http://([[:alnum:]]+\\.?){3,4}/?')",
         "http://www.example.com/");
    dual("substr subexpression", "REGEXP_SUBSTR('1234567890', '(123)(4(56)(78))', 1, 1, 'i', 4)", "78");
    dual("instr sixth word", "REGEXP_INSTR('500 Oracle Parkway, Redwood Shores, CA', '[^ ]+', 1, 6)", "37");
    dual("instr after match, ignoring case",
         "REGEXP_INSTR('500 Oracle Parkway, Redwood Shores, CA', '[s|r|p][[:alpha:]]{6}', 3, 2, 1, 'i')",
         "28");
    dual("instr subexpression 1", "REGEXP_INSTR('1234567890', '(123)(4(56)(78))', 1, 1, 0, 'i', 1)", "1");
    dual("instr subexpression 2", "REGEXP_INSTR('1234567890', '(123)(4(56)(78))', 1, 1, 0, 'i', 2)", "4");
    dual("instr subexpression 4", "REGEXP_INSTR('1234567890', '(123)(4(56)(78))', 1, 1, 0, 'i', 4)", "7");
    dual("instr no match", "REGEXP_INSTR('abc', 'x')", "0");
    dual("replace phone",
         "REGEXP_REPLACE('515.123.4567', "
         "'([[:digit:]]{3})\\.([[:digit:]]{3})\\.([[:digit:]]{4})', '(\\1) \\2-\\3')",
         "(515) 123-4567");
    dual("replace spaces",
         "REGEXP_REPLACE('500   Oracle     Parkway,    Redwood  Shores, CA', '( ){2,}', ' ')",
         "500 Oracle Parkway, Redwood Shores, CA");
    dual("replace every character", "REGEXP_REPLACE('Argentina', '(.)', '\\1 ')", "A r g e n t i n a ");
    dual("replace second occurrence", "REGEXP_REPLACE('a1b2c3', '[0-9]', '#', 1, 2)", "a1b#c3");
    dual("replace from position", "REGEXP_REPLACE('a1b2c3', '[0-9]', '#', 4)", "a1b#c#");
    dual("replace removes without replacement", "REGEXP_REPLACE('a1b2', '[0-9]')", "ab");
    dual("replace null pattern keeps source", "REGEXP_REPLACE('abc', NULL, 'x')", "abc");
    dual("replace empty matches", "REGEXP_REPLACE('abc', 'x*', '-')", "-a-b-c-");
    dual("replace escaped backslash", "REGEXP_REPLACE('a.b', '\\.', '\\\\')", "a\\b");
    dual("count", "REGEXP_COUNT('123123123123123', '(12)3', 1, 'i')", "5");
    dual("count from position", "REGEXP_COUNT('123123123123', '123', 3, 'i')", "3");
    dual("count characters not bytes", "REGEXP_COUNT('日本語の日本', '日本')", "2");
    dual("instr counts characters", "REGEXP_INSTR('日本語abc', '[a-z]+')", "4");
    dual("substr multibyte class", "REGEXP_SUBSTR('価格: 1200円', '[[:digit:]]+')", "1200");
    dual("case sensitive by default", "REGEXP_COUNT('Aa', 'a')", "1");
    dual("i ignores case", "REGEXP_COUNT('Aa', 'a', 1, 'i')", "2");
    dual("last of i and c wins", "REGEXP_COUNT('Aa', 'a', 1, 'ic')", "1");
    dual("dot stops at newline", "REGEXP_COUNT('a' || CHR(10) || 'b', 'a.b')", "0");
    dual("n lets dot match newline", "REGEXP_COUNT('a' || CHR(10) || 'b', 'a.b', 1, 'n')", "1");
    dual("anchors whole text", "REGEXP_COUNT('ab' || CHR(10) || 'ab', '^ab$')", "0");
    dual("m makes anchors per line", "REGEXP_COUNT('ab' || CHR(10) || 'ab', '^ab$', 1, 'm')", "2");
    dual("dollar does not pass a final newline", "REGEXP_COUNT('ab' || CHR(10), 'ab$')", "0");
    dual("x ignores spaces", "REGEXP_SUBSTR('abc', 'a b c', 1, 1, 'x')", "abc");
    dual("perl classes", "REGEXP_SUBSTR('id: 42', '\\d+')", "42");
    dual("lazy quantifier", "REGEXP_SUBSTR('<a><b>', '<.+?>')", "<a>");
    dual("equivalence class", "REGEXP_COUNT('abc', '[[=a=]]')", "1");
    dual("back reference", "REGEXP_SUBSTR('abcabc', '(abc)\\1')", "abcabc");
    dual("null source", "REGEXP_SUBSTR(NULL, 'a')", "(null)");
    dual("null pattern", "REGEXP_INSTR('abc', NULL)", "(null)");

    QTest::newRow("like: Steven and Stephen")
        << "SELECT first_name, last_name FROM employees WHERE REGEXP_LIKE(first_name, '^Ste(v|ph)en$') "
           "ORDER BY first_name, last_name"
        << "Stephen|Stiles/Steven|King/Steven|Markle";
    QTest::newRow("like: doubled vowels, any case")
        << "SELECT last_name FROM employees WHERE REGEXP_LIKE(last_name, '([aeiou])\\1', 'i') ORDER BY "
           "last_name"
        << "Bloom/Feeney/Gee/Greene/Khoo/Lee";
    QTest::newRow("not like")
        << "SELECT last_name FROM employees WHERE NOT REGEXP_LIKE(last_name, '^[A-Z][a-z]+$') ORDER BY 1"
        << "McEwen/McLeod/OConnell";
    QTest::newRow("soundex match in HR")
        << "SELECT last_name, first_name FROM employees WHERE SOUNDEX(last_name) = SOUNDEX('SMYTHE') "
           "ORDER BY last_name, first_name"
        << "Smith|Lindsey/Smith|William";
}

void TestEngineSqlFunctions::regex()
{
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    QCOMPARE(joined(*m_hr, sql), expected);
}

void TestEngineSqlFunctions::analytic_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");

    QTest::newRow("lag with offset and default")
        << "SELECT last_name, salary, LAG(salary, 1, 0) OVER (ORDER BY hire_date) FROM employees "
           "WHERE job_id = 'PU_CLERK' ORDER BY hire_date"
        << "Khoo|3100|0/Tobias|2800|3100/Baida|2900|2800/Himuro|2600|2900/Colmenares|2500|2600";
    QTest::newRow("lead") << "SELECT last_name, LEAD(last_name) OVER (ORDER BY hire_date) FROM employees "
                             "WHERE job_id = 'PU_CLERK' ORDER BY hire_date"
                          << "Khoo|Tobias/Tobias|Baida/Baida|Himuro/Himuro|Colmenares/Colmenares|(null)";
    QTest::newRow("lead by two with default")
        << "SELECT last_name, LEAD(salary, 2, -1) OVER (ORDER BY hire_date) FROM employees "
           "WHERE job_id = 'PU_CLERK' ORDER BY hire_date"
        << "Khoo|2900/Tobias|2600/Baida|2500/Himuro|-1/Colmenares|-1";
    QTest::newRow("first_value with rows frame")
        << "SELECT last_name, salary, FIRST_VALUE(last_name) OVER (ORDER BY salary ASC ROWS UNBOUNDED "
           "PRECEDING) "
           "FROM (SELECT * FROM employees WHERE department_id = 90 ORDER BY employee_id) ORDER BY salary, "
           "employee_id"
        << "Yang|17000|Yang/Garcia|17000|Yang/King|24000|Yang";
    QTest::newRow("the default window with ORDER BY takes the row's peers")
        << "SELECT last_name, COUNT(*) OVER (ORDER BY salary) FROM employees WHERE department_id = 90 "
           "ORDER BY salary, last_name"
        << "Garcia|2/Yang|2/King|3";
    const QString gaps = QStringLiteral(
        "WITH t AS (SELECT 1 id, 10 v FROM dual UNION ALL SELECT 2, NULL FROM dual UNION ALL SELECT 3, NULL "
        "FROM dual UNION ALL SELECT 4, 40 FROM dual UNION ALL SELECT 5, NULL FROM dual) ");
    QTest::newRow("last_value ignore nulls")
        << gaps + "SELECT LAST_VALUE(v IGNORE NULLS) OVER (ORDER BY id) FROM t ORDER BY id"
        << "10/10/10/40/40";
    QTest::newRow("last_value respect nulls")
        << gaps + "SELECT LAST_VALUE(v) RESPECT NULLS OVER (ORDER BY id) FROM t ORDER BY id"
        << "10/(null)/(null)/40/(null)";
    QTest::newRow("first_value ignore nulls, frame ahead")
        << gaps +
               "SELECT FIRST_VALUE(v) IGNORE NULLS OVER (ORDER BY id ROWS BETWEEN CURRENT ROW AND UNBOUNDED "
               "FOLLOWING) FROM t ORDER BY id"
        << "10/40/40/40/(null)";
    QTest::newRow("lag ignore nulls")
        << gaps + "SELECT LAG(v) IGNORE NULLS OVER (ORDER BY id) FROM t ORDER BY id"
        << "(null)/10/10/10/40";
    QTest::newRow("lead ignore nulls with default")
        << gaps + "SELECT LEAD(v IGNORE NULLS, 1, -1) OVER (ORDER BY id) FROM t ORDER BY id"
        << "40/40/40/-1/-1";
    QTest::newRow("nth_value") << gaps + "SELECT NTH_VALUE(id, 2) OVER (ORDER BY id) FROM t ORDER BY id"
                               << "(null)/2/2/2/2";
    QTest::newRow("nth_value from last ignore nulls")
        << gaps + "SELECT NTH_VALUE(v, 2) FROM LAST IGNORE NULLS OVER (ORDER BY id ROWS BETWEEN UNBOUNDED "
                  "PRECEDING AND UNBOUNDED FOLLOWING) FROM t WHERE id < 3 OR id = 4 ORDER BY id"
        << "10/10/10";
    QTest::newRow("last_value over the whole partition")
        << "SELECT DISTINCT LAST_VALUE(last_name) OVER (ORDER BY salary, last_name ROWS BETWEEN UNBOUNDED "
           "PRECEDING AND UNBOUNDED FOLLOWING) FROM employees WHERE department_id = 90"
        << "King";
    QTest::newRow("ntile")
        << "SELECT last_name, salary, NTILE(4) OVER (ORDER BY salary DESC) FROM employees "
           "WHERE department_id = 100 ORDER BY salary DESC"
        << "Gruenberg|12008|1/Faviet|9000|1/Chen|8200|2/Urman|7800|2/Sciarra|7700|3/Popp|6900|4";
    QTest::newRow("ratio_to_report")
        << "SELECT last_name, salary, ROUND(RATIO_TO_REPORT(salary) OVER (), 9) FROM employees "
           "WHERE job_id = 'PU_CLERK' ORDER BY salary DESC"
        << "Khoo|3100|.223021583/Baida|2900|.208633094/Tobias|2800|.201438849/Himuro|2600|.18705036/"
           "Colmenares|2500|.179856115";
    QTest::newRow("cume_dist by partition")
        << "SELECT job_id, last_name, CUME_DIST() OVER (PARTITION BY job_id ORDER BY salary) FROM employees "
           "WHERE job_id LIKE 'PU%' ORDER BY job_id, salary"
        << "PU_CLERK|Colmenares|.2/PU_CLERK|Himuro|.4/PU_CLERK|Tobias|.6/PU_CLERK|Baida|.8/PU_CLERK|Khoo|1/"
           "PU_MAN|Li|1";
    QTest::newRow("cume_dist in exact decimals")
        << "SELECT CUME_DIST() OVER (ORDER BY employee_id) FROM employees WHERE employee_id IN (100, 101, "
           "102) "
           "ORDER BY 1"
        << ".3333333333333333333333333333333333333333/.6666666666666666666666666666666666666667/1";
    QTest::newRow("percent_rank with ties")
        << "SELECT last_name, PERCENT_RANK() OVER (PARTITION BY department_id ORDER BY salary DESC) FROM "
           "employees WHERE department_id = 60 ORDER BY salary DESC, last_name"
        << "James|0/Miller|.25/Jackson|.5/Williams|.5/Nguyen|1";
    QTest::newRow("percentile_cont and _disc by group")
        << "SELECT department_id, PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY salary DESC), "
           "PERCENTILE_DISC(0.5) WITHIN GROUP (ORDER BY salary DESC) FROM employees GROUP BY department_id "
           "ORDER BY department_id"
        << "10|4400|4400/20|9500|13000/30|2850|2900/40|6500|6500/50|3100|3100/60|4800|4800/70|10000|10000/"
           "80|8900|9000/90|17000|17000/100|8000|8200/110|10154|12008/(null)|7000|7000";
    QTest::newRow("percentile_cont over a partition")
        << "SELECT last_name, PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY salary) OVER (PARTITION BY "
           "department_id) FROM employees WHERE department_id = 30 ORDER BY last_name"
        << "Baida|2850/Colmenares|2850/Himuro|2850/Khoo|2850/Li|2850/Tobias|2850";
    QTest::newRow("median")
        << "SELECT department_id, MEDIAN(salary) FROM employees WHERE department_id IN (20, 110) "
           "GROUP BY department_id ORDER BY 1"
        << "20|9500/110|10154";
    QTest::newRow("keep dense_rank first and last")
        << "SELECT department_id, MIN(salary) KEEP (DENSE_RANK FIRST ORDER BY commission_pct), "
           "MAX(salary) KEEP (DENSE_RANK LAST ORDER BY commission_pct) FROM employees GROUP BY department_id "
           "ORDER BY department_id"
        << "10|4400|4400/20|6000|13000/30|2500|11000/40|6500|6500/50|2100|8200/60|4200|9000/70|10000|10000/"
           "80|6100|14000/90|17000|24000/100|6900|12008/110|8300|12008/(null)|7000|7000";
    QTest::newRow("keep over a partition")
        << "SELECT DISTINCT department_id, MIN(salary) KEEP (DENSE_RANK FIRST ORDER BY commission_pct) OVER "
           "(PARTITION BY department_id), MAX(salary) KEEP (DENSE_RANK LAST ORDER BY commission_pct) OVER "
           "(PARTITION BY department_id) FROM employees WHERE department_id IN (30, 80) ORDER BY 1"
        << "30|2500|11000/80|6100|14000";
    QTest::newRow("keep ranks one instant in two zones as one")
        << "WITH t AS (SELECT 6 v, TIMESTAMP '2019-12-31 20:00:00 -05:00' k FROM DUAL UNION ALL SELECT NULL, "
           "TIMESTAMP '2020-01-01 01:00:00 +00:00' FROM DUAL UNION ALL SELECT 1, TIMESTAMP '2020-01-01 "
           "02:00:00 +00:00' FROM DUAL) SELECT MAX(v) KEEP (DENSE_RANK FIRST ORDER BY k), COUNT(*) KEEP "
           "(DENSE_RANK FIRST ORDER BY k), SUM(v) KEEP (DENSE_RANK LAST ORDER BY k DESC) FROM t"
        << "6|2|6";
    QTest::newRow("listagg over a partition")
        << "SELECT DISTINCT department_id, LISTAGG(last_name, '; ') WITHIN GROUP (ORDER BY last_name) OVER "
           "(PARTITION BY department_id) FROM employees WHERE department_id IN (30, 60) ORDER BY 1"
        << "30|Baida; Colmenares; Himuro; Khoo; Li; Tobias/60|Jackson; James; Miller; Nguyen; Williams";
    // Exact decimals: the edition's salaries differ from the reference's example by a little.
    QTest::newRow("stddev and variance") << "SELECT ROUND(STDDEV(salary), 5), ROUND(VARIANCE(salary), 6), "
                                            "ROUND(VAR_POP(salary) * 107 / 106, 6), "
                                            "ROUND(STDDEV_POP(salary), 5) FROM employees"
                                         << "3909.57973|15284813.669547|15284813.669547|3891.26778";
    QTest::newRow("var_samp of one row is null, variance 0")
        << "SELECT VAR_SAMP(salary), VARIANCE(salary), STDDEV(salary) FROM employees WHERE employee_id = 100"
        << "(null)|0|0";
    QTest::newRow("nested group functions")
        << "SELECT ROUND(AVG(MAX(salary)), 4) FROM employees GROUP BY department_id"
        << "10926.3333";
    QTest::newRow("nested: several outer functions")
        << "SELECT MAX(COUNT(*)), MIN(COUNT(*)), SUM(COUNT(*)) FROM employees GROUP BY department_id"
        << "45|1|107";
    QTest::newRow("nested with having")
        << "SELECT MAX(SUM(salary)) FROM employees GROUP BY department_id HAVING COUNT(*) > 5"
        << "304500";
    QTest::newRow("nested on an empty table gives one row")
        << "SELECT MAX(COUNT(*)) FROM employees WHERE 1 = 0 GROUP BY department_id"
        << "(null)";
}

void TestEngineSqlFunctions::analytic()
{
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    QCOMPARE(joined(*m_hr, sql), expected);
}

void TestEngineSqlFunctions::errors_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("code");

    auto dual = [](const char *tag, const char *e, int code) {
        QTest::newRow(tag) << QStringLiteral("SELECT ") + QString::fromUtf8(e) + QStringLiteral(" FROM dual")
                           << code;
    };
    dual("unmatched parenthesis", "REGEXP_SUBSTR('a', '(a')", 12725);
    dual("unmatched bracket", "REGEXP_SUBSTR('a', '[a')", 12726);
    dual("bad back reference", "REGEXP_SUBSTR('a', '(a)\\2')", 12727);
    dual("bad range", "REGEXP_SUBSTR('a', '[z-a]')", 12728);
    dual("bad class", "REGEXP_SUBSTR('a', '[[:alfa:]]')", 12729);
    dual("bad interval", "REGEXP_SUBSTR('a', 'a{3,1}')", 12732);
    dual("bad match parameter", "REGEXP_COUNT('a', 'a', 1, 'q')", 1760);
    dual("position zero", "REGEXP_INSTR('a', 'a', 0)", 1428);
    dual("occurrence zero", "REGEXP_SUBSTR('a', 'a', 1, 0)", 1428);
    dual("subexpression ten", "REGEXP_SUBSTR('a', 'a', 1, 1, 'i', 10)", 1428);
    dual("next_day bad name", "NEXT_DAY(SYSDATE, 'FUNDAY')", 1846);
    dual("new_time bad zone", "NEW_TIME(SYSDATE, 'XYZ', 'GMT')", 1857);
    dual("remainder by zero", "REMAINDER(1, 0)", 1476);
    dual("ln of zero", "LN(0)", 1428);
    dual("asin beyond 1", "ASIN(2)", 1428);
    dual("unistr bad escape", "UNISTR('\\12')", 30186);
    dual("extract hour from date", "EXTRACT(HOUR FROM SYSDATE)", 30076);
    dual("extract from a number", "EXTRACT(YEAR FROM 5)", 30076);
    dual("nullif of differing types", "NULLIF(1, 'a')", 932);
    dual("nullif of the literal null", "NULLIF(NULL, 'a')", 932);
    dual("concat arity", "CONCAT('a')", 909);
    QTest::newRow("lag without order")
        << "SELECT LAG(salary) OVER (PARTITION BY department_id) FROM employees" << 30485;
    QTest::newRow("lag without over") << "SELECT LAG(salary) FROM employees" << 30484;
    QTest::newRow("lag by a negative offset")
        << "SELECT LAG(salary, -1) OVER (ORDER BY salary) FROM employees" << 1428;
    QTest::newRow("ntile of zero") << "SELECT NTILE(0) OVER (ORDER BY salary) FROM employees" << 1428;
    QTest::newRow("ratio_to_report with order")
        << "SELECT RATIO_TO_REPORT(salary) OVER (ORDER BY salary) FROM employees" << 30487;
    QTest::newRow("percentile out of range")
        << "SELECT PERCENTILE_CONT(1.5) WITHIN GROUP (ORDER BY salary) FROM employees" << 30493;
    QTest::newRow("percentile without within group") << "SELECT PERCENTILE_CONT(0.5) FROM employees" << 30491;
    QTest::newRow("nth_value of zero")
        << "SELECT NTH_VALUE(salary, 0) OVER (ORDER BY salary) FROM employees" << 1428;
    QTest::newRow("keep on an unknown function")
        << "SELECT LISTAGG(last_name) KEEP (DENSE_RANK FIRST ORDER BY salary) FROM employees" << 3001;
    QTest::newRow("nested without group by") << "SELECT MAX(COUNT(*)) FROM employees" << 978;
    QTest::newRow("nested three deep")
        << "SELECT MAX(MIN(COUNT(*))) FROM employees GROUP BY department_id" << 935;
    QTest::newRow("nested beside a column")
        << "SELECT department_id, MAX(COUNT(*)) FROM employees GROUP BY department_id" << 937;
    QTest::newRow("median of dates") << "SELECT MEDIAN(hire_date) FROM employees" << 3001;
    QTest::newRow("a function still missing") << "SELECT ORA_HASH('a') FROM dual" << 3001;
    dual("distinct in a single-row function", "UPPER(DISTINCT 'a')", 30482);
}

void TestEngineSqlFunctions::errors()
{
    QFETCH(QString, sql);
    QFETCH(int, code);
    QString message;
    QCOMPARE(errorCode([&] { rows(*m_hr, sql); }, &message), code);
    QVERIFY2(!message.contains(QLatin1String("sqlite"), Qt::CaseInsensitive), qPrintable(message));
}

// A pattern that changes from row to row still gives each row its own answer.
void TestEngineSqlFunctions::regexCompiledOncePerPattern()
{
    QCOMPARE(
        joined(*m_hr, QStringLiteral("SELECT REGEXP_COUNT('aXbXc', p) FROM (SELECT 'X' p FROM dual UNION ALL "
                                     "SELECT '[a-c]' FROM dual UNION ALL SELECT 'X' FROM dual)")),
        QStringLiteral("2/3/2"));
    QCOMPARE(joined(*m_hr, QStringLiteral("SELECT COUNT(*) FROM employees WHERE REGEXP_LIKE(email, "
                                          "SUBSTR(last_name, 1, 1), 'i')")),
             QStringLiteral("107"));
}

QTEST_GUILESS_MAIN(TestEngineSqlFunctions)
#include "tst_engine_sql_functions.moc"
