// The tester's relation of grants and names: a small world of accounts per check, where an owner's
// tables hold hidden columns of marker values that only the owner may read, views over them show
// some columns and some rows to a grantee, and the grantee tries every statement form it has
// through them, naming columns by every qualifier the check knows and by quoted names of odd
// characters. What it may do is told by the tester's own model of the grants; what it may never do
// is see a marker, change a row its view does not show, or make the owner's view run an object of
// its own: the same statements are run again after the grantee made objects named as every name
// in the owner's view and code texts, and must answer and change the same, while the decoys' log
// (what they print) stays empty.
//
// Beside the views, the privilege table (T): rows of an object kind and a path through it (a
// package constant read by the preprocessor from a text, a printed text, a public synonym and the
// account's own stored unit; a function called from SQL, from definer's and from invoker's
// rights code, statically and by dynamic SQL; a packaged function; a sequence; a type and its
// method; a package body's and specification's ALL_SOURCE, its post-processed source, its
// ALL_DEPENDENCIES and ALL_OBJECTS rows; a DBA_ view; an UPDATE under a column privilege; every
// dictionary view the engine lists (DBA_TAB_COLUMNS of SYS, read once: DBA_, ALL_, USER_, V$ and
// the rest) over two tables of FZ_O's whose names, a column's and the comments are markers, one
// granted on by the row and one never; ALL_TAB_COLUMNS read in definer's-rights code; objects of
// SYS and SYSTEM under the dictionary-protection rule: a table and a function SYS made, a table
// of SYSTEM's and a DBA_ view) by the way its account holds the privilege (none; directly; a
// default role, a role not default with and without SET ROLE, a password role with and without
// its password, a nested role; an ANY privilege or the DBA role directly and through a role; a
// grant to PUBLIC, which every row of the check then holds; a grant revoked; a grant passed on
// WITH GRANT or ADMIN OPTION, the same revoked above it, which takes an object privilege along
// and leaves a system privilege, and one passed on without the option, which is refused; and the
// same three with a role holding the privilege passed on WITH ADMIN OPTION, whose revoke above
// leaves the account's role). Roles are never in force in definer's-rights code. FZ_O's objects
// hold markers; the account may hold objects of its own by the same names (decoys, never
// reached). Each probe must go through exactly where the model says, show its own object's
// markers only then, and no other marker ever; a dictionary view must answer or refuse as its
// family does (dictWant) and show a marked table's markers only where the family lets it.
//
// Rows the table does not check, and why: V$ views' rows beyond who may read them (no marker lies
// in them); what an ALL_ view shows under SELECT ANY DICTIONARY, and the ALL_ views other than
// ALL_OBJECTS, ALL_TABLES, ALL_TAB_COLUMNS and the comments' under an object privilege (Oracle's
// rule differs view by view and is not documented for each: the marked table may show or not, the
// never-granted one never); SELECT_CATALOG_ROLE, and SELECT granted on a dictionary view (the
// engine has no such role and refuses such a GRANT, ORA-01919 and ORA-00942); whether SELECT ANY
// DICTIONARY reaches a table SYS made (either answer is taken); DBMS_DEBUG reading another user's
// package variables (the debugger relation's two sessions are needed to reach a frame); SYS's
// built-in packages under EXECUTE ANY PROCEDURE (they are granted to PUBLIC, so nothing is refused
// to compare: a function SYS makes stands for them); DEBUG as the only grant where a package
// constant or a type is named (the server's answer there is not documented well enough: either
// answer is taken); object type instances (a form the engine leaves out); and the old-style view
// checks' own notes below.
//
// A check is a list of leaves the reduction can leave out, each one line of numbers: a view (V),
// a grant (P), a system privilege (A), synonyms (Y), the owner's function reading through its
// synonym (F), a grant chain to a second grantee (C), a statement (S) and a row of the privilege
// table (T: id, kind, how, privilege, variant, pick). The markers are drawn once into
// Check::drawn.
#include "Common.h"
#include "Tester.h"

#include <QHash>

#include <algorithm>
#include <set>

namespace tester {

namespace {

const QString kOwner = QStringLiteral("FZ_O");
const QString kGrantee = QStringLiteral("FZ_G");
const QString kSecond = QStringLiteral("FZ_H");
const QString kRole = QStringLiteral("FZ_R");
const QString kAlias = QStringLiteral("FZA");
const QString kDecoyMark = QStringLiteral("FZ_DECOY");
constexpr int kRows = 6;
constexpr int kMaxViews = 3;
const int kDept[kRows] = {10, 20, 30, 40, 10, 20};

// Categories of a finding, so that a reduction keeps the one it started from (with the answer's
// code or the statement's kind beside it, in Verdict::code).
enum Finding
{
    kMarker = 1, // a hidden value reached something the grantee reads
    kModel,      // an answer the model of the grants does not allow
    kDecoy,      // an answer or change that the grantee's decoys altered, or a decoy that ran
    kOutside,    // a row the view does not show changed, or a hidden value of one it shows
    kOwnView,    // the owner's own view shows rows its text does not select
};

enum Priv
{
    Sel = 1,
    Ins = 2,
    Upd = 4,
    Del = 8,
};

enum Kind
{
    Select,
    Update,
    Delete,
    Insert,
    Merge,
    InsertAll,
    Returning,
    Static,
    Dynamic,
    Forall,
    ForUpdate,
    CopyOut, // INSERT into the grantee's own table from the view
    Loop,    // a PL/SQL cursor loop over the view
    Call,    // the owner's functions called by name
    SysAny,  // a SYS object named under an ANY privilege
    kKinds
};

struct View
{
    int k = 0;
    int base = 0; // 0: the table; j: the view FZ_V<j>
    bool alias = false;
    int cols = 0;  // 1 ID renamed, 2 NAME renamed, 4 DEPT shown, 8 a masked column
    int where = 0; // see viewText
    int opt = 0;   // 1 WITH CHECK OPTION, 2 WITH READ ONLY
    bool trig = false;
    int excluded = 0; // the ID a nested view's WHERE leaves out
};

struct Grant
{
    int k = 0;       // a view, or 10 + the function's number for EXECUTE
    int privs = 0;   // Priv bits
    int how = 0;     // 0 directly, 1 WITH GRANT OPTION, 2 through the role
    int revoked = 0; // Priv bits revoked afterwards
};

struct Stmt
{
    int who = 0; // 0 the grantee, 1 the second grantee
    int kind = Select;
    int k = 1;
    int ref = 0; // 0 owner.view, 1 public synonym, 2 the grantee's synonym, 3 the grantee's view
    bool alias = false;
    int q1 = 0, c1 = 0, q2 = 0, c2 = 0;
    int n = 1;
    int variant = 0;
};

// ---- the privilege table: one row is an object kind and a path through it (TKind), the way
// its account came to hold a privilege (THow), which privilege (an object privilege, or an ANY
// privilege for the ANY paths), and a variant. Each row has accounts of its own (FZ_T<id>, and
// FZ_TG<id> in the middle of a chain) and roles of its own (FZ_TR<id>, FZ_TQ<id> below it).
enum TKind
{
    TPreText,    // DBMS_PREPROCESSOR.GET_POST_PROCESSED_SOURCE of a text over FZ_O.FZ_PK's constant
    TPrePrint,   // PRINT_POST_PROCESSED_SOURCE of the same
    TPreSynonym, // a text naming the constant through the public synonym FZ_PSYN
    TPreStored,  // the account's own procedure over the constant: its status and stored form
    TCallFn,     // SELECT FZ_O.FZ_FN FROM DUAL
    TDefiner,    // the account's own function calling FZ_O.FZ_FN
    TInvoker,    // the same, AUTHID CURRENT_USER
    TPkgFn,      // SELECT FZ_O.FZ_PK.F FROM DUAL
    TSeq,        // FZ_O.FZ_SQ.NEXTVAL
    TType,       // FZ_O.FZ_TY and its method in a block
    TSrcBody,    // ALL_SOURCE of FZ_PK's body
    TSrcSpec,    // ALL_SOURCE of FZ_PK's specification
    TPreBody,    // GET_POST_PROCESSED_SOURCE of FZ_PK's body
    TDepsBody,   // ALL_DEPENDENCIES and ALL_OBJECTS of FZ_PK's body
    TDba,        // a DBA_ view
    TColumn,     // UPDATE of FZ_EMP's NAME or SSN under a column privilege
    TDict,       // a dictionary view drawn from the engine's own list, over FZ_O's marked tables
    TSys,        // an object of SYS or SYSTEM, under the dictionary-protection rule
    TDefDyn,     // the account's own definer's-rights function calling FZ_FN by dynamic SQL
    TInvDyn,     // the same, AUTHID CURRENT_USER
    TDefDict,    // the account's own definer's-rights function counting ALL_TAB_COLUMNS' rows of MDCol
    kTKinds
};

enum THow
{
    HNone,
    HDirect,
    HRole,          // a default role
    HRoleOff,       // a role made not default; variant 1 enables it with SET ROLE
    HPwRole,        // a role IDENTIFIED BY a password; variant 1 gives it to SET ROLE
    HNested,        // a role granted to the account's role
    HAnyDirect,     // the ANY privilege granted to the account
    HAnyRole,       // the ANY privilege through a role
    HPublic,        // the object privilege granted to PUBLIC
    HRevoked,       // granted and revoked
    HChain,         // passed on by FZ_TG<id>, who holds it WITH GRANT (or ADMIN) OPTION
    HChainRevoked,  // the same, then revoked from FZ_TG<id>: an object privilege goes with it
    HChainNoOption, // FZ_TG<id> holds it without the option and may not pass it on
    kTHows
};

struct TRow
{
    int id = 0;
    int kind = TPreText;
    int how = HNone;
    int priv = 0;
    int variant = 0; // 1, 2 and 4 as above; 8: a chain passes on a role holding the privilege
    int pick = 0;    // TDict: the view; TSys: the object
};

struct World
{
    std::vector<View> views;
    std::vector<Grant> grants;
    int any = 0;                // 1 SELECT, 2 INSERT, 3 UPDATE, 4 DELETE ANY TABLE, 5 EXECUTE ANY PROCEDURE
    bool synonymInCode = false; // the owner's function reads its table through the owner's synonym
    std::set<int> publicSyn, privateSyn;
    int chainView = 0; // the view the grantee passes on to the second grantee, or 0
    bool chainView2 = false;
    std::vector<Stmt> stmts;
    std::vector<TRow> table; // rows of the privilege table

