// Functions: STANDARD's names, the trigger's attributes and predicates, the SQL functions
// evaluated natively, and the others through SQL (SELECT f(:1, ...) FROM DUAL).

#include "engine/functions/BuiltinFunctions.h"
#include "engine/plsql/InterpreterImpl.h"
#include "engine/plsql/PlsqlErrors.h"

namespace engine::plsql::interp {

std::optional<Value> Interpreter::standardName(const QString &n)
{
    if (n == QLatin1String("SQLCODE"))
        return Value::ofInt(m_handling.empty() ? 0 : sqlcodeOf(*m_handling.back()));
    if (n == QLatin1String("SQLERRM")) {
        if (m_handling.empty())
            return Value::ofText(QStringLiteral("ORA-0000: normal, successful completion"));
        return Value::ofText((QStringList{m_handling.back()->message} + m_handling.back()->kept).join(u'\n'));
    }
    if (n == QLatin1String("SYSDATE")) {
        DateTime d = DateTime::now();
        d.nanosecond = 0;
        return Value::ofDate(d);
    }
    if (n == QLatin1String("USER"))
        return Value::ofText(m_host.sessionUser());
    if (n == QLatin1String("INSERTING") || n == QLatin1String("UPDATING") || n == QLatin1String("DELETING"))
        return triggerPredicate(n, {}, nullptr);
    if (n.startsWith(QLatin1String("ORA_")))
        return eventAttribute(n);
    return std::nullopt;
}

// The event attribute functions: the system event of the trigger running (NULL outside one).
std::optional<Value> Interpreter::eventAttribute(const QString &n)
{
    const SystemEvent *e = m_state.systemEvent;
    if (n == QLatin1String("ORA_LOGIN_USER"))
        return Value::ofText(m_host.sessionUser());
    if (n == QLatin1String("ORA_SYSEVENT"))
        return e ? Value::ofText(e->sysevent) : Value();
    if (n == QLatin1String("ORA_DICT_OBJ_OWNER"))
        return e ? Value::ofText(e->objectOwner) : Value();
    if (n == QLatin1String("ORA_DICT_OBJ_NAME"))
        return e ? Value::ofText(e->objectName) : Value();
    if (n == QLatin1String("ORA_DICT_OBJ_TYPE"))
        return e ? Value::ofText(e->objectType) : Value();
    return std::nullopt;
}

// INSERTING, UPDATING, UPDATING('column'), DELETING: the event of the innermost trigger
// running, false outside any.
Value Interpreter::triggerPredicate(const QString &n, const std::vector<ExprPtr> &args, Scope *scope)
{
    const TriggerEvent *t = m_state.trigger;
    if (n == QLatin1String("INSERTING"))
        return Value::ofBool(t && t->inserting);
    if (n == QLatin1String("DELETING"))
        return Value::ofBool(t && t->deleting);
    if (!t || !t->updating)
        return Value::ofBool(false);
    if (args.empty() || !scope)
        return Value::ofBool(true);
    const Value column = eval(*args[0], *scope);
    return Value::ofBool(!column.isNull() && t->columns.contains(toText(column).toUpper()));
}

std::optional<Value> Interpreter::nativeFunction(const QString &n, const std::vector<ExprPtr> &args,
                                                 Scope &scope)
{
    auto arg = [&](size_t i) { return eval(*args.at(i), scope); };
    if (n == QLatin1String("UPDATING") && args.size() == 1)
        return triggerPredicate(n, args, &scope);
    if (n == QLatin1String("ORA_SERVER_ERROR") && args.size() == 1) {
        const SystemEvent *e = m_state.systemEvent;
        const auto position = toNumber(arg(0));
        return e && e->serverError && position && position->toInt64() == 1 ? Value::ofInt(e->serverError)
                                                                           : Value::ofInt(0);
    }
    if (n == QLatin1String("MOD") && args.size() == 2)
        return arithmetic(QStringLiteral("MOD"), arg(0), arg(1));
    if ((n == QLatin1String("CARDINALITY") || n == QLatin1String("SET")) && args.size() == 1) {
        const Value v = arg(0);
        const auto items = elementsOf(v);
        if (n == QLatin1String("CARDINALITY"))
            // an empty nested table's is NULL, as a null collection's
            return items && !items->empty() ? Value::ofInt(qint64(items->size())) : Value();
        if (!items)
            return nullCollectionLike(v, v);
        return collectionOf(v.collection->desc, distinctElements(*items));
    }
    if (n == QLatin1String("RAISE_APPLICATION_ERROR") && args.size() >= 2) {
        const auto code = toNumber(arg(0));
        const qint64 c = code ? code->toInt64().value_or(0) : 0;
        if (c > -20000 || c < -20999)
            raise(21000, {QString::number(c)});
        PlsqlError e;
        e.code = int(-c);
        e.message = QStringLiteral("ORA-") + QString::number(-c) + QStringLiteral(": ") + toText(arg(1));
        // keeperrorstack: the error being handled stays on the stack under this one
        if (args.size() >= 3 && toBool(arg(2)).value_or(false) && !m_handling.empty())
            e.kept = QStringList{m_handling.back()->message} + m_handling.back()->kept;
        throw e;
    }
    if (n == QLatin1String("NVL") && args.size() == 2)
        return nvl(*args[0], *args[1], scope);
    if (n == QLatin1String("SQLERRM") && args.size() == 1) {
        const auto c = toNumber(arg(0));
        if (!c)
            return Value::ofText(QStringLiteral("ORA-0000: normal, successful completion"));
        const qint64 code = c->toInt64().value_or(0);
        if (code == 0)
            return Value::ofText(QStringLiteral("ORA-0000: normal, successful completion"));
        if (code == 1)
            return Value::ofText(QStringLiteral("User-Defined Exception"));
        if (code == 100)
            return Value::ofText(oraMessage(1403, lang()));
        if (code > 0)
            return Value::ofText(QString::number(-code) + QStringLiteral(": non-ORACLE exception"));
        // The server's template with its arguments empty: "ORA-00904: : invalid identifier".
        if (code >= -99999)
            if (const QString text = oraMessageTemplate(int(-code), lang()); !text.isEmpty())
                return Value::ofText(text);
        // The numbers RAISE_APPLICATION_ERROR uses have no text of the server's: the code alone.
        if (code >= -20999 && code <= -20000)
            return Value::ofText(QStringLiteral("ORA-%1: ").arg(-code));
        return Value::ofText(QStringLiteral("ORA-%1: Message %2 not found;  product=RDBMS; facility=ORA")
                                 .arg(-code, 5, 10, QLatin1Char('0'))
                                 .arg(-code));
    }
    if ((n == QLatin1String("UPPER") || n == QLatin1String("LOWER")) && args.size() == 1) {
        const Value v = arg(0);
        if (v.isNull())
            return Value();
        return Value::ofText(changeCase(toText(v), n == QLatin1String("UPPER")));
    }
    if (n == QLatin1String("LENGTH") && args.size() == 1) {
        const Value v = arg(0);
        if (v.kind != VKind::Text)
            return v.isNull() ? Value() : sqlExpression(QStringLiteral("LENGTH(:1)"), {v});
        if (!m_counted.holds(v.text)) {
            m_counted.text = v.text;
            m_counted.chars = charsOf(v.text);
        }
        return Value::ofInt(m_counted.chars);
    }
    if (n == QLatin1String("ABS") && args.size() == 1) {
        const auto x = toNumber(arg(0));
        return x ? Value::ofNumber(x->abs()) : Value();
    }
    // CHR of an ASCII code and TRANSLATE: a debugger's source loops call them per line
    if (n == QLatin1String("CHR") && args.size() == 1) {
        const Value v = arg(0);
        if (v.isNull())
            return Value();
        const auto x = toNumber(v);
        const std::optional<qint64> code = x ? x->rounded(0).toInt64() : std::nullopt;
        if (code && *code > 0 && *code < 128)
            return Value::ofText(QString(QChar(char16_t(*code))));
    }
    if (n == QLatin1String("TRANSLATE") && args.size() == 3) {
        const Value v = arg(0), from = arg(1), to = arg(2);
        if (v.isNull() || from.isNull() || to.isNull())
            return Value();
        const QString text = toText(v), f = toText(from), t = toText(to);
        QString out;
        out.reserve(text.size());
        for (const QChar c : text) {
            const qsizetype i = f.indexOf(c);
            if (i < 0)
                out += c;
            else if (i < t.size())
                out += t.at(i);
        }
        return Value::ofText(out);
    }
    if (n == QLatin1String("TO_CHAR") && args.size() == 1) {
        const Value v = arg(0);
        return Value::ofText(toText(v));
    }
    if (n == QLatin1String("TO_NUMBER") && args.size() == 1) {
        const auto x = toNumber(arg(0));
        return x ? Value::ofNumber(*x) : Value();
    }
    if (n == QLatin1String("NULLIF") && args.size() == 2) {
        // here rather than in SQL, whose binds would lose a CHAR's blank-padded comparison
        Value a = arg(0);
        const auto c = compare(a, arg(1));
        return c && *c == 0 ? Value() : a;
    }
    if (n == QLatin1String("COALESCE")) {
        // a VARCHAR2 even of a CHAR, as SQL's COALESCE and PL/SQL's CASE give it
        for (size_t i = 0; i < args.size(); ++i) {
            Value v = arg(i);
            v.fixedChar = false;
            if (!v.isNull())
                return v;
        }
        return Value();
    }
    return std::nullopt;
}

bool Interpreter::byteCounting(const QString &name)
{
    return isWord(name, QLatin1StringView("LENGTHB")) || isWord(name, QLatin1StringView("SUBSTRB")) ||
           isWord(name, QLatin1StringView("INSTRB")) || isWord(name, QLatin1StringView("VSIZE")) ||
           isWord(name, QLatin1StringView("DUMP"));
}

// Whether an argument is national text: N'...', an NCHAR or NVARCHAR2 variable, TO_NCHAR's value,
// NVL, NVL2, COALESCE, GREATEST, LEAST, NULLIF, DECODE or CASE of national text, which have the type
// of an argument or result as SQL gives them, or a character function or concatenation of it.
bool Interpreter::nationalTyped(const Expr &e, Scope &scope, int depth)
{
    if (depth > 16)
        return false;
    switch (e.kind) {
    case ExprKind::String:
        return e.text.startsWith(u'N') || e.text.startsWith(u'n');
    case ExprKind::Name:
    case ExprKind::Member: {
        const auto path = namePath(e);
        if (!path)
            return false;
        const Symbol *s = lookupPath(*path, scope);
        const TypeDesc *t = s && s->kind == Symbol::Var ? &s->type : nullptr;
        if (!s && path->size() > 1) {
            // a record's field (a cursor loop's row among them), through the record's fields
            const Symbol *record = scope.find(path->front());
            t = record && record->kind == Symbol::Var ? &record->type : nullptr;
            for (qsizetype i = 1; t && i < path->size(); ++i) {
                const int k = t->record ? t->record->indexOf(path->at(i)) : -1;
                t = k >= 0 ? &t->record->types[size_t(k)] : nullptr;
            }
        }
        return t && (t->kind == VKind::Text || t->kind == VKind::Null) &&
               (t->name.startsWith(QLatin1String("NCHAR"), Qt::CaseInsensitive) ||
                t->name.startsWith(QLatin1String("NVARCHAR2"), Qt::CaseInsensitive));
    }
    case ExprKind::Call: {
        if (e.args.size() < 2 || e.args[0]->kind != ExprKind::Name || scope.find(e.args[0]->text))
            return false;
        const QString &name = e.args[0]->text;
        // the conversions to national text, whatever they are given
        if (name == QLatin1String("TO_NCHAR") || name == QLatin1String("ROWIDTONCHAR") ||
            name == QLatin1String("RAWTONHEX") || engine::fn::givesNationalText(name))
            return e.args.size() == 2;
        // the character functions give text in their source's character set (TRIM's is its last
        // argument), and CONCAT national text when either side is
        if (engine::fn::keepsCharacterSet(name))
            return nationalTyped(name == QLatin1String("TRIM") ? *e.args.back() : *e.args[1], scope,
                                 depth + 1);
        if (name == QLatin1String("CONCAT"))
            return e.args.size() == 3 && (nationalTyped(*e.args[1], scope, depth + 1) ||
                                          nationalTyped(*e.args[2], scope, depth + 1));
        // the argument whose type the result has, as SQL types it: NVL's, COALESCE's, GREATEST's,
        // LEAST's and NULLIF's first, NVL2's second, past a NULL literal there; DECODE's first result
        // (VARCHAR2 when it is NULL)
        size_t model = 0;
        if (name == QLatin1String("NVL") || name == QLatin1String("COALESCE") ||
            name == QLatin1String("GREATEST") || name == QLatin1String("LEAST") ||
            name == QLatin1String("NULLIF"))
            model = 1;
        else if (name == QLatin1String("NVL2"))
            model = 2;
        else if (name == QLatin1String("DECODE"))
            return e.args.size() > 3 && nationalTyped(*e.args[3], scope, depth + 1);
        if (model == 0)
            return false;
        while (model + 1 < e.args.size() && e.args[model]->kind == ExprKind::Null)
            ++model;
        return model < e.args.size() && nationalTyped(*e.args[model], scope, depth + 1);
    }
    case ExprKind::Binary:
        return e.text == QLatin1String("||") && e.args.size() == 2 &&
               (nationalTyped(*e.args[0], scope, depth + 1) || nationalTyped(*e.args[1], scope, depth + 1));
    case ExprKind::Case: {
        // the first result that is not a NULL literal
        for (const auto &w : e.whens)
            if (w.second && w.second->kind != ExprKind::Null)
                return nationalTyped(*w.second, scope, depth + 1);
        return e.elseValue && nationalTyped(*e.elseValue, scope, depth + 1);
    }
    default:
        return false;
    }
}

// Whether an argument is a LOB's text: a CLOB variable, a LOB made of one, or a text longer
// than any VARCHAR2 (a LOB whose type this does not follow, a record's field, a function's).
bool Interpreter::lobText(const Expr &e, const Value &v, Scope &scope)
{
    if (v.kind == VKind::Text && v.text.size() > kPlsqlVarcharLimit)
        return true;
    return lobTyped(e, scope, 0);
}

bool Interpreter::lobTyped(const Expr &e, Scope &scope, int depth)
{
    if (depth > 16)
        return false;
    switch (e.kind) {
    case ExprKind::Name:
    case ExprKind::Member: {
        const auto path = namePath(e);
        const Symbol *s = path ? lookupPath(*path, scope) : nullptr;
        return s && s->kind == Symbol::Var && s->type.kind == VKind::Text &&
               (s->type.name.compare(QLatin1String("CLOB"), Qt::CaseInsensitive) == 0 ||
                s->type.name.compare(QLatin1String("NCLOB"), Qt::CaseInsensitive) == 0);
    }
    case ExprKind::Binary:
        return e.text == QLatin1String("||") && e.args.size() == 2 &&
               (lobTyped(*e.args[0], scope, depth + 1) || lobTyped(*e.args[1], scope, depth + 1));
    case ExprKind::Call: {
        if (e.args.size() < 2 || e.args[0]->kind != ExprKind::Name)
            return false;
        static const QSet<QString> ofFirst = {
            QStringLiteral("REPLACE"), QStringLiteral("RPAD"),   QStringLiteral("LPAD"),
            QStringLiteral("SUBSTR"),  QStringLiteral("UPPER"),  QStringLiteral("LOWER"),
            QStringLiteral("LTRIM"),   QStringLiteral("RTRIM"),  QStringLiteral("TRANSLATE"),
            QStringLiteral("INITCAP"), QStringLiteral("CONCAT"), QStringLiteral("REGEXP_REPLACE")};
        const QString &name = e.args[0]->text;
        if (name == QLatin1String("TO_CLOB") || name == QLatin1String("TO_NCLOB"))
            return !scope.find(name);
        return ofFirst.contains(name) && !scope.find(name) && lobTyped(*e.args[1], scope, depth + 1);
    }
    default:
        return false;
    }
}

// A SQL function through the host: SELECT f(:1, ...) FROM DUAL, its text cached as any SQL.
Value Interpreter::sqlFunction(const QString &name, const std::vector<ExprPtr> &args, Scope &scope,
                               bool parens, const QString &trimSide)
{
    if (parens && args.size() == 2 && args[0]->kind == ExprKind::String &&
        isWord(name, QLatin1StringView("EXTRACT"))) {
        // EXTRACT(field FROM x): the field is a word of the SQL text, one of SQL's own
        static const QSet<QString> fields = {QStringLiteral("YEAR"),
                                             QStringLiteral("MONTH"),
                                             QStringLiteral("DAY"),
                                             QStringLiteral("HOUR"),
                                             QStringLiteral("MINUTE"),
                                             QStringLiteral("SECOND"),
                                             QStringLiteral("TIMEZONE_HOUR"),
                                             QStringLiteral("TIMEZONE_MINUTE"),
                                             QStringLiteral("TIMEZONE_REGION"),
                                             QStringLiteral("TIMEZONE_ABBR")};
        const QString field = args[0]->text.toUpper();
        if (!fields.contains(field))
            raise(30076);
        return sqlExpression(QStringLiteral("EXTRACT(") + field + QStringLiteral(" FROM :1)"),
                             {eval(*args[1], scope)});
    }
    std::vector<Value> values;
    QString text = QStringLiteral("SELECT ") + name;
    if (parens) {
        text += u'(';
        for (size_t i = 0; i < args.size(); ++i) {
            Value v = eval(*args[i], scope);
            if (v.kind == VKind::Boolean || v.kind == VKind::Record || v.kind == VKind::Collection)
                unsupported(QStringLiteral("PL/SQL value as an argument of ") + name);
            if (i)
                text += QStringLiteral(", ");
            // SQL's character functions give a LOB of a LOB, a VARCHAR2 of anything else
            if (i == 0 && v.kind == VKind::Text && lobText(*args[i], v, scope))
                text += QStringLiteral("TO_CLOB(:1)");
            // and the byte functions count national text in its own character set's bytes
            else if (i == 0 && v.kind == VKind::Text && byteCounting(name) && nationalTyped(*args[i], scope))
                text += QStringLiteral("TO_NCHAR(:1)");
            else
                text += QStringLiteral(":") + QString::number(i + 1);
            values.push_back(std::move(v));
        }
        text += u')';
        // TRIM(side set FROM source) and TRIM(side FROM source) are written as SQL reads them
        if (!trimSide.isEmpty() && isWord(name, QLatin1StringView("TRIM")) && args.size() <= 2) {
            if (args.size() == 2 && text.endsWith(QLatin1String(", :2)"))) {
                text.chop(5);
                text += QStringLiteral(" FROM :2)");
            }
            text.insert(text.indexOf(u'(') + 1,
                        trimSide + (args.size() == 2 ? QStringLiteral(" ") : QStringLiteral(" FROM ")));
        }
        // TRUNC and ROUND of a NULL are NULL whatever it was declared as: bound untyped, SQL
        // would take the NUMBER form and read a date's format ('MM') as a number
        if (!values.empty() && values.front().isNull() &&
            (isWord(name, QLatin1StringView("TRUNC")) || isWord(name, QLatin1StringView("ROUND"))))
            return {};
    }
    text += QStringLiteral(" FROM DUAL");
    // a VARCHAR2 result holds PL/SQL's bytes, and one past them is PL/SQL's error
    const VarcharLimit limit(m_host, kPlsqlVarcharLimit);
    auto rows = guarded([&] { return m_host.runSql(ownerOf(scope), text, values); });
    if (!guarded([&] { return rows->next(); }))
        return {};
    if (isWord(name, QLatin1StringView("REGEXP_LIKE"))) {
        // a condition in SQL, which the query gives as 1 or 0: PL/SQL has it as a BOOLEAN
        const Value v = rows->value(0);
        const auto n = v.isNull() ? std::nullopt : toNumber(v);
        return n ? Value::ofBool(!n->isZero()) : Value();
    }
    return rows->value(0);
}

} // namespace engine::plsql::interp
