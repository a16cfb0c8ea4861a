#pragma once

// What every stored-code designer shares around its source editor: the editor's
// settings, the status line and the compile-error list.
//
// TfmCodeDesigner is the frame of the designers whose main input is one source editor
// (views, triggers, procedures, functions, packages and package bodies): the tool
// buttons over the editor, the status line under it, the window's editor items, the
// read-only form of reference mode, and the window as the EditorHost of the shared
// editing commands, registered while it is open.

#include "editor/EditorHost.h"
#include "objcmd/Designer.h"

#include <QList>
#include <QString>

class QBoxLayout;
class QLabel;
class QMenu;
class QSplitter;
class QToolButton;
class QWidget;
class QsciScintilla;

namespace codeparts {

// The source editor as the options set it up: its own copy of the SQL highlighting,
// the main window's editor font, the tab width of TabStops, the gutter and line
// numbers by ShowGutter, LineNumber and PaintOnGutter, no caret beyond a line's end,
// trailing blanks kept.
void setUpSourceEditor(QsciScintilla *editor);
// A read-only editor of the window (the error list): the same font, no gutter.
void setUpReadOnlyEditor(QsciScintilla *editor);

// The status line: "有効" in the window-text colour when status is "VALID", otherwise
// "無効" in red.
void showStatus(QLabel *lblStatus, const QString &status);
bool statusShowsValid(const QLabel *lblStatus);

// The compile-error list under above in splitter: a hidden panel named panelName
// holding the read-only list edtError, a quarter of the height once shown.
QsciScintilla *addErrorList(QSplitter *splitter, QWidget *above, QWidget *&panel, const QString &panelName);

// Fills the error list with its text (the rows' lines) and shows its panel, or empties
// it and hides the panel (and with it the splitter handle above it) when text is empty.
void showErrors(QsciScintilla *edtError, QWidget *errorPanel, const QString &text);

} // namespace codeparts

class QComboBox;

class TfmCodeDesigner : public TfmDesigner, public EditorHost
{
    Q_OBJECT
public:
    // ---- the tool buttons over the source editor ----
    QToolButton *btnPrint = nullptr;
    QToolButton *btnPreview = nullptr;
    QToolButton *btnCut = nullptr;
    QToolButton *btnCopy = nullptr;
    QToolButton *btnPaste = nullptr;
    QToolButton *btnDelete = nullptr;
    QToolButton *btnUndo = nullptr;
    QToolButton *btnRedo = nullptr;
    QToolButton *btnSearch = nullptr;
    QToolButton *btnReplace = nullptr;

    // ---- the status line: "状態 ： " and the status (shown once an existing object
    // is loaded), the caret position ----
    QLabel *Label4 = nullptr;
    QLabel *lblStatus = nullptr;
    QLabel *lblStatic = nullptr;

    // ---- EditorHost ----
    QsciScintilla *previewEditor() const override { return edtSQL; }
    QWidget *hostWindow() const override;
    bool isLoading() const override { return Loading; }
    // Sets Modified and enables the button the traits name, unless the window loads,
    // could not load or only shows the object.
    void markModified() override;
    bool isModified() const override { return Modified; }
    void showCaretStatus(const QString &text) override;

protected:
    TfmCodeDesigner(TfmSQLChild *worksheet, const DesignerFrame &frame, QWidget *owner);

    // The tool buttons in a row and under them a source editor named editorName, both
    // children of parent added to layout, the editor taking the room left. previewHint
    // is btnPreview's tip.
    QsciScintilla *addSourceEditor(QWidget *parent, QBoxLayout *layout, const QString &editorName,
                                   const QString &previewHint = QStringLiteral("印刷プレビュー"));
    // The status line's labels, children of parent, into row.
    void addStatusLabels(QWidget *parent, QBoxLayout *row);
    // The window's editor items into menu in its order: undo, redo, the shared editing
    // items (the actions of editingItems when given, else a new set), find, replace,
    // print and preview.
    void addEditorItems(QMenu *menu, QMenu *editingItems = nullptr);
    // The tool buttons run the shared commands on the main editor; editor gets popup as
    // its context menu and the completion; F3 searches again from any control.
    void bindSourceEditor(QsciScintilla *editor, QMenu *popup);
    // Reference mode: editor read only, and the buttons and the items of menu that
    // change text hidden.
    void showSourceReadOnly(QsciScintilla *editor, QMenu *menu);
    // The owner list: the tree's schemas in tree order, PUBLIC left out. In create mode the
    // worksheet's SelectedSchema is selected (the first entry when it is not listed); in the
    // other modes ownerShown when given, else the schema of the tree's focused node.
    void fillOwnerList(QComboBox *owners, int mode, const QString &ownerShown = QString());

    // The editors laid out for the shown window; in edit mode the main editor has the
    // focus.
    void showEvent(QShowEvent *event) override;
    // A window that closes leaves the editor hosts.
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_registered = false;
};
