// The PL/SQL debugger driven as a user's debugging session drives it: DBMS_DEBUG between a
// target session that runs a program on a thread of its own and a debug session that attaches,
// synchronises, sets and deletes breakpoints, steps into, over and out, runs to the next
// breakpoint, reads and writes variables, lists the call stack, aborts and detaches.
//
// The second answer is the tester's own model of the program it wrote: stored procedures (some
// compiled without debug information) called from an anonymous block, nested a few levels, with
// loops, IF, blocks with handlers, RAISE_APPLICATION_ERROR and locals of NUMBER, VARCHAR2, DATE,
// BOOLEAN, a record and an index-by table, one statement a line. Run in C++, the model gives
// the events the interpreter goes through (the lines in order, with the call depth and every
// frame's variables at each), and the program's result. A stop must be the model's next event
// that the break flags and breakpoints ask for, as the engine's event model says (plsql/README:
// breakpoints always; the next line in the frame or, once it returned, in its caller; any line
// and a unit's entry; any return, told in the caller at the call's line; an exception no handler
// catches; a handler's first statement), with the model's line, depth, unit, values and frames;
// a breakpoint on a line that never runs is never hit; SET_VALUE changes what follows as the
// model run again from that point says; the program's result after the debugger let it go is
// the model's, which the same program run without the debugger gives too.
//
// Frames are numbered as the engine and the debugger window number them: 0 the current one, then
// from the oldest (1) to the current (the depth), as PRINT_BACKTRACE lists them. A breakpoint in
// a unit compiled without debug information is set (0) and never hit.
//
// Left out, without a second answer: the value of an IN OUT parameter at the stop in the
// caller right after the call returned (copied back after the stop); the wall-clock waits
// (SET_TIMEOUT): a wait is bounded by the tester's own hang bound only; ABORT's own result
// (the window's block keeps it to itself), judged by the next CONTINUE's and the target's end.
// Not written yet: package variables, functions called in expressions, triggers, string-keyed
// tables, the frame source of a caller (SHOW_FRAME_SOURCE).

#include "Common.h"
#include "Tester.h"

#include "debugger/DebugBlocks.h"
#include "debugger/DebugValueBlocks.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include <atomic>
#include <map>
#include <optional>
#include <set>
#include <thread>

