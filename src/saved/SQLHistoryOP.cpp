#include "saved/SQLHistoryOP.h"

#include "core/Settings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

TfmSQLHistoryOP *fmSQLHistoryOP = nullptr;

TfmSQLHistoryOP::TfmSQLHistoryOP(QWidget *parent) : OptionsDialog(parent)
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
    addOkCancel(buttons);
    layout->addLayout(buttons);

    loadOptions([this] {
        cbSQLList1->setChecked(Settings.SaveSql);
        cbSQLList2->setChecked(Settings.LastSql);
        // A stored count outside 1 to 300 shows at the nearest end.
        dxHistoryCnt->setValue(Settings.HistoryCnt.toInt());
    });

    connect(cbSQLList1, &QCheckBox::clicked, this, &TfmSQLHistoryOP::noteChange);
    connect(cbSQLList2, &QCheckBox::clicked, this, &TfmSQLHistoryOP::noteChange);
    connect(dxHistoryCnt, &QSpinBox::valueChanged, this, &TfmSQLHistoryOP::noteChange);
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
    return closeAfterWrite([] { Settings.saveHistoryOptions(); });
}
