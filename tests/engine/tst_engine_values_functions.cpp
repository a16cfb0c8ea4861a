// The ora_ functions as SQLite runs them, on a bare in-memory connection.

#include "engine/functions/Functions.h"

#include <sqlite3.h>

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {

// One result value as text: "NULL", "ERR:<message>", or "<type>:<value>".
struct Db
{
    // Opened by the constructor, closed by the destructor. Tests reach the connection only through
    // eval and exec.
    sqlite3 *db = nullptr;
    // The functions are registered with the address of this member, so a test may change its
    // fields between two calls of eval and the next call sees the change. It has to outlive the
    // connection, which holds because the destructor body closes db before the members go.
    FunctionContext context;

    // The connection has to be open before the functions can be registered on it. Each Db is a
    // fresh in-memory database, so no tables or settings pass from one test to another.
    Db()
    {
        sqlite3_open(":memory:", &db);
        registerOracleFunctions(db, &context);
    }
    // SQLite refuses to close a connection that still has unfinalized statements, so eval must
    // finalize what it prepares.
    ~Db() { sqlite3_close(db); }

    // Puts SELECT before the text and reads the first column of the first row, so the text may
    // bring its own FROM clause, as in "ora_sum(x) FROM t". The storage class goes in front of the
    // value because 5, 5.0 and '5' are different results here. A statement that does not compile
    // gives "PREPARE:<message>", kept apart from the "ERR:" of a function that fails while
    // running.
    QString eval(const QString &expression)
    {
        sqlite3_stmt *st = nullptr;
        // Held in a variable because the prepare call below reads the bytes through a raw pointer.
        const QByteArray sql = "SELECT " + expression.toUtf8();
        // On failure SQLite leaves st null, so this early return has nothing to finalize. A
        // misspelt function name or a wrong number of arguments ends here.
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
            return QStringLiteral("PREPARE:") + QString::fromUtf8(sqlite3_errmsg(db));
        QString out;
        const int rc = sqlite3_step(st);
        // Also taken when the query has no row at all, so an expression has to yield one. An
        // aggregate without GROUP BY does so even over an empty set.
        if (rc != SQLITE_ROW) {
            // The message is copied before the statement is finalized, as later calls on the
            // connection may replace it.
            out = QStringLiteral("ERR:") + QString::fromUtf8(sqlite3_errmsg(db));
        } else {
            switch (sqlite3_column_type(st, 0)) {
            case SQLITE_NULL:
                out = QStringLiteral("NULL");
                break;
            case SQLITE_INTEGER:
                out = QStringLiteral("int:") + QString::number(sqlite3_column_int64(st, 0));
                break;
            case SQLITE_FLOAT:
                // The shortest form that reads back as the same double hides no binary error: 0.3
                // prints as 0.3, while the binary sum 0.1 + 0.2 prints as 0.30000000000000004.
                out = QStringLiteral("real:") +
                      QString::number(sqlite3_column_double(st, 0), 'g', QLocale::FloatingPointShortest);
                break;
            case SQLITE_TEXT:
                // The length is passed along so that text with a zero byte inside is shown whole.
                // The pointer belongs to the statement, so the bytes are copied before it is
                // finalized.
                out = QStringLiteral("text:") +
                      QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)),
                                        sqlite3_column_bytes(st, 0));
                break;
            default:
                // The hex digits come out in lower case, so the expected blobs of the tests are
                // written that way.
                out = QStringLiteral("blob:") +
                      QString::fromLatin1(QByteArray(static_cast<const char *>(sqlite3_column_blob(st, 0)),
                                                     sqlite3_column_bytes(st, 0))
                                              .toHex());
            }
        }
        sqlite3_finalize(st);
        return out;
    }

    // Runs one or more statements separated by semicolons, for building tables. QFAIL marks the
    // test as failed and returns from this method; the test that called it goes on with its next
    // line.
    void exec(const char *sql)
    {
        char *err = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            // Copied first, because the buffer of SQLite has to be freed before QFAIL returns.
            const QByteArray message(err ? err : "?");
            sqlite3_free(err);
            QFAIL(message.constData());
        }
    }
};

} // namespace

// Each private slot is called by QtTest. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row, so the two names have to stay a pair. The tests
// that run SQL each build their own Db and depend on no order.
class TestEngineValuesFunctions : public QObject
{
    Q_OBJECT

private slots:
    void functions_data();
    void functions();
    void sessionSettingsApplyAtEachCall();
    void japaneseErrors();
    void exactAggregates();
    void numberKeys();
    void fetchedNumberText();
    void anyInputGivesValueOrOracleError();
    void decimalTextsAsTheParserReadsThem();
    void isoDatesAsTheFormatReadsThem();
    void doublesStoredAsTheirText_data();
    void doublesStoredAsTheirText();
};

