/*
 * Builds, fills, switches and tears down the result tabs of a worksheet. Result r of worksheet tab
 * k is spread over parallel arrays indexed [k][r], which have to stay in step. buildResultTab
 * makes a tab complete, or as a placeholder that completeResultTab finishes later; both end in
 * bindResultTab. For a query showResultGrid ties fields, grid and column list together, and
 * setResultEditState then sets buttons, main window commands and status bar. ResultPagesChange
 * sets the editing part again for the page in front. CloseResultTabs hides pages and keeps their
 * objects, while FreeResultTabs destroys them.
 */
#include "worksheet/SQLChild.h"

#include "app/SQLMain.h"
#include "core/Settings.h"
#include "oradb/OraQuery.h"
#include "oradb/OraResultModel.h"
#include "results/ResultGrid.h"
#include "results/ResultStatusBar.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const int ColumnPanelWidth = 180;

// The fixed English locale groups thousands with commas whatever the system locale is: 12345 gives
// 12,345.
QString grouped(int number)
{
    return QLocale(QLocale::English).toString(number);
}

// Gives null while there is no main window, so callers test the result before they use it.
QAction *mainCommand(const QString &name)
{
    return fmSQLMain ? fmSQLMain->command(name) : nullptr;
}

// Sets the enabled and the visible state of a main window item together. Without a main window the
// call has no effect.
void setCommandState(const QString &name, bool enabled, bool visible)
{
    if (!fmSQLMain)
        return;
    fmSQLMain->setCommandEnabled(name, enabled);
    if (QAction *action = fmSQLMain->command(name))
        action->setVisible(visible);
}

// The seven tool buttons in their order on the strip: the item whose image they
// show, the item whose hint they show and the item whose handler they run.
struct ToolButtonItem
{
    const char *image;
    const char *hint;
    const char *handler;
};
// The row index is also the button's position, so the order has to match toolButtonsOf and the
// assignments in buildResultTab. In the last row the names differ: the apply button starts with
// the image of dxApplyGrid2 but takes hint and handler from dxApplyGrid1. ResultPagesChange swaps
// the image once updates are pending.
const ToolButtonItem ToolButtonItems[7] = {
    {"dxChangeView", "dxChangeView", "dxChangeView"},
    {"dxExecPlan", "dxExecPlan", "dxExecPlan"},
    {"dxReQuery", "dxReQuery", "dxReQuery"},
    {"dxPrnSelRslt", "dxPrnSelRslt", "dxPrnSelRslt"},
    {"dxAddRec", "dxAddRec", "dxAddRec"},
    {"dxDelRec", "dxDelRec", "dxDelRec"},
    {"dxApplyGrid2", "dxApplyGrid1", "dxApplyGrid1"},
};

// The seven tool buttons of result [k][r] in their order on the strip.
QList<QToolButton *> toolButtonsOf(const TfmSQLChild &w, int k, int r)
{
    // completeResultTab pairs this list with ToolButtonItems by index. The slots [k][r] must exist
    // already, as nothing is range-checked here.
    return {w.ResultViewButtons[k][r],   w.ResultPlanButtons[k][r], w.ResultRequeryButtons[k][r],
            w.ResultOutputButtons[k][r], w.ResultAddButtons[k][r],  w.ResultDeleteButtons[k][r],
            w.ResultApplyButtons[k][r]};
}

// Image, hint, place and size of the tool button at position i of the strip; it
// starts disabled.
void dressToolButton(QToolButton *button, int i)
{
    const ToolButtonItem &item = ToolButtonItems[i];
    if (QAction *image = mainCommand(QLatin1String(item.image)))
        button->setIcon(image->icon());
    if (QAction *hint = mainCommand(QLatin1String(item.hint)))
        button->setToolTip(hint->toolTip().isEmpty() ? hint->text() : hint->toolTip());
    // Buttons are 20 wide with a gap of 4, so position 0 starts at x = 4, position 1 at 28 and
    // position 6 at 148. setResultEditState uses the same steps when it lays out the strip again.
    button->setGeometry(4 + i * (20 + 4), 1, 20, 20);
    button->setEnabled(false);
}

bool isRowIdField(const OraField &field)
{
    // Either the kind or the name is enough, so a field called rowid counts even when its kind
    // says something else.
    return field.kind == OraField::Kind::RowId ||
           field.name.compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0;
}

} // namespace

void TfmSQLChild::bindToolButton(QToolButton *button, const QString &item)
{
    // The view switch and the plan of the result's own statement are the worksheet's
    // own; the others run the main window's item.
    if (item == QLatin1String("dxChangeView")) {
        connect(button, &QToolButton::clicked, this, [this] { SwitchResultView(); });
        return;
    }
    if (item == QLatin1String("dxExecPlan")) {
        connect(button, &QToolButton::clicked, this, [this] { ExplainPlan(1); });
        return;
    }
    // The item is looked up by name at the click, not when the button is bound, so its enabled
    // state at that moment decides. An enabled tool button therefore does nothing while its main
    // window item is disabled.
    connect(button, &QToolButton::clicked, this, [item] {
        if (QAction *action = mainCommand(item); action && action->isEnabled())
            action->trigger();
    });
}

// Sets the outer length, one entry for each worksheet tab; the inner lists grow later in
// growInner. A new parallel array has to be added here, in growInner and in the clearing part of
// FreeResultTabs, or an index valid in one array runs past the end of another. Shrinking drops
// entries without destroying the objects they name.
void TfmSQLChild::resizeResultArrays(int n)
{
    ResultTables.resize(n);
    ResultDataSources.resize(n);
    ResultSheets.resize(n);
    ResultPanels.resize(n);
    ResultToolPanels.resize(n);
    ResultViewButtons.resize(n);
    ResultPlanButtons.resize(n);
    ResultRequeryButtons.resize(n);
    ResultOutputButtons.resize(n);
    ResultAddButtons.resize(n);
    ResultDeleteButtons.resize(n);
    ResultApplyButtons.resize(n);
    ResultSQLLabels.resize(n);
    ResultSQLEdits.resize(n);
    ResultGrids.resize(n);
    ResultStatusBars.resize(n);
    ResultSplitters.resize(n);
    ColumnListPanels.resize(n);
    ColumnSearchPanels.resize(n);
    ColumnSearchLabels.resize(n);
    ColumnSearchCombos.resize(n);
    ColumnLists.resize(n);
    SearchColumnIndexes.resize(n);
    ResultTextViews.resize(n);
    ResultSQLMemos.resize(n);
    ResultSQL.resize(n);
    ResultConditions.resize(n);
}

