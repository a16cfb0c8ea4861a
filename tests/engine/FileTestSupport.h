// What the tests of one database file under several processes share: the child program that
// plays the other process, and looks at the file from outside the engine.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sqlite3.h>

namespace enginetest {

inline QString childPath()
{
    const QString fromEnv = qEnvironmentVariable("QUARNEL_PROCESSES_CHILD");
    return fromEnv.isEmpty() ? QStringLiteral(QUARNEL_PROCESSES_CHILD_PATH) : fromEnv;
}

// SQLite's own check of the file with whatever log lies beside it, read through a connection of
// its own.
inline QString integrityCheck(const QString &path)
{
    sqlite3 *db = nullptr;
    QString result = QStringLiteral("cannot open");
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            result = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        else
            result = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return result;
}

inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Written over in place, as cp does: the same inode.
inline bool writeOver(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::ReadWrite) && f.resize(0) && f.write(bytes) == bytes.size() && f.flush();
}

} // namespace enginetest
