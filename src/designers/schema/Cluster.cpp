#include "designers/schema/Cluster.h"

#include "app/SQLMain.h"
#include "core/IdentifierQuoting.h"
#include "designers/schema/ValueEdit.h"
#include "dictionary/SchemaDesignerStatements.h"
#include "objcmd/DesignerFactory.h"
#include "objcmd/Messages.h"
#include "objcmd/ObjectNames.h"
#include "worksheet/SQLChild.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using ClusterRules::ClusterDefinition;
using ClusterRules::ClusterKey;

namespace {

const QString kDefaultTablespace = QStringLiteral("<デフォルト>");

DesignerFrame clusterFrame()
{
    DesignerFrame frame;
    frame.kind = objcmd::DesignerKind::Cluster;
    frame.sizeKey = QStringLiteral("Cluster");
    frame.defaultHeight = 571;
    frame.defaultWidth = 423;
    frame.appliesInEditMode = false;
    frame.staysOpenAfterEdit = true;
    frame.createAppliesInEditMode = true;
    return frame;
}

QValidator *digitsOnly(QObject *parent)
{
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), parent);
}

// The key grid's editors: the type list, digits only in size and scale. Every editor
// that starts tells the designer first, so that the cell's value before the edit is
// known however the cell was reached; every edit that ends tells it afterwards.
class KeyDelegate : public QStyledItemDelegate
{
public:
    explicit KeyDelegate(TfmCluster *designer) : QStyledItemDelegate(designer), m_designer(designer) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        m_designer->dxClusterKeyEditing(index.row(), index.column());
        if (index.column() == TfmCluster::dxDataType) {
            auto *combo = new QComboBox(parent);
            combo->addItems(ClusterRules::keyTypes());
            return combo;
        }
        auto *edit = qobject_cast<QLineEdit *>(QStyledItemDelegate::createEditor(parent, option, index));
        if (edit && (index.column() == TfmCluster::dxSize || index.column() == TfmCluster::dxScale))
            edit->setValidator(digitsOnly(edit));
        return edit;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            combo->setCurrentIndex(combo->findText(index.data().toString()));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            model->setData(index, combo->currentText());
        else
            QStyledItemDelegate::setModelData(editor, model, index);
        m_designer->dxClusterKeyEdited(index.row(), index.column());
    }

private:
    TfmCluster *m_designer;
};

void lockEdit(QLineEdit *edit, bool locked)
{
    setEditLocked(edit, locked);
}

} // namespace

TfmCluster::TfmCluster(TfmSQLChild *worksheet, QWidget *owner) : TfmDesigner(worksheet, clusterFrame(), owner)
{
    buildControls();
}

TfmCluster::~TfmCluster() = default;

void TfmCluster::registerDesigner()
{
    objcmd::registerDesigner(objcmd::DesignerKind::Cluster, [](TfmSQLChild *worksheet, QWidget *owner) {
        return static_cast<TfmDesigner *>(new TfmCluster(worksheet, owner));
    });
}

void TfmCluster::registerCommands()
{
    registerDesigner();
    objcmd::registerDesignerCommands(QStringLiteral("Cluster"), &TfmSQLChild::OpenClusterEditor);
}

