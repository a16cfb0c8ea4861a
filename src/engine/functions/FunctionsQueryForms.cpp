// Errors that the query forms translated into SQLite raise while their rows are produced:
// a loop in a hierarchy, a cycle in a recursive WITH query, a row outside a view's WITH
// CHECK OPTION. Each function raises its error when called; the translation calls it only
// where the error holds.

#include "engine/OraError.h"
#include "engine/functions/Functions.h"

#include <sqlite3.h>

namespace engine {

namespace {

template <int Code>
void raise(sqlite3_context *c, int, sqlite3_value **)
{
    const auto *context = static_cast<const FunctionContext *>(sqlite3_user_data(c));
    try {
        throwOra(Code, context ? context->language : Language::English, {});
    } catch (const OraException &e) {
        sqlite3_result_error(c, e.what(), -1);
    }
}

} // namespace

void registerQueryFormFunctions(sqlite3 *db, FunctionContext *context)
{
    // Not deterministic: SQLite must not evaluate them ahead of the condition that guards them.
    const int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS;
    sqlite3_create_function_v2(db, "ora_connect_by_loop", 0, flags, context, raise<1436>, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(db, "ora_with_cycle", 0, flags, context, raise<32044>, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(db, "ora_check_option", 0, flags, context, raise<1402>, nullptr, nullptr,
                               nullptr);
}

} // namespace engine
