#pragma once

// The call-stack window: one row per frame of the last stop, the innermost last and selected.

#include "debugger/DebugSideContext.h"
#include "debugger/DebugValues.h"

#include <QWidget>

class QTableWidget;

class TfmCallStack : public QWidget
{
    Q_OBJECT
public:
    enum Column
    {
        dxCallStack = 0,
        dxFrmNo = 1
    };

    explicit TfmCallStack(debugger::DebugSideContext context, QWidget *parent = nullptr);
    ~TfmCallStack() override;

    QSize sizeHint() const override { return {318, 397}; }

    // Reads the call stack of the stop; when that fails the list keeps its rows.
    void ShowDebugCallStack();
    void showRows(const QList<debugger::CallStackRow> &rows);

    int rowCount() const;
    QString cell(int row, Column column) const;

    QTableWidget *dxStackList = nullptr;

private:
    debugger::DebugSideContext m_context;
};

extern TfmCallStack *fmCallStack;
