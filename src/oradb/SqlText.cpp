/*
 * Answers questions about a statement from its token list instead of building a syntax tree. The
 * tokens come from sqltext::tokenize, are reduced to the kinds of Token, and are paired by index
 * with their parenthesis depth, so that clause searches look only at depth 0. findOrderBy serves
 * both orderBy and replaceOrderBy, which cut the original string at the offsets it returns.
 * positionOf alone works on the raw characters. Offsets count UTF-16 units of the string passed
 * in, so tokens are meaningful only together with that same string.
 */
#include "oradb/SqlText.h"

#include "sqltext/SqlTokens.h"

#include <QList>

namespace SqlText {

namespace {

// Code tokens of the text; comments and blanks are left out. An unterminated literal, quoted
// name or comment runs to the end of the text. Operators come one character at a time.
QList<Token> tokenize(const QString &s)
{
    QList<Token> out;
    for (const sqltext::Token &t : sqltext::tokenize(s)) {
        const int start = int(t.start);
        const int end = int(t.end);
        switch (t.kind) {
        case sqltext::TokenKind::Word:
        case sqltext::TokenKind::Number:
            out.append({Token::Word, start, end});
            break;
        case sqltext::TokenKind::QuotedName:
            out.append({Token::Quoted, start, end});
            break;
        case sqltext::TokenKind::String:
            out.append({Token::String, start, end});
            break;
        case sqltext::TokenKind::Bind:
            out.append({Token::Bind, start, end});
            break;
        case sqltext::TokenKind::Operator:
            // Splitting lets isSymbol test a single character: "||" becomes two Symbol tokens.
            for (int i = start; i < end; ++i)
                out.append({Token::Symbol, i, i + 1});
            break;
        default:
            break;
        }
    }
    return out;
}

// Only the Word kind matches, so a quoted "ORDER" is never taken for the keyword.
bool isWord(const QString &s, const Token &t, QLatin1String word)
{
    return t.kind == Token::Word && t.end - t.start == word.size() &&
           QStringView(s).mid(t.start, t.end - t.start).compare(word, Qt::CaseInsensitive) == 0;
}

bool isSymbol(const QString &s, const Token &t, QChar c)
{
    return t.kind == Token::Symbol && s[t.start] == c;
}

// Depth of parentheses before each token.
QList<int> depths(const QString &s, const QList<Token> &tokens)
{
    QList<int> out;
    out.reserve(tokens.size());
    int depth = 0;
    for (const Token &t : tokens) {
        // A closing parenthesis lowers the depth before it is recorded and an opening one raises
        // it afterwards, so both carry the outer depth: "( a )" gives 0, 1, 0. The floor of 0
        // keeps a stray ")" from hiding later top-level tokens.
        if (isSymbol(s, t, u')'))
            depth = std::max(0, depth - 1);
        out.append(depth);
        if (isSymbol(s, t, u'('))
            ++depth;
    }
    return out;
}

// Character offsets into the statement. A negative clauseStart means there is no ORDER BY;
// insertAt is set either way.
struct OrderClause
{
    int clauseStart = -1; // ORDER
    int listStart = -1;   // after BY
    int end = -1;         // end of the list
    int insertAt = -1;    // where a new clause goes when there is none
};

OrderClause findOrderBy(const QString &s)
{
    const QList<Token> tokens = tokenize(s);
    const QList<int> depth = depths(s, tokens);
    OrderClause out;
    // Trailing semicolons are left outside the clause, so new text lands before them. With no
    // tokens last stays -1 and the offsets below fall back to 0.
    int last = int(tokens.size()) - 1;
    while (last >= 0 && isSymbol(s, tokens[last], u';'))
        --last;
    int forUpdate = -1;
    int order = -1;
    for (int i = 0; i <= last; ++i) {
        if (depth[i] != 0)
            continue;
        if (i + 1 <= last && isWord(s, tokens[i], QLatin1String("ORDER")) &&
            isWord(s, tokens[i + 1], QLatin1String("BY"))) {
            // The last top-level ORDER BY wins, and only a FOR UPDATE after it can bound its list,
            // hence the reset.
            order = i;
            forUpdate = -1;
        } else if (i + 1 <= last && isWord(s, tokens[i], QLatin1String("FOR")) &&
                   isWord(s, tokens[i + 1], QLatin1String("UPDATE"))) {
            forUpdate = i;
        }
    }
    const int tailEnd = last >= 0 ? tokens[last].end : 0;
    // In "select * from t for update" this is 16, the start of FOR, so a new clause goes in front
    // of it.
    const int clauseEnd = forUpdate >= 0 ? tokens[forUpdate].start : tailEnd;
    if (order >= 0) {
        out.clauseStart = tokens[order].start;
        out.listStart = tokens[order + 1].end;
        // The list ends at its last token before FOR UPDATE (comments before it stay outside).
        int e = forUpdate >= 0 ? forUpdate - 1 : last;
        // When nothing follows BY, e is the BY token itself and the list is empty rather than of
        // negative length.
        out.end = e > order + 1 ? tokens[e].end : out.listStart;
    }
    out.insertAt = clauseEnd;
    return out;
}

QString trimmedRight(QStringView v)
{
    int e = int(v.size());
    while (e > 0 && v[e - 1].isSpace())
        --e;
    return v.left(e).toString();
}

} // namespace

QList<Token> tokens(const QString &sql)
{
    return tokenize(sql);
}

QStringList bindNames(const QString &sql)
{
    QStringList out;
    for (const Token &t : tokenize(sql)) {
        if (t.kind != Token::Bind)
            continue;
        QString name = sql.mid(t.start + 1, t.end - t.start - 1);
        // A closing quote is dropped only if it is not also the opening one; an unterminated name
        // keeps everything after its first quote. Quoted names keep their case, so :id and :"id"
        // are two binds.
        if (name.startsWith(u'"'))
            name = name.mid(1, name.endsWith(u'"') && name.size() > 1 ? name.size() - 2 : -1);
        else
            name = name.toUpper();
        if (!name.isEmpty() && !out.contains(name))
            out.append(name);
    }
    return out;
}

QString orderBy(const QString &sql)
{
    const OrderClause c = findOrderBy(sql);
    if (c.clauseStart < 0)
        return {};
    return sql.mid(c.listStart, c.end - c.listStart).trimmed();
}

QString replaceOrderBy(const QString &sql, const QString &orderBy)
{
    const OrderClause c = findOrderBy(sql);
    const QString list = orderBy.trimmed();
    QString head;
    QString tail;
    if (c.clauseStart >= 0) {
        head = trimmedRight(QStringView(sql).left(c.clauseStart));
        tail = sql.mid(c.end);
    } else {
        head = trimmedRight(QStringView(sql).left(c.insertAt));
        tail = sql.mid(c.insertAt);
    }
    QString out = head;
    if (!list.isEmpty())
        out += QStringLiteral(" ORDER BY ") + list;
    // The head lost its trailing blanks, so a tail such as "for update" needs one put back; a
    // semicolon may follow directly.
    if (!tail.isEmpty() && !tail.front().isSpace() && tail.front() != u';')
        out += u' ';
    out += tail;
    return out;
}

QString singleTable(const QString &sql)
{
    const QList<Token> tokens = tokenize(sql);
    const QList<int> depth = depths(sql, tokens);
    if (tokens.isEmpty() || !isWord(sql, tokens[0], QLatin1String("SELECT")))
        return {};
    int i = 0;
    // Depth 0 skips a FROM inside a scalar subquery or a call such as EXTRACT(YEAR FROM d).
    while (i < tokens.size() && !(depth[i] == 0 && isWord(sql, tokens[i], QLatin1String("FROM"))))
        ++i;
    // Steps past FROM; this also covers a missing FROM, where i already equals the token count.
    if (++i >= tokens.size())
        return {};
    auto isName = [&](int k) {
        return k < tokens.size() && (tokens[k].kind == Token::Word || tokens[k].kind == Token::Quoted);
    };
    if (!isName(i))
        return {};
    const int nameStart = tokens[i].start;
    int nameEnd = tokens[i].end;
    ++i;
    // Takes one qualifier at most. For "a.b.c" the second dot remains, which is neither an end nor
    // an alias, so the result is empty.
    if (i + 1 < tokens.size() && isSymbol(sql, tokens[i], u'.') && isName(i + 1)) {
        nameEnd = tokens[i + 1].end;
        i += 2;
    }
    static const char *const clauses[] = {"WHERE", "GROUP", "ORDER", "CONNECT", "START", "HAVING", "FOR"};
    auto isClause = [&](int k) {
        for (const char *w : clauses)
            if (isWord(sql, tokens[k], QLatin1String(w)))
                return true;
        return false;
    };
    auto endsHere = [&](int k) {
        // The bound is tested first because isClause indexes the tokens unchecked.
        return k >= tokens.size() || isSymbol(sql, tokens[k], u';') || isClause(k);
    };
    // In "FROM a, b" the comma is no name, and in "FROM a LEFT JOIN b" LEFT passes as an alias but
    // JOIN does not end the clause; both return empty.
    if (!endsHere(i)) {
        // One alias, then the end of the FROM clause.
        if (!isName(i) || isWord(sql, tokens[i], QLatin1String("JOIN")) ||
            isWord(sql, tokens[i], QLatin1String("UNION")) ||
            isWord(sql, tokens[i], QLatin1String("MINUS")) ||
            isWord(sql, tokens[i], QLatin1String("INTERSECT")))
            return {};
        ++i;
        if (!endsHere(i))
            return {};
    }
    // A compound query reads more than one table.
    for (int k = i; k < tokens.size(); ++k)
        if (depth[k] == 0 && (isWord(sql, tokens[k], QLatin1String("UNION")) ||
                              isWord(sql, tokens[k], QLatin1String("MINUS")) ||
                              isWord(sql, tokens[k], QLatin1String("INTERSECT"))))
            return {};
    return sql.mid(nameStart, nameEnd - nameStart);
}

Position positionOf(const QString &sql, int offset)
{
    if (offset < 0)
        return {};
    // An offset past the end reports the position just after the last character.
    offset = std::min(offset, int(sql.size()));
    Position p{1, 1};
    int lineStart = 0;
    for (int i = 0; i < offset; ++i) {
        const QChar c = sql[i];
        if (c == u'\r') {
            if (i + 1 < int(sql.size()) && sql[i + 1] == u'\n') {
                if (i + 1 == offset) // the offset names the LF of a CR LF: still the line's end
                    break;
                ++i;
            }
            ++p.line;
            lineStart = i + 1;
        } else if (c == u'\n') {
            ++p.line;
            lineStart = i + 1;
        }
    }
    p.column = offset - lineStart + 1;
    return p;
}

} // namespace SqlText
