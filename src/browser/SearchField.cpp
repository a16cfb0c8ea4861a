/*
 * Lists the table columns that match a name pattern and lets the user pick one to find in the
 * worksheet's object tree. A search runs from the conditions through a dictionary statement into a
 * list of rows, which replaces the model's content in one go; sorting takes the same rows out,
 * reorders them and puts them back. Every read goes through the worksheet's single DictQuery, so
 * each one closes it before the next begins. Closing goes through done(), which uses the flags
 * left by the tree search to decide whether the calling dialog returns or ends too.
 */
#include "browser/SearchField.h"

#include "browser/ObjectSearch.h"
#include "core/ApplicationErrors.h"
#include "core/Settings.h"
#include "dictionary/SearchStatements.h"
#include "oradb/OraDbError.h"
#include "oradb/OraQuery.h"
#include "platform/Desktop.h"
#include "platform/MessageBoxes.h"
#include "platform/Registry.h"
#include "worksheet/SQLChild.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

TfmSearchField *fmSearchField = nullptr;

namespace {

constexpr int kDefaultHeight = 679;
constexpr int kDefaultWidth = 634;

// Maps a view column to its place in a FieldRow, which has no entry for "No.": dxSchema (1) gives
// 0 and dxDefaultData (8) gives 7. dxColNo would give -1, so callers must rule it out first.
int keyOf(int column)
{
    return column - 1;
}

// Names and titles show whole: a column narrower than its widest entry or its title
// grows to it; a column the user widened keeps its width.
void widenToContents(QTreeView *view)
{
    QHeaderView *header = view->header();
    for (int c = 0; c < header->count(); ++c) {
        // sizeHintForColumn is protected in QTreeView but public in QAbstractItemView; the cast
        // makes it callable, and the virtual call still reaches the tree view's version.
        const int wanted = std::max(static_cast<const QAbstractItemView *>(view)->sizeHintForColumn(c),
                                    header->sectionSizeHint(c));
        if (header->sectionSize(c) < wanted)
            header->resizeSection(c, wanted);
    }
}

} // namespace

// ---- FieldListModel ----

int FieldListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and answering 0 for it keeps the tree view from
    // looking for children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int FieldListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

// Serves the view from m_rows by role. Columns must keep the order of the enum, since keyOf and
// the header captions both index by it.
QVariant FieldListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const int column = index.column();
    const objsearch::FieldRow &row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        // Computed from the position and not stored, so after a sort the numbers still run 1, 2, 3
        // from the top.
        if (column == dxColNo)
            return index.row() + 1;
        // The text stays empty so that the cell shows the check box alone.
        if (column == dxNull)
            return {};
        return row[size_t(keyOf(column))];
    case Qt::CheckStateRole:
        // Anything other than "N", an empty value included, shows as unchecked.
        if (column == dxNull)
            return row[size_t(keyOf(column))] == QLatin1String("N") ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        if (column == dxColNo)
            return int(Qt::AlignCenter);
        if (column == dxDataSize || column == dxDataScale)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant FieldListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char16_t *const captions[] = {u"No.",          u"スキーマ", u"テーブル",
                                               u"フィールド名", u"データ型", u"サイズ",
                                               u"小数",         u"Not Null", u"デフォルト値"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf16(captions[section]) : QVariant();
}

