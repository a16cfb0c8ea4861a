/*
 * Runs a session's SQL statement on the calling thread or on a worker, encodes its rows into a
 * store and serves them as records with a cursor, values and display text. The session's engine
 * lock is held while a statement runs or fetches, m_mutex guards the store and the worker's
 * outcome, and m_cancelMutex guards the statement a cancel may reach. Where the first two are held
 * together, the engine lock is taken first. Rows count as records once m_fetched catches up with
 * m_published; for a worker, deliverNow does this on the owning thread and emits the signals.
 */
#include "oradb/OraQuery.h"

#include "engine/Engine.h"
#include "engine/Values.h"
#include "oradb/OraSession.h"
#include "oradb/TransactionEnd.h"

#include <QMutexLocker>
#include <QThread>
#include <QTimeZone>
#include <QVarLengthArray>

#include <charconv>
#include <chrono>
#include <climits>
#include <cstring>

namespace {

bool isDml(int functionCode)
{
    // These are the codes after which executeOn commits when automatic commit applies.
    return functionCode == 3 || functionCode == 5 || functionCode == 9 || functionCode == 189;
}

OraField fieldOf(const engine::ColumnInfo &c)
{
    OraField f;
    f.name = c.name;
    f.typeName = c.typeName;
    // A length in characters is preferred; columns without one report their data length.
    f.size = c.charLength > 0 ? c.charLength : c.dataLength;
    f.precision = c.precision;
    f.scale = c.scale;
    f.nullable = c.nullable;
    using T = engine::OraType;
    switch (c.type) {
    case T::Number:
        // Integer needs a declared precision as well as scale 0: precision 10 with scale 0 is
        // Integer, while precision 0 or scale 2 gives Float.
        f.kind = c.scale == 0 && c.precision > 0 ? OraField::Kind::Integer : OraField::Kind::Float;
        break;
    case T::Float:
        f.kind = OraField::Kind::Float;
        break;
    case T::Date:
    case T::Timestamp:
        f.kind = OraField::Kind::DateTime;
        break;
    case T::Raw:
    case T::LongRaw:
    case T::Blob:
        f.kind = OraField::Kind::Bytes;
        break;
    case T::Long:
    case T::Clob:
    case T::NClob:
        f.kind = OraField::Kind::Lob;
        break;
    case T::RowId:
        f.kind = OraField::Kind::RowId;
        break;
    default:
        f.kind = OraField::Kind::String;
        break;
    }
    return f;
}

QVariant bindValue(const OraParam &p)
{
    // A pure Output parameter is bound as null even if it still holds the value of an earlier run.
    if (p.direction == OraParam::Direction::Output || p.value.isNull())
        return {};
    switch (p.dataType) {
    case OraParam::DataType::String:
        return p.value.toString();
    case OraParam::DataType::Integer:
        return p.value.toLongLong();
    case OraParam::DataType::Float:
        return p.value.toDouble();
    case OraParam::DataType::DateTime:
        return p.value.toDateTime();
    case OraParam::DataType::Bytes:
        return p.value.toByteArray();
    case OraParam::DataType::Unknown:
        break;
    }
    return p.value;
}

// Whether text is already what decimalText would make of it: [-]digits[.digits] or [-].digits
// with no leading or trailing zeros (or "0"), within the significant digits NUMBER keeps (40
// when the leading base-100 pair is full, else 39) and the 40 digits shown without exponent.
// Numbers that do not fit a double reach the layer as such text.
template <typename Char>
bool isCanonicalDecimal(const Char *s, qsizetype n)
{
    qsizetype i = 0;
    if (n == 1 && s[0] == '0')
        return true;
    if (i < n && s[i] == '-')
        ++i;
    if (i == n)
        return false;
    qsizetype whole = 0, fraction = 0, leadingZeros = 0;
    if (s[i] >= '1' && s[i] <= '9') {
        while (i < n && s[i] >= '0' && s[i] <= '9')
            ++i, ++whole;
    } else if (s[i] != '.') {
        return false;
    }
    if (i < n) {
        if (s[i] != '.')
            return false;
        ++i;
        while (i < n && s[i] >= '0' && s[i] <= '9')
            ++i, ++fraction;
        if (i != n || fraction == 0 || s[n - 1] == '0')
            return false;
        if (whole == 0)
            while (s[n - fraction + leadingZeros] == '0')
                ++leadingZeros;
    }
    const qsizetype digits = whole + fraction;
    if (digits > 40)
        return false;
    const qsizetype significant = digits - leadingZeros;
    // The power of ten of the first significant digit: 2 for "123", -2 for ".05". When it is odd,
    // the leading base-100 pair has two digits ("12" or ".5") and one more digit fits.
    const qsizetype magnitude = whole > 0 ? whole - 1 : -(leadingZeros + 1);
    return significant <= ((magnitude & 1) ? 40 : 39);
}

// The text of a number that reached the layer as text.
QString numberText(const QString &text)
{
    // Canonical text skips the parse and reformat. Text that cannot be parsed as a number is
    // returned unchanged.
    if (isCanonicalDecimal(text.utf16(), text.size()))
        return text;
    if (const auto n = engine::parseDecimal(text))
        return engine::decimalText(*n);
    return text;
}

} // namespace

