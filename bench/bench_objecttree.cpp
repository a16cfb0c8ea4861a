// Opening the TABLE folder of a schema with 20,000 tables in a worksheet's object
// tree, against opening and fetching the folder's own statement through OraQuery on
// a session of the same user; then closing the folder again, which frees its nodes.
// Prints the ratios (the promise: opening costs at most 1.5 times the statement).
// Usage: bench_objecttree [TABLES]   (default 20000; figures from a Release build)
#include "app/Connect.h"
#include "app/SQLMain.h"
#include "dictionary/DictStatements.h"
#include "engine/security/PasswordHash.h"
#include "oradb/OraQuery.h"
#include "oradb/OraSession.h"
#include "platform/MessageBoxes.h"
#include "saved/SQLHistory.h"
#include "worksheet/SQLChild.h"

#include "BenchWorksheet.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

const QString kSid = QStringLiteral("TREEBENCH");

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    bench::useScratchHome(home);
    QApplication app(argc, argv);
    const int tables = argc > 1 ? std::max(1, atoi(argv[1])) : 20000;
    engine::PasswordHash::setIterations(1000);

    {
        auto system = bench::connectAs(kSid, QStringLiteral("system"), QStringLiteral("manager"));
        system->executeDirect(QStringLiteral("CREATE USER benchu IDENTIFIED BY benchu"));
        system->executeDirect(QStringLiteral("GRANT CONNECT, RESOURCE, SELECT ANY DICTIONARY TO benchu"));
        std::printf("creating %d tables...\n", tables);
        std::fflush(stdout);
        for (int i = 0; i < tables; ++i)
            system->executeDirect(
                QStringLiteral("CREATE TABLE benchu.T%1 (N NUMBER)").arg(i, 5, 10, QLatin1Char('0')));
    }

    bench::showMainWindow();

    TfmSQLChild *ws = bench::openWorksheet(kSid, QStringLiteral("BENCHU"), QStringLiteral("benchu"));
    if (!ws)
        return 1;
    QTreeWidgetItem *root = ws->dxObjTree->currentItem();
    QTreeWidgetItem *folder = root ? root->child(0) : nullptr;
    if (!folder || folder->text(TfmSQLChild::dxObjType) != QLatin1String("TABLE")) {
        std::fprintf(stderr, "no TABLE folder under the login root\n");
        return 1;
    }

    auto user = bench::connectAs(kSid, QStringLiteral("BENCHU"), QStringLiteral("benchu"));
    const QString sql = dict::folderObjects(QStringLiteral("TABLE"), QStringLiteral("BENCHU")).dba;
    QList<double> statement, opening, closing;
    int shown = 0;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer t;
        t.start();
        OraQuery q(user.get());
        q.setSql(sql);
        q.open();
        q.fetchRemaining();
        const int rows = q.recordCount();
        q.close();
        statement << t.nsecsElapsed() / 1e6;
        if (rows != tables)
            std::fprintf(stderr, "the statement read %d rows\n", rows);

        t.restart();
        folder->setExpanded(true);
        opening << t.nsecsElapsed() / 1e6;
        shown = folder->childCount();

        t.restart();
        folder->setExpanded(false);
        closing << t.nsecsElapsed() / 1e6;
        QCoreApplication::processEvents();
    }
    if (shown != tables)
        std::fprintf(stderr, "the folder showed %d tables\n", shown);

    const double base = bench::median(statement);
    std::printf("tables: %d\n", tables);
    std::printf("statement opened and fetched: %.1f ms (median of 5)\n", base);
    std::printf("folder opened: %.1f ms, ratio %.2f (at most 1.5)\n", bench::median(opening),
                bench::median(opening) / base);
    std::printf("folder closed: %.1f ms, ratio %.2f\n", bench::median(closing),
                bench::median(closing) / base);
    delete fmSQLMain;
    return 0;
}
