// Stepping: the events a watching observer hears, and the requests it makes of a parked
// frame (its source, reading a name, an assignment, the executable lines).

#include "engine/plsql/InterpreterImpl.h"
#include "engine/plsql/PlsqlParser.h"

#include <QRegularExpression>

#include <algorithm>

namespace engine::plsql {

namespace interp {

void Interpreter::stepDebugOf(Frame &f)
{
    f.stepDebug =
        f.unit &&
        (f.unit->objectId == 0 ||
         (f.unit->debug && m_step->observer->mayDebug(StepUnitKey{f.unit->objectId, f.unit}, f.unit->owner)));
}

StepEvent Interpreter::stepEvent(StepEventKind kind, int line) const
{
    StepEvent e;
    e.kind = kind;
    e.line = line;
    e.depth = m_step->depth();
    e.interpreterDepth = m_step->frames.empty() ? m_step->nesting : m_step->frames.back().interpreterDepth;
    return e;
}

// Tells the observer and takes its answer; abort and a pending cancel end the call here.
void Interpreter::stepTell(const StepEvent &e)
{
    StepRun &r = *m_step;
    if (r.busy)
        return;
    const StepResume next = r.observer->onEvent(e, r);
    if (e.kind == StepEventKind::Finish || e.kind == StepEventKind::Abort)
        return;
    r.resume = next;
    r.releaseDepth = e.depth;
    if (next.abort)
        raise(1013);
    if (r.interrupted())
        guarded([&] { m_host.checkInterrupt(); });
}

void Interpreter::stepStart(Frame &f, Scope *scope)
{
    m_step->host = &m_host;
    if (scope) {
        stepDebugOf(f);
        f.stepScope = scope;
        m_step->frames.push_back({&f, this, m_step->nesting});
    }
    stepTell(stepEvent(StepEventKind::Starting, scope ? f.line : 0));
}

// A package's initialisation is a frame without an entry of its own to tell.
void Interpreter::stepEnter(Frame &f, Scope *scope, bool tellEntry)
{
    stepDebugOf(f);
    f.stepScope = scope;
    f.stepLine = 0;
    f.stepOffset = -1;
    m_step->frames.push_back({&f, this, m_step->nesting});
    if (tellEntry && hasDebug(f) && (m_step->resume.stops & StopAnyCall))
        stepTell(stepEvent(StepEventKind::Enter, f.line));
}

void Interpreter::stepPop(Frame &f)
{
    auto &frames = m_step->frames;
    for (auto it = frames.rbegin(); it != frames.rend(); ++it)
        if (it->frame == &f) {
            frames.erase(std::next(it).base());
            return;
        }
}

// Control is back in the caller: the return, told at the call's line, and that line again.
void Interpreter::stepLeave(Frame &f, bool returned)
{
    stepPop(f);
    if (!returned || m_step->frames.empty())
        return;
    Frame &caller = *m_step->frames.back().frame;
    if (!hasDebug(caller))
        return;
    const unsigned stops = m_step->resume.stops;
    if (stops & StopAnyReturn) {
        stepTell(stepEvent(StepEventKind::Return, caller.line));
        return;
    }
    // a frame stepped in has returned: its caller's line is the next stop
    if ((stops & (StopNextLine | StopAnyCall)) && m_step->releaseDepth > m_step->depth())
        stepTell(stepEvent(StepEventKind::Line, caller.line));
}

// The frame ends by an exception: told here when no block of the frame saw it.
void Interpreter::stepUnwind(PlsqlError &e, Frame &f, Scope &alive)
{
    try {
        stepException(e, alive);
    } catch (PlsqlError &abort) {
        e = abort;
    }
    stepPop(f);
}

void Interpreter::stepLine(int line, int offset, Scope &scope)
{
    Frame *f = scope.frame;
    if (!f)
        return;
    f->stepScope = &scope;
    if (!hasDebug(*f))
        return;
    if (line == f->stepLine && offset > f->stepOffset) { // another statement on the line told
        f->stepOffset = offset;
        return;
    }
    f->stepLine = line;
    f->stepOffset = offset;
    StepRun &r = *m_step;
    if (const int bp = r.observer->breakpointAt(StepUnitKey{f->unit->objectId, f->unit}, line)) {
        StepEvent e = stepEvent(StepEventKind::Breakpoint, line);
        e.breakpoint = bp;
        stepTell(e);
        return;
    }
    if ((r.resume.stops & StopAnyCall) || ((r.resume.stops & StopNextLine) && r.depth() <= r.releaseDepth))
        stepTell(stepEvent(StepEventKind::Line, line));
}

// Whether a handler of the program will catch the exception: the blocks still running,
// innermost first, leaving out those whose handler runs already.
bool Interpreter::stepHandled(const PlsqlError &e)
{
    const bool wasBusy = m_step->busy;
    m_step->busy = true;
    struct Restore
    {
        bool &flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{m_step->busy, wasBusy};
    for (auto it = m_step->blocks.rbegin(); it != m_step->blocks.rend(); ++it)
        if (!it->inHandler && !it->block->handlers.empty()) {
            try {
                if (it->in->handlerFor(*it->block, e, *it->scope))
                    return true;
            } catch (const PlsqlError &) {
            }
        }
    return false;
}

void Interpreter::stepException(PlsqlError &e, Scope &scope)
{
    if (e.stepped || e.code == 1013 || e.code == 28)
        return;
    Frame *f = scope.frame;
    if (!f)
        return;
    f->stepScope = &scope;
    if (!hasDebug(*f)) // told in the first frame with debug information it reaches
        return;
    e.stepped = true;
    if (!(m_step->resume.stops & StopException))
        return;
    if (stepHandled(e))
        return;
    StepEvent ev = stepEvent(StepEventKind::Exception, f->line);
    ev.errorCode = e.code;
    // The number alone cannot give an application's text (RAISE_APPLICATION_ERROR).
    ev.errorText = (QStringList{e.message} + e.kept).join(u'\n');
    stepTell(ev);
}

void Interpreter::stepHandler(const Handler &h, Scope &scope)
{
    if (!m_step->blocks.empty())
        m_step->blocks.back().inHandler = true;
    Frame *f = scope.frame;
    if (!f || !hasDebug(*f) || h.body.empty() || !h.body[0] || !(m_step->resume.stops & StopHandler))
        return;
    const Stmt &first = *h.body[0];
    f->stepScope = &scope;
    f->line = first.pos.line;
    // its line is told as the handler's: the statement's own event is one more on a line told
    f->stepLine = first.pos.line;
    f->stepOffset = first.pos.offset - 1;
    stepTell(stepEvent(StepEventKind::Handler, first.pos.line));
}

// The end of a call's first frame: the exception it leaves with, then Finish or Abort.
void Interpreter::stepFinish(Frame *f, Scope *alive, PlsqlError *e, bool top)
{
    if (e && f && alive)
        stepUnwind(*e, *f, *alive);
    else if (f)
        stepPop(*f);
    if (!top)
        return;
    const bool aborted = e && (e->code == 1013 || e->code == 28);
    StepEvent ev = stepEvent(aborted ? StepEventKind::Abort : StepEventKind::Finish, 0);
    ev.errorCode = e ? e->code : 0;
    stepTell(ev);
}

// A name, field or element as PL/SQL resolves it in scope, without running anything.
StepStatus Interpreter::stepLocate(const Expr &e, Scope &scope, const Frame &f, Located &out)
{
    switch (e.kind) {
    case ExprKind::Name: {
        Symbol *s = scope.find(e.text);
        if (!s || s->kind != Symbol::Var)
            return StepStatus::NoSuchObject;
        out = {&s->value, &s->type, s->readOnly};
        return StepStatus::Success;
    }
    case ExprKind::Member: {
        const auto path = namePath(e);
        if (path && path->size() >= 2 && !scope.find(path->at(0))) {
            // package.variable of a package this session has instantiated
            const QString pkg = path->at(path->size() - 2);
            const QString owner = path->size() == 3 ? path->at(0) : QString();
            if (path->size() > 3)
                return StepStatus::NoSuchObject;
            for (auto &[id, p] : m_state.packages) {
                if (!p || !p->spec || p->spec->name != pkg || (!owner.isEmpty() && p->spec->owner != owner))
                    continue;
                Symbol *s = p.get() == f.package ? p->bodyScope.names.value(path->back()) : nullptr;
                if (!s)
                    s = p->specScope.names.value(path->back());
                if (!s || s->kind != Symbol::Var)
                    return StepStatus::NoSuchObject;
                out = {&s->value, &s->type, s->readOnly};
                return StepStatus::Success;
            }
            return StepStatus::NoSuchObject;
        }
        Located base;
        if (e.args.empty() || !e.args[0])
            return StepStatus::NoSuchObject;
        if (const StepStatus st = stepLocate(*e.args[0], scope, f, base); st != StepStatus::Success)
            return st;
        if (base.value->kind != VKind::Record || !base.value->record || !base.value->record->desc)
            return StepStatus::NoSuchObject;
        Record &r = *base.value->record;
        const int i = r.desc->indexOf(e.text);
        if (i < 0 || size_t(i) >= r.fields.size())
            return StepStatus::NoSuchObject;
        out = {&r.fields[size_t(i)], &r.desc->types[size_t(i)], base.readOnly};
        return StepStatus::Success;
    }
    case ExprKind::Call: {
        if (e.args.size() != 2 || !e.args[0] || !e.args[1] || !e.argNames.value(1).isEmpty())
            return StepStatus::NoSuchObject;
        Located base;
        if (const StepStatus st = stepLocate(*e.args[0], scope, f, base); st != StepStatus::Success)
            return st;
        if (base.value->kind != VKind::Collection || !base.value->collection)
            return StepStatus::NoSuchObject;
        Collection &c = *base.value->collection;
        // the index: a literal or a name, nothing that runs code
        Value key;
        const Expr &k = *e.args[1];
        if (k.kind == ExprKind::Number || k.kind == ExprKind::String ||
            (k.kind == ExprKind::Unary && k.text == QLatin1String("-") && !k.args.empty() && k.args[0] &&
             k.args[0]->kind == ExprKind::Number)) {
            try {
                key = eval(k, scope);
            } catch (const PlsqlError &) {
                return StepStatus::NoSuchObject;
            }
        } else {
            Located named;
            if (const StepStatus st = stepLocate(k, scope, f, named); st != StepStatus::Success)
                return st;
            key = *named.value;
        }
        if (key.isNull() || c.atomicNull)
            return StepStatus::NoSuchObject;
        out.type = c.desc ? &c.desc->element : nullptr;
        out.readOnly = base.readOnly;
        try {
            if (c.desc && c.desc->stringKeys) {
                out.value = c.named.findToChange(toText(key));
            } else {
                out.value = c.items.findToChange(toNumber(key)->rounded(0).toInt64().value_or(0));
            }
        } catch (const PlsqlError &) {
            return StepStatus::NoSuchObject;
        }
        return out.value ? StepStatus::Success : StepStatus::NoSuchObject;
    }
    default:
        return StepStatus::NoSuchObject;
    }
}

StepStatus Interpreter::stepRead(Frame &f, const QString &name, const QString &dateFormat, QString *text)
{
    if (!hasDebug(f))
        return StepStatus::NoDebugInfo;
    if (!f.stepScope)
        return StepStatus::NoSuchObject;
    const ParseResult r =
        parseUnit(QStringLiteral("BEGIN q$x := ") + name + QStringLiteral("; END;"), QStringLiteral("BLOCK"));
    if (r.unit)
        m_step->requests.push_back(r.unit);
    if (!r.unit || !r.unit->init || r.unit->init->body.size() != 1 || !r.unit->init->body[0] ||
        !r.unit->init->body[0]->value)
        return StepStatus::NoSuchObject;
    Located at;
    if (const StepStatus st = stepLocate(*r.unit->init->body[0]->value, *f.stepScope, f, at);
        st != StepStatus::Success)
        return st;
    const Value &v = *at.value;
    switch (v.kind) {
    case VKind::Null:
        return StepStatus::NullValue;
    case VKind::Record:
        return StepStatus::UnknownType;
    case VKind::Collection:
        return StepStatus::IndexedTable;
    case VKind::Cursor:
        return StepStatus::NoSuchObject;
    case VKind::Date:
    case VKind::Timestamp:
        if (!dateFormat.isEmpty()) {
            try {
                *text =
                    dateToChar(v.date, dateFormat, dateLanguageFromNls(m_host.nls().nlsDateLanguage), lang());
                return StepStatus::Success;
            } catch (const OraException &) { // a format it does not know: the session's
            }
        }
        break;
    default:
        break;
    }
    *text = valueText(v, m_host.nls());
    return StepStatus::Success;
}

StepStatus Interpreter::stepAssign(Frame &f, const QString &assignment)
{
    if (!hasDebug(f))
        return StepStatus::NoDebugInfo;
    if (!assignment.trimmed().endsWith(u';')) // the parser would forgive it before END
        return StepStatus::ValueMalformed;
    const ParseResult r =
        parseUnit(QStringLiteral("BEGIN ") + assignment + QStringLiteral("\nEND;"), QStringLiteral("BLOCK"));
    if (r.unit)
        m_step->requests.push_back(r.unit);
    if (!r.unit || !r.unit->init || !r.unit->init->decls.empty() || !r.unit->init->handlers.empty() ||
        r.unit->init->body.size() != 1 || !r.unit->init->body[0] ||
        r.unit->init->body[0]->kind != StmtKind::Assign || !r.unit->init->body[0]->target ||
        !r.unit->init->body[0]->value)
        return StepStatus::ValueMalformed;
    if (!f.stepScope)
        return StepStatus::NoSuchObject;
    Scope &scope = *f.stepScope;
    const Stmt &st = *r.unit->init->body[0];
    Located at;
    const Expr &target = *st.target;
    StepStatus found = stepLocate(target, scope, f, at);
    if (found == StepStatus::NoSuchObject && target.kind == ExprKind::Call && target.args.size() == 2 &&
        target.args[0]) {
        // a new element of an associative array
        Located base;
        if (stepLocate(*target.args[0], scope, f, base) == StepStatus::Success &&
            base.value->kind == VKind::Collection && base.value->collection && base.value->collection->desc &&
            base.value->collection->desc->associative) {
            at.type = &base.value->collection->desc->element;
            at.readOnly = base.readOnly;
            found = StepStatus::Success;
        }
    }
    if (found != StepStatus::Success)
        return found;
    if (at.readOnly)
        return StepStatus::IllegalValue;
    const bool whole = (at.type && (at.type->kind == VKind::Record || at.type->kind == VKind::Collection)) ||
                       (at.value && (at.value->kind == VKind::Record || at.value->kind == VKind::Collection));
    if (whole)
        return StepStatus::NameIncomplete;
    try {
        const Value v = eval(*st.value, scope);
        if (v.isNull() && at.type && at.type->notNull)
            return StepStatus::IllegalNull;
        const Value converted = at.type ? convert(v, *at.type) : v;
        LValue lv = lvalue(target, scope);
        store(lv, converted);
    } catch (const PlsqlError &) {
        return StepStatus::IllegalValue;
    } catch (const OraException &) {
        return StepStatus::IllegalValue;
    }
    return StepStatus::Success;
}

} // namespace interp

using interp::Interpreter;

// ---------------------------------------------------------------- the stepping run's requests

namespace {

FrameKind frameKindOf(const StoredUnit *u)
{
    if (!u || u->objectId == 0)
        return FrameKind::Anonymous;
    if (u->type == QLatin1String("TRIGGER"))
        return FrameKind::Trigger;
    if (u->type.endsWith(QLatin1String(" BODY")))
        return FrameKind::Body;
    return FrameKind::TopLevel;
}

} // namespace

std::optional<StepFrame> StepRun::frame(int k) const
{
    const Entry *e = entry(k);
    if (!e)
        return std::nullopt;
    const Frame &f = *e->frame;
    StepFrame out;
    if (f.unit && f.unit->objectId != 0) {
        out.owner = f.unit->owner;
        out.unit = f.unit->name;
    }
    if (f.package)
        out.subprogram = f.subprogram;
    out.kind = frameKindOf(f.unit);
    out.line = f.line;
    out.debugInfo = Interpreter::hasDebug(f);
    out.serial = f.unit ? f.unit->serial : 0;
    out.interpreterDepth = e->interpreterDepth;
    out.key = StepUnitKey{f.unit ? f.unit->objectId : 0, f.unit};
    return out;
}

QStringList StepRun::sourceLines(int k) const
{
    const Entry *e = entry(k);
    if (!e || !e->frame->unit)
        return {};
    static const QRegularExpression ends(QStringLiteral("\\r\\n|\\n|\\r"));
    QStringList lines = e->frame->unit->source.split(ends);
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

namespace {
struct Busy
{
    bool &flag;
    bool saved;
    explicit Busy(bool &f) : flag(f), saved(f) { flag = true; }
    ~Busy() { flag = saved; }
};
} // namespace

StepStatus StepRun::read(int k, const QString &name, const QString &dateFormat, QString *text)
{
    const Entry *e = entry(k);
    if (!e)
        return StepStatus::BogusFrame;
    Busy serving(busy);
    QString dummy;
    return e->in->stepRead(*e->frame, name, dateFormat, text ? text : &dummy);
}

StepStatus StepRun::assign(int k, const QString &assignment)
{
    const Entry *e = entry(k);
    if (!e)
        return StepStatus::BogusFrame;
    Busy serving(busy);
    return e->in->stepAssign(*e->frame, assignment);
}

namespace {
bool hasLine(const CompileOutput &out, int line)
{
    return std::any_of(out.lines.begin(), out.lines.end(),
                       [&](const ExecutableLine &l) { return l.pos.line == line; });
}
} // namespace

std::optional<bool> StepRun::executableLine(int k, int line)
{
    const Entry *e = entry(k);
    if (!e || !e->frame->unit)
        return std::nullopt;
    return hasLine(e->frame->unit->out, line);
}

std::optional<bool> StepRun::executableLineOf(qint64 objectId, int line)
{
    if (!host)
        return std::nullopt;
    Busy serving(busy);
    try {
        const auto unit = host->unit(objectId);
        if (!unit)
            return std::nullopt;
        return hasLine(unit->out, line);
    } catch (const OraException &) {
        return std::nullopt;
    }
}

} // namespace engine::plsql
