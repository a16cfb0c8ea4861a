// The PL/SQL names inside embedded SQL. Oracle resolves a name in a SQL statement of a unit
// first as the statement's own (a column of a source in scope, a source's name or alias, a
// pseudo-column), and only then as a PL/SQL name, which becomes a bind. A source whose
// columns are not known here keeps every plain name as its own: binding a column by mistake
// would give wrong rows where an unbound variable gives an error.

#include "engine/plsql/PlsqlChecked.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace engine::plsql {

namespace {

// One entry of a FROM list, or a DML target, as own() tests it. A plain name is matched against
// the columns or the open flag, a dotted one against the name alone.
struct Source
{
    QString name; // alias, else the table's name
    // Filled from the dictionary callback, a WITH query's headings or an inline view's headings,
    // and widened by USING columns.
    QSet<QString> columns;
    bool open = false; // columns not known
};

// The names one query block or DML statement brings into scope. Frames form a stack with the
// innermost last, so a correlated sub-query still sees the sources around it.
struct Frame
{
    std::vector<Source> sources;
    QSet<QString> aliases; // select-list aliases (ORDER BY may name them)
};

// Walks a parsed statement and collects the names that are not SQL's own and that the PL/SQL
// callback accepts. The ranges come in visiting order and may repeat, so findPlsqlNamesInSql sorts
// and thins them afterwards.
class Finder
{
public:
    Finder(const QString &text, const std::function<bool(const QStringList &, bool)> &plsql,
           const std::function<bool(const ast::QualifiedName &, QSet<QString> *)> &columnsOf)
        : m_text(text), m_plsql(plsql), m_columnsOf(columnsOf)
    {
    }

    void statement(const ast::Statement &sql);
    std::vector<SqlOuterName> found;

private:
    // withNames is taken by value: names added by this query's WITH reach its own parts but not
    // the caller. itemNames, when given, receives the query's headings, with "*" standing for
    // columns that cannot be listed.
    void query(const ast::QueryPtr &q, std::vector<Frame> &frames, QSet<QString> withNames,
               QSet<QString> *itemNames = nullptr);
    void exprs(const std::vector<const ast::Expr *> &roots, std::vector<Frame> &frames);
    // Adds the sources of one FROM entry to into. ON conditions are only gathered in conditions,
    // because they can be resolved only once the finished frame is on the stack.
    void sources(const ast::TableSourcePtr &t, std::vector<Frame> &frames, const QSet<QString> &withNames,
                 Frame &into, std::vector<const ast::Expr *> *conditions);
    bool own(const std::vector<ast::Name> &parts, const std::vector<Frame> &frames) const;
    int nameEnd(int from) const;
    int callEnd(int from) const;

