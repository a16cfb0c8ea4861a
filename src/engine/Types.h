#pragma once

#include <QString>

namespace engine {

// Oracle's data types as the engine stores and reports them.
enum class OraType
{
    Number,    // NUMBER, NUMBER(p), NUMBER(p,s), INTEGER (= NUMBER(38)), and every numeric expression
    Float,     // FLOAT(b): NUMBER with a binary precision
    Char,      // CHAR(n): blank-padded
    Varchar2,  // VARCHAR2(n)
    NChar,     // NCHAR(n)
    NVarchar2, // NVARCHAR2(n)
    Date,      // DATE (second precision)
    Timestamp, // TIMESTAMP(f)
    Raw,       // RAW(n)
    Long,      // LONG
    LongRaw,   // LONG RAW
    Clob,
    NClob,
    Blob,
    RowId, // the ROWID pseudo-column
    // Appended: the catalog keeps these numbers.
    TimestampTz,  // TIMESTAMP(f) WITH TIME ZONE
    TimestampLtz, // TIMESTAMP(f) WITH LOCAL TIME ZONE
    IntervalYM,   // INTERVAL YEAR(p) TO MONTH: precision = p
    IntervalDS,   // INTERVAL DAY(p) TO SECOND(f): precision = p, scale = f
};

// What a result column or a table column is, in the dictionary's terms.
struct ColumnInfo
{
    QString name; // as Oracle reports it: upper case unless quoted
    OraType type = OraType::Varchar2;
    QString typeName;   // DATA_TYPE text: "NUMBER", "VARCHAR2", "DATE", "TIMESTAMP(6)", "ROWID", ...
    int dataLength = 0; // DATA_LENGTH: bytes (22 for NUMBER, 7 for DATE, 11 for TIMESTAMP, n for CHAR/RAW)
    int charLength = 0; // CHAR_LENGTH for character types, else 0
    int precision = -1; // DATA_PRECISION, -1 when NULL (NUMBER without precision)
    int scale = -1;     // DATA_SCALE, -1 when NULL unless scaleGiven
    // NUMBER(p,-1) and NUMBER(*,-1): the -1 above is a scale (rounding to tens), not NULL.
    bool scaleGiven = false;
    bool hasScale() const { return scale != -1 || scaleGiven; }
    bool nullable = true;
    bool isVirtual = false; // a table's virtual column: computed on read, never written
    // NOT NULL by a constraint of its own (NULLABLE 'N' not only through a primary key):
    // what CREATE TABLE ... AS SELECT carries over from a plain column.
    bool notNullConstraint = false;
};

// How values live in SQLite (every part of the engine keeps to this):
// - NULL is NULL. An empty string never reaches storage or a result: '' is NULL.
// - NUMBER: an SQLite INTEGER when the value is integral and fits 64 bits; else a REAL
//   when the shortest round-trip text of the double is exactly the decimal value;
//   else TEXT holding the canonical decimal text ("-0.000123", "123456789012345678901234.5").
//   Numeric columns are declared without affinity so SQLite never converts them.
// - DATE: TEXT "YYYY-MM-DD HH:MM:SS" (sorts and compares as text).
// - TIMESTAMP: TEXT "YYYY-MM-DD HH:MM:SS.FFFFFFFFF" (nine fraction digits).
// - TIMESTAMP WITH TIME ZONE: TEXT "YYYY-MM-DD HH:MM:SS.FFFFFFFFF <zone>": the instant in UTC, then
//   the zone it was given in ("+09:00" or a region name), so the text sorts by instant.
// - TIMESTAMP WITH LOCAL TIME ZONE: the same text with the zone "+00:00"; read, it is moved to
//   the session's time zone.
// - INTERVAL YEAR TO MONTH: INTEGER months; INTERVAL DAY TO SECOND: INTEGER nanoseconds.
// - CHAR/NCHAR: TEXT padded with blanks to the column's length in characters.
// - VARCHAR2, NVARCHAR2, LONG, CLOB, NCLOB: TEXT (UTF-8).
// - RAW, LONG RAW, BLOB: BLOB.
// Which of these an expression holds is known statically from the catalog and the
// translator's typing; stored values carry no type tag.

} // namespace engine
