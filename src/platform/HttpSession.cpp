#include "platform/HttpSession.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

namespace {

class NetworkSession final : public HttpSession
{
public:
    // Qt Network came with this module, after Qt Core, so its own objects go before the
    // application's static ones at exit: the manager goes with the application instead, while
    // they still exist (a static client would otherwise destroy it after them).
    NetworkSession() : m_manager(new QNetworkAccessManager(QCoreApplication::instance())) {}
    ~NetworkSession() override { delete m_manager.data(); }

    Result get(const Request &r) override
    {
        if (!m_manager) {
            Result gone;
            gone.error = QStringLiteral("the application has ended");
            return gone;
        }
        switch (r.proxy) {
        case Proxy::Default:
            break;
        case Proxy::None:
            m_manager->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
            break;
        case Proxy::Http:
            m_manager->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, r.proxyHost, r.proxyPort));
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
        QNetworkReply *reply = m_manager->get(request);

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
    QPointer<QNetworkAccessManager> m_manager;
};

} // namespace

extern "C" __attribute__((visibility("default"))) HttpSession *quarnelNewHttpSession()
{
    return new NetworkSession;
}
