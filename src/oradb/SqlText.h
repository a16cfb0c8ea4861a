#pragma once

// Lexical helpers over statement text that the data-access layer needs without the server:
// bind names, the top-level ORDER BY, the table a plain query reads, and error positions.
// Quotes, quoted identifiers and comments are respected throughout.

#include <QList>
#include <QString>
#include <QStringList>

namespace SqlText {

// A code token; comments and blanks lie between tokens.
struct Token
{
    enum Kind
    {
        Word,
        Quoted, // "identifier"
        String, // 'literal', q'[...]', N'...'
        Bind,   // :name, :"name", :1
        Symbol
    };
    Kind kind;
    int start;
    int end; // one past the last character
};

// The code tokens of the text in order. An unterminated literal, quoted name or comment
// runs to the end of the text.
QList<Token> tokens(const QString &sql);

// Bind variable names in order of first appearance, without the colon, upper-cased unless
// quoted (":id" → "ID", ":\"x\"" → "x", ":1" → "1"). Each name once.
QStringList bindNames(const QString &sql);

// The text of the top-level ORDER BY list ("NAME DESC"); empty when the query has none.
QString orderBy(const QString &sql);
// Replaces the top-level ORDER BY list with `orderBy`, adds a clause when there is none, and
// removes it when `orderBy` is blank. ORDER BY inside subqueries, literals and comments stays.
QString replaceOrderBy(const QString &sql, const QString &orderBy);

// The table named after the top-level FROM, as written ("SCOTT.EMP", "\"Mixed\"");
// empty when the FROM clause is not a single plain table.
QString singleTable(const QString &sql);

// 1-based line and column of a character offset; a CR LF pair is one line break, and so are
// a lone CR and a lone LF. Both 0 for a negative offset.
struct Position
{
    int line = 0;
    int column = 0;
};
Position positionOf(const QString &sql, int offset);

} // namespace SqlText
