#pragma once

// The sixteen designers the worksheet opens, and what their openers differ in: the
// tree and node test, the SELECT ANY DICTIONARY test, the existence query, the kind
// word and the captions. No widget: the openers' window side is DesignerOpeners.h.

#include "core/ObjectKinds.h"
#include "dictionary/DictStatements.h"

#include <QString>

#include <optional>

namespace objcmd {

// The designers are the kinds of the one list (core/ObjectKinds.h).
using DesignerKind = objkind::ObjectKind;
inline constexpr int kDesignerKindCount = objkind::kObjectKindCount;

// The designer's modes (the worksheet's EditorMode).
enum Mode
{
    CreateMode = 0,
    CreateLikeMode = 1,
    EditMode = 2,
    ReferenceMode = 3,
    IndexOfTableMode = 4
};

// Whether the designer's objects live in the security tree (users, roles, profiles).
using objkind::isSecurityKind;
// The kind string of the object tree ("TABLE", ...; a type by typeKind: "VARRAY",
// "NESTED TABLE" or "OBJECT TYPE"), or "USER", "ROLE", "PROFILE".
using objkind::treeKind;
// The kind word of captions and messages ("順序", "VARRAY型", "ユーザー", ...).
QString kindWord(DesignerKind kind, int typeKind = 0);
// The name of the designer's global ("fmTable", ...).
QString globalName(DesignerKind kind);
// The caption of a designer opened in mode: the kind word + " - 作成", " - 類似作成",
// " - 編集" or " - 参照" (modes 3 and 4).
QString designerCaption(const QString &kindWord, int mode);

// Whether the opener needs a focused object node (level 2) in that mode: every
// mode but create, the index opener in create-like mode only.
bool needsObjectNode(DesignerKind kind, int mode);
// Whether the opener first tests SELECT ANY DICTIONARY (users and roles, every mode).
bool needsDictionaryPrivilege(DesignerKind kind);
// The existence query of a schema object (DBA_ and ALL_ forms); none for the
// security kinds.
std::optional<dict::DictStatement> objectExistsQuery(DesignerKind kind, const QString &owner,
                                                     const QString &name);
// The existence query of a principal (DBA_ only); empty for the schema kinds.
QString principalExistsQuery(DesignerKind kind, const QString &name);

} // namespace objcmd
