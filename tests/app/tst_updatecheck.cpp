// The update checks at start-up and from the help menu, against a server on the
// loopback address.
#include "TestHome.h"
#include "app/NewVersion.h"
#include "app/UpdateCheck.h"
#include "core/Settings.h"
#include "platform/MessageBoxes.h"
#include "platform/Registry.h"

#include <QLabel>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

namespace {

// Answers GET requests from a table of paths; a missing path gets 404. With
// silent set it never answers.
class UpdateServer : public QTcpServer
{
public:
    // Connects the handler before listening and works through signals alone, so it answers only
    // while the test thread runs an event loop. The checks run one themselves while they wait for
    // a reply, which is why server and client can share the thread.
    UpdateServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    const QByteArray request = s->readAll();
                    requests.append(request);
                    // The request is recorded before this test, so even a silent server shows what
                    // was asked. The socket stays open without a reply, which leaves the client
                    // nothing but its own time-out.
                    if (silent)
                        return;
                    // The second word of the request line: "GET /sql/version.txt HTTP/1.1" gives
                    // "/sql/version.txt". A request sent through a proxy carries the whole URL
                    // there, so in that case bodies must be keyed by the URL.
                    const QByteArray path = request.split(' ').value(1);
                    const bool found = bodies.contains(path);
                    const QByteArray body = bodies.value(path, "not found");
                    s->write("HTTP/1.1 " + QByteArray(found ? "200 OK" : "404 Not Found") +
                             "\r\nContent-Type: text/plain\r\nContent-Length: " +
                             QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                    // Closes only after the pending bytes are written, in keeping with the
                    // "Connection: close" header; each check request therefore comes on a
                    // connection of its own.
                    s->disconnectFromHost();
                });
            }
        });
        // No port is given, so the system picks a free one; base() can be asked only after this.
        listen(QHostAddress::LocalHost);
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }
    // The request targets in order of arrival, repeats included, so a comparison with a list also
    // proves that nothing else was asked.
    QStringList paths() const
    {
        QStringList out;
        for (const QByteArray &r : requests)
            out << QString::fromLatin1(r.split(' ').value(1));
        return out;
    }

    QHash<QByteArray, QByteArray> bodies;
    QList<QByteArray> requests;
    bool silent = false;
};

// The value stays in the registry after the case, so a case that runs a check has to set its own
// server first.
void setServer(const QString &base)
{
    Registry reg;
    reg.openKey(Registry::ProductKey, true);
    reg.writeString(QStringLiteral("UpdateServer"), base);
}

} // namespace

// Each case sets a server, runs a check that blocks until it is done, then compares three records:
// the requests the server saw, the message boxes in m_boxes and the new-version texts. The last
// two are filled during the check by the responder and the polling timer, and init() empties them.
class TestUpdateCheck : public QObject
{
    Q_OBJECT

    QStringList m_boxes;
    // Two entries for each box, so value(1) is the version line of the first one.
    QStringList m_newVersionTexts; // Label1 and lblVersion of each new-version box

    // Closes the new-version box as soon as it is up and notes what it says.
    void watchForNewVersionBox()
    {
        // The box opens inside the check call, so the test can reach it only from a timer served
        // by the nested event loop. A timer whose box never comes stays armed into later cases;
        // that adds no double entries, because accept() hides the box and a second timer then
        // finds it invisible.
        auto *timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, timer] {
            if (fmNewVersion && fmNewVersion->isVisible()) {
                m_newVersionTexts << fmNewVersion->Label1->text() << fmNewVersion->lblVersion->text();
                fmNewVersion->accept();
                timer->deleteLater();
            }
        });
        timer->start(10);
    }

