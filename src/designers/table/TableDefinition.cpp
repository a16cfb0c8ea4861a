/*
 * Holds the editing state of a table design and applies the rules that keep its grids consistent.
 * A grid edit is stored in its row first, then normalised, spread to dependent cells and lists,
 * and followed by new editor flags for the focused row. Edits are judged against prev* copies, so
 * the matching focus or drop-down call has to come before the edit call. The constraint column
 * grid is a working copy of the focused constraint's list, tied to it by focusedConstraint. Pick
 * lists come through a DictRead callback, and user changes set modified unless loading is on.
 */
#include "designers/table/TableDefinition.h"

#include "dictionary/TableDesignerStatements.h"
#include "objcmd/ObjectNames.h"

#include <algorithm>

namespace TableDesign {

// Built once and handed out by reference. The spelling matters: tableEdited looks types up here
// case-sensitively, so a type in lower case would not get its default size and scale.
const QStringList &builtInTypes()
{
    static const QStringList types{
        QStringLiteral("CHAR"),      QStringLiteral("VARCHAR2"), QStringLiteral("NCHAR"),
        QStringLiteral("NVARCHAR2"), QStringLiteral("NUMBER"),   QStringLiteral("DATE"),
        QStringLiteral("LONG"),      QStringLiteral("RAW"),      QStringLiteral("LONG RAW"),
        QStringLiteral("ROWID"),     QStringLiteral("BLOB"),     QStringLiteral("CLOB"),
        QStringLiteral("NCLOB"),     QStringLiteral("BFILE"),    QStringLiteral("UROWID"),
        QStringLiteral("FLOAT")};
    return types;
}

// Maps the constraint codes "0" to "3" used in the type cells to a keyword: "1" gives PRIMARY, "2"
// gives FOREIGN. An empty or non-numeric code fails toInt and "4" is out of range; these give an
// empty string. PRIMARY and FOREIGN come without KEY, so SQL built from them has to add it.
QString constraintTypeWord(const QString &code)
{
    static const QStringList words{QStringLiteral("UNIQUE"), QStringLiteral("PRIMARY"),
                                   QStringLiteral("FOREIGN"), QStringLiteral("CHECK")};
    bool ok = false;
    const int index = code.toInt(&ok);
    return ok && index >= 0 && index < words.size() ? words.at(index) : QString();
}

// Reuses the switch of the const overload. The const_cast is legal because this overload is only
// reached on a non-const row.
QString &ColumnRow::cell(Col column)
{
    return const_cast<QString &>(std::as_const(*this).cell(column));
}

const QString &ColumnRow::cell(Col column) const
{
    switch (column) {
    case Col::ColNo:
        return colNo;
    case Col::ColName:
        return colName;
    case Col::Schema:
        return schema;
    case Col::DataType:
        return dataType;
    case Col::DataSize:
        return dataSize;
    case Col::DataScale:
        return dataScale;
    case Col::Reference:
        return reference;
    case Col::Null:
        return nullable;
    case Col::DefaultData:
        return defaultData;
    case Col::UsefulSchema:
        return usefulSchema;
    case Col::UsefulTable:
        return usefulTable;
    case Col::Comments:
        return comments;
    case Col::ColID:
        return colId;
    // Count names no cell, yet a reference has to be returned, so it shares delFlg with DelFlg.
    // Writing through cell(Col::Count) would therefore change the drop mark.
    case Col::DelFlg:
    case Col::Count:
        break;
    }
    return delFlg;
}

bool ColumnEditors::enabled(Col column) const
{
    switch (column) {
    case Col::ColName:
        return colName;
    case Col::Schema:
        return schema;
    case Col::DataType:
        return dataType;
    case Col::DataSize:
        return dataSize;
    case Col::DataScale:
        return dataScale;
    case Col::Reference:
        return reference;
    case Col::Null:
        return nullable;
    case Col::DefaultData:
        return defaultData;
    case Col::UsefulSchema:
        return usefulSchema;
    case Col::UsefulTable:
        return usefulTable;
    case Col::Comments:
        return comments;
    // The column number, the column ID and the drop mark have no flag and are not open to editing.
    default:
        return false;
    }
}

QString &ConstraintRow::cell(ConstCol column)
{
    return const_cast<QString &>(std::as_const(*this).cell(column));
}

const QString &ConstraintRow::cell(ConstCol column) const
{
    switch (column) {
    case ConstCol::Name:
        return name;
    case ConstCol::Type:
        return type;
    case ConstCol::Status:
        return status;
    case ConstCol::RefSchema:
        return refSchema;
    case ConstCol::RefTable:
        return refTable;
    case ConstCol::RefDel:
        return refDel;
    case ConstCol::Check:
        return check;
    case ConstCol::Deferrable:
        return deferrable;
    case ConstCol::Deferred:
        return deferred;
    case ConstCol::Validated:
        return validated;
    case ConstCol::Rely:
        return rely;
    case ConstCol::ConstDef:
    case ConstCol::Count:
        break;
    }
    return constDef;
}

// Covers the cells of one constraint row. constEditable and constColEditable, which govern the
// grids as a whole, and the two flags for the column grid's cells are not reached through here.
bool ConstraintEditors::enabled(ConstCol column) const
{
    switch (column) {
    case ConstCol::Name:
        return name;
    case ConstCol::Type:
        return type;
    case ConstCol::Status:
        return status;
    case ConstCol::RefSchema:
        return refSchema;
    case ConstCol::RefTable:
        return refTable;
    case ConstCol::RefDel:
        return refDel;
    case ConstCol::Check:
        return check;
    case ConstCol::Deferrable:
        return deferrable;
    case ConstCol::Deferred:
        return deferred;
    case ConstCol::Validated:
        return validated;
    case ConstCol::Rely:
        return rely;
    default:
        return false;
    }
}

// Names that differ only in case compare as equal, so a caller that needs a fixed order among them
// has to sort stably, as rebuildColumnNames does.
int compareColumnNames(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive);
}

