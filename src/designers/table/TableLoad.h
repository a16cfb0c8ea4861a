#pragma once

// The load of an existing table into the definition (create-like, edit and
// reference mode): tablespace, comment, temporary-table settings, columns with their
// object types and scopes, unique, primary and foreign keys with their columns, and
// the cluster. Every read goes through the caller's reader (the frame's half-loaded
// guard); a read that fails on both views ends the load.

#include "designers/table/TableDefinition.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace TableDesign {

struct LoadContext
{
    int mode = ModeEdit;
    QString schema;          // SelectedSchema
    QString table;           // SelectedObject
    QStringList treeSchemas; // the object tree's level-0 names
};

struct TableReaders
{
    // The reads of the definition: nullopt when both views raised (the designer is
    // half-loaded then).
    DictRead definition;
    // The pick-list reads (tablespaces, cluster names): a failure does not mark.
    DictRead pickList;
};

// Steps 1 to 14 of the load, then the editors by mode (FormCreate steps 10 and 11).
// False when a definition read failed: the load stopped there, with what it had read.
bool loadTable(TableDefinition &definition, const LoadContext &context, const TableReaders &readers);

// A test's hook on the definition reads: it may rewrite each statement before it is
// read (to make a read fail on both views). Empty: none.
void setLoadStatementHook(std::function<void(dict::DictStatement &)> hook);

} // namespace TableDesign
