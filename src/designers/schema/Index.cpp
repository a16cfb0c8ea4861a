/*
 * Lets the user pick a table or cluster, number its columns and set options, and passes the result
 * to IndexRules for the statement. Choices cascade: the target kind decides the owners, the owner
 * the targets and the target the columns, so a change refills what lies below it. The grid itself
 * holds the chosen order, and definition() reads the controls afresh for the preview and the save
 * step. In the reference modes the same form shows an existing index with its inputs locked.
 */
#include "designers/schema/Index.h"

#include "app/SQLMain.h"
#include "core/IdentifierQuoting.h"
#include "designers/schema/ValueEdit.h"
#include "dictionary/SchemaDesignerStatements.h"
#include "objcmd/DesignerFactory.h"
#include "objcmd/Messages.h"
#include "objcmd/ObjectNames.h"
#include "platform/Desktop.h"
#include "worksheet/SQLChild.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

using IndexRules::IndexColumn;
using IndexRules::IndexDefinition;

namespace {

// Has to stay the first entry of cmbTableSpace: definition() recognises the default by its
// position, not by its text.
const QString kDefaultTablespace = QStringLiteral("<デフォルト>");

DesignerFrame indexFrame()
{
    DesignerFrame frame;
    frame.kind = objcmd::DesignerKind::Index;
    frame.sizeKey = QStringLiteral("Index");
    frame.defaultHeight = 529;
    frame.defaultWidth = 363;
    frame.appliesInEditMode = false;
    return frame;
}

// When the text is missing, the choice falls to the first entry or to none at all, as the caller
// asks. An empty list gives none in both cases.
void selectText(QComboBox *combo, const QString &text, bool firstWhenAbsent)
{
    const int at = combo->findText(text);
    if (at >= 0)
        combo->setCurrentIndex(at);
    else
        combo->setCurrentIndex(firstWhenAbsent && combo->count() > 0 ? 0 : -1);
}

// Appends to what the list already holds, so callers that refill a list clear it first. A read
// without a result adds nothing.
void fillCombo(QComboBox *combo, const std::optional<objcmd::DictRows> &rows)
{
    if (!rows)
        return;
    for (const QStringList &row : rows->rows)
        combo->addItem(row.value(0));
}

} // namespace

TfmIndex::TfmIndex(TfmSQLChild *worksheet, QWidget *owner) : TfmDesigner(worksheet, indexFrame(), owner)
{
    buildControls();
}

TfmIndex::~TfmIndex() = default;

void TfmIndex::registerDesigner()
{
    objcmd::registerDesigner(objcmd::DesignerKind::Index, [](TfmSQLChild *worksheet, QWidget *owner) {
        return static_cast<TfmDesigner *>(new TfmIndex(worksheet, owner));
    });
}

void TfmIndex::registerCommands()
{
    registerDesigner();
    // Besides the usual designer commands, the form can be opened for an index picked from its
    // table. That mode counts as read-only in isReference.
    objcmd::registerDesignerCommands(QStringLiteral("Index"), &TfmSQLChild::OpenIndexEditor, false);
    if (fmSQLMain)
        fmSQLMain->setCommandHandler(QStringLiteral("dxRefTableIdx"),
                                     TfmSQLChild::forActiveChild([](TfmSQLChild *c) {
                                         c->OpenIndexEditor(objcmd::IndexOfTableMode);
                                     }));
}

