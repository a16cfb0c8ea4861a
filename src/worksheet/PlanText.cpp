/*
 * Composes the SQL and the display text for an Oracle execution plan. The statements clear old
 * plan rows, explain a statement and read the rows back, tied together by one statement id and one
 * owner's PLAN_TABLE. render then turns the rows read into an indented tree, storing each row's
 * depth in the row itself. Nothing is executed here; the caller runs the statements and fills the
 * PlanR list.
 */
#include "worksheet/PlanText.h"

#include "sqltext/SqlQuote.h"

#include <QStringList>

namespace PlanText {

namespace {

// Empty parts are skipped and each part kept is followed by a blank, so callers can append text
// directly.
QString rowText(const PlanR &row)
{
    QString text;
    for (const QString *part : {&row.Operation, &row.Options, &row.ObjectName})
        if (!part->isEmpty())
            text += *part + u' ';
    return text;
}

} // namespace

QString header()
{
    return QStringLiteral("******************** 実行計画 ********************");
}

QString planTableName(const QString &owner)
{
    return u'"' + owner + QStringLiteral("\".\"PLAN_TABLE\"");
}

QString missingPlanTableMessage()
{
    return QStringLiteral("\"PLAN_TABLE\"テーブルが存在しません。\n"
                          "実行計画を取得する場合は\"PLAN_TABLE\"テーブルを作成してください。");
}

// statementId is inserted as it stands, so it must already be a complete SQL literal, and the same
// one in explainSql and selectSql.
QString deleteSql(const QString &owner, const QString &statementId)
{
    return QStringLiteral("DELETE FROM ") + planTableName(owner) + QStringLiteral(" ") +
           QStringLiteral("WHERE STATEMENT_ID = ") + statementId + QStringLiteral(" ");
}

QString explainSql(const QString &owner, const QString &statementId, const QString &statement)
{
    return QStringLiteral("EXPLAIN PLAN SET STATEMENT_ID = ") + statementId + QStringLiteral(" INTO ") +
           planTableName(owner) + QStringLiteral(" FOR ") + QStringLiteral("\r\n") + statement;
}

QString selectSql(const QString &owner, const QString &statementId)
{
    return QStringLiteral("SELECT ") + QStringLiteral("OPERATION, ") + QStringLiteral("OPTIONS, ") +
           QStringLiteral("OBJECT_NAME, ") + QStringLiteral("ID, ") + QStringLiteral("PARENT_ID, ") +
           QStringLiteral("COST ") + QStringLiteral("FROM ") + planTableName(owner) + QStringLiteral(" ") +
           QStringLiteral("WHERE STATEMENT_ID = ") + statementId + QStringLiteral(" ") +
           QStringLiteral("ORDER BY ID ");
}

// Parents must come before their children, as ORDER BY ID in selectSql arranges, because a child's
// level is read from its parent's. Ids 0, 1 under 0 and 2 under 1 get levels 0, 1 and 2, so
// indents of 0, 4 and 8 blanks.
QString render(QList<PlanR> &rows)
{
    QString text;
    for (PlanR &row : rows) {
        if (row.Id == QLatin1String("0")) {
            row.Level = 0;
            text += rowText(row) + QStringLiteral("Cost = ") + row.Cost;
            continue;
        }
        // The break goes before the row, so the text does not end in an empty line.
        text += QStringLiteral("\r\n");
        if (row.ParentId == QLatin1String("0")) {
            row.Level = 1;
        } else {
            // A parent that was not read leaves the row at the margin.
            row.Level = 0;
            for (const PlanR &parent : std::as_const(rows)) {
                if (parent.Id == row.ParentId) {
                    row.Level = parent.Level + 1;
                    break;
                }
            }
        }
        text += QString(4 * row.Level, u' ') + rowText(row);
    }
    return text;
}

QString withoutComments(const QString &text)
{
    QString left;
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype open = text.indexOf(QLatin1String("/*"), at);
        if (open < 0) {
            left += text.mid(at);
            break;
        }
        left += text.mid(at, open - at);
        const qsizetype close = text.indexOf(QLatin1String("*/"), open + 2);
        // An unclosed comment drops the rest of the text.
        if (close < 0)
            break;
        at = close + 2;
    }
    // Only the tail of a line is cut, so a line holding just a "--" comment stays as an empty
    // line.
    QStringList lines = left.split(u'\n');
    for (QString &line : lines) {
        const qsizetype dashes = line.indexOf(QLatin1String("--"));
        if (dashes >= 0)
            line.truncate(dashes);
    }
    return lines.join(u'\n');
}

QString errorText(int line, int column, const QString &message, const QString &previous)
{
    // The server's text ends in its own line break; with the one added the
    // statement starts where the shown line number points.
    const QString error = message.endsWith(u'\n') ? message : message + u'\n';
    const QString head = line != 0 || column != 0
                             ? QString::number(line + 3) + QStringLiteral("行、") + QString::number(column) +
                                   QStringLiteral("列目でエラーが発生しました。")
                             : QStringLiteral("エラーが発生しました。");
    return head + QStringLiteral("\n\n") + error + u'\n' + previous;
}

} // namespace PlanText