// Each row is an SQL expression and the text eval has to give for it, storage class included.
// Whole numbers within 64 bits are expected as int, decimals that a double can stand for as real,
// and longer ones as text.
void TestEngineValuesFunctions::functions_data()
{
    // The column names have to match the names that functions() fetches.
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("expected");
    // Numbers
    QTest::newRow("0.1+0.2 exact") << "ora_add(0.1, 0.2)"
                                   << "real:0.3";
    // The text form of a number drops the zero before the point, unlike the real value in the row
    // above.
    QTest::newRow("0.1+0.2 text") << "ora_num_text(ora_add(0.1, 0.2))"
                                  << "text:.3";
    // With binary addition this would be 0, since 0.30000000000000004 is not the double nearest to
    // 0.3.
    QTest::newRow("0.1+0.2 equals 0.3") << "ora_add(0.1, 0.2) = 0.3"
                                        << "int:1";
    QTest::newRow("integer add") << "ora_add(2, 3)"
                                 << "int:5";
    // The sum is one past the largest 64-bit integer. A double could not hold its 19 digits, so it
    // comes back as text.
    QTest::newRow("integer overflow") << "ora_add(9223372036854775807, 1)"
                                      << "text:9223372036854775808";
    QTest::newRow("text operand") << "ora_mul(' 12 ', 2)"
                                  << "int:24";
    QTest::newRow("null operand") << "ora_add(NULL, 1)"
                                  << "NULL";
    QTest::newRow("exact division") << "ora_div(10, 4)"
                                    << "real:2.5";
    QTest::newRow("division by zero") << "ora_div(1, 0)"
                                      << "ERR:ORA-01476: divisor is equal to zero";
    QTest::newRow("invalid number") << "ora_num('12a')"
                                    << "ERR:ORA-01722: invalid number";
    QTest::newRow("38 digits") << "ora_add('12345678901234567890123456789012345678', 1)"
                               << "text:12345678901234567890123456789012345679";
    // The arguments after the value are precision and scale. 123.456 becomes 123.46, whose five
    // digits just fill a NUMBER(5,2).
    QTest::newRow("store rounds") << "ora_store_num('123.456', 5, 2, 'C')"
                                  << "real:123.46";
    // The precision is checked after rounding: 999.995 becomes 1000.00, which is past the 999.99
    // that NUMBER(5,2) can hold, although the value given is below 1000.
    QTest::newRow("store precision")
        << "ora_store_num(999.995, 5, 2, 'C')"
        << "ERR:ORA-01438: value larger than specified precision allowed for this column";
    QTest::newRow("store integer precision")
        << "ora_store_num(123, 2, 0, 'C')"
        << "ERR:ORA-01438: value larger than specified precision allowed for this column";
    // NULL for precision and scale means no limit; the next row shows that -1 means the same.
    QTest::newRow("store unconstrained") << "ora_store_num(5, NULL, NULL, 'C')"
                                         << "int:5";
    QTest::newRow("store text") << "ora_store_num('1e3', -1, -1, 'C')"
                                << "int:1000";
    QTest::newRow("store double of the scale") << "ora_store_num(42.17, 12, 2, 'C')"
                                               << "real:42.17";
    // A whole result is stored as an integer, even when the value arrives as a double.
    QTest::newRow("store whole double") << "ora_store_num(42.0, 12, 2, 'C')"
                                        << "int:42";
    // The double nearest to 42.175 lies slightly below it. The result is still 42.18, because the
    // decimal text 42.175 is what gets rounded, not the binary value.
    QTest::newRow("store double rounded") << "ora_store_num(42.175, 12, 2, 'C')"
                                          << "real:42.18";
    // SQLite does this addition in binary, giving 0.30000000000000004; rounding to two decimals
    // brings it back to 0.3.
    QTest::newRow("store double sum") << "ora_store_num(0.1 + 0.2, 5, 2, 'C')"
                                      << "real:0.3";
    QTest::newRow("store double at the precision") << "ora_store_num(-999.99, 5, 2, 'C')"
                                                   << "real:-999.99";
    QTest::newRow("store double past the precision")
        << "ora_store_num(1000.5, 5, 2, 'C')"
        << "ERR:ORA-01438: value larger than specified precision allowed for this column";
    // A half goes away from zero, so -2.5 becomes -3 and not the even neighbour -2.
    QTest::newRow("store double half away") << "ora_store_num(-2.5, 3, 0, 'C')"
                                            << "int:-3";
    // The sign of a negative zero is lost and the result is the integer 0.
    QTest::newRow("store negative zero") << "ora_store_num(-0.0, 5, 2, 'C')"
                                         << "int:0";
    QTest::newRow("decimal text") << "ora_num('-12.50')"
                                  << "real:-12.5";
    QTest::newRow("whole decimal text") << "ora_num('0012.000')"
                                        << "int:12";
    QTest::newRow("negative zero text") << "ora_num('-0.0')"
                                        << "int:0";
    QTest::newRow("fraction text") << "ora_num('-.5')"
                                   << "real:-0.5";
    QTest::newRow("point text") << "ora_num('7.')"
                                << "int:7";
    // A text needs at least one digit to be a number; a point or a sign alone is not read as 0.
    QTest::newRow("lone point") << "ora_num('.')"
                                << "ERR:ORA-01722: invalid number";
    QTest::newRow("lone sign") << "ora_num('-')"
                               << "ERR:ORA-01722: invalid number";
    // Any decimal of up to 15 significant digits survives the way through a double and back, so
    // this one can be a real.
    QTest::newRow("15 digits text") << "ora_num('12345678901.2345')"
                                    << "real:12345678901.2345";
    // Sixteen decimals but a single significant digit, so a double still stands for it.
    QTest::newRow("16 digits text") << "ora_num('0.0000000000000001')"
                                    << "real:1e-16";
    // The smallest step a NUMBER(15,15) can hold: one unit in the fifteenth decimal must not be
    // rounded away.
    QTest::newRow("store smallest of the scale") << "ora_store_num(1e-15, 15, 15, 'C')"
                                                 << "real:1e-15";
    QTest::newRow("round half away") << "ora_round(-2.5)"
                                     << "int:-3";
    // Negative places round to the left of the point: -2 rounds to hundreds, and the whole result
    // is an integer.
    QTest::newRow("round places") << "ora_round(1234.5678, -2)"
                                  << "int:1200";
    QTest::newRow("trunc") << "ora_trunc(-1.99, 1)"
                           << "real:-1.9";
    // The result takes the sign of the dividend: -7 divided by 3 is cut to -2, which leaves -7 + 6
    // = -1.
    QTest::newRow("mod sign") << "ora_mod(-7, 3)"
                              << "int:-1";
    // Two results joined into one value: the ceiling is -1 and the floor is -2.
    QTest::newRow("ceil floor") << "ora_ceil(-1.5) || ora_floor(-1.5)"
                                << "text:-1-2";
    QTest::newRow("sign abs") << "ora_sign(-0.5) || ora_abs(-3)"
                              << "text:-13";
    QTest::newRow("power") << "ora_power(2, 10)"
                           << "int:1024";
    QTest::newRow("sqrt negative") << "ora_sqrt(-4)"
                                   << "ERR:ORA-01428: argument '-4' is out of range";
    // FM removes the leading blank kept for the sign, and the zeros after the point force two
    // decimals.
    QTest::newRow("to_char number") << "ora_to_char_num(1234.5, 'FM9,999.00')"
                                    << "text:1,234.50";
    QTest::newRow("to_char no format") << "ora_to_char_num(-0.5)"
                                       << "text:-.5";
    QTest::newRow("to_number format") << "ora_to_number('$1,234.50', '$9,999.99')"
                                      << "real:1234.5";
    // The two differ by .5 in the 25th digit. As doubles they would be equal, so the comparison
    // has to work on the decimals.
    QTest::newRow("numeric compare")
        << "ora_num_cmp('123456789012345678901234.5', '123456789012345678901234')"
        << "int:1";
    // Text: Oracle character positions
    QTest::newRow("substr negative") << "ora_substr('abcdef', -3, 2)"
                                     << "text:de";
    // A start of 0 counts as 1.
    QTest::newRow("substr zero start") << "ora_substr('abcdef', 0, 2)"
                                       << "text:ab";
    QTest::newRow("substr past end") << "ora_substr('abc', 4)"
                                     << "NULL";
    // Counting back four from the end of three characters falls before the text, which gives NULL
    // and not the whole text.
    QTest::newRow("substr before start") << "ora_substr('abc', -4)"
                                         << "NULL";
    QTest::newRow("substr zero length") << "ora_substr('abc', 2, 0)"
                                        << "NULL";
    // Fractions of the start and the length are cut, not rounded: both 2.9 become 2.
    QTest::newRow("substr fractional") << "ora_substr('abcdef', 2.9, 2.9)"
                                       << "text:bc";
    QTest::newRow("substr multibyte") << "ora_substr('日本語テキスト', 2, 3)"
                                      << "text:本語テ";
    // A number is turned into text before it is cut, and that text is .5 without a leading zero.
    QTest::newRow("substr of number") << "ora_substr(0.5, 1, 2)"
                                      << "text:.5";
    // Each of these characters takes three bytes in UTF-8, so byte 4 is the first byte of the
    // second one.
    QTest::newRow("substrb whole char") << "ora_substrb('日本語', 4, 3)"
                                        << "text:本";
    // Byte 3 is the tail of the first character. The cut piece becomes a blank, and the other
    // three bytes are the whole second character.
    QTest::newRow("substrb cut char") << "ora_substrb('日本語', 3, 4)"
                                      << "text: 本";
    // From position 3 on, OR is found at 5 and then at 14.
    QTest::newRow("instr occurrence") << "ora_instr('CORPORATE FLOOR', 'OR', 3, 2)"
                                      << "int:14";
    // The search starts at the third character from the end, position 13, and goes left: first 5,
    // then 2.
    QTest::newRow("instr backwards") << "ora_instr('CORPORATE FLOOR', 'OR', -3, 2)"
                                     << "int:2";
    // The next match may begin inside the last one, so positions 1 and 2 both count.
    QTest::newRow("instr overlapping") << "ora_instr('aaa', 'aa', 1, 2)"
                                       << "int:2";
    QTest::newRow("instr missing") << "ora_instr('abc', 'd')"
                                   << "int:0";
    QTest::newRow("instr multibyte") << "ora_instr('日本語日本', '本', 1, 2)"
                                     << "int:5";
    QTest::newRow("instr multibyte backwards") << "ora_instr('日本語日本', '日', -1)"
                                               << "int:4";
    QTest::newRow("instrb") << "ora_instrb('日本語', '本')"
                            << "int:4";
    QTest::newRow("instr bad occurrence") << "ora_instr('abc', 'b', 1, 0)"
                                          << "ERR:ORA-01428: argument '0' is out of range";
    QTest::newRow("length") << "ora_length('日本語')"
                            << "int:3";
    QTest::newRow("lengthb") << "ora_lengthb('日本語')"
                             << "int:9";
    QTest::newRow("length null") << "ora_length(NULL)"
                                 << "NULL";
    // The number is measured as its text -.5, which has three characters.
    QTest::newRow("length of number") << "ora_length(-0.5)"
                                      << "int:3";
    // One letter may turn into two, so the result can be longer than the input.
    QTest::newRow("upper unicode") << "ora_upper('straße ä')"
                                   << "text:STRASSE Ä";
    QTest::newRow("lower") << "ora_lower('ÄÖÜ ABC')"
                           << "text:äöü abc";
    // A letter after anything but a letter or digit starts a word. The x after the 2 stays small
    // because the digit belongs to the word.
    QTest::newRow("initcap") << "ora_initcap('hello wORLD-foo bar2x')"
                             << "text:Hello World-Foo Bar2x";
    QTest::newRow("trim both") << "ora_trim('  x  ', 'B', ' ')"
                               << "text:x";
    QTest::newRow("trim leading") << "ora_trim('xxaxx', 'L', 'x')"
                                  << "text:axx";
    QTest::newRow("trim trailing") << "ora_trim('xxaxx', 'T', 'x')"
                                   << "text:xxa";
    QTest::newRow("trim everything is null") << "ora_trim('   ', 'B', ' ')"
                                             << "NULL";
    QTest::newRow("trim set too long") << "ora_trim('abc', 'B', 'ab')"
                                       << "ERR:ORA-30001: trim set should have only one character";
    // The second argument is a set of characters, not a prefix: characters go as long as they are
    // in the set, up to the T.
    QTest::newRow("ltrim set") << "ora_ltrim('xyxzyyyTech', 'xyz')"
                               << "text:Tech";
    QTest::newRow("rtrim default") << "ora_rtrim('Tech  ')"
                                   << "text:Tech";
    QTest::newRow("lpad") << "ora_lpad('abc', 5, '*')"
                          << "text:**abc";
    // A text longer than the width is cut at its right end, though the padding would go to the
    // left.
    QTest::newRow("lpad cuts") << "ora_lpad('abcdef', 3)"
                               << "text:abc";
    QTest::newRow("rpad repeats") << "ora_rpad('abc', 6, 'xy')"
                                  << "text:abcxyx";
    // The width counts display columns. Each of the two characters takes two, so one star fills
    // the width of 5.
    QTest::newRow("lpad wide characters") << "ora_lpad('日本', 5, '*')"
                                          << "text:*日本";
    QTest::newRow("lpad zero") << "ora_lpad('abc', 0)"
                               << "NULL";
    QTest::newRow("replace remove") << "ora_replace('abcabc', 'b')"
                                    << "text:acac";
    QTest::newRow("replace") << "ora_replace('abc', 'b', 'XY')"
                             << "text:aXYc";
    QTest::newRow("replace null search") << "ora_replace('abc', NULL, 'x')"
                                         << "text:abc";
    QTest::newRow("replace to empty") << "ora_replace('bb', 'b')"
                                      << "NULL";
    // a becomes x and b becomes y; c has no partner in the shorter third argument and is removed.
    QTest::newRow("translate") << "ora_translate('abcdef', 'abc', 'xy')"
                               << "text:xydef";
    // The code of a character is its UTF-8 bytes read as one number: E3 81 82 is 14909826.
    QTest::newRow("chr") << "ora_chr(65) || ora_chr(14909826)"
                         << "text:Aあ";
    QTest::newRow("ascii") << "ora_ascii('あいう')"
                           << "int:14909826";
    // A NULL operand counts as empty text here, unlike SQLite's own ||, which would give NULL.
    QTest::newRow("concat null left") << "ora_concat(NULL, 'a')"
                                      << "text:a";
    QTest::newRow("concat both null") << "ora_concat(NULL, NULL)"
                                      << "NULL";
    QTest::newRow("concat number") << "ora_concat('a', 0.5)"
                                   << "text:a.5";
    QTest::newRow("concat integer") << "ora_concat('x', 10)"
                                    << "text:x10";
    // The arguments are the text, the maximum length, 1 to count characters or 0 to count bytes, 1
    // to pad with blanks, and the column name used in the message.
    QTest::newRow("store text too long")
        << "ora_store_text('abcd', 3, 1, 0, '\"HR\".\"T\".\"C\"')"
        << "ERR:ORA-12899: value too large for column \"HR\".\"T\".\"C\" (actual: 4, "
           "maximum: 3)";
    // Two characters fit four places but take six bytes. The next row stores the same text when
    // characters are counted.
    QTest::newRow("store text bytes")
        << "ora_store_text('日本', 4, 0, 0, 'C')"
        << "ERR:ORA-12899: value too large for column C (actual: 6, maximum: 4)";
    QTest::newRow("store text chars") << "ora_store_text('日本', 4, 1, 0, 'C')"
                                      << "text:日本";
    QTest::newRow("store char pads") << "ora_store_text('ab', 4, 1, 1, 'C')"
                                     << "text:ab  ";
    QTest::newRow("store char refuses a value longer by blanks")
        << "ora_store_text('ab   ', 3, 1, 1, 'C')"
        << "ERR:ORA-12899: value too large for column C (actual: 5, maximum: 3)";
    // Without a column name the value is treated as a cast: surplus blanks are cut to fit, where
    // the row above, with a name, gets an error.
    QTest::newRow("cast as char drops blanks") << "ora_store_text('ab   ', 3, 1, 1, NULL)"
                                               << "text:ab ";
    QTest::newRow("store number as text") << "ora_store_text(0.5, 10, 1, 0, 'C')"
                                          << "text:.5";
    QTest::newRow("rawtohex") << "ora_rawtohex(x'0aff')"
                              << "text:0AFF";
    QTest::newRow("hextoraw") << "ora_hextoraw('0aff')"
                              << "blob:0aff";
    // An odd number of digits gets a zero in front, giving the bytes 0a and bc.
    QTest::newRow("hextoraw odd") << "ora_hextoraw('abc')"
                                  << "blob:0abc";
    QTest::newRow("hextoraw invalid") << "ora_hextoraw('zz')"
                                      << "ERR:ORA-01465: invalid hex number";
    QTest::newRow("text of number") << "ora_text(0.25)"
                                    << "text:.25";
    QTest::newRow("text of raw") << "ora_text(x'00ff')"
                                 << "text:00FF";
    // '' never comes back: every function answers NULL instead.
    QTest::newRow("upper empty") << "ora_upper('')"
                                 << "NULL";
    QTest::newRow("substr empty") << "ora_substr('', 1)"
                                  << "NULL";
    QTest::newRow("text empty") << "ora_text('')"
                                << "NULL";
    // Dates
    QTest::newRow("to_date format") << "ora_to_date('17-06-2013', 'dd-MM-yyyy')"
                                    << "text:2013-06-17 00:00:00";
    QTest::newRow("to_date error") << "ora_to_date('2013-02-30', 'YYYY-MM-DD')"
                                   << "ERR:ORA-01839: date not valid for month specified";
    // The text in double quotes is matched literally, and MON has to read a Japanese month name.
    // The language comes from the third argument, as the session of these rows sets none.
    QTest::newRow("to_date nls argument") << "ora_to_date('2013年6月17日', 'YYYY\"年\"MON DD\"日\"', "
                                             "'NLS_DATE_LANGUAGE = JAPANESE')"
                                          << "text:2013-06-17 00:00:00";
    // functions() sets a session format with slashes. A value already in the stored form is
    // accepted without a format and comes back unchanged.
    QTest::newRow("to_date storage passes") << "ora_to_date('2013-06-17 10:11:12')"
                                            << "text:2013-06-17 10:11:12";
    QTest::newRow("to_char date") << "ora_to_char_date('2013-06-17 14:05:09', 'fmDay, Month DD')"
                                  << "text:Monday, June 17";
    QTest::newRow("date add") << "ora_date_add('2013-01-31 00:00:00', 1)"
                              << "text:2013-02-01 00:00:00";
    // 1/24 of a day has no finite decimal, yet the result has to land on the full hour.
    QTest::newRow("date add hours") << "ora_date_add('2013-01-31 00:00:00', ora_div(1, 24))"
                                    << "text:2013-01-31 01:00:00";
    QTest::newRow("date diff") << "ora_date_diff('2013-01-02 12:00:00', '2013-01-01 00:00:00')"
                               << "real:1.5";
    // February has no day 31, so the day is held at the last one; the time of day is kept.
    QTest::newRow("add months") << "ora_add_months('2013-01-31 10:00:00', 1)"
                                << "text:2013-02-28 10:00:00";
    // Both dates are the last day of their month, so this counts as one whole month without a
    // fraction of 3/31.
    QTest::newRow("months between") << "ora_months_between('2013-03-31 00:00:00', '2013-02-28 00:00:00')"
                                    << "int:1";
    QTest::newRow("last day") << "ora_last_day('2012-02-10 00:00:00')"
                              << "text:2012-02-29 00:00:00";
    QTest::newRow("trunc date") << "ora_trunc_date('2013-06-17 14:05:09', 'MM')"
                                << "text:2013-06-01 00:00:00";
    // 14:05 is past noon, so the date rounds up to the next day.
    QTest::newRow("round date") << "ora_round_date('2013-06-17 14:05:09')"
                                << "text:2013-06-18 00:00:00";
    QTest::newRow("date of timestamp") << "ora_date_of_ts('2013-06-17 14:05:09.123456789')"
                                       << "text:2013-06-17 14:05:09";
    // The stored form of a timestamp has nine digits of fraction, so .5 is filled up with zeros.
    QTest::newRow("to_timestamp") << "ora_to_timestamp('2013-06-17 14:05:09.5', 'YYYY-MM-DD HH24:MI:SS.FF')"
                                  << "text:2013-06-17 14:05:09.500000000";
    QTest::newRow("to_timestamp nine digits")
        << "ora_to_timestamp('04-FEB-2021 13.20.22.245676861', 'DD-MON-YYYY HH24.MI.SS.FF')"
        << "text:2021-02-04 13:20:22.245676861";
    QTest::newRow("to_date quoted T") << "ora_to_date('2019-01-01T10:11:12', 'YYYY-MM-DD\"T\"HH24:MI:SS')"
                                      << "text:2019-01-01 10:11:12";
    // A parameter string that does not name the language is accepted and changes nothing.
    QTest::newRow("to_char other nls parameter")
        << "ora_to_char_date('2019-01-01 00:00:00', 'DY', 'NLS_CALENDAR=GREGORIAN')"
        << "text:TUE";
    // The current time cannot be compared with a fixed text, so only its shape is checked: 19
    // characters with a dash in fifth place.
    QTest::newRow("sysdate form") << "length(ora_sysdate()) || substr(ora_sysdate(), 5, 1)"
                                  << "text:19-";
    QTest::newRow("date where number") << "ora_date_add(5, 1)"
                                       << "ERR:ORA-00932: inconsistent datatypes: expected DATE got NUMBER";
    // ROWID
    QTest::newRow("rowid") << "ora_rowid(70000, 1)"
                           << "text:AAARFwAAEAAAAAAAAB";
    QTest::newRow("rowid back") << "ora_rowid_num(70000, ora_rowid(70000, 123456789))"
                                << "int:123456789";
    // The first six characters hold the table number in base 64: 70000 is AAARFw, from 17 * 4096 +
    // 5 * 64 + 48. A well-formed rowid of another table gives NULL, whereas a malformed one is an
    // error.
    QTest::newRow("rowid of another table") << "ora_rowid_num(70001, ora_rowid(70000, 1))"
                                            << "NULL";
    QTest::newRow("rowid invalid") << "ora_rowid_num(70000, 'not a rowid')"
                                   << "ERR:ORA-01410: invalid ROWID";
}

