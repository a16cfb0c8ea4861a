#pragma once

// The parsed form of an Oracle SQL statement. The parser builds it; the translator
// and the executor read it. Every node keeps the character offset where it starts in
// the statement text, so errors can point at it.

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace engine::ast {

struct Expr;
struct Query;
struct Statement;
using ExprPtr = std::shared_ptr<Expr>;
using QueryPtr = std::shared_ptr<Query>;
using StatementPtr = std::shared_ptr<Statement>;

// An identifier: upper case unless it was written in double quotes (then exact).
struct Name
{
    QString text;
    bool quoted = false;
    int offset = -1;

    bool isEmpty() const { return text.isEmpty(); }
};
// [schema.]name[@dblink]
struct QualifiedName
{
    std::vector<Name> parts; // 1 or 2 parts (3 for schema.table.column where allowed)
    Name dblink;
    int offset = -1;

    const Name &last() const { return parts.back(); }
    bool hasSchema() const { return parts.size() > 1; }
};

struct DataType
{
    QString name;    // upper case: NUMBER, INTEGER, FLOAT, CHAR, VARCHAR2, VARCHAR, NCHAR, NVARCHAR2,
                     // DATE, TIMESTAMP, RAW, LONG, "LONG RAW", CLOB, NCLOB, BLOB, ROWID, ...
    int length = -1; // CHAR/VARCHAR2/RAW length; FLOAT binary precision
    bool charSemantics = false; // VARCHAR2(10 CHAR)
    // CHAR or BYTE written; else the length semantics are the session's NLS_LENGTH_SEMANTICS
    bool semanticsGiven = false;
    int precision = -1; // NUMBER(p[,s]); -1 when not given (NUMBER(*,s) gives -1 and s)
    int scale = -1;
    bool scaleGiven = false; // NUMBER(p,s) written with a scale: s = -1 is then a scale, not "none"
    int fraction = -1;       // TIMESTAMP(f)
    QString text;            // the type as written
    int offset = -1;
};

enum class ExprKind
{
    Null,    // NULL, and '' (the parser turns an empty string literal into Null)
    String,  // text = the literal's value (quotes removed, '' unescaped, q'[...]' handled); national = N'..'
    Number,  // text = the literal as written (123, 1.5, 1e10, .5) without an f/d suffix;
             // name = "BINARY_FLOAT" / "BINARY_DOUBLE" for 1.5f / 10d
    DateLit, // DATE 'YYYY-MM-DD' (text = the string)
    TimestampLit, // TIMESTAMP '...'
    Column,       // parts: [schema.]table.column, alias.column, column; also ROWID, ROWNUM, LEVEL,
                  // USER, UID, SYSDATE, SYSTIMESTAMP, seq.NEXTVAL/CURRVAL: the translator decides
    Bind,         // text = name without the colon ("NAME", "1")
    Star,         // * (parts empty) or t.* / schema.t.* (parts = qualifier)
    Unary,        // text = "-", "+", "NOT", "PRIOR", "CONNECT_BY_ROOT"; args[0]
    Binary,  // text = "+", "-", "*", "/", "||", "=", "<>" (also != and ^=), "<", ">", "<=", ">=", "AND", "OR"
    IsNull,  // args[0] IS [NOT] NULL; negated for IS NOT NULL
    Like,    // args[0] [NOT] LIKE args[1] [ESCAPE args[2]]
    Between, // args[0] [NOT] BETWEEN args[1] AND args[2]
    InList,  // args[0] [NOT] IN (args[1], ...); args[0] may be a Tuple
    InQuery, // args[0] [NOT] IN (query); args[0] may be a Tuple
    Quantified, // args[0] op ANY|SOME|ALL (query or list): text = op, quantifier in `name`;
                // the list's values are args[1..]
    Exists,     // [NOT] EXISTS (query)
    Function,   // parts = [schema.][package.]name; args; distinct; star for COUNT(*); over for analytics;
                // TRIM's form in `name` ("LEADING", "TRAILING", "BOTH" or empty) with args {set?, source};
                // EXTRACT(field FROM x): field in `name`, args {x};
    // GROUP BY ROLLUP(..) / CUBE(..) / GROUPING SETS(..): parts {"ROLLUP"|"CUBE"|"GROUPING SETS"},
    // args are expressions or Tuples (an empty Tuple for ())
    Case,     // args[0] = operand of a simple CASE or null; whens; elseExpr
    Cast,     // CAST(args[0] AS castType)
    SubQuery, // a scalar subquery
    Tuple,    // (a, b, ...) in IN lists and comparisons
    Default,  // DEFAULT in VALUES or SET
};

struct OrderItem;

struct WindowSpec
{
    std::vector<ExprPtr> partitionBy;
    std::vector<OrderItem> orderBy;
    QString frameText; // ROWS/RANGE clause as written, or empty
};

struct Expr
{
    ExprKind kind = ExprKind::Null;
    int offset = -1;
    int endOffset = -1; // one past the last character, for column headings
    QString text;
    QString name; // extra word: TRIM form, quantifier, national flag "N"
    std::vector<Name> parts;
    std::vector<ExprPtr> args;
    // Function: named notation, f(p => v): the parameter of each argument ("" for a positional
    // one); empty when no argument is named
    std::vector<QString> argNames;
    QueryPtr query;
    bool negated = false;
    bool distinct = false;
    bool star = false;
    bool outerJoin = false; // column followed by (+)
    std::shared_ptr<WindowSpec> over;
    std::vector<std::pair<ExprPtr, ExprPtr>> whens;
    ExprPtr elseExpr;
    DataType castType;
    std::shared_ptr<WindowSpec> withinGroup; // LISTAGG(...) WITHIN GROUP (ORDER BY ...): orderBy only
    // LISTAGG ... ON OVERFLOW: "" (not given), "ERROR" or "TRUNCATE"; the indicator (NULL: '...')
    // and WITH COUNT (the default) or WITHOUT COUNT
    QString overflow;
    ExprPtr overflowIndicator;
    bool overflowCount = true;
    // Analytic functions: IGNORE NULLS (FIRST_VALUE, LAST_VALUE, NTH_VALUE, LAG, LEAD) and
    // NTH_VALUE's FROM LAST; agg(...) KEEP (DENSE_RANK FIRST|LAST ORDER BY ...): orderBy only
    bool ignoreNulls = false;
    bool fromLast = false;
    std::shared_ptr<WindowSpec> keep;
    bool keepLast = false;
    // Set by the translator, never by the parser: this term and those under it are bound in
    // the translator's context of that number (a view's text in its owner's schema and rights,
    // 0 the statement's own); -1 the context of the term above.
    int boundIn = -1;

    Expr() = default;
    Expr(const Expr &) = default;
    Expr(Expr &&) = default;
    Expr &operator=(const Expr &) = default;
    Expr &operator=(Expr &&) = default;
    // A chain of thousands of ORs or ||s would otherwise be freed by recursion deep
    // enough to overflow the stack.
    ~Expr()
    {
        // Ordinary trees are freed by plain recursion; only past a depth that ordinary
        // SQL never reaches does the walk switch to an explicit list.
        static thread_local int depth = 0;
        if (depth < 256) {
            ++depth;
            args.clear();
            whens.clear();
            elseExpr.reset();
            --depth;
            return;
        }
        std::vector<ExprPtr> pending;
        auto adopt = [&pending](Expr &e) {
            for (ExprPtr &a : e.args)
                if (a && a.use_count() == 1)
                    pending.push_back(std::move(a));
            for (auto &w : e.whens) {
                if (w.first && w.first.use_count() == 1)
                    pending.push_back(std::move(w.first));
                if (w.second && w.second.use_count() == 1)
                    pending.push_back(std::move(w.second));
            }
            if (e.elseExpr && e.elseExpr.use_count() == 1)
                pending.push_back(std::move(e.elseExpr));
        };
        adopt(*this);
        while (!pending.empty()) {
            ExprPtr next = std::move(pending.back());
            pending.pop_back();
            adopt(*next);
        }
    }
};

// For walks that keep their own stack: an operator chain (a OR b OR ...) is a tree as deep as it
// is long, too deep for recursion. Null children are pushed too; the walker skips them.
inline void pushChildren(const Expr &e, std::vector<const Expr *> &stack)
{
    for (const auto &a : e.args)
        stack.push_back(a.get());
    for (const auto &w : e.whens) {
        stack.push_back(w.first.get());
        stack.push_back(w.second.get());
    }
    stack.push_back(e.elseExpr.get());
}

// A copy of e whose children are f(child), for the rewrites that rebuild a tree.
template <class F>
ExprPtr copyWithChildren(const ExprPtr &e, F &&f)
{
    auto copy = std::make_shared<Expr>(*e);
    for (auto &a : copy->args)
        a = f(a);
    for (auto &w : copy->whens) {
        w.first = f(w.first);
        w.second = f(w.second);
    }
    copy->elseExpr = f(copy->elseExpr);
    return copy;
}

struct OrderItem
{
    ExprPtr expr;
    bool descending = false;
    int nulls = 0; // 0 default, 1 NULLS FIRST, 2 NULLS LAST
};

struct SelectItem
{
    ExprPtr expr;
    Name alias;     // empty when none
    QString source; // the item's text as written (Oracle derives the heading from it)
    int offset = -1;
};

struct TableSource;
using TableSourcePtr = std::shared_ptr<TableSource>;

// JSON_TABLE(doc, 'row path' COLUMNS (...)): a column is a value at a path, or a NESTED PATH
// with columns of its own.
struct JsonTableColumn
{
    Name name;
    DataType type;
    QString path; // the value's path; for NESTED, the nested row path
    bool ordinality = false;
    bool nested = false;
    bool errorOnError = false;            // ERROR ON ERROR; NULL ON ERROR otherwise
    std::vector<JsonTableColumn> columns; // NESTED PATH ... COLUMNS (...)
    int offset = -1;
};
struct JsonTable
{
    ExprPtr document;
    QString rowPath;
    std::vector<JsonTableColumn> columns;
};

// PIVOT (agg(x) [AS a], ... FOR col | (cols) IN (value [AS a], ...)) and
// UNPIVOT [INCLUDE | EXCLUDE NULLS] (col | (cols) FOR col | (cols) IN (col | (cols) [AS value], ...)).
struct PivotClause
{
    bool unpivot = false;
    bool includeNulls = false; // UNPIVOT INCLUDE NULLS
    struct Aggregate
    {
        ExprPtr call; // a Function with its arguments
        Name alias;
    };
    std::vector<Aggregate> aggregates; // PIVOT
    std::vector<Name> valueColumns;    // UNPIVOT: the columns that take the values
    std::vector<Name> forColumns;      // PIVOT: the columns compared; UNPIVOT: the columns named
    struct Entry
    {
        std::vector<ExprPtr> values; // PIVOT: the values; UNPIVOT: the names given by AS (may be empty)
        std::vector<Name> columns;   // UNPIVOT: the columns read
        Name alias;                  // PIVOT: AS alias
        QString text;                // PIVOT: the value as written (the heading without an alias)
        int offset = -1;
    };
    std::vector<Entry> entries;
    int offset = -1;
};

struct TableSource
{
    enum class Kind
    {
        Table,
        SubQuery,
        Join
    };
    Kind kind = Kind::Table;
    QualifiedName table; // Table
    QueryPtr query;      // SubQuery (inline view)
    Name alias;
    // Join: left JOIN right ON/USING
    TableSourcePtr left, right;
    QString joinType; // "INNER", "LEFT", "RIGHT", "FULL", "CROSS"
    bool natural = false;
    ExprPtr on;
    std::vector<Name> usingColumns;
    int offset = -1;
    std::shared_ptr<JsonTable> jsonTable; // Table kind: JSON_TABLE(...) in place of a table
    std::shared_ptr<PivotClause> pivot;   // Table or SubQuery: rotated by PIVOT / UNPIVOT
    // SubQuery as a DML target: (subquery WITH CHECK OPTION | WITH READ ONLY)
    bool checkOption = false;
    bool readOnly = false;
};

struct QueryBlock
{
    bool distinct = false;
    std::vector<SelectItem> items;
    std::vector<TableSourcePtr> from; // comma-separated sources; each may be a join tree
    ExprPtr where;
    ExprPtr startWith; // hierarchical queries (the translator may refuse them)
    ExprPtr connectBy;
    bool noCycle = false;
    std::vector<ExprPtr> groupBy;
    ExprPtr having;
    int offset = -1;
};

// WITH name (columns) AS (...) SEARCH ... CYCLE ...: what a WITH query adds to its name.
struct WithDetail
{
    std::vector<Name> columns; // empty: the query's own headings
    bool searchGiven = false;
    bool breadthFirst = false;
    std::vector<OrderItem> searchBy;
    Name searchSet;
    std::vector<Name> cycleColumns; // empty: no CYCLE clause
    Name cycleSet;
    ExprPtr cycleValue, cycleDefault;
    int offset = -1;
};

struct Query
{
    std::shared_ptr<QueryBlock> block; // a plain SELECT, or
    QString setOp;                     // "UNION", "UNION ALL", "INTERSECT", "MINUS" with left/right
    QueryPtr left, right;
    std::vector<std::pair<Name, QueryPtr>> with;          // WITH name AS (query), ...
    std::vector<std::shared_ptr<WithDetail>> withDetails; // beside `with`: null for a plain one
    std::vector<OrderItem> orderBy;
    bool orderSiblings = false; // ORDER SIBLINGS BY (orderBy holds its items)
    bool forUpdate = false;
    int forUpdateOffset = -1; // where FOR UPDATE is written
    std::vector<ExprPtr> forUpdateOf;
    bool noWait = false;
    int waitSeconds = -1;
    int offset = -1;

    Query() = default;
    Query(const Query &) = default;
    Query(Query &&) = default;
    Query &operator=(const Query &) = default;
    Query &operator=(Query &&) = default;
    // A chain of set operators is a left-deep tree as long as the chain: released link by
    // link, where recursion would run off the stack's end.
    ~Query()
    {
        while (left && left.use_count() == 1 && left->left) {
            QueryPtr next = std::move(left->left);
            left = std::move(next);
        }
    }
};

// ---- constraints and columns, for CREATE/ALTER TABLE ----

struct ConstraintDef
{
    enum class Type
    {
        NotNull,
        Null,
        PrimaryKey,
        Unique,
        Check,
        ForeignKey
    };
    Type type = Type::NotNull;
    Name name;                 // empty: the system names it (SYS_Cnnnnnn)
    std::vector<Name> columns; // out-of-line column list; inline: empty (the column itself)
    ExprPtr check;
    QString checkText; // the condition as written
    QualifiedName refTable;
    std::vector<Name> refColumns;
    QString onDelete;      // "", "CASCADE", "SET NULL"
    bool disabled = false; // DISABLE
    bool noValidate = false;
    bool deferrable = false;
    bool initiallyDeferred = false;
    bool rely = false;
    QualifiedName usingIndex; // USING INDEX name
    QString usingIndexText;   // USING INDEX (...) / tablespace clause as written
    int offset = -1;
    bool validate = false; // VALIDATE written (DISABLE VALIDATE keeps the constraint validated)
};

struct ColumnDef
{
    Name name;
    DataType type; // name empty in CREATE TABLE t (a, b) AS SELECT ...
    ExprPtr defaultExpr;
    QString defaultText; // the default as written (DATA_DEFAULT keeps it)
    std::vector<ConstraintDef> constraints;
    int offset = -1;
    int identity = 0;        // GENERATED AS IDENTITY: 1 ALWAYS, 2 BY DEFAULT, 3 BY DEFAULT ON NULL
    QString identityOptions; // "(START WITH ...)" as written
    QualifiedName scope;     // REF column: SCOPE IS table
    ExprPtr virtualExpr;     // [GENERATED ALWAYS] AS (expr) [VIRTUAL]
    QString virtualText;     // that expression as written
};

// ---- statements ----

enum class StatementKind
{
    Select,
    Insert,
    Update,
    Delete,
    Merge,
    CreateTable,
    AlterTable,
    DropObject,
    TruncateTable,
    RenameObject,
    CreateIndex,
    CreateSequence,
    AlterSequence,
    CreateView,
    CreateSynonym,
    Comment,
    CreateUser,
    AlterUser,
    CreateRole,
    Grant,
    Revoke,
    AlterSession,
    AlterSystem,
    Commit,
    Rollback,
    Savepoint,
    SetTransaction,
    ExplainPlan,
    PlSql,       // anonymous block or CREATE [OR REPLACE] PROCEDURE/FUNCTION/PACKAGE/TRIGGER/TYPE BODY...
    Unsupported, // recognised but beyond the engine: `feature` names it (ORA-03001)
    AlterCode,   // ALTER PROCEDURE/FUNCTION/PACKAGE/TRIGGER ... COMPILE / ENABLE / DISABLE
    AlterIndex,  // tables and indexes: the words are read from `text`
    Analyze,
    // accounts: roles, profiles, tablespaces, directories
    AlterRole,
    CreateProfile,
    AlterProfile,
    CreateTablespace,
    CreateDirectory,
    ObjectDdl, // clusters, database links, ALTER VIEW/TYPE ... COMPILE (ObjectDdlStatement)
    LockTable,
    SetRole,
};

struct Statement
{
    explicit Statement(StatementKind k) : kind(k) {}
    virtual ~Statement() = default;
    StatementKind kind;
    int offset = -1;
    QString text;           // the whole statement text as given to the parser
    QStringList binds;      // bind names in order of first appearance, without colon
    QString feature;        // Unsupported: what is not supported ("CREATE CLUSTER")
    int featureOffset = -1; // Unsupported: where the unsupported form starts
};

struct SelectStatement : Statement
{
    SelectStatement() : Statement(StatementKind::Select) {}
    QueryPtr query;
    // Never set by the parser: PL/SQL reads what a DML statement's RETURNING returns with a
    // query of its own, whose one FROM table the DML's own privilege (INSERT, UPDATE or DELETE:
    // this kind) reads as SELECT would.
    StatementKind returningOf = StatementKind::Select;
};

// One INTO of a multitable INSERT: INTO t [(columns)] [VALUES (...)].
struct InsertInto
{
    TableSourcePtr table;
    std::vector<Name> columns;
    std::vector<ExprPtr> values; // empty: the subquery's columns in order
    int offset = -1;
};

// WHEN condition THEN INTO ... (condition null: unconditional, or ELSE when `otherwise`)
struct InsertBranch
{
    ExprPtr condition;
    bool otherwise = false;
    std::vector<InsertInto> intos;
};

struct InsertStatement : Statement
{
    InsertStatement() : Statement(StatementKind::Insert) {}
    TableSourcePtr table;                   // Table kind (or SubQuery for INSERT INTO (select...))
    std::vector<Name> columns;              // empty: all columns in order
    std::vector<std::vector<ExprPtr>> rows; // VALUES (...)
    QueryPtr query;                         // INSERT ... SELECT; the subquery of a multitable INSERT
    QString multitable;                     // "ALL" or "FIRST" for a multitable INSERT, else empty
    std::vector<InsertBranch> branches;     // ... its INTO clauses
};

struct SetClause
{
    std::vector<Name> columns; // one column, or (a, b) = (subquery)
    ExprPtr value;             // col = expr (may be Default)
    QueryPtr query;            // (a, b) = (select ...)
};

struct UpdateStatement : Statement
{
    UpdateStatement() : Statement(StatementKind::Update) {}
    TableSourcePtr table;
    std::vector<SetClause> sets;
    ExprPtr where;
};

struct DeleteStatement : Statement
{
    DeleteStatement() : Statement(StatementKind::Delete) {}
    TableSourcePtr table;
    ExprPtr where;
};

struct MergeStatement : Statement
{
    MergeStatement() : Statement(StatementKind::Merge) {}
    TableSourcePtr target;
    TableSourcePtr source; // table or subquery with alias
    ExprPtr on;
    bool hasUpdate = false;
    std::vector<SetClause> updateSets;
    ExprPtr updateWhere;
    ExprPtr deleteWhere;
    bool hasInsert = false;
    std::vector<Name> insertColumns;
    std::vector<ExprPtr> insertValues;
    ExprPtr insertWhere;
};

// NESTED TABLE column STORE AS storage [(...)] [RETURN [AS] LOCATOR | VALUE]
struct NestedTableClause
{
    Name column;
    Name storage;
    bool userSpecified = false; // a storage clause of its own in parentheses
    bool locator = false;       // RETURN AS LOCATOR (else VALUE)
};

struct CreateTableStatement : Statement
{
    CreateTableStatement() : Statement(StatementKind::CreateTable) {}
    QualifiedName name;
    bool globalTemporary = false;
    bool onCommitPreserveRows = false; // ON COMMIT PRESERVE ROWS (else DELETE ROWS)
    std::vector<ColumnDef> columns;
    std::vector<ConstraintDef> constraints;
    Name tablespace;
    bool organizationIndex = false;
    QueryPtr asQuery;           // CREATE TABLE ... AS SELECT
    QStringList ignoredClauses; // storage, logging, partitioning ... as written
    QualifiedName cluster;      // CLUSTER c (cols): empty when not clustered
    std::vector<Name> clusterColumns;
    QualifiedName ofType; // CREATE TABLE t OF type: empty for relational tables
    std::vector<NestedTableClause> nestedTables;
};

struct AlterTableAction
{
    enum class Type
    {
        AddColumns,
        ModifyColumns,
        DropColumns,
        DropUnusedColumns,
        AddConstraints,
        DropConstraint,
        DropPrimaryKey,
        DropUnique,
        EnableConstraint,
        DisableConstraint,
        RenameTo,
        RenameColumn,
        RenameConstraint,
        ModifyConstraint,
        Other
    };
    Type type = Type::Other;
    std::vector<ColumnDef> columns;         // Add/ModifyColumns
    std::vector<ConstraintDef> constraints; // AddConstraints; Modify: the new state
    std::vector<Name> names;                // DropColumns, DropUnique columns, constraint names
    Name newName;                           // RenameTo / RenameColumn / RenameConstraint
    bool cascade = false;                   // DROP CONSTRAINT ... CASCADE
    bool unused = false;                    // DropColumns: SET UNUSED
    QString text;                           // the clause as written
    int offset = -1;
};

struct AlterTableStatement : Statement
{
    AlterTableStatement() : Statement(StatementKind::AlterTable) {}
    QualifiedName name;
    std::vector<AlterTableAction> actions;
};

struct DropStatement : Statement
{
    DropStatement() : Statement(StatementKind::DropObject) {}
    QString objectType; // "TABLE", "INDEX", "SEQUENCE", "VIEW", "SYNONYM", "USER", "ROLE", ...
    QualifiedName name;
    bool isPublic = false; // DROP PUBLIC SYNONYM
    bool cascade = false;  // CASCADE / CASCADE CONSTRAINTS
    bool purge = false;
    bool force = false;
    bool includingTables = false; // DROP CLUSTER ... INCLUDING TABLES
    bool preserveTable = false;   // DROP MATERIALIZED VIEW ... PRESERVE TABLE
};

struct TruncateStatement : Statement
{
    TruncateStatement() : Statement(StatementKind::TruncateTable) {}
    QualifiedName name;
};

struct RenameStatement : Statement
{
    RenameStatement() : Statement(StatementKind::RenameObject) {}
    Name from, to;
};

struct IndexColumn
{
    ExprPtr expr; // a Column for plain columns, any expression for function-based
    QString text; // as written
    bool descending = false;
};

struct CreateIndexStatement : Statement
{
    CreateIndexStatement() : Statement(StatementKind::CreateIndex) {}
    QualifiedName name;
    QualifiedName table;
    bool unique = false;
    bool bitmap = false;
    bool reverse = false;
    std::vector<IndexColumn> columns;
    Name tablespace;
    QStringList ignoredClauses;
    bool onCluster = false; // CREATE INDEX ... ON CLUSTER c: `table` names the cluster
};

struct SequenceOptions
{
    QString startWith, incrementBy, minValue, maxValue, cache; // numbers as written; empty = not given
    bool noMinValue = false, noMaxValue = false, noCache = false;
    int cycle = -1; // -1 not given, 0 NOCYCLE, 1 CYCLE
    int order = -1; // -1 not given, 0 NOORDER, 1 ORDER
};

struct SequenceStatement : Statement
{
    explicit SequenceStatement(StatementKind k) : Statement(k) {} // CreateSequence or AlterSequence
    QualifiedName name;
    SequenceOptions options;
};

struct CreateViewStatement : Statement
{
    CreateViewStatement() : Statement(StatementKind::CreateView) {}
    QualifiedName name;
    bool orReplace = false;
    bool force = false;
    std::vector<Name> columns;
    QueryPtr query;
    QString queryText; // the view's query as written (the dictionary keeps it)
    bool readOnly = false;
    bool checkOption = false;
    // WITH READ ONLY or WITH CHECK OPTION as written, with the blanks before it (the
    // dictionary's TEXT ends with it; the constraint name is not part of it)
    QString optionText;
    Name constraintName;
    // an object view: OF type, WITH OBJECT IDENTIFIER (attributes) or UNDER superview
    QualifiedName objectType;
    std::vector<Name> objectIdentifier;
    QualifiedName superview;
};

struct CreateSynonymStatement : Statement
{
    CreateSynonymStatement() : Statement(StatementKind::CreateSynonym) {}
    QualifiedName name;
    bool orReplace = false;
    bool isPublic = false;
    QualifiedName target; // with dblink when FOR x@link
};

struct CommentStatement : Statement
{
    CommentStatement() : Statement(StatementKind::Comment) {}
    bool onColumn = false; // COMMENT ON COLUMN t.c (name holds [schema.]table.column)
    QString objectType;    // "TABLE", "COLUMN", ...
    QualifiedName name;
    QString comment; // '' → empty (removes the comment)
};

struct UserStatement : Statement
{
    explicit UserStatement(StatementKind k) : Statement(k) {} // CreateUser, AlterUser, CreateRole
    Name name;
    QString password; // IDENTIFIED BY: never logged or echoed
    bool hasPassword = false;
    QString oldPassword; // IDENTIFIED BY ... REPLACE old: never logged or echoed
    bool hasOldPassword = false;
    QString identifiedOther; // "EXTERNALLY", "GLOBALLY AS '...'" or "NOT IDENTIFIED"
    Name defaultTablespace, temporaryTablespace, profile;
    std::vector<std::pair<QString, Name>> quotas; // ("10M" or "UNLIMITED", tablespace)
    int accountLock = -1;                         // -1 not given, 0 UNLOCK, 1 LOCK
    bool passwordExpire = false;
    QString defaultRoleText; // DEFAULT ROLE ... as written
    QStringList otherClauses;
    // DEFAULT ROLE: 0 ALL, 1 ALL EXCEPT roles, 2 NONE, 3 the listed roles
    int defaultRoleKind = -1;
    std::vector<Name> defaultRoles;
    // ALTER USER ... GRANT/REVOKE CONNECT THROUGH proxy: 1 grant, 0 revoke, -1 none
    int proxyGrant = -1;
    std::vector<Name> proxies;
    std::vector<Name> clients; // ALTER USER a, b GRANT CONNECT THROUGH p: the users after the first
};

// CREATE/ALTER PROFILE name LIMIT resource value ...
struct ProfileStatement : Statement
{
    explicit ProfileStatement(StatementKind k) : Statement(k) {} // CreateProfile, AlterProfile
    Name name;
    struct Limit
    {
        QString resource; // upper case: SESSIONS_PER_USER, PRIVATE_SGA, ...
        QString value; // "DEFAULT", "UNLIMITED", "NULL", a number ("10", "262144" after K/M), or a function
        int offset = -1;
    };
    std::vector<Limit> limits;
};

// CREATE [TEMPORARY | UNDO] TABLESPACE name ...; CREATE [OR REPLACE] DIRECTORY name AS 'path'
struct SpaceStatement : Statement
{
    explicit SpaceStatement(StatementKind k) : Statement(k) {}
    Name name;
    QString contents; // PERMANENT, TEMPORARY, UNDO
    QString fileName; // DATAFILE/TEMPFILE 'file' or the directory's path
    qint64 bytes = 0; // SIZE of the first file
    bool orReplace = false;
};

struct GrantStatement : Statement
{
    explicit GrantStatement(StatementKind k) : Statement(k) {} // Grant or Revoke
    struct Privilege
    {
        QString name; // "CREATE SESSION", "SELECT", "ALL PRIVILEGES", or a role name
        std::vector<Name> columns;
        int offset = -1;
    };
    std::vector<Privilege> privileges;
    QualifiedName object; // ON object; empty for system privileges and roles
    bool onDirectory = false;
    std::vector<Name> grantees; // PUBLIC included as Name "PUBLIC"
    bool withAdminOption = false;
    bool withGrantOption = false;
    bool cascadeConstraints = false;
};

struct AlterSessionStatement : Statement
{
    AlterSessionStatement() : Statement(StatementKind::AlterSession) {}
    struct Setting
    {
        QString parameter; // upper case: NLS_LANGUAGE, NLS_DATE_FORMAT, CURRENT_SCHEMA, ...
        QString value;     // without quotes; upper-cased when it was not quoted
        bool quoted = false;
        int offset = -1;
    };
    std::vector<Setting> settings;
    QString otherText; // ALTER SESSION forms other than SET (e.g. ENABLE COMMIT IN PROCEDURE)
};

struct AlterSystemStatement : Statement
{
    AlterSystemStatement() : Statement(StatementKind::AlterSystem) {}
    bool killSession = false;
    QString sessionText; // 'sid,serial#' without quotes
    bool immediate = false;
    QString otherText;
};

struct TransactionStatement : Statement
{
    explicit TransactionStatement(StatementKind k)
        : Statement(k) {} // Commit, Rollback, Savepoint, SetTransaction
    Name savepoint;       // SAVEPOINT name / ROLLBACK TO [SAVEPOINT] name
    QString otherText;
    bool readOnly = false; // SET TRANSACTION READ ONLY
};

// SET ROLE role [IDENTIFIED BY password] [, ...] | ALL [EXCEPT role, ...] | NONE
struct SetRoleStatement : Statement
{
    SetRoleStatement() : Statement(StatementKind::SetRole) {}
    enum class Form
    {
        Listed,
        All,
        None
    };
    Form form = Form::Listed;
    struct Role
    {
        Name name;
        QString password; // never logged or echoed
        bool hasPassword = false;
    };
    std::vector<Role> roles; // Listed: the roles; All: the roles after EXCEPT
};

// LOCK TABLE name[, name...] IN mode MODE [NOWAIT | WAIT n]
struct LockTableStatement : Statement
{
    LockTableStatement() : Statement(StatementKind::LockTable) {}
    std::vector<QualifiedName> tables;
    QString mode; // ROW SHARE, ROW EXCLUSIVE, SHARE UPDATE, SHARE, SHARE ROW EXCLUSIVE, EXCLUSIVE
    bool noWait = false;
    int waitSeconds = -1;
};

struct ExplainPlanStatement : Statement
{
    ExplainPlanStatement() : Statement(StatementKind::ExplainPlan) {}
    QString statementId; // SET STATEMENT_ID = '...'
    bool hasStatementId = false;
    QualifiedName intoTable;  // INTO [schema.]table; empty: PLAN_TABLE
    StatementPtr statement;   // the statement explained
    int statementOffset = -1; // where it starts in the text
};

struct PlSqlStatement : Statement
{
    PlSqlStatement() : Statement(StatementKind::PlSql) {}
    QString unitType; // "BLOCK", "PROCEDURE", "FUNCTION", "PACKAGE", "PACKAGE BODY", "TRIGGER", "TYPE", "TYPE
                      // BODY"
    QualifiedName name;
    bool orReplace = false;
    // CALL (unitType "CALL"): the routine with its arguments as written, where it starts, and
    // the bind of INTO as written (":X"; empty when none)
    QString callText;
    int callOffset = -1;
    QString callInto;
};

// Stored code: ALTER of a stored unit or trigger.
struct AlterCodeStatement : Statement
{
    AlterCodeStatement() : Statement(StatementKind::AlterCode) {}
    QString objectType; // "PROCEDURE", "FUNCTION", "PACKAGE", "TRIGGER", "TYPE"
    QualifiedName name;
    QString action; // "COMPILE", "ENABLE", "DISABLE"
    QString part;   // COMPILE of a package or type: "" (both), "SPECIFICATION" or "BODY"
    bool debug = false;
    // COMPILE's compiler parameters (name upper case, value as written, its offset), and REUSE
    // SETTINGS: the unit's own settings instead of the session's for those not given
    struct Setting
    {
        QString name;
        QString value;
        int offset = -1;
    };
    std::vector<Setting> settings;
    bool reuseSettings = false;
};

// ---- other schema objects: clusters, database links, object types ----

struct ObjectDdlStatement : Statement
{
    ObjectDdlStatement() : Statement(StatementKind::ObjectDdl) {}
    QString action; // "CREATE CLUSTER", "ALTER CLUSTER", "CREATE DATABASE LINK", "ALTER VIEW", "ALTER TYPE",
                    // "CLOSE DATABASE LINK"
    QualifiedName name;
    bool isPublic = false;
    std::vector<ColumnDef> columns; // cluster key columns
    QString size;                   // SIZE in bytes; empty when not given
    bool hash = false;
    QString hashKeys;
    QString hashExpression; // HASH IS expr, as written
    Name tablespace;
    bool singleTable = false;
    Name connectUser;  // database link: CONNECT TO user
    QString password;  // IDENTIFIED BY: never logged or echoed
    QString usingText; // USING 'connect string'
    bool compile = false;
    // CREATE MATERIALIZED VIEW: its query, column names and options ("PREBUILT", "DEFERRED",
    // "REFRESH FAST", "ON COMMIT", "QUERY REWRITE", ...); CREATE DIMENSION: the tables its
    // levels name
    QueryPtr query;
    QString queryText;
    std::vector<Name> columnNames;
    QStringList options;
    std::vector<QualifiedName> tables;
};

// A type reference in a type specification: [REF] [schema.]name[(length[, scale])].
struct TypeReference
{
    QString modifier; // "REF" or empty
    QString owner;    // empty for built-in types
    QString name;
    int length = -1, precision = -1, scale = -1;
    bool scaleGiven = false; // NUMBER(p,s) written with a scale: s = -1 is then a scale
};

struct TypeMethod
{
    QString name;
    QString methodType; // MAP, ORDER or PUBLIC
    bool isStatic = false;
    bool isFunction = false;
    bool constructor = false;
    struct Param
    {
        QString name;
        QString mode; // IN, OUT, IN OUT
        TypeReference type;
    };
    std::vector<Param> params; // without SELF
    TypeReference result;      // functions
};

struct TypeAttribute
{
    QString name;
    TypeReference type;
};

// CREATE [OR REPLACE] TYPE (not BODY): still a PL/SQL unit for its source, with the
// type's declared part read for the dictionary.
struct TypeSpecStatement : PlSqlStatement
{
    QString typeKind; // "OBJECT", "VARRAY", "TABLE", "INCOMPLETE"
    bool force = false;
    QString upperBound;      // VARRAY(n)
    TypeReference element;   // collections
    TypeReference supertype; // UNDER t
    std::vector<TypeAttribute> attributes;
    std::vector<TypeMethod> methods;
    bool final = true, instantiable = true;
};

} // namespace engine::ast
