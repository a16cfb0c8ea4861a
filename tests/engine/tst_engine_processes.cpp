// Two processes on one database file, as a user has them with the program open and the
// command-line client loading a script beside it: what one commits the other sees, a writer of
// one waits for the other's transaction as sessions of one process do, schema changes of one
// reach what the other has cached, killing either never loses a committed row, and no
// sequence value is handed out twice.

#include "EngineTestSupport.h"
#include "FileTestSupport.h"
#include "OnDatabaseFile.h"
#include "TestHome.h"

#include "engine/functions/Functions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>
#include <QtTest>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <future>

using namespace enginetest;

namespace {

std::shared_ptr<engine::Session> connectSystem(const QString &sid)
{
    return engine::connect(connectParams(sid, QStringLiteral("system"), QStringLiteral("m")));
}

// The client on a script, as SYSTEM/m.
CliResult cli(const QString &sid, const QString &script)
{
    return runCli({QStringLiteral("system/m@") + sid}, script.toUtf8());
}

// Descriptors of this process on the database or its companion files that point at a file
// already removed: the sign that another process took the file for unused.
QStringList removedUnderUs(const QString &path)
{
    QStringList removed;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        if (target.startsWith(path) && target.endsWith(QLatin1String(" (deleted)")))
            removed << target;
    }
    return removed;
}

// The values of a child's "V ..." lines, and those a refused statement gave before it was
// refused ("E 27072 ...").
QList<qint64> drawnValues(const QStringList &lines)
{
    QList<qint64> values;
    for (const QString &line : lines) {
        const qsizetype from = line.startsWith(QLatin1String("V "))         ? 2
                               : line.startsWith(QLatin1String("E 27072 ")) ? 8
                                                                            : -1;
        if (from >= 0)
            for (const QString &v : line.mid(from).split(u' ', Qt::SkipEmptyParts))
                values.append(v.toLongLong());
    }
    return values;
}

// Values this process draws in statements of `perStatement`: queries, or PL/SQL blocks taking
// them one by one (x := s.NEXTVAL).
QList<qint64> drawHere(engine::Session &s, const QString &sequence, int statements, int perStatement,
                       bool inBlock = false)
{
    QList<qint64> values;
    if (inBlock) {
        auto st =
            s.prepare(QStringLiteral("DECLARE v VARCHAR2(32767); x NUMBER; BEGIN FOR i IN 1..%2 LOOP x := "
                                     "%1.NEXTVAL; v := v || ' ' || x; END LOOP; :R := v; END;")
                          .arg(sequence)
                          .arg(perStatement));
        for (int n = 0; n < statements; ++n) {
            st->bind(0, QVariant());
            st->execute();
            for (const QString &v : st->boundValue(0).toString().split(u' ', Qt::SkipEmptyParts))
                values.append(v.toLongLong());
        }
        return values;
    }
    const QString query =
        QStringLiteral("SELECT %1.NEXTVAL FROM dual CONNECT BY LEVEL <= %2").arg(sequence).arg(perStatement);
    for (int n = 0; n < statements; ++n)
        for (const QString &v : rows(s, query))
            values.append(v.toLongLong());
    return values;
}

// The values that occur more than once.
QList<qint64> duplicates(const QList<qint64> &values)
{
    QSet<qint64> seen;
    QList<qint64> twice;
    for (qint64 v : values)
        if (seen.contains(v))
            twice.append(v);
        else
            seen.insert(v);
    return twice;
}

QString listed(const QList<qint64> &values)
{
    QStringList texts;
    for (qsizetype i = 0; i < values.size() && i < 20; ++i)
        texts << QString::number(values.at(i));
    return texts.join(u' ');
}

// A checkpoint from outside, as SQLite's own shell makes one: TRUNCATE brings the whole log into
// the file and empties it, PASSIVE copies what it can and leaves the log as it is.
bool checkpointOutside(const QString &path, int mode)
{
    sqlite3 *db = nullptr;
    bool done = false;
    // (a connection knows the file is in WAL mode once it has read it)
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
            SQLITE_OK &&
        sqlite3_exec(db, "SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK) {
        int logged = -1, copied = -1;
        done = sqlite3_wal_checkpoint_v2(db, "main", mode, &logged, &copied) == SQLITE_OK &&
               (mode == SQLITE_CHECKPOINT_TRUNCATE || logged == copied);
    }
    sqlite3_close(db);
    return done;
}

int sidCounter = 0;
QString newSid()
{
    return QStringLiteral("PR%1").arg(++sidCounter);
}

} // namespace

class TestEngineProcesses : public QObject
{
    Q_OBJECT

private slots:
    // The trial that lost a committed row: two worksheets of the program on a database while
    // the client runs statements on it.
    void committedRowsReachTheOtherProcess()
    {
        const QString sid = newSid();
        const QString path = databaseFile(sid);
        CliResult r =
            cli(sid, QStringLiteral("create table r_t (a number);\ninsert into r_t values (1);\ncommit;\n"));
        QCOMPARE(r.exitCode, 0);

        auto first = connectSystem(sid);
        QCOMPARE(scalar(*first, QStringLiteral("SELECT COUNT(*) FROM r_t")), QStringLiteral("1"));
        QCOMPARE(cli(sid, QStringLiteral("select count(*) from r_t;\n")).exitCode, 0);

        // Setting up a second session of this process must not let the client take the file
        // for unused.
        auto second = connectSystem(sid);
        r = cli(sid, QStringLiteral("select count(*) from r_t;\n"));
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(removedUnderUs(path).isEmpty(), qPrintable(removedUnderUs(path).join(u'\n')));
        QVERIFY(QFileInfo::exists(path + QStringLiteral("-wal")));

        run(*first, {QStringLiteral("CREATE TABLE r_gui (b NUMBER)"),
                     QStringLiteral("INSERT INTO r_gui VALUES (2)"), QStringLiteral("COMMIT")});
        r = cli(sid, QStringLiteral("select b from r_gui;\n"));
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.contains(QLatin1Char('2')), qPrintable(r.out));

        r = cli(sid,
                QStringLiteral("create table r_cli (c number);\ninsert into r_cli values (3);\ncommit;\n"));
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(scalar(*first, QStringLiteral("SELECT c FROM r_cli")), QStringLiteral("3"));
        QCOMPARE(scalar(*second, QStringLiteral("SELECT c FROM r_cli")), QStringLiteral("3"));
        QVERIFY(removedUnderUs(path).isEmpty());

