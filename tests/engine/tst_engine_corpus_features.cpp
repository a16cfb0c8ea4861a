// The query forms and PL/SQL blocks the sample schemas use, against a real database:
// LISTAGG ... WITHIN GROUP with ON OVERFLOW, GROUPING SETS / ROLLUP / CUBE with GROUPING and
// GROUPING_ID, IS JSON, JSON_TABLE, UTL_RAW's casts, and blocks with variables.

#include "EngineTestSupport.h"
#include "TestHome.h"

#include "engine/Engine.h"
#include "engine/security/PasswordHash.h"

#include <QtTest>

using namespace engine;

namespace {

// Both sessions name the same FEATDB, so the user that the system session creates can log in
// through the second connection.
ConnectParams params(const QString &user, const QString &password)
{
    return enginetest::connectParams(QStringLiteral("FEATDB"), user, password);
}

using enginetest::errorCode;

// All rows of a query, cells joined by "|" (NULL as empty text), rows by "/".
QString rows(Session &s, const QString &sql)
{
    // NULL and empty text print alike here, so cases that must show a NULL clearly wrap the cell
    // in NVL.
    return enginetest::rows(s, sql).join(u'/');
}

} // namespace

// Qt Test runs initTestCase first, then the other slots in declaration order, calling each slot
// once per row of its _data partner. queries() reads the tables filled during setup, while the
// remaining tests create their own through the same session. Failures are checked by error number,
// with the message kept for the report or for a closer look.
class TestEngineCorpusFeatures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void queries_data();
    void queries();
    void listaggOverflow_data();
    void listaggOverflow();
    void isJsonCheck();
    void blocks_data();
    void blocks();
    void blockFailureUndoesTheBlock();
    void formsOnceRefusedInBlocks_data();
    void formsOnceRefusedInBlocks();

private:
    // The feat user's session, opened once in initTestCase and shared by all tests. Tables that a
    // test doesn't drop, such as many and jdocs, stay visible to later ones, so new tests need
    // unused names.
    std::shared_ptr<Session> m_s;
};

void TestEngineCorpusFeatures::initTestCase()
{
    // Comes before the first connection and before CREATE USER, the first steps here that involve
    // a password.
    PasswordHash::setIterations(1000);
    auto sys = engine::connect(params(QStringLiteral("system"), QStringLiteral("manager")));
    // The user needs its grants and quota before the next connection, which logs in as feat and at
    // once creates and fills tables.
    for (const char *sql : {"CREATE USER feat IDENTIFIED BY feat", "GRANT CONNECT, RESOURCE TO feat",
                            "ALTER USER feat QUOTA UNLIMITED ON USERS"})
        sys->execute(QString::fromLatin1(sql));
    m_s = engine::connect(params(QStringLiteral("feat"), QStringLiteral("feat")));
    // Expected results depend on these exact rows: qty sums to 4 for EAST and 11 for WEST, one
    // WEST item is NULL, and line runs against insertion order in EAST. In docs, id 1 has two
    // reviews, id 2 an empty array and id 3 a NULL body.
    for (const char *sql :
         {"CREATE TABLE sales (region VARCHAR2(10), item VARCHAR2(10), qty NUMBER, line NUMBER)",
          "INSERT INTO sales VALUES ('EAST', 'pen', 3, 2)", "INSERT INTO sales VALUES ('EAST', 'ink', 1, 1)",
          "INSERT INTO sales VALUES ('WEST', 'pen', 5, 3)", "INSERT INTO sales VALUES ('WEST', 'cap', 2, 4)",
          "INSERT INTO sales VALUES ('WEST', NULL, 4, 5)",
          "CREATE TABLE docs (id NUMBER, body BLOB, note VARCHAR2(200))",
          "INSERT INTO docs VALUES (1, UTL_RAW.CAST_TO_RAW('{\"name\":\"a\",\"reviews\":[{\"rating\":8,"
          "\"review\":\"good\"},{\"rating\":3,\"review\":\"bad\"}]}'), 'x')",
          "INSERT INTO docs VALUES (2, UTL_RAW.CAST_TO_RAW('{\"name\":\"b\",\"reviews\":[]}'), 'y')",
          "INSERT INTO docs VALUES (3, NULL, 'z')", "COMMIT"})
        m_s->execute(QString::fromLatin1(sql));
}

