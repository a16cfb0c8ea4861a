/*
 * Turns the text of one Oracle-style SQL statement into an AST by recursive descent. Tokens are
 * pulled from the lexer into a buffer as needed, so peek can look ahead while take moves a cursor
 * and records where the last token ended; source slices and expression ends rest on that record.
 * parse() dispatches on the first word to a statement parser, which calls the shared query,
 * expression, data type and constraint parsers. Errors leave as Oracle codes with a text offset,
 * while a recognised form beyond the engine becomes an Unsupported statement. PL/SQL bodies are
 * not parsed here.
 */
#include "engine/Parser.h"

#include "engine/Lexer.h"

#include <initializer_list>

namespace engine {

using namespace ast;
using namespace sql;

namespace {

// Thrown inside the parser when a form is recognised but beyond the engine; the whole
// statement then becomes an Unsupported statement.
struct UnsupportedFeature
{
    QString feature;
    // Character position of the form in the statement text; parse() hands it on as featureOffset.
    int offset;
};

// Words that stand for a value in an expression even where they are reserved. parsePrimary and
// parseNameExpression ask this before refusing a reserved word, so SYSDATE and t.ROWID get
// through.
bool isPseudoColumn(Keyword k)
{
    return k == K_LEVEL || k == K_ROWID || k == K_ROWNUM || k == K_SYSDATE || k == K_UID || k == K_USER;
}

// Parses a single statement per instance. The cursor, the end of the last token and the nesting
// depth are shared by the methods, so a parse method has to consume exactly the tokens of its own
// form and leave the cursor on the token after it.
class Parser
{
public:
    // The parser keeps a reference to the text, not a copy, so the string has to outlive it.
    // parseStatement holds both for the length of one call.
    Parser(const QString &text, Language language)
        : m_text(text), m_lexer(text, language), m_language(language)
    {
        // Spares a short statement the repeated growth of the buffer; a longer one simply grows it
        // further.
        m_tokens.reserve(64);
    }

