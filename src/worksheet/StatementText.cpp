#include "worksheet/StatementText.h"

namespace StatementText {

bool hasContent(const QString &)
{
    return false;
}
int statementKind(const QString &)
{
    return -1;
}
QStringList reservedWordsFromRules(const QString &)
{
    return {};
}
bool editableSelectTable(const QString &, const QStringList &, const QString &, TableRef *)
{
    return false;
}
QString removeEmptyLines(const QString &statement)
{
    return statement;
}
QString emptyCommentLines(const QString &statement)
{
    return statement;
}
RowIdRewrite rewriteWithRowId(const QString &, const QString &, const QStringList &)
{
    return {};
}
int mapErrorColumn(const RowIdRewrite &, int, int column)
{
    return column;
}
bool selectsStar(const QString &)
{
    return false;
}
QString testText(const QString &statement)
{
    return statement;
}
bool hasTopLevelWhere(const QString &)
{
    return false;
}
bool keepsTrailingSemicolon(int, int, const QString &)
{
    return false;
}
QString withoutTrailingSemicolon(const QString &statement)
{
    return statement;
}
QString runningTime(qint64)
{
    return {};
}
QString finalTime(qint64)
{
    return {};
}
QString groupedNumber(qint64 n)
{
    return QString::number(n);
}
QString positionMessage(int, int)
{
    return {};
}
int serverMajorVersion(const QString &)
{
    return 0;
}
HistoryEntry historyEntry(const QString &, const QDateTime &)
{
    return {};
}

} // namespace StatementText
