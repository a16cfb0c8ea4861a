// The side windows in the debugger window, through its public commands, fields and hooks only.

#include "core/Settings.h"
#include "debugger/Debug.h"
#include "debugger/DebugSideWindows.h"
#include "worksheet/SQLChild.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QEvent>
#include <QLabel>

namespace {

// The mouse release in the source editor shows the selection's value as its hint.
class HintOnRelease : public QObject
{
public:
    HintOnRelease(DebugSideWindows *sides, QsciScintilla *editor)
        : QObject(sides), m_sides(sides), m_editor(editor)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            m_sides->showValueHint(m_editor);
        return QObject::eventFilter(watched, event);
    }

private:
    DebugSideWindows *m_sides;
    QsciScintilla *m_editor;
};

} // namespace

DebugSideWindows *DebugSideWindows::attachTo(TfmDebug *window)
{
    if (DebugSideWindows *existing = of(window))
        return existing;
    debugger::DebugSideContext context;
    context.debugQuery = [window] { return window->OraQyDbg; };
    context.atStop = [window] { return window->running() && !window->waiting(); };
    context.stackDepth = [window] { return window->StackDepth; };
    // as every error of the run: recorded by the worksheet, which ends the run
    context.reportError = [window](const std::exception &e) {
        if (TfmSQLChild *ws = window->worksheet())
            ws->AppException(e);
    };
    auto *sides = new DebugSideWindows(window, context);

    QObject::connect(window->dxWatchWindow, &QAction::triggered, sides,
                     [sides] { sides->dxWatchWindowClick(); });
    QObject::connect(window->dxCallStack, &QAction::triggered, sides, [sides] { sides->dxCallStackClick(); });
    QObject::connect(window->dxDebugInfo, &QAction::triggered, sides, [sides] { sides->dxDebugInfoClick(); });
    QObject::connect(window->dxAddWatch, &QAction::triggered, sides,
                     [sides, window] { sides->dxAddWatchClick(window->edtDebug->selectedText()); });
    QObject::connect(window->dxInputVariable, &QAction::triggered, sides, [sides, window] {
        sides->dxInputVariableClick(window->lblFrmNo->text(), window->edtDebug->selectedText());
    });
    window->edtDebug->viewport()->installEventFilter(new HintOnRelease(sides, window->edtDebug));

    // Each stop: its information, then the automatic rows with the stop's reason.
    window->onStopShown = [sides, window, previous = window->onStopShown](int reason) {
        if (previous)
            previous(reason);
        sides->showDebugInfo(window->DebugInfoText);
        if (Settings.AutoVarDebug)
            sides->applyAutoVariables(window->ServerBannerText, reason, window->StackDepth,
                                      window->PreviousDepth, window->CurrentLine, window->LineEventCount);
    };
    window->onRunStarted = [sides, previous = window->onRunStarted] {
        if (previous)
            previous();
        if (Settings.WatchDebug)
            sides->showWatchDockedRight();
    };
    window->onRefreshWatches = [sides] { sides->RefreshWatchValues(); };
    window->onShowCallStack = [sides] { sides->ShowDebugCallStack(); };
    // The return to idle and the window's close hide the four windows; they go with the window.
    window->onIdle = [sides, previous = window->onIdle] {
        sides->hideAll();
        if (previous)
            previous();
    };
    window->onClosing = [sides, previous = window->onClosing] {
        sides->hideAll();
        if (previous)
            previous();
    };
    window->SideWindowCommands = true;
    window->updateCommands();
    return sides;
}

DebugSideWindows *DebugSideWindows::of(const QObject *window)
{
    return window ? window->findChild<DebugSideWindows *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}
