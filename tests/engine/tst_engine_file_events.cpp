// What happens to a database file under its sessions: moved, removed, written over with
// another database or put back from an earlier copy while sessions of other processes read or
// write it. No log written against one file is ever laid over another, no session acknowledges
// a commit once its file is gone, and the next logon opens a sound file or says what to do.
// The whole table of events, session kinds and the user's next step runs with
// QUARNEL_FILE_EVENTS_FULL=1; by default a short form takes every event once per next step.

#include "EngineTestSupport.h"
#include "FileTestSupport.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <sqlite3.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <cstring>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace enginetest;

namespace {

engine::ConnectParams systemParams(const QString &sid)
{
    return connectParams(sid, QStringLiteral("system"), QStringLiteral("m"));
}

// A checkpoint from outside, as SQLite's shell makes one; RESTART also has the next writer
// start the log anew.
bool checkpointOutside(const QString &path, int mode)
{
    sqlite3 *db = nullptr;
    bool done = false;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
            SQLITE_OK &&
        sqlite3_exec(db, "SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 30000);
        int logged = -1, copied = -1;
        done = sqlite3_wal_checkpoint_v2(db, "main", mode, &logged, &copied) == SQLITE_OK &&
               (mode != SQLITE_CHECKPOINT_PASSIVE || logged == copied);
    }
    sqlite3_close(db);
    return done;
}

// Put in place as mv does: another inode.
bool moveIn(const QString &path, const QByteArray &bytes)
{
    const QString staged = path + QStringLiteral(".staged");
    QFile f(staged);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return false;
    f.close();
    return ::rename(QFile::encodeName(staged).constData(), QFile::encodeName(path).constData()) == 0;
}

bool moveFile(const QString &from, const QString &to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// The outcome of a logon: "ok", or the error code and message.
struct Logon
{
    int code = 0;
    QString message;
};
Logon logOn(const QString &sid)
{
    Logon l;
    l.code = errorCode([&] { engine::connect(systemParams(sid))->close(); }, &l.message);
    return l;
}

int sidCounter = 0;
QString newSid()
{
    return QStringLiteral("FE%1").arg(++sidCounter);
}

// Another database with a table of its own, closed (no log beside it).
QString otherDatabase()
{
    const QString sid = newSid();
    auto s = engine::connect(systemParams(sid));
    run(*s, {QStringLiteral("CREATE TABLE other_only (n NUMBER)"),
             QStringLiteral("INSERT INTO other_only VALUES (42)"), QStringLiteral("COMMIT")});
    s->close();
    return databaseFile(sid);
}

// A database whose table t holds batch 0 (25 rows), with no session left on it.
void makeBatchTable(const QString &sid)
{
    auto s = engine::connect(systemParams(sid));
    run(*s, {QStringLiteral("CREATE TABLE t (batch NUMBER, n NUMBER)"),
             QStringLiteral("INSERT INTO t SELECT 0, LEVEL FROM dual CONNECT BY LEVEL <= 25"),
             QStringLiteral("COMMIT")});
    s->close();
}

// The batch table's database with every commit in the file itself and its log emptied: the file's
// bytes then (empty where the checkpoint could not be made).
QByteArray checkpointedBatchTable(const QString &sid)
{
    makeBatchTable(sid);
    return checkpointOutside(databaseFile(sid), SQLITE_CHECKPOINT_TRUNCATE) ? fileBytes(databaseFile(sid))
                                                                            : QByteArray();
}

// A batch of 25 rows committed into the table by a session that then closes.
void commitBatch(const QString &sid, const QString &table, int batch)
{
    auto s = engine::connect(systemParams(sid));
    run(*s, {QStringLiteral("INSERT INTO %1 SELECT %2, LEVEL FROM dual CONNECT BY LEVEL <= 25")
                 .arg(table)
                 .arg(batch),
             QStringLiteral("COMMIT")});
    s->close();
}

// The file alone once its log is moved aside as the advice says: table t's rows and largest batch,
// and SQLite's check of the file.
QString fileWithLogAside(const QString &sid)
{
    const QString path = databaseFile(sid);
    const QString wal = path + QStringLiteral("-wal");
    if (!moveFile(wal, wal + QStringLiteral(".aside")))
        return QStringLiteral("the log not moved");
    QFile::remove(path + QStringLiteral("-shm"));
    auto s = engine::connect(systemParams(sid));
    const QString seen = scalar(*s, QStringLiteral("SELECT COUNT(*) || '/' || MAX(batch) FROM t"));
    s->close();
    return seen + u' ' + integrityCheck(path);
}

// The batches a writer's "C <batch>" lines acknowledged.
QList<qint64> acknowledged(const QStringList &lines)
{
    QList<qint64> batches;
    for (const QString &l : lines)
        if (l.startsWith(QLatin1String("C ")))
            batches.append(l.mid(2).toLongLong());
    return batches;
}

// Nothing acknowledged once the session said its file was lost.
bool acknowledgedAfterLoss(const QStringList &lines)
{
    bool lost = false;
    for (const QString &l : lines) {
        if (l.startsWith(QLatin1String("E ")) && l.contains(QLatin1String("ORA-01116")))
            lost = true;
        else if (lost && (l.startsWith(QLatin1String("C ")) || l == QLatin1String("OK")))
            return true;
    }
    return false;
}

enum class Event
{
    CopiedOver,        // another database written over the file in place
    MovedOver,         // another database renamed over it
    Removed,           // the file deleted
    Renamed,           // the file moved to another name in the folder
    EarlierBefore,     // an earlier copy put back (mv) with no checkpoint since it was taken
    EarlierAfter,      // an earlier copy written back (cp) after a checkpoint
    EarlierWrapped,    // an earlier copy put back after the log started anew
    AnotherPutInPlace, // the file deleted, then another database put where it was
    LogEmptied,        // the -wal truncated to nothing under the sessions
    LogCut,            // the -wal cut to half its length
    LogRemoved         // the -wal deleted
};
enum class Sessions
{
    Idle,
    Reading,
    OneWriter,
    TwoWriters
};
enum class Next
{
    Reconnects,
    FollowsAdvice
};

const char *eventName(Event e)
{
    static const char *names[] = {"copied over",
                                  "moved over",
                                  "removed",
                                  "renamed",
                                  "earlier copy",
                                  "earlier copy after checkpoint",
                                  "earlier copy after wrap",
                                  "another put in place",
                                  "log emptied",
                                  "log cut",
                                  "log removed"};
    return names[int(e)];
}
const char *sessionsName(Sessions s)
{
    static const char *names[] = {"idle", "reading", "one writer", "two writers"};
    return names[int(s)];
}

// One refusal says what to do: it names the log or the file and tells to move or reconnect.
bool saysWhatToDo(const Logon &l, const QString &path)
{
    return (l.code == 1116 || l.code == 1122) && l.message.contains(path) &&
           (l.message.contains(QLatin1String("move")) || l.message.contains(QLatin1String("reconnect")));
}

// The findings of the matrix, printed at the end as its table.
QStringList &matrixTable()
{
    static QStringList table;
    return table;
}

} // namespace

// Where a log's live frames end: those after its header that carry its header's salt. A writer
// that started the log anew writes its frames from the beginning over the older generation's,
// whose frames lie after them up to the file's end.
struct LogExtent
{
    qint64 frame = 0; // a frame's size, header included
    qint64 frames = 0;
    qint64 liveEnd = 0;
    qint64 size = 0;
};
LogExtent logExtent(const QString &wal)
{
    LogExtent e;
    QFile f(wal);
    if (!f.open(QIODevice::ReadOnly))
        return e;
    const QByteArray b = f.readAll();
    e.size = b.size();
    if (b.size() < 32)
        return e;
    const auto be32 = [&](qsizetype at) {
        return (quint32(uchar(b[at])) << 24) | (quint32(uchar(b[at + 1])) << 16) |
               (quint32(uchar(b[at + 2])) << 8) | quint32(uchar(b[at + 3]));
    };
    qint64 pageSize = be32(8);
    if (pageSize == 1)
        pageSize = 65536;
    e.frame = 24 + pageSize;
    while (32 + (e.frames + 1) * e.frame <= b.size() && be32(32 + e.frames * e.frame + 8) == be32(16) &&
           be32(32 + e.frames * e.frame + 12) == be32(20))
        ++e.frames;
    e.liveEnd = 32 + e.frames * e.frame;
    return e;
}

// Where to cut a log so that the cut falls inside its live frames: half the file's size may lie
// past every frame the index counts, and such a cut takes nothing.
qint64 liveCut(const QString &wal)
{
    const LogExtent e = logExtent(wal);
    return e.frames == 0 ? e.size / 2 : 32 + (e.frames / 2) * e.frame + e.frame / 2;
}

class TestEngineFileEvents : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase()
    {
        if (!matrixTable().isEmpty())
            qInfo().noquote() << "file events:\n" + matrixTable().join(u'\n');
    }

