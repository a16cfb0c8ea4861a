#include "objcmd/Designer.h"

#include "core/ObjectKinds.h"
#include "core/Settings.h"
#include "core/ShellWindow.h"
#include "editor/EditorEscape.h"
#include "editor/EditorScrollBars.h"
#include "editor/SqlLexer.h"
#include "objcmd/Messages.h"
#include "objcmd/ObjectNames.h"
#include "objcmd/TabChain.h"
#include "oradb/OraDbError.h"
#include "oradb/OraQuery.h"
#include "platform/Desktop.h"
#include "platform/MessageBoxes.h"
#include "worksheet/SQLChild.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSplitter>
#include <QVBoxLayout>

#include <array>

namespace {

constexpr int kPreviewHeight = 140;

// Holds the SQL-wait cursor while the statements of a save run.
class SqlWaitCursor
{
public:
    SqlWaitCursor() { QApplication::setOverrideCursor(Qt::BusyCursor); }
    ~SqlWaitCursor() { release(); }
    void release()
    {
        if (m_held) {
            QApplication::restoreOverrideCursor();
            m_held = false;
        }
    }
    SqlWaitCursor(const SqlWaitCursor &) = delete;
    SqlWaitCursor &operator=(const SqlWaitCursor &) = delete;

private:
    bool m_held = true;
};

// A size saved on a larger screen, or by a window that grew without end, opens within
// the screen the designer shows on.
QSize clampedToScreen(const QWidget *window, QSize size)
{
    const QScreen *screen = window->screen();
    return screen ? size.boundedTo(screen->availableGeometry().size()) : size;
}

TfmDesigner::FailureHook &failureHook()
{
    static TfmDesigner::FailureHook hook;
    return hook;
}

// Throws the failure the hook asks for at this point.
void failWhenHooked(TfmDesigner::FailurePoint point, int index, const QString &sql)
{
    if (!failureHook())
        return;
    const QString message = failureHook()(point, index, sql);
    if (!message.isEmpty())
        throw OraDbException(OraDbError{20000, message, -1});
}

} // namespace

void TfmDesigner::setFailureHook(FailureHook hook)
{
    failureHook() = std::move(hook);
}

QPointer<TfmDesigner> &designerGlobal(objcmd::DesignerKind kind)
{
    static std::array<QPointer<TfmDesigner>, objcmd::kDesignerKindCount> globals;
    return globals[static_cast<int>(kind)];
}

TfmDesigner::TfmDesigner(TfmSQLChild *worksheet, const DesignerFrame &frame, QWidget *owner)
    : QDialog(owner), m_worksheet(worksheet), m_frame(frame)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    if (worksheet) {
        EditorMode = worksheet->EditorMode;
        m_typeKind = worksheet->TypeKind;
    }
    buildFrame();
}

TfmDesigner::~TfmDesigner() = default;

