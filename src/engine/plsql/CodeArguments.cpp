// DBA_PROCEDURES and DBA_ARGUMENTS rows of a compiled unit. A parameter's type is described as
// the release's dictionary does: the SQL type and PL/SQL spelling, lengths only where the type
// is constrained (a %TYPE anchor, a record field), and composites expanded one DATA_LEVEL
// deeper per nesting (record fields by name, a collection's element without one, an object
// type's attributes).

#include "engine/plsql/CodeArguments.h"
#include "engine/catalog/Catalog.h"
#include "engine/plsql/PlsqlCompiler.h"
#include "engine/plsql/PlsqlParser.h"
#include "engine/translate/NameWalk.h"

#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>

#include <sqlite3.h>

namespace engine::catalog {

namespace {

// Deeper than any real declaration nests; stops a type that contains itself.
constexpr int kMaxLevel = 12;

struct TypeChild;

struct TypeDesc
{
    QVariant dataType, plsType, typeOwner, typeName, typeSubname;
    QVariant length, precision, scale, charLength, charUsed;
    std::vector<TypeChild> children;
};

// Not a std::pair: a pair may not hold the type it is part of, which some compilers check.
struct TypeChild
{
    TypeChild(QVariant name, TypeDesc desc) : first(std::move(name)), second(std::move(desc)) {}
    QVariant first; // the field's name; null for a collection's element
    TypeDesc second;
};

// The declarations of a package header, with whose they are.
struct SpecScope
{
    QString owner, name;
    const std::vector<plsql::DeclPtr> *decls = nullptr;
};

bool isCharType(const QString &t)
{
    return t == QLatin1String("VARCHAR2") || t == QLatin1String("CHAR") || t == QLatin1String("NVARCHAR2") ||
           t == QLatin1String("NCHAR");
}

// A scalar type as written ("TIMESTAMP(3) WITH TIME ZONE", "NUMBER(8,2)"), without its
// constraint: DATA_TYPE and PLS_TYPE.
bool scalarOf(const QString &written, TypeDesc *out)
{
    static const QRegularExpression parens(QStringLiteral("\\([^)]*\\)"));
    QString t = written.toUpper();
    t.remove(parens);
    t = t.simplified();
    if (t.endsWith(QLatin1String(" NOT NULL")))
        t.chop(9);
    static const QHash<QString, std::pair<const char *, const char *>> scalars = {
        {QStringLiteral("NUMBER"), {"NUMBER", "NUMBER"}},
        {QStringLiteral("NUMERIC"), {"NUMBER", "NUMERIC"}},
        {QStringLiteral("DECIMAL"), {"NUMBER", "DECIMAL"}},
        {QStringLiteral("DEC"), {"NUMBER", "DEC"}},
        {QStringLiteral("INTEGER"), {"NUMBER", "INTEGER"}},
        {QStringLiteral("INT"), {"NUMBER", "INTEGER"}},
        {QStringLiteral("SMALLINT"), {"NUMBER", "SMALLINT"}},
        {QStringLiteral("REAL"), {"FLOAT", "REAL"}},
        {QStringLiteral("FLOAT"), {"FLOAT", "FLOAT"}},
        {QStringLiteral("DOUBLE PRECISION"), {"FLOAT", "DOUBLE PRECISION"}},
        {QStringLiteral("POSITIVE"), {"BINARY_INTEGER", "POSITIVE"}},
        {QStringLiteral("POSITIVEN"), {"BINARY_INTEGER", "POSITIVEN"}},
        {QStringLiteral("NATURAL"), {"BINARY_INTEGER", "NATURAL"}},
        {QStringLiteral("NATURALN"), {"BINARY_INTEGER", "NATURALN"}},
        {QStringLiteral("SIGNTYPE"), {"BINARY_INTEGER", "SIGNTYPE"}},
        {QStringLiteral("BINARY_INTEGER"), {"BINARY_INTEGER", "BINARY_INTEGER"}},
        {QStringLiteral("PLS_INTEGER"), {"PL/SQL PLS INTEGER", "PLS_INTEGER"}},
        {QStringLiteral("SIMPLE_INTEGER"), {"PL/SQL PLS INTEGER", "SIMPLE_INTEGER"}},
        {QStringLiteral("BINARY_FLOAT"), {"BINARY_FLOAT", "BINARY_FLOAT"}},
        {QStringLiteral("BINARY_DOUBLE"), {"BINARY_DOUBLE", "BINARY_DOUBLE"}},
        {QStringLiteral("VARCHAR2"), {"VARCHAR2", "VARCHAR2"}},
        {QStringLiteral("VARCHAR"), {"VARCHAR2", "VARCHAR"}},
        {QStringLiteral("STRING"), {"VARCHAR2", "STRING"}},
        {QStringLiteral("NVARCHAR2"), {"NVARCHAR2", "NVARCHAR2"}},
        {QStringLiteral("CHAR"), {"CHAR", "CHAR"}},
        {QStringLiteral("CHARACTER"), {"CHAR", "CHARACTER"}},
        {QStringLiteral("NCHAR"), {"NCHAR", "NCHAR"}},
        {QStringLiteral("DATE"), {"DATE", "DATE"}},
        {QStringLiteral("TIMESTAMP"), {"TIMESTAMP", "TIMESTAMP"}},
        {QStringLiteral("TIMESTAMP WITH TIME ZONE"),
         {"TIMESTAMP WITH TIME ZONE", "TIMESTAMP WITH TIME ZONE"}},
        {QStringLiteral("TIMESTAMP WITH LOCAL TIME ZONE"),
         {"TIMESTAMP WITH LOCAL TIME ZONE", "TIMESTAMP WITH LOCAL TIME ZONE"}},
        {QStringLiteral("INTERVAL DAY TO SECOND"), {"INTERVAL DAY TO SECOND", "INTERVAL DAY TO SECOND"}},
        {QStringLiteral("INTERVAL YEAR TO MONTH"), {"INTERVAL YEAR TO MONTH", "INTERVAL YEAR TO MONTH"}},
        {QStringLiteral("CLOB"), {"CLOB", "CLOB"}},
        {QStringLiteral("NCLOB"), {"NCLOB", "NCLOB"}},
        {QStringLiteral("BLOB"), {"BLOB", "BLOB"}},
        {QStringLiteral("BFILE"), {"BFILE", "BFILE"}},
        {QStringLiteral("RAW"), {"RAW", "RAW"}},
        {QStringLiteral("LONG"), {"LONG", "LONG"}},
        {QStringLiteral("LONG RAW"), {"LONG RAW", "LONG RAW"}},
        {QStringLiteral("ROWID"), {"ROWID", "ROWID"}},
        {QStringLiteral("UROWID"), {"UROWID", "UROWID"}},
        {QStringLiteral("BOOLEAN"), {"PL/SQL BOOLEAN", "BOOLEAN"}},
    };
    const auto it = scalars.constFind(t);
    if (it != scalars.cend()) {
        out->dataType = QString::fromLatin1(it->first);
        out->plsType = QString::fromLatin1(it->second);
        return true;
    }
    if (t == QLatin1String("SYS_REFCURSOR")) {
        out->dataType = QStringLiteral("REF CURSOR");
        return true;
    }
    return false;
}

// The constraint written on a declared type (a record field), as the dictionary gives it.
void constrain(const plsql::TypeRef &t, TypeDesc *d)
{
    const QString dataType = d->dataType.toString();
    if (t.length > 0) {
        d->length = t.length;
        if (isCharType(dataType)) {
            d->charLength = t.length;
            d->charUsed = t.charSemantics ? QStringLiteral("C") : QStringLiteral("B");
        }
    }
    if (t.precision >= 0 && (dataType == QLatin1String("NUMBER") || dataType == QLatin1String("FLOAT"))) {
        d->length = 22;
        d->precision = t.precision;
        if (dataType == QLatin1String("NUMBER"))
            d->scale = t.scaleGiven || t.scale >= 0 ? t.scale : 0;
    }
}

TypeDesc columnDesc(const ColumnInfo &c)
{
    TypeDesc d;
    if (!scalarOf(c.typeName, &d)) {
        d.dataType = c.typeName;
        d.plsType = c.typeName;
    }
    if (c.dataLength > 0)
        d.length = c.dataLength;
    if (c.precision >= 0)
        d.precision = c.precision;
    if (c.hasScale())
        d.scale = c.scale;
    if (c.charLength > 0) {
        d.charLength = c.charLength;
        d.charUsed = QStringLiteral("B");
    }
    return d;
}

class Describer
{
public:
    Describer(sqlite3 *db, const QString &owner) : m_db(db), m_owner(owner) {}

