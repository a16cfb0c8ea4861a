/*
 * Decides whether a table definition may be saved and stops at the first rule it breaks. checkSave
 * reduces the table name to its bare form, runs the privilege test, and then hands over to the
 * edit branch or the create branch. Both branches walk the columns first and the constraints after
 * them, and the create branch ends with the cluster mapping. A refusal carries its text together
 * with the place to focus, while a default result with an empty message means passed. The
 * definition is only read here, and the database is asked solely through the callbacks in
 * CheckQueries.
 */
#include "designers/table/TableChecks.h"

#include "dictionary/TableDesignerStatements.h"
#include "objcmd/Messages.h"
#include "objcmd/ObjectNames.h"
#include "sqltext/SqlQuote.h"

#include <QHash>

namespace TableDesign {

namespace {

const QString kKindWord = QStringLiteral("テーブル");
const QString kNoColumns = QStringLiteral("フィールドがありません。");
// The 4000 here and the 30 in the name messages are plain text. The limits tested are
// objcmd::kCommentBytes and objcmd::kNameBytes, so a changed limit needs its message changed as
// well.
const QString kRemarksTooLong = QStringLiteral("備考は4000バイト以内で指定してください。");
const QString kColumnNameTooLong = QStringLiteral("フィールド名は30バイト以内で指定してください。");
const QString kColumnDuplicate = QStringLiteral("フィールド名が重複しています。");
const QString kConstraintNameTooLong = QStringLiteral("制約名は30バイト以内で指定してください。");
const QString kConstraintDuplicate = QStringLiteral("制約名が重複しています。");
const QString kConstraintColumnDuplicate = QStringLiteral("制約フィールド名が重複しています。");
const QString kNoRefSchema = QStringLiteral("参照スキーマが設定されていません。");
const QString kNoRefTable = QStringLiteral("参照テーブルが設定されていません。");
const QString kNoDefinition = QStringLiteral("制約の定義が設定されていません。");
const QString kOnePrimary = QStringLiteral("主キーは１つしか設定できません。");
const QString kPrimaryNullable = QStringLiteral("主キーにNull値を含むフィールドを指定することはできません。");
const QString kNoCluster = QStringLiteral("クラスタが指定されていません。");
const QString kClusterUnmapped = QStringLiteral("クラスタ列のフィールド名が入力されていません。");
const QString kClusterDuplicate = QStringLiteral("クラスタ列のフィールド名が重複しています。");
const QString kNotEmpty =
    QStringLiteral("必須フィールド（Not Null）を追加する場合はテーブルが空である必要があります。");

// The parameters are ordered by how often callers need them, but CheckResult is filled by position
// as message, page, focus, row, subRow. Adding or moving a field there means changing the braces
// here. The message must not be empty, since ok() reads an empty one as passed.
CheckResult refuse(const QString &message, CheckFocus focus = CheckFocus::None, int row = -1, int page = -1,
                   int subRow = -1)
{
    return {message, page, focus, row, subRow};
}

// The rows of each text, so that "another row holds the same text" costs one look-up.
template <typename Rows, typename Text>
QHash<QString, QList<int>> rowsByText(const Rows &rows, int count, Text text)
{
    // Row numbers are appended in ascending order, which is what lets otherRow return the lowest
    // match. The texts are compared exactly, so a difference in case makes two separate entries.
    QHash<QString, QList<int>> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i)
        out[text(rows.at(i))].append(i);
    return out;
}

// The first other row holding the same text as row, -1 when none.
int otherRow(const QHash<QString, QList<int>> &byText, const QString &text, int row)
{
    // With the same text in rows 0 and 2, asking for row 0 gives 2 and asking for row 2 gives 0.
    // The callers scan upwards, so they meet row 0 first and the focus lands on row 2, the repeat.
    for (const int other : byText.value(text)) {
        if (other != row)
            return other;
    }
    return -1;
}

// The first key column that appears twice in the constraint's own list, -1 when none.
int firstDuplicateColumn(const ConstraintRow &row)
{
    // Maps each column to the position where it first appears. For the list A, B, B, A the repeat
    // of B sets first to 1, then the repeat of A lowers it to 0, so the result is the earliest
    // position that has a repeat.
    QHash<QString, int> seen;
    int first = -1;
    for (int i = 0; i < row.columns.size(); ++i) {
        const QString &column = row.columns.at(i).column;
        // Blank cells are not duplicates of each other. For type 2 they are caught later as an
        // incomplete definition.
        if (column.isEmpty())
            continue;
        const auto it = seen.constFind(column);
        if (it != seen.constEnd()) {
            if (first < 0 || it.value() < first)
                first = it.value();
        } else {
            seen.insert(column, i);
        }
    }
    return first;
}

// The types whose clause is a list of columns, so an empty list leaves them without a definition.
// Type 1 is the primary key and type 2 the one with a referenced table; type 3 carries a check
// text instead and is left out.
bool isKey(const QString &type)
{
    return type == QLatin1String("0") || type == QLatin1String("1") || type == QLatin1String("2");
}

CheckResult checkPrivileges(const TableDefinition &d, const CheckContext &c, const CheckQueries &q,
                            const QString &name)
{
    // Altering needs either the system privilege or the ALTER grant on this one table. The grant
    // is only looked up when the system privilege is missing.
    if (d.mode == ModeEdit) {
        if (!q.hasSystemPrivilege(QStringLiteral("ALTER ANY TABLE")) &&
            !q.hasObjectGrant(d.schema, name, QStringLiteral("ALTER")))
            return refuse(objmsg::kPrivilegeMissing);
    } else if (!q.hasSystemPrivilege(QStringLiteral("CREATE ANY TABLE"))) {
        // Without CREATE ANY TABLE, the plain CREATE TABLE privilege is enough only when the
        // selected schema is the login user's own.
        if (c.loginUser != c.selectedSchema || !q.hasSystemPrivilege(QStringLiteral("CREATE TABLE")))
            return refuse(objmsg::kPrivilegeMissing);
    }
    if (!d.remarks.isEmpty() && !q.hasSystemPrivilege(QStringLiteral("COMMENT ANY TABLE")))
        return refuse(objmsg::kPrivilegeMissing);
    return {};
}

// Refusals come in a fixed order: table name, remarks, columns, constraints, cluster. Moving a
// test changes which message the user sees first when several rules are broken.
CheckResult checkCreate(const TableDefinition &d, const CheckContext &c, const CheckQueries &q,
                        const QString &name)
{
    if (name.isEmpty())
        return refuse(objmsg::kNameEmpty, CheckFocus::TableName);
    if (const QString problem = objcmd::byteLimitProblem(name, objcmd::kNameBytes, objmsg::kNameTooLong);
        !problem.isEmpty())
        return refuse(problem, CheckFocus::TableName);
    // After a save that failed half-way the table found in the dictionary is the form's own, so
    // the question is skipped. Otherwise the retry would be refused because of its own first
    // attempt.
    if (!c.objectCreated && q.exists(dict::designerTableExists(d.schema, name)))
        return refuse(objmsg::nameExists(kKindWord, name), CheckFocus::TableName);
    if (const QString problem = objcmd::byteLimitProblem(d.remarks, objcmd::kCommentBytes, kRemarksTooLong);
        !problem.isEmpty())
        return refuse(problem, CheckFocus::Remarks);
    if (d.columnCount() <= 0)
        return refuse(kNoColumns);

    const auto names = rowsByText(d.columns, d.columnCount(), [](const ColumnRow &r) { return r.colName; });
    for (int i = 0; i < d.columnCount(); ++i) {
        const ColumnRow &row = d.columns.at(i);
        // The length is measured on the bare name, while the duplicate test below compares the
        // names as they stand in the grid.
        if (const QString problem = objcmd::byteLimitProblem(objcmd::bareName(row.colName),
                                                             objcmd::kNameBytes, kColumnNameTooLong);
            !problem.isEmpty())
            return refuse(problem, CheckFocus::ColumnRow, i);
        if (const QString problem =
                objcmd::byteLimitProblem(row.comments, objcmd::kCommentBytes, kRemarksTooLong);
            !problem.isEmpty())
            return refuse(problem, CheckFocus::ColumnRow, i);
        if (const int other = otherRow(names, row.colName, i); other >= 0)
            return refuse(kColumnDuplicate, CheckFocus::ColumnRow, other, 0);
    }

    // The NOT NULL test of a key column looks the column up by its bare name.
    QHash<QString, int> columnRows;
    // Runs backwards because insert replaces an earlier value. If two columns share a bare name,
    // the upper row is written last and wins.
    for (int i = d.columnCount() - 1; i >= 0; --i)
        columnRows.insert(objcmd::bareName(d.columns.at(i).colName), i);
    const auto constraintNames =
        rowsByText(d.constraints, d.constraintCount(), [](const ConstraintRow &r) { return r.name; });
    // Counts the primary keys seen so far, so the second one is the row that gets refused.
    int primaries = 0;
    for (int i = 0; i < d.constraintCount(); ++i) {
        const ConstraintRow &row = d.constraints.at(i);
        const QString bare = objcmd::bareName(row.name);
        if (const QString problem =
                objcmd::byteLimitProblem(bare, objcmd::kNameBytes, kConstraintNameTooLong);
            !problem.isEmpty())
            return refuse(problem, CheckFocus::ConstRow, i, 1);
        if (const int other = otherRow(constraintNames, row.name, i); other >= 0)
            return refuse(kConstraintDuplicate, CheckFocus::ConstRow, other, 1);
        // The refusal names two rows: i is the constraint in its grid and duplicate is the
        // position inside that constraint's own column list.
        if (const int duplicate = firstDuplicateColumn(row); duplicate >= 0)
            return refuse(kConstraintColumnDuplicate, CheckFocus::ConstColRow, i, 1, duplicate);
        // The dictionary is asked with the bare name, and only after this row has passed the tests
        // that need no query. As with the table, constraints made by an earlier attempt of this
        // form are not counted as existing.
        if (!c.objectCreated && q.exists(dict::designerConstraintExists(d.schema, bare)))
            return refuse(QStringLiteral("制約\"") + bare + QStringLiteral("\"は存在しています。"),
                          CheckFocus::ConstRow, i, 1);
        if (row.type == QLatin1String("2")) {
            if (row.refSchema.isEmpty())
                return refuse(kNoRefSchema, CheckFocus::ConstRow, i, 1);
            if (row.refTable.isEmpty())
                return refuse(kNoRefTable, CheckFocus::ConstRow, i, 1);
            // A reference is complete only if it has at least one pair and both sides of each pair
            // are filled. The pairs A to ID and B to blank are refused, as is an empty list.
            bool incomplete = row.columns.isEmpty();
            for (const ConstColumn &column : row.columns)
                incomplete = incomplete || column.column.isEmpty() || column.refColumn.isEmpty();
            if (incomplete)
                return refuse(kNoDefinition, CheckFocus::ConstRow, i, 1);
        } else if (isKey(row.type) && row.columns.isEmpty()) {
            return refuse(kNoDefinition, CheckFocus::ConstRow, i, 1);
        }
        if (row.type == QLatin1String("1")) {
            if (++primaries > 1)
                return refuse(kOnePrimary, CheckFocus::ConstRow, i, 1);
            // Anything other than "N" counts as nullable, including an empty cell. A key column
            // that matches no column row is passed over here.
            for (const ConstColumn &column : row.columns) {
                const auto it = columnRows.constFind(column.column);
                if (it != columnRows.constEnd() && d.columns.at(it.value()).nullable != QLatin1String("N"))
                    return refuse(kPrimaryNullable, CheckFocus::ConstRow, i, 1);
            }
        }
    }

    if (d.cluster) {
        if (d.clusterName == kNone)
            return refuse(kNoCluster, CheckFocus::ClusterName, -1, 2);
        // Each cluster row must name a column of this table. This loop finishes before the
        // duplicate test, so two rows still unmapped are reported as unmapped and not as
        // duplicates of each other.
        for (int i = 0; i < d.clusterRows.size(); ++i) {
            if (!d.columnNames.contains(d.clusterRows.at(i).tblCol))
                return refuse(kClusterUnmapped, CheckFocus::ClusterRow, i, 2);
        }
        QHash<QString, int> seen;
        // The focus goes to the later of two equal rows: with the same column in rows 0 and 2, row
        // 2 is refused.
        for (int i = 0; i < d.clusterRows.size(); ++i) {
            const QString &column = d.clusterRows.at(i).tblCol;
            if (seen.contains(column))
                return refuse(kClusterDuplicate, CheckFocus::ClusterRow, i, 2);
            seen.insert(column, i);
        }
    }
    return {};
}

// Works on the difference from what was loaded. An empty colId marks a column, and an empty
// constDef a constraint, that the table does not have yet; the loaded values sit in the Def
// fields. The table name itself is not tested here.
CheckResult checkEdit(const TableDefinition &d, const CheckQueries &q, const QString &name)
{
    if (const QString problem = objcmd::byteLimitProblem(d.remarks, objcmd::kCommentBytes, kRemarksTooLong);
        !problem.isEmpty())
        return refuse(problem, CheckFocus::Remarks);
    // A table must keep at least one column, so rows marked for deletion do not count. Newly added
    // rows do, which means replacing all the old columns passes this test.
    bool anyKept = false;
    for (int i = 0; i < d.columnCount() && !anyKept; ++i)
        anyKept = d.columns.at(i).delFlg.isEmpty();
    if (!anyKept)
        return refuse(kNoColumns);

    const auto names = rowsByText(d.columns, d.columnCount(), [](const ColumnRow &r) { return r.colName; });
    for (int i = 0; i < d.columnCount(); ++i) {
        const ColumnRow &row = d.columns.at(i);
        const QString bare = objcmd::bareName(row.colName);
        // Only a new column has its name length tested; the name of a loaded column is already in
        // the database.
        if (row.colId.isEmpty()) {
            if (const QString problem =
                    objcmd::byteLimitProblem(bare, objcmd::kNameBytes, objmsg::kNameTooLong);
                !problem.isEmpty())
                return refuse(problem, CheckFocus::ColumnRow, i);
        }
        // An unchanged comment is not measured again, because no statement will be written for it.
        if (row.comments != row.commentsDef) {
            if (const QString problem =
                    objcmd::byteLimitProblem(row.comments, objcmd::kCommentBytes, kRemarksTooLong);
                !problem.isEmpty())
                return refuse(problem, CheckFocus::ColumnRow, i);
        }
        // Tightening a loaded column from nullable to NOT NULL fails in the database if one row
        // holds NULL. The cheap cell comparisons stand first, so the table is queried only for
        // columns that make this change.
        if (!row.colId.isEmpty() && row.nullDef == QLatin1String("Y") && row.nullable == QLatin1String("N") &&
            q.returnsRow(nullTestSql(d.schema, name, row.colName)))
            return refuse(QStringLiteral("フィールド \"") + bare + QStringLiteral("\"にNull値が存在します。"),
                          CheckFocus::ColumnRow, i);
        // Existing rows would have no value for a new mandatory column, so the table has to be
        // empty. The count runs for each such column.
        if (row.colId.isEmpty() && row.nullable == QLatin1String("N") &&
            q.count(rowCountSql(d.schema, name)) > 0)
            return refuse(kNotEmpty, CheckFocus::ColumnRow, i);
        if (const int other = otherRow(names, row.colName, i); other >= 0)
            return refuse(kColumnDuplicate, CheckFocus::ColumnRow, other, 0);
    }

    const auto constraintNames =
        rowsByText(d.constraints, d.constraintCount(), [](const ConstraintRow &r) { return r.name; });
    int primaries = 0;
    for (int i = 0; i < d.constraintCount(); ++i) {
        const ConstraintRow &row = d.constraints.at(i);
        const QString bare = objcmd::bareName(row.name);
        if (const int other = otherRow(constraintNames, row.name, i); other >= 0)
            return refuse(kConstraintDuplicate, CheckFocus::ConstRow, other, 1);
        if (const int duplicate = firstDuplicateColumn(row); duplicate >= 0)
            return refuse(kConstraintColumnDuplicate, CheckFocus::ConstColRow, i, 1, duplicate);
        // Only a new constraint can clash with an existing name; a loaded one would find itself in
        // the dictionary.
        if (row.constDef.isEmpty() && q.exists(dict::designerConstraintExists(d.schema, bare)))
            return refuse(QStringLiteral("制約\"") + bare + QStringLiteral("\"は存在しています。"),
                          CheckFocus::ConstRow, i, 1);
        if (isKey(row.type) && row.columns.isEmpty())
            return refuse(kNoDefinition, CheckFocus::ConstRow, i, 1);
        // The counter moves only for type 1, because the comparison to its left stops the
        // evaluation for other types.
        if (row.type == QLatin1String("1") && ++primaries > 1)
            return refuse(kOnePrimary, CheckFocus::ConstRow, i, 1);
    }
    return {};
}

} // namespace

