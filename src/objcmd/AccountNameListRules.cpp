#include "objcmd/AccountNameListRules.h"

#include "saved/ConditionFiles.h"

#include <iterator>

namespace objcmd {

QString accountQuestion(AccountAction action, const QString &user)
{
    const QString head = QStringLiteral("ユーザー\"") + user + u'"';
    switch (action) {
    case AccountAction::Unlock:
        return head + QStringLiteral("のアカウントロックを解除しますか？");
    case AccountAction::Lock:
        return head + QStringLiteral("のアカウントをロックしますか？");
    case AccountAction::ExpirePassword:
        break;
    }
    return head + QStringLiteral("のパスワードを期限切れにしますか？");
}

QString accountStatement(AccountAction action, const QString &user)
{
    const QString head = QStringLiteral("ALTER USER \"") + user + QStringLiteral("\" ");
    switch (action) {
    case AccountAction::Unlock:
        return head + QStringLiteral("ACCOUNT UNLOCK ");
    case AccountAction::Lock:
        return head + QStringLiteral("ACCOUNT LOCK ");
    case AccountAction::ExpirePassword:
        break;
    }
    return head + QStringLiteral("PASSWORD EXPIRE ");
}

QString accountFailureText(AccountAction action)
{
    switch (action) {
    case AccountAction::Unlock:
        return QStringLiteral("アカウントロックの解除に失敗しました。\n");
    case AccountAction::Lock:
        return QStringLiteral("アカウントのロックに失敗しました。\n");
    case AccountAction::ExpirePassword:
        break;
    }
    return QStringLiteral("ユーザーパスワードの期限切れに失敗しました。\n");
}

bool accountStatusReadBack(AccountAction action)
{
    return action != AccountAction::ExpirePassword;
}

namespace {

struct ListKind
{
    const char16_t *word;
    const char *suffix;
};

// Kinds 0 to 15 with the object type in place of kind 10; the three type kinds
// follow.
constexpr ListKind kKinds[] = {
    {u"テーブル", "_TABLE"},
    {u"インデックス", "_INDEX"},
    {u"順序", "_SEQUENCE"},
    {u"ビュー", "_VIEW"},
    {u"シノニム", "_SYNONYM"},
    {u"ファンクション", "_FUNCTION"},
    {u"プロシージャ", "_PROCEDURE"},
    {u"トリガー", "_TRIGGER"},
    {u"パッケージ", "_PACKAGE"},
    {u"パッケージ本体", "_PACKAGEBODY"},
    {nullptr, nullptr},
    {u"クラスタ", "_CLUSTER"},
    {u"データベースリンク", "_DB_LINK"},
    {u"ユーザー", "_USER"},
    {u"ロール", "_ROLE"},
    {u"プロファイル", "_PROFILE"},
};
constexpr ListKind kTypeKinds[] = {
    {u"VARRAY型", "_VARRAY_TYPE"},
    {u"ネストしたテーブル型", "_NESTED_TABLE_TYPE"},
    {u"オブジェクト型", "_OBJECT_TYPE"},
};

static_assert(std::size(kKinds) == kNameListKindCount, "a name list row for each kind of the list");
static_assert(std::size(kTypeKinds) == objkind::kTypeKindCount, "a name list row for each type kind");

const ListKind *listKind(int kind, int typeKind)
{
    if (kind == kTypeNameList)
        return typeKind >= 0 && typeKind < objkind::kTypeKindCount ? &kTypeKinds[typeKind] : nullptr;
    return kind >= 0 && kind < kNameListKindCount ? &kKinds[kind] : nullptr;
}

} // namespace

QString nameListKindWord(int kind, int typeKind)
{
    const ListKind *k = listKind(kind, typeKind);
    return k ? QString::fromUtf16(k->word) : QString();
}

QString nameListSuffix(int kind, int typeKind)
{
    const ListKind *k = listKind(kind, typeKind);
    return k ? QString::fromLatin1(k->suffix) : QString();
}

QString nameListProposedName(const QString &schema, int kind, int typeKind)
{
    return ConditionFiles::pathComponent(schema) + nameListSuffix(kind, typeKind);
}

QString nameListTitle(const QString &kindWord)
{
    return kindWord + QStringLiteral("名一覧を保存");
}

QString nameListFailure(const QString &kindWord)
{
    return kindWord + QStringLiteral("名一覧の保存に失敗しました。\n");
}

QString nameListEmpty(const QString &kindWord)
{
    return kindWord + QStringLiteral("が存在しません。");
}

QString nameListSaved(const QString &kindWord, const QString &path)
{
    return kindWord + QStringLiteral("名一覧を保存しました。\n") + path;
}

QString nameListText(const QStringList &names)
{
    QString text;
    for (const QString &name : names)
        text += name + QStringLiteral("\r\n");
    return text;
}

} // namespace objcmd
