#pragma once

#include "saved/ConditionTree.h"

#include <QList>
#include <QString>
#include <QStringList>

// The saved conditions of the display-conditions dialog: one folder per table or view
// and connection target, holding "表示条件<n>.xml" per tab with rows and
// "表示条件<n>.txt" with its recent values, in the pseudo-XML form of the favourites
// and history files.
namespace ConditionFiles {

// One name as one path component: "%", "/", "\" and control characters as %XX
// (upper-case hex), and a name of dots only with every dot as %2E, so no name can
// climb out of its folder.
QString pathComponent(const QString &name);

// The object's condition folder, without a trailing separator:
// <SQLList>/<host>-<SID>/<owner>/<object>, or <SQLList>/View/... for a view. Empty
// when owner or object is empty or the folder would not lie inside the SQLList
// folder.
QString conditionFolder(const QString &host, const QString &sid, const QString &owner, const QString &object,
                        bool isView);

// "表示条件" + n + ".xml" and its ".txt".
QString xmlFileName(int number);
QString txtFileName(const QString &xmlFileName);
// The number of a saved tab's file name ("表示条件" + digits + ".xml"), else -1.
int fileNumber(const QString &fileName);

// The saved tabs' file names of a folder in number order (10 after 2). Only
// "表示条件" + number + ".xml" counts; other files are neither listed nor touched.
QStringList discover(const QString &folder);

// A condition file as text (CR LF line ends) and back. Reading takes what the
// "<ACTIVE_TAB>", "<NODE_NO>" and "<ORDER>" lines yield, the lines after the last two
// by position; a row whose parent number is not found is dropped.
QString formatConditionFile(const Conditions::TabContent &tab, bool active);
struct LoadedTab
{
    Conditions::TabContent content;
    bool active = false; // the tab was current at the last save
};
LoadedTab parseConditionFile(const QString &text);

// The lines of a recent-values file, at most kMaxRecentValues.
QStringList parseRecentValues(const QString &text);
QString formatRecentValues(const QStringList &values);

// A tab from folder/fileName and its ".txt"; missing files give empty parts, and so
// does a name that is not a saved tab's. A file that cannot be read gives an empty
// tab and its reason in *error.
LoadedTab load(const QString &folder, const QString &fileName, QString *error = nullptr);

// Writes every page with rows, in page order (hidden pages included), as files 1, 2,
// ... and *fileNames gets each page's file name (empty for a page without rows). The
// new files are written first, each atomically; the stale "表示条件<n>" files go
// only after every write succeeded. A failed write returns false with the reason in
// *error and deletes nothing.
bool save(const QString &folder, const QList<Conditions::TabContent> &pages, int currentPage,
          QStringList *fileNames, QString *error = nullptr);

} // namespace ConditionFiles
