#include "saved/SavedEditor.h"

#include "core/Settings.h"
#include "core/ShellWindow.h"
#include "editor/CompletionPopup.h"
#include "editor/EditorCommands.h"
#include "editor/Search.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QSplitter>
#include <QTreeWidget>

#include <Qsci/qsciscintilla.h>

namespace {

constexpr int LineNumberMargin = 0;
constexpr int GutterMargin = 1;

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
                                   QTreeWidget *list, int bodyColumn, const QString &sizeKey,
                                   const QString &sizeName, int defaultHeight, int defaultWidth)
{
    SavedWindowParts parts;
    parts.edtSQL = createSavedEditor(splitter);
    parts.dxPopUpEdt = new QMenu(window);
    parts.dxPopUpEdt->setObjectName(QStringLiteral("dxPopUpEdt"));
    parts.dxSetSQL = parts.dxPopUpEdt->addAction(QStringLiteral("クエリータブへ表示"));
    parts.dxSetSQL->setObjectName(QStringLiteral("dxSetSQL"));
    // Putting the text into a worksheet belongs to the worksheet, which sets it up.
    parts.dxSetSQL->setEnabled(false);
    QsciScintilla *editor = parts.edtSQL;
    auto *host = new SavedEditorHost(code, window, editor);
    parts.host = host;
    parts.dxPopUpEdt->addSeparator();
    EditorCommands::fillEditorPopup(host, parts.dxPopUpEdt);
    EditorCommands::fillEditMenu(host, editMenu);
    EditorCommands::bindEditor(host, editor, parts.dxPopUpEdt);
    attachCompletion(host, editor);
    // F3 searches again in the editor, whichever control of the window has the focus.
    auto *searchAgain = new QAction(window);
    searchAgain->setShortcut(QKeySequence(Qt::Key_F3));
    searchAgain->setShortcutContext(Qt::WindowShortcut);
    window->addAction(searchAgain);
    QObject::connect(searchAgain, &QAction::triggered, window, [host, editor] {
        editor->setFocus();
        searchAgainIn(host);
    });
    QObject::connect(list, &QTreeWidget::currentItemChanged, window,
                     [editor, bodyColumn](QTreeWidgetItem *item) {
                         editor->setText(item ? item->text(bodyColumn) : QString());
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
