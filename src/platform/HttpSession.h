#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// The network side of HttpClient, built as a module of its own (libquarnel_http) over Qt Network
// and loaded the first time a request is sent: the program's start binds neither Qt Network nor
// the libraries it brings, which only the update check needs.
class HttpSession
{
public:
    enum class Proxy
    {
        Default,
        None,
        Http
    };

    struct Request
    {
        QUrl url;
        QByteArray userAgent;
        QByteArray accept;
        Proxy proxy = Proxy::Default;
        QString proxyHost;
        quint16 proxyPort = 0;
        int timeoutMs = 0;
    };

    struct Result
    {
        bool ok = false; // a 2xx answer arrived in time
        int status = 0;
        QByteArray body;
        QString error;
    };

    virtual ~HttpSession() = default;
    virtual Result get(const Request &request) = 0;
};

// The module's one entry: a new session, which the caller deletes.
#define QUARNEL_HTTP_SESSION_ENTRY "quarnelNewHttpSession"
using QuarnelNewHttpSession = HttpSession *(*)();
