#include "designers/code/Trigger.h"

#include "core/IdentifierQuoting.h"
#include "core/StoredSource.h"
#include "designers/code/CodeEditorParts.h"
#include "designers/code/StoredUnitRules.h"
#include "designers/schema/ValueEdit.h"
#include "dictionary/StoredUnitStatements.h"
#include "dictionary/TriggerDesignerStatements.h"
#include "editor/EditorCommands.h"
#include "editor/EditorScrollBars.h"
#include "editor/SqlLexer.h"
#include "objcmd/DesignerFactory.h"
#include "objcmd/DictReader.h"
#include "objcmd/Messages.h"
#include "objcmd/ObjectNames.h"
#include "platform/Desktop.h"
#include "worksheet/SQLChild.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <Qsci/qsciscintilla.h>

#include <optional>

using TriggerRules::Target;
using TriggerRules::Timing;

namespace {

const QString kValid = QStringLiteral("VALID");
const QString kTriggerKind = QStringLiteral("TRIGGER");
const QString kKindWord = QStringLiteral("トリガー");
// The check values of the column grid and of the event lists.
const QString kYes = QStringLiteral("Y");
const QString kNo = QStringLiteral("N");
const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");
constexpr int kRowHeight = 19;
constexpr int kGridFontSize = 10;

DesignerFrame triggerFrame()
{
    DesignerFrame frame;
    frame.kind = objcmd::DesignerKind::Trigger;
    frame.sizeKey = QStringLiteral("Trigger");
    frame.defaultHeight = TriggerRules::kDefaultHeight;
    frame.defaultWidth = TriggerRules::kDefaultWidth;
    frame.appliesInEditMode = false;
    frame.staysOpenAfterEdit = true;
    frame.createAppliesInEditMode = true;
    return frame;
}

QString errorsText(const objcmd::DictRows &rows)
{
    QList<StoredUnitRules::CompileError> errors;
    for (qsizetype i = 0; i < rows.size(); ++i)
        errors << StoredUnitRules::CompileError{rows.value(i, QStringLiteral("LINE")),
                                                rows.value(i, QStringLiteral("POSITION")),
                                                rows.value(i, QStringLiteral("TEXT"))};
    return StoredUnitRules::errorListText(errors);
}

// A row's check value, shown as the check box it stands for ("Y" and "True" checked).
void setStartValue(QTreeWidgetItem *row, const QString &value)
{
    row->setData(TfmTrigger::StartColumn, Qt::UserRole, value);
    row->setCheckState(TfmTrigger::StartColumn,
                       value == kYes || value == kTrue ? Qt::Checked : Qt::Unchecked);
}

QTreeWidget *newGrid(QWidget *parent, const char *name, const QStringList &headers)
{
    auto *grid = new QTreeWidget(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setRootIsDecorated(false);
    grid->setUniformRowHeights(true);
    grid->setHeaderLabels(headers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont font = grid->font();
    font.setPointSize(kGridFontSize);
    grid->setFont(font);
    grid->header()->setFont(font);
    grid->setStyleSheet(QStringLiteral("QTreeView::item { height: %1px; }").arg(kRowHeight));
    return grid;
}

// Selects the entry equal to text, or the first entry when there is none.
void selectOrFirst(QComboBox *combo, const QString &text)
{
    const int at = combo->findText(text);
    combo->setCurrentIndex(at >= 0 ? at : (combo->count() > 0 ? 0 : -1));
}

void fillCombo(QComboBox *combo, const std::optional<objcmd::DictRows> &rows, const QString &column)
{
    combo->clear();
    if (!rows)
        return;
    for (qsizetype i = 0; i < rows->size(); ++i)
        combo->addItem(rows->value(i, column));
}

} // namespace

TfmTrigger::TfmTrigger(TfmSQLChild *worksheet, QWidget *owner)
    : TfmCodeDesigner(worksheet, triggerFrame(), owner)
{
    setObjectName(QStringLiteral("fmTrigger"));
    buildControls();
    buildMenus();
    connectHandlers();
}

void TfmTrigger::registerCommands()
{
    objcmd::registerDesigner(objcmd::DesignerKind::Trigger, [](TfmSQLChild *worksheet, QWidget *owner) {
        return static_cast<TfmDesigner *>(new TfmTrigger(worksheet, owner));
    });
    objcmd::registerDesignerCommands(QStringLiteral("Trigger"), &TfmSQLChild::OpenTriggerEditor);
}

QString TfmTrigger::startValue(const QTreeWidgetItem *row)
{
    return row ? row->data(StartColumn, Qt::UserRole).toString() : QString();
}

// ---- the controls ----

void TfmTrigger::buildControls()
{
    auto *input = new QVBoxLayout(pnlInput);
    input->setContentsMargins(0, 0, 0, 0);

    pnlTriggerName = new QWidget(pnlInput);
    pnlTriggerName->setObjectName(QStringLiteral("pnlTriggerName"));
    input->addWidget(pnlTriggerName);
    auto *names = new QGridLayout(pnlTriggerName);
    names->setContentsMargins(0, 0, 0, 0);
    Label1 = new QLabel(QStringLiteral("名前 ： "), pnlTriggerName);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("スキーマ ： "), pnlTriggerName);
    Label2->setObjectName(QStringLiteral("Label2"));
    edtTrName = new QLineEdit(pnlTriggerName);
    edtTrName->setObjectName(QStringLiteral("edtTrName"));
    setEditLocked(edtTrName, true);
    cmbTrSchema = new QComboBox(pnlTriggerName);
    cmbTrSchema->setObjectName(QStringLiteral("cmbTrSchema"));
    cmbTrSchema->setMaxVisibleItems(20);
    names->addWidget(Label1, 0, 0);
    names->addWidget(edtTrName, 0, 1);
    names->addWidget(Label2, 1, 0);
    names->addWidget(cmbTrSchema, 1, 1);
    names->setColumnStretch(1, 1);

    // The pages above, the compile errors below them.
    Splitter2 = new QSplitter(Qt::Vertical, pnlInput);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    Splitter2->setChildrenCollapsible(false);
    input->addWidget(Splitter2, 1);
    pgcTrigger = new QTabWidget(Splitter2);
    pgcTrigger->setObjectName(QStringLiteral("pgcTrigger"));
    edtError = codeparts::addErrorList(Splitter2, pgcTrigger, Panel5, QStringLiteral("Panel5"));

    // ---- 一般: the body ----
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    pgcTrigger->addTab(TabSheet1, QStringLiteral("一般"));
    auto *general = new QVBoxLayout(TabSheet1);
    Panel1 = new QWidget(TabSheet1);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    general->addWidget(Panel1);
    auto *panel1 = new QVBoxLayout(Panel1);
    panel1->setContentsMargins(0, 0, 0, 0);
    auto *options = new QHBoxLayout;
    cbReplace = new QCheckBox(QStringLiteral("置換"), Panel1);
    cbReplace->setObjectName(QStringLiteral("cbReplace"));
    cbPossibleUse = new QCheckBox(QStringLiteral("使用可能"), Panel1);
    cbPossibleUse->setObjectName(QStringLiteral("cbPossibleUse"));
    options->addWidget(cbReplace);
    options->addWidget(cbPossibleUse);
    options->addStretch(1);
    panel1->addLayout(options);

    GroupBox1 = new QGroupBox(QStringLiteral(" トリガー本体 "), Panel1);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    panel1->addWidget(GroupBox1, 1);
    auto *group = new QVBoxLayout(GroupBox1);
    edtTrigger = addSourceEditor(GroupBox1, group, QStringLiteral("edtTrigger"));

    auto *status = new QHBoxLayout;
    addStatusLabels(Panel1, status);
    panel1->addLayout(status);

    buildEventPage();
    buildExtendPage();
}

void TfmTrigger::buildEventPage()
{
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    pgcTrigger->addTab(TabSheet2, QStringLiteral("イベント"));
    auto *page = new QVBoxLayout(TabSheet2);
    Panel3 = new QWidget(TabSheet2);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    page->addWidget(Panel3);
    auto *panel = new QVBoxLayout(Panel3);
    panel->setContentsMargins(0, 0, 0, 0);

    // The target radios stand apart from the timing radios: each pair of groups excludes
    // only its own members.
    Label9 = new QLabel(QStringLiteral("トリガー作成先 ： "), Panel3);
    Label9->setObjectName(QStringLiteral("Label9"));
    panel->addWidget(Label9);
    auto *targets = new QWidget(Panel3);
    targets->setObjectName(QStringLiteral("pnlTriggerOn"));
    auto *targetRow = new QHBoxLayout(targets);
    targetRow->setContentsMargins(0, 0, 0, 0);
    const auto radio = [](QRadioButton *&button, const char *name, const QString &caption, QWidget *parent) {
        button = new QRadioButton(caption, parent);
        button->setObjectName(QString::fromLatin1(name));
    };
    radio(rbTriggerOn1, "rbTriggerOn1", QStringLiteral("テーブル"), targets);
    radio(rbTriggerOn2, "rbTriggerOn2", QStringLiteral("ビュー"), targets);
    radio(rbTriggerOn3, "rbTriggerOn3", QStringLiteral("スキーマ"), targets);
    radio(rbTriggerOn4, "rbTriggerOn4", QStringLiteral("データベース"), targets);
    for (QRadioButton *r : {rbTriggerOn1, rbTriggerOn2, rbTriggerOn3, rbTriggerOn4})
        targetRow->addWidget(r);
    targetRow->addStretch(1);
    rbTriggerOn1->setChecked(true);
    panel->addWidget(targets);

    auto *objects = new QGridLayout;
    Label17 = new QLabel(QStringLiteral("スキーマ ： "), Panel3);
    Label17->setObjectName(QStringLiteral("Label17"));
    Label18 = new QLabel(QStringLiteral("名前 ： "), Panel3);
    Label18->setObjectName(QStringLiteral("Label18"));
    const auto combo = [this](QComboBox *&box, const char *name) {
        box = new QComboBox(Panel3);
        box->setObjectName(QString::fromLatin1(name));
        box->setMaxVisibleItems(20);
    };
    combo(cmbTSchema, "cmbTSchema");
    combo(cmbTName, "cmbTName");
    combo(cmbVSchema, "cmbVSchema");
    combo(cmbVName, "cmbVName");
    combo(cmbSchema, "cmbSchema");
    objects->addWidget(Label17, 0, 0);
    objects->addWidget(cmbTSchema, 0, 1);
    objects->addWidget(cmbVSchema, 0, 1);
    objects->addWidget(cmbSchema, 0, 1);
    objects->addWidget(Label18, 1, 0);
    objects->addWidget(cmbTName, 1, 1);
    objects->addWidget(cmbVName, 1, 1);
    objects->setColumnStretch(1, 1);
    cmbVSchema->hide();
    cmbVName->hide();
    cmbSchema->hide();
    panel->addLayout(objects);

    GroupBox5 = new QGroupBox(QStringLiteral(" トリガー起動条件 "), Panel3);
    GroupBox5->setObjectName(QStringLiteral("GroupBox5"));
    panel->addWidget(GroupBox5, 1);
    page->setStretch(0, 1);
    auto *conditions = new QVBoxLayout(GroupBox5);
    auto *timings = new QWidget(GroupBox5);
    timings->setObjectName(QStringLiteral("pnlTiming"));
    auto *timingRow = new QHBoxLayout(timings);
    timingRow->setContentsMargins(0, 0, 0, 0);
    radio(rbTiming1, "rbTiming1", QStringLiteral("前"), timings);
    radio(rbTiming2, "rbTiming2", QStringLiteral("後"), timings);
    timingRow->addWidget(rbTiming1);
    timingRow->addWidget(rbTiming2);
    timingRow->addStretch(1);
    rbTiming1->setChecked(true);
    conditions->addWidget(timings);

    // 削除 and 更新 share the line of 挿入.
    auto *events = new QHBoxLayout;
    const auto check = [this](QCheckBox *&box, const char *name, const QString &caption) {
        box = new QCheckBox(caption, GroupBox5);
        box->setObjectName(QString::fromLatin1(name));
    };
    check(cbEvent1, "cbEvent1", QStringLiteral("挿入"));
    check(cbEvent2, "cbEvent2", QStringLiteral("削除"));
    check(cbEvent3, "cbEvent3", QStringLiteral("フィールドの更新"));
    check(cbEvent4, "cbEvent4", QStringLiteral("更新"));
    for (QCheckBox *box : {cbEvent1, cbEvent2, cbEvent3, cbEvent4})
        events->addWidget(box);
    events->addStretch(1);
    cbEvent4->hide();
    conditions->addLayout(events);

    GroupBox2 = new QGroupBox(QStringLiteral("     "), GroupBox5);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto *columns = new QVBoxLayout(GroupBox2);
    dxTrigger =
        newGrid(GroupBox2, "dxTrigger", {QStringLiteral("フィールド名"), QStringLiteral("トリガー起動")});
    dxTrigger->header()->setSectionsMovable(false);
    columns->addWidget(dxTrigger);
    conditions->addWidget(GroupBox2, 1);
    dxEventList1 = newGrid(
        GroupBox5, "dxEventList1",
        {QStringLiteral("イベント"), QStringLiteral("トリガー起動"), QStringLiteral("イベントタイプ")});
    dxEventList2 =
        newGrid(GroupBox5, "dxEventList2",
                {QStringLiteral("ｲﾍﾞﾝﾄ"), QStringLiteral("ﾄﾘｶﾞｰ起動"), QStringLiteral("ｲﾍﾞﾝﾄﾀｲﾌﾟ")});
    for (QTreeWidget *list : {dxEventList1, dxEventList2}) {
        list->setColumnWidth(NameColumn, 200);
        list->viewport()->installEventFilter(this);
        conditions->addWidget(list, 1);
        list->hide();
    }
    dxTrigger->setColumnWidth(NameColumn, 200);
}

void TfmTrigger::buildExtendPage()
{
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    pgcTrigger->addTab(TabSheet3, QStringLiteral("拡張"));
    auto *page = new QVBoxLayout(TabSheet3);
    Panel4 = new QWidget(TabSheet3);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    page->addWidget(Panel4);
    auto *panel = new QVBoxLayout(Panel4);
    panel->setContentsMargins(0, 0, 0, 0);
    cbRowTrigger = new QCheckBox(QStringLiteral("行別トリガー"), Panel4);
    cbRowTrigger->setObjectName(QStringLiteral("cbRowTrigger"));
    panel->addWidget(cbRowTrigger);

    GroupBox7 = new QGroupBox(QStringLiteral(" 参照 "), Panel4);
    GroupBox7->setObjectName(QStringLiteral("GroupBox7"));
    auto *references = new QHBoxLayout(GroupBox7);
    Label5 = new QLabel(QStringLiteral("旧 ： "), GroupBox7);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label6 = new QLabel(QStringLiteral("新規 ： "), GroupBox7);
    Label6->setObjectName(QStringLiteral("Label6"));
    edtRefOld = new QLineEdit(GroupBox7);
    edtRefOld->setObjectName(QStringLiteral("edtRefOld"));
    edtRefNew = new QLineEdit(GroupBox7);
    edtRefNew->setObjectName(QStringLiteral("edtRefNew"));
    // The two names share the width the window leaves them.
    references->addWidget(Label5);
    references->addWidget(edtRefOld, 1);
    references->addSpacing(12);
    references->addWidget(Label6);
    references->addWidget(edtRefNew, 1);
    panel->addWidget(GroupBox7);

    Label3 = new QLabel(QStringLiteral("条件"), Panel4);
    Label3->setObjectName(QStringLiteral("Label3"));
    panel->addWidget(Label3);
    edtRowTrigger = new QsciScintilla(Panel4);
    edtRowTrigger->setObjectName(QStringLiteral("edtRowTrigger"));
    codeparts::setUpSourceEditor(edtRowTrigger);
    // The form's own highlighting: the main rules with "//" comments, in fixed colours.
    TriggerParser = copyOfSQLParserDef(edtRowTrigger);
    TriggerParser->setObjectName(QStringLiteral("TriggerParser"));
    TriggerParser->setSlashLineComments(true);
    for (int style = SqlLexer::tnone; style <= SqlLexer::tresword; ++style) {
        QColor color(Qt::black);
        QFont font = TriggerParser->font(style);
        font.setItalic(false);
        if (style == SqlLexer::tresword) {
            color = QColor(0, 0, 255);
        } else if (style == SqlLexer::tstring) {
            color = QColor(128, 0, 0);
        } else if (style == SqlLexer::tcomment) {
            color = QColor(0, 0, 128);
            font.setItalic(true);
        }
        TriggerParser->setColor(color, style);
        TriggerParser->setFont(font, style);
    }
    edtRowTrigger->setLexer(TriggerParser);
    panel->addWidget(edtRowTrigger, 1);
    page->setStretch(0, 1);
    setRowEditsEnabled(false);
}

void TfmTrigger::buildMenus()
{
    dxTriggerPopup = new QMenu(this);
    dxTriggerPopup->setObjectName(QStringLiteral("dxTriggerPopup"));
    EditorCommands::fillEditorPopup(this, dxTriggerPopup);

    // The window's editor items, in the order of its menu.
    dxTriggerMenu = new QMenu(this);
    dxTriggerMenu->setObjectName(QStringLiteral("dxTriggerMenu"));
    dxTriggerMenu->setTitle(kKindWord);
    addEditorItems(dxTriggerMenu, dxTriggerPopup);
    // The window's menu shows the keys of undo and redo.
    dxTriggerMenu->findChild<QAction *>(QStringLiteral("dxUndo"))
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    dxTriggerMenu->findChild<QAction *>(QStringLiteral("dxRedo"))
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    bindSourceEditor(edtTrigger, dxTriggerPopup);
}

void TfmTrigger::connectHandlers()
{
    // A program's check runs the handler as the user's does (when the state changes); a
    // program's choice of a combo entry runs none.
    for (QRadioButton *r : {rbTriggerOn1, rbTriggerOn2, rbTriggerOn3, rbTriggerOn4})
        connect(r, &QRadioButton::toggled, this, [this, r](bool on) {
            if (on)
                rbTriggerOn1Click(r);
        });
    connect(rbTiming1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            rbTiming1Click();
    });
    connect(rbTiming2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            rbTiming2Click();
    });
    for (QCheckBox *box : {cbEvent1, cbEvent2, cbEvent4})
        connect(box, &QCheckBox::toggled, this, [this] { cbEvent1Click(); });
    connect(cbEvent3, &QCheckBox::toggled, this, [this] { cbEvent3Click(); });
    connect(dxEventList1, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *row, int column) { dxEventList1Click(row, column); });
    connect(dxEventList2, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *row, int column) { dxEventList2Click(row, column); });
    // The column grid's check box is its editor: a user's tick is an edit of the cell.
    connect(dxTrigger, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *row, int column) {
        if (column != StartColumn || Loading)
            return;
        const QString value = row->checkState(StartColumn) == Qt::Checked ? kYes : kNo;
        // A row never ticked reads empty until the user ticks it.
        if (startValue(row) == value || (value == kNo && startValue(row).isEmpty()))
            return;
        row->setData(StartColumn, Qt::UserRole, value);
        dxTriggerEdited();
    });
    connect(cmbTSchema, &QComboBox::activated, this, [this] { cmbTSchemaChange(); });
    connect(cmbTName, &QComboBox::activated, this, [this] { cmbTNameChange(); });
    connect(cmbVSchema, &QComboBox::activated, this, [this] { cmbVSchemaChange(); });
    connect(cbRowTrigger, &QCheckBox::toggled, this, [this] { cbRowTriggerClick(); });
    connect(edtRefOld, &QLineEdit::textChanged, this, [this] { edtRefOldChange(); });
    connect(edtRefNew, &QLineEdit::textChanged, this, [this] { edtRefOldChange(); });
    edtRowTrigger->installEventFilter(this);

    setNameEdit(edtTrName);
    connect(edtTrName, &QLineEdit::textChanged, this, [this] { edtTrNameChange(); });
    for (QComboBox *box : {cmbTrSchema, cmbSchema, cmbVName})
        connect(box, &QComboBox::activated, this, [this] { edtTrNameChange(); });
    for (QCheckBox *box : {cbReplace, cbPossibleUse})
        connect(box, &QCheckBox::toggled, this, [this] { edtTrNameChange(); });
    connect(Splitter2, &QSplitter::splitterMoved, this, [this] { adjustEditors(); });
    connect(Splitter1, &QSplitter::splitterMoved, this, [this] { adjustEditors(); });
    connect(btnSQL, &QPushButton::clicked, this, [this] { adjustEditors(); });
}