namespace tester {

namespace {

constexpr int kMaxUnits = 3;
constexpr int kMaxStops = 60;

// ---- the program

enum class SK
{
    AddX,    // x := x + a;
    AppS,    // s := s || 'w';
    AddD,    // d := d + a;
    FlipB,   // b := NOT b;
    RecA,    // r.a := x;
    RecC,    // r.c := s;
    Tab,     // t(a) := x;
    AppCode, // s := s || SQLCODE;  (a handler's first statement)
    Raise,   // RAISE_APPLICATION_ERROR(-(20000 + a), 'fz');
    For,     // FOR i IN 1 .. a LOOP body END LOOP;
    If,      // IF x > a THEN body [ELSE other] END IF;
    Call,    // FZ_DBG<a>(acc, x);
    Guard,   // BEGIN body EXCEPTION WHEN OTHERS THEN other END;
};

struct Stmt
{
    SK k = SK::AddX;
    int a = 0;
    QString w;
    bool withElse = false;
    bool oneLine = false; // Guard: EXCEPTION WHEN OTHERS THEN on one line
    int line = 0;
    std::vector<Stmt> body, other;
};

struct Unit
{
    int id = 0; // 0: the anonymous block the target runs
    bool debug = true;
    int c = 0;   // x's start (the top) or what is added to n (a procedure)
    QString w;   // s's start
    int day = 0; // d's start, days after 2020-01-01
    bool b = true;
    bool handler = false; // the top block: WHEN OTHERS at its end
    bool oneLine = false; // its EXCEPTION WHEN OTHERS THEN on one line
    std::vector<Stmt> body;
    QStringList lines;
    int declLine = 0; // the first initialised declaration's line (acc for the top, x otherwise)
    int xLine = 0;    // x's, followed by s, d and b
    int finalLine = 0, outLine = 0, handlerLine = 0;
    std::set<int> executable;
    QString name() const { return id == 0 ? QString() : QStringLiteral("FZ_DBG%1").arg(id); }
};

struct Program
{
    std::vector<Unit> units; // [0] the top block, [k] FZ_DBG<k>
};

QString dateText(int day)
{
    return QDate(2020, 1, 1).addDays(day).toString(QStringLiteral("yyyy-MM-dd"));
}

void drawBody(Rng &rng, std::vector<Stmt> &out, int unit, int units, int depth, int &budget, bool inGuard);

// A loop's, a branch's or a block's statements: never none, which PL/SQL does not allow.
void drawInner(Rng &rng, std::vector<Stmt> &out, int unit, int units, int depth, int &budget, bool inGuard)
{
    drawBody(rng, out, unit, units, depth, budget, inGuard);
    if (out.empty()) {
        Stmt st;
        st.k = SK::AppS;
        st.w = QStringLiteral("e");
        out.push_back(st);
    }
}

void drawBody(Rng &rng, std::vector<Stmt> &out, int unit, int units, int depth, int &budget, bool inGuard)
{
    const int n = rng.between(1, depth == 0 ? 6 : 3);
    for (int i = 0; i < n && budget > 0; ++i) {
        --budget;
        Stmt st;
        const int r = rng.below(100);
        if (r < 14) {
            st.k = SK::AddX;
            st.a = rng.between(-3, 5);
        } else if (r < 24) {
            st.k = SK::AppS;
            st.w = QString(QChar(u'a' + rng.below(26)));
        } else if (r < 30) {
            st.k = SK::AddD;
            st.a = rng.between(-40, 40);
        } else if (r < 35) {
            st.k = SK::FlipB;
        } else if (r < 40) {
            st.k = SK::RecA;
        } else if (r < 44) {
            st.k = SK::RecC;
        } else if (r < 50) {
            st.k = SK::Tab;
            st.a = rng.between(1, 3);
        } else if (r < 53 && (inGuard || rng.chance(30))) {
            st.k = SK::Raise;
            st.a = rng.between(1, 30);
        } else if (r < 63 && depth < 2) {
            st.k = SK::For;
            st.a = rng.between(0, 3);
            drawInner(rng, st.body, unit, units, depth + 1, budget, inGuard);
        } else if (r < 75 && depth < 2) {
            st.k = SK::If;
            st.a = rng.between(-2, 12);
            drawInner(rng, st.body, unit, units, depth + 1, budget, inGuard);
            st.withElse = rng.chance(50);
            if (st.withElse)
                drawInner(rng, st.other, unit, units, depth + 1, budget, inGuard);
        } else if (r < 83 && depth < 2) {
            st.k = SK::Guard;
            st.oneLine = rng.chance(50);
            drawInner(rng, st.body, unit, units, depth + 1, budget, true);
            Stmt code;
            code.k = SK::AppCode;
            st.other.push_back(code);
            if (rng.chance(50)) {
                Stmt more;
                more.k = SK::AddX;
                more.a = rng.between(1, 4);
                st.other.push_back(more);
            }
        } else if (unit < units) {
            st.k = SK::Call;
            st.a = rng.between(unit + 1, units);
        } else {
            st.k = SK::AddX;
            st.a = rng.between(-3, 5);
        }
        out.push_back(st);
    }
}

void renderBody(std::vector<Stmt> &body, Unit &u, int indent)
{
    const QString pad(indent, u' ');
    auto add = [&](const QString &text, bool executable) {
        u.lines << pad + text;
        if (executable)
            u.executable.insert(int(u.lines.size()));
        return int(u.lines.size());
    };
    for (Stmt &st : body) {
        switch (st.k) {
        case SK::AddX:
            st.line = add(QStringLiteral("x := x + %1;").arg(st.a), true);
            break;
        case SK::AppS:
            st.line = add(QStringLiteral("s := s || '%1';").arg(st.w), true);
            break;
        case SK::AddD:
            st.line = add(QStringLiteral("d := d + %1;").arg(st.a), true);
            break;
        case SK::FlipB:
            st.line = add(QStringLiteral("b := NOT b;"), true);
            break;
        case SK::RecA:
            st.line = add(QStringLiteral("r.a := x;"), true);
            break;
        case SK::RecC:
            st.line = add(QStringLiteral("r.c := s;"), true);
            break;
        case SK::Tab:
            st.line = add(QStringLiteral("t(%1) := x;").arg(st.a), true);
            break;
        case SK::AppCode:
            st.line = add(QStringLiteral("s := s || SQLCODE;"), true);
            break;
        case SK::Raise:
            st.line = add(QStringLiteral("RAISE_APPLICATION_ERROR(-%1, 'fz');").arg(20000 + st.a), true);
            break;
        case SK::For:
            st.line = add(QStringLiteral("FOR i IN 1 .. %1 LOOP").arg(st.a), true);
            renderBody(st.body, u, indent + 2);
            add(QStringLiteral("END LOOP;"), false);
            break;
        case SK::If:
            st.line = add(QStringLiteral("IF x > %1 THEN").arg(st.a), true);
            renderBody(st.body, u, indent + 2);
            if (st.withElse) {
                add(QStringLiteral("ELSE"), false);
                renderBody(st.other, u, indent + 2);
            }
            add(QStringLiteral("END IF;"), false);
            break;
        case SK::Call:
            st.line = add(QStringLiteral("FZ_DBG%1(acc, x);").arg(st.a), true);
            break;
        case SK::Guard:
            // a block is no statement of its own: its BEGIN is no place to stop
            st.line = add(QStringLiteral("BEGIN"), false);
            renderBody(st.body, u, indent + 2);
            if (st.oneLine) {
                add(QStringLiteral("EXCEPTION WHEN OTHERS THEN"), false);
            } else {
                add(QStringLiteral("EXCEPTION"), false);
                add(QStringLiteral("WHEN OTHERS THEN"), false);
            }
            renderBody(st.other, u, indent + 2);
            add(QStringLiteral("END;"), false);
            break;
        }
    }
}

const QString kState =
    QStringLiteral("acc := acc || '/' || x || '/' || s || '/' || TO_CHAR(d, 'YYYY-MM-DD') || '/' || "
                   "CASE WHEN b THEN 'T' ELSE 'F' END || '/' || r.a || '/' || r.c || '/' || t.COUNT || ';';");

void render(Unit &u)
{
    u.lines.clear();
    u.executable.clear();
    auto add = [&](const QString &text, bool executable) {
        u.lines << text;
        if (executable)
            u.executable.insert(int(u.lines.size()));
        return int(u.lines.size());
    };
    if (u.id == 0) {
        add(QStringLiteral("DECLARE"), false);
        u.declLine = add(QStringLiteral("  acc VARCHAR2(4000) := 'T';"), true);
    } else {
        add(QStringLiteral("PROCEDURE %1(acc IN OUT VARCHAR2, n IN NUMBER) IS").arg(u.name()), false);
    }
    add(QStringLiteral("  TYPE rt IS RECORD (a NUMBER, c VARCHAR2(4000));"), false);
    add(QStringLiteral("  TYPE tt IS TABLE OF NUMBER INDEX BY PLS_INTEGER;"), false);
    const int x = add(u.id == 0 ? QStringLiteral("  x NUMBER := %1;").arg(u.c)
                                : QStringLiteral("  x NUMBER := n + %1;").arg(u.c),
                      true);
    u.xLine = x;
    if (u.id != 0)
        u.declLine = x;
    add(QStringLiteral("  s VARCHAR2(4000) := '%1';").arg(u.w), true);
    add(QStringLiteral("  d DATE := DATE '%1';").arg(dateText(u.day)), true);
    add(QStringLiteral("  b BOOLEAN := %1;").arg(u.b ? QStringLiteral("TRUE") : QStringLiteral("FALSE")),
        true);
    add(QStringLiteral("  r rt;"), false);
    add(QStringLiteral("  t tt;"), false);
    add(QStringLiteral("BEGIN"), false);
    renderBody(u.body, u, 2);
    u.finalLine = add(QStringLiteral("  ") + kState, true);
    if (u.id == 0) {
        u.outLine = add(QStringLiteral("  :R := acc;"), true);
        if (u.handler && u.oneLine) {
            add(QStringLiteral("EXCEPTION WHEN OTHERS THEN"), false);
        } else if (u.handler) {
            add(QStringLiteral("EXCEPTION"), false);
            add(QStringLiteral("  WHEN OTHERS THEN"), false);
        }
        if (u.handler) {
            u.handlerLine = add(QStringLiteral("    :R := acc || '!' || SQLCODE;"), true);
        }
    }
    add(QStringLiteral("END;"), false);
}

Program drawProgram(Rng &rng)
{
    Program p;
    const int units = rng.between(1, kMaxUnits);
    for (int id = 0; id <= units; ++id) {
        Unit u;
        u.id = id;
        u.debug = id == 0 || rng.chance(80);
        u.c = rng.between(-3, 9);
        u.w = QString(QChar(u'A' + rng.below(26)));
        u.day = rng.between(0, 400);
        u.b = rng.chance(50);
        u.handler = id == 0 && rng.chance(30);
        u.oneLine = u.handler && rng.chance(50);
        int budget = id == 0 ? 10 : 8;
        drawBody(rng, u.body, id, units, 0, budget, false);
        render(u);
        p.units.push_back(u);
    }
    return p;
}

// ---- the model: the program run in C++

enum class EK
{
    Line,
    HandlerLine, // a handler's first statement
    Enter,       // a unit with debug information entered, at its heading
    Leave,       // a call returned: in the caller, at the call's line
    Exception,   // an exception no handler of the program catches
    Finish,
};

struct FrameState
{
    int unit = 0;
    int line = 0;
    bool debug = true;
    QString acc;
    qint64 n = 0;
    qint64 x = 0;
    QString s;
    int day = 0;
    bool b = true;
    std::optional<qint64> ra;
    std::optional<QString> rc;
    std::map<qint64, qint64> t;
    std::set<QString> declared;
    int guards = 0; // blocks with a handler running and not yet in it
};

struct Event
{
    EK kind = EK::Line;
    int unit = 0, line = 0, depth = 0, oer = 0;
    std::vector<FrameState> frames; // oldest first
};

// A value the debug session wrote, at the event it stood at.
struct Write
{
    size_t at = 0;
    QString name;
    QString value; // NUMBER as digits, VARCHAR2 as itself, DATE as a day count, BOOLEAN as T or F
};

struct Outcome
{
    std::vector<Event> events;
    QString result; // :R, kNull when never set
    int code = 0;   // the error the program ended with
};

struct Raised
{
    int code = 0;
};

class Model
{
public:
    Model(const Program &p, const std::vector<Write> &writes) : m_p(p), m_writes(writes) {}

    Outcome run()
    {
        Outcome out;
        m_out = &out;
        m_frames.clear();
        FrameState top;
        top.unit = 0;
        try {
            m_frames.push_back(top);
            m_result.reset();
            runUnit(m_p.units[0]);
        } catch (const Raised &r) {
            out.code = r.code;
        } catch (const Overflow &) {
            out.code = -1;
        }
        out.result = m_result ? *m_result : kNull;
        Event e;
        e.kind = EK::Finish;
        out.events.push_back(e);
        return out;
    }

private:
    struct Overflow
    {
    };
    const Program &m_p;
    const std::vector<Write> &m_writes;
    Outcome *m_out = nullptr;
    std::vector<FrameState> m_frames;
    std::optional<QString> m_result;