// The type list is filled from the start, so it is usable before fillPickLists has run.
TableDefinition::TableDefinition() : dataTypes(builtInTypes()) {}

// An index outside the items, as with an empty list, yields an empty string. In create mode index
// 0 is the kDefaultSpace entry rather than a real tablespace name.
QString TableDefinition::tablespaceText() const
{
    return tablespaceIndex >= 0 && tablespaceIndex < tablespaceItems.size()
               ? tablespaceItems.at(tablespaceIndex)
               : QString();
}

namespace {

const QString kPublic = QStringLiteral("PUBLIC");

// PUBLIC is matched by exact case; the other schemas keep their order.
QStringList withoutPublic(const QStringList &schemas)
{
    QStringList out;
    for (const QString &schema : schemas) {
        if (schema != kPublic)
            out << schema;
    }
    return out;
}

// Types that take a length alone. NUMBER is left out because it takes a scale as well, so callers
// test for it separately.
bool isSizedType(const QString &type)
{
    static const QStringList sized{QStringLiteral("CHAR"),  QStringLiteral("VARCHAR2"),
                                   QStringLiteral("NCHAR"), QStringLiteral("NVARCHAR2"),
                                   QStringLiteral("RAW"),   QStringLiteral("FLOAT")};
    return sized.contains(type);
}

} // namespace

// Returns one column of a query result. A null callback and a failed query both give an empty
// list, so callers can't tell a failure from a result without rows. Lists that start with kNone
// then hold just that entry.
QStringList TableDefinition::readColumn(const DictRead &read, const dict::DictStatement &statement,
                                        int column) const
{
    QStringList out;
    if (!read)
        return out;
    const std::optional<objcmd::DictRows> rows = read(statement);
    if (!rows)
        return out;
    out.reserve(rows->rows.size());
    // value() gives an empty string for a row that is too short, so the result keeps one entry per
    // row instead of failing on the index.
    for (const QStringList &row : rows->rows)
        out << row.value(column);
    return out;
}

// Values set while loading is on are not user edits, so they must not mark the definition as
// modified.
void TableDefinition::changed()
{
    if (!loading)
        modified = true;
}

void TableDefinition::fillPickLists(const QStringList &treeSchemas, const DictRead &pickList)
{
    typeSchemas = QStringList{kNone} + readColumn(pickList, dict::typeOwners());
    dataTypes = builtInTypes();
    usefulSchemas = readColumn(pickList, dict::objectTableOwners());
    // first() must not be called on an empty list, hence the test. Only the first owner's tables
    // are read here; tableEdited reads the others when a useful schema is chosen.
    usefulTables = usefulSchemas.isEmpty() ? QStringList()
                                           : readColumn(pickList, dict::objectTables(usefulSchemas.first()));
    refSchemas = withoutPublic(treeSchemas);
    schemaItems = refSchemas;
    clusterSchemaItems = QStringList{kNone} + readColumn(pickList, dict::clusterOwners());
    clusterSchema = kNone;
    clusterNameItems = QStringList{kNone} + readColumn(pickList, dict::clusterNames(clusterSchema));
    clusterName = kNone;
    // Starts a clean session: constraints waiting to be dropped and the modified mark from earlier
    // work must not carry over.
    droppedConstraints.clear();
    modified = false;
}

// Sets up an empty new table. serverMajorVersion has to be known before the call, because the
// visibility of the cluster page is decided here from it.
void TableDefinition::setupCreateMode(const QString &selectedSchema, const QStringList &treeSchemas,
                                      const DictRead &pickList)
{
    mode = ModeCreate;
    schemaItems = withoutPublic(treeSchemas);
    // The selected schema may be absent from the list, for example when it is PUBLIC, which was
    // filtered out. The first schema then stands in, or an empty string when there is none.
    schema = schemaItems.contains(selectedSchema) ? selectedSchema : schemaItems.value(0);
    tablespaceItems = QStringList{kDefaultSpace} + readColumn(pickList, dict::designerTablespaces());
    tablespaceIndex = 0;
    // Each grid starts with one blank row, the place where the next entry is typed. The edit
    // methods count on it: naming the last row turns it into an entry and appends a new blank one.
    columns = {ColumnRow{}};
    constraints = {ConstraintRow{}};
    constColumns = {ConstColumn{}};
    cluster = false;
    tablespaceEnabled = true;
    clusterControlsEnabled = false;
    clusterPageVisible = serverMajorVersion >= 10;
    // Comes last because it reads both the mode and the first row set above. That row has no name
    // yet, so its other editors start closed.
    updateColumnEditors(0);
}

