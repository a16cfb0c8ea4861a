/*
 * Fills a grid with records read from a delimited text file, an Excel sheet or the clipboard, and
 * inserts them row by row into the worksheet's selected table. The grid has one column per table
 * column plus a hidden last column that holds each row's error text; drawing, the run and the
 * commit all read or write that column. A finished run leaves its transaction open, and the
 * buttons then switch from execute to commit or rollback, which also blocks adding, deleting and
 * moving rows. Long work is bracketed by startBusy and endBusy, pumps events about every 20 ms and
 * polls a cancel flag on the worksheet.
 */
#include "transfer/TableImport.h"

#include "app/FileChooser.h"
#include "core/Settings.h"
#include "core/ShellWindow.h"
#include "dictionary/TransferStatements.h"
#include "oradb/OraQuery.h"
#include "oradb/OraSession.h"
#include "platform/Cp932.h"
#include "platform/Desktop.h"
#include "platform/MessageBoxes.h"
#include "platform/Registry.h"
#include "transfer/ImportText.h"
#include "transfer/TransferTexts.h"
#include "transfer/TransferWidgets.h"
#include "worksheet/SQLChild.h"
#include "worksheet/WaitMsg.h"
#include "xlsx/XlsReader.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// A QPointer turns null by itself when the dialog is destroyed, so a test for null tells whether
// the dialog still exists.
QPointer<TfmTableImport> fmTableImport;

