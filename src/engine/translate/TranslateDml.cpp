// INSERT, UPDATE, DELETE and MERGE. Every value written to a column goes through
// the column's store function, which enforces Oracle's length, precision and scale.

#include "engine/translate/TranslatorImpl.h"
#include "engine/values/DateTimeZones.h"

#include <algorithm>

namespace engine::tr {

using ast::Expr;
using ast::ExprKind;

// National types count in characters by definition. For the others the unit is inferred: a
// character length that differs from the byte length means the column was declared in characters,
// so charLength 10 with dataLength 40 counts characters, while 10 with 10 counts bytes. storeValue
// and padLiteralTo both ask here, which keeps a padded literal as wide as the stored value it must
// equal.
bool charSemantics(const ColumnInfo &c)
{
    return c.type == OraType::NChar || c.type == OraType::NVarchar2 ||
           (c.charLength > 0 && c.dataLength != c.charLength);
}

// The label goes into the SQL as a string argument, so it is quoted twice: the column as an
// identifier, then the whole as a literal. Table label T and column NAME give 'T."NAME"', and a
// quote inside a name cannot end the string early.
static QString columnLabel(const QString &tableLabel, const ColumnInfo &c)
{
    return quoteLiteral(tableLabel + QLatin1Char('.') + quoteIdent(c.name));
}

// The value is first brought to the column's category by toNum, toText and their like, which raise
// ORA-00932 where Oracle has no conversion. Then it is wrapped in the function that enforces the
// column's limits, with those limits written out as arguments. The result is SQL text, so limits
// are checked as rows are written, not during translation.
QString Translator::storeValue(const TExpr &value, const ColumnInfo &c, const QString &tableLabel, int offset)
{
    // A NULL known at translation time fits any column type and needs no call. A bind or a column
    // that merely turns out NULL has another kind and goes on through the conversions below.
    if (value.kind == TExpr::Kind::Null)
        return QStringLiteral("NULL");
    switch (c.type) {
    case OraType::Number:
    case OraType::Float: {
        TExpr v = toNum(value, offset);
        const bool fl = c.type == OraType::Float;
        // binaryNumberInfo describes these values as OraType::Number too, so the type name is what
        // tells them from a NUMBER. The value is brought to 32 or 64 bits before the store call
        // around it.
        if (c.typeName == QLatin1String("BINARY_FLOAT") || c.typeName == QLatin1String("BINARY_DOUBLE"))
            v.sql = binaryNumber(v.sql, c.typeName == QLatin1String("BINARY_FLOAT"));
        // NUMBER(*,s) and INTEGER (NUMBER(*,0)) hold 38 digits; without the bound given, the
        // store function would take any number of digits (and a negative scale for none)
        const int precision = fl ? -1 : c.precision < 0 && c.hasScale() ? 38 : c.precision;
        // The arguments after the value are precision, scale and label. NUMBER(10,2) sends 10 and
        // 2, NUMBER(*,2) sends 38 and 2, and FLOAT sends -1 for both.
        return QStringLiteral("ora_store_num(") + v.sql + QStringLiteral(", ") + QString::number(precision) +
               QStringLiteral(", ") + QString::number(fl ? -1 : c.scale) + QStringLiteral(", ") +
               columnLabel(tableLabel, c) + QLatin1Char(')');
    }
    case OraType::Char:
    case OraType::NChar:
    case OraType::Varchar2:
    case OraType::NVarchar2: {
        const TExpr v = toText(value, offset);
        const bool cs = charSemantics(c);
        const bool pad = c.type == OraType::Char || c.type == OraType::NChar;
        // The length travels with a flag for its unit and another for blank-padding. A VARCHAR2
        // with charLength 10 and dataLength 40 sends 10, 1, 0; a CHAR of 10 bytes sends 10, 0, 1.
        // The padding must match what padLiteralTo does, or a comparison with a padded literal
        // would miss the row.
        return QStringLiteral("ora_store_text(") + v.sql + QStringLiteral(", ") +
               QString::number(cs ? c.charLength : c.dataLength) + QStringLiteral(", ") +
               QString::number(cs ? 1 : 0) + QStringLiteral(", ") + QString::number(pad ? 1 : 0) +
               QStringLiteral(", ") + columnLabel(tableLabel, c) + QLatin1Char(')');
    }
    case OraType::Date:
        return toDate(value, offset).sql;
    case OraType::Timestamp: {
        // TIMESTAMP(n) keeps n fractional digits, rounded (13:20:22.7 in TIMESTAMP(0) is 13:20:23)
        const QString v = toTs(value, offset).sql;
        // A negative scale gives no digit count to round to, and nine digits are as many as the
        // stored text carries, so in both cases the value is written as it is.
        if (c.scale < 0 || c.scale >= 9)
            return v;
        return QStringLiteral("ora_round_ts(") + v + QStringLiteral(", ") + QString::number(c.scale) +
               QLatin1Char(')');
    }
    case OraType::TimestampTz:
    case OraType::TimestampLtz:
    case OraType::IntervalYM:
    case OraType::IntervalDS:
        return datetimeStore(value, c, offset);
    case OraType::Raw:
        return QStringLiteral("ora_store_raw(") + toRaw(value, offset).sql + QStringLiteral(", ") +
               QString::number(c.dataLength) + QStringLiteral(", ") + columnLabel(tableLabel, c) + u')';
    case OraType::LongRaw:
    case OraType::Blob:
        return toRaw(value, offset).sql;
    // Types without a case of their own, CLOB, NCLOB and LONG among them, are written as text with
    // no length passed on.
    default:
        return toText(value, offset).sql;
    }
}

// A column default is kept as SQLite text of unknown type: a quoted literal is text,
// anything else is taken to have the column's type already.
QString Translator::storeDefault(const QString &defaultSql, const ColumnInfo &column,
                                 const QString &tableLabel)
{
    // Callers pass an empty string for a column that has no default, so the keyword DEFAULT on
    // such a column writes NULL.
    if (defaultSql.trimmed().isEmpty())
        return QStringLiteral("NULL");
    TExpr v;
    // The parentheses keep a default made of several operands in one piece once it stands inside a
    // function call or next to an operator.
    v.sql = QStringLiteral("(") + defaultSql + QLatin1Char(')');
    // One letter for each datetime form, picked by k, tells ora_default_norm which form the column
    // stores. A k of -1 means the column is of another type and the default is not normalised.
    static const char kinds[] = "dtzl";
    const int k = column.type == OraType::Date           ? 0
                  : column.type == OraType::Timestamp    ? 1
                  : column.type == OraType::TimestampTz  ? 2
                  : column.type == OraType::TimestampLtz ? 3
                                                         : -1;
    const QString trimmed = defaultSql.trimmed();
    if (trimmed.startsWith(QLatin1Char('\''))) {
        v.info = textInfo(4000);
        // a DATE or TIMESTAMP literal is kept as the text of its stored form: a datetime column
        // takes it back as the value it is, not as text read through the NLS formats
        const QString inner = trimmed.mid(1, trimmed.size() - 2);
        // Starting and ending with a quote is not enough: 'a' || 'b' does so too. The test for a
        // quote inside leaves just the plain single literal, and the size test keeps a lone quote
        // from being taken for both ends.
        if (k >= 0 && trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('\'')) &&
            !inner.contains(QLatin1Char('\''))) {
            const std::string text = inner.toStdString();
            // Recognising the text gives it a datetime type, so storeValue converts it as a value
            // and does not parse it as a string. Text that is neither form keeps its VARCHAR2 type
            // and is converted like any other text.
            if (tz::zonedFromStorage(text)) {
                v.info.type = OraType::TimestampTz;
                v.info.typeName = QStringLiteral("TIMESTAMP(9) WITH TIME ZONE");
                v.info.dataLength = 13;
                v.info.scale = 9;
            } else if (DateTime::fromStorage(text)) {
                v.info = timestampInfo();
            }
        }
    } else {
        // Claiming the column's own type makes storeValue's conversion a no-op, yet the limits
        // still apply: a default of 0 on a NUMBER(3) column is still written through
        // ora_store_num.
        v.info = column;
        // SYSTIMESTAMP and SYSDATE defaults carry no type: brought to the column's form
        if (k >= 0)
            v.sql = QStringLiteral("ora_default_norm(") + v.sql + QStringLiteral(", '") +
                    QLatin1Char(kinds[k]) + QStringLiteral("')");
    }
    // A default comes from the table's definition, not from the statement being translated, so
    // there is no offset to give to an error.
    return storeValue(v, column, tableLabel, -1);
}

