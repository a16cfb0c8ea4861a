#pragma once

// The steps the drops and renames share (DropCommands.cpp, RenameCommands.cpp), and
// the main window's handlers of both.

#include "platform/MessageBoxes.h"

#include <QString>

#include <exception>
#include <functional>

class OraQuery;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace objcmd {

// Sets the main window's handlers of the drop and rename commands (the type drops
// write TypeKind first).
void registerDropCommands();

// The server's message of a failed step, or the error's own text.
QString errorText(const std::exception &error);
void beepTimes(int count);
// One beep when Beep1 is on.
void beepAfterSuccess();
// A Yes/No question with No focused (Esc answers No); true for Yes.
bool askNoFocused(QWidget *parent, const QString &text, MessageBoxes::Icon icon);
void executeStatement(OraQuery *query, const QString &sql);
// Sees each statement of the drops and renames just before it runs; tests set it to
// compare what is sent. Empty: nobody looks.
void setStatementObserver(std::function<void(const QString &)> observer);

// The SQL-wait cursor, from the last question to the end of the command; released
// early before a failure's message.
class SqlWaitCursor
{
public:
    SqlWaitCursor();
    ~SqlWaitCursor();
    SqlWaitCursor(const SqlWaitCursor &) = delete;
    SqlWaitCursor &operator=(const SqlWaitCursor &) = delete;
    void release();

private:
    bool m_active = true;
};

// The object tree's schema root of that name, and its first folder of the kind.
QTreeWidgetItem *schemaRoot(QTreeWidget *tree, const QString &schema);
QTreeWidgetItem *kindFolder(QTreeWidgetItem *root, const QString &kind);

} // namespace objcmd
