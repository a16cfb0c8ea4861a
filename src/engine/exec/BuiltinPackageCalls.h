#pragma once

// The native bodies of the seeded SYS packages whose subprograms are procedures: the
// PL/SQL interpreter hands a call of SYS.<package>.<subprogram> here with its arguments
// already matched to the declared parameters.

#include <QString>

#include <optional>
#include <vector>

namespace engine::exec {

class ExecContext;

// parameter name upper case; NULL = nullopt; numbers as Oracle's decimal text, BOOLEAN as
// "TRUE"/"FALSE", dates as 'YYYY-MM-DD HH24:MI:SS'
struct BuiltinCallArg
{
    QString name;
    std::optional<QString> text;
};

// Runs SYS.<package>.<subprogram> (upper case) natively. Arguments are matched to the declared
// parameters by the caller (named and positional resolved to names); omitted parameters with
// defaults are absent from the list. Raises OraException on failure. Returns false when this
// package/subprogram is not implemented here.
bool callBuiltinProcedure(ExecContext &ctx, const QString &package, const QString &subprogram,
                          const std::vector<BuiltinCallArg> &args);

} // namespace engine::exec
