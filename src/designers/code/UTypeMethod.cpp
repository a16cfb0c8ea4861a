#include "designers/code/UTypeMethod.h"

#include "core/IdentifierQuoting.h"
#include "core/Settings.h"
#include "designers/code/CodeEditorParts.h"
#include "designers/code/TypeRules.h"
#include "designers/code/UType.h"
#include "designers/schema/ValueEdit.h"
#include "dictionary/TableDesignerStatements.h"
#include "editor/EditorScrollBars.h"
#include "objcmd/DictReader.h"
#include "oradb/OraQuery.h"
#include "platform/Desktop.h"
#include "platform/MessageBoxes.h"
#include "worksheet/SQLChild.h"

#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

using namespace TypeRules;

QPointer<TfmUTypeMethod> fmUTypeMethod;

namespace {

// The parameter grid's editors: pick lists for the schema, type and direction
// columns, none where the focused row's state disables the cell.
class ParamDelegate : public QStyledItemDelegate
{
public:
    explicit ParamDelegate(TfmUTypeMethod *dialog) : QStyledItemDelegate(dialog), m_dialog(dialog) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        const QTreeWidgetItem *row = m_dialog->dxParam->topLevelItem(index.row());
        if (!row || !m_dialog->cellEditable(row, index.column()))
            return nullptr;
        QStringList items;
        switch (index.column()) {
        case TfmUTypeMethod::dxParamName:
            m_dialog->LastCellText = row->text(TfmUTypeMethod::dxParamName);
            return QStyledItemDelegate::createEditor(parent, option, index);
        case TfmUTypeMethod::dxParamSchema:
            items = m_dialog->schemaList();
            break;
        case TfmUTypeMethod::dxParamType:
            items = m_dialog->parameterTypeList();
            break;
        case TfmUTypeMethod::dxParamDirection:
            items = directions();
            break;
        default:
            return nullptr;
        }
        auto *combo = new QComboBox(parent);
        combo->addItems(items);
        return combo;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            const QString text = index.data().toString();
            // A type outside the list keeps its name.
            if (combo->findText(text) < 0 && !text.isEmpty())
                combo->addItem(text);
            combo->setCurrentIndex(combo->findText(text));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            model->setData(index, combo->currentText());
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    TfmUTypeMethod *m_dialog;
};

QLineEdit *lockedEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    setEditLocked(edit, true);
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

QLabel *label(QWidget *parent, const char *name, const QString &caption)
{
    auto *l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace

TfmUTypeMethod::TfmUTypeMethod(TfmUType *designer) : QDialog(designer), m_designer(designer)
{
    setObjectName(QStringLiteral("fmUTypeMethod"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    setWindowTitle(QStringLiteral("メソッド"));
    fmUTypeMethod = this;

    auto *layout = new QVBoxLayout(this);
    pgcMethod = new QTabWidget(this);
    pgcMethod->setObjectName(QStringLiteral("pgcMethod"));
    layout->addWidget(pgcMethod, 1);

    // ---- 一般 ----
    tabGeneral = new QWidget(pgcMethod);
    tabGeneral->setObjectName(QStringLiteral("tabGeneral"));
    pgcMethod->addTab(tabGeneral, QStringLiteral("一般"));
    auto *general = new QVBoxLayout(tabGeneral);
    auto *head = new QGridLayout;
    edtMethodName = new QLineEdit(tabGeneral);
    edtMethodName->setObjectName(QStringLiteral("edtMethodName"));
    edtObjSchema = lockedEdit(tabGeneral, "edtObjSchema");
    edtObjName = lockedEdit(tabGeneral, "edtObjName");
    edtMethodNo = lockedEdit(tabGeneral, "edtMethodNo");
    edtMethodNo->setVisible(false);
    head->addWidget(label(tabGeneral, "Label1", QStringLiteral("メソッド名 ： ")), 0, 0);
    head->addWidget(edtMethodName, 0, 1);
    head->addWidget(label(tabGeneral, "Label2", QStringLiteral("オブジェクト・スキーマ ： ")), 1, 0);
    head->addWidget(edtObjSchema, 1, 1);
    head->addWidget(label(tabGeneral, "Label3", QStringLiteral("オブジェクト名 ： ")), 2, 0);
    head->addWidget(edtObjName, 2, 1);
    head->setColumnStretch(1, 1);
    general->addLayout(head);

    auto *group1 = new QGroupBox(tabGeneral);
    group1->setObjectName(QStringLiteral("GroupBox1"));
    auto *kindLine = new QHBoxLayout(group1);
    cmbMethodType = new QComboBox(group1);
    cmbMethodType->setObjectName(QStringLiteral("cmbMethodType"));
    cmbMethodType->addItems(methodKinds());
    kindLine->addWidget(label(group1, "lblMethodType", QStringLiteral(" メソッドタイプ ： ")));
    kindLine->addWidget(cmbMethodType);
    kindLine->addStretch(1);
    general->addWidget(group1);

    auto *group2 = new QGroupBox(QStringLiteral(" パラメータ "), tabGeneral);
    group2->setObjectName(QStringLiteral("GroupBox2"));
    auto *params = new QVBoxLayout(group2);
    dxParam = new QTreeWidget(group2);
    dxParam->setObjectName(QStringLiteral("dxParam"));
    dxParam->setColumnCount(ParamColumns);
    dxParam->setHeaderLabels({QStringLiteral("名前"), QStringLiteral("スキーマ"), QStringLiteral("タイプ"),
                              QStringLiteral("REF"), QStringLiteral("ディレクション"), QString()});
    dxParam->setColumnHidden(dxParamNo, true);
    dxParam->setRootIsDecorated(false);
    dxParam->setAllColumnsShowFocus(false);
    dxParam->setSelectionBehavior(QAbstractItemView::SelectItems);
    dxParam->setEditTriggers(QAbstractItemView::AllEditTriggers);
    dxParam->setItemDelegate(new ParamDelegate(this));
    dxParam->setContextMenuPolicy(Qt::CustomContextMenu);
    QFont font = dxParam->font();
    font.setPointSize(10);
    dxParam->setFont(font);
    dxParam->header()->setFont(font);
    dxParam->setColumnWidth(dxParamName, 110);
    dxParam->setColumnWidth(dxParamSchema, 90);
    dxParam->setColumnWidth(dxParamType, 100);
    dxParam->setColumnWidth(dxParamRef, 40);
    params->addWidget(dxParam);
    general->addWidget(group2, 1);

    auto *group3 = new QGroupBox(QStringLiteral(" 戻り値 "), tabGeneral);
    group3->setObjectName(QStringLiteral("GroupBox3"));
    auto *result = new QGridLayout(group3);
    cmbSchema = new QComboBox(group3);
    cmbSchema->setObjectName(QStringLiteral("cmbSchema"));
    cmbType = new QComboBox(group3);
    cmbType->setObjectName(QStringLiteral("cmbType"));
    cbReference = new QCheckBox(QStringLiteral("ユーザー定義のオブジェクトを参照（REF）"), group3);
    cbReference->setObjectName(QStringLiteral("cbReference"));
    cbReference->setEnabled(false);
    result->addWidget(label(group3, "Label4", QStringLiteral("スキーマ ： ")), 0, 0);
    result->addWidget(cmbSchema, 0, 1);
    result->addWidget(label(group3, "Label5", QStringLiteral("タイプ ： ")), 1, 0);
    result->addWidget(cmbType, 1, 1);
    result->addWidget(cbReference, 2, 0, 1, 2);
    result->setColumnStretch(1, 1);
    general->addWidget(group3);

    // ---- 本体 ----
    tabBody = new QWidget(pgcMethod);
    tabBody->setObjectName(QStringLiteral("tabBody"));
    pgcMethod->addTab(tabBody, QStringLiteral("本体"));
    auto *body = new QVBoxLayout(tabBody);
    lblMethodName = label(tabBody, "lblMethodName", QStringLiteral("TYPE BODY IS"));
    edtTypeBody = new QsciScintilla(tabBody);
    edtTypeBody->setObjectName(QStringLiteral("edtTypeBody"));
    codeparts::setUpSourceEditor(edtTypeBody);
    edtTypeBody->setTabWidth(8);
    edtTypeBody->SendScintilla(QsciScintillaBase::SCI_SETMARGINLEFT, 0, 2);
    edtTypeBody->installEventFilter(this);
    body->addWidget(lblMethodName);
    body->addWidget(edtTypeBody, 1);
    body->addWidget(label(tabBody, "Label7", QStringLiteral("END;")));

    // ---- プラグマ ----
    tabPragma = new QWidget(pgcMethod);
    tabPragma->setObjectName(QStringLiteral("tabPragma"));
    pgcMethod->addTab(tabPragma, QStringLiteral("プラグマ"));
    auto *pragmaPage = new QVBoxLayout(tabPragma);
    auto *group4 = new QGroupBox(QStringLiteral(" デフォルト・メソッド制限の上書き（プラグマ） "), tabPragma);
    group4->setObjectName(QStringLiteral("GroupBox4"));
    auto *flags = new QVBoxLayout(group4);
    const auto flag = [group4, flags](const char *name, const QString &caption) {
        auto *box = new QCheckBox(caption, group4);
        box->setObjectName(QString::fromLatin1(name));
        flags->addWidget(box);
        return box;
    };
    cbWnds = flag("cbWnds", QStringLiteral("データベース状態の書込みなし（WNDS）"));
    cbWnps = flag("cbWnps", QStringLiteral("パッケージ状態の書込みなし（WNPS）"));
    cbRnds = flag("cbRnds", QStringLiteral("データベース状態の読込みなし（RNDS）"));
    cbRnps = flag("cbRnps", QStringLiteral("パッケージ状態の読込みなし（RNPS）"));
    pragmaPage->addWidget(group4);
    pragmaPage->addStretch(1);

    layout->addLayout(TypeDesigner::okCancelRow(this, btnOK, btnCancel));

    dxMethodPopup = new QMenu(this);
    dxMethodPopup->setObjectName(QStringLiteral("dxMethodPopup"));
    dxDelete = dxMethodPopup->addAction(QStringLiteral("削除"));
    dxDelete->setObjectName(QStringLiteral("dxDelete"));
    dxDelete->setToolTip(QStringLiteral("削除"));

    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmbMethodType, &QComboBox::activated, this, [this] { cmbMethodTypeChange(); });
    connect(cmbSchema, &QComboBox::activated, this, [this] { cmbSchemaChange(); });
    connect(edtMethodName, &QLineEdit::textChanged, this, [this] { edtMethodNameChange(); });
    connect(edtMethodName, &QLineEdit::editingFinished, this, [this] { edtMethodNameChange(); });
    connect(dxParam, &QTreeWidget::currentItemChanged, this, [this] { UpdateParamEditors(); });
    connect(dxParam, &QTreeWidget::itemClicked, this, [this] { UpdateParamEditors(); });
    connect(dxParam, &QTreeWidget::itemPressed, this, [this](QTreeWidgetItem *row, int column) {
        LastCellText = row->text(column);
        LastSchema = row->text(dxParamSchema);
    });
    connect(dxParam, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem *row, int column) { dxParamEdited(row, column); });
    connect(dxParam, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QTreeWidgetItem *row = dxParam->itemAt(pos);
        if (m_designer && m_designer->EditorMode != objcmd::ReferenceMode && row && !isNewRow(row))
            dxMethodPopup->popup(dxParam->viewport()->mapToGlobal(pos));
    });
    connect(dxDelete, &QAction::triggered, this, [this] { dxDeleteClick(); });

    resize(469, 519);
    FormCreate();
}

TfmUTypeMethod::~TfmUTypeMethod()
{
    if (fmUTypeMethod == this)
        fmUTypeMethod = nullptr;
}

QString TfmUTypeMethod::keyName() const
{
    return bareName(edtMethodName->text());
}

bool TfmUTypeMethod::isNewRow(const QTreeWidgetItem *row) const
{
    return row && dxParam->indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(row)) ==
                      dxParam->topLevelItemCount() - 1;
}

