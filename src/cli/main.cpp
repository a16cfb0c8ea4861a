// quarnel-sql: runs SQL scripts against an embedded database, in the manner of a
// server's own line-mode client. Query rows go to standard output as tab-separated
// text; errors and notes go to standard error, so the rows stay machine-readable.

#include "cli/ClientCommands.h"
#include "cli/CompileWarnings.h"
#include "cli/ServerOutput.h"
#include "cli/SqlPlusScript.h"
#include "engine/Engine.h"
#include "platform/Paths.h"
#include "platform/ScriptEncoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringList>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <pwd.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int exitOk = 0;
constexpr int exitStatementFailed = 1;
constexpr int exitUsage = 2;

const char usageText[] =
    "usage: quarnel-sql [-v] [--database PATH] USER[/PASSWORD]@SID [AS SYSDBA|AS SYSOPER] [FILE]\n"
    "\n"
    "Runs the statements of FILE (or standard input) against an embedded database.\n"
    "  USER[/PASSWORD]@SID  the account and the database of the data folder (QUARNEL_HOME\n"
    "                       moves it); without /PASSWORD the password comes from the\n"
    "                       environment variable QUARNEL_PASSWORD or is asked for\n"
    "  --database PATH      use this database file instead of the SID's\n"
    "  -v                   print feedback after each statement (\"2 rows updated.\")\n"
    "\n"
    "Scripts are read as UTF-8, or as Shift-JIS (CP932) when they are not valid UTF-8; a\n"
    "file valid in neither is refused, naming the line and byte. Lines are at most 16 MiB.\n"
    "@file, @@file and START run nested scripts; WHENEVER SQLERROR|OSERROR and EXIT take\n"
    "their exit codes and COMMIT|ROLLBACK; another command of the line-mode client that\n"
    "changes what is run (SPOOL, DEFINE, CONNECT, ...) stops the script.\n"
    "Query rows are printed tab-separated after a header line; a tab, a line break or a\n"
    "backslash inside a value is written as \\t, \\n, \\r or \\\\.\n"
    "Exit status: 0 all statements succeeded, 1 a statement failed or the script was stopped,\n"
    "2 usage, connect or script file error; EXIT and WHENEVER ... EXIT set their own.\n";

