#include "worksheet/SQLChild.h"

#include "app/SQLMain.h"
#include "core/Settings.h"
#include "oradb/OraQuery.h"
#include "oradb/OraResultModel.h"
#include "platform/Cp932.h"
#include "platform/InstalledFonts.h"
#include "results/ResultGrid.h"
#include "results/ResultStatusBar.h"
#include "worksheet/WorksheetRun.h"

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

#include <algorithm>

using namespace WorksheetRun;

namespace {

const int ColumnPanelWidth = 180;

QString grouped(int number)
{
    return QLocale(QLocale::English).toString(number);
}

// The seven tool buttons in their order on the strip: the item whose image they
// show, the item whose hint they show and the item whose handler they run.
struct ToolButtonItem
{
    const char *image;
    const char *hint;
    const char *handler;
};
const ToolButtonItem ToolButtonItems[7] = {
    {"dxChangeView", "dxChangeView", "dxChangeView"},
    {"dxExecPlan", "dxExecPlan", "dxExecPlan"},
    {"dxReQuery", "dxReQuery", "dxReQuery"},
    {"dxPrnSelRslt", "dxPrnSelRslt", "dxPrnSelRslt"},
    {"dxAddRec", "dxAddRec", "dxAddRec"},
    {"dxDelRec", "dxDelRec", "dxDelRec"},
    {"dxApplyGrid2", "dxApplyGrid1", "dxApplyGrid1"},
};

// The seven tool buttons of a result tab in their order on the strip.
QList<QToolButton *> toolButtonsOf(const ResultTab &tab)
{
    return {tab.viewButton, tab.planButton,   tab.requeryButton, tab.outputButton,
            tab.addButton,  tab.deleteButton, tab.applyButton};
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
    button->setGeometry(4 + i * (20 + 4), 1, 20, 20);
    button->setEnabled(false);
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
        connect(button, &QToolButton::clicked, this, [this] { ExecPlanButtonClick(); });
        return;
    }
    // The add button appends whenever it is enabled: the main window's item stays off for a
    // result without rows until the grid is clicked, and the button must not wait for that.
    if (item == QLatin1String("dxAddRec")) {
        connect(button, &QToolButton::clicked, this, [this] {
            if (!ExecutingSQL && !m_batchRunning)
                AppendResultRecord();
        });
        return;
    }
    connect(button, &QToolButton::clicked, this, [item] {
        if (QAction *action = mainCommand(item); action && action->isEnabled())
            action->trigger();
    });
}

ResultTab *TfmSQLChild::resultTab(int k, int r)
{
    if (k < 0 || k >= Results.size() || r < 0 || r >= Results[k].size())
        return nullptr;
    return &Results[k][r];
}

