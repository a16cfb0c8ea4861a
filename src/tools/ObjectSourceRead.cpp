// The reads behind the object source blocks: each statement on the caller's query, the
// DBA_ form first and the ALL_ form when that raises, the query closed afterwards.

#include "dictionary/IndexKeyStatements.h"
#include "dictionary/ObjectSourceStatements.h"
#include "oradb/OraQuery.h"
#include "tools/ObjectSourceBlocks.h"

#include <algorithm>

namespace objsrc {

namespace {

// Closes the query however the read ends, so that it is free for the next one.
class ClosedAfter
{
public:
    explicit ClosedAfter(OraQuery *query) : m_query(query) {}
    ~ClosedAfter() { m_query->close(); }
    ClosedAfter(const ClosedAfter &) = delete;
    ClosedAfter &operator=(const ClosedAfter &) = delete;

private:
    OraQuery *m_query;
};

// A user who may not read the DBA_ view reads the ALL_ one; its error is the caller's.
void openEither(OraQuery *query, const dict::DictStatement &statement)
{
    query->close();
    query->setSql(statement.dba);
    try {
        query->open();
    } catch (const OraDbException &) {
        query->close();
        query->setSql(statement.all);
        query->open();
    }
}

struct Rows
{
    QStringList fields;
    QList<QStringList> rows;

