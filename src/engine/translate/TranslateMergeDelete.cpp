// MERGE's DELETE WHERE when the update has a WHERE condition of its own: only the rows the
// update changes may be deleted, judged on their values after the update. The rows are
// deleted before the update runs, with the condition read on the values the update would
// give them (each target column the update sets stands for its new value).
// With an INSERT branch too, the insert must still see the deleted rows as matched and its
// own rows are never deleted: the rows are marked (in the connection's temp."q$merge_rows")
// before the update and deleted after the insert.

#include "engine/translate/TranslatorImpl.h"

namespace engine::tr {

using ast::Expr;
using ast::ExprKind;
using ast::ExprPtr;

namespace {

struct Replacer
{
    const Source &target;
    const Source &source;
    const QHash<QString, ExprPtr> &values;
    const QSet<QString> &unknown; // set from a subquery: no expression stands for them
    const Translator &t;

    bool isTarget(const Expr &e) const
    {
        const auto &p = e.parts;
        if (p.size() == 2)
            return p[0].text == target.name && target.index.contains(p[1].text);
        return p.size() == 1 && target.index.contains(p[0].text) && !source.index.contains(p[0].text);
    }

    ExprPtr operator()(const ExprPtr &e) const
    {
        if (!e)
            return e;
        if (e->kind == ExprKind::Column && isTarget(*e)) {
            const QString &name = e->parts.back().text;
            if (unknown.contains(name))
                t.unsupported(QStringLiteral("MERGE DELETE WHERE on a column set by a subquery"), e->offset);
            return values.value(name, e);
        }
        return ast::copyWithChildren(e, *this);
    }
};

} // namespace

namespace {

// The DELETE WHERE condition over the values the update sets: Oracle tests it on the
// updated row.
ExprPtr deleteWhereAfterUpdate(Translator &t, const ast::MergeStatement &s, const Scope &scope)
{
    QHash<QString, ExprPtr> values;
    QSet<QString> unknown;
    for (const ast::SetClause &sc : s.updateSets) {
        for (const ast::Name &n : sc.columns) {
            if (sc.value && sc.columns.size() == 1 && sc.value->kind != ExprKind::Default)
                values.insert(n.text, sc.value);
            else
                unknown.insert(n.text);
        }
    }
    const Replacer replace{scope.sources[0], scope.sources[1], values, unknown, t};
    return replace(s.deleteWhere);
}

// The target rows (as `alias`) that the update changes and the DELETE WHERE then removes.
QString deletionCondition(Translator &t, const ast::MergeStatement &s, Scope &scope, const QString &onSql)
{
    const Source &source = scope.sources[1];
    const ExprPtr after = deleteWhereAfterUpdate(t, s, scope);
    QString sql =
        QStringLiteral("EXISTS (SELECT 1 FROM ") + source.fromSql + QStringLiteral(" WHERE ") + onSql;
    if (s.updateWhere)
        sql += QStringLiteral(" AND ") + t.condition(s.updateWhere.get(), scope);
    return sql + QStringLiteral(" AND ") + t.condition(after.get(), scope) + QLatin1Char(')');
}

const QString kMarked = QStringLiteral("temp.\"q$merge_rows\"");

} // namespace

QString Translator::mergeMarkDeletions(const ast::MergeStatement &s, Scope &scope, const QString &onSql)
{
    const Source &target = scope.sources[0];
    return QStringLiteral("INSERT INTO ") + kMarked + QStringLiteral(" (rid) SELECT ") +
           qualifiedRowid(target) + QStringLiteral(" FROM ") + target.fromSql + QStringLiteral(" WHERE ") +
           deletionCondition(*this, s, scope, onSql);
}

QStringList Translator::mergeDeleteMarked(const Source &target) const
{
    return {QStringLiteral("DELETE FROM ") + target.fromSql + QStringLiteral(" WHERE ") +
                qualifiedRowid(target) + QStringLiteral(" IN (SELECT rid FROM ") + kMarked + QLatin1Char(')'),
            QStringLiteral("DELETE FROM ") + kMarked};
}

QString Translator::mergeDeleteBeforeUpdate(const ast::MergeStatement &s, Scope &scope, const QString &onSql)
{
    const Source &target = scope.sources[0];
    const Source &source = scope.sources[1];
    const ExprPtr after = deleteWhereAfterUpdate(*this, s, scope);
    return QStringLiteral("DELETE FROM ") + target.fromSql + QStringLiteral(" WHERE EXISTS (SELECT 1 FROM ") +
           source.fromSql + QStringLiteral(" WHERE ") + onSql + QStringLiteral(" AND ") +
           condition(s.updateWhere.get(), scope) + QStringLiteral(" AND ") + condition(after.get(), scope) +
           QLatin1Char(')');
}

} // namespace engine::tr
