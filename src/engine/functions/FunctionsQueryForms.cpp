// Errors that the query forms translated into SQLite raise while their rows are produced: a
// loop in a hierarchy, a separator inside a value of SYS_CONNECT_BY_PATH, a cycle in a
// recursive WITH query, a row outside a view's WITH CHECK OPTION. Each function raises its
// error when called; the translation calls it only where the error holds. And ora_eval, which
// runs a piece of a nest of calls too deep for SQLite's parser.

#include "engine/OraError.h"
#include "engine/functions/Functions.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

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

void finalizeStatement(void *statement)
{
    sqlite3_finalize(static_cast<sqlite3_stmt *>(statement));
}

// ora_eval(text, value...): a piece of calls nested deeper than SQLite's parser takes (the
// translator cuts them, TranslateDeep.cpp): the one value of the query text, run with the
// values bound to ?1, ?2 ... Only a query: the text is the translator's, never the user's.
void fnEval(sqlite3_context *c, int argc, sqlite3_value **v)
{
    sqlite3 *db = sqlite3_context_db_handle(c);
    auto *statement = static_cast<sqlite3_stmt *>(sqlite3_get_auxdata(c, 0));
    const bool prepared = !statement;
    if (prepared) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(v[0]));
        if (!text || std::strncmp(text, "SELECT ", 7) != 0)
            return sqlite3_result_error(c, "ora_eval runs a query", -1);
        if (const int rc = sqlite3_prepare_v2(db, text, -1, &statement, nullptr); rc != SQLITE_OK) {
            sqlite3_result_error(c, sqlite3_errmsg(db), -1);
            return sqlite3_result_error_code(c, rc);
        }
        if (!sqlite3_stmt_readonly(statement) || sqlite3_column_count(statement) != 1) {
            sqlite3_finalize(statement);
            return sqlite3_result_error(c, "ora_eval runs a query", -1);
        }
    }
    const int bound = std::min(argc - 1, sqlite3_bind_parameter_count(statement));
    for (int i = 1; i <= bound; ++i)
        sqlite3_bind_value(statement, i, v[i]);
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
        sqlite3_result_value(c, sqlite3_column_value(statement, 0));
    } else if (rc == SQLITE_DONE) {
        sqlite3_result_null(c);
    } else {
        sqlite3_result_error(c, sqlite3_errmsg(db), -1);
        if ((rc & 0xff) != SQLITE_ERROR)
            sqlite3_result_error_code(c, rc);
    }
    sqlite3_reset(statement);
    // kept for the next row while the text stays the same (SQLite may finalize it at once);
    // set once: setting it again would finalize the statement it holds
    if (prepared)
        sqlite3_set_auxdata(c, 0, statement, finalizeStatement);
}

} // namespace

void registerQueryFormFunctions(sqlite3 *db, FunctionContext *context)
{
    // Not deterministic: SQLite must not evaluate them ahead of the condition that guards them.
    const int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS;
    sqlite3_create_function_v2(db, "ora_connect_by_loop", 0, flags, context, raise<1436>, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(db, "ora_connect_by_separator", 0, flags, context, raise<30004>, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(db, "ora_eval", -1, SQLITE_UTF8, context, fnEval, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ora_with_cycle", 0, flags, context, raise<32044>, nullptr, nullptr,
                               nullptr);
    sqlite3_create_function_v2(db, "ora_check_option", 0, flags, context, raise<1402>, nullptr, nullptr,
                               nullptr);
}

} // namespace engine
