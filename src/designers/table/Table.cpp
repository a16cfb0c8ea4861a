#include "designers/table/Table.h"

#include "app/SQLMain.h"
#include "core/IdentifierQuoting.h"
#include "designers/schema/ValueEdit.h"
#include "designers/table/TableDdl.h"
#include "designers/table/TableLoad.h"
#include "objcmd/DesignerFactory.h"
#include "objcmd/Messages.h"
#include "objcmd/ObjectNames.h"
#include "oradb/OraQuery.h"
#include "platform/Desktop.h"
#include "platform/MessageBoxes.h"
#include "worksheet/SQLChild.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace TableDesign;
using tabledesign::Grid;
using tabledesign::GridModel;
using tabledesign::GridView;

namespace {

constexpr int kRowHeight = 19;
constexpr int kGridFontSize = 10;

DesignerFrame tableFrame()
{
    DesignerFrame frame;
    frame.kind = objcmd::DesignerKind::Table;
    frame.sizeKey = QStringLiteral("Table");
    frame.defaultHeight = 679;
    frame.defaultWidth = 634;
    frame.appliesInEditMode = true;
    frame.staysOpenAfterEdit = false;
    frame.ignoresChangesWhileLoading = false;
    return frame;
}

QToolButton *speedButton(const QString &objectName, const QString &hint, QStyle::StandardPixmap icon,
                         QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setToolTip(hint);
    button->setIcon(Desktop::standardIcon(parent->style(), icon));
    button->setAutoRaise(true);
    return button;
}

void setComboItems(QComboBox *combo, const QStringList &items, const QString &current)
{
    const QSignalBlocker block(combo);
    if (combo->count() != items.size() || [&] {
            for (int i = 0; i < items.size(); ++i)
                if (combo->itemText(i) != items.at(i))
                    return true;
            return false;
        }()) {
        combo->clear();
        combo->addItems(items);
    }
    combo->setCurrentIndex(std::max(0, int(items.indexOf(current))));
}

// Each shown column as wide as its title and at least minimum; the last shown column
// takes whatever the window gives beyond that, so that the grid widens with it.
void fitColumnsToTitles(QTableView *view, int minimum, const QHash<int, int> &wider = {})
{
    QHeaderView *header = view->horizontalHeader();
    header->setStretchLastSection(true);
    for (int c = 0; c < header->count(); ++c)
        if (!header->isSectionHidden(c))
            header->resizeSection(c, std::max({minimum, wider.value(c), header->sectionSizeHint(c)}));
}

} // namespace

TfmTable::TfmTable(TfmSQLChild *worksheet, QWidget *owner) : TfmDesigner(worksheet, tableFrame(), owner)
{
    buildControls();
}

TfmTable::~TfmTable() = default;

void TfmTable::registerDesigner()
{
    objcmd::registerDesigner(objcmd::DesignerKind::Table, [](TfmSQLChild *worksheet, QWidget *owner) {
        return static_cast<TfmDesigner *>(new TfmTable(worksheet, owner));
    });
}

void TfmTable::registerCommands()
{
    registerDesigner();
    objcmd::registerDesignerCommands(QStringLiteral("Table"), &TfmSQLChild::OpenTableEditor);
}

int TfmTable::CompareColumnNames(const QString &a, const QString &b)
{
    return compareColumnNames(a, b);
}

// ---- the controls ----

