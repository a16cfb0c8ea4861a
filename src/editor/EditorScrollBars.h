#pragma once

// Fits an editor's scroll bars to its text: the longest line an editor may hold
// (LineMaxCnt) decides the horizontal bar, the number of lines the vertical one.

class QsciScintilla;

namespace EditorScrollBars {

enum class Bars
{
    None,
    Horizontal,
    Vertical,
    Both
};

// Which bars an editor shows: wide when its longest possible line is wider than
// the space for text, tall when its lines are higher than the space for text (inside
// the frame, above the horizontal bar when that shows), scrolled when its text is
// scrolled down.
Bars decide(bool wide, bool tall, bool scrolled);

} // namespace EditorScrollBars

// Sets the editor's bars by the rule above, with LineMaxCnt and ShowGutter of the
// settings.
void AdjustEditorScrollBars(QsciScintilla *editor);
