// Conditional compilation over the engine's lexer (lenient, as for any PL/SQL text): the
// directives are '$' joined to a word ($IF, $THEN, $ELSIF, $ELSE, $END, $ERROR) or '$$' joined
// to a name (an inquiry directive); everything else is text, kept or blanked. Static
// expressions are read with a small descent of their own: only what a static expression may
// hold (literals, inquiry directives, static package constants, the logical and relational
// operators, IS NULL, || and TO_CHAR) is taken; anything else is PLS-00174 (PLS-00178 where a
// character expression is wanted).

#include "engine/plsql/PlsqlPreprocessor.h"
#include "engine/plsql/PlsqlErrors.h"
#include "engine/sql/Lexer.h"

#include <QRegularExpression>

#include <limits>

namespace engine::plsql {

namespace {

using sql::TokenOp;
using sql::TokenType;

struct PTok
{
    TokenType type = TokenType::End;
    TokenOp op = TokenOp::None;
    int offset = 0;
    int end = 0;
    QString word; // identifiers: upper case (quoted: as written); strings: the value; others: the text
    QChar other;
};

struct Failure
{
    int offset;
    int number;
    QStringList args;
};

// Nesting of $IF and of parentheses in a static expression: past it, an error rather than a deep
// stack.
constexpr int kMaxNesting = 200;

bool isOther(const PTok &t, char c)
{
    return t.type == TokenType::Operator && t.op == TokenOp::Other && t.other == QLatin1Char(c);
}

QString literalOf(const StaticValue &v)
{
    switch (v.kind) {
    case StaticValue::Boolean:
        return v.boolean ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case StaticValue::Integer:
        return QString::number(v.integer);
    case StaticValue::Text: {
        if (v.text.isEmpty())
            return QStringLiteral("NULL");
        QString quoted = v.text;
        quoted.replace(u'\'', QStringLiteral("''"));
        return u'\'' + quoted + u'\'';
    }
    case StaticValue::Null:
        break;
    }
    return QStringLiteral("NULL");
}

StaticValue textValue(const QString &s)
{
    StaticValue v;
    if (!s.isEmpty()) {
        v.kind = StaticValue::Text;
        v.text = s;
    }
    return v;
}

StaticValue integerValue(qint64 i)
{
    StaticValue v;
    v.kind = StaticValue::Integer;
    v.integer = i;
    return v;
}

StaticValue booleanValue(bool b)
{
    StaticValue v;
    v.kind = StaticValue::Boolean;
    v.boolean = b;
    return v;
}

class Preprocessor
{
public:
    explicit Preprocessor(const PreprocessInput &in) : m_in(in) {}

    PreprocessOutput run()
    {
        PreprocessOutput out;
        if (!lex()) {
            out.text = m_in.source;
            return out;
        }
        bool any = false;
        for (size_t i = 0; i + 1 < m_toks.size() && !any; ++i)
            any = isOther(m_toks[i], '$') && m_toks[i + 1].offset == m_toks[i].end &&
                  (m_toks[i + 1].type == TokenType::Identifier || isOther(m_toks[i + 1], '$'));
        if (!any) {
            out.text = m_in.source;
            return out;
        }
        if (const auto flags = parseCcflags(m_in.settings.ccflags))
            m_flags = *flags;
        try {
            walk();
        } catch (const Failure &f) {
            if (f.number != 0) // 0: the message is already kept
                m_messages.push_back(PreprocessMessage{
                    positionOf(f.offset), plsMessage(f.number, m_in.language, f.args), f.number, false});
        }
        keepTo(int(m_in.source.size()));
        out.text = std::move(m_text);
        out.messages = std::move(m_messages);
        return out;
    }

private:
    bool lex()
    {
        const QString &s = m_in.source;
        m_lineStarts.push_back(0);
        for (int i = 0; i < s.size(); ++i)
            if (s.at(i) == u'\n' || (s.at(i) == u'\r' && (i + 1 == s.size() || s.at(i + 1) != u'\n')))
                m_lineStarts.push_back(i + 1);
        try {
            sql::Lexer lexer(s);
            lexer.setLenient(true);
            lexer.setCollectBinds(false);
            for (;;) {
                const sql::Token t = lexer.next();
                PTok k;
                k.type = t.type;
                k.offset = t.offset;
                k.end = t.end();
                if (t.type == TokenType::End) {
                    if (t.offset < s.size() && s.at(t.offset) == u';') {
                        PTok semi;
                        semi.type = TokenType::Operator;
                        semi.op = TokenOp::Semicolon;
                        semi.offset = t.offset;
                        semi.end = t.offset + 1;
                        semi.word = QStringLiteral(";");
                        m_toks.push_back(semi);
                    }
                    k.offset = k.end = int(s.size());
                    m_toks.push_back(k);
                    return true;
                }
                switch (t.type) {
                case TokenType::Comment:
                    continue;
                case TokenType::Identifier:
                case TokenType::QuotedIdentifier:
                    k.word = lexer.identifier(t);
                    break;
                case TokenType::String:
                    k.word = lexer.stringValue(t);
                    break;
                case TokenType::Operator:
                    k.op = t.op();
                    k.word = lexer.view(t).toString();
                    if (k.op == TokenOp::Other && t.length > 0)
                        k.other = s.at(t.offset);
                    break;
                default:
                    k.word = lexer.view(t).toString();
                    break;
                }
                m_toks.push_back(k);
            }
        } catch (const OraException &) {
            return false; // the parser answers for text the lexer cannot read
        }
    }

