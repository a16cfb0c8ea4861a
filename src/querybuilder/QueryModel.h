#pragma once

// The query builder's statement as plain data: the FROM rows, the joins with their ON
// pairs, the SELECT rows, the WHERE tree and the ORDER rows, with the DISTINCT box,
// the grids' pick lists and focused rows. Every button, cell edit and focus change
// of the builder's grids is an operation here; the window's grids are views that
// call them and show the result. Dictionary reads go to the active worksheet through
// an injected access, so the operations run without widgets.

#include "querybuilder/QueryDictionary.h"
#include "saved/ConditionTree.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace qb {

// ---- cell values ----
inline const QString kInnerJoin = QStringLiteral("INNER JOIN");
// The join kinds of the join cell's list, in list order.
const QStringList &joinKinds();
// The "=" an ON pair shows between its two columns.
inline const QString kPairEquals = QStringLiteral("=");
// The real-column flag of a SELECT row (dxColData).
inline const QString kRealColumn = QStringLiteral("1");

// One table or view of the FROM clause (dxFrom).
struct FromRow
{
    QString schema; // dxFSchema
    QString table;  // dxFTblName
    QString alias;  // dxFTblAlias, empty for none

    // What the other grids show for this table: the alias, or the table name.
    QString qualifier() const { return alias.isEmpty() ? table : alias; }
    // Only complete rows appear in the other grids' table lists.
    bool complete() const { return !schema.isEmpty() && !table.isEmpty(); }
    bool operator==(const FromRow &other) const = default;
};

// One ON pair of a join (a child row of dxJoin).
struct JoinPair
{
    QString column1;             // dxJColumn1: left column
    QString equal = kPairEquals; // dxJEqual
    QString column2;             // dxJColumn2: right column
    QString nodeNo;              // dxJNodeNo, set while a query file is read back
    bool operator==(const JoinPair &other) const = default;
};

// One join (a top row of dxJoin) with its ON pairs.
struct Join
{
    QString kind = kInnerJoin; // dxJJoin
    QString column1;           // dxJColumn1: qualifier of the left table
    QString column2;           // dxJColumn2: qualifier of the right table
    QString schema1;           // dxJHideSchema1
    QString table1;            // dxJHideTable1
    QString schema2;           // dxJHideSchema2
    QString table2;            // dxJHideTable2
    QString nodeNo;            // dxJNodeNo
    QList<JoinPair> pairs;
    bool operator==(const Join &other) const = default;
};

// One selected field (dxSelect).
struct SelectRow
{
    QString qualifier; // dxSTblAlias
    QString field;     // dxSColName: a column, or an expression typed by the user
    QString alias;     // dxSColAlias
    QString schema;    // dxSSchema
    QString table;     // dxSTblName
    QString colData;   // dxColData: kRealColumn when field is a column of the table
    bool operator==(const SelectRow &other) const = default;
};

// One condition of the WHERE tree (dxWhere): connector dxOP1, qualifier dxWTblAlias,
// field dxWColName, operator dxOP2, value dxValue, schema dxWSchema, table
// dxWTblName, node number dxNodeNo; its sub-rows form one bracketed group with it.
using WhereRow = Conditions::ConditionRow;
// A row of the tree by the row numbers from the top level down; empty: none.
using WherePath = QList<int>;

// One sort key (dxOrder).
struct OrderRow
{
    QString qualifier;                         // dxOTblAlias
    QString field;                             // dxOColName
    QString sortKind = Conditions::kAscending; // dxSortKind: "0" 昇順, "1" 降順
    QString schema;                            // dxOSchema
    QString table;                             // dxOTblName
    bool operator==(const OrderRow &other) const = default;
};

// Everything the statement is built from; a query file saves and restores it.
struct Query
{
    QList<FromRow> from;
    QList<Join> joins;
    QList<SelectRow> select;
    QList<WhereRow> where;
    QList<OrderRow> order;
    bool distinct = false; // cbDistinct

    bool operator==(const Query &other) const = default;
};

