// Object views: CREATE VIEW v OF type WITH OBJECT IDENTIFIER (...) | UNDER superview AS
// SELECT ... The view's columns are the type's attributes, a supertype's before its
// subtype's, and the query's columns fill them in order.

#include "engine/catalog/Catalog.h"
#include "engine/exec/ExecObjects.h"

namespace engine {

QStringList exec::objects::objectViewColumns(ExecContext &ctx, const ast::CreateViewStatement &s)
{
    sqlite3 *db = ctx.db();
    auto objectType = [&](const QString &owner, const QString &name) -> qint64 {
        const auto type = catalog::findObject(db, owner, name);
        if (!type || type->type != QLatin1String("TYPE") ||
            sqlScalar(db, QStringLiteral("SELECT typecode FROM \"q$types\" WHERE obj_id = ?1"), {type->id})
                    .toString() != QLatin1String("OBJECT"))
            ctx.fail(902, {}, s.objectType.offset);
        return type->id;
    };
    // the type and its supertypes, the topmost first
    QList<qint64> chain;
    QString owner = ctx.schemaOf(s.objectType);
    QString name = s.objectType.last().text;
    while (!name.isEmpty() && chain.size() < 64) {
        const qint64 id = objectType(owner, name);
        chain.prepend(id);
        SqlQuery super(
            db, QStringLiteral("SELECT supertype_owner, supertype_name FROM \"q$types\" WHERE obj_id = ?1"));
        super.bind(1, id);
        name.clear();
        if (super.next() && !super.isNull(1)) {
            owner = super.isNull(0) ? owner : super.text(0);
            name = super.text(1);
        }
    }
    QStringList columns;
    for (const qint64 id : std::as_const(chain)) {
        SqlQuery attrs(
            db, QStringLiteral("SELECT name FROM \"q$type_attrs\" WHERE obj_id = ?1 ORDER BY attr_no"));
        attrs.bind(1, id);
        while (attrs.next())
            if (!columns.contains(attrs.text(0)))
                columns << attrs.text(0);
    }
    for (const ast::Name &n : s.objectIdentifier)
        if (!columns.contains(n.text))
            ctx.fail(904, {QLatin1Char('"') + n.text + QLatin1Char('"')}, n.offset);
    if (!s.superview.parts.empty()) {
        const auto super = catalog::findObject(db, ctx.schemaOf(s.superview), s.superview.last().text);
        if (!super || super->type != QLatin1String("VIEW"))
            ctx.fail(942, {}, s.superview.offset);
    }
    return columns;
}

} // namespace engine
