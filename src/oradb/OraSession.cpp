/*
 * Holds one engine session and funnels work on it through run(), which locks, calls the engine and
 * turns exceptions into error values. Errors are reported only after the lock is released: first
 * to the hook, then as an exception unless the hook swallowed them. open() builds the engine
 * session from the stored settings, and close() stops the attached queries before dropping it. A
 * session lost on the server keeps its engine object but answers connected() with false until it
 * is closed and opened again.
 */
#include "oradb/OraSession.h"

#include "engine/Engine.h"
#include "oradb/OraQuery.h"
#include "oradb/TransactionEnd.h"
#include "sqltext/SqlQuote.h"

#include <QMutexLocker>
#include <QSysInfo>

namespace {

// Set once at start-up, read by every session that opens afterwards, possibly on another
// thread.
QMutex &defaultFolderLock()
{
    // A function-local static is built on first use, thread-safely, so no start-up order between
    // files matters.
    static QMutex lock;
    return lock;
}

QString &defaultFolder()
{
    // The reference may be used only while defaultFolderLock() is held; callers outside get a
    // copy.
    static QString folder;
    return folder;
}

bool isLostCode(int code)
{
    // ORA codes after which the session is gone for good; noteLost() marks the session on them.
    return code == 28 || code == 3113 || code == 3114 || code == 1012;
}

} // namespace

OraSession::OraSession(QObject *parent) : QObject(parent) {}

QString OraSession::defaultDataFolder()
{
    QMutexLocker lock(&defaultFolderLock());
    return defaultFolder();
}

void OraSession::setDefaultDataFolder(const QString &folder)
{
    QMutexLocker lock(&defaultFolderLock());
    defaultFolder() = folder;
}

OraSession::~OraSession()
{
    close();
}

QString OraSession::connectString() const
{
    return m_username + u'/' + m_password + u'@' + m_server;
}

void OraSession::setConnectString(const QString &text)
{
    // The last @ and the first / are the separators, so a password may hold both:
    // u/p/q@r@embedded:1:S gives user u, password p/q@r and server embedded:1:S. Without an @ the
    // server keeps its earlier value; without a / the password becomes empty.
    const qsizetype at = text.lastIndexOf(u'@');
    const QString credentials = at < 0 ? text : text.left(at);
    if (at >= 0)
        m_server = text.mid(at + 1);
    const qsizetype slash = credentials.indexOf(u'/');
    m_username = slash < 0 ? credentials : credentials.left(slash);
    m_password = slash < 0 ? QString() : credentials.mid(slash + 1);
}

OraDbError OraSession::layerError(int code, const QString &text) const
{
    OraDbError e;
    e.code = code;
    // Pads the code to five digits as the server does: 600 gives "ORA-00600: ".
    e.message = QStringLiteral("ORA-%1: ").arg(code, 5, 10, QLatin1Char('0')) + text;
    return e;
}