    StatementPtr parse();

private:
    // ---- tokens ----
    Token peek(int ahead = 0)
    {
        // Lexing happens here and only as far as the requested position. parsePlSql relies on
        // this: when it is reached, the body of a unit has not yet been run through the lexer in
        // its normal mode.
        const size_t want = m_pos + size_t(ahead);
        while (m_tokens.size() <= want) {
            // The End token is stored once and returned for any position past it, so looking ahead
            // near the end of the text is allowed and reads no further from the lexer.
            if (!m_tokens.empty() && m_tokens.back().type == TokenType::End)
                return m_tokens.back();
            m_tokens.push_back(m_lexer.next());
        }
        // Returned by value because a later peek can grow m_tokens and move its elements, which
        // would leave a reference dangling.
        return m_tokens[want];
    }
    Token take()
    {
        const Token t = peek();
        // End is not consumed: the cursor stays on it and m_prevEnd keeps the end of the last real
        // token. Loops that take tokens must therefore test isEnd() themselves, or they would run
        // forever.
        if (t.type != TokenType::End) {
            ++m_pos;
            m_prevEnd = t.end();
        }
        return t;
    }
    bool isEnd() { return peek().type == TokenType::End; }
    bool isKw(Keyword k, int ahead = 0)
    {
        // The code field holds a keyword for identifiers and an operator for operators, so the
        // type has to be compared too. A quoted identifier does not match, even when it spells a
        // keyword.
        const Token t = peek(ahead);
        return t.type == TokenType::Identifier && t.code == k;
    }
    bool isAnyKw(std::initializer_list<Keyword> ks, int ahead = 0)
    {
        const Token t = peek(ahead);
        // Identifiers outside the keyword table share one code, so they are turned away before the
        // comparison with the list.
        if (t.type != TokenType::Identifier || t.code == K_NOT_KEYWORD)
            return false;
        for (Keyword k : ks)
            if (t.code == k)
                return true;
        return false;
    }
    // The accept methods consume the token when it matches and leave the cursor alone when it does
    // not. The expect methods build on them and raise the given error at the current token on a
    // mismatch.
    bool acceptKw(Keyword k)
    {
        if (!isKw(k))
            return false;
        take();
        return true;
    }
    // The default, ORA-00905, is the general "missing keyword"; callers pass another code where
    // Oracle has a more specific one, such as 924 for BY.
    void expectKw(Keyword k, int code = 905)
    {
        if (!acceptKw(k))
            fail(code);
    }
    // Words outside the keyword table.
    bool isWord(const char *word, int ahead = 0)
    {
        const Token t = peek(ahead);
        // Compares the source text rather than the keyword code, so it works for words in the
        // table as well as for those outside it. Only unquoted identifiers can match.
        return t.type == TokenType::Identifier &&
               m_lexer.view(t).compare(QLatin1StringView(word), Qt::CaseInsensitive) == 0;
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
        // The type test comes first because the same code number could belong to a keyword.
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

    // Reports at the token under the cursor, so a check has to run before the offending token is
    // taken. Where it was already taken, use failAt with a saved offset.
    [[noreturn]] void fail(int code, const QStringList &args = {}) { failAt(code, peek().offset, args); }
    [[noreturn]] void failAt(int code, int offset, const QStringList &args = {})
    {
        throwOra(code, m_language, args, offset);
    }
    // Leaves the parse through UnsupportedFeature instead of an Oracle error; parse() catches it.
    // The feature text ends up in the statement, so it should name the form as a user would write
    // it.
    [[noreturn]] void unsupported(const QString &feature, int offset)
    {
        throw UnsupportedFeature{feature, offset};
    }
    // The error for a token left over where the statement should have ended. For "COMMIT;" the
    // semicolon gives ORA-00911 at its own position, while "COMMIT foo" gives ORA-00933 at foo.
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
    // The clamp matters when nothing was taken after "from" was read. "USING INDEX" followed by a
    // space and ")" has from at the parenthesis but the last token ending before it, a length of
    // -1, and the result must be empty.
    QString slice(int from, int to) const { return m_text.mid(from, qMax(0, to - from)); }
    QString upperText(const Token &t) const { return m_lexer.view(t).toString().toUpper(); }

    // ---- names ----
    bool isIdent(int ahead = 0)
    {
        // A word usable as a name without special treatment: unreserved, or in double quotes.
        // Keywords that are not reserved pass as well, which is why isAliasCandidate has to
        // exclude some of them.
        const Token t = peek(ahead);
        return (t.type == TokenType::Identifier && !isReservedKeyword(Keyword(t.code))) ||
               t.type == TokenType::QuotedIdentifier;
    }
    Name makeName(const Token &t) const
    {
        Name n;
        // The lexer supplies the name's text; quoted records how it was written, because the
        // special function syntaxes and validateCondition treat a quoted name as an ordinary one.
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
    StatementPtr parseSet();
    StatementPtr parseExplain();
    StatementPtr parsePlSql(int offset, const QString &unitType, bool orReplace, bool named);
    StatementPtr parseAlterCode(int offset); // stored code
    // ALTER INDEX, ANALYZE: the executor reads their words from the statement text
    StatementPtr parseWordStatement(int offset, StatementKind kind);
    // Other schema objects: clusters, database links, object types, view compilation.
    StatementPtr parseCreateCluster(int offset);
    StatementPtr parseAlterCluster(int offset);
    StatementPtr parseCreateDatabaseLink(int offset, bool isPublic);
    StatementPtr parseAlterView(int offset);
    StatementPtr parseCreateType(int offset, bool orReplace);
    TypeReference parseTypeReference();
    void parseTypeMember(TypeSpecStatement &st);
    QString takeSizeBytes();
    Name takeLinkName();

    // ---- queries ----
    bool isQueryStart(int ahead = 0) { return isKw(K_SELECT, ahead) || isKw(K_WITH, ahead); }
    bool isParenthesisedQuery(int ahead = 0)
    {
        // Counts opening parentheses until something else appears, so "((SELECT" is a query and
        // "((a + 1)" is not. The bound keeps a long run of parentheses from being scanned without
        // limit; beyond it the token is still a parenthesis and the answer is false.
        int k = ahead;
        while (k - ahead < MaxDepth && isOp(TokenOp::LParen, k))
            ++k;
        return k > ahead && isQueryStart(k);
    }
    // AS alone is not enough to end a table option clause; it has to be followed by a query,
    // directly or in parentheses.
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
    // Stamps the end of the expression from the last token taken, so it has to be called right
    // after the expression's final token and before the next one is consumed. validateCondition
    // and validateValue place their errors by this end.
    ExprPtr done(ExprPtr e)
    {
        e->endOffset = m_prevEnd;
        return e;
    }
    ExprPtr binary(const QString &op, ExprPtr left, ExprPtr right)
    {
        // The node starts where its left operand starts, which includes an opening parenthesis
        // when parseParenthesised widened that operand.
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
        // Moves an error position from the end of an expression to the next written character, or
        // to the end of the text when nothing follows.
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
    ExprPtr parseValueOrDefault();
    ExprPtr parseGroupByItem();
    // query forms of the sample schemas: LISTAGG overflow, IS JSON, JSON_TABLE
    void parseListaggOverflow(Expr &e);
    ExprPtr parseIsJson(const ExprPtr &left, bool negated);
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
    // Counts recursion for the lifetime of a scope. A pair of parentheses in an expression costs
    // two levels, one in parseLogical and one in parseAdditive, so the limit of 250 is reached
    // after 124 nested pairs at most.
    struct DepthGuard
    {
        explicit DepthGuard(Parser &p) : parser(p)
        {
            // When the constructor throws, the destructor does not run and the count stays one too
            // high. That has no effect, because the exception ends the parse.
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
    // Tokens lexed so far. They are kept after being taken: parse() searches them for binds and
    // parseUser looks back one token.
    std::vector<Token> m_tokens;
    // Index in m_tokens of the next token to take; it may equal the size when that token has not
    // been lexed yet.
    size_t m_pos = 0;
    // End offset of the last token taken. Source slices end here, so the text of a clause must be
    // cut before the token that closes it is consumed.
    int m_prevEnd = 0;
    // Current number of live DepthGuard objects.
    int m_depth = 0;
};

// ======================================================================= names

QualifiedName Parser::takeQualifiedName(int code, int maxParts, bool allowDblink)
{
    QualifiedName q;
    q.offset = peek().offset;
    q.parts.push_back(takeName(code));
    while (isOp(TokenOp::Dot)) {
        if (int(q.parts.size()) >= maxParts)
            unexpected();
        take();
        q.parts.push_back(takeName(code));
    }
    // When links are not allowed the @ is left under the cursor, and the caller's next check
    // rejects it.
    if (allowDblink && isOp(TokenOp::At)) {
        take();
        const Token first = peek();
        Name link = takeName(code);
        // A link name may contain dots, but it is one name and not a qualified one, so its parts
        // are consumed here and the whole is cut from the source text.
        while (isOp(TokenOp::Dot)) {
            take();
            if (!isIdent())
                fail(code);
            take();
        }
        link.text =
            first.type == TokenType::QuotedIdentifier ? link.text : slice(first.offset, m_prevEnd).toUpper();
        q.dblink = link;
    }
    return q;
}

// A parenthesised list with at least one name; an empty pair of parentheses raises the given
// error. With lastPartOnly, qualifiers are read and dropped, so "(t.a, t.b)" yields A and B as
// INSERT and UPDATE want.
std::vector<Name> Parser::parseNameList(int code, bool lastPartOnly)
{
    std::vector<Name> names;
    expectOp(TokenOp::LParen, 906);
    do {
        Name n = takeName(code);
        while (lastPartOnly && isOp(TokenOp::Dot)) {
            take();
            n = takeName(code);
        }
        names.push_back(n);
    } while (acceptOp(TokenOp::Comma));
    expectOp(TokenOp::RParen, 907);
    return names;
}

// ======================================================================= statements

StatementPtr Parser::parse()
{
    StatementPtr statement;
    // Serves as the statement's offset when the statement parser did not set one, which is the
    // case for an Unsupported statement built in the handler below.
    const int start = peek().offset;
    try {
        statement = parseStatementBody();
    } catch (const UnsupportedFeature &u) {
        // Whatever was built before the exception is discarded, so an Unsupported statement
        // carries the feature, its place, the text and the binds lexed so far, but no partial
        // tree.
        statement = std::make_shared<Statement>(StatementKind::Unsupported);
        statement->feature = u.feature;
        statement->featureOffset = u.offset;
    }
    if (statement->offset < 0)
        statement->offset = start;
    // The tree stores offsets and cut texts; the full text goes with it so that those offsets can
    // be resolved later.
    statement->text = m_text;
    // PL/SQL statements are left out because parsePlSql decides itself: a named unit has no binds,
    // an anonymous block has those of its whole body.
    if (statement->kind != StatementKind::PlSql)
        statement->binds = m_lexer.binds();
    // The listed kinds are parsed up to End, so m_tokens holds the full statement and the first
    // bind in text order is the one reported. An Unsupported statement has another kind and skips
    // this check.
    switch (statement->kind) {
    case StatementKind::CreateTable:
    case StatementKind::AlterTable:
    case StatementKind::CreateIndex:
    case StatementKind::CreateView:
    case StatementKind::CreateSequence:
    case StatementKind::AlterSequence:
        // as Oracle: DDL takes no binds (a DEFAULT or view must not depend on one)
        for (const Token &t : m_tokens)
            if (t.type == TokenType::Bind)
                failAt(1027, t.offset);
        break;
    default:
        break;
    }
    return statement;
}

// Chooses the parser by the first word but does not consume it; the chosen method takes it and
// uses its offset. parseExplain calls this as well, for the statement being explained.
StatementPtr Parser::parseStatementBody()
{
    const Token first = peek();
    if (first.type == TokenType::Operator) {
        // A statement may open with a parenthesised query, as in "(SELECT ...) UNION (SELECT
        // ...)".
        if (first.code == quint16(TokenOp::LParen))
            return parseSelectStatement();
        // A label before an anonymous block, "<<name>>", arrives as two separate less-than tokens.
        if (first.code == quint16(TokenOp::Lt) && isOp(TokenOp::Lt, 1))
            return parsePlSql(first.offset, QStringLiteral("BLOCK"), false, false);
        failAt(900, first.offset);
    }
    if (first.type != TokenType::Identifier)
        failAt(900, first.offset);
    switch (first.code) {
    case K_SELECT:
    case K_WITH:
        return parseSelectStatement();
    case K_INSERT:
        return parseInsert();
    case K_UPDATE:
        return parseUpdate();
    case K_DELETE:
        return parseDelete();
    case K_MERGE:
        return parseMerge();
    case K_CREATE:
        return parseCreate();
    case K_ALTER:
        return parseAlter();
    case K_DROP:
        return parseDrop();
    case K_TRUNCATE:
        return parseTruncate();
    case K_RENAME:
        return parseRename();
    case K_COMMENT:
        return parseComment();
    case K_GRANT:
        return parseGrant(StatementKind::Grant);
    case K_REVOKE:
        return parseGrant(StatementKind::Revoke);
    case K_COMMIT:
    case K_ROLLBACK:
    case K_SAVEPOINT:
        return parseTransaction();
    case K_SET:
        return parseSet();
    case K_EXPLAIN:
        return parseExplain();
    case K_BEGIN:
    case K_DECLARE:
        return parsePlSql(first.offset, QStringLiteral("BLOCK"), false, false);
    case K_LOCK:
        // No break is needed here or in the next case: unsupported() does not return.
        unsupported(QStringLiteral("LOCK TABLE"), first.offset);
    case K_AUDIT:
    case K_NOAUDIT:
        unsupported(upperText(first), first.offset);
    default:
        break;
    }
    // Words tested by spelling come after the switch because they may have no keyword code of
    // their own.
    if (isWord("ANALYZE"))
        return parseWordStatement(first.offset, StatementKind::Analyze);
    for (const char *w : {"ANALYZE", "CALL", "FLASHBACK", "PURGE", "ASSOCIATE", "DISASSOCIATE"})
        if (isWord(w))
            unsupported(QString::fromLatin1(w), first.offset);
    failAt(900, first.offset);
}

// The query parser stops at the first token it cannot use, so expectEnd is what rejects trailing
// text.
StatementPtr Parser::parseSelectStatement()
{
    auto st = std::make_shared<SelectStatement>();
    st->offset = peek().offset;
    st->query = parseQuery();
    expectEnd();
    return st;
}

// ---- INSERT / UPDATE / DELETE / MERGE

StatementPtr Parser::parseInsert()
{
    auto st = std::make_shared<InsertStatement>();
    st->offset = take().offset;
    // Checked before INTO is expected, so that the multitable form is reported as unsupported
    // rather than as a missing INTO.
    if (isKw(K_ALL) || isWord("FIRST"))
        unsupported(QStringLiteral("multitable INSERT"), peek().offset);
    expectKw(K_INTO, 925);
    st->table = parseDmlTable();
    // A parenthesis here opens either the column list or a query: "INSERT INTO t (a, b) VALUES
    // ..." against "INSERT INTO t (SELECT ...)". The second is left for the query branch below.
    if (isOp(TokenOp::LParen) && !isParenthesisedQuery())
        st->columns = parseNameList(904, true);
    if (acceptKw(K_VALUES)) {
        expectOp(TokenOp::LParen, 906);
        std::vector<ExprPtr> row;
        do {
            row.push_back(parseValueOrDefault());
        } while (acceptOp(TokenOp::Comma));
        expectOp(TokenOp::RParen, 917);
        // Values are stored as a list of rows, of which this syntax fills exactly one.
        st->rows.push_back(std::move(row));
    } else if (isQueryStart() || isParenthesisedQuery()) {
        st->query = parseQuery();
    } else {
        fail(926);
    }
    // These clauses are recognised after a complete statement so that they name the feature;
    // without the tests they would end in a plain ORA-00933.
    if (isKw(K_RETURNING) || isKw(K_RETURN))
        unsupported(QStringLiteral("RETURNING clause"), peek().offset);
    if (isKw(K_LOG))
        unsupported(QStringLiteral("LOG ERRORS clause"), peek().offset);
    expectEnd();
    return st;
}

// DEFAULT is accepted as a whole value only. Inside a larger expression, such as DEFAULT + 1, the
// rest is left over and the caller's next check fails.
ExprPtr Parser::parseValueOrDefault()
{
    if (isKw(K_DEFAULT)) {
        const Token t = take();
        return done(newExpr(ExprKind::Default, t.offset));
    }
    return parseExpr();
}

// Two forms share the SetClause type: "a = value" fills one column and value, "(a, b) = (SELECT
// ...)" fills several columns and query. A reader tells them apart by which of value and query is
// set.
std::vector<SetClause> Parser::parseSetClauses()
{
    std::vector<SetClause> sets;
    do {
        SetClause clause;
        if (isOp(TokenOp::LParen)) {
            clause.columns = parseNameList(904, true);
            expectOp(TokenOp::Eq, 927);
            // Only a query may stand on the right of a column list. The parenthesis is tested
            // before it is taken, so the error points at it.
            if (!isParenthesisedQuery())
                fail(906);
            take();
            clause.query = parseQuery();
            expectOp(TokenOp::RParen, 907);
        } else {
            // VALUE is also a possible column name, so the object form is assumed only when a
            // parenthesis follows.
            if (isWord("VALUE") && isOp(TokenOp::LParen, 1))
                unsupported(QStringLiteral("SET VALUE"), peek().offset);
            // A qualifier is read and dropped: "e.sal = 1" is stored as SAL. The statement has a
            // single target table, so the last part is enough.
            Name n = takeName(904);
            while (isOp(TokenOp::Dot)) {
                take();
                n = takeName(904);
            }
            clause.columns.push_back(n);
            expectOp(TokenOp::Eq, 927);
            clause.value = parseValueOrDefault();
        }
        sets.push_back(std::move(clause));
    } while (acceptOp(TokenOp::Comma));
    return sets;
}

StatementPtr Parser::parseUpdate()
{
    auto st = std::make_shared<UpdateStatement>();
    st->offset = take().offset;
    st->table = parseDmlTable();
    // parseDmlTable has already taken an optional alias, so the next word must be SET.
    expectKw(K_SET, 971);
    st->sets = parseSetClauses();
    if (acceptKw(K_WHERE))
        st->where = parseCondition();
    if (isKw(K_RETURNING) || isKw(K_RETURN))
        unsupported(QStringLiteral("RETURNING clause"), peek().offset);
    if (isKw(K_LOG))
        unsupported(QStringLiteral("LOG ERRORS clause"), peek().offset);
    expectEnd();
    return st;
}

StatementPtr Parser::parseDelete()
{
    auto st = std::make_shared<DeleteStatement>();
    st->offset = take().offset;
    // FROM is optional in DELETE; the result of the call is ignored on purpose.
    acceptKw(K_FROM);
    st->table = parseDmlTable();
    if (acceptKw(K_WHERE))
        st->where = parseCondition();
    if (isKw(K_RETURNING) || isKw(K_RETURN))
        unsupported(QStringLiteral("RETURNING clause"), peek().offset);
    if (isKw(K_LOG))
        unsupported(QStringLiteral("LOG ERRORS clause"), peek().offset);
    expectEnd();
    return st;
}

StatementPtr Parser::parseMerge()
{
    auto st = std::make_shared<MergeStatement>();
    st->offset = take().offset;
    expectKw(K_INTO, 925);
    st->target = parseDmlTable();
    expectKw(K_USING, 905);
    // The source goes through the DML form of the table parser, which takes a table or a subquery
    // but no join.
    st->source = parseDmlTable();
    expectKw(K_ON, 969);
    // The parentheses around the ON condition are required here, unlike in a join.
    expectOp(TokenOp::LParen, 906);
    st->on = parseCondition();
    expectOp(TokenOp::RParen, 907);
    bool any = false;
    // WHEN branches may come in either order, but each kind once: the second one of a kind is
    // rejected through hasInsert or hasUpdate. At least one branch has to be present.
    while (isKw(K_WHEN)) {
        take();
        any = true;
        if (acceptKw(K_NOT)) {
            expectKw(K_MATCHED);
            expectKw(K_THEN);
            if (st->hasInsert)
                unexpected();
            expectKw(K_INSERT);
            st->hasInsert = true;
            if (isOp(TokenOp::LParen))
                st->insertColumns = parseNameList(904, true);
            expectKw(K_VALUES, 926);
            expectOp(TokenOp::LParen, 906);
            do {
                // Values are read in order, and their number is not compared with insertColumns
                // here.
                st->insertValues.push_back(parseValueOrDefault());
            } while (acceptOp(TokenOp::Comma));
            expectOp(TokenOp::RParen, 907);
            if (acceptKw(K_WHERE))
                st->insertWhere = parseCondition();
        } else {
            expectKw(K_MATCHED);
            expectKw(K_THEN);
            if (st->hasUpdate)
                unexpected();
            expectKw(K_UPDATE);
            st->hasUpdate = true;
            expectKw(K_SET, 971);
            st->updateSets = parseSetClauses();
            if (acceptKw(K_WHERE))
                st->updateWhere = parseCondition();
            // DELETE is part of the update branch and can only follow its assignments and optional
            // WHERE.
            if (acceptKw(K_DELETE)) {
                expectKw(K_WHERE);
                st->deleteWhere = parseCondition();
            }
        }
    }
    if (!any)
        fail(905);
    if (isKw(K_LOG))
        unsupported(QStringLiteral("LOG ERRORS clause"), peek().offset);
    expectEnd();
    return st;
}

// ======================================================================= queries

QueryPtr Parser::parseQuery()
{
    // Queries nest through subqueries, WITH elements and parentheses, and all of these pass
    // through here, so the guard bounds them together.
    DepthGuard guard(*this);
    const int offset = peek().offset;
    std::vector<std::pair<Name, QueryPtr>> with;
    if (isKw(K_WITH)) {
        take();
        // Tested before the name is read, since FUNCTION here opens a PL/SQL declaration and not a
        // named query.
        if (isKw(K_FUNCTION) || isKw(K_PROCEDURE))
            unsupported(QStringLiteral("WITH FUNCTION"), peek().offset);
        do {
            Name name = takeName(904);
            // A column list after the name is how a recursive WITH is written, so the form is
            // refused at this point.
            if (isOp(TokenOp::LParen))
                unsupported(QStringLiteral("recursive WITH clause"), peek().offset);
            expectKw(K_AS);
            expectOp(TokenOp::LParen, 906);
            // The element is a full query and may have its own WITH and ORDER BY.
            QueryPtr q = parseQuery();
            expectOp(TokenOp::RParen, 907);
            if (isWord("SEARCH") || isKw(K_CYCLE))
                unsupported(QStringLiteral("recursive WITH clause"), peek().offset);
            with.emplace_back(std::move(name), std::move(q));
        } while (acceptOp(TokenOp::Comma));
        // The list must be followed by the query it serves. A parenthesis is accepted without
        // looking further, because parseSetExpression reports what is wrong inside it.
        if (!isQueryStart() && !isOp(TokenOp::LParen))
            fail(928);
    }
    // A parenthesised query comes back as the inner Query itself and not wrapped in another, so
    // the clauses read below are attached directly to that object.
    QueryPtr query = parseSetExpression();
    if (!with.empty()) {
        // WITH a AS (..) (WITH b AS (..) SELECT ..): one scope holds both
        for (auto &w : query->with)
            with.push_back(std::move(w));
        // The outer names stand first and the inner ones after them, so the list is in the order
        // in which they were written.
        query->with = std::move(with);
        // Moves the start of the query from its SELECT back to the WITH keyword.
        query->offset = offset;
    }
    if (isKw(K_ORDER)) {
        const Token order = take();
        // Reached with "(SELECT a FROM t ORDER BY a) ORDER BY a": both clauses would land on the
        // same Query object, and the second would overwrite the first.
        if (!query->orderBy.empty() || query->forUpdate)
            failAt(933, order.offset);
        if (acceptWord("SIBLINGS"))
            unsupported(QStringLiteral("ORDER SIBLINGS BY"), order.offset);
        expectKw(K_BY, 924);
        query->orderBy = parseOrderItems();
    }
    // FOR is taken only together with UPDATE, so another use of FOR stays with the caller.
    if (isKw(K_FOR) && isKw(K_UPDATE, 1)) {
        take();
        take();
        query->forUpdate = true;
        if (acceptKw(K_OF)) {
            do {
                const Token t = peek();
                if (!isIdent())
                    fail(904);
                ExprPtr e = parseNameExpression();
                // parseNameExpression also accepts function calls and "t.*"; here nothing but a
                // plain column makes sense.
                if (e->kind != ExprKind::Column)
                    failAt(904, t.offset);
                query->forUpdateOf.push_back(e);
            } while (acceptOp(TokenOp::Comma));
        }
        if (acceptKw(K_NOWAIT)) {
            query->noWait = true;
        } else if (acceptKw(K_WAIT)) {
            query->waitSeconds = takeInteger(933);
        } else if (isWord("SKIP")) {
            unsupported(QStringLiteral("SKIP LOCKED"), peek().offset);
        }
    }
    if (isKw(K_FETCH) || isKw(K_OFFSET))
        unsupported(QStringLiteral("row limiting clause"), peek().offset);
    return query;
}

// The set operators have equal rank and group to the left: "a UNION b MINUS c" becomes
// MINUS(UNION(a, b), c). Parentheses are the way to group differently.
QueryPtr Parser::parseSetExpression()
{
    QueryPtr left = parseQueryTerm();
    for (;;) {
        QString op;
        const Token t = peek();
        if (isKw(K_UNION)) {
            take();
            // ALL is looked for after UNION only, so with INTERSECT or MINUS it stays under the
            // cursor and parseQueryTerm then asks for SELECT.
            op = acceptKw(K_ALL) ? QStringLiteral("UNION ALL") : QStringLiteral("UNION");
        } else if (isKw(K_INTERSECT)) {
            take();
            op = QStringLiteral("INTERSECT");
        } else if (isKw(K_MINUS)) {
            take();
            op = QStringLiteral("MINUS");
        } else {
            return left;
        }
        // The left side can have an ORDER BY or FOR UPDATE only if it was in parentheses, as these
        // are read by parseQuery. The error points at the set operator that follows it.
        if (!left->orderBy.empty() || left->forUpdate)
            failAt(933, t.offset);
        auto q = std::make_shared<Query>();
        q->setOp = op;
        // The combined query starts where its first operand starts.
        q->offset = left->offset;
        q->left = left;
        q->right = parseQueryTerm();
        left = q;
    }
}

QueryPtr Parser::parseQueryTerm()
{
    // The inner call is parseQuery rather than parseSetExpression, so parentheses may hold a WITH
    // or an ORDER BY of their own.
    if (isOp(TokenOp::LParen)) {
        const Token open = take();
        QueryPtr inner = parseQuery();
        expectOp(TokenOp::RParen, 907);
        if (inner->offset < 0)
            inner->offset = open.offset;
        return inner;
    }
    if (!isKw(K_SELECT))
        fail(928);
    auto q = std::make_shared<Query>();
    q->block = parseQueryBlock();
    q->offset = q->block->offset;
    return q;
}

// Expects SELECT under the cursor and consumes it unchecked; parseQueryTerm has tested it.
std::shared_ptr<QueryBlock> Parser::parseQueryBlock()
{
    auto b = std::make_shared<QueryBlock>();
    b->offset = take().offset; // SELECT
    if (acceptKw(K_DISTINCT) || acceptKw(K_UNIQUE))
        b->distinct = true;
    else
        acceptKw(K_ALL);
    for (;;) {
        SelectItem item;
        const Token first = peek();
        item.offset = first.offset;
        // A lone star must be the entire list, so a comma after it is an error. "t.*" takes the
        // other path: parseExpr returns it as a Star node, and more items may follow.
        if (isOp(TokenOp::Star)) {
            take();
            item.expr = done(newExpr(ExprKind::Star, first.offset));
            item.source = QStringLiteral("*");
            b->items.push_back(std::move(item));
            if (isOp(TokenOp::Comma))
                fail(923);
            break;
        }
        item.expr = parseExpr();
        item.expr->endOffset = m_prevEnd;
        // The item's text as typed, without its alias. It has to be cut before the alias is read,
        // because reading that moves m_prevEnd.
        item.source = slice(first.offset, m_prevEnd);
        if (acceptKw(K_AS)) {
            item.alias = takeName(923);
        } else if (isIdent()) {
            // Without AS an alias is taken only if the next word is a possible name, so FROM ends
            // the list instead of becoming an alias.
            item.alias = makeName(take());
        }
        b->items.push_back(std::move(item));
        if (!acceptOp(TokenOp::Comma))
            break;
    }
    // SELECT ... INTO belongs to PL/SQL. It gets ORA-00905 here instead of the ORA-00923 that the
    // FROM check below would give.
    if (isKw(K_INTO))
        fail(905);
    expectKw(K_FROM, 923);
    do {
        b->from.push_back(parseTableReference());
    } while (acceptOp(TokenOp::Comma));
    if (acceptKw(K_WHERE))
        b->where = parseCondition();
    // The clauses are accepted in any order and once each. A repeated clause fails its "not yet
    // set" test, ends the loop and is left for the caller to reject.
    for (;;) {
        if (isKw(K_START) && !b->startWith) {
            take();
            expectKw(K_WITH);
            b->startWith = parseCondition();
        } else if (isKw(K_CONNECT) && !b->connectBy) {
            take();
            expectKw(K_BY, 924);
            if (isKw(K_NOCYCLE)) {
                take();
                b->noCycle = true;
            }
            b->connectBy = parseCondition();
        } else if (isKw(K_GROUP) && b->groupBy.empty()) {
            take();
            expectKw(K_BY, 924);
            do {
                b->groupBy.push_back(parseGroupByItem());
            } while (acceptOp(TokenOp::Comma));
        } else if (isKw(K_HAVING) && !b->having) {
            take();
            b->having = parseCondition();
        } else {
            break;
        }
    }
    // START WITH may come before CONNECT BY, so its dependence on CONNECT BY can only be checked
    // after the loop.
    if (b->startWith && !b->connectBy)
        fail(905);
    if (isKw(K_MODEL))
        unsupported(QStringLiteral("MODEL clause"), peek().offset);
    return b;
}

// Handles what a normal expression cannot: GROUPING SETS and the empty set "()". "GROUPING SETS
// ((a, b), a, ())" becomes a Function node named GROUPING SETS with three arguments: a Tuple of
// two, a column, and an empty Tuple.
ExprPtr Parser::parseGroupByItem()
{
    DepthGuard guard(*this);
    const Token t = peek();
    // GROUPING alone is the ordinary function, so the second word is needed to decide.
    if (isKw(K_GROUPING) && isKw(K_SETS, 1)) {
        take();
        take();
        auto e = newExpr(ExprKind::Function, t.offset);
        Name n;
        n.text = QStringLiteral("GROUPING SETS");
        n.offset = t.offset;
        e->parts.push_back(n);
        expectOp(TokenOp::LParen, 906);
        do {
            if (isOp(TokenOp::LParen) && isOp(TokenOp::RParen, 1)) {
                const Token open = take();
                take();
                e->args.push_back(done(newExpr(ExprKind::Tuple, open.offset)));
            } else {
                e->args.push_back(parseGroupByItem());
            }
        } while (acceptOp(TokenOp::Comma));
        expectOp(TokenOp::RParen, 907);
        return done(e);
    }
    // The grand total, written as an empty pair of parentheses. parseExpr would fail on it with a
    // missing expression.
    if (isOp(TokenOp::LParen) && isOp(TokenOp::RParen, 1)) {
        take();
        take();
        return done(newExpr(ExprKind::Tuple, t.offset));
    }
    return parseExpr();
}

std::vector<OrderItem> Parser::parseOrderItems()
{
    std::vector<OrderItem> items;
    do {
        OrderItem item;
        item.expr = parseExpr();
        // ASC is the default and leaves no trace in the item.
        if (acceptKw(K_DESC))
            item.descending = true;
        else
            acceptKw(K_ASC);
        if (acceptKw(K_NULLS)) {
            // Encoded as 1 for NULLS FIRST and 2 for NULLS LAST; without the clause the field
            // keeps its initial value, so the default for the sort direction can be applied later.
            if (acceptKw(K_FIRST))
                item.nulls = 1;
            else if (acceptKw(K_LAST))
                item.nulls = 2;
            else
                fail(905);
        }
        items.push_back(std::move(item));
    } while (acceptOp(TokenOp::Comma));
    return items;
}

// Decides whether the word after a table is its alias. The listed keywords can pass isIdent but
// open a following clause, so "a LEFT JOIN b" must not read LEFT as an alias. In double quotes the
// same words are accepted.
bool Parser::isAliasCandidate()
{
    if (!isIdent())
        return false;
    const Token t = peek();
    if (t.type == TokenType::QuotedIdentifier)
        return true;
    switch (t.code) {
    case K_JOIN:
    case K_INNER:
    case K_LEFT:
    case K_RIGHT:
    case K_FULL:
    case K_CROSS:
    case K_NATURAL:
    case K_USING:
    case K_PARTITION:
    case K_SAMPLE:
    case K_PIVOT:
    case K_UNPIVOT:
    case K_LOG:
    case K_RETURN:
    case K_RETURNING:
    case K_MODEL:
    case K_FETCH:
    case K_OFFSET:
    case K_OUTER:
    case K_VERSIONS:
        return false;
    default:
        return true;
    }
}

// Reads one table, subquery or parenthesised join, with its alias. With dml set, a parenthesised
// join is refused, and a parenthesis after the table name is left alone because it opens the
// column list of an INSERT.
TableSourcePtr Parser::parseTablePrimary(bool dml)
{
    const Token t = peek();
    auto source = std::make_shared<TableSource>();
    source->offset = t.offset;
    if (isOp(TokenOp::LParen)) {
        // Looks through nested parentheses: "((SELECT ...))" is a subquery, while "(a JOIN b ON
        // ...)" is a join in parentheses.
        if (isParenthesisedQuery()) {
            take();
            source->kind = TableSource::Kind::SubQuery;
            source->query = parseQuery();
            expectOp(TokenOp::RParen, 907);
        } else {
            if (dml)
                fail(903);
            take();
            TableSourcePtr inner = parseTableReference();
            expectOp(TokenOp::RParen, 907);
            // Returned before the alias step: a parenthesised join gets no alias of its own, and
            // the parentheses leave no node behind.
            return inner;
        }
    } else {
        // The word is special only with a parenthesis after it, so a table that happens to have
        // this name can still be used.
        if (isWord("JSON_TABLE") && isOp(TokenOp::LParen, 1)) {
            source->kind = TableSource::Kind::Table;
            source->jsonTable = parseJsonTable();
            if (isAliasCandidate())
                source->alias = makeName(take());
            return source;
        }
        if ((isKw(K_TABLE) || isKw(K_LATERAL) || isKw(K_ONLY) || isWord("THE")) && isOp(TokenOp::LParen, 1))
            unsupported(upperText(t) + QStringLiteral(" table expression"), t.offset);
        source->kind = TableSource::Kind::Table;
        source->table = takeQualifiedName(903);
        if (isOp(TokenOp::LParen) && !dml)
            unsupported(QStringLiteral("table function ") + source->table.last().text, t.offset);
        if (isKw(K_PARTITION) || isWord("SUBPARTITION"))
            unsupported(QStringLiteral("partition extension clause"), peek().offset);
        if (isKw(K_SAMPLE))
            unsupported(QStringLiteral("SAMPLE clause"), peek().offset);
        // AS OF has to be recognised by both words before the alias step.
        if (isKw(K_VERSIONS) || (isKw(K_AS) && isKw(K_OF, 1)))
            unsupported(QStringLiteral("flashback query"), peek().offset);
    }
    // PIVOT can stand directly after the table or after its alias, hence the same test on both
    // sides of the alias step.
    if (isKw(K_PIVOT) || isKw(K_UNPIVOT))
        unsupported(upperText(peek()), peek().offset);
    if (isAliasCandidate())
        source->alias = makeName(take());
    if (isKw(K_PIVOT) || isKw(K_UNPIVOT))
        unsupported(upperText(peek()), peek().offset);
    return source;
}

// Builds joins leaning to the left: "a JOIN b ON x LEFT JOIN c ON y" becomes Join(Join(a, b), c).
// The right side is a single table primary, so a join on the right needs parentheses.
TableSourcePtr Parser::parseTableReference()
{
    DepthGuard guard(*this);
    TableSourcePtr left = parseTablePrimary(false);
    for (;;) {
        // Saved before any join word is consumed, so that an APPLY form is reported where it
        // begins.
        const Token t = peek();
        bool natural = false;
        QString type;
        // NATURAL may be followed by a join type or directly by JOIN. It does not combine with
        // CROSS, and when no join word follows it the result is ORA-00905.
        if (acceptKw(K_NATURAL))
            natural = true;
        if (acceptKw(K_INNER)) {
            type = QStringLiteral("INNER");
        } else if (acceptKw(K_LEFT)) {
            type = QStringLiteral("LEFT");
            acceptKw(K_OUTER);
        } else if (acceptKw(K_RIGHT)) {
            type = QStringLiteral("RIGHT");
            acceptKw(K_OUTER);
        } else if (acceptKw(K_FULL)) {
            type = QStringLiteral("FULL");
            acceptKw(K_OUTER);
        } else if (!natural && isKw(K_CROSS)) {
            if (isKw(K_APPLY, 1))
                unsupported(QStringLiteral("CROSS APPLY"), t.offset);
            take();
            type = QStringLiteral("CROSS");
        } else if (isKw(K_OUTER) && isKw(K_APPLY, 1)) {
            // OUTER is examined with its next word, since on its own it does not start a join
            // here.
            unsupported(QStringLiteral("OUTER APPLY"), t.offset);
        } else if (isKw(K_JOIN)) {
            // A bare JOIN is an inner join. The word is not consumed here, because expectKw below
            // does that for every join type.
            type = QStringLiteral("INNER");
        } else if (natural) {
            fail(905);
        } else {
            return left;
        }
        if (isKw(K_PARTITION))
            unsupported(QStringLiteral("partitioned outer join"), peek().offset);
        expectKw(K_JOIN, 905);
        auto join = std::make_shared<TableSource>();
        join->kind = TableSource::Kind::Join;
        join->offset = left->offset;
        join->left = left;
        join->joinType = type;
        join->natural = natural;
        join->right = parseTablePrimary(false);
        if (isKw(K_PARTITION))
            unsupported(QStringLiteral("partitioned outer join"), peek().offset);
        // CROSS and NATURAL joins carry no condition; the others must have ON or USING, and
        // exactly one of them.
        if (type != QLatin1String("CROSS") && !natural) {
            if (acceptKw(K_ON)) {
                join->on = parseCondition();
            } else if (acceptKw(K_USING)) {
                join->usingColumns = parseNameList(904);
            } else {
                fail(905);
            }
        }
        left = join;
    }
}

// ======================================================================= expressions

namespace {

// Tells whether a node yields true or false rather than a value. Binary and Unary nodes serve both
// purposes, so their operator text decides: "a + b" is a value, "a = b" a condition.
bool isConditionNode(const Expr &e)
{
    switch (e.kind) {
    case ExprKind::Binary:
        return e.text == QLatin1String("=") || e.text == QLatin1String("<>") ||
               e.text == QLatin1String("<") || e.text == QLatin1String(">") ||
               e.text == QLatin1String("<=") || e.text == QLatin1String(">=") ||
               e.text == QLatin1String("AND") || e.text == QLatin1String("OR");
    case ExprKind::Unary:
        return e.text == QLatin1String("NOT");
    case ExprKind::IsNull:
    case ExprKind::Like:
    case ExprKind::Between:
    case ExprKind::InList:
    case ExprKind::InQuery:
    case ExprKind::Quantified:
    case ExprKind::Exists:
        return true;
    default:
        return false;
    }
}

// Function nodes that count as conditions. The name must be unqualified and unquoted, so a user's
// own pkg.REGEXP_LIKE is not taken for one. "IS JSON" is the name that parseIsJson gives its node,
// and the two must stay the same.
bool isConditionFunction(const Expr &e)
{
    if (e.kind != ExprKind::Function || e.parts.size() != 1 || e.parts.front().quoted)
        return false;
    const QString &n = e.parts.front().text;
    return n == QLatin1String("REGEXP_LIKE") || n == QLatin1String("LNNVL") ||
           n == QLatin1String("XMLEXISTS") || n == QLatin1String("IS JSON");
}

} // namespace

// Where Oracle wants a condition (WHERE, ON, HAVING, CHECK, CASE WHEN ...), a bare value is
// ORA-00920; where it wants a value, a condition is ORA-00907. Both are checked after
// parsing because parentheses may hold either.
void Parser::validateCondition(const Expr &root)
{
    // Walked with an explicit stack: AND/OR chains can be thousands of terms long.
    std::vector<const Expr *> pending{&root};
    while (!pending.empty()) {
        const Expr &e = *pending.back();
        pending.pop_back();
        if (e.kind == ExprKind::Binary && (e.text == QLatin1String("AND") || e.text == QLatin1String("OR"))) {
            // The right side is pushed first so that the left is examined first; with several
            // faulty terms the one that comes first in the text is reported.
            pending.push_back(e.args[1].get());
            pending.push_back(e.args[0].get());
            continue;
        }
        if (e.kind == ExprKind::Unary && e.text == QLatin1String("NOT")) {
            pending.push_back(e.args[0].get());
            continue;
        }
        // The walk does not go below a comparison or a condition function, because the operands
        // were checked as values while they were parsed.
        if (isConditionNode(e) || isConditionFunction(e))
            continue;
        // Points to where an operator should have stood, after the value. In "WHERE a ORDER BY b"
        // the offset is that of ORDER, not that of a.
        failAt(920, e.endOffset >= 0 ? nextNonSpace(e.endOffset) : e.offset);
    }
}

// The counterpart for value positions. For "SELECT a = 1 FROM t" the expression parser stops
// before the operator by itself, so this catches conditions that came in through parentheses, as
// in "(a = 1) + 2".
void Parser::validateValue(const Expr &e)
{
    if (!isConditionNode(e))
        return;
    int at = e.offset;
    // For a condition with a left operand the error is placed at the operator behind that operand.
    // NOT and EXISTS have nothing on their left, so for them the start of the expression is used.
    if (e.kind != ExprKind::Unary && e.kind != ExprKind::Exists && !e.args.empty() && e.args[0] &&
        e.args[0]->endOffset >= 0)
        at = nextNonSpace(e.args[0]->endOffset);
    failAt(907, at);
}

// The entry for places that need a condition. The check runs once on the finished tree;
// parseLogical alone would let a bare value pass.
ExprPtr Parser::parseCondition()
{
    ExprPtr e = parseLogical();
    validateCondition(*e);
    return e;
}

// Parses a condition or a value without deciding which. parseParenthesised and parseFunctionCall
// use it directly and check the result themselves, since both kinds are possible there.
ExprPtr Parser::parseLogical()
{
    DepthGuard guard(*this);
    ExprPtr left = parseAndCondition();
    // OR binds weakest, then AND, then NOT: "a = 1 OR b = 2 AND c = 3" becomes OR(a = 1, AND(b =
    // 2, c = 3)). Long chains are handled by the loop and do not add to the nesting depth, though
    // the tree gets deeper on its left.
    while (acceptKw(K_OR))
        left = binary(QStringLiteral("OR"), left, parseAndCondition());
    return left;
}

ExprPtr Parser::parseAndCondition()
{
    ExprPtr left = parseNotCondition();
    while (acceptKw(K_AND))
        left = binary(QStringLiteral("AND"), left, parseNotCondition());
    return left;
}

ExprPtr Parser::parseNotCondition()
{
    // The guard sits inside the branch, so only actual NOT words add to the depth and ordinary
    // predicates do not.
    if (isKw(K_NOT)) {
        DepthGuard guard(*this);
        const Token t = take();
        ExprPtr inner = parseNotCondition();
        // NOT EXISTS is folded into one negated node starting at the NOT. In "NOT NOT EXISTS
        // (...)" the inner node is already negated, so the outer NOT becomes a Unary node around
        // it.
        if (inner->kind == ExprKind::Exists && !inner->negated && inner->offset > t.offset) {
            inner->negated = true;
            inner->offset = t.offset;
            return inner;
        }
        auto e = newExpr(ExprKind::Unary, t.offset);
        e->text = QStringLiteral("NOT");
        e->args.push_back(inner);
        return done(e);
    }
    return parsePredicate();
}

// Reads one comparison or test. If no operator follows, the left operand is returned as it is, so
// the caller can get a bare value or a parenthesised condition.
ExprPtr Parser::parsePredicate()
{
    if (isKw(K_EXISTS)) {
        const Token t = take();
        auto e = newExpr(ExprKind::Exists, t.offset);
        expectOp(TokenOp::LParen, 906);
        if (!isQueryStart() && !isParenthesisedQuery())
            fail(928);
        e->query = parseQuery();
        expectOp(TokenOp::RParen, 907);
        return done(e);
    }
    ExprPtr left = parseAdditive();
    const Token t = peek();
    if (t.type == TokenType::Operator) {
        QString op;
        switch (TokenOp(t.code)) {
        case TokenOp::Eq:
            op = QStringLiteral("=");
            break;
        case TokenOp::Ne:
            op = QStringLiteral("<>");
            break;
        case TokenOp::Lt:
            op = QStringLiteral("<");
            break;
        case TokenOp::Gt:
            op = QStringLiteral(">");
            break;
        case TokenOp::Le:
            op = QStringLiteral("<=");
            break;
        case TokenOp::Ge:
            op = QStringLiteral(">=");
            break;
        default:
            // Other operators, such as a closing parenthesis or a comma, end the predicate; they
            // belong to the caller.
            return left;
        }
        // Must follow the recognition of the operator: on its own, the left side may well be a
        // condition in parentheses.
        validateValue(*left);
        take();
        // ANY, SOME and ALL turn the comparison into a Quantified node: text holds the operator,
        // name the word, args[0] the left side, and the rest is either query or further args.
        if (isKw(K_ANY) || isKw(K_SOME) || isKw(K_ALL)) {
            const Token q = take();
            auto e = newExpr(ExprKind::Quantified, left->offset);
            e->text = op;
            e->name = m_lexer.identifier(q);
            e->args.push_back(left);
            expectOp(TokenOp::LParen, 906);
            if (isQueryStart() || isParenthesisedQuery()) {
                e->query = parseQuery();
            } else {
                do {
                    e->args.push_back(parseExpr());
                } while (acceptOp(TokenOp::Comma));
            }
            expectOp(TokenOp::RParen, 907);
            return done(e);
        }
        // The right side is a plain value, so comparisons do not chain: in "a = b = c" the second
        // sign is left over and the caller rejects it.
        return binary(op, left, parseExpr());
    }
    bool negated = false;
    // NOT is consumed only when the next word makes it part of this predicate. After that one of
    // the IN, LIKE or BETWEEN branches is certain to match, so negated cannot get lost.
    if (isKw(K_NOT) && (isKw(K_IN, 1) || isKw(K_LIKE, 1) || isKw(K_BETWEEN, 1) || isWord("LIKEC", 1) ||
                        isWord("LIKE2", 1) || isWord("LIKE4", 1))) {
        take();
        negated = true;
    }
    if (negated || isKw(K_IS) || isKw(K_IN) || isKw(K_LIKE) || isKw(K_BETWEEN) || isWord("LIKEC") ||
        isWord("LIKE2") || isWord("LIKE4"))
        validateValue(*left);
    if (acceptKw(K_IS)) {
        const bool isNot = acceptKw(K_NOT);
        if (acceptKw(K_NULL)) {
            auto e = newExpr(ExprKind::IsNull, left->offset);
            e->negated = isNot;
            e->args.push_back(left);
            return done(e);
        }
        // Built as a function node, so the negation is handed over instead of being set here.
        if (isWord("JSON"))
            return done(parseIsJson(left, isNot));
        const Token w = peek();
        if (w.type == TokenType::Identifier)
            unsupported(QStringLiteral("IS ") + (isNot ? QStringLiteral("NOT ") : QString()) + upperText(w) +
                            QStringLiteral(" condition"),
                        w.offset);
        // Something other than a word follows IS, for instance a number, so the complaint is about
        // the missing NULL.
        fail(908);
    }
    if (acceptKw(K_IN)) {
        // The kind starts as InList and changes to InQuery when a query follows. In both, args[0]
        // is the tested expression; list items start at args[1].
        auto e = newExpr(ExprKind::InList, left->offset);
        e->negated = negated;
        e->args.push_back(left);
        expectOp(TokenOp::LParen, 906);
        if (isQueryStart() || isParenthesisedQuery()) {
            e->kind = ExprKind::InQuery;
            e->query = parseQuery();
        } else {
            do {
                e->args.push_back(parseExpr());
            } while (acceptOp(TokenOp::Comma));
        }
        expectOp(TokenOp::RParen, 907);
        return done(e);
    }
    if (isKw(K_LIKE) || isWord("LIKEC") || isWord("LIKE2") || isWord("LIKE4")) {
        const Token l = take();
        auto e = newExpr(ExprKind::Like, left->offset);
        // The word itself is stored because LIKE, LIKEC, LIKE2 and LIKE4 share this node kind. The
        // args are the value, the pattern and, if written, the escape character.
        e->text = upperText(l);
        e->negated = negated;
        e->args.push_back(left);
        e->args.push_back(parseExpr());
        if (acceptKw(K_ESCAPE))
            e->args.push_back(parseExpr());
        return done(e);
    }
    if (acceptKw(K_BETWEEN)) {
        auto e = newExpr(ExprKind::Between, left->offset);
        e->negated = negated;
        e->args.push_back(left);
        e->args.push_back(parseExpr());
        // The bounds are read by parseExpr, which stops before AND. In "a BETWEEN 1 AND 2 AND b =
        // 3" the first AND is therefore taken here and the second goes to parseAndCondition.
        expectKw(K_AND);
        e->args.push_back(parseExpr());
        return done(e);
    }
    if (isWord("MEMBER") || isWord("SUBMULTISET"))
        unsupported(upperText(peek()) + QStringLiteral(" condition"), peek().offset);
    return left;
}

// The entry for places that need a value. It does not look for comparison operators, so those stay
// in the token stream for the caller.
ExprPtr Parser::parseExpr()
{
    ExprPtr e = parseAdditive();
    validateValue(*e);
    return e;
}

ExprPtr Parser::parseAdditive()
{
    // Every nested operand passes through here, which makes this the place where runaway
    // expression nesting is noticed.
    DepthGuard guard(*this);
    ExprPtr left = parseTerm();
    for (;;) {
        // Plus, minus and concatenation have equal rank and group to the left, so "a || b - c" is
        // read as (a || b) - c.
        const TokenOp op = peek().op();
        QString text;
        if (op == TokenOp::Plus)
            text = QStringLiteral("+");
        else if (op == TokenOp::Minus)
            text = QStringLiteral("-");
        else if (op == TokenOp::Concat)
            text = QStringLiteral("||");
        else
            return left;
        // Done only once an operator is seen. A single operand may be a condition in parentheses,
        // and that has to reach the caller untouched.
        validateValue(*left);
        take();
        ExprPtr right = parseTerm();
        validateValue(*right);
        left = binary(text, left, right);
    }
}

ExprPtr Parser::parseTerm()
{
    // Multiplication and division take unary operands, so a sign binds tighter: "-a * b" is (-a) *
    // b.
    ExprPtr left = parseUnary();
    for (;;) {
        const TokenOp op = peek().op();
        QString text;
        if (op == TokenOp::Star)
            text = QStringLiteral("*");
        else if (op == TokenOp::Slash)
            text = QStringLiteral("/");
        else
            return left;
        validateValue(*left);
        take();
        ExprPtr right = parseUnary();
        validateValue(*right);
        left = binary(text, left, right);
    }
}

ExprPtr Parser::parseUnary()
{
    const Token t = peek();
    QString op;
    if (isOp(TokenOp::Minus))
        op = QStringLiteral("-");
    else if (isOp(TokenOp::Plus))
        op = QStringLiteral("+");
    else if (isKw(K_PRIOR))
        op = QStringLiteral("PRIOR");
    else if (isWord("CONNECT_BY_ROOT"))
        op = QStringLiteral("CONNECT_BY_ROOT");
    else
        return parsePrimary();
    // Created after the plain case has returned, so only stacked prefixes add to the depth here.
    DepthGuard guard(*this);
    take();
    auto e = newExpr(ExprKind::Unary, t.offset);
    e->text = op;
    e->args.push_back(parseUnary());
    validateValue(*e->args.back());
    return done(e);
}

// Reads one operand. The cases ending in fail() or unsupported() need no break, since neither
// returns.
ExprPtr Parser::parsePrimary()
{
    const Token t = peek();
    switch (t.type) {
    case TokenType::Number: {
        take();
        auto e = newExpr(ExprKind::Number, t.offset);
        e->text = m_lexer.numberText(t);
        // The suffix of a number literal is carried in name, while text keeps the digits; a plain
        // number leaves name empty.
        if (t.flags & Token::BinaryFloat)
            e->name = QStringLiteral("BINARY_FLOAT");
        else if (t.flags & Token::BinaryDouble)
            e->name = QStringLiteral("BINARY_DOUBLE");
        return done(e);
    }
    case TokenType::String: {
        take();
        QString value = m_lexer.stringValue(t);
        // Oracle treats a string of length zero as NULL, so such a literal becomes a Null node and
        // later stages need no special case for it.
        if (value.isEmpty())
            return done(newExpr(ExprKind::Null, t.offset));
        auto e = newExpr(ExprKind::String, t.offset);
        e->text = std::move(value);
        if (t.flags & Token::National)
            e->name = QStringLiteral("N");
        return done(e);
    }
    case TokenType::Bind: {
        take();
        auto e = newExpr(ExprKind::Bind, t.offset);
        e->text = m_lexer.identifier(t);
        return done(e);
    }
    case TokenType::Operator:
        if (TokenOp(t.code) == TokenOp::LParen)
            return parseParenthesised();
        fail(936);
    case TokenType::QuotedIdentifier:
        return parseNameExpression();
    case TokenType::Identifier:
        break;
    default:
        fail(936);
    }

    switch (t.code) {
    case K_NULL:
        take();
        return done(newExpr(ExprKind::Null, t.offset));
    case K_CASE:
        return parseCase();
    case K_DATE:
        // DATE is special only before a string literal. Elsewhere it is an error here, whereas
        // TIMESTAMP and INTERVAL fall through and may be ordinary names.
        if (peek(1).type == TokenType::String) {
            take();
            const Token s = take();
            auto e = newExpr(ExprKind::DateLit, t.offset);
            e->text = m_lexer.stringValue(s);
            return done(e);
        }
        fail(936);
    case K_TIMESTAMP:
        if (peek(1).type == TokenType::String) {
            take();
            const Token s = take();
            auto e = newExpr(ExprKind::TimestampLit, t.offset);
            e->text = m_lexer.stringValue(s);
            return done(e);
        }
        break;
    case K_INTERVAL:
        if (peek(1).type == TokenType::String)
            unsupported(QStringLiteral("INTERVAL literal"), t.offset);
        break;
    case K_EXISTS:
        // EXISTS in a value position. It is parsed as a whole so that the caller's validateValue
        // can reject it as a condition at its start.
        return parsePredicate();
    default:
        break;
    }
    // Other reserved words cannot be an operand. In "SELECT a, FROM t" the word FROM arrives here
    // and gives the missing expression error.
    if (isReservedKeyword(Keyword(t.code)) && !isPseudoColumn(Keyword(t.code)))
        fail(936);
    if ((isWord("CURSOR") || isWord("MULTISET")) && isOp(TokenOp::LParen, 1))
        unsupported(upperText(t) + QStringLiteral(" expression"), t.offset);
    // NEW may be a column or a trigger's row name, so a constructor is assumed only for NEW, a
    // word and a parenthesis.
    if (isWord("NEW") && peek(1).type == TokenType::Identifier && isOp(TokenOp::LParen, 2))
        unsupported(QStringLiteral("object constructor"), t.offset);
    return parseNameExpression();
}

// Parentheses hold a subquery, a single condition or value, or a tuple. A single item gets no node
// of its own: its offsets are widened, so "(a)" is the Column a starting at the parenthesis.
ExprPtr Parser::parseParenthesised()
{
    const Token open = take();
    if (isQueryStart()) {
        auto e = newExpr(ExprKind::SubQuery, open.offset);
        e->query = parseQuery();
        expectOp(TokenOp::RParen, 907);
        return done(e);
    }
    std::vector<ExprPtr> items;
    do {
        // parseLogical accepts both conditions and values; whether a single item suits its place
        // is decided by the caller, after the parentheses are closed.
        items.push_back(parseLogical());
    } while (acceptOp(TokenOp::Comma));
    expectOp(TokenOp::RParen, 907);
    // Members of a tuple have to be values. The test waits until the comma has shown that this is
    // a tuple.
    if (items.size() > 1)
        for (const ExprPtr &item : items)
            validateValue(*item);
    if (items.size() == 1) {
        ExprPtr e = items.front();
        // the parentheses belong to the written form (headings, error positions)
        e->offset = open.offset;
        e->endOffset = m_prevEnd;
        return e;
    }
    auto tuple = newExpr(ExprKind::Tuple, open.offset);
    tuple->args = std::move(items);
    return done(tuple);
}

// Takes the first token without checking it, so callers have to know that it can be a name. The
// result is a Column, a Star for "t.*", or whatever parseFunctionCall makes of the same node.
ExprPtr Parser::parseNameExpression()
{
    const Token first = take();
    auto e = newExpr(ExprKind::Column, first.offset);
    e->parts.push_back(makeName(first));
    while (isOp(TokenOp::Dot)) {
        // The token behind the dot is examined before the dot is taken, so an error can point
        // straight at it.
        const Token next = peek(1);
        if (next.type == TokenType::Operator && TokenOp(next.code) == TokenOp::Star) {
            take();
            take();
            e->kind = ExprKind::Star;
            return done(e);
        }
        const bool nameOk = next.type == TokenType::QuotedIdentifier ||
                            (next.type == TokenType::Identifier &&
                             (!isReservedKeyword(Keyword(next.code)) || isPseudoColumn(Keyword(next.code))));
        // Three parts are the limit, as in schema.table.column; for "a.b.c.d" the error is placed
        // at d.
        if (!nameOk || e->parts.size() >= 3)
            failAt(1747, next.offset);
        take();
        e->parts.push_back(makeName(take()));
    }
    if (isOp(TokenOp::At))
        unsupported(QStringLiteral("database link reference"), peek().offset);
    if (isOp(TokenOp::LParen))
        return parseFunctionCall(e);
    // The marker "(+)" usually arrives as a single token. The spaced form has separate tokens and
    // is handled in parseFunctionCall.
    if (acceptOp(TokenOp::OuterJoin))
        e->outerJoin = true;
    return done(e);
}

// Receives the Column node of the name and changes it into a Function, so the offset and name
// parts are already in place. The cursor is on the opening parenthesis.
ExprPtr Parser::parseFunctionCall(ExprPtr e)
{
    // "( + )" with spaces after a column is the outer-join marker, not a call
    if (isOp(TokenOp::Plus, 1) && isOp(TokenOp::RParen, 2)) {
        take();
        take();
        take();
        e->outerJoin = true;
        return done(e);
    }
    e->kind = ExprKind::Function;
    take(); // (
    // The special argument forms below belong to the built-in functions, so they apply to an
    // unquoted name without a qualifier. With pkg.TRIM or a quoted name, the general argument list
    // is used.
    const QString fname = e->parts.size() == 1 ? e->parts.front().text : QString();
    const bool plainName = e->parts.size() == 1 && !e->parts.front().quoted;
    if (plainName && fname == QLatin1String("COUNT") && isOp(TokenOp::Star) && isOp(TokenOp::RParen, 1)) {
        take();
        e->star = true;
    } else if (plainName && fname == QLatin1String("CAST")) {
        if (isWord("MULTISET"))
            unsupported(QStringLiteral("CAST MULTISET"), peek().offset);
        e->kind = ExprKind::Cast;
        e->args.push_back(parseExpr());
        expectKw(K_AS);
        e->castType = parseDataType();
    } else if (plainName && fname == QLatin1String("TREAT")) {
        unsupported(QStringLiteral("TREAT"), e->offset);
    } else if (plainName && fname == QLatin1String("TRIM")) {
        // The last argument is the string being trimmed. "TRIM(LEADING 'x' FROM s)" gives name
        // LEADING and args 'x', s; "TRIM(LEADING FROM s)" gives only s; "TRIM('x' FROM s)" gives
        // 'x', s with no name.
        if (isKw(K_LEADING) || isKw(K_TRAILING) || isKw(K_BOTH)) {
            e->name = m_lexer.identifier(take());
            if (acceptKw(K_FROM)) {
                e->args.push_back(parseExpr());
            } else {
                e->args.push_back(parseExpr());
                expectKw(K_FROM);
                e->args.push_back(parseExpr());
            }
        } else {
            ExprPtr first = parseExpr();
            e->args.push_back(first);
            if (acceptKw(K_FROM))
                e->args.push_back(parseExpr());
        }
    } else if (plainName && fname == QLatin1String("EXTRACT") && peek().type == TokenType::Identifier &&
               isKw(K_FROM, 1)) {
        const Token field = take();
        static const char *const fields[] = {"YEAR",          "MONTH",           "DAY",
                                             "HOUR",          "MINUTE",          "SECOND",
                                             "TIMEZONE_HOUR", "TIMEZONE_MINUTE", "TIMEZONE_REGION",
                                             "TIMEZONE_ABBR"};
        // The field is stored in name and not as an argument, because it is a word of the syntax
        // and must not be resolved as a column.
        e->name = upperText(field);
        bool known = false;
        for (const char *f : fields)
            known = known || e->name == QLatin1String(f);
        if (!known)
            failAt(907, field.offset);
        take(); // FROM
        // The single argument is the value from which the field is taken.
        e->args.push_back(parseExpr());
    } else if (!isOp(TokenOp::RParen)) {
        // A call with empty parentheses skips this branch and ends with no arguments.
        if (acceptKw(K_DISTINCT) || acceptKw(K_UNIQUE))
            e->distinct = true;
        else
            acceptKw(K_ALL);
        do {
            // Arguments are read as conditions or values because LNNVL takes a condition; the
            // check right after this sorts out which of the two is allowed.
            ExprPtr arg = parseLogical();
            if (fname == QLatin1String("LNNVL") && plainName)
                validateCondition(*arg);
            else
                validateValue(*arg);
            // These tests follow each argument, since the arrow, the null treatment and USING only
            // become visible behind an expression.
            if (isOp(TokenOp::Arrow))
                unsupported(QStringLiteral("named argument notation"), arg->offset);
            if (isKw(K_IGNORE) || isKw(K_RESPECT))
                unsupported(QStringLiteral("IGNORE NULLS / RESPECT NULLS"), peek().offset);
            if (isKw(K_ON) && isWord("OVERFLOW", 1) && fname == QLatin1String("LISTAGG") && plainName) {
                e->args.push_back(arg);
                parseListaggOverflow(*e);
                // The overflow clause ends the argument list, so the loop is left without looking
                // for a comma.
                break;
            }
            if (isKw(K_ON) && isWord("OVERFLOW", 1))
                unsupported(QStringLiteral("ON OVERFLOW clause"), peek().offset);
            if (isKw(K_USING))
                unsupported(upperText(peek()) + QStringLiteral(" in a function call"), peek().offset);
            e->args.push_back(arg);
        } while (acceptOp(TokenOp::Comma));
    }
    expectOp(TokenOp::RParen, 907);
    // The clauses behind the closing parenthesis have a fixed order: WITHIN GROUP comes before
    // OVER.
    if (isKw(K_WITHIN) && isKw(K_GROUP, 1)) {
        take();
        take();
        expectOp(TokenOp::LParen, 906);
        expectKw(K_ORDER);
        expectKw(K_BY, 924);
        // Reuses the window type for its orderBy alone; partitionBy and frameText stay empty.
        e->withinGroup = std::make_shared<WindowSpec>();
        e->withinGroup->orderBy = parseOrderItems();
        expectOp(TokenOp::RParen, 907);
    }
    if (isKw(K_KEEP) && isOp(TokenOp::LParen, 1))
        unsupported(QStringLiteral("KEEP (DENSE_RANK ...)"), peek().offset);
    if (isKw(K_OVER)) {
        take();
        if (!isOp(TokenOp::LParen))
            unsupported(QStringLiteral("named window"), peek().offset);
        e->over = parseWindow();
    }
    return done(e);
}

std::shared_ptr<WindowSpec> Parser::parseWindow()
{
    auto w = std::make_shared<WindowSpec>();
    // Accepts PARTITION BY, ORDER BY and a frame, in this order and each optional, so "OVER ()"
    // gives an empty specification.
    expectOp(TokenOp::LParen, 906);
    if (acceptKw(K_PARTITION)) {
        expectKw(K_BY, 924);
        do {
            w->partitionBy.push_back(parseExpr());
        } while (acceptOp(TokenOp::Comma));
    }
    if (acceptKw(K_ORDER)) {
        expectKw(K_BY, 924);
        w->orderBy = parseOrderItems();
        // Nested in the ORDER BY branch, so a frame without an ordering is left over and fails at
        // the closing parenthesis.
        if (isKw(K_ROWS) || isKw(K_RANGE)) {
            // Rebuilt from the tokens so that only a well-formed frame reaches the translator.
            QStringList words{m_lexer.identifier(take())};
            auto bound = [&]() {
                // One frame bound: UNBOUNDED or a number with a direction, or CURRENT ROW. A bound
                // given as an expression or a bind is refused as unsupported.
                if (acceptWord("UNBOUNDED")) {
                    words << QStringLiteral("UNBOUNDED");
                    if (acceptWord("PRECEDING"))
                        words << QStringLiteral("PRECEDING");
                    else if (acceptWord("FOLLOWING"))
                        words << QStringLiteral("FOLLOWING");
                    else
                        fail(905);
                } else if (acceptKw(K_CURRENT)) {
                    expectKw(K_ROW);
                    words << QStringLiteral("CURRENT ROW");
                } else if (peek().type == TokenType::Number) {
                    words << m_lexer.numberText(take());
                    if (acceptWord("PRECEDING"))
                        words << QStringLiteral("PRECEDING");
                    else if (acceptWord("FOLLOWING"))
                        words << QStringLiteral("FOLLOWING");
                    else
                        fail(905);
                } else {
                    unsupported(QStringLiteral("window frame expression"), peek().offset);
                }
            };
            if (acceptKw(K_BETWEEN)) {
                words << QStringLiteral("BETWEEN");
                bound();
                expectKw(K_AND);
                words << QStringLiteral("AND");
                bound();
            } else {
                bound();
            }
            // Words are joined with single spaces whatever the source looked like, for example
            // "ROWS BETWEEN 2 PRECEDING AND CURRENT ROW".
            w->frameText = words.join(u' ');
        }
    }
    expectOp(TokenOp::RParen, 907);
    return w;
}

ExprPtr Parser::parseCase()
{
    const Token t = take();
    auto e = newExpr(ExprKind::Case, t.offset);
    ExprPtr operand;
    // WHEN directly after CASE means the searched form, which has no operand.
    if (!isKw(K_WHEN))
        operand = parseExpr();
    // args[0] is filled in both forms and holds a null pointer in the searched one, so code that
    // walks the arguments has to test for it.
    e->args.push_back(operand);
    while (acceptKw(K_WHEN)) {
        // With an operand, each WHEN is a value to compare with; without one, it is a condition
        // and is checked as such.
        ExprPtr when = operand ? parseExpr() : parseCondition();
        expectKw(K_THEN);
        e->whens.emplace_back(when, parseExpr());
    }
    if (e->whens.empty())
        fail(905);
    if (acceptKw(K_ELSE))
        e->elseExpr = parseExpr();
    expectKw(K_END);
    return done(e);
}

// ======================================================================= data types

int Parser::takeInteger(int code)
{
    // Takes the token only after the conversion succeeded, so an error points at the number. A
    // fraction such as 1.5 and a number too large for int are refused with the caller's code.
    const Token t = peek();
    if (t.type != TokenType::Number)
        fail(code);
    bool ok = false;
    const int value = m_lexer.numberText(t).toInt(&ok);
    if (!ok)
        fail(code);
    take();
    return value;
}

// Returns text rather than a number, so values beyond the integer types, such as the bounds of a
// sequence, keep all their digits. "- 5" comes back as "-5" and "+5" as "5".
QString Parser::takeSignedNumber(int code)
{
    const Token first = peek();
    if (isOp(TokenOp::Minus) || isOp(TokenOp::Plus))
        take();
    if (peek().type != TokenType::Number)
        fail(code);
    take();
    QString text = slice(first.offset, m_prevEnd);
    text.remove(u' ');
    if (text.startsWith(u'+'))
        text.remove(0, 1);
    return text;
}

// Maps a written type to the name under which it is stored. DECIMAL(5) becomes NUMBER with
// precision 5 and scale 0, REAL becomes FLOAT with length 63, and text keeps what was typed.
DataType Parser::parseDataType()
{
    DataType d;
    const Token t = peek();
    d.offset = t.offset;
    if (t.type != TokenType::Identifier && t.type != TokenType::QuotedIdentifier)
        fail(902);
    take();
    const QString word = m_lexer.identifier(t);
    // For the character types: a length with an optional CHAR or BYTE. BYTE is accepted without
    // being recorded, so charSemantics is set only by an explicit CHAR.
    auto lengthWithSemantics = [&](bool required) {
        if (!isOp(TokenOp::LParen)) {
            if (required)
                fail(906);
            return;
        }
        take();
        d.length = takeInteger(910);
        if (acceptKw(K_CHAR))
            d.charSemantics = true;
        else
            acceptWord("BYTE");
        expectOp(TokenOp::RParen, 907);
    };
    // For types whose length has no CHAR or BYTE behind it.
    auto optionalLength = [&]() {
        if (acceptOp(TokenOp::LParen)) {
            d.length = takeInteger(910);
            expectOp(TokenOp::RParen, 907);
        }
    };
    // A quoted word is not compared with the built-in names, so "NUMBER" in quotes refers to a
    // user's type.
    if (t.type == TokenType::QuotedIdentifier) {
        d.name = word;
    } else if (word == QLatin1String("NUMBER") || word == QLatin1String("NUMERIC") ||
               word == QLatin1String("DECIMAL") || word == QLatin1String("DEC")) {
        d.name = word == QLatin1String("NUMBER") ? word : QStringLiteral("NUMBER");
        if (word != QLatin1String("NUMBER") && !isOp(TokenOp::LParen))
            d.scale = 0; // ANSI DECIMAL without precision is an integer type
        if (acceptOp(TokenOp::LParen)) {
            // "NUMBER(*, 2)" sets the scale and leaves the precision at its initial value.
            if (!acceptOp(TokenOp::Star))
                d.precision = takeInteger(1727);
            if (acceptOp(TokenOp::Comma)) {
                const QString s = takeSignedNumber(1728);
                bool ok = false;
                d.scale = s.toInt(&ok);
                if (!ok)
                    failAt(1728, t.offset);
            } else if (word != QLatin1String("NUMBER")) {
                // A precision without a scale means whole numbers for the ANSI names. For NUMBER
                // the scale stays unset, which keeps NUMBER(5) distinguishable from NUMBER(5, 0).
                d.scale = 0;
            }
            expectOp(TokenOp::RParen, 907);
        }
    } else if (word == QLatin1String("INTEGER") || word == QLatin1String("INT") ||
               word == QLatin1String("SMALLINT")) {
        d.name = QStringLiteral("INTEGER");
        d.scale = 0;
    } else if (word == QLatin1String("FLOAT")) {
        d.name = word;
        optionalLength();
    } else if (word == QLatin1String("REAL")) {
        d.name = QStringLiteral("FLOAT");
        d.length = 63;
    } else if (word == QLatin1String("DOUBLE")) {
        expectWord("PRECISION", 902);
        d.name = QStringLiteral("FLOAT");
        d.length = 126;
    } else if (word == QLatin1String("CHAR") || word == QLatin1String("CHARACTER")) {
        // "CHAR VARYING" is the long way of writing VARCHAR2, and like it needs a length, whereas
        // plain CHAR may go without one.
        if (acceptWord("VARYING")) {
            d.name = QStringLiteral("VARCHAR2");
            lengthWithSemantics(true);
        } else {
            d.name = QStringLiteral("CHAR");
            lengthWithSemantics(false);
        }
    } else if (word == QLatin1String("VARCHAR2") || word == QLatin1String("VARCHAR")) {
        d.name = QStringLiteral("VARCHAR2"); // the dictionary knows VARCHAR as VARCHAR2
        lengthWithSemantics(true);
    } else if (word == QLatin1String("NCHAR")) {
        if (acceptWord("VARYING")) {
            d.name = QStringLiteral("NVARCHAR2");
            lengthWithSemantics(true);
        } else {
            d.name = word;
            optionalLength();
        }
    } else if (word == QLatin1String("NVARCHAR2")) {
        d.name = word;
        lengthWithSemantics(true);
    } else if (word == QLatin1String("NATIONAL")) {
        if (!acceptKw(K_CHAR) && !acceptWord("CHARACTER"))
            fail(902);
        if (acceptWord("VARYING")) {
            d.name = QStringLiteral("NVARCHAR2");
            lengthWithSemantics(true);
        } else {
            d.name = QStringLiteral("NCHAR");
            optionalLength();
        }
    } else if (word == QLatin1String("RAW")) {
        d.name = word;
        // RAW has no default length, so the parenthesis is demanded before the helper that treats
        // it as optional is called.
        if (!isOp(TokenOp::LParen))
            fail(906);
        optionalLength();
    } else if (word == QLatin1String("LONG")) {
        d.name = acceptKw(K_RAW) ? QStringLiteral("LONG RAW") : QStringLiteral("LONG");
    } else if (word == QLatin1String("TIMESTAMP")) {
        d.name = word;
        if (acceptOp(TokenOp::LParen)) {
            d.fraction = takeInteger(907);
            expectOp(TokenOp::RParen, 907);
        }
        if (acceptKw(K_WITH)) {
            // LOCAL is optional; TIME ZONE is then required. The final name replaces TIMESTAMP,
            // while the fraction read before it is kept.
            const bool local = acceptWord("LOCAL");
            expectWord("TIME", 905);
            expectWord("ZONE", 905);
            d.name = local ? QStringLiteral("TIMESTAMP WITH LOCAL TIME ZONE")
                           : QStringLiteral("TIMESTAMP WITH TIME ZONE");
        }
    } else if (word == QLatin1String("INTERVAL")) {
        if (acceptWord("YEAR")) {
            if (acceptOp(TokenOp::LParen)) {
                // The digits in front of TO go into precision; the digits behind SECOND, in the
                // day form, go into fraction.
                d.precision = takeInteger(907);
                expectOp(TokenOp::RParen, 907);
            }
            expectKw(K_TO);
            expectWord("MONTH");
            d.name = QStringLiteral("INTERVAL YEAR TO MONTH");
        } else if (acceptWord("DAY")) {
            if (acceptOp(TokenOp::LParen)) {
                d.precision = takeInteger(907);
                expectOp(TokenOp::RParen, 907);
            }
            expectKw(K_TO);
            expectWord("SECOND");
            if (acceptOp(TokenOp::LParen)) {
                d.fraction = takeInteger(907);
                expectOp(TokenOp::RParen, 907);
            }
            d.name = QStringLiteral("INTERVAL DAY TO SECOND");
        } else {
            fail(902);
        }
    } else if (word == QLatin1String("UROWID")) {
        d.name = word;
        optionalLength();
    } else if (word == QLatin1String("DATE") || word == QLatin1String("CLOB") ||
               word == QLatin1String("NCLOB") || word == QLatin1String("BLOB") ||
               word == QLatin1String("BFILE") || word == QLatin1String("ROWID") ||
               word == QLatin1String("BINARY_FLOAT") || word == QLatin1String("BINARY_DOUBLE") ||
               word == QLatin1String("XMLTYPE")) {
        d.name = word;
    } else if (isReservedKeyword(Keyword(t.code))) {
        // Placed after the built-in names because many of those are reserved words too; what is
        // left cannot name a type.
        failAt(902, t.offset);
    } else if (word == QLatin1String("REF") && isIdent()) {
        // REF [schema.]type: a reference to rows of an object table
        d.name = QStringLiteral("REF ") + takeName(902).text;
        while (acceptOp(TokenOp::Dot))
            d.name += u'.' + takeName(902).text;
    } else {
        // a user-defined type, possibly schema-qualified; the executor decides
        d.name = word;
        while (acceptOp(TokenOp::Dot))
            d.name += u'.' + takeName(902).text;
        // A user-defined type takes no length, so "mytype(10)" is reported as an invalid type at
        // its name.
        if (isOp(TokenOp::LParen))
            failAt(902, t.offset);
    }
    // Cut after the last token of the type, so it includes the length and any WITH TIME ZONE.
    d.text = slice(t.offset, m_prevEnd);
    return d;
}

// ======================================================================= constraints and columns

bool Parser::isConstraintStart(bool inlineConstraint)
{
    // Tells a constraint from a column or the next clause. NULL, NOT NULL and REFERENCES occur
    // only behind a column, and FOREIGN KEY only as a table constraint; the remaining forms occur
    // in both places.
    if (isKw(K_CONSTRAINT) || isKw(K_PRIMARY) || isKw(K_UNIQUE) || isKw(K_CHECK))
        return true;
    if (inlineConstraint)
        return isKw(K_NULL) || (isKw(K_NOT) && isKw(K_NULL, 1)) || isKw(K_REFERENCES);
    return isKw(K_FOREIGN);
}

void Parser::parseReferences(ConstraintDef &c)
{
    expectKw(K_REFERENCES);
    // A foreign key cannot refer to a table behind a database link, so none is accepted here.
    // Without a column list refColumns stays empty.
    c.refTable = takeQualifiedName(903, 2, false);
    if (isOp(TokenOp::LParen))
        c.refColumns = parseNameList(904);
    // Both words are needed: ON by itself may start something else, such as ON COMMIT.
    if (isKw(K_ON) && isKw(K_DELETE, 1)) {
        take();
        take();
        if (acceptKw(K_CASCADE)) {
            c.onDelete = QStringLiteral("CASCADE");
        } else if (acceptKw(K_SET)) {
            expectKw(K_NULL);
            c.onDelete = QStringLiteral("SET NULL");
        } else {
            fail(905);
        }
    }
}

// Reads an optional name, the constraint and its state. An inline constraint leaves columns empty,
// since it applies to the column it follows; a table constraint must list its columns.
ConstraintDef Parser::parseConstraint(bool inlineConstraint)
{
    ConstraintDef c;
    c.offset = peek().offset;
    if (acceptKw(K_CONSTRAINT))
        c.name = takeName(904);
    if (inlineConstraint && isKw(K_NOT) && isKw(K_NULL, 1)) {
        take();
        take();
        c.type = ConstraintDef::Type::NotNull;
    } else if (inlineConstraint && acceptKw(K_NULL)) {
        c.type = ConstraintDef::Type::Null;
    } else if (acceptKw(K_PRIMARY)) {
        expectKw(K_KEY);
        c.type = ConstraintDef::Type::PrimaryKey;
        if (!inlineConstraint)
            c.columns = parseNameList(904);
    } else if (acceptKw(K_UNIQUE)) {
        c.type = ConstraintDef::Type::Unique;
        if (!inlineConstraint)
            c.columns = parseNameList(904);
    } else if (acceptKw(K_CHECK)) {
        c.type = ConstraintDef::Type::Check;
        expectOp(TokenOp::LParen, 906);
        const int start = peek().offset;
        c.check = parseCondition();
        // Cut before the closing parenthesis is taken, so the text of "CHECK (a > 0)" is "a > 0"
        // without the outer parentheses.
        c.checkText = slice(start, m_prevEnd);
        expectOp(TokenOp::RParen, 907);
    } else if (inlineConstraint && isKw(K_REFERENCES)) {
        c.type = ConstraintDef::Type::ForeignKey;
        parseReferences(c);
    } else if (!inlineConstraint && acceptKw(K_FOREIGN)) {
        expectKw(K_KEY);
        c.type = ConstraintDef::Type::ForeignKey;
        c.columns = parseNameList(904);
        parseReferences(c);
    } else {
        fail(905);
    }
    parseConstraintState(c);
    return c;
}

// Reads state words in any order; where two contradict each other, the later one wins. It returns
// at the first token it does not know, and that may also be the very first one.
void Parser::parseConstraintState(ConstraintDef &c)
{
    for (;;) {
        if (isKw(K_NOT) && isKw(K_DEFERRABLE, 1)) {
            take();
            take();
            c.deferrable = false;
        } else if (acceptKw(K_DEFERRABLE)) {
            c.deferrable = true;
        } else if (acceptKw(K_INITIALLY)) {
            if (acceptKw(K_DEFERRED))
                c.initiallyDeferred = true;
            else if (acceptKw(K_IMMEDIATE))
                c.initiallyDeferred = false;
            else
                fail(905);
        } else if (acceptKw(K_RELY)) {
            c.rely = true;
        } else if (acceptKw(K_NORELY)) {
            c.rely = false;
        } else if ((isKw(K_ENABLE) || isKw(K_DISABLE)) &&
                   (isKw(K_CONSTRAINT, 1) || isKw(K_PRIMARY, 1) || isKw(K_UNIQUE, 1) || isKw(K_ALL, 1) ||
                    isWord("TABLE", 1))) {
            // In "ADD CONSTRAINT c CHECK (a > 0) DISABLE CONSTRAINT d" the DISABLE belongs to the
            // next action. Without this look-ahead it would switch off c and leave CONSTRAINT d
            // unreadable.
            return; // the next clause of an ALTER TABLE
        } else if (acceptKw(K_ENABLE)) {
            c.disabled = false;
        } else if (acceptKw(K_DISABLE)) {
            c.disabled = true;
        } else if (acceptKw(K_VALIDATE)) {
            c.noValidate = false;
            c.validate = true;
        } else if (acceptKw(K_NOVALIDATE)) {
            c.noValidate = true;
        } else if (isWord("EXCEPTIONS") && isKw(K_INTO, 1)) {
            take();
            take();
            takeQualifiedName(903);
        } else if (isKw(K_USING) && isKw(K_INDEX, 1)) {
            take();
            take();
            // The text after USING INDEX is kept as written in usingIndexText. It is empty when no
            // options follow.
            const int start = peek().offset;
            if (isOp(TokenOp::LParen)) {
                // A full CREATE INDEX statement in parentheses. It is passed over here and
                // survives only as text.
                skipBalanced();
            } else if (isIdent() &&
                       !isWordIn({"TABLESPACE", "PCTFREE",   "PCTUSED",   "INITRANS",   "MAXTRANS",
                                  "STORAGE",    "LOGGING",   "NOLOGGING", "COMPUTE",    "NOCOMPRESS",
                                  "LOCAL",      "GLOBAL",    "SORT",      "NOSORT",     "REVERSE",
                                  "VISIBLE",    "INVISIBLE", "PARALLEL",  "NOPARALLEL", "ONLINE"})) {
                // A word that is not an index attribute must be the name of an existing index. The
                // exclusion list keeps "USING INDEX TABLESPACE ts" from being read as an index
                // called TABLESPACE.
                c.usingIndex = takeQualifiedName(904, 2, false);
            }
            // Storage attributes are checked only roughly and have no fields of their own; they
            // can be found in the kept text.
            for (;;) {
                if (isWordIn({"TABLESPACE"})) {
                    take();
                    takeName(904);
                } else if (isWordIn({"PCTFREE", "PCTUSED", "INITRANS", "MAXTRANS"})) {
                    take();
                    takeInteger(922);
                } else if (isKw(K_COMPRESS) || isWordIn({"PARALLEL"})) {
                    take();
                    if (peek().type == TokenType::Number)
                        take();
                } else if (isWordIn({"STORAGE", "LOCAL"})) {
                    take();
                    if (isOp(TokenOp::LParen))
                        skipBalanced();
                } else if (isWord("COMPUTE")) {
                    take();
                    expectWord("STATISTICS");
                } else if (isKw(K_NOCOMPRESS) || isKw(K_REVERSE) || isKw(K_ONLINE) ||
                           isWordIn({"LOGGING", "NOLOGGING", "SORT", "NOSORT", "VISIBLE", "INVISIBLE",
                                     "NOPARALLEL"})) {
                    take();
                } else {
                    break;
                }
            }
            c.usingIndexText = slice(start, m_prevEnd);
        } else {
            return;
        }
    }
}

// Reads a name, an optional type and then defaults, identity and constraints in any order.
// typeRequired is false where the type may be left out: ALTER TABLE MODIFY, CREATE TABLE ... AS,
// and object tables.
ColumnDef Parser::parseColumnDef(bool typeRequired)
{
    ColumnDef col;
    col.offset = peek().offset;
    col.name = takeName(904);
    // Decided by exclusion: if the next token cannot follow a column without a type, it starts the
    // type. This is how "a NOT NULL" and "a DEFAULT 1" are recognised as having none.
    const bool hasType =
        !(isOp(TokenOp::Comma) || isOp(TokenOp::RParen) || isEnd() || isKw(K_DEFAULT) || isKw(K_GENERATED) ||
          (isKw(K_AS) && isOp(TokenOp::LParen, 1)) || isConstraintStart(true));
    if (hasType)
        col.type = parseDataType();
    else if (typeRequired)
        fail(902);
    for (;;) {
        if (isWord("SORT")) {
            // Accepted and not recorded.
            take();
        } else if (isKw(K_DEFAULT)) {
            take();
            if (isKw(K_ON) && isKw(K_NULL, 1))
                unsupported(QStringLiteral("DEFAULT ON NULL"), peek().offset);
            const int start = peek().offset;
            // A value parser is needed here: in "DEFAULT 5 NOT NULL" it stops before NOT, which
            // then starts an inline constraint.
            col.defaultExpr = parseExpr();
            col.defaultText = slice(start, m_prevEnd);
        } else if (isKw(K_GENERATED)) {
            const Token g = take();
            // identity columns
            int identity = 1;
            if (acceptKw(K_BY)) {
                expectKw(K_DEFAULT);
                // Identity is 1 for ALWAYS, which is also the meaning when no word is given, 2 for
                // BY DEFAULT, and 3 for BY DEFAULT ON NULL.
                identity = 2;
                if (acceptKw(K_ON)) {
                    expectKw(K_NULL);
                    identity = 3;
                }
            } else {
                acceptKw(K_ALWAYS);
            }
            // "GENERATED ALWAYS AS (expr)" looks like an identity column up to the parenthesis,
            // which is what tells a virtual column apart.
            if (isKw(K_AS) && isOp(TokenOp::LParen, 1))
                unsupported(QStringLiteral("virtual column"), g.offset);
            expectKw(K_AS);
            if (!acceptWord("IDENTITY"))
                fail(905);
            if (isOp(TokenOp::LParen)) {
                const int start = peek().offset;
                skipBalanced();
                // The sequence options keep their surrounding parentheses and are not interpreted
                // here.
                col.identityOptions = slice(start, m_prevEnd);
            }
            col.identity = identity;
        } else if (isKw(K_AS) && isOp(TokenOp::LParen, 1)) {
            unsupported(QStringLiteral("virtual column"), peek().offset);
        } else if (isWord("ENCRYPT")) {
            unsupported(QStringLiteral("column encryption"), peek().offset);
        } else if (isWord("SCOPE") && isKw(K_IS, 1)) {
            take();
            take();
            col.scope = takeQualifiedName(903, 2, false);
        } else if (isConstraintStart(true)) {
            col.constraints.push_back(parseConstraint(true));
        } else {
            // The first token that does not belong to the column ends it; the caller then looks
            // for a comma or a closing parenthesis.
            return col;
        }
    }
}

void Parser::parseRelationalProperties(std::vector<ColumnDef> &columns,
                                       std::vector<ConstraintDef> &constraints, bool typeRequired)
{
    // Sorts the entries of the list into columns and table constraints. Each list keeps its order,
    // but how the two were mixed is lost. An empty pair of parentheses is an error.
    expectOp(TokenOp::LParen, 906);
    do {
        if (isConstraintStart(false))
            constraints.push_back(parseConstraint(false));
        else if (isWord("SUPPLEMENTAL"))
            unsupported(QStringLiteral("supplemental logging"), peek().offset);
        else
            columns.push_back(parseColumnDef(typeRequired));
    } while (acceptOp(TokenOp::Comma));
    expectOp(TokenOp::RParen, 907);
}

void Parser::skipBalanced()
{
    expectOp(TokenOp::LParen, 906);
    int depth = 1;
    while (depth > 0) {
        const Token t = take();
        // Without this test an unclosed parenthesis would loop forever, because take() keeps
        // returning End.
        if (t.type == TokenType::End)
            failAt(907, t.offset);
        if (t.type == TokenType::Operator) {
            if (TokenOp(t.code) == TokenOp::LParen)
                ++depth;
            else if (TokenOp(t.code) == TokenOp::RParen)
                --depth;
        }
    }
}

// Passes over one option clause and returns its text. With PCTFREE, STORAGE and LOGGING as
// starters, "PCTFREE 10 STORAGE (INITIAL 1M) LOGGING" gives "PCTFREE 10" on the first call and
// "STORAGE (INITIAL 1M)" on the second.
QString Parser::skipClause(std::initializer_list<const char *> starters)
{
    // The first word is taken without a test, so each call makes progress even though that word is
    // a starter itself.
    const int start = take().offset;
    for (;;) {
        if (isEnd() || isAsQuery() || (isKw(K_ON) && isKw(K_COMMIT, 1)) || isOp(TokenOp::Comma) ||
            isOp(TokenOp::RParen))
            break;
        // Parentheses are skipped as a unit, so commas and starter words inside them do not end
        // the clause.
        if (isOp(TokenOp::LParen)) {
            skipBalanced();
            continue;
        }
        if (isWordIn(starters))
            break;
        take();
    }
    return slice(start, m_prevEnd);
}

// ======================================================================= CREATE

StatementPtr Parser::parseCreate()
{
    // Saved before the word is consumed and passed on, so the statement begins at CREATE although
    // the specific parser starts reading after the object type.
    const int offset = take().offset;
    bool orReplace = false;
    if (acceptKw(K_OR)) {
        expectKw(K_REPLACE, 922);
        orReplace = true;
    }
    (void)(acceptKw(K_EDITIONABLE) || acceptKw(K_NONEDITIONABLE) || acceptWord("EDITIONING"));
    // These objects have no OR REPLACE form. With it they are not looked for, and "CREATE OR
    // REPLACE TABLE" ends in ORA-00901 below.
    if (!orReplace) {
        if (isKw(K_GLOBAL) && isKw(K_TEMPORARY, 1)) {
            take();
            take();
            expectKw(K_TABLE, 901);
            return parseCreateTable(offset, true);
        }
        if (acceptKw(K_TABLE))
            return parseCreateTable(offset, false);
        if (acceptKw(K_UNIQUE)) {
            expectKw(K_INDEX, 901);
            return parseCreateIndex(offset, true, false);
        }
        if (acceptKw(K_BITMAP)) {
            expectKw(K_INDEX, 901);
            return parseCreateIndex(offset, false, true);
        }
        if (acceptKw(K_INDEX))
            return parseCreateIndex(offset, false, false);
        if (acceptKw(K_SEQUENCE))
            return parseSequence(offset, StatementKind::CreateSequence);
        if (acceptKw(K_USER))
            return parseUser(offset, StatementKind::CreateUser);
        if (acceptKw(K_ROLE))
            return parseCreateRole(offset);
    }
    bool force = false;
    // NO FORCE is the default and is only consumed. Of the objects below, a view is the one that
    // receives the flag.
    if (isWord("NO") && isKw(K_FORCE, 1)) {
        take();
        take();
    } else if (acceptKw(K_FORCE)) {
        force = true;
    }
    (void)(acceptKw(K_EDITIONABLE) || acceptKw(K_NONEDITIONABLE) || acceptWord("EDITIONING"));
    if (acceptKw(K_VIEW))
        return parseCreateView(offset, orReplace, force);
    if (isKw(K_PUBLIC) && isKw(K_SYNONYM, 1)) {
        take();
        take();
        return parseCreateSynonym(offset, orReplace, true);
    }
    if (acceptKw(K_SYNONYM))
        return parseCreateSynonym(offset, orReplace, false);
    if (acceptKw(K_PROCEDURE))
        return parsePlSql(offset, QStringLiteral("PROCEDURE"), orReplace, true);
    if (acceptKw(K_FUNCTION))
        return parsePlSql(offset, QStringLiteral("FUNCTION"), orReplace, true);
    if (acceptKw(K_TRIGGER))
        return parsePlSql(offset, QStringLiteral("TRIGGER"), orReplace, true);
    if (acceptKw(K_PACKAGE))
        return parsePlSql(offset,
                          acceptKw(K_BODY) ? QStringLiteral("PACKAGE BODY") : QStringLiteral("PACKAGE"),
                          orReplace, true);
    if (acceptKw(K_TYPE)) {
        // A type specification is parsed in full because its attributes and methods are needed; a
        // type body is handled as PL/SQL.
        if (!isKw(K_BODY))
            return parseCreateType(offset, orReplace);
        return parsePlSql(offset, acceptKw(K_BODY) ? QStringLiteral("TYPE BODY") : QStringLiteral("TYPE"),
                          orReplace, true);
    }
    if (acceptKw(K_CLUSTER))
        return parseCreateCluster(offset);
    if (isWord("DATABASE") && isWord("LINK", 1)) {
        take();
        take();
        return parseCreateDatabaseLink(offset, false);
    }
    if ((isKw(K_PUBLIC) || isWord("SHARED")) && isWord("DATABASE", 1) && isWord("LINK", 2)) {
        // Must be read before the words are taken, because it looks at the token under the cursor.
        const bool isPublic = isKw(K_PUBLIC);
        take();
        take();
        take();
        return parseCreateDatabaseLink(offset, isPublic);
    }
    // accounts: profiles, tablespaces, directories
    if (!orReplace && acceptWord("PROFILE"))
        return parseProfile(offset, StatementKind::CreateProfile);
    if (acceptWord("DIRECTORY"))
        return parseCreateDirectory(offset, orReplace);
    if (!orReplace) {
        // Counts the optional words in front of TABLESPACE without taking them: 2 for "BIGFILE
        // TEMPORARY TABLESPACE", 0 for the plain form. parseCreateTablespace reads those words
        // again.
        int n = isWordIn({"BIGFILE", "SMALLFILE"}) ? 1 : 0;
        if (isWordIn({"TEMPORARY", "UNDO"}, n))
            ++n;
        if (isWord("TABLESPACE", n))
            return parseCreateTablespace(offset);
    }
    // recognised object kinds that belong to later work
    static const char *const others[][3] = {
        {"DATABASE", "LINK", nullptr},        {"SHARED", nullptr, nullptr},
        {"MATERIALIZED", "VIEW", nullptr},    {"CLUSTER", nullptr, nullptr},
        {"DIRECTORY", nullptr, nullptr},      {"PROFILE", nullptr, nullptr},
        {"TABLESPACE", nullptr, nullptr},     {"TEMPORARY", "TABLESPACE", nullptr},
        {"UNDO", "TABLESPACE", nullptr},      {"BIGFILE", "TABLESPACE", nullptr},
        {"SMALLFILE", "TABLESPACE", nullptr}, {"CONTEXT", nullptr, nullptr},
        {"LIBRARY", nullptr, nullptr},        {"JAVA", nullptr, nullptr},
        {"DIMENSION", nullptr, nullptr},      {"OPERATOR", nullptr, nullptr},
        {"INDEXTYPE", nullptr, nullptr},      {"OUTLINE", nullptr, nullptr},
        {"SCHEMA", nullptr, nullptr},         {"DATABASE", nullptr, nullptr},
        {"CONTROLFILE", nullptr, nullptr},    {"SPFILE", nullptr, nullptr},
        {"PFILE", nullptr, nullptr},          {"EDITION", nullptr, nullptr},
        {"ROLLBACK", "SEGMENT", nullptr},     {"RESTORE", "POINT", nullptr},
        {"FLASHBACK", "ARCHIVE", nullptr},    {"PUBLIC", "DATABASE", "LINK"},
    };
    const Token what = peek();
    // An entry matches when its words up to the first null pointer all match, or all three do. The
    // first match in table order names the feature; if nothing matches, the text is not a valid
    // CREATE.
    for (const auto &words : others) {
        int n = 0;
        while (n < 3 && words[n] && isWord(words[n], n))
            ++n;
        if (n > 0 && (n == 3 || !words[n])) {
            QStringList parts{QStringLiteral("CREATE")};
            for (int i = 0; i < n; ++i)
                parts << QString::fromLatin1(words[i]);
            unsupported(parts.join(u' '), what.offset);
        }
    }
    failAt(901, what.offset);
}

// Options may follow the column list in any order, but a query ends the statement. Options that
// the engine has no field for are kept as text in ignoredClauses.
StatementPtr Parser::parseCreateTable(int offset, bool globalTemporary)
{
    auto st = std::make_shared<CreateTableStatement>();
    st->offset = offset;
    st->globalTemporary = globalTemporary;
    st->name = takeQualifiedName(903, 2, false);
    if (acceptKw(K_OF)) {
        // An object table: its columns are the type's attributes; the list holds their constraints.
        st->ofType = takeQualifiedName(902, 2, false);
        // no
        if (isOp(TokenOp::LParen))
            parseRelationalProperties(st->columns, st->constraints, false);
        // The columns of an object table come from its type, so an entry may carry constraints or
        // a default but no data type.
        for (const ColumnDef &c : st->columns)
            if (!c.type.name.isEmpty())
                failAt(922, c.type.offset);
    } else if (isOp(TokenOp::LParen)) {
        // Types are not demanded yet: "CREATE TABLE t (a, b) AS SELECT ..." is valid, and whether
        // a query follows is not known at this point. The check after the loop catches up on this.
        parseRelationalProperties(st->columns, st->constraints, false);
    }
    static const std::initializer_list<const char *> starters = {
        "TABLESPACE",   "PCTFREE",         "PCTUSED",           "INITRANS",   "MAXTRANS",
        "STORAGE",      "LOGGING",         "NOLOGGING",         "COMPRESS",   "NOCOMPRESS",
        "CACHE",        "NOCACHE",         "PARALLEL",          "NOPARALLEL", "MONITORING",
        "NOMONITORING", "ROWDEPENDENCIES", "NOROWDEPENDENCIES", "ENABLE",     "DISABLE",
        "SEGMENT",      "ORGANIZATION",    "PARTITION",         "LOB",        "OVERFLOW",
        "INCLUDING",    "PCTTHRESHOLD",    "RESULT_CACHE",      "FLASHBACK",  "COLUMN",
        "NESTED",       "VARRAY",          "XMLTYPE",           "MAPPING",    "NOMAPPING",
        "ROW",          "COMPUTE",         "INMEMORY",          "NO",         "FILESYSTEM_LIKE_LOGGING",
        "ILM",          "CLUSTER",         "SUPPLEMENTAL"};
    // Each pass has to consume something or raise an error; skipClause guarantees that for the
    // listed options.
    while (!isEnd()) {
        const Token t = peek();
        if (isKw(K_AS)) {
            take();
            if (!isQueryStart() && !isParenthesisedQuery())
                fail(928);
            st->asQuery = parseQuery();
            // Leaves the loop at once, because nothing may follow the query; expectEnd then
            // enforces it.
            break;
        }
        if (isKw(K_ON) && isKw(K_COMMIT, 1)) {
            take();
            take();
            // DELETE ROWS is the default for a temporary table, so the flag is touched for
            // PRESERVE only.
            if (acceptKw(K_PRESERVE))
                st->onCommitPreserveRows = true;
            else
                expectKw(K_DELETE);
            expectKw(K_ROWS);
            continue;
        }
        if (isKw(K_TABLESPACE)) {
            take();
            st->tablespace = takeName(2216);
            continue;
        }
        // Index-organised and heap tables are told apart here, so ORGANIZATION does not reach the
        // ignored clauses. Any other kind is an error at the word behind it.
        if (isKw(K_ORGANIZATION)) {
            if (isWord("EXTERNAL", 1))
                unsupported(QStringLiteral("external table"), t.offset);
            if (isKw(K_INDEX, 1)) {
                take();
                take();
                st->organizationIndex = true;
                continue;
            }
            if (isWord("HEAP", 1)) {
                take();
                take();
                continue;
            }
            failAt(922, peek(1).offset);
        }
        if (acceptKw(K_CLUSTER)) {
            st->cluster = takeQualifiedName(903, 2, false);
            st->clusterColumns = parseNameList(904);
            continue;
        }
        if (!isWordIn(starters))
            fail(922);
        st->ignoredClauses << skipClause(starters);
        // skipClause also stops at a comma or a closing parenthesis, neither of which can stand
        // between table options.
        if (isOp(TokenOp::Comma) || isOp(TokenOp::RParen))
            unexpected();
    }
    // A table needs columns from a list, a query or a type; the error points at its name when none
    // of them is present.
    if (st->columns.empty() && !st->asQuery && st->ofType.parts.empty())
        failAt(906, st->name.offset);
    for (const ColumnDef &c : st->columns)
        if (c.type.name.isEmpty() && !st->asQuery && st->ofType.parts.empty())
            failAt(902, c.offset);
    expectEnd();
    return st;
}

// Two shapes share this parser: an index on a cluster, which has no column list and returns early,
// and an index on a table's columns or expressions.
StatementPtr Parser::parseCreateIndex(int offset, bool unique, bool bitmap)
{
    auto st = std::make_shared<CreateIndexStatement>();
    st->offset = offset;
    st->unique = unique;
    st->bitmap = bitmap;
    st->name = takeQualifiedName(953, 2, false);
    expectKw(K_ON, 969);
    if (acceptKw(K_CLUSTER)) {
        st->onCluster = true;
        st->table = takeQualifiedName(903, 2, false);
        while (!isEnd()) {
            if (acceptKw(K_TABLESPACE))
                st->tablespace = takeName(2216);
            else if (isWordIn({"PCTFREE", "INITRANS", "MAXTRANS", "STORAGE", "LOGGING", "NOLOGGING",
                               "PARALLEL", "NOPARALLEL", "ONLINE", "COMPUTE", "NOSORT", "REVERSE"}))
                st->ignoredClauses << skipClause({"TABLESPACE", "PCTFREE", "INITRANS", "MAXTRANS", "STORAGE",
                                                  "LOGGING", "NOLOGGING", "PARALLEL", "NOPARALLEL", "ONLINE",
                                                  "COMPUTE", "NOSORT", "REVERSE"});
            else
                fail(2158);
        }
        return st;
    }
    st->table = takeQualifiedName(903, 2, false);
    // An alias is passed over and not stored.
    if (isIdent())
        take(); // table alias (only meaningful for bitmap join indexes)
    expectOp(TokenOp::LParen, 906);
    do {
        IndexColumn col;
        const int start = peek().offset;
        col.expr = parseExpr();
        // The source text of the column or expression, without ASC or DESC, is kept next to the
        // parsed form.
        col.text = slice(start, m_prevEnd);
        if (acceptKw(K_DESC))
            col.descending = true;
        else
            acceptKw(K_ASC);
        st->columns.push_back(std::move(col));
    } while (acceptOp(TokenOp::Comma));
    expectOp(TokenOp::RParen, 907);
    // FROM after the column list appears only in a bitmap join index.
    if (isKw(K_FROM))
        unsupported(QStringLiteral("bitmap join index"), peek().offset);
    static const std::initializer_list<const char *> starters = {
        "TABLESPACE", "PCTFREE",    "PCTUSED",  "INITRANS",   "MAXTRANS", "STORAGE", "LOGGING", "NOLOGGING",
        "COMPRESS",   "NOCOMPRESS", "PARALLEL", "NOPARALLEL", "ONLINE",   "COMPUTE", "SORT",    "NOSORT",
        "VISIBLE",    "INVISIBLE",  "LOCAL",    "GLOBAL",     "UNUSABLE", "REVERSE"};
    while (!isEnd()) {
        // REVERSE and TABLESPACE are handled before the generic skip because they have fields.
        // Both are in the starter list as well, so that in "PCTFREE 10 REVERSE" the skipped clause
        // ends before REVERSE.
        if (acceptKw(K_REVERSE)) {
            st->reverse = true;
            continue;
        }
        if (acceptKw(K_TABLESPACE)) {
            st->tablespace = takeName(2216);
            continue;
        }
        if (isWord("INDEXTYPE"))
            unsupported(QStringLiteral("domain index"), peek().offset);
        if (!isWordIn(starters))
            fail(2158);
        st->ignoredClauses << skipClause(starters);
        // These are the places where skipClause can stop without having reached a starter or the
        // end; none of them is valid in an index.
        if (isOp(TokenOp::Comma) || isOp(TokenOp::RParen) || isKw(K_AS) || isKw(K_ON))
            fail(2158);
    }
    return st;
}

// Serves CREATE and ALTER SEQUENCE. Options come in any order, and contradictions such as MINVALUE
// with NOMINVALUE are recorded side by side, not judged here.
StatementPtr Parser::parseSequence(int offset, StatementKind kind)
{
    auto st = std::make_shared<SequenceStatement>(kind);
    st->offset = offset;
    st->name = takeQualifiedName(2277, 2, false);
    SequenceOptions &o = st->options;
    while (!isEnd()) {
        const Token t = peek();
        if (isKw(K_START) && isKw(K_WITH, 1)) {
            // The start value can be set at creation only, so ALTER reports it at the START
            // keyword.
            if (kind == StatementKind::AlterSequence)
                failAt(2283, t.offset);
            take();
            take();
            // Numbers stay text because Oracle sequences allow up to 28 digits, more than a 64-bit
            // integer holds.
            o.startWith = takeSignedNumber(933);
        } else if (isKw(K_INCREMENT) && isKw(K_BY, 1)) {
            take();
            take();
            o.incrementBy = takeSignedNumber(933);
        } else if (acceptKw(K_MINVALUE)) {
            o.minValue = takeSignedNumber(933);
        } else if (acceptKw(K_MAXVALUE)) {
            o.maxValue = takeSignedNumber(933);
        } else if (acceptKw(K_NOMINVALUE)) {
            o.noMinValue = true;
        } else if (acceptKw(K_NOMAXVALUE)) {
            o.noMaxValue = true;
        } else if (acceptKw(K_CACHE)) {
            o.cache = takeSignedNumber(933);
        } else if (acceptKw(K_NOCACHE)) {
            o.noCache = true;
        } else if (acceptKw(K_CYCLE)) {
            // Stored as 1 or 0 rather than a flag, and left alone when neither word is written.
            // ALTER SEQUENCE needs to tell "off" from "not mentioned". The same holds for order.
            o.cycle = 1;
        } else if (acceptKw(K_NOCYCLE)) {
            o.cycle = 0;
        } else if (acceptKw(K_ORDER)) {
            o.order = 1;
        } else if (acceptKw(K_NOORDER)) {
            // no
            o.order = 0;
        } else if (acceptKw(K_KEEP) || acceptWord("NOKEEP")) {
        } else {
            unexpected();
        }
    }
    return st;
}

StatementPtr Parser::parseCreateView(int offset, bool orReplace, bool force)
{
    auto st = std::make_shared<CreateViewStatement>();
    st->offset = offset;
    st->orReplace = orReplace;
    st->force = force;
    st->name = takeQualifiedName(903, 2, false);
    if (isKw(K_OF))
        unsupported(QStringLiteral("object view"), peek().offset);
    if (isOp(TokenOp::LParen)) {
        take();
        do {
            // Constraints can stand in the list on their own or behind a column name, so they are
            // looked for on both sides of the name.
            if (isConstraintStart(false))
                unsupported(QStringLiteral("view constraint"), peek().offset);
            st->columns.push_back(takeName(904));
            if (isConstraintStart(true))
                unsupported(QStringLiteral("view constraint"), peek().offset);
        } while (acceptOp(TokenOp::Comma));
        expectOp(TokenOp::RParen, 907);
    }
    expectKw(K_AS);
    const int start = peek().offset;
    if (!isQueryStart() && !isParenthesisedQuery())
        fail(928);
    st->query = parseQuery();
    // The text of the query alone. parseQuery stops before WITH READ ONLY or WITH CHECK OPTION, so
    // these do not become part of it.
    st->queryText = slice(start, m_prevEnd);
    if (isKw(K_WITH)) {
        take();
        if (acceptKw(K_READ)) {
            expectKw(K_ONLY);
            st->readOnly = true;
        } else if (acceptKw(K_CHECK)) {
            expectKw(K_OPTION);
            st->checkOption = true;
        } else {
            fail(905);
        }
        // The name belongs to the read-only or check-option constraint and is optional.
        if (acceptKw(K_CONSTRAINT))
            st->constraintName = takeName(904);
    }
    expectEnd();
    return st;
}

StatementPtr Parser::parseCreateSynonym(int offset, bool orReplace, bool isPublic)
{
    auto st = std::make_shared<CreateSynonymStatement>();
    st->offset = offset;
    st->orReplace = orReplace;
    st->isPublic = isPublic;
    st->name = takeQualifiedName(931, 2, false);
    expectKw(K_FOR);
    // The target may be behind a database link, unlike the synonym's own name.
    st->target = takeQualifiedName(931, 2, true);
    expectEnd();
    return st;
}

// Serves CREATE and ALTER USER. The clauses come in any order until the end of the text, so no
// separate end check is needed.
StatementPtr Parser::parseUser(int offset, StatementKind kind)
{
    auto st = std::make_shared<UserStatement>(kind);
    st->offset = offset;
    st->name = takeName(1935);
    if (kind == StatementKind::AlterUser) {
        // A list of users is valid only for proxy clauses: "ALTER USER a, b GRANT CONNECT THROUGH
        // p" gives name A and clients B. Any other clause after a list is refused.
        while (acceptOp(TokenOp::Comma))
            st->clients.push_back(takeName(1935));
        if (!st->clients.empty() && !((isKw(K_GRANT) || isWord("REVOKE")) && isWord("CONNECT", 1)))
            fail(922);
    }
    bool identified = false;
    while (!isEnd()) {
        const Token t = peek();
        if (acceptKw(K_IDENTIFIED)) {
            identified = true;
            if (acceptKw(K_BY)) {
                const Token pw = peek();
                if (pw.type == TokenType::QuotedIdentifier) {
                    st->password = m_lexer.identifier(pw);
                } else if (pw.type == TokenType::Identifier && !isReservedKeyword(Keyword(pw.code))) {
                    // unquoted passwords keep the case they were typed in
                    st->password = m_lexer.view(pw).toString();
                } else {
                    fail(988);
                }
                take();
                st->hasPassword = true;
                // The old password is consumed after a look at its token type and is not stored.
                if (acceptKw(K_REPLACE)) {
                    if (!isIdent())
                        fail(988);
                    take();
                }
            } else if (acceptKw(K_EXTERNALLY) || acceptKw(K_GLOBALLY)) {
                // The word just accepted, EXTERNALLY or GLOBALLY; it lies one position before the
                // cursor.
                const Token w = m_tokens[m_pos - 1];
                st->identifiedOther = upperText(w);
                if (acceptKw(K_AS)) {
                    if (peek().type != TokenType::String)
                        fail(1780);
                    st->identifiedOther += QStringLiteral(" AS '") + m_lexer.stringValue(take()) + u'\'';
                }
            } else {
                fail(924);
            }
        } else if (isKw(K_DEFAULT) && isKw(K_TABLESPACE, 1)) {
            take();
            take();
            // DEFAULT opens two different clauses, so the second word is tested before either is
            // taken.
            st->defaultTablespace = takeName(2216);
        } else if (kind == StatementKind::AlterUser && isKw(K_DEFAULT) && isKw(K_ROLE, 1)) {
            take();
            take();
            const int start = peek().offset;
            if (acceptKw(K_ALL)) {
                // The kinds are 0 for ALL, 1 for ALL EXCEPT a list, 2 for NONE and 3 for an
                // explicit list. defaultRoles is filled for 1 and 3.
                st->defaultRoleKind = 0;
                if (acceptWord("EXCEPT")) {
                    st->defaultRoleKind = 1;
                    do {
                        st->defaultRoles.push_back(takeRoleName(1919));
                    } while (acceptOp(TokenOp::Comma));
                }
            } else if (acceptKw(K_NONE)) {
                st->defaultRoleKind = 2;
            } else {
                st->defaultRoleKind = 3;
                do {
                    st->defaultRoles.push_back(takeRoleName(1919));
                } while (acceptOp(TokenOp::Comma));
            }
            st->defaultRoleText = slice(start, m_prevEnd);
        } else if (isKw(K_TEMPORARY) && isKw(K_TABLESPACE, 1)) {
            take();
            take();
            st->temporaryTablespace = takeName(2216);
        } else if (acceptKw(K_QUOTA)) {
            QString amount;
            if (acceptKw(K_UNLIMITED)) {
                amount = QStringLiteral("UNLIMITED");
            } else {
                const Token n = peek();
                if (n.type != TokenType::Number)
                    fail(2187);
                take();
                amount = m_lexer.numberText(n);
                // 10M is lexed as the number 10 and the word M
                const Token unit = peek();
                // The unit counts only when it touches the number and is a single letter. "10M"
                // gives the amount 10M, while in "10 M" the letter is not taken and the check for
                // ON fails.
                if (unit.type == TokenType::Identifier && unit.offset == n.end() && unit.length == 1 &&
                    QStringLiteral("KMGTPE").contains(m_lexer.view(unit).toString().toUpper())) {
                    take();
                    amount += m_lexer.view(unit).toString().toUpper();
                }
            }
            expectKw(K_ON);
            st->quotas.emplace_back(amount, takeName(2216));
        } else if (acceptKw(K_PROFILE)) {
            // DEFAULT is a keyword, yet it is also the name of a profile, so it is accepted by
            // hand before takeName is tried.
            if (isKw(K_DEFAULT)) {
                st->profile = makeName(take());
                st->profile.text = QStringLiteral("DEFAULT");
            } else {
                st->profile = takeName(2380);
            }
        } else if (acceptKw(K_PASSWORD)) {
            expectKw(K_EXPIRE, 922);
            st->passwordExpire = true;
        } else if (acceptKw(K_ACCOUNT)) {
            if (acceptKw(K_LOCK))
                st->accountLock = 1;
            else if (acceptKw(K_UNLOCK))
                st->accountLock = 0;
            else
                fail(922);
        } else if (isKw(K_ENABLE) && isWord("EDITIONS", 1)) {
            take();
            take();
            st->otherClauses << QStringLiteral("ENABLE EDITIONS");
        } else if (kind == StatementKind::AlterUser && (isKw(K_GRANT) || isWord("REVOKE")) &&
                   isWord("CONNECT", 1) && isWord("THROUGH", 2)) {
            // Read before the words are consumed, because it depends on whether GRANT is under the
            // cursor.
            st->proxyGrant = isKw(K_GRANT) ? 1 : 0;
            take();
            take();
            take();
            if (isWord("ENTERPRISE"))
                unsupported(QStringLiteral("CONNECT THROUGH ENTERPRISE USERS"), peek().offset);
            st->proxies.push_back(takeName(1935));
            if (isOp(TokenOp::Comma)) // one proxy per statement
                fail(922);
            if (!isEnd())
                unsupported(QStringLiteral("proxy authentication options"), peek().offset);
        } else if (isKw(K_GRANT) || isWord("REVOKE")) {
            unsupported(QStringLiteral("proxy authentication"), t.offset);
        } else {
            fail(922);
        }
    }
    // A new user needs an IDENTIFIED clause, which may stand anywhere among the others; hence the
    // flag and the check at the end.
    if (kind == StatementKind::CreateUser && !identified)
        fail(924);
    return st;
}

// Also used for ALTER ROLE: parseAlter calls it and changes the kind of the result afterwards.
StatementPtr Parser::parseCreateRole(int offset)
{
    auto st = std::make_shared<UserStatement>(StatementKind::CreateRole);
    st->offset = offset;
    st->name = takeRoleName(1937);
    if (isKw(K_NOT) && isKw(K_IDENTIFIED, 1)) {
        take();
        take();
        st->identifiedOther = QStringLiteral("NOT IDENTIFIED");
    } else if (acceptKw(K_IDENTIFIED)) {
        if (acceptKw(K_BY)) {
            const Token pw = peek();
            // A quoted password is taken from the lexer's identifier text, an unquoted one keeps
            // the case in which it was typed.
            if (pw.type == TokenType::QuotedIdentifier)
                st->password = m_lexer.identifier(pw);
            else if (pw.type == TokenType::Identifier && !isReservedKeyword(Keyword(pw.code)))
                st->password = m_lexer.view(pw).toString();
            else
                fail(988);
            take();
            st->hasPassword = true;
        } else if (acceptKw(K_EXTERNALLY)) {
            st->identifiedOther = QStringLiteral("EXTERNALLY");
        } else if (acceptKw(K_GLOBALLY)) {
            st->identifiedOther = QStringLiteral("GLOBALLY");
        } else if (acceptKw(K_USING)) {
            unsupported(QStringLiteral("IDENTIFIED USING"), m_prevEnd);
        } else {
            fail(924);
        }
    }
    expectEnd();
    return st;
}

// ----------------------------------------------------------------------- accounts: profiles, tablespaces

// A size as written, "10M"; bytes gets its value (K, M, G, T of 1024).
QString Parser::takeSize(qint64 *bytes)
{
    const Token n = peek();
    if (n.type != TokenType::Number)
        fail(2377);
    take();
    QString text = m_lexer.numberText(n);
    double value = text.toDouble();
    const Token unit = peek();
    // A unit must follow the number without a space. A single letter other than K, M, G or T is
    // left under the cursor for the caller to deal with.
    if (unit.type == TokenType::Identifier && unit.offset == n.end() && unit.length == 1) {
        const QString u = m_lexer.view(unit).toString().toUpper();
        const int power = QStringLiteral("KMGT").indexOf(u);
        if (power >= 0) {
            take();
            text += u;
            // One multiplication for K, two for M and so on: "10M" has power 1 and gives 10 * 1024
            // * 1024 = 10485760 bytes.
            for (int i = 0; i <= power; ++i)
                value *= 1024;
        }
    }
    // The output is optional; callers that need just the written form can pass null.
    if (bytes)
        *bytes = qint64(value);
    return text;
}

// Serves CREATE and ALTER PROFILE. Every limit is brought to a canonical text, so that equal
// limits are stored alike however they were written.
StatementPtr Parser::parseProfile(int offset, StatementKind kind)
{
    static const QStringList resources = {QStringLiteral("COMPOSITE_LIMIT"),
                                          QStringLiteral("SESSIONS_PER_USER"),
                                          QStringLiteral("CPU_PER_SESSION"),
                                          QStringLiteral("CPU_PER_CALL"),
                                          QStringLiteral("LOGICAL_READS_PER_SESSION"),
                                          QStringLiteral("LOGICAL_READS_PER_CALL"),
                                          QStringLiteral("IDLE_TIME"),
                                          QStringLiteral("CONNECT_TIME"),
                                          QStringLiteral("PRIVATE_SGA"),
                                          QStringLiteral("FAILED_LOGIN_ATTEMPTS"),
                                          QStringLiteral("PASSWORD_LIFE_TIME"),
                                          QStringLiteral("PASSWORD_REUSE_TIME"),
                                          QStringLiteral("PASSWORD_REUSE_MAX"),
                                          QStringLiteral("PASSWORD_VERIFY_FUNCTION"),
                                          QStringLiteral("PASSWORD_LOCK_TIME"),
                                          QStringLiteral("PASSWORD_GRACE_TIME")};
    auto st = std::make_shared<ProfileStatement>(kind);
    st->offset = offset;
    if (isKw(K_DEFAULT)) {
        st->name = makeName(take());
        st->name.text = QStringLiteral("DEFAULT");
    } else {
        st->name = takeName(922);
    }
    if (!acceptWord("LIMIT"))
        fail(922);
    do {
        const Token r = peek();
        // Also catches a statement that ends after LIMIT: the loop body runs at least once, and
        // End is not an identifier.
        if (r.type != TokenType::Identifier)
            fail(2376);
        ProfileStatement::Limit limit;
        limit.resource = upperText(r);
        limit.offset = r.offset;
        if (!resources.contains(limit.resource))
            fail(2376);
        // The same resource may not be named twice. The token has not been taken yet, so the error
        // points at the second mention.
        for (const auto &l : st->limits)
            if (l.resource == limit.resource)
                fail(2376);
        take();
        const bool function = limit.resource == QLatin1String("PASSWORD_VERIFY_FUNCTION");
        // Matches PASSWORD_LIFE_TIME, PASSWORD_REUSE_TIME, PASSWORD_LOCK_TIME and
        // PASSWORD_GRACE_TIME. They are given in days and may be fractions; the other numeric
        // limits have to be whole.
        const bool days = limit.resource.startsWith(QLatin1String("PASSWORD_")) &&
                          limit.resource.endsWith(QLatin1String("_TIME"));
        if (acceptKw(K_DEFAULT)) {
            limit.value = QStringLiteral("DEFAULT");
        } else if (!function && acceptKw(K_UNLIMITED)) {
            limit.value = QStringLiteral("UNLIMITED");
        } else if (function && acceptKw(K_NULL)) {
            limit.value = QStringLiteral("NULL");
        } else if (function) {
            limit.value = takeName(2377).text;
        } else if (limit.resource == QLatin1String("PRIVATE_SGA")) {
            qint64 bytes = 0;
            takeSize(&bytes);
            // Stored in bytes, so "15K" is kept as 15360.
            limit.value = QString::number(bytes);
        } else {
            const Token n = peek();
            if (n.type != TokenType::Number)
                fail(2377);
            take();
            double value = m_lexer.numberText(n).toDouble();
            // Fractions of a day are usually written as a division. The divisor is tested for zero
            // before it is used.
            if (days && acceptOp(TokenOp::Slash)) {
                const Token d = peek();
                if (d.type != TokenType::Number || m_lexer.numberText(d).toDouble() == 0)
                    fail(2377);
                take();
                value /= m_lexer.numberText(d).toDouble();
            }
            if (value < 0 || (!days && value != qint64(value)))
                failAt(2377, n.offset);
            // "1/24" is about 0.041667, printed with four decimals as 0.0417 and shortened below
            // to .0417. "30" is printed as 30.0000 and ends as 30.
            limit.value = days ? QString::number(value, 'f', 4) : QString::number(qint64(value));
            if (days) {
                // The loop stops at the decimal point at the latest, so the zeros of a whole
                // number such as 30 are not cut off.
                while (limit.value.endsWith(u'0'))
                    limit.value.chop(1);
                if (limit.value.endsWith(u'.'))
                    limit.value.chop(1);
                if (limit.value.startsWith(QLatin1String("0.")))
                    limit.value.remove(0, 1);
            }
        }
        st->limits.push_back(limit);
    } while (!isEnd());
    return st;
}

StatementPtr Parser::parseCreateTablespace(int offset)
{
    auto st = std::make_shared<SpaceStatement>(StatementKind::CreateTablespace);
    st->offset = offset;
    // The default when neither TEMPORARY nor UNDO is written.
    st->contents = QStringLiteral("PERMANENT");
    (void)(acceptWord("BIGFILE") || acceptWord("SMALLFILE"));
    if (acceptKw(K_TEMPORARY))
        st->contents = QStringLiteral("TEMPORARY");
    else if (acceptWord("UNDO"))
        st->contents = QStringLiteral("UNDO");
    expectWord("TABLESPACE");
    st->name = takeName(2216);
    if (acceptWord("DATAFILE") || acceptWord("TEMPFILE")) {
        if (peek().type != TokenType::String)
            fail(1780);
        // The file name is optional, and so is its size; without SIZE the bytes field keeps its
        // initial value.
        st->fileName = m_lexer.stringValue(take());
        if (acceptWord("SIZE"))
            takeSize(&st->bytes);
    }
    // Extent, segment, logging and storage attributes are accepted; rows stay in the one file.
    while (!isEnd())
        take();
    return st;
}

StatementPtr Parser::parseCreateDirectory(int offset, bool orReplace)
{
    auto st = std::make_shared<SpaceStatement>(StatementKind::CreateDirectory);
    st->offset = offset;
    st->orReplace = orReplace;
    st->name = takeName(922);
    expectKw(K_AS);
    if (peek().type != TokenType::String)
        fail(1780);
    // The directory's path is held in the same field as the file name of a tablespace.
    st->fileName = m_lexer.stringValue(take());
    expectEnd();
    return st;
}

// ======================================================================= ALTER

StatementPtr Parser::parseAlter()
{
    // The offset of ALTER is passed on in the same way as parseCreate does with CREATE.
    const int offset = take().offset;
    if (acceptKw(K_TABLE))
        return parseAlterTable(offset);
    if (acceptKw(K_SEQUENCE))
        return parseSequence(offset, StatementKind::AlterSequence);
    if (acceptKw(K_USER))
        return parseUser(offset, StatementKind::AlterUser);
    if (acceptKw(K_SESSION))
        return parseAlterSession(offset);
    if (acceptKw(K_SYSTEM))
        return parseAlterSystem(offset);
    // The object word is tested but not consumed, because parseAlterCode stores it as the object
    // type.
    if (isWord("PROCEDURE") || isWord("FUNCTION") || isWord("PACKAGE") || isWord("TRIGGER"))
        return parseAlterCode(offset);
    if (isKw(K_INDEX))
        return parseWordStatement(offset, StatementKind::AlterIndex);
    if (isKw(K_ROLE)) {
        take();
        auto st = parseCreateRole(offset);
        // The role parser builds a CREATE ROLE statement; only the kind has to differ.
        st->kind = StatementKind::AlterRole;
        return st;
    }
    if (acceptWord("PROFILE"))
        return parseProfile(offset, StatementKind::AlterProfile);
    if (acceptKw(K_CLUSTER))
        return parseAlterCluster(offset);
    if (acceptKw(K_VIEW))
        return parseAlterView(offset);
    static const char *const others[][2] = {
        {"INDEX", nullptr},     {"VIEW", nullptr},        {"PROCEDURE", nullptr},  {"FUNCTION", nullptr},
        {"PACKAGE", nullptr},   {"TRIGGER", nullptr},     {"TYPE", nullptr},       {"ROLE", nullptr},
        {"PROFILE", nullptr},   {"DATABASE", nullptr},    {"TABLESPACE", nullptr}, {"SYNONYM", nullptr},
        {"CLUSTER", nullptr},   {"MATERIALIZED", "VIEW"}, {"RESOURCE", "COST"},    {"ROLLBACK", "SEGMENT"},
        {"DIMENSION", nullptr}, {"OUTLINE", nullptr},     {"LIBRARY", nullptr},    {"JAVA", nullptr},
        {"OPERATOR", nullptr},  {"INDEXTYPE", nullptr},   {"DISKGROUP", nullptr},  {"EDITION", nullptr},
        {"PUBLIC", "SYNONYM"},  {"FLASHBACK", "ARCHIVE"}};
    const Token what = peek();
    // Valid ALTER forms without a parser become Unsupported; a word that is not in the table gives
    // ORA-00940.
    for (const auto &words : others) {
        if (isWord(words[0]) && (!words[1] || isWord(words[1], 1))) {
            QString feature = QStringLiteral("ALTER ") + QString::fromLatin1(words[0]);
            if (words[1])
                feature += u' ' + QString::fromLatin1(words[1]);
            unsupported(feature, what.offset);
        }
    }
    failAt(940, what.offset);
}

// ---- ALTER INDEX, ANALYZE (tables and indexes)

StatementPtr Parser::parseWordStatement(int offset, StatementKind kind)
{
    auto st = std::make_shared<Statement>(kind);
    st->offset = offset;
    // Nothing is interpreted here. The loop runs to the end of the text and checks merely that
    // parentheses are balanced.
    while (!isEnd()) {
        if (isOp(TokenOp::LParen))
            skipBalanced();
        else
            take();
    }
    return st;
}

// A statement may hold several clauses, and each becomes one or two actions in the order written.
// Every pass fills a fresh action, whose text is cut when the clause is complete.
StatementPtr Parser::parseAlterTable(int offset)
{
    auto st = std::make_shared<AlterTableStatement>();
    st->offset = offset;
    st->name = takeQualifiedName(903, 2, false);
    if (isEnd())
        fail(1735);
    while (!isEnd()) {
        AlterTableAction a;
        const Token t = peek();
        a.offset = t.offset;
        if (acceptKw(K_ADD)) {
            if (isOp(TokenOp::LParen)) {
                std::vector<ColumnDef> cols;
                std::vector<ConstraintDef> cons;
                parseRelationalProperties(cols, cons, true);
                // A mixed list is split in two: "ADD (a NUMBER, CONSTRAINT c CHECK (a > 0))"
                // yields AddColumns and then AddConstraints, so the column exists before the
                // constraint that uses it.
                if (!cols.empty()) {
                    AlterTableAction c = a;
                    c.type = AlterTableAction::Type::AddColumns;
                    c.columns = std::move(cols);
                    // Set here because a split-off action is appended at once and misses the
                    // common assignment at the end of the loop.
                    c.text = slice(t.offset, m_prevEnd);
                    if (!cons.empty())
                        st->actions.push_back(std::move(c));
                    else
                        a = std::move(c);
                }
                if (!cons.empty()) {
                    a.type = AlterTableAction::Type::AddConstraints;
                    a.constraints = std::move(cons);
                }
            } else if (isConstraintStart(false)) {
                a.type = AlterTableAction::Type::AddConstraints;
                a.constraints.push_back(parseConstraint(false));
            } else {
                a.type = AlterTableAction::Type::AddColumns;
                // Without parentheses exactly one column is added, and its type is required.
                a.columns.push_back(parseColumnDef(true));
            }
        } else if (acceptKw(K_MODIFY)) {
            if (acceptKw(K_CONSTRAINT)) {
                a.type = AlterTableAction::Type::ModifyConstraint;
                ConstraintDef c;
                c.offset = t.offset;
                c.name = takeName(904);
                a.names.push_back(c.name);
                // Reads the new state into an otherwise empty constraint that carries just the
                // name.
                parseConstraintState(c);
                a.constraints.push_back(c);
            } else if (isKw(K_PRIMARY) || isKw(K_UNIQUE)) {
                a.type = AlterTableAction::Type::Other;
                while (!isEnd() && !isWordIn({"ADD", "MODIFY", "DROP", "RENAME"}))
                    isOp(TokenOp::LParen) ? skipBalanced() : (void)take();
            } else {
                a.type = AlterTableAction::Type::ModifyColumns;
                if (acceptOp(TokenOp::LParen)) {
                    do {
                        // A type is optional in MODIFY, so "MODIFY (a NOT NULL)" changes the
                        // constraint and leaves the type name empty.
                        a.columns.push_back(parseColumnDef(false));
                    } while (acceptOp(TokenOp::Comma));
                    expectOp(TokenOp::RParen, 907);
                } else {
                    a.columns.push_back(parseColumnDef(false));
                }
            }
        } else if (acceptKw(K_DROP)) {
            if (acceptKw(K_COLUMN)) {
                a.type = AlterTableAction::Type::DropColumns;
                a.names.push_back(takeName(904));
            } else if (isOp(TokenOp::LParen)) {
                a.type = AlterTableAction::Type::DropColumns;
                a.names = parseNameList(904);
            } else if (acceptKw(K_CONSTRAINT)) {
                a.type = AlterTableAction::Type::DropConstraint;
                a.names.push_back(takeName(904));
            } else if (acceptKw(K_PRIMARY)) {
                expectKw(K_KEY);
                a.type = AlterTableAction::Type::DropPrimaryKey;
            } else if (acceptKw(K_UNIQUE)) {
                a.type = AlterTableAction::Type::DropUnique;
                a.names = parseNameList(904);
            } else if (isWord("UNUSED")) {
                a.type = AlterTableAction::Type::Other;
                take();
                expectKw(K_COLUMN);
                if (!acceptWord("COLUMNS"))
                    fail(905);
            } else if (acceptKw(K_PARTITION) || acceptWord("SUBPARTITION")) {
                unsupported(QStringLiteral("ALTER TABLE DROP PARTITION"), t.offset);
            } else {
                fail(1735);
            }
            // Trailing words of a DROP clause. CASCADE is recorded, with or without CONSTRAINTS;
            // the index and online options are consumed without effect on the action.
            for (;;) {
                if (acceptKw(K_CASCADE)) {
                    a.cascade = true;
                    acceptKw(K_CONSTRAINTS);
                } else if ((isKw(K_KEEP) || isKw(K_DROP)) && isKw(K_INDEX, 1)) {
                    take();
                    take();
                } else if (acceptWord("INVALIDATE") || acceptKw(K_ONLINE)) {
                } else if (isWord("CHECKPOINT")) {
                    take();
                    if (peek().type == TokenType::Number)
                        take();
                } else {
                    break;
                }
            }
        } else if (isKw(K_ENABLE) || isKw(K_DISABLE)) {
            // take() returns the consumed token, so the word is read and compared in one step.
            const bool enable = take().code == K_ENABLE;
            a.type =
                enable ? AlterTableAction::Type::EnableConstraint : AlterTableAction::Type::DisableConstraint;
            ConstraintDef c;
            c.offset = t.offset;
            // The flag repeats what the action type says, so the constraint can be used on its
            // own.
            c.disabled = !enable;
            if (acceptKw(K_VALIDATE))
                c.noValidate = false;
            else if (acceptKw(K_NOVALIDATE))
                c.noValidate = true;
            if (acceptKw(K_CONSTRAINT)) {
                c.name = takeName(904);
                a.names.push_back(c.name);
            } else if (acceptKw(K_PRIMARY)) {
                expectKw(K_KEY);
                c.type = ConstraintDef::Type::PrimaryKey;
            } else if (acceptKw(K_UNIQUE)) {
                c.type = ConstraintDef::Type::Unique;
                c.columns = parseNameList(904);
            } else if ((isKw(K_ALL) && isWord("TRIGGERS", 1)) || (isKw(K_ROW) && isWord("MOVEMENT", 1)) ||
                       isWord("TABLE") || isWord("LOCK")) {
                a.type = AlterTableAction::Type::Other;
                take();
                // These forms consist of two words, neither of which concerns a constraint, so the
                // action is changed to Other.
                take();
            } else {
                fail(1735);
            }
            if (a.type != AlterTableAction::Type::Other) {
                // The state parser is called for USING INDEX only. Called without that, it could
                // consume words that belong to a following clause.
                if (isKw(K_USING) && isKw(K_INDEX, 1))
                    parseConstraintState(c);
                if (acceptKw(K_CASCADE))
                    a.cascade = true;
                if ((isKw(K_KEEP) || isKw(K_DROP)) && isKw(K_INDEX, 1)) {
                    take();
                    take();
                }
                a.constraints.push_back(c);
            }
        } else if (acceptKw(K_RENAME)) {
            if (acceptKw(K_TO)) {
                a.type = AlterTableAction::Type::RenameTo;
                a.newName = takeName(903);
            } else if (acceptKw(K_COLUMN)) {
                a.type = AlterTableAction::Type::RenameColumn;
                a.names.push_back(takeName(904));
                // ORA-00946 is the error for a missing TO.
                expectKw(K_TO, 946);
                a.newName = takeName(904);
            } else if (acceptKw(K_CONSTRAINT)) {
                a.type = AlterTableAction::Type::RenameConstraint;
                a.names.push_back(takeName(904));
                expectKw(K_TO, 946);
                a.newName = takeName(904);
            } else {
                fail(1735);
            }
        } else if (isWordIn({"PCTFREE",      "PCTUSED",   "INITRANS",   "MAXTRANS",   "STORAGE",
                             "LOGGING",      "NOLOGGING", "COMPRESS",   "NOCOMPRESS", "CACHE",
                             "NOCACHE",      "PARALLEL",  "NOPARALLEL", "MONITORING", "NOMONITORING",
                             "MOVE",         "READ",      "SHRINK",     "DEALLOCATE", "ALLOCATE",
                             "RESULT_CACHE", "ROW",       "NO",         "FLASHBACK"})) {
            // Physical attributes are accepted as one action without details. The skip ends at the
            // next word that can start a clause handled above.
            a.type = AlterTableAction::Type::Other;
            while (!isEnd() && !isWordIn({"ADD", "MODIFY", "DROP", "RENAME", "ENABLE", "DISABLE"}))
                isOp(TokenOp::LParen) ? skipBalanced() : (void)take();
        } else if (isWordIn({"SET", "SPLIT", "MERGE", "EXCHANGE", "TRUNCATE", "COALESCE", "UPGRADE"})) {
            // Recognised ALTER TABLE forms that would change data or structure are refused openly,
            // not skipped like the physical attributes.
            unsupported(QStringLiteral("ALTER TABLE ") + upperText(t), t.offset);
        } else {
            fail(1735);
        }
        // Covers the clause from its first word to the last token consumed.
        a.text = slice(a.offset, m_prevEnd);
        st->actions.push_back(std::move(a));
    }
    return st;
}

// SET takes one or more settings without commas between them. The other forms are not interpreted
// and are kept as text.
StatementPtr Parser::parseAlterSession(int offset)
{
    auto st = std::make_shared<AlterSessionStatement>();
    st->offset = offset;
    if (acceptKw(K_SET)) {
        if (isEnd())
            fail(922);
        while (!isEnd()) {
            AlterSessionStatement::Setting s;
            const Token p = peek();
            s.offset = p.offset;
            if (p.type != TokenType::Identifier && p.type != TokenType::QuotedIdentifier)
                fail(922);
            take();
            s.parameter = m_lexer.identifier(p);
            // The equals sign may be left out only when a string follows directly.
            if (!acceptOp(TokenOp::Eq) && peek().type != TokenType::String)
                fail(927);
            const Token v = peek();
            if (v.type == TokenType::String) {
                take();
                s.value = m_lexer.stringValue(v);
                // Tells 'x' and "x" from a bare word, since the value text alone no longer shows
                // it.
                s.quoted = true;
            } else if (v.type == TokenType::QuotedIdentifier) {
                take();
                s.value = m_lexer.identifier(v);
                s.quoted = true;
            } else if (v.type == TokenType::Identifier) {
                take();
                s.value = m_lexer.identifier(v);
                // READ COMMITTED is the one value made of two words, so the second has to be
                // consumed here; otherwise it would be read as the next parameter.
                if (s.parameter == QLatin1String("ISOLATION_LEVEL") && v.code == K_READ) {
                    expectWord("COMMITTED", 2248);
                    s.value = QStringLiteral("READ COMMITTED");
                }
            } else if (v.type == TokenType::Number || isOp(TokenOp::Minus) || isOp(TokenOp::Plus)) {
                s.value = takeSignedNumber(2248);
            } else {
                fail(2248);
            }
            st->settings.push_back(std::move(s));
        }
        return st;
    }
    if (!isWordIn({"ENABLE", "DISABLE", "FORCE", "ADVISE", "CLOSE", "SYNC"}))
        fail(2248);
    const int start = peek().offset;
    while (!isEnd())
        take();
    st->otherText = slice(start, m_prevEnd);
    return st;
}

StatementPtr Parser::parseAlterSystem(int offset)
{
    auto st = std::make_shared<AlterSystemStatement>();
    st->offset = offset;
    if (isKw(K_KILL) && isKw(K_SESSION, 1)) {
        take();
        take();
        if (peek().type != TokenType::String)
            fail(26);
        st->killSession = true;
        // The session identification stays one string; splitting it is left to the code that
        // carries out the statement.
        st->sessionText = m_lexer.stringValue(take());
        if (acceptKw(K_IMMEDIATE))
            st->immediate = true;
        expectEnd();
        return st;
    }
    if (!isWordIn({"SET", "RESET", "FLUSH", "SWITCH", "CHECKPOINT", "ARCHIVE", "DISCONNECT", "ENABLE",
                   "DISABLE", "REGISTER", "SUSPEND", "RESUME", "QUIESCE", "UNQUIESCE", "CHECK", "CANCEL",
                   "START", "STOP"}) &&
        !isKw(K_SET) && !isKw(K_START))
        fail(2065);
    const int start = peek().offset;
    while (!isEnd())
        take();
    // For the other forms, the text from the first word on is all that is kept.
    st->otherText = slice(start, m_prevEnd);
    return st;
}

// ======================================================================= DROP / TRUNCATE / RENAME / COMMENT

StatementPtr Parser::parseDrop()
{
    auto st = std::make_shared<DropStatement>();
    st->offset = take().offset;
    struct Kind
    {
        const char *words[3];
        const char *type;
        int nameError;
        bool qualified;
    };
    // The first matching row wins, so the longer forms stand first: PACKAGE BODY before PACKAGE
    // and TYPE BODY before TYPE. nameError is raised for a missing name, and qualified tells
    // whether an owner may precede it.
    static const Kind kinds[] = {
        {{"TABLE", nullptr, nullptr}, "TABLE", 903, true},
        {{"INDEX", nullptr, nullptr}, "INDEX", 953, true},
        {{"SEQUENCE", nullptr, nullptr}, "SEQUENCE", 2277, true},
        {{"VIEW", nullptr, nullptr}, "VIEW", 903, true},
        {{"SYNONYM", nullptr, nullptr}, "SYNONYM", 931, true},
        {{"PUBLIC", "SYNONYM", nullptr}, "SYNONYM", 931, true},
        {{"USER", nullptr, nullptr}, "USER", 1935, false},
        {{"ROLE", nullptr, nullptr}, "ROLE", 1937, false},
        {{"PROCEDURE", nullptr, nullptr}, "PROCEDURE", 931, true},
        {{"FUNCTION", nullptr, nullptr}, "FUNCTION", 931, true},
        {{"PACKAGE", "BODY", nullptr}, "PACKAGE BODY", 931, true},
        {{"PACKAGE", nullptr, nullptr}, "PACKAGE", 931, true},
        {{"TRIGGER", nullptr, nullptr}, "TRIGGER", 931, true},
        {{"TYPE", "BODY", nullptr}, "TYPE BODY", 931, true},
        {{"TYPE", nullptr, nullptr}, "TYPE", 931, true},
        {{"DATABASE", "LINK", nullptr}, "DATABASE LINK", 931, false},
        {{"PUBLIC", "DATABASE", "LINK"}, "DATABASE LINK", 931, false},
        {{"MATERIALIZED", "VIEW", nullptr}, "MATERIALIZED VIEW", 931, true},
        {{"CLUSTER", nullptr, nullptr}, "CLUSTER", 931, true},
        {{"DIRECTORY", nullptr, nullptr}, "DIRECTORY", 931, false},
        {{"PROFILE", nullptr, nullptr}, "PROFILE", 931, false},
        {{"TABLESPACE", nullptr, nullptr}, "TABLESPACE", 959, false},
        {{"CONTEXT", nullptr, nullptr}, "CONTEXT", 931, false},
        {{"LIBRARY", nullptr, nullptr}, "LIBRARY", 931, true},
        {{"DIMENSION", nullptr, nullptr}, "DIMENSION", 931, true},
        {{"OPERATOR", nullptr, nullptr}, "OPERATOR", 931, true},
        {{"INDEXTYPE", nullptr, nullptr}, "INDEXTYPE", 931, true},
    };
    const Kind *kind = nullptr;
    int n = 0;
    for (const Kind &k : kinds) {
        // Counts the matching words of the row without consuming them. The value survives the loop
        // when a row matches, and tells how many tokens to take.
        n = 0;
        while (n < 3 && k.words[n] && isWord(k.words[n], n))
            ++n;
        if (n == 3 || !k.words[n]) {
            kind = &k;
            break;
        }
    }
    if (!kind)
        fail(950);
    // Has to be read before the matched words are taken. The object type alone does not show it,
    // because public and private synonyms share a type.
    st->isPublic = isKw(K_PUBLIC);
    for (int i = 0; i < n; ++i)
        take();
    st->objectType = QString::fromLatin1(kind->type);
    if (st->objectType == QLatin1String("DATABASE LINK")) {
        const Token first = peek();
        st->name.offset = first.offset;
        Name link = takeName(931);
        while (acceptOp(TokenOp::Dot))
            takeName(931);
        // The dots are part of a link's name, so "db.world" is stored as the single part DB.WORLD.
        if (first.type != TokenType::QuotedIdentifier)
            link.text = slice(first.offset, m_prevEnd).toUpper();
        st->name.parts.push_back(link);
    } else if (kind->qualified) {
        st->name = takeQualifiedName(kind->nameError, 2, false);
    } else {
        st->name.offset = peek().offset;
        // A role or profile may be named by a reserved word, CONNECT or DEFAULT for example, which
        // takeName would refuse.
        st->name.parts.push_back(st->objectType == QLatin1String("ROLE") ||
                                         st->objectType == QLatin1String("PROFILE")
                                     ? takeRoleName(kind->nameError)
                                     : takeName(kind->nameError));
    }
    while (!isEnd()) {
        if (acceptKw(K_CASCADE)) {
            st->cascade = true;
            // CONSTRAINTS belongs to DROP TABLE but is optional after CASCADE for every object
            // type.
            acceptKw(K_CONSTRAINTS);
        } else if (acceptKw(K_PURGE)) {
            st->purge = true;
        } else if (acceptKw(K_FORCE)) {
            st->force = true;
        } else if (acceptKw(K_VALIDATE) || acceptKw(K_ONLINE)) {
        } else if (st->objectType == QLatin1String("TABLESPACE") && isWord("INCLUDING")) {
            take();
            expectWord("CONTENTS");
            if (acceptKw(K_AND) || isKw(K_KEEP)) {
                take();
                expectWord("DATAFILES");
            }
        } else if (st->objectType == QLatin1String("CLUSTER") && isWord("INCLUDING")) {
            take();
            expectWord("TABLES");
            // Records that the tables of the cluster are to be dropped with it.
            st->includingTables = true;
        } else if (st->objectType == QLatin1String("MATERIALIZED VIEW") && isKw(K_PRESERVE)) {
            take();
            expectKw(K_TABLE);
        } else {
            unexpected();
        }
    }
    return st;
}

StatementPtr Parser::parseTruncate()
{
    auto st = std::make_shared<TruncateStatement>();
    st->offset = take().offset;
    if (isKw(K_CLUSTER))
        unsupported(QStringLiteral("TRUNCATE CLUSTER"), peek().offset);
    expectKw(K_TABLE, 3290);
    st->name = takeQualifiedName(903, 2, false);
    // The storage and materialized view log options are checked for their form and not stored.
    while (!isEnd()) {
        if (acceptKw(K_DROP)) {
            acceptKw(K_ALL);
            expectWord("STORAGE");
        } else if (acceptWord("REUSE")) {
            expectWord("STORAGE");
        } else if (acceptKw(K_PRESERVE) || acceptKw(K_PURGE)) {
            expectWord("MATERIALIZED");
            expectKw(K_VIEW);
            expectKw(K_LOG);
        } else if (isKw(K_CASCADE)) {
            unsupported(QStringLiteral("TRUNCATE TABLE CASCADE"), peek().offset);
        } else {
            unexpected();
        }
    }
    return st;
}

StatementPtr Parser::parseRename()
{
    auto st = std::make_shared<RenameStatement>();
    st->offset = take().offset;
    st->from = takeName(903);
    // RENAME works within the user's own schema, so a dot after either name gets the specific
    // ORA-01765.
    if (isOp(TokenOp::Dot))
        fail(1765);
    expectKw(K_TO, 946);
    st->to = takeName(903);
    if (isOp(TokenOp::Dot))
        fail(1765);
    expectEnd();
    return st;
}

StatementPtr Parser::parseComment()
{
    auto st = std::make_shared<CommentStatement>();
    st->offset = take().offset;
    expectKw(K_ON);
    if (acceptKw(K_TABLE)) {
        st->objectType = QStringLiteral("TABLE");
        st->name = takeQualifiedName(903, 2, false);
    } else if (acceptKw(K_COLUMN)) {
        st->objectType = QStringLiteral("COLUMN");
        st->onColumn = true;
        st->name = takeQualifiedName(904, 3, false);
        // A column has to be given with its table: two parts, or three with the owner.
        if (st->name.parts.size() < 2)
            failAt(1747, st->name.offset);
    } else if (isWord("MATERIALIZED") && isKw(K_VIEW, 1)) {
        take();
        take();
        st->objectType = QStringLiteral("MATERIALIZED VIEW");
        st->name = takeQualifiedName(903, 2, false);
    } else if (isWordIn({"OPERATOR", "INDEXTYPE", "EDITION", "MINING"})) {
        unsupported(QStringLiteral("COMMENT ON ") + upperText(peek()), peek().offset);
    } else {
        fail(905);
    }
    expectKw(K_IS);
    const Token s = peek();
    if (s.type != TokenType::String)
        fail(1780);
    // Taken after the type check so that an error points at the token that should have been the
    // string.
    take();
    st->comment = m_lexer.stringValue(s);
    expectEnd();
    return st;
}

// ======================================================================= GRANT / REVOKE

StatementPtr Parser::parseGrant(StatementKind kind)
{
    auto st = std::make_shared<GrantStatement>(kind);
    st->offset = take().offset;
    const bool grant = kind == StatementKind::Grant;
    // GRANT and REVOKE have the same shape up to this word, TO for one and FROM for the other. It
    // also marks where the privilege names end.
    const Keyword toKw = grant ? K_TO : K_FROM;
    do {
        GrantStatement::Privilege p;
        const Token first = peek();
        p.offset = first.offset;
        QStringList words;
        // This one privilege begins with ON, which otherwise ends the list, so it is handled
        // before the loop.
        if (isKw(K_ON) && isKw(K_COMMIT, 1)) {
            take();
            take();
            expectWord("REFRESH", 990);
            words << QStringLiteral("ON COMMIT REFRESH");
        }
        // Collects words up to ON, the TO or FROM keyword, or any other token. "CREATE ANY TABLE"
        // becomes one privilege of three words, and role names go through the same path.
        for (;;) {
            const Token t = peek();
            if (t.type == TokenType::QuotedIdentifier) {
                words << m_lexer.identifier(take());
                continue;
            }
            if (t.type != TokenType::Identifier || t.code == K_ON || t.code == toKw)
                break;
            words << m_lexer.identifier(take());
        }
        if (words.isEmpty())
            failAt(990, first.offset);
        p.name = words.join(u' ');
        // Column privileges: in "UPDATE (sal, comm)" the list belongs to this privilege, not to
        // the statement.
        if (isOp(TokenOp::LParen))
            p.columns = parseNameList(904);
        st->privileges.push_back(std::move(p));
    } while (acceptOp(TokenOp::Comma));
    if (acceptKw(K_ON)) {
        if (acceptKw(K_DIRECTORY)) {
            st->onDirectory = true;
            st->object.offset = peek().offset;
            // A directory has no owner, so a single name is read.
            st->object.parts.push_back(takeName(903));
        } else if (isWordIn({"JAVA", "EDITION", "MINING", "SQL"})) {
            unsupported(QStringLiteral("GRANT ON ") + upperText(peek()), peek().offset);
        } else {
            st->object = takeQualifiedName(903, 2, false);
        }
    }
    // The error differs by statement: a missing TO has its own code, a missing FROM gets the
    // general one.
    if (!acceptKw(toKw))
        fail(grant ? 946 : 905);
    do {
        const Token t = peek();
        if (acceptKw(K_PUBLIC)) {
            Name n;
            n.text = QStringLiteral("PUBLIC");
            n.offset = t.offset;
            st->grantees.push_back(n);
        } else {
            st->grantees.push_back(takeRoleName(987));
        }
    } while (acceptOp(TokenOp::Comma));
    if (grant) {
        // The options exist for GRANT only. HIERARCHY is accepted without being recorded.
        if (acceptKw(K_WITH)) {
            if (acceptKw(K_ADMIN))
                st->withAdminOption = true;
            else if (acceptKw(K_GRANT))
                st->withGrantOption = true;
            else if (!acceptWord("HIERARCHY"))
                fail(905);
            expectKw(K_OPTION, 994);
        }
        if (isKw(K_IDENTIFIED))
            unsupported(QStringLiteral("GRANT ... IDENTIFIED BY"), peek().offset);
    } else {
        for (;;) {
            if (acceptKw(K_CASCADE)) {
                expectKw(K_CONSTRAINTS);
                st->cascadeConstraints = true;
            } else if (!acceptKw(K_FORCE)) {
                break;
            }
        }
    }
    expectEnd();
    return st;
}

// ======================================================================= transactions, EXPLAIN, PL/SQL

StatementPtr Parser::parseTransaction()
{
    // Handles COMMIT, ROLLBACK and SAVEPOINT; the word just taken decides which.
    const Token t = take();
    if (t.code == K_SAVEPOINT) {
        auto st = std::make_shared<TransactionStatement>(StatementKind::Savepoint);
        st->offset = t.offset;
        st->savepoint = takeName(931);
        expectEnd();
        return st;
    }
    const bool commit = t.code == K_COMMIT;
    auto st =
        std::make_shared<TransactionStatement>(commit ? StatementKind::Commit : StatementKind::Rollback);
    st->offset = t.offset;
    acceptKw(K_WORK);
    // A named target is possible for ROLLBACK only, with or without the word SAVEPOINT.
    if (!commit && acceptKw(K_TO)) {
        acceptKw(K_SAVEPOINT);
        st->savepoint = takeName(931);
    } else if (!isEnd()) {
        const int start = peek().offset;
        // The additions are checked for their form and kept as text. A word that fits none of the
        // branches is left for expectEnd to reject.
        if (commit && acceptKw(K_COMMENT)) {
            if (peek().type != TokenType::String)
                fail(1780);
            take();
        } else if (commit && acceptWord("WRITE")) {
            while (acceptKw(K_WAIT) || acceptKw(K_NOWAIT) || acceptKw(K_IMMEDIATE) || acceptWord("BATCH")) {
            }
        } else if (acceptKw(K_FORCE)) {
            if (peek().type != TokenType::String)
                fail(1780);
            take();
            if (acceptOp(TokenOp::Comma))
                takeInteger(933);
        }
        st->otherText = slice(start, m_prevEnd);
    }
    expectEnd();
    return st;
}

// SET TRANSACTION is the one form implemented. SET ROLE and SET CONSTRAINTS are recognised as
// unsupported.
StatementPtr Parser::parseSet()
{
    const Token t = take();
    if (acceptKw(K_TRANSACTION)) {
        auto st = std::make_shared<TransactionStatement>(StatementKind::SetTransaction);
        st->offset = t.offset;
        const int start = peek().offset;
        if (acceptKw(K_READ)) {
            if (!acceptKw(K_ONLY) && !acceptWord("WRITE"))
                fail(905);
        } else if (acceptWord("ISOLATION")) {
            expectKw(K_LEVEL);
            if (acceptKw(K_READ))
                expectWord("COMMITTED");
            else
                expectWord("SERIALIZABLE");
        } else if (acceptWord("USE")) {
            expectKw(K_ROLLBACK);
            expectWord("SEGMENT");
            takeName(931);
        } else if (!isWord("NAME")) {
            fail(922);
        }
        // The name may follow another option or stand alone, and its string is kept only within
        // otherText.
        if (acceptWord("NAME")) {
            if (peek().type != TokenType::String)
                fail(1780);
            take();
        }
        st->otherText = slice(start, m_prevEnd);
        expectEnd();
        return st;
    }
    if (isKw(K_ROLE))
        unsupported(QStringLiteral("SET ROLE"), t.offset);
    if (isKw(K_CONSTRAINT) || isKw(K_CONSTRAINTS))
        unsupported(QStringLiteral("SET CONSTRAINTS"), t.offset);
    fail(922);
}

// The statement to explain is parsed by the normal dispatcher, so it becomes a full tree of its
// own inside this one. An unsupported form within it makes the whole EXPLAIN unsupported.
StatementPtr Parser::parseExplain()
{
    auto st = std::make_shared<ExplainPlanStatement>();
    st->offset = take().offset;
    expectKw(K_PLAN);
    if (acceptKw(K_SET)) {
        expectKw(K_STATEMENT_ID);
        expectOp(TokenOp::Eq, 927);
        if (peek().type != TokenType::String)
            fail(1780);
        st->statementId = m_lexer.stringValue(take());
        st->hasStatementId = true;
    }
    if (acceptKw(K_INTO))
        st->intoTable = takeQualifiedName(903, 2, true);
    expectKw(K_FOR);
    const Token first = peek();
    // Offsets inside the nested tree count from the start of the whole text, while its own text
    // begins at this position. Subtract this value to map one to the other.
    st->statementOffset = first.offset;
    if (!(isQueryStart() || isOp(TokenOp::LParen) ||
          isAnyKw({K_INSERT, K_UPDATE, K_DELETE, K_MERGE, K_CREATE, K_ALTER})))
        fail(905);
    st->statement = parseStatementBody();
    if (st->statement->offset < 0)
        st->statement->offset = first.offset;
    QString text = m_text.mid(first.offset);
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    if (text.endsWith(u';'))
        text.chop(1);
    // parse() fills in text and binds for the outer statement only, so the nested one receives its
    // own here.
    st->statement->text = text;
    st->statement->binds = m_lexer.binds();
    return st;
}

StatementPtr Parser::parsePlSql(int offset, const QString &unitType, bool orReplace, bool named)
{
    // Called for named units with the words up to the object type consumed, and for anonymous
    // blocks with nothing consumed.
    auto st = std::make_shared<PlSqlStatement>();
    st->offset = offset;
    st->unitType = unitType;
    st->orReplace = orReplace;
    if (named) {
        st->name = takeQualifiedName(931, 2, false);
        return st; // the body is kept, not parsed, and has no binds of its own
    }
    // An anonymous block: its binds are the client's. Lexed leniently: the block's own
    // syntax errors belong to the PL/SQL compiler.
    m_lexer.setLenient(true);
    // Goes back to the first token not yet taken, because looking ahead may have moved the lexer
    // beyond it. Without this the scan could miss the start of the block.
    m_lexer.setPosition(m_pos < m_tokens.size() ? m_tokens[m_pos].offset : m_lexer.position());
    // The tokens are thrown away; the loop runs so that the lexer sees every bind of the block. It
    // bypasses m_tokens, which is then out of step with the lexer, so nothing may be peeked
    // afterwards.
    for (;;) {
        const Token t = m_lexer.next();
        if (t.type == TokenType::End)
            break;
    }
    st->binds = m_lexer.binds();
    return st;
}

// ---- query forms of the sample schemas: LISTAGG overflow, IS JSON, JSON_TABLE

// ON OVERFLOW ERROR | TRUNCATE ['indicator'] [WITH | WITHOUT COUNT]
void Parser::parseListaggOverflow(Expr &e)
{
    take(); // ON
    take(); // OVERFLOW
    if (acceptWord("ERROR")) {
        e.overflow = QStringLiteral("ERROR");
        return;
    }
    if (!acceptKw(K_TRUNCATE))
        fail(905);
    e.overflow = QStringLiteral("TRUNCATE");
    // The indicator is optional. TRUNCATE without it leaves overflowIndicator null.
    if (peek().type == TokenType::String)
        e.overflowIndicator = parsePrimary();
    if (acceptKw(K_WITH)) {
        expectWord("COUNT");
        e.overflowCount = true;
    } else if (acceptWord("WITHOUT")) {
        expectWord("COUNT");
        e.overflowCount = false;
    }
}

// expr IS [NOT] JSON [STRICT | LAX]: a condition function named "IS JSON".
ExprPtr Parser::parseIsJson(const ExprPtr &left, bool negated)
{
    const Token w = take(); // JSON
    // The node is a Function so that it needs no expression kind of its own. isConditionFunction
    // recognises the name, which makes it valid in WHERE and CHECK.
    auto e = newExpr(ExprKind::Function, left->offset);
    Name n;
    n.text = QStringLiteral("IS JSON");
    n.offset = w.offset;
    e->parts.push_back(n);
    e->negated = negated;
    e->args.push_back(left);
    // LAX is the default and leaves name empty; only STRICT is stored there.
    if (!acceptWord("LAX") && isWord("STRICT"))
        e->name = upperText(take());
    if (isKw(K_WITH) || isWord("WITHOUT"))
        unsupported(QStringLiteral("IS JSON ... UNIQUE KEYS"), peek().offset);
    // The end offset is not set here; parsePredicate passes the result through done().
    return e;
}

// A path has to be a string literal, since an expression is not evaluated at this point.
QString Parser::takeJsonPath()
{
    const Token t = peek();
    if (t.type != TokenType::String)
        failAt(40597, t.offset);
    take();
    return m_lexer.stringValue(t);
}

// JSON_TABLE(expr [FORMAT JSON], 'path' COLUMNS (...))
std::shared_ptr<JsonTable> Parser::parseJsonTable()
{
    // Both tokens were checked by parseTablePrimary, which calls this only when the parenthesis is
    // present.
    take(); // JSON_TABLE
    take(); // (
    auto j = std::make_shared<JsonTable>();
    j->document = parseExpr();
    if (acceptWord("FORMAT"))
        expectWord("JSON");
    // The row path may be left out, in which case the whole document, "$", is the single row
    // source.
    if (acceptOp(TokenOp::Comma))
        j->rowPath = takeJsonPath();
    else
        j->rowPath = QStringLiteral("$");
    if (isWord("ERROR") || isKw(K_NULL) || isWord("EMPTY") || isKw(K_DEFAULT))
        unsupported(QStringLiteral("JSON_TABLE error clause"), peek().offset);
    expectWord("COLUMNS");
    j->columns = parseJsonColumns();
    expectOp(TokenOp::RParen, 907);
    return j;
}

// Calls itself for NESTED columns, so the result is a tree of column lists; the guard limits how
// deep it can go.
std::vector<JsonTableColumn> Parser::parseJsonColumns()
{
    DepthGuard guard(*this);
    std::vector<JsonTableColumn> out;
    expectOp(TokenOp::LParen, 906);
    do {
        JsonTableColumn c;
        c.offset = peek().offset;
        if (isWord("NESTED")) {
            take();
            acceptWord("PATH");
            c.nested = true;
            c.path = takeJsonPath();
            expectWord("COLUMNS");
            c.columns = parseJsonColumns();
            out.push_back(std::move(c));
            // In a do-while loop, continue jumps to the condition, so the comma is still looked
            // for after a nested or ordinality column.
            continue;
        }
        if (!isIdent())
            unexpected();
        c.name = makeName(take());
        if (acceptKw(K_FOR)) {
            expectWord("ORDINALITY");
            c.ordinality = true;
            out.push_back(std::move(c));
            continue;
        }
        // The type is optional: when PATH follows the name directly, the type is left empty.
        if (!isWord("PATH") && !isWord("EXISTS") && !isWord("FORMAT"))
            c.type = parseDataType();
        if (isWord("EXISTS") || isWord("FORMAT"))
            unsupported(QStringLiteral("JSON_TABLE ") + upperText(peek()) + QStringLiteral(" column"),
                        peek().offset);
        // Without PATH the member name is derived from the column name in lower case, so a column
        // ID reads "$.id".
        if (acceptWord("PATH"))
            c.path = takeJsonPath();
        else
            c.path = QStringLiteral("$.") + c.name.text.toLower();
        if (isKw(K_NULL) || isWord("ERROR") || isKw(K_DEFAULT) || isWord("EMPTY"))
            unsupported(QStringLiteral("JSON_TABLE column error clause"), peek().offset);
        out.push_back(std::move(c));
    } while (acceptOp(TokenOp::Comma));
    expectOp(TokenOp::RParen, 907);
    return out;
}

// Stored code: ALTER PROCEDURE/FUNCTION/PACKAGE/TRIGGER.
StatementPtr Parser::parseAlterCode(int offset)
{
    // Expects the object word under the cursor, as parseAlter leaves it there.
    auto st = std::make_shared<AlterCodeStatement>();
    st->offset = offset;
    st->objectType = upperText(take());
    st->name = takeQualifiedName(931, 2, false);
    // Saved before the word is consumed, since its text and offset are needed afterwards in
    // several branches.
    const Token action = peek();
    if (st->objectType == QLatin1String("TRIGGER") && (acceptWord("ENABLE") || acceptWord("DISABLE"))) {
        st->action = upperText(action);
    } else if (acceptWord("COMPILE")) {
        st->action = QStringLiteral("COMPILE");
        st->debug = acceptWord("DEBUG");
        // COMPILE may name a part of a package. The word PACKAGE stands for both parts and leaves
        // part empty.
        if (st->objectType == QLatin1String("PACKAGE")) {
            if (acceptKw(K_BODY))
                st->part = QStringLiteral("BODY");
            else if (acceptWord("SPECIFICATION"))
                st->part = QStringLiteral("SPECIFICATION");
            else
                acceptWord("PACKAGE");
        }
        // compiler settings are accepted and not kept
        while (!isEnd()) {
            if (acceptWord("REUSE")) {
                expectWord("SETTINGS");
                continue;
            }
            if (!isIdent())
                unexpected();
            take();
            // Settings have the form name = value, and the value is a single token of any type.
            expectOp(TokenOp::Eq, 905);
            take();
        }
    } else if (isEnd()) {
        failAt(905, action.offset);
    } else {
        unsupported(QStringLiteral("ALTER ") + st->objectType + u' ' + upperText(action), action.offset);
    }
    if (!isEnd())
        unexpected();
    return st;
}

// ======================================================================= CLUSTER / DATABASE LINK / TYPE

QString Parser::takeSizeBytes()
{
    // Returns the size in bytes as text: "4K" becomes 4096. Unlike takeSize, a unit other than K,
    // M or G that touches the number is an error.
    const Token t = peek();
    if (t.type != TokenType::Number)
        fail(922);
    take();
    QString digits = m_lexer.numberText(t);
    qint64 factor = 1;
    // 4K, 2M: the unit letter follows the number directly.
    const Token unit = peek();
    if (unit.type == TokenType::Identifier && unit.offset == m_prevEnd) {
        const QString u = upperText(unit);
        if (u == QLatin1String("K"))
            factor = 1024;
        else if (u == QLatin1String("M"))
            factor = 1024 * 1024;
        else if (u == QLatin1String("G"))
            factor = 1024LL * 1024 * 1024;
        else
            fail(922);
        take();
    } else if (digits.endsWith(u'K', Qt::CaseInsensitive) || digits.endsWith(u'M', Qt::CaseInsensitive)) {
        factor = digits.endsWith(u'K', Qt::CaseInsensitive) ? 1024 : 1024 * 1024;
        digits.chop(1);
    }
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    if (!ok || value < 0)
        failAt(922, t.offset);
    return QString::number(value * factor);
}

// Columns are followed by options in any order. A cluster is an index cluster unless HASHKEYS or
// HASH IS appears.
StatementPtr Parser::parseCreateCluster(int offset)
{
    auto st = std::make_shared<ObjectDdlStatement>();
    st->offset = offset;
    st->action = QStringLiteral("CREATE CLUSTER");
    st->name = takeQualifiedName(903, 2, false);
    expectOp(TokenOp::LParen, 906);
    do {
        ColumnDef c;
        c.offset = peek().offset;
        c.name = takeName(904);
        c.type = parseDataType();
        // Accepted for the form and not stored.
        acceptWord("SORT");
        st->columns.push_back(std::move(c));
    } while (acceptOp(TokenOp::Comma));
    expectOp(TokenOp::RParen, 907);
    static const std::initializer_list<const char *> storage = {
        "PCTFREE",  "PCTUSED",    "INITRANS", "MAXTRANS", "STORAGE",         "LOGGING",          "NOLOGGING",
        "PARALLEL", "NOPARALLEL", "CACHE",    "NOCACHE",  "ROWDEPENDENCIES", "NOROWDEPENDENCIES"};
    while (!isEnd()) {
        if (acceptWord("SIZE")) {
            st->size = takeSizeBytes();
        } else if (acceptKw(K_TABLESPACE)) {
            st->tablespace = takeName(2216);
        } else if (acceptKw(K_INDEX)) {
            st->hash = false;
        } else if (acceptWord("SINGLE")) {
            expectKw(K_TABLE);
            st->singleTable = true;
        } else if (acceptWord("HASHKEYS")) {
            st->hash = true;
            st->hashKeys = takeSignedNumber(922);
        } else if (isWord("HASH") && isKw(K_IS, 1)) {
            take();
            take();
            st->hash = true;
            const int start = peek().offset;
            // Parsed to find its end and check its syntax; the tree is dropped and the text kept.
            parseExpr();
            st->hashExpression = slice(start, m_prevEnd);
        } else if (isWordIn(storage)) {
            skipClause(storage);
        } else {
            fail(922);
        }
    }
    // HASH IS alone is incomplete. The number of keys may come before or after it, so this is
    // checked once all options are read.
    if (st->hash && st->hashKeys.isEmpty())
        fail(922);
    return st;
}

StatementPtr Parser::parseAlterCluster(int offset)
{
    auto st = std::make_shared<ObjectDdlStatement>();
    st->offset = offset;
    st->action = QStringLiteral("ALTER CLUSTER");
    st->name = takeQualifiedName(903, 2, false);
    static const std::initializer_list<const char *> storage = {
        "PCTFREE",  "PCTUSED",    "INITRANS", "MAXTRANS", "STORAGE",  "LOGGING",   "NOLOGGING",
        "PARALLEL", "NOPARALLEL", "CACHE",    "NOCACHE",  "ALLOCATE", "DEALLOCATE"};
    // At least one option is required after the name.
    if (isEnd())
        fail(922);
    while (!isEnd()) {
        if (acceptWord("SIZE"))
            st->size = takeSizeBytes();
        else if (isWordIn(storage))
            skipClause(storage);
        else
            fail(922);
    }
    return st;
}

// A link name may contain dots, as in "sales.world", and is still one name. It is cut from the
// text and put in upper case unless its first part is quoted.
Name Parser::takeLinkName()
{
    const Token first = peek();
    Name link = takeName(931);
    while (acceptOp(TokenOp::Dot))
        takeName(931);
    if (first.type != TokenType::QuotedIdentifier)
        link.text = slice(first.offset, m_prevEnd).toUpper();
    return link;
}

StatementPtr Parser::parseCreateDatabaseLink(int offset, bool isPublic)
{
    auto st = std::make_shared<ObjectDdlStatement>();
    st->offset = offset;
    st->action = QStringLiteral("CREATE DATABASE LINK");
    st->isPublic = isPublic;
    st->name.offset = peek().offset;
    // Stored as a single part, so the dots of the link are not mistaken for an owner.
    st->name.parts.push_back(takeLinkName());
    while (!isEnd()) {
        if (isWord("CONNECT") && isKw(K_TO, 1)) {
            take();
            take();
            if (acceptWord("CURRENT_USER")) {
                st->connectUser.text = QStringLiteral("CURRENT_USER");
                // CURRENT_USER connects as the session's user, so no password follows it.
                continue;
            }
            st->connectUser = takeName(1935);
            expectKw(K_IDENTIFIED, 988);
            expectKw(K_BY, 988);
            const Token pw = peek();
            if (pw.type == TokenType::QuotedIdentifier)
                st->password = m_lexer.identifier(pw);
            else if (pw.type == TokenType::Identifier)
                st->password = m_lexer.view(pw).toString();
            else
                fail(988);
            take();
        } else if (acceptKw(K_USING)) {
            if (peek().type != TokenType::String)
                fail(2019);
            // The connect string is kept as written and not resolved here.
            st->usingText = m_lexer.stringValue(take());
        } else if (isWord("AUTHENTICATED")) {
            unsupported(QStringLiteral("AUTHENTICATED BY"), peek().offset);
        } else {
            fail(933);
        }
    }
    return st;
}

StatementPtr Parser::parseAlterView(int offset)
{
    auto st = std::make_shared<ObjectDdlStatement>();
    st->offset = offset;
    st->action = QStringLiteral("ALTER VIEW");
    st->name = takeQualifiedName(903, 2, false);
    if (acceptWord("COMPILE")) {
        st->compile = true;
        expectEnd();
        return st;
    }
    // Reached for anything but COMPILE, and no return is needed since the call does not come back.
    unsupported(QStringLiteral("ALTER VIEW ") + upperText(peek()), peek().offset);
}

// Describes a type as the dictionary lists it, with owner, modifier and sizes in separate fields.
// parseDataType serves table columns instead and builds a DataType.
TypeReference Parser::parseTypeReference()
{
    TypeReference r;
    if (isWord("REF")) {
        take();
        r.modifier = QStringLiteral("REF");
    }
    // Built-in type names are reserved words; any identifier is taken here.
    auto takeTypeWord = [&]() {
        const Token t = peek();
        if (t.type != TokenType::Identifier && t.type != TokenType::QuotedIdentifier)
            fail(902);
        take();
        return m_lexer.identifier(t);
    };
    const Token first = peek();
    r.name = takeTypeWord();
    // With a dot, the word read first turns out to be the owner.
    if (acceptOp(TokenOp::Dot)) {
        r.owner = r.name;
        r.name = takeTypeWord();
    }
    // The built-in spellings are mapped only for a plain unquoted word. After REF or an owner the
    // same word names a user's type.
    if (first.type == TokenType::Identifier && r.owner.isEmpty() && r.modifier.isEmpty()) {
        const QString w = r.name;
        if (w == QLatin1String("DOUBLE") && acceptWord("PRECISION")) {
            r.name = QStringLiteral("FLOAT");
            r.precision = 126;
        } else if (w == QLatin1String("LONG") && acceptWord("RAW")) {
            r.name = QStringLiteral("LONG RAW");
        } else if (w == QLatin1String("VARCHAR")) {
            r.name = QStringLiteral("VARCHAR2");
        }
    }
    if (acceptOp(TokenOp::LParen)) {
        // Decides what the numbers in parentheses mean: NUMBER(10, 2) gives precision 10 and scale
        // 2, TIMESTAMP(3) gives scale 3, VARCHAR2(30) gives length 30.
        const bool numeric = r.name == QLatin1String("NUMBER") || r.name == QLatin1String("FLOAT") ||
                             r.name == QLatin1String("DECIMAL") || r.name == QLatin1String("NUMERIC");
        int first = -1;
        // A star leaves the value at -1, the mark for "not given".
        if (!acceptOp(TokenOp::Star))
            first = takeInteger(907);
        int second = -1;
        if (acceptOp(TokenOp::Comma)) {
            const QString t = takeSignedNumber(907);
            second = t.toInt();
        }
        (void)(acceptKw(K_CHAR) || acceptWord("BYTE"));
        expectOp(TokenOp::RParen, 907);
        if (numeric) {
            r.precision = first;
            r.scale = second;
        } else if (r.name == QLatin1String("TIMESTAMP")) {
            r.scale = first;
        } else {
            r.length = first;
        }
    }
    if (r.name == QLatin1String("TIMESTAMP") && isKw(K_WITH)) {
        take();
        const bool local = acceptWord("LOCAL");
        expectWord("TIME");
        expectWord("ZONE");
        r.name = local ? QStringLiteral("TIMESTAMP WITH LOCAL TIME ZONE")
                       : QStringLiteral("TIMESTAMP WITH TIME ZONE");
    }
    if (r.name == QLatin1String("INT") || r.name == QLatin1String("SMALLINT"))
        r.name = QStringLiteral("INTEGER");
    // Oracle's default of six fractional digits, filled in when none were written.
    if (r.name == QLatin1String("TIMESTAMP") && r.scale < 0)
        r.scale = 6;
    return r;
}

void Parser::parseTypeMember(TypeSpecStatement &st)
{
    if (isWord("PRAGMA")) {
        take();
        takeName(931);
        if (isOp(TokenOp::LParen))
            skipBalanced();
        return;
    }
    TypeMethod m;
    m.methodType = QStringLiteral("PUBLIC");
    bool method = false;
    for (;;) {
        if (isKw(K_NOT) && (isWord("FINAL", 1) || isWord("INSTANTIABLE", 1) || isWord("OVERRIDING", 1))) {
            take();
            take();
            method = true;
        } else if (isWordIn({"FINAL", "INSTANTIABLE", "OVERRIDING"}) &&
                   !(isOp(TokenOp::Comma, 1) || isOp(TokenOp::RParen, 1))) {
            take();
            method = true;
        } else if (isWord("MAP") && (isWord("MEMBER", 1))) {
            take();
            // MAP and ORDER do not set the method flag themselves; the look-ahead guarantees that
            // MEMBER follows, and that sets it.
            m.methodType = QStringLiteral("MAP");
        } else if (isKw(K_ORDER) && isWord("MEMBER", 1)) {
            take();
            m.methodType = QStringLiteral("ORDER");
        } else {
            break;
        }
    }
    if (acceptWord("MEMBER")) {
        method = true;
    } else if (acceptWord("STATIC")) {
        method = true;
        m.isStatic = true;
    } else if (acceptWord("CONSTRUCTOR")) {
        method = true;
        m.constructor = true;
    }
    if (!method) {
        TypeAttribute a;
        a.name = takeName(904).text;
        a.type = parseTypeReference();
        st.attributes.push_back(std::move(a));
        return;
    }
    if (acceptKw(K_FUNCTION))
        m.isFunction = true;
    else
        expectKw(K_PROCEDURE);
    m.name = takeName(931).text;
    if (acceptOp(TokenOp::LParen)) {
        do {
            TypeMethod::Param p;
            p.name = takeName(904).text;
            // IN is the default mode, with or without the word. "IN OUT" is two words, so OUT is
            // looked for after IN.
            p.mode = QStringLiteral("IN");
            if (acceptKw(K_IN)) {
                if (acceptWord("OUT"))
                    p.mode = QStringLiteral("IN OUT");
            } else if (acceptWord("OUT")) {
                p.mode = QStringLiteral("OUT");
            }
            acceptWord("NOCOPY");
            p.type = parseTypeReference();
            // The default value is parsed to get past it and is not stored.
            if (acceptKw(K_DEFAULT) || acceptOp(TokenOp::Assign))
                parseExpr();
            if (p.name == QLatin1String("SELF"))
                continue; // declared explicitly; the dictionary lists it like the implicit one
            m.params.push_back(std::move(p));
        } while (acceptOp(TokenOp::Comma));
        expectOp(TokenOp::RParen, 907);
    }
    if (m.isFunction) {
        // A function must state what it returns; a procedure has no such clause.
        expectKw(K_RETURN);
        if (m.constructor && isWord("SELF")) {
            take();
            expectKw(K_AS);
            expectWord("RESULT");
            // "RETURN SELF AS RESULT" names no type, so the type being created is filled in. Its
            // name has to be set before the members are parsed.
            m.result.name = st.name.last().text;
        } else {
            m.result = parseTypeReference();
        }
    }
    while (isWordIn({"DETERMINISTIC", "PARALLEL_ENABLE", "PIPELINED"}))
        take();
    st.methods.push_back(std::move(m));
}

StatementPtr Parser::parseCreateType(int offset, bool orReplace)
{
    auto st = std::make_shared<TypeSpecStatement>();
    st->offset = offset;
    st->unitType = QStringLiteral("TYPE");
    st->orReplace = orReplace;
    st->name = takeQualifiedName(931, 2, false);
    if (isEnd()) {
        // "CREATE TYPE t" without a body only announces the type, so that others can refer to it.
        st->typeKind = QStringLiteral("INCOMPLETE");
        return st;
    }
    if (acceptKw(K_FORCE))
        st->force = true;
    if (acceptWord("OID")) {
        if (peek().type != TokenType::String)
            fail(922);
        take();
    }
    if (isWord("AUTHID")) {
        // AUTHID and its value are consumed without being kept.
        take();
        take();
    }
    // A subtype is written UNDER its parent, without AS OBJECT, yet is an object type like any
    // other from here on.
    if (acceptWord("UNDER")) {
        st->supertype = parseTypeReference();
        st->typeKind = QStringLiteral("OBJECT");
    } else {
        if (!acceptKw(K_AS))
            expectKw(K_IS);
        if (acceptWord("OBJECT")) {
            st->typeKind = QStringLiteral("OBJECT");
        } else if (acceptWord("VARRAY") || (acceptWord("VARYING") && (expectWord("ARRAY"), true))) {
            st->typeKind = QStringLiteral("VARRAY");
            expectOp(TokenOp::LParen, 906);
            // The limit of the array is kept as text and not checked against a range.
            st->upperBound = takeSignedNumber(907);
            expectOp(TokenOp::RParen, 907);
            expectKw(K_OF);
            st->element = parseTypeReference();
        } else if (acceptKw(K_TABLE)) {
            st->typeKind = QStringLiteral("TABLE");
            expectKw(K_OF);
            st->element = parseTypeReference();
        } else {
            unsupported(QStringLiteral("CREATE TYPE ") + upperText(peek()), peek().offset);
        }
    }
    // An object type needs its member list. For the collection types a NOT NULL on the element is
    // accepted and not recorded.
    if (st->typeKind == QLatin1String("OBJECT")) {
        if (!isOp(TokenOp::LParen))
            fail(906);
        take();
        do {
            parseTypeMember(*st);
        } while (acceptOp(TokenOp::Comma));
        expectOp(TokenOp::RParen, 907);
    } else if (isKw(K_NOT) && isKw(K_NULL, 1)) {
        take();
        take();
    }
    // FINAL and INSTANTIABLE change nothing, so only their negated forms touch a flag. Statement
    // terminators are tolerated here, since this text is handled like a PL/SQL unit.
    while (!isEnd()) {
        if (isKw(K_NOT) && isWord("FINAL", 1)) {
            take();
            take();
            st->final = false;
        } else if (isKw(K_NOT) && isWord("INSTANTIABLE", 1)) {
            take();
            take();
            st->instantiable = false;
        } else if (acceptWord("FINAL") || acceptWord("INSTANTIABLE") || acceptWord("PERSISTABLE")) {
        } else if (isOp(TokenOp::Semicolon) || isOp(TokenOp::Slash)) {
            take();
        } else {
            fail(922);
        }
    }
    return st;
}

} // namespace

// The entry point. A fresh parser is used per call and the tree is returned by shared pointer.
// Syntax errors leave through throwOra; a recognised but unsupported statement is returned
// normally, so callers have to check the kind.
ast::StatementPtr parseStatement(const QString &sql, Language language)
{
    Parser parser(sql, language);
    return parser.parse();
}

} // namespace engine
