#include "worksheet/SQLChild.h"

#include "app/SQLMain.h"
#include "editor/EditorCommands.h"
#include "editor/EditorHost.h"
#include "editor/EditorText.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>

namespace {
// The worksheet as an editor window: its main editor is the active SQL tab's.
class WorksheetEditorHost : public EditorHost
{
public:
    explicit WorksheetEditorHost(TfmSQLChild *child) : m_child(child) {}
    const EditorTraits &editorTraits() const override { return EditorTraits::forCode(WorksheetEditor); }
    QsciScintilla *mainEditor() const override { return m_child->currentEditor(); }
    QWidget *hostWindow() const override { return m_child; }
    OraQuery *dictQuery() const override { return m_child->DictQuery; }
    QStringList schemaNames() const override { return m_child->SchemaNames; }
    QString loginUser() const override { return m_child->LoginUser; }
    int editorMode() const override { return m_child->EditorMode; }
    // The main window formats the same text from the active tab's caret.
    void showCaretStatus(const QString &text) override
    {
        Q_UNUSED(text);
        m_child->EditorSelectionChanged(m_child->currentEditor());
    }

private:
    TfmSQLChild *m_child;
};

// Routes the events of one SQL tab's editor to the worksheet's handlers.
class WorksheetEditorEvents : public QObject
{
public:
    WorksheetEditorEvents(TfmSQLChild *child, QsciScintilla *editor)
        : QObject(editor), m_child(child), m_editor(editor)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (watched == m_editor) {
                const auto *keyEvent = static_cast<QKeyEvent *>(event);
                int key = keyEvent->key();
                m_child->EditorKeyDown(m_editor, key, keyEvent->modifiers());
                if (key == 0)
                    return true;
            }
            break;
        case QEvent::KeyRelease:
            if (watched == m_editor) {
                const auto *keyEvent = static_cast<QKeyEvent *>(event);
                m_child->EditorKeyUp(m_editor, keyEvent->key(), keyEvent->modifiers());
            }
            break;
        case QEvent::ContextMenu:
            // The popup opens on the release of the right button.
            return true;
        case QEvent::MouseButtonRelease: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            const QPoint pos = mouse->position().toPoint();
            m_child->EditorMouseUp(m_editor, mouse->button(), mouse->modifiers(), pos.x(), pos.y());
            break;
        }
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TfmSQLChild *m_child;
    QsciScintilla *m_editor;
};

Qt::KeyboardModifiers shiftSet(Qt::KeyboardModifiers modifiers)
{
    return modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

} // namespace

EditorHost *TfmSQLChild::editorHost()
{
    if (!m_editorHost)
        m_editorHost = std::make_unique<WorksheetEditorHost>(this);
    return m_editorHost.get();
}

void TfmSQLChild::bindEditorEvents(QsciScintilla *editor)
{
    if (!editor)
        return;
    auto *events = new WorksheetEditorEvents(this, editor);
    editor->installEventFilter(events);
    editor->viewport()->installEventFilter(events);
    editor->setContextMenuPolicy(Qt::PreventContextMenu);
    // The gutter's clicks come here instead of the editor's own line selection.
    for (int margin = 0; margin < 3; ++margin)
        editor->setMarginSensitivity(margin, true);
    connect(editor, &QsciScintilla::marginClicked, this,
            [this, editor](int, int line, Qt::KeyboardModifiers modifiers) {
                EditorGutterClick(editor, line, 0, modifiers);
            });
    connect(editor, &QsciScintilla::selectionChanged, this,
            [this, editor] { EditorSelectionChanged(editor); });
    connect(editor, &QsciScintilla::cursorPositionChanged, this,
            [this, editor](int, int) { EditorSelectionChanged(editor); });
    connect(editor->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this, editor](int value) { EditorScroll(editor, true, value); });
}

