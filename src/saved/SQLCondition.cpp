#include "saved/SQLCondition.h"

#include "core/ApplicationErrors.h"
#include "core/Settings.h"
#include "core/ShellWindow.h"
#include "dictionary/DictStatements.h"
#include "editor/EditorEscape.h"
#include "editor/EditorScrollBars.h"
#include "editor/SqlLexer.h"
#include "oradb/OraDbError.h"
#include "oradb/OraQuery.h"
#include "platform/Desktop.h"
#include "platform/InstalledFonts.h"
#include "platform/MessageBoxes.h"
#include "saved/ConditionFiles.h"
#include "saved/ConditionSql.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

TfmSQLCondition *fmSQLCondition = nullptr;

using ConditionGrid::OrderModel;
using ConditionGrid::WhereModel;

namespace {

const QString kSizeKey = QStringLiteral("SQLCondition");
const QString kFormName = QStringLiteral("fmSQLCondition");
constexpr int kDefaultHeight = 559;
constexpr int kDefaultWidth = 628;
// The value column of tabs made at opening, and of tabs added later.
constexpr int kValueWidthAtOpening = 154;
constexpr int kValueWidthAdded = 160;
constexpr int kSqlPaneHeight = 130;

QString saveFailed(const QString &reason)
{
    return QStringLiteral("表示条件をファイルに保存できませんでした。\n") + reason;
}

QToolButton *speedButton(QAction *action, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    button->setFixedSize(20, 20);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return button;
}

int levelOf(const QTreeWidgetItem *item)
{
    int level = 0;
    for (const QTreeWidgetItem *up = item; up && up->parent(); up = up->parent())
        ++level;
    return level;
}

// A frame " 表示条件 " or " 表示順 " with its speed buttons above its grid.
QGroupBox *gridFrame(const QString &caption, QWidget *panel, const QList<QToolButton **> &buttons,
                     const QList<QAction *> &actions, ConditionGrid::GridView *grid)
{
    auto *outer = new QVBoxLayout(panel);
    outer->setContentsMargins(4, 4, 4, 4);
    auto *box = new QGroupBox(caption, panel);
    outer->addWidget(box);
    auto *inner = new QVBoxLayout(box);
    inner->setContentsMargins(8, 6, 8, 8);
    inner->setSpacing(4);
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        *buttons[i] = speedButton(actions[i], box);
        row->addWidget(*buttons[i]);
    }
    row->addStretch(1);
    inner->addLayout(row);
    grid->setParent(box);
    inner->addWidget(grid, 1);
    // A new parent hides a widget until it is shown again.
    grid->show();
    return box;
}

} // namespace

// ---- one tab ----

