#include "worksheet/SqlFormatter.h"

#include "oradb/OraScript.h"
#include "sqltext/SqlTokens.h"

#include <QList>

#include <algorithm>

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

Masked mask(const QString &s)
{
    Masked m;
    m.text.reserve(s.size());
    for (const sqltext::Token &t : sqltext::tokenize(s)) {
        const QStringView piece = QStringView(s).mid(t.start, t.length());
        const bool quotedBind = t.kind == sqltext::TokenKind::Bind && piece.size() > 1 && piece[1] == u'"';
        if (t.kind == sqltext::TokenKind::String || t.kind == sqltext::TokenKind::QuotedName ||
            t.kind == sqltext::TokenKind::BlockComment || t.kind == sqltext::TokenKind::LineComment ||
            quotedBind) {
            m.spans << piece.toString();
            m.text += t.kind == sqltext::TokenKind::LineComment ? kLineCommentMark : kSpanMark;
            continue;
        }
        for (const QChar c : piece) {
            // A mark typed into the text stands for itself.
            if (c == kSpanMark || c == kLineCommentMark) {
                m.spans << QString(c);
                m.text += kSpanMark;
            } else {
                m.text += c;
            }
        }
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
qsizetype joinFormLength(QStringView cur)
{
    static const QStringList forms = {QStringLiteral("INNER JOIN "), QStringLiteral("LEFT OUTER JOIN "),
                                      QStringLiteral("RIGHT OUTER JOIN "), QStringLiteral("FULL OUTER JOIN "),
                                      QStringLiteral("CROSS JOIN ")};
    for (const QString &form : forms)
        if (cur.size() >= form.size() && cur.left(form.size()).toString().toUpper() == form)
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

// What is left to lay out (cur) is always a piece of the text from a cursor on:
// the passes move the cursor instead of copying the rest, so that a long
// statement takes no longer per word than a short one. The first trim of cur
// also drops the blanks at the text's end, which the limit then leaves out.
class Cursor
{
public:
    explicit Cursor(const QString &text) : m_text(text), m_limit(text.size())
    {
        m_trimmedEnd = text.size();
        while (m_trimmedEnd > 0 && text.at(m_trimmedEnd - 1).unicode() <= 32)
            --m_trimmedEnd;
    }

    bool isEmpty() const { return m_pos >= m_limit; }
    qsizetype pos() const { return m_pos; }
    QChar at(qsizetype k) const { return m_text.at(k); }
    // The index of the first c in cur, -1 when none.
    qsizetype find(QChar c) const
    {
        const qsizetype k = m_text.indexOf(c, m_pos);
        return k >= 0 && k < m_limit ? k : -1;
    }
    QStringView view(qsizetype from, qsizetype to) const { return QStringView(m_text).mid(from, to - from); }
    QStringView upTo(qsizetype to) const { return view(m_pos, to); }
    QStringView rest() const { return view(m_pos, m_limit); }
    qsizetype limit() const { return m_limit; }

    // cur becomes the text from k on, untrimmed.
    void moveTo(qsizetype k) { m_pos = k; }
    // cur becomes the text from k on, trimmed.
    void moveTrimmedTo(qsizetype k)
    {
        m_limit = std::min(m_limit, m_trimmedEnd);
        while (k < m_limit && m_text.at(k).unicode() <= 32)
            ++k;
        m_pos = std::min(k, m_limit);
    }

private:
    const QString &m_text;
    qsizetype m_limit;
    qsizetype m_trimmedEnd;
    qsizetype m_pos = 0;
};

QString keywordPass(const QString &statement)
{
    const QString text = oneLine(statement);
    Cursor cur(text);
    QString out;
    // A "--" comment ended the last word: what follows must start a new line.
    bool afterLineComment = false;
    auto append = [&](QStringView piece, bool startsLine) {
        if (afterLineComment && !startsLine)
            out += kLineBreak + lastLineIndent(out);
        afterLineComment = false;
        out += piece;
    };

    qsizetype blank;
    while ((blank = cur.find(kBlank)) >= 0) {
        const QStringView word = cur.upTo(blank);
        const QString upper = word.toString().toUpper();
        const qsizetype rest = blank + 1;

        if (startsJoinForm(upper)) {
            if (const qsizetype length = joinFormLength(cur.rest())) {
                const bool newLine = !out.isEmpty();
                append(newLine ? QString(kLineBreak + kTab) : QString(), newLine);
                out += cur.upTo(cur.pos() + length);
                cur.moveTo(cur.pos() + length);
                continue;
            }
        }
        if (isKeyword(upper)) {
            const bool newLine = !out.isEmpty() && upper != QLatin1String("BY");
            append(newLine ? kLineBreak : QString(), newLine);
            if (upper == QLatin1String("AND") || upper == QLatin1String("OR"))
                out += kTab;
            out += word;
            out += kBlank;
            if (upper == QLatin1String("SELECT") || upper == QLatin1String("FROM") ||
                upper == QLatin1String("WHERE") || upper == QLatin1String("BY")) {
                out += kLineBreak + kTab;
                cur.moveTrimmedTo(rest);
            } else {
                cur.moveTo(rest);
            }
            continue;
        }
        if (word.endsWith(kLineCommentMark)) {
            // The comment keeps its line to itself: no blank after it, and the
            // next word goes on a new line.
            append(word, false);
            afterLineComment = true;
        } else {
            append(cur.upTo(rest), false);
        }
        cur.moveTrimmedTo(rest);
    }
    if (!cur.isEmpty())
        append(cur.rest(), false);
    return out;
}

QString commaPass(const QString &text, bool commaAtLineStart)
{
    // nextParenthesis[i]: the first "(" or ")" at i or after it, text.size() when none.
    QList<qsizetype> nextParenthesis(text.size() + 1, text.size());
    for (qsizetype k = text.size() - 1; k >= 0; --k)
        nextParenthesis[k] = text.at(k) == u'(' || text.at(k) == u')' ? k : nextParenthesis[k + 1];

    Cursor cur(text);
    auto insideParentheses = [&](qsizetype comma) {
        for (qsizetype k = comma - 1; k >= cur.pos(); --k) {
            if (text.at(k) == u'(')
                return true;
            if (text.at(k) == u')')
                break;
        }
        const qsizetype next = nextParenthesis[comma + 1];
        return next < cur.limit() && text.at(next) == u')';
    };

    QString out;
    while (!cur.isEmpty()) {
        const qsizetype comma = cur.find(u',');
        if (comma < 0) {
            if (out.endsWith(u','))
                out += kBlank;
            out += cur.rest();
            break;
        }
        if (insideParentheses(comma)) {
            out += cur.upTo(comma + 1);
            out += kBlank;
        } else if (!commaAtLineStart) {
            out += cur.upTo(comma + 1);
            out += kBlank + kLineBreak + kTab;
        } else {
            if (!out.isEmpty())
                out += kBlank;
            out += cur.upTo(comma);
            out += kLineBreak + kTab + u',';
        }
        cur.moveTrimmedTo(comma + 1);
    }
    return out;
}

} // namespace

QString formatStatement(const QString &statement, bool commaAtLineStart)
{
    const Masked masked = mask(statement);
    QString out = commaPass(keywordPass(masked.text), commaAtLineStart);
    // Whatever follows the statement must not run on inside its last "--" comment.
    if (out.endsWith(kLineCommentMark))
        out += kLineBreak;
    return unmask(out, masked.spans);
}

bool keepsOwnSemicolon(const QString &statement)
{
    const QList<OraStatement> items = OraScript::split(statement);
    return items.size() == 1 && items.first().kind == OraStatement::Kind::Block;
}

QString formatStatements(const QStringList &statements, bool commaAtLineStart)
{
    QString out;
    for (qsizetype i = 0; i < statements.size(); ++i) {
        const QString formatted = formatStatement(statements.at(i), commaAtLineStart);
        out += formatted;
        if (i + 1 == statements.size())
            break;
        if (keepsOwnSemicolon(statements.at(i))) {
            // A block runs up to a "/" line: a ";" after its own would leave the
            // next statement inside it.
            if (!formatted.endsWith(kLineBreak))
                out += kLineBreak;
            out += QStringLiteral("/") + kLineBreak + kLineBreak;
        } else {
            out += QStringLiteral(";") + kLineBreak + kLineBreak;
        }
    }
    return out;
}

} // namespace SqlFormatter
