#include "querybuilder/QueryBuilderOP.h"

#include "core/Settings.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

TfmQueryBuilderOP *fmQueryBuilderOP = nullptr;

TfmQueryBuilderOP::TfmQueryBuilderOP(QWidget *parent) : OptionsDialog(parent)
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
    addOkCancel(buttons);
    layout->addLayout(buttons);

    loadOptions([this] {
        cbQBuilder1->setChecked(Settings.AddColName);
        cbQBuilder2->setChecked(Settings.AddAlias);
    });

    connect(cbQBuilder1, &QCheckBox::clicked, this, &TfmQueryBuilderOP::rbQBuilder1Click);
    connect(cbQBuilder2, &QCheckBox::clicked, this, &TfmQueryBuilderOP::rbQBuilder1Click);
}

TfmQueryBuilderOP::~TfmQueryBuilderOP()
{
    if (fmQueryBuilderOP == this)
        fmQueryBuilderOP = nullptr;
}

void TfmQueryBuilderOP::rbQBuilder1Click()
{
    noteChange();
}

bool TfmQueryBuilderOP::SaveQueryBuilderOptions()
{
    Settings.AddColName = cbQBuilder1->isChecked();
    Settings.AddAlias = cbQBuilder2->isChecked();
    return closeAfterWrite([] { Settings.saveQueryBuilderOptions(); });
}
