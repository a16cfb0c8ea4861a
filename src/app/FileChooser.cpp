#include "app/FileChooser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QLineEdit>
#include <QStandardPaths>

namespace FileChooser {

namespace {
Responder &responder()
{
    static Responder r;
    return r;
}

QHash<QString, QString> &lastFolders()
{
    static QHash<QString, QString> folders;
    return folders;
}

QString dialogKey(const Request &request)
{
    return (request.save ? QStringLiteral("save\n") : QStringLiteral("open\n")) + request.title + u'\n' +
           request.filter;
}

// A dialog without a named folder would start in the process's working folder,
// often the filesystem root for a program started from the desktop, where a user
// cannot write.
Request withFolder(const Request &request)
{
    Request filled = request;
    if (filled.folder.isEmpty())
        filled.folder = startFolder(request);
    return filled;
}

void remember(const Request &request, const QString &path)
{
    if (!path.isEmpty())
        lastFolders().insert(dialogKey(request), QFileInfo(path).absolutePath());
}
} // namespace

QString firstExistingFolder(const QString &last, const QString &documents, const QString &home)
{
    for (const QString &folder : {last, documents})
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return folder;
    return home;
}

QString startFolder(const Request &request)
{
    return firstExistingFolder(lastFolders().value(dialogKey(request)),
                               QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                               QDir::homePath());
}

void forgetFolders()
{
    lastFolders().clear();
}

QStringList nameFilters(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts.at(i + 1).split(u';', Qt::SkipEmptyParts);
        for (QString &pattern : patterns)
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        filters << parts.at(i) + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return filters;
}

void configure(QFileDialog &dialog, const Request &request)
{
    dialog.setWindowTitle(request.title);
    dialog.setDirectory(request.folder.isEmpty() ? startFolder(request) : request.folder);
    // The desktop's own dialog may show the patterns beside the texts; this one shows
    // the texts as they are and reads the patterns from the trailing group.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setNameFilters(nameFilters(request.filter));
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(request.defaultSuffix);
    // The save dialog asks before it replaces an existing file.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    const QStringList filters = dialog.nameFilters();
    if (request.filterIndex > 0 && request.filterIndex <= filters.size())
        dialog.selectNameFilter(filters.at(request.filterIndex - 1));
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (request.filterChanged) {
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog, filters, hook = request.filterChanged](const QString &filter) {
                             auto *nameBox = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                             const QString current = nameBox ? nameBox->text() : QString();
                             const QString name = hook(int(filters.indexOf(filter)) + 1, current);
                             if (!name.isEmpty())
                                 dialog.selectFile(name);
                         });
    }
}

QString choose(QWidget *parent, const Request &asked)
{
    const Request request = withFolder(asked);
    if (responder()) {
        const QString path = responder()(request);
        remember(request, path);
        return path;
    }
    QFileDialog dialog(parent);
    configure(dialog, request);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (request.chosenFilterIndex) {
        const qsizetype index = dialog.nameFilters().indexOf(dialog.selectedNameFilter());
        if (index >= 0)
            *request.chosenFilterIndex = int(index) + 1;
    }
    if (!accepted || dialog.selectedFiles().isEmpty())
        return QString();
    const QString path = dialog.selectedFiles().constFirst();
    remember(request, path);
    return path;
}

void setResponder(Responder r)
{
    responder() = std::move(r);
}

} // namespace FileChooser