// Runs once per row of the table above, each time on a new connection.
void TestEngineValuesFunctions::functions()
{
    QFETCH(QString, expression);
    QFETCH(QString, expected);
    Db db;
    // Set after the functions were registered. It uses slashes so that rows without a format
    // cannot pass merely because the session format looks like the stored one.
    db.context.nlsDateFormat = QStringLiteral("YYYY/MM/DD HH24:MI:SS");
    QCOMPARE(db.eval(expression), expected);
}

// Changes the context of one open connection several times and checks that the functions follow,
// so the settings must not be fixed at registration.
void TestEngineValuesFunctions::sessionSettingsApplyAtEachCall()
{
    Db db;
    db.context.nlsDateFormat = QStringLiteral("YYYY/MM/DD HH24:MI:SS");
    QCOMPARE(db.eval(QStringLiteral("ora_to_date('2013/06/17 10:11:12')")),
             QStringLiteral("text:2013-06-17 10:11:12"));
    QCOMPARE(db.eval(QStringLiteral("ora_date_text('2013-06-17 10:11:12')")),
             QStringLiteral("text:2013/06/17 10:11:12"));
    db.context.nlsDateFormat = QStringLiteral("DD-MON-RR");
    QCOMPARE(db.eval(QStringLiteral("ora_date_text('2013-06-17 10:11:12')")),
             QStringLiteral("text:17-JUN-13"));
    // RR reads the two-digit year 13 as 2013.
    QCOMPARE(db.eval(QStringLiteral("ora_to_date('17-JUN-13')")), QStringLiteral("text:2013-06-17 00:00:00"));
    // The text that worked under the first format now fails, because no month name stands where
    // MON is expected.
    QCOMPARE(db.eval(QStringLiteral("ora_to_date('2013/06/17')")),
             QStringLiteral("ERR:ORA-01843: not a valid month"));
    db.context.nlsDateLanguage = QStringLiteral("JAPANESE");
    // The mark AM in a format stands for either half of the day; at 14:00 it prints the Japanese
    // word for the afternoon.
    QCOMPARE(db.eval(QStringLiteral("ora_to_char_date('2013-06-17 14:00:00', 'MON DY AM')")),
             QStringLiteral("text:6月 月 午後"));
    // An explicit language argument wins over the session's.
    QCOMPARE(db.eval(QStringLiteral(
                 "ora_to_char_date('2013-06-17 14:00:00', 'MON', 'NLS_DATE_LANGUAGE=AMERICAN')")),
             QStringLiteral("text:JUN"));
}

