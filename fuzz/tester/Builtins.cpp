// The tester's relation of the built-in functions, operators, datatypes and conversions of everyday SQL
// beyond the value identities' arithmetic: intervals, time zones, BINARY_DOUBLE and BINARY_FLOAT, RAW,
// the NLS arguments of the conversions, regular expressions, the statistical aggregates, LISTAGG,
// nested aggregates, and the rarer single-row functions. Each form gets a second answer that the
// engine computes by other code, or that the tester computes itself:
// - a value identity or an equivalent form (one row or one group at a time), with a tolerance where
//   the documented answer is a binary floating-point one;
// - two whole queries that must give the same rows (a nested aggregate against an inline view);
// - a model in the tester: the regular-expression functions against QRegularExpression over the
//   same texts and patterns, RAWTOHEX, DUMP and VSIZE against the bytes the tester counts itself,
//   TO_CHAR's date elements (ordinals, spelled numbers, ISO weeks, FM) and roman numerals against a
//   formatter of its own, values stored into columns of the rarer types against the conversions;
// - for calls the documentation refuses, the error it names;
// - forms under a session zone, territory or date language of their own, against what they set;
// - short scripts of statements (a table of their own, dropped after) against a query that computes the
//   answer through other functions, or the error the documentation names: the defaults SYSDATE and
//   SYSTIMESTAMP brought to each datetime column type, a LOCAL TIME ZONE column written under one session
//   zone and read under another, DUMP of stored dates and timestamps against their fields, a MERGE or a
//   multi-column UPDATE whose source gives a row twice, a RAW too long for its column;
// - NULL arguments the translation cannot see (NULLIF(x, x)), against the rule that they make a NULL.
// A finding's detail names both answers and the rule that ties them, so a reduced script says which
// side is right.
//
// Left without a second answer, so not checked:
// - SYS_GUID's value (random: only its length and that two calls differ), TZ_OFFSET of a region with
//   daylight saving (it depends on the day the tester runs), DUMP of a DATE expression (its internal type
//   differs from a column's), SOUNDEX's digits (the algorithm's variants disagree on adjacent letters:
//   only its shape), YEAR spelled out (the documentation gives no rule), wall-clock times in the months a
//   region changes its offset;
// - what the documentation leaves open: the sign of a negative number that TO_CHAR rounds to zero,
//   COUNT ... KEEP over no rows, what [[:upper:]] matches under 'i', the error of BIN_TO_NUM of a digit
//   other than 0 or 1, of WIDTH_BUCKET with no buckets and of REGEXP_INSTR's return option past 1.
// - TO_CHAR of a date with a NULL NLS argument (the engine ignores it; the documentation does not say),
//   ASCIISTR of CHR(0).
// Out of any user's reach, so not written: MEDIAN, PERCENTILE_*, LISTAGG, COUNT(DISTINCT) and KEEP over
// a moving frame (Oracle allows them no ORDER BY in OVER, the translator answers ORA-30487 as Oracle
// does, so the inverse steps of their window functions never run); the functions ora_date_text,
// ora_systimestamp, ora_ltz_store and ora_ltz_read, which no translation calls.
#include "Common.h"
#include "Tester.h"

#include <QRegularExpression>

