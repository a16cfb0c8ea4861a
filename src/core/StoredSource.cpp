#include "core/StoredSource.h"

namespace storedsource {

namespace {

bool isBlank(QChar c)
{
    return c.unicode() <= ' ';
}

// Upper case one character at a time, so that positions in it are positions in text.
QString upperKeepingLength(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        c = c.toUpper();
    return out;
}

qsizetype skipBlanks(const QString &text, qsizetype at)
{
    while (at < text.size() && isBlank(text.at(at)))
        ++at;
    return at;
}

struct Identifier
{
    QString value; // upper-cased when it was not quoted
    qsizetype end = -1;
};

// The identifier at `at`: "quoted" or a plain name; end -1 when none stands there.
Identifier identifierAt(const QString &text, qsizetype at)
{
    Identifier out;
    if (at >= text.size())
        return out;
    if (text.at(at) == u'"') {
        const qsizetype close = text.indexOf(u'"', at + 1);
        if (close > at + 1) {
            out.value = text.mid(at + 1, close - at - 1);
            out.end = close + 1;
        }
        return out;
    }
    if (!text.at(at).isLetter())
        return out;
    qsizetype end = at + 1;
    while (end < text.size()) {
        const QChar c = text.at(end);
        if (!c.isLetterOrNumber() && c != u'_' && c != u'$' && c != u'#')
            break;
        ++end;
    }
    out.value = upperKeepingLength(text.mid(at, end - at));
    out.end = end;
    return out;
}

// Where the unit's name ends in the text after the kind word: "[owner .] name" with
// the name the unit's own; -1 when the text does not have that shape.
qsizetype unitNameEnd(const QString &text, const QString &name)
{
    const Identifier first = identifierAt(text, skipBlanks(text, 0));
    if (first.end < 0)
        return -1;
    const qsizetype afterFirst = skipBlanks(text, first.end);
    if (afterFirst < text.size() && text.at(afterFirst) == u'.') {
        const Identifier second = identifierAt(text, skipBlanks(text, afterFirst + 1));
        if (second.end >= 0 && second.value == name)
            return second.end;
        return -1;
    }
    return first.value == name ? first.end : -1;
}

} // namespace

void appendStoredLines(QStringList &lines, const QString &text)
{
    qsizetype start = 0;
    for (;;) {
        const qsizetype feed = text.indexOf(u'\n', start);
        if (feed < 0)
            break;
        // A source saved with CR LF keeps its CR before the feed: the reader's own line
        // ends replace both.
        qsizetype end = feed;
        if (end > start && text.at(end - 1) == u'\r')
            --end;
        lines << text.mid(start, end - start);
        start = feed + 1;
    }
    if (start < text.size())
        lines << text.mid(start);
}

QString trimmedText(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

qsizetype unitTextStart(const QString &kind, const QString &name, const QString &text)
{
    qsizetype from = 0;
    const qsizetype kindAt = upperKeepingLength(text).indexOf(kind);
    if (kindAt >= 0) {
        from = skipBlanks(text, kindAt + kind.size());
        const qsizetype nameEnd = unitNameEnd(text.mid(from), name);
        if (nameEnd >= 0)
            return skipBlanks(text, from + nameEnd);
    }
    const QString upperName = upperKeepingLength(name);
    const qsizetype nameAt = upperKeepingLength(text.mid(from)).indexOf(upperName);
    if (nameAt < 0)
        return kindAt >= 0 ? from : -1;
    qsizetype after = from + nameAt + upperName.size();
    if (after < text.size() && text.at(after) == u'"')
        ++after;
    return skipBlanks(text, after);
}

QString textAfterUnitName(const QString &kind, const QString &name, const QString &text)
{
    const qsizetype start = unitTextStart(kind, name, text);
    return start < 0 ? text : trimmedText(text.mid(start));
}

} // namespace storedsource
