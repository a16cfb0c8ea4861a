#pragma once

// The direct children of an expression that the translator's walks descend into: a call's
// arguments, a CASE's WHEN and THEN terms and its ELSE.

#include "engine/sql/Ast.h"

namespace engine::tr {

template <class F>
void forEachChild(const ast::Expr &e, F &&f)
{
    for (const auto &a : e.args)
        if (a)
            f(*a);
    for (const auto &w : e.whens) {
        if (w.first)
            f(*w.first);
        if (w.second)
            f(*w.second);
    }
    if (e.elseExpr)
        f(*e.elseExpr);
}

} // namespace engine::tr