    // The text and both callbacks are held by reference, so they must outlive the Finder.
    const QString &m_text;
    const std::function<bool(const QStringList &, bool)> &m_plsql;
    const std::function<bool(const ast::QualifiedName &, QSet<QString> *)> &m_columnsOf;
    // One map for the whole statement. Whether a WITH name is visible at some place is decided by
    // withNames; this only supplies its columns.
    QHash<QString, QSet<QString>> m_withColumns; // WITH names: their columns, when known
};

// One past the end of an identifier (quoted or not) starting at from.
int Finder::nameEnd(int from) const
{
    int i = from;
    // A doubled quote inside a quoted name is part of it: for "A""B" starting at 0 the pair at 2
    // and 3 is stepped over and the result is 6. Without a closing quote the name runs to the end
    // of the text.
    if (i < m_text.size() && m_text.at(i) == u'"') {
        ++i;
        while (i < m_text.size()) {
            if (m_text.at(i) == u'"') {
                if (i + 1 < m_text.size() && m_text.at(i + 1) == u'"') {
                    i += 2;
                    continue;
                }
                return i + 1;
            }
            ++i;
        }
        return i;
    }
    while (i < m_text.size() && (m_text.at(i).isLetterOrNumber() || m_text.at(i) == u'_' ||
                                 m_text.at(i) == u'$' || m_text.at(i) == u'#'))
        ++i;
    return i;
}

// One past the ')' closing the argument list that follows a name ending at from.
int Finder::callEnd(int from) const
{
    int i = from;
    while (i < m_text.size() && m_text.at(i).isSpace())
        ++i;
    // Without an argument list the answer is from itself, not the place after the blanks, so the
    // range of a call without parentheses takes in no trailing space.
    if (i >= m_text.size() || m_text.at(i) != u'(')
        return from;
    int depth = 0;
    for (; i < m_text.size(); ++i) {
        const QChar c = m_text.at(i);
        // Parentheses inside a string literal must not change the depth: (')') ends at 5, not at
        // 3. A doubled quote needs no case of its own, since it closes one literal and opens the
        // next at once.
        if (c == u'\'') {
            for (++i; i < m_text.size() && m_text.at(i) != u'\''; ++i) {
            }
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')' && --depth == 0) {
            return i + 1;
        }
    }
    // The list is never closed: the rest of the text is taken as the call.
    return int(m_text.size());
}

bool Finder::own(const std::vector<ast::Name> &parts, const std::vector<Frame> &frames) const
{
    static const QSet<QString> pseudo{QStringLiteral("ROWNUM"),
                                      QStringLiteral("ROWID"),
                                      QStringLiteral("LEVEL"),
                                      QStringLiteral("SYSDATE"),
                                      QStringLiteral("SYSTIMESTAMP"),
                                      QStringLiteral("USER"),
                                      QStringLiteral("UID"),
                                      QStringLiteral("CURRENT_DATE"),
                                      QStringLiteral("CURRENT_TIMESTAMP"),
                                      QStringLiteral("LOCALTIMESTAMP"),
                                      QStringLiteral("DBTIMEZONE"),
                                      QStringLiteral("SESSIONTIMEZONE"),
                                      QStringLiteral("ORA_ROWSCN"),
                                      QStringLiteral("CONNECT_BY_ISLEAF"),
                                      QStringLiteral("CONNECT_BY_ISCYCLE"),
                                      QStringLiteral("COLUMN_VALUE"),
                                      QStringLiteral("OBJECT_VALUE"),
                                      QStringLiteral("NULL")};
    // There is nothing to look up, and answering true keeps an empty name from becoming a bind.
    if (parts.empty())
        return true;
    const QString &first = parts.front().text;
    // Only a plain unquoted name can be a pseudo-column; a quoted "LEVEL" has to be found among
    // the columns or aliases below.
    if (parts.size() == 1 && !parts.front().quoted && pseudo.contains(first))
        return true;
    // Every enclosing frame counts, so a correlated column in a sub-query stays SQL's even where a
    // PL/SQL variable has the same name.
    for (auto f = frames.rbegin(); f != frames.rend(); ++f) {
        if (parts.size() == 1 && f->aliases.contains(first))
            return true;
        for (const Source &s : f->sources) {
            // For a dotted name only the first part is compared: with a source E, E.FOO is SQL's
            // whether or not FOO is a known column. An open source claims plain names only, so
            // REC.FIELD can still become a bind beside it.
            if (parts.size() == 1 ? (s.open || s.columns.contains(first)) : s.name == first)
                return true;
        }
    }
    return false;
}

void Finder::sources(const ast::TableSourcePtr &t, std::vector<Frame> &frames, const QSet<QString> &withNames,
                     Frame &into, std::vector<const ast::Expr *> *conditions)
{
    if (!t)
        return;
    if (t->kind == ast::TableSource::Kind::Join) {
        // Both sides go into the same frame, so a tree of joins ends up as one flat list of
        // sources.
        sources(t->left, frames, withNames, into, conditions);
        sources(t->right, frames, withNames, into, conditions);
        if (t->on)
            conditions->push_back(t->on.get());
        // A USING column is added to each source gathered so far, which makes its plain name SQL's
        // own even where the sources' columns came without it.
        for (const ast::Name &u : t->usingColumns)
            for (Source &s : into.sources)
                s.columns.insert(u.text);
        return;
    }
    Source s;
    if (t->kind == ast::TableSource::Kind::SubQuery) {
        // an inline view sees the sources around the statement, not its siblings
        s.name = t->alias.text;
        QSet<QString> items;
        // The frame being built is not on the stack yet, so the view's names are looked up only in
        // the enclosing frames.
        query(t->query, frames, withNames, &items);
        s.columns = items;
        // A star among the headings means the list is incomplete, so the view has to claim all
        // plain names.
        s.open = items.contains(QStringLiteral("*"));
    } else if (t->jsonTable) {
        s.name = t->alias.text;
        if (t->jsonTable->document)
            exprs({t->jsonTable->document.get()}, frames);
        s.open = true;
    } else if (!t->table.parts.empty()) {
        // An alias hides the table's name: after EMP E, E.ID matches this source and EMP.ID does
        // not.
        s.name = t->alias.isEmpty() ? t->table.last().text : t->alias.text;
        const QString &table = t->table.last().text;
        // A WITH name without a schema goes before a table of the same name, so the dictionary is
        // asked only when this does not match.
        if (!t->table.hasSchema() && withNames.contains(table)) {
            const auto it = m_withColumns.constFind(table);
            s.open = it == m_withColumns.cend() || it->contains(QStringLiteral("*"));
            if (!s.open)
                s.columns = *it;
        } else if (!t->table.dblink.isEmpty() || !m_columnsOf(t->table, &s.columns)) {
            // A table behind a database link is not looked up at all; for others, false from the
            // callback means that the columns are unknown.
            s.open = true;
        }
    } else {
        s.open = true;
    }
    // Pivoting changes which columns come out, so those of the table underneath no longer tell the
    // whole list.
    if (t->pivot)
        s.open = true;
    into.sources.push_back(std::move(s));
}

void Finder::query(const ast::QueryPtr &q, std::vector<Frame> &frames, QSet<QString> withNames,
                   QSet<QString> *itemNames)
{
    if (!q)
        return;
    // The WITH queries are taken in order, so each one finds those before it in withNames.
    for (size_t i = 0; i < q->with.size(); ++i) {
        const auto &[name, sub] = q->with[i];
        QSet<QString> items;
        query(sub, frames, withNames, &items);
        if (i < q->withDetails.size() && q->withDetails[i] && !q->withDetails[i]->columns.empty()) {
            // An explicit column list replaces the headings: WITH T(A, B) AS (SELECT * ...) has
            // exactly A and B, and the star no longer makes T open.
            items.clear();
            for (const ast::Name &c : q->withDetails[i]->columns)
                items.insert(c.text);
        }
        m_withColumns.insert(name.text, items);
        withNames.insert(name.text);
    }
    if (q->block) {
        const ast::QueryBlock &b = *q->block;
        Frame frame;
        std::vector<const ast::Expr *> roots;
        for (const ast::TableSourcePtr &t : b.from)
            sources(t, frames, withNames, frame, &roots);
        for (const ast::SelectItem &item : b.items) {
            roots.push_back(item.expr.get());
            if (!item.alias.isEmpty())
                frame.aliases.insert(item.alias.text);
            // A heading is the alias, else the last part of a column's name: SELECT E.ID, SAL * 2
            // X, * gives ID, X and "*". Another expression without an alias adds no heading.
            if (itemNames) {
                if (!item.alias.isEmpty())
                    itemNames->insert(item.alias.text);
                else if (item.expr && item.expr->kind == ast::ExprKind::Column && !item.expr->parts.empty())
                    itemNames->insert(item.expr->parts.back().text);
                else if (item.expr && item.expr->kind == ast::ExprKind::Star)
                    itemNames->insert(QStringLiteral("*"));
            }
        }
        // A clause that is absent gives a null pointer, which exprs() skips.
        for (const ast::ExprPtr &e : {b.where, b.startWith, b.connectBy, b.having})
            roots.push_back(e.get());
        for (const ast::ExprPtr &g : b.groupBy)
            roots.push_back(g.get());
        for (const ast::OrderItem &o : q->orderBy)
            roots.push_back(o.expr.get());
        // The frame goes on the stack only when its sources and aliases are complete, and comes
        // off again so that the next query at this level does not see them.
        frames.push_back(std::move(frame));
        exprs(roots, frames);
        frames.pop_back();
        return;
    }
    query(q->left, frames, withNames, itemNames);
    // A set operation takes its headings from the left branch alone, so the right one reports
    // none.
    query(q->right, frames, withNames, nullptr);
    Frame aliases; // ORDER BY of a set operation names the first branch's headings
    if (itemNames)
        aliases.aliases = *itemNames;
    frames.push_back(aliases);
    std::vector<const ast::Expr *> roots;
    for (const ast::OrderItem &o : q->orderBy)
        roots.push_back(o.expr.get());
    exprs(roots, frames);
    frames.pop_back();
}

void Finder::exprs(const std::vector<const ast::Expr *> &roots, std::vector<Frame> &frames)
{
    // Roots are pushed in reverse so that they are popped in the order given. The stack holds bare
    // pointers into the tree, which owns the nodes.
    std::vector<const ast::Expr *> stack(roots.rbegin(), roots.rend());
    while (!stack.empty()) {
        const ast::Expr *e = stack.back();
        stack.pop_back();
        if (!e)
            continue;
        // A negative offset marks a name with no place in the text; no range could be given for
        // it, so it is never offered as a bind.
        if ((e->kind == ast::ExprKind::Column || e->kind == ast::ExprKind::Function) && !e->parts.empty() &&
            e->parts.front().offset >= 0 && !own(e->parts, frames)) {
            QStringList path;
            for (const ast::Name &n : e->parts)
                path.append(n.text);
            const bool call = e->kind == ast::ExprKind::Function;
            // When the callback refuses the name it stays SQL's, and the walk goes on into its
            // arguments, as for a built-in function with a variable inside.
            if (m_plsql(path, call)) {
                SqlOuterName n;
                n.offset = e->parts.front().offset;
                // The range runs from the first part to the end of the last: P.X at 10 has its
                // last part at 12 and ends at 13. A last part without an offset falls back to the
                // first one's.
                n.end = nameEnd(e->parts.back().offset >= 0 ? e->parts.back().offset : n.offset);
                // A call is taken with its arguments as one range: F(A) at 5 ends at 9.
                if (call)
                    n.end = callEnd(n.end);
                n.path = path;
                n.call = call;
                found.push_back(n);
                continue; // its arguments are PL/SQL's, evaluated with it
            }
        }
        // The current frames are passed on, so the sub-query's names may refer to the sources
        // around it.
        if (e->query)
            query(e->query, frames, {});
        ast::pushChildren(*e, stack);
        for (const std::shared_ptr<ast::WindowSpec> &w : {e->over, e->withinGroup, e->keep}) {
            if (!w)
                continue;
            for (const ast::ExprPtr &p : w->partitionBy)
                stack.push_back(p.get());
            for (const ast::OrderItem &o : w->orderBy)
                stack.push_back(o.expr.get());
        }
        stack.push_back(e->overflowIndicator.get());
    }
}

void Finder::statement(const ast::Statement &sql)
{
    std::vector<Frame> frames;
    switch (sql.kind) {
    case ast::StatementKind::Select:
        query(static_cast<const ast::SelectStatement &>(sql).query, frames, {});
        break;
    case ast::StatementKind::Insert: {
        const auto &ins = static_cast<const ast::InsertStatement &>(sql);
        // VALUES sees no columns: a name there is a PL/SQL one
        std::vector<const ast::Expr *> roots;
        for (const auto &row : ins.rows)
            for (const ast::ExprPtr &v : row)
                roots.push_back(v.get());
        // No frame is on the stack here, so only pseudo-columns are SQL's own: in VALUES (ID,
        // SYSDATE) the callback is asked about ID and not about SYSDATE.
        exprs(roots, frames);
        query(ins.query, frames, {});
        for (const ast::InsertBranch &b : ins.branches) {
            std::vector<const ast::Expr *> more{b.condition.get()};
            for (const ast::InsertInto &into : b.intos)
                for (const ast::ExprPtr &v : into.values)
                    more.push_back(v.get());
            exprs(more, frames);
        }
        break;
    }
    case ast::StatementKind::Update: {
        const auto &up = static_cast<const ast::UpdateStatement &>(sql);
        Frame frame;
        std::vector<const ast::Expr *> roots;
        sources(up.table, frames, {}, frame, &roots);
        // The target must be on the stack before the SET clauses are read, since their sub-queries
        // may refer to its columns.
        frames.push_back(std::move(frame));
        roots.push_back(up.where.get());
        for (const ast::SetClause &c : up.sets) {
            roots.push_back(c.value.get());
            query(c.query, frames, {});
        }
        exprs(roots, frames);
        break;
    }
    case ast::StatementKind::Delete: {
        const auto &del = static_cast<const ast::DeleteStatement &>(sql);
        Frame frame;
        std::vector<const ast::Expr *> roots;
        sources(del.table, frames, {}, frame, &roots);
        frames.push_back(std::move(frame));
        roots.push_back(del.where.get());
        exprs(roots, frames);
        break;
    }
    case ast::StatementKind::Merge: {
        const auto &m = static_cast<const ast::MergeStatement &>(sql);
        Frame frame;
        std::vector<const ast::Expr *> roots;
        sources(m.target, frames, {}, frame, &roots);
        // Target and source share one frame, so the ON condition and both branches may name the
        // columns of either.
        sources(m.source, frames, {}, frame, &roots);
        frames.push_back(std::move(frame));
        for (const ast::ExprPtr &e : {m.on, m.updateWhere, m.deleteWhere, m.insertWhere})
            roots.push_back(e.get());
        for (const ast::SetClause &c : m.updateSets) {
            roots.push_back(c.value.get());
            query(c.query, frames, {});
        }
        for (const ast::ExprPtr &v : m.insertValues)
            roots.push_back(v.get());
        exprs(roots, frames);
        break;
    }
    default:
        break;
    }
}

} // namespace

