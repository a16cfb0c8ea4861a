#include "worksheet/SqlFormatter.h"

#include <QList>

namespace SqlFormatter {

namespace {

const QString kLineBreak = QStringLiteral("\r\n");
constexpr QChar kTab = u'\t';
constexpr QChar kBlank = u' ';

// While the passes run, every literal, quoted name and comment stands as one
// character that is neither a blank, a line break, a comma nor a parenthesis, so
// that no rule can split, join or break inside it. A "--" comment has a marker of
// its own because the line break after it must survive.
constexpr QChar kSpanMark = QChar(0xE000);
constexpr QChar kLineCommentMark = QChar(0xE001);

struct Masked
{
    QString text;
    QStringList spans; // in text order, one per mark
};

bool isIdentifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

// The closing delimiter of q'<open>...<close>'; a null QChar when open cannot
// start such a literal.
QChar quoteDelimiterClose(QChar open)
{
    switch (open.unicode()) {
    case u'[':
        return u']';
    case u'{':
        return u'}';
    case u'(':
        return u')';
    case u'<':
        return u'>';
    default:
        break;
    }
    if (open.isSpace() || open == u'\'' || open.isNull())
        return QChar();
    return open;
}

// The index just past the span that starts at i, or -1 when no span starts there.
// Unclosed literals and comments run to the end.
qsizetype spanEnd(const QString &s, qsizetype i, bool *lineComment)
{
    const qsizetype n = s.size();
    const QChar c = s.at(i);
    *lineComment = false;
    auto next = [&](qsizetype k) { return k < n ? s.at(k) : QChar(); };

    if (c == kSpanMark || c == kLineCommentMark)
        return i + 1;
    if (c == u'-' && next(i + 1) == u'-') {
        qsizetype k = i + 2;
        while (k < n && s.at(k) != u'\r' && s.at(k) != u'\n')
            ++k;
        *lineComment = true;
        return k;
    }
    if (c == u'/' && next(i + 1) == u'*') {
        const qsizetype close = s.indexOf(QLatin1String("*/"), i + 2);
        return close < 0 ? n : close + 2;
    }
    if (c == u'\'' || c == u'"') {
        qsizetype k = i + 1;
        while (k < n) {
            if (s.at(k) == c) {
                if (next(k + 1) == c) {
                    k += 2;
                    continue;
                }
                return k + 1;
            }
            ++k;
        }
        return n;
    }
    // q'[...]', also after N: the prefix must start a token of its own.
    if ((c == u'q' || c == u'Q' || c == u'n' || c == u'N') && (i == 0 || !isIdentifierChar(s.at(i - 1)))) {
        qsizetype k = i;
        if (c == u'n' || c == u'N')
            ++k;
        if (next(k) != u'q' && next(k) != u'Q')
            return -1;
        if (next(k + 1) != u'\'')
            return -1;
        const QChar close = quoteDelimiterClose(next(k + 2));
        if (close.isNull())
            return -1;
        const QString closing = QString(close) + u'\'';
        const qsizetype end = s.indexOf(closing, k + 3);
        return end < 0 ? n : end + 2;
    }
    return -1;
}

Masked mask(const QString &s)
{
    Masked m;
    m.text.reserve(s.size());
    qsizetype i = 0;
    while (i < s.size()) {
        bool lineComment = false;
        const qsizetype end = spanEnd(s, i, &lineComment);
        if (end < 0) {
            m.text += s.at(i++);
            continue;
        }
        m.spans << s.mid(i, end - i);
        m.text += lineComment ? kLineCommentMark : kSpanMark;
        i = end;
    }
    return m;
}

QString unmask(const QString &text, const QStringList &spans)
{
    QString out;
    out.reserve(text.size());
    qsizetype next = 0;
    for (const QChar c : text) {
        if ((c == kSpanMark || c == kLineCommentMark) && next < spans.size())
            out += spans.at(next++);
        else
            out += c;
    }
    return out;
}

// Blanks and control characters at both ends removed; other white space (an
// ideographic blank in particular) belongs to the text.
QString trimmed(const QString &s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s.at(b).unicode() <= 32)
        ++b;
    while (e > b && s.at(e - 1).unicode() <= 32)
        --e;
    return s.mid(b, e - b);
}

// A blank followed by a line break becomes that blank; any other line break
// becomes a blank.
QString oneLine(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c != u'\r' && c != u'\n') {
            out += c;
            continue;
        }
        const bool afterBlank = i > 0 && s.at(i - 1) == kBlank;
        if (c == u'\r' && i + 1 < s.size() && s.at(i + 1) == u'\n')
            ++i;
        if (!afterBlank)
            out += kBlank;
    }
    return out;
}

bool isKeyword(const QString &upper)
{
    static const QStringList keywords = {
        QStringLiteral("SELECT"),   QStringLiteral("INSERT"),    QStringLiteral("UPDATE"),
        QStringLiteral("DELETE"),   QStringLiteral("MERGE"),     QStringLiteral("FROM"),
        QStringLiteral("WHERE"),    QStringLiteral("AND"),       QStringLiteral("OR"),
        QStringLiteral("SET"),      QStringLiteral("ORDER"),     QStringLiteral("GROUP"),
        QStringLiteral("HAVING"),   QStringLiteral("UNION"),     QStringLiteral("EXCEPT"),
        QStringLiteral("MINUS"),    QStringLiteral("INTERSECT"), QStringLiteral("USING"),
        QStringLiteral("TRUNCATE"), QStringLiteral("DROP"),      QStringLiteral("BY")};
    return keywords.contains(upper);
}

