#pragma once

// The statements and texts of the user account commands and the object-name lists,
// and the name list file's text. Logic only: the windows are in AccountCommands.cpp
// and ObjectNameLists.cpp.

#include "core/ObjectKinds.h"

#include <QString>
#include <QStringList>

namespace objcmd {

// ---- user accounts ----
enum class AccountAction
{
    Unlock,
    Lock,
    ExpirePassword
};

// The Yes/No question, e.g. "ユーザー\"U\"のアカウントをロックしますか？".
QString accountQuestion(AccountAction action, const QString &user);
// The ALTER USER statement with the user in double quotes exactly as shown.
QString accountStatement(AccountAction action, const QString &user);
// The failure text, ending in "\n"; the server's message follows it.
QString accountFailureText(AccountAction action);
// Lock and unlock read the account status back into the node's remark.
bool accountStatusReadBack(AccountAction action);

// ---- object-name lists ----
// Kinds 0 (tables) to 15 (profiles): the places of the one list of kinds
// (core/ObjectKinds.h); kind 10 is one of the three type kinds by the worksheet's
// TypeKind.
inline constexpr int kTypeNameList = static_cast<int>(objkind::ObjectKind::Type);
inline constexpr int kNameListKindCount = objkind::kObjectKindCount;

// The kind word K ("テーブル" ... "プロファイル"); empty for an unknown kind or type
// kind.
QString nameListKindWord(int kind, int typeKind);
// "_TABLE" ... "_PROFILE"; empty for an unknown kind.
QString nameListSuffix(int kind, int typeKind);
// The name the save dialog proposes: the schema as one file-name component (the
// saved conditions' mapping, so that no schema name reaches another folder) and the
// kind's suffix.
QString nameListProposedName(const QString &schema, int kind, int typeKind);
// The save dialog's filter.
inline const QString kNameListFilter = QStringLiteral("テキスト （*.txt）|*.txt");
QString nameListTitle(const QString &kindWord);   // K + "名一覧を保存"
QString nameListFailure(const QString &kindWord); // K + "名一覧の保存に失敗しました。\n"
QString nameListEmpty(const QString &kindWord);   // K + "が存在しません。"
QString nameListSaved(const QString &kindWord, const QString &path); // K + "名一覧を保存しました。\n" + path
// The file's text: every name followed by CR LF, the last one too.
QString nameListText(const QStringList &names);

} // namespace objcmd
