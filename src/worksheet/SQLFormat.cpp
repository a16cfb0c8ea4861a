#include "worksheet/SQLChild.h"

#include "app/SQLMain.h"
#include "core/Settings.h"
#include "worksheet/SqlFormatter.h"

#include <Qsci/qsciscintilla.h>

void TfmSQLChild::FormatSQL()
{
    QsciScintilla *editor = currentEditor();
    if (!editor || editor->text().trimmed().isEmpty())
        return;
    if (!SplitStatements() || ExecStatements.isEmpty() || ExecStatements.first().isEmpty())
        return;
    const QString formatted = SqlFormatter::formatStatements(ExecStatements, Settings.ChgLineComma);

    // The statements came from the selection only when it held more than blanks;
    // a selection of blanks made them the whole text, which then must be what is
    // replaced, or the text would be there twice.
    const bool fromSelection = !editor->selectedText().trimmed().isEmpty();
    if (!fromSelection)
        editor->selectAll();
    // Replacing through the selection keeps the change undoable.
    editor->replaceSelectedText(formatted);
    AdjustEditorScrollBars(editor);
    // The long line the view was scrolled along is gone; the lines start at column 1.
    editor->SendScintilla(QsciScintilla::SCI_SETXOFFSET, 0UL);
}

void TfmSQLChild::registerFormatCommands()
{
    if (!fmSQLMain)
        return;
    const auto on = &TfmSQLChild::forActiveChild;
    fmSQLMain->setCommandHandler(QStringLiteral("dxSQLAnalysis"), on([](TfmSQLChild *c) { c->FormatSQL(); }));
    fmSQLMain->setCommandHandler(QStringLiteral("dxToFavorite"),
                                 on([](TfmSQLChild *c) { c->AddToFavorites(); }));
    fmSQLMain->setCommandHandler(QStringLiteral("dxPrevSQL"),
                                 on([](TfmSQLChild *c) { c->PreviousHistorySQL(); }));
    fmSQLMain->setCommandHandler(QStringLiteral("dxNextSQL"),
                                 on([](TfmSQLChild *c) { c->NextHistorySQL(); }));
}
