#include "querybuilder/QueryBuilder.h"

#include "core/Settings.h"
#include "core/ShellWindow.h"
#include "editor/ConnectionContext.h"
#include "editor/EditorScrollBars.h"
#include "editor/SqlLexer.h"
#include "platform/Desktop.h"
#include "platform/InstalledFonts.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "querybuilder/QueryDictionary.h"
#include "querybuilder/QueryFileStore.h"
#include "querybuilder/QueryGrids.h"
#include "querybuilder/QueryTexts.h"
#include "querybuilder/QueryWorksheet.h"
#include "saved/ConditionGrids.h"
#include "saved/SavedEditor.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QShowEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>

TfmQueryBuilder *fmQueryBuilder = nullptr;

QueryWorksheet *activeQueryWorksheet()
{
    const ShellWindow *shell = ShellWindow::current();
    QWidget *widget = shell ? shell->activeWorksheetWidget() : nullptr;
    // A worksheet that is closing has let its session go already.
    const auto *context = dynamic_cast<ConnectionContext *>(widget);
    return context && context->dictQuery() ? dynamic_cast<QueryWorksheet *>(widget) : nullptr;
}

namespace {

constexpr int kDefaultHeight = 743;
constexpr int kDefaultWidth = 787;
constexpr int kObjectHeight = 296;
constexpr int kLeftTreeWidth = 169;
constexpr int kFromHeight = 161;

QToolButton *speedButton(QWidget *parent, const char *name, const QString &hint, QStyle::StandardPixmap glyph)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(hint);
    button->setIcon(Desktop::standardIcon(parent->style(), glyph));
    button->setAutoRaise(true);
    button->setFixedSize(20, 20);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// A page's buttons in a row above its grid.
QHBoxLayout *buttonRow(QBoxLayout *page)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    page->addLayout(row);
    return row;
}

QVBoxLayout *pageLayout(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    return layout;
}

ConditionGrid::GridView *newGrid(QWidget *parent, const char *name)
{
    auto *grid = new ConditionGrid::GridView(parent);
    grid->setObjectName(QLatin1String(name));
    const QFont font = InstalledFonts::font(QStringLiteral("MS UI Gothic"), 10);
    grid->setFont(font);
    grid->header()->setFont(font);
    grid->setContextMenuPolicy(Qt::PreventContextMenu);
    // Tab goes from cell to cell, as the user types a row.
    grid->setTabKeyNavigation(true);
    return grid;
}

QTreeWidget *newTree(QWidget *parent, const char *name, const QString &caption)
{
    auto *tree = new qb::NodeTree(parent);
    tree->setObjectName(QLatin1String(name));
    tree->setColumnCount(3);
    tree->setHeaderLabels({caption, QString(), QString()});
    tree->setColumnHidden(1, true);
    tree->setColumnHidden(2, true);
    tree->setHeaderHidden(true);
    tree->setUniformRowHeights(true);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setStyleSheet(QStringLiteral("QTreeView::item { height: 18px; }"));
    const QFont font = InstalledFonts::font(QStringLiteral("MS UI Gothic"), 10);
    tree->setFont(font);
    tree->header()->setFont(font);
    return tree;
}

} // namespace

TfmQueryBuilder::TfmQueryBuilder(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("fmQueryBuilder"));
    setWindowTitle(QStringLiteral("クエリービルダー"));
    m_model = std::make_unique<qb::QueryModel>();
    m_access = std::make_unique<qb::DictQueryAccess>();
    // Every read asks for the active worksheet anew; without one nothing is read.
    m_model->setWorksheetProvider([this] { return worksheetAccess(); });
    m_model->setSqlListener([this](const QString &sql) {
        edtBuildSQL->setText(sql);
        AdjustEditorScrollBars(edtBuildSQL);
    });
    FormCreate();
}

qb::WorksheetAccess *TfmQueryBuilder::worksheetAccess()
{
    ConnectionContext *context = activeConnectionContext();
    if (!context || !context->dictQuery())
        return nullptr;
    m_access->setQuery(context->dictQuery(), context->loginUser());
    return m_access.get();
}

TfmQueryBuilder::~TfmQueryBuilder()
{
    if (fmQueryBuilder == this)
        fmQueryBuilder = nullptr;
}

