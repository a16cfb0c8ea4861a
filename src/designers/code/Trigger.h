#pragma once

// The trigger designer: creates, copies, replaces, enables and disables one trigger and
// shows it read-only. The window holds the trigger's owner and name, its target (a table,
// a view with INSTEAD OF, a schema or the whole database), its timing, its events (INSERT,
// DELETE, UPDATE of chosen columns, or the schema and database events), the row options
// with REFERENCING names and a WHEN condition, and its body in a highlighting editor that
// hosts the shared editing commands. It shows the CREATE TRIGGER that TriggerRules builds
// from them, runs it and the ALTER TRIGGER that enables or disables the trigger, and shows
// the trigger's status and compile errors; a body that does not compile is saved all the
// same and shown invalid.
//
// The controls fire their handlers on a program's change as on a user's (check boxes and
// radio buttons when their state changes, edits when their text changes); a program's
// choice of a combo entry runs none. The loading relies on both.

#include "designers/code/CodeEditorParts.h"
#include "designers/code/TriggerRules.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QSplitter;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class SqlLexer;

class TfmTrigger : public TfmCodeDesigner
{
    Q_OBJECT
public:
    TfmTrigger(TfmSQLChild *worksheet, QWidget *owner);

    // Registers the designer with the designers' factory and gives the main window's
    // dxNewTrigger, dxCreateTrigger, dxLikeTrigger, dxEditTrigger and dxRefTrigger their
    // handlers.
    static void registerCommands();

    // The columns of the three grids.
    enum GridColumn
    {
        NameColumn = 0,  // dxTriggerCol, dxEventName1, dxEventName2
        StartColumn = 1, // dxTriggerStart ("Y"/"N"), dxStart1, dxStart2 ("True"/"False")
        TypeColumn = 2   // dxEventType1, dxEventType2
    };
    // The check value of a grid row ("Y", "N", "True", "False" or empty).
    static QString startValue(const QTreeWidgetItem *row);

    // ---- the name panel ----
    QWidget *pnlTriggerName = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *edtTrName = nullptr;
    QComboBox *cmbTrSchema = nullptr;

    QSplitter *Splitter2 = nullptr;
    QTabWidget *pgcTrigger = nullptr;

    // ---- the page "一般" ----
    QWidget *TabSheet1 = nullptr;
    QWidget *Panel1 = nullptr;
    QCheckBox *cbReplace = nullptr;
    QCheckBox *cbPossibleUse = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QsciScintilla *edtTrigger = nullptr;

    // ---- the page "イベント" ----
    QWidget *TabSheet2 = nullptr;
    QWidget *Panel3 = nullptr;
    QLabel *Label9 = nullptr;
    QRadioButton *rbTriggerOn1 = nullptr;
    QRadioButton *rbTriggerOn2 = nullptr;
    QRadioButton *rbTriggerOn3 = nullptr;
    QRadioButton *rbTriggerOn4 = nullptr;
    QLabel *Label17 = nullptr;
    QLabel *Label18 = nullptr;
    QComboBox *cmbTSchema = nullptr;
    QComboBox *cmbTName = nullptr;
    QComboBox *cmbVSchema = nullptr;
    QComboBox *cmbVName = nullptr;
    QComboBox *cmbSchema = nullptr;
    QGroupBox *GroupBox5 = nullptr;
    QRadioButton *rbTiming1 = nullptr;
    QRadioButton *rbTiming2 = nullptr;
    QCheckBox *cbEvent1 = nullptr;
    QCheckBox *cbEvent2 = nullptr;
    QCheckBox *cbEvent3 = nullptr;
    QCheckBox *cbEvent4 = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QTreeWidget *dxTrigger = nullptr;
    QTreeWidget *dxEventList1 = nullptr;
    QTreeWidget *dxEventList2 = nullptr;

    // ---- the page "拡張" ----
    QWidget *TabSheet3 = nullptr;
    QWidget *Panel4 = nullptr;
    QCheckBox *cbRowTrigger = nullptr;
    QGroupBox *GroupBox7 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    QLineEdit *edtRefOld = nullptr;
    QLineEdit *edtRefNew = nullptr;
    QLabel *Label3 = nullptr;
    QsciScintilla *edtRowTrigger = nullptr;
    // The condition editor's highlighting: the main definition's rules and "//" comments.
    SqlLexer *TriggerParser = nullptr;

    // ---- the compile errors and the menus ----
    QWidget *Panel5 = nullptr;
    QsciScintilla *edtError = nullptr;
    QMenu *dxTriggerMenu = nullptr;  // every editor item of the window
    QMenu *dxTriggerPopup = nullptr; // edtTrigger's context menu

    // The trigger as the controls hold it.
    TriggerRules::TriggerDefinition definition() const;
    TriggerRules::Target target() const;

    void MakeSQL() override;
    DesignerSteps saveSteps() override;
    void hiddenSourceStep(objcmd::HiddenSource &source) override;

    // ---- handlers ----
    void rbTriggerOn1Click(QRadioButton *sender);
    void rbTiming1Click();
    void rbTiming2Click();
    void dxEventList1Click(QTreeWidgetItem *row, int column);
    void dxEventList2Click(QTreeWidgetItem *row, int column);
    // A mouse release over either event list.
    void dxEventListMouseUp();
    void cbEvent1Click();
    void cbEvent3Click();
    void dxTriggerEdited();
    void cmbTSchemaChange();
    void cmbTNameChange();
    void cmbVSchemaChange();
    void cbRowTriggerClick();
    void edtRefOldChange();
    void edtRowTriggerKeyUp();
    // The name edit's change, and that of 置換, 使用可能 and the owner, schema and view
    // combos: the name in its typed form, the preview.
    void edtTrNameChange();

    // ---- EditorHost ----
    const EditorTraits &editorTraits() const override;
    QsciScintilla *mainEditor() const override { return edtTrigger; }

protected:
    QString createQuestion() const override;
    void setupControls(int mode) override;
    void loadDefinition(int mode) override;
    void layoutControls() override;
    bool checkSave(const QString &name) override;
    void stepDone(const DesignerStep &step) override;
    void updateTree(const QString &schema, const QString &name, bool created) override;
    QString targetSchema() const override;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void buildEventPage();
    void buildExtendPage();
    void buildMenus();
    void connectHandlers();
    // Modified set and btnCreate enabled, unless the window loads or could not load.
    void noteChange();
    void applyLayout(TriggerRules::Target target);
    void fillEventList(QTreeWidget *list, TriggerRules::Target target, TriggerRules::Timing timing);
    // dxTrigger refilled with the columns of the table the combos name, none ticked.
    void fillColumns();
    void toggleEvent(QTreeWidget *list, QTreeWidgetItem *row, int column, bool noteIt);
    void setRowEditsEnabled(bool enabled);
    // The reads of modes 1 to 3; false when one of them failed.
    bool loadTrigger(int mode, bool *invalid);
    void readStatusAndErrors(const QString &owner, const QString &name);
    bool refuseOnPage(QWidget *page, const QString &text, QWidget *focus);
    void adjustEditors();

    // The CREATE that ran in a save whose ALTER TRIGGER then failed, as the next save
    // would build it: that save sends the ALTER alone while the trigger stays as it is.
    QString m_createRan;
};
