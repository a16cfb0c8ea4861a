#pragma once

// The input window: writes a new value into a variable of a frame of the stopped target.

#include "debugger/DebugSideContext.h"

#include <QWidget>

class QLineEdit;
class QPushButton;

class TfmInputVariable : public QWidget
{
    Q_OBJECT
public:
    explicit TfmInputVariable(debugger::DebugSideContext context, QWidget *parent = nullptr);
    ~TfmInputVariable() override;

    // "入力ウィンドウを表示": the frame label's caption, the selected name, an empty value.
    void prepare(const QString &frame, const QString &variable);

    void btnWriteClick();

    QLineEdit *dxFrame = nullptr;
    QLineEdit *edtVariable = nullptr;
    QLineEdit *edtValue = nullptr;
    QPushButton *btnWrite = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void warn(const QString &text);

    debugger::DebugSideContext m_context;
};

extern TfmInputVariable *fmInputVariable;