void TableDefinition::applyModeEditors()
{
    // Only the first constraint is looked at, as the one shown first. If it was loaded from the
    // database, what defines it is locked, while the flags for status, deferred, validated and
    // rely are left as they are.
    if (mode == ModeEdit && constraintCount() > 0 && constraints.first().constDef == kFlag) {
        constraintEditors.constEditable = true;
        constraintEditors.constColEditable = false;
        constraintEditors.name = false;
        constraintEditors.type = false;
        constraintEditors.refSchema = false;
        constraintEditors.refTable = false;
        constraintEditors.refDel = false;
        constraintEditors.check = false;
        constraintEditors.deferrable = false;
    } else if (mode == ModeReference) {
        columnEditors.colName = false;
        constraintEditors.constEditable = false;
        constraintEditors.constColEditable = false;
    }
    if (mode == ModeEdit || mode == ModeReference)
        clusterControlsEnabled = false;
}

// ---- the column grid ----

void TableDefinition::takePrevValues(int row, Col column)
{
    if (row < 0 || row >= columns.size())
        return;
    const ColumnRow &r = columns.at(row);
    // Copies of the cells before the edit. tableEdited compares against them to see whether a
    // value really changed, and puts them back when a cell that may not be empty was cleared.
    prevSchema = r.schema;
    prevDataType = r.dataType;
    prevCellValue = r.cell(column);
}

// dataTypes is one list shared by the rows, so it has to follow the focus. Going from a row with
// an owner's type to a row with kNone brings the built-in types back; going to another owner reads
// that owner's types.
void TableDefinition::tableMouseDown(int row, Col column, const DictRead &read)
{
    if (row < 0 || row >= columns.size())
        return;
    const QString rowSchema = columns.at(row).schema;
    if (rowSchema != prevSchema && !prevSchema.isEmpty() && abstractionType) {
        if (rowSchema == kNone) {
            dataTypes = builtInTypes();
            columnEditors.reference = false;
            columnEditors.usefulSchema = false;
            columnEditors.usefulTable = false;
        } else {
            dataTypes = readColumn(read, dict::typeNames(rowSchema));
        }
    }
    // Must come after the comparison above, which still needs the schema of the row that was left.
    takePrevValues(row, column);
}

