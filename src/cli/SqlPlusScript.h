#pragma once

// Splits a script written for a server's line-mode SQL client into the statements
// to run and the client commands around them, keeping where each piece starts so
// that an error offset inside a statement can be shown as a line and column.

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace sqltext {
class ScriptSplitter;
struct ScriptItem;
} // namespace sqltext

namespace engine {

struct ScriptItem
{
    enum class Kind
    {
        Sql,    // ended by ';' at the end of a line or by a '/' line; text without the terminator
        PlSql,  // anonymous block or stored unit, ended by a '/' line; text kept whole
        Command // a client command (SET, PROMPT, REMARK, @, ...), not for the server
    };
    // A statement ended by a blank line is not an item: it waits in the splitter's buffer
    // until a "/" line or RUN makes it one, or the next statement replaces it.
    Kind kind = Kind::Sql;
    QString text;
    // Command (also set for EXECUTE, whose call becomes a PlSql item): the command's full
    // name in upper case ("PROMPT", "REMARK", "@", "@@", "EXECUTE", ...); UNKNOWN for a
    // line that starts no statement and no command.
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

// The client's error for an item that is no command it knows (SP2-0734); empty for others.
QString clientError(const ScriptItem &item);

// The first max words of a statement in upper case, comments skipped ("CREATE", "OR",
// "REPLACE", "VIEW"); stops at the first character that is not part of a word.
QStringList statementKeywords(const QString &text, int max = 4);

// Fed one line at a time, so a client can run each statement as soon as it is complete.
// The splitting itself is sqltext::ScriptSplitter's, in its client dialect; this gives its
// items the client's form (lines and columns, command arguments, EXECUTE as a block).
class SqlPlusScriptSplitter
{
public:
    SqlPlusScriptSplitter();
    ~SqlPlusScriptSplitter();

    // A line without its line end; a trailing '\r' is dropped.
    void addLine(const QString &line);
    // The script ended: an unterminated statement becomes an item.
    void finish();

    bool hasItem() const { return !m_ready.isEmpty(); }
    ScriptItem takeItem() { return m_ready.takeFirst(); }

    static QList<ScriptItem> split(const QString &script);

private:
    void collect();
    void convert(const sqltext::ScriptItem &item);
    int lineOf(qsizetype offset) const;
    int columnOf(qsizetype offset) const;
    QString clientText(qsizetype from, qsizetype to, const QList<qsizetype> &joinedDashes) const;
    // The script's text from offset on, as far as the splitter still holds it.
    QStringView scriptFrom(qsizetype offset) const;

    std::unique_ptr<sqltext::ScriptSplitter> m_splitter;
    std::optional<ScriptItem> m_buffer; // a statement ended by a blank line, not yet run
    QList<qsizetype> m_lineStarts;      // the offset of each line's first character, from m_firstLineNo
    int m_firstLineNo = 1;
    bool m_bomAtStart = false;
    int m_lineNo = 0; // lines given so far
    QString m_piece;  // the line being given, its line end put back
    // The end of the last line given that held a CR or LF of its own (-1: none so far).
    qsizetype m_lastBreakInLine = -1;
    QList<ScriptItem> m_ready;
};

} // namespace engine
