// EXPLAIN PLAN rows in Oracle's vocabulary, from SQLite's query plan.

#include "engine/translate/Translator.h"

#include <QRegularExpression>

#include <map>
#include <memory>
#include <vector>

namespace engine {

namespace {

struct Node
{
    QString operation, options, owner, name, type;
    int cost = 1;
    bool outerJoined = false; // the inner side of an outer join with the sources before it
    std::vector<std::unique_ptr<Node>> children;
};

using NodePtr = std::unique_ptr<Node>;

NodePtr node(const QString &op, const QString &options = QString())
{
    auto n = std::make_unique<Node>();
    n->operation = op;
    n->options = options;
    return n;
}

struct Step
{
    int id = 0;
    QString detail;
    std::vector<const Step *> children;
};

class PlanBuilder
{
public:
    PlanBuilder(const Translation &t, const PlanIndexLookup &indexes) : m_t(t), m_indexes(indexes) {}

    // The plan nodes of the steps under one parent, joined and sorted as Oracle shows them.
    NodePtr level(const std::vector<const Step *> &steps, std::vector<NodePtr> &extras)
    {
        std::vector<NodePtr> sources;
        QStringList wrappers;
        for (const Step *s : steps) {
            const QString &d = s->detail;
            if (d.startsWith(QLatin1String("SCAN ")) || d.startsWith(QLatin1String("SEARCH "))) {
                bool outer = false;
                NodePtr n = access(d, outer);
                if (n) {
                    n->outerJoined = outer && !sources.empty();
                    sources.push_back(std::move(n));
                }
            } else if (d.startsWith(QLatin1String("USE TEMP B-TREE FOR "))) {
                wrappers << d.mid(20);
            } else if (d.startsWith(QLatin1String("CO-ROUTINE ")) ||
                       d.startsWith(QLatin1String("MATERIALIZE "))) {
                const QString name = d.section(QLatin1Char(' '), 1, 1);
                std::vector<NodePtr> inner;
                NodePtr v = level(s->children, inner);
                m_views[name] = std::move(v);
                for (auto &x : inner)
                    extras.push_back(std::move(x));
            } else if (d.startsWith(QLatin1String("COMPOUND QUERY"))) {
                sources.push_back(compound(s->children, extras));
            } else if (d == QLatin1String("MULTI-INDEX OR")) {
                NodePtr c = node(QStringLiteral("CONCATENATION"));
                for (const Step *k : s->children) {
                    std::vector<NodePtr> inner;
                    NodePtr x = level(k->children, inner);
                    if (x)
                        c->children.push_back(std::move(x));
                }
                sources.push_back(std::move(c));
            } else if (d.contains(QLatin1String("SUBQUERY"))) {
                // scalar and IN subqueries: shown beside the main plan, as Oracle does
                std::vector<NodePtr> inner;
                NodePtr x = level(s->children, inner);
                if (x)
                    extras.push_back(std::move(x));
                for (auto &i : inner)
                    extras.push_back(std::move(i));
            }
        }
        NodePtr top;
        for (auto &s : sources) {
            if (!top) {
                top = std::move(s);
                continue;
            }
            const bool outer = s->outerJoined;
            NodePtr j = node(QStringLiteral("NESTED LOOPS"), outer ? QStringLiteral("OUTER") : QString());
            j->children.push_back(std::move(top));
            j->children.push_back(std::move(s));
            top = std::move(j);
        }
        for (const QString &w : wrappers) {
            QString options;
            if (w.startsWith(QLatin1String("GROUP BY")))
                options = QStringLiteral("GROUP BY");
            else if (w.startsWith(QLatin1String("DISTINCT")))
                options = QStringLiteral("UNIQUE");
            else
                options = QStringLiteral("ORDER BY");
            if (top && top->operation == QLatin1String("SORT") && top->options == options)
                continue;
            NodePtr sort = node(QStringLiteral("SORT"), options);
            if (top)
                sort->children.push_back(std::move(top));
            top = std::move(sort);
        }
        return top;
    }

