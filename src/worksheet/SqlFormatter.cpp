#include "worksheet/SqlFormatter.h"

namespace SqlFormatter {

QString formatStatement(const QString &statement, bool)
{
    return statement;
}

QString formatStatements(const QStringList &statements, bool commaAtLineStart)
{
    QStringList parts;
    for (const QString &s : statements)
        parts << formatStatement(s, commaAtLineStart);
    return parts.join(QStringLiteral(";\r\n\r\n"));
}

} // namespace SqlFormatter