// The drop-down lists of the grid columns: one list per column for the whole grid.
// A qualifier list and the two hidden lists beside it are parallel: entry k of each
// belongs to the k-th complete FROM row. Field lists describe the focused row.
struct PickLists
{
    QStringList fromSchema; // dxFSchema: the worksheet's schemas without PUBLIC
    QStringList fromTable;  // dxFTblName: tables and views of the focused row's schema
    QStringList fromAlias;  // dxFTblAlias: "A" to "Z"

    QStringList selectQualifier, selectSchema, selectTable; // dxSTblAlias, dxSSchema, dxSTblName
    QStringList selectField;                                // dxSColName

    // dxJColumn1 / dxJColumn2 hold qualifiers while a top row is focused and the
    // columns of each side's table while an ON pair is.
    QStringList joinColumn1, joinSchema1, joinTable1;
    QStringList joinColumn2, joinSchema2, joinTable2;

    QStringList whereQualifier, whereSchema, whereTable; // dxWTblAlias, dxWSchema, dxWTblName
    QStringList whereField;                              // dxWColName

    QStringList orderQualifier, orderSchema, orderTable; // dxOTblAlias, dxOSchema, dxOTblName
    QStringList orderField;                              // dxOColName
};

// The focused row of the JOIN grid: a join (pair -1) or one of its ON pairs.
struct JoinPos
{
    int join = -1;
    int pair = -1;
    bool isValid() const { return join >= 0; }
    bool isPair() const { return join >= 0 && pair >= 0; }
    bool operator==(const JoinPos &other) const = default;
};

// The editable columns of the grids, in grid order.
enum class FromColumn
{
    Schema,
    Table,
    Alias
};
enum class JoinColumn
{
    Kind,
    Column1,
    Equal,
    Column2
};
enum class SelectColumn
{
    Qualifier,
    Field,
    Alias
};
enum class WhereColumn
{
    Connector,
    Qualifier,
    Field,
    Operator,
    Value
};
enum class OrderColumn
{
    Qualifier,
    Field,
    SortKind
};

// What a FROM edit ended with: the window shows kDuplicateAliasMessage (a warning
// with OK) for DuplicateAlias; the alias has then been emptied.
enum class EditOutcome
{
    Done,
    DuplicateAlias
};

// The options of the builder (Option\QueryBuilder).
struct Options
{
    bool addColName = false; // a WHERE sub-row copies its parent's field
    bool addAlias = false;   // fewer than two FROM rows: no qualifiers in the statement
};

class QueryModel
{
public:
    QueryModel();

    // ---- context ----
    // The active worksheet, asked anew at every read; nullptr while none is open.
    void setWorksheetProvider(WorksheetProvider provider) { m_worksheet = std::move(provider); }
    void setOptions(const Options &options) { m_options = options; }
    const Options &options() const { return m_options; }
    // Called with the new text after every rebuild of the statement.
    void setSqlListener(std::function<void(const QString &)> listener)
    {
        m_sqlListener = std::move(listener);
    }

    // ---- state ----
    const Query &query() const { return m_query; }
    // Replaces the grids' contents (a query file read back): each grid's first row
    // is focused, the pick lists other than the schema and alias lists are emptied,
    // nothing is read or rebuilt.
    void setQuery(const Query &query);
    const PickLists &pickLists() const { return m_lists; }
    // FormShow's schema list for dxFSchema.
    void setFromSchemaList(const QStringList &schemas) { m_lists.fromSchema = schemas; }

    int focusedFrom() const { return m_focusFrom; }
    JoinPos focusedJoin() const { return m_focusJoin; }
    int focusedSelect() const { return m_focusSelect; }
    WherePath focusedWhere() const { return m_focusWhere; }
    WhereColumn focusedWhereColumn() const { return m_whereColumn; }
    int focusedOrder() const { return m_focusOrder; }
    // The focused FROM row's schema as it was when the row became focused.
    QString focusedFromSchema() const { return m_focusedFromSchema; }

