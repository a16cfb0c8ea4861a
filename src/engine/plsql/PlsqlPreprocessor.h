#pragma once

// Conditional compilation: the text a PL/SQL unit is compiled from, its $IF/$ELSIF/$ELSE/$END
// selections made, its $ERROR directives raised and its $$ inquiry directives replaced by
// their values, under the compiler settings the unit is compiled with. Text left out becomes
// blanks (line ends kept), so lines and most columns stay those of the source.

#include "engine/plsql/PlsqlAst.h"

#include <QHash>

#include <functional>
#include <optional>
#include <vector>

namespace engine::plsql {

// The compiler settings a unit is compiled with and keeps (*_PLSQL_OBJECT_SETTINGS).
struct CompilerSettings
{
    int optimizeLevel = 2;
    QString codeType = QStringLiteral("INTERPRETED");
    bool debug = false;
    QString warnings = QStringLiteral("DISABLE:ALL");
    QString nlsLengthSemantics = QStringLiteral("BYTE");
    QString ccflags; // PLSQL_CCFLAGS as set
    QString plscopeSettings = QStringLiteral("IDENTIFIERS:NONE");
};

// A value of a static expression: BOOLEAN, PLS_INTEGER or VARCHAR2, or NULL.
struct StaticValue
{
    enum Kind
    {
        Null,
        Boolean,
        Integer,
        Text
    };
    Kind kind = Null;
    bool boolean = false;
    qint64 integer = 0;
    QString text;
};

// PLSQL_CCFLAGS 'name:value, ...' with each value TRUE, FALSE, NULL or a PLS_INTEGER literal;
// a later name wins over an earlier one. Empty when the text is malformed.
std::optional<QHash<QString, StaticValue>> parseCcflags(const QString &text);

// Whether PLSQL_WARNINGS keeps warning number as a warning (1), as an error (2), or not (0).
int warningDisposition(const QString &warnings, int number);

enum class ConstantLookup
{
    Missing,   // no such package
    NotStatic, // the package has no static BOOLEAN or PLS_INTEGER constant of that name
    Found
};
// A package constant named in a static expression (package.constant or schema.package.constant).
using ConstantResolver = std::function<ConstantLookup(const QStringList &names, StaticValue *value)>;

struct PreprocessMessage
{
    Pos pos;
    QString text;
    int number = 0;
    bool warning = false; // PLW- (kept beside the errors, the unit stays VALID)
};

struct PreprocessInput
{
    QString source;
    QString unitName; // empty for an anonymous block: $$PLSQL_UNIT is NULL there
    CompilerSettings settings;
    Language language = Language::English;
    ConstantResolver constant; // may be empty: every package constant is then missing
};

struct PreprocessOutput
{
    QString text;                            // the source when it has no directive
    std::vector<PreprocessMessage> messages; // an error stops at the first one
    bool failed() const
    {
        for (const PreprocessMessage &m : messages)
            if (!m.warning)
                return true;
        return false;
    }
};

PreprocessOutput preprocess(const PreprocessInput &input);

// Whether text may hold a directive at all (a '$' outside an identifier): texts without one
// are compiled as they are.
bool mayHoldDirectives(const QString &text);

} // namespace engine::plsql