void OraSession::open()
{
    if (connected())
        return;
    // A lost session still has its engine object here; it goes before the new attempt, and the
    // flags of its time go with it.
    m_engine.reset();
    m_lost = false;
    m_explicitTransaction = false;
    const QStringList parts = m_server.split(u':');
    const QString host = parts.value(0).trimmed();
    if (host.compare(QLatin1String("embedded"), Qt::CaseInsensitive) != 0) {
        raise(layerError(12545, QStringLiteral("ホスト「%1」には接続できません。この版は組み込みデータベース"
                                               "（ホスト名 embedded）にのみ接続できます。")
                                    .arg(host)));
        return;
    }
    // Everything after the second colon is the SID, further colons included: embedded:1521:A:B
    // gives A:B. With only two parts, as in embedded:1521, it is empty and refused below.
    const QString sid = parts.size() >= 3 ? parts.mid(2).join(u':').trimmed() : QString();
    if (sid.isEmpty()) {
        raise(layerError(12154, QStringLiteral("接続先のデータベース名（SID）が指定されていません。")));
        return;
    }
    engine::ConnectParams p;
    p.sid = sid;
    p.dataFolder = dataFolder();
    p.user = m_username;
    p.password = m_password;
    p.mode = m_mode == ConnectMode::SysDba    ? engine::ConnectMode::SysDba
             : m_mode == ConnectMode::SysOper ? engine::ConnectMode::SysOper
                                              : engine::ConnectMode::Normal;
    p.program = QStringLiteral("quarnel");
    p.osUser = qEnvironmentVariable("USER");
    p.machine = QSysInfo::machineHostName();
    // The program speaks Japanese, its own connection errors above included, and its worksheets
    // set NLS_LANGUAGE to Japanese once connected: a refused connection says so in Japanese too.
    p.language = engine::Language::Japanese;
    OraDbError error;
    {
        QMutexLocker lock(&m_lock);
        try {
            // Kept in a local until all settings are applied: if an ALTER SESSION fails, the
            // half-prepared session is dropped and m_engine stays null.
            auto session = engine::connect(p);
            // The language first: setting it resets the date language to its own.
            if (!m_language.isEmpty())
                session->execute(QStringLiteral("ALTER SESSION SET NLS_LANGUAGE = ") +
                                 sqltext::quoteLiteral(m_language));
            if (!m_dateFormat.isEmpty())
                session->execute(QStringLiteral("ALTER SESSION SET NLS_DATE_FORMAT = ") +
                                 sqltext::quoteLiteral(m_dateFormat));
            if (!m_dateLanguage.isEmpty())
                session->execute(QStringLiteral("ALTER SESSION SET NLS_DATE_LANGUAGE = ") +
                                 sqltext::quoteLiteral(m_dateLanguage));
            m_engine = std::move(session);
        } catch (const std::exception &e) {
            // Only noted here, because raise() runs the hook, and a hook that used this session
            // under the non-recursive lock would deadlock.
            error = convert(e);
        }
    }
    if (error.isError()) {
        raise(error);
        return;
    }
    emit connectedChanged(true);
}

void OraSession::close()
{
    // Queries stop their workers before the engine session goes.
    const QList<OraQuery *> queries = m_queries;
    // Walks a copy, so the list may change while queries close. The lock is not yet held, which
    // leaves workers free to finish a call that needs it.
    for (OraQuery *q : queries)
        q->close();
    std::shared_ptr<engine::Session> s;
    {
        QMutexLocker lock(&m_lock);
        // The local pointer takes over the engine session, so other threads find none as soon as
        // the lock is free, and a close without a session emits no signal.
        s = std::move(m_engine);
        m_engine.reset();
        if (s) {
            try {
                s->close();
            } catch (const std::exception &) {
                // A killed session has nothing left to roll back.
            }
        }
    }
    m_explicitTransaction = false;
    if (s)
        emit connectedChanged(false);
}

void OraSession::reopenIfClosed()
{
    // Tests the engine pointer, not connected(): a lost session still has one and so is not
    // silently replaced.
    if (m_reopenOnUse && !m_engine)
        open();
}

bool OraSession::connected() const
{
    return m_engine && !m_lost && m_engine->isOpen();
}

OraDbError OraSession::convert(const std::exception &e) const
{
    // Engine errors keep their code, message and offset, and errors of this layer pass through
    // unchanged. Any other exception becomes ORA-00600 with its own text.
    if (const auto *ora = dynamic_cast<const engine::OraException *>(&e)) {
        OraDbError out;
        out.code = ora->code();
        out.message = ora->error().message;
        out.offset = ora->offset();
        return out;
    }
    if (const auto *db = dynamic_cast<const OraDbException *>(&e))
        return db->error();
    return layerError(600, QString::fromUtf8(e.what()));
}

bool OraSession::notify(const OraDbError &error)
{
    // Without a hook the flag stays true, so the error counts as not swallowed and raise() throws.
    bool fail = true;
    if (m_onError)
        m_onError(error, fail);
    return !fail;
}

void OraSession::raise(const OraDbError &error)
{
    if (!notify(error))
        throw OraDbException(error);
}

void OraSession::noteLost(const OraDbError &error)
{
    // Signals the loss once; later errors on the same lost session find m_lost set.
    if (isLostCode(error.code) && !m_lost) {
        m_lost = true;
        emit connectedChanged(false);
    }
}

