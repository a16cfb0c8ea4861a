// The tester's relation of PL/SQL units as the compiler and the built-in packages see them: a unit
// with one planted error of a known kind (its PLS- or ORA- number, line and column in USER_ERRORS,
// the unit and its caller INVALID, the call that meets them failing with PLS-00905, the mended unit
// VALID and its caller compiled again at its next call), conditional compilation
// ($IF/$ELSIF/$ELSE/$END over PLSQL_CCFLAGS and DBMS_DB_VERSION, $$PLSQL_LINE, $$PLSQL_UNIT,
// $ERROR; the unit's value and DBMS_PREPROCESSOR's text of it at CREATE, at ALTER ... COMPILE with
// other flags and with REUSE SETTINGS), sparse index-by tables, the methods and subscript errors of
// nested tables and varrays, nested tables of each scalar type as multisets, datetime and interval
// arithmetic and PL/SQL's conversions on assignment, less common syntax (AUTHID, DETERMINISTIC,
// PARALLEL_ENABLE, PIPELINED, SUBTYPE ... RANGE, labeled blocks, CHAR semantics, CASE without
// ELSE) with USER_ARGUMENTS of arguments of every kind, FORMAT_ERROR_BACKTRACE through two units
// and NAME_TOKENIZE, the errors of everyday statements (cursors, SELECT INTO, subscripts,
// VALUE_ERROR, binds, RAISE_APPLICATION_ERROR's range, record DML), and names and overloads as the
// server resolves them: a package whose body names its private items through the package's name,
// block labels, a function's name qualifying its parameter in PL/SQL and in its SQL (a column of
// that name beside it), the schema, overloads told apart by type family, parameter name, number
// with defaults and a procedure and a function of one name by the call, declarations repeated
// and never used, which must compile VALID and give the model's value; and a block holding one
// of the planted errors (the declarations', calls', handlers', records', cursors' and
// overloads' PLS- errors among them), which must be refused with ORA-06550 and that error before
// any of its statements runs. The second answers: SQL's answer for the
// datetime expressions over the same values written as literals; for everything else the tester's own model
// of Oracle's documented rule (the rows of USER_ERRORS the server gives for each kind of error, the selection
// of the static expressions, the elements of the collections, the rows of USER_ARGUMENTS, the error each
// statement raises).
//
// Not among the forms: warnings (the engine gives none but PLW-06003), the debugger's stepping,
// calls of pipelined functions (declared unsupported; they are only compiled here), the memory
// limit of collections (ORA-04030 needs collections too large for a check), and the attributes
// of system event triggers (a LOGON or SERVERERROR trigger would fire for every relation's
// session).
#include "Common.h"
#include "Tester.h"

#include <QRegularExpression>

#include <map>
#include <optional>
#include <set>

