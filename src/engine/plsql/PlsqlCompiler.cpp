// The PL/SQL compiler's semantic check. Names are resolved innermost first: the blocks and
// subprograms around the use, the unit (and a body's package header), then the schema with its
// synonyms and PUBLIC's, then STANDARD. A statement or declaration that fails answers its error
// and the follow-up line the server writes after it. Expression trees are walked with a stack
// of their own: a long chain of operators must not exhaust the thread's stack.

#include "engine/plsql/PlsqlCompiler.h"
#include "engine/catalog/AnyPrivileges.h"
#include "engine/catalog/Catalog.h"
#include "engine/catalog/SystemViews.h"
#include "engine/functions/BuiltinFunctions.h"
#include "engine/plsql/CodeArguments.h"
#include "engine/plsql/PlsqlErrors.h"
#include "engine/plsql/PlsqlParser.h"
#include "engine/sql/Lexer.h"
#include "engine/translate/NameWalk.h"
#include "engine/translate/Translator.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace engine::plsql {

namespace {

// The event attribute functions of system triggers: PL/SQL's, bound where SQL names them.
bool isEventAttribute(const QString &name)
{
    static const QSet<QString> names = {
        QStringLiteral("ORA_SYSEVENT"),       QStringLiteral("ORA_LOGIN_USER"),
        QStringLiteral("ORA_DICT_OBJ_OWNER"), QStringLiteral("ORA_DICT_OBJ_NAME"),
        QStringLiteral("ORA_DICT_OBJ_TYPE"),  QStringLiteral("ORA_SERVER_ERROR")};
    return names.contains(name);
}

// STANDARD and DBMS_STANDARD as PL/SQL sees them: functions, exceptions, constants, types.
const QSet<QString> &standardNames()
{
    static const QSet<QString> names = [] {
        QSet<QString> s;
        const char *const list[] = {
            // functions of PL/SQL's own and pseudo-columns; SQL's built-in functions come from
            // fn::builtinFunctions()
            "BFILENAME",
            "CAST",
            "CURRENT_DATE",
            "SET",
            "SQLCODE",
            "SQLERRM",
            "SYSDATE",
            "UID",
            "USER",
            "RAISE_APPLICATION_ERROR",
            "SQL",
            "SELF",
            "SYS_REFCURSOR",
            "COMMIT",
            "ROLLBACK",
            "SAVEPOINT",
            "DBMS_STANDARD",
            "STANDARD",
            "SYS",
            "INSERTING",
            "UPDATING",
            "DELETING",
            "ORA_SYSEVENT",
            "ORA_LOGIN_USER",
            "ORA_DICT_OBJ_NAME",
            "ORA_DICT_OBJ_OWNER",
            "ORA_DICT_OBJ_TYPE",
            "ORA_DATABASE_NAME",
            "ORA_IS_ALTER_COLUMN",
            "ORA_CLIENT_IP_ADDRESS",
            "ORA_INSTANCE_NUM",
            "ORA_SERVER_ERROR",
            "ORA_SERVER_ERROR_MSG",
            "ORA_SERVER_ERROR_DEPTH",
            "ORA_DES_ENCRYPTED_PASSWORD",
            "ORA_IS_CREATING_NESTED_TABLE",
            "ORA_IS_DROP_COLUMN",
            "ORA_IS_SERVERERROR",
            "ORA_PARTITION_POS",
            "ORA_PRIVILEGE_LIST",
            "ORA_REVOKEE",
            "ORA_GRANTEE",
            "ORA_WITH_GRANT_OPTION",
            "ORA_SQL_TXT",
            // exceptions
            "ACCESS_INTO_NULL",
            "CASE_NOT_FOUND",
            "COLLECTION_IS_NULL",
            "CURSOR_ALREADY_OPEN",
            "DUP_VAL_ON_INDEX",
            "INVALID_CURSOR",
            "INVALID_NUMBER",
            "LOGIN_DENIED",
            "NO_DATA_FOUND",
            "NO_DATA_NEEDED",
            "NOT_LOGGED_ON",
            "PROGRAM_ERROR",
            "ROWTYPE_MISMATCH",
            "SELF_IS_NULL",
            "STORAGE_ERROR",
            "SUBSCRIPT_BEYOND_COUNT",
            "SUBSCRIPT_OUTSIDE_LIMIT",
            "SYS_INVALID_ROWID",
            "TIMEOUT_ON_RESOURCE",
            "TOO_MANY_ROWS",
            "VALUE_ERROR",
            "ZERO_DIVIDE",
            "OTHERS",
            // types
            "NUMBER",
            "NUMERIC",
            "DECIMAL",
            "DEC",
            "INTEGER",
            "INT",
            "SMALLINT",
            "REAL",
            "FLOAT",
            "DOUBLE PRECISION",
            "POSITIVE",
            "POSITIVEN",
            "NATURAL",
            "NATURALN",
            "SIGNTYPE",
            "BINARY_INTEGER",
            "PLS_INTEGER",
            "SIMPLE_INTEGER",
            "BINARY_FLOAT",
            "BINARY_DOUBLE",
            "SIMPLE_FLOAT",
            "SIMPLE_DOUBLE",
            "VARCHAR2",
            "VARCHAR",
            "STRING",
            "NVARCHAR2",
            "CHAR",
            "CHARACTER",
            "NCHAR",
            "DATE",
            "TIMESTAMP",
            "TIMESTAMP WITH TIME ZONE",
            "TIMESTAMP WITH LOCAL TIME ZONE",
            "INTERVAL YEAR TO MONTH",
            "INTERVAL DAY TO SECOND",
            "TIME",
            "CLOB",
            "NCLOB",
            "BLOB",
            "BFILE",
            "RAW",
            "LONG",
            "LONG RAW",
            "ROWID",
            "UROWID",
            "BOOLEAN",
            "MLSLABEL",
            "REF CURSOR",
            "ANYDATA",
            "ANYTYPE",
            "ANYDATASET",
            "URITYPE",
            "DBURITYPE",
            "HTTPURITYPE",
            "XDBURITYPE",
            "DSINTERVAL_UNCONSTRAINED",
            "YMINTERVAL_UNCONSTRAINED",
            "TIMESTAMP_UNCONSTRAINED",
            "TIMESTAMP_TZ_UNCONSTRAINED",
            "TIMESTAMP_LTZ_UNCONSTRAINED",
            "TIME_UNCONSTRAINED",
            "TIME_TZ_UNCONSTRAINED",
        };
        for (const char *n : list)
            s.insert(QString::fromLatin1(n));
        for (const fn::BuiltinFunction &f : fn::builtinFunctions())
            if (f.plsqlCallable)
                s.insert(QString::fromLatin1(f.name));
        return s;
    }();
    return names;
}

// A function PL/SQL knows only inside SQL (PLS-00204 elsewhere).
bool isSqlOnlyFunction(const QString &name)
{
    const fn::BuiltinFunction *f = fn::findBuiltinFunction(name);
    return f && !f->plsqlCallable;
}

bool isStringType(const QString &name)
{
    return name == QLatin1String("VARCHAR2") || name == QLatin1String("VARCHAR") ||
           name == QLatin1String("STRING") || name == QLatin1String("NVARCHAR2");
}

// What an expression's type is known to be, as far as assignments, conditions and the choice
// among overloads need: families whose values convert into each other implicitly, BOOLEAN
// apart. Unknown where the checker does not follow the type (records, collections, calls).
enum class Cat
{
    Unknown,
    Null,
    Number,     // NUMBER and its subtypes
    PlsInteger, // PLS_INTEGER, BINARY_INTEGER and their subtypes
    Char,
    Date,
    Boolean
};

Cat catOfType(const QString &name)
{
    static const QHash<QString, Cat> cats = {
        {QStringLiteral("NUMBER"), Cat::Number},
        {QStringLiteral("INTEGER"), Cat::Number},
        {QStringLiteral("INT"), Cat::Number},
        {QStringLiteral("SMALLINT"), Cat::Number},
        {QStringLiteral("FLOAT"), Cat::Number},
        {QStringLiteral("REAL"), Cat::Number},
        {QStringLiteral("DEC"), Cat::Number},
        {QStringLiteral("DECIMAL"), Cat::Number},
        {QStringLiteral("NUMERIC"), Cat::Number},
        {QStringLiteral("PLS_INTEGER"), Cat::PlsInteger},
        {QStringLiteral("BINARY_INTEGER"), Cat::PlsInteger},
        {QStringLiteral("NATURAL"), Cat::PlsInteger},
        {QStringLiteral("NATURALN"), Cat::PlsInteger},
        {QStringLiteral("POSITIVE"), Cat::PlsInteger},
        {QStringLiteral("POSITIVEN"), Cat::PlsInteger},
        {QStringLiteral("SIGNTYPE"), Cat::PlsInteger},
        {QStringLiteral("SIMPLE_INTEGER"), Cat::PlsInteger},
        {QStringLiteral("VARCHAR2"), Cat::Char},
        {QStringLiteral("VARCHAR"), Cat::Char},
        {QStringLiteral("STRING"), Cat::Char},
        {QStringLiteral("CHAR"), Cat::Char},
        {QStringLiteral("CHARACTER"), Cat::Char},
        {QStringLiteral("NCHAR"), Cat::Char},
        {QStringLiteral("NVARCHAR2"), Cat::Char},
        {QStringLiteral("LONG"), Cat::Char},
        {QStringLiteral("DATE"), Cat::Date},
        {QStringLiteral("TIMESTAMP"), Cat::Date},
        {QStringLiteral("BOOLEAN"), Cat::Boolean},
    };
    return cats.value(name, Cat::Unknown);
}

Cat catOfType(const TypeRef &t)
{
    if (!t.attribute.isEmpty() || t.names.size() != 1)
        return Cat::Unknown;
    return catOfType(t.names.front());
}

bool numeric(Cat c)
{
    return c == Cat::Number || c == Cat::PlsInteger;
}

// Whether a value of one family may be stored where the other is expected.
bool assignable(Cat target, Cat value)
{
    if (target == Cat::Unknown || value == Cat::Unknown || value == Cat::Null)
        return true;
    if ((target == Cat::Boolean) != (value == Cat::Boolean))
        return false;
    if ((numeric(target) && value == Cat::Date) || (target == Cat::Date && numeric(value)))
        return false;
    return true;
}

struct Symbol
{
    DeclKind kind = DeclKind::Variable;
    bool parameter = false;
    QString typeName;    // parameters and loop indexes: the type's name
    QString mode;        // parameters
    bool broken = false; // its declaration failed: uses answer PLS-00320
    // declared again in the same declarative part: a use answers PLS-00371, as the server
    // refuses only the names it cannot tell apart where they are used
    bool duplicate = false;
    bool notNull = false; // declared NOT NULL, of itself or through %TYPE of such a variable
    bool record = false;  // a cursor FOR loop's record
    QString typeText;     // parameters, loop indexes and records: the type as a debugger shows it
    DeclPtr decl;
    std::vector<DeclPtr> overloads; // subprograms
};

struct Scope
{
    QHash<QString, Symbol> names;
    int checked = -1; // its CheckedScope in the output
    // its declarative part while it is being declared, and how far: a name declared further
    // down is PLS-00313 where it is used before (looked for only where a name is not found)
    const std::vector<DeclPtr> *declaring = nullptr;
    size_t declared = 0;
};

// What a debugger shows of a declared name.
ScopeName scopeNameOf(const QString &name, const Symbol &s, Pos pos)
{
    ScopeName n;
    n.name = name;
    n.pos = pos;
    n.type = s.typeText;
    if (s.parameter) {
        n.kind = QStringLiteral("PARAMETER");
        n.mode = s.mode;
        return n;
    }
    const bool declared = s.decl != nullptr;
    switch (s.kind) {
    case DeclKind::Variable:
        n.kind = declared ? QStringLiteral("VARIABLE") : QStringLiteral("RECORD");
        break;
    case DeclKind::Constant:
        n.kind = declared ? QStringLiteral("CONSTANT") : QStringLiteral("LOOP INDEX");
        break;
    case DeclKind::Exception:
        n.kind = QStringLiteral("EXCEPTION");
        break;
    case DeclKind::Cursor:
        n.kind = QStringLiteral("CURSOR");
        break;
    case DeclKind::Subtype:
        n.kind = QStringLiteral("SUBTYPE");
        break;
    case DeclKind::RecordType:
    case DeclKind::TableType:
    case DeclKind::VarrayType:
    case DeclKind::RefCursorType:
        n.kind = QStringLiteral("TYPE");
        break;
    case DeclKind::Procedure:
        n.kind = QStringLiteral("PROCEDURE");
        break;
    case DeclKind::Function:
        n.kind = QStringLiteral("FUNCTION");
        break;
    case DeclKind::Pragma:
        break;
    }
    if (declared && n.type.isEmpty())
        n.type = s.decl->type.text;
    return n;
}

// A schema object a name found.
struct Found
{
    qint64 id = 0;
    QString owner, name, type, status;
    bool looping = false;  // a synonym whose chain comes back to itself (ORA-01775)
    bool dangling = false; // a synonym whose target is not there (ORA-00980)
};

// The value of a package's static constant: a BOOLEAN or PLS_INTEGER constant whose value is a
// literal.
// A system privilege granted to owner itself (not through a role) that reaches an object of
// objectOwner's of the type.
bool ownerHasDirectAny(sqlite3 *db, const QString &owner, const QString &objectOwner, const QString &type)
{
    if (objectOwner == QLatin1String("SYS"))
        return false; // ANY privileges do not reach SYS's objects
    const QStringList &wanted = catalog::anyPrivilegesToUse(type);
    if (wanted.isEmpty())
        return false;
    SqlQuery q(db, QStringLiteral("SELECT privilege FROM \"q$sysprivs\" WHERE grantee = ?1"));
    q.bind(1, owner);
    while (q.next())
        if (wanted.contains(q.text(0)))
            return true;
    return false;
}

// Whether owner's stored code may name the object: only what is granted to the owner or to
// PUBLIC directly counts, and the owner's directly granted ANY privileges (roles never do in
// stored code).
bool ownerMayUse(sqlite3 *db, const QString &owner, qint64 id, const QString &objectOwner,
                 const QString &type)
{
    if (objectOwner == owner || owner == QLatin1String("SYS"))
        return true;
    return catalog::hasAnyObjectPrivilege(db, id, owner, {}) ||
           ownerHasDirectAny(db, owner, objectOwner, type);
}

ConstantLookup staticConstantIn(const std::vector<DeclPtr> *decls, const QString &name, StaticValue *value)
{
    if (!decls)
        return ConstantLookup::NotStatic;
    for (const DeclPtr &d : *decls) {
        if (!d || d->kind != DeclKind::Constant || d->name != name)
            continue;
        if (d->type.names.size() != 1 || !d->type.attribute.isEmpty() || !d->init)
            return ConstantLookup::NotStatic;
        const QString &type = d->type.names.front();
        const bool boolean = type == QLatin1String("BOOLEAN");
        if (!boolean && type != QLatin1String("PLS_INTEGER") && type != QLatin1String("BINARY_INTEGER"))
            return ConstantLookup::NotStatic;
        const Expr *e = d->init.get();
        bool negative = false;
        if (e->kind == ExprKind::Unary && e->text == QLatin1String("-") && e->args.size() == 1 &&
            e->args[0]) {
            negative = true;
            e = e->args[0].get();
        }
        StaticValue v;
        if (e->kind == ExprKind::Null && !negative) {
            // NULL of either type
        } else if (boolean && e->kind == ExprKind::Boolean && !negative) {
            v.kind = StaticValue::Boolean;
            v.boolean = e->text == QLatin1String("TRUE");
        } else if (!boolean && e->kind == ExprKind::Number) {
            bool ok = false;
            const qint64 n = e->text.toLongLong(&ok);
            if (!ok || n > 2147483647LL)
                return ConstantLookup::NotStatic;
            v.kind = StaticValue::Integer;
            v.integer = negative ? -n : n;
        } else {
            return ConstantLookup::NotStatic;
        }
        *value = v;
        return ConstantLookup::Found;
    }
    return ConstantLookup::NotStatic;
}

// Where a query's rows become records (a cursor FOR loop), the offset of the first select
// item whose name an earlier one has (PLS-00402 without an alias); -1 when all differ.
int repeatedColumn(const ast::StatementPtr &sql)
{
    if (!sql || sql->kind != ast::StatementKind::Select)
        return -1;
    const ast::Query *q = static_cast<const ast::SelectStatement &>(*sql).query.get();
    for (int depth = 0; q && !q->block && depth < 64; ++depth)
        q = q->left.get();
    if (!q || !q->block)
        return -1;
    QSet<QString> names;
    for (const ast::SelectItem &item : q->block->items) {
        QString name = item.alias.text;
        if (name.isEmpty() && item.expr && item.expr->kind == ast::ExprKind::Column &&
            !item.expr->parts.empty())
            name = item.expr->parts.back().text;
        if (name.isEmpty())
            continue; // expressions are named by their text: not followed here
        if (names.contains(name))
            return item.offset;
        names.insert(name);
    }
    return -1;
}

class Checker
{
public:
    explicit Checker(const CompileInput &in) : m_in(in), m_db(in.db) {}