    TypeDesc describe(const plsql::TypeRef &t, const SpecScope &scope, int level);

private:
    TypeDesc describeDecl(const plsql::Decl &d, const SpecScope &scope, int level);
    TypeDesc describeSchemaType(const QString &owner, const QString &name, int level);
    TypeDesc describeAttribute(const QVariant &typeOwner, const QString &typeName, const QVariant &length,
                               const QVariant &precision, const QVariant &scale, int level);
    std::optional<ObjectRow> findThrough(const QString &owner, const QString &name);
    SpecScope specOf(const ObjectRow &pkg);
    const plsql::Decl *member(const SpecScope &scope, const QString &name) const;

    sqlite3 *m_db;
    QString m_owner;
    QHash<qint64, std::shared_ptr<plsql::Unit>> m_specs;
    int m_depth = 0; // describe() calls open now
};

// An object of a schema by name, through private and PUBLIC synonyms.
std::optional<ObjectRow> Describer::findThrough(const QString &owner, const QString &name)
{
    std::optional<ObjectRow> row = findObject(m_db, owner, name);
    if (!row)
        row = findObject(m_db, QStringLiteral("PUBLIC"), name);
    NameWalk chain(kSynonymChainBound);
    while (row && row->type == QLatin1String("SYNONYM")) {
        if (chain.step(row->id) != NameWalk::Step::Taken)
            return std::nullopt;
        SqlQuery q(m_db,
                   QStringLiteral("SELECT table_owner, table_name FROM \"q$synonyms\" WHERE obj_id = ?1 "
                                  "AND db_link IS NULL"));
        q.bind(1, row->id);
        if (!q.next())
            return std::nullopt;
        row = findObject(m_db, q.text(0), q.text(1));
    }
    return row;
}

SpecScope Describer::specOf(const ObjectRow &pkg)
{
    auto it = m_specs.find(pkg.id);
    if (it == m_specs.end()) {
        QString source;
        SqlQuery q(m_db, QStringLiteral("SELECT text FROM \"q$source\" WHERE obj_id = ?1 ORDER BY line"));
        q.bind(1, pkg.id);
        while (q.next())
            source += q.text(0);
        it = m_specs.insert(
            pkg.id,
            plsql::parseUnit(plsql::compiledSource(m_db, pkg.id, source), QStringLiteral("PACKAGE")).unit);
    }
    return SpecScope{pkg.owner, pkg.name, it.value() ? &it.value()->decls : nullptr};
}

const plsql::Decl *Describer::member(const SpecScope &scope, const QString &name) const
{
    if (!scope.decls)
        return nullptr;
    for (const plsql::DeclPtr &d : *scope.decls)
        if (d->name == name && d->kind != plsql::DeclKind::Procedure && d->kind != plsql::DeclKind::Function)
            return d.get();
    return nullptr;
}

TypeDesc Describer::describe(const plsql::TypeRef &t, const SpecScope &scope, int level)
{
    TypeDesc d;
    if (t.isEmpty() || level > kMaxLevel)
        return d;
    // Types named through other types may loop (a unit left INVALID by such a loop is described
    // too): the walk stops where the compiler's check of such chains stops.
    if (m_depth >= kTypeChainBound) {
        d.dataType = QStringLiteral("UNDEFINED");
        return d;
    }
    ++m_depth;
    const auto leave = qScopeGuard([this] { --m_depth; });
    const QStringList &names = t.names;
    if (t.attribute == QLatin1String("TYPE")) {
        // a variable of a package, or [owner.]table.column
        if (names.size() <= 2) {
            const plsql::Decl *v = nullptr;
            if (names.size() == 1) {
                v = member(scope, names[0]);
            } else if (const auto pkg = findThrough(m_owner, names[0]);
                       pkg && pkg->type == QLatin1String("PACKAGE")) {
                const SpecScope other = specOf(*pkg);
                if (const plsql::Decl *m = member(other, names[1]))
                    return describeDecl(*m, other, level);
            }
            if (v)
                return describeDecl(*v, scope, level);
        }
        if (names.size() >= 2) {
            const QString tableOwner = names.size() >= 3 ? names[names.size() - 3] : m_owner;
            if (const auto table = findThrough(tableOwner, names[names.size() - 2]))
                for (const ColumnInfo &c : columns(m_db, table->id))
                    if (c.name == names.last())
                        return columnDesc(c);
        }
        d.dataType = QStringLiteral("UNDEFINED");
        return d;
    }
    if (t.attribute == QLatin1String("ROWTYPE")) {
        d.dataType = QStringLiteral("PL/SQL RECORD");
        const QString tableOwner = names.size() >= 2 ? names[0] : m_owner;
        if (const auto table = findThrough(tableOwner, names.last());
            table && (table->type == QLatin1String("TABLE") || table->type == QLatin1String("VIEW"))) {
            if (level < kMaxLevel)
                for (const ColumnInfo &c : columns(m_db, table->id))
                    d.children.emplace_back(c.name, columnDesc(c));
        }
        return d;
    }
    if (names.size() == 1 && scalarOf(t.text.isEmpty() ? names[0] : t.text, &d)) {
        constrain(t, &d);
        return d;
    }
    // a type of this package, of another package ([owner.]package.type), or of the schema
    if (names.size() == 1) {
        if (const plsql::Decl *m = member(scope, names[0]))
            return describeDecl(*m, scope, level);
        if (const auto row = findThrough(m_owner, names[0]); row && row->type == QLatin1String("TYPE"))
            return describeSchemaType(row->owner, row->name, level);
    } else {
        std::optional<ObjectRow> pkg;
        if (names.size() == 2) {
            pkg = findThrough(m_owner, names[0]);
            if (!pkg || pkg->type != QLatin1String("PACKAGE")) {
                pkg.reset();
                if (const auto row = findObject(m_db, names[0], names[1]);
                    row && row->type == QLatin1String("TYPE"))
                    return describeSchemaType(row->owner, row->name, level);
            }
        } else {
            pkg = findObject(m_db, names[names.size() - 3], names[names.size() - 2]);
        }
        if (pkg && pkg->type == QLatin1String("PACKAGE")) {
            const SpecScope other = specOf(*pkg);
            if (const plsql::Decl *m = member(other, names.last()))
                return describeDecl(*m, other, level);
        }
    }
    d.dataType = QStringLiteral("UNDEFINED");
    return d;
}

TypeDesc Describer::describeDecl(const plsql::Decl &decl, const SpecScope &scope, int level)
{
    TypeDesc d;
    if (level > kMaxLevel)
        return d;
    switch (decl.kind) {
    case plsql::DeclKind::Variable:
    case plsql::DeclKind::Constant:
    case plsql::DeclKind::Subtype:
        return describe(decl.type, scope, level);
    case plsql::DeclKind::RecordType:
        d.dataType = QStringLiteral("PL/SQL RECORD");
        for (const plsql::Param &f : decl.fields)
            d.children.emplace_back(f.name, describe(f.type, scope, level + 1));
        break;
    case plsql::DeclKind::TableType:
        d.dataType = decl.indexBy.isEmpty() ? QStringLiteral("TABLE") : QStringLiteral("PL/SQL TABLE");
        d.children.emplace_back(QVariant(), describe(decl.type, scope, level + 1));
        break;
    case plsql::DeclKind::VarrayType:
        d.dataType = QStringLiteral("VARRAY");
        d.children.emplace_back(QVariant(), describe(decl.type, scope, level + 1));
        break;
    case plsql::DeclKind::RefCursorType:
        d.dataType = QStringLiteral("REF CURSOR");
        if (!decl.type.isEmpty())
            d.children.emplace_back(QVariant(), describe(decl.type, scope, level + 1));
        break;
    default:
        d.dataType = QStringLiteral("UNDEFINED");
        return d;
    }
    d.typeOwner = scope.owner;
    d.typeName = scope.name;
    d.typeSubname = decl.name;
    return d;
}

TypeDesc Describer::describeAttribute(const QVariant &typeOwner, const QString &typeName,
                                      const QVariant &length, const QVariant &precision,
                                      const QVariant &scale, int level)
{
    if (!typeOwner.isNull())
        return describeSchemaType(typeOwner.toString(), typeName, level);
    TypeDesc d;
    if (!scalarOf(typeName, &d)) {
        d.dataType = typeName;
        return d;
    }
    d.length = length;
    d.precision = precision;
    d.scale = scale;
    if (isCharType(d.dataType.toString()) && !length.isNull()) {
        d.charLength = length;
        d.charUsed = QStringLiteral("B");
    }
    if (!precision.isNull() && d.length.isNull())
        d.length = 22;
    if (!precision.isNull() && scale.isNull() && d.dataType.toString() == QLatin1String("NUMBER"))
        d.scale = 0; // NUMBER(p) is NUMBER(p,0)
    return d;
}

TypeDesc Describer::describeSchemaType(const QString &owner, const QString &name, int level)
{
    TypeDesc d;
    d.typeOwner = owner;
    d.typeName = name;
    const auto row = findObject(m_db, owner, name);
    if (!row) {
        d.dataType = QStringLiteral("UNDEFINED");
        return d;
    }
    SqlQuery q(m_db,
               QStringLiteral("SELECT typecode, coll_type, elem_type_mod, elem_type_owner, elem_type_name, "
                              "elem_length, elem_precision, elem_scale FROM \"q$types\" WHERE obj_id = ?1"));
    q.bind(1, row->id);
    if (!q.next()) {
        d.dataType = QStringLiteral("OBJECT");
        return d;
    }
    if (q.text(0) == QLatin1String("COLLECTION")) {
        d.dataType = q.text(1) == QLatin1String("TABLE") ? QStringLiteral("TABLE") : QStringLiteral("VARRAY");
        if (level < kMaxLevel) {
            TypeDesc element =
                q.text(2) == QLatin1String("REF")
                    ? TypeDesc{QStringLiteral("REF"), {}, q.value(3), q.value(4), {}, {}, {}, {}, {}, {}, {}}
                    : describeAttribute(q.value(3), q.text(4), q.value(5), q.value(6), q.value(7), level + 1);
            d.children.emplace_back(QVariant(), std::move(element));
        }
        return d;
    }
    d.dataType = QStringLiteral("OBJECT");
    if (level >= kMaxLevel)
        return d;
    struct Attr
    {
        QString name, mod;
        QVariant owner;
        QString type;
        QVariant length, precision, scale;
    };
    std::vector<Attr> attrs;
    {
        SqlQuery a(m_db,
                   QStringLiteral("SELECT name, type_mod, type_owner, type_name, length, precision, scale "
                                  "FROM \"q$type_attrs\" WHERE obj_id = ?1 ORDER BY attr_no"));
        a.bind(1, row->id);
        while (a.next())
            attrs.push_back(
                Attr{a.text(0), a.text(1), a.value(2), a.text(3), a.value(4), a.value(5), a.value(6)});
    }
    for (const Attr &a : attrs) {
        if (a.mod == QLatin1String("REF")) {
            TypeDesc ref;
            ref.dataType = QStringLiteral("REF");
            ref.typeOwner = a.owner;
            ref.typeName = a.type;
            d.children.emplace_back(a.name, std::move(ref));
        } else {
            d.children.emplace_back(
                a.name, describeAttribute(a.owner, a.type, a.length, a.precision, a.scale, level + 1));
        }
    }
    return d;
}

struct ArgumentRows
{
    SqlQuery insert;
    qint64 objectId;
    int subprogramId;
    QString objectName;
    QVariant overload;
    int sequence = 0;

