#include "sqltext/SqlQuote.h"

namespace sqltext {

namespace {

QString enclosed(QStringView text, QChar quote)
{
    QString out;
    out.reserve(text.size() + 2);
    out += quote;
    for (const QChar c : text) {
        out += c;
        if (c == quote)
            out += quote;
    }
    out += quote;
    return out;
}

} // namespace

QString quoteLiteral(QStringView text)
{
    return enclosed(text, u'\'');
}

QString quoteIdentifier(QStringView name)
{
    return enclosed(name, u'"');
}

QString identifierAsWritten(const QString &name, bool needsQuotes)
{
    return needsQuotes ? quoteIdentifier(name) : name;
}

} // namespace sqltext