ConditionTab::ConditionTab(QWidget *parent) : QWidget(parent)
{
    TabFileLabel = new QLabel(this);
    TabFileLabel->setVisible(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    OrderSplitter = new QSplitter(Qt::Vertical, this);
    OrderSplitter->setChildrenCollapsible(false);
    layout->addWidget(OrderSplitter);
    WherePanel = new QWidget(OrderSplitter);
    OrderPanel = new QWidget(OrderSplitter);
    OrderSplitter->addWidget(WherePanel);
    OrderSplitter->addWidget(OrderPanel);
    OrderSplitter->setStretchFactor(0, 1);
    OrderSplitter->setStretchFactor(1, 0);
    OrderPanel->resize(OrderPanel->width(), 160);
    OrderSplitter->setSizes({300, 160});

    WhereGrid = new ConditionGrid::GridView(this);
    WhereGrid->setObjectName(QStringLiteral("WhereGrid"));
    WhereModel = new ConditionGrid::WhereModel(WhereGrid);
    WhereGrid->setModel(WhereModel);
    OrderGrid = new ConditionGrid::GridView(this);
    OrderGrid->setObjectName(QStringLiteral("OrderGrid"));
    OrderModel = new ConditionGrid::OrderModel(OrderGrid);
    OrderGrid->setModel(OrderModel);

    WhereConnectorColumn = new ConditionGrid::CodeDelegate(ConditionGrid::connectorCodes(), WhereGrid);
    WhereFieldColumn = new ConditionGrid::PickDelegate([this] { return FieldItems; }, false, WhereGrid);
    WhereOperatorColumn = new ConditionGrid::CodeDelegate(ConditionGrid::operatorCodes(), WhereGrid);
    WhereValueColumn = new ConditionGrid::PickDelegate([this] { return RecentValues; }, true, WhereGrid);
    WhereGrid->setItemDelegateForColumn(ConditionGrid::WhereModel::Connector, WhereConnectorColumn);
    WhereGrid->setItemDelegateForColumn(ConditionGrid::WhereModel::Field, WhereFieldColumn);
    WhereGrid->setItemDelegateForColumn(ConditionGrid::WhereModel::Operator, WhereOperatorColumn);
    WhereGrid->setItemDelegateForColumn(ConditionGrid::WhereModel::Value, WhereValueColumn);
    WhereGrid->setColumnHidden(WhereNodeNoColumn, true);

    OrderFieldColumn = new ConditionGrid::PickDelegate([this] { return FieldItems; }, false, OrderGrid);
    OrderSortColumn = new ConditionGrid::CodeDelegate(ConditionGrid::sortKindCodes(), OrderGrid);
    OrderNullColumn = new ConditionGrid::CodeDelegate(ConditionGrid::sortNullCodes(), OrderGrid);
    OrderGrid->setItemDelegateForColumn(ConditionGrid::OrderModel::Field, OrderFieldColumn);
    OrderGrid->setItemDelegateForColumn(ConditionGrid::OrderModel::SortKind, OrderSortColumn);
    OrderGrid->setItemDelegateForColumn(ConditionGrid::OrderModel::SortNull, OrderNullColumn);
    OrderGrid->setColumnHidden(ConditionGrid::OrderModel::SortNull, true);

    const QFont gridFont = InstalledFonts::font(QStringLiteral("MS UI Gothic"), 10);
    for (ConditionGrid::GridView *grid : {WhereGrid, OrderGrid}) {
        grid->setFont(gridFont);
        grid->header()->setFont(gridFont);
        // Tab posts the cell and goes on to the next one, as in the program's other grids.
        grid->setTabKeyNavigation(true);
    }
    WhereGrid->setColumnWidth(ConditionGrid::WhereModel::Connector, 59);
    WhereGrid->setColumnWidth(ConditionGrid::WhereModel::Field, 142);
    WhereGrid->setColumnWidth(ConditionGrid::WhereModel::Operator, 84);
    WhereGrid->setColumnWidth(ConditionGrid::WhereModel::Value, kValueWidthAtOpening);
    OrderGrid->setColumnWidth(ConditionGrid::OrderModel::Field, 142);
    OrderGrid->setColumnWidth(ConditionGrid::OrderModel::SortKind, 66);
    OrderGrid->setColumnWidth(ConditionGrid::OrderModel::SortNull, 84);
}

Conditions::TabContent ConditionTab::content() const
{
    Conditions::TabContent content;
    content.where = WhereModel->rows();
    content.order = OrderModel->rows();
    content.recentValues = RecentValues;
    return content;
}

void ConditionTab::setContent(const Conditions::TabContent &content)
{
    WhereModel->setRows(content.where);
    OrderModel->setRows(content.order);
    RecentValues = content.recentValues;
    WhereGrid->expandAll();
    // The first row is focused, as the grid focuses its first node when it is filled.
    if (WhereModel->rowCount() > 0)
        WhereGrid->setCurrentIndex(WhereModel->index(0, ConditionGrid::WhereModel::Field));
}

void ConditionTab::endEdits()
{
    WhereGrid->endEdit();
    OrderGrid->endEdit();
}

// ---- the dialog ----

TfmSQLCondition::TfmSQLCondition(const ConditionTarget &target, QWidget *parent)
    : QDialog(parent), m_target(target)
{
    setObjectName(QStringLiteral("fmSQLCondition"));
    setModal(true);
    PendingSQL.clear();
    buildForm();
    if (ShellWindow *shell = ShellWindow::current())
        shell->applyMenuLookTo(this);
    // The table or view the conditions are for.
    ObjectOwner = target.owner;
    ObjectName = target.name;
    IsView = target.kind != QLatin1String("TABLE");
    setWindowTitle(QStringLiteral("表示条件 - ") + ObjectOwner + u'.' + ObjectName);
    // The folders are made by the first save.
    ConditionFolder =
        ConditionFiles::conditionFolder(target.host, target.sid, ObjectOwner, ObjectName, IsView);
    // The condition files saved for the object so far, one tab each.
    const QStringList files =
        ConditionFolder.isEmpty() ? QStringList() : ConditionFiles::discover(ConditionFolder);
    loadColumns();
    m_building = true;
    for (qsizetype i = 0; i < files.size(); ++i)
        createTab(QStringLiteral("クエリー ") + QString::number(i + 1), files[i], kValueWidthAtOpening);
    // No file yet: one empty tab.
    if (!m_tabs.isEmpty()) {
        LoadConditions();
    } else {
        ConditionTab *tab = createTab(QStringLiteral("クエリー 1"), QString(), kValueWidthAtOpening);
        tab->setContent(Conditions::newTabContent());
        fitConnector(tab);
    }
    m_building = false;
    dxSort1Click(0);
    const WindowSize size = readWindowSize(kSizeKey, kFormName, kDefaultHeight, kDefaultWidth);
    resize(size.width > 0 ? size.width : kDefaultWidth, size.height > 0 ? size.height : kDefaultHeight);
    if (size.maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    AdjustEditorScrollBars(edtBuildSQL);
}

TfmSQLCondition::~TfmSQLCondition()
{
    if (fmSQLCondition == this)
        fmSQLCondition = nullptr;
}

void TfmSQLCondition::buildForm()
{
    setFont(InstalledFonts::font(QStringLiteral("MS UI Gothic"), 9));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);

    auto action = [this](const char *name, const QString &caption, QStyle::StandardPixmap glyph) {
        auto *a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        if (glyph != QStyle::SP_CustomBase)
            a->setIcon(Desktop::standardIcon(style(), glyph));
        return a;
    };
    dxAddTab = action("dxAddTab", QStringLiteral("クエリータブを追加"), QStyle::SP_FileDialogNewFolder);
    dxDelTab = action("dxDelTab", QStringLiteral("クエリータブを削除"), QStyle::SP_DialogDiscardButton);
    dxShowSQL = action("dxShowSQL", QStringLiteral("SQL表示"), QStyle::SP_CustomBase);
    dxCopy = action("dxCopy", QStringLiteral("表示条件をコピー"), QStyle::SP_CustomBase);
    dxPaste = action("dxPaste", QStringLiteral("表示条件を貼り付け"), QStyle::SP_CustomBase);
    dxAddWhere = action("dxAddWhere", QStringLiteral("条件を追加"), QStyle::SP_FileIcon);
    dxDelWhere = action("dxDelWhere", QStringLiteral("条件を削除"), QStyle::SP_TrashIcon);
    dxAddWhereChild =
        action("dxAddWhereChild", QStringLiteral("選択フィールドに条件を追加"), QStyle::SP_ArrowRight);
    dxUpWhere = action("dxUpWhere", QString(), QStyle::SP_ArrowUp);
    dxDownWhere = action("dxDownWhere", QString(), QStyle::SP_ArrowDown);
    dxAddOrder = action("dxAddOrder", QStringLiteral("表示順を追加"), QStyle::SP_FileIcon);
    dxDelOrder = action("dxDelOrder", QStringLiteral("表示順を削除"), QStyle::SP_TrashIcon);
    dxUpOrder = action("dxUpOrder", QString(), QStyle::SP_ArrowUp);
    dxDownOrder = action("dxDownOrder", QString(), QStyle::SP_ArrowDown);
    dxToWhere = action("dxToWhere", QStringLiteral("表示条件へ追加"), QStyle::SP_CustomBase);
    dxToOrder = action("dxToOrder", QStringLiteral("表示順へ追加"), QStyle::SP_CustomBase);
    dxSort1 = action("dxSort1", QStringLiteral("名前でソート"), QStyle::SP_CustomBase);
    dxSort2 = action("dxSort2", QStringLiteral("IDでソート"), QStyle::SP_CustomBase);
    dxSort2->setData(1);
    dxUpWhere->setToolTip(QStringLiteral("上へ移動"));
    dxDownWhere->setToolTip(QStringLiteral("下へ移動"));
    dxUpOrder->setToolTip(QStringLiteral("上へ移動"));
    dxDownOrder->setToolTip(QStringLiteral("下へ移動"));

    connect(dxAddTab, &QAction::triggered, this, &TfmSQLCondition::dxAddTabClick);
    connect(dxDelTab, &QAction::triggered, this, &TfmSQLCondition::dxDelTabClick);
    connect(dxShowSQL, &QAction::triggered, this, &TfmSQLCondition::dxShowSQLClick);
    connect(dxCopy, &QAction::triggered, this, &TfmSQLCondition::dxCopyClick);
    connect(dxPaste, &QAction::triggered, this, &TfmSQLCondition::dxPasteClick);
    connect(dxAddWhere, &QAction::triggered, this, &TfmSQLCondition::dxAddWhereClick);
    connect(dxDelWhere, &QAction::triggered, this, &TfmSQLCondition::dxDelWhereClick);
    connect(dxAddWhereChild, &QAction::triggered, this, &TfmSQLCondition::dxAddWhereChildClick);
    connect(dxUpWhere, &QAction::triggered, this, &TfmSQLCondition::dxUpWhereClick);
    connect(dxDownWhere, &QAction::triggered, this, &TfmSQLCondition::dxDownWhereClick);
    connect(dxAddOrder, &QAction::triggered, this, &TfmSQLCondition::dxAddOrderClick);
    connect(dxDelOrder, &QAction::triggered, this, &TfmSQLCondition::dxDelOrderClick);
    connect(dxUpOrder, &QAction::triggered, this, &TfmSQLCondition::dxUpOrderClick);
    connect(dxDownOrder, &QAction::triggered, this, &TfmSQLCondition::dxDownOrderClick);
    connect(dxToWhere, &QAction::triggered, this, &TfmSQLCondition::dxToWhereClick);
    connect(dxToOrder, &QAction::triggered, this, &TfmSQLCondition::dxToOrderClick);
    connect(dxSort1, &QAction::triggered, this, [this] { dxSort1Click(0); });
    connect(dxSort2, &QAction::triggered, this, [this] { dxSort1Click(1); });

    // The bar "クエリー"; the bar "表示条件" (クエリー(&Q), SQL表示) is never shown.
    dxSqlConditionMenu = new QToolBar(QStringLiteral("クエリー"), this);
    dxSqlConditionMenu->setObjectName(QStringLiteral("dxSqlConditionMenu"));
    dxSqlConditionMenu->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    dxSqlConditionMenu->setIconSize(QSize(16, 16));
    dxSqlConditionMenu->addAction(dxAddTab);
    dxSqlConditionMenu->addAction(dxDelTab);
    layout->addWidget(dxSqlConditionMenu);

    splBuildSQL = new QSplitter(Qt::Vertical, this);
    splBuildSQL->setObjectName(QStringLiteral("splBuildSQL"));
    splBuildSQL->setChildrenCollapsible(false);
    layout->addWidget(splBuildSQL, 1);

    splColList = new QSplitter(Qt::Horizontal, splBuildSQL);
    splColList->setObjectName(QStringLiteral("splColList"));
    splColList->setChildrenCollapsible(false);
    pnlColList = new QWidget(splColList);
    pnlColList->setObjectName(QStringLiteral("pnlColList"));
    auto *colLayout = new QVBoxLayout(pnlColList);
    colLayout->setContentsMargins(0, 0, 0, 0);
    dxColList = new QTreeWidget(pnlColList);
    dxColList->setObjectName(QStringLiteral("dxColList"));
    dxColList->setColumnCount(2);
    dxColList->setHeaderHidden(true);
    dxColList->setColumnHidden(dxColID, true);
    dxColList->header()->setStretchLastSection(false);
    dxColList->header()->setSectionResizeMode(dxColName, QHeaderView::Stretch);
    dxColList->setFont(InstalledFonts::font(QStringLiteral("MS UI Gothic"), 10));
    dxColList->setDragEnabled(true);
    dxColList->setDragDropMode(QAbstractItemView::DragOnly);
    dxColList->setUniformRowHeights(true);
    dxColList->setStyleSheet(QStringLiteral("QTreeView::item { height: 18px; }"));
    colLayout->addWidget(dxColList);
    pgcQuery = new QTabWidget(splColList);
    pgcQuery->setObjectName(QStringLiteral("pgcQuery"));
    splColList->addWidget(pnlColList);
    splColList->addWidget(pgcQuery);
    splColList->setStretchFactor(0, 0);
    splColList->setStretchFactor(1, 1);
    splColList->setSizes({128, 480});

    pnlBuildSQL = new QGroupBox(QStringLiteral(" SQL "), splBuildSQL);
    pnlBuildSQL->setObjectName(QStringLiteral("pnlBuildSQL"));
    auto *sqlLayout = new QVBoxLayout(pnlBuildSQL);
    sqlLayout->setContentsMargins(4, 4, 4, 4);
    edtBuildSQL = new QsciScintilla(pnlBuildSQL);
    edtBuildSQL->setObjectName(QStringLiteral("edtBuildSQL"));
    edtBuildSQL->setReadOnly(true);
    edtBuildSQL->setLexer(SQLParser());
    edtBuildSQL->setFont(InstalledFonts::font(QStringLiteral("ＭＳ ゴシック"), 10));
    edtBuildSQL->setMarginWidth(0, 0);
    edtBuildSQL->setMarginWidth(1, 2);
    edtBuildSQL->setEolMode(QsciScintilla::EolWindows);
    // Esc closes the dialog, as in its other controls.
    letEscapeReachWindow(edtBuildSQL);
    sqlLayout->addWidget(edtBuildSQL);
    splBuildSQL->addWidget(splColList);
    splBuildSQL->addWidget(pnlBuildSQL);
    splBuildSQL->setStretchFactor(0, 1);
    splBuildSQL->setStretchFactor(1, 0);
    pnlBuildSQL->setVisible(false);
    connect(splBuildSQL, &QSplitter::splitterMoved, this, [this] { AdjustEditorScrollBars(edtBuildSQL); });

    pnlButton = new QWidget(this);
    pnlButton->setObjectName(QStringLiteral("pnlButton"));
    auto *buttons = new QHBoxLayout(pnlButton);
    buttons->setContentsMargins(0, 4, 0, 0);
    btnShowSQL = new QPushButton(QStringLiteral("SQL表示"), pnlButton);
    btnShowSQL->setObjectName(QStringLiteral("btnShowSQL"));
    btnShowSQL->setAutoDefault(false);
    btnOK = new QPushButton(QStringLiteral("実行"), pnlButton);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("キャンセル"), pnlButton);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    buttons->addWidget(btnShowSQL);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addWidget(pnlButton);
    connect(btnShowSQL, &QPushButton::clicked, this, &TfmSQLCondition::dxShowSQLClick);
    connect(btnOK, &QPushButton::clicked, this, &TfmSQLCondition::dxExecuteClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfmSQLCondition::btnCancelClick);

    // F8 anywhere in the dialog executes, as "実行" does.
    auto *f8 = new QShortcut(QKeySequence(Qt::Key_F8), this);
    f8->setContext(Qt::WindowShortcut);
    connect(f8, &QShortcut::activated, btnOK, &QPushButton::click);

    dxSqlConditionPopup = new QMenu(this);
    dxSqlConditionPopup->setObjectName(QStringLiteral("dxSqlConditionPopup"));
    dxSqlConditionPopup->addAction(dxCopy);
    dxSqlConditionPopup->addAction(dxPaste);
    dxSqlConditionPopup->addSeparator();
    dxSqlConditionPopup->addAction(dxAddTab);
    dxSqlConditionPopup->addAction(dxDelTab);
    dxSqlConditionPopup->addSeparator();
    dxSqlConditionPopup->addAction(dxAddWhere);
    dxSqlConditionPopup->addAction(dxDelWhere);
    dxSqlConditionPopup->addAction(dxAddWhereChild);
    dxSqlConditionPopup->addSeparator();
    dxSqlConditionPopup->addAction(dxAddOrder);
    dxSqlConditionPopup->addAction(dxDelOrder);

    dxColListPopup = new QMenu(this);
    dxColListPopup->setObjectName(QStringLiteral("dxColListPopup"));
    dxColListPopup->addAction(dxToWhere);
    dxColListPopup->addAction(dxToOrder);
    dxColListPopup->addSeparator();
    dxColListPopup->addAction(dxSort1);
    dxColListPopup->addAction(dxSort2);

    connect(pgcQuery, &QTabWidget::currentChanged, this, &TfmSQLCondition::pgcQueryChange);
    connect(dxColList, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (levelOf(item) == 1)
            dxToWhereClick();
    });
    auto stateImage = [this](QTreeWidgetItem *item) {
        if (levelOf(item) == 0)
            item->setIcon(dxColName,
                          Desktop::standardIcon(style(), item->isExpanded() && item->childCount() > 0
                                                             ? QStyle::SP_DirOpenIcon
                                                             : QStyle::SP_DirClosedIcon));
    };
    connect(dxColList, &QTreeWidget::itemExpanded, this, stateImage);
    connect(dxColList, &QTreeWidget::itemCollapsed, this, stateImage);
    dxColList->viewport()->installEventFilter(this);
}

