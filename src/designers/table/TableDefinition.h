#pragma once

// The table designer's definition as data: the rows of its column, constraint,
// constraint-column and cluster grids with the copies of what was loaded, the header
// fields and the pick lists, and the grid rules as operations on them. The window's
// grids are views of this model: after an operation they show its cells, editors and
// captions again. Nothing here touches a widget; the dictionary is reached only
// through the DictRead the caller passes (the frame's reader).

#include "dictionary/DictStatements.h"
#include "objcmd/DictReader.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace TableDesign {

// The designer's modes (EditorMode of the worksheet).
enum Mode
{
    ModeCreate = 0,
    ModeCreateLike = 1,
    ModeEdit = 2,
    ModeReference = 3
};

// Fixed texts of the grids and lists.
inline const QString kNone = QStringLiteral("<なし>");               // built-in type schema, no cluster
inline const QString kDefaultSpace = QStringLiteral("<デフォルト>"); // tablespace item 0
inline const QString kUnmapped = QStringLiteral("<入力>");           // cluster row without a column
inline const QString kTrue = QStringLiteral("True");
inline const QString kFalse = QStringLiteral("False");
inline const QString kFlag = QStringLiteral("*");

// The 16 built-in types in the order of the type pick list.
const QStringList &builtInTypes();
// The descriptions of the constraint kinds "0" to "3".
QString constraintTypeWord(const QString &code);

// One dictionary read: the DBA_ form, the ALL_ form when that raises. nullopt when
// both raised (the caller's reader has reported it); a pick-list reader of the grid
// handlers may instead let the error through to the application's handler.
using DictRead = std::function<std::optional<objcmd::DictRows>(const dict::DictStatement &)>;

// ---- the column grid (dxTable) ----

enum class Col
{
    ColNo,        // "No."
    ColName,      // "名前"
    Schema,       // "スキーマ" (object-type columns)
    DataType,     // "データ型"
    DataSize,     // "サイズ"
    DataScale,    // "小数"
    Reference,    // "参照" (object-type columns)
    Null,         // "Not Null": "N" checked, "Y" unchecked
    DefaultData,  // "デフォルト値"
    UsefulSchema, // "スキーマの有効範囲" (object-type columns)
    UsefulTable,  // "テーブルの有効範囲" (object-type columns)
    Comments,     // "コメント"
    ColID,        // hidden
    DelFlg,       // hidden
    Count
};

struct ColumnRow
{
    QString colNo;
    QString colName;
    QString schema;
    QString dataType;
    QString dataSize;
    QString dataScale;
    QString reference;
    QString nullable; // dxNull: "N" = NOT NULL
    QString defaultData;
    QString usefulSchema;
    QString usefulTable;
    QString comments;
    QString colId;  // COLUMN_ID of a loaded column
    QString delFlg; // "*" = flagged for dropping (edit mode)
    // The loaded copies ("Def" columns); empty in a row typed by the user.
    QString schemaDef;
    QString dataTypeDef;
    QString dataSizeDef;
    QString dataScaleDef;
    QString referenceDef;
    QString nullDef;
    QString defaultDataDef;
    QString usefulSchemaDef;
    QString usefulTableDef;
    QString commentsDef;
    // The size counts characters (CHAR_USED 'C' of a CHAR or VARCHAR2 column): the
    // builder writes "(n CHAR)" so that the column keeps its length semantics.
    bool charSemantics = false;

    QString &cell(Col column);
    const QString &cell(Col column) const;
    bool isEmptyRow() const { return colName.isEmpty(); }
    bool operator==(const ColumnRow &other) const = default;
};

// Which cells of the focused column row accept input (UpdateColumnEditors).
struct ColumnEditors
{
    bool colName = true;
    bool schema = false;
    bool dataType = false;
    bool dataSize = false;
    bool dataScale = false;
    bool reference = false;
    bool nullable = false;
    bool defaultData = false;
    bool usefulSchema = false;
    bool usefulTable = false;
    bool comments = false;
    bool enabled(Col column) const;
    bool operator==(const ColumnEditors &other) const = default;
};

// ---- the constraint grid (dxConst) and its column lists (dxConstList) ----

enum class ConstCol
{
    Name,       // "制約名"
    Type,       // "タイプ": "0".."3"
    Status,     // "無効化": "True" = disabled
    RefSchema,  // "参照スキーマ"
    RefTable,   // "参照テーブル"
    RefDel,     // "参照行も削除"
    Check,      // "チェック条件"
    Deferrable, // "遅延可能"
    Deferred,   // "初期遅延"
    Validated,  // "検証を実行": "True" = NOVALIDATE
    Rely,       // "RELY（強制しない）"
    ConstDef,   // hidden: "*" = exists in the database (edit mode)
    Count
};