    ArgumentRows(sqlite3 *db, qint64 id, int sub, const QString &name, const QVariant &ov)
        : insert(db,
                 QStringLiteral("INSERT INTO \"q$arguments\"(obj_id, subprogram_id, object_name, overload, "
                                "argument_name, position, sequence, data_level, data_type, defaulted, "
                                "default_value, in_out, type_owner, type_name, type_subname, pls_type, "
                                "data_length, data_precision, data_scale, char_length, char_used) VALUES "
                                "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, "
                                "?17, ?18, ?19, ?20, ?21)")),
          objectId(id), subprogramId(sub), objectName(name), overload(ov)
    {
    }

    void add(const QVariant &name, int position, int level, const TypeDesc &d, const QVariant &defaulted,
             const QVariant &defaultValue, const QString &inOut)
    {
        insert.reset();
        insert.bind(1, objectId).bind(2, subprogramId).bind(3, objectName).bind(4, overload).bind(5, name);
        insert.bind(6, position).bind(7, sequence).bind(8, level).bind(9, d.dataType).bind(10, defaulted);
        insert.bind(11, defaultValue).bind(12, inOut).bind(13, d.typeOwner).bind(14, d.typeName);
        insert.bind(15, d.typeSubname).bind(16, d.plsType).bind(17, d.length).bind(18, d.precision);
        insert.bind(19, d.scale).bind(20, d.charLength).bind(21, d.charUsed);
        insert.run();
    }

