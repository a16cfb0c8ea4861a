// Multitable INSERT: INSERT ALL | FIRST with INTO clauses, WHEN conditions and ELSE.
//
// Each INTO clause becomes an INSERT ... SELECT over the subquery, keeping the subquery's
// rows that its branch takes: ALL takes a row into every branch whose condition holds,
// FIRST into the first such branch only, ELSE when none holds. The statements run in one
// savepoint, as one statement. When the INTO clauses name NEXTVAL, the subquery's rows are
// first kept with one new value of each such sequence apiece, which every INTO clause then
// reads: the server takes one value per source row, shared by all the row's INTO clauses.

#include "engine/translate/TranslatorImpl.h"

namespace engine::tr {

using ast::Expr;
using ast::ExprKind;

namespace {

// The sequences whose NEXTVAL an expression names, as written ([schema.]sequence), in the
// order they are written (a walk with its own stack: an operator chain is as deep as it is long).
void nextvalNames(const Expr *root, std::vector<std::pair<QString, ast::Name>> *out)
{
    std::vector<const Expr *> stack{root}, children;
    while (!stack.empty()) {
        const Expr *e = stack.back();
        stack.pop_back();
        if (!e)
            continue;
        if (e->kind == ExprKind::Column && (e->parts.size() == 2 || e->parts.size() == 3) &&
            !e->parts.back().quoted && e->parts.back().text == QLatin1String("NEXTVAL"))
            out->emplace_back(e->parts.size() == 3 ? e->parts[0].text : QString(),
                              e->parts[e->parts.size() - 2]);
        children.clear();
        ast::pushChildren(*e, children);
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
}

const QLatin1StringView kRowsTable("\"q$multitable_rows\"");

} // namespace

void Translator::multitableInsert(const ast::InsertStatement &s)
{
    out.functionCode = 2;
    if (!s.query)
        fail(928, {}, s.offset);
    const QueryResult q = query(*s.query, nullptr);
    const int read = int(out.tables.size());
    bool readsTarget = false;
    const bool first = s.multitable == QLatin1String("FIRST");
    QStringList statements;
    // NEXTVAL in the INTO clauses: the rows kept with their values in a temporary table
    std::vector<std::pair<QString, ast::Name>> nextvals;
    for (const ast::InsertBranch &branch : s.branches)
        for (const ast::InsertInto &into : branch.intos)
            for (const ast::ExprPtr &v : into.values)
                nextvalNames(v.get(), &nextvals);
    QString keptRows;
    if (!nextvals.empty()) {
        QStringList columns;
        for (int k = 0; k < q.columns.size(); ++k) // '+' keeps each value as it is, with no affinity
            columns << QStringLiteral("+c%1 AS c%1").arg(k + 1);
        for (const auto &[schema, name] : nextvals) {
            const SequenceRef ref = resolver.resolveSequence(schema, name.text, name.offset);
            const QString key = ref.owner + u'.' + ref.name;
            if (rowSequences.contains(key))
                continue;
            const QString column = QStringLiteral("n%1").arg(rowSequences.size() + 1);
            columns << QStringLiteral("ora_nextval(") + quoteLiteral(ref.owner) + QStringLiteral(", ") +
                           quoteLiteral(ref.name) + QStringLiteral(") AS ") + column;
            rowSequences.insert(key, column); // qualified below, once the row's alias is known
        }
        statements << QStringLiteral("DROP TABLE IF EXISTS temp.") + kRowsTable;
        statements << QStringLiteral("CREATE TEMP TABLE ") + kRowsTable + QStringLiteral(" AS SELECT ") +
                          columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM (") + q.sql +
                          QStringLiteral(")");
        keptRows = QStringLiteral("temp.") + kRowsTable;
    }
    for (size_t b = 0; b < s.branches.size(); ++b) {
        const ast::InsertBranch &branch = s.branches[b];
        for (const ast::InsertInto &into : branch.intos) {
            if (!into.table || into.table->kind != ast::TableSource::Kind::Table)
                unsupported(QStringLiteral("DML on a subquery"),
                            into.table ? into.table->offset : into.offset);
            tellWrittenColumns(into.columns, into.columns.empty(), resolver);
            const Source target =
                tableSource(into.table->table, into.table->alias, Privilege::Insert, into.table->offset);
            const int index = out.sourceTables.value(target.sqlAlias);
            readsTarget = readsTarget || index < read;
            const TableRef ref = out.tables[index];
            if (ref.kind == QLatin1String("VIEW"))
                unsupported(QStringLiteral("INSERT into a view"), into.table->offset);
            if (out.targetStorage.isEmpty())
                out.targetStorage = ref.storageName;
            if (!out.targetStorages.contains(ref.storageName))
                out.targetStorages << ref.storageName;

            QList<int> targets;
            if (into.columns.empty()) {
                for (int i = 0; i < ref.columns.size(); ++i)
                    targets << i;
            } else {
                for (const ast::Name &n : into.columns) {
                    int i = -1;
                    for (int k = 0; k < ref.columns.size(); ++k)
                        if (ref.columns[k].name == n.text)
                            i = k;
                    if (i < 0)
                        fail(904, {quoteIdent(n.text)}, n.offset);
                    if (targets.contains(i))
                        fail(957, {}, n.offset);
                    targets << i;
                }
            }

            // the subquery's row, seen by the conditions and the values
            Scope scope;
            scope.sources.push_back(viewSource(q, QString(), ast::Name()));
            Source &row = scope.sources.front();
            if (!keptRows.isEmpty()) {
                row.fromSql = keptRows + QStringLiteral(" AS ") + quoteIdent(row.sqlAlias);
                for (auto it = rowSequences.begin(); it != rowSequences.end(); ++it)
                    it.value() = quoteIdent(row.sqlAlias) + u'.' + it.value().section(u'.', -1);
            }
            QStringList values;
            auto defaultOf = [&](int i) {
                return storeDefault(i < ref.columnDefaults.size() ? ref.columnDefaults[i] : QString(),
                                    ref.columns[i], target.tableLabel);
            };
            if (into.values.empty()) {
                if (q.columns.size() != targets.size())
                    fail(q.columns.size() < targets.size() ? 947 : 913, {}, into.offset);
                for (int k = 0; k < targets.size(); ++k) {
                    TExpr v = typedExpr(columnSql(row, k), q.columns[k]);
                    values << storeValue(v, ref.columns[targets[k]], target.tableLabel, into.offset);
                }
            } else {
                if (int(into.values.size()) != targets.size())
                    fail(int(into.values.size()) < targets.size() ? 947 : 913, {}, into.offset);
                for (int k = 0; k < targets.size(); ++k) {
                    const Expr *e = into.values[size_t(k)].get();
                    if (!e)
                        fail(936, {}, into.offset);
                    if (e->kind == ExprKind::Default)
                        values << defaultOf(targets[k]);
                    else
                        values << storeValue(expr(e, scope), ref.columns[targets[k]], target.tableLabel,
                                             e->offset);
                }
            }
            QStringList names;
            for (int i : std::as_const(targets))
                names << quoteIdent(ref.columns[i].name);
            for (int i = 0; i < ref.columns.size(); ++i)
                if (!targets.contains(i) && i < ref.columnDefaults.size() &&
                    !ref.columnDefaults[i].trimmed().isEmpty()) {
                    names << quoteIdent(ref.columns[i].name);
                    values << defaultOf(i);
                }

            // which rows this branch takes
            auto holds = [&](size_t k) -> QString {
                return QStringLiteral("ifnull((") + condition(s.branches[k].condition.get(), scope) +
                       QStringLiteral("), 0)");
            };
            QStringList where;
            if (branch.otherwise) {
                for (size_t k = 0; k < s.branches.size(); ++k)
                    if (s.branches[k].condition)
                        where << QStringLiteral("NOT ") + holds(k);
            } else if (branch.condition) {
                where << holds(b);
                if (first)
                    for (size_t k = 0; k < b; ++k)
                        if (s.branches[k].condition)
                            where << QStringLiteral("NOT ") + holds(k);
            }
            statements << QStringLiteral("INSERT INTO ") + quoteIdent(ref.storageName) +
                              QStringLiteral(" (") + names.join(QStringLiteral(", ")) +
                              QStringLiteral(") SELECT ") + values.join(QStringLiteral(", ")) +
                              QStringLiteral(" FROM ") + row.fromSql +
                              (where.isEmpty()
                                   ? QString()
                                   : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")));
        }
    }
    if (statements.size() == (keptRows.isEmpty() ? 0 : 2))
        fail(925, {}, s.offset);
    // Oracle reads the subquery once; here each INTO reads it again, which would see the
    // rows that the earlier INTO clauses inserted into a table it reads (kept rows are read
    // once).
    if (statements.size() > 1 && readsTarget && keptRows.isEmpty())
        unsupported(QStringLiteral("multitable INSERT into a table its subquery reads"), s.offset);
    if (!keptRows.isEmpty()) {
        statements << QStringLiteral("DROP TABLE ") + keptRows;
        out.uncountedSql.insert(0);
        out.uncountedSql.insert(1);
        out.uncountedSql.insert(int(statements.size()) - 1);
    }
    out.sql = statements.takeFirst();
    out.extraSql = statements;
}

} // namespace engine::tr