// What an execution tells about its result.
struct OraQuery::ExecResult
{
    int functionCode = 0;
    bool isQuery = false;
    qint64 rowsAffected = 0;
    QList<OraField> fields;
    QString dateFormat, timestampFormat, dateLanguage;
    int language = 0;
    OraDbError warning;
    // The values a block left in its Output and InputOutput parameters, by parameter name.
    QList<QPair<QString, QVariant>> outValues;
    // The statement closed the session's transaction (COMMIT, ROLLBACK, DDL, a block that
    // committed): a transaction the program started is over as well.
    bool endedTransaction = false;
};

// What the worker hands over to the owning thread (guarded by m_mutex).
struct OraQuery::WorkerOutcome
{
    // The worker sets executed and finished; deliverNow sets the matching Delivered flags, so each
    // event is reported once however often delivery runs.
    bool executed = false;
    bool executedDelivered = false;
    ExecResult result;
    OraDbError error;
    bool errorDelivered = false;
    bool finished = false;
    bool finishedDelivered = false;
};

OraQuery::OraQuery(OraSession *session, QObject *parent) : QObject(parent)
{
    setSession(session);
}

OraQuery::~OraQuery()
{
    // The worker uses the statement, so it has to end before the statement is released. Detaching
    // comes last because closeStatement still needs the session's engine lock.
    stopWorker();
    closeStatement();
    if (m_session)
        m_session->detach(this);
}

void OraQuery::setSession(OraSession *session)
{
    if (m_session == session)
        return;
    // Closing comes before the switch, because the old statement must be released under the old
    // session's lock.
    close();
    if (m_session)
        m_session->detach(this);
    m_session = session;
    if (m_session)
        m_session->attach(this);
}

void OraQuery::setSql(const QString &sql)
{
    close();
    m_sql = sql;
    // With the check off, the parameter list stays as the caller built it.
    if (!m_paramCheck)
        return;
    QList<OraParam> params;
    for (const QString &name : SqlText::bindNames(sql)) {
        OraParam p;
        p.name = name;
        // A name that was already there, in whatever letter case, keeps its value, type and
        // direction; parameters the new text does not use are dropped.
        if (const OraParam *old = findParam(name))
            p = *old;
        params.append(p);
    }
    m_params = params;
}