// Names are compared exactly, so their case must be settled before they get here. The result is
// the position in ref.columns, which also indexes ref.columnDefaults, or -1 when the column does
// not exist.
static int columnIndex(const TableRef &ref, const QString &name)
{
    for (int i = 0; i < ref.columns.size(); ++i)
        if (ref.columns[i].name == name)
            return i;
    return -1;
}

// The reference points into out.tables and is good for as long as that list does not change. The
// callers in this file that go on to translate queries keep a copy.
static const TableRef &tableOf(const Translation &out, const Source &s)
{
    return out.tables[out.sourceTables.value(s.sqlAlias)];
}

// fail() and unsupported() do not return, which is why t can be read after the first test. The
// statements that also accept a subquery as target offer it to viewDml before they come here.
static void requireTable(const ast::TableSourcePtr &t, Translator &tr, int offset)
{
    if (!t)
        tr.fail(903, {}, offset);
    if (t->kind != ast::TableSource::Kind::Table)
        tr.unsupported(QStringLiteral("DML on a subquery"), t->offset);
}

// Column names and values are built as two parallel lists, the targets first and then the columns
// that take defaults. Both the query branch and the VALUES branch append in that order; changing
// it in one place alone would put values into the wrong columns.
void Translator::insert(const ast::InsertStatement &s)
{
    if (!s.multitable.isEmpty()) {
        multitableInsert(s);
        return;
    }
    if (s.table && s.table->kind == ast::TableSource::Kind::SubQuery && viewDml(s))
        return;
    requireTable(s.table, *this, s.offset);
    out.functionCode = 3;
    // The resolver is told which columns are written before targetSource looks the table up for
    // INSERT, so the lookup already has them. Keep the two calls in this order.
    tellWrittenColumns(s, resolver);
    const Source src = targetSource(*s.table, Privilege::Insert);
    const TableRef ref = tableOf(out, src);
    if (ref.kind == QLatin1String("VIEW")) {
        if (viewDml(s))
            return;
        unsupported(QStringLiteral("INSERT into a view"), s.table->offset);
    }
    out.targetStorage = ref.storageName;
    // Conditions the new rows have to meet when the target was reached through views. If there are
    // any, both branches below build the insert through checkedInsertRows, not as a plain SELECT
    // or VALUES.
    const std::vector<ast::ExprPtr> checks = viewLayerWheres(true);

    QList<int> targets;
    // Without a column list the whole table is the target, in table order, virtual columns
    // included. refuseVirtual rejects those later, after the number of values has been compared,
    // so a wrong count is reported in preference to ORA-54013.
    if (s.columns.empty()) {
        for (int i = 0; i < ref.columns.size(); ++i)
            targets << i;
    } else {
        for (const ast::Name &n : s.columns) {
            const int i = columnIndex(ref, n.text);
            if (i < 0)
                fail(904, {quoteIdent(n.text)}, n.offset);
            if (targets.contains(i))
                fail(957, {}, n.offset);
            if (ref.columns[i].isVirtual)
                fail(54013, {}, n.offset);
            targets << i;
        }
    }
    // a value for a virtual column, the list left out
    auto refuseVirtual = [&](int offset) {
        for (int i : std::as_const(targets))
            if (ref.columns[i].isVirtual)
                fail(54013, {}, offset);
    };
    // columns left out take their defaults
    QList<int> defaults;
    // columnDefaults may be shorter than columns, hence the bounds test. A column that has no
    // default is left out of the statement altogether.
    for (int i = 0; i < ref.columns.size(); ++i)
        if (!targets.contains(i) && i < ref.columnDefaults.size() &&
            !ref.columnDefaults[i].trimmed().isEmpty())
            defaults << i;

    QStringList names;
    for (int i : targets)
        names << quoteIdent(ref.columns[i].name);
    for (int i : defaults)
        names << quoteIdent(ref.columns[i].name);
    QString sql = QStringLiteral("INSERT INTO ") + quoteIdent(ref.storageName) + QStringLiteral(" (") +
                  names.join(QStringLiteral(", ")) + QStringLiteral(") ");

    auto defaultOf = [&](int i) {
        return storeDefault(i < ref.columnDefaults.size() ? ref.columnDefaults[i] : QString(), ref.columns[i],
                            src.tableLabel);
    };
    if (s.query) {
        sequencesAtTop = true;
        const QueryResult r = query(*s.query, nullptr);
        // Too few columns is ORA-00947, too many ORA-00913. The check has to come before the loop
        // below, which reads r.columns by target position.
        if (r.columns.size() != targets.size())
            fail(r.columns.size() < targets.size() ? 947 : 913, {}, s.query->offset);
        refuseVirtual(s.query->offset);
        // The query becomes a derived table whose columns are read as c1, c2 and so on, so that
        // each passes through its target's store function. For two targets the result is SELECT
        // store(q.c1), store(q.c2) FROM (query) AS q, followed by the defaults.
        const QString q = nextAlias();
        QStringList values;
        for (int k = 0; k < targets.size(); ++k) {
            TExpr v;
            v.sql = quoteIdent(q) + QStringLiteral(".c") + QString::number(k + 1);
            v.info = r.columns[k];
            values << storeValue(v, ref.columns[targets[k]], src.tableLabel, s.query->offset);
        }
        for (int i : defaults)
            values << defaultOf(i);
        const QString from = QStringLiteral(" FROM (") + r.sql + QStringLiteral(") AS ") + quoteIdent(q);
        if (!checks.empty()) {
            sql += checkedInsertRows(checks, src, targets + defaults, values, from);
        } else {
            sql += QStringLiteral("SELECT ") + values.join(QStringLiteral(", ")) + from;
        }
    } else {
        if (s.rows.empty())
            fail(926, {}, s.offset);
        if (s.rows.size() > 1)
            fail(933, {}, s.rows[1].empty() || !s.rows[1][0] ? s.offset : s.rows[1][0]->offset);
        const auto &row = s.rows.front();
        if (int(row.size()) != targets.size()) {
            const int at = row.empty() || !row.back() ? s.offset : row.back()->offset;
            fail(int(row.size()) < targets.size() ? 947 : 913, {}, at);
        }
        refuseVirtual(s.offset);
        // The scope has no sources, so a column name in VALUES resolves to nothing and is
        // reported. Sequences are permitted because NEXTVAL is legal in this place.
        Scope scope;
        scope.sequencesAllowed = true;
        QStringList values;
        for (int k = 0; k < targets.size(); ++k) {
            const Expr *e = row[size_t(k)].get();
            if (!e)
                fail(936, {}, s.offset);
            // DEFAULT has a meaning just as a whole value. It is handled before expr(), which
            // rejects it with ORA-00936.
            if (e->kind == ExprKind::Default) {
                values << defaultOf(targets[k]);
                continue;
            }
            values << storeValue(expr(e, scope), ref.columns[targets[k]], src.tableLabel, e->offset);
        }
        for (int i : defaults)
            values << defaultOf(i);
        if (!checks.empty()) {
            sql += checkedInsertRows(checks, src, targets + defaults, values, QString());
        } else {
            sql += QStringLiteral("VALUES (") + values.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
    }
    out.sql = sql;
}

// SET clauses of UPDATE and of MERGE's update branch; newValues, when given, takes each
// written column's new value as the table stores it.
static QStringList setClauses(Translator &t, const std::vector<ast::SetClause> &sets, const TableRef &ref,
                              Source &target, Scope &scope, int offset,
                              QHash<int, QString> *newValues = nullptr)
{
    QStringList parts;
    // The set spans all the clauses, so a column assigned in two of them, as in SET a = 1, (a, b)
    // = (...), is caught as ORA-00957 just like a repeat within one list.
    QSet<int> seen;
    for (const ast::SetClause &sc : sets) {
        QList<int> cols;
        for (const ast::Name &n : sc.columns) {
            const int i = columnIndex(ref, n.text);
            if (i < 0)
                t.fail(904, {quoteIdent(n.text)}, n.offset);
            if (seen.contains(i))
                t.fail(957, {}, n.offset);
            if (ref.columns[i].isVirtual)
                t.fail(54017, {}, n.offset);
            seen.insert(i);
            cols << i;
        }
        if (cols.isEmpty())
            t.fail(927, {}, offset);
        if (sc.query) {
            const QueryResult r = t.query(*sc.query, &scope);
            if (r.columns.size() != cols.size())
                t.fail(r.columns.size() < cols.size() ? 947 : 913, {}, sc.query->offset);
            // The subquery is wrapped so that each of its columns is stored through the target
            // column's function. singleRow goes around the inner query, below the conversions.
            const QString q = t.nextAlias();
            QStringList names, values;
            for (int k = 0; k < cols.size(); ++k) {
                TExpr v;
                v.sql = quoteIdent(q) + QStringLiteral(".c") + QString::number(k + 1);
                v.info = r.columns[k];
                values << t.storeValue(v, ref.columns[cols[k]], target.tableLabel, sc.query->offset);
                names << quoteIdent(ref.columns[cols[k]].name);
            }
            const QString rows =
                QStringLiteral(" FROM (") + t.singleRow(r) + QStringLiteral(") AS ") + quoteIdent(q);
            const QString sub =
                QStringLiteral("(SELECT ") + values.join(QStringLiteral(", ")) + rows + QLatin1Char(')');
            // Callers that ask for new values need them column by column. A clause (a, b) =
            // (SELECT ...) therefore yields two entries, each a scalar subquery of its own over
            // the same rows.
            if (newValues)
                for (int k = 0; k < cols.size(); ++k)
                    newValues->insert(cols[k],
                                      QStringLiteral("(SELECT ") + values[k] + rows + QLatin1Char(')'));
            if (cols.size() == 1)
                parts << names.front() + QStringLiteral(" = ") + sub;
            else
                parts << QStringLiteral("(") + names.join(QStringLiteral(", ")) + QStringLiteral(") = ") +
                             sub;
            continue;
        }
        // With no subquery a clause assigns exactly one column from one expression; any other
        // shape is ORA-00936.
        if (cols.size() != 1 || !sc.value)
            t.fail(936, {}, offset);
        const Expr *e = sc.value.get();
        const ColumnInfo &c = ref.columns[cols.front()];
        QString v;
        if (e->kind == ExprKind::Default) {
            const int i = cols.front();
            v = t.storeDefault(i < ref.columnDefaults.size() ? ref.columnDefaults[i] : QString(), c,
                               target.tableLabel);
        } else {
            // The caller goes on to translate its WHERE with this same scope, where a sequence is
            // not allowed, so the permission is withdrawn as soon as the value is done.
            scope.sequencesAllowed = true;
            v = t.storeValue(t.expr(e, scope), c, target.tableLabel, e->offset);
            scope.sequencesAllowed = false;
        }
        parts << quoteIdent(c.name) + QStringLiteral(" = ") + v;
        if (newValues)
            newValues->insert(cols.front(), v);
    }
    return parts;
}

void Translator::update(const ast::UpdateStatement &s)
{
    if (s.table && s.table->kind == ast::TableSource::Kind::SubQuery && viewDml(s))
        return;
    requireTable(s.table, *this, s.offset);
    out.functionCode = 5;
    Scope scope;
    tellWrittenColumns(s, resolver);
    scope.sources.push_back(targetSource(*s.table, Privilege::Update));
    const TableRef ref = tableOf(out, scope.sources.front());
    if (ref.kind == QLatin1String("VIEW") && viewDml(s))
        return;
    addViewLayers(scope);
    // The reference is taken after addViewLayers has run, since a reference into this vector does
    // not survive the vector growing.
    Source &target = scope.sources.front();
    out.targetStorage = ref.storageName;
    const std::vector<ast::ExprPtr> checks = viewLayerWheres(true);
    // A new value read by a subquery must come from the table as the statement found it, not
    // from the rows it has already changed: such values are all computed first.
    const bool readsTable =
        checks.empty() && std::any_of(s.sets.begin(), s.sets.end(), [](const ast::SetClause &sc) {
            return sc.query || (sc.value && containsSubquery(sc.value.get()));
        });
    // The new values are collected just when something below reads them: the view conditions in
    // checkedUpdateWhere, or the form that computes them first. Otherwise setClauses gets a null
    // pointer and skips that work.
    QHash<int, QString> newValues;
    const QStringList sets = setClauses(*this, s.sets, ref, target, scope, s.offset,
                                        checks.empty() && !readsTable ? nullptr : &newValues);
    QString where = dmlWhere(viewsAnd(s.where), scope);
    // The inner SELECT finds the rows and computes their new values from the unchanged table, and
    // the outer UPDATE copies them in by rowid. Setting column 2 gives SET "c" = "q$new"."q$v2"
    // FROM (SELECT rowid AS "q$rid", value AS "q$v2" FROM t WHERE ...) AS "q$new". The WHERE
    // belongs inside, because that is where rows are chosen.
    if (readsTable) {
        const QString rowid = qualifiedRowid(target);
        QStringList items{rowid + QStringLiteral(" AS \"q$rid\"")}, assigns;
        QList<int> columns = newValues.keys();
        // The keys of a QHash come in no fixed order. Sorting them makes the same statement
        // translate to the same SQL text.
        std::sort(columns.begin(), columns.end());
        for (int column : std::as_const(columns)) {
            const QString name = QStringLiteral("\"q$v") + QString::number(column) + u'"';
            items << newValues.value(column) + QStringLiteral(" AS ") + name;
            assigns << quoteIdent(ref.columns[column].name) + QStringLiteral(" = \"q$new\".") + name;
        }
        out.sql = QStringLiteral("UPDATE ") + target.fromSql + QStringLiteral(" SET ") +
                  assigns.join(QStringLiteral(", ")) + QStringLiteral(" FROM (SELECT ") +
                  items.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + target.fromSql + where +
                  QStringLiteral(") AS \"q$new\" WHERE ") + rowid + QStringLiteral(" = \"q$new\".\"q$rid\"");
        return;
    }
    if (!checks.empty())
        where = checkedUpdateWhere(checks, target, newValues, where);
    out.sql = QStringLiteral("UPDATE ") + target.fromSql + QStringLiteral(" SET ") +
              sets.join(QStringLiteral(", ")) + where;
}

void Translator::remove(const ast::DeleteStatement &s)
{
    if (s.table && s.table->kind == ast::TableSource::Kind::SubQuery && viewDml(s))
        return;
    requireTable(s.table, *this, s.offset);
    out.functionCode = 9;
    Scope scope;
    scope.sources.push_back(targetSource(*s.table, Privilege::Delete));
    const TableRef ref = tableOf(out, scope.sources.front());
    if (ref.kind == QLatin1String("VIEW") && viewDml(s))
        return;
    // The view layers have to be in the scope before dmlWhere runs, since viewsAnd joins the
    // views' own conditions to the statement's WHERE and both are translated against it.
    addViewLayers(scope);
    out.targetStorage = ref.storageName;
    out.sql =
        QStringLiteral("DELETE FROM ") + scope.sources.front().fromSql + dmlWhere(viewsAnd(s.where), scope);
}

// MERGE becomes an UPDATE ... FROM of the matched rows followed by an INSERT ... SELECT
// of the unmatched source rows. The ON columns cannot be updated (ORA-38104), so the
// update does not change which rows match.
void Translator::merge(const ast::MergeStatement &s)
{
    requireTable(s.target, *this, s.offset);
    if (!s.source || !s.on)
        fail(969, {}, s.offset);
    out.functionCode = 189;

    Scope scope;
    // The resolver is first told the columns of the branch whose privilege the lookup below uses.
    // Where the statement has both branches, the insert columns follow in a second round.
    if (s.hasUpdate)
        tellWrittenColumns(s.updateSets, resolver);
    else
        tellWrittenColumns(s.insertColumns, s.insertColumns.empty(), resolver);
    scope.sources.push_back(tableSource(s.target->table, s.target->alias,
                                        s.hasUpdate ? Privilege::Update : Privilege::Insert,
                                        s.target->offset));
    if (s.hasUpdate && s.hasInsert) {
        tellWrittenColumns(s.insertColumns, s.insertColumns.empty(), resolver);
        // The returned table is not used; the lookup is repeated for the sake of the INSERT
        // privilege, as the first one asked for UPDATE. The DELETE branch does the same below.
        resolver.resolveTable(s.target->table.parts.size() > 1 ? s.target->table.parts[0].text : QString(),
                              s.target->table.last().text, Privilege::Insert, s.target->offset);
    }
    if (s.deleteWhere)
        resolver.resolveTable(s.target->table.parts.size() > 1 ? s.target->table.parts[0].text : QString(),
                              s.target->table.last().text, Privilege::Delete, s.target->offset);
    const TableRef ref = tableOf(out, scope.sources.front());
    out.targetStorage = ref.storageName;

    // the source, seen together with the target
    Source source;
    if (s.source->kind == ast::TableSource::Kind::Table)
        source = tableSource(s.source->table, s.source->alias, Privilege::Select, s.source->offset);
    else if (s.source->kind == ast::TableSource::Kind::SubQuery && s.source->query)
        source = viewSource(query(*s.source->query, nullptr), QString(), s.source->alias);
    else
        unsupported(QStringLiteral("MERGE source"), s.source->offset);
    // From here on sources[0] is the target and sources[1] the source. The ON condition, the SET
    // list and the insert branch address them by these positions.
    scope.sources.push_back(source);
    const QString onSql = condition(s.on.get(), scope);
    // Oracle reads the source once, before any row changes. A source that reads the target would
    // show the insert the rows as the update left them (an updated row no longer matched, values
    // already changed), so the rows to insert are kept aside before the update.
    const bool sourceReadsTarget =
        s.hasUpdate && s.hasInsert && source.fromSql.contains(quoteIdent(ref.storageName));
    const QString keptRows = QStringLiteral("temp.\"q$merge_new\"");

    QStringList statements;
    if (s.hasUpdate) {
        // ON columns may not be updated
        QSet<QString> onColumns;
        // Collects the target's columns named in ON. A qualified name counts when its qualifier is
        // the target's name, a bare one when the source has no such column. For ON (t.id = s.id),
        // the name id is collected because of t.id, while s.id by itself would add nothing.
        std::function<void(const Expr *)> walk = [&](const Expr *e) {
            if (!e)
                return;
            if (e->kind == ExprKind::Column && !e->parts.empty()) {
                const QString n = e->parts.back().text;
                const bool targetQualified =
                    e->parts.size() >= 2 && e->parts[e->parts.size() - 2].text == scope.sources[0].name;
                if (targetQualified || (e->parts.size() == 1 && !scope.sources[1].index.contains(n)))
                    onColumns.insert(n);
            }
            for (const auto &a : e->args)
                walk(a.get());
        };
        walk(s.on.get());
        for (const auto &sc : s.updateSets)
            for (const auto &n : sc.columns)
                if (onColumns.contains(n.text))
                    fail(38104, {quoteIdent(scope.sources[0].name) + QLatin1Char('.') + quoteIdent(n.text)},
                         n.offset);
        Source &target = scope.sources.front();
        const QStringList sets = setClauses(*this, s.updateSets, ref, target, scope, s.offset);
        QString matched = onSql;
        if (s.updateWhere)
            matched += QStringLiteral(" AND ") + condition(s.updateWhere.get(), scope);
        QString sql = QStringLiteral("UPDATE ") + target.fromSql + QStringLiteral(" SET ") +
                      sets.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + scope.sources[1].fromSql +
                      QStringLiteral(" WHERE ") + matched + stableSetCheck(target, scope.sources[1], matched);
        // DELETE WHERE takes one of three routes. With an insert branch the rows are marked first
        // and removed last; with an update WHERE and no insert they are deleted before the update;
        // with neither, a plain DELETE after the update tests the values the update has written.
        if (s.deleteWhere && s.hasInsert) {
            // The rows to delete are marked before the update and deleted after the insert, which
            // must still see them as matched.
            statements << mergeMarkDeletions(s, scope, onSql);
            out.uncountedSql.insert(0);
        } else if (s.deleteWhere && s.updateWhere) {
            statements << mergeDeleteBeforeUpdate(s, scope, onSql);
        }
        statements << sql;
        // A row updated and then deleted was counted by the update.
        if (s.deleteWhere && !s.updateWhere && !s.hasInsert) {
            // uncountedSql holds positions in the statement list. The size before the append is
            // the position the DELETE is about to take.
            out.uncountedSql.insert(int(statements.size()));
            statements << QStringLiteral("DELETE FROM ") + target.fromSql +
                              QStringLiteral(" WHERE EXISTS (SELECT 1 FROM ") + scope.sources[1].fromSql +
                              QStringLiteral(" WHERE ") + onSql + QStringLiteral(" AND ") +
                              condition(s.deleteWhere.get(), scope) + QLatin1Char(')');
        }
    }
    if (s.hasInsert) {
        QList<int> targets;
        if (s.insertColumns.empty()) {
            for (int i = 0; i < ref.columns.size(); ++i)
                targets << i;
        } else {
            for (const ast::Name &n : s.insertColumns) {
                const int i = columnIndex(ref, n.text);
                if (i < 0)
                    fail(904, {quoteIdent(n.text)}, n.offset);
                if (targets.contains(i))
                    fail(957, {}, n.offset);
                targets << i;
            }
        }
        if (int(s.insertValues.size()) != targets.size())
            fail(int(s.insertValues.size()) < targets.size() ? 947 : 913, {}, s.offset);
        // the values see the source only
        Scope sourceOnly;
        sourceOnly.sources.push_back(scope.sources[1]);
        sourceOnly.sequencesAllowed = true;
        QStringList names, values;
        for (int k = 0; k < targets.size(); ++k) {
            const Expr *e = s.insertValues[size_t(k)].get();
            if (!e)
                fail(936, {}, s.offset);
            const ColumnInfo &c = ref.columns[targets[k]];
            names << quoteIdent(c.name);
            if (e->kind == ExprKind::Default)
                values << storeDefault(targets[k] < ref.columnDefaults.size() ? ref.columnDefaults[targets[k]]
                                                                              : QString(),
                                       c, scope.sources[0].tableLabel);
            else
                values << storeValue(expr(e, sourceOnly), c, scope.sources[0].tableLabel, e->offset);
        }
        for (int i = 0; i < ref.columns.size(); ++i)
            if (!targets.contains(i) && i < ref.columnDefaults.size() &&
                !ref.columnDefaults[i].trimmed().isEmpty()) {
                names << quoteIdent(ref.columns[i].name);
                values << storeDefault(ref.columnDefaults[i], ref.columns[i], scope.sources[0].tableLabel);
            }
        const QString into = QStringLiteral("INSERT INTO ") + quoteIdent(ref.storageName) +
                             QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QStringLiteral(") ");
        // Source rows for which no target row satisfies ON are the ones to insert. The insert
        // WHERE is added outside the NOT EXISTS and, like the values, sees the source alone.
        QString sql = into + QStringLiteral("SELECT ") + values.join(QStringLiteral(", ")) +
                      QStringLiteral(" FROM ") + scope.sources[1].fromSql +
                      QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM ") + scope.sources[0].fromSql +
                      QStringLiteral(" WHERE ") + onSql + QLatin1Char(')');
        if (s.insertWhere)
            sql += QStringLiteral(" AND ") + condition(s.insertWhere.get(), sourceOnly);
        if (sourceReadsTarget) {
            // Cutting off the INSERT INTO prefix leaves the bare SELECT, which fills the temporary
            // table. The DROP ... IF EXISTS is prepended after it and so ends up first, clearing
            // away a table left by an earlier run.
            statements.prepend(QStringLiteral("CREATE TEMP TABLE \"q$merge_new\" AS ") +
                               sql.mid(into.size()));
            statements.prepend(QStringLiteral("DROP TABLE IF EXISTS ") + keptRows);
            QSet<int> uncounted = {0, 1};
            // Two statements now stand in front, so positions recorded earlier move by two: a
            // marking statement at 0 is found at 2. Positions 0 and 1 are the new statements
            // themselves, which count no rows of the MERGE.
            for (int i : std::as_const(out.uncountedSql))
                uncounted.insert(i + 2);
            out.uncountedSql = uncounted;
            sql = into + QStringLiteral("SELECT * FROM ") + keptRows;
        }
        statements << sql;
    }
    if (s.deleteWhere && s.hasInsert && s.hasUpdate) {
        for (const QString &sql : mergeDeleteMarked(scope.sources[0])) {
            statements << sql;
            out.uncountedSql.insert(int(statements.size()) - 1);
        }
    }
    if (sourceReadsTarget) {
        out.uncountedSql.insert(int(statements.size()));
        statements << QStringLiteral("DROP TABLE ") + keptRows;
    }
    if (statements.isEmpty())
        fail(969, {}, s.offset);
    // The positions in uncountedSql run over both parts: 0 is out.sql and 1 is the first entry of
    // out.extraSql. The remaining statements have to run in the order given, since later ones rely
    // on the temporary table and marks of earlier ones.
    out.sql = statements.takeFirst();
    out.extraSql = statements;
}

} // namespace engine::tr