    NodePtr compound(const std::vector<const Step *> &members, std::vector<NodePtr> &extras)
    {
        NodePtr acc;
        for (const Step *m : members) {
            std::vector<NodePtr> inner;
            NodePtr x = level(m->children, inner);
            for (auto &i : inner)
                extras.push_back(std::move(i));
            if (!x)
                x = node(QStringLiteral("FAST DUAL"));
            const QString &d = m->detail;
            if (!acc) {
                acc = std::move(x);
                continue;
            }
            if (d.startsWith(QLatin1String("UNION ALL"))) {
                if (acc->operation != QLatin1String("UNION-ALL")) {
                    NodePtr u = node(QStringLiteral("UNION-ALL"));
                    u->children.push_back(std::move(acc));
                    acc = std::move(u);
                }
                acc->children.push_back(std::move(x));
            } else if (d.startsWith(QLatin1String("UNION"))) {
                NodePtr u = node(QStringLiteral("UNION-ALL"));
                if (acc->operation == QLatin1String("SORT") && acc->options == QLatin1String("UNIQUE") &&
                    !acc->children.empty() &&
                    acc->children.front()->operation == QLatin1String("UNION-ALL")) {
                    acc->children.front()->children.push_back(std::move(x));
                    continue;
                }
                u->children.push_back(std::move(acc));
                u->children.push_back(std::move(x));
                NodePtr s = node(QStringLiteral("SORT"), QStringLiteral("UNIQUE"));
                s->children.push_back(std::move(u));
                acc = std::move(s);
            } else {
                const bool minus = d.startsWith(QLatin1String("EXCEPT"));
                NodePtr op = node(minus ? QStringLiteral("MINUS") : QStringLiteral("INTERSECTION"));
                for (NodePtr *side : {&acc, &x}) {
                    NodePtr s = node(QStringLiteral("SORT"), QStringLiteral("UNIQUE"));
                    s->children.push_back(std::move(*side));
                    op->children.push_back(std::move(s));
                }
                acc = std::move(op);
            }
        }
        return acc ? std::move(acc) : node(QStringLiteral("UNION-ALL"));
    }

    NodePtr access(const QString &detail, bool &outer)
    {
        static const QRegularExpression re(
            QStringLiteral("^(SCAN|SEARCH) (\\S+)(?: AS \\S+)?(?: USING (?:(COVERING |AUTOMATIC (?:PARTIAL "
                           ")?COVERING )?INDEX(?: (\\S+))?|"
                           "(INTEGER PRIMARY KEY)|(ROWID)[^(]*))?(?: \\(([^)]*)\\))?(.*)$"));
        const auto m = re.match(detail);
        if (!m.hasMatch())
            return nullptr;
        outer = m.captured(8).contains(QLatin1String("LEFT-JOIN"));
        const bool search = m.captured(1) == QLatin1String("SEARCH");
        const QString alias = m.captured(2);
        if (alias == QLatin1String("CONSTANT"))
            return node(QStringLiteral("FAST DUAL"));
        const TableRef *table = tableFor(alias);
        // A view read as a whole (not merged) or an inline view: VIEW over the plan of its query,
        // named when it is a view of the catalog.
        if (!table || table->kind == QLatin1String("VIEW")) {
            NodePtr v = node(QStringLiteral("VIEW"));
            if (table) {
                v->owner = table->owner;
                v->name = table->name;
                v->type = QStringLiteral("VIEW");
            }
            auto it = m_views.find(alias);
            if (it != m_views.end() && it->second)
                v->children.push_back(std::move(it->second));
            v->cost = 2;
            return v;
        }
        if (table->owner == QLatin1String("SYS") && table->name == QLatin1String("DUAL"))
            return node(QStringLiteral("FAST DUAL"));
        auto tableNode = [&](const QString &options, int cost) {
            NodePtr n = node(QStringLiteral("TABLE ACCESS"), options);
            n->owner = table->owner;
            n->name = table->name;
            n->type = QStringLiteral("TABLE");
            n->cost = cost;
            return n;
        };
        if (!m.captured(5).isEmpty()) // INTEGER PRIMARY KEY: the rowid
            return tableNode(m.captured(7).contains(QLatin1Char('=')) &&
                                     !m.captured(7).contains(QLatin1Char('>')) &&
                                     !m.captured(7).contains(QLatin1Char('<'))
                                 ? QStringLiteral("BY USER ROWID")
                                 : QStringLiteral("BY ROWID RANGE"),
                             1);
        const QString index = m.captured(4);
        const bool automatic = m.captured(3).startsWith(QLatin1String("AUTOMATIC"));
        if (index.isEmpty() || automatic)
            return tableNode(QStringLiteral("FULL"), 3);
        const PlanIndex pi = m_indexes ? m_indexes(index) : PlanIndex{table->owner, index, false};
        NodePtr idx = node(QStringLiteral("INDEX"));
        idx->owner = pi.owner.isEmpty() ? table->owner : pi.owner;
        idx->name = pi.name.isEmpty() ? index : pi.name;
        idx->type = pi.unique ? QStringLiteral("INDEX (UNIQUE)") : QStringLiteral("INDEX");
        // a term of an index of expressions (a plain NUMBER column's key) is named "<expr>"
        const QString conds = m.captured(7).replace(QLatin1String("<expr>"), QLatin1String("expr"));
        if (!search) {
            idx->options = QStringLiteral("FULL SCAN");
        } else {
            // one row at most: equality on every column of a unique index
            const bool allEqual = !conds.contains(QLatin1Char('>')) && !conds.contains(QLatin1Char('<'));
            const bool wholeKey = pi.columns <= 0 || conds.count(QLatin1Char('=')) >= pi.columns;
            idx->options = pi.unique && allEqual && wholeKey ? QStringLiteral("UNIQUE SCAN")
                                                             : QStringLiteral("RANGE SCAN");
        }
        idx->cost = 1;
        if (!m.captured(3).isEmpty())
            return idx;
        NodePtr t = tableNode(QStringLiteral("BY INDEX ROWID"), 2);
        t->children.push_back(std::move(idx));
        return t;
    }