// ---- the editor host ----

const EditorTraits &TfmTrigger::editorTraits() const
{
    return EditorTraits::forCode(TriggerDesignerEditor);
}

// ---- the statements ----

Target TfmTrigger::target() const
{
    if (rbTriggerOn2->isChecked())
        return Target::View;
    if (rbTriggerOn3->isChecked())
        return Target::Schema;
    if (rbTriggerOn4->isChecked())
        return Target::Database;
    return Target::Table;
}

TriggerRules::TriggerDefinition TfmTrigger::definition() const
{
    TriggerRules::TriggerDefinition d;
    d.mode = EditorMode;
    // Once its statement created the trigger, the designer replaces it.
    d.replace = cbReplace->isChecked() || objectCreated();
    d.owner = cmbTrSchema->currentText();
    d.name = edtTrName->text();
    d.target = target();
    const bool view = d.target == Target::View;
    d.targetOwner = view ? cmbVSchema->currentText() : cmbTSchema->currentText();
    d.targetName = view ? cmbVName->currentText() : cmbTName->currentText();
    d.schema = cmbSchema->currentText();
    d.timing = rbTiming1->isChecked()   ? Timing::Before
               : rbTiming2->isChecked() ? Timing::After
                                        : Timing::None;
    d.insert = cbEvent1->isChecked();
    d.remove = cbEvent2->isChecked();
    d.update = view ? cbEvent4->isChecked() : cbEvent3->isChecked();
    for (int i = 0; i < dxTrigger->topLevelItemCount(); ++i)
        if (startValue(dxTrigger->topLevelItem(i)) == kYes)
            d.updateColumns << dxTrigger->topLevelItem(i)->text(NameColumn);
    QTreeWidget *list = d.target == Target::Schema     ? dxEventList1
                        : d.target == Target::Database ? dxEventList2
                                                       : nullptr;
    for (int i = 0; list && i < list->topLevelItemCount(); ++i)
        if (startValue(list->topLevelItem(i)) == kTrue)
            d.events << list->topLevelItem(i)->text(NameColumn);
    d.rowTrigger = cbRowTrigger->isChecked();
    d.refOld = edtRefOld->text();
    d.refNew = edtRefNew->text();
    d.when = edtRowTrigger->text();
    d.body = edtTrigger->text();
    d.enabled = cbPossibleUse->isChecked();
    return d;
}

