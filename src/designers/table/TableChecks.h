#pragma once

// The checks of the table designer's save, in their order: the privilege tests, then
// the input checks of the create branch (modes 0 and 1) or of the edit branch. The
// first refusal comes back with its text and what the window shows and focuses
// before the warning; nothing has been sent then. The dictionary questions go
// through the callbacks, so that the rules run without a window.

#include "designers/table/TableDefinition.h"

#include <QString>

#include <functional>

namespace TableDesign {

// The control or grid cell a refusal selects or focuses.
enum class CheckFocus
{
    None,
    TableName,   // edtTblName
    Remarks,     // edtTblRemarks
    ColumnRow,   // a dxTable row (row)
    ConstRow,    // a dxConst row (row)
    ConstColRow, // a dxConst row (row) and, once its key columns show, the dxConstCol row (subRow)
    ClusterName, // cmbClusterName
    ClusterRow   // a dxCluster row (row)
};

struct CheckResult
{
    QString message; // empty: passed
    int page = -1;   // the page of pgcTable to show first; -1 leaves it
    CheckFocus focus = CheckFocus::None;
    int row = -1;
    int subRow = -1;
    bool ok() const { return message.isEmpty(); }
    bool operator==(const CheckResult &other) const = default;
};

// The database's answers the checks need.
struct CheckQueries
{
    // The privilege test of a system privilege.
    std::function<bool(const QString &privilege)> hasSystemPrivilege;
    // USER_TAB_PRIVS_RECD holds the privilege on owner.name.
    std::function<bool(const QString &owner, const QString &name, const QString &privilege)> hasObjectGrant;
    // The statement (DBA_ form, ALL_ when it raises) returns a row.
    std::function<bool(const dict::DictStatement &statement)> exists;
    // The plain statement returns a row (edit mode's NULL test; not protected).
    std::function<bool(const QString &sql)> returnsRow;
    // The first field of the plain statement's first row as an integer (row count).
    std::function<qint64(const QString &sql)> count;
};

struct CheckContext
{
    QString loginUser;
    QString selectedSchema; // the worksheet's SelectedSchema (the privilege rule)
    // The CREATE TABLE of this form already ran (a save that failed half-way): the
    // table and its constraints exist because of it and are not refused as existing.
    bool objectCreated = false;
};

// SaveDefinition's checks (both branches) in their order.
CheckResult checkSave(const TableDefinition &definition, const CheckContext &context,
                      const CheckQueries &queries);

// Edit mode's NULL test of a column made NOT NULL, and the row count before a new
// NOT NULL column, with the column in identifier form.
QString nullTestSql(const QString &schema, const QString &table, const QString &column);
QString rowCountSql(const QString &schema, const QString &table);

} // namespace TableDesign
