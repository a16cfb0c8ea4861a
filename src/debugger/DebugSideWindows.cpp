/*
 * Puts the debugger's four side windows into docks of the main window and passes commands and
 * stops on to them. Menu commands end in showSideWindow, which reopens a docked window in its area
 * or gives a floating one its first place. Docking by the user arrives through the docks' signals
 * and sizes an area that was empty before. Adding a watch, entering a variable and the value hint
 * need the run to stand at a stop, which they ask of the shared context.
 */
#include "debugger/DebugSideWindows.h"

#include "debugger/CallStack.h"
#include "debugger/DebugAutoVars.h"
#include "debugger/DebugInfo.h"
#include "debugger/DebugValues.h"
#include "debugger/InputVariable.h"
#include "debugger/WatchWindow.h"

#include <Qsci/qsciscintilla.h>

#include <QDockWidget>
#include <QMainWindow>
#include <QToolTip>

// The contents are created without a parent; makeDock hands each to its dock, and the dock belongs
// to the host, so Qt's parent chain deletes them.
DebugSideWindows::DebugSideWindows(QMainWindow *host, debugger::DebugSideContext context)
    : QObject(host), m_host(host), m_context(std::move(context))
{
    m_debugInfo = new TfmDebugInfo;
    m_watch = new TfmWatchWindow(m_context);
    m_callStack = new TfmCallStack(m_context);
    m_input = new TfmInputVariable(m_context);
    makeDock(m_debugInfo, m_debugInfo->sizeHint());
    makeDock(m_watch, m_watch->sizeHint());
    makeDock(m_callStack, m_callStack->sizeHint());
    makeDock(m_input, m_input->sizeHint());
}

DebugSideWindows::~DebugSideWindows() = default;

QDockWidget *DebugSideWindows::makeDock(QWidget *content, const QSize &size)
{
    auto *dock = new QDockWidget(content->windowTitle(), m_host);
    // the dock carries the window's name: the one the docking rules and the tests know it by
    dock->setObjectName(content->objectName());
    // The suffix keeps the two names apart, so a search by the original name finds the dock and
    // not its content.
    content->setObjectName(content->objectName() + QStringLiteral("Content"));
    dock->setWidget(content);
    dock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea | Qt::BottomDockWidgetArea);
    dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                      QDockWidget::DockWidgetFloatable);
    // Added to an area before it floats, so that the dock has a home area to return to and
    // dockWidgetArea() has an answer for it.
    m_host->addDockWidget(Qt::RightDockWidgetArea, dock);
    dock->setFloating(true);
    dock->resize(size);
    dock->hide();
    // Connected after the set-up above, so that the first docking and floating do not reach
    // docked(). Both signals may report the same drop; that does no harm, since docked() only sets
    // a size.
    connect(dock, &QDockWidget::dockLocationChanged, this,
            [this, dock](Qt::DockWidgetArea area) { docked(dock, area); });
    connect(dock, &QDockWidget::topLevelChanged, this, [this, dock](bool floating) {
        if (!floating)
            docked(dock, m_host->dockWidgetArea(dock));
    });
    m_docks << dock;
    return dock;
}

// Fills rows from right to left. QRect's right() is the last pixel inside, hence the + 1: in an
// area from 0 to 999 a window 300 wide starts at 700, and the next one of that width at 400 less
// the gap. The first window of a row never wraps, because rowHeight is still 0; one wider than the
// area starts at its left edge.
QList<QPoint> DebugSideWindows::floatingPlaces(const QRect &area, const QList<QSize> &sizes)
{
    QList<QPoint> places;
    int right = area.right();
    int top = area.top();
    int rowHeight = 0;
    for (const QSize &size : sizes) {
        // a window that no longer fits in the row starts the next one, under the tallest
        if (rowHeight > 0 && right - size.width() + 1 < area.left()) {
            top += rowHeight + kPlaceGap;
            right = area.right();
            rowHeight = 0;
        }
        places << QPoint(std::max(area.left(), right - size.width() + 1), top);
        right -= size.width() + kPlaceGap;
        rowHeight = std::max(rowHeight, size.height());
    }
    return places;
}

QDockWidget *DebugSideWindows::dockOf(QWidget *sideWindow) const
{
    for (QDockWidget *dock : m_docks)
        if (dock->widget() == sideWindow)
            return dock;
    return nullptr;
}

