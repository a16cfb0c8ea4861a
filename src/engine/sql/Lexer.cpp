#include "engine/sql/Lexer.h"

#include <algorithm>
#include <array>

#include <cstring>

namespace engine::sql {

namespace {

struct KeywordInfo
{
    const char *text;
    bool reserved;
};

const KeywordInfo keywordInfos[] = {{"", false},
#define QUARNEL_KW_R(w) {#w, true},
#define QUARNEL_KW_K(w) {#w, false},
                                    QUARNEL_SQL_KEYWORDS(QUARNEL_KW_R, QUARNEL_KW_K)
#undef QUARNEL_KW_R
#undef QUARNEL_KW_K
};
static_assert(sizeof(keywordInfos) / sizeof(keywordInfos[0]) == K_COUNT);

// Open addressing over the upper-case ASCII spelling; built once.
class KeywordTable
{
public:
    KeywordTable()
    {
        for (int k = 1; k < K_COUNT; ++k) {
            const char *w = keywordInfos[k].text;
            const int len = int(std::strlen(w));
            quint32 slot = hash(w, len) & (Size - 1);
            while (m_slots[slot])
                slot = (slot + 1) & (Size - 1);
            m_slots[slot] = quint16(k);
            m_lengths[slot] = quint8(len);
            m_texts[k] = QString::fromLatin1(w);
        }
    }
    // Shared copies: handing out a keyword's text allocates nothing.
    const QString &text(int k) const { return m_texts[k]; }
    Keyword find(const char *upper, int len) const
    {
        quint32 slot = hash(upper, len) & (Size - 1);
        while (m_slots[slot]) {
            if (m_lengths[slot] == len &&
                std::memcmp(keywordInfos[m_slots[slot]].text, upper, size_t(len)) == 0)
                return Keyword(m_slots[slot]);
            slot = (slot + 1) & (Size - 1);
        }
        return K_NOT_KEYWORD;
    }

private:
    static constexpr int Size = 1024;
    static quint32 hash(const char *s, int len)
    {
        quint32 h = 2166136261u;
        for (int i = 0; i < len; ++i)
            h = (h ^ quint8(s[i])) * 16777619u;
        return h;
    }
    quint16 m_slots[Size] = {};
    quint8 m_lengths[Size] = {};
    QString m_texts[K_COUNT];
};

const KeywordTable &keywordTable()
{
    static const KeywordTable table;
    return table;
}

constexpr bool isAsciiLetter(char16_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
constexpr bool isDigit(char16_t c)
{
    return c >= '0' && c <= '9';
}
inline bool isSpace(char16_t c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

inline bool isIdentStart(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 128)
        return isAsciiLetter(u);
    return c.isLetter() || c.isHighSurrogate();
}

// Looked up for every character of every name of every statement.
constexpr auto kAsciiIdentPart = [] {
    std::array<bool, 128> table{};
    for (char16_t u = 0; u < 128; ++u)
        table[u] = isAsciiLetter(u) || isDigit(u) || u == '_' || u == '$' || u == '#';
    return table;
}();

inline bool isIdentPart(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 128)
        return kAsciiIdentPart[u];
    return c.isLetterOrNumber() || c.isMark() || c.isSurrogate();
}

} // namespace

bool isReservedKeyword(Keyword keyword)
{
    return keyword > K_NOT_KEYWORD && keyword < K_COUNT && keywordInfos[keyword].reserved;
}

const char *keywordText(Keyword keyword)
{
    return keyword < K_COUNT ? keywordInfos[keyword].text : "";
}

Lexer::Lexer(const QString &text, Language language)
    : m_text(text), m_data(text.constData()), m_size(int(text.size())), m_language(language)
{
    m_end = m_size;
    while (m_end > 0 && isSpace(m_data[m_end - 1].unicode()))
        --m_end;
}

void Lexer::fail(int code, int offset, const QStringList &args)
{
    throwOra(code, m_language, args, offset);
}

Token Lexer::make(TokenType type, int start, quint16 code, quint8 flags)
{
    Token t;
    t.type = type;
    t.code = code;
    t.flags = flags;
    t.offset = start;
    t.length = m_pos - start;
    return t;
}

Token Lexer::next()
{
    for (;;) {
        while (m_pos < m_size && isSpace(m_data[m_pos].unicode()))
            ++m_pos;
        if (m_pos >= m_size) {
            Token t;
            t.offset = m_end;
            return t;
        }
        const int start = m_pos;
        const char16_t c = m_data[m_pos].unicode();
        const char16_t n = m_pos + 1 < m_size ? m_data[m_pos + 1].unicode() : 0;

        // comments
        if (c == '-' && n == '-') {
            while (m_pos < m_size && m_data[m_pos] != u'\n' && m_data[m_pos] != u'\r')
                ++m_pos;
            if (m_returnComments)
                return make(TokenType::Comment, start, 0,
                            start + 2 < m_size && m_data[start + 2] == u'+' ? Token::Hint : 0);
            continue;
        }
        if (c == '/' && n == '*') {
            m_pos += 2;
            bool closed = false;
            while (m_pos + 1 < m_size) {
                if (m_data[m_pos] == u'*' && m_data[m_pos + 1] == u'/') {
                    m_pos += 2;
                    closed = true;
                    break;
                }
                ++m_pos;
            }
            if (!closed) {
                if (!m_lenient)
                    fail(1742, start);
                m_pos = m_size;
            }
            if (m_returnComments)
                return make(TokenType::Comment, start, 0,
                            start + 2 < m_size && m_data[start + 2] == u'+' ? Token::Hint : 0);
            continue;
        }

        if (c < 128 ? isAsciiLetter(c) : isIdentStart(m_data[m_pos])) {
            // N'..', Q'..', NQ'..'
            if ((c == 'N' || c == 'n') && n == '\'')
                return lexString(start, m_pos + 1, Token::National);
            if ((c == 'Q' || c == 'q') && n == '\'')
                return lexQString(start, m_pos + 1, Token::QQuote);
            if ((c == 'N' || c == 'n') && (n == 'Q' || n == 'q') && m_pos + 2 < m_size &&
                m_data[m_pos + 2] == u'\'')
                return lexQString(start, m_pos + 2, Token::National | Token::QQuote);
            return lexWord(start);
        }
        if (isDigit(c) || (c == '.' && isDigit(n)))
            return lexNumber(start);

        switch (c) {
        case '"':
            return lexQuoted(start);
        case '\'':
            return lexString(start, m_pos, 0);
        case ':':
            if (n == '=') {
                m_pos += 2;
                return make(TokenType::Operator, start, quint16(TokenOp::Assign));
            }
            return lexBind(start);
        case ';': {
            // a final ';' ends the statement
            ++m_pos;
            int p = m_pos;
            for (;;) {
                while (p < m_size && isSpace(m_data[p].unicode()))
                    ++p;
                if (p + 1 < m_size && m_data[p] == u'-' && m_data[p + 1] == u'-') {
                    while (p < m_size && m_data[p] != u'\n' && m_data[p] != u'\r')
                        ++p;
                    continue;
                }
                if (p + 1 < m_size && m_data[p] == u'/' && m_data[p + 1] == u'*') {
                    const int close = int(m_text.indexOf(QLatin1String("*/"), p + 2));
                    if (close < 0)
                        break;
                    p = close + 2;
                    continue;
                }
                break;
            }
            if (p >= m_size) {
                Token t;
                t.offset = start;
                m_pos = m_size;
                return t;
            }
            return make(TokenType::Operator, start, quint16(TokenOp::Semicolon));
        }
        default:
            break;
        }

        TokenOp op = TokenOp::None;
        int len = 1;
        switch (c) {
        case '(':
            if (n == '+' && m_pos + 2 < m_size && m_data[m_pos + 2] == u')') {
                op = TokenOp::OuterJoin;
                len = 3;
            } else {
                op = TokenOp::LParen;
            }
            break;
        case ')':
            op = TokenOp::RParen;
            break;
        case ',':
            op = TokenOp::Comma;
            break;
        case '.':
            if (n == '.') {
                op = TokenOp::Range;
                len = 2;
            } else {
                op = TokenOp::Dot;
            }
            break;
        case '+':
            op = TokenOp::Plus;
            break;
        case '-':
            op = TokenOp::Minus;
            break;
        case '*':
            if (n == '*') {
                op = TokenOp::Power;
                len = 2;
            } else {
                op = TokenOp::Star;
            }
            break;
        case '/':
            op = TokenOp::Slash;
            break;
        case '=':
            if (n == '>') {
                op = TokenOp::Arrow;
                len = 2;
            } else {
                op = TokenOp::Eq;
            }
            break;
        case '<':
            if (n == '=') {
                op = TokenOp::Le;
                len = 2;
            } else if (n == '>') {
                op = TokenOp::Ne;
                len = 2;
            } else {
                op = TokenOp::Lt;
            }
            break;
        case '>':
            if (n == '=') {
                op = TokenOp::Ge;
                len = 2;
            } else {
                op = TokenOp::Gt;
            }
            break;
        case '!':
        case '^':
        case '~':
            if (n == '=') {
                op = TokenOp::Ne;
                len = 2;
            }
            break;
        case '|':
            if (n == '|') {
                op = TokenOp::Concat;
                len = 2;
            }
            break;
        case '@':
            op = TokenOp::At;
            break;
        default:
            break;
        }
        if (op == TokenOp::None) {
            if (!m_lenient)
                fail(911, start);
            op = TokenOp::Other;
            len = m_data[m_pos].isHighSurrogate() && m_pos + 1 < m_size ? 2 : 1;
        }
        m_pos += len;
        return make(TokenType::Operator, start, quint16(op));
    }
}

void Lexer::checkIdentifierLength(int start, int from, int to)
{
    if (m_lenient)
        return;
    bool ascii = true;
    for (int i = from; i < to && ascii; ++i)
        ascii = m_data[i].unicode() < 128;
    const qsizetype bytes = ascii ? to - from : QStringView(m_text).mid(from, to - from).toUtf8().size();
    if (bytes > 30)
        fail(972, start);
}

Token Lexer::lexWord(int start)
{
    ++m_pos;
    bool ascii = m_data[start].unicode() < 128;
    while (m_pos < m_size && isIdentPart(m_data[m_pos])) {
        if (m_data[m_pos].unicode() >= 128)
            ascii = false;
        ++m_pos;
    }
    const int len = m_pos - start;
    quint16 kw = K_NOT_KEYWORD;
    if (ascii && len <= 30) {
        if (!m_keywordLookup)
            return make(TokenType::Identifier, start, kw);
        char upper[32];
        for (int i = 0; i < len; ++i) {
            char ch = char(m_data[start + i].unicode());
            upper[i] = ch >= 'a' && ch <= 'z' ? char(ch - 32) : ch;
        }
        kw = keywordTable().find(upper, len);
    } else {
        checkIdentifierLength(start, start, m_pos);
    }
    return make(TokenType::Identifier, start, kw);
}

Token Lexer::lexQuoted(int start)
{
    ++m_pos;
    const int close = int(m_text.indexOf(u'"', m_pos));
    if (close < 0) {
        if (!m_lenient)
            fail(1740, start);
        m_pos = m_size;
        return make(TokenType::QuotedIdentifier, start);
    }
    if (close == m_pos && !m_lenient)
        fail(1741, start);
    checkIdentifierLength(start, m_pos, close);
    // No name holds a NUL, as on the server; nor a byte order mark, which editors and clipboards
    // drop unseen, so that a name made with one could never be typed again.
    if (!m_lenient)
        for (int i = m_pos; i < close; ++i)
            if (m_data[i] == QChar(0) || m_data[i] == QChar(0xFEFF))
                fail(911, i);
    m_pos = close + 1;
    return make(TokenType::QuotedIdentifier, start);
}

Token Lexer::lexNumber(int start)
{
    while (m_pos < m_size && isDigit(m_data[m_pos].unicode()))
        ++m_pos;
    if (m_pos < m_size && m_data[m_pos] == u'.' && !(m_pos + 1 < m_size && m_data[m_pos + 1] == u'.')) {
        ++m_pos;
        while (m_pos < m_size && isDigit(m_data[m_pos].unicode()))
            ++m_pos;
    }
    if (m_pos < m_size && (m_data[m_pos] == u'e' || m_data[m_pos] == u'E')) {
        int p = m_pos + 1;
        if (p < m_size && (m_data[p] == u'+' || m_data[p] == u'-'))
            ++p;
        if (p < m_size && isDigit(m_data[p].unicode())) {
            while (p < m_size && isDigit(m_data[p].unicode()))
                ++p;
            m_pos = p;
        }
    }
    quint8 flags = 0;
    if (m_pos < m_size && !(m_pos + 1 < m_size && isIdentPart(m_data[m_pos + 1]))) {
        const char16_t s = m_data[m_pos].unicode();
        if (s == 'f' || s == 'F')
            flags = Token::BinaryFloat;
        else if (s == 'd' || s == 'D')
            flags = Token::BinaryDouble;
        if (flags)
            ++m_pos;
    }
    return make(TokenType::Number, start, 0, flags);
}

Token Lexer::lexString(int start, int quotePos, quint8 flags)
{
    int p = quotePos + 1;
    for (;;) {
        const int q = int(m_text.indexOf(u'\'', p));
        if (q < 0) {
            if (!m_lenient)
                fail(1756, start);
            m_pos = m_size;
            return make(TokenType::String, start, 0, flags);
        }
        if (q + 1 < m_size && m_data[q + 1] == u'\'') {
            p = q + 2;
            continue;
        }
        m_pos = q + 1;
        return make(TokenType::String, start, 0, flags);
    }
}

Token Lexer::lexQString(int start, int quotePos, quint8 flags)
{
    const int delimPos = quotePos + 1;
    if (delimPos >= m_size || isSpace(m_data[delimPos].unicode())) {
        if (!m_lenient)
            fail(1756, start);
        m_pos = m_size;
        return make(TokenType::String, start, 0, flags);
    }
    const QChar open = m_data[delimPos];
    QChar close = open;
    switch (open.unicode()) {
    case '[':
        close = u']';
        break;
    case '{':
        close = u'}';
        break;
    case '<':
        close = u'>';
        break;
    case '(':
        close = u')';
        break;
    default:
        break;
    }
    for (int p = delimPos + 1; p + 1 < m_size; ++p) {
        if (m_data[p] == close && m_data[p + 1] == u'\'') {
            m_pos = p + 2;
            return make(TokenType::String, start, 0, flags);
        }
    }
    if (!m_lenient)
        fail(1756, start);
    m_pos = m_size;
    return make(TokenType::String, start, 0, flags);
}

Token Lexer::lexBind(int start)
{
    ++m_pos; // ':'
    QString name;
    if (m_pos < m_size && isDigit(m_data[m_pos].unicode())) {
        const int from = m_pos;
        while (m_pos < m_size && isDigit(m_data[m_pos].unicode()))
            ++m_pos;
        name = m_text.mid(from, m_pos - from);
    } else if (m_pos < m_size && isIdentStart(m_data[m_pos])) {
        const int from = m_pos;
        while (m_pos < m_size && isIdentPart(m_data[m_pos]))
            ++m_pos;
        checkIdentifierLength(start, from, m_pos);
        name = m_text.mid(from, m_pos - from).toUpper();
    } else if (m_pos < m_size && m_data[m_pos] == u'"') {
        const int close = int(m_text.indexOf(u'"', m_pos + 1));
        if (close <= m_pos + 1) {
            if (!m_lenient)
                fail(1745, start);
            m_pos = close < 0 ? m_size : close + 1;
            return make(TokenType::Operator, start, quint16(TokenOp::Other));
        }
        checkIdentifierLength(start, m_pos + 1, close);
        name = m_text.mid(m_pos + 1, close - m_pos - 1);
        m_pos = close + 1;
    } else {
        if (!m_lenient)
            fail(1745, start);
        return make(TokenType::Operator, start, quint16(TokenOp::Other));
    }
    if (m_collectBinds)
        addBind(std::move(name));
    return make(TokenType::Bind, start);
}

void Lexer::addBind(QString name)
{
    if (!m_binds.contains(name))
        m_binds.append(std::move(name));
}

QString Lexer::identifier(const Token &token) const
{
    switch (token.type) {
    case TokenType::QuotedIdentifier:
        return m_text.mid(token.offset + 1, qMax(0, token.length - 2));
    case TokenType::Bind: {
        const QStringView body = view(token).mid(1);
        if (body.startsWith(u'"'))
            return body.mid(1, body.size() - 2).toString();
        return body.toString().toUpper();
    }
    case TokenType::Identifier: {
        if (token.code != K_NOT_KEYWORD)
            return keywordTable().text(token.code);
        QString s(token.length, Qt::Uninitialized);
        QChar *out = s.data();
        for (int i = 0; i < token.length; ++i) {
            const char16_t c = m_data[token.offset + i].unicode();
            if (c >= 128)
                return view(token).toString().toUpper();
            out[i] = QChar(c >= 'a' && c <= 'z' ? char16_t(c - 32) : c);
        }
        return s;
    }
    default:
        return view(token).toString();
    }
}

QStringView Lexer::stringBody(const Token &token, bool *escaped) const
{
    *escaped = false;
    QStringView v = view(token);
    if (token.flags & Token::National)
        v = v.mid(1);
    if (token.flags & Token::QQuote) {
        v = v.mid(1); // q
        // '<delim> ... <delim>'
        if (v.size() >= 4)
            return v.mid(2, v.size() - 4);
        return {};
    }
    if (v.size() < 2)
        return {};
    v = v.mid(1, v.size() - (v.endsWith(u'\'') && v.size() >= 2 ? 2 : 1));
    // A plain search: this runs for every literal of every INSERT of a load script.
    *escaped = std::find(v.utf16(), v.utf16() + v.size(), u'\'') != v.utf16() + v.size();
    return v;
}

QString Lexer::stringValue(const Token &token) const
{
    bool escaped = false;
    const QStringView v = stringBody(token, &escaped);
    if (!escaped)
        return v.toString();
    QString out;
    out.reserve(v.size());
    for (qsizetype i = 0; i < v.size(); ++i) {
        out.append(v[i]);
        if (v[i] == u'\'' && i + 1 < v.size() && v[i + 1] == u'\'')
            ++i;
    }
    return out;
}

QString Lexer::numberText(const Token &token) const
{
    const int len =
        token.flags & (Token::BinaryFloat | Token::BinaryDouble) ? token.length - 1 : token.length;
    return m_text.mid(token.offset, len);
}

std::vector<Token> Lexer::tokenize(const QString &text, bool withComments)
{
    Lexer lexer(text);
    lexer.setReturnComments(withComments);
    std::vector<Token> tokens;
    for (;;) {
        Token t = lexer.next();
        if (t.type == TokenType::End)
            break;
        tokens.push_back(t);
    }
    return tokens;
}

} // namespace engine::sql
