#include "platform/MessageBoxes.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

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

// Japanese text has no blanks to wrap at, so a wrapped line breaks inside a word
// ("見つかりませ" / "ん。"). The program's messages put their own line breaks; a
// line that fits on the screen is shown whole: the label is at least that wide, so the
// box's own wrapping never has to break it.
static void keepLinesWhole(QMessageBox &box, const QString &text)
{
    auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    if (!label)
        return;
    const QFontMetrics metrics(label->font());
    int widest = 0;
    for (const QString &line : text.split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const QScreen *screen = box.screen();
    const int room = screen ? screen->availableGeometry().width() * 4 / 5 : 1200;
    if (widest <= room)
        label->setMinimumWidth(widest + metrics.averageCharWidth());
}

Answer show(QWidget *parent, const Request &request)
{
    if (responder())
        return responder()(request);

    QMessageBox box(toStandard(request.icon), request.title, request.text, toStandard(request.buttons),
                    parent);
    box.setDefaultButton(toStandard(request.defaultAnswer));
    box.setEscapeButton(toStandard(escapeAnswer(request.buttons)));
    keepLinesWhole(box, request.text);
    // Not every window manager gives the activation back when the box closes, and an
    // inactive window's shortcuts (F8) are dead although typing still arrives: hand
    // the focus back to where it was, window first.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    const int result = box.exec();
    if (focus) {
        focus->window()->activateWindow();
        focus->setFocus(Qt::ActiveWindowFocusReason);
    }
    switch (result) {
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