void TfmTrigger::MakeSQL()
{
    const TriggerRules::TriggerDefinition d = definition();
    const QString create = TriggerRules::createStatement(d);
    // After a save that stopped at the ALTER TRIGGER, the preview shows what is left.
    if (!m_createRan.isEmpty() && create == m_createRan)
        setPreview(previewOfSteps(saveSteps()));
    else
        setPreview(create);
    AdjustEditorScrollBars(edtTrigger);
    AdjustEditorScrollBars(edtRowTrigger);
}

DesignerSteps TfmTrigger::saveSteps()
{
    return TriggerRules::saveSteps(definition(), m_createRan);
}

QString TfmTrigger::targetSchema() const
{
    return cmbTrSchema->currentText();
}

QString TfmTrigger::createQuestion() const
{
    return EditorMode == objcmd::EditMode ? objmsg::confirmUpdate(kKindWord)
                                          : objmsg::confirmCreate(kKindWord);
}

void TfmTrigger::hiddenSourceStep(objcmd::HiddenSource &)
{
    // The object source window's text replaces the trigger it names.
    if (cbReplace->isChecked())
        MakeSQL();
    else
        cbReplace->setChecked(true);
}

// ---- the layout per target and the event lists ----

void TfmTrigger::applyLayout(Target t)
{
    const bool table = t == Target::Table;
    const bool view = t == Target::View;
    const bool schema = t == Target::Schema;
    const bool dml = table || view;
    Label17->setVisible(!(t == Target::Database));
    Label18->setVisible(dml);
    cmbTSchema->setVisible(table);
    cmbTName->setVisible(table);
    cmbVSchema->setVisible(view);
    cmbVName->setVisible(view);
    cmbSchema->setVisible(schema);
    rbTiming1->parentWidget()->setVisible(!view);
    rbTiming1->setVisible(!view);
    rbTiming2->setVisible(!view);
    cbEvent1->setVisible(dml);
    cbEvent2->setVisible(dml);
    cbEvent3->setVisible(table);
    cbEvent4->setVisible(view);
    GroupBox2->setVisible(table);
    dxEventList1->setVisible(schema);
    dxEventList2->setVisible(t == Target::Database);
    pgcTrigger->setTabVisible(pgcTrigger->indexOf(TabSheet3), dml);
    Label3->setVisible(table);
    edtRowTrigger->setVisible(table);
}

