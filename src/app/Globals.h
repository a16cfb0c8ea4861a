#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Identifier and text functions shared by the windows. They keep no state.

// The words that force an identifier into double quotes: 19 delimiter characters,
// then 752 Oracle words, in a fixed order.
const QStringList &ReservedWords();

// Whether word is in ReservedWords, in any letter case.
bool isReservedWord(const QString &word);

// Whether the identifier must be written in double quotes in generated SQL. Mode 1
// is for names that may hold "@" and "." (database links); any other value is for
// ordinary identifiers.
bool NeedsDoubleQuote(const QString &name, int mode);

// XORs every byte of text up to its first NUL with key; applied twice it gives the
// text back. It hides the passwords of the connection list.
QByteArray ScrambleText(const QByteArray &text, quint8 key);
// The same with the key of the settings (Settings.ScrambleKey).
QByteArray ScrambleText(const QByteArray &text);

// The text up to its first NUL in full-width forms (toHalfWidth 0) or in half-width
// forms (any other value).
QString ConvertCharWidth(const QString &text, int toHalfWidth);

// Whether a key press, given as a Windows virtual-key code, changes an editor's text.
// ctrlDown is the state of the Ctrl key on the keyboard at that moment.
bool IsEditingKey(quint16 key, bool ctrlDown);
