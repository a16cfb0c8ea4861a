#pragma once

// Splits a script into its statements, blocks and line-mode client commands. The
// worksheet and the command-line client both split with it; they differ only where the
// Dialect says so.
//
// Rules (both dialects):
// - An ordinary statement ends at a ";" or at a line holding only "/" (blanks around it
//   allowed). Its text leaves out the ";".
// - An anonymous block (first word DECLARE or BEGIN, or a "<<label>>") and the source of
//   stored code (CREATE [OR REPLACE] [EDITIONABLE|NONEDITIONABLE] PROCEDURE, FUNCTION,
//   PACKAGE [BODY], TRIGGER, TYPE [BODY], LIBRARY, or [AND RESOLVE|COMPILE] JAVA) is kept
//   whole, with its own semicolons and the last one, up to a "/" line or the end.
// - Literals, quoted names and comments are read by the tokenizer (SqlTokens.h): a ";"
//   or a "/" line inside them ends nothing. An unclosed one runs to the end.
// - A command of the line-mode client (REMARK, SET, PROMPT, SPOOL, @, @@, EXECUTE, ...)
//   where an item would begin, with only blanks and comments before it on its line, is a
//   Command item, ended by its line; a trailing "-" continues it on the next line, except
//   for REMARK and PROMPT, whose text is free. SET TRANSACTION, SET ROLE and SET
//   CONSTRAINT[S] stay SQL. A command line is taken as it stands: a quote in a remark
//   opens nothing.
// - Comments before an item belong to it (start); codeStart is its first token of code.
//   Comments after the last item form an item of their own, without code.
// - Blanks and ";" between items are skipped, and so is a "/" line after a finished
//   item. To the worksheet a blank line ends nothing. Line ends may be LF, CR LF or CR,
//   mixed.
//
// Dialect::Client follows the line-mode client where the worksheet does not: a ";" ends
// an ordinary statement only as the last token of code on its line (comments after it on
// that line belong to no item), a "-" that ends a line of an ordinary statement joins the
// next line (joinedDashes), and any Unicode space counts as a blank. A line of blanks ends
// an ordinary statement (terminator BlankLine: the client keeps it unrun in its buffer);
// a "/" line after such a statement, with only comments and commands between, is a
// Command item "/", and R[UN] is a Command item "RUN" anywhere, for the client to run
// its buffer. Blocks keep their blank lines. A line where an item would begin whose first
// code starts no statement (see statementWords) and no command is a Command item named
// unknownCommand, ended by its line.
//
// Splitting never fails. In the worksheet dialect nothing of the script is lost: between
// two items (and before the first and after the last) stand only blanks, line ends, ";"
// and "/" lines.

#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace sqltext {

enum class Dialect
{
    Worksheet,
    Client
};

struct ScriptItem
{
    enum class Kind
    {
        Sql,    // an ordinary statement
        Block,  // an anonymous block or the source of stored code
        Command // a line-mode client command: not for the server
    };
    enum class Terminator
    {
        Semicolon,   // a ";" after end (blanks and comments may stand between)
        SlashLine,   // the next line that holds only "/"
        LineEnd,     // a command's own line end
        EndOfScript, // the script ended first
        BlankLine    // Client: a line of blanks, which ends the statement without running it
    };

    Kind kind = Kind::Sql;
    Terminator terminator = Terminator::EndOfScript;
    // Offsets in the script (UTF-16 code units): start is the first character (leading
    // comments included), end the one just past the last, blanks at both ends and the
    // delimiter left out.
    qsizetype start = 0;
    qsizetype end = 0;
    // The first character of code; -1 when the item holds only comments.
    qsizetype codeStart = -1;
    // Just past the terminator: the ";", the "/" of the line, or end for the others.
    qsizetype terminatorEnd = 0;
    // Command: the command's full name in upper case ("REMARK", "SET", "@", "@@",
    // "EXECUTE", ...) and where the text after its word begins.
    QLatin1StringView command;
    qsizetype argumentStart = 0;
    // Client: the offsets of the dashes that join a line to the next (to read as blanks).
    QList<qsizetype> joinedDashes;
};

// The name of the client dialect's Command item for a line it does not know.
inline constexpr QLatin1StringView unknownCommand("UNKNOWN");

// The client command word abbreviates (case-insensitive), in upper case; empty when it is
// none. Editing commands (APPEND, CHANGE, DEL, INPUT, LIST, ...) are left out: scripts do
// not need them, and some of their abbreviations read like SQL.
QLatin1StringView clientCommand(QStringView word);

// The first max words of a statement in upper case, comments and blanks skipped
// ("CREATE", "OR", "REPLACE", "VIEW"; a "<<" counts as a word); stops at the first token
// that is not a word.
QStringList leadingWords(QStringView text, int max);

// Fed the script piece by piece (a client reading its input line by line), it hands out
// each item as soon as the item is complete.
class ScriptSplitter
{
public:
    explicit ScriptSplitter(Dialect dialect = Dialect::Worksheet);
    ~ScriptSplitter();
    ScriptSplitter(const ScriptSplitter &) = delete;
    ScriptSplitter &operator=(const ScriptSplitter &) = delete;

    // More of the script. Only whole lines are split until finish().
    void append(QStringView text);
    // The script ended: what is open becomes an item.
    void finish();

    bool hasItem() const;
    ScriptItem takeItem();

    // The script as appended so far, less what the splitter no longer needs: when appended
    // piece by piece, text before the items still open and the current line is let go once
    // the items handed out have been taken. In the client dialect so are the comments before
    // an item's code as they are read: its start is then the first line of them still held.
    // Items' offsets are the whole script's; script() starts at scriptBase() of them.
    const QString &script() const;
    qsizetype scriptBase() const;

    static QList<ScriptItem> split(const QString &script, Dialect dialect = Dialect::Worksheet);

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

} // namespace sqltext
