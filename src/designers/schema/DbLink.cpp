/*
 * Builds the form for a database link, fills it from the dictionary, tests the link and checks a
 * save. Handlers report a change, upper-case the text where that applies and rebuild the preview
 * from definition(). The same definition() feeds the preview, with the password masked, and the
 * save step, with the real one. checkSave also works out m_completedName, which updateTree passes
 * on, so it has to run first. Loading and HalfLoaded keep the filling of the controls from
 * counting as user input.
 */
#include "designers/schema/DbLink.h"

#include "app/SQLMain.h"
#include "core/IdentifierQuoting.h"
#include "core/Settings.h"
#include "designers/schema/ValueEdit.h"
#include "dictionary/SchemaDesignerStatements.h"
#include "editor/EditorScrollBars.h"
#include "objcmd/DesignerFactory.h"
#include "objcmd/Messages.h"
#include "objcmd/ObjectNames.h"
#include "oradb/OraQuery.h"
#include "oradb/OraSession.h"
#include "platform/Desktop.h"
#include "platform/MessageBoxes.h"
#include "worksheet/SQLChild.h"

#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <memory>

using DbLinkRules::DbLinkDefinition;

namespace {

// Stored in each control's "Tag" property and read back by upperCaseByTag. The public box carries
// the name's tag, so a click on it treats the name edit.
constexpr int kTagName = 0;
constexpr int kTagUser = 1;
constexpr int kTagPassword = 2;
constexpr int kTagService = 3;

DesignerFrame dbLinkFrame()
{
    DesignerFrame frame;
    frame.kind = objcmd::DesignerKind::DbLink;
    frame.appliesInEditMode = false;
    return frame;
}

} // namespace

TfmDbLink::TfmDbLink(TfmSQLChild *worksheet, QWidget *owner) : TfmDesigner(worksheet, dbLinkFrame(), owner)
{
    buildControls();
}

TfmDbLink::~TfmDbLink() = default;

void TfmDbLink::registerDesigner()
{
    objcmd::registerDesigner(objcmd::DesignerKind::DbLink, [](TfmSQLChild *worksheet, QWidget *owner) {
        return static_cast<TfmDesigner *>(new TfmDbLink(worksheet, owner));
    });
}

void TfmDbLink::registerCommands()
{
    registerDesigner();
    objcmd::registerDesignerCommands(QStringLiteral("DbLink"), &TfmSQLChild::OpenDbLinkEditor, false);
}

