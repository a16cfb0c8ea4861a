/*
 * Shows the call stack of a stopped run in a table that is also its only store. ShowDebugCallStack
 * reads the rows through the context's query and passes them to showRows, which rebuilds the
 * table; rowCount and cell read the table back.
 */
#include "debugger/CallStack.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

TfmCallStack *fmCallStack = nullptr;

TfmCallStack::TfmCallStack(debugger::DebugSideContext context, QWidget *parent)
    : QWidget(parent), m_context(std::move(context))
{
    setObjectName(QStringLiteral("fmCallStack"));
    setWindowTitle(QStringLiteral("コールスタック"));
    fmCallStack = this;

    dxStackList = new QTableWidget(0, 2, this);
    dxStackList->setObjectName(QStringLiteral("dxStackList"));
    dxStackList->setHorizontalHeaderLabels({QStringLiteral("名前"), QStringLiteral("FrameNo")});
    // The frame number stays in the row's second cell, hidden from the user but still readable
    // through cell().
    dxStackList->setColumnHidden(dxFrmNo, true);
    dxStackList->setShowGrid(false);
    dxStackList->setSelectionBehavior(QAbstractItemView::SelectRows);
    dxStackList->setSelectionMode(QAbstractItemView::SingleSelection);
    dxStackList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dxStackList->verticalHeader()->hide();
    dxStackList->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    dxStackList->verticalHeader()->setDefaultSectionSize(18);
    dxStackList->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    QFont listFont = dxStackList->font();
    listFont.setPointSize(10);
    dxStackList->setFont(listFont);
    dxStackList->horizontalHeader()->setFont(listFont);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(dxStackList);
}

TfmCallStack::~TfmCallStack()
{
    if (fmCallStack == this)
        fmCallStack = nullptr;
}

void TfmCallStack::ShowDebugCallStack()
{
    // The query is used only at a stop; in any other state the rows shown stay as they are.
    if (!m_context.stopped())
        return;
    // An empty optional means the read failed, while an empty list is a valid answer and clears
    // the table.
    if (const auto rows = debugger::DebugValues(m_context.query()).backtrace())
        showRows(*rows);
}

void TfmCallStack::showRows(const QList<debugger::CallStackRow> &rows)
{
    dxStackList->setRowCount(0);
    for (const debugger::CallStackRow &r : rows) {
        const int row = dxStackList->rowCount();
        dxStackList->insertRow(row);
        dxStackList->setItem(row, dxCallStack, new QTableWidgetItem(r.text));
        dxStackList->setItem(row, dxFrmNo, new QTableWidgetItem(r.frameNo));
    }
    // With three rows last is 2, and that row becomes both current and selected; with no rows last
    // is -1 and nothing is selected.
    if (const int last = dxStackList->rowCount() - 1; last >= 0) {
        dxStackList->setCurrentCell(last, dxCallStack);
        dxStackList->selectRow(last);
    }
}

int TfmCallStack::rowCount() const
{
    return dxStackList->rowCount();
}

QString TfmCallStack::cell(int row, Column column) const
{
    // A cell outside the table or never filled has no item and reads as an empty string.
    const QTableWidgetItem *item = dxStackList->item(row, column);
    return item ? item->text() : QString();
}