// Every inner array of k to r + 1 elements.
static void growInner(TfmSQLChild *w, int k, int r)
{
    // For r = 2 the lists get at least 3 entries, and longer lists are left as they are. New
    // pointer slots stay null until buildResultTab fills them, and ResultPagesChange relies on
    // that to recognise a half-built page.
    const int n = r + 1;
    auto grow = [n](auto &list) {
        if (list.size() < n)
            list.resize(n);
    };
    grow(w->ResultTables[k]);
    grow(w->ResultDataSources[k]);
    grow(w->ResultSheets[k]);
    grow(w->ResultPanels[k]);
    grow(w->ResultToolPanels[k]);
    grow(w->ResultViewButtons[k]);
    grow(w->ResultPlanButtons[k]);
    grow(w->ResultRequeryButtons[k]);
    grow(w->ResultOutputButtons[k]);
    grow(w->ResultAddButtons[k]);
    grow(w->ResultDeleteButtons[k]);
    grow(w->ResultApplyButtons[k]);
    grow(w->ResultSQLLabels[k]);
    grow(w->ResultSQLEdits[k]);
    grow(w->ResultGrids[k]);
    grow(w->ResultStatusBars[k]);
    grow(w->ResultSplitters[k]);
    grow(w->ColumnListPanels[k]);
    grow(w->ColumnSearchPanels[k]);
    grow(w->ColumnSearchLabels[k]);
    grow(w->ColumnSearchCombos[k]);
    grow(w->ColumnLists[k]);
    if (w->SearchColumnIndexes[k].size() < n)
        w->SearchColumnIndexes[k].resize(n, 0);
    grow(w->ResultTextViews[k]);
    grow(w->ResultSQLMemos[k]);
    grow(w->ResultSQL[k]);
    grow(w->ResultConditions[k]);
}