    FrameState &cur() { return m_frames.back(); }

    void tell(EK kind, int line, int oer = 0)
    {
        FrameState &f = cur();
        if (!f.debug && kind != EK::Exception)
            return;
        if (m_out->events.size() > 4000)
            throw Overflow{};
        Event e;
        e.kind = kind;
        e.unit = f.unit;
        e.line = line;
        e.depth = int(m_frames.size());
        e.oer = oer;
        e.frames = m_frames;
        m_out->events.push_back(e);
        for (const Write &w : m_writes)
            if (w.at == m_out->events.size() - 1)
                apply(w);
    }

    void apply(const Write &w)
    {
        FrameState &f = cur();
        if (w.name == QLatin1String("x"))
            f.x = w.value.toLongLong();
        else if (w.name == QLatin1String("s"))
            f.s = w.value;
        else if (w.name == QLatin1String("d"))
            f.day = w.value.toInt();
        else if (w.name == QLatin1String("b"))
            f.b = w.value == QLatin1String("T");
        else if (w.name == QLatin1String("r.a"))
            f.ra = w.value.toLongLong();
        else if (w.name == QLatin1String("t")) // an element, new or not: key=value
            f.t[w.value.section(u'=', 0, 0).toLongLong()] = w.value.section(u'=', 1).toLongLong();
    }

    void line(int l)
    {
        cur().line = l;
        tell(EK::Line, l);
    }

    void declare(const Unit &u)
    {
        FrameState &f = cur();
        if (u.id == 0) {
            line(u.declLine);
            f.acc = QStringLiteral("T");
            f.declared.insert(QStringLiteral("acc"));
        }
        int l = u.xLine;
        line(l++);
        f.x = u.id == 0 ? u.c : f.n + u.c;
        f.declared.insert(QStringLiteral("x"));
        line(l++);
        f.s = u.w;
        f.declared.insert(QStringLiteral("s"));
        line(l++);
        f.day = u.day;
        f.declared.insert(QStringLiteral("d"));
        line(l++);
        f.b = u.b;
        f.declared.insert(QStringLiteral("b"));
        f.declared.insert(QStringLiteral("r"));
        f.declared.insert(QStringLiteral("t"));
    }

    void raiseAt(int code)
    {
        // told in the innermost frame with debug information, unless a handler will catch it
        int handlers = 0;
        for (const FrameState &f : m_frames)
            handlers += f.guards;
        if (handlers == 0) {
            for (auto it = m_frames.rbegin(); it != m_frames.rend(); ++it)
                if (it->debug) {
                    Event e;
                    e.kind = EK::Exception;
                    e.unit = it->unit;
                    e.line = it->line;
                    e.depth = int(m_frames.rend() - it);
                    e.oer = code;
                    e.frames.assign(m_frames.begin(), it.base());
                    m_out->events.push_back(e);
                    break;
                }
        }
        throw Raised{code};
    }

    void runUnit(const Unit &u)
    {
        if (u.id != 0)
            tell(EK::Enter, 1);
        declare(u);
        if (u.id == 0 && u.handler) {
            ++cur().guards;
            try {
                runBody(u.body);
                finish(u);
            } catch (const Raised &r) {
                --cur().guards;
                cur().line = u.handlerLine;
                tell(EK::HandlerLine, u.handlerLine);
                m_result = cur().acc + QStringLiteral("!-") + QString::number(r.code);
                return;
            }
            --cur().guards;
            return;
        }
        runBody(u.body);
        finish(u);
    }

    void finish(const Unit &u)
    {
        line(u.finalLine);
        FrameState &f = cur();
        const QString next =
            f.acc + QStringLiteral("/%1/%2/%3/%4/%5/%6/%7;")
                        .arg(f.x)
                        .arg(f.s, dateText(f.day), f.b ? QStringLiteral("T") : QStringLiteral("F"),
                             f.ra ? QString::number(*f.ra) : QString(), f.rc ? *f.rc : QString())
                        .arg(f.t.size());
        // acc is the top block's VARCHAR2(4000) all the way down: an IN OUT formal without a
        // length takes its actual's, so the append that passes it fails where it stands
        // (ORA-06502), and the callers' copies keep what they had before the call.
        if (next.size() > 4000)
            raiseAt(6502);
        f.acc = next;
        if (u.id == 0) {
            line(u.outLine);
            m_result = f.acc;
        }
    }

    void runBody(const std::vector<Stmt> &body)
    {
        for (const Stmt &st : body)
            exec(st);
    }

    void exec(const Stmt &st)
    {
        if (st.k == SK::AppCode)
            return; // run by the handler
        if (st.k != SK::Guard)
            line(st.line);
        FrameState &f = cur();
        switch (st.k) {
        case SK::AddX:
            f.x += st.a;
            break;
        case SK::AppS:
            f.s += st.w;
            break;
        case SK::AddD:
            f.day += st.a;
            break;
        case SK::FlipB:
            f.b = !f.b;
            break;
        case SK::RecA:
            f.ra = f.x;
            break;
        case SK::RecC:
            f.rc = f.s.isEmpty() ? std::optional<QString>() : std::optional<QString>(f.s);
            break;
        case SK::Tab:
            f.t[st.a] = f.x;
            break;
        case SK::AppCode:
            break;
        case SK::Raise:
            raiseAt(20000 + st.a);
            break;
        case SK::For:
            for (int i = 1; i <= st.a; ++i)
                runBody(st.body);
            break;
        case SK::If:
            if (f.x > st.a)
                runBody(st.body);
            else
                runBody(st.other);
            break;
        case SK::Call:
            call(st);
            break;
        case SK::Guard: {
            ++f.guards;
            try {
                runBody(st.body);
            } catch (const Raised &r) {
                --cur().guards;
                handle(st, r.code);
                return;
            }
            --cur().guards;
            break;
        }
        }
    }

    void handle(const Stmt &guard, int code)
    {
        for (const Stmt &h : guard.other) {
            if (h.k == SK::AppCode) {
                cur().line = h.line;
                tell(EK::HandlerLine, h.line);
                cur().s += QStringLiteral("-") + QString::number(code);
            } else {
                exec(h);
            }
        }
    }

