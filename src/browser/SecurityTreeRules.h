#pragma once

// The security tree's rules that need no widget: its columns, levels and captions,
// which image a node shows, what a double-click does and which popup a right click
// opens.

#include "objcmd/DesignerKinds.h"

#include <QString>

#include <optional>

namespace sectree {

// The tree's columns; only the name is shown.
enum Column
{
    dxName,
    dxType,   // "SCHEMA" (users), "ROLE" or "PROFILE"
    dxRemarks // a user's account status
};

// Levels of the security tree: the number of a node's ancestors.
enum Level
{
    RootLevel = 0,     // "セキュリティー"
    FolderLevel = 1,   // the users, roles or profiles
    ObjectLevel = 2,   // one user, role or profile
    GranteeFolder = 3, // a role's users or roles it is granted to
    GranteeLevel = 4   // one of those
};

inline QString rootCaption()
{
    return QStringLiteral("セキュリティー");
}
// The kind folder of "SCHEMA", "ROLE" or "PROFILE"; empty for any other text.
QString folderCaption(const QString &type);
// The kind folder of a FLG of the dictionary statements: 1 users, 2 roles,
// 3 profiles; empty for any other number.
QString typeOfFlag(int flag);
// A role's sub-folder of the users ("SCHEMA") or roles ("ROLE") it is granted to.
QString granteeFolderCaption(const QString &type);

// The state image of a node; -1 keeps the tree's default. parentType: the dxType of
// the node's parent (what a grantee is); openWithChildren: the node is expanded and
// has children.
int stateIndex(int level, const QString &type, const QString &remarks, const QString &parentType,
               bool openWithChildren);

// The number of state images.
constexpr int kStateImageCount = 7;

// What a double-click on the focused node does.
enum class DblClickAction
{
    None,
    Toggle,      // collapse when expanded, expand otherwise
    OpenDesigner // call the designer's opener in mode
};

struct DblClick
{
    DblClickAction action = DblClickAction::None;
    std::optional<objcmd::DesignerKind> designer; // the designer OpenDesigner opens
    int mode = 0;                                 // 2 edit, 3 reference
    bool operator==(const DblClick &other) const = default;
};

DblClick dblClickAction(int level, const QString &type, bool readOnlyConnection);

// The popup of a right click on a node of that level and kind; empty for none.
QString popupFor(int level, const QString &type);

} // namespace sectree
