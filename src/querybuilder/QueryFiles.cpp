/*
 * Turns a Query into the pseudo-XML text of a saved query file and back, and writes that text to
 * disk as CP932. formatQueryFile sends the rows through PseudoXml::Writer, one section per grid
 * that has rows; parseQueryFile walks the same lines with a Reader and refills the grids. Apart
 * from the section and record tags, fields are found by their position, so the order of the field
 * calls in the two functions must stay the same. The JOIN and WHERE trees are flattened into
 * numbered records that carry their parent's number, from which the reader rebuilds the nesting.
 */
#include "querybuilder/QueryFiles.h"

#include "platform/TextFile.h"
#include "saved/PseudoXml.h"

#include <functional>

namespace qb {

namespace {

// The reader does not check the root: parseQueryFile skips every line that opens no known section.
const QString kRoot = QStringLiteral("CONDITION");
// One NODE block is one row, except under JOIN, where a block holds the record of a join and those
// of its ON pairs.
const QString kNode = QStringLiteral("NODE");

// Writes the rows and their sub-rows, each row before its children. A row gets its number when it
// is taken off the stack, so numbers follow the writing order: A with children B and C, then D,
// become 1, 2, 3 and 4, with parent number 1 on B and C. The counter belongs to the caller and
// holds the last number given out.
void writeWhereRows(PseudoXml::Writer &out, const QList<WhereRow> &rows, const QString &parentNo,
                    int *counter)
{
    // Pre-order without recursion: a deep tree must not exhaust the stack.
    struct Pending
    {
        // Points into the caller's lists, which must not change while the loop runs.
        const WhereRow *row;
        QString parentNo;
    };
    QList<Pending> stack;
    // Pushed last to first, since the stack hands out its newest entry: the first row is written
    // first.
    for (qsizetype i = rows.size() - 1; i >= 0; --i)
        stack.append({&rows.at(i), parentNo});
    while (!stack.isEmpty()) {
        const Pending next = stack.takeLast();
        const WhereRow &row = *next.row;
        const QString number = QString::number(++*counter);
        out.begin(kNode);
        out.field(QStringLiteral("NODE_NO"), number);
        out.field(QStringLiteral("P_NODE_NO"), next.parentNo);
        out.field(QStringLiteral("OP1"), row.connector);
        out.field(QStringLiteral("WTBL_ALIAS"), row.qualifier);
        out.field(QStringLiteral("WCOL_NAME"), row.field);
        out.field(QStringLiteral("OP2"), row.op);
        out.field(QStringLiteral("VALUE"), row.value);
        out.field(QStringLiteral("WSCHEMA"), row.schema);
        out.field(QStringLiteral("WTBL_NAME"), row.table);
        out.end(kNode);
        // The children go on top of the waiting siblings, so the whole subtree is written before
        // the next sibling. They too are pushed in reverse to keep their order.
        for (qsizetype i = row.children.size() - 1; i >= 0; --i)
            stack.append({&row.children.at(i), number});
    }
}

// Writes the nine lines of one record, the same number for a join and for a pair, because the
// reader counts on that length. The parent's tag is a parameter as a join writes PNODE_NO and a
// pair P_NODE_NO.
void writeJoinRecord(PseudoXml::Writer &out, const QString &number, const QString &parentTag,
                     const QString &parentNo, const QString &kind, const QString &column1,
                     const QString &column2, const QStringList &hidden)
{
    out.field(QStringLiteral("NODE_NO"), number);
    out.field(parentTag, parentNo);
    out.field(QStringLiteral("JJOIN"), kind);
    out.field(QStringLiteral("JCOLUMN1"), column1);
    out.field(QStringLiteral("JCOLUMN2"), column2);
    // value() gives an empty string beyond the end of the list, so a pair can pass an empty list
    // and still get its four lines.
    out.field(QStringLiteral("JHIDE_SCHEMA1"), hidden.value(0));
    out.field(QStringLiteral("JHIDE_TABLE1"), hidden.value(1));
    out.field(QStringLiteral("JHIDE_SCHEMA2"), hidden.value(2));
    out.field(QStringLiteral("JHIDE_TABLE2"), hidden.value(3));
}

// Reading: the lines of the file with a cursor; field lines are taken by position.
class Reader
{
public:
    explicit Reader(const QString &text) : m_lines(PseudoXml::splitLines(text)) {}
    bool atEnd() const { return m_at >= m_lines.size(); }
    // Valid only while atEnd() is false.
    const QString &line() const { return m_lines.at(m_at); }
    void next() { ++m_at; }
    // The value of the next line as the field tag; past the end: empty.
    QString field(const QString &tag)
    {
        // Steps before it reads, so the cursor stays on the line just taken and the next call
        // reads the one after it. Past the end the cursor keeps rising, which atEnd() allows for
        // with its >= test.
        ++m_at;
        return m_at < m_lines.size() ? PseudoXml::singleLineValue(m_lines.at(m_at), tag) : QString();
    }

private:
    QStringList m_lines;
    qsizetype m_at = 0;
};

// Looks for the tag anywhere in the line, so indentation in front of it does not matter.
bool holds(const QString &line, const QString &tag)
{
    return line.contains(tag);
}

// Returns the first row with that number in writing order, or nullptr. The pointer leads into the
// tree itself and holds only until the list around the row changes, so the caller uses it at once.
WhereRow *findWhereRow(QList<WhereRow> &rows, const QString &number)
{
    // Depth first, top rows in order, without recursion.
    QList<QList<WhereRow> *> pending{&rows};
    // Runs parallel to pending: for each open level, the position of the next row to look at. Both
    // lists must grow and shrink together.
    QList<qsizetype> positions{0};
    while (!pending.isEmpty()) {
        QList<WhereRow> &level = *pending.last();
        qsizetype &at = positions.last();
        if (at >= level.size()) {
            pending.removeLast();
            positions.removeLast();
            continue;
        }
        // The position moves on before the children are opened, so the search resumes at the next
        // sibling when they are done. The reference "at" must not be used after the append below,
        // which may move the list's storage.
        WhereRow &row = level[at++];
        if (row.nodeNo == number)
            return &row;
        pending.append(&row.children);
        positions.append(0);
    }
    return nullptr;
}

} // namespace

QString formatQueryFile(const Query &query)
{
    PseudoXml::Writer out(kRoot);
    // DISTINCT lives inside this section, so a query without SELECT rows stores nothing about the
    // box.
    if (!query.select.isEmpty()) {
        out.begin(QStringLiteral("SELECT"));
        out.field(QStringLiteral("DISTINCT"), query.distinct ? QStringLiteral("True") : QString());
        for (const SelectRow &row : query.select) {
            out.begin(kNode);
            out.field(QStringLiteral("STBL_ALIAS"), row.qualifier);
            out.field(QStringLiteral("SCOL_NAME"), row.field);
            out.field(QStringLiteral("SCOL_ALIAS"), row.alias);
            out.field(QStringLiteral("SSCHEMA"), row.schema);
            out.field(QStringLiteral("STBL_NAME"), row.table);
            out.field(QStringLiteral("COL_DATA"), row.colData);
            out.end(kNode);
        }
        out.end(QStringLiteral("SELECT"));
    }
    if (!query.from.isEmpty()) {
        out.begin(QStringLiteral("FROM"));
        for (const FromRow &row : query.from) {
            out.begin(kNode);
            out.field(QStringLiteral("FSCHEMA"), row.schema);
            out.field(QStringLiteral("FTBL_NAME"), row.table);
            out.field(QStringLiteral("FTBL_ALIAS"), row.alias);
            out.end(kNode);
        }
        out.end(QStringLiteral("FROM"));
    }
    if (!query.joins.isEmpty()) {
        out.begin(QStringLiteral("JOIN"));
        // One counter runs through all joins, which keeps the numbers unique in the section: a
        // join with two pairs takes 1, 2 and 3, and the next join is 4.
        int counter = 0;
        for (const Join &join : query.joins) {
            out.begin(kNode);
            const QString joinNo = QString::number(++counter);
            writeJoinRecord(out, joinNo, QStringLiteral("PNODE_NO"), QString(), join.kind, join.column1,
                            join.column2, {join.schema1, join.table1, join.schema2, join.table2});
            // The pairs go into their join's block and name it by joinNo. pair.equal is not
            // written, so a pair read back keeps the value a new JoinPair has.
            for (const JoinPair &pair : join.pairs)
                writeJoinRecord(out, QString::number(++counter), QStringLiteral("P_NODE_NO"), joinNo,
                                QString(), pair.column1, pair.column2, {});
            out.end(kNode);
        }
        out.end(QStringLiteral("JOIN"));
    }
    if (!query.where.isEmpty()) {
        out.begin(QStringLiteral("WHERE"));
        int counter = 0;
        writeWhereRows(out, query.where, QString(), &counter);
        out.end(QStringLiteral("WHERE"));
    }
    if (!query.order.isEmpty()) {
        out.begin(QStringLiteral("ORDER"));
        for (const OrderRow &row : query.order) {
            out.begin(kNode);
            out.field(QStringLiteral("OTBL_ALIAS"), row.qualifier);
            out.field(QStringLiteral("OCOL_NAME"), row.field);
            out.field(QStringLiteral("SORT_KIND"), row.sortKind);
            out.field(QStringLiteral("OSCHEMA"), row.schema);
            out.field(QStringLiteral("OTBL_NAME"), row.table);
            out.end(kNode);
        }
        out.end(QStringLiteral("ORDER"));
    }
    return out.finish();
}

// Scans for the section tags and lets each section consume its own lines. A file that ends early
// gives no error: fields past the end read as empty, and the rows found so far are returned.
LoadedQuery parseQueryFile(const QString &text)
{
    LoadedQuery loaded;
    Query &q = loaded.query;
    Reader in(text);
    // Runs read(line) for every line of a section up to its end tag.
    auto section = [&in](const QString &endTag, const std::function<void()> &read) {
        // Starts by stepping off the current line, the section's tag or the DISTINCT line. It ends
        // on the end tag, which the outer loop then steps over. Lines that open no record, such as
        // "</NODE>", also reach read, which ignores them.
        for (in.next(); !in.atEnd() && !holds(in.line(), endTag);) {
            read();
            // A record cut short may leave the cursor on the end tag.
            if (!in.atEnd() && holds(in.line(), endTag))
                break;
            in.next();
        }
    };
    for (; !in.atEnd(); in.next()) {
        const QString line = in.line();
        if (holds(line, QStringLiteral("<SELECT>"))) {
            // An empty value, which the writer uses for an unticked box, sets false; only a file
            // without a SELECT section leaves the optional unset.
            loaded.distinct = in.field(QStringLiteral("DISTINCT")) == QLatin1String("True");
            section(QStringLiteral("</SELECT>"), [&] {
                if (!holds(in.line(), QStringLiteral("<NODE>")))
                    return;
                SelectRow row;
                row.qualifier = in.field(QStringLiteral("STBL_ALIAS"));
                row.field = in.field(QStringLiteral("SCOL_NAME"));
                row.alias = in.field(QStringLiteral("SCOL_ALIAS"));
                row.schema = in.field(QStringLiteral("SSCHEMA"));
                row.table = in.field(QStringLiteral("STBL_NAME"));
                row.colData = in.field(QStringLiteral("COL_DATA"));
                q.select.append(row);
            });
        } else if (holds(line, QStringLiteral("<FROM>"))) {
            section(QStringLiteral("</FROM>"), [&] {
                if (!holds(in.line(), QStringLiteral("<NODE>")))
                    return;
                FromRow row;
                row.schema = in.field(QStringLiteral("FSCHEMA"));
                row.table = in.field(QStringLiteral("FTBL_NAME"));
                row.alias = in.field(QStringLiteral("FTBL_ALIAS"));
                q.from.append(row);
            });
        } else if (holds(line, QStringLiteral("<JOIN>"))) {
            section(QStringLiteral("</JOIN>"), [&] {
                if (!holds(in.line(), QStringLiteral("<NODE>")))
                    return;
                // A block: records of nine lines up to the block's end line.
                while (true) {
                    in.next();
                    if (in.atEnd() || holds(in.line(), QStringLiteral("</NODE>")) ||
                        holds(in.line(), QStringLiteral("</JOIN>")))
                        break;
                    // The cursor already stands on the record's first line, as the end of the
                    // block had to be checked there. So this value is read from the current line,
                    // and the other eight through field(), which steps first.
                    const QString number = PseudoXml::singleLineValue(in.line(), QStringLiteral("NODE_NO"));
                    const QString parent = in.field(QStringLiteral("P_NODE_NO"));
                    const QString kind = in.field(QStringLiteral("JJOIN"));
                    const QString column1 = in.field(QStringLiteral("JCOLUMN1"));
                    const QString column2 = in.field(QStringLiteral("JCOLUMN2"));
                    const QString schema1 = in.field(QStringLiteral("JHIDE_SCHEMA1"));
                    const QString table1 = in.field(QStringLiteral("JHIDE_TABLE1"));
                    const QString schema2 = in.field(QStringLiteral("JHIDE_SCHEMA2"));
                    const QString table2 = in.field(QStringLiteral("JHIDE_TABLE2"));
                    // No parent number marks a join; the records after it that carry its number
                    // become its pairs.
                    if (parent.isEmpty()) {
                        Join join;
                        join.nodeNo = number;
                        join.kind = kind;
                        join.column1 = column1;
                        join.column2 = column2;
                        join.schema1 = schema1;
                        join.table1 = table1;
                        join.schema2 = schema2;
                        join.table2 = table2;
                        q.joins.append(join);
                        continue;
                    }
                    // The pair is matched by number, not by block, among the joins read so far.
                    for (Join &join : q.joins) {
                        if (join.nodeNo == parent) {
                            JoinPair pair;
                            pair.nodeNo = number;
                            pair.column1 = column1;
                            pair.column2 = column2;
                            join.pairs.append(pair);
                            break;
                        }
                    }
                }
            });
        } else if (holds(line, QStringLiteral("<WHERE>"))) {
            section(QStringLiteral("</WHERE>"), [&] {
                if (!holds(in.line(), QStringLiteral("<NODE>")))
                    return;
                WhereRow row;
                row.nodeNo = in.field(QStringLiteral("NODE_NO"));
                const QString parent = in.field(QStringLiteral("P_NODE_NO"));
                row.connector = in.field(QStringLiteral("OP1"));
                row.qualifier = in.field(QStringLiteral("WTBL_ALIAS"));
                row.field = in.field(QStringLiteral("WCOL_NAME"));
                row.op = in.field(QStringLiteral("OP2"));
                row.value = in.field(QStringLiteral("VALUE"));
                row.schema = in.field(QStringLiteral("WSCHEMA"));
                row.table = in.field(QStringLiteral("WTBL_NAME"));
                // Parents must come before their children, as writeWhereRows lays them out. With
                // records 1, 2 (parent 1) and 3 (parent 2), row 3 ends up two levels below row 1.
                if (parent.isEmpty()) {
                    q.where.append(row);
                } else if (WhereRow *found = findWhereRow(q.where, parent)) {
                    found->children.append(row);
                }
            });
        } else if (holds(line, QStringLiteral("<ORDER>"))) {
            section(QStringLiteral("</ORDER>"), [&] {
                if (!holds(in.line(), QStringLiteral("<NODE>")))
                    return;
                OrderRow row;
                row.qualifier = in.field(QStringLiteral("OTBL_ALIAS"));
                row.field = in.field(QStringLiteral("OCOL_NAME"));
                row.sortKind = in.field(QStringLiteral("SORT_KIND"));
                row.schema = in.field(QStringLiteral("OSCHEMA"));
                row.table = in.field(QStringLiteral("OTBL_NAME"));
                q.order.append(row);
            });
        }
        if (in.atEnd())
            break;
    }
    return loaded;
}

// The complete text is built in memory before TextFile sees it; the result and the error text are
// passed on as they come.
bool saveQueryFile(const QString &path, const Query &query, QString *error)
{
    return TextFile::writeCp932(path, formatQueryFile(query), error);
}

} // namespace qb
