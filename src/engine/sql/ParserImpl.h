#pragma once

// The parser's internals, shared by its files (one per statement family, Parser*.cpp): the
// recursive-descent class with its token and name helpers. Nothing outside those files
// includes this; the rest of the engine sees Parser.h.

#include "engine/OraError.h"
#include "engine/sql/Ast.h"
#include "engine/sql/Lexer.h"

#include <initializer_list>

namespace engine::parsing {

using namespace ast;
using namespace sql;

// Thrown inside the parser when a form is recognised but beyond the engine; the whole
// statement then becomes an Unsupported statement.
struct UnsupportedFeature
{
    QString feature;
    int offset;
};

inline bool isPseudoColumn(Keyword k)
{
    return k == K_LEVEL || k == K_ROWID || k == K_ROWNUM || k == K_SYSDATE || k == K_UID || k == K_USER;
}

class Parser
{
public:
    Parser(const QString &text, Language language)
        : m_text(text), m_lexer(text, language), m_language(language)
    {
        m_tokens.reserve(64);
    }

    StatementPtr parse();

private:
    // ---- tokens ----
    // The parser looks at tokens far more often than it lexes new ones: the look at a token
    // already lexed stays inline.
    Token peek(int ahead = 0)
    {
        const size_t want = m_pos + size_t(ahead);
        if (want < m_tokens.size()) [[likely]]
            return m_tokens[want];
        return lexUpTo(want);
    }
    Token lexUpTo(size_t want);
    Token take()
    {
        const Token t = peek();
        if (t.type != TokenType::End) {
            ++m_pos;
            m_prevEnd = t.end();
        }
        return t;
    }
    bool isEnd() { return peek().type == TokenType::End; }
    bool isKw(Keyword k, int ahead = 0)
    {
        const Token t = peek(ahead);
        return t.type == TokenType::Identifier && t.code == k;
    }
    bool isAnyKw(std::initializer_list<Keyword> ks, int ahead = 0)
    {
        const Token t = peek(ahead);
        if (t.type != TokenType::Identifier || t.code == K_NOT_KEYWORD)
            return false;
        for (Keyword k : ks)
            if (t.code == k)
                return true;
        return false;
    }
    bool acceptKw(Keyword k)
    {
        if (!isKw(k))
            return false;
        take();
        return true;
    }
    void expectKw(Keyword k, int code = 905)
    {
        if (!acceptKw(k))
            fail(code);
    }
    // Words outside the keyword table.
    bool isWord(const char *word, int ahead = 0)
    {
        const Token t = peek(ahead);
        if (t.type != TokenType::Identifier)
            return false;
        const QLatin1StringView w(word);
        return w.size() == t.length && m_lexer.view(t).compare(w, Qt::CaseInsensitive) == 0;
    }
    bool acceptWord(const char *word)
    {
        if (!isWord(word))
            return false;
        take();
        return true;
    }
    void expectWord(const char *word, int code = 905)
    {
        if (!acceptWord(word))
            fail(code);
    }
    bool isOp(TokenOp op, int ahead = 0)
    {
        const Token t = peek(ahead);
        return t.type == TokenType::Operator && TokenOp(t.code) == op;
    }
    bool acceptOp(TokenOp op)
    {
        if (!isOp(op))
            return false;
        take();
        return true;
    }
    void expectOp(TokenOp op, int code)
    {
        if (!acceptOp(op))
            fail(code);
    }

    [[noreturn]] void fail(int code, const QStringList &args = {}) { failAt(code, peek().offset, args); }
    [[noreturn]] void failAt(int code, int offset, const QStringList &args = {})
    {
        throwOra(code, m_language, args, offset);
    }
    [[noreturn]] void unsupported(const QString &feature, int offset)
    {
        throw UnsupportedFeature{feature, offset};
    }
    [[noreturn]] void unexpected()
    {
        if (isOp(TokenOp::Semicolon))
            fail(911);
        fail(933);
    }
    void expectEnd()
    {
        if (!isEnd())
            unexpected();
    }
    QString slice(int from, int to) const { return m_text.mid(from, qMax(0, to - from)); }
    QString upperText(const Token &t) const { return m_lexer.view(t).toString().toUpper(); }