// Creates the dataset, the model and the widgets of result r and stores them in their slots. A
// placeholder gets the same set of objects, so its slots can be used without null tests, but it
// has no fetch size, button images or event bindings beyond the basic ones. The caller must pass
// the index that addTab will give the new page, because pages and arrays share one numbering.
void TfmSQLChild::buildResultTab(int k, int r, bool placeholder)
{
    growInner(this, k, r);

    auto *dataset = new OraQuery(Session, this);
    dataset->setAutoCommit(false);
    dataset->setCachedUpdates(true);
    dataset->setFetchAll(true);
    dataset->setNonBlocking(true);
    // A setting of 0 or less falls back to 25 rows. completeResultTab applies the same rule to a
    // placeholder.
    if (!placeholder)
        dataset->setFetchRows(Settings.FetchRows > 0 ? Settings.FetchRows : 25);
    connect(dataset, &OraQuery::errorOccurred, this,
            [](const OraDbError &error) { reportApplicationError(error); });
    // Dataset and model get the worksheet as parent, not the sheet. Deleting the sheet therefore
    // does not free them, and FreeResultTabs deletes them separately.
    auto *source = new OraResultModel(dataset, this);
    ResultTables[k][r] = dataset;
    ResultDataSources[k][r] = source;

    auto *sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("ResultSheet"));
    // QTabWidget makes the first page current as soon as it is added. At that moment the dataset
    // slot is filled while the grid and button slots are still null. The title counts from 1, so r
    // = 0 reads 結果1.
    TabResultPages[k]->addTab(sheet, QStringLiteral("結果") + QString::number(r + 1));
    ResultSheets[k][r] = sheet;
    auto *sheetLayout = new QVBoxLayout(sheet);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    sheetLayout->setSpacing(0);

    auto *columnSplitter = new QSplitter(Qt::Horizontal, sheet);
    ResultSplitters[k][r] = columnSplitter;
    sheetLayout->addWidget(columnSplitter, 1);

    auto *panel = new QWidget(columnSplitter);
    ResultPanels[k][r] = panel;
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(2, 2, 2, 2);
    panelLayout->setSpacing(0);

    auto *toolPanel = new QWidget(panel);
    toolPanel->setObjectName(QStringLiteral("ResultToolPanel"));
    toolPanel->setFixedHeight(22);
    toolPanel->installEventFilter(this);
    ResultToolPanels[k][r] = toolPanel;
    panelLayout->addWidget(toolPanel);

    QList<QToolButton *> buttons;
    for (int i = 0; i < 7; ++i) {
        auto *button = new QToolButton(toolPanel);
        button->setAutoRaise(true);
        if (placeholder) {
            button->hide();
        } else {
            dressToolButton(button, i);
            bindToolButton(button, QLatin1String(ToolButtonItems[i].handler));
        }
        buttons << button;
    }
    ResultViewButtons[k][r] = buttons[0];
    ResultPlanButtons[k][r] = buttons[1];
    ResultRequeryButtons[k][r] = buttons[2];
    ResultOutputButtons[k][r] = buttons[3];
    ResultAddButtons[k][r] = buttons[4];
    ResultDeleteButtons[k][r] = buttons[5];
    ResultApplyButtons[k][r] = buttons[6];

    auto *sqlLabel = new QLabel(QStringLiteral("SQL ： "), toolPanel);
    sqlLabel->adjustSize();
    sqlLabel->move(sqlLabel->x(), 4);
    sqlLabel->hide();
    ResultSQLLabels[k][r] = sqlLabel;
    auto *sqlEdit = new QLineEdit(toolPanel);
    sqlEdit->setReadOnly(true);
    // The statement field takes the focus by mouse click, so Tab passes over it.
    sqlEdit->setFocusPolicy(Qt::ClickFocus);
    sqlEdit->hide();
    ResultSQLEdits[k][r] = sqlEdit;

    auto *area = new QWidget(panel);
    auto *areaLayout = new QGridLayout(area);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(area, 1);

    auto *grid = new ResultGrid(area);
    ResultGrids[k][r] = grid;
    // Grid, text view and memo share cell 0, 0 of the layout and lie on top of each other. Which
    // one the user sees depends on show, hide and raise, so code that shows one of them also has
    // to hide the others.
    areaLayout->addWidget(grid, 0, 0);

    auto *textView = new QsciScintilla(area);
    textView->setFont(QFont(QStringLiteral("ＭＳ ゴシック"), 10));
    applyGutterSettings(textView);
    textView->setReadOnly(true);
    // Without UTF-8 mode QScintilla would store the text as Latin-1 and lose the Japanese
    // characters.
    textView->setUtf8(true);
    textView->setEolMode(QsciScintilla::EolWindows);
    areaLayout->addWidget(textView, 0, 0);
    ResultTextViews[k][r] = textView;
    connect(textView, &QsciScintilla::cursorPositionChanged, this,
            [this, textView] { ResultTextSelectionChanged(textView); });

    auto *memo = new QPlainTextEdit(area);
    memo->hide();
    areaLayout->addWidget(memo, 0, 0);
    ResultSQLMemos[k][r] = memo;

    auto *columnPanel = new QWidget(columnSplitter);
    columnPanel->setObjectName(QStringLiteral("ColumnListPanel"));
    columnPanel->hide();
    ColumnListPanels[k][r] = columnPanel;
    auto *columnLayout = new QVBoxLayout(columnPanel);
    columnLayout->setContentsMargins(2, 2, 2, 2);
    auto *searchPanel = new QWidget(columnPanel);
    ColumnSearchPanels[k][r] = searchPanel;
    auto *searchLayout = new QHBoxLayout(searchPanel);
    searchLayout->setContentsMargins(2, 0, 2, 0);
    auto *searchLabel = new QLabel(QStringLiteral("検索 ： "), searchPanel);
    ColumnSearchLabels[k][r] = searchLabel;
    auto *searchCombo = new QComboBox(searchPanel);
    searchCombo->setObjectName(QStringLiteral("ColumnSearchCombo"));
    searchCombo->setEditable(true);
    searchCombo->setMaxVisibleItems(20);
    ColumnSearchCombos[k][r] = searchCombo;
    searchLayout->addWidget(searchLabel);
    searchLayout->addWidget(searchCombo, 1);
    columnLayout->addWidget(searchPanel);
    auto *columnList = new QTreeWidget(columnPanel);
    columnList->setRootIsDecorated(false);
    columnList->setHeaderLabels({QStringLiteral("表示"), QStringLiteral("フィールド名")});
    columnList->header()->setDefaultAlignment(Qt::AlignCenter);
    columnList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ColumnLists[k][r] = columnList;
    columnLayout->addWidget(columnList, 1);
    // The grid side cannot be dragged shut, the column list can. Its width then becomes 0, which
    // is what the splitterMoved handler in bindResultTab takes as closed.
    columnSplitter->setCollapsible(0, false);
    columnSplitter->setCollapsible(1, true);
    // The column list keeps its width; the grid takes what is left.
    columnSplitter->setStretchFactor(0, 1);
    columnSplitter->setStretchFactor(1, 0);

    SearchColumnIndexes[k][r] = 0;
    ResultSQL[k][r].clear();
    ResultConditions[k][r] = {};

    auto *statusBar = new ResultStatusBar(sheet);
    ResultStatusBars[k][r] = statusBar;
    sheetLayout->addWidget(statusBar);
    // A bar built inside hidden result pages has no width of its own yet; its
    // panels are fitted again whenever it is laid out anew.
    statusBar->installEventFilter(this);

    // A placeholder ends before the bindings are made. Its column controls are hidden one by one,
    // so completeResultTab and setColumnListShown have to show them again, not just the panel
    // around them.
    if (placeholder) {
        searchPanel->hide();
        searchLabel->hide();
        searchCombo->hide();
        columnList->hide();
        return;
    }

    bindResultTab(k, r);
    // The first tab's bar lends its width, because the page just added may not have been laid out
    // yet. For r = 0 it is the new bar itself.
    if (ResultStatusBars[k].value(0)) {
        const int barWidth = ResultStatusBars[k][0]->width();
        statusBar->fitPanelWidths(barWidth);
    }
}

