#pragma once

#include <QString>

// Where Quarnel keeps its files. QUARNEL_HOME, when set, moves all of them below
// one folder, so tests never touch the real user's files.
namespace Paths {

// The per-user data folder "Quarnel" (connection list, history, favourites,
// databases). It is not created here: callers create their subfolders on demand.
QString dataFolder();

// Makes the folder and any missing one above it, each 0700 whatever the umask (the umask only
// takes bits away): what the program keeps is its user's alone. True when the folder is there.
bool makeFolder(const QString &folder);

// The INI file that stands in for the per-user registry.
QString registryFile();

// A folder only this user can enter, for sockets (created when missing).
QString runtimeFolder();

// The folder for temporary files.
QString tempFolder();

// With QUARNEL_HOME set, the settings Qt keeps for itself per user (QtProject.conf: the
// file dialog's last folder, the colour dialog's custom colours) go below it as well,
// instead of into the user's configuration folder. Called once at start, before any
// dialog.
void keepQtSettingsUnderHome();

} // namespace Paths
