#include "definition/TableSelect2.h"

#include "app/FileChooser.h"
#include "core/OptionsDialog.h"
#include "core/Settings.h"
#include "definition/TableDefinitionWriter.h"
#include "dictionary/DefinitionStatements.h"
#include "oradb/OraQuery.h"
#include "platform/Desktop.h"
#include "platform/MessageBoxes.h"
#include "worksheet/SQLChild.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfmTableSelect2 *fmTableSelect2 = nullptr;

namespace {

const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");

} // namespace

TfmTableSelect2::TfmTableSelect2(TfmSQLChild *worksheet) : QDialog(worksheet), m_worksheet(worksheet)
{
    fmTableSelect2 = this;
    setObjectName(QStringLiteral("fmTableSelect2"));
    setWindowTitle(QStringLiteral("テーブル定義書を出力 - テーブル選択"));
    resize(399, 510);

    auto *layout = new QVBoxLayout(this);
    auto *pathRow = new QHBoxLayout;
    Label2 = new QLabel(QStringLiteral("保存先 ： "), this);
    edtFilePath = new QLineEdit(this);
    edtFilePath->setObjectName(QStringLiteral("edtFilePath"));
    edtFilePath->setReadOnly(true);
    edtFilePath->setFocusPolicy(Qt::NoFocus);
    btnConfirm = new QPushButton(QStringLiteral("参照"), this);
    btnConfirm->setObjectName(QStringLiteral("btnConfirm"));
    pathRow->addWidget(Label2);
    pathRow->addWidget(edtFilePath, 1);
    pathRow->addWidget(btnConfirm);
    layout->addLayout(pathRow);

    cbObject4 = new QCheckBox(QStringLiteral("表紙を作成"), this);
    cbObject1 = new QCheckBox(QStringLiteral("制約を出力"), this);
    cbObject2 = new QCheckBox(QStringLiteral("インデックスを出力"), this);
    cbObject4->setObjectName(QStringLiteral("cbObject4"));
    cbObject1->setObjectName(QStringLiteral("cbObject1"));
    cbObject2->setObjectName(QStringLiteral("cbObject2"));
    layout->addWidget(cbObject4);
    layout->addWidget(cbObject1);
    layout->addWidget(cbObject2);

    dxTableList = new QTreeWidget(this);
    dxTableList->setObjectName(QStringLiteral("dxTableList"));
    dxTableList->setRootIsDecorated(false);
    dxTableList->setColumnCount(4);
    dxTableList->setHeaderLabels(
        {QString(), QStringLiteral("テーブル名"), QStringLiteral("最終更新日"), QString()});
    dxTableList->setColumnWidth(dxCheck, 20);
    dxTableList->setColumnWidth(dxLastDDL, 132);
    dxTableList->setColumnHidden(dxSchema, true);
    dxTableList->setSortingEnabled(true);
    dxTableList->sortByColumn(-1, Qt::AscendingOrder);
    dxTableList->header()->setSectionResizeMode(dxTable, QHeaderView::Stretch);
    dxTableList->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(dxTableList, 1);

    dxTblSel2Popup = new QMenu(this);
    QAction *checksIt = dxTblSel2Popup->addAction(QStringLiteral("すべてチェックする"));
    checksIt->setObjectName(QStringLiteral("dxChecksIt"));
    QAction *checkOut = dxTblSel2Popup->addAction(QStringLiteral("すべてのチェックをはずす"));
    checkOut->setObjectName(QStringLiteral("dxCheckOut"));
    connect(checksIt, &QAction::triggered, this, &TfmTableSelect2::dxChecksItClick);
    connect(checkOut, &QAction::triggered, this, &TfmTableSelect2::dxCheckOutClick);
    connect(dxTableList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { dxTblSel2Popup->popup(dxTableList->viewport()->mapToGlobal(pos)); });

    GroupBox1 = new QGroupBox(QStringLiteral(" テーブル追加 "), this);
    auto *groupLayout = new QHBoxLayout(GroupBox1);
    Label1 = new QLabel(QStringLiteral("スキーマ ： "), GroupBox1);
    cmbSchema = new QComboBox(GroupBox1);
    cmbSchema->setObjectName(QStringLiteral("cmbSchema"));
    cmbSchema->setMaxVisibleItems(20);
    Label3 = new QLabel(QStringLiteral("テーブル ： "), GroupBox1);
    cmbTable = new QComboBox(GroupBox1);
    cmbTable->setObjectName(QStringLiteral("cmbTable"));
    cmbTable->setMaxVisibleItems(20);
    btnAdd = new QPushButton(QStringLiteral("追加"), GroupBox1);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    groupLayout->addWidget(Label1);
    groupLayout->addWidget(cmbSchema, 1);
    groupLayout->addWidget(Label3);
    groupLayout->addWidget(cmbTable, 1);
    groupLayout->addWidget(btnAdd);
    layout->addWidget(GroupBox1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    connect(btnConfirm, &QPushButton::clicked, this, &TfmTableSelect2::btnConfirmClick);
    connect(btnOK, &QPushButton::clicked, this, &TfmTableSelect2::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnAdd, &QPushButton::clicked, this, &TfmTableSelect2::btnAddClick);
    connect(cmbSchema, &QComboBox::currentIndexChanged, this, &TfmTableSelect2::cmbSchemaChange);

    FormCreate();
}

TfmTableSelect2::~TfmTableSelect2()
{
    if (fmTableSelect2 == this)
        fmTableSelect2 = nullptr;
}

bool TfmTableSelect2::isChecked(int row) const
{
    const QTreeWidgetItem *item = dxTableList->topLevelItem(row);
    return item && item->checkState(dxCheck) == Qt::Checked;
}

void TfmTableSelect2::FormCreate()
{
    OraQuery *q = m_worksheet->DictQuery;
    const QTreeWidgetItem *node = m_worksheet->dxObjTree ? m_worksheet->dxObjTree->currentItem() : nullptr;
    m_objectLevel = node && TfmSQLChild::objTreeLevel(node) == 2;
    const QString schema = m_worksheet->SelectedSchema;

    dxTableList->setUpdatesEnabled(false);
    m_worksheet->openDictionaryQuery(
        dict::definitionTableList(schema, m_objectLevel ? m_worksheet->SelectedObject : QString()));
    for (int i = 0; i < q->recordCount(); ++i) {
        auto *item = new QTreeWidgetItem(dxTableList);
        item->setCheckState(dxCheck, Qt::Checked);
        item->setText(dxTable, q->displayText(i, 0));
        item->setText(dxLastDDL, q->displayText(i, 1));
        item->setText(dxSchema, schema);
    }
    q->close();
    dxTableList->setUpdatesEnabled(true);

    // Listing a whole schema's tables, that schema is not offered again.
    m_worksheet->openDictionaryQuery(dict::definitionUsers(m_objectLevel ? QString() : schema));
    QStringList users;
    for (int i = 0; i < q->recordCount(); ++i)
        users.append(q->displayText(i, 0));
    q->close();
    users.append(QStringLiteral("PUBLIC"));
    users.sort();
    {
        const QSignalBlocker block(cmbSchema);
        cmbSchema->addItems(users);
        cmbSchema->setCurrentIndex(users.isEmpty() ? -1 : 0);
    }
    fillTables(cmbSchema->currentText());

    Settings.loadObject1Options();
    cbObject1->setChecked(Settings.PrnConstraint);
    cbObject2->setChecked(Settings.PrnIndex);
    cbObject4->setChecked(Settings.TeigiCover);
}

void TfmTableSelect2::fillTables(const QString &schema)
{
    cmbTable->clear();
    OraQuery *q = m_worksheet->DictQuery;
    m_worksheet->openDictionaryQuery(dict::definitionSchemaTables(schema));
    for (int i = 0; i < q->recordCount(); ++i)
        cmbTable->addItem(q->displayText(i, 0));
    q->close();
    if (cmbTable->count() > 0)
        cmbTable->setCurrentIndex(0);
}

void TfmTableSelect2::cmbSchemaChange()
{
    Desktop::WaitCursor wait;
    fillTables(cmbSchema->currentText());
}

void TfmTableSelect2::btnAddClick()
{
    // An empty table list has nothing to add: a row without a name cannot be documented.
    if (cmbTable->currentText().isEmpty())
        return;
    const QString schema = cmbSchema->currentText();
    const QString table = cmbTable->currentText();
    for (int i = 0; i < dxTableList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = dxTableList->topLevelItem(i);
        if (item->text(dxSchema) == schema && item->text(dxTable) == table) {
            MessageBoxes::warning(this, QStringLiteral("テーブルは既に追加されています。"));
            return;
        }
    }
    Desktop::WaitCursor wait;
    auto *item = new QTreeWidgetItem(dxTableList);
    item->setCheckState(dxCheck, Qt::Checked);
    item->setText(dxTable, table);
    item->setText(dxSchema, schema);
    OraQuery *q = m_worksheet->DictQuery;
    m_worksheet->openDictionaryQuery(dict::definitionTableLastDdl(schema, table));
    for (int i = 0; i < q->recordCount(); ++i)
        item->setText(dxLastDDL, q->displayText(i, 0));
    q->close();
}

void TfmTableSelect2::dxChecksItClick()
{
    for (int i = 0; i < dxTableList->topLevelItemCount(); ++i)
        dxTableList->topLevelItem(i)->setCheckState(dxCheck, Qt::Checked);
}

void TfmTableSelect2::dxCheckOutClick()
{
    for (int i = 0; i < dxTableList->topLevelItemCount(); ++i)
        dxTableList->topLevelItem(i)->setCheckState(dxCheck, Qt::Unchecked);
}

void TfmTableSelect2::btnConfirmClick()
{
    FileChooser::Request request;
    request.save = true;
    request.title = QStringLiteral("テーブル定義書 保存先を指定");
    request.fileName = definition::proposedFileName(m_objectLevel ? m_worksheet->SelectedObject
                                                                  : QStringLiteral("テーブル定義書"));
    request.filter = QStringLiteral("Excel ブック （*.xlsx）|*.xlsx");
    request.defaultSuffix = QStringLiteral("xlsx");
    const QString path = FileChooser::choose(this, request);
    if (!path.isEmpty())
        edtFilePath->setText(path);
}

void TfmTableSelect2::btnOKClick()
{
    if (edtFilePath->text().isEmpty()) {
        MessageBoxes::warning(this, QStringLiteral("保存先が指定されていません。"));
        return;
    }
    QList<TeigiTblR> chosen;
    for (int i = 0; i < dxTableList->topLevelItemCount(); ++i) {
        if (!isChecked(i))
            continue;
        const QTreeWidgetItem *item = dxTableList->topLevelItem(i);
        chosen.append({item->text(dxSchema), item->text(dxTable), QString(), -1, QString()});
    }
    if (chosen.isEmpty()) {
        MessageBoxes::warning(this, QStringLiteral("テーブルが選択されていません。"));
        return;
    }
    Settings.TeigiCover = cbObject4->isChecked();
    Settings.PrnConstraint = cbObject1->isChecked();
    Settings.PrnIndex = cbObject2->isChecked();
    // In effect for this document, but not passed off as stored.
    writeSettingsChecked(
        this, [] { Settings.saveObject1Options(); }, SettingsWriteBox::Warning);
    m_worksheet->TeigiFilePath = edtFilePath->text();
    m_worksheet->TeigiTables = chosen;
    accept();
}