void TfmCluster::buildControls()
{
    auto *input = new QVBoxLayout(pnlInput);
    input->setContentsMargins(0, 0, 0, 0);
    pnlClusterName = new QWidget(pnlInput);
    pnlClusterName->setObjectName(QStringLiteral("pnlClusterName"));
    input->addWidget(pnlClusterName);
    auto *grid = new QGridLayout(pnlClusterName);
    grid->setContentsMargins(0, 0, 0, 0);

    edtClusterName = new QLineEdit(pnlClusterName);
    edtClusterName->setObjectName(QStringLiteral("edtClusterName"));
    setEditLocked(edtClusterName, true);
    cmbSchema = new QComboBox(pnlClusterName);
    cmbSchema->setObjectName(QStringLiteral("cmbSchema"));
    cmbTblSpace = new QComboBox(pnlClusterName);
    cmbTblSpace->setObjectName(QStringLiteral("cmbTblSpace"));
    dxClusterSize = new QLineEdit(pnlClusterName);
    dxClusterSize->setObjectName(QStringLiteral("dxClusterSize"));
    dxClusterSize->setAlignment(Qt::AlignRight);
    dxClusterSize->setValidator(digitsOnly(dxClusterSize));
    cmbSizeByte = new QComboBox(pnlClusterName);
    cmbSizeByte->setObjectName(QStringLiteral("cmbSizeByte"));
    cmbSizeByte->addItems({QStringLiteral("バイト"), QStringLiteral("KB"), QStringLiteral("MB")});
    grid->addWidget(new QLabel(QStringLiteral("名前 ： "), pnlClusterName), 0, 0);
    grid->addWidget(edtClusterName, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("スキーマ ： "), pnlClusterName), 1, 0);
    grid->addWidget(cmbSchema, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("表領域 ： "), pnlClusterName), 2, 0);
    grid->addWidget(cmbTblSpace, 2, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("サイズ ： "), pnlClusterName), 3, 0);
    grid->addWidget(dxClusterSize, 3, 1);
    grid->addWidget(cmbSizeByte, 3, 2);
    grid->setColumnStretch(1, 1);

    rbClusterType1 = new QRadioButton(QStringLiteral("索引クラスタ"), pnlClusterName);
    rbClusterType1->setObjectName(QStringLiteral("rbClusterType1"));
    rbClusterType2 = new QRadioButton(QStringLiteral("ハッシュ・クラスタ"), pnlClusterName);
    rbClusterType2->setObjectName(QStringLiteral("rbClusterType2"));
    rbClusterType1->setChecked(true);
    auto *kinds = new QHBoxLayout;
    kinds->addWidget(rbClusterType1);
    kinds->addWidget(rbClusterType2);
    kinds->addStretch(1);
    grid->addLayout(kinds, 4, 0, 1, 3);

    GroupBox1 = new QGroupBox(pnlClusterName);
    auto *hash = new QGridLayout(GroupBox1);
    dxHashKeyCnt = new QLineEdit(GroupBox1);
    dxHashKeyCnt->setObjectName(QStringLiteral("dxHashKeyCnt"));
    dxHashKeyCnt->setAlignment(Qt::AlignRight);
    dxHashKeyCnt->setValidator(digitsOnly(dxHashKeyCnt));
    rbHashFunc1 = new QRadioButton(QStringLiteral("デフォルト"), GroupBox1);
    rbHashFunc1->setObjectName(QStringLiteral("rbHashFunc1"));
    rbHashFunc2 = new QRadioButton(QStringLiteral("式"), GroupBox1);
    rbHashFunc2->setObjectName(QStringLiteral("rbHashFunc2"));
    rbHashFunc1->setChecked(true);
    edtHashExpression = new QLineEdit(GroupBox1);
    edtHashExpression->setObjectName(QStringLiteral("edtHashExpression"));
    hash->addWidget(new QLabel(QStringLiteral("ハッシュ・キー数 ： "), GroupBox1), 0, 0);
    hash->addWidget(dxHashKeyCnt, 0, 1, 1, 2);
    hash->addWidget(new QLabel(QStringLiteral("ハッシュ関数 ： "), GroupBox1), 1, 0);
    hash->addWidget(rbHashFunc1, 1, 1);
    hash->addWidget(rbHashFunc2, 1, 2);
    hash->addWidget(edtHashExpression, 2, 0, 1, 3);
    grid->addWidget(GroupBox1, 5, 0, 1, 3);

    pnlClusterKey = new QWidget(pnlInput);
    pnlClusterKey->setObjectName(QStringLiteral("pnlClusterKey"));
    auto *keyPanel = new QVBoxLayout(pnlClusterKey);
    keyPanel->setContentsMargins(0, 0, 0, 0);
    GroupBox2 = new QGroupBox(QStringLiteral(" クラスタ・キー列 "), pnlClusterKey);
    keyPanel->addWidget(GroupBox2);
    auto *keys = new QVBoxLayout(GroupBox2);
    dxClusterKey = new QTableWidget(0, 4, GroupBox2);
    dxClusterKey->setObjectName(QStringLiteral("dxClusterKey"));
    dxClusterKey->setHorizontalHeaderLabels({QStringLiteral("名前"), QStringLiteral("データ型"),
                                             QStringLiteral("サイズ"), QStringLiteral("少数")});
    dxClusterKey->verticalHeader()->hide();
    dxClusterKey->verticalHeader()->setDefaultSectionSize(19);
    dxClusterKey->setColumnWidth(dxName, 140);
    dxClusterKey->setColumnWidth(dxDataType, 88);
    dxClusterKey->setColumnWidth(dxSize, 48);
    dxClusterKey->setColumnWidth(dxScale, 40);
    dxClusterKey->horizontalHeader()->setSectionsMovable(true);
    dxClusterKey->setSelectionBehavior(QAbstractItemView::SelectItems);
    dxClusterKey->setSelectionMode(QAbstractItemView::SingleSelection);
    dxClusterKey->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                                  QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    dxClusterKey->setItemDelegate(new KeyDelegate(this));
    dxClusterKey->setContextMenuPolicy(Qt::CustomContextMenu);
    QFont gridFont = dxClusterKey->font();
    gridFont.setPointSize(10);
    dxClusterKey->setFont(gridFont);
    dxClusterKey->horizontalHeader()->setFont(gridFont);
    keys->addWidget(dxClusterKey);
    input->addWidget(pnlClusterKey, 1);

    dxClusterPopup = new QMenu(this);
    dxClusterPopup->setObjectName(QStringLiteral("dxClusterPopup"));
    dxDelete = dxClusterPopup->addAction(QStringLiteral("削除(&D)"));
    dxDelete->setObjectName(QStringLiteral("dxDelete"));

    setNameEdit(edtClusterName);
    connect(edtClusterName, &QLineEdit::textChanged, this, [this] { inputChanged(edtClusterName); });
    connect(edtClusterName, &QLineEdit::editingFinished, this, [this] { nameEditExit(); });
    for (QComboBox *combo : {cmbSchema, cmbTblSpace, cmbSizeByte})
        connect(combo, &QComboBox::currentIndexChanged, this, [this, combo] { inputChanged(combo); });
    for (QLineEdit *edit : {dxClusterSize, dxHashKeyCnt, edtHashExpression})
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { inputChanged(edit); });
    for (QRadioButton *rb : {rbClusterType1, rbClusterType2})
        connect(rb, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                rbClusterType1Click();
        });
    for (QRadioButton *rb : {rbHashFunc1, rbHashFunc2})
        connect(rb, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                rbHashFunc1Click();
        });
    connect(dxClusterKey, &QTableWidget::currentCellChanged, this, [this] { UpdateKeyEditors(); });
    connect(dxClusterKey, &QTableWidget::cellClicked, this, [this] { UpdateKeyEditors(); });
    connect(dxClusterKey, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (EditorMode != objcmd::EditMode && EditorMode != objcmd::ReferenceMode)
            dxClusterPopup->popup(dxClusterKey->viewport()->mapToGlobal(pos));
    });
    connect(dxDelete, &QAction::triggered, this, [this] { dxDeleteClick(); });
}

