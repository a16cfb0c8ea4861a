/*
 * Shows a modal box that names the latest version and opens the download address when the version
 * label is clicked. LatestVersion is read while the labels are built, so it must be set before
 * showNewVersionBox is called. The global pointer is valid only while the box exists, because the
 * destructor clears it.
 */
#include "app/NewVersion.h"

#include "app/UpdateCheck.h"
#include "core/Settings.h"
#include "platform/Desktop.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

TfmNewVersion *fmNewVersion = nullptr;

TfmNewVersion::TfmNewVersion(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("fmNewVersion"));
    setWindowTitle(QStringLiteral("Quarnel"));
    // With this attribute exec() deletes the dialog when it ends, so the object must be created
    // with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto *layout = new QVBoxLayout(this);
    Label1 = new QLabel(
        QStringLiteral("最新のバージョンは ver. ") + LatestVersion + QStringLiteral(" です。"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("新しいバージョンがダウンロード可能です。"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    lblVersion = new QLabel(QStringLiteral("Quarnel  ver. ") + LatestVersion, this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    lblVersion->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so the dialog watches the label's mouse events itself.
    lblVersion->installEventFilter(this);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(lblVersion);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addStretch();
    layout->addLayout(buttons);
    if (Settings.Beep1)
        Desktop::beep();
}

TfmNewVersion::~TfmNewVersion()
{
    // The comparison keeps an older box from clearing the pointer to a newer one.
    if (fmNewVersion == this)
        fmNewVersion = nullptr;
}

bool TfmNewVersion::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lblVersion && event->type() == QEvent::MouseButtonRelease)
        lblVersionClick();
    return QDialog::eventFilter(watched, event);
}

void TfmNewVersion::lblVersionClick()
{
    const QString url = UpdateCheck::downloadUrl();
    // Without an address the click does nothing and the box stays open.
    if (!url.isEmpty())
        Desktop::openUrl(QUrl(url));
}

void showNewVersionBox(QWidget *owner)
{
    fmNewVersion = new TfmNewVersion(owner);
    // Once this returns, the dialog is gone and must not be used.
    fmNewVersion->exec();
}
