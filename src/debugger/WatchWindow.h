#pragma once

// The watch window: variables and parameters by frame with their values at the last stop. Rows
// come from the user (the add button, "監視ウィンドウへ追加") or are added automatically ("*" in
// the hidden column); a row is its frame and its name, no two rows alike.

#include "debugger/DebugSideContext.h"

#include <QStringList>
#include <QWidget>

class QTableWidget;
class QToolButton;

class TfmWatchWindow : public QWidget
{
    Q_OBJECT
public:
    enum Column
    {
        dxFrame = 0,
        dxVariable = 1,
        dxValue = 2,
        dxAddFlg = 3
    };

    explicit TfmWatchWindow(debugger::DebugSideContext context, QWidget *parent = nullptr);
    ~TfmWatchWindow() override;

    QSize sizeHint() const override { return {310, 397}; }

    // The add dialog's choice; PendingName empty when it was cancelled.
    int PendingFrame = 0;
    QString PendingName;

    void btnAddClick();
    void btnDelClick();

    // The row of the frame and name, -1 when there is none.
    int findRow(int frame, const QString &name) const;
    // Selects and focuses the row of the frame and name, which becomes the user's; appends it
    // when there is none. Returns the row.
    int findOrAppend(int frame, const QString &name);

    // Fills the value column from the target, only while the run stands at a stop.
    void refreshValues();

    // The automatic rows: removed at a subprogram's entry; replaced by a collection.
    void deleteAutoRows();
    // Replaces the automatic rows with the names given for the frame; a name that is already a
    // row of that frame, the user's or not, is not added again. The last row added is selected.
    void applyCollected(int frame, const QStringList &names);
    // Reads the frame's declarations up to the line and applies them; nothing changes when the
    // source cannot be read or the run does not stand at a stop.
    void CollectFrameVariables(int frame, int currentLine);

    int rowCount() const;
    QString cell(int row, Column column) const;

    QToolButton *btnAdd = nullptr;
    QToolButton *btnDel = nullptr;
    QTableWidget *dxWatchList = nullptr;

private:
    int appendRow(int frame, const QString &name, const QString &addFlag);
    void selectRow(int row);

    debugger::DebugSideContext m_context;
};

extern TfmWatchWindow *fmWatchWindow;