namespace tester {

namespace {

enum Form
{
    Preprocessed,  // conditional compilation against the tester's model of the selection
    CompileError,  // one planted error: USER_ERRORS, status, the dependant, the mended unit
    Sparse,        // an index-by table with keys far apart, DELETE of ranges, NEXT/PRIOR walks
    Elements,      // nested tables and varrays: EXTEND(n, i), TRIM, DELETE, and the errors of subscripts
    Datetime,      // datetime and interval arithmetic and conversions in PL/SQL against SQL's answer
    Syntax,        // less common syntax of units and blocks against the tester's model
    Backtrace,     // FORMAT_ERROR_BACKTRACE through two units, NAME_TOKENIZE, against the model
    MultisetKinds, // nested tables of each scalar type as multisets, equal values written apart
    Faults,        // the errors of everyday statements (cursors, SELECT INTO, subscripts, binds, record DML)
    Resolution,    // names and overloads as the server resolves them, and blocks refused before they run
    kForms
};

int nextSerial()
{
    static int serial = 0;
    return ++serial;
}

QString lit(const QString &s)
{
    return u'\'' + QString(s).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// ---- Conditional compilation

// Three-valued: 0 FALSE, 1 TRUE, 2 NULL.
using Tri = int;

struct Flags
{
    // a boolean flag is TRUE, FALSE, NULL or not set; an integer one a value, NULL or not set
    std::optional<Tri> b[2];
    std::optional<std::optional<int>> n[2];
    QString text; // as PLSQL_CCFLAGS gives them
};

Flags drawFlags(Rng &r)
{
    Flags f;
    QStringList items;
    static const char *bools[] = {"FALSE", "TRUE", "NULL"};
    for (int i = 0; i < 2; ++i) {
        // names and values are read in any case
        if (r.chance(80)) {
            const int v = r.below(3);
            f.b[i] = v;
            items << QStringLiteral("%1%2:%3").arg(QChar(r.chance(50) ? u'b' : u'B')).arg(i).arg(bools[v]);
        }
        if (r.chance(80)) {
            if (r.chance(20)) {
                f.n[i] = std::optional<int>();
                items << QStringLiteral("n%1:null").arg(i);
            } else {
                f.n[i] = r.between(0, 5);
                items
                    << QStringLiteral("%1%2:%3").arg(QChar(r.chance(50) ? u'n' : u'N')).arg(i).arg(**f.n[i]);
            }
        }
    }
    for (int i = int(items.size()) - 1; i > 0; --i)
        items.swapItemsAt(i, r.below(i + 1));
    f.text = items.join(QStringLiteral(", "));
    return f;
}

struct Cond
{
    enum Kind
    {
        Lit,
        BFlag,
        Version, // a DBMS_DB_VERSION boolean
        Cmp,     // an integer against a literal
        IsNull,
        Not,
        And,
        Or,
    } kind = Lit;
    Tri value = 0; // Lit, Version
    int index = 0; // BFlag, Cmp/IsNull of a flag
    int source =
        0; // Cmp/IsNull: 0 an integer flag, 1 a boolean flag (IsNull only), 2 VERSION, 3 RELEASE, 4 a literal
    int literal = 0; // Cmp: the integer on the left when source is 4
    int op = 0;      // Cmp: = <> < > <= >=; IsNull: 0 IS NULL, 1 IS NOT NULL
    int right = 0;   // Cmp: the literal compared with
    QString text;    // Version: its name
    std::vector<Cond> kids;
};

Cond drawCond(Rng &r, int depth)
{
    Cond c;
    const int k = depth > 0 ? r.below(8) : r.below(5);
    switch (k) {
    case 0:
        c.kind = Cond::Lit;
        c.value = r.below(3);
        break;
    case 1:
        c.kind = Cond::BFlag;
        c.index = r.below(2);
        break;
    case 2: {
        static const std::vector<std::pair<QString, Tri>> versions = {
            {QStringLiteral("VER_LE_9"), 0},   {QStringLiteral("VER_LE_9_2"), 0},
            {QStringLiteral("VER_LE_10"), 0},  {QStringLiteral("VER_LE_10_2"), 0},
            {QStringLiteral("VER_LE_11"), 1},  {QStringLiteral("VER_LE_11_1"), 0},
            {QStringLiteral("VER_LE_11_2"), 1}};
        const auto &v = r.pick(versions);
        c.kind = Cond::Version;
        c.text = v.first;
        c.value = v.second;
        break;
    }
    case 3:
        c.kind = Cond::Cmp;
        c.source = r.pick(std::vector<int>{0, 0, 0, 2, 3, 4});
        c.index = r.below(2);
        c.literal = r.between(-2, 5);
        c.op = r.below(6);
        c.right = c.source == 2 ? r.between(9, 12) : r.between(-1, 5);
        break;
    case 4:
        c.kind = Cond::IsNull;
        c.source = r.below(2);
        c.index = r.below(2);
        c.op = r.below(2);
        break;
    case 5:
        c.kind = Cond::Not;
        c.kids.push_back(drawCond(r, depth - 1));
        break;
    default:
        c.kind = k == 6 ? Cond::And : Cond::Or;
        c.kids.push_back(drawCond(r, depth - 1));
        c.kids.push_back(drawCond(r, depth - 1));
        break;
    }
    return c;
}

QString condText(const Cond &c)
{
    static const char *ops[] = {" = ", " <> ", " < ", " > ", " <= ", " >= "};
    static const char *tri[] = {"FALSE", "TRUE", "NULL"};
    switch (c.kind) {
    case Cond::Lit:
        return QString::fromLatin1(tri[c.value]);
    case Cond::BFlag:
        return QStringLiteral("$$b%1").arg(c.index);
    case Cond::Version:
        return QStringLiteral("DBMS_DB_VERSION.") + c.text;
    case Cond::Cmp: {
        const QString left = c.source == 0   ? QStringLiteral("$$n%1").arg(c.index)
                             : c.source == 2 ? QStringLiteral("DBMS_DB_VERSION.VERSION")
                             : c.source == 3 ? QStringLiteral("DBMS_DB_VERSION.RELEASE")
                                             : QString::number(c.literal);
        return left + QLatin1String(ops[c.op]) + QString::number(c.right);
    }
    case Cond::IsNull:
        return QStringLiteral("$$%1%2 IS %3NULL")
            .arg(QChar(c.source ? u'b' : u'n'))
            .arg(c.index)
            .arg(c.op ? QStringLiteral("NOT ") : QString());
    case Cond::Not:
        return QStringLiteral("NOT (%1)").arg(condText(c.kids[0]));
    case Cond::And:
    case Cond::Or:
        return QStringLiteral("(%1) %2 (%3)")
            .arg(condText(c.kids[0]), c.kind == Cond::And ? QStringLiteral("AND") : QStringLiteral("OR"),
                 condText(c.kids[1]));
    }
    return {};
}

Tri condValue(const Cond &c, const Flags &f)
{
    switch (c.kind) {
    case Cond::Lit:
    case Cond::Version:
        return c.value;
    case Cond::BFlag:
        return f.b[c.index] ? *f.b[c.index] : 2; // a flag not set is NULL
    case Cond::Cmp: {
        std::optional<int> left;
        if (c.source == 0) {
            if (f.n[c.index])
                left = *f.n[c.index];
        } else {
            left = c.source == 2 ? 11 : c.source == 3 ? 2 : c.literal;
        }
        if (!left)
            return 2;
        const int a = *left, b = c.right;
        const bool t[] = {a == b, a != b, a<b, a> b, a <= b, a >= b};
        return t[c.op] ? 1 : 0;
    }
    case Cond::IsNull: {
        const bool null =
            c.source ? (!f.b[c.index] || *f.b[c.index] == 2) : (!f.n[c.index] || !*f.n[c.index]);
        return (null != (c.op == 1)) ? 1 : 0;
    }
    case Cond::Not: {
        const Tri v = condValue(c.kids[0], f);
        return v == 2 ? 2 : 1 - v;
    }
    case Cond::And: {
        const Tri a = condValue(c.kids[0], f), b = condValue(c.kids[1], f);
        if (a == 0 || b == 0)
            return 0;
        return a == 1 && b == 1 ? 1 : 2;
    }
    case Cond::Or: {
        const Tri a = condValue(c.kids[0], f), b = condValue(c.kids[1], f);
        if (a == 1 || b == 1)
            return 1;
        return a == 0 && b == 0 ? 0 : 2;
    }
    }
    return 2;
}

// One token of a line: plain text, or a part of a selection that is kept only when its branch is
// chosen. Directives are never kept; an inquiry directive is kept as its value's literal.
struct Tok
{
    QString text;
    int sel = -1;    // the selection it belongs to, -1 none
    int branch = -1; // its branch in that selection, -1 a directive of the selection itself
    int inquiry = 0; // 1 $$PLSQL_LINE, 2 $$PLSQL_UNIT, 3 an integer flag (index in flag)
    int flag = 0;
};

struct Selection
{
    std::vector<Cond> conds; // of $IF and each $ELSIF; a further branch is $ELSE
    bool hasElse = false;
    int parent = -1, parentBranch = -1;
};

struct Text
{
    std::vector<std::vector<Tok>> lines;
    std::vector<Selection> sels;
    // $ERROR directives: the line, its selection and branch
    struct Err
    {
        int line, sel, branch;
    };
    std::vector<Err> errors;
};

class Preprocess
{
public:
    Preprocess(Rng &r, const QString &unit) : m_r(r), m_unit(unit) {}

    Text build()
    {
        line({{QStringLiteral("FUNCTION")},
              {m_unit},
              {QStringLiteral("RETURN")},
              {QStringLiteral("VARCHAR2")},
              {QStringLiteral("IS")}});
        line({{QStringLiteral("r")},
              {QStringLiteral("VARCHAR2(4000)")},
              {QStringLiteral(":=")},
              {QStringLiteral("'x'")},
              {QStringLiteral(";")}});
        line({{QStringLiteral("BEGIN")}});
        items(-1, -1, 2, m_r.between(2, 4));
        line({{QStringLiteral("RETURN")}, {QStringLiteral("r")}, {QStringLiteral(";")}});
        line({{QStringLiteral("END")}, {QStringLiteral(";")}});
        return m_src;
    }

private:
    void line(std::vector<Tok> toks, int sel = -1, int branch = -1)
    {
        for (Tok &t : toks)
            if (t.sel < 0 && sel >= 0) {
                t.sel = sel;
                t.branch = branch;
            }
        m_src.lines.push_back(std::move(toks));
    }
    Tok in(const QString &text, int sel, int branch) { return Tok{text, sel, branch, 0, 0}; }

    void statement(int sel, int branch)
    {
        const QString tag = QStringLiteral("'s%1'").arg(++m_tags);
        std::vector<Tok> t = {in(QStringLiteral("r"), sel, branch), in(QStringLiteral(":="), sel, branch),
                              in(QStringLiteral("r"), sel, branch), in(QStringLiteral("||"), sel, branch)};
        switch (m_r.below(5)) {
        case 0: { // an inline selection with $ELSE, so the statement stands whichever is chosen
            const int me = int(m_src.sels.size());
            m_src.sels.push_back(Selection{{drawCond(m_r, 2)}, true, sel, branch});
            if (m_r.chance(40))
                m_src.sels[std::size_t(me)].conds.push_back(drawCond(m_r, 1));
            const Selection &s = m_src.sels[std::size_t(me)];
            for (std::size_t b = 0; b < s.conds.size(); ++b) {
                t.push_back(in(b ? QStringLiteral("$ELSIF") : QStringLiteral("$IF"), me, -1));
                t.push_back(in(condText(s.conds[b]), me, -1));
                t.push_back(in(QStringLiteral("$THEN"), me, -1));
                t.push_back(in(QStringLiteral("'i%1b%2'").arg(m_tags).arg(b), me, int(b)));
            }
            t.push_back(in(QStringLiteral("$ELSE"), me, -1));
            t.push_back(in(QStringLiteral("'i%1e'").arg(m_tags), me, int(s.conds.size())));
            t.push_back(in(QStringLiteral("$END"), me, -1));
            break;
        }
        case 1:
            t.push_back(in(QStringLiteral("'L'"), sel, branch));
            t.push_back(in(QStringLiteral("||"), sel, branch));
            t.push_back(Tok{QStringLiteral("$$PLSQL_LINE"), sel, branch, 1, 0});
            break;
        case 2:
            t.push_back(Tok{QStringLiteral("$$PLSQL_UNIT"), sel, branch, 2, 0});
            break;
        case 3: {
            const int i = m_r.below(2);
            t.push_back(in(QStringLiteral("NVL(TO_CHAR("), sel, branch));
            t.push_back(Tok{QStringLiteral("$$n%1").arg(i), sel, branch, 3, i});
            t.push_back(in(QStringLiteral("),'-')"), sel, branch));
            break;
        }
        default:
            t.push_back(in(tag, sel, branch));
            break;
        }
        t.push_back(in(QStringLiteral(";"), sel, branch));
        line(t);
    }

    void items(int sel, int branch, int depth, int count)
    {
        for (int i = 0; i < count; ++i) {
            if (depth > 0 && m_r.chance(40)) {
                const int me = int(m_src.sels.size());
                Selection s{{drawCond(m_r, 2)}, m_r.chance(50), sel, branch};
                const int elsifs = m_r.below(3);
                for (int k = 0; k < elsifs; ++k)
                    s.conds.push_back(drawCond(m_r, 2));
                m_src.sels.push_back(s);
                const std::size_t branches = s.conds.size() + (s.hasElse ? 1 : 0);
                for (std::size_t b = 0; b < branches; ++b) {
                    if (b < s.conds.size())
                        line({in(b ? QStringLiteral("$ELSIF") : QStringLiteral("$IF"), me, -1),
                              in(condText(s.conds[b]), me, -1), in(QStringLiteral("$THEN"), me, -1)});
                    else
                        line({in(QStringLiteral("$ELSE"), me, -1)});
                    if (m_r.chance(15)) {
                        m_src.errors.push_back({int(m_src.lines.size()) + 1, me, int(b)});
                        line({in(QStringLiteral("$ERROR"), me, -1), in(QStringLiteral("'stop'"), me, -1),
                              in(QStringLiteral("||"), me, -1), in(QStringLiteral("$$PLSQL_LINE"), me, -1),
                              in(QStringLiteral("$END"), me, -1)});
                    }
                    items(me, int(b), depth - 1, m_r.between(0, 2));
                }
                line({in(QStringLiteral("$END"), me, -1)});
            } else {
                statement(sel, branch);
            }
        }
    }

    Rng &m_r;
    QString m_unit;
    Text m_src;
    int m_tags = 0;
};

// Which branch of each selection is chosen under the flags (-1 none), a selection inside a branch
// not chosen choosing none.
std::vector<int> chosen(const Text &src, const Flags &f)
{
    std::vector<int> out(src.sels.size(), -1);
    for (std::size_t i = 0; i < src.sels.size(); ++i) {
        const Selection &s = src.sels[i];
        if (s.parent >= 0 && out[std::size_t(s.parent)] != s.parentBranch)
            continue;
        for (std::size_t b = 0; b < s.conds.size() && out[i] < 0; ++b)
            if (condValue(s.conds[b], f) == 1)
                out[i] = int(b);
        if (out[i] < 0 && s.hasElse)
            out[i] = int(s.conds.size());
    }
    return out;
}

struct Outcome
{
    QString value;                // the function's answer, or
    std::optional<QString> error; // the first error: its line and text
    QStringList lines;            // the text as compiled, each line's blanks made one
};

Outcome model(const Text &src, const Flags &f, const QString &unit)
{
    const std::vector<int> ch = chosen(src, f);
    auto kept = [&](const Tok &t) {
        // a token in a selection's branch is kept when every selection around it chose its branch
        if (t.sel < 0)
            return true;
        if (t.branch < 0)
            return false;
        return ch[std::size_t(t.sel)] == t.branch;
    };
    Outcome o;
    for (const Text::Err &e : src.errors)
        if (ch[std::size_t(e.sel)] == e.branch) {
            o.error = QStringLiteral("%1|PLS-00179: $ERROR: stop%1").arg(e.line);
            return o;
        }
    QString value = QStringLiteral("x");
    for (std::size_t l = 0; l < src.lines.size(); ++l) {
        QStringList shown;
        bool statement = false;
        for (const Tok &t : src.lines[l]) {
            if (!kept(t))
                continue;
            QString text = t.text, val;
            switch (t.inquiry) {
            case 1:
                text = val = QString::number(l + 1);
                break;
            case 2:
                text = lit(unit);
                val = unit;
                break;
            case 3: {
                const auto &n = f.n[t.flag];
                text = n && *n ? QString::number(**n) : QStringLiteral("NULL");
                break;
            }
            default:
                break;
            }
            shown << text;
            statement = statement || t.text == QLatin1String("||");
        }
        o.lines << shown.join(u' ');
        if (!statement)
            continue;
        // r := r || <piece> ;  the pieces after the first ||
        const std::vector<Tok> &toks = src.lines[l];
        for (std::size_t i = 4; i < toks.size(); ++i) {
            const Tok &t = toks[i];
            if (!kept(t) || t.text == QLatin1String(";") || t.text == QLatin1String("||"))
                continue;
            if (t.inquiry == 1)
                value += QString::number(l + 1);
            else if (t.inquiry == 2)
                value += unit;
            else if (t.inquiry == 3) {
                const auto &n = f.n[t.flag];
                value += n && *n ? QString::number(**n) : QStringLiteral("-");
            } else if (t.text.startsWith(u'\''))
                value += t.text.mid(1, t.text.size() - 2);
        }
    }
    o.value = value;
    return o;
}

QString shownOutcome(const Outcome &o)
{
    if (o.error)
        return QStringLiteral("INVALID:") + *o.error;
    QStringList l = o.lines;
    while (!l.isEmpty() && l.back().isEmpty())
        l.removeLast();
    return QStringLiteral("VALID:%1:%2").arg(o.value, l.join(u'~'));
}

// ---- A planted compile error

struct Planted
{
    bool decl;        // a line of the declarations, not a statement
    const char *text; // the line, at its indentation
    bool nextLine;    // the error is at the first token of the next line (a missing semicolon)
    std::vector<std::pair<int, const char *>> rows; // each error: its column after the indentation, its text
};

const std::vector<Planted> &planted()
{
    static const char *ignored = "PL/SQL: Statement ignored";
    static const char *item = "PL/SQL: Item ignored";
    static const char *sqlIgnored = "PL/SQL: SQL Statement ignored";
    static const std::vector<Planted> all = {
        {false,
         "zq_undeclared := 1;",
         false,
         {{0, "PLS-00201: identifier 'ZQ_UNDECLARED' must be declared"}, {0, ignored}}},
        {false,
         "v := DECODE(v, 1, 2);",
         false,
         {{5, "PLS-00204: function or pseudo-column 'DECODE' may be used inside a SQL statement only"},
          {0, ignored}}},
        {false, "v;", false, {{0, "PLS-00221: 'V' is not a procedure or is undefined"}, {0, ignored}}},
        {false, "v := TRUE;", false, {{5, "PLS-00382: expression is of wrong type"}, {0, ignored}}},
        {false,
         "IF v THEN NULL; END IF;",
         false,
         {{3, "PLS-00382: expression is of wrong type"}, {0, ignored}}},
        {false,
         "RETURN v;",
         false,
         {{0, "PLS-00372: In a procedure, RETURN statement cannot contain an expression"}, {0, ignored}}},
        {false,
         "EXIT;",
         false,
         {{0, "PLS-00376: illegal EXIT/CONTINUE statement; it must appear inside a loop"}, {0, ignored}}},
        {false,
         "SELECT 1 FROM dual;",
         false,
         {{0, "PLS-00428: an INTO clause is expected in this SELECT statement"}}},
        {false,
         "DELETE FROM fz_nosuch;",
         false,
         {{12, "PL/SQL: ORA-00942: table or view does not exist"}, {0, sqlIgnored}}},
        {false,
         "a := 1;",
         false,
         {{0, "PLS-00363: expression 'A' cannot be used as an assignment target"}, {0, ignored}}},
        {false,
         "v := v + zq_none.x;",
         false,
         {{9, "PLS-00201: identifier 'ZQ_NONE' must be declared"}, {0, ignored}}},
        {false,
         "SELECT zq_col INTO v FROM dual;",
         false,
         {{7, "PL/SQL: ORA-00904: \"ZQ_COL\": invalid identifier"}, {0, sqlIgnored}}},
        {false,
         "v := 1",
         true,
         {{0, "PLS-00103: Encountered the symbol \"V\" when expecting one of the following:"}}},
        {false,
         "v := v + ;",
         false,
         {{9, "PLS-00103: Encountered the symbol \";\" when expecting one of the following:"}}},
        {true,
         "w VARCHAR2;",
         false,
         {{2, "PLS-00215: String length constraints must be in range (1 .. 32767)"}, {0, item}}},
        {true,
         "w NUMBER NOT NULL;",
         false,
         {{0, "PLS-00218: a variable declared NOT NULL must have an initialization assignment"}}},
        {true,
         "w NUMBER; w DATE; x NUMBER := w;",
         false,
         {{30, "PLS-00371: at most one declaration for 'W' is permitted"}, {18, item}}},
        {true,
         "w NUMBER NOT NULL := 1; y w%TYPE;",
         false,
         {{24, "PLS-00218: a variable declared NOT NULL must have an initialization assignment"}}},
        {true,
         "PROCEDURE zq_p; PROCEDURE zq_r IS BEGIN zq_p; END;",
         false,
         {{10, "PLS-00328: A subprogram body must be defined for the forward declaration of ZQ_P."}}},
        {false,
         "RAISE;",
         false,
         {{0, "PLS-00367: a RAISE statement with no exception name must be inside an exception handler"},
          {0, ignored}}},
        {false,
         "DBMS_OUTPUT.PUT_LINE(a => 'x', 'y');",
         false,
         {{31, "PLS-00312: a positional parameter association may not follow a named association"},
          {0, ignored}}},
        {true,
         "PROCEDURE zq_o (b OUT NUMBER := 1) IS BEGIN NULL; END;",
         false,
         {{16, "PLS-00230: OUT and IN OUT formal parameters may not have default expressions"}}},
        {false,
         "v := DBMS_OUTPUT.NEW_LINE;",
         false,
         {{17, "PLS-00222: no function with name 'NEW_LINE' exists in this scope"}, {0, ignored}}},
        {false,
         "BEGIN NULL; EXCEPTION WHEN OTHERS OR NO_DATA_FOUND THEN NULL; END;",
         false,
         {{27, "PLS-00369: no choices may appear with choice OTHERS in an exception handler"}}},
        {false,
         "BEGIN NULL; EXCEPTION WHEN OTHERS THEN NULL; WHEN NO_DATA_FOUND THEN NULL; END;",
         false,
         {{27, "PLS-00370: OTHERS handler must be last among the exception handlers of a block"}}},
        {false,
         "BEGIN NULL; EXCEPTION WHEN NO_DATA_FOUND THEN NULL; WHEN NO_DATA_FOUND THEN NULL; END;",
         false,
         {{57, "PLS-00483: exception 'NO_DATA_FOUND' may appear in at most one exception handler in this "
               "block"}}},
        {true,
         "r1 DUAL%ROWTYPE; b BOOLEAN := r1 = r1;",
         false,
         {{30, "PLS-00306: wrong number or types of arguments in call to '='"}, {17, item}}},
        {true,
         "TYPE zq_t IS RECORD (a NUMBER, a DATE);",
         false,
         {{31, "PLS-00410: duplicate fields in RECORD,TABLE or argument list are not permitted"}}},
        {false,
         "FOR r IN (SELECT dummy, dummy FROM dual) LOOP NULL; END LOOP;",
         false,
         {{10, "PLS-00402: alias required in SELECT list of cursor to avoid duplicate column names"},
          {0, sqlIgnored}}},
        {true,
         "PROCEDURE zq_a IS BEGIN zq_b; END; PROCEDURE zq_b IS BEGIN NULL; END;",
         false,
         {{24, "PLS-00313: 'ZQ_B' not declared in this scope"}, {24, ignored}}},
        {true,
         "FUNCTION zq_g RETURN NUMBER IS n NUMBER; BEGIN SELECT zq_g INTO n FROM dual; RETURN n; END;",
         false,
         {{54, "PLS-00231: function 'ZQ_G' may not be used in SQL"},
          {54, "PL/SQL: ORA-00904: : invalid identifier"},
          {47, sqlIgnored}}},
        {true, "w zq_type;", false, {{2, "PLS-00201: identifier 'ZQ_TYPE' must be declared"}, {0, item}}},
        {true, "d DATE := 1;", false, {{10, "PLS-00382: expression is of wrong type"}, {0, item}}},
    };
    return all;
}

// ---- Collections

QString sparse(Rng &r, QString *expected)
{
    static const std::vector<int> pool = {-2000000000, -1000000, -70000, -5,  -1,    0,       1,
                                          2,           3,        7,      100, 65536, 1000000, 2000000000};
    auto key = [&]() { return r.chance(50) ? r.pick(pool) : r.between(-20, 40); };
    std::map<int, int> m;
    QString body;
    const int ops = r.between(3, 14);
    for (int i = 0; i < ops; ++i) {
        const int what = r.below(10);
        if (what < 6) {
            const int k = key(), v = r.between(-99, 99);
            m[k] = v;
            body += QStringLiteral("t(%1) := %2; ").arg(k).arg(v);
        } else if (what < 8) {
            const int k = key();
            m.erase(k);
            body += QStringLiteral("t.DELETE(%1); ").arg(k);
        } else if (what < 9 || m.empty()) {
            int lo = key(), hi = key();
            if (r.chance(80) && lo > hi)
                std::swap(lo, hi);
            for (auto it = m.begin(); it != m.end();)
                it = (it->first >= lo && it->first <= hi) ? m.erase(it) : std::next(it);
            body += QStringLiteral("t.DELETE(%1, %2); ").arg(lo).arg(hi);
        } else {
            m.clear();
            body += QStringLiteral("t.DELETE; ");
        }
    }
    const int probe = key();
    QString e = QString::number(m.size()) + u':';
    for (const auto &[k, v] : m)
        e += QStringLiteral("%1=%2,").arg(k).arg(v);
    e += u':';
    for (auto it = m.rbegin(); it != m.rend(); ++it)
        e += QStringLiteral("%1,").arg(it->first);
    auto up = m.upper_bound(probe);
    auto down = m.lower_bound(probe);
    e += QStringLiteral(":%1/%2/%3/%4")
             .arg(m.count(probe) ? QStringLiteral("y") : QStringLiteral("n"))
             .arg(up == m.end() ? QStringLiteral("-") : QString::number(up->first))
             .arg(down == m.begin() ? QStringLiteral("-") : QString::number(std::prev(down)->first))
             .arg(m.count(probe) ? QString::number(m[probe]) : QStringLiteral("nd"));
    *expected = e;
    return QStringLiteral(
               "DECLARE TYPE at IS TABLE OF NUMBER INDEX BY PLS_INTEGER; t at; r VARCHAR2(32767); "
               "k PLS_INTEGER; BEGIN %1r := t.COUNT || ':'; k := t.FIRST; WHILE k IS NOT NULL LOOP "
               "r := r || k || '=' || t(k) || ','; k := t.NEXT(k); END LOOP; r := r || ':'; k := t.LAST; "
               "WHILE k IS NOT NULL LOOP r := r || k || ','; k := t.PRIOR(k); END LOOP; "
               "r := r || ':' || CASE WHEN t.EXISTS(%2) THEN 'y' ELSE 'n' END || '/' || "
               "NVL(TO_CHAR(t.NEXT(%2)), "
               "'-') || '/' || NVL(TO_CHAR(t.PRIOR(%2)), '-') || '/'; BEGIN r := r || t(%2); EXCEPTION WHEN "
               "NO_DATA_FOUND THEN r := r || 'nd'; END; :R := r; END;")
        .arg(body)
        .arg(probe);
}

QString elements(Rng &r, QString *expected)
{
    // a nested table: EXTEND and TRIM first (TRIM counts deleted elements), then DELETE
    std::vector<std::optional<int>> t;
    const int n0 = r.between(0, 5);
    QStringList init;
    for (int i = 0; i < n0; ++i) {
        t.push_back(r.between(1, 9));
        init << QString::number(*t.back());
    }
    QString body;
    QString e;
    auto err = [&](const QString &stmt, const QString &code) {
        body += QStringLiteral(
                    "BEGIN %1 r := r || 'ok,'; EXCEPTION WHEN OTHERS THEN r := r || SQLCODE || ','; END; ")
                    .arg(stmt);
        e += code + u',';
    };
    const int grow = r.between(1, 4);
    for (int i = 0; i < grow; ++i) {
        const int what = r.below(3);
        if (what == 0) {
            t.emplace_back();
            body += QStringLiteral("t.EXTEND; ");
        } else if (what == 1 && !t.empty()) {
            const int k = r.between(1, 3), from = r.between(1, int(t.size()));
            const std::optional<int> v = t[std::size_t(from - 1)];
            for (int j = 0; j < k; ++j)
                t.push_back(v);
            body += QStringLiteral("t.EXTEND(%1, %2); ").arg(k).arg(from);
        } else {
            const int k = r.between(0, 3);
            if (k <= int(t.size())) {
                t.resize(t.size() - std::size_t(k));
                err(QStringLiteral("t.TRIM(%1);").arg(k), QStringLiteral("ok"));
            } else {
                err(QStringLiteral("t.TRIM(%1);").arg(k), QStringLiteral("-6533"));
            }
        }
    }
    std::vector<bool> gone(t.size(), false);
    const int dels = t.empty() ? 0 : r.between(0, 2);
    for (int i = 0; i < dels; ++i) {
        const int a = r.between(1, int(t.size())), b = r.between(a, int(t.size()));
        if (r.chance(50)) {
            gone[std::size_t(a - 1)] = true;
            body += QStringLiteral("t.DELETE(%1); ").arg(a);
        } else {
            for (int k = a; k <= b; ++k)
                gone[std::size_t(k - 1)] = true;
            body += QStringLiteral("t.DELETE(%1, %2); ").arg(a).arg(b);
        }
    }
    // reads: each index from 0 to one past the end
    for (int i = 0; i <= int(t.size()) + 1; ++i) {
        QString code;
        if (i == 0)
            code = QStringLiteral("-6532");
        else if (i > int(t.size()))
            code = QStringLiteral("-6533");
        else if (gone[std::size_t(i - 1)])
            code = QStringLiteral("100");
        else
            code = QStringLiteral("ok");
        body += QStringLiteral("BEGIN r := r || NVL(TO_CHAR(t(%1)), 'n') || ','; EXCEPTION WHEN OTHERS THEN "
                               "r := r || SQLCODE || ','; END; ")
                    .arg(i);
        if (code == QLatin1String("ok"))
            e += (t[std::size_t(i - 1)] ? QString::number(*t[std::size_t(i - 1)]) : QStringLiteral("n")) +
                 u',';
        else
            e += code + u',';
    }
    int count = 0, first = 0, last = 0;
    for (std::size_t i = 0; i < t.size(); ++i)
        if (!gone[i]) {
            ++count;
            last = int(i) + 1;
            if (!first)
                first = last;
        }
    body += QStringLiteral("r := r || t.COUNT || '/' || NVL(TO_CHAR(t.FIRST), '-') || '/' || "
                           "NVL(TO_CHAR(t.LAST), '-') || ';'; ");
    e += QStringLiteral("%1/%2/%3;")
             .arg(count)
             .arg(first ? QString::number(first) : QStringLiteral("-"))
             .arg(last ? QString::number(last) : QStringLiteral("-"));
    // a varray: EXTEND past its LIMIT, and a collection never initialized
    const int limit = r.between(1, 4), vn = r.between(0, limit), more = r.between(0, 3);
    QStringList vinit;
    for (int i = 0; i < vn; ++i)
        vinit << QString::number(i + 1);
    err(QStringLiteral("va.EXTEND(%1);").arg(more),
        vn + more > limit ? QStringLiteral("-6532") : QStringLiteral("ok"));
    body += QStringLiteral("r := r || va.COUNT || '/' || va.LIMIT || ';'; ");
    e += QStringLiteral("%1/%2;").arg(vn + more > limit ? vn : vn + more).arg(limit);
    err(QStringLiteral("r := r || u.COUNT;"), QStringLiteral("-6531"));
    body +=
        QStringLiteral("r := r || CASE WHEN u.EXISTS(1) THEN 'y' ELSE 'n' END || CASE WHEN u IS NULL THEN "
                       "'0' END; ");
    e += QStringLiteral("n0");
    *expected = e;
    return QStringLiteral(
               "DECLARE TYPE nt IS TABLE OF NUMBER; TYPE vt IS VARRAY(%1) OF NUMBER; t nt := nt(%2); "
               "va vt := vt(%3); u nt; r VARCHAR2(32767); BEGIN %4:R := r; END;")
        .arg(limit)
        .arg(init.join(QStringLiteral(", ")), vinit.join(QStringLiteral(", ")), body);
}

// ---- Datetime and interval arithmetic: PL/SQL's variables against SQL's literals

struct Moment
{
    QString plsql, sql; // a variable's declaration in the block, and the same value written in SQL
};

QString datetimeForm(Rng &r, QString *sql)
{
    auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QChar(u'0')); };
    auto date = [&]() {
        return QStringLiteral("%1-%2-%3 %4:%5:%6")
            .arg(r.between(1990, 2030))
            .arg(two(r.between(1, 12)), two(r.between(1, 28)), two(r.between(0, 23)), two(r.between(0, 59)),
                 two(r.between(0, 59)));
    };
    auto ds = [&]() {
        return QStringLiteral("%1%2 %3:%4:%5.%6")
            .arg(r.chance(25) ? QStringLiteral("-") : QString())
            .arg(r.between(0, 30))
            .arg(two(r.between(0, 23)), two(r.between(0, 59)), two(r.between(0, 59)))
            .arg(r.between(0, 999), 3, 10, QChar(u'0'));
    };
    auto ym = [&]() {
        return QStringLiteral("%1%2-%3")
            .arg(r.chance(25) ? QStringLiteral("-") : QString())
            .arg(r.between(0, 5))
            .arg(r.between(0, 11));
    };
    const QString df = QStringLiteral("'YYYY-MM-DD HH24:MI:SS'"),
                  tf = QStringLiteral("'YYYY-MM-DD HH24:MI:SS.FF6'");
    std::map<QString, Moment> vars;
    for (const char *d : {"D1", "D2"}) {
        const QString v = date();
        vars[QLatin1String(d)] = {QStringLiteral("DATE := TO_DATE('%1', %2)").arg(v, df),
                                  QStringLiteral("TO_DATE('%1', %2)").arg(v, df)};
    }
    for (const char *t : {"T1", "T2"}) {
        const QString v = date() + QStringLiteral(".%1").arg(r.between(0, 999999), 6, 10, QChar(u'0'));
        vars[QLatin1String(t)] = {QStringLiteral("TIMESTAMP(6) := TIMESTAMP '%1'").arg(v),
                                  QStringLiteral("TIMESTAMP '%1'").arg(v)};
    }
    for (const char *i : {"I1", "I2"}) {
        const QString v = ds();
        vars[QLatin1String(i)] = {
            QStringLiteral("INTERVAL DAY(2) TO SECOND(6) := INTERVAL '%1' DAY TO SECOND").arg(v),
            QStringLiteral("INTERVAL '%1' DAY TO SECOND").arg(v)};
    }
    for (const char *y : {"Y1", "Y2"}) {
        const QString v = ym();
        vars[QLatin1String(y)] = {
            QStringLiteral("INTERVAL YEAR(2) TO MONTH := INTERVAL '%1' YEAR TO MONTH").arg(v),
            QStringLiteral("INTERVAL '%1' YEAR TO MONTH").arg(v)};
    }
    const int n = r.between(-30, 30);
    vars[QStringLiteral("N")] = {QStringLiteral("PLS_INTEGER := %1").arg(n), QString::number(n)};
    // PL/SQL's own conversions on assignment: text to a DATE by NLS_DATE_FORMAT, text to intervals,
    // a DATE to a TIMESTAMP, a TIMESTAMP to one WITH TIME ZONE in the session's zone
    const QString cd = date(), ci = ds(), cy = ym();
    vars[QStringLiteral("CD")] = {QStringLiteral("DATE := '%1'").arg(cd),
                                  QStringLiteral("TO_DATE('%1', %2)").arg(cd, df)};
    vars[QStringLiteral("CI")] = {QStringLiteral("INTERVAL DAY TO SECOND := '%1'").arg(ci),
                                  QStringLiteral("INTERVAL '%1' DAY TO SECOND").arg(ci)};
    vars[QStringLiteral("CY")] = {QStringLiteral("INTERVAL YEAR TO MONTH := '%1'").arg(cy),
                                  QStringLiteral("INTERVAL '%1' YEAR TO MONTH").arg(cy)};
    vars[QStringLiteral("CT")] = {QStringLiteral("TIMESTAMP := TO_DATE('%1', %2)").arg(cd, df),
                                  QStringLiteral("CAST(TO_DATE('%1', %2) AS TIMESTAMP)").arg(cd, df)};
    vars[QStringLiteral("CZ")] = {
        QStringLiteral("TIMESTAMP WITH TIME ZONE := TO_DATE('%1', %2)").arg(cd, df),
        QStringLiteral("FROM_TZ(CAST(TO_DATE('%1', %2) AS TIMESTAMP), SESSIONTIMEZONE)").arg(cd, df)};
    static const std::vector<QString> exprs = {
        QStringLiteral("TO_CHAR(%D1 + %I1, $D)"),
        QStringLiteral("TO_CHAR(%D1 + %Y1, $D)"),
        QStringLiteral("TO_CHAR(%T1 - %I2, $T)"),
        QStringLiteral("TO_CHAR(%T1 - %T2)"),
        QStringLiteral("TO_CHAR(%I1 + %I2)"),
        QStringLiteral("TO_CHAR(%Y1 - %Y2)"),
        QStringLiteral("TO_CHAR(%I1 * %N)"),
        QStringLiteral("TO_CHAR(%Y2 * %N)"),
        QStringLiteral(
            "EXTRACT(DAY FROM %I1) || ':' || EXTRACT(HOUR FROM %I1) || ':' || EXTRACT(SECOND FROM %I1)"),
        QStringLiteral(
            "EXTRACT(YEAR FROM %Y1) || ':' || EXTRACT(MONTH FROM %Y1) || ':' || EXTRACT(YEAR FROM %D2)"),
        QStringLiteral("TO_CHAR(ROUND(%D1 - %D2, 8))"),
        QStringLiteral("TO_CHAR((%D1 - %D2) DAY(4) TO SECOND)"),
        QStringLiteral("TO_CHAR((%T1 - %T2) DAY(4) TO SECOND(3))"),
        QStringLiteral("TO_CHAR(ADD_MONTHS(%D1, %N), $D)"),
        QStringLiteral("TO_CHAR(ROUND(MONTHS_BETWEEN(%D1, %D2), 6))"),
        QStringLiteral(
            "TO_CHAR(LAST_DAY(%D1), $D) || TO_CHAR(TRUNC(%D2, 'MM'), $D) || TO_CHAR(ROUND(%D1, 'DD'), $D)"),
        QStringLiteral("TO_CHAR(CAST(%T1 AS DATE), $D) || TO_CHAR(CAST(%D1 AS TIMESTAMP), $T)"),
        QStringLiteral("TO_CHAR(%T1 + %N, $D)"),
        QStringLiteral("TO_CHAR(%T2 + %Y1, $T)"),
        QStringLiteral("TO_CHAR(TO_DSINTERVAL('3 04:05:06') + NUMTODSINTERVAL(%N, 'MINUTE'))"),
        QStringLiteral("TO_CHAR(TO_YMINTERVAL('01-02') + NUMTOYMINTERVAL(%N, 'MONTH'))"),
        QStringLiteral("CASE WHEN %I1 > %I2 THEN 'gt' WHEN %I1 = %I2 THEN 'eq' ELSE 'lt' END"),
        QStringLiteral("CASE WHEN %D1 + %I1 BETWEEN %D2 AND %D2 + %Y1 THEN 'in' ELSE 'out' END"),
        QStringLiteral("CASE WHEN %Y1 < %Y2 THEN 'lt' WHEN %Y1 = %Y2 THEN 'eq' ELSE 'ge' END"),
        QStringLiteral("TO_CHAR(%I1) || TO_CHAR(%Y1)"),
        QStringLiteral("TO_CHAR(%CD + 1, $D) || TO_CHAR(%CI) || TO_CHAR(%CY)"),
        QStringLiteral("TO_CHAR(%CT + %CI, $T) || TO_CHAR(%CT - %T1)"),
        QStringLiteral("TO_CHAR(%CZ + %CY, 'YYYY-MM-DD HH24:MI:SS.FF6 TZH:TZM')"),
        QStringLiteral("TO_CHAR(%CD - %CI, $D) || TO_CHAR(%CD + %CY, $D)"),
    };
    QStringList picked;
    const int k = r.between(2, 6);
    for (int i = 0; i < k; ++i)
        picked << r.pick(exprs);
    auto fill = [&](const QString &e, bool inSql) {
        QString out = e;
        out.replace(QStringLiteral("$D"), df).replace(QStringLiteral("$T"), tf);
        // longer names first, so that %CD is never read as %C
        for (auto it = vars.rbegin(); it != vars.rend(); ++it)
            out.replace(u'%' + it->first, inSql ? QString(u'(' + it->second.sql + u')')
                                                : QString(QStringLiteral("v_") + it->first));
        return out;
    };
    QStringList inSql, inPlsql, decls;
    for (const QString &e : picked) {
        inSql << fill(e, true);
        inPlsql << fill(e, false);
    }
    for (const auto &[name, m] : vars)
        decls << QStringLiteral("v_%1 %2; ").arg(name, m.plsql);
    *sql = QStringLiteral("SELECT %1 FROM DUAL").arg(inSql.join(QStringLiteral(" || '|' || ")));
    return QStringLiteral("DECLARE %1BEGIN :R := %2; END;")
        .arg(decls.join(QString()), inPlsql.join(QStringLiteral(" || '|' || ")));
}

// ---- Less common syntax of units: AUTHID, DETERMINISTIC, PARALLEL_ENABLE, PIPELINED, SUBTYPE
// RANGE, records with NOT NULL fields, CHARACTER VARYING, DOUBLE PRECISION, CHAR semantics,
// labeled blocks, CASE without ELSE

QString decimalShown(long long hundredths)
{
    // NUMBER's text: no trailing zeros, no zero before the point
    const bool neg = hundredths < 0;
    const long long a = neg ? -hundredths : hundredths;
    QString s = QString::number(a / 100);
    if (a % 100) {
        QString f = QStringLiteral("%1").arg(a % 100, 2, 10, QChar(u'0'));
        while (f.endsWith(u'0'))
            f.chop(1);
        s = (a / 100 ? s : QString()) + u'.' + f;
    }
    return (neg && a ? QStringLiteral("-") : QString()) + s;
}

void syntaxForm(Rng &r, const QString &pkg, QStringList *setup, QStringList *blocks, QStringList *expected)
{
    *setup
        << QStringLiteral("CREATE TABLE %1_T (K NUMBER, S VARCHAR2(10), D DATE)").arg(pkg)
        << QStringLiteral(
               "CREATE OR REPLACE PACKAGE %1 AUTHID CURRENT_USER IS\n"
               "  TYPE nt IS TABLE OF NUMBER;\n"
               "  TYPE va IS VARRAY(3) OF NUMBER;\n"
               "  TYPE ix IS TABLE OF VARCHAR2(5) INDEX BY PLS_INTEGER;\n"
               "  TYPE r2 IS RECORD (x NUMBER, y VARCHAR2(5));\n"
               "  PROCEDURE q(a IN %1_T%ROWTYPE, b IN %1_T.K%TYPE, c IN OUT SYS_REFCURSOR, d IN va, e IN r2, "
               "f OUT nt, g IN ix);\n"
               "  SUBTYPE digit IS PLS_INTEGER RANGE 0 .. 9;\n"
               "  TYPE rec IS RECORD (a NUMBER(5, 2) NOT NULL := 0, b CHARACTER VARYING(10) := 'ab', "
               "c DOUBLE PRECISION);\n"
               "  FUNCTION f(x NUMBER) RETURN NUMBER DETERMINISTIC PARALLEL_ENABLE;\n"
               "  FUNCTION gen(n PLS_INTEGER) RETURN nt PIPELINED;\n"
               "  PROCEDURE p(a IN VARCHAR2, b OUT DATE, c IN OUT NUMBER, d BOOLEAN DEFAULT TRUE);\n"
               "END %1;")
               .arg(pkg)
        << QStringLiteral(
               "CREATE OR REPLACE PACKAGE BODY %1 IS\n"
               "  FUNCTION f(x NUMBER) RETURN NUMBER DETERMINISTIC PARALLEL_ENABLE IS BEGIN RETURN x * 2 "
               "+ 1; END f;\n"
               "  FUNCTION gen(n PLS_INTEGER) RETURN nt PIPELINED IS BEGIN FOR i IN 1 .. n LOOP PIPE "
               "ROW(f(i)); END LOOP; RETURN; END gen;\n"
               "  PROCEDURE p(a IN VARCHAR2, b OUT DATE, c IN OUT NUMBER, d BOOLEAN DEFAULT TRUE) IS "
               "BEGIN b := SYSDATE; c := c + 1; END p;\n"
               "  PROCEDURE q(a IN %1_T%ROWTYPE, b IN %1_T.K%TYPE, c IN OUT SYS_REFCURSOR, d IN va, e IN r2, "
               "f OUT nt, g IN ix) IS BEGIN NULL; END q;\n"
               "END %1;")
               .arg(pkg);
    const int k = r.between(1, 9), a = r.between(-9, 9), b = r.between(-9, 9), p = r.between(-99, 99),
              q = r.between(-2, 12), len = r.between(1, 5), c = r.between(0, 3);
    // the pipelined function is declared and compiled only: calling it is declared unsupported
    *blocks << QStringLiteral(
                   "SELECT LISTAGG(OBJECT_NAME || ':' || POSITION || ':' || NVL(ARGUMENT_NAME, '-') || "
                   "':' || DATA_TYPE || ':' || IN_OUT || ':' || DEFAULTED, ';') WITHIN GROUP (ORDER BY "
                   "OBJECT_NAME, POSITION) || '/' || %1.f(%2) FROM USER_ARGUMENTS WHERE PACKAGE_NAME = "
                   "'%1' AND OBJECT_NAME IN ('F', 'P')")
                   .arg(pkg)
                   .arg(k);
    *expected << QStringLiteral("F:0:-:NUMBER:OUT:N;F:1:X:NUMBER:IN:N;P:1:A:VARCHAR2:IN:N;P:2:B:DATE:OUT:N;"
                                "P:3:C:NUMBER:IN/OUT:N;P:4:D:PL/SQL BOOLEAN:IN:Y/%1")
                     .arg(2 * k + 1);
    // the arguments of composite types and their elements and fields, a level further down
    *blocks << QStringLiteral(
                   "SELECT LISTAGG(DATA_LEVEL || ':' || NVL(ARGUMENT_NAME, '-') || ':' || DATA_TYPE || "
                   "CASE WHEN DATA_LEVEL = 0 THEN ':' || IN_OUT END, ';') WITHIN GROUP (ORDER BY "
                   "SEQUENCE) FROM USER_ARGUMENTS WHERE PACKAGE_NAME = '%1' AND OBJECT_NAME = 'Q'")
                   .arg(pkg);
    *expected << QStringLiteral(
        "0:A:PL/SQL RECORD:IN;1:K:NUMBER;1:S:VARCHAR2;1:D:DATE;0:B:NUMBER:IN;"
        "0:C:REF CURSOR:IN/OUT;0:D:VARRAY:IN;1:-:NUMBER;0:E:PL/SQL RECORD:IN;1:X:NUMBER;"
        "1:Y:VARCHAR2;0:F:TABLE:OUT;1:-:NUMBER;0:G:PL/SQL TABLE:IN;1:-:VARCHAR2");
    *blocks
        << QStringLiteral(
               "DECLARE r VARCHAR2(4000); d %1.digit; x %1.rec; s VARCHAR2(3 CHAR); BEGIN\n"
               "<<outer>> DECLARE v NUMBER := %2; BEGIN <<inner>> DECLARE v NUMBER := %3; BEGIN "
               "r := outer.v || ',' || inner.v || ',' || v; END inner; END outer;\n"
               "x.a := %4 / 8; r := r || ',' || x.a || ',' || x.b || ',' || NVL(TO_CHAR(x.c), '-');\n"
               "BEGIN d := %5; r := r || ',' || d; EXCEPTION WHEN VALUE_ERROR THEN r := r || ',ve'; END;\n"
               "BEGIN s := RPAD('x', %6, 'y'); r := r || ',' || s; EXCEPTION WHEN VALUE_ERROR THEN "
               "r := r || ',ve'; END;\n"
               "BEGIN CASE %7 WHEN 1 THEN r := r || ',one'; WHEN 2 THEN r := r || ',two'; END CASE; "
               "EXCEPTION WHEN CASE_NOT_FOUND THEN r := r || ',cnf'; END;\n"
               "r := r || ',' || %1.f(%2) || ',' || CASE WHEN %2 > %3 THEN 'gt' WHEN %2 = %3 THEN 'eq' END;\n"
               ":R := r; END;")
               .arg(pkg)
               .arg(a)
               .arg(b)
               .arg(p)
               .arg(q)
               .arg(len)
               .arg(c);
    // p / 8 in thousandths, rounded half away from zero to hundredths
    const long long th = (long long)(p)*125;
    const long long hu = th >= 0 ? (th + 5) / 10 : -((-th + 5) / 10);
    QString e = QStringLiteral("%1,%2,%2,%3,ab,-").arg(a).arg(b).arg(decimalShown(hu));
    e += q >= 0 && q <= 9 ? QStringLiteral(",%1").arg(q) : QStringLiteral(",ve");
    e += len <= 3 ? u',' + QStringLiteral("x") + QString(len - 1, u'y') : QStringLiteral(",ve");
    e += c == 1 ? QStringLiteral(",one") : c == 2 ? QStringLiteral(",two") : QStringLiteral(",cnf");
    e += QStringLiteral(",%1,%2").arg(2 * a + 1).arg(a > b    ? QStringLiteral("gt")
                                                     : a == b ? QStringLiteral("eq")
                                                              : QString());
    *expected << e;
}

// ---- Where an error was raised, and names taken apart

void backtraceForm(Rng &r, const QString &unit, QStringList *setup, QStringList *blocks,
                   QStringList *expected)
{
    const QString inner = unit + QStringLiteral("_B"), outer = unit + QStringLiteral("_A");
    const int f1 = r.between(0, 3), f2 = r.between(0, 3), kind = r.below(3), code = 20000 + r.between(0, 999);
    QStringList b = {QStringLiteral("PROCEDURE %1(k NUMBER) IS").arg(inner),
                     QStringLiteral("  n NUMBER := 0;"), QStringLiteral("BEGIN")};
    for (int i = 0; i < f1; ++i)
        b << QStringLiteral("  n := n + k;");
    QString raised, message;
    switch (kind) {
    case 0:
        raised = QStringLiteral("  RAISE_APPLICATION_ERROR(-%1, 'm' || k);").arg(code);
        message = QStringLiteral("ORA-%1: m1").arg(code);
        break;
    case 1:
        raised = QStringLiteral("  n := k / (k - 1);");
        message = QStringLiteral("ORA-01476: divisor is equal to zero");
        break;
    default:
        raised = QStringLiteral("  SELECT 1 INTO n FROM DUAL WHERE 1 = 0;");
        message = QStringLiteral("ORA-01403: no data found");
        break;
    }
    b << raised;
    const int lineB = int(b.size());
    b << QStringLiteral("END;");
    QStringList a = {QStringLiteral("PROCEDURE %1 IS").arg(outer), QStringLiteral("BEGIN")};
    for (int i = 0; i < f2; ++i)
        a << QStringLiteral("  NULL;");
    a << QStringLiteral("  %1(1);").arg(inner);
    const int lineA = int(a.size());
    a << QStringLiteral("END;");
    *setup << QStringLiteral("CREATE OR REPLACE ") + b.join(u'\n')
           << QStringLiteral("CREATE OR REPLACE ") + a.join(u'\n');
    const int sqlcode = kind == 0 ? -code : kind == 1 ? -1476 : 100;
    *blocks << QStringLiteral(
                   "BEGIN\n  %1;\nEXCEPTION WHEN OTHERS THEN :R := SQLCODE || '|' || SQLERRM || '|' || "
                   "DBMS_UTILITY.FORMAT_ERROR_BACKTRACE || '|' || DBMS_UTILITY.FORMAT_ERROR_STACK; END;")
                   .arg(outer);
    *expected << QStringLiteral(
                     "%1|%2|ORA-06512: at \"SYSTEM.%3\", line %4\nORA-06512: at \"SYSTEM.%5\", line "
                     "%6\nORA-06512: at line 2\n|%2\n")
                     .arg(sqlcode)
                     .arg(message, inner)
                     .arg(lineB)
                     .arg(outer)
                     .arg(lineA);
    // NAME_TOKENIZE: up to three names, plain (read in capitals) or quoted (as written), a link
    static const std::vector<QString> plain = {QStringLiteral("scott"), QStringLiteral("emp_1"),
                                               QStringLiteral("x$y"), QStringLiteral("a#b"),
                                               QStringLiteral("Pk")};
    static const std::vector<QString> quoted = {QStringLiteral("\"Mixed\""), QStringLiteral("\"a b\""),
                                                QStringLiteral("\"x.y\"")};
    const int parts = r.between(1, 3);
    QStringList written, read;
    for (int i = 0; i < parts; ++i) {
        const bool q = r.chance(30);
        const QString w = q ? r.pick(quoted) : r.pick(plain);
        written << w;
        read << (q ? w.mid(1, w.size() - 2) : w.toUpper());
    }
    QString name = written.join(u'.'), link;
    if (r.chance(30)) {
        link = r.chance(50) ? QStringLiteral("db") : QStringLiteral("db.world");
        name += u'@' + link;
    }
    const int end = int(name.size());
    if (r.chance(30))
        name += QStringLiteral(", rest");
    while (read.size() < 3)
        read << QStringLiteral("-");
    *blocks << QStringLiteral(
                   "DECLARE a VARCHAR2(30); b VARCHAR2(30); c VARCHAR2(30); l VARCHAR2(30); p "
                   "BINARY_INTEGER; t0 NUMBER := DBMS_UTILITY.GET_TIME; BEGIN "
                   "DBMS_UTILITY.NAME_TOKENIZE(%1, a, b, c, l, p); :R := a || '|' || NVL(b, '-') || '|' || "
                   "NVL(c, '-') || '|' || NVL(l, '-') || '|' || p || '|' || CASE WHEN "
                   "DBMS_UTILITY.GET_TIME - t0 BETWEEN 0 AND 6000 THEN 'time' END; END;")
                   .arg(lit(name));
    *expected << QStringLiteral("%1|%2|%3|%4|%5|time")
                     .arg(read[0], read[1], read[2], link.isEmpty() ? QStringLiteral("-") : link.toUpper())
                     .arg(end);
}

// ---- Nested tables of every scalar kind as multisets: equal values written apart are one element

QString multisetKinds(Rng &r, QString *expected)
{
    struct Kind
    {
        const char *type;
        std::vector<std::pair<const char *, int>> pool; // a value and which of the equal values it is
    };
    static const std::vector<Kind> kinds = {
        {"NUMBER", {{"1", 0}, {"2.5", 1}, {"1.0", 0}, {"-3", 2}}},
        {"VARCHAR2(10)", {{"'a'", 0}, {"'B'", 1}, {"'a '", 2}, {"'b'", 3}}},
        {"DATE",
         {{"DATE '2020-01-01'", 0},
          {"DATE '2020-01-02'", 1},
          {"TO_DATE('2020-01-01 00:00:01', 'YYYY-MM-DD HH24:MI:SS')", 2},
          {"DATE '2020-01-02' - 1", 0}}},
        {"TIMESTAMP",
         {{"TIMESTAMP '2020-01-01 00:00:00.5'", 0},
          {"TIMESTAMP '2020-01-01 00:00:00.25'", 1},
          {"TIMESTAMP '2020-01-01 00:00:00.500'", 0},
          {"TIMESTAMP '2020-01-01 00:00:00'", 2}}},
        {"TIMESTAMP WITH TIME ZONE",
         {{"TIMESTAMP '2020-01-01 10:00:00 +00:00'", 0},
          {"TIMESTAMP '2020-01-01 11:00:00 +01:00'", 0},
          {"TIMESTAMP '2020-01-01 10:00:00 +01:00'", 1},
          {"TIMESTAMP '2020-01-01 09:00:00 -01:00'", 0}}},
        {"INTERVAL DAY TO SECOND",
         {{"INTERVAL '1' DAY", 0},
          {"INTERVAL '24' HOUR", 0},
          {"INTERVAL '1 00:00:01' DAY TO SECOND", 1},
          {"INTERVAL '90' MINUTE", 2}}},
        {"INTERVAL YEAR TO MONTH",
         {{"INTERVAL '1' YEAR", 0},
          {"INTERVAL '12' MONTH", 0},
          {"INTERVAL '1-1' YEAR TO MONTH", 1},
          {"INTERVAL '2' YEAR", 2}}},
        {"BOOLEAN", {{"TRUE", 0}, {"FALSE", 1}, {"1 = 1", 0}, {"1 > 2", 1}}},
        {"RAW(4)",
         {{"HEXTORAW('0A')", 0}, {"HEXTORAW('0a')", 0}, {"HEXTORAW('0B0C')", 1}, {"HEXTORAW('FF')", 2}}},
    };
    const Kind &k = r.pick(kinds);
    auto draw = [&](int lo, int hi, std::map<int, int> *m) {
        QStringList out;
        const int n = r.between(lo, hi);
        for (int i = 0; i < n; ++i) {
            const auto &v = r.pick(k.pool);
            out << QLatin1String(v.first);
            ++(*m)[v.second];
        }
        return out.join(QStringLiteral(", "));
    };
    std::map<int, int> a, b;
    const QString as = draw(1, 5, &a), bs = draw(1, 4, &b);
    const auto &x = r.pick(k.pool);
    auto count = [](const std::map<int, int> &m, int id) {
        const auto it = m.find(id);
        return it == m.end() ? 0 : it->second;
    };
    int setA = 0, unionD = 0, inter = 0, exceptD = 0;
    bool isSet = true, sub = true;
    std::set<int> ids;
    for (const auto &[id, n] : a)
        ids.insert(id);
    for (const auto &[id, n] : b)
        ids.insert(id);
    for (int id : ids) {
        const int ca = count(a, id), cb = count(b, id);
        setA += ca > 0;
        unionD += 1;
        inter += std::min(ca, cb);
        exceptD += ca > 0 && cb == 0;
        isSet = isSet && ca <= 1;
        sub = sub && ca <= cb;
    }
    auto card = [](int n) { return n ? QString::number(n) : QStringLiteral("-"); };
    *expected = QStringLiteral("%1,%2,%3,%4,%5%6%7%8%9n")
                    .arg(card(setA), card(unionD), card(inter), card(exceptD))
                    .arg(QChar(count(a, x.second) ? u'T' : u'F'))
                    .arg(QChar(count(b, x.second) ? u'F' : u'T'))
                    .arg(QChar(isSet ? u'F' : u'T'))
                    .arg(QChar(sub ? u'F' : u'T'))
                    .arg(QChar(u'T'));
    return QStringLiteral(
               "DECLARE TYPE t IS TABLE OF %1; a t := t(%2); b t := t(%3); u t; x %1 := %4; r VARCHAR2(400); "
               "FUNCTION tf(c BOOLEAN) RETURN VARCHAR2 IS BEGIN RETURN CASE WHEN c THEN 'T' WHEN NOT c THEN "
               "'F' "
               "ELSE 'U' END; END; BEGIN "
               "r := NVL(TO_CHAR(CARDINALITY(SET(a))), '-') || ',' || NVL(TO_CHAR(CARDINALITY(a MULTISET "
               "UNION "
               "DISTINCT b)), '-') || ',' || NVL(TO_CHAR(CARDINALITY(a MULTISET INTERSECT b)), '-') || ',' "
               "|| "
               "NVL(TO_CHAR(CARDINALITY(a MULTISET EXCEPT DISTINCT b)), '-') || ',' || tf(x MEMBER OF a) || "
               "tf(x NOT MEMBER OF b) || tf(a IS NOT A SET) || tf(a NOT SUBMULTISET OF b) || tf(b IS NOT "
               "EMPTY) "
               "|| CASE WHEN (u MULTISET UNION a) IS NULL THEN 'n' ELSE 'v' END; :R := r; END;")
        .arg(QLatin1String(k.type), as, bs, QLatin1String(x.first));
}

// ---- The errors of everyday statements, each caught where it is raised

QString faultsForm(Rng &r, const QString &table, QString *expected)
{
    // each item appends its own values to r; the SQLCODE of what it raises is appended for it
    static const std::vector<std::pair<const char *, const char *>> items = {
        {"DECLARE CURSOR c IS SELECT 1 x FROM DUAL; n NUMBER; BEGIN FETCH c INTO n; END;", "-1001"},
        {"DECLARE CURSOR c IS SELECT 1 x FROM DUAL; BEGIN OPEN c; OPEN c; END;", "-6511"},
        {"DECLARE CURSOR c IS SELECT 1 x FROM DUAL; BEGIN CLOSE c; END;", "-1001"},
        {"DECLARE CURSOR c IS SELECT 1 x FROM DUAL; BEGIN IF c%ROWCOUNT > 0 THEN NULL; END IF; END;",
         "-1001"},
        {"DECLARE n NUMBER; BEGIN SELECT 1 INTO n FROM DUAL CONNECT BY LEVEL <= 2; END;", "-1422"},
        {"DECLARE n NUMBER; BEGIN SELECT 1 INTO n FROM DUAL WHERE 1 = 0; END;", "100"},
        {"DECLARE TYPE a IS TABLE OF NUMBER INDEX BY VARCHAR2(5); t a; k VARCHAR2(5); BEGIN t(k) := 1; END;",
         "-6502"},
        {"DECLARE TYPE n IS TABLE OF NUMBER; t n; BEGIN t(1) := 1; END;", "-6531"},
        {"DECLARE TYPE n IS TABLE OF NUMBER; t n := n(1); BEGIN t(0) := 1; END;", "-6532"},
        {"DECLARE TYPE n IS TABLE OF NUMBER; t n := n(1); BEGIN t(2) := 1; END;", "-6533"},
        {"DECLARE TYPE v IS VARRAY(2) OF NUMBER; t v := v(1, 2); BEGIN t.EXTEND; END;", "-6532"},
        {"DECLARE v VARCHAR2(3); BEGIN v := 'abcd'; END;", "-6502"},
        {"DECLARE v NUMBER(2); BEGIN v := 123; END;", "-6502"},
        {"DECLARE v NUMBER; BEGIN v := TO_NUMBER('1x'); END;", "-6502"},
        {"DECLARE n NUMBER; BEGIN EXECUTE IMMEDIATE 'SELECT :a + :b FROM DUAL' INTO n USING 1; END;",
         "-1008"},
        {"DECLARE n NUMBER; BEGIN EXECUTE IMMEDIATE 'SELECT :a FROM DUAL' INTO n USING 1, 2; END;", "-1006"},
        {"DECLARE n NUMBER; BEGIN EXECUTE IMMEDIATE 'SELECT /* :x */ :a -- :y' || CHR(10) || ' + 1 FROM "
         "DUAL' "
         "INTO n USING 5; r := r || n; END;",
         "6ok"},
        {"BEGIN RAISE_APPLICATION_ERROR(-19999, 'x'); END;", "-21000"},
        {"BEGIN RAISE_APPLICATION_ERROR(-20999, 'x'); END;", "-20999"},
        {"DECLARE e EXCEPTION; PRAGMA EXCEPTION_INIT(e, -1476); n NUMBER := 0; BEGIN n := 1 / n; EXCEPTION "
         "WHEN e THEN r := r || 'e'; END;",
         "eok"},
        {"DECLARE e EXCEPTION; PRAGMA EXCEPTION_INIT(e, -20001); BEGIN RAISE e; EXCEPTION WHEN OTHERS THEN "
         "r := r || SQLERRM(-20001) || '/' || SQLERRM(-1403) || '/' || SQLERRM(0); END;",
         "ORA-20001: /ORA-01403: no data found/ORA-0000: normal, successful completionok"},
        {"DECLARE x %T%ROWTYPE; BEGIN x.K := 1; x.S := 'ab'; INSERT INTO %T VALUES x; x.S := 'cd'; UPDATE %T "
         "SET ROW = x WHERE K = 1; SELECT K || S INTO x.S FROM %T WHERE K = 1; r := r || x.S; DELETE FROM %T "
         "WHERE K = 1; END;",
         "1cdok"},
        {"DECLARE x %T%ROWTYPE; BEGIN x.K := 2; INSERT INTO %T VALUES x; INSERT INTO %T VALUES x; END;",
         "-1"},
        {"DECLARE x %T%ROWTYPE; BEGIN x.S := 'toolong'; END;", "-6502"},
        // RETURNING INTO of a record's INSERT is declared unsupported
        {"DECLARE x %T%ROWTYPE; BEGIN x.K := 3; x.S := 'q'; INSERT INTO %T VALUES x RETURNING K, S INTO x.K, "
         "x.S; "
         "r := r || x.K || x.S || SQL%ROWCOUNT; DELETE FROM %T WHERE K = 3; END;",
         "-3001"},
    };
    QString body, e;
    const int n = r.between(2, 6);
    for (int i = 0; i < n; ++i) {
        const auto &it = r.pick(items);
        QString text = QLatin1String(it.first);
        text.replace(QStringLiteral("%T"), table);
        body += QStringLiteral("BEGIN %1 r := r || 'ok'; EXCEPTION WHEN OTHERS THEN r := r || SQLCODE; END; "
                               "r := r || ','; ")
                    .arg(text);
        e += QLatin1String(it.second) + u',';
    }
    *expected = e;
    return QStringLiteral("DECLARE r VARCHAR2(4000); BEGIN DELETE FROM %1; %2:R := r; END;").arg(table, body);
}

// ---- Names and overloads

// A package whose body resolves names in each documented way (its own private items through
// the package's name, block labels, a subprogram's name qualifying its parameter in PL/SQL and
// in its SQL, the schema) and calls overloads told apart by type family, by parameter name, by
// number with defaults, and a procedure and a function of one name by the call; declarations
// repeated but never used. RUN gives what each piece appends, by the tester's model.
void resolutionForm(Rng &r, const QString &pkg, QStringList *setup, QString *call, QString *expected)
{
    const int k = r.between(1, 99), k2 = r.between(1, 99);
    setup->append(
        QStringLiteral("CREATE OR REPLACE PACKAGE %1 IS\n"
                       "  g VARCHAR2(400);\n"
                       "  h VARCHAR2(10);\n"
                       "  FUNCTION run RETURN VARCHAR2;\n"
                       "  PROCEDURE ts (u VARCHAR2, s VARCHAR2 DEFAULT NULL);\n"
                       "  FUNCTION ts (u VARCHAR2, s VARCHAR2 DEFAULT NULL, b BOOLEAN DEFAULT TRUE) "
                       "RETURN VARCHAR2;\n"
                       "END;")
            .arg(pkg));
    QStringList body = {
        QStringLiteral("CREATE OR REPLACE PACKAGE BODY %1 IS").arg(pkg),
        QStringLiteral("  gc_k CONSTANT NUMBER := %1;").arg(k),
        QStringLiteral("  g_v NUMBER := 0;"),
        QStringLiteral("  TYPE t_rec IS RECORD (a NUMBER);"),
        QStringLiteral("  CURSOR c_one IS SELECT %1 v FROM dual;").arg(k2),
        QStringLiteral("  FUNCTION ov (x NUMBER) RETURN VARCHAR2 IS BEGIN RETURN 'n'; END;"),
        QStringLiteral("  FUNCTION ov (x VARCHAR2) RETURN VARCHAR2 IS BEGIN RETURN 'c'; END;"),
        QStringLiteral("  FUNCTION ov (x DATE) RETURN VARCHAR2 IS BEGIN RETURN 'd'; END;"),
        QStringLiteral("  FUNCTION nm (a NUMBER) RETURN VARCHAR2 IS BEGIN RETURN 'a' || a; END;"),
        QStringLiteral("  FUNCTION nm (b NUMBER) RETURN VARCHAR2 IS BEGIN RETURN 'b' || b; END;"),
        QStringLiteral("  FUNCTION df (x NUMBER) RETURN VARCHAR2 IS BEGIN RETURN 'one'; END;"),
        QStringLiteral(
            "  FUNCTION df (x NUMBER, y NUMBER, z NUMBER DEFAULT 0) RETURN VARCHAR2 IS BEGIN RETURN "
            "'two'; END;"),
        QStringLiteral(
            "  FUNCTION sq (x NUMBER) RETURN NUMBER IS BEGIN DECLARE x NUMBER := 100; BEGIN RETURN sq.x "
            "+ x; END; END;"),
        QStringLiteral(
            "  FUNCTION fq (dummy VARCHAR2) RETURN NUMBER IS n NUMBER; BEGIN SELECT COUNT(*) INTO n "
            "FROM dual WHERE dual.dummy = fq.dummy; RETURN n; END;"),
        QStringLiteral(
            "  PROCEDURE ts (u VARCHAR2, s VARCHAR2 DEFAULT NULL) IS BEGIN g := g || 'p' || u; END;"),
        QStringLiteral("  FUNCTION ts (u VARCHAR2, s VARCHAR2 DEFAULT NULL, b BOOLEAN DEFAULT TRUE) RETURN "
                       "VARCHAR2 IS BEGIN RETURN 'f' || u; END;"),
        QStringLiteral("  FUNCTION run RETURN VARCHAR2 IS r VARCHAR2(4000); u NUMBER; u DATE;"),
        QStringLiteral("  BEGIN"),
    };
    QStringList shown;
    QString g; // the package header's G as the pieces leave it
    int v = 0;
    const QString q = r.chance(50) ? pkg + u'.' : QString(); // the package's own name, or none
    const int pieces = r.between(3, 8);
    for (int i = 0; i < pieces; ++i) {
        const int n = r.between(1, 50);
        switch (r.below(12)) {
        case 0:
            body << QStringLiteral("    r := r || %1.gc_k || ';';").arg(pkg);
            shown << QString::number(k);
            break;
        case 1:
            body << QStringLiteral("    %1.g_v := %1.g_v + %2; r := r || %1.g_v || ';';").arg(pkg).arg(n);
            v += n;
            shown << QString::number(v);
            break;
        case 2: {
            static const std::vector<std::pair<const char *, const char *>> args = {
                {"%1", "n"},       {"'%1'", "c"},        {"DATE '2001-01-%1'", "d"},
                {"%1 + 0.5", "n"}, {"TO_CHAR(%1)", "c"}, {"SYSDATE + %1", "d"}};
            const auto &[form, letter] = r.pick(args);
            const QString arg =
                QString::fromLatin1(form).arg(QString::number(n % 28 + 1).rightJustified(2, u'0'));
            body << QStringLiteral("    r := r || %1ov(%2) || ';';").arg(q, arg);
            shown << QString::fromLatin1(letter);
            break;
        }
        case 3: {
            const bool b = r.chance(50);
            const QString param = b ? QStringLiteral("b") : QStringLiteral("a");
            body << QStringLiteral("    r := r || %1nm(%2 => %3) || ';';").arg(q, param).arg(n);
            shown << param + QString::number(n);
            break;
        }
        case 4: {
            const int given = r.between(1, 3);
            QStringList a;
            for (int j = 0; j < given; ++j)
                a << QString::number(n + j);
            body << QStringLiteral("    r := r || %1df(%2) || ';';").arg(q, a.join(QStringLiteral(", ")));
            shown << (given == 1 ? QStringLiteral("one") : QStringLiteral("two"));
            break;
        }
        case 5:
            body << QStringLiteral("    %1ts('s%2'); r := r || %1ts('e%2') || ';';").arg(q).arg(n);
            g += QStringLiteral("ps%1").arg(n);
            shown << QStringLiteral("fe%1").arg(n);
            break;
        case 6:
            body << QStringLiteral(
                        "    <<o%1>> DECLARE x NUMBER := %2; BEGIN DECLARE x NUMBER := %3; BEGIN r := r "
                        "|| o%1.x || '-' || x || ';'; END; END;")
                        .arg(i)
                        .arg(n)
                        .arg(n + 1);
            shown << QStringLiteral("%1-%2").arg(n).arg(n + 1);
            break;
        case 7:
            body << QStringLiteral("    r := r || %1sq(%2) || ';';").arg(q).arg(n);
            shown << QString::number(n + 100);
            break;
        case 8: {
            const bool x = r.chance(50);
            body << QStringLiteral("    r := r || %1fq('%2') || ';';")
                        .arg(q, x ? QStringLiteral("X") : QStringLiteral("Y"));
            shown << (x ? QStringLiteral("1") : QStringLiteral("0"));
            break;
        }
        case 9:
            body << QStringLiteral("    DECLARE d NUMBER; d DATE; BEGIN r := r || 'u%1;'; END;").arg(n);
            shown << QStringLiteral("u%1").arg(n);
            break;
        case 10:
            body << QStringLiteral(
                        "    DECLARE rec %1.t_rec; BEGIN rec.a := %2; r := r || rec.a || ';'; END;")
                        .arg(pkg)
                        .arg(n);
            shown << QString::number(n);
            break;
        default:
            body << QStringLiteral("    FOR c IN %1.c_one LOOP r := r || c.v || ';'; END LOOP;").arg(pkg);
            shown << QString::number(k2);
            break;
        }
    }
    body << QStringLiteral("    RETURN r || g;") << QStringLiteral("  END;") << QStringLiteral("END;");
    setup->append(body.join(u'\n'));
    *call =
        QStringLiteral("BEGIN :R := %1.run; END;").arg(r.chance(50) ? QStringLiteral("SYSTEM.") + pkg : pkg);
    *expected = shown.join(u';') + u';' + g;
}

} // namespace

