#include "platform/MessageBoxes.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <optional>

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
// box's own wrapping never has to break it. QMessageBox fixes its own width when it is shown,
// at most at its hard limit (the screen's width less 480, at most 1,000; a screen up to 1,024
// wide whole): a label held wider than the room that leaves it would be cut at the box's edge,
// so it is held to that room and its longer lines wrap. Both are measured as the box is shown,
// on the screen it then sizes itself on.
class KeepLinesWhole : public QObject
{
public:
    KeepLinesWhole(QLabel *label, const QString &text) : m_label(label), m_text(text) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            fit(static_cast<QWidget *>(watched));
        return false;
    }

private:
    void fit(QWidget *box)
    {
        const QFontMetrics metrics(m_label->font());
        int widest = 0;
        for (const QString &line : m_text.split(u'\n'))
            widest = std::max(widest, metrics.horizontalAdvance(line));
        const QScreen *screen = box->screen();
        const int screenWidth = screen ? screen->availableGeometry().width() : 1500;
        if (widest > screenWidth * 4 / 5)
            return;
        const int wanted = widest + metrics.averageCharWidth();
        m_label->setMinimumWidth(wanted);
        const int limit = screenWidth <= 1024 ? screenWidth : std::min(screenWidth - 480, 1000);
        if (QLayout *layout = box->layout()) {
            const int over = layout->totalMinimumSize().width() - limit;
            if (over > 0)
                m_label->setMinimumWidth(std::max(0, wanted - over));
        }
    }

    QLabel *m_label;
    QString m_text;
};

Answer show(QWidget *parent, const Request &request)
{
    if (responder())
        return responder()(request);

    QMessageBox box(toStandard(request.icon), request.title, request.text, toStandard(request.buttons),
                    parent);
    box.setDefaultButton(toStandard(request.defaultAnswer));
    box.setEscapeButton(toStandard(escapeAnswer(request.buttons)));
    std::optional<KeepLinesWhole> keepLinesWhole;
    if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
        keepLinesWhole.emplace(label, request.text);
        box.installEventFilter(&*keepLinesWhole);
    }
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
