#include "objcmd/Messages.h"

#include <QRegularExpression>

namespace objmsg {

namespace {

QString quoted(const QString &name)
{
    return QStringLiteral("\"") + name + QStringLiteral("\"");
}

} // namespace

QString objectMissing(const QString &kindWord, const QString &owner, const QString &name)
{
    return kindWord + quoted(owner) + QStringLiteral(".") + quoted(name) + QStringLiteral("は存在しません。");
}

QString principalMissing(const QString &kindWord, const QString &name)
{
    return kindWord + quoted(name) + QStringLiteral("は存在しません。");
}

QString kindMissing(const QString &schema, const QString &kindWord)
{
    return QStringLiteral("スキーマ") + quoted(schema) + QStringLiteral("に") + kindWord +
           QStringLiteral("は存在しません。");
}

QString nameExists(const QString &kindWord, const QString &name)
{
    return kindWord + quoted(name) + QStringLiteral("は存在しています。");
}

QString nameInUse(const QString &name)
{
    return QStringLiteral("名前") + quoted(name) + QStringLiteral("は既に使用されています。");
}

QString confirmCreate(const QString &kindWord)
{
    return kindWord + QStringLiteral("を作成しますか？");
}

QString confirmUpdate(const QString &kindWord)
{
    return kindWord + QStringLiteral("を更新しますか？");
}

QString confirmSaveChanges(const QString &kindWord)
{
    return kindWord + QStringLiteral("の定義が変更されています。保存しますか？");
}

QString saveFailed(const QString &serverMessage, const QString &failedSql, bool earlierStepsRan)
{
    if (!earlierStepsRan)
        return serverMessage;
    const QString firstLine = failedSql.trimmed().section(QRegularExpression(QStringLiteral("[\r\n]")), 0, 0);
    return serverMessage + QStringLiteral("\n\n実行できなかった文：") + firstLine +
           QStringLiteral("\nこの文より前の文は実行済みです。");
}

} // namespace objmsg
