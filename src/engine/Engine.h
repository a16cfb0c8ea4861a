#pragma once

// The embedded database engine's public face. Only the data-access layer (oradb/),
// the command-line client, the engine's tests and the benchmarks include this.

#include "engine/OraError.h"
#include "engine/Types.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace engine {

enum class ConnectMode
{
    Normal,
    SysDba,
    SysOper
};

struct ConnectParams
{
    QString sid; // database name; the file is databaseFileForSid(dataFolder, sid) unless databasePath is set
    QString databasePath; // explicit file, for tools and tests
    // The program's data folder, which holds the databases named by SID (and those a
    // database link names). The engine knows no folder of its own.
    QString dataFolder;
    QString user; // as typed; unquoted names are folded to upper case
    QString password;
    ConnectMode mode = ConnectMode::Normal;
    QString program;          // V$SESSION.PROGRAM
    QString osUser;           // V$SESSION.OSUSER
    QString machine;          // V$SESSION.MACHINE
    int lockTimeoutMs = 5000; // how long a writer waits for another session's transaction (ORA-00054 after)
    // The language of the errors the connection itself raises; the session's messages follow
    // NLS_LANGUAGE afterwards.
    Language language = Language::English;
};

// <data folder>/Database/<SID>.qdb (the SID in upper case).
QString databaseFileForSid(const QString &dataFolder, const QString &sid);

// Whether a SID can name a database file: one word of its own, never a path. A SID comes
// from the connect dialog, the command line or a database link's USING text.
bool isDatabaseName(const QString &sid);

class Statement
{
public:
    virtual ~Statement() = default;

    // The OCI SQL function code: 3 INSERT, 4 SELECT, 5 UPDATE, 9 DELETE, 34 PL/SQL EXECUTE,
    // 1 CREATE TABLE, 8 DROP TABLE, 26 ALTER TABLE, 52 ALTER SESSION, 54 COMMIT, 55 ROLLBACK, ...
    virtual int functionCode() const = 0;
    virtual bool isQuery() const = 0;

    // Bind variables in order of first appearance, without the colon ("NAME", "1").
    virtual QStringList parameterNames() const = 0;
    // A null QVariant binds NULL; an empty string binds NULL. Text, integers, doubles,
    // QDateTime/QDate (DATE), QByteArray (RAW) are accepted; text converts implicitly where
    // a NUMBER or DATE is expected, as Oracle does.
    virtual void bind(int index, const QVariant &value) = 0;
    virtual void bind(const QString &name, const QVariant &value) = 0;

    // Runs the statement. For a query the cursor stands before the first row.
    // Throws OraException; a failing statement has undone its own changes.
    virtual void execute() = 0;

    // Query results. columns() is valid after prepare for queries.
    virtual const QList<ColumnInfo> &columns() const = 0;
    virtual bool next() = 0; // throws OraException (ORA-01013 after cancel, conversion errors)
    // NULL → null QVariant; NUMBER → qlonglong, or QString with the exact decimal text;
    // DATE/TIMESTAMP → QDateTime (Qt::LocalTime is never used: UTC spec, wall-clock values);
    // character types → QString (CHAR padded); RAW/BLOB → QByteArray; ROWID → QString.
    virtual QVariant value(int column) const = 0;
    // The value as SQL*Plus would show it: NUMBER in Oracle's text form, DATE through the
    // session's NLS_DATE_FORMAT and NLS_DATE_LANGUAGE, RAW in hex, NULL as an empty string.
    virtual QString displayText(int column) const = 0;
    // displayText's UTF-8 appended to out: for a caller writing many rows out as bytes, without
    // a QString for each value where the value's stored form is its text already.
    virtual void appendDisplayUtf8(int column, QByteArray &out) const { out += displayText(column).toUtf8(); }

    // Rows inserted, updated, deleted or merged by the last execute; rows fetched so far for a query.
    virtual qint64 rowsAffected() const = 0;

    virtual void close() = 0;

    // Thread-safe: interrupts this statement while it runs (it then throws ORA-01013), or, when
    // it is not running, makes the next fetch of its open cursor throw ORA-01013; the next
    // execute starts afresh. Other statements of the session never see it.
    virtual void cancel() = 0;

    // ---- data-access layer additions ----
    // The ROWID of the row a single-row INSERT of the last execute added; empty otherwise.
    virtual QString lastRowId() const { return {}; }
    // What the last execute completed with but did not raise: ORA-24344 for code left INVALID
    // by its CREATE or COMPILE. Empty (code 0) otherwise.
    virtual OraError warning() const { return {}; }
    // A bind's value after execute: what a PL/SQL block assigned to an OUT or IN OUT bind, else
    // what was bound (NULL as a null QVariant).
    virtual QVariant boundValue(int index) const
    {
        Q_UNUSED(index);
        return {};
    }
    // The nanoseconds below the millisecond (0 to 999,999) of a TIMESTAMP column's value,
    // which the QDateTime of value() does not hold; 0 for NULL and for other columns.
    virtual int subMillisecond(int column) const
    {
        Q_UNUSED(column);
        return 0;
    }
    // ---- end of data-access layer additions ----
};

class Session
{
public:
    virtual ~Session() = default;

    // Parses and translates; throws OraException with the offset of a syntax or name error.
    virtual std::unique_ptr<Statement> prepare(const QString &sql) = 0;
    // prepare + execute, for statements without binds; returns rows affected.
    virtual qint64 execute(const QString &sql) = 0;

    virtual bool inTransaction() const = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;

    // Thread-safe: interrupts the statement running on this session, which then throws
    // ORA-01013. Without a running statement it does nothing.
    virtual void cancel() = 0;

    // Rolls back an open transaction and leaves the session list.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Throws ORA-00028 when the session was killed, ORA-03114 when closed.
    virtual void ping() = 0;

    virtual int sid() const = 0;
    virtual int serial() const = 0;
    virtual qint64 audsid() const = 0;
    virtual QString user() const = 0;
    virtual QString currentSchema() const = 0;
    virtual Language language() const = 0;
    virtual QString nlsDateFormat() const = 0;
    virtual QString nlsDateLanguage() const = 0;
    virtual QString databaseName() const = 0; // GLOBAL_NAME

    // ---- data-access layer additions ----
    virtual QString nlsTimestampFormat() const { return QStringLiteral("DD-MON-RR HH.MI.SSXFF AM"); }
    // ---- end of data-access layer additions ----
};

// Opens a session, creating the database on the first connection as SYS (AS SYSDBA) or SYSTEM.
// Throws OraException: ORA-01017 wrong user or password, ORA-28000 locked account,
// ORA-28009 SYS without AS SYSDBA or AS SYSOPER, ORA-01031 SYSDBA/SYSOPER not granted,
// ORA-12154-style error naming a missing database.
std::shared_ptr<Session> connect(const ConnectParams &params);

// For a program that sets no heap limit on SQLite (the command-line client): SQLite stops
// counting its allocations, which it does under a process-wide mutex at each of the dozen a
// statement makes. Called before any session opens, while the program runs one thread; later
// it changes nothing. The engine's tests keep the counts: they bound SQLite's heap to make
// statements run out of memory.
void stopCountingAllocations();

} // namespace engine
