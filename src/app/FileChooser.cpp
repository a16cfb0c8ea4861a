#include "app/FileChooser.h"

#include <QFileDialog>

namespace FileChooser {

namespace {
Responder &responder()
{
    static Responder r;
    return r;
}
} // namespace

QString choose(QWidget *parent, const Request &request)
{
    if (responder())
        return responder()(request);
    QFileDialog dialog(parent, request.title, request.folder, request.filter);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(request.defaultSuffix);
    // The save dialog asks before it replaces an existing file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

void setResponder(Responder r)
{
    responder() = std::move(r);
}

} // namespace FileChooser
