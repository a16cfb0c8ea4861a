/*
 * Lets the user overwrite a variable in a chosen frame while the debugged target is stopped.
 * prepare fills the fields before the window is shown, and showEvent puts the focus on the first
 * one left empty. The write button checks the input, sends it through DebugValues and hides the
 * window on success; otherwise the window stays open with its input.
 */
#include "debugger/InputVariable.h"

#include "debugger/DebugValues.h"
#include "oradb/OraDbError.h"
#include "platform/MessageBoxes.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfmInputVariable *fmInputVariable = nullptr;

TfmInputVariable::TfmInputVariable(debugger::DebugSideContext context, QWidget *parent)
    : QWidget(parent), m_context(std::move(context))
{
    setObjectName(QStringLiteral("fmInputVariable"));
    setWindowTitle(QStringLiteral("入力ウィンドウ"));
    fmInputVariable = this;

    dxFrame = new QLineEdit(this);
    dxFrame->setObjectName(QStringLiteral("dxFrame"));
    // The validator limits typing to 0 through 999999 but still allows an empty field, which
    // btnWriteClick reads as frame 0.
    dxFrame->setValidator(new QIntValidator(0, 999999, dxFrame));
    dxFrame->setAlignment(Qt::AlignRight);
    dxFrame->setMaximumWidth(80);
    edtVariable = new QLineEdit(this);
    edtVariable->setObjectName(QStringLiteral("edtVariable"));
    edtValue = new QLineEdit(this);
    edtValue->setObjectName(QStringLiteral("edtValue"));
    btnWrite = new QPushButton(QStringLiteral("書き込み"), this);
    btnWrite->setObjectName(QStringLiteral("btnWrite"));
    connect(btnWrite, &QPushButton::clicked, this, &TfmInputVariable::btnWriteClick);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("フレーム番号 ： "), this), 0, 0);
    grid->addWidget(dxFrame, 0, 1, Qt::AlignLeft);
    grid->addWidget(new QLabel(QStringLiteral("変数、パラメータ名 ： "), this), 1, 0);
    grid->addWidget(edtVariable, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("値 ： "), this), 2, 0);
    grid->addWidget(edtValue, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnWrite);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->addStretch();
    edtVariable->setMinimumWidth(200);
}

TfmInputVariable::~TfmInputVariable()
{
    // A newer window may have taken over the global pointer, so it is cleared only if it still
    // points here.
    if (fmInputVariable == this)
        fmInputVariable = nullptr;
}

void TfmInputVariable::prepare(const QString &frame, const QString &variable)
{
    dxFrame->setText(frame);
    edtVariable->setText(variable);
    edtValue->clear();
}

void TfmInputVariable::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The order of the list is the order of entry. With frame "2" and a variable name already set
    // by prepare, the focus lands on the value; with all fields filled it is not moved.
    for (QLineEdit *field : {dxFrame, edtVariable, edtValue})
        if (field->text().isEmpty()) {
            field->setFocus();
            break;
        }
}

void TfmInputVariable::warn(const QString &text)
{
    // The pause object lives until the message box has closed, so it covers the whole time the box
    // is shown.
    debugger::StayOnTopPause pause(this);
    MessageBoxes::warning(this, text);
}

void TfmInputVariable::btnWriteClick()
{
    const QString variable = edtVariable->text();
    if (variable.isEmpty())
        return;
    // Names with a leading colon are host variables, which cannot be written; they are refused
    // before the target is contacted.
    if (variable.startsWith(u':')) {
        warn(QStringLiteral("ホスト変数への書き込みは出来ません。"));
        return;
    }
    // Writing needs a stopped target; in any other state the click has no effect.
    if (!m_context.stopped())
        return;
    const QString frame = dxFrame->text().trimmed();
    debugger::ValueWrite written;
    try {
        written = debugger::DebugValues(m_context.query())
                      .write(frame.isEmpty() ? 0 : frame.toInt(), variable, edtValue->text());
    } catch (const OraDbException &e) {
        // The context's own error handler takes precedence, and the plain warning is the fallback
        // when none is set.
        if (m_context.reportError) {
            debugger::StayOnTopPause pause(this);
            m_context.reportError(e);
        } else {
            warn(e.message());
        }
        return;
    }
    if (!written.sent)
        return;
    // A return value of 0 means success and hides the window. Any other value leaves it open for
    // another try, with a warning if DebugValues supplied one.
    if (written.ret == 0) {
        debugger::hideSideWindow(this);
        return;
    }
    if (!written.warning.isEmpty())
        warn(written.warning);
}