    // An earlier copy put back (mv or cp) after the session wrote and its log was brought into
    // the file and started anew, or only brought into the file: the session answers ORA-01116
    // and leaves its log; the next logon refuses with ORA-01122 naming the log, commits
    // nothing, and opens the copy as it is once the log is moved aside.
    void restoredCopyIsNotReadWithTheStaleLog_data()
    {
        QTest::addColumn<bool>("inPlace");
        QTest::addColumn<bool>("wrapped");
        // What then becomes of the record beside the file ("<file>-walowner"): kept, deleted,
        // written over with other bytes, or blocked by a folder at its name. The log itself
        // tells whose it is: every generation of it carries the file's header page.
        QTest::addColumn<QString>("record");
        QTest::newRow("mv, log started anew") << false << true << "kept";
        QTest::newRow("cp, log started anew") << true << true << "kept";
        QTest::newRow("mv, log brought in only") << false << false << "kept";
        QTest::newRow("cp, log brought in only") << true << false << "kept";
        for (const char *record : {"lost", "damaged", "blocked"}) {
            QTest::addRow("mv, log started anew, record %s", record) << false << true << record;
            QTest::addRow("cp, log started anew, record %s", record) << true << true << record;
        }
        QTest::newRow("mv, log brought in only, record lost") << false << false << "lost";
        QTest::newRow("cp, log brought in only, record lost") << true << false << "lost";
    }
    void restoredCopyIsNotReadWithTheStaleLog()
    {
        QFETCH(bool, inPlace);
        QFETCH(bool, wrapped);
        QFETCH(QString, record);
        const QString sid = newSid();
        const QString path = databaseFile(sid);
        auto a = engine::connect(systemParams(sid));
        run(*a, {QStringLiteral("CREATE TABLE hx (n NUMBER, pad VARCHAR2(400))"),
                 QStringLiteral(
                     "INSERT INTO hx SELECT LEVEL, RPAD('x', 400, 'x') FROM dual CONNECT BY LEVEL <= 1000"),
                 QStringLiteral("COMMIT")});
        QVERIFY(checkpointOutside(path, SQLITE_CHECKPOINT_TRUNCATE));
        const QByteArray copy = fileBytes(path);
        for (int round = 0; round < 3; ++round) {
            run(*a, {QStringLiteral(
                         "INSERT INTO hx SELECT 2000 + LEVEL, RPAD('y', 400, 'y') FROM dual CONNECT BY "
                         "LEVEL <= 2000"),
                     QStringLiteral("COMMIT")});
            QVERIFY(checkpointOutside(path, wrapped ? SQLITE_CHECKPOINT_RESTART : SQLITE_CHECKPOINT_PASSIVE));
        }
        run(*a, {QStringLiteral("INSERT INTO hx VALUES (-1, 'last')"), QStringLiteral("COMMIT")});
        QVERIFY(inPlace ? writeOver(path, copy) : moveIn(path, copy));
        QString message;
        QCOMPARE(
            errorCode([&] { a->execute(QStringLiteral("INSERT INTO hx VALUES (-2, 'after')")); }, &message),
            1116);
        a->close();
        a.reset();
        const QString wal = path + QStringLiteral("-wal");
        QVERIFY(QFileInfo::exists(wal));
        const QString owner = path + QStringLiteral("-walowner");
        if (record != QLatin1String("kept"))
            QFile::remove(owner);
        if (record == QLatin1String("damaged"))
            QVERIFY(writeOver(owner, QByteArray("lost zz 1 x y 0\nfile 12 \xff\n", 26)));
        else if (record == QLatin1String("blocked"))
            QVERIFY(QDir().mkdir(owner));

        // Another process: refused with the log named, twice, the file left as it was.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const CliResult r = runCli({QStringLiteral("system/m@") + sid},
                                       "insert into hx values (-3, 'refused');\ncommit;\n");
            const QString said = r.out + r.err;
            QVERIFY2(said.contains(QStringLiteral("ORA-01122")) && said.contains(wal), qPrintable(said));
            QVERIFY2(!said.contains(QStringLiteral("ORA-00600")), qPrintable(said));
        }
        QCOMPARE(fileBytes(path), copy);
        const Logon l = logOn(sid);
        QCOMPARE(l.code, 1122);
        QVERIFY2(saysWhatToDo(l, wal), qPrintable(l.message));

        // As the message says: the log moved aside, the copy opens as it was.
        QVERIFY(moveFile(wal, wal + QStringLiteral(".aside")));
        QFile::remove(path + QStringLiteral("-shm"));
        auto b = engine::connect(systemParams(sid));
        QCOMPARE(scalar(*b, QStringLiteral("SELECT COUNT(*) || '/' || MAX(n) FROM hx")),
                 QStringLiteral("1000/1000"));
        run(*b, {QStringLiteral("INSERT INTO hx VALUES (1001, 'new')"), QStringLiteral("COMMIT")});
        b->close();
        QCOMPARE(integrityCheck(path), QStringLiteral("ok"));
    }

    // An earlier copy of the same size written back in place (cp) after a checkpoint brought
    // the log into the file, whole or in part, while a session idles: the header is the one the
    // checkpoint left (no transaction grew the file), the pages are not. A logon refuses to lay
    // the log over the copy, the idle session answers ORA-01116 at its next statement and its
    // commit is refused, and the copy opens as it was once the log is moved aside. With nothing
    // written back, the same checkpoints leave every session and logon as they were, also
    // where the checkpoint passed over a page written again after the frames it brought in.
    void earlierCopyOfTheSameSizeAfterCheckpoint_data()
    {
        QTest::addColumn<bool>("writtenBack");
        QTest::addColumn<bool>("inPart");
        QTest::addColumn<bool>("pageWrittenAgain");
        QTest::newRow("whole log in the file, copy written back") << true << false << false;
        QTest::newRow("part of the log in the file, copy written back") << true << true << false;
        QTest::newRow("whole log in the file, nothing written back") << false << false << false;
        QTest::newRow("part of the log in the file, nothing written back") << false << true << false;
        QTest::newRow("part in the file, its page written again, nothing written back")
            << false << true << true;
    }
    void earlierCopyOfTheSameSizeAfterCheckpoint()
    {
        QFETCH(bool, writtenBack);
        QFETCH(bool, inPart);
        QFETCH(bool, pageWrittenAgain);
        const QString sid = newSid();
        const QString path = databaseFile(sid);
        const QString wal = path + QStringLiteral("-wal");
        {
            auto s = engine::connect(systemParams(sid));
            run(*s, {QStringLiteral("CREATE TABLE t (batch NUMBER, n NUMBER)"),
                     QStringLiteral("CREATE TABLE u (batch NUMBER, n NUMBER)"),
                     QStringLiteral("INSERT INTO t SELECT 0, LEVEL FROM dual CONNECT BY LEVEL <= 25"),
                     QStringLiteral("COMMIT")});
            s->close();
        }
        QVERIFY(checkpointOutside(path, SQLITE_CHECKPOINT_TRUNCATE));
        const QByteArray copy = fileBytes(path);
        auto idle = engine::connect(systemParams(sid));
        QCOMPARE(scalar(*idle, QStringLiteral("SELECT COUNT(*) FROM t")), QStringLiteral("25"));
        commitBatch(sid, QStringLiteral("t"), 1);
        commitBatch(sid, QStringLiteral("t"), 2);
        if (inPart) {
            // A reader keeps the frames so far: the checkpoint brings in those alone.
            sqlite3 *reader = nullptr;
            QCOMPARE(
                sqlite3_open_v2(QFile::encodeName(path).constData(), &reader, SQLITE_OPEN_READONLY, nullptr),
                SQLITE_OK);
            auto closeReader = qScopeGuard([&] { sqlite3_close(reader); });
            QCOMPARE(
                sqlite3_exec(reader, "BEGIN; SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, nullptr),
                SQLITE_OK);
            commitBatch(sid, pageWrittenAgain ? QStringLiteral("t") : QStringLiteral("u"), 3);
            sqlite3 *db = nullptr;
            QCOMPARE(
                sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
                SQLITE_OK);
            int logged = -1, copied = -1;
            QCOMPARE(sqlite3_exec(db, "SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, nullptr),
                     SQLITE_OK);
            const int rc = sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, &logged, &copied);
            sqlite3_close(db);
            QCOMPARE(rc, SQLITE_OK);
            QVERIFY2(copied > 0 && copied < logged,
                     qPrintable(QStringLiteral("%1 of %2").arg(copied).arg(logged)));
        } else {
            commitBatch(sid, QStringLiteral("u"), 3);
            QVERIFY(checkpointOutside(path, SQLITE_CHECKPOINT_FULL));
        }
        if (writtenBack) {
            QCOMPARE(fileBytes(path).size(), copy.size());
            QVERIFY(writeOver(path, copy));
        }

        // A logon of its own before the idle session has looked.
        const Logon l = logOn(sid);
        if (writtenBack) {
            QCOMPARE(l.code, 1122);
            QVERIFY2(saysWhatToDo(l, wal), qPrintable(l.message));
        } else {
            QVERIFY2(l.code == 0, qPrintable(l.message));
        }
        QString message;
        const int inserted =
            errorCode([&] { idle->execute(QStringLiteral("INSERT INTO t VALUES (-1, -1)")); }, &message);
        const int committed = errorCode([&] { idle->execute(QStringLiteral("COMMIT")); }, &message);
        idle->close();
        idle.reset();
        if (!writtenBack) {
            QCOMPARE(inserted, 0);
            QVERIFY2(committed == 0, qPrintable(message));
            auto s = engine::connect(systemParams(sid));
            QCOMPARE(scalar(*s, QStringLiteral("SELECT COUNT(*) FROM t")),
                     pageWrittenAgain ? QStringLiteral("101") : QStringLiteral("76"));
            s->close();
            QCOMPARE(integrityCheck(path), QStringLiteral("ok"));
            return;
        }
        QCOMPARE(inserted, 1116);
        QCOMPARE(committed, 1116);
        QCOMPARE(fileWithLogAside(sid), QStringLiteral("25/0 ok"));
    }

    // An earlier copy written back after a checkpoint of the whole log and after another
    // session started the log anew: a session that saw neither (its last look came before the
    // checkpoint) finds the log's first header page counting past the file, and commits nothing
    // into the log whose earlier generation, which the file no longer holds, is gone.
    void earlierCopyAfterAnotherSessionStartedTheLogAnew()
    {
        const QString sid = newSid();
        const QString path = databaseFile(sid);
        const QString wal = path + QStringLiteral("-wal");
        const QByteArray copy = checkpointedBatchTable(sid);
        QVERIFY(!copy.isEmpty());
        auto idle = engine::connect(systemParams(sid));
        QCOMPARE(scalar(*idle, QStringLiteral("SELECT COUNT(*) FROM t")), QStringLiteral("25"));
        commitBatch(sid, QStringLiteral("t"), 1);
        commitBatch(sid, QStringLiteral("t"), 2);
        QVERIFY(checkpointOutside(path, SQLITE_CHECKPOINT_FULL));
        const qint64 logBefore = QFileInfo(wal).size();
        commitBatch(sid, QStringLiteral("t"),
                    3); // starts the log anew over the frames the checkpoint brought in
        QCOMPARE(QFileInfo(wal).size(), logBefore);
        QVERIFY(writeOver(path, copy));

        QString message;
        errorCode([&] { idle->execute(QStringLiteral("INSERT INTO t VALUES (-1, -1)")); }, &message);
        QCOMPARE(errorCode([&] { idle->execute(QStringLiteral("COMMIT")); }, &message), 1116);
        QVERIFY2(message.contains(path), qPrintable(message));
        idle->close();
        idle.reset();
        QCOMPARE(fileWithLogAside(sid), QStringLiteral("25/0 ok"));
    }

    // Another file written over the database in place while a fetch is under way: the page
    // the fetch reads next is not one of the file's, and the error that reaches the client is
    // ORA-01116 saying what happened, not ORA-01578 (a damaged file), as is every later call's.
    void fetchFromAFileReplacedUnderIt()
    {
        const QString sid = newSid();
        const QString path = databaseFile(sid);
        auto s = engine::connect(systemParams(sid));
        run(*s, {QStringLiteral("CREATE TABLE big (n NUMBER, pad VARCHAR2(400))"),
                 QStringLiteral(
                     "INSERT INTO big SELECT LEVEL, RPAD('x', 400, 'x') FROM dual CONNECT BY LEVEL <= 5000"),
                 QStringLiteral("COMMIT")});
        QVERIFY(checkpointOutside(path, SQLITE_CHECKPOINT_TRUNCATE));
        auto st = s->prepare(QStringLiteral("SELECT n, pad FROM big"));
        st->execute();
        for (int row = 0; row < 10; ++row)
            QVERIFY(st->next());
        // The same size, another tag in the header, and no page after the first readable.
        QByteArray other = fileBytes(path);
        const int pageSize = (quint8(other.at(16)) << 8 | quint8(other.at(17))) == 1
                                 ? 65536
                                 : (quint8(other.at(16)) << 8 | quint8(other.at(17)));
        other[63] = char(other.at(63) ^ 0x5a);
        std::memset(other.data() + pageSize, 0xa5, size_t(other.size() - pageSize));
        QVERIFY(writeOver(path, other));
        QString message;
        QCOMPARE(errorCode(
                     [&] {
                         while (st->next()) {
                         }
                     },
                     &message),
                 1116);
        QCOMPARE(errorCode([&] { s->execute(QStringLiteral("SELECT COUNT(*) FROM big")); }), 1116);
    }

    // Another database put at the path while the old log holds frames: every logon refuses
    // with ORA-01122 naming the log, whether the session that lost the file has noticed (and
    // closed) or is still open and idle; none answers ORA-00600, and the other database opens
    // untouched once the log is moved aside.
    void anotherDatabaseWithTheOldLog_data()
    {
        QTest::addColumn<bool>("noticed");
        QTest::addColumn<bool>("removedFirst");
        // The log holds only updates (the file's size unchanged since its last checkpoint), and
        // the record beside the file is gone: the log's own header page tells.
        QTest::addColumn<bool>("updatesOnly");
        QTest::newRow("noticed, mv over") << true << false << false;
        QTest::newRow("noticed, removed then put in place") << true << true << false;
        QTest::newRow("idle session, mv over") << false << false << false;
        QTest::newRow("noticed, mv over, updates only, record lost") << true << false << true;
    }
    void anotherDatabaseWithTheOldLog()
    {
        QFETCH(bool, noticed);
        QFETCH(bool, removedFirst);
        QFETCH(bool, updatesOnly);
        const QString other = otherDatabase();
        const QString sid = newSid();
        const QString path = databaseFile(sid);
        const QString wal = path + QStringLiteral("-wal");
        Child a({QStringLiteral("serve"), testDataFolder(), sid});
        QVERIFY(a.waitForLine([](const QString &l) { return l == QLatin1String("READY"); }));
        for (const char *statement :
             {"CREATE TABLE t (n NUMBER, pad VARCHAR2(200))",
              "INSERT INTO t SELECT LEVEL, RPAD('x', 200, 'x') FROM dual CONNECT BY LEVEL <= 500",
              "commit"}) {
            a.send(statement);
            QVERIFY2(a.waitForLine([](const QString &l) { return l == QLatin1String("OK"); }),
                     qPrintable(a.lines().join(u'\n')));
        }
        if (updatesOnly) {
            QVERIFY(checkpointOutside(path, SQLITE_CHECKPOINT_TRUNCATE));
            for (const char *statement : {"UPDATE t SET pad = RPAD('y', 200, 'y') WHERE n <= 20", "commit"}) {
                a.send(statement);
                QVERIFY2(a.waitForLine([](const QString &l) { return l == QLatin1String("OK"); }),
                         qPrintable(a.lines().join(u'\n')));
            }
        }
        if (removedFirst)
            QVERIFY(QFile::remove(path));
        QVERIFY(moveFile(other, path));
        if (noticed) {
            a.send("SELECT COUNT(*) FROM t");
            QVERIFY(a.waitForLine([](const QString &l) { return l.startsWith(QLatin1String("E ")); }));
            QVERIFY2(a.lines().last().contains(QStringLiteral("ORA-01116")), qPrintable(a.lines().last()));
            a.send("quit");
            QVERIFY(a.finished());
        }
        if (updatesOnly)
            QVERIFY(QFile::remove(path + QStringLiteral("-walowner")));
        QVERIFY(QFileInfo::exists(wal));
        for (int attempt = 0; attempt < 2; ++attempt) {
            const Logon l = logOn(sid);
            QCOMPARE(l.code, 1122);
            QVERIFY2(saysWhatToDo(l, wal), qPrintable(l.message));
            // While a session of another process still writes through the log, moving it aside
            // is not the advice: what that session commits would go with it.
            QVERIFY2(noticed != l.message.contains(QLatin1String("end them")) &&
                         noticed == l.message.contains(QLatin1String("elsewhere")),
                     qPrintable(l.message));
        }
        if (!noticed) {
            a.send("quit");
            QVERIFY(a.finished());
        }
        QVERIFY(moveFile(wal, wal + QStringLiteral(".aside")));
        QFile::remove(path + QStringLiteral("-shm"));
        const Logon opened = logOn(sid);
        QVERIFY2(opened.code == 0, qPrintable(opened.message));
        auto b = engine::connect(systemParams(sid));
        QCOMPARE(scalar(*b, QStringLiteral("SELECT COUNT(*) || '/' || SUM(n) FROM other_only")),
                 QStringLiteral("1/42"));
        b->close();
        QCOMPARE(integrityCheck(path), QStringLiteral("ok"));
    }

    // The log cut short, emptied or removed while writers of other processes commit and a
    // reader keeps its frames: no commit is acknowledged into it after (each writer stops with
    // ORA-01116 saying so; one whose commit was under way as it happened may have had that one
    // acknowledged), a writer of a transaction begun before commits nothing, a logon meanwhile
    // refuses without saying to move the log aside (the writers' sessions still hold its index),
    // nothing is brought from it into the file, and once every session is gone the file opens
    // sound with whole batches only.
    void shortenedLogUnderWriters_data()
    {
        QTest::addColumn<int>("writers");
        QTest::addColumn<int>("how"); // 0 emptied, 1 cut to half, 2 removed
        QTest::addColumn<bool>("reader");
        static const char *hows[] = {"emptied", "cut", "removed"};
        for (int w = 1; w <= 3; ++w)
            for (int how = 0; how < 3; ++how)
                QTest::addRow("%d writers, %s, a long read", w, hows[how]) << w << how << true;
        QTest::newRow("1 writer, emptied, no reader") << 1 << 0 << false;
        QTest::newRow("3 writers, removed, no reader") << 3 << 2 << false;
    }
    void shortenedLogUnderWriters()
    {
        QFETCH(int, writers);
        QFETCH(int, how);
        QFETCH(bool, reader);
        const QString sid = newSid();
        const QString path = databaseFile(sid);
        const QString wal = path + QStringLiteral("-wal");
        makeBatchTable(sid);
        std::vector<std::unique_ptr<Child>> children;
        for (int w = 0; w < writers; ++w) {
            children.push_back(std::make_unique<Child>(QStringList{QStringLiteral("batches"),
                                                                   testDataFolder(), sid, QStringLiteral("t"),
                                                                   QString::number(1000000LL * (w + 1))}));
            QVERIFY(children.back()->waitForLines(QStringLiteral("C "), 3));
        }
        // The long SELECT: a read transaction of another connection keeps the frames so far,
        // so that no writer starts the log anew.
        sqlite3 *longRead = nullptr;
        auto closeReader = qScopeGuard([&] { sqlite3_close(longRead); });
        if (reader) {
            QCOMPARE(sqlite3_open_v2(QFile::encodeName(path).constData(), &longRead, SQLITE_OPEN_READONLY,
                                     nullptr),
                     SQLITE_OK);
            QCOMPARE(sqlite3_exec(longRead, "BEGIN; SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr,
                                  nullptr),
                     SQLITE_OK);
        }
        for (auto &c : children)
            QVERIFY(c->waitForLines(QStringLiteral("C "), 8));
        // A session between statements, logged on while the writers commit, to write after the
        // log is shortened.
        Child pending({QStringLiteral("serve"), testDataFolder(), sid});
        QVERIFY2(pending.waitForLine([](const QString &l) { return l == QLatin1String("READY"); }),
                 qPrintable(pending.lines().join(u'\n')));
        pending.send("SELECT COUNT(*) FROM t");
        QVERIFY2(pending.waitForLine([](const QString &l) { return l == QLatin1String("OK"); }),
                 qPrintable(pending.lines().join(u'\n')));

        // The writers held still while the log is shortened, so that what each acknowledged
        // before is known: at most the commit each had under way may be acknowledged after.
        for (auto &c : children)
            QCOMPARE(::kill(pid_t(c->pid()), SIGSTOP), 0);
        QList<int> before;
        for (auto &c : children) {
            c->waitForLine([](const QString &) { return false; }, 200);
            before << int(acknowledged(c->lines()).size());
        }
        const QByteArray walName = QFile::encodeName(wal);
        if (how == 2)
            QCOMPARE(::unlink(walName.constData()), 0);
        else
            QCOMPARE(::truncate(walName.constData(), how == 0 ? 0 : QFileInfo(wal).size() / 2), 0);
        for (auto &c : children)
            QCOMPARE(::kill(pid_t(c->pid()), SIGCONT), 0);

        for (int w = 0; w < writers; ++w) {
            Child &c = *children.at(w);
            // (a wait for another writer past the lock timeout is said and the batch tried again)
            QVERIFY2(c.waitForLine([](const QString &l) {
                return l.startsWith(QLatin1String("E ")) && l.contains(QLatin1String("ORA-01116"));
            }),
                     qPrintable(c.lines().mid(qMax(0, c.lines().size() - 5)).join(u'\n')));
            QVERIFY(c.finished());
            c.waitForLine([](const QString &) { return false; }, 0);
            QVERIFY2(c.lines().join(u'\n').contains(QLatin1String("cut short or removed")),
                     qPrintable(c.lines().mid(qMax(0, c.lines().size() - 5)).join(u'\n')));
            const int after = int(acknowledged(c.lines()).size()) - before.at(w);
            QVERIFY2(after <= 1, qPrintable(QStringLiteral("%1 commits acknowledged after").arg(after)));
        }
        pending.send("INSERT INTO t VALUES (-1, -1)");
        pending.send("commit");
        int answers = 1;
        QVERIFY(pending.waitForLine([&](const QString &l) {
            return (l == QLatin1String("OK") || l.startsWith(QLatin1String("E "))) && ++answers == 3;
        }));
        QVERIFY2(pending.lines().last().contains(QLatin1String("ORA-01116")),
                 qPrintable(pending.lines().join(u'\n')));

        // A logon while a session still keeps the index: refused, the log not to be moved aside.
        Child idle({QStringLiteral("serve"), testDataFolder(), sid});
        const bool idleUp = idle.waitForLine([](const QString &l) { return l == QLatin1String("READY"); });
        const Logon meanwhile = logOn(sid);
        if (meanwhile.code != 0) {
            QCOMPARE(meanwhile.code, 1122);
            QVERIFY2(meanwhile.message.contains(wal) &&
                         meanwhile.message.contains(QLatin1String("reconnect")) &&
                         !meanwhile.message.contains(QLatin1String("elsewhere")),
                     qPrintable(meanwhile.message));
        }
        if (idleUp) {
            idle.send("quit");
            QVERIFY(idle.finished());
        }
        pending.send("quit");
        QVERIFY(pending.finished());
        children.clear();
        sqlite3_close(longRead);
        longRead = nullptr;

        // Every session gone: the file opens, sound, whatever the log still held brought in
        // whole transactions at a time.
        const Logon last = logOn(sid);
        QVERIFY2(last.code == 0, qPrintable(last.message));
        QCOMPARE(integrityCheck(path), QStringLiteral("ok"));
        auto s = engine::connect(systemParams(sid));
        QCOMPARE(rows(*s, QStringLiteral("SELECT batch FROM t GROUP BY batch HAVING COUNT(*) <> 25")),
                 QStringList());
        QCOMPARE(scalar(*s, QStringLiteral("SELECT COUNT(*) FROM t WHERE batch = -1")), QStringLiteral("0"));
        run(*s, {QStringLiteral("INSERT INTO t VALUES (-2, -2)"), QStringLiteral("COMMIT")});
        s->close();
        QCOMPARE(integrityCheck(path), QStringLiteral("ok"));
    }

    // A log cut while a session writes a transaction larger than its page cache: SQLite writes
    // the frames it spills before the commit, and those written after the cut make the log as
    // long as its index says again, with zeros where the cut took frames. The commit is refused
    // (ORA-01116), so is the next one of another session on the same log, neither brings that
    // log into the file as it closes, and the file stays sound.
    void logCutWhileATransactionWritesItsFrames_data()
    {
        QTest::addColumn<bool>("ownFrames"); // the cut in the transaction's frames, or in earlier ones
        QTest::newRow("in frames committed before") << false;
        QTest::newRow("in the transaction's own frames") << true;
    }
    void logCutWhileATransactionWritesItsFrames()
    {
        QFETCH(bool, ownFrames);
        const QString sid = newSid();
        const QString path = databaseFile(sid);
        const QString wal = path + QStringLiteral("-wal");
        auto s = engine::connect(systemParams(sid));
        auto other = engine::connect(systemParams(sid));
        run(*s, {QStringLiteral("CREATE TABLE u (n NUMBER, pad VARCHAR2(2000))"),
                 QStringLiteral("CREATE TABLE t (n NUMBER, pad VARCHAR2(2000))"),
                 QStringLiteral(
                     "INSERT INTO u SELECT LEVEL, RPAD('u', 2000, 'u') FROM dual CONNECT BY LEVEL <= 200"),
                 QStringLiteral("COMMIT")});
        // u's pages are the last frames committed, and the transaction below never writes them
        // again: a checkpoint takes them from these frames.
        const LogExtent committed = logExtent(wal);
        QVERIFY2(committed.frames > 40, qPrintable(QString::number(committed.frames)));
        const qint64 cut = ownFrames ? committed.liveEnd + 10 * committed.frame + committed.frame / 2
                                     : committed.liveEnd - 20 * committed.frame - committed.frame / 2;
        std::atomic<bool> inserted = false;
        int insertCode = -1;
        std::thread writer([&] {
            insertCode = errorCode([&] {
                run(*s, {QStringLiteral("INSERT INTO t SELECT LEVEL, RPAD('t', 2000, 't') FROM dual CONNECT "
                                        "BY LEVEL <= 20000")});
            });
            inserted = true;
        });
        // Once the statement has spilled frames past the cut, and while it goes on spilling.
        struct stat st = {};
        while (!inserted && (::stat(QFile::encodeName(wal).constData(), &st) != 0 ||
                             qint64(st.st_size) < committed.liveEnd + 60 * committed.frame))
            QThread::msleep(1);
        const bool cutWhileWriting = !inserted;
        QCOMPARE(::truncate(QFile::encodeName(wal).constData(), cut), 0);
        writer.join();
        QVERIFY(cutWhileWriting);
        QCOMPARE(insertCode, 0);
        QVERIFY(logExtent(wal).size > committed.liveEnd + 60 * committed.frame);

        QString message;
        const int commitCode = errorCode([&] { run(*s, {QStringLiteral("COMMIT")}); }, &message);
        s->close();
        QVERIFY2(commitCode == 1116, qPrintable(QString::number(commitCode) + u' ' + message));
        const int otherCode = errorCode(
            [&] {
                run(*other, {QStringLiteral("INSERT INTO u VALUES (0, NULL)"), QStringLiteral("COMMIT")});
            },
            &message);
        other->close();
        QVERIFY2(otherCode == 1116, qPrintable(QString::number(otherCode) + u' ' + message));
        QCOMPARE(integrityCheck(path), QStringLiteral("ok"));
    }

    // A log cut and then written past before any session read the cut frames back (another
    // process's commits make it as long as its index says again): zeros inside the frames the
    // file does not hold yet. Neither the checkpoint of a later commit nor a process's last close
    // brings them into the file; the commit that would checkpoint is refused (ORA-01116).
    void zeroedFramesAreNeverCheckpointed_data()
    {
        QTest::addColumn<bool>("byCommit"); // the checkpoint a commit makes, or the last close's
        QTest::addColumn<bool>("last");     // the last frame committed, or one among the last commits
        QTest::newRow("last close, a frame among the last commits") << false << false;
        QTest::newRow("last close, the last commit's own frame") << false << true;
        QTest::newRow("a commit's checkpoint, a frame among the last commits") << true << false;
        QTest::newRow("a commit's checkpoint, the last commit's own frame") << true << true;
    }
    void zeroedFramesAreNeverCheckpointed()
    {
        QFETCH(bool, byCommit);
        QFETCH(bool, last);
        const QString sid = newSid();
        const QString path = databaseFile(sid);
        const QString wal = path + QStringLiteral("-wal");
        auto s = engine::connect(systemParams(sid));
        run(*s, {QStringLiteral("CREATE TABLE t (n NUMBER, pad VARCHAR2(2000))")});
        for (int i = 0; i < 20; ++i)
            run(*s, {QStringLiteral(
                         "INSERT INTO t SELECT LEVEL, RPAD('t', 2000, 't') FROM dual CONNECT BY LEVEL <= 4"),
                     QStringLiteral("COMMIT")});
        const LogExtent log = logExtent(wal);
        QVERIFY2(log.frames > 40, qPrintable(QString::number(log.frames)));
        // Among the last commits, a frame whose page no later frame holds: the checkpoint takes
        // that page from it.
        qint64 zeroed = log.frames - 1;
        if (!last) {
            const QByteArray bytes = fileBytes(wal);
            const auto pageOf = [&](qint64 f) {
                const auto *p = reinterpret_cast<const uchar *>(bytes.constData()) + 32 + f * log.frame;
                return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3];
            };
            zeroed = -1;
            for (qint64 f = log.frames - 10; f > log.frames - 40 && zeroed < 0; --f) {
                bool later = false;
                for (qint64 g = f + 1; g < log.frames && !later; ++g)
                    later = pageOf(g) == pageOf(f);
                if (!later)
                    zeroed = f;
            }
            QVERIFY(zeroed >= 0);
        }
        // Written by another process, as a user's tool would: this process's locks stay.
        QProcess dd;
        dd.start(QStringLiteral("dd"), {QStringLiteral("if=/dev/zero"), QStringLiteral("of=") + wal,
                                        QStringLiteral("bs=%1").arg(log.frame), QStringLiteral("count=1"),
                                        QStringLiteral("oflag=seek_bytes"), QStringLiteral("conv=notrunc"),
                                        QStringLiteral("seek=%1").arg(32 + zeroed * log.frame)});
        QVERIFY(dd.waitForFinished(60000) && dd.exitCode() == 0);
        QCOMPARE(logExtent(wal).frames, zeroed);

        if (byCommit) {
            // Enough frames for the commit to reach the automatic checkpoint.
            QString message;
            const int code = errorCode(
                [&] {
                    run(*s, {QStringLiteral(
                                 "INSERT INTO t SELECT LEVEL, RPAD('u', 2000, 'u') FROM dual CONNECT BY "
                                 "LEVEL <= 5000"),
                             QStringLiteral("COMMIT")});
                },
                &message);
            QVERIFY2(code == 1116, qPrintable(QString::number(code) + u' ' + message));
        }
        s->close();
        s.reset();
        QCOMPARE(integrityCheck(path), QStringLiteral("ok"));
    }

    // A log cut under a writer, and logons of other processes one after another as the writer,
    // having found it cut, ends. A logon whose read of the file went by the index the ending
    // session still kept, and whose look at the log came after that index was gone (the next
    // connection makes it anew from the log as it now is), reads the file again: it opens, or
    // says to reconnect while the index is kept, and is never told the file could not be read.
    void logonsAsTheLastSessionOfACutLogEnds()
    {
        QList<int> answers;
        for (int round = 0; round < 8; ++round) {
            const QString sid = newSid();
            const QString wal = databaseFile(sid) + QStringLiteral("-wal");
            makeBatchTable(sid);
            Child writer({QStringLiteral("batches"), testDataFolder(), sid, QStringLiteral("t"),
                          QStringLiteral("1000")});
            QVERIFY(writer.waitForLines(QStringLiteral("C "), 20));
            std::vector<std::unique_ptr<Child>> logons;
            for (int l = 0; l < 3; ++l) {
                logons.push_back(std::make_unique<Child>(
                    QStringList{QStringLiteral("logon"), testDataFolder(), sid, QStringLiteral("system"),
                                QStringLiteral("m"), QStringLiteral("10")}));
                QVERIFY(logons.back()->started());
            }
            QCOMPARE(::truncate(QFile::encodeName(wal).constData(), liveCut(wal)), 0);
            for (auto &l : logons)
                l->send("go");
            QVERIFY2(writer.waitForLine([](const QString &l) {
                return l.startsWith(QLatin1String("E ")) && l.contains(QLatin1String("ORA-01116"));
            }),
                     qPrintable(writer.lines().mid(qMax(0, writer.lines().size() - 3)).join(u'\n')));
            QVERIFY(writer.finished());
            for (auto &l : logons) {
                QVERIFY2(l->waitForLine([](const QString &line) { return line == QLatin1String("END"); }),
                         qPrintable(l->lines().join(u'\n')));
                for (const QString &line : l->lines())
                    if (line.startsWith(QLatin1String("L ")))
                        answers << line.mid(2).toInt();
            }
            const Logon last = logOn(sid);
            QVERIFY2(last.code == 0, qPrintable(last.message));
            QCOMPARE(integrityCheck(databaseFile(sid)), QStringLiteral("ok"));
        }
        QMap<int, int> counted;
        for (int code : std::as_const(answers))
            ++counted[code];
        QString said;
        for (auto it = counted.cbegin(); it != counted.cend(); ++it)
            said += QStringLiteral(" %1: %2").arg(it.key()).arg(it.value());
        for (int code : std::as_const(answers))
            QVERIFY2(code == 0 || code == 1122, qPrintable(said));
        qInfo("logons:%s", qPrintable(said));
    }

    // A log cut past every frame its index counts, after a writer started it anew (the older
    // generation's frames lie after the live ones): the cut takes nothing. The writer, held still
    // as it happens, and a session between statements go on, a logon opens, and every commit
    // acknowledged before and after is in the file.
    void logCutPastItsLiveFramesTakesNothing()
    {
        const QString sid = newSid();
        const QString path = databaseFile(sid);
        const QString wal = path + QStringLiteral("-wal");
        makeBatchTable(sid);
        Child writer(
            {QStringLiteral("batches"), testDataFolder(), sid, QStringLiteral("t"), QStringLiteral("1000")});
        QVERIFY(writer.waitForLines(QStringLiteral("C "), 20));
        Child idle({QStringLiteral("serve"), testDataFolder(), sid});
        QVERIFY(idle.waitForLine([](const QString &l) { return l == QLatin1String("READY"); }));
        idle.send("SELECT COUNT(*) FROM t");
        QVERIFY(idle.waitForLine([](const QString &l) { return l == QLatin1String("OK"); }));
        // The writer starts the log anew once a checkpoint brought it whole into the file; a
        // few commits later its frames are a few at the start.
        for (int n = 0; n < 400; ++n) {
            QVERIFY(writer.waitForLines(QStringLiteral("C "), int(acknowledged(writer.lines()).size()) + 10));
            const LogExtent e = logExtent(wal);
            if (e.frames > 0 && e.size > e.liveEnd + 16 * e.frame)
                break;
        }
        QCOMPARE(::kill(pid_t(writer.pid()), SIGSTOP), 0);
        writer.waitForLine([](const QString &) { return false; }, 200);
        const LogExtent log = logExtent(wal);
        QVERIFY2(log.frames > 0 && log.size > log.liveEnd + log.frame,
                 qPrintable(QStringLiteral("%1 live frames, %2 bytes").arg(log.frames).arg(log.size)));
        QCOMPARE(::truncate(QFile::encodeName(wal).constData(), log.liveEnd + (log.size - log.liveEnd) / 2),
                 0);
        QCOMPARE(::kill(pid_t(writer.pid()), SIGCONT), 0);

        QVERIFY(writer.waitForLines(QStringLiteral("C "), int(acknowledged(writer.lines()).size()) + 20));
        idle.send("INSERT INTO t VALUES (-1, -1)");
        idle.send("commit");
        int answers = 1;
        QVERIFY(idle.waitForLine([&](const QString &l) {
            return (l == QLatin1String("OK") || l.startsWith(QLatin1String("E "))) && ++answers == 3;
        }));
        const Logon meanwhile = logOn(sid);
        QVERIFY2(meanwhile.code == 0, qPrintable(meanwhile.message));
        writer.kill();
        idle.send("quit");
        QVERIFY(idle.finished());
        const QStringList lines = writer.lines() + idle.lines();
        QVERIFY2(!lines.join(u'\n').contains(QLatin1String("E ")), qPrintable(lines.join(u'\n')));

        auto s = engine::connect(systemParams(sid));
        QCOMPARE(rows(*s, QStringLiteral(
                              "SELECT batch FROM t GROUP BY batch HAVING COUNT(*) <> 25 AND batch <> -1")),
                 QStringList());
        QSet<qint64> present;
        for (const QString &b : rows(*s, QStringLiteral("SELECT DISTINCT batch FROM t")))
            present.insert(b.toLongLong());
        for (qint64 b : acknowledged(writer.lines()) + QList<qint64>{0, -1})
            QVERIFY2(present.contains(b), qPrintable(QString::number(b)));
        s->close();
        QCOMPARE(integrityCheck(path), QStringLiteral("ok"));
    }

    // The whole folder of databases copied while a writer of another process is held still
    // (the file, its -wal, -shm and record as they are together), and the copy put at the
    // folder's path through a link: a logon opens the copy with every commit acknowledged
    // before, its log beside the copy's file; the writer, back at work, finds its file gone
    // from the path and commits nothing more; the original stays sound.
    void folderCopiedWholeThroughALink()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString data = home.filePath(QStringLiteral("data"));
        const QString sid = newSid();
        engine::ConnectParams p = systemParams(sid);
        p.dataFolder = data;
        {
            auto s = engine::connect(p);
            run(*s, {QStringLiteral("CREATE TABLE t (batch NUMBER, n NUMBER)"), QStringLiteral("COMMIT")});
            s->close();
        }
        Child writer({QStringLiteral("batches"), data, sid, QStringLiteral("t"), QStringLiteral("1")});
        QVERIFY(writer.waitForLines(QStringLiteral("C "), 10));
        QCOMPARE(::kill(pid_t(writer.pid()), SIGSTOP), 0);
        writer.waitForLine([](const QString &) { return false; }, 200);
        const QList<qint64> before = acknowledged(writer.lines());
        const QString folder = data + QStringLiteral("/Database");
        const QString copy = data + QStringLiteral("/Database.copy");
        QVERIFY(QDir().mkdir(copy));
        for (const QFileInfo &f : QDir(folder).entryInfoList(QDir::Files))
            QVERIFY(QFile::copy(f.filePath(), copy + u'/' + f.fileName()));
        QVERIFY(moveFile(folder, data + QStringLiteral("/Database.orig")));
        QVERIFY(QFile::link(copy, folder));
        QCOMPARE(::kill(pid_t(writer.pid()), SIGCONT), 0);
        QVERIFY(writer.waitForLine([](const QString &l) {
            return l.startsWith(QLatin1String("E ")) && l.contains(QLatin1String("ORA-01116"));
        }));
        QVERIFY(writer.finished());

        QString message;
        std::shared_ptr<engine::Session> s;
        QVERIFY2(errorCode([&] { s = engine::connect(p); }, &message) == 0, qPrintable(message));
        QSet<qint64> present;
        for (const QString &b : rows(*s, QStringLiteral("SELECT DISTINCT batch FROM t")))
            present.insert(b.toLongLong());
        for (qint64 b : before)
            QVERIFY2(present.contains(b), qPrintable(QString::number(b)));
        run(*s, {QStringLiteral("INSERT INTO t VALUES (-1, -1)"), QStringLiteral("COMMIT")});
        s->close();
        const QString copied = copy + u'/' + QFileInfo(databaseFile(sid)).fileName();
        QCOMPARE(integrityCheck(copied), QStringLiteral("ok"));
        QCOMPARE(integrityCheck(data + QStringLiteral("/Database.orig/") +
                                QFileInfo(databaseFile(sid)).fileName()),
                 QStringLiteral("ok"));
    }

    // The last session to close removes at "<file>-walowner" only the record sessions keep
    // there: another user's file, a FIFO, a link or a folder standing at the name stays as it
    // was (and is never written through); a record of the user's own goes.
    void recordNameHoldsSomethingElse_data()
    {
        QTest::addColumn<QString>("placed");
        QTest::newRow("another user's file") << "foreign";
        QTest::newRow("a FIFO") << "fifo";
        QTest::newRow("a link to a file") << "link";
        QTest::newRow("a folder") << "folder";
        QTest::newRow("the sessions' record") << "record";
    }
    void recordNameHoldsSomethingElse()
    {
        QFETCH(QString, placed);
        const QString sid = newSid();
        const QString path = databaseFile(sid);
        {
            auto s = engine::connect(systemParams(sid));
            run(*s, {QStringLiteral("CREATE TABLE t (n NUMBER)"), QStringLiteral("COMMIT")});
            s->close();
        }
        const QString record = path + QStringLiteral("-walowner");
        const QByteArray recordName = QFile::encodeName(record);
        const QString target = path + QStringLiteral(".target");
        const QByteArray kept("not a record\n");
        QFile::remove(record);
        if (placed == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(recordName.constData(), 0600), 0);
        } else if (placed == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(record));
        } else if (placed == QLatin1String("link")) {
            QVERIFY(writeOver(target, kept));
            QVERIFY(QFile::link(target, record));
        } else if (placed == QLatin1String("foreign")) {
            QFile f(record);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(kept) == kept.size());
            f.close();
            if (::chown(recordName.constData(), 65534, 65534) != 0)
                QSKIP("another user's file cannot be made here");
        }
        {
            auto s = engine::connect(systemParams(sid));
            run(*s, {QStringLiteral("INSERT INTO t VALUES (1)"), QStringLiteral("COMMIT")});
            s->close();
        }
        QVERIFY(!QFileInfo::exists(path + QStringLiteral("-wal")));
        struct stat st;
        if (placed == QLatin1String("record")) {
            QVERIFY(::lstat(recordName.constData(), &st) != 0);
            return;
        }
        QCOMPARE(::lstat(recordName.constData(), &st), 0);
        if (placed == QLatin1String("fifo"))
            QVERIFY(S_ISFIFO(st.st_mode));
        else if (placed == QLatin1String("folder"))
            QVERIFY(S_ISDIR(st.st_mode));
        else if (placed == QLatin1String("link"))
            QVERIFY(S_ISLNK(st.st_mode) && fileBytes(target) == kept);
        else
            QVERIFY(S_ISREG(st.st_mode) && st.st_uid == 65534 && fileBytes(record) == kept);
    }

    // A full medium: every logon opens the sound file for reading (queries answer, a change
    // answers ORA-16000 saying why), or, where the log beside it holds frames it cannot index,
    // answers ORA-27072 naming the full medium; never ORA-01122. It needs a small medium of its
    // own, mounted for the test (as root); elsewhere it is skipped.
    void fullMediumOpensForReading_data()
    {
        QTest::addColumn<bool>("sessionOpen");
        QTest::addColumn<bool>("tornLog");
        QTest::newRow("no session open") << false << false;
        QTest::newRow("a session holding frames in the log") << true << false;
        // A log with its header and less than a frame holds nothing to apply: the file opens.
        QTest::newRow("no session open, a log cut inside its first frame") << false << true;
    }
    void fullMediumOpensForReading()
    {
        QFETCH(bool, sessionOpen);
        QFETCH(bool, tornLog);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        if (::mount("tmpfs", QFile::encodeName(dir.path()).constData(), "tmpfs", 0, "size=4m") != 0)
            QSKIP("a medium of its own cannot be mounted here (needs root)");
        auto unmount = qScopeGuard([&] { ::umount2(QFile::encodeName(dir.path()).constData(), MNT_DETACH); });
        engine::ConnectParams p = systemParams(QStringLiteral("FULL"));
        p.databasePath = dir.filePath(QStringLiteral("full.qdb"));
        {
            auto s = engine::connect(p);
            run(*s, {QStringLiteral("CREATE TABLE t (n NUMBER, pad VARCHAR2(200))"),
                     QStringLiteral(
                         "INSERT INTO t SELECT LEVEL, RPAD('x', 200, 'x') FROM dual CONNECT BY LEVEL <= 100"),
                     QStringLiteral("COMMIT")});
        }
        // A session kept open whose last commit is in the log alone.
        std::shared_ptr<engine::Session> keeper;
        if (sessionOpen) {
            keeper = engine::connect(p);
            run(*keeper,
                {QStringLiteral("INSERT INTO t VALUES (101, 'in the log')"), QStringLiteral("COMMIT")});
        }
        if (tornLog) {
            // SQLite's header of a log of 4096-byte pages, then part of a frame's header.
            QByteArray log(32 + 40, '\0');
            const unsigned char header[] = {0x37, 0x7f, 0x06, 0x82, 0x00, 0x2d,
                                            0xe2, 0x18, 0x00, 0x00, 0x10, 0x00};
            std::memcpy(log.data(), header, sizeof header);
            QVERIFY(writeOver(p.databasePath + QStringLiteral("-wal"), log));
        }
        {
            QFile filler(dir.filePath(QStringLiteral("filler")));
            QVERIFY(filler.open(QIODevice::WriteOnly));
            const QByteArray block(64 * 1024, 'f');
            while (filler.write(block) == block.size() && filler.flush()) {
            }
        }
        const QString expected = sessionOpen ? QStringLiteral("101") : QStringLiteral("100");
        for (int attempt = 0; attempt < 3; ++attempt) {
            QString message;
            std::shared_ptr<engine::Session> s;
            const int code = errorCode([&] { s = engine::connect(p); }, &message);
            QVERIFY2(code == 0 || (!tornLog && code == 27072 && message.contains(dir.path()) &&
                                   message.contains(QString::fromLocal8Bit(strerror(ENOSPC)))),
                     qPrintable(message));
            if (code != 0)
                continue;
            QCOMPARE(scalar(*s, QStringLiteral("SELECT COUNT(*) FROM t")), expected);
            const int changed =
                errorCode([&] { s->execute(QStringLiteral("INSERT INTO t VALUES (0, 'x')")); }, &message);
            // (a session already open has made the log's files: a change may fit in them)
            QVERIFY2(changed == 16000 || (sessionOpen && (changed == 0 || changed == 27072)),
                     qPrintable(message));
            if (changed == 16000)
                QVERIFY2(message.contains(dir.path()), qPrintable(message));
            s->close();
        }
        keeper.reset();
        QFile::remove(dir.filePath(QStringLiteral("filler")));
        QCOMPARE(integrityCheck(p.databasePath), QStringLiteral("ok"));
    }

    // The table: the event × what the sessions of other processes do × what the user does
    // next. This process is the third: it makes the event, logs on as the user would, and
    // checks every acknowledged commit is in the file the user keeps (when that is the
    // session's file), no session acknowledges anything once it has said its file is lost,
    // and the next logon opens a sound file or refuses saying what to do. An earlier copy put
    // back before any checkpoint, unseen by any session (an idle one), may be opened with its
    // log whole: that is the file as every acknowledged commit left it, which SQLite cannot
    // tell from a crash.
    void fileEventsMatrix_data()
    {
        QTest::addColumn<int>("event");
        QTest::addColumn<int>("sessions");
        QTest::addColumn<int>("next");
        const bool full = qEnvironmentVariableIntValue("QUARNEL_FILE_EVENTS_FULL") != 0;
        for (int e = 0; e <= int(Event::LogRemoved); ++e)
            for (int s = 0; s <= int(Sessions::TwoWriters); ++s)
                for (int n = 0; n <= int(Next::FollowsAdvice); ++n) {
                    if (!full && s != (e + n) % 4)
                        continue;
                    QTest::addRow("%s / %s / %s", eventName(Event(e)), sessionsName(Sessions(s)),
                                  n == 0 ? "reconnects" : "follows advice")
                        << e << s << n;
                }
    }
    void fileEventsMatrix()
    {
        QFETCH(int, event);
        QFETCH(int, sessions);
        QFETCH(int, next);
        const Event ev = Event(event);
        const QString sid = newSid();
        const QString path = databaseFile(sid);
        const QString wal = path + QStringLiteral("-wal");
        const QByteArray copy = checkpointedBatchTable(sid);
        QVERIFY(!copy.isEmpty());
        const bool anotherDatabase =
            ev == Event::CopiedOver || ev == Event::MovedOver || ev == Event::AnotherPutInPlace;
        const bool logEvent = ev == Event::LogEmptied || ev == Event::LogCut || ev == Event::LogRemoved;
        const QString other = anotherDatabase ? otherDatabase() : QString();

        std::vector<std::unique_ptr<Child>> children;
        auto start = [&](const QStringList &args) {
            children.push_back(std::make_unique<Child>(args));
            return children.back().get();
        };
        switch (Sessions(sessions)) {
        case Sessions::Idle: {
            Child *c = start({QStringLiteral("serve"), testDataFolder(), sid});
            QVERIFY(c->waitForLine([](const QString &l) { return l == QLatin1String("READY"); }));
            c->send("SELECT COUNT(*) FROM t");
            QVERIFY(c->waitForLine([](const QString &l) { return l == QLatin1String("OK"); }));
            break;
        }
        case Sessions::Reading:
            QVERIFY(start({QStringLiteral("read"), testDataFolder(), sid,
                           QStringLiteral("SELECT COUNT(*) FROM t")})
                        ->waitForLines(QStringLiteral("R "), 3));
            break;
        case Sessions::TwoWriters:
            QVERIFY(start({QStringLiteral("batches"), testDataFolder(), sid, QStringLiteral("t"),
                           QStringLiteral("1000000")})
                        ->waitForLines(QStringLiteral("C "), 5));
            Q_FALLTHROUGH();
        case Sessions::OneWriter:
            QVERIFY(start({QStringLiteral("batches"), testDataFolder(), sid, QStringLiteral("t"),
                           QStringLiteral("1000")})
                        ->waitForLines(QStringLiteral("C "), 5));
            break;
        }
        // Frames in the log written while the sessions have the file open, by a session that
        // then closes.
        QList<qint64> ownBatches;
        auto commitHere = [&](qint64 batch) {
            auto s = engine::connect(systemParams(sid));
            run(*s,
                {QStringLiteral("INSERT INTO t SELECT %1, LEVEL FROM dual CONNECT BY LEVEL <= 25").arg(batch),
                 QStringLiteral("COMMIT")});
            s->close();
            ownBatches << batch;
        };
        for (qint64 batch = 1; batch <= 3; ++batch)
            commitHere(batch);
        if (ev == Event::EarlierAfter)
            QVERIFY(checkpointOutside(path, SQLITE_CHECKPOINT_FULL));
        if (ev == Event::EarlierWrapped) {
            QVERIFY(checkpointOutside(path, SQLITE_CHECKPOINT_RESTART));
            commitHere(4);
        }

        const QString movedSid = newSid();
        const QString moved = databaseFile(movedSid);
        switch (ev) {
        case Event::CopiedOver:
            QVERIFY(writeOver(path, fileBytes(other)));
            break;
        case Event::MovedOver:
            QVERIFY(moveFile(other, path));
            break;
        case Event::Removed:
            QVERIFY(QFile::remove(path));
            break;
        case Event::Renamed:
            QVERIFY(moveFile(path, moved));
            break;
        case Event::EarlierBefore:
        case Event::EarlierWrapped:
            QVERIFY(moveIn(path, copy));
            break;
        case Event::EarlierAfter:
            QVERIFY(writeOver(path, copy));
            break;
        case Event::AnotherPutInPlace:
            QVERIFY(QFile::remove(path));
            QVERIFY(moveIn(path, fileBytes(other)));
            break;
        case Event::LogEmptied:
        case Event::LogCut:
            QCOMPARE(
                ::truncate(QFile::encodeName(wal).constData(), ev == Event::LogEmptied ? 0 : liveCut(wal)),
                0);
            break;
        case Event::LogRemoved:
            QVERIFY(QFile::remove(wal));
            break;
        }
        // Sessions at work notice at their next statement, a session that only reads as well.
        if (Sessions(sessions) != Sessions::Idle)
            for (auto &c : children)
                QVERIFY(c->waitForLine([](const QString &l) { return l.startsWith(QLatin1String("E ")); },
                                       120000));

        // The user: logs on again, and where refused does what the message says.
        const Logon first = logOn(sid);
        QVERIFY2(!first.message.contains(QLatin1String("ORA-00600")), qPrintable(first.message));
        if (first.code != 0)
            QVERIFY2(saysWhatToDo(first, path), qPrintable(first.message));
        // Moving the log aside (elsewhere) is never the advice for a log shortened under its
        // sessions.
        if (logEvent)
            QVERIFY2(!first.message.contains(QLatin1String("elsewhere")), qPrintable(first.message));
        QString keptSid = sid;
        QString kept = path;
        Logon after = first;
        // Told to end the sessions that still write through the log before anything else: the
        // user does so (below), then follows what the next logon says.
        const bool adviceDeferred = Next(next) == Next::FollowsAdvice && first.code != 0 &&
                                    !first.message.contains(QLatin1String("elsewhere"));
        if (Next(next) == Next::FollowsAdvice && !adviceDeferred &&
            (first.code != 0 || ev == Event::Renamed)) {
            if (ev == Event::Renamed) {
                QVERIFY(moveFile(wal, moved + QStringLiteral("-wal")));
                keptSid = movedSid;
                kept = moved;
            } else if (QFileInfo::exists(wal)) {
                QVERIFY(moveFile(wal, wal + QStringLiteral(".aside")));
            }
            QFile::remove(path + QStringLiteral("-shm"));
            after = logOn(keptSid);
            QVERIFY2(after.code == 0, qPrintable(after.message));
        }

        // The sessions: an idle one is asked to write now; none acknowledges anything.
        QStringList sessionLines;
        for (auto &c : children) {
            if (Sessions(sessions) == Sessions::Idle) {
                c->send("INSERT INTO t VALUES (-1, -1)");
                c->send("commit");
                if (logEvent) {
                    // The file itself is still the session's: its change may be taken in, its
                    // commit never.
                    int answers = 0;
                    QString lastAnswer;
                    QVERIFY(c->waitForLine([&](const QString &l) {
                        if (l != QLatin1String("OK") && !l.startsWith(QLatin1String("E ")))
                            return false;
                        lastAnswer = l;
                        return ++answers == 2;
                    }));
                    QVERIFY2(lastAnswer.startsWith(QLatin1String("E ORA-01116")),
                             qPrintable(c->lines().join(u'\n')));
                } else {
                    QVERIFY2(c->waitForLines(QStringLiteral("E "), 2), qPrintable(c->lines().join(u'\n')));
                }
                c->send("quit");
            }
            const bool ended = c->finished();
            c->waitForLine([](const QString &) { return false; }, 0);
            QVERIFY2(ended, qPrintable(c->lines().mid(qMax(0, c->lines().size() - 12)).join(u'\n')));
            QVERIFY2(!acknowledgedAfterLoss(c->lines()), qPrintable(c->lines().join(u'\n')));
            QVERIFY2(!c->lines().join(u'\n').contains(QLatin1String("ORA-00600")),
                     qPrintable(c->lines().join(u'\n')));
            sessionLines << c->lines();
        }
        children.clear();
        QList<qint64> batches = ownBatches + acknowledged(sessionLines);

        // The file the user keeps, looked at once every session is gone.
        Logon last = logOn(keptSid);
        if (adviceDeferred && last.code != 0 && last.message.contains(QLatin1String("elsewhere"))) {
            QVERIFY(moveFile(wal, wal + QStringLiteral(".aside")));
            QFile::remove(path + QStringLiteral("-shm"));
            last = logOn(keptSid);
            after = last;
            QVERIFY2(last.code == 0, qPrintable(last.message));
        } else if (adviceDeferred) {
            after = last;
        }
        QString content = QStringLiteral("refused");
        if (last.code != 0) {
            QVERIFY2(Next(next) == Next::Reconnects && saysWhatToDo(last, kept), qPrintable(last.message));
        } else {
            QCOMPARE(integrityCheck(kept), QStringLiteral("ok"));
            std::shared_ptr<engine::Session> s;
            QString refusal;
            QVERIFY2(errorCode([&] { s = engine::connect(systemParams(keptSid)); }, &refusal) == 0,
                     qPrintable(refusal + u'\n' +
                                QString::fromUtf8(fileBytes(kept + QStringLiteral("-walowner"))) +
                                QString::fromUtf8(fileBytes(QStringLiteral("/proc/locks")))));
            if (anotherDatabase) {
                QCOMPARE(scalar(*s, QStringLiteral("SELECT COUNT(*) || '/' || SUM(n) FROM other_only")),
                         QStringLiteral("1/42"));
                QCOMPARE(errorCode([&] { scalar(*s, QStringLiteral("SELECT COUNT(*) FROM t")); }), 942);
                content = QStringLiteral("the other database");
            } else if (ev == Event::Removed) {
                QCOMPARE(errorCode([&] { scalar(*s, QStringLiteral("SELECT COUNT(*) FROM t")); }), 942);
                content = QStringLiteral("a new database");
            } else if (logEvent) {
                // What only the log held may be gone with it, whole transactions at a time; what
                // the file held before stays.
                QCOMPARE(rows(*s, QStringLiteral("SELECT batch FROM t GROUP BY batch HAVING COUNT(*) <> 25")),
                         QStringList());
                QCOMPARE(scalar(*s, QStringLiteral("SELECT COUNT(*) FROM t WHERE batch = 0")),
                         QStringLiteral("25"));
                content = QStringLiteral("sound, %1 batches")
                              .arg(scalar(*s, QStringLiteral("SELECT COUNT(DISTINCT batch) FROM t")));
            } else {
                QSet<qint64> present;
                for (const QString &b : rows(*s, QStringLiteral("SELECT DISTINCT batch FROM t")))
                    present.insert(b.toLongLong());
                QList<qint64> missing;
                for (qint64 b : std::as_const(batches))
                    if (!present.contains(b))
                        missing << b;
                const bool restored = present == QSet<qint64>{0};
                if (ev == Event::Renamed) {
                    QVERIFY2(missing.isEmpty(), qPrintable(QString::number(missing.size())));
                    content = QStringLiteral("every acknowledged commit");
                } else {
                    // The copy as it was, or (no session having seen it put back) the log whole.
                    QVERIFY2(restored || (missing.isEmpty() && Sessions(sessions) == Sessions::Idle),
                             qPrintable(QStringLiteral("%1 batches present, %2 acknowledged missing")
                                            .arg(present.size())
                                            .arg(missing.size())));
                    content = restored ? QStringLiteral("the copy as it was")
                                       : QStringLiteral("the log whole (every acknowledged commit)");
                }
            }
            s->close();
        }
        auto said = [](const Logon &l) {
            return l.code == 0 ? QStringLiteral("opens")
                               : QStringLiteral("ORA-%1").arg(l.code, 5, 10, QLatin1Char('0'));
        };
        matrixTable() << QStringLiteral("%1 | first logon %2 | after advice %3 | kept: %4 | %5 acknowledged")
                             .arg(QString::fromUtf8(QTest::currentDataTag()), said(first),
                                  Next(next) == Next::FollowsAdvice ? said(after) : QStringLiteral("-"),
                                  content)
                             .arg(batches.size());
    }
};

QTEST_GUILESS_MAIN(TestEngineFileEvents)
#include "tst_engine_file_events.moc"
