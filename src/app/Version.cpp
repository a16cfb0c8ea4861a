#include "app/Version.h"

#include "app/UpdateCheck.h"
#include "app/VersionCheck.h"
#include "platform/Desktop.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

TfmVersion *fmVersion = nullptr;

TfmVersion::TfmVersion(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("fmVersion"));
    setWindowTitle(QStringLiteral("バージョン情報"));
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    QIcon icon = QApplication::windowIcon();
    if (icon.isNull())
        icon = Desktop::standardIcon(style(), QStyle::SP_ComputerIcon);
    Image1->setPixmap(icon.pixmap(32, 32));
    Image1->setFixedSize(32, 32);
    Image1->setScaledContents(true);
    top->addWidget(Image1, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    ProductName = new QLabel(QStringLiteral("Quarnel"), this);
    ProductName->setObjectName(QStringLiteral("ProductName"));
    QFont bold = ProductName->font();
    bold.setBold(true);
    ProductName->setFont(bold);
    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    auto *company = new QLabel(QStringLiteral("Velmoor"), this);
    auto *rights = new QLabel(QStringLiteral("Copyright (C) Velmoor. All rights reserved."), this);
    texts->addWidget(ProductName);
    texts->addWidget(lblVersion);
    texts->addWidget(company);
    texts->addWidget(rights);
    top->addLayout(texts);
    layout->addLayout(top);

    auto *url = new QHBoxLayout;
    Label4 = new QLabel(QStringLiteral("URL ： "), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label2 = new QLabel(UpdateCheck::webSiteUrl(), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    Label2->setCursor(Qt::PointingHandCursor);
    Label2->installEventFilter(this);
    url->addWidget(Label4);
    url->addWidget(Label2);
    url->addStretch();
    layout->addLayout(url);
    // A build without a web site has nothing to show after the caption.
    const bool hasAddress = !UpdateCheck::webSiteUrl().isEmpty();
    Label4->setVisible(hasAddress);
    Label2->setVisible(hasAddress);
    Label3 = new QLabel(QStringLiteral("Supports ORACLE 11g, 10g, 9i, 8i, 8.0"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    layout->addWidget(Label3);

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addStretch();
    layout->addLayout(buttons);

    lblVersion->setText(QStringLiteral("ver. ") + QLatin1String(ProgramVersion));
    setFixedSize(sizeHint());
}

bool TfmVersion::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Label2 && event->type() == QEvent::MouseButtonRelease)
        Label2Click();
    return QDialog::eventFilter(watched, event);
}

void TfmVersion::Label2Click()
{
    const QString url = UpdateCheck::webSiteUrl();
    if (!url.isEmpty())
        Desktop::openUrl(QUrl(url));
}

void showAboutBox(QWidget *owner)
{
    TfmVersion box(owner);
    fmVersion = &box;
    box.exec();
    fmVersion = nullptr;
}
