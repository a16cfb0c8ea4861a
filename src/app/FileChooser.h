#pragma once

#include <QString>

#include <functional>

class QWidget;

// The open and save dialogs of the main window. Tests answer them through a
// responder instead of a person, as they do message boxes.
namespace FileChooser {

struct Request
{
    bool save = false;
    QString title;
    QString filter; // in Qt's form: "SQL ファイル (*.sql);;すべてのファイル (*)"
    QString folder;
    QString defaultSuffix;
};

// The chosen path; empty when the dialog was cancelled.
QString choose(QWidget *parent, const Request &request);

using Responder = std::function<QString(const Request &)>;
void setResponder(Responder responder);

} // namespace FileChooser