private slots:
    void initTestCase()
    {
        // Together with the next line this keeps a proxy set in the surroundings from taking the
        // requests meant for the loopback server.
        qunsetenv("http_proxy");
        UpdateCheck::applyProxy(false, QString(), 0);
        // Answers each message at once, so no box waits for a user, and keeps its text for the
        // comparisons.
        MessageBoxes::setResponder([this](const MessageBoxes::Request &r) {
            m_boxes << r.text;
            return MessageBoxes::Answer::Ok;
        });
        Settings.Beep1 = false;
    }
    void init()
    {
        // Qt Test calls init() before each data row as well, so no row sees the boxes or the
        // LatestVersion of the one before.
        m_boxes.clear();
        m_newVersionTexts.clear();
        LatestVersion.clear();
    }

    void startupCheck_data()
    {
        QTest::addColumn<QByteArray>("announced");
        QTest::addColumn<bool>("shown");
        QTest::newRow("announced") << QByteArray("1") << true;
        // The announcement has to be exactly "1"; with a line break after it, it does not count.
        QTest::newRow("with a line break") << QByteArray("1\r\n") << false;
        QTest::newRow("zero") << QByteArray("0") << false;
    }
    void startupCheck()
    {
        QFETCH(QByteArray, announced);
        QFETCH(bool, shown);
        UpdateServer server;
        server.bodies.insert("/sql/error/1.2.12.txt", announced);
        // Served in every row, so that its absence from the paths of the rows without an
        // announcement shows it was not asked for, rather than not found.
        server.bodies.insert("/sql/version.txt", "1.2.13");
        setServer(server.base());
        watchForNewVersionBox();
        QCOMPARE(UpdateCheck::startupCheck(nullptr), shown);
        if (shown) {
            QCOMPARE(server.paths(), (QStringList{"/sql/error/1.2.12.txt", "/sql/version.txt"}));
            QCOMPARE(m_newVersionTexts, (QStringList{QStringLiteral("最新のバージョンは ver. 1.2.13 です。"),
                                                     QStringLiteral("Quarnel  ver. 1.2.13")}));
            // The pointer is cleared only once the event loop has run again, hence the repeated
            // test instead of a single one.
            QTRY_VERIFY(!fmNewVersion);
        } else {
            QCOMPARE(server.paths(), QStringList{"/sql/error/1.2.12.txt"});
            QVERIFY(m_newVersionTexts.isEmpty());
        }
        QVERIFY(m_boxes.isEmpty());
        // value(0) gives an empty array when no request came, so the next line fails with a
        // message instead of reading past the list.
        const QByteArray head = server.requests.value(0);
        QVERIFY2(head.contains("\r\nUser-Agent: Quarnel/1.2.12\r\n"), head.constData());
    }

    // With a proxy the requests go to it, naming the update server.
    void requestsGoThroughTheProxy()
    {
        UpdateServer proxy;
        // The key is the full URL, as a proxy receives it. The host name cannot be resolved, so an
        // answer can come only through the proxy.
        proxy.bodies.insert("http://updates.invalid/sql/error/1.2.12.txt", "0");
        setServer(QStringLiteral("http://updates.invalid"));
        UpdateCheck::applyProxy(true, QStringLiteral("127.0.0.1"), proxy.serverPort());
        QVERIFY(!UpdateCheck::startupCheck(nullptr));
        // Switched off before the comparison, because a failing QCOMPARE leaves the function and
        // the later cases would keep the proxy.
        UpdateCheck::applyProxy(false, QString(), 0);
        QCOMPARE(proxy.paths(), QStringList{"http://updates.invalid/sql/error/1.2.12.txt"});
    }

    // No server configured: nothing leaves the machine.
    void noServerNoRequest()
    {
        UpdateServer server;
        setServer(QString());
        // The check asks and waits for the answer: a request it made has reached the server
        // by the time it returns.
        QVERIFY(!UpdateCheck::startupCheck(nullptr));
        QVERIFY(server.requests.isEmpty());
        // The same missing server that start-up passes over in silence is reported here, with
        // exactly one box, since the user asked.
        UpdateCheck::helpMenuCheck(nullptr);
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY(m_boxes[0].startsWith(QStringLiteral("最新バージョンを確認できません。\n")));
    }

    // An unreachable or silent server ends the check quietly; the silent one by the time-out.
    void unreachableServerDoesNotHoldTheStart()
    {
        {
            QTcpServer closed;
            closed.listen(QHostAddress::LocalHost);
            const quint16 port = closed.serverPort();
            // Closing frees the port again, so the address is well formed but a connection to it
            // is refused.
            closed.close();
            setServer(QStringLiteral("http://127.0.0.1:%1").arg(port));
        }
        QVERIFY(!UpdateCheck::startupCheck(nullptr));

        UpdateServer silent;
        silent.silent = true;
        setServer(silent.base());
        QVERIFY(!UpdateCheck::startupCheck(nullptr));
        QVERIFY(m_boxes.isEmpty());
    }

    void helpMenuCheck_data()
    {
        QTest::addColumn<QByteArray>("version"); // empty: the resource is missing
        QTest::addColumn<bool>("newer");
        QTest::addColumn<QString>("message");
        QTest::newRow("newer") << QByteArray("1.2.13") << true << "";
        QTest::newRow("newer minor, fewer digits") << QByteArray("1.3.0") << true << "";
        QTest::newRow("newer, trailing line break") << QByteArray("1.2.13\r\n") << true << "";
        QTest::newRow("same") << QByteArray("1.2.12") << false
                              << "ver. 1.2.12\n\nお使いのバージョンは最新版です。";
        // Parts are compared as numbers: 9 is less than 12, so this is older, although "1.2.9"
        // sorts after "1.2.12" as text.
        QTest::newRow("older") << QByteArray("1.2.9") << false
                               << "ver. 1.2.12\n\nお使いのバージョンは最新版です。";
        QTest::newRow("not a version")
            << QByteArray("<html>") << false << "最新バージョンを確認できません。\n";
        QTest::newRow("missing") << QByteArray() << false << "最新バージョンを確認できません。\n";
    }
    void helpMenuCheck()
    {
        QFETCH(QByteArray, version);
        QFETCH(bool, newer);
        QFETCH(QString, message);
        UpdateServer server;
        // An empty version adds no entry, so the server answers 404.
        if (!version.isEmpty())
            server.bodies.insert("/sql/version.txt", version);
        setServer(server.base());
        watchForNewVersionBox();
        UpdateCheck::helpMenuCheck(nullptr);
        // This check goes straight to the version resource, without the announcement file that the
        // start-up check reads first.
        QCOMPARE(server.paths(), QStringList{"/sql/version.txt"});
        QCOMPARE(!m_newVersionTexts.isEmpty(), newer);
        if (newer) {
            QVERIFY(m_boxes.isEmpty());
            // The version is shown as received: for "1.2.13\r\n" the expected label ends with the
            // line break too.
            QCOMPARE(m_newVersionTexts.value(1),
                     QStringLiteral("Quarnel  ver. ") + QString::fromLatin1(version));
        } else {
            QCOMPARE(m_boxes.size(), 1);
            QVERIFY2(m_boxes[0].startsWith(message), qPrintable(m_boxes[0]));
        }
    }
};

QTEST_MAIN(TestUpdateCheck)
#include "tst_updatecheck.moc"
