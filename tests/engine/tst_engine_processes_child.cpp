// The other process of tst_engine_processes: a program with sessions of its own on the same
// database file, driven by the test through its arguments, standard input and output.
//
//   batches <data folder> <sid> <table> <first batch>
//       commits batches of rows for ever and prints "C <batch>" after each commit
//   hold <data folder> <sid> <statement>
//       runs the statement, prints "HELD" and keeps the transaction open until a line
//       "commit" or "rollback" arrives on standard input; prints "DONE" after it
//   keep <data folder> <sid> <statement>
//       runs the statement, commits, prints "KEPT" and keeps its session open until a line
//       "quit" arrives on standard input (or it ends)
//   draw <data folder> <sid> <sequence> <statements> <values per statement>
//       draws values from the sequence, as many in each statement, and prints
//       "V <value> <value> ..." after each statement; "END" after the last (0 statements:
//       for ever); a statement the reservation file refuses prints "E 27072 <values it gave>"
//   lock <reservation file> [<sequence object number> <value>]
//       takes the sequences' reservation file's lock, prints "LOCKED" and keeps it until killed;
//       with a sequence, first leaves its record as a process killed while writing it would:
//       the copy in the header holds the next value given, the record itself is torn
//   read <data folder> <sid> <query>
//       runs the query and prints "R <first value>" for ever, until an error: "E <message>"
//   serve <data folder> <sid>
//       prints "READY", then runs each line of standard input as a statement ("commit" and
//       "quit" as such), printing "OK" or "E <message>" after each
//   checkpoint <database file>
//       brings the log into the file again and again from a connection of SQLite's own, as a
//       user's shell may (so that the writers start the log anew often); prints "READY" once
//       open, then "K" after each hundred checkpoints that left nothing of the log out of the
//       file
//   logon <data folder> <sid> <user> <password> <times>
//       waits for a line "go" on standard input, then logs on as many times, printing
//       "L <error code>" (0: connected) after each; "END" after the last

#include "engine/Engine.h"
#include "engine/catalog/SequenceFile.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QThread>

#include <QFile>

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

namespace {

constexpr int kBatchRows = 25;

std::shared_ptr<engine::Session> connectTo(const QString &folder, const QString &sid)
{
    engine::ConnectParams p;
    p.dataFolder = folder;
    p.sid = sid;
    p.user = QStringLiteral("SYSTEM");
    p.password = QStringLiteral("m");
    p.program = QStringLiteral("tst_engine_processes_child");
    return engine::connect(p);
}

void say(const QString &line)
{
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

int commitBatches(engine::Session &s, const QString &table, qint64 batch)
{
    const QString insert = QStringLiteral("INSERT INTO %1 (batch, n) VALUES (:b, :n)").arg(table);
    for (;; ++batch) {
        try {
            auto st = s.prepare(insert);
            for (int n = 0; n < kBatchRows; ++n) {
                st->bind(0, batch);
                st->bind(1, n);
                st->execute();
            }
            st->close();
            s.commit();
            say(QStringLiteral("C %1").arg(batch));
            // Paced, so that the tables stay small enough to check after every kill.
            QThread::msleep(2);
        } catch (const engine::OraException &e) {
            // A session that lost its file is of no further use.
            if (e.code() == 1116) {
                say(QStringLiteral("E ") + e.error().message);
                return 3;
            }
            // Waiting too long for the other process is no reason to stop: the batch is
            // undone whole and tried again.
            try {
                s.rollback();
            } catch (const engine::OraException &) {
            }
            say(QStringLiteral("E ") + e.error().message);
            --batch;
        }
    }
}

int holdTransaction(engine::Session &s, const QString &statement)
{
    s.execute(statement);
    say(QStringLiteral("HELD"));
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "commit") {
            s.commit();
            break;
        }
        if (line == "rollback") {
            s.rollback();
            break;
        }
    }
    say(QStringLiteral("DONE"));
    return 0;
}

