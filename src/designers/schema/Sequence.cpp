/*
 * Shows a sequence in a form and builds the statement that creates or alters it. setupControls()
 * fits the controls to the mode, loadDefinition() fills them with defaults or from the dictionary,
 * and recordLoaded() keeps a baseline of the values. Edits reach MakeSQL(), which previews a new
 * sequence, or in edit mode an ALTER made from the current values and the baseline. checkSave()
 * tests privileges, values and name, and saveSteps() delivers the statement. While Loading is set,
 * the change handlers here do not mark the form as modified, so code can fill in values.
 */
#include "designers/schema/Sequence.h"

#include "app/SQLMain.h"
#include "core/IdentifierQuoting.h"
#include "designers/schema/SequenceEdit.h"
#include "designers/schema/ValueEdit.h"
#include "dictionary/SequenceStatements.h"
#include "objcmd/DesignerFactory.h"
#include "objcmd/Messages.h"
#include "objcmd/ObjectNames.h"
#include "oradb/OraNumberMath.h"
#include "oradb/OraQuery.h"
#include "platform/Desktop.h"
#include "platform/MessageBoxes.h"
#include "worksheet/SQLChild.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using SequenceRules::SequenceDefinition;

namespace {

// The upper limit offered for a new ascending sequence. A new descending one gets the same size
// with a minus sign as its lower limit.
const QString kDefaultMax = QStringLiteral("1.0E28");

DesignerFrame sequenceFrame()
{
    DesignerFrame frame;
    frame.kind = objcmd::DesignerKind::Sequence;
    frame.sizeKey = QStringLiteral("Sequence");
    frame.defaultHeight = 557;
    frame.defaultWidth = 410;
    frame.appliesInEditMode = true;
    frame.staysOpenAfterEdit = false;
    frame.ignoresChangesWhileLoading = true;
    return frame;
}

} // namespace

// The controls are built here, so they exist before the virtual methods that use them can be
// called on the finished object.
TfmSequence::TfmSequence(TfmSQLChild *worksheet, QWidget *owner)
    : TfmDesigner(worksheet, sequenceFrame(), owner)
{
    buildControls();
}

TfmSequence::~TfmSequence() = default;

void TfmSequence::registerDesigner()
{
    objcmd::registerDesigner(objcmd::DesignerKind::Sequence, [](TfmSQLChild *worksheet, QWidget *owner) {
        // The cast makes the lambda return the base class pointer instead of TfmSequence.
        return static_cast<TfmDesigner *>(new TfmSequence(worksheet, owner));
    });
}

void TfmSequence::registerCommands()
{
    registerDesigner();
    objcmd::registerDesignerCommands(QStringLiteral("Sequence"), &TfmSQLChild::OpenSequenceEditor);
}

