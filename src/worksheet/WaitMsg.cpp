#include "worksheet/WaitMsg.h"

#include "platform/InstalledFonts.h"
#include "worksheet/SQLChild.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

TfmWaitMsg *fmWaitMsg = nullptr;

namespace {

// Labels size to their text as the creators change it; a wide box keeps them whole.
constexpr int kLabelWidth = 600;

QLabel *placedLabel(QWidget *parent, const QString &name, int left, int top)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(left, top, kLabelWidth, label->fontMetrics().height() + 2);
    return label;
}

} // namespace

TfmWaitMsg::TfmWaitMsg(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("fmWaitMsg"));
    setWindowTitle(QStringLiteral("Quarnel"));
    setModal(false);
    resize(237, 106);
    setFont(InstalledFonts::font(QStringLiteral("ＭＳ Ｐゴシック"), 9));

    Label2 = placedLabel(this, QStringLiteral("Label2"), 12, 12);
    Label2->setText(QStringLiteral("オブジェクトソースを取得しています。"));
    Label1 = placedLabel(this, QStringLiteral("Label1"), 12, 36);
    Label3 = placedLabel(this, QStringLiteral("Label3"), 14, 84);
    Label3->hide();

    pbWait = new QProgressBar(this);
    pbWait->setObjectName(QStringLiteral("pbWait"));
    pbWait->setGeometry(12, 56, 214, 16);
    pbWait->setTextVisible(false);
    pbWait->setRange(0, 100);
    pbWait->setValue(0);

    btnCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(83, 80, 71, 21);
    connect(btnCancel, &QPushButton::clicked, this, &TfmWaitMsg::btnCancelClick);

    fmWaitMsg = this;
}

TfmWaitMsg::~TfmWaitMsg()
{
    if (fmWaitMsg == this)
        fmWaitMsg = nullptr;
}

void TfmWaitMsg::btnCancelClick()
{
    // The operation sees the request at its next poll and closes the box itself.
    if (TfmSQLChild *child = activeSQLChild())
        child->WaitCancelRequested = true;
}

void TfmWaitMsg::reject()
{
    // A button that the operation disabled or hid does not take Esc either.
    if (btnCancel->isVisible() && btnCancel->isEnabled())
        btnCancel->click();
}

void TfmWaitMsg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}
