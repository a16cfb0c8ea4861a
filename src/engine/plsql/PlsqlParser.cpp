// The PL/SQL parser: recursive descent over the engine's lexer (lenient, as PL/SQL text has
// symbols SQL has not: %, <<, >>). Nesting is counted and refused past a limit, so that any
// text answers an error instead of exhausting the stack; operator chains are read in loops.

#include "engine/plsql/PlsqlParser.h"
#include "engine/plsql/PlsqlChecked.h"
#include "engine/plsql/PlsqlErrors.h"
#include "engine/plsql/PlsqlStack.h"
#include "engine/sql/Lexer.h"
#include "engine/sql/Parser.h"

#include <QSet>

namespace engine::plsql {

namespace {

using sql::TokenOp;
using sql::TokenType;

// What Oracle lists after "when expecting one of the following:" in the common places.
const char kStatementStart[] =
    "( begin case declare end exception exit for goto if loop mod null pragma raise return select update "
    "while with <an identifier> <a double-quoted delimited-identifier> <a bind variable> << continue close "
    "current delete fetch lock insert open rollback savepoint set sql execute commit forall merge pipe purge";
const char kAfterOperand[] =
    ". ( * @ % & = - + ; < / > at in is mod remainder not rem <an exponent (**)> <> or != or ~= >= <= <> "
    "and or like like2 like4 likec between || multiset member submultiset";
const char kOperandStart[] =
    "( - + case mod new not null <an identifier> <a double-quoted delimited-identifier> <a bind variable> "
    "continue avg count current exists max min prior sql stddev sum variance execute forall merge time "
    "timestamp interval date <a string literal with character set specification> <a number> "
    "<a single-quoted SQL string> pipe <an alternatively-quoted string literal with character set "
    "specification> <an alternatively-quoted SQL string>";
const char kDeclarationStart[] =
    "begin function pragma procedure subtype type <an identifier> <a double-quoted delimited-identifier> "
    "current cursor delete exists prior";
const char kTypeStart[] = "<an identifier> <a double-quoted delimited-identifier> table long double ref char "
                          "time timestamp interval date binary national character nchar";

// Words that cannot name a variable, a subprogram or a statement's target.
bool isReservedWord(const QString &w)
{
    static const QSet<QString> words = {
        QStringLiteral("ALL"),       QStringLiteral("ALTER"),    QStringLiteral("AND"),
        QStringLiteral("ANY"),       QStringLiteral("AS"),       QStringLiteral("ASC"),
        QStringLiteral("BEGIN"),     QStringLiteral("BETWEEN"),  QStringLiteral("BY"),
        QStringLiteral("CASE"),      QStringLiteral("CHECK"),    QStringLiteral("CONNECT"),
        QStringLiteral("CREATE"),    QStringLiteral("CURSOR"),   QStringLiteral("DECLARE"),
        QStringLiteral("DEFAULT"),   QStringLiteral("DISTINCT"), QStringLiteral("DROP"),
        QStringLiteral("ELSE"),      QStringLiteral("ELSIF"),    QStringLiteral("END"),
        QStringLiteral("EXCEPTION"), QStringLiteral("EXISTS"),   QStringLiteral("FOR"),
        QStringLiteral("FROM"),      QStringLiteral("GOTO"),     QStringLiteral("GRANT"),
        QStringLiteral("GROUP"),     QStringLiteral("HAVING"),   QStringLiteral("IF"),
        QStringLiteral("IN"),        QStringLiteral("INSERT"),   QStringLiteral("INTERSECT"),
        QStringLiteral("INTO"),      QStringLiteral("IS"),       QStringLiteral("LIKE"),
        QStringLiteral("LOOP"),      QStringLiteral("MINUS"),    QStringLiteral("NOT"),
        QStringLiteral("NULL"),      QStringLiteral("OF"),       QStringLiteral("ON"),
        QStringLiteral("OR"),        QStringLiteral("ORDER"),    QStringLiteral("SELECT"),
        QStringLiteral("START"),     QStringLiteral("THEN"),     QStringLiteral("UNION"),
        QStringLiteral("UNIQUE"),    QStringLiteral("UPDATE"),   QStringLiteral("VALUES"),
        QStringLiteral("WHEN"),      QStringLiteral("WHERE"),    QStringLiteral("WHILE"),
        QStringLiteral("WITH"),
    };
    // EXISTS is reserved in SQL only: PL/SQL lets it name a subprogram (a collection-like API)
    return words.contains(w) && w != QLatin1String("EXISTS");
}

struct Tok
{
    TokenType type = TokenType::End;
    TokenOp op = TokenOp::None;
    int offset = 0;
    int length = 0;
    QString word; // identifiers: upper case; quoted identifiers: as written; others: the text
    QChar other;  // TokenOp::Other: the character
    int end() const { return offset + length; }
};

struct Failure
{
    int offset;
    QString symbol;
    QString expected;
    int number = 103;
    QString text; // a message other than PLS-00103
};

class PlParser
{
public:
    // language: of the SQL errors kept for the compiler ("PL/SQL: ORA-…")
    PlParser(const QString &text, Language language) : m_text(text), m_language(language) { lex(); }

    std::shared_ptr<Unit> parse(const QString &kind);

private:
    // ---- tokens ----
    void lex();
    const Tok &peek(int ahead = 0) const
    {
        const size_t i = m_pos + size_t(ahead);
        return i < m_toks.size() ? m_toks[i] : m_toks.back();
    }
    const Tok &take()
    {
        const Tok &t = peek();
        if (t.type != TokenType::End)
            ++m_pos;
        return t;
    }
    bool atEnd() const { return peek().type == TokenType::End; }
    bool isWord(const char *w, int ahead = 0) const
    {
        const Tok &t = peek(ahead);
        return t.type == TokenType::Identifier && t.word == QLatin1StringView(w);
    }
    bool acceptWord(const char *w)
    {
        if (!isWord(w))
            return false;
        take();
        return true;
    }
    void expectWord(const char *w, const char *expected = nullptr)
    {
        if (!acceptWord(w))
            fail(expected ? QString::fromLatin1(expected) : QString::fromLatin1(w).toLower());
    }
    bool isOp(TokenOp op, int ahead = 0) const { return peek(ahead).op == op; }
    bool isOther(char c, int ahead = 0) const
    {
        const Tok &t = peek(ahead);
        return t.op == TokenOp::Other && t.other == QLatin1Char(c);
    }
    bool acceptOp(TokenOp op)
    {
        if (!isOp(op))
            return false;
        take();
        return true;
    }
    void expectOp(TokenOp op, const char *expected)
    {
        if (!acceptOp(op))
            fail(QString::fromLatin1(expected));
    }
    void expectSemicolon() { expectOp(TokenOp::Semicolon, ";"); }
    bool isName(int ahead = 0) const
    {
        const Tok &t = peek(ahead);
        return t.type == TokenType::QuotedIdentifier ||
               (t.type == TokenType::Identifier && !isReservedWord(t.word));
    }
    // Any word: after a dot and in type names reserved words still name things.
    bool isAnyWord(int ahead = 0) const
    {
        const Tok &t = peek(ahead);
        return t.type == TokenType::QuotedIdentifier || t.type == TokenType::Identifier;
    }
    QString takeName(const char *expected = "<an identifier> <a double-quoted delimited-identifier>")
    {
        if (!isName())
            fail(QString::fromLatin1(expected));
        return take().word;
    }
    Pos here() const { return posAt(peek().offset); }
    Pos posAt(int offset) const;

    [[noreturn]] void fail(const QString &expected) const
    {
        const Tok &t = peek();
        throw Failure{t.offset, symbolOf(t), expected, 103, {}};
    }
    QString symbolOf(const Tok &t) const
    {
        if (t.type == TokenType::End)
            return QStringLiteral("end-of-file");
        if (t.type == TokenType::String)
            return m_text.mid(t.offset, t.length);
        return t.word;
    }

    struct DepthGuard
    {
        explicit DepthGuard(PlParser &p) : parser(p)
        {
            if (++parser.m_depth > MaxDepth || stackShort(parser.m_stackFloor))
                throw Failure{parser.peek().offset, {}, {}, 102, {}};
        }
        ~DepthGuard() { --parser.m_depth; }
        PlParser &parser;
    };

    // ---- units ----
    DeclPtr parseSubprogramHeading(bool method);
    void parseSubprogramRest(Decl &d, bool allowBody, bool requireBody);
    std::vector<Param> parseParams();
    void parseDeclarations(std::vector<DeclPtr> &decls, bool package, bool body);
    DeclPtr parseDeclaration(bool package, bool body);
    TypeRef parseType();
    BlockPtr parseBlockBody(Pos start, bool declareSeen); // after DECLARE or IS/AS: decls BEGIN ... END
    void parseCompoundTrigger(Unit &unit);
    void parseStatementsUntil(std::vector<StmtPtr> &out, std::initializer_list<const char *> enders);
    void parseHandlers(Block &b);
    void parseEndName();

    // ---- statements ----
    StmtPtr parseStatement();
    StmtPtr parseIf(Pos pos);
    StmtPtr parseCaseStatement(Pos pos);
    StmtPtr parseLoopBody(StmtPtr st); // LOOP ... END LOOP [label];
    StmtPtr parseFor(Pos pos);
    StmtPtr parseForall(Pos pos);
    StmtPtr parseSql(Pos pos);
    StmtPtr parseExecuteImmediate(Pos pos);
    StmtPtr parseOpen(Pos pos);
    StmtPtr parseFetch(Pos pos);
    void parseIntoList(std::vector<ExprPtr> &targets);
    void parseUsing(std::vector<ExprPtr> &args, QStringList *modes = nullptr);
    // the text of a SQL statement from the current token to its ';' (not taken)
    void readSqlText(Stmt &st);
    void returningQueries(Stmt &st, const QString &table, const QString &where, const QString &exprs);
    QString sqlSpan(int from, int to, const std::vector<std::pair<int, int>> &blanks) const;
    void checkSql(Stmt &st);

