#pragma once

// The property panel's rules that need no widget: the captions and labels of its
// views, the header line of a copy and the columns of a hint per view, the values of
// the security sheets and of the column sheet, the status line of a list, and the
// program-wide column sort.

#include <QList>
#include <QString>
#include <QStringList>

namespace propview {

// ---- where the panel stands ----
// The view the panel shows is chosen by the tree page, the level of the focused node
// and its kind ("SCHEMA", "ROLE", "PROFILE" on the security page; the object tree's
// kind codes on the object page).
struct ViewPlace
{
    bool security = false;
    int level = -1;
    QString kind;
};

// ---- list views ----
// One kind folder's list: the group box caption and the captions of its columns.
struct KindList
{
    QString kind;
    QString caption;
    QStringList columns;
};
// The list of a folder kind; nullptr for any other text.
const KindList *kindList(const QString &kind);

// " オブジェクト" after the count with thousands separators: "1,234 オブジェクト".
QString listCountText(qsizetype rows);

// ---- copy (Ctrl+C) ----
// The header line of a copy (empty: none) and how many leading columns each row gives.
struct CopyShape
{
    QString header;
    int columns = 2;
};
CopyShape copyShape(const ViewPlace &place);
// The clipboard text: the header line when there is one, then one line per row of
// its first columns joined by TABs; every line ends in CR LF.
QString copyText(const CopyShape &shape, const QList<QStringList> &rows);

// ---- hints ----
// The hint over one row. captions are the panel's current column captions, cells the
// row's texts, lastVisible the position of the last visible column. Empty: no hint.
QString hintText(const ViewPlace &place, const QStringList &captions, const QStringList &cells,
                 int lastVisible);

// ---- sheets ----
// The label of a dictionary field in an object sheet of that kind (a folder kind code;
// the index sheets of both levels use "INDEX"); the field's own name where the kind's
// table has none.
QString objectSheetLabel(const QString &kind, const QString &field);
// How many labels the kind's table holds (0 for a kind without one).
int objectSheetLabelCount(const QString &kind);
// A value as the object sheets show it: characters of code 32 and below removed at
// both ends.
QString trimmedValue(const QString &text);

// The user sheet's label of a field read from DBA_USERS (dbaForm) or ALL_USERS.
QString userSheetLabel(const QString &field, bool dbaForm);
// The user sheet's value of a field: trimmed, and the password column shown by the
// rule of shownPasswordVerifier.
QString userSheetValue(const QString &field, const QString &text);

// The role sheet's "パスワード要求" for DBA_ROLES.PASSWORD_REQUIRED.
QString rolePasswordText(const QString &passwordRequired);

// The profile sheet's label of a resource; empty for a resource it does not show.
QString profileLabel(const QString &resource);
// The profile sheet's value of a resource's LIMIT (limitIsNull: LIMIT is NULL).
QString profileLimitText(const QString &resource, const QString &limit, bool limitIsNull);

// The column sheet's five cells from the column's dictionary row (values as text).
QStringList columnSheetRow(const QString &dataType, const QString &dataLength, const QString &precision,
                           const QString &scale, const QString &nullable, const QString &dataDefault);

// ---- the column sort ----
// One set for the whole program, kept for its run and shared by every worksheet:
// per panel column 0 ascending, anything else descending; the column being sorted;
// whether it is the row-number column (compared as numbers).
extern QList<int> PropertySortDirections;
extern int PropertySortColumn;
extern bool PropertySortNumeric;
// Sizes PropertySortDirections to five entries, keeping the values it holds.
void initPropertySortDirections();

// The order of the column sort by the state above: negative, 0 or positive.
int ComparePropertyRows(const QStringList &a, const QStringList &b);
// Sorts rows by ComparePropertyRows, making each row's key once.
void sortPropertyRows(QList<QStringList> &rows);
// Sorts rows by objtree::CompareNameRows (name, then kind caption), making each
// row's keys once.
void sortNameRows(QList<QStringList> &rows);
// A text as the fixed-point currency number the numeric sort compares (units of
// 1/10000); 0 when it is no number.
qint64 currencyValue(const QString &text);

} // namespace propview