    CompileOutput run();

private:
    // ---- messages ----
    void error(Pos pos, int number, const QStringList &args = {})
    {
        m_out.messages.push_back(CompileMessage{pos, plsMessage(number, m_in.language, args), number});
        m_failed = true;
    }
    void followUp(Pos pos, FollowUp kind)
    {
        m_out.messages.push_back(CompileMessage{pos, followUpMessage(kind, m_in.language), 0});
    }
    Pos posOf(int offset) const { return positionOf(m_text, offset); }

    // ---- scopes ----
    void push(Pos pos = {})
    {
        const int parent = m_scopes.empty() ? -1 : m_scopes.back().checked;
        m_scopes.emplace_back();
        m_scopes.back().checked = int(m_out.scopes.size());
        m_out.scopes.push_back(CheckedScope{parent, pos, {}});
    }
    void pop() { m_scopes.pop_back(); }
    void executable(Pos pos, bool declaration)
    {
        m_out.lines.push_back(
            ExecutableLine{pos, declaration, m_scopes.empty() ? -1 : m_scopes.back().checked});
    }
    // The PL/SQL names in an embedded SQL statement become binds (EmbeddedSql).
    bool recordEmbeddedSql(const QString &sqlText, int sqlOffset, const ast::StatementPtr &sql);
    const Symbol *lookup(const QString &name) const
    {
        for (auto it = m_scopes.rbegin(); it != m_scopes.rend(); ++it) {
            const auto f = it->names.constFind(name);
            if (f != it->names.cend())
                return &f.value();
        }
        return nullptr;
    }
    void declare(const QString &name, Symbol s, Pos pos);
    // Inside a package body, PKG.ITEM names the package's own items, the body's private ones
    // as well as the package header's: the package-level symbol, or nullptr.
    const Symbol *ownPackageItem(const QString &qualifier, const QString &item) const
    {
        if (m_packageLevels == 0 || qualifier != m_in.name || m_scopes.size() < m_packageLevels)
            return nullptr;
        for (size_t i = m_packageLevels; i-- > 0;) {
            const auto f = m_scopes[i].names.constFind(item);
            if (f != m_scopes[i].names.cend())
                return &f.value();
        }
        return nullptr;
    }
    // A function SQL may not call (PLS-00231): one declared inside a subprogram or block, or
    // a package body's own that its package header does not declare.
    bool privateFunction(const QString &name) const;
    // The name declared further down a declarative part around the use (PLS-00313).
    bool declaredLater(const QString &name) const
    {
        for (const Scope &sc : m_scopes)
            for (size_t i = sc.declared; sc.declaring && i < sc.declaring->size(); ++i)
                if ((*sc.declaring)[i]->name == name && (*sc.declaring)[i]->kind != DeclKind::Pragma)
                    return true;
        return false;
    }
    // A record: a variable of a RECORD type or of a %ROWTYPE, or a cursor FOR loop's record.
    bool isRecord(const Expr *e) const;
    // Whether a declaration's type makes its variable NOT NULL.
    bool declaredNotNull(const Decl &d) const;
    // A forward declaration of a subprogram whose body the declarative part never gives
    // answers PLS-00328 at its name once a call takes it.
    void forwardCalled(const Expr &call, const QString &name, const std::vector<DeclPtr> &candidates);

    // ---- the catalog ----
    std::optional<Found> findObject(const QString &owner, const QString &name, bool followSynonyms = true);
    bool canUse(const Found &f) const;
    // 0 when the owner may use the object as code does; 201 when nothing the owner holds
    // directly shows it; 904 when a direct privilege shows it but not the one the use needs.
    int accessTo(const Found &f) const;
    bool hasDirectAny(const Found &f) const;
    void depend(const Found &f)
    {
        if (f.id == m_in.objectId)
            return;
        m_out.dependencies.append(catalog::DependencyTarget{f.id, f.owner, f.name, f.type});
    }
    bool isUser(const QString &name);
    // The declarations of a package header (cached per compilation).
    const std::vector<DeclPtr> *packageHeader(const Found &pkg);
    // The heading of a stored procedure or function (cached per compilation); nullptr when
    // its source does not parse.
    DeclPtr subprogramHeading(const Found &unit);
    // A package constant a static expression names, as this unit's owner may see it.
    ConstantLookup staticConstant(const QStringList &names, StaticValue *value);
    bool checkInvalid(const Found &f, Pos pos); // false (and PLS-00905) when it stays INVALID
    // True when the type of a package's member leads through members of packages (this unit's
    // own included) back to itself, or further than kTypeChainBound.
    bool typeLoops(const Found &pkg, const QString &member);

    // ---- declarations ----
    void declareAll(const std::vector<DeclPtr> &decls, bool packageLevel);
    bool checkDecl(const DeclPtr &d); // false: the item is ignored
    bool checkType(const TypeRef &t, bool parameter);
    void checkSubprogram(const DeclPtr &d);
    void checkParams(const std::vector<Param> &params);

    // ---- statements ----
    void checkBlock(const Block &b);
    void checkStatements(const std::vector<StmtPtr> &list);
    bool gotoReaches(const QString &label) const;
    bool checkErrorNumber(const Expr &e);
    bool strongCursor(const Expr &cursor) const;
    std::optional<QString> constantOfPackage(const Expr &target);
    std::vector<const std::vector<StmtPtr> *> m_statementLists; // the GOTO's, innermost last
    void checkStatement(const Stmt &s);
    void checkSql(const Stmt &s, const QString &sqlText, int sqlOffset, const ast::StatementPtr &sql,
                  const OraError &sqlError);
    bool checkTableSources(const std::vector<ast::TableSourcePtr> &from, int sqlOffset,
                           const QSet<QString> &withNames);
    // written: the action of a DML statement on the table, whose privilege the owner needs
    bool checkTable(const ast::QualifiedName &n, int sqlOffset, const std::vector<ast::Name> &columns = {},
                    std::optional<catalog::AnyAction> written = std::nullopt);
    bool checkQuery(const ast::QueryPtr &q, int sqlOffset, QSet<QString> withNames);
    // A DML statement's column lists, as the server's parse of static SQL refuses them: a column
    // named twice (ORA-00957), fewer or more values than the list names (ORA-00947, ORA-00913).
    bool checkColumnLists(const ast::Statement &sql, int sqlOffset, bool recordRow);
    // The columns a table or view in the statement's FROM or INTO has, where the catalog knows
    // them (none for what is not a table or view of the schema's sight).
    std::optional<std::size_t> tableWidth(const ast::TableSourcePtr &t);
    // The number of columns a query gives, where the catalog tells it (a star over tables and
    // views expanded); a set operation's first branch gives the width. None where it is unknown.
    std::optional<std::size_t> queryWidth(const ast::Query *q, QSet<QString> withNames = {}, int depth = 0);
    // MERGE: an updated column named in the ON condition (ORA-38104), as the statement is refused.
    bool checkMergeOnColumns(const ast::MergeStatement &m, int sqlOffset);
    // The columns a FROM source offers under its alias or name; open when not known here.
    struct SourceColumns
    {
        QString name;
        QSet<QString> columns;
        bool open = false;
    };
    void sourceColumns(const ast::TableSourcePtr &t, const QSet<QString> &withNames,
                       std::vector<SourceColumns> *out);
    // Names in the expressions: columns of the sources, else the unit's variables (binds when
    // the statement runs), pseudo-columns or schema objects; else ORA-00904 at the name.
    bool checkColumnNames(const std::vector<const ast::Expr *> &roots,
                          const std::vector<SourceColumns> &sources, int sqlOffset);
    // The name of the stored function a call in SQL makes when every form of it has an OUT or
    // IN OUT parameter (ORA-06572); empty otherwise.
    QString functionWithOutArguments(const ast::Expr &call);

    // ---- expressions ----
    // false after an error was written
    bool checkExpr(const ExprPtr &e, bool asCall = false);
    bool checkName(const ExprPtr &chainTop, bool asCall);
    bool checkTarget(const ExprPtr &e);
    bool checkAssignedName(const ExprPtr &target);
    // context: 0 any, 1 a call statement (procedures taken first), 2 an expression (functions)
    bool checkCallArguments(const Expr &call, const QString &name, const std::vector<DeclPtr> &candidates,
                            int context = 0);
    bool checkArgumentCount(const Expr &call, const QString &name, const std::vector<DeclPtr> &candidates);
    bool argumentsFit(const Expr &call, const Decl &d, bool withTypes) const;
    // The family of an expression's value; checks of a value against what it must be
    // (PLS-00382 at the value, false after it).
    Cat catOf(const ExprPtr &e) const { return catOf(e.get()); }
    Cat catOf(const Expr *e) const;
    bool checkValue(const ExprPtr &value, Cat expected);

    // A trigger's :NEW.COL or :OLD.COL names a column of its table (other binds pass).
    bool correlationColumnExists(const QString &bind, const QString &column);
    // A compound trigger's statement section has no row: :NEW and :OLD are PLS-00679 there.
    bool rowlessCorrelation(const QString &bind, Pos pos);
    struct TriggerTable
    {
        QString newName, oldName;
        QSet<QString> columns;
    };
    const TriggerTable &triggerTable();
    std::optional<TriggerTable> m_triggerTable;
    bool m_statementSection = false; // checking a compound trigger's BEFORE/AFTER STATEMENT

