#include "platform/MessageBoxes.h"

#include <QMessageBox>
#include <QPushButton>

namespace MessageBoxes {

namespace {

Responder &responder()
{
    static Responder r;
    return r;
}

QMessageBox::StandardButton toStandard(Answer a)
{
    switch (a) {
    case Answer::Ok:
        return QMessageBox::Ok;
    case Answer::Cancel:
        return QMessageBox::Cancel;
    case Answer::Yes:
        return QMessageBox::Yes;
    case Answer::No:
        return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButtons toStandard(Buttons b)
{
    switch (b) {
    case Buttons::Ok:
        return QMessageBox::Ok;
    case Buttons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon toStandard(Icon i)
{
    switch (i) {
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Warning:
        return QMessageBox::Warning;
    case Icon::Error:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// What a box answers when it is closed without a button.
Answer escapeAnswer(Buttons b)
{
    switch (b) {
    case Buttons::Ok:
        return Answer::Ok;
    case Buttons::OkCancel:
    case Buttons::YesNoCancel:
        return Answer::Cancel;
    case Buttons::YesNo:
        return Answer::No;
    }
    return Answer::Ok;
}

Request makeRequest(Icon icon, const QString &text, Buttons buttons, Answer defaultAnswer)
{
    Request r;
    r.icon = icon;
    r.title = defaultTitle(icon);
    r.text = text;
    r.buttons = buttons;
    r.defaultAnswer = defaultAnswer;
    return r;
}

} // namespace

QString defaultTitle(Icon icon)
{
    switch (icon) {
    case Icon::Information:
        return QStringLiteral("情報");
    case Icon::Warning:
        return QStringLiteral("警告");
    case Icon::Error:
        return QStringLiteral("エラー");
    case Icon::Question:
        return QStringLiteral("確認");
    }
    return QString();
}

Answer show(QWidget *parent, const Request &request)
{
    if (responder())
        return responder()(request);

    QMessageBox box(toStandard(request.icon), request.title, request.text, toStandard(request.buttons),
                    parent);
    box.setDefaultButton(toStandard(request.defaultAnswer));
    box.setEscapeButton(toStandard(escapeAnswer(request.buttons)));
    switch (box.exec()) {
    case QMessageBox::Ok:
        return Answer::Ok;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return escapeAnswer(request.buttons);
    }
}

void warning(QWidget *parent, const QString &text)
{
    show(parent, makeRequest(Icon::Warning, text, Buttons::Ok, Answer::Ok));
}

void error(QWidget *parent, const QString &text)
{
    show(parent, makeRequest(Icon::Error, text, Buttons::Ok, Answer::Ok));
}

void information(QWidget *parent, const QString &text)
{
    show(parent, makeRequest(Icon::Information, text, Buttons::Ok, Answer::Ok));
}

Answer confirmYesNo(QWidget *parent, const QString &text, Answer defaultAnswer, Icon icon)
{
    return show(parent, makeRequest(icon, text, Buttons::YesNo, defaultAnswer));
}

Answer confirmYesNoCancel(QWidget *parent, const QString &text, Answer defaultAnswer, Icon icon)
{
    return show(parent, makeRequest(icon, text, Buttons::YesNoCancel, defaultAnswer));
}

Answer confirmOkCancel(QWidget *parent, const QString &text, Answer defaultAnswer, Icon icon)
{
    return show(parent, makeRequest(icon, text, Buttons::OkCancel, defaultAnswer));
}

void setResponder(Responder r)
{
    responder() = std::move(r);
}

} // namespace MessageBoxes
