// quarnel-sql: runs SQL scripts against an embedded database, in the manner of a
// server's own line-mode client. Query rows go to standard output as tab-separated
// text; errors and notes go to standard error, so the rows stay machine-readable.

#include "cli/CompileWarnings.h"
#include "cli/ServerOutput.h"
#include "cli/SqlPlusScript.h"
#include "engine/Engine.h"
#include "platform/Cp932.h"
#include "platform/Paths.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringList>
#include <QSysInfo>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <pwd.h>
#include <termios.h>
#include <unistd.h>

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
    "Scripts are read as UTF-8, or as Shift-JIS when they are not valid UTF-8.\n"
    "Query rows are printed tab-separated after a header line; a tab, a line break or a\n"
    "backslash inside a value is written as \\t, \\n, \\r or \\\\.\n"
    "Exit status: 0 all statements succeeded, 1 a statement failed, 2 usage or connect error.\n";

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

// One line from a C stream, without its line end; none at the end of input. The buffer
// is cleared before it is freed, as it may hold a password.
std::optional<QByteArray> readLine(std::FILE *stream)
{
    char *buffer = nullptr;
    size_t capacity = 0;
    const ssize_t length = ::getline(&buffer, &capacity, stream);
    std::optional<QByteArray> line;
    if (length >= 0) {
        line = QByteArray(buffer, length);
        if (line->endsWith('\n'))
            line->chop(1);
    }
    if (buffer) {
        std::memset(buffer, 0, capacity);
        std::free(buffer);
    }
    return line;
}

