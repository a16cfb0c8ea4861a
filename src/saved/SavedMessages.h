#pragma once

#include <QDir>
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

// A file refused at start-up (SQLList::load) and why; keptAs where it was set aside.
inline QString fileNotRead(const QString &what, const QString &file, const QString &reason,
                           const QString &keptAs)
{
    const QString text = QStringLiteral("%1ファイル「%2」を読み込みませんでした。\n%3\n")
                             .arg(what, QDir::toNativeSeparators(file), reason);
    if (keptAs.isEmpty())
        return text +
               QStringLiteral("このファイルを別の名前で残せなかったため、次の保存で置き換えられます。");
    return text +
           QStringLiteral("このファイルは「%1」として残しました。").arg(QDir::toNativeSeparators(keptAs));
}
inline QString historyNotRead(const QString &file, const QString &reason, const QString &keptAs)
{
    return fileNotRead(QStringLiteral("実行履歴"), file, reason, keptAs);
}
inline QString favoritesNotRead(const QString &file, const QString &reason, const QString &keptAs)
{
    return fileNotRead(QStringLiteral("お気に入り"), file, reason, keptAs);
}

} // namespace SavedMessages
