#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The main window's commands as data: every menu, toolbar and popup item with its
// caption, hint, shortcut and initial state, and the layout of the menus, popups
// and toolbars that hold them. The window builds its actions from these tables, so
// a later subsystem wires a command by name instead of editing the window.
namespace MainCommands {

enum class Kind
{
    Command, // an ordinary button
    Check,   // a check button (toolbar visibility, menu style, bold, italic)
    Submenu, // a menu or submenu of the menu bar
    List,    // a list item whose entries are filled at run time
    FontName,
    FontSize,
    Static // a status field that shows text only
};

struct Command
{
    QString name;    // objectName, "dxExecute"
    QString caption; // menu text with its access key
    QString hint;    // tooltip
    QString shortcut;
    int tag = 0;
    Kind kind = Kind::Command;
    bool createdEnabled = true;
    bool visible = true;
    // In the list that UpdateSessionMenus switches: needs an open worksheet.
    bool needsWorksheet = false;
};

// Every command, menus and submenus included, in a stable order.
const QList<Command> &commands();
// The command of that name; nullptr for an unknown name.
const Command *find(const QString &name);

// A menu, popup or toolbar and its entries in order; "|" separates groups.
struct Container
{
    QString name;
    QStringList entries;
};

// The menu bar's menus in order, then the submenus; a submenu appears as an entry
// of its parent and has its own container.
const QList<Container> &menus();
// The popup menus that the worksheet shows on its trees, editors and grids.
const QList<Container> &popups();

// The seven bars of the bar manager. Bar 0 is the menu bar.
struct Bar
{
    int number;
    QString objectName;
    QString caption;
    QString checkItem; // the View menu's check item, empty for the menu bar
    QStringList entries;
};
const QList<Bar> &bars();

// The names that UpdateSessionMenus switches, in table order.
QStringList worksheetCommandNames();

// The hint a caption gets by default: the caption without its access key and
// trailing blanks.
QString plainCaption(const QString &caption);

} // namespace MainCommands
