/*
 * Builds, hides and restyles the worksheet's SQL tabs, where a tab is a page with a vertical
 * splitter that holds an editor above a tab widget for results. TabEditors, TabSplitters,
 * TabResultPages and Results run parallel to the pages of pgcSQL, so one index k addresses a tab
 * in all of them. AddSQLTab extends the four lists together, and DeleteSQLTabs hides a page
 * instead of removing it, which keeps those indexes valid. Results stay hidden until
 * setResultsShown divides the splitter; from then on ResultShare keeps the proportion when the
 * window changes height.
 */
#include "worksheet/SQLChild.h"

#include "app/SQLMain.h"
#include "core/Settings.h"
#include "editor/EditorScrollBars.h"
#include "editor/SqlLexer.h"
#include "oradb/OraQuery.h"
#include "platform/Registry.h"

#include <Qsci/qsciscintilla.h>

#include <QMenu>
#include <QResizeEvent>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A QScintilla lexer styles only the editor it was last attached to, so every
// editor gets its own copy of the worksheet definition's colours. The font name
// and size belong to the editor; the definition gives only the style (bold,
// italic), and later changes of it reach the copy.
SqlLexer *lexerLike(SqlLexer *model, QObject *parent)
{
    SqlLexer *lexer = copyOfLexer(model, parent);
    // The copy is the context object of these connections, so Qt drops them when the copy is
    // destroyed and the captured pointer is not used after that.
    QObject::connect(model, &QsciLexer::colorChanged, lexer,
                     [lexer](const QColor &c, int style) { lexer->setColor(c, style); });
    QObject::connect(model, &QsciLexer::paperChanged, lexer,
                     [lexer](const QColor &c, int style) { lexer->setPaper(c, style); });
    QObject::connect(model, &QsciLexer::fontChanged, lexer, [lexer](const QFont &f, int style) {
        QFont own = lexer->font(style);
        own.setBold(f.bold());
        own.setItalic(f.italic());
        lexer->setFont(own, style);
    });
    return lexer;
}

// The setting is text and may hold anything: " 8 " gives 8, while an empty text, "abc", "0" or
// "-2" falls back to 4.
int tabStopsValue()
{
    bool ok = false;
    const int stops = Settings.TabStops.trimmed().toInt(&ok);
    return ok && stops > 0 ? stops : 4;
}

// The current SQL tab of a worksheet as the main window's menus see it.
class CurrentTabDocument : public SqlTabDocument
{
public:
    explicit CurrentTabDocument(TfmSQLChild *child) : m_child(child) {}

    QObject *tabObject() override
    {
        // The current tab is looked up at the time of the call, so one object serves whichever tab
        // is current then.
        const int k = m_child->currentTabIndex();
        return k < 0 ? nullptr : m_child->pgcSQL->widget(k);
    }
    QsciScintilla *editor() override { return m_child->currentEditor(); }
    QString sqlText() const override
    {
        QsciScintilla *e = m_child->currentEditor();
        return e ? e->text() : QString();
    }
    void setSqlText(const QString &text) override
    {
        if (QsciScintilla *e = m_child->currentEditor())
            e->setText(text);
    }
    void adjustScrollBars() override
    {
        if (QsciScintilla *e = m_child->currentEditor())
            m_child->AdjustEditorScrollBars(e);
    }
    QFont editorFont() const override
    {
        QsciScintilla *e = m_child->currentEditor();
        if (!e)
            return {};
        // An editor with a lexer draws its text in the lexer's style fonts, so the editor's own
        // font counts only when it has none.
        return e->lexer() ? e->lexer()->font(SqlLexer::tnone) : e->font();
    }

private:
    // Not owned. The worksheet owns this object through m_tabDocument, so a plain back pointer is
    // enough.
    TfmSQLChild *m_child;
};

// Shares a new height of a shown SQL tab between its editor and its results as they
// shared the old one, as moving the splitter by hand would leave them.
class ResultShare : public QObject
{
public:
    // The splitter is the parent, so the filter is deleted together with the splitter it watches.
    ResultShare(TfmSQLChild *worksheet, QSplitter *splitter)
        : QObject(splitter), m_worksheet(worksheet), m_splitter(splitter)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_splitter && event->type() == QEvent::Resize)
            share(static_cast<const QResizeEvent *>(event));
        // The base filter returns false, so the splitter still handles the resize itself
        // afterwards.
        return QObject::eventFilter(watched, event);
    }

