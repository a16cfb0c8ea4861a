#include "browser/ObjectSearch.h"

#include "browser/ObjectSearchRules.h"
#include "browser/SearchField.h"
#include "core/ApplicationErrors.h"
#include "core/Settings.h"
#include "dictionary/SearchStatements.h"
#include "oradb/OraDbError.h"
#include "oradb/OraQuery.h"
#include "platform/Desktop.h"
#include "platform/MessageBoxes.h"
#include "platform/Registry.h"
#include "worksheet/SQLChild.h"

#include <QCheckBox>
#include <QCompleter>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeWidget>

TfmObjSearch *fmObjSearch = nullptr;

void DropDownComboBox::showPopup()
{
    emit droppedDown();
    QComboBox::showPopup();
}

QString TfmObjSearch::registryKey()
{
    return Registry::ProductKey + QStringLiteral("\\ObjSearch");
}

TfmObjSearch::TfmObjSearch(TfmSQLChild *worksheet)
    : QDialog(worksheet,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_worksheet(worksheet)
{
    setWindowTitle(QStringLiteral("オブジェクト検索"));
    auto *grid = new QGridLayout;
    Label1 = new QLabel(QStringLiteral("スキーマ ： "), this);
    cmbSchema = new QComboBox(this);
    cmbSchema->setEditable(true);
    cmbSchema->setMaxVisibleItems(20);
    Label3 = new QLabel(QStringLiteral("オブジェクトタイプ ： "), this);
    cmbObjectType = new DropDownComboBox(this);
    cmbObjectType->setMaxVisibleItems(20);
    cmbObjectType->addItems(objsearch::kindCaptions());
    Label2 = new QLabel(QStringLiteral("オブジェクト名 ： "), this);
    cmbObject = new QComboBox(this);
    cmbObject->setEditable(true);
    cmbObject->setMaxVisibleItems(20);
    cmbObject->setInsertPolicy(QComboBox::NoInsert);
    cmbSchema->setInsertPolicy(QComboBox::NoInsert);
    // Qt's completer matches without regard to case, and on leaving the edit a
    // combo box then replaces "srchu" by the listed "SRCHU"; the search must get
    // the text as typed, since its case option decides how it is compared.
    for (QComboBox *combo : {cmbSchema, cmbObject})
        combo->completer()->setCaseSensitivity(Qt::CaseSensitive);
    edtFieldName = new QLineEdit(this);
    edtFieldName->hide();
    cbOption1 = new QCheckBox(QStringLiteral("大文字と小文字を区別する"), this);
    btnSearch = new QPushButton(QStringLiteral("検索"), this);
    btnSearch->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(cmbSchema, 0, 1);
    grid->addWidget(Label3, 1, 0);
    grid->addWidget(cmbObjectType, 1, 1);
    grid->addWidget(Label2, 2, 0);
    // The field-name edit takes the name list's place.
    grid->addWidget(cmbObject, 2, 1);
    grid->addWidget(edtFieldName, 2, 1);
    grid->addWidget(cbOption1, 3, 1);
    grid->setColumnMinimumWidth(1, 260);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSearch);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    FormCreate();

    connect(cmbSchema, &QComboBox::currentTextChanged, this, &TfmObjSearch::cmbSchemaChange);
    connect(cmbObjectType, &QComboBox::currentIndexChanged, this, &TfmObjSearch::cmbSchemaChange);
    connect(cmbObjectType, &DropDownComboBox::droppedDown, this, &TfmObjSearch::cmbObjectTypeDropDown);
    connect(btnSearch, &QPushButton::clicked, this, &TfmObjSearch::btnSearchClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfmObjSearch::FormCreate()
{
    TfmSQLChild *ws = m_worksheet;
    QTreeWidget *tree = ws->dxObjTree;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        cmbSchema->addItem(tree->topLevelItem(i)->text(TfmSQLChild::dxObjName));
    QTreeWidgetItem *node = tree->currentItem();
    while (node && node->parent())
        node = node->parent();
    const int schema = node ? cmbSchema->findText(node->text(TfmSQLChild::dxObjName), Qt::MatchExactly) : -1;
    cmbSchema->setCurrentIndex(schema >= 0 ? schema : 0);

    Registry reg;
    QString kind;
    QString name;
    if (reg.openKey(registryKey(), true)) {
        kind = reg.readString(QStringLiteral("ObjType"));
        name = reg.readString(QStringLiteral("ObjName"));
        cbOption1->setChecked(reg.readString(QStringLiteral("SearchOp")) == QLatin1String("True"));
    }
    const int kindIndex = cmbObjectType->findText(kind, Qt::MatchExactly);
    cmbObjectType->setCurrentIndex(kindIndex > 0 ? kindIndex : objsearch::FieldKind);
    // The list offered belongs to the kind shown, never to the focused node's kind.
    fillNameList();
    if (cmbObjectType->currentIndex() > objsearch::FieldKind) {
        const int at = cmbObject->findText(name, Qt::MatchExactly);
        cmbObject->setCurrentIndex(at >= 0 ? at : 0);
    } else {
        edtFieldName->setText(name);
    }
    showNameControl();
}

void TfmObjSearch::showNameControl()
{
    const bool field = cmbObjectType->currentIndex() == objsearch::FieldKind;
    cmbObject->setVisible(!field);
    edtFieldName->setVisible(field);
    Label2->setText(field ? QStringLiteral("フィールド名 ： ") : QStringLiteral("オブジェクト名 ： "));
}

void TfmObjSearch::fillNameList()
{
    const QSignalBlocker block(cmbObject);
    cmbObject->clear();
    const int kind = cmbObjectType->currentIndex();
    if (kind <= objsearch::FieldKind || !m_worksheet)
        return;
    OraQuery *query = m_worksheet->DictQuery;
    QStringList names;
    try {
        TfmSQLChild::openDictionaryQuery(query, dict::searchObjectNames(kind, cmbSchema->currentText()));
        query->fetchRemaining();
        const int rows = query->recordCount();
        names.reserve(rows);
        for (int row = 0; row < rows; ++row)
            names << query->value(row, 0).toString();
        query->close();
    } catch (const OraDbException &e) {
        query->close();
        reportApplicationError(e.error());
        return;
    }
    cmbObject->addItems(names);
}

void TfmObjSearch::cmbSchemaChange()
{
    const Desktop::WaitCursor wait;
    showNameControl();
    fillNameList();
    cmbObject->setCurrentIndex(0);
    if (cmbObjectType->currentIndex() > objsearch::FieldKind) {
        const int previous = cmbObject->findText(PreviousObjectName, Qt::MatchExactly);
        if (previous >= 0)
            cmbObject->setCurrentIndex(previous);
    }
}

void TfmObjSearch::cmbObjectTypeDropDown()
{
    PreviousObjectName = cmbObjectType->currentIndex() > objsearch::FieldKind ? cmbObject->currentText()
                                                                              : edtFieldName->text();
}

void TfmObjSearch::btnSearchClick()
{
    if (!m_worksheet)
        return;
    if (cmbObjectType->currentIndex() == objsearch::FieldKind)
        searchColumns();
    else
        searchObject();
}

void TfmObjSearch::storeSearch(const QString &name)
{
    Registry reg;
    if (!reg.openKey(registryKey(), true))
        return;
    reg.writeString(QStringLiteral("ObjType"), cmbObjectType->currentText());
    reg.writeString(QStringLiteral("ObjName"), name);
    reg.writeString(QStringLiteral("SearchOp"), cbOption1->isChecked() ? QStringLiteral("True") : QString());
}

void TfmObjSearch::searchColumns()
{
    const QString pattern = edtFieldName->text();
    if (pattern.trimmed().isEmpty()) {
        MessageBoxes::warning(this, QStringLiteral("フィールド名が入力されていません。"));
        return;
    }
    if (objsearch::onlyWildcards(pattern)) {
        MessageBoxes::warning(this, QStringLiteral("ワイルドカードだけでの検索は出来ません。"));
        return;
    }
    storeSearch(pattern);
    auto *window = new TfmSearchField(this);
    fmSearchField = window;
    if (window->rowCount() > 0) {
        hide();
        // Its closing shows this dialog again or ends it.
        window->exec();
    } else if (!window->searchFailed()) {
        MessageBoxes::warning(this, QStringLiteral("該当するフィールドは見つかりませんでした。"));
    }
    delete window;
    fmSearchField = nullptr;
}

void TfmObjSearch::searchObject()
{
    if (cmbSchema->currentText().isEmpty() || cmbObject->currentText().isEmpty())
        return;
    storeSearch(cmbObject->currentText());
    TfmSQLChild *ws = m_worksheet;
    ws->pgcObject->setCurrentIndex(0);
    TfmSQLChild::ObjectNodePath path;
    path.schema = cmbSchema->currentText();
    path.folderCaption = cmbObjectType->currentText();
    path.name = cmbObject->currentText();
    path.ignoreCase = !cbOption1->isChecked();
    bool found = false;
    try {
        found = ws->LocateTreeNode(path);
    } catch (const OraDbException &e) {
        ws->DictQuery->close();
        reportApplicationError(e.error());
        return;
    }
    if (found)
        accept();
    else
        MessageBoxes::warning(this, QStringLiteral("該当するオブジェクトは見つかりませんでした。"));
}

void TfmSQLChild::ShowObjectSearch()
{
    ObjectFound = false;
    auto *dialog = new TfmObjSearch(this);
    fmObjSearch = dialog;
    // A modal loop of our own: the dialog hides while the column list is shown, which
    // would end QDialog::exec.
    QEventLoop loop;
    connect(dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    dialog->setModal(true);
    dialog->show();
    loop.exec(QEventLoop::DialogExec);
    const bool ok = dialog->result() == QDialog::Accepted;
    delete dialog;
    fmObjSearch = nullptr;
    if (ok && !ObjectFound) {
        if (Settings.Beep1)
            Desktop::beep();
        MessageBoxes::information(this, QStringLiteral("該当するオブジェクトは見つかりませんでした。"));
    }
}
