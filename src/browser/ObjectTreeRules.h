#pragma once

// The object tree's rules that need no widget: its kinds with their folder captions
// and images, which image a node shows, what a double-click on a node does, which
// popup a right click opens, and the name order of the tree sorts.

#include "core/ObjectKinds.h"
#include "objcmd/DesignerKinds.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace objtree {

// Levels of the object tree: the number of a node's ancestors.
enum Level
{
    SchemaLevel = 0, // a schema root (a user or "PUBLIC")
    FolderLevel = 1, // a kind folder
    ObjectLevel = 2, // a schema object
    BranchLevel = 3, // a table's "インデックス" or "フィールド"
    MemberLevel = 4  // an index or column of that table
};

// One kind a schema folder can hold; the table itself is shared with the object
// commands and the designers (core/ObjectKinds.h).
using Kind = objkind::Kind;
using objkind::folderCaption;
using objkind::folderKindOrder;
using objkind::folderKinds;

// Whether objects of the kind carry a compile status ("VIEW", "FUNCTION", ...).
bool hasStatus(const QString &kind);

// The captions of a table's two branches.
inline QString indexBranchCaption()
{
    return QStringLiteral("インデックス");
}
inline QString columnBranchCaption()
{
    return QStringLiteral("フィールド");
}
// What " （無効）" marks and dxObjRemarks1 holds for an invalid object.
inline QString invalidMark()
{
    return QStringLiteral(" （無効）");
}
inline QString invalidRemark()
{
    return QStringLiteral("無効");
}

// The state image of a node; -1 keeps the tree's default. openWithChildren: the node
// is expanded and has children.
int stateIndex(int level, const QString &kind, const QString &name, const QString &remarks1,
               const QString &loginUser, bool openWithChildren);

// The number of state images.
constexpr int kStateImageCount = 21;

// What a double-click on the focused node does.
enum class DblClickAction
{
    None,
    Toggle,            // collapse when expanded, expand otherwise
    DisplayConditions, // open the display conditions of conditionKind
    OpenDesigner,      // call the designer's opener in mode
    InsertColumn       // insert the column name into the SQL editor
};

struct DblClick
{
    DblClickAction action = DblClickAction::None;
    std::optional<objcmd::DesignerKind> designer; // the designer OpenDesigner opens
    int mode = 0;          // the designer mode: 2 edit, 3 reference, 4 index of a table
    int typeKind = -1;     // TypeKind before the type designer opens; -1: unchanged
    QString conditionKind; // "TABLE" or "VIEW"
    bool operator==(const DblClick &other) const = default;
};

DblClick dblClickAction(int level, const QString &kind, bool readOnlyConnection);

// The popup of a right click on a node of that level and kind; empty for none.
QString popupFor(int level, const QString &kind);

// Orders two rows by the CP932 bytes of their first texts, ties by their second
// texts: negative, 0 or positive.
int CompareNameRows(const QStringList &a, const QStringList &b);

} // namespace objtree
