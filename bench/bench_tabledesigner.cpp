// The table designer's two costs that grow with the table: building the DDL of a
// 1,000-column table with 100 constraints against building it for 10 columns and 1
// constraint, and loading a 1,000-column table in edit mode against a 10-column one.
// Prints both ratios (the promise: at most 150 each).
// Usage: bench_tabledesigner   (figures from a Release build)
#include "designers/table/TableDdl.h"
#include "designers/table/TableLoad.h"
#include "dictionary/TableDesignerStatements.h"
#include "engine/security/PasswordHash.h"
#include "objcmd/DictReader.h"
#include "oradb/OraDbError.h"
#include "oradb/OraQuery.h"
#include "oradb/OraSession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace TableDesign;

namespace {

const QString kSid = QStringLiteral("TBLBENCH");

// A created table of columns columns and constraints unique keys of three columns
// each, as the designer holds it in edit mode after the user changed every column.
TableDefinition definition(int columns, int constraints)
{
    TableDefinition d;
    d.mode = ModeEdit;
    d.schema = QStringLiteral("S");
    d.tableName = QStringLiteral("T");
    d.columns.clear();
    for (int i = 0; i < columns; ++i) {
        ColumnRow r;
        r.colNo = QString::number(i + 1);
        r.colId = r.colNo;
        r.colName = QStringLiteral("COLUMN_%1").arg(i);
        r.schema = r.schemaDef = kNone;
        r.dataType = r.dataTypeDef = QStringLiteral("VARCHAR2");
        r.dataSize = QStringLiteral("20");
        r.dataSizeDef = QStringLiteral("10");
        r.reference = r.referenceDef = kFalse;
        r.nullable = r.nullDef = QStringLiteral("Y");
        r.comments = QStringLiteral("comment %1").arg(i);
        d.columns << r;
    }
    d.columns << ColumnRow{};
    d.constraints.clear();
    for (int i = 0; i < constraints; ++i) {
        ConstraintRow c;
        c.name = QStringLiteral("UK_%1").arg(i);
        c.type = QStringLiteral("0");
        c.hasList = true;
        c.listName = c.name;
        for (int k = 0; k < 3; ++k)
            c.columns << ConstColumn{QStringLiteral("COLUMN_%1").arg((i * 3 + k) % columns), QString()};
        d.constraints << c;
    }
    d.constraints << ConstraintRow{};
    return d;
}

// Nanoseconds per run of f, the best of rounds rounds of runs runs.
template <typename F>
double perRun(int rounds, int runs, F f)
{
    double best = 1e300;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < runs; ++i)
            f();
        best = std::min(best, double(timer.nsecsElapsed()) / runs);
    }
    return best;
}

DictRead readerOn(OraQuery *query)
{
    return [query](const dict::DictStatement &statement) -> std::optional<objcmd::DictRows> {
        try {
            return objcmd::readDictionary(query, statement);
        } catch (const OraDbException &) {
            return std::nullopt;
        }
    };
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    engine::PasswordHash::setIterations(1000);
    QTemporaryDir home;
    qputenv("QUARNEL_HOME", QFile::encodeName(home.path()));
    OraSession::setDefaultDataFolder(home.path());

    // ---- the DDL ----
    qsizetype sink = 0;
    for (const int mode : {ModeCreate, ModeEdit}) {
        TableDefinition small = definition(10, 1);
        TableDefinition large = definition(1000, 100);
        small.mode = large.mode = mode;
        const double smallNs = perRun(5, 2000, [&] { sink += makeSql(small).sql.size(); });
        const double largeNs = perRun(5, 20, [&] { sink += makeSql(large).sql.size(); });
        std::printf("DDL %s: 10 columns %.1f us, 1000 columns %.1f us, ratio %.1f (promise <= 150)\n",
                    mode == ModeCreate ? "create" : "edit", smallNs / 1000, largeNs / 1000,
                    largeNs / smallNs);
    }

    // ---- the load ----
    OraSession system;
    system.setUsername(QStringLiteral("system"));
    system.setPassword(QStringLiteral("manager"));
    system.setServer(QStringLiteral("embedded:1521:") + kSid);
    system.open();
    system.executeDirect(QStringLiteral("CREATE USER S IDENTIFIED BY s"));
    for (const int columns : {10, 100, 1000}) {
        QStringList list;
        for (int i = 0; i < columns; ++i)
            list << QStringLiteral("COLUMN_%1 VARCHAR2(%2)").arg(i).arg(10 + i % 50);
        list << QStringLiteral("CONSTRAINT PK_T%1 PRIMARY KEY (COLUMN_0)").arg(columns);
        system.executeDirect(QStringLiteral("CREATE TABLE S.T%1 (").arg(columns) +
                             list.join(QStringLiteral(", ")) + QStringLiteral(")"));
        for (int i = 0; i < columns; ++i)
            system.executeDirect(
                QStringLiteral("COMMENT ON COLUMN S.T%1.COLUMN_%2 IS 'c%2'").arg(columns).arg(i));
    }
    OraQuery query(&system);
    const DictRead read = readerOn(&query);
    const auto loadOnce = [&](int columns) {
        TableDefinition d;
        LoadContext context;
        context.mode = ModeEdit;
        context.schema = QStringLiteral("S");
        context.table = QStringLiteral("T%1").arg(columns);
        context.treeSchemas = {QStringLiteral("S")};
        if (!loadTable(d, context, {read, read}) || d.columnCount() != columns) {
            std::fprintf(stderr, "the load of T%d failed\n", columns);
            std::exit(1);
        }
        sink += d.columnCount();
    };
    const double smallNs = perRun(3, 20, [&] { loadOnce(10); });
    const double largeNs = perRun(3, 2, [&] { loadOnce(1000); });
    std::printf("load in edit mode: 10 columns %.2f ms, 1000 columns %.2f ms, ratio %.1f (promise <= 150)\n",
                smallNs / 1e6, largeNs / 1e6, largeNs / smallNs);
    // The column statement alone, the part of the load that grows with the table.
    const auto columnRead = [&](int columns) {
        sink += read(dict::tableColumnDefinitions(QStringLiteral("S"), QStringLiteral("T%1").arg(columns)))
                    ->size();
    };
    const double smallRead = perRun(3, 20, [&] { columnRead(10); });
    const double largeRead = perRun(3, 2, [&] { columnRead(1000); });
    std::printf("  of which the column statement: 10 columns %.2f ms, 1000 columns %.2f ms\n",
                smallRead / 1e6, largeRead / 1e6);
    // Ten times the columns should cost about ten times the time (the dictionary views look
    // a column up by its table and name through an index).
    const double middleRead = perRun(3, 5, [&] { columnRead(100); });
    std::printf("column statement growth: 100 columns %.2f ms, 1000 columns %.2f ms, ratio %.1f "
                "(linear: 10, at most about 12)\n",
                middleRead / 1e6, largeRead / 1e6, largeRead / middleRead);
    return sink > 0 ? 0 : 1;
}
