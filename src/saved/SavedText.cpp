#include "saved/SavedText.h"

#include "platform/Cp932.h"
#include "sqltext/SqlTokens.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace SavedText {

namespace {

const QString Mask = QStringLiteral("********");

// Bytes of one character the way the title counts them.
qsizetype charBytes(char32_t ch)
{
    const QString one = QString::fromUcs4(&ch, 1);
    const Cp932::Encoded e = Cp932::encode(one);
    return e.ok() ? e.bytes.size() : 2;
}

// The number of characters of text (in UTF-16 units) that fit in max bytes.
qsizetype fittingLength(const QString &text, qsizetype max)
{
    // No character takes more than two bytes, nor less than one.
    if (text.size() <= max / 2)
        return text.size();
    const Cp932::Encoded encoded = Cp932::encode(QStringView(text).left(max));
    if (encoded.ok()) {
        const QByteArray &bytes = encoded.bytes;
        if (bytes.size() <= max)
            return std::min(text.size(), max);
        qsizetype cut = max;
        // A double-byte character that starts at the last byte allowed goes whole.
        if (Cp932::isDoubleByteAt(bytes, max - 1) &&
            !Cp932::isDoubleByteAt(QByteArrayView(bytes).first(max), max - 1))
            cut = max - 1;
        return Cp932::decode(QByteArrayView(bytes).first(cut)).size();
    }
    // The history keeps such a text in memory only; count it character by character.
    qsizetype bytes = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const bool pair =
            text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const char32_t ch = pair ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : text.at(i).unicode();
        const qsizetype size = charBytes(ch);
        if (bytes + size > max)
            break;
        bytes += size;
        i += pair ? 2 : 1;
    }
    return i;
}

bool isWord(const QString &text, const sqltext::Token &t, QLatin1StringView word)
{
    return t.kind == sqltext::TokenKind::Word &&
           QStringView(text).mid(t.start, t.length()).compare(word, Qt::CaseInsensitive) == 0;
}

bool isOperator(const QString &text, const sqltext::Token &t, QChar op)
{
    return t.kind == sqltext::TokenKind::Operator && t.length() == 1 && text.at(t.start) == op;
}

bool isValue(sqltext::TokenKind kind)
{
    using sqltext::TokenKind;
    return kind == TokenKind::Word || kind == TokenKind::QuotedName || kind == TokenKind::String ||
           kind == TokenKind::Number || kind == TokenKind::Bind;
}

struct Range
{
    qsizetype start;
    qsizetype end;
    QString with = Mask;
};

// A statement run by EXECUTE IMMEDIATE sits in a literal, which may hold another: deeper
// than this, a literal is kept as written.
constexpr int kLiteralDepth = 4;

// The text a literal stands for and how to write a text back in its form: 'a''b', N'...',
// q'[...]' with any delimiter. A literal the text ends before it is closed has no form.
struct Literal
{
    QString prefix; // up to and with the opening quote (and q's delimiter)
    QString suffix; // the closing delimiter and quote
    QString value;
    bool doubled = false; // '' inside stands for one quote
};

std::optional<Literal> readLiteral(QStringView token)
{
    Literal l;
    qsizetype at = 0;
    if (at < token.size() && (token.at(at) == u'n' || token.at(at) == u'N'))
        ++at;
    const bool q = at < token.size() && (token.at(at) == u'q' || token.at(at) == u'Q');
    if (q)
        ++at;
    if (at >= token.size() || token.at(at) != u'\'')
        return std::nullopt;
    ++at;
    if (q) {
        if (at >= token.size())
            return std::nullopt;
        const QChar open = token.at(at);
        const QChar close = open == u'['   ? u']'
                            : open == u'{' ? u'}'
                            : open == u'(' ? u')'
                            : open == u'<' ? u'>'
                                           : open;
        ++at;
        if (token.size() < at + 2 || token.at(token.size() - 1) != u'\'' ||
            token.at(token.size() - 2) != close)
            return std::nullopt;
        l.prefix = token.first(at).toString();
        l.suffix = token.last(2).toString();
        l.value = token.mid(at, token.size() - 2 - at).toString();
        return l;
    }
    if (token.size() < at + 1 || token.at(token.size() - 1) != u'\'')
        return std::nullopt;
    l.prefix = token.first(at).toString();
    l.suffix = QStringLiteral("'");
    l.value = token.mid(at, token.size() - 1 - at).toString();
    l.value.replace(QLatin1StringView("''"), QLatin1StringView("'"));
    l.doubled = true;
    return l;
}

