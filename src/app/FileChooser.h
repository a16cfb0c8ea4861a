#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QDateTime;
class QFileDialog;
class QWidget;

// The open and save dialogs of the main window. Tests answer them through a
// responder instead of a person, as they do message boxes.
namespace FileChooser {

struct Request
{
    bool save = false;
    QString title;
    // Pairs of shown text and pattern, "|" between all: "SQL ファイル (*.sql)|*.sql|...".
    QString filter;
    // The folder the dialog starts in; empty leaves it to startFolder().
    QString folder;
    QString defaultSuffix;
    // The name proposed in the dialog's name box.
    QString fileName = {};
    // The filter shown first, 1-based; 0 leaves the first. When chosenFilterIndex is
    // set, it receives the filter the user left selected (also on cancel), so that a
    // caller can keep it for the next time.
    int filterIndex = 0;
    int *chosenFilterIndex = nullptr;
    // Called when the user picks another filter, with its 1-based index and the name in
    // the name box; a non-empty answer replaces that name. The dialog stays open.
    std::function<QString(int filterIndex, const QString &fileName)> filterChanged = {};
};

// The folder a dialog starts in when its caller names none: the folder of the file
// last chosen in that dialog during this run, else the user's documents folder, else
// the home folder. A dialog is told apart by its title, filter and direction.
QString startFolder(const Request &request);
// The rule itself, on the candidates: the first that exists as a folder; home when
// neither of the others does.
QString firstExistingFolder(const QString &last, const QString &documents, const QString &home);
// Forgets the folders of this run.
void forgetFolders();

// The dialog's size column: whole kilobytes ("1 KB" for 1 to 1,024 bytes, "1,025 KB"), and its
// date column ("2026/12/17 15:08"), as a Japanese desktop writes them.
QString sizeText(qint64 bytes);
QString dateText(const QDateTime &time);

// The dialog's name filters for a Request's filter: each shown text with its pattern in
// a trailing group that the dialog reads but does not show. "*.*" matches every file
// on this system only as "*", so it becomes that.
QStringList nameFilters(const QString &filter);

// Sets up the program's own file dialog for a request (choose() shows it); an empty
// folder becomes startFolder().
void configure(QFileDialog &dialog, const Request &request);

// The 1-based filter left selected in a dialog configure() set up for request; 0 for none.
int selectedFilterIndex(const QFileDialog &dialog, const Request &request);

// The chosen path; empty when the dialog was cancelled. A responder gets the request
// with its folder filled in, and a chosen path is remembered as for the dialog.
QString choose(QWidget *parent, const Request &request);

using Responder = std::function<QString(const Request &)>;
void setResponder(Responder responder);

} // namespace FileChooser
