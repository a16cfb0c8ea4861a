#pragma once

// One call of a DBMS_DEBUG block as the debugger makes it: the binds declared by name, type and
// direction with the in values, the block executed, the outs read and the parameter list
// cleared again, also when the call raises, so that the next call starts clean.

#include "oradb/OraQuery.h"

#include <QMap>
#include <QString>
#include <QVariant>

#include <initializer_list>

namespace debugger {

struct DebugBind
{
    const char *name;
    OraParam::DataType type;
    OraParam::Direction direction;
    QVariant value;
};

inline constexpr auto BindInt = OraParam::DataType::Integer;
inline constexpr auto BindStr = OraParam::DataType::String;
inline constexpr auto BindIn = OraParam::Direction::Input;
inline constexpr auto BindOut = OraParam::Direction::Output;

// Only the declaration, for a call that runs non-blocking; its outs are read once it ended.
void declareBinds(OraQuery &q, std::initializer_list<DebugBind> binds);

// The outs by name (a NULL out is a null QVariant).
QMap<QString, QVariant> callBlock(OraQuery &q, const QString &block,
                                  std::initializer_list<DebugBind> binds = {});

// An integer out; none when it is NULL.
int intOut(const QMap<QString, QVariant> &out, const char *name, int none = -1);
// A text out; empty when it is NULL.
QString textOut(const QMap<QString, QVariant> &out, const char *name);

} // namespace debugger