// The settings and event bindings a complete result tab has beyond the
// placeholder: the full build and mode 3 share them.
void TfmSQLChild::bindResultTab(int k, int r)
{
    // Needs the slots [k][r] filled by buildResultTab. The handlers below keep k and r by value,
    // so a result has to keep both indexes as long as its widgets live.
    QWidget *panel = ResultPanels[k][r];
    QWidget *toolPanel = ResultToolPanels[k][r];
    ResultGrid *grid = ResultGrids[k][r];
    QTreeWidget *columnList = ColumnLists[k][r];
    QComboBox *searchCombo = ColumnSearchCombos[k][r];
    QSplitter *columnSplitter = ResultSplitters[k][r];
    QsciScintilla *textView = ResultTextViews[k][r];
    // Table opening may complete the same first tab once more: its bindings are
    // made anew, never twice.
    for (QObject *sender : {static_cast<QObject *>(columnList), static_cast<QObject *>(searchCombo),
                            static_cast<QObject *>(columnSplitter)})
        disconnect(sender, nullptr, this, nullptr);
    // The handlers are connected with the worksheet as context object, which is why disconnecting
    // from it removes them. The grid loses this one signal and keeps its other connections. The
    // text view is left alone, since its handler is made in buildResultTab and would not be made
    // again here.
    disconnect(grid, &ResultGrid::currentCellChanged, this, nullptr);
    toolPanel->hide();
    grid->setEditActionsReadOnly(ReadOnlyConnection);
    grid->setEditing(false);
    grid->applyResultSettings();
    // The position panel follows the grid's current cell, except while an export
    // or a copy walks through the rows.
    connect(grid, &ResultGrid::currentCellChanged, this, [this, k, r, grid] {
        if (ResultOutputKind != 0 || k >= ResultTables.size() || r >= ResultTables[k].size())
            return;
        OraQuery *dataset = ResultTables[k][r];
        if (dataset && dataset->isActive() && grid->resultModel())
            ResultStatusBars[k][r]->setPanelText(3, grid->positionText(!dataset->keyFields().isEmpty()));
    });
    // The check column keeps its width; the field names take the rest.
    columnList->setColumnWidth(0, 40);
    columnList->header()->setSectionResizeMode(0, QHeaderView::Fixed);
    QFont listFont = columnList->font();
    listFont.setPointSize(10);
    columnList->setFont(listFont);
    columnList->header()->setFont(listFont);
    columnList->setStyleSheet(QStringLiteral("QTreeView::item { height: 19px; }"));
    // The field the column search found stays marked while the focus is in the search.
    QPalette listPalette = columnList->palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        listPalette.setColor(QPalette::Inactive, role, listPalette.color(QPalette::Active, role));
    columnList->setPalette(listPalette);
    // A click on a title sorts the list; it starts in the order of the fields.
    columnList->header()->setSortIndicator(-1, Qt::AscendingOrder);
    // Enabling sorting sorts at once by the column of the sort indicator, so the indicator has to
    // be cleared before this call, or the list would not start in field order.
    columnList->setSortingEnabled(true);
    connect(columnList, &QTreeWidget::itemChanged, this, [grid](QTreeWidgetItem *item, int column) {
        if (column != 0)
            return;
        // The list can be sorted and may lack the row id, so an item's row does not tell its
        // field. The field index comes from the user data that showResultGrid stored. With the
        // fields ID and NAME, a descending sort puts NAME in row 0, but its data still says 1.
        const int field = item->data(0, Qt::UserRole).toInt();
        grid->setColumnHidden(field, item->checkState(0) != Qt::Checked);
    });
    connect(columnList, &QTreeWidget::currentItemChanged, this, [grid](QTreeWidgetItem *item) {
        if (!item || !grid->model() || grid->model()->rowCount() == 0)
            return;
        const int field = item->data(0, Qt::UserRole).toInt();
        // The grid keeps its current row and moves sideways to the chosen field; without a current
        // cell it starts in row 0.
        const int row = grid->currentIndex().isValid() ? grid->currentIndex().row() : 0;
        grid->setCurrentIndex(grid->model()->index(row, field));
    });
    connect(columnList, &QTreeWidget::itemDoubleClicked, this, [this, k, r, grid](QTreeWidgetItem *item) {
        const int field = item->data(0, Qt::UserRole).toInt();
        // A double click on field 3 stores 3. A second one finds 3 already there and stores -1,
        // which stands for no search column. The repaint below makes the change visible even when
        // the current cell stays where it is.
        SearchColumnIndexes[k][r] = SearchColumnIndexes[k][r] == field ? -1 : field;
        if (grid->model() && grid->currentIndex().isValid())
            grid->setCurrentIndex(grid->model()->index(grid->currentIndex().row(), field));
        grid->viewport()->update();
    });
    // An empty text goes back to the first item. Otherwise whole names are tried before parts of
    // names, both without regard to case. With ORDER_ID and ID in the list, typing id finds ID in
    // the first pass; a search for parts alone would stop at ORDER_ID. Without a match the
    // selection stays as it was.
    connect(searchCombo, &QComboBox::currentTextChanged, this, [columnList, grid](const QString &text) {
        if (columnList->topLevelItemCount() == 0)
            return;
        QTreeWidgetItem *found = columnList->topLevelItem(0);
        if (!text.isEmpty()) {
            found = nullptr;
            for (int i = 0; i < columnList->topLevelItemCount() && !found; ++i) {
                if (columnList->topLevelItem(i)->text(1).compare(text, Qt::CaseInsensitive) == 0)
                    found = columnList->topLevelItem(i);
            }
            for (int i = 0; i < columnList->topLevelItemCount() && !found; ++i) {
                if (columnList->topLevelItem(i)->text(1).contains(text, Qt::CaseInsensitive))
                    found = columnList->topLevelItem(i);
            }
        }
        if (!found)
            return;
        // currentItemChanged moves the grid too, but Qt does not emit it when the found item is
        // already current. That is why the grid is also moved directly below.
        columnList->setCurrentItem(found);
        const int field = found->data(0, Qt::UserRole).toInt();
        if (grid->model() && grid->model()->rowCount() > 0) {
            const int row = grid->currentIndex().isValid() ? grid->currentIndex().row() : 0;
            grid->setCurrentIndex(grid->model()->index(row, field));
        }
    });
    connect(columnSplitter, &QSplitter::splitterMoved, this, [this, k, r, columnSplitter] {
        const int current = currentResultIndex();
        if (currentTabIndex() >= 0 && current >= 0 && current < ResultTextViews[currentTabIndex()].size())
            AdjustEditorScrollBars(ResultTextViews[currentTabIndex()][current]);
        // The setting is saved when the list changes between open and closed, not at each step of
        // a drag. Closing the list also drops the search column and repaints the grid, so no mark
        // stays behind for a list that is gone.
        const bool open = columnSplitter->sizes().value(1) > 0;
        if (open != Settings.SearchCol) {
            Settings.SearchCol = open;
            Settings.saveSearchCol();
            if (!open && SearchColumnIndexes[k].size() > r) {
                SearchColumnIndexes[k][r] = -1;
                ResultGrids[k][r]->viewport()->update();
            }
        }
    });

    columnList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(columnList, &QWidget::customContextMenuRequested, this, [columnList](const QPoint &pos) {
        // For a scroll area the position arrives in viewport coordinates, so the viewport has to
        // do the mapping. Mapped through the list itself, the menu would be off by the height of
        // the header.
        if (QMenu *menu = fmSQLMain ? fmSQLMain->popup(QStringLiteral("dxColSearchPopup")) : nullptr)
            menu->popup(columnList->viewport()->mapToGlobal(pos));
    });
    ColumnListPanels[k][r]->installEventFilter(this);
    searchCombo->installEventFilter(this);

    // The text view starts on top. For a query showResultGrid later hides it and brings the grid
    // forward.
    textView->show();
    textView->raise();
    panel->show();
}

