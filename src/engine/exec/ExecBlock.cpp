// Anonymous PL/SQL blocks, as far as the engine runs them: a DECLARE section of scalar
// variables (name [CONSTANT] type [NOT NULL] [:= | DEFAULT expr]) and a body of assignments,
// NULL, COMMIT, ROLLBACK and DML whose references to the variables become binds. Every other
// construct answers ORA-03001 naming it, before anything in the block runs. The PL/SQL engine
// that compiles and runs stored code replaces this file's interpreter when it comes.

#include "engine/exec/ExecBlock.h"
#include "engine/exec/Session.h"
#include "engine/sql/Lexer.h"
#include "engine/sql/Parser.h"
#include "engine/translate/TranslatorImpl.h"

#include <sqlite3.h>

namespace engine {

using sql::Lexer;
using sql::Token;
using sql::TokenOp;
using sql::TokenType;

namespace {

struct Variable
{
    QString name;
    ColumnInfo info;
    bool constant = false;
    bool notNull = false;
    QString initial; // the initial value's expression text, or empty
    int initialOffset = -1;
    QVariant value;
};

struct Step
{
    enum class Kind
    {
        Assign,
        Sql,
        Commit,
        Rollback
    };
    Kind kind = Kind::Sql;
    int target = -1; // Assign: the variable
    QString text;    // the expression or the statement
    int offset = -1; // where text starts in the block
};

struct Block
{
    std::vector<Variable> variables;
    QHash<QString, int> index;
    QHash<QString, ColumnInfo> infos;
    std::vector<Step> steps;
};

class BlockReader
{
public:
    BlockReader(const QString &text, Language language,
                const std::function<void(int, QStringList, int)> &fail)
        : m_text(text), m_lexer(m_text, language), m_fail(fail)
    {
        m_lexer.setLenient(true);
        m_lexer.setCollectBinds(false);
        for (;;) {
            const Token t = m_lexer.next();
            m_tokens.push_back(t);
            if (t.type == TokenType::End)
                break;
        }
    }

    BlockReader(const BlockReader &) = delete;
    BlockReader &operator=(const BlockReader &) = delete;