void TfmSQLChild::buildResultTab(int k, int r, bool placeholder)
{
    if (k >= Results.size())
        Results.resize(k + 1);
    if (Results[k].size() <= r)
        Results[k].resize(r + 1);

    auto *dataset = new OraQuery(Session, this);
    dataset->setAutoCommit(false);
    dataset->setCachedUpdates(true);
    dataset->setFetchAll(true);
    dataset->setNonBlocking(true);
    if (!placeholder)
        dataset->setFetchRows(Settings.FetchRows > 0 ? Settings.FetchRows : 25);
    // To this worksheet, which need not be the active one while its statement waits.
    connect(dataset, &OraQuery::errorOccurred, this,
            [this](const OraDbError &error) { AppException(error); });
    auto *source = new OraResultModel(dataset, this);
    Results[k][r].table = dataset;
    Results[k][r].dataSource = source;

    auto *sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("ResultSheet"));
    TabResultPages[k]->addTab(sheet, QStringLiteral("結果") + QString::number(r + 1));
    Results[k][r].sheet = sheet;
    auto *sheetLayout = new QVBoxLayout(sheet);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    sheetLayout->setSpacing(0);

    auto *columnSplitter = new QSplitter(Qt::Horizontal, sheet);
    Results[k][r].splitter = columnSplitter;
    sheetLayout->addWidget(columnSplitter, 1);

    auto *panel = new QWidget(columnSplitter);
    Results[k][r].panel = panel;
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(2, 2, 2, 2);
    panelLayout->setSpacing(0);

    auto *toolPanel = new QWidget(panel);
    toolPanel->setObjectName(QStringLiteral("ResultToolPanel"));
    toolPanel->setFixedHeight(22);
    toolPanel->installEventFilter(this);
    Results[k][r].toolPanel = toolPanel;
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
    Results[k][r].viewButton = buttons[0];
    Results[k][r].planButton = buttons[1];
    Results[k][r].requeryButton = buttons[2];
    Results[k][r].outputButton = buttons[3];
    Results[k][r].addButton = buttons[4];
    Results[k][r].deleteButton = buttons[5];
    Results[k][r].applyButton = buttons[6];

    auto *sqlLabel = new QLabel(QStringLiteral("SQL ： "), toolPanel);
    sqlLabel->adjustSize();
    sqlLabel->move(sqlLabel->x(), 4);
    sqlLabel->hide();
    Results[k][r].sqlLabel = sqlLabel;
    auto *sqlEdit = new QLineEdit(toolPanel);
    sqlEdit->setReadOnly(true);
    sqlEdit->setFocusPolicy(Qt::ClickFocus);
    sqlEdit->hide();
    Results[k][r].sqlEdit = sqlEdit;

    auto *area = new QWidget(panel);
    auto *areaLayout = new QGridLayout(area);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(area, 1);

    auto *grid = new ResultGrid(area);
    Results[k][r].grid = grid;
    areaLayout->addWidget(grid, 0, 0);

    auto *textView = new QsciScintilla(area);
    textView->setFont(InstalledFonts::font(QStringLiteral("ＭＳ ゴシック"), 10));
    applyGutterSettings(textView);
    textView->setReadOnly(true);
    textView->setUtf8(true);
    textView->setEolMode(QsciScintilla::EolWindows);
    areaLayout->addWidget(textView, 0, 0);
    Results[k][r].textView = textView;
    connect(textView, &QsciScintilla::cursorPositionChanged, this,
            [this, textView] { ResultTextSelectionChanged(textView); });

    auto *memo = new QPlainTextEdit(area);
    memo->hide();
    areaLayout->addWidget(memo, 0, 0);
    Results[k][r].sqlMemo = memo;

    auto *columnPanel = new QWidget(columnSplitter);
    columnPanel->setObjectName(QStringLiteral("ColumnListPanel"));
    columnPanel->hide();
    Results[k][r].columnListPanel = columnPanel;
    auto *columnLayout = new QVBoxLayout(columnPanel);
    columnLayout->setContentsMargins(2, 2, 2, 2);
    auto *searchPanel = new QWidget(columnPanel);
    Results[k][r].columnSearchPanel = searchPanel;
    auto *searchLayout = new QHBoxLayout(searchPanel);
    searchLayout->setContentsMargins(2, 0, 2, 0);
    auto *searchLabel = new QLabel(QStringLiteral("検索 ： "), searchPanel);
    Results[k][r].columnSearchLabel = searchLabel;
    auto *searchCombo = new QComboBox(searchPanel);
    searchCombo->setObjectName(QStringLiteral("ColumnSearchCombo"));
    searchCombo->setEditable(true);
    searchCombo->setMaxVisibleItems(20);
    Results[k][r].columnSearchCombo = searchCombo;
    searchLayout->addWidget(searchLabel);
    searchLayout->addWidget(searchCombo, 1);
    columnLayout->addWidget(searchPanel);
    auto *columnList = new QTreeWidget(columnPanel);
    columnList->setRootIsDecorated(false);
    columnList->setHeaderLabels({QStringLiteral("表示"), QStringLiteral("フィールド名")});
    columnList->header()->setDefaultAlignment(Qt::AlignCenter);
    columnList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Results[k][r].columnList = columnList;
    columnLayout->addWidget(columnList, 1);
    columnSplitter->setCollapsible(0, false);
    columnSplitter->setCollapsible(1, true);
    // The column list keeps its width; the grid takes what is left.
    columnSplitter->setStretchFactor(0, 1);
    columnSplitter->setStretchFactor(1, 0);

    Results[k][r].searchColumnIndex = -1;
    Results[k][r].sql.clear();
    Results[k][r].condition = {};

    auto *statusBar = new ResultStatusBar(sheet);
    Results[k][r].statusBar = statusBar;
    sheetLayout->addWidget(statusBar);
    // A bar built inside hidden result pages has no width of its own yet; its
    // panels are fitted again whenever it is laid out anew.
    statusBar->installEventFilter(this);

    if (placeholder) {
        searchPanel->hide();
        searchLabel->hide();
        searchCombo->hide();
        columnList->hide();
        return;
    }

    bindResultTab(k, r);
    if (Results[k][0].statusBar) {
        const int barWidth = Results[k][0].statusBar->width();
        statusBar->fitPanelWidths(barWidth);
    }
}

