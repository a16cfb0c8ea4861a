#include "sqltext/SqlTokens.h"

#include <algorithm>
#include <array>

namespace sqltext {

namespace {

bool isLineBreak(char16_t c)
{
    return c == u'\n' || c == u'\r';
}

bool isSpaceChar(char16_t c)
{
    if (isLineBreak(c))
        return false;
    return c <= 0x20 || c == 0xFEFF || QChar::isSpace(c);
}

constexpr bool asciiWordChar(char16_t u)
{
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'_' ||
           u == u'$' || u == u'#';
}

// Looked up for every character of every word the splitter and the highlighter read.
constexpr auto kAsciiWordChars = [] {
    std::array<bool, 0x80> table{};
    for (char16_t u = 0; u < 0x80; ++u)
        table[u] = asciiWordChar(u);
    return table;
}();

Q_NEVER_INLINE bool nonAsciiWordChar(char16_t u)
{
    return QChar::isLetterOrNumber(u);
}

inline bool wordChar(char16_t u)
{
    return u < 0x80 ? kAsciiWordChars[u] : nonAsciiWordChar(u);
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// q'<d>...<d>': the closing delimiter, or a null character when d cannot open one (after
// a blank, q is a name and the quote opens an ordinary literal).
QChar qQuoteClose(QChar open)
{
    if (open.unicode() <= 0x20 || open.unicode() == 0xFEFF)
        return QChar();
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
        return open;
    }
}

class Reader
{
public:
    explicit Reader(QStringView text) : s(text.utf16()), n(text.size()) {}

    Token at(qsizetype p) const
    {
        const char16_t c = s[p];
        const char16_t next = p + 1 < n ? s[p + 1] : u'\0';

        if (c == u'\r')
            return {TokenKind::LineEnd, p, next == u'\n' ? p + 2 : p + 1};
        if (c == u'\n')
            return {TokenKind::LineEnd, p, p + 1};
        if (isSpaceChar(c)) {
            qsizetype e = p + 1;
            while (e < n && isSpaceChar(s[e]))
                ++e;
            return {TokenKind::Space, p, e};
        }
        if (c == u'-' && next == u'-') {
            qsizetype e = p + 2;
            while (e < n && !isLineBreak(s[e]))
                ++e;
            return {TokenKind::LineComment, p, e};
        }
        if (c == u'/' && next == u'*') {
            for (qsizetype i = p + 2; i + 1 < n; ++i) {
                if (s[i] == u'*' && s[i + 1] == u'/')
                    return {TokenKind::BlockComment, p, i + 2};
            }
            return {TokenKind::BlockComment, p, n, false};
        }
        if (c == u'\'')
            return quoted(TokenKind::String, p, p + 1, u'\'');
        if (c == u'"')
            return quoted(TokenKind::QuotedName, p, p + 1, u'"');
        if (c == u'n' || c == u'N') {
            if (next == u'\'')
                return quoted(TokenKind::String, p, p + 2, u'\'');
            if ((next == u'q' || next == u'Q') && p + 2 < n && s[p + 2] == u'\'') {
                if (const Token t = qQuoted(p, p + 3); t.end > 0)
                    return t;
            }
        }
        if ((c == u'q' || c == u'Q') && next == u'\'') {
            if (const Token t = qQuoted(p, p + 2); t.end > 0)
                return t;
        }
        if (isDigit(c) || (c == u'.' && isDigit(next)))
            return number(p);
        if (wordChar(c)) {
            qsizetype e = p + 1;
            while (e < n && wordChar(s[e]))
                ++e;
            return {TokenKind::Word, p, e};
        }
        if (c == u':' && next == u'"') {
            Token t = quoted(TokenKind::Bind, p, p + 2, u'"');
            return t;
        }
        if (c == u':' && next != u'\0' && wordChar(next)) {
            qsizetype e = p + 2;
            while (e < n && wordChar(s[e]))
                ++e;
            return {TokenKind::Bind, p, e};
        }
        if (next != u'\0' && isPair(c, next))
            return {TokenKind::Operator, p, p + 2};
        return {TokenKind::Operator, p, p + 1};
    }