void TestEngineCorpusFeatures::queries_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");

    QTest::newRow("listagg in order, nulls left out")
        << "SELECT region, LISTAGG(item, ', ') WITHIN GROUP (ORDER BY line) FROM sales GROUP BY region "
           "ORDER BY region"
        << "EAST|ink, pen/WEST|pen, cap";
    // By falling qty the items are pen 5, NULL 4, pen 3, cap 2, ink 1; the NULL vanishes from the
    // joined text.
    QTest::newRow("listagg descending, no separator")
        << "SELECT LISTAGG(item) WITHIN GROUP (ORDER BY qty DESC) FROM sales"
        << "penpencapink";
    QTest::newRow("listagg with overflow clause that is not reached")
        << "SELECT LISTAGG(item, '; ' ON OVERFLOW TRUNCATE '...' WITH COUNT) WITHIN GROUP (ORDER BY item) "
           "FROM sales WHERE region = 'EAST'"
        << "ink; pen";
    // An aggregate without GROUP BY still returns one row when nothing matches, so NVL has a NULL
    // to replace.
    QTest::newRow("listagg of no rows is NULL")
        << "SELECT NVL(LISTAGG(item, ',') WITHIN GROUP (ORDER BY item), 'none') FROM sales WHERE qty > 99"
        << "none";
    // GROUPING_ID reads its arguments as bits, the first one highest: both keys present gives 0,
    // item left out gives 1, both left out gives 3. The total is 11 rather than 15 because the
    // WHERE drops the NULL item's qty of 4.
    QTest::newRow("grouping sets with grouping_id")
        << "SELECT GROUPING_ID(region, item) g, region, item, SUM(qty) FROM sales WHERE item IS NOT NULL "
           "GROUP BY GROUPING SETS ((region, item), region, ()) ORDER BY 1, 2, 3"
        << "0|EAST|ink|1/0|EAST|pen|3/0|WEST|cap|2/0|WEST|pen|5/1|EAST||4/1|WEST||7/3|||11";
    // Sorting on GROUPING first puts the grand total, 2 + 3 = 5 rows, after the regions.
    QTest::newRow("rollup with grouping")
        << "SELECT region, GROUPING(region) gr, COUNT(*) FROM sales GROUP BY ROLLUP (region) ORDER BY 2, 1"
        << "EAST|0|2/WEST|0|3/|1|5";
    // One pen row per region gives two counts of 1 at levels 0 and 1. Level 2 leaves out region
    // alone and level 3 leaves out both, so each counts both pens.
    QTest::newRow("cube") << "SELECT GROUPING_ID(region, item) g, COUNT(*) FROM sales WHERE item = 'pen' "
                             "GROUP BY CUBE (region, item) ORDER BY 1"
                          << "0|1/0|1/1|1/1|1/2|2/3|2";
    QTest::newRow("a left-out key in an expression is NULL")
        << "SELECT NVL(region, 'ALL') r, SUM(qty) FROM sales GROUP BY GROUPING SETS (region, ()) ORDER BY 1"
        << "ALL|15/EAST|4/WEST|11";
    // The filter applies before grouping, so the grand total also counts just the 2 EAST rows, not
    // all 5.
    QTest::newRow("where still filters on left-out keys")
        << "SELECT COUNT(*) FROM sales WHERE region = 'EAST' GROUP BY GROUPING SETS (region, ()) ORDER BY 1"
        << "2/2";
    // Document 2 has no reviews yet keeps one row with NULL rating and review; document 3, whose
    // body is NULL, yields no row at all.
    QTest::newRow("json_table nested path is an outer join")
        << "SELECT d.id, r.rating, r.review FROM docs d, JSON_TABLE(d.body, '$' COLUMNS (name VARCHAR2(10) "
           "PATH '$.name', NESTED PATH '$.reviews[*]' COLUMNS (rating INTEGER PATH '$.rating', review "
           "VARCHAR2(4000) PATH '$.review'))) r ORDER BY 1, 2"
        << "1|3|bad/1|8|good/2||";
    // Document 1 is one parent row, so n stays 1 while k counts its two reviews. Document 2 still
    // gets n = 1, with k NULL because no nested row exists.
    QTest::newRow("json_table parent ordinality beside a nested path numbers the parent's rows")
        << "SELECT d.id, j.n, j.k, j.rating FROM docs d, JSON_TABLE(d.body, '$' COLUMNS (n FOR ORDINALITY, "
           "NESTED PATH '$.reviews[*]' COLUMNS (k FOR ORDINALITY, rating NUMBER PATH '$.rating'))) j "
           "ORDER BY 1, 3"
        << "1|1|1|8/1|1|2|3/2|1||";
    // The null members take numbers 1 and 3 with a NULL rating, so the object in the middle must
    // be 2.
    QTest::newRow("json_table numbers a null member of a nested array")
        << "SELECT j.k, j.rating FROM JSON_TABLE('{\"reviews\":[null,{\"rating\":5},null]}', '$' COLUMNS "
           "(NESTED PATH '$.reviews[*]' COLUMNS (k FOR ORDINALITY, rating NUMBER PATH '$.rating'))) j "
           "ORDER BY 1"
        << "1|/2|5/3|";
    // The ordinality restarts for each document, hence 1 in both rows. The name column also shows
    // that a type may be left out.
    QTest::newRow("json_table row path and parent columns")
        << "SELECT d.id, j.name, j.n FROM docs d, JSON_TABLE(d.body, '$' COLUMNS (name PATH '$.name', n "
           "FOR ORDINALITY)) j ORDER BY 1"
        << "1|a|1/2|b|1";
    QTest::newRow("json_table over an array") << "SELECT j.pos, j.rating FROM docs d, JSON_TABLE(d.body, "
                                                 "'$.reviews[*]' COLUMNS (pos FOR ORDINALITY, "
                                                 "rating NUMBER PATH '$.rating')) j WHERE d.id = 1 ORDER BY 1"
                                              << "1|8/2|3";
    // 'good' has four characters and doesn't fit VARCHAR2(3), so it becomes NULL and NVL shows
    // '-'; 'bad' just fits.
    QTest::newRow("json_table column too long for its type is NULL")
        << "SELECT NVL(j.review, '-') FROM docs d, JSON_TABLE(d.body, '$.reviews[*]' COLUMNS (review "
           "VARCHAR2(3) PATH '$.review')) j WHERE d.id = 1 ORDER BY 1"
        << "-/bad";
    // a NUMBER column keeps the values its type holds: rounded to the scale, and a value past the
    // precision (or a string that is no number) is an error, NULL unless ERROR ON ERROR is given
    const QString numbers =
        QStringLiteral("SELECT %1 FROM JSON_TABLE('[{\"a\":1.256,\"b\":123.4,\"c\":\" 12.25\",\"d\":1234.5,"
                       "\"e\":2.5,\"f\":1e40,\"g\":\"x\",\"h\":true}]', '$[*]' COLUMNS (%2)) j");
    // In the shared query %1 is the select list and %2 the column definitions. 1.256 becomes 1.26,
    // the string " 12.25" is read despite its blank and gives 12.3, and scale -1 rounds 1234.5 to
    // tens, 1230, which fits three significant digits.
    QTest::newRow("json_table NUMBER(p,s) rounds to the scale")
        << numbers.arg("j.a, j.c, j.d", "a NUMBER(4,2) PATH '$.a', c NUMBER(3,1) PATH '$.c', "
                                        "d NUMBER(3,-1) PATH '$.d'")
        << "1.26|12.3|1230";
    // 123.4 rounds to 123, three digits against a precision of 2, and 1e40 exceeds an INTEGER's 38
    // digits. Rounding 2.5 to 3 is no error. Only b spells out NULL ON ERROR; the others rely on
    // the default.
    QTest::newRow("json_table values past the precision are NULL")
        << numbers.arg("NVL(TO_CHAR(j.b), '-'), NVL(TO_CHAR(j.f), '-'), j.e, NVL(TO_CHAR(j.g), '-'), "
                       "NVL(TO_CHAR(j.h), '-')",
                       "b NUMBER(2) PATH '$.b' NULL ON ERROR, f INTEGER PATH '$.f', e INTEGER PATH '$.e', "
                       "g NUMBER PATH '$.g', h NUMBER PATH '$.h'")
        << "-|-|3|-|-";
    // An expected value starting with ORA- makes queries() compare the error number instead of the
    // rows.
    QTest::newRow("json_table number past the precision with ERROR ON ERROR")
        << numbers.arg("j.b", "b NUMBER(2) PATH '$.b' ERROR ON ERROR") << "ORA-01438";
    QTest::newRow("json_table integer past 38 digits with ERROR ON ERROR")
        << numbers.arg("j.f", "f INTEGER PATH '$.f' ERROR ON ERROR") << "ORA-01438";
    // Text that can't be converted reports a different error from a number that is out of range.
    QTest::newRow("json_table string that is no number with ERROR ON ERROR")
        << numbers.arg("j.g", "g NUMBER PATH '$.g' ERROR ON ERROR") << "ORA-01722";
    // Rounding alone must not count as an error: 1.256 and 2.5 lose digits but stay within their
    // precision.
    QTest::newRow("json_table values that fit with ERROR ON ERROR")
        << numbers.arg("j.a, j.e",
                       "a NUMBER(4,2) PATH '$.a' ERROR ON ERROR, e INTEGER PATH '$.e' ERROR ON ERROR")
        << "1.26|3";
    // A NULL body satisfies neither IS JSON nor IS NOT JSON, so document 3 falls through to '?'.
    QTest::newRow("is json")
        << "SELECT id, CASE WHEN body IS JSON THEN 'y' WHEN body IS NOT JSON THEN 'n' "
           "ELSE '?' END, CASE WHEN note IS JSON THEN 'y' ELSE 'n' END FROM docs ORDER BY 1"
        << "1|y|n/2|y|n/3|?|n";
    // The non-ASCII letters show that the two casts agree on the encoding; the letters A and B are
    // the bytes 41 and 42 in hex.
    QTest::newRow("utl_raw round trip") << "SELECT UTL_RAW.CAST_TO_VARCHAR2(UTL_RAW.CAST_TO_RAW('Grüße')), "
                                           "RAWTOHEX(UTL_RAW.CAST_TO_RAW('AB')) "
                                           "FROM dual"
                                        << "Grüße|4142";
}

