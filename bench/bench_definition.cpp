// The table definition document against its parts done plainly: 200 tables of 30
// columns with constraints and indexes, written by the document writer (dictionary
// reads, layout with per-cell format resolution, save), against running the same
// dictionary statements through OraQuery plus libxlsxwriter writing the same cells
// without formats. The target is a ratio of at most 2: the format resolution stays
// linear in the cells formatted.
// Usage: bench_definition [TABLES]   (default 200; figures from a Release build).
#include "definition/TableDefinitionWriter.h"
#include "dictionary/DefinitionStatements.h"
#include "oradb/OraDbError.h"
#include "oradb/OraQuery.h"
#include "oradb/OraSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <cstdio>

namespace {

constexpr int kColumns = 30;

void openWithFallback(OraQuery *q, const dict::DictStatement &statement)
{
    q->close();
    q->setSql(statement.dba);
    try {
        q->open();
    } catch (const OraDbException &) {
        q->close();
        q->setSql(statement.all);
        q->open();
    }
    q->fetchRemaining();
}

// The baseline: every statement the document sends, each result's cells written
// plainly, one sheet per table.
double baseline(OraSession &s, const QList<TeigiTblR> &tables, const QString &path)
{
    QElapsedTimer t;
    t.start();
    OraQuery q(&s);
    OraQuery aux(&s);
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    for (const TeigiTblR &table : tables) {
        lxw_worksheet *ws = workbook_add_worksheet(book, table.SheetName.toUtf8().constData());
        int row = 0;
        const auto dump = [&](OraQuery &query) {
            for (int r = 0; r < query.recordCount(); ++r, ++row)
                for (int c = 0; c < query.fields().size(); ++c)
                    worksheet_write_string(ws, lxw_row_t(row), lxw_col_t(c),
                                           query.displayText(r, c).toUtf8().constData(), nullptr);
            query.close();
        };
        openWithFallback(&q, dict::definitionTableHeader(table.Owner, table.TableName));
        dump(q);
        openWithFallback(&q, dict::definitionTableDates(table.Owner, table.TableName));
        dump(q);
        openWithFallback(&q, dict::definitionTableFields(table.Owner, table.TableName));
        dump(q);
        openWithFallback(&q, dict::definitionKeyConstraints(table.Owner, table.TableName));
        for (int r = 0; r < q.recordCount(); ++r) {
            openWithFallback(
                &aux, dict::definitionConstraintColumns(table.Owner, table.TableName, q.displayText(r, 0)));
            dump(aux);
        }
        dump(q);
        openWithFallback(&q, dict::definitionTableIndexes(table.Owner, table.TableName));
        dump(q);
    }
    workbook_close(book);
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    QTemporaryDir dir;
    OraSession::setDefaultDataFolder(dir.filePath(QStringLiteral("data")));
    QDir().mkpath(dir.filePath(QStringLiteral("data")));
    OraSession s;
    s.setUsername(QStringLiteral("system"));
    s.setPassword(QStringLiteral("manager"));
    s.setServer(QStringLiteral("embedded:1521:BENCHDEF"));
    s.open();
    QList<TeigiTblR> tables;
    for (int i = 0; i < count; ++i) {
        QString columns;
        for (int c = 0; c < kColumns; ++c)
            columns += QStringLiteral("c%1 %2, ")
                           .arg(c)
                           .arg(c % 2 ? QStringLiteral("VARCHAR2(40)") : QStringLiteral("NUMBER(10,2)"));
        s.executeDirect(
            QStringLiteral("CREATE TABLE t%1 (%2CONSTRAINT t%1_pk PRIMARY KEY (c0))").arg(i).arg(columns));
        s.executeDirect(QStringLiteral("CREATE INDEX t%1_ix ON t%1 (c1, c2)").arg(i));
        tables.append({QStringLiteral("SYSTEM"), QStringLiteral("T%1").arg(i), {}, -1, {}});
    }
    definition::nameTableSheets(tables);

    const double plain = baseline(s, tables, dir.filePath(QStringLiteral("plain.xlsx")));
    QElapsedTimer t;
    t.start();
    OraQuery q(&s);
    OraQuery aux(&s);
    definition::TableDocumentHooks hooks;
    qint64 reading = 0;
    hooks.open = [&reading](OraQuery *query, const dict::DictStatement &statement) {
        QElapsedTimer r;
        r.start();
        openWithFallback(query, statement);
        reading += r.nsecsElapsed();
    };
    hooks.step = [] { return true; };
    const definition::DocumentResult result = definition::writeTableDocument(
        &q, &aux, tables, {true, true, true}, dir.filePath(QStringLiteral("doc.xlsx")), hooks,
        QDateTime::currentDateTime());
    const double document = double(t.nsecsElapsed()) / 1e6;
    if (result.outcome != definition::DocumentOutcome::Saved) {
        std::fprintf(stderr, "document failed: %s\n", qPrintable(result.error));
        return 1;
    }
    std::printf("definition document, %d tables x %d columns: %.0f ms (dictionary reads %.0f ms), "
                "baseline %.0f ms, ratio %.2f (target <= 2)\n",
                count, kColumns, document, double(reading) / 1e6, plain, document / plain);
    return 0;
}