bool TfmCluster::locked() const
{
    return EditorMode == objcmd::EditMode || EditorMode == objcmd::ReferenceMode;
}

QString TfmCluster::cell(int row, int column) const
{
    const QTableWidgetItem *item = dxClusterKey->item(row, column);
    return item ? item->text() : QString();
}

void TfmCluster::setCell(int row, int column, const QString &text)
{
    QTableWidgetItem *item = dxClusterKey->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        if (column == dxSize || column == dxScale)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        dxClusterKey->setItem(row, column, item);
    }
    item->setText(text);
}

void TfmCluster::setRow(int row, const ClusterKey &key)
{
    setCell(row, dxName, key.name);
    setCell(row, dxDataType, key.dataType);
    setCell(row, dxSize, key.size);
    setCell(row, dxScale, key.scale);
}

void TfmCluster::appendBlankRow()
{
    const int row = dxClusterKey->rowCount();
    dxClusterKey->insertRow(row);
    setRow(row, ClusterKey{});
    UpdateKeyEditors();
}

QList<ClusterKey> TfmCluster::gridKeys() const
{
    QList<ClusterKey> keys;
    for (int row = 0; row < dxClusterKey->rowCount(); ++row)
        keys << ClusterKey{cell(row, dxName), cell(row, dxDataType), cell(row, dxSize), cell(row, dxScale)};
    return keys;
}

