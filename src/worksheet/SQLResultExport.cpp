// Writing the current result to an .xlsx workbook, tab-separated text or CSV.

#include "worksheet/SQLChild.h"

#include "app/FileChooser.h"
#include "core/ApplicationErrors.h"
#include "core/Settings.h"
#include "oradb/OraQuery.h"
#include "platform/Desktop.h"
#include "platform/MessageBoxes.h"
#include "results/ResultExport.h"
#include "results/ResultGrid.h"
#include "results/ResultSelectionCopy.h"
#include "results/ResultTexts.h"
#include "worksheet/WaitMsg.h"
#include "worksheet/WorksheetRun.h"
#include "xlsx/Workbook.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

using namespace WorksheetRun;
using namespace ResultExport;

// ExportResult hands this to the file chooser as its filterChanged hook. The answer is the typed
// name with the new filter's extension and without its folder; it is empty when the filter has no
// extension or no name has been typed.
QString TfmSQLChild::dlgSaveResultTypeChange(int filterIndex, const QString &fileName) const
{
    const QString extension = filterExtension(filterIndex);
    if (extension.isEmpty() || fileName.isEmpty())
        return QString();
    return QFileInfo(withExtension(fileName, extension)).fileName();
}

// The checks, the file dialog and the opening of the text output all come before the busy state,
// so they may simply return. Once the worksheet is disabled, errors and cancelling are only noted
// in `failure` and `cancelled`, and control must reach the finish block, which undoes the busy
// state.
void TfmSQLChild::ExportResult()
{
    const int k = currentTabIndex();
    ResultTab *tab = resultTab(k, currentResultIndex());
    if (!tab || !resultsShown(k) || !tab->table || !tab->table->isActive() || !tab->grid ||
        !tab->grid->model())
        return;

    ExcelVersion = xlsx::excelVersion();
    FileChooser::Request request;
    request.save = true;
    request.title = ResultTexts::saveResultTitle();
    request.filter = ResultTexts::saveResultFilter();
    request.fileName = defaultFileName(QDate::currentDate());
    request.filterIndex = SaveResultFilterIndex;
    // The same member supplies the starting filter and, through its address, takes the one the
    // user picks.
    request.chosenFilterIndex = &SaveResultFilterIndex;
    request.filterChanged = [this](int index, const QString &name) {
        return dlgSaveResultTypeChange(index, name);
    };
    const QString path = FileChooser::choose(this, request);
    if (path.isEmpty())
        return;
    // The stand-in writes the .xlsx form only: refused before anything is collected.
    if (isXlsName(path)) {
        MessageBoxes::warning(this, ResultTexts::exportFailed() + u'\n' + ResultTexts::xlsRefused());
        return;
    }
    // An existing target is opened for reading as a trial, so a file that cannot be opened is
    // reported before the export starts. The probe closes at the end of its block, ahead of any
    // writing.
    if (QFileInfo::exists(path)) {
        QFile probe(path);
        if (!probe.open(QIODevice::ReadOnly)) {
            MessageBoxes::warning(this, ResultTexts::exportFailed() + u'\n' + probe.errorString() +
                                            QStringLiteral("\n\n") + ResultTexts::lockedFileHint());
            return;
        }
    }
    const ResultFileKind kind = resultFileKind(path);
    const bool workbook = isWorkbook(kind);
    const bool rowBreaks = Settings.OutputNewLine;
    ResultGrid *grid = tab->grid;
    OraQuery *dataset = tab->table;
    // These are field indexes of the dataset. `names` is built in the same order, so names[i]
    // belongs to columns[i] in the heading line and in error messages.
    const QList<int> columns = ResultSelectionCopy::shownColumns(grid);
    QStringList names;
    for (int column : columns)
        names << dataset->fields().value(column).name;

    // The text kinds open their temporary file first: a folder that cannot take the
    // file is reported before any record is read.
    std::unique_ptr<TextWriter> text;
    // Exactly one of `text` and `book` is set, and `workbook` tells which; the code below relies
    // on that flag when it dereferences them.
    std::unique_ptr<WorkbookWriter> book;
    if (workbook) {
        book = std::make_unique<WorkbookWriter>();
    } else {
        text = std::make_unique<TextWriter>(path);
        if (!text->open()) {
            MessageBoxes::warning(this, ResultTexts::exportFailed() + u'\n' + text->error());
            return;
        }
    }

    // ---- busy state ----
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QCoreApplication::processEvents();
    // Cleared before the box with its cancel button exists, so a request left from an earlier run
    // cannot stop this one.
    WaitCancelRequested = false;
    // One box per export, a window of the main window: the worksheet is disabled while
    // the export runs and the cancel button must stay usable.
    auto *box = new TfmWaitMsg(window());
    box->Label1->hide();
    box->pbWait->hide();
    box->Label2->setText(ResultTexts::exportingWait());
    box->resize(box->width(), 120);
    box->btnCancel->move(box->btnCancel->x(), 60);
    if (WaitTimer)
        WaitTimer->start();
    // While this is not 0, ResultAfterScroll leaves the status bar's position panel alone.
    ResultOutputKind = 1;
    SetExecutingMenus(1);
    setCommand(QStringLiteral("dxCancel"), false);
    grid->setEnabled(false);
    setEnabled(false);
    QCoreApplication::processEvents();
    const QModelIndex bookmark = grid->currentIndex();
    grid->setUpdatesEnabled(false);

    QString failure;
    bool cancelled = false;
    // Writes one line to whichever output is in use and returns false on failure with `failure`
    // filled in. If the text writer gives a failing offset, `where` turns it into a message naming
    // record and field; the heading lines pass no `where` and get the writer's own error. Workbook
    // lines always return true here, and their errors are asked for after save().
    const auto put = [&](const QString &line, const std::function<QString(qsizetype)> &where) {
        if (workbook) {
            book->writeLine(line);
            return true;
        }
        qsizetype failedAt = -1;
        if (text->writeLine(line, &failedAt))
            return true;
        failure = failedAt >= 0 && where ? where(failedAt) : text->error();
        return false;
    };
    try {
        bool ok = true;
        if (Settings.OutputField) {
            ok = put(tab->sqlEdit ? tab->sqlEdit->text() : tab->sql, {}) && put(QString(), {});
            if (ok && grid->filtered() && !grid->filterText().isEmpty())
                ok = put(grid->filterText(), {}) && put(QString(), {});
            if (ok)
                ok = put(fieldNameLine(names, kind, rowBreaks), {});
        }
        const QLocale english(QLocale::English);
        const int rowCount = grid->model()->rowCount();
        const int count = int(columns.size());
        qint64 records = 0;
        QList<qsizetype> starts(count);
        QString line;
        QList<BookValue> values;
        for (int row = 0; ok && row < rowCount; ++row) {
            if (grid->isRowHidden(row))
                continue;
            // Counts written records, not grid rows: with row 0 hidden, grid row 1 is record 1 in
            // the progress text and in error messages.
            ++records;
            if (workbook) {
                // Typed cells: numbers and dates stay numbers and dates in the sheet.
                values.clear();
                for (int i = 0; i < count; ++i)
                    values.append(bookValue(*dataset, row, columns.at(i)));
                book->writeRecord(values, rowBreaks);
            } else {
                line.clear();
                for (int i = 0; i < count; ++i) {
                    starts[i] = line.size();
                    appendFieldText(line, dataset->displayText(row, columns.at(i)), i + 1, count, kind,
                                    rowBreaks);
                }
                ok = put(line, [&](qsizetype at) {
                    // Finds the last field starting at or before the failing offset. With starts
                    // 0, 5, 12 and offset 7, the loop steps to field 1 and stops there because 12
                    // is past 7.
                    int field = 0;
                    while (field + 1 < count && starts[field + 1] <= at)
                        ++field;
                    return ResultTexts::cannotEncode(text->error(), records, names.value(field));
                });
            }
            if (!ok)
                break;
            if (box->isVisible()) {
                box->Label1->setText(english.toString(records) + QStringLiteral(" レコード"));
                box->Label1->show();
            } else {
                // Until the wait box shows, each record waits a little, as it always has.
                QEventLoop pause;
                // A local event loop keeps timers and input running during the pause, so ten
                // records written before the box is visible take about a second.
                QTimer::singleShot(100, &pause, &QEventLoop::quit);
                pause.exec();
            }
            // The cancel click is delivered while events run, so the flag is read right after. The
            // current record is already complete by then.
            QCoreApplication::processEvents();
            if (WaitCancelRequested) {
                cancelled = true;
                break;
            }
        }

        if (WaitTimer)
            WaitTimer->stop();
        grid->setUpdatesEnabled(true);
        if (ok && !cancelled) {
            box->Label2->setText(ResultTexts::savingWait());
            // The cancel flag is not read again after the loop, so the button is switched off for
            // the saving step.
            box->btnCancel->setEnabled(false);
            QCoreApplication::processEvents();
            if (workbook) {
                if (!book->save(path))
                    failure = book->error();
            } else if (!text->commit()) {
                failure = text->error();
            }
        }
    } catch (const std::exception &e) {
        const auto *oraError = dynamic_cast<const OraDbException *>(&e);
        failure = oraError ? oraError->message() : QString::fromUtf8(e.what());
    }
    // A cancelled or failed export leaves nothing behind and an existing file as it was.
    if (text && (cancelled || !failure.isEmpty()))
        text->cancel();

    // ---- finish ----
    if (WaitTimer)
        WaitTimer->stop();
    // Repeated here because an exception skips the same calls inside the try block.
    grid->setUpdatesEnabled(true);
    box->hide();
    delete box;
    ResultOutputKind = 0;
    grid->setEnabled(true);
    // NoUpdate moves the current cell back without touching the selection.
    if (bookmark.isValid())
        grid->selectionModel()->setCurrentIndex(bookmark, QItemSelectionModel::NoUpdate);
    SetExecutingMenus(0);
    QCoreApplication::processEvents();
    setEnabled(true);
    setFocus();
    // Removes every override cursor on the stack, not just the one set above.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    if (cancelled)
        return;
    if (!failure.isEmpty()) {
        MessageBoxes::warning(this, ResultTexts::exportFailed() + u'\n' + failure);
        return;
    }
    if (Settings.Beep1)
        Desktop::beep();
    MessageBoxes::information(this, ResultTexts::exportDone() + u'\n' + QDir::toNativeSeparators(path));
}
