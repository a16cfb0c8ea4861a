#include "cli/ClientCommands.h"

#include <QDir>
#include <QStringList>

namespace cli {

namespace {

// The argument's words in upper case, a terminating ";" left out (the server's client takes
// its commands with one as well).
QStringList upperWords(const QString &argument)
{
    QString text = argument.trimmed();
    while (text.endsWith(u';'))
        text = text.chopped(1).trimmed();
    return text.toUpper().split(u' ', Qt::SkipEmptyParts);
}

std::optional<EndAction> endAction(const QString &word, bool noneAllowed)
{
    if (word == u"COMMIT")
        return EndAction::Commit;
    if (word == u"ROLLBACK")
        return EndAction::Rollback;
    if (noneAllowed && word == u"NONE")
        return EndAction::None;
    return std::nullopt;
}

// EXIT's words from first on.
std::optional<ExitClause> exitFrom(const QStringList &words, qsizetype first)
{
    ExitClause clause;
    qsizetype i = first;
    if (i < words.size() && !endAction(words[i], false)) {
        const QString &code = words[i];
        bool isNumber = false;
        const int number = code.toInt(&isNumber);
        if (code == u"SUCCESS") {
            clause.code = ExitClause::Code::Success;
        } else if (code == u"FAILURE") {
            clause.code = ExitClause::Code::Failure;
        } else if (code == u"WARNING") {
            clause.code = ExitClause::Code::Warning;
        } else if (code == u"SQL.SQLCODE") {
            clause.code = ExitClause::Code::SqlCode;
        } else if (isNumber) {
            clause.code = ExitClause::Code::Number;
            clause.number = number;
        } else {
            return std::nullopt; // a variable of its own, a bind variable or a stray word
        }
        clause.codeGiven = true;
        ++i;
    }
    if (i < words.size()) {
        const std::optional<EndAction> action = endAction(words[i], false);
        if (!action)
            return std::nullopt;
        clause.action = *action;
        ++i;
    }
    if (i != words.size())
        return std::nullopt;
    return clause;
}

struct SetOption
{
    const char *name;
    int minLength;
    // The values this client matches (space-separated, upper case); null when every value
    // shapes only the other client's output.
    const char *accepted;
};

// The options of the server's line-mode client. Those with accepted values change what is
// run or kept (autocommit, the script's reading, the exit's commit): only their default, which
// is what this client does, is taken; SERVEROUTPUT is run. The rest shape the other client's
// screen output, which is fixed here, or serve commands that are refused anyway. Listed so
// that a shorter name of one option is tried after the longer names it would take.
constexpr SetOption setOptions[] = {
    {"APPINFO", 4, nullptr},
    {"ARRAYSIZE", 5, nullptr},
    {"AUTOCOMMIT", 4, "OFF"},
    {"AUTOPRINT", 5, nullptr},
    {"AUTORECOVERY", 5, nullptr},
    {"AUTOTRACE", 5, "OFF"},
    {"BLOCKTERMINATOR", 3, ". ON"},
    {"CMDSEP", 4, "OFF"},
    {"COLSEP", 4, nullptr},
    {"COMPATIBILITY", 3, nullptr},
    {"CONCAT", 3, nullptr},
    {"COPYCOMMIT", 5, nullptr},
    {"COPYTYPECHECK", 5, nullptr},
    {"DEFINE", 3, nullptr},
    {"DESCRIBE", 4, nullptr},
    {"ECHO", 4, nullptr},
    {"EDITFILE", 5, nullptr},
    {"EMBEDDED", 3, nullptr},
    {"ERRORLOGGING", 6, "OFF"},
    {"ESCAPE", 3, nullptr},
    {"ESCCHAR", 7, nullptr},
    {"EXITCOMMIT", 5, "ON"},
    {"FEEDBACK", 4, nullptr},
    {"FLAGGER", 4, nullptr},
    {"FLUSH", 3, nullptr},
    {"HEADSEP", 5, nullptr},
    {"HEADING", 3, nullptr},
    {"INSTANCE", 8, nullptr},
    {"LINESIZE", 3, nullptr},
    {"LOBOFFSET", 5, nullptr},
    {"LOGSOURCE", 9, nullptr},
    {"LONGCHUNKSIZE", 5, nullptr},
    {"LONG", 4, nullptr},
    {"MARKUP", 4, nullptr},
    {"NEWPAGE", 4, nullptr},
    {"NULL", 4, nullptr},
    {"NUMFORMAT", 4, nullptr},
    {"NUMWIDTH", 3, nullptr},
    {"PAGESIZE", 5, nullptr},
    {"PAUSE", 3, nullptr},
    {"RECSEPCHAR", 10, nullptr},
    {"RECSEP", 6, nullptr},
    {"SCAN", 4, nullptr}, // the older name of DEFINE's switch
    {"SERVEROUTPUT", 9, nullptr},
    {"SHIFTINOUT", 5, nullptr},
    {"SHOWMODE", 4, nullptr},
    {"SQLBLANKLINES", 5, "OFF"},
    {"SQLCONTINUE", 5, nullptr},
    {"SQLCASE", 4, "MIXED MIX"},
    {"SQLNUMBER", 4, nullptr},
    {"SQLPLUSCOMPATIBILITY", 13, nullptr},
    {"SQLPREFIX", 6, nullptr},
    {"SQLPROMPT", 4, nullptr},
    {"SQLTERMINATOR", 4, "; ON"},
    {"SUFFIX", 3, "SQL"},
    {"TAB", 3, nullptr},
    {"TERMOUT", 4, nullptr},
    {"TIMING", 4, nullptr},
    {"TIME", 2, nullptr},
    {"TRIMSPOOL", 5, nullptr},
    {"TRIMOUT", 4, nullptr},
    {"UNDERLINE", 3, nullptr},
    {"VERIFY", 3, nullptr},
    {"WRAP", 3, nullptr},
    {"XMLOPTIMIZATIONCHECK", 6, nullptr},
    {"XQUERY", 6, nullptr},
};

const SetOption *findSetOption(const QString &word)
{
    for (const SetOption &option : setOptions) {
        const QLatin1StringView name(option.name);
        if (word.size() >= option.minLength && word.size() <= name.size() && name.startsWith(word))
            return &option;
    }
    return nullptr;
}

QString unquoted(QString value)
{
    if (value.size() >= 2 && (value.front() == u'\'' || value.front() == u'"') &&
        value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value;
}

} // namespace

std::optional<ExitClause> parseExit(const QString &argument)
{
    return exitFrom(upperWords(argument), 0);
}

std::optional<Whenever> parseWhenever(const QString &argument, QString *error)
{
    const QStringList words = upperWords(argument);
    auto fail = [&](const QString &reason) {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    Whenever whenever;
    const QString kind = words.value(0);
    if (kind != u"SQLERROR" && kind != u"OSERROR")
        return fail(QStringLiteral("WHENEVER must be followed by SQLERROR or OSERROR"));
    whenever.osError = kind == u"OSERROR";
    const QString what = words.value(1);
    if (what == u"EXIT") {
        const std::optional<ExitClause> clause = exitFrom(words, 2);
        if (!clause)
            return fail(QStringLiteral("EXIT takes SUCCESS, FAILURE, WARNING, a number or SQL.SQLCODE, then "
                                       "COMMIT or ROLLBACK"));
        whenever.exit = true;
        whenever.clause = *clause;
        return whenever;
    }
    if (what == u"CONTINUE") {
        whenever.clause.action = EndAction::None;
        if (words.size() > 2) {
            const std::optional<EndAction> action = endAction(words[2], true);
            if (!action || words.size() > 3)
                return fail(QStringLiteral("CONTINUE takes COMMIT, ROLLBACK or NONE"));
            whenever.clause.action = *action;
        }
        return whenever;
    }
    return fail(QStringLiteral("WHENEVER %1 must be followed by EXIT or CONTINUE").arg(kind));
}

int exitStatus(const ExitClause &clause, int lastSqlCode)
{
    switch (clause.code) {
    case ExitClause::Code::Success:
        return 0;
    case ExitClause::Code::Failure:
        return 1;
    case ExitClause::Code::Warning:
        return 2;
    case ExitClause::Code::Number:
        return clause.number & 0xFF;
    case ExitClause::Code::SqlCode:
        if (lastSqlCode != 0 && (lastSqlCode & 0xFF) == 0)
            return 1;
        return lastSqlCode & 0xFF;
    }
    return 1;
}

CommandUse commandUse(const QString &command, const QString &argument)
{
    static const QStringList run = {
        QStringLiteral("PROMPT"), QStringLiteral("REMARK"),   QStringLiteral("EXIT"),
        QStringLiteral("QUIT"),   QStringLiteral("WHENEVER"), QStringLiteral("@"),
        QStringLiteral("@@"),     QStringLiteral("START"),    QStringLiteral("EXECUTE")};
    static const QStringList display = {QStringLiteral("COLUMN"),    QStringLiteral("BREAK"),
                                        QStringLiteral("COMPUTE"),   QStringLiteral("TTITLE"),
                                        QStringLiteral("BTITLE"),    QStringLiteral("REPHEADER"),
                                        QStringLiteral("REPFOOTER"), QStringLiteral("TIMING")};
    if (run.contains(command))
        return CommandUse::Run;
    if (display.contains(command))
        return CommandUse::NoEffect;
    const QStringList words = upperWords(argument);
    const QString first = words.value(0);
    if (command == u"CLEAR") {
        // CLEAR BUFFER and CLEAR SQL empty what a "/" line would run again.
        return first.startsWith(QLatin1StringView("BUFF")) || first == u"SQL" ? CommandUse::Unsupported
                                                                              : CommandUse::NoEffect;
    }
    if (command == u"SHOW") {
        // The errors of stored code are printed after the statement that made it.
        const bool errors = first.size() >= 3 && QStringLiteral("ERRORS").startsWith(first);
        return errors && words.size() == 1 ? CommandUse::NoEffect : CommandUse::Unsupported;
    }
    if (command == u"SPOOL")
        return words.size() == 1 && first == u"OFF" ? CommandUse::NoEffect : CommandUse::Unsupported;
    if (command == u"SET") {
        const SetOption *option = findSetOption(first);
        if (!option)
            return CommandUse::UnknownSet;
        if (QLatin1StringView(option->name) == u"SERVEROUTPUT")
            return CommandUse::Run;
        if (!option->accepted)
            return CommandUse::NoEffect;
        const QString value = unquoted(words.mid(1).join(u' '));
        const QStringList accepted = QString::fromLatin1(option->accepted).split(u' ');
        return accepted.contains(value) ? CommandUse::NoEffect : CommandUse::Unsupported;
    }
    return CommandUse::Unsupported;
}

QString nestedScriptPath(const QString &argument, const QString &base, QString *error)
{
    QString text = argument.trimmed();
    while (text.endsWith(u';'))
        text = text.chopped(1).trimmed();
    QString name;
    QString rest;
    if (text.startsWith(u'"')) {
        const qsizetype close = text.indexOf(u'"', 1);
        name = text.mid(1, close < 0 ? -1 : close - 1);
        rest = close < 0 ? QString() : text.mid(close + 1).trimmed();
    } else {
        qsizetype end = 0;
        while (end < text.size() && !text[end].isSpace())
            ++end;
        name = text.left(end);
        rest = text.mid(end).trimmed();
    }
    if (name.isEmpty()) {
        if (error)
            *error = QStringLiteral("no script file named");
        return {};
    }
    if (!rest.isEmpty()) {
        if (error)
            *error = QStringLiteral("arguments to a script (%1) are not supported: this client does not "
                                    "substitute &1, &2, ...")
                         .arg(rest);
        return {};
    }
    const qsizetype slash = name.lastIndexOf(u'/');
    if (!name.mid(slash + 1).contains(u'.'))
        name += QStringLiteral(".sql");
    return QDir::cleanPath(QDir::isAbsolutePath(name) ? name : QDir(base).filePath(name));
}

} // namespace cli