ClusterDefinition TfmCluster::definition() const
{
    ClusterDefinition d;
    d.schema = cmbSchema->currentText();
    d.name = edtClusterName->text();
    if (cmbTblSpace->currentIndex() > 0)
        d.tablespace = cmbTblSpace->currentText();
    d.size = dxClusterSize->text();
    d.sizeUnit = std::max(0, cmbSizeByte->currentIndex());
    d.hash = rbClusterType2->isChecked();
    d.hashExpression = rbHashFunc2->isChecked();
    d.expression = edtHashExpression->text();
    d.hashKeys = dxHashKeyCnt->text();
    d.keys = gridKeys();
    // The grid's last row is the blank one the next key is typed into.
    if (!d.keys.isEmpty())
        d.keys.removeLast();
    return d;
}

void TfmCluster::MakeSQL()
{
    if (EditorMode == objcmd::EditMode)
        setPreview(ClusterRules::alterStatement(definition()));
    else
        setPreview(ClusterRules::createStatement(definition()));
}

DesignerSteps TfmCluster::saveSteps()
{
    MakeSQL();
    if (EditorMode == objcmd::EditMode)
        return {DesignerStep{ClusterRules::alterStatement(definition()), false}};
    return {DesignerStep{ClusterRules::createStatement(definition()), true}};
}

QString TfmCluster::targetSchema() const
{
    return cmbSchema->currentText();
}

QString TfmCluster::createQuestion() const
{
    return EditorMode == objcmd::EditMode ? QStringLiteral("クラスタ・キーを更新しますか？")
                                          : QStringLiteral("クラスタ・キーを作成しますか？");
}

// ---- loading ----

void TfmCluster::setupControls(int mode)
{
    if (mode == objcmd::CreateMode || mode == objcmd::CreateLikeMode) {
        setEditLocked(edtClusterName, false);
        return;
    }
    TfmSQLChild *ws = worksheet();
    const QString name = ws ? ws->SelectedObject : QString();
    edtClusterName->setText(NeedsDoubleQuote(name, 0) ? QLatin1Char('"') + name + QLatin1Char('"') : name);
    for (QWidget *w : std::initializer_list<QWidget *>{cmbSchema, cmbTblSpace, rbClusterType1, rbClusterType2,
                                                       rbHashFunc1, rbHashFunc2})
        w->setEnabled(false);
    lockEdit(dxHashKeyCnt, true);
    lockEdit(edtHashExpression, true);
    dxClusterKey->setEditTriggers(QAbstractItemView::NoEditTriggers);
    if (mode == objcmd::ReferenceMode) {
        lockEdit(dxClusterSize, true);
        cmbSizeByte->setEnabled(false);
    }
}