void TfmQueryBuilder::FormCreate()
{
    setFont(InstalledFonts::font(QStringLiteral("MS UI Gothic"), 9));
    buildMenus();

    cxSplitter1 = new QSplitter(Qt::Horizontal, this);
    cxSplitter1->setObjectName(QStringLiteral("cxSplitter1"));
    cxSplitter1->setHandleWidth(8);
    cxSplitter1->setChildrenCollapsible(false);
    buildLeftPanel();
    buildPages();
    cxSplitter1->addWidget(pnlLeftTree);
    cxSplitter1->addWidget(pgcBuilder);
    cxSplitter1->setStretchFactor(0, 0);
    cxSplitter1->setStretchFactor(1, 1);
    setCentralWidget(cxSplitter1);
    connect(cxSplitter1, &QSplitter::splitterMoved, this, [this] { FormResize(); });
    bindGrids();
    bindTrees();

    // The main window's menu look.
    if (const ShellWindow *shell = ShellWindow::current())
        shell->applyMenuLookTo(this);

    // The window's size and its panels'.
    const WindowSize size = readWindowSize(QStringLiteral("QueryBuilder"), QStringLiteral("fmQueryBuilder"),
                                           kDefaultHeight, kDefaultWidth);
    resize(size.width > 0 ? size.width : kDefaultWidth, size.height > 0 ? size.height : kDefaultHeight);
    if (size.maximized)
        setWindowState(Qt::WindowMaximized);
    int objectH = kObjectHeight, leftW = kLeftTreeWidth, fromH = kFromHeight;
    Registry reg;
    if (reg.openKey(Registry::ProductKey + QStringLiteral("\\FormSize\\QueryBuilder"), true)) {
        objectH = StoredForm::readInteger(reg, QStringLiteral("pnlObjectH"), objectH);
        leftW = StoredForm::readInteger(reg, QStringLiteral("pnlLeftTreeW"), leftW);
        fromH = StoredForm::readInteger(reg, QStringLiteral("pnlFrom1H"), fromH);
    }
    objectH = objectH > 0 ? objectH : kObjectHeight;
    leftW = leftW > 0 ? leftW : kLeftTreeWidth;
    fromH = fromH > 0 ? fromH : kFromHeight;
    cxSplitter1->setSizes({leftW, std::max(1, width() - leftW)});
    splLeftTree->setSizes({objectH, std::max(1, height() - objectH)});
    splSQL3->setSizes({fromH, std::max(1, height() - fromH)});
    m_createdPanelSizes = PanelSizes{objectH, leftW, fromH};

    // The query folder; its files are listed by the query-file tree.
    QueryFolder = Paths::dataFolder() + QStringLiteral("/SQLQuery/");
    Paths::makeFolder(QueryFolder);
    m_store = std::make_unique<qb::QueryFileStore>(QueryFolder);
    m_fileTreeBusy = true;
    dxQueryFile->clear();
    auto *root = new QTreeWidgetItem(dxQueryFile);
    root->setText(dxFTitle, qb::kQueryFileRoot);
    root->setText(dxFType, QStringLiteral("F"));
    m_fileTreeBusy = false;
    LoadQueryFileTree(root, QueryFolder);
    if (root->childCount() > 0)
        root->setExpanded(true);
    updateQueryFileImage(root);
    dxQueryFile->setCurrentItem(root);

    UpdateJoinPanel();
    syncGrids();
    UpdateWorksheetCommands();
}

