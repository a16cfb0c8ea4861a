#pragma once

// The texts of the explain plan, free of windows and of the database: the
// statements on the login user's plan table and the indented rendering of the
// plan rows it returns.

#include <QList>
#include <QString>

// One row of the plan table as read; every field but Level is the column's text.
struct PlanR
{
    QString Operation;
    QString Options;
    QString ObjectName;
    QString Id;
    QString ParentId;
    QString Cost;
    // Indentation depth: 0 for the statement row, parent's level + 1 below it.
    int Level = 0;
};

namespace PlanText {

// "******************** 実行計画 ********************"
QString header();

// The owner in double quotes, ".", and PLAN_TABLE in double quotes.
QString planTableName(const QString &owner);

// The two-line warning when the plan table is missing.
QString missingPlanTableMessage();

// statementId is the id as it goes into the text (already a quoted literal).
QString deleteSql(const QString &owner, const QString &statementId);
// The statement starts on the second line, so an error line of this text minus
// one is the statement's own line.
QString explainSql(const QString &owner, const QString &statementId, const QString &statement);
QString selectSql(const QString &owner, const QString &statementId);

// The plan as indented text; sets every row's Level. Empty for no rows.
QString render(QList<PlanR> &rows);

// The text without comments, only to tell whether anything is left to explain:
// each "/*" up to the next "*/" (or the end) removed, then every line cut at its
// first "--". Quotes are not looked at.
QString withoutComments(const QString &text);

// What a result's text view shows when a statement failed: the position (the
// line of the explain text plus 3, its column; numbers written plainly) when the
// server gave one, then the error text and the previous content. A position of
// 0, 0 shows "エラーが発生しました。" instead.
QString errorText(int line, int column, const QString &message, const QString &previous);

} // namespace PlanText