void TestEngineCorpusFeatures::queries()
{
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    QString got;
    QString message;
    const int code = errorCode([&] { got = rows(*m_s, sql); }, &message);
    if (expected.startsWith(QLatin1String("ORA-"))) {
        // The number is padded to five digits, so 1438 reads ORA-01438. A query that wrongly
        // succeeds has code 0 and fails this comparison too.
        QCOMPARE(QStringLiteral("ORA-%1").arg(code, 5, 10, QLatin1Char('0')), expected);
        return;
    }
    QVERIFY2(code == 0, qPrintable(message));
    QCOMPARE(got, expected);
}

void TestEngineCorpusFeatures::listaggOverflow_data()
{
    QTest::addColumn<QString>("clause");
    // Zero means the query must succeed; tail and length are checked in that case only.
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("tail");
    QTest::addColumn<int>("length");

    // 500 values of 10 bytes joined by ',' (5499 bytes) against the 4000-byte limit.
    QTest::newRow("error by default") << "" << 1489 << "" << 0;
    QTest::newRow("on overflow error") << " ON OVERFLOW ERROR" << 1489 << "" << 0;
    // 500 - 138 = 362 values stay: 362 * 10 bytes plus 361 commas is 3981, and the 9-byte tail
    // makes 3990. One more value would need 4001 bytes.
    QTest::newRow("truncate with count")
        << " ON OVERFLOW TRUNCATE '...' WITH COUNT" << 0 << ",...(138)" << 3990;
    // Must match the previous row exactly, since '...' and WITH COUNT are the defaults.
    QTest::newRow("truncate, default indicator and count")
        << " ON OVERFLOW TRUNCATE" << 0 << ",...(138)" << 3990;
    // The shorter tail leaves room for 363 values: 3992 bytes plus 2 is 3994, while a 364th would
    // reach 4005.
    QTest::newRow("truncate without count") << " ON OVERFLOW TRUNCATE '~' WITHOUT COUNT" << 0 << ",~" << 3994;
}