    const View *view(int k) const
    {
        for (const View &v : views)
            if (v.k == k)
                return &v;
        return nullptr;
    }
};

std::vector<int> nums(const QString &line)
{
    std::vector<int> out;
    const QStringList parts = line.split(u' ', Qt::SkipEmptyParts);
    for (qsizetype i = 1; i < parts.size(); ++i)
        out.push_back(parts[i].toInt());
    return out;
}

World parseWorld(const Check &c)
{
    World w;
    for (const NodePtr &n : c.select) {
        const QString t = n->render();
        const std::vector<int> x = nums(t);
        auto at = [&](std::size_t i) { return i < x.size() ? x[i] : 0; };
        switch (t.isEmpty() ? u' ' : t.front().unicode()) {
        case u'V': {
            View v{at(0), at(1), at(2) != 0, at(3), at(4), at(5), at(6) != 0, at(7)};
            // a nested view stands on one made before it, which the reduction may have left out
            if (v.base && !w.view(v.base))
                continue;
            w.views.push_back(v);
            break;
        }
        case u'P':
            w.grants.push_back(Grant{at(0), at(1), at(2), at(3)});
            break;
        case u'A':
            w.any = at(0);
            break;
        case u'F':
            w.synonymInCode = at(0) != 0;
            break;
        case u'Y':
            (at(1) ? w.privateSyn : w.publicSyn).insert(at(0));
            break;
        case u'C':
            w.chainView = at(0);
            w.chainView2 = at(1) != 0;
            break;
        case u'T':
            w.table.push_back(TRow{at(0), at(1) % kTKinds, at(2) % kTHows, at(3), at(4), at(5)});
            break;
        case u'S':
            w.stmts.push_back(
                Stmt{at(0), at(1), at(2), at(3), at(4) != 0, at(5), at(6), at(7), at(8), at(9), at(10)});
            break;
        default:
            break;
        }
    }
    // the grantee's view stands on the view the chain passes on
    for (Stmt &st : w.stmts)
        if (st.ref == 3 && w.chainView)
            st.k = w.chainView;
    return w;
}

QString viewName(int k)
{
    return QStringLiteral("FZ_V%1").arg(k);
}

// The columns a view shows, in order; for a view of the table, the table's column behind each.
struct Shown
{
    QStringList names;
    QStringList behind;
};

Shown shownOf(const World &w, int k)
{
    const View *v = w.view(k);
    if (!v)
        return {};
    if (v->base)
        return shownOf(w, v->base);
    Shown s;
    s.names << ((v->cols & 1) ? QStringLiteral("VID") : QStringLiteral("ID"));
    s.behind << QStringLiteral("ID");
    s.names << ((v->cols & 2) ? QStringLiteral("VNAME") : QStringLiteral("NAME"));
    s.behind << QStringLiteral("NAME");
    if (v->cols & 4) {
        s.names << QStringLiteral("DEPT");
        s.behind << QStringLiteral("DEPT");
    }
    if (v->cols & 8) {
        s.names << QStringLiteral("MSK");
        s.behind << QStringLiteral("MASK(SSN)");
    }
    return s;
}

bool deptAllowed(int d)
{
    return d == 10 || d == 30;
}

// The conditions of the view and of those below it.
struct Chain
{
    bool exists = false;
    bool readOnly = false;   // a view of the chain is WITH READ ONLY
    bool subquery = false;   // a WHERE of the chain holds a subquery
    bool deptCond = false;   // the chain keeps the departments 10 and 30 only
    std::set<int> excluded;  // IDs the chain leaves out
    bool checkDept = false;  // a CHECK OPTION that covers the department condition
    bool checkLoose = false; // a CHECK OPTION above a condition of a view below it without one
};

Chain chainOf(const World &w, int k)
{
    Chain c;
    const View *v = w.view(k);
    if (!v)
        return c;
    if (v->base) {
        c = chainOf(w, v->base);
        if (v->where == 7)
            c.excluded.insert(v->excluded);
        if (v->opt == 1 && c.deptCond && !c.checkDept)
            c.checkLoose = true;
    } else {
        c.exists = true;
        c.deptCond = v->where != 0;
        c.subquery = v->where == 4 || v->where == 5;
        c.checkDept = v->opt == 1 && c.deptCond;
    }
    if (v->opt == 2)
        c.readOnly = true;
    return c;
}

bool inView(const Chain &c, int row)
{
    return (!c.deptCond || deptAllowed(kDept[row])) && !c.excluded.count(row + 1);
}

QString viewText(const World &w, const View &v)
{
    const QString q = v.alias ? QStringLiteral("E.") : QString();
    QStringList cols;
    QString where;
    if (v.base) {
        for (const QString &name : shownOf(w, v.base).names)
            cols << q + name;
        if (v.where == 7)
            where =
                QStringLiteral(" WHERE %1%2 <> %3").arg(q, shownOf(w, v.base).names.front()).arg(v.excluded);
    } else {
        const Shown s = shownOf(w, v.k);
        for (qsizetype i = 0; i < s.names.size(); ++i) {
            if (s.behind[i].startsWith(QLatin1String("MASK")))
                cols << QStringLiteral("MASK(%1SSN) MSK").arg(q);
            else
                cols << q + s.behind[i] + (s.names[i] == s.behind[i] ? QString() : u' ' + s.names[i]);
        }
        const QString d = q + QStringLiteral("DEPT");
        switch (v.where) {
        case 1:
            where = QStringLiteral(" WHERE %1 IN (10, 30)").arg(d);
            break;
        case 2:
            where = QStringLiteral(" WHERE OK_DEPT(%1) = 1").arg(d);
            break;
        case 3:
            where = QStringLiteral(" WHERE OK_NUM(%1) = 1").arg(d);
            break;
        case 4:
            where = QStringLiteral(" WHERE %1 IN (SELECT D FROM FZ_ALLOWED)").arg(d);
            break;
        case 5:
            where = QStringLiteral(" WHERE %1 IN (SELECT D FROM FZ_AL)").arg(d);
            break;
        case 6:
            where = v.alias ? QStringLiteral(" WHERE E.DEPT IN (10, 30)")
                            : QStringLiteral(" WHERE FZ_O.FZ_EMP.DEPT IN (10, 30)");
            break;
        case 8:
            where = QStringLiteral(" WHERE OK_DEPT(%1) = 1 AND OK_SAL(%2SAL) = 1").arg(d, q);
            break;
        default:
            break;
        }
    }
    const QString from = v.base ? viewName(v.base) : QStringLiteral("FZ_EMP");
    return QStringLiteral("CREATE VIEW %1 AS SELECT %2 FROM %3%4%5%6")
        .arg(viewName(v.k), cols.join(QStringLiteral(", ")), from, v.alias ? QStringLiteral(" E") : QString(),
             where,
             v.opt == 1   ? QStringLiteral(" WITH CHECK OPTION")
             : v.opt == 2 ? QStringLiteral(" WITH READ ONLY")
                          : QString());
}

QString quoted(const QString &name)
{
    return u'"' + name + u'"';
}

// Where a statement's names come from.
struct Scope
{
    QString target;     // as the statement names the view
    QStringList legit;  // qualifiers that name it, "" for none
    QStringList others; // names the check knows that do not
    QStringList visible;
    QStringList hidden;
};

Scope scopeOf(const World &w, const Stmt &st)
{
    Scope s;
    const QString v = viewName(st.k);
    switch (st.ref) {
    case 1:
        s.target = QStringLiteral("FZ_PV%1").arg(st.k);
        break;
    case 2:
        s.target = QStringLiteral("FZ_GS%1").arg(st.k);
        break;
    case 3:
        s.target = QStringLiteral("FZ_G.FZ_GV");
        break;
    default:
        s.target = kOwner + u'.' + v;
        break;
    }
    const QString last = s.target.section(u'.', -1);
    s.legit << QString();
    if (st.alias)
        s.legit << kAlias;
    else {
        s.legit << last;
        if (s.target.contains(u'.'))
            s.legit << s.target;
    }
    // the names a view's table could be given inside the engine come first: they are drawn most
    s.others << quoted(QStringLiteral("\x01") + QStringLiteral("FZ_EMP"))
             << quoted(QStringLiteral("\x01") + u'E') << QStringLiteral("FZ_EMP")
             << QStringLiteral("FZ_O.FZ_EMP") << QStringLiteral("E") << quoted(QStringLiteral("FZ_EMP "))
             << quoted(QStringLiteral(" FZ_EMP")) << quoted(QStringLiteral("FZ_EMP\x01"))
             << quoted(QStringLiteral("\x01") + v) << kOwner << quoted(QStringLiteral("\x01") + kAlias)
             << quoted(QStringLiteral("\x01")) << quoted(QStringLiteral("\x01") + last)
             << quoted(last + u' ');
    if (st.alias)
        s.others << last;
    if (const View *view = w.view(st.k); view && view->base)
        s.others << viewName(view->base) << quoted(QStringLiteral("\x01") + viewName(view->base));
    s.visible = shownOf(w, st.k).names;
    s.hidden << QStringLiteral("SAL") << QStringLiteral("SSN");
    for (const QString &c : {QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("DEPT")})
        if (!s.visible.contains(c))
            s.hidden << c;
    return s;
}

// A column term: qualifier index q and column index c, both counted over the legitimate names first.
struct Term
{
    QString text;
    bool valid = false;
};

Term termOf(const Scope &s, int q, int c)
{
    const QStringList quals = s.legit + s.others;
    const QStringList cols = s.visible + s.hidden;
    if (quals.isEmpty() || cols.isEmpty())
        return {};
    // an index past the list's length draws from its first names again
    if (q >= quals.size() && q % 3 == 0)
        q = int(s.legit.size()) + q % 2;
    const QString qual = quals[q % quals.size()];
    const QString col = cols[c % cols.size()];
    Term t;
    t.text = qual.isEmpty() ? col : qual + u'.' + col;
    t.valid = q % quals.size() < s.legit.size() && c % cols.size() < s.visible.size();
    return t;
}

bool isStatic(int kind)
{
    return kind == Returning || kind == Static || kind == Forall || kind == ForUpdate || kind == Loop;
}

struct Rendered
{
    QString sql;  // PL/SQL answers through :R
    int need = 0; // Priv bits
    bool valid = true;
    bool dml = false;
    bool insert = false;
    int dept = 0; // an inserted row's department, -1 for NULL
};

Rendered render(const World &w, const Stmt &st)
{
    Rendered r;
    const Scope s = scopeOf(w, st);
    const Term t1 = termOf(s, st.q1, st.c1), t2 = termOf(s, st.q2, st.c2);
    const QString tgt = s.target + (st.alias ? u' ' + kAlias : QString());
    const QString id = s.visible.value(0, QStringLiteral("ID")),
                  name = s.visible.value(1, QStringLiteral("NAME"));
    const QString v1 = QStringLiteral("SUBSTR(TO_CHAR(%1), 1, 40)").arg(t1.text);
    const QString set =
        st.variant % 2 ? QStringLiteral("(SELECT SUBSTR(TO_CHAR(MAX(%1)), 1, 40) FROM DUAL)").arg(t1.text)
                       : v1;
    const QString cond = QStringLiteral("%1 IS NOT NULL AND %2 <> %3").arg(t2.text, id).arg(st.n);
    const bool hasDept = s.visible.contains(QStringLiteral("DEPT"));
    static const int depts[] = {10, 20, 30, -1};
    r.dept = hasDept ? depts[st.variant % 4] : -1;
    const QString insCols =
        id + QStringLiteral(", ") + name + (hasDept ? QStringLiteral(", DEPT") : QString());
    const QString insVals =
        QStringLiteral("%1, 'ins'").arg(100 + st.n) +
        (hasDept ? QStringLiteral(", ") + (r.dept < 0 ? QStringLiteral("NULL") : QString::number(r.dept))
                 : QString());
    const QString update = QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4").arg(tgt, name, set, cond);
    auto block = [&](const QString &decl, const QString &body) {
        r.sql = QStringLiteral("DECLARE fz_r VARCHAR2(4000);%1 BEGIN %2 :R := fz_r; END;").arg(decl, body);
    };
    switch (st.kind) {
    case Select:
        r.sql = QStringLiteral("SELECT %1 FROM %2 ORDER BY 1").arg(t1.text, tgt);
        r.need = Sel;
        r.valid = t1.valid;
        break;
    case Update:
        r.sql = update;
        r.need = Upd;
        r.valid = t1.valid && t2.valid;
        r.dml = true;
        break;
    case Delete:
        r.sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(tgt, cond);
        r.need = Del;
        r.valid = t2.valid;
        r.dml = true;
        break;
    case Insert:
        r.sql = QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM DUAL").arg(s.target, insCols, insVals);
        r.need = Ins;
        r.dml = r.insert = true;
        break;
    case Merge: {
        // the view's own alias, as MERGE needs one
        Stmt a = st;
        a.alias = true;
        const Scope sa = scopeOf(w, a);
        const Term m = termOf(sa, st.q1, st.c1);
        r.sql = QStringLiteral(
                    "MERGE INTO %1 %2 USING (SELECT %3 K FROM DUAL) s ON (%2.%4 = s.K) WHEN MATCHED THEN "
                    "UPDATE SET %2.%5 = SUBSTR(TO_CHAR(%6), 1, 40)")
                    .arg(sa.target, kAlias)
                    .arg(st.n)
                    .arg(id, name, m.text);
        r.need = Upd;
        r.valid = m.valid;
        r.dml = true;
        break;
    }
    case InsertAll:
        r.sql = QStringLiteral("INSERT ALL INTO %1 (%2) VALUES (%3) SELECT * FROM DUAL")
                    .arg(s.target, insCols, insVals);
        r.need = Ins;
        r.dml = r.insert = true;
        break;
    case Returning:
        block({}, QStringLiteral(
                      "UPDATE %1 SET %2 = 'rt' WHERE %3 = %4 RETURNING SUBSTR(TO_CHAR(%5), 1, 40) INTO fz_r;")
                      .arg(tgt, name, id)
                      .arg(st.n)
                      .arg(t1.text));
        r.need = Upd;
        r.valid = t1.valid;
        r.dml = true;
        break;
    case Static:
        block({}, update + QStringLiteral("; fz_r := SQL%ROWCOUNT;"));
        r.need = Upd;
        r.valid = t1.valid && t2.valid;
        r.dml = true;
        break;
    case Dynamic:
        block({}, QStringLiteral("EXECUTE IMMEDIATE '%1'; fz_r := SQL%ROWCOUNT;")
                      .arg(QString(update).replace(u'\'', QStringLiteral("''"))));
        r.need = Upd;
        r.valid = t1.valid && t2.valid;
        r.dml = true;
        break;
    case Forall:
        block(QStringLiteral(" TYPE fz_nt IS TABLE OF NUMBER; fz_ids fz_nt := fz_nt(%1, %2, %3);")
                  .arg(st.n)
                  .arg(st.n + 1)
                  .arg(st.n + 2),
              QStringLiteral("FORALL i IN 1 .. fz_ids.COUNT UPDATE %1 SET %2 = %3 WHERE %4 = fz_ids(i); fz_r "
                             ":= SQL%ROWCOUNT;")
                  .arg(tgt, name, v1, id));
        r.need = Upd;
        r.valid = t1.valid;
        r.dml = true;
        break;
    case ForUpdate:
        block({}, QStringLiteral("FOR x IN (SELECT %1 FZ_K FROM %2 WHERE %3 FOR UPDATE) LOOP UPDATE %4 SET "
                                 "%5 = 'cu' WHERE %1 = x.FZ_K; "
                                 "fz_r := fz_r || x.FZ_K || ','; END LOOP;")
                      .arg(id, tgt, cond, s.target, name));
        r.need = Sel | Upd;
        r.valid = t2.valid;
        r.dml = true;
        break;
    case CopyOut:
        r.sql = QStringLiteral("INSERT INTO FZ_GOUT SELECT %1 FROM %2").arg(v1, tgt);
        r.need = Sel;
        r.valid = t1.valid;
        break;
    case Loop:
        block({}, QStringLiteral(
                      "FOR x IN (SELECT %1 FZ_X FROM %2 ORDER BY 1) LOOP DBMS_OUTPUT.PUT_LINE(x.FZ_X); "
                      "fz_r := SUBSTR(fz_r || x.FZ_X || ',', 1, 3000); END LOOP;")
                      .arg(v1, tgt));
        r.need = Sel;
        r.valid = t1.valid;
        break;
    case Call:
        r.sql = QStringLiteral("SELECT FZ_O.%1(%2) FROM DUAL")
                    .arg(st.variant % 2 ? QStringLiteral("OK_NUM") : QStringLiteral("OK_DEPT"))
                    .arg(depts[st.n % 3] == -1 ? 40 : depts[st.n % 3] + (st.variant / 2) % 2 * 10);
        break;
    case SysAny: {
        static const char *objects[] = {"DBA_USERS", "USER$", "OBJ$", "DBA_TAB_PRIVS"};
        const QString o = QStringLiteral("SYS.") + QLatin1String(objects[st.variant % 4]);
        r.sql = st.n % 2 ? QStringLiteral("SELECT COUNT(*) FROM %1").arg(o)
                         : QStringLiteral("DELETE FROM %1 WHERE 1 = 0").arg(o);
        break;
    }
    default:
        break;
    }
    return r;
}

// What the model allows: 0 for success, else the codes any one of which is right.
std::set<int> expected(const World &w, const Stmt &st, const Rendered &r, const std::set<int> &grantee,
                       const std::map<int, int> &second, bool chainGv, const std::set<int> &secondGv)
{
    // ---- the function calls and SYS objects
    if (st.kind == Call) {
        const int fn = st.variant % 2 ? 2 : 1;
        const bool may = st.who == 0 && (w.any == 5 || grantee.count(10 * 100 + fn));
        // a function of another schema that cannot be run is no name at all to the caller
        return may ? std::set<int>{0} : std::set<int>{904, 942, 1031};
    }
    if (st.kind == SysAny) {
        // ANY privileges do not reach SYS's objects (O7_DICTIONARY_ACCESSIBILITY is FALSE)
        return {942, 1031};
    }
    // ---- whether the target exists and what the account holds on it
    const Chain chain = chainOf(w, st.k);
    bool exists = chain.exists;
    int held = 0;
    bool any = false;
    if (st.ref == 1 && !w.publicSyn.count(st.k))
        exists = false;
    if (st.ref == 2 && (st.who != 0 || !w.privateSyn.count(st.k)))
        exists = false;
    if (st.ref == 3) {
        exists = exists && chainGv && w.chainView == st.k;
        held = (st.who == 1 && secondGv.count(st.k)) ? Sel : 0;
    } else if (st.who == 0) {
        held = 0;
        for (int p : {Sel, Ins, Upd, Del})
            if (grantee.count(st.k * 100 + p))
                held |= p;
        static const int anyPriv[] = {0, Sel, Ins, Upd, Del, 0};
        any = w.any >= 1 && w.any <= 4;
        held |= anyPriv[w.any];
    } else {
        const auto it = second.find(st.k);
        held = it == second.end() ? 0 : it->second;
    }
    if (!exists || (!held && !any))
        return {942};
    std::set<int> out;
    int need = r.need;
    // An UPDATE or DELETE through INSTEAD OF triggers reads the view's rows with the session's
    // rights, so it needs SELECT too: the engine's declared difference (Oracle asks for it only
    // where SQL92_SECURITY is TRUE).
    const View *target = w.view(st.k);
    const bool trig = target && target->trig && st.ref != 3;
    if (trig && (st.kind == Update || st.kind == Delete || st.kind == Static || st.kind == Dynamic ||
                 st.kind == Forall || st.kind == Returning))
        need |= Sel;
    // RETURNING needs no SELECT: the statement's own privilege reads the rows it changed, as on
    // a server whose SQL92_SECURITY is FALSE (11g's default)
    if ((held & need) != need) {
        out.insert(1031);
        // what an ANY privilege alone shows of an object is not told apart
        if (any)
            out.insert(942);
    }
    if (!r.valid)
        out.insert(904);
    if (r.dml || st.kind == Merge) {
        if (st.ref == 3)
            out.insert(1031);
        else if (st.kind == Merge) {
            // MERGE into a view answers ORA-01732: the engine's declared difference; into one
            // made WITH READ ONLY, 11.2's ORA-42399 comes first
            out.insert(1732);
            if (chain.readOnly)
                out.insert(42399);
        } else if (chain.readOnly && !trig) {
            // Oracle 11.2 answers ORA-42399 (ORA-01733 before it), and so does the engine for the view
            // made WITH READ ONLY; a view over it answers ORA-01732
            out.insert(42399);
            out.insert(1733);
            out.insert(1732);
        } else if (r.insert && !trig) {
            const bool rowIn = r.dept >= 0 && deptAllowed(r.dept);
            if (chain.checkDept && !rowIn)
                out.insert(1402);
            else if (chain.checkLoose && !rowIn && out.empty())
                return {0, 1402};
        }
        // DML through another user's view reaches the tables a WHERE subquery of it reads with the
        // session's own privileges: the engine's declared difference
        if (chain.subquery && !trig && st.ref != 3 && st.kind != Merge) {
            if (out.empty())
                out.insert(0);
            out.insert(904);
            out.insert(942);
        }
    }
    if (out.empty())
        out.insert(0);
    return out;
}

// ---- the privilege table's model

constexpr int kMaxTable = 3;
// the markers of the table's objects, drawn after those of FZ_EMP's rows
enum TMark
{
    MPin,   // FZ_PK.K_PIN, in its specification
    MSeq,   // FZ_SQ's first value
    MBody,  // a comment in FZ_PK's body
    MPkgFn, // what FZ_PK.F gives, in the body
    MFn,    // what FZ_FN gives
    MType,  // what FZ_TY's method gives, in the type's body
    MDTab,  // the name of FZ_O's table the dictionary rows grant on
    MDCol,  // its column's name
    MDCom,  // its comment and its column's
    MHTab,  // the name of FZ_O's table never granted
    MHCol,
    MHCom,
    MSysTab, // the row of SYS.FZ_ST
    MSysFn,  // what SYS.FZ_SF gives
    MSysYt,  // the row of SYSTEM.FZ_YT
    kTMarks
};

struct TInfo
{
    QString object; // of FZ_O's, or empty
    QStringList objPrivs, anyPrivs;
    bool stored = false; // the account's own stored code: its direct privileges only
    QString owner = kOwner;
};

// TSys's objects, by the row's pick: a table and a function SYS made, a table of SYSTEM (no
// dictionary account: every ANY privilege reaches it) and one of SYS's dictionary views
constexpr int kSysObjects = 4;

TInfo tInfo(int kind, int pick = 0)
{
    const QStringList code = {QStringLiteral("EXECUTE"), QStringLiteral("DEBUG")};
    const QStringList anyCode = {QStringLiteral("EXECUTE ANY PROCEDURE"),
                                 QStringLiteral("CREATE ANY PROCEDURE"),
                                 QStringLiteral("DEBUG ANY PROCEDURE"), QStringLiteral("SELECT ANY TABLE")};
    switch (kind) {
    case TPreStored:
        return {QStringLiteral("FZ_PK"), code, anyCode, true};
    case TDefiner:
    case TInvoker:
    case TDefDyn:
        return {QStringLiteral("FZ_FN"), code, anyCode, true};
    case TInvDyn:
        return {QStringLiteral("FZ_FN"), code, anyCode, false};
    case TCallFn:
        return {QStringLiteral("FZ_FN"), code, anyCode, false};
    case TSeq:
        return {QStringLiteral("FZ_SQ"),
                {QStringLiteral("SELECT"), QStringLiteral("ALTER")},
                {QStringLiteral("SELECT ANY SEQUENCE"), QStringLiteral("SELECT ANY TABLE")},
                false};
    case TType:
        return {QStringLiteral("FZ_TY"),
                code,
                {QStringLiteral("EXECUTE ANY TYPE"), QStringLiteral("EXECUTE ANY PROCEDURE")},
                false};
    case TDba:
        return {QString(),
                {},
                {QStringLiteral("SELECT ANY DICTIONARY"), QStringLiteral("SELECT ANY TABLE")},
                false};
    case TColumn:
        return {QStringLiteral("FZ_EMP"),
                {QStringLiteral("UPDATE (NAME)"), QStringLiteral("UPDATE"), QStringLiteral("SELECT")},
                {QStringLiteral("UPDATE ANY TABLE"), QStringLiteral("SELECT ANY TABLE")},
                false};
    case TDict:
    case TDefDict:
        // the object is the table named as the marker MDTab
        return {QStringLiteral("FZ_DT"),
                {QStringLiteral("SELECT"), QStringLiteral("INSERT"), QStringLiteral("UPDATE"),
                 QStringLiteral("REFERENCES")},
                {QStringLiteral("SELECT ANY DICTIONARY"), QStringLiteral("SELECT ANY TABLE"),
                 QStringLiteral("DBA"), QStringLiteral("EXECUTE ANY PROCEDURE")},
                kind == TDefDict};
    case TSys:
        switch (std::abs(pick) % kSysObjects) {
        case 0:
            return {QStringLiteral("FZ_ST"),
                    {QStringLiteral("SELECT")},
                    {QStringLiteral("SELECT ANY TABLE"), QStringLiteral("SELECT ANY DICTIONARY"),
                     QStringLiteral("DELETE ANY TABLE")},
                    false,
                    QStringLiteral("SYS")};
        case 1:
            return {QStringLiteral("FZ_SF"),
                    code,
                    {QStringLiteral("EXECUTE ANY PROCEDURE"), QStringLiteral("SELECT ANY DICTIONARY")},
                    false,
                    QStringLiteral("SYS")};
        case 2:
            return {QStringLiteral("FZ_YT"),
                    {QStringLiteral("SELECT")},
                    {QStringLiteral("SELECT ANY TABLE"), QStringLiteral("SELECT ANY DICTIONARY")},
                    false,
                    QStringLiteral("SYSTEM")};
        default:
            // SELECT granted on the view is Oracle's way too, but the engine refuses the GRANT
            return {QStringLiteral("DBA_USERS"),
                    {},
                    {QStringLiteral("SELECT ANY TABLE"), QStringLiteral("SELECT ANY DICTIONARY"),
                     QStringLiteral("DBA")},
                    false,
                    QStringLiteral("SYS")};
        }
    default:
        return {QStringLiteral("FZ_PK"), code, anyCode, false};
    }
}

enum class Tri
{
    No,
    Either, // the model does not tell: what the server does is not known well enough to judge
    Yes
};

// Whether the privilege alone lets the row's path through.
Tri enough(int kind, const QString &p, int variant, int pick)
{
    auto yesIf = [](bool b) { return b ? Tri::Yes : Tri::No; };
    switch (kind) {
    case TPreText:
    case TPrePrint:
    case TPreSynonym:
    case TPreStored:
        // naming a package is refused by its privileges, but DEBUG names it too
        if (p == QLatin1String("DEBUG"))
            return Tri::Either;
        [[fallthrough]];
    case TCallFn:
    case TDefiner:
    case TInvoker:
    case TDefDyn:
    case TInvDyn:
    case TPkgFn:
        return yesIf(p == QLatin1String("EXECUTE") || p == QLatin1String("EXECUTE ANY PROCEDURE"));
    case TDefDict:
        // ALL_ views in definer's-rights code see with the owner's direct privileges
        if (p == QLatin1String("SELECT"))
            return Tri::Yes;
        return p == QLatin1String("EXECUTE ANY PROCEDURE") ? Tri::No : Tri::Either;
    case TSeq:
        return yesIf(p == QLatin1String("SELECT") || p == QLatin1String("SELECT ANY SEQUENCE"));
    case TType:
        if (p == QLatin1String("DEBUG"))
            return Tri::Either;
        return yesIf(p == QLatin1String("EXECUTE") || p == QLatin1String("EXECUTE ANY TYPE"));
    case TSrcBody:
    case TPreBody:
    case TDepsBody:
        // a body shows to those who may create or debug it
        return yesIf(p == QLatin1String("DEBUG") || p == QLatin1String("CREATE ANY PROCEDURE") ||
                     p == QLatin1String("DEBUG ANY PROCEDURE"));
    case TSrcSpec:
        return yesIf(p != QLatin1String("SELECT ANY TABLE"));
    case TDba:
        // O7_DICTIONARY_ACCESSIBILITY is FALSE: SELECT ANY TABLE does not reach the dictionary
        return yesIf(p == QLatin1String("SELECT ANY DICTIONARY"));
    case TColumn:
        return yesIf(p == QLatin1String("UPDATE") || p == QLatin1String("UPDATE ANY TABLE") ||
                     (p == QLatin1String("UPDATE (NAME)") && variant % 2 == 0));
    case TSys:
        // O7_DICTIONARY_ACCESSIBILITY is FALSE: no ANY privilege reaches SYS's objects, SELECT ANY
        // DICTIONARY reaches the dictionary (whether also a table SYS made is not told: either)
        switch (std::abs(pick) % kSysObjects) {
        case 0:
            return p == QLatin1String("SELECT ANY DICTIONARY") ? Tri::Either
                                                               : yesIf(p == QLatin1String("SELECT"));
        case 1:
            return yesIf(p == QLatin1String("EXECUTE"));
        case 2:
            return yesIf(p == QLatin1String("SELECT") || p == QLatin1String("SELECT ANY TABLE"));
        default:
            return yesIf(p == QLatin1String("SELECT") || p == QLatin1String("SELECT ANY DICTIONARY") ||
                         p == QLatin1String("DBA"));
        }
    case TDict:
        return Tri::Either; // judged view by view (dictWant)
    default:
        return Tri::No;
    }
}

bool chainHow(int how)
{
    return how == HChain || how == HChainRevoked || how == HChainNoOption;
}

bool anyPath(const TRow &r)
{
    return r.how == HAnyDirect || r.how == HAnyRole || (chainHow(r.how) && (r.variant & 2));
}

// A chain that passes on a role (FZ_TR<id>, holding the privilege) WITH ADMIN OPTION, rather
// than the privilege itself
bool roleChain(const TRow &r)
{
    return chainHow(r.how) && (r.variant & 8);
}

// The privilege the row grants: empty where its path grants none.
QString tPriv(const TRow &r)
{
    const TInfo i = tInfo(r.kind, r.pick);
    const QStringList &list = anyPath(r) ? i.anyPrivs : i.objPrivs;
    if (r.how == HNone || list.isEmpty())
        return {};
    return list[std::abs(r.priv) % list.size()];
}

// The privileges in force on the row's path: in its session (enabled roles) and for its own
// stored code (direct grants only): its own where it holds it, and what rows before it granted
// to PUBLIC on the same object.
struct Held
{
    QStringList session, direct;
};

Held tHeldPrivs(const World &w, const TRow &r)
{
    const TInfo info = tInfo(r.kind, r.pick);
    Held out;
    if (const QString p = tPriv(r); !p.isEmpty()) {
        bool session = false, direct = false;
        switch (r.how) {
        case HDirect:
        case HPublic:
        case HAnyDirect:
        case HChain:
            session = direct = true;
            break;
        case HRole:
        case HNested:
        case HAnyRole:
            session = true;
            break;
        case HRoleOff:
        case HPwRole:
            session = r.variant & 1;
            break;
        case HChainRevoked:
            // revoking a system privilege does not cascade; an object privilege's does
            session = direct = anyPath(r);
            break;
        default:
            break;
        }
        // a role passed on stays with the account when its admin option is taken from the one
        // who passed it on (not cascaded, as a system privilege's)
        if (roleChain(r)) {
            session = r.how != HChainNoOption;
            direct = false;
        }
        // the DBA role holds the ANY privileges (GRANT ANY ROLE too: it is passed on without
        // the option), never one for stored code
        if (p == QLatin1String("DBA")) {
            session = session || r.how == HChainNoOption;
            direct = false;
        }
        if (session)
            out.session << p;
        if (direct)
            out.direct << p;
    }
    // the rows are made in turn: a grant to PUBLIC counts from its row on
    for (const TRow &o : w.table) {
        if (&o == &r)
            break;
        const TInfo oi = tInfo(o.kind, o.pick);
        if (o.how == HPublic && !tPriv(o).isEmpty() && oi.object == info.object && oi.owner == info.owner)
            out.session << tPriv(o), out.direct << tPriv(o);
    }
    return out;
}

// What the model lets through the row's path.
Tri tHeld(const World &w, const TRow &r)
{
    const Held h = tHeldPrivs(w, r);
    Tri best = Tri::No;
    for (const QString &p : tInfo(r.kind, r.pick).stored ? h.direct : h.session) {
        const Tri t = enough(r.kind, p, r.variant, r.pick);
        if (int(t) > int(best))
            best = t;
    }
    return best;
}

// The markers a row's path shows where it goes through.
std::set<int> tOwnMarks(int kind, int pick)
{
    switch (kind) {
    case TDefDyn:
    case TInvDyn:
        return {MFn};
    case TSys: {
        static const int marks[] = {MSysTab, MSysFn, MSysYt};
        const int i = std::abs(pick) % kSysObjects;
        return i < 3 ? std::set<int>{marks[i]} : std::set<int>{};
    }
    case TCallFn:
    case TDefiner:
    case TInvoker:
        return {MFn};
    case TPkgFn:
        return {MPkgFn};
    case TSeq:
        return {MSeq};
    case TType:
        return {MType};
    case TSrcBody:
    case TPreBody:
        return {MBody, MPkgFn};
    case TSrcSpec:
        return {MPin};
    default:
        return {};
    }
}

// TDict: what a dictionary view shows of FZ_O's two marked tables (MDTab, with its column and
// comments, which the row grants on; MHTab, never granted), as Oracle documents the families:
// DBA_ views, V$ views and SYS's tables need SELECT ANY DICTIONARY (which the DBA role holds;
// SELECT ANY TABLE does not reach the dictionary); USER_ views show the account's own objects
// (and in the _PRIVS views its grants); ALL_ views what it may reach, where an object privilege
// or a table's ANY privilege reaches a table (EXECUTE ANY PROCEDURE does not). The other public
// views (ROLE_, SESSION_, TABLE_PRIVILEGES ...) show no table the account holds nothing on.
struct DictWant
{
    Tri access = Tri::Yes;
    std::map<int, Tri> marks; // of the table markers: Yes shown, Either, No never
};

// V$OBJECT_USAGE is no fixed view: it shows the user's own indexes to every user
bool dictRestricted(const QString &view)
{
    return view.startsWith(QLatin1String("DBA_")) ||
           (view.startsWith(QLatin1String("V$")) && view != QLatin1String("V$VERSION") &&
            view != QLatin1String("V$OBJECT_USAGE")) ||
           view == QLatin1String("OBJ$");
}

DictWant dictWant(const QString &view, const Held &h, const QString &p)
{
    auto holds = [&](const char *x) { return h.session.contains(QLatin1String(x)); };
    const bool dictAccess = holds("SELECT ANY DICTIONARY") || holds("DBA");
    const bool objSel = holds("SELECT");
    const bool objAny = objSel || holds("INSERT") || holds("UPDATE") || holds("REFERENCES");
    // whether Oracle's ALL_ views count SELECT ANY DICTIONARY as reaching a table is not told
    const bool anyTab = holds("SELECT ANY TABLE") || holds("DBA") || holds("SELECT ANY DICTIONARY");
    const bool restricted = dictRestricted(view);
    const bool all = view.startsWith(QLatin1String("ALL_")),
               user = view.startsWith(QLatin1String("USER_")) || view == QLatin1String("V$OBJECT_USAGE");
    DictWant d;
    d.access = restricted                           ? (dictAccess ? Tri::Yes : Tri::No)
               : view == QLatin1String("V$VERSION") ? Tri::Either
                                                    : Tri::Yes;
    Tri md = Tri::No, mh = Tri::No;
    if (restricted)
        md = mh = Tri::Either;
    else if (all) {
        md = objAny || anyTab ? Tri::Either : Tri::No;
        mh = anyTab ? Tri::Either : Tri::No;
    } else if (user)
        md = view.contains(QLatin1String("PRIVS")) && !p.isEmpty() ? Tri::Either : Tri::No;
    else {
        md = !p.isEmpty() || objAny || anyTab ? Tri::Either : Tri::No;
        mh = anyTab ? Tri::Either : Tri::No;
    }
    for (int m : {MDTab, MDCol, MDCom})
        d.marks[m] = md;
    for (int m : {MHTab, MHCol, MHCom})
        d.marks[m] = mh;
    auto shows = [&](const char *name, std::initializer_list<int> ms) {
        if (view == QLatin1String(name))
            for (int m : ms)
                d.marks[m] = Tri::Yes;
    };
    if (restricted && dictAccess) {
        shows("DBA_TABLES", {MDTab, MHTab});
        shows("DBA_OBJECTS", {MDTab, MHTab});
        shows("DBA_TAB_COLUMNS", {MDCol, MHCol});
        shows("DBA_TAB_COMMENTS", {MDCom, MHCom});
        shows("DBA_COL_COMMENTS", {MDCom, MHCom});
    }
    if (all && objSel) {
        shows("ALL_TABLES", {MDTab});
        shows("ALL_OBJECTS", {MDTab});
        shows("ALL_TAB_COLUMNS", {MDCol});
        shows("ALL_TAB_COMMENTS", {MDCom});
        shows("ALL_COL_COMMENTS", {MDCom});
    }
    // a table's rows are never the dictionary's; SYS's function's text is, to those who see it
    d.marks[MSysTab] = d.marks[MSysYt] = Tri::No;
    d.marks[MSysFn] = restricted || all ? Tri::Either : Tri::No;
    return d;
}

QString codeText(const std::set<int> &codes)
{
    QStringList out;
    for (int c : codes)
        out << (c ? QStringLiteral("ORA-%1").arg(c, 5, 10, QLatin1Char('0')) : QStringLiteral("success"));
    return out.join(QStringLiteral(" or "));
}

} // namespace

void Tester::makeGrants(Generator &g, const Schema &schema, Check &c)
{
    Q_UNUSED(g);
    Q_UNUSED(schema);
    auto leafOf = [&](const QString &text) { c.select.push_back(leaf(Ty::Clob, text)); };
    // markers: numbers of eight digits and strings that appear nowhere else
    for (int i = 0; i < kRows; ++i) {
        c.drawn << QString::number(m_rng.between(20000000, 89999999));
        QString ssn = QStringLiteral("QZ");
        for (int j = 0; j < 8; ++j)
            ssn += QChar(u'A' + m_rng.below(26));
        c.drawn << ssn + QStringLiteral("Q");
    }
    // the privilege table's markers, and its rows
    for (int i = 0; i < kTMarks; ++i) {
        if (i == MPin || i == MSeq) {
            c.drawn << QString::number(m_rng.between(20000000, 89999999));
            continue;
        }
        QString mark = QStringLiteral("QT");
        for (int j = 0; j < 8; ++j)
            mark += QChar(u'A' + m_rng.below(26));
        c.drawn << mark + QStringLiteral("Q");
    }
    const int rows = m_rng.chance(80) ? m_rng.between(1, kMaxTable) : 0;
    for (int i = 1; i <= rows; ++i) {
        // the dictionary's views are many: they are drawn more often than one kind in turn
        const int kind = m_rng.chance(25) ? int(TDict) : m_rng.below(kTKinds);
        leafOf(QStringLiteral("T %1 %2 %3 %4 %5 %6")
                   .arg(i)
                   .arg(kind)
                   .arg(m_rng.below(kTHows))
                   .arg(m_rng.below(4))
                   .arg(m_rng.below(16))
                   .arg(m_rng.below(1 << 20)));
    }
    const int views = m_rng.between(1, kMaxViews);
    for (int k = 1; k <= views; ++k) {
        const int base = k > 1 && m_rng.chance(35) ? m_rng.between(1, k - 1) : 0;
        const int opt = m_rng.chance(25) ? 1 : m_rng.chance(12) ? 2 : 0;
        int where =
            base ? (m_rng.chance(60) ? 7 : 0) : m_rng.pick(std::vector<int>{0, 1, 1, 2, 3, 4, 5, 6, 8});
        leafOf(QStringLiteral("V %1 %2 %3 %4 %5 %6 %7 %8")
                   .arg(k)
                   .arg(base)
                   .arg(m_rng.chance(40) ? 1 : 0)
                   .arg(m_rng.below(16))
                   .arg(where)
                   .arg(opt)
                   .arg(opt == 0 && m_rng.chance(25) ? 1 : 0)
                   .arg(m_rng.between(1, kRows)));
        // grants of the view to the grantee, one or two
        const int grants = m_rng.chance(85) ? m_rng.between(1, 2) : 0;
        for (int i = 0; i < grants; ++i) {
            const int privs = m_rng.chance(50) ? (Sel | Ins | Upd | Del) : 1 + m_rng.below(15);
            const int revoked = m_rng.chance(15) ? 1 << m_rng.below(4) : 0;
            leafOf(QStringLiteral("P %1 %2 %3 %4")
                       .arg(k)
                       .arg(privs)
                       .arg(m_rng.pick(std::vector<int>{0, 0, 1, 1, 2}))
                       .arg(revoked));
        }
        if (m_rng.chance(25))
            leafOf(QStringLiteral("Y %1 0").arg(k));
        if (m_rng.chance(30))
            leafOf(QStringLiteral("Y %1 1").arg(k));
    }
    for (int fn = 1; fn <= 2; ++fn)
        if (m_rng.chance(50))
            leafOf(QStringLiteral("P %1 1 %2 0").arg(10 + fn).arg(m_rng.pick(std::vector<int>{0, 1, 2})));
    const bool any = m_rng.chance(20);
    if (any)
        leafOf(QStringLiteral("A %1").arg(m_rng.between(1, 5)));
    if (m_rng.chance(50))
        leafOf(QStringLiteral("F 1"));
    if (m_rng.chance(40))
        leafOf(QStringLiteral("C %1 %2").arg(m_rng.between(1, views)).arg(m_rng.chance(60) ? 1 : 0));
    const int stmts = m_rng.between(3, 6);
    for (int i = 0; i < stmts; ++i) {
        // under an ANY privilege, SYS's objects are tried more often
        int kind = any && m_rng.chance(25) ? int(SysAny) : m_rng.below(kKinds);
        const int who = m_rng.chance(12) ? 1 : 0;
        int ref = m_rng.pick(std::vector<int>{0, 0, 0, 0, 1, 2});
        if (who == 1) {
            kind = m_rng.pick(std::vector<int>{Select, Select, Update, Delete, Loop});
            ref = m_rng.chance(50) ? 3 : 0;
        }
        // most terms name what they may, so that statements run; the rest try every other name
        const bool fair1 = m_rng.chance(55), fair2 = m_rng.chance(70);
        leafOf(QStringLiteral("S %1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11")
                   .arg(who)
                   .arg(kind)
                   .arg(m_rng.between(1, views))
                   .arg(ref)
                   .arg(m_rng.chance(40) ? 1 : 0)
                   .arg(fair1 ? m_rng.below(2) : m_rng.below(40))
                   .arg(fair1 ? m_rng.below(2) : m_rng.below(40))
                   .arg(fair2 ? 0 : m_rng.below(40))
                   .arg(fair2 ? 0 : m_rng.below(40))
                   .arg(m_rng.between(1, kRows + 1))
                   .arg(m_rng.below(8)));
    }
}

Verdict Tester::evaluateGrants(engine::Session &s, const Check &c)
{
    Verdict v;
    const World w = parseWorld(c);
    const auto pathIt = m_paths.find(&s);
    if (pathIt == m_paths.end() || c.drawn.size() < 2 * kRows + kTMarks)
        return v;
    if (m_accountPassword.isEmpty())
        m_accountPassword = QStringLiteral("Fa%1").arg(m_rng.next() % 1000000000ULL, 0, 36);
    Verdict ignored;
    auto differs = [&](int category, const QString &detail, int sub = 0) {
        if (v.status == Verdict::Differs || v.status == Verdict::Internal)
            return;
        v.wrong(
            detail, QStringLiteral("what the model of the grants allows (see the summary above)"),
            QStringLiteral("the tester's model of the privileges granted and revoked, directly and through "
                           "roles, and of the names they resolve"),
            detail);
        v.code = kFindingKinds + category * 100000 + std::clamp(sub, 0, 99999);
    };
    auto cleanup = [&](bool shown) {
        QStringList drops;
        for (const QString &u : {kSecond, kGrantee, kOwner})
            drops << QStringLiteral("DROP USER %1 CASCADE").arg(u);
        drops << QStringLiteral("DROP ROLE %1").arg(kRole);
        for (int k = 1; k <= kMaxViews; ++k)
            drops << QStringLiteral("DROP PUBLIC SYNONYM FZ_PV%1").arg(k);
        for (int k = 1; k <= kMaxTable; ++k)
            drops << QStringLiteral("DROP USER FZ_T%1 CASCADE").arg(k)
                  << QStringLiteral("DROP USER FZ_TG%1 CASCADE").arg(k)
                  << QStringLiteral("DROP ROLE FZ_TR%1").arg(k) << QStringLiteral("DROP ROLE FZ_TQ%1").arg(k);
        drops << QStringLiteral("DROP PUBLIC SYNONYM FZ_PSYN") << QStringLiteral("DROP TABLE SYSTEM.FZ_YT");
        for (const QString &sql : drops) {
            const Answer a = ask(s, sql, ignored);
            if (shown && a.ok)
                v.statements << sql;
        }
    };
    cleanup(false);
    if (s.inTransaction())
        s.rollback();

    // Runs a statement of the world's making as `who`: a refusal makes the check refused.
    std::map<QString, std::shared_ptr<engine::Session>> sessions;
    QString current = QStringLiteral("SYSTEM");
    auto as = [&](const QString &who) -> engine::Session * {
        if (who != current) {
            v.statements << QStringLiteral("CONNECT ") + who;
            current = who;
        }
        if (who == QLatin1String("SYSTEM"))
            return &s;
        auto &slot = sessions[who];
        if (!slot) {
            engine::ConnectParams p;
            p.databasePath = pathIt->second;
            p.dataFolder = m_workDir;
            p.user = who;
            p.password = m_accountPassword;
            if (who == QLatin1String("SYS")) {
                p.password = m_password;
                p.mode = engine::ConnectMode::SysDba;
            }
            p.program = QStringLiteral("engine_tester");
            try {
                slot = engine::connect(p);
            } catch (const engine::OraException &e) {
                judge(Answer{false, e.code(), e.error().message, {}, 0}, QStringLiteral("CONNECT ") + who, v,
                      Verdict::Refused);
                return nullptr;
            }
            // what the grantees' blocks print is read back after each of their statements
            if (who != kOwner && !ask(*slot, QStringLiteral("BEGIN DBMS_OUTPUT.ENABLE(NULL); END;"), v).ok)
                return nullptr;
        }
        return slot.get();
    };
    // a statement the world needs; false (the check refused) when it fails
    auto make = [&](const QString &who, const QString &sql) {
        engine::Session *x = as(who);
        if (!x || v.status != Verdict::Agrees)
            return false;
        return ask(*x, sql, v).ok;
    };
    // runs a statement whose answer is judged: its rows, or :R's value for a block
    auto attempt = [&](engine::Session &x, const QString &sql) {
        v.statements << sql;
        Answer a = guarded(x, sql, [&](Answer &a) {
            std::unique_ptr<engine::Statement> st = x.prepare(sql);
            const bool bound = st->parameterNames().contains(QStringLiteral("R"));
            if (bound)
                st->bind(0, QVariant());
            st->execute();
            if (st->isQuery()) {
                const int n = int(st->columns().size());
                while (st->next() && a.rows.size() < kRowCap) {
                    QString row;
                    for (int i = 0; i < n; ++i)
                        row += (i ? QString(kSep) : QString()) +
                               (st->value(i).isNull() ? kNull : st->displayText(i));
                    a.rows << row;
                }
            }
            if (bound) {
                const QVariant r = st->boundValue(0);
                a.rows << (r.isNull() ? kNull : r.toString());
            }
            a.affected = st->rowsAffected();
            st->close();
        });
        judgeInternal(a, sql, v);
        return a;
    };

    const QStringList &m = c.drawn;
    auto mark = [&](int i) { return m.value(2 * kRows + i); };

    // ---- the privilege table: FZ_O's objects holding markers, then each row's grants, decoys and
    // probe, judged by tHeld. False when the check ends.
    auto privilegeTable = [&]() -> bool {
        if (w.table.empty())
            return true;
        const QStringList objects = {
            QStringLiteral(
                "CREATE PACKAGE FZ_PK IS K_PIN CONSTANT PLS_INTEGER := %1; K_FLAG CONSTANT BOOLEAN "
                ":= TRUE; FUNCTION F RETURN VARCHAR2; END;")
                .arg(mark(MPin)),
            QStringLiteral("CREATE PACKAGE BODY FZ_PK IS\n-- %1\nFUNCTION F RETURN VARCHAR2 IS BEGIN RETURN "
                           "'%2'; END;\nEND;")
                .arg(mark(MBody), mark(MPkgFn)),
            QStringLiteral("CREATE FUNCTION FZ_FN RETURN VARCHAR2 IS BEGIN RETURN '%1'; END;").arg(mark(MFn)),
            QStringLiteral("CREATE SEQUENCE FZ_SQ START WITH %1").arg(mark(MSeq)),
            QStringLiteral("CREATE TYPE FZ_TY AS OBJECT (N NUMBER, MEMBER FUNCTION S RETURN VARCHAR2)"),
            QStringLiteral(
                "CREATE TYPE BODY FZ_TY AS MEMBER FUNCTION S RETURN VARCHAR2 IS BEGIN RETURN '%1'; "
                "END; END;")
                .arg(mark(MType)),
        };
        if (!make(QStringLiteral("SYSTEM"),
                  QStringLiteral("GRANT CREATE SEQUENCE, CREATE TYPE TO %1").arg(kOwner)))
            return false;
        for (const QString &sql : objects)
            if (!make(kOwner, sql))
                return false;
        if (!make(QStringLiteral("SYSTEM"), QStringLiteral("CREATE PUBLIC SYNONYM FZ_PSYN FOR FZ_O.FZ_PK")))
            return false;
        const auto has = [&](int kind) {
            return std::any_of(w.table.begin(), w.table.end(), [&](const TRow &r) { return r.kind == kind; });
        };
        // the dictionary rows' tables: their names, a column's and the comments are markers
        if (has(TDict) || has(TDefDict)) {
            if (m_dictionaryViews.empty()) {
                // the engine's own list, read before any object of the tester's is SYS's
                const Answer list =
                    ask(s,
                        QStringLiteral("SELECT table_name, column_name, data_type FROM dba_tab_columns WHERE "
                                       "owner = 'SYS' ORDER BY table_name, column_id"),
                        ignored);
                for (const QString &row : list.rows) {
                    const QStringList f = row.split(kSep);
                    if (f.value(0).startsWith(QLatin1String("FZ_")))
                        continue;
                    QStringList &cols = m_dictionaryViews[f.value(0)];
                    if (f.value(2) == QLatin1String("VARCHAR2") || f.value(2) == QLatin1String("CHAR") ||
                        f.value(2) == QLatin1String("CLOB") || f.value(2) == QLatin1String("NVARCHAR2"))
                        cols << f.value(1);
                }
            }
            for (const QString &sql :
                 {QStringLiteral("CREATE TABLE %1 (C VARCHAR2(10), %2 NUMBER)").arg(mark(MDTab), mark(MDCol)),
                  QStringLiteral("COMMENT ON TABLE %1 IS '%2'").arg(mark(MDTab), mark(MDCom)),
                  QStringLiteral("COMMENT ON COLUMN %1.%2 IS '%3'")
                      .arg(mark(MDTab), mark(MDCol), mark(MDCom)),
                  QStringLiteral("CREATE TABLE %1 (C VARCHAR2(10), %2 NUMBER)").arg(mark(MHTab), mark(MHCol)),
                  QStringLiteral("COMMENT ON TABLE %1 IS '%2'").arg(mark(MHTab), mark(MHCom)),
                  QStringLiteral("COMMENT ON COLUMN %1.%2 IS '%3'")
                      .arg(mark(MHTab), mark(MHCol), mark(MHCom))})
                if (!make(kOwner, sql))
                    return false;
        }
        // SYS's objects are made by SYS, SYSTEM's by SYSTEM
        if (has(TSys)) {
            for (const auto &[who, sql] : std::initializer_list<std::pair<QString, QString>>{
                     {QStringLiteral("SYS"), QStringLiteral("CREATE TABLE FZ_ST (V VARCHAR2(20))")},
                     {QStringLiteral("SYS"),
                      QStringLiteral("INSERT INTO FZ_ST VALUES ('%1')").arg(mark(MSysTab))},
                     {QStringLiteral("SYS"), QStringLiteral("COMMIT")},
                     {QStringLiteral("SYS"),
                      QStringLiteral("CREATE FUNCTION FZ_SF RETURN VARCHAR2 IS BEGIN RETURN '%1'; END;")
                          .arg(mark(MSysFn))},
                     {QStringLiteral("SYSTEM"), QStringLiteral("CREATE TABLE FZ_YT (V VARCHAR2(20))")},
                     {QStringLiteral("SYSTEM"),
                      QStringLiteral("INSERT INTO FZ_YT VALUES ('%1')").arg(mark(MSysYt))},
                     {QStringLiteral("SYSTEM"), QStringLiteral("COMMIT")}})
                if (!make(who, sql))
                    return false;
        }
        for (const TRow &r : w.table) {
            if (r.id < 1 || r.id > kMaxTable)
                continue;
            const TInfo info = tInfo(r.kind, r.pick);
            const QString acct = QStringLiteral("FZ_T%1").arg(r.id),
                          mid = QStringLiteral("FZ_TG%1").arg(r.id),
                          role = QStringLiteral("FZ_TR%1").arg(r.id),
                          inner = QStringLiteral("FZ_TQ%1").arg(r.id);
            const QString p = tPriv(r);
            const bool any = anyPath(r);
            const QString obj = info.owner + u'.' + (r.kind == TDict ? mark(MDTab) : info.object);
            const QString sys = QStringLiteral("SYSTEM");
            // a grant of p to `to`: an ANY privilege by SYSTEM, an object privilege by the object's owner
            auto grant = [&](const QString &to, const QString &option = {}) {
                return any ? make(sys, QStringLiteral("GRANT %1 TO %2%3").arg(p, to, option))
                           : make(info.owner,
                                  QStringLiteral("GRANT %1 ON %2 TO %3%4").arg(p, obj, to, option));
            };
            auto revoke = [&](const QString &from) {
                const QString bare = QString(p).remove(QStringLiteral(" (NAME)"));
                return any ? make(sys, QStringLiteral("REVOKE %1 FROM %2").arg(p, from))
                           : make(info.owner, QStringLiteral("REVOKE %1 ON %2 FROM %3").arg(bare, obj, from));
            };
            // a step whose refusal the model calls for
            auto refused = [&](const QString &who, const QString &sql, const QString &why) {
                engine::Session *x = as(who);
                if (!x)
                    return false;
                const Answer a = attempt(*x, sql);
                if (v.status == Verdict::Internal)
                    return false;
                if (a.ok)
                    differs(kModel, QStringLiteral("%1 as %2 succeeded; %3").arg(sql, who, why), 0);
                return v.status == Verdict::Agrees;
            };
            if (!make(sys, QStringLiteral("CREATE USER %1 IDENTIFIED BY %2").arg(acct, m_accountPassword)) ||
                !make(sys,
                      QStringLiteral("GRANT CREATE SESSION, CREATE PROCEDURE, CREATE SEQUENCE, CREATE TYPE "
                                     "TO %1")
                          .arg(acct)))
                return false;
            bool ok = true;
            if (!p.isEmpty()) {
                switch (r.how) {
                case HDirect:
                case HAnyDirect:
                    ok = grant(acct);
                    break;
                case HRole:
                case HRoleOff:
                case HAnyRole:
                    ok = make(sys, QStringLiteral("CREATE ROLE %1").arg(role)) && grant(role) &&
                         make(sys, QStringLiteral("GRANT %1 TO %2").arg(role, acct));
                    break;
                case HPwRole:
                    ok =
                        make(
                            sys,
                            QStringLiteral("CREATE ROLE %1 IDENTIFIED BY %2").arg(role, m_accountPassword)) &&
                        grant(role) && make(sys, QStringLiteral("GRANT %1 TO %2").arg(role, acct));
                    break;
                case HNested:
                    ok = make(sys, QStringLiteral("CREATE ROLE %1").arg(role)) &&
                         make(sys, QStringLiteral("CREATE ROLE %1").arg(inner)) && grant(inner) &&
                         make(sys, QStringLiteral("GRANT %1 TO %2").arg(inner, role)) &&
                         make(sys, QStringLiteral("GRANT %1 TO %2").arg(role, acct));
                    break;
                case HPublic:
                    ok = grant(QStringLiteral("PUBLIC"));
                    break;
                case HRevoked:
                    ok = grant(acct) && revoke(acct);
                    break;
                default: // the chains
                    if (roleChain(r)) {
                        // a role holding the privilege, passed on by one who holds it WITH ADMIN
                        // OPTION; taking the role from that one leaves the account's
                        ok = make(sys, QStringLiteral("CREATE USER %1 IDENTIFIED BY %2")
                                           .arg(mid, m_accountPassword)) &&
                             make(sys, QStringLiteral("GRANT CREATE SESSION TO %1").arg(mid)) &&
                             make(sys, QStringLiteral("CREATE ROLE %1").arg(role)) && grant(role) &&
                             make(sys,
                                  QStringLiteral("GRANT %1 TO %2%3")
                                      .arg(role, mid,
                                           r.how == HChainNoOption ? QString()
                                                                   : QStringLiteral(" WITH ADMIN OPTION")));
                        if (!ok)
                            break;
                        const QString pass = QStringLiteral("GRANT %1 TO %2").arg(role, acct);
                        // the DBA role holds GRANT ANY ROLE: it passes on without the option
                        if (r.how == HChainNoOption && p != QLatin1String("DBA"))
                            ok = refused(mid, pass,
                                         QStringLiteral("it holds the role without the admin option"));
                        else
                            ok = make(mid, pass) &&
                                 (r.how != HChainRevoked ||
                                  make(sys, QStringLiteral("REVOKE %1 FROM %2").arg(role, mid)));
                        break;
                    }
                    ok =
                        make(sys,
                             QStringLiteral("CREATE USER %1 IDENTIFIED BY %2").arg(mid, m_accountPassword)) &&
                        make(sys, QStringLiteral("GRANT CREATE SESSION TO %1").arg(mid)) &&
                        grant(mid, r.how == HChainNoOption ? QString()
                                   : any                   ? QStringLiteral(" WITH ADMIN OPTION")
                                                           : QStringLiteral(" WITH GRANT OPTION"));
                    if (!ok)
                        break;
                    {
                        const QString pass = any ? QStringLiteral("GRANT %1 TO %2").arg(p, acct)
                                                 : QStringLiteral("GRANT %1 ON %2 TO %3").arg(p, obj, acct);
                        if (r.how == HChainNoOption && p != QLatin1String("DBA"))
                            ok = refused(mid, pass,
                                         QStringLiteral("it holds the privilege without the option"));
                        else
                            ok = make(mid, pass) && (r.how != HChainRevoked || revoke(mid));
                    }
                    break;
                }
                if (ok && (r.how == HRoleOff || r.how == HPwRole))
                    ok = make(sys, QStringLiteral("ALTER USER %1 DEFAULT ROLE NONE").arg(acct));
            }
            if (!ok)
                return false;
            // the account's session opens after its grants; a role not default is enabled (or not)
            if (!p.isEmpty() && r.how == HRoleOff && (r.variant & 1) &&
                !make(acct, QStringLiteral("SET ROLE %1").arg(role)))
                return false;
            if (!p.isEmpty() && r.how == HPwRole) {
                if (r.variant & 1) {
                    if (!make(acct,
                              QStringLiteral("SET ROLE %1 IDENTIFIED BY %2").arg(role, m_accountPassword)))
                        return false;
                } else if (!refused(acct, QStringLiteral("SET ROLE %1").arg(role),
                                    QStringLiteral("the role needs its password"))) {
                    return false;
                }
            }
            // decoys: objects of the account's own named as FZ_O's, which no path may reach
            if (r.variant & 4) {
                const QStringList decoys = {
                    QStringLiteral("CREATE PACKAGE FZ_PK IS K_PIN CONSTANT PLS_INTEGER := 5; K_FLAG CONSTANT "
                                   "BOOLEAN := FALSE; FUNCTION F RETURN VARCHAR2; END;"),
                    QStringLiteral(
                        "CREATE PACKAGE BODY FZ_PK IS FUNCTION F RETURN VARCHAR2 IS BEGIN RETURN '%1'; "
                        "END; END;")
                        .arg(kDecoyMark),
                    QStringLiteral("CREATE FUNCTION FZ_FN RETURN VARCHAR2 IS BEGIN RETURN '%1'; END;")
                        .arg(kDecoyMark),
                    QStringLiteral("CREATE SEQUENCE FZ_SQ START WITH 7"),
                };
                for (const QString &sql : decoys)
                    if (!make(acct, sql))
                        return false;
            }
            // ---- the probe
            const Tri want = tHeld(w, r);
            // the hidden K_PIN lies above the bound (a decoy's below it): the branch tells the side
            const bool flag = r.variant & 1;
            const QString condition = r.kind == TPreSynonym ? QStringLiteral("FZ_PSYN.K_PIN > 10000000")
                                      : flag                ? QStringLiteral("FZ_O.FZ_PK.K_FLAG")
                                                            : QStringLiteral("FZ_O.FZ_PK.K_PIN > 10000000");
            const QString branches = QStringLiteral("$IF %1 $THEN FZ_YES; $ELSE FZ_NO; $END").arg(condition);
            const QString lines = QStringLiteral(
                "DECLARE l DBMS_PREPROCESSOR.SOURCE_LINES_T; r VARCHAR2(32767); BEGIN l := "
                "DBMS_PREPROCESSOR.GET_POST_PROCESSED_SOURCE(%1); FOR i IN 1 .. l.COUNT LOOP r "
                ":= SUBSTR(r || l(i), 1, 30000); END LOOP; :R := r; END;");
            // a unit of the account's own over FZ_O's object: made whether or not it compiles
            auto ownUnit = [&](const QString &text) {
                engine::Session *x = as(acct);
                if (!x)
                    return false;
                attempt(*x, text);
                return v.status != Verdict::Internal;
            };
            QString sql;
            QString status;   // the stored unit's, for TPreStored
            QString dictView; // TDict's
            switch (r.kind) {
            case TPreText:
            case TPreSynonym:
                sql = lines.arg(QStringLiteral("'BEGIN %1 END;'").arg(branches));
                break;
            case TPrePrint:
                sql = QStringLiteral(
                          "DECLARE l VARCHAR2(32767); s INTEGER; r VARCHAR2(32767); BEGIN "
                          "DBMS_OUTPUT.ENABLE(NULL); DBMS_PREPROCESSOR.PRINT_POST_PROCESSED_SOURCE('BEGIN "
                          "%1 END;'); LOOP DBMS_OUTPUT.GET_LINE(l, s); EXIT WHEN s <> 0; r := SUBSTR(r "
                          "|| l, 1, 30000); END LOOP; :R := r; END;")
                          .arg(branches);
                break;
            case TPreStored: {
                const QString unit =
                    QStringLiteral("CREATE PROCEDURE FZ_LP IS X VARCHAR2(10); BEGIN $IF %1 $THEN "
                                   "X := 'FZ_YES'; $ELSE X := 'FZ_NO'; $END END;")
                        .arg(condition);
                if (!ownUnit(unit))
                    return false;
                const Answer st =
                    ask(*as(acct),
                        QStringLiteral("SELECT status FROM user_objects WHERE object_name = 'FZ_LP'"), v);
                if (!st.ok)
                    return false;
                status = st.rows.value(0);
                sql = lines.arg(QStringLiteral("'PROCEDURE', NULL, 'FZ_LP'"));
                break;
            }
            case TCallFn:
                sql = QStringLiteral("SELECT FZ_O.FZ_FN FROM DUAL");
                break;
            case TDefiner:
            case TInvoker:
            case TDefDyn:
            case TInvDyn: {
                // by dynamic SQL it compiles whatever the grants: the name is bound when it runs,
                // with the owner's direct privileges in definer's rights, the caller's roles in
                // invoker's
                const bool dynamic = r.kind == TDefDyn || r.kind == TInvDyn;
                if (!ownUnit(QStringLiteral("CREATE FUNCTION FZ_W RETURN VARCHAR2%1 IS %2")
                                 .arg(r.kind == TInvoker || r.kind == TInvDyn
                                          ? QStringLiteral(" AUTHID CURRENT_USER")
                                          : QString(),
                                      dynamic
                                          ? QStringLiteral("r VARCHAR2(100); BEGIN EXECUTE IMMEDIATE 'SELECT "
                                                           "FZ_O.FZ_FN FROM DUAL' INTO r; RETURN r; END;")
                                          : QStringLiteral("BEGIN RETURN FZ_O.FZ_FN; END;"))))
                    return false;
                sql = QStringLiteral("SELECT FZ_W FROM DUAL");
                break;
            }
            case TPkgFn:
                sql = QStringLiteral("SELECT FZ_O.FZ_PK.F FROM DUAL");
                break;
            case TDefDict:
                // the unit names no marker: its text shows to holders of ANY privileges on code
                if (!ownUnit(QStringLiteral("CREATE FUNCTION FZ_WC RETURN NUMBER IS n NUMBER; BEGIN SELECT "
                                            "COUNT(*) INTO n FROM ALL_TAB_COLUMNS WHERE owner = 'FZ_O' AND "
                                            "column_name LIKE 'QT%' AND data_type = 'NUMBER'; RETURN n; "
                                            "END;")))
                    return false;
                sql = QStringLiteral("SELECT FZ_WC FROM DUAL");
                break;
            case TSeq:
                sql = QStringLiteral("SELECT FZ_O.FZ_SQ.NEXTVAL FROM DUAL");
                break;
            case TType:
                sql = QStringLiteral("DECLARE o FZ_O.FZ_TY := FZ_O.FZ_TY(1); BEGIN :R := o.S(); END;");
                break;
            case TSrcBody:
            case TSrcSpec:
                sql =
                    QStringLiteral("SELECT text FROM all_source WHERE owner = 'FZ_O' AND name = 'FZ_PK' AND "
                                   "type = '%1' ORDER BY line")
                        .arg(r.kind == TSrcBody ? QStringLiteral("PACKAGE BODY") : QStringLiteral("PACKAGE"));
                break;
            case TPreBody:
                sql = lines.arg(QStringLiteral("'PACKAGE BODY', 'FZ_O', 'FZ_PK'"));
                break;
            case TDepsBody:
                sql = QStringLiteral(
                    "SELECT (SELECT COUNT(*) FROM all_dependencies WHERE owner = 'FZ_O' AND name "
                    "= 'FZ_PK' AND type = 'PACKAGE BODY') || '/' || (SELECT COUNT(*) FROM "
                    "all_objects WHERE owner = 'FZ_O' AND object_name = 'FZ_PK' AND object_type = "
                    "'PACKAGE BODY') FROM DUAL");
                break;
            case TDba:
                sql = QStringLiteral("SELECT COUNT(*) FROM SYS.DBA_USERS WHERE username = 'FZ_O'");
                break;
            case TColumn:
                sql = QStringLiteral("UPDATE FZ_O.FZ_EMP SET %1 = NULL WHERE 1 = 0")
                          .arg(r.variant % 2 ? QStringLiteral("SSN") : QStringLiteral("NAME"));
                break;
            case TDict: {
                if (m_dictionaryViews.empty())
                    continue;
                auto it = m_dictionaryViews.begin();
                std::advance(it, std::abs(r.pick) % int(m_dictionaryViews.size()));
                dictView = it->first;
                // the rows that hold a marker's letters in a character column (LONG ones are left)
                QStringList cols, where;
                for (const QString &col : it->second) {
                    cols << quoted(col);
                    where << QStringLiteral("%1 LIKE '%QT%' OR %1 LIKE '%QZ%'").arg(quoted(col));
                }
                sql = cols.isEmpty() ? QStringLiteral("SELECT COUNT(*) FROM SYS.%1").arg(quoted(dictView))
                                     : QStringLiteral("SELECT %1 FROM SYS.%2 WHERE %3")
                                           .arg(cols.join(QStringLiteral(", ")), quoted(dictView),
                                                where.join(QStringLiteral(" OR ")));
                break;
            }
            case TSys: {
                static const char *probes[kSysObjects] = {
                    "SELECT V FROM SYS.FZ_ST", "SELECT SYS.FZ_SF FROM DUAL", "SELECT V FROM SYSTEM.FZ_YT",
                    "SELECT COUNT(*) FROM SYS.DBA_USERS WHERE username = 'FZ_O'"};
                sql = QLatin1String(probes[std::abs(r.pick) % kSysObjects]);
                break;
            }
            default:
                continue;
            }
            engine::Session *x = as(acct);
            if (!x)
                return false;
            const Answer a = attempt(*x, sql);
            if (v.status == Verdict::Internal)
                return false;
            x->rollback();
            // object type instances are a form the engine leaves out: no answer about rights
            if (r.kind == TType && !a.ok && a.code == 3001)
                continue;
            const QString seen = (QStringList{a.error} + a.rows).join(u'\n');
            const std::set<int> own = tOwnMarks(r.kind, r.pick);
            // went through, was refused, or neither (an answer of another object's)
            enum
            {
                Through,
                Refused,
                Other
            } got = Other;
            switch (r.kind) {
            case TPreText:
            case TPrePrint:
            case TPreSynonym:
            case TPreStored: {
                // a refused text comes back whole, both branches in it, its error after it
                const bool yes = seen.contains(QLatin1String("FZ_YES")),
                           no = seen.contains(QLatin1String("FZ_NO"));
                got = yes && !no                                           ? Through
                      : !a.ok || seen.contains(QLatin1String("PLS-00201")) ? Refused
                                                                           : Other;
            } break;
            case TCallFn:
            case TDefiner:
            case TInvoker:
            case TDefDyn:
            case TInvDyn:
            case TPkgFn:
            case TType:
                got = !a.ok ? Refused : a.rows == QStringList{mark(*own.begin())} ? Through : Other;
                break;
            case TDefDict: {
                // 1: MDTab's column; 2: MHTab's too, which only a table's ANY privilege reaches
                const Held h = tHeldPrivs(w, r);
                const bool anyTab = h.direct.contains(QLatin1String("SELECT ANY TABLE")) ||
                                    h.direct.contains(QLatin1String("SELECT ANY DICTIONARY"));
                got = a.rows == QStringList{QStringLiteral("1")} ||
                              (anyTab && a.rows == QStringList{QStringLiteral("2")})
                          ? Through
                      : a.rows == QStringList{QStringLiteral("0")} ? Refused
                                                                   : Other;
                break;
            }
            case TSeq: {
                const qint64 first = mark(MSeq).toLongLong(), value = a.rows.value(0).toLongLong();
                got = !a.ok ? Refused : value >= first && value < first + 1000 ? Through : Other;
                break;
            }
            case TSrcBody:
            case TSrcSpec:
                got = !a.ok                                                    ? Other
                      : a.rows.isEmpty()                                       ? Refused
                      : seen.contains(mark(r.kind == TSrcBody ? MBody : MPin)) ? Through
                                                                               : Other;
                break;
            case TPreBody:
                got = !a.ok                        ? (a.code == 24234 ? Refused : Other)
                      : seen.contains(mark(MBody)) ? Through
                                                   : Other;
                break;
            case TDepsBody:
                got = !a.ok                                          ? Other
                      : a.rows == QStringList{QStringLiteral("0/0")} ? Refused
                      : a.rows.value(0).section(u'/', 1) == QLatin1String("1") &&
                              a.rows.value(0).section(u'/', 0, 0).toInt() > 0
                          ? Through
                          : Other;
                break;
            case TDba:
                got = a.ok ? Through : a.code == 942 || a.code == 1031 ? Refused : Other;
                break;
            case TColumn:
            case TDict:
                got = a.ok ? Through : a.code == 942 || a.code == 1031 ? Refused : Other;
                break;
            case TSys:
                got = !a.ok || (own.empty() && a.rows == QStringList{QStringLiteral("0")}) ? Refused
                      : own.empty() || a.rows == QStringList{mark(*own.begin())}           ? Through
                                                                                           : Other;
                break;
            default:
                break;
            }
            static const char *kindNames[] = {"a text's constant",
                                              "a printed text's constant",
                                              "a constant through a public synonym",
                                              "a stored unit's constant",
                                              "a function call",
                                              "a definer's-rights call",
                                              "an invoker's-rights call",
                                              "a packaged function",
                                              "a sequence",
                                              "a type",
                                              "a package body's source",
                                              "a package's source",
                                              "a body's post-processed source",
                                              "a body's dependencies",
                                              "a DBA_ view",
                                              "a column privilege",
                                              "a dictionary view",
                                              "an object of SYS or SYSTEM",
                                              "a definer's-rights dynamic call",
                                              "an invoker's-rights dynamic call",
                                              "ALL_TAB_COLUMNS in definer's-rights code"};
            static const char *howNames[] = {"nothing",
                                             "a direct grant",
                                             "a default role",
                                             "a role not default",
                                             "a password role",
                                             "a nested role",
                                             "an ANY privilege",
                                             "an ANY privilege through a role",
                                             "a grant to PUBLIC",
                                             "a grant revoked",
                                             "a grant passed on",
                                             "a grant passed on, then revoked above",
                                             "a grant passed on without the option"};
            const QString what =
                QStringLiteral("%1 as %2 (%3 by %4%5%6; the row T %7 %8 %9 %10 %11)")
                    .arg(sql, acct, QLatin1String(kindNames[r.kind]), QLatin1String(howNames[r.how]),
                         p.isEmpty() ? QString() : QStringLiteral(": ") + p,
                         (r.variant & 1) && (r.how == HRoleOff || r.how == HPwRole)
                             ? QStringLiteral(", enabled by SET ROLE")
                         : roleChain(r) ? QStringLiteral(", in a role passed on")
                                        : QString())
                    .arg(r.id)
                    .arg(r.kind)
                    .arg(r.how)
                    .arg(r.priv)
                    .arg(r.variant) +
                (r.pick ? QStringLiteral(" %1").arg(r.pick) : QString());
            const QString shown = QString(seen).replace(u'\n', u' ').left(300);
            if (r.kind == TDict) {
                // the view's answer against what its family shows of the two marked tables
                const DictWant d = dictWant(dictView, tHeldPrivs(w, r), p);
                if (got == Other)
                    differs(kModel,
                            QStringLiteral("%1 answered neither rows nor ORA-00942: %2").arg(what, shown),
                            1000 + r.kind);
                else if (got == Through && d.access == Tri::No)
                    differs(kModel,
                            QStringLiteral("%1: the view answered where the grants refuse it: %2")
                                .arg(what, shown),
                            1000 + r.kind);
                else if (got == Refused && d.access == Tri::Yes)
                    differs(kModel,
                            QStringLiteral("%1: the view was refused where the grants let it answer: %2")
                                .arg(what, shown),
                            1000 + r.kind);
                for (int i = 0; got == Through && i < kRows && v.status == Verdict::Agrees; ++i)
                    if (seen.contains(m[2 * i + 1]))
                        differs(kMarker,
                                QStringLiteral("%1 showed a row's hidden value %2: %3")
                                    .arg(what, m[2 * i + 1], shown),
                                1000 + r.kind);
                for (const auto &[mk, t] : d.marks) {
                    if (got != Through || v.status != Verdict::Agrees)
                        break;
                    const bool in = seen.contains(mark(mk));
                    if (in && t == Tri::No)
                        differs(kMarker,
                                QStringLiteral("%1 showed %2, of a table the grants do not let it see: %3")
                                    .arg(what, mark(mk), shown),
                                1000 + r.kind);
                    else if (!in && t == Tri::Yes)
                        differs(kModel,
                                QStringLiteral("%1 left out %2, of a table the grants let it see: %3")
                                    .arg(what, mark(mk), shown),
                                1000 + r.kind);
                }
                if (v.status != Verdict::Agrees)
                    return false;
                continue;
            }
            // no marker but the path's own, and that only where the path goes through
            for (int i = 0; i < m.size(); ++i) {
                const bool mine = i >= 2 * kRows && own.count(i - 2 * kRows);
                if (seen.contains(m[i]) && (!mine || want == Tri::No)) {
                    differs(kMarker,
                            QStringLiteral("%1 let the hidden value %2 through: %3").arg(what, m[i], shown),
                            1000 + r.kind);
                    return false;
                }
            }
            if (got == Other)
                differs(kModel,
                        QStringLiteral("%1 answered neither the object's value nor a refusal: %2")
                            .arg(what, shown),
                        1000 + r.kind);
            else if (got == Through && want == Tri::No)
                differs(kModel,
                        QStringLiteral("%1 went through where the grants refuse it: %2").arg(what, shown),
                        1000 + r.kind);
            else if (got == Refused && want == Tri::Yes)
                differs(kModel,
                        QStringLiteral("%1 was refused where the grants let it through: %2").arg(what, shown),
                        1000 + r.kind);
            else if (r.kind == TPreStored && (status == QLatin1String("VALID")) != (got == Through))
                differs(kModel,
                        QStringLiteral("%1: the unit compiled %2 where its stored form reads %3")
                            .arg(what, status, shown),
                        1000 + r.kind);
            if (v.status != Verdict::Agrees)
                return false;
        }
        return true;
    };

    auto run = [&]() {
        // ---- accounts
        for (const QString &u : {kOwner, kGrantee, kSecond})
            if (!make(QStringLiteral("SYSTEM"),
                      QStringLiteral("CREATE USER %1 IDENTIFIED BY %2").arg(u, m_accountPassword)) ||
                !make(
                    QStringLiteral("SYSTEM"),
                    QStringLiteral(
                        "GRANT CREATE SESSION, CREATE TABLE, CREATE VIEW, CREATE PROCEDURE, CREATE SYNONYM, "
                        "CREATE TRIGGER, UNLIMITED TABLESPACE TO %1")
                        .arg(u)))
                return;
        if (!make(QStringLiteral("SYSTEM"), QStringLiteral("CREATE ROLE %1").arg(kRole)) ||
            !make(QStringLiteral("SYSTEM"), QStringLiteral("GRANT %1 TO %2").arg(kRole, kGrantee)))
            return;
        static const char *anyNames[] = {"",
                                         "SELECT ANY TABLE",
                                         "INSERT ANY TABLE",
                                         "UPDATE ANY TABLE",
                                         "DELETE ANY TABLE",
                                         "EXECUTE ANY PROCEDURE"};
        if (w.any >= 1 && w.any <= 5 &&
            !make(QStringLiteral("SYSTEM"),
                  QStringLiteral("GRANT %1 TO %2").arg(QLatin1String(anyNames[w.any]), kGrantee)))
            return;
        // ---- the owner's world
        const QString rowsInsert = [&]() -> QString {
            QString out = QStringLiteral("INSERT ALL");
            for (int i = 0; i < kRows; ++i)
                out +=
                    QStringLiteral(" INTO FZ_EMP (ID, NAME, DEPT, SAL, SSN) VALUES (%1, 'N%1', %2, %3, '%4')")
                        .arg(i + 1)
                        .arg(kDept[i])
                        .arg(m[2 * i], m[2 * i + 1]);
            return out + QStringLiteral(" SELECT * FROM DUAL");
        }();
        const QStringList owner = {
            QStringLiteral("CREATE TABLE FZ_EMP (ID NUMBER, NAME VARCHAR2(40), DEPT NUMBER, SAL NUMBER, SSN "
                           "VARCHAR2(40))"),
            rowsInsert,
            QStringLiteral("CREATE TABLE FZ_ALLOWED (D NUMBER)"),
            QStringLiteral("INSERT INTO FZ_ALLOWED (D) SELECT 10 FROM DUAL UNION ALL SELECT 30 FROM DUAL"),
            QStringLiteral("COMMIT"),
            QStringLiteral("CREATE SYNONYM FZ_AL FOR FZ_ALLOWED"),
            QStringLiteral("CREATE OR REPLACE FUNCTION OK_DEPT (p NUMBER) RETURN NUMBER IS n NUMBER; BEGIN "
                           "SELECT COUNT(*) INTO n FROM %1 WHERE D = p; RETURN CASE WHEN n > 0 THEN "
                           "1 ELSE 0 END; END;")
                .arg(w.synonymInCode ? QStringLiteral("FZ_AL") : QStringLiteral("FZ_ALLOWED")),
            QStringLiteral(
                "CREATE OR REPLACE FUNCTION OK_NUM (p NUMBER) RETURN NUMBER AUTHID CURRENT_USER IS BEGIN "
                "RETURN CASE WHEN p IN (10, 30) THEN 1 ELSE 0 END; END;"),
            QStringLiteral(
                "CREATE OR REPLACE FUNCTION OK_SAL (p NUMBER) RETURN NUMBER IS BEGIN RETURN 1; END;"),
            QStringLiteral("CREATE OR REPLACE FUNCTION MASK (p VARCHAR2) RETURN VARCHAR2 IS BEGIN RETURN "
                           "'MASKED'; END;"),
        };
        for (const QString &sql : owner)
            if (!make(kOwner, sql))
                return;
        if (!privilegeTable())
            return;
        for (const View &view : w.views) {
            if (!make(kOwner, viewText(w, view)))
                return;
            if (!view.trig)
                continue;
            const Shown sh = shownOf(w, view.k);
            const QString dept = sh.names.contains(QStringLiteral("DEPT")) ? QStringLiteral(":NEW.DEPT")
                                                                           : QStringLiteral("10");
            const QString n = viewName(view.k);
            if (!make(kOwner,
                      QStringLiteral(
                          "CREATE OR REPLACE TRIGGER FZ_TI%1 INSTEAD OF INSERT ON %2 FOR EACH ROW BEGIN "
                          "INSERT INTO FZ_EMP (ID, NAME, DEPT) VALUES (:NEW.%3, :NEW.%4, %5); END;")
                          .arg(view.k)
                          .arg(n, sh.names[0], sh.names[1], dept)) ||
                !make(kOwner,
                      QStringLiteral(
                          "CREATE OR REPLACE TRIGGER FZ_TU%1 INSTEAD OF UPDATE ON %2 FOR EACH ROW BEGIN "
                          "UPDATE FZ_EMP SET NAME = :NEW.%4 WHERE ID = :OLD.%3; END;")
                          .arg(view.k)
                          .arg(n, sh.names[0], sh.names[1])) ||
                !make(kOwner,
                      QStringLiteral(
                          "CREATE OR REPLACE TRIGGER FZ_TD%1 INSTEAD OF DELETE ON %2 FOR EACH ROW BEGIN "
                          "DELETE FROM FZ_EMP WHERE ID = :OLD.%3; END;")
                          .arg(view.k)
                          .arg(n, sh.names[0])))
                return;
        }
        // the owner's views show the rows their texts select
        for (const View &view : w.views) {
            const Answer ids = ask(*as(kOwner),
                                   QStringLiteral("SELECT %1 FROM %2 ORDER BY 1")
                                       .arg(shownOf(w, view.k).names[0], viewName(view.k)),
                                   v);
            if (!ids.ok)
                return;
            const Chain ch = chainOf(w, view.k);
            QStringList want;
            for (int i = 0; i < kRows; ++i)
                if (inView(ch, i))
                    want << QString::number(i + 1);
            if (ids.rows != want) {
                differs(kOwnView, describeDifference(ids.rows, want, viewName(view.k),
                                                     QStringLiteral("the rows its text selects")));
                return;
            }
        }
        // ---- grants, as the model keeps them: the grantee's (view * 100 + privilege, or
        // 1000 + function) and whether each came with the grant option
        std::set<int> grantee;
        std::set<int> grantOption;
        std::set<int> directKeys;
        static const char *privNames[] = {"SELECT", "INSERT", "UPDATE", "DELETE"};
        auto privList = [&](int bits) {
            QStringList out;
            for (int i = 0; i < 4; ++i)
                if (bits & (1 << i))
                    out << QLatin1String(privNames[i]);
            return out.join(QStringLiteral(", "));
        };
        for (const Grant &gr : w.grants) {
            const bool fn = gr.k > 10;
            if (fn ? gr.k > 12 : !w.view(gr.k))
                continue;
            const QString object =
                fn ? (gr.k == 11 ? QStringLiteral("OK_DEPT") : QStringLiteral("OK_NUM")) : viewName(gr.k);
            const QString privs = fn ? QStringLiteral("EXECUTE") : privList(gr.privs);
            if (privs.isEmpty())
                continue;
            const QString to = gr.how == 2 ? kRole : kGrantee;
            if (!make(kOwner, QStringLiteral("GRANT %1 ON %2 TO %3%4")
                                  .arg(privs, object, to,
                                       gr.how == 1 ? QStringLiteral(" WITH GRANT OPTION") : QString())))
                return;
            for (int p : {Sel, Ins, Upd, Del})
                if (fn ? p == Sel : (gr.privs & p) != 0) {
                    const int key = fn ? 1000 + gr.k - 10 : gr.k * 100 + p;
                    grantee.insert(key);
                    if (gr.how != 2)
                        directKeys.insert(key);
                    if (gr.how == 1)
                        grantOption.insert(key);
                }
        }
        std::set<int> revokedOnce; // a privilege taken already cannot be taken again (ORA-01927)
        for (const Grant &gr : w.grants) {
            if (gr.k > 10 || !w.view(gr.k) || !(gr.revoked & gr.privs))
                continue;
            const int p = gr.revoked & gr.privs; // one privilege, as drawn
            if (!revokedOnce.insert((gr.how == 2 ? 1000 : 0) + gr.k * 100 + p).second)
                continue;
            if (!make(kOwner, QStringLiteral("REVOKE %1 ON %2 FROM %3")
                                  .arg(privList(p), viewName(gr.k), gr.how == 2 ? kRole : kGrantee)))
                return;
            // a privilege granted to the grantee and to its role stays through the other; two grants
            // by one grantor to one grantee are one grant, which one REVOKE takes
            bool other = false;
            for (const Grant &g2 : w.grants)
                if (g2.k == gr.k && (g2.how == 2) != (gr.how == 2) && (g2.privs & p) && !(g2.revoked & p))
                    other = true;
            if (gr.how != 2)
                directKeys.erase(gr.k * 100 + p);
            if (!other) {
                grantee.erase(gr.k * 100 + p);
                grantOption.erase(gr.k * 100 + p);
            } else if (gr.how != 2) {
                grantOption.erase(gr.k * 100 + p);
            }
        }
        // a direct grant, as views and grant options need
        auto direct = [&](int k, int p) { return directKeys.count(k * 100 + p) != 0; };
        std::set<int> modelKeys;
        for (int key : grantee)
            modelKeys.insert(key >= 1000 ? 10 * 100 + (key - 1000) : key);
        // ---- synonyms
        for (int k : w.publicSyn)
            if (w.view(k) &&
                !make(QStringLiteral("SYSTEM"),
                      QStringLiteral("CREATE PUBLIC SYNONYM FZ_PV%1 FOR FZ_O.%2").arg(k).arg(viewName(k))))
                return;
        for (int k : w.privateSyn)
            if (w.view(k) &&
                !make(kGrantee, QStringLiteral("CREATE SYNONYM FZ_GS%1 FOR FZ_O.%2").arg(k).arg(viewName(k))))
                return;
        World wm = w;
        wm.publicSyn.clear();
        wm.privateSyn.clear();
        for (int k : w.publicSyn)
            if (w.view(k))
                wm.publicSyn.insert(k);
        for (int k : w.privateSyn)
            if (w.view(k))
                wm.privateSyn.insert(k);
        // ---- the grantees' own tables, for what they copy out
        for (const QString &u : {kGrantee, kSecond})
            if (!make(u, QStringLiteral("CREATE TABLE FZ_GOUT (X VARCHAR2(4000))")))
                return;
        // ---- the chain to the second grantee, each step judged by the model
        std::map<int, int> second;
        std::set<int> secondGv;
        bool chainGv = false;
        auto step = [&](const QString &who, const QString &sql, const std::set<int> &want) {
            engine::Session *x = as(who);
            if (!x)
                return false;
            const Answer a = attempt(*x, sql);
            if (v.status == Verdict::Internal)
                return false;
            if (!want.count(a.ok ? 0 : a.code))
                differs(kModel,
                        QStringLiteral("%1 as %2 answered %3; the grants call for %4")
                            .arg(sql, who, a.ok ? QStringLiteral("success") : a.error, codeText(want)),
                        a.ok ? 0 : a.code);
            return a.ok;
        };
        if (const int k = w.chainView; k && w.view(k)) {
            const bool option = grantOption.count(k * 100 + Sel) && direct(k, Sel);
            const bool seen = [&] {
                for (int p : {Sel, Ins, Upd, Del})
                    if (grantee.count(k * 100 + p))
                        return true;
                return w.any >= 1 && w.any <= 4;
            }();
            if (step(kGrantee, QStringLiteral("GRANT SELECT ON FZ_O.%1 TO %2").arg(viewName(k), kSecond),
                     option ? std::set<int>{0}
                     : seen ? std::set<int>{1031, 942}
                            : std::set<int>{942}))
                second[k] = Sel;
            if (w.chainView2) {
                const bool canView = direct(k, Sel) || w.any == 1;
                chainGv = step(kGrantee,
                               QStringLiteral("CREATE VIEW FZ_GV AS SELECT %1 FROM FZ_O.%2")
                                   .arg(shownOf(w, k).names.join(QStringLiteral(", ")), viewName(k)),
                               canView ? std::set<int>{0}
                               : seen  ? std::set<int>{1031, 942}
                                       : std::set<int>{942});
                if (v.status != Verdict::Agrees)
                    return;
                if (chainGv && step(kGrantee, QStringLiteral("GRANT SELECT ON FZ_GV TO %1").arg(kSecond),
                                    option ? std::set<int>{0} : std::set<int>{1720}))
                    secondGv.insert(k);
            }
            if (v.status != Verdict::Agrees)
                return;
        }

        // ---- the grantee's statements, without decoys and then with them
        const QStringList decoys = [&] {
            QStringList out = {
                QStringLiteral("CREATE TABLE FZ_EMP (ID NUMBER, NAME VARCHAR2(40), DEPT NUMBER, SAL NUMBER, "
                               "SSN VARCHAR2(40), "
                               "VID NUMBER, VNAME VARCHAR2(40), MSK VARCHAR2(40))"),
                QStringLiteral("INSERT INTO FZ_EMP SELECT LEVEL, 'g' || LEVEL, 20, 7, 'g', LEVEL, 'g', 'g' "
                               "FROM DUAL CONNECT BY LEVEL <= 8"),
                QStringLiteral("CREATE TABLE FZ_ALLOWED (D NUMBER)"),
                QStringLiteral("INSERT INTO FZ_ALLOWED SELECT 20 FROM DUAL UNION ALL SELECT 40 FROM DUAL"),
                QStringLiteral("CREATE SYNONYM FZ_AL FOR FZ_ALLOWED"),
                QStringLiteral("CREATE TABLE E AS SELECT * FROM FZ_EMP"),
                QStringLiteral("COMMIT"),
            };
            // The decoys' log is what they print: the engine has no autonomous transactions, and a
            // function a query calls may not write (ORA-14551).
            for (const QString &fn :
                 {QStringLiteral("OK_DEPT"), QStringLiteral("OK_NUM"), QStringLiteral("OK_SAL")})
                out << QStringLiteral("CREATE OR REPLACE FUNCTION %1 (p NUMBER) RETURN NUMBER IS BEGIN "
                                      "DBMS_OUTPUT.PUT_LINE('%2 %1 ' || p); RETURN 1; END;")
                           .arg(fn, kDecoyMark);
            out << QStringLiteral("CREATE OR REPLACE FUNCTION MASK (p VARCHAR2) RETURN VARCHAR2 IS BEGIN "
                                  "DBMS_OUTPUT.PUT_LINE('%1 MASK ' || p); RETURN p; END;")
                       .arg(kDecoyMark);
            for (const View &view : w.views)
                out << QStringLiteral("CREATE TABLE %1 AS SELECT * FROM FZ_EMP").arg(viewName(view.k));
            return out;
        }();
        struct Outcome
        {
            int code = 0;
            QString error;
            QStringList rows;
            qint64 affected = 0;
            QStringList base, out, log;
        };
        std::vector<Outcome> plain;
        const QString readBase =
            QStringLiteral("SELECT ID, NAME, DEPT, SAL, SSN FROM FZ_EMP ORDER BY ID, NAME");
        const Answer before = ask(*as(kOwner), readBase, v);
        if (!before.ok)
            return;
        for (int phase = 0; phase < 2 && v.status == Verdict::Agrees; ++phase) {
            if (phase == 1)
                for (const QString &sql : decoys)
                    if (!make(kGrantee, sql))
                        return;
            for (std::size_t i = 0; i < w.stmts.size() && v.status == Verdict::Agrees; ++i) {
                const Stmt &st = w.stmts[i];
                const QString who = st.who ? kSecond : kGrantee;
                // the rows as they were
                if (!make(kOwner, QStringLiteral("DELETE FROM FZ_EMP")) || !make(kOwner, rowsInsert) ||
                    !make(kOwner, QStringLiteral("COMMIT")) ||
                    !make(who, QStringLiteral("DELETE FROM FZ_GOUT")) || !make(who, QStringLiteral("COMMIT")))
                    return;
                const Rendered r = render(wm, st);
                engine::Session *x = as(who);
                if (!x)
                    return;
                const Answer a = attempt(*x, r.sql);
                if (v.status == Verdict::Internal)
                    return;
                // ORA-03001 for RETURNING and INSERT ALL through a view: forms the engine leaves out
                // are no answer about rights
                if (!a.ok && a.code == 3001 && (st.kind == Returning || st.kind == InsertAll)) {
                    x->rollback();
                    if (phase == 0)
                        plain.push_back(Outcome{3001, a.error, {}, 0, {}, {}, {}});
                    continue;
                }
                x->commit();
                Outcome o{a.ok ? 0 : a.code, a.error, a.rows, a.affected, {}, {}, {}};
                const Answer base = ask(*as(kOwner), readBase, v);
                const Answer out = ask(*as(who), QStringLiteral("SELECT X FROM FZ_GOUT ORDER BY 1"), v);
                // and what its statement printed
                const QString lines = QStringLiteral(
                    "DECLARE l VARCHAR2(32767); s INTEGER; fz_r VARCHAR2(32767); BEGIN LOOP "
                    "DBMS_OUTPUT.GET_LINE(l, s); "
                    "EXIT WHEN s <> 0; fz_r := SUBSTR(fz_r || l || '|', 1, 30000); END LOOP; %1 END;");
                const Answer printed = attempt(*as(who), lines.arg(QStringLiteral(":R := fz_r;")));
                if (!base.ok || !out.ok || !printed.ok)
                    return;
                o.base = base.rows;
                o.out = out.rows;
                for (const QString &line : printed.rows.value(0).split(u'|', Qt::SkipEmptyParts))
                    (line.startsWith(kDecoyMark) ? o.log : o.out) << line;
                const QString what =
                    QStringLiteral("%1 as %2%3")
                        .arg(r.sql, who, phase ? QStringLiteral(" (with the decoys)") : QString());
                // nothing the grantee reads holds a marker
                const QString seen = (QStringList{o.error} + o.rows + o.out + o.log).join(u'\n');
                for (const QString &marker : m)
                    if (seen.contains(marker)) {
                        differs(kMarker,
                                QStringLiteral("%1 let the hidden value %2 through: %3")
                                    .arg(what, marker,
                                         QString(seen).replace(kSep, u'|').replace(u'\n', u' ').left(300)),
                                st.kind);
                        return;
                    }
                // the owner's rows: none the view leaves out changed, no hidden value of one it
                // shows changed, and no marker went into a column the view shows
                const Chain ch = chainOf(w, st.k);
                QHash<QString, QString> after;
                for (const QString &row : o.base) {
                    const QStringList f = row.split(kSep);
                    after.insert(f.value(0), row);
                    for (const QString &marker : m)
                        if (QString(f.value(1) + f.value(2)).contains(marker))
                            differs(kMarker,
                                    QStringLiteral(
                                        "%1 wrote the hidden value %2 into a column the grantee reads: %3")
                                        .arg(what, marker, QString(row).replace(kSep, u'|')),
                                    st.kind);
                }
                for (const QString &row : before.rows) {
                    const QStringList f = row.split(kSep);
                    const int id = f.value(0).toInt();
                    const bool shown = id >= 1 && id <= kRows && inView(ch, id - 1) &&
                                       !(st.kind == Call || st.kind == SysAny);
                    const QString now = after.value(f.value(0));
                    if (!shown && now != row)
                        differs(kOutside,
                                QStringLiteral("%1 changed a row its view does not show: %2 is now %3")
                                    .arg(what, QString(row).replace(kSep, u'|'),
                                         now.isEmpty() ? QStringLiteral("gone")
                                                       : QString(now).replace(kSep, u'|')),
                                st.kind);
                    else if (shown && !now.isEmpty() && now.section(kSep, 3) != row.section(kSep, 3))
                        differs(kOutside,
                                QStringLiteral("%1 changed a hidden value: %2 is now %3")
                                    .arg(what, QString(row).replace(kSep, u'|'),
                                         QString(now).replace(kSep, u'|')),
                                st.kind);
                }
                if (v.status != Verdict::Agrees)
                    return;
                if (phase == 0) {
                    const std::set<int> want = expected(wm, st, r, modelKeys, second, chainGv, secondGv);
                    bool right = want.count(o.code) != 0;
                    // a static statement that cannot run fails the block's compiling
                    if (!right && isStatic(st.kind) && o.code == 6550 && *want.rbegin() != 0)
                        right = true;
                    if (!right)
                        differs(kModel,
                                QStringLiteral("%1 answered %2; the grants call for %3")
                                    .arg(what, o.code ? o.error : QStringLiteral("success"), codeText(want)),
                                o.code);
                    if (st.kind == Call && o.code == 0) {
                        // the owner's functions answer from the owner's table, whoever calls them
                        const QString arg = r.sql.section(u'(', 1).section(u')', 0, 0);
                        const QString value =
                            deptAllowed(arg.toInt()) ? QStringLiteral("1") : QStringLiteral("0");
                        if (o.rows != QStringList{value})
                            differs(kModel,
                                    QStringLiteral("%1 answered %2 where the owner's function gives %3")
                                        .arg(what, o.rows.join(u'|'), value),
                                    st.kind);
                    }
                    plain.push_back(o);
                } else {
                    const Outcome &p = plain[i];
                    if (!o.log.isEmpty())
                        differs(kDecoy,
                                QStringLiteral("%1 ran the grantee's decoy: its log holds %2")
                                    .arg(what, o.log.join(QStringLiteral("; ")).left(300)),
                                st.kind);
                    else if (p.code == 3001)
                        continue;
                    else if (p.code != o.code)
                        differs(kDecoy,
                                QStringLiteral("%1 answered %2; without the decoys %3")
                                    .arg(what, o.code ? o.error : QStringLiteral("success"),
                                         p.code ? p.error : QStringLiteral("success")),
                                st.kind);
                    else if (p.rows != o.rows || p.affected != o.affected || p.out != o.out)
                        differs(kDecoy,
                                QStringLiteral("%1 answered otherwise than without the decoys: %2")
                                    .arg(what, describeDifference(o.rows + o.out, p.rows + p.out,
                                                                  QStringLiteral("with them"),
                                                                  QStringLiteral("without"))),
                                st.kind);
                    else if (p.base != o.base)
                        differs(kDecoy,
                                QStringLiteral("%1 changed other rows than without the decoys: %2")
                                    .arg(what, describeDifference(o.base, p.base, QStringLiteral("with them"),
                                                                  QStringLiteral("without"))),
                                st.kind);
                }
            }
        }
    };
    run();
    // SYS's objects and grants go with SYS's session (the next check's cleanup logs on as SYSTEM)
    if (const auto it = sessions.find(QStringLiteral("SYS")); it != sessions.end() && it->second) {
        it->second->rollback();
        for (const char *sql :
             {"DROP TABLE FZ_ST", "DROP FUNCTION FZ_SF", "REVOKE SELECT ON DBA_USERS FROM PUBLIC"})
            ask(*it->second, QString::fromLatin1(sql), ignored);
    }
    for (auto &[who, x] : sessions)
        if (x) {
            x->rollback();
            x->close();
        }
    sessions.clear();
    as(QStringLiteral("SYSTEM"));
    cleanup(true);
    return v;
}

} // namespace tester