void TfmQueryBuilder::buildMenus()
{
    menuBar()->setObjectName(QStringLiteral("dxQBuilderMenu"));
    auto action = [this](const char *name, const QString &caption, QStyle::StandardPixmap glyph) {
        auto *a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        if (glyph != QStyle::SP_CustomBase)
            a->setIcon(Desktop::standardIcon(style(), glyph));
        return a;
    };
    dxSaveAs = action("dxSaveAs", QStringLiteral("名前を付けて保存"), QStyle::SP_DialogSaveButton);
    dxSave = action("dxSave", QStringLiteral("クエリーファイルを保存"), QStyle::SP_DriveFDIcon);
    dxDelQueryFile = action("dxDelQueryFile", QStringLiteral("クエリーファイルを削除"), QStyle::SP_TrashIcon);
    dxExpand = action("dxExpand", QStringLiteral("クエリーファイルを展開"), QStyle::SP_DialogOpenButton);
    dxNewFolder = action("dxNewFolder", QStringLiteral("フォルダ作成"), QStyle::SP_FileDialogNewFolder);
    dxDelFolder = action("dxDelFolder", QStringLiteral("フォルダを削除"), QStyle::SP_DialogDiscardButton);
    dxEnd = action("dxEnd", QStringLiteral("閉じる(&X)"), QStyle::SP_CustomBase);
    dxExecute = action("dxExecute", QStringLiteral("実行"), QStyle::SP_MediaPlay);
    dxExecute->setShortcut(QKeySequence(Qt::Key_F8));
    dxExecute->setShortcutContext(Qt::WindowShortcut);
    dxSetSQL1 = action("dxSetSQL1", QStringLiteral("クエリータブへ表示"), QStyle::SP_ArrowForward);
    dxClear = action("dxClear", QStringLiteral("全てのタブをクリア"), QStyle::SP_CustomBase);
    dxOption = action("dxOption", QStringLiteral("オプション"), QStyle::SP_CustomBase);

    QMenu *fileMenu = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    fileMenu->setObjectName(QStringLiteral("dxFile"));
    fileMenu->addAction(dxSaveAs);
    fileMenu->addAction(dxSave);
    fileMenu->addAction(dxDelQueryFile);
    fileMenu->addSeparator();
    fileMenu->addAction(dxExpand);
    fileMenu->addSeparator();
    fileMenu->addAction(dxNewFolder);
    fileMenu->addAction(dxDelFolder);
    fileMenu->addSeparator();
    fileMenu->addAction(dxEnd);
    QMenu *queryMenu = menuBar()->addMenu(QStringLiteral("クエリー"));
    queryMenu->setObjectName(QStringLiteral("dxQuery"));
    queryMenu->addAction(dxExecute);
    queryMenu->addSeparator();
    queryMenu->addAction(dxSetSQL1);
    queryMenu->addAction(dxClear);
    menuBar()->addAction(dxOption);

    dxFileBar = addToolBar(QStringLiteral("ファイル"));
    dxFileBar->setObjectName(QStringLiteral("dxFileBar"));
    dxFileBar->setIconSize(QSize(16, 16));
    dxFileBar->setMovable(false);
    dxFileBar->addAction(dxSaveAs);
    dxFileBar->addAction(dxSave);
    dxFileBar->addAction(dxDelQueryFile);
    dxFileBar->addSeparator();
    dxFileBar->addAction(dxExpand);
    dxFileBar->addSeparator();
    dxFileBar->addAction(dxNewFolder);
    dxFileBar->addAction(dxDelFolder);
    dxQueryBar = addToolBar(QStringLiteral("クエリー"));
    dxQueryBar->setObjectName(QStringLiteral("dxQueryBar"));
    dxQueryBar->setIconSize(QSize(16, 16));
    dxQueryBar->setMovable(false);
    dxQueryBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    dxQueryBar->addAction(dxExecute);
    dxQueryBar->addAction(dxSetSQL1);

    dxQFile = new QMenu(this);
    dxQFile->setObjectName(QStringLiteral("dxQFile"));
    dxQFile->addAction(dxExpand);
    dxQFile->addSeparator();
    dxQFile->addAction(dxDelQueryFile);
    dxQFile->addSeparator();
    dxQFile->addAction(dxNewFolder);
    dxQFile->addAction(dxDelFolder);

    dxSQLPopup = new QMenu(this);
    dxSQLPopup->setObjectName(QStringLiteral("dxSQLPopup"));
    dxAddRow = dxSQLPopup->addAction(QStringLiteral("フィールドを追加"));
    dxAddRow->setObjectName(QStringLiteral("dxAddRow"));
    dxAddChildRow = dxSQLPopup->addAction(QStringLiteral("選択列に抽出条件を追加"));
    dxAddChildRow->setObjectName(QStringLiteral("dxAddChildRow"));
    dxAddJoinChild = dxSQLPopup->addAction(QStringLiteral("結合条件にフィールドを追加"));
    dxAddJoinChild->setObjectName(QStringLiteral("dxAddJoinChild"));
    dxDelRow = dxSQLPopup->addAction(QStringLiteral("フィールドを削除"));
    dxDelRow->setObjectName(QStringLiteral("dxDelRow"));
    dxGridClear = dxSQLPopup->addAction(QStringLiteral("SELECT句をクリア"));
    dxGridClear->setObjectName(QStringLiteral("dxGridClear"));

    // The object tree's popup; each showing offers the entries of the node's level.
    dxObjPopUp = new QMenu(this);
    dxObjPopUp->setObjectName(QStringLiteral("dxObjPopUp"));
    auto entry = [this](const char *name, const QString &caption) {
        QAction *a = dxObjPopUp->addAction(caption);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    dxSelTbl = entry("dxSelTbl", QStringLiteral("SELECT句へ追加"));
    dxFromTbl = entry("dxFromTbl", QStringLiteral("FROM句へ追加"));
    dxSelCol = entry("dxSelCol", QStringLiteral("SELECT句へ追加"));
    dxWhereCol = entry("dxWhereCol", QStringLiteral("WHERE句へ追加"));
    dxJoinCol = entry("dxJoinCol", QStringLiteral("JOIN句へ追加"));
    dxOrderCol = entry("dxOrderCol", QStringLiteral("ORDER句へ追加"));

    connect(dxEnd, &QAction::triggered, this, &TfmQueryBuilder::dxEndClick);
    connect(dxExecute, &QAction::triggered, this, &TfmQueryBuilder::dxExecuteClick);
    connect(dxSetSQL1, &QAction::triggered, this, &TfmQueryBuilder::dxSetSQL1Click);
    connect(dxClear, &QAction::triggered, this, &TfmQueryBuilder::dxClearClick);
    connect(dxOption, &QAction::triggered, this, &TfmQueryBuilder::dxOptionClick);
    connect(dxAddRow, &QAction::triggered, this, &TfmQueryBuilder::dxAddRowClick);
    connect(dxAddChildRow, &QAction::triggered, this, &TfmQueryBuilder::btnAddWhereChildClick);
    connect(dxAddJoinChild, &QAction::triggered, this, &TfmQueryBuilder::btnJoinColClick);
    connect(dxDelRow, &QAction::triggered, this, &TfmQueryBuilder::dxDelRowClick);
    connect(dxGridClear, &QAction::triggered, this, &TfmQueryBuilder::dxGridClearClick);
}

void TfmQueryBuilder::buildLeftPanel()
{
    pnlLeftTree = new QWidget(cxSplitter1);
    pnlLeftTree->setObjectName(QStringLiteral("pnlLeftTree"));
    auto *layout = new QVBoxLayout(pnlLeftTree);
    layout->setContentsMargins(0, 0, 0, 0);
    splLeftTree = new QSplitter(Qt::Vertical, pnlLeftTree);
    splLeftTree->setObjectName(QStringLiteral("splLeftTree"));
    splLeftTree->setHandleWidth(2);
    splLeftTree->setChildrenCollapsible(false);
    layout->addWidget(splLeftTree);

    pnlObject = new QWidget(splLeftTree);
    pnlObject->setObjectName(QStringLiteral("pnlObject"));
    auto *objectLayout = new QVBoxLayout(pnlObject);
    objectLayout->setContentsMargins(0, 0, 0, 0);
    dxObject = newTree(pnlObject, "dxObject", QStringLiteral("テーブル、ビュー一覧"));
    dxObject->setAllColumnsShowFocus(true);
    objectLayout->addWidget(dxObject);
    dxQueryFile = newTree(splLeftTree, "dxQueryFile", QStringLiteral("クエリファイル一覧"));
    splLeftTree->addWidget(pnlObject);
    splLeftTree->addWidget(dxQueryFile);
    splLeftTree->setStretchFactor(0, 0);
    splLeftTree->setStretchFactor(1, 1);
}

void TfmQueryBuilder::buildPages()
{
    pgcBuilder = new QTabWidget(cxSplitter1);
    pgcBuilder->setObjectName(QStringLiteral("pgcBuilder"));
    auto page = [this](const char *name, const QString &caption) {
        auto *tab = new QWidget(pgcBuilder);
        tab->setObjectName(QLatin1String(name));
        pgcBuilder->addTab(tab, caption);
        return tab;
    };
    tabFrom = page("tabFrom", QStringLiteral("抽出テーブル"));
    tabSelect = page("tabSelect", QStringLiteral("抽出フィールド"));
    tabWhere = page("tabWhere", QStringLiteral("抽出条件"));
    tabOrder = page("tabOrder", QStringLiteral("並び替え"));
    tabSQL2 = page("tabSQL2", QStringLiteral("SQL"));
    pgcBuilder->setCurrentWidget(tabFrom);

    // "抽出テーブル": the FROM panel above the JOIN panel.
    auto *fromLayout = new QVBoxLayout(tabFrom);
    fromLayout->setContentsMargins(0, 0, 0, 0);
    splSQL3 = new QSplitter(Qt::Vertical, tabFrom);
    splSQL3->setObjectName(QStringLiteral("splSQL3"));
    splSQL3->setChildrenCollapsible(false);
    fromLayout->addWidget(splSQL3);
    pnlFrom1 = new QWidget(splSQL3);
    pnlFrom1->setObjectName(QStringLiteral("pnlFrom1"));
    QVBoxLayout *from = pageLayout(pnlFrom1);
    QHBoxLayout *row = buttonRow(from);
    btnAddFrom =
        speedButton(pnlFrom1, "btnAddFrom", QStringLiteral("テーブルを追加します"), QStyle::SP_FileIcon);
    btnDelFrom =
        speedButton(pnlFrom1, "btnDelFrom", QStringLiteral("テーブルを削除します"), QStyle::SP_TrashIcon);
    btnUpFrom = speedButton(pnlFrom1, "btnUpFrom", QStringLiteral("上へ移動します"), QStyle::SP_ArrowUp);
    btnDownFrom =
        speedButton(pnlFrom1, "btnDownFrom", QStringLiteral("下へ移動します"), QStyle::SP_ArrowDown);
    btnClearFrom = speedButton(pnlFrom1, "btnClearFrom", QStringLiteral("テーブルをクリア"),
                               QStyle::SP_DialogResetButton);
    for (QToolButton *b : {btnAddFrom, btnDelFrom, btnUpFrom, btnDownFrom, btnClearFrom})
        row->addWidget(b);
    row->addStretch(1);
    dxFrom = newGrid(pnlFrom1, "dxFrom");
    from->addWidget(dxFrom, 1);

    pnlJoin = new QWidget(splSQL3);
    pnlJoin->setObjectName(QStringLiteral("pnlJoin"));
    auto *joinOuter = new QVBoxLayout(pnlJoin);
    joinOuter->setContentsMargins(4, 0, 4, 4);
    grpJoin = new QGroupBox(QStringLiteral(" テーブル結合 "), pnlJoin);
    grpJoin->setObjectName(QStringLiteral("grpJoin"));
    joinOuter->addWidget(grpJoin);
    QVBoxLayout *join = pageLayout(grpJoin);
    row = buttonRow(join);
    btnAddJoin =
        speedButton(grpJoin, "btnAddJoin", QStringLiteral("結合条件を追加します"), QStyle::SP_FileIcon);
    btnDelJoin =
        speedButton(grpJoin, "btnDelJoin", QStringLiteral("結合条件を削除します"), QStyle::SP_TrashIcon);
    btnJoinCol = speedButton(grpJoin, "btnJoinCol", QStringLiteral("結合条件にフィールドを追加します"),
                             QStyle::SP_ArrowRight);
    btnUpJoin = speedButton(grpJoin, "btnUpJoin", QStringLiteral("上へ移動します"), QStyle::SP_ArrowUp);
    btnDownJoin = speedButton(grpJoin, "btnDownJoin", QStringLiteral("下へ移動します"), QStyle::SP_ArrowDown);
    btnLeftRight = speedButton(grpJoin, "btnLeftRight", QStringLiteral("左辺と右辺を入れ替えます"),
                               QStyle::SP_BrowserReload);
    btnClearJoin = speedButton(grpJoin, "btnClearJoin", QStringLiteral("結合条件をクリア"),
                               QStyle::SP_DialogResetButton);
    for (QToolButton *b :
         {btnAddJoin, btnDelJoin, btnJoinCol, btnUpJoin, btnDownJoin, btnLeftRight, btnClearJoin})
        row->addWidget(b);
    row->addStretch(1);
    dxJoin = newGrid(grpJoin, "dxJoin");
    dxJoin->setRootIsDecorated(true);
    join->addWidget(dxJoin, 1);
    splSQL3->addWidget(pnlFrom1);
    splSQL3->addWidget(pnlJoin);
    splSQL3->setStretchFactor(0, 0);
    splSQL3->setStretchFactor(1, 1);

    // "抽出フィールド"
    QVBoxLayout *select = pageLayout(tabSelect);
    row = buttonRow(select);
    btnAddCol =
        speedButton(tabSelect, "btnAddCol", QStringLiteral("フィールドを追加します"), QStyle::SP_FileIcon);
    btnDelCol =
        speedButton(tabSelect, "btnDelCol", QStringLiteral("フィールドを削除します"), QStyle::SP_TrashIcon);
    btnUpCol = speedButton(tabSelect, "btnUpCol", QStringLiteral("上へ移動します"), QStyle::SP_ArrowUp);
    btnDownCol = speedButton(tabSelect, "btnDownCol", QStringLiteral("下へ移動します"), QStyle::SP_ArrowDown);
    btnClearCol = speedButton(tabSelect, "btnClearCol", QStringLiteral("フィールドをクリア"),
                              QStyle::SP_DialogResetButton);
    for (QToolButton *b : {btnAddCol, btnDelCol, btnUpCol, btnDownCol, btnClearCol})
        row->addWidget(b);
    row->addSpacing(12);
    cbDistinct = new QCheckBox(QStringLiteral("重複データを除く"), tabSelect);
    cbDistinct->setObjectName(QStringLiteral("cbDistinct"));
    row->addWidget(cbDistinct);
    row->addStretch(1);
    dxSelect = newGrid(tabSelect, "dxSelect");
    select->addWidget(dxSelect, 1);

    // "抽出条件"
    QVBoxLayout *where = pageLayout(tabWhere);
    row = buttonRow(where);
    btnAddWhere =
        speedButton(tabWhere, "btnAddWhere", QStringLiteral("抽出条件を追加します"), QStyle::SP_FileIcon);
    btnDelWhere =
        speedButton(tabWhere, "btnDelWhere", QStringLiteral("抽出条件を削除します"), QStyle::SP_TrashIcon);
    btnAddWhereChild = speedButton(tabWhere, "btnAddWhereChild",
                                   QStringLiteral("選択ﾌｨｰﾙﾄﾞに抽出条件を追加します"), QStyle::SP_ArrowRight);
    btnUpWhere = speedButton(tabWhere, "btnUpWhere", QStringLiteral("上へ移動します"), QStyle::SP_ArrowUp);
    btnDownWhere =
        speedButton(tabWhere, "btnDownWhere", QStringLiteral("下へ移動します"), QStyle::SP_ArrowDown);
    btnClearWhere = speedButton(tabWhere, "btnClearWhere", QStringLiteral("抽出条件をクリア"),
                                QStyle::SP_DialogResetButton);
    for (QToolButton *b :
         {btnAddWhere, btnDelWhere, btnAddWhereChild, btnUpWhere, btnDownWhere, btnClearWhere})
        row->addWidget(b);
    row->addStretch(1);
    dxWhere = newGrid(tabWhere, "dxWhere");
    where->addWidget(dxWhere, 1);

    // "並び替え"
    QVBoxLayout *order = pageLayout(tabOrder);
    row = buttonRow(order);
    btnAddOrder =
        speedButton(tabOrder, "btnAddOrder", QStringLiteral("フィールドを追加します"), QStyle::SP_FileIcon);
    btnDelOrder =
        speedButton(tabOrder, "btnDelOrder", QStringLiteral("フィールドを削除します"), QStyle::SP_TrashIcon);
    btnUpOrder = speedButton(tabOrder, "btnUpOrder", QStringLiteral("上へ移動します"), QStyle::SP_ArrowUp);
    btnDownOrder =
        speedButton(tabOrder, "btnDownOrder", QStringLiteral("下へ移動します"), QStyle::SP_ArrowDown);
    btnClearOrder = speedButton(tabOrder, "btnClearOrder", QStringLiteral("並び替えをクリア"),
                                QStyle::SP_DialogResetButton);
    for (QToolButton *b : {btnAddOrder, btnDelOrder, btnUpOrder, btnDownOrder, btnClearOrder})
        row->addWidget(b);
    row->addStretch(1);
    dxOrder = newGrid(tabOrder, "dxOrder");
    order->addWidget(dxOrder, 1);

    // "SQL": 4 of FormCreate.
    auto *sqlLayout = new QVBoxLayout(tabSQL2);
    sqlLayout->setContentsMargins(0, 0, 0, 0);
    edtBuildSQL = new QsciScintilla(tabSQL2);
    edtBuildSQL->setObjectName(QStringLiteral("edtBuildSQL"));
    edtBuildSQL->setUtf8(true);
    edtBuildSQL->setEolMode(QsciScintilla::EolWindows);
    edtBuildSQL->setMarginType(0, QsciScintilla::NumberMargin);
    edtBuildSQL->setMarginType(1, QsciScintilla::SymbolMargin);
    applySavedEditorSettings(edtBuildSQL);
    edtBuildSQL->setLexer(SQLParserDef());
    edtBuildSQL->setFont(InstalledFonts::font(QStringLiteral("ＭＳ ゴシック"), 10));
    edtBuildSQL->setReadOnly(true);
    sqlLayout->addWidget(edtBuildSQL);
}

// ---- showing and sizing ----

TfmQueryBuilder::PanelSizes TfmQueryBuilder::panelSizes() const
{
    if (!m_laidOut)
        return m_createdPanelSizes;
    return PanelSizes{pnlObject->height(), pnlLeftTree->width(), pnlFrom1->height()};
}

void TfmQueryBuilder::showEvent(QShowEvent *event)
{
    m_laidOut = true;
    QMainWindow::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfmQueryBuilder::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TfmQueryBuilder::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        UpdateWorksheetCommands();
}

void TfmQueryBuilder::FormShow()
{
    // The object tree is read anew from the active worksheet at every showing.
    dxObject->clear();
    QueryWorksheet *worksheet = activeQueryWorksheet();
    ConnectionContext *context = activeConnectionContext();
    const QString loginUser = context ? context->loginUser() : QString();
    // Nothing is read without a worksheet, and the schema list stays as it was.
    if (worksheet) {
        QStringList schemas;
        for (const QString &name : worksheet->objectTreeRootNames()) {
            if (name == QLatin1String("PUBLIC"))
                continue;
            auto *schema = new QTreeWidgetItem(dxObject);
            schema->setText(dxObjName, name);
            schema->setText(dxObjType, QStringLiteral("SCHEMA"));
            auto *tables = new QTreeWidgetItem(schema);
            tables->setText(dxObjName, QStringLiteral("テーブル"));
            tables->setText(dxObjType, QStringLiteral("TABLE"));
            auto *views = new QTreeWidgetItem(schema);
            views->setText(dxObjName, QStringLiteral("ビュー"));
            views->setText(dxObjType, QStringLiteral("VIEW"));
            // The placeholder: an empty name, read in place on the first expansion.
            for (QTreeWidgetItem *folder : {tables, views}) {
                auto *placeholder = new QTreeWidgetItem(folder);
                placeholder->setText(dxObjType, folder->text(dxObjType));
                updateObjectImage(folder);
            }
            if (name == loginUser) {
                // Drawn blue while not selected: a selected row takes the highlight's text colour.
                schema->setData(dxObjName, Qt::UserRole, true);
                schema->setForeground(dxObjName, QColor(Qt::blue));
                schema->setExpanded(true);
            }
            updateObjectImage(schema);
            schemas << name;
        }
        m_model->setFromSchemaList(schemas);
    }
    // The first node, in the order shown, whose name begins with the login user's.
    if (!loginUser.isEmpty()) {
        for (QTreeWidgetItemIterator it(dxObject); *it; ++it) {
            if ((*it)->text(dxObjName).startsWith(loginUser, Qt::CaseInsensitive)) {
                dxObject->setCurrentItem(*it);
                break;
            }
        }
    }
    // With one table or none there is nothing to join.
    if (m_model->query().from.size() <= 1)
        UpdateJoinPanel();
    UpdateWorksheetCommands();
}

void TfmQueryBuilder::FormResize()
{
    AdjustEditorScrollBars(edtBuildSQL);
}

void TfmQueryBuilder::dxEndClick()
{
    hide();
}

void TfmQueryBuilder::UpdateJoinPanel()
{
    if (m_model->query().from.size() < 2) {
        pnlJoin->hide();
        dxJoinCol->setEnabled(false);
        return;
    }
    pnlJoin->show();
    const int total = tabFrom->height();
    const int half = total / 2;
    splSQL3->setSizes({half, std::max(0, total - half - splSQL3->handleWidth())});
    dxJoinCol->setEnabled(true);
}

void TfmQueryBuilder::UpdateWorksheetCommands()
{
    const bool open = activeQueryWorksheet() != nullptr;
    dxExecute->setEnabled(open);
    dxSetSQL1->setEnabled(open);
}
