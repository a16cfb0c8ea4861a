#pragma once

#include "platform/HttpSession.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <memory>

// A plain HTTP GET that waits for its answer in a bounded local event loop, with an
// optional proxy. Used for the update check, whose every failure is ignored, so the
// result only says whether a body arrived.
class HttpClient
{
public:
    using Result = HttpSession::Result;

    HttpClient();
    ~HttpClient();

    // Sent with every request instead of Qt's default.
    void setUserAgent(const QByteArray &userAgent);
    // The Accept header of every request; none when empty.
    void setAccept(const QByteArray &accept);

    void setProxy(const QString &host, quint16 port);
    void clearProxy();

    // Waits at most timeoutMs for the whole answer; a slower server counts as a failure,
    // and so does a redirect, which is not followed. When the network module cannot be
    // loaded, the loader's reason is the error.
    Result get(const QUrl &url, int timeoutMs);

private:
    std::unique_ptr<HttpSession> m_session;
    HttpSession::Request m_request;
};
