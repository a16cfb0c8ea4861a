#pragma once

// The dictionary of what a table keeps beside its rows: LOB segments and indexes, and
// nested-table storage. SystemViewsTable.cpp makes the DBA_/ALL_/USER_ forms.

#include <QString>
#include <QStringList>

namespace engine::storageviews {

// DBA_LOBS and DBA_NESTED_TABLES: their columns and their rows (with "q$obj", the table
// whose privileges decide what ALL_ shows).
extern const char *const kLobColumns;
extern const char *const kLobSql;
extern const char *const kNestedTableColumns;
extern const char *const kNestedTableSql;

// The LOB indexes as rows of DBA_INDEXES, with the view's columns (names) in order and
// "q$obj" last.
QString lobIndexRows(const QStringList &names);

} // namespace engine::storageviews
