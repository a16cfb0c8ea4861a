#pragma once

// The PL/SQL compiler's check of one unit: the parse, then names through blocks, enclosing
// subprograms, the unit, the package header, the schema, synonyms and STANDARD, with
// the owner's directly granted privileges only (roles do not count, as on the server);
// embedded SQL against the dictionary. Its output is what the catalog keeps of a compiled
// unit: the errors in Oracle's order, the objects the names resolved to, the tree.

#include "engine/catalog/Dependencies.h"
#include "engine/plsql/PlsqlAst.h"
#include "engine/plsql/PlsqlChecked.h"
#include "engine/plsql/PlsqlPreprocessor.h"

#include <functional>

struct sqlite3;

namespace engine::plsql {

struct CompileMessage
{
    Pos pos;
    QString text;
    int number = 0;       // MESSAGE_NUMBER: 201 for PLS-00201, 942 for "PL/SQL: ORA-00942", 0 for follow-ups
    bool warning = false; // a PLW- warning: kept beside the errors, the unit stays VALID
};

struct CompileInput
{
    sqlite3 *db = nullptr;
    qint64 objectId = 0; // 0: an anonymous block
    QString owner;       // whose names and rights
    QString name;        // the unit's name
    QString kind;        // PROCEDURE, FUNCTION, PACKAGE, PACKAGE BODY, TYPE BODY, TRIGGER, BLOCK
    QString source;      // as DBA_SOURCE keeps it (a trigger: its body)
    Language language = Language::English; // of the messages: the compiling session's
    // The settings it is compiled with: its conditional compilation reads them.
    CompilerSettings settings;
    bool keepWarnings = false; // a stored unit keeps its warnings; a block's are dropped
    // A referenced unit that is INVALID is compiled first; answers its status afterwards.
    std::function<QString(qint64)> compileReferenced;
    // An anonymous block runs with its session's rights, roles included: when set, decides
    // whether an object of another schema may be used (else the owner's direct grants do).
    std::function<bool(qint64 id, const QString &owner, const QString &type)> mayUse;
};

struct CompileOutput
{
    std::shared_ptr<Unit> unit; // null after a syntax error
    std::vector<CompileMessage> messages;
    QList<catalog::DependencyTarget> dependencies;
    // For running and stepping: every embedded SQL statement with its PL/SQL names as binds,
    // the executable lines in text order, and the scopes they stand in.
    std::vector<EmbeddedSql> embeddedSql;
    std::vector<ExecutableLine> lines;
    std::vector<CheckedScope> scopes;
    const EmbeddedSql *sqlAt(int sqlOffset) const
    {
        for (const EmbeddedSql &e : embeddedSql)
            if (e.sqlOffset == sqlOffset)
                return &e;
        return nullptr;
    }
    bool valid() const
    {
        if (!unit)
            return false;
        for (const CompileMessage &m : messages)
            if (!m.warning)
                return false;
        return true;
    }
};

CompileOutput compile(const CompileInput &input);

// The settings a stored unit was compiled with (the defaults for a unit compiled before they
// were kept), and keeping them for it.
CompilerSettings storedSettings(sqlite3 *db, qint64 objectId);
void storeSettings(sqlite3 *db, qint64 objectId, const CompilerSettings &settings);
// Makes the table of the units' settings in a file that lacks it.
void ensureSettingsTable(sqlite3 *db);

// The text of a stored unit (its source as given, a trigger's body) as its compiler reads it:
// the conditional compilation resolved with the unit's stored settings; the source itself when
// it holds no directive or they fail.
QString compiledSource(sqlite3 *db, qint64 objectId, const QString &source);
// The package constants static expressions in owner's stored units name: owner's packages or
// PUBLIC's synonyms for them, each only where mayUse lets the reader name the package (when
// empty: where owner's stored code may, its direct grants only, as the compiler has it).
ConstantResolver
storedConstantResolver(sqlite3 *db, const QString &owner,
                       std::function<bool(qint64 id, const QString &owner, const QString &type)> mayUse = {});

} // namespace engine::plsql
