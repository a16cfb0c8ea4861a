#pragma once

// The debug-information window: what the server told about the last stop.

#include <QWidget>

class QPlainTextEdit;

class TfmDebugInfo : public QWidget
{
    Q_OBJECT
public:
    explicit TfmDebugInfo(QWidget *parent = nullptr);
    ~TfmDebugInfo() override;

    QSize sizeHint() const override { return {318, 397}; }

    // The DBGINFO text of a stop (CR LF lines).
    void setDebugInfo(const QString &text);

    QPlainTextEdit *memDebugInfo = nullptr;
};

extern TfmDebugInfo *fmDebugInfo;
