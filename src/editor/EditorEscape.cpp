#include "editor/EditorEscape.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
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
    // Unbound, the key goes unused by the editor and on to its parents.
    for (QsciCommand *command : editor->standardCommands()->commands()) {
        if (command->key() == Qt::Key_Escape)
            command->setKey(0);
        if (command->alternateKey() == Qt::Key_Escape)
            command->setAlternateKey(0);
    }
    editor->installEventFilter(new ListEscape(editor));
}
