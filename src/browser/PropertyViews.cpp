// The property panel's lists and sheets: what each view reads and how it fills the
// panel's list.

#include "browser/PropertyViews.h"

#include "browser/ObjectTreeRules.h"
#include "dictionary/PropertyStatements.h"
#include "oradb/OraQuery.h"
#include "worksheet/SQLChild.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>

#include <algorithm>
#include <functional>

using propview::ViewPlace;

namespace propertyviews {

namespace {

constexpr int kColumns = 5;
constexpr int kRowNumberColumn = 4;
// The security tree's columns.
constexpr int kSecurityName = 0;

// Clears the list and names the view and its leading columns, which become visible.
void begin(TfmSQLChild &w, const QString &caption, const QStringList &columns)
{
    w.dxObjProperty->clear();
    w.GroupBox1->setTitle(caption);
    QTreeWidgetItem *header = w.dxObjProperty->headerItem();
    for (int c = 0; c < kColumns; ++c) {
        header->setText(c, columns.value(c));
        w.dxObjProperty->setColumnHidden(c, c >= columns.size());
    }
}

// DictQuery opened on the statement (its ALL_ form after an error of the DBA_ one)
// and read to its end.
void openRead(TfmSQLChild &w, const dict::DictStatement &statement)
{
    w.openDictionaryQuery(statement);
    w.DictQuery->fetchRemaining();
}

// The same for a statement without an ALL_ form.
void openRead(TfmSQLChild &w, const QString &sql)
{
    w.DictQuery->close();
    w.DictQuery->setSql(sql);
    w.DictQuery->open();
    w.DictQuery->fetchRemaining();
}

QString text(const TfmSQLChild &w, int row, int column)
{
    return w.DictQuery->displayText(row, column);
}

// A list row; numbered: its row number goes into the fifth column.
QTreeWidgetItem *listRow(const QStringList &cells, int rowNumber = 0)
{
    auto *item = new QTreeWidgetItem;
    for (int c = 0; c < cells.size() && c < kColumns; ++c)
        item->setText(c, cells[c]);
    if (rowNumber > 0)
        item->setData(kRowNumberColumn, Qt::DisplayRole, rowNumber);
    return item;
}

// The visible columns share the list's width; bestFitFirst fits the first one to its
// widest text first.
void fitColumns(TfmSQLChild &w, bool bestFitFirst)
{
    QTreeWidget *list = w.dxObjProperty;
    QList<int> visible;
    for (int c = 0; c < kColumns; ++c)
        if (!list->isColumnHidden(c))
            visible << c;
    if (visible.isEmpty())
        return;
    int width = list->viewport()->width();
    int from = 0;
    if (bestFitFirst) {
        list->resizeColumnToContents(visible.first());
        // The columns share the width: a long label leaves the others room to show.
        if (visible.size() > 1 && list->columnWidth(visible.first()) > width * 3 / 5)
            list->setColumnWidth(visible.first(), width * 3 / 5);
        width -= list->columnWidth(visible.first());
        from = 1;
    }
    const int share = std::max(40, width / std::max(1, int(visible.size()) - from));
    for (int i = from; i < visible.size(); ++i)
        list->setColumnWidth(visible[i], share);
}

// A list's ending: the count in the status line, shown below the list.
void listEnding(TfmSQLChild &w, bool bestFitFirst)
{
    fitColumns(w, bestFitFirst);
    w.sbObjProperty->setText(propview::listCountText(w.dxObjProperty->topLevelItemCount()));
    w.sbObjProperty->show();
}

// A sheet's ending: the labels fitted, no status line.
void sheetEnding(TfmSQLChild &w)
{
    fitColumns(w, true);
    w.sbObjProperty->hide();
}

// ---- object page ----

void kindListView(TfmSQLChild &w, const QString &kind)
{
    const propview::KindList *list = propview::kindList(kind);
    if (!list)
        return;
    begin(w, list->caption, list->columns);
    openRead(w, dict::propertyKindList(kind, w.SelectedSchema));
    const int fields = std::min<int>(int(list->columns.size()), int(w.DictQuery->fields().size()));
    QList<QTreeWidgetItem *> items;
    items.reserve(w.DictQuery->recordCount());
    for (int row = 0; row < w.DictQuery->recordCount(); ++row) {
        QStringList cells;
        for (int c = 0; c < fields; ++c)
            cells << text(w, row, c);
        items << listRow(cells, row + 1);
    }
    w.DictQuery->close();
    w.dxObjProperty->addTopLevelItems(items);
    listEnding(w, false);
}

void objectListView(TfmSQLChild &w)
{
    begin(w, QStringLiteral(" オブジェクト一覧 "),
          {QStringLiteral("オブジェクト名"), QStringLiteral("オブジェクト型")});
    QList<QStringList> rows;
    // The two parts fall back to the ALL_ views each on its own.
    openRead(w, dict::propertyObjectList(w.SelectedSchema));
    rows.reserve(w.DictQuery->recordCount());
    for (int row = 0; row < w.DictQuery->recordCount(); ++row)
        rows.append({text(w, row, 0), objtree::folderCaption(text(w, row, 1)), QString(), QString(),
                     QString::number(rows.size() + 1)});
    w.DictQuery->close();
    openRead(w, dict::propertyLinkList(w.SelectedSchema));
    const QString linkCaption = objtree::folderCaption(QStringLiteral("DB LINK"));
    for (int row = 0; row < w.DictQuery->recordCount(); ++row)
        rows.append({text(w, row, 0), linkCaption, QString(), QString(), QString::number(rows.size() + 1)});
    w.DictQuery->close();
    propview::sortNameRows(rows);
    QList<QTreeWidgetItem *> items;
    items.reserve(rows.size());
    for (const QStringList &row : std::as_const(rows)) {
        auto *item = new QTreeWidgetItem;
        item->setText(0, row[0]);
        item->setText(1, row[1]);
        item->setData(kRowNumberColumn, Qt::DisplayRole, row[kRowNumberColumn].toInt());
        items << item;
    }
    w.dxObjProperty->addTopLevelItems(items);
    listEnding(w, true);
}

void tableBranchView(TfmSQLChild &w, const QString &kind)
{
    const bool indexes = kind == QLatin1String("INDEX");
    begin(w, QStringLiteral(" プロパティ "),
          {indexes ? QStringLiteral("インデックス名") : QStringLiteral("フィールド名")});
    openRead(w, indexes ? dict::propertyTableIndexList(w.SelectedSchema, w.SelectedObject)
                        : dict::propertyTableColumnList(w.SelectedSchema, w.SelectedObject));
    QList<QTreeWidgetItem *> items;
    for (int row = 0; row < w.DictQuery->recordCount(); ++row)
        items << listRow({text(w, row, 0)});
    w.DictQuery->close();
    w.dxObjProperty->addTopLevelItems(items);
    // These lists count their rows like every other list, rather than leaving the
    // status line of whatever view came before.
    listEnding(w, false);
}

// Adds one labelled row per field of the query's first row.
void addFieldRows(TfmSQLChild &w, const std::function<QString(const QString &)> &label,
                  const std::function<QString(const QString &, int)> &value)
{
    if (w.DictQuery->recordCount() == 0)
        return;
    const QList<OraField> &fields = w.DictQuery->fields();
    QList<QTreeWidgetItem *> items;
    for (int c = 0; c < fields.size(); ++c)
        items << listRow({label(fields[c].name), value(fields[c].name, c)});
    w.dxObjProperty->addTopLevelItems(items);
}

void objectSheetRows(TfmSQLChild &w, const QString &labelKind, const dict::DictStatement &statement)
{
    openRead(w, statement);
    addFieldRows(
        w, [&](const QString &field) { return propview::objectSheetLabel(labelKind, field); },
        [&](const QString &, int c) { return propview::trimmedValue(text(w, 0, c)); });
    w.DictQuery->close();
}

QStringList sheetColumns()
{
    return {QStringLiteral("名前"), QStringLiteral("値")};
}

void objectSheetView(TfmSQLChild &w, const QString &kind)
{
    begin(w, QStringLiteral(" プロパティ "), sheetColumns());
    if (kind == QLatin1String("TABLE")) {
        // The count runs on every focus of a table, over the whole table.
        openRead(w, dict::propertyRecordCount(w.SelectedSchema, w.SelectedObject));
        auto *count = listRow({QStringLiteral("レコード件数")});
        if (w.DictQuery->recordCount() > 0)
            count->setData(1, Qt::DisplayRole, w.DictQuery->value(0, 0).toLongLong());
        w.DictQuery->close();
        w.dxObjProperty->insertTopLevelItem(0, count);
    }
    const dict::DictStatement statement = dict::propertyObjectSheet(kind, w.SelectedSchema, w.SelectedObject);
    if (!statement.dba.isEmpty())
        objectSheetRows(w, kind, statement);
    sheetEnding(w);
}

void indexSheetView(TfmSQLChild &w, const QTreeWidgetItem *node)
{
    begin(w, QStringLiteral(" プロパティ "), sheetColumns());
    // An index on the table may belong to another schema: it is read by its own owner.
    QString owner = node->text(TfmSQLChild::dxObjRemarks2);
    if (owner.isEmpty())
        owner = w.SelectedSchema;
    objectSheetRows(
        w, QStringLiteral("INDEX"),
        dict::propertyObjectSheet(QStringLiteral("INDEX"), owner, node->text(TfmSQLChild::dxObjName)));
    sheetEnding(w);
}

void columnSheetView(TfmSQLChild &w, const QTreeWidgetItem *node)
{
    begin(w, QStringLiteral(" プロパティ "),
          {QStringLiteral("データ型"), QStringLiteral("サイズ"), QStringLiteral("少数"),
           QStringLiteral("Not Null"), QStringLiteral("デフォルト値")});
    openRead(
        w, dict::propertyColumnSheet(w.SelectedSchema, w.SelectedObject, node->text(TfmSQLChild::dxObjName)));
    if (w.DictQuery->recordCount() > 0)
        w.dxObjProperty->addTopLevelItem(listRow(propview::columnSheetRow(
            text(w, 0, 0), text(w, 0, 1), text(w, 0, 2), text(w, 0, 3), text(w, 0, 4), text(w, 0, 5))));
    w.DictQuery->close();
    sheetEnding(w);
}

// ---- security page ----

void securityOverviewView(TfmSQLChild &w)
{
    begin(w, QStringLiteral(" オブジェクト一覧 "),
          {QStringLiteral("オブジェクト名"), QStringLiteral("オブジェクト型")});
    openRead(w, dict::propertySecurityOverview());
    QList<QTreeWidgetItem *> items;
    for (int row = 0; row < w.DictQuery->recordCount(); ++row) {
        const int flag = w.DictQuery->value(row, 1).toInt();
        const QString kind = flag == 1   ? QStringLiteral("ユーザー")
                             : flag == 2 ? QStringLiteral("ロール")
                             : flag == 3 ? QStringLiteral("プロファイル")
                                         : QString();
        items << listRow({text(w, row, 0), kind});
    }
    w.DictQuery->close();
    w.dxObjProperty->addTopLevelItems(items);
    listEnding(w, true);
}

void securityListView(TfmSQLChild &w, const QString &kind)
{
    QList<QTreeWidgetItem *> items;
    auto read = [&] {
        for (int row = 0; row < w.DictQuery->recordCount(); ++row)
            items << listRow({text(w, row, 0)});
        w.DictQuery->close();
    };
    if (kind == QLatin1String("SCHEMA")) {
        begin(w, QStringLiteral(" ユーザー一覧 "), {QStringLiteral("ユーザー名")});
        openRead(w, dict::propertyUserList());
    } else if (kind == QLatin1String("ROLE")) {
        begin(w, QStringLiteral(" ロール一覧 "), {QStringLiteral("ロール名")});
        openRead(w, dict::propertyRoleList());
    } else if (kind == QLatin1String("PROFILE")) {
        begin(w, QStringLiteral(" プロファイル一覧 "), {QStringLiteral("プロファイル名")});
        openRead(w, dict::propertyProfileList());
    } else {
        return;
    }
    read();
    w.dxObjProperty->addTopLevelItems(items);
    listEnding(w, false);
}

void userSheetView(TfmSQLChild &w, const QString &user)
{
    begin(w, QStringLiteral(" プロパティ "), sheetColumns());
    const dict::DictStatement statement = dict::propertyUserSheet(user);
    openRead(w, statement);
    const bool dbaForm = w.DictQuery->sql() == statement.dba;
    const QList<OraField> &fields = w.DictQuery->fields();
    QList<QTreeWidgetItem *> items;
    for (int row = 0; row < w.DictQuery->recordCount(); ++row)
        for (int c = 0; c < fields.size(); ++c)
            items << listRow({propview::userSheetLabel(fields[c].name, dbaForm),
                              propview::userSheetValue(fields[c].name, text(w, row, c))});
    w.DictQuery->close();
    w.dxObjProperty->addTopLevelItems(items);
    sheetEnding(w);
}

void roleSheetView(TfmSQLChild &w, const QString &role)
{
    begin(w, QStringLiteral(" プロパティ "), sheetColumns());
    w.dxObjProperty->addTopLevelItem(listRow({QStringLiteral("ロール名"), role}));
    QTreeWidgetItem *password = listRow({QStringLiteral("パスワード要求")});
    w.dxObjProperty->addTopLevelItem(password);
    openRead(w, dict::propertyRolePassword(role));
    if (w.DictQuery->recordCount() > 0)
        password->setText(1, propview::rolePasswordText(text(w, 0, 0)));
    w.DictQuery->close();
    sheetEnding(w);
}

void profileSheetView(TfmSQLChild &w, const QString &profile)
{
    begin(w, QStringLiteral(" プロパティ "), sheetColumns());
    w.dxObjProperty->addTopLevelItem(listRow({QStringLiteral("プロファイル名"), profile}));
    openRead(w, dict::propertyProfileSheet(profile));
    const int resourceField = w.DictQuery->fieldIndex(QStringLiteral("RESOURCE_NAME"));
    const int limitField = w.DictQuery->fieldIndex(QStringLiteral("LIMIT"));
    QList<QTreeWidgetItem *> items;
    for (int row = 0; resourceField >= 0 && limitField >= 0 && row < w.DictQuery->recordCount(); ++row) {
        const QString resource = text(w, row, resourceField);
        const QString label = propview::profileLabel(resource);
        if (label.isEmpty())
            continue;
        items << listRow({label, propview::profileLimitText(resource, text(w, row, limitField),
                                                            w.DictQuery->isNull(row, limitField))});
    }
    w.DictQuery->close();
    w.dxObjProperty->addTopLevelItems(items);
    sheetEnding(w);
}

} // namespace

void show(TfmSQLChild &w, const ViewPlace &place, const QTreeWidgetItem *node)
{
    if (!node)
        return;
    if (place.security) {
        const QString name = node->text(kSecurityName);
        if (place.level == 0)
            securityOverviewView(w);
        else if (place.level == 1)
            securityListView(w, place.kind);
        else if (place.level == 2 && place.kind == QLatin1String("SCHEMA"))
            userSheetView(w, name);
        else if (place.level == 2 && place.kind == QLatin1String("ROLE"))
            roleSheetView(w, name);
        else if (place.level == 2 && place.kind == QLatin1String("PROFILE"))
            profileSheetView(w, name);
        return;
    }
    switch (place.level) {
    case objtree::SchemaLevel:
        objectListView(w);
        break;
    case objtree::FolderLevel:
        kindListView(w, place.kind);
        break;
    case objtree::ObjectLevel:
        objectSheetView(w, place.kind);
        break;
    case objtree::BranchLevel:
        if (place.kind == QLatin1String("INDEX") || place.kind == QLatin1String("COLUMN"))
            tableBranchView(w, place.kind);
        break;
    case objtree::MemberLevel:
        if (place.kind == QLatin1String("INDEX"))
            indexSheetView(w, node);
        else
            columnSheetView(w, node);
        break;
    default:
        break;
    }
}

QList<QStringList> rowsOf(const TfmSQLChild &w)
{
    QList<QStringList> rows;
    rows.reserve(w.dxObjProperty->topLevelItemCount());
    for (int i = 0; i < w.dxObjProperty->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = w.dxObjProperty->topLevelItem(i);
        QStringList row;
        for (int c = 0; c < kColumns; ++c)
            row << item->text(c);
        rows << row;
    }
    return rows;
}

} // namespace propertyviews
