#pragma once

// The frame every object designer derives from: a modal dialog that shows one
// object's definition in the controls of its input panel, rebuilds the matching DDL
// into a read-only preview after every change, and runs that DDL on the worksheet's
// DictQuery when the user saves.
//
// The frame owns what all designers share: the preview (pnlSQL, Splitter1, edtSQL,
// btnSQL), the buttons (btnCreate, btnApply, btnCancel), the copy and select-all
// commands, change tracking (Loading, Modified), the save skeleton with its
// half-way recovery, the half-loaded guard, the tree upkeep after a save, closing
// and the window size. A designer supplies its inputs and its departures through
// the virtual steps below.
//
// Creation: the factory (DesignerFactory.h) constructs the designer and then calls
// FormCreate, which runs the steps in order; a designer's constructor only builds
// its controls.

#include "objcmd/DesignerKinds.h"
#include "objcmd/DesignerSteps.h"
#include "objcmd/DictReader.h"
#include "objcmd/HiddenSource.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <optional>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QsciScintilla;
class TfmSQLChild;

// What a designer tells the frame about itself (the frame table of the designers).
struct DesignerFrame
{
    objcmd::DesignerKind kind = objcmd::DesignerKind::Table;
    // The window size is kept under FormSize\<sizeKey> as "fm" + sizeKey + "WState",
    // "H" and "W"; an empty key keeps no size.
    QString sizeKey;
    int defaultHeight = 0;
    int defaultWidth = 0;
    // Mode 2 saves through btnApply, which takes btnCreate's place.
    bool appliesInEditMode = true;
    // The designer stays open after a successful save in mode 2.
    bool staysOpenAfterEdit = false;
    // The change handler does nothing at all while Loading (the sequence designer);
    // the others only leave Modified alone then.
    bool ignoresChangesWhileLoading = false;
    // Mode 2 saves through btnCreate itself, captioned "適用": disabled until the
    // first change, and enabled from then on (the cluster designer; appliesInEditMode
    // is false then).
    bool createAppliesInEditMode = false;
};

class TfmDesigner : public QDialog
{
    Q_OBJECT
public:
    // worksheet: the worksheet that opened the designer, kept for the designer's whole
    // life; owner: the dialog's parent (the worksheet, or the hidden user).
    TfmDesigner(TfmSQLChild *worksheet, const DesignerFrame &frame, QWidget *owner);
    ~TfmDesigner() override;

    // Algorithm of creation: menu look and gutter, Loading, the controls by mode
    // (setupControls), the definition (loadDefinition), MakeSQL, the window size,
    // Loading false. The factory calls it once, right after construction.
    void FormCreate();

    // ---- the frame's state ----
    bool Loading = false;
    bool Modified = false;
    // A read of the definition failed on both views: nothing can be saved.
    bool HalfLoaded = false;
    // The worksheet's EditorMode, read when the designer was created.
    int EditorMode = 0;

    // The worksheet the designer works on; nullptr once it has gone.
    TfmSQLChild *worksheet() const;
    const DesignerFrame &frame() const { return m_frame; }
    // The kind word of captions and messages, and the kind string of the tree.
    QString kindWord() const;
    QString treeKind() const;
    // The object this designer created ran its createsObject statement (a save that
    // failed half-way): the designer builds as for an existing object from then on,
    // and its existence check passes that name.
    bool objectCreated() const { return m_objectCreated; }

    // ---- frame controls ----
    QWidget *pnlInput = nullptr; // the designer's input panel (pnlSequence, ...)
    QSplitter *Splitter1 = nullptr;
    QWidget *pnlSQL = nullptr;
    QGroupBox *grpSQL = nullptr; // " SQL "
    QsciScintilla *edtSQL = nullptr;
    QLabel *lblHalfLoaded = nullptr;
    QPushButton *btnSQL = nullptr;
    QPushButton *btnCreate = nullptr;
    QPushButton *btnApply = nullptr;
    QPushButton *btnCancel = nullptr;
    QAction *dxCopy = nullptr;
    QAction *dxSelectAll = nullptr;
    QMenu *dxSQLPopup = nullptr;

    // ---- handlers ----
    void btnCreateClick();
    void btnApplyClick();
    void btnCancelClick();
    void btnSQLClick();
    void dxCopyClick();
    void dxSelectAllClick();
    void Splitter1Moved();
    // The shared change handler of the inputs; sender is the input that changed (the
    // name edit's text is put into its typed form).
    void inputChanged(QObject *sender = nullptr);
    // The name edit's exit: the typed form and MakeSQL, Modified left alone.
    void nameEditExit();
    // May the form close? Asks when it is modified (not in reference mode).
    bool FormCloseQuery();

    // Rewrites edtSQL from the controls and the loaded copy; no dictionary access.
    virtual void MakeSQL() = 0;
    // Checks, runs the statements and updates the tree; true when every statement
    // ran. Refused at once while HalfLoaded, and before any other check when the name
    // (without its enclosing quotes) holds a double quote.
    bool SaveDefinition();

    // The statements still to run (what the next save sends); the designer's pure
    // builder over its controls and loaded copy.
    virtual DesignerSteps saveSteps() = 0;

