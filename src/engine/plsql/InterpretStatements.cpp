// Blocks and statements: the statement list with its labels and GOTO, loops over ranges,
// and assignment to variables, fields and elements.

#include "engine/plsql/InterpreterImpl.h"
#include "engine/plsql/PlsqlErrors.h"

namespace engine::plsql::interp {

namespace {

// A block whose handlers may catch, on the stepping run's stack while it runs.
struct StepBlock
{
    StepRun *run;
    StepBlock(StepRun *r, const Block &b, Scope &scope, Interpreter *in) : run(r)
    {
        if (run)
            run->blocks.push_back({&b, &scope, in, false});
    }
    ~StepBlock()
    {
        if (run)
            run->blocks.pop_back();
    }
    StepBlock(const StepBlock &) = delete;
    StepBlock &operator=(const StepBlock &) = delete;
};

} // namespace

Flow Interpreter::runBlock(const Block &b, Scope &parent, bool sameScope)
{
    if (stackShort(m_stackFloor))
        raise(6500);
    // a block declaring nothing adds no names: its statements see the enclosing scope, whose
    // names stay found from one run of the block to the next
    std::optional<Scope> own;
    if (!sameScope && !b.decls.empty()) {
        own.emplace();
        own->parent = &parent;
        own->frame = parent.frame;
        own->label = b.label;
    }
    Scope &scope = own ? *own : parent;
    declareAll(b.decls, scope);
    StepBlock stepBlock(m_step, b, scope, this);
    try {
        return execList(b.body, scope);
    } catch (PlsqlError &e) {
        if (m_step)
            stepException(e, scope);
        if (b.handlers.empty() || uncatchable(e))
            throw;
        const Handler *h = handlerFor(b, e, scope);
        if (!h)
            throw;
        PlsqlError caught = e;
        if (scope.frame)
            caught.backtrace = e.stack + QStringList{stackLine(*scope.frame)};
        m_state.lastBacktrace = caught.backtrace.join(u'\n');
        m_handling.push_back(&caught);
        struct Pop
        {
            std::vector<const PlsqlError *> &v;
            ~Pop() { v.pop_back(); }
        } pop{m_handling};
        if (m_step)
            stepHandler(*h, scope);
        return execList(h->body, scope);
    }
}

Flow Interpreter::execList(const std::vector<StmtPtr> &body, Scope &scope)
{
    for (size_t i = 0; i < body.size(); ++i) {
        const StmtPtr &st = body[i];
        if (!st)
            continue;
        const Flow f = exec(*st, scope);
        if (f == Flow::Goto)
            if (const auto to = labelled(body, m_flowLabel)) {
                m_flowLabel.clear();
                i = *to - 1; // the loop's ++ lands on it
                interruptCheck();
                continue;
            }
        if (f != Flow::Normal)
            return f;
    }
    return Flow::Normal;
}

// Where a GOTO's label stands in a statement list (the compiler checked it is reachable).
std::optional<size_t> Interpreter::labelled(const std::vector<StmtPtr> &body, const QString &label)
{
    for (size_t i = 0; i < body.size(); ++i)
        if (body[i] && body[i]->labels.contains(label))
            return i;
    return std::nullopt;
}

bool Interpreter::loopLabelMatches(const Stmt &loop)
{
    return m_flowLabel.isEmpty() || loop.labels.contains(m_flowLabel);
}

Flow Interpreter::exec(const Stmt &st, Scope &scope)
{
    if (stackShort(m_stackFloor))
        raise(6500);
    if (scope.frame)
        scope.frame->line = st.pos.line;
    // a block is no statement of its own (the compiler lists no line for it): its statements are
    if (m_step && st.kind != StmtKind::Block) [[unlikely]]
        stepLine(st.pos.line, st.pos.offset, scope);
    if (m_state.cancel && m_state.cancel->load(std::memory_order_relaxed))
        guarded([&] { m_host.checkInterrupt(); });
    switch (st.kind) {
    case StmtKind::Null:
        return Flow::Normal;
    case StmtKind::Assign: {
        if (assignSmallInteger(st, scope) || appendInPlace(st, scope))
            return Flow::Normal;
        Value v = eval(*st.value, scope);
        assignTo(*st.target, v, scope);
        return Flow::Normal;
    }
    case StmtKind::Call:
        evalCall(*st.value, scope, false);
        return Flow::Normal;
    case StmtKind::If:
        for (const Branch &b : st.branches)
            if (toBool(eval(*b.condition, scope)).value_or(false))
                return execList(b.body, scope);
        return execList(st.elseBody, scope);
    case StmtKind::Case: {
        std::optional<Value> operand;
        if (st.value)
            operand = eval(*st.value, scope);
        for (const Branch &b : st.branches) {
            bool hit;
            if (operand)
                hit = compare(*operand, eval(*b.condition, scope)) == 0;
            else
                hit = toBool(eval(*b.condition, scope)).value_or(false);
            if (hit)
                return execList(b.body, scope);
        }
        if (!st.hasElse)
            raise(6592);
        return execList(st.elseBody, scope);
    }
    case StmtKind::Loop:
        for (;;) {
            Flow out = Flow::Normal;
            if (afterBody(execList(st.body, scope), st, out))
                return out;
            interruptCheck();
        }
    case StmtKind::While:
        while (toBool(eval(*st.value, scope)).value_or(false)) {
            Flow out = Flow::Normal;
            if (afterBody(execList(st.body, scope), st, out))
                return out;
            interruptCheck();
        }
        return Flow::Normal;
    case StmtKind::ForRange:
        return forRange(st, scope);
    case StmtKind::ForCursor:
        return forCursor(st, scope);
    case StmtKind::Exit:
    case StmtKind::Continue:
        if (st.value && !toBool(eval(*st.value, scope)).value_or(false))
            return Flow::Normal;
        m_flowLabel = st.target ? st.target->text : QString();
        return st.kind == StmtKind::Exit ? Flow::Exit : Flow::Continue;
    case StmtKind::Return:
        if (st.value && scope.frame) {
            assignConverted(scope.frame->result, eval(*st.value, scope), scope.frame->resultType);
        }
        if (scope.frame)
            scope.frame->returned = true;
        return Flow::Return;
    case StmtKind::Raise:
        doRaise(st, scope);
    case StmtKind::Block: {
        Flow f = runBlock(*st.block, scope);
        if ((f == Flow::Exit) && !m_flowLabel.isEmpty() && st.block->label == m_flowLabel) {
            m_flowLabel.clear();
            return Flow::Normal;
        }
        return f;
    }
    case StmtKind::Sql:
        sqlStatement(st, scope);
        return Flow::Normal;
    case StmtKind::ExecuteImmediate:
        executeImmediate(st, scope);
        return Flow::Normal;
    case StmtKind::Open:
        openCursor(st, scope);
        return Flow::Normal;
    case StmtKind::OpenFor:
        openFor(st, scope);
        return Flow::Normal;
    case StmtKind::Fetch:
        fetch(st, scope);
        return Flow::Normal;
    case StmtKind::Close: {
        CursorState &c = cursorOf(*st.target, scope);
        if (!c.open)
            raise(1001);
        c.rows.reset();
        c.open = false;
        return Flow::Normal;
    }
    case StmtKind::Forall:
        forall(st, scope);
        return Flow::Normal;
    case StmtKind::Goto:
        m_flowLabel = st.target ? st.target->text : QString();
        return Flow::Goto;
    case StmtKind::PipeRow:
        unsupported(QStringLiteral("PIPE ROW"));
    }
    return Flow::Normal;
}

void Interpreter::interruptCheck()
{
    if (++m_interruptTick >= 256) {
        m_interruptTick = 0;
        guarded([&] { m_host.checkInterrupt(); });
    }
}

Flow Interpreter::forRange(const Stmt &st, Scope &scope)
{
    const auto lo = toNumber(eval(*st.low, scope));
    const auto hi = toNumber(eval(*st.high, scope));
    if (!lo || !hi)
        raise(6502);
    qint64 low = lo->rounded(0).toInt64().value_or(0);
    qint64 high = hi->rounded(0).toInt64().value_or(0);
    Scope loop;
    loop.parent = &scope;
    loop.frame = scope.frame;
    loop.loopLabels = &st.labels;
    Symbol &index = loop.add(st.target->text);
    index.kind = Symbol::Var;
    index.readOnly = true;
    index.type.kind = VKind::Number;
    index.type.integer = true;
    index.value.kind = VKind::Number;
    for (qint64 i = st.reverse ? high : low; st.reverse ? i >= low : i <= high; st.reverse ? --i : ++i) {
        index.value.number = Number::fromInt64(i); // the index is read-only: only its number changes
        Flow out = Flow::Normal;
        if (afterBody(execList(st.body, loop), st, out))
            return out;
        interruptCheck();
    }
    return Flow::Normal;
}

LValue Interpreter::lvalue(const Expr &e, Scope &scope)
{
    LValue lv;
    switch (e.kind) {
    case ExprKind::Name: {
        Symbol *s = m_names.find(e, scope);
        if (!s) {
            if (auto p = lookupPath({e.text}, scope))
                s = p;
        }
        if (!s || (s->kind != Symbol::Var && s->kind != Symbol::Cursor))
            raise(6550, {QString::number(e.pos.line), QString::number(e.pos.column),
                         plsMessage(201, lang(), {e.text})});
        lv.slot = &s->value;
        lv.type = &s->type;
        lv.readOnly = s->readOnly;
        lv.name = e.text;
        return lv;
    }
    case ExprKind::Bind: {
        ClientBind *b = clientBind(e.text);
        lv.slot = &b->value;
        lv.bind = b;
        lv.name = e.text;
        return lv;
    }
    case ExprKind::Member: {
        // record.field, or package.variable
        const auto path = namePath(e);
        if (path && path->size() >= 2) {
            Symbol *root = scope.find(path->at(0));
            if (!root || root->kind == Symbol::Subprogram) {
                if (Symbol *s = lookupPath(*path, scope); s && s->kind == Symbol::Var) {
                    lv.slot = &s->value;
                    lv.type = &s->type;
                    lv.readOnly = s->readOnly;
                    return lv;
                }
            }
        }
        LValue base = lvalue(*e.args[0], scope);
        if (!base.slot || base.slot->kind != VKind::Record || !base.slot->record)
            raise(6530);
        Record &r = *base.slot->record;
        const int i = r.desc ? r.desc->indexOf(e.text) : -1;
        if (i < 0)
            raise(6530);
        lv.slot = &r.fields[size_t(i)];
        lv.type = &r.desc->types[size_t(i)];
        lv.readOnly = base.readOnly;
        return lv;
    }
    case ExprKind::Call: {
        LValue base = lvalue(*e.args[0], scope);
        if (!base.slot || base.slot->kind != VKind::Collection || e.args.size() != 2)
            raise(6550, {QString::number(e.pos.line), QString::number(e.pos.column),
                         QStringLiteral("PLS-00308: this construct is not allowed as the origin of an "
                                        "assignment")});
        Collection &c = *base.slot->collection;
        if (c.atomicNull)
            raise(6531);
        const Value key = eval(*e.args[1], scope);
        if (key.isNull())
            raise(6502, {QStringLiteral(": NULL index table key value")});
        Value *slot;
        if (c.desc && c.desc->stringKeys) {
            // a new key's element is made whole, so that a field or an inner element of it
            // can be assigned (R('X').QTY := 5), as for an integer key
            const QString k = stringKey(c, key);
            slot = c.named.findToChange(k);
            if (!slot) {
                // (the defaults are evaluated before the slot is made: they may call code)
                Value fresh = initialValue(c.desc->element, scope);
                slot = &c.named[k];
                *slot = std::move(fresh);
            }
        } else {
            const qint64 k = toNumber(key)->rounded(0).toInt64().value_or(0);
            slot = c.items.findToChange(k);
            if (!slot) {
                // a deleted element of a nested table takes a value in its place again
                if ((!c.desc || !c.desc->associative) && !c.deletedPlace(k)) {
                    raise(k < 1 ? 6532 : 6533);
                }
                Value fresh = c.desc ? initialValue(c.desc->element, scope) : Value();
                slot = &c.items[k];
                *slot = std::move(fresh);
            }
        }
        lv.slot = slot;
        lv.type = c.desc ? &c.desc->element : nullptr;
        if (!c.desc || !c.desc->stringKeys)
            lv.elements = &c.items;
        else
            lv.named = &c.named;
        return lv;
    }
    default:
        break;
    }
    raise(6550, {QString::number(e.pos.line), QString::number(e.pos.column),
                 QStringLiteral("PLS-00308: this construct is not allowed as the origin of an assignment")});
}

// A text of this many UTF-16 units about to be made counts against the session's memory
// bound (ORA-04030), twice: the text it is made from lives beside it while it is made. A
// CLOB doubled in a loop stops there.
void Interpreter::textRoom(qsizetype units) const
{
    if (m_state.collectionMemory && units > 4096)
        m_state.collectionMemory->makeRoom(qint64(units) * 4);
}

// A key of a string-indexed associative array, no longer than its key type allows.
QString Interpreter::stringKey(const Collection &c, const Value &key) const
{
    QString k = toText(key);
    if (c.desc && c.desc->keyLength > 0 && k.size() > c.desc->keyLength &&
        k.toUtf8().size() > c.desc->keyLength)
        raise(6502, {QStringLiteral(": character string buffer too small")});
    return k;
}

void Interpreter::store(LValue &lv, const Value &v)
{
    if (lv.bind) {
        lv.bind->value = v.deepCopy();
        lv.bind->written = true;
        return;
    }
    Value next = lv.type ? convert(v, *lv.type) : v.deepCopy();
    if (lv.elements)
        lv.elements->textChanging(*lv.slot, next);
    else if (lv.named)
        lv.named->textChanging(*lv.slot, next);
    *lv.slot = std::move(next);
}

// s := s || x [|| y ...] on a character variable or field: the right operands are added to
// the variable's own text, which grows in place, so that a loop building a long text costs
// each append its own length rather than a copy of all that came before. False when the
// statement has another form or the variable holds no text yet: the general path runs.
bool Interpreter::appendInPlace(const Stmt &st, Scope &scope)
{
    if (!st.target || !st.value)
        return false;
    const Expr &target = *st.target;
    if (target.kind != ExprKind::Name && target.kind != ExprKind::Member)
        return false;
    std::vector<const Expr *> tail; // the right operands, last first
    const Expr *left = st.value.get();
    while (left->kind == ExprKind::Binary && left->args.size() == 2 && left->text == QLatin1String("||")) {
        tail.push_back(left->args[1].get());
        left = left->args[0].get();
    }
    if (tail.empty() || left->kind != target.kind)
        return false;
    const auto path = namePath(target);
    if (!path || path != namePath(*left))
        return false;
    LValue lv = lvalue(target, scope);
    if (lv.bind || !lv.type || lv.type->kind != VKind::Text || lv.type->blankPadded ||
        lv.slot->kind != VKind::Text)
        return false;
    // The left operand is the value before the right ones are evaluated: a function among
    // them may assign the variable, and the statement appends to what it read first.
    QString before = lv.slot->text;
    std::vector<QString> parts;
    parts.reserve(tail.size());
    qsizetype added = 0;
    for (auto it = tail.rbegin(); it != tail.rend(); ++it) {
        parts.push_back(toText(eval(**it, scope)));
        added += parts.back().size();
    }
    // resolved again: the right operands may have moved the variable (a package made anew)
    LValue now = lvalue(target, scope);
    if (now.bind || !now.type || now.type->kind != VKind::Text || now.type->blankPadded ||
        now.slot->kind != VKind::Text || now.slot->text.constData() != before.constData() ||
        now.slot->text.size() != before.size()) {
        for (const QString &part : parts)
            before += part;
        store(now, Value::ofText(before));
        return true;
    }
    // A UTF-8 text is never shorter in bytes than in UTF-16 units, so the declared length
    // is exceeded exactly when the units are (convert's test, without encoding the text).
    if (now.type->length > 0 && before.size() + added > now.type->length)
        raise(6502, {QStringLiteral(": character string buffer too small")});
    textRoom(before.size() + added);
    before = QString(); // the variable's text is its own again: appending does not copy it
    // LENGTH's count of the text goes on with the parts' (none when a pair is split)
    const bool counted =
        m_counted.holds(now.slot->text) && !std::as_const(now.slot->text).back().isHighSurrogate();
    qint64 chars = m_counted.chars;
    if (counted)
        m_counted.text = QString();
    for (const QString &part : parts) {
        now.slot->text += part;
        if (counted)
            chars += charsOf(part);
    }
    if (counted) {
        m_counted.text = now.slot->text;
        m_counted.chars = chars;
    }
    return true;
}

void Interpreter::assignTo(const Expr &target, const Value &v, Scope &scope)
{
    LValue lv = lvalue(target, scope);
    store(lv, v);
}

ClientBind *Interpreter::clientBind(const QString &name)
{
    if (m_binds)
        for (ClientBind &b : *m_binds)
            if (b.name.compare(name, Qt::CaseInsensitive) == 0)
                return &b;
    raise(1008);
}

} // namespace engine::plsql::interp