    const CompileInput &m_in;
    sqlite3 *m_db;
    CompileOutput m_out;
    std::vector<Scope> m_scopes;
    bool m_failed = false;
    bool m_inFunction = false;
    bool m_inProcedure = false;     // its RETURN gives back control only, never a value
    int m_loopDepth = 0;            // loops around the statement, inside its subprogram
    Cat m_returnCat = Cat::Unknown; // the running function's result
    bool m_lenientNames = false;    // type bodies: attributes and methods come from the type
    QHash<qint64, std::shared_ptr<std::vector<DeclPtr>>> m_headers;
    QString m_text; // the text parsed: the source with its conditional compilation resolved
    QHash<qint64, DeclPtr> m_headings;
    QHash<QString, bool> m_users;
    size_t m_packageLevels = 0; // a package body: its header's scope and its own, outermost
    int m_handlerDepth = 0;     // exception handlers around the statement, inside its subprogram
    QSet<const Decl *> m_undefinedForward, m_reportedForward;
};

void Checker::declare(const QString &name, Symbol s, Pos pos)
{
    Scope &top = m_scopes.back();
    const auto it = top.names.find(name);
    if (it != top.names.end()) {
        const bool subprograms = (it->kind == DeclKind::Procedure || it->kind == DeclKind::Function) &&
                                 (s.kind == DeclKind::Procedure || s.kind == DeclKind::Function);
        if (subprograms) {
            for (const DeclPtr &d : s.overloads)
                it->overloads.push_back(d);
            return;
        }
        if (it->kind == DeclKind::Cursor && s.kind == DeclKind::Cursor)
            return; // a cursor declared in a package header and defined in the body
        if (!it->parameter || !s.parameter)
            it->duplicate = true;
        return;
    }
    if (s.kind != DeclKind::Pragma && top.checked >= 0)
        m_out.scopes[size_t(top.checked)].names.push_back(scopeNameOf(name, s, pos));
    top.names.insert(name, std::move(s));
}

std::optional<Found> Checker::findObject(const QString &owner, const QString &name, bool followSynonyms)
{
    SqlQuery q(m_db,
               QStringLiteral("SELECT obj_id, type, status FROM \"q$objects\" WHERE owner = ?1 AND name = ?2 "
                              "AND namespace = 1 AND type <> 'INDEX'"));
    q.bind(1, owner).bind(2, name);
    if (!q.next())
        return std::nullopt;
    Found f{q.integer(0), owner, name, q.text(1), q.text(2)};
    if (f.type != QLatin1String("SYNONYM") || !followSynonyms)
        return f;
    // The chain ends at an object, at a synonym whose target is not there (itself the answer),
    // or at a loop, which the first synonym answers, marked.
    NameWalk chain(kSynonymChainBound);
    Found at = f;
    QList<qint64> revived; // synonyms whose target is there again compile VALID on use
    SqlQuery s(m_db, QStringLiteral(
                         "SELECT table_owner, table_name, db_link FROM \"q$synonyms\" WHERE obj_id = ?1"));
    while (at.type == QLatin1String("SYNONYM")) {
        if (chain.step(at.id) != NameWalk::Step::Taken) {
            f.looping = true;
            return f;
        }
        s.reset();
        s.bind(1, at.id);
        if (!s.next() || !s.isNull(2))
            break;
        depend(at);
        const QString targetOwner = s.text(0), targetName = s.text(1);
        q.reset();
        q.bind(1, targetOwner).bind(2, targetName);
        if (!q.next()) {
            at.dangling = true;
            break;
        }
        if (at.status != QLatin1String("VALID"))
            revived.append(at.id);
        at = Found{q.integer(0), targetOwner, targetName, q.text(1), q.text(2)};
    }
    if (!revived.isEmpty()) {
        SqlQuery v(m_db, QStringLiteral("UPDATE \"q$objects\" SET status = 'VALID' WHERE obj_id = ?1"));
        for (const qint64 id : std::as_const(revived)) {
            v.reset();
            v.bind(1, id).run();
        }
    }
    return at;
}

bool Checker::canUse(const Found &f) const
{
    if (m_in.mayUse)
        return m_in.mayUse(f.id, f.owner, f.type);
    return ownerMayUse(m_db, m_in.owner, f.id, f.owner, f.type);
}

bool Checker::hasDirectAny(const Found &f) const
{
    return ownerHasDirectAny(m_db, m_in.owner, f.owner, f.type);
}

int Checker::accessTo(const Found &f) const
{
    if (f.owner == m_in.owner || m_in.owner == QLatin1String("SYS"))
        return 0;
    // A block runs with its session's rights: roles, ANY privileges and PUBLIC count.
    if (m_in.mayUse)
        return m_in.mayUse(f.id, f.owner, f.type) ? 0 : 201;
    if (hasDirectAny(f))
        return 0;
    static const QSet<QString> executable = {QStringLiteral("PROCEDURE"), QStringLiteral("FUNCTION"),
                                             QStringLiteral("PACKAGE"), QStringLiteral("TYPE")};
    QString needed;
    if (executable.contains(f.type))
        needed = QStringLiteral("EXECUTE");
    else if (f.type == QLatin1String("SEQUENCE"))
        needed = QStringLiteral("SELECT");
    if (!needed.isEmpty() && catalog::hasObjectPrivilege(m_db, f.id, needed, m_in.owner, {}))
        return 0;
    if (!catalog::hasAnyObjectPrivilege(m_db, f.id, m_in.owner, {}))
        return 201;
    return needed.isEmpty() ? 0 : 904;
}

bool Checker::isUser(const QString &name)
{
    const auto it = m_users.constFind(name);
    if (it != m_users.cend())
        return *it;
    const bool user = catalog::findUser(m_db, name).has_value();
    m_users.insert(name, user);
    return user;
}

const std::vector<DeclPtr> *Checker::packageHeader(const Found &pkg)
{
    if (auto it = m_headers.constFind(pkg.id); it != m_headers.cend())
        return it.value().get();
    QString source;
    SqlQuery q(m_db, QStringLiteral("SELECT text FROM \"q$source\" WHERE obj_id = ?1 ORDER BY line"));
    q.bind(1, pkg.id);
    while (q.next())
        source += q.text(0);
    std::shared_ptr<std::vector<DeclPtr>> decls;
    const ParseResult r = parseUnit(compiledSource(m_db, pkg.id, source), QStringLiteral("PACKAGE"));
    if (r.unit)
        decls = std::make_shared<std::vector<DeclPtr>>(r.unit->decls);
    m_headers.insert(pkg.id, decls);
    return decls.get();
}

bool Checker::typeLoops(const Found &pkg, const QString &member)
{
    NameWalk path(kTypeChainBound);
    QHash<QString, qint64> keys; // "package id.member" as a step of the walk
    QSet<QString> clean;         // members whose types were followed to their end
    const std::function<bool(const Found &, const QString &)> visit = [&](const Found &home,
                                                                          const QString &name) {
        const QString key = QString::number(home.id) + u'.' + name;
        if (clean.contains(key))
            return false;
        auto id = keys.constFind(key);
        if (id == keys.cend())
            id = keys.insert(key, keys.size());
        const NameWalk::Visit step(path, id.value());
        if (step.step() != NameWalk::Step::Taken)
            return true;
        // This unit's own declarations, as compiled now, when it is the package named.
        const bool self =
            home.id == m_in.objectId && m_out.unit && m_out.unit->kind == QLatin1String("PACKAGE");
        const std::vector<DeclPtr> *decls = self ? &m_out.unit->decls : packageHeader(home);
        if (!decls)
            return false;
        size_t at = 0;
        while (at < decls->size() &&
               !((*decls)[at] && (*decls)[at]->name == name && (*decls)[at]->kind != DeclKind::Procedure &&
                 (*decls)[at]->kind != DeclKind::Function && (*decls)[at]->kind != DeclKind::Pragma))
            ++at;
        if (at == decls->size())
            return false;
        const Decl &d = *(*decls)[at];
        std::vector<const TypeRef *> refs = {&d.type, &d.indexBy};
        for (const Param &f : d.fields)
            refs.push_back(&f.type);
        for (const TypeRef *t : refs) {
            if (t->isEmpty() || t->attribute == QLatin1String("ROWTYPE"))
                continue;
            const QStringList &n = t->names;
            if (n.size() == 1) {
                // a member declared earlier in the same package
                for (size_t k = 0; k < at; ++k)
                    if ((*decls)[k] && (*decls)[k]->name == n[0] && visit(home, n[0]))
                        return true;
                continue;
            }
            if (n.size() > 3)
                continue;
            const QString owner = n.size() == 3 ? n[0] : home.owner;
            const QString unit = n[n.size() - 2];
            std::optional<Found> target = findObject(owner, unit);
            if (!target && n.size() == 2)
                target = findObject(QStringLiteral("PUBLIC"), unit);
            // this package, not yet among the schema's objects at its first compile
            if (!target && owner == m_in.owner && unit == m_in.name && m_in.kind == QLatin1String("PACKAGE"))
                target = Found{m_in.objectId, m_in.owner, m_in.name, QStringLiteral("PACKAGE"), QString()};
            if (target && target->type == QLatin1String("PACKAGE") && visit(*target, n.last()))
                return true;
        }
        clean.insert(key);
        return false;
    };
    return visit(pkg, member);
}

DeclPtr Checker::subprogramHeading(const Found &unit)
{
    if (auto it = m_headings.constFind(unit.id); it != m_headings.cend())
        return it.value();
    QString source;
    SqlQuery q(m_db, QStringLiteral("SELECT text FROM \"q$source\" WHERE obj_id = ?1 ORDER BY line"));
    q.bind(1, unit.id);
    while (q.next())
        source += q.text(0);
    const ParseResult r = parseUnit(compiledSource(m_db, unit.id, source), unit.type);
    DeclPtr heading = r.unit ? r.unit->subprogram : nullptr;
    m_headings.insert(unit.id, heading);
    return heading;
}

bool Checker::checkInvalid(const Found &f, Pos pos)
{
    static const QSet<QString> code = {QStringLiteral("PROCEDURE"), QStringLiteral("FUNCTION"),
                                       QStringLiteral("PACKAGE"), QStringLiteral("TYPE"),
                                       QStringLiteral("VIEW")};
    if (f.status == QLatin1String("VALID") || !code.contains(f.type))
        return true;
    QString status = f.status;
    if (m_in.compileReferenced && f.type != QLatin1String("VIEW") && f.type != QLatin1String("TYPE"))
        status = m_in.compileReferenced(f.id);
    if (status == QLatin1String("VALID"))
        return true;
    error(pos, 905, {f.owner + u'.' + f.name});
    return false;
}

// ---- declarations ----

bool Checker::checkType(const TypeRef &t, bool parameter)
{
    if (t.isEmpty())
        return true;
    const QString first = t.names.front();
    if (t.attribute == QLatin1String("TYPE") || t.attribute == QLatin1String("ROWTYPE")) {
        const bool rowtype = t.attribute == QLatin1String("ROWTYPE");
        if (const Symbol *s = lookup(first)) {
            if (s->duplicate) {
                error(t.pos, 371, {first});
                return false;
            }
            if (s->broken) {
                error(t.pos, 320);
                return false;
            }
            // a cursor's row as a record needs its columns' names apart
            if (rowtype && t.names.size() == 1 && s->kind == DeclKind::Cursor && s->decl &&
                repeatedColumn(s->decl->query) >= 0) {
                error(t.pos, 402);
                return false;
            }
            return true;
        }
        // [owner.]table[.column]
        const int tableParts = int(t.names.size()) - (rowtype ? 0 : 1);
        QString owner = m_in.owner;
        int i = 0;
        if (tableParts >= 2 && isUser(first)) {
            owner = first;
            i = 1;
        }
        if (tableParts >= 1 && i < t.names.size()) {
            if (auto f = findObject(owner, t.names[i]); f && canUse(*f)) {
                depend(*f);
                if (!rowtype && i + 1 < t.names.size() && f->type == QLatin1String("PACKAGE") &&
                    typeLoops(*f, t.names[i + 1])) {
                    error(t.pos, 320);
                    return false;
                }
                if (!rowtype && i + 1 < t.names.size()) {
                    const QString column = t.names[i + 1];
                    bool found = false;
                    for (const ColumnInfo &c : catalog::columns(m_db, f->id))
                        found = found || c.name == column;
                    if (!found && (f->type == QLatin1String("TABLE") || f->type == QLatin1String("VIEW"))) {
                        error(t.pos, 302, {column});
                        return false;
                    }
                }
                return true;
            }
            if (i == 0 && m_in.owner != QLatin1String("PUBLIC")) {
                if (auto f = findObject(QStringLiteral("PUBLIC"), t.names[i]); f && canUse(*f)) {
                    depend(*f);
                    return true;
                }
            }
            // the dictionary's views: SYS's, named with or without their owner
            if (i == 0 || owner == QLatin1String("SYS")) {
                if (const DictionaryView *view = findDictionaryView(t.names[i])) {
                    if (!rowtype && i + 1 < t.names.size()) {
                        const QString column = t.names[i + 1];
                        bool found = false;
                        for (const ColumnInfo &c : view->columns)
                            found = found || c.name == column;
                        if (!found) {
                            error(t.pos, 302, {column});
                            return false;
                        }
                    }
                    return true;
                }
            }
        }
        if (m_lenientNames)
            return true;
        error(t.pos, 201, {t.names.join(u'.')});
        return false;
    }
    if (t.names.size() == 1) {
        if (standardNames().contains(first)) {
            if (!parameter && t.length == -1 && isStringType(first) && first != QLatin1String("STRING")) {
                error(t.pos, 215);
                return false;
            }
            if (t.length == 0 || t.length > 32767) {
                error(t.pos, 215);
                return false;
            }
            return true;
        }
        if (const Symbol *s = lookup(first)) {
            if (s->duplicate) {
                error(t.pos, 371, {first});
                return false;
            }
            if (s->broken) {
                error(t.pos, 320);
                return false;
            }
            return true;
        }
    } else if (const Symbol *s = lookup(first)) {
        (void)s;
        return true;
    } else if (const Symbol *own = ownPackageItem(first, t.names[1])) {
        if (own->broken) {
            error(t.pos, 320);
            return false;
        }
        return true;
    }
    // a schema type, a package's type, or one through a synonym
    QString owner = m_in.owner;
    int i = 0;
    if (t.names.size() >= 2 && !findObject(owner, first) && isUser(first)) {
        owner = first;
        i = 1;
    }
    std::optional<Found> f = findObject(owner, t.names[i]);
    if (!f && i == 0)
        f = findObject(QStringLiteral("PUBLIC"), t.names[i]);
    if (f && accessTo(*f) == 904) {
        error(t.pos, 904, {f->owner + u'.' + f->name});
        return false;
    }
    if (f && canUse(*f)) {
        depend(*f);
        if (f->type == QLatin1String("PACKAGE") && i + 1 < t.names.size()) {
            if (!checkInvalid(*f, t.pos))
                return false;
            if (const auto *header = packageHeader(*f)) {
                const QString member = t.names[i + 1];
                bool found = false;
                for (const DeclPtr &d : *header)
                    found = found || d->name == member;
                if (!found) {
                    error(t.pos, 302, {member});
                    return false;
                }
            }
            if (typeLoops(*f, t.names[i + 1])) {
                error(t.pos, 320);
                return false;
            }
        }
        return true;
    }
    if (m_lenientNames)
        return true;
    error(t.pos, 201, {t.names.mid(0, qMax<qsizetype>(1, i + 1)).join(u'.')});
    return false;
}

void Checker::checkParams(const std::vector<Param> &params)
{
    for (size_t i = 0; i < params.size(); ++i) {
        const Param &p = params[i];
        for (size_t k = 0; k < i; ++k)
            if (params[k].name == p.name) {
                error(p.pos, 410);
                break;
            }
        if (p.defaultValue && p.mode != QLatin1String("IN"))
            error(p.pos, 230);
        Symbol s;
        s.kind = DeclKind::Variable;
        s.parameter = true;
        s.mode = p.mode;
        s.typeText = p.type.text;
        if (p.type.attribute.isEmpty() && p.type.names.size() == 1)
            s.typeName = p.type.names.front();
        if (!checkType(p.type, true)) {
            s.broken = true;
        } else if (p.defaultValue) {
            checkExpr(p.defaultValue);
        }
        declare(p.name, s, p.pos);
    }
}

void Checker::checkSubprogram(const DeclPtr &d)
{
    if (!d->body)
        return;
    push(d->pos);
    checkParams(d->params);
    // a subprogram's GOTOs stay inside it
    const auto outerLists = std::exchange(m_statementLists, {});
    const bool wasFunction = m_inFunction, wasProcedure = m_inProcedure;
    const Cat wasReturn = m_returnCat;
    const int outerLoops = std::exchange(m_loopDepth, 0);
    const int outerHandlers = std::exchange(m_handlerDepth, 0);
    // a pipelined function hands its rows out by PIPE ROW, a constructor returns SELF: their
    // RETURN gives back control only
    m_inFunction = d->kind == DeclKind::Function && !d->pipelined &&
                   !d->methodKind.contains(QLatin1String("CONSTRUCTOR"));
    m_inProcedure = d->kind == DeclKind::Procedure;
    m_returnCat = m_inFunction ? catOfType(d->type) : Cat::Unknown;
    checkBlock(*d->body);
    m_inFunction = wasFunction;
    m_inProcedure = wasProcedure;
    m_returnCat = wasReturn;
    m_loopDepth = outerLoops;
    m_handlerDepth = outerHandlers;
    m_statementLists = outerLists;
    pop();
}

// EXCEPTION_INIT takes 100 (NO_DATA_FOUND's SQLCODE) or a negative number above -10000000
// other than -1403.
bool Checker::checkErrorNumber(const Expr &e)
{
    const Expr *n = &e;
    bool negative = false;
    if (n->kind == ExprKind::Unary && n->text == QLatin1String("-") && !n->args.empty() && n->args[0]) {
        negative = true;
        n = n->args[0].get();
    }
    if (n->kind != ExprKind::Number)
        return true;
    bool isInt = false;
    const qlonglong magnitude = n->text.trimmed().toLongLong(&isInt);
    const qlonglong value = negative ? -magnitude : magnitude;
    if (isInt && (value == 100 || (value < 0 && value > -10000000 && value != -1403)))
        return true;
    error(e.pos, 701, {(negative ? QStringLiteral("-") : QString()) + n->text.trimmed()});
    return false;
}

bool Checker::declaredNotNull(const Decl &d) const
{
    // the types that are NOT NULL of themselves
    static const QSet<QString> notNullTypes = {
        QStringLiteral("SIMPLE_INTEGER"), QStringLiteral("SIMPLE_FLOAT"), QStringLiteral("SIMPLE_DOUBLE"),
        QStringLiteral("NATURALN"), QStringLiteral("POSITIVEN")};
    if (d.notNull)
        return true;
    if (d.type.names.size() != 1)
        return false;
    if (d.type.attribute.isEmpty())
        return notNullTypes.contains(d.type.names.front());
    // v2 v1%TYPE takes v1's NOT NULL; a column's %TYPE does not take the column's
    if (d.type.attribute == QLatin1String("TYPE"))
        if (const Symbol *s = lookup(d.type.names.front()))
            return s->notNull;
    return false;
}

bool Checker::checkDecl(const DeclPtr &d)
{
    const size_t before = m_out.messages.size();
    bool ok = true;
    switch (d->kind) {
    case DeclKind::Variable:
    case DeclKind::Constant:
        ok = checkType(d->type, false);
        if (ok && !d->init && declaredNotNull(*d)) {
            error(d->pos, 218);
            ok = false;
        }
        if (ok && d->kind == DeclKind::Constant && !d->init) {
            // a constant needs its value as well
            ok = true;
        }
        if (ok && d->init)
            ok = checkExpr(d->init) && checkValue(d->init, catOfType(d->type));
        break;
    case DeclKind::Subtype:
    case DeclKind::TableType:
    case DeclKind::VarrayType:
        ok = checkType(d->type, true);
        if (ok && !d->indexBy.isEmpty())
            ok = checkType(d->indexBy, false);
        break;
    case DeclKind::RefCursorType:
        ok = checkType(d->type, true);
        break;
    case DeclKind::RecordType: {
        QSet<QString> seen;
        for (const Param &f : d->fields) {
            if (seen.contains(f.name)) {
                error(f.pos, 410);
                ok = false;
                continue;
            }
            seen.insert(f.name);
            ok = checkType(f.type, false) && ok;
        }
        break;
    }
    case DeclKind::Cursor: {
        push();
        checkParams(d->params);
        if (d->query || d->sqlOffset >= 0) {
            Stmt st;
            // what Oracle ignores is the query, not the declaration
            st.pos = d->sqlOffset >= 0 ? posOf(d->sqlOffset) : d->pos;
            st.sqlVerb = QStringLiteral("SELECT");
            checkSql(st, d->sqlText, d->sqlOffset, d->query, d->sqlError);
        }
        pop();
        break;
    }
    case DeclKind::Pragma:
        if (d->name == QLatin1String("EXCEPTION_INIT") && d->pragmaArgs.size() == 2 && d->pragmaArgs[1])
            ok = checkErrorNumber(*d->pragmaArgs[1]);
        break;
    case DeclKind::Exception:
    case DeclKind::Procedure:
    case DeclKind::Function:
        break;
    }
    if (!ok && m_out.messages.size() > before && d->kind != DeclKind::Cursor &&
        m_out.messages.back().number != 218 && m_out.messages.back().number != 410)
        followUp(d->pos, FollowUp::Item);
    return ok;
}

void Checker::declareAll(const std::vector<DeclPtr> &decls, bool packageLevel)
{
    m_scopes.back().declaring = &decls;
    // a forward declaration the same declarative part gives no body (a package header's are
    // defined in its body)
    if (m_in.kind != QLatin1String("PACKAGE") && m_in.kind != QLatin1String("TYPE"))
        for (size_t i = 0; i < decls.size(); ++i) {
            const Decl &f = *decls[i];
            if ((f.kind != DeclKind::Procedure && f.kind != DeclKind::Function) || f.body || f.external)
                continue;
            bool defined = false;
            for (size_t k = i + 1; k < decls.size() && !defined; ++k)
                defined = decls[k]->name == f.name && decls[k]->kind == f.kind &&
                          (decls[k]->body || decls[k]->external) &&
                          decls[k]->params.size() == f.params.size();
            if (!defined)
                m_undefinedForward.insert(&f);
        }
    // Subprograms of a package body may call each other in any order here; the server asks for
    // forward declarations, which is not checked.
    if (packageLevel) {
        for (const DeclPtr &d : decls) {
            if (d->kind == DeclKind::Procedure || d->kind == DeclKind::Function) {
                Symbol s;
                s.kind = d->kind;
                s.decl = d;
                s.overloads = {d};
                declare(d->name, s, d->pos);
            }
        }
    }
    for (size_t at = 0; at < decls.size(); ++at) {
        const DeclPtr &d = decls[at];
        m_scopes.back().declared = at + 1;
        if (d->kind == DeclKind::Procedure || d->kind == DeclKind::Function) {
            if (!packageLevel) {
                Symbol s;
                s.kind = d->kind;
                s.decl = d;
                s.overloads = {d};
                declare(d->name, s, d->pos);
            }
            // parameters' types are checked with the body, or here for a declaration only
            if (!d->body) {
                push();
                checkParams(d->params);
                pop();
                if (d->kind == DeclKind::Function && !d->type.isEmpty() &&
                    d->type.names.front() != QLatin1String("SELF"))
                    checkType(d->type, true);
            } else {
                if (d->kind == DeclKind::Function && !d->type.isEmpty() &&
                    d->type.names.front() != QLatin1String("SELF"))
                    checkType(d->type, true);
                checkSubprogram(d);
            }
            continue;
        }
        if (d->kind == DeclKind::Pragma) {
            checkDecl(d);
            continue;
        }
        if ((d->kind == DeclKind::Variable || d->kind == DeclKind::Constant) && d->init)
            executable(d->pos, true);
        Symbol s;
        s.kind = d->kind;
        s.decl = d;
        s.broken = !checkDecl(d);
        s.notNull = (d->kind == DeclKind::Variable || d->kind == DeclKind::Constant) && declaredNotNull(*d);
        declare(d->name, s, d->pos);
    }
}

// ---- statements ----

void Checker::checkBlock(const Block &b)
{
    push(b.pos);
    if (!b.label.isEmpty()) {
        Symbol label; // a block's label qualifies the names it declares
        label.kind = DeclKind::Pragma;
        declare(b.label, label, b.pos);
    }
    declareAll(b.decls, false);
    checkStatements(b.body);
    QSet<QString> handled; // each exception in one handler of the block
    for (size_t i = 0; i < b.handlers.size(); ++i) {
        const Handler &h = b.handlers[i];
        for (const ExprPtr &e : h.exceptions) {
            if (e->kind == ExprKind::Name && e->text == QLatin1String("OTHERS")) {
                if (h.exceptions.size() > 1)
                    error(e->pos, 369);
                else if (i + 1 < b.handlers.size())
                    error(e->pos, 370);
                continue;
            }
            QStringList path;
            for (const Expr *n = e.get(); n; n = n->args.empty() ? nullptr : n->args.front().get())
                path.prepend(n->text);
            const QString written = path.join(u'.');
            if (handled.contains(written)) {
                error(e->pos, 483, {written});
                continue;
            }
            handled.insert(written);
            if (!checkExpr(e))
                followUp(h.pos, FollowUp::Statement);
        }
        ++m_handlerDepth;
        checkStatements(h.body);
        --m_handlerDepth;
    }
    pop();
}

void Checker::checkStatements(const std::vector<StmtPtr> &list)
{
    m_statementLists.push_back(&list);
    for (const StmtPtr &s : list)
        checkStatement(*s);
    m_statementLists.pop_back();
}

// A GOTO reaches a label of its own statement list or of one around it, inside its subprogram.
bool Checker::gotoReaches(const QString &label) const
{
    for (const std::vector<StmtPtr> *list : m_statementLists)
        for (const StmtPtr &s : *list)
            if (s && s->labels.contains(label))
                return true;
    return false;
}

void Checker::checkStatement(const Stmt &s)
{
    if (!s.labels.isEmpty() && s.kind != StmtKind::Block) {
        push();
        for (const QString &l : s.labels) {
            Symbol label;
            label.kind = DeclKind::Pragma;
            declare(l, label, s.pos);
        }
        Stmt inner = s;
        inner.labels.clear();
        checkStatement(inner);
        pop();
        return;
    }
    if (s.kind != StmtKind::Block)
        executable(s.pos, false);
    auto expr = [&](const ExprPtr &e) {
        if (e && !checkExpr(e)) {
            followUp(s.pos, FollowUp::Statement);
            return false;
        }
        return true;
    };
    switch (s.kind) {
    case StmtKind::Null:
        break;
    case StmtKind::Goto:
        if (s.target && !gotoReaches(s.target->text)) {
            error(s.pos, 375, {s.target->text});
            followUp(s.pos, FollowUp::Statement);
        }
        break;
    case StmtKind::Assign:
        // a schema object that holds no value answers PLS-00321 before anything of its use
        if (!checkAssignedName(s.target) || !checkTarget(s.target))
            followUp(s.pos, FollowUp::Statement);
        else if (expr(s.value) && !checkValue(s.value, catOf(s.target)))
            followUp(s.pos, FollowUp::Statement);
        break;
    case StmtKind::Call:
        if (!checkExpr(s.value, true))
            followUp(s.pos, FollowUp::Statement);
        break;
    case StmtKind::If:
    case StmtKind::Case: {
        bool ok = !s.value || expr(s.value);
        for (const Branch &b : s.branches) {
            if (ok)
                ok = expr(b.condition);
            // IF and a searched CASE take conditions
            if (ok && !s.value && !checkValue(b.condition, Cat::Boolean)) {
                followUp(s.pos, FollowUp::Statement);
                ok = false;
            }
            checkStatements(b.body);
        }
        checkStatements(s.elseBody);
        break;
    }
    case StmtKind::Loop:
        ++m_loopDepth;
        checkStatements(s.body);
        --m_loopDepth;
        break;
    case StmtKind::While:
        if (expr(s.value) && !checkValue(s.value, Cat::Boolean))
            followUp(s.pos, FollowUp::Statement);
        ++m_loopDepth;
        checkStatements(s.body);
        --m_loopDepth;
        break;
    case StmtKind::ForRange: {
        if (expr(s.low))
            expr(s.high);
        push(s.pos);
        Symbol index;
        index.kind = DeclKind::Constant; // the loop's index cannot be assigned
        index.typeName = QStringLiteral("PLS_INTEGER");
        index.typeText = index.typeName;
        declare(s.target->text, index, s.target->pos);
        ++m_loopDepth;
        checkStatements(s.body);
        --m_loopDepth;
        pop();
        break;
    }
    case StmtKind::ForCursor: {
        bool ok = true;
        if (s.value) {
            ok = expr(s.value);
            const Expr *name = s.value->kind == ExprKind::Call && !s.value->args.empty()
                                   ? s.value->args[0].get()
                                   : s.value.get();
            const Symbol *c = ok && name->kind == ExprKind::Name ? lookup(name->text) : nullptr;
            if (c && c->kind == DeclKind::Cursor && c->decl && c->decl->sqlOffset >= 0 &&
                repeatedColumn(c->decl->query) >= 0) {
                error(name->pos, 402);
                followUp(s.pos, FollowUp::Statement);
            }
        } else {
            const size_t before = m_out.messages.size();
            checkSql(s, s.sqlText, s.sqlOffset, s.sql, s.sqlError);
            if (const int at = repeatedColumn(s.sql); at >= 0 && m_out.messages.size() == before) {
                error(posOf(s.sqlOffset), 402);
                followUp(s.pos, FollowUp::SqlStatement);
            }
        }
        push(s.pos);
        Symbol record;
        record.kind = DeclKind::Variable;
        record.record = true;
        if (s.value && s.value->kind == ExprKind::Name)
            record.typeText = s.value->text + QStringLiteral("%ROWTYPE");
        else if (s.value && s.value->kind == ExprKind::Call && !s.value->args.empty() &&
                 s.value->args.front()->kind == ExprKind::Name)
            record.typeText = s.value->args.front()->text + QStringLiteral("%ROWTYPE");
        declare(s.target->text, record, s.target->pos);
        ++m_loopDepth;
        checkStatements(s.body);
        --m_loopDepth;
        pop();
        break;
    }
    case StmtKind::Forall: {
        if (s.value)
            expr(s.value);
        if (s.low && expr(s.low))
            expr(s.high);
        push(s.pos);
        Symbol index;
        index.kind = DeclKind::Constant;
        index.typeText = QStringLiteral("PLS_INTEGER");
        declare(s.target->text, index, s.target->pos);
        if (s.forallBody)
            checkStatement(*s.forallBody);
        pop();
        break;
    }
    case StmtKind::Exit:
    case StmtKind::Continue:
        if (m_loopDepth == 0) {
            error(s.pos, 376);
            followUp(s.pos, FollowUp::Statement);
            break;
        }
        if (expr(s.value) && !checkValue(s.value, Cat::Boolean))
            followUp(s.pos, FollowUp::Statement);
        break;
    case StmtKind::Return:
        if (m_inFunction && !s.value) {
            error(s.pos, 503);
            break;
        }
        if (m_inProcedure && s.value) {
            error(s.pos, 372);
            followUp(s.pos, FollowUp::Statement);
            break;
        }
        if (expr(s.value) && m_inFunction && !checkValue(s.value, m_returnCat))
            followUp(s.pos, FollowUp::Statement);
        break;
    case StmtKind::Raise:
        if (!s.value && m_handlerDepth == 0) {
            error(s.pos, 367);
            followUp(s.pos, FollowUp::Statement);
            break;
        }
        expr(s.value);
        break;
    case StmtKind::Block:
        checkBlock(*s.block);
        break;
    case StmtKind::Sql:
        if ((s.sqlVerb == QLatin1String("SELECT") || s.sqlVerb == QLatin1String("WITH")) &&
            s.intoTargets.empty()) {
            error(s.pos, 428);
            break;
        }
        checkSql(s, s.sqlText, s.sqlOffset, s.sql, s.sqlError);
        if (s.recordValue)
            expr(s.recordValue);
        if (s.target && s.target->kind == ExprKind::Name) { // WHERE CURRENT OF cursor
            const Symbol *c = lookup(s.target->text);
            const auto *select = c && c->kind == DeclKind::Cursor && c->decl && c->decl->query &&
                                         c->decl->query->kind == ast::StatementKind::Select
                                     ? static_cast<const ast::SelectStatement *>(c->decl->query.get())
                                     : nullptr;
            if (select && select->query && !select->query->forUpdate)
                error(s.target->pos, 404, {s.target->text});
        }
        break;
    case StmtKind::ExecuteImmediate:
    case StmtKind::OpenFor: {
        bool ok = true;
        if (s.kind == StmtKind::OpenFor)
            ok = expr(s.target);
        if (ok && s.value)
            ok = expr(s.value);
        if (ok && s.kind == StmtKind::OpenFor && !s.value)
            checkSql(s, s.sqlText, s.sqlOffset, s.sql, s.sqlError);
        if (ok && s.kind == StmtKind::OpenFor && s.value && s.target && strongCursor(*s.target)) {
            // a cursor variable whose type names its row takes only a static query
            error(s.target->pos, 455, {s.target->text});
            followUp(s.pos, FollowUp::Statement);
            ok = false;
        }
        for (const ExprPtr &a : s.usingArgs)
            if (ok)
                ok = expr(a);
        for (const ExprPtr &t : s.intoTargets)
            if (ok && !checkTarget(t)) {
                followUp(s.pos, FollowUp::Statement);
                ok = false;
            }
        break;
    }
    case StmtKind::Open:
    case StmtKind::Close:
        expr(s.target);
        break;
    case StmtKind::Fetch: {
        bool ok = expr(s.target);
        for (const ExprPtr &t : s.intoTargets)
            if (ok && !checkTarget(t)) {
                followUp(s.pos, FollowUp::Statement);
                ok = false;
            }
        if (ok && s.low)
            expr(s.low);
        break;
    }
    case StmtKind::PipeRow:
        expr(s.value);
        break;
    }
}

bool Checker::checkTable(const ast::QualifiedName &n, int sqlOffset, const std::vector<ast::Name> &columns,
                         std::optional<catalog::AnyAction> written)
{
    if (n.parts.empty() || !n.dblink.isEmpty())
        return true;
    const QString owner = n.hasSchema() ? n.parts.front().text : m_in.owner;
    const ast::Name &last = n.last();
    std::optional<Found> f = findObject(owner, last.text);
    if (!f && !n.hasSchema())
        f = findObject(QStringLiteral("PUBLIC"), last.text);
    const int offset = sqlOffset + qMax(0, n.parts.front().offset);
    if (f && (f->looping || f->dangling)) {
        const int number = f->looping ? 1775 : 980;
        m_out.messages.push_back(
            CompileMessage{posOf(offset), sqlErrorInUnit(oraMessage(number, m_in.language)), number});
        m_failed = true;
        return false;
    }
    if (!f || !canUse(*f) ||
        (f->type != QLatin1String("TABLE") && f->type != QLatin1String("VIEW") &&
         f->type != QLatin1String("MATERIALIZED VIEW"))) {
        if (f && canUse(*f) && f->type != QLatin1String("TABLE") && f->type != QLatin1String("VIEW"))
            return true; // table functions and the like: not checked here
        if (owner == QLatin1String("SYS") || last.text == QLatin1String("DUAL") ||
            last.text.startsWith(QLatin1String("DBA_")) || last.text.startsWith(QLatin1String("ALL_")) ||
            last.text.startsWith(QLatin1String("USER_")) || last.text.startsWith(QLatin1String("V$")) ||
            (!n.hasSchema() && findDictionaryView(last.text)))
            return true; // the dictionary's views (SESSION_PRIVS, ROLE_SYS_PRIVS ... too)
        m_out.messages.push_back(
            CompileMessage{posOf(offset), sqlErrorInUnit(oraMessage(942, m_in.language)), 942});
        m_failed = true;
        return false;
    }
    // Stored code changes another schema's table with its owner's own privilege for the change
    // (directly or through PUBLIC) or its own ANY privilege; seeing the table is not enough.
    if (written && !m_in.mayUse && f->owner != m_in.owner && m_in.owner != QLatin1String("SYS")) {
        const QString privilege = *written == catalog::AnyAction::Insert   ? QStringLiteral("INSERT")
                                  : *written == catalog::AnyAction::Update ? QStringLiteral("UPDATE")
                                                                           : QStringLiteral("DELETE");
        const QString any = catalog::anyPrivilege(f->type, *written);
        // Granted on columns, the privilege covers each column written (an INSERT without its
        // list writes them all); a name the table lacks is left to ORA-00904 below.
        const auto columnsHeld = [&] {
            if (*written == catalog::AnyAction::Delete)
                return false;
            QStringList names;
            for (const ColumnInfo &c : catalog::columns(m_db, f->id)) {
                const bool named = std::any_of(columns.begin(), columns.end(),
                                               [&](const ast::Name &n) { return n.text == c.name; });
                if (columns.empty() ? !c.isVirtual : named)
                    names.append(c.name);
            }
            if (names.isEmpty())
                return catalog::hasAnyColumnPrivilege(m_db, f->id, m_in.owner, {}, privilege);
            return catalog::hasColumnPrivileges(m_db, f->id, privilege, names, m_in.owner, {});
        };
        const bool held =
            catalog::hasObjectPrivilege(m_db, f->id, privilege, m_in.owner, {}) || columnsHeld() ||
            (!any.isEmpty() && f->owner != QLatin1String("SYS") &&
             !sqlScalar(m_db,
                        QStringLiteral("SELECT 1 FROM \"q$sysprivs\" WHERE grantee IN (?1, 'PUBLIC') AND "
                                       "privilege = ?2"),
                        {m_in.owner, any})
                  .isNull());
        if (!held) {
            m_out.messages.push_back(
                CompileMessage{posOf(offset), sqlErrorInUnit(oraMessage(1031, m_in.language)), 1031});
            m_failed = true;
            return false;
        }
    }
    depend(*f);
    if (!columns.empty()) {
        QSet<QString> known;
        for (const ColumnInfo &c : catalog::columns(m_db, f->id))
            known.insert(c.name);
        for (const ast::Name &c : columns) {
            if (!known.contains(c.text)) {
                m_out.messages.push_back(CompileMessage{
                    posOf(sqlOffset + qMax(0, c.offset)),
                    sqlErrorInUnit(oraMessage(904, m_in.language, {u'"' + c.text + u'"'})), 904});
                m_failed = true;
                return false;
            }
        }
    }
    return true;
}

bool Checker::checkTableSources(const std::vector<ast::TableSourcePtr> &from, int sqlOffset,
                                const QSet<QString> &withNames)
{
    std::vector<ast::TableSourcePtr> stack(from.rbegin(), from.rend());
    while (!stack.empty()) {
        const ast::TableSourcePtr t = stack.back();
        stack.pop_back();
        if (!t)
            continue;
        switch (t->kind) {
        case ast::TableSource::Kind::Table:
            if (!t->table.hasSchema() && !t->table.parts.empty() && withNames.contains(t->table.last().text))
                break;
            if (!checkTable(t->table, sqlOffset))
                return false;
            break;
        case ast::TableSource::Kind::SubQuery:
            if (!checkQuery(t->query, sqlOffset, withNames))
                return false;
            break;
        case ast::TableSource::Kind::Join:
            stack.push_back(t->right);
            stack.push_back(t->left);
            break;
        }
    }
    return true;
}

bool Checker::checkQuery(const ast::QueryPtr &q, int sqlOffset, QSet<QString> withNames)
{
    if (!q)
        return true;
    for (const auto &[name, sub] : q->with) {
        if (!checkQuery(sub, sqlOffset, withNames))
            return false;
        withNames.insert(name.text);
    }
    if (q->block) {
        const ast::QueryBlock &b = *q->block;
        if (!checkTableSources(b.from, sqlOffset, withNames))
            return false;
        std::vector<SourceColumns> sources;
        for (const ast::TableSourcePtr &t : b.from)
            sourceColumns(t, withNames, &sources);
        std::vector<const ast::Expr *> roots;
        for (const ast::SelectItem &item : b.items)
            roots.push_back(item.expr.get());
        roots.push_back(b.where.get());
        for (const ast::ExprPtr &g : b.groupBy)
            roots.push_back(g.get());
        roots.push_back(b.having.get());
        return checkColumnNames(roots, sources, sqlOffset);
    }
    return checkQuery(q->left, sqlOffset, withNames) && checkQuery(q->right, sqlOffset, withNames);
}

void Checker::sourceColumns(const ast::TableSourcePtr &t, const QSet<QString> &withNames,
                            std::vector<SourceColumns> *out)
{
    if (!t)
        return;
    if (t->kind == ast::TableSource::Kind::Join) {
        sourceColumns(t->left, withNames, out);
        sourceColumns(t->right, withNames, out);
        return;
    }
    SourceColumns s;
    s.open = true;
    if (t->kind == ast::TableSource::Kind::Table && !t->table.parts.empty()) {
        s.name = t->alias.isEmpty() ? t->table.last().text : t->alias.text;
        const bool withName = !t->table.hasSchema() && withNames.contains(t->table.last().text);
        if (!withName && !t->jsonTable && !t->pivot && t->table.dblink.isEmpty()) {
            const QString owner = t->table.hasSchema() ? t->table.parts.front().text : m_in.owner;
            std::optional<Found> f = findObject(owner, t->table.last().text);
            if (!f && !t->table.hasSchema())
                f = findObject(QStringLiteral("PUBLIC"), t->table.last().text);
            if (!t->table.hasSchema() && t->table.last().text == QLatin1String("DUAL")) {
                s.columns.insert(QStringLiteral("DUMMY"));
                s.open = false;
            } else if (f && (f->type == QLatin1String("TABLE") || f->type == QLatin1String("VIEW"))) {
                for (const ColumnInfo &c : catalog::columns(m_db, f->id))
                    s.columns.insert(c.name);
                s.open = s.columns.isEmpty(); // a view without columns yet (INVALID)
            }
        }
    } else {
        s.name = t->alias.text;
    }
    out->push_back(s);
}

bool Checker::checkColumnNames(const std::vector<const ast::Expr *> &roots,
                               const std::vector<SourceColumns> &sources, int sqlOffset)
{
    // Pseudo-columns and the functions SQL calls without parentheses.
    static const QSet<QString> pseudo{QStringLiteral("ROWNUM"),
                                      QStringLiteral("ROWID"),
                                      QStringLiteral("LEVEL"),
                                      QStringLiteral("SYSDATE"),
                                      QStringLiteral("SYSTIMESTAMP"),
                                      QStringLiteral("USER"),
                                      QStringLiteral("UID"),
                                      QStringLiteral("CURRENT_DATE"),
                                      QStringLiteral("CURRENT_TIMESTAMP"),
                                      QStringLiteral("LOCALTIMESTAMP"),
                                      QStringLiteral("DBTIMEZONE"),
                                      QStringLiteral("SESSIONTIMEZONE"),
                                      QStringLiteral("CONNECT_BY_ISLEAF"),
                                      QStringLiteral("CONNECT_BY_ISCYCLE"),
                                      QStringLiteral("ORA_ROWSCN"),
                                      QStringLiteral("NULL"),
                                      QStringLiteral("COLUMN_VALUE"),
                                      QStringLiteral("OBJECT_VALUE"),
                                      QStringLiteral("OBJECT_ID"),
                                      QStringLiteral("SQLCODE"),
                                      QStringLiteral("SQLERRM"),
                                      QStringLiteral("TRUE"),
                                      QStringLiteral("FALSE")};
    bool anyOpen = false;
    for (const SourceColumns &s : sources)
        anyOpen = anyOpen || s.open;
    auto invalid = [&](const ast::Expr &e, const QString &quoted) {
        m_out.messages.push_back(CompileMessage{posOf(sqlOffset + qMax(0, e.offset)),
                                                sqlErrorInUnit(oraMessage(904, m_in.language, {quoted})),
                                                904});
        m_failed = true;
        return false;
    };
    std::vector<const ast::Expr *> stack(roots.rbegin(), roots.rend());
    while (!stack.empty()) {
        const ast::Expr *e = stack.back();
        stack.pop_back();
        if (!e)
            continue;
        // Subqueries have scopes of their own (and may name the outer query's columns).
        if (e->query)
            continue;
        // a function of PL/SQL's own that SQL cannot call: PLS-00231, then SQL's ORA-00904
        auto sqlCannotCall = [&](const ast::Expr &at, const QString &function) {
            error(posOf(sqlOffset + qMax(0, at.offset)), 231, {function});
            m_out.messages.push_back(CompileMessage{posOf(sqlOffset + qMax(0, at.offset)),
                                                    sqlErrorInUnit(oraMessageTemplate(904, m_in.language)),
                                                    904});
            return false;
        };
        if (e->kind == ast::ExprKind::Function && !e->parts.empty() && e->parts.size() <= 2) {
            const QString &last = e->parts.back().text;
            const bool own = e->parts.size() == 2 && m_packageLevels > 0 && e->parts[0].text == m_in.name &&
                             m_scopes[1].names.value(last).kind == DeclKind::Function &&
                             !m_scopes[0].names.contains(last);
            if (own || (e->parts.size() == 1 && privateFunction(last)))
                return sqlCannotCall(*e, last);
        }
        if (e->kind == ast::ExprKind::Function)
            if (const QString f = functionWithOutArguments(*e); !f.isEmpty()) {
                m_out.messages.push_back(CompileMessage{posOf(sqlOffset + qMax(0, e->offset)),
                                                        sqlErrorInUnit(oraMessage(6572, m_in.language, {f})),
                                                        6572});
                m_failed = true;
                return false;
            }
        if (e->kind != ast::ExprKind::Column) {
            ast::pushChildren(*e, stack);
            continue;
        }
        if (e->parts.size() == 1) {
            const QString &name = e->parts[0].text;
            bool column = false;
            for (const SourceColumns &s : sources)
                column = column || s.columns.contains(name);
            if (!column && !anyOpen && privateFunction(name))
                return sqlCannotCall(*e, name);
            bool known = column || anyOpen || pseudo.contains(name) || lookup(name) || isEventAttribute(name);
            if (!known && !findObject(m_in.owner, name) && !findObject(QStringLiteral("PUBLIC"), name))
                return invalid(*e, u'"' + name + u'"');
        } else if (e->parts.size() == 2) {
            const QString &qualifier = e->parts[0].text;
            const QString &name = e->parts[1].text;
            for (const SourceColumns &s : sources) {
                if (s.name != qualifier || s.open || s.columns.contains(name) ||
                    name == QLatin1String("ROWID"))
                    continue;
                // a record variable of that name would stand behind the source's alias anyway
                return invalid(*e, u'"' + qualifier + QStringLiteral("\".\"") + name + u'"');
            }
        }
    }
    return true;
}

QString Checker::functionWithOutArguments(const ast::Expr &call)
{
    const std::vector<ast::Name> &parts = call.parts;
    if (parts.empty() || parts.size() > 3 || (parts.size() == 1 && lookup(parts[0].text)))
        return {};
    auto find = [&](const QString &owner, const QString &name, bool publicToo) {
        std::optional<Found> f = findObject(owner, name);
        if (!f && publicToo)
            f = findObject(QStringLiteral("PUBLIC"), name);
        return f;
    };
    std::optional<Found> unit;
    QString member;
    if (parts.size() == 1) {
        unit = find(m_in.owner, parts[0].text, true);
    } else if (parts.size() == 2) {
        unit = find(m_in.owner, parts[0].text, true);
        if (unit && unit->type == QLatin1String("PACKAGE"))
            member = parts[1].text;
        else
            unit = find(parts[0].text, parts[1].text, false);
    } else {
        unit = find(parts[0].text, parts[1].text, false);
        member = parts[2].text;
    }
    if (!unit || unit->type != (member.isEmpty() ? QLatin1String("FUNCTION") : QLatin1String("PACKAGE")) ||
        !canUse(*unit) || !catalog::functionHasOutArguments(m_db, unit->id, member))
        return {};
    return member.isEmpty() ? unit->name : member;
}

void Checker::checkSql(const Stmt &s, const QString &sqlText, int sqlOffset, const ast::StatementPtr &sql,
                       const OraError &sqlError)
{
    bool ok = recordEmbeddedSql(sqlText, sqlOffset, sql);
    if (s.returningRows)
        recordEmbeddedSql(s.returningRowsText, s.returningRowsKey, s.returningRows);
    if (s.returningValues)
        recordEmbeddedSql(s.returningValuesText, s.returningValuesKey, s.returningValues);
    if (ok && sqlError.isError()) {
        m_out.messages.push_back(CompileMessage{posOf(sqlError.offset >= 0 ? sqlError.offset : sqlOffset),
                                                sqlErrorInUnit(sqlError.message), sqlError.code});
        m_failed = true;
        ok = false;
    } else if (ok && sql) {
        switch (sql->kind) {
        case ast::StatementKind::Select: {
            const ast::QueryPtr &q = static_cast<const ast::SelectStatement &>(*sql).query;
            ok = checkQuery(q, sqlOffset, {});
            if (ok && q && q->forUpdate && q->block) {
                int refused = forUpdateRefused(*q->block) ? 1786 : 0;
                for (const ast::TableSourcePtr &f : q->block->from)
                    if (!refused && f && f->kind == ast::TableSource::Kind::SubQuery && f->query &&
                        f->query->block && forUpdateRefused(*f->query->block))
                        refused = 2014;
                if (refused) {
                    m_out.messages.push_back(
                        CompileMessage{posOf(sqlOffset + qMax(0, q->forUpdateOffset)),
                                       sqlErrorInUnit(oraMessage(refused, m_in.language)), refused});
                    m_failed = true;
                    ok = false;
                }
            }
            break;
        }
        case ast::StatementKind::Insert: {
            const auto &ins = static_cast<const ast::InsertStatement &>(*sql);
            if (ins.table && ins.table->kind == ast::TableSource::Kind::Table)
                ok = checkTable(ins.table->table, sqlOffset, ins.columns, catalog::AnyAction::Insert);
            if (ok)
                ok = checkQuery(ins.query, sqlOffset, {});
            break;
        }
        case ast::StatementKind::Update: {
            const auto &up = static_cast<const ast::UpdateStatement &>(*sql);
            std::vector<ast::Name> columns;
            for (const ast::SetClause &c : up.sets)
                for (const ast::Name &n : c.columns)
                    columns.push_back(n);
            if (up.table && up.table->kind == ast::TableSource::Kind::Table)
                ok = checkTable(up.table->table, sqlOffset, columns, catalog::AnyAction::Update);
            if (ok) {
                std::vector<SourceColumns> sources;
                sourceColumns(up.table, {}, &sources);
                std::vector<const ast::Expr *> roots{up.where.get()};
                for (const ast::SetClause &c : up.sets)
                    roots.push_back(c.value.get());
                ok = checkColumnNames(roots, sources, sqlOffset);
            }
            break;
        }
        case ast::StatementKind::Delete: {
            const auto &del = static_cast<const ast::DeleteStatement &>(*sql);
            if (del.table && del.table->kind == ast::TableSource::Kind::Table)
                ok = checkTable(del.table->table, sqlOffset, {}, catalog::AnyAction::Delete);
            if (ok) {
                std::vector<SourceColumns> sources;
                sourceColumns(del.table, {}, &sources);
                ok = checkColumnNames({del.where.get()}, sources, sqlOffset);
            }
            break;
        }
        case ast::StatementKind::Merge: {
            const auto &m = static_cast<const ast::MergeStatement &>(*sql);
            ok = checkTableSources({m.target, m.source}, sqlOffset, {});
            break;
        }
        default:
            break;
        }
    }
    if (ok && sql)
        ok = checkColumnLists(*sql, sqlOffset, bool(s.recordValue));
    if (ok) {
        for (const ExprPtr &t : s.intoTargets) {
            if (!checkTarget(t)) {
                ok = false;
                break;
            }
        }
    }
    if (!ok)
        followUp(s.pos, FollowUp::SqlStatement);
}

std::optional<std::size_t> Checker::queryWidth(const ast::Query *q, QSet<QString> withNames, int depth)
{
    for (int i = 0; q && i < 10000; ++i) {
        for (const auto &w : q->with)
            withNames.insert(w.first.text);
        if (q->block || !q->left)
            break;
        q = q->left.get();
    }
    if (!q || !q->block || depth > 50)
        return std::nullopt;
    const ast::QueryBlock &b = *q->block;
    // the FROM clause's tables and subqueries, joins opened, with the names they go by
    std::vector<std::pair<QString, ast::TableSourcePtr>> sources;
    std::vector<ast::TableSourcePtr> stack(b.from.rbegin(), b.from.rend());
    while (!stack.empty() && sources.size() < 1000) {
        const ast::TableSourcePtr t = stack.back();
        stack.pop_back();
        if (!t)
            continue;
        if (t->kind == ast::TableSource::Kind::Join) {
            stack.push_back(t->right);
            stack.push_back(t->left);
        } else {
            sources.emplace_back(
                t->alias.isEmpty() && !t->table.parts.empty() ? t->table.last().text : t->alias.text, t);
        }
    }
    auto widthOf = [&](const ast::TableSourcePtr &t) -> std::optional<std::size_t> {
        if (t->pivot)
            return std::nullopt;
        if (t->kind == ast::TableSource::Kind::SubQuery)
            return queryWidth(t->query.get(), withNames, depth + 1);
        if (t->jsonTable ||
            (!t->table.parts.empty() && !t->table.hasSchema() && withNames.contains(t->table.last().text)))
            return std::nullopt; // a WITH query's name: left to the statement's run
        return tableWidth(t);
    };
    std::size_t width = 0;
    for (const ast::SelectItem &item : b.items) {
        if (!item.expr)
            return std::nullopt;
        if (item.expr->kind != ast::ExprKind::Star) {
            ++width;
            continue;
        }
        const QString qualifier = item.expr->parts.empty() ? QString() : item.expr->parts.back().text;
        bool found = false;
        for (const auto &[name, t] : sources) {
            if (!qualifier.isEmpty() && (name != qualifier || item.expr->parts.size() > 1))
                continue;
            const std::optional<std::size_t> w = widthOf(t);
            if (!w)
                return std::nullopt;
            width += *w;
            found = true;
        }
        if (!found)
            return std::nullopt;
    }
    return width;
}

std::optional<std::size_t> Checker::tableWidth(const ast::TableSourcePtr &t)
{
    if (!t || t->kind != ast::TableSource::Kind::Table || t->table.parts.empty() ||
        !t->table.dblink.isEmpty())
        return std::nullopt;
    const QString owner = t->table.hasSchema() ? t->table.parts.front().text : m_in.owner;
    std::optional<Found> f = findObject(owner, t->table.last().text);
    if (!f && !t->table.hasSchema())
        f = findObject(QStringLiteral("PUBLIC"), t->table.last().text);
    if (!f || !canUse(*f) || (f->type != QLatin1String("TABLE") && f->type != QLatin1String("VIEW")))
        return std::nullopt;
    const std::size_t n = catalog::columns(m_db, f->id).size();
    return n == 0 ? std::nullopt : std::optional<std::size_t>(n); // a view without columns yet
}

bool Checker::checkMergeOnColumns(const ast::MergeStatement &m, int sqlOffset)
{
    if (!m.hasUpdate || !m.on || !m.target || m.target->kind != ast::TableSource::Kind::Table ||
        m.target->table.parts.empty())
        return true;
    const QString target = m.target->alias.isEmpty() ? m.target->table.last().text : m.target->alias.text;
    std::vector<SourceColumns> source;
    sourceColumns(m.source, {}, &source);
    // A name written alone is the target's unless the source has it; with the source's columns
    // unknown such a name is left to the statement's run.
    const SourceColumns *known = source.size() == 1 && !source.front().open ? &source.front() : nullptr;
    QSet<QString> onColumns;
    std::vector<const ast::Expr *> stack{m.on.get()};
    while (!stack.empty()) {
        const ast::Expr *e = stack.back();
        stack.pop_back();
        if (!e)
            continue;
        if (e->kind == ast::ExprKind::Column && !e->parts.empty()) {
            const QString n = e->parts.back().text;
            const bool qualified = e->parts.size() >= 2 && e->parts[e->parts.size() - 2].text == target;
            if (qualified || (e->parts.size() == 1 && known && !known->columns.contains(n)))
                onColumns.insert(n);
        }
        for (const ast::ExprPtr &a : e->args)
            stack.push_back(a.get());
    }
    for (const ast::SetClause &c : m.updateSets)
        for (const ast::Name &n : c.columns)
            if (onColumns.contains(n.text)) {
                m_out.messages.push_back(CompileMessage{
                    posOf(sqlOffset + qMax(0, n.offset)),
                    sqlErrorInUnit(oraMessage(38104, m_in.language,
                                              {u'"' + target + QStringLiteral("\".\"") + n.text + u'"'})),
                    38104});
                m_failed = true;
                return false;
            }
    return true;
}

bool Checker::checkColumnLists(const ast::Statement &sql, int sqlOffset, bool recordRow)
{
    auto refuse = [&](int number, int offset) {
        m_out.messages.push_back(CompileMessage{posOf(sqlOffset + qMax(0, offset)),
                                                sqlErrorInUnit(oraMessage(number, m_in.language)), number});
        m_failed = true;
        return false;
    };
    // the columns of one statement's list (or of all its SET items together)
    auto unique = [&](const std::vector<const ast::Name *> &names) {
        QSet<QString> seen;
        for (const ast::Name *n : names) {
            if (seen.contains(n->text))
                return refuse(957, n->offset);
            seen.insert(n->text);
        }
        return true;
    };
    auto listed = [](const std::vector<ast::Name> &names) {
        std::vector<const ast::Name *> out;
        for (const ast::Name &n : names)
            out.push_back(&n);
        return out;
    };
    auto setColumns = [](const std::vector<ast::SetClause> &sets) {
        std::vector<const ast::Name *> out;
        for (const ast::SetClause &c : sets)
            for (const ast::Name &n : c.columns)
                out.push_back(&n);
        return out;
    };
    auto counted = [&](std::optional<std::size_t> values, std::optional<std::size_t> columns, int offset) {
        return !values || !columns || *values == *columns || refuse(*values < *columns ? 947 : 913, offset);
    };
    // the columns a list names, or else all of the table's
    auto targets = [&](const std::vector<ast::Name> &names, const ast::TableSourcePtr &table) {
        return names.empty() ? tableWidth(table) : std::optional<std::size_t>(names.size());
    };
    // (a, b) = (subquery): as many columns as the subquery gives
    auto subqueries = [&](const std::vector<ast::SetClause> &sets) {
        for (const ast::SetClause &c : sets)
            if (c.query && !counted(queryWidth(c.query.get()), c.columns.size(), c.query->offset))
                return false;
        return true;
    };
    switch (sql.kind) {
    case ast::StatementKind::Insert: {
        const auto &ins = static_cast<const ast::InsertStatement &>(sql);
        if (!unique(listed(ins.columns)))
            return false;
        if (ins.multitable.isEmpty() && !recordRow) {
            const std::optional<std::size_t> width = targets(ins.columns, ins.table);
            for (const std::vector<ast::ExprPtr> &row : ins.rows)
                if (!counted(row.size(), width, ins.offset))
                    return false;
            if (ins.query && !counted(queryWidth(ins.query.get()), width, ins.offset))
                return false;
        }
        for (const ast::InsertBranch &b : ins.branches)
            for (const ast::InsertInto &into : b.intos) {
                if (!unique(listed(into.columns)))
                    return false;
                const std::optional<std::size_t> values =
                    into.values.empty() ? queryWidth(ins.query.get())
                                        : std::optional<std::size_t>(into.values.size());
                if (!counted(values, targets(into.columns, into.table), into.offset))
                    return false;
            }
        return true;
    }
    case ast::StatementKind::Update: {
        const auto &up = static_cast<const ast::UpdateStatement &>(sql);
        return unique(setColumns(up.sets)) && subqueries(up.sets);
    }
    case ast::StatementKind::Merge: {
        const auto &m = static_cast<const ast::MergeStatement &>(sql);
        return unique(setColumns(m.updateSets)) && unique(listed(m.insertColumns)) &&
               subqueries(m.updateSets) &&
               (!m.hasInsert ||
                counted(m.insertValues.size(), targets(m.insertColumns, m.target), m.offset)) &&
               checkMergeOnColumns(m, sqlOffset);
    }
    default:
        return true;
    }
}

namespace {
QString bindName(const QString &written)
{
    return (written.startsWith(u':') ? written.mid(1) : written).toUpper();
}
} // namespace

bool Checker::correlationColumnExists(const QString &bind, const QString &column)
{
    if (m_in.kind != QLatin1String("TRIGGER") || !m_db || m_in.objectId == 0)
        return true;
    const TriggerTable &t = triggerTable();
    const QString name = bindName(bind);
    if (t.columns.isEmpty() || (name != t.newName && name != t.oldName))
        return true;
    return t.columns.contains(column);
}

bool Checker::rowlessCorrelation(const QString &bind, Pos pos)
{
    if (!m_statementSection)
        return false;
    const QString name = bindName(bind);
    const TriggerTable &t = triggerTable();
    const bool correlation = t.newName.isEmpty() && t.oldName.isEmpty()
                                 ? name == QLatin1String("NEW") || name == QLatin1String("OLD")
                                 : name == t.newName || name == t.oldName;
    if (!correlation)
        return false;
    error(pos, 679);
    return true;
}

const Checker::TriggerTable &Checker::triggerTable()
{
    if (!m_triggerTable) {
        m_triggerTable = TriggerTable{};
        if (!m_db || m_in.objectId == 0)
            return *m_triggerTable;
        SqlQuery q(m_db, QStringLiteral("SELECT base_obj_id, referencing_names FROM \"q$triggers\" WHERE "
                                        "obj_id = ?1 AND base_object_type IN ('TABLE', 'VIEW')"));
        q.bind(1, m_in.objectId);
        if (q.next() && !q.isNull(0)) {
            const QStringList words = q.text(1).split(u' ', Qt::SkipEmptyParts);
            for (qsizetype i = 0; i + 2 < words.size(); ++i)
                if (words[i + 1] == QLatin1String("AS")) {
                    if (words[i] == QLatin1String("NEW"))
                        m_triggerTable->newName = words[i + 2];
                    else if (words[i] == QLatin1String("OLD"))
                        m_triggerTable->oldName = words[i + 2];
                }
            for (const ColumnInfo &c : catalog::columns(m_db, q.integer(0)))
                m_triggerTable->columns.insert(c.name);
        }
    }
    return *m_triggerTable;
}

bool Checker::recordEmbeddedSql(const QString &sqlText, int sqlOffset, const ast::StatementPtr &sql)
{
    if (sqlOffset == -1)
        return true;
    EmbeddedSql out;
    out.sqlOffset = sqlOffset;
    out.boundText = sqlText;
    if (!sql) {
        m_out.embeddedSql.push_back(std::move(out));
        return true;
    }
    // A name chain is PL/SQL's when its root is a variable, constant, parameter or record in
    // scope (a label or the subprogram's name may qualify one), or a variable of a package.
    auto variable = [](const Symbol *s) {
        return s && (s->kind == DeclKind::Variable || s->kind == DeclKind::Constant);
    };
    auto plsqlName = [&](const QStringList &parts, bool) {
        if (parts.size() == 1 && isEventAttribute(parts.front()))
            return true;
        if (const Symbol *s = lookup(parts.front())) {
            if (variable(s))
                return true;
            const bool qualifier = s->kind == DeclKind::Pragma || s->kind == DeclKind::Procedure ||
                                   s->kind == DeclKind::Function;
            return qualifier && parts.size() >= 2 && variable(lookup(parts[1]));
        }
        if (parts.size() >= 2)
            if (const Symbol *own = ownPackageItem(parts[0], parts[1]))
                return variable(own);
        if (parts.size() < 2 || m_lenientNames)
            return false;
        const std::optional<Found> f = findObject(m_in.owner, parts.front());
        if (!f || f->type != QLatin1String("PACKAGE") || !canUse(*f))
            return false;
        if (const auto *header = packageHeader(*f))
            for (const DeclPtr &d : *header)
                if (d->name == parts[1])
                    return d->kind == DeclKind::Variable || d->kind == DeclKind::Constant;
        return false;
    };
    auto columnsOf = [&](const ast::QualifiedName &n, QSet<QString> *columns) {
        if (!n.hasSchema() && n.last().text == QLatin1String("DUAL")) {
            columns->insert(QStringLiteral("DUMMY"));
            return true;
        }
        std::optional<Found> f = findObject(n.hasSchema() ? n.parts.front().text : m_in.owner, n.last().text);
        if (!f && !n.hasSchema())
            f = findObject(QStringLiteral("PUBLIC"), n.last().text);
        // the dictionary's views (ALL_SOURCE) have their columns in the registry
        if (!f && (!n.hasSchema() || n.parts.front().text == QLatin1String("SYS")))
            if (const DictionaryView *v = findDictionaryView(n.last().text)) {
                for (const ColumnInfo &c : v->columns)
                    columns->insert(c.name);
                return !columns->isEmpty();
            }
        if (!f || (f->type != QLatin1String("TABLE") && f->type != QLatin1String("VIEW") &&
                   f->type != QLatin1String("MATERIALIZED VIEW")))
            return false;
        for (const ColumnInfo &c : catalog::columns(m_db, f->id))
            columns->insert(c.name);
        return !columns->isEmpty();
    };
    std::vector<SqlOuterName> names = findPlsqlNamesInSql(*sql, sqlText, plsqlName, columnsOf);
    // a trigger's :NEW.COL and :OLD.COL, bound as PL/SQL expressions
    std::vector<std::pair<int, int>> correlations;
    maskCorrelationNames(sqlText, &correlations);
    bool rowless = false;
    for (const auto &[from, to] : correlations) {
        SqlOuterName n;
        n.offset = from;
        n.end = to;
        const QString written = sqlText.mid(from + 1, to - from - 1);
        for (const QString &part : written.split(u'.'))
            n.path.append(part.trimmed().startsWith(u'"') ? part.trimmed().mid(1).chopped(1)
                                                          : part.trimmed().toUpper());
        if (rowlessCorrelation(n.path[0], posOf(sqlOffset + from)))
            rowless = true;
        else if (n.path.size() == 2 && !correlationColumnExists(n.path[0], n.path[1]))
            error(posOf(sqlOffset + from), 49, {n.path.join(u'.')});
        names.push_back(n);
    }
    // an element's field, PKGS(I).OWNER, when PKGS is PL/SQL's
    std::vector<std::pair<int, int>> elements;
    maskElementFields(sqlText, &elements);
    for (const auto &[from, to] : elements) {
        const QString written = sqlText.mid(from, to - from);
        const QString root = written.left(written.indexOf(u'(')).trimmed().toUpper();
        if (!plsqlName({root}, true))
            continue;
        SqlOuterName n;
        n.offset = from;
        n.end = to;
        n.path = {root};
        n.call = true;
        names.push_back(n);
    }
    // The client's placeholders in an anonymous block's SQL take the client's values, as they
    // do in its PL/SQL expressions (stored code has no client binds; a trigger's are its rows).
    // Stored code (triggers aside, whose binds are their rows) has no client to bind a
    // placeholder: the server refuses it when compiling rather than running it with NULL.
    const bool clientBinds = m_in.kind == QLatin1String("BLOCK");
    if (clientBinds || m_in.kind != QLatin1String("TRIGGER")) {
        const auto taken = [&](int offset) {
            for (const SqlOuterName &n : names)
                if (offset >= n.offset && offset < n.end)
                    return true;
            return false;
        };
        engine::sql::Lexer lexer(sqlText);
        lexer.setLenient(true);
        lexer.setKeywordLookup(false);
        for (engine::sql::Token t = lexer.next(); t.type != engine::sql::TokenType::End; t = lexer.next()) {
            if (t.type != engine::sql::TokenType::Bind || taken(t.offset))
                continue;
            // RETURNING's query of the row by its ROWID ends with the row's own bind
            if (sqlOffset < -1 && t.end() == sqlText.size() && lexer.identifier(t) == QLatin1String("QROWID"))
                continue;
            if (!clientBinds) {
                error(posOf(sqlOffset + t.offset), 49, {bindName(sqlText.mid(t.offset, t.length))});
                continue;
            }
            SqlOuterName n;
            n.offset = t.offset;
            n.end = t.end();
            n.path = {sqlText.mid(t.offset, t.length)}; // with its colon: no PL/SQL name
            names.push_back(n);
        }
    }
    std::sort(names.begin(), names.end(),
              [](const SqlOuterName &a, const SqlOuterName &b) { return a.offset < b.offset; });
    QHash<QString, QString> bindOf; // one bind per expression
    for (const SqlOuterName &n : names) {
        SqlBind b;
        b.offset = sqlOffset + n.offset;
        b.length = n.end - n.offset;
        b.expression = sqlText.mid(n.offset, n.end - n.offset);
        b.path = n.path;
        const Symbol *root = lookup(n.path.front());
        if (root && !root->parameter && root->kind != DeclKind::Variable &&
            root->kind != DeclKind::Constant && n.path.size() >= 2)
            root = lookup(n.path[1]); // a label's or the subprogram's name qualifying it
        b.parameter = root && root->parameter;
        QString key = b.expression.toUpper();
        key.remove(u' ');
        key.remove(u'\n');
        auto it = bindOf.find(key);
        if (it == bindOf.end())
            it = bindOf.insert(key, QStringLiteral("B%1").arg(bindOf.size() + 1));
        b.bindName = *it;
        out.binds.push_back(b);
    }
    for (auto it = out.binds.rbegin(); it != out.binds.rend(); ++it)
        out.boundText.replace(it->offset - sqlOffset, it->length, u':' + it->bindName);
    m_out.embeddedSql.push_back(std::move(out));
    // SQL has no BOOLEAN: such a variable cannot be bound into it
    bool ok = !rowless;
    if (sqlOffset >= 0)
        for (const SqlBind &b : m_out.embeddedSql.back().binds) {
            if (b.path.size() != 1 || b.path.front().startsWith(u':'))
                continue;
            auto name = std::make_shared<Expr>();
            name->kind = ExprKind::Name;
            name->text = b.path.front();
            if (catOf(name) == Cat::Boolean) {
                error(posOf(b.offset), 382);
                ok = false;
            }
        }
    return ok;
}

// ---- expressions ----

// Whether a subprogram has a parameter or a declaration of that name.
static bool declaresName(const Decl &sub, const QString &name)
{
    for (const Param &p : sub.params)
        if (p.name == name)
            return true;
    if (sub.body)
        for (const DeclPtr &d : sub.body->decls)
            if (d && d->name == name)
                return true;
    return false;
}

// A cursor variable of a REF CURSOR type with a RETURN clause.
bool Checker::strongCursor(const Expr &cursor) const
{
    if (cursor.kind != ExprKind::Name)
        return false;
    const Symbol *v = lookup(cursor.text);
    if (!v || (v->kind != DeclKind::Variable && !v->parameter))
        return false;
    QStringList typeNames;
    if (v->decl && !v->parameter)
        typeNames = v->decl->type.names;
    else
        typeNames = {v->typeName};
    if (typeNames.size() != 1)
        return false;
    const Symbol *t = lookup(typeNames.front());
    return t && t->kind == DeclKind::RefCursorType && t->decl && !t->decl->type.isEmpty();
}

// PKG.C[...] where the package's specification declares C a constant: "PKG.C".
std::optional<QString> Checker::constantOfPackage(const Expr &target)
{
    const Expr *member = &target;
    while ((member->kind == ExprKind::Member || member->kind == ExprKind::Call) && !member->args.empty() &&
           member->args.front() && member->args.front()->kind != ExprKind::Name)
        member = member->args.front().get();
    if (member->kind != ExprKind::Member || member->args.empty() || !member->args.front())
        return std::nullopt;
    const Expr &root = *member->args.front();
    const std::optional<Found> f = findObject(m_in.owner, root.text);
    if (!f || f->type != QLatin1String("PACKAGE") || !canUse(*f))
        return std::nullopt;
    if (const auto *header = packageHeader(*f))
        for (const DeclPtr &d : *header)
            if (d && d->name == member->text && d->kind == DeclKind::Constant)
                return root.text + u'.' + member->text;
    return std::nullopt;
}

bool Checker::checkTarget(const ExprPtr &e)
{
    if (!e)
        return true;
    // the root of the target
    const Expr *root = e.get();
    while ((root->kind == ExprKind::Member || root->kind == ExprKind::Call ||
            root->kind == ExprKind::Attribute) &&
           !root->args.empty())
        root = root->args.front().get();
    if (root->kind == ExprKind::Name) {
        if (const Symbol *s = lookup(root->text)) {
            if (s->kind == DeclKind::Constant || (s->parameter && s->mode == QLatin1String("IN"))) {
                error(root->pos, 363, {root->text});
                return false;
            }
        } else if (const auto path = constantOfPackage(*e)) {
            error(root->pos, 363, {*path});
            return false;
        }
    }
    return checkExpr(e);
}

// A name chain from its root: root, then its .member / (args) / %attribute steps.
static std::vector<const Expr *> nameChain(const Expr *top)
{
    std::vector<const Expr *> chain;
    for (const Expr *e = top;;) {
        chain.push_back(e);
        if ((e->kind == ExprKind::Member || e->kind == ExprKind::Call || e->kind == ExprKind::Attribute) &&
            !e->args.empty())
            e = e->args.front().get();
        else
            break;
    }
    std::reverse(chain.begin(), chain.end());
    return chain;
}

// x := … where X names a schema object that holds no value (a table, a sequence, a stored
// subprogram, a package or its subprogram): PLS-00321 as the unit compiles, as the server has it.
bool Checker::checkAssignedName(const ExprPtr &target)
{
    const std::vector<const Expr *> chain = nameChain(target.get());
    const Expr *root = chain.front();
    if (root->kind != ExprKind::Name || m_lenientNames || lookup(root->text))
        return true;
    auto member = [&](size_t i) -> const Expr * {
        return i < chain.size() && chain[i]->kind == ExprKind::Member ? chain[i] : nullptr;
    };
    QString written = root->text;
    std::optional<Found> f = findObject(m_in.owner, root->text);
    if (!f)
        f = findObject(QStringLiteral("PUBLIC"), root->text);
    size_t step = 0;
    if (!f && member(1) && isUser(root->text)) {
        f = findObject(root->text, member(1)->text);
        written += u'.' + member(1)->text;
        step = 1;
    }
    if (!f || f->looping)
        return true;
    if (f->type == QLatin1String("PACKAGE")) {
        // a variable of the package, or one of its body's own while the body compiles
        const Expr *item = member(step + 1);
        if (item) {
            written += u'.' + item->text;
            bool subprogram = false;
            if (const auto *header = packageHeader(*f))
                for (const DeclPtr &d : *header)
                    subprogram =
                        subprogram || (d && d->name == item->text &&
                                       (d->kind == DeclKind::Procedure || d->kind == DeclKind::Function ||
                                        d->kind == DeclKind::Cursor));
            if (!subprogram)
                return true;
        }
    }
    error(root->pos, 321, {written});
    return false;
}

bool Checker::checkCallArguments(const Expr &call, const QString &name, const std::vector<DeclPtr> &all,
                                 int context)
{
    // A call statement takes a procedure, an expression a function: a procedure and a
    // function of one name whose parameters overlap are told apart by where they are called.
    std::vector<DeclPtr> ofKind;
    if (context != 0)
        for (const DeclPtr &d : all)
            if ((d->kind == DeclKind::Procedure) == (context == 1))
                ofKind.push_back(d);
    const std::vector<DeclPtr> &candidates = ofKind.empty() ? all : ofKind;
    const int given = int(call.args.size()) - 1;
    // Overloads that take the arguments by number and names; a subprogram declared in a package
    // header and defined in its body counts once.
    bool named = false;
    for (const QString &n : call.argNames)
        named = named || !n.isEmpty();
    std::vector<DeclPtr> viable;
    QSet<QString> signatures;
    for (const DeclPtr &d : candidates) {
        if (!argumentsFit(call, *d, false))
            continue;
        QString signature;
        for (const Param &p : d->params)
            signature += p.mode + u' ' + p.type.text + u',';
        if (!signatures.contains(signature)) {
            signatures.insert(signature);
            viable.push_back(d);
        }
    }
    if (viable.size() <= 1 || named)
        return checkArgumentCount(call, name, candidates);
    // The choice among overloads by the arguments' types, where every type is known.
    std::vector<Cat> args;
    for (int i = 1; i <= given; ++i) {
        args.push_back(catOf(call.args[size_t(i)]));
        if (args.back() == Cat::Unknown)
            return true;
    }
    auto fits = [&](const DeclPtr &d, int level) { // 0: convertible, 1: same family, 2: same type family
        for (int i = 0; i < given; ++i) {
            const Cat p = catOfType(d->params[size_t(i)].type);
            const Cat a = args[size_t(i)];
            if (p == Cat::Unknown)
                return false;
            const bool ok = level == 0   ? assignable(p, a)
                            : level == 1 ? a == Cat::Null || a == p || (numeric(a) && numeric(p))
                                         : a == Cat::Null || a == p;
            if (!ok)
                return false;
        }
        return true;
    };
    for (const DeclPtr &d : viable)
        for (const Param &p : d->params)
            if (catOfType(p.type) == Cat::Unknown)
                return true; // records, collections, objects: not followed here
    int convertible = 0, family = 0, exact = 0;
    for (const DeclPtr &d : viable) {
        convertible += fits(d, 0) ? 1 : 0;
        family += fits(d, 1) ? 1 : 0;
        exact += fits(d, 2) ? 1 : 0;
    }
    if (convertible == 0) {
        error(call.args.front()->pos, 306, {name});
        return false;
    }
    if (exact == 1 || (exact == 0 && family >= 1) || convertible == 1)
        return true;
    error(call.args.front()->pos, 307, {name});
    return false;
}

void Checker::forwardCalled(const Expr &call, const QString &name, const std::vector<DeclPtr> &candidates)
{
    for (const DeclPtr &d : candidates)
        if (m_undefinedForward.contains(d.get()) && !m_reportedForward.contains(d.get()) &&
            argumentsFit(call, *d, true)) {
            m_reportedForward.insert(d.get());
            error(d->namePos, 328, {name});
        }
}

bool Checker::isRecord(const Expr *e) const
{
    if (!e || e->kind != ExprKind::Name)
        return false;
    const Symbol *s = lookup(e->text);
    if (!s || s->parameter)
        return false;
    if (s->record)
        return true;
    if (!s->decl || (s->kind != DeclKind::Variable && s->kind != DeclKind::Constant))
        return false;
    const TypeRef &t = s->decl->type;
    if (t.attribute == QLatin1String("ROWTYPE"))
        return true;
    if (!t.attribute.isEmpty() || t.names.size() != 1)
        return false;
    const Symbol *type = lookup(t.names.front());
    return type && type->kind == DeclKind::RecordType;
}

bool Checker::privateFunction(const QString &name) const
{
    if (m_lenientNames)
        return false;
    for (size_t i = m_scopes.size(); i-- > 0;) {
        const auto f = m_scopes[i].names.constFind(name);
        if (f == m_scopes[i].names.cend())
            continue;
        if (f->kind != DeclKind::Function || f->overloads.empty())
            return false;
        if (m_packageLevels == 0)
            return i > 0; // the unit itself, or a package header's, is the schema's
        if (i >= m_packageLevels)
            return true; // declared inside a subprogram or a block
        // a package body's own: SQL calls it only through the package header
        return i + 1 == m_packageLevels && !m_scopes[0].names.contains(name);
    }
    return false;
}

bool Checker::checkArgumentCount(const Expr &call, const QString &name,
                                 const std::vector<DeclPtr> &candidates)
{
    for (const DeclPtr &d : candidates)
        if (argumentsFit(call, *d, true))
            return true;
    error(call.args.front()->pos, 306, {name});
    return false;
}

// Positional arguments first, then named ones; each parameter given once at most, every one
// without a default given, and (withTypes) each argument of a family its parameter takes by
// implicit conversion, where both are known.
bool Checker::argumentsFit(const Expr &call, const Decl &d, bool withTypes) const
{
    // A member method's SELF, written out as its first parameter, is the object the method is
    // called on: a call names the other parameters only.
    const bool explicitSelf = !d.params.empty() && d.params.front().name == QLatin1String("SELF") &&
                              !d.methodKind.isEmpty() && !d.methodKind.contains(QLatin1String("STATIC")) &&
                              !d.methodKind.contains(QLatin1String("CONSTRUCTOR"));
    const size_t given = call.args.size() - 1;
    std::vector<bool> supplied(d.params.size(), false);
    if (explicitSelf)
        supplied[0] = true;
    const size_t first = explicitSelf ? 1 : 0;
    for (size_t i = 0; i < given; ++i) {
        const QString argName =
            qsizetype(i) < call.argNames.size() ? call.argNames.at(qsizetype(i)) : QString();
        size_t p = i + first;
        if (!argName.isEmpty()) {
            p = 0;
            while (p < d.params.size() && d.params[p].name != argName)
                ++p;
        }
        if (p >= d.params.size() || supplied[p])
            return false;
        supplied[p] = true;
        if (withTypes && !assignable(catOfType(d.params[p].type), catOf(call.args[i + 1])))
            return false;
    }
    for (size_t p = 0; p < d.params.size(); ++p)
        if (!supplied[p] && !d.params[p].defaultValue)
            return false;
    return true;
}

bool Checker::checkName(const ExprPtr &top, bool asCall)
{
    const std::vector<const Expr *> chain = nameChain(top.get());
    const Expr *root = chain.front();
    if (root->kind != ExprKind::Name)
        return true;
    const QString name = root->text;
    auto callAt = [&](size_t i) -> const Expr * {
        return i < chain.size() && chain[i]->kind == ExprKind::Call ? chain[i] : nullptr;
    };
    // A subprogram's call by its symbol: the overload the call takes, a procedure where a
    // value is wanted (PLS-00222), a function called as a statement (PLS-00221).
    auto subprogramCall = [&](const Symbol &s, size_t nameStep) {
        const Expr *nameAt = chain[nameStep];
        Expr none;
        const Expr *call = callAt(nameStep + 1);
        if (!call) {
            none.args.push_back(std::make_shared<Expr>(*nameAt));
            call = &none;
        }
        if (!checkCallArguments(*call, nameAt->text, s.overloads, asCall ? 1 : 2))
            return false;
        forwardCalled(*call, nameAt->text, s.overloads);
        bool procedure = false, function = false;
        for (const DeclPtr &d : s.overloads) {
            procedure = procedure || d->kind == DeclKind::Procedure;
            function = function || d->kind == DeclKind::Function;
        }
        if (asCall && chain.size() <= nameStep + 2 && !procedure) {
            error(root->pos, 221, {nameAt->text});
            return false;
        }
        if (!asCall && chain.size() <= nameStep + 2 && !function) {
            error(nameAt->pos, 222, {nameAt->text});
            return false;
        }
        return true;
    };
    if (const Symbol *s = lookup(name)) {
        if (s->duplicate) {
            error(root->pos, 371, {name});
            return false;
        }
        if (s->broken) {
            error(root->pos, 320);
            return false;
        }
        if (s->kind == DeclKind::TableType && s->decl && !s->decl->indexBy.isEmpty() && callAt(1)) {
            // an associative array type has no constructor
            error(root->pos, 222, {name});
            return false;
        }
        if ((s->kind == DeclKind::Procedure || s->kind == DeclKind::Function) && chain.size() >= 2 &&
            chain[1]->kind == ExprKind::Member && s->decl && declaresName(*s->decl, chain[1]->text))
            return true; // the subprogram's name qualifying one of its own names (f.x)
        if ((s->kind == DeclKind::Procedure || s->kind == DeclKind::Function) && !s->overloads.empty()) {
            if (!subprogramCall(*s, 0))
                return false;
        } else if (asCall && chain.size() == 1 && s->kind != DeclKind::Procedure) {
            error(root->pos, 221, {name});
            return false;
        }
        return true;
    }
    if (!root->quoted) {
        if (isSqlOnlyFunction(name)) {
            error(root->pos, 204, {name});
            return false;
        }
        // SYS.name is an object of SYS's like any other, but for the packages of STANDARD
        const bool sysObject =
            name == QLatin1String("SYS") && chain.size() >= 2 && chain[1]->kind == ExprKind::Member &&
            chain[1]->text != QLatin1String("STANDARD") && chain[1]->text != QLatin1String("DBMS_STANDARD");
        if (standardNames().contains(name) && !sysObject)
            return true;
    }
    // PKG.ITEM inside PKG's body: its own items, private ones too
    if (chain.size() >= 2 && chain[1]->kind == ExprKind::Member)
        if (const Symbol *own = ownPackageItem(name, chain[1]->text)) {
            if (own->broken) {
                error(chain[1]->pos, 320);
                return false;
            }
            if ((own->kind == DeclKind::Procedure || own->kind == DeclKind::Function) &&
                !own->overloads.empty())
                return subprogramCall(*own, 1);
            return true;
        }
    if (m_lenientNames)
        return true;
    // the schema: an object of the owner, a synonym, PUBLIC's synonym, or OWNER.OBJECT
    QString owner = m_in.owner;
    size_t objectStep = 0;
    std::optional<Found> f = findObject(owner, name);
    if (!f)
        f = findObject(QStringLiteral("PUBLIC"), name);
    // an object the owner sees but may not use, named as PLS-00904 names it
    std::optional<Found> denied;
    auto usable = [&](std::optional<Found> &found) {
        if (found && accessTo(*found) != 0) {
            if (accessTo(*found) == 904)
                denied = found;
            found.reset();
        }
    };
    auto refuse = [&](const QString &name201) {
        if (denied)
            error(root->pos, 904, {denied->owner + u'.' + denied->name});
        else if (declaredLater(name)) // the declarative part around declares it further down
            error(root->pos, 313, {name});
        else
            error(root->pos, 201, {name201});
        return false;
    };
    usable(f);
    if (!f && chain.size() >= 2 && chain[1]->kind == ExprKind::Member && isUser(name)) {
        owner = name;
        objectStep = 1;
        f = findObject(owner, chain[1]->text);
        usable(f);
        if (!f)
            return refuse(name + u'.' + chain[1]->text);
    }
    if (!f)
        return refuse(name);
    depend(*f);
    if (!checkInvalid(*f, root->pos))
        return false;
    if (f->type == QLatin1String("PACKAGE")) {
        const size_t memberStep = objectStep + 1;
        if (memberStep < chain.size() && chain[memberStep]->kind == ExprKind::Member) {
            const QString member = chain[memberStep]->text;
            if (const auto *header = packageHeader(*f)) {
                std::vector<DeclPtr> matches;
                bool any = false;
                for (const DeclPtr &d : *header) {
                    if (d->name != member)
                        continue;
                    any = true;
                    if (d->kind == DeclKind::Procedure || d->kind == DeclKind::Function)
                        matches.push_back(d);
                }
                if (!any) {
                    error(chain[memberStep]->pos, 302, {member});
                    return false;
                }
                if (!matches.empty()) {
                    Expr none;
                    const Expr *call = callAt(memberStep + 1);
                    if (!call) {
                        none.args.push_back(std::make_shared<Expr>(*chain[memberStep]));
                        call = &none;
                    }
                    if (!checkCallArguments(*call, member, matches, asCall ? 1 : 2))
                        return false;
                    bool function = false;
                    for (const DeclPtr &d : matches)
                        function = function || d->kind == DeclKind::Function;
                    if (!asCall && !function && chain.size() <= memberStep + 2) {
                        error(chain[memberStep]->pos, 222, {member});
                        return false;
                    }
                }
            }
        }
    } else if (f->type == QLatin1String("PROCEDURE") || f->type == QLatin1String("FUNCTION")) {
        if (asCall && f->type == QLatin1String("FUNCTION") && chain.size() <= objectStep + 2) {
            error(root->pos, 221, {name});
            return false;
        }
        if (!asCall && f->type == QLatin1String("PROCEDURE") && chain.size() <= objectStep + 2) {
            error(chain[objectStep]->pos, 222, {chain[objectStep]->text});
            return false;
        }
        if (const DeclPtr heading = subprogramHeading(*f)) {
            Expr none;
            const Expr *call = callAt(objectStep + 1);
            if (!call) {
                none.args.push_back(std::make_shared<Expr>(*chain[objectStep]));
                call = &none;
            }
            if (!checkCallArguments(*call, chain[objectStep]->text, {heading}))
                return false;
        }
    }
    return true;
}

Cat Checker::catOf(const Expr *e) const
{
    if (!e)
        return Cat::Unknown;
    auto symbolCat = [&](const Symbol &s) {
        if (!s.typeName.isEmpty())
            return catOfType(s.typeName);
        if ((s.kind == DeclKind::Variable || s.kind == DeclKind::Constant) && s.decl)
            return catOfType(s.decl->type);
        if (s.kind == DeclKind::Function && !s.overloads.empty()) {
            const Cat c = catOfType(s.overloads.front()->type);
            for (const DeclPtr &d : s.overloads)
                if (d->kind != DeclKind::Function || catOfType(d->type) != c)
                    return Cat::Unknown;
            return c;
        }
        return Cat::Unknown;
    };
    switch (e->kind) {
    case ExprKind::Number:
        return Cat::Number;
    case ExprKind::String:
        // an INTERVAL literal is neither text nor a number; DATE '…' and TIMESTAMP '…' are dates
        if (e->text.startsWith(QLatin1String("DATE ")) || e->text.startsWith(QLatin1String("TIMESTAMP ")))
            return Cat::Date;
        return e->text.startsWith(QLatin1String("INTERVAL")) ? Cat::Unknown : Cat::Char;
    case ExprKind::Boolean:
    case ExprKind::IsNull:
    case ExprKind::Between:
    case ExprKind::In:
    case ExprKind::Like:
        return Cat::Boolean;
    case ExprKind::Null:
        return Cat::Null;
    case ExprKind::Unary:
        if (e->text == QLatin1String("NOT"))
            return Cat::Boolean;
        // AT TIME ZONE, AT LOCAL: a zoned timestamp; (a - b) DAY TO SECOND and the like: an interval
        if (e->text.startsWith(QLatin1String("AT ")) || e->text.contains(QLatin1String(" TO ")))
            return Cat::Unknown;
        if (!e->args.empty()) {
            const Cat c = catOf(e->args.front());
            return numeric(c) ? c : Cat::Unknown;
        }
        return Cat::Unknown;
    case ExprKind::Binary: {
        static const QSet<QString> conditions{
            QStringLiteral("AND"), QStringLiteral("OR"), QStringLiteral("="),  QStringLiteral("<>"),
            QStringLiteral("!="),  QStringLiteral("^="), QStringLiteral("~="), QStringLiteral("<"),
            QStringLiteral(">"),   QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("LIKE")};
        if (conditions.contains(e->text) || e->text.endsWith(QLatin1String("MEMBER OF")) ||
            e->text.endsWith(QLatin1String("SUBMULTISET OF")))
            return Cat::Boolean;
        if (e->text == QLatin1String("||"))
            return Cat::Char;
        static const QSet<QString> arithmetic{QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("*"),
                                              QStringLiteral("/"), QStringLiteral("**")};
        // a chain of arithmetic down its left side without recursion; numbers (and text
        // converted to them) give a number, anything else is not followed
        const Expr *node = e;
        while (node->kind == ExprKind::Binary && arithmetic.contains(node->text) && node->args.size() == 2) {
            const Cat right = catOf(node->args[1]);
            if (!numeric(right) && right != Cat::Char && right != Cat::Null)
                return Cat::Unknown;
            node = node->args[0].get();
        }
        if (node == e || !node)
            return Cat::Unknown;
        const Cat left = catOf(node);
        return numeric(left) || left == Cat::Char || left == Cat::Null ? Cat::Number : Cat::Unknown;
    }
    case ExprKind::Attribute: {
        const QString &a = e->text;
        if (a == QLatin1String("FOUND") || a == QLatin1String("NOTFOUND") || a == QLatin1String("ISOPEN"))
            return Cat::Boolean;
        return a == QLatin1String("ROWCOUNT") ? Cat::Number : Cat::Unknown;
    }
    case ExprKind::Name: {
        if (const Symbol *s = lookup(e->text))
            return symbolCat(*s);
        if (e->quoted)
            return Cat::Unknown;
        if (e->text == QLatin1String("SYSDATE") || e->text == QLatin1String("CURRENT_DATE") ||
            e->text == QLatin1String("SYSTIMESTAMP"))
            return Cat::Date;
        if (e->text == QLatin1String("SQLCODE"))
            return Cat::Number;
        if (e->text == QLatin1String("SQLERRM") || e->text == QLatin1String("USER"))
            return Cat::Char;
        return Cat::Unknown;
    }
    case ExprKind::Call: {
        const Expr *root = e->args.empty() ? nullptr : e->args.front().get();
        if (!root || root->kind != ExprKind::Name)
            return Cat::Unknown;
        if (const Symbol *s = lookup(root->text))
            return s->kind == DeclKind::Function ? symbolCat(*s) : Cat::Unknown;
        if (root->quoted)
            return Cat::Unknown;
        // a condition in SQL, a BOOLEAN function in PL/SQL
        if (root->text == QLatin1String("REGEXP_LIKE"))
            return Cat::Boolean;
        const fn::BuiltinFunction *f = fn::findBuiltinFunction(root->text);
        switch (f && f->plsqlCallable ? f->result : fn::FunctionResult::Other) {
        case fn::FunctionResult::Number:
            return Cat::Number;
        case fn::FunctionResult::Text:
            return Cat::Char;
        case fn::FunctionResult::Date:
        case fn::FunctionResult::Timestamp:
            return Cat::Date;
        default:
            return Cat::Unknown;
        }
    }
    default:
        return Cat::Unknown;
    }
}

bool Checker::checkValue(const ExprPtr &value, Cat expected)
{
    if (!value || assignable(expected, catOf(value)))
        return true;
    error(value->pos, 382);
    return false;
}

bool Checker::checkExpr(const ExprPtr &e, bool asCall)
{
    if (!e)
        return true;
    std::vector<std::pair<const Expr *, ExprPtr>> stack; // (node, owning pointer for names)
    stack.emplace_back(e.get(), e);
    bool first = true;
    while (!stack.empty()) {
        const auto [node, ptr] = stack.back();
        stack.pop_back();
        const bool call = first && asCall;
        first = false;
        if (node->kind == ExprKind::Bind && m_in.kind != QLatin1String("BLOCK") &&
            m_in.kind != QLatin1String("TRIGGER")) {
            error(node->pos, 49, {bindName(node->text)}); // stored code has no client binds
            return false;
        }
        switch (node->kind) {
        case ExprKind::Name:
        case ExprKind::Member:
        case ExprKind::Call:
        case ExprKind::Attribute: {
            // a name chain: resolved from its root; the arguments of its calls are expressions
            const Expr *root = node;
            const Expr *aboveRoot = nullptr;
            while ((root->kind == ExprKind::Member || root->kind == ExprKind::Call ||
                    root->kind == ExprKind::Attribute) &&
                   !root->args.empty()) {
                if (root->kind == ExprKind::Call) {
                    bool named = false;
                    for (size_t i = 1; i < root->args.size(); ++i) {
                        if (!root->argNames.value(qsizetype(i) - 1).isEmpty()) {
                            named = true;
                        } else if (named) {
                            error(root->args[i]->pos, 312);
                            return false;
                        }
                        stack.emplace_back(root->args[i].get(), root->args[i]);
                    }
                }
                aboveRoot = root;
                root = root->args.front().get();
            }
            if (root->kind == ExprKind::Name && !root->text.isEmpty()) {
                if (!checkName(ptr ? ptr : std::make_shared<Expr>(*node), call))
                    return false;
            } else if (root->kind == ExprKind::Bind) {
                // trigger correlation names and client binds; stored code has neither
                if (m_in.kind != QLatin1String("BLOCK") && m_in.kind != QLatin1String("TRIGGER")) {
                    error(root->pos, 49, {bindName(root->text)});
                    return false;
                }
                if (rowlessCorrelation(root->text, root->pos))
                    return false;
                if (aboveRoot && aboveRoot->kind == ExprKind::Member &&
                    !correlationColumnExists(root->text, aboveRoot->text)) {
                    // as the server has it: found with the binds, before the statement's own checks
                    error(root->pos, 49, {bindName(root->text) + u'.' + aboveRoot->text});
                }
            } else if (root != node) {
                stack.emplace_back(root, nullptr);
            }
            break;
        }
        case ExprKind::SqlFragment:
            // a query belongs to SQL statements, never to a PL/SQL expression (as in 11g)
            error(node->pos, 405);
            return false;
        case ExprKind::Binary: {
            // records have no comparison of their own: = and <> find no operator that takes them
            static const QSet<QString> comparisons = {QStringLiteral("="), QStringLiteral("<>"),
                                                      QStringLiteral("!="), QStringLiteral("~="),
                                                      QStringLiteral("^=")};
            if (node->args.size() == 2 && comparisons.contains(node->text) &&
                (isRecord(node->args[0].get()) || isRecord(node->args[1].get()))) {
                error(node->pos, 306, {node->text == QLatin1String("=") ? node->text : QStringLiteral("!=")});
                return false;
            }
            for (const ExprPtr &a : node->args)
                if (a)
                    stack.emplace_back(a.get(), a);
            break;
        }
        case ExprKind::Case:
            if (node->caseOperand)
                stack.emplace_back(node->caseOperand.get(), node->caseOperand);
            for (const auto &[w, t] : node->whens) {
                stack.emplace_back(w.get(), w);
                stack.emplace_back(t.get(), t);
            }
            if (node->elseValue)
                stack.emplace_back(node->elseValue.get(), node->elseValue);
            break;
        default:
            for (const ExprPtr &a : node->args)
                if (a)
                    stack.emplace_back(a.get(), a);
            break;
        }
    }
    return true;
}

ConstantLookup Checker::staticConstant(const QStringList &names, StaticValue *value)
{
    std::optional<Found> pkg;
    if (names.size() == 3) {
        pkg = findObject(names[0], names[1]);
    } else {
        pkg = findObject(m_in.owner, names[0]);
        if (!pkg)
            pkg = findObject(QStringLiteral("PUBLIC"), names[0]);
    }
    if (!pkg || pkg->type != QLatin1String("PACKAGE") || !canUse(*pkg))
        return ConstantLookup::Missing;
    depend(*pkg);
    return staticConstantIn(packageHeader(*pkg), names.last(), value);
}

CompileOutput Checker::run()
{
    m_text = m_in.source;
    if (mayHoldDirectives(m_in.source)) {
        PreprocessInput pre;
        pre.source = m_in.source;
        pre.unitName = m_in.kind == QLatin1String("BLOCK") ? QString() : m_in.name;
        pre.settings = m_in.settings;
        pre.language = m_in.language;
        pre.constant = [this](const QStringList &names, StaticValue *value) {
            return staticConstant(names, value);
        };
        PreprocessOutput processed = preprocess(pre);
        for (const PreprocessMessage &m : processed.messages)
            if (!m.warning || m_in.keepWarnings)
                m_out.messages.push_back(CompileMessage{m.pos, m.text, m.number, m.warning});
        if (processed.failed())
            return m_out;
        m_text = std::move(processed.text);
    }
    ParseResult parsed = parseUnit(m_text, m_in.kind, m_in.language);
    if (parsed.error) {
        m_out.messages.push_back(CompileMessage{parsed.error->pos, parsed.error->text, parsed.error->number});
        return m_out;
    }
    m_out.unit = parsed.unit;
    const Unit &u = *parsed.unit;
    // a block, a trigger and a package's initialization give back no value, as a procedure
    m_inProcedure = u.kind != QLatin1String("PROCEDURE") && u.kind != QLatin1String("FUNCTION");
    push(); // the unit
    if (u.kind == QLatin1String("PROCEDURE") || u.kind == QLatin1String("FUNCTION")) {
        const DeclPtr &d = u.subprogram;
        Symbol self;
        self.kind = d->kind;
        self.decl = d;
        self.overloads = {d};
        declare(d->name, self, d->pos);
        if (d->kind == DeclKind::Function)
            checkType(d->type, true);
        if (d->body) {
            checkSubprogram(d);
        } else {
            push();
            checkParams(d->params);
            pop();
        }
    } else if (u.kind == QLatin1String("PACKAGE")) {
        declareAll(u.decls, true);
    } else if (u.kind == QLatin1String("PACKAGE BODY")) {
        // the package header's declarations are visible in the body
        std::optional<Found> header = findObject(m_in.owner, m_in.name, false);
        if (header && header->type == QLatin1String("PACKAGE")) {
            depend(*header);
            if (const auto *decls = packageHeader(*header)) {
                for (const DeclPtr &d : *decls) {
                    Symbol s;
                    s.kind = d->kind;
                    s.decl = d;
                    if (d->kind == DeclKind::Procedure || d->kind == DeclKind::Function)
                        s.overloads = {d};
                    if (d->kind == DeclKind::Pragma)
                        continue;
                    declare(d->name, s, d->pos);
                }
                push();
                m_packageLevels = m_scopes.size();
                declareAll(u.decls, true);
                // every subprogram and cursor the package header declares needs its body
                for (const DeclPtr &d : *decls) {
                    const bool sub = d->kind == DeclKind::Procedure || d->kind == DeclKind::Function;
                    const bool cursorDeclaredOnly =
                        d->kind == DeclKind::Cursor && !d->query && d->sqlOffset < 0;
                    if (!sub && !cursorDeclaredOnly)
                        continue;
                    bool defined = false;
                    for (const DeclPtr &b : u.decls)
                        defined =
                            defined ||
                            (b->name == d->name && b->kind == d->kind &&
                             (sub ? (b->body || b->external) && b->params.size() == d->params.size() : true));
                    if (!defined)
                        error(u.namePos, 323, {d->name});
                }
                if (u.init)
                    checkBlock(*u.init);
                pop();
            }
        }
    } else if (u.kind == QLatin1String("TYPE BODY")) {
        m_lenientNames = true;
        if (auto type = findObject(m_in.owner, m_in.name, false))
            depend(*type);
        declareAll(u.decls, true);
        if (u.init)
            checkBlock(*u.init);
    } else { // BLOCK, TRIGGER
        if (u.compound) {
            // the sections see the declarations, as blocks nested in them
            declareAll(u.decls, false);
            for (const auto &[timing, section] : u.sections) {
                push();
                m_statementSection = timing.endsWith(QLatin1String("STATEMENT"));
                checkBlock(*section);
                m_statementSection = false;
                pop();
            }
        } else if (u.call) {
            checkExpr(u.call, true);
        } else if (u.init) {
            checkBlock(*u.init);
        }
    }
    pop();
    return m_out;
}

} // namespace

