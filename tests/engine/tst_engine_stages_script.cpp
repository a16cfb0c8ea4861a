// One script through every stage of the engine (values and functions, the parser's errors,
// queries, DML, DDL of every kind, accounts and grants, PL/SQL compiles with errors, the
// dictionary, session settings and plans) run by the command-line client on a fresh
// database: its output, rows and errors alike, is kept byte for byte beside the script, so
// that moving the engine's code around shows at once if anything a user sees has changed.
// The script leaves out what differs from run to run (the clock, the session's number,
// password markers). After an intended change of output, run
//   quarnel-sql -v system/manager@STAGES engine_stages.sql >engine_stages.out 2>engine_stages.err
// on a fresh QUARNEL_HOME in tests/engine and look at the difference before keeping it.

#include "EngineTestSupport.h"

#include <QFile>
#include <QtTest>

using namespace enginetest;

namespace {

QString fixturePath(const QString &name)
{
    return qEnvironmentVariable("QUARNEL_SOURCE_DIR") + QStringLiteral("/tests/engine/") + name;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Empty when equal; else where the texts part, with the line of each.
QString firstDifference(const QString &expected, const QString &actual)
{
    if (expected == actual)
        return {};
    const QStringList want = expected.split(u'\n');
    const QStringList got = actual.split(u'\n');
    for (qsizetype i = 0; i < std::max(want.size(), got.size()); ++i) {
        const QString w = i < want.size() ? want.at(i) : QStringLiteral("<end>");
        const QString g = i < got.size() ? got.at(i) : QStringLiteral("<end>");
        if (w != g)
            return QStringLiteral("line %1\n  expected: %2\n  actual:   %3").arg(i + 1).arg(w, g);
    }
    return QStringLiteral("the texts differ");
}

} // namespace

class TestEngineStagesScript : public QObject
{
    Q_OBJECT

private slots:
    void outputUnchanged()
    {
        QVERIFY2(QFileInfo::exists(cliPath()), qPrintable(QStringLiteral("no client at ") + cliPath()));
        const QString script = fixturePath(QStringLiteral("engine_stages.sql"));
        QVERIFY(QFileInfo::exists(script));
        const CliResult result =
            runCli({QStringLiteral("-v"), QStringLiteral("system/manager@STAGES"), script});
        // Statements fail on purpose: the client says so in its exit status.
        QCOMPARE(result.exitCode, 1);
        const QString out = QString::fromUtf8(readFile(fixturePath(QStringLiteral("engine_stages.out"))));
        const QString err = QString::fromUtf8(readFile(fixturePath(QStringLiteral("engine_stages.err"))));
        QVERIFY(!out.isEmpty());
        QVERIFY(!err.isEmpty());
        const QString outDiff = firstDifference(out, result.out);
        QVERIFY2(outDiff.isEmpty(), qPrintable(QStringLiteral("standard output, ") + outDiff));
        const QString errDiff = firstDifference(err, result.err);
        QVERIFY2(errDiff.isEmpty(), qPrintable(QStringLiteral("standard error, ") + errDiff));
    }
};

QTEST_GUILESS_MAIN(TestEngineStagesScript)
#include "tst_engine_stages_script.moc"
