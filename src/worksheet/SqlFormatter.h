#pragma once

// The worksheet's SQL layout: a statement is put on one line, broken before a
// fixed set of keywords and before the JOIN forms, and its commas are placed at
// line ends or line starts. Words are separated by blanks; nothing is parsed
// beyond that, except that string literals, quoted names and comments are taken
// whole, so that formatting never changes what the statement means.

#include <QString>
#include <QStringList>

namespace SqlFormatter {

// One statement (without its closing ";") laid out by the keyword pass and then
// the comma pass. commaAtLineStart puts each separating comma at the start of
// the next line; otherwise it stays at the end of the line.
QString formatStatement(const QString &statement, bool commaAtLineStart);

// Every statement formatted, joined by ";" and two line breaks; no ";" after the
// last one. A block (which keeps its own closing ";") is followed by a "/" line
// instead, so that the statements after it stay statements of their own.
QString formatStatements(const QStringList &statements, bool commaAtLineStart);

// True when the script splitter keeps the statement whole with its own closing
// ";" (an anonymous block or stored code).
bool keepsOwnSemicolon(const QString &statement);

} // namespace SqlFormatter
