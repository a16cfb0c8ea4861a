// A stand-in for a stored-code designer as the shared editor routines see it: its
// source editor, the read-only DDL preview, the apply button, the caret label and
// the Modified and Loading flags. Each test binds what it exercises to `edit`.
#pragma once

#include "editor/EditorHost.h"

#include <Qsci/qsciscintilla.h>

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace editortest {

class DesignerWindow : public QWidget, public EditorHost
{
public:
    explicit DesignerWindow(int code = ProcedureDesignerEditor) : m_code(code)
    {
        auto *layout = new QVBoxLayout(this);
        edit = new QsciScintilla(this);
        edit->setUtf8(true);
        edit->setEolMode(QsciScintilla::EolWindows);
        edit->setMarginWidth(1, 16);
        // The designers' tab stops are the TabStops setting.
        edit->setTabWidth(4);
        edit->setIndentationsUseTabs(false);
        preview = new QsciScintilla(this);
        preview->setReadOnly(true);
        btnCreate = new QPushButton(QStringLiteral("作成"), this);
        btnCreate->setObjectName(QStringLiteral("btnCreate"));
        btnCreate->setEnabled(false);
        lblStatic = new QLabel(QStringLiteral("1 行, 1 桁"), this);
        layout->addWidget(edit);
        layout->addWidget(preview);
        layout->addWidget(btnCreate);
        layout->addWidget(lblStatic);
        resize(600, 400);
        registerEditorHost(this);
    }

    const EditorTraits &editorTraits() const override { return EditorTraits::forCode(m_code); }
    QsciScintilla *mainEditor() const override { return edit; }
    QsciScintilla *previewEditor() const override { return preview; }
    QWidget *hostWindow() const override { return const_cast<DesignerWindow *>(this); }
    bool isLoading() const override { return loading; }
    void markModified() override
    {
        ++modifiedCount;
        btnCreate->setEnabled(true);
    }
    bool isModified() const override { return modifiedCount > 0; }
    void MakeSQL() override
    {
        ++makeSqlCount;
        preview->setText(QStringLiteral("CREATE OR REPLACE ") + edit->text());
    }
    void showCaretStatus(const QString &text) override { lblStatic->setText(text); }
    // Below 0 the active worksheet's mode, as a real designer reads it.
    int editorMode() const override { return mode < 0 ? EditorHost::editorMode() : mode; }

    QsciScintilla *edit = nullptr;
    QsciScintilla *preview = nullptr;
    QPushButton *btnCreate = nullptr;
    QLabel *lblStatic = nullptr;
    int modifiedCount = 0;
    int makeSqlCount = 0;
    bool loading = false;
    int mode = -1;

private:
    int m_code;
};

} // namespace editortest