void TfmSequence::buildControls()
{
    pnlSequence = new QWidget;
    pnlSequence->setObjectName(QStringLiteral("pnlSequence"));
    auto *grid = new QGridLayout(pnlSequence);

    edtSequenceName = new QLineEdit(pnlSequence);
    edtSequenceName->setObjectName(QStringLiteral("edtSequenceName"));
    setEditLocked(edtSequenceName, true);
    cmbSchemaName = new QComboBox(pnlSequence);
    cmbSchemaName->setObjectName(QStringLiteral("cmbSchemaName"));
    cmbSchemaName->setMaxVisibleItems(20);
    grid->addWidget(new QLabel(QStringLiteral("順序名 ： "), pnlSequence), 0, 0);
    grid->addWidget(edtSequenceName, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("スキーマ ： "), pnlSequence), 1, 0);
    grid->addWidget(cmbSchemaName, 1, 1, 1, 3);

    rbOrder1 = new QRadioButton(QStringLiteral("昇順"), pnlSequence);
    rbOrder2 = new QRadioButton(QStringLiteral("降順"), pnlSequence);
    // The default is set before the signals are connected further down, so rbOrder1Click() does
    // not run during construction.
    rbOrder1->setChecked(true);
    auto *order = new QHBoxLayout;
    order->addWidget(rbOrder1);
    order->addWidget(rbOrder2);
    order->addStretch(1);
    grid->addLayout(order, 2, 0, 1, 4);

    const auto valueEdit = [this](const char *name) {
        auto *edit = new TValueEdit(pnlSequence);
        edit->setObjectName(QString::fromLatin1(name));
        return edit;
    };
    dxMinValue = valueEdit("dxMinValue");
    dxMaxValue = valueEdit("dxMaxValue");
    dxIncrement = valueEdit("dxIncrement");
    dxIniValue = valueEdit("dxIniValue");
    Label14 = new QLabel(QStringLiteral("間隔 ： "), pnlSequence);
    Label15 = new QLabel(QStringLiteral("初期値 ： "), pnlSequence);
    grid->addWidget(new QLabel(QStringLiteral("最小値 ： "), pnlSequence), 3, 0);
    grid->addWidget(dxMinValue, 3, 1);
    grid->addWidget(Label14, 3, 2);
    grid->addWidget(dxIncrement, 3, 3);
    grid->addWidget(new QLabel(QStringLiteral("最大値 ： "), pnlSequence), 4, 0);
    grid->addWidget(dxMaxValue, 4, 1);
    grid->addWidget(Label15, 4, 2);
    grid->addWidget(dxIniValue, 4, 3);

    cbSequenceOption1 = new QCheckBox(QStringLiteral("値のサイクル"), pnlSequence);
    cbSequenceOption2 = new QCheckBox(QStringLiteral("順序の保証"), pnlSequence);
    grid->addWidget(cbSequenceOption1, 5, 0, 1, 2);
    grid->addWidget(cbSequenceOption2, 5, 2, 1, 2);

    grpCache = new QGroupBox(QStringLiteral(" キャッシュ "), pnlSequence);
    // Qt makes radio buttons with the same parent exclusive. With grpCache as parent these three
    // form a set of their own; on pnlSequence, choosing a cache mode would uncheck the sort
    // direction.
    rbCache1 = new QRadioButton(QStringLiteral("デフォルト"), grpCache);
    rbCache2 = new QRadioButton(QStringLiteral("キャッシュなし"), grpCache);
    rbCache3 = new QRadioButton(QStringLiteral("サイズ"), grpCache);
    rbCache1->setChecked(true);
    dxCacheSize = valueEdit("dxCacheSize");
    // valueEdit() gives each edit the panel as parent, but this one belongs inside the cache box.
    dxCacheSize->setParent(grpCache);
    auto *cache = new QHBoxLayout(grpCache);
    cache->addWidget(rbCache1);
    cache->addWidget(rbCache2);
    cache->addWidget(rbCache3);
    cache->addWidget(new QLabel(QStringLiteral("値"), grpCache));
    cache->addWidget(dxCacheSize, 1);
    grid->addWidget(grpCache, 6, 0, 1, 4);

    btnGetValue = new QPushButton(QStringLiteral("現在値を更新"), pnlSequence);
    btnGetValue->setObjectName(QStringLiteral("btnGetValue"));
    // Hidden until setupControls() shows it, which happens in edit mode only: the other modes have
    // no current value to refresh.
    btnGetValue->hide();
    auto *getValue = new QHBoxLayout;
    getValue->addStretch(1);
    getValue->addWidget(btnGetValue);
    grid->addLayout(getValue, 7, 0, 1, 4);
    grid->setRowStretch(8, 1);
    // The four value edits share what the labels leave of the width through their two
    // stretching columns. A width set from the window's on each resize would raise the
    // window's own minimum, and the window would grow again with every resize.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    for (TValueEdit *e : {dxMinValue, dxIncrement, dxMaxValue, dxIniValue})
        e->setMinimumWidth(40);
    // A step and a cache size are counts: a fraction would only come back from the server.
    dxIncrement->setWholeNumbers();
    dxCacheSize->setWholeNumbers();

    auto *input = new QVBoxLayout(pnlInput);
    input->setContentsMargins(0, 0, 0, 0);
    input->addWidget(pnlSequence);
    setNameEdit(edtSequenceName);

    connect(edtSequenceName, &QLineEdit::textChanged, this, [this] { inputChanged(edtSequenceName); });
    connect(edtSequenceName, &QLineEdit::editingFinished, this, [this] { nameEditExit(); });
    connect(cmbSchemaName, &QComboBox::currentTextChanged, this, [this] { inputChanged(cmbSchemaName); });
    connect(dxMinValue, &QLineEdit::textChanged, this, [this] { inputChanged(dxMinValue); });
    connect(dxMaxValue, &QLineEdit::textChanged, this, [this] { inputChanged(dxMaxValue); });
    // clicked() is sent for the user's clicks but not for setChecked(), so filling the check boxes
    // from the dictionary does not arrive here. The radio buttons below use toggled(), which
    // setChecked() does send.
    connect(cbSequenceOption1, &QCheckBox::clicked, this, [this] { inputChanged(cbSequenceOption1); });
    connect(cbSequenceOption2, &QCheckBox::clicked, this, [this] { inputChanged(cbSequenceOption2); });
    // A switch toggles two buttons, one off and one on. Reacting only to the one turned on runs
    // the handler once per switch, and both buttons share it because it reads the checked state
    // itself.
    connect(rbOrder1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            rbOrder1Click();
    });
    connect(rbOrder2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            rbOrder1Click();
    });
    for (QRadioButton *rb : {rbCache1, rbCache2, rbCache3})
        connect(rb, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                rbCache1Click();
        });
    connect(dxIncrement, &QLineEdit::textChanged, this, &TfmSequence::dxIncrementChange);
    connect(dxIniValue, &QLineEdit::textChanged, this, &TfmSequence::dxIniValueChange);
    connect(dxCacheSize, &QLineEdit::textChanged, this, &TfmSequence::dxCacheSizeChange);
    connect(btnGetValue, &QPushButton::clicked, this, &TfmSequence::btnGetValueClick);
}

