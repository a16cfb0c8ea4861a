#include "saved/SavedEditor.h"

#include "core/Settings.h"
#include "core/ShellWindow.h"
#include "editor/CompletionPopup.h"
#include "editor/ConnectionContext.h"
#include "editor/EditorCommands.h"
#include "editor/EditorScrollBars.h"
#include "editor/Search.h"
#include "platform/Desktop.h"
#include "saved/SavedText.h"

#include <QAction>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QSplitter>
#include <QToolBar>

#include <Qsci/qsciscintilla.h>

namespace {

constexpr int LineNumberMargin = 0;
constexpr int GutterMargin = 1;

// "クエリータブへ表示" follows whether a worksheet is open whenever the window is
// shown or activated.
class SetSqlState : public QObject
{
public:
    SetSqlState(QObject *window, QAction *action) : QObject(window), m_action(action)
    {
        window->installEventFilter(this);
    }
    void update() { m_action->setEnabled(activeWorksheetEditor() != nullptr); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate)
            update();
        return QObject::eventFilter(watched, event);
    }

private:
    QAction *m_action;
};

} // namespace

SavedEditorHost::SavedEditorHost(int code, QMainWindow *window, QsciScintilla *editor)
    : QObject(window), m_code(code), m_editor(editor)
{
    registerEditorHost(this);
}

const EditorTraits &SavedEditorHost::editorTraits() const
{
    return EditorTraits::forCode(m_code);
}

QWidget *SavedEditorHost::hostWindow() const
{
    return static_cast<QWidget *>(parent());
}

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

SavedWindowParts finishSavedWindow(QMainWindow *window, int code, QMenu *editMenu, QSplitter *splitter,
                                   const QString &sizeKey, const QString &sizeName, int defaultHeight,
                                   int defaultWidth)
{
    SavedWindowParts parts;
    parts.edtSQL = createSavedEditor(splitter);
    parts.dxPopUpEdt = new QMenu(window);
    parts.dxPopUpEdt->setObjectName(QStringLiteral("dxPopUpEdt"));
    parts.dxSetSQL = parts.dxPopUpEdt->addAction(QStringLiteral("クエリータブへ表示"));
    parts.dxSetSQL->setObjectName(QStringLiteral("dxSetSQL"));
    parts.dxSetSQL->setEnabled(false);
    QsciScintilla *editor = parts.edtSQL;
    QObject::connect(parts.dxSetSQL, &QAction::triggered, window,
                     [window, editor] { insertIntoWorksheet(window, editor); });
    auto *state = new SetSqlState(window, parts.dxSetSQL);
    QObject::connect(parts.dxPopUpEdt, &QMenu::aboutToShow, state, [state] { state->update(); });
    auto *host = new SavedEditorHost(code, window, editor);
    parts.host = host;
    parts.dxPopUpEdt->addSeparator();
    EditorCommands::fillEditorPopup(host, parts.dxPopUpEdt);
    EditorCommands::fillEditMenu(host, editMenu);
    EditorCommands::bindEditor(host, editor, parts.dxPopUpEdt);
    attachCompletion(host, editor);
    // F3 searches again in the editor, whichever control of the window has the focus.
    auto *searchAgain = new QAction(window);
    searchAgain->setObjectName(QStringLiteral("dxSearchAgain"));
    searchAgain->setShortcut(QKeySequence(Qt::Key_F3));
    searchAgain->setShortcutContext(Qt::WindowShortcut);
    window->addAction(searchAgain);
    QObject::connect(searchAgain, &QAction::triggered, window, [host, editor] {
        editor->setFocus();
        searchAgainIn(host);
    });
    splitter->setStretchFactor(1, 1);
    window->setCentralWidget(splitter);

    if (const ShellWindow *shell = ShellWindow::current())
        shell->applyMenuLookTo(window);
    const WindowSize size = readWindowSize(sizeKey, sizeName, defaultHeight, defaultWidth);
    window->resize(size.width, size.height);
    if (size.maximized)
        window->setWindowState(Qt::WindowMaximized);
    return parts;
}

void setToolBarGlyphs(QToolBar *bar, const QHash<QString, QString> &shellCommandOf,
                      const QHash<QString, QStyle::StandardPixmap> &ownGlyphs)
{
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    const ShellWindow *shell = ShellWindow::current();
    for (QAction *a : bar->actions()) {
        if (a->isSeparator() || !a->icon().isNull())
            continue;
        const QString name = a->objectName();
        if (ownGlyphs.contains(name)) {
            a->setIcon(Desktop::standardIcon(bar->style(), ownGlyphs.value(name)));
        } else if (QAction *command = shell ? shell->command(shellCommandOf.value(name, name)) : nullptr) {
            a->setIcon(command->icon());
        }
    }
}

QsciScintilla *activeWorksheetEditor()
{
    ConnectionContext *context = activeConnectionContext();
    EditorHost *host = context ? context->editorHost() : nullptr;
    return host ? host->mainEditor() : nullptr;
}

bool insertIntoWorksheet(QMainWindow *window, QsciScintilla *source)
{
    QsciScintilla *target = activeWorksheetEditor();
    if (!source || source->text().isEmpty() || !target)
        return false;
    const QString inserted = SavedText::textToInsert(source->selectedText(), source->text());
    // The caret, or the start of the selection, which is kept in the part after.
    const long at = target->hasSelectedText()
                        ? target->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART)
                        : target->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const QString before = target->text(0, int(at));
    const QString whole = target->text();
    target->setText(SavedText::insertOnOwnLines(whole, before.size(), inserted));
    window->hide();
    AdjustEditorScrollBars(target);
    return true;
}

void showSavedText(QsciScintilla *editor, const QString &text)
{
    editor->setText(text);
    AdjustEditorScrollBars(editor);
}

QWidget *savedBoxParent(QWidget *window)
{
    if (window->isVisible())
        return window;
    ShellWindow *shell = ShellWindow::current();
    return shell ? shell->shellWidget() : window;
}