private:
    void share(const QResizeEvent *event)
    {
        // A splitter laid out for the first time (a tab not yet shown) reports no old
        // size: the editor keeps the height it was given.
        if (!m_worksheet->resultsShown(int(m_worksheet->TabSplitters.indexOf(m_splitter))) ||
            !m_splitter->isVisible() || !event->oldSize().isValid() || event->oldSize().height() <= 0 ||
            event->oldSize().height() == event->size().height())
            return;
        // The splitter still holds the sizes of the old height; the new one is in place.
        const QList<int> sizes = m_splitter->sizes();
        const int before = sizes.value(0) + sizes.value(1);
        // The height both panes can share, without the handle and any frame. With old sizes 300
        // and 100, a new height of 605 and a handle of 5, room is 600 and the editor gets 300 *
        // 600 / 400 = 450, the results 150.
        const int room = m_splitter->contentsRect().height() - m_splitter->handleWidth();
        // value() gave 0 for a missing pane, so the sum above was possible before this size check.
        // A sum of 0 must stop here because it is the divisor below.
        if (sizes.size() != 2 || before <= 0 || room <= 0)
            return;
        const int editor = int(std::lround(double(sizes[0]) * room / before));
        // The results take the remainder instead of a rounded share of their own, so that both
        // heights add up to room exactly.
        m_splitter->setSizes({editor, room - editor});
    }

    TfmSQLChild *m_worksheet;
    QSplitter *m_splitter;
};

} // namespace

// The object is made on the first request and reused. The caller gets a pointer it does not own,
// and null while no tab is current. The object follows the current tab, so a caller that keeps it
// will later see a different tab's text.
SqlTabDocument *TfmSQLChild::currentSqlTab()
{
    if (currentTabIndex() < 0)
        return nullptr;
    if (!m_tabDocument)
        m_tabDocument = std::make_unique<CurrentTabDocument>(this);
    return m_tabDocument.get();
}

