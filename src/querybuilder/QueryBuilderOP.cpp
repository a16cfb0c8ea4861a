#include "querybuilder/QueryBuilderOP.h"

#include "core/Settings.h"
#include "platform/MessageBoxes.h"
#include "querybuilder/QueryTexts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TfmQueryBuilderOP *fmQueryBuilderOP = nullptr;

TfmQueryBuilderOP::TfmQueryBuilderOP(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmQueryBuilderOP"));
    setWindowTitle(QStringLiteral("クエリービルダー - オプション"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto *layout = new QVBoxLayout(this);
    cbQBuilder1 = new QCheckBox(
        QStringLiteral("選択フィールドに抽出条件を追加する際、選択フィールド名をコピーする"), this);
    cbQBuilder1->setObjectName(QStringLiteral("cbQBuilder1"));
    cbQBuilder2 =
        new QCheckBox(QStringLiteral("抽出テーブルが1つだけの場合、SQL文のテーブル名を省略する"), this);
    cbQBuilder2->setObjectName(QStringLiteral("cbQBuilder2"));
    layout->addWidget(cbQBuilder1);
    layout->addWidget(cbQBuilder2);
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

    // FormCreate
    OptionsLoading = true;
    cbQBuilder1->setChecked(Settings.AddColName);
    cbQBuilder2->setChecked(Settings.AddAlias);
    OptionsModified = false;
    OptionsLoading = false;

    connect(cbQBuilder1, &QCheckBox::clicked, this, &TfmQueryBuilderOP::rbQBuilder1Click);
    connect(cbQBuilder2, &QCheckBox::clicked, this, &TfmQueryBuilderOP::rbQBuilder1Click);
    connect(btnOK, &QPushButton::clicked, this, &TfmQueryBuilderOP::SaveQueryBuilderOptions);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfmQueryBuilderOP::~TfmQueryBuilderOP()
{
    if (fmQueryBuilderOP == this)
        fmQueryBuilderOP = nullptr;
}

void TfmQueryBuilderOP::rbQBuilder1Click()
{
    if (!OptionsLoading)
        OptionsModified = true;
}

bool TfmQueryBuilderOP::SaveQueryBuilderOptions()
{
    Settings.AddColName = cbQBuilder1->isChecked();
    Settings.AddAlias = cbQBuilder2->isChecked();
    // Older failures are not this write's.
    Settings.takeWriteStatus();
    Settings.saveQueryBuilderOptions();
    // In effect now, but a settings file that did not take them must not pass for
    // saved: the dialog stays open with its changes.
    if (const SettingsStore::WriteStatus status = Settings.takeWriteStatus(); !status.ok) {
        MessageBoxes::error(this, qb::kSettingsNotSavedMessage + status.file + u'\n' + status.reason);
        return false;
    }
    OptionsModified = false;
    accept();
    return true;
}

void TfmQueryBuilderOP::done(int result)
{
    if (OptionsModified) {
        switch (MessageBoxes::confirmYesNoCancel(this, qb::kOptionsChangedQuestion)) {
        case MessageBoxes::Answer::Yes:
            // Saving closes the dialog when the write succeeds.
            SaveQueryBuilderOptions();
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