void TfmIndex::buildControls()
{
    auto *input = new QVBoxLayout(pnlInput);
    input->setContentsMargins(0, 0, 0, 0);

    pnlIndexName = new QWidget(pnlInput);
    pnlIndexName->setObjectName(QStringLiteral("pnlIndexName"));
    auto *names = new QGridLayout(pnlIndexName);
    names->setContentsMargins(0, 0, 0, 0);
    edtIndexName = new QLineEdit(pnlIndexName);
    edtIndexName->setObjectName(QStringLiteral("edtIndexName"));
    setEditLocked(edtIndexName, true);
    cmbSchema1 = new QComboBox(pnlIndexName);
    cmbSchema1->setObjectName(QStringLiteral("cmbSchema1"));
    cmbTableSpace = new QComboBox(pnlIndexName);
    cmbTableSpace->setObjectName(QStringLiteral("cmbTableSpace"));
    names->addWidget(new QLabel(QStringLiteral("名前 ： "), pnlIndexName), 0, 0);
    names->addWidget(edtIndexName, 0, 1);
    names->addWidget(new QLabel(QStringLiteral("スキーマ ： "), pnlIndexName), 1, 0);
    names->addWidget(cmbSchema1, 1, 1);
    names->addWidget(new QLabel(QStringLiteral("表領域 ： "), pnlIndexName), 2, 0);
    names->addWidget(cmbTableSpace, 2, 1);
    names->setColumnStretch(1, 1);
    input->addWidget(pnlIndexName);

    rbIndexType1 = new QRadioButton(QStringLiteral("テーブル"), pnlInput);
    rbIndexType1->setObjectName(QStringLiteral("rbIndexType1"));
    rbIndexType2 = new QRadioButton(QStringLiteral("クラスタ"), pnlInput);
    rbIndexType2->setObjectName(QStringLiteral("rbIndexType2"));
    // Set before the signals are connected, so the constructor reads no owners from the
    // dictionary.
    rbIndexType1->setChecked(true);
    auto *kinds = new QHBoxLayout;
    kinds->addWidget(rbIndexType1);
    kinds->addWidget(rbIndexType2);
    kinds->addStretch(1);
    input->addLayout(kinds);

    GroupBox1 = new QGroupBox(QStringLiteral(" インデックス対象 ：  "), pnlInput);
    auto *target = new QGridLayout(GroupBox1);
    cmbSchema2 = new QComboBox(GroupBox1);
    cmbSchema2->setObjectName(QStringLiteral("cmbSchema2"));
    cmbTableName = new QComboBox(GroupBox1);
    cmbTableName->setObjectName(QStringLiteral("cmbTableName"));
    Label18 = new QLabel(QStringLiteral("テーブル名 ： "), GroupBox1);
    Label18->setObjectName(QStringLiteral("Label18"));
    dxIndex = new QTreeWidget(GroupBox1);
    dxIndex->setObjectName(QStringLiteral("dxIndex"));
    dxIndex->setRootIsDecorated(false);
    dxIndex->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dxIndex->setHeaderLabels(
        {QStringLiteral("フィールド名"), QStringLiteral("データ型"), QStringLiteral("順序")});
    dxIndex->setColumnWidth(dxIndexColName, 140);
    dxIndex->setColumnWidth(dxIndexDataType, 88);
    dxIndex->setColumnWidth(dxIndexOrder, 70);
    dxIndex->headerItem()->setTextAlignment(dxIndexOrder, Qt::AlignCenter);
    QFont gridFont = dxIndex->font();
    gridFont.setPointSize(10);
    dxIndex->setFont(gridFont);
    dxIndex->header()->setFont(gridFont);
    target->addWidget(new QLabel(QStringLiteral("スキーマ ： "), GroupBox1), 0, 0);
    target->addWidget(cmbSchema2, 0, 1);
    target->addWidget(Label18, 1, 0);
    target->addWidget(cmbTableName, 1, 1);
    target->addWidget(dxIndex, 2, 0, 1, 2);
    target->setColumnStretch(1, 1);
    input->addWidget(GroupBox1, 1);

    GroupBox2 = new QGroupBox(QStringLiteral(" オプション "), pnlInput);
    GroupBox2->setMinimumHeight(44);
    pnlIdxOption = new QWidget(GroupBox2);
    pnlIdxOption->setObjectName(QStringLiteral("pnlIdxOption"));
    auto *options = new QHBoxLayout(pnlIdxOption);
    options->setContentsMargins(0, 0, 0, 0);
    cbIdxOp1 = new QCheckBox(QStringLiteral("一意"), pnlIdxOption);
    cbIdxOp2 = new QCheckBox(QStringLiteral("ビットマップ"), pnlIdxOption);
    cbIdxOp3 = new QCheckBox(QStringLiteral("未ソート"), pnlIdxOption);
    cbIdxOp4 = new QCheckBox(QStringLiteral("逆"), pnlIdxOption);
    int n = 1;
    for (QCheckBox *box : {cbIdxOp1, cbIdxOp2, cbIdxOp3, cbIdxOp4}) {
        box->setObjectName(QStringLiteral("cbIdxOp%1").arg(n++));
        options->addWidget(box);
    }
    // The panel is in no layout of the group, so it needs a size and a place of its own.
    // FormResize centres it later.
    pnlIdxOption->adjustSize();
    pnlIdxOption->move(8, 18);
    // The group holds the whole row of options: the window cannot be made so narrow
    // that their captions are cut.
    GroupBox2->setMinimumSize(pnlIdxOption->width() + 16, std::max(44, pnlIdxOption->height() + 22));
    input->addWidget(GroupBox2);

    setNameEdit(edtIndexName);
    connect(edtIndexName, &QLineEdit::textChanged, this, [this] { inputChanged(edtIndexName); });
    connect(edtIndexName, &QLineEdit::editingFinished, this, [this] { nameEditExit(); });
    connect(cmbSchema1, &QComboBox::currentTextChanged, this, [this] { inputChanged(cmbSchema1); });
    connect(cmbTableSpace, &QComboBox::currentTextChanged, this, [this] { inputChanged(cmbTableSpace); });
    connect(dxIndex, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item, int column) {
        dxIndexClick(dxIndex->indexOfTopLevelItem(item), column);
    });
    // clicked is not emitted by setChecked, so cbIdxOpClick can correct the other boxes without
    // being called again.
    connect(cbIdxOp1, &QCheckBox::clicked, this, [this] { cbIdxOpClick(IndexRules::Unique); });
    connect(cbIdxOp2, &QCheckBox::clicked, this, [this] { cbIdxOpClick(IndexRules::Bitmap); });
    connect(cbIdxOp3, &QCheckBox::clicked, this, [this] { cbIdxOpClick(IndexRules::NoSort); });
    connect(cbIdxOp4, &QCheckBox::clicked, this, [this] { cbIdxOpClick(IndexRules::Reverse); });
    connect(rbIndexType1, &QRadioButton::clicked, this, [this] { rbIndexType1Click(); });
    connect(rbIndexType2, &QRadioButton::clicked, this, [this] { rbIndexType1Click(); });
    // These two signals also fire when code changes the selection, so the places that fill the
    // lists block them or rely on the Loading test in the handlers.
    connect(cmbSchema2, &QComboBox::currentIndexChanged, this, [this] { cmbSchema2Change(); });
    connect(cmbTableName, &QComboBox::currentIndexChanged, this, [this] { cmbTableNameChange(); });
}

