#pragma once

// The worksheet's view of a split script: the items of sqltext::ScriptSplitter (see its
// header for the rules) with their text. Give it the editor's text as it stands
// (untrimmed), and the offsets are the editor's.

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
