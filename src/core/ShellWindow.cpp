/*
 * Keeps one unowned pointer to the registered window; registering replaces it, and unregistering
 * any other window changes nothing.
 */
#include "core/ShellWindow.h"

namespace {
ShellWindow *registered = nullptr;
} // namespace

ShellWindow *ShellWindow::current()
{
    return registered;
}

void ShellWindow::registerWindow(ShellWindow *window)
{
    registered = window;
}

void ShellWindow::unregisterWindow(ShellWindow *window)
{
    if (registered == window)
        registered = nullptr;
}
