/*
 * Shows debug text in a read-only, unwrapped editor that fills the window, and makes the newest
 * window reachable through a global pointer.
 */
#include "debugger/DebugInfo.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

TfmDebugInfo *fmDebugInfo = nullptr;

TfmDebugInfo::TfmDebugInfo(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fmDebugInfo"));
    setWindowTitle(QStringLiteral("デバッグ情報"));
    fmDebugInfo = this;
    memDebugInfo = new QPlainTextEdit(this);
    memDebugInfo->setObjectName(QStringLiteral("memDebugInfo"));
    memDebugInfo->setReadOnly(true);
    memDebugInfo->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(memDebugInfo);
}

TfmDebugInfo::~TfmDebugInfo()
{
    // A window created later has taken over the global, so an older one must leave it alone when
    // it goes.
    if (fmDebugInfo == this)
        fmDebugInfo = nullptr;
}

void TfmDebugInfo::setDebugInfo(const QString &text)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    memDebugInfo->setPlainText(lines);
}