    void call(const Stmt &st)
    {
        const Unit &u = m_p.units[size_t(st.a)];
        if (m_frames.size() > 8)
            throw Overflow{};
        FrameState callee;
        callee.unit = u.id;
        callee.debug = u.debug;
        callee.line = 1;
        callee.acc = cur().acc;
        callee.n = cur().x;
        callee.declared = {QStringLiteral("acc"), QStringLiteral("n")};
        m_frames.push_back(callee);
        try {
            runUnit(u);
        } catch (const Raised &) {
            m_frames.pop_back();
            throw;
        }
        const QString acc = cur().acc;
        m_frames.pop_back();
        tell(EK::Leave, cur().line);
        cur().acc = acc;
    }
};

// What a variable of a frame shows to GET_VALUE: the value's text, or the result code.
struct Shown
{
    int ret = 0;
    QString text;
};

Shown shownValue(const FrameState &f, const QString &name)
{
    auto text = [](const QString &t) { return Shown{0, t}; };
    if (!f.debug)
        return {2, {}};
    const QString base = name.section(u'.', 0, 0).section(u'(', 0, 0);
    if (!f.declared.count(base))
        return {3, {}};
    if (name == QLatin1String("acc"))
        return f.acc.isEmpty() ? Shown{32, {}} : text(f.acc);
    if (name == QLatin1String("n"))
        return text(QString::number(f.n));
    if (name == QLatin1String("x"))
        return text(QString::number(f.x));
    if (name == QLatin1String("s"))
        return f.s.isEmpty() ? Shown{32, {}} : text(f.s);
    if (name == QLatin1String("d"))
        return text(dateText(f.day));
    if (name == QLatin1String("b"))
        return text(f.b ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    if (name == QLatin1String("r"))
        return {4, {}};
    if (name == QLatin1String("t"))
        return {18, {}};
    if (name == QLatin1String("r.a"))
        return f.ra ? text(QString::number(*f.ra)) : Shown{32, {}};
    if (name == QLatin1String("r.c"))
        return f.rc ? text(*f.rc) : Shown{32, {}};
    if (name == QLatin1String("t(x)")) {
        const auto it = f.t.find(f.x);
        return it == f.t.end() ? Shown{3, {}} : text(QString::number(it->second));
    }
    if (name.startsWith(QLatin1String("t("))) {
        const auto it = f.t.find(name.mid(2, name.size() - 3).toLongLong());
        return it == f.t.end() ? Shown{3, {}} : text(QString::number(it->second));
    }
    return {3, {}};
}

// The break flags of CONTINUE and the stops they ask for.
enum Flag : int
{
    FException = 2,
    FAnyCall = 12,
    FNextLine = 32,
    FAnyReturn = 512,
    FHandler = 2048,
    FAbort = 8192,
};

struct Stopped
{
    size_t at = 0;
    int reason = 0;
    int breakpoint = 0;
};

// The model's next stop after event `from` (or the start), for the flags and the breakpoints.
Stopped nextStop(const Outcome &o, std::optional<size_t> from, int flags, int releaseDepth,
                 const std::map<std::pair<int, int>, std::set<int>> &breakpoints)
{
    const bool nextLine = flags & FNextLine, anyCall = (flags & FAnyCall) == FAnyCall,
               anyReturn = flags & (FAnyReturn | 16), exception = flags & FException,
               handler = flags & FHandler;
    for (size_t i = from ? *from + 1 : 0; i < o.events.size(); ++i) {
        const Event &e = o.events[i];
        switch (e.kind) {
        case EK::HandlerLine:
            if (handler)
                return {i, 16, 0};
            [[fallthrough]];
        case EK::Line: {
            const auto bp = breakpoints.find({e.unit, e.line});
            if (bp != breakpoints.end() && !bp->second.empty())
                return {i, 3, *bp->second.begin()};
            if (anyCall || (nextLine && e.depth <= releaseDepth))
                return {i, 9, 0};
            break;
        }
        case EK::Enter:
            if (anyCall)
                return {i, 6, 0};
            break;
        case EK::Leave:
            if (anyReturn)
                return {i, 8, 0};
            if ((nextLine || anyCall) && releaseDepth > e.depth)
                return {i, 9, 0};
            break;
        case EK::Exception:
            if (exception)
                return {i, 11, 0};
            break;
        case EK::Finish:
            return {i, 25, 0};
        }
    }
    return {o.events.size() - 1, 25, 0};
}

QString unitShown(const Program &p, int unit)
{
    return unit == 0 ? QStringLiteral("the anonymous block") : p.units[size_t(unit)].name();
}

// The target's statement on a thread of its own, as the data-access layer's worker runs it.
struct TargetRun
{
    std::shared_ptr<engine::Session> session;
    std::unique_ptr<engine::Statement> statement;
    std::thread thread;
    std::atomic<bool> done{false};
    std::atomic<int> code{-1};
    QString message;
    QString result;
};

} // namespace

// A logon costs more than a whole debugging session: the two stay open for the next check on
// the same database, the debug session detached, the target initialised again.
struct DebugSessions
{
    QString path;
    std::shared_ptr<engine::Session> debug, target;
};

void Tester::makeDebugger(Generator &, const Schema &, Check &c)
{
    c.drawn = {QString::number(m_rng.next())};
}

Verdict Tester::evaluateDebugger(engine::Session &s, const Check &c)
{
    Verdict v;
    const auto pathIt = m_paths.find(&s);
    if (pathIt == m_paths.end() || c.drawn.isEmpty())
        return v;
    Rng rng(c.drawn.front().toULongLong());
    const Program p = drawProgram(rng);

    // ---- the units, callees first; some without debug information
    for (size_t k = p.units.size() - 1; k >= 1; --k) {
        const Unit &u = p.units[k];
        if (!ask(s,
                 QStringLiteral("ALTER SESSION SET PLSQL_DEBUG = %1")
                     .arg(u.debug ? QStringLiteral("TRUE") : QStringLiteral("FALSE")),
                 v)
                 .ok ||
            !ask(s, QStringLiteral("CREATE OR REPLACE ") + u.lines.join(u'\n'), v).ok)
            return v;
    }
    ask(s, QStringLiteral("ALTER SESSION SET PLSQL_DEBUG = FALSE"), v);
    if (v.status != Verdict::Agrees)
        return v;
    const QString block = p.units[0].lines.join(u'\n');

    // ---- the program without the debugger, against the model
    std::vector<Write> writes;
    Outcome model = Model(p, writes).run();
    if (model.code < 0)
        return v; // more events than a check should step through
    auto outcomeText = [](const QString &result, int code) {
        return code ? QStringLiteral("ORA-%1").arg(code, 5, 10, QLatin1Char('0'))
                    : QStringLiteral(":R = ") + result;
    };
    {
        v.statements << QStringLiteral("-- the program without the debugger:");
        v.statements << block;
        const Answer a = runBound(s, block);
        if (judgeInternal(a, block, v))
            return v;
        const QString plain = outcomeText(a.ok ? a.rows.front() : QString(), a.ok ? 0 : a.code);
        const QString expected = outcomeText(model.result, model.code);
        if (plain != expected) {
            v.wrong(plain, expected,
                    QStringLiteral("the tester's model of the program it wrote (the values each statement "
                                   "gives, the handlers that catch)"));
            return v;
        }
        if (s.inTransaction())
            s.rollback();
    }

    // ---- the two sessions
    auto connectAs = [&]() -> std::shared_ptr<engine::Session> {
        engine::ConnectParams cp;
        cp.databasePath = pathIt->second;
        cp.dataFolder = m_workDir;
        cp.user = QStringLiteral("SYSTEM");
        cp.password = m_password;
        cp.program = QStringLiteral("engine_tester");
        try {
            return engine::connect(cp);
        } catch (const engine::OraException &e) {
            judge(Answer{false, e.code(), e.error().message, {}, 0}, QStringLiteral("CONNECT"), v,
                  Verdict::Refused);
            return nullptr;
        }
    };
    if (!m_debugSessions || m_debugSessions->path != pathIt->second || !m_debugSessions->debug->isOpen() ||
        !m_debugSessions->target->isOpen()) {
        m_debugSessions.reset();
        auto fresh = std::make_shared<DebugSessions>();
        fresh->path = pathIt->second;
        fresh->debug = connectAs();
        fresh->target = connectAs();
        if (!fresh->debug || !fresh->target)
            return v;
        for (const QString &sql : sessionSetup())
            ask(*fresh->target, sql, v);
        m_debugSessions = fresh;
    }
    std::shared_ptr<engine::Session> debug = m_debugSessions->debug;
    auto target = std::make_shared<TargetRun>();
    target->session = m_debugSessions->target;
    // a check that went wrong leaves sessions of its own state behind: the next logs on afresh
    struct Forget
    {
        Verdict &v;
        std::shared_ptr<DebugSessions> &kept;
        ~Forget()
        {
            if (v.status != Verdict::Agrees)
                kept.reset();
        }
    } forget{v, m_debugSessions};

    const QVariant kInt(QMetaType::fromType<qint64>());
    const QVariant kText(QMetaType::fromType<QString>());
    // A DBMS_DEBUG block on a session, under the watchdog: its binds after it ran ("<null>" for
    // NULL) or the error under "ERROR"; a hang or an internal error makes the verdict.
    auto call = [&](engine::Session &x, const QString &sql, const QVariantMap &in,
                    const QString &shown) -> QMap<QString, QString> {
        QMap<QString, QString> out;
        v.statements << QStringLiteral("-- %1: %2").arg(shown, QString(sql).replace(u'\n', u' ').left(300));
        const Answer a = guarded(x, sql, [&](Answer &) {
            std::unique_ptr<engine::Statement> st = x.prepare(sql);
            const QStringList names = st->parameterNames();
            for (int i = 0; i < names.size(); ++i)
                st->bind(i, in.value(names.at(i)));
            st->execute();
            for (int i = 0; i < names.size(); ++i) {
                const QVariant b = st->boundValue(i);
                out.insert(names.at(i), b.isNull() ? QStringLiteral("<null>") : b.toString());
            }
        });
        QStringList shownOut;
        for (auto it = out.begin(); it != out.end(); ++it)
            if (!in.contains(it.key()) || in.value(it.key()).metaType() == kInt.metaType() ||
                in.value(it.key()).metaType() == kText.metaType() || it.key() == QLatin1String("FRAME"))
                shownOut << it.key() + u'=' + QString(it.value()).left(200);
        QStringList shownIn;
        for (auto it = in.begin(); it != in.end(); ++it)
            if (!it.value().isNull())
                shownIn << it.key() + u'=' + it.value().toString();
        v.statements.last() +=
            QStringLiteral("   [in: %1; out: %2]")
                .arg(shownIn.join(QStringLiteral(", ")),
                     a.ok ? shownOut.join(QStringLiteral(", ")) : QStringLiteral("ORA-%1").arg(a.code));
        if (!a.ok) {
            out.insert(QStringLiteral("ERROR"), QString::number(a.code));
            judgeInternal(a, sql, v);
        }
        return out;
    };
    auto differs = [&](const QString &answered, const QString &expected, const QString &why) {
        if (v.status == Verdict::Agrees)
            v.wrong(answered, expected, why);
    };

    // ---- calls out of turn: a debug session before it attached, a session that never initialised
    {
        const auto on = call(*debug, QStringLiteral("BEGIN DBMS_DEBUG.DEBUG_ON; END;"), {},
                             QStringLiteral("debug session, not a target"));
        if (on.value(QStringLiteral("ERROR")) != QLatin1String("20000"))
            differs(on.value(QStringLiteral("ERROR"), QStringLiteral("success")), QStringLiteral("ORA-20000"),
                    QStringLiteral("DEBUG_ON in a session that never called INITIALIZE is refused"));
        const auto sync =
            call(*debug,
                 QStringLiteral("DECLARE RI DBMS_DEBUG.RUNTIME_INFO; BEGIN :RET := "
                                "DBMS_DEBUG.SYNCHRONIZE(RI, 0); END;"),
                 {{QStringLiteral("RET"), kInt}}, QStringLiteral("debug session, not attached"));
        if (sync.value(QStringLiteral("RET")) != QLatin1String("29"))
            differs(QStringLiteral("SYNCHRONIZE answered ") + sync.value(QStringLiteral("RET")),
                    QStringLiteral("29 (error_communication)"),
                    QStringLiteral("a session attached to no target has no one to synchronise with"));
    }

    // ---- the target side: an id, debugging on; the debug session attaches by it
    const auto init = call(*target->session, QString::fromLatin1(debugblocks::kInitialize),
                           {{QStringLiteral("PRET"), kText}}, QStringLiteral("target"));
    const QString id = init.value(QStringLiteral("PRET"));
    const auto on = call(*target->session, QString::fromLatin1(debugblocks::kDebugOn),
                         {{QStringLiteral("PRET"), kInt}}, QStringLiteral("target"));
    const auto attach =
        call(*debug, QString::fromLatin1(debugblocks::kAttach),
             {{QStringLiteral("PRET"), kInt}, {QStringLiteral("PSID"), id}}, QStringLiteral("debug"));
    if (v.status != Verdict::Agrees)
        return v;
    if (id == QLatin1String("<null>") || on.value(QStringLiteral("PRET")) != QLatin1String("1") ||
        attach.value(QStringLiteral("PRET")) != QLatin1String("1")) {
        differs(QStringLiteral("INITIALIZE %1, DEBUG_ON %2, ATTACH_SESSION %3")
                    .arg(id, on.value(QStringLiteral("PRET")), attach.value(QStringLiteral("PRET"))),
                QStringLiteral("an id, 1 and 1"),
                QStringLiteral("a session with DEBUG CONNECT SESSION becomes a target and its own user "
                               "attaches to it"));
        return v;
    }

    // ---- the target runs its program on a thread of its own
    v.statements << QStringLiteral("-- the target session runs the program again, under the debugger:");
    v.statements << block;
    try {
        target->statement = target->session->prepare(block);
        target->statement->bind(0, QVariant());
    } catch (const engine::OraException &e) {
        judge(Answer{false, e.code(), e.error().message, {}, 0}, block, v, Verdict::Refused);
        return v;
    }
    target->thread = std::thread([t = target] {
        try {
            t->statement->execute();
            const QVariant r = t->statement->boundValue(0);
            t->result = r.isNull() ? kNull : r.toString();
            t->code = 0;
        } catch (const engine::OraException &e) {
            t->message = e.error().message;
            t->code = e.code();
        }
        t->done = true;
    });
    // Lets the target go (the debug session detached) and waits for it; a target that does not
    // end is a finding, and is cancelled until it does.
    auto release = [&](bool detach) {
        if (detach && !target->done)
            call(*debug, QString::fromLatin1(debugblocks::kDetach), {}, QStringLiteral("debug"));
        const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + qint64(m_options.hangSeconds) * 1000;
        while (!target->done && QDateTime::currentMSecsSinceEpoch() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (!target->done) {
            if (v.status != Verdict::Internal) {
                v.status = Verdict::Internal;
                v.code = -2;
                v.detail = QStringLiteral("the target still runs %1 s after the debugger let it go")
                               .arg(m_options.hangSeconds);
            }
            while (!target->done) {
                target->statement->cancel();
                target->session->cancel();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        target->thread.join();
    };

    const auto sync = call(*debug, QString::fromLatin1(debugblocks::kSynchronize),
                           {{QStringLiteral("PRET"), kInt}}, QStringLiteral("debug"));
    if (sync.value(QStringLiteral("PRET")) != QLatin1String("0"))
        differs(QStringLiteral("SYNCHRONIZE answered ") + sync.value(QStringLiteral("PRET")),
                QStringLiteral("0 (success)"),
                QStringLiteral("the target started a program under the attached debug session"));
    if (v.status != Verdict::Agrees) {
        release(true);
        return v;
    }

    // ---- breakpoints: by number, the model's (unit, line) → number
    std::map<std::pair<int, int>, std::set<int>> breakpoints;
    std::map<int, std::pair<int, int>> byNumber;
    std::set<int> deleted;
    int highest = 0;
    auto executableOf = [&](const Unit &u) {
        return std::vector<int>(u.executable.begin(), u.executable.end());
    };
    // Sets one in a stored unit by name (or, unit 0, in the anonymous block the target stands in,
    // which only the start or a stop in it allows); the model's answer: 0 and the lowest free
    // number, 12 for a line without a statement, 16 for a unit that is not there.
    auto setBreakpoint = [&](int unit, int line, bool here) {
        const bool named = !here;
        QVariantMap in{
            {QStringLiteral("RET"), kInt},
            {QStringLiteral("BP"), kInt},
            {QStringLiteral("LINE"), line},
            {QStringLiteral("NAME"), named ? (unit > int(p.units.size()) - 1 ? QStringLiteral("FZ_NONE")
                                                                             : p.units[size_t(unit)].name())
                                           : QString()},
            {QStringLiteral("OWNER"), named ? QStringLiteral("SYSTEM") : QString()}};
        const auto r = call(*debug,
                            QStringLiteral("DECLARE PI DBMS_DEBUG.PROGRAM_INFO; BEGIN PI.NAMESPACE := "
                                           "CASE WHEN :NAME IS NULL THEN NULL ELSE "
                                           "DBMS_DEBUG.NAMESPACE_PKGSPEC_OR_TOPLEVEL END; PI.NAME := :NAME; "
                                           "PI.OWNER := :OWNER; :RET := DBMS_DEBUG.SET_BREAKPOINT(PI, :LINE, "
                                           ":BP); END;"),
                            in, QStringLiteral("debug"));
        if (r.contains(QStringLiteral("ERROR")))
            return;
        int expected = 0;
        if (unit >= int(p.units.size()))
            expected = 16;
        else if (!p.units[size_t(unit)].executable.count(line))
            expected = 12;
        const QString ret = r.value(QStringLiteral("RET"));
        int number = 1;
        while (byNumber.count(number))
            ++number;
        if (ret != QString::number(expected) ||
            (expected == 0 && r.value(QStringLiteral("BP")) != QString::number(number))) {
            differs(QStringLiteral("SET_BREAKPOINT answered %1, number %2")
                        .arg(ret, r.value(QStringLiteral("BP"))),
                    expected == 0 ? QStringLiteral("0, number %1").arg(number) : QString::number(expected),
                    QStringLiteral("a breakpoint on line %1 of %2: %3")
                        .arg(line)
                        .arg(unit >= int(p.units.size()) ? QStringLiteral("a unit that is not there")
                                                         : unitShown(p, unit))
                        .arg(expected == 16 ? QStringLiteral("error_bad_handle for a unit that is not there")
                             : expected == 12 ? QStringLiteral("error_illegal_line where no statement begins")
                                              : QStringLiteral("a statement begins there; numbers are given "
                                                               "from the lowest free one")));
            return;
        }
        if (expected == 0) {
            // a unit without debug information keeps its breakpoint but never stops there
            if (p.units[size_t(unit)].debug)
                breakpoints[{unit, line}].insert(number);
            byNumber[number] = {unit, line};
            highest = std::max(highest, number);
        }
    };
    auto deleteBreakpoint = [&](int number) {
        const auto r =
            call(*debug, QString::fromLatin1(debugblocks::kDeleteBreakpoint),
                 {{QStringLiteral("RET"), kInt}, {QStringLiteral("BP"), number}}, QStringLiteral("debug"));
        if (r.contains(QStringLiteral("ERROR")))
            return;
        int expected = 0;
        if (number < 1 || number > highest)
            expected = 13;
        else if (!byNumber.count(number))
            expected = 14;
        if (r.value(QStringLiteral("RET")) != QString::number(expected)) {
            differs(QStringLiteral("DELETE_BREAKPOINT(%1) answered %2")
                        .arg(number)
                        .arg(r.value(QStringLiteral("RET"))),
                    QString::number(expected),
                    QStringLiteral("0 for a breakpoint set, 14 (error_idle_breakpt) for one deleted, 13 "
                                   "(error_no_such_breakpt) for a number never given"));
            return;
        }
        if (expected == 0) {
            breakpoints[byNumber[number]].erase(number);
            byNumber.erase(number);
        }
    };
    auto drawLine = [&](int unit) {
        const std::vector<int> lines = executableOf(p.units[size_t(unit)]);
        if (rng.chance(12))
            return rng.between(1, int(p.units[size_t(unit)].lines.size()));
        return lines[size_t(rng.below(int(lines.size())))];
    };
    // At the start: some in the block, some in the units by name, one now and then out of place.
    for (int i = rng.between(0, 3); i > 0; --i)
        setBreakpoint(0, drawLine(0), true);
    for (int i = rng.between(0, 4); i > 0; --i) {
        const int unit = rng.chance(5) ? int(p.units.size()) : rng.between(1, int(p.units.size()) - 1);
        setBreakpoint(unit, unit >= int(p.units.size()) ? 5 : drawLine(unit), false);
    }
    if (v.status != Verdict::Agrees) {
        release(true);
        return v;
    }

    // ---- the stops
    std::optional<size_t> at; // the event the target stands at; none at the start
    int releaseDepth = 1;
    bool aborted = false;
    const int stepsOf[] = {FNextLine | FException | FHandler,
                           FAnyCall | FException | FHandler,
                           FAnyReturn | FException | FHandler,
                           FException | FHandler,
                           FNextLine,
                           FAnyCall,
                           FAnyReturn,
                           0};
    QString trail; // the stops so far, for a finding's detail
    for (int stops = 0; v.status == Verdict::Agrees; ++stops) {
        int flags = stepsOf[rng.below(8)];
        if (stops >= kMaxStops) {
            for (const auto &[number, where] : std::map<int, std::pair<int, int>>(byNumber))
                deleteBreakpoint(number);
            flags = 0;
        }
        const bool abortNow = !aborted && rng.chance(2);
        if (abortNow) {
            const auto r =
                call(*debug, QString::fromLatin1(debugblocks::kAbort), {}, QStringLiteral("debug"));
            (void)r;
            aborted = true;
        }
        // now and then the debugger window's own CONTINUE, which shows the source and the
        // breakpoints of the unit stopped in
        const bool client = !aborted && rng.chance(25);
        QMap<QString, QString> shownByClient;
        auto plainContinue = [&]() {
            return call(
                *debug,
                QStringLiteral("DECLARE RI DBMS_DEBUG.RUNTIME_INFO; BEGIN :RET := DBMS_DEBUG.CONTINUE(RI, "
                               ":FLAGS, DBMS_DEBUG.INFO_GETLINEINFO + DBMS_DEBUG.INFO_GETSTACKDEPTH + "
                               "DBMS_DEBUG.INFO_GETBREAKPOINT + DBMS_DEBUG.INFO_GETOERINFO); "
                               ":RSN := RI.REASON; :LINE := RI.LINE#; :DEPTH := RI.STACKDEPTH; "
                               ":OWNER := RI.PROGRAM.OWNER; :NAME := RI.PROGRAM.NAME; :OER := RI.OER; "
                               ":BP := RI.BREAKPOINT; END;"),
                {{QStringLiteral("FLAGS"), flags},
                 {QStringLiteral("RET"), kInt},
                 {QStringLiteral("RSN"), kInt},
                 {QStringLiteral("LINE"), kInt},
                 {QStringLiteral("DEPTH"), kInt},
                 {QStringLiteral("OWNER"), kText},
                 {QStringLiteral("NAME"), kText},
                 {QStringLiteral("OER"), kInt},
                 {QStringLiteral("BP"), kInt}},
                QStringLiteral("debug, CONTINUE with flags %1").arg(flags));
        };
        auto clientContinue = [&]() {
            shownByClient = call(*debug, debugblocks::continueBlock(int(p.units[0].lines.size())),
                                 {{QStringLiteral("RET"), kInt},
                                  {QStringLiteral("BRKFLG"), flags},
                                  {QStringLiteral("LINES_AFTER"), 3},
                                  {QStringLiteral("RSN"), kInt},
                                  {QStringLiteral("LINE"), kInt},
                                  {QStringLiteral("POWNER"), kText},
                                  {QStringLiteral("PNAME"), kText},
                                  {QStringLiteral("DBGINFO"), kText},
                                  {QStringLiteral("DBGSOURCE"), kText},
                                  {QStringLiteral("BPLIST"), kText},
                                  {QStringLiteral("PSTKDPT"), kInt},
                                  {QStringLiteral("ERRTEXT"), kText}},
                                 QStringLiteral("debug, the window's CONTINUE with flags %1").arg(flags));
            QMap<QString, QString> r = shownByClient;
            r[QStringLiteral("DEPTH")] = r.value(QStringLiteral("PSTKDPT"));
            r[QStringLiteral("NAME")] = r.value(QStringLiteral("PNAME"));
            const QString err = r.value(QStringLiteral("ERRTEXT"));
            r[QStringLiteral("OER")] = err.startsWith(QLatin1String("ORA-"))
                                           ? QString::number(err.mid(4, 5).toInt())
                                           : QStringLiteral("0");
            return r;
        };
        auto r = client ? clientContinue() : plainContinue();
        if (r.contains(QStringLiteral("ERROR")))
            break;
        QString got = QStringLiteral("%1 %2 line %3 depth %4 in %5 oer %6 bp %7")
                          .arg(r.value(QStringLiteral("RET")), r.value(QStringLiteral("RSN")),
                               r.value(QStringLiteral("LINE")), r.value(QStringLiteral("DEPTH")),
                               r.value(QStringLiteral("NAME")), r.value(QStringLiteral("OER")),
                               r.value(QStringLiteral("BP")));
        if (aborted) {
            const QString want = QStringLiteral("0/21");
            const QString is = r.value(QStringLiteral("RET")) + u'/' + r.value(QStringLiteral("RSN"));
            if (is != want)
                differs(QStringLiteral("CONTINUE after ABORT answered ") + got,
                        QStringLiteral("success with reason 21 (abort)"),
                        QStringLiteral("ABORT ends the target's call; the next CONTINUE tells that end"));
            break;
        }
        const Stopped next = nextStop(model, at, flags, releaseDepth, breakpoints);
        const Event &e = model.events[next.at];
        if (client) // the window's block shows no breakpoint number
        {
            r[QStringLiteral("BP")] = QString::number(next.breakpoint);
            got = QStringLiteral("%1 %2 line %3 depth %4 in %5 oer %6 bp %7")
                      .arg(r.value(QStringLiteral("RET")), r.value(QStringLiteral("RSN")),
                           r.value(QStringLiteral("LINE")), r.value(QStringLiteral("DEPTH")),
                           r.value(QStringLiteral("NAME")), r.value(QStringLiteral("OER")),
                           r.value(QStringLiteral("BP")));
        }
        const QString wantName =
            e.kind == EK::Finish || e.unit == 0 ? QStringLiteral("<null>") : unitShown(p, e.unit);
        const QString want = next.reason == 25
                                 ? QStringLiteral("0 25 line <null> depth 0 in <null> oer 0 bp 0")
                                 : QStringLiteral("0 %1 line %2 depth %3 in %4 oer %5 bp %6")
                                       .arg(next.reason)
                                       .arg(e.line)
                                       .arg(e.depth)
                                       .arg(wantName)
                                       .arg(next.reason == 11 ? e.oer : 0)
                                       .arg(next.breakpoint);
        // the end's line, depth and program are not the model's to say beyond these
        const QString gotCompared = next.reason == 25 && r.value(QStringLiteral("RSN")) == QLatin1String("25")
                                        ? QStringLiteral("0 25 line <null> depth 0 in <null> oer 0 bp 0")
                                        : got;
        if (gotCompared != want) {
            differs(QStringLiteral("CONTINUE(%1) stopped: ").arg(flags) + got,
                    QStringLiteral("a stop: ") + want,
                    QStringLiteral("the tester's model of the program: the next event the break flags (%1) "
                                   "and the breakpoints ask for after %2 (stops so far: %3)")
                        .arg(flags)
                        .arg(at ? QStringLiteral("line %1 of %2")
                                      .arg(model.events[*at].line)
                                      .arg(unitShown(p, model.events[*at].unit))
                                : QStringLiteral("the start"),
                             trail.isEmpty() ? QStringLiteral("none") : trail));
            break;
        }
        trail += QStringLiteral("%1@%2:%3 ").arg(next.reason).arg(unitShown(p, e.unit)).arg(e.line);
        if (trail.size() > 600)
            trail = QStringLiteral("...") + trail.right(500);
        if (next.reason == 25)
            break;
        if (client) {
            // the breakpoints of the unit stopped in, by number; its source; an exception's text
            QStringList bpLines;
            for (const auto &[number, where] : byNumber)
                if (where.first == e.unit)
                    bpLines << QString::number(where.second);
            const QString wantBp = bpLines.isEmpty() ? QStringLiteral("<null>") : bpLines.join(u',');
            QStringList source;
            for (const QString &l :
                 shownByClient.value(QStringLiteral("DBGSOURCE")).split(QStringLiteral("\r\n")))
                source << QString(l).remove(QRegularExpression(QStringLiteral("\\s+$")));
            if (!source.isEmpty() && source.back().isEmpty())
                source.removeLast();
            QStringList wantSource;
            for (const QString &l : p.units[size_t(e.unit)].lines)
                wantSource << QString(l).remove(QRegularExpression(QStringLiteral("\\s+$")));
            const QString wantErr =
                next.reason == 11 ? QStringLiteral("ORA-%1: fz").arg(e.oer) : QStringLiteral("<null>");
            if (shownByClient.value(QStringLiteral("BPLIST")) != wantBp)
                differs(
                    QStringLiteral("the window's breakpoint list ") +
                        shownByClient.value(QStringLiteral("BPLIST")),
                    wantBp,
                    QStringLiteral("SHOW_BREAKPOINTS lists the breakpoints set and not deleted, by number; "
                                   "the window shows the lines of those in %1")
                        .arg(unitShown(p, e.unit)));
            else if (source != wantSource)
                differs(QStringLiteral("the window's source: ") +
                            source.join(QStringLiteral(" | ")).left(600),
                        wantSource.join(QStringLiteral(" | ")).left(600),
                        QStringLiteral("SHOW_SOURCE gives the anonymous block's lines, ALL_SOURCE a stored "
                                       "unit's, as the program was written"));
            else if (shownByClient.value(QStringLiteral("ERRTEXT")) != wantErr)
                differs(
                    QStringLiteral("the window's error text ") +
                        shownByClient.value(QStringLiteral("ERRTEXT")),
                    wantErr,
                    QStringLiteral("at a stop by exception the error's own text (RAISE_APPLICATION_ERROR's "
                                   "message), at any other none"));
            if (v.status != Verdict::Agrees)
                break;
        }
        at = next.at;
        releaseDepth = e.depth;
        const FrameState &here = e.frames.back();

        // values of the stop's frame, and now and then of a caller's
        static const QStringList names = {
            QStringLiteral("x"),    QStringLiteral("s"),     QStringLiteral("d"),    QStringLiteral("b"),
            QStringLiteral("n"),    QStringLiteral("acc"),   QStringLiteral("r.a"),  QStringLiteral("r.c"),
            QStringLiteral("t(1)"), QStringLiteral("t(2)"),  QStringLiteral("t(x)"), QStringLiteral("t"),
            QStringLiteral("r"),    QStringLiteral("nosuch")};
        for (int k = rng.between(1, 3); k > 0; --k) {
            QString name = names[rng.below(int(names.size()))];
            int frame = 0;
            if (rng.chance(25))
                frame = rng.between(1, e.depth + 1);
            const FrameState *f = frame == 0         ? &here
                                  : frame <= e.depth ? &e.frames[size_t(frame - 1)]
                                                     : nullptr;
            // an IN OUT parameter's value in the caller at the return is left out
            if (name == QLatin1String("acc") && e.kind == EK::Leave && (frame == 0 || frame == e.depth))
                name = QStringLiteral("x");
            if (name == QLatin1String("n") && f && f->unit == 0)
                name = QStringLiteral("nosuch");
            const Shown want = f ? shownValue(*f, name) : Shown{1, {}};
            const auto g = call(*debug,
                                QStringLiteral("BEGIN :RET := DBMS_DEBUG.GET_VALUE(:NAME, :FRAME, :VAL, "
                                               "'YYYY-MM-DD'); END;"),
                                {{QStringLiteral("RET"), kInt},
                                 {QStringLiteral("NAME"), name},
                                 {QStringLiteral("FRAME"), frame},
                                 {QStringLiteral("VAL"), kText}},
                                QStringLiteral("debug"));
            if (g.contains(QStringLiteral("ERROR")))
                break;
            const QString isText =
                g.value(QStringLiteral("RET")) + (g.value(QStringLiteral("RET")) == QLatin1String("0")
                                                      ? QStringLiteral(" ") + g.value(QStringLiteral("VAL"))
                                                      : QString());
            const QString wantText =
                QString::number(want.ret) + (want.ret == 0 ? QStringLiteral(" ") + want.text : QString());
            if (isText != wantText) {
                differs(
                    QStringLiteral("GET_VALUE('%1', frame %2) = %3").arg(name).arg(frame).arg(isText),
                    wantText,
                    QStringLiteral("the tester's model of the program at line %1 of %2 (depth %3): 0 and the "
                                   "value; 32 for NULL, 3 for a name not declared there, 2 for a frame "
                                   "without debug information, 1 for no such frame, 18 for a table, 4 for "
                                   "a record (stops so far: %4)")
                        .arg(e.line)
                        .arg(unitShown(p, e.unit))
                        .arg(e.depth)
                        .arg(trail));
                break;
            }
        }
        if (v.status != Verdict::Agrees)
            break;

        // the call stack
        if (rng.chance(35)) {
            const auto bt =
                call(*debug,
                     QStringLiteral("DECLARE PKGS DBMS_DEBUG.BACKTRACE_TABLE; I NUMBER; BEGIN "
                                    "DBMS_DEBUG.PRINT_BACKTRACE(PKGS); I := PKGS.FIRST; WHILE I IS "
                                    "NOT NULL LOOP :PRET := :PRET || I || ':' || PKGS(I).OWNER || '.' "
                                    "|| PKGS(I).NAME || '@' || PKGS(I).LINE# || ';'; I := PKGS.NEXT(I); "
                                    "END LOOP; END;"),
                     {{QStringLiteral("PRET"), kText}}, QStringLiteral("debug"));
            if (bt.contains(QStringLiteral("ERROR")))
                break;
            QString wantBt;
            for (size_t k = 0; k < e.frames.size(); ++k) {
                const FrameState &f = e.frames[k];
                wantBt += QStringLiteral("%1:%2@%3;")
                              .arg(k + 1)
                              .arg(f.unit == 0 ? QStringLiteral(".")
                                               : QStringLiteral("SYSTEM.") + unitShown(p, f.unit))
                              .arg(f.line);
            }
            if (bt.value(QStringLiteral("PRET")) != wantBt) {
                differs(
                    QStringLiteral("PRINT_BACKTRACE: ") + bt.value(QStringLiteral("PRET")), wantBt,
                    QStringLiteral("the tester's model of the frames at line %1 of %2: oldest first, each at "
                                   "the line it runs (a caller at its call), units without debug "
                                   "information included (stops so far: %3)")
                        .arg(e.line)
                        .arg(unitShown(p, e.unit), trail));
                break;
            }
        }

        // a value written: the model runs again from here with it
        if (here.debug && e.kind != EK::Enter && rng.chance(30)) {
            struct Choice
            {
                QString name, assignment, modelValue;
                int ret;
            };
            const int newX = rng.between(-5, 15), newDay = rng.between(0, 500), newKey = rng.between(1, 5);
            const QString newS = QStringLiteral("W%1").arg(rng.below(100));
            std::vector<Choice> choices = {
                {QStringLiteral("x"), QStringLiteral("x := %1;").arg(newX), QString::number(newX), 0},
                {QStringLiteral("s"), QStringLiteral("s := '%1';").arg(newS), newS, 0},
                {QStringLiteral("d"), QStringLiteral("d := DATE '%1';").arg(dateText(newDay)),
                 QString::number(newDay), 0},
                {QStringLiteral("b"),
                 QStringLiteral("b := %1;")
                     .arg(rng.chance(50) ? QStringLiteral("TRUE") : QStringLiteral("FALSE")),
                 QString(), 0},
                {QStringLiteral("r.a"), QStringLiteral("r.a := %1;").arg(newX), QString::number(newX), 0},
                {QStringLiteral("t"), QStringLiteral("t(%1) := %2;").arg(newKey).arg(newX),
                 QStringLiteral("%1=%2").arg(newKey).arg(newX), 0},
                {QString(), QStringLiteral("x := 1"), QString(), 7},
                {QString(), QStringLiteral("nosuch := 1;"), QString(), 3},
                {QString(), QStringLiteral("r := r;"), QString(), 11},
            };
            choices[3].modelValue = choices[3].assignment.contains(QLatin1String("TRUE"))
                                        ? QStringLiteral("T")
                                        : QStringLiteral("F");
            if (here.unit != 0)
                choices.push_back({QString(), QStringLiteral("n := 1;"), QString(), 5});
            Choice ch = choices[size_t(rng.below(int(choices.size())))];
            const QString written = ch.assignment.section(u' ', 0, 0).section(u'.', 0, 0).section(u'(', 0, 0);
            if (ch.ret != 7 && !here.declared.count(written)) {
                ch.name.clear();
                ch.ret = 3;
            }
            const auto w = call(*debug, QString::fromLatin1(debugblocks::kSetValue),
                                {{QStringLiteral("RET"), kInt},
                                 {QStringLiteral("FRM"), 0},
                                 {QStringLiteral("VALUE"), ch.assignment}},
                                QStringLiteral("debug"));
            if (w.contains(QStringLiteral("ERROR")))
                break;
            if (w.value(QStringLiteral("RET")) != QString::number(ch.ret)) {
                differs(QStringLiteral("SET_VALUE('%1') answered %2")
                            .arg(ch.assignment, w.value(QStringLiteral("RET"))),
                        QString::number(ch.ret),
                        QStringLiteral(
                            "0 for a variable of the frame, 7 (error_value_malformed) without the ';', "
                            "3 for a name not declared there, 11 (error_name_incomplete) for a whole "
                            "record, 5 (error_illegal_value) for an IN parameter"));
                break;
            }
            if (ch.ret == 0) {
                writes.push_back({*at, ch.name, ch.modelValue});
                model = Model(p, writes).run();
            }
        }

        // breakpoints set and deleted on the way
        if (rng.chance(15)) {
            const int unit = rng.below(int(p.units.size()));
            // the anonymous block only by the frame the target stands in
            if (unit != 0)
                setBreakpoint(unit, drawLine(unit), false);
            else if (here.unit == 0)
                setBreakpoint(0, drawLine(0), true);
        }
        if (rng.chance(12) && highest > 0)
            deleteBreakpoint(rng.between(0, highest + 1));
    }

    if (v.status != Verdict::Agrees) {
        release(true);
        return v;
    }
    release(false);
    call(*debug, QString::fromLatin1(debugblocks::kDetach), {}, QStringLiteral("debug"));
    if (target->session->inTransaction())
        target->session->rollback();
    if (s.inTransaction())
        s.rollback();
    const QString is = outcomeText(target->result, target->code);
    const QString expected = aborted ? QStringLiteral("ORA-01013") : outcomeText(model.result, model.code);
    if (is != expected)
        v.wrong(is, expected,
                aborted
                    ? QStringLiteral("ABORT ends the target's call with ORA-01013")
                    : QStringLiteral("after the debugger let it run to its end the program gives what the "
                                     "tester's model gives (the program run without the debugger gave it "
                                     "too), with the values the debugger wrote (%1)")
                          .arg(writes.size()));
    return v;
}

} // namespace tester
