#include "platform/HttpClient.h"

#include "platform/LateModule.h"

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() = default;

void HttpClient::setUserAgent(const QByteArray &userAgent)
{
    m_request.userAgent = userAgent;
}

void HttpClient::setAccept(const QByteArray &accept)
{
    m_request.accept = accept;
}

void HttpClient::setProxy(const QString &host, quint16 port)
{
    m_request.proxy = HttpSession::Proxy::Http;
    m_request.proxyHost = host;
    m_request.proxyPort = port;
}

void HttpClient::clearProxy()
{
    m_request.proxy = HttpSession::Proxy::None;
    m_request.proxyHost.clear();
    m_request.proxyPort = 0;
}

HttpClient::Result HttpClient::get(const QUrl &url, int timeoutMs)
{
    if (!m_session) {
        Result failed;
        const auto newSession = reinterpret_cast<QuarnelNewHttpSession>(
            LateModule::entry(QUARNEL_HTTP_MODULE, QUARNEL_HTTP_SESSION_ENTRY, &failed.error));
        if (!newSession)
            return failed;
        m_session.reset(newSession());
    }
    HttpSession::Request request = m_request;
    request.url = url;
    request.timeoutMs = timeoutMs;
    return m_session->get(request);
}
