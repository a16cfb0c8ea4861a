// The role and profile designers on the embedded engine: opened from the security tree
// as the user does, driven through their controls, and checked by what the windows and
// the tree show and what the dictionary then holds.

#include "DesignerTestSupport.h"

#include "browser/SecurityTreeRules.h"
#include "designers/security/Profile.h"
#include "designers/security/Role.h"
#include "objcmd/DesignerFactory.h"
#include "objcmd/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <Qsci/qsciscintilla.h>

using namespace worksheettest;
using namespace designertest;

namespace {

// Line end inside a statement and, after a semicolon, between the statements of a preview.
const QString kCrLf = QStringLiteral("\r\n");

// Returns the first-column texts of the top-level rows in display order, so comparisons against it
// check the order too.
QStringList names(QTreeWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(0);
    return texts;
}

// Replaces the selection by the rows whose first column is in the wanted list. A name that is not
// listed is passed over without an error, so a wrong name shows up later as a missing statement.
void selectOnly(QTreeWidget *list, const QStringList &wanted)
{
    list->clearSelection();
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (wanted.contains(list->topLevelItem(i)->text(0)))
            list->setCurrentItem(list->topLevelItem(i), 0, QItemSelectionModel::Select);
}

} // namespace

// Each case first registers with whenShown what to do in the window, then starts the command with
// run, and checks the captured results once run has returned. The statements sent collect in
// m_sent and the message texts in m_boxes, so a case with several rounds clears them in between.
// QObject has to stay the first base class for moc.
class TestRoleProfileDesigners : public QObject, private DesignerTestState
{
    Q_OBJECT

private:
    // Makes the responder answer No to a Yes/No/Cancel question; plain Yes/No questions are still
    // answered Yes. init() resets it before each case.
    bool m_answerNo = false;

    // Focuses the folder (or the node named in it) and runs the command on it.
    void run(const QString &type, const QString &name, const char *command)
    {
        // The command works on the worksheet's current page and node, so the security page is
        // brought to the front before the node is made current.
        m_ws->pgcObject->setCurrentWidget(m_ws->tabSecurity);
        QTreeWidgetItem *folder = securityFolder(m_ws, type);
        QVERIFY2(folder, qPrintable(type));
        // A folder that was never opened has no children yet, so it must be expanded before a node
        // is looked up by name.
        folder->setExpanded(true);
        QTreeWidgetItem *node = name.isEmpty() ? folder : securityChild(folder, name);
        QVERIFY2(node, qPrintable(name));
        m_ws->dxSecurity->setCurrentItem(node);
        // Neither folder nor node may be used after this call: the window's apply can rebuild the
        // tree, and createRoles deletes the folder item while the command runs.
        triggerCommand(command);
    }

private slots:
    void initTestCase()
    {
        m_shell = std::make_unique<Shell>();
        TfmRole::registerCommands();
        TfmProfile::registerCommands();
        // The fixture gives each kind of grant one example: R1 holds a role, a system privilege
        // and an object privilege, RPW has a password, and RE starts with no grants. P sets a few
        // limits away from the default. WEAK may create and grant roles and read the dictionary,
        // but is not given GRANT ANY PRIVILEGE, which refusedWithoutGrantAnyPrivilege relies on.
        newDatabase(
            {"CREATE TABLE scott.emp (empno NUMBER PRIMARY KEY, ename VARCHAR2(10))", "CREATE ROLE r1",
             "CREATE ROLE r2", "CREATE ROLE rpw IDENTIFIED BY secret", "GRANT r2 TO r1",
             "GRANT CREATE SESSION TO r1", "GRANT SELECT ON scott.emp TO r1", "CREATE ROLE re",
             "CREATE PROFILE p LIMIT IDLE_TIME 10 PRIVATE_SGA 256K PASSWORD_LIFE_TIME UNLIMITED "
             "PASSWORD_GRACE_TIME UNLIMITED",
             "CREATE USER weak IDENTIFIED BY weak", "GRANT CONNECT, CREATE ROLE, GRANT ANY ROLE TO weak",
             "GRANT SELECT ANY DICTIONARY TO weak"});
        hookSaves();
    }