    // ---- names ----
    bool isIdent(int ahead = 0)
    {
        const Token t = peek(ahead);
        return (t.type == TokenType::Identifier && !isReservedKeyword(Keyword(t.code))) ||
               t.type == TokenType::QuotedIdentifier;
    }
    Name makeName(const Token &t) const
    {
        Name n;
        n.text = m_lexer.identifier(t);
        n.quoted = t.type == TokenType::QuotedIdentifier;
        n.offset = t.offset;
        return n;
    }
    Name takeName(int code)
    {
        if (!isIdent())
            fail(code);
        return makeName(take());
    }
    // Roles such as CONNECT and RESOURCE are reserved words, yet valid here.
    Name takeRoleName(int code)
    {
        if (peek().type != TokenType::Identifier && peek().type != TokenType::QuotedIdentifier)
            fail(code);
        return makeName(take());
    }
    QualifiedName takeQualifiedName(int code, int maxParts = 2, bool allowDblink = true);
    std::vector<Name> parseNameList(int code, bool lastPartOnly = false);

    // ---- statements ----
    StatementPtr parseStatementBody();
    StatementPtr parseSelectStatement();
    StatementPtr parseInsert();
    StatementPtr parseUpdate();
    StatementPtr parseDelete();
    StatementPtr parseMerge();
    StatementPtr parseCreate();
    StatementPtr parseCreateTable(int offset, bool globalTemporary);
    NestedTableClause parseNestedTableClause();
    StatementPtr parseCreateIndex(int offset, bool unique, bool bitmap);
    StatementPtr parseSequence(int offset, StatementKind kind);
    StatementPtr parseCreateView(int offset, bool orReplace, bool force);
    StatementPtr parseCreateSynonym(int offset, bool orReplace, bool isPublic);
    StatementPtr parseUser(int offset, StatementKind kind);
    StatementPtr parseCreateRole(int offset);
    StatementPtr parseAlter();
    // accounts: profiles, tablespaces, directories
    StatementPtr parseProfile(int offset, StatementKind kind);
    StatementPtr parseCreateTablespace(int offset);
    StatementPtr parseCreateDirectory(int offset, bool orReplace);
    StatementPtr parseCreateContext(int offset, bool orReplace);
    QString takeSize(qint64 *bytes);
    StatementPtr parseAlterTable(int offset);
    StatementPtr parseAlterSession(int offset);
    StatementPtr parseAlterSystem(int offset);
    StatementPtr parseDrop();
    StatementPtr parseTruncate();
    StatementPtr parseRename();
    StatementPtr parseComment();
    StatementPtr parseGrant(StatementKind kind);
    StatementPtr parseTransaction();
    StatementPtr parseLockTable();
    StatementPtr parseSet();
    StatementPtr parseExplain();
    StatementPtr parsePlSql(int offset, const QString &unitType, bool orReplace, bool named);
    StatementPtr parseAlterCode(int offset); // stored code
    StatementPtr parseCall(int offset);
    // ALTER INDEX, ANALYZE: the executor reads their words from the statement text
    StatementPtr parseWordStatement(int offset, StatementKind kind);
    // Other schema objects: clusters, database links, object types, view compilation.
    StatementPtr parseCreateCluster(int offset);
    StatementPtr parseAlterCluster(int offset);
    StatementPtr parseCreateDatabaseLink(int offset, bool isPublic);
    StatementPtr parseCreateMaterializedView(int offset); // ParserWarehouse.cpp
    StatementPtr parseCreateMaterializedViewLog(int offset);
    StatementPtr parseCreateDimension(int offset);
    StatementPtr parseAlterView(int offset);
    StatementPtr parsePurge(int offset);
    StatementPtr parseCreateType(int offset, bool orReplace);
    TypeReference parseTypeReference();
    void parseTypeMember(TypeSpecStatement &st);
    QString takeSizeBytes();
    Name takeLinkName();

    // ---- queries ----
    bool isQueryStart(int ahead = 0) { return isKw(K_SELECT, ahead) || isKw(K_WITH, ahead); }
    bool isParenthesisedQuery(int ahead = 0)
    {
        int k = ahead;
        while (k - ahead < MaxDepth && isOp(TokenOp::LParen, k))
            ++k;
        return k > ahead && isQueryStart(k);
    }
    // Whether the parenthesised query ahead is only the first item of a list or an operand:
    // IN ((SELECT ...), 2) and IN ((SELECT ...) + 1) are lists of expressions.
    bool isParenthesisedOperand(int ahead = 0)
    {
        int depth = 0;
        for (int k = ahead; k - ahead < 100000; ++k) {
            if (peek(k).type == TokenType::End)
                return false;
            if (isOp(TokenOp::LParen, k))
                ++depth;
            else if (isOp(TokenOp::RParen, k) && --depth == 0)
                return isOp(TokenOp::Comma, k + 1) || isOp(TokenOp::Plus, k + 1) ||
                       isOp(TokenOp::Minus, k + 1) || isOp(TokenOp::Star, k + 1) ||
                       isOp(TokenOp::Slash, k + 1) || isOp(TokenOp::Concat, k + 1);
        }
        return false;
    }
    bool isAsQuery() { return isKw(K_AS) && (isQueryStart(1) || isParenthesisedQuery(1)); }
    QueryPtr parseQuery();
    QueryPtr parseSetExpression();
    QueryPtr parseQueryTerm();
    std::shared_ptr<QueryBlock> parseQueryBlock();
    std::vector<OrderItem> parseOrderItems();
    TableSourcePtr parseTableReference();
    TableSourcePtr parseTablePrimary(bool dml);
    bool isAliasCandidate();
    TableSourcePtr parseDmlTable() { return parseTablePrimary(true); }

