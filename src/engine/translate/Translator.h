#pragma once

// Turns parsed queries and DML into SQLite statements. The executor gives it a
// Resolver, through which it finds objects in the catalog and checks privileges.

#include "engine/OraError.h"
#include "engine/Types.h"
#include "engine/sql/Ast.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace engine {

enum class Privilege
{
    Select,
    Insert,
    Update,
    Delete,
    Alter,
    Index,
    References,
    Execute
};

// A table, view or dictionary view as the catalog knows it.
struct TableRef
{
    QString owner;
    QString name;
    QString kind;                  // "TABLE", "VIEW"
    qint64 objectId = 0;           // encoded into ROWIDs
    QString storageName;           // the SQLite table or view that holds it (unquoted)
    QList<ColumnInfo> columns;     // in order; the SQLite column names are the Oracle names
    QStringList columnDefaults;    // per column: the SQLite expression of its DEFAULT, empty when none
    QString viewText;              // a view kept as Oracle SQL (empty when storageName is an SQLite view)
    QList<qint64> throughSynonyms; // the synonyms the name was resolved through (dependencies)
    // A view resolved for INSERT, UPDATE or DELETE: its query as written, WITH CHECK OPTION
    // and its column list (empty when the query's headings name the columns).
    QString viewQuery;
    bool viewCheckOption = false;
    QStringList viewColumns;
};

// A stored function a name in SQL resolved to: a standalone function, or a function of a
// package (object is then the package, member the function's name).
struct RoutineRef
{
    TableRef object; // owner, name, kind ("FUNCTION", "PACKAGE"), objectId, throughSynonyms
    QString member;
    ColumnInfo result;
    bool booleanResult = false; // a PL/SQL BOOLEAN, which SQL cannot take
    bool outArguments = false;  // has OUT or IN OUT parameters, which SQL cannot give (ORA-06572)
    bool deterministic = false; // declared DETERMINISTIC: a virtual column or an index may call it
};

struct SequenceRef
{
    QString owner;
    QString name;
    qint64 objectId = 0;
};

class Resolver
{
public:
    virtual ~Resolver() = default;
    virtual Language language() const = 0;
    virtual QString currentSchema() const = 0;
    virtual QString currentUser() const = 0;
    // schema is empty when the name was unqualified. Resolves private and public synonyms and
    // DUAL. Throws ORA-00942 when the object is missing or not visible to the user, ORA-01031
    // when it is visible but the privilege is missing.
    virtual TableRef resolveTable(const QString &schema, const QString &name, Privilege needed,
                                  int offset) = 0;
    // The next resolveTable, for SELECT, also takes `also` (the privilege of the DML whose
    // RETURNING a query reads: on a server whose SQL92_SECURITY is FALSE, as 11g's is, the
    // columns of a statement's own target need no SELECT); nullopt: that privilege only.
    virtual void alsoReadWith(std::optional<Privilege> also) { Q_UNUSED(also); }
    // The next resolveTable, for INSERT or UPDATE, writes these columns (`all`: every column of
    // the table, an INSERT without its list): privileges on each of them then stand for the
    // privilege on the table. Without it only the table's own privilege counts.
    virtual void writesColumns(const QStringList &columns, bool all)
    {
        Q_UNUSED(columns);
        Q_UNUSED(all);
    }
    // Throws ORA-02289 when the sequence is missing or not visible.
    virtual SequenceRef resolveSequence(const QString &schema, const QString &name, int offset) = 0;
    // The type a bind of that name is known to have (PL/SQL's embedded SQL binds its values
    // typed); nullptr: a bind of the client, text that converts where it is used.
    virtual const ColumnInfo *bindType(const QString &name)
    {
        Q_UNUSED(name);
        return nullptr;
    }
    // The unique keys of a table (its enabled primary key and unique constraints, its unique
    // indexes), each as its column names; none for views and the dictionary.
    virtual QList<QStringList> uniqueKeys(qint64 objectId)
    {
        Q_UNUSED(objectId);
        return {};
    }
    // The columns of a table whose key (ora_num_key) leads one of the table's indexes while no
    // index is led by the column itself: the only ones whose equalities gain from comparing
    // their keys as well; nullopt where it cannot tell, which keeps the keys' equality beside
    // every equality of such columns.
    virtual std::optional<QSet<QString>> numberKeyIndexed(qint64 objectId)
    {
        Q_UNUSED(objectId);
        return std::nullopt;
    }
    // The stored function a name of 1 to 3 parts ([schema.][package.]function) calls, when the
    // user may execute it; nullopt otherwise (the name is then no function).
    virtual std::optional<RoutineRef> resolveRoutine(const std::vector<ast::Name> &parts)
    {
        Q_UNUSED(parts);
        return std::nullopt;
    }
    // Runs work with names resolved in owner's schema with owner's rights, as a view's query is
    // compiled; an empty owner: the statement's own schema and rights, also from inside another
    // owner's work.
    virtual void bindAs(const QString &owner, const std::function<void()> &work)
    {
        Q_UNUSED(owner);
        work();
    }
    // The owner of the view whose query is translated (empty otherwise): the view is the invoker
    // of the invoker's-rights functions its query calls, which run with that owner's rights.
    virtual QString viewOwner() const { return {}; }
};

