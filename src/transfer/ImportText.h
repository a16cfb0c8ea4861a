#pragma once

// Reading an import file apart from any window: the CP932 decoding that names the line
// of a bad byte sequence, the quote count of the format check, the record assembler and
// value splitter of delimited text, and the cells of a pasted (tab-separated) text.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

namespace ImportText {

struct Decoded
{
    QString text;
    // The 1-based line holding the first byte sequence CP932 cannot decode; 0 when none.
    int badLine = 0;
    bool ok() const { return badLine == 0; }
};

// The file's bytes as text; a bad sequence leaves text empty and names its line.
Decoded decode(const QByteArray &bytes);

// The number of double quotes in the text.
qsizetype quoteCount(QStringView text);

struct Parsed
{
    // One list of values per record, at most columnCount values each.
    QList<QStringList> records;
    // An unquoted value held a comma, TAB, CR, LF or double quote.
    bool formatError = false;
    // The progress callback asked to stop.
    bool cancelled = false;
};

// Splits decoded text into records and values. A record ends at a CR LF outside double
// quotes (quotes counted over the record so far); the end of the text ends the last
// record, and nothing after the last CR LF is no record. A record's values are split at
// delimiter: a value in double quotes may hold the delimiter, line breaks and doubled
// quotes; an unquoted one may hold none of comma, TAB, CR, LF and double quote (a format
// error, whatever the delimiter). Values beyond columnCount are dropped. progress is
// called after each record with the count so far; returning false stops the read.
Parsed parseDelimited(QStringView text, QChar delimiter, int columnCount,
                      const std::function<bool(qsizetype records)> &progress = {});

// The values of one record (the splitter alone); formatError as above.
QStringList splitRecord(QStringView record, QChar delimiter, int columnCount, bool *formatError);

// The cells of a text as a spreadsheet pastes it: TAB ends a cell, CR LF or LF a row, a
// field that starts with a double quote runs to its closing quote ("" inside is one
// quote) and may hold TABs and line breaks; no row after the last line end.
QList<QStringList> pasteCells(QStringView text);

} // namespace ImportText
