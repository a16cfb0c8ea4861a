/*
 * Lists indexes with their usage monitoring state, filtered by a table and an index combo, and
 * switches monitoring on or off for the selected rows. FormCreate takes the starting choice from
 * the worksheet's object tree, fills the combos and reads the list; after that a combo change or a
 * run of start or end statements reads it again through LoadIndexList. The reads and statements
 * share the worksheet's DictQuery, so the combo handlers, the start and end buttons and the row
 * hint do nothing once the worksheet is gone. Loading keeps the combo handlers quiet during
 * set-up, and m_closed lets the window size be stored once.
 */
#include "tools/IndexMonitoring.h"

#include "app/SQLMain.h"
#include "core/Settings.h"
#include "dictionary/StatisticsStatements.h"
#include "objcmd/DictReader.h"
#include "objcmd/DropCommands.h"
#include "objcmd/ToolWindows.h"
#include "oradb/OraQuery.h"
#include "platform/MessageBoxes.h"
#include "tools/ListSheetExport.h"
#include "tools/StatisticsRules.h"
#include "tools/StatisticsWidgets.h"
#include "worksheet/SQLChild.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

TfmIndexMonitoring *fmIndexMonitoring = nullptr;

namespace {

const QString kCaption = QStringLiteral("インデックス利用状況");
// The key and form name under which the window size is read in FormCreate and written in
// FormClose; both calls must use the same pair, or the stored size is not found again.
const QString kKeyName = QStringLiteral("IndexMonitoring");
const QString kFormName = QStringLiteral("fmIndexMonitoring");
constexpr int kDefaultHeight = 535;
constexpr int kDefaultWidth = 675;
constexpr int kFontSize = 10;
// The dynamic property that tells the two monitoring buttons apart in btnStartClick, which serves
// both.
const char *const kTag = "Tag";

// Takes the first cell of each row, in the order read; a row without cells gives an empty string,
// not an error.
QStringList firstColumn(const objcmd::DictRows &rows)
{
    QStringList names;
    for (const QStringList &row : rows.rows)
        names << row.value(0);
    return names;
}

// Chooses text in the combo when it is listed; the signals held back.
void chooseListed(QComboBox *combo, const QString &text)
{
    // An empty or unlisted text leaves the combo as it is. The match is exact and case-sensitive,
    // so "emp" does not choose "EMP".
    const int at = text.isEmpty() ? -1 : combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (at < 0)
        return;
    // Without the blocker the new index would emit currentTextChanged and start another read of
    // the list.
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(at);
}

} // namespace

TfmIndexMonitoring::TfmIndexMonitoring(TfmSQLChild *worksheet, QWidget *owner)
    : QDialog(owner), m_worksheet(worksheet)
{
    setObjectName(kFormName);
    setWindowTitle(kCaption);
    setModal(true);
    // Set before FormCreate, so the global already points here while the first reads run.
    fmIndexMonitoring = this;
    // The order matters: dxIndexListGetStateIndex returns a position in this list.
    ImageList1 = {QIcon(QStringLiteral(":/tree/state05.png")), QIcon(QStringLiteral(":/tree/state09.png"))};
    buildControls();
    FormCreate();
}

TfmIndexMonitoring::~TfmIndexMonitoring()
{
    // Covers a window deleted without passing through done. The comparison keeps a window from
    // clearing the pointer of another one made after it.
    if (fmIndexMonitoring == this)
        fmIndexMonitoring = nullptr;
}

void TfmIndexMonitoring::registerWindow()
{
    // The factory is registered even without a main window; the two commands need fmSQLMain, so
    // they get their handlers only when it exists at the time of this call.
    objcmd::registerToolWindow(objcmd::ToolWindowKind::IndexMonitoring,
                               [](TfmSQLChild *worksheet, QWidget *owner) -> QDialog * {
                                   return new TfmIndexMonitoring(worksheet, owner);
                               });
    if (!fmSQLMain)
        return;
    fmSQLMain->setCommandHandler(QStringLiteral("dxTblIdxMonitoring"), objcmd::indexMonitoringHandler());
    fmSQLMain->setCommandHandler(QStringLiteral("dxIndexMonitoring"), objcmd::indexMonitoringHandler());
}

// ---- controls ----