    // The token at open.start, its closing looked for only in what open did not cover.
    Token resume(const Token &open) const
    {
        const qsizetype p = open.start;
        const char16_t c = s[p];
        const char16_t next = p + 1 < n ? s[p + 1] : u'\0';
        switch (open.kind) {
        case TokenKind::BlockComment:
            // "*/" may straddle the old end.
            for (qsizetype i = std::max(p + 2, open.end - 1); i + 1 < n; ++i) {
                if (s[i] == u'*' && s[i + 1] == u'/')
                    return {TokenKind::BlockComment, p, i + 2};
            }
            return {TokenKind::BlockComment, p, n, false};
        case TokenKind::QuotedName:
            return quoted(TokenKind::QuotedName, p, std::max(p + 1, open.end), u'"');
        case TokenKind::Bind:
            return quoted(TokenKind::Bind, p, std::max(p + 2, open.end), u'"');
        case TokenKind::String: {
            // Left open, the scan ended past every doubled quote: it goes on at the old end.
            if (c == u'\'')
                return quoted(TokenKind::String, p, std::max(p + 1, open.end), u'\'');
            if ((c == u'n' || c == u'N') && next == u'\'')
                return quoted(TokenKind::String, p, std::max(p + 2, open.end), u'\'');
            const qsizetype delimiter = (c == u'n' || c == u'N') ? p + 3 : p + 2;
            if (const Token t = qQuoted(p, delimiter, open.end - 1); t.end > 0)
                return t;
            break;
        }
        default:
            break;
        }
        return at(p);
    }

private:
    // A quoted text whose body starts at from and ends at a quote that is not doubled.
    Token quoted(TokenKind kind, qsizetype start, qsizetype from, char16_t quote) const
    {
        qsizetype i = from;
        while (i < n) {
            if (s[i] == quote) {
                if (i + 1 < n && s[i + 1] == quote) {
                    i += 2;
                    continue;
                }
                return {kind, start, i + 1};
            }
            ++i;
        }
        return {kind, start, n, false};
    }

    // q'<d>...<d>' whose delimiter stands at open; an empty token (end 0) when the
    // character there cannot be a delimiter.
    // The closing delimiter is looked for from scanFrom on (when beyond the delimiter).
    Token qQuoted(qsizetype start, qsizetype open, qsizetype scanFrom = 0) const
    {
        if (open >= n)
            return {TokenKind::String, start, 0};
        const char16_t close = qQuoteClose(QChar(s[open])).unicode();
        if (close == 0)
            return {TokenKind::String, start, 0};
        for (qsizetype i = std::max(open + 1, scanFrom); i + 1 < n; ++i) {
            if (s[i] == close && s[i + 1] == u'\'')
                return {TokenKind::String, start, i + 2};
        }
        return {TokenKind::String, start, n, false};
    }

    Token number(qsizetype p) const
    {
        qsizetype e = p;
        while (e < n && isDigit(s[e]))
            ++e;
        // "1..10" is a range: the dots are no fraction.
        if (e < n && s[e] == u'.' && !(e + 1 < n && s[e + 1] == u'.')) {
            ++e;
            while (e < n && isDigit(s[e]))
                ++e;
        }
        if (e < n && (s[e] == u'e' || s[e] == u'E')) {
            qsizetype x = e + 1;
            if (x < n && (s[x] == u'+' || s[x] == u'-'))
                ++x;
            if (x < n && isDigit(s[x])) {
                while (x < n && isDigit(s[x]))
                    ++x;
                e = x;
            }
        }
        // Letters glued to the digits make one name-like token ("1abc", "2q"): no quote
        // opens inside it.
        if (e < n && wordChar(s[e])) {
            while (e < n && wordChar(s[e]))
                ++e;
            return {TokenKind::Word, p, e};
        }
        return {TokenKind::Number, p, e};
    }

    static bool isPair(char16_t a, char16_t b)
    {
        switch (a) {
        case u':':
            return b == u'=';
        case u'=':
            return b == u'>';
        case u'|':
            return b == u'|';
        case u'*':
            return b == u'*';
        case u'.':
            return b == u'.';
        case u'<':
            return b == u'<' || b == u'=' || b == u'>';
        case u'>':
            return b == u'>' || b == u'=';
        case u'!':
        case u'^':
        case u'~':
            return b == u'=';
        default:
            return false;
        }
    }

    const char16_t *s;
    qsizetype n;
};

} // namespace

bool isWordChar(QChar c)
{
    return wordChar(c.unicode());
}

Token tokenAt(QStringView text, qsizetype pos)
{
    return Reader(text).at(pos);
}

Token resumeToken(QStringView text, const Token &open)
{
    return Reader(text).resume(open);
}

QList<Token> tokenize(QStringView text)
{
    QList<Token> out;
    const Reader reader(text);
    qsizetype p = 0;
    while (p < text.size()) {
        const Token t = reader.at(p);
        out.append(t);
        p = t.end;
    }
    return out;
}

bool isHint(QStringView text, const Token &token)
{
    return isComment(token.kind) && token.length() > 2 && text[token.start + 2] == u'+';
}

} // namespace sqltext
