#pragma once

// The table export dialog: the rows of the worksheet's selected table written to a
// tab-separated or comma-separated CP932 text file, with the columns the user chose, in
// the order the user gave, and with added constant or NULL columns.

#include "transfer/TransferRules.h"

#include <QDialog>
#include <QPointer>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;
class QToolButton;
class QTreeWidget;
class TfmSQLChild;
class TfmWaitMsg;

class TfmTableExport : public QDialog
{
    Q_OBJECT
public:
    // Reads the columns and the record count of the worksheet's selected table.
    explicit TfmTableExport(TfmSQLChild *owner);
    ~TfmTableExport() override;

    enum Column
    {
        dxNo,
        dxColName,
        dxExclusion,
        dxDataType,
        dxColID
    };

    QTreeWidget *dxColList = nullptr;
    QLabel *lblTableName = nullptr;
    QLabel *lblRecCnt = nullptr;
    QLineEdit *edtFilePath = nullptr;
    QPushButton *btnSaveTo = nullptr;
    QPushButton *btnExport = nullptr;
    QPushButton *btnClose = nullptr;
    QToolButton *btnUp = nullptr;
    QToolButton *btnDown = nullptr;
    QToolButton *btnAdd = nullptr;
    QToolButton *btnDel = nullptr;
    QMenu *dxExpPopup = nullptr;
    QAction *dxUp = nullptr;
    QAction *dxDown = nullptr;
    QAction *dxAdd = nullptr;
    QAction *dxDel = nullptr;
    QAction *dxSelectAll = nullptr;
    QAction *dxCheckOn = nullptr;
    QAction *dxCheckOff = nullptr;
    QTimer *Timer1 = nullptr;
    bool WaitBoxShown = false;
    // The controls the dialog disables while it exports: the wait box, a child window of
    // the dialog, stays usable.
    QWidget *body = nullptr;

    void btnSaveToClick();
    void btnExportClick();
    void Timer1Timer();
    void dxUpClick();
    void dxDownClick();
    void dxAddClick();
    void dxDelClick();
    void dxSelectAllClick();
    void dxCheckOnClick();
    void dxCheckOffClick();
    // The name cell of the focused row takes an edit only in an added row.
    void dxColListChangeNode();
    void renumber();

    // The list as the rules read it, in list order.
    QList<Transfer::ExportColumn> columns() const;

private:
    void FormCreate();
    void swapWith(int row, int other);
    TfmSQLChild *m_ws;
    QPointer<TfmWaitMsg> m_box;
};

extern QPointer<TfmTableExport> fmTableExport;