void TfmIndexMonitoring::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    Label2 = new QLabel(QStringLiteral("テーブル名 ： "), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    cmbTable = statistics::makeNameCombo(this, QStringLiteral("cmbTable"), 16);
    Label1 = new QLabel(QStringLiteral("インデックス名 ： "), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    cmbIndex = statistics::makeNameCombo(this, QStringLiteral("cmbIndex"), 16);
    top->addWidget(Label2);
    top->addWidget(cmbTable, 1);
    top->addWidget(Label1);
    top->addWidget(cmbIndex, 1);
    layout->addLayout(top);

    dxIndexList = new QTreeWidget(this);
    dxIndexList->setObjectName(QStringLiteral("dxIndexList"));
    dxIndexList->setColumnCount(ColumnCount);
    dxIndexList->setHeaderLabels({QStringLiteral("インデックス名"), QStringLiteral("テーブル名"),
                                  QStringLiteral("状態"), QStringLiteral("利用状況"),
                                  QStringLiteral("監視開始日時"), QStringLiteral("監視終了日時"), QString()});
    // The constraint flag stays in the row as a hidden last column. It chooses the icon and is
    // left out of the export, whose loops stop before dxConstraint.
    dxIndexList->setColumnHidden(dxConstraint, true);
    // One width for each visible column, dxIndexName to dxEndMonitoring. A column added before
    // dxConstraint needs an entry here too, or the loop reads past the array.
    const int widths[] = {152, 132, 47, 71, 128, 128};
    for (int c = 0; c < dxConstraint; ++c)
        dxIndexList->setColumnWidth(c, widths[c]);
    dxIndexList->setRootIsDecorated(false);
    dxIndexList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    dxIndexList->setSelectionBehavior(QAbstractItemView::SelectRows);
    dxIndexList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dxIndexList->setAllColumnsShowFocus(true);
    dxIndexList->setUniformRowHeights(true);
    dxIndexList->setItemDelegate(new statistics::FixedRowHeight(dxIndexList));
    dxIndexList->setIconSize(QSize(16, 16));
    QFont font = dxIndexList->font();
    font.setPointSize(kFontSize);
    dxIndexList->setFont(font);
    dxIndexList->header()->setFont(font);
    dxIndexList->header()->setSectionsMovable(true);
    dxIndexList->header()->setSectionsClickable(true);
    dxIndexList->header()->setSortIndicatorShown(false);
    // A scroll area gets its tooltip events on the viewport, so the filter has to sit there and
    // not on the tree itself.
    dxIndexList->viewport()->installEventFilter(this);
    connect(dxIndexList->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        // The server's order stands until a header is clicked; each click turns it.
        QHeaderView *header = dxIndexList->header();
        const Qt::SortOrder order = header->isSortIndicatorShown() &&
                                            header->sortIndicatorSection() == column &&
                                            header->sortIndicatorOrder() == Qt::AscendingOrder
                                        ? Qt::DescendingOrder
                                        : Qt::AscendingOrder;
        header->setSortIndicatorShown(true);
        header->setSortIndicator(column, order);
        // Sorts the rows present now, once, by their cell text. Sorting is not switched on for the
        // tree, so rows loaded later come in the order the server returns them.
        dxIndexList->sortItems(column, order);
    });
    layout->addWidget(dxIndexList, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    const auto button = [this, bottom](const QString &text, const QString &name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        // Without this a dialog makes its push buttons auto-default, and Enter in a combo could
        // press one of them.
        b->setAutoDefault(false);
        bottom->addWidget(b);
        return b;
    };
    btnExcel = button(QStringLiteral("Excel出力"), QStringLiteral("btnExcel"));
    btnStart = button(QStringLiteral("監視開始"), QStringLiteral("btnStart"));
    btnEnd = button(QStringLiteral("監視終了"), QStringLiteral("btnEnd"));
    btnCancel = button(QStringLiteral("キャンセル"), QStringLiteral("btnCancel"));
    // Tag 0 means start and 1 means end; btnStartClick reads nothing else to decide which
    // statement to run.
    btnStart->setProperty(kTag, 0);
    btnEnd->setProperty(kTag, 1);
    layout->addLayout(bottom);

    connect(btnExcel, &QPushButton::clicked, this, &TfmIndexMonitoring::btnExcelClick);
    connect(btnStart, &QPushButton::clicked, this, [this] { btnStartClick(btnStart); });
    connect(btnEnd, &QPushButton::clicked, this, [this] { btnStartClick(btnEnd); });
    connect(btnCancel, &QPushButton::clicked, this, &TfmIndexMonitoring::btnCancelClick);
    // Chosen or typed, every change of a combo runs its handler.
    connect(cmbTable, &QComboBox::currentTextChanged, this, &TfmIndexMonitoring::cmbTableChange);
    connect(cmbIndex, &QComboBox::currentTextChanged, this, &TfmIndexMonitoring::cmbIndexChange);
}

// ---- opening ----

void TfmIndexMonitoring::FormCreate()
{
    objcmd::HourglassCursor hourglass;
    // The combo handlers return at once while this is set, so filling and choosing below cannot
    // start reads of their own; the list is read once, at the end.
    Loading = true;
    try {
        TfmSQLChild *w = m_worksheet;
        // The tree may be missing or have no current item. The context is then worked out from
        // level 0, empty texts and the worksheet's selected schema and object.
        const QTreeWidgetItem *node = w && w->dxObjTree ? w->dxObjTree->currentItem() : nullptr;
        const int level = node ? TfmSQLChild::objTreeLevel(node) : 0;
        const statistics::UsageContext context = statistics::usageContext(
            node ? node->text(TfmSQLChild::dxObjType) : QString(), level,
            node && node->parent() ? node->parent()->text(TfmSQLChild::dxObjName) : QString(),
            w ? w->SelectedSchema : QString(), w ? w->SelectedObject : QString());
        TableMode = context.tableMode;
        OwnerName = context.ownerName;
        InitialIndex = context.initialIndex;
        InitialTable = context.initialTable;
        if (w) {
            // The table combo comes first, because the choices made below look a name up in its
            // list.
            statistics::fillNameCombo(cmbTable, firstColumn(objcmd::readDictionary(
                                                    w->DictQuery, dict::usageTableNames(OwnerName))));
            // Opened for a table: the table is chosen and the index combo holds the names read for
            // that table.
            if (TableMode == 1) {
                chooseListed(cmbTable, InitialTable);
                statistics::fillNameCombo(cmbIndex,
                                          firstColumn(objcmd::readDictionary(
                                              w->DictQuery, dict::usageIndexNames(OwnerName, InitialTable))));
            } else {
                if (!InitialIndex.isEmpty()) {
                    // Opened for an index: its table is looked up first and chosen, so that
                    // tableChoice() below narrows the index combo to that table. With no initial
                    // index the combo is filled for whatever the table combo shows.
                    InitialTable =
                        objcmd::readDictionary(w->DictQuery, dict::usageIndexTable(OwnerName, InitialIndex))
                            .first();
                    chooseListed(cmbTable, InitialTable);
                }
                fillIndexCombo(tableChoice());
                // Must follow fillIndexCombo, as the name can only be chosen once it is listed.
                if (context.preselectIndex)
                    chooseListed(cmbIndex, InitialIndex);
            }
            // Reads the list with the choices just made, so it has to come after both combos are
            // settled.
            LoadIndexList();
        }
    } catch (const std::exception &error) {
        reportError(error);
    }
    // Outside the try block, so a failed read still leaves a window of the stored size. A stored
    // width or height of 0 or less gives way to its default.
    const WindowSize size = readWindowSize(kKeyName, kFormName, kDefaultHeight, kDefaultWidth);
    resize(size.width > 0 ? size.width : kDefaultWidth, size.height > 0 ? size.height : kDefaultHeight);
    // Needs the final size, hence after resize. At 675 by 535 on an available area of 1920 by 1080
    // from (0, 0), the centres are (959, 539) and (337, 267), which puts the window at (622, 272).
    if (QScreen *display = screen())
        move(display->availableGeometry().center() - rect().center());
    if (size.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    Loading = false;
}

std::optional<QString> TfmIndexMonitoring::tableChoice() const
{
    // No value means no restriction to one table. Other text is passed on as typed, so a
    // half-typed name is searched as a name, and an empty text as an empty name rather than as the
    // entry for all.
    const QString text = cmbTable->currentText();
    if (text == statistics::kAll)
        return std::nullopt;
    return text;
}

std::optional<QString> TfmIndexMonitoring::indexChoice() const
{
    // Follows the same rule as tableChoice, for the index name.
    const QString text = cmbIndex->currentText();
    if (text == statistics::kAll)
        return std::nullopt;
    return text;
}

void TfmIndexMonitoring::fillIndexCombo(const std::optional<QString> &table)
{
    // Uses m_worksheet unchecked; the callers test it first.
    statistics::fillNameCombo(
        cmbIndex,
        firstColumn(objcmd::readDictionary(m_worksheet->DictQuery, dict::usageIndexNames(OwnerName, table))));
}

void TfmIndexMonitoring::reportError(const std::exception &error)
{
    // DictQuery belongs to the worksheet and is used by its other reads, so it is closed before
    // the error is shown. With the worksheet gone there is nobody to report to and the error is
    // dropped.
    if (m_worksheet) {
        if (m_worksheet->DictQuery)
            m_worksheet->DictQuery->close();
        m_worksheet->AppException(error);
    }
}

// ---- the list ----

void TfmIndexMonitoring::LoadIndexList()
{
    if (!m_worksheet)
        return;
    objcmd::HourglassCursor hourglass;
    // The rows go before the read, so a read that throws leaves an empty list and not rows that no
    // longer match the combos. The sort mark goes too, since the new rows arrive in the server's
    // order.
    dxIndexList->clear();
    dxIndexList->header()->setSortIndicatorShown(false);
    // Throws on a failed read; the callers catch it, because each shows the error at a different
    // point of its own work.
    const objcmd::DictRows rows = objcmd::readDictionary(
        m_worksheet->DictQuery, dict::indexUsageList(m_worksheet->LoginUser, tableChoice(), indexChoice()));
    QList<QTreeWidgetItem *> items;
    for (const QStringList &row : rows.rows) {
        auto *item = new QTreeWidgetItem;
        item->setText(dxIndexName, row.value(0));
        item->setText(dxTableName, row.value(1));
        // The raw state and usage values are turned into display text here, so the list, its
        // sorting and the export all work with the displayed words.
        item->setText(dxMonitoring, statistics::monitoringText(row.value(2)));
        item->setText(dxIndexUse, statistics::usageText(row.value(3)));
        item->setText(dxStartMonitoring, row.value(4));
        item->setText(dxEndMonitoring, row.value(5));
        item->setText(dxConstraint, row.value(6));
        item->setTextAlignment(dxMonitoring, Qt::AlignCenter);
        item->setTextAlignment(dxIndexUse, Qt::AlignCenter);
        // Must come after the dxConstraint text is set: the icon is worked out from that cell, and
        // an empty cell would give the constraint icon.
        item->setIcon(dxIndexName, ImageList1.value(dxIndexListGetStateIndex(item)));
        items << item;
    }
    // Added in one call, after which the tree owns the items.
    dxIndexList->addTopLevelItems(items);
}

int TfmIndexMonitoring::dxIndexListGetStateIndex(const QTreeWidgetItem *row) const
{
    // Just the text "0" gives image 0; a missing row, an empty cell or another value counts as an
    // index with a constraint.
    return row && row->text(dxConstraint) == QLatin1String("0") ? 0 : 1;
}

void TfmIndexMonitoring::cmbTableChange()
{
    if (Loading || !m_worksheet)
        return;
    try {
        objcmd::HourglassCursor hourglass;
        // The index combo is refilled before the list is read, as LoadIndexList filters by its
        // text. In the other order the list would combine the new table with an index chosen for
        // the old one. The refill holds its signals back, so the list is read once.
        fillIndexCombo(tableChoice());
        LoadIndexList();
    } catch (const std::exception &error) {
        reportError(error);
    }
}

void TfmIndexMonitoring::cmbIndexChange()
{
    if (Loading || !m_worksheet)
        return;
    try {
        LoadIndexList();
    } catch (const std::exception &error) {
        reportError(error);
    }
}

// ---- monitoring on and off ----

void TfmIndexMonitoring::btnStartClick(QPushButton *button)
{
    const QList<QTreeWidgetItem *> selected = dxIndexList->selectedItems();
    if (selected.isEmpty() || !m_worksheet)
        return;
    // Serves both buttons: Tag 0 starts, another value ends.
    const bool start = button->property(kTag).toInt() == 0;
    TfmSQLChild *w = m_worksheet;
    try {
        // Asked before the confirmation, so a user without the privilege is not made to confirm
        // something that cannot run. A failure of the check itself is reported and ends the
        // command.
        if (!objcmd::hasSystemPrivilege(w->DictQuery, QStringLiteral("ALTER ANY INDEX"))) {
            MessageBoxes::warning(this, statistics::kPrivilegeMissing);
            return;
        }
    } catch (const std::exception &error) {
        reportError(error);
        return;
    }
    if (MessageBoxes::confirmYesNo(this, start ? statistics::kStartConfirm : statistics::kEndConfirm,
                                   MessageBoxes::Answer::Yes) != MessageBoxes::Answer::Yes)
        return;
    // The names are copied out before any statement runs, so the loop below does not depend on the
    // rows.
    QStringList indexes;
    for (const QTreeWidgetItem *row : selected)
        indexes << row->text(dxIndexName);
    {
        objcmd::SqlWaitCursor wait;
        try {
            // One statement for each index, in turn, stopping at the first error. With A, B and C
            // selected and a failure at B, A keeps its new state and C is not touched.
            for (const QString &index : indexes)
                objcmd::executeStatement(w->DictQuery,
                                         statistics::monitoringStatement(OwnerName, index, start));
        } catch (const std::exception &error) {
            w->DictQuery->close();
            // The wait cursor is given back before the box opens, which would otherwise show under
            // it.
            wait.release();
            MessageBoxes::warning(this, (start ? statistics::kStartFailed : statistics::kEndFailed) +
                                            objcmd::errorText(error));
            // The indexes done before the failure keep their new state: the list shows it.
            try {
                LoadIndexList();
            } catch (const std::exception &readError) {
                reportError(readError);
            }
            return;
        }
        objcmd::beepAfterSuccess();
        // Read again because the server, not this window, holds the state; the old rows would
        // still show the state before the command. The selection is lost with them.
        try {
            LoadIndexList();
        } catch (const std::exception &error) {
            reportError(error);
        }
    }
}

// ---- the column hint ----

QString TfmIndexMonitoring::dxIndexListHint(QTreeWidgetItem *row)
{
    // The pointer may be over the empty part of the list, where itemAt gives no row.
    if (!row || !m_worksheet)
        return {};
    try {
        // An index on columns A and B gives "A,B". The read is made on each tooltip request, so
        // nothing is cached that could grow old.
        return firstColumn(objcmd::readDictionary(m_worksheet->DictQuery,
                                                  dict::usageIndexColumns(OwnerName, row->text(dxIndexName))))
            .join(u',');
    } catch (const std::exception &) {
        // A hint is not worth an error box, so the failure is swallowed; the query is still
        // closed, because the next command uses it too.
        if (m_worksheet->DictQuery)
            m_worksheet->DictQuery->close();
        return {};
    }
}

// Answers the list's tooltip requests with the columns of the index under the pointer and passes
// everything else to the dialog.
bool TfmIndexMonitoring::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == dxIndexList->viewport() && event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        // The event was sent to the viewport, so its position is already in the coordinates itemAt
        // expects.
        const QString hint = dxIndexListHint(dxIndexList->itemAt(help->pos()));
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), hint, dxIndexList->viewport());
        // Handled even when the hint is empty; otherwise the tree would go on to show its own
        // tooltip.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// ---- Excel ----

