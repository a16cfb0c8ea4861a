#include "worksheet/SQLChild.h"

#include "editor/EditorHost.h"

#include <Qsci/qsciscintilla.h>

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
    int editorMode() const override { return m_child->EditorMode; }

private:
    TfmSQLChild *m_child;
};
} // namespace

EditorHost *TfmSQLChild::editorHost()
{
    if (!m_editorHost)
        m_editorHost = std::make_unique<WorksheetEditorHost>(this);
    return m_editorHost.get();
}

void TfmSQLChild::bindEditorEvents(QsciScintilla *editor)
{
    Q_UNUSED(editor);
}

void TfmSQLChild::CommentLines() {}

void TfmSQLChild::UncommentLines() {}

void TfmSQLChild::registerEditorCommands() {}
