#pragma once

// The table import dialog: a grid of one column per table column, filled from a
// delimited CP932 text file, an Excel workbook, pasted cells or typing, whose rows go
// into the table one INSERT each inside the worksheet session's transaction; failed
// rows stay red with the server's message until the user commits or rolls back.

#include "transfer/TransferRules.h"
#include "xlsx/SheetReader.h"

#include <QDialog>
#include <QPointer>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTimer;
class QToolButton;
class OraSession;
class TfmSQLChild;
class TfmWaitMsg;

class TfmTableImport : public QDialog
{
    Q_OBJECT
public:
    // Reads the table's columns and the settings under TblImport.
    explicit TfmTableImport(TfmSQLChild *owner);
    ~TfmTableImport() override;

    QList<Transfer::ImportColumn> ImportColumns;
    QTableWidget *AdvImpData = nullptr;
    QLabel *lblTableName = nullptr;
    QLabel *lblRecCnt = nullptr;
    QLineEdit *edtFilePath = nullptr;
    QLineEdit *edtDelimiStr = nullptr;
    QRadioButton *rbFileKind1 = nullptr;
    QRadioButton *rbFileKind2 = nullptr;
    QRadioButton *rbFileKind3 = nullptr;
    QRadioButton *rbFileKind4 = nullptr;
    QPushButton *btnFileOpen = nullptr;
    QPushButton *btnExecute = nullptr;
    QPushButton *btnCommit = nullptr;
    QPushButton *btnRollback = nullptr;
    QPushButton *btnClose = nullptr;
    QToolButton *btnAdd = nullptr;
    QToolButton *btnDel = nullptr;
    QToolButton *btnUp = nullptr;
    QToolButton *btnDown = nullptr;
    QMenu *dxImpPopup = nullptr;
    QAction *dxAdd = nullptr;
    QAction *dxDel = nullptr;
    QAction *dxUp = nullptr;
    QAction *dxDown = nullptr;
    QAction *dxCut = nullptr;
    QAction *dxCopy = nullptr;
    QAction *dxPaste = nullptr;
    QAction *dxDelete = nullptr;
    QTimer *Timer1 = nullptr;
    // 0 reading a file, 1 inserting, 2 checking the file format.
    int WaitBoxMode = 0;
    bool WaitBoxShown = false;
    // The controls the dialog disables while it works: the wait box, a child window of
    // the dialog, stays usable.
    QWidget *body = nullptr;

    // The registry key of the settings.
    static QString registryKey();
    // The grid's record rows (the header is the grid's own header).
    int recordCount() const;
    // The error text of record row (0-based); empty when it has none.
    QString errorText(int row) const;

    void btnFileOpenClick();
    // Reads path by the selected kind as the open dialog's answer would (tests).
    void readFile(const QString &path);
    void btnExecuteClick();
    void btnCommitClick();
    void btnRollbackClick();
    void Timer1Timer();
    void dxAddClick();
    void dxDelClick();
    void dxUpClick();
    void dxDownClick();
    void dxCutClick();
    void dxCopyClick();
    void dxPasteClick();
    void dxDeleteClick();
    // What can be edited for the selection (the menu items and the editors).
    void selectionRules();
    // Pastes tab-separated text at the current cell (or the first record cell).
    void pasteText(const QString &text, int row, int column);
    // Puts a sheet's cells into the grid from the first record row (Excel reads).
    void pasteCells(const xlsx::SheetCells &cells);

    // Esc and the close button ask as closing the window does.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    bool FormCloseQuery();
    void FormClose();
    int fileKind() const;
    void readText(const QString &path, QChar delimiter);
    void readExcel(const QString &path);
    void resetGrid();
    void updateRecordCount();
    void setButtonsAfterRun(bool finished);
    // Commits the import's transaction under the busy cursor; a failed commit rolls
    // back, is shown, and gives false with the cursor restored. On success the busy
    // cursor is still set.
    bool commitImport(OraSession *session);
    void setEditing(bool on);
    void startBusy(int mode);
    void endBusy();
    void colourRows();
    TfmSQLChild *m_ws;
    QPointer<TfmWaitMsg> m_box;
    bool m_editing = true;
};

extern QPointer<TfmTableImport> fmTableImport;
