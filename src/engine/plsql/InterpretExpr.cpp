// Expressions: comparison, arithmetic, three-valued logic, whole numbers in machine integers,
// and the fast paths of names, fields and common calls.

#include "engine/functions/Functions.h"
#include "engine/plsql/InterpreterImpl.h"

#include <limits>

namespace engine::plsql::interp {

namespace {

QString unquoteLiteral(const QString &t)
{
    int i = 0;
    if (i < t.size() && (t.at(i) == u'N' || t.at(i) == u'n'))
        ++i;
    if (i + 2 < t.size() && (t.at(i) == u'Q' || t.at(i) == u'q') && t.at(i + 1) == u'\'') {
        const int from = i + 3;
        return t.mid(from, t.size() - from - 2);
    }
    if (i < t.size() && t.at(i) == u'\'') {
        QString s = t.mid(i + 1, t.size() - i - 2);
        s.replace(QStringLiteral("''"), QStringLiteral("'"));
        return s;
    }
    return t;
}

} // namespace

// A CASE's result is VARCHAR2 even where it was a CHAR, as SQL's CASE gives it.
static Value notFixed(Value v)
{
    v.fixedChar = false;
    return v;
}

std::optional<int> Interpreter::compare(const Value &a, const Value &b) const
{
    if (a.isNull() || b.isNull())
        return std::nullopt;
    if (a.kind == VKind::Boolean || b.kind == VKind::Boolean) {
        const bool x = *toBool(a), y = *toBool(b);
        return int(x) - int(y);
    }
    if (a.kind == VKind::Number || b.kind == VKind::Number)
        return Number::compare(*toNumber(a), *toNumber(b));
    if (isInterval(a.kind) || isInterval(b.kind)) {
        // one kind of interval with the other, or with text that reads as one
        const VKind k = isInterval(a.kind) ? a.kind : b.kind;
        TypeDesc t;
        t.kind = k;
        t.precision = 9;
        t.scale = 9;
        const qint64 x = convert(a, t).interval, y = convert(b, t).interval;
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (isZoned(a.kind) || isZoned(b.kind)) {
        // instants: a DATE or TIMESTAMP is one in the session's zone
        const DateTime x = toZoned(a).utc, y = toZoned(b).utc;
        const qint64 sx = x.totalSeconds(), sy = y.totalSeconds();
        if (sx != sy)
            return sx < sy ? -1 : 1;
        return x.nanosecond < y.nanosecond ? -1 : x.nanosecond > y.nanosecond ? 1 : 0;
    }
    if (a.kind == VKind::Date || a.kind == VKind::Timestamp || b.kind == VKind::Date ||
        b.kind == VKind::Timestamp) {
        const DateTime x = *toDate(a), y = *toDate(b);
        const qint64 sx = x.totalSeconds(), sy = y.totalSeconds();
        if (sx != sy)
            return sx < sy ? -1 : 1;
        return x.nanosecond < y.nanosecond ? -1 : x.nanosecond > y.nanosecond ? 1 : 0;
    }
    int c = 0;
    if (a.fixedChar && b.fixedChar && a.kind == VKind::Text && b.kind == VKind::Text) {
        // blank-padded: the shorter is compared as if padded with blanks to the longer
        QStringView x(a.text), y(b.text);
        while (!x.isEmpty() && x.back() == u' ')
            x.chop(1);
        while (!y.isEmpty() && y.back() == u' ')
            y.chop(1);
        c = x.compare(y);
    } else {
        c = toText(a).compare(toText(b));
    }
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// An expression of literals, NUMBER variables, + - * and MOD evaluated in machine integers,
// exactly as eval would give it. It has no side effects: after false the caller evaluates
// it the general way.
bool Interpreter::smallInteger(const Expr &e, Scope &scope, qint64 &out)
{
    // a chain too long for this shortcut goes to eval, which takes it in a loop; the room
    // above the floor is for the eval of a literal below
    if (stackShort(m_stackFloor + 64 * 1024))
        return false;
    switch (e.kind) {
    case ExprKind::Number: {
        bool fresh = false;
        SmallLiteral *l = m_smallLiterals.find(&e, fresh);
        if (!l->known) {
            const Value v = eval(e, scope);
            l = m_smallLiterals.find(&e, fresh);
            l->small = v.kind == VKind::Number && smallOf(v.number, l->value);
            l->known = true;
        }
        out = l->value;
        return l->small;
    }
    case ExprKind::Name: {
        Symbol *s = m_names.find(e, scope);
        return s && s->kind == Symbol::Var && s->value.kind == VKind::Number && smallOf(s->value.number, out);
    }
    case ExprKind::Unary:
        if (e.text != QLatin1String("-") || !smallInteger(*e.args[0], scope, out) ||
            out == std::numeric_limits<qint64>::min())
            return false;
        out = -out;
        return true;
    case ExprKind::Binary: {
        qint64 a = 0, b = 0;
        const char op = smallOperator(e.text);
        return op && smallInteger(*e.args[0], scope, a) && smallInteger(*e.args[1], scope, b) &&
               smallArithmetic(op, a, b, out) &&
               (!beyondInt32(out) || integerClass(e, scope) == IntegerClass::None);
    }
    case ExprKind::Call: {
        if (e.args.size() != 3)
            return false;
        const Expr &callee = *e.args[0];
        qint64 a = 0, b = 0;
        return callee.kind == ExprKind::Name && !callee.quoted &&
               isWord(callee.text, QLatin1StringView("MOD")) && !m_names.find(callee, scope) &&
               smallInteger(*e.args[1], scope, a) && smallInteger(*e.args[2], scope, b) &&
               smallArithmetic('M', a, b, out);
    }
    default:
        return false;
    }
}

bool Interpreter::beyondInt32(qint64 v)
{
    return v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max();
}

bool Interpreter::beyondInt32(const Number &n)
{
    qint64 v = 0;
    return smallOf(n, v) ? beyondInt32(v) : n.isInteger();
}

Interpreter::IntegerClass Interpreter::integerClass(const Expr &e, Scope &scope)
{
    if (stackShort(m_stackFloor))
        raise(6500);
    switch (e.kind) {
    case ExprKind::Number: {
        const Value v = eval(e, scope);
        return v.kind == VKind::Number && v.number.isInteger() && !beyondInt32(v.number)
                   ? IntegerClass::Literal
                   : IntegerClass::None;
    }
    case ExprKind::Name: {
        Symbol *s = m_names.find(e, scope);
        if (!s || s->kind != Symbol::Var)
            return IntegerClass::None;
        return s->type.binaryInteger == 2   ? IntegerClass::Simple
               : s->type.binaryInteger == 1 ? IntegerClass::Binary
                                            : IntegerClass::None;
    }
    case ExprKind::Unary:
        return e.text == QLatin1String("-") && !e.args.empty() && e.args[0] ? integerClass(*e.args[0], scope)
                                                                            : IntegerClass::None;
    case ExprKind::Binary: {
        if (e.text != QLatin1String("+") && e.text != QLatin1String("-") && e.text != QLatin1String("*"))
            return IntegerClass::None;
        const IntegerClass a = integerClass(*e.args[0], scope), b = integerClass(*e.args[1], scope);
        if (a == IntegerClass::None || b == IntegerClass::None ||
            (a == IntegerClass::Literal && b == IntegerClass::Literal))
            return IntegerClass::None;
        if (a == IntegerClass::Literal || a == b)
            return b;
        if (b == IntegerClass::Literal)
            return a;
        return IntegerClass::Binary; // SIMPLE_INTEGER with PLS_INTEGER
    }
    default:
        return IntegerClass::None;
    }
}

// A sum, difference or product beyond 32 bits of operands that call for PLS_INTEGER's
// arithmetic overflows, even into a NUMBER; SIMPLE_INTEGER's wraps round.
Value Interpreter::integerResult(const Expr &e, Value &&r, Scope &scope)
{
    switch (integerClass(e, scope)) {
    case IntegerClass::Binary:
        raise(1426);
    case IntegerClass::Simple: {
        qint64 v = 0;
        if (smallOf(r.number, v))
            return Value::ofInt(qint32(quint32(quint64(v))));
        raise(1426);
    }
    default:
        return std::move(r);
    }
}

// a = b, a < b ... of two whole numbers; nothing where eval must decide.
std::optional<bool> Interpreter::smallComparison(const Expr &e, Scope &scope)
{
    const QString &op = e.text;
    if (op.size() > 2 || e.args.size() != 2)
        return std::nullopt;
    int c = 0;
    qint64 a = 0, b = 0;
    const QChar first = op.at(0);
    if (first != u'=' && first != u'<' && first != u'>' && first != u'!' && first != u'^' && first != u'~')
        return std::nullopt;
    if (!smallInteger(*e.args[0], scope, a) || !smallInteger(*e.args[1], scope, b))
        return std::nullopt;
    c = a < b ? -1 : a > b ? 1 : 0;
    const char16_t second = op.size() > 1 ? op.at(1).unicode() : 0;
    if (!second) {
        if (first == u'=')
            return c == 0;
        if (first == u'<')
            return c < 0;
        if (first == u'>')
            return c > 0;
        return std::nullopt;
    }
    if (second == u'=')
        return first == u'<'   ? c <= 0
               : first == u'>' ? c >= 0
               : first == u'=' ? std::optional<bool>()
                               : c != 0;
    if (first == u'<' && second == u'>')
        return c != 0;
    return std::nullopt;
}

Value Interpreter::arithmetic(const QString &op, const Value &a, const Value &b)
{
    if (a.isNull() || b.isNull())
        return {};
    if (a.kind == VKind::Number && b.kind == VKind::Number) {
        qint64 x = 0, y = 0, r = 0;
        if (smallOf(a.number, x) && smallOf(b.number, y) && smallArithmetic(smallOperator(op), x, y, r))
            return Value::ofInt(r);
    }
    // zoned values, intervals and TIMESTAMP − TIMESTAMP (an INTERVAL DAY TO SECOND): by
    // SQL's rules for the combinations
    if (isZoned(a.kind) || isZoned(b.kind) || isInterval(a.kind) || isInterval(b.kind) ||
        (op == QLatin1String("-") && (a.kind == VKind::Timestamp || b.kind == VKind::Timestamp) &&
         isDatetime(a.kind) && isDatetime(b.kind))) {
        if (op.size() != 1 || !QStringLiteral("+-*/").contains(op))
            raise(6502);
        return sqlExpression(QStringLiteral("(:1 ") + op + QStringLiteral(" :2)"), {a, b});
    }
    const bool ad = a.kind == VKind::Date || a.kind == VKind::Timestamp;
    const bool bd = b.kind == VKind::Date || b.kind == VKind::Timestamp;
    if (ad || bd) {
        if (op == QLatin1String("-") && ad && bd) {
            const qint64 s = a.date.totalSeconds() - b.date.totalSeconds();
            return Value::ofNumber(Number::div(Number::fromInt64(s), Number::fromInt64(86400), lang()));
        }
        if (op == QLatin1String("+") || op == QLatin1String("-")) {
            const DateTime &d = ad ? a.date : b.date;
            Number n = *toNumber(ad ? b : a);
            if (op == QLatin1String("-"))
                n = n.negated();
            return Value::ofDate(guarded([&] { return addDays(d, n, lang()); }));
        }
        raise(6502);
    }
    const Number x = *toNumber(a), y = *toNumber(b);
    return guarded([&] {
        if (op == QLatin1String("+"))
            return Value::ofNumber(Number::add(x, y, lang()));
        if (op == QLatin1String("-"))
            return Value::ofNumber(Number::sub(x, y, lang()));
        if (op == QLatin1String("*"))
            return Value::ofNumber(Number::mul(x, y, lang()));
        if (op == QLatin1String("/")) {
            if (y.isZero())
                throwOra(1476, lang());
            return Value::ofNumber(Number::div(x, y, lang()));
        }
        if (op == QLatin1String("**"))
            return Value::ofNumber(Number::power(x, y, lang()));
        if (op == QLatin1String("MOD"))
            return Value::ofNumber(y.isZero() ? x : Number::mod(x, y));
        throwOra(3001, lang(), {QStringLiteral("operator ") + op});
    });
}

// AND or OR with the same operator down its left side, in one loop: a condition of
// thousands of terms is as deep as one. Terms go left to right; the first that decides
// (FALSE for AND, TRUE for OR) ends it, the rest unevaluated.
Value Interpreter::logicalChain(const Expr &top, Scope &scope)
{
    const bool isAnd = top.text == QLatin1String("AND");
    std::vector<const Expr *> rights; // from the top down
    const Expr *node = &top;
    while (node->kind == ExprKind::Binary && node->text == top.text && node->args.size() == 2) {
        rights.push_back(node->args[1].get());
        node = node->args[0].get();
    }
    // decided: the deciding value seen; unknown: a NULL seen, nothing deciding yet
    bool decided = false, unknown = false;
    auto take = [&](const std::optional<bool> &b) {
        if (!b)
            unknown = true;
        else if (*b != isAnd)
            decided = true;
    };
    take(toBool(eval(*node, scope)));
    for (auto it = rights.rbegin(); it != rights.rend() && !decided; ++it)
        take(toBool(eval(**it, scope)));
    if (decided)
        return Value::ofBool(!isAnd);
    return unknown ? Value() : Value::ofBool(isAnd);
}

// The left operand of a binary operator. A chain down the left side (a || b || c ...,
// 1 + 2 + 3 ...) is evaluated from its bottom up in a loop, each operator given its left
// operand's value in m_givenLeft, so that its length costs no stack.
Value Interpreter::leftOperand(const Expr &e, Scope &scope)
{
    const Expr &left = *e.args[0];
    if (m_givenLeft == &left) {
        m_givenLeft = nullptr;
        return std::move(m_givenValue);
    }
    auto link = [](const Expr &n) {
        return n.kind == ExprKind::Binary && n.args.size() == 2 && n.text != QLatin1String("AND") &&
               n.text != QLatin1String("OR");
    };
    if (!link(left) || !link(*left.args[0]))
        return eval(left, scope);
    std::vector<const Expr *> spine; // the operators below e, from the top down
    for (const Expr *n = &left; link(*n); n = n->args[0].get())
        spine.push_back(n);
    struct Given
    {
        Interpreter &in;
        ~Given()
        {
            in.m_givenLeft = nullptr;
            in.m_givenValue = Value();
        }
    } given{*this};
    Value v = eval(*spine.back()->args[0], scope);
    for (auto it = spine.rbegin(); it != spine.rend(); ++it) {
        m_givenValue = std::move(v);
        m_givenLeft = (*it)->args[0].get();
        v = eval(**it, scope);
        m_givenLeft = nullptr; // taken, or left by a shortcut that did not need it
    }
    return v;
}

Value Interpreter::eval(const Expr &e, Scope &scope)
{
    if (stackShort(m_stackFloor))
        raise(6500);
    switch (e.kind) {
    case ExprKind::Number: {
        // a literal is read once per run
        if (const auto it = m_literals.find(&e); it != m_literals.end())
            return Value::ofNumber(it->second);
        const auto n = Number::parse(
            QStringView(e.text).trimmed().chopped(
                e.text.endsWith(u'f', Qt::CaseInsensitive) || e.text.endsWith(u'd', Qt::CaseInsensitive) ? 1
                                                                                                         : 0),
            Language::English);
        if (!n)
            raise(6502);
        m_literals.emplace(&e, *n);
        return Value::ofNumber(*n);
    }
    case ExprKind::String: {
        if (e.text.startsWith(QLatin1String("DATE ")) || e.text.startsWith(QLatin1String("TIMESTAMP "))) {
            const bool ts = e.text.startsWith(QLatin1String("TIMESTAMP "));
            const QString lit = unquoteLiteral(e.text.section(u' ', 1));
            const auto d = DateTime::fromStorage(lit.toStdString());
            // With a time zone, or not a date as it is written (a day its month does not
            // have): SQL reads it, and answers for it as it does in a query.
            if (!d || d->day > daysInMonth(d->year, d->month))
                return sqlExpression(e.text, {});
            return Value::ofDate(*d, ts);
        }
        if (e.text.startsWith(QLatin1String("INTERVAL")))
            return sqlExpression(e.text, {});
        if (!e.text.startsWith(u'\'') && !e.text.startsWith(u'N') && !e.text.startsWith(u'n') &&
            !e.text.startsWith(u'q') && !e.text.startsWith(u'Q'))
            return Value::ofText(e.text); // EXTRACT's field word
        Value literal = Value::ofText(unquoteLiteral(e.text));
        literal.fixedChar = true;
        return literal;
    }
    case ExprKind::Boolean:
        return Value::ofBool(e.text == QLatin1String("TRUE"));
    case ExprKind::Null:
        return {};
    case ExprKind::Bind:
        return clientBind(e.text)->value;
    case ExprKind::Name:
        // the common case first: a variable in scope
        if (Symbol *v = m_names.find(e, scope); v && v->kind == Symbol::Var)
            return v->value;
        return evalCall(e, scope, true);
    case ExprKind::Member:
        if (const Value *field = recordField(e, scope))
            return *field;
        return evalCall(e, scope, true);
    case ExprKind::Call:
        if (Value v; nativeCall(e, scope, v))
            return v;
        return evalCall(e, scope, true);
    case ExprKind::Attribute:
        return attribute(e, scope);
    case ExprKind::Unary: {
        if (e.text.contains(QLatin1String(" TO ")))
            return intervalExpression(e, scope);
        const Value v = eval(*e.args[0], scope);
        if (e.text == QLatin1String("NOT")) {
            const auto b = toBool(v);
            return b ? Value::ofBool(!*b) : Value();
        }
        if (e.text == QLatin1String("-") && isInterval(v.kind)) {
            Value r = v;
            r.interval = -v.interval;
            return r;
        }
        if (e.text == QLatin1String("-")) {
            const auto n = toNumber(v);
            return n ? Value::ofNumber(n->negated()) : Value();
        }
        if (e.text == QLatin1String("+"))
            return v;
        // SQL's datetime expression, zones and all
        if (e.text == QLatin1String("AT TIME ZONE") && e.args.size() == 2)
            return sqlExpression(QStringLiteral("(:1 AT TIME ZONE :2)"), {v, eval(*e.args[1], scope)});
        if (e.text == QLatin1String("AT LOCAL"))
            return sqlExpression(QStringLiteral("(:1 AT LOCAL)"), {v});
        unsupported(e.text);
    }
    case ExprKind::Binary: {
        const QString &op = e.text;
        // a comparison of whole numbers first: no AND or OR is one
        if (const auto c = smallComparison(e, scope))
            return Value::ofBool(*c);
        if (op == QLatin1String("AND") || op == QLatin1String("OR"))
            return logicalChain(e, scope);
        Value a = leftOperand(e, scope);
        const Value b = eval(*e.args[1], scope);
        if (a.kind == VKind::Collection || b.kind == VKind::Collection || op.endsWith(QLatin1String(" OF")) ||
            op.startsWith(QLatin1String("MULTISET ")))
            if (auto r = collectionOperator(op, a, b))
                return std::move(*r);
        if (op == QLatin1String("||")) {
            // a chain a || b || c grows the left text in place rather than copying it each time
            QString text = a.kind == VKind::Text ? std::move(a.text) : toText(a);
            const QString right = toText(b);
            textRoom(text.size() + right.size());
            text += right;
            return Value::ofText(text);
        }
        if (op == QLatin1String("=") || op == QLatin1String("<>") || op == QLatin1String("!=") ||
            op == QLatin1String("^=") || op == QLatin1String("~=") || op == QLatin1String("<") ||
            op == QLatin1String(">") || op == QLatin1String("<=") || op == QLatin1String(">=")) {
            const auto c = compare(a, b);
            if (!c)
                return {};
            if (op == QLatin1String("="))
                return Value::ofBool(*c == 0);
            if (op == QLatin1String("<"))
                return Value::ofBool(*c < 0);
            if (op == QLatin1String(">"))
                return Value::ofBool(*c > 0);
            if (op == QLatin1String("<="))
                return Value::ofBool(*c <= 0);
            if (op == QLatin1String(">="))
                return Value::ofBool(*c >= 0);
            return Value::ofBool(*c != 0);
        }
        Value r = arithmetic(op, a, b);
        if (r.kind == VKind::Number && op.size() == 1 && (op == u'+' || op == u'-' || op == u'*') &&
            beyondInt32(r.number))
            return integerResult(e, std::move(r), scope);
        return r;
    }
    case ExprKind::IsNull: {
        const Value v = eval(*e.args[0], scope);
        if (!e.text.isEmpty() && e.text != QLatin1String("NOT")) {
            // IS [NOT] A SET, IS [NOT] EMPTY: NULL for a NULL table
            const auto items = elementsOf(v);
            if (!items)
                return {};
            const bool holds = e.text == QLatin1String("EMPTY")
                                   ? items->empty()
                                   : distinctElements(*items).size() == items->size();
            return Value::ofBool(e.negated ? !holds : holds);
        }
        bool isNull = v.isNull();
        if (v.kind == VKind::Collection && v.collection)
            isNull = v.collection->atomicNull;
        return Value::ofBool(e.negated || e.text == QLatin1String("NOT") ? !isNull : isNull);
    }
    case ExprKind::Between: {
        const Value v = eval(*e.args[0], scope);
        const auto lo = compare(v, eval(*e.args[1], scope));
        const auto hi = compare(v, eval(*e.args[2], scope));
        std::optional<bool> r;
        if (lo && hi)
            r = *lo >= 0 && *hi <= 0;
        else if ((lo && *lo < 0) || (hi && *hi > 0))
            r = false;
        if (r && e.negated)
            r = !*r;
        return tri(r);
    }
    case ExprKind::In: {
        const Value v = eval(*e.args[0], scope);
        bool unknown = false;
        for (size_t i = 1; i < e.args.size(); ++i) {
            if (v.kind == VKind::Collection) {
                // nested tables: IN is = against each, in any order of elements
                const auto same = collectionsEqual(v, eval(*e.args[i], scope));
                if (!same)
                    unknown = true;
                else if (*same)
                    return Value::ofBool(!e.negated);
                continue;
            }
            const auto c = compare(v, eval(*e.args[i], scope));
            if (!c)
                unknown = true;
            else if (*c == 0)
                return Value::ofBool(!e.negated);
        }
        if (unknown)
            return {};
        return Value::ofBool(e.negated);
    }
    case ExprKind::Like: {
        const Value v = eval(*e.args[0], scope);
        const Value p = eval(*e.args[1], scope);
        if (v.isNull() || p.isNull())
            return {};
        // SQL's rule: an escape of one character, followed by %, _ or itself
        QString escape;
        const bool escaped = e.args.size() > 2 && e.args[2];
        if (escaped) {
            const Value x = eval(*e.args[2], scope);
            if (x.isNull())
                return {};
            escape = toText(x);
        }
        const int m = likeMatch(toText(v), toText(p), escaped ? &escape : nullptr);
        if (m > 1)
            throwOra(m, lang());
        return Value::ofBool(e.negated ? !m : m == 1);
    }
    case ExprKind::Case: {
        std::optional<Value> operand;
        if (e.caseOperand)
            operand = eval(*e.caseOperand, scope);
        for (const auto &[w, t] : e.whens) {
            bool hit;
            if (operand)
                hit = compare(*operand, eval(*w, scope)) == 0;
            else
                hit = toBool(eval(*w, scope)).value_or(false);
            if (hit)
                return notFixed(eval(*t, scope));
        }
        if (e.elseValue)
            return notFixed(eval(*e.elseValue, scope));
        return {};
    }
    case ExprKind::SqlFragment:
        unsupported(QStringLiteral("queries inside PL/SQL expressions"));
    }
    return {};
}

Value Interpreter::attribute(const Expr &e, Scope &scope)
{
    const Expr &base = *e.args[0];
    const QString &a = e.text;
    if (base.kind == ExprKind::Name && base.text == QLatin1String("SQL")) {
        if (a == QLatin1String("ROWCOUNT"))
            return m_sqlFound < 0 ? Value() : Value::ofInt(m_sqlRowcount);
        if (a == QLatin1String("FOUND"))
            return m_sqlFound < 0 ? Value() : Value::ofBool(m_sqlFound == 1);
        if (a == QLatin1String("NOTFOUND"))
            return m_sqlFound < 0 ? Value() : Value::ofBool(m_sqlFound == 0);
        if (a == QLatin1String("ISOPEN"))
            return Value::ofBool(false);
        if (a == QLatin1String("BULK_ROWCOUNT") || a == QLatin1String("BULK_EXCEPTIONS"))
            return bulkAttribute(a == QLatin1String("BULK_EXCEPTIONS"));
        unsupported(QStringLiteral("SQL%") + a);
    }
    CursorState &c = cursorOf(base, scope);
    if (a == QLatin1String("ISOPEN"))
        return Value::ofBool(c.open);
    if (!c.open)
        raise(1001);
    if (a == QLatin1String("FOUND"))
        return c.found < 0 ? Value() : Value::ofBool(c.found == 1);
    if (a == QLatin1String("NOTFOUND"))
        return c.found < 0 ? Value() : Value::ofBool(c.found == 0);
    if (a == QLatin1String("ROWCOUNT"))
        return Value::ofInt(c.count);
    unsupported(QStringLiteral("%") + a);
}

// NVL(a, b) is of a's type: b, text beside a number, is converted to a number, which fails
// for a word as any such conversion in PL/SQL does (VALUE_ERROR). b is evaluated only
// where it is needed, or where it is a literal that costs nothing to check.
Value Interpreter::nvl(const Expr &first, const Expr &second, Scope &scope)
{
    Value a = eval(first, scope);
    if (!a.isNull() && second.kind != ExprKind::String)
        return a;
    VKind kind = staticKind(first, scope);
    if (kind == VKind::Null)
        kind = family(a.kind);
    Value b = eval(second, scope);
    if (kind == VKind::Number && b.kind == VKind::Text)
        b = Value::ofNumber(*toNumber(b));
    // NVL has the first argument's type, which is VARCHAR2 far more often than CHAR: the
    // second's text stands in for it without CHAR's blank-padded comparison
    b.fixedChar = false;
    return a.isNull() ? b : a;
}

} // namespace engine::plsql::interp
