#pragma once

// A statement and its result set on an OraSession: parameters, execution (blocking or on a
// worker thread of its own), fetching in pages, record navigation, cached updates keyed by
// ROWID and the server re-sort. Also stands where a table dataset is wanted.
//
// Threading: the query lives on the thread that created it (the user-interface thread). A
// non-blocking statement executes and fetches on the query's worker; its outcome (fields, new
// records, errors) reaches the owning thread through queued events or the state getters
// (executing(), fetching(), recordCount(), fields(), waitForFinished()), never from the worker.

#include "oradb/OraDbError.h"
#include "oradb/OraSession.h"
#include "oradb/RowStore.h"
#include "oradb/SqlText.h"

#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariant>

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <thread>
#include <vector>

namespace engine {
class Statement;
class Session;
} // namespace engine

struct OraParam
{
    enum class DataType
    {
        Unknown, // the value's own type
        String,
        Integer,
        Float,
        DateTime,
        Bytes
    };
    enum class Direction
    {
        Input,
        Output,
        InputOutput
    };

    QString name;
    DataType dataType = DataType::Unknown;
    Direction direction = Direction::Input;
    QVariant value; // a null QVariant is NULL

    bool isNull() const { return value.isNull(); }
};

struct OraField
{
    // What a grid can edit: text, whole numbers, decimals, dates; the rest is read-only.
    // Bytes is every binary field (RAW, LONG RAW, BLOB); Lob the long texts (LONG,
    // CLOB, NCLOB).
    enum class Kind
    {
        String,
        Integer,
        Float,
        DateTime,
        Bytes,
        Lob,
        RowId
    };

    QString name;
    QString typeName; // the Oracle type: "NUMBER", "VARCHAR2", "DATE", "ROWID", ...
    Kind kind = Kind::String;
    int size = 0;       // data length in bytes (characters for character types)
    int precision = -1; // -1 when none
    int scale = -1;
    bool nullable = true;

    // A string, ROWID, integer, float or date-time field: the fields a result can be
    // sorted on, edited, exported and copied by.
    bool isPlain() const
    {
        return kind == Kind::String || kind == Kind::RowId || kind == Kind::Integer || kind == Kind::Float ||
               kind == Kind::DateTime;
    }
};

class OraQuery : public QObject
{
    Q_OBJECT

public:
    enum class UpdateStatus
    {
        Unmodified,
        Modified,
        Inserted,
        Deleted
    };
    enum class EditState
    {
        Browse,
        Edit,
        Insert
    };

    explicit OraQuery(OraSession *session = nullptr, QObject *parent = nullptr);
    ~OraQuery() override;

    OraSession *session() const { return m_session; }
    void setSession(OraSession *session);

    // ---- statement ----
    QString sql() const { return m_sql; }
    // Closes the query; with ParamCheck on, the parameter list follows the text's binds
    // (values of names kept are kept).
    void setSql(const QString &sql);
    bool paramCheck() const { return m_paramCheck; }
    void setParamCheck(bool on) { m_paramCheck = on; }
    QList<OraParam> &params() { return m_params; }
    const QList<OraParam> &params() const { return m_params; }
    OraParam *findParam(const QString &name);
    // Creates the parameter when missing.
    OraParam &paramByName(const QString &name);
    void setParamValue(const QString &name, const QVariant &value) { paramByName(name).value = value; }
    // Commits after each successful DML when this and the session's AutoCommit are on.
    bool autoCommit() const { return m_autoCommit; }
    void setAutoCommit(bool on) { m_autoCommit = on; }

    void prepare();
    bool prepared() const { return m_statement != nullptr; }
    // The server's SQL function code of the prepared or executed statement (0 before):
    // 3 INSERT, 4 SELECT, 5 UPDATE, 9 DELETE, 189 MERGE, 1 CREATE TABLE, ...
    int statementType() const { return m_functionCode; }
    bool isQuery() const { return m_isQuery; }