void TfmUTypeMethod::appendNewRow()
{
    const QSignalBlocker block(dxParam);
    auto *row = new QTreeWidgetItem(dxParam);
    row->setFlags(row->flags() | Qt::ItemIsEditable);
}

void TfmUTypeMethod::fillReturnBuiltins()
{
    cmbType->clear();
    cmbType->addItems(builtinTypes());
    cmbType->setCurrentIndex(0);
}

QStringList TfmUTypeMethod::typeNames(OraQuery *query, const QString &schema)
{
    QStringList names;
    TfmSQLChild *ws = m_designer ? m_designer->worksheet() : nullptr;
    if (!ws)
        return names;
    try {
        const objcmd::DictRows rows =
            objcmd::readDictionary(query ? query : ws->DictQuery, dict::typeNames(schema));
        for (qsizetype i = 0; i < rows.size(); ++i)
            names << rows.value(i, QStringLiteral("TYPE_NAME"));
    } catch (const std::exception &error) {
        ws->AppException(error);
    }
    return names;
}

void TfmUTypeMethod::FormCreate()
{
    Desktop::WaitCursor hourglass;
    TfmSQLChild *ws = m_designer ? m_designer->worksheet() : nullptr;
    if (!ws)
        return;
    // The reads made while DictQuery holds rows of its own.
    std::unique_ptr<OraQuery> aux(new OraQuery(ws->Session));
    aux->setParamCheck(false);
    edtObjSchema->setText(m_designer->cmbTypeSchema->currentText());
    edtObjName->setText(bareName(m_designer->edtTypeName->text()));

    m_schemas = QStringList{kNoSchema};
    try {
        const objcmd::DictRows owners = objcmd::readDictionary(ws->DictQuery, dict::typeOwners());
        for (qsizetype i = 0; i < owners.size(); ++i)
            m_schemas << owners.value(i, QStringLiteral("OWNER"));
    } catch (const std::exception &error) {
        ws->AppException(error);
    }
    m_paramTypes = parameterTypes();
    LastSchema = kNoSchema;

    if (!m_designer->EditSelected) {
        cmbMethodType->setCurrentIndex(0);
        appendNewRow();
        cmbSchema->addItems(m_schemas);
        cmbSchema->setCurrentIndex(0);
        fillReturnBuiltins();
        cbReference->setEnabled(false);
    } else {
        m_row = m_designer->dxMethod->currentItem();
        if (!m_row)
            return;
        const QString name = m_row->text(TfmUType::dxMethodName);
        edtMethodName->setText(NeedsDoubleQuote(name, 0) ? QLatin1Char('"') + name + QLatin1Char('"') : name);
        setEditLocked(edtMethodName, true);
        edtMethodNo->setText(m_row->text(TfmUType::dxMethodNo));
        cmbMethodType->setCurrentIndex(cmbMethodType->findText(m_row->text(TfmUType::dxMethodType)));

        // The method's own parameter group (an overload's is its own).
        if (const QTreeWidgetItem *group = m_designer->parameterGroup(TfmUType::methodKey(m_row))) {
            const QSignalBlocker block(dxParam);
            for (int i = 0; i < group->childCount(); ++i) {
                const QTreeWidgetItem *p = group->child(i);
                auto *row = new QTreeWidgetItem(dxParam);
                row->setFlags(row->flags() | Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
                row->setText(dxParamName, p->text(TfmUType::dxParamName));
                const QString schema = p->text(TfmUType::dxParamSchema);
                row->setText(dxParamSchema, schema.isEmpty() ? kNoSchema : schema);
                row->setText(dxParamType, p->text(TfmUType::dxParamType));
                row->setCheckState(dxParamRef, p->text(TfmUType::dxParamRef) == QLatin1String("REF")
                                                   ? Qt::Checked
                                                   : Qt::Unchecked);
                row->setText(dxParamDirection, p->text(TfmUType::dxParamDirection));
                row->setText(dxParamNo, p->text(TfmUType::dxParamNo));
            }
        }
        appendNewRow();
        if (dxParam->topLevelItemCount() > 1 && dxParam->topLevelItem(0)->text(dxParamSchema) != kNoSchema) {
            LastSchema = dxParam->topLevelItem(0)->text(dxParamSchema);
            m_paramTypes = typeNames(aux.get(), LastSchema);
        }

        // The return type the designer's row holds: loaded from the dictionary, or as
        // this dialog last wrote it.
        cmbSchema->addItems(m_schemas);
        const QString owner = m_row->text(TfmUType::dxResultOwner);
        const QString type = m_row->text(TfmUType::dxResultName);
        if (owner.isEmpty() || owner == kNoSchema) {
            cmbSchema->setCurrentIndex(0);
            fillReturnBuiltins();
            cbReference->setChecked(false);
            cbReference->setEnabled(false);
        } else {
            if (cmbSchema->findText(owner) < 0)
                cmbSchema->addItem(owner);
            cmbSchema->setCurrentIndex(cmbSchema->findText(owner));
            cbReference->setEnabled(true);
            cmbType->clear();
            cmbType->addItems(typeNames(aux.get(), owner));
        }
        // A type outside the list (TIMESTAMP, a type no longer listed) keeps its name.
        if (!type.isEmpty() && cmbType->findText(type) < 0)
            cmbType->addItem(type);
        cmbType->setCurrentIndex(type.isEmpty() ? 0 : cmbType->findText(type));
        cbReference->setChecked(!m_row->text(TfmUType::dxResultRef).isEmpty());
        if (m_row->text(TfmUType::dxMethodType) == QLatin1String("PROCEDURE")) {
            cmbSchema->setEnabled(false);
            cmbType->setEnabled(false);
            cbReference->setEnabled(false);
        }

        const QString pragma = m_row->text(TfmUType::dxMethodPragma).toUpper();
        cbWnds->setChecked(pragma.contains(QLatin1String("WNDS")));
        cbWnps->setChecked(pragma.contains(QLatin1String("WNPS")));
        cbRnds->setChecked(pragma.contains(QLatin1String("RNDS")));
        cbRnps->setChecked(pragma.contains(QLatin1String("RNPS")));

        if (m_designer->EditorMode == objcmd::ReferenceMode) {
            btnOK->hide();
            for (QWidget *page : {tabGeneral, tabBody, tabPragma})
                page->setEnabled(false);
        }
    }
    edtTypeBody->setText(m_designer->memTypeBody->text());
    aux->close();
    if (dxParam->topLevelItemCount() > 0)
        dxParam->setCurrentItem(dxParam->topLevelItem(0), dxParamName);
    UpdateParamEditors();
}

bool TfmUTypeMethod::cellEditable(const QTreeWidgetItem *row, int column) const
{
    if (!row || !m_designer || m_designer->EditorMode == objcmd::ReferenceMode)
        return false;
    const bool named = !row->text(dxParamName).isEmpty();
    switch (column) {
    case dxParamName:
        // In edit mode a parameter loaded from the dictionary keeps its name.
        return !(m_designer->EditorMode == objcmd::EditMode && !row->text(dxParamNo).isEmpty());
    case dxParamSchema:
    case dxParamType:
    case dxParamDirection:
        return named;
    case dxParamRef:
        return named && row->text(dxParamSchema) != kNoSchema;
    default:
        return false;
    }
}

void TfmUTypeMethod::UpdateParamEditors()
{
    QTreeWidgetItem *row = dxParam->currentItem();
    if (!row)
        return;
    m_updating = true;
    const QSignalBlocker block(dxParam);
    if (row->text(dxParamName).isEmpty()) {
        row->setText(dxParamSchema, QString());
        row->setText(dxParamType, QString());
        row->setText(dxParamDirection, QString());
        row->setData(dxParamRef, Qt::CheckStateRole, QVariant());
    }
    Qt::ItemFlags flags = row->flags() | Qt::ItemIsEditable;
    if (cellEditable(row, dxParamRef))
        flags |= Qt::ItemIsUserCheckable;
    else
        flags &= ~Qt::ItemIsUserCheckable;
    row->setFlags(flags);
    const QString schema = row->text(dxParamSchema);
    if (LastSchema != schema && !row->text(dxParamName).isEmpty()) {
        if (schema == kNoSchema) {
            m_paramTypes = parameterTypes();
        } else {
            Desktop::WaitCursor hourglass;
            m_paramTypes = typeNames(nullptr, schema);
        }
    }
    m_updating = false;
}

void TfmUTypeMethod::dxParamEdited(QTreeWidgetItem *row, int column)
{
    if (m_updating || !row)
        return;
    m_updating = true;
    {
        const QSignalBlocker block(dxParam);
        if (column == dxParamName) {
            if (row->text(dxParamName).isEmpty() && !isNewRow(row))
                row->setText(dxParamName, LastCellText);
            QTreeWidgetItem *last = dxParam->topLevelItem(dxParam->topLevelItemCount() - 1);
            if (last && !last->text(dxParamName).isEmpty()) {
                row->setText(dxParamSchema, kNoSchema);
                row->setText(dxParamType, QStringLiteral("CHAR"));
                if (row->text(dxParamDirection).isEmpty())
                    row->setText(dxParamDirection, QStringLiteral("IN"));
                row->setCheckState(dxParamRef, Qt::Unchecked);
                m_paramTypes = parameterTypes();
                LastSchema = kNoSchema;
                appendNewRow();
            }
        } else if (column == dxParamSchema && row->text(dxParamSchema) == kNoSchema) {
            row->setCheckState(dxParamRef, Qt::Unchecked);
        }
    }
    m_updating = false;
    UpdateParamEditors();
}

void TfmUTypeMethod::dxDeleteClick()
{
    if (!m_designer || m_designer->EditorMode == objcmd::ReferenceMode)
        return;
    QTreeWidgetItem *row = dxParam->currentItem();
    if (dxParam->topLevelItemCount() < 2 || !row || isNewRow(row))
        return;
    delete row;
    UpdateParamEditors();
}

void TfmUTypeMethod::cmbMethodTypeChange()
{
    fillReturnBuiltins();
    const bool procedure = cmbMethodType->currentText() == QLatin1String("PROCEDURE");
    cmbSchema->setCurrentIndex(0);
    cmbType->setCurrentIndex(cmbType->findText(QStringLiteral("CHAR")));
    cmbSchema->setEnabled(!procedure);
    cmbType->setEnabled(!procedure);
    cbReference->setChecked(false);
    cbReference->setEnabled(false);
}

void TfmUTypeMethod::cmbSchemaChange()
{
    if (cmbSchema->currentIndex() > 0) {
        Desktop::WaitCursor hourglass;
        cmbType->clear();
        cmbType->addItems(typeNames(nullptr, cmbSchema->currentText()));
        cmbType->setCurrentIndex(cmbType->count() > 0 ? 0 : -1);
        cbReference->setEnabled(true);
    } else {
        fillReturnBuiltins();
        cbReference->setChecked(false);
        cbReference->setEnabled(false);
    }
}

void TfmUTypeMethod::edtMethodNameChange()
{
    const QString text = edtMethodName->text();
    if (!text.startsWith(QLatin1Char('"')) && !edtMethodName->isReadOnly()) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const QSignalBlocker block(edtMethodName);
            edtMethodName->setText(upper);
            edtMethodName->setCursorPosition(int(upper.size()));
        }
    }
    lblMethodName->setText(QStringLiteral("TYPE BODY ") + edtMethodName->text() + QStringLiteral(" IS"));
}