    // ---- expressions ----
    ExprPtr parseExpr();
    ExprPtr parseAnd();
    ExprPtr parseNot();
    ExprPtr parseComparison();
    ExprPtr parseConcat();
    ExprPtr parseAdditive();
    ExprPtr parseMultiplicative();
    ExprPtr parsePower();
    ExprPtr parseUnary();
    ExprPtr parsePrimary();
    ExprPtr parseNameChain(ExprPtr base);
    ExprPtr parseCaseExpr(Pos pos);
    ExprPtr parseParenQuery(Pos pos);
    ExprPtr intervalOf(ExprPtr inner, Pos pos);
    ExprPtr newExpr(ExprKind kind, Pos pos, QString text = {})
    {
        auto e = std::make_shared<Expr>();
        e->kind = kind;
        e->pos = pos;
        e->text = std::move(text);
        return e;
    }
    ExprPtr binary(const QString &op, ExprPtr l, ExprPtr r)
    {
        auto e = newExpr(ExprKind::Binary, l->pos, op);
        e->args = {std::move(l), std::move(r)};
        return e;
    }
    int skipBalanced(); // from '(' to after its ')': the offset of the ')'

    static constexpr int MaxDepth = 1000;

    const QString &m_text;
    const Language m_language;
    std::vector<Tok> m_toks;
    std::vector<int> m_lineStarts;
    size_t m_pos = 0;
    int m_depth = 0;
    const std::uintptr_t m_stackFloor = stackFloor(); // the count's bound on a thread of little stack
};

void PlParser::lex()
{
    m_lineStarts.push_back(0);
    for (int i = 0; i < m_text.size(); ++i)
        if (m_text.at(i) == u'\n' ||
            (m_text.at(i) == u'\r' && (i + 1 == m_text.size() || m_text.at(i + 1) != u'\n')))
            m_lineStarts.push_back(i + 1);
    sql::Lexer lexer(m_text);
    lexer.setLenient(true);
    lexer.setCollectBinds(false);
    std::vector<Tok> raw;
    for (;;) {
        const sql::Token t = lexer.next();
        Tok k;
        k.type = t.type;
        k.offset = t.offset;
        k.length = t.length;
        if (t.type == TokenType::End) {
            // The lexer ends a statement at a final ';'; in PL/SQL it is a token.
            if (t.offset < m_text.size() && m_text.at(t.offset) == u';') {
                Tok semi;
                semi.type = TokenType::Operator;
                semi.op = TokenOp::Semicolon;
                semi.offset = t.offset;
                semi.length = 1;
                semi.word = QStringLiteral(";");
                raw.push_back(semi);
            }
            k.offset = int(m_text.size());
            raw.push_back(k);
            break;
        }
        switch (t.type) {
        case TokenType::Identifier:
        case TokenType::QuotedIdentifier:
        case TokenType::Bind:
            k.word = lexer.identifier(t);
            break;
        case TokenType::Operator:
            k.op = t.op();
            k.word = lexer.view(t).toString();
            if (k.op == TokenOp::Other && t.length > 0)
                k.other = m_text.at(t.offset);
            if (k.op == TokenOp::OuterJoin) {
                // (+) only means something inside SQL, which keeps its own text
                k.op = TokenOp::LParen;
                k.length = 1;
                k.word = QStringLiteral("(");
                raw.push_back(k);
                Tok plus = k;
                plus.op = TokenOp::Plus;
                plus.offset = t.offset + 1;
                plus.word = QStringLiteral("+");
                raw.push_back(plus);
                Tok close = k;
                close.op = TokenOp::RParen;
                close.offset = t.offset + 2;
                close.word = QStringLiteral(")");
                k = close;
            }
            break;
        case TokenType::Comment:
            continue;
        default:
            k.word = lexer.view(t).toString();
            break;
        }
        raw.push_back(k);
    }
    // Conditional compilation is resolved before the text gets here (PlsqlPreprocessor.h).
    m_toks = std::move(raw);
}

Pos PlParser::posAt(int offset) const
{
    Pos p;
    p.offset = offset;
    const auto it = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), offset);
    const int line = int(it - m_lineStarts.begin());
    p.line = qMax(1, line);
    p.column = offset - m_lineStarts[size_t(p.line - 1)] + 1;
    return p;
}

int PlParser::skipBalanced()
{
    // at '('
    int depth = 0;
    for (;;) {
        const Tok &t = peek();
        if (t.type == TokenType::End)
            fail(QStringLiteral(")"));
        take();
        if (t.op == TokenOp::LParen)
            ++depth;
        else if (t.op == TokenOp::RParen && --depth == 0)
            return t.offset;
    }
}

// ---- units ----

std::shared_ptr<Unit> PlParser::parse(const QString &kind)
{
    auto unit = std::make_shared<Unit>();
    unit->kind = kind;
    unit->pos = here();
    if (kind == QLatin1String("TRIGGER") && isWord("COMPOUND") && isWord("TRIGGER", 1)) {
        parseCompoundTrigger(*unit);
        return unit;
    }
    if (kind == QLatin1String("BLOCK") || kind == QLatin1String("TRIGGER")) {
        if (kind == QLatin1String("TRIGGER") && isWord("CALL")) {
            take();
            unit->call = parseExpr();
            if (!atEnd())
                expectSemicolon();
        } else {
            // <<label>> DECLARE ... BEGIN ... END;
            QString label;
            while (isOp(TokenOp::Lt) && isOp(TokenOp::Lt, 1)) {
                take();
                take();
                label = takeName();
                expectOp(TokenOp::Gt, ">>");
                expectOp(TokenOp::Gt, ">>");
            }
            const Pos start = here();
            if (acceptWord("DECLARE")) {
                unit->init = parseBlockBody(start, true);
            } else if (isWord("BEGIN")) {
                unit->init = parseBlockBody(start, false);
            } else {
                fail(QStringLiteral("begin declare <<"));
            }
            unit->init->label = label;
            expectSemicolon();
        }
        if (!atEnd())
            fail(QStringLiteral("end-of-file"));
        return unit;
    }
    // the kind keyword(s)
    const QStringList words = kind.split(u' ');
    for (const QString &w : words)
        expectWord(w.toLatin1().constData());
    unit->namePos = here();
    QString first = takeName();
    if (acceptOp(TokenOp::Dot)) {
        unit->schema = first;
        unit->namePos = here();
        first = takeName();
    }
    unit->name = first;
    if (kind == QLatin1String("PROCEDURE") || kind == QLatin1String("FUNCTION")) {
        auto d = std::make_shared<Decl>();
        d->kind = kind == QLatin1String("FUNCTION") ? DeclKind::Function : DeclKind::Procedure;
        d->pos = unit->pos;
        d->name = first;
        if (isOp(TokenOp::LParen))
            d->params = parseParams();
        if (d->kind == DeclKind::Function) {
            expectWord("RETURN", "return");
            d->type = parseType();
        }
        // options between the heading and IS/AS
        for (;;) {
            if (acceptWord("AUTHID")) {
                if (!isWord("DEFINER") && !isWord("CURRENT_USER"))
                    fail(QStringLiteral("current_user definer"));
                unit->authid = take().word;
            } else if (acceptWord("DETERMINISTIC")) {
                d->deterministic = true;
            } else if (acceptWord("PIPELINED")) {
                d->pipelined = true;
            } else if (acceptWord("PARALLEL_ENABLE")) {
                d->parallelEnable = true;
                if (isOp(TokenOp::LParen))
                    skipBalanced();
            } else if (acceptWord("RESULT_CACHE")) {
                d->resultCache = true;
                if (acceptWord("RELIES_ON") && isOp(TokenOp::LParen))
                    skipBalanced();
            } else {
                break;
            }
        }
        parseSubprogramRest(*d, true, true);
        unit->external = d->external;
        unit->subprogram = d;
        if (!atEnd())
            fail(QStringLiteral("end-of-file"));
        return unit;
    }
    // PACKAGE, PACKAGE BODY, TYPE BODY
    if (kind == QLatin1String("PACKAGE")) {
        while (acceptWord("AUTHID")) {
            if (!isWord("DEFINER") && !isWord("CURRENT_USER"))
                fail(QStringLiteral("current_user definer"));
            unit->authid = take().word;
        }
    }
    if (!acceptWord("IS") && !acceptWord("AS"))
        fail(kind == QLatin1String("PACKAGE") ? QStringLiteral("is as authid") : QStringLiteral("is as"));
    const bool body = kind != QLatin1String("PACKAGE");
    parseDeclarations(unit->decls, true, body);
    if (body && isWord("BEGIN")) {
        const Pos start = here();
        take();
        auto b = std::make_shared<Block>();
        b->pos = start;
        parseStatementsUntil(b->body, {"END", "EXCEPTION"});
        if (isWord("EXCEPTION"))
            parseHandlers(*b);
        unit->init = b;
    }
    if (!isWord("END"))
        fail(body ? QStringLiteral("begin end function pragma procedure")
                  : QStringLiteral("end function pragma procedure subtype type <an identifier> "
                                   "<a double-quoted delimited-identifier> current cursor"));
    take();
    if (isName())
        take();
    expectSemicolon();
    if (!atEnd())
        fail(QStringLiteral("end-of-file"));
    return unit;
}

std::vector<Param> PlParser::parseParams()
{
    std::vector<Param> out;
    take(); // (
    do {
        Param p;
        p.pos = here();
        p.name = takeName();
        if (acceptWord("IN")) {
            p.mode = acceptWord("OUT") ? QStringLiteral("IN OUT") : QStringLiteral("IN");
        } else if (acceptWord("OUT")) {
            p.mode = QStringLiteral("OUT");
        }
        if (acceptWord("NOCOPY"))
            p.nocopy = true;
        p.type = parseType();
        if (acceptWord("DEFAULT") || acceptOp(TokenOp::Assign)) {
            const int from = peek().offset;
            p.defaultValue = parseExpr();
            p.defaultText = m_text.mid(from, peek(-1).end() - from);
        }
        out.push_back(std::move(p));
    } while (acceptOp(TokenOp::Comma));
    expectOp(TokenOp::RParen, ", ) default := character");
    return out;
}

