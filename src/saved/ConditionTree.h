#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One query tab of the display-conditions dialog as plain data: the condition tree
// (the WHERE part), the sort list (the ORDER BY part) and the tab's recent values.
// The dialog's grids are views over it; the statement builder and the condition
// files read and write it, so neither needs a widget.
namespace Conditions {

// ---- cell codes ----
// Connector cell (OP1): the first top-level row holds the text "WHERE", every other
// row "0" (AND) or "1" (OR).
inline const QString kWhere = QStringLiteral("WHERE");
inline const QString kAnd = QStringLiteral("0");
inline const QString kOr = QStringLiteral("1");
// "AND" for "0", "OR" for "1", "WHERE" for the text "WHERE", empty for anything else.
QString connectorDescription(const QString &code);

// Operator cell (OP2): the codes "0" to "9", or the text "=" some commands write,
// which counts as "=".
inline const QString kOperatorEqualsText = QStringLiteral("=");
inline const QString kLike = QStringLiteral("6");
inline const QString kNotLike = QStringLiteral("7");
inline const QString kIsNull = QStringLiteral("8");
inline const QString kIsNotNull = QStringLiteral("9");
// The descriptions of the codes "0" to "9", in code order: "=", ">", "<", ">=", "<=",
// "<>", "LIKE", "NOT LIKE", "IS NULL", "IS NOT NULL".
const QStringList &operatorDescriptions();
// True for exactly one of the codes "0" to "9".
bool isOperatorCode(const QString &op);
// The code's description; "=" for a cell that holds no code.
QString operatorDescription(const QString &op);
// IS NULL and IS NOT NULL: the value is not used and no data type is needed.
bool isNullTest(const QString &op);

// Sort order (SORT_KIND) "0" "昇順", "1" "降順"; null display (SORT_NULL) "0" "First",
// "1" "Last".
inline const QString kAscending = QStringLiteral("0");
inline const QString kDescending = QStringLiteral("1");
inline const QString kNullsFirst = QStringLiteral("0");
inline const QString kNullsLast = QStringLiteral("1");
const QStringList &sortKindDescriptions();
const QStringList &sortNullDescriptions();

// ---- rows ----
// One comparison of the condition tree. Its children (sub-conditions) form one
// parenthesised group with it, each joined by its own connector.
struct ConditionRow
{
    QString connector; // OP1
    QString field;     // COL_NAME: a column name, or any text typed
    QString op;        // OP2
    QString value;     // VALUE, raw as typed
    QString nodeNo;    // the NODE_NO the row was loaded with; empty for rows made by commands
    QList<ConditionRow> children;
    // The query builder's WHERE grid names the column's table too: the FROM row's
    // qualifier (alias, or table name) and its schema and table. The dialog's tree
    // has one table and leaves them empty.
    QString qualifier;
    QString schema;
    QString table;
};
// Rows are equal with all their cells and sub-conditions (written out: the list's
// own comparison cannot see through a row that holds a list of rows).
bool operator==(const ConditionRow &a, const ConditionRow &b);

// One row of the sort list.
struct OrderRow
{
    QString field;                  // COL_NAME
    QString sortKind = kAscending;  // SORT_KIND
    QString sortNull = kNullsFirst; // SORT_NULL

    bool operator==(const OrderRow &other) const = default;
};

// A tab keeps at most this many recent values.
inline constexpr int kMaxRecentValues = 10;

// Everything a tab holds that is saved and copied.
struct TabContent
{
    QList<ConditionRow> where; // the top-level rows, in order
    QList<OrderRow> order;
    QStringList recentValues; // newest first, at most kMaxRecentValues

    // A tab with at least one condition row or sort row gets a file at the next save.
    bool hasRows() const { return !where.isEmpty() || !order.isEmpty(); }
    bool operator==(const TabContent &other) const = default;
};

// The first row of an empty tree: connector "WHERE", operator "0", nothing else.
ConditionRow firstRow();
// A new tab's content: that one row, no sort rows, no recent values.
TabContent newTabContent();

// Records a value entered in a value cell: an empty value changes nothing; a value
// already listed moves to the top; a new one goes on top after values are dropped
// from the end while the list holds kMaxRecentValues or more.
void addRecentValue(QStringList &values, const QString &value);

// The copy of one tab that the dialog keeps between its copy and paste commands. It
// holds the tab's content itself, not the name of its file, so a save that renumbers
// the files in between cannot make the paste read another tab.
class CopiedTab
{
public:
    // Takes the content of the tab at page; a tab without rows copies nothing (and
    // forgets an earlier copy), as copying a tab that has no file always did.
    void copy(int page, const TabContent &content);
    void clear();
    bool isEmpty() const { return m_page < 0; }
    int page() const { return m_page; }

    enum class Paste
    {
        NothingCopied, // show "表示条件がコピーされていません。"
        SameTab,       // pasting onto the tab it was copied from does nothing
        Pasted,        // target replaced: rebuild the statement and save
    };
    // Replaces *target (the tab at page) by the copy: its rows, sort rows and recent
    // values.
    Paste paste(int page, TabContent *target) const;

private:
    int m_page = -1;
    TabContent m_content;
};

// The message shown when paste finds nothing copied.
inline const QString kNothingCopiedMessage = QStringLiteral("表示条件がコピーされていません。");

} // namespace Conditions