void TestEngineCorpusFeatures::listaggOverflow()
{
    QFETCH(QString, clause);
    QFETCH(int, error);
    QFETCH(QString, tail);
    QFETCH(int, length);
    // The slot runs once per data row, but the table is created and filled only on the first run.
    static bool filled = false;
    if (!filled) {
        m_s->execute(QStringLiteral("CREATE TABLE many (n NUMBER, v VARCHAR2(10))"));
        // All 500 inserts go in as one block. Zero padding gives each value exactly 10 bytes, for
        // example v000000007, which the length checks rely on.
        m_s->execute(QStringLiteral("BEGIN\n") + [] {
            QString body;
            for (int i = 0; i < 500; ++i)
                body += QStringLiteral("INSERT INTO many VALUES (%1, 'v%2');\n")
                            .arg(i)
                            .arg(i, 9, 10, QLatin1Char('0'));
            return body;
        }() + QStringLiteral("END;"));
        filled = true;
    }
    QString got;
    const int code = errorCode([&] {
        got = rows(*m_s, QStringLiteral("SELECT LISTAGG(v, ','") + clause +
                             QStringLiteral(") WITHIN GROUP (ORDER BY n) FROM many"));
    });
    QCOMPARE(code, error);
    if (error)
        return;
    QVERIFY2(got.endsWith(tail), qPrintable(got.right(30)));
    // The limit counts bytes, so the length is taken from the UTF-8 form, not from QString's own
    // size.
    QCOMPARE(got.toUtf8().size(), length);
    // whole values only: what precedes the tail ends with a complete value
    const QString kept = got.left(got.size() - tail.size());
    // The tail includes its leading comma, so the kept text ends right after a value; one cut
    // short would have fewer than 10 characters.
    QVERIFY(kept.split(u',').last().size() == 10);
    QVERIFY(got.startsWith(QLatin1String("v000000000,v000000001,")));
}