// Takes a value typed into a column cell. The takePrevValues call for the same cell has to come
// first, since the branches below restore from and compare with the prev* copies.
void TableDefinition::tableEdited(int row, Col column, const QString &value, const DictRead &read)
{
    if (row < 0 || row >= columns.size())
        return;
    changed();
    // The raw value goes in first; the branches then correct it in place and adjust the cells that
    // depend on it.
    columns[row].cell(column) = value;
    switch (column) {
    case Col::ColName: {
        ColumnRow &r = columns[row];
        // A column name can't be cleared by editing: an empty entry brings the former name back.
        // Columns are taken out through deleteRows.
        if (r.colName.isEmpty())
            r.colName = prevCellValue;
        r.colName = objcmd::typedNameForm(r.colName);
        // A copy, not a reference: the append below may reallocate the list and leave r dangling.
        const QString newName = r.colName;
        // Naming the blank last row makes it a column. With two columns and the blank row, size()
        // is 3, so the new column gets number 3 and a fourth, blank row follows. Without a type it
        // starts as VARCHAR2(10).
        if (row == columns.size() - 1 && !newName.isEmpty()) {
            r.colNo = QString::number(columns.size());
            if (r.dataType.isEmpty()) {
                r.schema = kNone;
                r.dataType = QStringLiteral("VARCHAR2");
                r.dataSize = QStringLiteral("10");
            }
            columns.append(ColumnRow{});
        }
        // The constraint lists hold bare names: a name typed in double quotes is
        // renamed there as well.
        const QString oldBare = objcmd::bareName(prevCellValue);
        const QString newBare = objcmd::bareName(newName);
        // A newly named column had no earlier name, so there is nothing to rename. Otherwise the
        // constraint entries follow, so that a key on the old name doesn't point to a column that
        // is gone.
        if (!prevCellValue.isEmpty() && oldBare != newBare) {
            for (ConstraintRow &constraint : constraints) {
                for (ConstColumn &entry : constraint.columns) {
                    if (entry.column == oldBare)
                        entry.column = newBare;
                }
            }
        }
        // The new name becomes the base for the next edit, so a second rename without a focus
        // change in between still finds the constraint entries.
        prevCellValue = newName;
        rebuildColumnNames();
        // Has to follow the renaming above, because the grid is copied from the constraint's
        // stored list.
        refillConstColumns();
        setConstCaption(focusedConstraint, true, false);
        editorsAfterGridChange();
        break;
    }
    case Col::Schema: {
        ColumnRow &r = columns[row];
        // Choosing the same schema again must not reset the type and size already entered.
        if (r.schema == prevSchema)
            break;
        // Without an owner the column goes back to a built-in type, and what depends on an object
        // type, the reference flag and the useful schema and table, is reset.
        if (r.schema == kNone) {
            dataTypes = builtInTypes();
            r.dataType = QStringLiteral("VARCHAR2");
            r.dataSize = QStringLiteral("10");
            r.reference = kFalse;
            r.usefulSchema.clear();
            r.usefulTable.clear();
            columnEditors.reference = false;
            columnEditors.usefulSchema = false;
            columnEditors.usefulTable = false;
        } else {
            dataTypes = readColumn(read, dict::typeNames(r.schema));
            // The old type doesn't belong to the new owner, so the first one of its list is taken,
            // or an empty string if the owner has none or the read failed. Length and scale of the
            // former type go too.
            r.dataType = dataTypes.value(0);
            r.dataSize.clear();
            r.dataScale.clear();
        }
        r.charSemantics = false;
        prevSchema = r.schema;
        break;
    }
    case Col::DataType: {
        ColumnRow &r = columns[row];
        if (r.dataType.isEmpty())
            r.dataType = prevDataType;
        // Only a real change to a built-in type resets the size, so picking VARCHAR2 again keeps a
        // size of 200. VARCHAR2 to NUMBER gives size 10 and scale 0; VARCHAR2 to DATE empties
        // both.
        if (r.dataType != prevDataType && builtInTypes().contains(r.dataType)) {
            const QString &type = r.dataType;
            r.dataSize =
                isSizedType(type) || type == QLatin1String("NUMBER") ? QStringLiteral("10") : QString();
            r.dataScale = type == QLatin1String("NUMBER") ? QStringLiteral("0") : QString();
            r.charSemantics = false;
        }
        prevDataType = r.dataType;
        break;
    }
    case Col::DataSize:
    case Col::DataScale:
        // A cleared size or scale gets its former value back; if that was empty too, the cell
        // stays empty.
        if (columns.at(row).cell(column).isEmpty())
            columns[row].cell(column) = prevCellValue;
        break;
    case Col::Reference:
        // The useful schema and table belong to a reference, so they go when it is switched off.
        if (abstractionType && columns.at(row).reference == kFalse) {
            columns[row].usefulSchema.clear();
            columns[row].usefulTable.clear();
        }
        break;
    case Col::UsefulSchema:
        if (abstractionType) {
            usefulTables = readColumn(read, dict::objectTables(columns.at(row).usefulSchema));
            // The table chosen before belonged to the former schema and is not valid under the new
            // one.
            columns[row].usefulTable.clear();
        }
        break;
    default:
        break;
    }
    // Runs after the branches, since the flags depend on the corrected cells, such as the type
    // just replaced.
    updateColumnEditors(row);
}

// Deletes columns or, for loaded ones in edit mode, toggles their drop mark. Returns false only
// when there is no column at all; row numbers out of range are skipped.
bool TableDefinition::deleteRows(QList<int> rows)
{
    if (columnCount() <= 0)
        return false;
    changed();
    // Working from the highest row down keeps the lower row numbers valid after a removal.
    // Duplicates must go: for {1, 3, 3} the second 3 would remove the row that moved up, or toggle
    // a drop mark straight back.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (const int row : std::as_const(rows)) {
        if (row < 0 || row >= columnCount())
            continue;
        // Only that column leaves the lists of the constraints typed in the dialog; a
        // key constraint whose last column it was goes with it. Every other cell of
        // the constraints, and CHECK constraints, stay.
        const QString bare = objcmd::bareName(columns.at(row).colName);
        // Runs backwards because removeAt may take out the current constraint, which would shift
        // the ones still to be visited.
        for (int c = constraintCount() - 1; c >= 0; --c) {
            ConstraintRow &constraint = constraints[c];
            // Skips constraints loaded from the database and those without columns, such as CHECK.
            if (!constraint.constDef.isEmpty() || constraint.columns.isEmpty())
                continue;
            const qsizetype removed =
                constraint.columns.removeIf([&](const ConstColumn &e) { return e.column == bare; });
            if (removed > 0 && constraint.columns.isEmpty())
                constraints.removeAt(c);
        }
        ColumnRow &r = columns[row];
        // A column that doesn't exist in the database is simply removed. A loaded one stays as a
        // marked row for the drop statement, and deleting it again clears the mark.
        if (mode != ModeEdit || r.colId.isEmpty()) {
            columns.removeAt(row);
        } else {
            r.delFlg = r.delFlg.isEmpty() ? kFlag : QString();
        }
    }
    renumberColumns();
    // Removed rows may have left the focus beyond the end. clamp needs a lower bound no greater
    // than the upper one, so both lists must still hold a row, at least the blank one. The refill
    // below relies on the corrected index.
    focusedConstraint = std::clamp(focusedConstraint, 0, int(constraints.size()) - 1);
    focusedColumnRow = std::clamp(focusedColumnRow, 0, int(columns.size()) - 1);
    rebuildColumnNames();
    refillConstColumns();
    setConstCaption(focusedConstraint, false, false);
    editorsAfterGridChange();
    return true;
}