bool TfmIndex::clusterTarget() const
{
    return rbIndexType2->isChecked();
}

// Decides whether the bitmap option is offered, as bitmap indexes belong to Oracle's Enterprise
// Edition. Without a worksheet the answer is no.
bool TfmIndex::enterprise() const
{
    TfmSQLChild *ws = worksheet();
    return ws && ws->ServerBanner.contains(QLatin1String("Enterprise"));
}

bool TfmIndex::isReference() const
{
    return EditorMode == objcmd::ReferenceMode || EditorMode == objcmd::IndexOfTableMode;
}

// Reads the rows from top to bottom, including those without an order. IndexRules::keyColumns
// picks the key out of them in checkSave.
QList<IndexColumn> TfmIndex::gridColumns() const
{
    QList<IndexColumn> columns;
    for (int i = 0; i < dxIndex->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = dxIndex->topLevelItem(i);
        columns << IndexColumn{item->text(dxIndexColName), item->text(dxIndexDataType),
                               item->text(dxIndexOrder)};
    }
    return columns;
}

void TfmIndex::setGridColumns(const QList<IndexColumn> &columns)
{
    // Rows keep their place: only the texts change, so the focused row stays focused.
    for (int i = 0; i < columns.size(); ++i) {
        QTreeWidgetItem *item = dxIndex->topLevelItem(i);
        if (!item) {
            // Constructing the item with the tree as parent appends it, so it lands at row i
            // because the rows before it exist by then.
            item = new QTreeWidgetItem(dxIndex);
            item->setTextAlignment(dxIndexOrder, Qt::AlignCenter);
        }
        item->setText(dxIndexColName, columns[i].name);
        item->setText(dxIndexDataType, columns[i].dataType);
        item->setText(dxIndexOrder, columns[i].order);
    }
    // takeTopLevelItem hands the item over to the caller, hence the delete. Surplus rows go from
    // the end, which leaves the rows just written in place.
    while (dxIndex->topLevelItemCount() > columns.size())
        delete dxIndex->takeTopLevelItem(dxIndex->topLevelItemCount() - 1);
}

