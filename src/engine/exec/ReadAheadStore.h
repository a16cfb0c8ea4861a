#pragma once

// The rows a query reads ahead (so that a write of its session does not change what it gives)
// beyond what the session keeps of them in memory: written, in order, into a private temporary
// SQLite database of their own, whose pages go to a file on disk past a small cache, and read
// back in the same order. A connection of its own, so that no transaction of the session's
// reaches them: a ROLLBACK reads its queries ahead before it undoes anything.

#include <QString>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

namespace engine {

class ReadAheadStore
{
public:
    ReadAheadStore() = default;
    ReadAheadStore(const ReadAheadStore &) = delete;
    ReadAheadStore &operator=(const ReadAheadStore &) = delete;
    ~ReadAheadStore();

    // Opens the store for rows of columns values; SQLite's result code.
    int open(int columns);
    // The current row of from, its values as they are; SQLite's result code.
    int add(sqlite3_stmt *from);
    // Every row added: from now on they are read back; SQLite's result code.
    int finish();
    // The next row read back: SQLITE_ROW, SQLITE_DONE or an error.
    int next();
    // The current row's column, while next() stands on it.
    sqlite3_value *value(int column) const;
    sqlite3_stmt *reader() const { return m_read; }
    // Why the last call failed, in SQLite's words.
    QString message() const;
    qint64 rows() const { return m_rows; }

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_insert = nullptr;
    sqlite3_stmt *m_read = nullptr;
    int m_columns = 0;
    qint64 m_rows = 0;
};

} // namespace engine