    // The JOIN panel shows while the FROM grid has two or more rows.
    bool joinPanelVisible() const { return m_query.from.size() >= 2; }
    // The join-kind cell takes edits exactly while a join's top row is focused.
    bool joinKindEditable() const { return m_joinKindEditable; }
    // UpdateWhereEditors' state: the connector cell of the first top-level row while
    // the connector column is focused, and the value of a null test, take no edit.
    bool whereConnectorEditable() const { return m_whereConnectorEditable; }
    bool whereValueEditable() const { return m_whereValueEditable; }

    // The last statement built.
    const QString &sql() const { return m_sql; }
    // A row of the WHERE tree; nullptr for a path that names none.
    const WhereRow *whereRow(const WherePath &path) const;

    // ---- FROM grid ----
    void addFrom();                                                        // btnAddFromClick
    void deleteFrom();                                                     // btnDelFromClick
    void moveFromUp();                                                     // btnUpFromClick
    void moveFromDown();                                                   // btnDownFromClick
    void clearFrom();                                                      // btnClearFromClick
    void focusFrom(int row);                                               // dxFromChangeNode
    void enterFrom(FromColumn focusedColumn);                              // dxFromEnter
    EditOutcome editFrom(int row, FromColumn column, const QString &text); // dxFromEdited

    // ---- JOIN grid ----
    void addJoin();                                                     // btnAddJoinClick
    void deleteJoin();                                                  // btnDelJoinClick
    void addJoinPair();                                                 // btnJoinColClick
    void moveJoinUp();                                                  // btnUpJoinClick
    void moveJoinDown();                                                // btnDownJoinClick
    void swapJoinSides();                                               // btnLeftRightClick
    void clearJoins();                                                  // btnClearJoinClick
    void focusJoin(JoinPos pos);                                        // dxJoinChangeNode
    void enterJoin();                                                   // dxJoinEnter
    void editJoin(JoinPos pos, JoinColumn column, const QString &text); // dxJoinEdited

    // ---- SELECT grid ----
    void addSelect();                                                   // btnAddColClick
    void deleteSelect();                                                // btnDelColClick
    void moveSelectUp();                                                // btnUpColClick
    void moveSelectDown();                                              // btnDownColClick
    void clearSelect();                                                 // btnClearColClick
    void focusSelect(int row);                                          // dxSelectChangeNode
    void enterSelect();                                                 // dxSelectEnter
    void selectColumnChanged();                                         // dxSelectChangeColumn
    void editSelect(int row, SelectColumn column, const QString &text); // dxSelectEdited
    void setDistinct(bool on);                                          // cbDistinctClick

    // ---- WHERE grid ----
    void addWhere();                                                                // btnAddWhereClick
    void addWhereChild();                                                           // btnAddWhereChildClick
    void deleteWhere();                                                             // btnDelWhereClick
    void moveWhereUp();                                                             // btnUpWhereClick
    void moveWhereDown();                                                           // btnDownWhereClick
    void clearWhere();                                                              // btnClearWhereClick
    void focusWhere(const WherePath &path);                                         // dxWhereChangeNode
    void whereColumnChanged(WhereColumn column);                                    // dxWhereChangeColumn
    void whereClicked();                                                            // dxWhereClick
    void enterWhere();                                                              // dxWhereEnter
    void editWhere(const WherePath &path, WhereColumn column, const QString &text); // dxWhereEdited

    // ---- ORDER grid ----
    void addOrder();                                                  // btnAddOrderClick
    void deleteOrder();                                               // btnDelOrderClick
    void moveOrderUp();                                               // btnUpOrderClick
    void moveOrderDown();                                             // btnDownOrderClick
    void clearOrder();                                                // btnClearOrderClick
    void focusOrder(int row);                                         // dxOrderChangeNode
    void orderColumnChanged();                                        // dxOrderChangeColumn
    void editOrder(int row, OrderColumn column, const QString &text); // dxOrderEdited

    // ---- whole window ----
    // "全てのタブをクリア": every grid and the statement emptied (the listener hears the
    // empty text); DISTINCT and the pick lists stay.
    void clearAll();

