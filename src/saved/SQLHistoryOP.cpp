#include "saved/SQLHistoryOP.h"

#include "core/Settings.h"
#include "platform/MessageBoxes.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

TfmSQLHistoryOP *fmSQLHistoryOP = nullptr;

TfmSQLHistoryOP::TfmSQLHistoryOP(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmSQLHistoryOP"));
    setWindowTitle(QStringLiteral("実行履歴 - オプション"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto *layout = new QVBoxLayout(this);
    cbSQLList1 = new QCheckBox(QStringLiteral("実行したSQL文を履歴に保存する"), this);
    cbSQLList1->setObjectName(QStringLiteral("cbSQLList1"));
    cbSQLList2 = new QCheckBox(QStringLiteral("DB接続時に最後に実行したSQL文を表示する"), this);
    cbSQLList2->setObjectName(QStringLiteral("cbSQLList2"));
    layout->addWidget(cbSQLList1);
    layout->addWidget(cbSQLList2);
    auto *countRow = new QHBoxLayout;
    countRow->addWidget(new QLabel(QStringLiteral("実行履歴の表示件数 ： "), this));
    dxHistoryCnt = new QSpinBox(this);
    dxHistoryCnt->setObjectName(QStringLiteral("dxHistoryCnt"));
    dxHistoryCnt->setRange(1, 300);
    dxHistoryCnt->setAlignment(Qt::AlignRight);
    countRow->addWidget(dxHistoryCnt);
    countRow->addStretch();
    layout->addLayout(countRow);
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

    OptionsLoading = true;
    cbSQLList1->setChecked(Settings.SaveSql);
    cbSQLList2->setChecked(Settings.LastSql);
    // A stored count outside 1 to 300 shows at the nearest end.
    dxHistoryCnt->setValue(Settings.HistoryCnt.toInt());
    OptionsModified = false;
    OptionsLoading = false;

    auto modified = [this] {
        if (!OptionsLoading)
            OptionsModified = true;
    };
    connect(cbSQLList1, &QCheckBox::clicked, this, modified);
    connect(cbSQLList2, &QCheckBox::clicked, this, modified);
    connect(dxHistoryCnt, &QSpinBox::valueChanged, this, modified);
    connect(btnOK, &QPushButton::clicked, this, &TfmSQLHistoryOP::SaveHistoryOptions);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfmSQLHistoryOP::~TfmSQLHistoryOP()
{
    if (fmSQLHistoryOP == this)
        fmSQLHistoryOP = nullptr;
}

bool TfmSQLHistoryOP::SaveHistoryOptions()
{
    Settings.SaveSql = cbSQLList1->isChecked();
    Settings.LastSql = cbSQLList2->isChecked();
    Settings.HistoryCnt = dxHistoryCnt->text();
    Settings.takeWriteStatus();
    Settings.saveHistoryOptions();
    // In effect now, but a registry file that did not take them must not pass for
    // saved: the dialog stays open with its changes.
    if (const SettingsStore::WriteStatus status = Settings.takeWriteStatus(); !status.ok) {
        MessageBoxes::error(this, QStringLiteral("設定を保存できませんでした。\n") + status.file + u'\n' +
                                      status.reason);
        return false;
    }
    OptionsModified = false;
    accept();
    return true;
}

void TfmSQLHistoryOP::done(int result)
{
    if (OptionsModified) {
        switch (MessageBoxes::confirmYesNoCancel(
            this, QStringLiteral("オプションが変更されています。保存しますか？"))) {
        case MessageBoxes::Answer::Yes:
            // Saving closes the dialog when the write succeeds.
            SaveHistoryOptions();
            return;
        case MessageBoxes::Answer::No:
            OptionsModified = false;
            break;
        default:
            return;
        }
    }
    QDialog::done(result);
}
