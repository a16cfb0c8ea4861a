#include "app/UpdateCheck.h"

#include "app/NewVersion.h"
#include "app/VersionCheck.h"
#include "core/Settings.h"
#include "platform/Desktop.h"
#include "platform/HttpClient.h"
#include "platform/MessageBoxes.h"
#include "platform/Registry.h"

QString LatestVersion;

namespace UpdateCheck {

namespace {

QString productValue(const QString &name)
{
    Registry reg;
    if (!reg.openKey(Registry::ProductKey, true))
        return {};
    return reg.readString(name).trimmed();
}

struct Fetched
{
    bool ok = false;
    QString body;
    QString error;
};

Fetched fetch(const QString &path)
{
    const QString url = VersionCheck::resourceUrl(serverBaseUrl(), path);
    if (url.isEmpty())
        return {false, {}, QStringLiteral("更新サーバーが設定されていません。")};
    const HttpClient::Result r = client().get(QUrl(url), TimeoutMs);
    if (!r.ok)
        return {false, {}, r.error};
    return {true, QString::fromUtf8(r.body), {}};
}

} // namespace

QString serverBaseUrl()
{
    return productValue(QStringLiteral("UpdateServer"));
}

QString webSiteUrl()
{
    return productValue(QStringLiteral("WebSite"));
}

QString downloadUrl()
{
    return VersionCheck::resourceUrl(serverBaseUrl(), QStringLiteral("/sql/Quarnel.zip"));
}

HttpClient &client()
{
    static HttpClient http;
    // A neutral agent of our own rather than the toolkit's default.
    static const bool agentSet = (http.setUserAgent(QByteArrayLiteral("Quarnel/1.2.12")), true);
    static const bool acceptSet = (http.setAccept(QByteArrayLiteral("text/html, */*")), true);
    Q_UNUSED(agentSet);
    Q_UNUSED(acceptSet);
    return http;
}

void applyProxy(bool enabled, const QString &host, int port)
{
    if (enabled)
        client().setProxy(host, quint16(port));
    else
        client().clearProxy();
}

bool startupCheck(QWidget *owner)
{
    // Without a configured server no request leaves the machine.
    if (serverBaseUrl().isEmpty())
        return false;
    const Fetched announced =
        fetch(QStringLiteral("/sql/error/") + QLatin1String(ProgramVersion) + QStringLiteral(".txt"));
    if (!announced.ok || announced.body != u"1")
        return false;
    const Fetched version = fetch(QStringLiteral("/sql/version.txt"));
    if (!version.ok)
        return false;
    LatestVersion = version.body;
    Desktop::beep();
    showNewVersionBox(owner);
    return true;
}

void helpMenuCheck(QWidget *owner)
{
    const QString failed = QStringLiteral("最新バージョンを確認できません。\n");
    const Fetched version = fetch(QStringLiteral("/sql/version.txt"));
    if (!version.ok) {
        MessageBoxes::warning(owner, failed + version.error);
        return;
    }
    LatestVersion = version.body;
    const std::optional<int> order = VersionCheck::compare(version.body, QLatin1String(ProgramVersion));
    if (!order) {
        MessageBoxes::warning(owner,
                              failed + QStringLiteral("サーバーの応答がバージョン番号ではありません。"));
        return;
    }
    if (*order > 0) {
        showNewVersionBox(owner);
        return;
    }
    if (Settings.Beep1)
        Desktop::beep();
    MessageBoxes::information(owner, QStringLiteral("ver. ") + QLatin1String(ProgramVersion) +
                                         QStringLiteral("\n\nお使いのバージョンは最新版です。"));
}

} // namespace UpdateCheck
