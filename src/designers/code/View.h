#pragma once

// The view designer: creates, copies, replaces and shows one view. The window holds the
// view's owner, name, comment, column aliases and query (in a highlighting editor that
// hosts the shared editing commands), FORCE and the restriction WITH READ ONLY or WITH
// CHECK OPTION, shows the CREATE VIEW and COMMENT statements ViewRules builds from them,
// runs them, and marks the view and the objects that depend on it in the object tree.

#include "designers/code/CodeEditorParts.h"
#include "designers/code/ViewRules.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTabWidget;

class TfmView : public TfmCodeDesigner
{
    Q_OBJECT
public:
    TfmView(TfmSQLChild *worksheet, QWidget *owner);

    // Registers the designer with the designers' factory and gives the main window's
    // dxNewView, dxCreateView, dxLikeView, dxEditView and dxRefView their handlers.
    static void registerCommands();

    // ---- the name panel ----
    QWidget *pnlViewName = nullptr;
    QLabel *Label19 = nullptr;
    QLabel *Label20 = nullptr;
    QLabel *Label21 = nullptr;
    QLineEdit *edtViewName = nullptr;
    QComboBox *cmbSchema = nullptr;
    QLineEdit *edtViewRemarks = nullptr;

    // ---- the page "一般" ----
    QTabWidget *pgcView = nullptr;
    QWidget *tabView = nullptr;
    QWidget *pnlViewEditor = nullptr;
    QWidget *pnlViewSelect = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *edtAlias = nullptr;
    QsciScintilla *edtView = nullptr;
    QCheckBox *cbReplaceView = nullptr;

    // ---- the page "拡張" ----
    QWidget *tabViewExtend = nullptr;
    QGroupBox *GroupBox6 = nullptr;
    QCheckBox *cbForce = nullptr;
    QCheckBox *cbRestictions = nullptr;
    QGroupBox *GroupBox8 = nullptr;
    QLabel *Label7 = nullptr;
    QRadioButton *rbViewOption1 = nullptr;
    QRadioButton *rbViewOption2 = nullptr;
    QLineEdit *edtConstraint = nullptr;

    // ---- the preview and the menus ----
    QWidget *pnlViewSql = nullptr; // the frame's preview panel
    QMenu *dxViewMenu = nullptr;   // every editor item of the window
    QMenu *dxViewPopup = nullptr;  // edtView's context menu

    // The view as the controls hold it.
    ViewRules::ViewDefinition definition() const;

    void MakeSQL() override;
    DesignerSteps saveSteps() override;

    // ---- handlers ----
    // The change of the name, schema, comment, alias and constraint edits and the click
    // of 置換 and 強制.
    void edtViewNameChange();
    void cbRestictionsClick();
    // Either radio button selected.
    void rbViewOption1Click();

    // ---- EditorHost ----
    const EditorTraits &editorTraits() const override;
    QsciScintilla *mainEditor() const override { return edtView; }

protected:
    void setupControls(int mode) override;
    void loadDefinition(int mode) override;
    void layoutControls() override;
    bool checkSave(const QString &name) override;
    void stepDone(const DesignerStep &step) override;
    void updateTree(const QString &schema, const QString &name, bool created) override;
    QString targetSchema() const override;

private:
    void buildControls();
    void buildMenus();
    // The reads of modes 1 to 3; false when one of them failed.
    bool loadView(int mode, const QString &owner, const QString &name, bool *invalid);
    void readStatus(const QString &owner, const QString &name);
    // Ticks the restriction and selects its option, as a clause read off a view's text
    // asks; None leaves the controls as they are.
    void tickRestriction(ViewRules::Restriction restriction);
    // A clause typed at the end of the query is read as the stored one is: the options
    // follow it and the statements write the clause once, from the options.
    void takeTypedRestriction();
    // The query editor's text read for a typed clause, in any case, in create mode; while
    // loading and in the other modes, the text as it stands.
    ViewRules::StoredView typedQuery() const;
    // Shows a page and refuses with the focus on the control.
    bool refuseOnPage(QWidget *page, const QString &text, QWidget *focus);
    void adjustEditors();

    // The CREATE statement that ran in a save whose COMMENT then failed: the next save
    // sends the COMMENT alone while the view stays as it is.
    QString m_createRan;
    // btnApply as the save found it; an edit-mode save leaves it so.
    bool m_applyWasEnabled = false;
    // The options are being set from a typed clause: their handlers' MakeSQL leaves them.
    bool m_takingTypedClause = false;
};