CompileOutput compile(const CompileInput &input)
{
    Checker checker(input);
    return checker.run();
}

void ensureSettingsTable(sqlite3 *db)
{
    sqlExec(db,
            QStringLiteral("CREATE TABLE IF NOT EXISTS \"q$plsql_settings\"(obj_id INTEGER PRIMARY KEY, "
                           "optimize_level INTEGER NOT NULL, code_type TEXT NOT NULL, debug TEXT NOT NULL, "
                           "warnings TEXT NOT NULL, nls_length_semantics TEXT NOT NULL, ccflags TEXT, "
                           "plscope_settings TEXT NOT NULL);"
                           // an object's id is given out again after it is dropped
                           "CREATE TRIGGER IF NOT EXISTS \"q$plsql_settings_drop\" AFTER DELETE ON "
                           "\"q$objects\" BEGIN DELETE FROM \"q$plsql_settings\" WHERE obj_id = OLD.obj_id; "
                           "END;"));
}

CompilerSettings storedSettings(sqlite3 *db, qint64 objectId)
{
    CompilerSettings s;
    try {
        SqlQuery q(db,
                   QStringLiteral("SELECT optimize_level, code_type, debug, warnings, nls_length_semantics, "
                                  "ccflags, plscope_settings FROM \"q$plsql_settings\" WHERE obj_id = ?1"));
        q.bind(1, objectId);
        if (q.next()) {
            s.optimizeLevel = int(q.integer(0));
            s.codeType = q.text(1);
            s.debug = q.text(2) == QLatin1String("TRUE");
            s.warnings = q.text(3);
            s.nlsLengthSemantics = q.text(4);
            s.ccflags = q.text(5);
            s.plscopeSettings = q.text(6);
        }
    } catch (const OraException &) {
        // a file opened for reading, made before the settings were kept: the defaults
    }
    return s;
}

