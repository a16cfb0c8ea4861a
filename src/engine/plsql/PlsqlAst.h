#pragma once

// The PL/SQL program tree: what the PL/SQL parser reads from a block or a stored unit and
// the compiler checks. Every node keeps where it starts (offset, line and column in the
// unit's text as DBA_SOURCE counts it), so that errors and stepping name the place.

#include "engine/OraError.h"
#include "engine/sql/Ast.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace engine::plsql {

struct Pos
{
    int offset = -1;
    int line = 0;
    int column = 0;
};

struct Expr;
struct Stmt;
struct Decl;
struct Block;
using ExprPtr = std::shared_ptr<Expr>;
using StmtPtr = std::shared_ptr<Stmt>;
using DeclPtr = std::shared_ptr<Decl>;
using BlockPtr = std::shared_ptr<Block>;

enum class ExprKind
{
    Number,
    String,
    Boolean, // text: TRUE or FALSE
    Null,
    Name,       // text: an identifier (upper case unless quoted)
    Member,     // args[0].text
    Call,       // args[0](args[1..]); argNames for named notation ("" where positional)
    Attribute,  // args[0]%text (FOUND, ROWCOUNT, TYPE ...)
    Bind,       // :text (trigger correlation names included)
    Unary,      // text: "-", "+", "NOT", "PRIOR"; "AT TIME ZONE" (args[1] the zone), "AT LOCAL"
    Binary,     // text: the operator in upper case ("+", "||", "AND", "LIKE", "=", ...)
    IsNull,     // args[0] IS [NOT] NULL; text "NOT" when negated
    Between,    // args[0] [NOT] BETWEEN args[1] AND args[2]
    In,         // args[0] [NOT] IN (args[1..])
    Like,       // args[0] [NOT] LIKE args[1] [ESCAPE args[2]]
    Case,       // CASE [args[0] when caseOperand] WHEN ... ; see whens
    SqlFragment // a query where an expression may hold one (EXISTS, cursor expressions): sqlText
};

struct Expr
{
    ExprKind kind = ExprKind::Null;
    Pos pos;
    QString text;
    bool quoted = false;
    bool negated = false; // NOT BETWEEN / NOT IN / NOT LIKE / IS NOT NULL
    std::vector<ExprPtr> args;
    QStringList argNames;
    // CASE: the operand (or null), WHEN/THEN pairs and ELSE
    ExprPtr caseOperand;
    std::vector<std::pair<ExprPtr, ExprPtr>> whens;
    ExprPtr elseValue;
    QString sqlText; // SqlFragment: the query; CAST and TREAT: the type after AS, as written
    int endOffset = -1;

    Expr() = default;
    Expr(const Expr &) = default;
    Expr &operator=(const Expr &) = default;
    // Dismantles the tree below with a stack of its own: a chain of 100,000 operators must not
    // be destroyed by as many nested calls.
    ~Expr()
    {
        std::vector<ExprPtr> pending;
        auto takeChildren = [&pending](Expr &e) {
            for (ExprPtr &a : e.args)
                pending.push_back(std::move(a));
            e.args.clear();
            for (auto &[w, t] : e.whens) {
                pending.push_back(std::move(w));
                pending.push_back(std::move(t));
            }
            e.whens.clear();
            pending.push_back(std::move(e.caseOperand));
            pending.push_back(std::move(e.elseValue));
        };
        takeChildren(*this);
        while (!pending.empty()) {
            ExprPtr e = std::move(pending.back());
            pending.pop_back();
            if (e && e.use_count() == 1)
                takeChildren(*e);
        }
    }
};

// A type as written: a built-in name with its constraints, name[.name...][%TYPE|%ROWTYPE],
// or REF CURSOR forms inside type declarations.
struct TypeRef
{
    Pos pos;
    QStringList names;  // upper case unless quoted; "VARCHAR2", or "EMP","SAL" for emp.sal%TYPE
    QString attribute;  // "", "TYPE" or "ROWTYPE"
    int length = -1;    // VARCHAR2(n), RAW(n), CHAR(n)
    int precision = -1; // NUMBER(p[,s])
    int scale = -1;
    bool scaleGiven = false; // NUMBER(p,s) written with a scale: s = -1 is then a scale, not "none"
    bool charSemantics = false;
    bool byteSemantics = false; // BYTE written: the session's NLS_LENGTH_SEMANTICS does not count
    QString text;               // as written
    bool notNull = false;
    bool isEmpty() const { return names.isEmpty(); }
};

