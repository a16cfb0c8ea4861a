#pragma once

// The PL/SQL parser: anonymous blocks and every stored kind (procedures, functions, package
// headers and bodies, type bodies, trigger bodies including CALL). Embedded SQL goes
// through the SQL parser. A syntax error comes back as PLS-00103 at the symbol's line and
// column; nothing here throws.

#include "engine/plsql/PlsqlAst.h"

#include <optional>

namespace engine::plsql {

struct SyntaxError
{
    Pos pos;
    int number = 103;
    QString text; // the whole message, "PLS-00103: Encountered the symbol ..."
};

struct ParseResult
{
    std::shared_ptr<Unit> unit; // null when error is set
    std::optional<SyntaxError> error;
};

// kind: "BLOCK", "TRIGGER" (the body only: DECLARE/BEGIN/CALL ...), or a stored kind whose
// text starts with its kind keyword ("PROCEDURE p ...", "PACKAGE BODY p ...") as DBA_SOURCE
// keeps it. Lines and columns count from the start of text.
// Messages are in language.
ParseResult parseUnit(const QString &text, const QString &kind, Language language = Language::English);

// LINE and POSITION (1-based) of an offset in a text.
Pos positionOf(const QString &text, int offset);

} // namespace engine::plsql
