#include "designers/code/CodeEditorParts.h"

#include "app/SQLMain.h"
#include "core/Settings.h"
#include "editor/EditorEscape.h"
#include "editor/EditorScrollBars.h"
#include "editor/SqlLexer.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QLabel>

#include <Qsci/qsciscintilla.h>

namespace codeparts {

namespace {

constexpr int kLineNumberMargin = 0;
constexpr int kGutterMargin = 1;

void commonSetUp(QsciScintilla *editor)
{
    editor->setUtf8(true);
    editor->setEolMode(QsciScintilla::EolWindows);
    editor->setLexer(copyOfSQLParserDef(editor));
    if (fmSQLMain)
        fmSQLMain->applyBoxFontTo(editor);
    // The caret stays within the text: no virtual space past a line's end or the last line.
    editor->SendScintilla(QsciScintillaBase::SCI_SETVIRTUALSPACEOPTIONS, 0L);
    editor->SendScintilla(QsciScintillaBase::SCI_SETMARGINLEFT, 0, 2);
    // Esc closes the window, as its キャンセル does.
    letEscapeReachWindow(editor);
}

} // namespace

void setUpSourceEditor(QsciScintilla *editor)
{
    commonSetUp(editor);
    const int tabs = Settings.TabStops.toInt();
    editor->setTabWidth(tabs > 0 ? tabs : 4);
    editor->setIndentationsUseTabs(false);
    editor->setMarginType(kLineNumberMargin, QsciScintilla::NumberMargin);
    editor->setMarginType(kGutterMargin, QsciScintilla::SymbolMargin);
    // Line numbers stand in the gutter when PaintOnGutter is on, in a margin of their
    // own beside it otherwise; a gutter that is not painted takes no room.
    const bool numbers = Settings.LineNumber;
    editor->setMarginLineNumbers(kLineNumberMargin, numbers);
    if (numbers)
        editor->setMarginWidth(kLineNumberMargin, QStringLiteral("00000"));
    else
        editor->setMarginWidth(kLineNumberMargin, 0);
    editor->setMarginWidth(kGutterMargin,
                           Settings.ShowGutter && !(numbers && Settings.PaintOnGutter) ? 12 : 0);
}

void setUpReadOnlyEditor(QsciScintilla *editor)
{
    commonSetUp(editor);
    editor->setMarginWidth(kLineNumberMargin, 0);
    editor->setMarginWidth(kGutterMargin, 0);
    editor->setReadOnly(true);
}

void showStatus(QLabel *lblStatus, const QString &status)
{
    const bool valid = status == QLatin1String("VALID");
    lblStatus->setText(valid ? QStringLiteral("有効") : QStringLiteral("無効"));
    QPalette palette = lblStatus->palette();
    palette.setColor(QPalette::WindowText,
                     valid ? lblStatus->parentWidget()->palette().color(QPalette::WindowText)
                           : QColor(Qt::red));
    lblStatus->setPalette(palette);
}

bool statusShowsValid(const QLabel *lblStatus)
{
    return lblStatus->text() == QStringLiteral("有効");
}

void showErrors(QsciScintilla *edtError, QWidget *errorPanel, const QString &text)
{
    edtError->setReadOnly(false);
    edtError->clear();
    edtError->setText(text);
    edtError->setReadOnly(true);
    errorPanel->setVisible(!text.isEmpty());
    AdjustEditorScrollBars(edtError);
}

} // namespace codeparts