// The settings and event bindings a complete result tab has beyond the
// placeholder: the full build and mode 3 share them.
void TfmSQLChild::bindResultTab(int k, int r)
{
    QWidget *panel = Results[k][r].panel;
    QWidget *toolPanel = Results[k][r].toolPanel;
    ResultGrid *grid = Results[k][r].grid;
    QTreeWidget *columnList = Results[k][r].columnList;
    QComboBox *searchCombo = Results[k][r].columnSearchCombo;
    QSplitter *columnSplitter = Results[k][r].splitter;
    QsciScintilla *textView = Results[k][r].textView;
    // Table opening may complete the same first tab once more: its bindings are
    // made anew, never twice.
    for (QObject *sender : {static_cast<QObject *>(columnList), static_cast<QObject *>(searchCombo),
                            static_cast<QObject *>(columnSplitter)})
        disconnect(sender, nullptr, this, nullptr);
    disconnect(grid, &ResultGrid::currentCellChanged, this, nullptr);
    bindGridEvents(k, r);
    toolPanel->hide();
    grid->setEditActionsReadOnly(ReadOnlyConnection);
    grid->setEditing(false);
    grid->applyResultSettings();
    // The position panel follows the grid's current cell, except while an export
    // or a copy walks through the rows.
    connect(grid, &ResultGrid::currentCellChanged, this, [this, k, r, grid] {
        if (ResultOutputKind != 0 || k >= Results.size() || r >= Results[k].size())
            return;
        OraQuery *dataset = Results[k][r].table;
        if (dataset && dataset->isActive() && grid->resultModel())
            Results[k][r].statusBar->setPanelText(3, grid->positionText(!dataset->keyFields().isEmpty()));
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
    columnList->setSortingEnabled(true);
    connect(columnList, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        if (column == 0)
            ColumnListEditChange(item);
    });
    connect(columnList, &QTreeWidget::currentItemChanged, this, [grid](QTreeWidgetItem *item) {
        if (!item || !grid->model() || grid->model()->rowCount() == 0)
            return;
        const int field = item->data(0, Qt::UserRole).toInt();
        const int row = grid->currentIndex().isValid() ? grid->currentIndex().row() : 0;
        grid->setCurrentIndex(grid->model()->index(row, field));
    });
    connect(columnList, &QTreeWidget::itemDoubleClicked, this, [this, k, r, grid](QTreeWidgetItem *item) {
        if (k >= Results.size() || r >= Results[k].size() || !Results[k][r].table ||
            !Results[k][r].table->isActive())
            return;
        // A hidden field cannot be marked: the double click only clears the mark.
        if (item->checkState(0) != Qt::Checked) {
            Results[k][r].searchColumnIndex = -1;
        } else {
            const int field = item->data(0, Qt::UserRole).toInt();
            Results[k][r].searchColumnIndex = field;
            if (grid->model() && grid->model()->rowCount() > 0) {
                const int row = grid->currentIndex().isValid() ? grid->currentIndex().row() : 0;
                grid->setCurrentIndex(grid->model()->index(row, field));
            }
        }
        grid->viewport()->update();
    });
    connect(searchCombo, &QComboBox::currentTextChanged, this, [columnList, grid](const QString &text) {
        if (columnList->topLevelItemCount() == 0)
            return;
        QTreeWidgetItem *found = columnList->topLevelItem(0);
        if (!text.isEmpty()) {
            found = nullptr;
            for (int i = 0; i < columnList->topLevelItemCount() && !found; ++i) {
                if (columnList->topLevelItem(i)->text(1) == text)
                    found = columnList->topLevelItem(i);
            }
            for (int i = 0; i < columnList->topLevelItemCount() && !found; ++i) {
                if (columnList->topLevelItem(i)->text(1).startsWith(text, Qt::CaseInsensitive))
                    found = columnList->topLevelItem(i);
            }
        }
        if (!found)
            return;
        columnList->setCurrentItem(found);
        const int field = found->data(0, Qt::UserRole).toInt();
        if (grid->model() && grid->model()->rowCount() > 0) {
            const int row = grid->currentIndex().isValid() ? grid->currentIndex().row() : 0;
            grid->setCurrentIndex(grid->model()->index(row, field));
        }
    });
    connect(columnSplitter, &QSplitter::splitterMoved, this, [this, k, r, columnSplitter] {
        const int current = currentResultIndex();
        if (currentTabIndex() >= 0 && current >= 0 && current < Results[currentTabIndex()].size())
            AdjustEditorScrollBars(Results[currentTabIndex()][current].textView);
        const bool open = columnSplitter->sizes().value(1) > 0;
        if (open != Settings.SearchCol) {
            Settings.SearchCol = open;
            Settings.saveSearchCol();
            if (!open && Results[k].size() > r) {
                Results[k][r].searchColumnIndex = -1;
                Results[k][r].grid->viewport()->update();
            }
        }
    });

    Results[k][r].columnListPanel->installEventFilter(this);
    searchCombo->installEventFilter(this);
    bindResultHandlers(k, r);

    textView->show();
    textView->raise();
    panel->show();
}

bool TfmSQLChild::resultControlEvent(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        if (auto *bar = qobject_cast<ResultStatusBar *>(watched)) {
            bar->fitPanelWidths(bar->width());
            return false;
        }
    }
    if (event->type() == QEvent::Resize && watched->objectName() == QLatin1String("ColumnListPanel")) {
        ColumnPanelResize(static_cast<QWidget *>(watched));
        return false;
    }
    if (columnListEvent(watched, event))
        return true;
    if (event->type() != QEvent::KeyPress || watched->objectName() != QLatin1String("ColumnSearchCombo"))
        return false;
    return ColumnSearchKeyDown(static_cast<QComboBox *>(watched), static_cast<QKeyEvent *>(event)->key());
}

