#pragma once

// Oracle SQL tokens. A token is only a position and a length in the statement text;
// values (identifier case, string quotes) are decoded when the parser asks for them,
// so lexing a statement allocates almost nothing.

#include "engine/OraError.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace engine::sql {

// Words the parser looks for. R: reserved (never an unquoted identifier); K: keyword only.
// The pseudo-columns LEVEL, ROWID, ROWNUM, SYSDATE, UID and USER are reserved but still
// valid in expressions.
#define QUARNEL_SQL_KEYWORDS(R, K)                                                                                       \
    R(ACCESS)                                                                                                            \
    R(ADD)                                                                                                               \
    R(ALL)                                                                                                               \
    R(ALTER)                                                                                                             \
    R(AND) R(ANY) R(AS) R(ASC) R(AUDIT) R(BETWEEN) R(BY) R(CHAR) R(CHECK) R(CLUSTER) R(COLUMN) R(COMMENT) R(             \
        COMPRESS) R(CONNECT) R(CREATE) R(CURRENT) R(DATE) R(DECIMAL) R(DEFAULT) R(DELETE) R(DESC)                        \
        R(DISTINCT) R(DROP) R(ELSE) R(EXCLUSIVE) R(EXISTS) R(FILE) R(FLOAT) R(FOR) R(FROM) R(GRANT) R(GROUP)             \
            R(HAVING) R(IDENTIFIED) R(IMMEDIATE) R(IN) R(INCREMENT) R(INDEX) R(INITIAL) R(INSERT) R(                     \
                INTEGER) R(INTERSECT) R(INTO) R(IS) R(LEVEL) R(LIKE) R(LOCK) R(LONG) R(MAXEXTENTS) R(MINUS)              \
                R(MLSLABEL) R(MODE) R(MODIFY) R(NOAUDIT) R(NOCOMPRESS) R(NOT) R(NOWAIT) R(NULL) R(NUMBER) R(             \
                    OF) R(OFFLINE) R(ON) R(ONLINE) R(OPTION) R(OR) R(ORDER) R(PCTFREE)                                   \
                    R(PRIOR) R(PRIVILEGES) R(PUBLIC) R(RAW) R(RENAME) R(RESOURCE) R(REVOKE) R(ROW) R(                    \
                        ROWID) R(ROWNUM) R(ROWS) R(SELECT) R(SESSION) R(SET) R(SHARE) R(SIZE) R(SMALLINT)                \
                        R(START) R(SUCCESSFUL) R(SYNONYM) R(SYSDATE) R(TABLE) R(THEN) R(TO) R(                           \
                            TRIGGER) R(UID) R(UNION) R(UNIQUE) R(UPDATE) R(USER) R(VALIDATE) R(VALUES)                   \
                            R(VARCHAR) R(VARCHAR2) R(VIEW) R(WHENEVER) R(WHERE) R(WITH) K(ACCOUNT) K(ADMIN) K(ALWAYS) K( \
                                BEGIN) K(BITMAP) K(BODY) K(BOTH) K(CASCADE) K(CASE) K(CAST) K(COMMIT)                    \
                                K(CONSTRAINT) K(CONSTRAINTS) K(CROSS) K(CUBE) K(CURRVAL) K(CYCLE) K(DECLARE) K(          \
                                    DEFERRABLE) K(DEFERRED) K(DIRECTORY) K(DISABLE) K(EDITIONABLE) K(ENABLE)             \
                                    K(END) K(ESCAPE) K(EXPIRE) K(EXPLAIN) K(                                             \
                                        EXTERNALLY) K(EXTRACT) K(FIRST) K(FOREIGN) K(FORCE) K(FULL) K(FUNCTION)          \
                                        K(GENERATED) K(GLOBAL) K(GLOBALLY) K(GROUPING) K(IDENTITY) K(IGNORE) K(          \
                                            INITIALLY) K(INNER) K(INTERVAL) K(JOIN) K(KEEP)                              \
                                            K(KEY) K(KILL) K(LAST) K(LEADING) K(LEFT) K(MATCHED) K(MAXVALUE) K(          \
                                                MERGE) K(MINVALUE) K(MODEL) K(NATURAL) K(NEXTVAL) K(CACHE)               \
                                                K(NOCACHE) K(NOCYCLE) K(                                                 \
                                                    NOMAXVALUE) K(NOMINVALUE) K(NONE)                                    \
                                                    K(NONEDITIONABLE) K(NOORDER) K(NORELY) K(NOVALIDATE) K(              \
                                                        NULLS) K(ONLY) K(ORGANIZATION) K(OUTER) K(OVER) K(PACKAGE)       \
                                                        K(PARTITION) K(PASSWORD) K(PIVOT) K(PLAN) K(PRESERVE) K(         \
                                                            PRIMARY) K(PROCEDURE) K(PROFILE)                             \
                                                            K(PURGE) K(QUOTA) K(RANGE) K(READ) K(                        \
                                                                REFERENCES) K(RELY) K(REPLACE) K(RESPECT)                \
                                                                K(RETURN) K(RETURNING) K(REVERSE) K(                     \
                                                                    RIGHT) K(ROLE) K(ROLLBACK) K(ROLLUP) K(SAMPLE)       \
                                                                    K(SAVEPOINT) K(SEQUENCE) K(SETS) K(SIBLINGS) K(      \
                                                                        SOME) K(SYSTEM)                                  \
                                                                        K(TABLESPACE) K(TEMPORARY) K(                    \
                                                                            TIMESTAMP) K(TRAILING)                       \
                                                                            K(TRANSACTION) K(TRIM) K(                    \
                                                                                TRUNCATE) K(TYPE)                        \
                                                                                K(UNLIMITED) K(UNLOCK) K(                \
                                                                                    UNPIVOT)                             \
                                                                                    K(USING) K(WAIT) K(WHEN) K(          \
                                                                                        WITHIN) K(WORK)                  \
                                                                                        K(LOG) K(OFFSET) K(              \
                                                                                            FETCH) K(LATERAL)            \
                                                                                            K(APPLY) K(                  \
                                                                                                VERSIONS)                \
                                                                                                K(STATEMENT_ID)          \
                                                                                                    K(NOCOPY)