IndexDefinition TfmIndex::definition() const
{
    IndexDefinition d;
    d.schema = cmbSchema1->currentText();
    d.name = edtIndexName->text();
    // Position 0 is the default entry and -1 no selection; both leave the tablespace empty.
    if (cmbTableSpace->currentIndex() > 0)
        d.tablespace = cmbTableSpace->currentText();
    d.clusterTarget = clusterTarget();
    d.targetOwner = cmbSchema2->currentText();
    d.target = cmbTableName->currentText();
    d.columns = gridColumns();
    d.options = {cbIdxOp1->isChecked(), cbIdxOp2->isChecked(), cbIdxOp3->isChecked(), cbIdxOp4->isChecked()};
    return d;
}

void TfmIndex::MakeSQL()
{
    setPreview(IndexRules::createStatement(definition()));
}

DesignerSteps TfmIndex::saveSteps()
{
    MakeSQL();
    return {DesignerStep{IndexRules::createStatement(definition()), true}};
}

QString TfmIndex::targetSchema() const
{
    return cmbSchema1->currentText();
}

// ---- loading ----

void TfmIndex::setupControls(int mode)
{
    // In create-like mode too the name stays empty, so the user has to give the copy a name of its
    // own.
    if (mode == objcmd::CreateMode || mode == objcmd::CreateLikeMode) {
        setEditLocked(edtIndexName, false);
        return;
    }
    TfmSQLChild *ws = worksheet();
    const QString name = ws ? ws->SelectedObject : QString();
    edtIndexName->setText(NeedsDoubleQuote(name, 0) ? QLatin1Char('"') + name + QLatin1Char('"') : name);
    // The grid is not disabled here: dxIndexClick ignores clicks in the reference modes, and
    // setTargetKindControls locks the option boxes.
    for (QWidget *w : std::initializer_list<QWidget *>{cmbSchema1, cmbTableSpace, rbIndexType1, rbIndexType2,
                                                       cmbSchema2, cmbTableName})
        w->setEnabled(false);
}

// The key of a cluster index is the cluster's own, so there is no order to choose.
void TfmIndex::showOrderColumn()
{
    dxIndex->setColumnHidden(dxIndexOrder, clusterTarget());
}

void TfmIndex::setTargetKindControls()
{
    const bool table = !clusterTarget();
    Label18->setText(table ? QStringLiteral("テーブル名 ： ") : QStringLiteral("クラスタ名 ： "));
    // The options do not apply to a cluster index: they are cleared as well as locked, so that a
    // tick left from a table does not reach the statement.
    for (QCheckBox *box : {cbIdxOp1, cbIdxOp2, cbIdxOp3, cbIdxOp4}) {
        if (!table)
            box->setChecked(false);
        box->setEnabled(table && !isReference());
    }
    // Has to follow the loop, which may just have enabled the bitmap box.
    if (!enterprise()) {
        cbIdxOp2->setChecked(false);
        cbIdxOp2->setEnabled(false);
    }
    showOrderColumn();
}

void TfmIndex::fillOwners()
{
    // Does not block the list's signals itself. Both callers hold a blocker, without which each
    // refill could start cmbSchema2Change.
    cmbSchema2->clear();
    fillCombo(cmbSchema2, readPickList(clusterTarget() ? dict::clusterOwners() : dict::tableOwners()));
}

void TfmIndex::fillTargets()
{
    // The blocker keeps cmbTableNameChange from reading the columns while the list is being
    // filled; the caller reads them once afterwards.
    const QSignalBlocker block(cmbTableName);
    cmbTableName->clear();
    const QString owner = cmbSchema2->currentText();
    fillCombo(cmbTableName, readPickList(clusterTarget() ? dict::clustersOf(owner) : dict::tablesOf(owner)));
    cmbTableName->setCurrentIndex(cmbTableName->count() > 0 ? 0 : -1);
}