void TfmSQLCondition::loadColumns()
{
    auto *root = new QTreeWidgetItem(dxColList, {QStringLiteral("フィールド")});
    root->setFlags(root->flags() & ~Qt::ItemIsDragEnabled);
    OraQuery *query = m_target.dictQuery;
    if (query) {
        const dict::DictStatement statement = dict::columnsWithIds(ObjectOwner, ObjectName);
        query->close();
        query->setSql(statement.dba);
        try {
            query->open();
        } catch (const OraDbException &) {
            query->close();
            query->setSql(statement.all);
            query->open();
        }
        for (int r = 0; r < query->recordCount(); ++r) {
            auto *item = new QTreeWidgetItem(root, {query->displayText(r, 0), query->displayText(r, 1)});
            item->setIcon(dxColName, Desktop::standardIcon(style(), QStyle::SP_FileIcon));
            m_columnNames.append(item->text(dxColName));
        }
        query->close();
    }
    root->setExpanded(true);
    root->setIcon(dxColName,
                  Desktop::standardIcon(style(), root->childCount() > 0 ? QStyle::SP_DirOpenIcon
                                                                        : QStyle::SP_DirClosedIcon));
    dxColList->setCurrentItem(root);
}

ConditionTab *TfmSQLCondition::createTab(const QString &caption, const QString &fileName, int valueWidth)
{
    auto *tab = new ConditionTab(pgcQuery);
    tab->TabFileLabel->setText(fileName);
    tab->FieldItems = m_columnNames;
    tab->WhereGrid->setColumnWidth(WhereModel::Value, valueWidth);
    // A field name shows whole: the field columns keep their width at the least and
    // grow to the longest name with the drop-down's button beside it.
    const QFontMetrics metrics(tab->WhereGrid->font());
    int longest = 0;
    for (const QString &name : std::as_const(m_columnNames))
        longest = std::max(longest, metrics.horizontalAdvance(name));
    const int button = tab->WhereGrid->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 12;
    for (ConditionGrid::GridView *grid : {tab->WhereGrid, tab->OrderGrid}) {
        const int column = grid == tab->WhereGrid ? int(WhereModel::Field) : int(OrderModel::Field);
        grid->setColumnWidth(column, std::max(grid->columnWidth(column), longest + button));
    }
    gridFrame(QStringLiteral(" 表示条件 "), tab->WherePanel,
              {&tab->WhereAddButton, &tab->WhereDeleteButton, &tab->WhereAddChildButton, &tab->WhereUpButton,
               &tab->WhereDownButton},
              {dxAddWhere, dxDelWhere, dxAddWhereChild, dxUpWhere, dxDownWhere}, tab->WhereGrid);
    tab->WhereGroupBox = static_cast<QGroupBox *>(tab->WhereGrid->parentWidget());
    gridFrame(QStringLiteral(" 表示順 "), tab->OrderPanel,
              {&tab->OrderAddButton, &tab->OrderDeleteButton, &tab->OrderUpButton, &tab->OrderDownButton},
              {dxAddOrder, dxDelOrder, dxUpOrder, dxDownOrder}, tab->OrderGrid);
    tab->OrderGroupBox = static_cast<QGroupBox *>(tab->OrderGrid->parentWidget());

    auto refused = [this](const QString &message) {
        // After the editor has closed: a box inside its commit would pull the focus
        // from the editor being closed.
        QMetaObject::invokeMethod(
            this, [this, message] { MessageBoxes::warning(this, message); }, Qt::QueuedConnection);
    };
    tab->WhereModel->setRefusalSink(refused);
    tab->OrderModel->setRefusalSink(refused);
    connect(tab->WhereModel, &WhereModel::cellEdited, this,
            [this](const QModelIndex &index) { WhereGridEdited(index); });
    connect(tab->OrderModel, &OrderModel::cellEdited, this, [this] { OrderGridEdited(); });
    connect(tab->WhereGrid, &ConditionGrid::GridView::rightReleased, this,
            &TfmSQLCondition::WhereGridMouseUp);
    connect(tab->OrderGrid, &ConditionGrid::GridView::rightReleased, this,
            &TfmSQLCondition::OrderGridMouseUp);
    auto accept = [this](const QDropEvent *event) { return acceptsColumnDrop(event); };
    tab->WhereGrid->setDropHandlers(accept, [this](QDropEvent *) {
        if (QTreeWidgetItem *column = focusedColumn())
            WhereGridDragDrop(column->text(dxColName));
    });
    tab->OrderGrid->setDropHandlers(accept, [this](QDropEvent *) {
        if (QTreeWidgetItem *column = focusedColumn())
            OrderGridDragDrop(column->text(dxColName));
    });

    m_tabs.append(tab);
    const bool quiet = m_building;
    m_building = true;
    pgcQuery->addTab(tab, caption);
    m_building = quiet;
    return tab;
}

