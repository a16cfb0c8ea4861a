#pragma once

// Dictionary reads of the object commands and designers: a statement of
// dictionary/ opened through the worksheet's openDictionaryQuery (the DBA_ form,
// the ALL_ form when that raises, the second error to the caller), read whole as
// text and closed again, so that DictQuery is free for the next read.

#include "dictionary/DictStatements.h"

#include <QList>
#include <QString>
#include <QStringList>

class OraQuery;

namespace objcmd {

struct DictRows
{
    QStringList fields; // upper-case field names
    QList<QStringList> rows;

    bool isEmpty() const { return rows.isEmpty(); }
    qsizetype size() const { return rows.size(); }
    // The text of a field of a row; empty for an unknown field or row.
    QString value(qsizetype row, const QString &field) const;
    // The first field of the first row; empty without a row.
    QString first() const;
};

// Reads the statement on query (DictQuery or a query of the caller's own on the
// session). An error of the fallback reaches the caller.
DictRows readDictionary(OraQuery *query, const dict::DictStatement &statement);
// Reads a statement that has one form (the security views, the USER_ views).
DictRows readDictionary(OraQuery *query, const QString &sql);

// Whether the session's user holds the system privilege, granted directly or
// through a role.
bool hasSystemPrivilege(OraQuery *query, const QString &privilege);
// Whether the session's user received the object privilege on owner.name
// (USER_TAB_PRIVS_RECD).
bool hasObjectGrant(OraQuery *query, const QString &owner, const QString &name, const QString &privilege);

} // namespace objcmd
