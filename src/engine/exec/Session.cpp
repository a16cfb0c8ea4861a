#include "engine/exec/Session.h"
#include "engine/catalog/SequenceReservations.h"
#include "engine/catalog/SqliteErrors.h"
#include "engine/exec/ExecBlock.h"
#include "engine/plsql/PlsqlRuntime.h"

#include "engine/exec/DatabaseFiles.h"
#include "engine/exec/ExecDispatch.h"
#include "engine/exec/ExecStoredCode.h"
#include "engine/exec/ExecTables.h"
#include "engine/exec/ExecTriggers.h"
#include "engine/exec/LogonLimits.h"
#include "engine/exec/ReadAheadStore.h"
#include "engine/exec/StatementEndChecks.h"
#include "engine/functions/Functions.h"
#include "engine/plsql/PlsqlBuiltinPackages.h"
#include "engine/security/PasswordHash.h"
#include "engine/sql/Parser.h"
#include "engine/values/DateTime.h"
#include "engine/values/RowId.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSysInfo>
#include <QTimeZone>
#include <QUrl>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <future>
#include <limits>

namespace engine {

namespace {

QString foldName(const QString &typed)
{
    const QString t = typed.trimmed();
    if (t.size() >= 2 && t.startsWith(u'"') && t.endsWith(u'"'))
        return t.mid(1, t.size() - 2);
    return t.toUpper();
}

OraError makeError(int code, Language language, const QStringList &args = {}, int offset = -1)
{
    return oraError(code, language, args, offset);
}

void setResultText(sqlite3_context *ctx, const QString &text)
{
    if (text.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void setResultError(sqlite3_context *ctx, const QString &message)
{
    const QByteArray utf8 = message.toUtf8();
    sqlite3_result_error(ctx, utf8.constData(), int(utf8.size()));
}

QString argText(sqlite3_value *v)
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
}

void setResultVariant(sqlite3_context *ctx, const QVariant &v)
{
    if (v.isNull())
        sqlite3_result_null(ctx);
    else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        sqlite3_result_int64(ctx, v.toLongLong());
    else
        setResultText(ctx, v.toString());
}

// NEXTVAL and CURRVAL differ only in what they ask of the session.
template <QVariant (SessionImpl::*Step)(const QString &, const QString &, QString *)>
void sequenceFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    auto *s = static_cast<SessionImpl *>(sqlite3_user_data(ctx));
    if (argc < 2) {
        setResultError(ctx, QStringLiteral("ORA-00909: invalid number of arguments"));
        return;
    }
    QString error;
    const QVariant v = (s->*Step)(argText(argv[0]), argText(argv[1]), &error);
    if (!error.isEmpty())
        setResultError(ctx, error);
    else
        setResultVariant(ctx, v);
}

void fnNextvalInRow(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    auto *s = static_cast<SessionImpl *>(sqlite3_user_data(ctx));
    QString error;
    const QVariant v = s->sequenceInRow(argText(argv[0]), argText(argv[1]), sqlite3_value_int(argv[2]),
                                        sqlite3_value_int(argv[3]), &error);
    if (!error.isEmpty())
        setResultError(ctx, error);
    else
        setResultVariant(ctx, v);
}

void fnUser(sqlite3_context *ctx, int, sqlite3_value **)
{
    auto *s = static_cast<SessionImpl *>(sqlite3_user_data(ctx));
    setResultText(ctx, s->user());
}

// The user and the roles and system privileges in force where a dictionary view is read: the
// session's own, or inside definer's-rights code its owner's without roles (as the server's
// ALL_, USER_ and SESSION_ views answer there).
void fnRightsUser(sqlite3_context *ctx, int, sqlite3_value **)
{
    auto *s = static_cast<SessionImpl *>(sqlite3_user_data(ctx));
    setResultText(ctx, s->rightsUser());
}

template <bool Roles>
void fnRightsList(sqlite3_context *ctx, int, sqlite3_value **)
{
    auto *s = static_cast<SessionImpl *>(sqlite3_user_data(ctx));
    const QByteArray &list = s->rightsList(Roles);
    sqlite3_result_text64(ctx, list.constData(), sqlite3_uint64(list.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void fnUid(sqlite3_context *ctx, int, sqlite3_value **)
{
    auto *s = static_cast<SessionImpl *>(sqlite3_user_data(ctx));
    sqlite3_result_int64(ctx, s->userId());
}

void fnUserenv(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    auto *s = static_cast<SessionImpl *>(sqlite3_user_data(ctx));
    QString error;
    const QVariant v = s->userenv(argc > 0 ? argText(argv[0]) : QString(), false, &error);
    if (!error.isEmpty())
        setResultError(ctx, error);
    else
        setResultVariant(ctx, v);
}

void fnSysContext(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    auto *s = static_cast<SessionImpl *>(sqlite3_user_data(ctx));
    const QString ns = argc > 0 ? argText(argv[0]).toUpper() : QString();
    if (ns != QLatin1String("USERENV")) {
        sqlite3_result_null(ctx);
        return;
    }
    QString error;
    const QVariant v = s->userenv(argc > 1 ? argText(argv[1]) : QString(), true, &error);
    if (!error.isEmpty())
        setResultError(ctx, error);
    else
        setResultVariant(ctx, v);
}

// Days from 1970-01-01 of a proleptic Gregorian date.
qint64 daysFromCivil(qint64 y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + qint64(doe) - 719468;
}

// DATE and TIMESTAMP storage text → QDateTime in UTC, wall-clock values unchanged.
QDateTime dateFromStorage(const char *p, int n)
{
    auto num = [&](int from, int len) {
        int v = 0;
        for (int i = from; i < from + len && i < n; ++i)
            v = v * 10 + (p[i] - '0');
        return v;
    };
    if (n < 19)
        return {};
    const bool negative = p[0] == '-';
    const int o = negative ? 1 : 0;
    int year = num(o, 4);
    if (negative)
        year = -year;
    int msec = 0;
    if (n > o + 20)
        msec = num(o + 20, 3);
    const qint64 days = daysFromCivil(year, unsigned(num(o + 5, 2)), unsigned(num(o + 8, 2)));
    const qint64 seconds = days * 86400 + num(o + 11, 2) * 3600 + num(o + 14, 2) * 60 + num(o + 17, 2);
    return QDateTime::fromMSecsSinceEpoch(seconds * 1000 + msec, Qt::UTC);
}

// The progress handler that stops a cancelled statement; none while session is null.
void watchForCancel(sqlite3 *db, SessionImpl *session)
{
    if (!session) {
        sqlite3_progress_handler(db, 0, nullptr, nullptr);
        return;
    }
    sqlite3_progress_handler(
        db, 1000, [](void *self) { return static_cast<SessionImpl *>(self)->cancelPending() ? 1 : 0; },
        session);
}

} // namespace

// ---------------------------------------------------------------- connect

std::shared_ptr<SessionImpl> SessionImpl::open(const ConnectParams &params)
{
    std::shared_ptr<SessionImpl> s(new SessionImpl());
    s->connectTo(params);
    // What other connections did is noticed before the triggers run: their SQL is translated as
    // their owner, and a change noticed only when it runs would have it translated again with
    // the rights of the user logging on.
    s->checkUsable();
    s->generation();
    // AFTER LOGON triggers: a failing one refuses the connection, except to those who may
    // administer database triggers (who would otherwise be locked out by a broken one).
    exec::ExecContext ctx(*s);
    try {
        exec::triggers::fireSystem(ctx, false, exec::triggers::SystemEventInfo(QStringLiteral("LOGON")));
        if (ctx.inTransaction())
            ctx.commitWork();
    } catch (const OraException &) {
        if (ctx.inTransaction())
            ctx.rollbackWork();
        if (!ctx.hasPrivilege(QStringLiteral("ADMINISTER DATABASE TRIGGER"))) {
            s->close();
            throw;
        }
    }
    s->m_closing = false;
    return s;
}

namespace {

// SQLite's own default for checkpointing a log as a commit leaves it.
constexpr int kAutoCheckpointFrames = 1000;

// An error of the set-up: Oracle's message in the connecting session's language, then what this
// engine knows of the file or the name, in the same language.
OraError setupError(int code, Language lang, const QString &english, const QString &japanese)
{
    const bool ja = lang == Language::Japanese;
    return OraError{code, oraMessage(code, lang) + (ja ? japanese : english), -1};
}

// ORA-01116 with the file named as the server names a data file (ORA-01110), then why.
OraError fileOpenError(Language lang, const QString &path, const QString &english, const QString &japanese)
{
    const bool ja = lang == Language::Japanese;
    return OraError{1116,
                    oraMessage(1116, lang, {QStringLiteral("1")}) + u'\n' +
                        oraMessage(1110, lang, {QStringLiteral("1"), QDir::toNativeSeparators(path)}) +
                        u'\n' + (ja ? japanese : english),
                    -1};
}

// Whether the medium holding the folder has no room left for the files a connection makes
// beside the database (the log's index takes 32 KiB).
bool mediumFull(const QString &folder)
{
    struct statvfs fs;
    return ::statvfs(QFile::encodeName(folder).constData(), &fs) == 0 &&
           quint64(fs.f_bavail) * quint64(fs.f_frsize) < 64 * 1024;
}

// A log beside the file that was written against another file than the one now at the path,
// or cut short under the sessions that keep its index: refused untouched, with what keeps the
// file as it is. Moving the log aside is said only where no other process writes through it:
// what such a process commits afterwards would go into the log moved away.
OraError foreignLogError(Language lang, const QString &path, exec::dbfiles::LogVerdict verdict, bool inUse)
{
    const QString file = QDir::toNativeSeparators(path);
    const QString wal = QDir::toNativeSeparators(path + QStringLiteral("-wal"));
    const QString shm = QDir::toNativeSeparators(path + QStringLiteral("-shm"));
    if (verdict == exec::dbfiles::LogVerdict::Shortened)
        return setupError(
            1122, lang,
            QStringLiteral(": \"%1\" was cut short or removed while sessions had \"%2\" open; nothing was "
                           "applied and nothing was changed. End every session on the file (the programs "
                           "that have it open), then reconnect: the file opens as its last checkpoint left "
                           "it, with what the log still holds.")
                .arg(wal, file),
            QStringLiteral(
                "「%2」をセッションが開いている間に「%1」が切り詰められたか削除されました。"
                "何も適用せず、何も変更していません。このファイルを開いているすべてのセッション"
                "（プログラム）を終了してから接続し直してください。ファイルは最後のチェックポイント"
                "の状態に、ログに残っている分を加えて開きます。")
                .arg(wal, file));
    const bool lost = verdict == exec::dbfiles::LogVerdict::Lost;
    const QString whose =
        lost ? QStringLiteral("a file that was moved, removed or replaced while a session had it open")
             : QStringLiteral("another database file or another copy of this one");
    const QString whoseJa =
        lost ? QStringLiteral("セッションが開いている間に移動・削除・置換されたファイル")
             : QStringLiteral("別のデータベース・ファイルまたはこのデータベースの別のコピー");
    if (inUse)
        return setupError(
            1122, lang,
            QStringLiteral(": \"%1\" holds changes written to %2, not to the file now at \"%3\"; it was not "
                           "applied and nothing was changed. Sessions of another process still write "
                           "through \"%1\": end them (or let them find the file gone), then reconnect.")
                .arg(wal, whose, file),
            QStringLiteral("「%1」には、現在「%3」にあるファイルではなく%2への変更が入っています。"
                           "適用せず、何も変更していません。別のプロセスのセッションがまだ「%1」に書き込んで"
                           "います。それらを終了してから接続し直してください。")
                .arg(wal, whoseJa, file));
    return setupError(
        1122, lang,
        QStringLiteral(": \"%1\" holds changes written to %2, not to the file now at \"%3\"; it was not "
                       "applied and nothing was changed. To open the file as it is, move \"%1\" and \"%4\" "
                       "elsewhere and reconnect; if the database file was moved, move them beside it, "
                       "named after it.")
            .arg(wal, whose, file, shm),
        QStringLiteral("「%1」には、現在「%3」にあるファイルではなく%2への変更が入っています。"
                       "適用せず、何も変更していません。ファイルを現在のまま開くには、「%1」と「%4」を"
                       "別の場所に移してから接続し直してください。データベース・ファイルを移動した場合は、"
                       "その隣に同じ名前で移してください。")
            .arg(wal, whoseJa, file, shm));
}

} // namespace

void SessionImpl::openConnection(const QString &path, Language lang, bool readOnly, bool immutable)
{
    const QByteArray name =
        immutable
            ? "file:" + QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/") + "?immutable=1"
            : path.toUtf8();
    const int rc =
        sqlite3_open_v2(name.constData(), &m_db,
                        (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
                            SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_NOFOLLOW | (immutable ? SQLITE_OPEN_URI : 0),
                        nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(m_db);
        m_db = nullptr;
        throw OraException(
            setupError(1034, lang, QStringLiteral(" (%1)").arg(path), QStringLiteral("（%1）").arg(path)));
    }
    sqlite3_extended_result_codes(m_db, 0);
    // Cancel reaches only the statement stepping at the time. sqlite3_interrupt would stay in
    // force while any cursor of the connection is open, and so break the other half-fetched
    // results of the session too.
    watchForCancel(m_db, this);
    // Every commit of the connection, whatever made it (a COMMIT, DDL, a logon's writes, an
    // autonomous transaction), first makes sure the file is still the one opened: one that is
    // not is left untouched, the transaction rolled back.
    sqlite3_commit_hook(
        m_db,
        [](void *self) {
            auto *session = static_cast<SessionImpl *>(self);
            session->m_file.noteCommitting(session->m_db);
            if (!session->m_fileLost) {
                FileChange change = session->m_file.examine(session->m_db, true);
                // A log cut short or removed under the session: its commit would go where no
                // logon reads it, and a checkpoint would bring what the log no longer holds
                // into the file.
                if (change == FileChange::None && session->m_file.walMapped &&
                    exec::dbfiles::logShortened(session->m_db, session->m_file.path,
                                                exec::dbfiles::LogLook::Committing))
                    change = FileChange::LogShortened;
                if (change != FileChange::None)
                    session->noteFileLost(change, true);
            }
            return session->m_fileLost ? 1 : 0;
        },
        this);
    // After every commit into the log: which log this connection wrote into while the file was
    // its own, then SQLite's automatic checkpoint, which the hook takes the place of.
    sqlite3_wal_hook(
        m_db,
        [](void *self, sqlite3 *db, const char *name, int frames) {
            auto *session = static_cast<SessionImpl *>(self);
            // The commit went into a log cut or removed after the commit hook looked: it is not
            // acknowledged (the statement fails), and nothing is brought into the file from it.
            if (!session->m_fileLost && !session->m_file.noteCommitted(db, quint32(frames)))
                session->noteFileLost(FileChange::LogShortened, true);
            if (session->m_fileLost)
                return SQLITE_IOERR;
            if (frames >= kAutoCheckpointFrames) {
                // Frames another session committed, cut and written past since: the checkpoint
                // would write their zeros into the file.
                if (!session->m_file.logWhole(db)) {
                    session->noteFileLost(FileChange::LogShortened, true);
                    return SQLITE_IOERR;
                }
                sqlite3_wal_checkpoint(db, name);
            }
            return SQLITE_OK;
        },
        this);
    // SQLite's own timed wait sleeps through a cancel: this one looks at it between short sleeps.
    sqlite3_busy_handler(
        m_db,
        [](void *self, int attempt) {
            return static_cast<SessionImpl *>(self)->waitForLock(attempt) ? 1 : 0;
        },
        this);
}

bool SessionImpl::waitForLock(int attempt)
{
    // The cancel that ends the wait is the statement's as a running query's is: the step then
    // answers SQLITE_BUSY, which the session's cancel flag turns into ORA-01013 (a kill, ORA-00028).
    constexpr qint64 kSliceMs = 10;
    if (attempt == 0)
        m_lockWaitClock.start();
    if (m_cancel.load() || (m_database && m_database->isKilled(m_info.sid, m_info.serial)))
        return false;
    const qint64 left = m_lockWaitMs - m_lockWaitClock.elapsed();
    if (left <= 0)
        return false;
    sqlite3_sleep(int(std::min(left, kSliceMs)));
    return true;
}

void SessionImpl::connectTo(const ConnectParams &params)
{
    // Errors of the set-up come in the language the connecting program asked for; the catalog's
    // own failures (SQLite's, mapped) follow the same setting.
    const Language lang = params.language;
    setCatalogLanguage(lang);
    QString path = params.databasePath;
    QString globalName = params.sid.trimmed().toUpper();
    if (path.isEmpty()) {
        // Without a folder the SID would name a file relative to whatever the current
        // directory happens to be.
        if (params.dataFolder.isEmpty())
            throw OraException(setupError(
                12154, lang, QStringLiteral(" (no data folder for database %1)").arg(globalName),
                QStringLiteral("（データベース%1のデータ・フォルダがありません）").arg(globalName)));
        // A SID with a blank or a separator is a mistyped connect string, or a path that
        // would reach outside the data folder: neither names one of its databases.
        if (!isDatabaseName(params.sid))
            throw OraException(setupError(
                12154, lang, QStringLiteral(" (\"%1\" is not a database name)").arg(params.sid.trimmed()),
                QStringLiteral("（「%1」はデータベース名ではありません）").arg(params.sid.trimmed())));
        path = databaseFileForSid(params.dataFolder, params.sid);
        // The engine's own folder of databases, made at another umask before: its owner's alone,
        // so that no other user can put a link where a database is about to be made.
        exec::dbfiles::narrowFolder(QFileInfo(path).absolutePath());
    }
    if (globalName.isEmpty())
        globalName = QFileInfo(path).completeBaseName().toUpper();
    // A database reached through another OS user's link, or leading to another user's file,
    // could be turned to any file by that user: refused. Through the user's own links it is
    // opened where they lead, so that its -wal, -shm and records lie beside the file itself.
    if (const QString link = exec::dbfiles::foreignLinkOnPath(path); !link.isEmpty()) {
        const QString shown = QDir::toNativeSeparators(link);
        throw OraException(fileOpenError(
            lang, path,
            QStringLiteral("The database file is reached through \"%1\", a symbolic link that is not the OS "
                           "user's own or leads to a file that is not; it was not opened. Open the file "
                           "at its own path, or make the link your own.")
                .arg(shown),
            QStringLiteral(
                "データベース・ファイルへの経路にある「%1」は、OSユーザー自身のものではないか、"
                "自身のものでないファイルを指すシンボリック・リンクです。開いていません。ファイルを"
                "その本来のパスで開くか、リンクを自身のものにしてください。")
                .arg(shown)));
    }
    if (const QString resolved = exec::dbfiles::resolvedPath(path);
        resolved != QFileInfo(path).absoluteFilePath())
        path = resolved;
    m_lockTimeoutMs = params.lockTimeoutMs;
    m_dataFolder = params.dataFolder;

    QString user = foldName(params.user);
    // A file that cannot be read is said to be so, not taken for a damaged one. One that cannot
    // be written, or whose folder cannot take the -wal and -shm files (permissions, a read-only
    // medium), opens for reading: queries answer, and a change says why it cannot be made.
    bool readOnly = false;
    bool immutable = false;
    bool fileAlone = false; // read without the -wal and -shm beside it, which hold nothing
    if (QFileInfo::exists(path)) {
        const QByteArray native = QFile::encodeName(path);
        const QString folder = QFileInfo(path).absolutePath();
        if (::access(native.constData(), R_OK) != 0) {
            const QString reason = QString::fromLocal8Bit(strerror(errno));
            throw OraException(fileOpenError(
                lang, path, QStringLiteral("The file cannot be opened for reading: %1.").arg(reason),
                QStringLiteral("ファイルを読取り用に開けません: %1").arg(reason)));
        }
        const bool sideFiles = exec::dbfiles::sideFilesPresent(path);
        if (::access(native.constData(), W_OK) != 0) {
            m_readOnlyReason =
                QStringLiteral("\"%1\": %2")
                    .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(strerror(errno)));
        } else if (!sideFiles && ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0) {
            m_readOnlyReason =
                QStringLiteral("\"%1\": %2")
                    .arg(QDir::toNativeSeparators(folder), QString::fromLocal8Bit(strerror(errno)));
        }
        readOnly = !m_readOnlyReason.isEmpty();
        immutable = readOnly && !sideFiles;
        // A full medium cannot take the log's index (-shm) nor a first frame: the file opens
        // for reading, whole in itself when the log beside it holds no frame (a logon refused
        // there earlier may have left an empty -wal and a -shm cut short).
        if (!readOnly && mediumFull(folder)) {
            if (exec::dbfiles::logHoldsNoFrame(path)) {
                m_readOnlyReason =
                    QStringLiteral("\"%1\": %2")
                        .arg(QDir::toNativeSeparators(folder), QString::fromLocal8Bit(strerror(ENOSPC)));
                readOnly = true;
                immutable = true;
                fileAlone = sideFiles;
            }
        }
    }
    // The password check (a hundred thousand rounds of the hash) runs beside the set-up that
    // follows, which neither depends on the account nor shows anything before the check has
    // passed. It starts from the account as the look at the file reads it, before this
    // connection opens and reads the catalog, and starts again should the account read then
    // differ. A name that is no account logging on (a role's, or one without a password) is
    // checked against a decoy all the same, so that the time of the refusal does not tell the
    // names that exist.
    std::future<bool> passwordMatches;
    QString checkedDigest; // the account's, empty for the decoy
    auto startPasswordCheck = [&](const std::optional<catalog::UserRow> &account) {
        const bool canLogOn = account && !account->isRole;
        const QString own = canLogOn ? account->passwordHash : QString();
        if (passwordMatches.valid() && own == checkedDigest)
            return;
        checkedDigest = own;
        const QString digest = own.isEmpty() ? PasswordHash::decoy() : own;
        try {
            passwordMatches = std::async(std::launch::async, &PasswordHash::verify, params.password, digest);
        } catch (const std::system_error &) { // no thread to be had: checked in turn
            passwordMatches =
                std::async(std::launch::deferred, &PasswordHash::verify, params.password, digest);
        }
    };
    const auto inspect = [&] {
        return catalog::inspectFile(
            path, [&](sqlite3 *probe) { startPasswordCheck(catalog::findUser(probe, user)); }, fileAlone);
    };
    catalog::FileState state = inspect();
    // A log cut short under the sessions that keep its index reads short, or as zeros where the
    // cut was written past (a header page that is no database's): said as it is. The last of
    // them may end between the read and the look at the log, and the look's connection, then
    // the first, makes the index anew from the log as it now is: the file is read again.
    // (Only where sessions may keep such a log: a file alone is looked at by nothing that could
    // leave a log beside it.)
    const auto logKeptBeside = [&] {
        return QFileInfo::exists(path + QStringLiteral("-wal")) &&
               QFileInfo::exists(path + QStringLiteral("-shm"));
    };
    for (int look = 0;
         state == catalog::FileState::Unreadable || (state == catalog::FileState::Foreign && logKeptBeside());
         ++look) {
        if (exec::dbfiles::logShortenedBeside(path))
            throw OraException(foreignLogError(lang, path, exec::dbfiles::LogVerdict::Shortened, true));
        if (look == 2)
            break;
        state = inspect();
    }
    if (state == catalog::FileState::Unreadable) {
        // Not a damaged file: the medium or the system failed the reading.
        const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
        const bool full = mediumFull(QFileInfo(path).absolutePath());
        throw OraException(setupError(
            27072, lang,
            full ? QStringLiteral(": \"%1\" cannot be opened: the medium holding \"%2\" is full (%3)")
                       .arg(QDir::toNativeSeparators(path), folder, QString::fromLocal8Bit(strerror(ENOSPC)))
                 : QStringLiteral(": \"%1\" could not be read").arg(QDir::toNativeSeparators(path)),
            full ? QStringLiteral("「%1」を開けません。「%2」のある媒体に空きがありません（%3）。")
                       .arg(QDir::toNativeSeparators(path), folder, QString::fromLocal8Bit(strerror(ENOSPC)))
                 : QStringLiteral("「%1」を読み取れませんでした。").arg(QDir::toNativeSeparators(path))));
    }
    if (state == catalog::FileState::Empty) {
        // Whatever left an empty file there (a failed copy, a placeholder) did not mean a new
        // database: taking it over would hide that the real file is missing.
        throw OraException(setupError(
            1122, lang,
            QStringLiteral(": \"%1\" is an empty file, not a database of this engine; it was left unchanged")
                .arg(QDir::toNativeSeparators(path)),
            QStringLiteral(
                "「%1」は空のファイルで、このエンジンのデータベースではありません。ファイルは変更して"
                "いません。")
                .arg(QDir::toNativeSeparators(path))));
    }
    if (state == catalog::FileState::Foreign) {
        throw OraException(setupError(
            1122, lang,
            QStringLiteral(": \"%1\" is not a database of this engine or is damaged; it was left unchanged")
                .arg(QDir::toNativeSeparators(path)),
            QStringLiteral("「%1」はこのエンジンのデータベースではないか、破損しています。ファイルは変更して"
                           "いません。")
                .arg(QDir::toNativeSeparators(path))));
    }
    if (state == catalog::FileState::Newer) {
        throw OraException(setupError(
            1122, lang,
            QStringLiteral(": \"%1\" was written by a later release of this engine in a format this release "
                           "cannot read; it was left unchanged")
                .arg(QDir::toNativeSeparators(path)),
            QStringLiteral("「%1」はこのエンジンの新しいリリースが書いた、このリリースでは読めない形式の"
                           "データベースです。ファイルは変更していません。")
                .arg(QDir::toNativeSeparators(path))));
    }
    if (state == catalog::FileState::Busy) // another process kept it locked past the wait
        throw OraException(makeError(54, lang));
    const bool creating = state == catalog::FileState::Missing;
    if (creating) {
        if (params.password.isEmpty() && (user == QLatin1String("SYS") || user == QLatin1String("SYSTEM")))
            throw OraException(makeError(1017, lang));
        if (user == QLatin1String("SYS") && params.mode == ConnectMode::Normal)
            throw OraException(makeError(28009, lang));
        if (user != QLatin1String("SYS") && user != QLatin1String("SYSTEM")) {
            throw OraException(setupError(12154, lang,
                                          QStringLiteral(" (database %1 does not exist: %2)")
                                              .arg(globalName, QDir::toNativeSeparators(path)),
                                          QStringLiteral("（データベース%1は存在しません: %2）")
                                              .arg(globalName, QDir::toNativeSeparators(path))));
        }
        // A -wal or -shm without its database is what a deleted file leaves while a session
        // still has it open: a new database there would take in the old one's pages.
        for (const char *side : {"-wal", "-shm"})
            if (QFileInfo::exists(path + QLatin1String(side)))
                throw OraException(fileOpenError(
                    lang, path,
                    QStringLiteral(
                        "The file is missing but \"%1\" is still there (a session may have the deleted "
                        "file open); no new database was created. It holds changes of the missing file: "
                        "if that file was moved, move \"%1\" beside it, named after it; to make a new "
                        "database here, move it elsewhere.")
                        .arg(QDir::toNativeSeparators(path + QLatin1String(side))),
                    QStringLiteral(
                        "ファイルがありませんが、「%1」が残っています（削除されたファイルをセッションが開いた"
                        "ままの可能性があります）。新しいデータベースは作成していません。これには見つからない"
                        "ファイルの変更が入っています。そのファイルを移動した場合は、その隣に同じ名前で"
                        "移してください。ここに新しいデータベースを作成するには、別の場所に移してください。")
                        .arg(QDir::toNativeSeparators(path + QLatin1String(side)))));
        exec::dbfiles::makePrivateFolder(QFileInfo(path).absolutePath());
        if (const QString resolved = exec::dbfiles::resolvedPath(path);
            resolved != QFileInfo(path).absoluteFilePath())
            path = resolved;
        // The file will hold password hashes: only its owner may read it, from its first byte
        // on. SQLite opens the empty file as a new database and gives the -wal, -shm and
        // -journal files it makes beside it the same permissions. Made exclusively and never
        // through a link: whatever was put at the path meanwhile is not taken for the new file.
        if (const int error = exec::dbfiles::createDatabaseFile(path); error != 0) {
            const QString reason = QString::fromLocal8Bit(strerror(error));
            throw OraException(fileOpenError(
                lang, path, QStringLiteral("The database file cannot be created: %1.").arg(reason),
                QStringLiteral("データベース・ファイルを作成できません: %1").arg(reason)));
        }
    }
    try {
        openConnection(path, lang, readOnly, immutable);
        m_file.remember(path);
    } catch (const OraException &) {
        // The empty file made above would be refused by every later connection.
        if (creating && catalog::inspectFile(path) == catalog::FileState::Empty)
            QFile::remove(path);
        throw;
    }
    bool bootstrapped = false;
    try {
        setLockWait(m_lockTimeoutMs);
        // A log left beside the file is applied by SQLite at the first read: one written
        // against another file than this one would lay that file's pages over it.
        if (!creating) {
            const exec::dbfiles::LogVerdict verdict =
                exec::dbfiles::judgeLog(m_db, m_file.path, m_file.device, m_file.inode);
            if (verdict != exec::dbfiles::LogVerdict::Own) {
                // Closed as a session that lost its file closes: the log stays, unapplied.
                sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
                int persist = 1;
                sqlite3_file_control(m_db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
                throw OraException(
                    foreignLogError(lang, path, verdict, exec::dbfiles::logInUseElsewhere(path)));
            }
        } else {
            exec::dbfiles::forgetLostLogs(m_file.path);
        }
        if (creating) {
            // The catalog and the file's application id reach the main file before WAL mode
            // starts, so that the file is recognisable as ours from its header alone.
            sqlExec(m_db, QStringLiteral("BEGIN IMMEDIATE"));
            const qint64 existing =
                sqlScalar(m_db, QStringLiteral("SELECT count(*) FROM sqlite_master")).toLongLong();
            if (existing == 0) {
                sqlExec(m_db, QStringLiteral("PRAGMA application_id=%1").arg(catalog::kApplicationId));
                // Tells this file from a copy of another database put in its place (same inode).
                sqlExec(m_db,
                        QStringLiteral("PRAGMA user_version=%1")
                            .arg(QRandomGenerator::system()->bounded(1, std::numeric_limits<int>::max())));
                catalog::bootstrap(m_db, globalName, PasswordHash::hash(params.password),
                                   PasswordHash::hash(params.password));
                bootstrapped = true;
            }
            sqlExec(m_db, QStringLiteral("COMMIT"));
        }
        // A file of ours with its catalog readable, else it is refused untouched.
        QVariant format;
        try {
            format = sqlScalar(m_db, QStringLiteral("SELECT value FROM \"q$meta\" WHERE key = 'format'"));
        } catch (const OraException &e) {
            if (e.error().code == 54) // held by another process past the wait: not damaged
                throw;
        }
        m_file.tag = quint32(sqlScalar(m_db, QStringLiteral("PRAGMA user_version")).toLongLong());
        if (format.isNull()) {
            throw OraException(setupError(1122, lang,
                                          QStringLiteral(": \"%1\" is damaged or its catalog is missing")
                                              .arg(QDir::toNativeSeparators(path)),
                                          QStringLiteral("「%1」は破損しているか、カタログがありません。")
                                              .arg(QDir::toNativeSeparators(path))));
        }
        // The SYS and SYSTEM accounts this connection has just made carry the hash of this very
        // password.
        const auto account = catalog::findUser(m_db, user);
        const bool canLogOn = account && !account->isRole;
        if (!bootstrapped)
            startPasswordCheck(account);
        if (!readOnly)
            sqlExec(m_db, QStringLiteral("PRAGMA journal_mode=WAL"));
        sqlExec(m_db, QStringLiteral("PRAGMA synchronous=NORMAL"));
        // Oracle's LIKE is case-sensitive whatever the pattern is.
        sqlExec(m_db, QStringLiteral("PRAGMA case_sensitive_like=ON"));
        // A file made before materialized views and dimensions existed lacks their tables,
        // which the dictionary views read; on a file that has them this changes nothing.
        // A file opened for reading is read as it is.
        if (!readOnly) {
            catalog::ensureWarehouseTables(m_db);
            catalog::ensureColumnTables(m_db);
            catalog::ensureDictionaryIndexes(m_db);
            catalog::ensureNameDependents(m_db);
            catalog::ensureLogonColumns(m_db);
            catalog::ensureContexts(m_db);
            catalog::ensureCatalogRoles(m_db);
            exec::code::ensureTriggerOrder(m_db);
            // The SYS packages code may call: seeded once per file (a marker says so afterwards).
            catalog::ensureBuiltinPackages(m_db);
        }
        const QString stored =
            sqlScalar(m_db, QStringLiteral("SELECT value FROM \"q$meta\" WHERE key = 'global_name'"))
                .toString();
        if (!stored.isEmpty() && !params.databasePath.isEmpty() && params.sid.isEmpty())
            globalName = stored;
        // Asked for before, its -shm would be opened (made, in a file not yet in WAL mode).
        m_file.walMapped = !readOnly && sqlScalar(m_db, QStringLiteral("PRAGMA journal_mode"))
                                                .toString()
                                                .compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;

        registerOracleFunctions(m_db, &m_functions);
        registerSessionFunctions();
        createSystemViews(m_db);

        // Authentication: a wrong password counts toward the profile's FAILED_LOGIN_ATTEMPTS,
        // a lock whose PASSWORD_LOCK_TIME has passed is lifted, the status answers only after
        // a good password, as the server's do.
        QString status = account ? account->accountStatus : QString();
        if (!bootstrapped) {
            const exec::logons::Limits limits =
                exec::logons::limitsOf(m_db, canLogOn ? account->profile : QStringLiteral("DEFAULT"));
            // Run for any name, as the check above is, so that a refusal costs the same work.
            // A file opened for reading keeps its counts and locks as they are.
            if (!readOnly)
                status = exec::logons::statusAfterLockTime(m_db, m_file.path, user, limits);
            const bool matches = passwordMatches.get();
            if (!canLogOn || !matches) {
                if (!readOnly)
                    exec::logons::countFailure(m_db, m_file.path, user, canLogOn, limits);
                throw OraException(makeError(1017, lang));
            }
        }
        if (user == QLatin1String("SYS") && params.mode == ConnectMode::Normal)
            throw OraException(makeError(28009, lang));
        // SYS AS SYSDBA or AS SYSOPER is authenticated apart from the account's status, as the
        // server's password file does: locking or expiring SYS (and SYSTEM) never shuts out the
        // one account that can lift it.
        const bool administrative = user == QLatin1String("SYS") && params.mode != ConnectMode::Normal;
        if (!administrative &&
            (status.startsWith(QLatin1String("LOCKED")) || status.contains(QLatin1String("& LOCKED"))))
            throw OraException(makeError(28000, lang));
        if (!administrative &&
            (status == QLatin1String("EXPIRED") || status.startsWith(QLatin1String("EXPIRED &"))))
            throw OraException(makeError(28001, lang));
        if (!bootstrapped && !readOnly)
            exec::logons::clearFailures(m_db, m_file.path, user);
        keepLoginForLinks(user, params.password);
        m_mode = params.mode;
        if (params.mode != ConnectMode::Normal) {
            const QString needed =
                params.mode == ConnectMode::SysDba ? QStringLiteral("SYSDBA") : QStringLiteral("SYSOPER");
            const bool granted =
                user == QLatin1String("SYS") ||
                !sqlScalar(
                     m_db,
                     QStringLiteral("SELECT 1 FROM \"q$sysprivs\" WHERE grantee = ?1 AND privilege = ?2"),
                     {user, needed})
                     .isNull();
            if (!granted)
                throw OraException(makeError(1031, lang));
            if (params.mode == ConnectMode::SysDba)
                user = QStringLiteral("SYS");
            else
                user = QStringLiteral("PUBLIC");
        }
        m_user = user;
        m_schema = user;
        const auto effective = catalog::findUser(m_db, user);
        m_userId = effective ? effective->id : 0;
        m_privileges = enabledPrivileges();
        if (params.mode == ConnectMode::Normal && !isSys() &&
            !m_privileges.has(QStringLiteral("CREATE SESSION")))
            throw OraException(makeError(1045, lang, {m_user}));
        // Keys of several columns made by an earlier release take NULL as equal to NULL from
        // here on: once per file, after a good logon, with the engine's functions in place.
        exec::tables::upgradeKeyNulls(m_db);
        exec::tables::upgradeNumberKeys(m_db);

        m_database = Database::instance(QFileInfo(path).absoluteFilePath(), globalName);
        m_privilegeVersion = m_database->schemaVersion();

        SessionInfo info;
        info.user = m_user;
        info.userId = m_userId;
        info.schema = m_schema;
        info.program = params.program.isEmpty() ? QStringLiteral("quarnel") : params.program;
        info.osUser = params.osUser.isEmpty() ? qEnvironmentVariable("USER") : params.osUser;
        if (info.osUser.isEmpty())
            info.osUser = QStringLiteral("unknown"); // a user session always has an OS user
        info.machine = params.machine.isEmpty() ? QSysInfo::machineHostName() : params.machine;
        info.terminal = QStringLiteral("unknown");
        info.logonTime = QDateTime::currentDateTime();
        m_info = m_database->addSession(info);
        std::weak_ptr<SessionImpl> weak = weak_from_this();
        m_database->setKillHandler(m_info.sid, [weak] {
            if (auto self = weak.lock())
                self->abandon();
        });
    } catch (...) {
        finalizeControl();
        // A commit of the set-up the commit hook refused (the file or its log lost under the
        // logon) fails as SQLite words a refused commit, a constraint: closed as a session that
        // lost its file closes, nothing brought from the log into the file, and said as it is.
        const bool fileLost = m_fileLost && m_db;
        if (fileLost) {
            sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            int persist = 1;
            sqlite3_file_control(m_db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
        }
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        // A file this connection created and could not finish is not left behind as a
        // foreign file that later connections would refuse.
        // Removed only when surely not a database: a file another process holds may be one.
        const catalog::FileState left =
            state == catalog::FileState::Missing ? catalog::inspectFile(path) : catalog::FileState::Ours;
        if (left == catalog::FileState::Foreign || left == catalog::FileState::Empty) {
            QFile::remove(path);
            QFile::remove(path + QStringLiteral("-wal"));
            QFile::remove(path + QStringLiteral("-shm"));
            QFile::remove(path + QStringLiteral("-journal"));
        }
        if (fileLost) {
            m_functions.language = lang;
            throw OraException(lostFileError());
        }
        throw;
    }
}

void SessionImpl::registerSessionFunctions()
{
    const int flags = SQLITE_UTF8;
    sqlite3_create_function_v2(m_db, "ora_nextval", 2, flags, this,
                               sequenceFunction<&SessionImpl::sequenceNext>, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(m_db, "ora_nextval", 4, flags, this, fnNextvalInRow, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(m_db, "ora_currval", 2, flags, this,
                               sequenceFunction<&SessionImpl::sequenceCurrent>, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(m_db, "ora_user", 0, flags, this, fnUser, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(m_db, "ora_uid", 0, flags, this, fnUid, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(m_db, "ora_rights_user", 0, flags, this, fnRightsUser, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(m_db, "ora_rights_roles", 0, flags, this, fnRightsList<true>, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(m_db, "ora_rights_privs", 0, flags, this, fnRightsList<false>, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(m_db, "ora_userenv", 1, flags, this, fnUserenv, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(m_db, "ora_sys_context", 2, flags, this, fnSysContext, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(m_db, "ora_sys_context", 3, flags, this, fnSysContext, nullptr, nullptr,
                               nullptr);
    exec::block::registerPlsqlFunctions(m_db, this);
}

SessionImpl::~SessionImpl()
{
    m_closing = true; // LOGOFF triggers need a session still alive: only close() fires them
    close();
}

// ---------------------------------------------------------------- session state

void SessionImpl::fail(int code, const QStringList &args, int offset) const
{
    throw OraException(makeError(code, m_functions.language, args, offset));
}

void SessionImpl::noteFileLost(FileChange change, bool inCommitHook)
{
    if (m_fileLost)
        return;
    m_fileLost = true;
    m_fileChange = change;
    m_file.recordLost(m_db, change);
    // SQLite rolls back the transaction whose commit the hook refuses. Nothing else is done to
    // the files at the path: they may be another database's by now (closeConnection).
    if (inCommitHook || !m_db)
        return;
    if (!sqlite3_get_autocommit(m_db)) {
        char *error = nullptr;
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, &error);
        sqlite3_free(error);
    }
    if (m_inTransaction) {
        try {
            forgetTransaction();
        } catch (const OraException &) {
        }
    }
}

void SessionImpl::checkFileIdentity()
{
    if (!m_fileLost && m_db) {
        const FileChange change = m_file.examine(m_db, false);
        if (change != FileChange::None)
            noteFileLost(change, false);
    }
    if (m_fileLost)
        throw OraException(lostFileError());
}

OraError SessionImpl::lostFileError() const
{
    const QString path = QDir::toNativeSeparators(m_file.path);
    const QString wal = QDir::toNativeSeparators(m_file.path + QStringLiteral("-wal"));
    const bool ja = m_functions.language == Language::Japanese;
    QString why;
    switch (m_fileChange) {
    case FileChange::Gone:
        why =
            ja ? QStringLiteral(
                     "このセッションが開いている間にデータベース・ファイル「%1」が削除または移動されました。"
                     "これ以上はコミットせず、コミットしていない変更はロールバックしました。"
                     "コミット済みでファイルにまだ書き込まれていない変更は「%2」にあり、"
                     "このファイルには手を付けていません。ファイルを移動した場合は、これも同じ"
                     "フォルダーに「新しい名前-wal」として移してから接続し直してください。")
                     .arg(path, wal)
               : QStringLiteral("The database file was deleted or moved while this session was open; "
                                "nothing more is committed, and changes not committed were rolled back. "
                                "Committed changes not yet written into the file are in \"%1\", which "
                                "was left as it is: a file moved elsewhere needs it moved beside it, "
                                "named after it with \"-wal\", before reconnecting.")
                     .arg(wal);
        break;
    case FileChange::Earlier:
        why = ja ? QStringLiteral(
                       "このセッションが開いている間にデータベース・ファイル「%1」が以前のコピーで置き"
                       "換えられました。これ以上はコミットせず、コミットしていない変更はロールバック"
                       "しました。その場所のファイルには手を付けていません。現在のファイルを使う"
                       "には接続し直してください。")
                       .arg(path)
                 : QStringLiteral("An earlier copy of the database file was put in its place while this "
                                  "session was open; nothing more is committed, and changes not committed "
                                  "were rolled back. The files at the path were left as they are; reconnect "
                                  "to use the file now there.");
        break;
    case FileChange::LogShortened:
        why = ja ? QStringLiteral(
                       "このセッションが開いている間にデータベース・ファイル「%1」のログ「%2」が切り詰め"
                       "られたか削除されました。これ以上はコミットせず、コミットしていない変更はロール"
                       "バックしました。ログからファイルへは何も書き込んでいません。ファイルは最後の"
                       "チェックポイントの状態のまま健全です。このファイルを開いているすべてのセッションを"
                       "終了してから接続し直してください。")
                       .arg(path, wal)
                 : QStringLiteral("The log of the database file, \"%1\", was cut short or removed while this "
                                  "session was open; nothing more is committed, changes not committed were "
                                  "rolled back, and nothing was brought from the log into the file, which "
                                  "stays sound as its last checkpoint left it. End every session on the "
                                  "file, then reconnect.")
                       .arg(wal);
        break;
    default:
        why = ja ? QStringLiteral(
                       "このセッションが開いている間に別のファイルがデータベース・ファイル「%1」に置き換わり"
                       "ました。これ以上はコミットせず、コミットしていない変更はロールバックしました。"
                       "その場所のファイルには手を付けていません。現在のファイルを使うには接続し直して"
                       "ください。")
                       .arg(path)
                 : QStringLiteral("Another file took the place of the database file while this session was "
                                  "open; nothing more is committed, and changes not committed were rolled "
                                  "back. The files at the path were left as they are; reconnect to use the "
                                  "file now there.");
    }
    return fileOpenError(m_functions.language, m_file.path, why, why);
}

void SessionImpl::releaseStatements()
{
    for (StatementImpl *s : std::as_const(m_statements))
        s->detach();
    m_statements.clear();
    for (auto &text : m_cache)
        for (sqlite3_stmt *st : std::as_const(text->idle))
            sqlite3_finalize(st);
    m_cache.clear();
}

void SessionImpl::closeConnection()
{
    releaseStatements();
    finalizeControl();
    // A log cut short or removed under the sessions is not brought into the file either: what
    // the index counts reads as zeros or not at all, or as zeros where a cut was written past.
    if (m_fileLost || (m_db && m_file.walMapped &&
                       (exec::dbfiles::logShortened(m_db, m_file.path, exec::dbfiles::LogLook::Reading) ||
                        !m_file.logWhole(m_db)))) {
        // The last connection of a process to close checkpoints the log into the file at the
        // path and deletes the -wal there: the one a session that lost its file holds may be
        // another database's by now, or hold what this one committed. Both stay as they are.
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        int persist = 1;
        sqlite3_file_control(m_db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
    }
    const bool hadFile = m_db && !m_fileLost && m_file.walMapped;
    {
        QMutexLocker lock(&m_interruptMutex);
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    // The last connection to close has brought the log into the file and deleted it: the
    // record of whose logs lay beside the file has nothing left to say.
    if (hadFile && !QFileInfo::exists(m_file.path + QStringLiteral("-wal")))
        exec::dbfiles::forgetLostLogs(m_file.path);
    m_inTransaction = false;
    m_database->removeSession(m_info.sid);
}

void SessionImpl::checkUsable(bool noticeOthers)
{
    setCatalogLanguage(m_functions.language);
    // A side-file refusal that PL/SQL caught must not keep a later ORA-27072 of the log from
    // its look: the mark belongs to the error of the work that follows only.
    SequenceReservations::takeFileRefusal();
    if (m_fileLost) {
        // Its connection goes at once (here no statement of it is running), without a
        // checkpoint and leaving the files at the path as they are.
        if (m_db)
            closeConnection();
        throw OraException(lostFileError());
    }
    if (m_userDropped)
        fail(1012);
    if (!m_db)
        fail(3114);
    if (m_database->isKilled(m_info.sid, m_info.serial)) {
        // The killed session's work is undone and it leaves the session list.
        closeConnection();
        fail(28);
    }
    if (noticeOthers)
        noticeOtherConnections();
    if (m_database->schemaVersion() != m_privilegeVersion) {
        // The session's user by identity: dropped by a process that could not see this
        // session, or dropped and made anew, it is no longer the user this session logged on.
        const auto account = catalog::findUser(m_db, m_info.user);
        if (m_userId && (!account || account->id != m_userId)) {
            m_userDropped = true;
            closeConnection(); // its open transaction, if any, undone
            fail(1012);
        }
        m_privilegeVersion = m_database->schemaVersion();
        m_privileges = enabledPrivileges();
    }
}

const catalog::PrivilegeSet &SessionImpl::privileges()
{
    return m_privileges;
}

catalog::PrivilegeSet SessionImpl::enabledPrivileges() const
{
    QHash<QString, qint64> ids;
    {
        SqlQuery roles(m_db, QStringLiteral("SELECT name, user_id FROM \"q$users\" WHERE is_role = 1"));
        while (roles.next())
            ids.insert(roles.text(0), roles.integer(1));
    }
    QSet<QString> replaced;
    for (auto it = m_roleIds.cbegin(); it != m_roleIds.cend(); ++it)
        if (ids.value(it.key()) != it.value())
            replaced.insert(it.key());
    catalog::PrivilegeSet set;
    if (!m_enabledRoles) {
        QSet<QString> leftOut = replaced;
        if (m_logonRoles) {
            SqlQuery granted(m_db,
                             QStringLiteral("SELECT granted_role FROM \"q$roleprivs\" WHERE grantee = ?1 "
                                            "AND default_role = 'YES'"));
            granted.bind(1, m_user);
            while (granted.next())
                if (!m_logonRoles->contains(granted.text(0)))
                    leftOut.insert(granted.text(0));
        }
        set = catalog::privilegesOf(m_db, m_user, leftOut);
        if (!m_logonRoles)
            m_logonRoles = QSet<QString>(set.directRoles.cbegin(), set.directRoles.cend());
    } else {
        // The roles SET ROLE named that the user still holds, directly or through other roles,
        // with what they hold; the user's own privileges and PUBLIC's as always.
        const QSet<QString> held = catalog::roleClosure(m_db, {m_user});
        QStringList seeds{m_user, QStringLiteral("PUBLIC")};
        for (auto it = m_enabledRoles->cbegin(); it != m_enabledRoles->cend(); ++it)
            if (held.contains(it.key()) && ids.value(it.key()) == it.value())
                seeds.append(it.key());
        SqlQuery privileges(m_db, QStringLiteral("SELECT privilege FROM \"q$sysprivs\" WHERE grantee = ?1"));
        for (const QString &grantee : catalog::roleClosure(m_db, seeds, m_user)) {
            if (replaced.contains(grantee) && !seeds.contains(grantee))
                continue;
            if (grantee != m_user)
                set.roles.insert(grantee);
            privileges.reset();
            privileges.bind(1, grantee);
            while (privileges.next())
                set.system.insert(privileges.text(0));
        }
    }
    for (const QString &role : std::as_const(set.roles))
        if (ids.contains(role) && !m_roleIds.contains(role))
            m_roleIds.insert(role, ids.value(role));
    return set;
}

qint64 SessionImpl::roleId(const QString &role) const
{
    return sqlScalar(m_db, QStringLiteral("SELECT user_id FROM \"q$users\" WHERE name = ?1 AND is_role = 1"),
                     {role})
        .toLongLong();
}

void SessionImpl::enableCreatedRole(const QString &role)
{
    if (m_logonRoles)
        m_logonRoles->insert(role);
    if (m_enabledRoles) {
        const qint64 id = roleId(role);
        m_enabledRoles->insert(role, id);
        m_roleIds.insert(role, id);
    }
}

void SessionImpl::setEnabledRoles(std::optional<QSet<QString>> roles)
{
    m_enabledRoles.reset();
    if (roles) {
        m_enabledRoles.emplace();
        for (const QString &role : std::as_const(*roles)) {
            const qint64 id = roleId(role);
            m_enabledRoles->insert(role, id);
            m_roleIds.insert(role, id); // the role SET ROLE names is the one held from now on
        }
    }
    ++m_rolesSerial;
    m_logonRoles.reset(); // SET ROLE DEFAULT: the default roles of now
    m_privileges = enabledPrivileges();
    m_privilegeVersion = m_database->schemaVersion();
    // what was translated with the former rights is translated again
    invalidateCache();
}

QString SessionImpl::rightsUser() const
{
    const QString definer = m_plsql ? m_plsql->currentUser : QString();
    return definer.isEmpty() ? m_user : definer;
}

const QByteArray &SessionImpl::rightsList(bool roles)
{
    const QString definer = m_plsql ? m_plsql->currentUser : QString();
    // A definer's rights hold no role; runAs gives the session such rights while it translates.
    QString key = definer.isEmpty() ? QString(u'S' + m_user + (m_privileges.roles.isEmpty() ? u'0' : u'1'))
                                    : QString(u'D' + definer);
    key += u':' + QString::number(m_database->schemaVersion()) + u':' + QString::number(m_rolesSerial);
    if (key != m_rightsLists.key) {
        catalog::PrivilegeSet defined;
        if (!definer.isEmpty())
            defined = catalog::definerPrivilegesOf(m_db, definer);
        const catalog::PrivilegeSet &in = definer.isEmpty() ? m_privileges : defined;
        auto json = [](QStringList names) {
            names.sort();
            QJsonArray list;
            for (const QString &n : std::as_const(names))
                list.append(n);
            return QJsonDocument(list).toJson(QJsonDocument::Compact);
        };
        QStringList enabled = in.roles.values();
        if (!enabled.contains(QLatin1String("PUBLIC")))
            enabled.append(QStringLiteral("PUBLIC"));
        m_rightsLists.roles = json(enabled);
        m_rightsLists.privileges = json(in.system.values());
        m_rightsLists.key = key;
    }
    return roles ? m_rightsLists.roles : m_rightsLists.privileges;
}

void SessionImpl::requirePrivilege(const QString &privilege, int offset)
{
    if (!hasPrivilege(privilege))
        fail(1031, {}, offset);
}

void SessionImpl::ping()
{
    checkFileIdentity();
    checkUsable();
}

void SessionImpl::abandon()
{
    QMutexLocker lock(&m_interruptMutex);
    if (!m_db)
        return;
    m_cancel = true;
    sqlite3_interrupt(m_db);
    if (!sqlite3_get_autocommit(m_db)) {
        char *error = nullptr;
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, &error);
        sqlite3_free(error);
    }
}

void SessionImpl::setActive(bool active)
{
    m_database->updateSession(m_info.sid, [active](SessionInfo &i) {
        if (i.status != QLatin1String("KILLED"))
            i.status = active ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE");
    });
}

void SessionImpl::recordTransactionState()
{
    const bool inTx = m_inTransaction;
    if (!inTx)
        ++m_transactionsEnded;
    const qint64 id = inTx ? m_database->nextTransactionId() : 0;
    m_database->updateSession(m_info.sid, [inTx, id](SessionInfo &i) {
        if (i.inTransaction != inTx) {
            i.inTransaction = inTx;
            i.transactionId = id;
        }
    });
}

namespace {

// BEGIN IMMEDIATE: ORA-00054 when the wait for another transaction timed out, ORA-01013 or
// ORA-00028 when a cancel or a kill ended it.
void takeWriteLock(SessionImpl &session)
{
    session.requireWritable();
    try {
        session.fileWatch().beforeWrite(session.db());
        sqlExec(session.db(), QStringLiteral("BEGIN IMMEDIATE"));
        session.fileWatch().headerIntoNewLog(session.db());
    } catch (const OraException &) {
        if (session.database().isKilled(session.info().sid, session.info().serial))
            session.fail(28);
        if (session.cancelPending()) {
            session.clearCancel();
            session.fail(1013);
        }
        throw;
    }
}

} // namespace

void SessionImpl::requireWritable() const
{
    if (m_readOnlyReason.isEmpty())
        return;
    const bool ja = m_functions.language == Language::Japanese;
    throw OraException(
        OraError{16000,
                 oraMessage(16000, m_functions.language) + u'\n' +
                     (ja ? QStringLiteral("データベース・ファイルを書込み用に開けません。%1")
                         : QStringLiteral("The database file cannot be opened for writing: %1."))
                         .arg(m_readOnlyReason),
                 -1});
}

void SessionImpl::beginWrite()
{
    readAheadOpenQueries();
    // Never a write in autocommit after SQLite ended the transaction unseen: a new one opens.
    noticeLostTransaction();
    if (m_inTransaction)
        return;
    takeWriteLock(*this);
    m_inTransaction = true;
    m_savepoints.clear();
    recordTransactionState();
}

void SessionImpl::commitWork()
{
    m_readOnlyTransaction = false;
    // A transaction SQLite ended unseen has nothing left to commit: COMMIT answers as Oracle's
    // does when it finds its transaction rolled back.
    if (noticeLostTransaction()) {
        m_transactionLost = false;
        fail(2091);
    }
    if (m_inTransaction) {
        checkFileIdentity();
        if (m_database->hasDirtySequences())
            m_database->flushSequences(m_db);
        sqlExec(m_db, QStringLiteral("COMMIT"));
        m_inTransaction = false;
        m_savepoints.clear();
        recordTransactionState();
        clearTemporaryRows(true);
    }
    afterStatement();
}

void SessionImpl::rollbackWork()
{
    m_readOnlyTransaction = false;
    if (m_inTransaction) {
        readAheadOpenQueries(); // they keep the rows the transaction had given them
        if (!sqlite3_get_autocommit(m_db))
            sqlExec(m_db, QStringLiteral("ROLLBACK"));
        forgetTransaction();
    }
    afterStatement();
}

void SessionImpl::forgetTransaction()
{
    m_inTransaction = false;
    m_savepoints.clear();
    recordTransactionState();
    // The session's role tables are temporary tables, which the rollback also reset.
    m_privilegeVersion = 0;
    forgetRolledBackTemporaryTables();
}

bool SessionImpl::noticeLostTransaction()
{
    if (!m_inTransaction || !m_db || !sqlite3_get_autocommit(m_db))
        return false;
    m_readOnlyTransaction = false;
    m_transactionLost = true;
    try {
        forgetTransaction();
    } catch (const OraException &) {
        // Short of memory still: the temporary tables are looked for again at the next rollback.
    }
    return true;
}

bool SessionImpl::transactionLost()
{
    noticeLostTransaction();
    return m_transactionLost || m_fileLost;
}

OraError SessionImpl::toldToClient(OraError error)
{
    noticeLostTransaction();
    // A page that reads as damaged or cannot be read is what a file replaced under the session
    // gives a read made before the next call's look (a statement under way, or the catalog
    // read again ahead of the look): looked at now, the session says its file was lost instead
    // of, call after call, that the file is damaged.
    // An ORA-27072 of the sequences' side file says nothing of the database file or its log.
    const bool sequenceFile = SequenceReservations::takeFileRefusal() && error.code == 27072;
    if (!m_fileLost && m_db && (error.code == 1578 || (error.code == 27072 && !sequenceFile))) {
        FileChange change = m_file.examine(m_db, true);
        if (change == FileChange::None && m_file.walMapped &&
            exec::dbfiles::logShortened(m_db, m_file.path, exec::dbfiles::LogLook::Reading))
            change = FileChange::LogShortened;
        if (change != FileChange::None)
            noteFileLost(change, false);
    }
    // A commit the hook refused fails as SQLite words it, wherever it was made.
    if (m_fileLost && error.code != 1116) {
        m_transactionLost = false;
        return lostFileError();
    }
    if (!std::exchange(m_transactionLost, false))
        return error;
    error.message += u'\n';
    error.message +=
        m_functions.language == Language::Japanese
            ? QStringLiteral("トランザクションはロールバックされ、それまでの変更は取り消されました。")
            : QStringLiteral("The transaction was rolled back: its earlier changes are undone.");
    return error;
}

sqlite3_stmt *SessionImpl::controlStatement(ControlStatement which)
{
    static const char *const texts[] = {"SAVEPOINT \"q$statement\"", "RELEASE \"q$statement\"",
                                        "PRAGMA data_version", "PRAGMA temp.schema_version"};
    sqlite3_stmt *&stmt = m_control[int(which)];
    if (!stmt && sqlite3_prepare_v3(m_db, texts[int(which)], -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) !=
                     SQLITE_OK)
        throwSqliteFailure(m_db, sqlite3_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db)));
    return stmt;
}

void SessionImpl::noticeOtherConnections()
{
    // While the session holds the write lock no other connection can commit.
    if (m_inTransaction)
        return;
    sqlite3_stmt *stmt = controlStatement(ControlStatement::DataVersion);
    qint64 version = -1;
    if (sqlite3_step(stmt) == SQLITE_ROW)
        version = sqlite3_column_int64(stmt, 0);
    sqlite3_reset(stmt);
    if (version == m_dataVersion)
        return;
    m_dataVersion = version;
    m_database->noteDdlSerial(
        sqlScalar(m_db, QStringLiteral("SELECT value FROM \"q$meta\" WHERE key = 'ddl_serial'"))
            .toLongLong());
}

void SessionImpl::runControl(ControlStatement which)
{
    sqlite3_stmt *stmt = controlStatement(which);
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE)
        throw OraException(
            mapSqliteError(rc, QString::fromUtf8(sqlite3_errmsg(m_db)), ast::StatementKind::Select));
}

void SessionImpl::forgetRolledBackTemporaryTables()
{
    // A temporary table made inside the transaction went with it.
    bool gone = false;
    for (auto it = m_temporaryTables.begin(); it != m_temporaryTables.end();) {
        const QString name = QStringLiteral("G") + QString::number(it.key());
        if (sqlScalar(m_db,
                      QStringLiteral("SELECT 1 FROM temp.sqlite_master WHERE type = 'table' AND name = ?1"),
                      {name})
                .isNull()) {
            it = m_temporaryTables.erase(it);
            gone = true;
        } else {
            ++it;
        }
    }
    if (gone)
        invalidateCache();
}

void SessionImpl::statementSavepoint()
{
    runControl(ControlStatement::Savepoint);
}

void SessionImpl::releaseStatement()
{
    runControl(ControlStatement::Release);
}

void SessionImpl::undoStatement()
{
    if (sqlite3_get_autocommit(m_db))
        return;
    char *error = nullptr;
    sqlite3_exec(m_db, "ROLLBACK TO \"q$statement\"; RELEASE \"q$statement\"", nullptr, nullptr, &error);
    sqlite3_free(error);
}

void SessionImpl::noteIndexUse(const Translation &translation)
{
    // Only indexes under monitoring and not yet used are looked for: usually none, and then
    // the plan is not asked for.
    // (Monitoring is set, and its mark cleared, only by DDL, which changes the schema version.)
    const quint64 version = m_database->schemaVersion();
    if (m_noIndexMonitoredAt == version + 1)
        return;
    QHash<QString, qint64> monitored;
    try {
        SqlQuery q(m_db,
                   QStringLiteral("SELECT o.storage_name, i.obj_id FROM \"q$indinfo\" i JOIN \"q$objects\" o "
                                  "ON o.obj_id = i.obj_id WHERE i.monitoring = 'YES' AND i.used = 'NO'"));
        bool any = false;
        while (q.next()) {
            any = true;
            if (!m_indexUse.contains(q.integer(1)))
                monitored.insert(q.text(0), q.integer(1));
        }
        if (!any)
            m_noIndexMonitoredAt = version + 1;
    } catch (const OraException &) {
        return; // the mark is never worth failing the statement for
    }
    if (monitored.isEmpty())
        return;
    static const QRegularExpression usingIndex(QStringLiteral("\\bUSING (?:COVERING )?INDEX (\\S+)"));
    QStringList texts = translation.extraSql;
    texts.prepend(translation.sql);
    for (const QString &text : std::as_const(texts)) {
        const QByteArray utf8 = (QStringLiteral("EXPLAIN QUERY PLAN ") + text).toUtf8();
        sqlite3_stmt *plan = nullptr;
        if (sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &plan, nullptr) == SQLITE_OK) {
            while (sqlite3_step(plan) == SQLITE_ROW) {
                const QString detail =
                    QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(plan, 3)));
                const auto m = usingIndex.match(detail);
                if (!m.hasMatch())
                    continue;
                // the index of a NUMBER column's key stands for the index it is beside
                const QString index = exec::tables::isNumberKeyIndex(m.captured(1))
                                          ? exec::tables::indexBesideNumberKey(m.captured(1))
                                          : m.captured(1);
                if (monitored.contains(index))
                    m_indexUse.insert(monitored.value(index));
            }
        }
        sqlite3_finalize(plan);
    }
    flushIndexUse();
}

void SessionImpl::flushIndexUse()
{
    if (m_indexUse.isEmpty() || m_inTransaction || !m_db || !sqlite3_get_autocommit(m_db))
        return;
    // Never waits for another session's transaction: the marks stay for the next chance.
    setLockWait(0);
    try {
        SqlQuery u(m_db, QStringLiteral("UPDATE \"q$indinfo\" SET used = 'YES' WHERE obj_id = ?1"));
        for (const qint64 id : std::as_const(m_indexUse)) {
            u.reset();
            u.bind(1, id).run();
        }
        m_indexUse.clear();
    } catch (const OraException &) {
        const int rc = sqlite3_errcode(m_db) & 0xff;
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            m_indexUse.clear(); // a file opened read-only keeps no marks
    }
    setLockWait(m_lockTimeoutMs);
}

void SessionImpl::afterStatement()
{
    flushIndexUse();
    if (!m_inTransaction && m_db && sqlite3_get_autocommit(m_db) && m_database->hasDirtySequences()) {
        // Never waits for another session's transaction: the values in memory stay right
        // and are written at the next chance.
        setLockWait(0);
        try {
            m_database->flushSequences(m_db);
        } catch (const OraException &) {
        }
        setLockWait(m_lockTimeoutMs);
    }
}

void SessionImpl::commit()
{
    m_transactionLost = false;
    checkUsable();
    try {
        commitWork();
    } catch (const OraException &e) {
        throw OraException(toldToClient(e.error()));
    } catch (const std::bad_alloc &) {
        throw OraException(toldToClient(memoryRanOut(true)));
    }
}

void SessionImpl::rollback()
{
    m_transactionLost = false;
    checkUsable();
    try {
        rollbackWork();
    } catch (const OraException &e) {
        throw OraException(toldToClient(e.error()));
    } catch (const std::bad_alloc &) {
        throw OraException(toldToClient(memoryRanOut(true)));
    }
}

void SessionImpl::setStepObserver(std::shared_ptr<plsql::StepObserver> observer)
{
    if (!m_plsql)
        m_plsql = std::make_shared<plsql::SessionState>();
    m_plsql->cancel = &m_cancel;
    m_plsql->setObserver(std::move(observer));
}

void SessionImpl::cancel()
{
    QMutexLocker lock(&m_interruptMutex);
    if (m_db && m_active.load() > 0)
        m_cancel = true;
}

void SessionImpl::cancelStatement(StatementImpl *s)
{
    QMutexLocker lock(&m_interruptMutex);
    if (!m_db)
        return;
    // The session's flag only while the statement itself is in the engine: set after its call
    // ended, it would stop whichever cursor of the session is fetched next.
    if (m_inCall == s)
        m_cancel = true;
    else
        s->m_cancelled = true;
}

bool SessionImpl::enterCall(StatementImpl *s)
{
    QMutexLocker lock(&m_interruptMutex);
    if (m_inCall)
        return false;
    m_inCall = s;
    return true;
}

void SessionImpl::leaveCall(StatementImpl *s)
{
    QMutexLocker lock(&m_interruptMutex);
    m_inCall = nullptr;
    if (m_cancel.exchange(false))
        s->m_cancelled = true; // it came after the last check of the call
}

void SessionImpl::statementStarted(StatementImpl *)
{
    // Every row of the statement sees this moment as SYSDATE, SYSTIMESTAMP, CURRENT_DATE ...
    m_functions.statementClockMs = QDateTime::currentMSecsSinceEpoch();
    if (m_active.fetch_add(1) == 0)
        setActive(true);
}

void SessionImpl::statementFinished(StatementImpl *)
{
    if (m_active.fetch_sub(1) == 1)
        setActive(false);
}

void SessionImpl::forget(StatementImpl *s)
{
    m_statements.remove(s);
}

void SessionImpl::unlistOpenQuery(StatementImpl *s)
{
    // the latest opened is the likeliest to go first
    for (size_t i = m_openQueries.size(); i-- > 0;)
        if (m_openQueries[i] == s) {
            m_openQueries.erase(m_openQueries.begin() + qsizetype(i));
            return;
        }
}

void SessionImpl::readAheadListed()
{
    // Reading a query's rows runs the functions it calls, which may open and close queries of
    // their own: the list is looked at afresh after each. A query whose step is running (it
    // calls what writes) is left as it is.
    for (;;) {
        StatementImpl *next = nullptr;
        for (StatementImpl *s : m_openQueries)
            if (!s->m_stepping) {
                next = s;
                break;
            }
        if (!next)
            return;
        next->readAhead();
    }
}

void SessionImpl::close()
{
    if (!m_db)
        return;
    try {
        checkFileIdentity();
    } catch (const OraException &) {
        // a file deleted or replaced under the session: nothing more is written to it
        m_closing = true;
    }
    if (!m_closing) {
        // BEFORE LOGOFF triggers; what they write is kept, whatever they fail with
        m_closing = true;
        try {
            exec::ExecContext ctx(*this);
            const bool open = ctx.inTransaction();
            exec::triggers::fireSystem(ctx, true, exec::triggers::SystemEventInfo(QStringLiteral("LOGOFF")));
            if (!open && ctx.inTransaction())
                ctx.commitWork();
        } catch (const std::exception &) {
        }
    }
    for (const auto &link : std::as_const(m_links)) // the sessions of open database links
        link->close();
    m_links.clear();
    releaseStatements();
    dropEmbeddedTexts();
    try {
        if (m_inTransaction && !sqlite3_get_autocommit(m_db))
            sqlExec(m_db, QStringLiteral("ROLLBACK"));
        m_inTransaction = false;
        // The reservations are in their own file: the catalog's copy of their marks is
        // written only if that can be done without waiting for another process.
        setLockWait(0);
        if (m_database->hasDirtySequences() && !m_fileLost)
            m_database->flushSequences(m_db);
    } catch (const OraException &) {
    }
    if (m_database->sessions().size() <= 1 && !m_fileLost)
        m_database->releaseSequences(m_db);
    closeConnection();
}

void SessionImpl::finalizeControl()
{
    SqlQuery::releaseConnection(m_db);
    for (sqlite3_stmt *&stmt : m_control) {
        sqlite3_finalize(stmt);
        stmt = nullptr;
    }
}

// ---------------------------------------------------------------- session functions

QVariant SessionImpl::sequenceNext(const QString &owner, const QString &name, QString *error)
{
    if (m_sequenceIdVersion != m_database->schemaVersion()) {
        m_sequenceIds.clear();
        m_sequenceIdVersion = m_database->schemaVersion();
    }
    const QString key = owner + u'.' + name;
    qint64 id = m_sequenceIds.value(key, 0);
    if (!id) {
        const auto object = catalog::findObject(m_db, owner, name);
        if (!object || object->type != QLatin1String("SEQUENCE")) {
            *error = oraMessage(2289, m_functions.language);
            return {};
        }
        id = object->id;
        m_sequenceIds.insert(key, id);
    }
    const Database::SequenceResult r = m_database->nextValue(m_db, id);
    if (r.error) {
        // Oracle names the sequence alone, without its owner, and the bound it passed
        *error = r.error == 8004
                     ? oraMessage(8004, m_functions.language,
                                  {name,
                                   r.belowMinValue ? QStringLiteral("goes below") : QStringLiteral("exceeds"),
                                   r.belowMinValue ? QStringLiteral("MIN") : QStringLiteral("MAX")})
                     : oraMessage(r.error, m_functions.language, {name});
        return {};
    }
    bool ok = false;
    const qint64 v = r.value.toLongLong(&ok);
    const QVariant value = ok ? QVariant(v) : QVariant(r.value);
    m_currvals.insert(id, value);
    return value;
}

std::optional<QVariant> SessionImpl::sequenceNextKnown(qint64 id)
{
    if (!id || m_sequenceIdVersion != m_database->schemaVersion())
        return std::nullopt;
    const std::optional<__int128> v = m_database->knownSequenceValue(id);
    if (!v)
        return std::nullopt;
    const QVariant value =
        *v >= std::numeric_limits<qint64>::min() && *v <= std::numeric_limits<qint64>::max()
            ? QVariant(qint64(*v))
            : QVariant(wideText(*v));
    m_currvals.insert(id, value);
    return value;
}

QVariant SessionImpl::sequenceInRow(const QString &owner, const QString &name, int group, int reference,
                                    QString *error)
{
    RowSequence &row = m_rowSequences[owner + u'.' + name];
    if (row.execution != m_executions || row.group != group || row.seen.contains(reference) ||
        row.seen.isEmpty()) {
        const QVariant v = sequenceNext(owner, name, error);
        if (!error->isEmpty()) {
            m_rowSequences.remove(owner + u'.' + name);
            return {};
        }
        row.execution = m_executions;
        row.group = group;
        row.seen.clear();
        row.value = v;
    }
    row.seen.insert(reference);
    return row.value;
}

QVariant SessionImpl::sequenceCurrent(const QString &owner, const QString &name, QString *error)
{
    const auto object = catalog::findObject(m_db, owner, name);
    if (!object || object->type != QLatin1String("SEQUENCE")) {
        *error = oraMessage(2289, m_functions.language);
        return {};
    }
    const auto it = m_currvals.constFind(object->id);
    if (it == m_currvals.constEnd()) {
        *error = oraMessage(8002, m_functions.language, {name});
        return {};
    }
    return *it;
}

QVariant SessionImpl::userenv(const QString &parameter, bool sysContext, QString *error) const
{
    const QString p = parameter.trimmed().toUpper();
    const bool japanese = m_functions.language == Language::Japanese;
    if (p == QLatin1String("SESSIONID"))
        return sysContext ? QVariant(QString::number(m_info.audsid)) : QVariant(m_info.audsid);
    if (p == QLatin1String("TERMINAL"))
        return m_info.terminal;
    if (p == QLatin1String("LANGUAGE"))
        return japanese ? QStringLiteral("JAPANESE_JAPAN.AL32UTF8")
                        : QStringLiteral("AMERICAN_AMERICA.AL32UTF8");
    if (p == QLatin1String("LANG"))
        return japanese ? QStringLiteral("JA") : QStringLiteral("US");
    if (p == QLatin1String("ISDBA"))
        return m_mode == ConnectMode::SysDba ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    if (p == QLatin1String("INSTANCE"))
        return sysContext ? QVariant(QStringLiteral("1")) : QVariant(qint64(1));
    if (p == QLatin1String("ENTRYID"))
        return sysContext ? QVariant(QStringLiteral("0")) : QVariant(qint64(0));
    if (p == QLatin1String("CLIENT_INFO"))
        return {};
    {
        // Inside a definer's code its owner is the current user and schema.
        const QString definer = m_plsql ? m_plsql->currentUser : QString();
        if (p == QLatin1String("CURRENT_SCHEMA"))
            return definer.isEmpty() ? m_schema : definer;
        if (p == QLatin1String("CURRENT_USER"))
            return definer.isEmpty() ? m_user : definer;
        if (p == QLatin1String("SESSION_USER"))
            return m_info.user;
        if ((p == QLatin1String("CURRENT_SCHEMAID") || p == QLatin1String("CURRENT_USERID")) &&
            !definer.isEmpty())
            return sqlScalar(m_db, QStringLiteral("SELECT user_id FROM \"q$users\" WHERE name = ?1"),
                             {definer})
                .toString();
        if (p == QLatin1String("CURRENT_SCHEMAID") || p == QLatin1String("CURRENT_USERID") ||
            p == QLatin1String("SESSION_USERID"))
            return QString::number(m_userId);
        if (p == QLatin1String("SID"))
            return QString::number(m_info.sid);
        if (p == QLatin1String("HOST"))
            return m_info.machine;
        if (p == QLatin1String("OS_USER"))
            return m_info.osUser;
        if (p == QLatin1String("DB_NAME") || p == QLatin1String("INSTANCE_NAME") ||
            p == QLatin1String("SERVICE_NAME") || p == QLatin1String("DB_UNIQUE_NAME"))
            return m_database->globalName();
        if (p == QLatin1String("MODULE"))
            return m_info.program;
        if (p == QLatin1String("NLS_DATE_FORMAT"))
            return m_functions.nlsDateFormat;
        if (p == QLatin1String("NLS_DATE_LANGUAGE"))
            return m_functions.nlsDateLanguage;
        if (p == QLatin1String("AUTHENTICATION_TYPE"))
            return QStringLiteral("DATABASE");
        if (p == QLatin1String("IP_ADDRESS") || p == QLatin1String("ACTION") ||
            p == QLatin1String("CLIENT_IDENTIFIER"))
            return {};
    }
    *error = oraMessage(2003, m_functions.language, {QStringLiteral("USERENV"), p});
    return {};
}

// ---------------------------------------------------------------- errors

namespace {

// The name ORA-00001 gives for a unique index in storage: "I" and the index's object id, or
// "q$ke" (an enabled key's own index) or "q$k" (a temporary table's) and the constraint's id.
// A key's index is named by its key, as the server names the constraint.
QString uniqueIndexName(sqlite3 *db, const QString &storage)
{
    auto constraintName = [&](qint64 id) -> QString {
        if (const auto c = catalog::constraintById(db, id))
            return c->owner + u'.' + c->name;
        return {};
    };
    bool ok = false;
    QString name;
    if (storage.startsWith(QLatin1String("q$ke"))) {
        const qint64 id = storage.mid(4).toLongLong(&ok);
        if (ok)
            name = constraintName(id);
    } else if (storage.startsWith(QLatin1String("q$k"))) {
        const qint64 id = storage.mid(3).toLongLong(&ok);
        if (ok)
            name = constraintName(id);
    } else if (storage.startsWith(u'I')) {
        const qint64 id = storage.mid(1).toLongLong(&ok);
        const auto index = ok ? catalog::objectById(db, id) : std::nullopt;
        if (index) {
            name = index->owner + u'.' + index->name;
            SqlQuery q(db, QStringLiteral("SELECT con_id FROM \"q$constraints\" WHERE index_id = ?1 AND "
                                          "type IN ('P', 'U') AND status = 'ENABLED'"));
            q.bind(1, id);
            if (q.next()) {
                const QString key = constraintName(q.integer(0));
                if (!key.isEmpty())
                    name = key;
            }
        }
    }
    return name.isEmpty() ? QStringLiteral("?") : name;
}

} // namespace

OraError SessionImpl::mapSqliteError(int rc, const QString &message, ast::StatementKind kind) const
{
    const Language lang = m_functions.language;
    if (m_fileLost)
        return lostFileError();
    if (m_database->isKilled(m_info.sid, m_info.serial))
        return makeError(28, lang);
    if (rc == SQLITE_INTERRUPT || m_cancel.load())
        return makeError(1013, lang);
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        return makeError(54, lang);
    if (message.startsWith(QLatin1String("ORA-"))) {
        const int code = message.mid(4, 5).toInt();
        return OraError{code ? code : 600, message, -1};
    }
    if (message.startsWith(QLatin1String("Q$"))) {
        // Raised by the engine's constraint triggers: code and argument, localised here.
        const int code = message.mid(2, 5).toInt();
        return makeError(code, lang, {message.mid(8)});
    }
    static const QRegularExpression notNull(QStringLiteral("^NOT NULL constraint failed: ([^.]+)\\.(.+)$"));
    static const QRegularExpression unique(QStringLiteral("^UNIQUE constraint failed: (.+)$"));
    if (const auto m = notNull.match(message); m.hasMatch()) {
        const auto table = catalog::objectByStorage(m_db, m.captured(1));
        const QString target =
            table ? quotedName(table->owner, table->name) + QLatin1String(".\"") + m.captured(2) + u'"'
                  : m.captured(2);
        // a DELETE meets a NOT NULL column only through ON DELETE SET NULL, an update of the child
        const bool update = kind == ast::StatementKind::Update || kind == ast::StatementKind::Delete;
        return makeError(update ? 1407 : 1400, lang, {target});
    }
    static const QRegularExpression uniqueIndex(
        QStringLiteral("^UNIQUE constraint failed: index '([^']+)'$"));
    if (const auto m = uniqueIndex.match(message); m.hasMatch()) {
        // An index of expressions (a function-based one, or a key over nullable or zoned
        // columns): its storage name leads to the key or the index.
        return makeError(1, lang, {uniqueIndexName(m_db, m.captured(1))});
    }
    if (const auto m = unique.match(message); m.hasMatch()) {
        QStringList cols;
        QString storage;
        for (const QString &part : m.captured(1).split(QStringLiteral(", "))) {
            const int dot = part.indexOf(u'.');
            storage = part.left(dot);
            cols.append(part.mid(dot + 1));
        }
        QString name = QStringLiteral("?");
        if (const auto table = catalog::objectByStorage(m_db, storage)) {
            name.clear();
            for (const auto &c : catalog::constraintsOf(m_db, table->id))
                if ((c.type == QLatin1String("P") || c.type == QLatin1String("U")) && c.columns == cols)
                    name = c.owner + u'.' + c.name;
            if (name.isEmpty())
                for (const auto &i : catalog::indexesOf(m_db, table->id))
                    if (i.unique && i.columns == cols)
                        if (const auto o = catalog::objectById(m_db, i.id))
                            name = o->owner + u'.' + o->name;
            if (name.isEmpty())
                name = table->owner + QStringLiteral(".?");
        }
        return makeError(1, lang, {name});
    }
    // SQLite's own limits, as Oracle's error for the same limit
    if (message.startsWith(QLatin1String("parser stack overflow")) ||
        message.startsWith(QLatin1String("Expression tree is too large")))
        return makeError(1778, lang);
    if (message.startsWith(QLatin1String("too many columns")))
        return makeError(1792, lang);
    if (message.startsWith(QLatin1String("too many arguments on function")))
        return makeError(939, lang);
    if (message.startsWith(QLatin1String("too many references to")) ||
        message.startsWith(QLatin1String("too many terms in compound SELECT")) ||
        message.startsWith(QLatin1String("at most 64 tables in a join")))
        return makeError(3001, lang, {QStringLiteral("a statement of this size")});
    if (message.contains(QLatin1String("because it is a view")))
        return makeError(1732, lang);
    if (message.startsWith(QLatin1String("CHECK constraint failed")))
        return makeError(2290, lang, {message.section(QStringLiteral(": "), 1)});
    return sqliteFailure(m_db, rc, message, lang);
}

// ---------------------------------------------------------------- preparing

void SessionImpl::invalidateCache()
{
    for (auto &text : m_cache) {
        for (sqlite3_stmt *st : std::as_const(text->idle))
            sqlite3_finalize(st);
        text->idle.clear();
    }
    m_cache.clear();
    m_shapes.clear();
    m_ownTables.clear();
    dropEmbeddedTexts();
    m_cacheVersion = m_database->schemaVersion();
    ++m_generation;
}

bool SessionImpl::knownOwnTable(const QString &schema, const QString &name) const
{
    return m_cacheVersion == m_database->schemaVersion() &&
           m_ownTables.contains(ownTableKey(m_user, schema.isEmpty() ? currentSchema() : schema, name));
}

quint64 SessionImpl::generation()
{
    if (m_cacheVersion != m_database->schemaVersion())
        invalidateCache();
    if (m_temporarySchema.cookie >= 0) {
        // Bookkeeping of the session, not a statement of the user's: a cancel that is still
        // pending from a closed statement must not stop it.
        watchForCancel(m_db, nullptr);
        TemporarySchemaState now = m_temporarySchema;
        try {
            // the objects are counted only when the cookie moved: this runs for every execution
            sqlite3_stmt *stmt = controlStatement(ControlStatement::TempSchemaVersion);
            const int rc = sqlite3_step(stmt);
            const qint64 cookie = rc == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
            sqlite3_reset(stmt);
            if (rc != SQLITE_ROW)
                throwSqliteFailure(m_db, rc, QString::fromUtf8(sqlite3_errmsg(m_db)));
            if (cookie != m_temporarySchema.cookie)
                now = temporarySchemaState(m_db);
        } catch (...) {
            watchForCancel(m_db, this);
            throw;
        }
        watchForCancel(m_db, this);
        if (now.cookie != m_temporarySchema.cookie) {
            if (now.engineObjects < m_temporarySchema.engineObjects)
                invalidateCache(); // dictionary views made on first use went with a rollback
            m_temporarySchema = now;
        }
    }
    return m_generation;
}

void SessionImpl::dropEmbeddedTexts()
{
    for (auto &text : m_plsqlTexts) {
        for (sqlite3_stmt *st : std::as_const(text->idle))
            sqlite3_finalize(st);
        text->idle.clear();
        text->embedded = false; // a statement still running finalizes its own
    }
    m_plsqlTexts.clear();
}

std::shared_ptr<PreparedText> SessionImpl::cachedText(const QString &sql,
                                                      std::optional<StatementShape> &shape)
{
    generation();
    if (auto cached = m_cache.value(sql))
        return cached;
    shape = statementShape(sql);
    if (shape)
        return m_shapes.find(sql, *shape, m_generation);
    return nullptr;
}

std::shared_ptr<PreparedText> SessionImpl::preparedText(const QString &sql)
{
    std::optional<StatementShape> shape;
    if (auto cached = cachedText(sql, shape))
        return cached;
    return translatedText(sql, shape);
}

// Parsing, compiling and translating a statement hold its trees beside its text, some hundred
// times the text's bytes: a 50 MB text would take gigabytes before anything ran. What they will
// take is counted against the session's PGA_AGGREGATE_LIMIT before the text is parsed, and a
// text that would pass it answers ORA-04030 (0 takes the bound away, as for collections).
constexpr qint64 kParseBytesPerTextByte = 100;

std::shared_ptr<PreparedText> SessionImpl::translatedText(const QString &sql,
                                                          const std::optional<StatementShape> &shape)
{
    if (const qint64 limit = m_functions.pgaAggregateLimit;
        limit > 0 && qint64(sql.size()) * 2 * kParseBytesPerTextByte > limit)
        fail(4030, {QString::number(qint64(sql.size()) * 2 * kParseBytesPerTextByte),
                    QStringLiteral("kxs-heap-c"), QStringLiteral("parse tree")});
    auto text = std::make_shared<PreparedText>();
    text->key = sql;
    text->statement = parseStatement(sql, m_functions.language);
    text->version = m_generation;
    switch (text->statement->kind) {
    case ast::StatementKind::Insert:
    case ast::StatementKind::Update:
    case ast::StatementKind::Delete: {
        // a view's INSTEAD OF triggers do the change: the executor runs them
        exec::ExecContext ctx(*this);
        if (exec::triggers::insteadOfView(ctx, *text->statement))
            return text;
        text->translation = std::make_shared<Translation>(translate(*text->statement, m_resolver));
        break;
    }
    case ast::StatementKind::Select:
    case ast::StatementKind::Merge:
        text->translation = std::make_shared<Translation>(translate(*text->statement, m_resolver));
        break;
    default:
        // Executed by the executor; not kept, since it usually changes the schema.
        return text;
    }
    if (shape) {
        // Texts of one shape are kept by their shape, not one by one.
        m_shapes.learn(*shape, text);
        return text;
    }
    if (m_cache.size() > 500) {
        // Texts that differ in their literals (UPDATEs by key) fill the cache: they make room
        // among themselves, and what other statements share (shapes, PL/SQL's texts, the
        // generation that running statements are checked against) stays.
        for (auto &cached : m_cache) {
            for (sqlite3_stmt *st : std::as_const(cached->idle))
                sqlite3_finalize(st);
            cached->idle.clear();
        }
        m_cache.clear();
    }
    m_cache.insert(sql, text);
    return text;
}

sqlite3_stmt *SessionImpl::takeStatement(PreparedText &text)
{
    PreparedText &owner = text.pool ? *text.pool : text;
    if (!owner.indexUseNoted) {
        owner.indexUseNoted = true;
        noteIndexUse(*text.translation);
    }
    if (!owner.idle.isEmpty())
        return owner.idle.takeLast();
    sqlite3_stmt *stmt = nullptr;
    const QByteArray utf8 = text.translation->sql.toUtf8();
    const int rc = sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT,
                                      &stmt, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_finalize(stmt);
        throw OraException(mapSqliteError(rc, message, text.statement->kind));
    }
    return stmt;
}

void SessionImpl::returnStatement(const std::shared_ptr<PreparedText> &text, sqlite3_stmt *stmt)
{
    if (!stmt)
        return;
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (text->pool) {
        // The shape's template outlives its texts only while the cache keeps it.
        if (m_db && text->pool->idle.size() < 4 && text->pool->version == m_generation) {
            text->pool->idle.append(stmt);
            return;
        }
    } else if (m_db && text->idle.size() < 4 &&
               (text->embedded ? text->version == m_generation : m_cache.value(text->key) == text)) {
        text->idle.append(stmt);
        return;
    }
    sqlite3_finalize(stmt);
}

namespace {
thread_local int t_executeDepth = 0; // statements inside statements: PL/SQL's SQL, triggers

// A statement the client ran that fails fires the SERVERERROR triggers (not for the errors
// Oracle leaves out, nor for a failure inside one of them).
void fireServerError(SessionImpl &session, const OraException &e)
{
    static const QSet<int> quiet = {1403, 1422, 1423, 1034, 4030, 1013, 28};
    if (t_executeDepth != 0 || quiet.contains(e.code()))
        return;
    exec::triggers::SystemEventInfo event(QStringLiteral("SERVERERROR"));
    event.serverError = e.code();
    exec::ExecContext ctx(session);
    ++t_executeDepth;
    try {
        exec::triggers::fireSystem(ctx, false, event);
    } catch (const OraException &) {
    }
    --t_executeDepth;
}
} // namespace

std::unique_ptr<Statement> SessionImpl::prepare(const QString &sql)
{
    // Translating reads the catalog, which can fail as any statement does.
    if (t_executeDepth != 0)
        return prepareText(sql);
    m_transactionLost = false;
    try {
        return prepareText(sql);
    } catch (const OraException &e) {
        throw OraException(toldToClient(e.error()));
    } catch (const std::bad_alloc &) {
        throw OraException(toldToClient(memoryRanOut(false)));
    }
}

OraError SessionImpl::memoryRanOut(bool rollBack)
{
    if (rollBack && m_db && !sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    clearCancel();
    return OraError{4030, oraMessage(4030, m_functions.language), -1};
}

std::unique_ptr<Statement> SessionImpl::prepareText(const QString &sql)
{
    // Whether another process changed the schema is asked once per call, when the statement
    // runs (which translates a text again once the answer moved), not at every prepare: a
    // text the session translated before is taken as it is. Only a text to translate now
    // needs the answer first.
    checkUsable(false);
    // A text the session translated before names no database link.
    std::optional<StatementShape> shape;
    auto text = cachedText(sql, shape);
    if (!text) {
        // A text to translate reads the catalog: from the file the session opened, or not at all.
        if (t_executeDepth == 0)
            checkFileIdentity();
        checkUsable();
        text = cachedText(sql, shape);
    }
    if (!text) {
        if (sql.contains(u'@'))
            if (auto remote = prepareThroughLink(sql))
                return remote;
        try {
            text = translatedText(sql, shape);
        } catch (const OraException &e) {
            fireServerError(*this, e);
            throw;
        }
    }
    requireCursorSlot();
    auto statement = std::make_unique<StatementImpl>(shared_from_this(), text);
    m_statements.insert(statement.get());
    return statement;
}

void SessionImpl::requireCursorSlot() const
{
    if (m_statements.size() + m_plsqlCursors >= kOpenCursors)
        fail(1000);
}

qint64 SessionImpl::execute(const QString &sql)
{
    auto statement = prepare(sql);
    statement->execute();
    const qint64 rows = statement->rowsAffected();
    statement->close();
    return rows;
}

void SessionImpl::refreshSessionViews(const Translation &translation)
{
    for (const TableRef &t : translation.tables) {
        if (t.storageName == QLatin1String("q$v_session")) {
            refreshSessionTable(m_db, m_database->sessions());
            return;
        }
    }
}

// ---------------------------------------------------------------- statements

StatementImpl::StatementImpl(std::shared_ptr<SessionImpl> session, std::shared_ptr<PreparedText> text)
    : m_session(std::move(session)), m_text(std::move(text))
{
    // (Resizing an empty list to nothing still allocates: most statements of a script have no binds.)
    if (const qsizetype binds = parameterNames().size()) {
        m_binds.resize(binds);
        m_bound.resize(binds);
    }
}

StatementImpl::~StatementImpl()
{
    release();
    if (m_session)
        m_session->forget(this);
}

void StatementImpl::detach()
{
    if (m_started) {
        m_started = false;
        m_session->statementFinished(this);
    }
    dropReadAhead();
    sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    m_hasRow = false;
    m_done = true;
}

void StatementImpl::release()
{
    if (m_started) {
        m_started = false;
        m_session->statementFinished(this);
    }
    if (m_listed || m_aheadColumns)
        dropReadAhead();
    if (m_stmt) {
        if (m_session->isOpen())
            m_session->returnStatement(m_text, m_stmt);
        else
            sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
    m_hasRow = false;
    m_valuesAt = 0;
}

void StatementImpl::freeAheadValues()
{
    for (sqlite3_value *v : m_ahead)
        sqlite3_value_free(v);
    m_ahead.clear();
    m_ahead.shrink_to_fit();
    m_session->m_readAheadBytes -= std::min(m_session->m_readAheadBytes, m_aheadBytes);
    m_aheadBytes = 0;
}

void StatementImpl::dropReadAhead()
{
    if (m_listed) {
        m_listed = false;
        m_session->unlistOpenQuery(this);
    }
    freeAheadValues();
    m_spilled.reset();
    m_onSpilled = false;
    m_aheadColumns = 0;
    m_aheadRow = 0;
    m_aheadError.reset();
}

namespace {

// What a copy of a value holds: SQLite's value, the allocator's share, its place in the list,
// and its text or bytes.
size_t aheadBytes(sqlite3_value *v)
{
    constexpr size_t kValueBytes = 96;
    const int type = sqlite3_value_type(v);
    return kValueBytes + (type == SQLITE_TEXT || type == SQLITE_BLOB ? size_t(sqlite3_value_bytes(v)) : 0);
}

} // namespace

void StatementImpl::readAhead()
{
    m_listed = false;
    m_session->unlistOpenQuery(this);
    const size_t n = size_t(sqlite3_column_count(m_stmt));
    auto keep = [&] {
        size_t bytes = 0;
        for (size_t i = 0; i < n; ++i) {
            sqlite3_value *copy = sqlite3_value_dup(sqlite3_column_value(m_stmt, int(i)));
            bool placed = false;
            if (copy) {
                try {
                    m_ahead.push_back(copy);
                    placed = true;
                } catch (const std::bad_alloc &) {
                    sqlite3_value_free(copy);
                }
            }
            if (!placed) {
                for (size_t k = 0; k < i; ++k) {
                    sqlite3_value_free(m_ahead.back());
                    m_ahead.pop_back();
                }
                return false;
            }
            bytes += aheadBytes(copy);
        }
        m_aheadBytes += bytes;
        m_session->m_readAheadBytes += bytes;
        return true;
    };
    // Past the session's memory for rows read ahead, the rest go to a store on disk; what
    // neither holds answers ORA-04030 at the fetch that reaches it.
    std::optional<QString> unheld;
    auto spill = [&] {
        if (!m_spilled) {
            m_spilled = std::make_unique<ReadAheadStore>();
            if (m_spilled->open(int(n)) != SQLITE_OK) {
                unheld = m_spilled->message();
                return false;
            }
        }
        if (m_spilled->add(m_stmt) != SQLITE_OK) {
            unheld = m_spilled->message();
            return false;
        }
        return true;
    };
    int rc = SQLITE_NOMEM;
    // The functions of its rows run as its fetches would run them, not as the statement that
    // writes: a client's query with the session's rights, PL/SQL's with its code's.
    std::optional<plsql::SqlLevel> level;
    std::optional<plsql::RunningAs> as;
    if (plsql::SessionState *state = m_levels ? m_levels : m_session->m_plsql.get()) {
        if (m_levels)
            level.emplace(*state);
        as.emplace(*state, m_owner);
    }
    try {
        // The row it stands on is always kept in memory.
        if (keep()) {
            m_stepping = true;
            while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW) {
                // once rows go to the store, every later one does, so that they keep their order
                const bool toStore =
                    n > 0 && (m_spilled || m_session->m_readAheadBytes >= m_session->m_readAheadBudget);
                if (!(toStore ? spill() : keep())) {
                    rc = SQLITE_NOMEM;
                    break;
                }
            }
            m_stepping = false;
        }
    } catch (const std::bad_alloc &) {
        m_stepping = false;
        rc = SQLITE_NOMEM;
    }
    // The rows the store took are given before the failure that stopped it, if it can give them.
    if (m_spilled && (unheld || m_spilled->finish() != SQLITE_OK)) {
        if (!unheld)
            unheld = m_spilled->message();
        m_spilled.reset();
        if (rc == SQLITE_DONE)
            rc = SQLITE_NOMEM;
    }
    if (rc != SQLITE_DONE) {
        const Language language = m_session->functions().language;
        if (rc == SQLITE_NOMEM) {
            QString message = oraMessage(4030, language);
            if (unheld)
                message +=
                    u'\n' +
                    (language == Language::Japanese
                         ? QStringLiteral("先読みした行を一時ファイルに置けません: %1")
                         : QStringLiteral("The rows read ahead cannot be kept in a temporary file: %1"))
                        .arg(*unheld);
            m_aheadError = OraError{4030, message, -1};
        } else {
            m_aheadError = m_session->mapSqliteError(rc, QString::fromUtf8(sqlite3_errmsg(m_session->db())),
                                                     ast::StatementKind::Select);
        }
    }
    m_aheadColumns = n ? n : 1;
    m_aheadRow = 0;
    m_valuesAt = 0;
    m_session->returnStatement(m_text, m_stmt);
    m_stmt = nullptr;
}

int StatementImpl::functionCode() const
{
    if (m_text->translation && m_text->translation->functionCode)
        return m_text->translation->functionCode;
    return m_session->functionCodeOf(*m_text->statement);
}

bool StatementImpl::isQuery() const
{
    return m_text->translation && m_text->translation->isQuery;
}

QStringList StatementImpl::parameterNames() const
{
    if (m_text->translation)
        return m_text->translation->parameterNames;
    return m_text->statement->binds;
}

void StatementImpl::bind(int index, const QVariant &value)
{
    if (index < 0 || index >= m_binds.size())
        m_session->fail(1036);
    m_binds[index] = value;
    m_bound[index] = true;
}

void StatementImpl::bind(const QString &name, const QVariant &value)
{
    QString n = name.startsWith(u':') ? name.mid(1) : name;
    const QStringList names = parameterNames();
    qsizetype index = names.indexOf(n);
    if (index < 0)
        index = names.indexOf(n.toUpper());
    if (index < 0)
        m_session->fail(1036);
    m_binds[index] = value;
    m_bound[index] = true;
}

namespace {

// A text bound as UTF-8, with its terminator where it holds no NUL of its own: SQLite then
// copies the terminator with the text, and a function that reads the value (each of a
// converting INSERT's) need not copy it once more to terminate it. A short ASCII text (a load
// script's literals) is narrowed on the stack rather than converted into an allocation that
// SQLite copies at once.
void bindText(sqlite3_stmt *stmt, int k, QStringView text)
{
    constexpr qsizetype kShort = 256;
    if (text.size() < kShort) {
        char narrow[kShort];
        const char16_t *p = text.utf16();
        qsizetype i = 0;
        for (; i < text.size() && p[i] != 0 && p[i] < 0x80; ++i)
            narrow[i] = char(p[i]);
        if (i == text.size()) {
            narrow[i] = 0;
            sqlite3_bind_text(stmt, k, narrow, -1, SQLITE_TRANSIENT);
            return;
        }
    }
    const QByteArray utf8 = text.toUtf8();
    const bool terminated = std::memchr(utf8.constData(), 0, size_t(utf8.size())) == nullptr;
    sqlite3_bind_text(stmt, k, utf8.constData(), terminated ? -1 : int(utf8.size()), SQLITE_TRANSIENT);
}

} // namespace

void StatementImpl::bindAll(sqlite3_stmt *stmt)
{
    // The literals a shared translation of the statement's shape made parameters.
    const int first = int(m_binds.size()) + 1;
    for (int k = 0; k < m_text->literalBinds.size(); ++k) {
        const PreparedText::LiteralBind &b = m_text->literalBinds.at(k);
        if (b.isInteger)
            sqlite3_bind_int64(stmt, first + k, b.integer);
        else
            bindText(stmt, first + k,
                     QStringView(b.inKey ? m_text->key : m_text->literalTexts).sliced(b.from, b.length));
    }
    for (int i = 0; i < m_binds.size(); ++i) {
        const QVariant &v = m_binds.at(i);
        const int k = i + 1;
        if (v.isNull()) {
            sqlite3_bind_null(stmt, k);
            continue;
        }
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
            sqlite3_bind_int64(stmt, k, v.toLongLong());
            break;
        case QMetaType::ULongLong: {
            const quint64 u = v.toULongLong();
            if (u <= quint64(std::numeric_limits<qint64>::max()))
                sqlite3_bind_int64(stmt, k, qint64(u));
            else
                sqlite3_bind_text(stmt, k, QByteArray::number(u).constData(), -1, SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::Bool:
            sqlite3_bind_int64(stmt, k, v.toBool() ? 1 : 0);
            break;
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = v.toDouble();
            if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15)
                sqlite3_bind_int64(stmt, k, qint64(d));
            else
                sqlite3_bind_double(stmt, k, d);
            break;
        }
        case QMetaType::QDateTime: {
            // The storage form, which every datetime conversion takes as it is: with the
            // milliseconds when there are any, which a DATE drops and a TIMESTAMP keeps.
            const QDateTime dt = v.toDateTime();
            const QByteArray t = dt.toString(dt.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                                              : QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                     .toUtf8();
            sqlite3_bind_text(stmt, k, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDate: {
            const QByteArray t = v.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toUtf8();
            sqlite3_bind_text(stmt, k, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            if (b.isEmpty())
                sqlite3_bind_null(stmt, k);
            else
                sqlite3_bind_blob(stmt, k, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QString s = v.toString();
            if (s.isEmpty()) {
                sqlite3_bind_null(stmt, k);
            } else {
                bindText(stmt, k, s);
            }
        }
        }
    }
}

namespace {

// The outermost call of a statement into the engine, for the session's cancel bookkeeping.
class EngineCall
{
public:
    EngineCall(SessionImpl &session, StatementImpl *statement)
        : m_session(session), m_statement(session.enterCall(statement) ? statement : nullptr)
    {
    }
    ~EngineCall()
    {
        if (m_statement)
            m_session.leaveCall(m_statement);
    }
    EngineCall(const EngineCall &) = delete;
    EngineCall &operator=(const EngineCall &) = delete;

private:
    SessionImpl &m_session;
    StatementImpl *m_statement;
};

} // namespace

void StatementImpl::cancel()
{
    m_session->cancelStatement(this);
}

void StatementImpl::failCancelled()
{
    sqlite3_reset(m_stmt);
    m_done = true;
    release();
    m_cancelled = false;
    m_session->clearCancel();
    m_session->fail(1013);
}

void StatementImpl::failStep(int rc)
{
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_session->db()));
    const OraError error = m_session->mapSqliteError(rc, message, m_text->statement->kind);
    release();
    m_done = true;
    m_session->clearCancel();
    throw OraException(error);
}

void SessionImpl::endServerCall()
{
    if (m_plsql && !m_plsql->packages.empty())
        plsql::endServerCall(*m_plsql);
}

void StatementImpl::execute()
{
    if (t_executeDepth == 0)
        m_session->m_transactionLost = false;
    ++t_executeDepth;
    try {
        executeStatement();
    } catch (const OraException &e) {
        --t_executeDepth;
        if (!m_session->m_db)
            throw;
        if (t_executeDepth != 0) {
            m_session->noticeLostTransaction();
            throw;
        }
        const OraException told(m_session->toldToClient(e.error()));
        fireServerError(*m_session, told);
        m_session->endServerCall();
        throw told;
    } catch (const std::bad_alloc &) {
        --t_executeDepth;
        if (t_executeDepth != 0 || !m_session->m_db)
            throw;
        m_done = true;
        release();
        throw OraException(m_session->toldToClient(m_session->memoryRanOut(true)));
    } catch (...) {
        if (--t_executeDepth == 0 && m_session->m_db)
            m_session->endServerCall();
        throw;
    }
    if (--t_executeDepth == 0)
        m_session->endServerCall();
}

void StatementImpl::executeCurrent()
{
    m_current = true;
    execute();
}

void StatementImpl::executeStatement()
{
    bool current = std::exchange(m_current, false);
    const EngineCall call(*m_session, this);
    m_cancelled = false;
    // The file is looked at once per call of the client: never for the statements PL/SQL or a
    // trigger runs inside it (every commit is looked at by the commit hook).
    if (t_executeDepth <= 1)
        m_session->checkFileIdentity();
    m_session->checkUsable();
    ++m_session->m_executions;
    release();
    m_rows = 0;
    m_lastRowObject = 0;
    m_warning = {};
    m_done = false;
    m_executed = true;
    // A translation from before a schema change or an ALTER SESSION is redone. The caller of
    // executeCurrent looked just before; since then only checkUsable ran, which may have
    // noticed another process's DDL.
    if (current && m_session->m_cacheVersion != m_session->m_database->schemaVersion())
        current = false;
    if (m_text->translation && !current && m_text->version != m_session->generation()) {
        m_text = m_session->preparedText(m_text->key);
        m_binds.resize(parameterNames().size());
    }
    const ast::Statement &statement = *m_text->statement;
    if (m_bound.size() != m_binds.size())
        m_bound.resize(m_binds.size());
    // a block's placeholders are the client's as a statement's are: one never bound has no
    // value to run with, and an OUT one nowhere to put its value
    if (m_bound.contains(false))
        m_session->fail(1008);
    if (!m_text->translation) {
        m_session->clearCancel();
        m_session->statementStarted(this);
        m_session->m_warning = {};
        // A block reads and writes the client's binds in place (OUT and IN OUT), and keeps its
        // compiled form with its text.
        QStringList names = parameterNames();
        const std::shared_ptr<PreparedText> running = m_text; // held: what runs may replace m_text
        struct Binds
        {
            SessionImpl &s;
            QStringList *names;
            QVariantList *values;
            PreparedText *text;
            ~Binds()
            {
                s.m_clientBindNames = names;
                s.m_clientBinds = values;
                s.m_runningText = text;
            }
        } restore{*m_session, m_session->m_clientBindNames, m_session->m_clientBinds,
                  m_session->m_runningText};
        m_session->m_clientBindNames = &names;
        m_session->m_clientBinds = &m_binds;
        m_session->m_runningText = running.get();
        try {
            m_rows = m_session->executeOther(statement);
        } catch (...) {
            m_session->m_warning = {};
            m_session->statementFinished(this);
            throw;
        }
        m_warning = std::exchange(m_session->m_warning, {});
        m_session->statementFinished(this);
        m_done = true;
        // what a block's sequences reserved reaches the catalog now, as after a query
        m_session->afterStatement();
        return;
    }
    m_stmt = m_session->takeStatement(*m_text);
    bindAll(m_stmt);
    m_session->clearCancel();
    m_session->statementStarted(this);
    m_started = true;
    m_session->refreshSessionViews(*m_text->translation);
    const bool query = m_text->translation->isQuery;
    bool forUpdate = false;
    if (statement.kind == ast::StatementKind::Select) {
        const auto &select = static_cast<const ast::SelectStatement &>(statement);
        forUpdate = select.query && select.query->forUpdate;
    }
    sqlite3 *db = m_session->db();
    if (query) {
        if (forUpdate) {
            // NOWAIT and WAIT n bound the wait for another session's transaction.
            const auto &select = static_cast<const ast::SelectStatement &>(statement);
            const int wait = select.query->noWait             ? 0
                             : select.query->waitSeconds >= 0 ? select.query->waitSeconds * 1000
                                                              : m_session->lockTimeoutMs();
            m_session->setLockWait(wait);
            try {
                m_session->beginWrite();
            } catch (...) {
                m_session->setLockWait(m_session->lockTimeoutMs());
                release();
                throw;
            }
            m_session->setLockWait(m_session->lockTimeoutMs());
        }
        m_stepping = true;
        const int rc = sqlite3_step(m_stmt);
        m_stepping = false;
        if (rc == SQLITE_ROW) {
            m_hasRow = true; // the first row waits for next()
            m_listed = true;
            m_session->listOpenQuery(this);
        } else if (rc == SQLITE_DONE) {
            m_done = true;
            sqlite3_reset(m_stmt);
            release();
            m_session->afterStatement();
        } else {
            failStep(rc);
        }
        return;
    }
    // DML: its own savepoint, inside the transaction it opens when none is open.
    if (m_session->m_readOnlyTransaction) {
        release();
        m_session->fail(1456, {}, statement.offset);
    }
    const bool opened = !m_session->m_inTransaction;
    try {
        m_session->beginWrite();
    } catch (...) {
        release();
        throw;
    }
    exec::ExecContext triggerContext(*m_session);
    const std::vector<std::shared_ptr<const exec::triggers::TableTriggers>> triggers =
        exec::triggers::forStatement(triggerContext, *m_text->translation, m_text->version);
    // An INSERT of one row of values writes nothing before its values, checks and keys have
    // all passed, so SQLite leaves nothing of it when it fails. It needs the savepoint only for
    // what the engine adds: triggers, further statements, PL/SQL it calls (itself or through a
    // view). A savepoint per row inside a block's savepoint would copy a page into the journal
    // for every row a loop inserts.
    bool savepoint = true;
    if (statement.kind == ast::StatementKind::Insert && triggers.empty() &&
        m_text->translation->extraSql.isEmpty() && m_text->translation->routines.isEmpty()) {
        const auto &insert = static_cast<const ast::InsertStatement &>(statement);
        savepoint = insert.query || insert.rows.size() > 1 || !insert.branches.empty();
        for (const TableRef &t : m_text->translation->tables)
            savepoint = savepoint || t.kind != QLatin1String("TABLE");
    }
    if (savepoint) {
        try {
            m_session->statementSavepoint();
        } catch (...) {
            if (opened)
                m_session->rollbackWork();
            release();
            throw;
        }
    }
    // The statement and the further SQLite statements of its translation (MERGE), in the same
    // savepoint, so that it succeeds or fails as one; on failure the error, SQLite's message kept
    // before finalize clears it.
    qint64 rows = 0;
    // While the statement runs, the functions it calls may neither read nor change the table it
    // changes (ORA-04091), but for an INSERT of one row of values.
    qint64 changing = 0;
    if (statement.kind != ast::StatementKind::Insert ||
        static_cast<const ast::InsertStatement &>(statement).query ||
        static_cast<const ast::InsertStatement &>(statement).rows.size() != 1 ||
        !static_cast<const ast::InsertStatement &>(statement).multitable.isEmpty())
        for (const TableRef &t : m_text->translation->tables)
            if (t.storageName == m_text->translation->targetStorage && t.objectId > 0) {
                changing = t.objectId;
                break;
            }
    std::vector<qint64> &changingTables = triggerContext.plsqlState().changingTables;
    auto runAll = [&](OraError &error) {
        struct Changing
        {
            std::vector<qint64> &tables;
            const size_t before;
            ~Changing() { tables.resize(before); }
        } restore{changingTables, changingTables.size()};
        if (changing)
            changingTables.push_back(changing);
        int rc;
        while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW) {
        }
        const QSet<int> &uncounted = m_text->translation->uncountedSql;
        if (rc == SQLITE_DONE && !uncounted.contains(0))
            rows = sqlite3_changes64(db);
        int index = 0;
        for (const QString &extra : m_text->translation->extraSql) {
            ++index;
            if (rc != SQLITE_DONE)
                break;
            sqlite3_stmt *more = nullptr;
            const QByteArray utf8 = extra.toUtf8();
            rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &more, nullptr);
            if (rc == SQLITE_OK) {
                bindAll(more);
                while ((rc = sqlite3_step(more)) == SQLITE_ROW) {
                }
                if (rc == SQLITE_DONE && !uncounted.contains(index))
                    rows += sqlite3_changes64(db);
            }
            if (rc != SQLITE_DONE)
                error = m_session->mapSqliteError(rc, QString::fromUtf8(sqlite3_errmsg(db)), statement.kind);
            sqlite3_finalize(more);
            if (rc != SQLITE_DONE) {
                sqlite3_reset(m_stmt);
                return false;
            }
        }
        if (rc != SQLITE_DONE) {
            error = m_session->mapSqliteError(rc, QString::fromUtf8(sqlite3_errmsg(db)), statement.kind);
            sqlite3_reset(m_stmt);
            return false;
        }
        return true;
    };
    auto deferKeyChecks = [&](const OraError &e) {
        const ast::StatementKind kind = statement.kind;
        if (kind != ast::StatementKind::Insert && kind != ast::StatementKind::Update &&
            kind != ast::StatementKind::Delete && kind != ast::StatementKind::Merge)
            return false;
        const bool singleInsert =
            kind == ast::StatementKind::Insert && !static_cast<const ast::InsertStatement &>(statement).query;
        return StatementEndChecks::mayDefer(
            db, m_text->translation->targetStorage, e.code,
            kind == ast::StatementKind::Update || kind == ast::StatementKind::Merge, singleInsert);
    };
    OraError error;
    bool ok = false;
    if (!triggers.empty()) {
        try {
            rows = exec::triggers::runDml(triggerContext, triggers, statement, [&] {
                OraError failed;
                if (!runAll(failed))
                    throw OraException(failed);
                return rows;
            });
            ok = true;
        } catch (const OraException &e) {
            error = e.error();
        }
    } else {
        ok = runAll(error);
    }
    if (!ok && triggers.empty() && !m_session->cancelPending() && deferKeyChecks(error)) {
        // Keys are Oracle's at the end of the statement: once more without row-by-row checks.
        const OraError first = error;
        if (savepoint)
            m_session->undoStatement();
        StatementEndChecks checks;
        try {
            m_session->statementSavepoint();
            savepoint = true;
            if (checks.suspend(db, m_text->translation->targetStorage)) {
                ok = runAll(error);
                if (ok)
                    checks.restore(
                        [&](int rc, const QString &message) {
                            return m_session->mapSqliteError(rc, message, statement.kind);
                        },
                        first, m_session->functions().language);
            }
        } catch (const OraException &e) {
            ok = false;
            error = e.error();
        }
        // A row's own error met on the second run (a CHECK, a NOT NULL, a value too large) is met
        // before the statement's end in Oracle too, so it is the answer, not the key's.
        if (!ok && error.code == 600)
            error = first;
    }
    if (!ok) {
        if (savepoint)
            m_session->undoStatement();
        if (opened)
            m_session->rollbackWork();
        m_session->clearCancel();
        release();
        throw OraException(error);
    }
    m_rows = rows;
    // Data-access layer addition: the new row's ROWID, read back by cached updates.
    if (statement.kind == ast::StatementKind::Insert && rows == 1 &&
        m_text->translation->extraSql.isEmpty()) {
        for (const TableRef &t : m_text->translation->tables) {
            if (t.storageName == m_text->translation->targetStorage && t.objectId > 0) {
                m_lastRowObject = t.objectId;
                m_lastRowid = sqlite3_last_insert_rowid(db);
                break;
            }
        }
    }
    sqlite3_reset(m_stmt);
    if (savepoint)
        m_session->releaseStatement();
    m_done = true;
    release();
}

QString StatementImpl::lastRowId() const
{
    return m_lastRowObject ? RowId::encodeText(m_lastRowObject, m_lastRowid) : QString();
}

const QList<ColumnInfo> &StatementImpl::columns() const
{
    static const QList<ColumnInfo> none;
    return m_text->translation ? m_text->translation->columns : none;
}

bool StatementImpl::next()
{
    try {
        return nextRow();
    } catch (const std::bad_alloc &) {
        if (t_executeDepth != 0 || !m_session->m_db)
            throw;
        m_done = true;
        release();
        throw OraException(m_session->toldToClient(m_session->memoryRanOut(true)));
    }
}

bool StatementImpl::nextRow()
{
    if (!m_executed || !isQuery())
        m_session->fail(1002);
    if (m_done)
        return false;
    if (!m_stmt && !m_aheadColumns)
        m_session->fail(1001);
    const EngineCall call(*m_session, this);
    if (t_executeDepth == 0)
        m_session->m_transactionLost = false;
    if (m_session->cancelPending() || m_cancelled.load())
        failCancelled();
    if (m_hasRow) {
        // The row stepped to by execute().
        m_hasRow = false;
        ++m_rows;
        ++m_rowSerial;
        return true;
    }
    if (!m_stmt) {
        // rows read ahead: those in memory, then those of the store
        if (!m_onSpilled && (m_aheadRow + 2) * m_aheadColumns <= m_ahead.size()) {
            ++m_aheadRow;
            ++m_rows;
            ++m_rowSerial;
            return true;
        }
        if (m_spilled) {
            if (!m_onSpilled) {
                freeAheadValues();
                m_onSpilled = true;
            }
            const int rc = m_spilled->next();
            if (rc == SQLITE_ROW) {
                ++m_rows;
                ++m_rowSerial;
                return true;
            }
            if (rc != SQLITE_DONE)
                m_aheadError = OraError{
                    4030, oraMessage(4030, m_session->functions().language) + u'\n' + m_spilled->message(),
                    -1};
        }
        std::optional<OraError> failed = std::move(m_aheadError);
        m_done = true;
        release();
        if (!failed) {
            m_session->afterStatement();
            return false;
        }
        m_session->clearCancel();
        if (t_executeDepth != 0) {
            m_session->noticeLostTransaction();
            throw OraException(*failed);
        }
        throw OraException(m_session->toldToClient(*failed));
    }
    m_stepping = true;
    const int rc = sqlite3_step(m_stmt);
    m_stepping = false;
    if (rc == SQLITE_ROW) {
        ++m_rows;
        ++m_rowSerial;
        return true;
    }
    if (rc == SQLITE_DONE) {
        m_done = true;
        release();
        m_session->afterStatement();
        return false;
    }
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_session->db()));
    const OraError error = m_session->mapSqliteError(rc, message, ast::StatementKind::Select);
    sqlite3_reset(m_stmt);
    m_done = true;
    release();
    m_session->clearCancel();
    if (t_executeDepth != 0) {
        m_session->noticeLostTransaction();
        throw OraException(error);
    }
    throw OraException(m_session->toldToClient(error));
}

namespace {

// The types whose stored form zonedOrIntervalText turns into text.
bool zonedOrInterval(OraType type)
{
    return type == OraType::IntervalYM || type == OraType::IntervalDS || type == OraType::TimestampTz ||
           type == OraType::TimestampLtz;
}

QString utf8Text(sqlite3_value *v)
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return QString::fromUtf8(p, sqlite3_value_bytes(v));
}

QByteArray blobBytes(sqlite3_value *v)
{
    const void *p = sqlite3_value_blob(v);
    return QByteArray(static_cast<const char *>(p), sqlite3_value_bytes(v));
}

} // namespace

// A column is read as one sqlite3_value: every sqlite3_column_* call takes the connection's
// lock (it stays serialised, as a killed session is rolled back from another thread), the
// value's own accessors do not. The value lives until the next step, as the pointers the
// column calls gave did. The row's values are taken together: the connection's lock is
// recursive, so the column calls inside one take of it cost no further atomic operation.
sqlite3_value *StatementImpl::rowValue(int column) const
{
    if (!m_stmt) {
        if (m_onSpilled)
            return m_spilled->value(column);
        const size_t at = m_aheadRow * m_aheadColumns + size_t(column);
        return column >= 0 && size_t(column) < m_aheadColumns && at < m_ahead.size() ? m_ahead[at] : nullptr;
    }
    if (m_valuesAt == 0 || m_valuesAt != m_rowSerial) {
        const int n = sqlite3_column_count(m_stmt);
        m_values.resize(size_t(n));
        sqlite3_mutex *lock = sqlite3_db_mutex(sqlite3_db_handle(m_stmt));
        sqlite3_mutex_enter(lock);
        for (int i = 0; i < n; ++i)
            m_values[size_t(i)] = sqlite3_column_value(m_stmt, i);
        sqlite3_mutex_leave(lock);
        m_valuesAt = m_rowSerial;
    }
    if (column < 0 || size_t(column) >= m_values.size())
        return sqlite3_column_value(m_stmt, column);
    return m_values[size_t(column)];
}

QVariant StatementImpl::value(int column) const
{
    if (!onRow())
        return {};
    const QList<ColumnInfo> &cols = columns();
    if (column < 0 || column >= cols.size())
        return {};
    sqlite3_value *v = rowValue(column);
    if (!v)
        return {};
    const int t = sqlite3_value_type(v);
    if (t == SQLITE_NULL)
        return {};
    const ColumnInfo &info = cols.at(column);
    if (zonedOrInterval(info.type)) {
        if (const QString zoned = zonedOrIntervalText(info, v, m_session->functions()); !zoned.isNull())
            return zoned;
    }
    switch (info.type) {
    case OraType::Number:
    case OraType::Float:
        if (t == SQLITE_INTEGER)
            return qlonglong(sqlite3_value_int64(v));
        if (t == SQLITE_FLOAT)
            return numberText(sqlite3_value_double(v));
        // A TEXT-stored value (beyond what a double holds exactly) is already exact decimal text.
        break;
    case OraType::Date:
    case OraType::Timestamp:
        if (t == SQLITE_TEXT) {
            const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
            const QDateTime dt = dateFromStorage(p, sqlite3_value_bytes(v));
            if (dt.isValid())
                return dt;
        }
        break;
    case OraType::Raw:
    case OraType::LongRaw:
    case OraType::Blob:
        return blobBytes(v);
    default:
        break;
    }
    if (t == SQLITE_INTEGER)
        return qlonglong(sqlite3_value_int64(v));
    if (t == SQLITE_FLOAT)
        return numberText(sqlite3_value_double(v));
    if (t == SQLITE_BLOB)
        return blobBytes(v);
    return utf8Text(v);
}

int StatementImpl::subMillisecond(int column) const
{
    if (!onRow() || column < 0 || column >= columns().size() ||
        columns().at(column).type != OraType::Timestamp)
        return 0;
    sqlite3_value *v = rowValue(column);
    if (!v || sqlite3_value_type(v) != SQLITE_TEXT)
        return 0;
    // "YYYY-MM-DD HH:MM:SS.FFFFFFFFF": the fraction's digits after the third.
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    const int n = sqlite3_value_bytes(v);
    const int from = (n > 0 && p[0] == '-' ? 1 : 0) + 23;
    int nanos = 0;
    for (int i = from; i < from + 6; ++i)
        nanos = nanos * 10 + (i < n && p[i] >= '0' && p[i] <= '9' ? p[i] - '0' : 0);
    return nanos;
}

sqlite3_value *StatementImpl::storedValue(int column) const
{
    if (!onRow() || column < 0 || column >= columns().size())
        return nullptr;
    return rowValue(column);
}

QString StatementImpl::displayText(int column) const
{
    if (!onRow())
        return {};
    const QList<ColumnInfo> &cols = columns();
    if (column < 0 || column >= cols.size())
        return {};
    sqlite3_value *v = rowValue(column);
    if (!v)
        return {};
    const int t = sqlite3_value_type(v);
    if (t == SQLITE_NULL)
        return {};
    const ColumnInfo &info = cols.at(column);
    const OraType type = info.type;
    if (zonedOrInterval(type)) {
        if (const QString zoned = zonedOrIntervalText(info, v, m_session->functions()); !zoned.isNull())
            return zoned;
    }
    if (t == SQLITE_INTEGER)
        return numberText(qint64(sqlite3_value_int64(v)));
    if (t == SQLITE_FLOAT)
        return numberText(sqlite3_value_double(v));
    if (t == SQLITE_BLOB || type == OraType::Raw || type == OraType::LongRaw || type == OraType::Blob)
        return QString::fromLatin1(blobBytes(v).toHex().toUpper());
    if (type == OraType::Number || type == OraType::Float)
        return numberTextFromStorage(reinterpret_cast<const char *>(sqlite3_value_text(v)),
                                     sqlite3_value_bytes(v));
    if (type == OraType::Date || type == OraType::Timestamp) {
        QString text;
        if (appendDateText(text, info, v))
            return text;
    }
    return utf8Text(v);
}

bool StatementImpl::appendDateText(QString &out, const ColumnInfo &column, sqlite3_value *v) const
{
    const OraType type = column.type;
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    const auto value = DateTime::fromStorage(std::string_view(p, sqlite3_value_bytes(v)));
    if (!value)
        return false;
    const FunctionContext &f = m_session->functions();
    const qsizetype before = out.size();
    try {
        appendDateToChar(out, *value, type == OraType::Date ? f.nlsDateFormat : f.nlsTimestampFormat,
                         dateLanguageFromNls(f.nlsDateLanguage), f.language, 1, column.scale);
        return true;
    } catch (const OraException &) {
        // A format the session accepted but cannot apply shows the stored form.
        out.truncate(before);
        return false;
    }
}

void StatementImpl::appendDisplayUtf8(int column, QByteArray &out) const
{
    const QList<ColumnInfo> &cols = columns();
    if (onRow() && column >= 0 && column < cols.size()) {
        sqlite3_value *v = rowValue(column);
        if (!v)
            return;
        const int t = sqlite3_value_type(v);
        const OraType type = cols.at(column).type;
        if (t == SQLITE_NULL)
            return;
        if (t == SQLITE_INTEGER && !zonedOrInterval(type)) {
            char digits[24];
            const auto end = std::to_chars(digits, digits + sizeof digits, sqlite3_value_int64(v)).ptr;
            out.append(digits, end - digits);
            return;
        }
        if (t == SQLITE_FLOAT && !zonedOrInterval(type)) {
            char digits[40];
            if (const int n = plainNumberText(sqlite3_value_double(v), digits)) {
                out.append(digits, n);
                return;
            }
        }
        // Text shown as it is stored (displayText's last way): ASCII is its own UTF-8; other
        // bytes take displayText's way, which mends what is not UTF-8.
        if (t == SQLITE_TEXT && !zonedOrInterval(type) && type != OraType::Raw && type != OraType::LongRaw &&
            type != OraType::Blob && type != OraType::Number && type != OraType::Float &&
            type != OraType::Date && type != OraType::Timestamp) {
            const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
            const int n = sqlite3_value_bytes(v);
            if (std::all_of(p, p + n, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
                out.append(p, n);
                return;
            }
        }
        // A date in the session's format, written into a buffer the statement keeps: a query's
        // rows would otherwise make and convert a string for every date they show.
        if (t == SQLITE_TEXT && !zonedOrInterval(type) &&
            (type == OraType::Date || type == OraType::Timestamp)) {
            m_dateText.resize(0);
            if (appendDateText(m_dateText, cols.at(column), v)) {
                const QChar *c = m_dateText.constData();
                const qsizetype n = m_dateText.size();
                if (std::all_of(c, c + n, [](QChar ch) { return ch.unicode() < 0x80; })) {
                    const qsizetype at = out.size();
                    out.resize(at + n);
                    char *w = out.data() + at;
                    for (qsizetype i = 0; i < n; ++i)
                        w[i] = char(c[i].unicode());
                } else {
                    out += m_dateText.toUtf8();
                }
                return;
            }
        }
    }
    out += displayText(column).toUtf8();
}

void StatementImpl::close()
{
    if (onRow() && m_session->isOpen())
        m_session->afterStatement();
    release();
    m_done = true;
    m_executed = false;
}

// ---- statements other than queries and DML ----

qint64 SessionImpl::executeOther(const ast::Statement &statement)
{
    switch (statement.kind) {
    case ast::StatementKind::Commit:
    case ast::StatementKind::Rollback:
    case ast::StatementKind::Savepoint:
    case ast::StatementKind::SetTransaction:
        executeTransaction(static_cast<const ast::TransactionStatement &>(statement));
        return 0;
    default:
        break;
    }
    exec::ExecContext context(*this);
    return exec::execute(context, statement);
}

int SessionImpl::functionCodeOf(const ast::Statement &statement) const
{
    return exec::functionCode(statement);
}

void SessionImpl::runDdl(const std::function<void()> &work)
{
    // DDL commits the open transaction first, then runs as its own transaction.
    readAheadOpenQueries();
    commitWork();
    takeWriteLock(*this);
    try {
        work();
        catalog::propagateInvalidation(m_db);
        // Other processes on the file learn from it that their cached translations and
        // privileges are out of date.
        sqlExec(m_db, QStringLiteral("INSERT INTO \"q$meta\"(key, value) VALUES ('ddl_serial', 1) "
                                     "ON CONFLICT(key) DO UPDATE SET value = value + 1"));
        sqlExec(m_db, QStringLiteral("COMMIT"));
    } catch (...) {
        if (!sqlite3_get_autocommit(m_db)) {
            char *error = nullptr;
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, &error);
            sqlite3_free(error);
        }
        m_database->bumpSchemaVersion();
        invalidateCache();
        throw;
    }
    clearTemporaryRows(true);
    m_database->bumpSchemaVersion();
    invalidateCache();
    m_privilegeVersion = 0; // re-read at the next call
    checkUsable();
}

void SessionImpl::executeTransaction(const ast::TransactionStatement &s)
{
    switch (s.kind) {
    case ast::StatementKind::Commit:
        commitWork();
        return;
    case ast::StatementKind::Rollback:
        if (s.savepoint.isEmpty()) {
            rollbackWork();
            return;
        } else {
            const QString name = s.savepoint.text;
            const qsizetype at = m_savepoints.lastIndexOf(name);
            if (!m_inTransaction || at < 0)
                fail(1086, {name}, s.savepoint.offset);
            readAheadOpenQueries();
            sqlExec(m_db, QStringLiteral("ROLLBACK TO ") + sqlIdent(QStringLiteral("q$sp_") + name));
            m_savepoints.resize(at + 1);
        }
        return;
    case ast::StatementKind::Savepoint: {
        const QString name = s.savepoint.text;
        beginWrite();
        sqlExec(m_db, QStringLiteral("SAVEPOINT ") + sqlIdent(QStringLiteral("q$sp_") + name));
        m_savepoints.append(name);
        return;
    }
    default:
        // SET TRANSACTION begins the transaction: after a change, or another SET TRANSACTION
        // READ ONLY, one is under way already.
        if (m_inTransaction || m_readOnlyTransaction)
            fail(1453, {}, s.offset);
        // only READ ONLY changes what the transaction may do.
        if (s.readOnly)
            m_readOnlyTransaction = true;
        return;
    }
}

void SessionImpl::clearTemporaryRows(bool onCommit)
{
    for (auto it = m_temporaryTables.cbegin(); it != m_temporaryTables.cend(); ++it) {
        if (onCommit && !it.value())
            continue;
        char *error = nullptr;
        const QString sql =
            QStringLiteral("DELETE FROM temp.") + sqlIdent(QStringLiteral("G") + QString::number(it.key()));
        sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error);
        sqlite3_free(error);
    }
}

} // namespace engine