void TfmTable::buildControls()
{
    pnlTable = new QWidget;
    pnlTable->setObjectName(QStringLiteral("pnlTable"));
    auto *top = new QVBoxLayout(pnlTable);
    top->setContentsMargins(0, 0, 0, 0);

    auto *header = new QGridLayout;
    edtTblName = new QLineEdit(pnlTable);
    edtTblName->setObjectName(QStringLiteral("edtTblName"));
    setEditLocked(edtTblName, true);
    cmbTblSchema = new QComboBox(pnlTable);
    cmbTblSchema->setObjectName(QStringLiteral("cmbTblSchema"));
    cmbTblSchema->setMaxVisibleItems(20);
    cmbTblSpace = new QComboBox(pnlTable);
    cmbTblSpace->setObjectName(QStringLiteral("cmbTblSpace"));
    cmbTblSpace->setMaxVisibleItems(20);
    edtTblRemarks = new QLineEdit(pnlTable);
    edtTblRemarks->setObjectName(QStringLiteral("edtTblRemarks"));
    cbAbstractionType = new QCheckBox(QStringLiteral("抽象データ型の使用"), pnlTable);
    cbAbstractionType->setObjectName(QStringLiteral("cbAbstractionType"));
    header->addWidget(new QLabel(QStringLiteral("名前 ： "), pnlTable), 0, 0);
    header->addWidget(edtTblName, 0, 1);
    header->addWidget(new QLabel(QStringLiteral("スキーマ ： "), pnlTable), 0, 2);
    header->addWidget(cmbTblSchema, 0, 3);
    header->addWidget(new QLabel(QStringLiteral("コメント ： "), pnlTable), 1, 0);
    header->addWidget(edtTblRemarks, 1, 1);
    header->addWidget(new QLabel(QStringLiteral("表領域 ： "), pnlTable), 1, 2);
    header->addWidget(cmbTblSpace, 1, 3);
    header->addWidget(cbAbstractionType, 2, 0, 1, 4);
    header->setColumnStretch(1, 2);
    header->setColumnStretch(3, 1);
    top->addLayout(header);

    pgcTable = new QTabWidget(pnlTable);
    pgcTable->setObjectName(QStringLiteral("pgcTable"));
    tabTable = new QWidget;
    tabTable->setObjectName(QStringLiteral("tabTable"));
    tabConstraint = new QWidget;
    tabConstraint->setObjectName(QStringLiteral("tabConstraint"));
    tabCluster = new QWidget;
    tabCluster->setObjectName(QStringLiteral("tabCluster"));
    pgcTable->addTab(tabTable, QStringLiteral("一般"));
    pgcTable->addTab(tabConstraint, QStringLiteral("制約"));
    pgcTable->addTab(tabCluster, QStringLiteral("クラスタ列"));
    top->addWidget(pgcTable, 1);

    buildGrids();
    fitGridColumns();
    // The preview takes the user's own edits (a place to try a change of the text); what
    // is saved is always built from the grids.
    edtSQL->setReadOnly(false);

    // The builder's buffers sit hidden in the preview's group box.
    edtTable = new QPlainTextEdit(grpSQL);
    edtTable->setObjectName(QStringLiteral("edtTable"));
    edtTable->hide();
    edtComment = new QPlainTextEdit(grpSQL);
    edtComment->setObjectName(QStringLiteral("edtComment"));
    edtComment->hide();

    dxTablePopup = new QMenu(this);
    dxTablePopup->setObjectName(QStringLiteral("dxTablePopup"));
    dxDelete = dxTablePopup->addAction(QStringLiteral("削除"));
    dxDelete->setObjectName(QStringLiteral("dxDelete"));
    connect(dxDelete, &QAction::triggered, this, [this] { dxDeleteClick(); });

    auto *input = new QVBoxLayout(pnlInput);
    input->setContentsMargins(0, 0, 0, 0);
    input->addWidget(pnlTable);
    setNameEdit(edtTblName);

    connect(edtTblName, &QLineEdit::textChanged, this, [this] {
        const QString typed = objcmd::typedNameForm(edtTblName->text());
        if (typed != edtTblName->text()) {
            const QSignalBlocker block(edtTblName);
            edtTblName->setText(typed);
            edtTblName->setCursorPosition(int(typed.size()));
        }
        markChanged();
        readControls();
        if (!pnlSQL->isHidden())
            MakeSQL();
    });
    const auto headerChanged = [this] {
        markChanged();
        readControls();
        if (!pnlSQL->isHidden())
            MakeSQL();
    };
    connect(cmbTblSchema, &QComboBox::currentTextChanged, this, headerChanged);
    connect(cmbTblSpace, &QComboBox::currentIndexChanged, this, headerChanged);
    connect(edtTblRemarks, &QLineEdit::textChanged, this, headerChanged);
    connect(cbAbstractionType, &QCheckBox::clicked, this, [this] { cbAbstractionTypeClick(); });
    connect(cbCluster, &QCheckBox::clicked, this, [this] { cbClusterClick(); });
    connect(cmbClusterSchema, &QComboBox::currentTextChanged, this, [this] { cmbClusterSchemaChange(); });
    connect(cmbClusterName, &QComboBox::currentTextChanged, this, [this] { cmbClusterNameChange(); });
    cmbClusterSchema->installEventFilter(this);
    cmbClusterName->installEventFilter(this);
    connect(btnUp, &QToolButton::clicked, this, [this] { btnUpClick(); });
    connect(btnDown, &QToolButton::clicked, this, [this] { btnDownClick(); });
    connect(btnDelRow, &QToolButton::clicked, this, [this] { btnDelRowClick(); });
    connect(btnDelConst, &QToolButton::clicked, this, [this] { btnDelConstClick(); });
}