void TestEngineCorpusFeatures::isJsonCheck()
{
    m_s->execute(
        QStringLiteral("CREATE TABLE jdocs (id NUMBER, d BLOB, CONSTRAINT jdocs_json_c CHECK (d IS JSON))"));
    m_s->execute(QStringLiteral("INSERT INTO jdocs VALUES (1, UTL_RAW.CAST_TO_RAW('{\"a\":[1,2]}'))"));
    // For a NULL the condition is unknown rather than false, and a check constraint rejects only
    // false.
    m_s->execute(QStringLiteral("INSERT INTO jdocs VALUES (2, NULL)"));
    QString message;
    QCOMPARE(
        errorCode(
            [&] { m_s->execute(QStringLiteral("INSERT INTO jdocs VALUES (3, UTL_RAW.CAST_TO_RAW('{a:'))")); },
            &message),
        2290);
    // The constraint was named without quotes, so the message gives it in upper case.
    QVERIFY2(message.contains(QLatin1String("JDOCS_JSON_C")), qPrintable(message));
    // The two accepted rows remain; the rejected one left nothing behind.
    QCOMPARE(rows(*m_s, QStringLiteral("SELECT COUNT(*) FROM jdocs")), QStringLiteral("2"));
    // The condition is stored as it was typed, with a lower-case d, unlike the constraint's name.
    QCOMPARE(
        rows(*m_s, QStringLiteral("SELECT search_condition FROM user_constraints WHERE constraint_name = "
                                  "'JDOCS_JSON_C'")),
        QStringLiteral("d IS JSON"));
}

