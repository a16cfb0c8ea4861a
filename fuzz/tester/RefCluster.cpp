/*
 * Runs a private PostgreSQL server in a temporary folder and sends it SQL over a Unix socket, or,
 * built without libpq, only reports that there is none. start() lets initdb finish, launches
 * postgres as a child process, polls it until it answers, connects, then sends a setup script
 * through exec(). A step that fails sets *why and returns null, and the destructor of the
 * half-built object cleans up what already exists. Folder, server process and connection live
 * together in Impl, and exec() uses that one connection for all SQL.
 */
#include "RefCluster.h"
#include "Common.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#ifdef QUARNEL_TESTER_LIBPQ
#include <libpq-fe.h>

#include <csignal>
#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <unistd.h>
#endif

namespace tester {

#ifndef QUARNEL_TESTER_LIBPQ

// Empty but complete: destroying unique_ptr<Impl> needs the full type, so this must stay ahead of
// the defaulted destructor.
struct RefCluster::Impl
{
};

std::unique_ptr<RefCluster> RefCluster::start(QString *why)
{
    *why = QStringLiteral("the tester was built without libpq");
    return nullptr;
}

RefCluster::~RefCluster() = default;

bool RefCluster::exec(const QString &, QStringList *, QString *error)
{
    *error = QStringLiteral("no reference database");
    return false;
}

#else

namespace {

// initdb, pg_ctl and postgres of the newest installed server, or from PATH.
QString serverBin()
{
    QDir lib(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = lib.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Compared as numbers, newest first: 16, 10, 9.6, where text order would put 9.6 ahead of
    // both. A name that is no number counts as 0 and goes last.
    std::sort(versions.begin(), versions.end(),
              [](const QString &a, const QString &b) { return a.toDouble() > b.toDouble(); });
    for (const QString &v : versions) {
        const QString bin = lib.filePath(v + QStringLiteral("/bin"));
        if (QFileInfo(bin + QStringLiteral("/initdb")).isExecutable() &&
            QFileInfo(bin + QStringLiteral("/postgres")).isExecutable())
            return bin;
    }
    const QString initdb = QStandardPaths::findExecutable(QStringLiteral("initdb"));
    if (!initdb.isEmpty() && QFileInfo(QFileInfo(initdb).path() + QStringLiteral("/postgres")).isExecutable())
        return QFileInfo(initdb).path();
    return {};
}

} // namespace

struct RefCluster::Impl
{
    // Declared before server, so destroyed after it: the folder is removed once the process object
    // is gone.
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/quarnel-ref-XXXXXX")};
    QProcess server;
    // A raw pointer that Impl does not free; ~RefCluster hands it to PQfinish.
    PGconn *conn = nullptr;
    // The user the server runs as when the tester is root (initdb and postgres refuse root).
    uid_t uid = 0;
    gid_t gid = 0;
    bool dropPrivileges = false;

