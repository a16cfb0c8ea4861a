#pragma once

// The commands of the line-mode client that quarnel-sql runs itself, read from their
// arguments as the server's own client reads them: EXIT and WHENEVER's exit clauses, which
// SET options change nothing here, and where a nested script's file is.

#include <QString>

#include <optional>

namespace cli {

// What ends the session's open transaction when the client exits or goes on after an error.
enum class EndAction
{
    Commit,
    Rollback,
    None // CONTINUE NONE only
};

// EXIT [SUCCESS | FAILURE | WARNING | n | SQL.SQLCODE] [COMMIT | ROLLBACK]
struct ExitClause
{
    enum class Code
    {
        Success,
        Failure,
        Warning,
        Number,
        SqlCode
    };
    Code code = Code::Success;
    int number = 0;
    EndAction action = EndAction::Commit;
    // Whether a code was written: a bare EXIT keeps the client's own status (1 when a
    // statement failed).
    bool codeGiven = false;
};

// EXIT's (or QUIT's) argument, a trailing ";" allowed; none when it is not understood (a
// variable other than SQL.SQLCODE, a bind variable, a stray word): the server's client then
// exits as FAILURE COMMIT.
std::optional<ExitClause> parseExit(const QString &argument);

// WHENEVER {SQLERROR | OSERROR} {EXIT [code] [COMMIT | ROLLBACK] | CONTINUE [COMMIT | ROLLBACK | NONE]}
struct Whenever
{
    bool osError = false;
    bool exit = false; // false: CONTINUE
    ExitClause clause; // EXIT's code and action; CONTINUE's action (None by default)
};

// None, with the reason in error, when the argument is no WHENEVER this client runs.
std::optional<Whenever> parseWhenever(const QString &argument, QString *error);

// The process's exit status for a clause, given the code of the last SQL error (0 when none).
// A nonzero code whose low byte is 0 (the status keeps one byte) exits 1, not 0: a failure is
// never reported as success.
int exitStatus(const ExitClause &clause, int lastSqlCode);

// How the client takes a command item it does not run as SQL.
enum class CommandUse
{
    Run,        // the client runs it (PROMPT, EXIT, WHENEVER, SET SERVEROUTPUT, @, ...)
    NoEffect,   // it shapes only the other client's screen output, which is fixed here
    UnknownSet, // SET of an option the server's client does not know either (SP2-0158)
    Unsupported // a command whose effect the client does not reproduce: the script stops
};

// command as ScriptItem::command ("SET", "COLUMN", ...), argument as ScriptItem::argument.
CommandUse commandUse(const QString &command, const QString &argument);

// The file of a nested script: the first word of the argument of @, @@ or START (double
// quotes allowed), ".sql" added when its name has no extension, relative to base (the calling
// script's folder for @@, the working folder otherwise) unless absolute. Empty, with the reason
// in error, when the argument names no file or passes arguments (&1, ...), which this client
// does not substitute.
QString nestedScriptPath(const QString &argument, const QString &base, QString *error);

// The deepest nesting of scripts the client runs (the server's client stops at the same
// depth, SP2-0309).
inline constexpr int kMaxScriptDepth = 20;

} // namespace cli