    const TableRef *tableFor(const QString &alias) const
    {
        auto it = m_t.sourceTables.constFind(alias);
        if (it != m_t.sourceTables.constEnd() && it.value() >= 0 && it.value() < m_t.tables.size())
            return &m_t.tables[it.value()];
        for (const TableRef &t : m_t.tables)
            if (t.storageName == alias)
                return &t;
        return nullptr;
    }

private:
    const Translation &m_t;
    const PlanIndexLookup &m_indexes;
    std::map<QString, NodePtr> m_views;
};

int totalCost(Node &n)
{
    int sum = 0;
    for (auto &c : n.children)
        sum += totalCost(*c);
    if (!n.children.empty())
        n.cost = std::max(n.cost, sum + (n.operation == QLatin1String("SORT") ? 1 : 0));
    return n.cost;
}

void emitRows(const Node &n, int parent, int depth, int position, QList<PlanRow> &rows)
{
    PlanRow r;
    r.id = rows.size();
    r.parentId = parent;
    r.depth = depth;
    r.position = position;
    r.operation = n.operation;
    r.options = n.options;
    r.objectOwner = n.owner;
    r.objectName = n.name;
    r.objectType = n.type;
    r.cost = n.cost;
    rows << r;
    const int id = r.id;
    int k = 0;
    for (const auto &c : n.children)
        emitRows(*c, id, depth + 1, ++k, rows);
}

} // namespace

QList<PlanRow> planRows(const Translation &translation, const QList<QueryPlanStep> &steps,
                        const PlanIndexLookup &indexes)
{
    // the steps as a tree
    std::map<int, Step> byId;
    std::vector<const Step *> roots;
    for (const QueryPlanStep &s : steps)
        byId[s.id] = Step{s.id, s.detail, {}};
    for (const QueryPlanStep &s : steps) {
        auto p = byId.find(s.parent);
        if (p != byId.end() && s.parent != s.id)
            p->second.children.push_back(&byId[s.id]);
        else
            roots.push_back(&byId[s.id]);
    }

    PlanBuilder b(translation, indexes);
    std::vector<NodePtr> extras;
    NodePtr main = b.level(roots, extras);

    QString statement;
    QString dml;
    switch (translation.functionCode) {
    case 3:
        statement = QStringLiteral("INSERT STATEMENT");
        dml = QStringLiteral("LOAD TABLE CONVENTIONAL");
        break;
    case 5:
        statement = QStringLiteral("UPDATE STATEMENT");
        dml = QStringLiteral("UPDATE");
        break;
    case 9:
        statement = QStringLiteral("DELETE STATEMENT");
        dml = QStringLiteral("DELETE");
        break;
    case 189:
        statement = QStringLiteral("MERGE STATEMENT");
        dml = QStringLiteral("MERGE");
        break;
    default:
        statement = QStringLiteral("SELECT STATEMENT");
    }
    if (main && translation.rowLimited) {
        // COUNT STOPKEY over where the rows come from, below sorts and views
        NodePtr *at = &main;
        while (((*at)->operation == QLatin1String("SORT") || (*at)->operation == QLatin1String("VIEW")) &&
               (*at)->children.size() == 1)
            at = &(*at)->children.front();
        NodePtr stop = node(QStringLiteral("COUNT"), QStringLiteral("STOPKEY"));
        stop->children.push_back(std::move(*at));
        *at = std::move(stop);
    }
    if (main && translation.aggregateQuery) {
        NodePtr aggregate = node(QStringLiteral("SORT"), QStringLiteral("AGGREGATE"));
        aggregate->children.push_back(std::move(main));
        main = std::move(aggregate);
    }
    NodePtr root = node(statement);
    std::vector<NodePtr> below;
    for (auto &x : extras)
        below.push_back(std::move(x));
    if (main)
        below.push_back(std::move(main));
    if (!dml.isEmpty()) {
        NodePtr d = node(dml);
        for (const TableRef &t : translation.tables)
            if (t.storageName == translation.targetStorage) {
                d->owner = t.owner;
                d->name = t.name;
                break;
            }
        for (auto &x : below)
            d->children.push_back(std::move(x));
        root->children.push_back(std::move(d));
    } else {
        for (auto &x : below)
            root->children.push_back(std::move(x));
    }
    totalCost(*root);
    QList<PlanRow> rows;
    emitRows(*root, -1, 0, root->cost, rows);
    return rows;
}

} // namespace engine