bool startsJoinForm(const QString &upper)
{
    return upper == QLatin1String("INNER") || upper == QLatin1String("LEFT") ||
           upper == QLatin1String("RIGHT") || upper == QLatin1String("FULL") ||
           upper == QLatin1String("CROSS");
}

// The length of the JOIN form at the start of cur, 0 when none.
qsizetype joinFormLength(const QString &cur)
{
    static const QStringList forms = {QStringLiteral("INNER JOIN "), QStringLiteral("LEFT OUTER JOIN "),
                                      QStringLiteral("RIGHT OUTER JOIN "), QStringLiteral("FULL OUTER JOIN "),
                                      QStringLiteral("CROSS JOIN ")};
    for (const QString &form : forms)
        if (cur.size() >= form.size() && cur.left(form.size()).toUpper() == form)
            return form.size();
    return 0;
}

// The tab that begins the last line of out, if any: the line after a "--"
// comment continues at the comment's indentation.
QString lastLineIndent(const QString &out)
{
    const qsizetype lineStart = out.lastIndexOf(u'\n') + 1;
    return lineStart < out.size() && out.at(lineStart) == kTab ? QString(kTab) : QString();
}

QString keywordPass(const QString &statement)
{
    QString out;
    QString cur = oneLine(statement);
    // A "--" comment ended the last word: what follows must start a new line.
    bool afterLineComment = false;
    auto append = [&](const QString &text, bool startsLine) {
        if (afterLineComment && !startsLine)
            out += kLineBreak + lastLineIndent(out);
        afterLineComment = false;
        out += text;
    };

    qsizetype blank;
    while ((blank = cur.indexOf(kBlank)) >= 0) {
        const QString word = cur.left(blank);
        const QString upper = word.toUpper();
        const QString rest = cur.mid(blank + 1);

        if (startsJoinForm(upper)) {
            if (const qsizetype length = joinFormLength(cur)) {
                const bool newLine = !out.isEmpty();
                append(newLine ? QString(kLineBreak + kTab) : QString(), newLine);
                out += cur.left(length);
                cur = cur.mid(length);
                continue;
            }
        }
        if (isKeyword(upper)) {
            const bool newLine = !out.isEmpty() && upper != QLatin1String("BY");
            append(newLine ? kLineBreak : QString(), newLine);
            if (upper == QLatin1String("AND") || upper == QLatin1String("OR"))
                out += kTab;
            out += word + kBlank;
            if (upper == QLatin1String("SELECT") || upper == QLatin1String("FROM") ||
                upper == QLatin1String("WHERE") || upper == QLatin1String("BY")) {
                out += kLineBreak + kTab;
                cur = trimmed(rest);
            } else {
                cur = rest;
            }
            continue;
        }
        if (word.endsWith(kLineCommentMark)) {
            // The comment keeps its line to itself: no blank after it, and the
            // next word goes on a new line.
            append(word, false);
            afterLineComment = true;
        } else {
            append(word + kBlank, false);
        }
        cur = trimmed(rest);
    }
    if (!cur.isEmpty())
        append(cur, false);
    if (out.endsWith(kLineCommentMark))
        out += kLineBreak;
    return out;
}

bool insideParentheses(const QString &cur, qsizetype comma)
{
    for (qsizetype k = comma - 1; k >= 0; --k) {
        if (cur.at(k) == u'(')
            return true;
        if (cur.at(k) == u')')
            break;
    }
    for (qsizetype k = comma + 1; k < cur.size(); ++k) {
        if (cur.at(k) == u')')
            return true;
        if (cur.at(k) == u'(')
            return false;
    }
    return false;
}

QString commaPass(const QString &text, bool commaAtLineStart)
{
    QString out;
    QString cur = text;
    while (!cur.isEmpty()) {
        const qsizetype comma = cur.indexOf(u',');
        if (comma < 0) {
            if (out.endsWith(u','))
                out += kBlank;
            out += cur;
            break;
        }
        if (insideParentheses(cur, comma)) {
            out += cur.left(comma + 1) + kBlank;
        } else if (!commaAtLineStart) {
            out += cur.left(comma + 1) + kBlank + kLineBreak + kTab;
        } else {
            if (!out.isEmpty())
                out += kBlank;
            out += cur.left(comma) + kLineBreak + kTab + u',';
        }
        cur = trimmed(cur.mid(comma + 1));
    }
    return out;
}

} // namespace

QString formatStatement(const QString &statement, bool commaAtLineStart)
{
    const Masked masked = mask(statement);
    return unmask(commaPass(keywordPass(masked.text), commaAtLineStart), masked.spans);
}

QString formatStatements(const QStringList &statements, bool commaAtLineStart)
{
    QStringList parts;
    parts.reserve(statements.size());
    for (const QString &s : statements)
        parts << formatStatement(s, commaAtLineStart);
    return parts.join(QStringLiteral(";\r\n\r\n"));
}

} // namespace SqlFormatter