// A trigger's correlation names in its SQL (:NEW.COL, :OLD.COL, or their REFERENCING names) are
// PL/SQL's, bound when the statement runs; SQL has no such form. The SQL parser reads each as a
// plain bind of the same length, so that every offset of the text stays where it was.
QString maskCorrelationNames(const QString &text, std::vector<std::pair<int, int>> *spans)
{
    QString out = text;
    // Answers i itself when no identifier starts there or its quote is not closed; the callers
    // below read that as no name.
    auto identEnd = [&](qsizetype i) {
        if (i < out.size() && out.at(i) == u'"') {
            const qsizetype close = out.indexOf(u'"', i + 1);
            return close < 0 ? i : close + 1;
        }
        while (i < out.size() &&
               (out.at(i).isLetterOrNumber() || out.at(i) == u'_' || out.at(i) == u'$' || out.at(i) == u'#'))
            ++i;
        return i;
    };
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        // Literals are skipped whole, so a colon inside one is left alone. After an unclosed
        // literal nothing more can be told apart, and the scan stops.
        if (c == u'\'') {
            const qsizetype close = out.indexOf(u'\'', i + 1);
            if (close < 0)
                break;
            i = close;
            continue;
        }
        // The colon of an assignment := does not start a bind.
        if (c != u':' || (i + 1 < out.size() && out.at(i + 1) == u'='))
            continue;
        const qsizetype nameEnd = identEnd(i + 1);
        // Only a name followed directly by a dot is masked; a plain bind such as :X stays as it
        // is.
        if (nameEnd == i + 1 || nameEnd >= out.size() || out.at(nameEnd) != u'.')
            continue;
        const qsizetype end = identEnd(nameEnd + 1);
        if (end == nameEnd + 1)
            continue;
        if (spans)
            spans->emplace_back(int(i), int(end));
        // The colon stays and the rest is overwritten in place: :NEW.COL, 8 characters, becomes
        // :Q______ with the span 0 to 8.
        out[i + 1] = u'Q';
        for (qsizetype k = i + 2; k < end; ++k)
            out[k] = u'_';
        // The loop's own step then lands on the first character after the masked name.
        i = end - 1;
    }
    return out;
}

