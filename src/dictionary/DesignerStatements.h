#pragma once

// The dictionary statements of the designer openers and the designers' save step.

#include "dictionary/DictStatements.h"

#include <QString>

namespace dict {

// The openers' existence query of a schema object: kind is "TABLE", "INDEX",
// "SEQUENCE", "VIEW", "SYNONYM", "FUNCTION", "PROCEDURE", "TRIGGER", "PACKAGE",
// "PACKAGE BODY", "TYPE", "CLUSTER" or "DB LINK"; an unknown kind gives empty texts.
DictStatement designerObjectExists(const QString &kind, const QString &owner, const QString &name);
// The existence query of a principal on its DBA_ view (kind "USER", "ROLE" or
// "PROFILE"); empty for any other kind.
QString principalExists(const QString &kind, const QString &name);
// A row when the session's user received the privilege on owner.name.
QString objectGrantReceived(const QString &owner, const QString &name, const QString &privilege);

} // namespace dict
