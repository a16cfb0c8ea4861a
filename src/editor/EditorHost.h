#pragma once

// Every SQL editor of the program (the worksheet's SQL tabs, the object-source
// window, the six stored-code designers, the favourites and the history window)
// shares one set of editing commands, one code completion and one find dialog.
// The windows differ only in a few traits; a window describes itself through an
// EditorHost and the shared routines take everything else from there.

#include <QString>
#include <QStringList>

class OraQuery;
class QsciScintilla;
class QWidget;

// The windows by their find-dialog code (the value of SearchTarget).
enum EditorWindowCode
{
    WorksheetEditor = 0,
    ObjectSourceEditor = 1,
    ViewDesignerEditor = 2,
    FunctionDesignerEditor = 3,
    ProcedureDesignerEditor = 4,
    TriggerDesignerEditor = 5,
    PackageDesignerEditor = 6,
    PackageBodyDesignerEditor = 7,
    FavoritesEditor = 8,
    HistoryEditor = 9,
    // The debugger's statement editor: completion only, no find dialog.
    DebuggerEditor = 10
};

// What sets one editor window apart from the others.
struct EditorTraits
{
    int code = WorksheetEditor;
    // The six stored-code and view designers: a Modified flag, a Loading flag, an
    // apply button, a DDL preview rebuilt by MakeSQL, and the reference-mode guard.
    bool designer = false;
    // The apply button's object name: "btnCreate", or "btnApply" in the view designer.
    QString applyButton;
    // Print and preview of the main editor's text (designers, object source).
    bool printable = false;
    // The caret status "n 行, m 列" (designers' lblStatic, worksheet's dxStatic).
    bool caretStatus = false;
    // Keys pressed in the completion popup set the designer modified.
    bool popupKeysModify = false;
    // The object list is queried when only the type kinds are chosen.
    bool objectsForTypesAlone = true;
    // The popup's incremental search follows the typed text (else the list's own).
    bool incrementalSearch = true;
    // Tab stops of the editor: the TabStops setting, or always 4 (view designer).
    bool fixedTabStops = false;
    // Space in the completion popup inserts the bare name, never in double quotes (the
    // debugger's statement editor); the list's own choice quotes a name that needs it.
    bool spaceInsertsBareName = false;

    // The traits of the window with this code (0 to 10).
    static const EditorTraits &forCode(int code);
};

// One open editor window, as the shared routines see it.
class EditorHost
{
public:
    virtual ~EditorHost();

    virtual const EditorTraits &editorTraits() const = 0;
    // The editor the commands act on; for the worksheet the active SQL tab's editor.
    virtual QsciScintilla *mainEditor() const = 0;
    // A designer's read-only DDL preview (edtSQL); nullptr elsewhere.
    virtual QsciScintilla *previewEditor() const { return nullptr; }
    // The window itself (parent of message boxes and dialogs).
    virtual QWidget *hostWindow() const = 0;

    // ---- designers only ----
    virtual bool isLoading() const { return false; }
    // Sets Modified and enables the apply button.
    virtual void markModified() {}
    virtual bool isModified() const { return false; }
    // Regenerates the DDL preview from the window's controls.
    virtual void MakeSQL() {}

    // Writes the caret status text ("n 行, m 列") where the window shows it.
    virtual void showCaretStatus(const QString &text) { (void)text; }

    // The dictionary query and the database's user names that completion uses:
    // the worksheet's own for its SQL tabs, the active worksheet's for every other
    // window (nullptr and empty while no worksheet is open).
    virtual OraQuery *dictQuery() const;
    virtual QStringList schemaNames() const;
    // The login user of the worksheet whose dictionary completion reads.
    virtual QString loginUser() const;
    // EditorMode of the active worksheet (3: reference mode); 0 without one.
    virtual int editorMode() const;
};

// The open windows by code, for the find dialog's target. Windows register when
// they open and unregister when they close; the worksheet's host (code 0) is the
// active worksheet's, found anew at each call.
void registerEditorHost(EditorHost *host);
void unregisterEditorHost(EditorHost *host);
// nullptr when no window with that code is open.
EditorHost *editorHostFor(int code);
// The host that owns this editor (its main editor or, for the worksheet, any SQL
// tab editor); nullptr when none.
EditorHost *editorHostOf(const QsciScintilla *editor);