// isHidden() is true only for a dock hidden itself, so docks still count while the main window is
// not on screen.
int DebugSideWindows::visibleDocksIn(Qt::DockWidgetArea area) const
{
    int n = 0;
    for (QDockWidget *dock : m_docks)
        if (!dock->isFloating() && !dock->isHidden() && m_host->dockWidgetArea(dock) == area)
            ++n;
    return n;
}

// A drop into an area that held no other visible window opens it at its share of the window.
void DebugSideWindows::docked(QDockWidget *dock, Qt::DockWidgetArea area)
{
    if (dock->isFloating() || dock->isHidden() || area == Qt::NoDockWidgetArea)
        return;
    // The count includes the dock just dropped, so 1 means it is alone. With others beside it the
    // area keeps the size it already has.
    if (visibleDocksIn(area) == 1)
        openArea(area);
}

void DebugSideWindows::openArea(Qt::DockWidgetArea area)
{
    QList<QDockWidget *> docks;
    for (QDockWidget *dock : m_docks)
        if (!dock->isFloating() && !dock->isHidden() && m_host->dockWidgetArea(dock) == area)
            docks << dock;
    if (docks.isEmpty())
        return;
    const bool bottom = area == Qt::BottomDockWidgetArea;
    // In a host of 1200 by 800 a side area opens 300 wide and the bottom area 160 high.
    const int size = bottom ? m_host->height() / 5 : m_host->width() / 4;
    // one dock of the area carries its size: the area is as wide (high) as its widest dock
    m_host->resizeDocks({docks.first()}, {size}, bottom ? Qt::Vertical : Qt::Horizontal);
}

void DebugSideWindows::ShowDockPanel(Qt::DockWidgetArea area, bool visible, QDockWidget *window)
{
    if (!visible) {
        // Another window still open in the area keeps the whole area open; only with one or none
        // left are its docks hidden.
        if (visibleDocksIn(area) > 1)
            return;
        for (QDockWidget *dock : m_docks)
            if (!dock->isFloating() && m_host->dockWidgetArea(dock) == area)
                dock->hide();
        return;
    }
    // Shown before openArea(), which leaves hidden docks out and would otherwise find nothing to
    // size.
    if (window)
        window->show();
    openArea(area);
}

void DebugSideWindows::showSideWindow(QWidget *sideWindow)
{
    QDockWidget *dock = dockOf(sideWindow);
    if (!dock)
        return;
    const Qt::DockWidgetArea area = m_host->dockWidgetArea(dock);
    // A docked window coming back into an empty area gets the area's opening share; beside other
    // visible docks it is simply shown below.
    if (!dock->isFloating() && dock->isHidden() && visibleDocksIn(area) == 0) {
        ShowDockPanel(area, true, dock);
        return;
    }
    // The set remembers placed docks, so a window the user has moved since comes back where it was
    // left.
    if (dock->isFloating() && !m_placed.contains(dock)) {
        // First shown: at its own place beside the others, so that whichever opens first, none
        // covers another. The places fill the debugger's client area from its top right corner.
        m_placed.insert(dock);
        const QList<QDockWidget *> order = {dockOf(m_watch), dockOf(m_callStack), dockOf(m_debugInfo),
                                            dockOf(m_input)};
        QList<QSize> sizes;
        // All four sizes are measured although one window is shown, since each place depends on
        // the windows before it in the order.
        for (QDockWidget *d : order)
            sizes << d->frameGeometry().size();
        QWidget *client = m_host->centralWidget() ? m_host->centralWidget() : m_host;
        const QRect area(client->mapToGlobal(QPoint(0, 0)), client->size());
        const QList<QPoint> places =
            floatingPlaces(area.adjusted(kPlaceGap, kPlaceGap, -kPlaceGap, -kPlaceGap), sizes);
        dock->move(places.value(int(order.indexOf(dock)), area.topLeft()));
    }
    dock->show();
    dock->raise();
}

// Showing the window first gives a floating one its place and marks it as placed; then it is
// docked on the right, wherever it was before. The area is sized only when the watch window is
// alone there.
void DebugSideWindows::showWatchDockedRight()
{
    QDockWidget *dock = dockOf(m_watch);
    dxWatchWindowClick();
    dock->setFloating(false);
    m_host->addDockWidget(Qt::RightDockWidgetArea, dock);
    dock->show();
    if (visibleDocksIn(Qt::RightDockWidgetArea) == 1)
        openArea(Qt::RightDockWidgetArea);
}

