#pragma once

// SQLite reaches a row's id as "rowid", "_rowid_" or "oid", but where a table has a column of one
// of those names (in any case of A to Z) that name reads the column, which several rows may share.
// The engine reads ROWID through the first of the three that no column of the table takes; the
// storage keeps the columns' own names, so files made before stay as they are.

#include "engine/Types.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace engine {

// The name as SQLite compares it: ASCII letters folded, everything else as written.
QString sqliteNameKey(const QString &name);

// The columns' names, in order.
QStringList columnNames(const QList<ColumnInfo> &columns);

// The name ROWID is read through; empty when the columns take all three (such a table is
// refused where its columns are made or renamed).
QString storageRowidName(const QStringList &names);
QString storageRowidName(const QList<ColumnInfo> &columns);

} // namespace engine