    // Runs the statement; a query becomes the open result set. open() and execute() differ only
    // in name. Non-blocking: returns at once, the worker executes and then fetches every page.
    void open();
    void execute();
    // Stops a running statement or fetch, drops the result, pending edits and the cursor.
    void close();
    bool isActive() const { return m_active; }

    // ---- fetching ----
    int fetchRows() const { return m_fetchRows; }
    void setFetchRows(int rows) { m_fetchRows = std::max(1, rows); }
    bool fetchAll() const { return m_fetchAll; }
    void setFetchAll(bool on) { m_fetchAll = on; }
    bool nonBlocking() const { return m_nonBlocking; }
    void setNonBlocking(bool on) { m_nonBlocking = on; }
    bool executing() const;
    bool fetching() const;
    // Blocking mode: more rows wait on the server.
    bool canFetchMore() const;
    // Fetches the next page (blocking mode). Returns the rows added.
    int fetchMore();
    // Fetches everything that is left (waits for a non-blocking fetch).
    void fetchRemaining();
    // Waits (processing no events) until the worker is done; then delivers its outcome.
    bool waitForFinished(int timeoutMs = -1);
    // Cancels the running statement: it ends with ORA-01013.
    void breakExec();

    // Records seen by the owning thread: fetched plus inserted less deleted.
    int recordCount() const;
    qint64 rowsAffected() const { return m_rowsAffected; }
    const QList<OraField> &fields() const;
    int fieldIndex(const QString &name) const;

    // ---- records (row: 0-based position among recordCount()) ----
    QVariant value(int row, int column) const;
    bool isNull(int row, int column) const;
    // As the server would show it: NUMBER in Oracle's form, DATE through the session's
    // NLS_DATE_FORMAT, RAW in hex; empty for NULL (isNull() tells NULL from '').
    QString displayText(int row, int column) const;
    // The session's format models that displayText() shows dates and timestamps with.
    QString dateFormat() const { return m_dateFormat; }
    QString timestampFormat() const { return m_timestampFormat; }
    // A date-time typed as displayText() shows the column's values: nothing when the text
    // does not fit that format or names a date that does not exist.
    std::optional<QDateTime> dateTimeFromText(int column, const QString &text) const;
    // Appends displayText(row, c) for each c of columns to out, separator after each but
    // lastColumn. A walk over a whole result (a copy) reads a fetched record once this
    // way, not once per cell.
    void appendDisplayTexts(QString &out, int row, const QList<int> &columns, QChar separator,
                            int lastColumn) const;
    UpdateStatus updateStatus(int row) const;

    // ---- navigation over the current record ----
    int recNo() const { return recordCount() == 0 ? 0 : m_current + 1; } // 1-based, 0 when empty
    void setRecNo(int recNo);
    void first();
    void next();
    void prior();
    void last();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    QVariant fieldValue(int column) const;
    QVariant fieldValue(const QString &name) const { return fieldValue(fieldIndex(name)); }
    QString fieldText(int column) const;

    // ---- cached updates ----
    bool cachedUpdates() const { return m_cachedUpdates; }
    void setCachedUpdates(bool on) { m_cachedUpdates = on; }
    // "ROWID": records are written back by their ROWID field.
    QString keyFields() const { return m_keyFields; }
    void setKeyFields(const QString &fields) { m_keyFields = fields; }
    // The table written to; by default the table after the top-level FROM.
    QString updatingTable() const;
    void setUpdatingTable(const QString &table) { m_updatingTable = table; }
    // A result can be edited when it is open, carries the ROWID key field and names one table.
    bool canModify() const;

    EditState state() const { return m_state; }
    void edit();
    void insert(); // appends a new record at the end (after fetching what is left)
    void append() { insert(); }
    void setFieldValue(int column, const QVariant &value);
    void post();
    void cancel();
    // The current record was changed and not yet posted.
    bool modified() const;
    void deleteRecord();