// Where a CONNECT command is looked for: nowhere (the text of a literal), at the start of a
// line (a script), or at any word (a comment, where a script's CONNECT line is kept as prose
// too: "-- then connect scott/tiger; connect hr/hr").
enum class ConnectForms
{
    None,
    LineStart,
    Anywhere
};

QList<Range> maskedRanges(const QString &text, int depth, ConnectForms connects);

// A literal of a chain joined by ||: its form and where its value begins in the joined text.
struct Piece
{
    const sqltext::Token *token;
    Literal literal;
    qsizetype at;
};

// The pieces of a chain written back with what the joined text masks in them (a range that
// runs over several pieces leaves its mask in the first); a piece nothing touches is left out.
void maskChain(const std::vector<Piece> &chain, const QString &joined, QList<Range> inside,
               QList<Range> &masked)
{
    std::sort(inside.begin(), inside.end(), [](const Range &a, const Range &b) { return a.start < b.start; });
    for (const Piece &p : chain) {
        const qsizetype end = p.at + p.literal.value.size();
        QString value;
        qsizetype at = p.at;
        bool touched = false;
        for (const Range &r : std::as_const(inside)) {
            const qsizetype from = std::max(r.start, p.at);
            const qsizetype to = std::min(r.end, end);
            if (from < at || to <= from)
                continue;
            value += QStringView(joined).mid(at, from - at);
            if (r.start >= p.at)
                value += r.with;
            at = to;
            touched = true;
        }
        if (!touched)
            continue;
        value += QStringView(joined).mid(at, end - at);
        if (p.literal.doubled)
            value.replace(QLatin1StringView("'"), QLatin1StringView("''"));
        masked.append({p.token->start, p.token->end, p.literal.prefix + value + p.literal.suffix});
    }
}

