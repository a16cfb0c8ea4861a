/*
 * Builds the workbook in memory, saves it over a uniquely named temporary file and hands that file
 * to the desktop. Each failure leaves one message and an empty result.
 */
#include "tools/ListSheetExport.h"

#include "platform/Desktop.h"
#include "platform/MessageBoxes.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <QUrl>

namespace tools {

QString WriteListSheet(QWidget *parent, const QString &sheetName, const QList<xlsx::ListColumn> &columns,
                       const QList<QStringList> &rows)
{
    QString error;
    QString path;
    {
        Desktop::WaitCursor wait;
        xlsx::Workbook book;
        xlsx::writeListSheet(book, sheetName, columns, rows);
        // A name no other export holds: the file is reserved here and the workbook
        // replaces it when it is complete.
        QTemporaryFile reserved(QDir(Paths::tempFolder())
                                    .filePath((sheetName.isEmpty() ? QStringLiteral("Book") : sheetName) +
                                              QStringLiteral("_XXXXXX.xlsx")));
        // The other program reads the file after this function has returned, so it must outlive
        // the QTemporaryFile object.
        reserved.setAutoRemove(false);
        if (!reserved.open()) {
            error = QStringLiteral("一時ファイルを作成できませんでした。\n") + reserved.errorString();
        } else {
            path = reserved.fileName();
            reserved.close();
            if (!book.save(path, &error)) {
                QFile::remove(path);
                path.clear();
            }
        }
    }
    // An empty path marks either failure above. The box is shown here, outside the block, so the
    // wait cursor is already gone.
    if (path.isEmpty()) {
        MessageBoxes::information(parent, error);
        return {};
    }
    if (!Desktop::openUrl(QUrl::fromLocalFile(path))) {
        MessageBoxes::information(parent, QStringLiteral("ファイル「%1」を開けませんでした。").arg(path));
        return {};
    }
    return path;
}

} // namespace tools
