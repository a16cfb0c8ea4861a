#pragma once

// What the native package bodies share: their arguments read by name, names passed as data
// and the errors the packages raise themselves.

#include "engine/exec/BuiltinPackageCalls.h"
#include "engine/exec/ExecContext.h"

#include <functional>

namespace engine::exec::builtin {

class Arguments
{
public:
    explicit Arguments(const std::vector<BuiltinCallArg> &args) : m_args(args) {}
    // The argument's value: nullopt when it is NULL or was left to its default.
    std::optional<QString> text(const char *name) const;
    bool given(const char *name) const;
    // A BOOLEAN: the default when omitted, FALSE when NULL.
    bool boolean(const char *name, bool byDefault) const;
    // A number as an integer: the default when omitted or NULL.
    qint64 integer(const char *name, qint64 byDefault) const;

private:
    const BuiltinCallArg *find(const char *name) const;
    const std::vector<BuiltinCallArg> &m_args;
};

// A name given as data, the way the packages read it: in double quotes it is taken as it
// stands, otherwise folded to upper case. Never SQL.
QString dataName(const QString &value);
// [schema.]name as data (each part by dataName); the schema defaults to defaultOwner.
std::pair<QString, QString> qualifiedDataName(const QString &value, const QString &defaultOwner);

// An error a package raises with its own text (the user-defined range ORA-20000 to -20999).
[[noreturn]] void raisePackageError(int code, const QString &text);

// The package's work in a transaction of its own (the packages commit), or inside the
// caller's open transaction when it asks for no commit.
void inOwnTransaction(ExecContext &ctx, bool commit, const std::function<void()> &work);

// Whether a user or role (PUBLIC included) of that name exists.
bool granteeExists(ExecContext &ctx, const QString &name);

bool callStats(ExecContext &ctx, const QString &subprogram, const Arguments &args);
bool callWorkspaceManager(ExecContext &ctx, const QString &subprogram, const Arguments &args);
bool callQueueAdmin(ExecContext &ctx, const QString &subprogram, const Arguments &args);
bool callResourceManager(ExecContext &ctx, const QString &subprogram, const Arguments &args);
bool callResourceManagerPrivs(ExecContext &ctx, const QString &subprogram, const Arguments &args);

} // namespace engine::exec::builtin
