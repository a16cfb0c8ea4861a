// The object source window over an INDEX folder of 1,000 indexes, against the same
// 1,000 index blocks read straight from the dictionary on the worksheet's query: what
// the run adds (name list, wait box, events, joining, the editor) on top of the reads.
// Prints the ratio (the promise: at most 1.5).
// Usage: bench_objddl [INDEXES]   (default 1000; figures from a Release build)
#include "engine/security/PasswordHash.h"
#include "objcmd/ToolWindows.h"
#include "tools/ObjDdl.h"
#include "tools/ObjectSourceBlocks.h"
#include "worksheet/SQLChild.h"

#include "BenchWorksheet.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <Qsci/qsciscintilla.h>

#include <cstdio>

namespace {

const QString kSid = QStringLiteral("OBJSRCBENCH");

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    bench::useScratchHome(home);
    QApplication app(argc, argv);
    const int indexes = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    engine::PasswordHash::setIterations(1000);

    {
        auto system = bench::connectAs(kSid, QStringLiteral("system"), QStringLiteral("manager"));
        system->executeDirect(QStringLiteral("CREATE USER benchu IDENTIFIED BY benchu"));
        system->executeDirect(QStringLiteral("GRANT CONNECT, RESOURCE, SELECT ANY DICTIONARY TO benchu"));
        std::printf("creating %d indexes...\n", indexes);
        std::fflush(stdout);
        // Ten columns per table, one index on each: a hundred tables for 1,000 indexes.
        for (int i = 0; i < indexes; ++i) {
            const QString table = QStringLiteral("benchu.T%1").arg(i / 10, 4, 10, QLatin1Char('0'));
            if (i % 10 == 0)
                system->executeDirect(QStringLiteral("CREATE TABLE %1 (C0 NUMBER, C1 NUMBER, C2 NUMBER, C3 "
                                                     "NUMBER, C4 NUMBER, C5 NUMBER, C6 NUMBER, C7 NUMBER, "
                                                     "C8 NUMBER, C9 NUMBER)")
                                          .arg(table));
            system->executeDirect(QStringLiteral("CREATE INDEX benchu.I%1 ON %2 (C%3)")
                                      .arg(i, 5, 10, QLatin1Char('0'))
                                      .arg(table)
                                      .arg(i % 10));
        }
    }

    bench::showMainWindow();
    registerObjectSourceWindow();
    TfmSQLChild *ws = bench::openWorksheet(kSid, QStringLiteral("BENCHU"), QStringLiteral("benchu"));
    if (!ws)
        return 1;
    QTreeWidgetItem *root = ws->dxObjTree->currentItem();
    QTreeWidgetItem *folder = nullptr;
    for (int i = 0; root && i < root->childCount() && !folder; ++i)
        if (root->child(i)->text(TfmSQLChild::dxObjType) == QLatin1String("INDEX"))
            folder = root->child(i);
    if (!folder) {
        std::fprintf(stderr, "no INDEX folder under the login root\n");
        return 1;
    }
    ws->dxObjTree->setCurrentItem(folder);
    ws->GetSelectedObject();
    ObjectSourceKind = 0;

    QStringList names;
    for (int i = 0; i < indexes; ++i)
        names << QStringLiteral("I%1").arg(i, 5, 10, QLatin1Char('0'));

    QList<double> reads, runs;
    qsizetype scriptSize = 0;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer t;
        t.start();
        QString script;
        for (const QString &name : std::as_const(names))
            objsrc::appendSourceBlock(script, objsrc::readSourceBlock(QStringLiteral("INDEX"), ws->DictQuery,
                                                                      QStringLiteral("BENCHU"), name));
        reads << t.nsecsElapsed() / 1e6;

        t.restart();
        QDialog *window = objcmd::createToolWindow(objcmd::ToolWindowKind::ObjectSource, ws);
        runs << t.nsecsElapsed() / 1e6;
        auto *objDdl = qobject_cast<TfmObjDdl *>(window);
        scriptSize = objDdl ? objDdl->edtDDL->text().size() : -1;
        if (objDdl && objDdl->edtDDL->text() != script)
            std::fprintf(stderr, "the window's script differs from the blocks read\n");
        ws->WaitCancelRequested = false;
        objcmd::finishToolWindow(window, false);
        QCoreApplication::processEvents();
    }

    const double base = bench::median(reads);
    std::printf("indexes: %d, script: %lld characters\n", indexes, static_cast<long long>(scriptSize));
    std::printf("blocks read and joined: %.1f ms (median of 3)\n", base);
    std::printf("window run: %.1f ms, ratio %.2f (at most 1.5)\n", bench::median(runs),
                bench::median(runs) / base);
    delete fmSQLMain;
    return 0;
}
