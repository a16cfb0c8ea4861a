#include "designers/code/CodeEditorParts.h"

#include "app/CommandGlyphs.h"
#include "app/SQLMain.h"
#include "core/Settings.h"
#include "editor/CompletionPopup.h"
#include "editor/EditorCommands.h"
#include "editor/EditorEscape.h"
#include "editor/EditorScrollBars.h"
#include "editor/Search.h"
#include "editor/SqlLexer.h"
#include "objcmd/DesignerKinds.h"
#include "worksheet/SQLChild.h"

#include <QAction>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>

#include <Qsci/qsciscintilla.h>

#include <functional>

namespace codeparts {

namespace {

constexpr int kLineNumberMargin = 0;
constexpr int kGutterMargin = 1;

void commonSetUp(QsciScintilla *editor)
{
    editor->setUtf8(true);
    editor->setEolMode(QsciScintilla::EolWindows);
    editor->setLexer(copyOfSQLParserDef(editor));
    if (fmSQLMain)
        fmSQLMain->applyBoxFontTo(editor);
    // The caret stays within the text: no virtual space past a line's end or the last line.
    editor->SendScintilla(QsciScintillaBase::SCI_SETVIRTUALSPACEOPTIONS, 0L);
    editor->SendScintilla(QsciScintillaBase::SCI_SETMARGINLEFT, 0, 2);
    // Esc closes the window, as its キャンセル does.
    letEscapeReachWindow(editor);
}

} // namespace

void setUpSourceEditor(QsciScintilla *editor)
{
    commonSetUp(editor);
    const int tabs = Settings.TabStops.toInt();
    editor->setTabWidth(tabs > 0 ? tabs : 4);
    editor->setIndentationsUseTabs(false);
    editor->setMarginType(kLineNumberMargin, QsciScintilla::NumberMargin);
    editor->setMarginType(kGutterMargin, QsciScintilla::SymbolMargin);
    // Line numbers stand in the gutter when PaintOnGutter is on, in a margin of their
    // own beside it otherwise; a gutter that is not painted takes no room.
    const bool numbers = Settings.LineNumber;
    editor->setMarginLineNumbers(kLineNumberMargin, numbers);
    if (numbers)
        editor->setMarginWidth(kLineNumberMargin, QStringLiteral("00000"));
    else
        editor->setMarginWidth(kLineNumberMargin, 0);
    editor->setMarginWidth(kGutterMargin,
                           Settings.ShowGutter && !(numbers && Settings.PaintOnGutter) ? 12 : 0);
}

void setUpReadOnlyEditor(QsciScintilla *editor)
{
    commonSetUp(editor);
    editor->setMarginWidth(kLineNumberMargin, 0);
    editor->setMarginWidth(kGutterMargin, 0);
    editor->setReadOnly(true);
}

void showStatus(QLabel *lblStatus, const QString &status)
{
    const bool valid = status == QLatin1String("VALID");
    lblStatus->setText(valid ? QStringLiteral("有効") : QStringLiteral("無効"));
    QPalette palette = lblStatus->palette();
    palette.setColor(QPalette::WindowText,
                     valid ? lblStatus->parentWidget()->palette().color(QPalette::WindowText)
                           : QColor(Qt::red));
    lblStatus->setPalette(palette);
}

bool statusShowsValid(const QLabel *lblStatus)
{
    return lblStatus->text() == QStringLiteral("有効");
}

QsciScintilla *addErrorList(QSplitter *splitter, QWidget *above, QWidget *&panel, const QString &panelName)
{
    panel = new QWidget(splitter);
    panel->setObjectName(panelName);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *list = new QsciScintilla(panel);
    list->setObjectName(QStringLiteral("edtError"));
    setUpReadOnlyEditor(list);
    layout->addWidget(list);
    splitter->addWidget(above);
    splitter->addWidget(panel);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    panel->hide();
    return list;
}

void showErrors(QsciScintilla *edtError, QWidget *errorPanel, const QString &text)
{
    edtError->setReadOnly(false);
    edtError->clear();
    edtError->setText(text);
    edtError->setReadOnly(true);
    errorPanel->setVisible(!text.isEmpty());
    AdjustEditorScrollBars(edtError);
}

} // namespace codeparts

// ---- the frame of the source designers ----

TfmCodeDesigner::TfmCodeDesigner(TfmSQLChild *worksheet, const DesignerFrame &frame, QWidget *owner)
    : TfmDesigner(worksheet, frame, owner)
{
    registerEditorHost(this);
    m_registered = true;
}

