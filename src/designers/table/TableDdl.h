#pragma once

// The table designer's DDL builder: from the definition to the texts of the hidden
// table and comment editors, the preview, and the statements the save runs one at a
// time. It reads only the model and never touches the database.

#include "designers/table/TableDefinition.h"
#include "objcmd/DesignerSteps.h"

#include <QString>

namespace TableDesign {

struct TableSql
{
    QString table;   // edtTable: CREATE TABLE, or the ALTER TABLE statements
    QString comment; // edtComment: the COMMENT statements, "; " + CRLF between them
    QString sql;     // edtSQL: the whole script
    // What the save runs, in order: create modes the CREATE TABLE (createsObject),
    // edit mode the ALTER TABLE and the drop-columns statement; then each COMMENT.
    // Each statement as the builder wrote it, without a final ";".
    DesignerSteps steps;
};

// MakeSQL.
TableSql makeSql(const TableDefinition &definition);

// The qualified table name: schema and stripped name, each in identifier form.
QString qualifiedTableName(const TableDefinition &definition);

// Folds a statement that ran into the loaded copies, so that the next build leaves
// it out: after the CREATE TABLE the designer builds as for a created table, after
// the ALTER TABLE its changes count as loaded, after the drop of columns the dropped
// rows are gone, after a COMMENT its text counts as loaded.
void stepDone(TableDefinition &definition, const DesignerStep &step);

} // namespace TableDesign