    // The argument's row, then its parts depth first, SEQUENCE counting on through them all.
    void addTree(const QVariant &name, int position, const TypeDesc &d, const QVariant &defaulted,
                 const QVariant &defaultValue, const QString &inOut)
    {
        struct Item
        {
            const TypeDesc *desc;
            QVariant name;
            int position, level;
        };
        std::vector<Item> stack{{&d, name, position, 0}};
        while (!stack.empty()) {
            const Item item = stack.back();
            stack.pop_back();
            ++sequence;
            if (item.level == 0)
                add(item.name, item.position, 0, *item.desc, defaulted, defaultValue, inOut);
            else
                add(item.name, item.position, item.level, *item.desc, QStringLiteral("N"), QVariant(), inOut);
            const auto &children = item.desc->children;
            for (size_t i = children.size(); i-- > 0;)
                stack.push_back(Item{&children[i].second, children[i].first, int(i) + 1, item.level + 1});
        }
    }
};

void recordArgumentsOf(sqlite3 *db, Describer &describer, const SpecScope &scope, qint64 id, int subprogramId,
                       const QString &objectName, const QVariant &overload, const plsql::Decl *d,
                       bool function)
{
    ArgumentRows rows(db, id, subprogramId, objectName, overload);
    if (function) {
        TypeDesc result = d ? describer.describe(d->type, scope, 0) : TypeDesc{};
        rows.addTree(QVariant(), 0, result, QStringLiteral("N"), QVariant(), QStringLiteral("OUT"));
    }
    if (!d || d->params.empty()) {
        if (!function) // the single row of a procedure without arguments
            rows.add(QVariant(), 1, 0, TypeDesc{}, QStringLiteral("N"), QVariant(), QStringLiteral("IN"));
        return;
    }
    int position = 0;
    for (const plsql::Param &p : d->params) {
        const TypeDesc desc = describer.describe(p.type, scope, 0);
        const QString mode = p.mode == QLatin1String("IN OUT") ? QStringLiteral("IN/OUT") : p.mode;
        const QString defaultText = p.defaultText.trimmed();
        rows.addTree(p.name, ++position, desc, p.defaultValue ? QStringLiteral("Y") : QStringLiteral("N"),
                     defaultText.isEmpty() ? QVariant() : QVariant(defaultText), mode);
    }
}

} // namespace

void ensureArgumentColumns(sqlite3 *db)
{
    QStringList have;
    SqlQuery q(db, QStringLiteral("SELECT name FROM pragma_table_info('q$arguments')"));
    while (q.next())
        have.append(q.text(0));
    for (const char *column : {"data_length", "data_precision", "data_scale", "char_length", "char_used"})
        if (!have.contains(QLatin1String(column)))
            sqlExec(db, QStringLiteral("ALTER TABLE \"q$arguments\" ADD COLUMN ") + QLatin1String(column) +
                            (qstrcmp(column, "char_used") == 0 ? QStringLiteral(" TEXT")
                                                               : QStringLiteral(" INTEGER")));
}

void recordCodeSubprograms(sqlite3 *db, qint64 id, const QString &owner, const QString &name,
                           const QString &type, const plsql::Unit *unit)
{
    for (const char *table : {"q$procedures", "q$arguments"})
        sqlExec(db, QStringLiteral("DELETE FROM ") + sqlIdent(QString::fromLatin1(table)) +
                        QStringLiteral(" WHERE obj_id = ") + QString::number(id));
    SqlQuery p(db,
               QStringLiteral("INSERT INTO \"q$procedures\"(obj_id, subprogram_id, procedure_name, overload, "
                              "aggregate, pipelined, parallel, deterministic) VALUES (?1, ?2, ?3, ?4, 'NO', "
                              "?5, ?6, ?7)"));
    auto yesNo = [](bool b) { return b ? QStringLiteral("YES") : QStringLiteral("NO"); };
    auto addProcedure = [&](int subprogramId, const QVariant &procedureName, const QVariant &overload,
                            const plsql::Decl *d) {
        p.reset();
        p.bind(1, id).bind(2, subprogramId).bind(3, procedureName).bind(4, overload);
        p.bind(5, yesNo(d && d->pipelined)).bind(6, yesNo(d && d->parallelEnable));
        p.bind(7, yesNo(d && d->deterministic)).run();
    };
    Describer describer(db, owner);
    if (type == QLatin1String("PROCEDURE") || type == QLatin1String("FUNCTION")) {
        const plsql::Decl *d = unit ? unit->subprogram.get() : nullptr;
        addProcedure(1, QVariant(), QVariant(), d);
        recordArgumentsOf(db, describer, SpecScope{owner, name, nullptr}, id, 1, name, QVariant(), d,
                          type == QLatin1String("FUNCTION"));
    } else if (type == QLatin1String("TRIGGER")) {
        addProcedure(1, QVariant(), QVariant(), nullptr);
    } else if (type == QLatin1String("PACKAGE")) {
        addProcedure(0, QVariant(), QVariant(), nullptr);
        if (!unit)
            return;
        const SpecScope scope{owner, name, &unit->decls};
        std::vector<const plsql::Decl *> subprograms;
        for (const plsql::DeclPtr &d : unit->decls)
            if (d->kind == plsql::DeclKind::Procedure || d->kind == plsql::DeclKind::Function)
                subprograms.push_back(d.get());
        QHash<QString, int> count, seen;
        for (const plsql::Decl *d : subprograms)
            ++count[d->name];
        int subprogramId = 0;
        for (const plsql::Decl *d : subprograms) {
            ++subprogramId;
            const QVariant overload =
                count.value(d->name) > 1 ? QVariant(QString::number(++seen[d->name])) : QVariant();
            addProcedure(subprogramId, d->name, overload, d);
            recordArgumentsOf(db, describer, scope, id, subprogramId, d->name, overload, d,
                              d->kind == plsql::DeclKind::Function);
        }
    }
}

bool functionHasOutArguments(sqlite3 *db, qint64 objectId, const QString &member)
{
    SqlQuery q(db,
               QStringLiteral(
                   "SELECT COUNT(*), COUNT(CASE WHEN EXISTS (SELECT 1 FROM \"q$arguments\" o WHERE o.obj_id "
                   "= f.obj_id AND o.subprogram_id = f.subprogram_id AND o.position > 0 AND o.data_level "
                   "= 0 AND o.in_out <> 'IN') THEN 1 END) FROM \"q$arguments\" f WHERE f.obj_id = ?1 AND "
                   "f.position = 0 AND f.data_level = 0 AND (?2 IS NULL OR f.object_name = ?2)"));
    q.bind(1, objectId).bind(2, member.isEmpty() ? QVariant() : QVariant(member));
    return q.next() && q.integer(0) > 0 && q.integer(0) == q.integer(1);
}

} // namespace engine::catalog