// A * of a select list (or t.*), as it was written out: a view keeps its query with each such
// item spelt as its columns at the time it compiled, as the server does.
struct StarExpansion
{
    int offset = -1;        // where the item starts in the statement's text
    bool qualified = false; // t.* (the columns take the qualifier as written), else *
    QStringList names;      // the columns it stands for, in order
    QStringList qualifiers; // for *: the qualifier each column needs ("" for none), quoted
};

struct Translation
{
    QString sql; // SQLite text; Oracle bind k (0-based, in parameterNames order) is ?<k+1>
    QStringList parameterNames;
    QList<ColumnInfo> columns; // result columns of a query, with Oracle headings
    int functionCode = 0;
    bool isQuery = false;
    QList<TableRef> tables;           // every object the statement reads or writes
    QString targetStorage;            // DML: the SQLite table changed
    QStringList targetStorages;       // a multitable INSERT: each table it changes, once, in the
                                      // order its INTO clauses first name them
    bool forUpdate = false;           // SELECT ... FOR UPDATE: run it inside a write transaction
    QStringList extraSql;             // further statements run in order after sql, in the same savepoint;
                                      // rows affected is the sum (MERGE)
    QSet<int> uncountedSql;           // statements (0 = sql, k = extraSql[k - 1]) whose changes are
                                      // bookkeeping, left out of that sum
    QHash<QString, int> sourceTables; // SQLite alias of a FROM source → index in tables (plans)
    bool aggregateQuery = false;      // the outermost block aggregates without GROUP BY (plans)
    bool rowLimited = false;          // the outermost block is cut by ROWNUM (plans)
    bool usesSequences = false;       // names a sequence's NEXTVAL or CURRVAL
    QList<TableRef> routines;         // the stored functions (or their packages) the statement calls
    QList<StarExpansion> stars;       // each * of its select lists, with the columns it stood for
};

// Tells the resolver the columns an INSERT (`columns`, none: all) or UPDATE (its SET clauses)
// writes, for the resolveTable of its target that comes next; nothing for other statements.
void tellWrittenColumns(const ast::Statement &statement, Resolver &resolver);
void tellWrittenColumns(const std::vector<ast::Name> &columns, bool all, Resolver &resolver);
void tellWrittenColumns(const std::vector<ast::SetClause> &sets, Resolver &resolver);

// FOR UPDATE over this block is refused (ORA-01786): DISTINCT, GROUP BY or an aggregate make
// rows that are no one row of a table to lock.
bool forUpdateRefused(const ast::QueryBlock &block);

// Queries and DML: SELECT, INSERT, UPDATE, DELETE, MERGE. Throws OraException with offsets
// (ORA-00904 invalid identifier, ORA-00918 column ambiguously defined, ORA-00942, ORA-00937,
// ORA-00979, ORA-01722 for literals, ORA-03001 for forms beyond the engine, ...).
Translation translate(const ast::Statement &statement, Resolver &resolver);

// One expression over the columns of one table, for CHECK constraints, DEFAULT values and
// index keys. Columns are referenced by bare name; a column's DEFAULT names none (ORA-00984);
// an index key (storedCalls) may call DETERMINISTIC stored functions (else ORA-30553). Throws
// like translate().
QString translateTableExpression(const ast::Expr &expr, const TableRef &table, Resolver &resolver,
                                 bool columnDefault = false, bool storedCalls = false);

// A column whose NUMBERs may be stored as text (no precision, or more digits than a double or
// a 64-bit integer holds), which queries order and compare by ora_num_key: the engine makes an
// index of the column alone over that key, and keeps one beside the indexes of several columns
// it leads.
bool numberKeyedColumn(const ColumnInfo &column);

// A virtual column's expression: what the table's storage computes on read, in the form the
// column `column` stores (its type taken from the expression when the column has no name of a
// type, `typed` false). Refuses what a virtual column may not hold: values of the moment
// (ORA-54002), other virtual columns (ORA-54012) and stored functions not DETERMINISTIC
// (ORA-30553).
QString translateVirtualColumn(const ast::Expr &expr, const TableRef &table, Resolver &resolver,
                               ColumnInfo &column, bool typed);

// A row of EXPLAIN PLAN, in PLAN_TABLE's terms.
struct PlanRow
{
    int id = 0;
    int parentId = -1; // -1: NULL
    int depth = 0;
    int position = 0;
    QString operation; // "SELECT STATEMENT", "TABLE ACCESS", "INDEX", "NESTED LOOPS", "SORT", ...
    QString options;   // "FULL", "BY INDEX ROWID", "RANGE SCAN", "UNIQUE SCAN", "ORDER BY", ...
    QString objectOwner, objectName, objectType;
    int cost = -1, cardinality = -1, bytes = -1;
};

// A row of SQLite's EXPLAIN QUERY PLAN: id, parent, detail.
struct QueryPlanStep
{
    int id = 0;
    int parent = 0;
    QString detail;
};

// The Oracle identity of an SQLite index named in a query plan.
struct PlanIndex
{
    QString owner;
    QString name;
    bool unique = false;
    int columns = 0; // 0: not known
};
using PlanIndexLookup = std::function<PlanIndex(const QString &sqliteIndexName)>;
// Plan rows from SQLite's query plan for a translated statement; indexes are named through the
// lookup (without it, by their SQLite names).
QList<PlanRow> planRows(const Translation &translation, const QList<QueryPlanStep> &steps,
                        const PlanIndexLookup &indexes);

} // namespace engine