    Block read()
    {
        Block b;
        if (word(0) == QLatin1String("DECLARE")) {
            ++m_pos;
            while (!atEnd() && word(m_pos) != QLatin1String("BEGIN"))
                declaration(b);
        }
        if (word(m_pos) != QLatin1String("BEGIN"))
            unsupported(QStringLiteral("PL/SQL block form"), tok(m_pos).offset);
        ++m_pos;
        for (;;) {
            if (atEnd())
                m_fail(6550, {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("PLS-00103")}, -1);
            const QString w = word(m_pos);
            if (w == QLatin1String("END")) {
                ++m_pos;
                if (tok(m_pos).type == TokenType::Identifier)
                    ++m_pos; // the block's label
                if (tok(m_pos).op() == TokenOp::Semicolon)
                    ++m_pos;
                if (!atEnd())
                    unsupported(QStringLiteral("text after the end of a PL/SQL block"), tok(m_pos).offset);
                break;
            }
            if (w == QLatin1String("EXCEPTION"))
                unsupported(QStringLiteral("PL/SQL exception handlers"), tok(m_pos).offset);
            statement(b);
        }
        return b;
    }

private:
    const Token &tok(size_t i) const { return m_tokens[std::min(i, m_tokens.size() - 1)]; }
    bool atEnd() const { return tok(m_pos).type == TokenType::End; }
    QString word(size_t i) const
    {
        const Token &t = tok(i);
        return t.type == TokenType::Identifier ? m_lexer.identifier(t) : QString();
    }
    [[noreturn]] void unsupported(const QString &what, int offset) const
    {
        m_fail(3001, {what}, offset);
        Q_UNREACHABLE();
    }
    // A compile error, as the server reports it: ORA-06550 with the place and the PLS- text.
    [[noreturn]] void compileError(int offset, const QString &pls) const
    {
        int line = 1, column = 1;
        for (int i = 0; i < offset && i < m_text.size(); ++i) {
            if (m_text.at(i) == u'\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        m_fail(6550, {QString::number(line), QString::number(column), pls}, offset);
        Q_UNREACHABLE();
    }
    // The index of the ';' that ends the construct starting at m_pos (outside parentheses).
    size_t statementEnd() const
    {
        int depth = 0;
        for (size_t i = m_pos; i < m_tokens.size(); ++i) {
            const Token &t = m_tokens[i];
            if (t.type == TokenType::End)
                return i;
            if (t.op() == TokenOp::LParen)
                ++depth;
            else if (t.op() == TokenOp::RParen)
                --depth;
            else if (t.op() == TokenOp::Semicolon && depth <= 0)
                return i;
        }
        return m_tokens.size() - 1;
    }
    QString textBetween(size_t from, size_t to) const
    {
        const int start = tok(from).offset;
        const int stop = tok(to).type == TokenType::End ? int(m_text.size()) : tok(to).offset;
        QString s = m_text.mid(start, stop - start).trimmed();
        if (s.endsWith(u';'))
            s.chop(1);
        return s;
    }

    void declaration(Block &b)
    {
        const size_t end = statementEnd();
        const Token first = tok(m_pos);
        const QString w = word(m_pos);
        for (const char *kind : {"CURSOR", "TYPE", "SUBTYPE", "PROCEDURE", "FUNCTION", "PRAGMA"})
            if (w == QLatin1String(kind) && first.type == TokenType::Identifier)
                unsupported(QStringLiteral("PL/SQL ") + w + QStringLiteral(" declarations"), first.offset);
        if (first.type != TokenType::Identifier && first.type != TokenType::QuotedIdentifier)
            compileError(first.offset, QStringLiteral("PLS-00103: Encountered an unexpected symbol"));
        for (size_t i = m_pos; i < end; ++i)
            if (tok(i).op() == TokenOp::Other && m_lexer.view(tok(i)) == u"%")
                unsupported(QStringLiteral("%TYPE and %ROWTYPE declarations"), tok(i).offset);
        Variable v;
        v.name = m_lexer.identifier(first);
        size_t i = m_pos + 1;
        if (word(i) == QLatin1String("CONSTANT")) {
            v.constant = true;
            ++i;
        }
        if (word(i) == QLatin1String("EXCEPTION"))
            unsupported(QStringLiteral("PL/SQL exception declarations"), tok(i).offset);
        v.info = typeAt(i, end);
        if (word(i) == QLatin1String("NOT") && word(i + 1) == QLatin1String("NULL")) {
            v.notNull = true;
            i += 2;
        }
        if (i < end) {
            if (tok(i).op() != TokenOp::Assign && word(i) != QLatin1String("DEFAULT"))
                compileError(tok(i).offset, QStringLiteral("PLS-00103: Encountered the symbol \"") +
                                                m_lexer.view(tok(i)).toString() + u'"');
            v.initialOffset = tok(i + 1).offset;
            v.initial = textBetween(i + 1, end);
            if (v.initial.isEmpty())
                compileError(tok(i).offset, QStringLiteral("PLS-00103: Encountered the symbol \";\""));
        }
        if ((v.constant || v.notNull) && v.initial.isEmpty())
            compileError(first.offset,
                         v.constant ? QStringLiteral("PLS-00322: declaration of a constant '") + v.name +
                                          QStringLiteral("' must contain an initialization assignment")
                                    : QStringLiteral("PLS-00218: a variable declared NOT NULL must have an "
                                                     "initialization assignment"));
        if (b.index.contains(v.name))
            compileError(first.offset, QStringLiteral("PLS-00371: at most one declaration for '") + v.name +
                                           QStringLiteral("' is permitted"));
        v.info.name = v.name;
        b.index.insert(v.name, int(b.variables.size()));
        b.infos.insert(v.name, v.info);
        b.variables.push_back(std::move(v));
        m_pos = end + 1;
    }

    int number(size_t i) const { return m_lexer.view(tok(i)).toInt(); }

    // A scalar type: the name, then (n [CHAR | BYTE]) or (p [, s]).
    ColumnInfo typeAt(size_t &i, size_t end)
    {
        const Token t = tok(i);
        QString name = word(i);
        if (name.isEmpty() || i >= end)
            compileError(t.offset, QStringLiteral("PLS-00103: Encountered an unexpected symbol"));
        ++i;
        if ((name == QLatin1String("DOUBLE") && word(i) == QLatin1String("PRECISION")) ||
            (name == QLatin1String("LONG") && word(i) == QLatin1String("RAW"))) {
            name += u' ' + word(i);
            ++i;
        }
        int length = -1, scale = -1;
        bool chars = false;
        if (tok(i).op() == TokenOp::LParen) {
            if (tok(i + 1).type != TokenType::Number)
                compileError(tok(i + 1).offset,
                             QStringLiteral("PLS-00103: Encountered an unexpected symbol"));
            length = number(i + 1);
            i += 2;
            if (word(i) == QLatin1String("CHAR") || word(i) == QLatin1String("BYTE")) {
                chars = word(i) == QLatin1String("CHAR");
                ++i;
            } else if (tok(i).op() == TokenOp::Comma) {
                const bool negative = tok(i + 1).op() == TokenOp::Minus;
                scale = number(i + 1 + (negative ? 1 : 0)) * (negative ? -1 : 1);
                i += negative ? 3 : 2;
            }
            if (tok(i).op() != TokenOp::RParen)
                compileError(tok(i).offset, QStringLiteral("PLS-00103: Encountered an unexpected symbol"));
            ++i;
        }
        auto text = [&](OraType type, int max) {
            if (length < 1 && (type == OraType::Varchar2 || type == OraType::NVarchar2))
                compileError(t.offset, QStringLiteral("PLS-00215: String length constraints must be in range "
                                                      "(1 .. 32767)"));
            if (length < 0)
                length = 1;
            if (length < 1 || length > max)
                compileError(t.offset, QStringLiteral("PLS-00215: String length constraints must be in range "
                                                      "(1 .. 32767)"));
            ColumnInfo c = tr::textInfo(length, type);
            if (chars)
                c.dataLength = length * 4;
            return c;
        };
        if (name == QLatin1String("VARCHAR2") || name == QLatin1String("VARCHAR") ||
            name == QLatin1String("STRING"))
            return text(OraType::Varchar2, 32767);
        if (name == QLatin1String("NVARCHAR2"))
            return text(OraType::NVarchar2, 32767);
        if (name == QLatin1String("CHAR") || name == QLatin1String("CHARACTER"))
            return text(OraType::Char, 32767);
        if (name == QLatin1String("NCHAR"))
            return text(OraType::NChar, 32767);
        if (name == QLatin1String("CLOB") || name == QLatin1String("NCLOB") ||
            name == QLatin1String("LONG")) {
            ColumnInfo c = tr::textInfo(0, OraType::Clob);
            return c;
        }
        if (name == QLatin1String("NUMBER") || name == QLatin1String("NUMERIC") ||
            name == QLatin1String("DECIMAL") || name == QLatin1String("DEC")) {
            ColumnInfo c = tr::numberInfo();
            if (length > 38 || (length != -1 && length < 1))
                compileError(t.offset,
                             QStringLiteral("PLS-00216: NUMBER precision constraint must be in range "
                                            "(1 .. 38)"));
            c.precision = length;
            c.scale = length != -1 && scale == -1 ? 0 : scale;
            if (name != QLatin1String("NUMBER") && length == -1)
                c.scale = 0;
            return c;
        }
        for (const char *integer : {"INTEGER", "INT", "SMALLINT", "PLS_INTEGER", "BINARY_INTEGER", "NATURAL",
                                    "NATURALN", "POSITIVE", "POSITIVEN", "SIGNTYPE", "SIMPLE_INTEGER"})
            if (name == QLatin1String(integer)) {
                ColumnInfo c = tr::numberInfo();
                c.scale = 0;
                return c;
            }
        if (name == QLatin1String("FLOAT") || name == QLatin1String("REAL") ||
            name == QLatin1String("DOUBLE PRECISION") || name == QLatin1String("BINARY_FLOAT") ||
            name == QLatin1String("BINARY_DOUBLE"))
            return tr::numberInfo();
        if (name == QLatin1String("DATE"))
            return tr::dateInfo();
        if (name == QLatin1String("TIMESTAMP"))
            return tr::timestampInfo();
        if (name == QLatin1String("RAW")) {
            if (length < 1 || length > 32767)
                compileError(t.offset, QStringLiteral("PLS-00215: String length constraints must be in range "
                                                      "(1 .. 32767)"));
            return tr::rawInfo(length);
        }
        if (name == QLatin1String("BLOB") || name == QLatin1String("LONG RAW")) {
            ColumnInfo c = tr::rawInfo(0);
            c.type = OraType::Blob;
            c.typeName = QStringLiteral("BLOB");
            return c;
        }
        unsupported(QStringLiteral("PL/SQL variables of type ") + name, t.offset);
    }

    void statement(Block &b)
    {
        const size_t end = statementEnd();
        const Token first = tok(m_pos);
        const QString w = word(m_pos);
        Step s;
        s.offset = first.offset;
        if ((first.type == TokenType::Identifier || first.type == TokenType::QuotedIdentifier) &&
            tok(m_pos + 1).op() == TokenOp::Assign) {
            const QString name = m_lexer.identifier(first);
            const auto it = b.index.constFind(name);
            if (it == b.index.constEnd())
                compileError(first.offset, QStringLiteral("PLS-00201: identifier '") + name +
                                               QStringLiteral("' must be declared"));
            if (b.variables[size_t(it.value())].constant)
                compileError(first.offset, QStringLiteral("PLS-00363: expression '") + name +
                                               QStringLiteral("' cannot be used as an assignment target"));
            s.kind = Step::Kind::Assign;
            s.target = it.value();
            s.text = textBetween(m_pos + 2, end);
            s.offset = tok(m_pos + 2).offset;
            if (s.text.isEmpty())
                compileError(tok(end).offset, QStringLiteral("PLS-00103: Encountered the symbol \";\""));
        } else if (w == QLatin1String("NULL") && end == m_pos + 1) {
            m_pos = end + 1;
            return;
        } else if ((w == QLatin1String("COMMIT") || w == QLatin1String("ROLLBACK")) &&
                   (end == m_pos + 1 || (end == m_pos + 2 && word(m_pos + 1) == QLatin1String("WORK")))) {
            s.kind = w == QLatin1String("COMMIT") ? Step::Kind::Commit : Step::Kind::Rollback;
        } else if (w == QLatin1String("INSERT") || w == QLatin1String("UPDATE") ||
                   w == QLatin1String("DELETE") || w == QLatin1String("MERGE")) {
            for (size_t i = m_pos; i < end; ++i)
                if (word(i) == QLatin1String("RETURNING") || word(i) == QLatin1String("RETURN"))
                    unsupported(QStringLiteral("RETURNING INTO in PL/SQL"), tok(i).offset);
            s.kind = Step::Kind::Sql;
            s.text = textBetween(m_pos, end);
        } else if (w == QLatin1String("SELECT") || w == QLatin1String("WITH")) {
            unsupported(QStringLiteral("PL/SQL SELECT INTO"), first.offset);
        } else if (w == QLatin1String("COMMIT") || w == QLatin1String("ROLLBACK") ||
                   w == QLatin1String("SAVEPOINT") || w == QLatin1String("SET") ||
                   w == QLatin1String("LOCK")) {
            unsupported(QStringLiteral("PL/SQL ") + w + QStringLiteral(" statement of this form"),
                        first.offset);
        } else if (first.op() == TokenOp::Lt) {
            unsupported(QStringLiteral("PL/SQL labels"), first.offset);
        } else if (first.type == TokenType::Identifier &&
                   (tok(m_pos + 1).op() == TokenOp::LParen || tok(m_pos + 1).op() == TokenOp::Dot ||
                    end == m_pos + 1) &&
                   !sql::isReservedKeyword(first.keyword())) {
            for (const char *control :
                 {"RAISE", "RETURN", "EXIT", "CONTINUE", "GOTO", "CLOSE", "OPEN", "FETCH"})
                if (w == QLatin1String(control))
                    unsupported(QStringLiteral("PL/SQL ") + w + QStringLiteral(" statement"), first.offset);
            unsupported(QStringLiteral("PL/SQL procedure calls"), first.offset);
        } else if (!w.isEmpty()) {
            unsupported(QStringLiteral("PL/SQL ") + w + QStringLiteral(" statement"), first.offset);
        } else {
            compileError(first.offset, QStringLiteral("PLS-00103: Encountered the symbol \"") +
                                           m_lexer.view(first).toString() + u'"');
        }
        b.steps.push_back(std::move(s));
        m_pos = end + 1;
    }

    // The reader keeps its own copy of the text: the lexer refers to it for as long as the
    // reader lives, whatever becomes of the caller's string.
    const QString m_text;
    Lexer m_lexer;
    std::function<void(int, QStringList, int)> m_fail;
    std::vector<Token> m_tokens;
    size_t m_pos = 0;
};

tr::Cat categoryOf(OraType t)
{
    return tr::catOfType(t);
}

} // namespace

qint64 exec::block::executeBlock(ExecContext &ctx, const ast::PlSqlStatement &statement)
{
    const QString &text = statement.text;
    const Language lang = ctx.language();
    BlockReader reader(text, lang, [&](int code, const QStringList &args, int offset) {
        ctx.fail(code, args, offset < 0 ? statement.offset : offset);
    });
    Block block = reader.read();

    // The block's variables are in view of its statements while it runs, and only then.
    struct Scope
    {
        ExecContext &ctx;
        Scope(ExecContext &context, const QHash<QString, ColumnInfo> &variables) : ctx(context)
        {
            ctx.setBlockVariables(variables);
        }
        ~Scope() { ctx.setBlockVariables(std::nullopt); }
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;
    } scope(ctx, block.infos);

    // A statement of the block, translated with the variables in view (never cached).
    auto prepared = [&](const QString &sql) {
        auto t = std::make_shared<PreparedText>();
        t->key = sql;
        t->statement = parseStatement(sql, lang);
        t->version = ctx.generation();
        switch (t->statement->kind) {
        case ast::StatementKind::Select:
        case ast::StatementKind::Insert:
        case ast::StatementKind::Update:
        case ast::StatementKind::Delete:
        case ast::StatementKind::Merge:
            t->translation = std::make_shared<Translation>(translate(*t->statement, ctx.resolver()));
            break;
        default:
            ctx.fail(3001, {QStringLiteral("PL/SQL")}, statement.offset);
        }
        return t;
    };
    auto bindVariables = [&](StatementImpl &inner) {
        const QStringList names = inner.parameterNames();
        for (int k = 0; k < names.size(); ++k) {
            const auto it = block.index.constFind(names[k]);
            if (it == block.index.constEnd())
                ctx.fail(1008);
            inner.bind(k, block.variables[size_t(it.value())].value);
        }
    };
    // Runs `SELECT expr` and keeps the value as the variable's type stores it. The row source
    // has no column a variable's name could meet (DUAL's DUMMY would hide a variable DUMMY).
    static const QString from = QStringLiteral(" FROM (SELECT 1 \"q$one\" FROM dual)");
    auto evaluate = [&](Variable &v, const QString &expression) {
        const tr::Cat target = categoryOf(v.info.type);
        QString sql = QStringLiteral("SELECT ") + expression + from;
        auto text = prepared(sql);
        const ColumnInfo got = text->translation->columns.value(0);
        const tr::Cat have = categoryOf(got.type);
        QString wrapped;
        if (target != have) {
            switch (target) {
            case tr::Cat::Text:
                wrapped = QStringLiteral("TO_CHAR(") + expression + u')';
                break;
            case tr::Cat::Num:
                wrapped = QStringLiteral("TO_NUMBER(") + expression + u')';
                break;
            case tr::Cat::Date:
                wrapped = have == tr::Cat::Text
                              ? QString(QStringLiteral("TO_DATE(") + expression + u')')
                              : QString(QStringLiteral("CAST(") + expression + QStringLiteral(" AS DATE)"));
                break;
            case tr::Cat::Ts:
                wrapped =
                    have == tr::Cat::Text
                        ? QString(QStringLiteral("TO_TIMESTAMP(") + expression + u')')
                        : QString(QStringLiteral("CAST(") + expression + QStringLiteral(" AS TIMESTAMP)"));
                break;
            case tr::Cat::Raw:
                wrapped = QStringLiteral("HEXTORAW(") + expression + u')';
                break;
            case tr::Cat::Tz:
                wrapped =
                    QStringLiteral("CAST(") + expression + QStringLiteral(" AS TIMESTAMP WITH TIME ZONE)");
                break;
            case tr::Cat::Ym:
                wrapped =
                    QStringLiteral("CAST(") + expression + QStringLiteral(" AS INTERVAL YEAR(9) TO MONTH)");
                break;
            case tr::Cat::Ds:
                wrapped = QStringLiteral("CAST(") + expression +
                          QStringLiteral(" AS INTERVAL DAY(9) TO SECOND(9))");
                break;
            case tr::Cat::Unknown:
                break;
            }
        }
        if (target == tr::Cat::Num && v.info.scale >= 0) {
            const QString base = wrapped.isEmpty() ? expression : wrapped;
            if (v.info.precision > 0)
                wrapped = QStringLiteral("CAST(") + base + QStringLiteral(" AS NUMBER(") +
                          QString::number(v.info.precision) + QStringLiteral(", ") +
                          QString::number(v.info.scale) + QStringLiteral("))");
            else
                wrapped = QStringLiteral("ROUND(") + base + QStringLiteral(", ") +
                          QString::number(v.info.scale) + u')';
        }
        if (target == tr::Cat::Date || target == tr::Cat::Ts) {
            // the storage text itself, fraction and all
            wrapped = QStringLiteral("TO_CHAR(") + (wrapped.isEmpty() ? expression : wrapped) +
                      (target == tr::Cat::Ts ? QStringLiteral(", 'YYYY-MM-DD HH24:MI:SS.FF9')")
                                             : QStringLiteral(", 'YYYY-MM-DD HH24:MI:SS')"));
        }
        if (!wrapped.isEmpty())
            text = prepared(QStringLiteral("SELECT ") + wrapped + from);
        const auto inner = ctx.statement(text);
        bindVariables(*inner);
        QVariant value;
        try {
            inner->execute();
            if (inner->next())
                value = inner->value(0);
        } catch (OraException &e) {
            inner->close();
            if (e.code() == 1438)
                ctx.fail(6502, {QStringLiteral(": number precision too large")});
            throw;
        }
        inner->close();
        if (value.typeId() == QMetaType::QDateTime) {
            const QDateTime dt = value.toDateTime();
            value = target == tr::Cat::Ts
                        ? dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + QStringLiteral("000000")
                        : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        }
        if (target == tr::Cat::Text && !value.isNull()) {
            QString s = value.toString();
            const bool chars = v.info.dataLength > v.info.charLength;
            const qsizetype size = chars ? s.size() : s.toUtf8().size();
            if (v.info.type != OraType::Clob && size > v.info.charLength)
                ctx.fail(6502, {QStringLiteral(": character string buffer too small")});
            if ((v.info.type == OraType::Char || v.info.type == OraType::NChar) &&
                s.size() < v.info.charLength)
                s = s.leftJustified(v.info.charLength, u' ');
            value = s;
        }
        if (target == tr::Cat::Raw && !value.isNull() && v.info.type == OraType::Raw &&
            value.toByteArray().size() > v.info.dataLength)
            ctx.fail(6502, {QStringLiteral(": raw variable length too long")});
        if (v.notNull && value.isNull())
            ctx.fail(6502);
        v.value = value;
    };

    const bool opened = !ctx.inTransaction();
    bool ownTransaction = opened;
    ctx.beginWrite();
    sqlExec(ctx.db(), QStringLiteral("SAVEPOINT \"q$block\""));
    try {
        for (Variable &v : block.variables)
            if (!v.initial.isEmpty())
                evaluate(v, v.initial);
        for (const Step &s : block.steps) {
            switch (s.kind) {
            case Step::Kind::Assign:
                evaluate(block.variables[size_t(s.target)], s.text);
                break;
            case Step::Kind::Sql: {
                const auto inner = ctx.statement(prepared(s.text));
                bindVariables(*inner);
                inner->execute();
                inner->close();
                break;
            }
            case Step::Kind::Commit:
            case Step::Kind::Rollback:
                // The work so far ends here; what follows is a transaction of its own.
                sqlExec(ctx.db(), QStringLiteral("RELEASE \"q$block\""));
                if (s.kind == Step::Kind::Commit)
                    ctx.commitWork();
                else
                    ctx.rollbackWork();
                ctx.beginWrite();
                ownTransaction = true;
                sqlExec(ctx.db(), QStringLiteral("SAVEPOINT \"q$block\""));
                break;
            }
        }
    } catch (OraException &e) {
        char *error = nullptr;
        sqlite3_exec(ctx.db(), "ROLLBACK TO \"q$block\"; RELEASE \"q$block\"", nullptr, nullptr, &error);
        sqlite3_free(error);
        if (ownTransaction)
            ctx.rollbackWork();
        e.setOffset(-1);
        throw;
    }
    sqlExec(ctx.db(), QStringLiteral("RELEASE \"q$block\""));
    return 1;
}

} // namespace engine
