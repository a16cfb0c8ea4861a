// What one expansion of the query-file tree costs: listing a folder of 500 query
// files and 50 sub-folders (each folder asked whether it holds anything, for its
// expand button) against a plain listing of the same folder; and reading back one
// query file of 200 rows against reading its bytes. Prints the ratios and the
// absolute times.
#include "platform/TextFile.h"
#include "querybuilder/QueryFileStore.h"
#include "querybuilder/QueryFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? QByteArray(argv[1]).toInt() : 50;
    QTemporaryDir dir;
    const qb::QueryFileStore store(dir.path());

    qb::Query query;
    for (int i = 0; i < 200; ++i) {
        query.from.append({QStringLiteral("SALES"), QStringLiteral("T%1").arg(i), QString()});
        qb::WhereRow row;
        row.connector = i == 0 ? Conditions::kWhere : Conditions::kAnd;
        row.field = QStringLiteral("C%1").arg(i);
        row.op = QStringLiteral("0");
        row.value = QString::number(i);
        query.where.append(row);
    }
    for (int i = 0; i < 500; ++i)
        qb::saveQueryFile(store.root() + QStringLiteral("q%1.xml").arg(i), query);
    for (int i = 0; i < 50; ++i) {
        QDir().mkpath(store.root() + QStringLiteral("f%1").arg(i));
        if (i % 2)
            qb::saveQueryFile(store.root() + QStringLiteral("f%1/x.xml").arg(i), query);
    }
    const QString one = store.root() + QStringLiteral("q0.xml");

    qint64 listNs = 0, plainNs = 0, loadNs = 0, bytesNs = 0;
    qsizetype sink = 0;
    QElapsedTimer t;
    for (int r = 0; r < rounds; ++r) {
        t.start();
        sink += store.list(store.root()).size();
        listNs += t.nsecsElapsed();
        t.start();
        sink += QDir(store.root()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot).size();
        plainNs += t.nsecsElapsed();
        t.start();
        sink += qb::parseQueryFile(TextFile::readCp932(one).value_or(QString())).query.from.size();
        loadNs += t.nsecsElapsed();
        t.start();
        QFile file(one);
        if (file.open(QIODevice::ReadOnly))
            sink += file.readAll().size();
        bytesNs += t.nsecsElapsed();
    }
    std::printf("folder of 550 entries: listing %.2f ms, plain listing %.2f ms, ratio %.2f\n",
                listNs / 1e6 / rounds, plainNs / 1e6 / rounds, double(listNs) / double(plainNs));
    std::printf("query file of 400 rows: reading back %.2f ms, its bytes %.3f ms, ratio %.2f\n",
                loadNs / 1e6 / rounds, bytesNs / 1e6 / rounds, double(loadNs) / double(bytesNs));
    return sink > 0 ? 0 : 1;
}
