// Database-link passwords at rest: what is sealed opens under the same key only, and any
// change to the sealed bytes opens nothing.

#include "engine/security/LinkPasswordSeal.h"

#include <QtTest>

using namespace engine;

namespace {

QByteArray keyOf(char fill)
{
    return QByteArray(32, fill);
}

} // namespace

class TestEngineLinkSeal : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("empty") << QString();
        QTest::newRow("ascii") << QStringLiteral("tiger");
        QTest::newRow("japanese") << QStringLiteral("パスワード123");
        QTest::newRow("longer than one keystream block") << QString(100, u'x');
        QTest::newRow("quotes and spaces") << QStringLiteral("a \"b\" 'c'");
    }

    void roundTrip()
    {
        QFETCH(QString, password);
        const QByteArray sealed = linkseal::seal(keyOf('k'), password);
        QVERIFY(!sealed.contains(password.toUtf8()) || password.isEmpty());
        const auto opened = linkseal::open(keyOf('k'), sealed);
        QVERIFY(opened.has_value());
        QCOMPARE(*opened, password);
        // A fresh nonce each time: the same password seals differently.
        QVERIFY(linkseal::seal(keyOf('k'), password) != sealed);
    }

    void refusesWrongKeyAndTampering()
    {
        const QByteArray sealed = linkseal::seal(keyOf('k'), QStringLiteral("tiger"));
        QVERIFY(!linkseal::open(keyOf('K'), sealed));
        // Every byte is covered: version, nonce, ciphertext and tag.
        for (qsizetype i = 0; i < sealed.size(); ++i) {
            QByteArray changed = sealed;
            changed[i] = char(changed[i] ^ 0x01);
            QVERIFY2(!linkseal::open(keyOf('k'), changed), qPrintable(QString::number(i)));
        }
        QVERIFY(!linkseal::open(keyOf('k'), sealed.left(sealed.size() - 1)));
        QVERIFY(!linkseal::open(keyOf('k'), sealed + 'x'));
    }

    void refusesWhatWasNeverSealed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("version only") << QByteArray(1, '\x01');
        QTest::newRow("too short for nonce and tag") << QByteArray(48, '\x01');
        QTest::newRow("plain text") << QByteArrayLiteral("tiger");
        QTest::newRow("zeros") << QByteArray(80, '\0');
    }

    void refusesWhatWasNeverSealed()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!linkseal::open(keyOf('k'), bytes));
    }
};

QTEST_GUILESS_MAIN(TestEngineLinkSeal)
#include "tst_engine_link_seal.moc"