    void init()
    {
        startCase();
        m_answerNo = false;
        // Answers message boxes in place of the user and records each text in the order shown. It
        // is installed before reopen(), so a box raised while the worksheet opens is answered as
        // well.
        MessageBoxes::setResponder([this](const MessageBoxes::Request &r) {
            m_boxes.append(r.text);
            if (r.buttons == MessageBoxes::Buttons::YesNoCancel)
                return m_answerNo ? MessageBoxes::Answer::No : MessageBoxes::Answer::Yes;
            return r.buttons == MessageBoxes::Buttons::YesNo ? MessageBoxes::Answer::Yes
                                                             : MessageBoxes::Answer::Ok;
        });
        reopen();
    }

    void cleanup() { endCase(); }

    void cleanupTestCase() { endTest(); }

    // A new role without grants: the one statement, its node in a roles folder made
    // right after the users' folder, selected; then a password role, shown masked.
    void createRoles()
    {
        QString caption;
        bool closed = false;
        whenShown<TfmRole>([&](TfmRole *d) {
            caption = d->windowTitle();
            // The worksheet shows no roles folder yet: the apply makes it.
            QTreeWidgetItem *old = securityFolder(m_ws, QStringLiteral("ROLE"));
            // Deleting a QTreeWidgetItem also takes it out of its tree, so a lookup after the
            // apply can find only a newly made folder.
            delete old;
            d->edtRoleName->setText(QStringLiteral("rn1"));
            // The window may delete itself on closing. The QPointer then turns null, and both a
            // deleted and a hidden window count as closed.
            QPointer<TfmRole> guard(d);
            d->btnCreate->click();
            closed = !guard || !guard->isVisible();
        });
        run(QStringLiteral("ROLE"), QString(), "dxNewRole");
        QCOMPARE(caption, QStringLiteral("ロール - 作成"));
        // The name typed in lower case is sent in upper case, and a role without grants needs just
        // this one statement.
        QCOMPARE(m_sent, QStringList{QStringLiteral("CREATE ROLE RN1 NOT IDENTIFIED")});
        QCOMPARE(m_boxes, QStringList{QStringLiteral("ロールを作成しますか？")});
        QVERIFY(closed);
        QTreeWidgetItem *folder = securityFolder(m_ws, QStringLiteral("ROLE"));
        QVERIFY(folder);
        QCOMPARE(folder->text(sectree::dxName), QStringLiteral("ロール"));
        QTreeWidgetItem *root = folder->parent();
        const int at = root->indexOfChild(folder);
        // The position must be above 0, or there would be no sibling before the folder to compare
        // with.
        QVERIFY(at > 0);
        QCOMPARE(root->child(at - 1)->text(sectree::dxType), QStringLiteral("SCHEMA"));
        QTreeWidgetItem *node = securityChild(folder, QStringLiteral("RN1"));
        QVERIFY(node);
        QCOMPARE(m_ws->dxSecurity->currentItem(), node);
        // A closed designer must also have cleared the global that refers to the open role window.
        QVERIFY(!designerGlobal(objcmd::DesignerKind::Role));

        m_sent.clear();
        QString preview;
        bool echoHidden = false;
        whenShown<TfmRole>([&](TfmRole *d) {
            d->edtRoleName->setText(QStringLiteral("rn2"));
            d->cmbAttestation->setCurrentIndex(RoleRules::PasswordAuth);
            // The handler is called directly because setCurrentIndex does not emit activated(),
            // which Qt keeps for a choice made by the user. The password fields are filled after
            // it, once the form has adapted to the new kind.
            d->cmbAttestationChange();
            d->edtPassword->setText(QStringLiteral("pw"));
            d->edtConfirm->setText(QStringLiteral("pw"));
            preview = d->edtSQL->text();
            echoHidden = d->edtPassword->echoMode() == QLineEdit::Password &&
                         d->edtConfirm->echoMode() == QLineEdit::Password;
            d->btnCreate->click();
        });
        run(QStringLiteral("ROLE"), QString(), "dxNewRole");
        // The preview shows eight asterisks whatever the length of the password, here two
        // characters, while the statement sent below carries the typed text, quoted and in its own
        // case.
        QCOMPARE(preview, QStringLiteral("CREATE ROLE RN2 IDENTIFIED BY \"********\""));
        QVERIFY(echoHidden);
        QCOMPARE(m_sent, QStringList{QStringLiteral("CREATE ROLE RN2 IDENTIFIED BY \"pw\"")});
        QCOMPARE(value(QStringLiteral("SELECT PASSWORD_REQUIRED FROM DBA_ROLES WHERE ROLE = 'RN2'")),
                 QStringLiteral("YES"));
    }