void DebugSideWindows::hideAll()
{
    for (QDockWidget *dock : m_docks)
        dock->close();
}

void DebugSideWindows::dxWatchWindowClick()
{
    showSideWindow(m_watch);
}

void DebugSideWindows::dxCallStackClick()
{
    showSideWindow(m_callStack);
}

void DebugSideWindows::dxDebugInfoClick()
{
    showSideWindow(m_debugInfo);
}

// A blank selection or a run not at a stop is ignored without a message. The row is added under
// the current stack depth before the refresh, so that it already has its value when the window
// appears.
void DebugSideWindows::dxAddWatchClick(const QString &selectedText)
{
    if (selectedText.trimmed().isEmpty() || !m_context.stopped())
        return;
    m_watch->findOrAppend(m_context.depth(), selectedText);
    RefreshWatchValues();
    showSideWindow(m_watch);
}

// An empty selection is accepted here, unlike for a watch; the window is prepared before it is
// shown.
void DebugSideWindows::dxInputVariableClick(const QString &frameCaption, const QString &selectedText)
{
    if (!m_context.stopped())
        return;
    m_input->prepare(frameCaption, selectedText);
    showSideWindow(m_input);
}

void DebugSideWindows::RefreshWatchValues()
{
    // The hint shows a value read earlier, which may no longer hold once the watches need reading
    // again.
    clearValueHint();
    m_watch->refreshValues();
}

void DebugSideWindows::ShowDebugCallStack()
{
    m_callStack->ShowDebugCallStack();
}

void DebugSideWindows::showDebugInfo(const QString &dbgInfo)
{
    m_debugInfo->setDebugInfo(dbgInfo);
}

// lineEventCount is the caller's own counter: the decision reads it and its new value is written
// back, so it carries over to the next stop. Old automatic rows go before the new ones are
// collected; the other order would delete the fresh rows.
void DebugSideWindows::applyAutoVariables(const QString &serverBanner, int reason, int depth,
                                          int previousDepth, int currentLine, int &lineEventCount)
{
    const debugger::AutoVarDecision d =
        debugger::decideAutoVars(serverBanner, reason, depth, previousDepth, lineEventCount);
    lineEventCount = d.lineEventCount;
    if (d.clearAutoRows)
        m_watch->deleteAutoRows();
    if (d.collect)
        m_watch->CollectFrameVariables(depth, currentLine);
}

void DebugSideWindows::showValueHint(QsciScintilla *editor)
{
    if (!editor)
        return;
    // Remembered before the early returns, so that clearValueHint() reaches the editor whose tool
    // tip was set.
    m_hintEditor = editor;
    const QString selected = editor->selectedText();
    if (selected.isEmpty() || selected.startsWith(u':')) {
        clearValueHint();
        return;
    }
    // Checked before the query is used, so nothing is sent to the debug session while it waits; a
    // hint already set stays.
    if (!m_context.stopped())
        return;
    const auto hint = debugger::DebugValues(m_context.query()).hintText(selected);
    if (!hint)
        return; // another result leaves the hint as it was
    editor->viewport()->setToolTip(*hint);
    int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
    // The tip goes under the start of the selection: its line and index become a position, the
    // position a point in the viewport, and one line height is added so that the selected text
    // stays readable.
    editor->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
    const long pos = editor->positionFromLineIndex(lineFrom, indexFrom);
    const int x = int(editor->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0UL, pos));
    const int y = int(editor->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0UL, pos));
    const int lineHeight =
        int(editor->SendScintilla(QsciScintilla::SCI_TEXTHEIGHT, static_cast<unsigned long>(lineFrom)));
    QToolTip::showText(editor->viewport()->mapToGlobal(QPoint(x, y + lineHeight)), *hint, editor->viewport());
}

// Both steps are needed: the viewport's stored tool tip would come up again on the next hover, and
// hideText() removes the one now on screen.
void DebugSideWindows::clearValueHint()
{
    if (m_hintEditor)
        m_hintEditor->viewport()->setToolTip(QString());
    QToolTip::hideText();
}
