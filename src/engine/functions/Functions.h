#pragma once

// Oracle's built-in functions and value rules as SQLite functions. Every SQLite
// connection of the engine registers them; the translator calls them by these names.
// Arguments and results are in the engine's storage form (see Types.h). Errors are
// reported as the SQLite error text "ORA-nnnnn: message" in the session's language,
// which the executor turns back into an OraError.

#include "engine/OraError.h"
#include "engine/Types.h"

#include <QString>

struct sqlite3;
struct sqlite3_value;

namespace engine {

// The bytes of a VARCHAR2 value in SQL, and in PL/SQL.
constexpr qint64 kSqlVarcharLimit = 4000;
// PGA_AGGREGATE_LIMIT until ALTER SESSION changes it: low enough that a session at its bound, with
// the program around it, stays under a gigabyte.
constexpr qint64 kDefaultPgaAggregateLimit = qint64(768) << 20;
constexpr qint64 kPlsqlVarcharLimit = 32767;

// What the functions need to know of the session that runs them. The object outlives
// the connection; the session updates it on ALTER SESSION.
struct FunctionContext
{
    Language language = Language::English;
    // PLSQL_DEBUG: what is compiled while it is on carries debug information.
    bool plsqlDebug = false;
    QString nlsDateFormat = QStringLiteral("DD-MON-RR");
    QString nlsDateLanguage = QStringLiteral("AMERICAN");
    QString nlsTimestampFormat = QStringLiteral("DD-MON-RR HH.MI.SSXFF AM");
    // The rest of the session's NLS parameters (Nls.h reads and sets them).
    QString nlsLanguage = QStringLiteral("AMERICAN");
    QString nlsTerritory = QStringLiteral("AMERICA");
    QString nlsNumericCharacters = QStringLiteral(".,");
    QString nlsCurrency = QStringLiteral("$");
    QString nlsIsoCurrency = QStringLiteral("AMERICA");
    QString nlsDualCurrency = QStringLiteral("$");
    QString nlsTimestampTzFormat = QStringLiteral("DD-MON-RR HH.MI.SSXFF AM TZR");
    QString timeZone; // the session's (ALTER SESSION SET TIME_ZONE); empty: this machine's offset
    // NLS_LENGTH_SEMANTICS CHAR: new CHAR and VARCHAR2 columns without BYTE or CHAR count characters
    bool nlsLengthChar = false;
    // The PL/SQL compiler's settings (ExecSessionParameters.cpp)
    QString plscopeSettings = QStringLiteral("IDENTIFIERS:NONE");
    QString plsqlWarnings = QStringLiteral("DISABLE:ALL");
    QString plsqlCcflags; // PLSQL_CCFLAGS as set: conditional compilation's flags
    int plsqlOptimizeLevel = 2;
    QString plsqlCodeType = QStringLiteral("INTERPRETED");
    // The bound on the memory the session's PL/SQL collections hold, in bytes; 0: none
    // (PGA_AGGREGATE_LIMIT, ExecSessionParameters.cpp). Past it an allocation is ORA-04030.
    qint64 pgaAggregateLimit = kDefaultPgaAggregateLimit;
    // The longest VARCHAR2 a character function gives, in bytes: SQL's 4,000; PL/SQL's 32,767
    // while PL/SQL evaluates one of SQL's functions (plsql::Host::evaluateFunction).
    qint64 varcharLimit = kSqlVarcharLimit;
    // SYSDATE and the other clock functions read the clock once per statement: the session
    // sets this (milliseconds since the epoch) when a statement starts; 0 reads the clock.
    qint64 statementClockMs = 0;
};

// Registers the functions below on a connection.
void registerOracleFunctions(sqlite3 *db, FunctionContext *context);
// LISTAGG (FunctionsListagg.cpp), registered by the above.
void registerListaggFunctions(sqlite3 *db, FunctionContext *context);
// Statement rules (FunctionsChecks.cpp), registered by the above: ora_single(x) (aggregate: the
// one value of a scalar subquery, ORA-01427 at a second row), ora_raise(code), ora_round_ts(t, n),
// ora_like(x, pattern[, escape]).
void registerCheckFunctions(sqlite3 *db, FunctionContext *context);
// Oracle's x LIKE pattern [ESCAPE escape] (escape null: none), for SQL's ora_like and PL/SQL:
// 1 or 0, or the error of a malformed escape (1425: not one character; 1424: not followed by
// %, _ or itself). Case-sensitive; a % goes back no further than the last one.
int likeMatch(const QString &text, const QString &pattern, const QString *escape);
// Errors raised while rows are produced (FunctionsQueryForms.cpp), registered by the above:
// ora_connect_by_loop() ORA-01436, ora_with_cycle() ORA-32044, ora_check_option() ORA-01402.
// Beside them the nodes of a hierarchical query's rows, for finding loops: ora_cb_run('tag') opens
// a run for the statement, ora_cb_root(run, key...) and ora_cb_child(node, key...) number a row,
// ora_cb_seen(node, key...) tells whether the key is the node's or an ancestor's,
// ora_cb_next(node, key...) numbers a child row unless its key is the node's or an ancestor's
// (NULL then). A key is the values after the run or node, compared by SQLite type and bytes.
void registerQueryFormFunctions(sqlite3 *db, FunctionContext *context);
// REGEXP_ (FunctionsRegex.cpp), further single-row functions (FunctionsMore.cpp) and the
// analytic aggregates (FunctionsAnalytic.cpp), registered by the above.
void registerRegexFunctions(sqlite3 *db, FunctionContext *context);
void registerMoreFunctions(sqlite3 *db, FunctionContext *context);
void registerAnalyticFunctions(sqlite3 *db, FunctionContext *context);
// ora_nls_parameter(name) (Nls.cpp), registered by the above.
void registerNlsFunctions(sqlite3 *db, FunctionContext *context);
// ora_session_parameter(name): PLSCOPE_SETTINGS, PLSQL_WARNINGS (ExecSessionParameters.cpp),
// registered by registerNlsFunctions.
void registerSessionParameterFunctions(sqlite3 *db, FunctionContext *context);
// Time zones and intervals (FunctionsDatetimeTz.cpp), registered by the above.
void registerDatetimeTzFunctions(sqlite3 *db, FunctionContext *context);
// The database's time zone (DBTIMEZONE) and the session's as Oracle shows them.
QString databaseTimeZone();
QString sessionTimeZone(const FunctionContext *context);
// ALTER SESSION SET TIME_ZONE's value as the session keeps it: LOCAL (empty: this machine's),
// DBTIMEZONE, an offset or a region; ORA-01857, ORA-01874, ORA-01882 for a bad one.
QString timeZoneSetting(const QString &value, bool quoted, Language language);
// A TIMESTAMP WITH TIME ZONE or interval value as the session shows it (NLS_TIMESTAMP_TZ_FORMAT,
// "+01-02", "+03 04:05:06.700000"); a null string for other types.
QString zonedOrIntervalText(const ColumnInfo &column, sqlite3_value *value, const FunctionContext &context);

// Names (all deterministic unless marked; n = NUMBER, d = DATE, t = TIMESTAMP, s = text):
//  numbers   ora_num(x)               any value → NUMBER (text converts, ORA-01722)
//            ora_add(n,n) ora_sub(n,n) ora_mul(n,n) ora_div(n,n) (ORA-01476) ora_neg(n)
//            ora_store_num(x, precision, scale, column)  rounds to the scale, ORA-01438 when
//                                    the precision is exceeded (-1 = none); column text for errors
//            ora_round(n[,d]) ora_trunc(n[,d]) ora_mod(n,n) ora_abs(n) ora_sign(n) ora_ceil(n)
//            ora_floor(n) ora_power(n,n) ora_sqrt(n)
//            ora_to_number(s[, fmt[, nls]])  ora_to_char_num(n[, fmt[, nls]])  ora_num_text(n)
//            ora_num_cmp(n,n) → -1/0/1, exact also for values stored as TEXT (beyond 17 digits)
//  dates     ora_to_date(s[, fmt[, nls]])  (without fmt: the session's NLS_DATE_FORMAT; ORA-01861,
//                                    ORA-01830, ORA-01843, ORA-01847 ...; without fmt a text already
//                                    in the full storage form "YYYY-MM-DD HH:MM:SS" passes as it is)
//            ora_to_timestamp(s[, fmt])  ora_to_char_date(d[, fmt[, nls]])  ora_date_text(d)
//            ora_timestamp_text(t[, digits])  ora_to_char_ts(t, digits, fmt[, nls]): FF without a
//                                    count shows digits, the TIMESTAMP(digits)'s (6 when left out)
//            ora_sysdate() ora_systimestamp() (not deterministic)
//            ora_date_add(d, n) ora_date_diff(d, d) ora_add_months(d, n) ora_months_between(d, d)
//            ora_last_day(d) ora_round_date(d[, fmt]) ora_trunc_date(d[, fmt]) ora_date_of_ts(t)
//  text      ora_concat(s, s) (NULL counts as '')  ora_substr(s, p[, l]) ora_substrb(s, p[, l])
//            ora_instr(s, sub[, p[, n]]) ora_instrb(...) ora_length(s) ora_lengthb(s)
//            ora_substrb_n, ora_instrb_n, ora_lengthb_n: the same in AL16UTF16 bytes (national text)
//            ora_upper(s) ora_lower(s) ora_initcap(s) ora_trim(s, form, set) (form 'B','L','T';
//                                    form and set may be left out: 'B', ' ')
//            ora_ltrim(s[, set]) ora_rtrim(s[, set]) ora_lpad(s, n[, pad]) ora_rpad(s, n[, pad])
//            ora_replace(s, from[, to]) ora_translate(s, from, to) ora_chr(n) ora_ascii(s)
//            ora_store_text(s, maxLength, charSemantics, pad, column) checks the length
//                                    (ORA-12899) and blank-pads CHAR columns when pad is 1
//            ora_rawtohex(b) ora_hextoraw(s)  ora_text(x) any → text (numbers via ora_num_text)
//  rowid     ora_rowid(objectId, rowid) → 18-character ROWID text
//            ora_rowid_num(objectId, s) → the SQLite rowid, NULL when s is another object's
//                                    ROWID; ORA-01410 when s is not a ROWID
//  aggregate ora_sum(n) ora_avg(n)   exact decimal sums; also window functions (moving frames)
// Every function returns NULL instead of an empty string.

// Decimal text of a stored NUMBER value (INTEGER, REAL or TEXT storage), as Oracle shows it.
QString numberText(qint64 value);
QString numberText(double value);
// numberText's form of a finite double that needs no decimal work (no exponent), as ASCII in
// buf; 0 when numberText takes the decimal way.
int plainNumberText(double value, char (&buf)[40]);
// The same for a NUMBER stored as TEXT ("0.000123" → ".000123"); other text comes back unchanged.
QString numberTextFromStorage(const char *text, int length);

} // namespace engine
