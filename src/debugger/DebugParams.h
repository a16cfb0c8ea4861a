#pragma once

// The parameters of a stored unit to be debugged and the two blocks made from them: the
// check block, which assigns the entered values to variables of the parameters' types so that
// the server judges them, and the debug block, which declares a variable per parameter, assigns
// the entered values and calls the unit. Pure text; the dialog and the launch run them.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace debugger {

// One row of ALL_ARGUMENTS as the launch reads it; an empty text stands for NULL.
struct ArgumentRow
{
    QString argumentName;
    QString dataType;
    QString inOut;
    int dataLevel = 0;
    int position = 0;
    QString plsType;
};

// One row of the parameter grid, its columns by name.
struct ParamRow
{
    QString name;         // shown: the argument's name, or "[ RESULT ]"
    QString dataType;     // DATA_TYPE
    QString value;        // what the user typed; empty stands for NULL
    QString inOut;        // "IN", "OUT" or "IN/OUT"
    QString argumentName; // ARGUMENT_NAME; empty for a function's result
    int dataLevel = 0;
    int position = 0;
    QString plsType; // the type the blocks declare

    bool isResult() const { return argumentName.isEmpty() && dataLevel == 0 && position == 0; }
    bool isParameter() const { return !isResult(); }
    // A parameter the user gives a value for.
    bool isInput() const { return isParameter() && position > 0 && inOut != QLatin1String("OUT"); }
};

// A subprogram of a package: its name and, for an overloaded one, its OVERLOAD.
struct Subprogram
{
    QString name;
    QString overload;
    bool operator==(const Subprogram &other) const = default;
};

// How an entered value is written into the debug block.
enum class ValueGroup
{
    None, // not a scalar type
    Numeric,
    Boolean,
    Character,
    DateTime
};

// The PLS_TYPE names a parameter passed IN or IN/OUT may have, compared exactly.
const QStringList &scalarTypes();
ValueGroup valueGroup(const QString &plsType);
bool isScalarType(const QString &plsType);

// A value a BOOLEAN parameter accepts: TRUE or FALSE in any case (blanks around ignored).
bool isBooleanValue(const QString &value);
// The index of the first input row of type BOOLEAN whose value is neither empty nor TRUE or
// FALSE; -1 when there is none. Such a value is refused before any block is built.
int firstInvalidBooleanInput(const QList<ParamRow> &rows);

// The grid's caption of a function's result.
QString resultRowName();

// The index of the first argument row passed IN or IN/OUT at the top level whose type is not
// scalar; -1 when every one is.
int firstNonScalarArgument(const QList<ArgumentRow> &rows);
// The grid rows of the argument rows: a function's result as "[ RESULT ]", every top-level
// named argument by its name; an argument without a name (the row of a subprogram without
// arguments) and the parts of composite types are left out.
QList<ParamRow> gridRows(const QList<ArgumentRow> &rows);

// A dictionary name as the blocks write it: in double quotes where a plain identifier could
// not name it (lower case, blanks, reserved words).
QString writtenName(const QString &name);
// The type a block declares a row's variable with. The character types that need a length
// get one: the longest PL/SQL string for the varying ones, and for CHAR, CHARACTER and NCHAR
// the entered value's length (1 when empty), since a longer one would be padded with blanks;
// a row the user gives no value (OUT, the result) gets the longest.
QString declaredType(const ParamRow &row);

// The check block; empty when no row is an input row (nothing to check).
QStringList checkBlock(const QList<ParamRow> &rows);

struct DebugBlockText
{
    QStringList lines;
    int callLine = 0; // from 0
};

// The debug block calling owner.object (a procedure or function; subprogram empty) or
// owner.object.subprogram (a package's); resultVariable holds a function's result.
DebugBlockText debugBlock(const QList<ParamRow> &rows, const QString &owner, const QString &object,
                          const QString &subprogram, const QString &resultVariable);
// The block of a unit without parameters: BEGIN, the call, END; the call on line 1.
DebugBlockText plainCallBlock(const QString &owner, const QString &object, const QString &subprogram);

// Draws a number from 0 to bound - 1.
using RandomDraw = std::function<int(int bound)>;
// The program's draw; tests replace it (an empty function restores the random one).
RandomDraw randomDraw();
void setRandomDraw(RandomDraw draw);
// 30 letters, each drawn from A to Z.
QString randomVariableName(const RandomDraw &draw);
// A name drawn again until it differs from the ARGUMENT_NAME of every row.
QString resultVariableName(const QList<ParamRow> &rows, const RandomDraw &draw);

// The launch's refusals and the check's failure.
namespace launchtexts {
QString noDebugPackage();        // "DBMS_DEBUGパッケージが存在しません。"
QString insufficientPrivilege(); // "権限が不足しています。"
QString noDebugInfo();           // the unit was compiled without debug information
QString noSubprograms(); // "パッケージのサブプログラムが見つかりませんでした。"
QString nonScalarParameter(); // "入力パラメータにスカラー型以外のデータ型が使用されています。"
QString invalidParameter(const QString &error); // "入力パラメータが正しくありません。\n" + error
// The same for a BOOLEAN parameter given neither TRUE nor FALSE, naming the parameter.
QString invalidBoolean(const QString &name);
// The privileges a debug run needs, in the order they are tested.
QStringList requiredPrivileges();
} // namespace launchtexts

} // namespace debugger