void TableDefinition::renumberColumns()
{
    for (int i = 0; i < columnCount(); ++i)
        columns[i].colNo = QString::number(i + 1);
}

// Swaps a column with the one above and returns the row to focus, which is the given row when
// nothing moved. Refused in edit and reference mode, where the columns belong to an existing
// table.
int TableDefinition::moveUp(int row)
{
    if (mode == ModeEdit || mode == ModeReference)
        return row;
    if (columns.size() <= 1 || row <= 0 || row >= columnCount())
        return row;
    changed();
    columns.swapItemsAt(row, row - 1);
    // The swap carried the numbers along, so they are swapped back to keep them tied to the
    // position. With A as 1 and B as 2, moving B up gives B as 1 and A as 2.
    std::swap(columns[row].colNo, columns[row - 1].colNo);
    return row - 1;
}

int TableDefinition::moveDown(int row)
{
    if (mode == ModeEdit || mode == ModeReference)
        return row;
    // The last column has only the blank entry row below it, and that row must stay last.
    if (row < 0 || row >= columnCount() - 1)
        return row;
    changed();
    columns.swapItemsAt(row, row + 1);
    std::swap(columns[row].colNo, columns[row + 1].colNo);
    return row + 1;
}

// Makes the row the focused one and derives its editor flags from its cells. It has to run again
// after a change to the name, type, schema or reference.
void TableDefinition::updateColumnEditors(int row)
{
    focusedColumnRow = row;
    ColumnEditors &e = columnEditors;
    const bool valid = row >= 0 && row < columns.size();
    // Until a row has a name, its other cells stay closed, so no nameless column can collect
    // values.
    if (!valid || columns.at(row).colName.isEmpty()) {
        e.dataType = e.dataSize = e.dataScale = e.nullable = e.defaultData = e.comments = false;
        e.schema = e.reference = e.usefulSchema = e.usefulTable = false;
    } else {
        const ColumnRow &r = columns.at(row);
        e.dataType = e.nullable = e.defaultData = e.comments = e.schema = true;
        e.dataSize = isSizedType(r.dataType) || r.dataType == QLatin1String("NUMBER");
        e.dataScale = r.dataType == QLatin1String("NUMBER");
        e.reference = r.schema != kNone;
        // The cells open one after the other: an owner other than kNone opens the reference flag,
        // a set flag opens the useful schema, and a chosen schema opens the useful table.
        e.usefulSchema = r.reference == kTrue;
        e.usefulTable = !r.usefulSchema.isEmpty();
    }
    // In edit mode a row with a colId is a loaded column and its name is fixed; a row added since
    // can be named. The other modes leave this flag alone.
    if (mode == ModeEdit)
        e.colName = !valid || columns.at(row).colId.isEmpty();
}

void TableDefinition::rebuildColumnNames()
{
    QStringList names;
    names.reserve(columnCount());
    for (int i = 0; i < columnCount(); ++i) {
        const ColumnRow &r = columns.at(i);
        // A column about to be dropped must not be offered for a new constraint.
        if (mode == ModeEdit && !r.delFlg.isEmpty())
            continue;
        names << objcmd::bareName(r.colName);
    }
    std::stable_sort(names.begin(), names.end(),
                     [](const QString &a, const QString &b) { return compareColumnNames(a, b) < 0; });
    columnNames = names;
}

// ---- the constraint grids ----

void TableDefinition::refillConstColumns()
{
    // Rebuilds the grid as a copy of the focused constraint's list plus a blank entry row. Editing
    // the grid doesn't touch the constraint until constColEdited writes it back. A constraint
    // without a list, or a focus out of range, shows the blank row alone.
    constColumns.clear();
    if (focusedConstraint >= 0 && focusedConstraint < constraints.size() &&
        constraints.at(focusedConstraint).hasList)
        constColumns = constraints.at(focusedConstraint).columns;
    constColumns.append(ConstColumn{});
}

// With bare set, the name appears in its bareName form. With checkPlain set, a CHECK constraint,
// type "3", gets the general caption, because it has no column list to be named for.
void TableDefinition::setConstCaption(int row, bool bare, bool checkPlain)
{
    if (row < 0 || row >= constraintCount()) {
        constColCaption = QStringLiteral(" 制約の定義 ");
        return;
    }
    const ConstraintRow &r = constraints.at(row);
    if (checkPlain && r.type == QLatin1String("3")) {
        constColCaption = QStringLiteral(" 制約の定義 ");
        return;
    }
    constColCaption =
        QStringLiteral(" 制約の定義 ： ") + (bare ? objcmd::bareName(r.name) : r.name) + QLatin1Char(' ');
}