// One column of a constraint's key: the table column and, for a foreign key, the
// referenced column (a child node of dxConstList, a row of dxConstCol).
struct ConstColumn
{
    QString column;
    QString refColumn;
    bool operator==(const ConstColumn &other) const = default;
};

struct ConstraintRow
{
    QString name;
    QString type;
    QString status;
    QString refSchema;
    QString refTable;
    QString refDel;
    QString check;
    QString deferrable;
    QString deferred;
    QString validated;
    QString rely;
    QString constDef;
    // The loaded copies.
    QString deferredDef;
    QString validatedDef;
    QString relyDef;
    QString statusDef;
    // The constraint's node of dxConstList: whether it exists (the row was named),
    // the name as first typed (bare when loaded), and its key columns in key order.
    bool hasList = false;
    QString listName;
    QList<ConstColumn> columns;

    QString &cell(ConstCol column);
    const QString &cell(ConstCol column) const;
    bool isEmptyRow() const { return name.isEmpty() && !hasList; }
    bool operator==(const ConstraintRow &other) const = default;
};

// Which cells of the focused constraint row accept input, and the editing options of
// the two grids.
struct ConstraintEditors
{
    bool constEditable = true;    // dxConst accepts editing
    bool constColEditable = true; // dxConstCol accepts editing
    bool name = true;
    bool type = false;
    bool status = false;
    bool refSchema = false;
    bool refTable = false;
    bool refDel = false;
    bool check = false;
    bool deferrable = false;
    bool deferred = false;
    bool validated = false;
    bool rely = false;
    bool constColName = true; // dxConstColName
    bool refColName = false;  // dxRefColName
    bool enabled(ConstCol column) const;
    bool operator==(const ConstraintEditors &other) const = default;
};

// ---- the cluster mapping (dxCluster) ----

struct ClusterRow
{
    QString tblCol;     // "フィールド名": a table column or "<入力>"
    QString clusterCol; // "クラスタ列"
    bool operator==(const ClusterRow &other) const = default;
};

// A refusal of a grid rule: the warning to show after page pgcTable was shown.
struct GridWarning
{
    QString message; // empty: none
    int page = -1;
    bool isEmpty() const { return message.isEmpty(); }
};

// Which grid has the input focus (dxDeleteClick, btnDelConstClick).
enum class GridFocus
{
    None,
    Table,
    Const,
    ConstCol
};

// The focus events of the constraint grid, which set its editors and the key-column grid.
enum class ConstFocusEvent
{
    ChangeColumn,
    ChangeNode,
    Click
};

class TableDefinition
{
public:
    // ---- header fields ----
    int mode = ModeCreate;
    QString tableName; // edtTblName as typed (may be in double quotes)
    QString schema;    // cmbTblSchema's text
    QStringList schemaItems;
    QStringList tablespaceItems{kDefaultSpace}; // cmbTblSpace
    int tablespaceIndex = 0;
    QString remarks;              // edtTblRemarks
    QString loadedComment;        // LoadedComment
    bool abstractionType = false; // cbAbstractionType
    bool globalTemporary = false;
    QString tempDuration; // SYS$SESSION, SYS$TRANSACTION or empty
    int serverMajorVersion = 10;

    // ---- cluster ----
    bool cluster = false; // cbCluster
    QStringList clusterSchemaItems{kNone};
    QString clusterSchema{kNone};
    QStringList clusterNameItems{kNone};
    QString clusterName{kNone};
    QList<ClusterRow> clusterRows;
    // What the cluster controls accept: the tablespace list, the two combo boxes and
    // editing of dxCluster.
    bool tablespaceEnabled = true;
    bool clusterControlsEnabled = false;
    bool clusterPageVisible = true;

    // ---- grids; each editable grid ends with its empty row ----
    QList<ColumnRow> columns{ColumnRow{}};
    int focusedColumnRow = 0; // the focused dxTable row (UpdateColumnEditors)
    QList<ConstraintRow> constraints{ConstraintRow{}};
    // dxConstCol: the key columns of the focused constraint and the empty row.
    QList<ConstColumn> constColumns{ConstColumn{}};
    int focusedConstraint = 0;
    QString constColCaption = QStringLiteral(" 制約の定義 ");
    QStringList droppedConstraints;
    int droppedConstraintLast() const { return int(droppedConstraints.size()) - 1; }

    // ---- pick lists ----
    QStringList typeSchemas{kNone}; // dxSchema
    QStringList dataTypes;          // dxDataType (values = descriptions)
    QStringList usefulSchemas;      // dxUsefulSchema
    QStringList usefulTables;       // dxUsefulTable
    QStringList refSchemas;         // dxRefSchema
    QStringList refTables;          // dxRefTable
    QStringList refColumns;         // dxRefColName
    QStringList columnNames;        // dxConstColName and dxTblCol (bare, sorted)

