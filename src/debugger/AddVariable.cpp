/*
 * Builds a small dialog for a frame number and a name, and on OK writes both into the watch window
 * that owns it. The values travel only through the owner's PendingFrame and PendingName, which are
 * set before accept() ends the dialog. Cancel leaves both fields as they were.
 */
#include "debugger/AddVariable.h"

#include "debugger/WatchWindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfmAddVariable *fmAddVariable = nullptr;

TfmAddVariable::TfmAddVariable(TfmWatchWindow *owner) : QDialog(owner), m_owner(owner)
{
    setObjectName(QStringLiteral("fmAddVariable"));
    setWindowTitle(QStringLiteral("変数、パラメータを追加"));
    // Closing destroys the dialog, so results have to be in the owner by then, and the destructor
    // is what clears fmAddVariable.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    fmAddVariable = this;

    dxFrameNo = new QLineEdit(QStringLiteral("0"), this);
    dxFrameNo->setObjectName(QStringLiteral("dxFrameNo"));
    dxFrameNo->setValidator(new QIntValidator(0, 999999, dxFrameNo));
    dxFrameNo->setAlignment(Qt::AlignRight);
    dxFrameNo->setMaximumWidth(80);
    edtVarName = new QLineEdit(this);
    edtVarName->setObjectName(QStringLiteral("edtVarName"));
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // Without this, the button could become the default while it has the focus and take Enter from
    // Cancel.
    btnOK->setAutoDefault(false);
    btnCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setDefault(true); // Enter presses Cancel; Esc too (reject)
    connect(btnOK, &QPushButton::clicked, this, &TfmAddVariable::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("フレーム番号 ： "), this), 0, 0);
    grid->addWidget(dxFrameNo, 0, 1, Qt::AlignLeft);
    grid->addWidget(new QLabel(QStringLiteral("変数、パラメータ名 ： "), this), 1, 0);
    grid->addWidget(edtVarName, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    edtVarName->setMinimumWidth(200);
}

TfmAddVariable::~TfmAddVariable()
{
    // Compared first, so that destroying an older dialog does not clear the pointer to a newer
    // one.
    if (fmAddVariable == this)
        fmAddVariable = nullptr;
}

void TfmAddVariable::btnOKClick()
{
    const QString frame = dxFrameNo->text().trimmed();
    // The validator lets the field be empty while typing; an empty field counts as frame 0.
    m_owner->PendingFrame = frame.isEmpty() ? 0 : frame.toInt();
    m_owner->PendingName = edtVarName->text();
    accept();
}
