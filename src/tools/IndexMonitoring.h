#pragma once

// The index usage window: the login user's ordinary indexes with the usage monitoring
// state the server keeps, monitoring switched on or off for the selected indexes, and
// the list written to a workbook.

#include <QDialog>
#include <QIcon>
#include <QList>
#include <QPointer>

#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TfmSQLChild;

class TfmIndexMonitoring : public QDialog
{
    Q_OBJECT
public:
    // Reads the worksheet's context and fills the combos and the list. A failed read
    // goes to the worksheet's error handler; the window is made all the same.
    TfmIndexMonitoring(TfmSQLChild *worksheet, QWidget *owner);
    ~TfmIndexMonitoring() override;

    // The window factory's maker and the two index usage commands.
    static void registerWindow();

    enum Column
    {
        dxIndexName,
        dxTableName,
        dxMonitoring,
        dxIndexUse,
        dxStartMonitoring,
        dxEndMonitoring,
        dxConstraint,
        ColumnCount
    };

    bool Loading = false;
    QString OwnerName;
    QString InitialIndex;
    QString InitialTable;
    int TableMode = 0;

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QComboBox *cmbTable = nullptr;
    QComboBox *cmbIndex = nullptr;
    QTreeWidget *dxIndexList = nullptr;
    QPushButton *btnExcel = nullptr;
    QPushButton *btnStart = nullptr;
    QPushButton *btnEnd = nullptr;
    QPushButton *btnCancel = nullptr;
    // 0: an index of its own; 1: an index that carries a constraint.
    QList<QIcon> ImageList1;

    void LoadIndexList();
    void cmbTableChange();
    void cmbIndexChange();
    // Starts (button Tag 0) or ends (Tag 1) the monitoring of the selected indexes.
    void btnStartClick(QPushButton *button);
    // The hint of a row: its index's columns, read afresh; empty on any failure.
    QString dxIndexListHint(QTreeWidgetItem *row);
    int dxIndexListGetStateIndex(const QTreeWidgetItem *row) const;
    void btnExcelClick();
    void btnCancelClick();

    // Closing by any way (the button, Esc, the frame) stores the size once.
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void FormCreate();
    // cmbIndex: "すべて" and the indexes for the table choice; its signals held back.
    void fillIndexCombo(const std::optional<QString> &table);
    std::optional<QString> tableChoice() const;
    std::optional<QString> indexChoice() const;
    void reportError(const std::exception &error);
    void FormClose();

    QPointer<TfmSQLChild> m_worksheet;
    bool m_closed = false;
};

// The open index usage window; nullptr while none is open.
extern TfmIndexMonitoring *fmIndexMonitoring;