std::optional<QString> askPassword()
{
    if (!::isatty(STDIN_FILENO)) {
        std::optional<QByteArray> line = readLine(stdin);
        if (!line)
            return std::nullopt;
        if (line->endsWith('\r'))
            line->chop(1);
        QString password = QString::fromUtf8(*line);
        line->fill('\0');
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
    std::optional<QByteArray> line = readLine(stdin);
    if (haveTerminal)
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    if (!line)
        return std::nullopt;
    QString password = QString::fromUtf8(*line);
    line->fill('\0');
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

class ScriptRunner
{
public:
    ScriptRunner(engine::Session &session, bool verbose) : m_session(session), m_verbose(verbose) {}

    void run(const engine::ScriptItem &item)
    {
        if (item.kind == engine::ScriptItem::Kind::Command)
            runCommand(item);
        else
            runStatement(item);
    }

    bool stopped() const { return m_stopped; }
    int failures() const { return m_failures; }

    // Like the server's client, leaving commits what the script did not end itself.
    void finish()
    {
        try {
            if (m_session.inTransaction()) {
                if (m_rollbackOnExit)
                    m_session.rollback();
                else
                    m_session.commit();
            }
        } catch (const engine::OraException &e) {
            writeErr(e.error().message + u'\n');
            ++m_failures;
        }
        m_output.reset();
        m_session.close();
    }

private:
    void runCommand(const engine::ScriptItem &item)
    {
        const QString &command = item.command;
        if (command == u"PROMPT") {
            writeOut(item.argument + u'\n');
        } else if (command == u"EXIT" || command == u"QUIT") {
            m_stopped = true;
            m_rollbackOnExit = item.argument.contains(QLatin1StringView("ROLLBACK"), Qt::CaseInsensitive);
        } else if (command == u"CONNECT" || command == u"DISCONNECT" || command == u"PASSWORD") {
            writeErr(QStringLiteral("%1 is not supported in a script (line %2); the statements that "
                                    "follow run as %3\n")
                         .arg(command)
                         .arg(item.line)
                         .arg(m_session.user()));
            ++m_failures;
        } else if (command == u"@" || command == u"@@" || command == u"START") {
            writeErr(QStringLiteral("skipped at line %1: %2 (nested scripts are not run)\n")
                         .arg(item.line)
                         .arg(item.text.trimmed()));
        } else if (const QString error = engine::clientError(item); !error.isEmpty()) {
            writeErr(error + QStringLiteral("\nat line %1, column %2\n").arg(item.line).arg(item.column));
            ++m_failures;
        } else if (command == u"SHOW" || command == u"DESCRIBE" || command == u"VARIABLE" ||
                   command == u"PRINT" || command == u"HOST") {
            writeErr(QStringLiteral("skipped at line %1: %2 (not supported)\n").arg(item.line).arg(command));
        } else if (command == u"SET") {
            setCommand(item);
        }
        // The other formatting and session commands of the client (COLUMN, SPOOL, DEFINE, ...)
        // have nothing to do here.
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

    void runStatement(const engine::ScriptItem &item)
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
            reportError(e.error(), item);
        } catch (const std::exception &e) {
            reportError(engine::OraError{0, QString::fromLocal8Bit(e.what()), -1}, item);
        }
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

    void reportError(const engine::OraError &error, const engine::ScriptItem &item)
    {
        QString message = error.message;
        if (error.code != 0 && !message.startsWith(QLatin1StringView("ORA-")))
            message = QStringLiteral("ORA-%1: %2").arg(error.code, 5, 10, QChar(u'0')).arg(message);
        const engine::ScriptPosition pos = engine::scriptPosition(item, error.offset < 0 ? 0 : error.offset);
        writeErr(message + QStringLiteral("\nat line %1, column %2\n").arg(pos.line).arg(pos.column));
        ++m_failures;
    }

    engine::Session &m_session;
    bool m_verbose = false;
    bool m_stopped = false;
    bool m_rollbackOnExit = false;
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

// Scripts are UTF-8; text that is not is read as the ANSI code page's Shift-JIS, which
// is how the program's own windows save SQL files.
QString decodeScriptText(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    return utf8.hasError() ? Cp932::decode(bytes) : text;
}

// A script file read line by line, so that a long load script is never held whole. Whether
// it is UTF-8 is decided over the whole file first (a pass that keeps nothing), as a
// Shift-JIS byte may first show on any line.
class ScriptFile
{
public:
    ~ScriptFile()
    {
        std::free(m_buffer);
        if (m_file)
            std::fclose(m_file);
    }

    bool open(const QString &path)
    {
        m_file = std::fopen(QFile::encodeName(path).constData(), "rb");
        if (!m_file)
            return false;
        QStringDecoder check(QStringDecoder::Utf8);
        char chunk[1 << 16];
        size_t n = 0;
        while ((n = std::fread(chunk, 1, sizeof chunk, m_file)) > 0) {
            const QString decoded = check(QByteArrayView(chunk, qsizetype(n)));
            if (check.hasError())
                break;
        }
        m_utf8 = !check.hasError() && !std::ferror(m_file);
        if (std::ferror(m_file) || std::fseek(m_file, 0, SEEK_SET) != 0)
            return false;
        return true;
    }

    // The next line without its line end; none at the end of the file.
    std::optional<QString> nextLine()
    {
        const ssize_t length = ::getline(&m_buffer, &m_capacity, m_file);
        if (length < 0)
            return std::nullopt;
        qsizetype n = length;
        if (n > 0 && m_buffer[n - 1] == '\n')
            --n;
        if (m_utf8)
            return m_decoder(QByteArrayView(m_buffer, n));
        return Cp932::decode(QByteArray::fromRawData(m_buffer, n));
    }

private:
    std::FILE *m_file = nullptr;
    bool m_utf8 = true;
    QStringDecoder m_decoder{QStringDecoder::Utf8};
    char *m_buffer = nullptr;
    size_t m_capacity = 0;
};

} // namespace

int main(int argc, char *argv[])
{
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

    std::optional<ScriptFile> script;
    if (!options.file.isEmpty()) {
        script.emplace();
        if (!script->open(options.file)) {
            writeErr(QStringLiteral("quarnel-sql: cannot read %1\n").arg(options.file));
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
    engine::SqlPlusScriptSplitter splitter;
    auto runReady = [&] {
        while (splitter.hasItem() && !runner.stopped())
            runner.run(splitter.takeItem());
    };
    if (script) {
        while (!runner.stopped()) {
            const std::optional<QString> line = script->nextLine();
            if (!line)
                break;
            splitter.addLine(*line);
            runReady();
        }
    } else {
        // Line by line, so that typed statements run as soon as they are complete.
        while (!runner.stopped()) {
            const std::optional<QByteArray> line = readLine(stdin);
            if (!line)
                break;
            splitter.addLine(decodeScriptText(*line));
            runReady();
        }
    }
    splitter.finish();
    runReady();
    runner.finish();
    return runner.failures() == 0 ? exitOk : exitStatementFailed;
}
