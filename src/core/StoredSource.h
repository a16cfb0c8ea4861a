#pragma once

// Reading the stored source of a PL/SQL unit (the TEXT rows of DBA_SOURCE) back into
// text: its lines, and what follows the unit's head. The object source window writes
// a head of its own before it; the stored unit designers edit it as the unit's source.

#include <QString>
#include <QStringList>

namespace storedsource {

// Appends the lines of one stored TEXT value (one source row) to lines: every piece
// ended by a line feed (a carriage return before it dropped), and a non-empty rest
// after the last one. An empty value adds no line.
void appendStoredLines(QStringList &lines, const QString &text);

// Blanks, tabs, line breaks and other characters up to code 32 off both ends.
QString trimmedText(const QString &text);

// The unit's text after its head. kind is the kind word as the dictionary names it
// ("PROCEDURE", "PACKAGE BODY", ...), name the unit's name as stored. Everything up to
// the first kind word goes; then "[owner .] name" read as identifiers (a quoted name
// with its quotes, a plain one in any case), so that an owner holding the name does
// not cut there. A head of another shape falls back to the first occurrence of the
// name (and a double quote right after it). What is left is trimmed; a text in which
// neither the kind word nor the name stands is returned as it is.
QString textAfterUnitName(const QString &kind, const QString &name, const QString &text);
// Where in text the part textAfterUnitName gives begins (its leading blanks skipped);
// -1 when neither the kind word nor the name stands in it.
qsizetype unitTextStart(const QString &kind, const QString &name, const QString &text);

} // namespace storedsource