namespace {

// Colours are stored with red in the low byte and blue in the third: 0x0000FF gives QColor(255, 0,
// 0) and 0xFF0000 gives QColor(0, 0, 255). WinColor::Window and negative values carry no RGB here
// and follow the palette's base colour instead.
QColor gridColor(qint32 value, const QPalette &palette)
{
    if (value == WinColor::Window || value < 0)
        return palette.color(QPalette::Base);
    const quint32 v = quint32(value) & 0xFFFFFFu;
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// The grid: its own editing can be ended from outside, and its rows take the record
// colours and the red text of failed rows when they are drawn.
class ImportGrid : public QTableWidget
{
public:
    using QTableWidget::QTableWidget;
    // state(), commitData() and closeEditor() are protected in QAbstractItemView, which is why the
    // grid needs its own class. The open editor is found through the keyboard focus, so nothing
    // happens when the focus lies outside the grid.
    void endEdit()
    {
        if (state() != QAbstractItemView::EditingState)
            return;
        if (QWidget *editor = QApplication::focusWidget(); editor && isAncestorOf(editor)) {
            // The commit has to come before the close: closing the editor alone drops the typed
            // text without writing it to the cell.
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
};

// Colours are worked out at paint time from the row's position and its error cell, not stored in
// the items. Moving, adding or deleting rows therefore needs no recolouring.
class RowDelegate : public QStyledItemDelegate
{
public:
    RowDelegate(QTableWidget *grid, int errorColumn)
        : QStyledItemDelegate(grid), m_grid(grid), m_error(errorColumn)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base class fills the option from the item first; the brush and text colour set
        // afterwards win over what it put there.
        QStyledItemDelegate::initStyleOption(option, index);
        const int records = m_grid->rowCount();
        // One record row takes the odd colour; otherwise rows 1, 3, ... (counted from
        // the header) the even one.
        const bool even = records > 1 && index.row() % 2 == 0;
        option->backgroundBrush =
            gridColor(even ? Settings.EvenNoColor : Settings.OddNoColor, m_grid->palette());
        const QTableWidgetItem *error = m_grid->item(index.row(), m_error);
        if (error && !error->text().isEmpty())
            option->palette.setColor(QPalette::Text, Qt::red);
    }

private:
    QTableWidget *m_grid;
    int m_error;
};

// The grid is sparse: a cell that never got a value has no item at all. Reading it yields an empty
// string, so callers need not tell a missing item from an empty one.
QString cellText(const QTableWidget *grid, int row, int column)
{
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text() : QString();
}

// Keeps the grid sparse: an empty text blanks an item that exists but never creates one. An
// existing item stays in place, so its other data, such as the tooltip, survives the change.
void setCellText(QTableWidget *grid, int row, int column, const QString &text)
{
    if (QTableWidgetItem *item = grid->item(row, column))
        item->setText(text);
    else if (!text.isEmpty())
        grid->setItem(row, column, new QTableWidgetItem(text));
}

} // namespace

QString TfmTableImport::registryKey()
{
    return Registry::ProductKey + QStringLiteral("\\TblImport");
}

// Builds the widgets, connects them and calls FormCreate last, because that method uses the popup,
// the timer, the radio buttons and the grid. Everything the user works with is a child of body, so
// disabling body locks it all while the dialog itself stays enabled.
TfmTableImport::TfmTableImport(TfmSQLChild *owner) : QDialog(owner), m_ws(owner)
{
    setObjectName(QStringLiteral("fmTableImport"));
    setWindowTitle(TransferTexts::importCaption());
    resize(900, 640);

    QVBoxLayout *layout = transfer::addBodyWithTableRow(this, body, lblTableName, lblRecCnt);

    auto *kindRow = new QHBoxLayout;
    const auto radio = [&](const QString &name, const QString &text) {
        auto *r = new QRadioButton(text, body);
        r->setObjectName(name);
        kindRow->addWidget(r);
        return r;
    };
    rbFileKind1 = radio(QStringLiteral("rbFileKind1"), QStringLiteral("カンマ区切り"));
    rbFileKind2 = radio(QStringLiteral("rbFileKind2"), QStringLiteral("タブ区切り"));
    rbFileKind3 = radio(QStringLiteral("rbFileKind3"), QStringLiteral("ユーザー区切り文字"));
    edtDelimiStr = new QLineEdit(body);
    edtDelimiStr->setObjectName(QStringLiteral("edtDelimiStr"));
    edtDelimiStr->setMaxLength(1);
    edtDelimiStr->setFixedWidth(40);
    kindRow->addWidget(edtDelimiStr);
    rbFileKind4 = radio(QStringLiteral("rbFileKind4"), QStringLiteral("Excelファイル"));
    // This is the fallback choice. It holds only when FormCreate finds no usable stored kind,
    // since a value read there checks another button and the radio buttons exclude each other.
    rbFileKind4->setChecked(true);
    kindRow->addStretch(1);
    layout->addLayout(kindRow);

    auto *fileRow = new QHBoxLayout;
    edtFilePath = new QLineEdit(body);
    edtFilePath->setObjectName(QStringLiteral("edtFilePath"));
    edtFilePath->setReadOnly(true);
    fileRow->addWidget(edtFilePath, 1);
    btnFileOpen = new QPushButton(QStringLiteral("ファイルを指定"), body);
    btnFileOpen->setObjectName(QStringLiteral("btnFileOpen"));
    fileRow->addWidget(btnFileOpen);
    layout->addLayout(fileRow);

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

    AdvImpData = new ImportGrid(body);
    AdvImpData->setObjectName(QStringLiteral("AdvImpData"));
    AdvImpData->setSelectionMode(QAbstractItemView::ContiguousSelection);
    AdvImpData->verticalHeader()->setDefaultSectionSize(20);
    AdvImpData->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    AdvImpData->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    AdvImpData->setContextMenuPolicy(Qt::CustomContextMenu);
    // The popup actions have no shortcuts of their own; eventFilter catches the grid's key presses
    // and triggers them.
    AdvImpData->installEventFilter(this);
    layout->addWidget(AdvImpData, 1);

    auto *note1 = new QLabel(TransferTexts::note1(), body);
    note1->setObjectName(QStringLiteral("Label1"));
    auto *note2 = new QLabel(TransferTexts::note2(), body);
    note2->setObjectName(QStringLiteral("Label2"));
    layout->addWidget(note1);
    layout->addWidget(note2);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const auto button = [&](const QString &name, const QString &text) {
        auto *b = new QPushButton(text, body);
        b->setObjectName(name);
        buttons->addWidget(b);
        return b;
    };
    btnExecute = button(QStringLiteral("btnExecute"), QStringLiteral("実行"));
    btnCommit = button(QStringLiteral("btnCommit"), QStringLiteral("コミット"));
    btnRollback = button(QStringLiteral("btnRollback"), QStringLiteral("ロールバック"));
    btnClose = button(QStringLiteral("btnClose"), QStringLiteral("キャンセル"));
    // Both stay off until a run finishes. FormCloseQuery reads the state of the commit button as
    // the sign that inserted rows await a decision.
    btnCommit->setEnabled(false);
    btnRollback->setEnabled(false);
    layout->addLayout(buttons);

    dxImpPopup = new QMenu(this);
    dxImpPopup->setObjectName(QStringLiteral("dxImpPopup"));
    const auto item = [&](const QString &name, const QString &text) {
        QAction *a = dxImpPopup->addAction(text);
        a->setObjectName(name);
        return a;
    };
    dxAdd = item(QStringLiteral("dxAdd"), TransferTexts::addRow());
    dxDel = item(QStringLiteral("dxDel"), TransferTexts::deleteRow());
    dxImpPopup->addSeparator();
    dxCut = item(QStringLiteral("dxCut"), QStringLiteral("切り取り"));
    dxCopy = item(QStringLiteral("dxCopy"), QStringLiteral("コピー"));
    dxPaste = item(QStringLiteral("dxPaste"), QStringLiteral("貼り付け"));
    dxDelete = item(QStringLiteral("dxDelete"), QStringLiteral("削除"));
    // Up and down are the buttons' own commands; they are not in the popup.
    dxUp = new QAction(TransferTexts::moveUp(), this);
    dxUp->setObjectName(QStringLiteral("dxUp"));
    dxDown = new QAction(TransferTexts::moveDown(), this);
    dxDown->setObjectName(QStringLiteral("dxDown"));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);

    connect(btnFileOpen, &QPushButton::clicked, this, &TfmTableImport::btnFileOpenClick);
    connect(btnExecute, &QPushButton::clicked, this, &TfmTableImport::btnExecuteClick);
    connect(btnCommit, &QPushButton::clicked, this, &TfmTableImport::btnCommitClick);
    connect(btnRollback, &QPushButton::clicked, this, &TfmTableImport::btnRollbackClick);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(Timer1, &QTimer::timeout, this, &TfmTableImport::Timer1Timer);
    connect(btnAdd, &QToolButton::clicked, this, &TfmTableImport::dxAddClick);
    connect(btnDel, &QToolButton::clicked, this, &TfmTableImport::dxDelClick);
    connect(btnUp, &QToolButton::clicked, this, &TfmTableImport::dxUpClick);
    connect(btnDown, &QToolButton::clicked, this, &TfmTableImport::dxDownClick);
    connect(dxAdd, &QAction::triggered, this, &TfmTableImport::dxAddClick);
    connect(dxDel, &QAction::triggered, this, &TfmTableImport::dxDelClick);
    connect(dxUp, &QAction::triggered, this, &TfmTableImport::dxUpClick);
    connect(dxDown, &QAction::triggered, this, &TfmTableImport::dxDownClick);
    connect(dxCut, &QAction::triggered, this, &TfmTableImport::dxCutClick);
    connect(dxCopy, &QAction::triggered, this, &TfmTableImport::dxCopyClick);
    connect(dxPaste, &QAction::triggered, this, &TfmTableImport::dxPasteClick);
    connect(dxDelete, &QAction::triggered, this, &TfmTableImport::dxDeleteClick);
    connect(AdvImpData, &QTableWidget::itemSelectionChanged, this, &TfmTableImport::selectionRules);
    // The position arrives in viewport coordinates, so it is mapped through the viewport and not
    // through the grid, whose origin lies at the headers.
    connect(AdvImpData, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { dxImpPopup->popup(AdvImpData->viewport()->mapToGlobal(at)); });

    FormCreate();
}

TfmTableImport::~TfmTableImport()
{
    delete m_box;
}

// Restores the stored settings, reads the table's columns and shapes the grid from them.
// ImportColumns stays fixed afterwards, and its order is the order of grid columns, pasted values
// and bind parameters alike.
void TfmTableImport::FormCreate()
{
    if (ShellWindow *shell = ShellWindow::current())
        shell->applyMenuLookTo(dxImpPopup);
    setWindowState(windowState() | Qt::WindowMaximized);
    Timer1->stop();
    Timer1->setInterval(3000);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor puts the cursor back on every way out, including an exception from the
    // dictionary query.
    struct Restore
    {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    const QString owner = m_ws->SelectedSchema;
    const QString table = m_ws->SelectedObject;
    lblTableName->setText(owner + u'.' + table);

    Registry reg;
    if (reg.openKey(registryKey(), true)) {
        // A missing value counts as 1, which checks the tab button. A number outside 0 to 3 is
        // ignored and leaves the Excel choice made in the constructor.
        const int kind = reg.readInteger(QStringLiteral("FileKind")).value_or(1);
        QRadioButton *kinds[] = {rbFileKind1, rbFileKind2, rbFileKind3, rbFileKind4};
        if (kind >= 0 && kind <= 3)
            kinds[kind]->setChecked(true);
        edtDelimiStr->setText(reg.readString(QStringLiteral("DelimiStr")));
    }

    ImportColumns.clear();
    OraQuery *q = m_ws->DictQuery;
    TfmSQLChild::openDictionaryQuery(q, dict::importColumns(owner, table));
    q->fetchRemaining();
    for (int row = 0; row < q->recordCount(); ++row)
        ImportColumns.append({q->displayText(row, 0), q->displayText(row, 1)});
    q->close();

    const int n = int(ImportColumns.size());
    // Column n, one past the last table column, holds the row's error text. It is hidden below,
    // and loops over table columns stop before it.
    AdvImpData->setColumnCount(n + 1);
    QStringList headers;
    for (const Transfer::ImportColumn &c : std::as_const(ImportColumns))
        headers << c.name;
    headers << QStringLiteral("結果");
    AdvImpData->setHorizontalHeaderLabels(headers);
    // A column is as wide as its name's CP932 bytes: a double-byte name gets two
    // digits per character, as it takes about that much room.
    for (int c = 0; c < n; ++c) {
        const QString &name = ImportColumns.at(c).name;
        // A name of four double-byte characters has 8 bytes and gets the width of 10 digits, the 2
        // extra being margin. A name that has no CP932 length is measured by its UTF-8 bytes
        // instead.
        const qsizetype bytes = Cp932::byteLength(name).value_or(name.toUtf8().size());
        AdvImpData->setColumnWidth(c, TfmSQLChild::MeasureDigitsWidth(AdvImpData->font(), int(bytes) + 2));
    }
    AdvImpData->setColumnHidden(n, true);
    AdvImpData->setItemDelegate(new RowDelegate(AdvImpData, n));
    AdvImpData->setRowCount(1);
    lblRecCnt->clear();
}

int TfmTableImport::recordCount() const
{
    return AdvImpData->rowCount();
}

QString TfmTableImport::errorText(int row) const
{
    return cellText(AdvImpData, row, int(ImportColumns.size()));
}

// The numbers are also the registry value and the index into the button array in FormCreate, so
// all three must change together: 0 comma, 1 tab, 2 user character, 3 Excel.
int TfmTableImport::fileKind() const
{
    if (rbFileKind1->isChecked())
        return 0;
    if (rbFileKind2->isChecked())
        return 1;
    if (rbFileKind3->isChecked())
        return 2;
    return 3;
}

// clearContents removes the items and keeps the headers. The hidden error column is emptied too,
// so no row of the new data starts out red because of an earlier run.
void TfmTableImport::resetGrid()
{
    AdvImpData->clearContents();
    AdvImpData->setRowCount(1);
}

// After a commit that removed all the rows the grid has none, and the label is then blank instead
// of showing a zero count.
void TfmTableImport::updateRecordCount()
{
    lblRecCnt->setText(AdvImpData->rowCount() < 1 ? QString()
                                                  : Transfer::recordsText(AdvImpData->rowCount()));
}

// ---- the wait box ----

void TfmTableImport::startBusy(int mode)
{
    WaitBoxMode = mode;
    WaitBoxShown = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QCoreApplication::processEvents();
    // A cancel left over from an earlier run would stop this one at its first check.
    m_ws->WaitCancelRequested = false;
    // The box comes up only after the timer's 3 seconds, so short work never shows it. The timer
    // needs the event loop, so it fires during one of the processEvents calls of the running work.
    Timer1->start();
    // The work pumps events while it runs; with body disabled, clicks and keys handled there
    // cannot start a second run or change the rows being read.
    body->setEnabled(false);
    AdvImpData->setUpdatesEnabled(false);
}

// Works whether or not the box ever appeared. Callers run it before they show a message, so the
// message does not meet a disabled dialog or a wait cursor.
void TfmTableImport::endBusy()
{
    AdvImpData->setUpdatesEnabled(true);
    if (m_box) {
        m_box->hide();
        delete m_box;
    }
    Timer1->stop();
    body->setEnabled(true);
    setFocus();
    // Pops every override cursor, because a caller such as btnExecuteClick may have pushed its own
    // before startBusy pushed another.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

// Runs inside the event pumping of the work in progress. It swaps the wait cursor for a normal
// one, since the user now has a button to click, and builds a fresh box with the counters hidden
// until the work has numbers to show.
void TfmTableImport::Timer1Timer()
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    WaitBoxShown = true;
    delete m_box;
    m_box = new TfmWaitMsg(this);
    m_box->Label1->hide();
    m_box->pbWait->hide();
    m_box->Label3->move(m_box->Label3->x(), m_box->Label1->y() + m_box->Label1->height() + 6);
    const auto place = [this](int height, int cancelTop, const QString &text) {
        m_box->resize(m_box->width(), height);
        m_box->btnCancel->move(m_box->btnCancel->x(), cancelTop);
        m_box->Label2->setText(text);
    };
    if (WaitBoxMode == 1) {
        place(136, 76, TransferTexts::importingWait());
    } else if (WaitBoxMode == 2) {
        place(120, 60, TransferTexts::checkingWait());
        m_box->resize(288, m_box->height());
        m_box->btnCancel->move(108, m_box->btnCancel->y());
    } else {
        place(120, 60, TransferTexts::openingWait());
    }
    TfmSQLChild *ws = m_ws;
    // Cancel only raises a flag. The reading and import loops look at it between records and do
    // the stopping and cleaning up themselves.
    connect(m_box->btnCancel, &QPushButton::clicked, this, [ws] { ws->WaitCancelRequested = true; });
    m_box->show();
    Timer1->stop();
}

// ---- reading files ----

void TfmTableImport::btnFileOpenClick()
{
    const int kind = fileKind();
    FileChooser::Request request;
    request.title = TransferTexts::openTitle();
    if (kind == 3) {
        request.filter = TransferTexts::excelFilter();
        request.defaultSuffix = QStringLiteral("xlsx");
    } else {
        request.filter = TransferTexts::textFilter();
    }
    const QString path = FileChooser::choose(this, request);
    if (path.isEmpty())
        return;
    readFile(path);
}

// Checks come before the path is shown and the grid touched, so a refused file leaves the records
// as they were. A path that does not exist also clears the path box; the other refusals leave its
// text alone.
void TfmTableImport::readFile(const QString &path)
{
    const int kind = fileKind();
    if (kind == 2 && edtDelimiStr->text().isEmpty()) {
        MessageBoxes::warning(this, TransferTexts::noDelimiter());
        return;
    }
    if (!QFileInfo::exists(path)) {
        MessageBoxes::warning(this, TransferTexts::fileNotFound());
        edtFilePath->clear();
        return;
    }
    const QString suffix = QFileInfo(path).suffix();
    if (kind == 3 && suffix.compare(QLatin1String("xls"), Qt::CaseInsensitive) != 0 &&
        suffix.compare(QLatin1String("xlsx"), Qt::CaseInsensitive) != 0) {
        MessageBoxes::warning(this, TransferTexts::notExcel());
        return;
    }
    edtFilePath->setText(path);
    if (kind == 3) {
        readExcel(path);
        return;
    }
    // front() needs at least one character; for kind 2 the check at the top has already turned
    // away an empty delimiter.
    const QChar delimiter = kind == 0 ? u',' : kind == 1 ? u'\t' : edtDelimiStr->text().front();
    readText(path, delimiter);
}

void TfmTableImport::readExcel(const QString &path)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    xlsx::ReadOptions options;
    // Cells go to the database as string binds, so the reader is given the session's own date
    // format.
    options.dateFormat = m_ws->Session->dateFormat();
    QString error;
    // The sheet is read completely before the grid is reset, so a failed read leaves the earlier
    // records in place.
    const std::optional<xlsx::SheetCells> cells = xlsx::readImportSheetCells(path, options, &error);
    QApplication::restoreOverrideCursor();
    if (!cells) {
        MessageBoxes::warning(this, TransferTexts::openFailed() + u'\n' + error);
        return;
    }
    // Every record row is emptied first: rows of an earlier read never go into the
    // table with the new sheet.
    resetGrid();
    pasteCells(*cells);
    updateRecordCount();
}

// Works in two phases: decoding and the quote check leave the grid alone, then the grid is emptied
// and the parsed records go in. A failure in the first phase keeps the old records; a format error
// or cancel in the second leaves one blank row.
void TfmTableImport::readText(const QString &path, QChar delimiter)
{
    startBusy(2);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        endBusy();
        MessageBoxes::warning(this, TransferTexts::cannotOpen(file.errorString()));
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    const ImportText::Decoded decoded = ImportText::decode(bytes);
    if (!decoded.ok()) {
        endBusy();
        MessageBoxes::warning(this,
                              TransferTexts::openFailed() + u'\n' + TransferTexts::notCp932(decoded.badLine));
        return;
    }
    QCoreApplication::processEvents();
    if (m_ws->WaitCancelRequested) {
        endBusy();
        return;
    }
    // A quoted value needs an opening and a closing quote, and a quote inside it is doubled, so a
    // well-formed text has an even count: \"a\"\"b\" has 4. An odd count means one was left open.
    if (ImportText::quoteCount(decoded.text) % 2 != 0) {
        endBusy();
        MessageBoxes::warning(this, TransferTexts::badFormat());
        return;
    }

    lblRecCnt->clear();
    resetGrid();
    // The mode serves a box the timer has yet to build. A box already on screen was laid out for
    // the checking phase and is changed by hand just below.
    WaitBoxMode = 0;
    if (m_box && m_box->isVisible()) {
        m_box->resize(m_box->width(), 120);
        m_box->btnCancel->move(m_box->btnCancel->x(), 60);
        m_box->Label2->setText(TransferTexts::openingWait());
    }
    const int n = int(ImportColumns.size());
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    // The callback has two jobs: it refreshes the counter and pumps events at most every 20 ms,
    // and its return value tells the parser whether to go on. False, after a cancel, ends the
    // parse.
    const ImportText::Parsed parsed =
        ImportText::parseDelimited(decoded.text, delimiter, n, [&](qsizetype records) {
            if (m_box && m_box->isVisible()) {
                m_box->Label1->show();
                m_box->Label1->setText(TransferTexts::processedCount(Transfer::groupedCount(records)));
            }
            if (sinceEvents.elapsed() >= 20) {
                QCoreApplication::processEvents();
                sinceEvents.restart();
            }
            return !m_ws->WaitCancelRequested;
        });
    if (!parsed.formatError && !parsed.cancelled && !parsed.records.isEmpty()) {
        // The rows must exist before their items are set. Empty values get no item, which keeps
        // the grid sparse and quick to fill.
        AdvImpData->setRowCount(int(parsed.records.size()));
        for (int row = 0; row < parsed.records.size(); ++row) {
            const QStringList &values = parsed.records.at(row);
            for (int c = 0; c < values.size(); ++c)
                if (!values.at(c).isEmpty())
                    AdvImpData->setItem(row, c, new QTableWidgetItem(values.at(c)));
        }
    }
    endBusy();
    if (Settings.Beep1)
        Desktop::beep();
    if (parsed.formatError) {
        MessageBoxes::warning(this, TransferTexts::badFormat());
        return;
    }
    updateRecordCount();
}

// ---- editing the grid ----

void TfmTableImport::pasteText(const QString &text, int row, int column)
{
    const int n = int(ImportColumns.size());
    const QList<QStringList> cells = ImportText::pasteCells(text);
    if (row + cells.size() > AdvImpData->rowCount())
        AdvImpData->setRowCount(row + int(cells.size()));
    for (int r = 0; r < cells.size(); ++r)
        for (int c = 0; c < cells.at(r).size() && column + c < n; ++c)
            setCellText(AdvImpData, row + r, column + c, cells.at(r).at(c));
}

void TfmTableImport::pasteCells(const xlsx::SheetCells &cells)
{
    // As a paste of the sheet from the first record row: columns beyond the grid's are
    // dropped, and rows are added down to the last one that gives the grid a value, so
    // the grid grows with what the sheet holds, never with where a stray cell lies.
    const int n = int(ImportColumns.size());
    // Rows come in ascending order and so do the columns in a row, so begin() is the leftmost
    // cell. With n = 3 and cells at row 0 column 0 and row 9 column 7, row 9 gives nothing to the
    // grid and lastRow stays 0.
    int lastRow = -1;
    for (const auto &[row, line] : cells)
        if (!line.empty() && line.begin()->first < n)
            lastRow = row;
    if (lastRow < 0)
        return;
    if (lastRow + 1 > AdvImpData->rowCount())
        AdvImpData->setRowCount(lastRow + 1);
    for (const auto &[row, line] : cells) {
        if (row > lastRow)
            break;
        for (const auto &[column, text] : line) {
            if (column >= n)
                break;
            setCellText(AdvImpData, row, column, text);
        }
    }
}

void TfmTableImport::dxAddClick()
{
    // The execute button is off while a finished run awaits commit or rollback. The rows must then
    // keep matching their results, because the commit decides by the error column which rows leave
    // the grid.
    if (!btnExecute->isEnabled())
        return;
    AdvImpData->setRowCount(AdvImpData->rowCount() + 1);
    AdvImpData->setCurrentCell(AdvImpData->rowCount() - 1, 0);
    updateRecordCount();
}

void TfmTableImport::dxDelClick()
{
    if (!btnExecute->isEnabled())
        return;
    const int n = int(ImportColumns.size());
    // The last remaining row is blanked and not removed, so there is still a row to type into.
    if (AdvImpData->rowCount() == 1) {
        for (int c = 0; c < n; ++c)
            setCellText(AdvImpData, 0, c, QString());
    } else {
        const QList<QTableWidgetSelectionRange> ranges = AdvImpData->selectedRanges();
        int top = AdvImpData->currentRow();
        int bottom = top;
        if (!ranges.isEmpty()) {
            top = ranges.first().topRow();
            bottom = ranges.first().bottomRow();
        }
        AdvImpData->setUpdatesEnabled(false);
        // Going from the bottom up keeps the remaining indexes valid: for rows 2 to 4 it removes
        // 4, 3 and 2. With no current row and no selection both bounds are -1 and nothing is
        // removed.
        for (int r = bottom; r >= top && r >= 0; --r)
            AdvImpData->removeRow(r);
        if (AdvImpData->rowCount() == 0)
            AdvImpData->setRowCount(1);
        AdvImpData->setUpdatesEnabled(true);
    }
    updateRecordCount();
}

// Swaps the current record with the one above it, and only for a single selected row. The loop
// runs over the hidden column as well, so the error text moves with its record.
void TfmTableImport::dxUpClick()
{
    if (!btnExecute->isEnabled() || AdvImpData->rowCount() < 2)
        return;
    const QList<QTableWidgetSelectionRange> ranges = AdvImpData->selectedRanges();
    const int row = AdvImpData->currentRow();
    if (row <= 0 || (!ranges.isEmpty() && (ranges.size() > 1 || ranges.first().rowCount() > 1)))
        return;
    // Ends the edit before the swap, so the typed text goes to the record it was typed in and not
    // to the one that takes its place.
    static_cast<ImportGrid *>(AdvImpData)->endEdit();
    for (int c = 0; c < AdvImpData->columnCount(); ++c) {
        // takeItem hands the item over without deleting it. Both cells are emptied before either
        // is filled, since setItem deletes an item still in the target cell. A cell without an
        // item gives null and leaves a gap at the other end.
        QTableWidgetItem *a = AdvImpData->takeItem(row, c);
        QTableWidgetItem *b = AdvImpData->takeItem(row - 1, c);
        if (a)
            AdvImpData->setItem(row - 1, c, a);
        if (b)
            AdvImpData->setItem(row, c, b);
    }
    AdvImpData->setCurrentCell(row - 1, 0);
}

// The mirror of dxUpClick: the same swap with the row below, refused on the last row.
void TfmTableImport::dxDownClick()
{
    if (!btnExecute->isEnabled() || AdvImpData->rowCount() < 2)
        return;
    const QList<QTableWidgetSelectionRange> ranges = AdvImpData->selectedRanges();
    const int row = AdvImpData->currentRow();
    if (row < 0 || row + 1 >= AdvImpData->rowCount() ||
        (!ranges.isEmpty() && (ranges.size() > 1 || ranges.first().rowCount() > 1)))
        return;
    static_cast<ImportGrid *>(AdvImpData)->endEdit();
    for (int c = 0; c < AdvImpData->columnCount(); ++c) {
        QTableWidgetItem *a = AdvImpData->takeItem(row, c);
        QTableWidgetItem *b = AdvImpData->takeItem(row + 1, c);
        if (a)
            AdvImpData->setItem(row + 1, c, a);
        if (b)
            AdvImpData->setItem(row, c, b);
    }
    AdvImpData->setCurrentCell(row + 1, 0);
}

// Runs on each selection change and from setEditing. One column of an unsupported type in the
// selection is enough to switch off cut, paste, delete and cell editing; copy stays available, as
// it changes nothing. An empty selection counts as supported.
void TfmTableImport::selectionRules()
{
    bool supported = true;
    const QList<QTableWidgetSelectionRange> ranges = AdvImpData->selectedRanges();
    for (const QTableWidgetSelectionRange &range : ranges)
        for (int c = range.leftColumn(); c <= range.rightColumn() && c < ImportColumns.size(); ++c)
            if (!Transfer::isSupportedType(ImportColumns.at(c).dataType))
                supported = false;
    dxCut->setEnabled(supported);
    dxPaste->setEnabled(supported);
    dxDelete->setEnabled(supported);
    AdvImpData->setEditTriggers(supported && m_editing
                                    ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                          QAbstractItemView::AnyKeyPressed
                                    : QAbstractItemView::NoEditTriggers);
}

// Goes through selectionRules so that turning editing on does not open a selected column whose
// type is unsupported.
void TfmTableImport::setEditing(bool on)
{
    m_editing = on;
    selectionRules();
}

// Joins cells with tabs and ends every line, the last included, with CR LF: a 2 by 2 block becomes
// a, tab, b, CR LF, c, tab, d, CR LF. Cells without an item copy as empty text.
void TfmTableImport::dxCopyClick()
{
    const QList<QTableWidgetSelectionRange> ranges = AdvImpData->selectedRanges();
    if (ranges.isEmpty())
        return;
    const QTableWidgetSelectionRange range = ranges.first();
    QString text;
    for (int r = range.topRow(); r <= range.bottomRow(); ++r) {
        for (int c = range.leftColumn(); c <= range.rightColumn(); ++c) {
            if (c > range.leftColumn())
                text += u'\t';
            text += cellText(AdvImpData, r, c);
        }
        text += QStringLiteral("\r\n");
    }
    QGuiApplication::clipboard()->setText(text);
}

// Blanks the selected cells and keeps their rows, unlike dxDelClick, which removes rows. The error
// column lies beyond the limit, so the mark of a failed row remains.
void TfmTableImport::dxDeleteClick()
{
    const int n = int(ImportColumns.size());
    for (const QTableWidgetSelectionRange &range : AdvImpData->selectedRanges())
        for (int r = range.topRow(); r <= range.bottomRow(); ++r)
            for (int c = range.leftColumn(); c <= range.rightColumn() && c < n; ++c)
                setCellText(AdvImpData, r, c, QString());
}

void TfmTableImport::dxCutClick()
{
    dxCopyClick();
    dxDeleteClick();
}

void TfmTableImport::dxPasteClick()
{
    // Without a current cell Qt reports -1 for both; the paste then starts at the first cell.
    const int row = std::max(0, AdvImpData->currentRow());
    const int column = std::max(0, AdvImpData->currentColumn());
    pasteText(QGuiApplication::clipboard()->text(), row, column);
    updateRecordCount();
}

bool TfmTableImport::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == AdvImpData && event->type() == QEvent::KeyPress && AdvImpData->rowCount() > 0) {
        auto *key = static_cast<QKeyEvent *>(event);
        QAction *action = nullptr;
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier)
            action = dxDelete;
        else if (key->matches(QKeySequence::Copy))
            action = dxCopy;
        else if (key->matches(QKeySequence::Paste))
            action = dxPaste;
        else if (key->matches(QKeySequence::Cut))
            action = dxCut;
        if (action) {
            if (action->isEnabled()) {
                QApplication::setOverrideCursor(Qt::WaitCursor);
                action->trigger();
                QApplication::restoreOverrideCursor();
            }
            // The key is consumed even when its action is disabled. Passed on, it would reach the
            // grid's own key handling and get round the rules of selectionRules.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- the import run ----

void TfmTableImport::setButtonsAfterRun(bool finished)
{
    btnExecute->setEnabled(!finished);
    btnCommit->setEnabled(finished);
    btnRollback->setEnabled(finished);
    setEditing(!finished);
}

// Inserts each grid row with one prepared statement and records the outcome per row. A row the
// database refuses does not stop the run; a cancel or any other failure rolls the transaction
// back. Nothing is committed here, as that is left to the user.
void TfmTableImport::btnExecuteClick()
{
    if (AdvImpData->rowCount() == 0) {
        MessageBoxes::warning(this, TransferTexts::noImportRows());
        return;
    }
    // Takes in a value still being typed, which would otherwise be missing from the insert.
    static_cast<ImportGrid *>(AdvImpData)->endEdit();
    const QString question = Transfer::hasUnsupported(ImportColumns)
                                 ? TransferTexts::importUnsupportedQuestion()
                                 : TransferTexts::importQuestion();
    if (MessageBoxes::confirmYesNo(this, question) != MessageBoxes::Answer::Yes)
        return;

    OraSession *session = m_ws->Session;
    OraQuery *q = m_ws->DictQuery;
    const int n = int(ImportColumns.size());
    const int rows = AdvImpData->rowCount();
    int errors = 0;
    int done = 0;
    bool cancelled = false;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    try {
        // A transaction that is already open is joined, and the later commit or rollback then
        // covers its earlier work too.
        if (!session->inTransaction())
            session->startTransaction();
        // The values travel as binds: a cell never becomes SQL text.
        q->close();
        q->setSql(Transfer::insertStatement(m_ws->SelectedSchema, m_ws->SelectedObject, ImportColumns));
        q->params().clear();
        // Parameters are named 1 to n after the column positions, while the row loop reaches them
        // by index from 0. The statement must therefore list them in the order of ImportColumns.
        for (int c = 0; c < n; ++c)
            q->paramByName(QString::number(c + 1)).dataType = OraParam::DataType::String;
        startBusy(1);
        QElapsedTimer sinceEvents;
        sinceEvents.start();
        for (int row = 0; row < rows; ++row) {
            for (int c = 0; c < n; ++c)
                q->params()[c].value =
                    Transfer::bindValue(ImportColumns.at(c).dataType, cellText(AdvImpData, row, c));
            // Checked before the insert, so the row at hand is not sent once a cancel is seen. The
            // rows already inserted are undone by the rollback after the loop.
            if (m_ws->WaitCancelRequested) {
                cancelled = true;
                break;
            }
            QString error;
            // Only database errors belong to a row. Oracle undoes just the failed statement, so
            // the rows inserted before it stay in the transaction. Other exceptions go to the
            // outer handler and end the run.
            try {
                q->execute();
            } catch (const OraDbException &e) {
                error = Transfer::rowErrorText(e.message());
                ++errors;
            }
            // An empty text matters as well: it clears the mark a row kept from an earlier run, so
            // a corrected row loses its red colour and is taken as imported by the commit.
            setCellText(AdvImpData, row, n, error);
            // The row's hint is its error text; a row without one keeps none (a cell's
            // data change costs the view a round, so only real changes are made).
            for (int c = 0; c < n; ++c) {
                QTableWidgetItem *item = AdvImpData->item(row, c);
                if (!item && !error.isEmpty()) {
                    item = new QTableWidgetItem;
                    AdvImpData->setItem(row, c, item);
                }
                if (item && item->toolTip() != error)
                    item->setToolTip(error);
            }
            // Failed rows count as processed: 100 rows with 3 refusals end as 100 processed and 3
            // errors.
            ++done;
            // Events every 20 ms: the box and its cancel button stay alive without a
            // round through the event loop per row.
            if (sinceEvents.elapsed() >= 20) {
                // The counters change on screen only when it repaints.
                if (m_box && m_box->isVisible()) {
                    m_box->Label1->show();
                    m_box->Label3->show();
                    m_box->Label1->setText(TransferTexts::processedCount(Transfer::groupedCount(done)));
                    m_box->Label3->setText(TransferTexts::errorCount(Transfer::groupedCount(errors)));
                }
                QCoreApplication::processEvents();
                sinceEvents.restart();
            }
        }
        if (m_box && m_box->isVisible()) {
            m_box->Label1->setText(TransferTexts::processedCount(Transfer::groupedCount(done)));
            m_box->Label3->setText(TransferTexts::errorCount(Transfer::groupedCount(errors)));
        }
        // The same query object serves the dictionary reads, so it is handed back closed and
        // without this statement's binds.
        q->params().clear();
        q->close();
        if (cancelled)
            session->rollback();
        // body is still disabled here. Qt remembers the state set on each button and applies it
        // when endBusy enables the parent.
        setButtonsAfterRun(!cancelled);
    } catch (const std::exception &e) {
        q->params().clear();
        q->close();
        // The rollback can fail too, for instance on a lost connection. Its exception is swallowed
        // so that the dialog is unlocked and the first error is the one reported.
        try {
            if (session->inTransaction())
                session->rollback();
        } catch (const std::exception &) {
        }
        endBusy();
        setButtonsAfterRun(false);
        const auto *oraError = dynamic_cast<const OraDbException *>(&e);
        MessageBoxes::warning(this, TransferTexts::importFailed() + u'\n' +
                                        (oraError ? oraError->message() : QString::fromUtf8(e.what())));
        return;
    }
    endBusy();
    // Red text depends on the hidden error column, and a change there does not by itself repaint
    // the row's visible cells.
    AdvImpData->viewport()->update();
    if (Settings.Beep1)
        Desktop::beep();
    if (cancelled)
        MessageBoxes::information(this, TransferTexts::importCancelled());
    else if (errors > 0)
        MessageBoxes::warning(this, TransferTexts::importDone() + QStringLiteral("\n\n") +
                                        TransferTexts::errorCount(Transfer::groupedCount(errors)));
    else
        MessageBoxes::information(this, TransferTexts::importDone());
}

// On success the busy cursor is left on, and the caller must restore it once its own follow-up is
// done. On failure the transaction is rolled back, the cursor restored and the error shown before
// false is returned.
bool TfmTableImport::commitImport(OraSession *session)
{
    QApplication::setOverrideCursor(Qt::BusyCursor);
    try {
        session->commit();
    } catch (const std::exception &e) {
        try {
            if (session->inTransaction())
                session->rollback();
        } catch (const std::exception &) {
        }
        QApplication::restoreOverrideCursor();
        const auto *oraError = dynamic_cast<const OraDbException *>(&e);
        MessageBoxes::warning(this, TransferTexts::commitFailed() + u'\n' +
                                        (oraError ? oraError->message() : QString::fromUtf8(e.what())));
        return false;
    }
    return true;
}

void TfmTableImport::btnCommitClick()
{
    OraSession *session = m_ws->Session;
    if (!session->inTransaction())
        return;
    if (!commitImport(session))
        return;
    // The rows that went in leave the grid; the failed ones stay to be corrected.
    const int n = int(ImportColumns.size());
    AdvImpData->setUpdatesEnabled(false);
    // From the last row to the first, each run of imported rows in one removal.
    for (int r = AdvImpData->rowCount() - 1; r >= 0;) {
        if (!cellText(AdvImpData, r, n).isEmpty()) {
            --r;
            continue;
        }
        // With 6 rows and an error in row 2, the first run found is rows 3 to 5 and goes in one
        // call; row 2 is skipped, then rows 0 and 1 go together. Working upwards leaves the
        // indexes still to be visited unchanged.
        int first = r;
        while (first > 0 && cellText(AdvImpData, first - 1, n).isEmpty())
            --first;
        AdvImpData->model()->removeRows(first, r - first + 1);
        r = first - 1;
    }
    AdvImpData->setUpdatesEnabled(true);
    // Opens the grid again, so the failed rows left in it can be corrected and executed.
    setButtonsAfterRun(false);
    updateRecordCount();
    QApplication::restoreOverrideCursor();
    if (Settings.Beep1)
        Desktop::beep();
    MessageBoxes::information(this, TransferTexts::committed());
}

// Undoes the inserts but keeps every row in the grid, so the same records can be corrected and run
// again. Error marks stay until the next run rewrites them.
void TfmTableImport::btnRollbackClick()
{
    OraSession *session = m_ws->Session;
    if (!session->inTransaction())
        return;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    session->rollback();
    setButtonsAfterRun(false);
    QApplication::restoreOverrideCursor();
    if (Settings.Beep1)
        Desktop::beep();
    MessageBoxes::information(this, TransferTexts::rolledBack());
}

// ---- closing ----

bool TfmTableImport::FormCloseQuery()
{
    if (!btnCommit->isEnabled())
        return true;
    const MessageBoxes::Answer answer =
        MessageBoxes::confirmYesNoCancel(this, TransferTexts::commitQuestion());
    if (answer == MessageBoxes::Answer::No)
        return true;
    if (answer != MessageBoxes::Answer::Yes)
        return false;
    OraSession *session = m_ws->Session;
    if (!session->inTransaction())
        return true;
    if (!commitImport(session))
        return false;
    QApplication::restoreOverrideCursor();
    if (Settings.Beep1)
        Desktop::beep();
    MessageBoxes::information(this, TransferTexts::committed());
    setButtonsAfterRun(false);
    return true;
}

// Rolls back whatever transaction the session still has open, which is how the No answer discards
// the rows. A failing rollback is swallowed so that the settings below are still saved for the
// next FormCreate.
void TfmTableImport::FormClose()
{
    OraSession *session = m_ws->Session;
    if (session && session->inTransaction()) {
        QApplication::setOverrideCursor(Qt::BusyCursor);
        try {
            session->rollback();
        } catch (const std::exception &) {
        }
        QApplication::restoreOverrideCursor();
    }
    Registry reg;
    if (reg.openKey(registryKey(), true)) {
        reg.writeInteger(QStringLiteral("FileKind"), fileKind());
        reg.writeString(QStringLiteral("DelimiStr"), edtDelimiStr->text());
    }
}

void TfmTableImport::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
    // done() hides the dialog and emits its finished signal. Calling reject() here would lead back
    // to close() and into this handler again.
    QDialog::done(QDialog::Rejected);
}

// Escape arrives here. QDialog's own version would hide the dialog at once; going through close()
// makes it ask about uncommitted rows and save the settings like any other way of closing.
void TfmTableImport::reject()
{
    close();
}