void TfmDesigner::buildFrame()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);

    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    pnlInput = new QWidget(Splitter1);
    pnlInput->setObjectName(QStringLiteral("pnlInput"));
    pnlSQL = new QWidget(Splitter1);
    pnlSQL->setObjectName(QStringLiteral("pnlSQL"));
    auto *sqlLayout = new QVBoxLayout(pnlSQL);
    sqlLayout->setContentsMargins(0, 0, 0, 0);
    grpSQL = new QGroupBox(QStringLiteral(" SQL "), pnlSQL);
    sqlLayout->addWidget(grpSQL);
    auto *groupLayout = new QVBoxLayout(grpSQL);
    edtSQL = new QsciScintilla(grpSQL);
    edtSQL->setObjectName(QStringLiteral("edtSQL"));
    edtSQL->setUtf8(true);
    edtSQL->setEolMode(QsciScintilla::EolWindows);
    edtSQL->setLexer(copyOfSQLParserDef(edtSQL));
    edtSQL->setReadOnly(true);
    edtSQL->setContextMenuPolicy(Qt::CustomContextMenu);
    letEscapeReachWindow(edtSQL);
    groupLayout->addWidget(edtSQL);
    Splitter1->addWidget(pnlInput);
    Splitter1->addWidget(pnlSQL);
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    pnlSQL->hide();
    layout->addWidget(Splitter1, 1);

    lblHalfLoaded = new QLabel(objmsg::kHalfLoaded, this);
    lblHalfLoaded->setObjectName(QStringLiteral("lblHalfLoaded"));
    lblHalfLoaded->hide();
    layout->addWidget(lblHalfLoaded);

    auto *buttons = new QHBoxLayout;
    btnSQL = new QPushButton(objmsg::kShowSQL, this);
    btnSQL->setObjectName(QStringLiteral("btnSQL"));
    btnCreate = new QPushButton(QStringLiteral("作成"), this);
    btnCreate->setObjectName(QStringLiteral("btnCreate"));
    btnApply = new QPushButton(QStringLiteral("適用"), this);
    btnApply->setObjectName(QStringLiteral("btnApply"));
    btnApply->setEnabled(false);
    btnApply->hide();
    btnCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton *b : {btnSQL, btnCreate, btnApply, btnCancel})
        b->setAutoDefault(false);
    buttons->addWidget(btnSQL);
    buttons->addStretch(1);
    buttons->addWidget(btnCreate);
    buttons->addWidget(btnApply);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    dxSQLPopup = new QMenu(this);
    dxSQLPopup->setObjectName(QStringLiteral("dxSQLPopup"));
    dxCopy = dxSQLPopup->addAction(QStringLiteral("コピー(&C)"));
    dxCopy->setObjectName(QStringLiteral("dxCopy"));
    dxSelectAll = dxSQLPopup->addAction(QStringLiteral("すべて選択(&A)"));
    dxSelectAll->setObjectName(QStringLiteral("dxSelectAll"));

    connect(btnSQL, &QPushButton::clicked, this, [this] { btnSQLClick(); });
    connect(btnCreate, &QPushButton::clicked, this, [this] { btnCreateClick(); });
    connect(btnApply, &QPushButton::clicked, this, [this] { btnApplyClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    connect(dxCopy, &QAction::triggered, this, [this] { dxCopyClick(); });
    connect(dxSelectAll, &QAction::triggered, this, [this] { dxSelectAllClick(); });
    connect(Splitter1, &QSplitter::splitterMoved, this, [this] { Splitter1Moved(); });
    connect(edtSQL, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { dxSQLPopup->popup(edtSQL->mapToGlobal(pos)); });
}

TfmSQLChild *TfmDesigner::worksheet() const
{
    return m_worksheet.data();
}

QString TfmDesigner::kindWord() const
{
    return objcmd::kindWord(m_frame.kind, m_typeKind);
}

QString TfmDesigner::treeKind() const
{
    return objcmd::treeKind(m_frame.kind, m_typeKind);
}

void TfmDesigner::FormCreate()
{
    if (ShellWindow *shell = ShellWindow::current())
        shell->applyMenuLookTo(this);
    edtSQL->SendScintilla(QsciScintillaBase::SCI_SETMARGINLEFT, 0, 2);

    Loading = true;
    Modified = false;
    if (m_worksheet) {
        EditorMode = m_worksheet->EditorMode;
        m_typeKind = m_worksheet->TypeKind;
    }

    const bool edit = EditorMode == objcmd::EditMode && m_frame.appliesInEditMode;
    const bool reference = EditorMode == objcmd::ReferenceMode || EditorMode == objcmd::IndexOfTableMode;
    btnCreate->setVisible(!edit && !reference);
    btnApply->setVisible(edit);
    btnApply->setEnabled(false);
    if (EditorMode == objcmd::EditMode && m_frame.createAppliesInEditMode) {
        btnCreate->setText(QStringLiteral("適用"));
        btnCreate->setEnabled(false);
    }
    setupControls(EditorMode);

    loadDefinition(EditorMode);
    MakeSQL();

    if (!m_frame.sizeKey.isEmpty()) {
        const WindowSize size = readWindowSize(
            m_frame.sizeKey, m_sizeForm.isEmpty() ? QStringLiteral("fm") + m_frame.sizeKey : m_sizeForm,
            m_frame.defaultHeight, m_frame.defaultWidth);
        if (size.maximized)
            setWindowState(windowState() | Qt::WindowMaximized);
        else
            resize(clampedToScreen(this, QSize(size.width, size.height)));
    }
    Loading = false;
    if (HalfLoaded)
        setHalfLoaded();
    // The frame's buttons were made before the designer's controls: Tab goes through the
    // controls as the window shows them, then the preview and the buttons.
    objcmd::orderTabChain(this);
    // A new object is named first: what the user types at once goes into its name.
    if ((EditorMode == objcmd::CreateMode || EditorMode == objcmd::CreateLikeMode) && m_nameEdit &&
        !m_nameEdit->isReadOnly() && m_nameEdit->isEnabled())
        m_nameEdit->setFocus();
}

void TfmDesigner::setupControls(int) {}

void TfmDesigner::hiddenSourceStep(objcmd::HiddenSource &) {}

void TfmDesigner::loadDefinition(int) {}

void TfmDesigner::layoutControls() {}

bool TfmDesigner::checkSave(const QString &)
{
    return true;
}

void TfmDesigner::stepDone(const DesignerStep &) {}

void TfmDesigner::saveStepFailed(const DesignerStep &, int) {}

void TfmDesigner::setSizeKey(const QString &sizeKey, int defaultHeight, int defaultWidth)
{
    m_frame.sizeKey = sizeKey;
    m_frame.defaultHeight = defaultHeight;
    m_frame.defaultWidth = defaultWidth;
}

QString TfmDesigner::targetSchema() const
{
    return m_worksheet ? m_worksheet->SelectedSchema : QString();
}

void TfmDesigner::setNameEdit(QLineEdit *edit)
{
    if (m_nameEdit)
        m_nameEdit->removeEventFilter(this);
    m_nameEdit = edit;
    if (edit)
        edit->installEventFilter(this);
}

QString TfmDesigner::typedName() const
{
    return m_nameEdit ? objcmd::bareName(m_nameEdit->text()) : QString();
}

// ---- the preview ----

void TfmDesigner::btnSQLClick()
{
    setUpdatesEnabled(false);
    if (pnlSQL->isVisible()) {
        pnlSQL->hide();
        btnSQL->setText(objmsg::kShowSQL);
    } else {
        pnlSQL->show();
        const int total = Splitter1->height() - Splitter1->handleWidth();
        Splitter1->setSizes({std::max(0, total - kPreviewHeight), kPreviewHeight});
        btnSQL->setText(objmsg::kHideSQL);
        MakeSQL();
        AdjustEditorScrollBars(edtSQL);
    }
    setUpdatesEnabled(true);
}

void TfmDesigner::dxCopyClick()
{
    Desktop::WaitCursor hourglass;
    edtSQL->copy();
}

void TfmDesigner::dxSelectAllClick()
{
    Desktop::WaitCursor hourglass;
    edtSQL->selectAll();
}

void TfmDesigner::Splitter1Moved()
{
    AdjustEditorScrollBars(edtSQL);
}

void TfmDesigner::setPreview(const QString &text)
{
    edtSQL->setText(text);
    AdjustEditorScrollBars(edtSQL);
}

void TfmDesigner::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (Loading)
        return;
    layoutControls();
    AdjustEditorScrollBars(edtSQL);
}