// Returns true just when the search combo's key has been handed over to the column list. The
// resize branches return false, so the widgets still handle their own resize.
bool TfmSQLChild::resultControlEvent(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        if (auto *bar = qobject_cast<ResultStatusBar *>(watched)) {
            bar->fitPanelWidths(bar->width());
            return false;
        }
    }
    if (event->type() == QEvent::Resize && watched->objectName() == QLatin1String("ColumnListPanel")) {
        // The cast relies on the object name given in buildResultTab, so the name must not change
        // there alone. With a panel of 180 and a check column of 40 the name column gets 180 - 40
        // - 32 = 108; in a very narrow panel it stops at 20.
        auto *columnPanel = static_cast<QWidget *>(watched);
        if (auto *list = columnPanel->findChild<QTreeWidget *>(); list && columnPanel->isVisible())
            list->setColumnWidth(1, std::max(columnPanel->width() - list->columnWidth(0) - 32, 20));
        return false;
    }
    if (event->type() != QEvent::KeyPress || watched->objectName() != QLatin1String("ColumnSearchCombo"))
        return false;
    auto *combo = static_cast<QComboBox *>(watched);
    // The list is found through the nesting built in buildResultTab: the combo sits in the search
    // panel, the search panel in the column panel, and the list is a child of the latter. If that
    // nesting changes, the list is not found and the keys go to the combo as usual.
    auto *list = combo->parentWidget() && combo->parentWidget()->parentWidget()
                     ? combo->parentWidget()->parentWidget()->findChild<QTreeWidget *>()
                     : nullptr;
    if (!list || list->topLevelItemCount() == 0)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    // With 5 entries the combo keeps Up at indexes 1 to 4 and Down up to index 3. At index 0 Up
    // leaves it, at index 4 Down does. After showResultGrid the index is -1: Down then enters the
    // combo's entries, while Up goes to the list.
    if ((key == Qt::Key_Up && combo->currentIndex() > 0) ||
        (key == Qt::Key_Down && combo->currentIndex() < combo->count() - 1) ||
        (key != Qt::Key_Up && key != Qt::Key_Down && key != Qt::Key_Backspace && key != Qt::Key_Delete))
        return false;
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        // At the ends of its own list the combo hands the keys to the column list.
        list->setFocus();
        return true;
    }
    // Backspace and Delete set the list back to its first item and then go on to the combo. The
    // text change that follows starts a new search from there.
    list->setCurrentItem(list->topLevelItem(0));
    return false;
}

// Finishes result 0 in place. It can run more than once on the same tab, so a step added here must
// bear repetition.
void TfmSQLChild::completeResultTab(int k)
{
    if (k < 0 || ResultSheets[k].isEmpty())
        return;
    // The placeholder's objects stay; only what it lacks is set.
    OraQuery *dataset = ResultTables[k][0];
    dataset->setFetchRows(Settings.FetchRows > 0 ? Settings.FetchRows : 25);
    TabResultPages[k]->setTabText(0, QStringLiteral("結果1"));
    TabResultPages[k]->setTabVisible(0, true);
    const QList<QToolButton *> buttons = toolButtonsOf(*this, k, 0);
    for (int i = 0; i < buttons.size(); ++i) {
        QToolButton *button = buttons[i];
        dressToolButton(button, i);
        button->show();
        // Without this a second completion would bind the button twice, and one click would run
        // the command two times.
        disconnect(button, &QToolButton::clicked, this, nullptr);
        bindToolButton(button, QLatin1String(ToolButtonItems[i].handler));
    }
    ColumnSearchPanels[k][0]->show();
    ColumnSearchLabels[k][0]->show();
    ColumnSearchCombos[k][0]->show();
    bindResultTab(k, 0);
}

void TfmSQLChild::appendResultTab(int k)
{
    if (k < 0)
        return;
    // The count includes pages that CloseResultTabs has merely hidden, so with two hidden pages
    // the new result gets index 2 and does not overwrite their slots.
    const int r = TabResultPages[k]->count();
    setResultsShown(k, true);
    buildResultTab(k, r, false);
}

// Destroys the results of the current worksheet tab. Mode 0 keeps the array lengths and sets the
// owning slots to null. Mode 1 empties the inner lists, so that the next result starts at index 0
// again.
void TfmSQLChild::FreeResultTabs(int mode)
{
    const int k = currentTabIndex();
    if (k < 0)
        return;
    // With page 0 in front, the loop takes pages away from behind it, and the current page does
    // not change until page 0 itself goes.
    if (TabResultPages[k]->count() > 0)
        TabResultPages[k]->setCurrentIndex(0);
    for (int r = ResultSheets[k].size() - 1; r >= 0; --r) {
        // The grid lets go of the model before the dataset is closed; otherwise a repaint could
        // ask the model for cells whose data is gone.
        if (ResultGrids[k].value(r))
            ResultGrids[k][r]->setResultModel(nullptr);
        if (OraQuery *dataset = ResultTables[k].value(r)) {
            dataset->close();
            delete dataset;
        }
        delete ResultDataSources[k].value(r);
        // The sheet is the ancestor of the result's panels, buttons, grid, text view and status
        // bar and takes them with it. Their arrays are therefore just cleared below; deleting
        // their entries would free them twice.
        delete ResultSheets[k].value(r);
        if (mode == 0) {
            // The arrays keep their lengths; nothing reads them while the worksheet
            // closes, but no entry is left naming a destroyed object.
            ResultTables[k][r] = nullptr;
            ResultDataSources[k][r] = nullptr;
            ResultSheets[k][r] = nullptr;
        }
    }
    if (mode != 1)
        return;
    ResultTables[k].clear();
    ResultDataSources[k].clear();
    ResultApplyButtons[k].clear();
    ResultAddButtons[k].clear();
    ResultDeleteButtons[k].clear();
    ResultPlanButtons[k].clear();
    ResultViewButtons[k].clear();
    ResultRequeryButtons[k].clear();
    ResultOutputButtons[k].clear();
    ResultSQLLabels[k].clear();
    ResultSQLEdits[k].clear();
    ResultToolPanels[k].clear();
    ResultStatusBars[k].clear();
    ResultGrids[k].clear();
    ResultSplitters[k].clear();
    ColumnSearchCombos[k].clear();
    ColumnSearchLabels[k].clear();
    ColumnSearchPanels[k].clear();
    ColumnLists[k].clear();
    SearchColumnIndexes[k].clear();
    ColumnListPanels[k].clear();
    ResultPanels[k].clear();
    ResultTextViews[k].clear();
    ResultSQLMemos[k].clear();
    ResultSheets[k].clear();
    ResultSQL[k].clear();
    ResultConditions[k].clear();
}