TypeRef PlParser::parseType()
{
    TypeRef t;
    t.pos = here();
    const int from = peek().offset;
    if (!isAnyWord())
        fail(QString::fromLatin1(kTypeStart));
    if (isWord("REF") && isWord("CURSOR", 1)) {
        take();
        take();
        t.names = {QStringLiteral("REF CURSOR")};
        if (acceptWord("RETURN"))
            parseType();
        t.text = m_text.mid(from, peek(-1).end() - from);
        return t;
    }
    t.names.append(take().word);
    while (isOp(TokenOp::Dot) && isAnyWord(1)) {
        take();
        t.names.append(take().word);
    }
    if (isOther('%') && (isWord("TYPE", 1) || isWord("ROWTYPE", 1))) {
        take();
        t.attribute = take().word;
    } else if (t.names.size() == 1) {
        const QString w = t.names.front();
        // multi-word built-in names
        if (w == QLatin1String("DOUBLE") && acceptWord("PRECISION"))
            t.names.front() = QStringLiteral("DOUBLE PRECISION");
        else if (w == QLatin1String("LONG") && acceptWord("RAW"))
            t.names.front() = QStringLiteral("LONG RAW");
        else if ((w == QLatin1String("CHARACTER") || w == QLatin1String("CHAR")) && isWord("VARYING")) {
            take();
            t.names.front() = QStringLiteral("VARCHAR2");
        } else if (w == QLatin1String("NATIONAL")) {
            QString rest;
            while (isWord("CHARACTER") || isWord("CHAR") || isWord("VARYING"))
                rest += u' ' + take().word;
            t.names.front() = rest.contains(QLatin1String("VARYING")) ? QStringLiteral("NVARCHAR2")
                                                                      : QStringLiteral("NCHAR");
        }
        if (acceptOp(TokenOp::LParen)) {
            auto number = [&]() -> int {
                bool negative = acceptOp(TokenOp::Minus);
                if (peek().type != TokenType::Number)
                    fail(QStringLiteral("<an integer>"));
                const int v = take().word.toInt();
                return negative ? -v : v;
            };
            const bool numeric = w == QLatin1String("NUMBER") || w == QLatin1String("NUMERIC") ||
                                 w == QLatin1String("DECIMAL") || w == QLatin1String("DEC") ||
                                 w == QLatin1String("FLOAT");
            int first = isOp(TokenOp::Star) ? (take(), -1) : number();
            int second = -1;
            const bool scaleGiven = acceptOp(TokenOp::Comma);
            if (scaleGiven)
                second = number();
            if (acceptWord("CHAR"))
                t.charSemantics = true;
            else
                t.byteSemantics = acceptWord("BYTE");
            expectOp(TokenOp::RParen, ")");
            if (numeric) {
                t.precision = first;
                t.scale = second;
                t.scaleGiven = scaleGiven;
            } else if (w == QLatin1String("TIMESTAMP") || w == QLatin1String("INTERVAL")) {
                t.scale = first;
            } else {
                t.length = first;
            }
        }
        const QString base = t.names.front();
        if (base == QLatin1String("TIMESTAMP") && isWord("WITH")) {
            take();
            const bool local = acceptWord("LOCAL");
            expectWord("TIME", "time");
            expectWord("ZONE", "zone");
            t.names.front() = local ? QStringLiteral("TIMESTAMP WITH LOCAL TIME ZONE")
                                    : QStringLiteral("TIMESTAMP WITH TIME ZONE");
        } else if (base == QLatin1String("INTERVAL")) {
            // YEAR(p), DAY(p): the leading precision; SECOND(f): the fractional one
            auto digits = [&]() -> int {
                if (!acceptOp(TokenOp::LParen))
                    return -1;
                if (peek().type != TokenType::Number)
                    fail(QStringLiteral("<an integer>"));
                const int v = take().word.toInt();
                expectOp(TokenOp::RParen, ")");
                return v;
            };
            if (acceptWord("YEAR")) {
                t.precision = digits();
                expectWord("TO", "to");
                expectWord("MONTH", "month");
                t.names.front() = QStringLiteral("INTERVAL YEAR TO MONTH");
            } else if (acceptWord("DAY")) {
                t.precision = digits();
                expectWord("TO", "to");
                expectWord("SECOND", "second");
                t.scale = digits();
                t.names.front() = QStringLiteral("INTERVAL DAY TO SECOND");
            }
        }
        if (isWord("CHARACTER") && isWord("SET", 1)) {
            take();
            take();
            take();
            if (isOther('%'))
                (take(), take());
        }
    }
    t.text = m_text.mid(from, peek(-1).end() - from);
    return t;
}

void PlParser::parseSubprogramRest(Decl &d, bool allowBody, bool requireBody)
{
    if (isOp(TokenOp::Semicolon) && !requireBody) {
        take();
        d.forward = true;
        return;
    }
    if (!allowBody || !(isWord("IS") || isWord("AS"))) {
        if (requireBody)
            fail(QStringLiteral("( ; is with authid as cluster order using external deterministic "
                                "parallel_enable pipelined result_cache accessible"));
        fail(QStringLiteral(";"));
    }
    const Pos start = here();
    take();
    if (isWord("LANGUAGE") || isWord("EXTERNAL")) {
        d.external = true;
        while (!atEnd() && !isOp(TokenOp::Semicolon))
            take();
        expectSemicolon();
        return;
    }
    d.body = parseBlockBody(start, true);
    parseEndName();
}

// END [name] ;  — the END itself already taken by parseBlockBody
void PlParser::parseEndName()
{
    expectSemicolon();
}

BlockPtr PlParser::parseBlockBody(Pos start, bool declareSeen)
{
    DepthGuard guard(*this);
    auto b = std::make_shared<Block>();
    b->pos = start;
    if (declareSeen)
        parseDeclarations(b->decls, false, true);
    if (!isWord("BEGIN"))
        fail(QString::fromLatin1(kDeclarationStart));
    take();
    parseStatementsUntil(b->body, {"END", "EXCEPTION"});
    if (b->body.empty())
        fail(QString::fromLatin1(kStatementStart)); // at END or EXCEPTION: a block needs a statement
    if (isWord("EXCEPTION"))
        parseHandlers(*b);
    b->endPos = here();
    expectWord("END", "end");
    if (isName())
        take();
    return b;
}

// COMPOUND TRIGGER declarations, then timing-point sections, each
// "timing IS BEGIN ... [EXCEPTION ...] END timing;", then END [name];
void PlParser::parseCompoundTrigger(Unit &unit)
{
    take(); // COMPOUND
    take(); // TRIGGER
    unit.compound = true;
    // the words of the timing point ahead, or none
    auto timingAhead = [&]() -> QStringList {
        if (isWord("BEFORE") || isWord("AFTER")) {
            if (isWord("STATEMENT", 1))
                return {peek().word, QStringLiteral("STATEMENT")};
            if (isWord("EACH", 1) && isWord("ROW", 2))
                return {peek().word, QStringLiteral("EACH"), QStringLiteral("ROW")};
        }
        if (isWord("INSTEAD") && isWord("OF", 1) && isWord("EACH", 2) && isWord("ROW", 3))
            return {QStringLiteral("INSTEAD"), QStringLiteral("OF"), QStringLiteral("EACH"),
                    QStringLiteral("ROW")};
        return {};
    };
    while (!atEnd() && !isWord("END") && timingAhead().isEmpty()) {
        DepthGuard guard(*this);
        unit.decls.push_back(parseDeclaration(false, true));
    }
    if (timingAhead().isEmpty())
        fail(QStringLiteral("before after instead"));
    for (QStringList words = timingAhead(); !words.isEmpty(); words = timingAhead()) {
        DepthGuard guard(*this);
        const Pos start = here();
        const QString timing = words.join(u' ');
        for (const auto &[seen, block] : unit.sections)
            if (seen == timing) // a timing point has one section
                fail(QStringLiteral("end"));
        for (qsizetype i = 0; i < words.size(); ++i)
            take();
        expectWord("IS", "is");
        auto b = std::make_shared<Block>();
        b->pos = start;
        expectWord("BEGIN", "begin");
        parseStatementsUntil(b->body, {"END", "EXCEPTION"});
        if (b->body.empty())
            fail(QString::fromLatin1(kStatementStart));
        if (isWord("EXCEPTION"))
            parseHandlers(*b);
        b->endPos = here();
        expectWord("END", "end");
        for (const QString &w : std::as_const(words))
            expectWord(w.toLatin1().constData(), w.toLower().toLatin1().constData());
        expectSemicolon();
        unit.sections.emplace_back(timing, std::move(b));
    }
    expectWord("END", "end before after instead");
    if (isName())
        take();
    expectSemicolon();
    if (!atEnd())
        fail(QStringLiteral("end-of-file"));
}

void PlParser::parseHandlers(Block &b)
{
    take(); // EXCEPTION
    if (!isWord("WHEN"))
        fail(QStringLiteral("pragma when"));
    while (isWord("WHEN")) {
        Handler h;
        h.pos = here();
        take();
        do {
            const Pos p = here();
            if (isWord("OTHERS")) {
                take();
                h.exceptions.push_back(newExpr(ExprKind::Name, p, QStringLiteral("OTHERS")));
                continue;
            }
            if (!isName())
                fail(QStringLiteral("others <an identifier> <a double-quoted delimited-identifier>"));
            auto e = newExpr(ExprKind::Name, p, take().word);
            while (isOp(TokenOp::Dot)) {
                take();
                if (!isAnyWord())
                    fail(QStringLiteral("<an identifier>"));
                auto m = newExpr(ExprKind::Member, here(), take().word);
                m->args.push_back(e);
                e = m;
            }
            h.exceptions.push_back(e);
        } while (acceptWord("OR"));
        expectWord("THEN", "or then");
        parseStatementsUntil(h.body, {"END", "WHEN"});
        if (h.body.empty())
            fail(QString::fromLatin1(kStatementStart));
        b.handlers.push_back(std::move(h));
    }
}