void TfmDbLink::buildControls()
{
    auto *input = new QVBoxLayout(pnlInput);
    input->setContentsMargins(0, 0, 0, 0);
    pnlDbLinkName = new QWidget(pnlInput);
    pnlDbLinkName->setObjectName(QStringLiteral("pnlDbLinkName"));
    input->addWidget(pnlDbLinkName);
    auto *grid = new QGridLayout(pnlDbLinkName);
    grid->setContentsMargins(0, 0, 0, 0);

    edtDbLinkName = new QLineEdit(pnlDbLinkName);
    edtDbLinkName->setObjectName(QStringLiteral("edtDbLinkName"));
    edtDbLinkName->setProperty("Tag", kTagName);
    // The name starts locked; setupControls opens it in create and create-like mode.
    setEditLocked(edtDbLinkName, true);
    cbPublic = new QCheckBox(QStringLiteral("パブリック"), pnlDbLinkName);
    cbPublic->setObjectName(QStringLiteral("cbPublic"));
    cbPublic->setProperty("Tag", kTagName);
    grid->addWidget(new QLabel(QStringLiteral("名前 ： "), pnlDbLinkName), 0, 0);
    grid->addWidget(edtDbLinkName, 0, 1);
    grid->addWidget(cbPublic, 0, 2);

    GroupBox1 = new QGroupBox(pnlDbLinkName);
    grid->addWidget(GroupBox1, 1, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    auto *connectGrid = new QGridLayout(GroupBox1);
    rbConnectUser1 = new QRadioButton(QStringLiteral("現行ユーザー"), GroupBox1);
    rbConnectUser1->setObjectName(QStringLiteral("rbConnectUser1"));
    rbConnectUser2 = new QRadioButton(QStringLiteral("接続ユーザー"), GroupBox1);
    rbConnectUser2->setObjectName(QStringLiteral("rbConnectUser2"));
    rbConnectUser3 = new QRadioButton(QStringLiteral("固定ユーザー"), GroupBox1);
    rbConnectUser3->setObjectName(QStringLiteral("rbConnectUser3"));
    // Checked before the signals are connected, so rbConnectUser1Click does not run during
    // construction.
    rbConnectUser2->setChecked(true);
    auto *radios = new QHBoxLayout;
    radios->addWidget(rbConnectUser1);
    radios->addWidget(rbConnectUser2);
    radios->addWidget(rbConnectUser3);
    radios->addStretch(1);
    connectGrid->addLayout(radios, 0, 0, 1, 3);
    edtUser = new QLineEdit(GroupBox1);
    edtUser->setObjectName(QStringLiteral("edtUser"));
    edtUser->setProperty("Tag", kTagUser);
    edtPassword = new QLineEdit(GroupBox1);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setProperty("Tag", kTagPassword);
    // The password is never shown nor copied out of its edit.
    edtPassword->setEchoMode(QLineEdit::Password);
    connectGrid->addWidget(new QLabel(QStringLiteral("ユーザー名 ： "), GroupBox1), 1, 0);
    connectGrid->addWidget(edtUser, 1, 1, 1, 2);
    connectGrid->addWidget(new QLabel(QStringLiteral("パスワード ： "), GroupBox1), 2, 0);
    connectGrid->addWidget(edtPassword, 2, 1, 1, 2);
    Label4 = new QLabel(QStringLiteral("サービス名 ： "), GroupBox1);
    edtService = new QLineEdit(GroupBox1);
    edtService->setObjectName(QStringLiteral("edtService"));
    edtService->setProperty("Tag", kTagService);
    btnTest = new QPushButton(QStringLiteral("テスト"), GroupBox1);
    btnTest->setObjectName(QStringLiteral("btnTest"));
    btnTest->setAutoDefault(false);
    connectGrid->addWidget(Label4, 3, 0);
    connectGrid->addWidget(edtService, 3, 1);
    connectGrid->addWidget(btnTest, 3, 2);
    connectGrid->setColumnStretch(1, 1);

    // The preview's own edit source: the main window's SQL definition, the tab width
    // of the settings, no caret beyond a line's end.
    edtSQL->setTabWidth(std::max(1, Settings.TabStops.toInt()));
    edtSQL->SendScintilla(QsciScintillaBase::SCI_SETVIRTUALSPACEOPTIONS, 0);

    setNameEdit(edtDbLinkName);
    for (QLineEdit *edit : {edtDbLinkName, edtUser, edtPassword, edtService}) {
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { edtDbLinkNameChange(edit); });
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { edtDbLinkNameExit(edit); });
    }
    // clicked is not emitted by setChecked, so loadDefinition can set the box without reaching the
    // handler.
    connect(cbPublic, &QCheckBox::clicked, this, [this] { edtDbLinkNameChange(cbPublic); });
    // A change of choice toggles two buttons, one off and one on. Acting on the one switched on
    // runs the handler once, when the new choice is already in place.
    for (QRadioButton *rb : {rbConnectUser1, rbConnectUser2, rbConnectUser3})
        connect(rb, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                rbConnectUser1Click();
        });
    connect(btnTest, &QPushButton::clicked, this, [this] { btnTestClick(); });
    // Connections from this button to the form are dropped first, so that one click does not run
    // two handlers that would each switch the preview.
    QObject::disconnect(btnSQL, &QPushButton::clicked, this, nullptr);
    connect(btnSQL, &QPushButton::clicked, this, [this] { btnSQLClickDbLink(); });
}

int TfmDbLink::connectUser() const
{
    if (rbConnectUser1->isChecked())
        return DbLinkRules::CurrentUser;
    if (rbConnectUser3->isChecked())
        return DbLinkRules::FixedUser;
    return DbLinkRules::ConnectedUser;
}

// Holds the texts as typed, the real password included. Whoever builds a statement from it has to
// decide on the mask.
DbLinkDefinition TfmDbLink::definition() const
{
    return {cbPublic->isChecked(), edtDbLinkName->text(), connectUser(),
            edtUser->text(),       edtPassword->text(),   edtService->text()};
}

void TfmDbLink::MakeSQL()
{
    setPreview(DbLinkRules::createStatement(definition(), true));
}

DesignerSteps TfmDbLink::saveSteps()
{
    // Built here, run once and dropped: the password lives in its edit only.
    return {DesignerStep{DbLinkRules::createStatement(definition(), false), true}};
}

// The owner used for the existence test in checkSave: PUBLIC for a public link, otherwise the
// login user, since a private link belongs to whoever creates it.
QString TfmDbLink::targetSchema() const
{
    TfmSQLChild *ws = worksheet();
    return cbPublic->isChecked() ? QStringLiteral("PUBLIC") : (ws ? ws->LoginUser : QString());
}

// ---- loading ----