// ---- change tracking ----

void TfmDesigner::inputChanged(QObject *sender)
{
    if (Loading && m_frame.ignoresChangesWhileLoading)
        return;
    if (!Loading && !HalfLoaded) {
        Modified = true;
        updateSaveButtons();
    }
    if (sender && sender == m_nameEdit) {
        const QString typed = objcmd::typedNameForm(m_nameEdit->text());
        if (typed != m_nameEdit->text()) {
            const QSignalBlocker block(m_nameEdit);
            m_nameEdit->setText(typed);
            m_nameEdit->setCursorPosition(int(typed.size()));
        }
    }
    MakeSQL();
}

void TfmDesigner::nameEditExit()
{
    if (m_nameEdit) {
        const QString typed = objcmd::typedNameForm(m_nameEdit->text());
        if (typed != m_nameEdit->text()) {
            const QSignalBlocker block(m_nameEdit);
            m_nameEdit->setText(typed);
            m_nameEdit->setCursorPosition(int(typed.size()));
        }
    }
    MakeSQL();
}

bool TfmDesigner::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_nameEdit && event->type() == QEvent::FocusOut && !Loading)
        nameEditExit();
    return QDialog::eventFilter(watched, event);
}

bool TfmDesigner::focusNextPrevChild(bool next)
{
    return objcmd::moveTabFocus(this, next) || QDialog::focusNextPrevChild(next);
}

