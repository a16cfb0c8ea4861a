#pragma once

// Internals of the SQL translator, shared by its source files.

#include "engine/translate/NameWalk.h"
#include "engine/translate/Translator.h"

#include <QHash>
#include <QSet>

#include <memory>
#include <unordered_map>
#include <vector>

namespace engine::tr {

// What a value is for conversions and comparisons.
enum class Cat
{
    Num,
    Text,
    Date,
    Ts,
    Raw,
    Unknown,
    Tz, // TIMESTAMP WITH [LOCAL] TIME ZONE
    Ym, // INTERVAL YEAR TO MONTH
    Ds, // INTERVAL DAY TO SECOND
};

// A translated expression: its SQLite text and its Oracle type.
struct TExpr
{
    enum class Kind
    {
        Typed,
        Null,
        Bind
    };
    QString sql;
    ColumnInfo info;
    Kind kind = Kind::Typed;
    int intDigits = -1;         // >= 0: a known integer of at most this many digits
    bool exactDouble = false;   // a NUMBER never stored as TEXT (at most 15 digits)
    bool stringLiteral = false; // a '...' literal; literal holds its value
    QString literal;
    bool isColumn = false;  // a plain column of a FROM source
    qint64 tableObject = 0; // a column of a table read as stored: the table (its name is info.name)
    bool unindexed = false; // a column of rows no index of keys can serve (Source::queued)
    QString rowidBase;      // the ROWID pseudo-column: the SQLite rowid expression
    qint64 rowidObject = 0;
};

// An expression of the given SQL and type.
inline TExpr typedExpr(const QString &sql, const ColumnInfo &info)
{
    TExpr t;
    t.sql = sql;
    t.info = info;
    return t;
}

// Where the columns of a block go when ROWNUM must cut the rows before grouping or
// sorting: into a derived table whose select list collects what the block uses.
struct Redirect
{
    QString alias;
    QHash<QString, QString> map; // inner expression → outer column
    QStringList inner;           // "expr AS name" items of the derived table
};

struct Source
{
    QString name;  // qualifier: alias, else the table's name
    QString owner; // for owner.table.column when there is no alias
    bool aliased = false;
    QString sqlAlias; // the SQLite alias ("s3")
    QList<ColumnInfo> columns;
    QHash<QString, int> index;
    bool positional = false; // columns are c1..cn in SQLite (inline views, WITH queries)
    bool bare = false;       // columns by bare name (table expressions)
    bool hasRowid = false;
    bool dualRow = false; // DUAL: a table of one row in the server, whose ROWID is that row's
    QString rowidName;    // SQLite's name for the row id that no column of the table takes
    qint64 objectId = 0;
    QString tableLabel;           // "OWNER"."TABLE" for store-function messages
    QSet<QString> hidden;         // joined by USING: shown once, first, by *
    bool hiddenByNatural = false; // the hidden columns come from a NATURAL join
    QString fromSql;              // how the FROM clause names it
    // rows SQLite keeps apart from any table, whose indexes (its own, made for the query) are
    // over columns, never over keys: a recursive WITH query's rows read by its recursive
    // member, a hierarchy's rows and its base rows
    bool queued = false;
    std::shared_ptr<Redirect> redirect;
    QStringList columnExprs; // JSON_TABLE: each column's SQL (over sqlAlias), in place of a name
    // The context whose names reach its columns (Translator::m_context): DML through a view
    // keeps the table below it to the view's own terms, and the view's columns to the statement
    // that names the view (TranslateViewDml.cpp)
    int context = 0;
};

struct Hierarchy; // TranslateHierarchy.cpp

struct Scope;

// The columns of a query block that its subqueries read, for the block's grouping check: a
// subquery runs once per group, so each such column must be a GROUP BY key or part of a key
// expression named whole in the subquery (see Translator::expr and checkOuterReads).
struct GroupWatch
{
    const Scope *block = nullptr;
    GroupWatch *outer = nullptr;          // the watch of a block around this one's, while it is active
    bool armed = false;                   // the select list, HAVING or ORDER BY is being translated
    std::vector<const ast::Expr *> reads; // the block's columns, as translated in order
    // An expression of a subquery that reads the block's columns and no other: reads
    // [first, last) lie in it, nodes is its size.
    struct Whole
    {
        const ast::Expr *e;
        size_t first, last;
        int nodes;
    };
    std::vector<Whole> wholes;
    int others = 0; // columns of other blocks, subqueries and group functions translated
    int nodes = 0;  // expressions translated
};

struct Scope
{
    Scope *parent = nullptr;
    GroupWatch *groupWatch = nullptr;
    // A hierarchical query's block, and which of its rows this scope reads: 0 the rows of the
    // hierarchy, 1 a candidate child (CONNECT BY), 2 its parent (PRIOR), 3 a root (START WITH).
    Hierarchy *hierarchy = nullptr;
    int hierarchyRole = 0;
    std::vector<Source> sources;
    std::vector<std::pair<QString, TExpr>> usingColumns; // merged USING / NATURAL columns
    bool aggregatesAllowed = false;
    bool windowsAllowed = false;
    bool hasAggregate = false;
    bool rownumAllowed = false;
    bool sequencesAllowed = false;
};

struct QueryResult
{
    QString sql;
    QList<ColumnInfo> columns;
    bool compoundSafe = true; // may stand as a member of a compound SELECT as it is
    bool compound = false;    // a UNION / MINUS / INTERSECT
    bool aggregate = false;   // aggregates without GROUP BY
    bool rowLimited = false;  // cut by ROWNUM
};

struct Cte
{
    QString name;
    QueryResult result;
    QString selfName; // a recursive WITH query's own name, read by its recursive member
};

struct RecursiveMember; // TranslateRecursiveWith.cpp

class Translator
{
public:
    Translator(const ast::Statement *statement, Resolver &resolver, Translation &out);