QWidget *TfmCodeDesigner::hostWindow() const
{
    return const_cast<TfmCodeDesigner *>(this);
}

void TfmCodeDesigner::markModified()
{
    if (Loading || HalfLoaded || EditorMode == objcmd::ReferenceMode)
        return;
    Modified = true;
    (editorTraits().applyButton == QLatin1String("btnApply") ? btnApply : btnCreate)->setEnabled(true);
}

void TfmCodeDesigner::showCaretStatus(const QString &text)
{
    lblStatic->setText(text);
}

QsciScintilla *TfmCodeDesigner::addSourceEditor(QWidget *parent, QBoxLayout *layout,
                                                const QString &editorName, const QString &previewHint)
{
    auto *tools = new QHBoxLayout;
    tools->setSpacing(0);
    const auto toolButton = [parent, tools](QToolButton *&button, const char *name, const char *command,
                                            const QString &hint) {
        button = new QToolButton(parent);
        button->setObjectName(QString::fromLatin1(name));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setIcon(CommandGlyphs::icon(QString::fromLatin1(command)));
        button->setToolTip(hint);
        tools->addWidget(button);
    };
    toolButton(btnPrint, "btnPrint", "dxPrint", QStringLiteral("印刷"));
    toolButton(btnPreview, "btnPreview", "dxPreview", previewHint);
    toolButton(btnCut, "btnCut", "dxCut", QStringLiteral("切り取り"));
    toolButton(btnCopy, "btnCopy", "dxCopy", QStringLiteral("コピー"));
    toolButton(btnPaste, "btnPaste", "dxPaste", QStringLiteral("貼り付け"));
    toolButton(btnDelete, "btnDelete", "dxDelete", QStringLiteral("削除"));
    toolButton(btnUndo, "btnUndo", "dxUndo", QStringLiteral("元に戻す"));
    toolButton(btnRedo, "btnRedo", "dxRedo", QStringLiteral("やり直し"));
    toolButton(btnSearch, "btnSearch", "dxSearch", QStringLiteral("検索"));
    toolButton(btnReplace, "btnReplace", "dxReplace", QStringLiteral("置換"));
    // The shared find handler tells replacing from finding by this tag.
    btnReplace->setProperty("Tag", 1);
    tools->addStretch(1);
    layout->addLayout(tools);

    auto *editor = new QsciScintilla(parent);
    editor->setObjectName(editorName);
    codeparts::setUpSourceEditor(editor);
    layout->addWidget(editor, 1);
    return editor;
}

void TfmCodeDesigner::addStatusLabels(QWidget *parent, QBoxLayout *row)
{
    const auto label = [parent](QLabel *&l, const char *name, const QString &caption) {
        l = new QLabel(caption, parent);
        l->setObjectName(QString::fromLatin1(name));
    };
    label(Label4, "Label4", QStringLiteral("状態 ： "));
    label(lblStatus, "lblStatus", QStringLiteral("有効"));
    label(lblStatic, "lblStatic", QStringLiteral("1 行, 1 桁"));
    Label4->hide();
    lblStatus->hide();
    row->addWidget(Label4);
    row->addWidget(lblStatus);
    row->addStretch(1);
    row->addWidget(lblStatic);
}

void TfmCodeDesigner::addEditorItems(QMenu *menu, QMenu *editingItems)
{
    const auto item = [this, menu](const char *name, const QString &caption,
                                   const std::function<void()> &run) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, run);
        return a;
    };
    item("dxUndo", QStringLiteral("元に戻す"), [this] { EditorCommands::undo(this); });
    item("dxRedo", QStringLiteral("やり直し"), [this] { EditorCommands::redo(this); });
    menu->addSeparator();
    if (editingItems)
        menu->addActions(editingItems->actions());
    else
        EditorCommands::fillEditorPopup(this, menu);
    menu->addSeparator();
    item("dxSearch", QStringLiteral("検索"), [this] { EditorCommands::search(this, false); });
    item("dxReplace", QStringLiteral("置換"), [this] { EditorCommands::search(this, true); })->setData(1);
    menu->addSeparator();
    item("dxPrint", QStringLiteral("印刷"), [this] { EditorCommands::print(this); });
    item("dxPreview", QStringLiteral("印刷プレビュー"), [this] { EditorCommands::preview(this); });
}

