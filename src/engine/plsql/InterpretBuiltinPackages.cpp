// The native bodies of the SYS packages that PL/SQL calls: DBMS_OUTPUT, DBMS_UTILITY and the
// packages whose procedures go to the host.

#include "engine/plsql/InterpreterImpl.h"
#include "engine/plsql/PlsqlErrors.h"

#include <QElapsedTimer>

#include <algorithm>
#include <ctime>

namespace engine::plsql::interp {

Value Interpreter::builtin(const RoutineTarget &t, const std::vector<ExprPtr> &args, const QStringList &names,
                           Scope &scope)
{
    // parameters by name from the seeded heading, positional ones in its order
    std::shared_ptr<const StoredUnit> spec = guarded([&] { return m_host.unit(t.objectId); });
    std::vector<const Decl *> candidates;
    if (spec->out.unit)
        for (const DeclPtr &d : spec->out.unit->decls)
            if (d && (d->kind == DeclKind::Procedure || d->kind == DeclKind::Function) && d->name == t.member)
                candidates.push_back(d.get());
    // The native packages' constants (DBMS_AQADM.TRANSACTIONAL) hold literals: read them
    // from the heading itself, as no body keeps their state.
    if (candidates.empty() && args.empty() && spec->out.unit)
        for (const DeclPtr &c : spec->out.unit->decls)
            if (c && c->kind == DeclKind::Constant && c->name == t.member && c->init)
                return eval(*c->init, scope);
    std::vector<const Expr *> byParam;
    const Decl *d = nullptr;
    for (const Decl *c : candidates)
        if (matchArgs(*c, args, names, byParam)) {
            d = c;
            break;
        }
    if (!d)
        raise(6550, {QStringLiteral("1"), QStringLiteral("1"), plsMessage(306, lang(), {t.member})});
    auto in = [&](size_t i) -> Value {
        if (i >= byParam.size())
            return {};
        if (byParam[i])
            return eval(*byParam[i], scope);
        if (d->params[i].defaultValue)
            return eval(*d->params[i].defaultValue, scope);
        return {};
    };
    auto out = [&](size_t i, const Value &v) {
        if (i < byParam.size() && byParam[i]) {
            LValue lv = lvalue(*byParam[i], scope);
            store(lv, v);
        }
    };
    if (t.name == QLatin1String("DBMS_OUTPUT"))
        return dbmsOutput(t.member, *d, in, out);
    if (t.name == QLatin1String("DBMS_UTILITY"))
        return dbmsUtility(t.member, in, out);
    if (t.name == QLatin1String("DBMS_DEBUG")) {
        // every parameter by position, OUT ones as the caller's variables hold them (their
        // records and tables carry the declared types the answers are written into)
        std::vector<Value> params;
        for (size_t i = 0; i < d->params.size(); ++i)
            params.push_back(d->params[i].mode == QLatin1String("IN") ? in(i) : in(i).deepCopy());
        const std::optional<Value> result = guarded([&] { return m_host.debugCall(t.member, params); });
        if (!result)
            unsupported(t.name + u'.' + t.member);
        for (size_t i = 0; i < d->params.size(); ++i)
            if (d->params[i].mode != QLatin1String("IN"))
                out(i, params[i]);
        return *result;
    }
    if (t.name == QLatin1String("DBMS_PREPROCESSOR")) {
        QStringList given;
        for (size_t i = 0; i < d->params.size(); ++i)
            given.append(toText(in(i)));
        const std::optional<QStringList> lines = guarded([&] { return m_host.postProcessedSource(given); });
        if (!lines)
            unsupported(t.name + u'.' + t.member);
        if (t.member == QLatin1String("PRINT_POST_PROCESSED_SOURCE")) {
            for (const QString &line : *lines)
                dbmsOutput(
                    QStringLiteral("PUT_LINE"), *d, [&](size_t) { return Value::ofText(line); }, out);
            return {};
        }
        auto desc = std::make_shared<CollectionDesc>();
        desc->associative = true;
        desc->element.kind = VKind::Text;
        desc->element.length = 32767;
        Value c;
        c.kind = VKind::Collection;
        c.collection = std::make_shared<Collection>();
        c.collection->desc = desc;
        qint64 n = 0;
        for (const QString &line : *lines)
            c.collection->items.set(++n, Value::ofText(line));
        return c;
    }
    if (t.name == QLatin1String("DIUTIL")) {
        const Value v = in(0);
        if (t.member == QLatin1String("INT_TO_BOOL")) {
            const auto n = toNumber(v);
            return n ? Value::ofBool(!n->isZero()) : Value();
        }
        if (t.member == QLatin1String("BOOL_TO_INT")) {
            const auto b = toBool(v);
            return b ? Value::ofInt(*b ? 1 : 0) : Value();
        }
    }
    std::vector<std::pair<QString, Value>> given;
    for (size_t i = 0; i < d->params.size(); ++i) {
        if (!byParam[i])
            continue;
        given.emplace_back(d->params[i].name, eval(*byParam[i], scope));
    }
    if (!guarded([&] { return m_host.callBuiltin(t.name, t.member, given); }))
        unsupported(t.name + u'.' + t.member);
    return {};
}

Value Interpreter::dbmsOutput(const QString &m, const Decl &d, const std::function<Value(size_t)> &in,
                              const std::function<void(size_t, const Value &)> &out)
{
    OutputBuffer &b = m_state.output;
    if (m == QLatin1String("ENABLE")) {
        // The last call's size holds (NULL: no bound), between the documented 2,000 and
        // 1,000,000 bytes; what the buffer holds already stays in it.
        const auto n = toNumber(in(0));
        b.enabled = true;
        b.limit =
            n ? std::clamp<qint64>(n->toInt64().value_or(n->isNegative() ? 2000 : 1000000), 2000, 1000000)
              : -1;
        return {};
    }
    if (m == QLatin1String("DISABLE")) {
        b.enabled = false;
        b.lines.clear();
        b.partial.clear();
        b.used = 0;
        return {};
    }
    auto discardRetrieved = [&] {
        if (!b.retrieved)
            return;
        b.retrieved = false;
        b.lines.clear();
        b.used = utf8Size(b.partial);
    };
    auto put = [&](const QString &s) {
        if (!b.enabled)
            return;
        discardRetrieved();
        const qint64 size = utf8Size(s);
        // one line, PUT pieces and all, is at most 32,767 bytes: checked before the buffer's room
        // (a UTF-16 unit is at most 3 bytes, so a short line is not measured)
        if (b.partial.size() * 3 + size > 32767 && utf8Size(b.partial) + size > 32767) {
            PlsqlError e;
            e.code = 20000;
            e.message = QStringLiteral("ORA-20000: ORU-10028: line length overflow, limit of 32767 bytes "
                                       "per line");
            throw e;
        }
        if (b.limit >= 0 && b.used + size > b.limit) {
            PlsqlError e;
            e.code = 20000;
            e.message = QStringLiteral("ORA-20000: ORU-10027: buffer overflow, limit of ") +
                        QString::number(b.limit) + QStringLiteral(" bytes");
            throw e;
        }
        b.used += size;
        b.partial += s;
    };
    auto endLine = [&] {
        if (!b.enabled)
            return;
        discardRetrieved();
        b.lines.append(b.partial);
        b.partial.clear();
    };
    if (m == QLatin1String("PUT")) {
        put(toText(in(0)));
        return {};
    }
    if (m == QLatin1String("PUT_LINE")) {
        put(toText(in(0)));
        endLine();
        return {};
    }
    if (m == QLatin1String("NEW_LINE")) {
        endLine();
        return {};
    }
    if (m == QLatin1String("GET_LINE")) {
        b.retrieved = true;
        if (b.lines.isEmpty()) {
            out(0, Value());
            out(1, Value::ofInt(1));
            return {};
        }
        const QString line = b.lines.takeFirst();
        b.used = std::max<qint64>(0, b.used - utf8Size(line));
        out(0, Value::ofText(line));
        out(1, Value::ofInt(0));
        return {};
    }
    if (m == QLatin1String("GET_LINES")) {
        b.retrieved = true;
        const qint64 want = toNumber(in(1)).value_or(Number()).toInt64().value_or(0);
        Value c;
        c.kind = VKind::Collection;
        c.collection = std::make_shared<Collection>();
        // of the caller's type (a CHARARR or a DBMSOUTPUT_LINESARRAY, its LIMIT with it)
        if (const Value target = in(0); target.kind == VKind::Collection && target.collection)
            c.collection->desc = target.collection->desc;
        qint64 n = 0;
        while (n < want && !b.lines.isEmpty()) {
            const QString line = b.lines.takeFirst();
            b.used = std::max<qint64>(0, b.used - utf8Size(line));
            c.collection->items.set(++n, Value::ofText(line));
        }
        (void)d;
        out(0, c);
        out(1, Value::ofInt(n));
        return {};
    }
    unsupported(QStringLiteral("DBMS_OUTPUT.") + m);
}

namespace {

// One name as NAME_TOKENIZE reads it from `from`: [blanks] a [. b [. c]] [@ link] [blanks];
// unquoted parts upper-cased, quoted ones as written. Answers where the reading stopped, or -1
// when no name starts there.
struct TokenizedName
{
    QString parts[3];
    QString dblink;
};

int readIdentifier(const QString &s, int i, QString *out)
{
    if (i < s.size() && s.at(i) == u'"') {
        const int close = s.indexOf(u'"', i + 1);
        if (close <= i + 1)
            return -1;
        *out = s.mid(i + 1, close - i - 1);
        return close + 1;
    }
    if (i >= s.size() || !s.at(i).isLetter())
        return -1;
    int j = i + 1;
    while (j < s.size() &&
           (s.at(j).isLetterOrNumber() || s.at(j) == u'_' || s.at(j) == u'$' || s.at(j) == u'#'))
        ++j;
    *out = s.mid(i, j - i).toUpper();
    return j;
}

int skipBlanks(const QString &s, int i)
{
    while (i < s.size() && s.at(i).isSpace())
        ++i;
    return i;
}

int tokenizeName(const QString &s, int from, TokenizedName *name)
{
    int i = skipBlanks(s, from);
    for (int part = 0; part < 3; ++part) {
        i = readIdentifier(s, skipBlanks(s, i), &name->parts[part]);
        if (i < 0)
            return -1;
        const int next = skipBlanks(s, i);
        if (part == 2 || next >= s.size() || s.at(next) != u'.')
            break;
        i = next + 1;
    }
    const int at = skipBlanks(s, i);
    if (at < s.size() && s.at(at) == u'@') {
        // the link's name: dotted words, as a global database name is written
        int j = at + 1;
        QString word;
        for (;;) {
            j = readIdentifier(s, skipBlanks(s, j), &word);
            if (j < 0)
                return -1;
            name->dblink += (name->dblink.isEmpty() ? QString() : QStringLiteral(".")) + word;
            if (j >= s.size() || s.at(j) != u'.')
                break;
            ++j;
        }
        i = j;
    }
    return skipBlanks(s, i);
}

} // namespace

Value Interpreter::dbmsUtility(const QString &m, const std::function<Value(size_t)> &in,
                               const std::function<void(size_t, const Value &)> &out)
{
    if (m == QLatin1String("IS_CLUSTER_DATABASE"))
        return Value::ofBool(false); // one instance, never a cluster
    if (m == QLatin1String("NAME_TOKENIZE")) {
        const QString text = toText(in(0));
        TokenizedName name;
        const int end = tokenizeName(text, 0, &name);
        if (end < 0)
            raise(931);
        for (int k = 0; k < 3; ++k)
            out(size_t(k) + 1, Value::ofText(name.parts[k]));
        out(4, Value::ofText(name.dblink));
        out(5, Value::ofInt(end));
        return {};
    }
    if (m == QLatin1String("COMMA_TO_TABLE")) {
        // each entry as the list has it, blanks and quotes kept; the element after the last NULL
        const QString list = toText(in(0));
        Value tab;
        tab.kind = VKind::Collection;
        tab.collection = std::make_shared<Collection>();
        if (const Value target = in(2); target.kind == VKind::Collection && target.collection)
            tab.collection->desc = target.collection->desc;
        qint64 n = 0;
        int pos = 0;
        for (;;) {
            TokenizedName name;
            const int end = tokenizeName(list, pos, &name);
            if (end < 0 || (end < list.size() && list.at(end) != u',')) {
                PlsqlError e;
                e.code = 20001;
                e.message = QStringLiteral("ORA-20001: comma-separated list invalid near ") +
                            list.mid(end < 0 ? pos : end, 40);
                throw e;
            }
            tab.collection->items.set(++n, Value::ofText(list.mid(pos, end - pos)));
            if (end >= list.size())
                break;
            pos = end + 1;
        }
        tab.collection->items.set(n + 1, Value());
        out(1, Value::ofInt(n));
        out(2, tab);
        return {};
    }
    if (m == QLatin1String("TABLE_TO_COMMA")) {
        // from element 1 up to the first missing or NULL one
        const Value tab = in(0);
        QStringList names;
        if (tab.kind == VKind::Collection && tab.collection)
            for (qint64 k = 1;; ++k) {
                const Value *v = tab.collection->items.find(k);
                if (!v || v->isNull())
                    break;
                names.append(toText(*v));
            }
        out(1, Value::ofInt(names.size()));
        out(2, Value::ofText(names.join(u',')));
        return {};
    }
    if (m == QLatin1String("GET_HASH_VALUE")) {
        const auto base = toNumber(in(1)), size = toNumber(in(2));
        if (!base || !size)
            return {};
        const qint64 buckets = size->toInt64().value_or(0);
        if (buckets < 1 || buckets > (qint64(1) << 31))
            raise(29261);
        // FNV-1a over the text's UTF-8 bytes: stable across sessions and releases of the engine
        quint32 h = 2166136261u;
        for (const char c : toText(in(0)).toUtf8()) {
            h ^= quint8(c);
            h *= 16777619u;
        }
        return Value::ofInt(base->toInt64().value_or(0) + qint64(h % quint64(buckets)));
    }
    if (m == QLatin1String("FORMAT_ERROR_STACK")) {
        if (m_handling.empty())
            return {};
        QString s = m_handling.back()->message + u'\n';
        for (const QString &k : m_handling.back()->kept)
            s += k + u'\n';
        return Value::ofText(s);
    }
    if (m == QLatin1String("FORMAT_ERROR_BACKTRACE")) {
        if (m_handling.empty())
            return {};
        QString s;
        for (const QString &l : m_handling.back()->backtrace)
            s += l + u'\n';
        return Value::ofText(s);
    }
    if (m == QLatin1String("FORMAT_CALL_STACK")) {
        QString s = QStringLiteral(
            "----- PL/SQL Call Stack -----\n  object      line  object\n  handle    number  name\n");
        for (Frame *f = m_top; f; f = f->caller) {
            const QString name =
                !f->unit || f->unit->objectId == 0
                    ? QStringLiteral("anonymous block")
                    : (f->unit->type.startsWith(QLatin1String("PACKAGE")) ? QStringLiteral("package body ")
                                                                          : f->unit->type.toLower() + u' ') +
                          f->unit->owner + u'.' + f->unit->name;
            s += QStringLiteral("0x%1 %2  %3\n")
                     .arg(quintptr(f->unit), 12, 16, QLatin1Char('0'))
                     .arg(f->line, 6)
                     .arg(name);
        }
        return Value::ofText(s);
    }
    if (m == QLatin1String("GET_TIME")) {
        static QElapsedTimer started = [] {
            QElapsedTimer t;
            t.start();
            return t;
        }();
        return Value::ofInt(started.elapsed() / 10);
    }
    if (m == QLatin1String("GET_CPU_TIME"))
        return Value::ofInt(qint64(std::clock() / (CLOCKS_PER_SEC / 100)));
    unsupported(QStringLiteral("DBMS_UTILITY.") + m);
}

} // namespace engine::plsql::interp
