/*
 * Lets the user choose, order and extend the columns of one table and writes its records to a text
 * file. FormCreate fills the list from the dictionary and shows the record count; from then on the
 * list items themselves hold the column choice, and columns() reads them back when btnExportClick
 * runs. The export runs on the worksheet's DictQuery and hands each record to a TextWriter, which
 * is committed after the last one. During a long run Timer1Timer puts up a wait box, whose cancel
 * button reaches the row loop through the worksheet's WaitCancelRequested.
 */
#include "transfer/TableExport.h"

#include "app/FileChooser.h"
#include "core/Settings.h"
#include "core/ShellWindow.h"
#include "dictionary/TransferStatements.h"
#include "oradb/OraQuery.h"
#include "platform/Desktop.h"
#include "platform/MessageBoxes.h"
#include "results/ResultExport.h"
#include "transfer/TransferTexts.h"
#include "transfer/TransferWidgets.h"
#include "worksheet/SQLChild.h"
#include "worksheet/WaitMsg.h"

#include <QApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

QPointer<TfmTableExport> fmTableExport;

namespace {

// A flat list whose rows move by internal drag and drop; the numbers follow the drop.
class ColumnList : public QTreeWidget
{
public:
    explicit ColumnList(TfmTableExport *owner) : QTreeWidget(owner), m_owner(owner) {}

protected:
    void dropEvent(QDropEvent *event) override
    {
        // Rows from another widget are refused, because the hidden type and COLUMN_ID cells that
        // columns() reads could not be relied on.
        if (event->source() != this) {
            event->ignore();
            return;
        }
        // The base class moves the row first, since renumber works from the final order;
        // dxColListChangeNode then sets the edit flag of whichever row is current after the move.
        QTreeWidget::dropEvent(event);
        m_owner->renumber();
        m_owner->dxColListChangeNode();
    }

private:
    TfmTableExport *m_owner;
};

// Only the name cell of an added row takes an edit.
class NameDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Returning nullptr makes the view open no editor. An empty COLUMN_ID is the mark of an added
    // row, so a column read from the dictionary keeps its name whatever its item flags say.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        if (index.column() != TfmTableExport::dxColName ||
            !index.siblingAtColumn(TfmTableExport::dxColID).data().toString().isEmpty())
            return nullptr;
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
};

// A tick means the column is a target of the export, whatever the constant's name suggests;
// FormCreate starts all dictionary columns ticked.
bool isTicked(const QTreeWidgetItem *item)
{
    return item->checkState(TfmTableExport::dxExclusion) == Qt::Checked;
}

} // namespace

