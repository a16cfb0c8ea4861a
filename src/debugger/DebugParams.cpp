/*
 * Turns a stored unit's argument rows into PL/SQL text for a debug run. gridRows keeps the
 * top-level arguments and the function result, and the value group of each type decides how a
 * typed value is written. checkBlock only assigns the inputs, so the server can reject a bad
 * value, while debugBlock assigns them and calls the unit. The check has to succeed first, because
 * the debug block writes numbers unquoted. The replaceable random draw is the one piece of state
 * that changes.
 */
#include "debugger/DebugParams.h"

#include "core/IdentifierQuoting.h"
#include "sqltext/SqlQuote.h"

#include <QRandomGenerator>

namespace debugger {

namespace {

const QStringList &numericTypes()
{
    static const QStringList t = {
        QStringLiteral("BINARY_DOUBLE"), QStringLiteral("BINARY_FLOAT"), QStringLiteral("BINARY_INTEGER"),
        QStringLiteral("DEC"),           QStringLiteral("DECIMAL"),      QStringLiteral("DOUBLE PRECISION"),
        QStringLiteral("FLOAT"),         QStringLiteral("INT"),          QStringLiteral("INTEGER"),
        QStringLiteral("NATURAL"),       QStringLiteral("NATURALN"),     QStringLiteral("NUMBER"),
        QStringLiteral("NUMERIC"),       QStringLiteral("PLS_INTEGER"),  QStringLiteral("POSITIVE"),
        QStringLiteral("POSITIVEN"),     QStringLiteral("REAL"),         QStringLiteral("SIGNTYPE"),
        QStringLiteral("SMALLINT")};
    return t;
}

// The RAW types belong here because their values are also written as string literals, which PL/SQL
// converts from hex digits.
const QStringList &characterTypes()
{
    static const QStringList t = {
        QStringLiteral("CHAR"),     QStringLiteral("CHARACTER"), QStringLiteral("LONG"),
        QStringLiteral("LONG RAW"), QStringLiteral("NCHAR"),     QStringLiteral("NVARCHAR2"),
        QStringLiteral("RAW"),      QStringLiteral("ROWID"),     QStringLiteral("STRING"),
        QStringLiteral("UROWID"),   QStringLiteral("VARCHAR"),   QStringLiteral("VARCHAR2")};
    return t;
}

const QStringList &dateTimeTypes()
{
    static const QStringList t = {QStringLiteral("DATE"),
                                  QStringLiteral("TIMESTAMP"),
                                  QStringLiteral("TIMESTAMP WITH TIMEZONE"),
                                  QStringLiteral("TIMESTAMP WITH LOCAL TIMEZONE"),
                                  QStringLiteral("INTERVAL YEAR TO MONTH"),
                                  QStringLiteral("INTERVAL DAY TO SECOND")};
    return t;
}

// A Boolean value goes into the blocks as a keyword, never as the text typed: anything but
// TRUE and FALSE is written as a string literal, which no BOOLEAN accepts.
QString booleanValue(const ParamRow &row)
{
    // The keyword is trimmed and put in upper case, so " true " is written as TRUE.
    if (isBooleanValue(row.value))
        return row.value.trimmed().toUpper();
    return sqltext::quoteLiteral(row.value);
}

// The value as the check block writes it: a string literal for every group but Boolean.
QString checkValue(const ParamRow &row)
{
    // An empty value stands for NULL in both blocks, so the two must treat it alike.
    if (row.value.isEmpty())
        return QStringLiteral("NULL");
    if (valueGroup(row.plsType) == ValueGroup::Boolean)
        return booleanValue(row);
    return sqltext::quoteLiteral(row.value);
}

// The value as the debug block writes it: numbers as typed (the check has read them as
// numbers), Booleans as their keyword, the rest quoted.
QString blockValue(const ParamRow &row)
{
    if (row.value.isEmpty())
        return QStringLiteral("NULL");
    // A type outside the known groups falls to the default and is quoted.
    switch (valueGroup(row.plsType)) {
    case ValueGroup::Numeric:
        return row.value;
    case ValueGroup::Boolean:
        return booleanValue(row);
    default:
        return sqltext::quoteLiteral(row.value);
    }
}

// With the value 5 for P_ID this gives "P_ID := 5;", indented by two spaces.
QString assignment(const ParamRow &row, const QString &value)
{
    return QStringLiteral("  ") + writtenName(row.argumentName) + QStringLiteral(" := ") + value +
           QStringLiteral(";");
}

QString declaration(const QString &variable, const ParamRow &row)
{
    return QStringLiteral("  ") + variable + QStringLiteral(" ") + declaredType(row) + QStringLiteral(";");
}

// A standalone unit gets two parts, such as SCOTT.RUN, and a packaged one three, such as
// SCOTT.PKG.RUN. Each part is quoted on its own, since quotes around the whole would make it a
// single identifier.
QString unitName(const QString &owner, const QString &object, const QString &subprogram)
{
    QString name = writtenName(owner) + QStringLiteral(".") + writtenName(object);
    if (!subprogram.isEmpty())
        name += QStringLiteral(".") + writtenName(subprogram);
    return name;
}

// Returns a reference to one static slot, through which setRandomDraw stores the draw that
// randomDraw reads. It starts empty.
RandomDraw &replacedDraw()
{
    static RandomDraw draw;
    return draw;
}

} // namespace

const QStringList &scalarTypes()
{
    // BOOLEAN is in none of the three lists, as valueGroup tests for it by itself, so it is added
    // here by hand.
    static const QStringList t =
        numericTypes() + QStringList{QStringLiteral("BOOLEAN")} + characterTypes() + dateTimeTypes();
    return t;
}

// The match is exact and case-sensitive: VARCHAR2 is Character, but varchar2 or VARCHAR2(10) gives
// None. A type added to one of the lists is picked up here and in scalarTypes, yet declaredType
// must also know it if it needs a length.
ValueGroup valueGroup(const QString &plsType)
{
    if (numericTypes().contains(plsType))
        return ValueGroup::Numeric;
    if (plsType == QLatin1String("BOOLEAN"))
        return ValueGroup::Boolean;
    if (characterTypes().contains(plsType))
        return ValueGroup::Character;
    if (dateTimeTypes().contains(plsType))
        return ValueGroup::DateTime;
    return ValueGroup::None;
}

bool isScalarType(const QString &plsType)
{
    return valueGroup(plsType) != ValueGroup::None;
}

QString resultRowName()
{
    return QStringLiteral("[ RESULT ]");
}

// Gives an index into the rows passed in, or -1 when there is none. Rows below level 0 are passed
// over because they describe parts of an argument whose own row is judged, and OUT arguments
// because they take no typed value.
int firstNonScalarArgument(const QList<ArgumentRow> &rows)
{
    for (int i = 0; i < rows.size(); ++i) {
        const ArgumentRow &r = rows[i];
        if (r.argumentName.isEmpty() || r.dataLevel != 0)
            continue;
        if (r.inOut != QLatin1String("IN") && r.inOut != QLatin1String("IN/OUT"))
            continue;
        if (!isScalarType(r.plsType))
            return i;
    }
    return -1;
}

bool isBooleanValue(const QString &value)
{
    const QString v = value.trimmed();
    return v.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ||
           v.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0;
}

// Gives the index of the first bad row, or -1. An empty value passes since it becomes NULL, but
// the typed word NULL is reported.
int firstInvalidBooleanInput(const QList<ParamRow> &rows)
{
    for (int i = 0; i < rows.size(); ++i) {
        const ParamRow &r = rows[i];
        if (r.isInput() && valueGroup(r.plsType) == ValueGroup::Boolean && !r.value.isEmpty() &&
            !isBooleanValue(r.value))
            return i;
    }
    return -1;
}

QList<ParamRow> gridRows(const QList<ArgumentRow> &rows)
{
    QList<ParamRow> out;
    for (const ArgumentRow &r : rows) {
        // A function's result is the row without a name at level 0 and position 0. An unnamed row
        // at position 1 is dropped, and so are the nested rows.
        const bool result = r.argumentName.isEmpty() && r.dataLevel == 0 && r.position == 0;
        if (!result && (r.argumentName.isEmpty() || r.dataLevel != 0))
            continue;
        ParamRow p;
        // The bracketed text is for display. argumentName stays empty for the result, and the
        // blocks are written from argumentName.
        p.name = result ? resultRowName() : r.argumentName;
        p.dataType = r.dataType;
        p.inOut = r.inOut;
        p.argumentName = r.argumentName;
        p.dataLevel = r.dataLevel;
        p.position = r.position;
        p.plsType = r.plsType;
        out.append(p);
    }
    return out;
}

// Declarations, assignments and calls must all take their names from here, or a quoted name in one
// place would not match its unquoted form in another.
QString writtenName(const QString &name)
{
    return sqltext::identifierAsWritten(name, NeedsDoubleQuote(name, 0));
}

// PL/SQL requires a length for variables of the varying types, and 32767 is its largest. Types in
// neither list, such as NUMBER or DATE, are declared bare.
QString declaredType(const ParamRow &row)
{
    static const QStringList varying = {QStringLiteral("VARCHAR2"), QStringLiteral("VARCHAR"),
                                        QStringLiteral("STRING"), QStringLiteral("NVARCHAR2"),
                                        QStringLiteral("RAW")};
    static const QStringList fixed = {QStringLiteral("CHAR"), QStringLiteral("CHARACTER"),
                                      QStringLiteral("NCHAR")};
    if (varying.contains(row.plsType))
        return row.plsType + QStringLiteral("(32767)");
    if (fixed.contains(row.plsType)) {
        if (!row.isInput())
            return row.plsType + QStringLiteral("(32767)");
        // A CHAR is padded with blanks to its declared length, so an input gets just the length of
        // its value: "AB" gives CHAR(2). An empty value gives CHAR(1), because a length of 0 is
        // not allowed.
        return row.plsType + QStringLiteral("(%1)").arg(std::max<qsizetype>(1, row.value.size()));
    }
    return row.plsType;
}

// Every value except a Boolean keyword or NULL is quoted, so the server has to convert it to the
// declared type. The text 1+1 for a NUMBER fails here, although it would compile unquoted in the
// debug block. Without inputs the list is empty and there is nothing to run.
QStringList checkBlock(const QList<ParamRow> &rows)
{
    QStringList declarations;
    QStringList assignments;
    for (const ParamRow &r : rows) {
        if (!r.isInput())
            continue;
        declarations.append(declaration(writtenName(r.argumentName), r));
        assignments.append(assignment(r, checkValue(r)));
    }
    if (declarations.isEmpty())
        return {};
    return QStringList{QStringLiteral("DECLARE")} + declarations + QStringList{QStringLiteral("BEGIN")} +
           assignments + QStringList{QStringLiteral("END;")};
}

// The rows must be in the order the unit declares its arguments, because the call passes them by
// position. The result variable must differ from every argument name, as both are declared in the
// same block; resultVariableName provides such a name.
DebugBlockText debugBlock(const QList<ParamRow> &rows, const QString &owner, const QString &object,
                          const QString &subprogram, const QString &resultVariable)
{
    DebugBlockText out;
    out.lines.append(QStringLiteral("DECLARE"));
    bool hasResult = false;
    QStringList arguments;
    for (const ParamRow &r : rows) {
        if (r.isResult()) {
            hasResult = true;
            out.lines.append(declaration(resultVariable, r));
        } else {
            arguments.append(writtenName(r.argumentName));
            out.lines.append(declaration(writtenName(r.argumentName), r));
        }
    }
    out.lines.append(QStringLiteral("BEGIN"));
    out.lines.append(QString());
    for (const ParamRow &r : rows) {
        // Arguments that are not inputs get no assignment and enter the call as NULL.
        if (!r.isInput())
            continue;
        out.lines.append(assignment(r, blockValue(r)));
        out.lines.append(QString());
    }
    QString call = QStringLiteral("  ");
    if (hasResult)
        call += resultVariable + QStringLiteral(" := ");
    call += unitName(owner, object, subprogram);
    // A call without arguments is written without parentheses.
    call += arguments.isEmpty()
                ? QStringLiteral(";")
                : QStringLiteral("(") + arguments.join(QStringLiteral(", ")) + QStringLiteral(");");
    // The size before the append is the zero-based index of the call. A function with one input
    // has DECLARE at 0, two declarations, BEGIN at 3, a blank, the assignment at 5 and a blank, so
    // callLine is 7.
    out.callLine = int(out.lines.size());
    out.lines.append(call);
    out.lines.append(QString());
    out.lines.append(QStringLiteral("END;"));
    return out;
}

DebugBlockText plainCallBlock(const QString &owner, const QString &object, const QString &subprogram)
{
    DebugBlockText out;
    out.lines = QStringList{QStringLiteral("BEGIN"),
                            QStringLiteral("  ") + unitName(owner, object, subprogram) + QStringLiteral(";"),
                            QStringLiteral("END;")};
    // Zero-based as in debugBlock: the call is the second of three lines.
    out.callLine = 1;
    return out;
}

RandomDraw randomDraw()
{
    if (replacedDraw())
        return replacedDraw();
    // bounded gives 0 up to bound - 1, and a replacement has to keep to the same range.
    return [](int bound) { return int(QRandomGenerator::global()->bounded(bound)); };
}

// An empty function brings the global generator back.
void setRandomDraw(RandomDraw draw)
{
    replacedDraw() = std::move(draw);
}

// Thirty letters fit the identifier limit of older Oracle releases. The draw must return 0 to 25
// here, since at() accepts no index beyond the alphabet.
QString randomVariableName(const RandomDraw &draw)
{
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    QString name;
    name.reserve(30);
    for (int i = 0; i < 30; ++i)
        name.append(letters.at(draw(int(letters.size()))));
    return name;
}

QString resultVariableName(const QList<ParamRow> &rows, const RandomDraw &draw)
{
    // Draws again until no argument has the name. A replaced draw must therefore vary: one that
    // keeps producing a taken name would never let the loop end.
    for (;;) {
        const QString name = randomVariableName(draw);
        bool taken = false;
        for (const ParamRow &r : rows)
            taken = taken || r.argumentName == name;
        if (!taken)
            return name;
    }
}

namespace launchtexts {

QString noDebugPackage()
{
    return QStringLiteral("DBMS_DEBUGパッケージが存在しません。");
}

QString insufficientPrivilege()
{
    return QStringLiteral("権限が不足しています。");
}

QString noDebugInfo()
{
    return QStringLiteral(
        "デバッグ情報が生成されていません。\nデバッグ情報の生成後にデバッグ実行を行ってください。");
}

QString noSubprograms()
{
    return QStringLiteral("パッケージのサブプログラムが見つかりませんでした。");
}

QString nonScalarParameter()
{
    return QStringLiteral("入力パラメータにスカラー型以外のデータ型が使用されています。");
}

QString invalidParameter(const QString &error)
{
    return QStringLiteral("入力パラメータが正しくありません。\n") + error;
}

// Goes through invalidParameter so that a bad Boolean gets the same first line as an error from
// the check.
QString invalidBoolean(const QString &name)
{
    return invalidParameter(name + QStringLiteral(" ： BOOLEAN型の値はTRUEかFALSEで指定してください。"));
}

// These are Oracle system privilege names and must keep this spelling, unlike the message texts
// above.
QStringList requiredPrivileges()
{
    return {QStringLiteral("DEBUG CONNECT SESSION"), QStringLiteral("DEBUG ANY PROCEDURE"),
            QStringLiteral("EXECUTE ANY PROCEDURE")};
}

} // namespace launchtexts

} // namespace debugger