    // ---- pick lists and realignment ----
    // The table list of the focused FROM row's schema, or of schema.
    void refreshFromPickList();
    void refreshFromPickList(const QString &schema);
    void refreshSelectGrid();
    void refreshJoinGrid();
    void refreshWhereGrid();
    void refreshOrderGrid();
    void refreshSelectColumns();
    void refreshJoinColumns();
    void refreshWhereColumns();
    void refreshOrderColumns();

    // ---- adding from the object tree ----
    // FindOrAddFromRow: the qualifier of the first FROM row of schema.table (its
    // alias, else the table name); without such a row the FROM add button adds one
    // for it and *added is set.
    QString findOrAddFromRow(const QString &schema, const QString &table, bool *added);
    // SELECT, WHERE, JOIN and ORDER take the FROM rows' qualifiers again. Every
    // entry point below that adds a FROM row runs it, so no grid offers a stale list.
    void realignGrids();
    // A double click on a table or view, or "FROM句へ追加": a new focused FROM row,
    // even when the table is there already.
    void addTableFromTree(const QString &schema, const QString &table);
    // A table or view dropped on the FROM grid: the FROM add button's row for it.
    void dropTableOnFrom(const QString &schema, const QString &table);
    // A column by double click, "SELECT句へ追加" or a drop on the SELECT grid: a new
    // focused SELECT row with the real-column flag when the dictionary knows it.
    void addSelectColumn(const QString &schema, const QString &table, const QString &column, bool dropped);
    // "SELECT句へ追加" on a table or view: one row per column, in column order.
    void addSelectTable(const QString &schema, const QString &table);
    // A column by "WHERE句へ追加" or a drop: a new top-level row, value column focused.
    void addWhereColumn(const QString &schema, const QString &table, const QString &column, bool dropped);
    // A column by "ORDER句へ追加" or a drop: a new focused ascending sort key.
    void addOrderColumn(const QString &schema, const QString &table, const QString &column, bool dropped);
    // A column by "JOIN句へ追加" or a drop on the JOIN grid: its table into the FROM
    // grid when missing, then placeJoinColumn.
    void addJoinColumn(const QString &schema, const QString &table, const QString &column);
    // PlaceJoinColumn: the column becomes the first free ON column of the focused
    // join's side that is its table, or opens a side or a join for it.
    void placeJoinColumn(const QString &schema, const QString &table, const QString &column);

    // ---- query files ----
    // A query file read back: the grids take its rows (the DISTINCT box only when the
    // file had a SELECT section), the pick lists and the other grids are realigned to
    // the FROM rows, and the statement is rebuilt.
    void loadQuery(const Query &query, std::optional<bool> distinct);
    // Empties the grids without touching the statement (a file that is gone).
    void clearGrids();

    // ---- the statement ----
    // BuildQuerySQL over the grids with the active worksheet's data-type look-up
    // (none without a worksheet): stores and announces the text and returns it. An
    // error of the look-up is thrown (OraDbException) and the previous text stays.
    QString rebuild();

private:
    WorksheetAccess *worksheet() const;
    WhereRow *whereRowAt(const WherePath &path);
    QList<WhereRow> *whereSiblings(const WherePath &path);
    void updateWhereEditors();
    void forEachWhereRow(const std::function<void(WhereRow &)> &visit);

    Query m_query;
    PickLists m_lists;
    Options m_options;
    WorksheetProvider m_worksheet;
    std::function<void(const QString &)> m_sqlListener;

    int m_focusFrom = -1;
    JoinPos m_focusJoin;
    int m_focusSelect = -1;
    WherePath m_focusWhere;
    WhereColumn m_whereColumn = WhereColumn::Qualifier;
    int m_focusOrder = -1;
    QString m_focusedFromSchema;
    bool m_joinKindEditable = true;
    bool m_whereConnectorEditable = true;
    bool m_whereValueEditable = true;
    QString m_sql;
};

} // namespace qb