    QString value(qsizetype row, const QString &field) const
    {
        const qsizetype column = fields.indexOf(field);
        return row < rows.size() && column >= 0 ? rows.at(row).at(column) : QString();
    }
    QStringList column(const QString &field) const
    {
        QStringList out;
        for (qsizetype row = 0; row < rows.size(); ++row)
            out << value(row, field);
        return out;
    }
};

// Every row of the statement as the data-access layer writes its values (numbers with
// all their digits, NULL as empty).
Rows readRows(OraQuery *query, const dict::DictStatement &statement)
{
    ClosedAfter closed(query);
    openEither(query, statement);
    query->fetchRemaining();
    Rows out;
    const QList<OraField> &fields = query->fields();
    for (const OraField &field : fields)
        out.fields << field.name.toUpper();
    const int count = query->recordCount();
    out.rows.reserve(count);
    for (int row = 0; row < count; ++row) {
        QStringList values;
        values.reserve(fields.size());
        for (int column = 0; column < fields.size(); ++column)
            values << query->displayText(row, column);
        out.rows << values;
    }
    return out;
}

QString indexText(OraQuery *query, const QString &schema, const QString &name)
{
    const QStringList columns =
        readRows(query, dict::sourceIndexColumns(schema, name)).column(QStringLiteral("COLUMN_NAME"));
    QStringList keyTexts;
    if (std::any_of(columns.cbegin(), columns.cend(), dict::isHiddenKeyColumn)) {
        const Rows keys = readRows(query, dict::indexKeyExpressions(schema, name));
        for (int i = 0; i < keys.rows.size(); ++i)
            keyTexts << (dict::isHiddenKeyColumn(columns.value(i))
                             ? dict::indexKeyText(keys.value(i, QStringLiteral("COLUMN_EXPRESSION")),
                                                  keys.value(i, QStringLiteral("DESCEND")))
                             : QString());
    }
    const Rows index = readRows(query, dict::sourceIndex(schema, name));
    std::optional<IndexSourceRow> row;
    if (!index.rows.isEmpty())
        row = IndexSourceRow{
            index.value(0, QStringLiteral("TABLESPACE_NAME")), index.value(0, QStringLiteral("TABLE_OWNER")),
            index.value(0, QStringLiteral("TABLE_NAME")),      index.value(0, QStringLiteral("INDEX_TYPE")),
            index.value(0, QStringLiteral("UNIQUENESS")),      index.value(0, QStringLiteral("PARTITIONED"))};
    return indexSourceText(schema, name, columns, row, keyTexts);
}

QString sequenceText(OraQuery *query, const QString &schema, const QString &name)
{
    const Rows sequence = readRows(query, dict::sourceSequence(schema, name));
    std::optional<SequenceSourceRow> row;
    if (!sequence.rows.isEmpty())
        row = SequenceSourceRow{sequence.value(0, QStringLiteral("MIN_VALUE")),
                                sequence.value(0, QStringLiteral("MAX_VALUE")),
                                sequence.value(0, QStringLiteral("INCREMENT_BY")),
                                sequence.value(0, QStringLiteral("CYCLE_FLAG")),
                                sequence.value(0, QStringLiteral("ORDER_FLAG")),
                                sequence.value(0, QStringLiteral("CACHE_SIZE"))};
    return sequenceSourceText(schema, name, row);
}

QString synonymText(OraQuery *query, const QString &schema, const QString &name)
{
    const Rows synonym = readRows(query, dict::sourceSynonym(schema, name));
    std::optional<SynonymSourceRow> row;
    if (!synonym.rows.isEmpty())
        row = SynonymSourceRow{synonym.value(0, QStringLiteral("TABLE_OWNER")),
                               synonym.value(0, QStringLiteral("TABLE_NAME")),
                               synonym.value(0, QStringLiteral("DB_LINK"))};
    return synonymSourceText(schema, name, row);
}

QString dbLinkText(OraQuery *query, const QString &schema, const QString &name)
{
    const Rows link = readRows(query, dict::sourceDbLink(schema, name));
    std::optional<DbLinkSourceRow> row;
    if (!link.rows.isEmpty())
        row =
            DbLinkSourceRow{link.value(0, QStringLiteral("USERNAME")), link.value(0, QStringLiteral("HOST"))};
    return dbLinkSourceText(schema, name, row);
}

QString viewText(OraQuery *query, const QString &schema, const QString &name)
{
    const QStringList columns =
        readRows(query, dict::sourceViewColumns(schema, name)).column(QStringLiteral("COLUMN_NAME"));
    const QStringList texts =
        readRows(query, dict::sourceViewText(schema, name)).column(QStringLiteral("TEXT"));
    const QString text = viewSourceText(schema, name, columns, texts);
    if (!viewSourceNeedsConstraints(text))
        return text;
    return viewSourceWithConstraints(
        text,
        readRows(query, dict::sourceViewConstraints(schema, name)).column(QStringLiteral("CONSTRAINT_NAME")));
}

// The unit's stored lines, read row by row so that afterRow sees each one and can end
// the reading.
QStringList storedLines(OraQuery *query, const QString &kind, const QString &schema, const QString &name,
                        const RowHook &afterRow)
{
    ClosedAfter closed(query);
    openEither(query, dict::sourceStoredCode(schema, name, kind));
    if (query->executing() || query->fetching())
        query->waitForFinished();
    const int textColumn = query->fieldIndex(QStringLiteral("TEXT"));
    QStringList lines;
    if (textColumn < 0)
        return lines;
    int row = 0;
    while (row < query->recordCount() || (query->canFetchMore() && query->fetchMore() > 0)) {
        appendStoredSourceLines(lines, query->displayText(row, textColumn));
        ++row;
        if (afterRow && afterRow())
            break;
    }
    return lines;
}

} // namespace

SourceBlock readSourceBlock(const QString &kind, OraQuery *dictQuery, const QString &schema,
                            const QString &name, const RowHook &afterRow)
{
    SourceBlock block;
    if (kind == QLatin1String("INDEX")) {
        block.text = indexText(dictQuery, schema, name);
    } else if (kind == QLatin1String("SEQUENCE")) {
        block.text = sequenceText(dictQuery, schema, name);
    } else if (kind == QLatin1String("SYNONYM")) {
        block.text = synonymText(dictQuery, schema, name);
    } else if (kind == QLatin1String("DB LINK")) {
        block.text = dbLinkText(dictQuery, schema, name);
    } else if (kind == QLatin1String("VIEW")) {
        block.text = viewText(dictQuery, schema, name);
    } else if (hasSourceBlock(kind)) {
        block.form = BlockForm::SourceLines;
        block.lines =
            storedCodeSourceLines(kind, schema, name, storedLines(dictQuery, kind, schema, name, afterRow));
    }
    return block;
}

} // namespace objsrc
