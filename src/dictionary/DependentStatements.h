#pragma once

// The dictionary statements of the dependents' re-marking, in the manner of
// DictStatements.h: each with its ALL_ form, names joined as quoted literals, the
// blank after each piece kept.

#include "dictionary/DictStatements.h"

#include <optional>

namespace dict {

// The views and stored units (view, function, procedure, trigger, package, package
// body) that depend directly on owner.name, ordered by owner, type and name: OWNER,
// NAME, TYPE. Without a referenced type every object of that owner and name counts.
DictStatement dependents(const QString &owner, const QString &name,
                         const std::optional<QString> &referencedType);
// OBJECT_NAME and STATUS of the owner's object of that name and type; no row when it
// does not exist.
DictStatement objectStatus(const QString &owner, const QString &name, const QString &type);

} // namespace dict