    // Row-addressed forms (the result model's).
    void setRecordValue(int row, int column, const QVariant &value);
    int appendRecord(const QVariantList &values = {});
    void deleteRecordAt(int row);

    bool updatesPending() const;
    // Writes every pending change in one go: all rows or none (a savepoint around the batch).
    // On failure the changes stay pending and the error is raised.
    void applyUpdates();
    // The applied changes become the records' own values.
    void commitUpdates();
    // Pending changes are dropped.
    void cancelUpdates();
    // After applyUpdates: the changes count as not applied again (before a rollback).
    void restoreUpdates();
    // After applyUpdates failed: the row whose change the server refused (-1 when the
    // refused change is a deletion), and the field of it when the change wrote one field
    // or the error tells which (-1 otherwise).
    int failedRow() const { return m_failedRow; }
    int failedColumn() const { return m_failedColumn; }

    // ---- server re-sort ----
    QString orderBy() const { return SqlText::orderBy(m_sql); }
    // Replaces the statement's top-level ORDER BY list (blank removes it). Closes the query.
    void setOrderBy(const QString &orderBy);

    // ---- the last error ----
    const OraDbError &lastError() const { return m_lastError; }
    int errorCode() const { return m_lastError.code; }
    QString errorMessage() const { return m_lastError.message; }
    int errorOffset() const { return m_lastError.offset; }
    // 1-based within the statement text; 0 when the server gave no position.
    int errorLine() const { return SqlText::positionOf(m_errorSql, m_lastError.offset).line; }
    int errorColumn() const { return SqlText::positionOf(m_errorSql, m_lastError.offset).column; }

    // ---- the last execution's warning ----
    // What the statement completed with but did not raise (ORA-24344 "success with compilation
    // error" when a CREATE or COMPILE leaves code INVALID); errorOccurred is not emitted for it.
    const OraDbError &warning() const { return m_warning; }
    int warningCode() const { return m_warning.code; }
    QString warningMessage() const { return m_warning.message; }

    // Bytes held by the fetched rows (measurements).
    qint64 memoryUsed() const;

signals:
    void executed();                           // the statement ran (non-blocking: delivered later)
    void recordsFetched(int first, int count); // records [first, first + count) arrived
    void finished();                           // executing and fetching are over
    void errorOccurred(const OraDbError &error);
    void aboutToReset(); // the result is about to be dropped or rebuilt
    void reset();        // after a close, an open or cancelled updates

private:
    struct ExecResult;
    struct WorkerOutcome;
    struct Record;
    class CancelTarget;

    // Runs sql on s (engine lock held by the caller), preparing it anew when it changed. Throws.
    static ExecResult executeOn(engine::Session &s, std::unique_ptr<engine::Statement> &statement,
                                QString &preparedSql, const QString &sql, const QList<OraParam> &params,
                                bool commitDml, CancelTarget &target);
    // Cancels this query's statement if it is inside the engine now (any thread).
    void cancelInEngine();
    // Takes over what an execution tells about its result.
    void adoptResult(const ExecResult &r);

    void run(bool nonBlocking);
    void startWorker();
    void stopWorker();
    void workerMain();
    // Executes (engine lock held by the caller). Throws.
    // Fetches up to `limit` rows into the store (engine lock held). Returns false at the end.
    bool fetchLocked(int limit);
    void takeColumns();
    void deliver() const; // const: called from the state getters
    void deliverNow();
    void fail(const OraDbError &error);
    void resetResult();
    void closeStatement();
    OraDbError layerError(int code, const QString &text) const;

    // Record addressing: visible row → key (fetched rows 0..n-1, inserted rows n + i).
    qint64 keyOf(int row) const;
    int rowOf(qint64 key) const;
    // The field of columns, written to the record key, that the error refused; -1 when
    // it cannot be told.
    int failedField(const OraDbError &error, qint64 key, const QList<int> &columns) const;
    QVariant storedValue(qint64 key, int column) const;
    QVariantList recordValues(qint64 key) const;
    int rowIdField() const;
    void requireEditable();
    void requireIdle();