QString TfmSQLCondition::showFor(const ConditionTarget &target, QWidget *parent)
{
    try {
        TfmSQLCondition dialog(target, parent);
        fmSQLCondition = &dialog;
        // The opener's hourglass covers the creation, not the dialog's use.
        const bool hourglass = QApplication::overrideCursor() != nullptr;
        if (hourglass)
            QApplication::restoreOverrideCursor();
        dialog.exec();
        if (hourglass)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        fmSQLCondition = nullptr;
        return dialog.PendingSQL;
    } catch (const OraDbException &e) {
        fmSQLCondition = nullptr;
        reportApplicationError(e.error());
    } catch (const std::exception &e) {
        fmSQLCondition = nullptr;
        reportApplicationError(e);
    }
    return {};
}

ConditionTab *TfmSQLCondition::currentTab() const
{
    return qobject_cast<ConditionTab *>(pgcQuery->currentWidget());
}

ConditionTab *TfmSQLCondition::tabAt(int page) const
{
    return page >= 0 && page < m_tabs.size() ? m_tabs[page] : nullptr;
}

int TfmSQLCondition::pageCount() const
{
    return int(m_tabs.size());
}

// ---- statement and files ----

QString TfmSQLCondition::BuildConditionSQL()
{
    ConditionTab *tab = currentTab();
    if (!tab)
        return {};
    tab->endEdits();
    ConditionSql::DataTypeLookup lookup = [](const QString &) { return QString(); };
    if (m_target.dictQuery)
        lookup = ConditionSql::dictionaryLookup(m_target.dictQuery, ObjectOwner, ObjectName);
    const QString sql =
        ConditionSql::BuildConditionSQL(ObjectOwner, ObjectName, tab->content(), lookup,
                                        !tab->OrderGrid->isColumnHidden(OrderModel::SortNull));
    edtBuildSQL->setText(sql);
    AdjustEditorScrollBars(edtBuildSQL);
    return sql;
}

