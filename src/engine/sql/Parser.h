#pragma once

#include "engine/OraError.h"
#include "engine/sql/Ast.h"

namespace engine {

// Parses one Oracle SQL statement (no trailing ';' needed; one trailing ';' is accepted
// for SQL, and PL/SQL text is kept whole). Throws OraException with the offset of the
// error: ORA-00900, ORA-00933, ORA-00936, ORA-00907, ORA-00911, ORA-01756, ...
// A form that is recognised but beyond the engine comes back as an Unsupported statement
// naming it (the executor answers ORA-03001). PL/SQL units are recognised, not parsed.
ast::StatementPtr parseStatement(const QString &sql, Language language = Language::English);

} // namespace engine
