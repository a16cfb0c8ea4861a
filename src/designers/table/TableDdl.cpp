/*
 * Turns a table definition into the SQL of a save and keeps the definition in step while that SQL
 * is run. build produces the statements one by one, with a record of what each stands for, and
 * also the joined text. makeSql hands out the SQL part. After a statement has run, stepDone builds
 * again from the current definition, finds the statement and copies its effect into the loaded
 * values. The next build then leaves that work out, so a save that stopped half-way can go on from
 * where it failed.
 */
#include "designers/table/TableDdl.h"

#include "core/IdentifierQuoting.h"
#include "objcmd/ObjectNames.h"
#include "sqltext/SqlQuote.h"

namespace TableDesign {

namespace {

// Also used inside single statements, so a change here alters the text by which stepDone
// recognises a step.
const QString kCrLf = QStringLiteral("\r\n");

// Leading and trailing blanks and control characters removed.
QString trimmedText(const QString &text)
{
    // Cuts only characters up to U+0020. QString::trimmed would also remove other Unicode spaces,
    // such as the full-width blank U+3000, which stay in place here.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

QString ident(const QString &name)
{
    return objcmd::identifierForm(name);
}

// Grid cells hold text, so an empty cell or any other word counts as false.
bool isTrue(const QString &cell)
{
    return cell == kTrue;
}

// What a statement of the save stands for, so that stepDone can fold it in.
enum class Effect
{
    Create,
    Alter,
    DropColumns,
    TableComment,
    ColumnComment
};

// The three lists run in parallel: entry n of effects and of rows describes step n. Whoever
// appends a step must append to all three, or stepDone will apply the wrong effect.
struct Built
{
    TableSql sql;
    QList<Effect> effects; // one per step
    QList<int> rows;       // the column row of a ColumnComment step, else -1
};

// A.1 to A.3: the name and the type.
QString columnHead(const ColumnRow &row)
{
    QString out = ident(row.colName) + QLatin1Char(' ');
    // A schema other than kNone means an object type, written as schema and type name. This branch
    // returns early because size and scale have no place in such a clause.
    if (row.schema != kNone) {
        if (isTrue(row.reference))
            out += QStringLiteral("REF ");
        out += ident(row.schema) + QLatin1Char('.') +
               sqltext::identifierAsWritten(row.dataType.toUpper(), NeedsDoubleQuote(row.dataType, 0));
        // The scope table is written only behind a scope schema; a table without a schema is
        // ignored.
        if (!row.usefulSchema.isEmpty()) {
            out += QStringLiteral(" SCOPE IS ") + ident(row.usefulSchema);
            if (!row.usefulTable.isEmpty())
                out += QLatin1Char('.') + ident(row.usefulTable);
        }
        return out;
    }
    const QString type = row.dataType.toUpper();
    out += type;
    // A size of 20 gives VARCHAR2(20 CHAR) with character semantics and VARCHAR2(20) without,
    // where the database's own length setting decides. The national types below never take the
    // CHAR word, as their length is always in characters.
    if (type == QLatin1String("CHAR") || type == QLatin1String("VARCHAR2")) {
        out += QLatin1Char('(') + row.dataSize +
               (row.charSemantics ? QStringLiteral(" CHAR)") : QStringLiteral(")"));
    } else if (type == QLatin1String("NCHAR") || type == QLatin1String("NVARCHAR2") ||
               type == QLatin1String("RAW")) {
        out += QLatin1Char('(') + row.dataSize + QLatin1Char(')');
    } else if (type == QLatin1String("NUMBER")) {
        // A size of "0" stands for no precision. Size 10 and scale 2 give NUMBER(10, 2), while
        // size 0 gives plain NUMBER and drops the scale. Types not named in this chain, such as
        // DATE, also end up as the bare word.
        if (row.dataSize != QLatin1String("0"))
            out += QLatin1Char('(') + row.dataSize + QStringLiteral(", ") + row.dataScale + QLatin1Char(')');
    } else if (type == QLatin1String("FLOAT")) {
        if (row.dataSize != QLatin1String("0"))
            out += QLatin1Char('(') + row.dataSize + QStringLiteral(") ");
    }
    return out;
}

// The column clause of the create statement and of the ADD piece.
QString columnClause(const ColumnRow &row)
{
    QString out = columnHead(row);
    // DEFAULT has to come before NOT NULL, as Oracle does not accept a default after an inline
    // constraint.
    if (!row.defaultData.isEmpty())
        out += QStringLiteral(" DEFAULT ") + trimmedText(row.defaultData);
    if (row.nullable == QLatin1String("N"))
        out += QStringLiteral(" NOT NULL");
    return out;
}

// E.3: the MODIFY clause of a changed existing column.
QString modifyClause(const ColumnRow &row)
{
    // Name and type are always repeated, but the default and the null state are written only if
    // they changed.
    QString out = columnHead(row);
    if (!row.defaultData.isEmpty() && row.defaultData != row.defaultDataDef)
        out += QStringLiteral(" DEFAULT ") + row.defaultData;
    else if (row.defaultData.isEmpty() && !row.defaultDataDef.isEmpty() &&
             trimmedText(row.defaultDataDef).toUpper() != QLatin1String("NULL"))
        out += QStringLiteral(" DEFAULT NULL");
    // Oracle raises an error when a NOT NULL column is made NOT NULL again, or a nullable one NULL
    // again. Each word is therefore written only when the state really changes.
    if (row.nullable == QLatin1String("N") && row.nullable != row.nullDef)
        out += QStringLiteral(" NOT NULL");
    else if (row.nullable != QLatin1String("N") && trimmedText(row.nullDef).toUpper() != QLatin1String("Y"))
        out += QStringLiteral(" NULL");
    return out;
}

// Comments are not compared, since they travel in statements of their own. A column where only the
// comment differs gets no MODIFY.
bool columnChanged(const ColumnRow &row)
{
    return row.dataType != row.dataTypeDef || row.dataSize != row.dataSizeDef ||
           row.dataScale != row.dataScaleDef || row.nullable != row.nullDef ||
           row.defaultData != row.defaultDataDef || row.schema != row.schemaDef ||
           row.reference != row.referenceDef || row.usefulSchema != row.usefulSchemaDef ||
           row.usefulTable != row.usefulTableDef;
}

// B: the constraint clause; inAlter chooses the ADD form of the disabled state.
QString constraintClause(const ConstraintRow &row, bool inAlter)
{
    QString out =
        QStringLiteral("CONSTRAINT ") + ident(row.name) + QLatin1Char(' ') + constraintTypeWord(row.type);
    // The words of types 1 and 2 are completed with KEY before the bracket; the others open the
    // bracket directly.
    const bool key = row.type == QLatin1String("1") || row.type == QLatin1String("2");
    out += key ? QStringLiteral(" KEY(") : QStringLiteral("(");
    QString references;
    if (row.type == QLatin1String("3")) {
        // The check condition goes in exactly as entered, without quoting or trimming.
        out += row.check;
    } else {
        QStringList columns;
        QStringList referenced;
        columns.reserve(row.columns.size());
        // Both lists are filled in the same pass, so each column and the one it refers to keep the
        // same position, which is how the database pairs them.
        for (const ConstColumn &column : row.columns) {
            columns << ident(column.column);
            referenced << ident(column.refColumn);
        }
        out += columns.join(QStringLiteral(", "));
        if (row.type == QLatin1String("2")) {
            references = QStringLiteral("REFERENCES ") + ident(row.refSchema) + QLatin1Char('.') +
                         ident(row.refTable) + QLatin1Char('(') + referenced.join(QStringLiteral(", ")) +
                         QLatin1Char(')');
            if (isTrue(row.refDel))
                references += QStringLiteral(" ON DELETE CASCADE");
        }
    }
    out += QLatin1Char(')');
    // Added only now because REFERENCES must follow the closing bracket of the constraint's own
    // columns. Columns A and B referring to X and Y give KEY(A, B), a line break, then REFERENCES
    // with (X, Y).
    if (row.type == QLatin1String("2"))
        out += kCrLf + references;
    // The line break is written only if at least one option follows it. Mind the sense of
    // validated: a true cell writes NOVALIDATE.
    if (isTrue(row.deferrable) || isTrue(row.deferred) || isTrue(row.rely) || isTrue(row.validated)) {
        out += kCrLf;
        if (isTrue(row.deferrable))
            out += QStringLiteral(" DEFERRABLE");
        if (isTrue(row.deferred))
            out += QStringLiteral(" INITIALLY DEFERRED");
        if (isTrue(row.rely))
            out += QStringLiteral(" RELY");
        if (isTrue(row.validated))
            out += QStringLiteral(" NOVALIDATE");
    }
    // A true status means disabled; an enabled constraint gets no word, since enabled is the
    // default.
    if (isTrue(row.status))
        out += kCrLf + (inAlter ? QStringLiteral("DISABLE VALIDATE") : QStringLiteral("DISABLE VALIDATE "));
    return out;
}

QString createStatement(const TableDefinition &d)
{
    QStringList columns;
    columns.reserve(d.columnCount());
    for (int i = 0; i < d.columnCount(); ++i)
        columns << columnClause(d.columns.at(i));
    QStringList constraints;
    for (int i = 0; i < d.constraintCount(); ++i)
        constraints << constraintClause(d.constraints.at(i), false);
    const QString separator = QStringLiteral(", ") + kCrLf;
    QString body;
    // Without columns the whole bracket is left out, and the constraints with it. That text can
    // appear in a preview, but checkCreate refuses such a definition.
    if (!columns.isEmpty()) {
        body = QLatin1Char('(') + kCrLf + columns.join(separator);
        if (!constraints.isEmpty())
            body += separator + constraints.join(separator);
        body += QStringLiteral(") ");
    }
    QString out = (d.globalTemporary ? QStringLiteral("CREATE GLOBAL TEMPORARY TABLE ")
                                     : QStringLiteral("CREATE TABLE ")) +
                  qualifiedTableName(d) + body;
    // A temporary table ends here, so the tablespace and cluster settings are ignored for it. A
    // duration that is neither of the two known values leaves the ON COMMIT clause out.
    if (d.globalTemporary) {
        out += kCrLf;
        if (d.tempDuration == QLatin1String("SYS$SESSION"))
            out += QStringLiteral("ON COMMIT PRESERVE ROWS ");
        else if (d.tempDuration == QLatin1String("SYS$TRANSACTION"))
            out += QStringLiteral("ON COMMIT DELETE ROWS ");
        return out;
    }
    // Index 0 is the entry that stands for no choice, which leaves the tablespace to the database.
    if (d.tablespaceIndex != 0)
        out += QLatin1Char(' ') + kCrLf + QStringLiteral("TABLESPACE ") + ident(d.tablespaceText());
    if (d.cluster) {
        // Oracle matches these columns to the cluster key by position, so they must stay in the
        // order of the cluster rows.
        QStringList mapped;
        for (const ClusterRow &row : d.clusterRows) {
            if (row.tblCol != kUnmapped)
                mapped << ident(row.tblCol);
        }
        out += kCrLf + QStringLiteral("CLUSTER ") + ident(d.clusterSchema) + QLatin1Char('.') +
               (d.clusterName != kNone ? ident(d.clusterName) : QString()) + QLatin1Char('(') +
               mapped.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    return out;
}

// E: the ALTER TABLE statement and the drop-columns statement (either may be empty).
std::pair<QString, QString> alterStatements(const TableDefinition &d)
{
    QStringList added;
    QStringList modified;
    QStringList dropped;
    for (int i = 0; i < d.columnCount(); ++i) {
        const ColumnRow &row = d.columns.at(i);
        // An empty colId means the table does not have the column yet, so the full clause goes
        // into ADD and there are no loaded values to compare with.
        if (row.colId.isEmpty()) {
            added << columnClause(row);
            continue;
        }
        if (columnChanged(row))
            modified << modifyClause(row);
        if (row.delFlg == kFlag)
            dropped << ident(row.colName);
    }
    QStringList addedConstraints;
    QStringList modifiedConstraints;
    QStringList states;
    for (int i = 0; i < d.constraintCount(); ++i) {
        const ConstraintRow &row = d.constraints.at(i);
        // A constraint without constDef is new and is written in full. For a loaded one only the
        // changes of state below are written; other edits to its row have no effect here.
        if (row.constDef.isEmpty()) {
            addedConstraints << constraintClause(row, true);
            continue;
        }
        // Each changed constraint gets its own MODIFY, holding only the states that differ. If
        // deferred became true and rely became false, the entry ends in INITIALLY DEFERRED NORELY.
        // Unlike in the create clause, the opposite words must be spelled out to undo a state.
        if (row.deferred != row.deferredDef || row.validated != row.validatedDef || row.rely != row.relyDef) {
            QString entry =
                QStringLiteral("MODIFY ") + kCrLf + QStringLiteral("CONSTRAINT ") + ident(row.name);
            if (row.deferred != row.deferredDef)
                entry += isTrue(row.deferred) ? QStringLiteral(" INITIALLY DEFERRED")
                                              : QStringLiteral(" INITIALLY IMMEDIATE");
            if (row.rely != row.relyDef)
                entry += isTrue(row.rely) ? QStringLiteral(" RELY") : QStringLiteral(" NORELY");
            if (row.validated != row.validatedDef)
                entry += isTrue(row.validated) ? QStringLiteral(" NOVALIDATE") : QStringLiteral(" VALIDATE");
            modifiedConstraints << entry;
        }
        // Enabling and disabling is a clause of its own and does not belong inside MODIFY
        // CONSTRAINT.
        if (row.status != row.statusDef)
            states << (isTrue(row.status) ? QStringLiteral("DISABLE ") : QStringLiteral("ENABLE ")) +
                          QStringLiteral("CONSTRAINT ") + ident(row.name);
    }
    QStringList drops;
    for (const QString &name : d.droppedConstraints)
        drops << QStringLiteral("  DROP CONSTRAINT ") + ident(name) + QStringLiteral(" CASCADE");

    // The pieces form one ALTER TABLE, so they succeed or fail together and count as a single
    // step.
    QStringList pieces;
    if (!added.isEmpty())
        pieces << QStringLiteral("ADD(") + added.join(QStringLiteral(", ")) + QLatin1Char(')');
    if (!addedConstraints.isEmpty())
        pieces << QStringLiteral("ADD(") + addedConstraints.join(QStringLiteral(", ")) + QLatin1Char(')');
    if (!modified.isEmpty())
        pieces << QStringLiteral("  MODIFY(") + modified.join(QStringLiteral(", ")) + QLatin1Char(')');
    if (!modifiedConstraints.isEmpty())
        pieces << modifiedConstraints.join(kCrLf);
    if (!states.isEmpty())
        pieces << states.join(kCrLf);
    if (!drops.isEmpty())
        pieces << drops.join(kCrLf);

    const QString name = qualifiedTableName(d);
    QString alter;
    if (!pieces.isEmpty())
        alter = QStringLiteral("ALTER TABLE ") + name + kCrLf + pieces.join(kCrLf);
    QString dropColumns;
    // Dropping columns needs a separate statement because Oracle refuses to combine it with other
    // changes. CASCADE CONSTRAINTS also removes constraints that span a dropped column and others,
    // which would otherwise block the drop.
    if (!dropped.isEmpty())
        dropColumns = QStringLiteral("ALTER TABLE ") + name + QStringLiteral(" DROP(") +
                      dropped.join(QStringLiteral(", ")) + QStringLiteral(") CASCADE CONSTRAINTS");
    return {alter, dropColumns};
}

// Blanks and line breaks at the end removed.
QString withoutTrailingBreaks(QString text)
{
    while (!text.isEmpty() &&
           (text.back() == u' ' || text.back() == u'\r' || text.back() == u'\n' || text.back() == u'\t'))
        text.chop(1);
    return text;
}

// The order of the steps matters: the table is created or altered first, so that the comments find
// their columns. In a create mode with tableCreated set there is no table statement, and only
// comments still open remain.
Built build(const TableDefinition &d)
{
    Built out;
    QString tableText;
    if (d.mode == ModeEdit) {
        const auto [alter, dropColumns] = alterStatements(d);
        tableText = alter;
        if (!alter.isEmpty()) {
            out.sql.steps << DesignerStep{alter, false};
            out.effects << Effect::Alter;
            out.rows << -1;
        }
        if (!dropColumns.isEmpty()) {
            // The semicolon separates the statements in the joined text only; the steps themselves
            // carry none.
            tableText += (alter.isEmpty() ? QString() : QLatin1Char(';') + kCrLf) + dropColumns;
            out.sql.steps << DesignerStep{dropColumns, false};
            out.effects << Effect::DropColumns;
            out.rows << -1;
        }
    } else if (!d.tableCreated) {
        tableText = createStatement(d);
        out.sql.steps << DesignerStep{tableText, true};
        out.effects << Effect::Create;
        out.rows << -1;
    }

    // F: modes 1 and 3 write every comment there is; modes 0 and 2 (and a table this
    // form created) the ones that differ from what was loaded.
    const bool everyComment = (d.mode == ModeCreateLike || d.mode == ModeReference) && !d.tableCreated;
    const QString name = qualifiedTableName(d);
    QStringList comments;
    // The one place where comment steps are added, which keeps the joined text and the three
    // parallel lists together.
    const auto addComment = [&](const QString &statement, Effect effect, int row) {
        comments << statement;
        out.sql.steps << DesignerStep{statement, false};
        out.effects << effect;
        out.rows << row;
    };
    // When comparing with the loaded text, an emptied remark also gets a statement, since writing
    // an empty comment is how Oracle removes one.
    if (everyComment ? !d.remarks.isEmpty() : d.remarks != d.loadedComment)
        addComment(QStringLiteral("COMMENT ON TABLE ") + name + QStringLiteral(" IS ") +
                       sqltext::quoteLiteral(d.remarks),
                   Effect::TableComment, -1);
    for (int i = 0; i < d.columnCount(); ++i) {
        const ColumnRow &row = d.columns.at(i);
        if (everyComment ? !row.comments.isEmpty() : row.comments != row.commentsDef)
            addComment(QStringLiteral("COMMENT ON COLUMN ") + name + QLatin1Char('.') + ident(row.colName) +
                           QStringLiteral(" IS ") + sqltext::quoteLiteral(row.comments),
                       Effect::ColumnComment, i);
    }

    out.sql.table = tableText;
    out.sql.comment = comments.join(QStringLiteral("; ") + kCrLf);
    // Trailing blanks are cut so that the semicolon follows the last word directly. The create
    // text ends in ") ", which becomes ");" before the first comment. With only one of the two
    // parts present no separator is written.
    if (out.sql.comment.isEmpty())
        out.sql.sql = out.sql.table;
    else if (trimmedText(out.sql.table).isEmpty())
        out.sql.sql = out.sql.comment;
    else
        out.sql.sql = withoutTrailingBreaks(out.sql.table) + QLatin1Char(';') + kCrLf + out.sql.comment;
    return out;
}

} // namespace

QString qualifiedTableName(const TableDefinition &d)
{
    return ident(d.schema) + QLatin1Char('.') + ident(d.tableName);
}

TableSql makeSql(const TableDefinition &definition)
{
    return build(definition).sql;
}

// Call it after each successful step, before anything else in the definition is edited. The step
// is found by comparing it with a fresh build, so after an edit it may no longer match, and is
// then ignored.
void stepDone(TableDefinition &d, const DesignerStep &step)
{
    const Built built = build(d);
    const qsizetype index = built.sql.steps.indexOf(step);
    if (index < 0)
        return;
    switch (built.effects.at(index)) {
    case Effect::Create:
        // The new table holds none of the comments yet, whatever the source table had.
        d.tableCreated = true;
        d.loadedComment.clear();
        for (ColumnRow &row : d.columns)
            row.commentsDef.clear();
        break;
    case Effect::Alter: {
        // New columns get numbers above the highest one present: with 1, 2 and 5 loaded, two new
        // ones become 6 and 7. What counts for the next build is that colId is no longer empty, so
        // the columns are not added twice.
        int nextId = 0;
        for (const ColumnRow &row : std::as_const(d.columns))
            nextId = std::max(nextId, row.colId.toInt());
        for (int i = 0; i < d.columnCount(); ++i) {
            ColumnRow &row = d.columns[i];
            if (row.colId.isEmpty())
                row.colId = QString::number(++nextId);
            // The current values become the loaded ones, so columnChanged finds no difference next
            // time. commentsDef is left alone, because the comment steps are still to run.
            row.schemaDef = row.schema;
            row.dataTypeDef = row.dataType;
            row.dataSizeDef = row.dataSize;
            row.dataScaleDef = row.dataScale;
            row.referenceDef = row.reference;
            row.nullDef = row.nullable;
            row.defaultDataDef = row.defaultData;
            row.usefulSchemaDef = row.usefulSchema;
            row.usefulTableDef = row.usefulTable;
        }
        for (int i = 0; i < d.constraintCount(); ++i) {
            ConstraintRow &row = d.constraints[i];
            // Marks the constraint as present in the database, which keeps it out of the next ADD.
            row.constDef = kFlag;
            row.deferredDef = row.deferred;
            row.validatedDef = row.validated;
            row.relyDef = row.rely;
            row.statusDef = row.status;
        }
        // These constraints are gone now; a second DROP would fail.
        d.droppedConstraints.clear();
        break;
    }
    case Effect::DropColumns: {
        QStringList gone;
        // Runs from the end so that a removal does not shift rows still to be visited. The colId
        // test keeps to columns the table had, as the drop statement does.
        for (int i = d.columnCount() - 1; i >= 0; --i) {
            const ColumnRow &row = d.columns.at(i);
            if (row.delFlg == kFlag && !row.colId.isEmpty()) {
                gone << objcmd::bareName(row.colName);
                d.columns.removeAt(i);
            }
        }
        for (int i = 0; i < d.columnCount(); ++i)
            d.columns[i].colNo = QString::number(i + 1);
        // CASCADE CONSTRAINTS took the loaded constraints on these columns with them.
        for (int i = d.constraintCount() - 1; i >= 0; --i) {
            const ConstraintRow &row = d.constraints.at(i);
            // A constraint that was never created cannot have been dropped with the column, so it
            // stays in the grid.
            if (row.constDef != kFlag)
                continue;
            for (const ConstColumn &column : row.columns) {
                if (gone.contains(column.column)) {
                    d.constraints.removeAt(i);
                    break;
                }
            }
        }
        // Keeps the focus inside the shortened list: focus 3 with two constraints left becomes 1,
        // and with none left it becomes -1.
        d.focusedConstraint = std::min(d.focusedConstraint, int(d.constraints.size()) - 1);
        // Both refreshes come last because the column and constraint rows must have their final
        // content and the focus must be valid.
        d.rebuildColumnNames();
        d.refillConstColumns();
        break;
    }
    case Effect::TableComment:
        d.loadedComment = d.remarks;
        break;
    case Effect::ColumnComment:
        // The row number comes from the build made at the top of this call, so it fits the present
        // rows even if an earlier step removed some.
        d.columns[built.rows.at(index)].commentsDef = d.columns.at(built.rows.at(index)).comments;
        break;
    }
}

} // namespace TableDesign