int keepSession(engine::Session &s, const QString &statement)
{
    s.execute(statement);
    s.commit();
    say(QStringLiteral("KEPT"));
    std::string line;
    while (std::getline(std::cin, line) && line != "quit") {
    }
    return 0;
}

int drawValues(engine::Session &s, const QString &sequence, qint64 statements, int perStatement)
{
    const QString query =
        QStringLiteral("SELECT %1.NEXTVAL FROM dual CONNECT BY LEVEL <= %2").arg(sequence).arg(perStatement);
    for (qint64 n = 0; statements == 0 || n < statements; ++n) {
        QString line = QStringLiteral("V");
        try {
            auto st = s.prepare(query);
            st->execute();
            while (st->next())
                line += u' ' + st->value(0).toString();
            st->close();
        } catch (const engine::OraException &e) {
            // The reservation file refused (damaged, or made anew while others draw): told, and
            // tried again, as a user would.
            if (e.code() != 27072)
                throw;
            say(QStringLiteral("E %1 ").arg(e.code()) + line.mid(2));
            QThread::msleep(2);
            continue;
        }
        say(line);
    }
    say(QStringLiteral("END"));
    return 0;
}

int readForEver(engine::Session &s, const QString &query)
{
    try {
        for (;;) {
            auto st = s.prepare(query);
            st->execute();
            QString value;
            if (st->next())
                value = st->value(0).toString();
            while (st->next()) {
            }
            st->close();
            say(QStringLiteral("R ") + value);
            QThread::msleep(2);
        }
    } catch (const engine::OraException &e) {
        say(QStringLiteral("E ") + e.error().message);
    }
    return 0;
}

int serve(engine::Session &s)
{
    say(QStringLiteral("READY"));
    std::string line;
    while (std::getline(std::cin, line) && line != "quit") {
        try {
            if (line == "commit")
                s.commit();
            else
                s.execute(QString::fromStdString(line));
            say(QStringLiteral("OK"));
        } catch (const engine::OraException &e) {
            say(QStringLiteral("E ") + e.error().message);
        }
    }
    return 0;
}

int logOn(const QString &folder, const QString &sid, const QString &user, const QString &password, int times)
{
    std::string line;
    while (std::getline(std::cin, line) && line != "go") {
    }
    for (int n = 0; n < times; ++n) {
        engine::ConnectParams p;
        p.dataFolder = folder;
        p.sid = sid;
        p.user = user;
        p.password = password;
        p.program = QStringLiteral("tst_engine_processes_child");
        int code = 0;
        try {
            engine::connect(p)->close();
        } catch (const engine::OraException &e) {
            code = e.code();
        }
        say(QStringLiteral("L %1").arg(code));
    }
    say(QStringLiteral("END"));
    return 0;
}

int checkpointForEver(const QString &path)
{
    sqlite3 *db = nullptr;
    // (The first read finds the file in WAL mode: before it a checkpoint does nothing.)
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
            SQLITE_OK ||
        sqlite3_exec(db, "SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        say(QStringLiteral("E open"));
        return 1;
    }
    sqlite3_busy_timeout(db, 100);
    say(QStringLiteral("READY"));
    // (One line for a hundred: a test that reads the lines only at the end never fills the pipe,
    // which would hold this process still.)
    for (qint64 whole = 0;;) {
        int logged = -1, copied = -1;
        if (sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, &logged, &copied) == SQLITE_OK &&
            logged > 0 && logged == copied && ++whole % 100 == 0)
            say(QStringLiteral("K"));
        QThread::usleep(200);
    }
}