bool TfmUTypeMethod::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtTypeBody && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool ctrlShift =
            (key->modifiers() & Qt::ControlModifier) && (key->modifiers() & Qt::ShiftModifier);
        if (edtTypeBody->hasSelectedText() && ctrlShift &&
            (key->key() == Qt::Key_U || key->key() == Qt::Key_I))
            return true;
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
            if (edtTypeBody->hasSelectedText()) {
                edtTypeBody->SendScintilla(back ? QsciScintillaBase::SCI_BACKTAB
                                                : QsciScintillaBase::SCI_TAB);
            } else if (back) {
                int line = 0;
                int index = 0;
                edtTypeBody->getCursorPosition(&line, &index);
                if (index > 0) {
                    edtTypeBody->unindent(line);
                    const int tabs = Settings.TabStops.toInt() > 0 ? Settings.TabStops.toInt() : 4;
                    if (index >= tabs)
                        edtTypeBody->setCursorPosition(line, index - tabs);
                }
            } else {
                return false;
            }
            AdjustEditorScrollBars(edtTypeBody);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfmUTypeMethod::btnOKClick()
{
    if (!m_designer)
        return;
    if (edtMethodName->text().isEmpty()) {
        MessageBoxes::warning(this, kMethodNameMissing);
        return;
    }
    QTreeWidgetItem *row = m_designer->EditSelected ? m_row : nullptr;
    if (m_designer->EditSelected && !row)
        return;
    const QString key = row ? TfmUType::methodKey(row) : m_designer->newMethodKey();
    if (!row) {
        row = new QTreeWidgetItem(m_designer->dxMethod);
        row->setData(0, Qt::UserRole, key);
        row->setText(TfmUType::dxMethodName, keyName());
        m_designer->dxMethod->setCurrentItem(row);
    }
    const QString kind = cmbMethodType->currentText();
    row->setText(TfmUType::dxMethodType, kind);
    if (kind == QLatin1String("PROCEDURE")) {
        for (int c : {TfmUType::dxMethodResult, TfmUType::dxResultOwner, TfmUType::dxResultName,
                      TfmUType::dxResultRef})
            row->setText(c, QString());
    } else if (cmbSchema->currentIndex() > 0) {
        const QString schema = cmbSchema->currentText();
        const QString type = cmbType->currentText();
        row->setText(TfmUType::dxMethodResult, schema + QLatin1Char('.') + type);
        row->setText(TfmUType::dxResultOwner, schema);
        row->setText(TfmUType::dxResultName, type);
        row->setText(TfmUType::dxResultRef, cbReference->isChecked() ? QStringLiteral("REF") : QString());
    } else {
        const QString type = cmbType->currentText();
        row->setText(TfmUType::dxMethodResult, type);
        row->setText(TfmUType::dxResultOwner, kNoSchema);
        row->setText(TfmUType::dxResultName, type);
        row->setText(TfmUType::dxResultRef, QString());
    }
    row->setText(TfmUType::dxMethodPragma, pragmaText(cbWnds->isChecked(), cbWnps->isChecked(),
                                                      cbRnds->isChecked(), cbRnps->isChecked()));

    QTreeWidgetItem *group = m_designer->parameterGroup(key);
    if (group) {
        qDeleteAll(group->takeChildren());
    } else {
        group = new QTreeWidgetItem(m_designer->dxParameter);
        group->setText(TfmUType::dxParamName, keyName());
        group->setData(0, Qt::UserRole, key);
    }
    for (int i = 0; i < dxParam->topLevelItemCount() - 1; ++i) {
        const QTreeWidgetItem *p = dxParam->topLevelItem(i);
        auto *child = new QTreeWidgetItem(group);
        child->setText(TfmUType::dxParamName, p->text(dxParamName));
        const QString schema = p->text(dxParamSchema);
        child->setText(TfmUType::dxParamSchema, schema == kNoSchema ? QString() : schema);
        child->setText(TfmUType::dxParamType, p->text(dxParamType));
        child->setText(TfmUType::dxParamRef,
                       p->checkState(dxParamRef) == Qt::Checked ? QStringLiteral("REF") : QString());
        child->setText(TfmUType::dxParamDirection, p->text(dxParamDirection));
    }
    m_designer->edtTypeBody->setText(edtTypeBody->text());
    m_designer->memTypeBody->setText(edtTypeBody->text());
    m_designer->markModified();
    accept();
}