TfmTableExport::TfmTableExport(TfmSQLChild *owner) : QDialog(owner), m_ws(owner)
{
    setObjectName(QStringLiteral("fmTableExport"));
    setWindowTitle(TransferTexts::exportCaption());
    resize(560, 520);

    // Has to come first: the buttons, the list and the path field below take body as their parent,
    // and btnExportClick locks them together by disabling body.
    QVBoxLayout *layout = transfer::addBodyWithTableRow(this, body, lblTableName, lblRecCnt);

    auto *tools = new QHBoxLayout;
    const auto tool = [&](const QString &name, const QString &hint) {
        auto *b = new QToolButton(body);
        b->setObjectName(name);
        b->setText(hint);
        b->setToolTip(hint);
        tools->addWidget(b);
        return b;
    };
    btnAdd = tool(QStringLiteral("btnAdd"), TransferTexts::addRow());
    btnDel = tool(QStringLiteral("btnDel"), TransferTexts::deleteRow());
    btnUp = tool(QStringLiteral("btnUp"), TransferTexts::moveUp());
    btnDown = tool(QStringLiteral("btnDown"), TransferTexts::moveDown());
    tools->addStretch(1);
    layout->addLayout(tools);

    // ColumnList needs the dialog itself for m_owner, so it is created with the dialog as parent
    // and then moved into body.
    auto *list = new ColumnList(this);
    dxColList = list;
    dxColList->setParent(body);
    dxColList->setObjectName(QStringLiteral("dxColList"));
    dxColList->setColumnCount(5);
    dxColList->setHeaderLabels({QStringLiteral("No."), QStringLiteral("フィールド名"), QStringLiteral("対象"),
                                QStringLiteral("DataType"), QStringLiteral("COLUMN_ID")});
    // The hidden cells carry state: DataType is "1" for a type that isSupportedType rejects and
    // empty otherwise, and COLUMN_ID is empty for a row added by hand.
    dxColList->setColumnHidden(dxDataType, true);
    dxColList->setColumnHidden(dxColID, true);
    dxColList->setRootIsDecorated(false);
    dxColList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    dxColList->setDragDropMode(QAbstractItemView::InternalMove);
    dxColList->setDefaultDropAction(Qt::MoveAction);
    dxColList->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::SelectedClicked);
    // setItemDelegate takes no ownership, so the list is made the delegate's parent and deletes
    // it.
    dxColList->setItemDelegate(new NameDelegate(dxColList));
    dxColList->setContextMenuPolicy(Qt::CustomContextMenu);
    QFont listFont = dxColList->font();
    listFont.setPointSize(10);
    dxColList->setFont(listFont);
    dxColList->header()->setFont(listFont);
    dxColList->setStyleSheet(QStringLiteral("QTreeView::item { height: 19px; }"));
    layout->addWidget(dxColList, 1);

    auto *fileRow = new QHBoxLayout;
    edtFilePath = new QLineEdit(body);
    edtFilePath->setObjectName(QStringLiteral("edtFilePath"));
    // The path is chosen through btnSaveToClick's dialog and not typed.
    edtFilePath->setReadOnly(true);
    fileRow->addWidget(edtFilePath, 1);
    btnSaveTo = new QPushButton(QStringLiteral("保存先を指定"), body);
    btnSaveTo->setObjectName(QStringLiteral("btnSaveTo"));
    fileRow->addWidget(btnSaveTo);
    layout->addLayout(fileRow);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnExport = new QPushButton(QStringLiteral("実行"), body);
    btnExport->setObjectName(QStringLiteral("btnExport"));
    btnClose = new QPushButton(QStringLiteral("キャンセル"), body);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    buttons->addWidget(btnExport);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);

    dxExpPopup = new QMenu(this);
    dxExpPopup->setObjectName(QStringLiteral("dxExpPopup"));
    const auto item = [&](const QString &name, const QString &text) {
        QAction *a = dxExpPopup->addAction(text);
        a->setObjectName(name);
        return a;
    };
    dxAdd = item(QStringLiteral("dxAdd"), TransferTexts::addRow());
    dxDel = item(QStringLiteral("dxDel"), TransferTexts::deleteRow());
    dxExpPopup->addSeparator();
    dxUp = item(QStringLiteral("dxUp"), TransferTexts::moveUp());
    dxDown = item(QStringLiteral("dxDown"), TransferTexts::moveDown());
    dxExpPopup->addSeparator();
    dxSelectAll = item(QStringLiteral("dxSelectAll"), QStringLiteral("すべて選択"));
    dxCheckOn = item(QStringLiteral("dxCheckOn"), QStringLiteral("チェックする"));
    dxCheckOff = item(QStringLiteral("dxCheckOff"), QStringLiteral("チェックをはずす"));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);

    connect(btnSaveTo, &QPushButton::clicked, this, &TfmTableExport::btnSaveToClick);
    connect(btnExport, &QPushButton::clicked, this, &TfmTableExport::btnExportClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(Timer1, &QTimer::timeout, this, &TfmTableExport::Timer1Timer);
    // Tool buttons and menu entries share their slots, so a change to one of these slots affects
    // both.
    connect(btnUp, &QToolButton::clicked, this, &TfmTableExport::dxUpClick);
    connect(btnDown, &QToolButton::clicked, this, &TfmTableExport::dxDownClick);
    connect(btnAdd, &QToolButton::clicked, this, &TfmTableExport::dxAddClick);
    connect(btnDel, &QToolButton::clicked, this, &TfmTableExport::dxDelClick);
    connect(dxUp, &QAction::triggered, this, &TfmTableExport::dxUpClick);
    connect(dxDown, &QAction::triggered, this, &TfmTableExport::dxDownClick);
    connect(dxAdd, &QAction::triggered, this, &TfmTableExport::dxAddClick);
    connect(dxDel, &QAction::triggered, this, &TfmTableExport::dxDelClick);
    connect(dxSelectAll, &QAction::triggered, this, &TfmTableExport::dxSelectAllClick);
    connect(dxCheckOn, &QAction::triggered, this, &TfmTableExport::dxCheckOnClick);
    connect(dxCheckOff, &QAction::triggered, this, &TfmTableExport::dxCheckOffClick);
    // The edit flag is worked out again whenever another row becomes current, so an added row can
    // be edited as soon as it is reached.
    connect(dxColList, &QTreeWidget::currentItemChanged, this, [this] { dxColListChangeNode(); });
    // The position arrives in viewport coordinates, so the viewport and not the list maps it to
    // the screen; otherwise the menu would be off by the header's height.
    connect(dxColList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { dxExpPopup->popup(dxColList->viewport()->mapToGlobal(at)); });

    // Runs last because it writes into the labels, list, timer and menu created above.
    FormCreate();
}

