#pragma once

// What the table export and import dialogs share on screen.

class QDialog;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace transfer {

// Puts the dialog's whole content in one body widget (disabled while work runs, so
// the wait box, a child of the dialog, keeps its cancel) and starts it with the row
// "テーブル ：" table name ... record count. Returns the body's layout.
QVBoxLayout *addBodyWithTableRow(QDialog *dialog, QWidget *&body, QLabel *&tableName, QLabel *&recordCount);

} // namespace transfer
