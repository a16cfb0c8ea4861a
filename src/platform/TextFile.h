#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// Reading and rewriting the program's own files. A rewrite goes to a temporary file
// in the same folder that is renamed over the old one, so a failure never leaves
// half a file. Errors come back as Japanese texts for the window to show.
namespace TextFile {

bool writeAtomically(const QString &path, const QByteArray &data, QString *error = nullptr);

// Writes text in the ANSI code page (CP932). A character CP932 cannot hold fails the
// write before anything is touched, and the error names it.
bool writeCp932(const QString &path, const QString &text, QString *error = nullptr);

// For tests: while set, a write to a path the hook returns true for fails before
// anything is touched, as a full disk would (root writes read-only folders, so
// those prove nothing). An empty hook ends it.
void setWriteFailureHook(std::function<bool(const QString &path)> hook);
// Whether the hook above fails a write to path (writers of other formats ask it too).
bool failsByHook(const QString &path);

std::optional<QByteArray> read(const QString &path, QString *error = nullptr);

// Why path is not read as one of the program's own files: something other than a regular file
// stands there (a FIFO would wait for a writer before any window is shown, a device or a link to
// one never ends). Empty when nothing, a regular file or a folder (which the writer tells) does.
QString notRegularFile(const QString &path);

// Why a file of size bytes is not read, its bound being maxBytes.
QString tooLarge(qint64 maxBytes, qint64 size);

// Reads the regular file at path whole when it holds at most maxBytes. It is opened without
// waiting and checked once open, so that a FIFO put in its place meanwhile is not waited for
// either. Nothing when nothing stands there or it cannot be opened (refusal empty), or when it is
// refused as notRegularFile or tooLarge say (refusal says why).
std::optional<QByteArray> readBounded(const QString &path, qint64 maxBytes, QString *refusal);

// Renames a refused file to a name beside it not yet taken ("<name>.refused", then numbered), so
// that the program's next write does not put its own over it; the name, or empty when it could
// not be moved.
QString setAside(const QString &file);

// Reads a CP932 text file. Bytes that are not CP932 read as U+FFFD rather than
// failing, so a damaged file still opens.
std::optional<QString> readCp932(const QString &path, QString *error = nullptr);

} // namespace TextFile