struct Param
{
    Pos pos;
    QString name;
    QString mode = QStringLiteral("IN"); // IN, OUT, IN OUT
    bool nocopy = false;
    TypeRef type;
    ExprPtr defaultValue;
    QString defaultText;
};

enum class DeclKind
{
    Variable,
    Constant,
    Exception,
    Pragma,     // name: AUTONOMOUS_TRANSACTION, EXCEPTION_INIT, RESTRICT_REFERENCES, SERIALLY_REUSABLE, ...
    Subtype,    // SUBTYPE name IS type
    RecordType, // TYPE name IS RECORD (fields)
    TableType,  // TYPE name IS TABLE OF type [INDEX BY type]
    VarrayType, // TYPE name IS VARRAY(n) OF type
    RefCursorType,
    Cursor, // CURSOR name [(params)] [RETURN type] [IS query]
    Procedure,
    Function,
};

struct Decl
{
    DeclKind kind = DeclKind::Variable;
    Pos pos;
    QString name;
    Pos namePos; // subprograms: where the name is written
    bool quoted = false;
    TypeRef type; // variables, constants, subtypes, collection elements, function results, cursor RETURN
    bool notNull = false;
    ExprPtr init;
    std::vector<Param> params;   // subprograms, cursors
    std::vector<Param> fields;   // records: fields as parameters (name, type, default)
    TypeRef indexBy;             // associative arrays
    ExprPtr rangeLow, rangeHigh; // SUBTYPE … RANGE low..high
    QString limit;               // VARRAY(n)
    std::vector<ExprPtr> pragmaArgs;
    // cursors: the query; subprograms: their body (null for a declaration only)
    QString sqlText;
    int sqlOffset = -1;
    ast::StatementPtr query;
    OraError sqlError; // a cursor's query the SQL parser refused (query null)
    BlockPtr body;
    bool forward = false; // a subprogram declared without a body
    // subprogram options
    bool deterministic = false, pipelined = false, parallelEnable = false, resultCache = false;
    bool external = false; // LANGUAGE / EXTERNAL call specification
    QString methodKind;    // type bodies: MEMBER, STATIC, CONSTRUCTOR, MAP MEMBER, ORDER MEMBER
};

enum class StmtKind
{
    Null,
    Assign,    // target := value
    Call,      // expr (a procedure call or a name)
    If,        // branches: condition/body; elseBody
    Case,      // CASE [operand] WHEN ... [ELSE] END CASE
    Loop,      // LOOP body END LOOP
    While,     // WHILE condition LOOP
    ForRange,  // FOR var IN [REVERSE] low..high LOOP
    ForCursor, // FOR var IN cursor[(args)] | (query) LOOP
    Forall,    // FORALL var IN bounds|INDICES OF|VALUES OF  sql
    Exit,      // EXIT [label] [WHEN condition]
    Continue,
    Goto,
    Return,
    Raise, // RAISE [name]
    Block, // nested block
    Sql,   // SELECT ... INTO, INSERT, UPDATE, DELETE, MERGE, LOCK TABLE, COMMIT, ROLLBACK, SAVEPOINT,
           // SET TRANSACTION
    ExecuteImmediate,
    Open,    // OPEN cursor[(args)]
    OpenFor, // OPEN cursor_var FOR query | string [USING ...]
    Fetch,   // FETCH c [BULK COLLECT] INTO targets [LIMIT n]
    Close,
    PipeRow,
};

struct Branch
{
    ExprPtr condition; // IF/ELSIF condition, or WHEN value/condition of a CASE statement
    std::vector<StmtPtr> body;
};

