#include "app/FileChooser.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHash>
#include <QIdentityProxyModel>
#include <QLineEdit>
#include <QLocale>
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

// The 1-based number of a dialog's filter as the dialog names it: whole, or by its shown text
// alone, which is how the dialog names it while the patterns are hidden; 0 for none.
int filterNumber(const QStringList &filters, const QString &filter, const QString &named)
{
    const QStringList parts = filter.split(u'|');
    for (qsizetype i = 0; i < filters.size(); ++i)
        if (filters.at(i) == named || parts.value(2 * i) == named)
            return int(i) + 1;
    return 0;
}

// The dialog's size, type and date columns as a Japanese desktop shows them. Qt writes sizes and
// dates in the environment's locale, which may be English whatever the program's language, and
// its Japanese texts have no word for a folder's type.
class JapaneseFileColumns : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
        case SizeColumn:
            return files->isDir(source) ? QString() : sizeText(files->size(source));
        case TypeColumn:
            if (files->isDir(source))
                return QStringLiteral("ファイル フォルダー");
            break;
        case DateColumn:
            return dateText(files->lastModified(source));
        default:
            break;
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    enum Column
    {
        SizeColumn = 1,
        TypeColumn = 2,
        DateColumn = 3
    };
};

void remember(const Request &request, const QString &path)
{
    if (!path.isEmpty())
        lastFolders().insert(dialogKey(request), QFileInfo(path).absolutePath());
}
} // namespace

QString sizeText(qint64 bytes)
{
    // Whole kilobytes, a part of one counting as one, as the desktop's own dialogs count them.
    const qint64 kilobytes = bytes <= 0 ? 0 : (bytes + 1023) / 1024;
    return QLocale(QLocale::Japanese, QLocale::Japan).toString(kilobytes) + QStringLiteral(" KB");
}

QString dateText(const QDateTime &time)
{
    return time.isValid() ? time.toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm")) : QString();
}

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
    if (!dialog.proxyModel())
        dialog.setProxyModel(new JapaneseFileColumns(&dialog));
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
        QObject::connect(
            &dialog, &QFileDialog::filterSelected, &dialog,
            [&dialog, filters, filter = request.filter, hook = request.filterChanged](const QString &picked) {
                auto *nameBox = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                const QString current = nameBox ? nameBox->text() : QString();
                const QString name = hook(filterNumber(filters, filter, picked), current);
                if (!name.isEmpty())
                    dialog.selectFile(name);
            });
    }
}

int selectedFilterIndex(const QFileDialog &dialog, const Request &request)
{
    return filterNumber(dialog.nameFilters(), request.filter, dialog.selectedNameFilter());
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
        if (const int index = selectedFilterIndex(dialog, request); index > 0)
            *request.chosenFilterIndex = index;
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
