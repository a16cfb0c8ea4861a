#pragma once

// The one list of Oracle's built-in SQL functions that the engine knows: what the translator
// writes for a call in SQL, and whether PL/SQL may call the function in its own expressions.
// A name missing here is not a built-in function: SQL looks for a stored function of that
// name and PL/SQL for a declared one.

#include <QString>

#include <span>

namespace engine::fn {

// How the translator writes a call of the function.
enum class FunctionForm : quint8
{
    Call,        // `sql` over the arguments converted to `kinds`, typed by `result` and `length`
    Alias,       // written as the function `sql` names, with a result of no name
    Special,     // code of its own in translate/ (NVL2, DECODE, the aggregates, the datetime ones)
    Unsupported, // Oracle's, not offered by the engine: ORA-03001 in SQL
};

// The type of a Call's result, and of a Special one's where it is always the same.
enum class FunctionResult : quint8
{
    Other, // the code of the function decides (the arguments' types, the call's form)
    Number,
    Text,
    Date,
    Timestamp,
    Raw, // of a Call, half the first argument's length (HEXTORAW of its hexadecimal text)
};

struct BuiltinFunction
{
    const char *name;
    FunctionForm form;
    // Call: the SQLite function (functions/, register…Functions); Alias: the function it stands for.
    const char *sql = nullptr;
    // Call: the number of arguments taken; ORA-00909 outside them. Special rows check their own.
    int minArgs = 0, maxArgs = 0;
    // Call: per argument s text, n number, d date, r raw; arguments beyond are passed as none.
    const char *kinds = "";
    FunctionResult result = FunctionResult::Other;
    // Text results: -1 the first argument's length, else bytes.
    int length = -1;
    // Of a LOB the result is a CLOB; true when the function has a form of its own for it
    // (`sql` + "_lob"), bounded by SQLite's length instead of VARCHAR2's bytes.
    bool lobForm = false;
    // PL/SQL may call it in a procedural expression; otherwise PLS-00204 there (aggregates,
    // analytic functions, DECODE, DUMP, NVL2, LNNVL, WIDTH_BUCKET, ...), as Oracle's PL/SQL.
    bool plsqlCallable = true;
};

// The row of a function named in upper case, or nullptr.
const BuiltinFunction *findBuiltinFunction(const QString &name);

// Whether the function's text result is in its first text argument's character set, so that
// national text gives NVARCHAR2 (the trimming, case, substring, padding and replacing functions);
// the name in upper case.
bool keepsCharacterSet(const QString &name);
// Whether the function gives national text whatever its arguments are (NCHR, UNISTR).
bool givesNationalText(const QString &name);

// Every row, in the list's order.
std::span<const BuiltinFunction> builtinFunctions();

} // namespace engine::fn
