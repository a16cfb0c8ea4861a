/*
 * Keeps a list of watched variables, each identified by frame number and name, and shows their
 * values while the target is stopped. Rows come from the add dialog or from collecting a frame's
 * variables; a hidden flag column holds "*" for collected rows and is empty for the user's own.
 * Each collection replaces the flagged rows and leaves the others alone. Adding rows fills in no
 * values: refreshValues does that separately.
 */
#include "debugger/WatchWindow.h"

#include "debugger/AddVariable.h"
#include "debugger/DebugValues.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

TfmWatchWindow *fmWatchWindow = nullptr;

TfmWatchWindow::TfmWatchWindow(debugger::DebugSideContext context, QWidget *parent)
    : QWidget(parent), m_context(std::move(context))
{
    setObjectName(QStringLiteral("fmWatchWindow"));
    setWindowTitle(QStringLiteral("監視ウィンドウ"));
    fmWatchWindow = this;

    btnAdd = new QToolButton(this);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnAdd->setAutoRaise(true);
    btnAdd->setText(QStringLiteral("+"));
    btnAdd->setToolTip(QStringLiteral("変数、パラメータを追加します"));
    btnDel = new QToolButton(this);
    btnDel->setObjectName(QStringLiteral("btnDel"));
    btnDel->setAutoRaise(true);
    btnDel->setText(QStringLiteral("−"));
    btnDel->setToolTip(QStringLiteral("変数、パラメータを削除します"));
    connect(btnAdd, &QToolButton::clicked, this, &TfmWatchWindow::btnAddClick);
    connect(btnDel, &QToolButton::clicked, this, &TfmWatchWindow::btnDelClick);

    dxWatchList = new QTableWidget(0, 4, this);
    dxWatchList->setObjectName(QStringLiteral("dxWatchList"));
    dxWatchList->setHorizontalHeaderLabels({QStringLiteral("フレーム番号"),
                                            QStringLiteral("変数、パラメータ"), QStringLiteral("値"),
                                            QString()});
    // The flag is bookkeeping for deleteAutoRows and findOrAppend, not something the user should
    // see.
    dxWatchList->setColumnHidden(dxAddFlg, true);
    dxWatchList->setShowGrid(true);
    dxWatchList->setSelectionBehavior(QAbstractItemView::SelectRows);
    dxWatchList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    dxWatchList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dxWatchList->verticalHeader()->hide();
    dxWatchList->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    dxWatchList->verticalHeader()->setDefaultSectionSize(19);
    dxWatchList->horizontalHeader()->setStretchLastSection(true);
    QFont listFont = dxWatchList->font();
    listFont.setPointSize(10);
    dxWatchList->setFont(listFont);
    dxWatchList->horizontalHeader()->setFont(listFont);
    dxWatchList->setColumnWidth(dxFrame, 80);
    dxWatchList->setColumnWidth(dxVariable, 110);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(2, 2, 2, 2);
    buttons->setSpacing(2);
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnDel);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(buttons);
    layout->addWidget(dxWatchList);
}

TfmWatchWindow::~TfmWatchWindow()
{
    // Clears the global pointer only if no newer window has replaced it.
    if (fmWatchWindow == this)
        fmWatchWindow = nullptr;
}

void TfmWatchWindow::btnAddClick()
{
    {
        debugger::StayOnTopPause pause(this);
        // Both fields are reset before the dialog runs, so an earlier entry cannot be added again;
        // a name still empty afterwards means there is nothing to add.
        PendingFrame = 0;
        PendingName.clear();
        auto *dialog = new TfmAddVariable(this);
        const int focused = dxWatchList->currentRow();
        // Offers the focused row's frame number as the starting value, since further variables
        // often belong to the same frame.
        if (rowCount() > 0 && focused >= 0)
            dialog->dxFrameNo->setText(cell(focused, dxFrame));
        dialog->exec();
    }
    if (PendingName.isEmpty())
        return;
    findOrAppend(PendingFrame, PendingName);
}

