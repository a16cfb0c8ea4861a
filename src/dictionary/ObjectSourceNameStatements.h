#pragma once

// The name lists of the object source window: the objects of one kind in one schema
// (or the one object the window was opened on), and the roles, profiles or users of
// the security tree. Names are joined in as quoted literals, each followed by a blank.

#include "dictionary/DictStatements.h"

#include <QString>

namespace dict {

// The names of a schema kind (the object tree's kind string: "TABLE", "INDEX" ...
// "DB LINK") owned by owner, in name order; object narrows the list to that one name
// when it is not empty. The name is the first field. The ALL_ form differs only in
// the view read. An unknown kind gives empty texts.
DictStatement objectSourceNames(const QString &kind, const QString &owner, const QString &object);

// The names of the roles (sourceKind 1), profiles (2) or users (3), or only name when
// it is not empty; DBA_ views only. Any other kind gives an empty text.
QString securitySourceNames(int sourceKind, const QString &name);

} // namespace dict
