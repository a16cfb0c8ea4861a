#pragma once

// What every stored-code designer shares around its source editor: the editor's
// settings, the status line and the compile-error list. The stored unit designers use
// them, and so does the trigger designer.

#include <QList>
#include <QString>

class QLabel;
class QWidget;
class QsciScintilla;

namespace codeparts {

// The source editor as the options set it up: its own copy of the SQL highlighting,
// the main window's editor font, the tab width of TabStops, the gutter and line
// numbers by ShowGutter, LineNumber and PaintOnGutter, no caret beyond a line's end,
// trailing blanks kept.
void setUpSourceEditor(QsciScintilla *editor);
// A read-only editor of the window (the error list): the same font, no gutter.
void setUpReadOnlyEditor(QsciScintilla *editor);

// The status line: "有効" in the window-text colour when status is "VALID", otherwise
// "無効" in red.
void showStatus(QLabel *lblStatus, const QString &status);
bool statusShowsValid(const QLabel *lblStatus);

// Fills the error list with its text (the rows' lines) and shows its panel, or empties
// it and hides the panel (and with it the splitter handle above it) when text is empty.
void showErrors(QsciScintilla *edtError, QWidget *errorPanel, const QString &text);

} // namespace codeparts