void PlParser::parseDeclarations(std::vector<DeclPtr> &decls, bool package, bool body)
{
    for (;;) {
        if (atEnd() || isWord("BEGIN") || isWord("END"))
            return;
        DepthGuard guard(*this);
        decls.push_back(parseDeclaration(package, body));
    }
}

DeclPtr PlParser::parseSubprogramHeading(bool method)
{
    auto d = std::make_shared<Decl>();
    d->pos = here();
    if (method) {
        QString kind;
        for (;;) {
            if (isWord("MAP") || isWord("ORDER") || isWord("MEMBER") || isWord("STATIC") ||
                isWord("CONSTRUCTOR") || isWord("OVERRIDING") || isWord("FINAL") || isWord("INSTANTIABLE")) {
                kind += (kind.isEmpty() ? QString() : QStringLiteral(" ")) + take().word;
            } else if (isWord("NOT") &&
                       (isWord("FINAL", 1) || isWord("INSTANTIABLE", 1) || isWord("OVERRIDING", 1))) {
                take();
                take();
            } else {
                break;
            }
        }
        d->methodKind = kind;
    }
    if (acceptWord("FUNCTION"))
        d->kind = DeclKind::Function;
    else if (acceptWord("PROCEDURE"))
        d->kind = DeclKind::Procedure;
    else
        fail(QStringLiteral("function procedure"));
    d->namePos = here();
    d->name = takeName();
    if (isOp(TokenOp::LParen))
        d->params = parseParams();
    if (d->kind == DeclKind::Function) {
        expectWord("RETURN", "return");
        if (d->methodKind.contains(QLatin1String("CONSTRUCTOR")) && isWord("SELF")) {
            take();
            expectWord("AS", "as");
            expectWord("RESULT", "result");
            d->type.names = {QStringLiteral("SELF")};
        } else {
            d->type = parseType();
        }
    }
    for (;;) {
        if (acceptWord("DETERMINISTIC"))
            d->deterministic = true;
        else if (acceptWord("PIPELINED"))
            d->pipelined = true;
        else if (acceptWord("PARALLEL_ENABLE")) {
            d->parallelEnable = true;
            if (isOp(TokenOp::LParen))
                skipBalanced();
        } else if (acceptWord("RESULT_CACHE")) {
            d->resultCache = true;
            if (acceptWord("RELIES_ON") && isOp(TokenOp::LParen))
                skipBalanced();
        } else
            break;
    }
    return d;
}

DeclPtr PlParser::parseDeclaration(bool package, bool body)
{
    const Pos pos = here();
    if (isWord("PROCEDURE") || isWord("FUNCTION") ||
        (isWord("MEMBER") || isWord("STATIC") || isWord("CONSTRUCTOR") || isWord("MAP") || isWord("ORDER") ||
         isWord("OVERRIDING") || isWord("FINAL"))) {
        DeclPtr d = parseSubprogramHeading(!isWord("PROCEDURE") && !isWord("FUNCTION"));
        d->pos = pos;
        parseSubprogramRest(*d, body, false);
        return d;
    }
    auto d = std::make_shared<Decl>();
    d->pos = pos;
    if (acceptWord("PRAGMA")) {
        d->kind = DeclKind::Pragma;
        d->name = takeName();
        if (acceptOp(TokenOp::LParen)) {
            do {
                d->pragmaArgs.push_back(parseExpr());
            } while (acceptOp(TokenOp::Comma));
            expectOp(TokenOp::RParen, ", )");
        }
        expectSemicolon();
        return d;
    }
    if (acceptWord("CURSOR")) {
        d->kind = DeclKind::Cursor;
        d->name = takeName();
        if (isOp(TokenOp::LParen))
            d->params = parseParams();
        if (acceptWord("RETURN"))
            d->type = parseType();
        if (acceptWord("IS")) {
            Stmt st;
            readSqlText(st);
            checkSql(st);
            d->sqlText = st.sqlText;
            d->sqlOffset = st.sqlOffset;
            d->query = st.sql;
            d->sqlError = st.sqlError;
        } else if (!package || body) {
            fail(QStringLiteral("is"));
        }
        expectSemicolon();
        return d;
    }
    if (acceptWord("SUBTYPE")) {
        d->kind = DeclKind::Subtype;
        d->name = takeName();
        expectWord("IS", "is");
        d->type = parseType();
        if (acceptWord("RANGE")) {
            d->rangeLow = parseAdditive();
            expectOp(TokenOp::Range, "..");
            d->rangeHigh = parseAdditive();
        }
        if (isWord("NOT") && isWord("NULL", 1)) {
            take();
            take();
            d->notNull = true;
        }
        expectSemicolon();
        return d;
    }
    if (isWord("TYPE")) {
        take();
        d->name = takeName();
        expectWord("IS", "is");
        if (acceptWord("RECORD")) {
            d->kind = DeclKind::RecordType;
            expectOp(TokenOp::LParen, "(");
            do {
                Param f;
                f.pos = here();
                f.name = takeName();
                f.type = parseType();
                if (isWord("NOT") && isWord("NULL", 1)) {
                    take();
                    take();
                    f.type.notNull = true;
                }
                if (acceptWord("DEFAULT") || acceptOp(TokenOp::Assign))
                    f.defaultValue = parseExpr();
                d->fields.push_back(std::move(f));
            } while (acceptOp(TokenOp::Comma));
            expectOp(TokenOp::RParen, ", )");
        } else if (acceptWord("TABLE")) {
            d->kind = DeclKind::TableType;
            expectWord("OF", "of");
            d->type = parseType();
            if (isWord("NOT") && isWord("NULL", 1)) {
                take();
                take();
            }
            if (acceptWord("INDEX")) {
                expectWord("BY", "by");
                d->indexBy = parseType();
            }
        } else if (isWord("VARRAY") || isWord("VARYING")) {
            if (acceptWord("VARYING"))
                expectWord("ARRAY", "array");
            else
                take();
            d->kind = DeclKind::VarrayType;
            expectOp(TokenOp::LParen, "(");
            if (peek().type != TokenType::Number)
                fail(QStringLiteral("<an integer>"));
            d->limit = take().word;
            expectOp(TokenOp::RParen, ")");
            expectWord("OF", "of");
            d->type = parseType();
            if (isWord("NOT") && isWord("NULL", 1)) {
                take();
                take();
            }
        } else if (isWord("REF") && isWord("CURSOR", 1)) {
            take();
            take();
            d->kind = DeclKind::RefCursorType;
            if (acceptWord("RETURN"))
                d->type = parseType();
        } else {
            fail(QStringLiteral("array new range record table varray varying ref"));
        }
        expectSemicolon();
        return d;
    }
    // name [CONSTANT] type [NOT NULL] [:= | DEFAULT expr];   name EXCEPTION;
    if (!isName())
        fail(QString::fromLatin1(kDeclarationStart));
    d->name = take().word;
    d->quoted = peek(-1).type == TokenType::QuotedIdentifier;
    if (acceptWord("EXCEPTION")) {
        d->kind = DeclKind::Exception;
        expectSemicolon();
        return d;
    }
    d->kind = acceptWord("CONSTANT") ? DeclKind::Constant : DeclKind::Variable;
    d->type = parseType();
    if (isWord("NOT") && isWord("NULL", 1)) {
        take();
        take();
        d->notNull = true;
    }
    if (acceptOp(TokenOp::Assign) || acceptWord("DEFAULT"))
        d->init = parseExpr();
    expectSemicolon();
    return d;
}

// ---- statements ----

void PlParser::parseStatementsUntil(std::vector<StmtPtr> &out, std::initializer_list<const char *> enders)
{
    for (;;) {
        if (atEnd())
            fail(QString::fromLatin1(kStatementStart));
        for (const char *e : enders)
            if (isWord(e))
                return;
        out.push_back(parseStatement());
    }
}