bool OraSession::run(const std::function<void(engine::Session &)> &work)
{
    OraDbError error;
    {
        QMutexLocker lock(&m_lock);
        if (!m_engine || !m_engine->isOpen()) {
            // Assigned rather than thrown, so that a missing session takes the same path after the
            // lock as an engine error.
            error = layerError(3114, QStringLiteral("データベースに接続されていません。"));
        } else {
            try {
                work(*m_engine);
            } catch (const std::exception &e) {
                error = convert(e);
            }
        }
    }
    if (!error.isError())
        return true;
    // Must come before raise(), which may throw and would leave the loss unrecorded.
    noteLost(error);
    raise(error);
    return false;
}

void OraSession::ping()
{
    run([](engine::Session &s) { s.ping(); });
}

bool OraSession::inTransaction() const
{
    // The engine keeps this flag readable from any thread.
    return m_explicitTransaction || (m_engine && !m_lost && m_engine->inTransaction());
}

void OraSession::startTransaction()
{
    // The ping only proves that the session is alive; the explicit transaction itself is just this
    // flag, which holds back afterDml().
    if (run([](engine::Session &s) { s.ping(); }))
        m_explicitTransaction = true;
}

void OraSession::commit()
{
    run([](engine::Session &s) { s.commit(); });
    m_explicitTransaction = false;
}

void OraSession::rollback()
{
    run([](engine::Session &s) { s.rollback(); });
    m_explicitTransaction = false;
}

void OraSession::afterDml(engine::Session &s)
{
    // Runs inside the work given to run(), so a failing commit is reported like a failure of the
    // statement itself.
    if (m_autoCommit && !m_explicitTransaction)
        s.commit();
}

std::unique_ptr<OraSession> OraSession::clone(QObject *parent) const
{
    auto other = std::make_unique<OraSession>(parent);
    other->m_username = m_username;
    other->m_password = m_password;
    other->m_server = m_server;
    other->m_mode = m_mode;
    other->m_autoCommit = m_autoCommit;
    other->m_connectPrompt = m_connectPrompt;
    other->m_language = m_language;
    other->m_dateFormat = m_dateFormat;
    other->m_dateLanguage = m_dateLanguage;
    other->m_dataFolder = m_dataFolder;
    // The hook is in place before open(), so it sees a failed connection too. If it swallows that
    // error, the caller receives a session that is not connected.
    other->m_onError = m_onError;
    other->m_reopenOnUse = m_reopenOnUse;
    other->open();
    return other;
}

qint64 OraSession::executeDirect(const QString &sql)
{
    reopenIfClosed();
    qint64 rows = 0;
    run([&](engine::Session &s) {
        auto st = s.prepare(sql);
        // Read before execution, since afterwards only the comparison of both states and the
        // function code tell whether the statement ended a transaction.
        const bool wasInTransaction = s.inTransaction();
        st->execute();
        rows = st->rowsAffected();
        const int code = st->functionCode();
        // Done before afterDml(), which reads this flag to decide whether to commit.
        if (statementEndedTransaction(wasInTransaction, s.inTransaction(), code))
            m_explicitTransaction = false;
        if (code == 3 || code == 5 || code == 9 || code == 189)
            afterDml(s);
    });
    // Still 0 when the statement failed and the hook swallowed the error.
    return rows;
}

int OraSession::sessionId() const
{
    // These getters ask the engine object directly and fall back to 0 or an empty string when
    // there is none.
    return m_engine ? m_engine->sid() : 0;
}

int OraSession::serialNumber() const
{
    return m_engine ? m_engine->serial() : 0;
}

qint64 OraSession::auditSessionId() const
{
    return m_engine ? m_engine->audsid() : 0;
}

QString OraSession::currentUser() const
{
    return m_engine ? m_engine->user() : QString();
}

QString OraSession::currentSchema() const
{
    return m_engine ? m_engine->currentSchema() : QString();
}

QString OraSession::databaseName() const
{
    return m_engine ? m_engine->databaseName() : QString();
}