void TfmIndex::fillAllColumns()
{
    // The old rows belong to another target, so they are dropped rather than reused. The new ones
    // start with an empty order, so no column is in the key yet.
    dxIndex->clear();
    const QString owner = cmbSchema2->currentText();
    const QString target = cmbTableName->currentText();
    const std::optional<objcmd::DictRows> rows =
        readPickList(clusterTarget() ? dict::clusterColumnsForIndex(owner, target)
                                     : dict::tableColumnsForIndex(owner, target));
    QList<IndexColumn> columns;
    if (rows)
        for (const QStringList &row : rows->rows)
            columns << IndexColumn{row.value(0), row.value(1), QString()};
    setGridColumns(columns);
}

void TfmIndex::loadDefinition(int mode)
{
    TfmSQLChild *ws = worksheet();
    if (!ws)
        return;
    // Held to the end of the function, so owner changes made here do not run cmbSchema2Change.
    // Targets and columns are therefore filled by hand below.
    const QSignalBlocker blockOwner(cmbSchema2);
    cmbSchema2->clear();
    bool onCluster = false;
    if (mode != objcmd::CreateMode) {
        const std::optional<objcmd::DictRows> kind =
            readDefinitionRows(dict::indexOnCluster(ws->SelectedSchema, ws->SelectedObject));
        // The target kind must be known before the owners are read, because fillOwners asks for
        // cluster or table owners by the checked radio button.
        onCluster = kind && !kind->isEmpty();
    }
    (onCluster ? rbIndexType2 : rbIndexType1)->setChecked(true);
    setTargetKindControls();
    fillOwners();

    // An index may lie in another schema than its table, so for an existing index the table's
    // owner is looked up. If that gives nothing, the first owner in the list is selected.
    QString tableOwner = ws->SelectedSchema;
    if (mode != objcmd::CreateMode) {
        const std::optional<objcmd::DictRows> owner =
            readDefinitionRows(dict::indexTableOwner(ws->SelectedSchema, ws->SelectedObject));
        tableOwner = owner ? owner->first() : QString();
    }
    selectText(cmbSchema2, tableOwner, true);
    Modified = false;

    // The index's schema: the roots of the tree but PUBLIC.
    for (int i = 0; i < ws->dxObjTree->topLevelItemCount(); ++i) {
        const QString schema = ws->dxObjTree->topLevelItem(i)->text(TfmSQLChild::dxObjName);
        if (schema != QLatin1String("PUBLIC"))
            cmbSchema1->addItem(schema);
    }
    if (mode == objcmd::CreateMode) {
        selectText(cmbSchema1, ws->SelectedSchema, true);
    } else if (QTreeWidgetItem *node = ws->dxObjTree->currentItem()) {
        const int level = TfmSQLChild::objTreeLevel(node);
        if (level == 1 || level == 2 || level == 4) {
            QTreeWidgetItem *root = node;
            // Climbs to the top of the tree, whose text is the schema name.
            while (root->parent())
                root = root->parent();
            selectText(cmbSchema1, root->text(TfmSQLChild::dxObjName), false);
        }
    }

    // Added before the tablespaces read from the dictionary, so that it gets position 0.
    cmbTableSpace->addItem(kDefaultTablespace);
    fillCombo(cmbTableSpace, readPickList(dict::designerTablespaces()));
    cmbTableSpace->setCurrentIndex(0);
    fillTargets();

    // A new index starts with the target's full column list and no order. The other modes go on to
    // read the existing index.
    if (mode == objcmd::CreateMode) {
        fillAllColumns();
        return;
    }

    const std::optional<objcmd::DictRows> index =
        readDefinitionRows(dict::indexDefinition(ws->SelectedSchema, ws->SelectedObject));
    if (index && !index->isEmpty()) {
        const auto field = [&index](const char *name) { return index->value(0, QString::fromLatin1(name)); };
        selectText(cmbSchema1, field("OWNER"), false);
        // A tablespace that is empty or not in the list falls back to the default entry.
        selectText(cmbTableSpace, field("TABLESPACE_NAME"), false);
        if (cmbTableSpace->currentIndex() < 0)
            cmbTableSpace->setCurrentIndex(0);
        // The targets filled above belong to the owner selected then. They are read again just
        // when the index's own data names a different owner, as the blocked signal will not do it.
        const QString ownerBefore = cmbSchema2->currentText();
        selectText(cmbSchema2, field("TABLE_OWNER"), false);
        if (cmbSchema2->currentText() != ownerBefore)
            fillTargets();
        {
            // Selected without a signal: the columns come from the index's definition below, not
            // from the target's full column list.
            const QSignalBlocker block(cmbTableName);
            selectText(cmbTableName, field("TABLE_NAME"), false);
        }
        const QString type = field("INDEX_TYPE");
        // INDEX_TYPE is searched for parts because it can combine them: "NORMAL/REV" ticks the
        // reverse box. Each option goes through applyOption, so the same rules hold as for a
        // click. The unsorted box is not set from the dictionary.
        if (type != QLatin1String("CLUSTER")) {
            IndexRules::IndexOptions options;
            if (field("UNIQUENESS") == QLatin1String("UNIQUE")) {
                options.unique = true;
                IndexRules::applyOption(options, IndexRules::Unique);
            }
            if (type.contains(QLatin1String("BITMAP"))) {
                options.bitmap = true;
                IndexRules::applyOption(options, IndexRules::Bitmap);
            }
            if (type.contains(QLatin1String("REV"))) {
                options.reverse = true;
                IndexRules::applyOption(options, IndexRules::Reverse);
            }
            cbIdxOp1->setChecked(options.unique);
            cbIdxOp2->setChecked(options.bitmap);
            cbIdxOp4->setChecked(options.reverse);
        }
    }

    QList<IndexColumn> columns;
    // A cluster index shows its cluster's columns without an order. For a table index
    // COLUMN_POSITION fills the order column, so create-like mode starts with the order of the
    // index it copies.
    if (clusterTarget()) {
        const std::optional<objcmd::DictRows> rows = readDefinitionRows(
            dict::clusterColumnsForIndex(cmbSchema2->currentText(), cmbTableName->currentText()));
        if (rows)
            for (const QStringList &row : rows->rows)
                columns << IndexColumn{row.value(0), row.value(1), QString()};
    } else {
        const std::optional<objcmd::DictRows> rows =
            readDefinitionRows(dict::indexKeyColumns(ws->SelectedSchema, ws->SelectedObject));
        if (rows)
            for (int i = 0; i < rows->size(); ++i)
                columns << IndexColumn{rows->value(i, QStringLiteral("COLUMN_NAME")),
                                       rows->value(i, QStringLiteral("DATA_TYPE")),
                                       rows->value(i, QStringLiteral("COLUMN_POSITION"))};
    }
    setGridColumns(columns);
}

