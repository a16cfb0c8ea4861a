#include "app/ConnectMsg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

TfmConnectMsg::Responder &responder()
{
    static TfmConnectMsg::Responder r;
    return r;
}

} // namespace

TfmConnectMsg::TfmConnectMsg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmConnectMsg"));
    setWindowTitle(QStringLiteral("接続"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("接続先の内容が変更されています。"), this));
    layout->addWidget(new QLabel(QStringLiteral("変更内容を更新、追加し接続しますか？"), this));
    auto *buttons = new QHBoxLayout;
    const struct
    {
        const char16_t *caption;
        Choice choice;
    } defs[] = {
        {u"更新して接続", UpdateAndConnect},
        {u"追加して接続", AddAndConnect},
        {u"そのまま接続", ConnectOnly},
        {u"キャンセル", Cancel},
    };
    for (const auto &def : defs) {
        auto *button = new QPushButton(QString::fromUtf16(def.caption), this);
        button->setAutoDefault(false);
        const int code = 100 + def.choice;
        connect(button, &QPushButton::clicked, this, [this, code] { done(code); });
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
}

TfmConnectMsg::Choice TfmConnectMsg::ask()
{
    if (responder())
        return responder()();
    const int code = exec();
    // Esc and the close box reject the box, which is the same as "キャンセル".
    if (code < 100 || code > 100 + Cancel)
        return Cancel;
    return Choice(code - 100);
}

void TfmConnectMsg::setResponder(Responder r)
{
    responder() = std::move(r);
}