void Tester::makeUnits(Generator &, const Schema &, Check &c)
{
    c.form = m_rng.below(kForms);
    // the form's shape is drawn from this one number, so that a reduction keeps it whole
    c.select.push_back(leaf(Ty::Num, QString::number(m_rng.between(1, 999999))));
}

Verdict Tester::evaluateUnits(engine::Session &s, const Check &c)
{
    Verdict v;
    const int form = std::clamp(c.form, 0, int(kForms) - 1);
    if (c.select.size() != 1)
        return v;
    bool ok = false;
    const int seed = c.select.front()->render().toInt(&ok);
    if (!ok || seed < 1)
        return v;
    Rng r(std::uint64_t(seed) * 7919 + std::uint64_t(form));
    QStringList got, expected, teardown;
    QString why;
    Verdict ignored;
    // a query's rows joined, or its error's number
    auto rowsOf = [&](const QString &sql) -> QString {
        const Answer a = ask(s, sql, v);
        if (!a.ok) {
            if (v.status == Verdict::Refused) {
                v.status = Verdict::Agrees;
                v.detail.clear();
            }
            return QStringLiteral("ORA-%1").arg(a.code, 5, 10, QChar(u'0'));
        }
        return a.rows.join(u';');
    };
    auto blockValue = [&](const QString &block) -> QString {
        v.statements << block;
        const QString value = runBlock(s, block, v, false);
        if (v.status == Verdict::Refused) {
            const QString e = v.detail.section(QStringLiteral(" in: "), 0, 0);
            v.status = Verdict::Agrees;
            v.detail.clear();
            return e.left(9);
        }
        return value;
    };
    // a statement whose clean error is part of the answer; an internal one is a finding
    auto quiet = [&](const QString &sql) {
        Verdict w;
        const Answer a = ask(s, sql, w);
        v.statements << w.statements;
        if (w.status == Verdict::Internal && v.status != Verdict::Internal) {
            v.status = w.status;
            v.code = w.code;
            v.detail = w.detail;
        }
        return a;
    };
    auto finish = [&]() {
        for (const QString &sql : teardown)
            ask(s, sql, ignored);
        v.statements << teardown;
    };

    switch (form) {
    case Preprocessed: {
        const QString unit = QStringLiteral("FZ_CC%1").arg(nextSerial());
        Text src = Preprocess(r, unit).build();
        QStringList text;
        for (const auto &line : src.lines) {
            QStringList toks;
            for (const Tok &t : line)
                toks << t.text;
            text << QStringLiteral("  ") + toks.join(u' ');
        }
        text.front() = text.front().trimmed();
        const Flags f1 = drawFlags(r), f2 = drawFlags(r);
        teardown << QStringLiteral("ALTER SESSION SET PLSQL_CCFLAGS = ''")
                 << QStringLiteral("DROP FUNCTION %1").arg(unit);
        const QString errors =
            QStringLiteral(
                "SELECT * FROM (SELECT LINE || '|' || TEXT FROM USER_ERRORS WHERE NAME = '%1' ORDER BY "
                "SEQUENCE) WHERE ROWNUM = 1")
                .arg(unit);
        auto outcome = [&](bool print) -> QString {
            const QString status =
                rowsOf(QStringLiteral("SELECT STATUS FROM USER_OBJECTS WHERE OBJECT_NAME = '%1'").arg(unit));
            if (status != QLatin1String("VALID"))
                return status + u':' + rowsOf(errors);
            const QString value = rowsOf(QStringLiteral("SELECT %1 FROM DUAL").arg(unit));
            const QString lines = blockValue(
                (print ? QStringLiteral(
                             "DECLARE l DBMS_OUTPUT.CHARARR; k INTEGER := 100000; r VARCHAR2(32767); "
                             "BEGIN DBMS_OUTPUT.ENABLE(NULL); "
                             "DBMS_PREPROCESSOR.PRINT_POST_PROCESSED_SOURCE('FUNCTION', NULL, '%1'); "
                             "DBMS_OUTPUT.GET_LINES(l, k); FOR i IN 1 .. k LOOP r := r || l(i) || '~'; "
                             "END LOOP; DBMS_OUTPUT.DISABLE; :R := r; END;")
                       : QStringLiteral(
                             "DECLARE l DBMS_PREPROCESSOR.SOURCE_LINES_T; r VARCHAR2(32767); BEGIN "
                             "l := DBMS_PREPROCESSOR.GET_POST_PROCESSED_SOURCE('FUNCTION', NULL, '%1'); "
                             "FOR i IN 1 .. l.COUNT LOOP r := r || l(i) || '~'; END LOOP; :R := r; END;"))
                    .arg(unit));
            QStringList shown;
            for (const QString &l : QString(lines).replace(kNull, QString()).split(u'~'))
                shown << l.simplified();
            while (!shown.isEmpty() && shown.back().isEmpty())
                shown.removeLast();
            return QStringLiteral("VALID:%1:%2").arg(value, shown.join(u'~'));
        };
        if (!control(s, QStringLiteral("ALTER SESSION SET PLSQL_CCFLAGS = %1").arg(lit(f1.text)), v).ok) {
            finish();
            return v;
        }
        ask(s, QStringLiteral("CREATE OR REPLACE ") + text.join(u'\n'), v);
        if (v.status != Verdict::Agrees) {
            finish();
            return v;
        }
        got << outcome(false);
        expected << shownOutcome(model(src, f1, unit));
        // compiled again with other flags, then again with the unit's own while the session's differ
        quiet(QStringLiteral("ALTER FUNCTION %1 COMPILE PLSQL_CCFLAGS = %2").arg(unit, lit(f2.text)));
        got << outcome(true);
        expected << shownOutcome(model(src, f2, unit));
        quiet(QStringLiteral("ALTER FUNCTION %1 COMPILE REUSE SETTINGS").arg(unit));
        got << outcome(false);
        expected << expected.back();
        why =
            QStringLiteral("the tester's model of conditional compilation: the flags %1, then %2 (ALTER ... "
                           "COMPILE), then the unit's own again (REUSE SETTINGS) choose the branches; text "
                           "left out is blanks, $$PLSQL_LINE the line, $$PLSQL_UNIT the unit's name")
                .arg(lit(f1.text), lit(f2.text));
        break;
    }
    case CompileError: {
        const int serial = nextSerial();
        const QString unit = QStringLiteral("FZ_CE%1").arg(serial),
                      caller = QStringLiteral("FZ_CD%1").arg(serial);
        const Planted &e = r.pick(planted());
        const QString indent(r.between(1, 6), u' ');
        QStringList head = {QStringLiteral("PROCEDURE %1 (a IN NUMBER) IS").arg(unit),
                            QStringLiteral("  v NUMBER := 0;")};
        const int extraDecls = r.between(0, 2), before = r.between(0, 3), after = r.between(1, 3);
        for (int i = 0; i < extraDecls; ++i)
            head << QStringLiteral("  x%1 NUMBER := %1;").arg(i);
        QStringList body = {QStringLiteral("BEGIN")};
        for (int i = 0; i < before; ++i)
            body << QString(r.between(1, 6), u' ') + QStringLiteral("v := v + a;");
        QStringList tail;
        for (int i = 0; i < after; ++i)
            tail << QString(r.between(1, 6), u' ') + QStringLiteral("v := v * 2;");
        tail << QStringLiteral("END;");
        QStringList bad = head, good = head;
        int line = 0, col = 0;
        if (e.decl) {
            bad << indent + QLatin1String(e.text);
            line = int(bad.size());
            bad << body;
            good << body << indent + QStringLiteral("NULL;");
        } else {
            bad << body << indent + QLatin1String(e.text);
            good << body << indent + QStringLiteral("NULL;");
            line = int(bad.size());
        }
        col = int(indent.size()) + 1;
        if (e.nextLine) {
            line += 1;
            col = int(tail.front().size() - tail.front().trimmed().size()) + 1;
        }
        bad << tail;
        good << tail;
        QStringList want;
        for (const auto &[at, text] : e.rows)
            want << QStringLiteral("%1|%2|%3").arg(line).arg(col + at).arg(QLatin1String(text));
        teardown << QStringLiteral("DROP PROCEDURE %1").arg(caller)
                 << QStringLiteral("DROP PROCEDURE %1").arg(unit);
        const QString callerText = QStringLiteral("PROCEDURE %1 IS BEGIN %2(1); END;").arg(caller, unit);
        for (const QString &sql : QStringList{QStringLiteral("CREATE OR REPLACE ") + good.join(u'\n'),
                                              QStringLiteral("CREATE OR REPLACE ") + callerText}) {
            if (!control(s, sql, v).ok) {
                finish();
                return v;
            }
        }
        const QString statuses =
            QStringLiteral("SELECT LISTAGG(OBJECT_NAME || '=' || STATUS, ',') WITHIN GROUP "
                           "(ORDER BY OBJECT_NAME) FROM USER_OBJECTS WHERE OBJECT_NAME IN "
                           "('%1', '%2')")
                .arg(unit, caller);
        auto errorsOf = [&](const QString &name, const QStringList &model) {
            const Answer a =
                ask(s,
                    QStringLiteral("SELECT LINE || '|' || POSITION || '|' || TEXT FROM USER_ERRORS "
                                   "WHERE NAME = '%1' ORDER BY SEQUENCE")
                        .arg(name),
                    v);
            QStringList rows = a.rows;
            // a message of many lines is compared by its first
            for (int i = 0; i < rows.size() && i < model.size(); ++i)
                rows[i] = rows[i].section(u'\n', 0, 0);
            got << rows.join(u';');
            expected << model.join(u';');
        };
        ask(s, QStringLiteral("CREATE OR REPLACE ") + bad.join(u'\n'), v);
        got << rowsOf(statuses);
        expected << QStringLiteral("%1=INVALID,%2=INVALID").arg(caller, unit);
        errorsOf(unit, want);
        // the caller compiled at its call fails on the unit
        {
            const Answer a = quiet(QStringLiteral("BEGIN %1; END;").arg(caller));
            got << QStringLiteral("%1:%2").arg(a.code).arg(
                a.error.contains(QStringLiteral("PLS-00905: object SYSTEM.%1 is invalid").arg(caller))
                    ? QStringLiteral("PLS-00905")
                    : a.error);
            expected << QStringLiteral("6550:PLS-00905");
        }
        const int at = int(QStringLiteral("PROCEDURE %1 IS BEGIN ").arg(caller).size()) + 1;
        errorsOf(caller, {QStringLiteral("1|%1|PLS-00905: object SYSTEM.%2 is invalid").arg(at).arg(unit),
                          QStringLiteral("1|%1|PL/SQL: Statement ignored").arg(at)});
        ask(s, QStringLiteral("CREATE OR REPLACE ") + good.join(u'\n'), v);
        got << rowsOf(statuses);
        expected << QStringLiteral("%1=INVALID,%2=VALID").arg(caller, unit);
        got << blockValue(QStringLiteral("BEGIN %1; :R := 'ran'; END;").arg(caller));
        expected << QStringLiteral("ran");
        got << rowsOf(statuses);
        expected << QStringLiteral("%1=VALID,%2=VALID").arg(caller, unit);
        got << rowsOf(
            QStringLiteral("SELECT COUNT(*) FROM USER_ERRORS WHERE NAME IN ('%1', '%2')").arg(unit, caller));
        expected << QStringLiteral("0");
        why = QStringLiteral("the server's errors for the planted line (%1 at line %2): its number, line and "
                             "column, then the unit and its caller INVALID, the caller's call failing with "
                             "PLS-00905, and both VALID once the unit is mended and the caller called")
                  .arg(QLatin1String(e.text))
                  .arg(line);
        break;
    }
    case Datetime: {
        QString sql;
        const QString block = datetimeForm(r, &sql);
        bool ok = false;
        const QString inSql = pluck(s, sql, v, &ok);
        if (!ok) {
            // a value out of range for SQL too is no finding
            if (v.status == Verdict::Refused)
                return v;
            finish();
            return v;
        }
        got << blockValue(block);
        expected << inSql;
        why =
            QStringLiteral("SQL's answer for the same expressions over the same values written as literals");
        break;
    }
    case Syntax:
    case Backtrace: {
        const QString unit = QStringLiteral("FZ_SY%1").arg(nextSerial());
        QStringList setup, blocks;
        if (form == Syntax) {
            syntaxForm(r, unit, &setup, &blocks, &expected);
            teardown << QStringLiteral("DROP PACKAGE %1").arg(unit)
                     << QStringLiteral("DROP TABLE %1_T").arg(unit);
            why =
                QStringLiteral("the tester's model of the unit: a pipelined function's rows, labeled blocks, "
                               "a NUMBER(5, 2) field rounding half away from zero, a SUBTYPE's RANGE and a "
                               "VARCHAR2(3 CHAR) refusing with VALUE_ERROR, CASE without ELSE raising "
                               "CASE_NOT_FOUND");
        } else {
            backtraceForm(r, unit, &setup, &blocks, &expected);
            teardown << QStringLiteral("DROP PROCEDURE %1_A").arg(unit)
                     << QStringLiteral("DROP PROCEDURE %1_B").arg(unit);
            why = QStringLiteral(
                "the tester's model: the backtrace names each unit and line the error passed "
                "through, from where it was raised; NAME_TOKENIZE reads plain names in capitals, "
                "quoted ones as written, and the position after the name");
        }
        for (const QString &sql : setup)
            if (!control(s, sql, v).ok) {
                finish();
                return v;
            }
        for (const QString &b : blocks)
            got << (b.startsWith(QLatin1String("SELECT")) ? rowsOf(b) : blockValue(b));
        break;
    }
    case Resolution: {
        const QString pkg = QStringLiteral("FZ_NR%1").arg(nextSerial());
        teardown << QStringLiteral("DROP PACKAGE %1").arg(pkg);
        QStringList setup;
        QString call, model;
        resolutionForm(r, pkg, &setup, &call, &model);
        for (const QString &sql : setup)
            ask(s, sql, v);
        if (v.status != Verdict::Agrees) {
            finish();
            return v;
        }
        got << rowsOf(
            QStringLiteral("SELECT LISTAGG(OBJECT_TYPE || '=' || STATUS, ',') WITHIN GROUP (ORDER BY "
                           "OBJECT_TYPE) FROM USER_OBJECTS WHERE OBJECT_NAME = '%1'")
                .arg(pkg));
        expected << QStringLiteral("PACKAGE=VALID,PACKAGE BODY=VALID");
        got << rowsOf(QStringLiteral("SELECT COUNT(*) FROM USER_ERRORS WHERE NAME = '%1'").arg(pkg));
        expected << QStringLiteral("0");
        got << blockValue(call);
        expected << model;
        // a block with a planted compile error is refused whole: nothing of it runs
        const Planted &e = r.pick(planted());
        const QString block =
            QStringLiteral(
                "DECLARE\n  v NUMBER := 0;\n  a CONSTANT NUMBER := 1;\n%1BEGIN\n  %2.h := 'ran';\n%3END;")
                .arg(e.decl ? QStringLiteral("  ") + QLatin1String(e.text) + u'\n' : QString(), pkg,
                     e.decl ? QString() : QStringLiteral("  ") + QLatin1String(e.text) + u'\n');
        const Answer refused = quiet(block);
        // the error's number: PLS-nnnnn, or ORA-nnnnn of the SQL in it
        const QString first = QRegularExpression(QStringLiteral("(PLS|ORA)-\\d{5}"))
                                  .match(QString::fromLatin1(e.rows.front().second))
                                  .captured(0);
        got << QStringLiteral("%1:%2")
                   .arg(refused.code)
                   .arg(refused.error.contains(first) ? first : refused.error);
        expected << QStringLiteral("6550:%1").arg(first);
        got << blockValue(QStringLiteral("BEGIN :R := NVL(%1.h, 'none'); END;").arg(pkg));
        expected << QStringLiteral("none");
        why = QStringLiteral(
                  "the tester's model of name resolution and overloading: the package compiles VALID "
                  "and RUN gives each piece's value; a block holding %1 is refused with %2 and none "
                  "of its statements runs")
                  .arg(QLatin1String(e.text), first);
        break;
    }
    case Faults: {
        const QString table = QStringLiteral("FZ_RD%1").arg(nextSerial());
        teardown << QStringLiteral("DROP TABLE %1").arg(table);
        if (!control(s, QStringLiteral("CREATE TABLE %1 (K NUMBER PRIMARY KEY, S VARCHAR2(5))").arg(table), v)
                 .ok) {
            finish();
            return v;
        }
        QString e;
        got << blockValue(faultsForm(r, table, &e));
        expected << e;
        why = QStringLiteral(
            "the errors Oracle documents for each statement (INVALID_CURSOR, CURSOR_ALREADY_OPEN, "
            "TOO_MANY_ROWS, NO_DATA_FOUND, a NULL key, a null collection, subscripts, VALUE_ERROR, "
            "binds missing or too many, RAISE_APPLICATION_ERROR's range, DUP_VAL_ON_INDEX) and "
            "the values of the statements that succeed, by the tester's model");
        break;
    }
    case MultisetKinds: {
        QString e;
        got << blockValue(multisetKinds(r, &e));
        expected << e;
        why = QStringLiteral("the tester's model of nested tables as multisets: values equal as their type "
                             "compares them (1 and 1.0, a day and 24 hours, one instant in two time zones, a "
                             "RAW written in either case) are one element; a null collection makes MULTISET "
                             "UNION null");
        break;
    }
    case Sparse: {
        QString e;
        got << blockValue(sparse(r, &e));
        expected << e;
        why = QStringLiteral(
            "the tester's model of an index-by table (the keys in order, DELETE of one key and "
            "of a range, NEXT and PRIOR of a key not held, NO_DATA_FOUND for it)");
        break;
    }
    default: {
        QString e;
        got << blockValue(elements(r, &e));
        expected << e;
        why =
            QStringLiteral("the tester's model of nested tables and varrays (EXTEND(n, i) copies element i, "
                           "TRIM past the count ORA-06533, subscript 0 ORA-06532, past the end ORA-06533, a "
                           "deleted element NO_DATA_FOUND, EXTEND past a varray's LIMIT ORA-06532, an "
                           "uninitialized collection ORA-06531 but for EXISTS)");
        break;
    }
    }
    if (v.status == Verdict::Internal) {
        finish();
        return v;
    }
    const QString answered = got.join(u'|');
    QString want = expected.join(u'|');
    if (m_options.plant)
        want += QStringLiteral("~"); // the self-check's planted fault
    if (v.status == Verdict::Agrees && answered != want)
        v.wrong(answered, want, why);
    finish();
    return v;
}

} // namespace tester
