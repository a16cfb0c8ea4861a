#pragma once

// The list windows' "Excel出力": the list as a new workbook of one sheet, saved under a
// name of its own in the temporary folder and opened in the desktop's program for
// workbooks. The user's clipboard is not used.

#include "xlsx/ListSheet.h"

class QWidget;

namespace tools {

// Writes and opens the workbook; a failure shows its reason in a plain box over
// parent and nothing is retried. The path of the workbook written, or empty.
QString WriteListSheet(QWidget *parent, const QString &sheetName, const QList<xlsx::ListColumn> &columns,
                       const QList<QStringList> &rows);

} // namespace tools
