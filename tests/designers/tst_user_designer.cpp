// The user designer on the embedded engine: opened from the main window's commands and
// the security tree as the user does, driven through its controls, and checked by what
// the window and the trees show and what the dictionary then holds.

#include "DesignerTestSupport.h"

#include "browser/SecurityTreeRules.h"
#include "designers/security/ObjectPrivilegeBrowser.h"
#include "designers/security/User.h"
#include "designers/security/UserLoading.h"
#include "objcmd/AccountAndListCommands.h"
#include "objcmd/DesignerFactory.h"
#include "objcmd/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <Qsci/qsciscintilla.h>

using namespace worksheettest;
using namespace designertest;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QTreeWidgetItem *usersFolder(TfmSQLChild *ws)
{
    return securityFolder(ws, QStringLiteral("SCHEMA"));
}

QStringList securityNames(QTreeWidgetItem *node)
{
    QStringList names;
    for (int i = 0; node && i < node->childCount(); ++i)
        names << node->child(i)->text(sectree::dxName);
    return names;
}

QStringList column(QTreeWidget *grid, int c)
{
    QStringList texts;
    for (int i = 0; i < grid->topLevelItemCount(); ++i)
        texts << grid->topLevelItem(i)->text(c);
    return texts;
}

QStringList rows(QTreeWidget *grid, QList<int> columns)
{
    QStringList texts;
    for (int i = 0; i < grid->topLevelItemCount(); ++i) {
        QStringList row;
        for (int c : columns)
            row << grid->topLevelItem(i)->text(c);
        texts << row.join(u'|');
    }
    return texts;
}

QTreeWidgetItem *rowNamed(QTreeWidget *grid, const QString &name)
{
    for (int i = 0; i < grid->topLevelItemCount(); ++i)
        if (grid->topLevelItem(i)->text(0) == name)
            return grid->topLevelItem(i);
    return nullptr;
}

void selectOnly(QTreeWidget *list, const QStringList &names)
{
    list->clearSelection();
    for (const QString &name : names) {
        QTreeWidgetItem *row = rowNamed(list, name);
        QVERIFY2(row, qPrintable(name));
        list->setCurrentItem(row, 0, QItemSelectionModel::Select);
    }
}

QStringList nonEmpty(const QStringList &statements)
{
    QStringList out;
    for (const QString &s : statements)
        if (!s.isEmpty())
            out << s;
    return out;
}

// The browser's node along the path, each step expanded as a click does.
QTreeWidgetItem *browse(TfmUser *d, const QStringList &path)
{
    QTreeWidgetItem *node = nullptr;
    for (int i = 1; i <= path.size(); ++i) {
        node = d->browser->nodeAt(path.mid(0, i));
        if (!node)
            return nullptr;
        if (i < path.size())
            node->setExpanded(true);
    }
    d->dxObject->setCurrentItem(node);
    return node;
}

void choosePrivilege(TfmUser *d, const QString &privilege)
{
    QTreeWidgetItem *row = rowNamed(d->dxObjPrivilege, privilege);
    QVERIFY2(row, qPrintable(privilege));
    d->dxObjPrivilege->setCurrentItem(row);
}

} // namespace

class TestUserDesigner : public QObject, private DesignerTestState
{
    Q_OBJECT

private:
    // Focuses the user in the security tree and runs the command on it.
    void runOnUser(const QString &user, const char *command)
    {
        m_ws->pgcObject->setCurrentWidget(m_ws->tabSecurity);
        QTreeWidgetItem *users = usersFolder(m_ws);
        QVERIFY(users);
        users->setExpanded(true);
        QTreeWidgetItem *node = securityChild(users, user);
        QVERIFY2(node, qPrintable(user));
        m_ws->pgcObject->setCurrentWidget(m_ws->tabSecurity);
        m_ws->dxSecurity->setCurrentItem(node);
        triggerCommand(command);
    }

    void runCreate()
    {
        QAction *action = fmSQLMain->command(QStringLiteral("dxNewUser"));
        QVERIFY(action);
        m_ws->pgcObject->setCurrentWidget(m_ws->tabSecurity);
        QTreeWidgetItem *users = usersFolder(m_ws);
        QVERIFY(users);
        m_ws->dxSecurity->setCurrentItem(users);
        QVERIFY(action->isEnabled());
        action->trigger();
    }

