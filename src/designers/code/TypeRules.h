#pragma once

// The type designer's rules, free of windows and of the database: the type as the
// form holds it (a VARRAY, a nested table or an object type with its attributes,
// methods and body), the CREATE TYPE and CREATE TYPE BODY statements and the save's
// steps built from it, the element and attribute type rules, and the readings of the
// dictionary's rows into the form's texts.

#include "objcmd/DesignerSteps.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace TypeRules {

// The kinds, as the worksheet's TypeKind and the kind radios' tags number them.
enum Kind
{
    VArray = 0,
    NestedTable = 1,
    ObjectType = 2
};

// The refusals of the designer and its dialogs.
inline const QString kSizeMissing = QStringLiteral("サイズが入力されていません。");
inline const QString kLengthMissing = QStringLiteral("長さが入力されていません。");
inline const QString kAttributeNameMissing = QStringLiteral("属性名が入力されていません。");
inline const QString kMethodNameMissing = QStringLiteral("メソッド名が入力されていません。");

// The built-in item of the schema lists.
inline const QString kNoSchema = QStringLiteral("<なし>");

// The ten built-in element, attribute and return types, in list order.
const QStringList &builtinTypes();
// The parameter types: the same without NCLOB.
const QStringList &parameterTypes();
// The directions of a parameter.
const QStringList &directions();
// The method kinds of the method dialog.
const QStringList &methodKinds();

// The window size key and default height of a kind (the width is 426 for all).
QString sizeKey(int kind);
int defaultHeight(int kind);
constexpr int kDefaultWidth = 426;
// The height the input panel takes when the SQL panel is shown.
int typePanelHeight(int kind);

// ---- the numeric boxes of a built-in type ----
enum class BoxState
{
    Editable,
    Locked,
    ClearedLocked
};
// The length (precision) box for a built-in type; a type outside the list keeps an
// editable box, so that a length it has stays visible and can be changed.
BoxState sizeState(const QString &type);
// The scale box: editable for NUMBER only.
BoxState scaleState(const QString &type);
// Whether the type needs a length to be created: VARCHAR2 and RAW.
bool lengthRequired(const QString &type);

// ---- the type as the form holds it ----
struct Attribute
{
    QString name;   // dxAttributeName: bare, without enclosing quotes
    QString schema; // dxAttrSchema: owner of a user-defined type, else empty
    QString type;   // dxAttrType
    QString size;   // dxAttrSize: length, or precision of NUMBER and FLOAT
    QString scale;  // dxAttrScale
    QString mod;    // dxElemTypeMod: "REF" or empty
    bool operator==(const Attribute &other) const = default;
};

struct Parameter
{
    QString name;
    QString schema; // empty for a built-in type
    QString type;
    QString ref; // "REF" or empty
    QString direction;
    QString no; // PARAM_NO of a loaded parameter
    bool operator==(const Parameter &other) const = default;
};

struct Method
{
    QString name;        // dxMethodName
    QString kind;        // "FUNCTION", "PROCEDURE", "MAP" or "ORDER"
    QString result;      // dxMethodResult: as written after RETURN; empty for a procedure
    QString resultOwner; // dxResultOwner
    QString resultName;  // dxResultName
    QString resultRef;   // dxResultRef: any non-empty text means REF
    QString pragma;      // dxMethodPragma: "WNDS,WNPS" ...
    QString no;          // dxMethodNo
    QList<Parameter> parameters;
    bool operator==(const Method &other) const = default;
};

struct TypeDefinition
{
    int kind = VArray;
    int mode = 0;         // the designer's EditorMode (2 writes CREATE OR REPLACE)
    QString owner;        // cmbTypeSchema
    QString name;         // edtTypeName as typed: may stand between double quotes
    QString bound;        // dxLength
    QString elemSchema;   // cmbDataSchema: kNoSchema for a built-in element
    QString elemType;     // cmbDataType
    QString size;         // dxSize
    QString scale;        // dxScale
    bool elemRef = false; // cbReference
    QList<Attribute> attributes;
    QList<Method> methods;
    QString body; // memTypeBody: the body's inner text
    bool operator==(const TypeDefinition &other) const = default;
};

// The name without one pair of enclosing double quotes.
QString bareName(const QString &typed);
// A name as the statements write it: in double quotes when it needs them.
QString written(const QString &name);

// A built-in type with its length (precision) and scale as the statements and the
// attribute grid write it: NUMBER(p, s), NUMBER(p) or NUMBER; FLOAT(p); T(len) or T.
QString builtinTypeText(const QString &type, const QString &size, const QString &scale);
// The attribute grid's display text: owner.type for a user-defined type, else the
// built-in form.
QString attributeDisplay(const Attribute &attribute);

// The type statement (edtType).
QString typeStatement(const TypeDefinition &type);
// The body statement (edtTypeBody): a line break, CREATE [OR REPLACE] TYPE BODY, the
// inner text and END; or empty when the body is blank.
QString bodyStatement(const TypeDefinition &type);
// The preview: the type statement, a line break and the body statement.
QString preview(const TypeDefinition &type);
bool bodyIsBlank(const QString &body);

// The statements a save sends: the type statement (it creates the type in modes 0 and
// 1), left out when typeRan is that very text (it ran in a save that failed at the
// body), then the body statement when the body is not blank.
DesignerSteps saveSteps(const TypeDefinition &type, const QString &typeRan);

// ---- loading ----
// An attribute from a DBA_TYPE_ATTRS row: the size is PRECISION for NUMBER and FLOAT,
// else LENGTH; the scale is kept for NUMBER only.
Attribute attributeFromDictionary(const QString &name, const QString &mod, const QString &owner,
                                  const QString &type, const QString &length, const QString &precision,
                                  const QString &scale);
// The element size of a collection row: PRECISION for NUMBER and FLOAT, else LENGTH.
QString elementSize(const QString &type, const QString &length, const QString &precision);
// The method kind from METHOD_TYPE and RESULTS.
QString methodKind(const QString &methodType, const QString &results);
// The text after RETURN: owner.name, or the name alone.
QString resultText(const QString &owner, const QString &name);
// The stored source's TEXT rows as lines: each split at line feeds, a last piece
// without a line feed kept when not empty.
QStringList sourceLines(const QStringList &texts);
// The flags of the method's PRAGMA RESTRICT_REFERENCES in the type's source
// ("WNDS,WNPS"), or empty.
QString pragmaFlags(const QStringList &sourceLines, const QString &methodName);
// The body's inner text: from after the first whole-word AS or IS that follows
// TYPE BODY and the type's name in the body's header (literals and comments do not
// count), to before the body's final END, trimmed; empty
// without a body or a final END.
QString bodyInnerText(const QStringList &bodyLines);

// ---- the dialogs ----
// The pragma text of the checked flags in the order WNDS, WNPS, RNDS, RNPS.
QString pragmaText(bool wnds, bool wnps, bool rnds, bool rnps);

} // namespace TypeRules
