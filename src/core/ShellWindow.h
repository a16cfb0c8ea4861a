#pragma once

class QAction;
class QMenu;
class QString;
class QWidget;

// What the windows below the main window need of it: its menu look, its commands
// and popups, its active MDI child and itself as the parent of their dialogs. The
// main window implements it and registers itself for its lifetime, so that the
// favourites, history, query-builder and find windows reach it without including
// it (the main window includes them).
class ShellWindow
{
public:
    virtual ~ShellWindow() = default;

    // The main window itself: the parent of dialogs other windows open.
    virtual QWidget *shellWidget() = 0;
    // Gives another window's menus and toolbars the main window's menu font and style.
    virtual void applyMenuLookTo(QWidget *window) const = 0;
    virtual QAction *command(const QString &name) const = 0;
    virtual QMenu *popup(const QString &name) const = 0;
    // Enables a command only when it has an operation; disabling always works.
    virtual void setCommandEnabled(const QString &name, bool enabled) = 0;
    // The active MDI child when it is a worksheet; nullptr when there is none.
    virtual QWidget *activeWorksheetWidget() const = 0;

    // The registered main window; nullptr while there is none.
    static ShellWindow *current();
    static void registerWindow(ShellWindow *window);
    // Forgets window if it is the registered one.
    static void unregisterWindow(ShellWindow *window);
};
