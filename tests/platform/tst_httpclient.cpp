// The HTTP GET against a small server on the loopback address.
#include "platform/HttpClient.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {

// Answers every request with one canned response, or never answers when it is empty.
class TinyServer : public QTcpServer
{
public:
    explicit TinyServer(QByteArray response) : m_response(std::move(response))
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    m_requests.append(s->readAll());
                    if (!m_response.isEmpty()) {
                        s->write(m_response);
                        s->disconnectFromHost();
                    }
                });
            }
        });
        listen(QHostAddress::LocalHost);
    }
    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path));
    }
    QList<QByteArray> m_requests;

private:
    QByteArray m_response;
};

QByteArray response(int status, const QByteArray &body)
{
    return "HTTP/1.1 " + QByteArray::number(status) +
           " X\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" +
           body;
}

} // namespace

class TestHttpClient : public QObject
{
    Q_OBJECT
private slots:
    void answers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::newRow("ok") << 200 << QByteArray("1") << true;
        QTest::newRow("empty ok") << 200 << QByteArray() << true;
        QTest::newRow("not found") << 404 << QByteArray("nope") << false;
        QTest::newRow("server error") << 500 << QByteArray("x") << false;
    }
    void answers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        TinyServer server(response(status, body));
        HttpClient client;
        client.clearProxy();
        const HttpClient::Result r = client.get(server.url(QStringLiteral("/sql/error/1.2.12.txt")), 5000);
        QCOMPARE(r.ok, ok);
        QCOMPARE(r.status, status);
        if (ok)
            QCOMPARE(r.body, body);
        QCOMPARE(server.m_requests.size(), 1);
        QVERIFY(server.m_requests[0].startsWith("GET /sql/error/1.2.12.txt HTTP/1.1"));
    }

    // A redirect is a failure like any other answer but success: it is not followed, so
    // the server is asked once and the target never.
    void redirectIsAFailure_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("moved permanently") << 301;
        QTest::newRow("found") << 302;
        QTest::newRow("temporary redirect") << 307;
    }
    void redirectIsAFailure()
    {
        QFETCH(int, status);
        TinyServer target(response(200, "1"));
        const QByteArray location = target.url(QStringLiteral("/sql/error/1.2.12.txt")).toEncoded();
        TinyServer server("HTTP/1.1 " + QByteArray::number(status) + " X\r\nLocation: " + location +
                          "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        HttpClient client;
        client.clearProxy();
        const HttpClient::Result r = client.get(server.url(QStringLiteral("/sql/error/1.2.12.txt")), 5000);
        QVERIFY(!r.ok);
        QVERIFY(r.body.isEmpty());
        QCOMPARE(server.m_requests.size(), 1);
        QVERIFY(target.m_requests.isEmpty());
    }

    void acceptAndAgentAreSent()
    {
        TinyServer server(response(200, "1"));
        HttpClient client;
        client.clearProxy();
        client.setAccept("text/html, */*");
        client.setUserAgent("Agent/1");
        QVERIFY(client.get(server.url(QStringLiteral("/sql/version.txt")), 5000).ok);
        QCOMPARE(server.m_requests.size(), 1);
        const QByteArray request = server.m_requests[0];
        QVERIFY2(request.contains("\r\nAccept: text/html, */*\r\n"), request.constData());
        QVERIFY2(request.contains("\r\nUser-Agent: Agent/1\r\n"), request.constData());
    }

    void silentServerTimesOut()
    {
        TinyServer server{QByteArray()};
        HttpClient client;
        client.clearProxy();
        const HttpClient::Result r = client.get(server.url(QStringLiteral("/sql/version.txt")), 300);
        QVERIFY(!r.ok);
        QCOMPARE(r.error, QStringLiteral("timeout"));
    }

    void unreachableServerFails()
    {
        quint16 port = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            port = probe.serverPort();
        }
        HttpClient client;
        client.clearProxy();
        const HttpClient::Result r = client.get(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port)), 2000);
        QVERIFY(!r.ok);
        QVERIFY(!r.error.isEmpty());
    }

    void proxyReceivesTheRequest()
    {
        TinyServer proxy(response(200, "1.2.13"));
        HttpClient client;
        client.setProxy(QStringLiteral("127.0.0.1"), proxy.serverPort());
        const HttpClient::Result r =
            client.get(QUrl(QStringLiteral("http://updates.invalid/sql/version.txt")), 5000);
        QVERIFY(r.ok);
        QCOMPARE(r.body, QByteArray("1.2.13"));
        QCOMPARE(proxy.m_requests.size(), 1);
        QVERIFY(proxy.m_requests[0].startsWith("GET http://updates.invalid/sql/version.txt"));
    }
};

QTEST_GUILESS_MAIN(TestHttpClient)
#include "tst_httpclient.moc"