namespace tester {

namespace {

constexpr QChar kPart = u'\x1e';

enum class Mode
{
    Row,    // SELECT lhs, rhs FROM source WHERE pre: alike on every row
    Group,  // SELECT lhs, rhs FROM table [WHERE pre] [GROUP BY key]: alike on every group
    Query,  // two whole queries over the table (%T): the same rows
    Regex,  // the regular-expression functions against the tester's own matcher
    Bytes,  // RAWTOHEX, DUMP and VSIZE against the tester's count of the bytes
    Format, // TO_CHAR's date elements and roman numerals against the tester's own formatter
    Store,  // values stored into columns of the less common types against the conversions they stand for
    Error,  // a call the documentation refuses: rhs is the error it answers
    Script, // statements (lhs, split at ;;) whose last answers as the query rhs does, or the error rhs
            // names; pre holds the statements that put the session and the schema back
};

// lhs and rhs must show alike where pre holds and no input is NULL (unless nulls); with tol, they are
// numbers whose difference is at most tol. For a condition (ty Bool), lhs must be true.
struct Rule
{
    Mode mode;
    const char *lhs;
    const char *rhs;
    const char *pre;
    Ty ty; // Ty::Clob: shown as the engine shows the value (intervals, RAW)
    const char *inputs;
    const char *why;
    const char *tol = "";
    bool nulls = false;
    // the session setting it runs under: 'z' TIME_ZONE = %O, 't' NLS_TERRITORY = %Y, 'l' NLS_DATE_LANGUAGE =
    // the language of %m and %d; the session's own setting again after
    char session = 0;
};

// Placeholders, drawn once per check: %k a small whole number (-30..30), %K a positive one (1..8),
// %O an offset ('+05:30') with %M its minutes, %Z a region with %W its offset in December to February
// and %S in June to August, %Q a region without daylight saving with %q its offset, %A and %B two zones
// of NEW_TIME with %H the hours from A to B, %L an NLS_DATE_LANGUAGE argument with %m and %d the
// DECODEs of its month and day names, %F a date format of names, %N an NLS_NUMERIC_CHARACTERS
// argument, %x a text without regular-expression characters.
const std::vector<Rule> &rules()
{
    static const std::vector<Rule> r = {
        // intervals
        {Mode::Row, "%0 + NUMTODSINTERVAL(%k, 'DAY')", "%0 + %k", "", Ty::Date, "d",
         "an interval of k days added to a DATE moves it as adding the number k does"},
        {Mode::Row, "%0 + NUMTODSINTERVAL(%1, 'SECOND')", "%0 + %1 / 86400",
         "%1 = TRUNC(%1) AND ABS(%1) < 1E8", Ty::Date, "dn",
         "an interval of n whole seconds added to a DATE moves it by n/86400 days"},
        {Mode::Row, "%0 + NUMTOYMINTERVAL(%k, 'MONTH')", "ADD_MONTHS(%0, %k)",
         "EXTRACT(DAY FROM %0) <= 28 AND TRUNC(%0) <> TRUNC(LAST_DAY(%0))", Ty::Date, "d",
         "adding a year-to-month interval of k months is ADD_MONTHS(d, k) on days 1 to 28 but a month's "
         "last"},
        {Mode::Row, "%0 + NUMTOYMINTERVAL(%k, 'YEAR')", "ADD_MONTHS(%0, 12 * %k)",
         "EXTRACT(DAY FROM %0) <= 28 AND TRUNC(%0) <> TRUNC(LAST_DAY(%0))", Ty::Date, "d",
         "k years are 12k months"},
        {Mode::Row, "%0 + INTERVAL '2-3' YEAR TO MONTH", "ADD_MONTHS(%0, 27)",
         "EXTRACT(DAY FROM %0) <= 28 AND TRUNC(%0) <> TRUNC(LAST_DAY(%0))", Ty::Date, "d",
         "INTERVAL '2-3' YEAR TO MONTH is 27 months"},
        {Mode::Row, "%0 + INTERVAL '1 02:03:04.5' DAY TO SECOND", "%0 + NUMTODSINTERVAL(93784.5, 'SECOND')",
         "", Ty::Ts, "t", "INTERVAL '1 02:03:04.5' DAY TO SECOND is 93784.5 seconds"},
        {Mode::Row, "NUMTODSINTERVAL(%0, 'HOUR')", "NUMTODSINTERVAL(%0 * 60, 'MINUTE')",
         "%0 = ROUND(%0, 3) AND ABS(%0) < 1E6", Ty::Clob, "n", "n hours are 60n minutes"},
        {Mode::Row, "NUMTODSINTERVAL(%0, 'DAY')", "NUMTODSINTERVAL(%0 * 86400, 'SECOND')",
         "%0 = ROUND(%0, 2) AND ABS(%0) < 100000", Ty::Clob, "n", "n days are 86400n seconds"},
        {Mode::Row, "TO_DSINTERVAL(TO_CHAR(NUMTODSINTERVAL(%0, 'SECOND'))) = NUMTODSINTERVAL(%0, 'SECOND')",
         "", "ABS(%0) < 1E9 AND %0 = ROUND(%0, 9)", Ty::Bool, "n",
         "TO_DSINTERVAL reads back the text TO_CHAR shows of an interval"},
        {Mode::Row, "TO_YMINTERVAL(TO_CHAR(NUMTOYMINTERVAL(%0, 'MONTH'))) = NUMTOYMINTERVAL(%0, 'MONTH')", "",
         "%0 = TRUNC(%0) AND ABS(%0) < 1E6", Ty::Bool, "n",
         "TO_YMINTERVAL reads back the text TO_CHAR shows of an interval"},
        {Mode::Row,
         "EXTRACT(YEAR FROM NUMTOYMINTERVAL(%0, 'MONTH')) * 12 + EXTRACT(MONTH FROM NUMTOYMINTERVAL(%0, "
         "'MONTH'))",
         "%0", "%0 = TRUNC(%0) AND ABS(%0) < 1E6", Ty::Num, "n",
         "an interval of n months holds n DIV 12 years and n MOD 12 months, both with n's sign"},
        {Mode::Row,
         "EXTRACT(DAY FROM NUMTODSINTERVAL(%0, 'SECOND')) * 86400 + EXTRACT(HOUR FROM NUMTODSINTERVAL(%0, "
         "'SECOND')) * 3600 + EXTRACT(MINUTE FROM NUMTODSINTERVAL(%0, 'SECOND')) * 60 + EXTRACT(SECOND FROM "
         "NUMTODSINTERVAL(%0, 'SECOND'))",
         "%0", "ABS(%0) < 1E9 AND %0 = ROUND(%0, 6)", Ty::Num, "n",
         "an interval's fields, all with its sign, add up to its seconds"},
        {Mode::Row,
         "CAST(%0 AS TIMESTAMP) - CAST(%1 AS TIMESTAMP) = NUMTODSINTERVAL(ROUND((%0 - %1) * 86400), "
         "'SECOND')",
         "", "", Ty::Bool, "dd",
         "TIMESTAMP minus TIMESTAMP is the interval of the DATEs' difference in days"},
        {Mode::Row, "%1 + (%0 - %1)", "%0", "", Ty::Ts, "tt",
         "a TIMESTAMP plus the interval from it to another gives the other"},
        {Mode::Row, "%1 + (%0 - %1) = %0", "", "", Ty::Bool, "zz",
         "a zoned TIMESTAMP plus the interval from it to another is the other's instant"},
        {Mode::Row,
         "CASE WHEN NUMTODSINTERVAL(%0, 'SECOND') < NUMTODSINTERVAL(%1, 'SECOND') THEN 1 ELSE 0 END",
         "CASE WHEN %0 < %1 THEN 1 ELSE 0 END",
         "ABS(%0) < 1E9 AND ABS(%1) < 1E9 AND %0 = ROUND(%0, 9) AND %1 = "
         "ROUND(%1, 9)",
         Ty::Num, "nn", "intervals compare as the seconds they hold"},
        {Mode::Row, "NUMTODSINTERVAL(%0, 'SECOND') * %K = NUMTODSINTERVAL(%0 * %K, 'SECOND')", "",
         "ABS(%0) < 1E8 AND %0 = ROUND(%0, 6)", Ty::Bool, "n",
         "an interval times K holds K times its seconds"},
        {Mode::Row, "NUMTODSINTERVAL(%0 * %K, 'SECOND') / %K = NUMTODSINTERVAL(%0, 'SECOND')", "",
         "ABS(%0) < 1E8 AND %0 = ROUND(%0, 6)", Ty::Bool, "n",
         "an interval divided by K holds 1/K of its seconds"},
        {Mode::Row,
         "NUMTOYMINTERVAL(%0, 'MONTH') + NUMTOYMINTERVAL(%1, 'MONTH') = NUMTOYMINTERVAL(%0 + %1, 'MONTH')",
         "", "%0 = TRUNC(%0) AND %1 = TRUNC(%1) AND ABS(%0) < 1E5 AND ABS(%1) < 1E5", Ty::Bool, "nn",
         "year-to-month intervals add as their months"},
        // time zones
        {Mode::Row, "SYS_EXTRACT_UTC(FROM_TZ(CAST(%0 AS TIMESTAMP), %O))",
         "CAST(%0 AS TIMESTAMP) - NUMTODSINTERVAL(%M, 'MINUTE')", "", Ty::Ts, "d",
         "a wall-clock time at offset +m minutes is m minutes after the same wall-clock time in UTC"},
        {Mode::Row, "SYS_EXTRACT_UTC(FROM_TZ(CAST(%0 AS TIMESTAMP), %Z))",
         "CAST(%0 AS TIMESTAMP) - NUMTODSINTERVAL(CASE WHEN EXTRACT(MONTH FROM %0) IN (12, 1, 2) THEN %W "
         "ELSE %S "
         "END, 'MINUTE')",
         "EXTRACT(MONTH FROM %0) IN (12, 1, 2, 6, 7, 8)", Ty::Ts, "d",
         "the region's offset is its winter one in December to February and its summer one in June to August "
         "(north; the other way round south of the equator)"},
        {Mode::Row, "(%0 AT TIME ZONE %Z) = %0", "", "", Ty::Bool, "z",
         "AT TIME ZONE shows the same instant in another zone"},
        {Mode::Row, "SYS_EXTRACT_UTC(%0 AT TIME ZONE %O)", "SYS_EXTRACT_UTC(%0)", "", Ty::Ts, "z",
         "AT TIME ZONE keeps the instant"},
        {Mode::Row, "CAST(%0 AS TIMESTAMP)",
         "SYS_EXTRACT_UTC(%0) + NUMTODSINTERVAL(EXTRACT(TIMEZONE_HOUR FROM %0) * 60 + "
         "EXTRACT(TIMEZONE_MINUTE "
         "FROM %0), 'MINUTE')",
         "", Ty::Ts, "z", "the wall-clock time is the UTC time plus the zone's offset (both signed)"},
        {Mode::Row, "EXTRACT(HOUR FROM %0)", "EXTRACT(HOUR FROM SYS_EXTRACT_UTC(%0))", "", Ty::Num, "z",
         "EXTRACT of a zoned value's hour gives it in UTC, as documented"},
        {Mode::Row,
         "TO_TIMESTAMP_TZ(TO_CHAR(%0, 'YYYY-MM-DD HH24:MI:SS.FF9 TZH:TZM'), 'YYYY-MM-DD HH24:MI:SS.FF9 "
         "TZH:TZM')",
         "%0", "", Ty::TsTz, "z", "TO_TIMESTAMP_TZ reads back what TO_CHAR wrote in the same format"},
        {Mode::Row, "TZ_OFFSET(%Q)", "%q", "", Ty::Str, "", "the region keeps one offset all year"},
        {Mode::Row, "TZ_OFFSET(%O)", "%O", "", Ty::Str, "", "an offset is its own offset"},
        // an offset read from a text keeps its minutes
        {Mode::Row,
         "TO_CHAR(TO_TIMESTAMP_TZ('2000-06-15 10:20:30 ' || %O, 'YYYY-MM-DD HH24:MI:SS TZH:TZM'), 'TZH:TZM')",
         "%O", "", Ty::Str, "", "TO_TIMESTAMP_TZ keeps the offset's hours and minutes"},
        {Mode::Row,
         "SYS_EXTRACT_UTC(TO_TIMESTAMP_TZ('2000-06-15 10:20:30 ' || %O, 'YYYY-MM-DD HH24:MI:SS TZH:TZM'))",
         "SYS_EXTRACT_UTC(FROM_TZ(TIMESTAMP '2000-06-15 10:20:30', %O))", "", Ty::Ts, "",
         "TO_TIMESTAMP_TZ of an offset is the instant FROM_TZ gives"},
        {Mode::Row, "FROM_TZ(CAST(%0 AS TIMESTAMP), %Q) = FROM_TZ(CAST(%0 AS TIMESTAMP), %q)", "", "",
         Ty::Bool, "d", "the region keeps one offset all year"},
        {Mode::Row,
         "TO_CHAR((FROM_TZ(CAST(%0 AS TIMESTAMP), %Z) AT TIME ZONE 'UTC') AT TIME ZONE %Z, 'YYYY-MM-DD "
         "HH24:MI:SS.FF9')",
         "TO_CHAR(CAST(%0 AS TIMESTAMP), 'YYYY-MM-DD HH24:MI:SS.FF9')",
         "EXTRACT(MONTH FROM %0) NOT IN (3, 4, 9, 10, 11)", Ty::Str, "d",
         "a wall-clock time taken to UTC and back to its region is the same wall-clock time"},
        {Mode::Row, "CAST(CAST(%0 AS TIMESTAMP WITH LOCAL TIME ZONE) AS TIMESTAMP WITH TIME ZONE) = %0", "",
         "", Ty::Bool, "z", "WITH LOCAL TIME ZONE keeps the instant"},
        {Mode::Row, "NEW_TIME(%0, %A, %B)", "%0 + (%H) / 24", "", Ty::Date, "d",
         "NEW_TIME moves by the fixed offsets of the two North American zones it names"},
        {Mode::Row, "NEW_TIME(NEW_TIME(%0, %A, %B), %B, %A)", "%0", "", Ty::Date, "d",
         "NEW_TIME back again gives the time it started from"},
        // BINARY_DOUBLE and BINARY_FLOAT
        {Mode::Row, "CAST(TO_BINARY_DOUBLE(%0) AS NUMBER)", "%0",
         "ABS(%0) < 1E100 AND (%0 = 0 OR ABS(%0) > 1E-100)", Ty::Num, "n",
         "a BINARY_DOUBLE holds a number to 15 significant digits at least", "ABS(%0) * 1E-15"},
        {Mode::Row, "TO_BINARY_FLOAT(%0)", "%0", "ABS(%0) < 1E30 AND (%0 = 0 OR ABS(%0) > 1E-30)", Ty::Num,
         "n",
         "a BINARY_FLOAT holds a number to a relative 2^-24, shown in the shortest decimal that reads back "
         "as it "
         "(docs/ENGINE.md): within one unit of its last binary place",
         "ABS(%0) * 2E-7"},
        {Mode::Row, "TO_BINARY_DOUBLE(TO_CHAR(%0))", "TO_BINARY_DOUBLE(%0)", "ABS(%0) < 1E120", Ty::Num, "n",
         "a number and its text convert to the same nearest BINARY_DOUBLE"},
        {Mode::Row, "TO_BINARY_DOUBLE(TO_CHAR(TO_BINARY_DOUBLE(%0)))", "TO_BINARY_DOUBLE(%0)",
         "ABS(%0) < 1E120", Ty::Num, "n", "the text of a BINARY_DOUBLE reads back as the same value"},
        {Mode::Row, "CAST(%0 AS BINARY_DOUBLE)", "TO_BINARY_DOUBLE(%0)", "ABS(%0) < 1E120", Ty::Num, "n",
         "CAST AS BINARY_DOUBLE is TO_BINARY_DOUBLE"},
        {Mode::Row, "CAST(%0 AS BINARY_FLOAT)", "TO_BINARY_FLOAT(%0)", "ABS(%0) < 1E30", Ty::Num, "n",
         "CAST AS BINARY_FLOAT is TO_BINARY_FLOAT"},
        {Mode::Row, "TO_BINARY_DOUBLE(%0) + TO_BINARY_DOUBLE(%1)", "%0 + %1",
         "ABS(%0) < 1E100 AND ABS(%1) < 1E100", Ty::Num, "nn",
         "BINARY_DOUBLE addition is the sum to a relative 2^-52", "(ABS(%0) + ABS(%1)) * 1E-15"},
        {Mode::Row, "TO_BINARY_DOUBLE(%0) * TO_BINARY_DOUBLE(%1)", "%0 * %1",
         "ABS(%0) < 1E100 AND ABS(%1) < 1E100", Ty::Num, "nn",
         "BINARY_DOUBLE multiplication is the product to a relative 2^-51", "ABS(%0 * %1) * 1E-15"},
        {Mode::Row, "%0 + 0.5D", "%0 + 0.5", "ABS(%0) < 1E100", Ty::Num, "n",
         "a BINARY_DOUBLE literal computes as the double it writes", "(ABS(%0) + 1) * 1E-15"},
        {Mode::Row, "%0 * 2.5F", "%0 * 2.5", "ABS(%0) < 1E30", Ty::Num, "n",
         "a BINARY_FLOAT literal computes as the float it writes", "ABS(%0) * 1E-6"},
        {Mode::Row, "NANVL(TO_BINARY_DOUBLE(%0), 0)", "TO_BINARY_DOUBLE(%0)", "ABS(%0) < 1E120", Ty::Num, "n",
         "NANVL keeps a value that is a number"},
        // RAW
        {Mode::Row, "UTL_RAW.CAST_TO_VARCHAR2(UTL_RAW.CAST_TO_RAW(TO_CHAR(%0)))", "TO_CHAR(%0)", "", Ty::Str,
         "s", "CAST_TO_VARCHAR2 gives back the text whose bytes CAST_TO_RAW took"},
        {Mode::Row, "HEXTORAW(RAWTOHEX(UTL_RAW.CAST_TO_RAW(TO_CHAR(%0))))",
         "UTL_RAW.CAST_TO_RAW(TO_CHAR(%0))", "", Ty::Clob, "s", "HEXTORAW reads back RAWTOHEX's digits"},
        {Mode::Row, "HEXTORAW(LOWER(RAWTOHEX(UTL_RAW.CAST_TO_RAW(TO_CHAR(%0)))))",
         "UTL_RAW.CAST_TO_RAW(TO_CHAR(%0))", "", Ty::Clob, "s",
         "HEXTORAW takes small hexadecimal digits too"},
        {Mode::Row, "UTL_RAW.CAST_TO_RAW(TO_CHAR(%0)) || ''", "RAWTOHEX(UTL_RAW.CAST_TO_RAW(TO_CHAR(%0)))",
         "", Ty::Str, "s", "a RAW converts to text as RAWTOHEX"},
        {Mode::Row,
         "CASE WHEN UTL_RAW.CAST_TO_RAW(TO_CHAR(%0)) < UTL_RAW.CAST_TO_RAW(TO_CHAR(%1)) THEN 1 WHEN "
         "UTL_RAW.CAST_TO_RAW(TO_CHAR(%0)) = UTL_RAW.CAST_TO_RAW(TO_CHAR(%1)) THEN 0 ELSE 2 END",
         "CASE WHEN RAWTOHEX(UTL_RAW.CAST_TO_RAW(TO_CHAR(%0))) < RAWTOHEX(UTL_RAW.CAST_TO_RAW(TO_CHAR(%1))) "
         "THEN 1 "
         "WHEN RAWTOHEX(UTL_RAW.CAST_TO_RAW(TO_CHAR(%0))) = RAWTOHEX(UTL_RAW.CAST_TO_RAW(TO_CHAR(%1))) THEN "
         "0 "
         "ELSE 2 END",
         "", Ty::Num, "ss", "RAW values compare byte by byte, as their hexadecimal texts of one case do"},
        {Mode::Row, "LENGTH(RAWTOHEX(SYS_GUID())) = 32 AND SYS_GUID() <> SYS_GUID()", "", "", Ty::Bool, "",
         "SYS_GUID is 16 bytes, new at each call"},
        // NLS arguments of the conversions
        {Mode::Row, "TO_CHAR(%0, '9G999G999G990D99', 'NLS_NUMERIC_CHARACTERS='',.''')",
         "TRANSLATE(TO_CHAR(%0, '9G999G999G990D99', 'NLS_NUMERIC_CHARACTERS=''.,'''), ',.', '.,')",
         "ABS(%0) < 1E9", Ty::Str, "n", "swapping the decimal and group characters swaps them in the text"},
        {Mode::Row, "TO_NUMBER(TO_CHAR(%0, 'FM9G999G999G990D999', %N), 'FM9G999G999G990D999', %N)",
         "ROUND(%0, 3)", "ABS(%0) < 1E9", Ty::Num, "n",
         "TO_NUMBER reads back what TO_CHAR wrote with the same format and characters"},
        {Mode::Row, "TO_CHAR(%0, 'FML999990D00', 'NLS_CURRENCY=''EUR'' NLS_NUMERIC_CHARACTERS=''.,''')",
         "'EUR' || TO_CHAR(%0, 'FM999990D00', 'NLS_NUMERIC_CHARACTERS=''.,''')", "%0 >= 0 AND %0 < 1E6",
         Ty::Str, "n", "L writes the NLS_CURRENCY given"},
        {Mode::Row, "TO_DATE(TO_CHAR(%0, %F, %L), %F, %L)", "TRUNC(%0)", "", Ty::Date, "d",
         "TO_DATE reads back the names TO_CHAR wrote in the same language"},
        {Mode::Row, "TO_CHAR(%0, 'FMMonth', %L)", "%m", "", Ty::Str, "d",
         "the month's name in that language, as Oracle's locale data writes it"},
        {Mode::Row, "TO_CHAR(%0, 'FMDay', %L)", "%d", "", Ty::Str, "d",
         "the day's name in that language, as Oracle's locale data writes it"},
        {Mode::Row, "TO_CHAR(%0, 'MONTH DY', 'NLS_DATE_LANGUAGE=ENGLISH')",
         "TO_CHAR(%0, 'MONTH DY', 'NLS_DATE_LANGUAGE=AMERICAN')", "", Ty::Str, "d",
         "ENGLISH and AMERICAN share their names"},
        // regular expressions against the functions they stand for when the pattern is a plain text
        {Mode::Row, "REGEXP_INSTR(%0, %x)", "INSTR(%0, %x)", "", Ty::Num, "s",
         "a pattern of plain characters is found where INSTR finds the text"},
        {Mode::Row, "REGEXP_REPLACE(%0, %x, 'Z')", "REPLACE(%0, %x, 'Z')", "", Ty::Str, "s",
         "a pattern of plain characters is replaced where REPLACE replaces the text", "", true},
        {Mode::Row, "REGEXP_SUBSTR(%0, %x)", "CASE WHEN INSTR(%0, %x) > 0 THEN %x END", "", Ty::Str, "s",
         "a pattern of plain characters matches itself"},
        {Mode::Row, "CASE WHEN REGEXP_LIKE(%0, '^' || %x) THEN 1 ELSE 0 END",
         "CASE WHEN %0 LIKE %x || '%' THEN 1 ELSE 0 END", "", Ty::Num, "s", "^text is LIKE 'text%'"},
        {Mode::Row, "CASE WHEN REGEXP_LIKE(%0, %x, 'i') THEN 1 ELSE 0 END",
         "CASE WHEN INSTR(UPPER(%0), UPPER(%x)) > 0 THEN 1 ELSE 0 END", "", Ty::Num, "s",
         "'i' matches regardless of case"},
        // CASE, DECODE, NVL2, LNNVL, COALESCE
        {Mode::Row, "DECODE(%0, %1, 'eq', 'ne')",
         "CASE WHEN %0 = %1 OR (%0 IS NULL AND %1 IS NULL) THEN 'eq' ELSE 'ne' END", "", Ty::Str, "nn",
         "DECODE takes two NULLs as equal", "", true},
        {Mode::Row, "DECODE(%0, %1, 'eq', 'ne')",
         "CASE WHEN %0 = %1 OR (%0 IS NULL AND %1 IS NULL) THEN 'eq' ELSE 'ne' END", "", Ty::Str, "dd",
         "DECODE takes two NULLs as equal", "", true},
        {Mode::Row, "CASE WHEN LNNVL(%0 > %1) THEN 1 ELSE 0 END", "CASE WHEN %0 > %1 THEN 0 ELSE 1 END", "",
         Ty::Num, "nn", "LNNVL is true where its condition is false or unknown", "", true},
        {Mode::Row, "COALESCE(%0, %1, 0)", "NVL(%0, NVL(%1, 0))", "", Ty::Num, "nn",
         "COALESCE is nested NVLs", "", true},
        {Mode::Row, "NVL2(%0, %1, -1)", "CASE WHEN %0 IS NOT NULL THEN %1 ELSE -1 END", "", Ty::Num, "nn",
         "NVL2 is a CASE on its first argument", "", true},
        // the rarer single-row functions
        {Mode::Row, "SIN(%0) * SIN(%0) + COS(%0) * COS(%0)", "1", "ABS(%0) < 1E6", Ty::Num, "n",
         "sin^2 + cos^2 = 1", "1E-12"},
        {Mode::Row, "TAN(%0)", "SIN(%0) / COS(%0)", "ABS(%0) < 1E4 AND ABS(COS(%0)) > 1E-3", Ty::Num, "n",
         "tan = sin / cos", "1E-9 * (1 + ABS(SIN(%0) / COS(%0)))"},
        {Mode::Row, "ASIN(SIN(%0))", "%0", "ABS(%0) <= 1.5", Ty::Num, "n", "asin undoes sin on [-pi/2, pi/2]",
         "1E-12"},
        {Mode::Row, "ACOS(COS(%0))", "%0", "%0 BETWEEN 0.01 AND 3.1", Ty::Num, "n",
         "acos undoes cos on [0, pi]", "1E-9"},
        // far from zero too, where atan nears pi/2: atan x + atan 1/x = +-pi/2
        {Mode::Row, "ATAN(%0 * 1E7)", "SIGN(%0) * ACOS(-1) / 2 - ATAN(1 / (%0 * 1E7))",
         "%0 <> 0 AND ABS(%0) < 1E20", Ty::Num, "n",
         "atan x + atan 1/x is pi/2 for x > 0 and -pi/2 for x < 0", "1E-12"},
        {Mode::Row, "ATAN(%0 / %1)", "ATAN2(%0, %1)", "%1 > 0 AND ABS(%0 / %1) BETWEEN 1E5 AND 1E30", Ty::Num,
         "nn", "atan(y / x) = atan2(y, x) for x > 0, far from zero", "1E-12"},
        {Mode::Row, "ATAN2(%0, %1)", "ATAN(%0 / %1)", "%1 > 0 AND ABS(%0 / %1) < 1E30", Ty::Num, "nn",
         "atan2(y, x) = atan(y / x) for x > 0", "1E-12"},
        {Mode::Row, "ATAN2(%0, %1)", "ATAN(%0 / %1) + CASE WHEN %0 > 0 THEN ACOS(-1) ELSE -ACOS(-1) END",
         "%1 < 0 AND %0 <> 0 AND ABS(%0 / %1) < 1E30", Ty::Num, "nn",
         "atan2(y, x) = atan(y / x) +- pi for x < 0", "1E-12"},
        {Mode::Row, "COSH(%0) * COSH(%0) - SINH(%0) * SINH(%0)", "1", "ABS(%0) < 15", Ty::Num, "n",
         "cosh^2 - sinh^2 = 1", "1E-12 * COSH(%0) * COSH(%0)"},
        {Mode::Row, "TANH(%0)", "SINH(%0) / COSH(%0)", "ABS(%0) < 20", Ty::Num, "n", "tanh = sinh / cosh",
         "1E-12"},
        {Mode::Row, "LOG(%1, %0)", "LN(%0) / LN(%1)", "%0 > 0 AND %1 > 0 AND %1 <> 1 AND ABS(LN(%1)) > 1E-6",
         Ty::Num, "nn", "log_b(x) = ln(x) / ln(b)", "1E-9 * (1 + ABS(LN(%0) / LN(%1)))"},
        {Mode::Row, "EXP(%0 + %1)", "EXP(%0) * EXP(%1)", "ABS(%0) < 50 AND ABS(%1) < 50", Ty::Num, "nn",
         "e^(a+b) = e^a e^b", "1E-12 * EXP(%0 + %1)"},
        {Mode::Row, "WIDTH_BUCKET(%0, 0, %K * 10, %K)",
         "CASE WHEN %0 < 0 THEN 0 WHEN %0 >= %K * 10 THEN %K + 1 ELSE FLOOR(%0 / 10) + 1 END", "", Ty::Num,
         "n", "K buckets of width 10 from 0, with 0 below and K+1 from the top up"},
        {Mode::Row, "BITAND(%0, %1)", "BITAND(%1, %0)",
         "%0 = TRUNC(%0) AND %1 = TRUNC(%1) AND ABS(%0) < 1E15 AND ABS(%1) < 1E15", Ty::Num, "nn",
         "BITAND is symmetric"},
        {Mode::Row, "BITAND(%0, POWER(2, %K) - 1)", "MOD(%0, POWER(2, %K))",
         "%0 = TRUNC(%0) AND %0 BETWEEN 0 AND 1E15", Ty::Num, "n",
         "the low K bits of a whole number are its remainder by 2^K"},
        {Mode::Row, "BITAND(%0, %1) + BITAND(%0, -1 - %1)", "%0",
         "%0 = TRUNC(%0) AND %1 = TRUNC(%1) AND %0 BETWEEN 0 AND 1E15 AND ABS(%1) < 1E15", Ty::Num, "nn",
         "a number's bits are those under a mask and those under its complement (two's complement)"},
        {Mode::Row, "BIN_TO_NUM(MOD(ABS(TRUNC(%0)), 2), MOD(ABS(TRUNC(%1)), 2), 1, 0)",
         "8 * MOD(ABS(TRUNC(%0)), 2) + 4 * MOD(ABS(TRUNC(%1)), 2) + 2", "ABS(%0) < 1E15 AND ABS(%1) < 1E15",
         Ty::Num, "nn", "BIN_TO_NUM reads its bits from the most significant"},
        {Mode::Row, "SOUNDEX(UPPER(%0))", "SOUNDEX(LOWER(%0))", "", Ty::Str, "s", "SOUNDEX ignores case"},
        {Mode::Row, "LENGTH(SOUNDEX(%0)) || SUBSTR(SOUNDEX(%0), 1, 1)", "'4' || UPPER(SUBSTR(%0, 1, 1))",
         "REGEXP_LIKE(%0, '^[A-Za-z]')", Ty::Str, "s",
         "SOUNDEX is four characters and keeps the first letter, upper case"},
        {Mode::Row, "UNISTR(ASCIISTR(%0))", "%0", "", Ty::Str, "s", "UNISTR undoes ASCIISTR", "", true},
        {Mode::Row, "TO_SINGLE_BYTE(TO_MULTI_BYTE(%0))", "%0", "%0 = ASCIISTR(%0)", Ty::Str, "s",
         "TO_SINGLE_BYTE undoes TO_MULTI_BYTE on ASCII text"},
        {Mode::Row, "LENGTH(TO_MULTI_BYTE(%0))", "LENGTH(%0)", "", Ty::Num, "s",
         "TO_MULTI_BYTE changes characters one for one"},
        {Mode::Row, "COMPOSE(DECOMPOSE(%0))", "COMPOSE(%0)", "", Ty::Str, "s",
         "composing the decomposed form gives the composed form"},
        {Mode::Row, "UID", "(SELECT USER_ID FROM USER_USERS)", "", Ty::Num, "",
         "UID is the number of the session's user, as USER_USERS shows it"},
        {Mode::Row, "NCHR(%K + 64)", "UNISTR('\\00' || TO_CHAR(%K + 64, 'FMXX'))", "", Ty::Str, "",
         "NCHR(n) is the character of code point n"},
        {Mode::Row, "ASCII(CHR(MOD(ABS(TRUNC(%0)), 95) + 32))", "MOD(ABS(TRUNC(%0)), 95) + 32",
         "ABS(%0) < 1E15", Ty::Num, "n", "ASCII undoes CHR"},
        {Mode::Row, "VSIZE(TO_CHAR(%0))", "LENGTHB(TO_CHAR(%0))", "", Ty::Num, "s",
         "a VARCHAR2 is as many bytes as LENGTHB counts"},
        // byte forms, LOB forms and the session's clock and zone
        {Mode::Row, "SUBSTRB(%0, 1, LENGTHB(SUBSTR(%0, 1, %K)))", "SUBSTR(%0, 1, %K)", "", Ty::Str, "s",
         "the bytes of the first K characters are those characters"},
        {Mode::Row, "INSTRB(%0, %x)",
         "CASE WHEN INSTR(%0, %x) > 0 THEN NVL(LENGTHB(SUBSTR(%0, 1, INSTR(%0, %x) - 1)), 0) + 1 ELSE 0 END",
         "", Ty::Num, "s", "INSTRB counts the bytes before the text INSTR finds"},
        {Mode::Row, "TO_CHAR(RPAD(TO_CLOB(%0), %K * 3, '*'))", "RPAD(%0, %K * 3, '*')", "", Ty::Str, "s",
         "RPAD of a CLOB is RPAD of its text"},
        {Mode::Row, "TO_CHAR(LPAD(TO_CLOB(%0), %K * 3, '-'))", "LPAD(%0, %K * 3, '-')", "", Ty::Str, "s",
         "LPAD of a CLOB is LPAD of its text"},
        {Mode::Row, "TO_CHAR(REPLACE(TO_CLOB(%0), %x, 'Z'))", "REPLACE(%0, %x, 'Z')", "", Ty::Str, "s",
         "REPLACE of a CLOB is REPLACE of its text"},
        {Mode::Row, "TO_CHAR(TRANSLATE(TO_CLOB(%0), 'ab ', 'ba_'))", "TRANSLATE(%0, 'ab ', 'ba_')", "",
         Ty::Str, "s", "TRANSLATE of a CLOB is TRANSLATE of its text"},
        {Mode::Row, "TO_CHAR(REGEXP_REPLACE(TO_CLOB(%0), '[a-c]', '#'))", "REGEXP_REPLACE(%0, '[a-c]', '#')",
         "", Ty::Str, "s", "REGEXP_REPLACE of a CLOB is REGEXP_REPLACE of its text"},
        {Mode::Row, "(SELECT VALUE FROM NLS_SESSION_PARAMETERS WHERE PARAMETER = 'NLS_DATE_FORMAT')",
         "'YYYY-MM-DD HH24:MI:SS'", "", Ty::Str, "", "the tester's sessions set that format"},
        {Mode::Row, "ABS(SYSDATE - CAST(SYSTIMESTAMP AS DATE)) * 86400 < 2", "", "", Ty::Bool, "",
         "SYSDATE and SYSTIMESTAMP read one clock"},
        {Mode::Row,
         "SESSIONTIMEZONE || ' ' || TZ_OFFSET(SESSIONTIMEZONE) || ' ' || TO_CHAR(CURRENT_TIMESTAMP, "
         "'TZH:TZM') || ' ' || TO_CHAR(%0 AT LOCAL, 'TZH:TZM')",
         "%O || ' ' || %O || ' ' || %O || ' ' || %O", "", Ty::Str, "z",
         "the session's zone is the one ALTER SESSION SET TIME_ZONE set", "", false, 'z'},
        {Mode::Row,
         "ABS(CURRENT_DATE - CAST(SYS_EXTRACT_UTC(SYSTIMESTAMP) AS DATE) - %M / 1440) * 86400 < 2 AND "
         "ABS(CAST(LOCALTIMESTAMP AS DATE) - CURRENT_DATE) * 86400 < 2 AND "
         "ABS(CAST(SYS_EXTRACT_UTC(CURRENT_TIMESTAMP) "
         "AS DATE) - CAST(SYS_EXTRACT_UTC(SYSTIMESTAMP) AS DATE)) * 86400 < 2",
         "", "", Ty::Bool, "",
         "CURRENT_DATE, LOCALTIMESTAMP and CURRENT_TIMESTAMP are the clock's UTC time in the "
         "session's zone",
         "", false, 'z'},
        {Mode::Row, "CAST(CAST(%0 AS TIMESTAMP WITH LOCAL TIME ZONE) AS TIMESTAMP)",
         "SYS_EXTRACT_UTC(%0) + NUMTODSINTERVAL(%M, 'MINUTE')", "", Ty::Ts, "z",
         "WITH LOCAL TIME ZONE shows the instant in the session's zone", "", false, 'z'},
        {Mode::Row, "SYS_EXTRACT_UTC(CAST(%0 AS TIMESTAMP WITH TIME ZONE))",
         "%0 - NUMTODSINTERVAL(%M, 'MINUTE')", "", Ty::Ts, "t",
         "a TIMESTAMP without a zone is taken in the session's zone", "", false, 'z'},
        {Mode::Row, "FROM_TZ(CAST(%0 AS TIMESTAMP), SESSIONTIMEZONE) = FROM_TZ(CAST(%0 AS TIMESTAMP), %O)",
         "", "", Ty::Bool, "d", "SESSIONTIMEZONE names the session's zone", "", false, 'z'},
        // number format models against the same number written another way
        {Mode::Row, "TO_CHAR(%0, 'FMS9999990')",
         "CASE WHEN %0 < 0 THEN '-' ELSE '+' END || TO_CHAR(ABS(%0), 'FM9999990')",
         "%0 = TRUNC(%0) AND ABS(%0) < 1E7", Ty::Str, "n", "S writes the sign, + or -"},
        {Mode::Row, "TO_CHAR(%0, 'FM9999990S')",
         "TO_CHAR(ABS(%0), 'FM9999990') || CASE WHEN %0 < 0 THEN '-' ELSE '+' END",
         "%0 = TRUNC(%0) AND ABS(%0) < 1E7", Ty::Str, "n", "a trailing S writes the sign after the digits"},
        {Mode::Row, "TO_CHAR(%0, 'FM9999990MI')",
         "TO_CHAR(ABS(%0), 'FM9999990') || CASE WHEN %0 < 0 THEN '-' END", "%0 = TRUNC(%0) AND ABS(%0) < 1E7",
         Ty::Str, "n", "MI writes a trailing minus for a negative number"},
        {Mode::Row, "TO_CHAR(%0, 'FM9999990PR')",
         "CASE WHEN %0 < 0 THEN '<' || TO_CHAR(-%0, 'FM9999990') || '>' ELSE TO_CHAR(%0, 'FM9999990') END",
         "%0 = TRUNC(%0) AND ABS(%0) < 1E7", Ty::Str, "n", "PR writes a negative number in angle brackets"},
        {Mode::Row, "TO_CHAR(%0, 'FM$9999990.00')",
         "CASE WHEN %0 < 0 THEN '-' END || '$' || TO_CHAR(ABS(%0), 'FM9999990.00')",
         "ABS(%0) < 1E7 AND ROUND(%0, 2) <> 0", Ty::Str, "n", "$ writes a dollar sign after the minus"},
        {Mode::Row, "TO_CHAR(%0, 'FM99999990V99')", "TO_CHAR(ROUND(%0 * 100), 'FM9999999000')",
         "ABS(%0) < 1E6", Ty::Str, "n",
         "V99 writes the number times 100, rounded, with the two digits after V always"},
        {Mode::Row, "TO_CHAR(%0, 'FM999,999,990.00')",
         "TO_CHAR(%0, 'FM999G999G990D00', 'NLS_NUMERIC_CHARACTERS=''.,''')", "ABS(%0) < 1E9", Ty::Str, "n",
         "the literal , and . are G and D with those characters"},
        {Mode::Row, "TO_CHAR(%0, '999')", "'####'", "ABS(ROUND(%0)) >= 1000", Ty::Str, "n",
         "a number too wide for its format is as many #s as the format is wide, with the sign's place"},
        {Mode::Row, "TO_CHAR(%0, 'TM9')", "TO_CHAR(%0)", "ABS(%0) < 1E60 AND (%0 = 0 OR ABS(%0) > 1E-60)",
         Ty::Str, "n", "TM9 is the text TO_CHAR gives without a format"},
        {Mode::Row, "TO_NUMBER(TO_CHAR(%0, 'TME'))", "%0", "", Ty::Num, "n",
         "TME writes the number in scientific notation (to 38 digits at least)", "ABS(%0) * 1E-37"},
        {Mode::Row, "TO_NUMBER(TO_CHAR(%0, '9.9999EEEE'))", "%0",
         "ABS(%0) < 1E100 AND (%0 = 0 OR ABS(%0) > 1E-100)", Ty::Num, "n",
         "EEEE keeps five significant digits", "ABS(%0) * 1E-4"},
        {Mode::Row, "TO_NUMBER(TO_CHAR(%0, %V), %V)", "ROUND(%0, 2)", "ABS(%0) < 1E7", Ty::Num, "n",
         "TO_NUMBER reads back what TO_CHAR wrote with the same format"},
        {Mode::Row, "TO_CHAR(%0, 'FM0XXXXXXX')", "LPAD(TO_CHAR(%0, 'FMXXXXXXXX'), 8, '0')",
         "%0 = TRUNC(%0) AND %0 BETWEEN 0 AND 4294967295", Ty::Str, "n",
         "0 before X pads the hexadecimal digits with zeros"},
        // calls nested deeper than SQLite's parser takes, and their shallow form
        {Mode::Row,
         "UPPER(LOWER(UPPER(LOWER(UPPER(LOWER(UPPER(LOWER(UPPER(LOWER(UPPER(LOWER(UPPER(LOWER(UPPER(LOWER("
         "UPPER(LOWER("
         "UPPER(%0)))))))))))))))))))",
         "UPPER(%0)", "", Ty::Str, "s", "UPPER(LOWER(x)) is UPPER(x), however deep"},
        {Mode::Row,
         "ABS(ABS(ABS(ABS(ABS(ABS(ABS(ABS(ABS(ABS(ABS(ABS(ABS(ABS(ABS(ABS(ABS(ABS(ABS(ABS(-%0))))))))))))))))"
         "))))",
         "ABS(%0)", "", Ty::Num, "n", "ABS of ABS is ABS, however deep"},
        // interval precisions and zone names
        {Mode::Row,
         "CAST(NUMTODSINTERVAL(%0, 'SECOND') AS INTERVAL DAY(9) TO SECOND(2)) = NUMTODSINTERVAL(ROUND(%0, "
         "2), 'SECOND')",
         "", "ABS(%0) < 1E9 AND %0 = ROUND(%0, 9) AND ABS(%0 * 100 - TRUNC(%0 * 100)) <> 0.5", Ty::Bool, "n",
         "a shorter second's fraction rounds the interval"},
        {Mode::Row,
         "CAST(NUMTOYMINTERVAL(%0, 'MONTH') AS INTERVAL YEAR(4) TO MONTH) = NUMTOYMINTERVAL(%0, 'MONTH')", "",
         "%0 = TRUNC(%0) AND ABS(%0) < 100000", Ty::Bool, "n", "a wider precision keeps the interval"},
        {Mode::Row, "TO_CHAR(FROM_TZ(CAST(%0 AS TIMESTAMP), %Z), 'TZR TZD')",
         "UPPER(%Z) || ' ' || CASE WHEN EXTRACT(MONTH FROM %0) IN (12, 1, 2) THEN %X ELSE %J END",
         "EXTRACT(MONTH FROM %0) IN (12, 1, 2, 6, 7, 8)", Ty::Str, "d",
         "TZR names the region, TZD its abbreviation for the time of year"},
        // date and timestamp texts read back through more of the format elements
        {Mode::Row, "TO_DATE(TO_CHAR(%0, 'YYYYMMDD HH12MISS AM'), 'YYYYMMDD HH12MISS AM')", "%0", "",
         Ty::Date, "d", "TO_DATE reads back what TO_CHAR wrote in the same format"},
        {Mode::Row, "TO_DATE(TO_CHAR(%0, 'FXYYYY-MM-DD'), 'FXYYYY-MM-DD')", "TRUNC(%0)", "", Ty::Date, "d",
         "TO_DATE reads back what TO_CHAR wrote in the same exact format"},
        {Mode::Row, "TO_DATE(TO_CHAR(%0, 'YYYY DDD SSSSS'), 'YYYY DDD SSSSS')", "%0", "", Ty::Date, "d",
         "a year, its day and the day's seconds are the date and time"},
        {Mode::Row, "TO_DATE(TO_CHAR(%0, 'Y,YYY/MM/DD'), 'Y,YYY/MM/DD')", "TRUNC(%0)", "", Ty::Date, "d",
         "Y,YYY reads back the year with its comma"},
        {Mode::Row, "TO_DATE(TO_CHAR(%0, 'MM/DD/YYYY HH:MI A.M.'), 'MM/DD/YYYY HH:MI A.M.')",
         "TRUNC(%0, 'MI')", "", Ty::Date, "d",
         "a 12-hour time with its meridian reads back as the 24-hour time"},
        {Mode::Row, "TO_DATE(TO_CHAR(%0, 'fmDAY, DD MONTH YYYY'), 'DAY, DD MONTH YYYY')", "TRUNC(%0)", "",
         Ty::Date, "d", "a day's name that matches its date is read past"},
        {Mode::Row, "TO_DATE(LOWER(TO_CHAR(%0, 'DD-MON-YYYY')), 'DD-MON-YYYY')", "TRUNC(%0)", "", Ty::Date,
         "d", "month names are read regardless of case"},
        {Mode::Row, "TO_DATE(TO_CHAR(%0, 'YYYY/MM/DD HH24.MI.SS'), 'YYYY-MM-DD HH24:MI:SS')", "%0", "",
         Ty::Date, "d", "without FX, other punctuation in the text than in the format is accepted"},
        {Mode::Row, "TO_TIMESTAMP(TO_CHAR(%0, 'YYYY-MM-DD HH24:MI:SS.FF'), 'YYYY-MM-DD HH24:MI:SS.FF')", "%0",
         "", Ty::Ts, "t", "TO_TIMESTAMP reads back every fractional digit TO_CHAR wrote"},
        {Mode::Row, "TO_TIMESTAMP(TO_CHAR(%0, 'DD-MON-RR HH.MI.SSXFF AM'), 'DD-MON-RR HH.MI.SSXFF AM')", "%0",
         "EXTRACT(YEAR FROM %0) BETWEEN 1950 AND 2049", Ty::Ts, "t",
         "TO_TIMESTAMP reads back the default-style text with X as the radix"},
        {Mode::Row,
         "TO_TIMESTAMP_TZ(TO_CHAR(%0, 'YYYY-MM-DD HH24:MI:SS.FF TZR'), 'YYYY-MM-DD HH24:MI:SS.FF TZR') = %0",
         "", "", Ty::Bool, "z", "TO_TIMESTAMP_TZ reads back the zone TZR wrote"},
        {Mode::Row,
         "TO_CHAR(TO_TIMESTAMP_TZ(TO_CHAR(CAST(%0 AS TIMESTAMP), 'YYYY-MM-DD HH24:MI:SS') || ' ' || %Z, "
         "'YYYY-MM-DD HH24:MI:SS TZR'), 'TZH:TZM')",
         "TO_CHAR(FROM_TZ(CAST(%0 AS TIMESTAMP), %Z), 'TZH:TZM')", "", Ty::Str, "d",
         "a region read from a text has the offset FROM_TZ gives it"},
        // regular expressions' match parameters
        {Mode::Row, "REGEXP_COUNT(%0 || CHR(10) || %0, '^' || %x, 1, 'm')",
         "2 * CASE WHEN %0 LIKE %x || '%' THEN 1 ELSE 0 END", "INSTR(%0, CHR(10)) = 0", Ty::Num, "s",
         "under 'm', ^ matches at the start of each line"},
        {Mode::Row, "REGEXP_COUNT(%0, 'a b', 1, 'x')", "REGEXP_COUNT(%0, 'ab')", "", Ty::Num, "s",
         "under 'x', blanks in the pattern are ignored"},
        {Mode::Row, "REGEXP_INSTR(%0 || CHR(10) || 'q', '.q', 1, 1, 0, 'n')", "LENGTH(%0) + 1", "", Ty::Num,
         "s", "under 'n', . matches a line break"},
        {Mode::Row,
         "EXTRACT(YEAR FROM %0) || '-' || EXTRACT(MONTH FROM %0) || '-' || EXTRACT(DAY FROM %0) || ' ' || "
         "EXTRACT(MINUTE FROM %0) || ' ' || EXTRACT(SECOND FROM %0)",
         "EXTRACT(YEAR FROM SYS_EXTRACT_UTC(%0)) || '-' || EXTRACT(MONTH FROM SYS_EXTRACT_UTC(%0)) || '-' || "
         "EXTRACT(DAY FROM SYS_EXTRACT_UTC(%0)) || ' ' || EXTRACT(MINUTE FROM SYS_EXTRACT_UTC(%0)) || ' ' || "
         "EXTRACT(SECOND FROM SYS_EXTRACT_UTC(%0))",
         "", Ty::Str, "z", "EXTRACT of a zoned value's fields gives them in UTC"},
        {Mode::Row,
         "EXTRACT(TIMEZONE_REGION FROM FROM_TZ(CAST(%0 AS TIMESTAMP), %Z)) || ' ' || EXTRACT(TIMEZONE_ABBR "
         "FROM "
         "FROM_TZ(CAST(%0 AS TIMESTAMP), %Z))",
         "UPPER(%Z) || ' ' || CASE WHEN EXTRACT(MONTH FROM %0) IN (12, 1, 2) THEN %X ELSE %J END",
         "EXTRACT(MONTH FROM %0) IN (12, 1, 2, 6, 7, 8)", Ty::Str, "d",
         "TIMEZONE_REGION is the region, TIMEZONE_ABBR its abbreviation for the time of year"},
        {Mode::Row, "SUBSTRB(TO_NCHAR(%0), 1, LENGTHB(SUBSTR(TO_NCHAR(%0), 1, %K)))",
         "SUBSTR(TO_NCHAR(%0), 1, %K)", "", Ty::Str, "s",
         "the bytes of the first K national characters are those characters"},
        {Mode::Row, "INSTRB(TO_NCHAR(%0), %x)",
         "CASE WHEN INSTR(TO_NCHAR(%0), %x) > 0 THEN NVL(LENGTHB(SUBSTR(TO_NCHAR(%0), 1, INSTR(TO_NCHAR(%0), "
         "%x) - "
         "1)), 0) + 1 ELSE 0 END",
         "", Ty::Num, "s", "INSTRB counts the bytes (two a character) before the text INSTR finds"},
        {Mode::Row, "INSTRB(%0, %x, -1)",
         "CASE WHEN INSTR(%0, %x, -1) > 0 THEN NVL(LENGTHB(SUBSTR(%0, 1, INSTR(%0, %x, -1) - 1)), 0) + 1 "
         "ELSE 0 END",
         "", Ty::Num, "s", "INSTRB from the end counts the bytes before the last occurrence INSTR finds"},
        // calls the documentation refuses, and the error each answers
        {Mode::Error, "CASE WHEN REGEXP_LIKE('a', '(a') THEN 1 END", "12725", "", Ty::Num, "",
         "a parenthesis without its match is ORA-12725"},
        {Mode::Error, "CASE WHEN REGEXP_LIKE('a', '[a') THEN 1 END", "12726", "", Ty::Num, "",
         "a bracket without its match is ORA-12726"},
        {Mode::Error, "REGEXP_SUBSTR('aa', '(a)\\2')", "12727", "", Ty::Str, "",
         "a back reference past the groups is ORA-12727"},
        {Mode::Error, "REGEXP_COUNT('a', '[b-a]')", "12728", "", Ty::Num, "",
         "a range from high to low is ORA-12728"},
        {Mode::Error, "REGEXP_COUNT('a', '[[:foo:]]')", "12729", "", Ty::Num, "",
         "an unknown character class is ORA-12729"},
        {Mode::Error, "REGEXP_SUBSTR('abc', 'b', 0)", "1428", "", Ty::Str, "",
         "a position of 0 is ORA-01428"},
        {Mode::Error, "REGEXP_INSTR('abc', 'b', 1, 0)", "1428", "", Ty::Num, "",
         "an occurrence of 0 is ORA-01428"},
        {Mode::Error, "REGEXP_COUNT('abc', 'b', 1, 'z')", "1760", "", Ty::Num, "",
         "an unknown match parameter is ORA-01760"},
        {Mode::Error, "TO_DATE('2020-13-01', 'YYYY-MM-DD')", "1843", "", Ty::Date, "",
         "month 13 is ORA-01843"},
        {Mode::Error, "TO_DATE('2021-02-29', 'YYYY-MM-DD')", "1839", "", Ty::Date, "",
         "29 February of a common year is ORA-01839"},
        {Mode::Error, "TO_DATE('32-01-2020', 'DD-MM-YYYY')", "1847", "", Ty::Date, "", "day 32 is ORA-01847"},
        {Mode::Error, "TO_DATE('2020-01-01 25', 'YYYY-MM-DD HH24')", "1850", "", Ty::Date, "",
         "hour 25 is ORA-01850"},
        {Mode::Error, "TO_DATE('2020-01-01 10:60', 'YYYY-MM-DD HH24:MI')", "1851", "", Ty::Date, "",
         "minute 60 is ORA-01851"},
        {Mode::Error, "TO_DATE('2020-01-01 10:10:60', 'YYYY-MM-DD HH24:MI:SS')", "1852", "", Ty::Date, "",
         "second 60 is ORA-01852"},
        {Mode::Error, "TO_DATE('01-JAN-2020 10', 'DD-MON-YYYY')", "1830", "", Ty::Date, "",
         "text left over after the format is ORA-01830"},
        {Mode::Error, "TO_NUMBER('12a')", "1722", "", Ty::Num, "", "a text that is no number is ORA-01722"},
        {Mode::Error, "TO_CHAR(DATE '2020-01-01', 'DD', 'NLS_DATE_LANGUAGE=KLINGON')", "12702", "", Ty::Str,
         "", "an unknown language in an NLS argument is ORA-12702"},
        {Mode::Error, "TO_CHAR(1, '9', 'NLS_FOO=1')", "12702", "", Ty::Str, "",
         "an unknown parameter in an NLS argument is ORA-12702"},
        {Mode::Error, "FROM_TZ(TIMESTAMP '2020-01-01 00:00:00', 'Mars/Olympus')", "1882", "", Ty::Ts, "",
         "an unknown region is ORA-01882"},
        {Mode::Error, "SQRT(-1)", "1428", "", Ty::Num, "", "the root of a negative number is ORA-01428"},
        {Mode::Error, "LN(0)", "1428", "", Ty::Num, "", "the logarithm of 0 is ORA-01428"},
        {Mode::Error, "ASIN(2)", "1428", "", Ty::Num, "", "ASIN past 1 is ORA-01428"},
        {Mode::Error, "POWER(-8, 1 / 3)", "1428", "", Ty::Num, "",
         "a negative number to a fractional power is ORA-01428"},
        {Mode::Error, "NEXT_DAY(DATE '2020-01-01', 'FOO')", "1846", "", Ty::Date, "",
         "an unknown day name is ORA-01846"},
        {Mode::Error, "UNISTR('\\zz')", "30186", "", Ty::Str, "",
         "a backslash not followed by four hexadecimal digits is ORA-30186"},
        {Mode::Error, "HEXTORAW('XYZ')", "1465", "", Ty::Str, "",
         "a text that is no hexadecimal is ORA-01465"},
        {Mode::Error, "TO_DSINTERVAL('abc')", "1867", "", Ty::Str, "",
         "a text that is no interval is ORA-01867"},
        {Mode::Error, "CAST(12345 AS NUMBER(3))", "1438", "", Ty::Num, "",
         "a value wider than the precision is ORA-01438"},
        {Mode::Error,
         "(SELECT LISTAGG(RPAD('a', 3000, 'a'), ',') WITHIN GROUP (ORDER BY 1) FROM (SELECT 1 FROM DUAL "
         "CONNECT BY "
         "LEVEL <= 2))",
         "1489", "", Ty::Str, "", "a LISTAGG past 4000 bytes is ORA-01489"},
        // a concatenation at VARCHAR2's bound of 4000 bytes and one byte past it
        {Mode::Error, "RPAD('a', 2000, 'b') || RPAD('c', 2001, 'd')", "1489", "", Ty::Str, "",
         "a concatenation past 4000 bytes is ORA-01489"},
        {Mode::Error, "CONCAT(RPAD('a', 4000, 'b'), 'c')", "1489", "", Ty::Str, "",
         "CONCAT past 4000 bytes is ORA-01489"},
        {Mode::Row, "LENGTHB(RPAD('a', 1999, 'b') || RPAD('c', 2001, 'd'))", "4000", "", Ty::Num, "",
         "a concatenation of exactly 4000 bytes is whole"},
        {Mode::Row, "LENGTH(%0 || RPAD('x', 4000 - NVL(LENGTHB(%0), 0), 'y'))",
         "4000 - NVL(LENGTHB(%0), 0) + NVL(LENGTH(%0), 0)", "NVL(LENGTHB(%0), 0) < 4000", Ty::Num, "s",
         "a column's text filled up to 4000 bytes is whole"},
        {Mode::Error, "NUMTODSINTERVAL(1E12, 'DAY')", "1873", "", Ty::Str, "",
         "an interval past its leading precision is ORA-01873"},
        // escapes of UNISTR and ASCIISTR
        {Mode::Row, "UNISTR(REPLACE(%0, '\\', '\\\\'))", "%0", "", Ty::Str, "s",
         "UNISTR reads a doubled backslash as one"},
        {Mode::Row, "ASCIISTR('日本a\\b')", "'\\65E5\\672Ca\\005Cb'", "", Ty::Str, "",
         "ASCIISTR writes other characters, the backslash among them, as \\ and four hexadecimal digits"},
        // the territory's and the date language's defaults
        {Mode::Row, "TO_CHAR(%0, 'FM999990D00')",
         "TRANSLATE(TO_CHAR(%0, 'FM999990D00', 'NLS_NUMERIC_CHARACTERS=''.,'''), '.', %P)", "ABS(%0) < 1E6",
         Ty::Str, "n", "D writes the territory's decimal character", "", false, 't'},
        {Mode::Row, "TO_CHAR(%0, 'FML999990D00')", "%C || TO_CHAR(%0, 'FM999990D00')", "%0 >= 0 AND %0 < 1E6",
         Ty::Str, "n", "L writes the territory's currency", "", false, 't'},
        {Mode::Row, "TO_NUMBER(TO_CHAR(%0, 'FM999G999G990D00'), 'FM999G999G990D00')", "ROUND(%0, 2)",
         "ABS(%0) < 1E9", Ty::Num, "n",
         "TO_NUMBER reads back what TO_CHAR wrote with the territory's characters", "", false, 't'},
        {Mode::Row, "TO_NUMBER(TO_CHAR(%0, 'D'))", "MOD(TRUNC(%0) - TRUNC(%0, 'IW') + %w, 7) + 1", "",
         Ty::Num, "d",
         "D counts the days from the territory's first day of the week (Sunday in AMERICA and JAPAN, Monday "
         "elsewhere)",
         "", false, 't'},
        {Mode::Row, "TRUNC(%0, 'D')", "TRUNC(%0) - MOD(TRUNC(%0) - TRUNC(%0, 'IW') + %w, 7)", "", Ty::Date,
         "d", "TRUNC(d, 'D') is the territory's first day of d's week", "", false, 't'},
        {Mode::Row,
         "TO_CHAR(%0) || ' ' || (SELECT VALUE FROM NLS_SESSION_PARAMETERS WHERE PARAMETER = "
         "'NLS_TERRITORY')",
         "TO_CHAR(%0, %G) || ' ' || %Y", "", Ty::Str, "d",
         "a date converts to text in the territory's NLS_DATE_FORMAT", "", false, 't'},
        {Mode::Row,
         "(SELECT VALUE FROM NLS_SESSION_PARAMETERS WHERE PARAMETER = 'NLS_NUMERIC_CHARACTERS') || ' ' || "
         "(SELECT "
         "VALUE FROM NLS_SESSION_PARAMETERS WHERE PARAMETER = 'NLS_CURRENCY') || ' ' || (SELECT VALUE FROM "
         "NLS_SESSION_PARAMETERS WHERE PARAMETER = 'NLS_ISO_CURRENCY') || ' ' || (SELECT VALUE FROM "
         "NLS_SESSION_PARAMETERS WHERE PARAMETER = 'NLS_DATE_FORMAT')",
         "%E || ' ' || %C || ' ' || %Y || ' ' || %G", "", Ty::Str, "",
         "a territory sets its numeric characters, currency, ISO currency and date format", "", false, 't'},
        {Mode::Row, "TO_CHAR(%0, 'FMMonth') || ' ' || TO_CHAR(%0, 'FMDay')", "%m || ' ' || %d", "", Ty::Str,
         "d", "the session's date language names the months and days", "", false, 'l'},
        {Mode::Row, "TO_DATE(TO_CHAR(%0, %F), %F)", "TRUNC(%0)", "", Ty::Date, "d",
         "TO_DATE reads back the names TO_CHAR wrote in the session's date language", "", false, 'l'},
        // aggregates over a table's rows, each group against the same aggregates written out
        {Mode::Group, "VARIANCE(%0)",
         "CASE WHEN COUNT(%0) > 1 THEN (SUM(%0 * %0) - SUM(%0) * SUM(%0) / COUNT(%0)) / (COUNT(%0) - 1) WHEN "
         "COUNT(%0) = 1 THEN 0 END",
         "ABS(%0) < 1E30", Ty::Num, "n", "the sample variance, 0 for one row, NULL for none",
         "1E-9 * (1 + NVL(SUM(%0 * %0), 0))"},
        {Mode::Group, "VAR_POP(%0)", "AVG(%0 * %0) - AVG(%0) * AVG(%0)", "ABS(%0) < 1E30", Ty::Num, "n",
         "the population variance is the mean square less the squared mean",
         "1E-9 * (1 + NVL(SUM(%0 * %0), 0))"},
        {Mode::Group, "VAR_SAMP(%0)", "CASE WHEN COUNT(%0) > 1 THEN VARIANCE(%0) END", "ABS(%0) < 1E30",
         Ty::Num, "n", "VAR_SAMP is VARIANCE but NULL for one row", "1E-9 * (1 + NVL(SUM(%0 * %0), 0))"},
        {Mode::Group, "STDDEV(%0)", "SQRT(VARIANCE(%0))", "ABS(%0) < 1E30", Ty::Num, "n",
         "STDDEV is the root of VARIANCE", "1E-9 * (1 + NVL(SQRT(VARIANCE(%0)), 0))"},
        {Mode::Group, "STDDEV_POP(%0)", "SQRT(VAR_POP(%0))", "ABS(%0) < 1E30", Ty::Num, "n",
         "STDDEV_POP is the root of VAR_POP", "1E-9 * (1 + NVL(SQRT(VAR_POP(%0)), 0))"},
        {Mode::Group, "STDDEV_SAMP(%0)", "SQRT(VAR_SAMP(%0))", "ABS(%0) < 1E30", Ty::Num, "n",
         "STDDEV_SAMP is the root of VAR_SAMP", "1E-9 * (1 + NVL(SQRT(VAR_SAMP(%0)), 0))"},
        {Mode::Group, "AVG(%0)", "SUM(%0) / COUNT(%0)", "", Ty::Num, "n", "AVG is SUM / COUNT",
         "1E-30 * (1 + ABS(SUM(%0) / COUNT(%0)))"},
        {Mode::Group, "MEDIAN(%0)", "PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY %0)", "", Ty::Num, "n",
         "MEDIAN is PERCENTILE_CONT(0.5)"},
        {Mode::Group,
         "PERCENTILE_DISC(0) WITHIN GROUP (ORDER BY %0) || '/' || PERCENTILE_DISC(1) WITHIN GROUP (ORDER BY "
         "%0)",
         "MIN(%0) || '/' || MAX(%0)", "", Ty::Str, "n",
         "PERCENTILE_DISC(0) is the least value, (1) the greatest"},
        {Mode::Group,
         "NVL(LENGTH(LISTAGG(%0, '~') WITHIN GROUP (ORDER BY %0)) - NVL(LENGTH(REPLACE(LISTAGG(%0, '~') "
         "WITHIN "
         "GROUP (ORDER BY %0), '~')), 0), -1)",
         "COUNT(%0) - 1", "INSTR(%0, '~') = 0", Ty::Num, "s",
         "LISTAGG puts one separator between each two values, NULLs left out"},
        {Mode::Group, "LENGTH(LISTAGG(%0, '~~') WITHIN GROUP (ORDER BY %0))",
         "SUM(LENGTH(%0)) + 2 * (COUNT(%0) - 1)", "", Ty::Num, "s",
         "LISTAGG is the values and a separator between each two"},
        {Mode::Group,
         "SUBSTR(LISTAGG(%0, '~') WITHIN GROUP (ORDER BY %0), 1, INSTR(LISTAGG(%0, '~') WITHIN GROUP (ORDER "
         "BY "
         "%0) || '~', '~') - 1)",
         "MIN(%0)", "INSTR(%0, '~') = 0", Ty::Str, "s",
         "LISTAGG ordered by the values starts with the least"},
        {Mode::Group,
         "SUBSTR(LISTAGG(%0, '~') WITHIN GROUP (ORDER BY %0 DESC), 1, INSTR(LISTAGG(%0, '~') WITHIN GROUP "
         "(ORDER "
         "BY %0 DESC) || '~', '~') - 1)",
         "MAX(%0)", "INSTR(%0, '~') = 0", Ty::Str, "s",
         "LISTAGG ordered by the values descending starts with the greatest"},
        {Mode::Group, "LENGTH(LISTAGG(%0) WITHIN GROUP (ORDER BY LENGTH(%0) DESC NULLS FIRST, %0 DESC))",
         "SUM(LENGTH(%0))", "", Ty::Num, "s", "LISTAGG without a separator is the values one after another"},
        {Mode::Group, "LENGTH(LISTAGG(TO_CHAR(%0, 'YYYYMMDD'), ',') WITHIN GROUP (ORDER BY %0 DESC))",
         "CASE WHEN COUNT(%0) > 0 THEN 9 * COUNT(%0) - 1 END", "EXTRACT(YEAR FROM %0) BETWEEN 1000 AND 9999",
         Ty::Num, "d", "LISTAGG of eight-character texts with a separator"},
        {Mode::Group, "LENGTH(LISTAGG(%0, ';') WITHIN GROUP (ORDER BY %0))",
         "SUM(LENGTH(TO_CHAR(%0))) + COUNT(%0) - 1", "", Ty::Num, "n",
         "LISTAGG of numbers is their texts and a separator between each two"},
        // whole queries: nested aggregates against an inline view, analytic forms against a join
        {Mode::Query, "SELECT MAX(COUNT(*)), MIN(COUNT(*)) FROM %T GROUP BY %1",
         "SELECT MAX(c), MIN(c) FROM (SELECT COUNT(*) c FROM %T GROUP BY %1)", "", Ty::Num, "nk",
         "a nested aggregate is the outer aggregate over the inner groups"},
        {Mode::Query, "SELECT SUM(MAX(%0)), COUNT(MIN(%0)) FROM %T GROUP BY %1",
         "SELECT SUM(m), COUNT(n) FROM (SELECT MAX(%0) m, MIN(%0) n FROM %T GROUP BY %1)", "", Ty::Num, "nk",
         "a nested aggregate is the outer aggregate over the inner groups"},
        {Mode::Query, "SELECT COUNT(COUNT(*)), AVG(COUNT(%0)) FROM %T GROUP BY %1",
         "SELECT COUNT(c), AVG(d) FROM (SELECT COUNT(*) c, COUNT(%0) d FROM %T GROUP BY %1)", "", Ty::Num,
         "nk", "a nested aggregate is the outer aggregate over the inner groups"},
        {Mode::Query,
         "SELECT CASE WHEN (v IS NULL AND w IS NULL) OR ABS(v - w) <= 1E-9 * (1 + ABS(w)) THEN 'T' ELSE 'F' "
         "END "
         "FROM (SELECT VARIANCE(%0) OVER (PARTITION BY %1) v, x.w FROM %T, (SELECT %1 k, VARIANCE(%0) w FROM "
         "%T "
         "WHERE ABS(%0) < 1E30 GROUP BY %1) x WHERE DECODE(%1, x.k, 1, 0) = 1 AND ABS(%0) < 1E30)",
         "SELECT 'T' FROM %T, (SELECT %1 k FROM %T GROUP BY %1) x WHERE DECODE(%1, x.k, 1, 0) = 1 AND "
         "ABS(%0) < "
         "1E30",
         "", Ty::Num, "nk", "VARIANCE over a partition is the aggregate of its group"},
        {Mode::Query,
         "SELECT CASE WHEN ABS(r - q) <= 1E-12 * (1 + ABS(q)) THEN 'T' ELSE 'F' END FROM (SELECT "
         "RATIO_TO_REPORT(%0) OVER (PARTITION BY %1) r, %0 / NULLIF(SUM(%0) OVER (PARTITION BY %1), 0) q "
         "FROM "
         "%T) WHERE q IS NOT NULL",
         "SELECT 'T' FROM (SELECT %0 / NULLIF(SUM(%0) OVER (PARTITION BY %1), 0) q FROM %T) WHERE q IS NOT "
         "NULL",
         "", Ty::Num, "nk", "RATIO_TO_REPORT is the value over the partition's sum"},
        // a partition of two keys (the key and the value itself, NULLs a group of their own)
        {Mode::Query, "SELECT COUNT(*) OVER (PARTITION BY %1, %0) FROM %T",
         "SELECT x.n FROM %T, (SELECT %1 k, %0 v, COUNT(*) n FROM %T GROUP BY %1, %0) x WHERE DECODE(%1, "
         "x.k, 1, "
         "0) = 1 AND DECODE(%0, x.v, 1, 0) = 1",
         "", Ty::Num, "nk", "a partition by two keys is the group of both"},
        {Mode::Query, "SELECT COUNT(%0) OVER (PARTITION BY %0, %1 ORDER BY %0) FROM %T",
         "SELECT x.n FROM %T, (SELECT %1 k, %0 v, COUNT(%0) n FROM %T GROUP BY %1, %0) x WHERE DECODE(%1, "
         "x.k, 1, "
         "0) = 1 AND DECODE(%0, x.v, 1, 0) = 1",
         "", Ty::Num, "sk", "a partition by two keys, ordered by one of them, counts its whole group"},
        {Mode::Query, "SELECT LISTAGG(%0, '~') WITHIN GROUP (ORDER BY %0) OVER (PARTITION BY %1) FROM %T",
         "SELECT x.l FROM %T, (SELECT %1 k, LISTAGG(%0, '~') WITHIN GROUP (ORDER BY %0) l FROM %T GROUP BY "
         "%1) x "
         "WHERE DECODE(%1, x.k, 1, 0) = 1",
         "", Ty::Str, "sk", "LISTAGG over a partition is the aggregate of its group"},
        {Mode::Query,
         "SELECT CASE WHEN (w1 IS NULL AND w2 IS NULL OR ABS(w1 - w2) <= 1E-9 * (1 + m)) THEN 'T' ELSE 'F: ' "
         "|| w1 "
         "|| ' ' || w2 END FROM (SELECT VARIANCE(%0) OVER (ORDER BY %1 RANGE BETWEEN 1 PRECEDING AND CURRENT "
         "ROW) "
         "w1, (SELECT VARIANCE(%2) FROM %U WHERE %3 BETWEEN %1 - 1 AND %1 AND %3 = ROUND(%3, 2) AND ABS(%2) "
         "< 1E15) "
         "w2, (SELECT NVL(SUM(%2 * %2), 0) FROM %U WHERE ABS(%2) < 1E15) m FROM %T WHERE %1 = ROUND(%1, 2) "
         "AND "
         "ABS(%1) < 1E9 AND ABS(%0) < 1E15)",
         "SELECT 'T' FROM %T WHERE %1 = ROUND(%1, 2) AND ABS(%1) < 1E9 AND ABS(%0) < 1E15", "", Ty::Num, "nn",
         "a moving VARIANCE is the VARIANCE of the rows its RANGE frame holds"},
        {Mode::Query,
         "SELECT NTH_VALUE(%0, 1) FROM LAST OVER (PARTITION BY %1 ORDER BY %0 NULLS FIRST ROWS BETWEEN "
         "UNBOUNDED "
         "PRECEDING AND UNBOUNDED FOLLOWING), FIRST_VALUE(%0 IGNORE NULLS) OVER (PARTITION BY %1 ORDER BY %0 "
         "NULLS "
         "FIRST ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING), LAST_VALUE(%0 IGNORE NULLS) OVER "
         "(PARTITION BY %1 ORDER BY %0 ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING), MEDIAN(%0) "
         "OVER "
         "(PARTITION BY %1), PERCENTILE_DISC(0.5) WITHIN GROUP (ORDER BY %0) OVER (PARTITION BY %1), MAX(%0) "
         "KEEP "
         "(DENSE_RANK FIRST ORDER BY %0 DESC NULLS LAST) OVER (PARTITION BY %1) FROM %T",
         "SELECT x.mx, x.mn, x.mx, x.md, x.pd, x.mx FROM %T, (SELECT %1 k, MAX(%0) mx, MIN(%0) mn, "
         "MEDIAN(%0) md, "
         "PERCENTILE_DISC(0.5) WITHIN GROUP (ORDER BY %0) pd FROM %T GROUP BY %1) x WHERE DECODE(%1, x.k, 1, "
         "0) = 1",
         "", Ty::Num, "nk",
         "the last value ordered ascending is the greatest, the first ignoring NULLs the least, and the "
         "partition's MEDIAN, PERCENTILE_DISC and KEEP are its group's"},
        {Mode::Query,
         "SELECT CASE WHEN (s1 IS NULL AND s2 IS NULL OR ABS(s1 - s2) <= 1E-30 * (1 + ABS(s2))) AND "
         "DECODE(n1, "
         "n2, 1, 0) = 1 AND c1 = c2 AND (v1 IS NULL "
         "AND v2 IS "
         "NULL OR ABS(v1 - v2) <= 1E-9 * (1 + ABS(v2))) AND (a1 IS NULL AND a2 IS NULL OR ABS(a1 - a2) <= "
         "1E-30 * (1 "
         "+ ABS(a2))) THEN 'T' ELSE 'F: ' || s1 || ' ' || s2 || ' ' || n1 || ' ' || n2 || ' ' || c1 || ' ' "
         "|| c2 || "
         "' ' || v1 || ' ' || v2 || ' ' || a1 || ' ' || a2 END FROM (SELECT s1, n1, c1, v1, a1, CASE WHEN x "
         "IS NULL "
         "AND p IS NULL THEN NULL ELSE NVL(x, 0) + NVL(p, 0) END s2, CASE WHEN r = 1 THEN x ELSE p END n2, "
         "NVL2(x, "
         "1, 0) + NVL2(p, 1, 0) c2, CASE WHEN x IS NOT NULL AND p IS NOT NULL THEN (x - p) * (x - p) / 2 "
         "WHEN x IS "
         "NOT NULL OR p IS NOT NULL THEN 0 END v2, (NVL(x, 0) + NVL(p, 0)) / NULLIF(NVL2(x, 1, 0) + NVL2(p, "
         "1, 0), "
         "0) a2 FROM (SELECT %0 x, LAG(%0) OVER (ORDER BY %1, ROWID) p, ROW_NUMBER() OVER (ORDER BY %1, "
         "ROWID) r, "
         "SUM(%0) OVER (ORDER BY %1, ROWID ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) s1, NTH_VALUE(%0, 1) "
         "OVER "
         "(ORDER BY %1, ROWID ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) n1, COUNT(%0) OVER (ORDER BY %1, "
         "ROWID ROWS "
         "BETWEEN 1 PRECEDING AND CURRENT ROW) c1, VARIANCE(%0) OVER (ORDER BY %1, ROWID ROWS BETWEEN 1 "
         "PRECEDING "
         "AND CURRENT ROW) v1, AVG(%0) OVER (ORDER BY %1, ROWID ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) a1 "
         "FROM "
         "%T WHERE ABS(%0) < 1E15 OR %0 IS NULL))",
         "SELECT 'T' FROM %T WHERE ABS(%0) < 1E15 OR %0 IS NULL", "", Ty::Num, "nk",
         "a frame of the row before and the current row holds what LAG and the row itself hold (its sum and "
         "average compared to a part in 1E30: NUMBER rounds at 38 digits as a frame moves)"},
        {Mode::Query,
         "SELECT PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY %0) OVER (PARTITION BY %1), COUNT(DISTINCT %0) "
         "OVER "
         "(PARTITION BY %1) FROM %T",
         "SELECT x.m, x.c FROM %T, (SELECT %1 k, MEDIAN(%0) m, COUNT(DISTINCT %0) c FROM %T GROUP BY %1) x "
         "WHERE DECODE(%1, x.k, 1, 0) = 1",
         "", Ty::Num, "nk",
         "PERCENTILE_CONT and COUNT(DISTINCT) over a partition are the aggregates of its group"},
        {Mode::Query,
         "SELECT NTH_VALUE(%0, 1) OVER (PARTITION BY %1 ORDER BY %0 NULLS FIRST ROWS BETWEEN UNBOUNDED "
         "PRECEDING "
         "AND UNBOUNDED FOLLOWING), FIRST_VALUE(%0) OVER (PARTITION BY %1 ORDER BY %0 ROWS BETWEEN UNBOUNDED "
         "PRECEDING AND UNBOUNDED FOLLOWING) FROM %T",
         "SELECT CASE WHEN x.n > x.c THEN NULL ELSE x.m END, x.m FROM %T, (SELECT %1 k, MIN(%0) m, COUNT(%0) "
         "c, "
         "COUNT(*) n FROM %T GROUP BY %1) x WHERE DECODE(%1, x.k, 1, 0) = 1",
         "", Ty::Num, "nk",
         "the first value ordered NULLS FIRST is NULL when the partition holds one, else its least value"},
        {Mode::Query,
         "SELECT MAX(%0) KEEP (DENSE_RANK FIRST ORDER BY %1), MIN(%0) KEEP (DENSE_RANK LAST ORDER BY %1), "
         "SUM(%0) KEEP (DENSE_RANK FIRST ORDER BY %1 DESC) FROM %T WHERE %1 IS NOT NULL",
         "SELECT (SELECT MAX(%2) FROM %U WHERE %3 = (SELECT MIN(%3) FROM %U)), (SELECT MIN(%2) FROM %U WHERE "
         "%3 = "
         "(SELECT MAX(%3) FROM %U)), (SELECT SUM(%2) FROM %U WHERE %3 = (SELECT MAX(%3) FROM %U)) FROM DUAL",
         "", Ty::Num, "nk",
         "KEEP (DENSE_RANK FIRST) aggregates the rows of the least key, LAST of the greatest"},
        {Mode::Query,
         "SELECT MAX(%0) KEEP (DENSE_RANK FIRST ORDER BY %1 DESC), MIN(%0) KEEP (DENSE_RANK LAST ORDER BY "
         "%1), "
         "SUM(%0) KEEP (DENSE_RANK FIRST ORDER BY %1 NULLS FIRST), MAX(%0) KEEP (DENSE_RANK LAST ORDER BY %1 "
         "DESC NULLS LAST) FROM %T",
         "SELECT CASE WHEN (SELECT COUNT(*) FROM %U WHERE %3 IS NULL) > 0 THEN (SELECT MAX(%2) FROM %U WHERE "
         "%3 "
         "IS NULL) ELSE (SELECT MAX(%2) FROM %U WHERE %3 = (SELECT MAX(%3) FROM %U)) END, CASE WHEN (SELECT "
         "COUNT(*) FROM %U WHERE %3 IS NULL) > 0 THEN (SELECT MIN(%2) FROM %U WHERE %3 IS NULL) ELSE (SELECT "
         "MIN(%2) FROM %U WHERE %3 = (SELECT MAX(%3) FROM %U)) END, CASE WHEN (SELECT COUNT(*) FROM %U WHERE "
         "%3 "
         "IS NULL) > 0 THEN (SELECT SUM(%2) FROM %U WHERE %3 IS NULL) ELSE (SELECT SUM(%2) FROM %U WHERE %3 "
         "= "
         "(SELECT MIN(%3) FROM %U)) END, CASE WHEN (SELECT COUNT(*) FROM %U WHERE %3 IS NULL) > 0 THEN "
         "(SELECT "
         "MAX(%2) FROM %U WHERE %3 IS NULL) ELSE (SELECT MAX(%2) FROM %U WHERE %3 = (SELECT MIN(%3) FROM "
         "%U)) "
         "END FROM DUAL",
         "", Ty::Num, "nk",
         "KEEP's order puts NULL keys last ascending and first descending, or where NULLS FIRST/LAST says: "
         "the rows of a NULL key are FIRST's or LAST's then"},
        {Mode::Query,
         "SELECT CASE WHEN (s1 IS NULL AND s2 IS NULL OR ABS(s1 - s2) <= 1E-25 * (1 + m)) AND c1 = c2 AND "
         "DECODE(x1, x2, 1, 0) = 1 AND (v1 IS NULL AND v2 IS NULL OR ABS(v1 - v2) <= 1E-25 * (1 + m)) THEN "
         "'T' "
         "ELSE 'F: ' || s1 || ' ' || s2 || ' ' || c1 || ' ' || c2 || ' ' || x1 || ' ' || x2 || ' ' || v1 || "
         "' ' || "
         "v2 END FROM (SELECT SUM(%0) OVER (ORDER BY %1 RANGE BETWEEN 1 PRECEDING AND CURRENT ROW) s1, "
         "COUNT(%0) "
         "OVER (ORDER BY %1 RANGE BETWEEN 1 PRECEDING AND CURRENT ROW) c1, MAX(%0) OVER (ORDER BY %1 RANGE "
         "BETWEEN CURRENT ROW AND 2 FOLLOWING) x1, AVG(%0) OVER (ORDER BY %1 RANGE BETWEEN 1 PRECEDING AND 1 "
         "FOLLOWING) v1, (SELECT SUM(%2) FROM %U WHERE %3 BETWEEN %1 - 1 AND %1 AND %3 = ROUND(%3, 2)) s2, "
         "(SELECT COUNT(%2) FROM %U WHERE %3 BETWEEN %1 - 1 AND %1 AND %3 = ROUND(%3, 2)) c2, (SELECT "
         "MAX(%2) "
         "FROM %U WHERE %3 BETWEEN %1 AND %1 + 2 AND %3 = ROUND(%3, 2)) x2, (SELECT AVG(%2) FROM %U WHERE %3 "
         "BETWEEN %1 - 1 AND %1 + 1 AND %3 = ROUND(%3, 2)) v2, (SELECT NVL(SUM(ABS(%2)), 0) FROM %U) m FROM "
         "%T "
         "WHERE %1 = ROUND(%1, 2) AND ABS(%1) < 1E9)",
         "SELECT 'T' FROM %T WHERE %1 = ROUND(%1, 2) AND ABS(%1) < 1E9", "", Ty::Num, "nn",
         "a RANGE frame holds the rows whose key lies within the offsets of the current row's (its sums "
         "compared to a part in 1E25 of the column's magnitude: NUMBER rounds at 38 digits as a frame "
         "moves)"},
        // a TIMESTAMP and a LOCAL TIME ZONE value as text: the session's format
        {Mode::Row, "TO_CHAR(%0) || '|' || (%0 || '')",
         "TO_CHAR(%0, 'YYYY-MM-DD HH24:MI:SS.FF9') || '|' || TO_CHAR(%0, 'YYYY-MM-DD HH24:MI:SS.FF9')", "",
         Ty::Str, "t",
         "a TIMESTAMP converts to text in NLS_TIMESTAMP_FORMAT, which the tester's sessions set"},
        {Mode::Row, "CAST(%0 AS TIMESTAMP WITH LOCAL TIME ZONE) || ''",
         "TO_CHAR(CAST(CAST(%0 AS TIMESTAMP WITH LOCAL TIME ZONE) AS TIMESTAMP), 'YYYY-MM-DD "
         "HH24:MI:SS.FF9')",
         "", Ty::Str, "z",
         "a LOCAL TIME ZONE value converts to text as the session's wall-clock time in NLS_TIMESTAMP_FORMAT",
         "", false, 'z'},
        {Mode::Row, "DBTIMEZONE || ' ' || TZ_OFFSET(DBTIMEZONE)", "'+00:00 +00:00'", "", Ty::Str, "",
         "the database's zone is +00:00 (docs/ENGINE.md), whatever zone the session sets", "", false, 'z'},
        {Mode::Row, "TO_DATE(%0)", "%0", "EXTRACT(YEAR FROM %0) > 0", Ty::Date, "d",
         "TO_DATE of a DATE goes through its text in NLS_DATE_FORMAT, which keeps every field"},
        {Mode::Row, "TO_TIMESTAMP(%0)", "%0", "EXTRACT(YEAR FROM %0) > 0", Ty::Ts, "t",
         "TO_TIMESTAMP of a TIMESTAMP goes through its text in NLS_TIMESTAMP_FORMAT, which keeps every "
         "field"},
        {Mode::Row, "%0 || ''", "TRANSLATE(TO_CHAR(%0, 'TM9', 'NLS_NUMERIC_CHARACTERS=''.,'''), '.', %P)",
         "ABS(%0) < 1E30 AND (%0 = 0 OR ABS(%0) > 1E-30)", Ty::Str, "n",
         "a NUMBER converts to text with the territory's decimal character", "", false, 't'},
        // a NULL argument the translation cannot see makes each of these NULL: the bits of any that gave a
        // value are summed
        {Mode::Row,
         "NVL2(TO_NUMBER(TO_CHAR(%0), NULLIF(CAST(%1 AS VARCHAR2(4000)), CAST(%1 AS VARCHAR2(4000)))), 1, 0) "
         "+ NVL2(TO_CHAR(%0, 'FM999', NULLIF(CAST(%1 AS VARCHAR2(4000)), CAST(%1 AS VARCHAR2(4000)))), 2, 0) "
         "+ NVL2(TO_DATE(TO_CHAR(%2, 'YYYY-MM-DD'), NULLIF(CAST(%1 AS VARCHAR2(4000)), CAST(%1 AS "
         "VARCHAR2(4000)))), 4, 0) + NVL2(TO_TIMESTAMP(TO_CHAR(%2, 'YYYY-MM-DD'), NULLIF(CAST(%1 AS "
         "VARCHAR2(4000)), CAST(%1 AS VARCHAR2(4000)))), 8, 0) + NVL2(ROUND(%2, NULLIF(CAST(%1 AS "
         "VARCHAR2(4000)), CAST(%1 AS VARCHAR2(4000)))), 16, 0) + NVL2(TRUNC(%2, NULLIF(CAST(%1 AS "
         "VARCHAR2(4000)), CAST(%1 AS VARCHAR2(4000)))), 32, 0) + NVL2(SUBSTRB(%1, NULLIF(%0 + 0, %0 + 0)), "
         "64, 0) + NVL2(LENGTH(NULLIF(CAST(%1 AS VARCHAR2(4000)), CAST(%1 AS VARCHAR2(4000)))), 128, 0) + "
         "NVL2(LENGTHB(NULLIF(CAST(%1 AS VARCHAR2(4000)), CAST(%1 AS VARCHAR2(4000)))), 256, 0) + "
         "NVL2(LPAD(%1, NULLIF(%0 + 0, %0 + 0)), 512, 0) + NVL2(RPAD(%1, 5, NULLIF(CAST(%1 AS "
         "VARCHAR2(4000)), CAST(%1 AS VARCHAR2(4000)))), 1024, 0) + NVL2(ASCII(NULLIF(CAST(%1 AS "
         "VARCHAR2(4000)), CAST(%1 AS VARCHAR2(4000)))), 2048, 0) + NVL2(HEXTORAW(NULLIF(CAST(%1 AS "
         "VARCHAR2(4000)), CAST(%1 AS VARCHAR2(4000)))), 4096, 0) + NVL2(INSTR(%1, NULLIF(CAST(%1 AS "
         "VARCHAR2(4000)), CAST(%1 AS VARCHAR2(4000)))), 8192, 0) + NVL2(LENGTHB(TO_NCHAR(NULLIF(CAST(%1 AS "
         "VARCHAR2(4000)), CAST(%1 AS VARCHAR2(4000))))), 16384, 0) + NVL2(SUBSTRB(TO_NCHAR(%1), NULLIF(%0 + "
         "0, %0 + 0)), 32768, 0) + NVL2(REGEXP_SUBSTR(%1, 'a', 1, 1, 'i', NULLIF(%0 + 0, %0 + 0)), 65536, 0) "
         "+ NVL2(TO_CHAR(%0, NULLIF(CAST(%1 AS VARCHAR2(4000)), CAST(%1 AS VARCHAR2(4000)))), 131072, 0)",
         "0", "", Ty::Num, "nsd", "a function of a NULL argument is NULL", "", true},
        {Mode::Row,
         "NVL2(NUMTODSINTERVAL(NULLIF(%0 + 0, %0 + 0), 'SECOND') * 2, 1, 0) + NVL2(NUMTOYMINTERVAL(NULLIF(%0 "
         "+ 0, %0 + 0), 'MONTH') / 2, 2, 0) + NVL2(EXTRACT(DAY FROM NUMTODSINTERVAL(NULLIF(%0 + 0, %0 + 0), "
         "'SECOND')), 4, 0) + NVL2(%2 + NUMTODSINTERVAL(NULLIF(%0 + 0, %0 + 0), 'SECOND'), 8, 0) + "
         "NVL2(CAST(%2 AS TIMESTAMP) + NUMTOYMINTERVAL(NULLIF(%0 + 0, %0 + 0), 'MONTH'), 16, 0) + "
         "NVL2(FROM_TZ(CAST(%2 AS TIMESTAMP), '+01:00') + NUMTODSINTERVAL(NULLIF(%0 + 0, %0 + 0), 'SECOND'), "
         "32, 0) + NVL2(TO_CHAR(NUMTODSINTERVAL(NULLIF(%0 + 0, %0 + 0), 'SECOND')), 64, 0) + "
         "NVL2(TO_CHAR(NUMTOYMINTERVAL(NULLIF(%0 + 0, %0 + 0), 'MONTH')), 128, 0) + "
         "NVL2(TO_CHAR(FROM_TZ(CAST(NULLIF(CAST(%2 AS DATE), CAST(%2 AS DATE)) AS TIMESTAMP), '+01:00')), "
         "256, 0) + NVL2(TO_TIMESTAMP_TZ(NULLIF(CAST(%1 AS VARCHAR2(4000)), CAST(%1 AS VARCHAR2(4000)))), "
         "512, 0) + NVL2(EXTRACT(YEAR FROM NUMTOYMINTERVAL(NULLIF(%0 + 0, %0 + 0), 'MONTH')), 1024, 0) + "
         "NVL2(LOG(NULLIF(%0 + 0, %0 + 0), 2), 2048, 0) + NVL2(ATAN2(NULLIF(%0 + 0, %0 + 0), 1), 4096, 0) + "
         "NVL2(REMAINDER(NULLIF(%0 + 0, %0 + 0), 3), 8192, 0) + NVL2(WIDTH_BUCKET(NULLIF(%0 + 0, %0 + 0), 0, "
         "10, 2), 16384, 0) + NVL2(BITAND(NULLIF(%0 + 0, %0 + 0), 1), 32768, 0) + NVL2(NANVL(NULLIF(%0 + 0, "
         "%0 + 0), 1), 65536, 0) + NVL2(TO_BINARY_DOUBLE(NULLIF(CAST(%1 AS VARCHAR2(4000)), CAST(%1 AS "
         "VARCHAR2(4000)))), 131072, 0) + NVL2(NEXT_DAY(%2, NULLIF(CAST(%1 AS VARCHAR2(4000)), CAST(%1 AS "
         "VARCHAR2(4000)))), 262144, 0) + NVL2(UNISTR(NULLIF(CAST(%1 AS VARCHAR2(4000)), CAST(%1 AS "
         "VARCHAR2(4000)))), 524288, 0) + NVL2(NCHR(NULLIF(%0 + 0, %0 + 0)), 1048576, 0) + "
         "NVL2(ASCIISTR(NULLIF(CAST(%1 AS VARCHAR2(4000)), CAST(%1 AS VARCHAR2(4000)))), 2097152, 0) + "
         "NVL2(SOUNDEX(NULLIF(CAST(%1 AS VARCHAR2(4000)), CAST(%1 AS VARCHAR2(4000)))), 4194304, 0) + "
         "NVL2(VSIZE(NULLIF(CAST(%1 AS VARCHAR2(4000)), CAST(%1 AS VARCHAR2(4000)))), 8388608, 0) + "
         "NVL2(REGEXP_INSTR(NULLIF(CAST(%1 AS VARCHAR2(4000)), CAST(%1 AS VARCHAR2(4000))), 'a'), 16777216, "
         "0) + NVL2(CHR(NULLIF(%0 + 0, %0 + 0)), 33554432, 0) + NVL2(TO_SINGLE_BYTE(NULLIF(CAST(%1 AS "
         "VARCHAR2(4000)), CAST(%1 AS VARCHAR2(4000)))), 67108864, 0)",
         "0", "", Ty::Num, "nsd", "a function of a NULL argument is NULL", "", true},
        // the NLS argument's rarer parameters, and the session's values of those it cannot change
        {Mode::Row,
         "TO_CHAR(%0, 'FMC999990D00', 'NLS_ISO_CURRENCY=JAPAN') || ' ' || TO_CHAR(%0, 'FMC999990D00', "
         "'NLS_ISO_CURRENCY=''UNITED KINGDOM''') || ' ' || TO_CHAR(%0, 'FMU999990D00', "
         "'NLS_DUAL_CURRENCY=''XX''')",
         "'JPY' || TO_CHAR(%0, 'FM999990D00') || ' GBP' || TO_CHAR(%0, 'FM999990D00') || ' XX' || "
         "TO_CHAR(%0, 'FM999990D00')",
         "%0 >= 0 AND %0 < 1E6", Ty::Str, "n",
         "C writes the ISO currency of the territory NLS_ISO_CURRENCY names, U the NLS_DUAL_CURRENCY given"},
        {Mode::Row, "TO_CHAR(%0, 'YYYY-MM-DD HH24:MI:SS', 'NLS_CALENDAR=GREGORIAN')",
         "TO_CHAR(%0, 'YYYY-MM-DD HH24:MI:SS')", "", Ty::Str, "d",
         "GREGORIAN is the calendar the session uses already"},
        {Mode::Row,
         "(SELECT LISTAGG(PARAMETER || '=' || VALUE, ';') WITHIN GROUP (ORDER BY PARAMETER) FROM "
         "NLS_SESSION_PARAMETERS WHERE PARAMETER IN ('NLS_CALENDAR', 'NLS_COMP', 'NLS_SORT', "
         "'NLS_LENGTH_SEMANTICS', 'NLS_NCHAR_CONV_EXCP', 'NLS_DATE_LANGUAGE', 'NLS_TIMESTAMP_FORMAT', "
         "'NLS_TIMESTAMP_TZ_FORMAT', 'NLS_DUAL_CURRENCY', 'NLS_TIME_FORMAT', 'NLS_TIME_TZ_FORMAT'))",
         "'NLS_CALENDAR=GREGORIAN;NLS_COMP=BINARY;NLS_DATE_LANGUAGE=AMERICAN;NLS_DUAL_CURRENCY=$;NLS_LENGTH_"
         "SEMANTICS=BYTE;NLS_NCHAR_CONV_EXCP=FALSE;NLS_SORT=BINARY;NLS_TIMESTAMP_FORMAT=YYYY-MM-DD "
         "HH24:MI:SS.FF9;NLS_TIMESTAMP_TZ_FORMAT=YYYY-MM-DD HH24:MI:SS.FF9 "
         "TZH:TZM;NLS_TIME_FORMAT=HH.MI.SSXFF AM;NLS_TIME_TZ_FORMAT=HH.MI.SSXFF AM TZR'",
         "", Ty::Str, "", "the session has AMERICA's defaults but for the timestamp formats the tester sets"},
        // RAW from and to its hexadecimal text
        {Mode::Row, "RAWTOHEX(LOWER(RAWTOHEX(UTL_RAW.CAST_TO_RAW(%0))))", "RAWTOHEX(UTL_RAW.CAST_TO_RAW(%0))",
         "", Ty::Str, "s", "RAWTOHEX of a text reads it as the RAW of those hexadecimal digits"},
        {Mode::Row, "HEXTORAW(UTL_RAW.CAST_TO_RAW(%0))", "UTL_RAW.CAST_TO_RAW(%0)", "", Ty::Clob, "s",
         "HEXTORAW of a RAW is that RAW, through its hexadecimal text"},
        {Mode::Row, "LENGTH(UTL_RAW.CAST_TO_RAW(%0)) || ' ' || UPPER(UTL_RAW.CAST_TO_RAW(%0))",
         "LENGTH(RAWTOHEX(UTL_RAW.CAST_TO_RAW(%0))) || ' ' || RAWTOHEX(UTL_RAW.CAST_TO_RAW(%0))", "", Ty::Str,
         "s", "a RAW meets a text function as its hexadecimal text"},
        // characters past the Basic Multilingual Plane, and the NUL character
        {Mode::Row,
         "ASCIISTR(NCHR(TO_NUMBER('D83DDE00', 'XXXXXXXX'))) || ASCIISTR(UNISTR('\\D83D\\DE00')) || ' ' || "
         "LENGTH(NCHR(0)) || LENGTH(CHR(0))",
         "'\\D83D\\DE00\\D83D\\DE00 11'", "", Ty::Str, "",
         "NCHR takes the code in the national character set, two UTF-16 units past U+FFFF, and UNISTR reads "
         "them as a pair"},
        // DUMP's formats, start and length
        {Mode::Row,
         "DUMP('abc', 8) || ' ' || DUMP('abc', 17) || ' ' || DUMP('abc', 1010, 2, 1) || ' ' || DUMP('abc', "
         "10, -2) || ' ' || DUMP(TO_NCHAR('ab'), 1016) || ' ' || DUMP(HEXTORAW('0AFF'))",
         "'Typ=96 Len=3: 141,142,143 Typ=96 Len=3: a,b,c Typ=96 Len=3 CharacterSet=AL32UTF8: 98 Typ=96 "
         "Len=3: 98,99 Typ=1 Len=4 CharacterSet=AL16UTF16: 0,61,0,62 Typ=23 Len=2: 10,255'",
         "", Ty::Str, "",
         "DUMP writes octal for 8, characters for 17, the character set past 1000, from start for length "
         "bytes (a negative start counts from the end)"},
        // the regular expressions' classes of one character, and an escaped backslash
        {Mode::Row, "REGEXP_COUNT(%0, '[[=a=]]') || ' ' || REGEXP_COUNT(%0, '[[.-.][.b.]]')",
         "REGEXP_COUNT(%0, 'a') || ' ' || REGEXP_COUNT(%0, '[-b]')", "%0 = ASCIISTR(%0)", Ty::Str, "s",
         "an equivalence class or collating element of an ASCII letter is that letter"},
        {Mode::Row, "REGEXP_REPLACE(%0, %x, '\\\\')", "REPLACE(%0, %x, '\\')", "", Ty::Str, "s",
         "a doubled backslash in the replacement writes one", "", true},
        {Mode::Row,
         "(SELECT COUNT(*) FROM (SELECT LEVEL l, ROWNUM r FROM DUAL CONNECT BY LEVEL <= 150 + 40 * %K) WHERE "
         "l <> r)",
         "0", "", Ty::Num, "", "a chain's rows come depth first, so each at the row number of its level"},
        // LISTAGG past its length, truncated
        {Mode::Row,
         "(SELECT SUBSTR(LISTAGG(RPAD('a', 3000, 'a'), ',' ON OVERFLOW TRUNCATE '...' WITH COUNT) WITHIN "
         "GROUP (ORDER BY 1), 3000) || ' ' || LENGTH(LISTAGG(RPAD('a', 3000, 'a'), ';' ON OVERFLOW TRUNCATE "
         "WITHOUT COUNT) WITHIN GROUP (ORDER BY 1)) FROM (SELECT 1 FROM DUAL CONNECT BY LEVEL <= %K + 1))",
         "'a,...(' || %K || ') 3004'", "", Ty::Str, "",
         "ON OVERFLOW TRUNCATE keeps the whole values that fit, then the separator, the indicator and the "
         "count of those left out"},
        // more calls the documentation refuses
        {Mode::Error, "NUMTOYMINTERVAL(1, 'DAY')", "1760", "", Ty::Str, "",
         "NUMTOYMINTERVAL takes YEAR or MONTH only: ORA-01760"},
        {Mode::Error, "NUMTOYMINTERVAL(2E9, 'YEAR')", "1873", "", Ty::Str, "",
         "an interval past its leading precision is ORA-01873"},
        {Mode::Error, "DATE '9999-06-01' + NUMTOYMINTERVAL(1, 'YEAR')", "1841", "", Ty::Date, "",
         "a date past 9999 is ORA-01841"},
        {Mode::Error, "DATE '9999-12-31' + 1", "1841", "", Ty::Date, "", "a date past 9999 is ORA-01841"},
        {Mode::Error, "ADD_MONTHS(DATE '9999-12-01', 1)", "1841", "", Ty::Date, "",
         "a date past 9999 is ORA-01841"},
        {Mode::Error, "NUMTODSINTERVAL(1, 'DAY') / 0", "1476", "", Ty::Str, "",
         "an interval divided by zero is ORA-01476"},
        {Mode::Error, "EXTRACT(DAY FROM NUMTOYMINTERVAL(7, 'MONTH'))", "30076", "", Ty::Num, "",
         "a year-to-month interval has no day: ORA-30076"},
        {Mode::Error, "EXTRACT(HOUR FROM DATE '2020-01-01')", "30076", "", Ty::Num, "",
         "EXTRACT takes no HOUR from a DATE: ORA-30076"},
        {Mode::Error, "REGEXP_SUBSTR('abc', '(b)', 1, 1, NULL, 10)", "1428", "", Ty::Str, "",
         "a subexpression past 9 is ORA-01428"},
        {Mode::Error, "REGEXP_COUNT('a', '[[=ab=]]')", "12730", "", Ty::Num, "",
         "an equivalence class of two characters is ORA-12730"},
        {Mode::Error, "REGEXP_COUNT('a', '[[.ab.]]')", "12731", "", Ty::Num, "",
         "a collating element of two characters is ORA-12731"},
        {Mode::Error, "REGEXP_COUNT('a', 'a{2,1}')", "12732", "", Ty::Num, "",
         "an interval from high to low is ORA-12732"},
        {Mode::Error, "TO_CHAR(1, '9', 'NLS_ISO_CURRENCY=KLINGON')", "12702", "", Ty::Str, "",
         "an unknown territory in NLS_ISO_CURRENCY is ORA-12702"},
        {Mode::Error, "TO_CHAR(1, '9', 'NLS_NUMERIC_CHARACTERS')", "12702", "", Ty::Str, "",
         "an NLS argument without its value is ORA-12702"},
        {Mode::Error, "INSTR('abc', 'b', 1, 0)", "1428", "", Ty::Num, "", "an occurrence of 0 is ORA-01428"},
        {Mode::Error, "TRIM('ab' FROM 'abc')", "30001", "", Ty::Str, "",
         "a trim set of two characters is ORA-30001"},
        {Mode::Error, "EXP(1000)", "1426", "", Ty::Num, "", "a result past NUMBER's range is ORA-01426"},
        {Mode::Error, "NEW_TIME(DATE '2020-01-01', 'GMT', 'XYZ')", "1857", "", Ty::Date, "",
         "a zone NEW_TIME does not know is ORA-01857"},
        {Mode::Error, "TO_CHAR(TO_CLOB(RPAD('a', 4000, 'a')) || RPAD('b', 1000, 'b'))", "22835", "", Ty::Str,
         "", "a CLOB longer than a VARCHAR2 takes is ORA-22835"},
        {Mode::Error,
         "(SELECT MAX(SYS_CONNECT_BY_PATH(x, '/')) FROM (SELECT 'a/b' x FROM DUAL) CONNECT BY LEVEL <= 2)",
         "30004", "", Ty::Str, "", "a value holding SYS_CONNECT_BY_PATH's separator is ORA-30004"},
        {Mode::Error, "(WITH r (n) AS (SELECT 1 FROM DUAL UNION ALL SELECT n FROM r) SELECT COUNT(*) FROM r)",
         "32044", "", Ty::Num, "", "a recursive WITH that repeats a row, without CYCLE, is ORA-32044"},
        // statements: the defaults of datetime columns, LOCAL TIME ZONE across the sessions' zones, MERGE and
        // UPDATE sources that match a row twice, a RAW too long for its column, DUMP of stored dates
        {Mode::Script,
         "CREATE TABLE QB_D (ID NUMBER, D DATE DEFAULT SYSTIMESTAMP, T TIMESTAMP DEFAULT SYSDATE, Z "
         "TIMESTAMP WITH TIME ZONE DEFAULT LOCALTIMESTAMP, L TIMESTAMP WITH LOCAL TIME ZONE DEFAULT "
         "SYSTIMESTAMP, Y TIMESTAMP DEFAULT SYSTIMESTAMP);;ALTER SESSION SET TIME_ZONE = %O;;INSERT INTO "
         "QB_D (ID) VALUES (1);;SELECT CASE WHEN ABS(D - SYSDATE) * 86400 < 5 THEN 'T' ELSE 'D ' || "
         "TO_CHAR(D) END, CASE WHEN ABS(CAST(T AS DATE) - SYSDATE) * 86400 < 5 AND T = CAST(T AS DATE) THEN "
         "'T' ELSE 'T ' || TO_CHAR(T) END, TO_CHAR(Z, 'TZH:TZM'), CASE WHEN ABS(CAST(CAST(Z AS TIMESTAMP) AS "
         "DATE) - CAST(LOCALTIMESTAMP AS DATE)) * 86400 < 5 THEN 'T' ELSE 'Z ' || TO_CHAR(Z) END, CASE WHEN "
         "ABS(CAST(CAST(L AS TIMESTAMP) AS DATE) - CAST(LOCALTIMESTAMP AS DATE)) * 86400 < 5 THEN 'T' ELSE "
         "'L ' || TO_CHAR(L) END, CASE WHEN ABS(CAST(Y AS DATE) - SYSDATE) * 86400 < 5 THEN 'T' ELSE 'Y ' || "
         "TO_CHAR(Y) END FROM QB_D",
         "SELECT 'T', 'T', %O, 'T', 'T', 'T' FROM DUAL",
         "DROP TABLE QB_D PURGE;;ALTER SESSION SET TIME_ZONE = LOCAL", Ty::Str, "",
         "a DEFAULT of SYSDATE or SYSTIMESTAMP is brought to its column's type: a DATE or TIMESTAMP of the "
         "database's clock, a zoned value at the session's zone, a LOCAL TIME ZONE value shown in it"},
        {Mode::Script,
         "CREATE TABLE QB_L (L TIMESTAMP WITH LOCAL TIME ZONE, Z TIMESTAMP WITH TIME ZONE);;ALTER SESSION "
         "SET TIME_ZONE = '+05:30';;INSERT INTO QB_L VALUES (CAST(%0 AS TIMESTAMP), CAST(%0 AS "
         "TIMESTAMP));;ALTER SESSION SET TIME_ZONE = %O;;SELECT L, Z, TO_CHAR(L, 'YYYY-MM-DD HH24:MI:SS'), "
         "TO_CHAR(L, 'TZH:TZM'), TO_CHAR(Z, 'YYYY-MM-DD HH24:MI:SS TZH:TZM'), CASE WHEN L = Z THEN 'T' ELSE "
         "'F' END FROM QB_L WHERE L IS NOT NULL",
         "SELECT TO_CHAR(CAST(%0 AS TIMESTAMP) + NUMTODSINTERVAL(%M - 330, 'MINUTE'), 'YYYY-MM-DD "
         "HH24:MI:SS.FF9'), TO_CHAR(CAST(%0 AS TIMESTAMP), 'YYYY-MM-DD HH24:MI:SS.FF9') || ' +05:30', "
         "TO_CHAR(CAST(%0 AS TIMESTAMP) + NUMTODSINTERVAL(%M - 330, 'MINUTE'), 'YYYY-MM-DD HH24:MI:SS'), %O, "
         "TO_CHAR(CAST(%0 AS TIMESTAMP), 'YYYY-MM-DD HH24:MI:SS') || ' +05:30', 'T' FROM DUAL WHERE %0 IS "
         "NOT NULL",
         "DROP TABLE QB_L PURGE;;ALTER SESSION SET TIME_ZONE = LOCAL", Ty::Str, "d",
         "a LOCAL TIME ZONE column keeps the instant written under one zone and shows it in the zone of the "
         "session that reads it; a WITH TIME ZONE column keeps the zone it was written in"},
        {Mode::Script,
         "CREATE TABLE QB_M (K NUMBER, V NUMBER);;INSERT INTO QB_M VALUES (1, 0);;INSERT INTO QB_M VALUES "
         "(2, 0);;MERGE INTO QB_M T USING (SELECT 1 K, %k V FROM DUAL UNION ALL SELECT 2, 1 FROM DUAL UNION "
         "ALL SELECT 1, 2 FROM DUAL) S ON (T.K = S.K) WHEN MATCHED THEN UPDATE SET T.V = S.V",
         "30926", "DROP TABLE QB_M PURGE", Ty::Num, "",
         "a MERGE whose source matches a row of the target twice is ORA-30926"},
        {Mode::Script,
         "CREATE TABLE QB_U (K NUMBER, V NUMBER, W NUMBER);;INSERT INTO QB_U VALUES (1, 0, 0);;UPDATE QB_U "
         "SET (V, W) = (SELECT %k, LEVEL FROM DUAL CONNECT BY LEVEL <= 2)",
         "1427", "DROP TABLE QB_U PURGE", Ty::Num, "",
         "a subquery of several columns in UPDATE's SET that gives two rows is ORA-01427"},
        {Mode::Script, "CREATE TABLE QB_R (R RAW(2));;INSERT INTO QB_R VALUES ('ABCDEF')", "12899",
         "DROP TABLE QB_R PURGE", Ty::Str, "", "three bytes into a RAW(2) is ORA-12899"},
        {Mode::Script,
         "CREATE TABLE QB_T (D DATE, T TIMESTAMP(9));;INSERT INTO QB_T VALUES (%0, %1);;SELECT DUMP(D), "
         "DUMP(D, 16), VSIZE(D), DUMP(T) FROM QB_T WHERE EXTRACT(YEAR FROM D) > 0 AND EXTRACT(YEAR FROM T) > "
         "0",
         "SELECT 'Typ=12 Len=7: ' || (TRUNC(EXTRACT(YEAR FROM %0) / 100) + 100) || ',' || (MOD(EXTRACT(YEAR "
         "FROM %0), 100) + 100) || ',' || EXTRACT(MONTH FROM %0) || ',' || EXTRACT(DAY FROM %0) || ',' || "
         "(TO_NUMBER(TO_CHAR(%0, 'HH24')) + 1) || ',' || (TO_NUMBER(TO_CHAR(%0, 'MI')) + 1) || ',' || "
         "(TO_NUMBER(TO_CHAR(%0, 'SS')) + 1), 'Typ=12 Len=7: ' || TO_CHAR(TRUNC(EXTRACT(YEAR FROM %0) / 100) "
         "+ 100, 'FMxx') || ',' || TO_CHAR(MOD(EXTRACT(YEAR FROM %0), 100) + 100, 'FMxx') || ',' || "
         "TO_CHAR(EXTRACT(MONTH FROM %0), 'FMxx') || ',' || TO_CHAR(EXTRACT(DAY FROM %0), 'FMxx') || ',' || "
         "TO_CHAR(TO_NUMBER(TO_CHAR(%0, 'HH24')) + 1, 'FMxx') || ',' || TO_CHAR(TO_NUMBER(TO_CHAR(%0, 'MI')) "
         "+ 1, 'FMxx') || ',' || TO_CHAR(TO_NUMBER(TO_CHAR(%0, 'SS')) + 1, 'FMxx'), 7, 'Typ=180 Len=' || "
         "CASE WHEN TO_NUMBER(TO_CHAR(%1, 'FF9')) = 0 THEN 7 ELSE 11 END || ': ' || (TRUNC(EXTRACT(YEAR FROM "
         "%1) / 100) + 100) || ',' || (MOD(EXTRACT(YEAR FROM %1), 100) + 100) || ',' || EXTRACT(MONTH FROM "
         "%1) || ',' || EXTRACT(DAY FROM %1) || ',' || (EXTRACT(HOUR FROM %1) + 1) || ',' || (EXTRACT(MINUTE "
         "FROM %1) + 1) || ',' || (TRUNC(EXTRACT(SECOND FROM %1)) + 1) || CASE WHEN TO_NUMBER(TO_CHAR(%1, "
         "'FF9')) <> 0 THEN ',' || TRUNC(TO_NUMBER(TO_CHAR(%1, 'FF9')) / 16777216) || ',' || "
         "MOD(TRUNC(TO_NUMBER(TO_CHAR(%1, 'FF9')) / 65536), 256) || ',' || MOD(TRUNC(TO_NUMBER(TO_CHAR(%1, "
         "'FF9')) / 256), 256) || ',' || MOD(TO_NUMBER(TO_CHAR(%1, 'FF9')), 256) END FROM DUAL WHERE "
         "EXTRACT(YEAR FROM %0) > 0 AND EXTRACT(YEAR FROM %1) > 0",
         "DROP TABLE QB_T PURGE", Ty::Str, "dt",
         "a DATE is stored as century and year (each plus 100), month, day, and hour, minute and second "
         "(each plus 1); a TIMESTAMP adds its nanoseconds in four bytes when they are not 0"},
        {Mode::Script,
         "CREATE TABLE QB_I (Y INTERVAL YEAR(3) TO MONTH, D INTERVAL DAY(3) TO SECOND(2));;INSERT INTO QB_I "
         "VALUES (NUMTOYMINTERVAL(%k, 'MONTH'), NUMTODSINTERVAL(%k * 3661.25, 'SECOND'));;INSERT INTO QB_I "
         "SELECT NULLIF(Y, Y), NULLIF(D, D) FROM QB_I;;SELECT Y, D FROM QB_I",
         "SELECT CASE WHEN %k < 0 THEN '-' ELSE '+' END || LPAD(TRUNC(ABS(%k) / 12), 3, '0') || '-' || "
         "LPAD(MOD(ABS(%k), 12), 2, '0'), CASE WHEN %k < 0 THEN '-' ELSE '+' END || LPAD(TRUNC(ABS(%k) * "
         "3661.25 / 86400), 3, '0') || ' ' || LPAD(TRUNC(MOD(ABS(%k) * 3661.25, 86400) / 3600), 2, '0') || "
         "':' || LPAD(TRUNC(MOD(ABS(%k) * 3661.25, 3600) / 60), 2, '0') || ':' || LPAD(TRUNC(MOD(ABS(%k) * "
         "3661.25, 60)), 2, '0') || '.' || LPAD(MOD(ABS(%k) * 366125, 100), 2, '0') FROM DUAL UNION ALL "
         "SELECT NULL, NULL FROM DUAL",
         "DROP TABLE QB_I PURGE", Ty::Str, "",
         "an interval column shows its sign, its leading field padded to the column's precision and its "
         "fraction to the column's digits"},
        {Mode::Query,
         "SELECT CASE WHEN (a1 IS NULL AND a2 IS NULL OR ABS(a1 - a2) <= 1E-25 * (1 + ABS(a2))) AND (v1 IS "
         "NULL AND v2 IS NULL OR ABS(v1 - v2) <= 1E-20 * (1 + ABS(v2))) AND (d1 IS NULL AND d2 IS NULL OR "
         "ABS(d1 - d2) <= 1E-15 * (1 + ABS(d2))) THEN 'T' ELSE 'F: ' || a1 || ' ' || a2 || ' ' || v1 || ' ' "
         "|| v2 || ' ' || d1 || ' ' || d2 END FROM (SELECT AVG(%0) KEEP (DENSE_RANK LAST ORDER BY %1) a1, "
         "VARIANCE(%0) KEEP (DENSE_RANK FIRST ORDER BY %1) v1, STDDEV(%0) KEEP (DENSE_RANK FIRST ORDER BY %1 "
         "DESC) d1, (SELECT AVG(%2) FROM %U WHERE %3 = (SELECT MAX(%3) FROM %U)) a2, (SELECT VARIANCE(%2) "
         "FROM %U WHERE %3 = (SELECT MIN(%3) FROM %U)) v2, (SELECT STDDEV(%2) FROM %U WHERE %3 = (SELECT "
         "MAX(%3) FROM %U)) d2 FROM %T WHERE %1 IS NOT NULL)",
         "SELECT 'T' FROM DUAL", "", Ty::Num, "nk",
         "AVG, VARIANCE and STDDEV ... KEEP (DENSE_RANK FIRST) aggregate the rows of the least key, LAST of "
         "the greatest"},
        {Mode::Row,
         "REPLACE(%0, NULLIF(CAST(%0 AS VARCHAR2(4000)), CAST(%0 AS VARCHAR2(4000))), 'x') || '|' || "
         "REPLACE(%0, SUBSTR(%0, 1, 0))",
         "%0 || '|' || %0", "", Ty::Str, "s", "REPLACE of a NULL search text gives the text as it was", "",
         true},
        {Mode::Row, "REGEXP_REPLACE(%0, 'q*', '-')", "REGEXP_REPLACE(%0, '(.)', '-\\1', 1, 0, 'n') || '-'",
         "INSTR(%0, 'q') = 0", Ty::Str, "s",
         "a pattern that matches only the empty text matches before each character and at the end"},
        {Mode::Error,
         "ABS(ABS(ABS(ABS(ABS(ABS(ABS(ABS(ABS(ABS(ABS(ABS(ABS(ABS(ABS(ABS(ABS(ABS(ABS(ABS(TO_NUMBER('1x')))))"
         "))))))))))))))))",
         "1722", "", Ty::Num, "",
         "an error inside calls nested deeper than SQLite's parser takes is still ORA-01722"},
        {Mode::Error,
         "(SELECT PERCENTILE_CONT(1.5) WITHIN GROUP (ORDER BY LEVEL) FROM DUAL CONNECT BY LEVEL <= 3)",
         "30493", "", Ty::Num, "", "a percentile past 1 is ORA-30493"},
        {Mode::Error,
         "(SELECT MAX(p) FROM (SELECT PERCENTILE_DISC(-0.5) WITHIN GROUP (ORDER BY LEVEL) OVER () p FROM "
         "DUAL CONNECT BY LEVEL <= 3))",
         "30493", "", Ty::Num, "", "a percentile below 0 is ORA-30493, over a partition as well"},
        {Mode::Row,
         "NUMTOYMINTERVAL(%0, 'MONTH') * %K = NUMTOYMINTERVAL(%0 * %K, 'MONTH') AND NUMTOYMINTERVAL(%0 * %K, "
         "'MONTH') / %K = NUMTOYMINTERVAL(%0, 'MONTH') AND NUMTOYMINTERVAL(%0, 'MONTH') * 1.5 = "
         "NUMTOYMINTERVAL(TRUNC(%0 * 1.5), 'MONTH')",
         "", "%0 = TRUNC(%0) AND ABS(%0) < 1E6", Ty::Bool, "n",
         "a year-to-month interval times or divided by a number holds the whole months of the product"},
        {Mode::Row,
         "NVL2(FROM_TZ(CAST(%0 AS TIMESTAMP), NULLIF(CAST(%1 AS VARCHAR2(4000)), CAST(%1 AS "
         "VARCHAR2(4000)))), 1, 0) + NVL2(FROM_TZ(CAST(%0 AS TIMESTAMP), '+01:00') AT TIME ZONE "
         "NULLIF(CAST(%1 AS VARCHAR2(4000)), CAST(%1 AS VARCHAR2(4000))), 2, 0) + "
         "NVL2(TO_CHAR(FROM_TZ(CAST(%0 AS TIMESTAMP), '+01:00'), NULLIF(CAST(%1 AS VARCHAR2(4000)), CAST(%1 "
         "AS VARCHAR2(4000)))), 4, 0) + NVL2(TO_TIMESTAMP_TZ('2020-01-01', NULLIF(CAST(%1 AS "
         "VARCHAR2(4000)), CAST(%1 AS VARCHAR2(4000)))), 8, 0)",
         "0", "", Ty::Num, "ds", "a function of a NULL zone or format is NULL", "", true},
        {Mode::Error, "TIMESTAMP '9999-12-31 23:00:00' + NUMTODSINTERVAL(2, 'HOUR')", "1841", "", Ty::Ts, "",
         "a timestamp past 9999 is ORA-01841"},
        {Mode::Row,
         "(SELECT COUNT(*) || ' ' || MAX(LEVEL) || ' ' || SUM(LEVEL) FROM (SELECT LEVEL n FROM DUAL CONNECT "
         "BY LEVEL <= 100 + 20 * %K) t START WITH n <= 2 CONNECT BY PRIOR n = n - 1)",
         "(2 * (100 + 20 * %K) - 1) || ' ' || (100 + 20 * %K) || ' ' || (100 + 20 * %K) * (100 + 20 * %K)",
         "", Ty::Str, "",
         "two chains, of N and N - 1 rows, sharing their keys: 2N - 1 rows, N levels deep, their levels "
         "summing to N^2"},
        {Mode::Error, "LOG(-2, 8)", "1428", "", Ty::Num, "", "a logarithm's base below 0 is ORA-01428"},
        {Mode::Error, "LOG(2, -8)", "1428", "", Ty::Num, "",
         "the logarithm of a negative number is ORA-01428"},
        {Mode::Error, "REMAINDER(11, 0)", "1476", "", Ty::Num, "", "REMAINDER of NUMBERs by 0 is ORA-01476"},
        {Mode::Error, "TO_CHAR(1, '9', 'NLS_NUMERIC_CHARACTERS=''..''')", "12702", "", Ty::Str, "",
         "a decimal and a group character that are the same are ORA-12702"},
        {Mode::Script,
         "CREATE TABLE QB_V (K NUMBER, V NUMBER, W NUMBER);;INSERT INTO QB_V VALUES (1, 0, 0);;INSERT INTO "
         "QB_V VALUES (2, 0, 0);;UPDATE QB_V t SET (V, W) = (SELECT t.K * %k, t.K + 1 FROM DUAL);;MERGE INTO "
         "QB_V t USING (SELECT 1 K, 5 V FROM DUAL UNION ALL SELECT 3, %k FROM DUAL) s ON (t.K = s.K) WHEN "
         "MATCHED THEN UPDATE SET t.V = t.V + s.V WHEN NOT MATCHED THEN INSERT (K, V, W) VALUES (s.K, s.V, "
         "0);;SELECT K, V, W FROM QB_V",
         "SELECT 1, %k + 5, 2 FROM DUAL UNION ALL SELECT 2, 2 * %k, 3 FROM DUAL UNION ALL SELECT 3, %k, 0 "
         "FROM DUAL",
         "DROP TABLE QB_V PURGE", Ty::Num, "",
         "a correlated subquery of several columns sets each row's columns from that row, and MERGE updates "
         "the rows its source matches once and inserts those it does not"},
        // the DISTINCT aggregates over a partition, and LISTAGG ordered by a key with NULLs
        {Mode::Query,
         "SELECT CASE WHEN (a1 IS NULL AND a2 IS NULL OR ABS(a1 - a2) <= 1E-25 * (1 + ABS(a2))) AND "
         "DECODE(s1, s2, 1, 0) = 1 THEN 'T' ELSE 'F: ' || a1 || ' ' || a2 || ' ' || s1 || ' ' || s2 END FROM "
         "(SELECT AVG(DISTINCT %0) OVER (PARTITION BY %1) a1, SUM(DISTINCT %0) OVER (PARTITION BY %1) s1, "
         "x.a a2, x.s s2 FROM %T, (SELECT %1 k, AVG(DISTINCT %0) a, SUM(DISTINCT %0) s FROM %T WHERE ABS(%0) "
         "< 1E30 OR %0 IS NULL GROUP BY %1) x WHERE DECODE(%1, x.k, 1, 0) = 1 AND (ABS(%0) < 1E30 OR %0 IS "
         "NULL))",
         "SELECT 'T' FROM %T WHERE ABS(%0) < 1E30 OR %0 IS NULL", "", Ty::Num, "nk",
         "AVG(DISTINCT) and SUM(DISTINCT) over a partition are the aggregates of its group"},
        {Mode::Group, "LENGTH(LISTAGG(%0, '~~') WITHIN GROUP (ORDER BY %1 DESC NULLS FIRST, %0))",
         "SUM(LENGTH(%0)) + 2 * (COUNT(%0) - 1)", "", Ty::Num, "sn",
         "LISTAGG is the values and a separator between each two, in whatever order", "", true},
    };
    return r;
}

struct Zone
{
    const char *name;
    int winter; // minutes east of UTC in December to February
    int summer; // in June to August
    const char *winterName, *summerName;
};

const std::vector<Zone> &zones()
{
    static const std::vector<Zone> z = {
        {"Europe/London", 0, 60, "GMT", "BST"},         {"Europe/Paris", 60, 120, "CET", "CEST"},
        {"America/New_York", -300, -240, "EST", "EDT"}, {"America/Los_Angeles", -480, -420, "PST", "PDT"},
        {"US/Pacific", -480, -420, "PST", "PDT"},       {"Australia/Sydney", 660, 600, "AEDT", "AEST"},
        {"Pacific/Auckland", 780, 720, "NZDT", "NZST"}, {"Asia/Tokyo", 540, 540, "JST", "JST"},
        {"Asia/Kolkata", 330, 330, "IST", "IST"},       {"America/Chicago", -360, -300, "CST", "CDT"},
        {"Europe/Helsinki", 120, 180, "EET", "EEST"},   {"America/Phoenix", -420, -420, "MST", "MST"},
    };
    return z;
}

struct Language
{
    const char *name;
    const char *months[12];
    const char *days[7]; // Monday first
};

const std::vector<Language> &languages()
{
    static const std::vector<Language> l = {
        {"AMERICAN",
         {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
          "November", "December"},
         {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"}},
        {"GERMAN",
         {"Januar", "Februar", "März", "April", "Mai", "Juni", "Juli", "August", "September", "Oktober",
          "November", "Dezember"},
         {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"}},
        {"FRENCH",
         {"Janvier", "Février", "Mars", "Avril", "Mai", "Juin", "Juillet", "Août", "Septembre", "Octobre",
          "Novembre", "Décembre"},
         {"Lundi", "Mardi", "Mercredi", "Jeudi", "Vendredi", "Samedi", "Dimanche"}},
        {"JAPANESE",
         {"1月", "2月", "3月", "4月", "5月", "6月", "7月", "8月", "9月", "10月", "11月", "12月"},
         {"月曜日", "火曜日", "水曜日", "木曜日", "金曜日", "土曜日", "日曜日"}},
    };
    return l;
}

// The territories the engine ships and what they set: decimal character, currency, first day of the week
// and date format.
struct Territory
{
    const char *name;
    const char *decimal;
    const char *currency;
    bool sundayFirst;
    const char *dateFormat;
    const char *numeric; // NLS_NUMERIC_CHARACTERS
};

const std::vector<Territory> &territories()
{
    static const std::vector<Territory> t = {
        {"AMERICA", ".", "$", true, "DD-MON-RR", ".,"},         {"JAPAN", ".", "￥", true, "RR-MM-DD", ".,"},
        {"GERMANY", ",", "€", false, "DD.MM.RR", ",."},         {"FRANCE", ",", "€", false, "DD/MM/RR", ", "},
        {"UNITED KINGDOM", ".", "£", false, "DD-MON-RR", ".,"},
    };
    return t;
}

// A pattern the tester's matcher reads as the engine must: no alternative that is a prefix of another
// (POSIX's longest match and a backtracking matcher's first agree), none that matches an empty text.
struct Pattern
{
    const char *oracle;
    const char *qt;
    bool ascii; // classes or case folding the tester models for ASCII text only
};

const std::vector<Pattern> &patterns()
{
    static const std::vector<Pattern> p = {
        {"[a-z]+", "[a-z]+", false},
        {"[0-9]+", "[0-9]+", false},
        {"[[:digit:]]+", "[0-9]+", false},
        {"[[:alpha:]]+", "[A-Za-z]+", true},
        {"[[:upper:]][[:lower:]]*", "[A-Z][a-z]*", true},
        {"[[:space:]]", "[ \\t\\n\\r\\f\\v]", false},
        {"a.", "a.", false},
        {"[^ab]+", "[^ab]+", false},
        {"ab?", "ab?", false},
        {"(a|b)c", "(a|b)c", false},
        {"[a-c]{2}", "[a-c]{2}", false},
        {"\\d+", "[0-9]+", false},
        {"(.)\\1", "(.)\\1", false},
        {"x|y|z", "x|y|z", false},
        {"[[:punct:]]+", "[!-/:-@\\[-`{-~]+", true},
        {"日.?", "日.?", false},
    };
    return p;
}

QString quoted(const QString &s)
{
    return u'\'' + QString(s).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// The number of bytes VSIZE gives of a NUMBER written in plain decimal: an exponent byte, a byte for
// each base-100 digit from the first non-zero one to the last, and a terminating byte for a negative
// number of fewer than 20 digits.
int numberBytes(QString text)
{
    const bool negative = text.startsWith(u'-');
    if (negative)
        text.remove(0, 1);
    QString whole = text.section(u'.', 0, 0), fraction = text.section(u'.', 1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    if (whole.size() % 2)
        whole.prepend(u'0');
    if (fraction.size() % 2)
        fraction.append(u'0');
    const QString digits = whole + fraction;
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i + 1 < digits.size(); i += 2)
        if (digits.mid(i, 2) != QLatin1String("00")) {
            if (first < 0)
                first = i;
            last = i;
        }
    if (first < 0)
        return 1;
    const int pairs = int((last - first) / 2 + 1);
    return 1 + pairs + (negative && pairs < 20 ? 1 : 0);
}

QString spelledNumber(qint64 n)
{
    static const char *ones[] = {"ZERO",    "ONE",     "TWO",       "THREE",    "FOUR",
                                 "FIVE",    "SIX",     "SEVEN",     "EIGHT",    "NINE",
                                 "TEN",     "ELEVEN",  "TWELVE",    "THIRTEEN", "FOURTEEN",
                                 "FIFTEEN", "SIXTEEN", "SEVENTEEN", "EIGHTEEN", "NINETEEN"};
    static const char *tens[] = {"",      "",      "TWENTY",  "THIRTY", "FORTY",
                                 "FIFTY", "SIXTY", "SEVENTY", "EIGHTY", "NINETY"};
    auto small = [&](qint64 k) {
        QStringList parts;
        if (k >= 100) {
            parts << QLatin1String(ones[k / 100]) + QStringLiteral(" HUNDRED");
            k %= 100;
        }
        if (k >= 20)
            parts << QLatin1String(tens[k / 10]) + (k % 10 ? u'-' + QLatin1String(ones[k % 10]) : QString());
        else if (k > 0)
            parts << QLatin1String(ones[k]);
        return parts.join(u' ');
    };
    if (n == 0)
        return QStringLiteral("ZERO");
    QStringList parts;
    if (n >= 1000000) {
        parts << small(n / 1000000) + QStringLiteral(" MILLION");
        n %= 1000000;
    }
    if (n >= 1000) {
        parts << small(n / 1000) + QStringLiteral(" THOUSAND");
        n %= 1000;
    }
    if (n > 0)
        parts << small(n);
    return parts.join(u' ');
}

QString spelledOrdinal(const QString &spelled)
{
    const qsizetype cut = std::max(spelled.lastIndexOf(u' '), spelled.lastIndexOf(u'-')) + 1;
    const QString last = spelled.mid(cut);
    static const std::vector<std::pair<QString, QString>> odd = {
        {QStringLiteral("ONE"), QStringLiteral("FIRST")},
        {QStringLiteral("TWO"), QStringLiteral("SECOND")},
        {QStringLiteral("THREE"), QStringLiteral("THIRD")},
        {QStringLiteral("FIVE"), QStringLiteral("FIFTH")},
        {QStringLiteral("EIGHT"), QStringLiteral("EIGHTH")},
        {QStringLiteral("NINE"), QStringLiteral("NINTH")},
        {QStringLiteral("TWELVE"), QStringLiteral("TWELFTH")}};
    for (const auto &[word, ordinal] : odd)
        if (last == word)
            return spelled.left(cut) + ordinal;
    if (last.endsWith(u'Y'))
        return spelled.left(cut) + last.chopped(1) + QStringLiteral("IETH");
    return spelled + QStringLiteral("TH");
}

QString ordinalSuffix(qint64 n)
{
    if (n % 100 >= 11 && n % 100 <= 13)
        return QStringLiteral("TH");
    switch (n % 10) {
    case 1:
        return QStringLiteral("ST");
    case 2:
        return QStringLiteral("ND");
    case 3:
        return QStringLiteral("RD");
    default:
        return QStringLiteral("TH");
    }
}

QString roman(int n)
{
    static const std::vector<std::pair<int, const char *>> steps = {
        {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
        {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
    QString out;
    for (const auto &[value, digits] : steps)
        for (; n >= value; n -= value)
            out += QLatin1String(digits);
    return out;
}

// What TO_CHAR writes of one date element in AMERICAN, from the date and time the tester reads itself.
QString dateElementText(const QString &element, const QDate &d, int hour, int minute, int second);

// The element under FM (a toggle): numbers without their leading zeros, names without their padding.
QString dateElement(const QString &element, bool fm, const QDate &d, int hour, int minute, int second)
{
    QString t = dateElementText(element, d, hour, minute, second);
    const QString e = element.toUpper();
    if (fm) {
        if (!t.isEmpty() && t.at(0).isDigit() && e != QLatin1String("Y,YYY")) {
            qsizetype zeros = 0;
            while (zeros + 1 < t.size() && t.at(zeros) == u'0' && t.at(zeros + 1).isDigit())
                ++zeros;
            t.remove(0, zeros);
        }
        return t;
    }
    if (e == QLatin1String("MONTH"))
        return t.leftJustified(9);
    if (e == QLatin1String("RM"))
        return t.leftJustified(4);
    return t;
}

QString dateElementText(const QString &element, const QDate &d, int hour, int minute, int second)
{
    const bool lower = element.at(element.size() - 1).isLower();
    auto cased = [&](const QString &t) { return lower ? t.toLower() : t; };
    const QString e = element.toUpper();
    static const char *months[] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                   "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
    static const char *days[] = {"MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"};
    const QString dd = QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0'));
    int isoYear = 0;
    const int isoWeek = d.weekNumber(&isoYear);
    if (e == QLatin1String("DDTH"))
        return dd + cased(ordinalSuffix(d.day()));
    if (e == QLatin1String("DDSP"))
        return cased(spelledNumber(d.day()));
    if (e == QLatin1String("DDSPTH"))
        return cased(spelledOrdinal(spelledNumber(d.day())));
    if (e == QLatin1String("RM"))
        return cased(roman(d.month()));
    if (e == QLatin1String("W"))
        return QString::number((d.day() + 6) / 7);
    if (e == QLatin1String("IW"))
        return QStringLiteral("%1").arg(isoWeek, 2, 10, QLatin1Char('0'));
    if (e == QLatin1String("IYYY"))
        return QStringLiteral("%1").arg(isoYear, 4, 10, QLatin1Char('0'));
    if (e == QLatin1String("IY"))
        return QStringLiteral("%1").arg(isoYear % 100, 2, 10, QLatin1Char('0'));
    if (e == QLatin1String("I"))
        return QString::number(isoYear % 10);
    if (e == QLatin1String("CC"))
        return QStringLiteral("%1").arg((d.year() + 99) / 100, 2, 10, QLatin1Char('0'));
    if (e == QLatin1String("Y,YYY"))
        return QStringLiteral("%1,%2").arg(d.year() / 1000).arg(d.year() % 1000, 3, 10, QLatin1Char('0'));
    if (e == QLatin1String("YYY"))
        return QStringLiteral("%1").arg(d.year() % 1000, 3, 10, QLatin1Char('0'));
    if (e == QLatin1String("Y"))
        return QString::number(d.year() % 10);
    if (e == QLatin1String("YYYYSP"))
        return cased(spelledNumber(d.year()));
    if (e == QLatin1String("JSP"))
        return cased(spelledNumber(d.toJulianDay()));
    if (e == QLatin1String("MMSP"))
        return cased(spelledNumber(d.month()));
    if (e == QLatin1String("MM"))
        return QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0'));
    if (e == QLatin1String("DY"))
        return element == QLatin1String("Dy")
                   ? QString(QLatin1String(days[d.dayOfWeek() - 1])).left(1) +
                         QString(QLatin1String(days[d.dayOfWeek() - 1])).mid(1).toLower()
                   : QString::fromLatin1(days[d.dayOfWeek() - 1]);
    if (e == QLatin1String("HH12"))
        return QStringLiteral("%1").arg((hour + 11) % 12 + 1, 2, 10, QLatin1Char('0'));
    if (e == QLatin1String("A.M."))
        return hour < 12 ? QStringLiteral("A.M.") : QStringLiteral("P.M.");
    if (e == QLatin1String("AM"))
        return cased(hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
    if (e == QLatin1String("SSSSS"))
        return QStringLiteral("%1").arg(hour * 3600 + minute * 60 + second, 5, 10, QLatin1Char('0'));
    if (e == QLatin1String("DDD"))
        return QStringLiteral("%1").arg(d.dayOfYear(), 3, 10, QLatin1Char('0'));
    if (e == QLatin1String("Q"))
        return QString::number((d.month() + 2) / 3);
    if (e == QLatin1String("MONTH"))
        return cased(QLatin1String(months[d.month() - 1]));
    return QString();
}

} // namespace

void Tester::makeBuiltins(Generator &g, const Schema &schema, Check &c)
{
    const Table &table = schema.tables[std::size_t(m_rng.below(int(schema.tables.size())))];
    // after the rules: 8 in a draw for the regular expressions, 4 for the bytes, 7 for the formats, 5 for
    // storing
    const int pick = m_rng.below(int(rules().size()) + 24);
    auto tyOf = [](char t) {
        switch (t) {
        case 'n':
            return Ty::Num;
        case 's':
            return Ty::Str;
        case 'd':
            return Ty::Date;
        case 't':
            return Ty::Ts;
        default:
            return Ty::TsTz;
        }
    };
    // a column of the table of the type, or an expression over its row
    auto columnOf = [&](Ty ty) {
        std::vector<const ColRef *> fit;
        for (const ColRef &col : c.src.cols)
            if (col.column.ty == ty)
                fit.push_back(&col);
        if (!fit.empty() && m_rng.chance(80)) {
            NodePtr n = leaf(ty, fit[std::size_t(m_rng.below(int(fit.size())))]->sql());
            n->isColumn = true;
            return n;
        }
        return g.plsqlExpr(ty, c.src.cols, 1);
    };

    // the models: one in six checks each
    if (pick >= int(rules().size()) + 12) {
        c.src = g.tableSource(table);
        const bool store = pick >= int(rules().size()) + 19;
        c.form = store ? -4 : -3;
        if (store) {
            // one value of each kind, from the row, to be stored
            std::vector<NodePtr> inputs;
            for (Ty ty : {Ty::Num, Ty::Str, Ty::Date, Ty::Ts, Ty::TsTz})
                inputs.push_back(m_rng.chance(60) ? columnOf(ty) : g.plsqlExpr(ty, c.src.cols, 1));
            c.value = op(Ty::Clob, QStringLiteral("%0\x1e%1\x1e%2\x1e%3\x1e%4"), inputs);
            return;
        }
        // a date, a timestamp or a number, and the elements to write it with
        const int kind = m_rng.below(5);
        const Ty ty = kind < 2 ? Ty::Date : kind < 4 ? Ty::Ts : Ty::Num;
        NodePtr input = m_rng.chance(60) ? columnOf(ty) : g.constantExpr(ty, m_rng.between(0, 1));
        if (ty == Ty::Date && m_rng.chance(50))
            input = op(Ty::Date,
                       QStringLiteral("ADD_MONTHS(%0, ") + QString::number(m_rng.between(-400, 400)) + u')',
                       {input});
        c.value = op(Ty::Clob, QStringLiteral("%0"), {input});
        c.ty = ty;
        static const std::vector<QString> dateElements = {
            QStringLiteral("DDTH"),   QStringLiteral("ddth"),   QStringLiteral("DDSP"),
            QStringLiteral("ddsp"),   QStringLiteral("DDSPTH"), QStringLiteral("ddspth"),
            QStringLiteral("RM"),     QStringLiteral("rm"),     QStringLiteral("W"),
            QStringLiteral("IW"),     QStringLiteral("IYYY"),   QStringLiteral("CC"),
            QStringLiteral("Y,YYY"),  QStringLiteral("YYY"),    QStringLiteral("Y"),
            QStringLiteral("YYYYSP"), QStringLiteral("JSP"),    QStringLiteral("MMSP"),
            QStringLiteral("DY"),     QStringLiteral("Dy"),     QStringLiteral("HH12"),
            QStringLiteral("A.M."),   QStringLiteral("am"),     QStringLiteral("SSSSS"),
            QStringLiteral("DDD"),    QStringLiteral("Q"),      QStringLiteral("MONTH"),
            QStringLiteral("month"),  QStringLiteral("MM"),     QStringLiteral("IY"),
            QStringLiteral("I")};
        c.drawn.clear();
        if (ty == Ty::Num) {
            c.drawn << (m_rng.chance(50) ? QStringLiteral("FMRN") : QStringLiteral("FMrn"));
        } else {
            const int n = m_rng.between(1, 4);
            // FM, a toggle, before some of them
            for (int i = 0; i < n; ++i)
                c.drawn << (m_rng.chance(30) ? QStringLiteral("FM") : QString()) + m_rng.pick(dateElements);
        }
        return;
    }
    if (pick >= int(rules().size())) {
        c.src = g.tableSource(table);
        const bool regex = pick < int(rules().size()) + 8;
        c.form = regex ? -1 : -2;
        const bool bytesOfNumber = !regex && m_rng.chance(30);
        const Ty ty = bytesOfNumber ? Ty::Num : Ty::Str;
        NodePtr input = m_rng.chance(70) ? columnOf(ty) : g.constantExpr(ty, m_rng.between(0, 1));
        c.value = op(Ty::Clob, QStringLiteral("%0"), {input});
        c.agg = bytesOfNumber ? QStringLiteral("NUMBER") : QString();
        if (regex) {
            // pattern, position, occurrence, match parameter, return option, replacement
            const int p = m_rng.below(int(patterns().size()));
            const QByteArray oracle(patterns()[std::size_t(p)].oracle);
            const bool anchored = oracle.startsWith('^');
            // what [[:upper:]] matches under 'i' is left open by the documentation
            const bool cased = oracle.contains("upper") || oracle.contains("lower");
            static const std::vector<QString> params = {QString(), QStringLiteral("c"), QStringLiteral("i")};
            static const std::vector<QString> replacements = {
                QStringLiteral("#"), QString(), QStringLiteral("<\\1>"), QStringLiteral("\\1\\1")};
            c.drawn = {QString::number(p),
                       QString::number(anchored || m_rng.chance(50) ? 1 : m_rng.between(1, 6)),
                       QString::number(m_rng.chance(50) ? 1 : m_rng.between(1, 3)),
                       cased ? QStringLiteral("c") : m_rng.pick(params),
                       QString::number(m_rng.below(2)),
                       m_rng.pick(replacements),
                       QString::number(m_rng.chance(50) ? 0 : m_rng.between(1, 3))};
        }
        return;
    }

    const Rule &rule = rules()[std::size_t(pick)];
    c.form = pick;
    if (rule.mode != Mode::Script && (rule.mode != Mode::Row || m_rng.chance(50)))
        c.src = g.tableSource(table);
    const int k = m_rng.between(-30, 30), kPositive = m_rng.between(1, 8);
    static const std::vector<std::pair<QString, int>> offsets = {
        {QStringLiteral("+05:30"), 330},  {QStringLiteral("-07:00"), -420}, {QStringLiteral("+13:00"), 780},
        {QStringLiteral("-03:45"), -225}, {QStringLiteral("+00:00"), 0},    {QStringLiteral("-12:00"), -720},
        {QStringLiteral("+09:00"), 540},  {QStringLiteral("+14:00"), 840}};
    const auto &offset = m_rng.pick(offsets);
    const Zone &zone = m_rng.pick(zones());
    static const std::vector<std::pair<QString, QString>> fixed = {
        {QStringLiteral("Asia/Tokyo"), QStringLiteral("+09:00")},
        {QStringLiteral("Asia/Kolkata"), QStringLiteral("+05:30")},
        {QStringLiteral("UTC"), QStringLiteral("+00:00")},
        {QStringLiteral("Asia/Shanghai"), QStringLiteral("+08:00")},
        {QStringLiteral("America/Phoenix"), QStringLiteral("-07:00")},
        {QStringLiteral("Asia/Dubai"), QStringLiteral("+04:00")}};
    const auto &steady = m_rng.pick(fixed);
    // NEW_TIME's zones and their hours from GMT
    static const std::vector<std::pair<QString, QString>> newTime = {
        {QStringLiteral("GMT"), QStringLiteral("0")},   {QStringLiteral("EST"), QStringLiteral("-5")},
        {QStringLiteral("EDT"), QStringLiteral("-4")},  {QStringLiteral("CST"), QStringLiteral("-6")},
        {QStringLiteral("PST"), QStringLiteral("-8")},  {QStringLiteral("MDT"), QStringLiteral("-6")},
        {QStringLiteral("HST"), QStringLiteral("-10")}, {QStringLiteral("AST"), QStringLiteral("-4")},
        {QStringLiteral("YST"), QStringLiteral("-9")},  {QStringLiteral("NST"), QStringLiteral("-3.5")}};
    const auto &zoneA = m_rng.pick(newTime), &zoneB = m_rng.pick(newTime);
    const Language &language = m_rng.pick(languages());
    const Territory &territory = m_rng.pick(territories());
    static const std::vector<QString> nameFormats = {
        QStringLiteral("DD MONTH YYYY"), QStringLiteral("DD-MON-YYYY"), QStringLiteral("fmMonth DD, YYYY"),
        QStringLiteral("YYYY MON DD")};
    const QString nameFormat = m_rng.pick(nameFormats);
    static const std::vector<QString> numeric = {QStringLiteral("'NLS_NUMERIC_CHARACTERS='',.'''"),
                                                 QStringLiteral("'NLS_NUMERIC_CHARACTERS=''. '''"),
                                                 QStringLiteral("'NLS_NUMERIC_CHARACTERS=''.,'''")};
    const QString numericChars = m_rng.pick(numeric);
    static const std::vector<QString> numberFormats = {
        QStringLiteral("FMS9999990.00"), QStringLiteral("FM9999990.00MI"), QStringLiteral("FM9999990.00PR"),
        QStringLiteral("FM$9999990.00"), QStringLiteral("9999990.00S"),    QStringLiteral("FML9999990.00"),
        QStringLiteral("FMU9999990.00"), QStringLiteral("FMC9999990.00"),  QStringLiteral("9G999G990D00"),
        QStringLiteral("FM0000000.00"),  QStringLiteral("99999999.99")};
    const QString numberFormat = m_rng.pick(numberFormats);
    static const std::vector<QString> needles = {QStringLiteral("'a'"),  QStringLiteral("'b'"),
                                                 QStringLiteral("'ab'"), QStringLiteral("' '"),
                                                 QStringLiteral("'日'"), QStringLiteral("'x'")};
    const QString needle = m_rng.pick(needles);
    QString monthNames = QStringLiteral("DECODE(EXTRACT(MONTH FROM (%0))");
    for (int i = 0; i < 12; ++i)
        monthNames +=
            QStringLiteral(", %1, %2").arg(i + 1).arg(quoted(QString::fromUtf8(language.months[i])));
    monthNames += u')';
    QString dayNames = QStringLiteral("DECODE(TRUNC(%0) - TRUNC(%0, 'IW')");
    for (int i = 0; i < 7; ++i)
        dayNames += QStringLiteral(", %1, %2").arg(i).arg(quoted(QString::fromUtf8(language.days[i])));
    dayNames += u')';

    const QString text = QString::fromUtf8(rule.lhs) + kPart + QString::fromUtf8(rule.rhs) + kPart +
                         QString::fromUtf8(rule.pre) + kPart + QString::fromUtf8(rule.tol);
    QString filled = fillRule(text, [&](QChar what) -> QString {
        switch (what.unicode()) {
        case 'k':
            return QString::number(k);
        case 'K':
            return QString::number(kPositive);
        case 'O':
            return quoted(offset.first);
        case 'M':
            return QString::number(offset.second);
        case 'Z':
            return quoted(QString::fromUtf8(zone.name));
        case 'W':
            return QString::number(zone.winter);
        case 'S':
            return QString::number(zone.summer);
        case 'Q':
            return quoted(steady.first);
        case 'q':
            return quoted(steady.second);
        case 'A':
            return quoted(zoneA.first);
        case 'B':
            return quoted(zoneB.first);
        case 'H':
            return QStringLiteral("(%1) - (%2)").arg(zoneB.second, zoneA.second);
        case 'L':
            return quoted(QStringLiteral("NLS_DATE_LANGUAGE=") + QLatin1String(language.name));
        case 'm':
            return monthNames;
        case 'd':
            return dayNames;
        case 'F':
            return quoted(nameFormat);
        case 'N':
            return numericChars;
        case 'x':
            return needle;
        case 'Y':
            return quoted(QLatin1String(territory.name));
        case 'X':
            return quoted(QLatin1String(zone.winterName));
        case 'J':
            return quoted(QLatin1String(zone.summerName));
        case 'V':
            return quoted(numberFormat);
        case 'P':
            return quoted(QLatin1String(territory.decimal));
        case 'C':
            return quoted(QString::fromUtf8(territory.currency));
        case 'w':
            return territory.sundayFirst ? QStringLiteral("1") : QStringLiteral("0");
        case 'G':
            return quoted(QLatin1String(territory.dateFormat));
        case 'E':
            return quoted(QLatin1String(territory.numeric));
        case 'T':
        case 'U': // filled later, once the rule's inputs are known
        default:
            return {};
        }
    });
    std::vector<NodePtr> inputs;
    const QByteArray kinds(rule.inputs);
    for (qsizetype i = 0; i < kinds.size(); ++i) {
        const Ty ty = tyOf(kinds[i]);
        if (rule.mode == Mode::Query) {
            // columns, so that a subquery can name them through an alias of its own (%2, %3)
            std::vector<const ColRef *> fit;
            for (const ColRef &col : c.src.cols)
                if (kinds[i] == 'k' ? col.column.ty != Ty::Clob : col.column.ty == ty)
                    fit.push_back(&col);
            if (fit.empty())
                return; // nothing of the kind to ask about: no check
            inputs.push_back(leaf(ty, fit[std::size_t(m_rng.below(int(fit.size())))]->sql()));
            inputs.back()->isColumn = true;
            continue;
        }
        if (rule.mode != Mode::Row && rule.mode != Mode::Script) {
            inputs.push_back(columnOf(ty));
            continue;
        }
        NodePtr n = c.src.from.isEmpty() ? g.constantExpr(ty, m_rng.chance(60) ? 0 : 1)
                                         : g.plsqlExpr(ty, c.src.cols, m_rng.chance(60) ? 0 : 1);
        if (ty == Ty::Date && m_rng.chance(50))
            n = op(Ty::Date,
                   QStringLiteral("ADD_MONTHS(%0, ") + QString::number(m_rng.between(-400, 400)) + u')', {n});
        if (ty == Ty::Num && m_rng.chance(30)) {
            static const std::vector<QString> moves = {
                QStringLiteral("((%0) / 4)"), QStringLiteral("((%0) * 1.5)"), QStringLiteral("(-(%0))"),
                QStringLiteral("((%0) / 7)")};
            n = op(Ty::Num, m_rng.pick(moves), {n});
        }
        inputs.push_back(n);
    }
    if (rule.mode == Mode::Query)
        for (std::size_t i = 0; i < 2 && i < inputs.size(); ++i) {
            inputs.push_back(leaf(inputs[i]->ty, QStringLiteral("b") + inputs[i]->text.mid(1)));
            inputs.back()->isColumn = true;
        }
    // Group rules sometimes key on a column of the table: one answer per group.
    if (rule.mode == Mode::Group && m_rng.chance(50)) {
        std::vector<const ColRef *> keys;
        for (const ColRef &col : c.src.cols)
            if (col.column.ty != Ty::Clob)
                keys.push_back(&col);
        if (!keys.empty())
            c.agg = keys[std::size_t(m_rng.below(int(keys.size())))]->sql();
    }
    // the inputs must be given, unless the rule is about NULLs
    if (!rule.nulls && rule.mode != Mode::Query && rule.mode != Mode::Script) {
        QStringList parts = filled.split(kPart);
        QStringList given;
        for (std::size_t i = 0; i < inputs.size(); ++i)
            given << QStringLiteral("%%1 IS NOT NULL").arg(i);
        if (!given.isEmpty())
            parts[2] = given.join(QStringLiteral(" AND ")) +
                       (parts[2].isEmpty() ? QString() : QStringLiteral(" AND (") + parts[2] + u')');
        filled = parts.join(kPart);
    }
    c.ty = rule.ty;
    c.nls = rule.session == 'z'   ? QStringLiteral("TIME_ZONE = ") + quoted(offset.first)
            : rule.session == 't' ? QStringLiteral("NLS_TERRITORY = ") + quoted(QLatin1String(territory.name))
            : rule.session == 'l'
                ? QStringLiteral("NLS_DATE_LANGUAGE = ") + quoted(QLatin1String(language.name))
                : QString();
    c.value = op(Ty::Clob, filled, inputs);
}

Verdict Tester::evaluateBuiltins(engine::Session &s, const Check &c)
{
    Verdict v;
    if (!c.value)
        return v;
    const QString from = c.src.from.isEmpty() ? QStringLiteral("DUAL") : c.src.from;
    auto differs = [&](const QString &engine, const QString &expected, const QString &form,
                       const QString &second, const QString &why) {
        const QString shown = engine.isEmpty() ? QStringLiteral("''") : engine;
        v.wrong(form + QStringLiteral(" gives ") + shown, expected,
                QStringLiteral("%1 gives it, and %2").arg(second, why),
                QStringLiteral("%1 gives %2; expected %3, from %4, because %5")
                    .arg(form, shown, expected, second, why));
    };

    if (c.form == -1) {
        // the regular-expression functions against QRegularExpression over the same texts
        if (c.drawn.size() != 7)
            return v;
        const Pattern &p = patterns()[std::size_t(c.drawn[0].toInt())];
        const int position = c.drawn[1].toInt(), occurrence = c.drawn[2].toInt();
        const QString param = c.drawn[3];
        const int returnOption = c.drawn[4].toInt();
        const QString replacement = c.drawn[5];
        const int replaceOccurrence = c.drawn[6].toInt();
        const bool groups = QByteArray(p.oracle).contains('(');
        const QString rep = groups || !replacement.contains(u'\\') ? replacement : QStringLiteral("#");
        const QString text = c.value->render();
        const QString pat = quoted(QString::fromUtf8(p.oracle));
        const QString mp = param.isEmpty() ? QString() : QStringLiteral(", '%1'").arg(param);
        const QString sql =
            QStringLiteral("SELECT %1, REGEXP_COUNT(%1, %2, %3%4), REGEXP_INSTR(%1, %2, %3, %5, %6%4), "
                           "REGEXP_SUBSTR(%1, %2, %3, %5%4), REGEXP_REPLACE(%1, %2, %7, %3, %8%4), CASE WHEN "
                           "REGEXP_LIKE(%1, %2%4) THEN 1 ELSE 0 END FROM %9")
                .arg(text, pat, QString::number(position), mp, QString::number(occurrence),
                     QString::number(returnOption), rep.isEmpty() ? QStringLiteral("NULL") : quoted(rep),
                     QString::number(replaceOccurrence), from);
        const Answer a = ask(s, sql, v);
        if (!a.ok)
            return v;
        QRegularExpression re(QString::fromUtf8(p.qt), param == QLatin1String("i")
                                                           ? QRegularExpression::CaseInsensitiveOption
                                                           : QRegularExpression::NoPatternOption);
        for (const QString &row : a.rows) {
            const QStringList f = row.split(kSep);
            if (f.size() != 6 || f[0] == kNull)
                continue;
            const QString subject = f[0];
            bool plain = true;
            for (QChar ch : subject)
                if (ch.isSurrogate() || ch == u'\n' ||
                    ((p.ascii || param == QLatin1String("i")) && ch.unicode() > 127))
                    plain = false;
            if (!plain)
                continue;
            // the matches from the position on, each search after the end of the last
            std::vector<QRegularExpressionMatch> matches;
            for (qsizetype at = position - 1; at <= subject.size();) {
                const QRegularExpressionMatch m = re.match(subject, at);
                if (!m.hasMatch() || m.capturedLength() == 0)
                    break;
                matches.push_back(m);
                at = m.capturedEnd();
            }
            const QString count = QString::number(matches.size());
            QString instr = QStringLiteral("0"), substr = kNull;
            if (int(matches.size()) >= occurrence) {
                const QRegularExpressionMatch &m = matches[std::size_t(occurrence - 1)];
                instr = QString::number((returnOption ? m.capturedEnd() : m.capturedStart()) + 1);
                substr = m.captured();
            }
            QString replaced;
            qsizetype last = 0;
            for (std::size_t i = 0; i < matches.size(); ++i) {
                const QRegularExpressionMatch &m = matches[i];
                if (replaceOccurrence != 0 && int(i) + 1 != replaceOccurrence)
                    continue;
                replaced += subject.mid(last, m.capturedStart() - last);
                for (qsizetype j = 0; j < rep.size(); ++j) {
                    if (rep[j] == u'\\' && j + 1 < rep.size() && rep[j + 1].isDigit()) {
                        replaced += m.captured(rep[j + 1].digitValue());
                        ++j;
                    } else {
                        replaced += rep[j];
                    }
                }
                last = m.capturedEnd();
            }
            replaced += subject.mid(last);
            if (replaced.isEmpty())
                replaced = kNull;
            const QString like = re.match(subject).hasMatch() ? QStringLiteral("1") : QStringLiteral("0");
            const QStringList expected = {subject,  count, instr, substr.isEmpty() ? kNull : substr,
                                          replaced, like};
            static const char *names[] = {
                "", "REGEXP_COUNT", "REGEXP_INSTR", "REGEXP_SUBSTR", "REGEXP_REPLACE", "REGEXP_LIKE"};
            for (int i = 1; i < 6; ++i)
                if (f[i] != expected[i]) {
                    differs(f[i], expected[i],
                            QStringLiteral("%1 of '%2' by %3").arg(QLatin1String(names[i]), subject, pat),
                            QStringLiteral("the tester's matcher"),
                            QStringLiteral(
                                "the pattern has one way to match (no empty match, no alternative that "
                                "is a prefix of another), searched from position %1 on, each match "
                                "after the end of the last")
                                .arg(position));
                    v.code = kFindingKinds + i;
                    return v;
                }
        }
        return v;
    }

    if (c.form == -2) {
        // the bytes of a text or a number against the tester's count
        const QString text = c.value->render();
        const bool number = c.agg == QLatin1String("NUMBER");
        const QString sql =
            number ? QStringLiteral("SELECT TO_CHAR(%1, 'TM9'), VSIZE(%1) FROM %2").arg(text, from)
                   : QStringLiteral(
                         "SELECT TO_CHAR(%1), RAWTOHEX(UTL_RAW.CAST_TO_RAW(TO_CHAR(%1))), DUMP(TO_CHAR(%1)), "
                         "DUMP(TO_CHAR(%1), 16), VSIZE(TO_CHAR(%1)) FROM %2")
                         .arg(text, from);
        const Answer a = ask(s, sql, v);
        if (!a.ok)
            return v;
        for (const QString &row : a.rows) {
            const QStringList f = row.split(kSep);
            if (f.isEmpty() || f[0] == kNull)
                continue;
            if (number) {
                if (f.size() != 2 || f[0].contains(u'E'))
                    continue;
                const QString expected = QString::number(numberBytes(f[0]));
                if (f[1] != expected) {
                    differs(f[1], expected, QStringLiteral("VSIZE(%1)").arg(f[0]),
                            QStringLiteral("the tester's count of the number's bytes"),
                            QStringLiteral(
                                "a NUMBER is an exponent byte, a byte per base-100 digit from the first "
                                "non-zero one to the last, and a terminating byte when negative"));
                    return v;
                }
                continue;
            }
            if (f.size() != 5)
                continue;
            const QByteArray bytes = f[0].toUtf8();
            QStringList decimal, hex;
            for (char b : bytes) {
                decimal << QString::number(quint8(b));
                hex << QString::number(quint8(b), 16);
            }
            const QString head = QStringLiteral("Len=%1: ").arg(bytes.size());
            const QStringList expected = {f[0], QString::fromLatin1(bytes.toHex().toUpper()),
                                          head + decimal.join(u','), head + hex.join(u','),
                                          QString::number(bytes.size())};
            static const char *names[] = {"", "RAWTOHEX(UTL_RAW.CAST_TO_RAW(...))", "DUMP", "DUMP(..., 16)",
                                          "VSIZE"};
            for (int i = 1; i < 5; ++i) {
                // DUMP's type code depends on the expression; the length and bytes after it do not
                const QString got = i == 2 || i == 3 ? f[i].mid(f[i].indexOf(QLatin1String("Len="))) : f[i];
                if (got != expected[i]) {
                    differs(got, expected[i], QStringLiteral("%1 of '%2'").arg(QLatin1String(names[i]), f[0]),
                            QStringLiteral("the tester's UTF-8 bytes of the text"),
                            QStringLiteral("a VARCHAR2 is held in the database character set, AL32UTF8"));
                    v.code = kFindingKinds + 10 + i;
                    return v;
                }
            }
        }
        return v;
    }

    if (c.form == -3) {
        // TO_CHAR's elements against the tester's formatter, over the date and time the engine shows
        const QString text = c.value->render();
        if (c.drawn.isEmpty())
            return v;
        QStringList quotedElements;
        for (const QString &e : c.drawn)
            quotedElements << e;
        const QString format = quotedElements.join(QStringLiteral("\"|\""));
        const QString sql =
            c.ty == Ty::Num
                ? QStringLiteral("SELECT TO_CHAR(ROUND(%1)), TO_CHAR(%1, '%2') FROM %3 WHERE ROUND(%1) "
                                 "BETWEEN 1 AND 3999")
                      .arg(text, format, from)
                : QStringLiteral(
                      "SELECT TO_CHAR(%1, 'YYYY-MM-DD HH24:MI:SS'), TO_CHAR(%1, '%2') FROM %3 WHERE "
                      "EXTRACT(YEAR FROM %1) > 0")
                      .arg(text, format, from);
        const Answer a = ask(s, sql, v);
        if (!a.ok)
            return v;
        for (const QString &row : a.rows) {
            const QStringList f = row.split(kSep);
            if (f.size() != 2 || f[0] == kNull)
                continue;
            QStringList expected;
            if (c.ty == Ty::Num) {
                const QString r = roman(f[0].toInt());
                expected << (c.drawn.front().endsWith(QLatin1String("rn")) ? r.toLower() : r);
            } else {
                const QDateTime t = QDateTime::fromString(f[0], QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                if (!t.isValid())
                    continue;
                bool fm = false;
                for (const QString &e : c.drawn) {
                    if (e.startsWith(QLatin1String("FM")))
                        fm = !fm;
                    expected << dateElement(e.startsWith(QLatin1String("FM")) ? e.mid(2) : e, fm, t.date(),
                                            t.time().hour(), t.time().minute(), t.time().second());
                }
            }
            const QString want = expected.join(u'|');
            if (f[1] != want) {
                differs(
                    f[1], want, QStringLiteral("TO_CHAR(%1, '%2') of %3").arg(text, format, f[0]),
                    QStringLiteral("the tester's formatter"),
                    QStringLiteral("each element writes the documented field of the value (English names, "
                                   "ordinals, spelled numbers, ISO weeks, roman numerals)"));
                return v;
            }
        }
        return v;
    }

    if (c.form == -4) {
        // values stored into columns of the less common types, read back against the conversions they stand
        // for
        const QStringList in = c.value->render().split(kPart);
        if (in.size() != 5)
            return v;
        const QString table = QStringLiteral("FZ_BSTORE");
        Verdict ignored;
        ask(s, QStringLiteral("DROP TABLE ") + table, ignored);
        const Answer made =
            ask(s,
                QStringLiteral("CREATE TABLE %1 (N NUMBER, F BINARY_FLOAT, D BINARY_DOUBLE, N2 "
                               "NUMBER(9,2), R RAW(200), C CHAR(10), YM INTERVAL YEAR(9) TO MONTH, DS "
                               "INTERVAL DAY(9) TO SECOND(9), T3 TIMESTAMP(3), T9 TIMESTAMP(9), DT DATE, S "
                               "VARCHAR2(4000), L TIMESTAMP "
                               "WITH LOCAL TIME ZONE, Z TIMESTAMP WITH TIME ZONE)")
                    .arg(table),
                v);
        if (!made.ok)
            return v;
        auto dropped = [&] { control(s, QStringLiteral("DROP TABLE ") + table, v); };
        const QString &n = in[0], &str = in[1], &d = in[2], &ts = in[3], &z = in[4];
        const QString ins =
            QStringLiteral(
                "INSERT INTO %1 SELECT %2, %2, %2, %2, UTL_RAW.CAST_TO_RAW(TO_CHAR(%3)), %3, "
                "NUMTOYMINTERVAL(TRUNC(%2), 'MONTH'), NUMTODSINTERVAL(%2, 'SECOND'), %5, %5, %4, %3, %6, %6 "
                "FROM %7 WHERE ABS(%2) < 1E7 AND LENGTHB(TO_CHAR(%3)) <= 10")
                .arg(table, n, str, d, ts, z, from);
        const Answer put = ask(s, ins, v);
        if (!put.ok) {
            dropped();
            return v;
        }
        // each column against the conversion a stored value goes through
        const QString check =
            QStringLiteral(
                "SELECT TO_CHAR(F) || '/' || TO_CHAR(TO_BINARY_FLOAT(N)), TO_CHAR(D) || '/' || "
                "TO_CHAR(TO_BINARY_DOUBLE(N)), "
                "TO_CHAR(N2) || '/' || TO_CHAR(ROUND(N, 2)), RAWTOHEX(R) || '/' || "
                "RAWTOHEX(UTL_RAW.CAST_TO_RAW(TO_CHAR(S)))"
                ", CASE WHEN S IS NULL OR C = CAST(S AS CHAR(10)) AND LENGTHB(TO_CHAR(C)) = 10 THEN 'T' ELSE "
                "'[' || C || ']' END || '/T', TO_CHAR(YM) || '/' || TO_CHAR(NUMTOYMINTERVAL(TRUNC(N), "
                "'MONTH')), "
                "CASE WHEN DS = NUMTODSINTERVAL(N, 'SECOND') THEN 'T' ELSE TO_CHAR(DS) END || '/T', "
                "TO_CHAR(T3, 'YYYY-MM-DD HH24:MI:SS.FF9') || '/' || TO_CHAR(CAST(T9 AS TIMESTAMP(3)), "
                "'YYYY-MM-DD "
                "HH24:MI:SS.FF9'), "
                "CASE WHEN Z IS NULL OR CAST(L AS TIMESTAMP WITH TIME ZONE) = Z THEN 'T' ELSE TO_CHAR(L) || "
                "' ' || TO_CHAR(Z) END || "
                "'/T' FROM %1")
                .arg(table);
        const Answer got = ask(s, check, v);
        dropped();
        if (!got.ok || v.status != Verdict::Agrees)
            return v;
        static const char *names[] = {"a BINARY_FLOAT column",
                                      "a BINARY_DOUBLE column",
                                      "a NUMBER(9,2) column",
                                      "a RAW column",
                                      "a CHAR(10) column",
                                      "an INTERVAL YEAR TO MONTH column",
                                      "an INTERVAL DAY TO SECOND column",
                                      "a TIMESTAMP(3) column",
                                      "a TIMESTAMP WITH LOCAL TIME ZONE column"};
        for (const QString &row : got.rows) {
            const QStringList f = row.split(kSep);
            for (qsizetype i = 0; i < f.size() && i < 9; ++i) {
                const QStringList pair = f[i].split(u'/');
                if (f[i] == kNull || pair.size() != 2 || pair[0] == pair[1])
                    continue;
                differs(pair[0], pair[1],
                        QStringLiteral("the value read back from %1").arg(QLatin1String(names[i])),
                        QStringLiteral("the conversion to its type"),
                        QStringLiteral("a column keeps what the conversion to its type makes of the value "
                                       "(rounding, padding, the binary value, the instant)"));
                return v;
            }
        }
        return v;
    }

    if (c.form < 0 || c.form >= int(rules().size()))
        return v;
    const Rule &rule = rules()[std::size_t(c.form)];
    const QString rendered = c.value->render();
    const QStringList sides = rendered.split(kPart);
    // a reduction that took the rule apart leaves nothing to judge
    if (sides.size() != 4)
        return v;
    const QString why = QString::fromUtf8(rule.why);

    if (rule.mode == Mode::Error) {
        const QString sql = QStringLiteral("SELECT %1 FROM DUAL").arg(sides[0]);
        const int wanted = sides[1].toInt();
        v.statements << sql;
        const Answer a = guarded(s, sql, [&](Answer &) {
            std::unique_ptr<engine::Statement> st = s.prepare(sql);
            st->execute();
            while (st->next()) {
            }
            st->close();
        });
        if (a.code == wanted)
            return v;
        judge(a, sql, v, Verdict::Differs);
        if (v.status == Verdict::Internal)
            return v;
        const QString answered = a.ok ? QStringLiteral("a value") : a.error;
        const QString expected = QStringLiteral("ORA-%1").arg(wanted, 5, 10, QLatin1Char('0'));
        v.wrong(
            sides[0] + QStringLiteral(" answers ") + answered, expected, why,
            QStringLiteral("%1 answers %2; expected %3, because %4").arg(sides[0], answered, expected, why));
        return v;
    }
    if (rule.mode == Mode::Script) {
        // the tables the statements make, and the session's settings, put back before and after
        auto restore = [&] {
            for (const QString &statement : sides[2].split(QStringLiteral(";;"), Qt::SkipEmptyParts)) {
                Verdict ignored;
                ask(s, statement, ignored);
            }
        };
        restore();
        const QStringList statements = sides[0].split(QStringLiteral(";;"), Qt::SkipEmptyParts);
        bool numeric = false;
        const int wanted = sides[1].toInt(&numeric);
        for (qsizetype i = 0; i + 1 < statements.size(); ++i)
            if (!ask(s, statements[i], v).ok) {
                restore();
                return v;
            }
        if (statements.isEmpty()) {
            restore();
            return v;
        }
        const QString last = statements.back();
        if (numeric) {
            Verdict own;
            const Answer a = ask(s, last, own);
            v.statements << last;
            restore();
            if (a.code == wanted)
                return v;
            judge(a, last, v, Verdict::Differs);
            if (v.status == Verdict::Internal)
                return v;
            const QString answered = a.ok ? QStringLiteral("success") : a.error;
            const QString expected = QStringLiteral("ORA-%1").arg(wanted, 5, 10, QLatin1Char('0'));
            v.wrong(
                last + QStringLiteral(" answers ") + answered, expected, why,
                QStringLiteral("%1 answers %2; expected %3, because %4").arg(last, answered, expected, why));
            return v;
        }
        const Answer a = ask(s, last, v);
        const Answer b = a.ok ? ask(s, sides[1], v) : Answer();
        restore();
        if (!a.ok || !b.ok)
            return v;
        if (sorted(a.rows) != sorted(b.rows))
            v.wrong(shownRows(sorted(a.rows)), shownRows(sorted(b.rows)),
                    QStringLiteral("the second query gives them, and ") + why,
                    describeDifference(sorted(a.rows), sorted(b.rows),
                                       QStringLiteral("the statements' query"),
                                       QStringLiteral("the second query, expected because ") + why));
        return v;
    }
    if (rule.mode == Mode::Query) {
        if (c.src.from.isEmpty())
            return v;
        QString lhs = sides[0], rhs = sides[1];
        const QString other = c.src.singleTable + QStringLiteral(" b");
        for (QString *q : {&lhs, &rhs}) {
            q->replace(QLatin1String("%T"), c.src.from);
            q->replace(QLatin1String("%U"), other);
        }
        const Answer a = ask(s, lhs, v);
        if (!a.ok)
            return v;
        const Answer b = ask(s, rhs, v);
        if (!b.ok)
            return v;
        if (sorted(a.rows) != sorted(b.rows)) {
            v.wrong(shownRows(sorted(a.rows)), shownRows(sorted(b.rows)),
                    QStringLiteral("the second query gives them, and ") + why,
                    describeDifference(sorted(a.rows), sorted(b.rows), QStringLiteral("the first query"),
                                       QStringLiteral("the second query, expected because ") + why));
        }
        return v;
    }

    const bool cond = rule.ty == Ty::Bool;
    const bool tolerant = !sides[3].isEmpty();
    const QString lhs = cond ? sides[0] : sides[0], rhs = sides[1];
    QString select;
    if (cond)
        select = plsqlShown(lhs, Ty::Bool);
    else if (tolerant)
        select =
            QStringLiteral("TO_CHAR(%1), TO_CHAR(%2), CASE WHEN (%1) IS NULL AND (%2) IS NULL THEN 'T' WHEN "
                           "ABS(CAST(%1 AS NUMBER) - CAST(%2 AS NUMBER)) <= %3 THEN 'T' ELSE 'F' END")
                .arg(lhs, rhs, sides[3]);
    else
        select = plsqlShown(lhs, rule.ty) + QStringLiteral(", ") + plsqlShown(rhs, rule.ty);
    QString sql;
    if (rule.mode == Mode::Group) {
        if (c.src.from.isEmpty())
            return v;
        sql = QStringLiteral("SELECT %1 FROM %2%3%4")
                  .arg(select, c.src.from,
                       sides[2].isEmpty() ? QString() : QStringLiteral(" WHERE ") + sides[2],
                       c.agg.isEmpty() ? QString() : QStringLiteral(" GROUP BY ") + c.agg);
    } else {
        sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                  .arg(select, from, sides[2].isEmpty() ? QStringLiteral("1 = 1") : sides[2]);
    }
    // a rule about the session's zone runs under a zone of its own, and the session's default after
    if (!c.nls.isEmpty()) {
        const Answer set = ask(s, QStringLiteral("ALTER SESSION SET ") + c.nls, v);
        if (!set.ok)
            return v;
    }
    const Answer a = ask(s, sql, v);
    if (!c.nls.isEmpty()) {
        // a territory sets the formats the tester's sessions set too
        QStringList back;
        if (c.nls.startsWith(QLatin1String("TIME_ZONE")))
            back << QStringLiteral("ALTER SESSION SET TIME_ZONE = LOCAL");
        else if (c.nls.startsWith(QLatin1String("NLS_TERRITORY")))
            back << QStringLiteral("ALTER SESSION SET NLS_TERRITORY = 'AMERICA'") << sessionSetup();
        else
            back << QStringLiteral("ALTER SESSION SET NLS_DATE_LANGUAGE = 'AMERICAN'");
        for (const QString &statement : back)
            control(s, statement, v);
    }
    if (!a.ok)
        return v;
    for (const QString &row : a.rows) {
        const QStringList f = row.split(kSep);
        if (cond) {
            if (f.size() == 1 && f[0] != QLatin1String("T")) {
                const QString truth =
                    f[0] == QLatin1String("F") ? QStringLiteral("false") : QStringLiteral("unknown");
                v.wrong(lhs + QStringLiteral(" is ") + truth, QStringLiteral("true"), why,
                        QStringLiteral("%1 is %2, expected true, because %3").arg(lhs, truth, why));
                return v;
            }
        } else if (tolerant) {
            if (f.size() == 3 && f[2] != QLatin1String("T")) {
                differs(f[0], f[1] + QStringLiteral(" within ") + sides[3], lhs, rhs, why);
                return v;
            }
        } else if (f.size() == 2 && f[0] != f[1]) {
            differs(f[0], f[1], lhs, rhs, why);
            return v;
        }
    }
    return v;
}

} // namespace tester
