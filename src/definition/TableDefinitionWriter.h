#pragma once

// Writing the table definition workbook: every chosen table read from the dictionary
// and laid out on its sheet, the cover, then the workbook saved in one piece. The
// caller provides the dictionary opening (with its waiting and cancel) and is told of
// every progress step; a cancel stops before the next part and writes no file.

#include "dictionary/DictStatements.h"
#include "worksheet/TeigiTable.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

class OraQuery;

namespace definition {

struct TableDocumentOptions
{
    bool constraints = false;
    bool indexes = false;
    bool cover = false;
};

struct TableDocumentHooks
{
    // Opens the statement on the query (DBA_ form, the ALL_ form when that raises);
    // an error of both reaches the writer as an exception.
    std::function<void(OraQuery *, const dict::DictStatement &)> open;
    // One progress step done; false when the user has cancelled.
    std::function<bool()> step;
    // The table whose sheet is written next / the cover is written.
    std::function<void(const TeigiTblR &)> tableStarted;
    std::function<void()> coverStarted;
};

enum class DocumentOutcome
{
    Saved,
    Cancelled,
    Failed
};

struct DocumentResult
{
    DocumentOutcome outcome = DocumentOutcome::Saved;
    QString error; // the reason of a failure
};

// The wait box's maximum: 5 steps a table, 7 with constraints or indexes, 9 with both.
int progressMaximum(int tables, const TableDocumentOptions &options);
// Numbers and names the sheets of the chosen tables (SameNameNo and SheetName).
void nameTableSheets(QList<TeigiTblR> &tables);
// Why Excel would refuse the sheet name; empty when it takes it.
QString sheetNameError(const QString &name);

// The workbook of the tables on dict (the constraint keys on aux), saved to path.
DocumentResult writeTableDocument(OraQuery *dict, OraQuery *aux, QList<TeigiTblR> &tables,
                                  const TableDocumentOptions &options, const QString &path,
                                  const TableDocumentHooks &hooks, const QDateTime &written);
// The blank template, saved to path.
DocumentResult writeBlankDocument(const QString &path, const QDateTime &written);

// ---- the file checks of both documents ----
// Whether path names an .xlsx workbook (in any letter case).
bool isWorkbookPath(const QString &path);
// The line added to a failure text for any other extension.
QString workbookOnlyText();
// The message for a finished workbook that no program could open: the file is kept.
QString writtenButNotOpenedText(const QString &path);
// Why the file cannot be written over (it cannot be opened for reading, typically
// because it is open elsewhere); empty when it can or does not exist.
QString lockedFileError(const QString &path);
// A database name as a proposed file name: "/" would point into another folder.
QString proposedFileName(const QString &name);

} // namespace definition