void TfmTrigger::fillEventList(QTreeWidget *list, Target t, Timing timing)
{
    list->clear();
    for (const TriggerRules::EventRow &row : TriggerRules::eventRows(t, timing)) {
        auto *item = new QTreeWidgetItem(list);
        item->setText(NameColumn, row.name);
        item->setText(TypeColumn, row.type);
        // No editor: a click on the check cell toggles it.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        setStartValue(item, QString());
    }
}

void TfmTrigger::fillColumns()
{
    dxTrigger->clear();
    const std::optional<objcmd::DictRows> rows =
        readPickList(dict::triggerTableColumns(cmbTSchema->currentText(), cmbTName->currentText()));
    const bool editable = EditorMode != objcmd::ReferenceMode;
    // The rows' own set-up is no edit of a cell.
    const QSignalBlocker quiet(dxTrigger);
    for (qsizetype i = 0; rows && i < rows->size(); ++i) {
        auto *item = new QTreeWidgetItem(dxTrigger);
        item->setText(NameColumn, rows->value(i, QStringLiteral("COLUMN_NAME")));
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (editable)
            flags |= Qt::ItemIsUserCheckable;
        item->setFlags(flags);
        setStartValue(item, QString());
    }
}

void TfmTrigger::setRowEditsEnabled(bool enabled)
{
    edtRefOld->setEnabled(enabled);
    edtRefNew->setEnabled(enabled);
    edtRowTrigger->setEnabled(enabled);
}