    // Statements
    void select(const ast::SelectStatement &s);
    void insert(const ast::InsertStatement &s);
    void update(const ast::UpdateStatement &s);
    void remove(const ast::DeleteStatement &s);
    void merge(const ast::MergeStatement &s);
    void multitableInsert(const ast::InsertStatement &s); // TranslateMultiInsert.cpp
    // INSERT, UPDATE and DELETE through a view or an inline view of one table
    // (TranslateViewDml.cpp): false when the target is a table.
    bool viewDml(const ast::Statement &s);
    // ... and through a join, onto its key-preserved table (TranslateJoinViewDml.cpp)
    void joinViewDml(const ast::Statement &s, const ast::Query &query, const QString &viewName,
                     const QString &owner, const QStringList &columns, bool checkOption, int offset);
    // INSERT through views WITH CHECK OPTION: the rows the table takes, read back as the
    // table's row as stored (columns the views do not show with their defaults or NULL) and
    // raising ORA-01402 when a condition fails (TranslateViewDml.cpp).
    QString checkedInsertRows(const std::vector<ast::ExprPtr> &checks, const Source &table,
                              const QList<int> &columns, const QStringList &values, const QString &from);
    // ... and UPDATE: the WHERE (" WHERE ..." or empty) that also tests the conditions on each
    // updated row as the table will store it (newValues: column → its new value).
    QString checkedUpdateWhere(const std::vector<ast::ExprPtr> &checks, const Source &table,
                               const QHash<int, QString> &newValues, const QString &where);
    QString mergeDeleteBeforeUpdate(const ast::MergeStatement &s, Scope &scope, const QString &onSql);
    // With an INSERT branch as well: the rows to delete are marked first, deleted last.
    QString mergeMarkDeletions(const ast::MergeStatement &s, Scope &scope, const QString &onSql);
    QStringList mergeDeleteMarked(const Source &target) const;
    QString tableExpression(const ast::Expr &e, const TableRef &table);
    QString virtualColumn(const ast::Expr &e, const TableRef &table, ColumnInfo &column, bool typed);
    QString dmlWhere(const ast::ExprPtr &where, Scope &scope);

