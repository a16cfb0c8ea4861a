#pragma once

#include <QFont>
#include <QString>

class EditorHost;
class QObject;
class QsciScintilla;

// What the main window needs of one SQL tab of a worksheet: its editor and text
// for the Edit and File menus and for printing. The tab object identifies the tab
// for the file it was opened from or saved as.
class SqlTabDocument
{
public:
    virtual ~SqlTabDocument() = default;

    virtual QObject *tabObject() = 0;
    // The tab's editor, for the Edit menu's commands.
    virtual QsciScintilla *editor() = 0;
    virtual QString sqlText() const = 0;
    // Replaces the editor's whole text, as opening a file does.
    virtual void setSqlText(const QString &text) = 0;
    virtual void adjustScrollBars() = 0;
    virtual QFont editorFont() const = 0;
};

// What the main window needs of a worksheet, an MDI child of the main window.
// The worksheet window implements it beside its QWidget base; the main window
// finds it on each MDI child when it needs it and keeps no reference.
class WorksheetWindow
{
public:
    virtual ~WorksheetWindow() = default;

    // The worksheet's number (its session tag).
    virtual int sessionTag() const = 0;
    // False while the worksheet executes: the program then stays open.
    virtual bool mayClose() = 0;

    enum class ShutdownRollback
    {
        NoTransaction, // the session answered and held no open transaction
        RolledBack,    // an open transaction was rolled back
        Failed         // the ping or the rollback failed
    };
    // At shut-down: pings the session and rolls back an open transaction without
    // asking. The session stays open.
    virtual ShutdownRollback rollBackForShutdown() = 0;

    // The current SQL tab; nullptr when the worksheet has none.
    virtual SqlTabDocument *currentSqlTab() = 0;
    // The worksheet as an editor window: the Edit menu's commands run the shared
    // editor commands on it, with their guards.
    virtual EditorHost *editorHost() = 0;
};