GridView *TfmTable::newGrid(Grid grid, GridModel **model, QWidget *parent)
{
    auto *view = new GridView(parent);
    *model = new GridModel(this, grid, view);
    view->setModel(*model);
    view->setItemDelegate(new tabledesign::GridDelegate(this, *model, view));
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(kRowHeight);
    view->verticalHeader()->setMinimumSectionSize(kRowHeight);
    QFont font = view->font();
    font.setPointSize(kGridFontSize);
    view->setFont(font);
    view->horizontalHeader()->setFont(font);
    view->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked |
                          QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    view->setTabKeyNavigation(true);
    view->setSelectionBehavior(QAbstractItemView::SelectItems);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // The cluster mapping has no pop-up menu.
    if (grid != Grid::Cluster)
        connect(view, &GridView::mouseReleased, this,
                [this](Qt::MouseButton button, const QPoint &at) { gridMouseUp(button, at); });
    return view;
}

void TfmTable::buildGrids()
{
    // The columns page: the grid and its speed buttons.
    auto *tablePage = new QVBoxLayout(tabTable);
    grpTable = new QGroupBox(QStringLiteral(" フィールド "), tabTable);
    grpTable->setObjectName(QStringLiteral("grpTable"));
    auto *tableBox = new QVBoxLayout(grpTable);
    dxTable = newGrid(Grid::Table, &m_tableModel, grpTable);
    dxTable->setObjectName(QStringLiteral("dxTable"));
    dxTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (Col hidden : {Col::ColID, Col::DelFlg})
        dxTable->setColumnHidden(int(hidden), true);
    tableBox->addWidget(dxTable);
    tablePage->addWidget(grpTable, 1);
    auto *tableButtons = new QHBoxLayout;
    btnUp =
        speedButton(QStringLiteral("btnUp"), QStringLiteral("上へ移動します"), QStyle::SP_ArrowUp, tabTable);
    btnDown = speedButton(QStringLiteral("btnDown"), QStringLiteral("下へ移動します"), QStyle::SP_ArrowDown,
                          tabTable);
    btnDelRow = speedButton(QStringLiteral("btnDelRow"), QStringLiteral("選択行を削除"),
                            QStyle::SP_DialogDiscardButton, tabTable);
    btnLoadTeigi = speedButton(QStringLiteral("btnLoadTeigi"), QStringLiteral("テーブル定義書を取り込む"),
                               QStyle::SP_DialogOpenButton, tabTable);
    tableButtons->addWidget(btnUp);
    tableButtons->addWidget(btnDown);
    tableButtons->addWidget(btnDelRow);
    tableButtons->addStretch(1);
    tableButtons->addWidget(btnLoadTeigi);
    tablePage->addLayout(tableButtons);
    connect(btnLoadTeigi, &QToolButton::clicked, this, &TfmTable::btnLoadTeigiClick);
    connect(dxTable, &GridView::mousePressed, this,
            [this](const QModelIndex &index, Qt::MouseButton) { dxTableMouseDown(index); });
    connect(dxTable->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (!current.isValid() || Loading)
                    return;
                m_definition.updateColumnEditors(current.row());
            });

    // The constraints page: the constraints beside the focused one's columns.
    auto *constPage = new QHBoxLayout(tabConstraint);
    GroupBox3 = new QGroupBox(QStringLiteral(" テーブルの制約 "), tabConstraint);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    auto *constBox = new QVBoxLayout(GroupBox3);
    dxConst = newGrid(Grid::Const, &m_constModel, GroupBox3);
    dxConst->setObjectName(QStringLiteral("dxConst"));
    dxConst->setColumnHidden(int(ConstCol::ConstDef), true);
    constBox->addWidget(dxConst);
    constPage->addWidget(GroupBox3, 3);
    auto *right = new QVBoxLayout;
    GroupBox4 = new QGroupBox(QStringLiteral(" 制約の定義 "), tabConstraint);
    GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
    auto *constColBox = new QVBoxLayout(GroupBox4);
    dxConstCol = newGrid(Grid::ConstCol, &m_constColModel, GroupBox4);
    dxConstCol->setObjectName(QStringLiteral("dxConstCol"));
    constColBox->addWidget(dxConstCol);
    right->addWidget(GroupBox4, 1);
    btnDelConst = speedButton(QStringLiteral("btnDelConst"), QStringLiteral("選択行を削除"),
                              QStyle::SP_DialogDiscardButton, tabConstraint);
    auto *constButtons = new QHBoxLayout;
    constButtons->addWidget(btnDelConst);
    constButtons->addStretch(1);
    right->addLayout(constButtons);
    constPage->addLayout(right, 2);
    connect(dxConst->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                if (!current.isValid() || Loading)
                    return;
                m_definition.constFocused(current.row(), current.row() != previous.row()
                                                             ? ConstFocusEvent::ChangeNode
                                                             : ConstFocusEvent::ChangeColumn);
                afterRule();
            });
    connect(dxConst, &GridView::mousePressed, this, [this](const QModelIndex &index, Qt::MouseButton) {
        if (!index.isValid())
            return;
        m_definition.constFocused(index.row(), ConstFocusEvent::Click);
        afterRule();
    });

    // The cluster page.
    auto *clusterPage = new QGridLayout(tabCluster);
    cbCluster = new QCheckBox(QStringLiteral("クラスタの一部としてテーブルを定義"), tabCluster);
    cbCluster->setObjectName(QStringLiteral("cbCluster"));
    cmbClusterSchema = new QComboBox(tabCluster);
    cmbClusterSchema->setObjectName(QStringLiteral("cmbClusterSchema"));
    cmbClusterName = new QComboBox(tabCluster);
    cmbClusterName->setObjectName(QStringLiteral("cmbClusterName"));
    dxCluster = newGrid(Grid::Cluster, &m_clusterModel, tabCluster);
    dxCluster->setObjectName(QStringLiteral("dxCluster"));
    clusterPage->addWidget(cbCluster, 0, 0, 1, 4);
    clusterPage->addWidget(new QLabel(QStringLiteral("スキーマ ： "), tabCluster), 1, 0);
    clusterPage->addWidget(cmbClusterSchema, 1, 1);
    clusterPage->addWidget(new QLabel(QStringLiteral("クラスタ名 ： "), tabCluster), 1, 2);
    clusterPage->addWidget(cmbClusterName, 1, 3);
    clusterPage->addWidget(dxCluster, 2, 0, 1, 4);
    clusterPage->setRowStretch(2, 1);
    clusterPage->setColumnStretch(1, 1);
    clusterPage->setColumnStretch(3, 1);
}