    static void fillNew(TfmUser *d, const QString &name, const QString &password)
    {
        d->edtUserName->setText(name);
        d->edtPassword->setText(password);
        d->edtConfirm->setText(password);
    }

private slots:
    void initTestCase()
    {
        m_shell = std::make_unique<Shell>();
        TfmUser::registerCommands();
        objcmd::registerAccountAndNameListCommands();
        newDatabase(
            {"CREATE TABLE scott.emp (empno NUMBER PRIMARY KEY, ename VARCHAR2(10), sal NUMBER)",
             "CREATE TABLE scott.dept (deptno NUMBER, dname VARCHAR2(10))",
             "CREATE VIEW scott.emp_v AS SELECT empno, ename FROM scott.emp",
             "CREATE ROLE r1",
             "CREATE ROLE r2",
             "CREATE USER loadu IDENTIFIED BY loadu QUOTA 1M ON users QUOTA UNLIMITED ON sysaux",
             "GRANT CREATE SESSION TO loadu",
             "GRANT r1 TO loadu",
             "GRANT SELECT ON scott.emp TO loadu",
             "GRANT INSERT ON scott.emp TO loadu",
             "GRANT DELETE ON scott.dept TO loadu",
             "ALTER USER loadu ACCOUNT LOCK PASSWORD EXPIRE",
             "CREATE USER resu IDENTIFIED BY resu",
             "GRANT CONNECT, RESOURCE TO resu",
             "CREATE USER edu IDENTIFIED BY edu QUOTA 1M ON users",
             "GRANT CONNECT, r1 TO edu",
             "CREATE USER pa IDENTIFIED BY pa",
             "CREATE USER pb IDENTIFIED BY pb",
             "CREATE USER bro IDENTIFIED BY bro",
             "GRANT CONNECT, RESOURCE TO bro",
             "CREATE TABLE bro.t1 (a NUMBER)",
             "CREATE PACKAGE BODY bro.pk IS PROCEDURE q IS BEGIN NULL; END; END;",
             "BEGIN DBMS_WM.CreateWorkspace('W''Q'); END;",
             "BEGIN dbms_aqadm.create_queue_table(queue_table => 'SCOTT.QT', queue_payload_type => 'RAW'); "
             "dbms_aqadm.create_queue(queue_name => 'SCOTT.Q1', queue_table => 'SCOTT.QT'); END;"});
        hookSaves();
    }

    void init()
    {
        startCase();
        reopen();
    }

    void cleanup() { endCase(); }

    void cleanupTestCase() { endTest(); }

