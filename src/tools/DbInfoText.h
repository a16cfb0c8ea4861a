#pragma once

// The texts of the database information window: names of the version lines, labels
// of the session columns, the forms of RAW values and of the session count, and the
// text the window copies.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace DbInfoText {

// The version line's name by the first word found in the upper-cased banner
// ("ORACLE", "PL/SQL", "CORE", "TNS", "NLSRTL"); empty when none is found.
QString bannerName(const QString &banner);
// The banner as shown: tabs made blanks.
QString bannerValue(const QString &banner);

// The label of a V$SESSION column; a column without one is labelled with its name.
QString sessionColumnLabel(const QString &column);

// Two upper-case hexadecimal digits per byte.
QString rawText(const QByteArray &bytes);

// "#,##0" + " 接続".
QString connectionCount(int count);

// True for "True" in any letter case: the tick of the parameter page's check columns.
bool isTicked(const QString &value);

// What the three pages hold, in list order.
struct Pages
{
    QList<QPair<QString, QString>> versions;        // name, value
    QList<QStringList> parameters;                  // name, value, default, modifiable, remarks as read
    QList<QList<QPair<QString, QString>>> sessions; // per session: label, value per column
};

// All three pages, each line ended by CR LF: the titles, the parameters' header line
// and the rows, sessions apart by an empty line.
QString copyText(const Pages &pages);

} // namespace DbInfoText
