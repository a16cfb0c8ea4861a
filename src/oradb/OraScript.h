#pragma once

// Splits a script into the statements to send to the server, with the delimiter ";".
//
// Rules:
// - An ordinary statement ends at a ";" or at a line holding only "/" (blanks around it
//   allowed). Its text leaves out the ";".
// - An anonymous block (first word DECLARE or BEGIN, or a "<<label>>") and the source of
//   stored code (CREATE [OR REPLACE] [EDITIONABLE|NONEDITIONABLE] PROCEDURE, FUNCTION,
//   PACKAGE [BODY], TRIGGER, TYPE [BODY], LIBRARY, or [AND RESOLVE|COMPILE] JAVA) is kept
//   whole, with its own semicolons and the last one, up to a "/" line or the end.
// - Quotes ('...' with '' inside, "...", q'[...]' with any delimiter, N'...', NQ'...')
//   and comments (-- to the end of the line, /* ... */) are respected: a ";" or a "/"
//   line inside them ends nothing. An unclosed quote or comment runs to the end.
// - Comments before a statement belong to it (before a Command too); comments after the
//   last statement form a statement of their own, which the caller may leave out.
//   Statements made only of blanks (";;") are left out. A blank line ends nothing.
// - A line whose first word is a command of the line-mode client (REMARK, SET, PROMPT,
//   SPOOL, @, @@, EXECUTE, ...: see ScriptLexing.cpp) where a statement would begin is a
//   Command item, which is not for the server, ended by its line (a trailing "-"
//   continues it on the next line, except for REMARK and PROMPT). Without this, a REMARK
//   line in front of a CREATE PROCEDURE would make the procedure an ordinary statement
//   and cut it at its first ";". SET TRANSACTION, SET ROLE and SET CONSTRAINTS stay SQL.
// - Line ends may be LF, CR LF or CR, mixed.
//
// Splitting never fails. The text between two items (and before the first and after the
// last) holds only blanks, line breaks, ";" and "/" lines, so nothing of the script is
// lost: the items and the gaps between them make up the whole script. Give it the editor's
// text as it stands (untrimmed), and the offsets are the editor's.

#include <QList>
#include <QString>

struct OraStatement
{
    enum class Kind
    {
        Sql,    // an ordinary statement
        Block,  // an anonymous block or the source of stored code
        Command // a line-mode client command: not for the server
    };
    enum class Terminator
    {
        Semicolon,  // the ";" right after end (blanks may stand between)
        SlashLine,  // the next line that holds only "/"
        LineEnd,    // a Command's own line end
        EndOfScript // the script ended first
    };

    Kind kind = Kind::Sql;
    Terminator terminator = Terminator::EndOfScript;
    // The statement as the script holds it: comments and line breaks kept, blanks at both
    // ends and the delimiter left out.
    QString text;
    // Offsets in the script's QString (UTF-16 code units, from 0): start is the first
    // character of text, end the one just past its last (exclusive), so that
    // text == script.mid(start, end - start).
    qsizetype start = 0;
    qsizetype end = 0;
};

class OraScript
{
public:
    OraScript() = default;
    explicit OraScript(const QString &sql);

    // Replaces the script and splits it at once.
    void setSql(const QString &sql);
    const QString &sql() const { return m_sql; }

    // The items of the script in text order.
    const QList<OraStatement> &statements() const { return m_statements; }

    static QList<OraStatement> split(const QString &script);

private:
    QString m_sql;
    QList<OraStatement> m_statements;
};
