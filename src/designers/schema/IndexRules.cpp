/*
 * Turns an index definition into CREATE INDEX text and keeps the positions and options behind it
 * consistent. Clicks edit the order texts in place, keyColumns() drops the rows without a position
 * and sorts the rest, and keyList() writes them into the statement as identifiers. Nothing is kept
 * between calls: each result depends on the arguments alone.
 */
#include "designers/schema/IndexRules.h"

#include "objcmd/ObjectNames.h"

#include <algorithm>

namespace IndexRules {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString ident(const QString &name)
{
    return objcmd::identifierForm(name);
}

} // namespace

// Positions are text, so they are compared as numbers: "10" sorts after "2", where a text
// comparison would put it first. Text that is no number counts as 0.
int compareIndexColumnOrder(const QString &a, const QString &b)
{
    const int x = a.toInt();
    const int y = b.toInt();
    return x < y ? -1 : (x > y ? 1 : 0);
}

QStringList keyColumns(const QList<IndexColumn> &columns)
{
    QList<IndexColumn> ordered;
    for (const IndexColumn &c : columns)
        if (!c.order.isEmpty())
            ordered << c;
    // Being stable, the sort leaves rows with equal positions in grid order.
    std::stable_sort(ordered.begin(), ordered.end(), [](const IndexColumn &a, const IndexColumn &b) {
        return compareIndexColumnOrder(a.order, b.order) < 0;
    });
    QStringList names;
    for (const IndexColumn &c : ordered)
        names << c.name;
    return names;
}

QString keyList(const QList<IndexColumn> &columns)
{
    QStringList written;
    for (const QString &name : keyColumns(columns))
        written << ident(name);
    return written.join(QStringLiteral(", "));
}

QString createStatement(const IndexDefinition &d)
{
    QString text = QStringLiteral("CREATE ");
    // A cluster target takes neither options nor a column list, so those the definition still
    // holds stay out of the text.
    if (!d.clusterTarget) {
        if (d.options.unique)
            text += QStringLiteral("UNIQUE ");
        if (d.options.bitmap)
            text += QStringLiteral("BITMAP ") + kCrLf;
    }
    text += QStringLiteral("INDEX ") + ident(d.schema) + QLatin1Char('.') + ident(d.name) + QLatin1Char(' ') +
            kCrLf;
    text += QStringLiteral("ON ");
    if (d.clusterTarget)
        text += QStringLiteral("CLUSTER ") + ident(d.targetOwner) + QLatin1Char('.') + ident(d.target);
    else
        text += ident(d.targetOwner) + QLatin1Char('.') + ident(d.target) + QLatin1Char('(') +
                keyList(d.columns) + QStringLiteral(") ");
    if (!d.tablespace.isEmpty())
        text += kCrLf + QStringLiteral(" TABLESPACE ") + ident(d.tablespace) + QLatin1Char(' ');
    if (!d.clusterTarget) {
        if (d.options.nosort)
            text += QStringLiteral("NOSORT ");
        if (d.options.reverse)
            text += QStringLiteral("REVERSE ");
    }
    return text;
}

void clickOrder(QList<IndexColumn> &columns, int row)
{
    if (row < 0 || row >= columns.size())
        return;
    IndexColumn &clicked = columns[row];
    if (!clicked.order.isEmpty()) {
        const int k = clicked.order.toInt();
        // Cleared before the loop, so the clicked row is skipped there. With A=1, B=2, C=3, a
        // click on A leaves B=1, C=2.
        clicked.order.clear();
        for (IndexColumn &c : columns)
            if (!c.order.isEmpty() && c.order.toInt() > k)
                c.order = QString::number(c.order.toInt() - 1);
        return;
    }
    int largest = 0;
    for (const IndexColumn &c : columns)
        if (!c.order.isEmpty())
            largest = std::max(largest, c.order.toInt());
    clicked.order = QString::number(largest + 1);
}

// Expects the ticked option's flag to be updated already; if it is now false, nothing changes.
// Bitmap excludes the other three, NoSort and Reverse also exclude each other, and Unique excludes
// only Bitmap.
void applyOption(IndexOptions &o, Option ticked)
{
    switch (ticked) {
    case Unique:
        if (o.unique)
            o.bitmap = false;
        break;
    case Bitmap:
        if (o.bitmap)
            o.unique = o.nosort = o.reverse = false;
        break;
    case NoSort:
        if (o.nosort)
            o.bitmap = o.reverse = false;
        break;
    case Reverse:
        if (o.reverse)
            o.bitmap = o.nosort = false;
        break;
    }
}

bool sameKey(const QStringList &indexColumns, const QStringList &key)
{
    return indexColumns == key;
}

} // namespace IndexRules
