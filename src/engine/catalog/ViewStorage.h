#pragma once

// Where a compiled view's query lives. Most views are SQLite views of the database file. A view
// that reads the dictionary (DUAL, USER_TABLES ...) cannot be one: the dictionary is made of each
// connection's temporary views, which a view of the file cannot name. Such a view is kept as a
// temporary view too, made in each connection at its first use from the text the catalog keeps.

#include <QString>

struct sqlite3;

namespace engine::catalog {

// (Re)makes the view's storage: `body` is "(columns) AS SELECT ...".
void storeViewQuery(sqlite3 *db, qint64 viewId, const QString &storageName, const QString &body);

// Before a view is read: makes this connection's copy of a view kept per connection (and of
// the views of that kind it reads), or brings an outdated copy up to date.
void ensureViewStorage(sqlite3 *db, qint64 viewId);

// A view goes: its storage in this connection and the text kept for the others.
void dropViewStorage(sqlite3 *db, qint64 viewId, const QString &storageName);

} // namespace engine::catalog
