#pragma once

// The object-privilege browser's rules without its widgets: the kind folders of a
// schema, the privileges a node offers, which state image a node shows and where a
// privilege on a node applies. The user designer uses the browser now, the role
// designer will.

#include <QList>
#include <QString>
#include <QStringList>

namespace objpriv {

// The tree's levels.
enum Level
{
    RootLevel = 0,   // "スキーマ", "ワークスペース"
    SchemaLevel = 1, // a schema ("SCHEMA") or a workspace ("WORKSPACE")
    FolderLevel = 2, // a kind folder
    ObjectLevel = 3,
    ColumnFolderLevel = 4, // "フィールド"
    ColumnLevel = 5
};

inline const QString kSchemasRoot = QStringLiteral("スキーマ");
inline const QString kWorkspacesRoot = QStringLiteral("ワークスペース");
inline const QString kColumnFolder = QStringLiteral("フィールド");

struct KindFolder
{
    QString kind;
    QString caption;
};
// The 14 kind folders in the order they stand under a schema.
const QList<KindFolder> &kindFolders();
// The kinds of the seven presence reads' rows: read 0 (tables) gives TABLE for any row,
// read 1 gives each OBJECT_TYPE that names a folder (PACKAGE BODY none), read 2 QUEUE,
// 3 VARRAY, 4 NESTED TABLE, 5 OBJECT TYPE, 6 SNAPSHOT.
QStringList presentKinds(int read, const QStringList &firstColumn);

// The privileges the node offers, in the order they are listed. kind: the node's kind;
// tableKind: for a column, the kind of its table or view; synonymTarget: for a synonym,
// the OBJECT_TYPE of its local target (empty when there is none).
QStringList privileges(int level, const QString &kind, const QString &tableKind = QString(),
                       const QString &synonymTarget = QString());

// The state image of a node (0 to 13); -1 keeps the image the tree gives.
int stateIndex(int level, const QString &kind, bool expanded);

// The owner and object a privilege on the node applies to. path: the names from the
// level-1 node down to the node (empty for a root).
struct PrivilegeTarget
{
    QString owner;
    QString object;
};
PrivilegeTarget privilegeTarget(int level, const QString &kind, const QStringList &path);

// Name, then kind, by code unit (CompareNameType): the order of the Java folders.
int compareNameType(const QStringList &a, const QStringList &b);

} // namespace objpriv