// ---- loading ----

void TfmTrigger::setupControls(int mode)
{
    const bool creating = mode == objcmd::CreateMode || mode == objcmd::CreateLikeMode;
    if (creating) {
        setEditLocked(edtTrName, false);
        cbReplace->setChecked(mode == objcmd::CreateLikeMode);
        cbPossibleUse->setEnabled(false);
        return;
    }
    TfmSQLChild *ws = worksheet();
    const QString name = ws ? ws->SelectedObject : QString();
    edtTrName->setText(NeedsDoubleQuote(name, 0) ? QLatin1Char('"') + name + QLatin1Char('"') : name);
    cmbTrSchema->setEnabled(false);
    for (QWidget *w :
         std::initializer_list<QWidget *>{cmbTSchema, cmbTName, cmbVSchema, cmbVName, cmbSchema, rbTriggerOn1,
                                          rbTriggerOn2, rbTriggerOn3, rbTriggerOn4})
        w->setEnabled(false);
    cbReplace->setChecked(true);
    cbReplace->setEnabled(false);
    cbPossibleUse->setEnabled(mode == objcmd::EditMode);
    Label4->show();
    lblStatus->show();
    if (mode != objcmd::ReferenceMode)
        return;
    showSourceReadOnly(edtTrigger, dxTriggerMenu);
    edtRowTrigger->setReadOnly(true);
    edtRowTrigger->setFocusPolicy(Qt::ClickFocus);
    setEditLocked(edtRefOld, true);
    setEditLocked(edtRefNew, true);
    // Shown read-only; a trigger that is not a row trigger clears and disables them.
    setRowEditsEnabled(true);
    for (QWidget *w : std::initializer_list<QWidget *>{rbTiming1, rbTiming2, cbEvent1, cbEvent2, cbEvent3,
                                                       cbEvent4, cbRowTrigger, cbPossibleUse})
        w->setEnabled(false);
}

void TfmTrigger::loadDefinition(int mode)
{
    TfmSQLChild *ws = worksheet();
    if (!ws)
        return;
    // The owner and schema lists: the tree's schemas in tree order, PUBLIC left out.
    cmbTrSchema->clear();
    cmbSchema->clear();
    for (int i = 0; i < ws->dxObjTree->topLevelItemCount(); ++i) {
        const QString schema = ws->dxObjTree->topLevelItem(i)->text(TfmSQLChild::dxObjName);
        if (schema == QLatin1String("PUBLIC"))
            continue;
        cmbTrSchema->addItem(schema);
        cmbSchema->addItem(schema);
    }
    selectOrFirst(cmbTrSchema, ws->SelectedSchema);
    selectOrFirst(cmbSchema, ws->SelectedSchema);
    fillCombo(cmbTSchema, readPickList(dict::triggerTableOwners()), QStringLiteral("OWNER"));
    selectOrFirst(cmbTSchema, ws->SelectedSchema);
    fillCombo(cmbTName, readPickList(dict::triggerTables(cmbTSchema->currentText())),
              QStringLiteral("TABLE_NAME"));
    cmbTName->setCurrentIndex(cmbTName->count() > 0 ? 0 : -1);
    fillCombo(cmbVSchema, readPickList(dict::triggerViewOwners()), QStringLiteral("OWNER"));
    selectOrFirst(cmbVSchema, ws->SelectedSchema);
    fillCombo(cmbVName, readPickList(dict::triggerViews(cmbVSchema->currentText())),
              QStringLiteral("VIEW_NAME"));
    cmbVName->setCurrentIndex(cmbVName->count() > 0 ? 0 : -1);
    for (QCheckBox *box : {cbEvent1, cbEvent2, cbEvent3, cbEvent4})
        box->setChecked(false);
    fillEventList(dxEventList1, Target::Schema, Timing::Before);
    fillEventList(dxEventList2, Target::Database, Timing::Before);
    Modified = false;
    if (mode == objcmd::CreateMode)
        return;

    bool invalid = false;
    const bool whole = loadTrigger(mode, &invalid);
    // An invalid trigger can be applied again unchanged; only a complete load may save.
    if (mode == objcmd::EditMode && invalid && whole && !HalfLoaded)
        btnCreate->setEnabled(true);
}