void TfmCluster::loadDefinition(int mode)
{
    TfmSQLChild *ws = worksheet();
    if (!ws)
        return;
    for (int i = 0; i < ws->dxObjTree->topLevelItemCount(); ++i) {
        const QString schema = ws->dxObjTree->topLevelItem(i)->text(TfmSQLChild::dxObjName);
        if (schema != QLatin1String("PUBLIC"))
            cmbSchema->addItem(schema);
    }
    const int at = cmbSchema->findText(ws->SelectedSchema);
    cmbSchema->setCurrentIndex(at >= 0 ? at
                                       : (mode == objcmd::CreateMode && cmbSchema->count() > 0 ? 0 : -1));
    cmbTblSpace->addItem(kDefaultTablespace);
    if (const std::optional<objcmd::DictRows> rows = readPickList(dict::designerTablespaces()))
        for (const QStringList &row : rows->rows)
            cmbTblSpace->addItem(row.value(0));
    cmbTblSpace->setCurrentIndex(0);

    if (mode == objcmd::CreateMode) {
        appendBlankRow();
        rbClusterType2->setChecked(true);
        rbClusterType1->setChecked(true);
        return;
    }

    const std::optional<objcmd::DictRows> cluster =
        readDefinitionRows(dict::clusterDefinition(ws->SelectedSchema, ws->SelectedObject));
    if (cluster && !cluster->isEmpty()) {
        const auto field = [&cluster](const char *name) {
            return cluster->value(0, QString::fromLatin1(name));
        };
        const QString tablespace = field("TABLESPACE_NAME");
        if (!tablespace.isEmpty()) {
            if (cmbTblSpace->findText(tablespace) < 0)
                cmbTblSpace->addItem(tablespace);
            cmbTblSpace->setCurrentIndex(cmbTblSpace->findText(tablespace));
        }
        dxClusterSize->setText(field("KEY_SIZE"));
        if (field("CLUSTER_TYPE") != QLatin1String("INDEX")) {
            rbClusterType2->setChecked(true);
            dxHashKeyCnt->setText(field("HASHKEYS"));
            // FUNCTION names the default function too ("DEFAULT2"): only a cluster with
            // an expression of its own has one to show and to write.
            if (!field("HASH_EXPRESSION").isEmpty()) {
                rbHashFunc2->setChecked(true);
                edtHashExpression->setText(field("HASH_EXPRESSION"));
            } else {
                rbHashFunc1->setChecked(true);
            }
        } else {
            rbClusterType1->setChecked(true);
        }
    }

    const std::optional<objcmd::DictRows> columns =
        readDefinitionRows(dict::clusterKeyColumns(ws->SelectedSchema, ws->SelectedObject));
    if (columns) {
        for (int i = 0; i < columns->size(); ++i) {
            const auto field = [&columns, i](const char *name) {
                return columns->value(i, QString::fromLatin1(name));
            };
            const QString name = field("COLUMN_NAME");
            ClusterKey key{NeedsDoubleQuote(name, 0) ? QLatin1Char('"') + name + QLatin1Char('"') : name,
                           field("DATA_TYPE"), QString(), QString()};
            ClusterRules::sizeFromDictionary(key, field("DATA_LENGTH"), field("DATA_PRECISION"),
                                             field("DATA_SCALE"), field("CHAR_LENGTH"), field("CHAR_USED"));
            const int row = dxClusterKey->rowCount();
            dxClusterKey->insertRow(row);
            setRow(row, key);
        }
    }
    appendBlankRow();
    if (locked()) {
        // The kind radios ran their handlers above: the hash controls stay locked.
        lockEdit(dxHashKeyCnt, true);
        lockEdit(edtHashExpression, true);
        rbHashFunc1->setEnabled(false);
        rbHashFunc2->setEnabled(false);
    }
}

// ---- handlers ----

void TfmCluster::markChanged()
{
    if (Loading || HalfLoaded)
        return;
    inputChanged();
}

void TfmCluster::updateHashControls()
{
    if (locked())
        return;
    const bool hash = rbClusterType2->isChecked();
    lockEdit(dxHashKeyCnt, !hash);
    rbHashFunc1->setEnabled(hash);
    rbHashFunc2->setEnabled(hash);
    lockEdit(edtHashExpression, !(hash && rbHashFunc2->isChecked()));
}

void TfmCluster::rbClusterType1Click()
{
    markChanged();
    updateHashControls();
    MakeSQL();
}

void TfmCluster::rbHashFunc1Click()
{
    markChanged();
    updateHashControls();
    MakeSQL();
}

void TfmCluster::dxClusterKeyEditing(int row, int column)
{
    PrevCellValue = cell(row, column);
    PrevDataType = cell(row, dxDataType);
}

