#pragma once

// The dictionary statements of the view designer, in the manner of DictStatements.h:
// each with its ALL_ form, names joined as quoted literals, the blank after each piece
// kept.

#include "dictionary/DictStatements.h"

namespace dict {

// ---- loading ----
// TEXT of the view: its query as stored, with the restriction clause it was created with.
DictStatement viewText(const QString &owner, const QString &view);
// COLUMN_NAME of the view's columns in column order.
DictStatement viewColumns(const QString &owner, const QString &view);
// COMMENTS of the view.
DictStatement viewComment(const QString &owner, const QString &view);
// STATUS of the view, its object type compared in upper case.
DictStatement viewLoadStatus(const QString &owner, const QString &view);
// CONSTRAINT_NAME of the view's constraints.
DictStatement viewConstraints(const QString &owner, const QString &view);

// ---- saving ----
// VIEW_NAME when the owner has a view of that name.
DictStatement viewNameInUse(const QString &owner, const QString &view);
// Every column of the owner's check-option constraints of that name (a row names its
// view in TABLE_NAME).
DictStatement checkOptionConstraint(const QString &owner, const QString &constraint);
// STATUS of the view after it was saved.
DictStatement savedViewStatus(const QString &owner, const QString &view);
// OBJECT_NAME and STATUS of the view, for its tree node (the drop's read of the view).
DictStatement viewNode(const QString &owner, const QString &view);

} // namespace dict