// Closes the datasets and hides the pages, but keeps objects and array entries. Mode 1 takes the
// pages of tab k together, other modes the page in front. A negative k means the current worksheet
// tab.
void TfmSQLChild::CloseResultTabs(int mode, int k)
{
    if (k < 0)
        k = currentTabIndex();
    if (k < 0 || k >= TabResultPages.size())
        return;
    setUpdatesEnabled(false);
    QTabWidget *pages = TabResultPages[k];
    QList<int> tabs;
    // The pages are collected before the first one is hidden, because hiding the current page
    // makes QTabWidget choose another one.
    if (mode == 1) {
        for (int r = 0; r < pages->count(); ++r)
            tabs << r;
    } else if (pages->currentIndex() >= 0) {
        tabs << pages->currentIndex();
    }
    for (int r : std::as_const(tabs)) {
        if (OraQuery *dataset = ResultTables[k].value(r))
            dataset->close();
        pages->setTabVisible(r, false);
    }
    // The results area goes away with its last visible page. If page 1 of three is still visible
    // after page 2 is closed, the area stays.
    bool anyShown = false;
    for (int r = 0; r < pages->count(); ++r)
        anyShown = anyShown || pages->isTabVisible(r);
    if (!anyShown)
        setResultsShown(k, false);
    setUpdatesEnabled(true);
}

void TfmSQLChild::SwitchResultView()
{
    const int k = currentTabIndex();
    const int r = currentResultIndex();
    if (k < 0 || r < 0 || r >= ResultTables[k].size())
        return;
    OraQuery *dataset = ResultTables[k][r];
    if (!dataset || !dataset->isActive() || dataset->fields().isEmpty())
        return;
    QsciScintilla *textView = ResultTextViews[k][r];
    ResultGrid *grid = ResultGrids[k][r];
    // isHidden() reports the view's own hide flag. isVisible() would also be false while a parent
    // is hidden and would then pick the wrong branch.
    if (!textView->isHidden()) {
        textView->hide();
        grid->show();
        grid->raise();
        setColumnListShown(k, r, Settings.SearchCol);
        ResultStatusBars[k][r]->setPanelText(3, grid->positionText(!dataset->keyFields().isEmpty()));
    } else {
        textView->show();
        textView->raise();
        grid->hide();
        setColumnListShown(k, r, false);
        // Status panel 3 serves both views: it shows the grid position or the line and column of
        // the text. Each branch fills it again, or the value of the other view would remain.
        ResultTextSelectionChanged(textView);
        AdjustEditorScrollBars(textView);
    }
}

void TfmSQLChild::FitResultColumns(int k, int r)
{
    if (!resultsShown(k) || r < 0 || r >= ResultGrids[k].size())
        return;
    ResultGrid *grid = ResultGrids[k][r];
    ResultStatusBar *bar = ResultStatusBars[k][r];
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bar->setPanelText(1, QStringLiteral("フィールド幅を調整しています．．．．．"));
    // Lets the message be painted before the loop keeps the thread busy.
    QCoreApplication::processEvents();
    if (QAbstractItemModel *model = grid->model()) {
        const QFontMetrics metrics(grid->font());
        for (int c = 0; c < model->columnCount(); ++c) {
            if (grid->isColumnHidden(c))
                continue;
            const QString name = model->headerData(c, Qt::Horizontal).toString();
            // The width follows the title, not the cell contents: EMPNO has 5 characters and gets
            // the width of 9 zeros in the grid's font. Long values can therefore be cut off, but
            // no rows have to be read.
            grid->setColumnWidth(c, metrics.horizontalAdvance(QString(name.size() + 4, QLatin1Char('0'))));
        }
    }
    bar->setPanelText(1, QString());
    QApplication::restoreOverrideCursor();
}

void TfmSQLChild::ResultPagesResize()
{
    const int k = currentTabIndex();
    if (!resultsShown(k))
        return;
    // With the result pages pressed down to height 0 the value 10 is saved in place of the
    // editor's height.
    const int height = TabResultPages[k]->height() == 0 ? 10 : TabEditors[k]->height();
    Settings.saveEditorHeight(height);
}