void TfmCluster::dxClusterKeyEdited(int row, int column)
{
    markChanged();
    const QSignalBlocker block(dxClusterKey);
    if (column == dxName) {
        QString name = cell(row, dxName);
        if (name.isEmpty())
            name = PrevCellValue;
        if (!name.startsWith(QLatin1Char('"')))
            name = name.toUpper();
        setCell(row, dxName, name);
        const int last = dxClusterKey->rowCount() - 1;
        if (!cell(last, dxName).isEmpty()) {
            if (cell(row, dxDataType).isEmpty()) {
                setCell(row, dxDataType, QStringLiteral("VARCHAR2"));
                setCell(row, dxSize, QStringLiteral("10"));
            }
            appendBlankRow();
        }
    } else if (column == dxDataType) {
        ClusterKey key{cell(row, dxName), cell(row, dxDataType), cell(row, dxSize), cell(row, dxScale)};
        if (key.dataType.isEmpty())
            key.dataType = PrevDataType;
        ClusterRules::applyTypeDefaults(key, PrevDataType);
        setRow(row, key);
    } else if (column == dxSize || column == dxScale) {
        QString digits = cell(row, column);
        if (digits.isEmpty())
            digits = PrevCellValue;
        // A digit typed after the "0" a type put there makes "04": the number is 4.
        while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
            digits.remove(0, 1);
        setCell(row, column, digits);
    }
    UpdateKeyEditors();
    MakeSQL();
}

void TfmCluster::UpdateKeyEditors()
{
    // Each row's cells take the editors its type allows; a row without a name none but
    // its name's.
    const QSignalBlocker block(dxClusterKey);
    for (int row = 0; row < dxClusterKey->rowCount(); ++row) {
        const bool named = !cell(row, dxName).isEmpty();
        const QString type = cell(row, dxDataType);
        const bool editable[] = {true, named, named && ClusterRules::sizeEditable(type),
                                 named && ClusterRules::scaleEditable(type)};
        for (int column = 0; column < 4; ++column) {
            if (!dxClusterKey->item(row, column))
                setCell(row, column, QString());
            QTableWidgetItem *item = dxClusterKey->item(row, column);
            const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            item->setFlags(editable[column] ? flags | Qt::ItemIsEditable : flags);
        }
    }
}

void TfmCluster::dxDeleteClick()
{
    if (locked() || dxClusterKey->rowCount() < 2)
        return;
    const int row = dxClusterKey->currentRow();
    if (row < 0 || row == dxClusterKey->rowCount() - 1)
        return;
    dxClusterKey->removeRow(row);
    MakeSQL();
}

// ---- saving ----

bool TfmCluster::checkSave(const QString &name)
{
    TfmSQLChild *ws = worksheet();
    if (!ws)
        return false;
    // An edit under way ends first: its text is part of the definition.
    dxClusterKey->setCurrentCell(-1, -1);
    if (EditorMode == objcmd::EditMode) {
        if (!hasSystemPrivilege(QStringLiteral("ALTER ANY CLUSTER")))
            return refuse(objmsg::kPrivilegeMissing);
    } else if (!hasSystemPrivilege(QStringLiteral("CREATE ANY CLUSTER"))) {
        if (ws->LoginUser != ws->SelectedSchema || !hasSystemPrivilege(QStringLiteral("CREATE CLUSTER")))
            return refuse(objmsg::kPrivilegeMissing);
    }
    const ClusterRules::CheckResult input = ClusterRules::checkInput(definition());
    if (!input.ok()) {
        QWidget *focus = nullptr;
        switch (input.field) {
        case ClusterRules::Field::Name:
            focus = edtClusterName;
            break;
        case ClusterRules::Field::Grid:
            focus = dxClusterKey;
            break;
        case ClusterRules::Field::HashKeys:
            focus = dxHashKeyCnt;
            break;
        case ClusterRules::Field::Expression:
            focus = edtHashExpression;
            break;
        case ClusterRules::Field::None:
            break;
        }
        return refuse(input.message, focus);
    }
    if (EditorMode != objcmd::EditMode && !objectCreated() &&
        !objcmd::readDictionary(ws->DictQuery, dict::clusterExists(cmbSchema->currentText(), name)).isEmpty())
        return refuse(objmsg::nameExists(kindWord(), name));
    return true;
}

void TfmCluster::updateTree(const QString &schema, const QString &name, bool created)
{
    TfmSQLChild *ws = worksheet();
    if (!ws)
        return;
    if (EditorMode != objcmd::EditMode) {
        TfmDesigner::updateTree(schema, name, created);
        return;
    }
    ws->GetSelectedObject();
    ws->ShowObjProperty();
    ws->SetObjMenuEnabled();
}