// The grids' editing after a change of the column grid or a deletion: an existing constraint's grids
// are read-only (reference mode keeps its state).
void TableDefinition::editorsAfterGridChange()
{
    if (mode == ModeReference)
        return;
    const bool existing = focusedConstraint >= 0 && focusedConstraint < constraints.size() &&
                          constraints.at(focusedConstraint).constDef == kFlag;
    constraintEditors.constEditable = !existing;
    constraintEditors.constColEditable = !existing;
}

// Opens the cells that fit the type: keys take columns, a foreign key also the referenced table
// and columns, CHECK only its condition. Pass resetValues after a type change to clear what no
// longer applies, and false on mere focus so that stored values survive. The row isn't checked
// here, so the caller has to do it.
void TableDefinition::setupConstraintKind(int row, bool resetValues)
{
    ConstraintRow &r = constraints[row];
    ConstraintEditors &e = constraintEditors;
    const QString &type = r.type;
    if (type == QLatin1String("0") || type == QLatin1String("1") || type == QLatin1String("3")) {
        e.refSchema = e.refTable = e.refDel = false;
        if (resetValues) {
            r.refSchema.clear();
            r.refTable.clear();
            r.refDel = kFalse;
        }
    }
    if (type == QLatin1String("0") || type == QLatin1String("1")) {
        e.check = false;
        if (resetValues)
            r.check.clear();
        e.constColName = true;
        e.refColName = false;
    } else if (type == QLatin1String("2")) {
        e.refSchema = e.refTable = e.refDel = true;
        e.check = false;
        if (resetValues)
            r.check.clear();
        e.constColName = e.refColName = true;
    } else if (type == QLatin1String("3")) {
        e.check = true;
        e.constColName = e.refColName = false;
    }
}

GridWarning TableDefinition::constEdited(int row, ConstCol column, const QString &value, const DictRead &read)
{
    if (row < 0 || row >= constraints.size())
        return {};
    // Stored before the count below, so that the count already includes this edit.
    constraints[row].cell(column) = value;
    // In edit mode, only one loaded constraint may differ from its loaded deferred, validated and
    // rely values. If one constraint has a changed rely and validated is then changed on another,
    // the count is 2 and the edit is refused with a warning.
    if (mode == ModeEdit &&
        (column == ConstCol::Deferred || column == ConstCol::Validated || column == ConstCol::Rely)) {
        int changedConstraints = 0;
        for (int i = 0; i < constraintCount(); ++i) {
            const ConstraintRow &r = constraints.at(i);
            if (r.constDef == kFlag &&
                (r.deferred != r.deferredDef || r.validated != r.validatedDef || r.rely != r.relyDef))
                ++changedConstraints;
        }
        if (changedConstraints > 1) {
            constraints[row].cell(column) = kFalse;
            return {QStringLiteral("複数の制約を変更することはできません。"), 1};
        }
    }
    // Reached only once the edit is accepted, so a refused one doesn't mark the definition as
    // modified.
    changed();
    ConstraintRow &r = constraints[row];
    ConstraintEditors &e = constraintEditors;
    switch (column) {
    case ConstCol::Name:
        r.name = objcmd::typedNameForm(r.name);
        // A constraint needs a type as soon as it has a name; the default "0" is UNIQUE.
        if (!r.name.isEmpty() && r.type.isEmpty())
            r.type = QStringLiteral("0");
        if (row == constraints.size() - 1 && !r.name.isEmpty()) {
            e.status = e.deferrable = e.deferred = e.validated = e.rely = true;
            if (!r.hasList) {
                r.hasList = true;
                r.listName = r.name;
            }
            // May reallocate the list, so r must not be used after this; the code below the switch
            // fetches the row again by index.
            constraints.append(ConstraintRow{});
        } else {
            e.status = e.deferrable = e.deferred = e.validated = e.rely = false;
            ConstraintRow &named = constraints[row];
            named.status = named.deferrable = named.deferred = named.validated = named.rely = kFalse;
        }
        break;
    case ConstCol::Type:
        setupConstraintKind(row, true);
        if (r.type == QLatin1String("0") || r.type == QLatin1String("1") || r.type == QLatin1String("3"))
            constColumns = {ConstColumn{}};
        // The lists of referenced tables and columns serve foreign keys alone.
        if (r.type != QLatin1String("2")) {
            refTables.clear();
            refColumns.clear();
        }
        break;
    case ConstCol::RefSchema:
        // Picking the same schema again keeps the table and columns. The comparison needs the
        // value saved by refSchemaDropDown when the list was opened.
        if (r.refSchema != prevRefSchema) {
            r.refTable.clear();
            // The grid and the stored list lose the referenced columns alike, so that
            // no column of the former table is written.
            for (ConstColumn &entry : constColumns)
                entry.refColumn.clear();
            for (ConstColumn &entry : r.columns)
                entry.refColumn.clear();
            refTables.clear();
            refColumns.clear();
            if (!r.refSchema.isEmpty())
                refTables = readColumn(read, dict::ownerTables(r.refSchema));
            prevRefSchema = r.refSchema;
        }
        break;
    case ConstCol::RefTable:
        // The referenced columns belong to the former table, so they go from both the grid and the
        // stored list, and the pick list is read anew. An empty table name runs no query.
        if (r.refTable != prevRefTable) {
            for (ConstColumn &entry : constColumns)
                entry.refColumn.clear();
            for (ConstColumn &entry : r.columns)
                entry.refColumn.clear();
            refColumns.clear();
            if (!r.refTable.isEmpty())
                refColumns = readColumn(read, dict::referenceColumns(r.refSchema, r.refTable));
            prevRefTable = r.refTable;
        }
        break;
    default:
        break;
    }
    focusedConstraint = row;
    setConstCaption(row, true, true);
    e.constEditable = true;
    e.constColEditable = true;
    if (mode == ModeEdit && constraints.at(row).constDef == kFlag)
        e.name = e.type = e.status = e.refSchema = e.refTable = e.refDel = e.check = e.deferrable = false;
    return {};
}

