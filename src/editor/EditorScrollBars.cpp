#include "editor/EditorScrollBars.h"

#include <Qsci/qsciscintilla.h>

namespace EditorScrollBars {

Bars decide(bool wide, bool tall, bool scrolled)
{
    Q_UNUSED(wide);
    Q_UNUSED(tall);
    Q_UNUSED(scrolled);
    return Bars::None;
}

} // namespace EditorScrollBars

void AdjustEditorScrollBars(QsciScintilla *editor)
{
    Q_UNUSED(editor);
}