// When neither of the two tested buttons is checked, the mode is the default one.
int TfmSequence::cacheMode() const
{
    if (rbCache2->isChecked())
        return SequenceRules::CacheNone;
    if (rbCache3->isChecked())
        return SequenceRules::CacheSize;
    return SequenceRules::CacheDefault;
}

// Reads the controls as they stand, with the values as text. The increment carries no sign here:
// its direction is in descending, so a step of -5 is held as "5" with descending true.
SequenceDefinition TfmSequence::definition() const
{
    SequenceDefinition d;
    d.schema = cmbSchemaName->currentText();
    d.name = edtSequenceName->text();
    d.descending = rbOrder2->isChecked();
    d.minValue = dxMinValue->text();
    d.maxValue = dxMaxValue->text();
    d.increment = dxIncrement->text();
    d.iniValue = dxIniValue->text();
    d.cycle = cbSequenceOption1->isChecked();
    d.order = cbSequenceOption2->isChecked();
    d.cacheMode = cacheMode();
    d.cacheSize = dxCacheSize->text();
    return d;
}

// Starts from the current controls and replaces what recordLoaded() kept. Schema, name and initial
// value have no recorded counterpart, so they are equal in both definitions and can never show up
// as a difference.
SequenceDefinition TfmSequence::loadedDefinition() const
{
    SequenceDefinition d = definition();
    d.descending = OrigDescending == 1;
    d.minValue = OrigMinValue;
    d.maxValue = OrigMaxValue;
    d.increment = OrigIncrement;
    d.cycle = OrigCycle;
    d.order = OrigOrder;
    d.cacheMode = OrigCacheMode;
    d.cacheSize = OrigCacheSize;
    return d;
}

// Takes the baseline that loadedDefinition() returns. It has to run after the controls are filled,
// or the ALTER would be worked out against stale values.
void TfmSequence::recordLoaded()
{
    OrigDescending = rbOrder2->isChecked() ? 1 : 0;
    OrigMinValue = dxMinValue->text();
    OrigMaxValue = dxMaxValue->text();
    OrigIncrement = dxIncrement->text();
    OrigCycle = cbSequenceOption1->isChecked();
    OrigOrder = cbSequenceOption2->isChecked();
    OrigCacheMode = cacheMode();
    // An empty size, as with the no-cache choice, does not overwrite the size recorded earlier.
    if (!dxCacheSize->text().isEmpty())
        OrigCacheSize = dxCacheSize->text();
}