bool TfmSQLCondition::rebuild(QString *sql)
{
    try {
        const QString text = BuildConditionSQL();
        if (sql)
            *sql = text;
        return true;
    } catch (const OraDbException &e) {
        reportApplicationError(e.error());
    } catch (const std::exception &e) {
        reportApplicationError(e);
    }
    return false;
}

bool TfmSQLCondition::SaveConditions()
{
    if (ConditionFolder.isEmpty())
        return true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QList<Conditions::TabContent> pages;
    for (ConditionTab *tab : std::as_const(m_tabs))
        pages.append(tab->content());
    QStringList names;
    QString error;
    const bool saved = ConditionFiles::save(ConditionFolder, pages, pgcQuery->currentIndex(), &names, &error);
    if (saved)
        for (qsizetype i = 0; i < m_tabs.size(); ++i)
            m_tabs[i]->TabFileLabel->setText(names.value(i));
    QApplication::restoreOverrideCursor();
    if (!saved)
        MessageBoxes::error(this, saveFailed(error));
    return saved;
}

void TfmSQLCondition::LoadConditions()
{
    int active = -1;
    for (qsizetype i = 0; i < m_tabs.size(); ++i) {
        ConditionTab *tab = m_tabs[i];
        QString error;
        const ConditionFiles::LoadedTab loaded =
            ConditionFiles::load(ConditionFolder, tab->TabFileLabel->text(), &error);
        if (!error.isEmpty())
            MessageBoxes::error(this, error);
        tab->setContent(loaded.content);
        fitConnector(tab);
        if (loaded.active)
            active = int(i);
    }
    const bool quiet = m_building;
    m_building = true;
    if (active >= 0)
        pgcQuery->setCurrentIndex(active);
    m_building = quiet;
    // One statement for the tab that is shown: every other tab's would be thrown away.
    BuildConditionSQL();
}

