#pragma once

// The PL/SQL compiler's messages (PLS-nnnnn), kept beside OraError's catalogue: the number,
// Oracle's text and the Japanese text, with %1, %2 ... for the arguments. The follow-up
// lines a statement or declaration leaves ("PL/SQL: Statement ignored") have number 0.

#include "engine/OraError.h"

namespace engine::plsql {

// "PLS-00201: identifier 'X' must be declared"; an unknown number keeps its number.
QString plsMessage(int number, Language language, const QStringList &args = {});

// The follow-ups: "PL/SQL: Statement ignored", "PL/SQL: Item ignored",
// "PL/SQL: SQL Statement ignored"; and a SQL error inside a unit, "PL/SQL: ORA-00942: ...".
enum class FollowUp
{
    Statement,
    Item,
    SqlStatement
};
QString followUpMessage(FollowUp kind, Language language);
QString sqlErrorInUnit(const QString &oraMessage); // "PL/SQL: " + the ORA- message

// Whether the table has a number (tests keep the table sorted and whole).
bool hasPlsMessage(int number);

} // namespace engine::plsql