// Edit mode compares the form with the baseline; the other modes describe the whole sequence from
// the form alone.
void TfmSequence::MakeSQL()
{
    if (EditorMode == objcmd::EditMode)
        setPreview(SequenceRules::alterStatement(definition(), loadedDefinition()));
    else
        setPreview(SequenceRules::previewText(definition()));
}

DesignerSteps TfmSequence::saveSteps()
{
    if (EditorMode == objcmd::EditMode) {
        MakeSQL();
        // Built from the same two definitions as the preview refreshed just above, so the text
        // shown and the text run agree.
        return {DesignerStep{SequenceRules::alterStatement(definition(), loadedDefinition()), false}};
    }
    return {DesignerStep{SequenceRules::createStatement(definition()), true}};
}

// Without the new baseline, a further apply would be compared with outdated values. If the
// increment was loaded as 1 and altered to 5, OrigIncrement becomes "5" and the next ALTER is
// worked out from 5.
void TfmSequence::stepDone(const DesignerStep &)
{
    // The ALTER ran: what the form shows is what the sequence now is.
    recordLoaded();
}

// Sets what may be edited in each mode. Both create modes unlock the name, edit mode keeps the
// schema and the last value fixed, and the default branch, used for viewing, locks or disables the
// inputs.
void TfmSequence::setupControls(int mode)
{
    Modified = false;
    CurrentValueSet = false;
    switch (mode) {
    case objcmd::CreateMode:
    case objcmd::CreateLikeMode:
        setEditLocked(edtSequenceName, false);
        Label15->setText(QStringLiteral("初期値 ： "));
        btnGetValue->hide();
        break;
    case objcmd::EditMode:
        Label15->setText(QStringLiteral("最終値 ： "));
        // In edit mode this field shows the sequence's last number, not a start value, so it
        // cannot be typed over.
        dxIniValue->setLocked(true);
        cmbSchemaName->setEnabled(false);
        btnGetValue->show();
        break;
    default:
        Label15->setText(QStringLiteral("最終値 ： "));
        cmbSchemaName->setEnabled(false);
        // The list type is spelled out because the radio buttons and check boxes have different
        // pointer types, from which no common element type would be deduced.
        for (QWidget *w : std::initializer_list<QWidget *>{rbOrder1, rbOrder2, cbSequenceOption1,
                                                           cbSequenceOption2, rbCache1, rbCache2, rbCache3})
            w->setEnabled(false);
        for (TValueEdit *e : {dxMinValue, dxMaxValue, dxIncrement, dxIniValue, dxCacheSize})
            e->setLocked(true);
        btnGetValue->hide();
        break;
    }
    // Relies on the order of the mode constants: the modes that open an existing sequence start at
    // EditMode.
    if (mode >= objcmd::EditMode) {
        TfmSQLChild *ws = worksheet();
        const QString name = ws ? ws->SelectedObject : QString();
        // A name that needs quoting is shown within double quotes, the form in which it would also
        // have to be typed. Without a worksheet the name is empty.
        edtSequenceName->setText(NeedsDoubleQuote(name, 0) ? QLatin1Char('"') + name + QLatin1Char('"')
                                                           : name);
    }
}

// The schemas are the top-level nodes of the worksheet's object tree. PUBLIC is left out because
// in Oracle it is no schema that can own a sequence.
void TfmSequence::fillSchemas()
{
    TfmSQLChild *ws = worksheet();
    if (!ws)
        return;
    for (int i = 0; i < ws->dxObjTree->topLevelItemCount(); ++i) {
        const QString schema = ws->dxObjTree->topLevelItem(i)->text(TfmSQLChild::dxObjName);
        if (schema != QLatin1String("PUBLIC"))
            cmbSchemaName->addItem(schema);
    }
}