// The ORA number stays the same in both languages and only the words after it change.
void TestEngineValuesFunctions::japaneseErrors()
{
    Db db;
    db.context.language = Language::Japanese;
    QCOMPARE(db.eval(QStringLiteral("ora_num('abc')")), QStringLiteral("ERR:ORA-01722: 数値が無効です。"));
    QCOMPARE(db.eval(QStringLiteral("ora_div(1, 0)")), QStringLiteral("ERR:ORA-01476: 除数がゼロです。"));
    QCOMPARE(db.eval(QStringLiteral("ora_to_date('2013-13-01', 'YYYY-MM-DD')")),
             QStringLiteral("ERR:ORA-01843: 月が無効です。"));
    // Switching back on the same connection shows that the language is read when the error is
    // raised.
    db.context.language = Language::English;
    QCOMPARE(db.eval(QStringLiteral("ora_num('abc')")), QStringLiteral("ERR:ORA-01722: invalid number"));
}

void TestEngineValuesFunctions::exactAggregates()
{
    Db db;
    // Ten rows of 0.1. The table holds doubles, so the exact sum depends on reading each one as
    // the decimal 0.1.
    db.exec("CREATE TABLE t(x); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10) "
            "INSERT INTO t SELECT 0.1 FROM n;");
    QCOMPARE(db.eval(QStringLiteral("sum(x) = 1 FROM t")), QStringLiteral("int:0")); // binary sums miss
    // The sum is exactly 1 and therefore comes back as an integer, not as 1.0.
    QCOMPARE(db.eval(QStringLiteral("ora_sum(x) FROM t")), QStringLiteral("int:1"));
    QCOMPARE(db.eval(QStringLiteral("ora_avg(x) FROM t")), QStringLiteral("real:0.1"));
    // No row passes the condition. The aggregate still returns one row, and its value is NULL
    // rather than 0.
    QCOMPARE(db.eval(QStringLiteral("ora_sum(x) FROM t WHERE 0")), QStringLiteral("NULL"));
    // The column has no type, so '2' stays text and is converted by the sum. The NULL is skipped,
    // and 9223372036854775807 + 1 + 2 goes past 64 bits, so the total is text.
    db.exec("CREATE TABLE i(x); INSERT INTO i VALUES (9223372036854775807), (1), (NULL), ('2');");
    QCOMPARE(db.eval(QStringLiteral("ora_sum(x) FROM i")), QStringLiteral("text:9223372036854775810"));
    QCOMPARE(db.eval(QStringLiteral("ora_avg(x) FROM (SELECT 1 AS x UNION ALL SELECT 2)")),
             QStringLiteral("real:1.5"));
    // As a window function with a moving frame (xInverse).
    db.exec("CREATE TABLE w(k, v); INSERT INTO w VALUES (1, 0.1), (2, 0.2), (3, 0.3), (4, 0.4);");
    // Each frame holds the current row and the one before: .1, .1+.2, .2+.3, .3+.4. Values leaving
    // the frame are subtracted again, which only an exact sum can do without leaving a remainder.
    // group_concat joins the four rows into the one value that eval reads.
    QCOMPARE(
        db.eval(QStringLiteral("group_concat(s, ' ') FROM (SELECT ora_num_text(ora_sum(v) OVER (ORDER BY k "
                               "ROWS BETWEEN 1 PRECEDING AND CURRENT ROW)) AS s FROM w)")),
        QStringLiteral("text:.1 .3 .5 .7"));
    QCOMPARE(db.eval(QStringLiteral("ora_sum(x) FROM (SELECT 'abc' AS x)")),
             QStringLiteral("ERR:ORA-01722: invalid number"));
}