    Pos positionOf(int offset) const
    {
        Pos p;
        p.offset = offset;
        const auto it = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), offset);
        p.line = qMax(1, int(it - m_lineStarts.begin()));
        p.column = offset - m_lineStarts[size_t(p.line - 1)] + 1;
        return p;
    }

    // ---- the text out ----
    void keepTo(int offset)
    {
        if (offset > m_copied) {
            m_text += QStringView(m_in.source).mid(m_copied, offset - m_copied);
            m_copied = offset;
        }
    }
    void blank(int from, int to)
    {
        keepTo(from);
        for (int i = from; i < to; ++i) {
            const QChar c = m_in.source.at(i);
            m_text += c == u'\n' || c == u'\r' ? c : QChar(u' ');
        }
        m_copied = qMax(m_copied, to);
    }
    void replace(int from, int to, const QString &with)
    {
        keepTo(from);
        m_text += with;
        for (qsizetype n = with.size(); n < to - from; ++n)
            m_text += u' ';
        m_copied = to;
    }

    // ---- directives ----
    // The word of a control token ($IF) at i, or empty.
    QString control(size_t i) const
    {
        if (i + 1 < m_toks.size() && isOther(m_toks[i], '$') && m_toks[i + 1].type == TokenType::Identifier &&
            m_toks[i + 1].offset == m_toks[i].end)
            return m_toks[i + 1].word;
        return {};
    }
    // Whether an inquiry directive ($$NAME) starts at i.
    bool inquiry(size_t i) const
    {
        return i + 2 < m_toks.size() && isOther(m_toks[i], '$') && isOther(m_toks[i + 1], '$') &&
               m_toks[i + 1].offset == m_toks[i].end &&
               (m_toks[i + 2].type == TokenType::Identifier ||
                m_toks[i + 2].type == TokenType::QuotedIdentifier) &&
               m_toks[i + 2].offset == m_toks[i + 1].end;
    }

    // The index of the control token `word` after from (the end token when there is none).
    size_t findControl(size_t from, const char *word) const
    {
        size_t k = from;
        while (m_toks[k].type != TokenType::End && control(k) != QLatin1String(word))
            ++k;
        return k;
    }

    struct Frame
    {
        bool outerActive; // the text around this $IF is compiled
        bool taken;       // a branch was selected
        bool active;      // the current branch is compiled
        bool inElse;
    };

    bool active() const { return m_frames.empty() || m_frames.back().active; }

