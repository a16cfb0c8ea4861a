#pragma once

// Oracle checks a statement's keys at its end, SQLite row by row: `UPDATE t SET id = id + 1`
// meets the next row's key half way, and deleting a whole self-referencing table meets
// children that the same statement deletes later. A DML statement that fails on a key is run
// again with its table's row-by-row key checks taken away, and the keys are checked once
// the statement is done. The table's schema changes inside the statement's savepoint, so
// undoing the statement puts everything back.

#include "engine/OraError.h"

#include <QString>
#include <QStringList>

#include <functional>

struct sqlite3;

namespace engine {

class StatementEndChecks
{
public:
    // Whether an error of a DML statement on that table may be one of order within the
    // statement: ORA-00001 of UPDATE and MERGE, ORA-02291/02292 of any DML, except a single
    // INSERT ... VALUES row into a table that does not reference itself.
    static bool mayDefer(sqlite3 *db, const QString &storage, int errorCode, bool update, bool singleInsert);

    // Takes the table's unique indexes and its foreign-key check triggers away; false (and
    // nothing changed) when the connection cannot change its schema now (an open cursor).
    bool suspend(sqlite3 *db, const QString &storage);

    // Puts them back and checks every key of them; throws the key's error. mapError turns a
    // SQLite error into Oracle's; firstError is the error of the row-by-row run.
    void restore(const std::function<OraError(int rc, const QString &message)> &mapError,
                 const OraError &firstError, Language language);

private:
    sqlite3 *m_db = nullptr;
    QString m_storage;
    QStringList m_indexSql;
    QStringList m_triggerSql;
    QList<qint64> m_foreignKeys; // constraints whose check triggers were taken away
};

} // namespace engine
