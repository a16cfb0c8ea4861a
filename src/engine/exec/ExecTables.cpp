// Tables and indexes: CREATE/ALTER TABLE, constraints and the SQLite triggers that enforce
// them, columns, global temporary tables, indexes, comments, TRUNCATE, RENAME and DROP of
// every kind (other subjects drop their own objects through it).

#include "engine/exec/ExecTables.h"
#include "engine/catalog/AnyPrivileges.h"
#include "engine/catalog/StorageColumnNames.h"
#include "engine/catalog/ViewStorage.h"
#include "engine/exec/ExecAccounts.h"
#include "engine/exec/ExecObjects.h"
#include "engine/exec/ExecStoredCode.h"
#include "engine/exec/ExecTableStorage.h"
#include "engine/exec/ExecWarehouse.h"
#include "engine/translate/ExprChildren.h"

#include <QRegularExpression>
#include <algorithm>

#include <sqlite3.h>

namespace engine {

namespace {

// A view SQLite no longer compiles after a column change loses its compiled form and is
// INVALID, as Oracle leaves it: it recompiles, or shows its error, at its next use.
void invalidateBrokenView(exec::ExecContext &ctx, qint64 viewId, const QString &storage)
{
    catalog::dropViewStorage(ctx.db(), viewId, storage);
    SqlQuery status(ctx.db(),
                    QStringLiteral("UPDATE \"q$objects\" SET status = 'INVALID' WHERE obj_id = ?1"));
    status.bind(1, viewId).run();
}

using ast::ConstraintDef;

// Oracle keeps no key and no index on a LOB column (ORA-02329, ORA-02327).
bool isLobType(OraType t)
{
    return t == OraType::Clob || t == OraType::NClob || t == OraType::Blob;
}

QString joinColumns(const QStringList &columns)
{
    return columns.join(QLatin1Char('\n'));
}

QString identList(const QStringList &columns, const QString &prefix = {})
{
    QStringList out;
    for (const QString &c : columns)
        out.append(prefix + sqlIdent(c));
    return out.join(QStringLiteral(", "));
}

// Rewrites bare column references ("COL") of an expression to NEW."COL" / OLD."COL" for
// a trigger; string literals and qualified names stay as they are.
QString qualifyColumns(const QString &sql, const QSet<QString> &columns, const QString &prefix)
{
    QString out;
    out.reserve(sql.size() + 32);
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (c == u'\'') {
            qsizetype j = i + 1;
            while (j < sql.size()) {
                if (sql.at(j) == u'\'') {
                    if (j + 1 < sql.size() && sql.at(j + 1) == u'\'') {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += sql.mid(i, j - i + 1);
            i = j;
        } else if (c == u'"') {
            qsizetype j = i + 1;
            QString name;
            while (j < sql.size()) {
                if (sql.at(j) == u'"') {
                    if (j + 1 < sql.size() && sql.at(j + 1) == u'"') {
                        name += u'"';
                        j += 2;
                        continue;
                    }
                    break;
                }
                name += sql.at(j);
                ++j;
            }
            const bool qualified = i > 0 && sql.at(i - 1) == u'.';
            const bool qualifier = j + 1 < sql.size() && sql.at(j + 1) == u'.';
            if (!qualified && !qualifier && columns.contains(name))
                out += prefix;
            out += sql.mid(i, j - i + 1);
            i = j;
        } else {
            out += c;
        }
    }
    return out;
}

// The rows of the left table whose columns equal the right ones. A left column of NUMBERs that
// may be stored as text is indexed by its key (keepNumberKeys), so its equality also compares
// the keys, which equal numbers share: the same rows, found through that index.
QString equalsList(sqlite3 *db, qint64 leftTable, const QStringList &left, const QString &leftPrefix,
                   const QStringList &right, const QString &rightPrefix)
{
    const QList<ColumnInfo> columns = catalog::columns(db, leftTable);
    QStringList parts;
    for (int i = 0; i < left.size() && i < right.size(); ++i) {
        const QString l = leftPrefix + sqlIdent(left.at(i));
        const QString r = rightPrefix + sqlIdent(right.at(i));
        parts.append(l + QStringLiteral(" = ") + r);
        if (std::any_of(columns.begin(), columns.end(),
                        [&](const ColumnInfo &c) { return c.name == left.at(i) && numberKeyedColumn(c); }))
            parts.append(QStringLiteral("ora_num_key(") + l + QStringLiteral(") = ora_num_key(") + r + u')');
    }
    return parts.join(QStringLiteral(" AND "));
}

QString allNotNull(const QStringList &columns, const QString &prefix)
{
    QStringList parts;
    for (const QString &c : columns)
        parts.append(prefix + sqlIdent(c) + QStringLiteral(" IS NOT NULL"));
    return parts.join(QStringLiteral(" AND "));
}

// The columns of a table made from a query are named by the query: an expression needs an alias.
// The names come from the first branch of a compound query.
void requireColumnAliases(exec::ExecContext &ctx, const ast::Query &query)
{
    const ast::Query *q = &query;
    while (!q->block && q->left)
        q = q->left.get();
    if (!q->block)
        return;
    static const QSet<QString> pseudo = {QStringLiteral("ROWNUM"),       QStringLiteral("LEVEL"),
                                         QStringLiteral("SYSDATE"),      QStringLiteral("SYSTIMESTAMP"),
                                         QStringLiteral("USER"),         QStringLiteral("UID"),
                                         QStringLiteral("CURRENT_DATE"), QStringLiteral("ROWID")};
    for (const ast::SelectItem &item : q->block->items) {
        if (!item.alias.isEmpty() || !item.expr)
            continue;
        const ast::Expr &e = *item.expr;
        const bool column = e.kind == ast::ExprKind::Star ||
                            (e.kind == ast::ExprKind::Column && !e.parts.empty() &&
                             !(e.parts.size() == 1 && pseudo.contains(e.parts.front().text)) &&
                             e.parts.back().text != QLatin1String("NEXTVAL") &&
                             e.parts.back().text != QLatin1String("CURRVAL"));
        if (!column)
            ctx.fail(998, {}, item.offset >= 0 ? item.offset : e.offset);
    }
}

// NOSORT promises rows stored in the order of the key: Oracle checks the promise as it builds
// the index. Rows whose key is all NULL are not in the index and do not count.
void checkStoredInKeyOrder(exec::ExecContext &ctx, const catalog::ObjectRow &table, const QStringList &terms,
                           int offset)
{
    QStringList present;
    for (QString term : terms) {
        if (term.endsWith(QLatin1String(" DESC")))
            term.chop(5);
        present.append(term + QStringLiteral(" IS NOT NULL"));
    }
    const QString order = terms.join(QStringLiteral(", "));
    const QString rowid = storageRowidName(catalog::columns(ctx.db(), table.id));
    if (rowid.isEmpty())
        ctx.fail(3001, {QStringLiteral("NOSORT on a table with columns named ROWID, _ROWID_ and OID")},
                 offset);
    const QVariant unordered = sqlScalar(
        ctx.db(), QStringLiteral("SELECT 1 FROM (SELECT ROW_NUMBER() OVER (ORDER BY ") + rowid +
                      QStringLiteral(") AS a, ROW_NUMBER() OVER (ORDER BY ") + order + QStringLiteral(", ") +
                      rowid + QStringLiteral(") AS b FROM ") + sqlIdent(table.storageName) +
                      QStringLiteral(" WHERE ") + present.join(QStringLiteral(" OR ")) +
                      QStringLiteral(") WHERE a <> b LIMIT 1"));
    if (!unordered.isNull())
        ctx.fail(1409, {}, offset);
}

QString raise(int code, const QString &argument)
{
    return QStringLiteral("SELECT RAISE(ABORT, ") +
           sqlLiteral(QStringLiteral("Q$%1:").arg(code, 5, 10, QLatin1Char('0')) + argument) +
           QStringLiteral(");");
}

TableRef tableRefOf(sqlite3 *db, const catalog::ObjectRow &table)
{
    TableRef ref;
    ref.owner = table.owner;
    ref.name = table.name;
    ref.kind = table.type;
    ref.objectId = table.id;
    ref.storageName = table.storageName;
    ref.columns = catalog::columns(db, table.id, &ref.columnDefaults);
    return ref;
}

} // namespace

bool charSemanticsOf(const exec::ExecContext &ctx, const ast::DataType &type)
{
    return type.semanticsGiven ? type.charSemantics : ctx.functions().nlsLengthChar && !ctx.isSys();
}

ColumnInfo columnInfoFor(const exec::ExecContext &ctx, const ast::DataType &type)
{
    ast::DataType defined = type;
    defined.charSemantics = charSemanticsOf(ctx, type);
    return columnInfoFor(defined, ctx.language());
}

ColumnInfo columnInfoFor(const ast::DataType &type, Language language)
{
    ColumnInfo c;
    const QString n = type.name.toUpper();
    auto tooLong = [&](int max) {
        if (type.length > max)
            throwOra(910, language, {}, type.offset);
        if (type.length == 0)
            throwOra(1741, language, {}, type.offset);
    };
    if (n == QLatin1String("NUMBER") || n == QLatin1String("NUMERIC") || n == QLatin1String("DECIMAL") ||
        n == QLatin1String("DEC")) {
        c.type = OraType::Number;
        c.typeName = QStringLiteral("NUMBER");
        c.dataLength = 22;
        if (type.precision != -1 && (type.precision < 1 || type.precision > 38))
            throwOra(1727, language, {}, type.offset);
        const bool scaleGiven = type.scaleGiven || type.scale != -1;
        if (scaleGiven && (type.scale < -84 || type.scale > 127))
            throwOra(1728, language, {}, type.offset);
        c.precision = type.precision;
        c.scale = type.precision != -1 && !scaleGiven ? 0 : type.scale;
        c.scaleGiven = scaleGiven && c.scale == -1;
        if (n != QLatin1String("NUMBER") && c.precision == -1)
            c.scale = 0;
    } else if (n == QLatin1String("INTEGER") || n == QLatin1String("INT") || n == QLatin1String("SMALLINT")) {
        c.type = OraType::Number;
        c.typeName = QStringLiteral("NUMBER");
        c.dataLength = 22;
        c.scale = 0;
    } else if (n == QLatin1String("FLOAT") || n == QLatin1String("REAL") ||
               n == QLatin1String("DOUBLE PRECISION")) {
        c.type = OraType::Float;
        c.typeName = QStringLiteral("FLOAT");
        c.dataLength = 22;
        c.precision = n == QLatin1String("REAL") ? 63 : (type.length > 0 ? type.length : 126);
        if (type.precision > 0)
            c.precision = type.precision;
        if (c.precision < 1 || c.precision > 126)
            throwOra(1724, language, {}, type.offset);
    } else if (n == QLatin1String("BINARY_FLOAT") || n == QLatin1String("BINARY_DOUBLE")) {
        // a NUMBER in storage, rounded to the binary value as it is written (storeValue)
        c.type = OraType::Number;
        c.typeName = n;
        c.dataLength = n == QLatin1String("BINARY_FLOAT") ? 4 : 8;
    } else if (n == QLatin1String("CHAR") || n == QLatin1String("CHARACTER") || n == QLatin1String("NCHAR")) {
        const bool national = n == QLatin1String("NCHAR");
        c.type = national ? OraType::NChar : OraType::Char;
        c.typeName = national ? QStringLiteral("NCHAR") : QStringLiteral("CHAR");
        const int len = type.length < 0 ? 1 : type.length;
        tooLong(national ? 1000 : 2000);
        c.charLength = len;
        c.dataLength = national ? len * 2 : (type.charSemantics ? len * 4 : len);
        if (c.dataLength > 2000 && !national)
            c.dataLength = 2000;
    } else if (n == QLatin1String("VARCHAR2") || n == QLatin1String("VARCHAR") ||
               n == QLatin1String("NVARCHAR2") || n == QLatin1String("CHARACTER VARYING") ||
               n == QLatin1String("CHAR VARYING")) {
        const bool national = n == QLatin1String("NVARCHAR2");
        c.type = national ? OraType::NVarchar2 : OraType::Varchar2;
        c.typeName = national ? QStringLiteral("NVARCHAR2") : QStringLiteral("VARCHAR2");
        if (type.length < 0)
            throwOra(906, language, {}, type.offset);
        tooLong(national ? 2000 : 4000);
        c.charLength = type.length;
        c.dataLength =
            national ? type.length * 2 : (type.charSemantics ? qMin(type.length * 4, 4000) : type.length);
    } else if (n == QLatin1String("DATE")) {
        c.type = OraType::Date;
        c.typeName = QStringLiteral("DATE");
        c.dataLength = 7;
    } else if (n == QLatin1String("TIMESTAMP")) {
        const int f = type.fraction < 0 ? (type.length >= 0 ? type.length : 6) : type.fraction;
        if (f > 9)
            throwOra(30088, language, {}, type.offset);
        c.type = OraType::Timestamp;
        c.typeName = QStringLiteral("TIMESTAMP(%1)").arg(f);
        c.dataLength = 11;
        c.scale = f;
    } else if (n == QLatin1String("TIMESTAMP WITH TIME ZONE") ||
               n == QLatin1String("TIMESTAMP WITH LOCAL TIME ZONE")) {
        const int f = type.fraction < 0 ? 6 : type.fraction;
        if (f > 9)
            throwOra(30088, language, {}, type.offset);
        const bool local = n.contains(QLatin1String("LOCAL"));
        c.type = local ? OraType::TimestampLtz : OraType::TimestampTz;
        c.typeName = QStringLiteral("TIMESTAMP(%1) ").arg(f) + n.mid(10);
        c.dataLength = local ? 11 : 13;
        c.scale = f;
    } else if (n == QLatin1String("INTERVAL YEAR TO MONTH") || n == QLatin1String("INTERVAL DAY TO SECOND")) {
        const bool ym = n == QLatin1String("INTERVAL YEAR TO MONTH");
        const int p = type.precision < 0 ? 2 : type.precision, f = type.fraction < 0 ? 6 : type.fraction;
        if (p > 9 || f > 9)
            throwOra(30088, language, {}, type.offset);
        c.type = ym ? OraType::IntervalYM : OraType::IntervalDS;
        c.typeName = ym ? QStringLiteral("INTERVAL YEAR(%1) TO MONTH").arg(p)
                        : QStringLiteral("INTERVAL DAY(%1) TO SECOND(%2)").arg(p).arg(f);
        c.dataLength = ym ? 5 : 11;
        c.precision = p;
        c.scale = ym ? 0 : f;
    } else if (n == QLatin1String("RAW")) {
        c.type = OraType::Raw;
        c.typeName = QStringLiteral("RAW");
        if (type.length < 0)
            throwOra(906, language, {}, type.offset);
        tooLong(2000);
        c.dataLength = type.length;
    } else if (n == QLatin1String("LONG")) {
        c.type = OraType::Long;
        c.typeName = QStringLiteral("LONG");
    } else if (n == QLatin1String("LONG RAW")) {
        c.type = OraType::LongRaw;
        c.typeName = QStringLiteral("LONG RAW");
    } else if (n == QLatin1String("CLOB")) {
        c.type = OraType::Clob;
        c.typeName = QStringLiteral("CLOB");
        c.dataLength = 4000;
    } else if (n == QLatin1String("NCLOB")) {
        c.type = OraType::NClob;
        c.typeName = QStringLiteral("NCLOB");
        c.dataLength = 4000;
    } else if (n == QLatin1String("BLOB")) {
        c.type = OraType::Blob;
        c.typeName = QStringLiteral("BLOB");
        c.dataLength = 4000;
    } else if (n == QLatin1String("MLSLABEL")) {
        // Kept for old trusted-database schemas: recorded as Oracle lists it, held as bytes.
        c.type = OraType::Raw;
        c.typeName = QStringLiteral("MLSLABEL");
        c.dataLength = 255;
    } else if (n == QLatin1String("ROWID")) {
        c.type = OraType::RowId;
        c.typeName = QStringLiteral("ROWID");
        c.dataLength = 10;
    } else if (n == QLatin1String("UROWID")) {
        // the universal ROWID: a physical ROWID here, as the engine's tables have no other kind
        c.type = OraType::RowId;
        c.typeName = QStringLiteral("UROWID");
        tooLong(4000);
        c.dataLength = type.length < 0 ? 4000 : type.length;
    } else {
        throwOra(902, language, {}, type.offset);
    }
    return c;
}

// ---------------------------------------------------------------- helpers

void exec::tables::checkNameFree(ExecContext &ctx, const QString &owner, const QString &name, int offset)
{
    if (catalog::findObject(ctx.db(), owner, name))
        ctx.fail(955, {}, offset);
}

QString exec::tables::systemConstraintName(ExecContext &ctx)
{
    const qint64 next =
        sqlScalar(ctx.db(), QStringLiteral("SELECT COALESCE(MAX(con_id), 0) + 1 FROM \"q$constraints\""))
            .toLongLong();
    return QStringLiteral("SYS_C%1").arg(next + 7000, 7, 10, QLatin1Char('0'));
}

catalog::ObjectRow exec::tables::tableForDdl(ExecContext &ctx, const ast::QualifiedName &name,
                                             bool mustOwnOrAny, const QString &anyPrivilege)
{
    const QString owner = ctx.schemaOf(name);
    const auto object = catalog::findObject(ctx.db(), owner, name.last().text);
    if (!object || object->type != QLatin1String("TABLE"))
        ctx.fail(942, {}, name.offset);
    if (mustOwnOrAny && owner != ctx.user() && !ctx.hasAnyPrivilegeOn(owner, anyPrivilege))
        refuseOn(ctx, *object, name.offset);
    if (owner == QLatin1String("SYS") && !ctx.isSys() && object->storageName.startsWith(QLatin1String("q$")))
        ctx.fail(1031, {}, name.offset);
    return *object;
}

void exec::tables::refuseOn(ExecContext &ctx, const catalog::ObjectRow &object, int offset, int hidden)
{
    // An ANY privilege of the object's kind (SELECT ANY TABLE, CREATE ANY TABLE ...) shows it too.
    const QLatin1String kind(hidden == 2289 ? " ANY SEQUENCE" : " ANY TABLE");
    bool seen = catalog::hasAnyObjectPrivilege(ctx.db(), object.id, ctx.user(), ctx.privileges().roles);
    if (object.owner != QLatin1String("SYS"))
        for (const QString &privilege : ctx.privileges().system)
            seen = seen || privilege.endsWith(kind);
    ctx.fail(seen ? 1031 : hidden, {}, offset);
}

// ---------------------------------------------------------------- constraints

namespace {

// A column's own CHECK names that column only: another of the table's columns is ORA-02438.
void refuseOtherColumns(exec::ExecContext &ctx, const ast::Expr &e, const QString &column,
                        const QList<ColumnInfo> &cols)
{
    if (e.kind == ast::ExprKind::Column && e.parts.size() == 1 && e.parts.front().text != column) {
        for (const ColumnInfo &c : cols)
            if (c.name == e.parts.front().text)
                ctx.fail(2438, {}, e.offset);
    }
    tr::forEachChild(e, [&](const ast::Expr &child) { refuseOtherColumns(ctx, child, column, cols); });
}

} // namespace

void exec::tables::addConstraint(ExecContext &ctx, const catalog::ObjectRow &table, const ConstraintDef &def,
                                 const QString &inlineColumn, const QString &)
{
    if (def.type == ConstraintDef::Type::Null)
        return;
    const QList<ColumnInfo> cols = catalog::columns(ctx.db(), table.id);
    QStringList columns;
    if (def.columns.empty()) {
        if (!inlineColumn.isEmpty())
            columns.append(inlineColumn);
    } else {
        for (const ast::Name &n : def.columns) {
            bool found = false;
            for (const ColumnInfo &c : cols)
                if (c.name == n.text)
                    found = true;
            if (!found)
                ctx.fail(904, {n.text}, n.offset);
            columns.append(n.text);
        }
    }
    if (columns.isEmpty() && def.type != ConstraintDef::Type::Check)
        ctx.fail(904, {}, def.offset);

    QString name = def.name.text;
    const bool generated = name.isEmpty();
    if (generated)
        name = systemConstraintName(ctx);
    else if (catalog::findConstraint(ctx.db(), table.owner, name))
        ctx.fail(2264, {}, def.name.offset);

    catalog::ConstraintRow row;
    row.owner = table.owner;
    row.name = name;
    row.tableId = table.id;
    row.columns = columns;
    row.status = def.disabled ? QStringLiteral("DISABLED") : QStringLiteral("ENABLED");
    row.generated = generated;
    QString deleteRule;

    switch (def.type) {
    case ConstraintDef::Type::NotNull:
        row.type = QStringLiteral("C");
        row.searchCondition = sqlIdent(columns.first()) + QStringLiteral(" IS NOT NULL");
        row.checkSql = row.searchCondition;
        {
            SqlQuery q(
                ctx.db(),
                QStringLiteral("UPDATE \"q$columns\" SET nullable = 'N' WHERE obj_id = ?1 AND name = ?2"));
            q.bind(1, table.id).bind(2, columns.first()).run();
        }
        break;
    case ConstraintDef::Type::PrimaryKey:
    case ConstraintDef::Type::Unique: {
        const bool primary = def.type == ConstraintDef::Type::PrimaryKey;
        row.type = primary ? QStringLiteral("P") : QStringLiteral("U");
        for (const ColumnInfo &c : cols)
            if (columns.contains(c.name) && isLobType(c.type))
                ctx.fail(2329, {QStringLiteral("LOB")}, def.offset);
        for (const auto &other : catalog::constraintsOf(ctx.db(), table.id)) {
            if (primary && other.type == QLatin1String("P"))
                ctx.fail(2260, {}, def.offset);
            if ((other.type == QLatin1String("P") || other.type == QLatin1String("U")) &&
                other.columns == columns)
                ctx.fail(2261, {}, def.offset);
        }
        // USING INDEX name: that index; else an existing index that leads with the key.
        if (!def.usingIndex.parts.empty()) {
            row.indexId = keyIndexNamed(ctx, table, def.usingIndex, columns);
        } else {
            row.indexId = keyIndexFor(ctx, table.id, columns);
        }
        if (ctx.recordOnly) {
            // A temporary table's keys get their indexes with each session's instance.
        } else if (!row.indexId && !def.disabled) {
            row.indexId =
                createKeyIndex(ctx, table, name, columns, generated, primary ? 2437 : 2299, def.offset);
        }
        if (primary && !def.disabled && !ctx.recordOnly) {
            for (const QString &c : columns) {
                SqlQuery q(ctx.db(),
                           QStringLiteral(
                               "UPDATE \"q$columns\" SET nullable = 'N' WHERE obj_id = ?1 AND name = ?2"));
                q.bind(1, table.id).bind(2, c).run();
            }
            const QString nulls = QStringLiteral("SELECT 1 FROM ") + sqlIdent(table.storageName) +
                                  QStringLiteral(" WHERE ") +
                                  QStringList(columns)
                                      .replaceInStrings(QRegularExpression(QStringLiteral("^(.*)$")),
                                                        QStringLiteral("\"\\1\" IS NULL"))
                                      .join(QStringLiteral(" OR ")) +
                                  QStringLiteral(" LIMIT 1");
            if (!sqlScalar(ctx.db(), nulls).isNull())
                ctx.fail(2437, {table.owner + u'.' + name}, def.offset);
        }
        break;
    }
    case ConstraintDef::Type::Check: {
        row.type = QStringLiteral("C");
        row.searchCondition = def.checkText;
        if (!def.check)
            ctx.fail(936, {}, def.offset);
        if (def.columns.empty() && !inlineColumn.isEmpty())
            refuseOtherColumns(ctx, *def.check, inlineColumn, cols);
        TableRef ref = tableRefOf(ctx.db(), table);
        row.checkSql = translateTableExpression(*def.check, ref, ctx.resolver());
        break;
    }
    case ConstraintDef::Type::ForeignKey: {
        row.type = QStringLiteral("R");
        const QString refOwner = def.refTable.hasSchema() ? def.refTable.parts.front().text : table.owner;
        const auto parent = catalog::findObject(ctx.db(), refOwner, def.refTable.last().text);
        if (!parent || parent->type != QLatin1String("TABLE"))
            ctx.fail(942, {}, def.refTable.offset);
        const QString references = QStringLiteral("REFERENCES");
        // REFERENCES granted on columns is checked against the key's columns once it is found.
        const bool referencesTable =
            parent->owner == ctx.user() || ctx.isSys() || parent->owner == table.owner ||
            catalog::hasObjectPrivilege(ctx.db(), parent->id, references, ctx.user(), ctx.privileges().roles);
        if (!referencesTable && !catalog::hasAnyColumnPrivilege(ctx.db(), parent->id, ctx.user(),
                                                                ctx.privileges().roles, references))
            refuseOn(ctx, *parent, def.refTable.offset);
        QStringList refColumns;
        for (const ast::Name &n : def.refColumns)
            refColumns.append(n.text);
        std::optional<catalog::ConstraintRow> key;
        for (const auto &c : catalog::constraintsOf(ctx.db(), parent->id)) {
            if (refColumns.isEmpty() ? c.type == QLatin1String("P")
                                     : ((c.type == QLatin1String("P") || c.type == QLatin1String("U")) &&
                                        c.columns == refColumns))
                key = c;
        }
        if (!key)
            ctx.fail(2270, {}, def.refTable.offset);
        if (!referencesTable && !catalog::hasColumnPrivileges(ctx.db(), parent->id, references, key->columns,
                                                              ctx.user(), ctx.privileges().roles))
            refuseOn(ctx, *parent, def.refTable.offset);
        if (key->columns.size() != columns.size())
            ctx.fail(key->columns.size() > columns.size() ? 2256 : 2256, {}, def.offset);
        row.refConstraintId = key->id;
        deleteRule = def.onDelete.isEmpty() ? QStringLiteral("NO ACTION") : def.onDelete;
        row.deleteRule = deleteRule;
        break;
    }
    case ConstraintDef::Type::Null:
        return;
    }

    SqlQuery insert(
        ctx.db(), QStringLiteral("INSERT INTO \"q$constraints\"(owner, name, table_id, type, columns, "
                                 "search_condition, check_sql, ref_con_id, delete_rule, status, validated, "
                                 "generated, index_id, last_change) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, "
                                 "?9, ?10, ?11, ?12, ?13, ?14)"));
    insert.bind(1, row.owner).bind(2, row.name).bind(3, row.tableId).bind(4, row.type);
    insert.bind(5, joinColumns(row.columns)).bind(6, row.searchCondition).bind(7, row.checkSql);
    insert.bind(8, row.refConstraintId ? QVariant(row.refConstraintId) : QVariant());
    insert.bind(9, row.deleteRule.isEmpty() ? QVariant() : QVariant(row.deleteRule));
    insert.bind(10, row.status);
    insert.bind(11, def.disabled ? QStringLiteral("NOT VALIDATED") : QStringLiteral("VALIDATED"));
    insert.bind(12, generated ? QStringLiteral("GENERATED NAME") : QStringLiteral("USER NAME"));
    insert.bind(13, row.indexId ? QVariant(row.indexId) : QVariant());
    insert.bind(14, catalog::nowText());
    insert.run();
    row.id = sqlite3_last_insert_rowid(ctx.db());
    recordConstraintState(ctx, row.id, def);
    if (row.status == QLatin1String("ENABLED") && !ctx.recordOnly) {
        if (row.type == QLatin1String("P") || row.type == QLatin1String("U"))
            enforceKey(ctx, table, row, def.offset);
        // ENABLE NOVALIDATE leaves the rows there unchecked; new rows are checked.
        if (!def.noValidate)
            validateConstraint(ctx, row);
        createConstraintTriggers(ctx, row);
    } else if (def.disabled && def.validate && !ctx.recordOnly) {
        validateConstraint(ctx, row);
        createDisabledValidatedGuard(ctx, row);
    }
}

QString exec::tables::keyTerms(const QList<ColumnInfo> &tableColumns, const QStringList &columns)
{
    QStringList terms;
    for (const QString &column : columns) {
        const QString c = sqlIdent(column);
        const bool zoned = std::any_of(tableColumns.begin(), tableColumns.end(), [&](const ColumnInfo &info) {
            return info.name == column && info.type == OraType::TimestampTz;
        });
        // "date time zone": everything before the second space
        terms.append(
            zoned ? QStringLiteral("substr(%1, 1, instr(%1, ' ') + instr(substr(%1, instr(%1, ' ') + 1), "
                                   "' ') - 1)")
                        .arg(c)
                  : c);
    }
    return terms.join(QStringLiteral(", "));
}

QString exec::tables::uniqueIndexBody(const QList<KeyTerm> &terms)
{
    const bool several = terms.size() > 1;
    QStringList parts;
    QStringList present;
    bool allNullable = true;
    for (const KeyTerm &t : terms) {
        QString part =
            several && t.nullable ? QStringLiteral("ifnull(") + t.sql + QStringLiteral(", '')") : t.sql;
        if (t.descending)
            part += QStringLiteral(" DESC");
        parts << part;
        present << t.sql + QStringLiteral(" IS NOT NULL");
        allNullable = allNullable && t.nullable;
    }
    QString body = u'(' + parts.join(QStringLiteral(", ")) + u')';
    if (several && allNullable)
        body += QStringLiteral(" WHERE ") + present.join(QStringLiteral(" OR "));
    return body;
}

QString exec::tables::keyIndexBody(const QList<ColumnInfo> &tableColumns, const QStringList &columns,
                                   bool primary)
{
    // one column of NUMBERs that may be stored as text: over its key (keepNumberKeys)
    if (columns.size() == 1 &&
        std::any_of(tableColumns.begin(), tableColumns.end(),
                    [&](const ColumnInfo &c) { return c.name == columns.first() && numberKeyedColumn(c); }))
        return numberKeyIndexBody(columns.first(), false);
    QList<KeyTerm> terms;
    for (const QString &column : columns) {
        KeyTerm t;
        t.sql = keyTerms(tableColumns, {column});
        t.nullable =
            !primary && std::any_of(tableColumns.begin(), tableColumns.end(),
                                    [&](const ColumnInfo &c) { return c.name == column && c.nullable; });
        terms << t;
    }
    return uniqueIndexBody(terms);
}

namespace {

// The unique indexes of several columns of a table that may need their NULL form: the catalog's
// unique indexes and the indexes that keep its unique keys unique, with their key columns. An
// index of expressions is left out (its terms are no columns of the table).
template <typename F>
void forEachKeyIndex(sqlite3 *db, const catalog::ObjectRow &table, F &&f)
{
    const QList<ColumnInfo> columns = catalog::columns(db, table.id);
    auto visit = [&](const QString &storageIndex, const QStringList &keyColumns) {
        if (keyColumns.size() < 2)
            return;
        for (const QString &k : keyColumns)
            if (std::none_of(columns.begin(), columns.end(),
                             [&](const ColumnInfo &c) { return c.name == k; }))
                return;
        const QVariant sql = sqlScalar(
            db, QStringLiteral("SELECT sql FROM main.sqlite_master WHERE type = 'index' AND name = ?1"),
            {storageIndex});
        if (!sql.isNull())
            f(storageIndex, keyColumns, exec::tables::keyIndexBody(columns, keyColumns, false),
              sql.toString());
    };
    for (const catalog::IndexRow &index : catalog::indexesOf(db, table.id))
        if (index.unique)
            visit(QStringLiteral("I") + QString::number(index.id), index.columns);
    for (const auto &c : catalog::constraintsOf(db, table.id))
        if (c.type == QLatin1String("U"))
            visit(exec::tables::keyEnforcementIndex(c.id), c.columns);
}

void remakeKeyIndex(sqlite3 *db, const catalog::ObjectRow &table, const QString &storageIndex,
                    const QString &body)
{
    sqlExec(db, QStringLiteral("DROP INDEX main.") + sqlIdent(storageIndex));
    sqlExec(db, QStringLiteral("CREATE UNIQUE INDEX main.") + sqlIdent(storageIndex) +
                    QStringLiteral(" ON ") + sqlIdent(table.storageName) + u' ' + body);
}

} // namespace

void exec::tables::remakeKeysOver(ExecContext &ctx, const catalog::ObjectRow &table, const QString &column)
{
    if (table.temporary)
        return; // each session's instance gets its indexes as the catalog says when it is made
    forEachKeyIndex(ctx.db(), table,
                    [&](const QString &storageIndex, const QStringList &keyColumns, const QString &body,
                        const QString &) {
                        if (keyColumns.contains(column))
                            remakeKeyIndex(ctx.db(), table, storageIndex, body);
                    });
}

namespace {

// Once per file, under the marker: the work on each table of the file (none temporary), in one
// transaction. A file opened read-only or busy is left for a later logon.
void upgradeTables(sqlite3 *db, const QString &marker,
                   const std::function<void(const catalog::ObjectRow &)> &work)
{
    auto done = [&] {
        return !sqlScalar(db, QStringLiteral("SELECT 1 FROM \"q$meta\" WHERE key = ?1"), {marker}).isNull();
    };
    if (done())
        return;
    try {
        sqlExec(db, QStringLiteral("BEGIN IMMEDIATE"));
    } catch (const OraException &) {
        return; // a file opened read-only, or busy: made at a later logon
    }
    try {
        if (!done()) { // another session may have done it meanwhile
            QList<catalog::ObjectRow> tables;
            {
                SqlQuery q(db, QStringLiteral("SELECT obj_id FROM \"q$objects\" WHERE type = 'TABLE'"));
                QList<qint64> ids;
                while (q.next())
                    ids << q.integer(0);
                for (qint64 id : ids)
                    if (auto t = catalog::objectById(db, id); t && !t->temporary)
                        tables << *t;
            }
            for (const catalog::ObjectRow &table : tables)
                work(table);
            SqlQuery m(db, QStringLiteral("INSERT OR REPLACE INTO \"q$meta\"(key, value) VALUES (?1, 1)"));
            m.bind(1, marker).run();
        }
        sqlExec(db, QStringLiteral("COMMIT"));
    } catch (const OraException &) {
        // The file stays as it was and opens all the same; the next logon tries again.
        sqlExec(db, QStringLiteral("ROLLBACK"));
    }
}

const QString kNumberKeySuffix = QStringLiteral("$nk");

} // namespace

void exec::tables::upgradeKeyNulls(sqlite3 *db)
{
    upgradeTables(db, QStringLiteral("key_nulls"), [&](const catalog::ObjectRow &table) {
        forEachKeyIndex(
            db, table,
            [&](const QString &storageIndex, const QStringList &, const QString &body, const QString &sql) {
                if (!body.contains(QLatin1String("ifnull(")) || sql.endsWith(body))
                    return; // no nullable column, or already of this form
                // Rows that already clash with NULL equal to NULL keep the index as
                // it was: nothing is lost and the file opens.
                sqlExec(db, QStringLiteral("SAVEPOINT key_nulls"));
                try {
                    remakeKeyIndex(db, table, storageIndex, body);
                } catch (const OraException &) {
                    sqlExec(db, QStringLiteral("ROLLBACK TO key_nulls"));
                }
                sqlExec(db, QStringLiteral("RELEASE key_nulls"));
            });
    });
}

bool exec::tables::isNumberKeyIndex(const QString &storageIndex)
{
    return storageIndex.endsWith(kNumberKeySuffix);
}

QSet<QString> exec::tables::numberKeyIndexedColumns(sqlite3 *db, const QString &storageName)
{
    // an index's first term, the key ora_num_key("column") as numberKeyIndexBody writes it or
    // a column alone
    static const QRegularExpression first(
        QStringLiteral("^CREATE (?:UNIQUE )?INDEX .*? ON \"(?:[^\"]|\"\")+\" "
                       "\\((?:ora_num_key\\(\"((?:[^\"]|\"\")+)\"\\)|"
                       "\"((?:[^\"]|\"\")+)\")(?: DESC| ASC)?[,)]"),
        QRegularExpression::DotMatchesEverythingOption);
    QSet<QString> keyed, plain;
    SqlQuery q(db, QStringLiteral("SELECT sql FROM main.sqlite_master WHERE type = 'index' AND tbl_name = ?1 "
                                  "AND sql IS NOT NULL UNION ALL SELECT sql FROM temp.sqlite_master WHERE "
                                  "type = 'index' AND tbl_name = ?1 AND sql IS NOT NULL"));
    q.bind(1, storageName);
    while (q.next()) {
        const QString sql = q.text(0);
        const QRegularExpressionMatch m = first.match(sql);
        auto name = [&](int group) {
            return m.captured(group).replace(QStringLiteral("\"\""), QStringLiteral("\""));
        };
        if (!m.hasMatch())
            continue;
        if (m.capturedLength(1))
            keyed.insert(name(1));
        else if (!sql.contains(QLatin1String(") WHERE "))) // a partial index finds some rows only
            plain.insert(name(2));
    }
    return keyed - plain;
}

QString exec::tables::indexBesideNumberKey(const QString &numberKeyIndex)
{
    return numberKeyIndex.chopped(kNumberKeySuffix.size());
}

namespace {

// A table's index as SQLite holds it: its key terms (a column's name, or empty for an
// expression), their order, and the statement that made it.
struct StoredIndex
{
    QString name;
    bool unique = false;
    bool partial = false;
    QStringList columns;
    QList<bool> descending;
    QString sql;
};

QList<StoredIndex> storedIndexes(sqlite3 *db, const QString &storageName)
{
    QList<StoredIndex> indexes;
    {
        SqlQuery q(db,
                   QStringLiteral("SELECT l.name, l.\"unique\", l.partial, m.sql FROM pragma_index_list(?1, "
                                  "'main') l JOIN main.sqlite_master m ON m.type = 'index' AND m.name = "
                                  "l.name WHERE m.sql IS NOT NULL ORDER BY l.name"));
        q.bind(1, storageName);
        while (q.next()) {
            StoredIndex index;
            index.name = q.text(0);
            index.unique = q.integer(1) != 0;
            index.partial = q.integer(2) != 0;
            index.sql = q.text(3);
            indexes << index;
        }
    }
    for (StoredIndex &index : indexes) {
        SqlQuery q(db,
                   QStringLiteral("SELECT name, \"desc\" FROM pragma_index_xinfo(?1, 'main') WHERE key = 1 "
                                  "ORDER BY seqno"));
        q.bind(1, index.name);
        while (q.next()) {
            index.columns << (q.isNull(0) ? QString() : q.text(0));
            index.descending << (q.integer(1) != 0);
        }
    }
    return indexes;
}

// The column an index of one term ora_num_key(column) keys; empty for any other index.
QString numberKeyIndexColumn(const StoredIndex &index)
{
    if (index.columns.size() != 1 || !index.columns.first().isEmpty() || index.partial)
        return {};
    static const QRegularExpression form(
        QStringLiteral("\\(ora_num_key\\(\"((?:[^\"]|\"\")+)\"\\)( DESC)?\\)$"));
    const QRegularExpressionMatch m = form.match(index.sql);
    return m.hasMatch() ? m.captured(1).replace(QStringLiteral("\"\""), QStringLiteral("\"")) : QString();
}

} // namespace

QString exec::tables::numberKeyIndexBody(const QString &column, bool descending)
{
    return QStringLiteral("(ora_num_key(") + sqlIdent(column) + u')' +
           (descending ? QStringLiteral(" DESC") : QString()) + u')';
}

void exec::tables::keepNumberKeys(sqlite3 *db, const catalog::ObjectRow &table)
{
    if (table.temporary || table.type != QLatin1String("TABLE"))
        return;
    const QList<ColumnInfo> columns = catalog::columns(db, table.id);
    auto keyed = [&](const QString &column) {
        const auto c = std::find_if(columns.begin(), columns.end(),
                                    [&](const ColumnInfo &info) { return info.name == column; });
        return c != columns.end() && numberKeyedColumn(*c);
    };
    QList<StoredIndex> indexes = storedIndexes(db, table.storageName);
    if (indexes.isEmpty())
        return;
    // A unique index of one such column (a key's) is made over its key in its place, so that a
    // write keeps one index of it rather than two; one over a column no longer of such NUMBERs
    // is made over the column again. One whose rows would clash in the other form (none should)
    // stays as it was. A non-unique one stays over the column, with the key's index beside it:
    // GROUP BY, DISTINCT and reads of the column alone read it in the column's order.
    QSet<QString> keyedAlone;
    QSet<QString> present;
    for (StoredIndex &index : indexes) {
        if (isNumberKeyIndex(index.name)) {
            present.insert(index.name);
            continue;
        }
        QString column = numberKeyIndexColumn(index);
        const bool wasKeyed = !column.isEmpty();
        if (!wasKeyed && index.unique && !index.partial && index.columns.size() == 1 &&
            keyed(index.columns.first()))
            column = index.columns.first();
        if (column.isEmpty())
            continue;
        const bool wantKeyed = index.unique && keyed(column);
        if (wantKeyed != wasKeyed) {
            const QString body =
                wantKeyed ? numberKeyIndexBody(column, index.descending.value(0))
                          : u'(' + sqlIdent(column) +
                                (index.descending.value(0) ? QStringLiteral(" DESC") : QString()) + u')';
            sqlExec(db, QStringLiteral("SAVEPOINT number_key_index"));
            try {
                sqlExec(db, QStringLiteral("DROP INDEX main.") + sqlIdent(index.name));
                sqlExec(db, QStringLiteral("CREATE ") +
                                (index.unique ? QStringLiteral("UNIQUE ") : QString()) +
                                QStringLiteral("INDEX main.") + sqlIdent(index.name) +
                                QStringLiteral(" ON ") + sqlIdent(table.storageName) + u' ' + body);
                sqlExec(db, QStringLiteral("RELEASE number_key_index"));
                index.columns = {wantKeyed ? QString() : column};
            } catch (const OraException &) {
                sqlExec(db, QStringLiteral("ROLLBACK TO number_key_index"));
                sqlExec(db, QStringLiteral("RELEASE number_key_index"));
                continue;
            }
        }
        if (wantKeyed)
            keyedAlone.insert(column);
    }
    // The key index beside the first index each other such column leads (the catalog's indexes,
    // named I<id>, before the engine's own key enforcement ones).
    std::stable_sort(indexes.begin(), indexes.end(), [](const StoredIndex &a, const StoredIndex &b) {
        return a.name.startsWith(u'I') && !b.name.startsWith(u'I');
    });
    QHash<QString, QString> wanted; // key index -> its column
    QSet<QString> beside = keyedAlone;
    for (const StoredIndex &index : std::as_const(indexes)) {
        if (isNumberKeyIndex(index.name) || index.columns.isEmpty())
            continue;
        const QString column = index.columns.first();
        if (column.isEmpty() || beside.contains(column) || !keyed(column))
            continue;
        beside.insert(column);
        wanted.insert(index.name + kNumberKeySuffix, column);
    }
    for (const QString &index : std::as_const(present))
        if (!wanted.contains(index))
            sqlExec(db, QStringLiteral("DROP INDEX main.") + sqlIdent(index));
    for (auto it = wanted.constBegin(); it != wanted.constEnd(); ++it)
        if (!present.contains(it.key()))
            sqlExec(db, QStringLiteral("CREATE INDEX main.") + sqlIdent(it.key()) + QStringLiteral(" ON ") +
                            sqlIdent(table.storageName) + u' ' + numberKeyIndexBody(it.value(), false));
}

void exec::tables::keepNumberKeys(ExecContext &ctx, const ast::QualifiedName &name)
{
    if (name.parts.empty())
        return;
    if (const auto table = catalog::findObject(ctx.db(), ctx.schemaOf(name), name.last().text))
        keepNumberKeys(ctx.db(), *table);
}

void exec::tables::upgradeNumberKeys(sqlite3 *db)
{
    // The indexes of a table over such a column as keepNumberKeys makes them, and the triggers of
    // the enabled foreign keys from it, whose equalities then reach the parent's key through its
    // key. In one transaction: a file stopped on the way is as it was and is made at the next logon.
    upgradeTables(db, QStringLiteral("number_key_indexes"), [&](const catalog::ObjectRow &table) {
        keepNumberKeys(db, table);
        for (const catalog::ConstraintRow &c : catalog::constraintsOf(db, table.id)) {
            if (c.type != QLatin1String("R") || c.status != QLatin1String("ENABLED"))
                continue;
            dropConstraintTriggers(db, c);
            createConstraintTriggers(db, c);
        }
    });
}

qint64 exec::tables::createKeyIndex(ExecContext &ctx, const catalog::ObjectRow &table, const QString &name,
                                    const QStringList &columns, bool generated, int duplicateError,
                                    int offset)
{
    // Oracle names the index of a key after its constraint.
    if (catalog::findIndex(ctx.db(), table.owner, name))
        ctx.fail(955, {}, offset);
    const qint64 indexId =
        catalog::addObject(ctx.db(), table.owner, name, QStringLiteral("INDEX"), QStringLiteral("I"), 4);
    SqlQuery gen(ctx.db(), QStringLiteral("UPDATE \"q$objects\" SET generated = ?2 WHERE obj_id = ?1"));
    gen.bind(1, indexId).bind(2, generated ? QStringLiteral("Y") : QStringLiteral("N")).run();
    SqlQuery q(ctx.db(),
               QStringLiteral("INSERT INTO \"q$indexes\"(obj_id, table_id, uniqueness, columns, tablespace) "
                              "VALUES (?1, ?2, 'UNIQUE', ?3, 'USERS')"));
    q.bind(1, indexId).bind(2, table.id).bind(3, joinColumns(columns)).run();
    char *error = nullptr;
    const QString sql = QStringLiteral("CREATE UNIQUE INDEX ") +
                        sqlIdent(QStringLiteral("I") + QString::number(indexId)) + QStringLiteral(" ON ") +
                        sqlIdent(table.storageName) + u' ' +
                        keyIndexBody(catalog::columns(ctx.db(), table.id), columns, duplicateError == 2437);
    if (sqlite3_exec(ctx.db(), sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        sqlite3_free(error);
        ctx.fail(duplicateError, {table.owner + u'.' + name}, offset);
    }
    return indexId;
}

namespace {

QString ownKeyIndexKey(qint64 constraintId)
{
    return QStringLiteral("keyindex:") + QString::number(constraintId);
}

} // namespace

void exec::tables::noteOwnKeyIndex(ExecContext &ctx, qint64 indexId)
{
    SqlQuery q(
        ctx.db(),
        QStringLiteral("SELECT c.con_id FROM \"q$constraints\" c JOIN \"q$objects\" o ON o.obj_id = "
                       "c.index_id WHERE c.index_id = ?1 AND c.type IN ('P', 'U') AND o.name = c.name"));
    q.bind(1, indexId);
    QList<qint64> keys;
    while (q.next())
        keys.append(q.integer(0));
    SqlQuery m(ctx.db(), QStringLiteral("INSERT OR REPLACE INTO \"q$meta\"(key, value) VALUES (?1, ?2)"));
    for (const qint64 key : std::as_const(keys)) {
        m.reset();
        m.bind(1, ownKeyIndexKey(key)).bind(2, indexId).run();
    }
}

void exec::tables::dropKeyIndex(ExecContext &ctx, const catalog::ConstraintRow &c)
{
    sqlExec(ctx.db(), QStringLiteral("DROP INDEX IF EXISTS ") + sqlIdent(keyEnforcementIndex(c.id)));
    const QVariant noted = sqlScalar(ctx.db(), QStringLiteral("SELECT value FROM \"q$meta\" WHERE key = ?1"),
                                     {ownKeyIndexKey(c.id)});
    SqlQuery forget(ctx.db(), QStringLiteral("DELETE FROM \"q$meta\" WHERE key = ?1"));
    forget.bind(1, ownKeyIndexKey(c.id)).run();
    if (!c.indexId)
        return;
    const auto index = catalog::objectById(ctx.db(), c.indexId);
    const bool own = index && (index->name == c.name || (!noted.isNull() && noted.toLongLong() == index->id));
    if (!own)
        return; // an index of its own, which stays
    sqlExec(ctx.db(), QStringLiteral("DROP INDEX IF EXISTS ") + sqlIdent(index->storageName));
    SqlQuery d1(ctx.db(), QStringLiteral("DELETE FROM \"q$indexes\" WHERE obj_id = ?1"));
    d1.bind(1, index->id).run();
    SqlQuery d2(ctx.db(), QStringLiteral("DELETE FROM \"q$objects\" WHERE obj_id = ?1"));
    d2.bind(1, index->id).run();
    SqlQuery u(ctx.db(), QStringLiteral("UPDATE \"q$constraints\" SET index_id = NULL WHERE con_id = ?1"));
    u.bind(1, c.id).run();
}

void exec::tables::validateConstraint(ExecContext &ctx, const catalog::ConstraintRow &c)
{
    const auto table = catalog::objectById(ctx.db(), c.tableId);
    if (!table)
        return;
    const QString qualified = c.owner + u'.' + c.name;
    if (c.type == QLatin1String("C")) {
        if (c.checkSql.isEmpty())
            return;
        const QString sql = QStringLiteral("SELECT 1 FROM ") + sqlIdent(table->storageName) +
                            QStringLiteral(" WHERE NOT (") + c.checkSql + QStringLiteral(") LIMIT 1");
        if (!sqlScalar(ctx.db(), sql).isNull())
            ctx.fail(c.searchCondition.endsWith(QLatin1String(" IS NOT NULL")) && c.columns.size() == 1
                         ? 2296
                         : 2293,
                     {qualified});
    } else if (c.type == QLatin1String("R")) {
        const auto key = catalog::constraintById(ctx.db(), c.refConstraintId);
        const auto parent = key ? catalog::objectById(ctx.db(), key->tableId) : std::nullopt;
        if (!key || !parent)
            return;
        const QString sql = QStringLiteral("SELECT 1 FROM ") + sqlIdent(table->storageName) +
                            QStringLiteral(" c WHERE ") + allNotNull(c.columns, QStringLiteral("c.")) +
                            QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM ") +
                            sqlIdent(parent->storageName) + QStringLiteral(" p WHERE ") +
                            equalsList(ctx.db(), parent->id, key->columns, QStringLiteral("p."), c.columns,
                                       QStringLiteral("c.")) +
                            QStringLiteral(") LIMIT 1");
        if (!sqlScalar(ctx.db(), sql).isNull())
            ctx.fail(2298, {qualified});
    }
}

void exec::tables::createConstraintTriggers(ExecContext &ctx, const catalog::ConstraintRow &c, bool temporary)
{
    createConstraintTriggers(ctx.db(), c, temporary);
}

void exec::tables::createConstraintTriggers(sqlite3 *db, const catalog::ConstraintRow &c, bool temporary)
{
    const auto table = catalog::objectById(db, c.tableId);
    if (!table)
        return;
    const QString base = QStringLiteral("q$c") + QString::number(c.id) + u'_';
    const QString qualified = c.owner + u'.' + c.name;
    const QString storage = sqlIdent(table->storageName);
    QStringList sql;
    QSet<QString> names;
    for (const ColumnInfo &col : catalog::columns(db, table->id))
        names.insert(col.name);

    auto notNullTriggers = [&](const QString &column, const QString &suffix) {
        // Columns declared NOT NULL in SQLite already refuse NULLs with their own message.
        SqlQuery info(db, QStringLiteral("SELECT \"notnull\" FROM pragma_table_info(?1) WHERE name = ?2"));
        info.bind(1, table->storageName).bind(2, column);
        if (info.next() && info.integer(0) != 0)
            return;
        const QString target = quotedName(table->owner, table->name) + QStringLiteral(".\"") + column + u'"';
        sql << QStringLiteral("CREATE TRIGGER ") + sqlIdent(base + suffix + QStringLiteral("i")) +
                   QStringLiteral(" BEFORE INSERT ON ") + storage + QStringLiteral(" WHEN NEW.") +
                   sqlIdent(column) + QStringLiteral(" IS NULL BEGIN ") + raise(1400, target) +
                   QStringLiteral(" END");
        sql << QStringLiteral("CREATE TRIGGER ") + sqlIdent(base + suffix + QStringLiteral("u")) +
                   QStringLiteral(" BEFORE UPDATE OF ") + sqlIdent(column) + QStringLiteral(" ON ") +
                   storage + QStringLiteral(" WHEN NEW.") + sqlIdent(column) +
                   QStringLiteral(" IS NULL BEGIN ") + raise(1407, target) + QStringLiteral(" END");
    };

    if (c.type == QLatin1String("C")) {
        const bool notNull = c.columns.size() == 1 && c.searchCondition == sqlIdent(c.columns.first()) +
                                                                               QStringLiteral(" IS NOT NULL");
        if (notNull) {
            notNullTriggers(c.columns.first(), QStringLiteral("n"));
        } else if (!c.checkSql.isEmpty()) {
            const QString condition = qualifyColumns(c.checkSql, names, QStringLiteral("NEW."));
            sql << QStringLiteral("CREATE TRIGGER ") + sqlIdent(base + QStringLiteral("i")) +
                       QStringLiteral(" BEFORE INSERT ON ") + storage + QStringLiteral(" WHEN NOT (") +
                       condition + QStringLiteral(") BEGIN ") + raise(2290, qualified) +
                       QStringLiteral(" END");
            sql << QStringLiteral("CREATE TRIGGER ") + sqlIdent(base + QStringLiteral("u")) +
                       QStringLiteral(" BEFORE UPDATE ON ") + storage + QStringLiteral(" WHEN NOT (") +
                       condition + QStringLiteral(") BEGIN ") + raise(2290, qualified) +
                       QStringLiteral(" END");
        }
    } else if (c.type == QLatin1String("P")) {
        int k = 0;
        for (const QString &column : c.columns)
            notNullTriggers(column, QStringLiteral("n%1").arg(k++));
    } else if (c.type == QLatin1String("R")) {
        const auto key = catalog::constraintById(db, c.refConstraintId);
        const auto parent = key ? catalog::objectById(db, key->tableId) : std::nullopt;
        if (!key || !parent)
            return;
        const QString parentStorage = sqlIdent(parent->storageName);
        const QString missing = QStringLiteral("NOT EXISTS (SELECT 1 FROM ") + parentStorage +
                                QStringLiteral(" WHERE ") +
                                equalsList(db, parent->id, key->columns, parentStorage + u'.', c.columns,
                                           QStringLiteral("NEW.")) +
                                u')';
        const QString childCheck =
            allNotNull(c.columns, QStringLiteral("NEW.")) + QStringLiteral(" AND ") + missing;
        sql << QStringLiteral("CREATE TRIGGER ") + sqlIdent(base + QStringLiteral("ci")) +
                   QStringLiteral(" BEFORE INSERT ON ") + storage + QStringLiteral(" WHEN ") + childCheck +
                   QStringLiteral(" BEGIN ") + raise(2291, qualified) + QStringLiteral(" END");
        sql << QStringLiteral("CREATE TRIGGER ") + sqlIdent(base + QStringLiteral("cu")) +
                   QStringLiteral(" BEFORE UPDATE OF ") + identList(c.columns) + QStringLiteral(" ON ") +
                   storage + QStringLiteral(" WHEN ") + childCheck + QStringLiteral(" BEGIN ") +
                   raise(2291, qualified) + QStringLiteral(" END");
        const QString children =
            QStringLiteral("SELECT 1 FROM ") + storage + QStringLiteral(" WHERE ") +
            equalsList(db, table->id, c.columns, storage + u'.', key->columns, QStringLiteral("OLD."));
        if (c.deleteRule == QLatin1String("CASCADE")) {
            sql << QStringLiteral("CREATE TRIGGER ") + sqlIdent(base + QStringLiteral("pd")) +
                       QStringLiteral(" AFTER DELETE ON ") + parentStorage +
                       QStringLiteral(" BEGIN DELETE FROM ") + storage + QStringLiteral(" WHERE ") +
                       equalsList(db, table->id, c.columns, storage + u'.', key->columns,
                                  QStringLiteral("OLD.")) +
                       QStringLiteral("; END");
        } else if (c.deleteRule == QLatin1String("SET NULL")) {
            QStringList sets;
            for (const QString &col : c.columns)
                sets.append(sqlIdent(col) + QStringLiteral(" = NULL"));
            sql << QStringLiteral("CREATE TRIGGER ") + sqlIdent(base + QStringLiteral("pd")) +
                       QStringLiteral(" AFTER DELETE ON ") + parentStorage +
                       QStringLiteral(" BEGIN UPDATE ") + storage + QStringLiteral(" SET ") +
                       sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") +
                       equalsList(db, table->id, c.columns, storage + u'.', key->columns,
                                  QStringLiteral("OLD.")) +
                       QStringLiteral("; END");
        } else {
            sql << QStringLiteral("CREATE TRIGGER ") + sqlIdent(base + QStringLiteral("pd")) +
                       QStringLiteral(" BEFORE DELETE ON ") + parentStorage +
                       QStringLiteral(" WHEN EXISTS (") + children + QStringLiteral(") BEGIN ") +
                       raise(2292, qualified) + QStringLiteral(" END");
        }
        QStringList changed;
        for (const QString &col : key->columns)
            changed.append(QStringLiteral("OLD.") + sqlIdent(col) + QStringLiteral(" IS NOT NEW.") +
                           sqlIdent(col));
        sql << QStringLiteral("CREATE TRIGGER ") + sqlIdent(base + QStringLiteral("pu")) +
                   QStringLiteral(" BEFORE UPDATE OF ") + identList(key->columns) + QStringLiteral(" ON ") +
                   parentStorage + QStringLiteral(" WHEN (") + changed.join(QStringLiteral(" OR ")) +
                   QStringLiteral(") AND EXISTS (") + children + QStringLiteral(") BEGIN ") +
                   raise(2292, qualified) + QStringLiteral(" END");
    }
    for (QString statement : std::as_const(sql)) {
        if (temporary)
            statement.replace(0, 15, QStringLiteral("CREATE TEMP TRIGGER "));
        sqlExec(db, statement);
    }
}

void exec::tables::dropConstraintTriggers(ExecContext &ctx, const catalog::ConstraintRow &c)
{
    dropConstraintTriggers(ctx.db(), c);
}

void exec::tables::dropConstraintTriggers(sqlite3 *db, const catalog::ConstraintRow &c)
{
    QStringList names;
    {
        SqlQuery q(db,
                   QStringLiteral(
                       "SELECT name FROM sqlite_master WHERE type = 'trigger' AND substr(name, 1, ?2) = ?1"));
        const QString prefix = QStringLiteral("q$c") + QString::number(c.id) + u'_';
        q.bind(1, prefix).bind(2, prefix.size());
        while (q.next())
            names.append(q.text(0));
    }
    for (const QString &n : names)
        sqlExec(db, QStringLiteral("DROP TRIGGER IF EXISTS ") + sqlIdent(n));
}

void exec::tables::dropConstraint(ExecContext &ctx, const catalog::ConstraintRow &c, bool cascade)
{
    if (c.type == QLatin1String("P") || c.type == QLatin1String("U")) {
        SqlQuery q(ctx.db(), QStringLiteral("SELECT con_id FROM \"q$constraints\" WHERE ref_con_id = ?1"));
        q.bind(1, c.id);
        QList<qint64> children;
        while (q.next())
            children.append(q.integer(0));
        if (!children.isEmpty() && !cascade)
            ctx.fail(2273);
        for (qint64 id : children)
            if (const auto child = catalog::constraintById(ctx.db(), id))
                dropConstraint(ctx, *child, false);
    }
    dropConstraintTriggers(ctx, c);
    if (c.type == QLatin1String("P") || c.type == QLatin1String("U"))
        dropKeyIndex(ctx, c); // the index goes with the constraint when the constraint created it
    if (c.type == QLatin1String("P")) {
        // Columns stay NOT NULL only where the table declares it.
        const auto table = catalog::objectById(ctx.db(), c.tableId);
        for (const QString &column : c.columns) {
            SqlQuery info(ctx.db(),
                          QStringLiteral("SELECT \"notnull\" FROM pragma_table_info(?1) WHERE name = ?2"));
            info.bind(1, table ? table->storageName : QString()).bind(2, column);
            if (info.next() && info.integer(0) == 0) {
                SqlQuery u(ctx.db(),
                           QStringLiteral(
                               "UPDATE \"q$columns\" SET nullable = 'Y' WHERE obj_id = ?1 AND name = ?2"));
                u.bind(1, c.tableId).bind(2, column).run();
                if (table)
                    remakeKeysOver(ctx, *table, column);
            }
        }
    }
    SqlQuery d(ctx.db(), QStringLiteral("DELETE FROM \"q$constraints\" WHERE con_id = ?1"));
    d.bind(1, c.id).run();
}

// How a column's values compare in storage: those with a time zone by their instant alone
// (the ORA_TZ collation every connection registers), so that a key, an index, DISTINCT and
// GROUP BY take one instant given in two zones as one value.
static QString storageCollation(const ColumnInfo &c)
{
    return c.type == OraType::TimestampTz ? QStringLiteral(" COLLATE ORA_TZ") : QString();
}

// ---------------------------------------------------------------- CREATE TABLE

void exec::tables::executeCreateTable(ExecContext &ctx, const ast::CreateTableStatement &s)
{
    const QString owner = ctx.schemaOf(s.name);
    const QString name = s.name.last().text;
    if (!s.name.dblink.isEmpty())
        ctx.fail(3001, {QStringLiteral("CREATE TABLE over a database link")}, s.name.offset);
    ctx.requireCreateIn(owner, QStringLiteral("CREATE TABLE"), QStringLiteral("CREATE ANY TABLE"), s.offset);
    const auto account = catalog::findUser(ctx.db(), owner);
    if (!account || account->isRole)
        ctx.fail(1918, {owner}, s.name.offset);
    if (s.globalTemporary) {
        if (s.asQuery)
            ctx.fail(3001, {QStringLiteral("CREATE GLOBAL TEMPORARY TABLE AS SELECT")}, s.offset);
        auto foreign = [](const std::vector<ConstraintDef> &list) {
            for (const ConstraintDef &c : list)
                if (c.type == ConstraintDef::Type::ForeignKey)
                    return true;
            return false;
        };
        bool hasForeign = foreign(s.constraints);
        for (const ast::ColumnDef &d : s.columns)
            hasForeign = hasForeign || foreign(d.constraints);
        if (hasForeign)
            ctx.fail(14455, {}, s.offset);
    }
    checkNameFree(ctx, owner, name, s.name.offset);
    if (!s.tablespace.isEmpty() &&
        sqlScalar(ctx.db(), QStringLiteral("SELECT 1 FROM \"q$tablespaces\" WHERE name = ?1"),
                  {s.tablespace.text})
            .isNull())
        ctx.fail(959, {s.tablespace.text}, s.tablespace.offset);

    QList<ColumnInfo> columns;
    QList<const ast::ColumnDef *> defs;
    std::optional<Translation> query;
    QStringList copiedNotNull;
    if (s.asQuery) {
        ast::SelectStatement select;
        select.query = s.asQuery;
        select.text = s.text;
        if (s.columns.empty())
            requireColumnAliases(ctx, *s.asQuery);
        query = translate(select, ctx.resolver());
        if (!query->parameterNames.isEmpty())
            ctx.fail(1027, {}, s.offset);
        // A bare NULL has no type to give a column (the server's VARCHAR2(0)).
        if (const ast::QueryBlock *block = s.asQuery->setOp.isEmpty() ? s.asQuery->block.get() : nullptr)
            for (const ast::SelectItem &item : block->items)
                if (item.expr && item.expr->kind == ast::ExprKind::Null)
                    ctx.fail(1723, {}, item.expr->offset);
        columns = query->columns;
        if (!s.columns.empty()) {
            if (int(s.columns.size()) != columns.size())
                ctx.fail(1730, {}, s.offset);
            for (int i = 0; i < columns.size(); ++i) {
                columns[i].name = s.columns.at(i).name.text;
                // The column list may carry inline constraints and defaults of its own.
                defs.append(&s.columns.at(i));
            }
        }
        // A plain column keeps its own NOT NULL constraint; keys, and the NOT NULL a primary
        // key implies, stay behind.
        for (ColumnInfo &c : columns) {
            if (c.name.isEmpty() || c.name.contains(u'(') || c.name.contains(u' '))
                ctx.fail(998, {}, s.offset);
            if (!c.nullable && c.notNullConstraint)
                copiedNotNull.append(c.name);
            c.nullable = true;
            c.notNullConstraint = false;
        }
    } else {
        for (const ast::ColumnDef &d : s.columns) {
            ColumnInfo c = d.type.name.isEmpty() && d.virtualExpr ? ColumnInfo() : columnInfoFor(ctx, d.type);
            c.name = d.name.text;
            c.isVirtual = bool(d.virtualExpr);
            columns.append(c);
            defs.append(&d);
        }
    }
    if (columns.isEmpty())
        ctx.fail(906, {}, s.offset);
    QSet<QString> seen;
    for (int i = 0; i < columns.size(); ++i) {
        if (seen.contains(columns.at(i).name))
            ctx.fail(957, {}, i < int(s.columns.size()) ? s.columns.at(i).name.offset : s.offset);
        seen.insert(columns.at(i).name);
    }
    if (const int i = caseOnlyDuplicateColumn(columns); i >= 0)
        throwCaseOnlyDuplicateColumn(ctx.language(),
                                     i < int(s.columns.size()) ? s.columns.at(i).name.offset : s.offset);
    {
        QStringList names;
        for (const ColumnInfo &c : std::as_const(columns))
            names.append(c.name);
        requireStorageRowidName(names, ctx.language(), s.offset);
    }
    if (columns.size() > 1000)
        ctx.fail(1792, {}, s.offset);

    // Columns that the table itself declares NOT NULL: inline NOT NULL and primary key columns.
    QSet<QString> declaredNotNull;
    for (int i = 0; i < defs.size(); ++i)
        for (const ConstraintDef &c : defs.at(i)->constraints)
            if ((c.type == ConstraintDef::Type::NotNull || c.type == ConstraintDef::Type::PrimaryKey) &&
                !c.disabled)
                declaredNotNull.insert(columns.at(i).name);
    for (const ConstraintDef &c : s.constraints)
        if (c.type == ConstraintDef::Type::PrimaryKey && !c.disabled)
            for (const ast::Name &n : c.columns)
                declaredNotNull.insert(n.text);
    for (const QString &c : std::as_const(copiedNotNull))
        declaredNotNull.insert(c);

    const qint64 id = catalog::addObject(ctx.db(), owner, name, QStringLiteral("TABLE"),
                                         s.globalTemporary ? QStringLiteral("G") : QStringLiteral("T"), 1);
    const QString storage =
        (s.globalTemporary ? QStringLiteral("G") : QStringLiteral("T")) + QString::number(id);
    if (s.globalTemporary) {
        SqlQuery t(ctx.db(), QStringLiteral("UPDATE \"q$objects\" SET temporary = 'Y' WHERE obj_id = ?1"));
        t.bind(1, id).run();
        SqlQuery m(ctx.db(), QStringLiteral("INSERT OR REPLACE INTO \"q$meta\"(key, value) VALUES (?1, ?2)"));
        m.bind(1, QString(QStringLiteral("temporary:") + QString::number(id)));
        m.bind(2, s.onCommitPreserveRows ? QStringLiteral("PRESERVE") : QStringLiteral("DELETE")).run();
    }
    {
        SqlQuery q(ctx.db(), QStringLiteral("UPDATE \"q$objects\" SET tablespace = ?2 WHERE obj_id = ?1"));
        q.bind(1, id).bind(2, s.tablespace.isEmpty()
                                  ? (account->defaultTablespace.isEmpty() ? QStringLiteral("USERS")
                                                                          : account->defaultTablespace)
                                  : s.tablespace.text);
        q.run();
    }
    // Virtual columns are SQLite's generated columns: computed on read from the row.
    QHash<int, QString> virtualSql;
    {
        TableRef columnsRef;
        columnsRef.owner = owner;
        columnsRef.name = name;
        columnsRef.objectId = id;
        columnsRef.columns = columns;
        for (int i = 0; i < defs.size(); ++i)
            if (defs.at(i)->virtualExpr)
                virtualSql.insert(i,
                                  translateVirtualColumn(*defs.at(i)->virtualExpr, columnsRef, ctx.resolver(),
                                                         columns[i], !defs.at(i)->type.name.isEmpty()));
    }
    if (!virtualSql.isEmpty() && s.globalTemporary)
        ctx.fail(54010, {}, s.offset);
    QStringList definitions;
    for (int i = 0; i < columns.size(); ++i) {
        const ColumnInfo &c = columns.at(i);
        definitions.append(sqlIdent(c.name) +
                           (virtualSql.contains(i)
                                ? QStringLiteral(" AS (") + virtualSql.value(i) + QStringLiteral(") VIRTUAL")
                                : QString()) +
                           storageCollation(c) +
                           (declaredNotNull.contains(c.name) ? QStringLiteral(" NOT NULL") : QString()));
    }
    if (!s.globalTemporary)
        sqlExec(ctx.db(), QStringLiteral("CREATE TABLE ") + sqlIdent(storage) + QStringLiteral(" (") +
                              definitions.join(QStringLiteral(", ")) + u')');

    TableRef ref;
    ref.owner = owner;
    ref.name = name;
    ref.kind = QStringLiteral("TABLE");
    ref.objectId = id;
    ref.storageName = storage;
    ref.columns = columns;
    for (int i = 0; i < columns.size(); ++i)
        ref.columnDefaults.append(QString());

    SqlQuery insert(
        ctx.db(),
        QStringLiteral("INSERT INTO \"q$columns\"(obj_id, column_id, name, type_name, ora_type, "
                       "data_length, char_length, data_precision, data_scale, nullable, "
                       "default_text, default_sql, char_used) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, "
                       "?9, ?10, ?11, ?12, ?13)"));
    for (int i = 0; i < columns.size(); ++i) {
        const ColumnInfo &c = columns.at(i);
        QString defaultText, defaultSql;
        bool charUsed = false;
        if (i < defs.size()) {
            const ast::ColumnDef *d = defs.at(i);
            charUsed = !d->type.name.isEmpty() && charSemanticsOf(ctx, d->type);
            if (d->virtualExpr) {
                defaultText = d->virtualText;
                catalog::markVirtualColumn(ctx.db(), id, c.name);
            }
            if (d->defaultExpr) {
                defaultText = d->defaultText;
                defaultSql = translateTableExpression(*d->defaultExpr, ref, ctx.resolver(), true);
                ref.columnDefaults[i] = defaultSql;
            }
        }
        insert.reset();
        insert.bind(1, id).bind(2, i + 1).bind(3, c.name).bind(4, c.typeName).bind(5, int(c.type));
        insert.bind(6, c.dataLength).bind(7, c.charLength);
        insert.bind(8, c.precision < 0 && c.type != OraType::Float ? QVariant() : QVariant(c.precision));
        insert.bind(9, c.hasScale() ? QVariant(c.scale) : QVariant());
        insert.bind(10, declaredNotNull.contains(c.name) ? QStringLiteral("N") : QStringLiteral("Y"));
        insert.bind(11, defaultText.isEmpty() ? QVariant() : QVariant(defaultText));
        insert.bind(12, defaultSql.isEmpty() ? QVariant() : QVariant(defaultSql));
        const bool character = c.type == OraType::Char || c.type == OraType::Varchar2 ||
                               c.type == OraType::NChar || c.type == OraType::NVarchar2;
        insert.bind(13,
                    character ? QVariant(charUsed ? QStringLiteral("C") : QStringLiteral("B")) : QVariant());
        insert.run();
    }

    const catalog::ObjectRow table{
        id, owner, name, QStringLiteral("TABLE"), storage, QStringLiteral("VALID"), s.globalTemporary};
    ctx.recordOnly = s.globalTemporary;
    try {
        for (int i = 0; i < defs.size(); ++i)
            for (const ConstraintDef &c : defs.at(i)->constraints)
                addConstraint(ctx, table, c, columns.at(i).name, s.text);
        for (const ConstraintDef &c : s.constraints)
            addConstraint(ctx, table, c, QString(), s.text);
        for (const QString &c : std::as_const(copiedNotNull))
            addConstraint(ctx, table, ConstraintDef{}, c, s.text);
    } catch (...) {
        ctx.recordOnly = false;
        throw;
    }
    ctx.recordOnly = false;

    if (query) {
        QStringList names;
        for (const ColumnInfo &c : columns)
            names.append(sqlIdent(c.name));
        // The rows meet the column list's own constraints: their failures are named as an
        // INSERT's are.
        const QByteArray sql = (QStringLiteral("INSERT INTO ") + sqlIdent(storage) + QStringLiteral(" (") +
                                names.join(QStringLiteral(", ")) + QStringLiteral(") ") + query->sql)
                                   .toUtf8();
        char *error = nullptr;
        if (const int rc = sqlite3_exec(ctx.db(), sql.constData(), nullptr, nullptr, &error);
            rc != SQLITE_OK) {
            const QString message = QString::fromUtf8(error ? error : sqlite3_errstr(rc));
            sqlite3_free(error);
            throw OraException(ctx.mapSqliteError(rc, message, ast::StatementKind::Insert));
        }
    }
    recordTableOptions(ctx, id, s);
}

void exec::tables::ensureTemporaryTable(ExecContext &ctx, const catalog::ObjectRow &table)
{
    if (ctx.temporaryTables().contains(table.id))
        return;
    const QList<ColumnInfo> columns = catalog::columns(ctx.db(), table.id);
    const QList<catalog::ConstraintRow> constraints = catalog::constraintsOf(ctx.db(), table.id);
    QSet<QString> notNull;
    for (const auto &c : constraints)
        if (c.status == QLatin1String("ENABLED") &&
            (c.type == QLatin1String("P") ||
             (c.type == QLatin1String("C") && c.columns.size() == 1 &&
              c.searchCondition == sqlIdent(c.columns.first()) + QStringLiteral(" IS NOT NULL"))))
            for (const QString &column : c.columns)
                notNull.insert(column);
    QStringList definitions;
    for (const ColumnInfo &c : columns)
        definitions.append(sqlIdent(c.name) + storageCollation(c) +
                           (notNull.contains(c.name) ? QStringLiteral(" NOT NULL") : QString()));
    sqlExec(ctx.db(), QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS ") + sqlIdent(table.storageName) +
                          QStringLiteral(" (") + definitions.join(QStringLiteral(", ")) + u')');
    for (const auto &c : constraints) {
        if (c.status != QLatin1String("ENABLED"))
            continue;
        if (c.type == QLatin1String("P") || c.type == QLatin1String("U"))
            sqlExec(ctx.db(), QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS temp.") +
                                  sqlIdent(QStringLiteral("q$k") + QString::number(c.id)) +
                                  QStringLiteral(" ON ") + sqlIdent(table.storageName) + u' ' +
                                  keyIndexBody(columns, c.columns, c.type == QLatin1String("P")));
        else if (c.type == QLatin1String("C") &&
                 !(notNull.contains(c.columns.value(0)) &&
                   c.searchCondition == sqlIdent(c.columns.value(0)) + QStringLiteral(" IS NOT NULL")))
            createConstraintTriggers(ctx, c, true);
    }
    for (const catalog::IndexRow &index : catalog::indexesOf(ctx.db(), table.id)) {
        QStringList terms;
        for (const QString &column : index.columns)
            terms << sqlIdent(column);
        sqlExec(ctx.db(), QStringLiteral("CREATE ") + (index.unique ? QStringLiteral("UNIQUE ") : QString()) +
                              QStringLiteral("INDEX IF NOT EXISTS temp.") +
                              sqlIdent(QStringLiteral("I") + QString::number(index.id)) +
                              QStringLiteral(" ON ") + sqlIdent(table.storageName) + u' ' +
                              (index.unique ? keyIndexBody(columns, index.columns, false)
                                            : u'(' + terms.join(QStringLiteral(", ")) + u')'));
    }
    const QString mode = sqlScalar(ctx.db(), QStringLiteral("SELECT value FROM \"q$meta\" WHERE key = ?1"),
                                   {QString(QStringLiteral("temporary:") + QString::number(table.id))})
                             .toString();
    ctx.temporaryTables().insert(table.id, mode != QLatin1String("PRESERVE"));
}

// ---------------------------------------------------------------- ALTER TABLE

void exec::tables::executeAlterTable(ExecContext &ctx, const ast::AlterTableStatement &s)
{
    const catalog::ObjectRow table = tableForDdl(ctx, s.name, true, QStringLiteral("ALTER ANY TABLE"));
    if (table.temporary)
        ctx.fail(3001, {QStringLiteral("ALTER TABLE of a temporary table")}, s.offset);
    using Type = ast::AlterTableAction::Type;
    // Dependents are invalidated only by a change to the columns or the name they use: adding,
    // dropping, enabling or disabling a constraint, an identity's options and storage options
    // leave them VALID.
    bool changesColumns = false;
    bool onlyAdds = true; // of the changes to columns: then 11g's fine-grained dependencies apply
    QStringList added;
    for (const ast::AlterTableAction &a : s.actions) {
        const bool identityOnly =
            a.type == Type::ModifyColumns && std::all_of(a.columns.cbegin(), a.columns.cend(),
                                                         [](const ast::ColumnDef &d) { return d.identity; });
        const bool others = a.type == Type::DropColumns || a.type == Type::RenameColumn ||
                            (a.type == Type::ModifyColumns && !identityOnly) || a.type == Type::RenameTo;
        changesColumns = changesColumns || a.type == Type::AddColumns || others;
        onlyAdds = onlyAdds && !others;
        if (a.type == Type::AddColumns)
            for (const ast::ColumnDef &d : a.columns)
                added.append(d.name.text);
        switch (a.type) {
        case Type::AddConstraints:
            for (const ConstraintDef &c : a.constraints)
                addConstraint(ctx, table, c, QString(), s.text);
            break;
        case Type::AddColumns: {
            QList<ColumnInfo> existing = catalog::columns(ctx.db(), table.id);
            const bool empty =
                sqlScalar(ctx.db(), QStringLiteral("SELECT 1 FROM ") + sqlIdent(table.storageName) +
                                        QStringLiteral(" LIMIT 1"))
                    .isNull();
            for (const ast::ColumnDef &d : a.columns) {
                for (const ColumnInfo &c : existing)
                    if (c.name == d.name.text)
                        ctx.fail(1430, {}, d.name.offset);
                QStringList names;
                for (const ColumnInfo &c : existing) {
                    if (differOnlyInCase(c.name, d.name.text))
                        throwCaseOnlyDuplicateColumn(ctx.language(), d.name.offset);
                    names.append(c.name);
                }
                names.append(d.name.text);
                requireStorageRowidName(names, ctx.language(), d.name.offset);
                ColumnInfo c =
                    d.type.name.isEmpty() && d.virtualExpr ? ColumnInfo() : columnInfoFor(ctx, d.type);
                c.name = d.name.text;
                QString virtualSql;
                if (d.virtualExpr)
                    virtualSql = translateVirtualColumn(*d.virtualExpr, tableRefOf(ctx.db(), table),
                                                        ctx.resolver(), c, !d.type.name.isEmpty());
                bool notNull = false;
                for (const ConstraintDef &k : d.constraints)
                    if (k.type == ConstraintDef::Type::NotNull || k.type == ConstraintDef::Type::PrimaryKey)
                        notNull = true;
                TableRef ref = tableRefOf(ctx.db(), table);
                QString defaultSql;
                if (d.defaultExpr)
                    defaultSql = translateTableExpression(*d.defaultExpr, ref, ctx.resolver(), true);
                if (notNull && defaultSql.isEmpty() && !empty)
                    ctx.fail(1758, {}, d.offset);
                // SQLite can add a NOT NULL column only with a constant default; the triggers of
                // the constraint enforce it instead.
                sqlExec(ctx.db(),
                        QStringLiteral("ALTER TABLE ") + sqlIdent(table.storageName) +
                            QStringLiteral(" ADD COLUMN ") + sqlIdent(c.name) + storageCollation(c) +
                            (virtualSql.isEmpty()
                                 ? QString()
                                 : QStringLiteral(" AS (") + virtualSql + QStringLiteral(") VIRTUAL")));
                if (d.virtualExpr)
                    catalog::markVirtualColumn(ctx.db(), table.id, c.name);
                if (!defaultSql.isEmpty())
                    sqlExec(ctx.db(), QStringLiteral("UPDATE ") + sqlIdent(table.storageName) +
                                          QStringLiteral(" SET ") + sqlIdent(c.name) + QStringLiteral(" = ") +
                                          defaultSql);
                const int position = existing.size() + 1;
                SqlQuery insert(
                    ctx.db(),
                    QStringLiteral("INSERT INTO \"q$columns\"(obj_id, column_id, name, type_name, "
                                   "ora_type, data_length, char_length, data_precision, data_scale, "
                                   "nullable, default_text, default_sql, char_used) VALUES (?1, ?2, ?3, "
                                   "?4, ?5, ?6, ?7, ?8, ?9, 'Y', ?10, ?11, ?12)"));
                insert.bind(1, table.id)
                    .bind(2, position)
                    .bind(3, c.name)
                    .bind(4, c.typeName)
                    .bind(5, int(c.type));
                insert.bind(6, c.dataLength).bind(7, c.charLength);
                insert.bind(8, c.precision < 0 ? QVariant() : QVariant(c.precision));
                insert.bind(9, c.hasScale() ? QVariant(c.scale) : QVariant());
                insert.bind(10, d.virtualExpr             ? QVariant(d.virtualText)
                                : d.defaultText.isEmpty() ? QVariant()
                                                          : QVariant(d.defaultText));
                insert.bind(11, defaultSql.isEmpty() ? QVariant() : QVariant(defaultSql));
                insert.bind(12, charSemanticsOf(ctx, d.type) ? QVariant(QStringLiteral("C")) : QVariant());
                insert.run();
                existing.append(c);
                for (const ConstraintDef &k : d.constraints)
                    addConstraint(ctx, table, k, c.name, s.text);
            }
            break;
        }
        case Type::DropConstraint:
        case Type::DropPrimaryKey:
        case Type::DropUnique: {
            std::optional<catalog::ConstraintRow> target;
            if (a.type == Type::DropConstraint) {
                if (a.names.empty())
                    ctx.fail(2443, {}, a.offset);
                target = catalog::findConstraint(ctx.db(), table.owner, a.names.front().text);
                if (target && target->tableId != table.id)
                    target.reset();
            } else {
                QStringList cols;
                for (const ast::Name &n : a.names)
                    cols.append(n.text);
                for (const auto &c : catalog::constraintsOf(ctx.db(), table.id))
                    if (a.type == Type::DropPrimaryKey ? c.type == QLatin1String("P")
                                                       : (c.type == QLatin1String("U") && c.columns == cols))
                        target = c;
            }
            if (!target)
                ctx.fail(a.type == Type::DropConstraint ? 2443 : 2441, {}, a.offset);
            dropConstraint(ctx, *target, a.cascade);
            break;
        }
        case Type::EnableConstraint:
        case Type::DisableConstraint: {
            const ast::ConstraintDef state =
                a.constraints.empty() ? ast::ConstraintDef() : a.constraints.front();
            const int validate = state.validate ? 1 : state.noValidate ? 0 : -1;
            const bool enable = a.type == Type::EnableConstraint;
            if (a.names.empty()) {
                // ENABLE/DISABLE PRIMARY KEY or UNIQUE (columns): the key of the table.
                std::optional<catalog::ConstraintRow> target;
                QStringList columns;
                for (const ast::Name &n : state.columns)
                    columns.append(n.text);
                for (const auto &c : catalog::constraintsOf(ctx.db(), table.id))
                    if ((state.type == ast::ConstraintDef::Type::PrimaryKey &&
                         c.type == QLatin1String("P")) ||
                        (state.type == ast::ConstraintDef::Type::Unique && c.type == QLatin1String("U") &&
                         c.columns == columns))
                        target = c;
                if (!target) {
                    if (state.type == ast::ConstraintDef::Type::PrimaryKey)
                        ctx.fail(enable ? 2432 : 2433, {}, a.offset);
                    ctx.fail(enable ? 2434 : 2435, {columns.join(u',')}, a.offset);
                }
                setConstraintState(ctx, table, *target, enable, validate, a.cascade, a.offset);
                break;
            }
            for (const ast::Name &n : a.names) {
                auto c = catalog::findConstraint(ctx.db(), table.owner, n.text);
                if (!c || c->tableId != table.id)
                    ctx.fail(2430, {table.owner + u'.' + n.text}, n.offset);
                setConstraintState(ctx, table, *c, enable, validate, a.cascade, n.offset);
            }
            break;
        }
        case Type::DropColumns:
            dropColumns(ctx, table, a.names, a.cascade, a.unused);
            break;
        case Type::DropUnusedColumns:
            catalog::dropUnusedColumns(ctx.db(), table.id);
            break;
        case Type::RenameColumn:
            if (a.names.empty())
                ctx.fail(904, {}, a.offset);
            renameColumn(ctx, table, a.names.front(), a.newName);
            break;
        case Type::ModifyColumns:
            for (const ast::ColumnDef &d : a.columns) {
                if (d.identity)
                    modifyIdentity(ctx, table, d);
                else
                    modifyColumn(ctx, table, d);
            }
            break;
        // constraint states, constraint names, storage options
        case Type::ModifyConstraint:
            modifyConstraintState(ctx, table, a);
            break;
        case Type::RenameConstraint:
            renameConstraint(ctx, table, a);
            break;
        case Type::Other:
            alterTableOption(ctx, table, a);
            break;
        case Type::RenameTo: {
            checkNameFree(ctx, table.owner, a.newName.text, a.newName.offset);
            SqlQuery q(ctx.db(), QStringLiteral("UPDATE \"q$objects\" SET name = ?2 WHERE obj_id = ?1"));
            q.bind(1, table.id).bind(2, a.newName.text).run();
            break;
        }
        default:
            ctx.fail(3001,
                     {QStringLiteral("ALTER TABLE ") + a.text.simplified().section(u' ', 0, 1).toUpper()},
                     a.offset);
        }
    }
    if (changesColumns && onlyAdds)
        catalog::touchTableAfterAddedColumns(ctx.db(), table.id, added);
    else if (changesColumns)
        catalog::touchObject(ctx.db(), table.id);
    else
        catalog::touchObjectKeepingDependents(ctx.db(), table.id);
}

void exec::tables::modifyColumn(ExecContext &ctx, const catalog::ObjectRow &table, const ast::ColumnDef &d)
{
    const QList<ColumnInfo> columns = catalog::columns(ctx.db(), table.id);
    const QString name = d.name.text;
    qsizetype index = -1;
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (columns.at(i).name == name)
            index = i;
    if (index < 0)
        ctx.fail(904, {name}, d.name.offset);
    const ColumnInfo old = columns.at(index);
    const QString column = sqlIdent(name);
    const QString storage = sqlIdent(table.storageName);
    auto hasValues = [&] {
        return !sqlScalar(ctx.db(), QStringLiteral("SELECT 1 FROM ") + storage + QStringLiteral(" WHERE ") +
                                        column + QStringLiteral(" IS NOT NULL LIMIT 1"))
                    .isNull();
    };
    if (!d.type.name.isEmpty()) {
        const ColumnInfo c = columnInfoFor(ctx, d.type);
        const bool character = c.type == OraType::Varchar2 || c.type == OraType::Char ||
                               c.type == OraType::NVarchar2 || c.type == OraType::NChar;
        if (hasValues()) {
            // Stored values stay as they are, so only changes they all meet already pass.
            if (c.type != old.type)
                ctx.fail(1439, {}, d.type.offset);
            if (character) {
                const qint64 longest = sqlScalar(ctx.db(), QStringLiteral("SELECT MAX(length(") + column +
                                                               QStringLiteral(")) FROM ") + storage)
                                           .toLongLong();
                if (longest > c.charLength)
                    ctx.fail(1441, {}, d.type.offset);
                if (c.type == OraType::Char && c.charLength != old.charLength)
                    ctx.fail(1439, {}, d.type.offset);
            }
            // a datetime or interval keeps its fractional and leading digits (a TIMESTAMP's are
            // its scale, an interval's leading ones its precision)
            const bool datetime = c.type == OraType::Timestamp || c.type == OraType::TimestampTz ||
                                  c.type == OraType::TimestampLtz || c.type == OraType::IntervalDS ||
                                  c.type == OraType::IntervalYM;
            if (datetime && (c.scale < old.scale || c.precision < old.precision))
                ctx.fail(30082, {}, d.type.offset);
            if (c.type == OraType::Number) {
                const int oldIntegers = old.precision < 0 ? 1000 : old.precision - qMax(old.scale, 0);
                const int newIntegers = c.precision < 0 ? 1000 : c.precision - qMax(c.scale, 0);
                if (newIntegers < oldIntegers || (old.hasScale() && c.hasScale() && c.scale < old.scale) ||
                    (!old.hasScale() && c.hasScale()))
                    ctx.fail(1440, {}, d.type.offset);
            }
        }
        SqlQuery q(ctx.db(),
                   QStringLiteral("UPDATE \"q$columns\" SET type_name = ?3, ora_type = ?4, data_length = ?5, "
                                  "char_length = ?6, data_precision = ?7, data_scale = ?8, char_used = ?9 "
                                  "WHERE obj_id = ?1 AND name = ?2"));
        q.bind(1, table.id).bind(2, name).bind(3, c.typeName).bind(4, int(c.type)).bind(5, c.dataLength);
        q.bind(6, c.charLength);
        q.bind(7, c.precision < 0 && c.type != OraType::Float ? QVariant() : QVariant(c.precision));
        q.bind(8, c.hasScale() ? QVariant(c.scale) : QVariant());
        q.bind(9, character
                      ? QVariant(charSemanticsOf(ctx, d.type) ? QStringLiteral("C") : QStringLiteral("B"))
                      : QVariant());
        q.run();
    }
    if (d.defaultExpr) {
        TableRef ref = tableRefOf(ctx.db(), table);
        const QString sql = translateTableExpression(*d.defaultExpr, ref, ctx.resolver(), true);
        SqlQuery q(ctx.db(),
                   QStringLiteral("UPDATE \"q$columns\" SET default_text = ?3, default_sql = ?4 WHERE "
                                  "obj_id = ?1 AND name = ?2"));
        q.bind(1, table.id).bind(2, name).bind(3, d.defaultText).bind(4, sql).run();
    }
    for (const ConstraintDef &c : d.constraints) {
        if (c.type == ConstraintDef::Type::Null) {
            if (old.nullable)
                ctx.fail(1451, {}, c.offset);
            bool dropped = false;
            for (const auto &k : catalog::constraintsOf(ctx.db(), table.id)) {
                if (k.type == QLatin1String("P") && k.columns.contains(name))
                    ctx.fail(1451, {}, c.offset);
                if (k.type == QLatin1String("C") && k.columns == QStringList{name} &&
                    k.searchCondition == column + QStringLiteral(" IS NOT NULL")) {
                    SqlQuery info(
                        ctx.db(),
                        QStringLiteral("SELECT \"notnull\" FROM pragma_table_info(?1) WHERE name = ?2"));
                    info.bind(1, table.storageName).bind(2, name);
                    if (info.next() && info.integer(0) != 0)
                        relaxNotNull(ctx, table.storageName, name, c.offset);
                    dropConstraint(ctx, k, false);
                    dropped = true;
                }
            }
            if (dropped) {
                SqlQuery u(ctx.db(),
                           QStringLiteral(
                               "UPDATE \"q$columns\" SET nullable = 'Y' WHERE obj_id = ?1 AND name = ?2"));
                u.bind(1, table.id).bind(2, name).run();
                remakeKeysOver(ctx, table, name);
            }
            continue;
        }
        if (c.type == ConstraintDef::Type::NotNull) {
            if (!old.nullable)
                ctx.fail(1442, {}, c.offset);
            if (!sqlScalar(ctx.db(), QStringLiteral("SELECT 1 FROM ") + storage + QStringLiteral(" WHERE ") +
                                         column + QStringLiteral(" IS NULL LIMIT 1"))
                     .isNull())
                ctx.fail(2296,
                         {table.owner + u'.' + (c.name.isEmpty() ? QStringLiteral("SYS_C") : c.name.text)},
                         c.offset);
        }
        addConstraint(ctx, table, c, name, QString());
    }
}

void exec::tables::dropColumns(ExecContext &ctx, const catalog::ObjectRow &table,
                               const std::vector<ast::Name> &names, bool cascade, bool unused)
{
    QList<ColumnInfo> columns = catalog::columns(ctx.db(), table.id);
    QSet<QString> dropped;
    for (const ast::Name &n : names) {
        bool found = false;
        for (const ColumnInfo &c : std::as_const(columns))
            if (c.name == n.text)
                found = true;
        if (!found)
            ctx.fail(904, {n.text}, n.offset);
        dropped.insert(n.text);
    }
    if (dropped.size() >= columns.size())
        ctx.fail(12983, {}, names.front().offset);
    // The columns a constraint reads: its key columns, or those its condition names.
    auto constraintColumns = [&](const catalog::ConstraintRow &c) {
        if (!c.columns.isEmpty() || c.type != QLatin1String("C"))
            return QSet<QString>(c.columns.begin(), c.columns.end());
        QSet<QString> read;
        for (const ColumnInfo &column : std::as_const(columns))
            if (c.checkSql.contains(sqlIdent(column.name)))
                read.insert(column.name);
        return read;
    };
    const int offset = names.front().offset;
    for (const auto &c : catalog::constraintsOf(ctx.db(), table.id)) {
        const QSet<QString> read = constraintColumns(c);
        if (!read.intersects(dropped))
            continue;
        // A constraint that keeps a column of the table needs CASCADE CONSTRAINTS to go, and
        // so does a key that a foreign key outside the dropped columns references.
        if (!cascade && !(read - dropped).isEmpty())
            ctx.fail(12991, {}, offset);
        if (!cascade && (c.type == QLatin1String("P") || c.type == QLatin1String("U"))) {
            for (const auto &child : catalog::referencingConstraints(ctx.db(), table.id)) {
                if (child.refConstraintId != c.id)
                    continue;
                const bool ownDropped =
                    child.tableId == table.id &&
                    std::all_of(child.columns.begin(), child.columns.end(),
                                [&](const QString &column) { return dropped.contains(column); });
                if (!ownDropped)
                    ctx.fail(12992, {}, offset);
            }
        }
    }
    for (const auto &c : catalog::constraintsOf(ctx.db(), table.id))
        if (constraintColumns(c).intersects(dropped) && catalog::constraintById(ctx.db(), c.id))
            dropConstraint(ctx, c, true);
    for (const auto &index : catalog::indexesOf(ctx.db(), table.id)) {
        bool uses = false;
        for (const QString &column : index.columns)
            uses = uses || dropped.contains(column) ||
                   std::any_of(dropped.begin(), dropped.end(),
                               [&](const QString &d) { return column.contains(sqlIdent(d)); });
        if (!uses)
            continue;
        dropIndexStorage(ctx, index.id, index.storageName);
    }
    dropConstraintTriggersOfTable(ctx, table);
    for (const ast::Name &n : names) {
        const QString name = n.text;
        const QString sql = QStringLiteral("ALTER TABLE ") + sqlIdent(table.storageName) +
                            QStringLiteral(" DROP COLUMN ") + sqlIdent(name);
        // SQLite refuses while a view or an expression index of the file reads the column. Such
        // a view loses its compiled form and recompiles, or shows its error, at its next use,
        // as Oracle leaves it INVALID; such an index goes with the column.
        for (int attempt = 0;; ++attempt) {
            char *error = nullptr;
            const int rc = sqlite3_exec(ctx.db(), sql.toUtf8().constData(), nullptr, nullptr, &error);
            const QString message = QString::fromUtf8(error ? error : "");
            sqlite3_free(error);
            if (rc == SQLITE_OK)
                break;
            static const QRegularExpression blocker(QStringLiteral("^error in (view|index) ([^ :]+)"));
            const QRegularExpressionMatch m = blocker.match(message);
            if (!m.hasMatch() || attempt > 10000)
                ctx.fail(3001, {QStringLiteral("DROP COLUMN")}, n.offset);
            const QString storage = m.captured(2);
            if (isNumberKeyIndex(storage)) {
                // made again after the statement if an index still wants it
                sqlExec(ctx.db(), QStringLiteral("DROP INDEX main.") + sqlIdent(storage));
            } else if (m.captured(1) == QLatin1String("view")) {
                invalidateBrokenView(ctx, storage.mid(1).toLongLong(), storage);
            } else {
                const qint64 indexId = sqlScalar(ctx.db(),
                                                 QStringLiteral("SELECT obj_id FROM \"q$objects\" WHERE "
                                                                "storage_name = ?1 AND type = 'INDEX'"),
                                                 {storage})
                                           .toLongLong();
                if (indexId == 0)
                    ctx.fail(3001, {QStringLiteral("DROP COLUMN")}, n.offset);
                dropIndexStorage(ctx, indexId, storage);
            }
        }
        SqlQuery d(ctx.db(), QStringLiteral("DELETE FROM \"q$columns\" WHERE obj_id = ?1 AND name = ?2"));
        d.bind(1, table.id).bind(2, name).run();
        SqlQuery c(ctx.db(),
                   QStringLiteral("DELETE FROM \"q$comments\" WHERE obj_id = ?1 AND column_name = ?2"));
        c.bind(1, table.id).bind(2, name).run();
        catalog::forgetColumnKind(ctx.db(), table.id, name);
    }
    recreateConstraintTriggersOfTable(ctx, table);
    // A column set unused is gone for every statement at once; the table keeps a count of
    // them, which DBA_UNUSED_COL_TABS shows until DROP UNUSED COLUMNS.
    if (unused)
        catalog::addUnusedColumns(ctx.db(), table.id, int(dropped.size()));
    else // an explicit drop takes the unused columns along
        catalog::dropUnusedColumns(ctx.db(), table.id);
    // Column positions close up.
    sqlExec(
        ctx.db(),
        QStringLiteral("UPDATE \"q$columns\" SET column_id = -column_id WHERE obj_id = %1").arg(table.id));
    sqlExec(ctx.db(), QStringLiteral(
                          "UPDATE \"q$columns\" SET column_id = (SELECT COUNT(*) FROM \"q$columns\" o WHERE "
                          "o.obj_id = \"q$columns\".obj_id AND o.column_id >= \"q$columns\".column_id) WHERE "
                          "obj_id = %1")
                          .arg(table.id));
}

void exec::tables::dropIndexStorage(ExecContext &ctx, qint64 indexId, const QString &storageName)
{
    sqlExec(ctx.db(), QStringLiteral("DROP INDEX IF EXISTS ") + sqlIdent(storageName));
    SqlQuery d1(ctx.db(), QStringLiteral("DELETE FROM \"q$indexes\" WHERE obj_id = ?1"));
    d1.bind(1, indexId).run();
    SqlQuery d2(ctx.db(), QStringLiteral("DELETE FROM \"q$objects\" WHERE obj_id = ?1"));
    d2.bind(1, indexId).run();
}

void exec::tables::renameColumn(ExecContext &ctx, const catalog::ObjectRow &table, const ast::Name &from,
                                const ast::Name &to)
{
    const QList<ColumnInfo> columns = catalog::columns(ctx.db(), table.id);
    bool found = false;
    for (const ColumnInfo &c : columns) {
        if (c.name == to.text)
            ctx.fail(957, {}, to.offset);
        if (c.name == from.text)
            found = true;
    }
    if (!found)
        ctx.fail(904, {from.text}, from.offset);
    // The column itself may take another case of its name: that is no second column.
    QStringList namesAfter;
    for (const ColumnInfo &c : columns) {
        if (c.name != from.text && differOnlyInCase(c.name, to.text))
            throwCaseOnlyDuplicateColumn(ctx.language(), to.offset);
        namesAfter.append(c.name == from.text ? to.text : c.name);
    }
    requireStorageRowidName(namesAfter, ctx.language(), to.offset);
    // The engine's triggers name the column; they are rebuilt around the rename.
    dropConstraintTriggersOfTable(ctx, table);
    const QString sql = QStringLiteral("ALTER TABLE ") + sqlIdent(table.storageName) +
                        QStringLiteral(" RENAME COLUMN ") + sqlIdent(from.text) + QStringLiteral(" TO ") +
                        sqlIdent(to.text);
    // SQLite compiles every view of the file before it renames and refuses while one does
    // not compile (its table dropped, a column of it gone). Such a view is INVALID: it loses
    // its compiled form, recompiles or shows its error at its next use, and the rename goes on.
    for (int attempt = 0;; ++attempt) {
        char *error = nullptr;
        const int rc = sqlite3_exec(ctx.db(), sql.toUtf8().constData(), nullptr, nullptr, &error);
        const QString message = QString::fromUtf8(error ? error : "");
        sqlite3_free(error);
        if (rc == SQLITE_OK)
            break;
        static const QRegularExpression blocker(QStringLiteral("^error in view (V(\\d+))"));
        const QRegularExpressionMatch m = blocker.match(message);
        if (!m.hasMatch() || attempt > 10000) {
            sqlExec(ctx.db(), sql); // answers SQLite's error as the engine maps it
            break;
        }
        invalidateBrokenView(ctx, m.captured(2).toLongLong(), m.captured(1));
    }
    SqlQuery q(ctx.db(),
               QStringLiteral("UPDATE \"q$columns\" SET name = ?3 WHERE obj_id = ?1 AND name = ?2"));
    q.bind(1, table.id).bind(2, from.text).bind(3, to.text).run();
    SqlQuery cm(
        ctx.db(),
        QStringLiteral("UPDATE \"q$comments\" SET column_name = ?3 WHERE obj_id = ?1 AND column_name = ?2"));
    cm.bind(1, table.id).bind(2, from.text).bind(3, to.text).run();
    auto renamed = [&](QStringList list) {
        for (QString &c : list)
            if (c == from.text)
                c = to.text;
        return list.join(QLatin1Char('\n'));
    };
    for (const auto &c : catalog::constraintsOf(ctx.db(), table.id)) {
        QString check = c.checkSql;
        check.replace(sqlIdent(from.text), sqlIdent(to.text));
        QString condition = c.searchCondition;
        if (c.generated || condition == sqlIdent(from.text) + QStringLiteral(" IS NOT NULL"))
            condition.replace(sqlIdent(from.text), sqlIdent(to.text));
        SqlQuery u(ctx.db(), QStringLiteral("UPDATE \"q$constraints\" SET columns = ?2, check_sql = ?3, "
                                            "search_condition = ?4 WHERE con_id = ?1"));
        u.bind(1, c.id).bind(2, renamed(c.columns)).bind(3, check).bind(4, condition).run();
    }
    for (const auto &index : catalog::indexesOf(ctx.db(), table.id)) {
        SqlQuery u(ctx.db(), QStringLiteral("UPDATE \"q$indexes\" SET columns = ?2 WHERE obj_id = ?1"));
        u.bind(1, index.id).bind(2, renamed(index.columns)).run();
    }
    recreateConstraintTriggersOfTable(ctx, table);
}

void exec::tables::dropConstraintTriggersOfTable(ExecContext &ctx, const catalog::ObjectRow &table)
{
    for (const auto &c : catalog::constraintsOf(ctx.db(), table.id))
        dropConstraintTriggers(ctx, c);
    for (const auto &c : catalog::referencingConstraints(ctx.db(), table.id))
        dropConstraintTriggers(ctx, c);
}

void exec::tables::recreateConstraintTriggersOfTable(ExecContext &ctx, const catalog::ObjectRow &table)
{
    QSet<qint64> done;
    QList<catalog::ConstraintRow> all = catalog::constraintsOf(ctx.db(), table.id);
    all += catalog::referencingConstraints(ctx.db(), table.id);
    for (const auto &c : std::as_const(all)) {
        if (done.contains(c.id) || c.status != QLatin1String("ENABLED"))
            continue;
        done.insert(c.id);
        createConstraintTriggers(ctx, c);
    }
}

// ---------------------------------------------------------------- DROP, TRUNCATE

void exec::tables::dropTableObject(ExecContext &ctx, const catalog::ObjectRow &table, bool cascadeConstraints)
{
    storage::dropNestedTablesOf(ctx, table.id);
    // Foreign keys of other tables that point here.
    for (const auto &fk : catalog::referencingConstraints(ctx.db(), table.id)) {
        if (fk.tableId == table.id)
            continue;
        if (!cascadeConstraints)
            ctx.fail(2449);
        dropConstraint(ctx, fk, false);
    }
    for (const auto &c : catalog::constraintsOf(ctx.db(), table.id))
        dropConstraintTriggers(ctx, c);
    for (const auto &index : catalog::indexesOf(ctx.db(), table.id)) {
        SqlQuery d(ctx.db(), QStringLiteral("DELETE FROM \"q$objects\" WHERE obj_id = ?1"));
        d.bind(1, index.id).run();
    }
    const QString id = QString::number(table.id);
    code::dropTriggersOn(ctx, table.id);
    sqlExec(ctx.db(), QStringLiteral("DROP TABLE IF EXISTS ") + sqlIdent(table.storageName));
    if (table.temporary) {
        ctx.temporaryTables().remove(table.id);
        SqlQuery m(ctx.db(), QStringLiteral("DELETE FROM \"q$meta\" WHERE key = ?1"));
        m.bind(1, QString(QStringLiteral("temporary:") + id)).run();
    }
    sqlExec(ctx.db(), QStringLiteral("DELETE FROM \"q$meta\" WHERE key IN (SELECT 'keyindex:' || con_id FROM "
                                     "\"q$constraints\" WHERE table_id = ") +
                          id + u')');
    sqlExec(ctx.db(), QStringLiteral("DELETE FROM \"q$indexes\" WHERE table_id = ") + id +
                          QStringLiteral("; DELETE FROM \"q$constraints\" WHERE table_id = ") + id +
                          QStringLiteral("; DELETE FROM \"q$columns\" WHERE obj_id = ") + id +
                          QStringLiteral("; DELETE FROM \"q$comments\" WHERE obj_id = ") + id +
                          QStringLiteral("; DELETE FROM \"q$objprivs\" WHERE obj_id = ") + id +
                          QStringLiteral("; DELETE FROM \"q$objects\" WHERE obj_id = ") + id);
}

void exec::tables::executeDrop(ExecContext &ctx, const ast::DropStatement &s)
{
    const QString type = s.objectType;
    if (accounts::executeDropAccount(ctx, s)) // profiles, directories, tablespaces; an account's own rows
        return;
    if (type == QLatin1String("USER") || type == QLatin1String("ROLE")) {
        const QString name = s.name.last().text;
        const auto account = catalog::findUser(ctx.db(), name);
        const bool role = type == QLatin1String("ROLE");
        if (!account || account->isRole != role || name == QLatin1String("PUBLIC"))
            ctx.fail(role ? 1919 : 1918, {name}, s.name.offset);
        if (role) {
            const bool admin = exec::accounts::holdsRoleWithAdmin(ctx, name);
            if (!admin)
                ctx.requirePrivilege(QStringLiteral("DROP ANY ROLE"), s.offset);
        } else {
            ctx.requirePrivilege(QStringLiteral("DROP USER"), s.offset);
            if (name == QLatin1String("SYS") || name == QLatin1String("SYSTEM"))
                ctx.fail(1031, {}, s.name.offset);
            for (const SessionInfo &i : ctx.database().sessions())
                if (i.user == name)
                    ctx.fail(1940, {}, s.name.offset);
            QList<catalog::ObjectRow> owned;
            {
                SqlQuery q(
                    ctx.db(),
                    QStringLiteral("SELECT obj_id FROM \"q$objects\" WHERE owner = ?1 ORDER BY obj_id"));
                q.bind(1, name);
                QList<qint64> ids;
                while (q.next())
                    ids.append(q.integer(0));
                for (qint64 id : ids)
                    if (auto o = catalog::objectById(ctx.db(), id))
                        owned.append(*o);
            }
            if (!owned.isEmpty() && !s.cascade)
                ctx.fail(1922, {name}, s.name.offset);
            for (const auto &o : owned) {
                if (!catalog::objectById(ctx.db(), o.id))
                    continue;
                if (o.type == QLatin1String("TABLE")) {
                    dropTableObject(ctx, o, true);
                } else {
                    if (o.type == QLatin1String("VIEW"))
                        catalog::dropViewStorage(ctx.db(), o.id, o.storageName);
                    if (o.type == QLatin1String("INDEX"))
                        sqlExec(ctx.db(), QStringLiteral("DROP INDEX IF EXISTS ") + sqlIdent(o.storageName));
                    const QString id = QString::number(o.id);
                    catalog::forgetCode(ctx.db(), o.id);
                    // a view's columns and comments go too: the id is given out again
                    sqlExec(ctx.db(), QStringLiteral("DELETE FROM \"q$columns\" WHERE obj_id = ") + id +
                                          QStringLiteral("; DELETE FROM \"q$comments\" WHERE obj_id = ") +
                                          id);
                    sqlExec(ctx.db(),
                            QStringLiteral("DELETE FROM \"q$sequences\" WHERE obj_id = ") + id +
                                QStringLiteral("; DELETE FROM \"q$views\" WHERE obj_id = ") + id +
                                QStringLiteral("; DELETE FROM \"q$errors\" WHERE obj_id = ") + id +
                                QStringLiteral("; DELETE FROM \"q$synonyms\" WHERE obj_id = ") + id +
                                QStringLiteral("; DELETE FROM \"q$indexes\" WHERE obj_id = ") + id +
                                QStringLiteral("; DELETE FROM \"q$objprivs\" WHERE obj_id = ") + id +
                                QStringLiteral("; DELETE FROM \"q$objects\" WHERE obj_id = ") + id);
                    ctx.database().forgetSequence(o.id);
                }
            }
        }
        SqlQuery d1(ctx.db(), QStringLiteral("DELETE FROM \"q$users\" WHERE name = ?1"));
        d1.bind(1, name).run();
        SqlQuery d2(ctx.db(), QStringLiteral("DELETE FROM \"q$sysprivs\" WHERE grantee = ?1"));
        d2.bind(1, name).run();
        SqlQuery d3(ctx.db(),
                    QStringLiteral("DELETE FROM \"q$roleprivs\" WHERE grantee = ?1 OR granted_role = ?1"));
        d3.bind(1, name).run();
        SqlQuery d4(ctx.db(),
                    QStringLiteral("DELETE FROM \"q$objprivs\" WHERE grantee = ?1 OR grantor = ?1"));
        d4.bind(1, name).run();
        return;
    }

    if (warehouse::dropWarehouseObject(ctx, s) || code::dropStoredCode(ctx, s) ||
        objects::dropOtherObject(ctx, s))
        return;
    const QString owner = s.isPublic ? QStringLiteral("PUBLIC") : ctx.schemaOf(s.name);
    const QString name = s.name.last().text;
    const bool own = owner == ctx.user();
    if (type == QLatin1String("INDEX")) {
        const auto index = catalog::findIndex(ctx.db(), owner, name);
        if (!index) {
            storage::refuseLobIndex(ctx, owner, name, s.name.offset);
            ctx.fail(1418, {}, s.name.offset);
        }
        if (!own)
            ctx.requireAnyPrivilegeOn(owner, QStringLiteral("DROP ANY INDEX"), s.offset);
        if (!sqlScalar(
                 ctx.db(),
                 QStringLiteral("SELECT 1 FROM \"q$constraints\" WHERE index_id = ?1 AND type IN ('P','U')"),
                 {index->id})
                 .isNull())
            ctx.fail(2429, {}, s.name.offset);
        const qint64 tableId =
            sqlScalar(ctx.db(), QStringLiteral("SELECT table_id FROM \"q$indexes\" WHERE obj_id = ?1"),
                      {index->id})
                .toLongLong();
        sqlExec(ctx.db(), QStringLiteral("DROP INDEX IF EXISTS ") + sqlIdent(index->storageName));
        SqlQuery d1(ctx.db(), QStringLiteral("DELETE FROM \"q$indexes\" WHERE obj_id = ?1"));
        d1.bind(1, index->id).run();
        SqlQuery d2(ctx.db(), QStringLiteral("DELETE FROM \"q$objects\" WHERE obj_id = ?1"));
        d2.bind(1, index->id).run();
        if (const auto table = catalog::objectById(ctx.db(), tableId))
            keepNumberKeys(ctx.db(), *table);
        return;
    }
    const auto object = catalog::findObject(ctx.db(), owner, name);
    const QString expected = type == QLatin1String("SYNONYM") ? QStringLiteral("SYNONYM") : type;
    if (!object || object->type != expected) {
        if (type == QLatin1String("TABLE") || type == QLatin1String("VIEW"))
            ctx.fail(942, {}, s.name.offset);
        if (type == QLatin1String("SEQUENCE"))
            ctx.fail(2289, {}, s.name.offset);
        if (type == QLatin1String("SYNONYM"))
            ctx.fail(1434, {}, s.name.offset);
        ctx.fail(4043, {name}, s.name.offset);
    }
    if (!own && !ctx.isSys() && !s.isPublic) {
        // the kinds whose name is refused as not there (ORA-00942, ORA-02289) to whoever may not drop them
        const bool hidden = type == QLatin1String("TABLE") || type == QLatin1String("VIEW") ||
                            type == QLatin1String("SEQUENCE");
        if (hidden && !ctx.hasPrivilege(catalog::anyPrivilege(type, catalog::AnyAction::Drop)))
            refuseOn(ctx, *object, s.name.offset, type == QLatin1String("SEQUENCE") ? 2289 : 942);
    }
    if (type == QLatin1String("TABLE")) {
        if (!own)
            ctx.requireAnyPrivilegeOn(owner, catalog::anyPrivilege(type, catalog::AnyAction::Drop), s.offset);
        if (owner == QLatin1String("SYS") && !ctx.isSys())
            ctx.fail(1031, {}, s.offset);
        storage::refuseNestedStorageDrop(ctx, object->id, s.name.offset);
        dropTableObject(ctx, *object, s.cascade);
        return;
    }
    if (type == QLatin1String("VIEW")) {
        if (!own)
            ctx.requireAnyPrivilegeOn(owner, catalog::anyPrivilege(type, catalog::AnyAction::Drop), s.offset);
        catalog::dropViewStorage(ctx.db(), object->id, object->storageName);
        code::dropTriggersOn(ctx, object->id);
    } else if (type == QLatin1String("SEQUENCE")) {
        if (!own)
            ctx.requireAnyPrivilegeOn(owner, catalog::anyPrivilege(type, catalog::AnyAction::Drop), s.offset);
        ctx.database().forgetSequence(object->id);
    } else if (type == QLatin1String("SYNONYM")) {
        if (s.isPublic)
            ctx.requirePrivilege(QStringLiteral("DROP PUBLIC SYNONYM"), s.offset);
        else if (!own)
            ctx.requireAnyPrivilegeOn(owner, QStringLiteral("DROP ANY SYNONYM"), s.offset);
    } else {
        ctx.fail(3001, {QStringLiteral("DROP ") + type}, s.offset);
    }
    const QString id = QString::number(object->id);
    sqlExec(ctx.db(), QStringLiteral("DELETE FROM \"q$sequences\" WHERE obj_id = ") + id +
                          QStringLiteral("; DELETE FROM \"q$views\" WHERE obj_id = ") + id +
                          QStringLiteral("; DELETE FROM \"q$errors\" WHERE obj_id = ") + id +
                          QStringLiteral("; DELETE FROM \"q$synonyms\" WHERE obj_id = ") + id +
                          QStringLiteral("; DELETE FROM \"q$columns\" WHERE obj_id = ") + id +
                          QStringLiteral("; DELETE FROM \"q$comments\" WHERE obj_id = ") + id +
                          QStringLiteral("; DELETE FROM \"q$objprivs\" WHERE obj_id = ") + id +
                          QStringLiteral("; DELETE FROM \"q$objects\" WHERE obj_id = ") + id);
}

void exec::tables::executeTruncate(ExecContext &ctx, const ast::TruncateStatement &s)
{
    const catalog::ObjectRow table = tableForDdl(ctx, s.name, true, QStringLiteral("DROP ANY TABLE"));
    if (table.temporary)
        ensureTemporaryTable(ctx, table);
    for (const auto &fk : catalog::referencingConstraints(ctx.db(), table.id))
        if (fk.tableId != table.id && fk.status == QLatin1String("ENABLED"))
            ctx.fail(2266, {}, s.name.offset);
    // Self-references must not block emptying the table.
    QList<catalog::ConstraintRow> self;
    for (const auto &fk : catalog::referencingConstraints(ctx.db(), table.id))
        if (fk.tableId == table.id && fk.status == QLatin1String("ENABLED")) {
            self.append(fk);
            dropConstraintTriggers(ctx, fk);
        }
    sqlExec(ctx.db(), QStringLiteral("DELETE FROM ") + sqlIdent(table.storageName));
    for (const auto &fk : std::as_const(self))
        createConstraintTriggers(ctx, fk);
    // TRUNCATE changes no definition: the views and code over the table stay VALID
    catalog::touchObjectKeepingDependents(ctx.db(), table.id);
}

// ---------------------------------------------------------------- INDEX, COMMENT, RENAME

void exec::tables::executeCreateIndex(ExecContext &ctx, const ast::CreateIndexStatement &s)
{
    if (s.onCluster) {
        objects::createClusterIndex(ctx, s);
        return;
    }
    const catalog::ObjectRow table = tableForDdl(ctx, s.table, false, QString());
    if (table.temporary && std::any_of(s.columns.begin(), s.columns.end(), [](const ast::IndexColumn &c) {
            return !(c.expr && c.expr->kind == ast::ExprKind::Column && c.expr->parts.size() == 1);
        }))
        ctx.fail(3001, {QStringLiteral("CREATE INDEX on an expression of a temporary table")}, s.offset);
    const QString owner = ctx.schemaOf(s.name);
    const QString name = s.name.last().text;
    if (owner != ctx.user() || table.owner != ctx.user()) {
        // Another user's table takes its INDEX privilege (an index in one's own schema) or
        // CREATE ANY INDEX; a table the user cannot see is not there for it.
        const bool indexPrivilege =
            owner == ctx.user() && catalog::hasObjectPrivilege(ctx.db(), table.id, QStringLiteral("INDEX"),
                                                               ctx.user(), ctx.privileges().roles);
        // CREATE ANY INDEX reaches neither SYS's schema nor SYS's tables
        if (!indexPrivilege && !(ctx.hasAnyPrivilegeOn(owner, QStringLiteral("CREATE ANY INDEX")) &&
                                 ctx.hasAnyPrivilegeOn(table.owner, QStringLiteral("CREATE ANY INDEX")))) {
            if (table.owner != ctx.user())
                refuseOn(ctx, table, s.table.offset);
            ctx.fail(1031, {}, s.offset);
        }
    }
    if (catalog::findIndex(ctx.db(), owner, name))
        ctx.fail(955, {}, s.name.offset);
    TableRef ref = tableRefOf(ctx.db(), table);
    QStringList names;
    QStringList terms;
    QList<KeyTerm> keyParts;
    QString keyedAlone; // the one column of NUMBERs that may be stored as text it is made over
    for (const ast::IndexColumn &c : s.columns) {
        KeyTerm key;
        if (c.expr && c.expr->kind == ast::ExprKind::Column && c.expr->parts.size() == 1) {
            const QString column = c.expr->parts.front().text;
            const ColumnInfo *found = nullptr;
            for (const ColumnInfo &info : ref.columns)
                if (info.name == column) {
                    found = &info;
                    if (isLobType(info.type))
                        ctx.fail(2327, {QStringLiteral("LOB")}, c.expr->offset);
                }
            if (!found)
                ctx.fail(904, {column}, c.expr->offset);
            names.append(column);
            key.sql = s.unique ? keyTerms(ref.columns, {column}) : sqlIdent(column);
            key.nullable = found->nullable;
            if (s.unique && s.columns.size() == 1 && numberKeyedColumn(*found))
                keyedAlone = column;
        } else if (c.expr) {
            key.sql = u'(' + translateTableExpression(*c.expr, ref, ctx.resolver(), false, true) + u')';
            names.append(c.text);
        }
        key.descending = c.descending;
        terms.append(key.sql + (c.descending ? QStringLiteral(" DESC") : QString()));
        keyParts.append(key);
    }
    if (terms.isEmpty())
        ctx.fail(906, {}, s.offset);
    for (const auto &index : catalog::indexesOf(ctx.db(), table.id))
        if (index.columns == names)
            ctx.fail(1408, {}, s.offset);
    if (std::any_of(s.ignoredClauses.begin(), s.ignoredClauses.end(), [](const QString &c) {
            return c.startsWith(QLatin1String("NOSORT"), Qt::CaseInsensitive);
        }))
        checkStoredInKeyOrder(ctx, table, terms, s.offset);
    const qint64 id =
        catalog::addObject(ctx.db(), owner, name, QStringLiteral("INDEX"), QStringLiteral("I"), 4);
    SqlQuery q(ctx.db(),
               QStringLiteral("INSERT INTO \"q$indexes\"(obj_id, table_id, uniqueness, columns, tablespace) "
                              "VALUES (?1, ?2, ?3, ?4, ?5)"));
    q.bind(1, id)
        .bind(2, table.id)
        .bind(3, s.unique ? QStringLiteral("UNIQUE") : QStringLiteral("NONUNIQUE"));
    q.bind(4, joinColumns(names))
        .bind(5, s.tablespace.isEmpty() ? QStringLiteral("USERS") : s.tablespace.text);
    q.run();
    // A temporary table's index goes with each session's instance of it (ensureTemporaryTable),
    // at once into this session's when it has one.
    const QString sql = QStringLiteral("CREATE ") + (s.unique ? QStringLiteral("UNIQUE ") : QString()) +
                        QStringLiteral("INDEX ") + (table.temporary ? QStringLiteral("temp.") : QString()) +
                        sqlIdent(QStringLiteral("I") + QString::number(id)) + QStringLiteral(" ON ") +
                        sqlIdent(table.storageName) + u' ' +
                        (!keyedAlone.isEmpty() ? numberKeyIndexBody(keyedAlone, s.columns.front().descending)
                         : s.unique            ? uniqueIndexBody(keyParts)
                                               : u'(' + terms.join(QStringLiteral(", ")) + u')');
    const bool build = !table.temporary || ctx.temporaryTables().contains(table.id);
    char *error = nullptr;
    if (build && sqlite3_exec(ctx.db(), sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : "");
        sqlite3_free(error);
        if (message.startsWith(QLatin1String("UNIQUE")))
            ctx.fail(1452, {}, s.offset);
        throw OraException(ctx.mapSqliteError(SQLITE_ERROR, message, s.kind));
    }
    recordIndexOptions(ctx, id, table, s);
}

void exec::tables::executeComment(ExecContext &ctx, const ast::CommentStatement &s)
{
    ast::QualifiedName tableName = s.name;
    QString column;
    if (s.onColumn) {
        if (tableName.parts.size() < 2)
            ctx.fail(904, {}, s.name.offset);
        column = tableName.parts.back().text;
        tableName.parts.pop_back();
    }
    const QString owner = ctx.schemaOf(tableName);
    const auto object = catalog::findObject(ctx.db(), owner, tableName.last().text);
    if (!object || (object->type != QLatin1String("TABLE") && object->type != QLatin1String("VIEW")))
        ctx.fail(942, {}, s.name.offset);
    if (owner != ctx.user() && !ctx.hasAnyPrivilegeOn(owner, QStringLiteral("COMMENT ANY TABLE")))
        refuseOn(ctx, *object, s.name.offset);
    if (s.onColumn) {
        bool found = false;
        for (const ColumnInfo &c : catalog::columns(ctx.db(), object->id))
            if (c.name == column)
                found = true;
        if (!found)
            ctx.fail(904, {column}, s.name.offset);
    }
    SqlQuery q(
        ctx.db(),
        QStringLiteral(
            "INSERT OR REPLACE INTO \"q$comments\"(obj_id, column_name, comments) VALUES (?1, ?2, ?3)"));
    q.bind(1, object->id)
        .bind(2, column)
        .bind(3, s.comment.isEmpty() ? QVariant() : QVariant(s.comment))
        .run();
}

// RENAME works on the user's own tables, views, sequences and synonyms.
void exec::tables::executeRename(ExecContext &ctx, const ast::RenameStatement &r)
{
    const auto object = catalog::findObject(ctx.db(), ctx.schema(), r.from.text);
    if (!object || object->type == QLatin1String("INDEX"))
        ctx.fail(942, {}, r.from.offset);
    if (object->owner != ctx.user() && !ctx.isSys())
        ctx.fail(1765, {}, r.from.offset);
    checkNameFree(ctx, ctx.schema(), r.to.text, r.to.offset);
    SqlQuery q(ctx.db(),
               QStringLiteral("UPDATE \"q$objects\" SET name = ?2, last_ddl = ?3 WHERE obj_id = ?1"));
    q.bind(1, object->id).bind(2, r.to.text).bind(3, catalog::nowText()).run();
}

} // namespace engine