void TestEngineCorpusFeatures::blocks_data()
{
    QTest::addColumn<QString>("block");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("expected");

    // NVL makes a NULL note show as '-', so it can't be mistaken for empty text.
    const QString q = QStringLiteral("SELECT id, NVL(note, '-') FROM blk ORDER BY id");
    QTest::newRow("plain DML")
        << "BEGIN INSERT INTO blk VALUES (1, 'a'); NULL; UPDATE blk SET note = 'b'; END;" << q << "1|b";
    // The variables are read afresh by each statement: the first insert uses n = 2, the second n =
    // 2 * 10 + 1 = 21.
    QTest::newRow("variables as binds, concatenation and chr")
        << "DECLARE\n  v VARCHAR2(32767);\n  n NUMBER := 2;\nBEGIN\n  v := 'x' || chr(10) || 'y';\n"
           "  INSERT INTO blk VALUES (n, v);\n  n := n * 10 + 1;\n  INSERT INTO blk (id, note) VALUES (n, "
           "UPPER(v));\nEND;"
        << q << "2|x\ny/21|X\nY";
    // If the variable won, the condition would be 99 = 5, no row would match and the note would
    // stay 'k'.
    QTest::newRow("a column wins over a variable of the same name")
        << "DECLARE id NUMBER := 99; BEGIN INSERT INTO blk VALUES (5, 'k'); UPDATE blk SET note = 'u' WHERE "
           "id = 5; "
           "END;"
        << q << "5|u";
    // The declared scale applies on assignment: 2.26 is stored as 2.3, so c * 10 is 23, not 22.6,
    // and the text is '2.3'.
    QTest::newRow("constants, defaults and typed conversion")
        << "DECLARE c CONSTANT NUMBER(5,1) := 2.26; d DATE DEFAULT DATE '2024-02-03'; s VARCHAR2(20); BEGIN "
           "s := c; INSERT INTO blk VALUES (c * 10, s || ' ' || TO_CHAR(d, 'YYYY-MM-DD')); END;"
        << q << "23|2.3 2024-02-03";
    // LENGTH('mine') is 4; picking up DUAL's one-character dummy column instead would give 1.
    QTest::newRow("timestamps keep their fraction; DUAL's column hides no variable")
        << "DECLARE dummy VARCHAR2(5) := 'mine'; t TIMESTAMP := TIMESTAMP '2020-01-02 03:04:05.123456'; "
           "BEGIN INSERT INTO blk VALUES (LENGTH(dummy), TO_CHAR(t, 'FF6')); END;"
        << q << "4|123456";
    QTest::newRow("commit inside, then more work")
        << "BEGIN INSERT INTO blk VALUES (7, 'c'); COMMIT; INSERT INTO blk VALUES (8, 'd'); END;" << q
        << "7|c/8|d";
    QTest::newRow("labelled end") << "BEGIN INSERT INTO blk VALUES (9, NULL); END blk_label;" << q << "9|-";
}

void TestEngineCorpusFeatures::blocks()
{
    QFETCH(QString, block);
    QFETCH(QString, query);
    QFETCH(QString, expected);
    m_s->execute(QStringLiteral("CREATE TABLE blk (id NUMBER, note VARCHAR2(100))"));
    QString message;
    const int code = errorCode([&] { m_s->execute(block); }, &message);
    QString got = rows(*m_s, query);
    // Dropped before the checks, because a failing check returns from the slot at once and the
    // next data row must be able to create blk again.
    m_s->execute(QStringLiteral("DROP TABLE blk"));
    QVERIFY2(code == 0, qPrintable(message));
    QCOMPARE(got, expected);
}