void TfmIndexMonitoring::btnExcelClick()
{
    QList<xlsx::ListColumn> columns;
    // Columns are taken by their logical number, so the sheet keeps the original order even after
    // the user has moved header sections. "@" is Excel's text format, which keeps names and dates
    // as the strings shown here.
    for (int c = 0; c < dxConstraint; ++c)
        columns.append({dxIndexList->headerItem()->text(c), QStringLiteral("@")});
    QList<QStringList> rows;
    // Exports all loaded rows, not just the selected ones, in their present sort order.
    for (int i = 0; i < dxIndexList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = dxIndexList->topLevelItem(i);
        QStringList cells;
        for (int c = 0; c < dxConstraint; ++c)
            cells << item->text(c);
        rows << cells;
    }
    tools::WriteListSheet(this, kCaption, columns, rows);
}

// ---- closing ----

void TfmIndexMonitoring::btnCancelClick()
{
    // QWidget::close leads through QDialog's close handling to done, so the button stores the size
    // like the other ways of closing.
    close();
}

void TfmIndexMonitoring::done(int result)
{
    // Before the base call, which hides the window, so the size is taken while it is still shown.
    FormClose();
    QDialog::done(result);
}

void TfmIndexMonitoring::FormClose()
{
    // done can be entered more than once; the first call has already stored the size and cleared
    // the pointer.
    if (m_closed)
        return;
    m_closed = true;
    writeWindowSize(kKeyName, kFormName, WindowSize{isMaximized(), height(), width()}, kDefaultHeight,
                    kDefaultWidth);
    if (fmIndexMonitoring == this)
        fmIndexMonitoring = nullptr;
}