void TfmSQLChild::completeResultTab(int k)
{
    if (k < 0 || Results[k].isEmpty())
        return;
    // The placeholder's objects stay; only what it lacks is set.
    OraQuery *dataset = Results[k][0].table;
    dataset->setFetchRows(Settings.FetchRows > 0 ? Settings.FetchRows : 25);
    TabResultPages[k]->setTabText(0, QStringLiteral("結果1"));
    TabResultPages[k]->setTabVisible(0, true);
    const QList<QToolButton *> buttons = toolButtonsOf(Results[k][0]);
    for (int i = 0; i < buttons.size(); ++i) {
        QToolButton *button = buttons[i];
        dressToolButton(button, i);
        button->show();
        disconnect(button, &QToolButton::clicked, this, nullptr);
        bindToolButton(button, QLatin1String(ToolButtonItems[i].handler));
    }
    Results[k][0].columnSearchPanel->show();
    Results[k][0].columnSearchLabel->show();
    Results[k][0].columnSearchCombo->show();
    bindResultTab(k, 0);
}

void TfmSQLChild::appendResultTab(int k)
{
    if (k < 0)
        return;
    const int r = TabResultPages[k]->count();
    setResultsShown(k, true);
    buildResultTab(k, r, false);
}

void TfmSQLChild::FreeResultTabs(int mode)
{
    const int k = currentTabIndex();
    if (k < 0)
        return;
    if (TabResultPages[k]->count() > 0)
        TabResultPages[k]->setCurrentIndex(0);
    for (int r = int(Results[k].size()) - 1; r >= 0; --r) {
        if (Results[k][r].grid)
            Results[k][r].grid->setResultModel(nullptr);
        if (OraQuery *dataset = Results[k][r].table) {
            dataset->close();
            delete dataset;
        }
        delete Results[k][r].dataSource;
        delete Results[k][r].sheet;
        // The controls went with their sheet: no entry is left naming a destroyed
        // object, and mode 0 keeps the number of result tabs.
        Results[k][r] = ResultTab{};
    }
    if (mode == 1)
        Results[k].clear();
}