TfmTableExport::~TfmTableExport()
{
    delete m_box;
}

void TfmTableExport::FormCreate()
{
    if (ShellWindow *shell = ShellWindow::current()) {
        shell->applyMenuLookTo(dxExpPopup);
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Timer1->stop();
    Timer1->setInterval(3000);
    // btnExportClick reads schema and table from the worksheet again, so the selection there must
    // stay the same while the dialog is open.
    const QString owner = m_ws->SelectedSchema;
    const QString table = m_ws->SelectedObject;
    lblTableName->setText(owner + u'.' + table);
    dxColList->clear();
    // Takes the wait cursor off on each way out from here on, including an exception thrown by
    // either query.
    struct Restore
    {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    OraQuery *q = m_ws->DictQuery;
    TfmSQLChild::openDictionaryQuery(q, dict::exportColumns(owner, table));
    // recordCount covers the rows fetched so far, so the rest must be fetched before the loop;
    // otherwise a wide table would lose columns from the list.
    q->fetchRemaining();
    for (int row = 0; row < q->recordCount(); ++row) {
        auto *item = new QTreeWidgetItem(dxColList);
        item->setText(dxNo, QString::number(row + 1));
        item->setText(dxColName, q->displayText(row, 0));
        item->setCheckState(dxExclusion, Qt::Checked);
        item->setText(dxDataType,
                      Transfer::isSupportedType(q->displayText(row, 1)) ? QString() : QStringLiteral("1"));
        item->setText(dxColID, q->displayText(row, 2));
        // Without the drop flag a row cannot be dropped onto another one and become its child; the
        // numbering and the export look at top-level items alone.
        item->setFlags((item->flags() | Qt::ItemIsDragEnabled) & ~Qt::ItemIsDropEnabled);
    }
    q->close();
    q->setSql(Transfer::recordCountStatement(owner, table));
    q->open();
    if (q->recordCount() > 0)
        lblRecCnt->setText(Transfer::recordsText(q->displayText(0, 0).toLongLong()));
    q->close();
    dxColList->resizeColumnToContents(dxNo);
    dxColList->setColumnWidth(dxColName, 260);
}

// Takes a snapshot of the list from top to bottom, so the row order is the order passed to
// selectList. Unticked and unsupported rows are included and marked by flags, not left out.
QList<Transfer::ExportColumn> TfmTableExport::columns() const
{
    QList<Transfer::ExportColumn> out;
    for (int i = 0; i < dxColList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = dxColList->topLevelItem(i);
        Transfer::ExportColumn c;
        c.name = item->text(dxColName);
        c.ticked = isTicked(item);
        c.unsupported = item->text(dxDataType) == QLatin1String("1");
        c.columnId = item->text(dxColID);
        out.append(c);
    }
    return out;
}

// Needed after an insert, a delete or a drop. swapWith does without it, because the items and
// their numbers stay in place there.
void TfmTableExport::renumber()
{
    for (int i = 0; i < dxColList->topLevelItemCount(); ++i)
        dxColList->topLevelItem(i)->setText(dxNo, QString::number(i + 1));
}

// Makes the current row editable if its COLUMN_ID is empty and read-only if not; does nothing when
// no row is current. setFlags does not change the current item, so the call from
// currentItemChanged cannot recurse.
void TfmTableExport::dxColListChangeNode()
{
    QTreeWidgetItem *item = dxColList->currentItem();
    if (!item)
        return;
    const bool added = item->text(dxColID).isEmpty();
    item->setFlags(added ? item->flags() | Qt::ItemIsEditable : item->flags() & ~Qt::ItemIsEditable);
}

// Moves a row by exchanging cell contents while both items stay where they are. With No. 3
// current, dxUpClick calls swapWith(2, 1): name, type, COLUMN_ID and tick of No. 3 go to No. 2 and
// the other way round, and the numbers stay. Both indexes must be valid; the two callers check
// that.
void TfmTableExport::swapWith(int row, int other)
{
    QTreeWidgetItem *a = dxColList->topLevelItem(row);
    QTreeWidgetItem *b = dxColList->topLevelItem(other);
    for (int column : {int(dxColName), int(dxDataType), int(dxColID)}) {
        const QString t = a->text(column);
        a->setText(column, b->text(column));
        b->setText(column, t);
    }
    const Qt::CheckState s = a->checkState(dxExclusion);
    a->setCheckState(dxExclusion, b->checkState(dxExclusion));
    b->setCheckState(dxExclusion, s);
    dxColList->clearSelection();
    // The moved contents now sit in b, so b becomes current; repeated clicks then carry the same
    // column further.
    dxColList->setCurrentItem(b);
    b->setSelected(true);
    // Edit flags are not exchanged with the contents, so a gets its flag here and b, now the
    // current item, through dxColListChangeNode.
    a->setFlags(a->text(dxColID).isEmpty() ? a->flags() | Qt::ItemIsEditable
                                           : a->flags() & ~Qt::ItemIsEditable);
    dxColListChangeNode();
}

void TfmTableExport::dxUpClick()
{
    QTreeWidgetItem *item = dxColList->currentItem();
    if (!item)
        return;
    const int row = dxColList->indexOfTopLevelItem(item);
    // Stops at the first row (0) and for an item that is not at top level (-1).
    if (row <= 0)
        return;
    // An editor open on the name cell is closed first: its item does not move, so it would
    // otherwise stay over the neighbour's name.
    dxColList->closePersistentEditor(item, dxColName);
    swapWith(row, row - 1);
}

void TfmTableExport::dxDownClick()
{
    QTreeWidgetItem *item = dxColList->currentItem();
    if (!item)
        return;
    const int row = dxColList->indexOfTopLevelItem(item);
    if (row < 0 || row + 1 >= dxColList->topLevelItemCount())
        return;
    dxColList->closePersistentEditor(item, dxColName);
    swapWith(row, row + 1);
}

// Inserts an unticked row above the current one, or at the end when none is current. With No. 2
// current the new row goes in at index 1 and becomes No. 2, and the old one becomes No. 3.
// COLUMN_ID is left empty, which is what makes the row editable and deletable later.
void TfmTableExport::dxAddClick()
{
    auto *item = new QTreeWidgetItem;
    item->setCheckState(dxExclusion, Qt::Unchecked);
    item->setFlags((item->flags() | Qt::ItemIsDragEnabled | Qt::ItemIsEditable) & ~Qt::ItemIsDropEnabled);
    QTreeWidgetItem *focused = dxColList->currentItem();
    const int at = focused ? dxColList->indexOfTopLevelItem(focused) : dxColList->topLevelItemCount();
    dxColList->insertTopLevelItem(std::max(0, at), item);
    dxColList->setCurrentItem(item);
    renumber();
    dxColListChangeNode();
}

// Removes added rows and leaves dictionary columns in the list even when they are selected; those
// can be unticked instead. Without a selection the current row is taken.
void TfmTableExport::dxDelClick()
{
    // selectedItems returns a separate list, so deleting an item, which also takes it out of the
    // tree, does not disturb the loop.
    QList<QTreeWidgetItem *> doomed = dxColList->selectedItems();
    if (doomed.isEmpty() && dxColList->currentItem())
        doomed << dxColList->currentItem();
    for (QTreeWidgetItem *item : doomed)
        if (item->text(dxColID).isEmpty())
            delete item;
    renumber();
    dxColListChangeNode();
}

void TfmTableExport::dxSelectAllClick()
{
    if (dxColList->topLevelItemCount() > 0)
        dxColList->selectAll();
}

// Works on the selection alone; unlike dxDelClick it does not fall back to the current row.
void TfmTableExport::dxCheckOnClick()
{
    for (QTreeWidgetItem *item : dxColList->selectedItems())
        item->setCheckState(dxExclusion, Qt::Checked);
}

void TfmTableExport::dxCheckOffClick()
{
    for (QTreeWidgetItem *item : dxColList->selectedItems())
        item->setCheckState(dxExclusion, Qt::Unchecked);
}

// Stores the path without creating a file; an empty answer keeps the earlier path. The choice also
// settles the format, since btnExportClick has exportSeparator derive the separator from the path.
void TfmTableExport::btnSaveToClick()
{
    FileChooser::Request request;
    request.save = true;
    request.title = QStringLiteral("エクスポート 保存先を指定");
    request.fileName = Transfer::proposedFileName(m_ws->SelectedObject);
    request.filter = QStringLiteral("テキスト （タブ区切り）|*.txt|CSV （カンマ区切り）|*.csv");
    request.defaultSuffix = QStringLiteral("txt");
    const QString path = FileChooser::choose(this, request);
    if (!path.isEmpty())
        edtFilePath->setText(path);
}

// Fires at the first round of events later than 3000 ms after btnExportClick started the timer, so
// a short export ends without a wait box.
void TfmTableExport::Timer1Timer()
{
    // Override cursors form a stack, so they are popped until none is left and the normal pointer
    // is back for the cancel button.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    WaitBoxShown = true;
    delete m_box;
    m_box = new TfmWaitMsg(this);
    m_box->resize(m_box->width(), 116);
    m_box->Label2->setText(TransferTexts::exportingWait());
    m_box->Label1->hide();
    // Label1 stays hidden until btnExportClick has a record count to put into it.
    m_box->pbWait->hide();
    m_box->btnCancel->move(m_box->btnCancel->x(), 56);
    TfmSQLChild *ws = m_ws;
    // The button just raises the flag; the row loop tests it once per record, and btnExportClick
    // does the clean-up.
    connect(m_box->btnCancel, &QPushButton::clicked, this, [ws] { ws->WaitCancelRequested = true; });
    m_box->show();
    Timer1->stop();
}

// Checks the input, locks the dialog, writes the records and then cleans up in one place for
// success, error and cancel. An empty failure text means no error so far; a cancelled run without
// an error ends with no message.
void TfmTableExport::btnExportClick()
{
    const QString path = edtFilePath->text();
    if (path.isEmpty()) {
        MessageBoxes::warning(this, TransferTexts::noExportFile());
        return;
    }
    if (QFileInfo::exists(path)) {
        QFile probe(path);
        if (!probe.open(QIODevice::ReadOnly | QIODevice::Text)) {
            MessageBoxes::warning(this, TransferTexts::exportFailed() + u'\n' + probe.errorString());
            return;
        }
    }
    // Both questions about the columns are settled before the dialog is locked, so these early
    // returns have nothing to undo.
    bool unsupported = false;
    const QList<Transfer::ExportColumn> list = columns();
    const QString items = Transfer::selectList(list, &unsupported);
    // Read by result field index in the row loop, so its entries must keep the order of the items
    // in selectList.
    const QList<bool> empty = Transfer::emptyItems(list);
    if (unsupported && MessageBoxes::confirmYesNo(this, TransferTexts::exportUnsupportedQuestion()) !=
                           MessageBoxes::Answer::Yes)
        return;
    if (items.isEmpty()) {
        MessageBoxes::warning(this, TransferTexts::noExportFields());
        return;
    }

    // ---- busy state ----
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QCoreApplication::processEvents();
    // A failed or cancelled run leaves this flag true; without the reset the next export would
    // stop after its first record.
    m_ws->WaitCancelRequested = false;
    WaitBoxShown = false;
    Timer1->start();
    // While body is disabled, the processEvents calls that follow cannot deliver clicks to its
    // buttons, so no second export starts inside the row loop.
    body->setEnabled(false);
    QCoreApplication::processEvents();

    const ResultExport::ResultFileKind kind = Transfer::exportSeparator(path) == u','
                                                  ? ResultExport::ResultFileKind::Csv
                                                  : ResultExport::ResultFileKind::Text;
    ResultExport::TextWriter writer(path);
    QString failure;
    qint64 records = 0;
    OraQuery *q = m_ws->DictQuery;
    if (!writer.open()) {
        failure = writer.error();
    } else {
        try {
            q->close();
            q->setSql(Transfer::exportStatement(items, m_ws->SelectedSchema, m_ws->SelectedObject));
            q->open();
            const QList<OraField> fields = q->fields();
            const int count = int(fields.size());
            // starts[i] is the offset in line where field i begins, kept so that a failed
            // character can be traced to its column.
            QList<qsizetype> starts(count);
            QString line;
            QElapsedTimer sinceEvents;
            sinceEvents.start();
            bool first = true;
            for (int row = 0;; ++row) {
                // When row reaches the number of fetched rows, the next batch is fetched; the loop
                // ends when there is nothing more to fetch or the fetch brings no rows. With 100
                // rows fetched, row 100 triggers the next fetch.
                if (row >= q->recordCount() && !(q->canFetchMore() && q->fetchMore() > 0))
                    break;
                ++records;
                line.clear();
                for (int i = 0; i < count; ++i) {
                    starts[i] = line.size();
                    // Columns flagged in empty, fields that are not plain and NULLs give an empty
                    // value, but the field is still appended so that later ones keep their
                    // position. value(i) is false beyond the end of the list.
                    const QString value = !empty.value(i) && fields.at(i).isPlain() && !q->isNull(row, i)
                                              ? q->displayText(row, i)
                                              : QString();
                    ResultExport::appendFieldText(line, value, i + 1, count, kind, false);
                }
                qsizetype failedAt = -1;
                if (!writer.writeLine(line, &failedAt)) {
                    // Finds the last field that starts at or before failedAt: with starts 0, 5, 9
                    // and failedAt 6 it stops at field 1. If failedAt is still -1, no position is
                    // known and the writer's own error text is used.
                    int field = 0;
                    while (failedAt >= 0 && field + 1 < count && starts[field + 1] <= failedAt)
                        ++field;
                    failure = failedAt >= 0 ? TransferTexts::cannotEncode(writer.error(), records,
                                                                          fields.value(field).name)
                                            : writer.error();
                    break;
                }
                if (WaitBoxShown && m_box) {
                    m_box->Label1->show();
                    m_box->Label1->setText(Transfer::recordsText(records));
                }
                // Events every 20 ms keep the box and its cancel button alive without
                // costing a round through the event loop per record.
                if (first || sinceEvents.elapsed() >= 20) {
                    // The first record runs the events without waiting for the 20 ms, so a timer
                    // that fell due while the query was opening shows its box at once.
                    first = false;
                    QCoreApplication::processEvents();
                    sinceEvents.restart();
                }
                if (m_ws->WaitCancelRequested)
                    break;
            }
            q->close();
        } catch (const std::exception &e) {
            // Closed on the error path as well, because the query is borrowed from the worksheet.
            q->close();
            const auto *oraError = dynamic_cast<const OraDbException *>(&e);
            failure = oraError ? oraError->message() : QString::fromUtf8(e.what());
        }
    }
    // Stopped before events run again below; otherwise the wait box could still come up after the
    // work is over.
    Timer1->stop();
    // Copied before the clean-up runs events: a late click on the cancel button could still raise
    // the flag after the commit, and the closing message must not depend on that.
    const bool cancelled = m_ws->WaitCancelRequested;
    // A run with neither an error nor a cancel is committed; a commit that fails becomes a failure
    // and is reported like the others.
    if (cancelled || !failure.isEmpty()) {
        m_ws->WaitCancelRequested = true;
        writer.cancel();
    } else if (!writer.commit()) {
        failure = writer.error();
        m_ws->WaitCancelRequested = true;
    }

    // ---- clean-up ----
    QCoreApplication::processEvents();
    if (m_box) {
        m_box->hide();
        delete m_box;
    }
    body->setEnabled(true);
    setFocus();
    if (Settings.Beep1)
        Desktop::beep();
    // If Timer1Timer has run, the wait cursor is already gone and this loop finds nothing to pop.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    if (!failure.isEmpty()) {
        MessageBoxes::warning(this, TransferTexts::exportFailed() + u'\n' + failure);
        return;
    }
    if (!cancelled)
        MessageBoxes::information(this, TransferTexts::exportDone() + u'\n' + Transfer::recordsText(records));
}
