/*
 * Takes a window's stay-on-top flag away for the life of a guard object and restores it
 * afterwards, and closes a side window through the dock that holds it.
 */
#include "debugger/DebugSideContext.h"

#include <QDockWidget>

namespace debugger {

StayOnTopPause::StayOnTopPause(QWidget *widget)
{
    if (!widget)
        return;
    m_window = widget->window();
    m_wasOnTop = m_window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    if (m_wasOnTop) {
        // Read before the flag changes, so that a window hidden until now stays hidden.
        const bool visible = m_window->isVisible();
        m_window->setWindowFlag(Qt::WindowStaysOnTopHint, false);
        if (visible)
            m_window->show(); // changing the flags hides a window
    }
}

StayOnTopPause::~StayOnTopPause()
{
    // The pointer is a plain one, so the window must outlive the pause.
    if (m_window && m_wasOnTop) {
        const bool visible = m_window->isVisible();
        m_window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        if (visible)
            m_window->show();
    }
}

void hideSideWindow(QWidget *window)
{
    if (!window)
        return;
    if (auto *dock = qobject_cast<QDockWidget *>(window->parentWidget()))
        dock->close();
    else
        window->close();
}

} // namespace debugger