    // Queries
    QueryResult query(const ast::Query &q, Scope *outer);
    QueryResult block(const ast::QueryBlock &b, const std::vector<ast::OrderItem> &orderBy, Scope *outer);

    // Expressions
    TExpr expr(const ast::Expr *e, Scope &scope);
    TExpr exprNode(const ast::Expr *e, Scope &scope);
    QString condition(const ast::Expr *e, Scope &scope);
    // A condition whose UNKNOWN acts as FALSE (WHERE, ON, HAVING).
    QString filter(const ast::Expr *e, Scope &scope);

    // Conversions
    TExpr toNum(TExpr e, int offset);
    TExpr toText(TExpr e, int offset);
    TExpr toDate(TExpr e, int offset);
    TExpr toTs(TExpr e, int offset);
    TExpr toRaw(TExpr e, int offset);
    TExpr toCat(TExpr e, Cat c, int offset);
    TExpr convertLike(TExpr e, const TExpr &model, int offset);
    void unify(TExpr &a, TExpr &b, int offset);
    Cat dominant(Cat a, Cat b, int offset) const;
    QString compare(const QString &op, TExpr a, TExpr b, int offset);
    QString storeValue(const TExpr &value, const ColumnInfo &column, const QString &tableLabel, int offset);
    QString storeDefault(const QString &defaultSql, const ColumnInfo &column, const QString &tableLabel);

    [[noreturn]] void fail(int code, const QStringList &args, int offset) const;
    [[noreturn]] void unsupported(const QString &what, int offset) const;
    // Oracle neither compares, sorts, groups nor sets apart LOB values: ORA-00932 naming the type.
    void refuseLob(const ColumnInfo &info, int offset) const;

    // Names
    Source tableSource(const ast::QualifiedName &name, const ast::Name &alias, Privilege needed, int offset);
    // The table or view a DML target names, found as the view above it (if any) finds it.
    TableRef targetRef(const ast::QualifiedName &name, Privilege needed, int at);
    // The source of the table a DML statement writes (with the rights of the view above it).
    Source targetSource(const ast::TableSource &target, Privilege needed);
    Source viewSource(const QueryResult &r, const QString &name, const ast::Name &alias);
    QString columnSql(Source &src, int column);
    QString rowidSql(Source &src);
    // "alias".<row id> of a table source, for the statements written around a table.
    QString qualifiedRowid(const Source &src) const;
    int addTable(const TableRef &ref);
    QString nextAlias() { return QStringLiteral("s") + QString::number(++m_aliasCounter); }
    int bindIndex(const QString &name);

    Resolver &resolver;
    Language lang;
    Translation &out;
    const ast::Statement *statement;
    bool tableExpr = false;          // translating a CHECK / DEFAULT expression
    bool columnDefault = false;      // ... a DEFAULT, which names no column
    bool storedCallsAllowed = false; // ... a virtual column or an index key: DETERMINISTIC ones
    // a multitable INSERT's sequences ("OWNER.NAME"): their value for the source row, taken
    // once per row before the INTO clauses read it
    QHash<QString, QString> rowSequences;
    bool sawColumn = false;   // ... that referenced a column
    bool sawSysValue = false; // ... or SYSDATE / USER / UID

private:
    TExpr column(const ast::Expr &e, Scope &scope);
    TExpr function(const ast::Expr &e, Scope &scope);
    TExpr windowFunction(const ast::Expr &e, Scope &scope, const QString &call, const ColumnInfo &info);
    TExpr binary(const ast::Expr &e, Scope &scope);
    TExpr arithmetic(const QString &op, TExpr a, TExpr b, int offset);
    TExpr concat(const TExpr &a, const TExpr &b, int offset);
    TExpr inList(const ast::Expr &e, Scope &scope);
    TExpr like(const ast::Expr &e, Scope &scope);
    TExpr inQuery(const ast::Expr &e, Scope &scope);
    TExpr quantified(const ast::Expr &e, Scope &scope);
    TExpr caseExpr(const ast::Expr &e, Scope &scope);
    TExpr cast(const ast::Expr &e, Scope &scope);
    TExpr literal(const ast::Expr &e);
    TExpr sequence(const QString &schema, const QString &name, const QString &which, int offset,
                   Scope &scope);
    // A call of a stored function (TranslateStoredCalls.cpp); nullopt when the name is none.
    // names: named notation's parameter names, one per argument ("" for a positional one).
    std::optional<TExpr> storedCall(const std::vector<ast::Name> &parts,
                                    const std::vector<ast::ExprPtr> &args, Scope &scope,
                                    const std::vector<QString> &names = {});
    QueryResult subquery(const ast::Query &q, Scope &scope, int offset);