void TfmDesigner::updateSaveButtons()
{
    if (HalfLoaded) {
        btnCreate->setEnabled(false);
        btnApply->setEnabled(false);
        return;
    }
    btnApply->setEnabled(Modified);
    if (Modified && EditorMode == objcmd::EditMode && m_frame.createAppliesInEditMode)
        btnCreate->setEnabled(true);
}

void TfmDesigner::setHalfLoaded()
{
    HalfLoaded = true;
    Modified = false;
    lblHalfLoaded->show();
    updateSaveButtons();
}

// ---- reads ----

bool TfmDesigner::readDefinition(const std::function<void()> &read)
{
    try {
        failWhenHooked(FailurePoint::Read, m_reads++, QString());
        read();
        return true;
    } catch (const std::exception &error) {
        if (m_worksheet)
            m_worksheet->AppException(error);
        setHalfLoaded();
        return false;
    }
}

std::optional<objcmd::DictRows> TfmDesigner::readDefinitionRows(const dict::DictStatement &statement)
{
    std::optional<objcmd::DictRows> rows;
    if (!m_worksheet)
        return rows;
    readDefinition([&] { rows = objcmd::readDictionary(m_worksheet->DictQuery, statement); });
    return rows;
}

std::optional<objcmd::DictRows> TfmDesigner::readDefinitionRows(const QString &sql)
{
    std::optional<objcmd::DictRows> rows;
    if (!m_worksheet)
        return rows;
    readDefinition([&] { rows = objcmd::readDictionary(m_worksheet->DictQuery, sql); });
    return rows;
}

std::optional<objcmd::DictRows> TfmDesigner::readPickList(const dict::DictStatement &statement)
{
    if (!m_worksheet)
        return std::nullopt;
    try {
        return objcmd::readDictionary(m_worksheet->DictQuery, statement);
    } catch (const std::exception &error) {
        m_worksheet->AppException(error);
        return std::nullopt;
    }
}

bool TfmDesigner::hasSystemPrivilege(const QString &privilege)
{
    return m_worksheet && objcmd::hasSystemPrivilege(m_worksheet->DictQuery, privilege);
}

bool TfmDesigner::hasObjectGrant(const QString &owner, const QString &name, const QString &privilege)
{
    return m_worksheet && objcmd::hasObjectGrant(m_worksheet->DictQuery, owner, name, privilege);
}

bool TfmDesigner::refuse(const QString &text, QWidget *focus)
{
    if (focus)
        focus->setFocus();
    MessageBoxes::warning(this, text);
    return false;
}

bool TfmDesigner::checkBytes(QLineEdit *edit, int limit, const QString &tooLong)
{
    const QString problem = objcmd::byteLimitProblem(objcmd::bareName(edit->text()), limit, tooLong);
    return problem.isEmpty() || refuse(problem, edit);
}

// ---- saving ----

QString TfmDesigner::createQuestion() const
{
    return objmsg::confirmCreate(kindWord());
}

void TfmDesigner::btnCreateClick()
{
    if (MessageBoxes::confirmYesNo(this, createQuestion()) == MessageBoxes::Answer::Yes)
        SaveDefinition();
}

void TfmDesigner::btnApplyClick()
{
    if (MessageBoxes::confirmYesNo(this, objmsg::confirmUpdate(kindWord())) == MessageBoxes::Answer::Yes)
        SaveDefinition();
}