// Yields one row for each NULL in the column, so the caller only needs to know whether any row
// comes back. Schema and table are quoted as given and must therefore be bare names; the column
// may come straight from the grid.
QString nullTestSql(const QString &schema, const QString &table, const QString &column)
{
    const QString name = objcmd::identifierForm(column);
    return QStringLiteral("SELECT ") + name + QStringLiteral(" ") + QStringLiteral("FROM ") +
           sqltext::quoteIdentifier(schema) + QLatin1Char('.') + sqltext::quoteIdentifier(table) +
           QStringLiteral(" ") + QStringLiteral("WHERE ") + name + QStringLiteral(" IS NULL ");
}

QString rowCountSql(const QString &schema, const QString &table)
{
    return QStringLiteral("SELECT COUNT(*) FROM ") + sqltext::quoteIdentifier(schema) + QLatin1Char('.') +
           sqltext::quoteIdentifier(table) + QStringLiteral(" ");
}

// The bare name is worked out once and shared, so the grant test, the dictionary question and the
// queries on the table all speak of the same name. Input is not looked at until the privileges
// have passed.
CheckResult checkSave(const TableDefinition &definition, const CheckContext &context,
                      const CheckQueries &queries)
{
    const QString name = objcmd::bareName(definition.tableName);
    if (CheckResult privileges = checkPrivileges(definition, context, queries, name); !privileges.ok())
        return privileges;
    return definition.mode == ModeEdit ? checkEdit(definition, queries, name)
                                       : checkCreate(definition, context, queries, name);
}

} // namespace TableDesign