    // ---- expressions ----
    ExprPtr newExpr(ExprKind kind, int offset)
    {
        auto e = std::make_shared<Expr>();
        e->kind = kind;
        e->offset = offset;
        return e;
    }
    ExprPtr done(ExprPtr e)
    {
        e->endOffset = m_prevEnd;
        return e;
    }
    ExprPtr binary(const QString &op, ExprPtr left, ExprPtr right)
    {
        auto e = newExpr(ExprKind::Binary, left->offset);
        e->text = op;
        e->args = {std::move(left), std::move(right)};
        return done(e);
    }
    ExprPtr parseCondition();
    ExprPtr parseLogical();
    ExprPtr parseAdditive();
    void validateCondition(const Expr &e);
    void validateValue(const Expr &e);
    int nextNonSpace(int pos) const
    {
        while (pos >= 0 && pos < m_text.size() && m_text[pos].isSpace())
            ++pos;
        return pos;
    }
    ExprPtr parseAndCondition();
    ExprPtr parseNotCondition();
    ExprPtr parsePredicate();
    ExprPtr parseExpr();
    ExprPtr parseTerm();
    ExprPtr parseUnary();
    ExprPtr parsePrimary();
    ExprPtr parseParenthesised();
    ExprPtr parseNameExpression();
    ExprPtr parseFunctionCall(ExprPtr e);
    ExprPtr parseCase();
    std::shared_ptr<WindowSpec> parseWindow();
    void parseAnalyticOptions(Expr &e);
    ExprPtr parseValueOrDefault();
    ExprPtr parseGroupByItem();
    // query forms of the sample schemas: LISTAGG overflow, IS JSON, JSON_TABLE
    void parseListaggOverflow(Expr &e);
    void parseWithSearchCycle(WithDetail &d);
    std::shared_ptr<PivotClause> parsePivot();
    void parseMultitableInsert(InsertStatement &st);
    ExprPtr parseIsJson(const ExprPtr &left, bool negated);
    // INTERVAL '...' qualifier, and expr AT TIME ZONE zone / AT LOCAL (ParserDatetime.cpp)
    ExprPtr parseIntervalLiteral();
    ExprPtr parseAtTimeZone(ExprPtr e);
    ExprPtr parseIntervalExpression(ExprPtr e);
    std::shared_ptr<JsonTable> parseJsonTable();
    std::vector<JsonTableColumn> parseJsonColumns();
    QString takeJsonPath();

    // ---- DDL pieces ----
    DataType parseDataType();
    int takeInteger(int code);
    QString takeSignedNumber(int code);
    bool isConstraintStart(bool inlineConstraint);
    ConstraintDef parseConstraint(bool inlineConstraint);
    void parseConstraintState(ConstraintDef &c);
    void parseReferences(ConstraintDef &c);
    ColumnDef parseColumnDef(bool typeRequired);
    void parseVirtualColumn(ColumnDef &col);
    QString intervalSeconds(const QString &literal, int offset);
    void parseRelationalProperties(std::vector<ColumnDef> &columns, std::vector<ConstraintDef> &constraints,
                                   bool typeRequired);
    void skipBalanced();
    QString skipClause(std::initializer_list<const char *> starters);
    bool isWordIn(std::initializer_list<const char *> words, int ahead = 0)
    {
        for (const char *w : words)
            if (isWord(w, ahead))
                return true;
        return false;
    }
    std::vector<SetClause> parseSetClauses();

    // Nesting beyond this is refused rather than risking the stack of the calling thread.
    static constexpr int MaxDepth = 250;
    struct DepthGuard
    {
        explicit DepthGuard(Parser &p) : parser(p)
        {
            if (++parser.m_depth > MaxDepth)
                parser.unsupported(QStringLiteral("nesting deeper than %1 levels").arg(MaxDepth),
                                   parser.peek().offset);
        }
        ~DepthGuard() { --parser.m_depth; }
        Parser &parser;
    };

    const QString &m_text;
    Lexer m_lexer;
    Language m_language;
    std::vector<Token> m_tokens;
    size_t m_pos = 0;
    int m_prevEnd = 0;
    int m_depth = 0;
};

} // namespace engine::parsing