    void walk()
    {
        for (size_t i = 0; i < m_toks.size() && m_toks[i].type != TokenType::End;) {
            const PTok &t = m_toks[i];
            if (inquiry(i)) {
                const PTok &name = m_toks[i + 2];
                if (active())
                    replace(t.offset, name.end, literalOf(inquire(name.word, t.offset)));
                else
                    blank(t.offset, name.end);
                i += 3;
                continue;
            }
            const QString word = control(i);
            if (word.isEmpty()) {
                if (!active())
                    blank(t.offset, t.end);
                ++i;
                continue;
            }
            const int end = m_toks[i + 1].end;
            if (word == QLatin1String("IF") || word == QLatin1String("ELSIF")) {
                if (word == QLatin1String("ELSIF") && (m_frames.empty() || m_frames.back().inElse))
                    throw Failure{t.offset, 176, {word}};
                const size_t then = findControl(i + 2, "THEN");
                if (m_toks[then].type == TokenType::End)
                    throw Failure{
                        m_toks[then].offset, 103, {QStringLiteral("end-of-file"), QStringLiteral("$THEN")}};
                if (word == QLatin1String("IF")) {
                    if (m_frames.size() >= size_t(kMaxNesting))
                        throw Failure{t.offset, 102, {}};
                    const bool outer = active();
                    m_frames.push_back(Frame{outer, false, false, false});
                }
                Frame &f = m_frames.back();
                const bool chosen = f.outerActive && !f.taken && condition(i + 2, then);
                f.active = chosen;
                f.taken = f.taken || chosen;
                blank(t.offset, m_toks[then + 1].end);
                i = then + 2;
                continue;
            }
            if (word == QLatin1String("ELSE")) {
                if (m_frames.empty() || m_frames.back().inElse)
                    throw Failure{t.offset, 176, {word}};
                Frame &f = m_frames.back();
                f.active = f.outerActive && !f.taken;
                f.taken = true;
                f.inElse = true;
                blank(t.offset, end);
                i += 2;
                continue;
            }
            if (word == QLatin1String("END")) {
                if (m_frames.empty())
                    throw Failure{t.offset, 176, {word}};
                m_frames.pop_back();
                blank(t.offset, end);
                i += 2;
                continue;
            }
            if (word == QLatin1String("ERROR")) {
                const size_t close = findControl(i + 2, "END");
                if (m_toks[close].type == TokenType::End)
                    throw Failure{
                        m_toks[close].offset, 103, {QStringLiteral("end-of-file"), QStringLiteral("$END")}};
                if (active()) {
                    const StaticValue message = evaluate(i + 2, close, 178);
                    if (message.kind != StaticValue::Text && message.kind != StaticValue::Null)
                        throw Failure{m_toks[i + 2].offset, 178, {}};
                    throw Failure{t.offset, 179, {message.text}};
                }
                blank(t.offset, m_toks[close + 1].end);
                i = close + 2;
                continue;
            }
            if (!active()) {
                blank(t.offset, end);
                i += 2;
                continue;
            }
            throw Failure{t.offset, 176, {word}};
        }
        if (!m_frames.empty())
            throw Failure{int(m_in.source.size()),
                          103,
                          {QStringLiteral("end-of-file"), QStringLiteral("$ELSE $ELSIF $END")}};
    }

    bool condition(size_t from, size_t to)
    {
        const StaticValue v = evaluate(from, to, 174);
        if (v.kind != StaticValue::Boolean && v.kind != StaticValue::Null)
            throw Failure{m_toks[from].offset, 174, {}};
        return v.kind == StaticValue::Boolean && v.boolean;
    }

    // ---- inquiry directives ----
    StaticValue inquire(const QString &rawName, int offset)
    {
        const QString name = rawName.toUpper();
        if (const auto it = m_flags.constFind(name); it != m_flags.cend())
            return *it;
        const CompilerSettings &s = m_in.settings;
        if (name == QLatin1String("PLSQL_LINE"))
            return integerValue(positionOf(offset).line);
        if (name == QLatin1String("PLSQL_UNIT"))
            return textValue(m_in.unitName);
        if (name == QLatin1String("PLSQL_CCFLAGS"))
            return textValue(s.ccflags);
        if (name == QLatin1String("PLSQL_OPTIMIZE_LEVEL"))
            return integerValue(s.optimizeLevel);
        if (name == QLatin1String("PLSQL_CODE_TYPE"))
            return textValue(s.codeType);
        if (name == QLatin1String("PLSQL_DEBUG"))
            return booleanValue(s.debug);
        if (name == QLatin1String("PLSQL_WARNINGS"))
            return textValue(s.warnings);
        if (name == QLatin1String("NLS_LENGTH_SEMANTICS"))
            return textValue(s.nlsLengthSemantics);
        if (name == QLatin1String("PLSCOPE_SETTINGS"))
            return textValue(s.plscopeSettings);
        // unknown: NULL, and a warning where the unit's settings keep it
        if (const int disposition = warningDisposition(s.warnings, 6003)) {
            const QString text = m_in.language == Language::Japanese
                                     ? QStringLiteral("PLW-06003: 不明な問合せディレクティブ'$$%1'です")
                                     : QStringLiteral("PLW-06003: unknown inquiry directive '$$%1'");
            m_messages.push_back(
                PreprocessMessage{positionOf(offset), text.arg(rawName), 6003, disposition == 1});
            if (disposition == 2)
                throw Failure{0, 0, {}}; // stops here, the message already kept
        }
        return {};
    }

