#pragma once

// Which object and security commands of the main window fit the node a worksheet's
// left pane has in focus. The rule covers a fixed set of 229 commands (the kind
// sub-menus, the commands in fixed roles per kind, and the extras of tables, indexes,
// views and users); the worksheet disables them all and enables the rule's answer.
// Nothing here looks at privileges or at whose schema the node is in.

#include <QSet>
#include <QString>
#include <QStringList>

namespace ObjMenuRule {

// Everything the rule reads, taken at the time of the call.
struct Inputs
{
    // The left pane's page: 0 the object tree, 1 the security tree.
    int page = 0;
    // Object tree: the focused node's level (0 schema, 1 kind folder, 2 object,
    // 3 a table's index or column folder, 4 its index or column; -1 no node) and its
    // kind code ("TABLE", "PACKAGE BODY", ...).
    int level = -1;
    QString kind;
    bool readOnly = false;
    int serverMajorVersion = 0;
    // Security tree: its number of nodes, the focused node's level (0 root, 1 folder,
    // 2 user, role or profile; -1 no node), its kind ("SCHEMA", "ROLE", "PROFILE")
    // and remarks (a user's account status).
    int securityNodeCount = 0;
    int securityLevel = -1;
    QString securityType;
    QString securityRemarks;
};

// The 229 commands the rule controls, kind by kind, in role order then extras.
const QStringList &commandNames();

// Those of the 229 that are enabled for the inputs.
QSet<QString> enabledCommands(const Inputs &in);

} // namespace ObjMenuRule
