// Calls of stored functions in SQL: [schema.][package.]function[(arguments)] where no column,
// variable or built-in function has the name. The statement depends on the function (or its
// package), so a view over it is invalidated with it. Running PL/SQL from SQL is beyond the
// engine: the call raises ORA-03001 when a row evaluates it.

#include "engine/translate/TranslatorImpl.h"

namespace engine::tr {

std::optional<TExpr> Translator::storedCall(const std::vector<ast::Name> &parts,
                                            const std::vector<ast::ExprPtr> &args, Scope &scope)
{
    std::optional<RoutineRef> routine = resolver.resolveRoutine(parts);
    if (!routine)
        return std::nullopt;
    // The arguments' names are checked all the same; their values are not needed.
    for (const ast::ExprPtr &a : args)
        if (a)
            expr(a.get(), scope);
    out.routines.append(routine->object);
    TExpr t;
    t.sql = QStringLiteral("ora_raise(3001)");
    t.info = routine->result;
    t.info.name.clear();
    t.info.nullable = true;
    return t;
}

} // namespace engine::tr