void TfmIndex::layoutControls()
{
    FormResize();
}

// Centres the options but keeps them at least 8 pixels from the left. A group 363 wide with a
// panel of 200 gives 182 - 100 = 82; a group of 200 with a panel of 190 gives 5, so 8 is used.
void TfmIndex::FormResize()
{
    if (Loading)
        return;
    pnlIdxOption->adjustSize();
    pnlIdxOption->move(std::max(8, qRound(GroupBox2->width() / 2.0) - qRound(pnlIdxOption->width() / 2.0)),
                       pnlIdxOption->y());
}

// ---- handlers ----

void TfmIndex::dxIndexClick(int row, int column)
{
    if (isReference())
        return;
    // Clicks in the other columns leave the order alone. The row is -1 when the clicked item is
    // not a top-level one.
    if (column == dxIndexOrder && row >= 0) {
        if (!Loading && !HalfLoaded)
            inputChanged();
        // The order lives in the grid's texts, so it is read out, changed by clickOrder and
        // written back. MakeSQL must come after that to show the new order.
        QList<IndexColumn> columns = gridColumns();
        IndexRules::clickOrder(columns, row);
        setGridColumns(columns);
    }
    MakeSQL();
}

void TfmIndex::cbIdxOpClick(IndexRules::Option option)
{
    // The boxes already show the new click. applyOption is told which one it was, so it can settle
    // the others around it, and the result is written back to all four.
    IndexRules::IndexOptions o{cbIdxOp1->isChecked(), cbIdxOp2->isChecked(), cbIdxOp3->isChecked(),
                               cbIdxOp4->isChecked()};
    IndexRules::applyOption(o, option);
    cbIdxOp1->setChecked(o.unique);
    cbIdxOp2->setChecked(o.bitmap);
    cbIdxOp3->setChecked(o.nosort);
    cbIdxOp4->setChecked(o.reverse);
    inputChanged();
}