    // The object source window's step between creating the designer hidden and reading
    // edtSQL (readHiddenDesigner): a designer whose text needs more than its loading
    // sets it up here from the request and tells back what the window asks of it. The
    // frame's step does nothing.
    virtual void hiddenSourceStep(objcmd::HiddenSource &source);

    // Tests only: asked before each statement of a save (index: its place in that
    // save's list, sql: its text) and before each read of the definition (index: the
    // designer's reads counted from 0, sql empty); a non-empty answer makes that
    // statement or read fail with it as the server's message. An empty hook removes it.
    enum class FailurePoint
    {
        Step,
        Read
    };
    using FailureHook = std::function<QString(FailurePoint point, int index, const QString &sql)>;
    static void setFailureHook(FailureHook hook);

protected:
    // ---- steps a designer overrides ----
    // The question btnCreate asks before saving (default: the kind's create question).
    virtual QString createQuestion() const;
    // Sets up its inputs for the mode; the frame has already set the buttons.
    virtual void setupControls(int mode);
    // Fills the lists and, in modes 1 to 3 (and 4), reads the object: each read of
    // the definition through readDefinition, pick lists through readPickList.
    virtual void loadDefinition(int mode);
    // Lays out its own controls on resizing.
    virtual void layoutControls();
    // The privilege test and the input checks of SaveDefinition in their order; each
    // refusal through refuse(). The name is bare.
    virtual bool checkSave(const QString &name);
    // Folds a statement that ran into the loaded copy.
    virtual void stepDone(const DesignerStep &step);
    // The object-tree upkeep after statements ran (algorithm 7): a created object
    // gets its node, an edited one re-marks its dependents.
    virtual void updateTree(const QString &schema, const QString &name, bool created);
    // The schema the object is saved into (default: the worksheet's SelectedSchema).
    virtual QString targetSchema() const;
    // A statement of a save failed after ran statements had run (before the frame
    // updates the tree and shows the error): the designer may undo what they did,
    // and then forgetCreatedObject() when the object it created is gone again.
    virtual void saveStepFailed(const DesignerStep &failed, int ran);

    // ---- helpers ----
    // The name edit the change handler upper-cases and the save takes the name from.
    void setNameEdit(QLineEdit *edit);
    QLineEdit *nameEdit() const { return m_nameEdit; }
    // The bare name typed in the name edit.
    QString typedName() const;
    // Runs one read of the object's definition. When it raises (the DBA_ read and its
    // ALL_ fallback both), the error goes to the application's handler, the designer
    // is HalfLoaded and false is returned.
    bool readDefinition(const std::function<void()> &read);
    std::optional<objcmd::DictRows> readDefinitionRows(const dict::DictStatement &statement);
    std::optional<objcmd::DictRows> readDefinitionRows(const QString &sql);
    // A pick-list read: an error is reported and the designer stays whole.
    std::optional<objcmd::DictRows> readPickList(const dict::DictStatement &statement);
    // The privilege tests on the worksheet's DictQuery.
    bool hasSystemPrivilege(const QString &privilege);
    bool hasObjectGrant(const QString &owner, const QString &name, const QString &privilege);
    // Shows the warning after focusing the control (when given); returns false.
    bool refuse(const QString &text, QWidget *focus = nullptr);
    // The byte check of an edit's text: refuses (focus on the edit) and returns false
    // when a character does not fit CP932 or the text takes more than limit bytes.
    bool checkBytes(QLineEdit *edit, int limit, const QString &tooLong);
    // Puts the preview text into edtSQL and adjusts its scroll bars.
    void setPreview(const QString &text);
    // The window size follows what the designer designs: called before FormCreate
    // restores the size (setupControls, loadDefinition), it chooses the key the size
    // is read from and written to at close.
    void setSizeKey(const QString &sizeKey, int defaultHeight, int defaultWidth);
    // The values' prefix when it is not "fm" + the key (the type designer keeps
    // "fmUType…" under each of its three keys).
    void setSizeForm(const QString &formName) { m_sizeForm = formName; }
    // The object the designer created is gone again (saveStepFailed dropped it).
    void forgetCreatedObject() { m_objectCreated = false; }
    // The kind of type the designer designs from now on (its kind word, close question
    // and tree kind follow it); the type designer sets it from its kind radios.
    void setTypeKind(int typeKind) { m_typeKind = typeKind; }

    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Tab follows the order the window shows its controls in (objcmd/TabChain).
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public:
    // Esc and the dialog's own closing go through the close query.
    void reject() override;

private:
    void buildFrame();
    void setHalfLoaded();
    void updateSaveButtons();
    // Runs the steps one at a time; false at the first that raises.
    bool runSteps(const DesignerSteps &steps, const QString &schema, const QString &name);
    void writeSize();

    QPointer<TfmSQLChild> m_worksheet;
    DesignerFrame m_frame;
    int m_typeKind = 0;
    QString m_sizeForm;
    QLineEdit *m_nameEdit = nullptr;
    bool m_objectCreated = false;
    // The created object already has its tree node (after a half-way failure).
    bool m_nodeShown = false;
    // The close question's Yes is saving: the close under way finishes the form.
    bool m_inCloseQuery = false;
    // The reads of the definition so far (the failure hook's index).
    int m_reads = 0;
};

// The designers' globals: each holds its kind's open designer and is cleared when
// that closes.
QPointer<TfmDesigner> &designerGlobal(objcmd::DesignerKind kind);
