// Queries: FROM sources, joins (ANSI and Oracle's (+)), ROWNUM, grouping, ordering,
// compound queries and WITH.

#include "engine/translate/TranslatorImpl.h"

#include "engine/translate/RowidName.h"

#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

using namespace tr;
using ast::Expr;
using ast::ExprKind;

namespace tr {

Translator::Translator(const ast::Statement *s, Resolver &r, Translation &o)
    : resolver(r), lang(r.language()), out(o), statement(s)
{
    if (s) {
        out.parameterNames = s->binds;
        for (int i = 0; i < s->binds.size(); ++i)
            m_binds.insert(s->binds[i], i);
    }
}

void Translator::fail(int code, const QStringList &args, int offset) const
{
    throwOra(code, lang, args, offset);
}

void Translator::unsupported(const QString &what, int offset) const
{
    throwOra(3001, lang, {what}, offset);
}

int Translator::addTable(const TableRef &ref)
{
    const QString key = ref.owner + QLatin1Char('.') + ref.name;
    auto it = m_tableIndex.constFind(key);
    if (it != m_tableIndex.constEnd())
        return it.value();
    out.tables << ref;
    m_tableIndex.insert(key, out.tables.size() - 1);
    return out.tables.size() - 1;
}

static void indexColumns(Source &s)
{
    s.index.reserve(s.columns.size());
    for (int i = 0; i < s.columns.size(); ++i) {
        const QString &n = s.columns[i].name;
        if (s.index.contains(n))
            s.index[n] = -1; // the same heading twice: ambiguous when used
        else
            s.index.insert(n, i);
    }
}

TableRef Translator::targetRef(const ast::QualifiedName &name, Privilege needed, int at)
{
    const QString schema = name.parts.size() > 1 ? name.parts[0].text : QString();
    if (!viewLayers.empty()) {
        // named by a view's text: found as its owner finds it
        TableRef ref;
        inContext(namingContext(), nullptr,
                  [&] { ref = resolver.resolveTable(schema, name.last().text, needed, at); });
        return ref;
    }
    return resolver.resolveTable(schema, name.last().text, needed, at);
}

Source Translator::targetSource(const ast::TableSource &target, Privilege needed)
{
    if (viewLayers.empty())
        return tableSource(target.table, target.alias, needed, target.offset);
    Source s;
    inContext(namingContext(), nullptr,
              [&] { s = tableSource(target.table, target.alias, needed, target.offset); });
    s.context = namingContext();
    return s;
}

int Translator::newContext(const QString &owner)
{
    // bounded by the views a statement may go down through (viewsWritten)
    m_contextOwners << owner;
    return int(m_contextOwners.size()) - 1;
}

void Translator::inContext(int c, Scope *at, const std::function<void()> &work)
{
    struct Restore
    {
        Translator &t;
        int context;
        Scope *scope;
        ~Restore()
        {
            t.m_context = context;
            t.m_contextScope = scope;
        }
    } restore{*this, m_context, m_contextScope};
    m_context = c;
    m_contextScope = c == 0 ? nullptr : at;
    resolver.bindAs(m_contextOwners.value(c), work);
}

ast::ExprPtr Translator::boundTo(const ast::ExprPtr &e, int c)
{
    if (!e)
        return e;
    auto copy = std::make_shared<ast::Expr>(*e);
    copy->boundIn = c;
    return copy;
}

bool Translator::sees(const Scope *s, const Source &src, bool &pastBarrier) const
{
    if (s == m_contextScope)
        pastBarrier = true;
    return !pastBarrier || src.context == m_context;
}

void Translator::addViewLayers(Scope &scope)
{
    if (viewLayers.empty() || scope.sources.empty())
        return;
    for (auto layer = viewLayers.rbegin(); layer != viewLayers.rend(); ++layer) {
        const Source &below = scope.sources.front();
        Source s;
        s.name = layer->name;
        s.owner = layer->owner;
        s.aliased = layer->aliased;
        s.sqlAlias = below.sqlAlias;
        s.hasRowid = below.hasRowid;
        s.rowidName = below.rowidName;
        s.objectId = below.objectId;
        s.tableLabel = below.tableLabel;
        s.fromSql = below.fromSql;
        s.context = layer->seenFrom;
        inContext(layer->context, &scope, [&] {
            for (qsizetype i = 0; i < layer->columns.size(); ++i) {
                TExpr t = expr(layer->terms[size_t(i)].get(), scope);
                ColumnInfo info = t.info;
                info.name = layer->columns[i];
                s.columns << info;
                s.columnExprs << t.sql;
            }
        });
        indexColumns(s);
        scope.sources.push_back(std::move(s));
    }
}

ast::ExprPtr Translator::viewsAnd(const ast::ExprPtr &where) const
{
    ast::ExprPtr all = where;
    for (const ast::ExprPtr &w : viewLayerWheres(false)) {
        if (!all) {
            all = w;
            continue;
        }
        auto e = std::make_shared<ast::Expr>();
        e->kind = ast::ExprKind::Binary;
        e->text = QStringLiteral("AND");
        e->offset = w->offset;
        e->args = {w, all};
        all = e;
    }
    return all;
}

std::vector<ast::ExprPtr> Translator::viewLayerWheres(bool checkedOnly) const
{
    std::vector<ast::ExprPtr> wheres;
    for (const ViewLayer &layer : viewLayers)
        if (layer.where && (layer.checked || !checkedOnly))
            wheres.push_back(boundTo(layer.where, layer.context));
    return wheres;
}

Source Translator::tableSource(const ast::QualifiedName &name, const ast::Name &alias, Privilege needed,
                               int offset)
{
    if (name.parts.empty())
        fail(903, {}, offset);
    if (!name.dblink.isEmpty())
        unsupported(QStringLiteral("database link"), name.dblink.offset >= 0 ? name.dblink.offset : offset);
    if (name.parts.size() > 2)
        fail(933, {}, name.parts[2].offset);
    if (name.parts.size() == 1 && needed == Privilege::Select) {
        for (auto it = m_ctes.rbegin(); it != m_ctes.rend(); ++it)
            if (it->name == name.parts[0].text) {
                Source s = viewSource(it->result, it->name, alias);
                if (!it->selfName.isEmpty()) {
                    s.fromSql = quoteIdent(it->selfName) + QStringLiteral(" AS ") + quoteIdent(s.sqlAlias);
                    s.queued = true;
                }
                return s;
            }
    }
    const QString schema = name.parts.size() > 1 ? name.parts[0].text : QString();
    const int at = name.offset >= 0 ? name.offset : offset;
    const TableRef ref = resolver.resolveTable(schema, name.last().text, needed, at);
    if (ref.storageName.isEmpty())
        unsupported(QStringLiteral("view ") + ref.owner + QLatin1Char('.') + ref.name, at);
    const int idx = addTable(ref);
    Source s;
    // a table reached through a synonym goes by the synonym's name, as the statement wrote it
    s.name = alias.isEmpty() ? name.last().text : alias.text;
    s.owner = ref.owner;
    s.aliased = !alias.isEmpty();
    s.sqlAlias = nextAlias();
    s.columns = ref.columns;
    indexColumns(s);
    s.hasRowid = ref.kind != QLatin1String("VIEW");
    s.dualRow = !s.hasRowid && ref.owner == QLatin1String("SYS") && ref.name == QLatin1String("DUAL");
    s.rowidName = storageRowidName(ref.columns);
    s.objectId = ref.objectId;
    s.tableLabel = quoteIdent(ref.owner) + QLatin1Char('.') + quoteIdent(ref.name);
    s.fromSql = quoteIdent(ref.storageName) + QStringLiteral(" AS ") + quoteIdent(s.sqlAlias);
    out.sourceTables.insert(s.sqlAlias, idx);
    return s;
}

Source Translator::viewSource(const QueryResult &r, const QString &name, const ast::Name &alias)
{
    Source s;
    s.name = alias.isEmpty() ? name : alias.text;
    s.aliased = !alias.isEmpty();
    s.sqlAlias = nextAlias();
    s.columns = r.columns;
    s.positional = true;
    indexColumns(s);
    s.fromSql = QStringLiteral("(") + r.sql + QStringLiteral(") AS ") + quoteIdent(s.sqlAlias);
    return s;
}

// ---------------------------------------------------------------- FROM

struct Translator::FromBuild
{
    QHash<const ast::TableSource *, int> sourceOf;
    bool ansiJoin = false;
};

void Translator::registerSource(const ast::TableSource &ts, Scope &scope, FromBuild &fb)
{
    if (ts.pivot && ts.kind != ast::TableSource::Kind::Join) {
        scope.sources.push_back(pivotSource(ts, scope));
        fb.sourceOf.insert(&ts, int(scope.sources.size()) - 1);
        return;
    }
    switch (ts.kind) {
    case ast::TableSource::Kind::Table:
        if (ts.jsonTable) {
            scope.sources.push_back(jsonTableSource(ts, scope));
            break;
        }
        if (&ts == m_returnedTable) {
            struct Once
            {
                Resolver &r;
                ~Once() { r.alsoReadWith(std::nullopt); }
            } once{resolver};
            resolver.alsoReadWith(m_returnedBy);
            scope.sources.push_back(tableSource(ts.table, ts.alias, Privilege::Select, ts.offset));
            break;
        }
        scope.sources.push_back(tableSource(ts.table, ts.alias, Privilege::Select, ts.offset));
        break;
    case ast::TableSource::Kind::SubQuery: {
        if (!ts.query)
            fail(903, {}, ts.offset);
        const QueryResult r = query(*ts.query, nullptr); // inline views see no outer columns
        scope.sources.push_back(viewSource(r, QString(), ts.alias));
        break;
    }
    case ast::TableSource::Kind::Join:
        if (!ts.left || !ts.right)
            fail(903, {}, ts.offset);
        fb.ansiJoin = true;
        registerSource(*ts.left, scope, fb);
        registerSource(*ts.right, scope, fb);
        return;
    }
    fb.sourceOf.insert(&ts, int(scope.sources.size()) - 1);
}

static void sourcesUnder(const ast::TableSource &ts, const QHash<const ast::TableSource *, int> &sourceOf,
                         QList<int> &out)
{
    if (ts.kind == ast::TableSource::Kind::Join) {
        if (ts.left)
            sourcesUnder(*ts.left, sourceOf, out);
        if (ts.right)
            sourcesUnder(*ts.right, sourceOf, out);
    } else {
        out << sourceOf.value(&ts, -1);
    }
}

QString Translator::sourceSql(const ast::TableSource &ts, Scope &scope, FromBuild &fb)
{
    if (ts.kind == ast::TableSource::Kind::Join)
        return joinSql(ts, scope, fb);
    return scope.sources[size_t(fb.sourceOf.value(&ts))].fromSql;
}

void Translator::addFromItem(QStringList &items, const ast::TableSource &ts, Scope &scope, FromBuild &fb)
{
    // a join is one item of the list, where SQLite reads "a, b RIGHT JOIN c" as (a, b) RIGHT JOIN c
    const QString sql = sourceSql(ts, scope, fb);
    items << (!items.isEmpty() && ts.kind == ast::TableSource::Kind::Join ? QStringLiteral("(") + sql + u')'
                                                                          : sql);
}

QString Translator::joinSql(const ast::TableSource &ts, Scope &scope, FromBuild &fb)
{
    if (ts.kind != ast::TableSource::Kind::Join)
        return sourceSql(ts, scope, fb);
    const bool full = ts.joinType == QLatin1String("FULL");
    m_fullJoinDepth += full ? 1 : 0;
    const auto restore = qScopeGuard([&] { m_fullJoinDepth -= full ? 1 : 0; });
    const QString l = joinSql(*ts.left, scope, fb);
    QString r = joinSql(*ts.right, scope, fb);
    if (ts.right->kind == ast::TableSource::Kind::Join)
        r = QStringLiteral("(") + r + QLatin1Char(')');
    const QString &type = ts.joinType;
    QString word;
    if (type == QLatin1String("CROSS"))
        return l + QStringLiteral(" CROSS JOIN ") + r;
    if (type == QLatin1String("LEFT"))
        word = QStringLiteral(" LEFT JOIN ");
    else if (type == QLatin1String("RIGHT"))
        word = QStringLiteral(" RIGHT JOIN ");
    else if (type == QLatin1String("FULL"))
        word = QStringLiteral(" FULL JOIN ");
    else
        word = QStringLiteral(" JOIN ");
    // A RIGHT JOIN goes to SQLite as the LEFT JOIN it equals, its tables the other way round:
    // SQLite 3.40's own RIGHT JOIN loses or keeps rows wrongly when it searches the preserved
    // table by an index of expressions, or filters it in WHERE through one. Its columns are named
    // by their tables, so the order of the FROM items changes no answer.
    auto joined = [&](const QString &on) -> QString {
        if (type != QLatin1String("RIGHT"))
            return l + word + r + QStringLiteral(" ON ") + on;
        const QString inner = ts.left->kind == ast::TableSource::Kind::Join ? u'(' + l + u')' : l;
        return r + QStringLiteral(" LEFT JOIN ") + inner + QStringLiteral(" ON ") + on;
    };
    std::vector<ast::Name> names = ts.usingColumns;
    QList<int> left, right;
    if (ts.natural || !names.empty()) {
        sourcesUnder(*ts.left, fb.sourceOf, left);
        sourcesUnder(*ts.right, fb.sourceOf, right);
    }
    if (ts.natural) {
        QSet<QString> seen;
        for (int li : left)
            for (const ColumnInfo &c : scope.sources[size_t(li)].columns)
                for (int ri : right)
                    if (scope.sources[size_t(ri)].index.contains(c.name) && !seen.contains(c.name)) {
                        seen.insert(c.name);
                        ast::Name n;
                        n.text = c.name;
                        n.offset = ts.offset;
                        names.push_back(n);
                    }
    }
    if (!names.empty()) {
        QStringList conds;
        for (const ast::Name &n : names) {
            auto find = [&](const QList<int> &side) {
                int found = -1, idx = -1;
                for (int s : side) {
                    auto it = scope.sources[size_t(s)].index.constFind(n.text);
                    if (it == scope.sources[size_t(s)].index.constEnd())
                        continue;
                    if (found >= 0 || it.value() < 0)
                        fail(918, {}, n.offset);
                    found = s;
                    idx = it.value();
                }
                if (found < 0)
                    fail(904, {quoteIdent(n.text)}, n.offset);
                return std::pair<int, int>(found, idx);
            };
            const auto a = find(left), b = find(right);
            Source &sa = scope.sources[size_t(a.first)], &sb = scope.sources[size_t(b.first)];
            TExpr ea;
            ea.sql = columnSql(sa, a.second);
            ea.info = sa.columns[a.second];
            ea.isColumn = true;
            ea.tableObject = storedTableOf(sa);
            ea.unindexed = sa.queued;
            TExpr eb;
            eb.sql = columnSql(sb, b.second);
            eb.info = sb.columns[b.second];
            eb.isColumn = true;
            eb.tableObject = storedTableOf(sb);
            eb.unindexed = sb.queued;
            conds << compare(QStringLiteral("="), ea, eb, n.offset);
            TExpr merged = type == QLatin1String("RIGHT") ? eb : ea;
            if (type == QLatin1String("FULL"))
                merged.sql =
                    QStringLiteral("coalesce(") + ea.sql + QStringLiteral(", ") + eb.sql + QLatin1Char(')');
            merged.isColumn = false;
            merged.info.name = n.text;
            sa.hidden.insert(n.text);
            sb.hidden.insert(n.text);
            sa.hiddenByNatural = sb.hiddenByNatural = ts.natural;
            scope.usingColumns.emplace_back(n.text, merged);
        }
        return joined(logicalChain(conds, QStringLiteral("AND")));
    }
    if (!ts.on)
        return l +
               (type == QLatin1String("INNER") || type.isEmpty() ? QStringLiteral(" CROSS JOIN ") : word) +
               r + (type == QLatin1String("INNER") || type.isEmpty() ? QString() : QStringLiteral(" ON 1"));
    return joined(filter(ts.on.get(), scope));
}

// ---------------------------------------------------------------- ROWNUM

namespace {

// The text column of a set operation: CHARs of one length stay CHAR; CHAR with VARCHAR2, or
// CHARs of two lengths, give VARCHAR2 (NVARCHAR2 when either is national text), so the values
// keep the blanks they had and are compared without blank-padding. A VARCHAR2(4000) is a NULL or
// a bind of the other member and takes its type.
ColumnInfo setTextColumn(const ColumnInfo &a, const ColumnInfo &b)
{
    auto padded = [](OraType t) { return t == OraType::Char || t == OraType::NChar; };
    auto plain = [](OraType t) {
        return t == OraType::Char || t == OraType::NChar || t == OraType::Varchar2 || t == OraType::NVarchar2;
    };
    if (!plain(a.type) || !plain(b.type) || (!padded(a.type) && !padded(b.type)) ||
        (a.type == b.type && a.charLength == b.charLength) ||
        (a.type == OraType::Varchar2 && a.dataLength == 4000) ||
        (b.type == OraType::Varchar2 && b.dataLength == 4000))
        return a;
    if (!nationalText(a.type) && !nationalText(b.type))
        return textInfo(std::max(a.dataLength, b.dataLength), OraType::Varchar2);
    // characters of national text, bytes of other text
    auto chars = [](const ColumnInfo &c) {
        return nationalText(c.type) && c.charLength > 0 ? c.charLength : c.dataLength;
    };
    const int n = std::min(2000, std::max(chars(a), chars(b)));
    ColumnInfo c = textInfo(n, OraType::NVarchar2);
    c.dataLength = n * 2;
    return c;
}

struct RowLimit
{
    bool any = false;
    qint64 literal = std::numeric_limits<qint64>::max();
    QStringList expressions;
};

qint64 clampCount(double v)
{
    if (v <= 0)
        return 0;
    if (v >= 9.0e18)
        return std::numeric_limits<qint64>::max();
    return qint64(v);
}

} // namespace

// A ROWNUM condition of a query block keeps its first rows: Oracle numbers a row only when it
// passes the WHERE clause, so the row that would be number k is kept while the condition holds
// for k and, once it fails, every later row meets the same k and fails too. The rows kept are
// the first N, N being one less than the first k (from 1) for which the condition fails:
// ROWNUM > 1 and ROWNUM BETWEEN 2 AND 4 keep none, ROWNUM >= 1 keeps all. Conditions comparing
// ROWNUM with number literals or binds become such a cut; the rest stay unsupported.
namespace {

constexpr qint64 kAllRows = std::numeric_limits<qint64>::max();

// A number literal, possibly signed: its value.
std::optional<double> literalNumber(const Expr &e)
{
    if (e.kind == ExprKind::Number) {
        bool ok = false;
        const double n = e.text.toDouble(&ok);
        return ok ? std::optional<double>(n) : std::nullopt;
    }
    if (e.kind == ExprKind::Unary && !e.args.empty() && e.args[0] &&
        (e.text == QLatin1String("-") || e.text == QLatin1String("+"))) {
        const auto v = literalNumber(*e.args[0]);
        if (v)
            return e.text == QLatin1String("-") ? -*v : *v;
    }
    return std::nullopt;
}

bool isBindValue(const Expr &e)
{
    if (e.kind == ExprKind::Bind)
        return true;
    return e.kind == ExprKind::Unary && !e.args.empty() && e.args[0] &&
           (e.text == QLatin1String("-") || e.text == QLatin1String("+")) && isBindValue(*e.args[0]);
}

QString flipped(const QString &op)
{
    if (op == QLatin1String("<"))
        return QStringLiteral(">");
    if (op == QLatin1String(">"))
        return QStringLiteral("<");
    if (op == QLatin1String("<="))
        return QStringLiteral(">=");
    if (op == QLatin1String(">="))
        return QStringLiteral("<=");
    return op;
}

QString negatedOp(const QString &op)
{
    if (op == QLatin1String("<"))
        return QStringLiteral(">=");
    if (op == QLatin1String(">"))
        return QStringLiteral("<=");
    if (op == QLatin1String("<="))
        return QStringLiteral(">");
    if (op == QLatin1String(">="))
        return QStringLiteral("<");
    if (op == QLatin1String("="))
        return QStringLiteral("<>");
    if (op == QLatin1String("<>"))
        return QStringLiteral("=");
    return QString();
}

// The rows ROWNUM op n keeps, for a literal n.
qint64 literalCut(const QString &op, double n)
{
    const bool whole = n == std::floor(n);
    if (op == QLatin1String("<="))
        return clampCount(std::floor(n));
    if (op == QLatin1String("<"))
        return clampCount(std::ceil(n) - 1);
    if (op == QLatin1String("="))
        return n == 1 ? 1 : 0;
    if (op == QLatin1String(">"))
        return n < 1 ? kAllRows : 0;
    if (op == QLatin1String(">="))
        return n <= 1 ? kAllRows : 0;
    // <>: the first number equal to n fails
    return whole && n >= 1 ? clampCount(n - 1) : kAllRows;
}

// The same for a value only known when the statement runs (v: its SQL as a REAL).
QString valueCut(const QString &op, const QString &v)
{
    const QString all = QString::number(kAllRows);
    if (op == QLatin1String("<="))
        return QStringLiteral("max(0, CAST(ora_floor(") + v + QStringLiteral(") AS INTEGER))");
    if (op == QLatin1String("<"))
        return QStringLiteral("max(0, CAST(ora_ceil(") + v + QStringLiteral(") AS INTEGER) - 1)");
    if (op == QLatin1String("="))
        return QStringLiteral("(CASE WHEN ") + v + QStringLiteral(" = 1 THEN 1 ELSE 0 END)");
    if (op == QLatin1String(">"))
        return QStringLiteral("(CASE WHEN ") + v + QStringLiteral(" < 1 THEN ") + all +
               QStringLiteral(" ELSE 0 END)");
    if (op == QLatin1String(">="))
        return QStringLiteral("(CASE WHEN ") + v + QStringLiteral(" <= 1 THEN ") + all +
               QStringLiteral(" ELSE 0 END)");
    return QStringLiteral("(CASE WHEN ") + v + QStringLiteral(" IS NULL THEN 0 WHEN ") + v +
           QStringLiteral(" >= 1 AND ") + v + QStringLiteral(" = CAST(") + v +
           QStringLiteral(" AS INTEGER) THEN CAST(") + v + QStringLiteral(" AS INTEGER) - 1 ELSE ") + all +
           QStringLiteral(" END)");
}

} // namespace

static bool rownumLimit(const Expr &c, RowLimit &limit, Translator &t, Scope &scope, bool negate = false)
{
    auto cutLiteral = [&](qint64 cut) {
        limit.any = true;
        limit.literal = std::min(limit.literal, cut);
        return true;
    };
    auto valueSql = [&](const Expr &value) -> QString {
        return QStringLiteral("CAST(") + t.toNum(t.expr(&value, scope), value.offset).sql +
               QStringLiteral(" AS REAL)");
    };
    if (c.kind == ExprKind::Unary && c.text == QLatin1String("NOT") && !c.args.empty() && c.args[0])
        return rownumLimit(*c.args[0], limit, t, scope, !negate);
    if (c.kind == ExprKind::Between && c.args.size() == 3 && c.args[0] && c.args[1] && c.args[2] &&
        isPseudo(*c.args[0], "ROWNUM")) {
        const bool inside = c.negated == negate; // the rows kept lie between the bounds
        const auto low = literalNumber(*c.args[1]);
        const auto high = literalNumber(*c.args[2]);
        if (low && high) {
            if (inside)
                return cutLiteral(*low <= 1 && *high >= 1 ? clampCount(std::floor(*high)) : 0);
            // the first number from 1 inside the bounds fails
            const double first = std::max(1.0, std::ceil(*low));
            return cutLiteral(first <= *high ? clampCount(first - 1) : kAllRows);
        }
        if ((!low && !isBindValue(*c.args[1])) || (!high && !isBindValue(*c.args[2])))
            return false;
        const QString l = valueSql(*c.args[1]);
        const QString h = valueSql(*c.args[2]);
        if (inside) {
            limit.expressions << QStringLiteral("(CASE WHEN ") + l + QStringLiteral(" <= 1 AND ") + h +
                                     QStringLiteral(" >= 1 THEN CAST(ora_floor(") + h +
                                     QStringLiteral(") AS INTEGER) ELSE 0 END)");
        } else {
            const QString first =
                QStringLiteral("max(1, CAST(ora_ceil(") + l + QStringLiteral(") AS INTEGER))");
            limit.expressions << QStringLiteral("(CASE WHEN ") + l + QStringLiteral(" IS NULL OR ") + h +
                                     QStringLiteral(" IS NULL THEN 0 WHEN ") + first +
                                     QStringLiteral(" <= ") + h + QStringLiteral(" THEN ") + first +
                                     QStringLiteral(" - 1 ELSE ") + QString::number(kAllRows) +
                                     QStringLiteral(" END)");
        }
        limit.any = true;
        return true;
    }
    if (c.kind == ExprKind::InList && c.args.size() >= 2 && c.args[0] && isPseudo(*c.args[0], "ROWNUM")) {
        QSet<qint64> members;
        bool sawNull = false;
        for (size_t i = 1; i < c.args.size(); ++i) {
            if (!c.args[i])
                return false;
            if (c.args[i]->kind == ExprKind::Null) {
                sawNull = true;
                continue;
            }
            const auto v = literalNumber(*c.args[i]);
            if (!v)
                return false;
            if (*v >= 1 && *v == std::floor(*v) && *v < 9.0e18)
                members.insert(qint64(*v));
        }
        if (c.negated == negate) {
            qint64 n = 0;
            while (members.contains(n + 1))
                ++n;
            return cutLiteral(n);
        }
        if (sawNull) // NOT IN a list with NULL holds for no row
            return cutLiteral(0);
        qint64 first = kAllRows;
        for (qint64 m : std::as_const(members))
            first = std::min(first, m);
        return cutLiteral(first == kAllRows ? kAllRows : first - 1);
    }
    if (c.kind != ExprKind::Binary || c.args.size() != 2 || !c.args[0] || !c.args[1])
        return false;
    QString op = c.text;
    const Expr *value = nullptr;
    if (isPseudo(*c.args[0], "ROWNUM")) {
        value = c.args[1].get();
    } else if (isPseudo(*c.args[1], "ROWNUM")) {
        value = c.args[0].get();
        op = flipped(op);
    } else {
        return false;
    }
    if (negate)
        op = negatedOp(op);
    static const QStringList ops = {QStringLiteral("<="), QStringLiteral("<"),  QStringLiteral("="),
                                    QStringLiteral(">"),  QStringLiteral(">="), QStringLiteral("<>")};
    if (!ops.contains(op))
        return false;
    if (value->kind == ExprKind::Null)
        return cutLiteral(0);
    if (const auto n = literalNumber(*value))
        return cutLiteral(literalCut(op, *n));
    if (isBindValue(*value)) {
        limit.expressions << valueCut(op, valueSql(*value));
        limit.any = true;
        return true;
    }
    return false;
}

static QString limitText(const RowLimit &limit)
{
    QStringList l = limit.expressions;
    if (limit.literal != std::numeric_limits<qint64>::max() || l.isEmpty())
        l.prepend(QString::number(limit.literal));
    return l.size() == 1 ? l.front()
                         : QStringLiteral("min(") + l.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// UPDATE / DELETE ... WHERE ROWNUM <= n: the WHERE of the first n rows, by their rowids.
QString Translator::dmlWhere(const ast::ExprPtr &where, Scope &scope)
{
    if (!where)
        return QString();
    if (!containsRownum(where.get())) {
        const QString cond = filter(where.get(), scope);
        if (!containsSubquery(where.get()))
            return QStringLiteral(" WHERE ") + cond;
        // A subquery sees the table as the statement found it: the rows are chosen first, or
        // the rows already deleted or changed would alter its answer for the rows after them.
        Source &target = scope.sources.front();
        const QString rowid = qualifiedRowid(target);
        return QStringLiteral(" WHERE ") + rowid + QStringLiteral(" IN (SELECT ") + rowid +
               QStringLiteral(" FROM ") + target.fromSql + QStringLiteral(" WHERE ") + cond + u')';
    }
    std::vector<const Expr *> conjuncts;
    splitAnd(where, conjuncts);
    RowLimit limit;
    QStringList rest;
    for (const Expr *c : conjuncts) {
        if (containsRownum(c)) {
            if (!rownumLimit(*c, limit, *this, scope))
                unsupported(QStringLiteral("this ROWNUM condition"), c->offset);
        } else {
            rest << filter(c, scope);
        }
    }
    Source &target = scope.sources.front();
    const QString rowid = qualifiedRowid(target);
    return QStringLiteral(" WHERE ") + rowid + QStringLiteral(" IN (SELECT ") + rowid +
           QStringLiteral(" FROM ") + target.fromSql +
           (rest.isEmpty() ? QString()
                           : QStringLiteral(" WHERE ") + logicalChain(rest, QStringLiteral("AND"))) +
           QStringLiteral(" LIMIT ") + limitText(limit) + QStringLiteral(" OFFSET 0)");
}

// ---------------------------------------------------------------- old-style outer joins

namespace {

struct OuterMarks
{
    QSet<int> marked;
    QSet<int> plain;
};

} // namespace

// The source a column of this block belongs to, or -1 (outer, pseudo or unknown).
static int localSource(const Expr &col, Scope &scope)
{
    const auto &p = col.parts;
    if (p.empty())
        return -1;
    if (p.size() == 1) {
        int found = -1;
        for (int i = 0; i < int(scope.sources.size()); ++i)
            if (scope.sources[size_t(i)].index.contains(p[0].text)) {
                if (found >= 0)
                    return -1;
                found = i;
            }
        return found;
    }
    for (int i = 0; i < int(scope.sources.size()); ++i) {
        const Source &s = scope.sources[size_t(i)];
        if (p.size() == 2 && s.name == p[0].text)
            return i;
        if (p.size() == 3 && !s.aliased && s.owner == p[0].text && s.name == p[1].text)
            return i;
    }
    return -1;
}

// Children of an expression, for the walks below (which keep off the call stack:
// operator chains are trees as deep as they are long).
// They are visited in text order: the first offending name is the one reported.
template <typename F>
static void forChildren(const Expr &e, F f)
{
    f(e.elseExpr.get());
    for (auto w = e.whens.rbegin(); w != e.whens.rend(); ++w) {
        f(w->second.get());
        f(w->first.get());
    }
    for (auto a = e.args.rbegin(); a != e.args.rend(); ++a)
        f(a->get());
}

static void collectMarks(const Expr *root, Scope &scope, OuterMarks &m, Translator &t)
{
    std::vector<std::pair<const Expr *, bool>> stack{{root, false}};
    while (!stack.empty()) {
        const auto [e, inOrIn] = stack.back();
        stack.pop_back();
        if (!e)
            continue;
        if (e->kind == ExprKind::Column) {
            const int s = localSource(*e, scope);
            if (e->outerJoin) {
                if (inOrIn)
                    t.fail(1719, {}, e->offset);
                if (s >= 0)
                    m.marked.insert(s);
            } else if (s >= 0) {
                m.plain.insert(s);
            }
            continue;
        }
        if (e->kind == ExprKind::SubQuery || e->kind == ExprKind::Exists)
            continue;
        const bool orIn = inOrIn || (e->kind == ExprKind::Binary && e->text == QLatin1String("OR")) ||
                          e->kind == ExprKind::InList || e->kind == ExprKind::InQuery;
        forChildren(*e, [&](const Expr *c) { stack.emplace_back(c, orIn); });
    }
}

static bool hasOuterMark(const Expr *root)
{
    std::vector<const Expr *> stack{root};
    while (!stack.empty()) {
        const Expr *e = stack.back();
        stack.pop_back();
        if (!e || e->kind == ExprKind::SubQuery || e->kind == ExprKind::Exists)
            continue;
        if (e->kind == ExprKind::Column) {
            if (e->outerJoin)
                return true;
            continue;
        }
        forChildren(*e, [&](const Expr *c) { stack.push_back(c); });
    }
    return false;
}

// ---------------------------------------------------------------- grouping and ordering

namespace {

struct TreeFacts
{
    int nodes = 0;
    // Translating the tree again gives the text its first translation gave and no other
    // effect: no query in it (its aliases would be numbered anew) and no ROWNUM (allowed in
    // the select list only).
    bool sameAgain = true;
};

} // namespace

static TreeFacts treeFacts(const Expr *root)
{
    TreeFacts f;
    std::vector<const Expr *> stack;
    stack.reserve(kWalkReserve);
    stack.push_back(root);
    while (!stack.empty()) {
        const Expr *e = stack.back();
        stack.pop_back();
        if (!e)
            continue;
        ++f.nodes; // windows' expressions too: more than the size the keys are compared with
        if (e->query || isPseudo(*e, "ROWNUM"))
            f.sameAgain = false;
        for (const auto *w : {e->over.get(), e->withinGroup.get(), e->keep.get()}) {
            if (!w)
                continue;
            for (const auto &p : w->partitionBy)
                stack.push_back(p.get());
            for (const auto &o : w->orderBy)
                stack.push_back(o.expr.get());
        }
        forChildren(*e, [&](const Expr *c) { stack.push_back(c); });
    }
    return f;
}

void Translator::checkGrouped(const Expr *root, Scope &scope, const QSet<QString> &keys, int code,
                              const QString *rootSql)
{
    // Only subtrees no larger than a GROUP BY expression can equal one: larger ones are
    // not translated for the comparison, which keeps long expressions linear.
    int maxKey = 0;
    for (const QString &k : keys)
        maxKey = std::max(maxKey, int(k.size()));
    const TreeFacts facts = keys.isEmpty() ? TreeFacts{} : treeFacts(root);
    // The root as the block translated it: the same text as a translation here would give,
    // where nothing in it depends on when it is translated.
    for (const Scope *s = &scope; s && rootSql; s = s->parent)
        if (s->hierarchy)
            rootSql = nullptr;
    if (!facts.sameAgain)
        rootSql = nullptr;
    // A tree no larger than the longest key needs no sizes: none of its subtrees is larger.
    const bool sized = !keys.isEmpty() && facts.nodes > maxKey;
    QHash<const Expr *, int> sizes;
    if (sized) {
        // post-order sizes of every node
        std::vector<std::pair<const Expr *, bool>> order{{root, false}};
        while (!order.empty()) {
            auto [e, done] = order.back();
            order.pop_back();
            if (!e)
                continue;
            if (done) {
                int n = 1;
                forChildren(*e, [&](const Expr *c) { n += c ? sizes.value(c) : 0; });
                sizes.insert(e, n);
                continue;
            }
            order.emplace_back(e, true);
            forChildren(*e, [&](const Expr *c) { order.emplace_back(c, false); });
        }
    }
    std::vector<const Expr *> stack;
    stack.reserve(kWalkReserve);
    stack.push_back(root);
    while (!stack.empty()) {
        const Expr *e = stack.back();
        stack.pop_back();
        if (!e)
            continue;
        switch (e->kind) {
        case ExprKind::Null:
        case ExprKind::String:
        case ExprKind::Number:
        case ExprKind::DateLit:
        case ExprKind::TimestampLit:
        case ExprKind::Bind:
        case ExprKind::SubQuery:
        case ExprKind::Exists:
            continue;
        case ExprKind::Function:
            if (!e->over && e->parts.size() == 1 && isAggregateName(functionName(*e)))
                continue;
            break;
        default:
            break;
        }
        // a node's SQL is at least as long as its node count
        if (!keys.isEmpty() && (!sized || sizes.value(e) <= maxKey) &&
            keys.contains(e == root && rootSql ? *rootSql : expr(e, scope).sql))
            continue;
        if (e->kind == ExprKind::Column) {
            if (localSource(*e, scope) >= 0 || (e->parts.size() == 1 && !e->parts[0].quoted &&
                                                (e->parts[0].text == QLatin1String("ROWID") ||
                                                 e->parts[0].text == QLatin1String("ROWNUM")))) {
                bool local = true;
                if (e->parts.size() == 1)
                    for (const auto &u : scope.usingColumns)
                        if (u.first == e->parts[0].text)
                            local = !keys.contains(u.second.sql);
                if (local)
                    fail(code, {}, e->offset);
            }
            continue;
        }
        if (e->kind == ExprKind::InQuery || e->kind == ExprKind::Quantified) {
            if (!e->args.empty())
                stack.push_back(e->args[0].get());
            continue;
        }
        if (e->over) {
            for (auto o = e->over->orderBy.rbegin(); o != e->over->orderBy.rend(); ++o)
                stack.push_back(o->expr.get());
            for (auto p = e->over->partitionBy.rbegin(); p != e->over->partitionBy.rend(); ++p)
                stack.push_back(p->get());
        }
        forChildren(*e, [&](const Expr *c) { stack.push_back(c); });
    }
}

void Translator::checkOuterReads(GroupWatch &w, Scope &scope, const QSet<QString> &keys, size_t itemReads,
                                 int code)
{
    if (w.reads.empty())
        return;
    int maxKey = 0;
    for (const QString &k : keys)
        maxKey = std::max(maxKey, int(k.size()));
    // Each expression is translated again here, in the block, where the columns it reads
    // are the block's own (a subquery's group function would have them read its row too).
    std::vector<bool> covered(w.reads.size(), false);
    for (const GroupWatch::Whole &whole : w.wholes) {
        // a node's SQL is at least as long as its node count
        if (whole.nodes > maxKey)
            continue;
        bool open = false;
        for (size_t i = whole.first; i < whole.last && !open; ++i)
            open = !covered[i];
        if (!open)
            continue;
        QString sql;
        try {
            sql = expr(whole.e, scope).sql;
        } catch (const OraException &) {
            continue;
        }
        if (keys.contains(sql))
            std::fill(covered.begin() + qsizetype(whole.first), covered.begin() + qsizetype(whole.last),
                      true);
    }
    for (size_t i = 0; i < w.reads.size(); ++i)
        if (!covered[i])
            fail(i < itemReads ? code : 979, {}, w.reads[i]->offset);
}

static QString nullsOrder(const ast::OrderItem &item)
{
    const bool first = item.nulls == 1 || (item.nulls == 0 && item.descending);
    return (item.descending ? QStringLiteral(" DESC") : QString()) +
           (first ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST"));
}

QString Translator::orderItem(const ast::OrderItem &item, Scope &scope, const QList<ColumnInfo> &columns,
                              const QStringList &itemSql, const std::vector<ast::SelectItem> *items,
                              bool compound, bool distinct)
{
    const Expr *e = item.expr.get();
    if (!e)
        fail(936, {}, -1);
    if (e->kind == ExprKind::Number) {
        bool ok = false;
        const qint64 k = e->text.toLongLong(&ok);
        if (!ok || k < 1 || k > columns.size())
            fail(1785, {}, e->offset);
        refuseLob(columns[int(k - 1)], e->offset);
        return QString::number(k) + nullsOrder(item);
    }
    if (e->kind == ExprKind::Column && e->parts.size() == 1) {
        // an output name: a select-list alias (or, in a compound query, a heading)
        int found = -1;
        for (int i = 0; i < columns.size(); ++i) {
            const bool aliased =
                compound || (items && i < int(items->size()) && !(*items)[size_t(i)].alias.isEmpty());
            if (aliased && columns[i].name == e->parts[0].text) {
                if (found >= 0 && !compound)
                    fail(960, {}, e->offset);
                if (found < 0)
                    found = i;
            }
        }
        if (found >= 0) {
            refuseLob(columns[found], e->offset);
            return QString::number(found + 1) + nullsOrder(item);
        }
        if (compound)
            fail(904, {quoteIdent(e->parts[0].text)}, e->offset);
    }
    if (compound)
        fail(1785, {}, e->offset);
    const TExpr t = expr(e, scope);
    refuseLob(t.info, e->offset);
    const QString &sql = t.sql;
    const int pos = int(itemSql.indexOf(sql));
    if (pos >= 0)
        return QString::number(pos + 1) + nullsOrder(item);
    if (distinct)
        fail(1791, {}, e->offset);
    QString s = sortKey(sql, t.info, exactNumber(t) || t.kind != TExpr::Kind::Typed, orderKeysIndexed);
    if (t.intDigits >= 0 && !t.isColumn)
        s = QStringLiteral("(") + s + QStringLiteral(" + 0)"); // a constant, not a position
    return s + nullsOrder(item);
}

// ---------------------------------------------------------------- blocks

QueryResult Translator::block(const ast::QueryBlock &b, const std::vector<ast::OrderItem> &orderBy,
                              Scope *outer)
{
    {
        QueryResult sets;
        if (groupingSetsBlock(b, orderBy, outer, sets) || nestedAggregateBlock(b, orderBy, outer, sets))
            return sets;
    }
    const bool groupingWasActive = groupingActive;
    groupingActive = false;
    const bool cut = std::exchange(cutByParent, false);
    Scope scope;
    scope.parent = outer;
    FromBuild fb;
    const bool cutting = b.where && containsRownum(b.where.get());
    for (const auto &f : b.from) {
        if (!f)
            fail(903, {}, b.offset);
        cutByParent = cutting;
        registerSource(*f, scope, fb);
    }
    cutByParent = false;
    if (&b == m_forUpdateBlock && m_forUpdateOf) {
        for (const ast::ExprPtr &column : *m_forUpdateOf)
            expr(column.get(), scope); // a name no source has: ORA-00904 at it
    }

    // WHERE: ROWNUM cuts and (+) joins come out first
    std::vector<const Expr *> conjuncts;
    splitAnd(b.where, conjuncts);
    if (b.connectBy)
        conjuncts = hierarchyStart(b, scope, fb, conjuncts);
    RowLimit limit;
    std::vector<const Expr *> rest;
    QHash<int, QStringList> onConds;
    QHash<int, QSet<int>> drivers;
    QList<int> outerOrder;
    for (const Expr *c : conjuncts) {
        if (containsRownum(c)) {
            if (!rownumLimit(*c, limit, *this, scope))
                unsupported(QStringLiteral("this ROWNUM condition"), c->offset);
            continue;
        }
        if (hasOuterMark(c)) {
            if (fb.ansiJoin)
                fail(25156, {}, c->offset);
            OuterMarks m;
            collectMarks(c, scope, m, *this);
            if (m.marked.size() > 1)
                fail(1468, {}, c->offset);
            if (m.marked.isEmpty()) {
                rest.push_back(c);
                continue;
            }
            const int t = *m.marked.begin();
            m.plain.remove(t);
            if (!drivers.contains(t))
                outerOrder << t;
            QSet<int> &d = drivers[t];
            d.unite(m.plain);
            if (d.size() > 1)
                fail(1417, {}, c->offset);
            onConds[t] << filter(c, scope);
            continue;
        }
        rest.push_back(c);
    }

    // FROM
    QStringList fromItems;
    QString from;
    QStringList filters;
    if (scope.hierarchy) {
        // named once the select list has said what the rows carry
    } else if (drivers.isEmpty()) {
        for (const auto &f : b.from)
            addFromItem(fromItems, *f, scope, fb);
        from = fromItems.join(QStringLiteral(", "));
    } else {
        QSet<int> placed;
        QHash<int, const ast::TableSource *> itemOf;
        for (const auto &f : b.from)
            itemOf.insert(fb.sourceOf.value(f.get(), -1), f.get());
        for (const auto &f : b.from) {
            const int s = fb.sourceOf.value(f.get(), -1);
            if (drivers.contains(s))
                continue;
            addFromItem(fromItems, *f, scope, fb);
            placed.insert(s);
        }
        from = fromItems.join(QStringLiteral(", "));
        QList<int> pending = outerOrder;
        while (!pending.isEmpty()) {
            bool progress = false;
            for (int i = 0; i < pending.size(); ++i) {
                const int t = pending[i];
                bool ready = true;
                for (int d : drivers.value(t))
                    if (!placed.contains(d))
                        ready = false;
                if (!ready)
                    continue;
                const ast::TableSource *ts = itemOf.value(t);
                if (!ts)
                    fail(25156, {}, b.offset);
                const QString item = sourceSql(*ts, scope, fb);
                const QString on = QStringLiteral("(") +
                                   logicalChain(onConds.value(t), QStringLiteral("AND")) + QLatin1Char(')');
                if (from.isEmpty()) {
                    // nothing to preserve: the conditions only filter
                    from = item;
                    filters << on;
                } else {
                    from += QStringLiteral(" LEFT JOIN ") + item + QStringLiteral(" ON ") + on;
                }
                placed.insert(t);
                pending.removeAt(i);
                progress = true;
                break;
            }
            if (!progress)
                fail(1416, {}, b.where ? b.where->offset : b.offset);
        }
    }

    QStringList whereParts = filters;
    for (const Expr *c : rest)
        whereParts << filter(c, scope);

    // Oracle numbers the rows before it groups or sorts them: cut them in a derived table.
    bool aggregate = !b.groupBy.empty() || containsAggregate(b.having.get());
    for (const auto &it : b.items)
        aggregate = aggregate || containsAggregate(it.expr.get());
    for (const auto &o : orderBy)
        aggregate = aggregate || containsAggregate(o.expr.get());
    QString limitSql;
    if (limit.any)
        limitSql = limitText(limit);
    const bool wrap = limit.any && (aggregate || b.distinct || !orderBy.empty());
    std::shared_ptr<Redirect> redirect;
    if (wrap) {
        redirect = std::make_shared<Redirect>();
        redirect->alias = QStringLiteral("r") + QString::number(++m_aliasCounter);
        for (auto &s : scope.sources)
            s.redirect = redirect;
        for (auto &u : scope.usingColumns)
            u.second.sql = redirected(*redirect, u.second.sql);
    }

    // GROUP BY
    QStringList groupSql;
    QSet<QString> keys;
    for (const auto &g : b.groupBy) {
        TExpr t = expr(g.get(), scope);
        refuseLob(t.info, g->offset);
        keys.insert(t.sql);
        if (t.intDigits >= 0 && !t.isColumn)
            t.sql = QStringLiteral("(") + t.sql + QStringLiteral(" + 0)");
        groupSql << t.sql;
    }
    keys.unite(extraGroupKeys);

    // select list
    GroupWatch watch;
    watch.block = &scope;
    watch.armed = true;
    scope.groupWatch = &watch;
    groupingActive = grouping && groupingBlock == &b;
    scope.aggregatesAllowed = true;
    scope.windowsAllowed = true;
    scope.rownumAllowed = true;
    // Oracle forbids NEXTVAL and CURRVAL where one row of the result is not one row read
    scope.sequencesAllowed =
        sequencesAtTop && queryDepth == 1 && !b.distinct && b.groupBy.empty() && orderBy.empty() && !grouping;
    // The select list's own translations, for the grouping check, where a retranslation
    // would not have the sequences the list allowed.
    const bool itemsRetranslatable = !scope.sequencesAllowed;
    QList<ColumnInfo> columns;
    QStringList itemSql;
    QList<bool> itemExact;
    std::vector<QString> itemRootSql(b.items.size());
    for (const auto &item : b.items) {
        if (!item.expr)
            fail(936, {}, item.offset);
        const Expr &e = *item.expr;
        if (e.kind == ExprKind::Star) {
            bool any = false;
            StarExpansion star;
            star.offset = e.offset;
            star.qualified = !e.parts.empty();
            // A * over several sources names each column by its source, where the source has
            // a name, so that columns of one name in two of them stay apart when written out.
            const bool several = scope.sources.size() + (scope.usingColumns.empty() ? 0 : 1) > 1;
            if (e.parts.empty()) {
                for (const auto &u : scope.usingColumns) {
                    itemSql << u.second.sql;
                    itemExact << exactColumn(u.second.info);
                    ColumnInfo c = u.second.info;
                    c.name = u.first;
                    columns << c;
                    star.names << u.first;
                    star.qualifiers << QString();
                }
            }
            for (auto &s : scope.sources) {
                if (!e.parts.empty() &&
                    !(e.parts.size() == 1 ? s.name == e.parts[0].text
                                          : (!s.aliased && e.parts.size() == 2 &&
                                             s.owner == e.parts[0].text && s.name == e.parts[1].text)))
                    continue;
                any = true;
                QString qualifier;
                if (several && e.parts.empty() && !s.name.isEmpty()) {
                    qualifier = quoteIdent(s.name);
                    // two tables of one name from two schemas go by their owners as well
                    if (!s.aliased && !s.owner.isEmpty() &&
                        std::count_if(scope.sources.begin(), scope.sources.end(),
                                      [&](const Source &o) { return o.name == s.name; }) > 1)
                        qualifier = quoteIdent(s.owner) + QLatin1Char('.') + qualifier;
                }
                for (int i = 0; i < s.columns.size(); ++i) {
                    if (e.parts.empty() && s.hidden.contains(s.columns[i].name))
                        continue;
                    itemSql << columnSql(s, i);
                    itemExact << exactColumn(s.columns[i]);
                    columns << s.columns[i];
                    star.names << s.columns[i].name;
                    star.qualifiers << qualifier;
                }
            }
            out.stars.append(std::move(star));
            if (!any && !e.parts.empty()) {
                QStringList p;
                for (const auto &n : e.parts)
                    p << quoteIdent(n.text);
                fail(904, {p.join(QLatin1Char('.'))}, e.offset);
            }
            continue;
        }
        const TExpr t = expr(&e, scope);
        ColumnInfo c = t.info;
        if (!t.isColumn)
            c.nullable = true;
        c.name = heading(item);
        columns << c;
        itemSql << t.sql;
        itemRootSql[size_t(&item - b.items.data())] = t.sql;
        itemExact << (exactNumber(t) || t.kind != TExpr::Kind::Typed);
    }
    scope.sequencesAllowed = false;
    if (b.distinct)
        for (qsizetype i = 0; i < columns.size(); ++i)
            refuseLob(columns[i], i < qsizetype(b.items.size()) && b.items[size_t(i)].expr
                                      ? b.items[size_t(i)].expr->offset
                                      : b.offset);
    if (recursiveMember)
        recursiveMemberItems(scope, itemSql, columns, whereParts);

    // HAVING (its group functions make no aggregate of a select list without any)
    const size_t itemReads = watch.reads.size();
    const bool listAggregate = scope.hasAggregate;
    QString havingSql;
    if (b.having) {
        scope.windowsAllowed = false;
        havingSql = filter(b.having.get(), scope);
        scope.windowsAllowed = true;
    }

    // ORDER BY (of a plain query: it belongs to the query, seen from this block)
    QStringList orderSql;
    std::vector<bool> orderByPosition; // output columns: checked with the select list
    const bool keysIndexedBefore = std::exchange(orderKeysIndexed, cut);
    for (const auto &o : orderBy) {
        QString term = orderItem(o, scope, columns, itemSql, &b.items, false, b.distinct);
        const bool position = term.front().isDigit();
        if (position) {
            const int k = term.section(QLatin1Char(' '), 0, 0).toInt() - 1;
            const QString key = sortKey(itemSql[k], columns[k], itemExact[k], cut);
            if (key != itemSql[k])
                term = key + term.mid(term.indexOf(QLatin1Char(' ')));
        }
        orderSql << term;
        orderByPosition.push_back(position);
    }
    orderKeysIndexed = keysIndexedBefore;
    watch.armed = false;

    // The empty set of GROUPING SETS (ROLLUP's and CUBE's grand total) is one group of every
    // row, aggregates or not: a count no one reads makes SQLite aggregate the block.
    const bool grandTotal = groupingActive && groupSql.isEmpty();
    // HAVING without GROUP BY or a group function in the select list makes one group of every
    // row, as well
    const bool havingGroup = b.having && b.groupBy.empty() && !listAggregate && !grandTotal;
    // Oracle's grouping rules
    if (!b.groupBy.empty() || scope.hasAggregate || grandTotal || havingGroup) {
        const int code = b.groupBy.empty() && !grandTotal && !havingGroup ? 937 : 979;
        scope.rownumAllowed = false;
        for (size_t i = 0; i < b.items.size(); ++i) {
            const ast::SelectItem &item = b.items[i];
            if (item.expr && item.expr->kind == ExprKind::Star)
                fail(code, {}, item.expr->offset);
            checkGrouped(item.expr.get(), scope, keys, code,
                         itemsRetranslatable && !itemRootSql[i].isEmpty() ? &itemRootSql[i] : nullptr);
        }
        checkGrouped(b.having.get(), scope, keys, 979, b.having ? &havingSql : nullptr);
        for (size_t i = 0; i < orderBy.size(); ++i)
            if (!orderByPosition[i])
                checkGrouped(orderBy[i].expr.get(), scope, keys, 979);
        checkOuterReads(watch, scope, keys, itemReads, code);
    }

    groupingActive = groupingWasActive;
    QString sql;
    sql.reserve(256);
    sql += QStringLiteral("SELECT ");
    if (b.distinct)
        sql += QStringLiteral("DISTINCT ");
    for (int i = 0; i < itemSql.size(); ++i) {
        if (i)
            sql += QStringLiteral(", ");
        // a HAVING group's count rides in the first item, not a column of its own, which the
        // block as IN's subquery or a set operator's operand would not have
        if (i == 0 && havingGroup)
            sql += QStringLiteral("CASE WHEN count(*) >= 0 THEN ") + itemSql[i] + QStringLiteral(" END");
        else
            sql += itemSql[i];
        sql += QStringLiteral(" AS c") + QString::number(i + 1);
    }
    if (grandTotal || (havingGroup && itemSql.isEmpty()))
        sql += QStringLiteral(", count(*) AS q0");
    QString body;
    if (scope.hierarchy)
        from = hierarchyFrom(scope);
    if (!from.isEmpty())
        body += QStringLiteral(" FROM ") + from;
    if (!whereParts.isEmpty())
        body += QStringLiteral(" WHERE ") + logicalChain(whereParts, QStringLiteral("AND"));
    if (wrap) {
        const QString inner = redirect->inner.isEmpty() ? QStringLiteral("1 AS x0")
                                                        : redirect->inner.join(QStringLiteral(", "));
        // OFFSET 0 keeps SQLite from flattening the cut into the sorted outer query
        sql += QStringLiteral(" FROM (SELECT ") + inner + body + QStringLiteral(" LIMIT ") + limitSql +
               QStringLiteral(" OFFSET 0) AS ") + quoteIdent(redirect->alias);
    } else {
        sql += body;
    }
    if (!groupSql.isEmpty())
        sql += QStringLiteral(" GROUP BY ") + groupSql.join(QStringLiteral(", "));
    if (!havingSql.isEmpty())
        sql += QStringLiteral(" HAVING ") + havingSql;
    if (!orderSql.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + orderSql.join(QStringLiteral(", "));
    if (limit.any && !wrap)
        sql += QStringLiteral(" LIMIT ") + limitSql + QStringLiteral(" OFFSET 0");
    for (auto &s : scope.sources)
        s.redirect.reset();

    QueryResult r;
    r.sql = sql;
    r.columns = columns;
    r.compoundSafe = orderSql.isEmpty() && !(limit.any && !wrap);
    r.aggregate = scope.hasAggregate && b.groupBy.empty();
    r.rowLimited = limit.any;
    return r;
}

QueryResult Translator::query(const ast::Query &q, Scope *outer)
{
    ++queryDepth;
    const size_t cteMark = m_ctes.size();
    for (size_t i = 0; i < q.with.size(); ++i) {
        const auto &w = q.with[i];
        if (!w.second)
            fail(936, {}, q.offset);
        const int depth = queryDepth;
        queryDepth = 2; // no sequences inside
        Cte c{w.first.text,
              withQuery(w.first, *w.second, i < q.withDetails.size() ? q.withDetails[i].get() : nullptr),
              {}};
        queryDepth = depth;
        m_ctes.push_back(std::move(c));
    }
    QueryResult r;
    if (q.orderSiblings && (!q.block || !q.block->connectBy))
        fail(30929, {}, q.offset);
    if (q.block && q.orderSiblings) {
        siblingsBlock = q.block.get();
        siblingsOrder = &q.orderBy;
        r = block(*q.block, {}, outer);
    } else if (q.block) {
        r = block(*q.block, q.orderBy, outer);
    } else if (q.left && q.right) {
        // A chain of set operators is a left-deep tree as long as the chain: it is walked
        // without recursion, and cut into nested compounds below SQLite's limit of 500 members
        // (set operators apply left to right, so the nesting keeps the meaning).
        std::vector<const ast::Query *> spine;
        for (const ast::Query *n = &q; n->left && n->right; n = n->left.get()) {
            if (n != &q && (!n->with.empty() || !n->orderBy.empty() || n->forUpdate))
                break;
            spine.push_back(n);
        }
        QList<ColumnInfo> columns;
        QStringList parts; // the members, each fit to stand in a compound
        QStringList ops;   // ops[k] joins parts[k] and parts[k + 1]
        {
            QueryResult first = query(*spine.back()->left, outer);
            parts << (first.compoundSafe ? first.sql
                                         : QStringLiteral("SELECT * FROM (") + first.sql + QLatin1Char(')'));
            columns = std::move(first.columns);
        }
        for (auto node = spine.rbegin(); node != spine.rend(); ++node) {
            const ast::Query &c = **node;
            const QueryResult rr = query(*c.right, outer);
            const int at = c.right->offset >= 0 ? c.right->offset : c.offset;
            if (columns.size() != rr.columns.size())
                fail(1789, {}, at);
            for (int i = 0; i < columns.size(); ++i) {
                const Cat ca = catOfType(columns[i].type), cb = catOfType(rr.columns[i].type);
                // NULL and bind columns are VARCHAR2(4000): they fit with anything
                if (ca != cb && !(ca == Cat::Text && columns[i].dataLength == 4000) &&
                    !(cb == Cat::Text && rr.columns[i].dataLength == 4000))
                    fail(1790, {}, at);
                const QString name = columns[i].name;
                const int length = columns[i].dataLength;
                if (ca == Cat::Text && cb != Cat::Text)
                    columns[i] = rr.columns[i];
                if (ca == Cat::Text && cb == Cat::Text)
                    columns[i] = setTextColumn(columns[i], rr.columns[i]);
                columns[i].name = name;
                columns[i].nullable = true;
                if (ca == Cat::Text && cb == Cat::Text)
                    columns[i].dataLength = std::max(length, rr.columns[i].dataLength);
                widenFraction(columns[i], rr.columns[i]);
                // NUMBERs of two sizes: any NUMBER, so that nothing takes the column's values
                // for integers SQLite can order when a member's may be longer
                if (ca == Cat::Num && cb == Cat::Num &&
                    (columns[i].precision != rr.columns[i].precision ||
                     columns[i].scale != rr.columns[i].scale ||
                     columns[i].scaleGiven != rr.columns[i].scaleGiven)) {
                    columns[i].precision = -1;
                    columns[i].scale = -1;
                    columns[i].scaleGiven = false;
                }
            }
            QString op = c.setOp;
            if (op == QLatin1String("MINUS"))
                op = QStringLiteral("EXCEPT");
            if (op != QLatin1String("UNION") && op != QLatin1String("UNION ALL") &&
                op != QLatin1String("INTERSECT") && op != QLatin1String("EXCEPT"))
                fail(933, {}, at);
            // every set operator but UNION ALL compares rows
            if (op != QLatin1String("UNION ALL"))
                for (int i = 0; i < columns.size(); ++i) {
                    refuseLob(columns[i], at);
                    refuseLob(rr.columns[i], at);
                }
            ops << op;
            parts << (rr.compoundSafe && !rr.compound
                          ? rr.sql
                          : QStringLiteral("SELECT * FROM (") + rr.sql + QLatin1Char(')'));
        }
        constexpr int kMembers = 400; // SQLite allows 500 members in one compound
        QString sql;
        if (ops.size() < kMembers) {
            sql = parts.front();
            for (int k = 0; k < ops.size(); ++k)
                sql += QLatin1Char(' ') + ops[k] + QLatin1Char(' ') + parts[k + 1];
        } else if (ops.count(ops.front()) == ops.size() && ops.front() != QLatin1String("EXCEPT")) {
            // one associative operator: compounds of compounds, as shallow as they can be
            const QString join = QLatin1Char(' ') + ops.front() + QLatin1Char(' ');
            while (parts.size() > kMembers) {
                QStringList grouped;
                for (qsizetype i = 0; i < parts.size(); i += kMembers)
                    grouped << QStringLiteral("SELECT * FROM (") + parts.mid(i, kMembers).join(join) +
                                   QLatin1Char(')');
                parts = std::move(grouped);
            }
            sql = parts.join(join);
        } else {
            // operators apply left to right: each compound of kMembers is the first member of the next
            sql = parts.front();
            int members = 1;
            for (int k = 0; k < ops.size(); ++k) {
                if (members >= kMembers) {
                    sql = QStringLiteral("SELECT * FROM (") + sql + QLatin1Char(')');
                    members = 1;
                }
                sql += QLatin1Char(' ') + ops[k] + QLatin1Char(' ') + parts[k + 1];
                ++members;
            }
        }
        r.sql = std::move(sql);
        r.columns = columns;
        r.compound = true;
        Scope none;
        QStringList order;
        bool byValue = false; // NUMBER columns that may hold TEXT: sorted through a key
        for (const auto &o : q.orderBy) {
            const QString term = orderItem(o, none, columns, {}, nullptr, true, false);
            const int space = term.indexOf(QLatin1Char(' '));
            const int k = term.left(space).toInt() - 1;
            const QString name = QStringLiteral("c") + QString::number(k + 1);
            const QString key = sortKey(name, columns[k], exactColumn(columns[k]));
            byValue = byValue || key != name;
            order << key + term.mid(space);
        }
        if (byValue) {
            r.sql = QStringLiteral("SELECT * FROM (") + r.sql + QStringLiteral(") ORDER BY ") +
                    order.join(QStringLiteral(", "));
            r.compoundSafe = false;
            r.compound = false;
        } else if (!order.isEmpty()) {
            QStringList positions;
            for (const QString &o : std::as_const(order))
                positions << (o.startsWith(QLatin1Char('c')) ? o.mid(1) : o);
            r.sql += QStringLiteral(" ORDER BY ") + positions.join(QStringLiteral(", "));
            r.compoundSafe = false;
        }
    } else {
        fail(928, {}, q.offset);
    }
    m_ctes.resize(cteMark);
    --queryDepth;
    return r;
}

// ---------------------------------------------------------------- statements

void Translator::select(const ast::SelectStatement &s)
{
    if (!s.query)
        fail(928, {}, s.offset);
    sequencesAtTop = true;
    const ast::StatementKind dml = s.returningOf;
    if ((dml == ast::StatementKind::Insert || dml == ast::StatementKind::Update ||
         dml == ast::StatementKind::Delete) &&
        s.query->block && s.query->with.empty() && s.query->block->from.size() == 1 &&
        s.query->block->from.front() && s.query->block->from.front()->kind == ast::TableSource::Kind::Table &&
        !s.query->block->from.front()->jsonTable && !s.query->block->from.front()->pivot) {
        m_returnedTable = s.query->block->from.front().get();
        m_returnedBy = dml == ast::StatementKind::Insert   ? Privilege::Insert
                       : dml == ast::StatementKind::Update ? Privilege::Update
                                                           : Privilege::Delete;
    }
    if (s.query->forUpdate && s.query->block) {
        const ast::QueryBlock &b = *s.query->block;
        const int at = s.query->forUpdateOffset >= 0 ? s.query->forUpdateOffset : s.query->offset;
        if (engine::forUpdateRefused(b))
            fail(1786, {}, at);
        // nor does an inline view's such row stand for one row of a table
        for (const ast::TableSourcePtr &f : b.from)
            if (f && f->kind == ast::TableSource::Kind::SubQuery && f->query && f->query->block &&
                engine::forUpdateRefused(*f->query->block))
                fail(2014, {}, at);
        m_forUpdateBlock = &b;
        m_forUpdateOf = &s.query->forUpdateOf;
    }
    const QueryResult r = query(*s.query, nullptr);
    out.sql = r.sql;
    out.columns = r.columns;
    out.isQuery = true;
    out.functionCode = 4;
    out.forUpdate = s.query->forUpdate;
    out.aggregateQuery = r.aggregate;
    out.rowLimited = r.rowLimited;
}

QString Translator::tableExpression(const ast::Expr &e, const TableRef &table)
{
    tableExpr = true;
    Scope scope;
    Source s;
    s.name = table.name;
    s.owner = table.owner;
    s.columns = table.columns;
    s.bare = true;
    s.objectId = table.objectId;
    indexColumns(s);
    scope.sources.push_back(s);
    const TExpr t = expr(&e, scope);
    if (sawColumn && sawSysValue)
        fail(2436, {}, e.offset);
    return t.sql;
}

QString Translator::virtualColumn(const ast::Expr &e, const TableRef &table, ColumnInfo &column, bool typed)
{
    tableExpr = true;
    Scope scope;
    Source s;
    s.name = table.name;
    s.owner = table.owner;
    s.columns = table.columns;
    s.bare = true;
    s.objectId = table.objectId;
    indexColumns(s);
    scope.sources.push_back(s);
    const TExpr t = expr(&e, scope);
    if (sawSysValue)
        fail(54002, {}, e.offset);
    for (const ColumnInfo &c : table.columns)
        if (c.isVirtual && t.sql.contains(quoteIdent(c.name)))
            fail(54012, {}, e.offset);
    if (!typed) {
        const QString name = column.name;
        column = t.info;
        column.name = name;
        column.nullable = true;
    }
    return storeValue(t, column, quoteIdent(table.owner) + u'.' + quoteIdent(table.name), e.offset);
}

} // namespace tr

bool forUpdateRefused(const ast::QueryBlock &b)
{
    bool grouped = b.distinct || !b.groupBy.empty() || containsAggregate(b.having.get());
    for (const ast::SelectItem &item : b.items)
        grouped = grouped || containsAggregate(item.expr.get());
    return grouped;
}

QString translateVirtualColumn(const ast::Expr &expr, const TableRef &table, Resolver &resolver,
                               ColumnInfo &column, bool typed)
{
    Translation out;
    tr::Translator t(nullptr, resolver, out);
    t.storedCallsAllowed = true;
    return t.virtualColumn(expr, table, column, typed);
}

Translation translate(const ast::Statement &statement, Resolver &resolver)
{
    Translation out;
    // Columns told for a target that a failed statement never resolved write nothing here.
    resolver.writesColumns({}, false);
    Translator t(&statement, resolver, out);
    switch (statement.kind) {
    case ast::StatementKind::Select:
        t.select(static_cast<const ast::SelectStatement &>(statement));
        break;
    case ast::StatementKind::Insert:
        t.insert(static_cast<const ast::InsertStatement &>(statement));
        break;
    case ast::StatementKind::Update:
        t.update(static_cast<const ast::UpdateStatement &>(statement));
        break;
    case ast::StatementKind::Delete:
        t.remove(static_cast<const ast::DeleteStatement &>(statement));
        break;
    case ast::StatementKind::Merge:
        t.merge(static_cast<const ast::MergeStatement &>(statement));
        break;
    default:
        t.unsupported(statement.feature.isEmpty() ? QStringLiteral("this statement") : statement.feature,
                      statement.offset);
    }
    tr::numberSequenceCalls(out);
    return out;
}

QString translateTableExpression(const ast::Expr &expr, const TableRef &table, Resolver &resolver,
                                 bool columnDefault, bool storedCalls)
{
    Translation out;
    Translator t(nullptr, resolver, out);
    t.columnDefault = columnDefault;
    t.storedCallsAllowed = storedCalls;
    return t.tableExpression(expr, table);
}

} // namespace engine
