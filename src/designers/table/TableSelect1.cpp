#include "designers/table/TableSelect1.h"

#include "designers/table/Table.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

TfmTableSelect1 *fmTableSelect1 = nullptr;

TfmTableSelect1::TfmTableSelect1(TfmTable *table) : QDialog(table), m_table(table)
{
    fmTableSelect1 = this;
    setObjectName(QStringLiteral("fmTableSelect1"));
    setWindowTitle(QStringLiteral("テーブル定義書取込"));
    resize(300, 260);

    auto *layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("取り込むシートを選択してください。"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(Label1);
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_box = new QWidget;
    ScrollBox1->setWidget(m_box);
    layout->addWidget(ScrollBox1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &TfmTableSelect1::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfmTableSelect1::btnCancelClick);

    FormCreate();
}

TfmTableSelect1::~TfmTableSelect1()
{
    if (fmTableSelect1 == this)
        fmTableSelect1 = nullptr;
}

void TfmTableSelect1::FormCreate()
{
    for (int i = 0; i < m_table->SheetNames.size(); ++i) {
        auto *button = new QRadioButton(m_table->SheetNames[i], m_box);
        button->setObjectName(QStringLiteral("rbTblName%1").arg(i + 1));
        button->setFont(m_box->font());
        button->setChecked(i == 0);
        SheetButtons << button;
    }
    placeButtons();
    // Closing by the close box counts as a cancel.
    m_table->SheetIndex = -1;
}

void TfmTableSelect1::placeButtons()
{
    const int width = std::max(0, ScrollBox1->width() - 28);
    int top = 8;
    for (QRadioButton *button : std::as_const(SheetButtons)) {
        const int height = button->sizeHint().height();
        button->setGeometry(4, top, width, height);
        top += height + 6;
    }
    m_box->resize(std::max(0, ScrollBox1->viewport()->width()), top + 2);
}

void TfmTableSelect1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    placeButtons();
}

void TfmTableSelect1::btnOKClick()
{
    m_table->SheetIndex = -1;
    for (int i = 0; i < SheetButtons.size(); ++i)
        if (SheetButtons[i]->isChecked()) {
            m_table->SheetIndex = i;
            break;
        }
    done(QDialog::Accepted);
}

void TfmTableSelect1::btnCancelClick()
{
    m_table->SheetIndex = -1;
    done(QDialog::Rejected);
}

void TfmTableSelect1::reject()
{
    btnCancelClick();
}

void TfmTableSelect1::done(int result)
{
    QDialog::done(result);
    FormClose();
}

void TfmTableSelect1::FormClose()
{
    if (fmTableSelect1 == this)
        fmTableSelect1 = nullptr;
    deleteLater();
}