void storeSettings(sqlite3 *db, qint64 objectId, const CompilerSettings &s)
{
    // the table is there in any file open for writing (ensureSettingsTable at its open)
    SqlQuery q(db, QStringLiteral(
                       "INSERT OR REPLACE INTO \"q$plsql_settings\"(obj_id, optimize_level, code_type, "
                       "debug, warnings, nls_length_semantics, ccflags, plscope_settings) VALUES (?1, ?2, "
                       "?3, ?4, ?5, ?6, ?7, ?8)"));
    q.bind(1, objectId)
        .bind(2, s.optimizeLevel)
        .bind(3, s.codeType)
        .bind(4, s.debug ? QStringLiteral("TRUE") : QStringLiteral("FALSE"))
        .bind(5, s.warnings)
        .bind(6, s.nlsLengthSemantics)
        .bind(7, s.ccflags.isEmpty() ? QVariant() : QVariant(s.ccflags))
        .bind(8, s.plscopeSettings)
        .run();
}

namespace {

// How deep a package constant read while re-reading a unit may lead through other packages.
constexpr int kStaticConstantDepth = 8;

QString compiledSourceAt(sqlite3 *db, qint64 objectId, const QString &source, int depth);

using UseCheck = std::function<bool(qint64 id, const QString &owner, const QString &type)>;

// A package constant named in a unit being re-read or in a text: the package of owner's or
// PUBLIC's synonym, with the rights the compiler reads it with (mayUse; when empty, owner's as
// its stored code has them).
ConstantLookup storedStaticConstant(sqlite3 *db, const QString &owner, const QStringList &names,
                                    StaticValue *value, int depth, const UseCheck &mayUse)
{
    if (depth > kStaticConstantDepth)
        return ConstantLookup::NotStatic;
    SqlQuery find(db,
                  QStringLiteral("SELECT obj_id, type FROM \"q$objects\" WHERE owner = ?1 AND name = ?2 AND "
                                 "namespace = 1 AND type <> 'INDEX'"));
    QString at; // the owner of the object found
    auto lookup = [&](const QString &o, const QString &n, qint64 *id, QString *type) {
        find.reset();
        find.bind(1, o).bind(2, n);
        if (!find.next())
            return false;
        *id = find.integer(0);
        *type = find.text(1);
        at = o;
        return true;
    };
    qint64 id = 0;
    QString type;
    bool found =
        names.size() == 3 ? lookup(names[0], names[1], &id, &type) : lookup(owner, names[0], &id, &type);
    if (!found && names.size() == 2)
        found = lookup(QStringLiteral("PUBLIC"), names[0], &id, &type);
    SqlQuery synonym(db, QStringLiteral("SELECT table_owner, table_name, db_link FROM \"q$synonyms\" WHERE "
                                        "obj_id = ?1"));
    for (int hop = 0; found && type == QLatin1String("SYNONYM"); ++hop) {
        synonym.reset();
        synonym.bind(1, id);
        if (hop >= kStaticConstantDepth || !synonym.next() || !synonym.isNull(2))
            return ConstantLookup::Missing;
        const QString to = synonym.text(0), toName = synonym.text(1);
        found = lookup(to, toName, &id, &type);
    }
    if (!found || type != QLatin1String("PACKAGE"))
        return ConstantLookup::Missing;
    // the compiler's rights check: a package the reader may not name is not there for it
    if (mayUse ? !mayUse(id, at, type) : !ownerMayUse(db, owner, id, at, type))
        return ConstantLookup::Missing;
    QString source;
    SqlQuery q(db, QStringLiteral("SELECT text FROM \"q$source\" WHERE obj_id = ?1 ORDER BY line"));
    q.bind(1, id);
    while (q.next())
        source += q.text(0);
    const ParseResult r = parseUnit(compiledSourceAt(db, id, source, depth + 1), QStringLiteral("PACKAGE"));
    return staticConstantIn(r.unit ? &r.unit->decls : nullptr, names.last(), value);
}

QString compiledSourceAt(sqlite3 *db, qint64 objectId, const QString &source, int depth)
{
    if (!mayHoldDirectives(source))
        return source;
    const auto object = catalog::objectById(db, objectId);
    if (!object)
        return source;
    PreprocessInput pre;
    pre.source = source;
    pre.unitName = object->name;
    pre.settings = storedSettings(db, objectId);
    const QString owner = object->owner;
    pre.constant = [db, owner, depth](const QStringList &names, StaticValue *value) {
        return storedStaticConstant(db, owner, names, value, depth, {});
    };
    PreprocessOutput out = preprocess(pre);
    return out.failed() ? source : out.text;
}

} // namespace

QString compiledSource(sqlite3 *db, qint64 objectId, const QString &source)
{
    return compiledSourceAt(db, objectId, source, 0);
}

ConstantResolver storedConstantResolver(sqlite3 *db, const QString &owner,
                                        std::function<bool(qint64, const QString &, const QString &)> mayUse)
{
    return [db, owner, mayUse = std::move(mayUse)](const QStringList &names, StaticValue *value) {
        return storedStaticConstant(db, owner, names, value, 0, mayUse);
    };
}

} // namespace engine::plsql