    // ---- editors ----
    ColumnEditors columnEditors;
    ConstraintEditors constraintEditors;
    bool objectColumnsVisible() const { return abstractionType; }

    // ---- change tracking and the values of the last cell reached ----
    bool loading = false;
    bool modified = false;
    QString prevSchema;
    QString prevDataType;
    QString prevCellValue;
    QString prevRefSchema;
    QString prevRefTable;
    // The CREATE TABLE of this form ran (a save that failed half-way): from now on the
    // builder writes no CREATE and compares comments with their loaded copies.
    bool tableCreated = false;

    TableDefinition();

    // The entries: every row but the trailing empty one.
    int columnCount() const { return int(columns.size()) - 1; }
    int constraintCount() const { return int(constraints.size()) - 1; }
    QString tablespaceText() const;

    // ---- FormCreate ----
    // Steps 2 to 8 and create mode's set-up (mode 0): the pick lists from the reader
    // (pick-list reads: a failure leaves the list as it is), the schema list from the
    // object tree's schema names, the empty rows. Modes 1 to 3 load through
    // TableLoad.h instead of the create-mode set-up.
    void fillPickLists(const QStringList &treeSchemas, const DictRead &pickList);
    void setupCreateMode(const QString &selectedSchema, const QStringList &treeSchemas,
                         const DictRead &pickList);
    // Steps 10 and 11: the editors by mode after the load.
    void applyModeEditors();

    // ---- the column grid: edits, deletion, moves, the editors of the focused row ----
    // The values of the cell reached before it is edited, however it was reached.
    void takePrevValues(int row, Col column);
    // The mouse-down: the type pick list follows the clicked row's schema; then the
    // values of the clicked cell.
    void tableMouseDown(int row, Col column, const DictRead &read);
    // A cell of row was edited to value (already stored by the caller or not: the
    // value is written first).
    void tableEdited(int row, Col column, const QString &value, const DictRead &read);
    // Deletes (create modes, new columns) or flags (loaded columns in edit mode) the
    // rows; false when only the empty row exists.
    bool deleteRows(QList<int> rows);
    // Moves the row up or down; returns the row it stands on afterwards (unchanged
    // when it cannot move).
    int moveUp(int row);
    int moveDown(int row);
    void updateColumnEditors(int row);
    // The column-name pick lists of dxConstColName and dxTblCol.
    void rebuildColumnNames();

    // ---- the constraint grids ----
    // dxConstEdited; a refusal comes back (the edited cell has been reset).
    GridWarning constEdited(int row, ConstCol column, const QString &value, const DictRead &read);
    // dxConstChangeColumn, dxConstChangeNode, dxConstClick: the focused row's editors.
    void constFocused(int row, ConstFocusEvent event);
    // dxConstColEdited: a cell of dxConstCol (column 0 the column, 1 the referenced
    // column) was edited on row.
    void constColEdited(int row, int column, const QString &value);
    // btnDelConstClick: deletes the focused constraint (focus Const) or key column
    // (focus ConstCol); returns whether something was removed.
    bool deleteConstraint(GridFocus focus, int constRow, int constColRow);
    // dxDeleteClick: which delete the popup item runs (Table: btnDelRow, Const or
    // ConstCol: btnDelConst, None: nothing).
    static GridFocus deleteTarget(GridFocus focus) { return focus; }
    // The popup menu opens outside reference mode only.
    bool popupAllowed() const { return mode != ModeReference; }
    // dxConstCol shows the focused constraint's key columns.
    void refillConstColumns();
    // The drop-down buttons of dxRefSchema and dxRefTable.
    void refSchemaDropDown(int row);
    void refTableDropDown(int row);

    // ---- the object-type and cluster options ----
    void abstractionTypeClicked(bool checked);
    void clusterClicked(bool checked);
    void clusterSchemaChanged(const QString &owner, const DictRead &read);
    void clusterNameChanged(const QString &name, const DictRead &read);
    void clusterEdited(int row, const QString &value);

    // ---- header fields ----
    // edtTblNameChange: the typed form of the name, the change step unless loading.
    void headerChanged();
    void setTableName(const QString &text);

    // The change step: Modified unless Loading.
    void changed();

private:
    void setConstCaption(int row, bool bare, bool checkPlain);
    void setupConstraintKind(int row, bool resetValues);
    void editorsAfterGridChange();
    void renumberColumns();
    QStringList readColumn(const DictRead &read, const dict::DictStatement &statement, int column = 0) const;
};

// CompareColumnNames: a case-insensitive comparison of the two names.
int compareColumnNames(const QString &a, const QString &b);

} // namespace TableDesign