struct Stmt
{
    StmtKind kind = StmtKind::Null;
    Pos pos;
    QStringList labels; // <<label>> before the statement
    ExprPtr target;    // Assign; loop index (Name); OPEN/FETCH/CLOSE cursor; EXIT/CONTINUE/GOTO label as Name
    ExprPtr value;     // Assign value; RETURN value; RAISE name; condition of WHILE/EXIT WHEN; CASE operand;
                       // EXECUTE IMMEDIATE string; PIPE ROW value; FOR cursor; OPEN FOR string
    ExprPtr low, high; // FOR ranges, FETCH LIMIT
    bool reverse = false;
    std::vector<Branch> branches;
    std::vector<StmtPtr> body;
    std::vector<StmtPtr> elseBody;
    bool hasElse = false;
    BlockPtr block;                   // nested block
    std::vector<ExprPtr> intoTargets; // SELECT/FETCH/EXECUTE IMMEDIATE/RETURNING ... INTO
    bool bulk = false;
    std::vector<ExprPtr> usingArgs; // EXECUTE IMMEDIATE/OPEN FOR USING
    QStringList usingModes;         // EXECUTE IMMEDIATE: IN, OUT or IN OUT per USING argument
    // embedded SQL: the statement text (INTO lists blanked out), where it starts, what the SQL
    // parser made of it (null if it answered an error, kept in sqlError)
    QString sqlText;
    int sqlOffset = -1;
    QString sqlVerb; // SELECT, INSERT, UPDATE, DELETE, MERGE, LOCK, COMMIT, ROLLBACK, SAVEPOINT, SET
    ast::StatementPtr sql;
    OraError sqlError;
    // INSERT … VALUES record: the record, and the text the SQL parser checks in place of
    // sqlText (the statement up to VALUES, with a row source of its own)
    ExprPtr recordValue;
    QString sqlCheckText;
    // UPDATE … SET ROW = record: the table as written; sqlText is then the query of the ROWIDs
    // to update
    QString rowTable;
    // DML … RETURNING … INTO: the queries that read what the statement changes (keys of
    // their embedded SQL: Rows the ROWIDs an UPDATE changes, Values the returned expressions)
    QString returningRowsText, returningValuesText;
    ast::StatementPtr returningRows, returningValues;
    int returningRowsKey = -1, returningValuesKey = -1;
    bool saveExceptions = false; // FORALL … SAVE EXCEPTIONS
    StmtPtr forallBody;          // FORALL: its DML statement
    QString forallForm;          // "", "INDICES OF", "VALUES OF"
};

struct Handler
{
    Pos pos;
    std::vector<ExprPtr> exceptions; // OTHERS as a Name
    std::vector<StmtPtr> body;
};

struct Block
{
    Pos pos; // DECLARE or BEGIN (the subprogram's IS/AS for a subprogram body)
    QString label;
    std::vector<DeclPtr> decls;
    std::vector<StmtPtr> body;
    std::vector<Handler> handlers;
    Pos endPos;
};

// One unit: an anonymous block, a stored unit, or a trigger's body.
struct Unit
{
    QString kind; // BLOCK, PROCEDURE, FUNCTION, PACKAGE, PACKAGE BODY, TYPE BODY, TRIGGER
    Pos pos;
    QString schema, name;
    Pos namePos;
    QString authid;             // "", DEFINER, CURRENT_USER
    DeclPtr subprogram;         // PROCEDURE/FUNCTION: its declaration (params, result, body)
    std::vector<DeclPtr> decls; // PACKAGE/PACKAGE BODY/TYPE BODY: the members
    BlockPtr init;              // PACKAGE BODY: the initialisation part; BLOCK/TRIGGER: the block
    ExprPtr call;               // TRIGGER ... CALL routine
    bool external = false;      // a call specification
    // TRIGGER ... COMPOUND TRIGGER: the declarations (in decls) whose state lasts one triggering
    // statement, and its timing-point sections by timing ("BEFORE STATEMENT", "BEFORE EACH ROW",
    // "AFTER EACH ROW", "AFTER STATEMENT", "INSTEAD OF EACH ROW")
    bool compound = false;
    std::vector<std::pair<QString, BlockPtr>> sections;
};

} // namespace engine::plsql
