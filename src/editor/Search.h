#pragma once

// The find and replace dialog of every SQL editor. A find or replace command opens
// a new modal dialog on the editor of the window it came from; F3 searches again
// through one hidden instance made at first use, which takes its fields from the
// registry key Search (the last click of any dialog) before each search.

#include "editor/SearchSettings.h"

#include <QDialog>

class EditorHost;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QsciScintilla;

// The find dialog of every editor window. The window whose editor a search acts on
// is the one of SearchTarget (its code); SearchReplaceMode chooses the replace
// layout when a dialog opens.
extern int SearchTarget;
extern bool SearchReplaceMode;

// The find (replace false) or replace command of a window: sets SearchTarget to the
// window's code and opens a modal dialog on it.
void openSearchDialog(EditorHost *host, bool replace);
// F3 of a window: searches again in its main editor through the start-up instance.
void searchAgainIn(EditorHost *host);

// The search settings every editor shares; each button click of a dialog sets them.
struct EditorSearchSettings
{
    QString TextToFind;
    QString ReplaceWith;
    bool CaseSensitive = false;
    bool WholeWordsOnly = false;
    bool RegularExpr = false;
    bool Backward = false;     // else forward
    bool SelectedOnly = false; // else the whole editor
    bool EntireScope = false;  // else from the caret
    bool InReplace = false;
    bool ReplaceAll = false;
    bool PromptOnReplace = false;
};
EditorSearchSettings &editorSearchSettings();

// The search itself on one editor, by the shared settings.
namespace EditorSearch {

enum class Outcome
{
    Found,      // find: the match is selected; replace: replacements were made
    NotFound,   // no match in the range searched
    NoText,     // nothing to search for
    BadPattern, // the regular expression does not compile
    ReadOnly    // a match exists but the editor may not be changed
};

struct Result
{
    Outcome outcome = Outcome::NotFound;
    int replaced = 0;
    QString patternError;
};

// Selects the next match. A selection that is the previous match of this editor
// continues the search after it (before it, backward) in the same range; otherwise
// the search starts at the caret or at the range's edge (EntireScope). With
// SelectedOnly the range is the selection the search started in.
Result findNext(QsciScintilla *editor, const EditorSearchSettings &settings);
// ReplaceAll false: replaces the selected match, or else the next match, and
// selects the match after it. ReplaceAll true: replaces every match of the range
// (from the caret onwards, or backwards, unless EntireScope) as one undo step.
Result replace(QsciScintilla *editor, const EditorSearchSettings &settings);

} // namespace EditorSearch

class TfmSearch : public QDialog
{
    Q_OBJECT
public:
    // startupInstance: the hidden instance that serves F3.
    explicit TfmSearch(QWidget *parent = nullptr, bool startupInstance = false);
    ~TfmSearch() override;

    QLabel *Label1 = nullptr;
    QLineEdit *edtSearch = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *edtReplace = nullptr;
    QCheckBox *cbSearchOp1 = nullptr;
    QCheckBox *cbSearchOp2 = nullptr;
    QCheckBox *cbSearchOp3 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QRadioButton *rbForward = nullptr;
    QRadioButton *rbBackward = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QRadioButton *rbGlobal = nullptr;
    QRadioButton *rbSelectedText = nullptr;
    QGroupBox *GroupBox3 = nullptr;
    QRadioButton *rbFromCursor = nullptr;
    QRadioButton *rbEntireScope = nullptr;
    QPushButton *btnSearch = nullptr; // Tag 0
    QPushButton *btnCancel = nullptr;
    QPushButton *btnReplace = nullptr;    // Tag 1
    QPushButton *btnReplaceAll = nullptr; // Tag 2

    // The handler of the three buttons; the sender's Tag chooses find (0), replace
    // (1) or replace all (2).
    void btnSearchClick(QObject *sender);
    void btnCancelClick();
    // F3 clicks btnSearch; the key is not consumed.
    void FormKeyDown(int key);

    SearchFields fields() const;
    void setFields(const SearchFields &fields);
    bool isStartupInstance() const { return m_startup; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    bool m_startup = false;
};

// The start-up instance: made once, never shown.
TfmSearch *fmSearch();