// The reservation file's layout: the header's copy of the record being written and its slot
// (1 + slot) and the records from kRecords on, kRecordSize bytes each, id first; in a record,
// the mark at 16 and the next value at 32, 16 bytes each.
bool tearRecord(const QString &path, qint64 id, qint64 value)
{
    constexpr qint64 kPendingSlot = 24, kPending = 192, kRecords = 256, kRecordSize = 64;
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    const QByteArray all = f.readAll();
    for (qint64 slot = 0; kRecords + (slot + 1) * kRecordSize <= all.size(); ++slot) {
        QByteArray record = all.mid(kRecords + slot * kRecordSize, kRecordSize);
        qint64 recordId = 0;
        std::memcpy(&recordId, record.constData(), 8);
        if (recordId != id)
            continue;
        const __int128 wide = value;
        std::memcpy(record.data() + 16, &wide, 16);
        std::memcpy(record.data() + 32, &wide, 16);
        std::memset(record.data() + 48, 0, 8); // no check of its bytes, as an earlier release wrote
        const quint64 pending = quint64(slot) + 1;
        // the copy whole, then the record half written: its next value's low half only
        QByteArray torn = all.mid(kRecords + slot * kRecordSize, kRecordSize);
        std::memset(torn.data() + 32, 0x7f, 8);
        return f.seek(kPending) && f.write(record) == kRecordSize && f.seek(kPendingSlot) &&
               f.write(reinterpret_cast<const char *>(&pending), 8) == 8 &&
               f.seek(kRecords + slot * kRecordSize) && f.write(torn) == kRecordSize && f.flush();
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    try {
        if (args.size() == 6 && args.at(1) == QLatin1String("batches")) {
            auto s = connectTo(args.at(2), args.at(3));
            return commitBatches(*s, args.at(4), args.at(5).toLongLong());
        }
        if (args.size() == 5 && args.at(1) == QLatin1String("hold")) {
            auto s = connectTo(args.at(2), args.at(3));
            return holdTransaction(*s, args.at(4));
        }
        if (args.size() == 5 && args.at(1) == QLatin1String("keep")) {
            auto s = connectTo(args.at(2), args.at(3));
            return keepSession(*s, args.at(4));
        }
        if (args.size() == 7 && args.at(1) == QLatin1String("draw")) {
            auto s = connectTo(args.at(2), args.at(3));
            return drawValues(*s, args.at(4), args.at(5).toLongLong(), args.at(6).toInt());
        }
        if ((args.size() == 3 || args.size() == 5) && args.at(1) == QLatin1String("lock")) {
            engine::SequenceFile file(args.at(2));
            if (!file.lock()) {
                say(QStringLiteral("E lock"));
                return 1;
            }
            if (args.size() == 5 &&
                !tearRecord(args.at(2), args.at(3).toLongLong(), args.at(4).toLongLong())) {
                say(QStringLiteral("E tear"));
                return 1;
            }
            say(QStringLiteral("LOCKED"));
            std::string line;
            while (std::getline(std::cin, line)) {
            }
            return 0;
        }
        if (args.size() == 5 && args.at(1) == QLatin1String("read")) {
            auto s = connectTo(args.at(2), args.at(3));
            return readForEver(*s, args.at(4));
        }
        if (args.size() == 4 && args.at(1) == QLatin1String("serve")) {
            auto s = connectTo(args.at(2), args.at(3));
            return serve(*s);
        }
        if (args.size() == 3 && args.at(1) == QLatin1String("checkpoint"))
            return checkpointForEver(args.at(2));
        if (args.size() == 7 && args.at(1) == QLatin1String("logon"))
            return logOn(args.at(2), args.at(3), args.at(4), args.at(5), args.at(6).toInt());
    } catch (const engine::OraException &e) {
        say(QStringLiteral("E ") + e.error().message);
        return 1;
    }
    say(QStringLiteral("usage: batches FOLDER SID TABLE FIRST | hold FOLDER SID STATEMENT | draw FOLDER SID "
                       "SEQUENCE N PER | lock FILE [ID VALUE] | read FOLDER SID QUERY | serve FOLDER SID | "
                       "checkpoint FILE | "
                       "logon FOLDER SID "
                       "USER PASSWORD TIMES"));
    return 2;
}
