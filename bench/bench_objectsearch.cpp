// The object search's column list: a search that lists 100,000 columns of 5,000
// tables, against opening and fetching its own column statement through OraQuery on
// a session of the same user; then sorts of that list by "サイズ" and by "フィールド名".
// Prints the ratios (the promise: filling the list costs at most 1.5 times the
// statement).
// Usage: bench_objectsearch [TABLES] [COLUMNS]   (default 5000 and 20)
#include "app/Connect.h"
#include "app/SQLMain.h"
#include "browser/ObjectSearch.h"
#include "browser/SearchField.h"
#include "dictionary/SearchStatements.h"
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

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

const QString kSid = QStringLiteral("SEARCHBENCH");

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    bench::useScratchHome(home);
    QApplication app(argc, argv);
    const int tables = argc > 1 ? std::max(1, atoi(argv[1])) : 5000;
    const int columns = argc > 2 ? std::clamp(atoi(argv[2]), 1, 999) : 20;
    engine::PasswordHash::setIterations(1000);

    dict::ColumnSearch search;
    search.pattern = QStringLiteral("C*");
    search.owner = QStringLiteral("BENCHU");
    const QString sql = dict::columnSearch(search).dba;
    // The column statement alone, opened and fetched (median of three).
    auto statementMs = [&sql] {
        auto user = bench::connectAs(kSid, QStringLiteral("BENCHU"), QStringLiteral("benchu"));
        QList<double> times;
        for (int round = 0; round < 3; ++round) {
            QElapsedTimer timer;
            timer.start();
            OraQuery q(user.get());
            q.setSql(sql);
            q.open();
            q.fetchRemaining();
            q.close();
            times << timer.nsecsElapsed() / 1e6;
        }
        return bench::median(times);
    };
    double tenthMs = 0;
    {
        auto system = bench::connectAs(kSid, QStringLiteral("system"), QStringLiteral("manager"));
        system->executeDirect(QStringLiteral("CREATE USER benchu IDENTIFIED BY benchu"));
        system->executeDirect(QStringLiteral("GRANT CONNECT, RESOURCE, SELECT ANY DICTIONARY TO benchu"));
        std::printf("creating %d tables of %d columns...\n", tables, columns);
        std::fflush(stdout);
        QStringList list;
        for (int c = 0; c < columns; ++c)
            list << (c % 2 ? QStringLiteral("C%1 VARCHAR2(%2) DEFAULT 'X'")
                                 .arg(c, 3, 10, QLatin1Char('0'))
                                 .arg(c + 1)
                           : QStringLiteral("C%1 NUMBER(%2, 2)")
                                 .arg(c, 3, 10, QLatin1Char('0'))
                                 .arg(c % 30 + 3));
        const QString body = list.join(QStringLiteral(", "));
        for (int i = 0; i < tables; ++i) {
            system->executeDirect(
                QStringLiteral("CREATE TABLE benchu.T%1 (%2)").arg(i, 5, 10, QLatin1Char('0')).arg(body));
            if (i + 1 == tables / 10)
                tenthMs = statementMs();
        }
    }
    // Ten times the tables should cost about ten times the time: the dictionary views are
    // joined by indexed keys.
    if (tenthMs > 0) {
        const double allMs = statementMs();
        std::printf("column statement for %d and %d tables: %.1f ms, %.1f ms; growth ratio %.1f "
                    "(linear: 10, at most about 12)\n",
                    tables / 10, tables, tenthMs, allMs, allMs / tenthMs);
    }

    bench::showMainWindow();

    TfmSQLChild *ws = bench::openWorksheet(kSid, QStringLiteral("BENCHU"), QStringLiteral("benchu"));
    if (!ws)
        return 1;

    // The dialog as the user leaves it for a column search, and its column list.
    auto *dialog = new TfmObjSearch(ws);
    dialog->cmbObjectType->setCurrentIndex(0);
    dialog->cmbSchema->setEditText(QStringLiteral("BENCHU"));
    dialog->edtFieldName->setText(QStringLiteral("C*"));
    QElapsedTimer t;
    t.start();
    auto *window = new TfmSearchField(dialog);
    const double created = t.nsecsElapsed() / 1e6;
    window->cmbSchema->setCurrentIndex(window->cmbSchema->findText(QStringLiteral("BENCHU")));

    auto user = bench::connectAs(kSid, QStringLiteral("BENCHU"), QStringLiteral("benchu"));
    QList<double> statement, filling, bySize, byName;
    int listed = 0;
    for (int round = 0; round < 5; ++round) {
        t.restart();
        OraQuery q(user.get());
        q.setSql(sql);
        q.open();
        q.fetchRemaining();
        const int rows = q.recordCount();
        q.close();
        statement << t.nsecsElapsed() / 1e6;
        if (rows != tables * columns)
            std::fprintf(stderr, "the statement read %d rows\n", rows);

        t.restart();
        window->btnSearchClick();
        filling << t.nsecsElapsed() / 1e6;
        listed = window->rowCount();

        t.restart();
        window->dxFieldsColumnClick(FieldListModel::dxDataSize);
        bySize << t.nsecsElapsed() / 1e6;
        t.restart();
        window->dxFieldsColumnClick(FieldListModel::dxColName);
        byName << t.nsecsElapsed() / 1e6;
        QCoreApplication::processEvents();
    }
    if (listed != tables * columns)
        std::fprintf(stderr, "the list showed %d columns\n", listed);

    const double base = bench::median(statement);
    std::printf("columns: %d of %d tables\n", listed, tables);
    std::printf("statement opened and fetched: %.1f ms (median of 5)\n", base);
    std::printf("list filled by a search: %.1f ms, ratio %.2f (at most 1.5)\n", bench::median(filling),
                bench::median(filling) / base);
    std::printf("window created with its first search and lists: %.1f ms, ratio %.2f\n", created,
                created / base);
    std::printf("sorted by size: %.1f ms, ratio %.2f\n", bench::median(bySize), bench::median(bySize) / base);
    std::printf("sorted by column name: %.1f ms, ratio %.2f\n", bench::median(byName),
                bench::median(byName) / base);
    delete window;
    delete dialog;
    delete fmSQLMain;
    return 0;
}