void TfmSQLChild::ResultPagesChange()
{
    if (ExecutingSQL)
        return;
    const int k = currentTabIndex();
    const int r = currentResultIndex();
    // A page being added reports itself before its controls exist.
    if (k < 0 || r < 0 || r >= ResultTables[k].size() || !ResultTables[k][r] || !ResultGrids[k][r] ||
        !ResultApplyButtons[k][r])
        return;
    OraQuery *dataset = ResultTables[k][r];
    // Editing needs key fields, a writable connection and an open dataset, and pending implies
    // editable. So dxApplyGrid1 is on with pending updates, dxApplyGrid2 without them, and both
    // are off when the result cannot be edited. The two are never on together.
    const bool keyed = !dataset->keyFields().isEmpty();
    const bool editable = keyed && !ReadOnlyConnection && dataset->isActive();
    const bool pending = editable && dataset->updatesPending();
    ResultGrids[k][r]->setEditing(editable);
    ResultApplyButtons[k][r]->setEnabled(editable);
    ResultAddButtons[k][r]->setEnabled(editable);
    ResultDeleteButtons[k][r]->setEnabled(editable);
    if (QAction *image =
            mainCommand(pending ? QStringLiteral("dxApplyGrid1") : QStringLiteral("dxApplyGrid2")))
        ResultApplyButtons[k][r]->setIcon(image->icon());
    setCommandState(QStringLiteral("dxApplyGrid1"), pending, pending);
    setCommandState(QStringLiteral("dxApplyGrid2"), editable && !pending, editable && !pending);
    for (const char *name : {"dxAddRec", "dxDelRec", "dxAddCopyRec"})
        setCommandState(QLatin1String(name), editable, editable);
    // Making a table or view from the result needs an open dataset with fields and a writable
    // connection, but no key fields, so it is also offered for results that cannot be edited.
    const bool query = dataset->isActive() && !dataset->fields().isEmpty();
    for (const char *name : {"dxResultToTbl", "dxResultToView"})
        setCommandState(QLatin1String(name), query && !ReadOnlyConnection, query && !ReadOnlyConnection);
}

void TfmSQLChild::ResultTextSelectionChanged(QsciScintilla *view)
{
    for (int k = 0; k < ResultTextViews.size(); ++k) {
        const int r = ResultTextViews[k].indexOf(view);
        if (r < 0)
            continue;
        int line = 0;
        int column = 0;
        view->getCursorPosition(&line, &column);
        if (ResultStatusBars[k].value(r))
            ResultStatusBars[k][r]->setPanelText(3, grouped(line + 1) + QStringLiteral(" 行, ") +
                                                        grouped(column + 1) + QStringLiteral(" 列"));
        return;
    }
}

void TfmSQLChild::setColumnListShown(int k, int r, bool shown)
{
    QWidget *columnPanel = ColumnListPanels[k][r];
    QSplitter *splitter = ResultSplitters[k][r];
    if (shown) {
        ColumnSearchPanels[k][r]->show();
        ColumnSearchLabels[k][r]->show();
        ColumnSearchCombos[k][r]->show();
        ColumnLists[k][r]->show();
        columnPanel->show();
        // A splitter 1000 wide is split into 820 and 180. One that has not been laid out yet may
        // report far less, so at least 360 is assumed and the grid side keeps a positive share.
        const int total = std::max(splitter->width(), ColumnPanelWidth * 2);
        splitter->setSizes({total - ColumnPanelWidth, ColumnPanelWidth});
    } else {
        columnPanel->hide();
    }
}

// Expects a dataset whose fields are known. It has to run before setResultEditState, which uses
// the grid's model and its hidden columns to choose the first cell.
void TfmSQLChild::showResultGrid(int k, int r, bool hideRowId)
{
    OraQuery *dataset = ResultTables[k][r];
    ResultGrid *grid = ResultGrids[k][r];
    grid->setResultModel(ResultDataSources[k][r]);
    QTreeWidget *columnList = ColumnLists[k][r];
    QComboBox *combo = ColumnSearchCombos[k][r];
    // Without the block, setCheckState below would reach the itemChanged handler before the item's
    // field index is stored. The handler would read 0 and show column 0 again, which may be the
    // row id just hidden.
    const QSignalBlocker listBlock(columnList);
    const QSignalBlocker comboBlock(combo);
    columnList->clear();
    combo->clear();
    const QList<OraField> &fields = dataset->fields();
    for (int c = 0; c < fields.size(); ++c) {
        const bool rowId = isRowIdField(fields[c]);
        // A hidden row id gets neither a list item nor a search entry. For ROWID, ID and NAME the
        // list holds two items, with the field indexes 1 and 2.
        grid->setColumnHidden(c, rowId && hideRowId);
        if (rowId && hideRowId)
            continue;
        auto *item = new QTreeWidgetItem(columnList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Checked);
        item->setText(1, fields[c].name);
        item->setData(0, Qt::UserRole, c);
        combo->addItem(fields[c].name);
    }
    // A combo selects its first entry when items are added to an empty list, so the selection is
    // taken back and the search starts blank.
    combo->setCurrentIndex(-1);
    combo->setEditText(QString());
    ResultSQLMemos[k][r]->hide();
    ResultTextViews[k][r]->hide();
    grid->show();
    grid->raise();
    setColumnListShown(k, r, Settings.SearchCol);
}