void TfmTable::fitGridColumns()
{
    // Names and types get room for a usual entry; the flags their titles.
    const int unit = dxTable->fontMetrics().horizontalAdvance(QStringLiteral("W"));
    fitColumnsToTitles(
        dxTable, unit * 3,
        {{int(Col::ColName), unit * 9}, {int(Col::DataType), unit * 7}, {int(Col::DefaultData), unit * 6}});
    fitColumnsToTitles(dxConst, unit * 3, {{int(ConstCol::Name), unit * 9}});
    fitColumnsToTitles(dxConstCol, unit * 6);
    fitColumnsToTitles(dxCluster, unit * 6);
}

// ---- creation ----

QStringList TfmTable::treeSchemas() const
{
    QStringList names;
    TfmSQLChild *ws = worksheet();
    if (!ws || !ws->dxObjTree)
        return names;
    for (int i = 0; i < ws->dxObjTree->topLevelItemCount(); ++i) {
        const QString schema = ws->dxObjTree->topLevelItem(i)->text(TfmSQLChild::dxObjName);
        if (schema != QLatin1String("PUBLIC"))
            names << schema;
    }
    return names;
}

void TfmTable::setupControls(int mode)
{
    m_definition.mode = mode;
    m_definition.loading = true;
    TfmSQLChild *ws = worksheet();
    if (ws)
        m_definition.serverMajorVersion = ws->ServerMajorVersion;
    const bool createLike = mode == objcmd::CreateMode || mode == objcmd::CreateLikeMode;
    const bool reference = mode == objcmd::ReferenceMode;
    setEditLocked(edtTblName, !createLike);
    if (mode >= objcmd::EditMode && ws) {
        const QSignalBlocker block(edtTblName);
        edtTblName->setText(objcmd::identifierForm(ws->SelectedObject));
    }
    cmbTblSchema->setEnabled(createLike);
    cmbTblSpace->setEnabled(createLike);
    setEditLocked(edtTblRemarks, reference);
    btnUp->setVisible(createLike);
    btnDown->setVisible(createLike);
    btnDelRow->setVisible(!reference);
    btnDelConst->setVisible(!reference);
    btnLoadTeigi->setVisible(createLike);
    cbAbstractionType->setEnabled(!reference);
}

void TfmTable::loadDefinition(int mode)
{
    TfmSQLChild *ws = worksheet();
    const QStringList schemas = treeSchemas();
    const DictRead pickList = [this](const dict::DictStatement &statement) {
        return readPickList(statement);
    };
    m_definition.loading = true;
    m_definition.fillPickLists(schemas, pickList);
    if (mode == objcmd::CreateMode) {
        m_definition.setupCreateMode(ws ? ws->SelectedSchema : QString(), schemas, pickList);
    } else if (ws) {
        LoadContext context;
        context.mode = mode;
        context.schema = ws->SelectedSchema;
        context.table = ws->SelectedObject;
        context.treeSchemas = schemas;
        TableReaders readers;
        readers.definition = [this](const dict::DictStatement &statement) {
            return readDefinitionRows(statement);
        };
        readers.pickList = pickList;
        loadTable(m_definition, context, readers);
    }
    if (mode >= objcmd::EditMode && ws)
        m_definition.tableName = edtTblName->text();
    GlobalTemporary = m_definition.globalTemporary;
    showDefinition();
    m_definition.loading = false;
    m_definition.modified = false;
}

