// What the query builder's rebuild costs after a cell edit: one table with ten WHERE
// rows, each needing its data-type look-up on the worksheet's dictionary query,
// against ten plain round trips of one such look-up on the same query. Prints the
// ratio and the absolute time per rebuild.
#include "dictionary/DictStatements.h"
#include "oradb/OraQuery.h"
#include "oradb/OraSession.h"
#include "querybuilder/QueryModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

std::unique_ptr<OraSession> connect(const QString &user, const QString &password)
{
    auto s = std::make_unique<OraSession>();
    s->setUsername(user);
    s->setPassword(password);
    s->setServer(QStringLiteral("embedded:1521:BENCHQB"));
    s->open();
    return s;
}

// One look-up as the dictionary query makes it.
void roundTrip(OraQuery &query, const dict::DictStatement &statement)
{
    query.close();
    query.setSql(statement.dba);
    query.open();
    (void)query.recordCount();
    query.close();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    OraSession::setDefaultDataFolder(home.path());
    const int rounds = argc > 1 ? QByteArray(argv[1]).toInt() : 50;

    {
        auto system = connect(QStringLiteral("system"), QStringLiteral("manager"));
        system->executeDirect(QStringLiteral("CREATE USER sales IDENTIFIED BY sales"));
        system->executeDirect(QStringLiteral("GRANT CONNECT, RESOURCE, SELECT ANY DICTIONARY TO sales"));
    }
    auto session = connect(QStringLiteral("sales"), QStringLiteral("sales"));
    QString columns;
    for (int i = 1; i <= 10; ++i)
        columns += QStringLiteral("%1C%2 %3")
                       .arg(i > 1 ? QStringLiteral(", ") : QString())
                       .arg(i)
                       .arg(i % 2 ? QStringLiteral("NUMBER") : QStringLiteral("VARCHAR2(20)"));
    session->executeDirect(QStringLiteral("CREATE TABLE ITEMS (%1)").arg(columns));

    OraQuery dictQuery(session.get());
    qb::DictQueryAccess worksheet(&dictQuery, QStringLiteral("SALES"));
    qb::QueryModel model;
    model.setWorksheetProvider([&worksheet]() -> qb::WorksheetAccess * { return &worksheet; });

    // The grids as the user fills them: the table, then ten conditions.
    qb::Query query;
    query.from = {qb::FromRow{QStringLiteral("SALES"), QStringLiteral("ITEMS"), QStringLiteral("A")}};
    for (int i = 1; i <= 10; ++i) {
        qb::WhereRow row;
        row.connector = i == 1 ? Conditions::kWhere : Conditions::kAnd;
        row.qualifier = QStringLiteral("A");
        row.schema = QStringLiteral("SALES");
        row.table = QStringLiteral("ITEMS");
        row.field = QStringLiteral("C%1").arg(i);
        row.op = QString::number(i % 7);
        row.value = QString::number(i);
        query.where.append(row);
    }
    model.setQuery(query);

    const dict::DictStatement one =
        dict::columnDataType(QStringLiteral("SALES"), QStringLiteral("ITEMS"), QStringLiteral("C1"));
    // Warm both paths once: the first statements prepare the engine's caches.
    model.focusWhere({0});
    model.rebuild();
    roundTrip(dictQuery, one);

    // Alternating the two spreads the machine's other load over both. Each rebuild
    // follows an edit of the focused row's value, as in the window.
    qint64 buildNs = 0;
    qint64 baselineNs = 0;
    QElapsedTimer t;
    for (int r = 0; r < rounds; ++r) {
        t.start();
        model.editWhere({0}, qb::WhereColumn::Value, QString::number(r));
        buildNs += t.nsecsElapsed();
        t.start();
        for (int i = 0; i < 10; ++i)
            roundTrip(dictQuery, one);
        baselineNs += t.nsecsElapsed();
    }

    std::printf("per rebuild after an edit (ten WHERE look-ups): %.2f ms; ten dictionary look-ups: %.2f ms\n",
                buildNs / 1e6 / rounds, baselineNs / 1e6 / rounds);
    std::printf("ratio rebuild / (look-up x 10): %.2f\n", double(buildNs) / double(baselineNs));
    return 0;
}
