#include "objcmd/DropRules.h"

#include "core/ObjectKinds.h"

namespace objcmd {

namespace {

struct DropRow
{
    DropKind kind;
    const char *privilege;
    int dependentsCode;
    const char *keyword;     // the statement up to the owner
    const char16_t *failure; // nullptr: the bare message
};

using enum DropKind;
constexpr DropRow kDropRows[] = {
    {Table, "DROP ANY TABLE", 0, "DROP TABLE ", nullptr},
    {Index, "DROP ANY INDEX", 1, "DROP INDEX ", u"インデックスの削除に失敗しました。\n"},
    {Sequence, "DROP ANY SEQUENCE", 2, "DROP SEQUENCE ", u"順序の削除に失敗しました。\n"},
    {View, "DROP ANY VIEW", 3, "DROP VIEW ", u"ビューの削除に失敗しました。\n"},
    {Synonym, "DROP ANY SYNONYM", 9, "DROP SYNONYM ", u"シノニムの削除に失敗しました。\n"},
    {Function, "DROP ANY PROCEDURE", 4, "DROP FUNCTION ", u"ファンクションの削除に失敗しました。\n"},
    {Procedure, "DROP ANY PROCEDURE", 5, "DROP PROCEDURE ", u"プロシージャの削除に失敗しました。\n"},
    {Trigger, "DROP ANY TRIGGER", 6, "DROP TRIGGER ", u"トリガーの削除に失敗しました。\n"},
    {Package, "DROP ANY PROCEDURE", 7, "DROP PACKAGE ", u"パッケージの削除に失敗しました。\n"},
    {PackageBody, "DROP ANY PROCEDURE", 8, "DROP PACKAGE BODY ", nullptr},
    {Type, "DROP ANY TYPE", 10, "DROP TYPE ", nullptr},
    {Cluster, "DROP ANY CLUSTER", -1, "DROP CLUSTER ", nullptr},
    {DbLink, "DROP PUBLIC DATABASE LINK", -1, "DROP DATABASE LINK ",
     u"データベースリンクの削除に失敗しました。\n"},
};
static_assert(objkind::oneRowPerKind(kDropRows, kDropKindCount), "a drop row for each schema kind, in order");

const DropRow &row(DropKind kind)
{
    return kDropRows[static_cast<int>(kind)];
}

QString quoted(const QString &name)
{
    return u'"' + name + u'"';
}

QString ownerAndName(const QString &owner, const QString &name)
{
    return quoted(owner) + u'.' + quoted(name) + u' ';
}

// owner + "." + name between one pair of double quotes, as the questions show them.
QString shownName(const QString &owner, const QString &name)
{
    return quoted(owner + u'.' + name);
}

const char16_t *const kRenameWords[] = {u"テーブル", u"インデックス", u"ビュー"};

QString renameWord(RenameKind kind)
{
    return QString::fromUtf16(kRenameWords[static_cast<int>(kind)]);
}

} // namespace

bool dropMatchesNode(DropKind kind, const QString &nodeKind)
{
    return objkind::treeKinds(objectKind(kind)).contains(nodeKind);
}

QString dropKindWord(DropKind kind, const QString &nodeKind)
{
    return objkind::kindWord(kind == DropKind::Type ? nodeKind : objkind::treeKind(objectKind(kind)));
}

QString dropPrivilege(DropKind kind, bool isPublic)
{
    if (kind == DropKind::Synonym && isPublic)
        return QStringLiteral("DROP PUBLIC SYNONYM");
    return QLatin1String(row(kind).privilege);
}

int dropDependentsCode(DropKind kind)
{
    return row(kind).dependentsCode;
}

QString dropFailureText(DropKind kind, const QString &serverMessage)
{
    const char16_t *prefix = row(kind).failure;
    return prefix ? QString::fromUtf16(prefix) + serverMessage : serverMessage;
}

QString dropStatement(DropKind kind, const QString &owner, const QString &name, const DropOptions &options)
{
    if (kind == DropKind::Synonym && options.isPublic)
        return QStringLiteral("DROP PUBLIC SYNONYM ") + quoted(name) + u' ';
    if (kind == DropKind::DbLink)
        return (options.isPublic ? QStringLiteral("DROP PUBLIC DATABASE LINK ")
                                 : QStringLiteral("DROP DATABASE LINK ")) +
               quoted(name) + u' ';
    QString sql = QLatin1String(row(kind).keyword) + ownerAndName(owner, name);
    // The cascade belongs to INCLUDING TABLES: alone the server refuses it.
    if (kind == DropKind::Cluster && options.clusterTables) {
        sql += QStringLiteral("INCLUDING TABLES ");
        if (options.clusterConstraints)
            sql += QStringLiteral("CASCADE CONSTRAINTS ");
    }
    return sql;
}

QString dropConstraintStatement(const QString &tableOwner, const QString &table, const QString &constraint)
{
    return QStringLiteral("ALTER TABLE ") + ownerAndName(tableOwner, table) +
           QStringLiteral("DROP CONSTRAINT ") + quoted(constraint) + u' ';
}

QString dropQuestion(DropKind kind, const QString &word, const QString &owner, const QString &name,
                     bool constraint)
{
    const QString shown = (constraint ? QStringLiteral("制約") : word) +
                          QStringLiteral("を削除しますか？\n") + shownName(owner, name);
    if (kind == DropKind::Table)
        return shown + QStringLiteral("\n\n注） テーブル、レコードの復元はできません。");
    return shown;
}

QString dropWarning(DropKind kind, const QString &word, const QString &owner, const QString &name,
                    bool constraint)
{
    QString what = constraint ? QStringLiteral("制約") : word;
    if (kind == DropKind::Table)
        what = QStringLiteral("テーブル、レコード");
    const QString second = kind == DropKind::PackageBody ? QStringLiteral("を削除してよろしいですか？")
                                                         : QStringLiteral("削除してよろしいですか？");
    return QStringLiteral("削除後の") + what + QStringLiteral("の復元はできません。\n") + second +
           QStringLiteral("\n\n") + shownName(owner, name);
}

QString dropUserStatement(const QString &user)
{
    return QStringLiteral("DROP USER ") + quoted(user) + QStringLiteral(" CASCADE ");
}

QString dropRoleStatement(const QString &role)
{
    return QStringLiteral("DROP ROLE ") + quoted(role) + u' ';
}

QString dropProfileStatement(const QString &profile, bool cascade)
{
    return QStringLiteral("DROP PROFILE ") + quoted(profile) +
           (cascade ? QStringLiteral(" CASCADE ") : QStringLiteral(" "));
}

QString dropUserQuestion(const QString &user)
{
    return QStringLiteral("ユーザー") + quoted(user) + QStringLiteral("を削除しますか？");
}

QString dropUserWarning(const QString &user, bool ownsObjects)
{
    if (ownsObjects)
        return QStringLiteral(
            "ユーザーの所有するオブジェクトが残っています。\nオブジェクトも同時に削除されますがよろしいです"
            "か？\n\n注） 削除されたユーザー、オブジェクトは復元することはできません。");
    return dropUserQuestion(user) + QStringLiteral("\n\n注） 削除されたユーザーは復元することはできません。");
}

QString dropRoleQuestion(const QString &role)
{
    return QStringLiteral("ロールを削除しますか？\n") + quoted(role);
}

QString dropProfileQuestion(const QString &profile, int assignedUsers)
{
    if (assignedUsers == 0)
        return QStringLiteral("プロファイルを削除しますか？\n") + quoted(profile);
    return QStringLiteral("プロファイル") + quoted(profile) + QStringLiteral("は") +
           QString::number(assignedUsers) +
           QStringLiteral("ユーザーに割当てられています。\n削除してもよろしいですか？");
}

QString renameCaption(RenameKind kind)
{
    return renameWord(kind) + QStringLiteral("名変更");
}

QString renamePrompt(RenameKind kind)
{
    return renameWord(kind) + QStringLiteral("名?");
}

QString renameTooLong(RenameKind kind)
{
    return renameWord(kind) + QStringLiteral("名は30バイト以内で指定してください。");
}

QString renameNameInUse(RenameKind kind, const QString &newName)
{
    return renameWord(kind) + QStringLiteral("名") + quoted(newName) +
           QStringLiteral("は既に存在します。別の名前を指定してください。");
}

QString constraintNameInUse(const QString &newName)
{
    return QStringLiteral("制約名") + quoted(newName) +
           QStringLiteral("は既に存在します。別の名前を指定してください。");
}

QString renameFailureText(RenameKind kind, const QString &serverMessage)
{
    return renameWord(kind) + QStringLiteral("名の変更に失敗しました。\n") + serverMessage;
}

QString renameTableStatement(const QString &owner, const QString &oldName, const QString &newName)
{
    return QStringLiteral("ALTER TABLE ") + ownerAndName(owner, oldName) + QStringLiteral("RENAME TO ") +
           quoted(newName) + u' ';
}

QString renameIndexStatement(const QString &owner, const QString &oldName, const QString &newName)
{
    return QStringLiteral("ALTER INDEX ") + ownerAndName(owner, oldName) + QStringLiteral("RENAME TO ") +
           quoted(newName) + u' ';
}

QString renameViewStatement(const QString &oldName, const QString &newName)
{
    return QStringLiteral("RENAME ") + quoted(oldName) + QStringLiteral(" TO ") + quoted(newName) + u' ';
}

QStringList renameConstraintStatements(int serverMajorVersion, const QString &owner, const QString &table,
                                       const QString &oldName, const QString &newName,
                                       const QString &constraintType, const QStringList &columns)
{
    const QString alter = QStringLiteral("ALTER TABLE ") + ownerAndName(owner, table);
    if (serverMajorVersion >= 10)
        return {alter + QStringLiteral("RENAME CONSTRAINT ") + quoted(oldName) + QStringLiteral(" TO ") +
                quoted(newName) + u' '};
    QStringList quotedColumns;
    for (const QString &column : columns)
        quotedColumns << quoted(column);
    const QString key = constraintType == QLatin1String("P") ? QStringLiteral("\" PRIMARY KEY(")
                                                             : QStringLiteral("\" UNIQUE(");
    return {alter + QStringLiteral("DROP CONSTRAINT ") + quoted(oldName) + u' ',
            alter + QStringLiteral("ADD(CONSTRAINT \"") + newName + key +
                quotedColumns.join(QStringLiteral(", ")) + QStringLiteral("))")};
}

} // namespace objcmd