void TfmSQLChild::CloseResultTabs(int mode, int k)
{
    if (k < 0)
        k = currentTabIndex();
    if (k < 0 || k >= TabResultPages.size())
        return;
    setUpdatesEnabled(false);
    QTabWidget *pages = TabResultPages[k];
    QList<int> tabs;
    if (mode == 1) {
        for (int r = 0; r < pages->count(); ++r)
            tabs << r;
    } else if (pages->currentIndex() >= 0) {
        tabs << pages->currentIndex();
    }
    for (int r : std::as_const(tabs)) {
        if (OraQuery *dataset = resultTab(k, r) ? Results[k][r].table : nullptr)
            dataset->close();
        pages->setTabVisible(r, false);
    }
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
    if (k < 0 || r < 0 || r >= Results[k].size())
        return;
    OraQuery *dataset = Results[k][r].table;
    if (!dataset || !dataset->isActive() || dataset->fields().isEmpty())
        return;
    QsciScintilla *textView = Results[k][r].textView;
    ResultGrid *grid = Results[k][r].grid;
    if (!textView->isHidden()) {
        textView->hide();
        grid->show();
        grid->raise();
        setColumnListShown(k, r, Settings.SearchCol);
        Results[k][r].statusBar->setPanelText(3, grid->positionText(!dataset->keyFields().isEmpty()));
    } else {
        textView->show();
        textView->raise();
        grid->hide();
        setColumnListShown(k, r, false);
        ResultTextSelectionChanged(textView);
        AdjustEditorScrollBars(textView);
    }
    // The edit buttons and the statement line belong to the grid.
    const bool gridShown = textView->isHidden();
    const bool editable = gridShown && !ReadOnlyConnection && !dataset->keyFields().isEmpty();
    for (QToolButton *button :
         {Results[k][r].addButton, Results[k][r].deleteButton, Results[k][r].applyButton})
        button->setVisible(editable);
    Results[k][r].sqlLabel->setVisible(gridShown);
    Results[k][r].sqlEdit->setVisible(gridShown);
    placeToolStrip(k, r);
}

void TfmSQLChild::placeToolStrip(int k, int r)
{
    ResultTab *tab = resultTab(k, r);
    if (!tab || !tab->toolPanel)
        return;
    // The buttons left to right without gaps for the hidden ones, then the statement
    // line in what is left, so that nothing lies over anything else.
    int right = 0;
    for (QToolButton *button : toolButtonsOf(*tab)) {
        if (button->isHidden())
            continue;
        button->setGeometry(right + 4, 1, 20, 20);
        right += 24;
    }
    int left = right + 8;
    if (!tab->sqlLabel->isHidden()) {
        tab->sqlLabel->adjustSize();
        tab->sqlLabel->move(right + 12, 4);
        left = tab->sqlLabel->geometry().right() + 1;
    }
    tab->sqlEdit->setGeometry(left, 1, std::max(tab->toolPanel->width() - left - 2, 20), 20);
}

