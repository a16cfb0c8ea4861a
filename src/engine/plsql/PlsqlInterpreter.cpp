// The PL/SQL interpreter: runs the compiler's tree. Expressions are evaluated by the
// interpreter itself, on the engine's own numbers and dates; only embedded SQL (as the compiler
// bound it) and the SQL built-in functions PL/SQL has no native code for go to the host. Names
// resolve at run time through the block scopes, the package, the schema and STANDARD, in the
// compiler's order; what the compiler accepted resolves. This file holds the entry points; the
// interpreter class is in InterpreterImpl.h, its parts in the Interpret*.cpp files.

#include "engine/plsql/InterpreterImpl.h"
#include "engine/plsql/PlsqlParser.h"

namespace engine::plsql {

using interp::Interpreter;

namespace {

// Takes the session's observer at a top-level call; a nested call (SQL-to-PL/SQL, a dynamic
// block) joins the run already watched.
struct StepCall
{
    SessionState &state;
    std::unique_ptr<StepRun> own;
    bool nested = false;
    StepCall(SessionState &s, StepRun *&step) : state(s)
    {
        if (s.stepping) {
            step = s.stepping;
            ++s.stepping->nesting;
            nested = true;
        } else if (auto o = s.observer()) {
            own = std::make_unique<StepRun>();
            own->observer = std::move(o);
            own->cancel = s.cancel;
            s.stepping = own.get();
            step = own.get();
        }
    }
    ~StepCall()
    {
        if (nested)
            --state.stepping->nesting;
        else if (own)
            state.stepping = nullptr;
    }
    bool top() const { return own != nullptr; }
    StepCall(const StepCall &) = delete;
    StepCall &operator=(const StepCall &) = delete;
};

} // namespace

void runAnonymousBlock(Host &host, SessionState &state, const CompileOutput &compiled, const QString &source,
                       const QString &owner, std::vector<ClientBind> &binds)
{
    if (!compiled.unit || !compiled.unit->init)
        throwOra(3001, host.language(), {QStringLiteral("PL/SQL")});
    Interpreter in(host, state);
    in.m_binds = &binds;
    auto unit = std::make_shared<StoredUnit>();
    unit->type = QStringLiteral("BLOCK");
    unit->owner = owner;
    unit->source = source;
    unit->out = compiled;
    Frame frame;
    frame.unit = unit.get();
    frame.owner = owner;
    frame.line = compiled.unit->init->pos.line;
    Scope root;
    root.frame = &frame;
    in.m_top = &frame;
    StepCall step(state, in.m_step);
    const int depth = state.depth;
    try {
        if (in.m_step) {
            if (step.top())
                in.stepStart(frame, &root);
            else
                in.stepEnter(frame, &root);
        }
        in.runBlock(*unit->out.unit->init, root);
    } catch (PlsqlError &e) {
        state.depth = depth;
        if (in.m_step)
            in.stepFinish(&frame, &root, &e, step.top());
        e.stack.append(in.stackLine(frame));
        throw in.finalError(e);
    }
    if (in.m_step)
        in.stepFinish(&frame, nullptr, nullptr, step.top());
}

void runTrigger(Host &host, SessionState &state, const StoredUnit &unit, std::vector<ClientBind> &binds)
{
    if (!unit.out.unit || (!unit.out.unit->init && !unit.out.unit->call))
        throwOra(3001, host.language(), {QStringLiteral("PL/SQL")});
    Interpreter in(host, state);
    in.m_binds = &binds;
    const int depth = state.depth;
    if (unit.out.unit->init) {
        // A trigger's body enters as a subprogram of the trigger's unit does: a frame of its own
        // (the unit's type tells it is a trigger's), its lines from the body's first line.
        Decl body;
        body.kind = DeclKind::Procedure;
        body.pos = unit.out.unit->init->pos;
        body.name = unit.name;
        body.body = unit.out.unit->init;
        Scope home, caller;
        StepCall step(state, in.m_step);
        try {
            if (in.m_step && step.top()) {
                Frame outside; // the statement that fired the trigger: no PL/SQL frame
                in.stepStart(outside, nullptr);
            }
            in.invoke(body, home, {}, caller, &unit, nullptr, unit.owner, unit.name);
            if (in.m_step)
                in.stepFinish(nullptr, nullptr, nullptr, step.top());
        } catch (PlsqlError &e) {
            state.depth = depth;
            if (in.m_step)
                in.stepFinish(nullptr, nullptr, &e, step.top());
            throw in.finalError(e);
        }
        return;
    }
    // CALL routine: the call in a frame of the trigger
    Frame frame;
    frame.unit = &unit;
    frame.owner = unit.owner;
    frame.subprogram = unit.name;
    frame.line = 1;
    Scope root;
    root.frame = &frame;
    in.m_top = &frame;
    try {
        in.evalCall(*unit.out.unit->call, root, false);
    } catch (PlsqlError &e) {
        state.depth = depth;
        e.stack.append(in.stackLine(frame));
        throw in.finalError(e);
    }
}

struct CompoundState
{
    std::shared_ptr<const StoredUnit> unit;
    Scope scope;
};

void runCompoundSection(Host &host, SessionState &state, const std::shared_ptr<const StoredUnit> &unit,
                        const QString &timing, std::vector<ClientBind> &binds,
                        std::shared_ptr<CompoundState> &compound)
{
    if (!unit || !unit->out.unit || !unit->out.unit->compound)
        throwOra(3001, host.language(), {QStringLiteral("PL/SQL")});
    BlockPtr section;
    for (const auto &[t, b] : unit->out.unit->sections)
        if (t == timing)
            section = b;
    if (!section)
        return;
    Interpreter in(host, state);
    in.m_binds = &binds;
    const int depth = state.depth;
    StepCall step(state, in.m_step);
    try {
        if (in.m_step && step.top()) {
            Frame outside; // the statement that fired the trigger: no PL/SQL frame
            in.stepStart(outside, nullptr);
        }
        if (!compound || compound->unit != unit) {
            // the declarations, elaborated as a frame of the trigger
            auto made = std::make_shared<CompoundState>();
            made->unit = unit;
            Frame frame;
            frame.unit = unit.get();
            frame.owner = unit->owner;
            frame.subprogram = unit->name;
            frame.line = unit->out.unit->pos.line;
            made->scope.frame = &frame;
            Frame *saved = std::exchange(in.m_top, &frame);
            try {
                in.declareAll(unit->out.unit->decls, made->scope);
            } catch (PlsqlError &e) {
                in.m_top = saved;
                e.stack.append(in.stackLine(frame));
                throw;
            }
            in.m_top = saved;
            made->scope.frame = nullptr;
            compound = std::move(made);
        }
        // a section enters as the body of a simple trigger does, its home the declarations
        Decl body;
        body.kind = DeclKind::Procedure;
        body.pos = section->pos;
        body.name = unit->name;
        body.body = section;
        Scope caller;
        in.invoke(body, compound->scope, {}, caller, unit.get(), nullptr, unit->owner, unit->name);
        if (in.m_step)
            in.stepFinish(nullptr, nullptr, nullptr, step.top());
    } catch (PlsqlError &e) {
        state.depth = depth;
        if (in.m_step)
            in.stepFinish(nullptr, nullptr, &e, step.top());
        throw in.finalError(e);
    }
}

ExprPtr parseTriggerCondition(const QString &text)
{
    const ParseResult r = parseUnit(QStringLiteral("BEGIN q$x := (") + text + QStringLiteral("); END;"),
                                    QStringLiteral("BLOCK"));
    if (!r.unit || !r.unit->init || r.unit->init->body.empty() || !r.unit->init->body[0])
        return nullptr;
    return r.unit->init->body[0]->value;
}

bool triggerConditionHolds(Host &host, SessionState &state, const Expr &condition,
                           std::vector<ClientBind> &binds)
{
    Interpreter in(host, state);
    in.m_binds = &binds;
    Frame frame;
    Scope root;
    root.frame = &frame;
    in.m_top = &frame;
    try {
        const Value v = in.eval(condition, root);
        return v.kind == VKind::Boolean && v.boolean;
    } catch (PlsqlError &e) {
        throw in.finalError(e);
    }
}

// NO_DATA_FOUND leaving a function that SQL called is no error of the query's: the call gives
// NULL and the query goes on, as the server has it. Every other exception ends the statement.
static bool endsAsNull(Interpreter &in, const PlsqlError &e)
{
    return e.code == 1403 && !in.uncatchable(e);
}

Value callStoredFunction(Host &host, SessionState &state, const RoutineTarget &target,
                         std::vector<Value> &args, std::shared_ptr<CallPlan> *plan, const QStringList &names)
{
    Interpreter in(host, state);
    StepCall step(state, in.m_step);
    const int depth = state.depth;
    // unwatched, a planned call runs in its plan's own frame of the calling SQL
    bool planTried = false;
    if (!in.m_step && plan) {
        planTried = true;
        try {
            if (CallPlan *p = in.callPlan(target, args.size(), *plan)) {
                // the plan, and with it its unit, stays for the call: its owner may drop it
                std::shared_ptr<CallPlan> keep = *plan;
                if (p->unit->invokerRights)
                    p->root.owner = state.currentUser;
                in.m_top = &p->root;
                return in.invokePlanned(*p, args, p->rootScope);
            }
        } catch (PlsqlError &e) {
            state.depth = depth;
            if (endsAsNull(in, e))
                return Value();
            throw in.finalError(e);
        }
    }
    Frame frame;
    frame.owner = state.currentUser; // an invoker's rights unit called from a definer's SQL runs as it
    Scope root;
    root.frame = &frame;
    in.m_top = &frame;
    try {
        if (in.m_step && step.top())
            in.stepStart(frame, nullptr);
        if (CallPlan *p = plan && !planTried ? in.callPlan(target, args.size(), *plan) : nullptr) {
            // the plan, and with it its unit, stays for the call: its owner may drop it (a recompile)
            std::shared_ptr<CallPlan> keep = *plan;
            Value result = in.invokePlanned(*p, args, root);
            if (in.m_step)
                in.stepFinish(nullptr, nullptr, nullptr, step.top());
            return result;
        }
        // the arguments as a scope of literals the call reads
        std::vector<ExprPtr> exprs;
        for (size_t i = 0; i < args.size(); ++i) {
            const QString name = QStringLiteral("Q$ARG") + QString::number(i);
            Symbol &s = root.add(name);
            s.kind = Symbol::Var;
            s.value = args[i];
            auto e = std::make_shared<Expr>();
            e->kind = ExprKind::Name;
            e->text = name;
            exprs.push_back(e);
        }
        Value result = in.invokeStored(target, exprs, names, root, true, Expr());
        if (in.m_step)
            in.stepFinish(nullptr, nullptr, nullptr, step.top());
        return result;
    } catch (PlsqlError &e) {
        state.depth = depth;
        const bool asNull = endsAsNull(in, e);
        if (in.m_step)
            in.stepFinish(nullptr, nullptr, asNull ? nullptr : &e, step.top());
        if (asNull)
            return Value();
        throw in.finalError(e);
    }
}

void endServerCall(SessionState &state)
{
    for (auto it = state.packages.begin(); it != state.packages.end();)
        it = it->second->seriallyReusable ? state.packages.erase(it) : std::next(it);
}

} // namespace engine::plsql
