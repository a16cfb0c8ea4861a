#pragma once

// Debug.txt: the last statement typed into the debugger, kept in the SQL list folder as CR LF
// lines in CP932. Only a typed statement is kept; a stored unit's launcher block never is.

#include <QString>

#include <optional>

namespace DebugStatementFile {

QString path(); // <SQL list folder>/Debug.txt

// Whether the window loads the file when it opens, and whether Start saves the statement.
bool loadsOnOpen(int targetKind, bool lastDebug);
bool savesOnStart(int targetKind, bool saveDebug);

// The file's lines as the editor's text (CR LF between lines); empty when there is no file.
// nullopt with the error when the folders cannot be made or the file cannot be read.
std::optional<QString> load(QString *error = nullptr);

// Writes the text as CR LF lines. The file is replaced whole or not at all: a failure (a
// character CP932 cannot hold, named in the error, or a failed write) keeps the old one.
bool save(const QString &text, QString *error = nullptr);

} // namespace DebugStatementFile