enum Keyword : quint16
{
    K_NOT_KEYWORD = 0,
#define QUARNEL_KW_ENUM(w) K_##w,
    QUARNEL_SQL_KEYWORDS(QUARNEL_KW_ENUM, QUARNEL_KW_ENUM)
#undef QUARNEL_KW_ENUM
        K_COUNT
};

enum class TokenType : quint8
{
    End,              // end of the statement (also a final ';')
    Identifier,       // unquoted word; keyword set when it is one
    QuotedIdentifier, // "Name"
    Number,
    String, // '...', N'...', q'[...]'
    Bind,   // :NAME or :1
    Operator,
    Comment, // -- ... and /* ... */ (hints included); only when asked for
};

enum class TokenOp : quint16
{
    None,
    LParen,
    RParen,
    Comma,
    Semicolon,
    Dot,
    Plus,
    Minus,
    Star,
    Slash,
    Eq,
    Ne,
    Lt,
    Gt,
    Le,
    Ge,
    Concat,
    Arrow,
    Assign,
    Range,
    Power,
    At,
    OuterJoin,
    Other, // any other character, only in lenient mode (PL/SQL bodies)
};

struct Token
{
    TokenType type = TokenType::End;
    quint8 flags = 0;
    quint16 code = 0; // Keyword for identifiers, TokenOp for operators
    int offset = 0;
    int length = 0;

    enum Flags : quint8
    {
        National = 1,      // N'...'
        QQuote = 2,        // q'[...]'
        Hint = 4,          // comment starting with /*+ or --+
        BinaryFloat = 8,   // number with an f suffix
        BinaryDouble = 16, // number with a d suffix
    };

    int end() const { return offset + length; }
    Keyword keyword() const { return type == TokenType::Identifier ? Keyword(code) : K_NOT_KEYWORD; }
    TokenOp op() const { return type == TokenType::Operator ? TokenOp(code) : TokenOp::None; }
};

bool isReservedKeyword(Keyword keyword);
const char *keywordText(Keyword keyword);

class Lexer
{
public:
    explicit Lexer(const QString &text, Language language = Language::English);

    // The next token; End at the end of the text, or at a ';' followed only by white space
    // and comments. Throws OraException (ORA-00911, ORA-01756, ORA-00972, ...) with the
    // offset of the offending character unless lenient.
    Token next();

    void setReturnComments(bool on) { m_returnComments = on; }
    // Lenient: never throws; for PL/SQL text, which is kept but not parsed here.
    void setLenient(bool on) { m_lenient = on; }
    void setCollectBinds(bool on) { m_collectBinds = on; }
    // Off: words are not looked up among the keywords (their code stays K_NOT_KEYWORD), for a
    // reader that only wants their text.
    void setKeywordLookup(bool on) { m_keywordLookup = on; }
    int position() const { return m_pos; }
    void setPosition(int pos) { m_pos = pos; }

    // Bind names in order of first appearance, without the colon.
    const QStringList &binds() const { return m_binds; }

    const QString &text() const { return m_text; }
    QStringView view(const Token &token) const { return QStringView(m_text).mid(token.offset, token.length); }
    // Identifier: upper case; quoted identifier: exact, without the quotes; bind: its name.
    QString identifier(const Token &token) const;
    // The value of a string literal: quotes removed, '' unescaped.
    QString stringValue(const Token &token) const;
    // The text between a string literal's quotes as written: its value, unless it holds a
    // doubled quote (*escaped), which stringValue reads as one.
    QStringView stringBody(const Token &token, bool *escaped) const;
    // A number literal without its f/d suffix.
    QString numberText(const Token &token) const;

    // Every token of a text, comments included when asked; throws like next().
    static std::vector<Token> tokenize(const QString &text, bool withComments = false);

private:
    [[noreturn]] void fail(int code, int offset, const QStringList &args = {});
    Token make(TokenType type, int start, quint16 code = 0, quint8 flags = 0);
    Token lexWord(int start);
    Token lexQuoted(int start);
    Token lexNumber(int start);
    Token lexString(int start, int quotePos, quint8 flags);
    Token lexQString(int start, int quotePos, quint8 flags);
    Token lexBind(int start);
    void checkIdentifierLength(int start, int from, int to);
    void addBind(QString name);

    const QString &m_text;
    const QChar *m_data;
    int m_size;
    int m_pos = 0;
    int m_end; // the text without trailing white space
    Language m_language;
    bool m_returnComments = false;
    bool m_lenient = false;
    bool m_collectBinds = true;
    bool m_keywordLookup = true;
    QStringList m_binds;
};

} // namespace engine::sql
