/*
 * Keeps the list of open editor windows, finds the host for a window code or an editor widget, and
 * supplies the fixed traits of each window kind. The default host methods hold no connection data:
 * each call asks the active worksheet through activeConnectionContext, so answers follow a switch
 * of worksheet. Worksheet hosts are likewise reached through a ConnectionContext, while other
 * windows are found by searching the shared list from its newest entry.
 */
#include "editor/EditorHost.h"

#include "core/ShellWindow.h"
#include "editor/ConnectionContext.h"

#include <Qsci/qsciscintilla.h>

#include <QList>

#include <array>

EditorHost::~EditorHost()
{
    // The list compares pointers only, so a host that was never registered, or has already been
    // removed, passes through here without effect.
    unregisterEditorHost(this);
}

const EditorTraits &EditorTraits::forCode(int code)
{
    // Built once, on the first call, and kept until the program ends, so callers may hold on to
    // the returned reference.
    static const std::array<EditorTraits, 11> table = [] {
        std::array<EditorTraits, 11> t;
        for (int c = 0; c < 11; ++c)
            t[c].code = c;
        // The worksheet: caret status on the main window's format bar.
        t[WorksheetEditor].caretStatus = true;
        // The object-source window prints; its popup keeps the editor's own search
        // and it lists no objects for the type kinds alone.
        t[ObjectSourceEditor].printable = true;
        t[ObjectSourceEditor].incrementalSearch = false;
        t[ObjectSourceEditor].objectsForTypesAlone = false;
        // Relies on the designer codes 2 to 7 being contiguous. The single-window settings below
        // must come after this loop, which would otherwise overwrite the view designer's
        // "btnApply" with "btnCreate".
        for (int c = ViewDesignerEditor; c <= PackageBodyDesignerEditor; ++c) {
            t[c].designer = true;
            t[c].applyButton = QStringLiteral("btnCreate");
            t[c].printable = true;
            t[c].caretStatus = true;
            t[c].popupKeysModify = true;
        }
        t[ViewDesignerEditor].applyButton = QStringLiteral("btnApply");
        t[ViewDesignerEditor].fixedTabStops = true;
        t[PackageDesignerEditor].objectsForTypesAlone = false;
        t[PackageBodyDesignerEditor].objectsForTypesAlone = false;
        t[DebuggerEditor].spaceInsertsBareName = true;
        return t;
    }();
    // Codes out of range are clamped: -1 yields the worksheet's traits, 12 the debugger's.
    return table.at(size_t(qBound(0, code, 10)));
}

ConnectionContext *activeConnectionContext()
{
    const ShellWindow *shell = ShellWindow::current();
    // The cast gives nullptr both when no worksheet widget is active and when the active widget is
    // no ConnectionContext, so callers must test the result.
    return shell ? dynamic_cast<ConnectionContext *>(shell->activeWorksheetWidget()) : nullptr;
}

OraQuery *EditorHost::dictQuery() const
{
    ConnectionContext *context = activeConnectionContext();
    return context ? context->dictQuery() : nullptr;
}

QStringList EditorHost::schemaNames() const
{
    ConnectionContext *context = activeConnectionContext();
    return context ? context->schemaNames() : QStringList();
}

QString EditorHost::loginUser() const
{
    ConnectionContext *context = activeConnectionContext();
    return context ? context->loginUser() : QString();
}

int EditorHost::editorMode() const
{
    ConnectionContext *context = activeConnectionContext();
    return context ? context->editorMode() : 0;
}

namespace {
QList<EditorHost *> &hosts()
{
    // A local static is constructed at first use, so the list exists however early a host
    // registers.
    static QList<EditorHost *> list;
    return list;
}
} // namespace

void registerEditorHost(EditorHost *host)
{
    // Registering a host again leaves it at its old place; it does not become the newest.
    if (host && !hosts().contains(host))
        hosts().append(host);
}

void unregisterEditorHost(EditorHost *host)
{
    hosts().removeAll(host);
}

EditorHost *editorHostFor(int code)
{
    if (code == WorksheetEditor) {
        ConnectionContext *context = activeConnectionContext();
        return context ? context->editorHost() : nullptr;
    }
    // The newest window of a kind is the open one.
    for (qsizetype i = hosts().size() - 1; i >= 0; --i) {
        if (hosts().at(i)->editorTraits().code == code)
            return hosts().at(i);
    }
    return nullptr;
}

EditorHost *editorHostOf(const QsciScintilla *editor)
{
    if (!editor)
        return nullptr;
    for (qsizetype i = hosts().size() - 1; i >= 0; --i) {
        if (hosts().at(i)->mainEditor() == editor)
            return hosts().at(i);
    }
    // An editor that is no listed host's main editor may be a worksheet tab's. The nearest
    // ConnectionContext among its parents settles the answer, even when that is nullptr.
    for (QWidget *w = editor->parentWidget(); w; w = w->parentWidget()) {
        if (auto *context = dynamic_cast<ConnectionContext *>(w))
            return context->ownsSqlEditor(editor) ? context->editorHost() : nullptr;
    }
    return nullptr;
}