// ---- tabs, execute, cancel, SQL pane ----

void TfmSQLCondition::dxAddTabClick()
{
    if (ConditionTab *current = currentTab())
        current->endEdits();
    ConditionTab *tab = createTab(QStringLiteral("クエリー ") + QString::number(m_tabs.size() + 1), QString(),
                                  kValueWidthAdded);
    tab->setContent(Conditions::newTabContent());
    fitConnector(tab);
    const bool quiet = m_building;
    m_building = true;
    pgcQuery->setCurrentWidget(tab);
    m_building = quiet;
    if (rebuild())
        SaveConditions();
}

void TfmSQLCondition::dxDelTabClick()
{
    ConditionTab *tab = currentTab();
    if (!tab)
        return;
    // The last visible tab is emptied without a question.
    int visible = 0;
    for (int i = 0; i < pgcQuery->count(); ++i)
        visible += pgcQuery->isTabVisible(i) ? 1 : 0;
    if (visible >= 2 && MessageBoxes::confirmYesNo(this, QStringLiteral("削除しますか？"),
                                                   MessageBoxes::Answer::No) != MessageBoxes::Answer::Yes)
        return;
    tab->endEdits();
    tab->WhereModel->clear();
    tab->OrderModel->clear();
    // The nearest visible tab to the left, else to the right, comes forward.
    if (visible >= 2) {
        const int page = pgcQuery->indexOf(tab);
        int next = -1;
        for (int i = page - 1; i >= 0 && next < 0; --i)
            if (pgcQuery->isTabVisible(i))
                next = i;
        for (int i = page + 1; i < pgcQuery->count() && next < 0; ++i)
            if (pgcQuery->isTabVisible(i))
                next = i;
        const bool quiet = m_building;
        m_building = true;
        pgcQuery->setCurrentIndex(next);
        pgcQuery->setTabVisible(page, false);
        m_building = quiet;
    }
    edtBuildSQL->clear();
    if (rebuild())
        SaveConditions();
    AdjustEditorScrollBars(edtBuildSQL);
}

void TfmSQLCondition::dxExecuteClick()
{
    if (ConditionTab *tab = currentTab())
        tab->endEdits();
    QString sql;
    if (!rebuild(&sql))
        return;
    // A statement is handed over only with its conditions saved: after a failed save
    // the dialog stays open and nothing runs behind the error box.
    if (!SaveConditions())
        return;
    PendingSQL = sql;
    accept();
}

void TfmSQLCondition::btnCancelClick()
{
    reject();
}

void TfmSQLCondition::dxShowSQLClick()
{
    const bool show = !pnlBuildSQL->isVisible();
    pnlBuildSQL->setVisible(show);
    const QString caption = show ? QStringLiteral("SQL非表示") : QStringLiteral("SQL表示");
    dxShowSQL->setText(caption);
    btnShowSQL->setText(caption);
    if (show) {
        // The pane comes back at its own height; a pane that was never shown has none.
        const int total = splBuildSQL->height();
        const int pane = std::min(kSqlPaneHeight, total / 2);
        splBuildSQL->setSizes({total - pane, pane});
        rebuild();
        AdjustEditorScrollBars(edtBuildSQL);
    }
}

void TfmSQLCondition::pgcQueryChange()
{
    if (m_building)
        return;
    rebuild();
}

void TfmSQLCondition::dxSort1Click(int tag)
{
    QTreeWidgetItem *root = dxColList->topLevelItem(0);
    if (!root)
        return;
    QTreeWidgetItem *focused = dxColList->currentItem();
    QList<QTreeWidgetItem *> columns = root->takeChildren();
    if (tag == 1)
        std::stable_sort(columns.begin(), columns.end(),
                         [](const QTreeWidgetItem *a, const QTreeWidgetItem *b) {
                             return a->text(dxColID).toLongLong() < b->text(dxColID).toLongLong();
                         });
    else
        std::stable_sort(columns.begin(), columns.end(),
                         [](const QTreeWidgetItem *a, const QTreeWidgetItem *b) {
                             return a->text(dxColName).compare(b->text(dxColName), Qt::CaseInsensitive) < 0;
                         });
    root->addChildren(columns);
    if (focused)
        dxColList->setCurrentItem(focused);
}

// ---- copy and paste ----

void TfmSQLCondition::dxCopyClick()
{
    ConditionTab *tab = currentTab();
    if (!tab) {
        m_copied.clear();
        return;
    }
    tab->endEdits();
    m_copied.copy(pgcQuery->currentIndex(), tab->content());
}

void TfmSQLCondition::dxPasteClick()
{
    ConditionTab *tab = currentTab();
    if (!tab)
        return;
    tab->endEdits();
    Conditions::TabContent content = tab->content();
    switch (m_copied.paste(pgcQuery->currentIndex(), &content)) {
    case Conditions::CopiedTab::Paste::NothingCopied:
        MessageBoxes::warning(this, Conditions::kNothingCopiedMessage);
        return;
    case Conditions::CopiedTab::Paste::SameTab:
        return;
    case Conditions::CopiedTab::Paste::Pasted:
        break;
    }
    tab->setContent(content);
    fitConnector(tab);
    if (rebuild())
        SaveConditions();
}

// ---- condition rows ----

void TfmSQLCondition::selectWhereRow(const QModelIndex &index)
{
    ConditionTab *tab = currentTab();
    if (!tab || !index.isValid())
        return;
    const QModelIndex current = tab->WhereGrid->currentIndex();
    const int column = current.isValid() ? current.column() : int(WhereModel::Field);
    const QModelIndex target = index.siblingAtColumn(column);
    tab->WhereGrid->expand(index.parent());
    tab->WhereGrid->setCurrentIndex(target);
    tab->WhereGrid->scrollTo(target);
}

