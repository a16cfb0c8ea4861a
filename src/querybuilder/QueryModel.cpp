/*
 * Keeps the state of a query being edited: the rows of its FROM, JOIN, SELECT, WHERE and ORDER
 * parts, the focused row of each part, and the pick lists offered for the focused rows. An edit
 * first moves the focus to its row, which loads the lists that belong there, then changes the row,
 * and ends in rebuild(), which turns the rows into SQL and hands the text to a listener. The
 * refresh methods read table and column names through an optional worksheet and copy the focused
 * FROM row's qualifier into the rows that name its table. Focus methods return early when the
 * position is unchanged, so code that needs the lists reloaded resets the focus first.
 */
#include "querybuilder/QueryModel.h"

#include "dictionary/QueryBuilderStatements.h"
#include "querybuilder/QuerySql.h"

#include <algorithm>
#include <utility>

namespace qb {

namespace {

// Builds the 26 one-letter strings "A" to "Z", which are offered as FROM aliases.
QStringList letters()
{
    QStringList list;
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        list.append(QString(QChar(c)));
    return list;
}

// The row that takes the focus when the focused one of count + 1 rows went away.
int neighbour(int removed, int count)
{
    // An emptied grid gives -1, no focus. Otherwise the row that moved up into the gap is taken,
    // or the new last one: removing row 0 of 3 gives 0, removing row 2 of 3 gives min(2, 1) = 1.
    if (count <= 0)
        return -1;
    return std::min(removed, count - 1);
}

// The FROM, SELECT and ORDER grids move, remove and clear their focused rows alike;
// each helper says whether the grid changed, so that the caller rebuilds only then.
template <typename Row>
int removeFocusedRow(QList<Row> &rows, int &focus)
{
    if (rows.isEmpty() || focus < 0)
        return -1;
    const int removed = focus;
    rows.removeAt(removed);
    // The focus is dropped because the caller then focuses a neighbour that often has the same
    // number. With row 1 of 3 removed, the neighbour is row 1 again, and a focus method that still
    // saw 1 would return before loading the lists of the new row.
    focus = -1;
    return removed;
}

// Answers true for any non-empty list, also when the focused row is the first or there is none and
// nothing is swapped; the statement is then rebuilt from unchanged rows. The downward move answers
// false in the matching cases. The focus number follows the moved row.
template <typename Row>
bool moveFocusedRowUp(QList<Row> &rows, int &focus)
{
    if (rows.isEmpty())
        return false;
    if (focus > 0) {
        rows.swapItemsAt(focus, focus - 1);
        --focus;
    }
    return true;
}

template <typename Row>
bool moveFocusedRowDown(QList<Row> &rows, int &focus)
{
    if (rows.isEmpty() || focus < 0 || focus >= rows.size() - 1)
        return false;
    rows.swapItemsAt(focus, focus + 1);
    ++focus;
    return true;
}

// The FROM row whose alias is text, or which has no alias and is named text; the
// last one wins. Where none is, schema and table stay as they are.
void resolveTypedQualifier(const QList<FromRow> &from, const QString &text, QString *schema, QString *table)
{
    // A row that has an alias is not found by its table name: with T1 under the alias A, the text
    // A matches and the text T1 does not.
    for (const FromRow &row : from) {
        if (row.alias == text || (row.alias.isEmpty() && row.table == text)) {
            *schema = row.schema;
            *table = row.table;
        }
    }
}

// The qualifier lists of a grid rebuilt from the complete FROM rows.
void fillQualifierLists(const QList<FromRow> &from, QStringList *qualifiers, QStringList *schemas,
                        QStringList *tables)
{
    // The three lists run in parallel: position k in each describes the same FROM row. The edit
    // methods look a chosen qualifier up in the first list and read schema and table at the same
    // position, so a row left out of one list has to be left out of all three.
    qualifiers->clear();
    schemas->clear();
    tables->clear();
    for (const FromRow &row : from) {
        if (!row.complete())
            continue;
        qualifiers->append(row.qualifier());
        schemas->append(row.schema);
        tables->append(row.table);
    }
}

// Goes depth first, a row before its children. The callback may change a row's contents but must
// not add or remove rows in the list being walked, as that would invalidate the loop's iterators.
void visitRows(QList<WhereRow> &rows, const std::function<void(WhereRow &)> &visit)
{
    for (WhereRow &row : rows) {
        visit(row);
        visitRows(row.children, visit);
    }
}

} // namespace

// The kinds a join can be given; editJoin ignores any text that is not in this list.
const QStringList &joinKinds()
{
    static const QStringList kinds{kInnerJoin, QStringLiteral("LEFT OUTER JOIN"),
                                   QStringLiteral("RIGHT OUTER JOIN"), QStringLiteral("FULL OUTER JOIN")};
    return kinds;
}

QueryModel::QueryModel()
{
    m_lists.fromAlias = letters();
}

// Replaces the statement and puts the focus on the first row of each filled part. It sets the
// focus members directly, so no list is loaded and no SQL is built here; loadQuery does both
// afterwards.
void QueryModel::setQuery(const Query &query)
{
    m_query = query;
    m_focusFrom = query.from.isEmpty() ? -1 : 0;
    m_focusJoin = query.joins.isEmpty() ? JoinPos{} : JoinPos{0, -1};
    m_focusSelect = query.select.isEmpty() ? -1 : 0;
    m_focusWhere = query.where.isEmpty() ? WherePath{} : WherePath{0};
    m_focusOrder = query.order.isEmpty() ? -1 : 0;
    m_focusedFromSchema = m_focusFrom >= 0 ? query.from.first().schema : QString();
    m_joinKindEditable = true;
    m_whereConnectorEditable = true;
    m_whereValueEditable = true;
    // The schema list is carried over the reset because none of the refresh methods loads it
    // again. The other lists describe rows of the old query and are dropped, while the alias
    // letters are simply made anew.
    const QStringList schemas = m_lists.fromSchema;
    m_lists = PickLists{};
    m_lists.fromSchema = schemas;
    m_lists.fromAlias = letters();
}

// Asks the provider on each call and keeps no pointer. Null means there is no worksheet to read
// from, and the callers then skip their dictionary reads.
WorksheetAccess *QueryModel::worksheet() const
{
    return m_worksheet ? m_worksheet() : nullptr;
}

namespace {

// Follows the path one level per number: {1, 0} is the first child of the second top-level row. An
// empty path, or a number out of range at any depth, gives null. The template serves the const and
// the mutable lookup. The pointer leads into the lists themselves, so it must not be used after
// rows were added or removed.
template <typename Rows>
auto rowAtPath(Rows &top, const WherePath &path) -> decltype(&top[0])
{
    Rows *rows = &top;
    decltype(&top[0]) row = nullptr;
    for (int i : path) {
        if (i < 0 || i >= rows->size())
            return nullptr;
        row = &(*rows)[i];
        rows = &row->children;
    }
    return row;
}

} // namespace

const WhereRow *QueryModel::whereRow(const WherePath &path) const
{
    return rowAtPath(m_query.where, path);
}

WhereRow *QueryModel::whereRowAt(const WherePath &path)
{
    return rowAtPath(m_query.where, path);
}

// Gives the list that holds the row at path, or null for an empty path or a missing parent. The
// last number is not checked against the list, and addWhere depends on that when it passes the
// path of a row it is about to append.
QList<WhereRow> *QueryModel::whereSiblings(const WherePath &path)
{
    if (path.isEmpty())
        return nullptr;
    if (path.size() == 1)
        return &m_query.where;
    WhereRow *parent = whereRowAt(path.first(path.size() - 1));
    return parent ? &parent->children : nullptr;
}

void QueryModel::forEachWhereRow(const std::function<void(WhereRow &)> &visit)
{
    visitRows(m_query.where, visit);
}

// ---------------------------------------------------------------- FROM

void QueryModel::addFrom()
{
    m_query.from.append(FromRow{});
    // The row is focused while still blank, so the remembered schema is empty and the table list
    // comes out empty. The login user's schema is filled in afterwards, and the table list is then
    // loaded for it by name.
    focusFrom(int(m_query.from.size()) - 1);
    WorksheetAccess *ws = worksheet();
    const QString login = ws ? ws->loginUser() : QString();
    m_query.from.last().schema = login;
    refreshFromPickList(login);
}

void QueryModel::deleteFrom()
{
    const int removed = removeFocusedRow(m_query.from, m_focusFrom);
    if (removed < 0)
        return;
    // A join needs two tables, so the joins go as soon as fewer than two FROM rows remain.
    if (m_query.from.size() < 2) {
        m_query.joins.clear();
        m_focusJoin = {};
    }
    focusFrom(neighbour(removed, int(m_query.from.size())));
    refreshJoinGrid();
    // Needed even though focusFrom rebuilds too: when the last row went away the neighbour is -1,
    // which equals the focus already dropped, and focusFrom returns at once.
    rebuild();
}

void QueryModel::moveFromUp()
{
    if (moveFocusedRowUp(m_query.from, m_focusFrom))
        rebuild();
}

void QueryModel::moveFromDown()
{
    if (moveFocusedRowDown(m_query.from, m_focusFrom))
        rebuild();
}

// The joins go with the tables, but the SELECT, WHERE and ORDER rows stay as they are.
void QueryModel::clearFrom()
{
    if (m_query.from.isEmpty())
        return;
    m_query.from.clear();
    m_query.joins.clear();
    m_focusFrom = -1;
    m_focusJoin = {};
    refreshJoinGrid();
    rebuild();
}

// Does nothing when the row already has the focus, and a row out of range leaves no focus and the
// old lists. Otherwise it loads the table list for the row's schema, carries the row's qualifier
// into the SELECT rows and rebuilds.
void QueryModel::focusFrom(int row)
{
    if (row == m_focusFrom)
        return;
    m_focusFrom = row;
    if (row < 0 || row >= m_query.from.size()) {
        m_focusFrom = -1;
        return;
    }
    // Remembered so that editFrom can tell whether a later schema edit really changed the schema.
    m_focusedFromSchema = m_query.from.at(row).schema;
    refreshFromPickList();
    refreshSelectGrid();
    rebuild();
}

void QueryModel::enterFrom(FromColumn focusedColumn)
{
    if (m_query.from.isEmpty() || m_focusFrom < 0)
        return;
    // The table list is read again on entering the grid, even though the focused row is the same.
    // The schema is remembered again just when the schema cell has the focus, since that is the
    // cell whose edit is compared with it.
    refreshFromPickList();
    if (focusedColumn == FromColumn::Schema)
        m_focusedFromSchema = m_query.from.at(m_focusFrom).schema;
}

EditOutcome QueryModel::editFrom(int row, FromColumn column, const QString &text)
{
    if (row < 0 || row >= m_query.from.size())
        return EditOutcome::Done;
    // Focusing comes before the change, so that the remembered schema and the table list are those
    // from before the edit.
    focusFrom(row);
    FromRow &from = m_query.from[row];
    switch (column) {
    case FromColumn::Schema:
        from.schema = text;
        break;
    case FromColumn::Table:
        from.table = text;
        break;
    case FromColumn::Alias:
        from.alias = text;
        break;
    }
    // A table belongs to its schema: changing S1 to S2 on the row S1.T1 clears T1, while entering
    // S1 again keeps it. When no schema was remembered, as on a row just added, there is nothing
    // to compare with and the table stays.
    if (column == FromColumn::Schema && !m_focusedFromSchema.isEmpty() && m_focusedFromSchema != from.schema)
        from.table.clear();
    // The list still describes the schema the row had before this edit.
    if (!from.table.isEmpty() && !m_lists.fromTable.contains(from.table))
        from.schema.clear();
    // Two FROM rows may not share an alias. The comparison is case-sensitive, so a and A count as
    // different, and empty aliases are exempt. On a clash the edited row loses its alias and the
    // caller learns of it from the result.
    if (!from.alias.isEmpty()) {
        for (int i = 0; i < m_query.from.size(); ++i) {
            if (i != row && m_query.from.at(i).alias == from.alias) {
                from.alias.clear();
                return EditOutcome::DuplicateAlias;
            }
        }
    }
    // A new alias or table has to reach the other grids: their qualifier lists are filled again
    // and rows naming this table get its current qualifier. This has to happen before the rebuild,
    // which works from those rows.
    refreshFromPickList();
    refreshSelectGrid();
    refreshJoinGrid();
    refreshWhereGrid();
    refreshOrderGrid();
    rebuild();
    return EditOutcome::Done;
}

// ---------------------------------------------------------------- JOIN

void QueryModel::addJoin()
{
    m_query.joins.append(Join{});
    refreshJoinGrid();
    // The join gets its first, empty ON pair before it is focused, because focusing leads through
    // enterJoin to a rebuild. placeJoinColumn also relies on this pair being there. A pair number
    // of -1 means the join itself.
    m_query.joins.last().pairs.append(JoinPair{});
    focusJoin(JoinPos{int(m_query.joins.size()) - 1, -1});
}

// Removes the focused ON pair, but if it is the join's only one, or the join itself is focused,
// the whole join goes. Removing pair 2 of 3 moves the focus to pair 1 of the same join; removing a
// join moves it to a neighbouring join, not to one of its pairs.
void QueryModel::deleteJoin()
{
    if (m_query.joins.isEmpty() || !m_focusJoin.isValid())
        return;
    const JoinPos at = m_focusJoin;
    JoinPos next;
    if (at.isPair() && m_query.joins.at(at.join).pairs.size() > 1) {
        QList<JoinPair> &pairs = m_query.joins[at.join].pairs;
        pairs.removeAt(at.pair);
        next = JoinPos{at.join, neighbour(at.pair, int(pairs.size()))};
    } else {
        m_query.joins.removeAt(at.join);
        const int join = neighbour(at.join, int(m_query.joins.size()));
        if (join >= 0)
            next = JoinPos{join, -1};
    }
    // Cleared first because next may be the same position as before, now held by another row, and
    // focusJoin would otherwise skip loading its lists.
    m_focusJoin = {};
    focusJoin(next);
    rebuild();
}

void QueryModel::addJoinPair()
{
    if (m_query.joins.isEmpty() || !m_focusJoin.isValid())
        return;
    // The pair goes to the end of the focused join, whether the join or one of its pairs has the
    // focus, and the focus does not move.
    m_query.joins[m_focusJoin.join].pairs.append(JoinPair{});
}

// A pair moves within its own join and does not cross into the one above; a join moves together
// with its pairs. The focus follows the moved row, so the loaded lists still fit it. At the top
// nothing is swapped, but the statement is still rebuilt.
void QueryModel::moveJoinUp()
{
    if (m_query.joins.isEmpty() || !m_focusJoin.isValid())
        return;
    if (m_focusJoin.isPair()) {
        if (m_focusJoin.pair > 0) {
            m_query.joins[m_focusJoin.join].pairs.swapItemsAt(m_focusJoin.pair, m_focusJoin.pair - 1);
            --m_focusJoin.pair;
        }
    } else if (m_focusJoin.join > 0) {
        m_query.joins.swapItemsAt(m_focusJoin.join, m_focusJoin.join - 1);
        --m_focusJoin.join;
    }
    rebuild();
}

void QueryModel::moveJoinDown()
{
    if (m_query.joins.isEmpty() || !m_focusJoin.isValid())
        return;
    // At the end of its list a row stays where it is and the method returns without a rebuild.
    if (m_focusJoin.isPair()) {
        QList<JoinPair> &pairs = m_query.joins[m_focusJoin.join].pairs;
        if (m_focusJoin.pair >= pairs.size() - 1)
            return;
        pairs.swapItemsAt(m_focusJoin.pair, m_focusJoin.pair + 1);
        ++m_focusJoin.pair;
    } else {
        if (m_focusJoin.join >= m_query.joins.size() - 1)
            return;
        m_query.joins.swapItemsAt(m_focusJoin.join, m_focusJoin.join + 1);
        ++m_focusJoin.join;
    }
    rebuild();
}

// Exchanges the two tables of the focused join together with both columns of its ON pairs, since
// column1 of a pair is a column of table1. With the join itself focused the lists need no swap,
// because refreshJoinGrid gives both sides the same contents.
void QueryModel::swapJoinSides()
{
    if (m_query.joins.isEmpty() || !m_focusJoin.isValid())
        return;
    Join &join = m_query.joins[m_focusJoin.join];
    std::swap(join.column1, join.column2);
    std::swap(join.schema1, join.schema2);
    std::swap(join.table1, join.table2);
    for (JoinPair &pair : join.pairs)
        std::swap(pair.column1, pair.column2);
    // The field lists of a focused ON pair belong to the sides they were read for.
    if (m_focusJoin.isPair()) {
        std::swap(m_lists.joinColumn1, m_lists.joinColumn2);
        std::swap(m_lists.joinSchema1, m_lists.joinSchema2);
        std::swap(m_lists.joinTable1, m_lists.joinTable2);
    }
    rebuild();
}

void QueryModel::clearJoins()
{
    m_query.joins.clear();
    m_focusJoin = {};
    rebuild();
}

// A position that does not exist leaves no join focused, and the lists and the statement stay as
// they were. A valid one goes on to enterJoin.
void QueryModel::focusJoin(JoinPos pos)
{
    if (pos == m_focusJoin)
        return;
    m_focusJoin = {};
    if (!pos.isValid() || pos.join >= m_query.joins.size())
        return;
    if (pos.isPair() && pos.pair >= m_query.joins.at(pos.join).pairs.size())
        return;
    m_focusJoin = pos;
    enterJoin();
}

// The lists joinColumn1 and joinColumn2 serve two purposes: on an ON pair they hold the column
// names of the two tables, on a join the qualifiers of the FROM rows. Which of the two they hold
// must match the focused row. The join kind belongs to the join, so it cannot be edited on a pair.
void QueryModel::enterJoin()
{
    if (m_query.joins.isEmpty() || !m_focusJoin.isValid())
        return;
    if (m_focusJoin.isPair()) {
        refreshJoinColumns();
        m_joinKindEditable = false;
    } else {
        refreshJoinGrid();
        m_joinKindEditable = true;
    }
    rebuild();
}

void QueryModel::editJoin(JoinPos pos, JoinColumn column, const QString &text)
{
    if (!pos.isValid() || pos.join >= m_query.joins.size())
        return;
    if (pos.isPair() && pos.pair >= m_query.joins.at(pos.join).pairs.size())
        return;
    // Brings the lists in line with the edited row; the lookups below expect qualifiers in them,
    // not column names.
    focusJoin(pos);
    Join &join = m_query.joins[pos.join];
    if (pos.isPair()) {
        // A pair stores its two texts as given, and edits of its other columns change nothing.
        JoinPair &pair = join.pairs[pos.pair];
        if (column == JoinColumn::Column1)
            pair.column1 = text;
        else if (column == JoinColumn::Column2)
            pair.column2 = text;
        refreshJoinColumns();
        m_joinKindEditable = false;
        rebuild();
        return;
    }
    switch (column) {
    case JoinColumn::Kind:
        // The kind comes from its list only.
        if (joinKinds().contains(text))
            join.kind = text;
        break;
    case JoinColumn::Column1: {
        join.column1 = text;
        // The position in the qualifier list leads to the table: with the list A, B the text B
        // gives k = 1, and schema and table are read at position 1. Text that is not in the list
        // gives -1, and the side keeps the schema and table it had.
        const int k = int(m_lists.joinColumn1.indexOf(text));
        if (k >= 0 && k < m_lists.joinSchema1.size() && k < m_lists.joinTable1.size()) {
            join.schema1 = m_lists.joinSchema1.at(k);
            join.table1 = m_lists.joinTable1.at(k);
        }
        break;
    }
    case JoinColumn::Column2: {
        join.column2 = text;
        const int k = int(m_lists.joinColumn2.indexOf(text));
        if (k >= 0 && k < m_lists.joinSchema2.size() && k < m_lists.joinTable2.size()) {
            join.schema2 = m_lists.joinSchema2.at(k);
            join.table2 = m_lists.joinTable2.at(k);
        }
        break;
    }
    case JoinColumn::Equal:
        break;
    }
    // Emptying a side takes away its table and its columns in all ON pairs, while the other side
    // keeps its own. With schema and table cleared, refreshJoinGrid no longer matches this side
    // with the focused FROM row and does not write a qualifier back into it.
    if (join.column1.isEmpty()) {
        join.schema1.clear();
        join.table1.clear();
        m_lists.joinColumn1.clear();
        for (JoinPair &pair : join.pairs)
            pair.column1.clear();
    }
    if (join.column2.isEmpty()) {
        join.schema2.clear();
        join.table2.clear();
        m_lists.joinColumn2.clear();
        for (JoinPair &pair : join.pairs)
            pair.column2.clear();
    }
    // Fills the qualifier lists again, including one just cleared. A side that still names the
    // focused FROM row's table gets that row's qualifier here, in place of other text typed into
    // the cell.
    refreshJoinGrid();
    m_joinKindEditable = true;
    rebuild();
}

// ---------------------------------------------------------------- SELECT

void QueryModel::addSelect()
{
    // SELECT rows need a FROM row to refer to, so without one nothing is added.
    if (m_query.from.isEmpty())
        return;
    SelectRow row;
    // The new row starts out on the focused FROM row's table, if it has one; otherwise it stays
    // blank. Focusing the new row then loads its columns and rebuilds.
    if (m_focusFrom >= 0 && m_focusFrom < m_query.from.size()) {
        const FromRow &from = m_query.from.at(m_focusFrom);
        if (!from.table.isEmpty()) {
            row.schema = from.schema;
            row.table = from.table;
            row.qualifier = from.qualifier();
        }
    }
    m_query.select.append(row);
    focusSelect(int(m_query.select.size()) - 1);
}

void QueryModel::deleteSelect()
{
    const int removed = removeFocusedRow(m_query.select, m_focusSelect);
    if (removed < 0)
        return;
    focusSelect(neighbour(removed, int(m_query.select.size())));
    // Covers the case of the last row going away, where focusSelect(-1) finds the focus already at
    // -1 and returns without a rebuild.
    rebuild();
}

void QueryModel::moveSelectUp()
{
    if (moveFocusedRowUp(m_query.select, m_focusSelect))
        rebuild();
}

void QueryModel::moveSelectDown()
{
    if (moveFocusedRowDown(m_query.select, m_focusSelect))
        rebuild();
}

void QueryModel::clearSelect()
{
    if (m_query.select.isEmpty())
        return;
    m_query.select.clear();
    m_focusSelect = -1;
    rebuild();
}

// A row out of range means no focus, and in that case neither the lists nor the statement are
// touched.
void QueryModel::focusSelect(int row)
{
    if (row == m_focusSelect)
        return;
    m_focusSelect = row >= 0 && row < m_query.select.size() ? row : -1;
    if (m_focusSelect < 0)
        return;
    refreshSelectColumns();
    rebuild();
}

void QueryModel::enterSelect()
{
    if (!m_query.select.isEmpty())
        refreshSelectColumns();
}

void QueryModel::selectColumnChanged()
{
    rebuild();
}

// Changes one cell, then settles which table the row belongs to. A field that is a column of the
// row's table makes it a column row, marked with kRealColumn; any other text makes it an
// expression. Entering COUNT(*) as the field therefore empties qualifier, schema and table in
// refreshSelectColumns and leaves colData empty.
void QueryModel::editSelect(int row, SelectColumn column, const QString &text)
{
    if (row < 0 || row >= m_query.select.size())
        return;
    focusSelect(row);
    QString remembered;
    {
        SelectRow &select = m_query.select[row];
        switch (column) {
        case SelectColumn::Qualifier: {
            // Picking T2 for a row on T1 with the field NAME goes in three steps: NAME is set
            // aside and the field emptied, the columns of T2 are loaded, and NAME is put back. If
            // the field were still filled during the load and T2 had no such column,
            // refreshSelectColumns would take the row for an expression and erase the qualifier
            // just picked.
            remembered = select.field;
            select.qualifier = text;
            const int k = int(m_lists.selectQualifier.indexOf(text));
            m_lists.selectField.clear();
            if (k >= 0 && k < m_lists.selectSchema.size() && k < m_lists.selectTable.size()) {
                select.schema = m_lists.selectSchema.at(k);
                select.table = m_lists.selectTable.at(k);
                select.field.clear();
            } else {
                // For typed text outside the list the field is not emptied, so the refresh below
                // does check it against the table found here.
                resolveTypedQualifier(m_query.from, text, &select.schema, &select.table);
            }
            break;
        }
        case SelectColumn::Field:
            select.field = text;
            break;
        case SelectColumn::Alias:
            select.alias = text;
            break;
        }
    }
    refreshSelectColumns();
    SelectRow &select = m_query.select[row];
    if (!remembered.isEmpty())
        select.field = remembered;
    // Has to come after the columns were loaded and the field was put back, as it compares the
    // two.
    select.colData = m_lists.selectField.contains(select.field) ? kRealColumn : QString();
    rebuild();
}

void QueryModel::setDistinct(bool on)
{
    m_query.distinct = on;
    rebuild();
}

// ---------------------------------------------------------------- WHERE

namespace {

WhereRow newWhereRow(const QString &connector, const QString &field)
{
    WhereRow row;
    row.connector = connector;
    row.field = field;
    row.op = Conditions::kOperatorEqualsText;
    return row;
}

} // namespace

// Adds a condition in one of three places. The first one of all gets the WHERE connector. When a
// nested row is focused, the new one joins its siblings at the end with OR: with {1, 0} focused
// and two children under row 1, its path is {1, 2}. Otherwise it goes to the end of the top level
// with AND.
void QueryModel::addWhere()
{
    if (m_query.from.isEmpty())
        return;
    WhereRow row;
    WherePath path;
    if (m_query.where.isEmpty()) {
        row = newWhereRow(Conditions::kWhere, QString());
        path = {0};
    } else if (m_focusWhere.size() > 1 && whereRowAt(m_focusWhere)) {
        const WherePath parentPath = m_focusWhere.first(m_focusWhere.size() - 1);
        WhereRow *parent = whereRowAt(parentPath);
        // With the addColName option a nested condition starts with its parent's field, which
        // suits several alternatives for one column.
        row = newWhereRow(Conditions::kOr, m_options.addColName ? parent->field : QString());
        path = parentPath;
        path.append(int(parent->children.size()));
    } else {
        row = newWhereRow(Conditions::kAnd, QString());
        path = {int(m_query.where.size())};
    }
    if (m_focusFrom >= 0 && m_focusFrom < m_query.from.size()) {
        const FromRow &from = m_query.from.at(m_focusFrom);
        row.schema = from.schema;
        row.table = from.table;
        row.qualifier = from.qualifier();
    }
    QList<WhereRow> *siblings = whereSiblings(path);
    siblings->append(row);
    // The row has to be in its list by now, because focusWhere drops the focus for a path that
    // leads nowhere.
    focusWhere(path);
    refreshWhereGrid();
    refreshWhereColumns();
}

// Nests a condition under the focused row, joined with OR. It is appended as the last child while
// the focus goes to child 0: under {1} with one child already there, the new row is {1, 1} and the
// focus lands on {1, 0}.
void QueryModel::addWhereChild()
{
    if (m_query.where.isEmpty())
        return;
    WhereRow *parent = whereRowAt(m_focusWhere);
    if (!parent)
        return;
    WhereRow row = newWhereRow(Conditions::kOr, m_options.addColName ? parent->field : QString());
    if (m_focusFrom >= 0 && m_focusFrom < m_query.from.size()) {
        const FromRow &from = m_query.from.at(m_focusFrom);
        row.schema = from.schema;
        row.table = from.table;
        row.qualifier = from.qualifier();
    }
    parent->children.append(row);
    WherePath first = m_focusWhere;
    first.append(0);
    focusWhere(first);
    refreshWhereGrid();
    refreshWhereColumns();
}

// Removes the focused row together with all conditions nested below it.
void QueryModel::deleteWhere()
{
    if (m_query.where.isEmpty())
        return;
    QList<WhereRow> *siblings = whereSiblings(m_focusWhere);
    if (!siblings || !whereRowAt(m_focusWhere))
        return;
    const WherePath removed = m_focusWhere;
    siblings->removeAt(removed.last());
    // The first top-level row carries WHERE. If that row was removed, its successor with AND or OR
    // takes over the connector.
    if (!m_query.where.isEmpty() && m_query.where.first().connector != Conditions::kWhere)
        m_query.where.first().connector = Conditions::kWhere;
    WherePath next;
    // The focus goes to the row now at the same place, else to the last sibling, else to the
    // parent: removing {2, 0}, the only child of row 2, focuses {2}. At the top level the
    // remaining path is empty, which means no focus.
    const int at = neighbour(removed.last(), int(siblings->size()));
    if (at >= 0) {
        next = removed;
        next.last() = at;
    } else {
        next = removed.first(removed.size() - 1);
    }
    m_focusWhere = {};
    focusWhere(next);
    rebuild();
}

// Swaps the row with the sibling above it, children included; a row does not leave its parent this
// way.
void QueryModel::moveWhereUp()
{
    if (m_query.where.isEmpty())
        return;
    QList<WhereRow> *siblings = whereSiblings(m_focusWhere);
    if (!siblings || !whereRowAt(m_focusWhere))
        return;
    const int at = m_focusWhere.last();
    if (at == 0)
        return;
    siblings->swapItemsAt(at, at - 1);
    m_focusWhere.last() = at - 1;
    // When the top level gets a new first row, the connectors are set again: WHERE a, OR b becomes
    // WHERE b, AND a when b moves up. Nested rows keep the connectors they have.
    if (m_focusWhere.size() == 1 && at - 1 == 0) {
        (*siblings)[0].connector = Conditions::kWhere;
        (*siblings)[1].connector = Conditions::kAnd;
    }
    rebuild();
}

void QueryModel::moveWhereDown()
{
    if (m_query.where.isEmpty())
        return;
    QList<WhereRow> *siblings = whereSiblings(m_focusWhere);
    if (!siblings || !whereRowAt(m_focusWhere))
        return;
    const int at = m_focusWhere.last();
    if (at >= siblings->size() - 1)
        return;
    siblings->swapItemsAt(at, at + 1);
    m_focusWhere.last() = at + 1;
    // The same rule as in moveWhereUp, seen from the other side: leaving place 0 hands WHERE to
    // the row that moves up into it.
    if (m_focusWhere.size() == 1 && at == 0) {
        (*siblings)[0].connector = Conditions::kWhere;
        (*siblings)[1].connector = Conditions::kAnd;
    }
    rebuild();
}

void QueryModel::clearWhere()
{
    if (m_query.where.isEmpty())
        return;
    m_query.where.clear();
    m_focusWhere = {};
    rebuild();
}

// A path that leads nowhere leaves no focus. Otherwise the edit permissions are worked out first,
// then the columns of the row's table are loaded, which may clear a field that is not among them,
// and the rebuild comes last so that it sees this.
void QueryModel::focusWhere(const WherePath &path)
{
    if (path == m_focusWhere)
        return;
    m_focusWhere = whereRowAt(path) ? path : WherePath{};
    if (m_focusWhere.isEmpty())
        return;
    updateWhereEditors();
    refreshWhereColumns();
    rebuild();
}

void QueryModel::whereColumnChanged(WhereColumn column)
{
    // Remembered even when no row is focused, as updateWhereEditors consults it once one is.
    m_whereColumn = column;
    if (!whereRowAt(m_focusWhere))
        return;
    updateWhereEditors();
    refreshWhereColumns();
    rebuild();
}

void QueryModel::whereClicked()
{
    updateWhereEditors();
}

void QueryModel::enterWhere()
{
    if (!m_query.where.isEmpty())
        updateWhereEditors();
}

void QueryModel::updateWhereEditors()
{
    const WhereRow *row = whereRowAt(m_focusWhere);
    if (!row)
        return;
    // The connector is locked on the first top-level row, where it has to remain WHERE, and just
    // while the connector column is the current one. The value is locked for null tests, which
    // take no value. With no row focused both flags stay as they were.
    m_whereConnectorEditable = !(m_focusWhere == WherePath{0} && m_whereColumn == WhereColumn::Connector);
    m_whereValueEditable = !Conditions::isNullTest(row->op);
}

void QueryModel::editWhere(const WherePath &path, WhereColumn column, const QString &text)
{
    if (!whereRowAt(path))
        return;
    focusWhere(path);
    // The flags checked below depend on the current column, so they have to be worked out for this
    // column before the text is taken.
    if (m_whereColumn != column) {
        m_whereColumn = column;
        updateWhereEditors();
    }
    WhereRow *row = whereRowAt(path);
    switch (column) {
    case WhereColumn::Connector:
        // Accepts AND and OR alone; WHERE is set by the methods that add, remove and move rows.
        if (m_whereConnectorEditable && (text == Conditions::kAnd || text == Conditions::kOr))
            row->connector = text;
        break;
    case WhereColumn::Qualifier: {
        row->qualifier = text;
        // A qualifier from the list brings its schema and table, and loading that table's columns
        // clears a field it does not have. Typed text empties the field list instead, and the row
        // takes its table from a FROM row that matches the text, if there is one.
        const int k = int(m_lists.whereQualifier.indexOf(text));
        if (k >= 0 && k < m_lists.whereSchema.size() && k < m_lists.whereTable.size()) {
            row->schema = m_lists.whereSchema.at(k);
            row->table = m_lists.whereTable.at(k);
            refreshWhereColumns();
        } else {
            m_lists.whereField.clear();
            resolveTypedQualifier(m_query.from, text, &row->schema, &row->table);
        }
        break;
    }
    case WhereColumn::Field:
        row->field = text;
        break;
    case WhereColumn::Operator:
        row->op = text;
        break;
    case WhereColumn::Value:
        if (m_whereValueEditable)
            row->value = text;
        break;
    }
    row = whereRowAt(path);
    // Checked after any edit, so switching the operator to a null test also removes a value
    // entered earlier.
    if (Conditions::isNullTest(row->op))
        row->value.clear();
    updateWhereEditors();
    rebuild();
}

// ---------------------------------------------------------------- ORDER

void QueryModel::addOrder()
{
    if (m_query.from.isEmpty())
        return;
    OrderRow row;
    if (m_focusFrom >= 0 && m_focusFrom < m_query.from.size()) {
        const FromRow &from = m_query.from.at(m_focusFrom);
        // Table and ascending order are filled in together: a row added while the focused FROM row
        // has no table gets neither.
        if (!from.table.isEmpty()) {
            row.schema = from.schema;
            row.table = from.table;
            row.qualifier = from.qualifier();
            row.sortKind = Conditions::kAscending;
        }
    }
    m_query.order.append(row);
    focusOrder(int(m_query.order.size()) - 1);
}

void QueryModel::deleteOrder()
{
    const int removed = removeFocusedRow(m_query.order, m_focusOrder);
    if (removed < 0)
        return;
    // Loads the columns for the row that takes over the focus; when none is left this does
    // nothing, and the rebuild below brings the statement up to date.
    focusOrder(neighbour(removed, int(m_query.order.size())));
    rebuild();
}

void QueryModel::moveOrderUp()
{
    if (moveFocusedRowUp(m_query.order, m_focusOrder))
        rebuild();
}

void QueryModel::moveOrderDown()
{
    if (moveFocusedRowDown(m_query.order, m_focusOrder))
        rebuild();
}

void QueryModel::clearOrder()
{
    if (m_query.order.isEmpty())
        return;
    m_query.order.clear();
    m_focusOrder = -1;
    rebuild();
}

// Loading the columns before the rebuild may clear a field the row's table does not have, and the
// statement then reflects that.
void QueryModel::focusOrder(int row)
{
    if (row == m_focusOrder)
        return;
    m_focusOrder = row >= 0 && row < m_query.order.size() ? row : -1;
    if (m_focusOrder < 0)
        return;
    refreshOrderColumns();
    rebuild();
}

void QueryModel::orderColumnChanged()
{
    rebuild();
}

// A qualifier from the list sets schema and table and loads the columns, which also drops a field
// the new table lacks. With typed text the field list is emptied and the field is kept. Field and
// sort kind are stored as given.
void QueryModel::editOrder(int row, OrderColumn column, const QString &text)
{
    if (row < 0 || row >= m_query.order.size())
        return;
    focusOrder(row);
    OrderRow &order = m_query.order[row];
    switch (column) {
    case OrderColumn::Qualifier: {
        order.qualifier = text;
        const int k = int(m_lists.orderQualifier.indexOf(text));
        if (k >= 0 && k < m_lists.orderSchema.size() && k < m_lists.orderTable.size()) {
            order.schema = m_lists.orderSchema.at(k);
            order.table = m_lists.orderTable.at(k);
            refreshOrderColumns();
        } else {
            m_lists.orderField.clear();
            resolveTypedQualifier(m_query.from, text, &order.schema, &order.table);
        }
        break;
    }
    case OrderColumn::Field:
        order.field = text;
        break;
    case OrderColumn::SortKind:
        order.sortKind = text;
        break;
    }
    rebuild();
}

// ---------------------------------------------------------------- whole window

void QueryModel::clearAll()
{
    // Empties the five parts and the SQL text directly and tells the listener, without going
    // through rebuild. The distinct setting and the pick lists are kept.
    m_sql.clear();
    m_query.from.clear();
    m_query.select.clear();
    m_query.joins.clear();
    m_query.where.clear();
    m_query.order.clear();
    m_focusFrom = -1;
    m_focusJoin = {};
    m_focusSelect = -1;
    m_focusWhere = {};
    m_focusOrder = -1;
    if (m_sqlListener)
        m_sqlListener(m_sql);
}

// ---------------------------------------------------------------- pick lists

void QueryModel::refreshFromPickList()
{
    if (m_focusFrom < 0 || m_focusFrom >= m_query.from.size())
        return;
    refreshFromPickList(m_query.from.at(m_focusFrom).schema);
}

void QueryModel::refreshFromPickList(const QString &schema)
{
    WorksheetAccess *ws = worksheet();
    // Without a worksheet the previous table list is left standing rather than emptied.
    if (!ws)
        return;
    m_lists.fromTable.clear();
    // No owner has an empty name: the list stays empty without asking.
    if (!schema.isEmpty())
        m_lists.fromTable = ws->firstColumn(dict::queryTablesAndViews(schema));
}

namespace {

// The focused FROM row's current qualifier, for the rows that name its table.
template <typename Row>
void carryQualifier(const FromRow &focused, Row &row)
{
    // Compares schema and table, not the old qualifier, so rows still follow when the FROM row's
    // alias was just changed or removed.
    if (row.schema == focused.schema && row.table == focused.table)
        row.qualifier = focused.qualifier();
}

} // namespace

// Fills the qualifier lists for all complete FROM rows, then updates the SELECT rows that name the
// focused FROM row's table. The field list is left empty until refreshSelectColumns loads it.
void QueryModel::refreshSelectGrid()
{
    fillQualifierLists(m_query.from, &m_lists.selectQualifier, &m_lists.selectSchema, &m_lists.selectTable);
    m_lists.selectField.clear();
    // A row without a table has nothing for the grids to carry.
    if (m_focusFrom < 0 || m_focusFrom >= m_query.from.size() || m_query.from.at(m_focusFrom).table.isEmpty())
        return;
    const FromRow focused = m_query.from.at(m_focusFrom);
    for (SelectRow &row : m_query.select)
        carryQualifier(focused, row);
}

void QueryModel::refreshJoinGrid()
{
    fillQualifierLists(m_query.from, &m_lists.joinColumn1, &m_lists.joinSchema1, &m_lists.joinTable1);
    // Either side of a join may name any of the tables, so both get the same lists. This
    // overwrites the column names loaded for a focused ON pair, which refreshJoinColumns has to
    // load again.
    m_lists.joinColumn2 = m_lists.joinColumn1;
    m_lists.joinSchema2 = m_lists.joinSchema1;
    m_lists.joinTable2 = m_lists.joinTable1;
    if (m_focusFrom < 0 || m_focusFrom >= m_query.from.size() || m_query.from.at(m_focusFrom).table.isEmpty())
        return;
    const FromRow focused = m_query.from.at(m_focusFrom);
    for (Join &join : m_query.joins) {
        if (join.schema1 == focused.schema && join.table1 == focused.table)
            join.column1 = focused.qualifier();
        if (join.schema2 == focused.schema && join.table2 == focused.table)
            join.column2 = focused.qualifier();
    }
}

void QueryModel::refreshWhereGrid()
{
    fillQualifierLists(m_query.from, &m_lists.whereQualifier, &m_lists.whereSchema, &m_lists.whereTable);
    m_lists.whereField.clear();
    if (m_focusFrom >= 0 && m_focusFrom < m_query.from.size() &&
        !m_query.from.at(m_focusFrom).table.isEmpty()) {
        const FromRow focused = m_query.from.at(m_focusFrom);
        // Visits nested conditions too, as they can name the table just as well as the top-level
        // ones.
        forEachWhereRow([&focused](WhereRow &row) { carryQualifier(focused, row); });
    }
    refreshWhereColumns();
}

void QueryModel::refreshOrderGrid()
{
    fillQualifierLists(m_query.from, &m_lists.orderQualifier, &m_lists.orderSchema, &m_lists.orderTable);
    if (m_focusFrom < 0 || m_focusFrom >= m_query.from.size() || m_query.from.at(m_focusFrom).table.isEmpty())
        return;
    const FromRow focused = m_query.from.at(m_focusFrom);
    for (OrderRow &row : m_query.order)
        carryQualifier(focused, row);
}

// Loads the columns of the focused row's table and decides whether the row is an expression. An
// empty field decides nothing and keeps its table. Without a worksheet the row is left alone, as
// there is no list to check its field against.
void QueryModel::refreshSelectColumns()
{
    if (m_focusSelect < 0 || m_focusSelect >= m_query.select.size())
        return;
    WorksheetAccess *ws = worksheet();
    if (!ws)
        return;
    SelectRow &row = m_query.select[m_focusSelect];
    m_lists.selectField.clear();
    if (!row.schema.isEmpty() && !row.table.isEmpty())
        m_lists.selectField = ws->firstColumn(dict::tableColumns(row.schema, row.table));
    if (!row.field.isEmpty() && !m_lists.selectField.contains(row.field)) {
        // A field that is no column of the table is an expression, which has no table.
        m_lists.selectField.clear();
        row.qualifier.clear();
        row.schema.clear();
        row.table.clear();
    }
}

void QueryModel::refreshJoinColumns()
{
    if (!m_focusJoin.isPair() || m_focusJoin.join >= m_query.joins.size())
        return;
    WorksheetAccess *ws = worksheet();
    if (!ws)
        return;
    // Switches the lists over to column names. The schema and table lists are emptied with them,
    // since they run parallel to qualifiers and have no meaning next to columns. A side without a
    // table gets an empty list.
    const Join &join = m_query.joins.at(m_focusJoin.join);
    m_lists.joinColumn1.clear();
    m_lists.joinSchema1.clear();
    m_lists.joinTable1.clear();
    m_lists.joinColumn2.clear();
    m_lists.joinSchema2.clear();
    m_lists.joinTable2.clear();
    if (!join.schema1.isEmpty() && !join.table1.isEmpty())
        m_lists.joinColumn1 = ws->firstColumn(dict::tableColumnsByName(join.schema1, join.table1));
    if (!join.schema2.isEmpty() && !join.table2.isEmpty())
        m_lists.joinColumn2 = ws->firstColumn(dict::tableColumnsByName(join.schema2, join.table2));
}

void QueryModel::refreshWhereColumns()
{
    WorksheetAccess *ws = worksheet();
    if (!ws)
        return;
    m_lists.whereField.clear();
    WhereRow *row = whereRowAt(m_focusWhere);
    if (!row || row->schema.isEmpty() || row->table.isEmpty())
        return;
    m_lists.whereField = ws->firstColumn(dict::tableColumns(row->schema, row->table));
    // A field the table does not have is cleared, unlike in the SELECT grid, where it is taken for
    // an expression. A row without schema or table returns earlier and keeps its field.
    if (!m_lists.whereField.contains(row->field))
        row->field.clear();
}

void QueryModel::refreshOrderColumns()
{
    WorksheetAccess *ws = worksheet();
    if (!ws)
        return;
    // Emptied before the focus is checked, so that without a focused row no columns of an earlier
    // one are offered.
    m_lists.orderField.clear();
    if (m_focusOrder < 0 || m_focusOrder >= m_query.order.size())
        return;
    OrderRow &row = m_query.order[m_focusOrder];
    if (row.schema.isEmpty() || row.table.isEmpty())
        return;
    m_lists.orderField = ws->firstColumn(dict::tableColumns(row.schema, row.table));
    if (!m_lists.orderField.contains(row.field))
        row.field.clear();
}

// ---------------------------------------------------------------- object tree

QString QueryModel::findOrAddFromRow(const QString &schema, const QString &table, bool *added)
{
    *added = false;
    // The first row with this schema and table is reused, whatever its alias, and its qualifier is
    // returned.
    for (const FromRow &row : m_query.from) {
        if (row.schema == schema && row.table == table)
            return row.qualifier();
    }
    addFrom();
    // addFrom put the login user's schema into the new row, so both names are set here. The
    // remembered schema is set along with them; otherwise it would still be the blank one, and a
    // later schema edit would not clear the table. The new row has no alias, so its table name is
    // the qualifier.
    m_query.from.last().schema = schema;
    m_query.from.last().table = table;
    m_focusedFromSchema = schema;
    *added = true;
    return table;
}

// Brings all four dependent grids in line with the FROM rows and the focused one; the caller still
// has to rebuild.
void QueryModel::realignGrids()
{
    refreshSelectGrid();
    refreshWhereGrid();
    refreshJoinGrid();
    refreshOrderGrid();
}

// Adds a FROM row even when the table is already listed. The row is complete before it is focused,
// so its own schema is remembered and the login user's does not come into play.
void QueryModel::addTableFromTree(const QString &schema, const QString &table)
{
    m_query.from.append(FromRow{schema, table, QString()});
    // Focusing the row loads the table list of its schema.
    m_focusFrom = -1;
    focusFrom(int(m_query.from.size()) - 1);
    realignGrids();
    rebuild();
}

void QueryModel::dropTableOnFrom(const QString &schema, const QString &table)
{
    addFrom();
    m_query.from.last().schema = schema;
    m_query.from.last().table = table;
    m_focusedFromSchema = schema;
    // Needed because addFrom loaded the tables of the login user's schema, not those of the
    // dropped table.
    refreshFromPickList(schema);
    realignGrids();
    rebuild();
}

void QueryModel::addSelectColumn(const QString &schema, const QString &table, const QString &column,
                                 bool dropped)
{
    bool added = false;
    const QString qualifier = findOrAddFromRow(schema, table, &added);
    if (added || dropped)
        realignGrids();
    // Adds nothing when there are no FROM rows, but findOrAddFromRow has just made sure of one.
    // The values it fills in come from the focused FROM row, which can be another table, so they
    // are all overwritten below.
    addSelect();
    SelectRow &row = m_query.select.last();
    row.qualifier = qualifier;
    row.field = column;
    row.alias.clear();
    row.schema = schema;
    row.table = table;
    // The column list must belong to this row before colData is derived from it.
    refreshSelectColumns();
    m_query.select.last().colData = m_lists.selectField.contains(column) ? kRealColumn : QString();
    rebuild();
}

void QueryModel::addSelectTable(const QString &schema, const QString &table)
{
    bool added = false;
    const QString qualifier = findOrAddFromRow(schema, table, &added);
    if (added)
        realignGrids();
    // The rows are appended directly instead of through addSelect, so the columns are read once
    // and the statement is rebuilt once at the end. The same names fill the field list. Without a
    // worksheet no SELECT rows are added. An existing focus stays where it is.
    m_lists.selectField.clear();
    WorksheetAccess *ws = worksheet();
    const QStringList columns = ws ? ws->firstColumn(dict::queryTreeColumns(schema, table)) : QStringList();
    for (const QString &column : columns) {
        m_query.select.append(SelectRow{qualifier, column, QString(), schema, table, kRealColumn});
        m_lists.selectField.append(column);
    }
    if (m_focusSelect < 0 && !m_query.select.isEmpty())
        m_focusSelect = 0;
    rebuild();
}

void QueryModel::addWhereColumn(const QString &schema, const QString &table, const QString &column,
                                bool dropped)
{
    bool added = false;
    const QString qualifier = findOrAddFromRow(schema, table, &added);
    if (added && !dropped)
        realignGrids();
    WhereRow row;
    // A column from the tree becomes a top-level condition, whichever row has the focus.
    row.connector = m_query.where.isEmpty() ? Conditions::kWhere : Conditions::kAnd;
    row.qualifier = qualifier;
    row.field = column;
    row.op = QStringLiteral("0");
    row.schema = schema;
    row.table = table;
    m_query.where.append(row);
    // The value is what remains to be entered, so its column is made current before focusing works
    // out the edit permissions.
    m_whereColumn = WhereColumn::Value;
    m_focusWhere = {};
    focusWhere(WherePath{int(m_query.where.size()) - 1});
    // For a drop the grids are realigned after the row was appended, so the new row takes part in
    // it; otherwise that happened above, if a FROM row was added at all.
    if (dropped)
        realignGrids();
    else
        refreshWhereColumns();
    rebuild();
}

void QueryModel::addOrderColumn(const QString &schema, const QString &table, const QString &column,
                                bool dropped)
{
    bool added = false;
    const QString qualifier = findOrAddFromRow(schema, table, &added);
    if (added && !dropped)
        realignGrids();
    m_query.order.append(OrderRow{qualifier, column, Conditions::kAscending, schema, table});
    if (dropped)
        realignGrids();
    // Dropped so that focusOrder does not return early and the columns of the new row are loaded.
    m_focusOrder = -1;
    focusOrder(int(m_query.order.size()) - 1);
    rebuild();
}

void QueryModel::addJoinColumn(const QString &schema, const QString &table, const QString &column)
{
    const bool present = std::any_of(m_query.from.cbegin(), m_query.from.cend(), [&](const FromRow &row) {
        return row.schema == schema && row.table == table;
    });
    // Adds the table to FROM first if it is missing, so that the join refers to a listed table.
    if (!present) {
        addFrom();
        m_query.from.last().schema = schema;
        m_query.from.last().table = table;
        m_focusedFromSchema = schema;
        realignGrids();
    }
    placeJoinColumn(schema, table, column);
    rebuild();
}

// Finds the place for a column in the joins. Starting empty, T1.ID opens a join with T1 on the
// left; T2.ID then fills the free right side and completes the ON pair; T1.KIND starts a second
// pair, as the left column of the first is taken; a column of T3 finds both sides occupied and
// opens a new join.
void QueryModel::placeJoinColumn(const QString &schema, const QString &table, const QString &column)
{
    // The alias of the first row that has one for this table wins; without any alias the table
    // name is used.
    QString qualifier = table;
    for (const FromRow &row : m_query.from) {
        if (row.schema == schema && row.table == table && !row.alias.isEmpty()) {
            qualifier = row.alias;
            break;
        }
    }
    auto setLeft = [&](Join &join) {
        join.schema1 = schema;
        join.table1 = table;
        join.column1 = qualifier;
    };
    auto setRight = [&](Join &join) {
        join.schema2 = schema;
        join.table2 = table;
        join.column2 = qualifier;
    };
    // A new join with this table on the left and the column in its first ON row.
    auto newJoin = [&] {
        addJoin();
        Join &join = m_query.joins.last();
        setLeft(join);
        join.pairs.first().column1 = column;
    };
    // The first ON row of the join whose side is empty takes the column; when every
    // row has it, a new ON row does.
    auto fillSide = [&](int j, bool left) {
        QList<JoinPair> &pairs = m_query.joins[j].pairs;
        for (JoinPair &pair : pairs) {
            QString &side = left ? pair.column1 : pair.column2;
            if (side.isEmpty()) {
                side = column;
                return;
            }
        }
        // addJoinPair works on the focused join, so that has to be join j; the focus is set below
        // for this reason when there was none.
        addJoinPair();
        JoinPair &pair = m_query.joins[j].pairs.last();
        (left ? pair.column1 : pair.column2) = column;
    };

    if (m_query.joins.isEmpty()) {
        newJoin();
        return;
    }
    // The focused join is the target, or the last one when none is focused.
    int j = m_focusJoin.isValid() && m_focusJoin.join < m_query.joins.size() ? m_focusJoin.join
                                                                             : int(m_query.joins.size()) - 1;
    if (!m_focusJoin.isValid())
        m_focusJoin = JoinPos{j, -1};
    Join &join = m_query.joins[j];
    // A table already on one side adds to that side. Only when it is on neither are the free sides
    // looked at, so a table cannot end up on both sides of a join here.
    if (join.schema1 == schema && join.table1 == table) {
        fillSide(j, true);
    } else if (join.schema2 == schema && join.table2 == table) {
        fillSide(j, false);
    } else if (!join.schema1.isEmpty()) {
        if (!join.schema2.isEmpty()) {
            // Appending may move the joins in memory, so the reference join must not be used after
            // this call.
            newJoin();
        } else {
            setRight(join);
            if (join.pairs.isEmpty())
                join.pairs.append(JoinPair{});
            join.pairs.first().column2 = column;
        }
    } else {
        setLeft(join);
        if (join.pairs.isEmpty())
            join.pairs.append(JoinPair{});
        join.pairs.first().column1 = column;
    }
}

// ---------------------------------------------------------------- query files

void QueryModel::loadQuery(const Query &query, std::optional<bool> distinct)
{
    Query loaded = query;
    // Without a given value the current distinct setting stays in force. It has to be read before
    // setQuery replaces the statement.
    loaded.distinct = distinct.value_or(m_query.distinct);
    setQuery(loaded);
    // setQuery emptied the lists, so they are loaded here for the rows it focused, and the
    // statement is built once they have updated the rows.
    refreshFromPickList();
    refreshSelectGrid();
    refreshJoinGrid();
    refreshWhereGrid();
    refreshOrderGrid();
    rebuild();
}

// Empties the grids but keeps the distinct setting. Unlike clearAll it leaves the SQL text as it
// is and does not call the listener.
void QueryModel::clearGrids()
{
    Query empty;
    empty.distinct = m_query.distinct;
    setQuery(empty);
}

// ---------------------------------------------------------------- statement

QString QueryModel::rebuild()
{
    // Makes the SQL from the rows as they are now and reports it, even when the text is unchanged.
    // One user action can get here more than once, for example when focusing a row and then
    // changing it. A listener must not edit the query itself, since that would lead back here.
    WorksheetAccess *ws = worksheet();
    DataTypeLookup lookup;
    if (ws) {
        // Holds the worksheet as a plain pointer, so the lookup must not be kept beyond this call.
        // Without a worksheet it stays empty, and BuildQuerySQL gets no source for data types.
        lookup = [ws](const QString &schema, const QString &table, const QString &column) {
            return columnDataType(*ws, schema, table, column);
        };
    }
    m_sql = BuildQuerySQL(m_query, m_options.addAlias, lookup);
    if (m_sqlListener)
        m_sqlListener(m_sql);
    return m_sql;
}

} // namespace qb
