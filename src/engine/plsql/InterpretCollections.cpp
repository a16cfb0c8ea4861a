// Collections: constructors, the collection methods and the nested-table operators.

#include "engine/plsql/InterpreterImpl.h"

#include <algorithm>
#include <limits>

namespace engine::plsql::interp {

// The elements of a nested table or varray in their order; nullopt when it is atomically
// null (or a NULL in its place).
std::optional<std::vector<const Value *>> Interpreter::elementsOf(const Value &v) const
{
    if (v.kind != VKind::Collection || !v.collection) {
        if (v.isNull())
            return std::nullopt;
        raise(6502);
    }
    if (v.collection->atomicNull)
        return std::nullopt;
    std::vector<const Value *> out;
    out.reserve(size_t(v.collection->count()));
    v.collection->items.forEach([&](qint64, const Value &e) { out.push_back(&e); });
    for (const auto &[k, e] : v.collection->named)
        out.push_back(&e);
    return out;
}

// What makes two elements alike in the multiset operators, SET and IS A SET, where a NULL
// is alike another NULL: equal values share the key.
QString Interpreter::elementKey(const Value &v) const
{
    switch (v.kind) {
    case VKind::Null:
        return QStringLiteral("0");
    case VKind::Number:
        return QStringLiteral("n") + v.number.toText();
    case VKind::Date:
    case VKind::Timestamp:
        return QStringLiteral("d") + QString::number(v.date.totalSeconds()) + u'.' +
               QString::number(v.date.nanosecond);
    case VKind::Boolean:
        return v.boolean ? QStringLiteral("bT") : QStringLiteral("bF");
    case VKind::Raw:
        return QStringLiteral("r") + QString::fromLatin1(v.raw.toHex());
    case VKind::Text:
        return QStringLiteral("t") + v.text;
    case VKind::TimestampTz:
    case VKind::TimestampLtz: {
        // one instant in two zones is one value, as = compares them
        const DateTime utc = toZoned(v).utc;
        return QStringLiteral("z") + QString::number(utc.totalSeconds()) + u'.' +
               QString::number(utc.nanosecond);
    }
    case VKind::IntervalYM:
        return QStringLiteral("y") + QString::number(v.interval);
    case VKind::IntervalDS:
        return QStringLiteral("s") + QString::number(v.interval);
    default:
        raise(6502);
    }
}

// An atomically null nested table of the operand's type: a NULL operand's answer.
Value Interpreter::nullCollectionLike(const Value &a, const Value &b)
{
    Value r;
    r.kind = VKind::Collection;
    r.collection = std::make_shared<Collection>();
    r.collection->desc = a.collection ? a.collection->desc : b.collection ? b.collection->desc : nullptr;
    r.collection->atomicNull = true;
    return r;
}

Value Interpreter::collectionOf(const std::shared_ptr<CollectionDesc> &desc,
                                const std::vector<const Value *> &items)
{
    Value r;
    r.kind = VKind::Collection;
    r.collection = std::make_shared<Collection>();
    r.collection->desc = desc;
    qint64 k = 0;
    for (const Value *e : items)
        r.collection->items.set(++k, e->deepCopy());
    return r;
}

std::vector<const Value *> Interpreter::distinctElements(const std::vector<const Value *> &items) const
{
    QSet<QString> seen;
    std::vector<const Value *> out;
    for (const Value *e : items)
        if (!seen.contains(elementKey(*e))) {
            seen.insert(elementKey(*e));
            out.push_back(e);
        }
    return out;
}

// MULTISET UNION, INTERSECT, EXCEPT [DISTINCT]: ALL keeps as many of an element as the
// operation leaves (UNION both operands' own, INTERSECT the fewer, EXCEPT the difference);
// DISTINCT works on the left operand's elements once each (and UNION's result once each).
// The left operand's order first. A NULL operand gives NULL.
Value Interpreter::multiset(const QString &op, const Value &a, const Value &b) const
{
    auto x = elementsOf(a);
    const auto y = elementsOf(b);
    if (!x || !y)
        return nullCollectionLike(a, b);
    const bool distinct = op.endsWith(QLatin1String(" DISTINCT"));
    std::vector<const Value *> out;
    if (op.startsWith(QLatin1String("MULTISET UNION"))) {
        out = *x;
        out.insert(out.end(), y->begin(), y->end());
        if (distinct)
            out = distinctElements(out);
    } else {
        if (distinct)
            x = distinctElements(*x);
        const bool intersect = op.startsWith(QLatin1String("MULTISET INTERSECT"));
        if (!intersect && !op.startsWith(QLatin1String("MULTISET EXCEPT")))
            throwOra(3001, lang(), {QStringLiteral("operator ") + op});
        QHash<QString, qint64> right;
        for (const Value *e : *y)
            ++right[elementKey(*e)];
        for (const Value *e : *x) {
            auto it = right.find(elementKey(*e));
            const bool matched = it != right.end() && *it > 0;
            if (matched)
                --*it;
            if (matched == intersect)
                out.push_back(e);
        }
    }
    return collectionOf(a.collection ? a.collection->desc : b.collection->desc, out);
}

// x [NOT] MEMBER OF nt: NULL when x or the table is NULL, or the table is empty; a NULL
// element leaves a value it does not hold unknown.
std::optional<bool> Interpreter::memberOf(const Value &x, const Value &table) const
{
    const auto items = elementsOf(table);
    if (!items || x.isNull() || items->empty())
        return std::nullopt;
    bool unknown = false;
    for (const Value *e : *items) {
        const auto c = compare(x, *e);
        if (!c)
            unknown = true;
        else if (*c == 0)
            return true;
    }
    return unknown ? std::nullopt : std::optional<bool>(false);
}

// a [NOT] SUBMULTISET OF b: every element of a has an equal one of its own in b; an empty
// a is one of any b. NULL elements leave an unmatched element unknown.
std::optional<bool> Interpreter::submultisetOf(const Value &a, const Value &b) const
{
    const auto x = elementsOf(a), y = elementsOf(b);
    if (!x || !y)
        return std::nullopt;
    QHash<QString, qint64> right;
    bool rightNulls = false;
    for (const Value *e : *y) {
        if (e->isNull())
            rightNulls = true;
        else
            ++right[elementKey(*e)];
    }
    bool unmatched = false, leftNulls = false;
    for (const Value *e : *x) {
        if (e->isNull()) {
            leftNulls = true;
            continue;
        }
        auto it = right.find(elementKey(*e));
        if (it != right.end() && *it > 0)
            --*it;
        else
            unmatched = true;
    }
    if (!unmatched && !leftNulls)
        return true;
    if (rightNulls || leftNulls)
        return std::nullopt;
    return false;
}

// nt1 = nt2: the same elements as many times each, in any order; NULL when either is NULL
// or, at the same size, an element is.
std::optional<bool> Interpreter::collectionsEqual(const Value &a, const Value &b) const
{
    const auto x = elementsOf(a), y = elementsOf(b);
    if (!x || !y)
        return std::nullopt;
    if (x->size() != y->size())
        return false;
    QHash<QString, qint64> counts;
    for (const Value *e : *x) {
        if (e->isNull())
            return std::nullopt;
        ++counts[elementKey(*e)];
    }
    for (const Value *e : *y) {
        if (e->isNull())
            return std::nullopt;
        auto it = counts.find(elementKey(*e));
        if (it == counts.end() || *it == 0)
            return false;
        --*it;
    }
    return true;
}

// The binary operators of nested tables; nullopt for any other operator or operand.
std::optional<Value> Interpreter::collectionOperator(const QString &op, const Value &a, const Value &b) const
{
    if (op.startsWith(QLatin1String("MULTISET ")))
        return multiset(op, a, b);
    if (op == QLatin1String("MEMBER OF"))
        return tri(memberOf(a, b));
    if (op == QLatin1String("NOT MEMBER OF")) {
        const auto r = memberOf(a, b);
        return tri(r ? std::optional<bool>(!*r) : std::nullopt);
    }
    if (op == QLatin1String("SUBMULTISET OF") || op == QLatin1String("NOT SUBMULTISET OF")) {
        const auto r = submultisetOf(a, b);
        return tri(r && op.startsWith(u'N') ? std::optional<bool>(!*r) : r);
    }
    if (a.kind != VKind::Collection && b.kind != VKind::Collection)
        return std::nullopt;
    if (op == QLatin1String("=") || op == QLatin1String("<>") || op == QLatin1String("!=") ||
        op == QLatin1String("^=") || op == QLatin1String("~=")) {
        const auto r = collectionsEqual(a, b);
        return tri(r && op != QLatin1String("=") ? std::optional<bool>(!*r) : r);
    }
    return std::nullopt;
}

// A collection or record type's constructor: nt(1, 2), rec_t(a, b).
Value Interpreter::construct(const TypeDesc &t, const std::vector<ExprPtr> &args, Scope &scope)
{
    Value v = newValue(t);
    if (v.kind == VKind::Collection) {
        v.collection->atomicNull = false;
        if (t.collection && t.collection->limit > 0 && qint64(args.size()) > t.collection->limit)
            raise(6532);
        qint64 k = 0;
        for (const ExprPtr &a : args)
            v.collection->items.set(
                ++k, convert(eval(*a, scope), t.collection ? t.collection->element : TypeDesc{}));
        return v;
    }
    if (v.kind == VKind::Record) {
        for (size_t i = 0; i < args.size() && i < v.record->fields.size(); ++i)
            v.record->fields[i] = convert(eval(*args[i], scope), t.record->types[i]);
        return v;
    }
    if (args.size() == 1)
        return convert(eval(*args[0], scope), t);
    unsupported(QStringLiteral("constructor of ") + t.name);
}

Value Interpreter::collectionMethod(const Value &base, const QString &m, const std::vector<ExprPtr> &args,
                                    Scope &scope, const Expr *baseExpr)
{
    Collection &c = *base.collection;
    const bool mutating =
        m == QLatin1String("DELETE") || m == QLatin1String("EXTEND") || m == QLatin1String("TRIM");
    Collection *target = &c;
    if (mutating) {
        LValue lv = lvalue(*baseExpr, scope);
        target = lv.slot->collection.get();
    }
    Collection &t = *target;
    if (t.atomicNull && m != QLatin1String("EXISTS"))
        raise(6531);
    auto keyArg = [&](size_t i) -> std::optional<qint64> {
        const auto n = toNumber(eval(*args.at(i), scope));
        if (!n)
            return std::nullopt;
        return n->rounded(0).toInt64();
    };
    const bool strings = t.desc && t.desc->stringKeys;
    if (m == QLatin1String("COUNT"))
        return Value::ofInt(t.count());
    if (m == QLatin1String("LIMIT"))
        return t.desc && t.desc->limit > 0 ? Value::ofInt(t.desc->limit) : Value();
    if (m == QLatin1String("FIRST") || m == QLatin1String("LAST")) {
        const bool first = m == QLatin1String("FIRST");
        if (strings)
            return t.named.empty() ? Value()
                                   : Value::ofText(first ? t.named.begin()->first : t.named.rbegin()->first);
        const auto k = first ? t.items.first() : t.items.last();
        return k ? Value::ofInt(*k) : Value();
    }
    if (m == QLatin1String("EXISTS")) {
        if (t.atomicNull || args.empty())
            return Value::ofBool(false);
        if (strings)
            return Value::ofBool(t.named.count(toText(eval(*args[0], scope))) > 0);
        const auto k = keyArg(0);
        return Value::ofBool(k && t.items.contains(*k));
    }
    if (m == QLatin1String("NEXT") || m == QLatin1String("PRIOR")) {
        const bool next = m == QLatin1String("NEXT");
        if (strings) {
            const QString k = toText(eval(*args.at(0), scope));
            if (next) {
                const auto it = t.named.upper_bound(k);
                return it == t.named.end() ? Value() : Value::ofText(it->first);
            }
            auto it = t.named.lower_bound(k);
            if (it == t.named.begin())
                return {};
            return Value::ofText(std::prev(it)->first);
        }
        const auto k = keyArg(0);
        if (!k)
            return {};
        const auto beside = next ? t.items.after(*k) : t.items.before(*k);
        return beside ? Value::ofInt(*beside) : Value();
    }
    if (m == QLatin1String("DELETE")) {
        if (args.empty()) {
            t.items.clear();
            t.named.clear();
            t.deletedUpTo = 0;
        } else if (strings) {
            const QString a = toText(eval(*args[0], scope));
            const QString b = args.size() > 1 ? toText(eval(*args[1], scope)) : a;
            t.named.erase(t.named.lower_bound(a), t.named.upper_bound(b));
        } else {
            const auto a = keyArg(0);
            const auto b = args.size() > 1 ? keyArg(1) : a;
            if (a && b && *a <= *b) {
                if (t.desc && !t.desc->associative)
                    t.deletedUpTo = std::max(t.deletedUpTo, std::min(*b, t.internalSize()));
                t.items.erase(*a, *b);
            }
        }
        return {};
    }
    if (m == QLatin1String("EXTEND")) {
        const qint64 n = args.empty() ? 1 : keyArg(0).value_or(0);
        qint64 last = t.internalSize();
        if (t.desc && t.desc->limit > 0 && last + n > t.desc->limit)
            raise(6532);
        if (args.size() > 1) {
            const Value *model = t.items.find(keyArg(1).value_or(0));
            if (!model)
                raise(6533);
            const Value copied = model->deepCopy(); // the model may be among what moves
            for (qint64 i = 0; i < n; ++i)
                t.items.set(++last, copied.deepCopy());
            return {};
        }
        const Value fresh = t.desc ? newValue(t.desc->element) : Value();
        if (fresh.isNull()) {
            // NULLs are added as a run, each at the cost of a word
            t.items.addNulls(last + 1, n);
            return {};
        }
        // a record element is a record with its fields' defaults, as a record variable is
        for (qint64 i = 0; i < n; ++i)
            t.items.set(++last, initialValue(t.desc->element, scope));
        return {};
    }
    if (m == QLatin1String("TRIM")) {
        // places of deleted elements count as elements
        const qint64 n = args.empty() ? 1 : keyArg(0).value_or(0);
        const qint64 size = t.internalSize();
        if (n > size)
            raise(6533);
        t.items.erase(size - n + 1, std::numeric_limits<qint64>::max());
        t.deletedUpTo = std::min(t.deletedUpTo, size - n);
        return {};
    }
    unsupported(m);
}

} // namespace engine::plsql::interp
