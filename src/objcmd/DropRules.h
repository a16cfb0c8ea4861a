#pragma once

// What the thirteen object drops, the three security drops and the three renames
// differ in, and the statements and question texts they send and show. No widget,
// no database: the commands themselves are DropCommands.cpp and RenameCommands.cpp.
//
// Statements write owner and name between double quotes exactly as the dictionary
// stores them (a new name exactly as typed), and end with one blank.

#include "core/ObjectKinds.h"

#include <QString>
#include <QStringList>

namespace objcmd {

// The object drops: the schema kinds of the one list (core/ObjectKinds.h), each of the
// same value as its designer's kind.
#define QUARNEL_DROP_KIND(name, text) name,
enum class DropKind
{
    QUARNEL_SCHEMA_OBJECT_KINDS(QUARNEL_DROP_KIND)
};
#undef QUARNEL_DROP_KIND
inline constexpr int kDropKindCount = objkind::kSchemaObjectKindCount;
constexpr objkind::ObjectKind objectKind(DropKind kind)
{
    return static_cast<objkind::ObjectKind>(kind);
}
#define QUARNEL_DROP_KIND_MATCHES(name, text)                                                                \
    static_assert(objectKind(DropKind::name) == objkind::ObjectKind::name);
QUARNEL_SCHEMA_OBJECT_KINDS(QUARNEL_DROP_KIND_MATCHES)
#undef QUARNEL_DROP_KIND_MATCHES

// Whether the node's kind string is the drop's ("VARRAY", "NESTED TABLE" and
// "OBJECT TYPE" for the type drop).
bool dropMatchesNode(DropKind kind, const QString &nodeKind);
// The kind word of the drop's texts, from the node's kind string (the type drop's
// word follows it).
QString dropKindWord(DropKind kind, const QString &nodeKind);
// The system privilege the drop needs (a public synonym: DROP PUBLIC SYNONYM).
QString dropPrivilege(DropKind kind, bool isPublic = false);
// The kind code of CollectDependents; -1 for the drops that collect none.
int dropDependentsCode(DropKind kind);
// The text shown when the statement fails: the kind's prefix + the server's message,
// or the message alone.
QString dropFailureText(DropKind kind, const QString &serverMessage);

// The settings and findings that change a drop's statement.
struct DropOptions
{
    bool isPublic = false;           // a public synonym or database link
    bool clusterTables = true;       // ClusterTbl
    bool clusterConstraints = false; // ClusterConst
};
QString dropStatement(DropKind kind, const QString &owner, const QString &name,
                      const DropOptions &options = {});
// The drop of a constraint index: through its constraint on the index's table.
QString dropConstraintStatement(const QString &tableOwner, const QString &table, const QString &constraint);

// The two questions of an object drop (the first after two beeps, the second, in a
// warning box, after three). A constraint index asks about 制約.
QString dropQuestion(DropKind kind, const QString &word, const QString &owner, const QString &name,
                     bool constraint = false);
QString dropWarning(DropKind kind, const QString &word, const QString &owner, const QString &name,
                    bool constraint = false);

// ---- the security drops ----
QString dropUserStatement(const QString &user);
QString dropRoleStatement(const QString &role);
QString dropProfileStatement(const QString &profile, bool cascade);
QString dropUserQuestion(const QString &user);
QString dropUserWarning(const QString &user, bool ownsObjects);
QString dropRoleQuestion(const QString &role);
// The one question of a profile drop: assignedUsers counts the users it is assigned to.
QString dropProfileQuestion(const QString &profile, int assignedUsers);

// ---- the renames ----
enum class RenameKind
{
    Table,
    Index,
    View
};
// "テーブル名変更" / "テーブル名?" ...
QString renameCaption(RenameKind kind);
QString renamePrompt(RenameKind kind);
// "テーブル名は30バイト以内で指定してください。" ...
QString renameTooLong(RenameKind kind);
// The name word ("テーブル名" ...) + "\"name\"は既に存在します。別の名前を指定してください。";
// constraint: the same with "制約名".
QString renameNameInUse(RenameKind kind, const QString &newName);
QString constraintNameInUse(const QString &newName);
// "テーブル名の変更に失敗しました。\n" + message ...
QString renameFailureText(RenameKind kind, const QString &serverMessage);

QString renameTableStatement(const QString &owner, const QString &oldName, const QString &newName);
QString renameIndexStatement(const QString &owner, const QString &oldName, const QString &newName);
// A view's rename names no owner: it acts in the login user's own schema.
QString renameViewStatement(const QString &oldName, const QString &newName);
// The statements that carry an index's PRIMARY KEY ("P") or UNIQUE constraint of the
// same name over to the new name: one RENAME CONSTRAINT on servers from version 10
// on, so that foreign keys referencing it stay; before that DROP and ADD with the
// index's columns (joined in double quotes).
QStringList renameConstraintStatements(int serverMajorVersion, const QString &owner, const QString &table,
                                       const QString &oldName, const QString &newName,
                                       const QString &constraintType, const QStringList &columns);

} // namespace objcmd