OraParam *OraQuery::findParam(const QString &name)
{
    for (OraParam &p : m_params)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

OraParam &OraQuery::paramByName(const QString &name)
{
    if (OraParam *p = findParam(name))
        return *p;
    OraParam p;
    p.name = name;
    // The parameter is created on demand. The reference returned lasts only until the list
    // changes, since a later append may move its elements.
    m_params.append(p);
    return m_params.last();
}

OraDbError OraQuery::layerError(int code, const QString &text) const
{
    OraDbError e;
    e.code = code;
    e.message = text;
    return e;
}

void OraQuery::fail(const OraDbError &error)
{
    // Stored before anything is thrown, so whoever handles the error can already read it here.
    m_lastError = error;
    if (!m_session)
        throw OraDbException(error);
    m_session->noteLost(error);
    m_session->raise(error);
}

// ---------------------------------------------------------------------------------
// Execution

// The statement of a query while it is inside an engine call. A cancel goes to that statement
// alone, never to the session: a cancel that comes as the call ends must not stop another
// cursor of the same session.
class OraQuery::CancelTarget
{
public:
    explicit CancelTarget(OraQuery &query) : m_query(query) {}
    ~CancelTarget() { set(nullptr); }
    CancelTarget(const CancelTarget &) = delete;
    CancelTarget &operator=(const CancelTarget &) = delete;

    void set(engine::Statement *statement)
    {
        // The same mutex is held by cancelInEngine throughout its cancel() call, so once set()
        // returns, no cancel is still at work on the previous statement.
        QMutexLocker lock(&m_query.m_cancelMutex);
        m_query.m_cancelTarget = statement;
    }

private:
    OraQuery &m_query;
};

void OraQuery::cancelInEngine()
{
    QMutexLocker lock(&m_cancelMutex);
    if (m_cancelTarget)
        m_cancelTarget->cancel();
}

OraQuery::ExecResult OraQuery::executeOn(engine::Session &s, std::unique_ptr<engine::Statement> &statement,
                                         QString &preparedSql, const QString &sql,
                                         const QList<OraParam> &params, bool commitDml, CancelTarget &target)
{
    if (!statement || preparedSql != sql) {
        // The old statement is withdrawn from cancelling before it is destroyed; otherwise a
        // cancel from another thread could reach a freed object.
        target.set(nullptr);
        statement.reset();
        statement = s.prepare(sql);
        // Recorded only after prepare succeeds. If it throws, the statement stays null and the
        // next run prepares again; if it succeeds, running the same text again reuses the
        // statement.
        preparedSql = sql;
    }
    target.set(statement.get());
    const QStringList names = statement->parameterNames();
    for (int i = 0; i < names.size(); ++i) {
        for (const OraParam &p : params) {
            if (p.name.compare(names[i], Qt::CaseInsensitive) == 0) {
                // The bind position comes from the statement's own list of names, so the order of
                // params does not matter. The first match by name is used.
                statement->bind(i, bindValue(p));
                break;
            }
        }
    }
    // Read before execution, because the end of a transaction is recognised by comparing the state
    // before and after.
    const bool wasInTransaction = s.inTransaction();
    statement->execute();
    ExecResult r;
    for (int i = 0; i < names.size(); ++i)
        for (const OraParam &p : params)
            if (p.direction != OraParam::Direction::Input &&
                p.name.compare(names[i], Qt::CaseInsensitive) == 0)
                r.outValues.append({p.name, statement->boundValue(i)});
    r.functionCode = statement->functionCode();
    r.isQuery = statement->isQuery();
    r.rowsAffected = statement->rowsAffected();
    const engine::OraError warning = statement->warning();
    r.warning = OraDbError{warning.code, warning.message, warning.offset};
    for (const engine::ColumnInfo &c : statement->columns())
        r.fields.append(fieldOf(c));
    // The session's formats and language are copied with the result while the engine lock is held,
    // so dates can be formatted later without the engine.
    r.dateFormat = s.nlsDateFormat();
    r.timestampFormat = s.nlsTimestampFormat();
    r.dateLanguage = s.nlsDateLanguage();
    r.language = int(s.language());
    // Worked out before the automatic commit below, which would otherwise look like a commit made
    // by the statement itself.
    r.endedTransaction = statementEndedTransaction(wasInTransaction, s.inTransaction(), r.functionCode);
    if (commitDml && isDml(r.functionCode))
        s.commit();
    return r;
}

void OraQuery::adoptResult(const ExecResult &r)
{
    // Writes output values back by name, as the result carries copies and not references to
    // m_params.
    for (const auto &[name, value] : r.outValues)
        for (OraParam &p : m_params)
            if (p.name.compare(name, Qt::CaseInsensitive) == 0)
                p.value = value;
    m_functionCode = r.functionCode;
    m_isQuery = r.isQuery;
    m_rowsAffected = r.rowsAffected;
    m_fields = r.fields;
    m_dateFormat = r.dateFormat;
    m_timestampFormat = r.timestampFormat;
    m_dateLanguage = r.dateLanguage;
    m_language = r.language;
    m_warning = r.warning;
    // The cached texts were made with the previous formats and language.
    m_dateTexts.clear();
    m_active = r.isQuery;
    if (r.endedTransaction && m_session)
        m_session->m_explicitTransaction = false;
}

void OraQuery::prepare()
{
    requireIdle();
    if (!m_session)
        throw OraDbException(layerError(-1, QStringLiteral("セッションが設定されていません。")));
    m_session->reopenIfClosed();
    m_lastError = {};
    m_executedSql = m_sql;
    m_errorSql = m_sql;
    OraDbError error;
    {
        QMutexLocker lock(&m_session->engineLock());
        auto s = m_session->engineSession();
        try {
            if (!s || !s->isOpen())
                throw OraDbException(
                    layerError(3114, QStringLiteral("ORA-03114: データベースに接続されていません。")));
            // The same reuse test as in executeOn, so a run that follows prepare() with unchanged
            // text does not prepare twice.
            if (!m_statement || m_preparedSql != m_sql) {
                m_statement.reset();
                m_statement = s->prepare(m_sql);
                m_preparedSql = m_sql;
            }
            m_functionCode = m_statement->functionCode();
            m_isQuery = m_statement->isQuery();
        } catch (const std::exception &e) {
            error = m_session->convert(e);
        }
    }
    // Raised only after the engine lock is released, so that a handler which uses the session is
    // not blocked by this very call.
    if (error.isError())
        fail(error);
}

void OraQuery::open()
{
    run(m_nonBlocking);
}

void OraQuery::execute()
{
    run(m_nonBlocking);
}

void OraQuery::resetResult()
{
    // The worker writes to the store and the outcome, so it must be gone before both are cleared
    // below.
    stopWorker();
    // Emitted while the old rows and fields are still in place; reset follows once everything is
    // empty.
    emit aboutToReset();
    {
        QMutexLocker lock(&m_mutex);
        m_store.clear();
        m_outcome.reset();
    }
    m_published = 0;
    m_fetched = 0;
    m_fields.clear();
    m_active = false;
    m_cursorOpen = false;
    m_rowsAffected = 0;
    m_current = 0;
    // With no records the cursor is at the beginning and at the end at once.
    m_eof = m_bof = true;
    m_committed.clear();
    m_rewritten.clear();
    m_pending.clear();
    m_inserted.clear();
    m_deleted.clear();
    m_pendingDeletes.clear();
    m_appliedRowIds.clear();
    m_applied = false;
    m_state = EditState::Browse;
    m_buffer.clear();
    emit reset();
}

void OraQuery::closeStatement()
{
    if (!m_statement)
        return;
    if (m_session) {
        // Destroying the statement is engine work too, so it waits its turn behind other users of
        // the session.
        QMutexLocker lock(&m_session->engineLock());
        m_statement.reset();
    } else {
        m_statement.reset();
    }
    m_preparedSql.clear();
}

void OraQuery::close()
{
    // The order matters: resetResult ends the worker that may be using the statement released
    // next.
    resetResult();
    closeStatement();
    m_functionCode = 0;
    m_isQuery = false;
}

void OraQuery::run(bool nonBlocking)
{
    if (!m_session)
        throw OraDbException(layerError(-1, QStringLiteral("セッションが設定されていません。")));
    m_session->reopenIfClosed();
    resetResult();
    m_lastError = {};
    m_warning = {};
    // Cleared only after resetResult, since stopping an earlier worker sets this flag and the new
    // run would cancel itself.
    m_stop = false;
    m_executedSql = m_sql;
    m_errorSql = m_sql;
    if (nonBlocking) {
        startWorker();
        return;
    }
    // The query and the session must both allow automatic commit, and a transaction the program
    // started itself suspends it.
    const bool commitDml = m_autoCommit && m_session->autoCommit() && !m_session->m_explicitTransaction;
    OraDbError error;
    ExecResult r;
    bool ran = false;
    {
        QMutexLocker lock(&m_session->engineLock());
        // Declared after the engine lock and so destroyed before it: the statement stops being a
        // cancel target while this query still holds the engine.
        CancelTarget target(*this);
        auto s = m_session->engineSession();
        try {
            if (!s || !s->isOpen())
                throw OraDbException(
                    layerError(3114, QStringLiteral("ORA-03114: データベースに接続されていません。")));
            r = executeOn(*s, m_statement, m_preparedSql, m_sql, m_params, commitDml, target);
            // Separates a failed execution from a failure while fetching. In the second case the
            // fields and the rows read so far are still published below, before the error is
            // raised.
            ran = true;
            m_fetchLanguage = r.language;
            if (r.isQuery) {
                m_cursorOpen = fetchLocked(m_fetchAll ? INT_MAX : m_fetchRows);
            }
        } catch (const std::exception &e) {
            error = m_session->convert(e);
            m_cursorOpen = false;
        }
    }
    if (ran) {
        emit aboutToReset();
        adoptResult(r);
        m_fetched = m_published;
        // For a query the count of affected rows is the number of rows fetched so far, and it
        // grows with later pages.
        if (r.isQuery)
            m_rowsAffected = m_fetched;
        m_eof = m_fetched == 0;
        m_bof = true;
        emit reset();
        emit executed();
    }
    if (error.isError()) {
        fail(error);
        return;
    }
    if (m_fetched > 0)
        emit recordsFetched(0, int(m_fetched));
    emit finished();
}

// Reads up to limit rows into the store; the caller holds the engine lock, while flush takes
// m_mutex itself. The result is false only when the end was seen: with exactly 100 rows and a
// limit of 100 it is true, and the next call finds no row and returns false.
bool OraQuery::fetchLocked(int limit)
{
    const int columns = int(m_statement->columns().size());
    // Rows are encoded outside the store's lock and handed over a batch at a time, so that
    // readers on the owning thread wait for a copy at most.
    constexpr int kBatch = 256;
    RowStore::Buffer batch;
    std::vector<int> ends;
    ends.reserve(kBatch);
    auto flush = [&] {
        if (ends.empty())
            return;
        QMutexLocker lock(&m_mutex);
        int start = 0;
        // The offsets are where each row ends in the batch: ends of 10 and 24 append bytes 0 to 9
        // and then 10 to 23.
        for (int end : ends) {
            m_store.append(batch.data() + start, end - start);
            start = end;
        }
        m_published.store(m_store.size(), std::memory_order_release);
        lock.unlock();
        batch.clear();
        ends.clear();
    };
    // Timestamps keep their digits below the millisecond beside the value.
    QVarLengthArray<bool, 32> fine(columns);
    for (int c = 0; c < columns; ++c)
        fine[c] = m_statement->columns().at(c).type == engine::OraType::Timestamp;
    bool more = true;
    for (int n = 0; n < limit; ++n) {
        if (m_stop.load(std::memory_order_relaxed)) {
            // Rows read before the cancel or, below, before an engine error are handed over first,
            // so they remain visible.
            flush();
            const auto language = m_fetchLanguage == int(engine::Language::Japanese)
                                      ? engine::Language::Japanese
                                      : engine::Language::English;
            throw engine::OraException(engine::oraError(1013, language));
        }
        bool row = false;
        try {
            row = m_statement->next();
        } catch (...) {
            flush();
            throw;
        }
        if (!row) {
            more = false;
            break;
        }
        for (int c = 0; c < columns; ++c)
            RowStore::encode(batch, m_statement->value(c), fine[c] ? m_statement->subMillisecond(c) : 0);
        ends.push_back(int(batch.size()));
        if (int(ends.size()) == kBatch)
            flush();
    }
    flush();
    return more;
}

bool OraQuery::canFetchMore() const
{
    // A worker fetches by itself until the end, so paging by hand is refused until it has been
    // joined.
    return m_cursorOpen && !m_worker.joinable();
}

int OraQuery::fetchMore()
{
    if (!canFetchMore() || !m_session)
        return 0;
    const qint64 before = m_fetched;
    const int visibleBefore = recordCount();
    OraDbError error;
    {
        QMutexLocker lock(&m_session->engineLock());
        CancelTarget target(*this);
        target.set(m_statement.get());
        try {
            m_cursorOpen = fetchLocked(m_fetchRows);
        } catch (const std::exception &e) {
            m_cursorOpen = false;
            error = m_session->convert(e);
        }
    }
    m_fetched = m_published;
    m_rowsAffected = m_fetched;
    if (m_fetched > before) {
        // A cursor that had run off the end at the last record now has records after it again.
        if (m_eof && m_current == visibleBefore - 1)
            m_eof = false;
        emit recordsFetched(visibleBefore, int(m_fetched - before));
    }
    // The new rows are announced before the error, as they are valid even if the page broke off.
    if (error.isError())
        fail(error);
    return int(m_fetched - before);
}

void OraQuery::fetchRemaining()
{
    if (m_worker.joinable()) {
        // The worker already fetches every page, so waiting for it is enough.
        waitForFinished();
        return;
    }
    if (!canFetchMore() || !m_session)
        return;
    const int saved = m_fetchRows;
    // fetchMore takes its limit from this member. The old page size is put back on both ways out,
    // because fetchMore throws when the fetch fails.
    m_fetchRows = INT_MAX;
    try {
        fetchMore();
    } catch (...) {
        m_fetchRows = saved;
        throw;
    }
    m_fetchRows = saved;
}

// ---------------------------------------------------------------------------------
// The worker

void OraQuery::startWorker()
{
    m_outcome = std::make_unique<WorkerOutcome>();
    // Set before the thread exists, so a wait or a stop right after the start does not take the
    // query for finished.
    m_executing = true;
    m_fetching = false;
    const bool commitDml = m_autoCommit && m_session->autoCommit() && !m_session->m_explicitTransaction;
    QMutex *engineLock = &m_session->engineLock();
    // The shared pointer is captured by the worker and keeps the engine session alive for as long
    // as it runs.
    std::shared_ptr<engine::Session> s = m_session->engineSession();
    // The worker sees copies of what it needs; the owning thread does not change them while it runs.
    m_worker =
        std::thread([this, commitDml, engineLock, s, sql = m_sql, params = m_params, pageSize = m_fetchRows] {
            // One event in the queue at a time: the owning thread picks up everything new at once.
            auto post = [this] {
                // Only the first change since the last delivery queues an event. deliverNow clears
                // the flag before it looks at the outcome, so a change that comes later queues a
                // new one.
                if (!m_posted.exchange(true))
                    QMetaObject::invokeMethod(
                        this, [this] { deliverNow(); }, Qt::QueuedConnection);
            };
            OraDbError error;
            try {
                bool query = false;
                {
                    QMutexLocker lock(engineLock);
                    CancelTarget target(*this);
                    if (!s || !s->isOpen())
                        throw engine::OraException(engine::oraError(3114, engine::Language::English));
                    // Catches a stop that arrived while the worker waited for the engine lock,
                    // when there was no statement to cancel yet.
                    if (m_stop)
                        throw engine::OraException(engine::oraError(1013, s->language()));
                    ExecResult r = executeOn(*s, m_statement, m_preparedSql, sql, params, commitDml, target);
                    query = r.isQuery;
                    m_fetchLanguage = r.language;
                    QMutexLocker out(&m_mutex);
                    m_outcome->executed = true;
                    m_outcome->result = r;
                }
                // Raised before m_executing falls, so that loops testing both flags never see a
                // gap between the two phases.
                if (query)
                    m_fetching = true;
                m_executing = false;
                post();
                bool more = query;
                while (more) {
                    {
                        // Taken anew for each page, so other work on the same session can get in
                        // between pages.
                        QMutexLocker lock(engineLock);
                        CancelTarget target(*this);
                        target.set(m_statement.get());
                        more = fetchLocked(pageSize);
                    }
                    post();
                }
            } catch (const engine::OraException &e) {
                error.code = e.code();
                error.message = e.error().message;
                error.offset = e.offset();
            } catch (const std::exception &e) {
                error.code = 600;
                error.message = QString::fromUtf8(e.what());
            }
            {
                // The outcome is complete before the two flags fall, so a thread that sees them
                // down finds the error and the finish in place.
                QMutexLocker out(&m_mutex);
                m_outcome->error = error;
                m_outcome->finished = true;
            }
            m_fetching = false;
            m_executing = false;
            post();
        });
}

void OraQuery::stopWorker()
{
    if (!m_worker.joinable())
        return;
    m_stop = true;
    // The engine only interrupts a statement that runs; repeat until the worker is out.
    while (m_executing || m_fetching) {
        cancelInEngine();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The flags fall slightly before the thread function returns; join covers that remainder.
    m_worker.join();
}

void OraQuery::breakExec()
{
    // The flag comes first: it stops the fetch loop between rows and stays set if the cancel finds
    // no statement in the engine.
    m_stop = true;
    cancelInEngine();
}

bool OraQuery::waitForFinished(int timeoutMs)
{
    const auto start = std::chrono::steady_clock::now();
    // A negative timeout waits without limit. The loop runs no event loop, so the queued delivery
    // cannot happen meanwhile and is made directly at the end.
    while (m_executing || m_fetching) {
        if (timeoutMs >= 0 && std::chrono::steady_clock::now() - start > std::chrono::milliseconds(timeoutMs))
            return false;
        // Repeats the cancel on each round, as an earlier one may have come before the statement
        // was running.
        if (m_stop)
            breakExec();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    deliverNow();
    return true;
}

bool OraQuery::executing() const
{
    // Read before delivering: if it is already false, the outcome is complete and the delivery
    // that follows takes it. The other order could answer false with results still undelivered.
    const bool running = m_executing.load();
    deliver();
    return running;
}

bool OraQuery::fetching() const
{
    const bool running = m_fetching.load();
    deliver();
    return running;
}

void OraQuery::deliver() const
{
    // Other threads only learn the state; results are adopted and signals emitted on the owning
    // thread.
    if (QThread::currentThread() == thread())
        const_cast<OraQuery *>(this)->deliverNow();
}

void OraQuery::deliverNow()
{
    // Slots of the signals below call getters such as recordCount, which deliver again; the inner
    // call must not start a second round.
    if (m_delivering)
        return;
    // Without a worker, or once its outcome is taken in full, there is nothing to take
    // (both change only on this thread): the getters that every cell read calls stay cheap.
    if (!m_outcome || m_outcome->finishedDelivered) {
        m_posted = false;
        return;
    }
    m_delivering = true;
    m_posted = false;
    // A cancel that came before the engine started the statement is repeated.
    if (m_stop && m_executing)
        cancelInEngine();
    WorkerOutcome got;
    bool haveExecuted = false, haveError = false, haveFinished = false;
    qint64 published = 0;
    {
        QMutexLocker lock(&m_mutex);
        if (m_outcome) {
            if (m_outcome->executed && !m_outcome->executedDelivered) {
                m_outcome->executedDelivered = true;
                haveExecuted = true;
                got.result = m_outcome->result;
            }
            // Rows count only once the execution has been delivered, so that the fields are known
            // before any record appears.
            if (m_outcome->executedDelivered || haveExecuted)
                published = m_store.size();
            if (m_outcome->finished && !m_outcome->finishedDelivered) {
                m_outcome->finishedDelivered = true;
                haveFinished = true;
                if (m_outcome->error.isError()) {
                    haveError = true;
                    got.error = m_outcome->error;
                }
            }
        }
    }
    // Signals are emitted after m_mutex is released, because slots may read from the store, which
    // takes that lock. The order is fields, then rows, then the finish.
    if (haveExecuted) {
        emit aboutToReset();
        adoptResult(got.result);
        emit reset();
        emit executed();
    }
    if (published > m_fetched) {
        const int visibleBefore = recordCount();
        const qint64 before = m_fetched;
        m_fetched = published;
        // The first rows place the cursor on the first record; later pages leave it where the user
        // has moved it.
        if (visibleBefore == 0) {
            m_current = 0;
            m_bof = true;
        }
        m_eof = false;
        emit recordsFetched(visibleBefore, int(published - before));
    }
    if (haveFinished) {
        // The worker has already marked itself finished, so this join waits for its last few steps
        // at most.
        if (m_worker.joinable())
            m_worker.join();
        if (m_isQuery)
            m_rowsAffected = m_fetched;
        if (recordCount() == 0)
            m_eof = true;
        if (haveError) {
            m_lastError = got.error;
            if (m_session) {
                // An error from the worker is not thrown, as no caller is waiting for it. The
                // session's notify comes first, and the signal follows only if that returns false.
                m_session->noteLost(got.error);
                if (!m_session->notify(got.error))
                    emit errorOccurred(got.error);
            } else {
                emit errorOccurred(got.error);
            }
        }
        emit finished();
    }
    m_delivering = false;
}

// ---------------------------------------------------------------------------------
// Fields, records and navigation

const QList<OraField> &OraQuery::fields() const
{
    deliver();
    return m_fields;
}

int OraQuery::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int OraQuery::recordCount() const
{
    deliver();
    // With 100 rows fetched, 2 inserted and 3 deleted the count is 99; rows published but not yet
    // delivered are left out.
    return int(m_fetched + m_inserted.size() - qint64(m_deleted.size()));
}

qint64 OraQuery::memoryUsed() const
{
    QMutexLocker lock(&m_mutex);
    return m_store.memoryUsed();
}

QVariant OraQuery::value(int row, int column) const
{
    // Positions outside the result give a null value, not an error. Calling recordCount here also
    // takes in whatever the worker has ready.
    if (row < 0 || row >= recordCount() || column < 0 || column >= m_fields.size())
        return {};
    return storedValue(keyOf(row), column);
}

bool OraQuery::isNull(int row, int column) const
{
    return value(row, column).isNull();
}

QString OraQuery::formatDateTime(const QDateTime &value, bool timestamp, int subMillisecond) const
{
    const auto language = m_language == int(engine::Language::Japanese) ? engine::Language::Japanese
                                                                        : engine::Language::English;
    try {
        return engine::formatDateTime(value, timestamp ? m_timestampFormat : m_dateFormat, m_dateLanguage,
                                      language, subMillisecond);
    } catch (const std::exception &) {
        // A format the engine rejects still gives readable text in a fixed layout.
        return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
}

QString OraQuery::dateTimeText(const QDateTime &value, bool timestamp, int subMillisecond) const
{
    // Only stored values (UTC wall clock) are keyed by their milliseconds alone; edited ones
    // may carry another time spec.
    static const QTimeZone utc = QTimeZone::utc();
    const Qt::TimeSpec spec = value.timeSpec();
    if (spec != Qt::UTC && !(spec == Qt::TimeZone && value.timeZone() == utc))
        return formatDateTime(value, timestamp, subMillisecond);
    return storedDateTimeText(value.toMSecsSinceEpoch(), timestamp, subMillisecond);
}

const QString &OraQuery::storedDateTimeText(qint64 msecs, bool timestamp, int subMillisecond) const
{
    constexpr int kBits = 12;
    // The cache has 8192 slots and is allocated on first use, also after adoptResult has cleared
    // it.
    if (m_dateTexts.empty())
        m_dateTexts.resize(size_t(2) << kBits);
    const quint64 hash =
        (quint64(msecs) + quint64(subMillisecond) * 0xC2B2AE3D27D4EB4Full) * 0x9E3779B97F4A7C15ull;
    // The top 12 bits of the hash choose one of 4096 slots. Timestamps use the upper half, so the
    // same moment shown in the date format has a slot of its own.
    const size_t slot = size_t(hash >> (64 - kBits)) | (timestamp ? size_t(1) << kBits : 0);
    DateText &cached = m_dateTexts[slot];
    // Different times can share a slot, so the whole key is compared and a miss overwrites the
    // entry. The reference returned therefore holds only until the next call.
    if (!cached.used || cached.msecs != msecs || cached.subMillisecond != subMillisecond) {
        cached.text = formatDateTime(QDateTime::fromMSecsSinceEpoch(msecs, QTimeZone::utc()), timestamp,
                                     subMillisecond);
        cached.msecs = msecs;
        cached.subMillisecond = subMillisecond;
        cached.used = true;
    }
    return cached.text;
}

int OraQuery::storedSubMillisecond(int row, int column, const QDateTime &shown) const
{
    const qint64 key = keyOf(row);
    // Keys from m_fetched upwards belong to records that were not fetched, and a rewritten cell no
    // longer shows its fetched value: neither has finer digits in the store.
    if (key >= m_fetched || m_rewritten.count({key, column}))
        return 0;
    QMutexLocker lock(&m_mutex);
    const int subMillisecond = m_store.subMillisecond(key, column);
    // An edited record holds milliseconds only: the finer digits belong to its value
    // while that is still the one fetched.
    if (subMillisecond == 0 || m_store.value(key, column).toDateTime() != shown)
        return 0;
    return subMillisecond;
}

std::optional<QDateTime> OraQuery::dateTimeFromText(int column, const QString &text) const
{
    if (column < 0 || column >= m_fields.size())
        return std::nullopt;
    const bool timestamp = m_fields[column].typeName.startsWith(QLatin1String("TIMESTAMP"));
    return engine::parseDateTime(text, timestamp ? m_timestampFormat : m_dateFormat, m_dateLanguage);
}

QString OraQuery::displayText(int row, int column) const
{
    const QVariant v = value(row, column);
    if (v.isNull())
        return {};
    const OraField &f = m_fields[column];
    // The type of the value decides before the kind of the field; numbers that arrive as text fall
    // through to the check after the switch.
    switch (v.typeId()) {
    case QMetaType::LongLong:
        return QString::number(v.toLongLong());
    case QMetaType::Double:
        return engine::decimalText(engine::decimalFromDouble(v.toDouble()));
    case QMetaType::QDateTime: {
        const auto &at = *static_cast<const QDateTime *>(v.constData());
        const bool timestamp = f.typeName.startsWith(QLatin1String("TIMESTAMP"));
        return dateTimeText(at, timestamp, timestamp ? storedSubMillisecond(row, column, at) : 0);
    }
    case QMetaType::QByteArray:
        return QString::fromLatin1(v.toByteArray().toHex().toUpper());
    default:
        break;
    }
    if (f.kind == OraField::Kind::Integer || f.kind == OraField::Kind::Float)
        return numberText(v.toString());
    return v.toString();
}

void OraQuery::appendDisplayTexts(QString &out, int row, const QList<int> &columns, QChar separator,
                                  int lastColumn) const
{
    const int fieldCount = int(m_fields.size());
    const auto cellByCell = [&] {
        for (int column : columns) {
            out += displayText(row, column);
            // The separator is left out by column number, not by position, so lastColumn has to
            // name the column that ends the line.
            if (column != lastColumn)
                out += separator;
        }
    };
    // A row outside the result still gives its separators, with empty texts between them.
    if (row < 0 || row >= recordCount())
        return cellByCell();
    // Edited and appended records are read as displayText reads them; the fetched ones
    // straight from the store, the record's bytes walked once.
    const qint64 key = keyOf(row);
    if (key >= m_fetched || (!m_pending.empty() && m_pending.count(key)) ||
        (!m_committed.empty() && m_committed.count(key)))
        return cellByCell();
    QVarLengthArray<RowStore::Cell, 32> cells(fieldCount);
    {
        // The bytes stay where they are once the lock is gone: only this thread clears the store.
        QMutexLocker lock(&m_mutex);
        if (!m_store.cells(key, cells.data(), fieldCount))
            return cellByCell();
    }
    for (int column : columns) {
        // A column outside the fields adds no text but keeps its separator, so the later ones stay
        // in their places.
        if (column >= 0 && column < fieldCount)
            appendCellText(out, cells[column], m_fields[column]);
        if (column != lastColumn)
            out += separator;
    }
}

void OraQuery::appendCellText(QString &out, const RowStore::Cell &cell, const OraField &field) const
{
    using Cell = RowStore::Cell;
    const bool number = field.kind == OraField::Kind::Integer || field.kind == OraField::Kind::Float;
    switch (cell.kind) {
    case Cell::Null:
        return;
    case Cell::Int: {
        // A 64-bit integer needs at most 20 characters with its sign.
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, cell.integer).ptr;
        out += QLatin1StringView(digits, end - digits);
        return;
    }
    case Cell::Double:
        out += engine::decimalText(engine::decimalFromDouble(cell.real));
        return;
    case Cell::DateTime:
        out += storedDateTimeText(cell.integer, field.typeName.startsWith(QLatin1String("TIMESTAMP")),
                                  cell.subMillisecond);
        return;
    case Cell::Latin1: {
        const QLatin1StringView text(cell.data, cell.size);
        // Latin-1 text is appended without building a QString unless it is a number that needs
        // rewriting, which keeps large exports cheap.
        if (number && !isCanonicalDecimal(cell.data, cell.size))
            out += numberText(QString(text));
        else
            out += text;
        return;
    }
    case Cell::Utf16: {
        QString text(cell.size, Qt::Uninitialized);
        // The size counts 16-bit units, hence the doubling. Copying bytes also avoids any demand
        // on how the text is aligned in the store.
        std::memcpy(text.data(), cell.data, size_t(cell.size) * 2);
        out += number ? numberText(text) : text;
        return;
    }
    case Cell::Bytes:
        out += QLatin1StringView(QByteArray::fromRawData(cell.data, cell.size).toHex().toUpper());
        return;
    }
}

void OraQuery::setRecNo(int recNo)
{
    const int count = recordCount();
    if (count == 0)
        return;
    if (m_state != EditState::Browse)
        post();
    // Record numbers start at 1 and are clamped: of 10 records, 0 leads to the first and 99 to the
    // last.
    m_current = std::clamp(recNo - 1, 0, count - 1);
    m_bof = m_eof = false;
}

void OraQuery::first()
{
    if (m_state != EditState::Browse)
        post();
    m_current = 0;
    m_bof = true;
    m_eof = recordCount() == 0;
}

void OraQuery::next()
{
    if (m_state != EditState::Browse)
        post();
    // The next page is fetched only when the cursor is about to leave the last loaded record. If
    // none comes, it stays there and only m_eof is set.
    if (m_current + 1 >= recordCount() && canFetchMore())
        fetchMore();
    if (m_current + 1 < recordCount()) {
        ++m_current;
        m_eof = false;
    } else {
        m_eof = true;
    }
    m_bof = false;
}

void OraQuery::prior()
{
    if (m_state != EditState::Browse)
        post();
    if (m_current > 0) {
        --m_current;
        m_bof = false;
    } else {
        m_bof = true;
    }
    m_eof = false;
}

void OraQuery::last()
{
    if (m_state != EditState::Browse)
        post();
    // The last record is known only once all rows are loaded, so this can take long on a large
    // result.
    fetchRemaining();
    const int count = recordCount();
    m_current = std::max(0, count - 1);
    m_eof = true;
    m_bof = count == 0;
}

QVariant OraQuery::fieldValue(int column) const
{
    // While a record is being edited or added, its values come from the edit buffer and not from
    // the stored row.
    if (m_state != EditState::Browse)
        return m_buffer.value(column);
    return value(m_current, column);
}

QString OraQuery::fieldText(int column) const
{
    if (m_state != EditState::Browse)
        return m_buffer.value(column).toString();
    return displayText(m_current, column);
}

void OraQuery::setOrderBy(const QString &orderBy)
{
    const QString sql = SqlText::replaceOrderBy(m_sql, orderBy);
    close();
    // Assigned directly, not through setSql, so the parameters and their values stay as they are.
    // The statement is prepared anew on the next run.
    m_sql = sql;
}