// Keys of NUMBERs in every stored form (INTEGER, REAL, TEXT past a double) sort as the numbers,
// name them back, and are one key per number however the text is written; MAX and MIN
// through keys and through ora_num_max/min agree.
void TestEngineValuesFunctions::numberKeys()
{
    Db db;
    // Must stay strictly ascending, as each entry is compared with the one before it. Long numbers
    // are passed as text through ora_num, because SQLite would read such a literal as a double and
    // lose the last digits.
    const QStringList ascending = {
        "ora_num('-123456789012345678901')",
        "-9223372036854775807 - 1",
        "-100",
        "-99.5",
        "-1",
        "ora_num('-0.000123')",
        "0",
        "ora_num('0.000000000000000000001234567890123456789')",
        "0.5",
        "1",
        "ora_num('1.00000000000000000001')",
        "2",
        "10",
        "100",
        "9223372036854775807",
        "ora_num('9223372036854775808')",
        "ora_num('9223372036854775809')",
        "ora_num('123456789012345678901')",
        "ora_num('1E125')",
    };
    QStringList rows;
    for (qsizetype i = 0; i < ascending.size(); ++i) {
        const QString &v = ascending[i];
        // eval names the storage class too, so the key has to give back the same form of the
        // number and not just the same value.
        QCOMPARE(db.eval(QStringLiteral("ora_num_of_key(ora_num_key(%1))").arg(v)), db.eval(v));
        // Comparing neighbours is enough, since an order that holds for each pair of neighbours
        // holds for the whole list.
        if (i > 0)
            QVERIFY2(db.eval(QStringLiteral("ora_num_key(%1) < ora_num_key(%2)").arg(ascending[i - 1], v)) ==
                         QLatin1String("int:1"),
                     qPrintable(v));
        // Prepending turns the order round, so the union below runs from the largest number to the
        // smallest.
        rows.prepend(QStringLiteral("SELECT %1 v").arg(v));
    }
    const QString all = rows.join(QStringLiteral(" UNION ALL "));
    const QString extremes =
        db.eval(QStringLiteral("ora_num_max(v) || ' ' || ora_num_min(v) FROM (") + all + u')');
    // Both sides go through the same || of SQLite, so the way it writes a number as text cannot
    // make them differ.
    QCOMPARE(extremes, db.eval(QStringLiteral("%1 || ' ' || %2").arg(ascending.last(), ascending.first())));
    // Here the plain max and min of SQLite work on the keys, and the winning key is turned back
    // into its number.
    QCOMPARE(db.eval(QStringLiteral("ora_num_of_key(max(ora_num_key(v))) || ' ' || "
                                    "ora_num_of_key(min(ora_num_key(v))) FROM (") +
                     all + u')'),
             extremes);
    // Exponents, leading and trailing zeros, a negative zero and blanks must not show in the key;
    // otherwise grouping or joining by key would split equal numbers.
    const QList<QPair<QString, QString>> same = {{"'1e3'", "1000"}, {"'007'", "7"},  {"'5.50'", "5.5"},
                                                 {"'-0'", "0"},     {"'.5'", "0.5"}, {"' 12 '", "12"}};
    for (const auto &[text, number] : same)
        QCOMPARE(db.eval(QStringLiteral("ora_num_key(%1) = ora_num_key(%2)").arg(text, number)),
                 QStringLiteral("int:1"));
    // A blob that is not a key has to raise an Oracle error instead of being read as some number.
    QCOMPARE(db.eval(QStringLiteral("ora_num_of_key(x'3335')")),
             QStringLiteral("ERR:ORA-01722: invalid number"));
}