    // ---- static expressions ----
    StaticValue evaluate(size_t from, size_t to, int number)
    {
        m_at = from;
        m_to = to;
        m_number = number;
        m_depth = 0;
        if (from == to)
            throw Failure{m_toks[from].offset, number, {}};
        StaticValue v = orExpr();
        if (m_at != m_to)
            fail();
        return v;
    }
    [[noreturn]] void fail() const { throw Failure{m_toks[qMin(m_at, m_to)].offset, m_number, {}}; }
    const PTok &peek() const
    {
        static const PTok end;
        return m_at < m_to ? m_toks[m_at] : end;
    }
    bool isWord(const char *w) const
    {
        const PTok &t = peek();
        return t.type == TokenType::Identifier && t.word == QLatin1StringView(w);
    }
    bool isOp(TokenOp op) const { return peek().type == TokenType::Operator && peek().op == op; }
    static bool logical(const StaticValue &v)
    {
        return v.kind == StaticValue::Boolean || v.kind == StaticValue::Null;
    }

    StaticValue orExpr()
    {
        StaticValue l = andExpr();
        while (isWord("OR")) {
            ++m_at;
            const StaticValue r = andExpr();
            if (!logical(l) || !logical(r))
                fail();
            if ((l.kind == StaticValue::Boolean && l.boolean) ||
                (r.kind == StaticValue::Boolean && r.boolean))
                l = booleanValue(true);
            else if (l.kind == StaticValue::Null || r.kind == StaticValue::Null)
                l = StaticValue{};
            else
                l = booleanValue(false);
        }
        return l;
    }
    StaticValue andExpr()
    {
        StaticValue l = notExpr();
        while (isWord("AND")) {
            ++m_at;
            const StaticValue r = notExpr();
            if (!logical(l) || !logical(r))
                fail();
            if ((l.kind == StaticValue::Boolean && !l.boolean) ||
                (r.kind == StaticValue::Boolean && !r.boolean))
                l = booleanValue(false);
            else if (l.kind == StaticValue::Null || r.kind == StaticValue::Null)
                l = StaticValue{};
            else
                l = booleanValue(true);
        }
        return l;
    }
    StaticValue notExpr()
    {
        if (!isWord("NOT"))
            return comparison();
        ++m_at;
        const StaticValue v = notExpr();
        if (!logical(v))
            fail();
        return v.kind == StaticValue::Null ? v : booleanValue(!v.boolean);
    }
    StaticValue comparison()
    {
        StaticValue l = concat();
        if (isWord("IS")) {
            ++m_at;
            const bool negated = isWord("NOT");
            if (negated)
                ++m_at;
            if (!isWord("NULL"))
                fail();
            ++m_at;
            return booleanValue((l.kind == StaticValue::Null) != negated);
        }
        const PTok &t = peek();
        if (t.type != TokenType::Operator)
            return l;
        int op = -1; // 0 =, 1 <>, 2 <, 3 >, 4 <=, 5 >=
        switch (t.op) {
        case TokenOp::Eq:
            op = 0;
            break;
        case TokenOp::Ne:
            op = 1;
            break;
        case TokenOp::Lt:
            op = 2;
            break;
        case TokenOp::Gt:
            op = 3;
            break;
        case TokenOp::Le:
            op = 4;
            break;
        case TokenOp::Ge:
            op = 5;
            break;
        case TokenOp::Other:
            // ~= and ^= as two characters
            if ((t.other == u'~' || t.other == u'^') && m_at + 1 < m_to &&
                m_toks[m_at + 1].op == TokenOp::Eq && m_toks[m_at + 1].offset == t.end) {
                ++m_at;
                op = 1;
            }
            break;
        default:
            break;
        }
        if (op < 0)
            return l;
        ++m_at;
        const StaticValue r = concat();
        // PLS_INTEGER with PLS_INTEGER, BOOLEAN with BOOLEAN; character values do not compare
        const bool integers = (l.kind == StaticValue::Integer || l.kind == StaticValue::Null) &&
                              (r.kind == StaticValue::Integer || r.kind == StaticValue::Null);
        const bool booleans = logical(l) && logical(r);
        if (!integers && !booleans)
            fail();
        if (l.kind == StaticValue::Null || r.kind == StaticValue::Null)
            return {};
        const qint64 a = l.kind == StaticValue::Integer ? l.integer : qint64(l.boolean);
        const qint64 b = r.kind == StaticValue::Integer ? r.integer : qint64(r.boolean);
        switch (op) {
        case 0:
            return booleanValue(a == b);
        case 1:
            return booleanValue(a != b);
        case 2:
            return booleanValue(a < b);
        case 3:
            return booleanValue(a > b);
        case 4:
            return booleanValue(a <= b);
        default:
            return booleanValue(a >= b);
        }
    }
    StaticValue concat()
    {
        StaticValue l = primary();
        while (isOp(TokenOp::Concat)) {
            ++m_at;
            const StaticValue r = primary();
            if (l.kind == StaticValue::Boolean || r.kind == StaticValue::Boolean)
                fail();
            auto text = [](const StaticValue &v) {
                return v.kind == StaticValue::Integer ? QString::number(v.integer) : v.text;
            };
            l = textValue(text(l) + text(r));
        }
        return l;
    }
    StaticValue primary()
    {
        const PTok &t = peek();
        if (m_at >= m_to)
            fail();
        if (isOp(TokenOp::LParen)) {
            if (++m_depth > kMaxNesting)
                fail();
            ++m_at;
            StaticValue v = orExpr();
            if (!isOp(TokenOp::RParen))
                fail();
            ++m_at;
            --m_depth;
            return v;
        }
        if (inquiry(m_at) && m_at + 2 < m_to) {
            const PTok &name = m_toks[m_at + 2];
            m_at += 3;
            return inquire(name.word, t.offset);
        }
        if (t.type == TokenType::Number || isOp(TokenOp::Minus)) {
            const bool negative = isOp(TokenOp::Minus);
            if (negative)
                ++m_at;
            const PTok &n = peek();
            bool ok = false;
            const qint64 value = n.type == TokenType::Number ? n.word.toLongLong(&ok) : 0;
            const qint64 signedValue = negative ? -value : value;
            if (!ok || signedValue > std::numeric_limits<qint32>::max() ||
                signedValue < std::numeric_limits<qint32>::min())
                fail();
            ++m_at;
            return integerValue(signedValue);
        }
        if (t.type == TokenType::String) {
            ++m_at;
            return textValue(t.word);
        }
        if (t.type == TokenType::Identifier) {
            if (t.word == QLatin1String("TRUE") || t.word == QLatin1String("FALSE")) {
                ++m_at;
                return booleanValue(t.word == QLatin1String("TRUE"));
            }
            if (t.word == QLatin1String("NULL")) {
                ++m_at;
                return {};
            }
            if (t.word == QLatin1String("TO_CHAR") && m_at + 1 < m_to &&
                m_toks[m_at + 1].op == TokenOp::LParen) {
                m_at += 2;
                const StaticValue v = concat();
                if (!isOp(TokenOp::RParen) || v.kind == StaticValue::Boolean)
                    fail();
                ++m_at;
                return v.kind == StaticValue::Integer ? textValue(QString::number(v.integer)) : v;
            }
        }
        if (t.type == TokenType::Identifier || t.type == TokenType::QuotedIdentifier) {
            // package.constant or schema.package.constant
            QStringList names{t.word};
            ++m_at;
            while (isOp(TokenOp::Dot) && names.size() < 3) {
                ++m_at;
                const PTok &n = peek();
                if (n.type != TokenType::Identifier && n.type != TokenType::QuotedIdentifier)
                    fail();
                names.append(n.word);
                ++m_at;
            }
            if (names.size() < 2)
                fail();
            StaticValue v;
            const ConstantLookup found = m_in.constant ? m_in.constant(names, &v) : ConstantLookup::Missing;
            if (found == ConstantLookup::Missing)
                throw Failure{t.offset, 201, {names.join(u'.')}};
            if (found == ConstantLookup::NotStatic)
                throw Failure{t.offset, m_number, {}};
            return v;
        }
        fail();
    }

