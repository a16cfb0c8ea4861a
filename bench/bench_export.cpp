// The result export's writers against the tools a user would compare them with:
//  - CSV: 1,000,000 rows x 10 columns (line building, quoting, CP932 encoding and
//    writing, without the window's pacing) costs at most 1.5 times what the sqlite3
//    shell needs to write the same rows as CSV from a SQLite table of the same content;
//  - .xlsx: the same rows pasted into an all-"@" sheet and saved costs at most 1.5 times
//    libxlsxwriter writing the same strings directly in constant-memory mode.
// Usage: bench_export [ROWS]   (default 1000000; figures from a Release build). The CSV
// figure is skipped, with a message, when the sqlite3 shell is missing.
#include "results/ResultExport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kColumns = 10;
constexpr int kPool = 997;

// The values of column c: a pool per column, row r taking entry r % kPool, so that the
// rows are varied while the test holds only a few thousand strings. Some values need
// quoting and some are Japanese, as real results are.
struct Values
{
    QList<QString> pool[kColumns];

    Values()
    {
        for (int i = 0; i < kPool; ++i) {
            pool[0] << QString::number(100000 + i);
            pool[1] << QString::number(i * 12.5, 'f', 2);
            pool[2] << QStringLiteral("name %1").arg(i);
            pool[3] << QStringLiteral("2020/%1/%2 10:%3:00")
                           .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                           .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                           .arg(i % 60, 2, 10, QLatin1Char('0'));
            pool[4] << QStringLiteral("C%1").arg(i % 10);
            pool[5] << QString::number(i % 500);
            pool[6] << QString::number(i / 7.0, 'g', 15);
            pool[7] << (i % 3 == 0   ? QString()
                        : i % 3 == 1 ? QStringLiteral("note, row %1").arg(i)
                                     : QStringLiteral("備考 %1").arg(i));
            pool[8] << QStringLiteral("2021/06/%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
            pool[9] << (i % 2 ? QStringLiteral("Y") : QStringLiteral("N"));
        }
    }
    const QString &at(qint64 row, int column) const { return pool[column].at(int(row % kPool)); }
};

QString recordLine(const Values &v, qint64 row, ResultExport::ResultFileKind kind)
{
    QString line;
    for (int c = 0; c < kColumns; ++c)
        ResultExport::appendFieldText(line, v.at(row, c), c + 1, kColumns, kind, false);
    return line;
}

double ratio(qint64 ours, qint64 theirs)
{
    return double(ours) / double(std::max<qint64>(1, theirs));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const qint64 rows = argc > 1 ? std::max<qint64>(1, QByteArray(argv[1]).toLongLong()) : 1000000;
    QTemporaryDir dir;
    const Values values;
    int status = 0;

    // ---- CSV against the sqlite3 shell ----
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty()) {
        std::printf("CSV: skipped, the sqlite3 shell is missing (scripts/setup.sh bench installs it)\n");
    } else {
        const QByteArray dbPath = QFile::encodeName(dir.filePath(QStringLiteral("rows.sqlite")));
        sqlite3 *db = nullptr;
        sqlite3_open(dbPath.constData(), &db);
        sqlite3_exec(db, "CREATE TABLE t (c1, c2, c3, c4, c5, c6, c7, c8, c9, c10); BEGIN", nullptr, nullptr,
                     nullptr);
        sqlite3_stmt *insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?,?,?,?,?,?,?,?,?,?)", -1, &insert, nullptr);
        for (qint64 r = 0; r < rows; ++r) {
            for (int c = 0; c < kColumns; ++c) {
                const QByteArray utf8 = values.at(r, c).toUtf8();
                if (utf8.isEmpty())
                    sqlite3_bind_null(insert, c + 1);
                else
                    sqlite3_bind_text(insert, c + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            }
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);

        qint64 theirs = -1;
        for (int run = 0; run < 3; ++run) {
            QProcess p;
            p.setStandardOutputFile(dir.filePath(QStringLiteral("shell.csv")));
            QElapsedTimer t;
            t.start();
            p.start(shell, {QStringLiteral("-csv"), QString::fromLocal8Bit(dbPath),
                            QStringLiteral("SELECT * FROM t")});
            p.waitForFinished(-1);
            const qint64 ms = t.elapsed();
            theirs = theirs < 0 ? ms : std::min(theirs, ms);
        }
        qint64 ours = -1;
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer t;
            t.start();
            ResultExport::TextWriter writer(dir.filePath(QStringLiteral("ours.csv")));
            bool ok = writer.open();
            for (qint64 r = 0; ok && r < rows; ++r)
                ok = writer.writeLine(recordLine(values, r, ResultExport::ResultFileKind::Csv));
            ok = ok && writer.commit();
            const qint64 ms = t.elapsed();
            if (!ok) {
                std::fprintf(stderr, "CSV export failed: %s\n", qPrintable(writer.error()));
                return 1;
            }
            ours = ours < 0 ? ms : std::min(ours, ms);
        }
        const double r = ratio(ours, theirs);
        std::printf("CSV, %lld rows x %d columns: export %lld ms, sqlite3 shell %lld ms, ratio %.2f "
                    "(target <= 1.5) %s\n",
                    rows, kColumns, ours, theirs, r, r <= 1.5 ? "ok" : "OVER");
        if (r > 1.5)
            status = 3;
    }

    // ---- .xlsx against libxlsxwriter directly ----
    qint64 direct = -1;
    for (int run = 0; run < 2; ++run) {
        QElapsedTimer t;
        t.start();
        const QByteArray name = QFile::encodeName(dir.filePath(QStringLiteral("direct.xlsx")));
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        lxw_workbook *book = workbook_new_opt(name.constData(), &options);
        lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
        lxw_format *text = workbook_add_format(book);
        format_set_num_format(text, "@");
        worksheet_set_column(sheet, 0, 16383, LXW_DEF_COL_WIDTH, text);
        for (qint64 r = 0; r < rows; ++r)
            for (int c = 0; c < kColumns; ++c) {
                const QString &v = values.at(r, c);
                if (!v.isEmpty())
                    worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), v.toUtf8().constData(), text);
            }
        workbook_close(book);
        const qint64 ms = t.elapsed();
        direct = direct < 0 ? ms : std::min(direct, ms);
    }
    qint64 ours = -1;
    for (int run = 0; run < 2; ++run) {
        QElapsedTimer t;
        t.start();
        ResultExport::WorkbookWriter writer;
        for (qint64 r = 0; r < rows; ++r)
            writer.writeLine(recordLine(values, r, ResultExport::ResultFileKind::Xlsx));
        if (!writer.save(dir.filePath(QStringLiteral("ours.xlsx")))) {
            std::fprintf(stderr, "workbook export failed: %s\n", qPrintable(writer.error()));
            return 1;
        }
        const qint64 ms = t.elapsed();
        ours = ours < 0 ? ms : std::min(ours, ms);
    }
    const double r = ratio(ours, direct);
    std::printf(".xlsx, %lld rows x %d columns: export %lld ms, libxlsxwriter direct %lld ms, ratio %.2f "
                "(target <= 1.5) %s\n",
                rows, kColumns, ours, direct, r, r <= 1.5 ? "ok" : "OVER");
    if (r > 1.5)
        status = 3;
    return status;
}
