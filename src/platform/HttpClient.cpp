#include "platform/HttpClient.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

HttpClient::HttpClient() : m_manager(std::make_unique<QNetworkAccessManager>()) {}

HttpClient::~HttpClient() = default;

void HttpClient::setUserAgent(const QByteArray &userAgent)
{
    m_userAgent = userAgent;
}

void HttpClient::setProxy(const QString &host, quint16 port)
{
    m_manager->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, host, port));
}

void HttpClient::setAccept(const QByteArray &accept)
{
    m_accept = accept;
}

void HttpClient::clearProxy()
{
    m_manager->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
}

HttpClient::Result HttpClient::get(const QUrl &url, int timeoutMs)
{
    Result result;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (!m_userAgent.isEmpty())
        request.setHeader(QNetworkRequest::UserAgentHeader, m_userAgent);
    if (!m_accept.isEmpty())
        request.setRawHeader(QByteArrayLiteral("Accept"), m_accept);
    request.setTransferTimeout(timeoutMs);
    QNetworkReply *reply = m_manager->get(request);

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(timeoutMs);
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
