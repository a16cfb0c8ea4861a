#pragma once

// The worksheet's rules on statement texts, free of windows and of the database:
// which statements of a split script hold anything to run, their kind, whether a
// query may be made editable, how it is rewritten to carry ROWID, and the texts an
// execution shows (times, positions, history entries).

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace StatementText {

// ---- splitting and classification ----

// True when the statement holds anything but comments: lines whose trimmed text
// begins with "--" and block comments do not count; an optimizer hint ("/*+")
// does. An unclosed "/*" ends the text.
bool hasContent(const QString &statement);

// 0 a known statement that is not data definition, 1 data definition, -1 not
// recognised, by the leading keywords after comments.
int statementKind(const QString &text);

// The reserved words of the highlighting rules: the words of the rules text after
// the line "// reswords" up to the next empty line, upper-cased.
QStringList reservedWordsFromRules(const QString &rulesText);

// The text tests of an editable query. When they pass, owner and table name the
// one table to look up (owner is loginUser when the reference has no owner);
// names are kept as written. False when a test fails.
struct TableRef
{
    QString owner;
    QString table;
};
bool editableSelectTable(const QString &text, const QStringList &reservedWords, const QString &loginUser,
                         TableRef *table);

// ---- the query run ----

// The clean-ups before a query is sent: empty lines removed, lines that begin
// with "--" emptied, the result trimmed. Literals and quoted names are left as
// typed: a line break inside a literal is not a line of its own.
QString removeEmptyLines(const QString &statement);
QString emptyCommentLines(const QString &statement);

// A query rewritten to carry ROWID as its first column. columns are the table's
// column names in column order (already quoted where needed). A select list that
// is a bare "*" becomes ROWID and the column list; otherwise ROWID goes right after
// the statement's own SELECT keyword (after an optimizer hint that follows it, so
// the hint keeps working), also when comments precede it. The statement is taken
// trimmed and without a trailing ";". sql is empty when the statement cannot be
// rewritten, a bare "*" with no known columns included (the caller then runs it
// read-only). line and insertAt tell where on the trimmed statement the text went
// in, so that an error position can be mapped back to the user's text.
struct RowIdRewrite
{
    QString sql;
    int line = 1;
    int insertAt = 0; // column (1-based) on that line where text was inserted
    int inserted = 0; // characters inserted there
};
RowIdRewrite rewriteWithRowId(const QString &statement, const QString &tableName, const QStringList &columns);
// Maps an error column on the rewritten text back to the user's statement.
int mapErrorColumn(const RowIdRewrite &rewrite, int line, int column);

// True when the select list of the statement (after comments) is a bare "*": the
// first token after SELECT (and a hint or ALL) is the star.
bool selectsStar(const QString &statement);

// ---- table opening ----

// The star line of a table opening's query: with block comments, blanks, full-width
// blanks and line breaks removed, the seventh character is "*"; then the 1-based
// number of the first line that still holds "*" once its blanks are removed.
// 0 when the select list does not start with a star.
int openTableStarLine(const QString &statement);

// The table opening's ROWID form of a query (taken trimmed). With columns (the
// table's names, quoted where needed): every line padded with one blank at each
// end, the first " * " of the star line replaced by " ROWID, " + the columns + " ",
// and every line ended by CR LF. Without columns: "SELECT ROWID," in place of the
// first six characters. A statement that does not begin with the SELECT keyword
// (a comment or a hint first), or whose star line has no " * ", would come out
// broken that way; it takes rewriteWithRowId instead, whose sql may be
// empty: the query then runs unchanged and read-only.
struct OpenTableRewrite
{
    QString sql;
    int starLine = 0;   // as openTableStarLine
    int starColumn = 0; // 1-based column of the replaced star on the user's line
    int columnsLength = 0;
    bool prefixed = false; // "SELECT ROWID," form
    bool general = false;  // the general rewrite below was taken
    RowIdRewrite generalRewrite;
};
OpenTableRewrite openTableWithRowId(const QString &statement, const QStringList &columns);
// An error column on the rewritten text as a column of the user's statement.
int openTableErrorColumn(const OpenTableRewrite &rewrite, int line, int column);

// ---- the non-query run ----

// The test text: block comments removed, lines cut at "--", trimmed, upper-cased,
// double blanks reduced to one.
QString testText(const QString &statement);

// True when an UPDATE or DELETE has a WHERE of its own: a top-level WHERE token,
// not inside a subquery, a literal, a quoted name or a comment.
bool hasTopLevelWhere(const QString &statement);

// Whether the statement keeps its trailing ";" when it is sent (blocks and stored
// code keep it), by kind, statement type and test text.
bool keepsTrailingSemicolon(int kind, int statementType, const QString &testText);
// The statement trimmed and without one trailing ";".
QString withoutTrailingSemicolon(const QString &statement);

// ---- texts of an execution ----

// "経過時間 ： 5 秒", "経過時間 ： 1 分 15 秒".
QString runningTime(qint64 ms);
// "5.004", "1分 15.000".
QString finalTime(qint64 ms);
// The execution time of a table opening while its rows come: "5.004",
// "1 分15.000".
QString openingExecutionTime(qint64 ms);
// The live text of a re-query: "経過時間 ： 5 秒", "経過時間 ： 1 分15 秒".
QString requeryRunningTime(qint64 ms);
// "#,##0".
QString groupedNumber(qint64 n);
// "7行、5列目でエラーが発生しました。" for line and column as shown (the caller adds 4).
QString positionMessage(int line, int column);

// The query that returns a row when the session's user holds the system privilege,
// granted directly or through a role.
QString privilegeTestSql(const QString &privilege);

// The server's major version from its banner, 0 when none.
int serverMajorVersion(const QString &banner);

// A history entry of an execution.
struct HistoryEntry
{
    QString title; // lines joined by blanks, at most 10000 CP932 bytes
    QString name;  // "実行履歴" + date and time, seconds and milliseconds zero-padded
    QString time;  // "YYYY/MM/DD hh:mm"
    QString body;  // the executed text trimmed, each line ended by CR LF
    QString type;  // "2"
};
// Passwords in the text are masked (SavedText::maskPasswords) before anything is taken.
HistoryEntry historyEntry(const QString &executedText, const QDateTime &when);

} // namespace StatementText

// The state texts of a result's first status panel that the execution, the table
// opening and the cancel share.
namespace ResultStatusText {
inline const QString kRunning = QStringLiteral("SQLを実行しています．．．．．");
inline const QString kFetching = QStringLiteral("実行結果を取得しています．．．．．");
inline const QString kCancelled = QStringLiteral("ユーザーによりキャンセルされました。");
inline const QString kErrorOccurred = QStringLiteral("エラーが発生しました。");
// Asked before an action would drop unapplied edits of a result, each naming its action:
// a run of the SQL tab, a re-query of the result, a return to its conditions, a re-sort.
inline const QString kUnappliedEditsRun =
    QStringLiteral("結果グリッドの編集が反映されていません。編集を破棄して実行しますか？");
inline const QString kUnappliedEditsRequery =
    QStringLiteral("結果グリッドの編集が反映されていません。編集を破棄して再実行しますか？");
inline const QString kUnappliedEditsCondition =
    QStringLiteral("結果グリッドの編集が反映されていません。編集を破棄して条件指定画面へ戻りますか？");
inline const QString kUnappliedEditsSort =
    QStringLiteral("結果グリッドの編集が反映されていません。編集を破棄して並べ替えますか？");
} // namespace ResultStatusText
