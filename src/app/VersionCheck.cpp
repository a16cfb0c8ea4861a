#include "app/VersionCheck.h"

#include <QList>

namespace VersionCheck {

namespace {

std::optional<QList<qulonglong>> parts(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    QList<qulonglong> result;
    for (const QString &part : trimmed.split(u'.')) {
        if (part.isEmpty() || part.size() > 9)
            return std::nullopt;
        for (const QChar c : part)
            if (c < u'0' || c > u'9')
                return std::nullopt;
        result.append(part.toULongLong());
    }
    return result;
}

} // namespace

bool isVersionNumber(const QString &text)
{
    return parts(text).has_value();
}

std::optional<int> compare(const QString &a, const QString &b)
{
    const auto pa = parts(a);
    const auto pb = parts(b);
    if (!pa || !pb)
        return std::nullopt;
    const qsizetype n = std::max(pa->size(), pb->size());
    for (qsizetype i = 0; i < n; ++i) {
        const qulonglong x = i < pa->size() ? pa->at(i) : 0;
        const qulonglong y = i < pb->size() ? pb->at(i) : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

Proxy parseProxy(const QString &value)
{
    QString text = value.trimmed();
    if (text.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive))
        text = text.mid(7);
    if (text.endsWith(u'/'))
        text.chop(1);
    const qsizetype colon = text.indexOf(u':');
    if (colon <= 0)
        return {};
    const QString host = text.left(colon);
    const QString portText = text.mid(colon + 1);
    if (host.contains(u'@') || host.contains(u'/') || portText.isEmpty() || portText.size() > 5)
        return {};
    for (const QChar c : portText)
        if (c < u'0' || c > u'9')
            return {};
    const int port = portText.toInt();
    if (port < 1 || port > 65535)
        return {};
    return Proxy{true, host, port};
}

QString resourceUrl(const QString &baseUrl, const QString &path)
{
    QString base = baseUrl.trimmed();
    if (base.isEmpty())
        return {};
    while (base.endsWith(u'/'))
        base.chop(1);
    return base + path;
}

} // namespace VersionCheck
