#include "results/ResultObjects.h"

#include "core/IdentifierQuoting.h"
#include "platform/Cp932.h"
#include "results/ResultTexts.h"
#include "sqltext/SqlQuote.h"

#include <QLocale>

namespace ResultObjects {

namespace {

constexpr qsizetype kMaxNameBytes = 30;

QString asWritten(const QString &identifier)
{
    return sqltext::identifierAsWritten(identifier, NeedsDoubleQuote(identifier, 0));
}

} // namespace

QString automaticName(const QString &prefix, const QDateTime &now)
{
    const QTime time = now.time();
    return prefix + now.date().toString(QStringLiteral("yyyyMMdd")) +
           QStringLiteral("%1").arg(time.hour(), 2, 10, QLatin1Char('0')) +
           QStringLiteral("%1").arg(time.minute(), 2, 10, QLatin1Char('0')) + QString::number(time.second()) +
           QString::number(time.msec());
}

QString withoutSurroundingQuotes(const QString &name)
{
    if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
        return name.mid(1, name.size() - 2);
    return name;
}

QString typedName(const QString &text)
{
    if (text.startsWith(u'"'))
        return text;
    return QLocale::system().toUpper(text);
}

QString nameRefusal(const QString &name)
{
    if (name.isEmpty())
        return ResultTexts::nameEmpty();
    const Cp932::Encoded encoded = Cp932::encode(name);
    if (!encoded.ok())
        return encoded.error;
    if (encoded.bytes.size() > kMaxNameBytes)
        return ResultTexts::nameTooLong();
    return QString();
}

QString creationStatement(bool view, const QString &schema, const QString &name, const QString &source)
{
    QString select = source.trimmed();
    // The worksheet runs a statement without its closing semicolon; so does the DDL.
    if (select.endsWith(u';'))
        select = select.chopped(1).trimmed();
    QString sql = QStringLiteral("CREATE ") + (view ? QStringLiteral("VIEW ") : QStringLiteral("TABLE ")) +
                  asWritten(schema) + u'.' + asWritten(withoutSurroundingQuotes(name)) + u' ' +
                  QStringLiteral(" AS ") + select + u' ';
    if (view)
        sql += QStringLiteral("WITH READ ONLY ");
    return sql;
}

ConditionStatement conditionStatementWithRowId(const QString &statement, const QStringList &columns)
{
    const QString text = statement.trimmed();
    const qsizetype star = text.indexOf(u'*');
    // "SELECT ROWID,  * FROM ..." without columns is refused by the server: the
    // statement then runs as the dialog built it, and the rows stay read-only.
    if (columns.isEmpty() || star < 0)
        return {text, false};
    return {text.left(star) + QStringLiteral("ROWID, ") + columns.join(QStringLiteral(", ")) +
                text.mid(star + 1),
            true};
}

} // namespace ResultObjects
