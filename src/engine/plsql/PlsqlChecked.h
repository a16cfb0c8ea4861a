#pragma once

// What the compiler leaves beside a checked unit for those who run and step through it:
// the embedded SQL statements with their PL/SQL names turned into binds, the lines a
// debugger stops at, and the names each scope declares.

#include "engine/plsql/PlsqlAst.h"

#include <functional>

namespace engine::plsql {

// A PL/SQL name (or element, or field) inside embedded SQL, bound when the statement runs.
struct SqlBind
{
    QString bindName;       // "B1", "B2" ... as it stands in EmbeddedSql::boundText
    int offset = -1;        // where the name starts in the unit's text
    int length = 0;         // how much of the text it takes
    QString expression;     // the PL/SQL expression as written: "l_rec.sal", "l_ids(i)"
    QStringList path;       // its name's parts: "L_REC", "SAL"
    bool parameter = false; // a parameter of an enclosing subprogram (or cursor)
};

// An embedded SQL statement: where it starts (Stmt::sqlOffset, Decl::sqlOffset), its text
// with the PL/SQL names replaced by binds (INTO lists stay blanked out), and the binds in
// order of first appearance; a name used twice is one bind.
struct EmbeddedSql
{
    int sqlOffset = -1;
    QString boundText;
    std::vector<SqlBind> binds;
};

// A place a debugger can stop at: a statement, or a declaration with an initial value.
struct ExecutableLine
{
    Pos pos;
    bool declaration = false;
    int scope = -1; // index into CheckedScopes: the innermost scope around it
};

// A name a scope declares, with its type as written.
struct ScopeName
{
    QString name;
    QString kind; // VARIABLE, CONSTANT, PARAMETER, LOOP INDEX, RECORD, CURSOR, EXCEPTION, TYPE,
                  // SUBTYPE, PROCEDURE, FUNCTION
    QString type; // "NUMBER(4)", "EMP%ROWTYPE", "IN OUT" parameters' type; empty where none
    QString mode; // parameters: IN, OUT, IN OUT
    Pos pos;
};

struct CheckedScope
{
    int parent = -1; // the enclosing scope, -1 for the unit's
    Pos pos;         // where it opens
    std::vector<ScopeName> names;
};

// Finds the names of a parsed SQL statement that are not its own (columns, aliases, sources):
// for a name chain or call whose root is not one of them, `plsqlParts` answers whether it is
// a PL/SQL reference (true) or something SQL knows (a function, a sequence: false);
// `columnsOf` answers a table's columns (false when not known). Each reference found comes
// back with the range of sqlText it takes.
struct SqlOuterName
{
    int offset = 0; // in sqlText
    int end = 0;
    QStringList path;
    bool call = false; // an element or call: l_ids(i)
};
std::vector<SqlOuterName> findPlsqlNamesInSql(
    const ast::Statement &sql, const QString &sqlText,
    const std::function<bool(const QStringList &parts, bool call)> &plsqlParts,
    const std::function<bool(const ast::QualifiedName &table, QSet<QString> *columns)> &columnsOf);

// The text with each :NAME.FIELD (a trigger's :NEW.COL) turned into a plain bind of the same
// length, for the SQL parser; `spans` receives their [start, end) in the text.
QString maskCorrelationNames(const QString &text, std::vector<std::pair<int, int>> *spans);
// The text with each element's or result's field (tab(i).field) turned into a plain bind of the
// same length, with the places it took.
QString maskElementFields(const QString &text, std::vector<std::pair<int, int>> *spans);

} // namespace engine::plsql
