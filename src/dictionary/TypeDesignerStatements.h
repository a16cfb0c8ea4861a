#pragma once

// The dictionary statements of the type designer and its method dialog, in the manner
// of DictStatements.h: each with its ALL_ form, names joined as quoted literals, the
// blank after each piece kept. The type owners and a schema's type names are those of
// TableDesignerStatements.h, a type's TYPECODE and COLL_TYPE those of
// DependencyStatements.h.

#include "dictionary/DependencyStatements.h"
#include "dictionary/DictStatements.h"

namespace dict {

// COLL_TYPE, UPPER_BOUND, ELEM_TYPE_OWNER, ELEM_TYPE_NAME, LENGTH, PRECISION, SCALE and
// ELEM_TYPE_MOD of a collection type.
DictStatement collectionType(const QString &owner, const QString &name);
// ATTR_NAME, ATTR_TYPE_MOD, ATTR_TYPE_OWNER, ATTR_TYPE_NAME, LENGTH, PRECISION and SCALE
// of an object type's attributes in their declared order.
DictStatement typeAttributes(const QString &owner, const QString &name);
// METHOD_NAME, METHOD_TYPE, METHOD_NO, PARAMETERS and RESULTS in method-number order.
DictStatement typeMethods(const QString &owner, const QString &name);
// PARAM_NAME, PARAM_MODE, PARAM_TYPE_OWNER, PARAM_TYPE_NAME, PARAM_TYPE_MOD and PARAM_NO
// of one method (methodNo unquoted), SELF left out when withoutSelf.
DictStatement methodParameters(const QString &owner, const QString &name, const QString &methodNo,
                               const QString &methodName, bool withoutSelf);
// RESULT_TYPE_MOD, RESULT_TYPE_OWNER and RESULT_TYPE_NAME of one method.
DictStatement methodResult(const QString &owner, const QString &name, const QString &methodName,
                           const QString &methodNo);
// TEXT of the type specification's source in line order.
DictStatement typeSource(const QString &owner, const QString &name);
// LINE and TEXT of the type body's source in line order.
DictStatement typeBodySource(const QString &owner, const QString &name);

} // namespace dict