// Calls the C++ functions directly, without SQLite: one overload for doubles, one for 64-bit
// integers, and numberTextFromStorage for numbers kept as text.
void TestEngineValuesFunctions::fetchedNumberText()
{
    QCOMPARE(numberText(0.5), QStringLiteral(".5"));
    QCOMPARE(numberText(-0.25), QStringLiteral("-.25"));
    QCOMPARE(numberText(123.5), QStringLiteral("123.5"));
    QCOMPARE(numberText(-0.0), QStringLiteral("0"));
    // Written out in full with all 31 digits, while 1e45 further down switches to the form with an
    // exponent.
    QCOMPARE(numberText(1e30), QStringLiteral("1000000000000000000000000000000"));
    QCOMPARE(numberText(1.5e-7), QStringLiteral(".00000015"));
    QCOMPARE(numberText(1e45), QStringLiteral("1.0E+45"));
    QCOMPARE(numberText(qint64(-42)), QStringLiteral("-42"));
    QCOMPARE(numberText(1e300), QStringLiteral("1E+300")); // beyond NUMBER, never an exception
    // Eighteen significant digits are more than a double can keep, so the text must be passed on
    // digit by digit, losing just the zero before the point.
    const char stored[] = "-0.000123456789012345678";
    // sizeof counts the closing zero byte, which is not part of the number.
    QCOMPARE(numberTextFromStorage(stored, int(sizeof stored - 1)),
             QStringLiteral("-.000123456789012345678"));
}