bool TfmTrigger::loadTrigger(int mode, bool *invalid)
{
    TfmSQLChild *ws = worksheet();
    const QString owner = ws->SelectedSchema;
    const QString name = ws->SelectedObject;
    if (mode == objcmd::EditMode || mode == objcmd::ReferenceMode) {
        const std::optional<objcmd::DictRows> status =
            readDefinitionRows(dict::storedUnitStatus(owner, name, kTriggerKind));
        if (!status)
            return false;
        codeparts::showStatus(lblStatus, status->first());
        *invalid = status->first() != kValid;
    }

    const std::optional<objcmd::DictRows> rows = readDefinitionRows(dict::triggerDefinition(owner, name));
    if (!rows)
        return false;
    QString tableName;
    for (qsizetype i = 0; i < rows->size(); ++i) {
        const auto field = [&](const char *column) { return rows->value(i, QString::fromLatin1(column)); };
        if (const std::optional<Target> t = TriggerRules::targetOfBaseObjectType(field("BASE_OBJECT_TYPE"))) {
            QRadioButton *radios[] = {rbTriggerOn1, rbTriggerOn2, rbTriggerOn3, rbTriggerOn4};
            radios[int(*t)]->setChecked(true);
        }
        const QString tableOwner = field("TABLE_OWNER");
        selectOrFirst(cmbTSchema, tableOwner);
        if (target() == Target::View)
            selectOrFirst(cmbVSchema, tableOwner);
        // A schema trigger stays on the schema it is defined on, not its owner's.
        if (target() == Target::Schema && cmbSchema->findText(tableOwner) >= 0)
            cmbSchema->setCurrentIndex(cmbSchema->findText(tableOwner));
        tableName = field("TABLE_NAME");
        const QString type = field("TRIGGER_TYPE");
        (TriggerRules::isAfterTrigger(type) ? rbTiming2 : rbTiming1)->setChecked(true);
        if (TriggerRules::isRowTrigger(type)) {
            cbRowTrigger->setChecked(true);
            edtRowTrigger->setText(field("WHEN_CLAUSE"));
        } else {
            edtRefOld->clear();
            edtRefNew->clear();
            edtRowTrigger->clear();
            setRowEditsEnabled(false);
        }
        const TriggerRules::ReferencingNames references =
            TriggerRules::referencingNames(field("REFERENCING_NAMES"));
        if (!references.newName.isEmpty() && references.newName != QLatin1String("NEW")) {
            cbRowTrigger->setChecked(true);
            edtRefNew->setText(references.newName);
        }
        if (!references.oldName.isEmpty() && references.oldName != QLatin1String("OLD")) {
            cbRowTrigger->setChecked(true);
            edtRefOld->setText(references.oldName);
        }
        const TriggerRules::DmlEvents events = TriggerRules::dmlEvents(field("TRIGGERING_EVENT"));
        if (events.insert)
            cbEvent1->setChecked(true);
        if (events.remove)
            cbEvent2->setChecked(true);
        if (events.update)
            (rbTriggerOn1->isChecked() ? cbEvent3 : cbEvent4)->setChecked(true);
        edtTrigger->setText(field("TRIGGER_BODY"));
        cbPossibleUse->setChecked(field("STATUS") != QLatin1String("DISABLED"));
    }

    // The event lists of an AFTER trigger.
    if (rbTiming2->isChecked() && target() == Target::Schema)
        fillEventList(dxEventList1, Target::Schema, Timing::After);
    else if (rbTiming2->isChecked() && target() == Target::Database)
        fillEventList(dxEventList2, Target::Database, Timing::After);

    if (target() == Target::Table && cbEvent3->isChecked()) {
        dxTrigger->clear();
        const std::optional<objcmd::DictRows> columns =
            readDefinitionRows(dict::triggerTableColumns(cmbTSchema->currentText(), tableName));
        if (!columns)
            return false;
        const bool editable = mode != objcmd::ReferenceMode;
        for (qsizetype i = 0; i < columns->size(); ++i) {
            auto *item = new QTreeWidgetItem(dxTrigger);
            item->setText(NameColumn, columns->value(i, QStringLiteral("COLUMN_NAME")));
            item->setFlags(editable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable
                                    : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            setStartValue(item, QString());
        }
        const std::optional<objcmd::DictRows> listed =
            readDefinitionRows(dict::triggerUpdateColumns(owner, name));
        if (!listed)
            return false;
        for (qsizetype i = 0; i < listed->size(); ++i) {
            const QString column = listed->value(i, QStringLiteral("COLUMN_NAME"));
            for (int r = 0; r < dxTrigger->topLevelItemCount(); ++r)
                if (dxTrigger->topLevelItem(r)->text(NameColumn) == column) {
                    setStartValue(dxTrigger->topLevelItem(r), kYes);
                    break;
                }
        }
    } else if (target() == Target::Schema || target() == Target::Database) {
        const std::optional<objcmd::DictRows> events = readDefinitionRows(dict::triggerEvents(owner, name));
        if (!events)
            return false;
        QTreeWidget *list = target() == Target::Schema ? dxEventList1 : dxEventList2;
        const QString text =
            events->isEmpty() ? QString() : events->value(0, QStringLiteral("TRIGGERING_EVENT"));
        for (const QString &event : TriggerRules::splitEvents(text))
            for (int r = 0; r < list->topLevelItemCount(); ++r)
                if (list->topLevelItem(r)->text(NameColumn) == event) {
                    setStartValue(list->topLevelItem(r), kTrue);
                    break;
                }
    }

    if (target() == Target::Table) {
        const std::optional<objcmd::DictRows> tables =
            readDefinitionRows(dict::triggerTables(cmbTSchema->currentText()));
        if (!tables)
            return false;
        fillCombo(cmbTName, tables, QStringLiteral("TABLE_NAME"));
        cmbTName->setCurrentIndex(cmbTName->findText(tableName));
    } else if (target() == Target::View) {
        const std::optional<objcmd::DictRows> views =
            readDefinitionRows(dict::triggerViewObjects(cmbVSchema->currentText()));
        if (!views)
            return false;
        fillCombo(cmbVName, views, QStringLiteral("OBJECT_NAME"));
        cmbVName->setCurrentIndex(cmbVName->findText(tableName));
    }

    const std::optional<objcmd::DictRows> errors =
        readDefinitionRows(dict::storedUnitErrors(owner, name, kTriggerKind));
    if (!errors)
        return false;
    codeparts::showErrors(edtError, Panel5, errorsText(*errors));
    return true;
}

void TfmTrigger::adjustEditors()
{
    AdjustEditorScrollBars(edtTrigger);
    AdjustEditorScrollBars(edtRowTrigger);
    AdjustEditorScrollBars(edtSQL);
    AdjustEditorScrollBars(edtError);
}

void TfmTrigger::layoutControls()
{
    adjustEditors();
}

bool TfmTrigger::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtRowTrigger) {
        if (event->type() == QEvent::KeyRelease)
            edtRowTriggerKeyUp();
        else if (event->type() == QEvent::MouseButtonRelease)
            MakeSQL();
    } else if ((watched == dxEventList1->viewport() || watched == dxEventList2->viewport()) &&
               event->type() == QEvent::MouseButtonRelease) {
        // After the click itself has been handled.
        QMetaObject::invokeMethod(
            this, [this] { dxEventListMouseUp(); }, Qt::QueuedConnection);
    }
    return TfmDesigner::eventFilter(watched, event);
}