void TfmWatchWindow::btnDelClick()
{
    if (rowCount() == 0)
        return;
    QList<int> rows;
    for (const QModelIndex &index : dxWatchList->selectionModel()->selectedRows())
        rows << index.row();
    if (rows.isEmpty())
        return;
    // Rows are removed from the bottom up because each removal shifts those below it. For rows 1
    // and 3, removing 1 first would move the old row 3 to index 2.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : rows)
        dxWatchList->removeRow(row);
    // The row that is current after the removal gets selected, so another delete has a target at
    // once.
    if (const int focused = dxWatchList->currentRow(); focused >= 0)
        selectRow(focused);
}

// A row matches on frame and exact name, including case. The ok flag keeps a frame cell that is
// not a number from passing as frame 0. Returns -1 if nothing matches.
int TfmWatchWindow::findRow(int frame, const QString &name) const
{
    for (int row = 0; row < rowCount(); ++row) {
        bool ok = false;
        const int rowFrame = cell(row, dxFrame).toInt(&ok);
        if (ok && rowFrame == frame && cell(row, dxVariable) == name)
            return row;
    }
    return -1;
}

int TfmWatchWindow::findOrAppend(int frame, const QString &name)
{
    int row = findRow(frame, name);
    // Clearing the flag turns a collected row into one of the user's own, so the next collection
    // no longer removes it.
    if (row >= 0)
        dxWatchList->item(row, dxAddFlg)->setText(QString());
    else
        row = appendRow(frame, name, QString());
    selectRow(row);
    return row;
}

// Fills all four columns, because findOrAppend and refreshValues use the flag and value items
// without a null check.
int TfmWatchWindow::appendRow(int frame, const QString &name, const QString &addFlag)
{
    const int row = rowCount();
    dxWatchList->insertRow(row);
    dxWatchList->setItem(row, dxFrame, new QTableWidgetItem(QString::number(frame)));
    dxWatchList->setItem(row, dxVariable, new QTableWidgetItem(name));
    dxWatchList->setItem(row, dxValue, new QTableWidgetItem);
    dxWatchList->setItem(row, dxAddFlg, new QTableWidgetItem(addFlag));
    return row;
}

// The row becomes the selected and current one; the keyboard focus stays where it is, so that a
// stop's automatic rows never take it from the source.
void TfmWatchWindow::selectRow(int row)
{
    dxWatchList->clearSelection();
    dxWatchList->setCurrentCell(row, dxVariable);
    dxWatchList->selectRow(row);
}

void TfmWatchWindow::refreshValues()
{
    if (!m_context.stopped())
        return;
    debugger::DebugValues values(m_context.query());
    for (int row = 0; row < rowCount(); ++row) {
        QTableWidgetItem *value = dxWatchList->item(row, dxValue);
        // The text shown so far is passed along with frame and name, and whatever valueText
        // returns replaces it.
        value->setText(values.valueText(cell(row, dxFrame).toInt(), cell(row, dxVariable), value->text()));
    }
}

void TfmWatchWindow::deleteAutoRows()
{
    // Counting down keeps the indexes still to be visited valid after a removal.
    for (int row = rowCount() - 1; row >= 0; --row)
        if (cell(row, dxAddFlg) == QLatin1String("*"))
            dxWatchList->removeRow(row);
}

// Flagged rows go first, so variables that were not collected again disappear. If the user watches
// V_A in this frame and the names are V_A, V_B and :NEW, only V_B is added: V_A is already listed
// and names with a colon are skipped. The same search drops repeated names.
void TfmWatchWindow::applyCollected(int frame, const QStringList &names)
{
    deleteAutoRows();
    for (const QString &name : names) {
        if (name.isEmpty() || name.startsWith(u':') || findRow(frame, name) >= 0)
            continue;
        selectRow(appendRow(frame, name, QStringLiteral("*")));
    }
}

void TfmWatchWindow::CollectFrameVariables(int frame, int currentLine)
{
    if (!m_context.stopped())
        return;
    debugger::DebugValues values(m_context.query());
    // Without a result the list stays as it is, whereas an empty list of names still removes the
    // flagged rows.
    if (const auto names = values.collectFrameVariables(frame, currentLine))
        applyCollected(frame, *names);
}

int TfmWatchWindow::rowCount() const
{
    return dxWatchList->rowCount();
}

// A cell without an item reads as empty text, so callers need no null check.
QString TfmWatchWindow::cell(int row, Column column) const
{
    const QTableWidgetItem *item = dxWatchList->item(row, column);
    return item ? item->text() : QString();
}
