#pragma once

// The lexical rules of a line-mode client script that both script splitters follow: the
// worksheet's (OraScript) and the command-line client's.

#include <QAnyStringView>
#include <QChar>
#include <QLatin1StringView>
#include <QStringView>

namespace scriptlexing {

// The client command word abbreviates (case-insensitive), in upper case; empty when it is
// none. Editing commands (APPEND, CHANGE, DEL, INPUT, LIST, ...) are left out: scripts do
// not need them, and some of their abbreviations read like SQL.
QLatin1StringView clientCommand(QStringView word);

// A trailing "-" continues a command on its next line, except for these free-text commands.
bool isFreeTextCommand(QAnyStringView command);

// The character that closes a q'...' quote opened with open.
QChar closingQuoteDelimiter(QChar open);

// Words that may stand between CREATE and the kind of stored code, and those kinds
// (case-insensitive).
bool isCreateModifier(QStringView word);
bool isStoredCodeKind(QStringView word);

} // namespace scriptlexing