void TfmCodeDesigner::bindSourceEditor(QsciScintilla *editor, QMenu *popup)
{
    connect(btnPrint, &QToolButton::clicked, this, [this] { EditorCommands::print(this); });
    connect(btnPreview, &QToolButton::clicked, this, [this] { EditorCommands::preview(this); });
    connect(btnCut, &QToolButton::clicked, this, [this] { EditorCommands::cut(this); });
    connect(btnCopy, &QToolButton::clicked, this, [this] { EditorCommands::copy(this); });
    connect(btnPaste, &QToolButton::clicked, this, [this] { EditorCommands::paste(this); });
    connect(btnDelete, &QToolButton::clicked, this, [this] { EditorCommands::deleteSelection(this); });
    connect(btnUndo, &QToolButton::clicked, this, [this] { EditorCommands::undo(this); });
    connect(btnRedo, &QToolButton::clicked, this, [this] { EditorCommands::redo(this); });
    connect(btnSearch, &QToolButton::clicked, this, [this] { EditorCommands::search(this, false); });
    connect(btnReplace, &QToolButton::clicked, this, [this] { EditorCommands::search(this, true); });

    EditorCommands::bindEditor(this, editor, popup);
    attachCompletion(this, editor);

    auto *searchAgain = new QAction(this);
    searchAgain->setObjectName(QStringLiteral("dxSearchAgain"));
    searchAgain->setShortcut(QKeySequence(Qt::Key_F3));
    searchAgain->setShortcutContext(Qt::WindowShortcut);
    addAction(searchAgain);
    connect(searchAgain, &QAction::triggered, this, [this] { searchAgainIn(this); });
}

void TfmCodeDesigner::fillOwnerList(QComboBox *owners, int mode, const QString &ownerShown)
{
    TfmSQLChild *ws = worksheet();
    owners->clear();
    if (!ws)
        return;
    for (int i = 0; i < ws->dxObjTree->topLevelItemCount(); ++i) {
        const QString schema = ws->dxObjTree->topLevelItem(i)->text(TfmSQLChild::dxObjName);
        if (schema != QLatin1String("PUBLIC"))
            owners->addItem(schema);
    }
    if (mode == objcmd::CreateMode) {
        const int at = owners->findText(ws->SelectedSchema);
        owners->setCurrentIndex(at >= 0 ? at : (owners->count() > 0 ? 0 : -1));
        return;
    }
    QString owner = ownerShown;
    if (owner.isEmpty()) {
        // A node of a kind folder (level 1) or one below it (level 2).
        if (QTreeWidgetItem *node = ws->dxObjTree->currentItem(); node && node->parent())
            owner = (node->parent()->parent() ? node->parent()->parent() : node->parent())
                        ->text(TfmSQLChild::dxObjName);
    }
    owners->setCurrentIndex(owners->findText(owner));
}

void TfmCodeDesigner::showSourceReadOnly(QsciScintilla *editor, QMenu *menu)
{
    editor->setReadOnly(true);
    editor->setFocusPolicy(Qt::ClickFocus);
    for (QToolButton *b : {btnCut, btnPaste, btnDelete, btnUndo, btnRedo, btnReplace})
        b->hide();
    static const QStringList hidden = {
        QStringLiteral("dxCut"),       QStringLiteral("dxPaste"),       QStringLiteral("dxDelete"),
        QStringLiteral("dxComment"),   QStringLiteral("dxCommentOut"),  QStringLiteral("dxToUpper"),
        QStringLiteral("dxToLower"),   QStringLiteral("dxToFullWidth"), QStringLiteral("dxToHalfWidth"),
        QStringLiteral("dxAddIndent"), QStringLiteral("dxDelIndent")};
    for (QAction *a : menu->actions())
        if (hidden.contains(a->objectName()))
            a->setVisible(false);
}

void TfmCodeDesigner::showEvent(QShowEvent *event)
{
    TfmDesigner::showEvent(event);
    // The scroll bars were measured while the window was hidden; only now do the
    // splitters give the editors their shown size.
    layoutControls();
    if (EditorMode == objcmd::EditMode)
        mainEditor()->setFocus();
}

void TfmCodeDesigner::closeEvent(QCloseEvent *event)
{
    TfmDesigner::closeEvent(event);
    if (event->isAccepted() && m_registered) {
        unregisterEditorHost(this);
        m_registered = false;
    }
}