QList<Range> maskedRanges(const QString &text, int depth, ConnectForms connects)
{
    using sqltext::TokenKind;
    // Most texts hold neither word: they are not read token by token.
    if (!text.contains(QLatin1StringView("IDENTIFIED"), Qt::CaseInsensitive) &&
        !(connects != ConnectForms::None && text.contains(QLatin1StringView("CONN"), Qt::CaseInsensitive)))
        return {};
    const QList<sqltext::Token> tokens = sqltext::tokenize(text);
    // The tokens of code, by their index in tokens.
    QList<qsizetype> code;
    for (qsizetype i = 0; i < tokens.size(); ++i)
        if (sqltext::isCode(tokens.at(i).kind))
            code.append(i);
    auto codeAt = [&](qsizetype c) -> const sqltext::Token * {
        return c < code.size() ? &tokens.at(code.at(c)) : nullptr;
    };

    QList<Range> masked;
    for (qsizetype c = 0; c + 1 < code.size(); ++c) {
        const sqltext::Token *t = codeAt(c);
        const sqltext::Token *next = codeAt(c + 1);
        if (!t || !next || !isWord(text, *t, QLatin1StringView("IDENTIFIED")) ||
            !isWord(text, *next, QLatin1StringView("BY")))
            continue;
        qsizetype v = c + 2;
        const sqltext::Token *value = codeAt(v);
        if (value && isWord(text, *value, QLatin1StringView("VALUES")) && codeAt(v + 1) &&
            isValue(codeAt(v + 1)->kind))
            value = codeAt(++v);
        if (!value || !isValue(value->kind))
            continue;
        masked.append({value->start, value->end});
        const sqltext::Token *replace = codeAt(v + 1);
        const sqltext::Token *old = codeAt(v + 2);
        if (replace && old && isWord(text, *replace, QLatin1StringView("REPLACE")) && isValue(old->kind))
            masked.append({old->start, old->end});
        c = v;
    }
    // The other literals may hold a statement with a password of its own, alone or joined to
    // the next ones by || (a statement put together from pieces, a password given as a piece of
    // its own): the pieces are read as the one text they make.
    for (qsizetype c = 0; c < code.size(); ++c) {
        if (codeAt(c)->kind != TokenKind::String)
            continue;
        std::vector<Piece> chain;
        QString joined;
        for (;; c += 2) {
            const sqltext::Token *t = codeAt(c);
            const std::optional<Literal> literal = readLiteral(QStringView(text).mid(t->start, t->length()));
            if (!literal)
                break;
            const bool maskedWhole = std::any_of(masked.cbegin(), masked.cend(), [&](const Range &r) {
                return r.start <= t->start && t->end <= r.end;
            });
            if (!maskedWhole)
                chain.push_back({t, *literal, joined.size()});
            joined += literal->value;
            const sqltext::Token *op = codeAt(c + 1);
            const sqltext::Token *next = codeAt(c + 2);
            if (!op || !next || next->kind != TokenKind::String || op->kind != TokenKind::Operator ||
                QStringView(text).mid(op->start, op->length()) != QLatin1StringView("||"))
                break;
        }
        if (depth < kLiteralDepth && !chain.empty() &&
            joined.contains(QLatin1StringView("IDENTIFIED"), Qt::CaseInsensitive))
            maskChain(chain, joined, maskedRanges(joined, depth + 1, ConnectForms::None), masked);
        // The pieces end before the password (it comes from CONCAT, CHR(), a variable): what
        // follows them, up to the statement's end, cannot be told from it.
        static const QRegularExpression openValue(QStringLiteral("IDENTIFIED\\s+BY(\\s+VALUES)?\\s*$"),
                                                  QRegularExpression::CaseInsensitiveOption);
        if (c < code.size() && joined.contains(openValue)) {
            const qsizetype from = codeAt(c)->end;
            qsizetype to = text.size();
            for (qsizetype e = c + 1; e < code.size(); ++e)
                if (isOperator(text, *codeAt(e), u';')) {
                    to = codeAt(e)->start;
                    break;
                }
            if (to > from)
                masked.append({from, to, u' ' + Mask});
        }
    }

    // A statement written in a comment keeps its password there as well: masked as in the
    // text, or where no value follows IDENTIFIED BY that can be told, the comment's rest. A
    // CONNECT commented out (a pasted script's) keeps its password too.
    for (qsizetype i = 0; depth < kLiteralDepth && i < tokens.size(); ++i) {
        const sqltext::Token &t = tokens.at(i);
        if (!sqltext::isComment(t.kind))
            continue;
        const bool block = t.kind == TokenKind::BlockComment;
        const bool closed = block && t.length() >= 4 && QStringView(text).mid(t.end - 2, 2) == u"*/";
        const qsizetype innerStart = t.start + 2;
        const qsizetype innerEnd = closed ? t.end - 2 : t.end;
        if (innerEnd <= innerStart)
            continue;
        const QString inner = text.mid(innerStart, innerEnd - innerStart);
        static const QRegularExpression identified(QStringLiteral("\\bIDENTIFIED\\b(\\s+BY\\b)?"),
                                                   QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = identified.match(inner);
        if (!m.hasMatch() && !inner.contains(QLatin1StringView("CONN"), Qt::CaseInsensitive))
            continue;
        const QList<Range> found = maskedRanges(inner, depth + 1, ConnectForms::Anywhere);
        for (const Range &r : found)
            masked.append({innerStart + r.start, innerStart + r.end, r.with});
        const bool valueFound = std::any_of(found.cbegin(), found.cend(),
                                            [&](const Range &r) { return r.start >= m.capturedEnd(); });
        if (m.hasMatch() && !valueFound && !m.captured(1).isEmpty() &&
            !inner.mid(m.capturedEnd()).trimmed().isEmpty())
            masked.append({innerStart + m.capturedEnd(), innerEnd,
                           u' ' + Mask + (closed ? QStringLiteral(" ") : QString())});
    }

    // CONNECT user/password[@...] at the start of a line (in a comment, at any word): the
    // password runs from the slash to the "@", a blank or the line's end.
    for (qsizetype i = 0; connects != ConnectForms::None && i < tokens.size(); ++i) {
        qsizetype j = i;
        while (j < tokens.size() && tokens.at(j).kind == TokenKind::Space)
            ++j;
        const bool lineStart = i == 0 || tokens.at(i - 1).kind == TokenKind::LineEnd;
        if ((!lineStart && connects == ConnectForms::LineStart) || j >= tokens.size()) {
            continue;
        }
        const sqltext::Token &command = tokens.at(j);
        if (!isWord(text, command, QLatin1StringView("CONNECT")) &&
            !isWord(text, command, QLatin1StringView("CONN")))
            continue;
        qsizetype k = j + 1;
        if (k >= tokens.size() || tokens.at(k).kind != TokenKind::Space)
            continue;
        while (k < tokens.size() && tokens.at(k).kind == TokenKind::Space)
            ++k;
        if (k + 1 >= tokens.size() ||
            (tokens.at(k).kind != TokenKind::Word && tokens.at(k).kind != TokenKind::QuotedName) ||
            !isOperator(text, tokens.at(k + 1), u'/'))
            continue;
        qsizetype p = k + 2;
        const qsizetype start = p < tokens.size() ? tokens.at(p).start : text.size();
        qsizetype end = start;
        while (p < tokens.size() && tokens.at(p).kind != TokenKind::Space &&
               tokens.at(p).kind != TokenKind::LineEnd && !sqltext::isComment(tokens.at(p).kind) &&
               !isOperator(text, tokens.at(p), u'@')) {
            end = tokens.at(p).end;
            ++p;
        }
        if (end > start)
            masked.append({start, end});
        i = p;
    }
    return masked;
}

QString maskText(const QString &text, int depth, ConnectForms connects)
{
    QList<Range> masked = maskedRanges(text, depth, connects);
    if (masked.isEmpty())
        return text;
    std::sort(masked.begin(), masked.end(), [](const Range &a, const Range &b) { return a.start < b.start; });
    QString out;
    qsizetype at = 0;
    for (const Range &r : std::as_const(masked)) {
        if (r.start < at)
            continue;
        out += QStringView(text).mid(at, r.start - at);
        out += r.with;
        at = r.end;
    }
    out += QStringView(text).mid(at);
    return out;
}

} // namespace

QString historyTitle(const QString &text)
{
    QString joined = text;
    joined.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    joined.replace(u'\n', u' ');
    joined.replace(u'\r', u' ');
    return joined.left(fittingLength(joined, TitleBytes));
}

QString maskPasswords(const QString &text)
{
    return maskText(text, 0, ConnectForms::LineStart);
}

QString textToInsert(const QString &selection, const QString &whole)
{
    if (!selection.isEmpty()) {
        QString text = selection;
        if (text.endsWith(QStringLiteral("\r\n")))
            text.chop(2);
        else if (text.endsWith(u'\n') || text.endsWith(u'\r'))
            text.chop(1);
        return text;
    }
    if (whole.isEmpty())
        return {};
    QString text = whole;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    // A text that ends with a line break has no further, empty line.
    if (lines.constLast().isEmpty())
        lines.removeLast();
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString insertOnOwnLines(const QString &target, qsizetype at, const QString &inserted)
{
    const QString before = target.left(at);
    const QString after = target.mid(at);
    if (before.isEmpty())
        return inserted + QStringLiteral("\r\n") + after;
    return before + QStringLiteral("\r\n") + inserted + QStringLiteral("\r\n") + after;
}

} // namespace SavedText