void TfmSQLChild::FitResultColumns(int k, int r)
{
    if (!resultsShown(k) || r < 0 || r >= Results[k].size())
        return;
    ResultGrid *grid = Results[k][r].grid;
    ResultStatusBar *bar = Results[k][r].statusBar;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bar->setPanelText(1, QStringLiteral("フィールド幅を調整しています．．．．．"));
    QCoreApplication::processEvents();
    if (QAbstractItemModel *model = grid->model()) {
        // The name's length in CP932 bytes: a Japanese name needs two digits per character.
        grid->setUpdatesEnabled(false);
        for (int c = 0; c < model->columnCount(); ++c) {
            if (grid->isColumnHidden(c))
                continue;
            const QString name = model->headerData(c, Qt::Horizontal).toString();
            const qsizetype bytes = Cp932::byteLength(name).value_or(name.toUtf8().size());
            grid->setColumnWidth(c, MeasureDigitsWidth(grid->font(), int(bytes) + 4));
        }
        grid->setUpdatesEnabled(true);
    }
    bar->setPanelText(1, QString());
    QApplication::restoreOverrideCursor();
}

void TfmSQLChild::ResultPagesResize()
{
    const int k = currentTabIndex();
    if (!resultsShown(k))
        return;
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
    if (k < 0 || r < 0 || r >= Results[k].size() || !Results[k][r].table || !Results[k][r].grid ||
        !Results[k][r].applyButton)
        return;
    OraQuery *dataset = Results[k][r].table;
    // The grid's commands follow the grid: with the text view in front they are off
    // and panel 3 tells the caret's place in the text.
    const bool gridShown = Results[k][r].textView && Results[k][r].textView->isHidden();
    for (const char *name : {"dxPrnSelRslt", "dxCopyRsltAll", "dxCopySelRec", "dxFixedCol", "dxResultClose",
                             "dxResultAllClose", "dxFieldWidth"})
        setCommand(QLatin1String(name), gridShown);
    if (gridShown) {
        setCommand(QStringLiteral("dxSaveBinary"), true);
        setCommand(QStringLiteral("dxWriteBinary"), true);
    } else {
        ResultTextSelectionChanged(Results[k][r].textView);
        return;
    }
    const bool keyed = !dataset->keyFields().isEmpty();
    const bool editable = keyed && !ReadOnlyConnection && dataset->isActive() && gridEditingBuilt();
    const bool pending = editable && (dataset->updatesPending() || dataset->modified());
    Results[k][r].grid->setEditing(editable);
    Results[k][r].applyButton->setEnabled(editable);
    Results[k][r].addButton->setEnabled(editable);
    Results[k][r].deleteButton->setEnabled(editable);
    if (QAction *image =
            mainCommand(pending ? QStringLiteral("dxApplyGrid1") : QStringLiteral("dxApplyGrid2")))
        Results[k][r].applyButton->setIcon(image->icon());
    setCommand(QStringLiteral("dxApplyGrid1"), pending, pending);
    setCommand(QStringLiteral("dxApplyGrid2"), editable && !pending, editable && !pending);
    for (const char *name : {"dxAddRec", "dxDelRec", "dxAddCopyRec"})
        setCommand(QLatin1String(name), editable, editable);
    const bool query = dataset->isActive() && !dataset->fields().isEmpty();
    for (const char *name : {"dxResultToTbl", "dxResultToView"})
        setCommand(QLatin1String(name), query && !ReadOnlyConnection, query && !ReadOnlyConnection);
    showReturnToCondition(k, r);
}

