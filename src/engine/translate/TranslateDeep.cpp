// Calls nested deeper than SQLite's parser takes. SQLite's parser holds about thirty nested
// function calls, while Oracle's bound is its own parser's (the engine's: its depth guard). A
// deep nest of calls is cut into pieces of a few levels, each a statement of its own run by
// ora_eval(text, value...): the outermost piece's text is ora_eval's first argument in the
// statement; each piece ends where the next begins, with ora_eval(?i, ?1, ..., ?n) running
// the next piece's text; every piece gets the same values, ?1.. the texts of the inner pieces
// and then the values the pieces read from the row (columns, binds, subqueries, aggregates),
// which the statement computes. So the statement's own nesting and each piece's stay shallow
// however deep the calls go.

#include "engine/functions/BuiltinFunctions.h"
#include "engine/translate/ExprChildren.h"
#include "engine/translate/TranslatorImpl.h"

namespace engine {

using namespace tr;
using ast::Expr;
using ast::ExprKind;

namespace tr {

namespace {

// Calls nested this deep are cut into pieces; below it SQLite parses them as they are.
constexpr int kDeepCalls = 16;
// Calls of one piece: each may be a few nested SQLite calls, and a piece's text must stay
// well inside SQLite's parser stack.
constexpr int kPieceCalls = 6;
// Values one ora_eval call takes (SQLite's limit on a function's arguments is 127).
constexpr int kPieceValues = 120;

bool isLiteral(const Expr &e)
{
    return e.kind == ExprKind::String || e.kind == ExprKind::Number || e.kind == ExprKind::Null ||
           e.kind == ExprKind::DateLit || e.kind == ExprKind::TimestampLit;
}

// A node a piece may hold: a plain call of a built-in function, a CASE, a CAST, or arithmetic
// and || between them (NVL(x, 0) + 1 nests as a call does), whose value depends on its children
// only.
bool inPiece(const Expr &e)
{
    if (e.kind == ExprKind::Case || e.kind == ExprKind::Cast)
        return true;
    if (e.kind == ExprKind::Unary)
        return e.text == QLatin1String("-") || e.text == QLatin1String("+");
    if (e.kind == ExprKind::Binary)
        return e.text == QLatin1String("+") || e.text == QLatin1String("-") || e.text == QLatin1String("*") ||
               e.text == QLatin1String("/") || e.text == QLatin1String("||");
    if (e.kind != ExprKind::Function || e.over || e.keep || e.withinGroup || e.query || e.star ||
        e.distinct || e.overflowIndicator || !e.argNames.empty() || e.parts.size() != 1 || e.parts[0].quoted)
        return false;
    const QString name = e.parts[0].text.toUpper();
    if (isAggregateName(name) || name.startsWith(QLatin1String("CONNECT_BY_")) ||
        name == QLatin1String("SYS_CONNECT_BY_PATH") || name.startsWith(QLatin1String("GROUPING")))
        return false;
    const fn::BuiltinFunction *f = fn::findBuiltinFunction(name);
    return f && f->form != fn::FunctionForm::Unsupported;
}

// Whether calls nest at least `levels` deep under e (a walk that stops at that depth).
bool nestsDeeper(const Expr &e, int levels)
{
    if (!inPiece(e))
        return false;
    if (levels <= 1)
        return true;
    bool deep = false;
    forEachChild(e, [&](const Expr &c) { deep = deep || nestsDeeper(c, levels - 1); });
    return deep;
}

// Thrown while a piece is written when it meets a node it cannot hold: the expression is then
// translated as it stands.
struct NotAPiece
{
};

} // namespace

bool Translator::deepExpression(const Expr &e, Scope &scope, TExpr &out)
{
    if (m_inPiece) {
        // inside a piece every node is a call of the piece, a literal or one of its values
        if (!inPiece(e) && !isLiteral(e))
            throw NotAPiece{};
        return false;
    }
    if (tableExpr || m_noPieces || !nestsDeeper(e, kDeepCalls))
        return false;

    // The pieces' roots, outermost first, and the values they read from the row.
    std::vector<const Expr *> roots{&e};
    std::vector<const Expr *> values;
    for (size_t r = 0; r < roots.size(); ++r) {
        std::vector<std::pair<const Expr *, int>> stack{{roots[r], 0}};
        while (!stack.empty()) {
            const auto [node, level] = stack.back();
            stack.pop_back();
            forEachChild(*node, [&](const Expr &c) {
                if (isLiteral(c))
                    return;
                if (!inPiece(c))
                    values.push_back(&c);
                else if (level + 1 == kPieceCalls)
                    roots.push_back(&c);
                else
                    stack.push_back({&c, level + 1});
            });
        }
    }
    const int n = int(roots.size() - 1 + values.size());
    if (n > kPieceValues)
        return false; // SQLite's own refusal of the nest stands (ORA-01778)

    // The values, computed by the statement: pieces name them ?k, with their types.
    QStringList arguments;
    std::unordered_map<const Expr *, TExpr> presets;
    for (size_t i = 0; i < values.size(); ++i) {
        TExpr v = expr(values[i], scope);
        arguments << v.sql;
        v.sql = QStringLiteral("?") + QString::number(int(roots.size()) + int(i));
        v.isColumn = false;
        v.rowidBase.clear();
        v.stringLiteral = false;
        presets.emplace(values[i], v);
    }
    QString forward;
    for (int k = 1; k <= n; ++k)
        forward += QStringLiteral(", ?") + QString::number(k);

    // The pieces, innermost first: each stands in the piece above it as the call of its text.
    QStringList texts(qsizetype(roots.size()));
    TExpr top;
    try {
        m_inPiece = true;
        m_presets = std::move(presets);
        for (size_t r = roots.size(); r-- > 0;) {
            TExpr piece = expr(roots[r], scope);
            texts[qsizetype(r)] = QStringLiteral("SELECT ") + piece.sql;
            if (r == 0) {
                top = piece;
                break;
            }
            piece.sql = QStringLiteral("ora_eval(?") + QString::number(int(r)) + forward + QLatin1Char(')');
            piece.isColumn = false;
            piece.rowidBase.clear();
            piece.stringLiteral = false;
            piece.intDigits = -1;
            m_presets[roots[r]] = piece;
        }
    } catch (const NotAPiece &) {
        m_inPiece = false;
        m_presets.clear();
        m_noPieces = true; // not tried again under this node
        return false;
    } catch (...) {
        m_inPiece = false;
        m_presets.clear();
        throw;
    }
    m_inPiece = false;
    m_presets.clear();

    QStringList call{quoteLiteral(texts.front())};
    for (qsizetype r = 1; r < texts.size(); ++r)
        call << quoteLiteral(texts[r]);
    call << arguments;
    out = top;
    out.sql = QStringLiteral("ora_eval(") + call.join(QStringLiteral(", ")) + QLatin1Char(')');
    out.isColumn = false;
    out.rowidBase.clear();
    out.stringLiteral = false;
    out.intDigits = -1;
    return true;
}

} // namespace tr

} // namespace engine
