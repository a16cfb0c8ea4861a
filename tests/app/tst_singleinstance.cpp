// Two real processes of the program: the second start finds the first and ends at once. The
// first shows what a start loads: none of the libraries loaded only when a path needs them.
#include "TestHome.h"
#include "app/Startup.h"
#include "platform/SingleInstance.h"

#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTest>

namespace {

// Whether a running instance answers on the single-instance socket of this home.
bool instanceAnswers()
{
    const SingleInstance probe(QString::fromLatin1(Startup::MutexName));
    QLocalSocket socket;
    socket.connectToServer(probe.serverName());
    const bool answered = socket.waitForConnected(1000);
    socket.abort();
    return answered;
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT
private slots:
    void secondProcessEnds()
    {
        const QString program = qEnvironmentVariable("QUARNEL_BINARY");
        if (program.isEmpty())
            QSKIP("QUARNEL_BINARY is not set");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("http_proxy"));

        // The first start waits in its modal connection dialog, listening.
        QVERIFY(!instanceAnswers());
        QProcess first;
        first.setProcessEnvironment(env);
        first.start(program, {});
        QVERIFY(first.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(instanceAnswers(), 30000);
        QCOMPARE(first.state(), QProcess::Running);

        // The update check's network library, the secret store's and the workbook writer's
        // come when first used: a start that waits in its dialog has none of them.
        QFile maps(QStringLiteral("/proc/%1/maps").arg(first.processId()));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        QVERIFY(mapped.contains("libquarnel_ui"));
        for (const char *late :
             {"libQt6Network", "libqt6keychain", "libxlsxwriter", "libquarnel_http", "libquarnel_keychain"})
            QVERIFY2(!mapped.contains(late), late);

        // Without a running instance the second start would wait in its own dialog
        // and never end.
        QProcess second;
        second.setProcessEnvironment(env);
        second.start(program, {});
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);

        first.kill();
        first.waitForFinished();
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