StmtPtr PlParser::parseStatement()
{
    DepthGuard guard(*this);
    QStringList labels;
    while (isOp(TokenOp::Lt) && isOp(TokenOp::Lt, 1)) {
        take();
        take();
        labels.append(takeName());
        expectOp(TokenOp::Gt, ">>");
        expectOp(TokenOp::Gt, ">>");
    }
    const Pos pos = here();
    StmtPtr st;
    auto make = [&](StmtKind k) {
        auto s = std::make_shared<Stmt>();
        s->kind = k;
        s->pos = pos;
        return s;
    };
    const Tok &t = peek();
    const QString w = t.type == TokenType::Identifier ? t.word : QString();
    if (w == QLatin1String("BEGIN") || w == QLatin1String("DECLARE")) {
        st = make(StmtKind::Block);
        const bool declare = w == QLatin1String("DECLARE");
        if (declare)
            take();
        st->block = parseBlockBody(pos, declare);
        if (!labels.isEmpty())
            st->block->label = labels.back();
        expectSemicolon();
    } else if (w == QLatin1String("NULL")) {
        // No statement but NULL starts with it: what follows other than ";" is the symbol met.
        take();
        st = make(StmtKind::Null);
        expectSemicolon();
    } else if (w == QLatin1String("IF")) {
        take();
        st = parseIf(pos);
    } else if (w == QLatin1String("CASE")) {
        take();
        st = parseCaseStatement(pos);
    } else if (w == QLatin1String("LOOP")) {
        st = parseLoopBody(make(StmtKind::Loop));
    } else if (w == QLatin1String("WHILE")) {
        take();
        st = make(StmtKind::While);
        st->value = parseExpr();
        if (!isWord("LOOP"))
            fail(QStringLiteral("loop"));
        st = parseLoopBody(st);
    } else if (w == QLatin1String("FOR")) {
        take();
        st = parseFor(pos);
    } else if (w == QLatin1String("FORALL")) {
        take();
        st = parseForall(pos);
    } else if (w == QLatin1String("EXIT") || w == QLatin1String("CONTINUE")) {
        take();
        st = make(w == QLatin1String("EXIT") ? StmtKind::Exit : StmtKind::Continue);
        if (isName() && !isWord("WHEN"))
            st->target = newExpr(ExprKind::Name, here(), take().word);
        if (acceptWord("WHEN"))
            st->value = parseExpr();
        expectSemicolon();
    } else if (w == QLatin1String("GOTO")) {
        take();
        st = make(StmtKind::Goto);
        st->target = newExpr(ExprKind::Name, here(), takeName());
        expectSemicolon();
    } else if (w == QLatin1String("RETURN")) {
        take();
        st = make(StmtKind::Return);
        if (!isOp(TokenOp::Semicolon))
            st->value = parseExpr();
        expectSemicolon();
    } else if (w == QLatin1String("RAISE")) {
        take();
        st = make(StmtKind::Raise);
        if (!isOp(TokenOp::Semicolon)) {
            const Pos p = here();
            st->value = newExpr(ExprKind::Name, p, takeName());
            while (acceptOp(TokenOp::Dot)) {
                if (!isAnyWord())
                    fail(QStringLiteral("<an identifier>"));
                auto m = newExpr(ExprKind::Member, here(), take().word);
                m->args.push_back(st->value);
                st->value = m;
            }
        }
        expectSemicolon();
    } else if (w == QLatin1String("EXECUTE") && isWord("IMMEDIATE", 1)) {
        take();
        take();
        st = parseExecuteImmediate(pos);
    } else if (w == QLatin1String("OPEN")) {
        take();
        st = parseOpen(pos);
    } else if (w == QLatin1String("FETCH")) {
        take();
        st = parseFetch(pos);
    } else if (w == QLatin1String("CLOSE")) {
        take();
        st = make(StmtKind::Close);
        st->target = parsePrimary();
        expectSemicolon();
    } else if (w == QLatin1String("PIPE") && isWord("ROW", 1)) {
        take();
        take();
        st = make(StmtKind::PipeRow);
        expectOp(TokenOp::LParen, "(");
        st->value = parseExpr();
        expectOp(TokenOp::RParen, ")");
        expectSemicolon();
    } else if (w == QLatin1String("SELECT") || w == QLatin1String("WITH") || w == QLatin1String("INSERT") ||
               w == QLatin1String("UPDATE") || w == QLatin1String("DELETE") || w == QLatin1String("MERGE") ||
               w == QLatin1String("LOCK") || w == QLatin1String("COMMIT") || w == QLatin1String("ROLLBACK") ||
               w == QLatin1String("SAVEPOINT") || (w == QLatin1String("SET") && isWord("TRANSACTION", 1)) ||
               (t.op == TokenOp::LParen && (isWord("SELECT", 1) || isWord("WITH", 1)))) {
        st = parseSql(pos);
        expectSemicolon();
    } else if (t.type == TokenType::Identifier && isReservedWord(w)) {
        fail(QString::fromLatin1(kStatementStart));
    } else if (t.type == TokenType::Identifier || t.type == TokenType::QuotedIdentifier ||
               t.type == TokenType::Bind) {
        // an assignment or a procedure call
        ExprPtr target = parsePrimary();
        if (acceptOp(TokenOp::Assign)) {
            st = make(StmtKind::Assign);
            st->target = target;
            st->value = parseExpr();
        } else {
            st = make(StmtKind::Call);
            st->value = target;
        }
        if (!isOp(TokenOp::Semicolon))
            fail(st->kind == StmtKind::Call ? QStringLiteral(":= . ( @ % ;")
                                            : QString::fromLatin1(kAfterOperand));
        take();
    } else {
        fail(QString::fromLatin1(kStatementStart));
    }
    st->labels = labels;
    return st;
}

StmtPtr PlParser::parseIf(Pos pos)
{
    auto st = std::make_shared<Stmt>();
    st->kind = StmtKind::If;
    st->pos = pos;
    for (;;) {
        Branch b;
        b.condition = parseExpr();
        if (!isWord("THEN"))
            fail(QString::fromLatin1(kAfterOperand).replace(QLatin1String(" ; "), QLatin1String(" then ")));
        take();
        parseStatementsUntil(b.body, {"ELSIF", "ELSE", "END"});
        if (b.body.empty())
            fail(QString::fromLatin1(kStatementStart));
        st->branches.push_back(std::move(b));
        if (acceptWord("ELSIF"))
            continue;
        break;
    }
    if (acceptWord("ELSE")) {
        st->hasElse = true;
        parseStatementsUntil(st->elseBody, {"END"});
        if (st->elseBody.empty())
            fail(QString::fromLatin1(kStatementStart));
    }
    expectWord("END", "end");
    expectWord("IF", "if");
    expectSemicolon();
    return st;
}

StmtPtr PlParser::parseCaseStatement(Pos pos)
{
    auto st = std::make_shared<Stmt>();
    st->kind = StmtKind::Case;
    st->pos = pos;
    if (!isWord("WHEN"))
        st->value = parseExpr();
    if (!isWord("WHEN"))
        fail(QStringLiteral("when"));
    while (acceptWord("WHEN")) {
        Branch b;
        b.condition = parseExpr();
        expectWord("THEN", "then");
        parseStatementsUntil(b.body, {"WHEN", "ELSE", "END"});
        if (b.body.empty())
            fail(QString::fromLatin1(kStatementStart));
        st->branches.push_back(std::move(b));
    }
    if (acceptWord("ELSE")) {
        st->hasElse = true;
        parseStatementsUntil(st->elseBody, {"END"});
    }
    expectWord("END", "end");
    expectWord("CASE", "case");
    if (isName())
        take();
    expectSemicolon();
    return st;
}

StmtPtr PlParser::parseLoopBody(StmtPtr st)
{
    expectWord("LOOP", "loop");
    parseStatementsUntil(st->body, {"END"});
    if (st->body.empty())
        fail(QString::fromLatin1(kStatementStart));
    take();
    expectWord("LOOP", "loop");
    if (isName())
        take();
    expectSemicolon();
    return st;
}

StmtPtr PlParser::parseFor(Pos pos)
{
    auto st = std::make_shared<Stmt>();
    st->pos = pos;
    st->target = newExpr(ExprKind::Name, here(), takeName());
    expectWord("IN", "in");
    if (acceptWord("REVERSE"))
        st->reverse = true;
    if (isOp(TokenOp::LParen) && (isWord("SELECT", 1) || isWord("WITH", 1))) {
        // FOR r IN (query) LOOP
        st->kind = StmtKind::ForCursor;
        const int open = peek().offset;
        const int close = skipBalanced();
        Stmt q;
        q.sqlOffset = open + 1;
        q.sqlText = m_text.mid(open + 1, close - open - 1);
        q.sqlVerb = QStringLiteral("SELECT");
        checkSql(q);
        st->sqlText = q.sqlText;
        st->sqlOffset = q.sqlOffset;
        st->sql = q.sql;
        st->sqlError = q.sqlError;
        st->sqlVerb = q.sqlVerb;
    } else {
        ExprPtr first = parseAdditive();
        if (acceptOp(TokenOp::Range)) {
            st->kind = StmtKind::ForRange;
            st->low = first;
            st->high = parseAdditive();
        } else {
            st->kind = StmtKind::ForCursor;
            st->value = first;
        }
    }
    if (!isWord("LOOP"))
        fail(st->kind == StmtKind::ForRange ? QStringLiteral("* & - + / at loop mod remainder rem .. "
                                                             "<an exponent (**)> ||")
                                            : QStringLiteral(".. loop"));
    return parseLoopBody(st);
}

StmtPtr PlParser::parseForall(Pos pos)
{
    auto st = std::make_shared<Stmt>();
    st->kind = StmtKind::Forall;
    st->pos = pos;
    st->target = newExpr(ExprKind::Name, here(), takeName());
    expectWord("IN", "in");
    if (isWord("INDICES") || isWord("VALUES")) {
        st->forallForm = take().word + QStringLiteral(" OF");
        expectWord("OF", "of");
        st->value = parsePrimary();
        if (acceptWord("BETWEEN")) {
            st->low = parseAdditive();
            expectWord("AND", "and");
            st->high = parseAdditive();
        }
    } else {
        st->low = parseAdditive();
        expectOp(TokenOp::Range, "..");
        st->high = parseAdditive();
    }
    if (acceptWord("SAVE")) {
        expectWord("EXCEPTIONS", "exceptions");
        st->saveExceptions = true;
    }
    const Pos bodyPos = here();
    if (!isWord("INSERT") && !isWord("UPDATE") && !isWord("DELETE") && !isWord("MERGE") &&
        !(isWord("EXECUTE") && isWord("IMMEDIATE", 1)))
        fail(QStringLiteral("delete execute insert merge save update"));
    if (isWord("EXECUTE")) {
        take();
        take();
        st->forallBody = parseExecuteImmediate(bodyPos);
        return st;
    }
    st->forallBody = parseSql(bodyPos);
    expectSemicolon();
    return st;
}

void PlParser::parseIntoList(std::vector<ExprPtr> &targets)
{
    do {
        targets.push_back(parsePrimary());
    } while (acceptOp(TokenOp::Comma));
}

void PlParser::parseUsing(std::vector<ExprPtr> &args, QStringList *modes)
{
    do {
        QString mode = QStringLiteral("IN");
        if (acceptWord("IN")) {
            if (acceptWord("OUT"))
                mode = QStringLiteral("IN OUT");
        } else if (acceptWord("OUT")) {
            mode = QStringLiteral("OUT");
        }
        if (modes)
            modes->append(mode);
        args.push_back(parseExpr());
    } while (acceptOp(TokenOp::Comma));
}

