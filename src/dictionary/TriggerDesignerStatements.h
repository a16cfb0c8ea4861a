#pragma once

// The dictionary statements of the trigger designer, in the manner of DictStatements.h:
// each with its ALL_ form, names joined as quoted literals, the blank after each piece
// kept. The trigger's status, compile errors, existence and tree node are the stored
// unit designers' reads (StoredUnitStatements.h) with the kind "TRIGGER".

#include "dictionary/DictStatements.h"

namespace dict {

// The owners of tables, and the tables of one owner, in name order (every table: the
// trigger designer lists nested and index-organized tables too).
DictStatement triggerTableOwners();
DictStatement triggerTables(const QString &owner);
// The owners of views, and the views of one owner in name order.
DictStatement triggerViewOwners();
DictStatement triggerViews(const QString &owner);
// The views of one owner in the order the server gives them (a change of the owner).
DictStatement triggerViewsUnordered(const QString &owner);
// The views of one owner from the object list, recycle bin left out (loading a trigger).
DictStatement triggerViewObjects(const QString &owner);
// The columns of a table in name order.
DictStatement triggerTableColumns(const QString &owner, const QString &table);
// The trigger's row: target, owners, type, events, body, WHEN, REFERENCING, status.
DictStatement triggerDefinition(const QString &owner, const QString &name);
// TRIGGERING_EVENT of the trigger alone.
DictStatement triggerEvents(const QString &owner, const QString &name);
// The columns of the trigger's UPDATE OF list in name order.
DictStatement triggerUpdateColumns(const QString &owner, const QString &name);

} // namespace dict
