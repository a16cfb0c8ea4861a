#pragma once

// The statistics window: the optimizer statistics the dictionary holds for tables or
// for indexes, gathered or deleted for the checked rows with ANALYZE or with the
// DBMS_STATS package, and the list written to a workbook.

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTreeWidget;
class TfmSQLChild;

class TfmAnalyze : public QDialog
{
    Q_OBJECT
public:
    // Reads the worksheet's context, builds the layout and fills the combos and the
    // list. A failed read goes to the worksheet's error handler.
    TfmAnalyze(TfmSQLChild *worksheet, QWidget *owner);
    ~TfmAnalyze() override;

    // The window factory's maker and the two statistics commands.
    static void registerWindow();

    // Column 0 is the check column; 1 to 11 the statistics.
    static constexpr int CheckColumn = 0;
    static constexpr int NameColumn = 1;
    static constexpr int OwnerColumn = 2;
    static constexpr int ColumnCount = 12;

    // The dxObjType of the focused node when the window was made.
    QString ObjectKind;

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QComboBox *cmbSchema = nullptr;
    QComboBox *cmbObjName = nullptr;
    QTreeWidget *dxObjList = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *dxCheckOn = nullptr;
    QAction *dxCheck = nullptr;
    QCheckBox *cbDbmsStats = nullptr;
    QPushButton *btnExcel = nullptr;
    QPushButton *btnAnalyze = nullptr;
    QPushButton *btnDelAnalyze = nullptr;
    QPushButton *btnCancel = nullptr;

    bool tableLayout() const;
    void LoadStatistics();
    void cmbSchemaChange();
    void cmbObjNameChange();
    // Gathers (button Tag 0) or deletes (Tag 1) the statistics of the checked rows.
    void btnAnalyzeClick(QPushButton *button);
    void dxCheckOnClick();
    void dxCheckClick();
    void btnExcelClick();
    void btnCancelClick();
    // Closing by any way (the button, Esc, the frame) stores the size once.
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void buildColumns();
    void FormCreate();
    // cmbObjName: "すべて" and the object list for the schema choice; its signals held back.
    void fillObjectCombo();
    std::optional<QString> schemaChoice() const;
    std::optional<QString> objectChoice() const;
    void setAllChecks(bool on);
    // Runs one gather or delete; the error reaches the caller.
    void runOne(bool gather, bool withPackage, const QString &owner, const QString &name);
    void reportError(const std::exception &error);
    void FormClose();

    QPointer<TfmSQLChild> m_worksheet;
    bool m_loading = false;
    bool m_closed = false;
};

// The open statistics window; nullptr while none is open.
extern TfmAnalyze *fmAnalyze;