void TfmSQLChild::setResultEditState(int k, int r, int statementType)
{
    OraQuery *dataset = ResultTables[k][r];
    ResultGrid *grid = ResultGrids[k][r];
    ResultStatusBar *bar = ResultStatusBars[k][r];
    QWidget *toolPanel = ResultToolPanels[k][r];
    QLineEdit *sqlEdit = ResultSQLEdits[k][r];
    QLabel *sqlLabel = ResultSQLLabels[k][r];
    // The memo's text steps in when no statement is stored for this result.
    QString statement = ResultSQL[k].value(r);
    if (statement.isEmpty())
        statement = ResultSQLMemos[k][r]->toPlainText();
    // The pair has to go first. Replaced one by one, a Windows line end would leave two spaces
    // instead of one.
    statement.replace(QLatin1String("\r\n"), QLatin1String(" "));
    statement.replace(QLatin1Char('\n'), QLatin1Char(' '));
    statement.replace(QLatin1Char('\r'), QLatin1Char(' '));
    const QStringList gridCommands = {QStringLiteral("dxApplyGrid1"), QStringLiteral("dxApplyGrid2"),
                                      QStringLiteral("dxAddRec"), QStringLiteral("dxDelRec"),
                                      QStringLiteral("dxAddCopyRec")};
    const bool query = statementType == 4;

    if (query) {
        const bool keyed = !dataset->keyFields().isEmpty();
        const bool editable = keyed && !ReadOnlyConnection;
        grid->setEditing(editable);
        ResultApplyButtons[k][r]->setEnabled(editable);
        ResultAddButtons[k][r]->setEnabled(editable);
        ResultDeleteButtons[k][r]->setEnabled(editable);
        // Three cases: a read-only connection switches off the edit commands and the making of
        // tables and views; key fields allow both; without key fields just the latter remains. A
        // new result has no pending updates, so dxApplyGrid2 is the apply command that comes on.
        if (ReadOnlyConnection) {
            for (const QString &name : gridCommands)
                setCommandState(name, false, false);
            setCommandState(QStringLiteral("dxResultToTbl"), false, false);
            setCommandState(QStringLiteral("dxResultToView"), false, false);
        } else if (keyed) {
            setCommandState(QStringLiteral("dxApplyGrid1"), false, false);
            setCommandState(QStringLiteral("dxApplyGrid2"), true, true);
            for (const char *name :
                 {"dxAddRec", "dxDelRec", "dxAddCopyRec", "dxResultToTbl", "dxResultToView"})
                setCommandState(QLatin1String(name), true, true);
        } else {
            for (const QString &name : gridCommands)
                setCommandState(name, false, false);
            setCommandState(QStringLiteral("dxResultToTbl"), true, true);
            setCommandState(QStringLiteral("dxResultToView"), true, true);
        }
        // An earlier statement that was no query may have moved and hidden buttons of the same
        // tab, so the whole strip is placed and shown again.
        int left = 4;
        for (QToolButton *button : toolButtonsOf(*this, k, r)) {
            button->setGeometry(left, 1, 20, 20);
            button->show();
            left += 24;
        }
        ResultViewButtons[k][r]->setEnabled(true);
        ResultPlanButtons[k][r]->setEnabled(true);
        ResultRequeryButtons[k][r]->setEnabled(true);
        ResultOutputButtons[k][r]->setEnabled(true);
        for (const char *name :
             {"dxSelAllGrid", "dxCopySelRec", "dxFixedCol", "dxResultClose", "dxResultAllClose"})
            setCommandState(QLatin1String(name), true, true);
        if (dataset->recordCount() == 0) {
            bar->setPanelText(3, QStringLiteral("0 行, 0 列"));
        } else {
            bar->setPanelText(3, QStringLiteral("1 行, 1 列"));
            dataset->first();
            if (grid->model()) {
                // The first column may be the hidden row id. With column 0 hidden the current cell
                // becomes row 0, column 1.
                int firstShown = 0;
                while (firstShown < grid->model()->columnCount() && grid->isColumnHidden(firstShown))
                    ++firstShown;
                grid->setCurrentIndex(grid->model()->index(0, firstShown));
            }
        }
        // right() is x + width - 1, hence the extra 1. After the output button at x = 76 the label
        // starts at 95 + 1 + 12 = 108; for an editable result it follows the apply button at 148
        // and starts at 180.
        QToolButton *anchor =
            ResultDeleteButtons[k][r]->isEnabled() ? ResultApplyButtons[k][r] : ResultOutputButtons[k][r];
        sqlLabel->move(anchor->geometry().right() + 1 + 12, 4);
    } else {
        grid->setEditing(false);
        ResultApplyButtons[k][r]->setEnabled(false);
        ResultAddButtons[k][r]->setEnabled(false);
        ResultDeleteButtons[k][r]->setEnabled(false);
        for (const QString &name : gridCommands)
            setCommandState(name, false, false);
        setCommandState(QStringLiteral("dxResultToTbl"), false, false);
        setCommandState(QStringLiteral("dxResultToView"), false, false);
        ResultViewButtons[k][r]->setEnabled(true);
        // Re-query and output have nothing to work on after a non-query.
        ResultRequeryButtons[k][r]->hide();
        ResultOutputButtons[k][r]->hide();
        // With the view button at x = 4 the plan button moves up to 23 + 1 + 4 = 28, into the
        // place of the hidden buttons. The statement field then starts at 47 + 1 + 8 = 56.
        int left = ResultViewButtons[k][r]->geometry().right() + 1 + 4;
        for (QToolButton *button : {ResultPlanButtons[k][r], ResultAddButtons[k][r],
                                    ResultDeleteButtons[k][r], ResultApplyButtons[k][r]}) {
            button->setGeometry(left, 1, 20, 20);
            left += 24;
        }
        bar->setPanelText(3, QStringLiteral("1 行, 1 列"));
        ResultPlanButtons[k][r]->setEnabled(true);
        sqlLabel->hide();
    }

    if (query) {
        // The size has to be fitted before the label's right edge is read, since the statement
        // field begins there.
        sqlLabel->adjustSize();
        sqlLabel->show();
        sqlEdit->move(sqlLabel->geometry().right() + 1, 1);
    } else {
        sqlEdit->move(ResultPlanButtons[k][r]->geometry().right() + 1 + 8, 1);
    }
    sqlEdit->setText(statement);
    // setText leaves the cursor at the end, and a long statement would then show its tail.
    sqlEdit->setCursorPosition(0);
    // The field fills the strip up to a margin of 2: in a panel of 800 and at x = 150 it is 648
    // wide. It does not get narrower than 20.
    sqlEdit->resize(std::max(toolPanel->width() - sqlEdit->x() - 2, 20), 20);
    sqlEdit->show();
    ResultTextViews[k][r]->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ResultTextViews[k][r]->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    bar->fitPanelWidths(ResultStatusBars[k].value(0) ? ResultStatusBars[k][0]->width() : bar->width());
    AdjustEditorScrollBars(TabEditors[k]);
    AdjustEditorScrollBars(ResultTextViews[k][r]);
    // Fitting comes last because it needs the finished grid and processes pending events. It is
    // skipped while the grid or one of its parents is hidden.
    if (query && Settings.AdjustCol && grid->isVisible())
        FitResultColumns(k, r);
}
