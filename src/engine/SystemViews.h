#pragma once

// The dictionary's view definitions, kept in groups by subject so that each subject's
// file holds its own views. SystemViews.cpp registers them all on every connection.

#include <span>

namespace engine {

struct ViewDefinition
{
    const char *name;
    bool restricted;     // needs SELECT ANY DICTIONARY
    const char *columns; // "NAME V30|ID N|CREATED D|TEXT L|BODY C|ADDR R8" (R<n>: RAW(n))
    const char *sql;     // the SELECT over the catalog, or nullptr for a table filled by the engine
};

// One function per group; each returns its own static array.
std::span<const ViewDefinition> coreViewDefinitions();  // DUAL, V$, accounts, objects (SystemViews.cpp)
std::span<const ViewDefinition> tableViewDefinitions(); // tables, columns, constraints, indexes, partitions
std::span<const ViewDefinition> securityViewDefinitions(); // users, roles, profiles, grants, quotas
std::span<const ViewDefinition> objectViewDefinitions(); // sequences, synonyms, links, clusters, views, types
std::span<const ViewDefinition> codeViewDefinitions();   // stored code, triggers, source, arguments
std::span<const ViewDefinition> nlsViewDefinitions();    // NLS_SESSION/DATABASE/INSTANCE_PARAMETERS
std::span<const ViewDefinition> warehouseViewDefinitions(); // materialized views, dimensions
std::span<const ViewDefinition> databaseViewDefinitions();  // DATABASE_PROPERTIES

} // namespace engine