// Moves the focus to a constraint row and sets its editors. A caller changing to another row has
// to send ChangeNode: otherwise the column grid still shows the former constraint, and the next
// constColEdited would store those columns under the new one.
void TableDefinition::constFocused(int row, ConstFocusEvent event)
{
    if (row < 0 || row >= constraints.size())
        return;
    focusedConstraint = row;
    ConstraintEditors &e = constraintEditors;
    ConstraintRow &r = constraints[row];
    if (!r.name.isEmpty()) {
        e.type = e.status = e.deferrable = e.deferred = e.validated = e.rely = true;
        // false keeps the stored values: focusing a row must not erase its reference or condition.
        setupConstraintKind(row, false);
    } else {
        e.type = e.status = e.refSchema = e.refTable = e.refDel = e.check = false;
        e.deferrable = e.deferred = e.validated = e.rely = false;
        // A row without a name isn't a constraint yet, so its cells return to their defaults.
        // Reference mode only displays and leaves them untouched.
        if (mode != ModeReference) {
            r.status = r.refDel = r.deferrable = r.deferred = r.validated = r.rely = kFalse;
            r.refSchema.clear();
            r.refTable.clear();
            r.check.clear();
        }
        e.constColName = true;
        e.refColName = false;
    }
    // The definition of a loaded constraint is locked, while status, deferred, validated and rely
    // keep the state set above and can still be changed.
    if (mode == ModeEdit && r.constDef == kFlag)
        e.name = e.type = e.refSchema = e.refTable = e.refDel = e.check = e.deferrable = false;
    else
        e.name = mode != ModeReference;
    e.constEditable = mode != ModeReference;
    e.constColEditable = !(r.constDef == kFlag || mode == ModeReference);
    switch (event) {
    case ConstFocusEvent::ChangeColumn:
        break;
    case ConstFocusEvent::ChangeNode:
        refillConstColumns();
        setConstCaption(row, true, true);
        break;
    case ConstFocusEvent::Click:
        if (r.type == QLatin1String("3"))
            constColumns = {ConstColumn{}};
        setConstCaption(row, true, true);
        break;
    }
}

void TableDefinition::constColEdited(int row, int column, const QString &value)
{
    // Without this check an edit in reference mode, or on a row that is gone, would reach the
    // stored list.
    if (mode == ModeReference || constColumns.isEmpty() || row < 0 || row >= constColumns.size())
        return;
    changed();
    ConstColumn &entry = constColumns[row];
    (column == 0 ? entry.column : entry.refColumn) = value;
    const bool foreign = focusedConstraint >= 0 && focusedConstraint < constraints.size() &&
                         constraints.at(focusedConstraint).type == QLatin1String("2");
    const ConstColumn &last = constColumns.last();
    // A new blank row follows once the last one is filled. For a foreign key that means both
    // halves: with only the column chosen no row is added, and the referenced column completes the
    // pair.
    if (!foreign) {
        if (column == 0 && !last.column.isEmpty())
            constColumns.append(ConstColumn{});
    } else if (row == constColumns.size() - 1 && !last.column.isEmpty() && !last.refColumn.isEmpty()) {
        constColumns.append(ConstColumn{});
    }
    if (focusedConstraint < 0 || focusedConstraint >= constraints.size() ||
        !constraints.at(focusedConstraint).hasList)
        return;
    QList<ConstColumn> stored;
    for (const ConstColumn &c : std::as_const(constColumns)) {
        // Blank rows belong to the grid and are not stored. A half-filled foreign key pair is
        // kept, so the entry isn't lost before its other half is chosen.
        if (!c.column.isEmpty() || !c.refColumn.isEmpty())
            stored << c;
    }
    constraints[focusedConstraint].columns = stored;
}