    // Blocks
    struct FromBuild;
    void registerSource(const ast::TableSource &ts, Scope &scope, FromBuild &fb);
    QString joinSql(const ast::TableSource &ts, Scope &scope, FromBuild &fb);
    QString sourceSql(const ast::TableSource &ts, Scope &scope, FromBuild &fb);
    // One item of a FROM list after those in items, appended to them.
    void addFromItem(QStringList &items, const ast::TableSource &ts, Scope &scope, FromBuild &fb);
    // rootSql: e as the block translated it, where a translation now would give the same
    void checkGrouped(const ast::Expr *e, Scope &scope, const QSet<QString> &keys, int code,
                      const QString *rootSql = nullptr);
    QString orderItem(const ast::OrderItem &item, Scope &scope, const QList<ColumnInfo> &columns,
                      const QStringList &itemSql, const std::vector<ast::SelectItem> *items, bool compound,
                      bool distinct);

    QString redirected(Redirect &r, const QString &inner);

    // Hierarchical queries (TranslateHierarchy.cpp): the block's rows come from a recursive
    // table built from its FROM clause; what is left of WHERE filters them.
    std::vector<const ast::Expr *> hierarchyStart(const ast::QueryBlock &b, Scope &scope, FromBuild &fb,
                                                  const std::vector<const ast::Expr *> &conjuncts);
    QString hierarchyFrom(Scope &scope);
    // PIVOT / UNPIVOT (TranslatePivot.cpp): the rotated source as a derived table
    Source pivotSource(const ast::TableSource &ts, Scope &scope);
    bool hierarchyExpr(const ast::Expr &e, Scope &scope, TExpr &out);
    TExpr hierarchyCarried(Hierarchy &h, Scope &scope, const QString &anchor, const QString &step,
                           const ColumnInfo &info);
    std::vector<std::shared_ptr<Hierarchy>> m_hierarchies;

public:
    // WITH name (columns) AS (... UNION ALL ...) SEARCH ... CYCLE ... (TranslateRecursiveWith.cpp)
    QueryResult withQuery(const ast::Name &name, const ast::Query &q, const ast::WithDetail *detail);
    void recursiveMemberItems(Scope &scope, QStringList &itemSql, QList<ColumnInfo> &columns,
                              QStringList &whereParts);
    std::shared_ptr<RecursiveMember> recursiveMember;