void TfmSQLChild::ResultTextSelectionChanged(QsciScintilla *view)
{
    for (int k = 0; k < Results.size(); ++k) {
        int r = int(Results[k].size()) - 1;
        while (r >= 0 && Results[k][r].textView != view)
            --r;
        if (r < 0)
            continue;
        int line = 0;
        int column = 0;
        view->getCursorPosition(&line, &column);
        if (Results[k][r].statusBar)
            Results[k][r].statusBar->setPanelText(3, grouped(line + 1) + QStringLiteral(" 行, ") +
                                                         grouped(column + 1) + QStringLiteral(" 列"));
        return;
    }
}

void TfmSQLChild::setColumnListShown(int k, int r, bool shown)
{
    QWidget *columnPanel = Results[k][r].columnListPanel;
    QSplitter *splitter = Results[k][r].splitter;
    if (shown) {
        Results[k][r].columnSearchPanel->show();
        Results[k][r].columnSearchLabel->show();
        Results[k][r].columnSearchCombo->show();
        Results[k][r].columnList->show();
        columnPanel->show();
        const int total = std::max(splitter->width(), ColumnPanelWidth * 2);
        splitter->setSizes({total - ColumnPanelWidth, ColumnPanelWidth});
    } else {
        columnPanel->hide();
    }
}

