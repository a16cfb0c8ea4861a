// Writing the value of a binary field of a result to a file, and loading a file into
// one. A loaded value is a pending edit of the result, applied with the others.

#include "worksheet/SQLChild.h"

#include "app/FileChooser.h"
#include "oradb/OraQuery.h"
#include "platform/MessageBoxes.h"
#include "results/ResultCopy.h"
#include "results/ResultGrid.h"
#include "worksheet/WorksheetRun.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>

using namespace WorksheetRun;

namespace {

QByteArray bytesOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    return QByteArray::fromHex(value.toString().toLatin1());
}

QString commandCaption(const QString &name, const QString &fallback)
{
    QAction *action = mainCommand(name);
    return action && !action->text().isEmpty() ? action->text() : fallback;
}

const QString kNotBinary = QStringLiteral("選択しているフィールドはバイナリ型のフィールドではありません。");
const QString kAllFiles = QStringLiteral("すべてのファイル (*.*)|*.*");

} // namespace

namespace {

// The focused cell of the current result when both commands may act on it: result
// pages shown, dataset open, no block of cells selected.
struct FocusedField
{
    OraQuery *dataset = nullptr;
    ResultGrid *grid = nullptr;
    int row = -1;
    int column = -1;
};

FocusedField focusedField(TfmSQLChild *w)
{
    FocusedField out;
    const int k = w->currentTabIndex();
    ResultTab *tab = w->resultTab(k, w->currentResultIndex());
    if (!tab || !w->resultsShown(k) || !tab->table || !tab->table->isActive() || !tab->grid ||
        !tab->grid->model())
        return out;
    ResultGrid *grid = tab->grid;
    int first = -1, last = -1;
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        if (grid->isColumnHidden(c))
            continue;
        if (first < 0)
            first = c;
        last = c;
    }
    if (first < 0 ||
        ResultCopy::classify(grid->selectionModel()->selection(), grid->model()->rowCount(), first, last)
                .kind != ResultCopy::SelectionKind::None)
        return out;
    const QModelIndex current = grid->currentIndex();
    if (!current.isValid() || current.column() >= tab->table->fields().size())
        return out;
    out.dataset = tab->table;
    out.grid = grid;
    out.row = current.row();
    out.column = current.column();
    return out;
}

} // namespace

void TfmSQLChild::SaveBinaryField()
{
    const FocusedField f = focusedField(this);
    if (!f.dataset || f.dataset->isNull(f.row, f.column))
        return;
    if (f.dataset->fields()[f.column].kind != OraField::Kind::Bytes) {
        MessageBoxes::warning(this, kNotBinary);
        return;
    }
    FileChooser::Request request;
    request.save = true;
    request.title =
        commandCaption(QStringLiteral("dxSaveBinary"), QStringLiteral("バイナリ型フィールドの書き出し"));
    request.filter = kAllFiles;
    const QString path = FileChooser::choose(this, request);
    if (path.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (QFileInfo(path).suffix().isEmpty()) {
        QApplication::restoreOverrideCursor();
        MessageBoxes::warning(this, QStringLiteral("拡張子が指定されていません。"));
        return;
    }
    const QByteArray bytes = bytesOf(f.dataset->value(f.row, f.column));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() ||
        !file.flush()) {
        const QString reason = file.errorString();
        file.close();
        QApplication::restoreOverrideCursor();
        MessageBoxes::warning(this,
                              QStringLiteral("バイナリ型フィールドの書き出しに失敗しました。\n") + reason);
        return;
    }
    file.close();
    QApplication::restoreOverrideCursor();
    MessageBoxes::information(this,
                              QStringLiteral("バイナリ型フィールドの書き出しが完了しました。\n") + path);
}

void TfmSQLChild::LoadBinaryField()
{
    const FocusedField f = focusedField(this);
    if (!f.dataset)
        return;
    if (f.dataset->fields()[f.column].kind != OraField::Kind::Bytes) {
        MessageBoxes::warning(this, kNotBinary);
        return;
    }
    FileChooser::Request request;
    request.title =
        commandCaption(QStringLiteral("dxWriteBinary"), QStringLiteral("バイナリ型フィールドへ書き込み"));
    request.filter = kAllFiles;
    const QString path = FileChooser::choose(this, request);
    if (path.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!QFileInfo::exists(path)) {
        QApplication::restoreOverrideCursor();
        MessageBoxes::warning(this, QStringLiteral("指定したファイルは存在しません。"));
        return;
    }
    QString failure;
    {
        QFile file(path);
        QByteArray bytes;
        if (!file.open(QIODevice::ReadOnly)) {
            failure = file.errorString();
        } else {
            bytes = file.readAll();
            if (file.error() != QFileDevice::NoError)
                failure = file.errorString();
        }
        if (failure.isEmpty()) {
            // A zero-byte file is an empty value, not NULL.
            if (bytes.isNull())
                bytes = QByteArray("", 0);
            try {
                f.dataset->setRecordValue(f.row, f.column, bytes);
            } catch (const OraDbException &e) {
                failure = e.message();
            } catch (const std::exception &e) {
                failure = QString::fromUtf8(e.what());
            }
            // A record left in editing by a failed load would carry its half-made
            // change into the next edit.
            if (!failure.isEmpty() && f.dataset->state() != OraQuery::EditState::Browse)
                f.dataset->cancel();
        }
    }
    QApplication::restoreOverrideCursor();
    if (!failure.isEmpty()) {
        MessageBoxes::warning(this,
                              QStringLiteral("バイナリ型フィールドへの書き込みに失敗しました。\n") + failure);
        return;
    }
    f.grid->viewport()->update();
    showPendingEdits(currentTabIndex(), currentResultIndex());
    MessageBoxes::information(this, QStringLiteral("バイナリ型フィールドへの書き込みが完了しました。"));
}