// ---- handlers ----

void TfmTrigger::noteChange()
{
    if (Loading || HalfLoaded)
        return;
    Modified = true;
    btnCreate->setEnabled(true);
}

void TfmTrigger::rbTriggerOn1Click(QRadioButton *sender)
{
    noteChange();
    const Target t = sender == rbTriggerOn1   ? Target::Table
                     : sender == rbTriggerOn2 ? Target::View
                     : sender == rbTriggerOn3 ? Target::Schema
                                              : Target::Database;
    applyLayout(t);
    const Timing timing = rbTiming1->isChecked() ? Timing::Before : Timing::After;
    // Refilling discards the checks made so far.
    if (t == Target::Schema)
        fillEventList(dxEventList1, t, timing);
    else if (t == Target::Database)
        fillEventList(dxEventList2, t, timing);
    MakeSQL();
}

void TfmTrigger::rbTiming1Click()
{
    noteChange();
    if (rbTriggerOn3->isChecked())
        fillEventList(dxEventList1, Target::Schema, Timing::Before);
    else if (rbTriggerOn4->isChecked())
        fillEventList(dxEventList2, Target::Database, Timing::Before);
    MakeSQL();
}

void TfmTrigger::rbTiming2Click()
{
    noteChange();
    if (rbTriggerOn3->isChecked())
        fillEventList(dxEventList1, Target::Schema, Timing::After);
    else if (rbTriggerOn4->isChecked())
        fillEventList(dxEventList2, Target::Database, Timing::After);
    MakeSQL();
}

void TfmTrigger::toggleEvent(QTreeWidget *, QTreeWidgetItem *row, int column, bool noteIt)
{
    if (EditorMode == objcmd::ReferenceMode || column != StartColumn || !row)
        return;
    if (noteIt)
        noteChange();
    setStartValue(row, startValue(row) == kTrue ? kFalse : kTrue);
    MakeSQL();
}

void TfmTrigger::dxEventList1Click(QTreeWidgetItem *row, int column)
{
    toggleEvent(dxEventList1, row, column, true);
}

void TfmTrigger::dxEventList2Click(QTreeWidgetItem *row, int column)
{
    // A database event is a change like a schema event: the close question guards it.
    toggleEvent(dxEventList2, row, column, true);
}

void TfmTrigger::dxEventListMouseUp()
{
    if (EditorMode == objcmd::EditMode && !Loading && !HalfLoaded)
        btnCreate->setEnabled(true);
    MakeSQL();
}

void TfmTrigger::cbEvent1Click()
{
    noteChange();
    MakeSQL();
}

void TfmTrigger::cbEvent3Click()
{
    // The loading fills the column list itself.
    if (Loading)
        return;
    noteChange();
    dxTrigger->clear();
    if (cbEvent3->isChecked() && rbTriggerOn1->isChecked())
        fillColumns();
    MakeSQL();
}

void TfmTrigger::dxTriggerEdited()
{
    noteChange();
    MakeSQL();
}

void TfmTrigger::cmbTSchemaChange()
{
    Desktop::WaitCursor hourglass;
    noteChange();
    fillCombo(cmbTName, readPickList(dict::triggerTables(cmbTSchema->currentText())),
              QStringLiteral("TABLE_NAME"));
    cmbTName->setCurrentIndex(cmbTName->count() > 0 ? 0 : -1);
    if (rbTriggerOn1->isChecked() && cbEvent3->isChecked())
        fillColumns();
    MakeSQL();
}

void TfmTrigger::cmbTNameChange()
{
    if (rbTriggerOn1->isChecked() && cbEvent3->isChecked()) {
        noteChange();
        fillColumns();
    }
    MakeSQL();
}