// Fills the controls from fixed defaults for a new sequence, or else from the dictionary row of
// the selected one. The baseline is recorded last, whether or not a row was found, but not without
// a worksheet.
void TfmSequence::loadDefinition(int mode)
{
    TfmSQLChild *ws = worksheet();
    fillSchemas();
    if (!ws)
        return;
    if (mode == objcmd::CreateMode) {
        const int at = cmbSchemaName->findText(ws->SelectedSchema);
        // findText() gives -1 for a schema that is not listed; the first entry is taken then.
        cmbSchemaName->setCurrentIndex(at >= 0 ? at : 0);
        rbOrder1->setChecked(true);
        dxMinValue->setValueText(QStringLiteral("1"));
        dxMaxValue->setValueText(kDefaultMax);
        dxIncrement->setValueText(QStringLiteral("1"));
        dxIniValue->setValueText(QStringLiteral("1"));
        rbCache1->setChecked(true);
        // Called directly because setChecked() sends no signal when the button is already checked,
        // as it is after buildControls(). The call puts "20" into the size field and locks it.
        rbCache1Click();
    } else {
        // The schema of the focused node: a kind folder's parent, else the grandparent.
        QString schema = ws->SelectedSchema;
        // A top-level node has no parent, so SelectedSchema stays in use for it.
        if (QTreeWidgetItem *node = ws->dxObjTree->currentItem()) {
            if (node->parent() && !node->parent()->parent())
                schema = node->parent()->text(TfmSQLChild::dxObjName);
            else if (node->parent() && node->parent()->parent())
                schema = node->parent()->parent()->text(TfmSQLChild::dxObjName);
        }
        const int at = cmbSchemaName->findText(schema);
        if (at >= 0)
            cmbSchemaName->setCurrentIndex(at);

        const std::optional<objcmd::DictRows> rows =
            readDefinitionRows(dict::sequenceDefinition(ws->SelectedSchema, ws->SelectedObject));
        if (rows && !rows->isEmpty()) {
            const auto field = [&rows](const char *name) {
                return rows->value(0, QString::fromLatin1(name));
            };
            const std::optional<OraNumber> increment = OraNumber::parse(field("INCREMENT_BY"));
            // The sign of INCREMENT_BY gives the direction, and only the magnitude goes into the
            // field: "-5" checks rbOrder2 and shows 5. A value that cannot be parsed counts as
            // ascending and is shown unchanged.
            const bool descending = increment && increment->isNegative();
            (descending ? rbOrder2 : rbOrder1)->setChecked(true);
            dxMinValue->setValueText(field("MIN_VALUE"));
            dxMaxValue->setValueText(field("MAX_VALUE"));
            dxIncrement->setValueText(increment ? (descending ? -*increment : *increment).toString()
                                                : field("INCREMENT_BY"));
            // A copy starts at the end its direction counts from: the maximum when descending, the
            // minimum otherwise. Both limits must already be in place, since their texts are read
            // here.
            dxIniValue->setText(descending ? dxMaxValue->text() : dxMinValue->text());
            cbSequenceOption1->setChecked(field("CYCLE_FLAG") == QLatin1String("Y"));
            cbSequenceOption2->setChecked(field("ORDER_FLAG") == QLatin1String("Y"));
            const QString cacheSize = field("CACHE_SIZE");
            if (cacheSize == QLatin1String("0")) {
                rbCache2->setChecked(true);
                rbCache1Click();
            } else if (cacheSize == QLatin1String("20")) {
                rbCache1->setChecked(true);
                rbCache1Click();
            } else {
                rbCache3->setChecked(true);
                rbCache1Click();
                // Set after rbCache1Click(), which empties the field for this choice and would
                // wipe the loaded size.
                dxCacheSize->setValueText(cacheSize);
            }
            // Edit and reference mode replace the start value with the last number; a copy keeps
            // the limit chosen above.
            if (mode >= objcmd::EditMode)
                dxIniValue->setValueText(field("LAST_NUMBER"));
        }
        if (mode == objcmd::ReferenceMode)
            dxCacheSize->setLocked(true);
    }
    recordLoaded();
}