// Modes 2, 3 and 4 work on the result tabs of the current SQL tab: one result tab for each entry
// of ExecStatements, completing, or appending. Any other value builds a new SQL tab, selects it
// and gives its editor the focus.
void TfmSQLChild::AddSQLTab(int mode)
{
    if (mode == 2) {
        const int k = currentTabIndex();
        for (int r = 0; r < ExecStatements.size(); ++r)
            buildResultTab(k, r, false);
        return;
    }
    if (mode == 3) {
        completeResultTab(currentTabIndex());
        return;
    }
    if (mode == 4) {
        appendResultTab(currentTabIndex());
        return;
    }

    auto *page = new QWidget;
    pgcSQL->addTab(page, QString());
    // n is the one-based number used in names and titles, k the zero-based index: the third tab
    // has n = 3, k = 2 and the name "TabSheet3". Pages hidden by DeleteSQLTabs still count, so a
    // new tab does not repeat the number of a hidden one.
    const int n = pgcSQL->count();
    const int k = n - 1;
    page->setObjectName(QStringLiteral("TabSheet") + QString::number(n));
    pgcSQL->setTabText(k, QStringLiteral("クエリー ") + QString::number(n));
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);

    auto *splitter = new QSplitter(Qt::Vertical, page);
    splitter->setChildrenCollapsible(false);
    pageLayout->addWidget(splitter);

    auto *editor = new QsciScintilla(splitter);
    editor->setObjectName(QStringLiteral("TabEditor") + QString::number(n));
    editor->setLexer(lexerLike(SQLParser(), editor));
    editor->setUtf8(true);
    editor->setEolMode(QsciScintilla::EolWindows);
    editor->setTabWidth(tabStopsValue());
    editor->setIndentationWidth(tabStopsValue());
    editor->setIndentationsUseTabs(true);
    applyGutterSettings(editor);
    // A new tab takes over the family and size the first tab shows now, which setEditorFontPart
    // may have changed since the start. The lexer keeps a font per style, so the styles are set
    // one by one; bold and italic stay as the lexer has them.
    if (!TabEditors.isEmpty()) {
        QsciScintilla *first = TabEditors.first();
        const QFont firstFont = first->lexer() ? first->lexer()->font(SqlLexer::tnone) : first->font();
        QFont font = editor->lexer()->font(SqlLexer::tnone);
        font.setFamily(firstFont.family());
        font.setPointSize(firstFont.pointSize());
        for (int style = SqlLexer::tnone; style <= SqlLexer::tresword; ++style) {
            QFont f = editor->lexer()->font(style);
            f.setFamily(firstFont.family());
            f.setPointSize(firstFont.pointSize());
            editor->lexer()->setFont(f, style);
        }
        editor->setFont(font);
    }
    // The text goes in before the handlers below are connected, so filling the new editor does not
    // trigger them.
    editor->setText(QStringLiteral("\r\n").repeated(10));
    editor->setCursorPosition(0, 0);
    bindEditorEvents(editor);
    bindCompletion(editor);
    connect(editor, &QsciScintilla::cursorPositionChanged, this, [this, editor](int line, int column) {
        // Editors in the background can move their carets too; without this test they would
        // overwrite the position shown for the current tab.
        if (fmSQLMain && editor == currentEditor())
            fmSQLMain->setCaretPosition(line, column);
    });

    auto *resultPages = new QTabWidget(splitter);
    resultPages->setObjectName(QStringLiteral("ResultPages") + QString::number(n));
    resultPages->hide();
    resultPages->installEventFilter(this);
    splitter->setCollapsible(0, false);
    splitter->setCollapsible(1, false);
    // Left to itself the splitter keeps the editor's height and gives the results the
    // rest: the height EditorHeight gives the editor holds until the tab is laid out.
    // Once it is shown, a new height of the tab is shared as editor and results shared
    // the old one (ResultShare), so a smaller window does not squeeze the results out
    // under the editor.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->installEventFilter(new ResultShare(this, splitter));
    connect(splitter, &QSplitter::splitterMoved, this, [this] {
        const int kk = currentTabIndex();
        const int rr = currentResultIndex();
        // The result index is checked against this tab's own list because the number of results
        // differs from tab to tab.
        if (kk >= 0 && rr >= 0 && rr < Results[kk].size() && Results[kk][rr].textView)
            AdjustEditorScrollBars(Results[kk][rr].textView);
        ResultPagesResize();
    });
    connect(resultPages, &QTabWidget::currentChanged, this, [this] { ResultPagesChange(); });
    resultPages->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(resultPages->tabBar(), &QWidget::customContextMenuRequested, this,
            [this, resultPages](const QPoint &pos) {
                // The position arrives in the tab bar's coordinates and is handed on in screen
                // coordinates.
                ResultPagesMouseUp(Qt::RightButton, resultPages->tabBar()->mapToGlobal(pos));
            });

    // All four lists must hold an entry for k before buildResultTab and setCurrentIndex below,
    // since both work with that index.
    TabEditors.append(editor);
    TabSplitters.append(splitter);
    TabResultPages.append(resultPages);
    Results.resize(n);
    buildResultTab(k, 0, true);

    pgcSQL->setCurrentIndex(k);
    editor->setFocus();
    AdjustEditorScrollBars(editor);
}

// Scope 1 takes all tabs from last to first, any other value just the current one. A tab's editor
// is emptied and its results are closed, then the tab is hidden unless it is the last one visible.
// With three visible tabs and scope 1, tabs 2 and 1 are hidden and tab 0 stays, empty.
void TfmSQLChild::DeleteSQLTabs(int scope)
{
    // Painting is off for the whole loop and must come on again at the end, so an early return
    // added in between would leave the worksheet frozen on screen.
    setUpdatesEnabled(false);
    QList<int> tabs;
    if (scope == 1) {
        for (int k = pgcSQL->count() - 1; k >= 0; --k)
            tabs << k;
    } else if (currentTabIndex() >= 0) {
        tabs << currentTabIndex();
    }
    for (int k : std::as_const(tabs)) {
        TabEditors[k]->setText(QString());
        CloseResultTabs(1, k);
        // Counted anew for each tab, because the pass before may have hidden one.
        int shown = 0;
        for (int i = 0; i < pgcSQL->count(); ++i) {
            if (pgcSQL->isTabVisible(i))
                ++shown;
        }
        if (shown > 1 && pgcSQL->isTabVisible(k)) {
            // Read before hiding, since Qt may itself choose another current tab as soon as this
            // one is hidden.
            const bool wasCurrent = pgcSQL->currentIndex() == k;
            pgcSQL->setTabVisible(k, false);
            if (wasCurrent) {
                // The tab that takes its place in the strip: the next visible one to
                // the right, else the new last visible one.
                int next = -1;
                // With tabs 0, 1 and 3 visible, hiding 1 selects 3, and hiding 3 selects 1.
                for (int i = k + 1; i < pgcSQL->count() && next < 0; ++i) {
                    if (pgcSQL->isTabVisible(i))
                        next = i;
                }
                for (int i = k - 1; i >= 0 && next < 0; --i) {
                    if (pgcSQL->isTabVisible(i))
                        next = i;
                }
                if (next >= 0)
                    pgcSQL->setCurrentIndex(next);
            }
        }
        AdjustEditorScrollBars(TabEditors[k]);
    }
    setUpdatesEnabled(true);
}

