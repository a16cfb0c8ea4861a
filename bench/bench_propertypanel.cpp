// The property panel's object list of a schema with 20,000 objects, against opening
// and fetching its two statements (the union of the object kinds and the database
// links) through OraQuery on a session of the same user. Prints the ratio (the
// promise: the list costs at most 1.5 times the statements), and for comparison the
// name sort done by comparing the rows' texts directly.
// Usage: bench_propertypanel [OBJECTS]   (default 20000; figures from a Release build)
#include "app/Connect.h"
#include "app/SQLMain.h"
#include "browser/ObjectTreeRules.h"
#include "browser/PropertyRules.h"
#include "dictionary/PropertyStatements.h"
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

const QString kSid = QStringLiteral("PANELBENCH");
constexpr int kLinks = 20;

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    bench::useScratchHome(home);
    QApplication app(argc, argv);
    const int objects = argc > 1 ? std::max(2, atoi(argv[1])) : 20000;
    engine::PasswordHash::setIterations(1000);

    {
        auto system = bench::connectAs(kSid, QStringLiteral("system"), QStringLiteral("manager"));
        system->executeDirect(QStringLiteral("CREATE USER benchu IDENTIFIED BY benchu"));
        system->executeDirect(
            QStringLiteral("GRANT CONNECT, RESOURCE, SELECT ANY DICTIONARY, CREATE DATABASE LINK TO benchu"));
        std::printf("creating %d objects...\n", objects);
        std::fflush(stdout);
        // Half tables, half sequences, with names that interleave in the sort.
        for (int i = 0; i < objects; ++i)
            system->executeDirect((i % 2 ? QStringLiteral("CREATE SEQUENCE benchu.O%1")
                                         : QStringLiteral("CREATE TABLE benchu.O%1 (N NUMBER)"))
                                      .arg((i * 7919) % objects, 5, 10, QLatin1Char('0')));
        auto user = bench::connectAs(kSid, QStringLiteral("benchu"), QStringLiteral("benchu"));
        for (int i = 0; i < kLinks; ++i)
            user->executeDirect(
                QStringLiteral("CREATE DATABASE LINK L%1 CONNECT TO A IDENTIFIED BY b USING 'S'").arg(i));
    }

    bench::showMainWindow();

    TfmSQLChild *ws = bench::openWorksheet(kSid, QStringLiteral("BENCHU"), QStringLiteral("benchu"));
    if (!ws)
        return 1;
    QTreeWidgetItem *root = ws->dxObjTree->currentItem();
    if (!root || root->parent() || root->text(TfmSQLChild::dxObjName) != QLatin1String("BENCHU")) {
        std::fprintf(stderr, "the login root is not focused\n");
        return 1;
    }

    auto user = bench::connectAs(kSid, QStringLiteral("BENCHU"), QStringLiteral("benchu"));
    const QString unionSql = dict::propertyObjectList(QStringLiteral("BENCHU")).dba;
    const QString linkSql = dict::propertyLinkList(QStringLiteral("BENCHU")).dba;
    QList<double> statements, panel, comparedSort;
    int shown = 0;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer t;
        t.start();
        QList<QStringList> rows;
        for (const QString &sql : {unionSql, linkSql}) {
            OraQuery q(user.get());
            q.setSql(sql);
            q.open();
            q.fetchRemaining();
            for (int r = 0; r < q.recordCount(); ++r)
                rows.append({q.displayText(r, 0), q.displayText(r, q.fields().size() > 1 ? 1 : 0)});
            q.close();
        }
        statements << t.nsecsElapsed() / 1e6;
        if (rows.size() != objects + kLinks)
            std::fprintf(stderr, "the statements read %lld rows\n", qlonglong(rows.size()));

        t.restart();
        ws->ShowObjProperty();
        panel << t.nsecsElapsed() / 1e6;
        shown = ws->dxObjProperty->topLevelItemCount();

        // What the sort would cost making its keys at every comparison.
        t.restart();
        std::sort(rows.begin(), rows.end(), [](const QStringList &a, const QStringList &b) {
            return objtree::CompareNameRows(a, b) < 0;
        });
        comparedSort << t.nsecsElapsed() / 1e6;
        QCoreApplication::processEvents();
    }
    if (shown != objects + kLinks)
        std::fprintf(stderr, "the panel showed %d rows\n", shown);

    const double base = bench::median(statements);
    std::printf("objects: %d, links: %d\n", objects, kLinks);
    std::printf("statements opened and fetched: %.1f ms (median of 5)\n", base);
    std::printf("object list shown: %.1f ms, ratio %.2f (at most 1.5)\n", bench::median(panel),
                bench::median(panel) / base);
    std::printf("sort comparing texts directly: %.1f ms, ratio %.2f\n", bench::median(comparedSort),
                bench::median(comparedSort) / base);
    delete fmSQLMain;
    return 0;
}
