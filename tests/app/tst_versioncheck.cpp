// Version numbers of the update check and the proxy read from the environment.
#include "app/VersionCheck.h"

#include <QTest>

// Runs without server, registry or windows: text goes in and a value comes out, one table row per
// rule. Text that does not fit the expected form has a defined result in each function, an empty
// optional or a disabled proxy.
class TestVersionCheck : public QObject
{
    Q_OBJECT
private slots:
    void compare_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order"); // -2: not a version
        QTest::newRow("newer patch") << "1.2.13"
                                     << "1.2.12" << 1;
        QTest::newRow("same") << "1.2.12"
                              << "1.2.12" << 0;
        // Parts are compared from the left, so 3 against 2 decides before 0 and 12 are looked at.
        QTest::newRow("minor beats longer patch") << "1.3.0"
                                                  << "1.2.12" << 1;
        QTest::newRow("older") << "1.2.9"
                               << "1.2.12" << -1;
        // The shorter number is filled up with zeros: "1.2" counts as 1.2.0 and equals it.
        QTest::newRow("missing part is zero") << "1.2"
                                              << "1.2.0" << 0;
        QTest::newRow("surrounding white space") << " 1.2.13\r\n"
                                                 << "1.2.12" << 1;
        QTest::newRow("letters") << "1.2.x"
                                 << "1.2.12" << -2;
        QTest::newRow("empty part") << "1..2"
                                    << "1.2.12" << -2;
        QTest::newRow("empty") << ""
                               << "1.2.12" << -2;
        QTest::newRow("html") << "<html>"
                              << "1.2.12" << -2;
    }
    void compare()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        const std::optional<int> result = VersionCheck::compare(a, b);
        // The test is for an empty optional, not for the value 0, so a result of "same" would not
        // pass as "not a version".
        if (order == -2)
            QVERIFY(!result);
        else
            QCOMPARE(result, std::optional<int>(order));
    }

    // The refused rows also expect an empty host and port 0: nothing half read may remain in the
    // result.
    void proxy_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::newRow("host and port") << "proxy.example:8080" << true << "proxy.example" << 8080;
        QTest::newRow("url form") << "http://10.0.0.1:3128/" << true << "10.0.0.1" << 3128;
        QTest::newRow("unset") << "" << false << "" << 0;
        QTest::newRow("no port") << "http://proxy.example/" << false << "" << 0;
        QTest::newRow("port not a number") << "proxy:80a" << false << "" << 0;
        // An address with a user name and password is refused as a whole; the credentials are not
        // just dropped.
        QTest::newRow("credentials") << "http://u:p@proxy:8080" << false << "" << 0;
        QTest::newRow("per protocol list") << "http=a:80;https=b:443" << false << "" << 0;
        QTest::newRow("other scheme") << "socks5://proxy:1080" << false << "" << 0;
        // The limit is 65535. Cut to 16 bits, 70000 would become 4464, a valid but wrong port, so
        // the range has to be checked before any narrowing.
        QTest::newRow("port out of range") << "proxy:70000" << false << "" << 0;
    }
    void proxy()
    {
        QFETCH(QString, value);
        QFETCH(bool, enabled);
        QFETCH(QString, host);
        QFETCH(int, port);
        const VersionCheck::Proxy p = VersionCheck::parseProxy(value);
        QCOMPARE(p.enabled, enabled);
        QCOMPARE(p.host, host);
        QCOMPARE(p.port, port);
    }

    // Without a server the URL is empty. A slash at the end of the server and one at the start of
    // the path become a single slash.
    void resourceUrl()
    {
        QCOMPARE(VersionCheck::resourceUrl(QString(), QStringLiteral("/sql/version.txt")), QString());
        QCOMPARE(
            VersionCheck::resourceUrl(QStringLiteral("http://h:81/"), QStringLiteral("/sql/version.txt")),
            QStringLiteral("http://h:81/sql/version.txt"));
    }
};

QTEST_GUILESS_MAIN(TestVersionCheck)
#include "tst_versioncheck.moc"
