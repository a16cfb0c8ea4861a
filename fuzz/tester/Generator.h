#pragma once

// Random schemas, rows and queries in the Oracle dialect the engine accepts, for the
// metamorphic tester. Everything is drawn from one seeded generator, so a seed and a count
// give the same statements on every run.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

namespace tester {

class Rng
{
public:
    explicit Rng(std::uint64_t seed) : m_state(seed ^ 0x9e3779b97f4a7c15ULL) { next(); }
    std::uint64_t next()
    {
        // splitmix64: the same sequence on every platform and library
        std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    int below(int n) { return n <= 0 ? 0 : int(next() % std::uint64_t(n)); }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool chance(int percent) { return below(100) < percent; }
    template <typename T>
    const T &pick(const std::vector<T> &v)
    {
        return v[std::size_t(below(int(v.size())))];
    }

private:
    std::uint64_t m_state;
};

// What an expression yields. Bool is a condition (Oracle SQL has no boolean values).
enum class Ty
{
    Num,
    Str,
    Date,
    Ts,
    TsTz,
    Clob,
    Bool
};

struct Column
{
    QString name;
    Ty ty = Ty::Num;
    QString sqlType;
    bool exactSum = false; // a NUMBER of few enough digits that a SUM is exact in any order
    bool notNull = false;
    QStringList stored; // the literals the schema inserted into it, NULLs left out
};

struct Table
{
    QString name;
    std::vector<Column> columns;
};

// A name an expression can refer to: a column seen through an alias.
struct ColRef
{
    QString qualifier;
    Column column;
    QString sql() const { return qualifier.isEmpty() ? column.name : qualifier + u'.' + column.name; }
};

// An expression as a tree, so that a reduction can replace a part by one of its children.
// text is a template: %0..%9 stand for the children's rendered texts.
struct Node
{
    Ty ty = Ty::Num;
    QString text;
    std::vector<std::shared_ptr<Node>> kids;
    // A leaf that refers to a column (reduction keeps these as they are).
    bool isColumn = false;

    QString render() const;
};
using NodePtr = std::shared_ptr<Node>;

NodePtr leaf(Ty ty, const QString &text);
NodePtr op(Ty ty, const QString &text, std::vector<NodePtr> kids);
NodePtr clone(const NodePtr &n);

struct Schema
{
    std::vector<Table> tables;
    // CREATE TABLE, INSERT, CREATE INDEX and CREATE VIEW, in order.
    QStringList setup;
    // View name → the table it shows whole.
    std::vector<std::pair<QString, QString>> views;
};

// The FROM clause of a query and what it lets the rest of the query name.
struct Source
{
    QString from;      // "FZ_T0 a" or "FZ_T0 a, FZ_T1 b"
    QString baseWhere; // a join condition that every variant of the query keeps, or empty
    std::vector<ColRef> cols;
    QString singleTable; // set when the source is one table seen as alias "a"
};

class Generator
{
public:
    explicit Generator(Rng &rng) : m_rng(rng) {}

    Schema schema();

    Source source(const Schema &s);
    // A single table seen as "a", for the checks that change how a table is reached.
    Source tableSource(const Table &t, const QString &alias = QStringLiteral("a"));

    // Typed random expressions over the columns in scope.
    NodePtr expr(Ty ty, const std::vector<ColRef> &scope, int depth);
    NodePtr predicate(const std::vector<ColRef> &scope, int depth) { return expr(Ty::Bool, scope, depth); }
    // A condition over the groups of "GROUP BY key": aggregates of the source's columns; not
    // grouped, over the one group of the whole source.
    NodePtr groupPredicate(const ColRef &key, const std::vector<ColRef> &scope, int depth,
                           bool grouped = true);
    // Expressions of literals only, which PL/SQL can evaluate as well as SQL.
    NodePtr constantExpr(Ty ty, int depth);
    // Expressions over a row's columns that PL/SQL can evaluate too: no subquery, no DECODE.
    NodePtr plsqlExpr(Ty ty, const std::vector<ColRef> &scope, int depth);

    QString literal(Ty ty);
    // A literal of a value the schema stored in the column (a CHAR's sometimes blank-padded to its
    // width, as it is stored), or any literal of its type when it holds none.
    QString storedLiteral(const Column &c);
    std::vector<ColRef> pickColumns(const std::vector<ColRef> &cols, int most);

    void setSchema(const Schema *s) { m_schema = s; }

private:
    Column column(int index);
    NodePtr columnLeaf(Ty ty, const std::vector<ColRef> &scope);
    NodePtr comparison(const std::vector<ColRef> &scope, int depth);
    // The wider vocabulary: more single-row functions, formats, conversions and quantifiers.
    NodePtr more(Ty ty, const std::vector<ColRef> &scope, int depth);
    NodePtr subqueryCondition(const std::vector<ColRef> &scope, int depth);
    NodePtr numScalarSubquery(const std::vector<ColRef> &scope, int depth);
    QString numberLiteral();
    QString stringLiteral();
    QString dateLiteral();

    Rng &m_rng;
    const Schema *m_schema = nullptr;
    bool m_constantOnly = false;
    bool m_plsql = false;
    int m_subqueries = 0;
};

QString tyName(Ty ty);

} // namespace tester
