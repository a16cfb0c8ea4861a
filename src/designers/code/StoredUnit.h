#pragma once

// The stored unit designers: one window class for procedures, functions, package
// specifications and package bodies, told apart by their member (StoredUnitRules).
// The window shows the unit's owner and name, its source without its head in a
// highlighting editor that hosts the shared editing commands, its status and the
// compile errors the server reports, and on demand the CREATE statement it runs. A
// unit that compiles with errors is saved all the same and shown invalid.
//
// TfmPackage recompiles the body of the same owner and name after its specification:
// a TfmPkgBody created hidden in edit mode yields the body's statement.

#include "designers/code/CodeEditorParts.h"
#include "designers/code/StoredUnitRules.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QSplitter;

class TfmStoredUnit : public TfmCodeDesigner
{
    Q_OBJECT
public:
    TfmStoredUnit(StoredUnitRules::UnitKind kind, TfmSQLChild *worksheet, QWidget *owner);

    const StoredUnitRules::UnitMember &member() const { return m_member; }

    // ---- controls (named by the member: edtProcName, cmbProcSchema, edtProcedure ...) ----
    QWidget *pnlProcedure = nullptr;
    QWidget *pnlProc = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *edtName = nullptr;
    QComboBox *cmbSchema = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QSplitter *Splitter2 = nullptr;
    QWidget *Panel3 = nullptr; // the editor area: tool buttons and the source
    QsciScintilla *edtSource = nullptr;
    QWidget *pnlError = nullptr; // Panel4 or Panel3 by member, holding edtError
    QsciScintilla *edtError = nullptr;
    QWidget *pnlStatus = nullptr;
    QMenu *dxPopup = nullptr; // dxProcPopup ...

    // The unit as the controls hold it.
    StoredUnitRules::StoredUnitDefinition definition() const;

    void MakeSQL() override;
    DesignerSteps saveSteps() override;

    // ---- handlers ----
    // The name edit's and the owner combo's change.
    void edtNameChange(QObject *sender);

    // ---- EditorHost ----
    const EditorTraits &editorTraits() const override;
    QsciScintilla *mainEditor() const override { return edtSource; }

    // The hidden body designer of a package's save loads this owner's unit of this
    // name instead of the focused one; cleared again once it was created.
    static void setHiddenTarget(const QString &owner, const QString &name);

protected:
    void setupControls(int mode) override;
    void loadDefinition(int mode) override;
    void layoutControls() override;
    bool checkSave(const QString &name) override;
    void stepDone(const DesignerStep &step) override;
    void updateTree(const QString &schema, const QString &name, bool created) override;
    QString targetSchema() const override;
    QString createQuestion() const override;

    // The package's body statement of this save, or an empty text (no body); false
    // when the save must stop (its body could not be read).
    virtual bool prepareBody(const QString &name);
    QString m_bodyStatement;
    bool m_bodyRan = false;

private:
    void buildControls();
    // Status and compile errors of owner.name read anew after a statement ran.
    void readStatusAndErrors(const QString &owner, const QString &name);
    void adjustEditors();

    const StoredUnitRules::UnitMember &m_member;
    // The statement of the unit that ran in a save that then failed at the body.
    QString m_specRan;
    // Where the source editor's text begins in the stored source: the compile errors
    // are counted from there.
    StoredUnitRules::SourceStart m_sourceStart;
};

class TfmProc : public TfmStoredUnit
{
    Q_OBJECT
public:
    TfmProc(TfmSQLChild *worksheet, QWidget *owner);
};

class TfmFunc : public TfmStoredUnit
{
    Q_OBJECT
public:
    TfmFunc(TfmSQLChild *worksheet, QWidget *owner);
};

class TfmPackage : public TfmStoredUnit
{
    Q_OBJECT
public:
    TfmPackage(TfmSQLChild *worksheet, QWidget *owner);

protected:
    bool prepareBody(const QString &name) override;
};

class TfmPkgBody : public TfmStoredUnit
{
    Q_OBJECT
public:
    TfmPkgBody(TfmSQLChild *worksheet, QWidget *owner);
};

namespace StoredUnitDesigners {
// Registers the four designers and their dxNew/dxCreate/dxLike/dxEdit/dxRef commands.
void registerCommands();
} // namespace StoredUnitDesigners