// Serves both radio buttons. The steps run from the top down, as each reads what the one before
// has set: kind, owners, first owner, targets, columns.
void TfmIndex::rbIndexType1Click()
{
    if (Loading)
        return;
    Desktop::WaitCursor hourglass;
    // Without the blocker, filling and selecting the owner would run cmbSchema2Change and read
    // targets and columns an extra time.
    const QSignalBlocker block(cmbSchema2);
    setTargetKindControls();
    fillOwners();
    cmbSchema2->setCurrentIndex(cmbSchema2->count() > 0 ? 0 : -1);
    fillTargets();
    fillAllColumns();
    inputChanged();
}

void TfmIndex::cmbSchema2Change()
{
    if (Loading)
        return;
    Desktop::WaitCursor hourglass;
    showOrderColumn();
    // fillTargets blocks the target list's signal, so the columns are read by the next call alone,
    // once the first target is selected.
    fillTargets();
    fillAllColumns();
    inputChanged();
}

void TfmIndex::cmbTableNameChange()
{
    if (Loading)
        return;
    Desktop::WaitCursor hourglass;
    fillAllColumns();
    inputChanged();
}

// ---- saving ----

bool TfmIndex::checkSave(const QString &name)
{
    TfmSQLChild *ws = worksheet();
    if (!ws)
        return false;
    const QString owner = cmbSchema2->currentText();
    const QString target = cmbTableName->currentText();
    // Either right is enough: the system privilege for any table, or the INDEX grant on this one.
    // The save is refused when both are missing.
    if (!hasSystemPrivilege(QStringLiteral("CREATE ANY INDEX")) &&
        !hasObjectGrant(owner, target, QStringLiteral("INDEX")))
        return refuse(objmsg::kPrivilegeMissing);
    if (name.isEmpty())
        return refuse(objmsg::kNameEmpty, edtIndexName);
    if (!checkBytes(edtIndexName, objcmd::kNameBytes, objmsg::kNameTooLong))
        return false;
    const QStringList key = IndexRules::keyColumns(gridColumns());
    // A cluster index passes without chosen columns, since it takes its key from the cluster.
    if (!clusterTarget() && key.isEmpty())
        return refuse(QStringLiteral("フィールドが指定されていません。"));
    // Skipped once this form has created the index, which would otherwise be found as its own
    // duplicate.
    if (!objectCreated() &&
        !objcmd::readDictionary(ws->DictQuery, dict::designerIndexExists(cmbSchema1->currentText(), name))
             .isEmpty())
        return refuse(objmsg::nameExists(kindWord(), name));
    // Oracle refuses a second index on a column list that is already indexed. The columns of each
    // index on the table are read and compared with the new key, so the user gets a message before
    // the statement runs.
    if (!clusterTarget()) {
        const objcmd::DictRows indexes =
            objcmd::readDictionary(ws->DictQuery, dict::indexesOfTable(owner, target));
        for (int i = 0; i < indexes.size(); ++i) {
            const objcmd::DictRows columns = objcmd::readDictionary(
                ws->DictQuery, dict::indexColumnNames(indexes.value(i, QStringLiteral("OWNER")),
                                                      indexes.value(i, QStringLiteral("INDEX_NAME"))));
            QStringList names;
            for (const QStringList &row : columns.rows)
                names << row.value(0);
            if (IndexRules::sameKey(names, key))
                return refuse(QStringLiteral("重複するキーが存在しています。"));
        }
    }
    return true;
}

void TfmIndex::updateTree(const QString &schema, const QString &name, bool created)
{
    TfmSQLChild *ws = worksheet();
    if (!ws)
        return;
    // The base class updates the tree first; the table's index branch is rebuilt after it, for a
    // table target alone. The selected object, its properties and the menus are refreshed last,
    // when the tree has its new content.
    TfmDesigner::updateTree(schema, name, created);
    if (!clusterTarget())
        ws->RebuildTableIndexBranch(cmbSchema2->currentText(), cmbTableName->currentText(), true);
    ws->GetSelectedObject();
    ws->ShowObjProperty();
    ws->SetObjMenuEnabled();
}
