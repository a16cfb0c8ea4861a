#pragma once

#include <QString>

#include <functional>

class QWidget;

// Message boxes with the titles, buttons and default button each message of the
// program defines. Every box of the program goes through here, so that tests can
// answer them instead of a person (setResponder).
namespace MessageBoxes {

enum class Icon
{
    Information,
    Warning,
    Error,
    Question
};
enum class Buttons
{
    Ok,
    OkCancel,
    YesNo,
    YesNoCancel
};
enum class Answer
{
    Ok,
    Cancel,
    Yes,
    No
};

struct Request
{
    Icon icon = Icon::Information;
    QString title;
    QString text;
    Buttons buttons = Buttons::Ok;
    Answer defaultAnswer = Answer::Ok;
};

// Shows the box modally and returns the button pressed. Closing the box with Esc
// or its close button gives Cancel where the box has one, else No, else Ok.
Answer show(QWidget *parent, const Request &request);

// The usual forms. Titles follow the kind of box: "警告", "エラー", "情報", "確認".
void warning(QWidget *parent, const QString &text);
void error(QWidget *parent, const QString &text);
void information(QWidget *parent, const QString &text);
Answer confirmYesNo(QWidget *parent, const QString &text, Answer defaultAnswer = Answer::Yes,
                    Icon icon = Icon::Question);
Answer confirmYesNoCancel(QWidget *parent, const QString &text, Answer defaultAnswer = Answer::Yes,
                          Icon icon = Icon::Question);
Answer confirmOkCancel(QWidget *parent, const QString &text, Answer defaultAnswer = Answer::Ok,
                       Icon icon = Icon::Question);

// While set, boxes are not shown: the responder sees each request and answers it.
using Responder = std::function<Answer(const Request &)>;
void setResponder(Responder responder);

QString defaultTitle(Icon icon);

} // namespace MessageBoxes