// Serves both direction buttons. A new sequence gets a complete set of defaults for the direction,
// a copy gets only a new start value, and in the other modes just the preview changes.
void TfmSequence::rbOrder1Click()
{
    if (!Loading)
        markChanged();
    if (EditorMode == objcmd::CreateMode) {
        // Loading would otherwise take these as changes of the user's.
        const bool wasLoading = Loading;
        // The previous value is put back afterwards instead of false, so a call made in the middle
        // of loading does not end the loading state early.
        Loading = true;
        if (rbOrder1->isChecked()) {
            dxMinValue->setValueText(QStringLiteral("1"));
            dxMaxValue->setValueText(kDefaultMax);
            dxIncrement->setValueText(QStringLiteral("1"));
            dxIniValue->setValueText(QStringLiteral("1"));
        } else {
            // The descending defaults mirror the ascending ones: the range runs from -1.0E28 to -1
            // and starts at -1. The increment stays 1 because the checked button holds the
            // direction.
            dxMinValue->setValueText(QStringLiteral("-1.0E28"));
            dxMaxValue->setValueText(QStringLiteral("-1"));
            dxIncrement->setValueText(QStringLiteral("1"));
            dxIniValue->setValueText(QStringLiteral("-1"));
        }
        Loading = wasLoading;
    } else if (EditorMode == objcmd::CreateLikeMode) {
        // The copied limits are kept. With limits 1 and 100, switching to descending moves the
        // start value to 100, and switching back moves it to 1.
        dxIniValue->setText(rbOrder1->isChecked() ? dxMinValue->text() : dxMaxValue->text());
    }
    MakeSQL();
}

// Only the size choice lets the user type a number, and not in reference mode. The default choice
// shows "20", and the other two start with an empty field.
void TfmSequence::rbCache1Click()
{
    if (rbCache1->isChecked()) {
        dxCacheSize->setLocked(true);
        dxCacheSize->setText(QStringLiteral("20"));
    } else if (rbCache2->isChecked()) {
        dxCacheSize->setLocked(true);
        dxCacheSize->clear();
    } else {
        dxCacheSize->setLocked(EditorMode == objcmd::ReferenceMode);
        dxCacheSize->clear();
    }
    // The field is adjusted during loading too, but that counts neither as a change nor as a
    // reason to rebuild the preview.
    if (Loading)
        return;
    markChanged();
    MakeSQL();
}

void TfmSequence::dxIncrementChange()
{
    if (Loading)
        return;
    markChanged();
    if (dxIncrement->text().contains(QLatin1Char('-'))) {
        // Sets the text again; this handler runs once more on the cleaned text.
        QString cleaned = dxIncrement->text();
        cleaned.remove(QLatin1Char('-'));
        dxIncrement->setText(cleaned);
        // setText() sends its signal at once, so the nested call has already rebuilt the preview
        // from "5" when "-5" was entered. The direction is chosen with the radio buttons, not with
        // a sign.
        return;
    }
    MakeSQL();
}

// While CurrentValueSet is true, a new text in this field refreshes the preview without marking
// the form as modified. setupControls() resets the flag.
void TfmSequence::dxIniValueChange()
{
    if (Loading)
        return;
    if (!CurrentValueSet)
        markChanged();
    MakeSQL();
}

void TfmSequence::dxCacheSizeChange()
{
    if (Loading)
        return;
    markChanged();
    MakeSQL();
}

// Keeps Modified and the apply button in step: both are set together or not at all.
void TfmSequence::markChanged()
{
    // A designer that could not read its sequence never counts as changed.
    if (HalfLoaded)
        return;
    Modified = true;
    btnApply->setEnabled(true);
}

QString TfmSequence::targetSchema() const
{
    return cmbSchemaName->currentText();
}

