#pragma once

// Splits a script written for a server's line-mode SQL client into the statements
// to run and the client commands around them, keeping where each piece starts so
// that an error offset inside a statement can be shown as a line and column.

#include <QList>
#include <QString>
#include <QStringList>

namespace engine {

struct ScriptItem
{
    enum class Kind
    {
        Sql,    // ended by ';' at the end of a line or by a '/' line; text without the terminator
        PlSql,  // anonymous block or stored unit, ended by a '/' line; text kept whole
        Command // a client command (SET, PROMPT, REMARK, @, ...), not for the server
    };
    Kind kind = Kind::Sql;
    QString text;
    // Command (also set for EXECUTE, whose call becomes a PlSql item): the command's full
    // name in upper case ("PROMPT", "REMARK", "@", "@@", "EXECUTE", ...).
    QString command;
    // Command: what follows the command word, trimmed; continuation lines joined.
    QString argument;
    int line = 0;    // 1-based line of the first character of the script's part of text
    int column = 0;  // 1-based column of that character
    int endLine = 0; // the last line the item took, terminator included
    // Characters at the start of text that are not in the script (EXECUTE's "BEGIN ").
    int prefixLength = 0;
    // False when the script ended before the statement's terminator.
    bool terminated = true;
};

struct ScriptPosition
{
    int line = 0;
    int column = 0;
};

// Where the character at offset in item.text stands in the script. Offsets outside the
// text are clamped to it.
ScriptPosition scriptPosition(const ScriptItem &item, int offset);

// The first max words of a statement in upper case, comments skipped ("CREATE", "OR",
// "REPLACE", "VIEW"); stops at the first character that is not part of a word.
QStringList statementKeywords(const QString &text, int max = 4);

// Fed one line at a time, so a client can run each statement as soon as it is complete.
class SqlPlusScriptSplitter
{
public:
    // A line without its line end; a trailing '\r' is dropped.
    void addLine(const QString &line);
    // The script ended: an unterminated statement becomes an item.
    void finish();

    bool hasItem() const { return !m_ready.isEmpty(); }
    ScriptItem takeItem() { return m_ready.takeFirst(); }

    static QList<ScriptItem> split(const QString &script);

private:
    enum class Mode
    {
        Unknown,
        Sql,
        PlSql
    };
    enum class Lex
    {
        Normal,
        String,
        QuotedName,
        BlockComment
    };

    void startStatement(const QString &line, int column);
    void continueStatement(const QString &line);
    // Scans one line of statement text; true when a ';' is its last significant token
    // (its index in *semicolon).
    bool scanLine(const QString &line, int from, int *semicolon);
    bool handleCommand(const QString &line, int start);
    void emitStatement(bool terminated);
    void emitCommand();

    QList<ScriptItem> m_ready;
    int m_lineNo = 0;

    bool m_inStatement = false;
    bool m_inLeadingComment = false;
    Mode m_mode = Mode::Unknown;
    Lex m_lex = Lex::Normal;
    QChar m_quoteClose; // the character that closes a q'' string, or '\'' for an ordinary one
    bool m_qQuote = false;
    QStringList m_lines; // the statement's lines; the first from its start column
    int m_startLine = 0;
    int m_startColumn = 0;

    bool m_inCommand = false; // a command continued with '-'
    ScriptItem m_command;
};

} // namespace engine
