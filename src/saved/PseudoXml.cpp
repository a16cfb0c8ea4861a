#include "saved/PseudoXml.h"

namespace PseudoXml {

namespace {

const QString Crlf = QStringLiteral("\r\n");

QString startTag(const QString &tag)
{
    return u'<' + tag + u'>';
}

QString endTag(const QString &tag)
{
    return QStringLiteral("</") + tag + u'>';
}

} // namespace

QString header()
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"Shift_JIS\" ?>");
}

Writer::Writer(const QString &rootTag) : m_root(rootTag)
{
    m_text = header() + Crlf + startTag(rootTag) + Crlf;
}

void Writer::begin(const QString &tag)
{
    m_text += startLine(tag, m_depth);
    ++m_depth;
}

void Writer::end(const QString &tag)
{
    --m_depth;
    m_text += endLine(tag, m_depth);
}

void Writer::field(const QString &tag, const QString &value)
{
    m_text += fieldLines(tag, value, m_depth);
}

QString Writer::finish()
{
    m_text += endTag(m_root) + Crlf;
    return m_text;
}

QString startLine(const QString &tag, int depth)
{
    return QString(depth, u'\t') + startTag(tag) + Crlf;
}

QString endLine(const QString &tag, int depth)
{
    return QString(depth, u'\t') + endTag(tag) + Crlf;
}

QString fieldLines(const QString &tag, const QString &value, int depth)
{
    QString text = value;
    text.replace(Crlf, QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    text.replace(u'\n', Crlf);
    return QString(depth, u'\t') + startTag(tag) + text + endTag(tag) + Crlf;
}

QStringList splitLines(const QString &text)
{
    QStringList lines = text.split(u'\n');
    for (QString &line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    // The last line end closes the last line; it opens none.
    if (lines.size() > 1 && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

QString singleLineValue(QString line, const QString &tag)
{
    line.remove(u'\t');
    const qsizetype start = tag.size() + 2;
    const qsizetype end = tag.size() + 3;
    if (line.size() < start + end)
        return {};
    return line.mid(start, line.size() - start - end);
}

QString multiLineValue(const QStringList &lines, qsizetype *index, const QString &tag)
{
    const QString open = startTag(tag);
    const QString close = endTag(tag);
    QString first = lines.value(*index);
    first.remove(u'\t');
    if (first.contains(close))
        return singleLineValue(first, tag);
    const qsizetype at = first.indexOf(open);
    QString value = at < 0 ? QString() : first.mid(at + open.size());
    while (*index + 1 < lines.size()) {
        ++*index;
        const QString &line = lines.at(*index);
        const qsizetype stop = line.indexOf(close);
        if (stop >= 0) {
            value += u'\n' + line.left(stop);
            break;
        }
        value += u'\n' + line;
    }
    return value;
}

} // namespace PseudoXml
