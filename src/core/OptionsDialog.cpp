#include "core/OptionsDialog.h"

#include "core/Settings.h"
#include "platform/MessageBoxes.h"

#include <QBoxLayout>
#include <QPushButton>

OptionsDialog::OptionsDialog(QWidget *parent) : QDialog(parent) {}

void OptionsDialog::loadOptions(const std::function<void()> &fill)
{
    Loading = true;
    fill();
    Modified = false;
    Loading = false;
}

void OptionsDialog::noteChange()
{
    if (!Loading)
        Modified = true;
}

void OptionsDialog::addOkCancel(QBoxLayout *row)
{
    row->addStretch();
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    row->addWidget(btnOK);
    row->addWidget(btnCancel);
    connect(btnOK, &QPushButton::clicked, this, [this] { saveOptions(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool writeSettingsChecked(QWidget *parent, const std::function<void()> &write, SettingsWriteBox box)
{
    Settings.takeWriteStatus(); // older failures are not this write's
    write();
    const SettingsStore::WriteStatus status = Settings.takeWriteStatus();
    if (status.ok)
        return true;
    const QString text =
        QStringLiteral("設定を保存できませんでした。\n") + status.file + u'\n' + status.reason;
    if (box == SettingsWriteBox::Warning)
        MessageBoxes::warning(parent, text);
    else
        MessageBoxes::error(parent, text);
    return false;
}

bool OptionsDialog::closeAfterWrite(const std::function<void()> &write)
{
    if (!writeSettingsChecked(this, write))
        return false;
    Modified = false;
    accept();
    return true;
}

void OptionsDialog::done(int result)
{
    if (Modified) {
        switch (MessageBoxes::confirmYesNoCancel(
            this, QStringLiteral("オプションが変更されています。保存しますか？"))) {
        case MessageBoxes::Answer::Yes:
            // Saving closes the dialog when it succeeds.
            saveOptions();
            return;
        case MessageBoxes::Answer::No:
            Modified = false;
            break;
        default:
            return;
        }
    }
    closing();
    QDialog::done(result);
}
