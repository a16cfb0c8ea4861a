// How much a worksheet start pays for reading its settings through the registry
// stand-in, against reading the same file's values straight from QSettings.
// Prints a ratio; both sides run in the same process on the same file.
// Then how the program's start-up load grows with registry.ini, as the ratio of its time with a
// file of 4n against n: n values, keys nested n deep (each level a section with a value), and
// a file past the size the registry reads, which is refused unread (a ratio near 1).
#include "core/Settings.h"
#include "platform/Paths.h"
#include "platform/Registry.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    qputenv("QUARNEL_HOME", QFile::encodeName(home.path()));
    QCoreApplication app(argc, argv);

    // A registry as a user who has opened every dialog would have it, plus the
    // window sizes and search inputs that grow over time.
    SettingsStore filled;
    filled.loadAtMainWindowCreation();
    filled.loadAtWorksheetStart();
    filled.saveOptions();
    filled.saveEditorFont();
    filled.saveResultFont();
    filled.saveObjFont();
    filled.saveHistoryOptions();
    filled.saveQueryBuilderOptions();
    for (int i = 0; i < 40; ++i) {
        Registry reg;
        reg.openKey(Registry::ProductKey + QStringLiteral("\\FormSize\\Form%1").arg(i), true);
        reg.writeInteger(QStringLiteral("fmForm%1H").arg(i), 500);
        reg.writeInteger(QStringLiteral("fmForm%1W").arg(i), 700);
    }

    const int rounds = argc > 1 ? QByteArray(argv[1]).toInt() : 200;

    QElapsedTimer t;
    t.start();
    qsizetype baselineReads = 0;
    for (int r = 0; r < rounds; ++r) {
        QSettings plain(Paths::registryFile(), QSettings::IniFormat);
        const QStringList keys = plain.allKeys();
        for (const QString &k : keys)
            baselineReads += plain.value(k).isValid();
    }
    const qint64 baselineNs = t.nsecsElapsed();

    t.restart();
    for (int r = 0; r < rounds; ++r) {
        SettingsStore s;
        s.loadAtWorksheetStart();
    }
    const qint64 storeNs = t.nsecsElapsed();

    std::printf("values in file: %lld\n", static_cast<long long>(baselineReads / rounds));
    std::printf("per load: store %.1f us, baseline %.1f us\n", storeNs / 1000.0 / rounds,
                baselineNs / 1000.0 / rounds);
    std::printf("worksheet-start load / plain read of every value: %.2f\n",
                double(storeNs) / double(qMax<qint64>(baselineNs, 1)));

    const auto startLoad = [](const QByteArray &content) {
        {
            QFile f(Paths::registryFile());
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write(content);
        }
        QElapsedTimer timer;
        timer.start();
        SettingsStore s;
        s.loadAtProgramStart();
        Registry::takeReadFailure();
        return std::max<qint64>(1, timer.nsecsElapsed());
    };
    const auto line = [&](const char *what, int n, const std::function<QByteArray(int)> &file) {
        const qint64 a = startLoad(file(n));
        const qint64 b = startLoad(file(4 * n));
        std::printf("%-44s n=%-8d %9.1f ms %9.1f ms  4n/n %5.2f\n", what, n, a / 1e6, b / 1e6, double(b) / a);
    };
    line("program start, registry.ini of n values", 2500, [](int n) {
        QByteArray f = "[SOFTWARE\\Velmoor\\Quarnel\\History]\n";
        for (int i = 0; i < n; ++i)
            f += "Item" + QByteArray::number(i) + "=sz:some text of a setting\n";
        return f;
    });
    line("program start, keys nested n deep", 16, [](int n) {
        QByteArray f, path = "SOFTWARE\\Velmoor\\Quarnel";
        for (int i = 3; i < n; ++i) {
            path += "\\Level" + QByteArray::number(i);
            f += '[' + path + "]\nValue=sz:1\n";
        }
        return f;
    });
    line("program start, a file of n MiB refused unread", 8,
         [](int n) { return QByteArray(qsizetype(n) << 20, ';'); });
    return 0;
}