    // Create mode with the defaults and a password: the statements, the masked preview,
    // the user created, the trees showing it and the window closed.
    void createWithDefaults()
    {
        struct
        {
            QStringList statements;
            QString preview;
            bool masked = false;
            QString caption;
            QStringList roles;
            QStringList quotas;
            QStringList countries;
            bool closed = false;
        } seen;
        whenShown<TfmUser>([&](TfmUser *d) {
            seen.caption = d->windowTitle();
            seen.roles = rows(d->dxGrantRole, {TfmUser::dxRoleName, TfmUser::dxAdminOP, TfmUser::dxDefRole,
                                               TfmUser::dxDefPrivs1});
            seen.quotas = column(d->dxQuota, TfmUser::dxQuotaSize);
            seen.countries << QString::number(d->cmbC->count()) << d->cmbC->itemText(0)
                           << d->cmbC->currentText();
            fillNew(d, QStringLiteral("u"), QStringLiteral("pw"));
            seen.statements = d->Statements();
            seen.preview = d->edtSQL->text();
            seen.masked = d->edtPassword->echoMode() == QLineEdit::Password &&
                          d->edtConfirm->echoMode() == QLineEdit::Password;
            QPointer<TfmUser> guard(d);
            d->btnCreate->click();
            seen.closed = !guard || !guard->isVisible();
        });
        runCreate();
        QCOMPARE(seen.caption, QStringLiteral("ユーザー - 作成"));
        QCOMPARE(seen.roles, QStringList{QStringLiteral("CONNECT|NO|YES|")});
        QCOMPARE(seen.countries,
                 (QStringList{QStringLiteral("236"), QStringLiteral("AD"), QStringLiteral("US")}));
        QVERIFY(!seen.quotas.isEmpty());
        QCOMPARE(seen.quotas, QStringList(seen.quotas.size(), QStringLiteral("<なし>")));
        QCOMPARE(seen.statements,
                 (QStringList{"CREATE USER U PROFILE DEFAULT " + kCrLf + "IDENTIFIED BY \"pw\" " + kCrLf +
                                  "DEFAULT TABLESPACE USERS " + kCrLf + "ACCOUNT UNLOCK",
                              "GRANT \"CONNECT\" TO U"}));
        QVERIFY(seen.masked);
        QVERIFY(seen.preview.contains(QLatin1String("IDENTIFIED BY \"********\"")));
        QVERIFY(!seen.preview.contains(QLatin1String("\"pw\"")));
        QCOMPARE(m_boxes, QStringList{QStringLiteral("ユーザーを作成しますか？")});
        QVERIFY(seen.closed);
        QVERIFY(session(m_sid, QStringLiteral("u"), QStringLiteral("pw")));
        QTreeWidgetItem *node = securityChild(usersFolder(m_ws), QStringLiteral("U"));
        QVERIFY(node);
        QCOMPARE(node->text(sectree::dxRemarks), QStringLiteral("OPEN"));
        QCOMPARE(m_ws->dxSecurity->currentItem(), node);
        QTreeWidgetItem *root = rootNamed(m_ws, QStringLiteral("U"));
        QVERIFY(root);
        QCOMPARE(root->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
        const int at = m_ws->dxObjTree->indexOfTopLevelItem(root);
        QVERIFY(at > 0);
        QVERIFY(m_ws->dxObjTree->topLevelItem(at - 1)->text(TfmSQLChild::dxObjName) < QStringLiteral("U"));
        QVERIFY(!designerGlobal(objcmd::DesignerKind::User));
    }

    // A grant refused after CREATE USER ran: its message, the user in the tree, and a
    // second apply that sends only what has not run.
    void halfWayApply()
    {
        m_failStep = 2;
        QStringList firstBoxes;
        QStringList second;
        bool userShown = false;
        whenShown<TfmUser>([&](TfmUser *d) {
            fillNew(d, QStringLiteral("HALF"), QStringLiteral("pw"));
            selectOnly(d->dxRoleList, {QStringLiteral("R1")});
            d->btnDownRole->click();
            d->btnCreate->click();
            firstBoxes = m_boxes;
            userShown = securityChild(usersFolder(m_ws), QStringLiteral("HALF")) != nullptr;
            m_failStep = -1;
            m_sent.clear();
            d->btnCreate->click();
            second = m_sent;
        });
        runCreate();
        QCOMPARE(firstBoxes.size(), 2);
        QVERIFY(firstBoxes[1].contains(QLatin1String("ORA-20002: step failed")));
        QVERIFY(userShown);
        QCOMPARE(second, QStringList{QStringLiteral("GRANT R1 TO HALF")});
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM DBA_ROLE_PRIVS WHERE GRANTEE = 'HALF'")),
                 QStringLiteral("2"));
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM DBA_USERS WHERE USERNAME = 'HALF'")),
                 QStringLiteral("1"));
        int nodes = 0;
        QTreeWidgetItem *users = usersFolder(m_ws);
        for (int i = 0; i < users->childCount(); ++i)
            nodes += users->child(i)->text(sectree::dxName) == QLatin1String("HALF");
        QCOMPARE(nodes, 1);
    }

    // An edit that locks the account and grants a role: the user's node shows the new
    // status and keeps the focus, the lock commands follow it, and the open users'
    // folder of the granted role lists the user.
    void treeAfterEdit()
    {
        sys(QStringLiteral("CREATE USER tre IDENTIFIED BY tre"));
        QTreeWidgetItem *grantees = roleGrantees(m_ws, QStringLiteral("R1"), QStringLiteral("SCHEMA"));
        QVERIFY(grantees);
        QVERIFY(!securityNames(grantees).contains(QStringLiteral("TRE")));

        whenShown<TfmUser>([&](TfmUser *d) {
            d->rbAccountST1->click();
            d->pgcUserInfo->setCurrentWidget(d->tabRole);
            selectOnly(d->dxRoleList, {QStringLiteral("R1")});
            d->btnDownRole->click();
            d->btnCreate->click();
        });
        runOnUser(QStringLiteral("TRE"), "dxEditUser");
        QCOMPARE(m_boxes, QStringList{QStringLiteral("ユーザーを更新しますか？")});
        QTreeWidgetItem *node = securityChild(usersFolder(m_ws), QStringLiteral("TRE"));
        QVERIFY(node);
        QCOMPARE(node->text(sectree::dxRemarks), QStringLiteral("LOCKED"));
        QCOMPARE(m_ws->dxSecurity->currentItem(), node);
        QVERIFY(fmSQLMain->command(QStringLiteral("dxLockOff"))->isEnabled());
        QVERIFY(!fmSQLMain->command(QStringLiteral("dxLockOn"))->isEnabled());
        grantees =
            securityChild(securityChild(securityFolder(m_ws, QStringLiteral("ROLE")), QStringLiteral("R1")),
                          sectree::granteeFolderCaption(QStringLiteral("SCHEMA")));
        QVERIFY(grantees);
        QVERIFY(grantees->isExpanded());
        QVERIFY2(securityNames(grantees).contains(QStringLiteral("TRE")),
                 qPrintable(securityNames(grantees).join(u',')));
    }

    // A read that fails while loading: the reason shows, nothing can be applied and the
    // user definition document would write nothing.
    void readFailsWhileLoading()
    {
        m_failRead = 4;
        bool reasonShown = false;
        bool applyOff = false;
        QString preview = QStringLiteral("unset");
        whenShown<TfmUser>([&](TfmUser *d) {
            reasonShown = d->lblHalfLoaded->isVisible();
            applyOff = !d->btnCreate->isEnabled();
            d->edtPassword->setText(QStringLiteral("x"));
            applyOff = applyOff && !d->btnCreate->isEnabled();
            preview = d->edtSQL->text();
        });
        m_ws->UserFormLoaded = false;
        runOnUser(QStringLiteral("EDU"), "dxEditUser");
        QVERIFY(reasonShown);
        QVERIFY(applyOff);
        QCOMPARE(preview, QString());
        QVERIFY(!m_ws->UserFormLoaded);
        QCOMPARE(m_boxes, QStringList{QStringLiteral("ORA-20001: read failed")});
    }

    // Loading an existing user: quotas, account state, object grants in byte order.
    void loadsExistingUser()
    {
        struct
        {
            QStringList quotas;
            bool locked = false;
            QString invalidity;
            bool invalidityChecked = false;
            bool invalidityEnabled = true;
            QStringList objects;
            QString password;
            bool applyEnabled = true;
            QString apply;
        } seen;
        whenShown<TfmUser>([&](TfmUser *d) {
            seen.quotas = rows(d->dxQuota, {TfmUser::dxTblSpace, TfmUser::dxQuotaSize});
            seen.locked = d->rbAccountST1->isChecked();
            seen.invalidity = d->cbInvalidity->text();
            seen.invalidityChecked = d->cbInvalidity->isChecked();
            seen.invalidityEnabled = d->cbInvalidity->isEnabled();
            seen.objects = rows(d->dxObjPrivs, {TfmUser::dxObjPrivsName, TfmUser::dxGrantOwner,
                                                TfmUser::dxGrantObject, TfmUser::dxDefPrivs3});
            seen.password = d->edtPassword->text();
            seen.applyEnabled = d->btnCreate->isEnabled();
            seen.apply = d->btnCreate->text();
        });
        runOnUser(QStringLiteral("LOADU"), "dxEditUser");
        QVERIFY(seen.quotas.contains(QStringLiteral("USERS|1024K")));
        QVERIFY(seen.quotas.contains(QStringLiteral("SYSAUX|<無制限>")));
        QVERIFY(seen.quotas.contains(QStringLiteral("SYSTEM|<なし>")));
        QVERIFY(seen.locked);
        QCOMPARE(seen.invalidity, QStringLiteral("満了"));
        QVERIFY(seen.invalidityChecked);
        QVERIFY(!seen.invalidityEnabled);
        QCOMPARE(seen.objects,
                 (QStringList{QStringLiteral("DELETE|SCOTT|DEPT|*"), QStringLiteral("INSERT|SCOTT|EMP|*"),
                              QStringLiteral("SELECT|SCOTT|EMP|*")}));
        QCOMPARE(seen.password, UserRules::kPasswordMask);
        QVERIFY(!seen.applyEnabled);
        QCOMPARE(seen.apply, QStringLiteral("適用"));

        bool labelOnly = false;
        whenShown<TfmUser>([&](TfmUser *d) {
            labelOnly = !d->Label21->isHidden() && d->dxQuota->isHidden() && d->pnlQuotaBottom->isHidden();
        });
        runOnUser(QStringLiteral("RESU"), "dxEditUser");
        QVERIFY(labelOnly);
    }

    // Create-like mode: the name and passwords empty, the model's grants loaded with
    // their flag and all written for the new user, who is created with them.
    void createLike()
    {
        struct
        {
            QString name, password;
            bool nameEditable = false;
            QStringList flags;
            QString invalidity;
            QStringList statements;
        } seen;
        whenShown<TfmUser>([&](TfmUser *d) {
            seen.name = d->edtUserName->text();
            seen.password = d->edtPassword->text();
            seen.nameEditable = !d->edtUserName->isReadOnly();
            seen.flags = column(d->dxObjPrivs, TfmUser::dxDefPrivs3);
            seen.invalidity = d->cbInvalidity->text();
            fillNew(d, QStringLiteral("likeu"), QStringLiteral("lk"));
            seen.statements = d->Statements();
            d->btnCreate->click();
        });
        runOnUser(QStringLiteral("LOADU"), "dxLikeUser");
        QCOMPARE(seen.name, QString());
        QCOMPARE(seen.password, QString());
        QVERIFY(seen.nameEditable);
        QCOMPARE(seen.flags, QStringList(3, UserRules::kLoaded));
        QCOMPARE(seen.invalidity, QStringLiteral("満了"));
        QVERIFY(seen.statements.value(0).startsWith(QLatin1String("CREATE USER LIKEU PROFILE DEFAULT ")));
        QVERIFY(seen.statements.value(0).contains(QLatin1String("QUOTA 1024K ON USERS")));
        QVERIFY(seen.statements.contains(QStringLiteral("GRANT SELECT ON SCOTT.EMP TO LIKEU")));
        QVERIFY(seen.statements.contains(QStringLiteral("GRANT R1 TO LIKEU")));
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM DBA_TAB_PRIVS WHERE GRANTEE = 'LIKEU'")),
                 QStringLiteral("3"));
        QCOMPARE(value(QStringLiteral("SELECT ACCOUNT_STATUS FROM DBA_USERS WHERE USERNAME = 'LIKEU'")),
                 QStringLiteral("EXPIRED & LOCKED"));
    }

    // Edit mode: a role moved out is revoked, moved back it is nothing; a quota taken
    // away and two proxies added; then applied.
    void editMovesAndApplies()
    {
        struct
        {
            QStringList out, back, quota, proxies;
            QStringList dup;
        } seen;
        whenShown<TfmUser>([&](TfmUser *d) {
            selectOnly(d->dxGrantRole, {QStringLiteral("R1")});
            d->btnUpRole->click();
            seen.out = nonEmpty(d->Statements());
            selectOnly(d->dxRoleList, {QStringLiteral("R1")});
            d->btnDownRole->click();
            seen.back = nonEmpty(d->Statements());
            selectOnly(d->dxRoleList, {QStringLiteral("CONNECT"), QStringLiteral("R2")});
            d->btnDownRole->click();
            seen.dup = m_boxes;
            selectOnly(d->dxGrantRole, {QStringLiteral("R2")});
            d->btnUpRole->click();
            d->pgcUserInfo->setCurrentWidget(d->tabQuota);
            d->dxQuota->setCurrentItem(rowNamed(d->dxQuota, QStringLiteral("USERS")));
            d->rbQuota1->click();
            seen.quota = nonEmpty(d->Statements());
            selectOnly(d->dxUserList1, {QStringLiteral("PA"), QStringLiteral("PB")});
            d->btnRightUser1->click();
            seen.proxies = nonEmpty(d->Statements());
            m_boxes.clear();
            d->btnCreate->click();
        });
        runOnUser(QStringLiteral("EDU"), "dxEditUser");
        QCOMPARE(seen.out, QStringList{QStringLiteral("REVOKE R1 FROM EDU")});
        QCOMPARE(seen.back, QStringList{});
        QCOMPARE(seen.dup, QStringList{QStringLiteral("ロール\n\"CONNECT\"\nは追加済です。")});
        QCOMPARE(seen.quota, QStringList{"ALTER USER EDU QUOTA 0K ON USERS" + kCrLf});
        QCOMPARE(seen.proxies, (QStringList{"ALTER USER EDU QUOTA 0K ON USERS" + kCrLf,
                                            QStringLiteral("ALTER user EDU GRANT CONNECT THROUGH PA"),
                                            QStringLiteral("ALTER user EDU GRANT CONNECT THROUGH PB")}));
        QCOMPARE(m_boxes, QStringList{QStringLiteral("ユーザーを更新しますか？")});
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM DBA_TS_QUOTAS WHERE USERNAME = 'EDU'")),
                 QStringLiteral("0"));
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM DBA_PROXIES WHERE CLIENT = 'EDU'")),
                 QStringLiteral("2"));
        QCOMPARE(value(QStringLiteral(
                     "SELECT COUNT(*) FROM DBA_ROLE_PRIVS WHERE GRANTEE = 'EDU' AND GRANTED_ROLE = 'R1'")),
                 QStringLiteral("1"));
    }

    // The browser: one folder for a table and a package body, the privileges by node, a
    // folder whose read failed read again; a workspace with a quote, a queue and a
    // consumer group with its initial group applied through the engine.
    void browserAndPackageCalls()
    {
        struct
        {
            QStringList folders, table, column, viewColumn, workspace, afterFailure;
            QString objTypes;
        } seen;
        whenShown<TfmUser>([&](TfmUser *d) {
            d->pgcUserInfo->setCurrentWidget(d->tabObject);
            QTreeWidgetItem *schema = browse(d, {QStringLiteral("スキーマ"), QStringLiteral("BRO")});
            schema->setExpanded(true);
            for (int i = 0; i < schema->childCount(); ++i)
                seen.folders << schema->child(i)->text(0);
            browse(d, {QStringLiteral("スキーマ"), QStringLiteral("BRO"), QStringLiteral("テーブル"),
                       QStringLiteral("T1")});
            seen.table = column(d->dxObjPrivilege, 0);
            browse(d, {QStringLiteral("スキーマ"), QStringLiteral("SCOTT"), QStringLiteral("テーブル"),
                       QStringLiteral("EMP"), QStringLiteral("フィールド"), QStringLiteral("SAL")});
            seen.column = column(d->dxObjPrivilege, 0);
            choosePrivilege(d, QStringLiteral("UPDATE"));
            d->btnDownObjPrivs->click();
            TObjectPrivilegeBrowser::setReadHook([](const QString &sql) {
                return sql.contains(QLatin1String("DBA_OBJECTS")) && sql.contains(QLatin1String("'VIEW'"))
                           ? QStringLiteral("ORA-20003: folder failed")
                           : QString();
            });
            QTreeWidgetItem *views = d->browser->nodeAt(
                {QStringLiteral("スキーマ"), QStringLiteral("SCOTT"), QStringLiteral("ビュー")});
            views->setExpanded(true);
            seen.afterFailure << QString::number(views->childCount()) << QString::number(views->isExpanded());
            TObjectPrivilegeBrowser::setReadHook({});
            browse(d, {QStringLiteral("スキーマ"), QStringLiteral("SCOTT"), QStringLiteral("ビュー"),
                       QStringLiteral("EMP_V"), QStringLiteral("フィールド"), QStringLiteral("ENAME")});
            seen.viewColumn = column(d->dxObjPrivilege, 0);
            browse(d, {QStringLiteral("ワークスペース"), QStringLiteral("W'Q")});
            seen.workspace = column(d->dxObjPrivilege, 0);
            choosePrivilege(d, QStringLiteral("ACCESS_WORKSPACE"));
            d->btnDownObjPrivs->click();
            browse(d, {QStringLiteral("スキーマ"), QStringLiteral("SCOTT"), QStringLiteral("キュー"),
                       QStringLiteral("Q1")});
            choosePrivilege(d, QStringLiteral("ENQUEUE"));
            d->btnDownObjPrivs->click();
            seen.objTypes = column(d->dxObjPrivs, TfmUser::dxGrantObjType).join(u',');
            selectOnly(d->dxConsumerList, {QStringLiteral("LOW_GROUP")});
            d->btnDownConsumer->click();
            QTreeWidgetItem *group = rowNamed(d->dxConsumerPrivs, QStringLiteral("LOW_GROUP"));
            emit d->dxConsumerPrivs->itemClicked(group, TfmUser::dxConsumerDef);
            fillNew(d, QStringLiteral("BU"), QStringLiteral("bu"));
            d->btnCreate->click();
        });
        runCreate();
        QCOMPARE(seen.folders, QStringList{QStringLiteral("テーブル")});
        QCOMPARE(seen.table,
                 (QStringList{"ALTER", "DELETE", "INDEX", "INSERT", "REFERENCES", "SELECT", "UPDATE"}));
        QCOMPARE(seen.column, (QStringList{"INSERT", "REFERENCES", "UPDATE"}));
        QCOMPARE(seen.viewColumn, (QStringList{"INSERT", "UPDATE"}));
        QCOMPARE(seen.workspace, (QStringList{"ACCESS_WORKSPACE", "CREATE_WORKSPACE", "ROLLBACK_WORKSPACE",
                                              "REMOVE_WORKSPACE", "MERGE_WORKSPACE"}));
        QCOMPARE(seen.afterFailure, (QStringList{"0", "0"}));
        QCOMPARE(seen.objTypes, QStringLiteral("COLUMN,WORKSPACE,QUEUE"));
        QVERIFY(m_boxes.contains(QStringLiteral("ORA-20003: folder failed")));
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM DBA_USERS WHERE USERNAME = 'BU'")),
                 QStringLiteral("1"));
        QCOMPARE(value(QStringLiteral("SELECT PRIVILEGE FROM DBA_WORKSPACE_PRIVS WHERE GRANTEE = 'BU' "
                                      "AND WORKSPACE = 'W''Q'")),
                 QStringLiteral("ACCESS_WORKSPACE"));
        QCOMPARE(value(QStringLiteral("SELECT PRIVILEGE FROM DBA_TAB_PRIVS WHERE GRANTEE = 'BU' "
                                      "AND TABLE_NAME = 'Q1'")),
                 QStringLiteral("ENQUEUE"));
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM DBA_COL_PRIVS WHERE GRANTEE = 'BU' "
                                      "AND COLUMN_NAME = 'SAL'")),
                 QStringLiteral("1"));
        QCOMPARE(value(QStringLiteral("SELECT GRANTED_GROUP FROM DBA_RSRC_CONSUMER_GROUP_PRIVS "
                                      "WHERE GRANTEE = 'BU'")),
                 QStringLiteral("LOW_GROUP"));
        QCOMPARE(
            value(QStringLiteral("SELECT INITIAL_RSRC_CONSUMER_GROUP FROM DBA_USERS WHERE USERNAME = 'BU'")),
            QStringLiteral("LOW_GROUP"));
    }

    // The save's refusals before anything runs: a password holding a double quote, a
    // quota of "値" whose number was emptied; then the close question, answered No.
    void refusalsAndCloseQuestion()
    {
        QStringList refusals;
        QWidget *focused = nullptr;
        QString question;
        bool closed = false;
        whenShown<TfmUser>([&](TfmUser *d) {
            fillNew(d, QStringLiteral("QUOTED"), QStringLiteral("a\"b"));
            d->btnCreate->click();
            d->edtPassword->setText(QStringLiteral("ok"));
            d->edtConfirm->setText(QStringLiteral("ok"));
            d->pgcUserInfo->setCurrentWidget(d->tabQuota);
            d->dxQuota->setCurrentItem(rowNamed(d->dxQuota, QStringLiteral("USERS")));
            d->rbQuota3->click();
            d->edtQuotaSize->setText(QStringLiteral("100"));
            d->cmbQuotaUnit->setCurrentIndex(1);
            emit d->cmbQuotaUnit->activated(1);
            const QString sized = rowNamed(d->dxQuota, QStringLiteral("USERS"))->text(TfmUser::dxQuotaSize);
            d->edtQuotaSize->clear();
            d->btnCreate->click();
            focused = d->focusWidget();
            refusals = m_boxes;
            refusals << sized;
            m_boxes.clear();
            MessageBoxes::setResponder([&](const MessageBoxes::Request &r) {
                question = r.text;
                return MessageBoxes::Answer::No;
            });
            QPointer<TfmUser> guard(d);
            QTest::keyClick(d, Qt::Key_Escape);
            closed = !guard || !guard->isVisible();
            focused = focused == d->edtQuotaSize ? d->edtQuotaSize : nullptr;
        });
        runCreate();
        QCOMPARE(refusals, (QStringList{QStringLiteral("ユーザーを作成しますか？"),
                                        QStringLiteral("パスワードに二重引用符は使用できません。"),
                                        QStringLiteral("ユーザーを作成しますか？"),
                                        QStringLiteral("割当て制限サイズが入力されていません。"),
                                        QStringLiteral("100M")}));
        QVERIFY(focused);
        QCOMPARE(question, QStringLiteral("ユーザーの定義が変更されています。保存しますか？"));
        QVERIFY(closed);
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM DBA_USERS WHERE USERNAME = 'QUOTED'")),
                 QStringLiteral("0"));
    }

    // Reference mode: nothing moves, nothing can be applied; PUBLIC in edit mode shows
    // only its name and grants, and saves without a password.
    void referenceAndPublic()
    {
        QStringList before, after;
        bool locked = false;
        whenShown<TfmUser>([&](TfmUser *d) {
            before = column(d->dxGrantRole, 0);
            selectOnly(d->dxGrantRole, {QStringLiteral("R1")});
            d->btnUpRole->click();
            selectOnly(d->dxRoleList, {QStringLiteral("R2")});
            d->btnDownRole->click();
            after = column(d->dxGrantRole, 0);
            locked = d->btnCreate->isHidden() && !d->cmbProfile->isEnabled() && d->edtPassword->isReadOnly();
        });
        runOnUser(QStringLiteral("EDU"), "dxRefUser");
        QCOMPARE(after, before);
        QVERIFY(locked);
        QVERIFY(m_boxes.isEmpty());

        m_ws->SelectedUser = QStringLiteral("PUBLIC");
        m_ws->EditorMode = objcmd::EditMode;
        QPointer<TfmDesigner> made = objcmd::createDesigner(objcmd::DesignerKind::User, m_ws, m_ws);
        auto *d = qobject_cast<TfmUser *>(made.data());
        QVERIFY(d);
        QVERIFY(!d->pgcUserInfo->isTabVisible(d->pgcUserInfo->indexOf(d->tabQuota)));
        QVERIFY(d->Label22->isVisibleTo(d) && d->Label24->isVisibleTo(d));
        QVERIFY(!d->GroupBox1->isVisibleTo(d) && !d->cmbProfile->isVisibleTo(d));
        selectOnly(d->dxPrivilegeList, {QStringLiteral("CREATE VIEW")});
        d->btnDownPrivsClick();
        QCOMPARE(nonEmpty(d->Statements()), QStringList{QStringLiteral("GRANT CREATE VIEW TO \"PUBLIC\"")});
        QVERIFY(d->SaveDefinition());
        QTRY_VERIFY(!made);
        QCOMPARE(m_boxes, QStringList{});
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM DBA_SYS_PRIVS WHERE GRANTEE = 'PUBLIC' "
                                      "AND PRIVILEGE = 'CREATE VIEW'")),
                 QStringLiteral("1"));
    }

    // Created hidden in reference mode: the create script with the placeholder, the grids
    // as the window-less loading lists them, UserFormLoaded set, closed without a question.
    void hiddenReference()
    {
        m_ws->SelectedUser = QStringLiteral("LOADU");
        m_ws->EditorMode = objcmd::ReferenceMode;
        m_ws->UserFormLoaded = false;
        QPointer<TfmDesigner> made = objcmd::createDesigner(objcmd::DesignerKind::User, m_ws, m_ws);
        auto *d = qobject_cast<TfmUser *>(made.data());
        QVERIFY(d);
        QVERIFY(!d->isVisible());
        QVERIFY(m_ws->UserFormLoaded);
        QVERIFY(d->btnCreate->isHidden());
        const QString text = d->edtSQL->text();
        QVERIFY(text.startsWith(QLatin1String("CREATE USER LOADU PROFILE DEFAULT ") + kCrLf +
                                QLatin1String("IDENTIFIED BY \"********\" PASSWORD EXPIRE ")));
        QVERIFY(text.contains(QLatin1String("QUOTA 1024K ON USERS")));
        QVERIFY(text.contains(QLatin1String("GRANT SELECT ON SCOTT.EMP TO LOADU")));
        const security::UserGrants g = security::loadUserGrants(m_ws->DictQuery, QStringLiteral("LOADU"));
        QStringList roles, sys, objs, quotas;
        for (const auto &r : g.roles)
            roles << r.role + u'|' + r.adminOption + u'|' + r.defaultRole;
        for (const auto &r : g.systemPrivileges)
            sys << r.privilege + u'|' + r.adminOption;
        for (const auto &r : g.objectPrivileges)
            objs << r.privilege + u'|' + r.owner + u'|' + r.object + u'|' + r.grantable;
        for (const auto &r : g.quotas)
            quotas << r.tablespace + u'|' + r.size;
        QCOMPARE(rows(d->dxGrantRole, {0, 1, 2}), roles);
        QCOMPARE(rows(d->dxSysPrivs, {0, 1}), sys);
        QCOMPARE(rows(d->dxObjPrivs, {0, 1, 2, 3}), objs);
        QCOMPARE(rows(d->dxQuota, {0, 1}), quotas);
        QCOMPARE(d->dxConsumerPrivs->topLevelItemCount(), int(g.consumerGroups.size()));
        QCOMPARE(column(d->dxProxyList1, 0), g.proxies);
        QCOMPARE(column(d->dxProxyList2, 0), g.proxyClients);
        d->close();
        delete made.data();
        QVERIFY(m_boxes.isEmpty());
        QVERIFY(!designerGlobal(objcmd::DesignerKind::User));
    }

    // The designer in edit mode on its object-privilege tab, saved as a picture; Esc
    // closes the unchanged window without a question.
    void screenshotObjectTab()
    {
        QSize size;
        bool closedByEsc = false;
        QStringList tabOrder;
        whenShown<TfmUser>([&](TfmUser *d) {
            size = d->size();
            // Tab walks the general page from the name on.
            QApplication::setActiveWindow(d);
            d->edtUserName->setFocus();
            for (int i = 0; i < 3; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                tabOrder << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                         : QString());
            }
            QDir().mkpath(QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots"));
            d->grab().save(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/screenshots/user-edit-general.png"));
            d->pgcUserInfo->setCurrentWidget(d->tabObject);
            browse(d, {QStringLiteral("スキーマ"), QStringLiteral("SCOTT"), QStringLiteral("テーブル"),
                       QStringLiteral("EMP")});
            QTest::qWait(50);
            const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
            QDir().mkpath(folder);
            QVERIFY(d->grab().save(folder + QStringLiteral("/user-edit-object-privileges.png")));
            QPointer<TfmUser> guard(d);
            QTest::keyClick(d, Qt::Key_Escape);
            closedByEsc = !guard || !guard->isVisible();
        });
        runOnUser(QStringLiteral("LOADU"), "dxEditUser");
        QCOMPARE(size, QSize(424, 615));
        QCOMPARE(tabOrder, (QStringList{QStringLiteral("cmbProfile"), QStringLiteral("cmbAttestation"),
                                        QStringLiteral("edtPassword")}));
        QVERIFY(closedByEsc);
        QVERIFY(m_boxes.isEmpty());
        QVERIFY(QFile::exists(QCoreApplication::applicationDirPath() +
                              QStringLiteral("/screenshots/user-edit-object-privileges.png")));
    }
};

QTEST_MAIN(TestUserDesigner)
#include "tst_user_designer.moc"
