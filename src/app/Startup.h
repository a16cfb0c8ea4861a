#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QApplication;
class SingleInstance;

// Program-wide values the start-up routine sets.
extern int NotJapaneseCodePage; // 1 when the locale is not Japanese
extern int ProxyEnabled;
extern QString ProxyHost;
extern int ProxyPort;
// The long-lived windows, kept so that shut-down can tell them apart.
extern WId FavoritesWindowHandle;
extern WId HistoryWindowHandle;
extern WId QueryBuilderWindowHandle;

namespace Startup {

// The mutex name that the single-instance socket is named after.
inline constexpr char MutexName[] = "Quarnel - velmoor";

// Names the application. It sets no display name: the platform windows would append
// one to every title ("接続 — Quarnel"), and the windows' captions are exact.
void nameApplication();

// Everything before the message loop. Returns false when the program should end at
// once: another instance runs and has been asked to come forward, or the application
// was told to quit while start-up let the pending messages through. Otherwise the
// windows exist, the connection has been offered and the update check has run.
// The main window is made first and, unless the connection is made automatically, shown
// and painted before the favourites, history, query-builder and connection windows are
// made (none of them shown), whose handles are kept.
bool start(SingleInstance &instance);

// Runs once the main window exists, before anything is shown and before the other
// windows are made: the program's composition root gives the main window the
// worksheet's commands there, since the start-up may not include the worksheet.
void setWindowsCreatedHook(std::function<void()> hook);

// After the message loop: frees the long-lived windows.
void finish();

// The whole program: start, message loop, finish.
int run(QApplication &app);

} // namespace Startup
