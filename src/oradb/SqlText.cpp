#include "oradb/SqlText.h"

#include <QList>

namespace SqlText {

namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

QChar closingOf(QChar open)
{
    switch (open.unicode()) {
    case '[':
        return u']';
    case '(':
        return u')';
    case '{':
        return u'}';
    case '<':
        return u'>';
    default:
        return open;
    }
}

// Code tokens of the text; comments and blanks are left out. An unterminated literal, quoted
// name or comment runs to the end of the text.
QList<Token> tokenize(const QString &s)
{
    QList<Token> out;
    const int n = int(s.size());
    int i = 0;
    auto skipString = [&](int from) { // from: index after the opening quote
        int j = from;
        while (j < n) {
            if (s[j] == u'\'') {
                if (j + 1 < n && s[j + 1] == u'\'') {
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        return n;
    };
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            while (i < n && s[i] != u'\n' && s[i] != u'\r')
                ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            const int close = int(s.indexOf(QLatin1String("*/"), i + 2));
            i = close < 0 ? n : close + 2;
            continue;
        }
        const int start = i;
        if (c == u'\'') {
            i = skipString(i + 1);
            out.append({Token::String, start, i});
            continue;
        }
        if (c == u'"') {
            const int close = int(s.indexOf(u'"', i + 1));
            i = close < 0 ? n : close + 1;
            out.append({Token::Quoted, start, i});
            continue;
        }
        if (c == u':' && i + 1 < n && (isWordChar(s[i + 1]) || s[i + 1] == u'"')) {
            if (s[i + 1] == u'"') {
                const int close = int(s.indexOf(u'"', i + 2));
                i = close < 0 ? n : close + 1;
            } else {
                i += 1;
                while (i < n && isWordChar(s[i]))
                    ++i;
            }
            out.append({Token::Bind, start, i});
            continue;
        }
        if (isWordChar(c)) {
            // q'[...]' and nq'<...>' literals, N'...' national literals.
            int j = i;
            if ((s[j] == u'n' || s[j] == u'N') && j + 1 < n && (s[j + 1] == u'q' || s[j + 1] == u'Q'))
                ++j;
            if ((s[j] == u'q' || s[j] == u'Q') && j + 2 < n && s[j + 1] == u'\'') {
                const QChar close = closingOf(s[j + 2]);
                int k = j + 3;
                while (k < n && !(s[k] == close && k + 1 < n && s[k + 1] == u'\''))
                    ++k;
                i = k < n ? k + 2 : n;
                out.append({Token::String, start, i});
                continue;
            }
            if ((c == u'n' || c == u'N') && i + 1 < n && s[i + 1] == u'\'') {
                i = skipString(i + 2);
                out.append({Token::String, start, i});
                continue;
            }
            while (i < n && isWordChar(s[i]))
                ++i;
            out.append({Token::Word, start, i});
            continue;
        }
        ++i;
        out.append({Token::Symbol, start, i});
    }
    return out;
}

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
        if (isSymbol(s, t, u')'))
            depth = std::max(0, depth - 1);
        out.append(depth);
        if (isSymbol(s, t, u'('))
            ++depth;
    }
    return out;
}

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
            order = i;
            forUpdate = -1;
        } else if (i + 1 <= last && isWord(s, tokens[i], QLatin1String("FOR")) &&
                   isWord(s, tokens[i + 1], QLatin1String("UPDATE"))) {
            forUpdate = i;
        }
    }
    const int tailEnd = last >= 0 ? tokens[last].end : 0;
    const int clauseEnd = forUpdate >= 0 ? tokens[forUpdate].start : tailEnd;
    if (order >= 0) {
        out.clauseStart = tokens[order].start;
        out.listStart = tokens[order + 1].end;
        // The list ends at its last token before FOR UPDATE (comments before it stay outside).
        int e = forUpdate >= 0 ? forUpdate - 1 : last;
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
    while (i < tokens.size() && !(depth[i] == 0 && isWord(sql, tokens[i], QLatin1String("FROM"))))
        ++i;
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
        return k >= tokens.size() || isSymbol(sql, tokens[k], u';') || isClause(k);
    };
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