void TfmSQLChild::ClearSQLTab()
{
    QsciScintilla *editor = currentEditor();
    if (!editor)
        return;
    editor->clear();
    editor->setFocus();
    AdjustEditorScrollBars(editor);
}

void TfmSQLChild::applyGutterSettings(QsciScintilla *editor)
{
    // Margin 1 is closed altogether; margin 0 alone serves as the gutter.
    editor->setMarginWidth(1, 0);
    if (Settings.ShowGutter && Settings.LineNumber) {
        editor->setMarginType(0, QsciScintilla::NumberMargin);
        editor->setMarginLineNumbers(0, true);
        // Given a string, QScintilla makes the margin as wide as that text, here room for five
        // digits.
        editor->setMarginWidth(0, QStringLiteral("00000"));
    } else {
        editor->setMarginLineNumbers(0, false);
        // A gutter without line numbers remains as a strip 12 pixels wide; with the gutter off the
        // margin vanishes.
        editor->setMarginWidth(0, Settings.ShowGutter ? 12 : 0);
    }
}

void TfmSQLChild::AdjustEditorScrollBars(QsciScintilla *editor)
{
    // The leading :: is needed: without it the call would find this method again and recurse
    // without end.
    if (editor)
        ::AdjustEditorScrollBars(editor);
}

// An empty family or a size of 0 or less leaves that part as it is, so ("", 12) changes just the
// size. Both the lexer's styles and the editor's own font are set, because new tabs and editorFont
// read one or the other.
void TfmSQLChild::setEditorFontPart(const QString &family, int pointSize)
{
    for (QsciScintilla *editor : std::as_const(TabEditors)) {
        if (QsciLexer *lexer = editor->lexer()) {
            for (int style = SqlLexer::tnone; style <= SqlLexer::tresword; ++style) {
                QFont f = lexer->font(style);
                if (!family.isEmpty())
                    f.setFamily(family);
                if (pointSize > 0)
                    f.setPointSize(pointSize);
                lexer->setFont(f, style);
            }
        }
        QFont f = editor->font();
        if (!family.isEmpty())
            f.setFamily(family);
        if (pointSize > 0)
            f.setPointSize(pointSize);
        editor->setFont(f);
        AdjustEditorScrollBars(editor);
    }
}

bool TfmSQLChild::resultsShown(int k) const
{
    // isHidden tells whether the pane was hidden explicitly. isVisible would also be false for the
    // results of a tab that is merely in the background.
    return k >= 0 && k < TabResultPages.size() && !TabResultPages[k]->isHidden();
}

void TfmSQLChild::setResultsShown(int k, bool shown)
{
    if (k < 0 || k >= TabResultPages.size() || resultsShown(k) == shown)
        return;
    setUpdatesEnabled(false);
    QSplitter *splitter = TabSplitters[k];
    if (shown) {
        // Used when the registry key cannot be opened: the editor then asks for the height it has
        // now.
        int editorHeight = TabEditors[k]->height();
        Registry reg;
        if (reg.openKey(Registry::ProductKey, true)) {
            const std::optional<qint32> stored = reg.readInteger(QStringLiteral("EditorHeight"));
            // No stored value means 400, a stored 0 means 100.
            editorHeight = !stored ? 400 : (*stored == 0 ? 100 : *stored);
        }
        TabResultPages[k]->show();
        // At least 50 more than the editor's height, so the results get a share even if the
        // splitter is low or not laid out yet: for an editor height of 400, a splitter of 300 and
        // a handle of 5, the sizes are 400 and 45. Qt fits them to the real height in that
        // proportion.
        const int total = std::max(splitter->height(), editorHeight + 50);
        splitter->setSizes({editorHeight, std::max(total - editorHeight - splitter->handleWidth(), 1)});
    } else {
        TabResultPages[k]->hide();
    }
    setUpdatesEnabled(true);
}
