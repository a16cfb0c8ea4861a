#pragma once

// The rules of the object search and its column list that need no window: the kind
// list, the wildcard test, what the list shows of a column's size, and the column
// list's program-wide sort.

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace objsearch {

// The kinds of the search, by index: 0 "フィールド" (the column search), then the
// fifteen folder captions of the object tree in the tree's order.
const QStringList &kindCaptions();
constexpr int FieldKind = 0;

// True when nothing but "*", "%", "?", "_" and blanks was typed.
bool onlyWildcards(const QString &text);

// The "サイズ" and "小数" texts of a column: precision and scale for NUMBER and FLOAT,
// the length and an empty scale for the character and RAW types, nothing otherwise.
struct SizeTexts
{
    QString size;
    QString scale;
};
SizeTexts sizeTexts(const QString &dataType, const QString &length, const QString &precision,
                    const QString &scale);

// One listed column by sort key: 0 schema, 1 table, 2 column, 3 data type, 4 size,
// 5 scale, 6 nullable ("Y" or "N"), 7 default.
constexpr int FieldKeyCount = 8;
using FieldRow = std::array<QString, FieldKeyCount>;
// The row of a dictionary row: the default without leading and trailing blanks.
FieldRow fieldRow(const QString &owner, const QString &table, const QString &column, const QString &dataType,
                  const QString &length, const QString &precision, const QString &scale,
                  const QString &nullable, const QString &dataDefault);

// The sort state, one for the whole run: the last sorted key, whether it compares as
// numbers, and each key's direction of its last sort.
extern int FieldSortColumn;
extern bool FieldSortNumeric;
extern std::array<bool, FieldKeyCount> FieldSortDescending;
// A header click on key: it becomes the sort key, numeric for size and scale, and its
// direction flips (the first click sorts descending).
void chooseFieldSort(int key);
// Sorts by FieldSortColumn in its direction: numbers as decimals (empty as 0), texts
// by their CP932 bytes; each row's key is made once.
void sortFieldRows(QList<FieldRow> &rows);

} // namespace objsearch
