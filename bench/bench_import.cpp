// An import run of 10,000 grid rows into a table of 10 columns (the dialog's "実行", one
// INSERT with binds per row, the error column, the wait box's counters and the event
// processing every 20 ms), against the same INSERTs with the same bind values through
// OraQuery in one transaction on the same session. Prints the ratio (the promise: at most
// 1.5). Usage: bench_import [ROWS]   (default 10000; figures from a Release build)
#include "engine/security/PasswordHash.h"
#include "oradb/OraQuery.h"
#include "oradb/OraSession.h"
#include "platform/MessageBoxes.h"
#include "transfer/TableImport.h"
#include "transfer/TransferRules.h"
#include "worksheet/SQLChild.h"

#include "BenchWorksheet.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableWidget>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const QString kSid = QStringLiteral("IMPBENCH");
constexpr int kColumns = 10;

QString cell(int row, int column)
{
    switch (column % 3) {
    case 0:
        return QString::number(row * 10 + column);
    case 1:
        return QStringLiteral("text %1-%2").arg(row).arg(column);
    default:
        return QStringLiteral("2024/01/%1 12:00:00").arg(row % 28 + 1, 2, 10, QLatin1Char('0'));
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    bench::useScratchHome(home);
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    engine::PasswordHash::setIterations(1000);

    QString columns;
    for (int c = 0; c < kColumns; ++c) {
        if (c > 0)
            columns += QStringLiteral(", ");
        columns += QStringLiteral("C%1 %2").arg(c).arg(c % 3 == 0   ? QStringLiteral("NUMBER")
                                                       : c % 3 == 1 ? QStringLiteral("VARCHAR2(40)")
                                                                    : QStringLiteral("DATE"));
    }
    {
        auto system = bench::connectAs(kSid, QStringLiteral("system"), QStringLiteral("manager"));
        system->executeDirect(QStringLiteral("CREATE USER benchu IDENTIFIED BY benchu"));
        system->executeDirect(QStringLiteral("GRANT CONNECT, RESOURCE TO benchu"));
        system->executeDirect(QStringLiteral("CREATE TABLE benchu.T (%1)").arg(columns));
        system->executeDirect(QStringLiteral("CREATE TABLE benchu.BASE (%1)").arg(columns));
    }
    MessageBoxes::setResponder([](const MessageBoxes::Request &r) {
        return r.buttons == MessageBoxes::Buttons::YesNo ? MessageBoxes::Answer::Yes
                                                         : MessageBoxes::Answer::Ok;
    });
    bench::showMainWindow();
    TfmSQLChild *ws = bench::openWorksheet(kSid, QStringLiteral("BENCHU"), QStringLiteral("benchu"));
    if (!ws)
        return 1;

    // The baseline: the same statements and binds through OraQuery in one transaction.
    QList<Transfer::ImportColumn> importColumns;
    for (int c = 0; c < kColumns; ++c)
        importColumns.append({QStringLiteral("C%1").arg(c), c % 3 == 0   ? QStringLiteral("NUMBER")
                                                            : c % 3 == 1 ? QStringLiteral("VARCHAR2")
                                                                         : QStringLiteral("DATE")});
    OraQuery insert(ws->Session);
    insert.setParamCheck(false);
    insert.setSql(Transfer::insertStatement(QStringLiteral("BENCHU"), QStringLiteral("BASE"), importColumns));
    for (int c = 0; c < kColumns; ++c)
        insert.paramByName(QString::number(c + 1)).dataType = OraParam::DataType::String;
    ws->SelectedSchema = QStringLiteral("BENCHU");
    ws->SelectedObject = QStringLiteral("T");
    auto *dialog = new TfmTableImport(ws);
    dialog->show();

    // Rounds alternate between the two, each on emptied tables; the medians are compared.
    QList<double> baselines;
    QList<double> runs;
    int failed = 0;
    QElapsedTimer timer;
    for (int round = 0; round < 5; ++round) {
        ws->Session->executeDirect(QStringLiteral("TRUNCATE TABLE BASE"));
        ws->Session->executeDirect(QStringLiteral("TRUNCATE TABLE T"));
        timer.start();
        ws->Session->startTransaction();
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < kColumns; ++c)
                insert.params()[c].value = Transfer::bindValue(importColumns.at(c).dataType, cell(r, c));
            insert.execute();
        }
        ws->Session->commit();
        baselines << double(timer.nsecsElapsed()) / 1e6;

        dialog->AdvImpData->clearContents();
        dialog->AdvImpData->setRowCount(rows);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < kColumns; ++c)
                dialog->AdvImpData->setItem(r, c, new QTableWidgetItem(cell(r, c)));
        timer.restart();
        dialog->btnExecuteClick();
        dialog->btnCommitClick();
        runs << double(timer.nsecsElapsed()) / 1e6;
        // The commit leaves only the rows that failed.
        failed += dialog->AdvImpData->rowCount();
    }
    const double baseline = bench::median(baselines);
    const double run = bench::median(runs);
    std::printf("rows %d, columns %d, median of 5: OraQuery %.1f ms, import run %.1f ms, ratio %.2f (promise "
                "<= 1.5)%s\n",
                rows, kColumns, baseline, run, run / baseline, failed ? " - rows failed" : "");
    delete dialog;
    return failed ? 1 : 0;
}