void TfmSQLChild::showResultGrid(int k, int r, bool hideRowId)
{
    OraQuery *dataset = Results[k][r].table;
    ResultGrid *grid = Results[k][r].grid;
    grid->setResultModel(Results[k][r].dataSource);
    QTreeWidget *columnList = Results[k][r].columnList;
    QComboBox *combo = Results[k][r].columnSearchCombo;
    const QSignalBlocker listBlock(columnList);
    const QSignalBlocker comboBlock(combo);
    columnList->clear();
    combo->clear();
    const QList<OraField> &fields = dataset->fields();
    // The row addresses are hidden: every ROWID the query selects and, where there is none, the
    // text field "ROWID" the edits are written back by (the data-access layer's own choice).
    // A table's own column called "rowid" in another case or of another type is data and shows.
    const bool rowIdSelected = std::any_of(fields.cbegin(), fields.cend(),
                                           [](const OraField &f) { return f.kind == OraField::Kind::RowId; });
    for (int c = 0; c < fields.size(); ++c) {
        const bool rowId = fields[c].kind == OraField::Kind::RowId ||
                           (!rowIdSelected && fields[c].kind == OraField::Kind::String &&
                            fields[c].name == QLatin1String("ROWID"));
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
    combo->setCurrentIndex(-1);
    combo->setEditText(QString());
    Results[k][r].sqlMemo->hide();
    Results[k][r].textView->hide();
    grid->show();
    grid->raise();
    setColumnListShown(k, r, Settings.SearchCol);
}

void TfmSQLChild::setResultEditState(int k, int r, int statementType)
{
    OraQuery *dataset = Results[k][r].table;
    ResultGrid *grid = Results[k][r].grid;
    ResultStatusBar *bar = Results[k][r].statusBar;
    QLineEdit *sqlEdit = Results[k][r].sqlEdit;
    QLabel *sqlLabel = Results[k][r].sqlLabel;
    // The statement as the user wrote it; the one sent may carry the ROWID the
    // worksheet added.
    QString statement = Results[k][r].sqlMemo->toPlainText().trimmed();
    if (statement.isEmpty())
        statement = Results[k][r].sql;
    statement.replace(QLatin1String("\r\n"), QLatin1String(" "));
    statement.replace(QLatin1Char('\n'), QLatin1Char(' '));
    statement.replace(QLatin1Char('\r'), QLatin1Char(' '));
    const QStringList gridCommands = {QStringLiteral("dxApplyGrid1"), QStringLiteral("dxApplyGrid2"),
                                      QStringLiteral("dxAddRec"), QStringLiteral("dxDelRec"),
                                      QStringLiteral("dxAddCopyRec")};
    const bool query = statementType == 4;

    if (query) {
        const bool keyed = !dataset->keyFields().isEmpty();
        const bool editable = keyed && !ReadOnlyConnection && gridEditingBuilt();
        grid->setEditing(editable);
        Results[k][r].applyButton->setEnabled(editable);
        Results[k][r].addButton->setEnabled(editable);
        Results[k][r].deleteButton->setEnabled(editable);
        if (ReadOnlyConnection) {
            for (const QString &name : gridCommands)
                setCommand(name, false, false);
            setCommand(QStringLiteral("dxResultToTbl"), false, false);
            setCommand(QStringLiteral("dxResultToView"), false, false);
        } else if (keyed) {
            setCommand(QStringLiteral("dxApplyGrid1"), false, false);
            setCommand(QStringLiteral("dxApplyGrid2"), true, true);
            for (const char *name :
                 {"dxAddRec", "dxDelRec", "dxAddCopyRec", "dxResultToTbl", "dxResultToView"})
                setCommand(QLatin1String(name), true, true);
        } else {
            for (const QString &name : gridCommands)
                setCommand(name, false, false);
            setCommand(QStringLiteral("dxResultToTbl"), true, true);
            setCommand(QStringLiteral("dxResultToView"), true, true);
        }
        for (QToolButton *button : toolButtonsOf(Results[k][r]))
            button->show();
        // A result that cannot be edited has no use for its edit buttons.
        for (QToolButton *button :
             {Results[k][r].addButton, Results[k][r].deleteButton, Results[k][r].applyButton})
            button->setVisible(editable);
        Results[k][r].viewButton->setEnabled(true);
        Results[k][r].planButton->setEnabled(true);
        Results[k][r].requeryButton->setEnabled(true);
        Results[k][r].outputButton->setEnabled(true);
        for (const char *name :
             {"dxSelAllGrid", "dxCopySelRec", "dxFixedCol", "dxResultClose", "dxResultAllClose"})
            setCommand(QLatin1String(name), true, true);
        if (dataset->recordCount() == 0) {
            bar->setPanelText(3, QStringLiteral("0 行, 0 列"));
        } else {
            bar->setPanelText(3, QStringLiteral("1 行, 1 列"));
            dataset->first();
            if (grid->model()) {
                int firstShown = 0;
                while (firstShown < grid->model()->columnCount() && grid->isColumnHidden(firstShown))
                    ++firstShown;
                grid->setCurrentIndex(grid->model()->index(0, firstShown));
            }
        }
    } else {
        grid->setEditing(false);
        Results[k][r].applyButton->setEnabled(false);
        Results[k][r].addButton->setEnabled(false);
        Results[k][r].deleteButton->setEnabled(false);
        for (const QString &name : gridCommands)
            setCommand(name, false, false);
        setCommand(QStringLiteral("dxResultToTbl"), false, false);
        setCommand(QStringLiteral("dxResultToView"), false, false);
        Results[k][r].viewButton->setEnabled(true);
        // Re-query and output have nothing to work on after a non-query.
        Results[k][r].requeryButton->hide();
        Results[k][r].outputButton->hide();
        // Nor can a statement without rows be edited.
        for (QToolButton *button :
             {Results[k][r].addButton, Results[k][r].deleteButton, Results[k][r].applyButton})
            button->hide();
        bar->setPanelText(3, QStringLiteral("1 行, 1 列"));
        Results[k][r].planButton->setEnabled(true);
        sqlLabel->hide();
    }

    sqlLabel->setVisible(query);
    sqlEdit->setText(statement);
    sqlEdit->setCursorPosition(0);
    sqlEdit->show();
    placeToolStrip(k, r);
    Results[k][r].textView->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Results[k][r].textView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    bar->fitPanelWidths(Results[k][0].statusBar ? Results[k][0].statusBar->width() : bar->width());
    AdjustEditorScrollBars(TabEditors[k]);
    AdjustEditorScrollBars(Results[k][r].textView);
    if (query && Settings.AdjustCol && grid->isVisible())
        FitResultColumns(k, r);
    showReturnToCondition(k, r);
}