// The reset makes the view drop its current index and selection, so callers set the current row
// again afterwards.
void FieldListModel::setRows(QList<objsearch::FieldRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

// ---- TfmSearchField ----

const QString &TfmSearchField::notChosen()
{
    static const QString text = QStringLiteral("指定しない");
    return text;
}

// Builds the widgets, fills them through FormCreate and only then connects the signals. The dialog
// passed in must outlive this one: it is the Qt parent, and done() calls back into it.
TfmSearchField::TfmSearchField(TfmObjSearch *dialog)
    : QDialog(dialog, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint),
      m_dialog(dialog), m_worksheet(dialog->worksheet())
{
    setWindowTitle(QStringLiteral("オブジェクト検索 - フィールド一覧"));
    setModal(true);
    Label1 = new QLabel(QStringLiteral("スキーマ"), this);
    cmbSchema = new QComboBox(this);
    cmbSchema->setMaxVisibleItems(20);
    Label2 = new QLabel(QStringLiteral("テーブル"), this);
    cmbTable = new QComboBox(this);
    cmbTable->setMaxVisibleItems(20);
    Label3 = new QLabel(QStringLiteral("フィールド名"), this);
    edtFieldName = new QLineEdit(this);
    btnSearch = new QPushButton(QStringLiteral("検索"), this);
    // Push buttons in a QDialog are auto-default, so Enter in the name field would press one of
    // them; this is turned off for all three buttons.
    btnSearch->setAutoDefault(false);
    cbOption1 = new QCheckBox(QStringLiteral("大文字と小文字を区別する"), this);
    dxFields = new QTreeView(this);
    fields = new FieldListModel(dxFields);
    // The model has to be set before the widths below, because the header has no sections to
    // resize until it knows the columns.
    dxFields->setModel(fields);
    dxFields->setRootIsDecorated(false);
    dxFields->setUniformRowHeights(true);
    dxFields->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dxFields->setSelectionBehavior(QAbstractItemView::SelectRows);
    dxFields->setAllColumnsShowFocus(true);
    // Without this the header sends no sectionClicked, and sorting by title would not work.
    dxFields->header()->setSectionsClickable(true);
    dxFields->header()->setSectionsMovable(false);
    const std::pair<int, int> widths[] = {
        {FieldListModel::dxColNo, 36},      {FieldListModel::dxColName, 140},
        {FieldListModel::dxDataType, 88},   {FieldListModel::dxDataSize, 48},
        {FieldListModel::dxDataScale, 40},  {FieldListModel::dxNull, 54},
        {FieldListModel::dxDefaultData, 72}};
    for (const auto &[column, width] : widths)
        dxFields->header()->resizeSection(column, width);
    btnTreeSearch = new QPushButton(QStringLiteral("オブジェクトツリーを検索"), this);
    btnTreeSearch->setAutoDefault(false);
    btnClose = new QPushButton(QStringLiteral("閉じる"), this);
    btnClose->setAutoDefault(false);

    auto *conditions = new QGridLayout;
    conditions->addWidget(Label1, 0, 0);
    conditions->addWidget(cmbSchema, 0, 1);
    conditions->addWidget(Label2, 1, 0);
    conditions->addWidget(cmbTable, 1, 1);
    conditions->addWidget(Label3, 2, 0);
    conditions->addWidget(edtFieldName, 2, 1);
    conditions->addWidget(btnSearch, 2, 2);
    conditions->addWidget(cbOption1, 3, 1);
    conditions->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnTreeSearch);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(conditions);
    layout->addWidget(dxFields, 1);
    layout->addLayout(buttons);

    // Runs before the connections, so filling and presetting cmbSchema does not start
    // cmbSchemaChange and its extra table query.
    FormCreate();

    connect(cmbSchema, &QComboBox::currentIndexChanged, this, &TfmSearchField::cmbSchemaChange);
    connect(btnSearch, &QPushButton::clicked, this, &TfmSearchField::btnSearchClick);
    connect(dxFields->header(), &QHeaderView::sectionClicked, this, &TfmSearchField::dxFieldsColumnClick);
    connect(btnTreeSearch, &QPushButton::clicked, this, &TfmSearchField::btnTreeSearchClick);
    connect(dxFields, &QTreeView::doubleClicked, this, &TfmSearchField::btnTreeSearchClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

// Fills both combo boxes, takes over the calling dialog's conditions, runs the first search and
// restores the window size. A failure in the lists or the search is reported and kept in
// m_searchFailed; the dialog is still completed.
void TfmSearchField::FormCreate()
{
    const Desktop::WaitCursor wait;
    QFont font = dxFields->font();
    font.setPointSize(10);
    dxFields->setFont(font);
    dxFields->header()->setFont(font);

    OraQuery *query = m_worksheet->DictQuery;
    // Returns the first field of every row. An exception skips the close at its end, so the catch
    // block below closes the query instead.
    const auto names = [query](const dict::DictStatement &statement) {
        TfmSQLChild::openDictionaryQuery(query, statement);
        query->fetchRemaining();
        QStringList list;
        for (int row = 0; row < query->recordCount(); ++row)
            list << query->value(row, 0).toString();
        query->close();
        return list;
    };
    // This entry holds index 0 in both boxes; the rest of the code tests for an index above 0 to
    // see whether a real name is chosen.
    cmbSchema->addItem(notChosen());
    cmbTable->addItem(notChosen());
    try {
        cmbSchema->addItems(names(dict::columnSearchOwners()));
        cmbTable->addItems(names(dict::columnSearchTables(QString())));
    } catch (const OraDbException &e) {
        query->close();
        m_searchFailed = true;
        reportApplicationError(e.error());
    }
    const int schema = cmbSchema->findText(m_dialog->cmbSchema->currentText(), Qt::MatchExactly);
    // findText gives -1 for a schema that is not listed; both that and 0 end at the "not chosen"
    // entry.
    cmbSchema->setCurrentIndex(schema > 0 ? schema : 0);
    edtFieldName->setText(m_dialog->edtFieldName->text());
    cbOption1->setChecked(m_dialog->cbOption1->isChecked());
    TreeSearchDone = false;

    // Skipped when the lists already failed, so one opening does not report a second error.
    if (!m_searchFailed) {
        dict::ColumnSearch search;
        search.pattern = edtFieldName->text();
        search.caseSensitive = cbOption1->isChecked();
        if (cmbSchema->currentIndex() > 0)
            search.owner = cmbSchema->currentText();
        runSearch(dict::columnSearch(search, true));
    }

    const WindowSize size = readWindowSize(QStringLiteral("SearchField"), QStringLiteral("fmSearchField"),
                                           kDefaultHeight, kDefaultWidth);
    // A stored size of zero or less falls back to the default for that dimension alone: width 0
    // with height 500 opens at 634 by 500.
    resize(size.width > 0 ? size.width : kDefaultWidth, size.height > 0 ? size.height : kDefaultHeight);
    if (size.maximized)
        setWindowState(Qt::WindowMaximized);
}

bool TfmSearchField::runSearch(const dict::DictStatement &statement)
{
    OraQuery *query = m_worksheet->DictQuery;
    // Rows are gathered here first, so an error halfway through the fetch leaves the shown list
    // untouched.
    QList<objsearch::FieldRow> rows;
    try {
        TfmSQLChild::openDictionaryQuery(query, statement);
        query->fetchRemaining();
        const int count = query->recordCount();
        rows.reserve(count);
        for (int row = 0; row < count; ++row)
            rows.append(objsearch::fieldRow(
                query->displayText(row, 0), query->displayText(row, 1), query->displayText(row, 2),
                query->displayText(row, 3), query->displayText(row, 4), query->displayText(row, 5),
                query->displayText(row, 6), query->displayText(row, 7), query->displayText(row, 8)));
        query->close();
    } catch (const OraDbException &e) {
        query->close();
        m_searchFailed = true;
        reportApplicationError(e.error());
        return false;
    }
    if (rows.isEmpty())
        return false;
    fields->setRows(std::move(rows));
    // Comes after setRows because the widths are measured on the rows the model now holds.
    widenToContents(dxFields);
    dxFields->setCurrentIndex(fields->index(0, 0));
    return true;
}

// Reloads the table box for one schema, or for an empty owner when none is chosen. The former
// table choice is lost.
void TfmSearchField::fillTables(const QString &owner)
{
    OraQuery *query = m_worksheet->DictQuery;
    QStringList names;
    try {
        TfmSQLChild::openDictionaryQuery(query, dict::columnSearchTables(owner));
        query->fetchRemaining();
        for (int row = 0; row < query->recordCount(); ++row)
            names << query->value(row, 0).toString();
        query->close();
    } catch (const OraDbException &e) {
        query->close();
        reportApplicationError(e.error());
    }
    // A failed read also gets here: the previous schema's tables go, and the box keeps the "not
    // chosen" entry plus any names already read.
    const QSignalBlocker block(cmbTable);
    cmbTable->clear();
    cmbTable->addItem(notChosen());
    cmbTable->addItems(names);
    cmbTable->setCurrentIndex(0);
}

void TfmSearchField::cmbSchemaChange()
{
    const Desktop::WaitCursor wait;
    fillTables(cmbSchema->currentIndex() > 0 ? cmbSchema->currentText() : QString());
}

void TfmSearchField::btnSearchClick()
{
    // A chosen schema or table is condition enough, so an empty or wildcard-only pattern is
    // refused only when both boxes stand at index 0.
    const bool narrowed = cmbSchema->currentIndex() > 0 || cmbTable->currentIndex() > 0;
    const QString pattern = edtFieldName->text();
    if (!narrowed && pattern.trimmed().isEmpty()) {
        MessageBoxes::warning(this, QStringLiteral("検索条件が入力されていません。"));
        return;
    }
    if (!narrowed && objsearch::onlyWildcards(pattern)) {
        MessageBoxes::warning(this, QStringLiteral("ワイルドカードだけでの検索は出来ません。"));
        return;
    }
    {
        Registry reg;
        // Stored before the search runs, so the pattern is kept even if the search fails or finds
        // nothing. If the key cannot be opened, the search goes on without storing it.
        if (reg.openKey(TfmObjSearch::registryKey(), true))
            reg.writeString(QStringLiteral("ObjName"), pattern);
    }
    dict::ColumnSearch search;
    search.pattern = pattern;
    search.caseSensitive = cbOption1->isChecked();
    if (cmbSchema->currentIndex() > 0)
        search.owner = cmbSchema->currentText();
    if (cmbTable->currentIndex() > 0)
        search.table = cmbTable->currentText();
    bool listed = false;
    // runSearch returns false both for an error and for no rows. Clearing the flag first lets the
    // test below show the "nothing found" message only when no error was reported.
    m_searchFailed = false;
    {
        const Desktop::WaitCursor wait;
        listed = runSearch(dict::columnSearch(search));
    }
    if (!listed && !m_searchFailed)
        MessageBoxes::information(this, QStringLiteral("条件に該当するフィールドは存在しません。"));
}

void TfmSearchField::dxFieldsColumnClick(int column)
{
    // "No." has no key of its own: a click on it does nothing.
    if (column == FieldListModel::dxColNo || fields->rowCount() == 0)
        return;
    const Desktop::WaitCursor wait;
    // The chosen key is kept outside this dialog, and sortFieldRows takes only the rows, so the
    // choice has to come first.
    objsearch::chooseFieldSort(keyOf(column));
    QList<objsearch::FieldRow> rows = fields->rows();
    objsearch::sortFieldRows(rows);
    // Read before setRows, whose reset would turn it into -1.
    const int current = dxFields->currentIndex().row();
    fields->setRows(std::move(rows));
    // The focus stays on the same line number.
    dxFields->setCurrentIndex(fields->index(current >= 0 ? current : 0, 0));
}

// Serves the button and a double-click on a row. Looks up the current row's column in the object
// tree, then closes the dialog whether or not it was found.
void TfmSearchField::btnTreeSearchClick()
{
    if (fields->rowCount() == 0)
        return;
    // Without a current index the row is -1; the first line is taken then.
    const int row = std::max(0, dxFields->currentIndex().row());
    const objsearch::FieldRow &field = fields->rows()[row];
    ColumnFound = false;
    m_worksheet->pgcObject->setCurrentIndex(0);
    TfmSQLChild::ObjectNodePath path;
    // Places 0, 1 and 2 are schema, table and field name, as keyOf counts them.
    path.schema = field[0];
    path.folderKind = QStringLiteral("TABLE");
    path.name = field[1];
    path.column = field[2];
    try {
        ColumnFound = m_worksheet->LocateTreeNode(path);
    } catch (const OraDbException &e) {
        m_worksheet->DictQuery->close();
        reportApplicationError(e.error());
    }
    // Set after a miss or an error as well: done() then ends the calling dialog too, and warns
    // because ColumnFound is still false.
    TreeSearchDone = true;
    accept();
}

// accept() and reject() both arrive here, so every way of closing shares these steps.
void TfmSearchField::done(int result)
{
    // The message box and the calls into the other dialog can lead back here; a repeated call
    // skips the closing work and only finishes the dialog.
    if (m_closed) {
        QDialog::done(result);
        return;
    }
    m_closed = true;
    if (TreeSearchDone) {
        if (!ColumnFound)
            MessageBoxes::warning(this, QStringLiteral("該当するフィールドは見つかりませんでした。"));
        m_dialog->reject();
    } else {
        m_dialog->show();
    }
    WindowSize size;
    size.maximized = isMaximized();
    size.height = height();
    size.width = width();
    writeWindowSize(QStringLiteral("SearchField"), QStringLiteral("fmSearchField"), size, kDefaultHeight,
                    kDefaultWidth);
    QDialog::done(result);
}
