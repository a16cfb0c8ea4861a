// Calls of stored functions in SQL: [schema.][package.]function[(arguments)] where no column,
// variable or built-in function has the name. The statement depends on the function (or its
// package), so a view over it is invalidated with it. A row evaluating the call runs the
// function through the session's ora_plsql_call: the object, the member, then each argument
// after a letter telling how its storage text reads (N number, D date, T timestamp, S text),
// followed by the parameter's name when the argument is given in named notation. A view's query
// calls ora_plsql_call_as with the view's owner before these: the invoker of what it calls. A
// virtual column or an index key calls ora_plsql_call_deterministic with the function's name as
// written before these: once the function is dropped its rows answer that name's ORA-00904.

#include "engine/translate/TranslatorImpl.h"

namespace engine::tr {

std::optional<TExpr> Translator::storedCall(const std::vector<ast::Name> &parts,
                                            const std::vector<ast::ExprPtr> &args, Scope &scope,
                                            const std::vector<QString> &names)
{
    std::optional<RoutineRef> routine = resolver.resolveRoutine(parts);
    if (!routine)
        return std::nullopt;
    // what a table keeps computed (a virtual column, an index key) calls only functions whose
    // answer its arguments decide
    if (tableExpr && !routine->deterministic)
        fail(30553, {}, parts.empty() ? -1 : parts.front().offset);
    if (routine->outArguments)
        fail(6572, {routine->member.isEmpty() ? routine->object.name : routine->member},
             parts.empty() ? -1 : parts.front().offset);
    if (routine->booleanResult) {
        // as the server answers a BOOLEAN function in SQL: the PL/SQL error under ORA-06552
        const int at = parts.empty() ? -1 : parts.front().offset;
        throw OraException(OraError{
            6552,
            oraMessage(6552, lang) + u'\n' +
                oraMessage(6553, lang,
                           {QStringLiteral("382"), lang == Language::Japanese
                                                       ? QStringLiteral("式の型が間違っています")
                                                       : QStringLiteral("expression is of wrong type")}),
            at});
    }
    // In a view's query the view's owner is the invoker (ora_plsql_call_as names it first).
    const QString invoker = resolver.viewOwner();
    // A table's expression names the function as written first: the error when it is dropped.
    QString written;
    for (const ast::Name &p : parts)
        written += (written.isEmpty() ? QString() : QStringLiteral(".")) + quoteIdent(p.text);
    QString sql = tableExpr ? QStringLiteral("ora_plsql_call_deterministic(") + quoteLiteral(written) +
                                  QStringLiteral(", ")
                  : invoker.isEmpty()
                      ? QStringLiteral("ora_plsql_call(")
                      : QStringLiteral("ora_plsql_call_as(") + quoteLiteral(invoker) + QStringLiteral(", ");
    sql += QString::number(routine->object.objectId) + QStringLiteral(", ") + quoteLiteral(routine->member);
    for (size_t i = 0; i < args.size(); ++i) {
        const ast::ExprPtr &a = args[i];
        if (!a)
            continue;
        const TExpr x = expr(a.get(), scope);
        const Cat c = catOf(x);
        const char *tag = c == Cat::Num ? "N" : c == Cat::Date ? "D" : c == Cat::Ts ? "T" : "S";
        sql += QStringLiteral(", ") +
               quoteLiteral(QLatin1String(tag) + (i < names.size() ? names[i] : QString())) +
               QStringLiteral(", ") + x.sql;
    }
    sql += u')';
    out.routines.append(routine->object);
    TExpr t;
    t.sql = sql;
    t.info = routine->result;
    t.info.name.clear();
    t.info.nullable = true;
    return t;
}

} // namespace engine::tr
