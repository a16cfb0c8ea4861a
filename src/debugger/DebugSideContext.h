#pragma once

// What the debugger's side windows need of the debugger window, handed to them as callbacks so
// that they know nothing of the window itself.

#include <QWidget>

#include <exception>
#include <functional>

class OraQuery;

namespace debugger {

struct DebugSideContext
{
    // The debug session's blocking query (the window's OraQyDbg); may answer nullptr.
    std::function<OraQuery *()> debugQuery;
    // True while a run stands at a stop: values are read and written only then, so that no
    // statement reaches the debug session while it waits for the target.
    std::function<bool()> atStop;
    // The stack depth of the last stop.
    std::function<int()> stackDepth;
    // Handles an error the server raised while writing a value (the worksheet's error handler);
    // a warning box with its message when unset.
    std::function<void(const std::exception &)> reportError;

    OraQuery *query() const { return debugQuery ? debugQuery() : nullptr; }
    bool stopped() const { return atStop && atStop(); }
    int depth() const { return stackDepth ? stackDepth() : 0; }
};

// While it lives, the top-level window of a side window does not stay on top, so that a box or
// dialog it opens is not hidden behind it.
class StayOnTopPause
{
public:
    explicit StayOnTopPause(QWidget *widget);
    ~StayOnTopPause();
    StayOnTopPause(const StayOnTopPause &) = delete;
    StayOnTopPause &operator=(const StayOnTopPause &) = delete;

private:
    QWidget *m_window = nullptr;
    bool m_wasOnTop = false;
};

// Closing a side window only hides it: the dock that holds it, or the widget itself.
void hideSideWindow(QWidget *window);

} // namespace debugger
