/*
 * Wraps the lines of a text between a left and a right string, or strips that wrapping again, and
 * can change the letter case of the outcome. MakeCode cuts the source with splitLines, sends each
 * line through forwardLine or reverseLine and joins the pieces. Those two add the CR LF
 * themselves, so the result has it whatever breaks the source had.
 */
#include "tools/CreateCodeText.h"

#include <QLocale>

namespace CreateCodeText {

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

QString forwardLine(const QString &line, const CreateCodeOptions &options)
{
    // Quotes are doubled before the wrapping goes on, so quotes inside leftCode and rightCode stay
    // as given.
    QString body = line;
    if (options.changeQuote)
        body.replace(u'\'', QStringLiteral("''"));
    return options.leftCode + body + options.rightCode + kLineEnd;
}

QString reverseLine(const QString &source, const CreateCodeOptions &options)
{
    QString line = source;
    if (options.changeQuote)
        line.replace(QStringLiteral("''"), QStringLiteral("'"));
    QString trimmed = line;
    if (options.leftSpace) {
        qsizetype start = 0;
        while (start < trimmed.size() && trimmed.at(start).unicode() <= 32)
            ++start;
        trimmed = trimmed.mid(start);
    }
    // A line that does not carry the left text keeps its indentation: it is not
    // one of the wrapped lines, and its layout is the user's.
    if (trimmed.startsWith(options.leftCode, Qt::CaseSensitive))
        line = trimmed.mid(options.leftCode.size());
    // An empty right text would be found at position 0 and cut the whole line away.
    if (!options.rightCode.isEmpty()) {
        const qsizetype at = line.indexOf(options.rightCode, 0, Qt::CaseSensitive);
        if (at >= 0)
            line.truncate(at);
    }
    return line + kLineEnd;
}

} // namespace

QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        // CR LF is one break: without this skip "a\r\nb" would give an empty line between a and b.
        if (c == u'\r' && i + 1 < size && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(text.mid(start));
    return lines;
}

QString MakeCode(const QString &source, const CreateCodeOptions &options)
{
    QString result;
    for (const QString &line : splitLines(source))
        result += options.reverse ? reverseLine(line, options) : forwardLine(line, options);
    // The system's locale decides the letters, full-width ones included.
    switch (options.charCase) {
    case CreateCodeOptions::CharCase::Upper:
        return QLocale::system().toUpper(result);
    case CreateCodeOptions::CharCase::Lower:
        return QLocale::system().toLower(result);
    case CreateCodeOptions::CharCase::Keep:
        break;
    }
    return result;
}

} // namespace CreateCodeText