    QPointer<OraSession> m_session;
    QString m_sql;
    QString m_executedSql;
    QString m_errorSql; // the text the last error's offset belongs to
    bool m_paramCheck = true;
    QList<OraParam> m_params;
    bool m_autoCommit = true;
    int m_fetchRows = 25;
    bool m_fetchAll = false;
    bool m_nonBlocking = false;
    bool m_cachedUpdates = false;
    QString m_keyFields;
    QString m_updatingTable;

    // Statement (engine lock while used; the worker owns it while running).
    std::unique_ptr<engine::Statement> m_statement;
    QString m_preparedSql;
    int m_functionCode = 0;
    bool m_isQuery = false;
    bool m_active = false;
    bool m_cursorOpen = false; // more rows on the server
    qint64 m_rowsAffected = 0;
    QList<OraField> m_fields;
    QString m_dateFormat, m_timestampFormat, m_dateLanguage;
    int m_language = 0;
    // Texts of recent stored dates and timestamps under the current formats (owning thread):
    // a copy or a scroll formats the same few values over and over.
    struct DateText
    {
        qint64 msecs = 0;
        int subMillisecond = 0;
        bool used = false;
        QString text;
    };
    mutable std::vector<DateText> m_dateTexts;
    QString dateTimeText(const QDateTime &value, bool timestamp, int subMillisecond) const;
    const QString &storedDateTimeText(qint64 msecs, bool timestamp, int subMillisecond) const;
    QString formatDateTime(const QDateTime &value, bool timestamp, int subMillisecond) const;
    // The nanoseconds below the millisecond that the fetched timestamp at (row, column) has
    // and shown (its value now) still stands for; 0 otherwise.
    int storedSubMillisecond(int row, int column, const QDateTime &shown) const;
    void appendCellText(QString &out, const RowStore::Cell &cell, const OraField &field) const;

    // This query's statement while it is inside an engine call, for a cancel from any thread;
    // m_cancelMutex keeps it alive while a cancel uses it.
    QMutex m_cancelMutex;
    engine::Statement *m_cancelTarget = nullptr;

    // Shared with the worker (m_mutex).
    mutable QMutex m_mutex;
    RowStore m_store;
    std::unique_ptr<WorkerOutcome> m_outcome;
    std::thread m_worker;
    std::atomic<bool> m_executing{false};
    std::atomic<bool> m_fetching{false};
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_published{0};
    std::atomic<bool> m_posted{false};   // a delivery event is queued
    std::atomic<int> m_fetchLanguage{0}; // the session's message language, for a cancel between rows
    bool m_delivering = false;

    // Owning thread's view.
    qint64 m_fetched = 0; // records of m_store the owning thread has announced
    int m_current = 0;
    bool m_eof = true;
    bool m_bof = true;
    OraDbError m_lastError;
    int m_failedRow = -1;
    int m_failedColumn = -1;
    OraDbError m_warning;

    // Cached updates (owning thread only).
    struct Inserted
    {
        QVariantList values;
        bool pending = true;
    };
    std::map<qint64, QVariantList> m_committed; // applied values of fetched/inserted records
    std::map<qint64, QVariantList> m_pending;   // changed values not yet committed
    // Fetched timestamps (key, column) an applied change wrote over: their finer digits are gone.
    std::set<std::pair<qint64, int>> m_rewritten;
    QList<Inserted> m_inserted; // keys m_fetched + i
    std::set<qint64> m_deleted; // hidden records
    QSet<qint64> m_pendingDeletes;
    QHash<qint64, QString> m_appliedRowIds; // ROWIDs of inserts applied, not yet committed
    bool m_applied = false;
    EditState m_state = EditState::Browse;
    QVariantList m_buffer;
    bool m_bufferChanged = false;
};