    // Created from a folder that was never opened, the new role or profile stands among
    // the folder's other members, read from the dictionary, and is focused.
    void createIntoUnopenedFolder_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("members");
        QTest::newRow("role") << "ROLE"
                              << "dxNewRole"
                              << "RN9"
                              << QStringList{"CONNECT", "DBA", "R1", "R2", "RE", "RESOURCE", "RN9", "RPW"};
        QTest::newRow("profile") << "PROFILE"
                                 << "dxNewProfile"
                                 << "PN9" << QStringList{"DEFAULT", "P", "PN9"};
    }
    // Triggers the command itself instead of calling run(), because run() expands the folder first
    // and would remove the very state under test.
    void createIntoUnopenedFolder()
    {
        QFETCH(QString, type);
        QFETCH(QString, command);
        QFETCH(QString, name);
        QFETCH(QStringList, members);
        m_ws->pgcObject->setCurrentWidget(m_ws->tabSecurity);
        QTreeWidgetItem *folder = securityFolder(m_ws, type);
        QVERIFY(folder);
        // No children proves that the folder has not been read yet, so the members found later
        // come from the apply.
        QCOMPARE(folder->childCount(), 0);
        m_ws->dxSecurity->setCurrentItem(folder);
        // Waiting for the base class lets one callback serve both designers; the name field, which
        // differs between them, is found by its object name.
        whenShown<TfmDesigner>([&](TfmDesigner *d) {
            d->findChild<QLineEdit *>(type == QLatin1String("ROLE") ? QStringLiteral("edtRoleName")
                                                                    : QStringLiteral("edtProfileName"))
                ->setText(name);
            d->btnCreate->click();
        });
        fmSQLMain->command(command)->trigger();
        // The folder is looked up again because the apply may have replaced the item.
        folder = securityFolder(m_ws, type);
        QVERIFY(folder);
        QStringList shown;
        for (int i = 0; i < folder->childCount(); ++i)
            shown << folder->child(i)->text(sectree::dxName);
        // Members are checked by containment and not by an equal list, so roles or profiles left
        // by other cases do no harm.
        for (const QString &member : std::as_const(members))
            QVERIFY2(shown.contains(member), qPrintable(shown.join(u',')));
        // Exactly one node: the new name must not be added by hand and then read from the
        // dictionary a second time.
        QCOMPARE(shown.count(name), 1);
        QVERIFY(folder->isExpanded());
        QVERIFY(m_ws->dxSecurity->currentItem());
        QCOMPARE(m_ws->dxSecurity->currentItem()->text(sectree::dxName), name);
        // Closing and opening the folder again shows the same members.
        folder->setExpanded(false);
        folder->setExpanded(true);
        QStringList reread;
        for (int i = 0; i < folder->childCount(); ++i)
            reread << folder->child(i)->text(sectree::dxName);
        QCOMPARE(reread, shown);
    }

    // A role granted to another in edit mode: the open roles' folder of the granted role
    // lists the grantee after the apply, and the focus stays on the edited role.
    void treeAfterEdit()
    {
        // The grantees' folder is opened before the edit, as the case is about refreshing a folder
        // already on screen. At the start it holds R1, from the GRANT in initTestCase, but not RE.
        QTreeWidgetItem *grantees = roleGrantees(m_ws, QStringLiteral("R2"), QStringLiteral("ROLE"));
        QVERIFY(grantees);
        QVERIFY(securityChild(grantees, QStringLiteral("R1")));
        QVERIFY(!securityChild(grantees, QStringLiteral("RE")));

        whenShown<TfmRole>([&](TfmRole *d) {
            d->pgcRole->setCurrentWidget(d->tabRole);
            selectOnly(d->dxRoleList, {QStringLiteral("R2")});
            d->btnDownRole->click();
            d->btnCreate->click();
        });
        run(QStringLiteral("ROLE"), QStringLiteral("RE"), "dxEditRole");
        QCOMPARE(m_sent, QStringList{QStringLiteral("GRANT R2 TO RE")});
        // The path is walked again from the roles folder, since items held from before the apply
        // may be gone.
        grantees =
            securityChild(securityChild(securityFolder(m_ws, QStringLiteral("ROLE")), QStringLiteral("R2")),
                          sectree::granteeFolderCaption(QStringLiteral("ROLE")));
        QVERIFY(grantees);
        QVERIFY(grantees->isExpanded());
        QVERIFY(securityChild(grantees, QStringLiteral("R1")));
        QVERIFY(securityChild(grantees, QStringLiteral("RE")));
        QVERIFY(m_ws->dxSecurity->currentItem());
        QCOMPARE(m_ws->dxSecurity->currentItem()->text(sectree::dxName), QStringLiteral("RE"));
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM DBA_ROLE_PRIVS WHERE GRANTEE = 'RE' "
                                      "AND GRANTED_ROLE = 'R2'")),
                 QStringLiteral("1"));
    }

    // A refused GRANT in create mode leaves no role; in edit mode it leaves the role,
    // shows the statement's message, and a second apply sends what has not run.
    void failuresPartWay()
    {
        // Steps count from 0: step 0 is the CREATE ROLE and step 1 the GRANT, so the role already
        // exists when the failure comes and has to be removed again.
        m_failStep = 1;
        whenShown<TfmRole>([&](TfmRole *d) {
            d->edtRoleName->setText(QStringLiteral("rfail"));
            d->pgcRole->setCurrentWidget(d->tabSystem);
            selectOnly(d->dxPrivilegeList, {QStringLiteral("CREATE VIEW")});
            d->btnDownPrivs->click();
            d->btnCreate->click();
        });
        run(QStringLiteral("ROLE"), QString(), "dxNewRole");
        // Two boxes: the question before the apply, then the error.
        QCOMPARE(m_boxes.size(), 2);
        QVERIFY(m_boxes[1].contains(QLatin1String("ORA-20002: step failed")));
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM DBA_ROLES WHERE ROLE = 'RFAIL'")),
                 QStringLiteral("0"));
        QVERIFY(!securityChild(securityFolder(m_ws, QStringLiteral("ROLE")), QStringLiteral("RFAIL")));

        m_boxes.clear();
        m_sent.clear();
        QStringList firstBoxes, second;
        whenShown<TfmRole>([&](TfmRole *d) {
            // The failing step is still 1. CREATE TABLE goes first and succeeds as step 0, then
            // CREATE VIEW is refused as step 1.
            selectOnly(d->dxPrivilegeList, {QStringLiteral("CREATE VIEW"), QStringLiteral("CREATE TABLE")});
            d->btnDownPrivs->click();
            d->btnCreate->click();
            // The boxes are copied here because the second apply adds its own to m_boxes.
            firstBoxes = m_boxes;
            // -1 matches no step, so the second apply runs without a failure. Clearing m_sent
            // leaves only what that apply sends.
            m_failStep = -1;
            m_sent.clear();
            d->btnCreate->click();
            second = m_sent;
        });
        run(QStringLiteral("ROLE"), QStringLiteral("RE"), "dxEditRole");
        QCOMPARE(firstBoxes.size(), 2);
        QVERIFY(firstBoxes[1].contains(QLatin1String("ORA-20002: step failed")));
        // CREATE TABLE was granted in the first round and must not be sent again; the count of 2
        // below shows that both privileges arrived.
        QCOMPARE(second, QStringList{QStringLiteral("GRANT CREATE VIEW TO RE")});
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM DBA_SYS_PRIVS WHERE GRANTEE = 'RE'")),
                 QStringLiteral("2"));
    }

    // Edit mode: the role list without the role itself, the Part's preview, ADMIN and
    // moves that cancel out; create-like offers the role and copies its grants.
    void editAndCreateLike()
    {
        QStringList roleList, grants;
        QString preview, cancelled;
        whenShown<TfmRole>([&](TfmRole *d) {
            roleList = names(d->dxRoleList);
            grants = names(d->dxGrantRole) + names(d->dxSysPrivs) + names(d->dxObjPrivs);
            d->pgcRole->setCurrentWidget(d->tabRole);
            // R2 is taken away and given back, which restores the loaded state. The preview must
            // then be empty, not a REVOKE followed by a GRANT.
            selectOnly(d->dxGrantRole, {QStringLiteral("R2")});
            d->btnUpRole->click();
            selectOnly(d->dxRoleList, {QStringLiteral("R2")});
            d->btnDownRole->click();
            cancelled = d->edtSQL->text();
            d->cmbAttestation->setCurrentIndex(RoleRules::ExternalAuth);
            d->cmbAttestationChange();
            selectOnly(d->dxPrivilegeList, {QStringLiteral("CREATE VIEW")});
            d->btnDownPrivs->click();
            preview = d->edtSQL->text();
        });
        run(QStringLiteral("ROLE"), QStringLiteral("R1"), "dxEditRole");
        QVERIFY(!roleList.contains(QStringLiteral("R1")));
        QVERIFY(roleList.contains(QStringLiteral("R2")));
        QCOMPARE(grants, (QStringList{QStringLiteral("R2"), QStringLiteral("CREATE SESSION"),
                                      QStringLiteral("SELECT")}));
        QCOMPARE(cancelled, QString());
        // Statements in the preview are separated by a semicolon and a line end, and the last one
        // has no semicolon. The ALTER for the changed identification comes before the grants.
        QCOMPARE(preview, "ALTER ROLE R1 IDENTIFIED EXTERNALLY;" + kCrLf + "GRANT CREATE VIEW TO R1");
        // Nothing was applied, so R1 keeps the grants that the create-like part below copies.
        QVERIFY(m_sent.isEmpty());

        m_boxes.clear();
        whenShown<TfmRole>([&](TfmRole *d) {
            roleList = names(d->dxRoleList);
            d->edtRoleName->setText(QStringLiteral("rlike"));
            d->btnCreate->click();
        });
        run(QStringLiteral("ROLE"), QStringLiteral("R1"), "dxLikeRole");
        // R1 is only the model here and may itself be granted to the new role; in edit mode it was
        // left out because a role cannot be granted to itself.
        QVERIFY(roleList.contains(QStringLiteral("R1")));
        // The order is fixed: the role first, as the grants need it, then system privileges,
        // object privileges and roles.
        QCOMPARE(m_sent, (QStringList{QStringLiteral("CREATE ROLE RLIKE NOT IDENTIFIED"),
                                      QStringLiteral("GRANT CREATE SESSION TO RLIKE"),
                                      QStringLiteral("GRANT SELECT ON SCOTT.EMP TO RLIKE"),
                                      QStringLiteral("GRANT R2 TO RLIKE")}));
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM DBA_ROLE_PRIVS WHERE GRANTEE = 'RLIKE'")),
                 QStringLiteral("1"));
    }

    // Without GRANT ANY PRIVILEGE nothing runs, even for a role without grants.
    void refusedWithoutGrantAnyPrivilege()
    {
        // Works as WEAK for this case; init() opens the worksheet anew before the next one.
        reopen(QStringLiteral("WEAK"), QStringLiteral("weak"));
        whenShown<TfmRole>([&](TfmRole *d) {
            d->edtRoleName->setText(QStringLiteral("rweak"));
            d->btnCreate->click();
        });
        run(QStringLiteral("ROLE"), QString(), "dxNewRole");
        // The missing privilege is reported after the user has confirmed, but before the first
        // statement. It is refused although WEAK may create roles and this one has no grants.
        QCOMPARE(m_boxes, (QStringList{QStringLiteral("ロールを作成しますか？"), objmsg::kPrivilegeMissing}));
        QVERIFY(m_sent.isEmpty());
    }

    // A new profile at its initial items: the nine lines, then sixteen limits recorded.
    void createProfile()
    {
        QString existing;
        whenShown<TfmProfile>([&](TfmProfile *d) {
            // P exists from initTestCase, so the first apply is refused and the window stays open
            // for a second name.
            d->edtProfileName->setText(QStringLiteral("p"));
            d->btnCreate->click();
            // Box 0 is the question and box 1 the refusal. value() gives an empty text if the
            // second box never came, so the comparison below fails instead of the index going out
            // of range.
            existing = m_boxes.value(1);
            d->edtProfileName->setText(QStringLiteral("pnew"));
            d->btnCreate->click();
        });
        run(QStringLiteral("PROFILE"), QString(), "dxNewProfile");
        QCOMPARE(existing, QStringLiteral("プロファイル\"P\"は既に存在しています。"));
        // One statement in total shows that the refused name sent nothing.
        QCOMPARE(m_sent.size(), 1);
        // Nine lines are the CREATE PROFILE line, LIMIT and seven lines of clauses.
        QCOMPARE(m_sent[0].split(kCrLf).size(), 9);
        QVERIFY(m_sent[0].startsWith("CREATE PROFILE PNEW" + kCrLf + "LIMIT" + kCrLf +
                                     "CPU_PER_SESSION DEFAULT CPU_PER_CALL DEFAULT CONNECT_TIME DEFAULT "));
        QVERIFY(m_sent[0].endsWith(QLatin1String("PASSWORD_VERIFY_FUNCTION DEFAULT ")));
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM DBA_PROFILES WHERE PROFILE = 'PNEW'")),
                 QStringLiteral("16"));
        QTreeWidgetItem *folder = securityFolder(m_ws, QStringLiteral("PROFILE"));
        QVERIFY(securityChild(folder, QStringLiteral("PNEW")));
    }

    // Edit mode: the loaded texts, the changed clause only, a check box that counts as a
    // change and the close question.
    void editProfile()
    {
        QString sga, idle;
        bool invalidityOff = false;
        whenShown<TfmProfile>([&](TfmProfile *d) {
            sga = d->cmbService4->currentText();
            idle = d->cmbDetail4->currentText();
            // P was created with PASSWORD_LIFE_TIME and PASSWORD_GRACE_TIME unlimited, and the
            // window has to show this as an unchecked box with its field disabled.
            invalidityOff = !d->cbInvalidity->isChecked() && !d->cmbInvalidity1->isEnabled();
            d->cmbDetail4->setCurrentText(QStringLiteral("30"));
            d->btnCreate->click();
        });
        run(QStringLiteral("PROFILE"), QStringLiteral("P"), "dxEditProfile");
        // The profile was created with 256K and the box shows the number without its unit.
        QCOMPARE(sga, QStringLiteral("256"));
        QCOMPARE(idle, QStringLiteral("10"));
        QVERIFY(invalidityOff);
        QCOMPARE(m_sent, QStringList{"ALTER PROFILE P" + kCrLf + "LIMIT" + kCrLf + "IDLE_TIME 30 "});
        QCOMPARE(value(QStringLiteral("SELECT LIMIT FROM DBA_PROFILES WHERE PROFILE = 'P' AND "
                                      "RESOURCE_NAME = 'IDLE_TIME'")),
                 QStringLiteral("30"));

        m_sent.clear();
        m_boxes.clear();
        // The close question is now answered No, so the changes must be dropped and the window
        // must still close.
        m_answerNo = true;
        QStringList boxTexts;
        bool applyOn = false, disabled = false, stillOpen = false;
        whenShown<TfmProfile>([&](TfmProfile *d) {
            // One click writes Unlimited into boxes 11 and 12 and disables them. Apply is read
            // before any text is typed, so it is the check box alone that turned it on.
            d->cbHistory->click();
            boxTexts << d->limitBoxes[11]->currentText() << d->limitBoxes[12]->currentText();
            disabled = !d->limitBoxes[11]->isEnabled() && !d->limitBoxes[12]->isEnabled();
            applyOn = d->btnCreate->isEnabled();
            d->cmbDetail4->setCurrentText(QStringLiteral("unlimited"));
            QPointer<TfmProfile> guard(d);
            d->btnCancel->click();
            stillOpen = guard && guard->isVisible();
        });
        run(QStringLiteral("PROFILE"), QStringLiteral("P"), "dxEditProfile");
        QCOMPARE(boxTexts, (QStringList{QStringLiteral("Unlimited"), QStringLiteral("Unlimited")}));
        QVERIFY(disabled);
        QVERIFY(applyOn);
        QVERIFY(!stillOpen);
        QCOMPARE(m_boxes,
                 QStringList{QStringLiteral("プロファイルの定義が変更されています。保存しますか？")});
        QVERIFY(m_sent.isEmpty());

        // Typed lower case, written upper case.
        m_boxes.clear();
        // m_answerNo is still set, but it reaches only Yes/No/Cancel questions and so does not
        // stop this apply. The loaded limit is 30 from the first round, which makes unlimited a
        // real change.
        whenShown<TfmProfile>([&](TfmProfile *d) {
            d->cmbDetail4->setCurrentText(QStringLiteral("unlimited"));
            d->btnCreate->click();
        });
        run(QStringLiteral("PROFILE"), QStringLiteral("P"), "dxEditProfile");
        QCOMPARE(m_sent, QStringList{"ALTER PROFILE P" + kCrLf + "LIMIT" + kCrLf + "IDLE_TIME UNLIMITED "});
    }

    // A read made to fail while loading leaves apply off with the reason shown.
    void halfLoaded_data()
    {
        QTest::addColumn<bool>("role");
        QTest::newRow("role") << true;
        QTest::newRow("profile") << false;
    }

    void halfLoaded()
    {
        QFETCH(bool, role);
        // Set before run(), because the reads happen while the window opens. The role and the
        // profile are broken at different reads.
        m_failRead = role ? 4 : 0;
        bool reasonShown = false, applyOff = false;
        // Called after an edit in both branches, since typing normally turns apply on; a
        // half-loaded window must keep it off even then. A hidden button counts as off too.
        const auto check = [&](TfmDesigner *d) {
            reasonShown = d->lblHalfLoaded->isVisible();
            applyOff = !d->btnCreate->isEnabled() || !d->btnCreate->isVisible();
        };
        if (role) {
            whenShown<TfmRole>([&](TfmRole *d) {
                d->edtPassword->setText(QStringLiteral("x"));
                check(d);
            });
            run(QStringLiteral("ROLE"), QStringLiteral("R1"), "dxEditRole");
        } else {
            whenShown<TfmProfile>([&](TfmProfile *d) {
                d->cmbDetail4->setCurrentText(QStringLiteral("5"));
                check(d);
            });
            run(QStringLiteral("PROFILE"), QStringLiteral("P"), "dxEditProfile");
        }
        QVERIFY(reasonShown);
        QVERIFY(applyOff);
        // Just one box: the failure is reported once and the edit asks nothing further.
        QCOMPARE(m_boxes, QStringList{QStringLiteral("ORA-20001: read failed")});
    }

    // Created hidden in reference mode, each leaves its CREATE script and closes
    // without a question.
    void hiddenReference()
    {
        m_ws->SelectedRole = QStringLiteral("RPW");
        // The mode stays set for the three designers made below; they take the object to show from
        // SelectedRole or SelectedProfile, which must be set before each createDesigner call.
        m_ws->EditorMode = objcmd::ReferenceMode;
        QPointer<TfmDesigner> made = objcmd::createDesigner(objcmd::DesignerKind::Role, m_ws, m_ws);
        QVERIFY(made);
        QVERIFY(!made->isVisible());
        // Even for an existing role the script has the masked password in place of a real one.
        QCOMPARE(made->edtSQL->text(), QStringLiteral("CREATE ROLE RPW IDENTIFIED BY \"********\""));
        made->close();
        // If close() has already deleted the window, the QPointer is null and this delete does
        // nothing.
        delete made.data();

        m_ws->SelectedRole = QStringLiteral("R1");
        made = objcmd::createDesigner(objcmd::DesignerKind::Role, m_ws, m_ws);
        // Same statement order as a create-like apply: system privilege, object privilege, then
        // role.
        QCOMPARE(made->edtSQL->text(), "CREATE ROLE R1 NOT IDENTIFIED;" + kCrLf +
                                           "GRANT CREATE SESSION TO R1;" + kCrLf +
                                           "GRANT SELECT ON SCOTT.EMP TO R1;" + kCrLf + "GRANT R2 TO R1");
        made->close();
        delete made.data();

        m_ws->SelectedProfile = QStringLiteral("P");
        made = objcmd::createDesigner(objcmd::DesignerKind::Profile, m_ws, m_ws);
        QVERIFY(made);
        const QString text = made->edtSQL->text();
        QVERIFY(text.startsWith("CREATE PROFILE P" + kCrLf + "LIMIT" + kCrLf));
        QVERIFY(text.contains(QLatin1String("PRIVATE_SGA 256K ")));
        QVERIFY(text.contains(QLatin1String("PASSWORD_LIFE_TIME UNLIMITED ")));
        made->close();
        delete made.data();
        QVERIFY(m_boxes.isEmpty());
        // Hidden designers must not leave the global references set after they are gone.
        QVERIFY(!designerGlobal(objcmd::DesignerKind::Role));
        QVERIFY(!designerGlobal(objcmd::DesignerKind::Profile));
    }

    // Both designers at their default size, saved as pictures; Tab walks the general
    // page and Esc closes the unchanged window without a question.
    void screenshots()
    {
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
        QDir().mkpath(folder);
        QSize roleSize, profileSize;
        QStringList roleTabs, profileTabs;
        bool roleClosed = false, profileClosed = false;
        // Sends Tab to whichever widget has the focus and notes the object name reached after each
        // step; the starting widget itself is not in the result.
        const auto walk = [](QWidget *from, int steps) {
            QStringList order;
            from->setFocus();
            for (int i = 0; i < steps; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                order << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                      : QString());
            }
            return order;
        };
        whenShown<TfmRole>([&](TfmRole *d) {
            roleSize = d->size();
            // Focus lookups work on the active window, so the dialog is activated before the walk.
            QApplication::setActiveWindow(d);
            // Password identification is chosen first so that the two password fields are among
            // the stops of the walk.
            d->cmbAttestation->setCurrentIndex(RoleRules::PasswordAuth);
            d->cmbAttestationChange();
            roleTabs = walk(d->edtRoleName, 3);
            d->pgcRole->setCurrentWidget(d->tabObject);
            // Runs the event loop for a moment so that the newly chosen page is laid out and
            // painted before the picture is taken.
            QTest::qWait(50);
            QVERIFY(d->grab().save(folder + QStringLiteral("/role-create-object-privileges.png")));
            d->pgcRole->setCurrentWidget(d->tabGeneral);
            // Puts the choice back and clears Modified by hand, because the walk's preparation
            // changed the form and Esc is to meet an unchanged window.
            d->cmbAttestation->setCurrentIndex(RoleRules::NotIdentified);
            d->cmbAttestationChange();
            d->Modified = false;
            QPointer<TfmRole> guard(d);
            QTest::keyClick(d, Qt::Key_Escape);
            roleClosed = !guard || !guard->isVisible();
        });
        run(QStringLiteral("ROLE"), QString(), "dxNewRole");
        whenShown<TfmProfile>([&](TfmProfile *d) {
            profileSize = d->size();
            QApplication::setActiveWindow(d);
            // The walk moves only the focus, so this window needs no reset before Esc.
            profileTabs = walk(d->cmbDetail4, 2);
            d->pgcProfile->setCurrentWidget(d->tabPassword);
            QTest::qWait(50);
            QVERIFY(d->grab().save(folder + QStringLiteral("/profile-edit-password.png")));
            QPointer<TfmProfile> guard(d);
            QTest::keyClick(d, Qt::Key_Escape);
            profileClosed = !guard || !guard->isVisible();
        });
        run(QStringLiteral("PROFILE"), QStringLiteral("P"), "dxEditProfile");
        QCOMPARE(roleSize, QSize(424, 615));
        QCOMPARE(profileSize, QSize(424, 615));
        QCOMPARE(roleTabs, (QStringList{QStringLiteral("cmbAttestation"), QStringLiteral("edtPassword"),
                                        QStringLiteral("edtConfirm")}));
        QCOMPARE(profileTabs, (QStringList{QStringLiteral("cmbService1"), QStringLiteral("cmbService2")}));
        QVERIFY(roleClosed);
        QVERIFY(profileClosed);
        QVERIFY(m_boxes.isEmpty());
        QVERIFY(QFile::exists(folder + QStringLiteral("/role-create-object-privileges.png")));
        QVERIFY(QFile::exists(folder + QStringLiteral("/profile-edit-password.png")));
    }
};

// These cases show real windows and need a QApplication, which QTEST_MAIN creates when the widgets
// module is in use.
QTEST_MAIN(TestRoleProfileDesigners)
#include "tst_role_profile_designers.moc"
