#pragma once

#include <QDialog>

// Asked before connecting when the fields differ from the selected list entry.
class TfmConnectMsg : public QDialog
{
    Q_OBJECT
public:
    enum Choice
    {
        UpdateAndConnect, // "更新して接続"
        AddAndConnect,    // "追加して接続"
        ConnectOnly,      // "そのまま接続"
        Cancel            // "キャンセル", Esc or the close box
    };

    explicit TfmConnectMsg(QWidget *parent);

    // Shows the box modally and returns the choice.
    Choice ask();

    // Lets tests answer the box instead of a person while set.
    using Responder = std::function<Choice()>;
    static void setResponder(Responder responder);
};
