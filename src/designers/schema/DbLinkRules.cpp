/*
 * Builds the CREATE DATABASE LINK text, completes a link name with the database's domain and
 * checks the connection fields. The three functions depend on their arguments alone, so the
 * preview and the save differ just in the mask flag.
 */
#include "designers/schema/DbLinkRules.h"

#include "objcmd/ObjectNames.h"
#include "sqltext/SqlQuote.h"

namespace DbLinkRules {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

QString createStatement(const DbLinkDefinition &d, bool maskPassword)
{
    QString text =
        d.isPublic ? QStringLiteral("CREATE PUBLIC DATABASE LINK ") : QStringLiteral("CREATE DATABASE LINK ");
    text += objcmd::identifierForm(d.name, 1) + QLatin1Char(' ') + kCrLf;
    // A connected user gets no CONNECT TO line at all; the absence of the clause is what selects
    // that kind.
    if (d.connectUser == CurrentUser) {
        text += QStringLiteral("CONNECT TO CURRENT_USER ") + kCrLf;
    } else if (d.connectUser == FixedUser) {
        text += QStringLiteral("CONNECT TO ") + objcmd::identifierForm(d.user) + QLatin1Char(' ') + kCrLf;
        text += QStringLiteral("IDENTIFIED BY \"") + (maskPassword ? kPasswordMask : d.password) +
                QStringLiteral("\" ") + kCrLf;
    }
    const QString service = objcmd::bareName(d.service);
    if (!d.service.isEmpty())
        // The service is a literal: its quotes are doubled, so that it is stored as typed.
        text += QStringLiteral("USING ") + sqltext::quoteLiteral(service) + QLatin1Char(' ') + kCrLf;
    return text;
}

QString completedName(const QString &typedName, const QString &globalName)
{
    const QString name = objcmd::bareName(typedName).toUpper();
    if (name.contains(QLatin1Char('.')))
        return name;
    // For ORCL.WORLD the point is at 4, so SALES becomes SALES.WORLD. A global name of plain ORCL
    // adds nothing.
    const qsizetype point = globalName.indexOf(QLatin1Char('.'));
    return point < 0 ? name : name + globalName.mid(point);
}

// Returns the first missing field's message, or an empty string when the check passes. The service
// is required for every kind of user.
QString checkConnect(const DbLinkDefinition &d)
{
    if (d.connectUser == FixedUser) {
        if (d.user.isEmpty())
            return QStringLiteral("ユーザー名が指定されていません。");
        if (d.password.isEmpty())
            return QStringLiteral("パスワードが指定されていません。");
    }
    if (d.service.isEmpty())
        return QStringLiteral("サービス名が入力されていません。");
    return {};
}

} // namespace DbLinkRules
