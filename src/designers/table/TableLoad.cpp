#include "designers/table/TableLoad.h"

#include "core/IdentifierQuoting.h"
#include "dictionary/TableDesignerStatements.h"
#include "objcmd/ObjectNames.h"

#include <QHash>

namespace TableDesign {

namespace {

std::function<void(dict::DictStatement &)> &statementHook()
{
    static std::function<void(dict::DictStatement &)> hook;
    return hook;
}

// The rows of a read with their fields looked up by name once.
class Rows
{
public:
    explicit Rows(const objcmd::DictRows &rows) : m_rows(rows)
    {
        for (int i = 0; i < rows.fields.size(); ++i)
            m_fields.insert(rows.fields.at(i), i);
    }
    int size() const { return int(m_rows.rows.size()); }
    QString value(int row, const QString &field) const
    {
        const int column = m_fields.value(field, -1);
        return column < 0 ? QString() : m_rows.rows.at(row).value(column);
    }

private:
    const objcmd::DictRows &m_rows;
    QHash<QString, int> m_fields;
};

QString trimmedText(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

// The name as a grid shows a loaded name: in double quotes where it needs them.
QString quotedWhereNeeded(const QString &name)
{
    return NeedsDoubleQuote(name, 0) ? QLatin1Char('"') + name + QLatin1Char('"') : name;
}

class Loader
{
public:
    Loader(TableDefinition &d, const LoadContext &c, const TableReaders &r) : d(d), c(c), r(r) {}

    bool run();

private:
    // A read of the definition; nullopt ends the load.
    std::optional<objcmd::DictRows> read(dict::DictStatement statement)
    {
        if (statementHook())
            statementHook()(statement);
        return r.definition(statement);
    }
    QStringList pickList(const dict::DictStatement &statement)
    {
        QStringList out;
        if (!r.pickList)
            return out;
        if (const std::optional<objcmd::DictRows> rows = r.pickList(statement)) {
            for (const QStringList &row : rows->rows)
                out << row.value(0);
        }
        return out;
    }
    bool loadHeader();
    bool loadColumns();
    bool loadConstraints();
    bool loadConstraintColumns();
    bool renameForCopy();
    bool loadCluster();

    TableDefinition &d;
    const LoadContext &c;
    const TableReaders &r;
};

bool Loader::loadHeader()
{
    QStringList schemas;
    for (const QString &schema : c.treeSchemas) {
        if (schema != QLatin1String("PUBLIC"))
            schemas << schema;
    }
    d.schemaItems = schemas;
    d.schema = c.schema;
    d.tableName = c.mode == ModeCreateLike ? QString() : quotedWhereNeeded(c.table);

    d.tablespaceItems = QStringList{kDefaultSpace} + pickList(dict::designerTablespaces());
    d.tablespaceIndex = 0;
    const std::optional<objcmd::DictRows> space = read(dict::tableTablespace(c.schema, c.table));
    if (!space)
        return false;
    const Rows spaceRows(*space);
    QString tablespace =
        spaceRows.size() > 0 ? spaceRows.value(0, QStringLiteral("TABLESPACE_NAME")) : QString();
    if (spaceRows.size() > 0 && spaceRows.value(0, QStringLiteral("PARTITIONED")) == QLatin1String("YES")) {
        const std::optional<objcmd::DictRows> part = read(dict::partitionedTablespace(c.schema, c.table));
        if (!part)
            return false;
        tablespace = part->rows.isEmpty() ? QString() : part->rows.first().value(0);
    }
    qsizetype index = d.tablespaceItems.indexOf(tablespace);
    if (index < 0) {
        d.tablespaceItems << tablespace;
        index = d.tablespaceItems.size() - 1;
    }
    d.tablespaceIndex = int(index);

    d.loadedComment.clear();
    const std::optional<objcmd::DictRows> comment = read(dict::tableComment(c.schema, c.table));
    if (!comment)
        return false;
    for (const QStringList &row : comment->rows) {
        d.remarks = row.value(0);
        d.loadedComment = row.value(0);
    }

    const std::optional<objcmd::DictRows> temporary = read(dict::tableTemporary(c.schema, c.table));
    if (!temporary)
        return false;
    const Rows temporaryRows(*temporary);
    if (temporaryRows.size() > 0 &&
        temporaryRows.value(0, QStringLiteral("TEMPORARY")) == QLatin1String("Y")) {
        d.globalTemporary = true;
        d.tempDuration = temporaryRows.value(0, QStringLiteral("DURATION"));
    } else {
        d.globalTemporary = false;
        d.tempDuration.clear();
    }
    return true;
}

bool Loader::loadColumns()
{
    const std::optional<objcmd::DictRows> result = read(dict::tableColumnDefinitions(c.schema, c.table));
    if (!result)
        return false;
    const Rows rows(*result);
    d.columns.clear();
    d.columns.reserve(rows.size() + 1);
    for (int i = 0; i < rows.size(); ++i) {
        ColumnRow row;
        row.colNo = QString::number(i + 1);
        row.colId = rows.value(i, QStringLiteral("COLUMN_ID"));
        row.colName = rows.value(i, QStringLiteral("COLUMN_NAME"));
        row.dataType = row.dataTypeDef = rows.value(i, QStringLiteral("DATA_TYPE"));
        const QString &type = row.dataType;
        const bool national = type == QLatin1String("NCHAR") || type == QLatin1String("NVARCHAR2");
        const bool character = type == QLatin1String("CHAR") || type == QLatin1String("VARCHAR2");
        if (character || national || type == QLatin1String("RAW")) {
            // DATA_LENGTH counts bytes: the national types and columns sized in
            // characters take their size in characters.
            const bool charUsed = rows.value(i, QStringLiteral("CHAR_USED")) == QLatin1String("C");
            row.dataSize = (national || charUsed) && !rows.value(i, QStringLiteral("CHAR_LENGTH")).isEmpty()
                               ? rows.value(i, QStringLiteral("CHAR_LENGTH"))
                               : rows.value(i, QStringLiteral("DATA_LENGTH"));
            row.charSemantics = character && charUsed;
        } else if (type == QLatin1String("NUMBER") || type == QLatin1String("FLOAT")) {
            row.dataSize = rows.value(i, QStringLiteral("DATA_PRECISION"));
            row.dataScale = rows.value(i, QStringLiteral("DATA_SCALE"));
        }
        row.dataSizeDef = row.dataSize;
        row.dataScaleDef = row.dataScale;
        row.nullable = row.nullDef = rows.value(i, QStringLiteral("NULLABLE"));
        const QString defaultData = rows.value(i, QStringLiteral("DATA_DEFAULT"));
        if (!defaultData.isEmpty())
            row.defaultData = row.defaultDataDef = trimmedText(defaultData);
        row.comments = row.commentsDef = rows.value(i, QStringLiteral("COMMENTS"));
        const QString typeOwner = rows.value(i, QStringLiteral("DATA_TYPE_OWNER"));
        if (!typeOwner.isEmpty()) {
            if (!d.abstractionType)
                d.abstractionTypeClicked(true);
            row.schema = row.schemaDef = typeOwner;
            row.reference = row.referenceDef =
                rows.value(i, QStringLiteral("DATA_TYPE_MOD")).isEmpty() ? kFalse : kTrue;
            const std::optional<objcmd::DictRows> scope =
                read(dict::columnScope(c.schema, c.table, row.colName));
            if (!scope)
                return false;
            const Rows scopeRows(*scope);
            if (scopeRows.size() > 0) {
                row.usefulSchema = row.usefulSchemaDef =
                    scopeRows.value(0, QStringLiteral("SCOPE_TABLE_OWNER"));
                row.usefulTable = row.usefulTableDef = scopeRows.value(0, QStringLiteral("SCOPE_TABLE_NAME"));
            }
        } else {
            row.schema = row.schemaDef = kNone;
            row.reference = row.referenceDef = kFalse;
        }
        d.columns << row;
    }
    d.columns << ColumnRow{};
    d.constraints = {ConstraintRow{}};
    d.constColumns = {ConstColumn{}};
    d.focusedColumnRow = 0;
    return true;
}

bool Loader::loadConstraints()
{
    const std::optional<objcmd::DictRows> result = read(dict::tableKeyConstraints(c.schema, c.table));
    if (!result)
        return false;
    const Rows rows(*result);
    d.constraints.clear();
    for (int i = 0; i < rows.size(); ++i) {
        ConstraintRow row;
        const QString name = rows.value(i, QStringLiteral("CONSTRAINT_NAME"));
        row.name = quotedWhereNeeded(name);
        const QString type = rows.value(i, QStringLiteral("CONSTRAINT_TYPE"));
        row.type = type == QLatin1String("U")   ? QStringLiteral("0")
                   : type == QLatin1String("P") ? QStringLiteral("1")
                                                : QStringLiteral("2");
        row.status = row.statusDef =
            rows.value(i, QStringLiteral("STATUS")) != QLatin1String("ENABLED") ? kTrue : kFalse;
        row.refDel =
            rows.value(i, QStringLiteral("DELETE_RULE")) == QLatin1String("CASCADE") ? kTrue : kFalse;
        // Both referenced fields are named OWNER and TABLE_NAME only once: the
        // second pair of the select list.
        if (result->fields.size() >= 11) {
            row.refSchema = result->rows.at(i).value(9);
            row.refTable = result->rows.at(i).value(10);
        }
        row.check = rows.value(i, QStringLiteral("SEARCH_CONDITION"));
        if (rows.value(i, QStringLiteral("DEFERRABLE")) == QLatin1String("DEFERRABLE"))
            row.deferrable = kTrue;
        row.deferred = row.deferredDef =
            rows.value(i, QStringLiteral("DEFERRED")) == QLatin1String("DEFERRED") ? kTrue : kFalse;
        row.validated = row.validatedDef =
            rows.value(i, QStringLiteral("VALIDATED")) == QLatin1String("NOT VALIDATED") ? kTrue : kFalse;
        row.rely = row.relyDef =
            rows.value(i, QStringLiteral("RELY")) == QLatin1String("RELY") ? kTrue : kFalse;
        if (c.mode == ModeEdit)
            row.constDef = kFlag;
        row.hasList = true;
        row.listName = name;
        d.constraints << row;
    }
    d.constraints << ConstraintRow{};
    return true;
}

bool Loader::loadConstraintColumns()
{
    for (int i = 0; i < d.constraintCount(); ++i) {
        ConstraintRow &row = d.constraints[i];
        const QString name = objcmd::bareName(row.name);
        if (row.type != QLatin1String("2")) {
            const std::optional<objcmd::DictRows> columns =
                read(dict::constraintColumns(c.schema, c.table, name));
            if (!columns)
                return false;
            for (const QStringList &column : columns->rows)
                row.columns << ConstColumn{column.value(0), QString()};
            continue;
        }
        const std::optional<objcmd::DictRows> columns =
            read(dict::foreignKeyColumns(c.schema, c.table, name));
        if (!columns)
            return false;
        const Rows columnRows(*columns);
        QString rOwner;
        QString rConstraint;
        for (int k = 0; k < columnRows.size(); ++k) {
            const QString column = columnRows.value(k, QStringLiteral("COLUMN_NAME"));
            if (!column.isEmpty())
                row.columns << ConstColumn{column, QString()};
            rOwner = columnRows.value(k, QStringLiteral("R_OWNER"));
            rConstraint = columnRows.value(k, QStringLiteral("R_CONSTRAINT_NAME"));
        }
        if (rConstraint.isEmpty())
            continue;
        // The referenced key's own columns: the index that enforces it may bear
        // another name. Names beyond the key's columns have no entry to go to.
        const std::optional<objcmd::DictRows> referenced =
            read(dict::referencedKeyColumns(rOwner, rConstraint));
        if (!referenced)
            return false;
        for (int k = 0; k < referenced->rows.size() && k < row.columns.size(); ++k)
            row.columns[k].refColumn = referenced->rows.at(k).value(0);
    }
    return true;
}

bool Loader::renameForCopy()
{
    for (int i = 0; i < d.constraintCount(); ++i) {
        ConstraintRow &row = d.constraints[i];
        QString name = objcmd::bareName(row.name);
        for (;;) {
            const std::optional<objcmd::DictRows> taken = read(dict::constraintNameTaken(d.schema, name));
            if (!taken)
                return false;
            if (taken->rows.isEmpty())
                break;
            name += QStringLiteral("_1");
        }
        if (name != row.name) {
            row.name = quotedWhereNeeded(name);
            row.listName = name;
        }
    }
    return true;
}

bool Loader::loadCluster()
{
    const std::optional<objcmd::DictRows> result = read(dict::tableCluster(c.schema, c.table));
    if (!result)
        return false;
    const Rows rows(*result);
    if (rows.size() == 0 || rows.value(0, QStringLiteral("CLUSTER_NAME")).isEmpty())
        return true;
    d.clusterClicked(true); // Loading: only the box's state changes
    const QString owner = rows.value(0, QStringLiteral("CLUSTER_OWNER"));
    const QString cluster = rows.value(0, QStringLiteral("CLUSTER_NAME"));
    if (d.clusterSchemaItems.contains(owner))
        d.clusterSchema = owner;
    d.clusterNameItems = QStringList{kNone} + pickList(dict::clusterNames(d.clusterSchema, false));
    if (d.clusterNameItems.contains(cluster))
        d.clusterName = cluster;
    d.clusterRows.clear();
    for (int i = 0; i < rows.size(); ++i)
        d.clusterRows << ClusterRow{rows.value(i, QStringLiteral("TAB_COLUMN_NAME")),
                                    rows.value(i, QStringLiteral("CLU_COLUMN_NAME"))};
    // The state the box's click gives: the table lives in the cluster's space, so the
    // DDL carries the CLUSTER clause and no TABLESPACE clause.
    d.tablespaceIndex = 0;
    d.tablespaceEnabled = false;
    d.clusterControlsEnabled = true;
    return true;
}

bool Loader::run()
{
    d.mode = c.mode;
    d.cluster = false;
    if (!loadHeader() || !loadColumns() || !loadConstraints() || !loadConstraintColumns())
        return false;
    if (c.mode == ModeCreateLike && d.constraintCount() > 0 && !renameForCopy())
        return false;
    if (d.constraintCount() > 0) {
        d.focusedConstraint = 0;
        if (c.mode != ModeReference)
            d.constraintEditors.constColEditable = true;
        d.constColCaption = QStringLiteral(" 制約の定義 ： ") + objcmd::bareName(d.constraints.first().name) +
                            QLatin1Char(' ');
        d.refillConstColumns();
    }
    d.rebuildColumnNames();
    if (!loadCluster())
        return false;
    d.clusterPageVisible = d.cluster;
    return true;
}

} // namespace

void setLoadStatementHook(std::function<void(dict::DictStatement &)> hook)
{
    statementHook() = std::move(hook);
}

bool loadTable(TableDefinition &definition, const LoadContext &context, const TableReaders &readers)
{
    // The load is no change of the user's: whatever the caller's flag, Modified stays.
    const bool wasLoading = definition.loading;
    definition.loading = true;
    Loader loader(definition, context, readers);
    const bool whole = loader.run();
    definition.updateColumnEditors(0);
    definition.applyModeEditors();
    definition.loading = wasLoading;
    return whole;
}

} // namespace TableDesign