        first->close();
        second->close();
        first.reset();
        second.reset();
        QCOMPARE(integrityCheck(path), QStringLiteral("ok"));
        auto after = connectSystem(sid);
        QCOMPARE(rows(*after,
                      QStringLiteral("SELECT (SELECT COUNT(*) FROM r_t) || '/' || (SELECT b FROM r_gui) || "
                                     "'/' || (SELECT c FROM r_cli) FROM dual")),
                 QStringList{QStringLiteral("1/2/3")});
    }

    // What a session of this process prepared before another process changed the schema is
    // prepared again, as after a change made in this process.
    void schemaChangesOfTheOtherProcessReachCachedStatements_data()
    {
        QTest::addColumn<QStringList>("setup");   // as SYSTEM in this process
        QTest::addColumn<QString>("user");        // the session that caches the query
        QTest::addColumn<QString>("query");       // run before and after
        QTest::addColumn<QString>("before");      // its result before
        QTest::addColumn<QString>("otherScript"); // the client's script
        QTest::addColumn<QString>("after");       // its result after, or "ORA-nnnnn"

        QTest::newRow("table made again with other columns")
            << QStringList{QStringLiteral("CREATE TABLE p_t (a NUMBER)"),
                           QStringLiteral("INSERT INTO p_t VALUES (1)"), QStringLiteral("COMMIT")}
            << "system"
            << "SELECT * FROM p_t"
            << "1"
            << "drop table p_t;\ncreate table p_t (x varchar2(5), y number);\ninsert into p_t values ('p', "
               "2);\n"
               "commit;\n"
            << "p|2";
        QTest::newRow("column added")
            << QStringList{QStringLiteral("CREATE TABLE p_c (a NUMBER)"),
                           QStringLiteral("INSERT INTO p_c VALUES (4)"), QStringLiteral("COMMIT")}
            << "system"
            << "SELECT * FROM p_c"
            << "4"
            << "alter table p_c add (b varchar2(3) default 'new');\n"
            << "4|new";
        QTest::newRow("privilege revoked") << QStringList{QStringLiteral("CREATE USER u_rev IDENTIFIED BY m"),
                                                          QStringLiteral("GRANT CREATE SESSION TO u_rev"),
                                                          QStringLiteral("CREATE TABLE p_g (a NUMBER)"),
                                                          QStringLiteral("INSERT INTO p_g VALUES (7)"),
                                                          QStringLiteral("COMMIT"),
                                                          QStringLiteral("GRANT SELECT ON p_g TO u_rev")}
                                           << "u_rev"
                                           << "SELECT a FROM system.p_g"
                                           << "7"
                                           << "revoke select on p_g from u_rev;\n"
                                           << "ORA-00942";
    }
    void schemaChangesOfTheOtherProcessReachCachedStatements()
    {
        QFETCH(QStringList, setup);
        QFETCH(QString, user);
        QFETCH(QString, query);
        QFETCH(QString, before);
        QFETCH(QString, otherScript);
        QFETCH(QString, after);
        const QString sid = newSid();
        auto system = connectSystem(sid);
        run(*system, setup);
        auto session = engine::connect(connectParams(sid, user, QStringLiteral("m")));
        QCOMPARE(scalar(*session, query), before);
        QCOMPARE(scalar(*session, query), before); // now from the session's cache
        // and one prepared before the change that runs after it
        const std::unique_ptr<engine::Statement> held = session->prepare(query);

        const CliResult r = cli(sid, otherScript);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));

        const std::function<QString()> ways[] = {[&] { return scalar(*session, query); },
                                                 [&] {
                                                     held->execute();
                                                     QStringList cells;
                                                     if (held->next())
                                                         for (int i = 0; i < held->columns().size(); ++i)
                                                             cells << held->displayText(i);
                                                     held->close();
                                                     return cells.join(u'|');
                                                 }};
        for (const auto &way : ways) {
            QString message;
            QString result;
            const int code = errorCode([&] { result = way(); }, &message);
            if (after.startsWith(QLatin1String("ORA-")))
                QVERIFY2(code == after.mid(4).toInt(), qPrintable(message));
            else
                QCOMPARE(result, after);
        }
    }

    // A writer of this process waits while the other process holds uncommitted changes, and
    // goes on once they are committed; without a commit it answers ORA-00054; NOWAIT answers at
    // once. LOCK TABLE waits as a write does.
    void writerWaitsForTheOtherProcess_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QByteArray>("otherEnds"); // what the other process does after a while
        QTest::addColumn<int>("code");             // this process's statement's answer
        QTest::addColumn<QString>("count");        // rows of w_t at the end

        QTest::newRow("other commits") << "INSERT INTO w_t VALUES (2)" << QByteArray("commit") << 0 << "2";
        QTest::newRow("other never ends") << "INSERT INTO w_t VALUES (2)" << QByteArray() << 54 << "1";
        QTest::newRow("NOWAIT") << "SELECT * FROM w_t FOR UPDATE NOWAIT" << QByteArray() << 54 << "1";
        QTest::newRow("WAIT 1") << "SELECT * FROM w_t FOR UPDATE WAIT 1" << QByteArray() << 54 << "1";
        QTest::newRow("LOCK TABLE NOWAIT")
            << "LOCK TABLE w_t IN ROW SHARE MODE NOWAIT" << QByteArray() << 54 << "1";
        QTest::newRow("LOCK TABLE after the commit")
            << "LOCK TABLE w_t IN EXCLUSIVE MODE" << QByteArray("commit") << 0 << "1";
    }
    void writerWaitsForTheOtherProcess()
    {
        QFETCH(QString, statement);
        QFETCH(QByteArray, otherEnds);
        QFETCH(int, code);
        QFETCH(QString, count);
        const QString sid = newSid();
        auto ours = connectSystem(sid);
        run(*ours, {QStringLiteral("CREATE TABLE w_t (a NUMBER)")});

        Child other(
            {QStringLiteral("hold"), testDataFolder(), sid, QStringLiteral("INSERT INTO w_t VALUES (1)")});
        QVERIFY(other.started());
        QVERIFY2(other.waitForLine([](const QString &l) { return l == QLatin1String("HELD"); }),
                 qPrintable(other.lines().join(u'\n')));

        // Readers never wait, and see what was last committed.
        QCOMPARE(scalar(*ours, QStringLiteral("SELECT COUNT(*) FROM w_t")), QStringLiteral("0"));

        QString message;
        auto write = std::async(std::launch::async, [&] {
            return errorCode(
                [&] {
                    auto st = ours->prepare(statement);
                    st->execute();
                    st->close();
                },
                &message);
        });
        if (!otherEnds.isEmpty()) {
            // Still waiting while the other transaction is open.
            QVERIFY(write.wait_for(std::chrono::milliseconds(500)) == std::future_status::timeout);
            other.send(otherEnds);
        }
        QVERIFY(write.wait_for(std::chrono::minutes(2)) == std::future_status::ready);
        QVERIFY2(write.get() == code, qPrintable(message));
        if (otherEnds.isEmpty())
            other.send("commit");
        QVERIFY(other.waitForLine([](const QString &l) { return l == QLatin1String("DONE"); }));
        QVERIFY(other.finished());
        run(*ours, {QStringLiteral("COMMIT")});
        const QString expected = otherEnds.isEmpty() ? QStringLiteral("1") : count;
        QCOMPARE(scalar(*ours, QStringLiteral("SELECT COUNT(*) FROM w_t")), expected);
    }

    // The other direction: the client waits for this process's transaction, answers ORA-00054
    // when it stays open, and its reads see only what was committed.
    void clientWaitsForThisProcess()
    {
        const QString sid = newSid();
        auto ours = connectSystem(sid);
        run(*ours,
            {QStringLiteral("CREATE TABLE c_t (a NUMBER)"), QStringLiteral("INSERT INTO c_t VALUES (1)"),
             QStringLiteral("COMMIT"), QStringLiteral("INSERT INTO c_t VALUES (2)")});

        CliResult r = cli(sid, QStringLiteral("select count(*) from c_t;\n"));
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.contains(QLatin1Char('1')) && !r.out.contains(QLatin1Char('2')), qPrintable(r.out));

        r = cli(sid, QStringLiteral("insert into c_t values (3);\ncommit;\n"));
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QLatin1String("ORA-00054")), qPrintable(r.err));

        run(*ours, {QStringLiteral("COMMIT")});
        r = cli(sid, QStringLiteral("insert into c_t values (3);\ncommit;\n"));
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QCOMPARE(scalar(*ours, QStringLiteral("SELECT SUM(a) FROM c_t")), QStringLiteral("6"));
    }

    // Two processes commit batches of rows while this one reads; either is killed at a random
    // moment, many times over. Every batch a process said it committed is there whole, a batch
    // cut short by the kill is there whole or not at all, and the file stays sound.
    void killedProcessesLoseNoCommittedBatch()
    {
        const QString sid = newSid();
        const QString path = databaseFile(sid);
        auto reader = connectSystem(sid);
        run(*reader, {QStringLiteral("CREATE TABLE k_a (batch NUMBER, n NUMBER)"),
                      QStringLiteral("CREATE TABLE k_b (batch NUMBER, n NUMBER)")});

        struct Writer
        {
            QString table;
            std::unique_ptr<Child> child;
            QSet<qint64> committed; // said so after its commit
            QSet<qint64> uncertain; // under way when killed
            qint64 next = 1;
            qsizetype seen = 0; // lines already read
        };
        Writer writers[2];
        writers[0].table = QStringLiteral("K_A");
        writers[1].table = QStringLiteral("K_B");
        auto start = [&](Writer &w) {
            w.child = std::make_unique<Child>(QStringList{QStringLiteral("batches"), testDataFolder(), sid,
                                                          w.table, QString::number(w.next)});
            w.seen = 0;
            return w.child->started();
        };
        auto collect = [](Writer &w) {
            const QStringList &lines = w.child->lines();
            for (; w.seen < lines.size(); ++w.seen) {
                const QString &l = lines.at(w.seen);
                if (l.startsWith(QLatin1String("C "))) {
                    const qint64 batch = l.mid(2).toLongLong();
                    w.committed.insert(batch);
                    w.next = batch + 1;
                }
            }
        };
        QVERIFY(start(writers[0]));
        QVERIFY(start(writers[1]));

        auto *random = QRandomGenerator::global();
        constexpr int kRounds = 16;
        for (int round = 0; round < kRounds; ++round) {
            Writer &victim = writers[random->bounded(2)];
            // Let it commit a few batches first, a different number each round.
            const int wanted = 1 + random->bounded(4);
            int got = 0;
            QVERIFY2(victim.child->waitForLine([&](const QString &l) {
                return l.startsWith(QLatin1String("C ")) && ++got >= wanted;
            }),
                     qPrintable(victim.child->lines().join(u'\n')));
            victim.child->kill();
            collect(victim);
            // The batch after the last one it reported may have committed unreported.
            victim.uncertain.insert(victim.next);
            victim.next += 1;
            QVERIFY(start(victim));

            // This process's open session sees every batch reported so far, whole.
            for (Writer &w : writers) {
                collect(w);
                QSet<qint64> whole;
                for (const QString &row :
                     rows(*reader, QStringLiteral("SELECT batch FROM %1 GROUP BY batch HAVING COUNT(*) = 25")
                                       .arg(w.table)))
                    whole.insert(row.toLongLong());
                for (qint64 batch : std::as_const(w.committed))
                    QVERIFY2(whole.contains(batch),
                             qPrintable(w.table + QStringLiteral(" batch %1").arg(batch)));
            }
            QVERIFY(removedUnderUs(path).isEmpty());
        }
        for (Writer &w : writers) {
            w.child->kill();
            collect(w);
            w.uncertain.insert(w.next);
        }
        reader->close();
        reader.reset();

        QCOMPARE(integrityCheck(path), QStringLiteral("ok"));
        auto check = connectSystem(sid);
        for (Writer &w : writers) {
            QVERIFY(!w.committed.isEmpty());
            QSet<qint64> present;
            for (const QString &row :
                 rows(*check, QStringLiteral("SELECT batch, COUNT(*) FROM %1 GROUP BY batch").arg(w.table))) {
                const qint64 batch = row.section(u'|', 0, 0).toLongLong();
                QVERIFY2(row.section(u'|', 1, 1) == QLatin1String("25"), qPrintable(w.table + u' ' + row));
                QVERIFY2(w.committed.contains(batch) || w.uncertain.contains(batch),
                         qPrintable(w.table + u' ' + row));
                present.insert(batch);
            }
            for (qint64 batch : std::as_const(w.committed))
                QVERIFY2(present.contains(batch),
                         qPrintable(w.table + QStringLiteral(" lost batch %1").arg(batch)));
        }
    }

    // Logons to a sound database while other processes commit, one holds a long read (or reads
    // again and again) and the writers come and go (killed, or ending on their own): the log
    // beside the file is this file's own every time, however the look at it falls between their
    // commits, checkpoints, log restarts and exits, and no session is told its log was cut.
    void logonsWhileOthersCommitFindTheirOwnLog_data()
    {
        QTest::addColumn<int>("writers");
        QTest::addColumn<bool>("killed"); // the writers killed and started again along the way
        // No long read holds the log: a checkpoint from outside brings it into the file again and
        // again, the writers start it anew as often, a reading process looks at it between its
        // calls, and every session here commits, into the log and of temporary objects alone.
        QTest::addColumn<bool>("restarts");
        QTest::newRow("two writers") << 2 << false << false;
        QTest::newRow("three writers, killed and started again") << 3 << true << false;
        QTest::newRow("two writers, the log started anew again and again") << 2 << false << true;
        QTest::newRow("three writers, killed and started again, the log started anew") << 3 << true << true;
    }
    void logonsWhileOthersCommitFindTheirOwnLog()
    {
        QFETCH(int, writers);
        QFETCH(bool, killed);
        QFETCH(bool, restarts);
        const QString sid = newSid();
        // Dictionary views a session makes at their first use, each as a commit of temporary
        // objects alone (as is the sessions' view filled anew at each read): it writes nothing
        // into the log.
        QStringList views;
        {
            auto setup = connectSystem(sid);
            // (Wide rows where the log starts anew: each commit's frames take longer to write,
            // the log growing ahead of its index meanwhile.)
            run(*setup,
                {restarts ? QStringLiteral("CREATE TABLE l_w (batch NUMBER, n NUMBER, pad VARCHAR2(3000) "
                                           "DEFAULT RPAD('x', 3000, 'x'))")
                          : QStringLiteral("CREATE TABLE l_w (batch NUMBER, n NUMBER)")});
            if (restarts)
                views = rows(*setup, QStringLiteral("SELECT table_name FROM dictionary WHERE table_name LIKE "
                                                    "'USER\\_%' ESCAPE '\\' ORDER BY 1"))
                            .mid(0, 40);
        }
        std::vector<std::unique_ptr<Child>> lookers;
        std::vector<std::unique_ptr<Child>> children;
        qint64 first = 1;
        auto startWriter = [&]() {
            children.push_back(
                std::make_unique<Child>(QStringList{QStringLiteral("batches"), testDataFolder(), sid,
                                                    QStringLiteral("L_W"), QString::number(first)}));
            first += 1000000;
            return children.back()->started() && children.back()->waitForLine([](const QString &l) {
                return l.startsWith(QLatin1String("C "));
            });
        };
        for (int w = 0; w < writers; ++w)
            QVERIFY(startWriter());
        // A long read holding the log, or a process reading again and again.
        Child reader({restarts ? QStringLiteral("read") : QStringLiteral("hold"), testDataFolder(), sid,
                      QStringLiteral("SELECT COUNT(*) FROM l_w")});
        QVERIFY(reader.started());
        QVERIFY(reader.waitForLine([](const QString &l) {
            return l == QLatin1String("HELD") || l.startsWith(QLatin1String("R "));
        }));
        if (restarts) {
            lookers.push_back(
                std::make_unique<Child>(QStringList{QStringLiteral("checkpoint"), databaseFile(sid)}));
            QVERIFY2(
                lookers.back()->waitForLine([](const QString &l) { return l == QLatin1String("READY"); }),
                qPrintable(lookers.back()->lines().join(u'\n')));
        }

        // Where the log starts anew, fewer logons, each session committing many times.
        const int logons = restarts ? 20 : 200;
        for (int n = 0; n < logons; ++n) {
            if (killed && n % (restarts ? 7 : 10) == 5) {
                children.front()->kill();
                children.erase(children.begin());
                QVERIFY(startWriter());
            }
            try {
                auto s = connectSystem(sid);
                if (restarts) {
                    for (const QString &view : std::as_const(views))
                        scalar(*s, QStringLiteral("SELECT COUNT(*) FROM ") + view);
                    // Each read of the sessions' view fills its temporary table anew.
                    for (int v = 0; v < 100; ++v)
                        scalar(*s, QStringLiteral("SELECT COUNT(*) FROM v$session"));
                    run(*s, {QStringLiteral("INSERT INTO l_w (batch, n) VALUES (-%1, 0)").arg(n + 1),
                             QStringLiteral("COMMIT")});
                    QCOMPARE(
                        scalar(*s, QStringLiteral("SELECT COUNT(*) FROM l_w WHERE batch = -%1").arg(n + 1)),
                        QStringLiteral("1"));
                }
                s->close();
            } catch (const engine::OraException &e) {
                QFAIL(qPrintable(QStringLiteral("logon %1: ").arg(n) + e.error().message));
            }
        }
        if (restarts) {
            // The others at work all along: none was told its file or log was lost or damaged
            // (a writer may only have waited too long for another).
            auto failed = [](Child &c) {
                c.waitForLine([](const QString &) { return false; }, 0);
                QStringList errors = c.lines().filter(QStringLiteral("E "));
                errors.removeIf([](const QString &l) { return l.contains(QLatin1String("ORA-00054")); });
                return errors.join(u'\n');
            };
            Child &checkpoints = *lookers.back();
            checkpoints.waitForLine([](const QString &) { return false; }, 0);
            qInfo("%d checkpoints of the whole log",
                  100 * int(checkpoints.lines().count(QStringLiteral("K"))));
            QCOMPARE(failed(reader), QString());
            for (auto &c : children)
                QCOMPARE(failed(*c), QString());
        } else {
            reader.send("commit");
            QVERIFY(reader.waitForLine([](const QString &l) { return l == QLatin1String("DONE"); }));
        }
        lookers.clear();
        for (auto &c : children)
            c->kill();
        reader.kill();
        QCOMPARE(integrityCheck(databaseFile(sid)), QStringLiteral("ok"));
    }

    // This process's sessions and another process draw from one sequence at the same time:
    // no value comes twice, and LAST_NUMBER is past every value handed out.
    void sequenceValuesAreNeverHandedOutTwice_data()
    {
        QTest::addColumn<QString>("options");
        QTest::addColumn<int>("childStatements");
        QTest::addColumn<int>("ourStatements"); // of each of this process's two sessions
        QTest::addColumn<int>("perStatement");
        QTest::addColumn<bool>("inBlock"); // this process's sessions draw in PL/SQL, not in queries

        // 34 + 33 + 33 statements of 1,000 values
        QTest::newRow("cache 20, 100,000 values") << "CACHE 20" << 34 << 33 << 1000 << false;
        QTest::newRow("nocache") << "NOCACHE" << 20 << 20 << 200 << false;
        QTest::newRow("order") << "ORDER CACHE 10" << 20 << 20 << 200 << false;
        QTest::newRow("descending by 3") << "INCREMENT BY -3 CACHE 7" << 20 << 20 << 300 << false;
        QTest::newRow("cache 20, PL/SQL") << "CACHE 20" << 34 << 33 << 1000 << true;
        QTest::newRow("nocache, PL/SQL") << "NOCACHE" << 20 << 20 << 200 << true;
        QTest::newRow("descending by 3, PL/SQL") << "INCREMENT BY -3 CACHE 7" << 20 << 20 << 300 << true;
    }
    void sequenceValuesAreNeverHandedOutTwice()
    {
        QFETCH(QString, options);
        QFETCH(int, childStatements);
        QFETCH(int, ourStatements);
        QFETCH(int, perStatement);
        QFETCH(bool, inBlock);
        const QString sid = newSid();
        auto first = connectSystem(sid);
        auto second = connectSystem(sid);
        run(*first, {QStringLiteral("CREATE SEQUENCE sq_all ") + options});
        const bool ascending = !options.contains(u'-');

        Child other({QStringLiteral("draw"), testDataFolder(), sid, QStringLiteral("SQ_ALL"),
                     QString::number(childStatements), QString::number(perStatement)});
        QVERIFY(other.started());
        auto drawFirst = std::async(std::launch::async, [&] {
            return drawHere(*first, QStringLiteral("SQ_ALL"), ourStatements, perStatement, inBlock);
        });
        QList<qint64> values =
            drawHere(*second, QStringLiteral("SQ_ALL"), ourStatements, perStatement, inBlock);
        values += drawFirst.get();
        QVERIFY2(other.waitForLine([](const QString &l) { return l == QLatin1String("END"); }),
                 qPrintable(other.lines().mid(0, 5).join(u'\n')));
        const QList<qint64> theirs = drawnValues(other.lines());
        QCOMPARE(theirs.size(), qsizetype(childStatements) * perStatement);
        values += theirs;
        QCOMPARE(values.size(), qsizetype(childStatements + 2 * ourStatements) * perStatement);
        const QList<qint64> twice = duplicates(values);
        QVERIFY2(twice.isEmpty(), qPrintable(QStringLiteral("handed out twice: ") + listed(twice)));
        for (qint64 v : std::as_const(values))
            QVERIFY2(ascending ? v >= 1 : (v <= -1 && (-1 - v) % 3 == 0), qPrintable(QString::number(v)));

        // The child has gone; this process's sessions write the mark at their next statement.
        run(*first, {QStringLiteral("COMMIT")});
        const qint64 lastNumber =
            scalar(*first,
                   QStringLiteral("SELECT LAST_NUMBER FROM USER_SEQUENCES WHERE SEQUENCE_NAME = 'SQ_ALL'"))
                .toLongLong();
        const qint64 furthest = ascending ? *std::max_element(values.begin(), values.end())
                                          : *std::min_element(values.begin(), values.end());
        QVERIFY2(ascending ? lastNumber > furthest : lastNumber < furthest,
                 qPrintable(QStringLiteral("%1 / %2").arg(lastNumber).arg(furthest)));
    }

    // The ranges two processes hold, step by step: a reservation does not wait for the other
    // process's open transaction, the values a killed process held are lost, and a process
    // that ends gives back what it did not hand out when no one reserved after it.
    void sequenceRangesBetweenProcesses()
    {
        const QString sid = newSid();
        auto ours = connectSystem(sid);
        run(*ours, {QStringLiteral("CREATE SEQUENCE sq_r CACHE 1000"),
                    QStringLiteral("CREATE TABLE sq_t (n NUMBER)")});
        // Made beside the database file, readable by its owner alone as the database file.
        const QFileInfo reservations(databaseFile(sid) + QStringLiteral("-seq"));
        QVERIFY(reservations.exists());
        QCOMPARE(reservations.permissions(), QFileInfo(databaseFile(sid)).permissions());

        Child holder({QStringLiteral("hold"), testDataFolder(), sid,
                      QStringLiteral("INSERT INTO sq_t VALUES (sq_r.NEXTVAL)")});
        QVERIFY(holder.started());
        QVERIFY2(holder.waitForLine([](const QString &l) { return l == QLatin1String("HELD"); }),
                 qPrintable(holder.lines().join(u'\n')));
        // The holder took 1 and keeps 2 .. 1000 with its transaction open.
        QCOMPARE(scalar(*ours, QStringLiteral("SELECT sq_r.NEXTVAL FROM dual")), QStringLiteral("1001"));
        CliResult r = cli(sid, QStringLiteral("select sq_r.nextval from dual;\n"));
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains(QLatin1String("\n2001")), qPrintable(r.out));

        holder.kill();
        QCOMPARE(scalar(*ours, QStringLiteral("SELECT sq_r.NEXTVAL FROM dual")), QStringLiteral("1002"));
        // The client gave back 2002 .. 3000 when it ended.
        r = cli(sid, QStringLiteral("select sq_r.nextval from dual;\n"));
        QVERIFY2(r.out.contains(QLatin1String("\n2002")), qPrintable(r.out));
        QCOMPARE(scalar(*ours, QStringLiteral("SELECT COUNT(*) FROM sq_t")), QStringLiteral("0"));
        run(*ours, {QStringLiteral("INSERT INTO sq_t VALUES (sq_r.NEXTVAL)"), QStringLiteral("COMMIT")});
        QCOMPARE(scalar(*ours, QStringLiteral("SELECT n FROM sq_t")), QStringLiteral("1003"));
        QCOMPARE(scalar(*ours, QStringLiteral(
                                   "SELECT LAST_NUMBER FROM USER_SEQUENCES WHERE SEQUENCE_NAME = 'SQ_R'")),
                 QStringLiteral("2003"));
        QCOMPARE(scalar(*ours, QStringLiteral("SELECT sq_r.CURRVAL FROM dual")), QStringLiteral("1003"));
    }

    // Two other processes draw for ever while this one draws too; either is killed at a random
    // moment, many times over. No value any of them reported comes twice.
    void killedProcessesNeverShareASequenceValue()
    {
        const QString sid = newSid();
        auto ours = connectSystem(sid);
        run(*ours, {QStringLiteral("CREATE SEQUENCE sq_k CACHE 20")});
        auto startChild = [&] {
            return std::make_unique<Child>(QStringList{QStringLiteral("draw"), testDataFolder(), sid,
                                                       QStringLiteral("SQ_K"), QStringLiteral("0"),
                                                       QStringLiteral("7")});
        };
        std::unique_ptr<Child> children[2] = {startChild(), startChild()};
        QVERIFY(children[0]->started());
        QVERIFY(children[1]->started());
        QList<qint64> values;
        auto *random = QRandomGenerator::global();
        for (int round = 0; round < 12; ++round) {
            std::unique_ptr<Child> &victim = children[random->bounded(2)];
            const int wanted = 1 + random->bounded(5);
            int got = 0;
            QVERIFY2(victim->waitForLine([&](const QString &l) {
                return l.startsWith(QLatin1String("V ")) && ++got >= wanted;
            }),
                     qPrintable(victim->lines().join(u'\n')));
            victim->kill();
            values += drawnValues(victim->lines());
            victim = startChild();
            QVERIFY(victim->started());
            values += drawHere(*ours, QStringLiteral("SQ_K"), 1 + random->bounded(3), 7);
        }
        for (std::unique_ptr<Child> &c : children) {
            c->kill();
            values += drawnValues(c->lines());
        }
        QVERIFY(values.size() > 100);
        const QList<qint64> twice = duplicates(values);
        QVERIFY2(twice.isEmpty(), qPrintable(QStringLiteral("handed out twice: ") + listed(twice)));
    }

    // The reservation file lost, damaged, cut short or replaced by an earlier copy while two
    // other processes and this one draw, and a third process starting to draw after it: no value
    // comes twice, and no process ends otherwise than killed at the end (a page cut off under a
    // process's mapping no longer ends it). A file that cannot be trusted any more is refused
    // (ORA-27072, nothing else: the log is not looked at for it) by whoever finds it so, and is
    // made anew only when no process draws any more. This process checks every value any of
    // them handed out, those of a statement refused halfway included.
    void sequenceFileLostWhileProcessesDraw_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("options");
        // ascending a range at a time; descending by 3; one value at a time through the file,
        // cycling (the catalog's mark does not bound a cycling sequence)
        for (const char *options :
             {"CACHE 20", "INCREMENT BY -3 CACHE 7", "NOCACHE CYCLE MAXVALUE 1000000000000"}) {
            for (const char *event :
                 {"none", "deleted", "header damaged", "record damaged", "cut short", "cut to 0 bytes",
                  "earlier copy written over it", "earlier copy moved over it", "blocked by a folder"})
                QTest::addRow("%s, %s", options, event) << event << options;
        }
    }
    void sequenceFileLostWhileProcessesDraw()
    {
        QFETCH(QString, event);
        QFETCH(QString, options);
        const QString sid = newSid();
        const QString seq = databaseFile(sid) + QStringLiteral("-seq");
        auto ours = connectSystem(sid);
        run(*ours, {QStringLiteral("CREATE SEQUENCE sq_l ") + options});
        QList<qint64> values;
        int refused = 0;
        // Statements of this process, each value taken as it comes: a statement refused
        // halfway has handed out those before.
        auto drawOurs = [&](int statements) {
            for (int n = 0; n < statements; ++n) {
                const int code = errorCode([&] {
                    auto st =
                        ours->prepare(QStringLiteral("SELECT sq_l.NEXTVAL FROM dual CONNECT BY LEVEL <= 7"));
                    st->execute();
                    while (st->next())
                        values.append(st->value(0).toLongLong());
                });
                QVERIFY2(code == 0 || code == 27072, qPrintable(QString::number(code)));
                refused += code != 0;
            }
        };
        drawOurs(3);
        // A process that draws, once its first statement has answered.
        auto startChild = [&] {
            auto child = std::make_unique<Child>(QStringList{QStringLiteral("draw"), testDataFolder(), sid,
                                                             QStringLiteral("SQ_L"), QStringLiteral("0"),
                                                             QStringLiteral("7")});
            if (child->started())
                child->waitForLine([](const QString &) { return true; });
            return child;
        };
        // Lines of a child beyond the first `seen`.
        auto moreLines = [](Child &child, int more) {
            const qsizetype seen = child.lines().size();
            return child.waitForLine(
                [&, seen](const QString &) { return child.lines().size() >= seen + more; });
        };
        std::unique_ptr<Child> first = startChild(), second = startChild();
        QVERIFY(first->started() && second->started());
        QVERIFY2(moreLines(*first, 5), qPrintable(first->lines().join(u'\n')));
        QVERIFY2(moreLines(*second, 5), qPrintable(second->lines().join(u'\n')));
        const QByteArray earlier = fileBytes(seq);
        QVERIFY(earlier.size() >= 256);
        drawOurs(3);
        QVERIFY(moreLines(*first, 10));
        QVERIFY(moreLines(*second, 10));

        const QByteArray name = QFile::encodeName(seq);
        if (event == QLatin1String("deleted")) {
            QVERIFY(QFile::remove(seq));
        } else if (event.endsWith(QLatin1String("damaged"))) {
            // Bytes of no meaning over the header's count and size, or over the sequence's record
            // (the lock between them is left: a process waiting on a lock of no meaning would wait
            // for ever, whatever it then did).
            const bool header = event.startsWith(QLatin1String("header"));
            QFile f(seq);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.seek(header ? 0 : 256));
            QVERIFY(f.write(QByteArray(64, '\xa5')) == 64);
        } else if (event.startsWith(QLatin1String("cut"))) {
            // short: the header whole, the record cut through
            QVERIFY(::truncate(name.constData(), event == QLatin1String("cut short") ? 300 : 0) == 0);
        } else if (event.endsWith(QLatin1String("written over it"))) {
            QVERIFY(writeOver(seq, earlier));
        } else if (event.endsWith(QLatin1String("moved over it"))) {
            const QString copy = seq + QStringLiteral(".copy");
            QFile f(copy);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(earlier) == earlier.size());
            f.close();
            QVERIFY(::rename(QFile::encodeName(copy).constData(), name.constData()) == 0);
        } else if (event.startsWith(QLatin1String("blocked"))) {
            QVERIFY(QFile::remove(seq));
            QVERIFY(QDir().mkdir(seq));
        }

        // After it: the processes that drew go on (before any other makes the file anew, so that
        // they meet it as the event left it), and one that starts now draws too.
        drawOurs(3);
        QVERIFY(moreLines(*first, 10));
        QVERIFY(moreLines(*second, 10));
        std::unique_ptr<Child> third = startChild();
        QVERIFY(third->started());
        drawOurs(5);
        for (Child *child : {first.get(), second.get(), third.get()})
            QVERIFY2(moreLines(*child, 20), qPrintable(child->lines().mid(0, 5).join(u'\n')));
        for (Child *child : {first.get(), second.get(), third.get()}) {
            child->kill();
            values += drawnValues(child->lines());
            for (const QString &line : child->lines())
                QVERIFY2(line.startsWith(QLatin1String("V ")) ||
                             (line.startsWith(QLatin1String("E 27072")) && event != QLatin1String("none")),
                         qPrintable(line));
        }
        const QList<qint64> twice = duplicates(values);
        QVERIFY2(twice.isEmpty(), qPrintable(QStringLiteral("handed out twice: ") + listed(twice)));
        if (event == QLatin1String("none"))
            QCOMPARE(refused, 0);
        qInfo("%lld values, %d of this process's statements refused", qlonglong(values.size()), refused);
    }

    // A reservation file lost while a process draws is not made anew by another process while
    // that one still draws (it would go on from the catalog's mark, behind the range the first
    // holds): the other is refused. Once the first has ended, the next process makes the file
    // anew and goes on beyond every value handed out.
    void lostReservationFileIsMadeAnewWhenNoProcessDraws()
    {
        const QString sid = newSid();
        const QString seq = databaseFile(sid) + QStringLiteral("-seq");
        auto ours = connectSystem(sid);
        run(*ours, {QStringLiteral("CREATE SEQUENCE sq_m CACHE 20")});
        QCOMPARE(scalar(*ours, QStringLiteral("SELECT sq_m.NEXTVAL FROM dual")), QStringLiteral("1"));
        QVERIFY(QFile::remove(seq));
        CliResult r = cli(sid, QStringLiteral("select sq_m.nextval from dual;\n"));
        QVERIFY2(QString(r.out + r.err).contains(QLatin1String("ORA-27072")), qPrintable(r.out + r.err));
        // This process goes on with the file it has, past its range too.
        QList<qint64> values{1};
        values += drawHere(*ours, QStringLiteral("SQ_M"), 5, 7);
        QCOMPARE(values.last(), 36);
        ours->close();
        ours.reset();
        r = cli(sid, QStringLiteral("select 'next: ' || sq_m.nextval from dual;\n"));
        QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
        const qsizetype at = r.out.lastIndexOf(QLatin1String("next: "));
        QVERIFY2(at >= 0, qPrintable(r.out));
        const qint64 next = r.out.mid(at + 6).section(u'\n', 0, 0).trimmed().toLongLong();
        QVERIFY2(next > 36, qPrintable(r.out));
        QVERIFY(QFileInfo::exists(seq));
    }

    // The other process alters, renames, drops or makes anew a sequence of which this process
    // holds a range: this process follows, and hands out no value the other did.
    void sequenceChangedByTheOtherProcess_data()
    {
        QTest::addColumn<QString>("script");   // the client's, as SYSTEM
        QTest::addColumn<QString>("theirs");   // the value the client's last line shows
        QTest::addColumn<QString>("query");    // this process's, afterwards
        QTest::addColumn<QString>("expected"); // its answer, or "ORA-nnnnn"

        // the client goes on from beyond this process's range 1 .. 100 by the new step
        QTest::newRow("increment changed")
            << "alter sequence sq_c increment by 1000;\nselect sq_c.nextval from dual;\n"
            << "1100"
            << "SELECT sq_c.NEXTVAL FROM dual"
            << "2100";
        QTest::newRow("made anew")
            << "drop sequence sq_c;\ncreate sequence sq_c;\nselect sq_c.nextval from dual;\n"
            << "1"
            << "SELECT sq_c.NEXTVAL FROM dual"
            << "2";
        QTest::newRow("renamed: this process keeps its range")
            << "rename sq_c to sq_d;\nselect sq_d.nextval from dual;\n"
            << "101"
            << "SELECT sq_d.NEXTVAL FROM dual"
            << "2";
        QTest::newRow("renamed: the old name is gone") << "rename sq_c to sq_d;\n"
                                                       << ""
                                                       << "SELECT sq_c.NEXTVAL FROM dual"
                                                       << "ORA-02289";
        QTest::newRow("dropped") << "drop sequence sq_c;\n"
                                 << ""
                                 << "SELECT sq_c.NEXTVAL FROM dual"
                                 << "ORA-02289";
    }
    void sequenceChangedByTheOtherProcess()
    {
        QFETCH(QString, script);
        QFETCH(QString, theirs);
        QFETCH(QString, query);
        QFETCH(QString, expected);
        const QString sid = newSid();
        auto ours = connectSystem(sid);
        run(*ours, {QStringLiteral("CREATE SEQUENCE sq_c CACHE 100")});
        QCOMPARE(scalar(*ours, QStringLiteral("SELECT sq_c.NEXTVAL FROM dual")), QStringLiteral("1"));

        const CliResult r = cli(sid, script);
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        if (!theirs.isEmpty())
            QVERIFY2(r.out.trimmed().endsWith(u'\n' + theirs), qPrintable(r.out));

        QString message;
        QString result;
        const int code = errorCode([&] { result = scalar(*ours, query); }, &message);
        if (expected.startsWith(QLatin1String("ORA-")))
            QVERIFY2(code == expected.mid(4).toInt(), qPrintable(message));
        else
            QVERIFY2(code == 0 && result == expected, qPrintable(result + u' ' + message));
    }

    // A process killed while it holds the reservation file's lock keeps no other process from
    // reserving: the next NEXTVAL that needs the file goes on, from the record the killed one
    // was writing when it was writing one.
    void lockOfAKilledProcessIsTakenOver_data()
    {
        QTest::addColumn<bool>("writing");
        QTest::addColumn<QString>("expected"); // the next values: this process's, the client's

        QTest::newRow("holding the lock") << false << "2 3";
        QTest::newRow("killed writing a record") << true << "501 502";
    }
    void lockOfAKilledProcessIsTakenOver()
    {
        QFETCH(bool, writing);
        QFETCH(QString, expected);
        const QString sid = newSid();
        auto ours = connectSystem(sid);
        run(*ours, {QStringLiteral("CREATE SEQUENCE sq_l NOCACHE")});
        QCOMPARE(scalar(*ours, QStringLiteral("SELECT sq_l.NEXTVAL FROM dual")), QStringLiteral("1"));
        const QString id =
            scalar(*ours, QStringLiteral("SELECT object_id FROM user_objects WHERE object_name = 'SQ_L'"));

        QStringList args{QStringLiteral("lock"), databaseFile(sid) + QStringLiteral("-seq")};
        if (writing)
            args << id << QStringLiteral("501");
        Child holder(args);
        QVERIFY(holder.started());
        QVERIFY2(holder.waitForLine([](const QString &l) { return l == QLatin1String("LOCKED"); }),
                 qPrintable(holder.lines().join(u'\n')));
        auto drawn = std::async(std::launch::async, [&] {
            return scalar(*ours, QStringLiteral("SELECT sq_l.NEXTVAL FROM dual"));
        });
        // It waits for the holder ...
        QVERIFY(drawn.wait_for(std::chrono::milliseconds(300)) == std::future_status::timeout);
        holder.kill();
        // ... and no longer once it is gone.
        QTRY_VERIFY_WITH_TIMEOUT(drawn.wait_for(std::chrono::seconds(0)) == std::future_status::ready,
                                 120000);
        QCOMPARE(drawn.get(), expected.section(u' ', 0, 0));
        const CliResult r = cli(sid, QStringLiteral("select sq_l.nextval from dual;\n"));
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY2(r.out.trimmed().endsWith(u'\n' + expected.section(u' ', 1, 1)), qPrintable(r.out));
    }

    // A user's session is held by the user's identity: dropped by another process (which
    // cannot see the session), or dropped and made anew with other grants, the user is no longer
    // the one the session logged on as, and the session answers ORA-01012 from its next
    // statement on. Dropping another user leaves it be.
    void sessionOfAUserDroppedElsewhere_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("answer");
        QTest::newRow("dropped") << "drop user u cascade;\n" << 1012;
        QTest::newRow("dropped and made again")
            << "drop user u cascade;\ncreate user u identified by other;\ngrant dba to u;\n"
            << 1012;
        QTest::newRow("another user dropped") << "drop user w cascade;\n" << 0;
    }
    void sessionOfAUserDroppedElsewhere()
    {
        QFETCH(QString, script);
        QFETCH(int, answer);
        const QString sid = newSid();
        auto system = connectSystem(sid);
        run(*system,
            {QStringLiteral("CREATE USER u IDENTIFIED BY pw"), QStringLiteral("GRANT CONNECT, RESOURCE TO u"),
             QStringLiteral("CREATE USER w IDENTIFIED BY pw")});
        auto u = engine::connect(connectParams(sid, QStringLiteral("u"), QStringLiteral("pw")));
        run(*u,
            {QStringLiteral("CREATE TABLE mine (n NUMBER)"), QStringLiteral("INSERT INTO mine VALUES (1)")});
        u->commit();
        // in this process the drop waits for the session to end
        QCOMPARE(errorCode([&] { system->execute(QStringLiteral("DROP USER u CASCADE")); }), 1940);
        const CliResult r = cli(sid, script);
        QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
        for (int i = 0; i < 2; ++i)
            QCOMPARE(errorCode([&] { scalar(*u, QStringLiteral("SELECT COUNT(*) FROM session_privs")); }),
                     answer);
    }

    // The files beside the database (its logon counts, its sequences' reservations) are the
    // user's own: a symbolic link there is never followed, nor a file another OS user made used;
    // a file of the user's open to others is narrowed to the owner. What a case puts at the
    // file's place before the database is made: "link" (to a file of the test's), "open" (an
    // empty file of mode 0644), "foreign" (an empty file of another user, where the test may
    // make one).
    void filesBesideTheDatabaseAreTheUsersOwn_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("placed");
        QTest::addColumn<int>("answer"); // of the statement the case runs: 0, or its error
        for (const char *suffix : {"-seq", "-logons"}) {
            const bool seq = QLatin1String(suffix) == QLatin1String("-seq");
            QTest::addRow("%s: a symbolic link", suffix) << suffix << "link" << (seq ? 27072 : 1017);
            QTest::addRow("%s: a file open to others", suffix) << suffix << "open" << (seq ? 0 : 1017);
            QTest::addRow("%s: another user's file", suffix) << suffix << "foreign" << (seq ? 27072 : 1017);
        }
    }
    void filesBesideTheDatabaseAreTheUsersOwn()
    {
        QFETCH(QString, suffix);
        QFETCH(QString, placed);
        QFETCH(int, answer);
        const QString sid = newSid();
        connectSystem(sid).reset(); // the database, made
        const QString path = databaseFile(sid) + suffix;
        QFile::remove(path);
        const QString target = databaseFile(sid) + QStringLiteral(".target");
        const QByteArray kept; // empty: a file SQLite and the reservations would both take for new
        {
            QFile t(target);
            QVERIFY(t.open(QIODevice::WriteOnly) && t.write(kept) == kept.size());
        }
        if (placed == QLatin1String("link")) {
            QVERIFY(QFile::link(target, path));
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.close();
            QVERIFY(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                     QFileDevice::ReadGroup | QFileDevice::ReadOther));
            if (placed == QLatin1String("foreign") &&
                ::chown(QFile::encodeName(path).constData(), 65534, 65534) != 0)
                QSKIP("another user's file cannot be made here");
        }
        auto s = connectSystem(sid);
        const int got = errorCode([&] {
            if (suffix == QLatin1String("-seq")) {
                s->execute(QStringLiteral("CREATE SEQUENCE sq_own"));
                scalar(*s, QStringLiteral("SELECT sq_own.NEXTVAL FROM dual"));
            } else {
                engine::connect(connectParams(sid, QStringLiteral("system"), QStringLiteral("wrong")));
            }
        });
        QCOMPARE(got, answer);
        QFile t(target);
        QVERIFY(t.open(QIODevice::ReadOnly));
        QCOMPARE(t.readAll(), kept);
        const QFileInfo file(path);
        if (placed == QLatin1String("link")) {
            QVERIFY(file.isSymLink());
        } else if (placed == QLatin1String("open")) {
            QCOMPARE(int(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther)), 0);
            if (suffix == QLatin1String("-logons"))
                QVERIFY(file.size() > 0); // the count was kept there
        } else {
            QCOMPARE(file.size(), 0); // left as it was
        }
    }

    // A reservation file of the layout before the lock lived in it (a 64-byte header, records
    // from there on) is taken over with the marks it holds, also when a process was killed while
    // taking it over; the other processes then share it as before.
    void formerReservationFileIsTakenOver_data()
    {
        QTest::addColumn<bool>("interrupted"); // the first records already copied past the last

        QTest::newRow("former layout") << false;
        QTest::newRow("taking over cut short") << true;
    }
    void formerReservationFileIsTakenOver()
    {
        QFETCH(bool, interrupted);
        const QString sid = newSid();
        auto ours = connectSystem(sid);
        run(*ours, {QStringLiteral("CREATE SEQUENCE sq_fa CACHE 20"),
                    QStringLiteral("CREATE SEQUENCE sq_fb NOCACHE")});
        auto objectId = [&](const QString &name) {
            return scalar(*ours, QStringLiteral("SELECT object_id FROM user_objects WHERE object_name = '%1'")
                                     .arg(name))
                .toLongLong();
        };
        const qint64 a = objectId(QStringLiteral("SQ_FA"));
        const qint64 b = objectId(QStringLiteral("SQ_FB"));
        ours->close();
        ours.reset();

        // Five records: sq_fa's where the larger header now lies, sq_fb's beyond it.
        auto record = [](qint64 id, qint64 mark) {
            QByteArray r(64, '\0');
            const quint64 tag = 0x5157u + quint64(id);
            const __int128 wide = mark;
            std::memcpy(r.data(), &id, 8);
            std::memcpy(r.data() + 8, &tag, 8);
            std::memcpy(r.data() + 16, &wide, 16);
            std::memcpy(r.data() + 32, &wide, 16);
            return r;
        };
        QList<QByteArray> records = {record(900001, 10), record(a, 500), record(900002, 10),
                                     record(900003, 10), record(b, 7000)};
        QByteArray header(64, '\0');
        header.replace(0, 8, "QSEQRES1");
        if (interrupted) {
            const quint64 noted = quint64(records.size()) + 1;
            std::memcpy(header.data() + 8, &noted, 8);
            records += records.mid(0, 3);
        }
        QFile file(databaseFile(sid) + QStringLiteral("-seq"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(header + records.join());
        file.close();

        ours = connectSystem(sid);
        QCOMPARE(scalar(*ours, QStringLiteral("SELECT sq_fa.NEXTVAL FROM dual")), QStringLiteral("500"));
        QCOMPARE(scalar(*ours, QStringLiteral("SELECT sq_fb.NEXTVAL FROM dual")), QStringLiteral("7000"));
        const CliResult r =
            cli(sid, QStringLiteral("select sq_fa.nextval from dual;\nselect sq_fb.nextval from dual;\n"));
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        QVERIFY2(r.out.contains(QLatin1String("\n520")) && r.out.trimmed().endsWith(QLatin1String("\n7001")),
                 qPrintable(r.out));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.read(8).startsWith("QSEQRES1"));
    }

    // A copy of the database file made without the reservation file goes on beyond every value
    // the rows committed before the copy hold.
    void copyWithoutReservationsGoesOnBeyondCommittedValues()
    {
        const QString sid = newSid();
        auto ours = connectSystem(sid);
        run(*ours, {QStringLiteral("CREATE SEQUENCE sq_p"), QStringLiteral("CREATE TABLE sq_p_t (n NUMBER)"),
                    QStringLiteral("INSERT INTO sq_p_t SELECT sq_p.NEXTVAL FROM dual CONNECT BY LEVEL <= 5"),
                    QStringLiteral("COMMIT")});
        QVERIFY(QFileInfo::exists(databaseFile(sid) + QStringLiteral("-seq")));
        const QString copySid = newSid();
        const QString copy = databaseFile(copySid);
        for (const char *suffix : {"", "-wal"})
            if (QFileInfo::exists(databaseFile(sid) + QLatin1String(suffix)))
                QVERIFY(QFile::copy(databaseFile(sid) + QLatin1String(suffix), copy + QLatin1String(suffix)));
        auto copied = connectSystem(copySid);
        QCOMPARE(scalar(*copied, QStringLiteral("SELECT MAX(n) FROM sq_p_t")), QStringLiteral("5"));
        const qint64 next = scalar(*copied, QStringLiteral("SELECT sq_p.NEXTVAL FROM dual")).toLongLong();
        QVERIFY2(next > 5, qPrintable(QString::number(next)));
    }

    // Another database moved or copied over the file of an open session, then written by the
    // other process, whose session stays open: the session's next statement and COMMIT answer
    // ORA-01116, and it leaves the -wal and -shm at the path to the file now there, whose
    // commits all stay.
    void replacedFileIsLeftToItsNewOwner_data()
    {
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("mv over") << false;
        QTest::newRow("cp over") << true;
    }
    void replacedFileIsLeftToItsNewOwner()
    {
        QFETCH(bool, inPlace);
        const QString otherSid = newSid();
        QCOMPARE(cli(otherSid, QStringLiteral("create table other_only (n number);\n"
                                              "insert into other_only values (42);\ncommit;\n"))
                     .exitCode,
                 0);
        const QString other = databaseFile(otherSid);
        QVERIFY(!QFileInfo::exists(other + QStringLiteral("-wal")));
        const QString sid = newSid();
        const QString path = databaseFile(sid);
        auto a = connectSystem(sid);
        run(*a, {QStringLiteral("CREATE TABLE kept (n NUMBER)"),
                 QStringLiteral("INSERT INTO kept VALUES (1)"), QStringLiteral("COMMIT")});
        // The session's log brought into its file from outside: the -wal then holds nothing of
        // it, and the path is the other database's alone once that is put there.
        QVERIFY(checkpointOutside(path, SQLITE_CHECKPOINT_TRUNCATE));
        if (inPlace)
            QVERIFY(writeOver(path, fileBytes(other)));
        else
            QVERIFY(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()) == 0);
        Child b({QStringLiteral("keep"), testDataFolder(), sid,
                 QStringLiteral("INSERT INTO other_only VALUES (43)")});
        QVERIFY(b.started());
        QVERIFY2(b.waitForLine([](const QString &line) { return line == QLatin1String("KEPT"); }),
                 qPrintable(b.lines().join(u'\n')));

        QString message;
        QCOMPARE(errorCode([&] { a->execute(QStringLiteral("INSERT INTO kept VALUES (2)")); }, &message),
                 1116);
        QVERIFY2(message.contains(path), qPrintable(message));
        QCOMPARE(errorCode([&] { a->commit(); }), 1116);
        a->close();
        a.reset();
        // A third program while the other still has the file open, then after it has closed it.
        CliResult r = cli(sid, QStringLiteral("select count(*) || '/' || sum(n) from other_only;\n"));
        QVERIFY2(r.out.contains(QStringLiteral("2/85")), qPrintable(r.out + r.err));
        b.send("quit");
        QVERIFY(b.finished());
        r = cli(sid, QStringLiteral("select count(*) || '/' || sum(n) from other_only;\n"));
        QVERIFY2(r.out.contains(QStringLiteral("2/85")), qPrintable(r.out + r.err));
        QCOMPARE(integrityCheck(path), QStringLiteral("ok"));
    }

    // The file renamed under an open session: its next statement answers ORA-01116 naming the
    // -wal, which still holds what it committed; moved beside the file, it brings every row.
    void renamedFileKeepsWhatWasCommitted()
    {
        const QString sid = newSid();
        const QString path = databaseFile(sid);
        auto a = connectSystem(sid);
        run(*a, {QStringLiteral("CREATE TABLE kept (n NUMBER)"),
                 QStringLiteral("INSERT INTO kept SELECT LEVEL FROM dual CONNECT BY LEVEL <= 3"),
                 QStringLiteral("COMMIT")});
        const QString movedSid = newSid();
        const QString moved = databaseFile(movedSid);
        QVERIFY(::rename(QFile::encodeName(path).constData(), QFile::encodeName(moved).constData()) == 0);
        QString message;
        QCOMPARE(errorCode([&] { scalar(*a, QStringLiteral("SELECT COUNT(*) FROM kept")); }, &message), 1116);
        QVERIFY2(message.contains(path + QStringLiteral("-wal")), qPrintable(message));
        a->close();
        a.reset();
        QVERIFY(QFileInfo::exists(path + QStringLiteral("-wal")));
        QVERIFY(::rename(QFile::encodeName(path + QStringLiteral("-wal")).constData(),
                         QFile::encodeName(moved + QStringLiteral("-wal")).constData()) == 0);
        QFile::remove(path + QStringLiteral("-shm"));
        const CliResult r = cli(movedSid, QStringLiteral("select count(*) || '/' || sum(n) from kept;\n"));
        QVERIFY2(r.out.contains(QStringLiteral("3/6")), qPrintable(r.out + r.err));
        QCOMPARE(integrityCheck(moved), QStringLiteral("ok"));
    }

    // An earlier copy of the same database put back in place (same inode, same mark) after the
    // other process wrote rows and a checkpoint brought them into the file: the session's next
    // COMMIT answers ORA-01116 and commits nothing, whether or not it looked at the file
    // between the checkpoint and the copy.
    void earlierCopyPutBackIsNoticed_data()
    {
        QTest::addColumn<bool>("lookedBetween");
        QTest::addColumn<bool>("settled"); // the file unwritten for a while before the look
        QTest::newRow("looked after the checkpoint") << true << false;
        QTest::newRow("looked after the checkpoint, once the file had settled") << true << true;
        QTest::newRow("idle since before the copy was made") << false << false;
    }
    void earlierCopyPutBackIsNoticed()
    {
        QFETCH(bool, lookedBetween);
        QFETCH(bool, settled);
        const QString sid = newSid();
        const QString path = databaseFile(sid);
        auto a = connectSystem(sid);
        run(*a, {QStringLiteral("CREATE TABLE t (n NUMBER, pad VARCHAR2(200))"),
                 QStringLiteral("INSERT INTO t VALUES (1, 'a')"), QStringLiteral("COMMIT")});
        QVERIFY(checkpointOutside(path, SQLITE_CHECKPOINT_TRUNCATE));
        const QByteArray backup = fileBytes(path);
        QVERIFY(!backup.isEmpty());
        CliResult r = cli(sid, QStringLiteral("insert into t select 2, rpad('b', 200, 'b') from dual "
                                              "connect by level <= 2000;\ncommit;\n"));
        QCOMPARE(r.exitCode, 0);
        QVERIFY(checkpointOutside(path, SQLITE_CHECKPOINT_PASSIVE));
        if (settled) {
            // longer than the file system's steps of time: the look can then know the file by its
            // status alone until it changes
            struct stat st;
            QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
            const qint64 changed = qint64(st.st_ctim.tv_sec) * 1000 + st.st_ctim.tv_nsec / 1000000;
            const qint64 step = st.st_ctim.tv_nsec == 0 ? 2500 : 300;
            QTRY_VERIFY_WITH_TIMEOUT(QDateTime::currentMSecsSinceEpoch() > changed + step, 10000);
            QCOMPARE(scalar(*a, QStringLiteral("SELECT COUNT(*) FROM t")), QStringLiteral("2001"));
        }
        if (lookedBetween)
            QCOMPARE(scalar(*a, QStringLiteral("SELECT COUNT(*) FROM t")), QStringLiteral("2001"));
        QVERIFY(writeOver(path, backup));

        // Noticed at the INSERT's own look at the file, or at the COMMIT's at the latest.
        const int inserted = errorCode([&] { a->execute(QStringLiteral("INSERT INTO t VALUES (3, 'c')")); });
        QVERIFY2(inserted == 0 || inserted == 1116, qPrintable(QString::number(inserted)));
        QString message;
        QCOMPARE(errorCode([&] { a->commit(); }, &message), 1116);
        QVERIFY2(message.contains(path), qPrintable(message));
        a->close();
        a.reset();
        r = cli(sid, QStringLiteral("select 'rows of 3: ' || count(*) from t where n = 3;\n"));
        // The log the session leaves was written against the file before the copy: refused
        // with the log named, and the copy opens as it is once the log is moved aside.
        const QString wal = path + QStringLiteral("-wal");
        const QString said = r.out + r.err;
        if (said.contains(QStringLiteral("ORA-01122"))) {
            QVERIFY2(said.contains(wal), qPrintable(said));
            QVERIFY(QFile::rename(wal, wal + QStringLiteral(".aside")));
            QFile::remove(path + QStringLiteral("-shm"));
            r = cli(sid, QStringLiteral("select 'rows of 3: ' || count(*) from t where n = 3;\n"));
        }
        QVERIFY2(r.out.contains(QStringLiteral("rows of 3: 0")), qPrintable(r.out + r.err));
        QCOMPARE(integrityCheck(path), QStringLiteral("ok"));
    }

    // The first logon after a release that indexes a plain NUMBER column by its key remakes the
    // file's indexes and foreign key checks in one transaction: killed at any moment of it, the
    // file is sound and either as it was or wholly made, and the next logon makes it.
    void killedNumberKeyUpgradeLeavesASoundFile()
    {
        const QString sid = newSid();
        const QString path = databaseFile(sid);
        {
            auto s = connectSystem(sid);
            run(*s, {QStringLiteral("CREATE TABLE uk (id NUMBER PRIMARY KEY, v NUMBER)"),
                     QStringLiteral("INSERT INTO uk SELECT MOD(LEVEL * 7919, 100003) + 0.5, LEVEL FROM dual "
                                    "CONNECT BY LEVEL <= 40000"),
                     QStringLiteral("CREATE INDEX uk_v ON uk (v)"),
                     QStringLiteral("CREATE TABLE uk_child (pid NUMBER REFERENCES uk)"),
                     QStringLiteral("INSERT INTO uk_child SELECT id FROM uk WHERE v <= 1000"),
                     QStringLiteral("COMMIT")});
        }
        // SQL on the file, with the engine's ora_num_key that its indexes read; the first column of
        // the last row
        auto onFile = [&](const QString &sql) { return onDatabaseFile(path, sql); };
        const QString keyed = QStringLiteral("FROM sqlite_master WHERE type = 'index' AND sql LIKE "
                                             "'%(ora_num_key(%' AND name NOT LIKE '%$nk'");
        const QString checks = QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND "
                                              "name LIKE 'q$c%' AND sql LIKE '%ora_num_key(%'");
        const QString made =
            QStringLiteral("SELECT COUNT(*) FROM \"q$meta\" WHERE key = 'number_key_indexes'");
        QCOMPARE(onFile(QStringLiteral("SELECT COUNT(*) ") + keyed), QStringLiteral("1"));
        QCOMPARE(onFile(checks), QStringLiteral("4"));
        // as a release before made it: the indexes over the columns, the checks over them
        auto asBefore = [&] {
            const QString sql = onFile(QStringLiteral("SELECT group_concat('DROP INDEX \"' || name || '\";' "
                                                      "|| replace(replace(sql, 'ora_num_key(', ''), "
                                                      "'\"))', '\")'), ';') ") +
                                       keyed);
            QVERIFY2(!sql.startsWith(QLatin1String("error")), qPrintable(sql));
            const QString triggers = onFile(QStringLiteral(
                "SELECT group_concat('DROP TRIGGER \"' || name || '\";' || replace(replace(replace(sql, "
                "' AND ora_num_key(', ' AND coalesce('), ') = ora_num_key(', ', 1) = coalesce('), '))', ', "
                "1))'), "
                "';') FROM sqlite_master WHERE type = 'trigger' AND sql LIKE '%ora_num_key(%'"));
            onFile(QStringLiteral("BEGIN;") + sql + u';' + triggers +
                   QStringLiteral(";DELETE FROM \"q$meta\" WHERE key = 'number_key_indexes';COMMIT"));
            QCOMPARE(onFile(QStringLiteral("SELECT COUNT(*) ") + keyed), QStringLiteral("0"));
            QCOMPARE(onFile(checks), QStringLiteral("0"));
        };
        asBefore();
        auto *random = QRandomGenerator::global();
        int whole = 0, untouched = 0;
        for (int round = 0; round < 12; ++round) {
            Child child({QStringLiteral("logon"), testDataFolder(), sid, QStringLiteral("system"),
                         QStringLiteral("m"), QStringLiteral("1")});
            QVERIFY(child.started());
            child.send("go");
            QThread::msleep(random->bounded(round % 3 == 0 ? 20 : 600));
            child.kill();
            QCOMPARE(onFile(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
            const QString indexes = onFile(QStringLiteral("SELECT COUNT(*) ") + keyed);
            if (onFile(made) == QLatin1String("1")) {
                ++whole;
                QCOMPARE(indexes, QStringLiteral("1"));
                QCOMPARE(onFile(checks), QStringLiteral("4"));
                asBefore();
            } else {
                ++untouched;
                QCOMPARE(indexes, QStringLiteral("0"));
                QCOMPARE(onFile(checks), QStringLiteral("0"));
            }
            QCOMPARE(onFile(QStringLiteral(
                         "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND "
                         "tbl_name = (SELECT storage_name FROM \"q$objects\" WHERE name = 'UK')")),
                     QStringLiteral("3"));
        }
        qInfo("killed during the upgrade: %d rounds left the file as it was, %d found it made", untouched,
              whole);
        auto s = connectSystem(sid);
        QCOMPARE(onFile(made), QStringLiteral("1"));
        QCOMPARE(onFile(QStringLiteral("SELECT COUNT(*) ") + keyed), QStringLiteral("1"));
        QCOMPARE(onFile(checks), QStringLiteral("4"));
        QCOMPARE(scalar(*s, QStringLiteral("SELECT COUNT(*) FROM uk WHERE id IN (SELECT pid FROM uk_child)")),
                 QStringLiteral("1000"));
        QCOMPARE(errorCode([&] { s->execute(QStringLiteral("INSERT INTO uk VALUES (7919.50, 0)")); }), 1);
        QCOMPARE(errorCode([&] { s->execute(QStringLiteral("INSERT INTO uk_child VALUES (0.25)")); }), 2291);
    }

    // Failed logons are counted in the file: two processes refused at the same time both count,
    // and the lock they reach holds for this process too.
    void failedLogonsOfTwoProcessesCountTogether()
    {
        const QString sid = newSid();
        {
            auto system = connectSystem(sid);
            system->execute(QStringLiteral("CREATE PROFILE six LIMIT FAILED_LOGIN_ATTEMPTS 6"));
            system->execute(QStringLiteral("CREATE USER app IDENTIFIED BY pw PROFILE six"));
            system->execute(QStringLiteral("GRANT CREATE SESSION TO app"));
        }
        std::unique_ptr<Child> children[2];
        for (auto &child : children) {
            child = std::make_unique<Child>(QStringList{QStringLiteral("logon"), testDataFolder(), sid,
                                                        QStringLiteral("app"), QStringLiteral("wrong"),
                                                        QStringLiteral("3")});
            QVERIFY(child->started());
        }
        for (auto &child : children)
            child->send("go");
        for (auto &child : children) {
            QVERIFY2(child->waitForLine([](const QString &l) { return l == QLatin1String("END"); }),
                     qPrintable(child->lines().join(u'\n')));
            QCOMPARE(child->lines().filter(QStringLiteral("L 1017")).size(), 3);
        }
        const auto logOn = [&] {
            return errorCode(
                [&] { engine::connect(connectParams(sid, QStringLiteral("app"), QStringLiteral("pw"))); });
        };
        QCOMPARE(logOn(), 28000);
        auto system = connectSystem(sid);
        QCOMPARE(
            scalar(*system, QStringLiteral("SELECT ACCOUNT_STATUS FROM DBA_USERS WHERE USERNAME = 'APP'")),
            QStringLiteral("LOCKED(TIMED)"));
        system->execute(QStringLiteral("ALTER USER app ACCOUNT UNLOCK"));
        QCOMPARE(logOn(), 0);
    }

    // Errors of the set-up come in the language the connection asks for; a file that is not
    // ours is left as it was.
    void setupErrorsInTheAskedLanguage_data()
    {
        QTest::addColumn<QString>("file"); // what lies where the database would be
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("japanese");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("fragment");

        for (bool ja : {false, true}) {
            const char *lang = ja ? " (Japanese)" : " (English)";
            QTest::newRow(qPrintable(QStringLiteral("empty file") + QLatin1String(lang)))
                << "empty"
                << "system"
                << "m" << ja << 1122
                << (ja ? QStringLiteral("は空のファイルで") : QStringLiteral("is an empty file"));
            QTest::newRow(qPrintable(QStringLiteral("text file") + QLatin1String(lang)))
                << "text"
                << "system"
                << "m" << ja << 1122
                << (ja ? QStringLiteral("このエンジンのデータベースではないか")
                       : QStringLiteral("not a database of this engine"));
            QTest::newRow(qPrintable(QStringLiteral("other program's SQLite file") + QLatin1String(lang)))
                << "sqlite"
                << "system"
                << "m" << ja << 1122
                << (ja ? QStringLiteral("このエンジンのデータベースではないか")
                       : QStringLiteral("not a database of this engine"));
            QTest::newRow(qPrintable(QStringLiteral("wrong password") + QLatin1String(lang)))
                << "ours"
                << "system"
                << "wrong" << ja << 1017
                << (ja ? QStringLiteral("ユーザー名またはパスワードが正しくありません")
                       : QStringLiteral("logon denied"));
            QTest::newRow(qPrintable(QStringLiteral("no database, not SYSTEM") + QLatin1String(lang)))
                << "none"
                << "scott"
                << "tiger" << ja << 12154
                << (ja ? QStringLiteral("は存在しません") : QStringLiteral("does not exist"));
        }
    }
    void setupErrorsInTheAskedLanguage()
    {
        QFETCH(QString, file);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, japanese);
        QFETCH(int, code);
        QFETCH(QString, fragment);
        const QString sid = newSid();
        const QString path = databaseFile(sid);
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (file == QLatin1String("ours")) {
            connectSystem(sid)->close();
        } else if (file == QLatin1String("sqlite")) {
            sqlite3 *db = nullptr;
            QCOMPARE(sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
                     SQLITE_OK);
            QCOMPARE(sqlite3_exec(db, "CREATE TABLE notes(t TEXT); INSERT INTO notes VALUES ('x')", nullptr,
                                  nullptr, nullptr),
                     SQLITE_OK);
            sqlite3_close(db);
        } else if (file != QLatin1String("none")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (file == QLatin1String("text"))
                f.write("create table t (a number);\n-- not a database\n");
        }
        QByteArray bytes;
        if (QFile f(path); f.open(QIODevice::ReadOnly))
            bytes = f.readAll();

        engine::ConnectParams p = connectParams(sid, user, password);
        p.language = japanese ? engine::Language::Japanese : engine::Language::English;
        QString message;
        QCOMPARE(errorCode([&] { engine::connect(p); }, &message), code);
        QVERIFY2(message.contains(fragment), qPrintable(message));
        QVERIFY2(message.startsWith(QStringLiteral("ORA-%1: ").arg(code, 5, 10, QLatin1Char('0'))),
                 qPrintable(message));
        if (file != QLatin1String("ours") && file != QLatin1String("none")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), bytes);
        }
        if (file == QLatin1String("none"))
            QVERIFY(!QFileInfo::exists(path));
        // Nor is the sequences' reservation file made beside it.
        QVERIFY(!QFileInfo::exists(path + QStringLiteral("-seq")));
    }
};

QTEST_GUILESS_MAIN(TestEngineProcesses)
#include "tst_engine_processes.moc"
