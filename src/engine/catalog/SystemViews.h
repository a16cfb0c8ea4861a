#pragma once

// The dictionary: its view definitions, kept in groups by subject so that each subject's
// file holds its own views, and the views made from them on a connection at first use
// (SystemViews.cpp), which the session, the resolver, view storage and the PL/SQL compiler
// ask for.

#include "engine/Types.h"
#include "engine/catalog/Database.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <span>

struct sqlite3;

namespace engine {

struct ViewDefinition
{
    const char *name;
    bool restricted; // needs SELECT ANY DICTIONARY
    // "NAME V30|ID N|CREATED D|TEXT L|BODY C|ADDR R8" (R<n>: RAW(n); Z: TIMESTAMP(6) WITH TIME
    // ZONE; I: INTERVAL DAY(3) TO SECOND(0))
    const char *columns;
    const char *sql; // the SELECT over the catalog, or nullptr for a table filled by the engine
};

// The dictionary's own views as rows (name, obj_id, restricted) for the views that list them
// with their text or columns: a FROM item, alias d.
#define QUARNEL_DICTIONARY_VIEWS                                                                             \
    "(SELECT value ->> 0 AS name, value ->> 1 AS obj_id, value ->> 2 AS restricted FROM "                    \
    "json_each(ora_dictionary_views())) d"

// One function per group; each returns its own static array.
std::span<const ViewDefinition> coreViewDefinitions();  // DUAL, V$, accounts, objects (SystemViews.cpp)
std::span<const ViewDefinition> tableViewDefinitions(); // tables, columns, constraints, indexes, partitions
// The table views' names, in the order of tableViewDefinitions(), without making their queries:
// the registry of all views is made at the first lookup of any (DUAL, at every start of the
// client), and a connection uses few of these.
struct TableViewName
{
    QByteArray name;
    bool restricted;
};
std::span<const TableViewName> tableViewNames();
std::span<const ViewDefinition> securityViewDefinitions(); // users, roles, profiles, grants, quotas
std::span<const ViewDefinition> objectViewDefinitions(); // sequences, synonyms, links, clusters, views, types
std::span<const ViewDefinition> codeViewDefinitions();   // stored code, triggers, source, arguments
std::span<const ViewDefinition> nlsViewDefinitions();    // NLS_SESSION/DATABASE/INSTANCE_PARAMETERS
std::span<const ViewDefinition> warehouseViewDefinitions(); // materialized views, dimensions
std::span<const ViewDefinition> databaseViewDefinitions();  // DATABASE_PROPERTIES

// The session's own temporary tables (enabled roles, session privileges, MERGE's bookkeeping),
// made at connect; the dictionary views themselves are made at first use.
void createSystemViews(sqlite3 *db);
// Makes a dictionary view (by its storage name) on this connection, with the dictionary views
// it reads, unless it is there already. Names that are no dictionary view are left alone.
void ensureSystemView(sqlite3 *db, const QString &storageName);
// Whether ensureSystemView would make the view (it is not there yet on this connection).
bool systemViewMissing(sqlite3 *db, const QString &storageName);
// The same for every dictionary view an SQLite text names (a stored view's query).
void ensureSystemViewsNamedIn(sqlite3 *db, const QString &sql);
// A dictionary view by name (DBA_USERS, V$SESSION, ...); nullptr when there is none.
struct DictionaryView
{
    QString name;
    bool restricted = false; // needs SELECT ANY DICTIONARY
    QString storageName;
    QList<ColumnInfo> columns;
    qint64 objectId = 0;
};
const DictionaryView *findDictionaryView(const QString &name);
void refreshSessionTable(sqlite3 *db, const QList<SessionInfo> &sessions);

} // namespace engine