    // ORDER SIBLINGS BY: the block it belongs to and its items
    const ast::QueryBlock *siblingsBlock = nullptr;
    const std::vector<ast::OrderItem> *siblingsOrder = nullptr;

private:
    TExpr resolveRowid(Scope &scope, const ast::Expr &e, int parts); // parts: qualifier length

public:
    // GROUPING SETS, ROLLUP and CUBE (TranslateGrouping.cpp)
    struct GroupingState;
    bool groupingSetsBlock(const ast::QueryBlock &b, const std::vector<ast::OrderItem> &orderBy, Scope *outer,
                           QueryResult &result);
    bool groupingNull(const ast::Expr &e, Scope &scope, TExpr &out);
    int groupingBit(const ast::Expr &e, Scope &scope);
    // Functions with a form or a package of their own: UTL_RAW's casts, LISTAGG ... WITHIN
    // GROUP, GROUPING and GROUPING_ID, IS JSON; and JSON_TABLE (TranslateFunctionSyntax.cpp).
    bool specialFunction(const ast::Expr &e, Scope &scope, TExpr &out);
    // Time zones and intervals (TranslateDatetime.cpp): their literals, pseudo-columns,
    // functions, conversions, arithmetic and storage.
    bool datetimeFunction(const ast::Expr &e, Scope &scope, TExpr &out);
    bool datetimeLiteral(const ast::Expr &e, TExpr &out);
    bool datetimePseudo(const QString &word, TExpr &out);
    bool datetimeArithmetic(const QString &op, const TExpr &a, const TExpr &b, int offset, TExpr &out);
    bool datetimeCast(const TExpr &x, const ast::DataType &type, int offset, TExpr &out);
    TExpr intervalExpression(const ast::Expr &e, Scope &scope);
    bool datetimeConvert(const TExpr &e, Cat to, int offset, TExpr &out);
    QString datetimeStore(const TExpr &value, const ColumnInfo &column, int offset);
    TExpr toTz(TExpr e, int offset);
    // Functions beyond the first set, analytic and statistical ones (TranslateFunctionsMore.cpp).
    bool moreFunction(const ast::Expr &e, Scope &scope, TExpr &out);
    bool nestedAggregateBlock(const ast::QueryBlock &b, const std::vector<ast::OrderItem> &orderBy,
                              Scope *outer, QueryResult &result);
    Source jsonTableSource(const ast::TableSource &ts, Scope &scope);
    std::shared_ptr<GroupingState> grouping; // the set of GROUPING SETS being translated
    QSet<QString> extraGroupKeys;            // ... whose left-out keys stand as NULL
    const ast::QueryBlock *groupingBlock = nullptr;
    bool groupingActive = false; // translating that block's select list, HAVING and ORDER BY
    // The inline view being translated is cut by its parent's ROWNUM: its ORDER BY may read the
    // index of a NUMBER column's key (see orderKeysIndexed).
    bool cutByParent = false;
    // The ORDER BY of the block being translated orders a NUMBER column that may be stored as
    // text by ora_num_key, which its key index serves, only when its parent reads the first
    // rows; else by ora_num_sortkey (the same bytes), which no index serves, so that the rows
    // are sorted when the query starts, as a cursor loop writing to the table needs them.
    bool orderKeysIndexed = false;

    // Oracle's rules SQLite does not keep (TranslateChecks.cpp): a scalar subquery's query
    // that raises ORA-01427 at a second row (columns c1..cn, no row: NULLs).
    QString singleRow(const QueryResult &r) const;
    // MERGE: a condition for the UPDATE's WHERE that raises ORA-30926 when a target row is
    // matched by more than one source row (matched: ON and the branch's WHERE).
    QString stableSetCheck(const Source &target, const Source &source, const QString &matched) const;

public:
    // DML through views of one table (TranslateViewDml.cpp): each view the statement goes down
    // through, from the one it names, is bound in a context of its own (its owner's schema and
    // rights); the table's statement reads the view's columns through a source per view, whose
    // terms only that view's context reads.
    struct ViewLayer
    {
        QString name, owner; // how the names above it qualify its columns
        bool aliased = false;
        QStringList columns;
        std::vector<ast::ExprPtr> terms; // each column's expression, over the source below
        ast::ExprPtr where;
        bool checked = false; // its WHERE is checked on the rows written (cascaded)
        int context = 0;      // its own terms'
        int seenFrom = 0;     // the context whose names reach its columns
    };
    std::vector<ViewLayer> viewLayers;
    // The context a new view's name was written in: the statement's, or the view above's.
    int namingContext() const { return viewLayers.empty() ? m_context : viewLayers.back().context; }
    int newContext(const QString &owner);
    // work, run with names bound in context c from the scope at on
    void inContext(int c, Scope *at, const std::function<void()> &work);
    // e to be bound in context c
    static ast::ExprPtr boundTo(const ast::ExprPtr &e, int c);
    // The sources of the pending view layers over scope's first source (the table written or
    // the row it will hold), and the conditions of their WHEREs (checked ones only, or all).
    void addViewLayers(Scope &scope);
    std::vector<ast::ExprPtr> viewLayerWheres(bool checkedOnly) const;
    // where, and the WHEREs of the pending view layers
    ast::ExprPtr viewsAnd(const ast::ExprPtr &where) const;
    // Whether a name in the current context may read src, found in scope s (see m_contextScope).
    bool sees(const Scope *s, const Source &src, bool &pastBarrier) const;