StmtPtr PlParser::parseExecuteImmediate(Pos pos)
{
    auto st = std::make_shared<Stmt>();
    st->kind = StmtKind::ExecuteImmediate;
    st->pos = pos;
    st->value = parseExpr();
    for (;;) {
        if (isWord("BULK")) {
            take();
            expectWord("COLLECT", "collect");
            st->bulk = true;
            expectWord("INTO", "into");
            parseIntoList(st->intoTargets);
        } else if (acceptWord("INTO")) {
            parseIntoList(st->intoTargets);
        } else if (acceptWord("USING")) {
            parseUsing(st->usingArgs, &st->usingModes);
        } else if (isWord("RETURNING") || isWord("RETURN")) {
            take();
            if (acceptWord("BULK")) {
                expectWord("COLLECT", "collect");
                st->bulk = true;
            }
            expectWord("INTO", "into");
            parseIntoList(st->intoTargets);
        } else {
            break;
        }
    }
    expectSemicolon();
    return st;
}

StmtPtr PlParser::parseOpen(Pos pos)
{
    auto st = std::make_shared<Stmt>();
    st->pos = pos;
    st->target = parsePrimary();
    if (acceptWord("FOR")) {
        st->kind = StmtKind::OpenFor;
        if (isWord("SELECT") || isWord("WITH") ||
            (isOp(TokenOp::LParen) && (isWord("SELECT", 1) || isWord("WITH", 1)))) {
            readSqlText(*st);
            checkSql(*st);
        } else {
            st->value = parseExpr();
        }
        if (acceptWord("USING"))
            parseUsing(st->usingArgs);
    } else {
        st->kind = StmtKind::Open;
    }
    expectSemicolon();
    return st;
}

StmtPtr PlParser::parseFetch(Pos pos)
{
    auto st = std::make_shared<Stmt>();
    st->kind = StmtKind::Fetch;
    st->pos = pos;
    st->target = parsePrimary();
    if (isWord("BULK")) {
        take();
        expectWord("COLLECT", "collect");
        st->bulk = true;
    }
    expectWord("INTO", "bulk into");
    parseIntoList(st->intoTargets);
    if (acceptWord("LIMIT"))
        st->low = parseExpr();
    expectSemicolon();
    return st;
}

StmtPtr PlParser::parseSql(Pos pos)
{
    auto st = std::make_shared<Stmt>();
    st->kind = StmtKind::Sql;
    st->pos = pos;
    readSqlText(*st);
    checkSql(*st);
    return st;
}

// Reads a SQL statement up to its ';' at parenthesis depth 0. INTO lists (of a query and of
// RETURNING) are PL/SQL targets: they are parsed here and blanked out of the SQL text, as
// are WHERE CURRENT OF, which only PL/SQL knows.
void PlParser::readSqlText(Stmt &st)
{
    const int from = peek().offset;
    st.sqlOffset = from;
    {
        const Tok &t = peek().op == TokenOp::LParen ? peek(1) : peek();
        st.sqlVerb = t.word;
    }
    std::vector<std::pair<int, int>> blanks;
    int depth = 0;
    const bool query = st.sqlVerb == QLatin1String("SELECT") || st.sqlVerb == QLatin1String("WITH");
    bool intoSeen = false;
    // where the DML's table, SET, WHERE and RETURNING stand, for RETURNING INTO
    int tokens = 0, tableFrom = -1, tableTo = -1, whereAt = -1, returningAt = -1, returningFrom = -1,
        returningTo = -1, setRowFrom = -1, setRowTo = -1;
    bool valuesSeen = false;
    for (;;) {
        const Tok &t = peek();
        if (t.type == TokenType::End)
            break;
        if (depth == 0 && t.op == TokenOp::Semicolon)
            break;
        if (!query && depth == 0) {
            ++tokens;
            const bool skipWord =
                tokens == 2 && ((st.sqlVerb == QLatin1String("DELETE") && t.word == QLatin1String("FROM")) ||
                                (st.sqlVerb == QLatin1String("INSERT") && t.word == QLatin1String("INTO")));
            if (tableFrom < 0 && tokens >= 2 && !skipWord)
                tableFrom = t.offset;
            if (tableFrom >= 0 && tableTo < 0 && t.offset > tableFrom &&
                (t.op == TokenOp::LParen || t.word == QLatin1String("SET") ||
                 t.word == QLatin1String("WHERE") || t.word == QLatin1String("VALUES") ||
                 t.word == QLatin1String("SELECT") || t.word == QLatin1String("RETURNING") ||
                 t.word == QLatin1String("RETURN")))
                tableTo = t.offset;
            if (whereAt < 0 && t.word == QLatin1String("WHERE") && !isWord("CURRENT", 1))
                whereAt = t.offset;
            valuesSeen = valuesSeen || t.word == QLatin1String("VALUES");
        }
        if (t.op == TokenOp::LParen) {
            ++depth;
        } else if (t.op == TokenOp::RParen) {
            if (depth == 0)
                break; // the end of FOR r IN (query) is handled by its caller
            --depth;
        } else if (depth == 0 && t.type == TokenType::Identifier) {
            const bool bulk = t.word == QLatin1String("BULK") && isWord("COLLECT", 1) && isWord("INTO", 2);
            if (query && !intoSeen && (t.word == QLatin1String("INTO") || bulk)) {
                const int start = t.offset;
                take();
                if (bulk) {
                    take();
                    take();
                    st.bulk = true;
                }
                parseIntoList(st.intoTargets);
                blanks.emplace_back(start, peek(-1).end());
                intoSeen = true;
                continue;
            }
            if (!query && (t.word == QLatin1String("RETURNING") || t.word == QLatin1String("RETURN"))) {
                const int start = t.offset;
                take();
                returningAt = start;
                returningFrom = peek().offset;
                while (!atEnd() && !isOp(TokenOp::Semicolon) && !isWord("INTO") && !isWord("BULK"))
                    take();
                returningTo = peek().offset;
                if (acceptWord("BULK")) {
                    expectWord("COLLECT", "collect");
                    st.bulk = true;
                }
                expectWord("INTO", "into");
                parseIntoList(st.intoTargets);
                blanks.emplace_back(start, peek(-1).end());
                continue;
            }
            if (st.sqlVerb == QLatin1String("UPDATE") && t.word == QLatin1String("SET") && isWord("ROW", 1) &&
                peek(2).op == TokenOp::Eq && !st.recordValue) {
                // SET ROW = record: the rows are found by a query of their own and updated by ROWID
                const int start = t.offset;
                take();
                take();
                take();
                st.recordValue = parsePrimary();
                st.rowTable = tableFrom >= 0 && tableTo > tableFrom
                                  ? m_text.mid(tableFrom, tableTo - tableFrom)
                                  : QString();
                setRowFrom = start;
                setRowTo = peek(-1).end();
                blanks.emplace_back(start, setRowTo);
                continue;
            }
            if (st.sqlVerb == QLatin1String("INSERT") && t.word == QLatin1String("VALUES") &&
                peek(1).op != TokenOp::LParen && st.sqlCheckText.isEmpty()) {
                // VALUES record: a PL/SQL record stands for the whole row
                st.sqlCheckText = m_text.mid(from, t.offset - from) + QStringLiteral("SELECT * FROM dual");
                take();
                st.recordValue = parsePrimary();
                continue;
            }
            if (t.word == QLatin1String("WHERE") && isWord("CURRENT", 1) && isWord("OF", 2)) {
                const int start = t.offset;
                take();
                take();
                take();
                st.target = parsePrimary();
                blanks.emplace_back(start, peek(-1).end());
                continue;
            }
        }
        take();
    }
    const int to = m_pos > 0 ? peek(-1).end() : from;
    st.sqlText = sqlSpan(from, qMax(from, to), blanks);
    if (!st.rowTable.isEmpty()) {
        const int whereTo = returningAt >= 0 ? returningAt : qMax(from, to);
        // The statement is read by the SQL parser as the UPDATE it is, SET ROW standing as one
        // column's SET in its place (the offsets kept), so that what an UPDATE does not take
        // is refused as the server refuses it; the ROWIDs' query is then made of the clauses
        // that reading found: the table and the WHERE.
        QString asUpdate = sqlSpan(from, whereTo, blanks);
        asUpdate.replace(setRowFrom - from, 7, QStringLiteral("SET X=0"));
        try {
            const ast::StatementPtr update = engine::parseStatement(
                maskElementFields(maskCorrelationNames(asUpdate, nullptr), nullptr), m_language);
            const auto *u = update && update->kind == ast::StatementKind::Update
                                ? static_cast<const ast::UpdateStatement *>(update.get())
                                : nullptr;
            if (!u || u->sets.size() != 1 || (whereAt >= 0) != bool(u->where))
                throwOra(933, m_language, {}, setRowTo - from);
        } catch (const OraException &e) {
            st.sqlError = e.error();
            if (st.sqlError.offset >= 0)
                st.sqlError.offset += from;
        }
        st.sqlText = QStringLiteral("SELECT ROWID FROM ") + st.rowTable + u' ' +
                     (whereAt >= 0 ? sqlSpan(whereAt, whereTo, blanks) : QString());
        st.sqlVerb = QStringLiteral("UPDATE");
        return;
    }
    if (returningFrom >= 0 && tableFrom >= 0 && tableTo > tableFrom &&
        (st.sqlVerb != QLatin1String("INSERT") || valuesSeen))
        returningQueries(st, m_text.mid(tableFrom, tableTo - tableFrom),
                         whereAt >= 0 && whereAt < returningAt ? m_text.mid(whereAt, returningAt - whereAt)
                                                               : QString(),
                         m_text.mid(returningFrom, returningTo - returningFrom));
}