bool TfmDesigner::SaveDefinition()
{
    if (HalfLoaded)
        return refuse(objmsg::kHalfLoaded);
    TfmSQLChild *w = worksheet();
    if (!w)
        return false;
    const QString name = typedName();
    const QString schema = targetSchema();
    if (m_nameEdit && name.contains(u'"'))
        return refuse(objmsg::kNameQuote, m_nameEdit);
    DesignerSteps steps;
    try {
        if (!checkSave(name))
            return false;
        steps = saveSteps();
    } catch (const std::exception &error) {
        w->AppException(error);
        return false;
    }
    if (!runSteps(steps, schema, name))
        return false;

    Modified = false;
    updateSaveButtons();
    const bool create = EditorMode == objcmd::CreateMode || EditorMode == objcmd::CreateLikeMode;
    try {
        updateTree(schema, name, create && !m_nodeShown);
    } catch (const std::exception &error) {
        w->AppException(error);
    }
    if (Settings.Beep1)
        Desktop::beep();
    if (!(EditorMode == objcmd::EditMode && m_frame.staysOpenAfterEdit) && !m_inCloseQuery)
        close();
    return true;
}

bool TfmDesigner::runSteps(const DesignerSteps &steps, const QString &schema, const QString &name)
{
    TfmSQLChild *w = worksheet();
    OraQuery *query = w->DictQuery;
    SqlWaitCursor cursor;
    int ran = 0;
    for (const DesignerStep &step : steps) {
        try {
            failWhenHooked(FailurePoint::Step, ran, step.sql);
            query->close();
            query->setSql(step.sql);
            query->execute();
        } catch (const OraDbException &error) {
            cursor.release();
            saveStepFailed(step, ran);
            if (ran > 0) {
                // What ran stays done: the tree shows it and the preview keeps what is left.
                const bool create = EditorMode == objcmd::CreateMode || EditorMode == objcmd::CreateLikeMode;
                try {
                    updateTree(schema, name, create && m_objectCreated && !m_nodeShown);
                } catch (const std::exception &treeError) {
                    w->AppException(treeError);
                }
                MakeSQL();
                updateSaveButtons();
            }
            MessageBoxes::warning(this, objmsg::saveFailed(error.message(), step.sql, ran > 0));
            return false;
        }
        ++ran;
        if (step.createsObject)
            m_objectCreated = true;
        stepDone(step);
    }
    return true;
}

void TfmDesigner::updateTree(const QString &schema, const QString &name, bool created)
{
    TfmSQLChild *w = worksheet();
    if (!w)
        return;
    if (EditorMode == objcmd::EditMode) {
        const int code = objkind::dependentsCode(treeKind());
        if (code >= 0) {
            w->CollectDependents(w->SelectedSchema, w->SelectedObject, code);
            w->RefreshDependentStatus();
        }
        w->ShowObjProperty();
        return;
    }
    if (created) {
        w->ShowSavedObject(schema, treeKind(), name);
        m_nodeShown = true;
        return;
    }
    w->GetSelectedObject();
    w->ShowObjProperty();
    w->SetObjMenuEnabled();
}

// ---- closing ----

void TfmDesigner::btnCancelClick()
{
    close();
}

void TfmDesigner::reject()
{
    close();
}

bool TfmDesigner::FormCloseQuery()
{
    if (EditorMode == objcmd::ReferenceMode || EditorMode == objcmd::IndexOfTableMode || !Modified ||
        HalfLoaded)
        return true;
    switch (MessageBoxes::confirmYesNoCancel(this, objmsg::confirmSaveChanges(kindWord()))) {
    case MessageBoxes::Answer::Yes: {
        m_inCloseQuery = true;
        const bool saved = SaveDefinition();
        m_inCloseQuery = false;
        return saved;
    }
    case MessageBoxes::Answer::No:
        Modified = false;
        return true;
    default:
        return false;
    }
}

void TfmDesigner::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    writeSize();
    designerGlobal(m_frame.kind) = nullptr;
    event->accept();
    // Ends the modal call; the close that runs now releases the form.
    QDialog::done(QDialog::Rejected);
}

void TfmDesigner::writeSize()
{
    if (m_frame.sizeKey.isEmpty())
        return;
    WindowSize size;
    size.maximized = isMaximized();
    size.height = height();
    size.width = width();
    writeWindowSize(m_frame.sizeKey,
                    m_sizeForm.isEmpty() ? QStringLiteral("fm") + m_frame.sizeKey : m_sizeForm, size,
                    m_frame.defaultHeight, m_frame.defaultWidth);
}