// Feeds awkward values to the functions in bulk. It does not check which result is right, only
// that each call ends in a value, NULL or an Oracle error.
void TestEngineValuesFunctions::anyInputGivesValueOrOracleError()
{
    Db db;
    // Chosen at the edges: the smallest 64-bit integer, one past the largest 32-bit one, the
    // largest double, which is beyond NUMBER, an exponent far out of range, a lone double quote as
    // a format, the last date of year 9999, and a byte that is not valid UTF-8.
    const QStringList atoms = {QStringLiteral("NULL"),
                               QStringLiteral("0"),
                               QStringLiteral("-1"),
                               QStringLiteral("0.5"),
                               QStringLiteral("1e125"),
                               QStringLiteral("-9223372036854775808"),
                               QStringLiteral("1.7976931348623157e308"),
                               QStringLiteral("2147483648"),
                               QStringLiteral("'abc'"),
                               QStringLiteral("' '"),
                               QStringLiteral("'1e99999'"),
                               QStringLiteral("'9,999.99EEEE'"),
                               QStringLiteral("'\"'"),
                               QStringLiteral("'YYYY-MM-DD HH24:MI:SS.FF'"),
                               QStringLiteral("'2013-06-17 10:11:12'"),
                               QStringLiteral("'9999-12-31 23:59:59'"),
                               QStringLiteral("'日本語'"),
                               QStringLiteral("x'ff'"),
                               QStringLiteral("'AAARFwAAEAAAAAAAAB'")};
    struct Fn
    {
        const char *name;
        // How many arguments the call is given. ora_to_date is listed twice because it can be
        // called with and without a format.
        int arity;
    };
    const Fn functions[] = {
        {"ora_num", 1},
        {"ora_add", 2},
        {"ora_div", 2},
        {"ora_store_num", 4},
        {"ora_round", 2},
        {"ora_mod", 2},
        {"ora_power", 2},
        {"ora_sqrt", 1},
        {"ora_to_number", 2},
        {"ora_to_char_num", 2},
        {"ora_to_date", 2},
        {"ora_to_date", 1},
        {"ora_to_timestamp", 2},
        {"ora_to_char_date", 3},
        {"ora_date_add", 2},
        {"ora_add_months", 2},
        {"ora_months_between", 2},
        {"ora_round_date", 2},
        {"ora_trunc_date", 2},
        {"ora_concat", 2},
        {"ora_substr", 3},
        {"ora_substrb", 3},
        {"ora_instr", 4},
        {"ora_lpad", 3},
        {"ora_trim", 3},
        {"ora_replace", 3},
        {"ora_translate", 3},
        {"ora_chr", 1},
        {"ora_store_text", 5},
        {"ora_hextoraw", 1},
        {"ora_rowid", 2},
        {"ora_rowid_num", 2},
        {"ora_sum", 1},
        {"ora_avg", 1},
    };
    for (const Fn &f : functions) {
        for (const QString &a : atoms) {
            // Every pair of atoms is tried as the first two arguments, in both orders and also
            // with itself.
            for (const QString &b : atoms) {
                QStringList args = {a, b};
                // Further arguments are the fixed number 3, so ora_store_num runs with an atom as
                // value and as precision, and with scale 3.
                while (args.size() < f.arity)
                    args << QStringLiteral("3");
                // Drops the second atom for functions with one argument.
                args = args.mid(0, f.arity);
                const QString call = QLatin1String(f.name) + u'(' + args.join(u',') + u')';
                const QString r = db.eval(call);
                // A message without an ORA number, a statement that does not compile, and an empty
                // text all count as failures; empty text has to come back as NULL.
                const bool fine = r == u"NULL" || (r.startsWith(QLatin1String("ERR:ORA-"))) ||
                                  (!r.startsWith(QLatin1String("ERR:")) &&
                                   !r.startsWith(QLatin1String("PREPARE:")) && r != u"text:");
                QVERIFY2(fine, qPrintable(call + QStringLiteral(" -> ") + r));
                // The second atom is not part of the call here, so going on would repeat the same
                // call.
                if (f.arity == 1)
                    break;
            }
        }
    }
}

// Plain decimals of every length, with and without sign, point, leading and trailing zeros,
// give what the number parser makes of them (a blank before them is skipped by the parser).
void TestEngineValuesFunctions::decimalTextsAsTheParserReadsThem()
{
    Db db;
    // The fixed seed gives the same texts in each run, so a failure can be repeated.
    QRandomGenerator random(1218);
    // Crosses the 15 digits a double can be relied on to keep, and at 19 digits the largest 64-bit
    // integer.
    for (int length = 1; length <= 19; ++length) {
        for (int i = 0; i < 40; ++i) {
            QString digits;
            // Every fourth text uses only the digits 0 and 1, which makes leading and trailing
            // zeros frequent.
            for (int d = 0; d < length; ++d)
                digits += QChar(u'0' + int(random.bounded(i % 4 == 0 ? 2 : 10)));
            // Runs from -1 to length: 0 puts the point before the first digit, as in .5, and
            // length puts it after the last, as in 7.
            const int point = int(random.bounded(length + 2)) - 1; // -1: none
            QString text = point < 0 ? digits : digits.left(point) + u'.' + digits.mid(point);
            if (i % 3 == 1)
                text.prepend(u'-');
            // Both results carry their storage class, so the two ways must agree on the type as
            // well as on the value.
            const QString fast = db.eval(QStringLiteral("ora_num('%1')").arg(text));
            const QString parsed = db.eval(QStringLiteral("ora_num(' %1')").arg(text));
            QCOMPARE(fast, parsed);
        }
    }
}

