#include "saved/SavedEditor.h"

#include "app/Settings.h"

#include <Qsci/qsciscintilla.h>

namespace {

constexpr int LineNumberMargin = 0;
constexpr int GutterMargin = 1;

} // namespace

QsciScintilla *createSavedEditor(QWidget *parent)
{
    auto *editor = new QsciScintilla(parent);
    editor->setObjectName(QStringLiteral("edtSQL"));
    editor->setUtf8(true);
    editor->setEolMode(QsciScintilla::EolWindows);
    editor->setMarginType(LineNumberMargin, QsciScintilla::NumberMargin);
    editor->setMarginType(GutterMargin, QsciScintilla::SymbolMargin);
    applySavedEditorSettings(editor);
    return editor;
}

void applySavedEditorSettings(QsciScintilla *editor)
{
    const int tabs = Settings.TabStops.toInt();
    editor->setTabWidth(tabs > 0 ? tabs : 4);
    editor->setMarginWidth(GutterMargin, Settings.ShowGutter ? 12 : 0);
    editor->setMarginLineNumbers(LineNumberMargin, Settings.LineNumber);
    if (Settings.LineNumber)
        editor->setMarginWidth(LineNumberMargin, QStringLiteral("00000"));
    else
        editor->setMarginWidth(LineNumberMargin, 0);
}