    // Call before p.start(). The working directory becomes the cluster's folder, which the
    // unprivileged user can enter even where the tester's own is closed to it. The death signal
    // follows the thread that started the child, so that thread must outlive the server.
    void runAs(QProcess &p)
    {
        p.setWorkingDirectory(dir.path());
        // Copied into the lambda, so start() must have set the three fields before it calls runAs;
        // later changes do not reach the child.
        const bool drop = dropPrivileges;
        const uid_t u = uid;
        const gid_t g = gid;
        // between fork and exec: only async-signal-safe calls; the death signal after setuid,
        // which clears it
        p.setChildProcessModifier([drop, u, g] {
            // Groups go first: after setuid the process no longer has the right to change them.
            if (drop && (::setgroups(0, nullptr) != 0 || ::setgid(g) != 0 || ::setuid(u) != 0))
                ::_exit(127);
            ::prctl(PR_SET_PDEATHSIG, SIGQUIT);
        });
    }
};

std::unique_ptr<RefCluster> RefCluster::start(QString *why)
{
    QElapsedTimer timer;
    timer.start();
    const QString bin = serverBin();
    if (bin.isEmpty()) {
        *why = QStringLiteral("PostgreSQL's initdb was not found (/usr/lib/postgresql/*/bin or PATH)");
        return nullptr;
    }
    // The constructor is private, out of make_unique's reach. From here on an early return runs
    // ~RefCluster.
    std::unique_ptr<RefCluster> c(new RefCluster);
    c->m = std::make_unique<Impl>();
    Impl &m = *c->m;
    if (!m.dir.isValid()) {
        *why = QStringLiteral("no temporary folder: ") + m.dir.errorString();
        return nullptr;
    }
    if (::geteuid() == 0) {
        const passwd *pw = ::getpwnam("nobody");
        if (!pw) {
            *why = QStringLiteral("the tester runs as root and there is no user nobody to run PostgreSQL as");
            return nullptr;
        }
        // Copied at once, as getpwnam's result is static storage that a later lookup may
        // overwrite.
        m.uid = pw->pw_uid;
        m.gid = pw->pw_gid;
        m.dropPrivileges = true;
        // the folder's parent must let that user through
        if (::chown(QFile::encodeName(m.dir.path()).constData(), m.uid, m.gid) != 0 ||
            !QFileInfo(QFileInfo(m.dir.path()).path()).permissions().testFlag(QFile::ExeOther)) {
            *why =
                QStringLiteral("the temporary folder %1 cannot be handed to user nobody").arg(m.dir.path());
            return nullptr;
        }
    }
    // A subfolder, because initdb wants an empty or absent directory while the socket and the log
    // lie beside it.
    const QString data = m.dir.path() + QStringLiteral("/data");
    QProcess initdb;
    m.runAs(initdb);
    initdb.setProcessChannelMode(QProcess::MergedChannels);
    initdb.start(bin + QStringLiteral("/initdb"),
                 {QStringLiteral("-D"), data, QStringLiteral("-U"), QStringLiteral("quarnel"),
                  QStringLiteral("--auth-local=trust"), QStringLiteral("--auth-host=reject"),
                  QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C"),
                  QStringLiteral("--no-sync"), QStringLiteral("--no-instructions")});
    // False too when initdb could not be started or ran past two minutes. The last line of its
    // merged output becomes the detail.
    if (!initdb.waitForFinished(120000) || initdb.exitStatus() != QProcess::NormalExit ||
        initdb.exitCode() != 0) {
        *why = QStringLiteral("initdb failed: ") +
               QString::fromLocal8Bit(initdb.readAll()).trimmed().section(u'\n', -1);
        return nullptr;
    }
    // no TCP: a socket in the folder only; nothing kept, so nothing synced
    m.runAs(m.server);
    // To a file, not a pipe that someone would have to keep draining; it is also read back when
    // the connection fails.
    m.server.setStandardOutputFile(m.dir.path() + QStringLiteral("/server.log"));
    m.server.setStandardErrorFile(m.dir.path() + QStringLiteral("/server.log"));
    m.server.start(bin + QStringLiteral("/postgres"),
                   {QStringLiteral("-D"), data,
                    QStringLiteral("-k"), m.dir.path(),
                    QStringLiteral("-c"), QStringLiteral("listen_addresses="),
                    QStringLiteral("-c"), QStringLiteral("unix_socket_permissions=0700"),
                    QStringLiteral("-c"), QStringLiteral("fsync=off"),
                    QStringLiteral("-c"), QStringLiteral("synchronous_commit=off"),
                    QStringLiteral("-c"), QStringLiteral("full_page_writes=off"),
                    QStringLiteral("-c"), QStringLiteral("shared_buffers=16MB"),
                    QStringLiteral("-c"), QStringLiteral("autovacuum=off"),
                    QStringLiteral("-c"), QStringLiteral("max_connections=10")});
    // Started means only that the process runs, not that it accepts connections; the ping loop
    // below waits for that.
    if (!m.server.waitForStarted(30000)) {
        *why = QStringLiteral("postgres did not start: ") + m.server.errorString();
        return nullptr;
    }
    // A host that begins with a slash is the socket's directory. The user matches initdb's -U, and
    // initdb itself creates the database postgres.
    const QByteArray info = QByteArrayLiteral("host='") + QFile::encodeName(m.dir.path()) +
                            QByteArrayLiteral("' user=quarnel dbname=postgres connect_timeout=10");
    // At most 600 pauses of 50 ms, about 30 s. Running out is no error yet: the connection attempt
    // below decides.
    for (int i = 0; i < 600 && PQping(info.constData()) != PQPING_OK; ++i) {
        if (m.server.state() == QProcess::NotRunning)
            break;
        QThread::msleep(50);
    }
    // libpq returns an object even for a failed connection; it carries the error message and still
    // needs PQfinish.
    m.conn = PQconnectdb(info.constData());
    if (PQstatus(m.conn) != CONNECTION_OK) {
        QFile log(m.dir.path() + QStringLiteral("/server.log"));
        log.open(QIODevice::ReadOnly);
        *why = QStringLiteral("cannot connect to the reference cluster: ") +
               QString::fromUtf8(PQerrorMessage(m.conn)).trimmed() + u' ' +
               QString::fromUtf8(log.readAll()).trimmed().section(u'\n', -1);
        return nullptr;
    }
    QString error;
    // the Oracle NUMBER the queries name in CAST; CEIL, FLOOR and SIGN of an integer exact as
    // NUMBER's (not double precision); a bound for a runaway query
    QString setup = QStringLiteral("SET client_encoding = 'UTF8'; SET statement_timeout = '20s'; "
                                   "SET client_min_messages = warning; CREATE DOMAIN number AS numeric;");
    // Six overloads. An exact match on the argument type wins, so CEIL of an integer calls
    // ceil(integer), which casts to numeric, instead of the built-in for double precision.
    for (const char *f : {"ceil", "floor", "sign"})
        for (const char *t : {"integer", "bigint"})
            setup += QStringLiteral(" CREATE FUNCTION %1(%2) RETURNS numeric LANGUAGE sql IMMUTABLE AS "
                                    "'SELECT pg_catalog.%1($1::numeric)';")
                         .arg(QLatin1String(f), QLatin1String(t));
    if (!c->exec(setup, nullptr, &error)) {
        *why = QStringLiteral("the reference cluster refused its setup: ") + error;
        return nullptr;
    }
    c->m_startMs = timer.elapsed();
    return c;
}

RefCluster::~RefCluster()
{
    // The destructor also runs on start()'s early returns, so connection and server are each
    // checked before use.
    if (!m)
        return;
    if (m->conn)
        PQfinish(m->conn);
    if (m->server.state() != QProcess::NotRunning) {
        // a fast shutdown: nothing here is worth a checkpoint
        ::kill(pid_t(m->server.processId()), SIGINT);
        // Waits so that the server has let go of the folder before Impl removes it; after 30 s it
        // is killed.
        if (!m->server.waitForFinished(30000)) {
            m->server.kill();
            m->server.waitForFinished(5000);
        }
    }
}

// Appends to *rows without clearing it; rows may be null, error may not. Of several statements
// PQexec returns only the last result, so earlier rows are dropped.
bool RefCluster::exec(const QString &sql, QStringList *rows, QString *error)
{
    PGresult *r = PQexec(m->conn, sql.toUtf8().constData());
    const ExecStatusType st = PQresultStatus(r);
    // Other states count as refusals, an empty query's included.
    const bool ok = st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK;
    if (!ok) {
        *error = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
        // The message is copied first, since a reset replaces the connection's state. This call
        // still returns false; the reset serves the next one.
        if (PQstatus(m->conn) != CONNECTION_OK)
            PQreset(m->conn);
    } else if (rows && st == PGRES_TUPLES_OK) {
        const int n = PQntuples(r), cols = PQnfields(r);
        // Keeps one row beyond the cap: kRowCap + 5 rows give kRowCap + 1, so a cut result can be
        // told from one that just fits.
        for (int i = 0; i < n && i <= kRowCap; ++i) {
            QString row;
            for (int j = 0; j < cols; ++j) {
                if (j)
                    row += kSep;
                // PQgetvalue gives an empty string for NULL, so NULL has to be asked for
                // separately.
                row += PQgetisnull(r, i, j) ? kNull : QString::fromUtf8(PQgetvalue(r, i, j));
            }
            *rows << row;
        }
    }
    PQclear(r);
    return ok;
}

#endif

} // namespace tester