    // The views a DML statement writes through, each onto the one under it.
    NameWalk viewsWritten{kRecursiveLevelBound};
    int queryDepth = 0;
    bool sequencesAtTop = false; // NEXTVAL / CURRVAL allowed in the outermost select list
    bool inAggregate = false;

    // A group function belongs to the query block it is written in, as on a server, where
    // SQLite lifts one whose arguments read only an outer query's columns into that query
    // (one row where there are many, ORA-00934 in an UPDATE's SET). While such a function's
    // arguments are translated, each column they read from outside its block also reads the
    // block's own row (ownRowReference), which keeps the function where it stands.
    std::vector<Scope *> groupCallScopes;
    // The grouping check's watch of the block whose select list, HAVING or ORDER BY holds the
    // subquery being translated (outside that block's group functions).
    GroupWatch *activeWatch = nullptr;
    // Watches followed out from the active one: a subquery deeper in watched blocks than this
    // is checked against the nearer blocks only.
    static constexpr int kWatchDepth = 4;
    void noteColumn(const ast::Expr &e, const Scope *from, const Scope *found);
    void checkOuterReads(GroupWatch &w, Scope &scope, const QSet<QString> &keys, size_t itemReads, int code);
    void keepInGroupCallBlocks(TExpr &t, const Scope *from, const Scope *found);

private:
    QString ownRowReference(Scope &block);
    // Calls nested deeper than SQLite parses, cut into pieces that ora_eval runs (TranslateDeep.cpp);
    // while a piece is written, the values it reads stand as its parameters.
    bool deepExpression(const ast::Expr &e, Scope &scope, TExpr &out);
    bool m_inPiece = false;
    bool m_noPieces = false;
    std::unordered_map<const ast::Expr *, TExpr> m_presets;
    // ANY and ALL whose UNKNOWN the condition above them reads as FALSE (see filter())
    QSet<const ast::Expr *> m_truthOnly;

    // the names of the views DML goes down through (ViewLayer), each bound in its owner's context
    int m_context = 0;
    Scope *m_contextScope = nullptr; // where m_context began: the scopes inside it see every source
    QStringList m_contextOwners{QString()};

    // The one FROM table of a query that reads what a DML's RETURNING returns, and the DML's
    // privilege, which reads it as SELECT would (ast::SelectStatement::returningOf).
    const ast::TableSource *m_returnedTable = nullptr;
    // FOR UPDATE OF: its columns are named in this block's FROM, checked once the block's
    // sources are known
    const ast::QueryBlock *m_forUpdateBlock = nullptr;
    const std::vector<ast::ExprPtr> *m_forUpdateOf = nullptr;
    Privilege m_returnedBy = Privilege::Select;

    // Inside a FULL join: equalities leave out their keys' term. SQLite (3.40) answers such a
    // join wrongly when it searches a preserved table by an index of expressions there and the
    // WHERE clause also reads that table: rows without a match are lost. (A RIGHT JOIN goes to
    // SQLite as a LEFT JOIN: joinSql.)
    int m_fullJoinDepth = 0;
    // Whether an equality with the column of NUMBERs that may be stored as text compares the
    // keys too: only where an index of the key can find its rows (a table's indexed columns as
    // the resolver tells them, read once a statement).
    bool keyEqualityServes(const TExpr &e);
    QHash<qint64, std::optional<QSet<QString>>> m_numberKeyIndexed;