void writeOut(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

// Errors and notes: stdout is flushed first so that both streams read in order on a terminal.
void writeErr(const QString &text)
{
    std::fflush(stdout);
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

// No line of input is longer than this: a line is held whole before it is split, so input
// without line ends would otherwise be held without bound. Far above any real statement
// line (the server's own client stops at a few thousand characters).
constexpr qsizetype kMaxLineBytes = qsizetype(16) << 20;

// Lines of a file descriptor, each at most kMaxLineBytes, read with read(2) so that typed
// input is taken as soon as a line is complete. What has been read is cleared before its
// memory is let go, as the first line may be a password.
class LineReader
{
public:
    enum class Status
    {
        Line,
        End,
        TooLong,
        Error
    };

    explicit LineReader(int fd) : m_fd(fd) {}
    ~LineReader() { wipeRead(); }

    // The next line without its LF (a CR before it stays).
    Status next(QByteArray &line)
    {
        QByteArrayView view;
        const Status status = next(view);
        if (status == Status::Line)
            line = view.toByteArray();
        return status;
    }

    // The same, seen in the reader's buffer until the next call: a script's lines are decoded
    // straight from it.
    Status next(QByteArrayView &line)
    {
        for (;;) {
            const qsizetype lf = m_buffer.indexOf('\n', m_scanned);
            if (lf >= 0) {
                if (lf - m_pos > kMaxLineBytes)
                    return Status::TooLong;
                line = QByteArrayView(m_buffer).sliced(m_pos, lf - m_pos);
                m_pos = m_scanned = lf + 1;
                return Status::Line;
            }
            m_scanned = m_buffer.size();
            if (m_buffer.size() - m_pos > kMaxLineBytes)
                return Status::TooLong;
            if (m_end) {
                if (m_pos == m_buffer.size())
                    return Status::End;
                line = QByteArrayView(m_buffer).sliced(m_pos);
                m_pos = m_scanned = m_buffer.size();
                return Status::Line;
            }
            wipeRead();
            constexpr qsizetype chunk = 1 << 16;
            const qsizetype old = m_buffer.size();
            m_buffer.resize(old + chunk);
            ssize_t n = 0;
            do {
                n = ::read(m_fd, m_buffer.data() + old, size_t(chunk));
            } while (n < 0 && errno == EINTR);
            m_buffer.resize(old + std::max<qsizetype>(n, 0));
            if (n < 0) {
                m_error = errno;
                return Status::Error;
            }
            if (n == 0)
                m_end = true;
        }
    }

    // Clears and drops what has been handed out.
    void wipeRead()
    {
        if (m_pos == 0)
            return;
        std::memset(m_buffer.data(), 0, size_t(m_pos));
        m_buffer.remove(0, m_pos);
        m_scanned -= m_pos;
        m_pos = 0;
    }

    int error() const { return m_error; }

private:
    int m_fd;
    QByteArray m_buffer;
    qsizetype m_pos = 0;     // the start of what has not been handed out
    qsizetype m_scanned = 0; // m_buffer holds no LF from m_pos up to here
    bool m_end = false;
    int m_error = 0;
};

LineReader &standardInput()
{
    static LineReader reader(STDIN_FILENO);
    return reader;
}

// One line of standard input, none at its end (or past the line bound).
std::optional<QByteArray> readLine()
{
    QByteArray line;
    if (standardInput().next(line) != LineReader::Status::Line)
        return std::nullopt;
    return line;
}

std::optional<QString> askPassword()
{
    if (!::isatty(STDIN_FILENO)) {
        std::optional<QByteArray> line = readLine();
        if (!line)
            return std::nullopt;
        if (line->endsWith('\r'))
            line->chop(1);
        QString password = QString::fromUtf8(*line);
        line->fill('\0');
        standardInput().wipeRead();
        return password;
    }
    writeErr(QStringLiteral("Enter password: "));
    termios saved{};
    const bool haveTerminal = ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (haveTerminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        quiet.c_lflag |= ECHONL;
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::optional<QByteArray> line = readLine();
    if (haveTerminal)
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    if (!line)
        return std::nullopt;
    QString password = QString::fromUtf8(*line);
    line->fill('\0');
    standardInput().wipeRead();
    return password;
}

QString osUserName()
{
    if (const passwd *pw = ::getpwuid(::getuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

constexpr qsizetype kOutputChunk = 1 << 16;

// Values are written on one line each, so the separators inside them are escaped. The
// separators are ASCII, so the value's UTF-8 (from start to the end of out) is escaped byte by
// byte.
void escapeFrom(QByteArray &out, qsizetype start)
{
    // Read through the raw bytes: this runs for every value of a million-row result.
    qsizetype special = 0;
    for (const char *p = out.constData() + start, *end = out.constData() + out.size(); p != end; ++p) {
        const char c = *p;
        if (c == '\\' || c == '\t' || c == '\n' || c == '\r')
            ++special;
    }
    if (special == 0)
        return;
    const QByteArray raw = out.mid(start);
    out.truncate(start);
    out.reserve(out.size() + raw.size() + special);
    for (const char c : raw) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
}

void appendEscaped(QByteArray &out, const QString &value)
{
    const qsizetype start = out.size();
    out += value.toUtf8();
    escapeFrom(out, start);
}

QString capitalized(const QString &word)
{
    return word.left(1).toUpper() + word.mid(1).toLower();
}

QString rowCountText(qint64 rows, const char *verb)
{
    return rows == 1 ? QStringLiteral("1 row %1.").arg(QLatin1StringView(verb))
                     : QStringLiteral("%1 rows %2.").arg(rows).arg(QLatin1StringView(verb));
}

// The confirmation the server's own client prints after a statement without rows.
QString feedbackFor(const engine::ScriptItem &item, qint64 rows)
{
    const QStringList words = engine::statementKeywords(item.text, 8);
    const QString first = words.value(0);
    if (item.kind == engine::ScriptItem::Kind::PlSql && first != u"CREATE")
        return QStringLiteral("PL/SQL procedure successfully completed.");
    if (first == u"INSERT")
        return rowCountText(rows, "created");
    if (first == u"UPDATE")
        return rowCountText(rows, "updated");
    if (first == u"DELETE")
        return rowCountText(rows, "deleted");
    if (first == u"MERGE")
        return rowCountText(rows, "merged");
    if (first == u"COMMIT")
        return QStringLiteral("Commit complete.");
    if (first == u"ROLLBACK")
        return QStringLiteral("Rollback complete.");
    if (first == u"SAVEPOINT")
        return QStringLiteral("Savepoint created.");
    if (first == u"GRANT")
        return QStringLiteral("Grant succeeded.");
    if (first == u"REVOKE")
        return QStringLiteral("Revoke succeeded.");
    if (first == u"COMMENT")
        return QStringLiteral("Comment created.");
    if (first == u"TRUNCATE")
        return QStringLiteral("Table truncated.");
    if (first == u"RENAME")
        return QStringLiteral("Table renamed.");
    if (first == u"EXPLAIN")
        return QStringLiteral("Explained.");
    if (first == u"SET" && words.value(1) == u"TRANSACTION")
        return QStringLiteral("Transaction set.");
    if (first == u"SET" && words.value(1) == u"ROLE")
        return QStringLiteral("Role set.");
    if (first == u"LOCK")
        return QStringLiteral("Table(s) Locked.");
    if (first == u"CALL")
        return QStringLiteral("Call completed.");
    if (first == u"CREATE" || first == u"DROP" || first == u"ALTER") {
        static const QStringList modifiers = {
            QStringLiteral("OR"),          QStringLiteral("REPLACE"),        QStringLiteral("UNIQUE"),
            QStringLiteral("BITMAP"),      QStringLiteral("PUBLIC"),         QStringLiteral("GLOBAL"),
            QStringLiteral("TEMPORARY"),   QStringLiteral("FORCE"),          QStringLiteral("NOFORCE"),
            QStringLiteral("EDITIONABLE"), QStringLiteral("NONEDITIONABLE"),
        };
        int i = 1;
        while (i < words.size() && modifiers.contains(words[i]))
            ++i;
        QString kind = capitalized(words.value(i, QStringLiteral("object")));
        if ((kind == u"Package" || kind == u"Type") && words.value(i + 1) == u"BODY")
            kind += QStringLiteral(" body");
        else if (kind == u"Materialized" && words.value(i + 1) == u"VIEW")
            kind += words.value(i + 2) == u"LOG" ? QStringLiteral(" view log") : QStringLiteral(" view");
        else if (kind == u"Database" && words.value(i + 1) == u"LINK")
            kind += QStringLiteral(" link");
        const char *done = first == u"CREATE" ? "created" : first == u"DROP" ? "dropped" : "altered";
        return kind + u' ' + QLatin1StringView(done) + u'.';
    }
    return QStringLiteral("Statement processed.");
}

// One script being read: the file named on the command line or by @, @@ or START, or
// standard input. Each has its own splitter: a statement never runs on from one file into
// another.
struct ScriptSource
{
    ~ScriptSource()
    {
        ownReader.reset();
        if (fd >= 0)
            ::close(fd);
    }

    QString path;   // empty for standard input
    QString folder; // where @@ looks: the script's folder, the working folder for standard input
    int fd = -1;
    std::unique_ptr<LineReader> ownReader;
    // Standard input's reader is the one the password was read with.
    LineReader *reader = nullptr;
    // A file's code page is decided over the whole file before it runs; standard input's as
    // its lines come (ScriptEncoding::Detector), and a line that would change it is refused.
    std::optional<ScriptEncoding::Encoding> encoding;
    ScriptEncoding::Detector detector;
    bool nonAsciiReadAsUtf8 = false;
    QStringDecoder utf8{QStringDecoder::Utf8};
    engine::SqlPlusScriptSplitter splitter;
    qint64 lineNo = 0;
    bool finished = false;
};

QString tooLongMessage(const QString &name, qint64 line)
{
    return QStringLiteral("%1: line %2 is longer than %3 bytes (16 MiB) without a line end; the client "
                          "takes lines up to that length")
        .arg(name)
        .arg(line)
        .arg(kMaxLineBytes);
}

// A script file, read whole once to decide its code page (and to refuse it when it is valid in
// neither, or holds a line past the bound) without keeping it, then read again line by line,
// so that a long load script is never held whole.
std::unique_ptr<ScriptSource> openScriptFile(const QString &path, QString *error)
{
    auto source = std::make_unique<ScriptSource>();
    source->path = path;
    source->folder = QFileInfo(path).absolutePath();
    source->fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (source->fd < 0) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return nullptr;
    }
    {
        LineReader check(source->fd);
        QByteArrayView line;
        qint64 lineNo = 0;
        for (;;) {
            const LineReader::Status status = check.next(line);
            if (status == LineReader::Status::End)
                break;
            if (status == LineReader::Status::TooLong) {
                *error = tooLongMessage(path, lineNo + 1);
                return nullptr;
            }
            if (status == LineReader::Status::Error) {
                *error = QStringLiteral("cannot read %1: %2")
                             .arg(path, QString::fromLocal8Bit(std::strerror(check.error())));
                return nullptr;
            }
            ++lineNo;
            source->detector.addLine(line);
            if (!source->detector.encoding()) {
                *error = ScriptEncoding::message(path, source->detector.badByte()) +
                         QStringLiteral("; nothing of it was run");
                return nullptr;
            }
        }
    }
    source->encoding = source->detector.encoding();
    if (::lseek(source->fd, 0, SEEK_SET) != 0) {
        *error = QStringLiteral("cannot read %1 again: %2")
                     .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return nullptr;
    }
    source->ownReader = std::make_unique<LineReader>(source->fd);
    source->reader = source->ownReader.get();
    return source;
}

std::unique_ptr<ScriptSource> standardInputSource()
{
    auto source = std::make_unique<ScriptSource>();
    source->folder = QDir::currentPath();
    source->reader = &standardInput();
    return source;
}

class ScriptRunner
{
public:
    ScriptRunner(engine::Session &session, bool verbose) : m_session(session), m_verbose(verbose) {}

    void push(std::unique_ptr<ScriptSource> source) { m_sources.push_back(std::move(source)); }

    // Runs the scripts to their end, or until EXIT, WHENEVER or a command the client does not
    // run stops them.
    void runAll()
    {
        while (!m_stopped && !m_sources.empty())
            step();
    }

    // Leaving ends the open transaction: by EXIT's or WHENEVER's clause, rolled back when the
    // client stopped the script itself, committed at the end of the input (as the server's
    // client does).
    void finish()
    {
        try {
            if (m_session.inTransaction()) {
                if (m_endAction == cli::EndAction::Rollback)
                    m_session.rollback();
                else if (m_endAction == cli::EndAction::Commit)
                    m_session.commit();
            }
        } catch (const engine::OraException &e) {
            writeErr(e.error().message + u'\n');
            ++m_failures;
            if (m_exitStatus == 0)
                m_exitStatus = exitStatementFailed;
        }
        m_output.reset();
        m_session.close();
    }

    int exitStatus() const
    {
        if (m_exitStatus)
            return *m_exitStatus;
        return m_failures == 0 ? exitOk : exitStatementFailed;
    }

private:
    void step()
    {
        ScriptSource &source = *m_sources.back();
        if (source.splitter.hasItem()) {
            run(source.splitter.takeItem(), source);
            return;
        }
        if (source.finished) {
            m_sources.pop_back();
            return;
        }
        QByteArrayView bytes;
        switch (source.reader->next(bytes)) {
        case LineReader::Status::Line:
            ++source.lineNo;
            if (const std::optional<QString> text = decodeLine(source, bytes))
                source.splitter.addLine(*text);
            return;
        case LineReader::Status::End:
            source.splitter.finish();
            source.finished = true;
            return;
        case LineReader::Status::TooLong:
            inputError(tooLongMessage(sourceName(source), source.lineNo + 1));
            return;
        case LineReader::Status::Error:
            inputError(
                QStringLiteral("cannot read %1: %2")
                    .arg(sourceName(source), QString::fromLocal8Bit(std::strerror(source.reader->error()))));
            return;
        }
    }

    static QString sourceName(const ScriptSource &source)
    {
        return source.path.isEmpty() ? QStringLiteral("standard input") : source.path;
    }

    // A line in its script's code page; none, after the input error, when the line cannot be
    // read in it.
    std::optional<QString> decodeLine(ScriptSource &source, QByteArrayView bytes)
    {
        if (!source.path.isEmpty()) {
            if (*source.encoding == ScriptEncoding::Encoding::Utf8)
                return source.utf8(bytes);
            return ScriptEncoding::decode(bytes, ScriptEncoding::Encoding::Cp932);
        }
        source.detector.addLine(bytes); // every line, so that a refusal names the right one
        if (!ScriptEncoding::hasNonAscii(bytes))
            return QString::fromLatin1(bytes);
        const std::optional<ScriptEncoding::Encoding> encoding = source.detector.encoding();
        if (!encoding || (*encoding == ScriptEncoding::Encoding::Cp932 && source.nonAsciiReadAsUtf8)) {
            // A line that only CP932 reads, after lines read as UTF-8: reading it otherwise
            // would store a guess.
            inputError(ScriptEncoding::message(sourceName(source), source.detector.badByte()) +
                       (encoding ? QStringLiteral(" (the lines before it were read as UTF-8)") : QString()));
            return std::nullopt;
        }
        if (*encoding == ScriptEncoding::Encoding::Utf8) {
            source.nonAsciiReadAsUtf8 = true;
            return source.utf8(bytes);
        }
        return ScriptEncoding::decode(bytes, ScriptEncoding::Encoding::Cp932);
    }

    // Input that cannot be read on: WHENEVER OSERROR EXIT's clause, else the client stops and
    // rolls back, as the rest of the script cannot be trusted to follow.
    void inputError(const QString &message)
    {
        writeErr(QStringLiteral("quarnel-sql: ") + message + u'\n');
        ++m_failures;
        if (m_osError.exit) {
            stopWith(m_osError.clause);
        } else {
            writeErr(
                QStringLiteral("quarnel-sql: the script stops here; its open transaction is rolled back\n"));
            stop(cli::EndAction::Rollback, exitStatementFailed);
        }
    }

    void stop(cli::EndAction action, int status)
    {
        m_stopped = true;
        m_endAction = action;
        m_exitStatus = status;
    }

    void stopWith(const cli::ExitClause &clause)
    {
        m_stopped = true;
        m_endAction = clause.action;
        if (clause.codeGiven)
            m_exitStatus = cli::exitStatus(clause, m_lastSqlCode);
        else
            m_exitStatus.reset();
    }

    // "at line L, column C", and the file when it is a nested script.
    QString where(const ScriptSource &source, int line, int column) const
    {
        QString text = QStringLiteral("at line %1, column %2").arg(line).arg(column);
        if (m_sources.size() > 1 && !source.path.isEmpty())
            text += QStringLiteral(" of %1").arg(source.path);
        return text;
    }

    void run(const engine::ScriptItem &item, ScriptSource &source)
    {
        if (item.kind == engine::ScriptItem::Kind::Command)
            runCommand(item, source);
        else
            runStatement(item, source);
    }

    // A command the client does not run ends the script rather than be passed over: what
    // follows may depend on it.
    void refuse(const engine::ScriptItem &item, const ScriptSource &source, const QString &why)
    {
        writeErr(QStringLiteral("quarnel-sql: %1 is not run by this client%2\n%3\n"
                                "the script stops here; its open transaction is rolled back\n")
                     .arg(item.command, why.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(why),
                          where(source, item.line, item.column)));
        ++m_failures;
        stop(cli::EndAction::Rollback, exitStatementFailed);
    }

    void runCommand(const engine::ScriptItem &item, ScriptSource &source)
    {
        const QString &command = item.command;
        if (const QString error = engine::clientError(item); !error.isEmpty()) {
            writeErr(error + u'\n' + where(source, item.line, item.column) + u'\n');
            ++m_failures;
            return;
        }
        switch (cli::commandUse(command, item.argument)) {
        case cli::CommandUse::NoEffect:
            return;
        case cli::CommandUse::UnknownSet:
            writeErr(QStringLiteral("SP2-0158: unknown SET option \"%1\"\n%2\n")
                         .arg(item.argument.section(u' ', 0, 0), where(source, item.line, item.column)));
            ++m_failures;
            return;
        case cli::CommandUse::Unsupported:
            refuse(item, source, {});
            return;
        case cli::CommandUse::Run:
            break;
        }
        if (command == u"PROMPT") {
            writeOut(item.argument + u'\n');
        } else if (command == u"EXIT" || command == u"QUIT") {
            const std::optional<cli::ExitClause> clause = cli::parseExit(item.argument);
            if (clause) {
                stopWith(*clause);
            } else {
                // As the server's client does with an EXIT it cannot read.
                writeErr(
                    QStringLiteral("quarnel-sql: %1 %2 cannot be read; exiting as %1 FAILURE COMMIT\n%3\n")
                        .arg(command, item.argument, where(source, item.line, item.column)));
                stop(cli::EndAction::Commit, exitStatementFailed);
            }
        } else if (command == u"WHENEVER") {
            QString error;
            const std::optional<cli::Whenever> whenever = cli::parseWhenever(item.argument, &error);
            if (!whenever)
                refuse(item, source, error);
            else if (whenever->osError)
                m_osError = *whenever;
            else
                m_sqlError = *whenever;
        } else if (command == u"@" || command == u"@@" || command == u"START") {
            runNested(item, source);
        } else if (command == u"SET") {
            setCommand(item);
        }
    }

    // @file, @@file and START file: the file's statements run here, as if they stood in place
    // of the line.
    void runNested(const engine::ScriptItem &item, const ScriptSource &source)
    {
        if (int(m_sources.size()) > cli::kMaxScriptDepth) {
            writeErr(QStringLiteral("SP2-0309: scripts may only be nested to a depth of %1\n%2\n")
                         .arg(cli::kMaxScriptDepth)
                         .arg(where(source, item.line, item.column)));
            ++m_failures;
            return;
        }
        // @@ looks beside the script that names it; @ and START in the working folder.
        const QString base = item.command == u"@@" ? source.folder : QDir::currentPath();
        QString error;
        const QString path = cli::nestedScriptPath(item.argument, base, &error);
        if (path.isEmpty()) {
            refuse(item, source, error);
            return;
        }
        std::unique_ptr<ScriptSource> nested = openScriptFile(path, &error);
        if (!nested) {
            // What the server's client counts as an operating-system error.
            writeErr(QStringLiteral("SP2-0310: unable to open file \"%1\": %2\n%3\n")
                         .arg(path, error, where(source, item.line, item.column)));
            ++m_failures;
            whenError(m_osError);
            return;
        }
        m_sources.push_back(std::move(nested));
    }

    // WHENEVER's action after an error the client went on from.
    void whenError(const cli::Whenever &whenever)
    {
        if (whenever.exit) {
            stopWith(whenever.clause);
            return;
        }
        try {
            if (whenever.clause.action == cli::EndAction::Commit)
                m_session.commit();
            else if (whenever.clause.action == cli::EndAction::Rollback)
                m_session.rollback();
        } catch (const engine::OraException &e) {
            writeErr(e.error().message + u'\n');
            ++m_failures;
        }
    }

    // SET SERVEROUT[PUT] ON|OFF [SIZE n|UNLIMITED] [FORMAT ...]: while on, DBMS_OUTPUT is enabled
    // and what a statement put is printed after it.
    void setCommand(const engine::ScriptItem &item)
    {
        // the server's client takes its commands with a terminating semicolon as well
        QString argument = item.argument.trimmed();
        while (argument.endsWith(u';'))
            argument = argument.chopped(1).trimmed();
        const QStringList words = argument.simplified().toUpper().split(u' ', Qt::SkipEmptyParts);
        const QString name = words.value(0);
        if (name.size() < 9 || !QStringLiteral("SERVEROUTPUT").startsWith(name))
            return;
        const QString mode = words.value(1);
        QString size = QStringLiteral("NULL");
        const qsizetype at = words.indexOf(QStringLiteral("SIZE"));
        if (at > 0) {
            bool ok = false;
            const qint64 n = words.value(at + 1).toLongLong(&ok);
            if (ok && n > 0)
                size = QString::number(n);
            else if (words.value(at + 1) != u"UNLIMITED") {
                writeErr(QStringLiteral("SP2-0547: SIZE option %1 out of range (2000 through 1000000)\n")
                             .arg(words.value(at + 1)));
                ++m_failures;
                return;
            }
        }
        if (mode != u"ON" && mode != u"OFF") {
            writeErr(QStringLiteral("SP2-0265: serveroutput must be set to ON or OFF\n"));
            ++m_failures;
            return;
        }
        try {
            m_serverOutput = mode == u"ON";
            m_session.execute(m_serverOutput ? QStringLiteral("BEGIN DBMS_OUTPUT.ENABLE(%1); END;").arg(size)
                                             : QStringLiteral("BEGIN DBMS_OUTPUT.DISABLE; END;"));
        } catch (const engine::OraException &e) {
            writeErr(e.error().message + u'\n');
            ++m_failures;
        }
    }

    // The lines DBMS_OUTPUT buffered, printed and taken out of the buffer.
    void printServerOutput()
    {
        if (!m_serverOutput)
            return;
        try {
            m_output.fetch([](const QString &line) { writeOut(line + u'\n'); });
        } catch (const engine::OraException &e) {
            writeErr(e.error().message + u'\n');
        }
    }

    void runStatement(const engine::ScriptItem &item, const ScriptSource &source)
    {
        try {
            std::unique_ptr<engine::Statement> statement = m_session.prepare(item.text);
            statement->execute();
            if (statement->warning().isError()) {
                // Code left INVALID: the warning and the errors, and the script counts as failed.
                statement->close();
                writeErr(cli::compileWarningReport(m_session, item.text));
                ++m_failures;
                return;
            }
            if (statement->isQuery()) {
                printRows(*statement);
            } else if (m_verbose) {
                writeOut(feedbackFor(item, statement->rowsAffected()) + u'\n');
            }
            statement->close();
            printServerOutput();
        } catch (const engine::OraException &e) {
            printServerOutput();
            reportError(e.error(), item, source);
            sqlError(e.error().code);
        } catch (const std::exception &e) {
            reportError(engine::OraError{0, QString::fromLocal8Bit(e.what()), -1}, item, source);
            sqlError(0);
        }
    }

    // WHENEVER SQLERROR's action after a statement failed. Code left INVALID is no such
    // error, as on the server's client: the statement itself succeeded.
    void sqlError(int code)
    {
        // An error without a code of its own still is one for SQL.SQLCODE.
        m_lastSqlCode = code != 0 ? code : 1;
        whenError(m_sqlError);
    }

    void printRows(engine::Statement &statement)
    {
        const QList<engine::ColumnInfo> &columns = statement.columns();
        // Rows are gathered as UTF-8 and written in large pieces: a million-row result is
        // mostly formatting, not the query.
        QByteArray out;
        out.reserve(kOutputChunk + 4096);
        for (qsizetype c = 0; c < columns.size(); ++c) {
            if (c > 0)
                out += '\t';
            appendEscaped(out, columns[c].name);
        }
        out += '\n';
        qint64 rows = 0;
        while (statement.next()) {
            for (qsizetype c = 0; c < columns.size(); ++c) {
                if (c > 0)
                    out += '\t';
                const qsizetype start = out.size();
                statement.appendDisplayUtf8(int(c), out);
                escapeFrom(out, start);
            }
            out += '\n';
            ++rows;
            if (out.size() >= kOutputChunk) {
                std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
                out.resize(0); // the buffer kept for the next chunk
            }
        }
        std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
        if (m_verbose) {
            writeOut(rows == 0 ? QStringLiteral("no rows selected\n")
                               : u'\n' + rowCountText(rows, "selected") + u'\n');
        }
    }

    void reportError(const engine::OraError &error, const engine::ScriptItem &item,
                     const ScriptSource &source)
    {
        QString message = error.message;
        if (error.code != 0 && !message.startsWith(QLatin1StringView("ORA-")))
            message = QStringLiteral("ORA-%1: %2").arg(error.code, 5, 10, QChar(u'0')).arg(message);
        const engine::ScriptPosition pos = engine::scriptPosition(item, error.offset < 0 ? 0 : error.offset);
        writeErr(message + u'\n' + where(source, pos.line, pos.column) + u'\n');
        ++m_failures;
    }

    engine::Session &m_session;
    bool m_verbose = false;
    std::vector<std::unique_ptr<ScriptSource>> m_sources;
    bool m_stopped = false;
    // How the client leaves: the end of the input commits; EXIT and WHENEVER say otherwise.
    cli::EndAction m_endAction = cli::EndAction::Commit;
    // The status EXIT or WHENEVER gave; none: 1 when a statement failed, else 0.
    std::optional<int> m_exitStatus;
    cli::Whenever m_sqlError{false, false, {cli::ExitClause::Code::Success, 0, cli::EndAction::None, false}};
    cli::Whenever m_osError{true, false, {cli::ExitClause::Code::Success, 0, cli::EndAction::None, false}};
    int m_lastSqlCode = 0;
    int m_failures = 0;
    bool m_serverOutput = false;
    cli::ServerOutput m_output{m_session};
};

struct Options
{
    engine::ConnectParams params;
    bool hasPassword = false;
    QString file;
    bool verbose = false;
};

// USER[/PASSWORD][@SID]; the last '@' starts the SID, so a password may hold one.
bool parseConnectString(const QString &text, Options &options)
{
    QString account = text;
    const qsizetype at = text.lastIndexOf(u'@');
    if (at >= 0) {
        account = text.left(at);
        options.params.sid = text.mid(at + 1);
    }
    const qsizetype slash = account.indexOf(u'/');
    if (slash >= 0) {
        options.params.user = account.left(slash);
        options.params.password = account.mid(slash + 1);
        options.hasPassword = true;
    } else {
        options.params.user = account;
    }
    const bool sidIsOneWord = std::none_of(options.params.sid.cbegin(), options.params.sid.cend(),
                                           [](QChar c) { return c.isSpace(); });
    return !options.params.user.isEmpty() && (at < 0 || (!options.params.sid.isEmpty() && sidIsOneWord));
}

// The last blank-separated word of text before position end (trailing blanks skipped) and
// where it starts; end becomes that start.
QStringView lastWord(QStringView text, qsizetype &end)
{
    while (end > 0 && text[end - 1].isSpace())
        --end;
    qsizetype start = end;
    while (start > 0 && !text[start - 1].isSpace())
        --start;
    const QStringView word = text.mid(start, end - start);
    end = start;
    return word;
}

// "ACCOUNT AS SYSDBA" (or SYSOPER; any case, any blanks) as its three words; none when the
// text does not end so. "USER/PW@SID AS ..." with another mode or none is split too, so that
// the mode is refused rather than taken for part of the SID (a SID is one word). Parsed by
// hand: a regular expression would be compiled at every start.
std::optional<QStringList> splitConnectMode(const QString &text)
{
    qsizetype end = text.size();
    const QStringView mode = lastWord(text, end);
    if (mode.compare(u"SYSDBA", Qt::CaseInsensitive) == 0 ||
        mode.compare(u"SYSOPER", Qt::CaseInsensitive) == 0) {
        const QStringView as = lastWord(text, end);
        if (as.compare(u"AS", Qt::CaseInsensitive) == 0 && end > 0 && text[end - 1].isSpace()) {
            while (end > 0 && text[end - 1].isSpace())
                --end;
            if (end > 0)
                return QStringList{text.left(end), as.toString(), mode.toString()};
        }
    }
    const qsizetype at = text.lastIndexOf(u'@');
    if (at < 0)
        return std::nullopt;
    QStringList words;
    for (qsizetype p = at + 1; p < text.size();) {
        if (text[p].isSpace()) {
            ++p;
            continue;
        }
        const qsizetype start = p;
        while (p < text.size() && !text[p].isSpace())
            ++p;
        words << text.mid(start, p - start);
    }
    if (words.size() < 2 || words[1].compare(u"AS", Qt::CaseInsensitive) != 0)
        return std::nullopt;
    words[0] = text.left(at + 1) + words[0];
    return words;
}

// Returns an error text, empty when the arguments are usable.
QString parseArguments(const QStringList &args, Options &options)
{
    QStringList positional;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == u"-v" || arg == u"--verbose") {
            options.verbose = true;
        } else if (arg == u"--database") {
            if (i + 1 >= args.size())
                return QStringLiteral("--database needs a file name");
            options.params.databasePath = args[++i];
        } else if (arg.startsWith(QLatin1StringView("--database="))) {
            options.params.databasePath = arg.mid(11);
        } else if (arg == u"-h" || arg == u"--help") {
            return QStringLiteral("help");
        } else if (arg.startsWith(u'-') && arg.size() > 1) {
            return QStringLiteral("unknown option %1").arg(arg);
        } else {
            // "USER/PW@SID AS SYSDBA" may come as one quoted argument; other blanks may
            // belong to a password.
            if (const std::optional<QStringList> split = splitConnectMode(arg))
                positional << *split;
            else
                positional << arg;
        }
    }
    if (positional.isEmpty())
        return QStringLiteral("no USER@SID given");
    if (!parseConnectString(positional.takeFirst(), options))
        return QStringLiteral("the connect string must read USER[/PASSWORD]@SID");
    if (!positional.isEmpty() && positional[0].compare(u"AS", Qt::CaseInsensitive) == 0) {
        const QString mode = positional.value(1).toUpper();
        if (mode == u"SYSDBA")
            options.params.mode = engine::ConnectMode::SysDba;
        else if (mode == u"SYSOPER")
            options.params.mode = engine::ConnectMode::SysOper;
        else
            return QStringLiteral("AS must be followed by SYSDBA or SYSOPER");
        positional.remove(0, 2);
    }
    if (positional.size() > 1)
        return QStringLiteral("more than one script file given");
    if (!positional.isEmpty()) {
        options.file = positional.first();
        if (options.file.startsWith(u'@'))
            options.file.remove(0, 1);
    }
    if (options.params.sid.isEmpty() && options.params.databasePath.isEmpty())
        return QStringLiteral("no database given: use USER@SID or --database PATH");
    return {};
}

} // namespace

int main(int argc, char *argv[])
{
    engine::stopCountingAllocations();
    // No application object: the client runs no event loop and loads no plugins or
    // translations, and each start would pay for setting them up.
    QStringList arguments;
    arguments.reserve(argc);
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    Options options;
    const QString argumentError = parseArguments(arguments, options);
    if (argumentError == u"help") {
        writeOut(QString::fromLatin1(usageText));
        return exitOk;
    }
    if (!argumentError.isEmpty()) {
        writeErr(QStringLiteral("quarnel-sql: %1\n\n").arg(argumentError) + QString::fromLatin1(usageText));
        return exitUsage;
    }

    std::unique_ptr<ScriptSource> script;
    if (!options.file.isEmpty()) {
        QString error;
        script = openScriptFile(options.file, &error);
        if (!script) {
            writeErr(QStringLiteral("quarnel-sql: %1\n").arg(error));
            return exitUsage;
        }
    }

    if (!options.hasPassword) {
        if (qEnvironmentVariableIsSet("QUARNEL_PASSWORD")) {
            options.params.password = qEnvironmentVariable("QUARNEL_PASSWORD");
        } else if (std::optional<QString> password = askPassword()) {
            options.params.password = *password;
        } else {
            writeErr(QStringLiteral("quarnel-sql: no password given\n"));
            return exitUsage;
        }
    }
    options.params.program = QStringLiteral("quarnel-sql");
    options.params.dataFolder = Paths::dataFolder();
    options.params.osUser = osUserName();
    options.params.machine = QSysInfo::machineHostName();

    std::shared_ptr<engine::Session> session;
    try {
        session = engine::connect(options.params);
    } catch (const engine::OraException &e) {
        writeErr(e.error().message + u'\n');
        return exitUsage;
    }
    options.params.password.fill(u'\0');
    options.params.password.clear();

    ScriptRunner runner(*session, options.verbose);
    // Standard input is read line by line, so that typed statements run as soon as they are
    // complete.
    runner.push(script ? std::move(script) : standardInputSource());
    runner.runAll();
    runner.finish();
    return runner.exitStatus();
}
