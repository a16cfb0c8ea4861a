#include "engine/exec/ReadAheadStore.h"

#include <sqlite3.h>

namespace engine {

ReadAheadStore::~ReadAheadStore()
{
    sqlite3_finalize(m_insert);
    sqlite3_finalize(m_read);
    sqlite3_close(m_db); // the file goes with it
}

int ReadAheadStore::open(int columns)
{
    // An empty name is a private database in a temporary file, removed when it is closed. Only
    // the thread of the statement that owns it uses it: no mutex.
    int rc = sqlite3_open_v2(
        "", &m_db,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_PRIVATECACHE, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    m_columns = columns;
    // Columns without a type keep each value as it was bound: integer, real, text or blob.
    QByteArray table = "CREATE TABLE r (";
    QByteArray insert = "INSERT INTO r VALUES (";
    for (int i = 0; i < columns; ++i) {
        table += (i ? ", c" : "c") + QByteArray::number(i);
        insert += i ? ", ?" : "?";
    }
    table += ')';
    insert += ')';
    // Nothing of it needs to outlive the connection: no journal, no sync; a small cache, the
    // rest of the pages in the file.
    const QByteArray setup = "PRAGMA page_size = 65536; PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; "
                             "PRAGMA locking_mode = EXCLUSIVE; PRAGMA temp_store = FILE; "
                             "PRAGMA cache_size = -2048; " +
                             table + "; BEGIN";
    rc = sqlite3_exec(m_db, setup.constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    return sqlite3_prepare_v3(m_db, insert.constData(), int(insert.size()), SQLITE_PREPARE_PERSISTENT,
                              &m_insert, nullptr);
}

int ReadAheadStore::add(sqlite3_stmt *from)
{
    for (int i = 0; i < m_columns; ++i) {
        // A text or blob is bound where the source holds it (it stays until the source's next
        // step, after this row is written), not copied once more on its way in.
        sqlite3_value *v = sqlite3_column_value(from, i);
        int rc;
        switch (sqlite3_value_type(v)) {
        case SQLITE_TEXT:
            rc = sqlite3_bind_text64(m_insert, i + 1, reinterpret_cast<const char *>(sqlite3_value_text(v)),
                                     sqlite3_uint64(sqlite3_value_bytes(v)), SQLITE_STATIC, SQLITE_UTF8);
            break;
        case SQLITE_BLOB:
            rc = sqlite3_bind_blob64(m_insert, i + 1, sqlite3_value_blob(v),
                                     sqlite3_uint64(sqlite3_value_bytes(v)), SQLITE_STATIC);
            break;
        default:
            rc = sqlite3_bind_value(m_insert, i + 1, v);
        }
        if (rc != SQLITE_OK)
            return rc;
    }
    const int rc = sqlite3_step(m_insert);
    sqlite3_reset(m_insert);
    if (rc != SQLITE_DONE)
        return rc;
    ++m_rows;
    return SQLITE_OK;
}

int ReadAheadStore::finish()
{
    sqlite3_finalize(m_insert);
    m_insert = nullptr;
    int rc = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    // In the order they were added: the table's rowids.
    rc = sqlite3_prepare_v2(m_db, "SELECT * FROM r ORDER BY rowid", -1, &m_read, nullptr);
    return rc;
}

int ReadAheadStore::next()
{
    return m_read ? sqlite3_step(m_read) : SQLITE_MISUSE;
}

sqlite3_value *ReadAheadStore::value(int column) const
{
    return column >= 0 && column < m_columns ? sqlite3_column_value(m_read, column) : nullptr;
}

QString ReadAheadStore::message() const
{
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
}

} // namespace engine
