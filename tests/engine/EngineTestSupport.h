#pragma once

// What the engine's tests share: connecting, catching the error code of a call, reading a
// query's rows as text and running the command-line client on a script.

#include "engine/Engine.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace enginetest {

// The file of the database named by SID in this test's data folder.
QString databaseFile(const QString &sid);

// Connection parameters naming this test executable as the session's program, with this
// test's data folder.
engine::ConnectParams connectParams(const QString &sid, const QString &user, const QString &password,
                                    engine::ConnectMode mode = engine::ConnectMode::Normal);

// The Oracle error code f throws (0 if none), with its message and offset when asked for.
int errorCode(const std::function<void()> &f, QString *message = nullptr, int *offset = nullptr);

// All rows of a query, cells as display texts joined by "|"; NULL shows as nullText.
QStringList rows(engine::Session &s, const QString &sql, const QString &nullText = {});
// The first row of rows(), or "<none>" when the query returns nothing.
QString scalar(engine::Session &s, const QString &sql);
QStringList columnNames(engine::Session &s, const QString &sql);
void run(engine::Session &s, const QStringList &statements);
// The outcome of a statement as the tables of cases write it: a query's rows (cells joined by
// "|", NULL as empty text, rows by "/"), "" for any other statement that succeeds, or
// "ORA-nnnnn" with its message in message when asked for.
QString outcome(engine::Session &s, const QString &sql, QString *message = nullptr);
// A table of statement cases: addCaseColumns() adds the columns "setup" (statements run
// first), "statement", "expected" (its outcome), "check" (a query run afterwards, or none)
// and "checked" (its outcome); checkCase() runs the row on s.
void addCaseColumns();
void checkCase(engine::Session &s);
// Runs the statements on s, then the query, and compares the query's rows with expected; when
// expected is the one text "ORA-nnnnn", the error the statements or the query fail with.
void checkRowsAfter(engine::Session &s, const QStringList &statements, const QString &query,
                    const QStringList &expected);
// Runs a block whose :R is an OUT bind; answers what the block left in it ("<null>" for NULL,
// "<no R>" without one) or the error's text.
QString runForR(engine::Session &s, const QString &block);
// A table of blocks, each with the :R it leaves: blockColumns() adds the columns "block" and
// "expected"; checkBlockAnswer() runs the row's block on s.
void blockColumns();
void checkBlockAnswer(engine::Session &s);
// What one step of a scripted case answers: a block its :R (runForR), a query its first row,
// any other statement nothing; an error its whole text.
QString stepAnswer(engine::Session &s, const QString &step);
// Whether a step's answer is the one wanted: exactly, or "ORA-nnnnn" its first line's code,
// or "~text" anything holding text.
bool stepAnswers(const QString &got, const QString &want);
// A table of scripted cases: stepColumns() adds the columns "steps" and "expected";
// checkSteps() runs the steps on s in turn, each answering its expected (stepAnswers).
void stepColumns();
void checkSteps(engine::Session &s, const QStringList &steps, const QStringList &expected);

// The command-line client: QUARNEL_SQL under ctest, else the path known at build time.
QString cliPath();

struct CliResult
{
    int exitCode = -1; // -1 when it did not start, crashed or ran out of time
    QString out;
    QString err;
};

// Runs the client under this test's QUARNEL_HOME with no password in its environment; env
// adds NAME=VALUE pairs.
CliResult runCli(const QStringList &args, const QByteArray &input = {}, const QStringList &env = {});

} // namespace enginetest
