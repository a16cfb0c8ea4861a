#include "debugger/DebugOP.h"

#include "core/Settings.h"
#include "platform/MessageBoxes.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TfmDebugOP *fmDebugOP = nullptr;

TfmDebugOP::TfmDebugOP(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmDebugOP"));
    setWindowTitle(QStringLiteral("デバッグ実行 - オプション"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    fmDebugOP = this;

    auto *layout = new QVBoxLayout(this);
    // A fixed size, as large as the captions need.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    const auto box = [&](const char *name, const QString &caption) {
        auto *b = new QCheckBox(caption, this);
        b->setObjectName(QLatin1String(name));
        layout->addWidget(b);
        return b;
    };
    cbOption1 = box("cbOption1", QStringLiteral("実行SQLを保存する"));
    cbOption2 = box("cbOption2", QStringLiteral("画面表示時に前回実行したSQLを表示する"));
    cbOption3 = box("cbOption3", QStringLiteral("デバッグ開始時に監視ウィンドウを表示する"));
    cbOption4 = box("cbOption4", QStringLiteral("監視ウィンドウへ変数を自動で追加する"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    Loading = true;
    cbOption1->setChecked(Settings.SaveDebug);
    cbOption2->setChecked(Settings.LastDebug);
    cbOption3->setChecked(Settings.WatchDebug);
    cbOption4->setChecked(Settings.AutoVarDebug);
    Modified = false;
    Loading = false;

    for (QCheckBox *b : {cbOption1, cbOption2, cbOption3, cbOption4}) {
        connect(b, &QCheckBox::clicked, this, [this] {
            if (!Loading)
                Modified = true;
        });
    }
    connect(btnOK, &QPushButton::clicked, this, &TfmDebugOP::SaveDebugOptions);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfmDebugOP::~TfmDebugOP()
{
    if (fmDebugOP == this)
        fmDebugOP = nullptr;
}

bool TfmDebugOP::SaveDebugOptions()
{
    Settings.SaveDebug = cbOption1->isChecked();
    Settings.LastDebug = cbOption2->isChecked();
    Settings.WatchDebug = cbOption3->isChecked();
    Settings.AutoVarDebug = cbOption4->isChecked();
    Settings.takeWriteStatus();
    Settings.saveDebugOptions();
    // In effect now, but a registry file that did not take them must not pass for saved: the
    // dialog stays open with its changes.
    if (const SettingsStore::WriteStatus status = Settings.takeWriteStatus(); !status.ok) {
        MessageBoxes::error(this, QStringLiteral("設定を保存できませんでした。\n") + status.file + u'\n' +
                                      status.reason);
        return false;
    }
    Modified = false;
    accept();
    return true;
}

void TfmDebugOP::done(int result)
{
    if (Modified) {
        switch (MessageBoxes::confirmYesNoCancel(
            this, QStringLiteral("オプションが変更されています。保存しますか？"))) {
        case MessageBoxes::Answer::Yes:
            // Saving closes the dialog when the write succeeds.
            SaveDebugOptions();
            return;
        case MessageBoxes::Answer::No:
            Modified = false;
            break;
        default:
            return;
        }
    }
    QDialog::done(result);
}
