#pragma once

#include <QString>

// The messages of the history and favourites windows that tell of their files.
namespace SavedMessages {

// A write of History.xml or MyFavorite.xml that failed; reason is the system's.
inline QString historyNotSaved(const QString &reason)
{
    return QStringLiteral("実行履歴をファイルに保存できませんでした。\n") + reason;
}
inline QString favoritesNotSaved(const QString &reason)
{
    return QStringLiteral("お気に入りをファイルに保存できませんでした。\n") + reason;
}

// A history entry that CP932 cannot hold stays in the list only; cp932Message
// names the character.
inline QString historyEntryNotSaved(const QString &cp932Message)
{
    return cp932Message + QStringLiteral("\nこの文字を含む実行履歴はファイルに保存されません。");
}

} // namespace SavedMessages