void TfmTable::hiddenSourceStep(objcmd::HiddenSource &source)
{
    source.globalTemporary = GlobalTemporary;
}

void TfmTable::showEvent(QShowEvent *event)
{
    TfmDesigner::showEvent(event);
    FormShow();
}

void TfmTable::FormShow()
{
    if (EditorMode == objcmd::EditMode || EditorMode == objcmd::ReferenceMode)
        dxTable->setFocus();
}

// ---- the definition and the controls ----

void TfmTable::readControls()
{
    m_definition.tableName = edtTblName->text();
    m_definition.schema = cmbTblSchema->currentText();
    m_definition.tablespaceIndex = std::max(0, cmbTblSpace->currentIndex());
    m_definition.remarks = edtTblRemarks->text();
}

void TfmTable::showDefinition()
{
    const TableDefinition &d = m_definition;
    const bool createLike = EditorMode == objcmd::CreateMode || EditorMode == objcmd::CreateLikeMode;
    const bool reference = EditorMode == objcmd::ReferenceMode;
    if (createLike) {
        const QSignalBlocker block(edtTblName);
        if (edtTblName->text() != d.tableName)
            edtTblName->setText(d.tableName);
    }
    setComboItems(cmbTblSchema, d.schemaItems, d.schema);
    {
        const QSignalBlocker block(cmbTblSpace);
        if (cmbTblSpace->count() != d.tablespaceItems.size()) {
            cmbTblSpace->clear();
            cmbTblSpace->addItems(d.tablespaceItems);
        }
        cmbTblSpace->setCurrentIndex(d.tablespaceIndex);
    }
    cmbTblSpace->setEnabled(createLike && d.tablespaceEnabled);
    {
        const QSignalBlocker block(edtTblRemarks);
        if (edtTblRemarks->text() != d.remarks)
            edtTblRemarks->setText(d.remarks);
    }
    {
        const QSignalBlocker block(cbAbstractionType);
        cbAbstractionType->setChecked(d.abstractionType);
    }
    bool columnsShown = false;
    for (Col column : {Col::Schema, Col::Reference, Col::UsefulSchema, Col::UsefulTable}) {
        columnsShown |= dxTable->isColumnHidden(int(column)) && d.objectColumnsVisible();
        dxTable->setColumnHidden(int(column), !d.objectColumnsVisible());
    }
    if (columnsShown)
        fitGridColumns();

    {
        const QSignalBlocker block(cbCluster);
        cbCluster->setChecked(d.cluster);
    }
    cbCluster->setEnabled(createLike);
    setComboItems(cmbClusterSchema, d.clusterSchemaItems, d.clusterSchema);
    setComboItems(cmbClusterName, d.clusterNameItems, d.clusterName);
    cmbClusterSchema->setEnabled(createLike && d.clusterControlsEnabled);
    cmbClusterName->setEnabled(createLike && d.clusterControlsEnabled);
    pgcTable->setTabVisible(pgcTable->indexOf(tabCluster), d.clusterPageVisible);

    GroupBox4->setTitle(d.constColCaption);
    m_tableModel->refresh();
    m_constModel->refresh();
    m_constColModel->refresh();
    m_clusterModel->refresh();
    if (reference) {
        for (GridView *grid : {dxTable, dxConst, dxConstCol, dxCluster})
            grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
}

void TfmTable::markChanged()
{
    if (Loading || HalfLoaded || EditorMode == objcmd::ReferenceMode)
        return;
    Modified = true;
    btnApply->setEnabled(true);
}

void TfmTable::afterRule()
{
    if (m_definition.modified) {
        m_definition.modified = false;
        markChanged();
    }
    showDefinition();
    if (!pnlSQL->isHidden())
        MakeSQL();
}

// ---- the grids ----

bool TfmTable::cellEditable(Grid grid, int row, int column) const
{
    if (EditorMode == objcmd::ReferenceMode || Loading)
        return false;
    const TableDefinition &d = m_definition;
    switch (grid) {
    case Grid::Table:
        if (Col(column) == Col::ColNo || Col(column) == Col::ColID || Col(column) == Col::DelFlg)
            return false;
        // The editors are those of the focused row; a click focuses a row before it edits.
        return row == dxTable->currentIndex().row() && d.columnEditors.enabled(Col(column));
    case Grid::Const:
        if (ConstCol(column) == ConstCol::ConstDef)
            return false;
        if (!d.constraintEditors.constEditable)
            return false;
        if (row != dxConst->currentIndex().row())
            return false;
        return d.constraintEditors.enabled(ConstCol(column));
    case Grid::ConstCol:
        if (!d.constraintEditors.constColEditable)
            return false;
        return column == 0 ? d.constraintEditors.constColName : d.constraintEditors.refColName;
    case Grid::Cluster:
        return column == 0 && d.cluster && d.clusterControlsEnabled &&
               (EditorMode == objcmd::CreateMode || EditorMode == objcmd::CreateLikeMode);
    }
    return false;
}

std::optional<objcmd::DictRows> TfmTable::handlerRead(const dict::DictStatement &statement)
{
    return readPickList(statement);
}

DictRead TfmTable::handlerReader()
{
    return [this](const dict::DictStatement &statement) { return handlerRead(statement); };
}

void TfmTable::editStarting(Grid grid, int row, int column)
{
    if (grid == Grid::Table) {
        m_definition.takePrevValues(row, Col(column));
    } else if (grid == Grid::Const) {
        if (ConstCol(column) == ConstCol::RefSchema)
            m_definition.refSchemaDropDown(row);
        else if (ConstCol(column) == ConstCol::RefTable)
            m_definition.refTableDropDown(row);
    }
}

void TfmTable::cellEdited(Grid grid, int row, int column, const QString &value)
{
    if (Loading)
        return;
    switch (grid) {
    case Grid::Table:
        m_definition.tableEdited(row, Col(column), value, handlerReader());
        break;
    case Grid::Const: {
        const GridWarning warning = m_definition.constEdited(row, ConstCol(column), value, handlerReader());
        if (!warning.isEmpty()) {
            if (warning.page >= 0)
                pgcTable->setCurrentIndex(warning.page);
            afterRule();
            MessageBoxes::warning(this, warning.message);
            return;
        }
        break;
    }
    case Grid::ConstCol:
        if (EditorMode == objcmd::ReferenceMode)
            return;
        m_definition.constColEdited(row, column, value);
        break;
    case Grid::Cluster:
        m_definition.clusterEdited(row, value);
        break;
    }
    afterRule();
}

void TfmTable::dxTableMouseDown(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    m_definition.tableMouseDown(index.row(), Col(index.column()), handlerReader());
    m_definition.updateColumnEditors(index.row());
}

void TfmTable::gridMouseUp(Qt::MouseButton button, const QPoint &globalPos)
{
    if (button != Qt::RightButton || !m_definition.popupAllowed() || EditorMode == objcmd::ReferenceMode)
        return;
    dxTablePopup->popup(globalPos);
}

GridFocus TfmTable::gridFocus() const
{
    const QWidget *focused = QApplication::focusWidget();
    const auto within = [focused](const GridView *grid) {
        return focused && (focused == grid || grid->isAncestorOf(focused));
    };
    if (within(dxTable))
        return GridFocus::Table;
    if (within(dxConst))
        return GridFocus::Const;
    if (within(dxConstCol))
        return GridFocus::ConstCol;
    return GridFocus::None;
}

void TfmTable::dxDeleteClick()
{
    switch (gridFocus()) {
    case GridFocus::Table:
        btnDelRow->click();
        break;
    case GridFocus::Const:
    case GridFocus::ConstCol:
        btnDelConst->click();
        break;
    case GridFocus::None:
        break;
    }
}

void TfmTable::btnDelRowClick()
{
    if (EditorMode == objcmd::ReferenceMode)
        return;
    dxTable->endEdit();
    QList<int> rows;
    for (const QModelIndex &index : dxTable->selectionModel()->selectedIndexes())
        if (!rows.contains(index.row()))
            rows << index.row();
    if (rows.isEmpty() && dxTable->currentIndex().isValid())
        rows << dxTable->currentIndex().row();
    std::sort(rows.begin(), rows.end());
    if (!m_definition.deleteRows(rows))
        return;
    afterRule();
}

void TfmTable::btnUpClick()
{
    dxTable->endEdit();
    const QModelIndex current = dxTable->currentIndex();
    if (!current.isValid())
        return;
    const int row = m_definition.moveUp(current.row());
    afterRule();
    dxTable->setCurrentIndex(m_tableModel->index(row, current.column()));
}

void TfmTable::btnDownClick()
{
    dxTable->endEdit();
    const QModelIndex current = dxTable->currentIndex();
    if (!current.isValid())
        return;
    const int row = m_definition.moveDown(current.row());
    afterRule();
    dxTable->setCurrentIndex(m_tableModel->index(row, current.column()));
}

void TfmTable::btnDelConstClick()
{
    if (EditorMode == objcmd::ReferenceMode)
        return;
    const GridFocus focus = gridFocus();
    dxConst->endEdit();
    dxConstCol->endEdit();
    if (!m_definition.deleteConstraint(focus, dxConst->currentIndex().row(),
                                       dxConstCol->currentIndex().row()))
        return;
    afterRule();
}

void TfmTable::cbAbstractionTypeClick()
{
    m_definition.abstractionTypeClicked(cbAbstractionType->isChecked());
    afterRule();
}

void TfmTable::cbClusterClick()
{
    if (Loading)
        return;
    readControls();
    m_definition.clusterClicked(cbCluster->isChecked());
    afterRule();
}

void TfmTable::cmbClusterSchemaChange()
{
    if (Loading)
        return;
    m_definition.clusterSchemaChanged(cmbClusterSchema->currentText(), handlerReader());
    if (m_definition.modified) {
        m_definition.modified = false;
        markChanged();
    }
    showDefinition();
}

void TfmTable::cmbClusterNameChange()
{
    if (Loading)
        return;
    m_definition.clusterNameChanged(cmbClusterName->currentText(), handlerReader());
    if (m_definition.modified) {
        m_definition.modified = false;
        markChanged();
    }
    showDefinition();
}

bool TfmTable::eventFilter(QObject *watched, QEvent *event)
{
    // The cluster lists build the DDL when they are left, not while they change.
    if ((watched == cmbClusterSchema || watched == cmbClusterName) && event->type() == QEvent::FocusOut &&
        !pnlSQL->isHidden())
        MakeSQL();
    return TfmDesigner::eventFilter(watched, event);
}

// ---- the DDL ----

void TfmTable::MakeSQL()
{
    readControls();
    const TableSql sql = makeSql(m_definition);
    edtTable->setPlainText(sql.table);
    edtComment->setPlainText(sql.comment);
    setPreview(sql.sql);
}

DesignerSteps TfmTable::saveSteps()
{
    readControls();
    const TableSql sql = makeSql(m_definition);
    edtTable->setPlainText(sql.table);
    edtComment->setPlainText(sql.comment);
    setPreview(sql.sql);
    return sql.steps;
}

void TfmTable::stepDone(const DesignerStep &step)
{
    TableDesign::stepDone(m_definition, step);
}

QString TfmTable::targetSchema() const
{
    return cmbTblSchema->currentText();
}

// ---- the save ----

void TfmTable::selectRow(GridView *grid, int row)
{
    if (row < 0)
        return;
    grid->selectionModel()->clearSelection();
    const QModelIndex first = grid->model()->index(row, 0);
    grid->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    grid->selectionModel()->select(first, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TfmTable::showCheckResult(const CheckResult &result)
{
    if (result.page >= 0)
        pgcTable->setCurrentIndex(result.page);
    QWidget *focus = nullptr;
    switch (result.focus) {
    case CheckFocus::None:
        break;
    case CheckFocus::TableName:
        focus = edtTblName;
        break;
    case CheckFocus::Remarks:
        focus = edtTblRemarks;
        break;
    case CheckFocus::ColumnRow:
        selectRow(dxTable, result.row);
        break;
    case CheckFocus::ConstRow:
        selectRow(dxConst, result.row);
        break;
    case CheckFocus::ConstColRow:
        selectRow(dxConst, result.row);
        m_definition.focusedConstraint = result.row;
        m_definition.refillConstColumns();
        showDefinition();
        selectRow(dxConstCol, result.subRow);
        break;
    case CheckFocus::ClusterName:
        focus = cmbClusterName;
        break;
    case CheckFocus::ClusterRow:
        selectRow(dxCluster, result.row);
        break;
    }
    refuse(result.message, focus);
}

bool TfmTable::checkSave(const QString &)
{
    TfmSQLChild *ws = worksheet();
    if (!ws)
        return false;
    dxTable->endEdit();
    dxConst->endEdit();
    dxConstCol->endEdit();
    dxCluster->endEdit();
    readControls();
    CheckContext context;
    context.loginUser = ws->LoginUser;
    context.selectedSchema = ws->SelectedSchema;
    context.objectCreated = objectCreated();
    CheckQueries queries;
    queries.hasSystemPrivilege = [this](const QString &privilege) { return hasSystemPrivilege(privilege); };
    queries.hasObjectGrant = [this](const QString &owner, const QString &name, const QString &privilege) {
        return hasObjectGrant(owner, name, privilege);
    };
    queries.exists = [ws](const dict::DictStatement &statement) {
        return !objcmd::readDictionary(ws->DictQuery, statement).isEmpty();
    };
    queries.returnsRow = [ws](const QString &sql) {
        return !objcmd::readDictionary(ws->DictQuery, sql).isEmpty();
    };
    queries.count = [ws](const QString &sql) {
        return objcmd::readDictionary(ws->DictQuery, sql).first().toLongLong();
    };
    const CheckResult result = TableDesign::checkSave(m_definition, context, queries);
    if (result.ok())
        return true;
    showCheckResult(result);
    return false;
}

// ---- the tree ----

void TfmTable::addIndexNodes(QTreeWidgetItem *root, const QString &schema)
{
    TfmSQLChild *ws = worksheet();
    QStringList keys;
    for (int i = 0; i < m_definition.constraintCount(); ++i) {
        const ConstraintRow &c = m_definition.constraints.at(i);
        if (c.type == QLatin1String("0") || c.type == QLatin1String("1"))
            keys << objcmd::bareName(c.name);
    }
    if (keys.isEmpty())
        return;
    QTreeWidgetItem *folder = nullptr;
    for (int i = 0; i < root->childCount() && !folder; ++i)
        if (root->child(i)->text(TfmSQLChild::dxObjType) == QLatin1String("INDEX"))
            folder = root->child(i);
    if (folder) {
        if (folder->childCount() == 0 || folder->child(0)->text(TfmSQLChild::dxObjName).isEmpty())
            return;
        for (const QString &key : keys) {
            QTreeWidgetItem *node = TfmSQLChild::newObjNode(key, QStringLiteral("INDEX"));
            node->setText(TfmSQLChild::dxObjRemarks1, QStringLiteral("1"));
            node->setText(TfmSQLChild::dxObjRemarks2, schema);
            folder->addChild(node);
        }
        ws->SortAndSelectObjectNode(folder);
        return;
    }
    // A new index folder goes right after the table folder.
    folder = TfmSQLChild::newObjNode(QStringLiteral("インデックス"), QStringLiteral("INDEX"));
    folder->addChild(TfmSQLChild::newObjNode(QString(), QStringLiteral("INDEX")));
    int at = 0;
    while (at < root->childCount() && root->child(at)->text(TfmSQLChild::dxObjType) == QLatin1String("TABLE"))
        ++at;
    root->insertChild(at, folder);
}

void TfmTable::reloadBranch(QTreeWidgetItem *branch)
{
    // The branch is read again by its own expansion: a closed branch on its next
    // opening, an open one at once.
    if (!branch || branch->childCount() == 0)
        return;
    const bool expanded = branch->isExpanded();
    branch->setExpanded(false);
    qDeleteAll(branch->takeChildren());
    branch->addChild(TfmSQLChild::newObjNode(QString(), branch->text(TfmSQLChild::dxObjType)));
    if (expanded) {
        branch->setExpanded(true);
        if (branch->childCount() == 0) {
            branch->addChild(TfmSQLChild::newObjNode(QString(), branch->text(TfmSQLChild::dxObjType)));
            branch->setExpanded(false);
        }
    }
}

void TfmTable::updateTree(const QString &schema, const QString &name, bool created)
{
    TfmSQLChild *ws = worksheet();
    if (!ws)
        return;
    if (EditorMode == objcmd::EditMode) {
        // Reading the branches again moves the focus through them: the table is taken first.
        const QString tableSchema = ws->SelectedSchema;
        const QString tableName = ws->SelectedObject;
        QTreeWidgetItem *table = ws->dxObjTree->currentItem();
        if (table && table->childCount() >= 2) {
            reloadBranch(table->child(0));
            reloadBranch(table->child(1));
            ws->dxObjTree->setCurrentItem(table);
            ws->GetSelectedObject();
        }
        ws->CollectDependents(tableSchema, tableName, 0);
        ws->RefreshDependentStatus();
        ws->ShowObjProperty();
        return;
    }
    if (!created) {
        ws->GetSelectedObject();
        ws->ShowObjProperty();
        ws->SetObjMenuEnabled();
        return;
    }
    QTreeWidgetItem *root = nullptr;
    for (int i = 0; i < ws->dxObjTree->topLevelItemCount() && !root; ++i)
        if (ws->dxObjTree->topLevelItem(i)->text(TfmSQLChild::dxObjName) == schema)
            root = ws->dxObjTree->topLevelItem(i);
    if (root && root->childCount() > 0)
        addIndexNodes(root, schema);
    ws->ShowSavedObject(schema, QStringLiteral("TABLE"), name);
}