// A field of a collection's element or of a function's result (PKGS(I).OWNER) has no SQL form:
// read as a plain bind of the same length, like the correlation names. Only the compiler knows
// whether the name is a PL/SQL one; the parser's check reads every such place as a bind.
QString maskElementFields(const QString &text, std::vector<std::pair<int, int>> *spans)
{
    QString out = text;
    auto identChar = [&](qsizetype i) {
        const QChar c = out.at(i);
        return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
    };
    auto identEnd = [&](qsizetype i) {
        while (i < out.size() && identChar(i))
            ++i;
        return i;
    };
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        if (c == u'\'' || c == u'"') {
            const qsizetype close = out.indexOf(c, i + 1);
            if (close < 0)
                break;
            i = close;
            continue;
        }
        // A name must start here: not inside a longer identifier, not after a dot, and not after
        // the colon of a bind.
        if (!c.isLetter() || (i > 0 && (identChar(i - 1) || out.at(i - 1) == u'.' || out.at(i - 1) == u':')))
            continue;
        const qsizetype nameEnd = identEnd(i);
        if (nameEnd >= out.size() || out.at(nameEnd) != u'(') {
            i = nameEnd - 1;
            continue;
        }
        qsizetype k = nameEnd;
        int depth = 0;
        for (; k < out.size(); ++k) {
            const QChar d = out.at(k);
            if (d == u'\'') {
                const qsizetype close = out.indexOf(u'\'', k + 1);
                // An unclosed literal puts k at the end, and the loop's step moves it one further,
                // which is why the check below uses >= and not ==.
                k = close < 0 ? out.size() : close;
            } else if (d == u'(') {
                ++depth;
            } else if (d == u')' && --depth == 0) {
                break;
            }
        }
        if (k >= out.size()) {
            i = nameEnd - 1;
            continue;
        }
        qsizetype end = k + 1;
        // Takes a whole chain of fields, so T(I).A.B is masked as one bind.
        while (end + 1 < out.size() && out.at(end) == u'.' && out.at(end + 1).isLetter())
            end = identEnd(end + 1);
        // a plain call, and SQL's own forms of an object's attribute, are SQL's
        static const QSet<QString> sqlForms = {QStringLiteral("TREAT"), QStringLiteral("DEREF"),
                                               QStringLiteral("VALUE"), QStringLiteral("CAST")};
        if (end == k + 1 || sqlForms.contains(out.mid(i, nameEnd - i).toUpper())) {
            // Going on from the end of the name, not of the call, lets the arguments be searched
            // too: in NVL(T(I).X, 0) the call NVL is left alone and T(I).X, from 4 to 10, is
            // masked.
            i = nameEnd - 1;
            continue;
        }
        if (spans)
            spans->emplace_back(int(i), int(end));
        // Here the name's first letter gives way to the colon, so the length is kept:
        // PKGS(I).OWNER, 13 characters, becomes :Q and 11 underscores. At least one letter, a pair
        // of parentheses and a field are present, so i + 1 is inside the range.
        out[i] = u':';
        out[i + 1] = u'Q';
        for (qsizetype m = i + 2; m < end; ++m)
            out[m] = u'_';
        i = end - 1;
    }
    return out;
}

// The result is in text order and its half-open ranges do not overlap, so each can be replaced in
// the text independently of the others.
std::vector<SqlOuterName> findPlsqlNamesInSql(
    const ast::Statement &sql, const QString &sqlText,
    const std::function<bool(const QStringList &parts, bool call)> &plsqlParts,
    const std::function<bool(const ast::QualifiedName &table, QSet<QString> *columns)> &columnsOf)
{
    Finder f(sqlText, plsqlParts, columnsOf);
    f.statement(sql);
    // The overlap test below compares only with the last range kept, so it depends on this order.
    std::sort(f.found.begin(), f.found.end(),
              [](const SqlOuterName &a, const SqlOuterName &b) { return a.offset < b.offset; });
    // A tree the parser rewrote may show one place twice: each range of the text counts once.
    std::vector<SqlOuterName> out;
    // Empty ranges are dropped, as is one that starts inside the last kept: of [5,9), [5,9), [7,8)
    // and [9,10), the first and the last remain.
    for (const SqlOuterName &n : f.found)
        if (n.end > n.offset && (out.empty() || n.offset >= out.back().end))
            out.push_back(n);
    return out;
}

} // namespace engine::plsql