// Removes a constraint or one column of the focused constraint, depending on which grid has the
// focus. Returns whether something was removed; with any other focus it only refreshes the grids.
bool TableDefinition::deleteConstraint(GridFocus focus, int constRow, int constColRow)
{
    bool removed = false;
    constraintEditors.constColEditable = true;
    if (focus == GridFocus::Const) {
        if (constraints.size() <= 1 || constRow < 0 || constRow >= constraintCount())
            return false;
        changed();
        const ConstraintRow &r = constraints.at(constRow);
        // A loaded constraint also exists in the database, so its name is kept for the drop. One
        // typed in the dialog just disappears. This must happen before removeAt, which invalidates
        // r.
        if (!r.constDef.isEmpty())
            droppedConstraints << r.name;
        constraints.removeAt(constRow);
        focusedConstraint = std::clamp(constRow, 0, int(constraints.size()) - 1);
        removed = true;
    } else if (focus == GridFocus::ConstCol) {
        const bool existing = focusedConstraint >= 0 && focusedConstraint < constraints.size() &&
                              constraints.at(focusedConstraint).constDef == kFlag;
        // The blank last row has to stay for new entries, and the columns of a loaded constraint
        // are fixed.
        if (constColumns.size() <= 1 || constColRow < 0 || constColRow >= constColumns.size() - 1 || existing)
            return false;
        changed();
        if (focusedConstraint < constraints.size()) {
            // The stored list must lose the entry as well, since refillConstColumns copies the
            // grid from it and the column would otherwise come back.
            QList<ConstColumn> &list = constraints[focusedConstraint].columns;
            if (constColRow < list.size())
                list.removeAt(constColRow);
        }
        constColumns.removeAt(constColRow);
        removed = true;
    }
    refillConstColumns();
    setConstCaption(focusedConstraint, false, true);
    editorsAfterGridChange();
    return removed;
}

// Saves the referenced schema as the list opens, so that constEdited can tell a new choice from
// the same one picked again.
void TableDefinition::refSchemaDropDown(int row)
{
    if (row >= 0 && row < constraints.size())
        prevRefSchema = constraints.at(row).refSchema;
}

// The same for the referenced table, whose change clears the referenced columns.
void TableDefinition::refTableDropDown(int row)
{
    if (row >= 0 && row < constraints.size())
        prevRefTable = constraints.at(row).refTable;
}

// ---- the options ----

void TableDefinition::abstractionTypeClicked(bool checked)
{
    changed();
    abstractionType = checked;
    // Without object types only built-in ones are valid. A column with an owner's type falls back
    // to VARCHAR2(10), while a DATE column keeps its type; the useful schema and table are emptied
    // in both cases.
    if (!checked) {
        dataTypes = builtInTypes();
        for (int i = 0; i < columnCount(); ++i) {
            ColumnRow &r = columns[i];
            if (!dataTypes.contains(r.dataType, Qt::CaseInsensitive)) {
                r.schema = kNone;
                r.dataType = QStringLiteral("VARCHAR2");
                r.dataSize = QStringLiteral("10");
                r.reference = kFalse;
            }
            r.usefulSchema.clear();
            r.usefulTable.clear();
        }
    }
    updateColumnEditors(focusedColumnRow);
}

void TableDefinition::clusterClicked(bool checked)
{
    cluster = checked;
    // While loading, only the flag is taken over; the tablespace and the editor states must not be
    // overwritten as if the user had clicked.
    if (loading)
        return;
    changed();
    if (checked) {
        // A clustered table is stored in its cluster and has no tablespace of its own, so the
        // choice returns to the default entry and is locked.
        tablespaceIndex = 0;
        tablespaceEnabled = false;
        clusterControlsEnabled = true;
    } else {
        tablespaceEnabled = true;
        clusterControlsEnabled = false;
    }
}

// A cluster name is valid only under its owner, so a new owner resets it to kNone. clusterSchema
// has to be set first, because clusterNameChanged reads the cluster columns with it.
void TableDefinition::clusterSchemaChanged(const QString &owner, const DictRead &read)
{
    changed();
    clusterSchema = owner;
    clusterNameItems = QStringList{kNone} + readColumn(read, dict::clusterNames(owner));
    clusterNameChanged(kNone, read);
}

void TableDefinition::clusterNameChanged(const QString &name, const DictRead &read)
{
    changed();
    clusterName = name;
    // The former mapping goes, and each column of the new cluster starts as kUnmapped until
    // clusterEdited gives it a table column.
    clusterRows.clear();
    for (const QString &column : readColumn(read, dict::clusterColumns(clusterSchema, name)))
        clusterRows << ClusterRow{kUnmapped, column};
}

void TableDefinition::clusterEdited(int row, const QString &value)
{
    changed();
    if (row >= 0 && row < clusterRows.size())
        clusterRows[row].tblCol = value;
}

// ---- header fields ----

void TableDefinition::headerChanged()
{
    changed();
    // Runs after every header change, not just a new name, so typedNameForm has to leave a name it
    // already converted as it is.
    tableName = objcmd::typedNameForm(tableName);
}

void TableDefinition::setTableName(const QString &text)
{
    tableName = text;
    headerChanged();
}

} // namespace TableDesign
