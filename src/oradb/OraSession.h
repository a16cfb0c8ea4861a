#pragma once

// A database session of the data-access layer. The server text "host:port:SID" chooses the
// driver: the host `embedded` opens the embedded database named by the SID.
//
// Failing calls raise OraDbException with the server's message, after the OnError hook has
// seen the error; the hook may clear its fail flag to swallow the error (the call then
// returns quietly). The password never appears in any text this layer shows or raises.

#include "oradb/OraDbError.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace engine {
class Session;
}

class OraQuery;

class OraSession : public QObject
{
    Q_OBJECT

public:
    enum class ConnectMode
    {
        Normal,
        SysDba,
        SysOper
    };
    // fail starts true; set it to false to swallow the error.
    using ErrorHandler = std::function<void(const OraDbError &error, bool &fail)>;

    explicit OraSession(QObject *parent = nullptr);
    ~OraSession() override;

    QString username() const { return m_username; }
    void setUsername(const QString &username) { m_username = username; }
    QString password() const { return m_password; }
    void setPassword(const QString &password) { m_password = password; }
    QString server() const { return m_server; }
    void setServer(const QString &server) { m_server = server; }
    // "user/password@server", built on request; setting it splits it into the three parts.
    QString connectString() const;
    void setConnectString(const QString &text);
    ConnectMode connectMode() const { return m_mode; }
    void setConnectMode(ConnectMode mode) { m_mode = mode; }
    bool autoCommit() const { return m_autoCommit; }
    void setAutoCommit(bool on) { m_autoCommit = on; }
    // Kept for the callers that set it; this layer never prompts for a login.
    bool connectPrompt() const { return m_connectPrompt; }
    void setConnectPrompt(bool on) { m_connectPrompt = on; }
    // NLS_LANGUAGE (the language of the server's messages), NLS_DATE_FORMAT and NLS_DATE_LANGUAGE
    // applied when the session opens, in that order (empty: the server's). A clone opens with
    // the same, so that its messages read as its source's do.
    QString language() const { return m_language; }
    void setLanguage(const QString &language) { m_language = language; }
    QString dateFormat() const { return m_dateFormat; }
    void setDateFormat(const QString &format) { m_dateFormat = format; }
    QString dateLanguage() const { return m_dateLanguage; }
    void setDateLanguage(const QString &language) { m_dateLanguage = language; }
    // The folder whose Database/ subfolder holds the embedded databases named by SID. Empty:
    // the process-wide default, which the program sets at start-up to its data folder.
    QString dataFolder() const { return m_dataFolder.isEmpty() ? defaultDataFolder() : m_dataFolder; }
    void setDataFolder(const QString &folder) { m_dataFolder = folder; }
    static QString defaultDataFolder();
    static void setDefaultDataFolder(const QString &folder);
    QVariant tag() const { return m_tag; }
    void setTag(const QVariant &tag) { m_tag = tag; }
    void setOnError(ErrorHandler handler) { m_onError = std::move(handler); }
    // When set, a statement executed on the closed session (closed by close(), or never opened)
    // opens it again first, with its settings; a session lost on the server (killed) still
    // answers its error until it is closed. Off by default: a worksheet's disconnect must stay
    // a disconnect.
    bool reopenOnUse() const { return m_reopenOnUse; }
    void setReopenOnUse(bool on) { m_reopenOnUse = on; }

    void open();
    void close();
    bool connected() const;
    // Raises when the session is gone (killed: ORA-00028; closed: ORA-03114); the session then
    // answers connected() false.
    void ping();
    bool inTransaction() const;
    // Until Commit or Rollback, AutoCommit does not commit.
    void startTransaction();
    void commit();
    void rollback();
    // A second session with the same credentials and settings, opened.
    std::unique_ptr<OraSession> clone(QObject *parent = nullptr) const;

    // Runs one statement without binds (ALTER SESSION, DDL); returns rows affected.
    qint64 executeDirect(const QString &sql);

    // The server's view of this session (valid while connected).
    int sessionId() const;
    int serialNumber() const;
    qint64 auditSessionId() const;
    QString currentUser() const;
    QString currentSchema() const;
    QString databaseName() const;

signals:
    void connectedChanged(bool connected);

private:
    friend class OraQuery;
    // Runs work on the engine session under the session's lock; engine errors become
    // OraDbError values that are reported (hook, then exception) after the lock is released.
    // Returns false when the hook swallowed an error.
    bool run(const std::function<void(engine::Session &)> &work);
    OraDbError convert(const std::exception &e) const;
    // Hook, then throw unless swallowed.
    void raise(const OraDbError &error);
    // Only the hook; true when the error was swallowed.
    bool notify(const OraDbError &error);
    void noteLost(const OraDbError &error);
    // After a successful DML statement: commits when AutoCommit is on and no explicit
    // transaction runs. Called with the lock held.
    void afterDml(engine::Session &s);
    QMutex &engineLock() { return m_lock; }
    std::shared_ptr<engine::Session> engineSession() const { return m_engine; }
    void attach(OraQuery *q) { m_queries.append(q); }
    void detach(OraQuery *q) { m_queries.removeAll(q); }
    OraDbError layerError(int code, const QString &text) const;
    // Opens the session before a statement when it is closed and reopenOnUse is set.
    void reopenIfClosed();

    QString m_username;
    QString m_password;
    QString m_server;
    ConnectMode m_mode = ConnectMode::Normal;
    bool m_autoCommit = true;
    bool m_connectPrompt = false;
    bool m_reopenOnUse = false;
    QString m_language;
    QString m_dateFormat;
    QString m_dateLanguage;
    QString m_dataFolder;
    QVariant m_tag;
    ErrorHandler m_onError;

    // The engine session is used by one thread at a time: every call holds m_lock.
    QMutex m_lock;
    std::shared_ptr<engine::Session> m_engine;
    bool m_lost = false;
    bool m_explicitTransaction = false;
    QList<OraQuery *> m_queries;
};
