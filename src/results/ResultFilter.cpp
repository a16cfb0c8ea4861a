/*
 * Turns filter conditions into text and back, tests records against the parsed form, and gathers
 * the values a column offers for filtering. conditionText and pairText write the text; Parser
 * splits such text into tokens and fills an Expression with a flat list of nodes that point to
 * their children by index. A parsed Expression has to be bound to columns before matches is
 * called, because a leaf keeps column -1 until then and fails. Whether a condition compares as a
 * number or as text is settled while parsing, by whether its value stood in quotes.
 */
#include "results/ResultFilter.h"

#include "oradb/OraQuery.h"
#include "sqltext/SqlTokens.h"

#include <QRegularExpression>

#include <algorithm>
#include <utility>
#include <vector>

namespace ResultFilter {

namespace {

// Nesting of parentheses a filter may hold; the grid itself writes at most one level.
constexpr int kMaxDepth = 64;

} // namespace

QList<Op> dialogOperators()
{
    return {Op::Equal,        Op::NotEqual, Op::Less,    Op::LessEqual, Op::Greater,
            Op::GreaterEqual, Op::Like,     Op::NotLike, Op::IsNull,    Op::IsNotNull};
}

QString operatorText(Op op)
{
    switch (op) {
    case Op::Equal:
        return QStringLiteral("=");
    case Op::NotEqual:
        return QStringLiteral("<>");
    case Op::Less:
        return QStringLiteral("<");
    case Op::LessEqual:
        return QStringLiteral("<=");
    case Op::Greater:
        return QStringLiteral(">");
    case Op::GreaterEqual:
        return QStringLiteral(">=");
    case Op::Like:
        return QStringLiteral("LIKE");
    case Op::NotLike:
        return QStringLiteral("NOT LIKE");
    case Op::IsNull:
        return QStringLiteral("IS NULL");
    case Op::IsNotNull:
        return QStringLiteral("IS NOT NULL");
    }
    return QString();
}

// A"B becomes "A""B", and unquoted turns it back when the text is parsed. An empty name comes out
// as two quotes, which leaf refuses.
QString quotedName(const QString &name)
{
    QString inner = name;
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString conditionText(const Condition &c)
{
    QString text = quotedName(c.field) + QLatin1Char(' ') + operatorText(c.op);
    if (c.op == Op::IsNull || c.op == Op::IsNotNull)
        return text;
    // A LIKE pattern stays quoted even when it looks like a number, because leaf accepts nothing
    // but a string after LIKE. The parse serves only as a check here; the digits are written as
    // they were given, less the outer blanks.
    const bool number = c.number && c.op != Op::Like && c.op != Op::NotLike && OraNumber::parse(c.value);
    if (number) {
        text += QLatin1Char(' ') + c.value.trimmed();
    } else {
        // Doubling keeps an inner quote from ending the literal: O'Brien is written as 'O''Brien'.
        QString inner = c.value;
        inner.replace(QLatin1Char('\''), QLatin1String("''"));
        text += QLatin1String(" '") + inner + QLatin1Char('\'');
    }
    return text;
}

QString pairText(const Condition &first, const std::optional<Condition> &second, bool orJoined)
{
    if (!second)
        return conditionText(first);
    // AND binds tighter than OR, so the parentheses keep the pair together when more conditions
    // are added with AND: without them, A AND x OR y would be read as (A AND x) OR y.
    return QLatin1Char('(') + conditionText(first) +
           (orJoined ? QLatin1String(" OR ") : QLatin1String(" AND ")) + conditionText(*second) +
           QLatin1Char(')');
}

// Translates the pattern into a regular expression one character at a time: A_1% becomes A.1.* and
// a literal dot is escaped, so it matches just a dot.
bool likeMatches(const QString &text, const QString &pattern)
{
    QString expression;
    expression.reserve(pattern.size() * 2 + 2);
    for (const QChar c : pattern) {
        if (c == QLatin1Char('%'))
            expression += QLatin1String(".*");
        else if (c == QLatin1Char('_'))
            expression += QLatin1Char('.');
        else
            expression += QRegularExpression::escape(QString(c));
    }
    // LIKE has to cover the whole text, hence the anchoring: the pattern B does not match ABC. The
    // option lets % and _ match line breaks inside a value too.
    const QRegularExpression re(QRegularExpression::anchoredPattern(expression),
                                QRegularExpression::DotMatchesEverythingOption);
    return re.match(text).hasMatch();
}

// Recursive descent over the filter's tokens; the AND and OR chains are lists, so only
// parentheses nest.
class Parser
{
public:
    // Tokens that are not code are dropped here, so the grammar never meets them. The remaining
    // tokens keep their positions in the full text, which piece relies on.
    explicit Parser(const QString &text) : m_text(text)
    {
        for (const sqltext::Token &t : sqltext::tokenize(text))
            if (sqltext::isCode(t.kind))
                m_tokens.append(t);
    }

    // Succeeds only when the grammar has used up every token: in A = 1 B = 2 the chain ends before
    // B and the text is refused. A text without tokens is refused as well, since leaf finds no
    // name.
    std::optional<Expression> run()
    {
        Expression e;
        m_out = &e;
        const int root = orChain(0);
        if (root < 0 || m_pos != m_tokens.size())
            return std::nullopt;
        e.m_root = root;
        return e;
    }

private:
    QStringView piece(qsizetype i) const
    {
        return QStringView(m_text).mid(m_tokens[i].start, m_tokens[i].length());
    }
    bool isWord(const char *word) const
    {
        return m_pos < m_tokens.size() && m_tokens[m_pos].kind == sqltext::TokenKind::Word &&
               piece(m_pos).compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(const char *symbol) const
    {
        return m_pos < m_tokens.size() && m_tokens[m_pos].kind == sqltext::TokenKind::Operator &&
               piece(m_pos) == QLatin1String(symbol);
    }
    // Returns the node's index rather than a pointer, because a later append may move the list's
    // storage.
    int add(Expression::Node node)
    {
        m_out->m_nodes.append(std::move(node));
        return int(m_out->m_nodes.size()) - 1;
    }

    // Serves both levels: an OR chain takes AND chains as operands, an AND chain takes primaries,
    // and that gives AND its precedence. A = 1 OR B = 2 AND C = 3 adds the leaves 0, 1 and 2, then
    // the AND node 3 over 1 and 2, then the OR node 4 over 0 and 3, which becomes the root. A
    // result of -1 means a syntax error and is passed up unchanged.
    int chain(int depth, Expression::Node::Kind kind)
    {
        const char *joiner = kind == Expression::Node::Or ? "OR" : "AND";
        const int first = kind == Expression::Node::Or ? chain(depth, Expression::Node::And) : primary(depth);
        // A lone operand is handed on without a wrapping node, so each And or Or node has at least
        // two children.
        if (first < 0 || !isWord(joiner))
            return first;
        Expression::Node node;
        node.kind = kind;
        node.children.append(first);
        while (isWord(joiner)) {
            ++m_pos;
            const int next =
                kind == Expression::Node::Or ? chain(depth, Expression::Node::And) : primary(depth);
            if (next < 0)
                return -1;
            node.children.append(next);
        }
        return add(std::move(node));
    }
    int orChain(int depth) { return chain(depth, Expression::Node::Or); }

    int primary(int depth)
    {
        if (isSymbol("(")) {
            // Bounds the recursion, so that a long run of opening parentheses is refused instead
            // of using up the stack. The outermost level has depth 0, so 64 nested pairs pass and
            // the 65th fails.
            if (depth >= kMaxDepth)
                return -1;
            ++m_pos;
            const int inner = orChain(depth + 1);
            if (inner < 0 || !isSymbol(")"))
                return -1;
            ++m_pos;
            // Parentheses add no node of their own; they only decide which operands are grouped.
            return inner;
        }
        return leaf();
    }

    // The text between the outer quotes with every doubled quote made one.
    QString unquoted(qsizetype i, QChar quote) const
    {
        return piece(i)
            .mid(1, m_tokens[i].length() - 2)
            .toString()
            .replace(QString(2, quote), QString(quote));
    }

    int leaf()
    {
        if (m_pos >= m_tokens.size())
            return -1;
        Expression::Node node;
        // A quoted name must be closed and hold at least one character, so its token is longer
        // than the two quotes.
        const sqltext::Token &name = m_tokens[m_pos];
        if (name.kind == sqltext::TokenKind::Word) {
            node.condition.field = piece(m_pos).toString();
        } else if (name.kind == sqltext::TokenKind::QuotedName && name.terminated && name.length() > 2) {
            node.condition.field = unquoted(m_pos, u'"');
            // Handed to the column lookup in bind, which can then treat a quoted name differently
            // from a bare word.
            node.quoted = true;
        } else {
            return -1;
        }
        ++m_pos;
        Condition &c = node.condition;
        if (isWord("IS")) {
            ++m_pos;
            c.op = Op::IsNull;
            if (isWord("NOT")) {
                ++m_pos;
                c.op = Op::IsNotNull;
            }
            if (!isWord("NULL"))
                return -1;
            ++m_pos;
            return add(std::move(node));
        }
        if (isWord("NOT")) {
            ++m_pos;
            if (!isWord("LIKE"))
                return -1;
            c.op = Op::NotLike;
            ++m_pos;
        } else if (isWord("LIKE")) {
            c.op = Op::Like;
            ++m_pos;
        } else {
            // isSymbol compares the whole token, so < cannot match the start of <= and the order
            // of the entries does not matter. The three spellings of "not equal" become one
            // operator, which operatorText writes as <>.
            static const struct
            {
                const char *text;
                Op op;
            } symbols[] = {{"=", Op::Equal},     {"<>", Op::NotEqual},  {"!=", Op::NotEqual},
                           {"^=", Op::NotEqual}, {"<=", Op::LessEqual}, {">=", Op::GreaterEqual},
                           {"<", Op::Less},      {">", Op::Greater}};
            bool found = false;
            for (const auto &s : symbols) {
                if (isSymbol(s.text)) {
                    c.op = s.op;
                    found = true;
                    break;
                }
            }
            if (!found)
                return -1;
            ++m_pos;
        }
        if (m_pos >= m_tokens.size())
            return -1;
        const sqltext::Token &value = m_tokens[m_pos];
        if (value.kind == sqltext::TokenKind::String) {
            // unquoted strips exactly one character at each end, so a string token that begins
            // with anything but a plain quote is refused.
            if (!value.terminated || m_text[value.start] != u'\'')
                return -1;
            c.value = unquoted(m_pos, u'\'');
            ++m_pos;
        } else {
            if (c.op == Op::Like || c.op == Op::NotLike)
                return -1;
            // A sign belongs to the number right behind it.
            qsizetype start = value.start;
            // The value's start stays at the sign while m_pos moves on to the digits, so > -5
            // yields the value -5. With a blank in between, as in - 5, the number does not start
            // where the sign ends and the condition is refused.
            if ((piece(m_pos) == u"-" || piece(m_pos) == u"+") && m_pos + 1 < m_tokens.size() &&
                m_tokens[m_pos + 1].kind == sqltext::TokenKind::Number &&
                m_tokens[m_pos + 1].start == value.end)
                ++m_pos;
            else if (value.kind != sqltext::TokenKind::Number)
                return -1;
            const qsizetype end = m_tokens[m_pos].end;
            ++m_pos;
            c.value = m_text.mid(start, end - start);
            // Parsed once here and kept in the node, so that testing many records does not read
            // the constant again.
            node.number = OraNumber::parse(c.value);
            if (!node.number)
                return -1;
            c.number = true;
        }
        return add(std::move(node));
    }

    // Only a reference: the text has to outlive the parser, as it does in Expression::parse.
    const QString &m_text;
    QList<sqltext::Token> m_tokens;
    // The next token to read. isWord and isSymbol only look at it; the caller moves on after a
    // match.
    qsizetype m_pos = 0;
    // Points to the local Expression of run and is valid only while run is working.
    Expression *m_out = nullptr;
};

std::optional<Expression> Expression::parse(const QString &text)
{
    return Parser(text).run();
}

// A field used in two conditions is listed twice.
QStringList Expression::fields() const
{
    QStringList out;
    for (const Node &n : m_nodes)
        if (n.kind == Node::Leaf)
            out << n.condition.field;
    return out;
}

bool Expression::bind(const std::function<int(const QString &, bool)> &columnOf)
{
    bool all = true;
    for (Node &n : m_nodes) {
        if (n.kind != Node::Leaf)
            continue;
        // The loop goes on after a field without a column, so every leaf gets the result of this
        // lookup and none keeps a column from an earlier bind.
        n.column = columnOf(n.condition.field, n.quoted);
        all = all && n.column >= 0;
    }
    return all;
}

bool Expression::test(const Node &leaf, const std::optional<QString> &value) const
{
    const Condition &c = leaf.condition;
    if (c.op == Op::IsNull)
        return !value.has_value();
    if (c.op == Op::IsNotNull)
        return value.has_value();
    // NULL satisfies no comparison, as in the database.
    if (!value)
        return false;
    if (c.op == Op::Like)
        return likeMatches(*value, c.value);
    if (c.op == Op::NotLike)
        return !likeMatches(*value, c.value);
    int order = 0;
    // A cell that does not parse as a number fails every numeric comparison, <> included. With a
    // quoted value the texts are compared instead, so '10' sorts before '9'.
    if (leaf.number) {
        const auto cell = OraNumber::parse(*value);
        if (!cell)
            return false;
        order = OraNumber::compare(*cell, *leaf.number);
    } else {
        order = value->compare(c.value);
    }
    switch (c.op) {
    case Op::Equal:
        return order == 0;
    case Op::NotEqual:
        return order != 0;
    case Op::Less:
        return order < 0;
    case Op::LessEqual:
        return order <= 0;
    case Op::Greater:
        return order > 0;
    case Op::GreaterEqual:
        return order >= 0;
    default:
        return false;
    }
}

bool Expression::matches(const std::function<std::optional<QString>(int column)> &cell) const
{
    // An Expression that was not filled by parse has no root and lets every record through.
    if (m_root < 0)
        return true;
    // Children are added before their parent, so one pass from the first node gives
    // every node its outcome before a parent reads it.
    QList<bool> outcome(m_nodes.size(), false);
    for (qsizetype i = 0; i < m_nodes.size(); ++i) {
        const Node &n = m_nodes[i];
        if (n.kind == Node::Leaf) {
            // The column check comes first, so cell is never called with -1.
            outcome[i] = n.column >= 0 && test(n, cell(n.column));
        } else {
            // Starts from the value that leaves the chain unchanged: true for AND, false for OR.
            bool result = n.kind == Node::And;
            for (int child : n.children)
                result = n.kind == Node::And ? result && outcome[child] : result || outcome[child];
            outcome[i] = result;
        }
    }
    return outcome[m_root];
}

QStringList listValues(const OraQuery &dataset, int column, bool numeric)
{
    QStringList values;
    const int count = dataset.recordCount();
    values.reserve(count);
    // NULL is not offered as a value; a filter reaches it through IS NULL.
    for (int row = 0; row < count; ++row)
        if (!dataset.isNull(row, column))
            values << dataset.displayText(row, column);
    if (numeric) {
        // Each value is read as a number once, not at every comparison: a column of
        // many thousand values would otherwise be parsed millions of times.
        std::vector<std::pair<std::optional<OraNumber>, QString>> keyed;
        keyed.reserve(values.size());
        // std::move is only a cast here: the string is moved when the pair is built inside
        // emplace_back, after parse has read it.
        for (QString &value : values)
            keyed.emplace_back(OraNumber::parse(value), std::move(value));
        std::sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
            if (a.first && b.first)
                return *a.first < *b.first;
            return a.second < b.second;
        });
        values.clear();
        for (auto &entry : keyed)
            values << std::move(entry.second);
    } else {
        std::sort(values.begin(), values.end());
    }
    // unique removes only neighbouring repeats, so it has to follow the sort. Values that are
    // displayed alike count as one.
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

} // namespace ResultFilter
