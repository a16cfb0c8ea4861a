/*
 * Builds the SQL text and chooses the values for moving table rows, with no window or connection
 * involved. For an export, selectList turns the ticked columns into the list that exportStatement
 * wraps, while emptyItems walks the same columns to mark the items written blank. For an import,
 * insertStatement numbers one bind per column and bindValue supplies the value for each. No state
 * is kept between calls, so both sides depend on the caller passing the columns in the same order.
 */
#include "transfer/TransferRules.h"

#include "core/IdentifierQuoting.h"
#include "sqltext/SqlQuote.h"

#include <QLocale>

namespace Transfer {

// The match is exact and case-sensitive: "VARCHAR2" passes, while "varchar2" or "VARCHAR2(10)"
// does not.
bool isSupportedType(const QString &dataType)
{
    static const QStringList supported = {QStringLiteral("CHAR"),   QStringLiteral("VARCHAR2"),
                                          QStringLiteral("NCHAR"),  QStringLiteral("NVARCHAR2"),
                                          QStringLiteral("NUMBER"), QStringLiteral("DATE"),
                                          QStringLiteral("FLOAT"),  QStringLiteral("ROWID")};
    return supported.contains(dataType);
}

QString selectItem(const ExportColumn &column)
{
    if (!column.added())
        return u'"' + column.name + u'"';
    if (column.name.isEmpty())
        return QStringLiteral("NULL");
    return sqltext::quoteLiteral(column.name);
}

// With nothing ticked the result is empty, which exportStatement cannot turn into valid SQL, so
// callers must test for it first.
QString selectList(const QList<ExportColumn> &columns, bool *unsupported)
{
    if (unsupported)
        *unsupported = false;
    QString list;
    for (const ExportColumn &column : columns) {
        if (!column.ticked)
            continue;
        // A column of an unsupported type still goes into the list by name; emptyItems is what
        // marks its values as blank.
        if (!column.added() && column.unsupported && unsupported)
            *unsupported = true;
        if (!list.isEmpty())
            list += QStringLiteral(", ");
        list += selectItem(column);
    }
    return list;
}

// Skips unticked columns just as selectList does, so entry i here belongs to item i there. Change
// both filters together.
QList<bool> emptyItems(const QList<ExportColumn> &columns)
{
    QList<bool> empty;
    for (const ExportColumn &column : columns)
        if (column.ticked)
            empty.append(!column.added() && column.unsupported);
    return empty;
}

QString exportStatement(const QString &list, const QString &owner, const QString &table)
{
    return QStringLiteral("SELECT ") + list + QStringLiteral(" FROM ") + u'"' + owner +
           QStringLiteral("\".\"") + table + QStringLiteral("\" ");
}

QString recordCountStatement(const QString &owner, const QString &table)
{
    return QStringLiteral("SELECT COUNT(ROWID) AS CNT FROM ") +
           sqltext::identifierAsWritten(owner, NeedsDoubleQuote(owner, 0)) + u'.' +
           sqltext::identifierAsWritten(table, NeedsDoubleQuote(table, 0)) + u' ';
}

QString launcherCountStatement(const QString &owner, const QString &table)
{
    return QStringLiteral("SELECT COUNT(ROWID) FROM \"") + owner + QStringLiteral("\".\"") + table +
           QStringLiteral("\" ");
}

QChar exportSeparator(const QString &path)
{
    return path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive) ? u',' : u'\t';
}

QString proposedFileName(const QString &table)
{
    QString name = table;
    name.replace(u'/', u'_');
    return name;
}

QString groupedCount(qint64 count)
{
    // The fixed English locale keeps the comma as separator whatever the system's regional
    // settings are.
    return QLocale(QLocale::English).toString(count);
}

QString recordsText(qint64 count)
{
    return groupedCount(count) + QStringLiteral(" レコード");
}

QString insertStatement(const QString &owner, const QString &table, const QList<ImportColumn> &columns)
{
    QString names;
    QString binds;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (i > 0) {
            names += QStringLiteral(", ");
            binds += u',';
        }
        names += sqltext::identifierAsWritten(columns.at(i).name, NeedsDoubleQuote(columns.at(i).name, 0));
        // Binds count from 1 while the list counts from 0, so the column at index 0 takes :1.
        // Values must be bound in list order.
        binds += u':' + QString::number(i + 1);
    }
    return QStringLiteral("INSERT INTO \"") + owner + QStringLiteral("\".\"") + table +
           QStringLiteral("\"(") + names + QStringLiteral(") VALUES (") + binds + u')';
}

QVariant bindValue(const QString &dataType, const QString &cell)
{
    // Numbers stay text here. A cell of blanks only is not empty, so it is passed on as it stands
    // instead of becoming NULL.
    if (dataType == QLatin1String("NUMBER") || dataType == QLatin1String("FLOAT"))
        return cell.isEmpty() ? QVariant() : QVariant(cell);
    if (!isSupportedType(dataType))
        return QVariant();
    // One character other than a plain blank keeps the whole cell untrimmed: " a" stays " a",
    // three blanks become NULL, and a lone TAB is kept.
    for (QChar c : cell)
        if (c != u' ')
            return QVariant(cell);
    return QVariant();
}

bool hasUnsupported(const QList<ImportColumn> &columns)
{
    for (const ImportColumn &column : columns)
        if (!isSupportedType(column.dataType))
            return true;
    return false;
}

QString rowErrorText(const QString &message)
{
    QString text = message;
    // The pair goes first so that "a\r\nb" becomes "a b"; replacing the single characters first
    // would leave two blanks.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(u'\n', u' ');
    text.replace(u'\r', u' ');
    return text;
}

} // namespace Transfer
