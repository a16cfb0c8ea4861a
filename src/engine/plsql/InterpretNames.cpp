// Names at run time: the scopes a name is found in, packages and their state, and the
// declarations a block or a package makes.

#include "engine/plsql/InterpreterImpl.h"

namespace engine::plsql::interp {

// A value a constant is given once and for all: a literal.
bool Interpreter::compileTimeValue(const Expr *e)
{
    if (!e)
        return false;
    switch (e->kind) {
    case ExprKind::Number:
    case ExprKind::String:
    case ExprKind::Boolean:
    case ExprKind::Null:
        return true;
    case ExprKind::Unary:
        return (e->text == QLatin1String("-") || e->text == QLatin1String("+")) && !e->args.empty() &&
               compileTimeValue(e->args[0].get());
    default:
        return false;
    }
}

// A package holds state when it declares a variable, a cursor or a constant whose value
// is not known when it compiles; one of compile-time constants only is stateless.
bool Interpreter::stateful(const PackageInstance &p)
{
    for (const Scope *scope : {&p.specScope, &p.bodyScope})
        for (const Symbol *s : scope->names) {
            if (s->kind == Symbol::Cursor)
                return true;
            if (s->kind == Symbol::Var && !(s->readOnly && s->decl && s->decl->kind == DeclKind::Constant &&
                                            compileTimeValue(s->decl->init.get())))
                return true;
        }
    return false;
}

// A package instance for this session, initialised at first use. A heading or body
// compiled since the instance was made replaces it: a stateful one's state is discarded
// with ORA-04068, a stateless one is made again from the new code.
PackageInstance *Interpreter::package(qint64 specId)
{
    auto it = m_state.packages.find(specId);
    std::shared_ptr<const StoredUnit> spec = guarded([&] { return m_host.unit(specId); });
    std::shared_ptr<const StoredUnit> body = guarded([&] { return m_host.packageBody(*spec); });
    if (it != m_state.packages.end()) {
        PackageInstance *p = it->second.get();
        if (p->spec == spec && p->body == body)
            return p;
        // a dropped unit's number may be given again to another one, which this session never
        // made an instance of: there is no state of it to discard
        const bool sameUnit = p->spec && spec && p->spec->owner == spec->owner && p->spec->name == spec->name;
        const bool discarded = sameUnit && p->initialised && stateful(*p);
        m_state.packages.erase(it);
        if (discarded)
            raise(4068);
    }
    auto inst = std::make_shared<PackageInstance>();
    inst->spec = spec;
    inst->body = body;
    inst->bodyScope.parent = &inst->specScope;
    for (const auto &unit : {spec, body})
        if (unit && unit->out.unit)
            for (const DeclPtr &d : unit->out.unit->decls)
                if (d && d->kind == DeclKind::Pragma && d->name == QLatin1String("SERIALLY_REUSABLE"))
                    inst->seriallyReusable = true;
    m_state.packages[specId] = inst;
    PackageInstance *p = inst.get();
    Frame frame;
    frame.unit = spec.get();
    frame.caller = m_top;
    frame.owner = spec->owner;
    frame.package = p;
    p->specScope.frame = nullptr;
    Frame *saved = m_top;
    m_top = &frame;
    try {
        if (m_step)
            stepEnter(frame, &p->specScope, false);
        p->specScope.frame = &frame;
        if (spec->out.unit)
            declareAll(spec->out.unit->decls, p->specScope);
        if (p->body && p->body->out.unit) {
            frame.unit = p->body.get();
            if (m_step)
                stepDebugOf(frame);
            p->bodyScope.frame = &frame;
            declareAll(p->body->out.unit->decls, p->bodyScope);
            if (p->body->out.unit->init)
                runBlock(*p->body->out.unit->init, p->bodyScope, true);
        }
    } catch (PlsqlError &e) {
        if (m_step)
            stepUnwind(e, frame, p->bodyScope.frame ? p->bodyScope : p->specScope);
        m_top = saved;
        m_state.packages.erase(specId);
        e.stack.append(stackLine(frame));
        throw;
    }
    m_top = saved;
    if (m_step)
        stepLeave(frame, false);
    p->specScope.frame = nullptr;
    p->bodyScope.frame = nullptr;
    p->initialised = true;
    return p;
}

// label.name: the name declared in the scope of the enclosing block, loop or subprogram
// so labelled, past the inner declarations that hide it.
Symbol *Interpreter::labelledName(const QString &label, const QString &name, Scope &scope)
{
    Scope *below = nullptr;
    for (Scope *s = &scope; s; below = s, s = s->parent)
        if (s->label == label || (s->loopLabels && s->loopLabels->contains(label))) {
            if (Symbol *found = s->names.value(name))
                return found;
            if (s->parameters && below && below->frame == s->frame)
                if (Symbol *found = below->names.value(name))
                    return found;
        }
    return nullptr;
}

// The symbol a dotted name leads to in PL/SQL scopes or a package's heading.
Symbol *Interpreter::lookupPath(const QStringList &parts, Scope &scope)
{
    if (parts.isEmpty())
        return nullptr;
    if (parts.size() == 1)
        return scope.find(parts[0]);
    if (Symbol *s = scope.find(parts[0]); s && s->kind != Symbol::Subprogram)
        return nullptr;
    if (parts.size() == 2)
        if (Symbol *s = labelledName(parts[0], parts[1], scope))
            return s;
    if (auto pkg = packageNamed(parts.mid(0, parts.size() - 1), scope)) {
        if (pkg == (scope.frame ? scope.frame->package : nullptr))
            if (Symbol *s = pkg->bodyScope.names.value(parts.back()))
                return s;
        return pkg->specScope.names.value(parts.back());
    }
    return nullptr;
}

// A type a native SYS package declares (DBMS_DEBUG.RUNTIME_INFO): its heading's types are
// declared once per session in an instance of their own, which has no body and no state.
Symbol *Interpreter::builtinPackageType(const QStringList &parts, Scope &scope)
{
    if (parts.size() > 3 || scope.find(parts[0]))
        return nullptr;
    const auto target =
        guarded([&] { return m_host.resolveRoutine(ownerOf(scope), parts.mid(0, parts.size() - 1)); });
    if (!target || target->type != QLatin1String("PACKAGE") || !target->member.isEmpty() ||
        target->owner != QLatin1String("SYS") || !builtinPackages().contains(target->name))
        return nullptr;
    auto it = m_state.packages.find(target->objectId);
    if (it == m_state.packages.end()) {
        auto inst = std::make_shared<PackageInstance>();
        inst->spec = guarded([&] { return m_host.unit(target->objectId); });
        if (!inst->spec || !inst->spec->out.unit)
            return nullptr;
        for (const DeclPtr &d : inst->spec->out.unit->decls)
            if (d && (d->kind == DeclKind::RecordType || d->kind == DeclKind::TableType ||
                      d->kind == DeclKind::VarrayType || d->kind == DeclKind::Subtype))
                declare(*d, inst->specScope);
        it = m_state.packages.emplace(target->objectId, inst).first;
    }
    Symbol *s = it->second->specScope.names.value(parts.back());
    return s && s->kind == Symbol::Type ? s : nullptr;
}

// A type another package's heading declares (pkg.t, schema.pkg.t), as the unit naming it was
// compiled against the heading: naming it neither instantiates the package nor needs its body.
// An instance already there gives its own; the package's own code finds it in its scopes.
Symbol *Interpreter::packageType(const QStringList &parts, Scope &scope)
{
    if (parts.size() < 2 || parts.size() > 3 || scope.find(parts[0]))
        return nullptr;
    const auto target =
        guarded([&] { return m_host.resolveRoutine(ownerOf(scope), parts.mid(0, parts.size() - 1)); });
    if (!target || target->type != QLatin1String("PACKAGE") || !target->member.isEmpty())
        return nullptr;
    if (scope.frame && scope.frame->package && scope.frame->package->spec &&
        scope.frame->package->spec->objectId == target->objectId)
        return nullptr;
    std::shared_ptr<const StoredUnit> spec = guarded([&] { return m_host.unit(target->objectId); });
    if (!spec || !spec->out.unit)
        return nullptr;
    if (auto running = m_state.packages.find(target->objectId);
        running != m_state.packages.end() && running->second->spec == spec && running->second->initialised) {
        Symbol *s = running->second->specScope.names.value(parts.back());
        return s && s->kind == Symbol::Type ? s : nullptr;
    }
    auto it = m_state.packageTypes.find(target->objectId);
    if (it == m_state.packageTypes.end() || it->second->spec != spec) {
        auto inst = std::make_shared<PackageInstance>();
        inst->spec = spec;
        it = m_state.packageTypes.insert_or_assign(target->objectId, inst).first;
        // the heading's names resolve with its owner's rights, as when it compiled
        Frame frame;
        frame.unit = spec.get();
        frame.caller = m_top;
        frame.owner = spec->owner;
        inst->specScope.frame = &frame;
        try {
            for (const DeclPtr &d : spec->out.unit->decls)
                if (d && (d->kind == DeclKind::RecordType || d->kind == DeclKind::TableType ||
                          d->kind == DeclKind::VarrayType || d->kind == DeclKind::Subtype ||
                          d->kind == DeclKind::RefCursorType))
                    declare(*d, inst->specScope);
        } catch (...) {
            m_state.packageTypes.erase(target->objectId);
            throw;
        }
        inst->specScope.frame = nullptr;
    }
    Symbol *s = it->second->specScope.names.value(parts.back());
    return s && s->kind == Symbol::Type ? s : nullptr;
}

PackageInstance *Interpreter::packageNamed(const QStringList &parts, Scope &scope)
{
    if (parts.isEmpty() || parts.size() > 2)
        return nullptr;
    if (scope.find(parts[0]))
        return nullptr;
    const auto target = guarded([&] { return m_host.resolveRoutine(ownerOf(scope), parts); });
    if (!target || target->type != QLatin1String("PACKAGE") || !target->member.isEmpty())
        return nullptr;
    if (target->owner == QLatin1String("SYS") && builtinPackages().contains(target->name))
        return nullptr;
    return package(target->objectId);
}

void Interpreter::declareAll(const std::vector<DeclPtr> &decls, Scope &scope)
{
    for (const DeclPtr &d : decls)
        if (d)
            declare(*d, scope);
}

void Interpreter::declare(const Decl &d, Scope &scope)
{
    if (scope.frame)
        scope.frame->line = d.pos.line;
    if (m_step && d.init)
        stepLine(d.pos.line, d.pos.offset, scope);
    switch (d.kind) {
    case DeclKind::Variable:
    case DeclKind::Constant: {
        TypeDesc t = resolveType(d.type, scope);
        t.notNull = t.notNull || d.notNull;
        Value v;
        if (d.init)
            v = convert(eval(*d.init, scope), t);
        else
            v = initialValue(t, scope);
        if (t.notNull && v.isNull())
            raise(6502);
        Symbol &s = scope.add(d.name);
        s.kind = Symbol::Var;
        s.type = t;
        s.value = std::move(v);
        s.readOnly = d.kind == DeclKind::Constant;
        s.decl = &d;
        break;
    }
    case DeclKind::Exception: {
        Symbol &s = scope.add(d.name);
        s.kind = Symbol::Exception;
        s.decl = &d;
        break;
    }
    case DeclKind::Pragma:
        if (d.name == QLatin1String("EXCEPTION_INIT") && d.pragmaArgs.size() >= 2 && d.pragmaArgs[0]) {
            if (Symbol *s = scope.find(d.pragmaArgs[0]->text); s && s->kind == Symbol::Exception) {
                const auto n = toNumber(eval(*d.pragmaArgs[1], scope));
                // 100 is NO_DATA_FOUND's SQLCODE: the exception is ORA-01403
                if (n)
                    s->exceptionCode =
                        n->toInt64().value_or(0) == 100 ? 1403 : int(-n->toInt64().value_or(0));
            }
        } else if (d.name == QLatin1String("AUTONOMOUS_TRANSACTION")) {
            Symbol &s = scope.add(QStringLiteral("q$autonomous"));
            s.kind = Symbol::Type;
        }
        break;
    case DeclKind::Subtype: {
        TypeDesc t = resolveType(d.type, scope);
        t.notNull = t.notNull || d.notNull;
        if (d.rangeLow && d.rangeHigh) {
            const auto lo = toNumber(eval(*d.rangeLow, scope));
            const auto hi = toNumber(eval(*d.rangeHigh, scope));
            if (lo && hi) {
                t.ranged = true;
                t.rangeLow = lo->rounded(0).toInt64().value_or(0);
                t.rangeHigh = hi->rounded(0).toInt64().value_or(0);
                t.rangeError = 6502;
            }
        }
        Symbol &s = scope.add(d.name);
        s.kind = Symbol::Type;
        s.type = t;
        s.decl = &d;
        break;
    }
    case DeclKind::RecordType: {
        TypeDesc t;
        t.kind = VKind::Record;
        t.name = d.name;
        t.record = std::make_shared<RecordDesc>();
        for (const Param &f : d.fields) {
            t.record->names.append(f.name);
            TypeDesc ft = resolveType(f.type, scope);
            t.record->types.push_back(ft);
            t.record->defaults.push_back(f.defaultValue);
        }
        Symbol &s = scope.add(d.name);
        s.kind = Symbol::Type;
        s.type = t;
        s.decl = &d;
        break;
    }
    case DeclKind::TableType:
    case DeclKind::VarrayType: {
        TypeDesc t;
        t.kind = VKind::Collection;
        t.name = d.name;
        t.collection = std::make_shared<CollectionDesc>();
        t.collection->element = resolveType(d.type, scope);
        if (!d.indexBy.isEmpty()) {
            t.collection->associative = true;
            // a subtype or %TYPE of VARCHAR2 keys by strings as VARCHAR2 itself does
            const TypeDesc k = resolveType(d.indexBy, scope);
            t.collection->stringKeys = k.kind == VKind::Text;
            if (t.collection->stringKeys)
                t.collection->keyLength = k.length;
        }
        if (d.kind == DeclKind::VarrayType)
            t.collection->limit = d.limit.toInt();
        Symbol &s = scope.add(d.name);
        s.kind = Symbol::Type;
        s.type = t;
        s.decl = &d;
        break;
    }
    case DeclKind::RefCursorType: {
        Symbol &s = scope.add(d.name);
        s.kind = Symbol::Type;
        s.type.kind = VKind::Cursor;
        s.decl = &d;
        break;
    }
    case DeclKind::Cursor: {
        Symbol *existing = scope.names.value(d.name);
        // a package body's cursor whose heading the package's public part declares
        // (CURSOR c RETURN …;) is that one cursor: its query for whoever names it, its state one
        if (!existing && scope.parent && !d.sqlText.isEmpty())
            if (Symbol *heading = scope.parent->names.value(d.name);
                heading && heading->kind == Symbol::Cursor && heading->decl &&
                heading->decl->sqlText.isEmpty()) {
                existing = heading;
                heading->home = &scope;
                scope.names.insert(d.name, heading);
            }
        Symbol &s = existing ? *existing : scope.add(d.name);
        s.kind = Symbol::Cursor;
        if (!d.sqlText.isEmpty() || !s.decl)
            s.decl = &d;
        if (!s.value.cursor) {
            s.value.kind = VKind::Cursor;
            s.value.cursor = std::make_shared<CursorState>();
        }
        break;
    }
    case DeclKind::Procedure:
    case DeclKind::Function: {
        Symbol *existing = scope.names.value(d.name);
        Symbol &s = existing && existing->kind == Symbol::Subprogram ? *existing : scope.add(d.name);
        s.kind = Symbol::Subprogram;
        s.subprograms.push_back(&d);
        break;
    }
    }
}

} // namespace engine::plsql::interp