void TfmDbLink::lockUserEdits()
{
    // User and password can be typed for a fixed user alone, and not in reference mode. Both
    // loadDefinition and the radio handler call this, so the rule stands in one place.
    const bool open = rbConnectUser3->isChecked() && EditorMode != objcmd::ReferenceMode;
    setEditLocked(edtUser, !open);
    setEditLocked(edtPassword, !open);
}

void TfmDbLink::setupControls(int mode)
{
    TfmSQLChild *ws = worksheet();
    // A link being created cannot be tested yet, so the test button goes, and the name is opened
    // for typing.
    if (mode == objcmd::CreateMode || mode == objcmd::CreateLikeMode) {
        setEditLocked(edtDbLinkName, false);
        btnTest->hide();
        return;
    }
    // For an existing link the controls are locked one by one rather than through their group box,
    // which leaves the test button usable.
    edtDbLinkName->setText(ws ? ws->SelectedObject : QString());
    for (QWidget *w :
         std::initializer_list<QWidget *>{cbPublic, rbConnectUser1, rbConnectUser2, rbConnectUser3})
        w->setEnabled(false);
    for (QLineEdit *e : {edtUser, edtPassword, edtService})
        setEditLocked(e, true);
}

void TfmDbLink::loadDefinition(int mode)
{
    TfmSQLChild *ws = worksheet();
    if (!ws)
        return;
    cbPublic->setChecked(ws->SelectedSchema == QLatin1String("PUBLIC"));
    // Create-like mode reads the selected link as well, but its password edit stays empty, so
    // checkConnect refuses a fixed user until a password is typed.
    if (mode != objcmd::CreateMode) {
        const std::optional<objcmd::DictRows> rows =
            readDefinitionRows(dict::dbLinkDefinition(ws->SelectedSchema, ws->SelectedObject));
        if (rows && !rows->isEmpty()) {
            edtService->setText(rows->value(0, QStringLiteral("HOST")));
            const QString user = rows->value(0, QStringLiteral("USERNAME"));
            // The user name tells the three kinds apart: CURRENT_USER is the current user, another
            // name a fixed user, and an empty one the connected user.
            if (user == QLatin1String("CURRENT_USER")) {
                rbConnectUser1->setChecked(true);
            } else if (!user.isEmpty()) {
                rbConnectUser3->setChecked(true);
                // A name that needs quotes is shown with them, and upperCaseByTag then leaves its
                // case alone.
                edtUser->setText(NeedsDoubleQuote(user, 0) ? QLatin1Char('"') + user + QLatin1Char('"')
                                                           : user);
                // The stored password is nobody's to see, nor its length.
                if (mode == objcmd::ReferenceMode)
                    edtPassword->setText(DbLinkRules::kPasswordMask);
            } else {
                rbConnectUser2->setChecked(true);
            }
        }
    }
    // Called here as well because a radio button that was already checked emits no toggled signal,
    // so its handler would not set the locks.
    lockUserEdits();
}

// ---- handlers ----

void TfmDbLink::upperCaseByTag(QWidget *sender)
{
    // The password's tag finds no edit here, so a password keeps its case. A text that starts with
    // a double quote keeps it too.
    const int tag = sender->property("Tag").toInt();
    QLineEdit *edit = tag == kTagName      ? edtDbLinkName
                      : tag == kTagUser    ? edtUser
                      : tag == kTagService ? edtService
                                           : nullptr;
    if (!edit || edit->text().startsWith(QLatin1Char('"')))
        return;
    const QString upper = edit->text().toUpper();
    // Without the blocker setText would emit textChanged and enter edtDbLinkNameChange again.
    const QSignalBlocker block(edit);
    if (upper != edit->text())
        edit->setText(upper);
    edit->setCursorPosition(int(upper.size()));
}

// The text is upper-cased before MakeSQL, so the preview shows the name in its final form.
void TfmDbLink::edtDbLinkNameChange(QWidget *sender)
{
    if (!Loading && !HalfLoaded)
        inputChanged();
    upperCaseByTag(sender);
    MakeSQL();
}

// Leaving an edit is no change of the input, so inputChanged is not called here.
void TfmDbLink::edtDbLinkNameExit(QWidget *sender)
{
    upperCaseByTag(sender);
    MakeSQL();
}

// Serves all three radio buttons, whatever its name says.
void TfmDbLink::rbConnectUser1Click()
{
    if (!Loading && !HalfLoaded)
        inputChanged();
    // User and password mean nothing for the other two kinds, so they are emptied. The blockers
    // keep the two clear() calls from running the change handler; the preview is rebuilt once at
    // the end.
    if (!rbConnectUser3->isChecked()) {
        const QSignalBlocker blockUser(edtUser);
        const QSignalBlocker blockPassword(edtPassword);
        edtUser->clear();
        edtPassword->clear();
    }
    lockUserEdits();
    MakeSQL();
}

