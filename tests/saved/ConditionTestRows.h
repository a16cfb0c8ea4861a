/*
 * Inline builders that turn plain arguments into condition rows, sort rows and whole tab contents,
 * so that a test can nest row() calls inside tab() and the code has the shape of the tree it
 * builds.
 */
#pragma once

#include "saved/ConditionTree.h"

// Short forms for the condition trees the display-conditions tests build.
namespace conditiontest {

inline Conditions::ConditionRow row(const QString &connector, const QString &field, const QString &op,
                                    const QString &value,
                                    const QList<Conditions::ConditionRow> &children = {})
{
    Conditions::ConditionRow r;
    r.connector = connector;
    r.field = field;
    r.op = op;
    r.value = value;
    r.children = children;
    return r;
}

inline Conditions::OrderRow order(const QString &field, const QString &kind = QStringLiteral("0"),
                                  const QString &nulls = QStringLiteral("0"))
{
    return {field, kind, nulls};
}

inline Conditions::TabContent tab(const QList<Conditions::ConditionRow> &where,
                                  const QList<Conditions::OrderRow> &orderRows = {},
                                  const QStringList &recent = {})
{
    Conditions::TabContent t;
    t.where = where;
    t.order = orderRows;
    t.recentValues = recent;
    return t;
}

} // namespace conditiontest

// Needed by the data-driven tests: addColumn and QFETCH carry a TabContent only if Qt's meta-type
// system knows it.
Q_DECLARE_METATYPE(Conditions::TabContent)
