#include "editor/EditorScrollBars.h"

#include "core/Settings.h"

#include <Qsci/qsciscintilla.h>

#include <QStyle>

#include <algorithm>
#include <limits>

namespace EditorScrollBars {

Bars decide(bool wide, bool tall, bool scrolled)
{
    if (wide)
        return tall || scrolled ? Bars::Both : Bars::Horizontal;
    // A scrolled editor keeps its vertical bar, so that its first lines can be
    // reached again.
    return tall || scrolled ? Bars::Vertical : Bars::None;
}

} // namespace EditorScrollBars

void AdjustEditorScrollBars(QsciScintilla *editor)
{
    if (!editor)
        return;
    using Sci = QsciScintillaBase;
    using EditorScrollBars::Bars;

    bool ok = false;
    int lineMaxCnt = Settings.LineMaxCnt.trimmed().toInt(&ok);
    if (!ok || lineMaxCnt < 0)
        lineMaxCnt = 10000;

    const long charWidth = editor->SendScintilla(Sci::SCI_TEXTWIDTH, 0ul, "A");
    const long charHeight = editor->SendScintilla(Sci::SCI_TEXTHEIGHT, 0ul);
    const int lines = editor->lines();
    const long w = charWidth * (long(lineMaxCnt) + 1);
    const long h = charHeight * lines;

    int available = editor->width();
    if (Settings.ShowGutter) {
        const int margins = int(editor->SendScintilla(Sci::SCI_GETMARGINS));
        for (int m = 0; m < margins; ++m)
            available -= int(editor->SendScintilla(Sci::SCI_GETMARGINWIDTHN, static_cast<unsigned long>(m)));
    }
    // The lines show inside the frame and above the horizontal bar: measured against the
    // editor's whole height, the last lines would hide behind that bar without a
    // vertical one to reach them.
    const int barExtent = editor->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, editor);
    const int frame = 2 * editor->frameWidth();
    bool wide = w > available;
    const bool tall = h > editor->height() - frame - (wide ? barExtent : 0);
    // The vertical bar narrows the space for text in its turn.
    if (tall && !wide)
        wide = w > available - barExtent;
    const bool scrolled = editor->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE) > 0;

    const Bars bars = EditorScrollBars::decide(wide, tall, scrolled);
    const bool horizontal = bars == Bars::Horizontal || bars == Bars::Both;
    const bool vertical = bars == Bars::Vertical || bars == Bars::Both;
    if (horizontal) {
        // The longest line an editor may hold sets how far it scrolls sideways,
        // whatever the text holds now.
        editor->SendScintilla(Sci::SCI_SETSCROLLWIDTHTRACKING, 0ul);
        const long scrollWidth = std::min<long>(charWidth * lineMaxCnt, std::numeric_limits<int>::max());
        editor->SendScintilla(Sci::SCI_SETSCROLLWIDTH, static_cast<unsigned long>(scrollWidth));
    }
    editor->SendScintilla(Sci::SCI_SETHSCROLLBAR, static_cast<unsigned long>(horizontal));
    editor->SendScintilla(Sci::SCI_SETVSCROLLBAR, static_cast<unsigned long>(vertical));
    editor->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    editor->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}