    int m_aliasCounter = 0;
    int m_exprDepth = 0;
    QHash<QString, int> m_binds;
    QHash<QString, int> m_tableIndex;
    std::vector<Cte> m_ctes;
};

// What the walks over expression trees reserve for their stacks at once: enough for the
// trees of ordinary SQL without growing.
inline constexpr size_t kWalkReserve = 32;

// Gives the sequence calls of a finished translation one value per row (TranslateChecks.cpp).
void numberSequenceCalls(Translation &out);

// Helpers
QString quoteIdent(const QString &s);
QString quoteLiteral(const QString &s);
Cat catOf(const TExpr &e);
Cat catOfType(OraType t);
// A CLOB, NCLOB or LONG: character functions of one give a LOB, without VARCHAR2's bound.
bool isLob(const TExpr &e);
QString typeWord(Cat c);
ColumnInfo numberInfo();
ColumnInfo textInfo(int length, OraType type = OraType::Varchar2);
ColumnInfo dateInfo();
ColumnInfo timestampInfo(int digits = 6);
// TIMESTAMPs of several fractional sizes (CASE, NVL, a compound's column, ...) are of the
// largest, as texts are of the longest: each value keeps its digits, so its type must show them.
void widenFraction(ColumnInfo &info, const ColumnInfo &other);
ColumnInfo rawInfo(int length);
// BINARY_FLOAT and BINARY_DOUBLE: a NUMBER in storage, named and sized as Oracle's, and a
// NUMBER's SQL rounded to the binary type's value
ColumnInfo binaryNumberInfo(bool single);
QString binaryNumber(const QString &numberSql, bool single);
ColumnInfo rowidInfo();
QString heading(const ast::SelectItem &item);
bool exactNumber(const TExpr &e);
bool exactColumn(const ColumnInfo &c);
// NCHAR and NVARCHAR2, whose bytes are the national character set's (AL16UTF16)
bool nationalText(OraType t);
// A column of NUMBERs that may be stored as text: ordered and compared through ora_num_key,
// which the engine's indexes of such a column hold (an index of it alone is made over its key).
bool keyedColumn(const TExpr &e);
// A keyed column that an index of its key may serve (its comparisons then compare keys).
bool keyIndexable(const TExpr &e);
// The table of a source whose columns are the table's own, as stored (0 for any other source).
qint64 storedTableOf(const Source &src);
// Whether a character column's length counts characters (NCHAR, NVARCHAR2, CHAR semantics)
// rather than bytes: what its values are padded and checked to.
bool charSemantics(const ColumnInfo &c);
QString sortKey(const QString &sql, const ColumnInfo &info, bool exact, bool indexed = true);
// The arguments that give a hierarchy's node its key (ora_cb_root, ora_cb_child, ora_cb_seen,
// ora_cb_next after the run or node): the values themselves, or past what SQLite passes to a
// function one text of them all.
QString nodeKeyArguments(const QStringList &values);
bool isAggregateName(const QString &name);
bool isStatisticalAggregateName(const QString &name); // MEDIAN, VARIANCE ... (TranslateFunctionsMore.cpp)
bool containsAggregate(const ast::Expr *e);
bool containsRownum(const ast::Expr *e);
bool containsSubquery(const ast::Expr *e);
bool isPseudo(const ast::Expr &e, const char *word);
void splitAnd(const ast::ExprPtr &e, std::vector<const ast::Expr *> &out);
// Conditions joined by AND or OR (op), grouped so that SQLite takes any number of them.
QString logicalChain(const QStringList &parts, const QString &op);
QString functionName(const ast::Expr &e);

} // namespace engine::tr
