// The table designer's import of a table definition workbook (btnLoadTeigi).

#include "designers/table/Table.h"

#include "app/FileChooser.h"
#include "core/ApplicationErrors.h"
#include "designers/table/TableSelect1.h"
#include "oradb/OraSession.h"
#include "platform/Desktop.h"
#include "platform/MessageBoxes.h"
#include "worksheet/SQLChild.h"
#include "xlsx/BookReader.h"
#include "xlsx/Workbook.h"

#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableView>

#include <optional>
#include <stdexcept>

using namespace TableDesign;

namespace {

const QString kXlsFilter = QStringLiteral("Excel ブック （*.xls）|*.xls|すべてのファイル （*.*）|*.*");
const QString kXlsxFilter = QStringLiteral(
    "Excel ブック （*.xlsx）|*.xlsx|Excel 97-2003 ブック （*.xls）|*.xls|すべてのファイル （*.*）|*.*");

// An application older than 11.9 opens only the .xls form; a version that is no
// number counts as 0.
QString teigiFilter(const QString &version)
{
    bool ok = false;
    const double number = version.trimmed().toDouble(&ok);
    return ok && number > 11.9 ? kXlsxFilter : kXlsFilter;
}

} // namespace

void TfmTable::btnLoadTeigiClick()
{
    TfmSQLChild *ws = worksheet();
    const QString version = xlsx::excelVersion();
    if (ws)
        ws->ExcelVersion = version;
    FileChooser::Request request;
    request.filter = teigiFilter(version);
    const QString path = FileChooser::choose(this, request);
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    if (!info.exists() || info.isDir()) {
        MessageBoxes::warning(this, QStringLiteral("選択されたファイルは見つかりませんでした。"));
        return;
    }
    {
        // Open once to prove the file can be read before the workbook is opened.
        QFile probe(path);
        if (!probe.open(QIODevice::ReadOnly)) {
            MessageBoxes::warning(this, probe.errorString() +
                                            QStringLiteral("\nファイルが開けませんでした。\n"
                                                           "指定されたファイルが編集中でないか確認"
                                                           "してください。"));
            return;
        }
    }
    repaint();

    TeigiTable table;
    QString error;
    switch (readTeigiBook(path, table, error)) {
    case TeigiOutcome::Cancelled:
        return;
    case TeigiOutcome::FormatError:
        MessageBoxes::warning(this, teigiFormatError());
        return;
    case TeigiOutcome::Failed: {
        const std::runtime_error failure(error.toStdString());
        if (ws)
            ws->AppException(failure);
        else
            reportApplicationError(failure);
        return;
    }
    case TeigiOutcome::Read:
        break;
    }

    readControls();
    applyTeigiTable(m_definition, table);
    afterRule();
    if (m_definition.constraintCount() > 0)
        selectRow(dxConst, 0);
}

TfmTable::TeigiOutcome TfmTable::readTeigiBook(const QString &path, TeigiTable &table, QString &error)
{
    std::optional<Desktop::WaitCursor> wait(std::in_place);
    xlsx::ReadOptions options;
    if (TfmSQLChild *ws = worksheet(); ws && ws->Session)
        options.dateFormat = ws->Session->dateFormat();
    // The book is closed on every return.
    xlsx::BookReader book;
    if (!book.open(path, options, &error))
        return TeigiOutcome::Failed;

    const TeigiSheets sheets = teigiTableSheets(book.sheetNames());
    int position = 0;
    if (book.sheetCount() <= 1) {
        if (book.sheetCount() == 0 || sheets.coverOnly)
            return TeigiOutcome::FormatError;
    } else {
        SheetNames = sheets.names;
        if (sheets.names.isEmpty())
            return TeigiOutcome::Cancelled;
        int chosen = 0;
        if (sheets.names.size() > 1) {
            // The user chooses with the normal cursor.
            wait.reset();
            QPointer<TfmTableSelect1> picker = new TfmTableSelect1(this);
            picker->exec();
            if (SheetIndex < 0 || SheetIndex >= sheets.names.size())
                return TeigiOutcome::Cancelled;
            chosen = SheetIndex;
            wait.emplace();
        }
        // The chosen name's own sheet, wherever the cover stands.
        position = sheets.positions.at(chosen);
    }
    SheetIndex = position + 1;
    repaint();

    const std::optional<xlsx::SheetCells> cells = book.readSheet(position, &error);
    book.close();
    if (!cells)
        return TeigiOutcome::Failed;
    std::optional<TeigiTable> read =
        readTeigiSheet([&](int row, int column) { return xlsx::sheetCellText(*cells, row - 1, column); });
    if (!read)
        return TeigiOutcome::FormatError;
    table = std::move(*read);
    return TeigiOutcome::Read;
}