// DML … RETURNING exprs INTO targets reads the rows it changes with queries of its own: the
// ROWIDs an UPDATE will change (before it), the values by ROWID (after an UPDATE or INSERT),
// and the values a DELETE removes (before it).
void PlParser::returningQueries(Stmt &st, const QString &table, const QString &where, const QString &exprs)
{
    const QString rowids = QStringLiteral("SELECT ROWID FROM ") + table + u' ' + where;
    const QString byRowid = QStringLiteral("SELECT ") + exprs + QStringLiteral(" FROM ") + table +
                            QStringLiteral(" WHERE ROWID = :QROWID");
    const QString removed =
        QStringLiteral("SELECT ") + exprs + QStringLiteral(" FROM ") + table + u' ' + where;
    // an element's field (RS(I).ID) reads as a bind, as in the statement itself
    auto parsed = [](const QString &text) -> ast::StatementPtr {
        try {
            return engine::parseStatement(maskElementFields(maskCorrelationNames(text, nullptr), nullptr));
        } catch (const OraException &) {
            return nullptr;
        }
    };
    const int key = -2 - 2 * qMax(0, st.sqlOffset);
    if (st.sqlVerb == QLatin1String("UPDATE")) {
        st.returningRowsText = rowids;
        st.returningValuesText = byRowid;
    } else if (st.sqlVerb == QLatin1String("DELETE")) {
        st.returningValuesText = removed;
    } else if (st.sqlVerb == QLatin1String("INSERT")) {
        st.returningValuesText = byRowid;
    } else {
        return;
    }
    if (!st.returningRowsText.isEmpty()) {
        st.returningRows = parsed(st.returningRowsText);
        st.returningRowsKey = key;
    }
    st.returningValues = parsed(st.returningValuesText);
    st.returningValuesKey = key - 1;
}

QString PlParser::sqlSpan(int from, int to, const std::vector<std::pair<int, int>> &blanks) const
{
    QString s = m_text.mid(from, to - from);
    for (const auto &[a, b] : blanks)
        for (int i = qMax(a, from); i < qMin(b, to); ++i)
            if (s.at(i - from) != u'\n')
                s[i - from] = u' ';
    return s;
}

// The SQL parser reads the statement; its error is kept for the compiler to report.
void PlParser::checkSql(Stmt &st)
{
    static const QSet<QString> parsed = {QStringLiteral("SELECT"), QStringLiteral("WITH"),
                                         QStringLiteral("INSERT"), QStringLiteral("UPDATE"),
                                         QStringLiteral("DELETE"), QStringLiteral("MERGE")};
    if (!parsed.contains(st.sqlVerb) && !(st.sqlText.startsWith(u'(')))
        return;
    try {
        st.sql = engine::parseStatement(
            maskElementFields(
                maskCorrelationNames(st.sqlCheckText.isEmpty() ? st.sqlText : st.sqlCheckText, nullptr),
                nullptr),
            m_language);
    } catch (const OraException &e) {
        st.sqlError = e.error();
        if (st.sqlError.offset >= 0)
            st.sqlError.offset += st.sqlOffset;
    }
}

// ---- expressions ----

ExprPtr PlParser::parseExpr()
{
    DepthGuard guard(*this);
    ExprPtr left = parseAnd();
    while (isWord("OR")) {
        take();
        left = binary(QStringLiteral("OR"), left, parseAnd());
    }
    return left;
}

ExprPtr PlParser::parseAnd()
{
    ExprPtr left = parseNot();
    while (isWord("AND")) {
        take();
        left = binary(QStringLiteral("AND"), left, parseNot());
    }
    return left;
}

ExprPtr PlParser::parseNot()
{
    if (isWord("NOT")) {
        DepthGuard guard(*this);
        const Pos p = here();
        take();
        auto e = newExpr(ExprKind::Unary, p, QStringLiteral("NOT"));
        e->args.push_back(parseNot());
        return e;
    }
    return parseComparison();
}

ExprPtr PlParser::parseComparison()
{
    ExprPtr left = parseConcat();
    for (;;) {
        const Tok &t = peek();
        QString op;
        switch (t.op) {
        case TokenOp::Eq:
        case TokenOp::Ne:
        case TokenOp::Lt:
        case TokenOp::Gt:
        case TokenOp::Le:
        case TokenOp::Ge:
            op = t.word == QLatin1String("^=") || t.word == QLatin1String("~=") ? QStringLiteral("!=")
                                                                                : t.word;
            break;
        default:
            break;
        }
        if (!op.isEmpty()) {
            take();
            left = binary(op, left, parseConcat());
            continue;
        }
        if (isWord("IS")) {
            const Pos p = here();
            take();
            auto e = newExpr(ExprKind::IsNull, p);
            e->negated = acceptWord("NOT");
            if (acceptWord("A")) {
                expectWord("SET", "set");
                e->text = QStringLiteral("A SET");
            } else if (acceptWord("EMPTY")) {
                e->text = QStringLiteral("EMPTY");
            } else if (!acceptWord("NULL")) {
                fail(QStringLiteral("null"));
            }
            e->args.push_back(left);
            left = e;
            continue;
        }
        int k = 0;
        const bool negated = isWord("NOT") && (isWord("BETWEEN", 1) || isWord("IN", 1) || isWord("LIKE", 1) ||
                                               isWord("MEMBER", 1) || isWord("SUBMULTISET", 1));
        if (negated)
            k = 1;
        if (isWord("BETWEEN", k)) {
            const Pos p = here();
            for (int i = 0; i <= k; ++i)
                take();
            auto e = newExpr(ExprKind::Between, p);
            e->negated = negated;
            e->args = {left, parseConcat()};
            expectWord("AND", "and");
            e->args.push_back(parseConcat());
            left = e;
            continue;
        }
        if (isWord("IN", k)) {
            const Pos p = here();
            for (int i = 0; i <= k; ++i)
                take();
            auto e = newExpr(ExprKind::In, p);
            e->negated = negated;
            e->args.push_back(left);
            expectOp(TokenOp::LParen, "(");
            if (isWord("SELECT") || isWord("WITH")) {
                e->args.push_back(parseParenQuery(p));
            } else {
                do {
                    e->args.push_back(parseExpr());
                } while (acceptOp(TokenOp::Comma));
            }
            expectOp(TokenOp::RParen, ", )");
            left = e;
            continue;
        }
        if (isWord("LIKE", k) || isWord("LIKEC", k) || isWord("LIKE2", k) || isWord("LIKE4", k)) {
            const Pos p = here();
            for (int i = 0; i <= k; ++i)
                take();
            auto e = newExpr(ExprKind::Like, p);
            e->negated = negated;
            e->args = {left, parseConcat()};
            if (acceptWord("ESCAPE"))
                e->args.push_back(parseConcat());
            left = e;
            continue;
        }
        if (isWord("MEMBER", k) || isWord("SUBMULTISET", k)) {
            const QString op =
                isWord("MEMBER", k) ? QStringLiteral("MEMBER OF") : QStringLiteral("SUBMULTISET OF");
            for (int i = 0; i <= k; ++i)
                take();
            acceptWord("OF");
            left = binary(negated ? QStringLiteral("NOT ") + op : op, left, parseConcat());
            continue;
        }
        break;
    }
    return left;
}

ExprPtr PlParser::parseConcat()
{
    ExprPtr left = parseAdditive();
    while (isOp(TokenOp::Concat) || isWord("MULTISET")) {
        if (take().op == TokenOp::Concat) {
            left = binary(QStringLiteral("||"), left, parseAdditive());
        } else {
            QString op = QStringLiteral("MULTISET ") + (isAnyWord() ? take().word : QString());
            // ALL is what the operator does unless told DISTINCT
            if (acceptWord("DISTINCT"))
                op += QStringLiteral(" DISTINCT");
            else
                acceptWord("ALL");
            left = binary(op, left, parseAdditive());
        }
    }
    return left;
}

ExprPtr PlParser::parseAdditive()
{
    ExprPtr left = parseMultiplicative();
    while (isOp(TokenOp::Plus) || isOp(TokenOp::Minus)) {
        const QString op = take().word;
        left = binary(op, left, parseMultiplicative());
    }
    return left;
}

ExprPtr PlParser::parseMultiplicative()
{
    ExprPtr left = parsePower();
    while (isOp(TokenOp::Star) || isOp(TokenOp::Slash) || isWord("MOD") || isWord("REM")) {
        const QString op = take().word;
        left = binary(op, left, parsePower());
    }
    return left;
}

ExprPtr PlParser::parsePower()
{
    ExprPtr left = parseUnary();
    while (isOp(TokenOp::Power)) {
        take();
        left = binary(QStringLiteral("**"), left, parseUnary());
    }
    return left;
}

ExprPtr PlParser::parseUnary()
{
    if (isOp(TokenOp::Minus) || isOp(TokenOp::Plus) || isWord("PRIOR")) {
        DepthGuard guard(*this);
        const Pos p = here();
        auto e = newExpr(ExprKind::Unary, p, take().word);
        e->args.push_back(parseUnary());
        return e;
    }
    ExprPtr e = parsePrimary();
    // x AT TIME ZONE zone, x AT LOCAL: binds tighter than a sign, as in SQL
    while (isWord("AT") && ((isWord("TIME", 1) && isWord("ZONE", 2)) || isWord("LOCAL", 1))) {
        take();
        auto at = newExpr(ExprKind::Unary, e->pos, QStringLiteral("AT LOCAL"));
        at->args.push_back(e);
        if (!acceptWord("LOCAL")) {
            take(); // TIME
            take(); // ZONE
            at->text = QStringLiteral("AT TIME ZONE");
            at->args.push_back(parsePrimary());
        }
        e = at;
    }
    return e;
}

// (a - b) DAY[(p)] TO SECOND[(f)], (a - b) YEAR[(p)] TO MONTH: an operator whose text is the
// interval type as SQL writes it. DAY or YEAR followed by anything else is left alone.
ExprPtr PlParser::intervalOf(ExprPtr inner, Pos pos)
{
    const bool day = isWord("DAY");
    if ((!day && !isWord("YEAR")) || !isWord("TO", isOp(TokenOp::LParen, 1) ? 4 : 1))
        return inner;
    QString text = take().word;
    auto precision = [&] {
        if (!acceptOp(TokenOp::LParen))
            return;
        const Tok &n = take();
        if (n.type != TokenType::Number)
            fail(QStringLiteral("<an integer>"));
        text += u'(' + n.word + u')';
        expectOp(TokenOp::RParen, ")");
    };
    precision();
    take(); // TO
    expectWord(day ? "SECOND" : "MONTH");
    text += day ? QStringLiteral(" TO SECOND") : QStringLiteral(" TO MONTH");
    if (day)
        precision();
    auto e = newExpr(ExprKind::Unary, pos, text);
    e->args.push_back(std::move(inner));
    return e;
}