void TfmSQLCondition::fitConnector(ConditionTab *tab)
{
    tab->WhereGrid->fitColumn(WhereModel::Connector);
}

void TfmSQLCondition::dxAddWhereClick()
{
    ConditionTab *tab = currentTab();
    if (!tab)
        return;
    tab->WhereGrid->endEdit();
    WhereModel *model = tab->WhereModel;
    const QModelIndex focused = tab->WhereGrid->currentIndex();
    QModelIndex row;
    if (model->isEmpty()) {
        row = model->appendRow({}, Conditions::kWhere, QString(), QStringLiteral("0"));
    } else if (focused.isValid() && focused.parent().isValid()) {
        const QModelIndex parent = focused.parent();
        row = model->appendRow(parent, Conditions::kOr,
                               Settings.AddColName ? model->cell(parent, WhereModel::Field) : QString(),
                               Conditions::kOperatorEqualsText);
    } else {
        row = model->appendRow({}, Conditions::kAnd, QString(), Conditions::kOperatorEqualsText);
    }
    selectWhereRow(row);
    fitConnector(tab);
}

void TfmSQLCondition::dxAddWhereChildClick()
{
    ConditionTab *tab = currentTab();
    if (!tab)
        return;
    const QModelIndex focused = tab->WhereGrid->currentIndex();
    if (!focused.isValid())
        return;
    tab->WhereGrid->endEdit();
    WhereModel *model = tab->WhereModel;
    const QPersistentModelIndex parent = focused.siblingAtColumn(0);
    model->appendRow(parent, Conditions::kOr,
                     Settings.AddColName ? model->cell(parent, WhereModel::Field) : QString(),
                     QStringLiteral("0"));
    tab->WhereGrid->expandRecursively(parent);
    selectWhereRow(model->index(0, 0, parent));
    fitConnector(tab);
}

void TfmSQLCondition::dxDelWhereClick()
{
    ConditionTab *tab = currentTab();
    if (!tab || tab->WhereModel->isEmpty())
        return;
    const QModelIndex focused = tab->WhereGrid->currentIndex();
    if (!focused.isValid())
        return;
    tab->WhereGrid->endEdit();
    WhereModel *model = tab->WhereModel;
    model->removeRowAt(tab->WhereGrid->currentIndex());
    if (!model->isEmpty()) {
        const QModelIndex first = model->index(0, 0);
        if (model->cell(first, WhereModel::Connector) != Conditions::kWhere)
            model->setCell(first, WhereModel::Connector, Conditions::kWhere);
    }
    rebuild();
}

void TfmSQLCondition::dxUpWhereClick()
{
    ConditionTab *tab = currentTab();
    if (!tab || !tab->WhereGrid->currentIndex().isValid())
        return;
    tab->WhereGrid->endEdit();
    WhereModel *model = tab->WhereModel;
    const QModelIndex focused = tab->WhereGrid->currentIndex();
    const QModelIndex parent = focused.parent();
    const int row = focused.row();
    const int column = focused.column();
    if (!model->moveUp(focused))
        return;
    const QModelIndex moved = model->index(row - 1, column, parent);
    if (!parent.isValid() && row - 1 == 0) {
        model->setCell(moved, WhereModel::Connector, Conditions::kWhere);
        model->setCell(model->index(1, 0), WhereModel::Connector, Conditions::kAnd);
    }
    tab->WhereGrid->setCurrentIndex(moved);
    rebuild();
}

void TfmSQLCondition::dxDownWhereClick()
{
    ConditionTab *tab = currentTab();
    if (!tab || !tab->WhereGrid->currentIndex().isValid())
        return;
    tab->WhereGrid->endEdit();
    WhereModel *model = tab->WhereModel;
    const QModelIndex focused = tab->WhereGrid->currentIndex();
    const QModelIndex parent = focused.parent();
    const int row = focused.row();
    const int column = focused.column();
    const QModelIndex next = model->index(row + 1, 0, parent);
    if (!next.isValid())
        return;
    model->moveUp(next);
    const QModelIndex moved = model->index(row + 1, column, parent);
    if (!parent.isValid() && row == 0) {
        model->setCell(model->index(0, 0), WhereModel::Connector, Conditions::kWhere);
        model->setCell(moved, WhereModel::Connector, Conditions::kAnd);
    }
    tab->WhereGrid->setCurrentIndex(moved);
    rebuild();
}

// ---- sort rows ----

void TfmSQLCondition::selectOrderRow(int row)
{
    ConditionTab *tab = currentTab();
    if (!tab || row < 0)
        return;
    const QModelIndex current = tab->OrderGrid->currentIndex();
    const QModelIndex target =
        tab->OrderModel->index(row, current.isValid() ? current.column() : int(OrderModel::Field));
    tab->OrderGrid->setCurrentIndex(target);
    tab->OrderGrid->scrollTo(target);
}

void TfmSQLCondition::dxAddOrderClick()
{
    ConditionTab *tab = currentTab();
    if (!tab)
        return;
    tab->OrderGrid->endEdit();
    selectOrderRow(tab->OrderModel->appendRow(QString()));
}

void TfmSQLCondition::dxDelOrderClick()
{
    ConditionTab *tab = currentTab();
    if (!tab || tab->OrderModel->rowCount() == 0 || !tab->OrderGrid->currentIndex().isValid())
        return;
    tab->OrderGrid->endEdit();
    tab->OrderModel->removeRowAt(tab->OrderGrid->currentIndex().row());
    rebuild();
}

void TfmSQLCondition::dxUpOrderClick()
{
    ConditionTab *tab = currentTab();
    if (!tab || !tab->OrderGrid->currentIndex().isValid())
        return;
    tab->OrderGrid->endEdit();
    const QModelIndex focused = tab->OrderGrid->currentIndex();
    if (!tab->OrderModel->moveUp(focused.row()))
        return;
    tab->OrderGrid->setCurrentIndex(tab->OrderModel->index(focused.row() - 1, focused.column()));
    rebuild();
}

