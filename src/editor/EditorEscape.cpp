#include "editor/EditorEscape.h"

#include <Qsci/qsciscintilla.h>

#include <QEvent>
#include <QKeyEvent>

namespace {

// Closes the editor's own lists on Esc (the completion popup closes itself).
class ListEscape : public QObject
{
public:
    explicit ListEscape(QsciScintilla *editor) : QObject(editor), m_editor(editor) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_editor || event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Escape || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        using Sci = QsciScintillaBase;
        if (m_editor->SendScintilla(Sci::SCI_AUTOCACTIVE)) {
            m_editor->SendScintilla(Sci::SCI_AUTOCCANCEL);
            return true;
        }
        if (m_editor->SendScintilla(Sci::SCI_CALLTIPACTIVE)) {
            m_editor->SendScintilla(Sci::SCI_CALLTIPCANCEL);
            return true;
        }
        return false;
    }

private:
    QsciScintilla *m_editor;
};

} // namespace

void letEscapeReachWindow(QsciScintilla *editor)
{
    if (!editor)
        return;
    // Esc is bound to no command at all: the editor then leaves the key unused and it goes
    // on to its parents. Clearing the binding would not do, as Scintilla keeps a cleared
    // key bound to a command that does nothing and counts the key as used.
    editor->SendScintilla(QsciScintillaBase::SCI_ASSIGNCMDKEY,
                          static_cast<unsigned long>(QsciScintillaBase::SCK_ESCAPE), 0L);
    editor->installEventFilter(new ListEscape(editor));
}