ExprPtr PlParser::parseParenQuery(Pos pos)
{
    // at SELECT/WITH inside an open parenthesis; reads to the matching ')' (not taken)
    auto e = newExpr(ExprKind::SqlFragment, pos);
    const int from = peek().offset;
    int depth = 0;
    while (!atEnd()) {
        if (isOp(TokenOp::LParen))
            ++depth;
        else if (isOp(TokenOp::RParen) && depth-- == 0)
            break;
        take();
    }
    e->sqlText = m_text.mid(from, peek().offset - from);
    return e;
}

ExprPtr PlParser::parseCaseExpr(Pos pos)
{
    auto e = newExpr(ExprKind::Case, pos);
    if (!isWord("WHEN"))
        e->caseOperand = parseExpr();
    if (!isWord("WHEN"))
        fail(QStringLiteral("when"));
    while (acceptWord("WHEN")) {
        ExprPtr w = parseExpr();
        expectWord("THEN", "then");
        e->whens.emplace_back(w, parseExpr());
    }
    if (acceptWord("ELSE"))
        e->elseValue = parseExpr();
    expectWord("END", "end");
    return e;
}

ExprPtr PlParser::parsePrimary()
{
    DepthGuard guard(*this);
    const Tok &t = peek();
    const Pos p = here();
    switch (t.type) {
    case TokenType::Number:
        take();
        return newExpr(ExprKind::Number, p, t.word);
    case TokenType::String:
        take();
        return newExpr(ExprKind::String, p, m_text.mid(t.offset, t.length));
    case TokenType::Bind: {
        take();
        auto e = newExpr(ExprKind::Bind, p, t.word);
        return parseNameChain(e);
    }
    case TokenType::QuotedIdentifier: {
        take();
        auto e = newExpr(ExprKind::Name, p, t.word);
        e->quoted = true;
        return parseNameChain(e);
    }
    case TokenType::Identifier: {
        const QString w = t.word;
        if (w == QLatin1String("NULL")) {
            take();
            return newExpr(ExprKind::Null, p);
        }
        if (w == QLatin1String("TRUE") || w == QLatin1String("FALSE")) {
            take();
            return newExpr(ExprKind::Boolean, p, w);
        }
        if (w == QLatin1String("CASE")) {
            take();
            return parseCaseExpr(p);
        }
        if ((w == QLatin1String("DATE") || w == QLatin1String("TIMESTAMP")) &&
            peek(1).type == TokenType::String) {
            take();
            const Tok &s = take();
            return newExpr(ExprKind::String, p, w + u' ' + m_text.mid(s.offset, s.length));
        }
        if (w == QLatin1String("INTERVAL") && peek(1).type == TokenType::String) {
            // kept as written: SQL reads the literal
            const int from = take().end();
            take();
            while (isWord("DAY") || isWord("HOUR") || isWord("MINUTE") || isWord("SECOND") ||
                   isWord("YEAR") || isWord("MONTH") || isWord("TO") || isOp(TokenOp::LParen)) {
                if (isOp(TokenOp::LParen))
                    skipBalanced();
                else
                    take();
            }
            return newExpr(ExprKind::String, p,
                           QStringLiteral("INTERVAL") + m_text.mid(from, peek(-1).end() - from));
        }
        // EXISTS (x) without a query calls a subprogram of that name
        if (w == QLatin1String("EXISTS") && isOp(TokenOp::LParen, 1) &&
            (isWord("SELECT", 2) || isWord("WITH", 2))) {
            take();
            take();
            auto e = parseParenQuery(p);
            expectOp(TokenOp::RParen, ")");
            return e;
        }
        if (w == QLatin1String("NEW") && isAnyWord(1) && !isOp(TokenOp::Dot, 1)) {
            // NEW type(args): an object constructor
            take();
            auto e = newExpr(ExprKind::Name, here(), take().word);
            return parseNameChain(e);
        }
        if (isReservedWord(w) && w != QLatin1String("SQL"))
            fail(QString::fromLatin1(kOperandStart));
        take();
        return parseNameChain(newExpr(ExprKind::Name, p, w));
    }
    case TokenType::Operator:
        if (t.op == TokenOp::LParen) {
            take();
            if (isWord("SELECT") || isWord("WITH")) {
                auto e = parseParenQuery(p);
                expectOp(TokenOp::RParen, ")");
                return e;
            }
            ExprPtr inner = parseExpr();
            if (isOp(TokenOp::Comma)) {
                // a row of values, as in (a, b) IN (...): kept as a call of nothing
                auto row = newExpr(ExprKind::Call, p);
                row->args.push_back(newExpr(ExprKind::Name, p, QString()));
                row->args.push_back(inner);
                while (acceptOp(TokenOp::Comma))
                    row->args.push_back(parseExpr());
                expectOp(TokenOp::RParen, ", )");
                return row;
            }
            expectOp(TokenOp::RParen, ")");
            return intervalOf(inner, p);
        }
        break;
    default:
        break;
    }
    fail(QString::fromLatin1(kOperandStart));
}

// After a name: .member, (arguments), %attribute, @link, in any order.
ExprPtr PlParser::parseNameChain(ExprPtr base)
{
    for (;;) {
        if (isOp(TokenOp::Dot)) {
            take();
            const Pos p = here();
            if (!isAnyWord() && !isOp(TokenOp::Star))
                fail(QStringLiteral(
                    "<an identifier> <a double-quoted delimited-identifier> delete exists prior"));
            auto m = newExpr(ExprKind::Member, p, take().word);
            m->args.push_back(base);
            base = m;
        } else if (isOp(TokenOp::LParen)) {
            const Pos p = here();
            take();
            auto c = newExpr(ExprKind::Call, p);
            c->args.push_back(base);
            const QString function = base->kind == ExprKind::Name ? base->text : QString();
            if (function == QLatin1String("EXTRACT") && isAnyWord() && isWord("FROM", 1)) {
                // EXTRACT(YEAR FROM d): the field is a word, not a name
                c->args.push_back(newExpr(ExprKind::String, here(), take().word));
                take();
            } else if (function == QLatin1String("TRIM") &&
                       (isWord("LEADING") || isWord("TRAILING") || isWord("BOTH"))) {
                c->text = take().word.toUpper(); // the side SQL's TRIM is written with
                if (!acceptWord("FROM")) {       // TRIM(LEADING 'x' FROM s); TRIM(LEADING FROM s)
                    c->args.push_back(parseExpr());
                    expectWord("FROM", "from");
                }
            }
            if (!isOp(TokenOp::RParen)) {
                do {
                    QString argName;
                    if (isAnyWord() && isOp(TokenOp::Arrow, 1)) {
                        argName = take().word;
                        take();
                    }
                    c->argNames.append(argName);
                    if (isWord("DISTINCT") || isWord("ALL"))
                        take();
                    c->args.push_back(parseExpr());
                    if (acceptWord("FROM")) {
                        if (c->text.isEmpty())
                            c->text = QStringLiteral("BOTH");
                        c->args.push_back(parseExpr()); // TRIM('x' FROM s)
                    } else if (isWord("AS") &&
                               (function == QLatin1String("CAST") || function == QLatin1String("TREAT"))) {
                        take();
                        c->sqlText = parseType().text; // CAST(x AS type): SQL reads the type
                    }
                } while (acceptOp(TokenOp::Comma));
            }
            expectOp(TokenOp::RParen, ", ) => ");
            base = c;
        } else if (isOther('%') && isAnyWord(1)) {
            take();
            auto a = newExpr(ExprKind::Attribute, here(), take().word);
            a->args.push_back(base);
            base = a;
        } else if (isOp(TokenOp::At) && isAnyWord(1)) {
            take();
            take();
            while (acceptOp(TokenOp::Dot) && isAnyWord())
                take();
        } else {
            return base;
        }
    }
}

} // namespace

Pos positionOf(const QString &text, int offset)
{
    Pos p;
    p.offset = offset;
    p.line = 1;
    int lineStart = 0;
    for (int i = 0; i < offset && i < text.size(); ++i) {
        if (text.at(i) == u'\n' ||
            (text.at(i) == u'\r' && (i + 1 == text.size() || text.at(i + 1) != u'\n'))) {
            ++p.line;
            lineStart = i + 1;
        }
    }
    p.column = offset - lineStart + 1;
    return p;
}

ParseResult parseUnit(const QString &text, const QString &kind, Language language)
{
    ParseResult r;
    PlParser parser(text, language);
    try {
        r.unit = parser.parse(kind);
    } catch (const Failure &f) {
        SyntaxError e;
        e.pos = positionOf(text, f.offset);
        e.number = f.number;
        if (!f.text.isEmpty()) {
            e.text = f.text;
        } else if (f.number != 103) {
            e.text = plsMessage(f.number, language);
        } else {
            // Oracle wraps the list of expected symbols at about 64 columns, three blanks in; a
            // <described symbol> stays whole
            QStringList items;
            const QStringList words = f.expected.split(u' ', Qt::SkipEmptyParts);
            for (qsizetype i = 0; i < words.size(); ++i) {
                QString w = words[i];
                if (w.size() > 1 && w.at(0) == u'<' && w.at(1).isLetter())
                    while (!w.endsWith(u'>') && i + 1 < words.size())
                        w += u' ' + words[++i];
                items.append(w);
            }
            QString list;
            int width = 0;
            for (const QString &w : std::as_const(items)) {
                if (width > 0 && width + 1 + w.size() > 64) {
                    list += QStringLiteral("\n   ");
                    width = 0;
                } else if (width > 0) {
                    list += u' ';
                    ++width;
                }
                list += w;
                width += int(w.size());
            }
            e.text = plsMessage(103, language, {f.symbol, list});
        }
        r.unit.reset();
        r.error = e;
    }
    return r;
}

} // namespace engine::plsql