namespace engine {

// When all is true no column list was written and the whole row counts as written; the names are
// then empty, so the flag is what carries the meaning.
void tellWrittenColumns(const std::vector<ast::Name> &columns, bool all, Resolver &resolver)
{
    QStringList names;
    for (const ast::Name &c : columns)
        names.append(c.text);
    resolver.writesColumns(names, all);
}

// A clause may name several columns, as in (a, b) = (...), so the lists of the clauses are joined
// into one before the resolver hears of them.
void tellWrittenColumns(const std::vector<ast::SetClause> &sets, Resolver &resolver)
{
    std::vector<ast::Name> columns;
    for (const ast::SetClause &set : sets)
        columns.insert(columns.end(), set.columns.begin(), set.columns.end());
    tellWrittenColumns(columns, false, resolver);
}

// The statement's kind decides the cast, so it must agree with the object's real class. Kinds
// other than INSERT and UPDATE tell the resolver nothing.
void tellWrittenColumns(const ast::Statement &statement, Resolver &resolver)
{
    if (statement.kind == ast::StatementKind::Insert) {
        const auto &s = static_cast<const ast::InsertStatement &>(statement);
        tellWrittenColumns(s.columns, s.columns.empty(), resolver);
    } else if (statement.kind == ast::StatementKind::Update) {
        tellWrittenColumns(static_cast<const ast::UpdateStatement &>(statement).sets, resolver);
    }
}

} // namespace engine