    const PreprocessInput &m_in;
    std::vector<PTok> m_toks;
    std::vector<int> m_lineStarts;
    QHash<QString, StaticValue> m_flags;
    std::vector<Frame> m_frames;
    std::vector<PreprocessMessage> m_messages;
    QString m_text;
    int m_copied = 0;
    // the static expression being read
    size_t m_at = 0;
    size_t m_to = 0;
    int m_number = 174;
    int m_depth = 0;
};

} // namespace

std::optional<QHash<QString, StaticValue>> parseCcflags(const QString &text)
{
    QHash<QString, StaticValue> flags;
    if (text.trimmed().isEmpty())
        return flags;
    static const QRegularExpression item(
        QStringLiteral("^\\s*([A-Za-z][A-Za-z0-9_$#]*)\\s*:\\s*(TRUE|FALSE|NULL|[+-]?\\d{1,10})\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QStringList parts = text.split(u',');
    if (parts.size() > 1000)
        return std::nullopt;
    for (const QString &part : parts) {
        const auto m = item.match(part);
        if (!m.hasMatch())
            return std::nullopt;
        const QString value = m.captured(2).toUpper();
        StaticValue v;
        if (value == QLatin1String("TRUE") || value == QLatin1String("FALSE")) {
            v = booleanValue(value == QLatin1String("TRUE"));
        } else if (value != QLatin1String("NULL")) {
            const qint64 n = value.toLongLong();
            if (n > std::numeric_limits<qint32>::max() || n < std::numeric_limits<qint32>::min())
                return std::nullopt;
            v = integerValue(n);
        }
        flags.insert(m.captured(1).toUpper(), v);
    }
    return flags;
}

int warningDisposition(const QString &warnings, int number)
{
    static const QRegularExpression clause(
        QStringLiteral(
            "(ENABLE|DISABLE|ERROR)\\s*:\\s*(ALL|SEVERE|INFORMATIONAL|PERFORMANCE|\\d+|\\([\\d\\s,]+\\))"),
        QRegularExpression::CaseInsensitiveOption);
    const QString category = number >= 5000 && number < 6000   ? QStringLiteral("SEVERE")
                             : number >= 6000 && number < 7000 ? QStringLiteral("INFORMATIONAL")
                                                               : QStringLiteral("PERFORMANCE");
    int disposition = 0;
    auto it = clause.globalMatch(warnings);
    while (it.hasNext()) {
        const auto m = it.next();
        const QString what = m.captured(2).toUpper();
        bool applies = what == QLatin1String("ALL") || what == category;
        if (!applies && (what.at(0).isDigit() || what.startsWith(u'('))) {
            QString list = what;
            list.remove(u'(').remove(u')');
            for (const QString &n : list.split(u',', Qt::SkipEmptyParts))
                applies = applies || n.trimmed().toInt() == number;
        }
        if (!applies)
            continue;
        const QString action = m.captured(1).toUpper();
        disposition = action == QLatin1String("ENABLE") ? 1 : action == QLatin1String("ERROR") ? 2 : 0;
    }
    return disposition;
}

bool mayHoldDirectives(const QString &text)
{
    return text.contains(u'$');
}

PreprocessOutput preprocess(const PreprocessInput &input)
{
    if (!mayHoldDirectives(input.source)) {
        PreprocessOutput out;
        out.text = input.source;
        return out;
    }
    Preprocessor p(input);
    return p.run();
}

} // namespace engine::plsql
