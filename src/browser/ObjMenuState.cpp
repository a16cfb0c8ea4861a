// The worksheet's part of the command state per tree node: it reads the focused
// nodes and hands them to the rule (browser/ObjMenuRule.h), then sets the main
// window's commands.

#include "app/SQLMain.h"
#include "browser/ObjMenuRule.h"
#include "worksheet/SQLChild.h"
#include "worksheet/WorksheetRun.h"

#include <QTabWidget>
#include <QTreeWidget>

namespace {

// 0 for a top-level node.
int treeLevel(const QTreeWidgetItem *node)
{
    int level = 0;
    for (const QTreeWidgetItem *p = node->parent(); p; p = p->parent())
        ++level;
    return level;
}

// The security tree's columns.
enum SecurityTreeColumn
{
    dxName,
    dxType,    // "SCHEMA", "ROLE" or "PROFILE"
    dxRemarks, // a user's account status
};

} // namespace

void TfmSQLChild::SetObjMenuEnabled()
{
    if (!fmSQLMain || !pgcObject)
        return;
    ObjMenuRule::Inputs in;
    in.page = pgcObject->currentIndex();
    in.readOnly = ReadOnlyConnection;
    in.serverMajorVersion = ServerMajorVersion;
    if (QTreeWidgetItem *node = dxObjTree->currentItem()) {
        in.level = treeLevel(node);
        in.kind = node->text(dxObjType);
    }
    in.securityNodeCount = dxSecurity->topLevelItemCount();
    if (QTreeWidgetItem *node = dxSecurity->currentItem()) {
        in.securityLevel = treeLevel(node);
        in.securityType = node->text(dxType);
        in.securityRemarks = node->text(dxRemarks);
    }
    const QSet<QString> enabled = ObjMenuRule::enabledCommands(in);
    // The kind sub-menus are menus, the rest commands; a command stays off without
    // its operation whatever the rule says.
    for (const QString &name : ObjMenuRule::commandNames())
        WorksheetRun::setCommandOrMenu(name, enabled.contains(name));
}