void TfmSQLCondition::dxDownOrderClick()
{
    ConditionTab *tab = currentTab();
    if (!tab || !tab->OrderGrid->currentIndex().isValid())
        return;
    tab->OrderGrid->endEdit();
    const QModelIndex focused = tab->OrderGrid->currentIndex();
    const int row = focused.row();
    const int column = focused.column();
    if (!tab->OrderModel->moveUp(row + 1))
        return;
    tab->OrderGrid->setCurrentIndex(tab->OrderModel->index(row + 1, column));
    rebuild();
}

// ---- the column list ----

QTreeWidgetItem *TfmSQLCondition::focusedColumn() const
{
    QTreeWidgetItem *item = dxColList->currentItem();
    return item && levelOf(item) == 1 ? item : nullptr;
}

void TfmSQLCondition::dxToWhereClick()
{
    ConditionTab *tab = currentTab();
    QTreeWidgetItem *column = focusedColumn();
    if (!tab || !column)
        return;
    tab->WhereGrid->endEdit();
    WhereModel *model = tab->WhereModel;
    const QString name = column->text(dxColName);
    QModelIndex row;
    const QList<QModelIndex> rows = model->depthFirst();
    if (rows.isEmpty()) {
        row = model->appendRow({}, Conditions::kWhere, name, QStringLiteral("0"));
    } else if (rows.size() == 1 && model->cell(rows.first(), WhereModel::Field).isEmpty()) {
        row = rows.first();
        model->setCell(row, WhereModel::Field, name);
        model->setCell(row, WhereModel::Operator, Conditions::kOperatorEqualsText);
    } else {
        row = model->appendRow({}, Conditions::kAnd, name, Conditions::kOperatorEqualsText);
    }
    selectWhereRow(row);
    fitConnector(tab);
}

void TfmSQLCondition::dxToOrderClick()
{
    ConditionTab *tab = currentTab();
    QTreeWidgetItem *column = focusedColumn();
    if (!tab || !column)
        return;
    tab->OrderGrid->endEdit();
    selectOrderRow(tab->OrderModel->appendRow(column->text(dxColName)));
}

void TfmSQLCondition::dxColListMouseUp(const QPoint &globalPos)
{
    if (focusedColumn())
        dxColListPopup->popup(globalPos);
}

bool TfmSQLCondition::acceptsColumnDrop(const QDropEvent *event) const
{
    return event->source() == dxColList && focusedColumn() != nullptr;
}

void TfmSQLCondition::WhereGridDragDrop(const QString &column)
{
    ConditionTab *tab = currentTab();
    if (!tab)
        return;
    WhereModel *model = tab->WhereModel;
    const QList<QModelIndex> rows = model->depthFirst();
    if (rows.size() == 1 && model->cell(rows.first(), WhereModel::Field).isEmpty())
        selectWhereRow(rows.first());
    else
        dxAddWhereClick();
    const QModelIndex focused = tab->WhereGrid->currentIndex();
    if (focused.isValid())
        model->setCell(focused, WhereModel::Field, column);
    rebuild();
}

void TfmSQLCondition::OrderGridDragDrop(const QString &column)
{
    ConditionTab *tab = currentTab();
    if (!tab)
        return;
    dxAddOrderClick();
    const QModelIndex focused = tab->OrderGrid->currentIndex();
    if (focused.isValid())
        tab->OrderModel->setCell(focused.row(), OrderModel::Field, column);
    rebuild();
}

// ---- cell edits ----

void TfmSQLCondition::WhereGridEdited(const QModelIndex &index)
{
    if (m_closing)
        return;
    auto *model = const_cast<WhereModel *>(qobject_cast<const WhereModel *>(index.model()));
    if (!model)
        return;
    // An operator that takes no value (IS NULL) clears the value.
    if (ConditionGrid::isNullOperator(model->cell(index, WhereModel::Operator)) &&
        !model->cell(index, WhereModel::Value).isEmpty())
        model->setCell(index, WhereModel::Value, QString());
    // A value typed joins the tab's recent values.
    if (index.column() == WhereModel::Value) {
        for (ConditionTab *tab : std::as_const(m_tabs))
            if (tab->WhereModel == model)
                Conditions::addRecentValue(tab->RecentValues, model->cell(index, WhereModel::Value));
    }
    if (rebuild())
        SaveConditions();
}

void TfmSQLCondition::OrderGridEdited()
{
    if (m_closing)
        return;
    if (rebuild())
        SaveConditions();
}

void TfmSQLCondition::WhereGridMouseUp(const QPoint &globalPos)
{
    for (QAction *a : {dxAddWhere, dxDelWhere, dxAddWhereChild})
        a->setVisible(true);
    for (QAction *a : {dxAddOrder, dxDelOrder})
        a->setVisible(false);
    dxSqlConditionPopup->popup(globalPos);
}

void TfmSQLCondition::OrderGridMouseUp(const QPoint &globalPos)
{
    for (QAction *a : {dxAddWhere, dxDelWhere, dxAddWhereChild})
        a->setVisible(false);
    for (QAction *a : {dxAddOrder, dxDelOrder})
        a->setVisible(true);
    dxSqlConditionPopup->popup(globalPos);
}

// ---- the window ----

bool TfmSQLCondition::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == dxColList->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton)
            dxColListMouseUp(mouse->globalPosition().toPoint());
    }
    return QDialog::eventFilter(watched, event);
}

void TfmSQLCondition::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    AdjustEditorScrollBars(edtBuildSQL);
}

void TfmSQLCondition::done(int result)
{
    if (!m_closing)
        FormClose();
    QDialog::done(result);
}

void TfmSQLCondition::FormClose()
{
    m_closing = true;
    const bool maximized = isMaximized();
    writeWindowSize(kSizeKey, kFormName, WindowSize{maximized, height(), width()}, kDefaultHeight,
                    kDefaultWidth);
    // A cell being typed is posted into its grid; closing saves nothing.
    for (qsizetype i = m_tabs.size() - 1; i >= 0; --i)
        m_tabs[i]->endEdits();
}
