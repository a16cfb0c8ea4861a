// How much a worksheet start pays for reading its settings through the registry
// stand-in, against reading the same file's values straight from QSettings.
// Prints a ratio; both sides run in the same process on the same file.
#include "core/Settings.h"
#include "platform/Paths.h"
#include "platform/Registry.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>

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
    return 0;
}
