#pragma once

// The index designer's rules, free of windows and of the database: the definition read
// from the form, the CREATE INDEX text built from it, the key order the grid's clicks
// build, the options that exclude each other and the duplicate-key test.

#include <QList>
#include <QString>
#include <QStringList>

namespace IndexRules {

// One row of the column grid: a column of the target and its place in the key.
struct IndexColumn
{
    QString name; // as the dictionary stores it
    QString dataType;
    QString order; // empty: not in the key; else the 1-based position as text
    bool operator==(const IndexColumn &other) const = default;
};

// The four options of the form.
enum Option
{
    Unique = 0,
    Bitmap = 1,
    NoSort = 2,
    Reverse = 3
};

struct IndexOptions
{
    bool unique = false;
    bool bitmap = false;
    bool nosort = false;
    bool reverse = false;
    bool operator==(const IndexOptions &other) const = default;
};

// The index as the form shows it.
struct IndexDefinition
{
    QString schema;     // the index's owner, as listed
    QString name;       // as typed: may be enclosed in double quotes
    QString tablespace; // empty: "<デフォルト>"
    bool clusterTarget = false;
    QString targetOwner;
    QString target; // the table or the cluster
    QList<IndexColumn> columns;
    IndexOptions options;
    bool operator==(const IndexDefinition &other) const = default;
};

// The comparison of two order texts by their numbers, for an ascending sort.
int compareIndexColumnOrder(const QString &a, const QString &b);
// The key columns (rows with an order) sorted by their order, as the dictionary stores them.
QStringList keyColumns(const QList<IndexColumn> &columns);
// The key list of the statement: each key column as an identifier, joined by ", ".
QString keyList(const QList<IndexColumn> &columns);
// The statement the preview shows and the save runs (lines joined by CR LF, no
// terminating semicolon).
QString createStatement(const IndexDefinition &definition);

// A click on the order cell of a row: an ordered row leaves the key and the gap
// closes; an unordered one joins it at the end.
void clickOrder(QList<IndexColumn> &columns, int row);
// The option just ticked clears those it cannot go with; clearing one changes nothing else.
void applyOption(IndexOptions &options, Option ticked);

// Whether an index with these columns (by position) has the same key as the key
// columns: as many columns, the same names in the same order, case-sensitive.
bool sameKey(const QStringList &indexColumns, const QStringList &key);

} // namespace IndexRules