void TfmTrigger::cmbVSchemaChange()
{
    Desktop::WaitCursor hourglass;
    noteChange();
    fillCombo(cmbVName, readPickList(dict::triggerViewsUnordered(cmbVSchema->currentText())),
              QStringLiteral("VIEW_NAME"));
    cmbVName->setCurrentIndex(cmbVName->count() > 0 ? 0 : -1);
    MakeSQL();
}

void TfmTrigger::cbRowTriggerClick()
{
    if (EditorMode != objcmd::ReferenceMode) {
        noteChange();
        if (cbRowTrigger->isChecked()) {
            setRowEditsEnabled(true);
        } else {
            edtRefOld->clear();
            edtRefNew->clear();
            edtRowTrigger->clear();
            setRowEditsEnabled(false);
        }
    }
    MakeSQL();
}

void TfmTrigger::edtRefOldChange()
{
    noteChange();
    MakeSQL();
}

void TfmTrigger::edtRowTriggerKeyUp()
{
    noteChange();
    MakeSQL();
}

void TfmTrigger::edtTrNameChange()
{
    // Every input of this handler puts the name into its typed form as well.
    inputChanged(edtTrName);
}

// ---- saving ----

bool TfmTrigger::refuseOnPage(QWidget *page, const QString &text, QWidget *focus)
{
    pgcTrigger->setCurrentWidget(page);
    return refuse(text, focus);
}

bool TfmTrigger::checkSave(const QString &)
{
    TfmSQLChild *ws = worksheet();
    if (!ws)
        return false;
    if (!hasSystemPrivilege(QStringLiteral("CREATE ANY TRIGGER"))) {
        if (ws->LoginUser != ws->SelectedSchema || !hasSystemPrivilege(QStringLiteral("CREATE TRIGGER")))
            return refuse(objmsg::kPrivilegeMissing);
    }
    if (!hasSystemPrivilege(QStringLiteral("ALTER ANY TRIGGER")))
        return refuse(objmsg::kPrivilegeMissing);
    const QString name = TriggerRules::triggerName(edtTrName->text());
    if (storedsource::trimmedText(name).isEmpty())
        return refuseOnPage(TabSheet1, objmsg::kNameEmpty, edtTrName);
    const QString nameProblem = objcmd::byteLimitProblem(name, objcmd::kNameBytes, objmsg::kNameTooLong);
    if (!nameProblem.isEmpty())
        return refuseOnPage(TabSheet1, nameProblem, edtTrName);
    // 置換 replaces no trigger of another's making: a name in use is refused all the same.
    if (EditorMode != objcmd::EditMode && !objectCreated() &&
        !objcmd::readDictionary(ws->DictQuery,
                                dict::storedUnitExists(cmbTrSchema->currentText(), name, kTriggerKind))
             .isEmpty())
        return refuse(objmsg::nameInUse(name), edtTrName);
    const Target t = target();
    if (t == Target::Table && cmbTSchema->currentText() == QLatin1String("SYS"))
        return refuseOnPage(TabSheet2, TriggerRules::kSysTableRefused, cmbTSchema);
    if (t == Target::Schema || t == Target::Database) {
        if (definition().events.isEmpty())
            return refuseOnPage(TabSheet2, TriggerRules::kNoEventSelected,
                                t == Target::Schema ? dxEventList1 : dxEventList2);
    }
    return true;
}

void TfmTrigger::stepDone(const DesignerStep &step)
{
    if (!step.createsObject) {
        // The whole save ran: the next apply sends the trigger again.
        m_createRan.clear();
        return;
    }
    // Built as the next save would build it: a trigger created by this step is replaced
    // from now on.
    m_createRan = TriggerRules::createStatement(definition());
    readStatusAndErrors(cmbTrSchema->currentText(), TriggerRules::triggerName(edtTrName->text()));
}

void TfmTrigger::readStatusAndErrors(const QString &owner, const QString &name)
{
    TfmSQLChild *ws = worksheet();
    if (!ws)
        return;
    try {
        const objcmd::DictRows errors =
            objcmd::readDictionary(ws->DictQuery, dict::storedUnitErrors(owner, name, kTriggerKind));
        codeparts::showErrors(edtError, Panel5, errorsText(errors));
        const objcmd::DictRows status =
            objcmd::readDictionary(ws->DictQuery, dict::storedUnitStatus(owner, name, kTriggerKind));
        codeparts::showStatus(lblStatus, status.first());
        adjustEditors();
    } catch (const std::exception &error) {
        ws->AppException(error);
    }
}

void TfmTrigger::updateTree(const QString &schema, const QString &name, bool created)
{
    TfmSQLChild *ws = worksheet();
    if (!ws)
        return;
    const auto mark = [&](QTreeWidgetItem *node, const QString &owner, const QString &trigger) {
        const objcmd::DictRows rows =
            objcmd::readDictionary(ws->DictQuery, dict::storedUnitNode(owner, trigger, kTriggerKind));
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const QString status = rows.value(i, QStringLiteral("STATUS"));
            codeparts::showStatus(lblStatus, status);
            if (node)
                TfmSQLChild::markObjectStatus(node, rows.value(i, QStringLiteral("OBJECT_NAME")),
                                              status == kValid);
        }
    };
    if (EditorMode == objcmd::EditMode) {
        QTreeWidgetItem *node = ws->dxObjTree->currentItem();
        if (node && !(node->text(TfmSQLChild::dxObjName) == ws->SelectedObject &&
                      node->text(TfmSQLChild::dxObjType) == kTriggerKind))
            node = nullptr;
        mark(node, ws->SelectedSchema, ws->SelectedObject);
        TfmDesigner::updateTree(schema, name, created);
        ws->GetSelectedObject();
        ws->SetObjMenuEnabled();
        return;
    }
    TfmDesigner::updateTree(schema, name, created);
    QTreeWidgetItem *root = nullptr;
    for (int i = 0; i < ws->dxObjTree->topLevelItemCount() && !root; ++i)
        if (ws->dxObjTree->topLevelItem(i)->text(TfmSQLChild::dxObjName) == schema)
            root = ws->dxObjTree->topLevelItem(i);
    mark(TfmSQLChild::objChildNamed(TfmSQLChild::objChildOfKind(root, kTriggerKind), name), schema, name);
}