void TfmSQLChild::EditorKeyDown(QsciScintilla *sender, int &key, Qt::KeyboardModifiers shift)
{
    Q_UNUSED(sender);
    const Qt::KeyboardModifiers set = shiftSet(shift);
    // Copy and paste go through the main window's commands, which know whether
    // the editor or a result grid is meant; only exactly Ctrl counts.
    if (set == Qt::ControlModifier && (key == Qt::Key_C || key == Qt::Key_V)) {
        const QString name = key == Qt::Key_C ? QStringLiteral("dxCopy") : QStringLiteral("dxPaste");
        key = 0;
        if (fmSQLMain) {
            if (QAction *action = fmSQLMain->command(name); action && action->isEnabled())
                action->trigger();
        }
        return;
    }
    QsciScintilla *editor = currentEditor();
    if (!editor || key == 0)
        return;
    const bool tab = key == Qt::Key_Tab || key == Qt::Key_Backtab;
    const bool shiftOnly = set == Qt::ShiftModifier;
    const bool ctrlShift = set == (Qt::ControlModifier | Qt::ShiftModifier);
    if (editor->hasSelectedText()) {
        bool add = true;
        if (ctrlShift && key == Qt::Key_U)
            add = false;
        else if (ctrlShift && key == Qt::Key_I)
            add = true;
        else if (tab && shiftOnly)
            add = false;
        else if (!tab)
            return;
        key = 0;
        EditorCommands::indentEditorLines(editor, add);
        AdjustEditorScrollBars(editor);
        return;
    }
    if (tab && shiftOnly) {
        key = 0;
        EditorCommands::unindentCaretLine(editor);
    }
}

void TfmSQLChild::EditorKeyUp(QsciScintilla *sender, int key, Qt::KeyboardModifiers shift)
{
    Q_UNUSED(key);
    Q_UNUSED(shift);
    AdjustEditorScrollBars(sender);
}

void TfmSQLChild::EditorMouseUp(QsciScintilla *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                                int x, int y)
{
    Q_UNUSED(shift);
    if (button == Qt::RightButton && fmSQLMain) {
        if (QMenu *menu = fmSQLMain->popup(QStringLiteral("dxEditorPopup")))
            menu->popup(sender->viewport()->mapToGlobal(QPoint(x, y)));
    }
    AdjustEditorScrollBars(sender);
}

void TfmSQLChild::EditorSelectionChanged(QsciScintilla *sender)
{
    Q_UNUSED(sender);
    // The active tab's caret, whichever editor reported.
    QsciScintilla *editor = currentEditor();
    if (!editor || !fmSQLMain)
        return;
    int line = 0;
    int column = 0;
    editor->getCursorPosition(&line, &column);
    fmSQLMain->setCaretPosition(line, column);
}

void TfmSQLChild::EditorGutterClick(QsciScintilla *sender, int line, int index, Qt::KeyboardModifiers shift)
{
    Q_UNUSED(sender);
    Q_UNUSED(index);
    Q_UNUSED(shift);
    EditorCommands::gutterClick(currentEditor(), line);
}

void TfmSQLChild::EditorScroll(QsciScintilla *sender, bool vertical, int scrollCode)
{
    Q_UNUSED(scrollCode);
    if (vertical)
        AdjustEditorScrollBars(sender);
}

void TfmSQLChild::CommentLines()
{
    if (QsciScintilla *editor = currentEditor()) {
        EditorCommands::commentEditorLines(editor, true);
        AdjustEditorScrollBars(editor);
    }
}

void TfmSQLChild::UncommentLines()
{
    if (QsciScintilla *editor = currentEditor()) {
        EditorCommands::commentEditorLines(editor, false);
        AdjustEditorScrollBars(editor);
    }
}

void TfmSQLChild::registerEditorCommands()
{
    if (!fmSQLMain)
        return;
    fmSQLMain->setCommandHandler(QStringLiteral("dxComment"), [] {
        if (TfmSQLChild *child = activeSQLChild())
            child->CommentLines();
    });
    fmSQLMain->setCommandHandler(QStringLiteral("dxCommentOut"), [] {
        if (TfmSQLChild *child = activeSQLChild())
            child->UncommentLines();
    });
}