void TestEngineCorpusFeatures::blockFailureUndoesTheBlock()
{
    m_s->execute(QStringLiteral("CREATE TABLE blk2 (id NUMBER PRIMARY KEY, note VARCHAR2(5))"));
    m_s->execute(QStringLiteral("INSERT INTO blk2 VALUES (1, 'keep')"));
    // The failing statement undoes the whole block, not the work before it.
    QString message;
    // Error 1 is the unique constraint violation raised by the second insert. Row 2, inserted
    // earlier in the same block, must go as well, while row 1 from before the block stays.
    QCOMPARE(errorCode(
                 [&] {
                     m_s->execute(QStringLiteral("BEGIN INSERT INTO blk2 VALUES (2, 'a'); INSERT INTO "
                                                 "blk2 VALUES (1, 'dup'); END;"));
                 },
                 &message),
             1);
    QCOMPARE(rows(*m_s, QStringLiteral("SELECT id FROM blk2 ORDER BY id")), QStringLiteral("1"));
    // A value too long for its variable.
    QCOMPARE(errorCode(
                 [&] {
                     // The insert succeeds before the four-character value fails to fit
                     // VARCHAR2(3), so the count below proves that it was undone.
                     m_s->execute(QStringLiteral(
                         "DECLARE v VARCHAR2(3); BEGIN INSERT INTO blk2 VALUES (3, 'x'); v := 'abcd'; END;"));
                 },
                 &message),
             6502);
    QVERIFY2(message.contains(QLatin1String("character string buffer too small")), qPrintable(message));
    QCOMPARE(rows(*m_s, QStringLiteral("SELECT COUNT(*) FROM blk2")), QStringLiteral("1"));
    // Undeclared variables are compile errors: nothing runs.
    QCOMPARE(
        errorCode(
            [&] { m_s->execute(QStringLiteral("BEGIN INSERT INTO blk2 VALUES (4, 'x'); w := 1; END;")); },
            &message),
        6550);
    // The engine error is 6550; the PL/SQL code for the undeclared name appears only within the
    // message text.
    QVERIFY2(message.contains(QLatin1String("PLS-00201")), qPrintable(message));
    QCOMPARE(rows(*m_s, QStringLiteral("SELECT COUNT(*) FROM blk2")), QStringLiteral("1"));
    m_s->execute(QStringLiteral("DROP TABLE blk2"));
}

void TestEngineCorpusFeatures::formsOnceRefusedInBlocks_data()
{
    QTest::addColumn<QString>("block");

    QTest::newRow("if") << "BEGIN IF 1 = 1 THEN NULL; END IF; END;";
    QTest::newRow("loop") << "BEGIN FOR i IN 1 .. 3 LOOP NULL; END LOOP; END;";
    QTest::newRow("nested block") << "BEGIN BEGIN NULL; END; END;";
    // WHEN OTHERS would swallow a failure of the added insert and still report success, so for
    // this row the count check matters most.
    QTest::newRow("exception handler") << "BEGIN NULL; EXCEPTION WHEN OTHERS THEN NULL; END;";
    QTest::newRow("procedure call") << "BEGIN dbms_output.put_line('x'); END;";
    QTest::newRow("select into") << "DECLARE n NUMBER; BEGIN SELECT 1 INTO n FROM dual; END;";
    QTest::newRow("cursor") << "DECLARE CURSOR c IS SELECT 1 FROM dual; BEGIN NULL; END;";
    QTest::newRow("%type") << "DECLARE n dual.dummy%TYPE; BEGIN NULL; END;";
    QTest::newRow("boolean") << "DECLARE b BOOLEAN := TRUE; BEGIN NULL; END;";
}

// What the engine once refused in a block now runs, the block's first statement with it.
void TestEngineCorpusFeatures::formsOnceRefusedInBlocks()
{
    QFETCH(QString, block);
    m_s->execute(QStringLiteral("CREATE TABLE blk3 (id NUMBER)"));
    QString message;
    const int code = errorCode(
        [&] {
            // Adds an insert after every BEGIN, which leaves a visible trace that the block really
            // ran. Only the fetched copy of the text changes.
            m_s->execute(block.replace(QLatin1String("BEGIN"), QLatin1String("BEGIN INSERT INTO blk3 "
                                                                             "VALUES (1);")));
        },
        &message);
    const QString count = rows(*m_s, QStringLiteral("SELECT COUNT(*) FROM blk3"));
    m_s->execute(QStringLiteral("DROP TABLE blk3"));
    QVERIFY2(code == 0, qPrintable(message));
    // At least one rather than exactly one, since the nested block contains BEGIN twice and so
    // inserts two rows.
    QVERIFY(count.toInt() >= 1);
}

// Runs the tests with a core application, without any GUI. The moc file is included below because
// the Q_OBJECT class is defined in this source file, not in a header.
QTEST_GUILESS_MAIN(TestEngineCorpusFeatures)
#include "tst_engine_corpus_features.moc"