void TfmDbLink::btnSQLClickDbLink()
{
    // Painting is held back until the panel, the caption and the window height have all changed,
    // so the window is redrawn once.
    setUpdatesEnabled(false);
    if (pnlSQL->isVisible()) {
        pnlSQL->hide();
        btnSQL->setText(objmsg::kShowSQL);
        resize(width(), 292);
    } else {
        pnlSQL->show();
        btnSQL->setText(objmsg::kHideSQL);
        resize(width(), 400);
        Splitter1->setSizes({pnlDbLinkName->sizeHint().height(), 100});
        // The text is rebuilt when the panel opens, before the scroll bars are fitted to it.
        MakeSQL();
        AdjustEditorScrollBars(edtSQL);
    }
    setUpdatesEnabled(true);
}

void TfmDbLink::btnTestClick()
{
    TfmSQLChild *ws = worksheet();
    if (!ws || !ws->Session)
        return;
    const QString link = objcmd::identifierForm(edtDbLinkName->text(), 1);
    // Stays true unless one of the steps below throws.
    bool active = true;
    {
        // The block ends before the message box opens, so the wait cursor is gone by then.
        const Desktop::WaitCursor hourglass;
        try {
            // A session of its own: the ROLLBACK that ends the link's transaction and the
            // closing of the link leave the worksheet's open transaction as it was.
            std::unique_ptr<OraSession> probe = ws->Session->clone();
            {
                // The inner block destroys the query before the session it uses runs ROLLBACK and
                // is closed.
                OraQuery query(probe.get());
                query.setSql(QStringLiteral("SELECT * FROM DUAL@") + link + QLatin1Char(' '));
                query.open();
                query.close();
            }
            // Even a query over a link opens a transaction, and Oracle refuses to close a link
            // that is still in use by one, so the ROLLBACK has to come first.
            probe->executeDirect(QStringLiteral("ROLLBACK"));
            probe->executeDirect(QStringLiteral("ALTER SESSION CLOSE DATABASE LINK ") + link +
                                 QLatin1Char(' '));
            probe->close();
        } catch (const std::exception &) {
            // A failure of the ROLLBACK or of closing the link counts as not active too. The error
            // itself is not shown.
            active = false;
        }
    }
    if (Settings.Beep1)
        Desktop::beep();
    MessageBoxes::information(this, active
                                        ? QStringLiteral("データベースリンクはアクティブです。")
                                        : QStringLiteral("データベースリンクはアクティブではありません。"));
}

// ---- saving ----

bool TfmDbLink::checkSave(const QString &)
{
    TfmSQLChild *ws = worksheet();
    if (!ws)
        return false;
    const bool isPublic = cbPublic->isChecked();
    // Oracle has separate privileges for public and private links, so the box decides which one is
    // asked for.
    if (!hasSystemPrivilege(isPublic ? QStringLiteral("CREATE PUBLIC DATABASE LINK")
                                     : QStringLiteral("CREATE DATABASE LINK")))
        return refuse(objmsg::kPrivilegeMissing);
    const QString name = objcmd::bareName(edtDbLinkName->text()).toUpper();
    if (name.isEmpty())
        return refuse(objmsg::kNameEmpty);
    // A link name has no 30-byte limit, but what CP932 cannot hold is refused by name.
    if (const QString problem = objcmd::byteLimitProblem(name, std::numeric_limits<int>::max(), QString());
        !problem.isEmpty())
        return refuse(problem);
    // The existence test needs the name as stored: "sales" under the global name ORCL.WORLD is
    // looked up as SALES.WORLD.
    m_completedName = DbLinkRules::completedName(
        edtDbLinkName->text(), objcmd::readDictionary(ws->DictQuery, dict::globalName()).first());
    const QString owner = targetSchema();
    // Once this form has created the link, finding it in the dictionary is no reason to refuse.
    if (!objectCreated() &&
        !objcmd::readDictionary(ws->DictQuery, dict::dbLinkExists(owner, m_completedName)).isEmpty())
        return refuse(QStringLiteral("データベースリンク\"") + owner + QStringLiteral("\".\"") +
                      m_completedName + QStringLiteral("\"は存在しています。"));
    const QString connect = DbLinkRules::checkConnect(definition());
    return connect.isEmpty() || refuse(connect);
}

void TfmDbLink::updateTree(const QString &schema, const QString &, bool created)
{
    // The name handed in is ignored, because it may lack the domain that the dictionary adds; the
    // one checkSave worked out is used instead.
    TfmDesigner::updateTree(schema, m_completedName, created);
}
