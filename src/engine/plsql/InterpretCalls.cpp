// Calls: names, members and elements reached through a call's syntax, subprogram calls with
// their overloads and arguments, and the plans of functions that SQL calls.

#include "engine/plsql/InterpreterImpl.h"
#include "engine/plsql/PlsqlErrors.h"

#include <algorithm>

namespace engine::plsql::interp {

namespace {

const int kMaxDepth = 600;

bool isCollectionMethod(const QString &m)
{
    static const QSet<QString> methods = {
        QStringLiteral("COUNT"), QStringLiteral("FIRST"), QStringLiteral("LAST"),   QStringLiteral("EXISTS"),
        QStringLiteral("NEXT"),  QStringLiteral("PRIOR"), QStringLiteral("DELETE"), QStringLiteral("EXTEND"),
        QStringLiteral("TRIM"),  QStringLiteral("LIMIT")};
    return methods.contains(m);
}

} // namespace

// A name, member, element or call: a variable, field, element, collection method, PL/SQL
// subprogram, package item or SQL function.
Value Interpreter::evalCall(const Expr &e, Scope &scope, bool wantValue)
{
    if (e.kind == ExprKind::Member && !m_sequenceCalls.empty()) {
        // A loop's NEXTVAL: what the names led to the last time stands while they do.
        if (const auto it = m_sequenceCalls.find(&e); it != m_sequenceCalls.end() &&
                                                      it->second.generation == m_host.namesGeneration() &&
                                                      !scope.find(it->second.head)) {
            const QString &text = it->second.text;
            if (auto v = guarded([&] { return m_host.sequenceNext(ownerOf(scope), text); }))
                return *std::move(v);
        }
    }
    const Expr *callee = &e;
    std::vector<ExprPtr> args;
    QStringList argNames;
    bool parens = false;
    if (e.kind == ExprKind::Call) {
        callee = e.args[0].get();
        args.assign(e.args.begin() + 1, e.args.end());
        argNames = e.argNames;
        parens = true;
    }
    const auto path = namePath(*callee);
    if (path) {
        Symbol *s = scope.find(path->at(0));
        Symbol *typeSymbol = s && s->kind == Symbol::Type && path->size() == 1 ? s : nullptr;
        if ((!s || s->kind == Symbol::Subprogram) && path->size() == 2) {
            if (Symbol *l = labelledName(path->at(0), path->at(1), scope)) {
                if (l->kind == Symbol::Var && !parens)
                    return l->value;
                if (l->kind == Symbol::Var)
                    return dataAccess(e, scope, wantValue);
                if (l->kind == Symbol::Subprogram)
                    return invokeLocal(*l, args, argNames, scope, wantValue, e);
            }
        }
        if (!s && path->size() == 2) {
            if (Symbol *p = packageType(*path, scope))
                typeSymbol = p;
            else if (Symbol *p2 = lookupPath(*path, scope); p2 && p2->kind == Symbol::Type)
                typeSymbol = p2;
        }
        if (typeSymbol)
            return construct(typeSymbol->type, args, scope);
        if (s && s->kind != Symbol::Subprogram) {
            if (path->size() == 1 && !parens)
                return s->value;
            return dataAccess(e, scope, wantValue);
        }
        if (s && s->kind == Symbol::Subprogram && path->size() == 1)
            return invokeLocal(*s, args, argNames, scope, wantValue, e);
        if (!s) {
            if (path->size() == 1 && !parens) {
                if (auto v = standardName(path->at(0)))
                    return *v;
            }
            if (path->size() == 1 && parens) {
                if (auto v = nativeFunction(path->at(0), args, scope))
                    return *v;
            }
        }
        // a package item or a stored subprogram
        if (path->size() >= 2) {
            if (PackageInstance *p = packageNamed(path->mid(0, path->size() - 1), scope)) {
                Scope &ps = p == (scope.frame ? scope.frame->package : nullptr) ? p->bodyScope : p->specScope;
                Symbol *item = ps.find(path->back());
                if (item && item->kind == Symbol::Var && !parens)
                    return item->value;
                if (item && item->kind == Symbol::Var)
                    return dataAccess(e, scope, wantValue);
            }
        }
        // inside a package, its own items by name
        if (path->size() == 1 && scope.frame && scope.frame->package) {
            if (Symbol *item = scope.frame->package->bodyScope.find(path->at(0));
                item && item->kind == Symbol::Subprogram)
                return invokeLocal(*item, args, argNames, scope, wantValue, e);
        }
        // a sequence's NEXTVAL and CURRVAL, as SQL gives them
        if (!parens && path->size() >= 2 &&
            (path->back() == QLatin1String("NEXTVAL") || path->back() == QLatin1String("CURRVAL"))) {
            if (path->back() == QLatin1String("NEXTVAL")) {
                const QString text =
                    QStringLiteral("SELECT ") + path->join(u'.') + QStringLiteral(" FROM DUAL");
                if (e.kind == ExprKind::Member)
                    if (const quint64 generation = m_host.namesGeneration())
                        m_sequenceCalls[&e] = {text, path->at(0), generation};
                if (auto v = guarded([&] { return m_host.sequenceNext(ownerOf(scope), text); }))
                    return *std::move(v);
            }
            return sqlFunction(path->join(u'.'), {}, scope, false);
        }
        const auto target = guarded([&] { return m_host.resolveRoutine(ownerOf(scope), *path); });
        if (target && target->type == QLatin1String("TYPE"))
            unsupported(QStringLiteral("object type instances"));
        if (target)
            return invokeStored(*target, args, argNames, scope, wantValue, e);
        if (parens && !s)
            if (const TypeDesc c = schemaCollection(ownerOf(scope), *path); c.kind == VKind::Collection)
                return construct(c, args, scope);
        if (path->size() == 1)
            return sqlFunction(path->at(0), args, scope, parens,
                               e.kind == ExprKind::Call ? e.text : QString());
    }
    return dataAccess(e, scope, wantValue);
}

// Variables with fields, elements and collection methods.
Value Interpreter::dataAccess(const Expr &e, Scope &scope, bool)
{
    if (e.kind == ExprKind::Member) {
        if (isCollectionMethod(e.text)) {
            const Value base = eval(*e.args[0], scope);
            if (base.kind == VKind::Collection)
                return collectionMethod(base, e.text, {}, scope, e.args[0].get());
        }
        const Value base = eval(*e.args[0], scope);
        if (base.kind != VKind::Record || !base.record)
            raise(6530);
        const int i = base.record->desc ? base.record->desc->indexOf(e.text) : -1;
        if (i < 0)
            raise(6530);
        return base.record->fields[size_t(i)];
    }
    if (e.kind == ExprKind::Call) {
        const Expr &callee = *e.args[0];
        if (callee.kind == ExprKind::Member && isCollectionMethod(callee.text)) {
            const Value base = eval(*callee.args[0], scope);
            if (base.kind == VKind::Collection) {
                std::vector<ExprPtr> args(e.args.begin() + 1, e.args.end());
                return collectionMethod(base, callee.text, args, scope, callee.args[0].get());
            }
        }
        const Value base = eval(callee, scope);
        if (base.kind != VKind::Collection || e.args.size() != 2)
            unsupported(QStringLiteral("this call"));
        const Collection &c = *base.collection;
        if (c.atomicNull)
            raise(6531);
        const Value key = eval(*e.args[1], scope);
        if (key.isNull())
            raise(6502, {QStringLiteral(": NULL index table key value")});
        if (c.desc && c.desc->stringKeys) {
            const auto it = c.named.find(stringKey(c, key));
            if (it == c.named.end())
                raise(1403);
            return it->second;
        }
        const qint64 k = toNumber(key)->rounded(0).toInt64().value_or(0);
        const Value *element = c.items.find(k);
        if (!element) {
            if ((c.desc && c.desc->associative) || c.deletedPlace(k))
                raise(1403);
            raise(k < 1 || (c.desc && c.desc->limit > 0 && k > c.desc->limit) ? 6532 : 6533);
        }
        return *element;
    }
    if (e.kind == ExprKind::Name) {
        if (Symbol *s = scope.find(e.text))
            return s->value;
    }
    raise(6550,
          {QString::number(e.pos.line), QString::number(e.pos.column), plsMessage(201, lang(), {e.text})});
}

// Arguments matched to a subprogram's parameters: positional, then named.
bool Interpreter::matchArgs(const Decl &d, const std::vector<ExprPtr> &args, const QStringList &names,
                            std::vector<const Expr *> &byParam)
{
    byParam.assign(d.params.size(), nullptr);
    if (args.size() > d.params.size())
        return false;
    for (size_t k = 0; k < args.size(); ++k) {
        const QString n = names.value(int(k));
        if (n.isEmpty()) {
            byParam[k] = args[k].get();
            continue;
        }
        bool found = false;
        for (size_t i = 0; i < d.params.size(); ++i)
            if (d.params[i].name == n) {
                byParam[i] = args[k].get();
                found = true;
            }
        if (!found)
            return false;
    }
    for (size_t i = 0; i < d.params.size(); ++i)
        if (!byParam[i] && !d.params[i].defaultValue && d.params[i].mode == QLatin1String("IN"))
            return false;
    return true;
}

// The family of a value kind, as overloads are told apart: TIMESTAMP goes with DATE.
VKind Interpreter::family(VKind k)
{
    return k == VKind::Timestamp || k == VKind::TimestampTz || k == VKind::TimestampLtz ? VKind::Date : k;
}

// The family of an expression's type as far as it shows without running anything; Null
// where it does not show.
VKind Interpreter::staticKind(const Expr &e, Scope &scope)
{
    if (stackShort(m_stackFloor))
        raise(6500);
    switch (e.kind) {
    case ExprKind::Number:
        return VKind::Number;
    case ExprKind::String:
        if (e.text.startsWith(QLatin1String("DATE ")) || e.text.startsWith(QLatin1String("TIMESTAMP ")))
            return VKind::Date;
        return e.text.startsWith(QLatin1String("INTERVAL")) ? VKind::Null : VKind::Text;
    case ExprKind::Boolean:
    case ExprKind::IsNull:
    case ExprKind::Between:
    case ExprKind::In:
    case ExprKind::Like:
        return VKind::Boolean;
    case ExprKind::Name: {
        if (Symbol *s = m_names.find(e, scope); s && s->kind == Symbol::Var)
            return family(s->type.kind != VKind::Null ? s->type.kind : s->value.kind);
        if (e.text == QLatin1String("SYSDATE"))
            return VKind::Date;
        if (e.text == QLatin1String("USER"))
            return VKind::Text;
        return VKind::Null;
    }
    case ExprKind::Member:
        if (const Value *field = recordField(e, scope))
            return family(field->kind);
        return VKind::Null;
    case ExprKind::Unary:
        if (e.text == QLatin1String("NOT"))
            return VKind::Boolean;
        return e.args.empty() || !e.args[0] ? VKind::Null : staticKind(*e.args[0], scope);
    case ExprKind::Binary: {
        const QString &op = e.text;
        if (op == QLatin1String("||"))
            return VKind::Text;
        if (op == QLatin1String("+") || op == QLatin1String("-") || op == QLatin1String("*") ||
            op == QLatin1String("/") || op == QLatin1String("**") || op == QLatin1String("MOD")) {
            const VKind a = staticKind(*e.args[0], scope), b = staticKind(*e.args[1], scope);
            if (a == VKind::Date || b == VKind::Date)
                return a == b ? VKind::Number : VKind::Date;
            return a == VKind::Number && b == VKind::Number ? VKind::Number : VKind::Null;
        }
        return VKind::Boolean; // comparisons, AND, OR
    }
    case ExprKind::Call: {
        const Expr &callee = *e.args[0];
        if (callee.kind != ExprKind::Name || callee.quoted || scope.find(callee.text))
            return VKind::Null;
        static const QSet<QString> texts = {
            QStringLiteral("TO_CHAR"), QStringLiteral("UPPER"),   QStringLiteral("LOWER"),
            QStringLiteral("SUBSTR"),  QStringLiteral("TRIM"),    QStringLiteral("LTRIM"),
            QStringLiteral("RTRIM"),   QStringLiteral("LPAD"),    QStringLiteral("RPAD"),
            QStringLiteral("REPLACE"), QStringLiteral("INITCAP"), QStringLiteral("CHR")};
        static const QSet<QString> numbers = {QStringLiteral("TO_NUMBER"), QStringLiteral("LENGTH"),
                                              QStringLiteral("INSTR"),     QStringLiteral("ABS"),
                                              QStringLiteral("MOD"),       QStringLiteral("SIGN")};
        static const QSet<QString> dates = {QStringLiteral("TO_DATE"), QStringLiteral("ADD_MONTHS"),
                                            QStringLiteral("LAST_DAY"), QStringLiteral("NEXT_DAY")};
        if (texts.contains(callee.text))
            return VKind::Text;
        if (numbers.contains(callee.text))
            return VKind::Number;
        if (dates.contains(callee.text))
            return VKind::Date;
        return VKind::Null;
    }
    default:
        return VKind::Null;
    }
}

// How well the arguments fit a subprogram's parameters by their types' families: 3 for
// each of the same family, 1 for each taken by implicit conversion or not known, 0 else.
int Interpreter::overloadFit(const Decl &d, const std::vector<const Expr *> &byParam, Scope &home,
                             Scope &callerScope)
{
    int score = 0;
    for (size_t i = 0; i < d.params.size() && i < byParam.size(); ++i) {
        if (!byParam[i])
            continue;
        const VKind a = staticKind(*byParam[i], callerScope);
        const VKind p = family(resolveType(d.params[i].type, home).kind);
        if (a == VKind::Null || p == VKind::Null)
            score += 1;
        else if (a == p)
            score += 3;
        else if ((a == VKind::Text && (p == VKind::Number || p == VKind::Date)) ||
                 (p == VKind::Text && (a == VKind::Number || a == VKind::Date)))
            score += 1;
    }
    return score;
}

// The overload a call takes: one of the kind wanted (function or procedure) before the
// others, then the one whose parameters' types fit the arguments best (the compiler has
// refused calls that two fit alike), the first declared among equals.
const Decl *Interpreter::choose(const std::vector<const Decl *> &candidates, const std::vector<ExprPtr> &args,
                                const QStringList &names, std::vector<const Expr *> &byParam,
                                bool wantFunction, Scope &home, Scope &callerScope)
{
    const Decl *best = nullptr;
    std::vector<const Expr *> bestParams;
    int bestScore = -1;
    bool bestKind = false;
    int fitting = 0;
    for (const Decl *d : candidates) {
        if (!d->body && !d->external)
            continue;
        std::vector<const Expr *> bp;
        if (!matchArgs(*d, args, names, bp))
            continue;
        const bool kind = (d->kind == DeclKind::Function) == wantFunction;
        if (++fitting == 1) {
            best = d;
            bestParams = std::move(bp);
            bestKind = kind;
            continue;
        }
        if (bestScore < 0)
            bestScore = overloadFit(*best, bestParams, home, callerScope);
        const int score = overloadFit(*d, bp, home, callerScope);
        if ((kind && !bestKind) || (kind == bestKind && score > bestScore)) {
            best = d;
            bestParams = std::move(bp);
            bestKind = kind;
            bestScore = score;
        }
    }
    byParam = bestParams;
    return best;
}

Value Interpreter::invokeLocal(Symbol &s, const std::vector<ExprPtr> &args, const QStringList &names,
                               Scope &scope, bool wantValue, const Expr &)
{
    std::vector<const Expr *> byParam;
    const Decl *d = choose(s.subprograms, args, names, byParam, wantValue, *s.home, scope);
    if (!d)
        raise(6550, {QString::number(scope.frame ? scope.frame->line : 0), QStringLiteral("1"),
                     plsMessage(306, lang(), {s.name})});
    Frame *caller = scope.frame;
    return invoke(*d, *s.home, byParam, scope, caller ? caller->unit : nullptr,
                  caller ? caller->package : nullptr, caller ? caller->owner : QString());
}

Value Interpreter::invokeStored(const RoutineTarget &t, const std::vector<ExprPtr> &args,
                                const QStringList &names, Scope &scope, bool wantValue, const Expr &)
{
    if (t.type == QLatin1String("PACKAGE")) {
        if (t.member.isEmpty())
            raise(6550, {QStringLiteral("1"), QStringLiteral("1"), plsMessage(221, lang(), {t.name})});
        if (t.owner == QLatin1String("SYS") && builtinPackages().contains(t.name))
            return builtin(t, args, names, scope);
        PackageInstance *p = package(t.objectId);
        if (!p->body) {
            PlsqlError e;
            e.code = 4067;
            e.message = oraMessage(4067, lang(),
                                   {QStringLiteral("package body \"") + t.owner + u'.' + t.name + u'"'});
            e.stack.append(
                oraMessage(6508, lang(), {QStringLiteral(": \"") + t.owner + u'.' + t.name + u'"'}));
            throw e;
        }
        Symbol *s = p->bodyScope.names.value(t.member);
        if (!s || s->kind != Symbol::Subprogram) {
            if (Symbol *v = p->specScope.names.value(t.member); v && v->kind == Symbol::Var)
                return v->value;
            raise(6550, {QStringLiteral("1"), QStringLiteral("1"), plsMessage(302, lang(), {t.member})});
        }
        std::vector<const Expr *> byParam;
        const Decl *d = choose(s->subprograms, args, names, byParam, wantValue, p->bodyScope, scope);
        if (!d)
            raise(6550, {QStringLiteral("1"), QStringLiteral("1"), plsMessage(306, lang(), {t.member})});
        return invoke(*d, p->bodyScope, byParam, scope, p->body.get(), p, p->body->owner, t.member);
    }
    std::shared_ptr<const StoredUnit> unit = guarded([&] { return m_host.unit(t.objectId); });
    if (!unit->out.unit || !unit->out.unit->subprogram)
        raise(6550,
              {QStringLiteral("1"), QStringLiteral("1"), plsMessage(905, lang(), {t.owner + u'.' + t.name})});
    const Decl &d = *unit->out.unit->subprogram;
    std::vector<const Expr *> byParam;
    if (!matchArgs(d, args, names, byParam))
        raise(6550, {QStringLiteral("1"), QStringLiteral("1"), plsMessage(306, lang(), {t.name})});
    Scope root; // the unit's own scope: nothing but the schema around it
    root.frame = nullptr;
    // keep the unit alive for the call
    std::shared_ptr<const StoredUnit> keep = unit;
    return invoke(d, root, byParam, scope, unit.get(), nullptr,
                  unit->invokerRights ? ownerOf(scope) : unit->owner, QString());
}

// Calls a subprogram: parameters in a scope of their own under its home scope, its block,
// OUT and IN OUT copied back on success.
Value Interpreter::invoke(const Decl &d, Scope &home, const std::vector<const Expr *> &byParam,
                          Scope &callerScope, const StoredUnit *unit, PackageInstance *package,
                          const QString &owner, const QString &subprogram)
{
    if (!d.body)
        unsupported(QStringLiteral("call specifications"));
    if (m_state.depth >= kMaxDepth || stackShort(m_stackFloor))
        raise(6500);
    for (const DeclPtr &x : d.body->decls)
        if (x && x->kind == DeclKind::Pragma && x->name == QLatin1String("AUTONOMOUS_TRANSACTION"))
            unsupported(QStringLiteral("autonomous transactions"));
    Frame frame;
    frame.unit = unit;
    frame.caller = callerScope.frame;
    frame.package = package;
    frame.owner = owner;
    frame.subprogram = subprogram.isEmpty() ? d.name : subprogram;
    frame.line = d.pos.line;
    frame.isFunction = d.kind == DeclKind::Function;
    Scope params;
    params.parent = &home;
    params.frame = &frame;
    params.label = d.name;
    params.parameters = true;
    std::vector<std::pair<LValue, Symbol *>> outs;
    for (size_t i = 0; i < d.params.size(); ++i) {
        const Param &p = d.params[i];
        Symbol &s = params.add(p.name);
        s.kind = Symbol::Var;
        s.type = resolveType(p.type, params);
        s.type.length = -1; // a parameter takes its argument's size
        s.type.precision = -1;
        s.type.scale = Number::kNoScale;
        s.type.notNull = false;
        const Expr *arg = byParam[i];
        if (p.mode == QLatin1String("IN")) {
            s.readOnly = true;
            Value v = arg              ? eval(*arg, callerScope)
                      : p.defaultValue ? eval(*p.defaultValue, params)
                                       : Value();
            s.value = convert(v, s.type);
        } else {
            if (!arg)
                raise(6550, {QStringLiteral("1"), QStringLiteral("1"), plsMessage(306, lang(), {d.name})});
            LValue lv = lvalue(*arg, callerScope);
            if (lv.readOnly)
                raise(6550, {QString::number(arg->pos.line), QString::number(arg->pos.column),
                             plsMessage(363, lang(), {arg->text})});
            if (p.mode == QLatin1String("IN OUT"))
                s.value = convert(lv.slot ? *lv.slot : Value(), s.type);
            else
                s.value = newValue(s.type);
            outs.emplace_back(lv, &s);
        }
    }
    if (d.kind == DeclKind::Function)
        frame.resultType = resolveType(d.type, params);
    runFrame(d, params, frame);
    for (auto &[lv, s] : outs) {
        LValue target = lv;
        store(target, s->value);
    }
    return frame.result;
}

// A subprogram's block run in its frame, its parameters bound in params.
void Interpreter::runFrame(const Decl &d, Scope &params, Frame &frame)
{
    Frame *saved = m_top;
    m_top = &frame;
    ++m_state.depth;
    try {
        if (m_step)
            stepEnter(frame, &params);
        runBlock(*d.body, params);
    } catch (PlsqlError &e) {
        if (m_step)
            stepUnwind(e, frame, params);
        --m_state.depth;
        m_top = saved;
        e.stack.append(stackLine(frame));
        throw;
    }
    --m_state.depth;
    m_top = saved;
    if (m_step)
        stepLeave(frame, true);
    if (d.kind == DeclKind::Function && !frame.returned) {
        PlsqlError e;
        e.code = 6503;
        e.message = oraMessage(6503, lang());
        e.stack.append(stackLine(frame));
        throw e;
    }
}

CallPlan *Interpreter::callPlan(const RoutineTarget &t, size_t argCount, std::shared_ptr<CallPlan> &slot)
{
    if (t.type == QLatin1String("PACKAGE"))
        return nullptr;
    std::shared_ptr<const StoredUnit> unit = guarded([&] { return m_host.unit(t.objectId); });
    if (slot && slot->unit == unit)
        return slot->busy || slot->symbols.size() != argCount ? nullptr : slot.get();
    slot.reset();
    if (!unit->out.unit || !unit->out.unit->subprogram)
        return nullptr;
    const Decl &d = *unit->out.unit->subprogram;
    if (!d.body || d.kind != DeclKind::Function || d.params.size() != argCount)
        return nullptr;
    for (const Param &p : d.params)
        if (p.mode != QLatin1String("IN"))
            return nullptr;
    for (const DeclPtr &x : d.body->decls)
        if (x && x->kind == DeclKind::Pragma)
            return nullptr;
    auto p = std::make_shared<CallPlan>();
    p->unit = unit;
    p->decl = &d;
    p->params.parent = &p->home;
    // the function's name qualifies its parameters (f.x), in its SQL too, as in any call
    p->params.label = d.name;
    p->params.parameters = true;
    // the types as the general way resolves them: in a frame of the unit
    Frame frame;
    frame.unit = unit.get();
    frame.owner = unit->invokerRights ? QString() : unit->owner;
    p->params.frame = &frame;
    for (const Param &param : d.params) {
        Symbol &s = p->params.add(param.name);
        s.kind = Symbol::Var;
        s.type = resolveType(param.type, p->params);
        s.type.length = -1; // a parameter takes its argument's size
        s.type.precision = -1;
        s.type.scale = Number::kNoScale;
        s.type.notNull = false;
        s.readOnly = true;
        p->symbols.push_back(&s);
    }
    p->resultType = resolveType(d.type, p->params);
    p->params.frame = nullptr;
    p->frame.unit = unit.get();
    p->frame.owner = unit->owner;
    p->frame.subprogram = d.name;
    p->frame.isFunction = true;
    p->frame.resultType = p->resultType;
    p->rootScope.frame = &p->root;
    slot = p;
    return p.get();
}

Value Interpreter::invokePlanned(CallPlan &p, std::vector<Value> &args, Scope &callerScope)
{
    const Decl &d = *p.decl;
    if (m_state.depth >= kMaxDepth || stackShort(m_stackFloor))
        raise(6500);
    Frame &frame = p.frame;
    frame.caller = callerScope.frame;
    if (p.unit->invokerRights)
        frame.owner = ownerOf(callerScope);
    frame.line = d.pos.line;
    frame.returned = false; // what the last call returned is overwritten by this one's RETURN
    frame.stepScope = nullptr;
    frame.stepLine = 0;
    frame.stepOffset = -1;
    frame.stepDebug = false;
    struct Busy
    {
        CallPlan &p;
        NameCache &names;
        Busy(CallPlan &plan, Frame &f, NameCache &n) : p(plan), names(n)
        {
            p.busy = true;
            p.params.frame = &f;
            std::swap(names, p.names);
        }
        ~Busy()
        {
            std::swap(names, p.names);
            // nothing of this call outlives it
            for (Symbol *s : p.symbols)
                s->value = Value();
            p.params.frame = nullptr;
            p.busy = false;
        }
    } busy(p, frame, m_names);
    for (size_t i = 0; i < args.size(); ++i)
        assignConverted(p.symbols[i]->value, std::move(args[i]), p.symbols[i]->type);
    runFrame(d, p.params, frame);
    return std::move(frame.result);
}

} // namespace engine::plsql::interp