// Dates in the form 'YYYY-MM-DD' names give what the format parser makes of them (it reads
// 'yyyy-mm-dd' alike): the same date, or the same error for a day, month or year out of range
// and for texts of another shape.
void TestEngineValuesFunctions::isoDatesAsTheFormatReadsThem()
{
    Db db;
    // Texts of nearly the right shape: a one-digit month, other separators, a blank at either end,
    // a letter or sign in place of a digit, and one character too many.
    QStringList texts = {QStringLiteral("2024-3-15"),   QStringLiteral("2024/03/15"),
                         QStringLiteral("2024-03-15 "), QStringLiteral(" 2024-03-15"),
                         QStringLiteral("20240315"),    QStringLiteral("2024-03-1x"),
                         QStringLiteral("+024-03-15"),  QStringLiteral("2024-03-15x")};
    // 1600 and 2000 are leap years while 1700 and 1900 are not in the Gregorian calendar, which
    // replaced the Julian one in 1582. Months 0 and 13 and days 0 and 32 lie just outside the
    // range. That makes 11 * 7 * 7 = 539 dates.
    for (int year : {1, 1581, 1582, 1599, 1600, 1700, 1900, 2000, 2023, 2024, 9999})
        for (int month : {0, 1, 2, 4, 9, 12, 13})
            for (int day : {0, 1, 28, 29, 30, 31, 32})
                texts << QStringLiteral("%1-%2-%3")
                             .arg(year, 4, 10, QLatin1Char('0'))
                             .arg(month, 2, 10, QLatin1Char('0'))
                             .arg(day, 2, 10, QLatin1Char('0'));
    texts << QStringLiteral("0000-01-01");
    for (const QString &t : std::as_const(texts))
        QCOMPARE(db.eval(QStringLiteral("ora_to_date('%1', 'YYYY-MM-DD')").arg(t)),
                 db.eval(QStringLiteral("ora_to_date('%1', 'yyyy-mm-dd')").arg(t)));
    // The loop only shows that both spellings agree, which they would also do if both failed, so
    // one leap day is checked against a fixed result.
    QCOMPARE(db.eval(QStringLiteral("ora_to_date('2024-02-29', 'YYYY-MM-DD')")),
             QStringLiteral("text:2024-02-29 00:00:00"));
}

// Covers precisions up to and beyond the 15 digits a double can be relied on to keep.
void TestEngineValuesFunctions::doublesStoredAsTheirText_data()
{
    QTest::addColumn<int>("precision");
    QTest::addColumn<int>("scale");
    QTest::newRow("NUMBER(12,2)") << 12 << 2;
    QTest::newRow("NUMBER(5,2)") << 5 << 2;
    QTest::newRow("NUMBER(3,0)") << 3 << 0;
    QTest::newRow("NUMBER(15,0)") << 15 << 0;
    QTest::newRow("NUMBER(15,7)") << 15 << 7;
    // With scale equal to precision only values below 1 fit.
    QTest::newRow("NUMBER(15,15)") << 15 << 15;
    QTest::newRow("NUMBER(16,4)") << 16 << 4;
    // With a scale above the precision, the six digits are the third to eighth decimals, so values
    // have to stay below 0.01.
    QTest::newRow("NUMBER(6,8)") << 6 << 8;
    QTest::newRow("NUMBER(38,10)") << 38 << 10;
}

// A double stored in a NUMBER column is the decimal its shortest text reads as, rounded to the
// column: the same value of the same type as that text stored, or the same error.
void TestEngineValuesFunctions::doublesStoredAsTheirText()
{
    QFETCH(int, precision);
    QFETCH(int, scale);
    Db db;
    // Kept as SQL text and read by SQLite. 2.675 is a double slightly below its decimal,
    // 4503599627370495.5 is the largest double with a half, and 9007199254740993 is not a double
    // at all and is read as its even neighbour.
    QStringList doubles = {QStringLiteral("0.0"),
                           QStringLiteral("-0.0"),
                           QStringLiteral("0.1 + 0.2"),
                           QStringLiteral("1.0 / 3"),
                           QStringLiteral("2.675"),
                           QStringLiteral("-2.5"),
                           QStringLiteral("4503599627370495.5"),
                           QStringLiteral("9007199254740993.0"),
                           QStringLiteral("1e-300"),
                           QStringLiteral("1e300"),
                           QStringLiteral("123456.789"),
                           QStringLiteral("-0.000000049")};
    // Decimals of the scale at the bounds of the precision, one unit in the last place off them,
    // and values of every length at random (seeded: the same cases each run).
    QRandomGenerator random(20261218);
    for (int digits = 1; digits <= 17; ++digits) {
        for (int i = 0; i < 12; ++i) {
            // A whole number of units in the last decimal; dividing it by the power of the scale
            // gives a decimal that fits the scale.
            const qint64 units = qint64(random.bounded(1.0) * std::pow(10.0, digits));
            const double value = (i % 2 ? -1.0 : 1.0) * double(units) / std::pow(10.0, std::min(scale, 20));
            // 17 significant digits are enough to bring back exactly the same double.
            doubles << QString::number(value, 'g', 17);
            // The double right next to value. The + 1 gives a direction to move in when value is
            // 0.
            doubles << QString::number(std::nextafter(value, 2 * value + 1), 'g', 17);
        }
    }
    // The first bound is the smallest size that no longer fits, 1000 for NUMBER(5,2); the second
    // is one unit of the scale, 0.01.
    for (double edge : {std::pow(10.0, precision - scale), std::pow(10.0, -scale)}) {
        // The double just below 1000 still rounds up to 1000.00 and must be refused, and half a
        // unit, 0.005, is where rounding to zero ends.
        for (double v : {edge, std::nextafter(edge, 0.0), std::nextafter(edge, 2 * edge), edge / 2})
            doubles << QString::number(v, 'g', 17) << QString::number(-v, 'g', 17);
    }
    for (QString d : std::as_const(doubles)) {
        if (!d.contains(u'.') && !d.contains(u'e'))
            d += QStringLiteral(".0"); // a REAL to SQLite, not an INTEGER
        const QString args = QStringLiteral(", %1, %2, 'C')").arg(precision).arg(scale);
        const QString stored = db.eval(QStringLiteral("ora_store_num(") + d + args);
        // The same number, but turned into its decimal text first, so it reaches the column as
        // text and not as a double.
        const QString asText = db.eval(QStringLiteral("ora_store_num(ora_num_text(") + d + u')' + args);
        // Checked before the comparison, because two equal failures of another kind, such as a
        // statement that does not compile, would otherwise count as agreement.
        QVERIFY2(stored.startsWith(QLatin1String("real:")) || stored.startsWith(QLatin1String("int:")) ||
                     stored.startsWith(QLatin1String("text:")) ||
                     stored.startsWith(QLatin1String("ERR:ORA-")),
                 qPrintable(d + QStringLiteral(" -> ") + stored));
        QCOMPARE(stored, asText);
    }
}

// Creates the test program with a QCoreApplication, so it needs no display. The moc file has to be
// included below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestEngineValuesFunctions)
#include "tst_engine_values_functions.moc"
