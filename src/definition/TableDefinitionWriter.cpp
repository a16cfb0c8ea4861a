#include "definition/TableDefinitionWriter.h"

#include "definition/TableDefinitionLayout.h"
#include "dictionary/DefinitionStatements.h"
#include "dictionary/IndexKeyStatements.h"
#include "oradb/OraQuery.h"
#include "xlsx/Workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <exception>

namespace definition {

namespace {

// The run was cancelled: the writer stops where it is.
struct Cancelled
{
};

QString text(OraQuery *q, int row, const char *field)
{
    const int index = q->fieldIndex(QString::fromLatin1(field));
    return index < 0 ? QString() : q->displayText(row, index);
}

TableDefinition readTable(OraQuery *dict, OraQuery *aux, TeigiTblR &record,
                          const TableDocumentOptions &options, const TableDocumentHooks &hooks,
                          const std::function<void()> &step)
{
    TableDefinition table;
    hooks.open(dict, dict::definitionTableHeader(record.Owner, record.TableName));
    for (int i = 0; i < dict->recordCount(); ++i) {
        table.header.tableName = text(dict, i, "TABLE_NAME");
        table.header.owner = text(dict, i, "OWNER");
        table.header.tablespace = text(dict, i, "TABLESPACE_NAME");
        table.header.comments = withoutBreaks(text(dict, i, "COMMENTS"));
    }
    dict->close();
    record.Comments = table.header.comments;
    step();
    hooks.open(dict, dict::definitionTableDates(record.Owner, record.TableName));
    for (int i = 0; i < dict->recordCount(); ++i) {
        table.header.created = text(dict, i, "CREATED");
        table.header.lastDdl = text(dict, i, "LAST_DDL_TIME");
    }
    dict->close();
    step();
    hooks.open(dict, dict::definitionTableFields(record.Owner, record.TableName));
    step();
    for (int i = 0; i < dict->recordCount(); ++i)
        table.fields.append({text(dict, i, "COLUMN_NAME"), text(dict, i, "DATA_TYPE"),
                             text(dict, i, "DATA_LENGTH"), text(dict, i, "DATA_PRECISION"),
                             text(dict, i, "DATA_SCALE"), text(dict, i, "NULLABLE"),
                             text(dict, i, "DATA_DEFAULT"), text(dict, i, "COMMENTS")});
    dict->close();
    step();
    if (options.constraints) {
        hooks.open(dict, dict::definitionKeyConstraints(record.Owner, record.TableName));
        step();
        for (int i = 0; i < dict->recordCount(); ++i) {
            ConstraintRow c{text(dict, i, "CONSTRAINT_NAME"), text(dict, i, "CONSTRAINT_TYPE"), {}};
            hooks.open(aux, dict::definitionConstraintColumns(record.Owner, record.TableName, c.name));
            for (int k = 0; k < aux->recordCount(); ++k)
                c.columns.append(aux->displayText(k, 0));
            aux->close();
            table.constraints.append(c);
        }
        dict->close();
        step();
    }
    if (options.indexes) {
        hooks.open(dict, dict::definitionTableIndexes(record.Owner, record.TableName));
        step();
        IndexRow collected;
        for (int i = 0; i < dict->recordCount(); ++i) {
            if (!text(dict, i, "CONSTRAINT_NAME").isEmpty())
                continue;
            const QString name = text(dict, i, "INDEX_NAME");
            if (!collected.name.isEmpty() && collected.name != name) {
                table.indexes.append(collected);
                collected = {};
            }
            collected.name = name;
            collected.owner = text(dict, i, "OWNER");
            collected.tablespace = text(dict, i, "TABLESPACE_NAME");
            collected.columns.append(text(dict, i, "COLUMN_NAME"));
        }
        dict->close();
        if (!collected.name.isEmpty())
            table.indexes.append(collected);
        for (IndexRow &index : table.indexes)
            if (std::any_of(index.columns.cbegin(), index.columns.cend(), dict::isHiddenKeyColumn)) {
                hooks.open(aux, dict::indexKeyExpressions(index.owner, index.name));
                for (int k = 0; k < aux->recordCount() && k < index.columns.size(); ++k)
                    if (dict::isHiddenKeyColumn(index.columns.at(k)))
                        index.columns[k] =
                            dict::indexKeyText(text(aux, k, "COLUMN_EXPRESSION"), text(aux, k, "DESCEND"));
                aux->close();
            }
        step();
    }
    return table;
}

} // namespace

int progressMaximum(int tables, const TableDocumentOptions &options)
{
    return tables * (5 + (options.constraints ? 2 : 0) + (options.indexes ? 2 : 0));
}

void nameTableSheets(QList<TeigiTblR> &tables)
{
    QList<SheetNaming> naming;
    for (const TeigiTblR &t : std::as_const(tables))
        naming.append({t.TableName, t.SameNameNo, QString()});
    nameSheets(naming);
    for (qsizetype i = 0; i < tables.size(); ++i) {
        tables[i].SameNameNo = naming[i].sameNameNo;
        tables[i].SheetName = naming[i].sheetName;
    }
}

QString sheetNameError(const QString &name)
{
    static const QString refused = QStringLiteral("[]:*?/\\");
    bool bad = name.isEmpty() || name.startsWith(u'\'') || name.endsWith(u'\'');
    for (const QChar c : name)
        bad = bad || refused.contains(c);
    if (!bad)
        return {};
    return QStringLiteral("シート名「%1」は使用できません。シート名に次の文字は使えません: [ ] : * ? / \\")
        .arg(name);
}

DocumentResult writeTableDocument(OraQuery *dict, OraQuery *aux, QList<TeigiTblR> &tables,
                                  const TableDocumentOptions &options, const QString &path,
                                  const TableDocumentHooks &hooks, const QDateTime &written)
{
    xlsx::Workbook book;
    const auto step = [&] {
        if (hooks.step && !hooks.step())
            throw Cancelled();
    };
    try {
        for (const TeigiTblR &t : std::as_const(tables))
            if (const QString error = sheetNameError(t.SheetName); !error.isEmpty())
                return {DocumentOutcome::Failed, error};
        // The cover comes first: it is placed now and written once the tables are.
        xlsx::Sheet *cover = options.cover ? &book.addSheet(coverSheetName()) : nullptr;
        QList<CoverRow> coverRows;
        for (TeigiTblR &record : tables) {
            if (hooks.tableStarted)
                hooks.tableStarted(record);
            xlsx::Sheet &sheet = book.addSheet(record.SheetName);
            const TableDefinition table = readTable(dict, aux, record, options, hooks, step);
            writeTableSheet(sheet, table, options.constraints, options.indexes, written);
            step();
            coverRows.append({record.TableName, record.Owner, record.SheetName, table.header.tablespace,
                              table.header.created, table.header.lastDdl, record.Comments});
        }
        if (cover) {
            if (hooks.coverStarted)
                hooks.coverStarted();
            writeCover(*cover, coverRows, written);
            for (int i = 0; i < book.sheetCount() - 1; ++i)
                writeBackLink(book.sheet(i + 1), 5 + i);
        }
    } catch (const Cancelled &) {
        dict->close();
        aux->close();
        return {DocumentOutcome::Cancelled, {}};
    } catch (const std::exception &e) {
        dict->close();
        aux->close();
        return {DocumentOutcome::Failed, QString::fromUtf8(e.what())};
    }
    QString error;
    if (!book.save(path, &error))
        return {DocumentOutcome::Failed, error};
    return {};
}

DocumentResult writeBlankDocument(const QString &path, const QDateTime &written)
{
    xlsx::Workbook book;
    writeBlankTemplate(book.addSheet(), written);
    QString error;
    if (!book.save(path, &error))
        return {DocumentOutcome::Failed, error};
    return {};
}

bool isWorkbookPath(const QString &path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0 &&
           !QFileInfo(path).completeBaseName().isEmpty();
}

QString workbookOnlyText()
{
    return QStringLiteral(
        "Excel ブック （*.xlsx）以外の形式では保存できません。拡張子 .xlsx を指定してください。");
}

QString writtenButNotOpenedText(const QString &path)
{
    return QStringLiteral("テーブル定義書を出力しました。\nファイル「%1」を開けませんでした。")
        .arg(QDir::toNativeSeparators(path));
}

QString lockedFileError(const QString &path)
{
    if (!QFileInfo::exists(path))
        return {};
    QFile probe(path);
    if (probe.open(QIODevice::ReadOnly))
        return {};
    return probe.errorString();
}

QString proposedFileName(const QString &name)
{
    QString out = name;
    out.replace(u'/', u'_');
    return out;
}

} // namespace definition
