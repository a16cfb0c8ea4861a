#include "platform/HttpSession.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {

class NetworkSession final : public HttpSession
{
public:
    Result get(const Request &r) override
    {
        switch (r.proxy) {
        case Proxy::Default:
            break;
        case Proxy::None:
            m_manager.setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
            break;
        case Proxy::Http:
            m_manager.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, r.proxyHost, r.proxyPort));
            break;
        }
        Result result;
        QNetworkRequest request(r.url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        if (!r.userAgent.isEmpty())
            request.setHeader(QNetworkRequest::UserAgentHeader, r.userAgent);
        if (!r.accept.isEmpty())
            request.setRawHeader(QByteArrayLiteral("Accept"), r.accept);
        request.setTransferTimeout(r.timeoutMs);
        QNetworkReply *reply = m_manager.get(request);

        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        timer.start(r.timeoutMs);
        if (!reply->isFinished())
            loop.exec(QEventLoop::ExcludeUserInputEvents);

        if (!reply->isFinished()) {
            reply->abort();
            result.error = QStringLiteral("timeout");
        } else {
            result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (reply->error() == QNetworkReply::NoError && result.status >= 200 && result.status < 300) {
                result.ok = true;
                result.body = reply->readAll();
            } else {
                result.error = reply->errorString();
            }
        }
        reply->deleteLater();
        return result;
    }

private:
    QNetworkAccessManager m_manager;
};

} // namespace

extern "C" __attribute__((visibility("default"))) HttpSession *quarnelNewHttpSession()
{
    return new NetworkSession;
}