// Translates the field named by a failed check into its control, so that refuse() can be given the
// input concerned. A result tied to no field gives a null pointer.
QWidget *TfmSequence::fieldWidget(SequenceRules::Field field) const
{
    switch (field) {
    case SequenceRules::Field::Name:
        return edtSequenceName;
    case SequenceRules::Field::MinValue:
        return dxMinValue;
    case SequenceRules::Field::MaxValue:
        return dxMaxValue;
    case SequenceRules::Field::Increment:
        return dxIncrement;
    case SequenceRules::Field::IniValue:
        return dxIniValue;
    case SequenceRules::Field::CacheSize:
        return dxCacheSize;
    case SequenceRules::Field::None:
        break;
    }
    return nullptr;
}

// Runs the checks in order: privileges, then values, then whether the name is taken. The first
// failure ends the method with the result of refuse(), and without a worksheet the answer is
// false.
bool TfmSequence::checkSave(const QString &name)
{
    TfmSQLChild *ws = worksheet();
    if (!ws)
        return false;
    const QString schema = cmbSchemaName->currentText();
    if (EditorMode == objcmd::EditMode) {
        // Either the system privilege or an ALTER grant on this sequence is enough; the refusal
        // needs both to be missing.
        if (!hasSystemPrivilege(QStringLiteral("ALTER ANY SEQUENCE")) &&
            !hasObjectGrant(schema, name, QStringLiteral("ALTER")))
            return refuse(objmsg::kPrivilegeMissing);
    } else if (!hasSystemPrivilege(QStringLiteral("CREATE ANY SEQUENCE"))) {
        if (ws->LoginUser != ws->SelectedSchema || !hasSystemPrivilege(QStringLiteral("CREATE SEQUENCE")))
            return refuse(objmsg::kPrivilegeMissing);
    }

    // Check 1: an empty value edit reads "0".
    for (TValueEdit *e : {dxMinValue, dxMaxValue, dxIncrement, dxIniValue, dxCacheSize})
        if (e->text().isEmpty())
            e->setText(QStringLiteral("0"));

    if (EditorMode == objcmd::EditMode) {
        // Read after the loop above, so the check sees "0" for a size left empty. Only the cache
        // size is tested in edit mode.
        const SequenceRules::CheckResult cache = SequenceRules::checkCacheSize(definition());
        return cache.ok() || refuse(cache.message, fieldWidget(cache.field));
    }
    const SequenceRules::CheckResult result = SequenceRules::checkCreate(definition());
    if (!result.ok())
        return refuse(result.message, fieldWidget(result.field));
    // The lookup is skipped once the object has been created, because it could then find the
    // sequence this form made itself.
    if (!objectCreated()) {
        OraQuery *q = ws->DictQuery;
        ws->openDictionaryQuery(dict::sequenceNameInUse(schema, name));
        const bool inUse = !q->eof();
        // The outcome is copied to a local first, so the worksheet's query is closed on both paths
        // before a refusal is reported.
        q->close();
        if (inUse)
            return refuse(objmsg::nameInUse(name), edtSequenceName);
    }
    return true;
}

// Confirms that the sequence still exists before opening the dialog for its current value, since
// it may have been dropped after the form was loaded.
void TfmSequence::btnGetValueClick()
{
    TfmSQLChild *ws = worksheet();
    if (!ws)
        return;
    // Declared outside the try block so that the catch block can delete a half-prepared dialog. It
    // is null if the failure came earlier, and deleting a null pointer does nothing.
    QPointer<TfmSequenceEdit> dialog;
    try {
        OraQuery *q = ws->DictQuery;
        ws->openDictionaryQuery(dict::sequenceStillExists(ws->SelectedSchema, ws->SelectedObject));
        const bool exists = !q->eof();
        q->close();
        if (!exists) {
            MessageBoxes::warning(this, QStringLiteral("順序が作成されていません。"));
            return;
        }
        // Lives until the end of the try block, so it is gone before exec() waits for the user.
        Desktop::WaitCursor hourglass;
        dialog = new TfmSequenceEdit(this, ws);
        fmSequenceEdit = dialog;
        dialog->FormCreate();
    } catch (const std::exception &error) {
        // A dictionary read failed on both views: nothing to show the dialog with.
        delete dialog;
        ws->AppException(error);
        return;
    }
    dialog->exec();
}
