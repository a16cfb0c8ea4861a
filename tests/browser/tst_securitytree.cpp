// The security tree on the embedded engine: what its first showing builds, what
// each opening reads and each collapse leaves, the images, the role upkeep the
// designers call, and what clicks, keys and right clicks do.

#include "../worksheet/WorksheetFixture.h"

#include "browser/SecurityTreeRules.h"

#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QTest>
#include <QTreeWidget>

using namespace worksheettest;

namespace {

const QString kUsers = QStringLiteral("ユーザー");
const QString kRoles = QStringLiteral("ロール");
const QString kProfiles = QStringLiteral("プロファイル");
const QString kGrantedUsers = QStringLiteral("ロールが付与されているユーザー");
const QString kGrantedRoles = QStringLiteral("ロールが付与されているロール");
const QString kOddRole = QStringLiteral("o'Role 役割");
const QString kOddUser = QStringLiteral("lower user");

QString nameOf(const QTreeWidgetItem *node)
{
    return node->text(sectree::dxName);
}

QTreeWidgetItem *childNamed(QTreeWidgetItem *node, const QString &name)
{
    for (int i = 0; node && i < node->childCount(); ++i)
        if (nameOf(node->child(i)) == name)
            return node->child(i);
    return nullptr;
}

QStringList childNames(const QTreeWidgetItem *node, int column = sectree::dxName)
{
    QStringList names;
    for (int i = 0; node && i < node->childCount(); ++i)
        names << node->child(i)->text(column);
    return names;
}

QTreeWidgetItem *rootOf(TfmSQLChild *ws)
{
    return ws->dxSecurity->topLevelItemCount() > 0 ? ws->dxSecurity->topLevelItem(0) : nullptr;
}

// Opens a node as the user does and returns it.
QTreeWidgetItem *opened(QTreeWidgetItem *node)
{
    if (node)
        node->setExpanded(true);
    return node;
}

// The node along a path of names below the root, each opened on the way.
QTreeWidgetItem *openPath(TfmSQLChild *ws, const QStringList &path)
{
    QTreeWidgetItem *node = rootOf(ws);
    for (const QString &name : path)
        node = opened(childNamed(node, name));
    return node;
}

// Whether the tree draws an expand button for the node.
bool hasButton(const QTreeWidgetItem *node)
{
    return node->childCount() > 0 || node->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator;
}

QPoint centreOf(TfmSQLChild *ws, QTreeWidgetItem *node)
{
    ws->dxSecurity->scrollToItem(node);
    return ws->dxSecurity->visualItemRect(node).center();
}

void doubleClick(TfmSQLChild *ws, QTreeWidgetItem *node)
{
    const QPoint at = centreOf(ws, node);
    QTest::mouseClick(ws->dxSecurity->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(ws->dxSecurity->viewport(), Qt::LeftButton, {}, at);
}

void showSecurityPage(TfmSQLChild *ws)
{
    ws->pgcObject->setCurrentIndex(1);
}

} // namespace

class TestSecurityTree : public QObject, private WorksheetTestState
{
    Q_OBJECT

private:
    TfmSQLChild *open(const QString &user, const QString &password, bool readOnly = false)
    {
        m_ws = openWorksheet(m_sid, user, password, readOnly);
        return m_ws;
    }
    // A worksheet of a user who may read the DBA_ views, its security page shown.
    TfmSQLChild *openDba()
    {
        TfmSQLChild *ws = open(QStringLiteral("SECDBA"), QStringLiteral("secdba"));
        if (ws)
            showSecurityPage(ws);
        return ws;
    }
    void run(const QString &sql) { m_system->executeDirect(sql); }

private slots:
    void initTestCase()
    {
        recordBoxes(&m_boxes);
        m_shell = std::make_unique<Shell>();
        m_sid = newSid();
        m_system = session(m_sid, QStringLiteral("system"), QStringLiteral("manager"));
        for (const QString &sql : {
                 QStringLiteral("CREATE USER secdba IDENTIFIED BY secdba"),
                 QStringLiteral("GRANT CONNECT, SELECT ANY DICTIONARY TO secdba"),
                 QStringLiteral("CREATE USER secplain IDENTIFIED BY secplain"),
                 QStringLiteral("GRANT CONNECT TO secplain"),
                 QStringLiteral("CREATE USER locku IDENTIFIED BY locku PASSWORD EXPIRE ACCOUNT LOCK"),
                 QStringLiteral("CREATE USER \"%1\" IDENTIFIED BY lower").arg(kOddUser),
                 QStringLiteral("CREATE ROLE r_nobody"),
                 QStringLiteral("CREATE ROLE r_holder"),
                 QStringLiteral("CREATE ROLE r_roles_only"),
                 QStringLiteral("CREATE ROLE r_both"),
                 QStringLiteral("CREATE ROLE \"%1\"").arg(kOddRole),
                 QStringLiteral("GRANT r_roles_only TO r_holder"),
                 QStringLiteral("GRANT r_both TO secplain, r_holder"),
                 QStringLiteral("GRANT \"%1\" TO \"%2\"").arg(kOddRole, kOddUser),
                 // The creator holds every role it made; here nobody else should.
                 QStringLiteral("REVOKE r_nobody FROM system"),
                 QStringLiteral("REVOKE r_holder FROM system"),
                 QStringLiteral("REVOKE r_roles_only FROM system"),
                 QStringLiteral("REVOKE r_both FROM system"),
                 QStringLiteral("REVOKE \"%1\" FROM system").arg(kOddRole),
                 QStringLiteral("CREATE PROFILE p_one LIMIT SESSIONS_PER_USER 2"),
             })
            run(sql);
        m_system->commit();
    }

    void init() { m_boxes.clear(); }
    void cleanup() { closeCaseWorksheet(); }
    void cleanupTestCase() { releaseShell(); }

    // ---- the first showing ----

    // A DBA sees the three folders, each with its button and nothing read yet; the
    // tree is built once however often the page is shown.
    void dbaFolders()
    {
        TfmSQLChild *ws = open(QStringLiteral("SECDBA"), QStringLiteral("secdba"));
        QVERIFY(ws);
        QCOMPARE(ws->dxSecurity->topLevelItemCount(), 0);
        showSecurityPage(ws);

        QTreeWidgetItem *root = rootOf(ws);
        QVERIFY(root);
        QCOMPARE(ws->dxSecurity->topLevelItemCount(), 1);
        QCOMPARE(nameOf(root), QStringLiteral("セキュリティー"));
        QVERIFY(root->isExpanded());
        QCOMPARE(childNames(root), QStringList({kUsers, kRoles, kProfiles}));
        QCOMPARE(childNames(root, sectree::dxType),
                 QStringList({QStringLiteral("SCHEMA"), QStringLiteral("ROLE"), QStringLiteral("PROFILE")}));
        for (int i = 0; i < root->childCount(); ++i) {
            QCOMPARE(root->child(i)->childCount(), 0);
            QVERIFY(hasButton(root->child(i)));
            QCOMPARE(ws->dxSecurityGetStateIndex(root->child(i)), 2);
        }
        QCOMPARE(ws->dxSecurityGetStateIndex(root), 0);
        QVERIFY(ws->Label1->isHidden());
        QVERIFY(!ws->SecurityTreeBuilding);
        QVERIFY(m_boxes.isEmpty());

        ws->pgcObject->setCurrentIndex(0);
        showSecurityPage(ws);
        QCOMPARE(rootOf(ws), root);
        QCOMPARE(root->childCount(), 3);
    }

    // Without the DBA_ views: the users folder alone, read from ALL_USERS, every user
    // with the plain image; the label says why.
    void plainUser()
    {
        TfmSQLChild *ws = open(QStringLiteral("SECPLAIN"), QStringLiteral("secplain"));
        QVERIFY(ws);
        showSecurityPage(ws);
        QTreeWidgetItem *root = rootOf(ws);
        QVERIFY(root);
        QCOMPARE(childNames(root), QStringList({kUsers}));
        QVERIFY(!ws->Label1->isHidden());
        QVERIFY(m_boxes.isEmpty());

        QTreeWidgetItem *users = opened(root->child(0));
        const QStringList names = childNames(users);
        QVERIFY2(names.contains(QStringLiteral("LOCKU")), qPrintable(names.join(u',')));
        QVERIFY(names.contains(kOddUser));
        QVERIFY(!names.contains(QStringLiteral("PUBLIC")));
        for (int i = 0; i < users->childCount(); ++i) {
            QCOMPARE(users->child(i)->text(sectree::dxRemarks), QString());
            QCOMPARE(ws->dxSecurityGetStateIndex(users->child(i)), 4);
        }

        // The root read again as a whole falls back the same way.
        root->setExpanded(false);
        QCOMPARE(root->childCount(), 0);
        QVERIFY(hasButton(root));
        root->setExpanded(true);
        QCOMPARE(childNames(root), QStringList({kUsers}));
        QCOMPARE(childNames(root->child(0)), names);
        QVERIFY(m_boxes.isEmpty());
    }

    // When not even ALL_USERS answers, the error is shown once and the tree stays
    // empty, so that the next showing of the page tries again.
    void countFails()
    {
        TfmSQLChild *ws = open(QStringLiteral("SECDBA"), QStringLiteral("secdba"));
        QVERIFY(ws);
        QVERIFY(!ws->SessionSID.isEmpty());
        run(QStringLiteral("ALTER SYSTEM KILL SESSION '%1,%2'").arg(ws->SessionSID, ws->SessionSerial));
        showSecurityPage(ws);
        QCOMPARE(ws->dxSecurity->topLevelItemCount(), 0);
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY(!ws->SecurityTreeBuilding);
        QVERIFY(ws->dxSecurity->updatesEnabled());
        QVERIFY(!ws->Label1->isHidden());

        ws->pgcObject->setCurrentIndex(0);
        // The object page's property panel reports the dead session on its own.
        const int before = m_boxes.size();
        showSecurityPage(ws);
        QCOMPARE(m_boxes.size(), before + 1);
        QCOMPARE(ws->dxSecurity->topLevelItemCount(), 0);
    }

    // ---- what each opening reads ----

    void users()
    {
        TfmSQLChild *ws = openDba();
        QVERIFY(ws);
        QTreeWidgetItem *users = openPath(ws, {kUsers});
        QCOMPARE(ws->dxSecurity->currentItem(), users);
        QCOMPARE(ws->dxSecurityGetStateIndex(users), 1);
        const QStringList names = childNames(users);
        QVERIFY(!names.contains(QStringLiteral("PUBLIC")));
        QTreeWidgetItem *locked = childNamed(users, QStringLiteral("LOCKU"));
        QVERIFY(locked);
        QCOMPARE(locked->text(sectree::dxRemarks), QStringLiteral("EXPIRED & LOCKED"));
        QCOMPARE(ws->dxSecurityGetStateIndex(locked), 3);
        QTreeWidgetItem *plain = childNamed(users, QStringLiteral("SECPLAIN"));
        QVERIFY(plain);
        QCOMPARE(plain->text(sectree::dxRemarks), QStringLiteral("OPEN"));
        QCOMPARE(ws->dxSecurityGetStateIndex(plain), 4);
        QVERIFY(!hasButton(plain));

        // A collapse leaves one placeholder; the next opening shows a user made
        // meanwhile by another session.
        users->setExpanded(false);
        QCOMPARE(users->childCount(), 1);
        QCOMPARE(nameOf(users->child(0)), QString());
        QCOMPARE(users->child(0)->text(sectree::dxType), QStringLiteral("SCHEMA"));
        run(QStringLiteral("CREATE USER newcomer IDENTIFIED BY newcomer"));
        users->setExpanded(true);
        QVERIFY(childNamed(users, QStringLiteral("NEWCOMER")));
        run(QStringLiteral("DROP USER newcomer"));

        QTreeWidgetItem *profiles = openPath(ws, {kProfiles});
        QVERIFY(childNamed(profiles, QStringLiteral("P_ONE")));
        QCOMPARE(ws->dxSecurityGetStateIndex(childNamed(profiles, QStringLiteral("P_ONE"))), 5);
        QVERIFY(m_boxes.isEmpty());
    }

    // A role's grantees split into users and roles; a sub-folder only for a kind the
    // role is granted to, and no button at all for a role granted to nobody.
    void roleGrantees_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QStringList>("users");
        QTest::addColumn<QStringList>("roles");
        QTest::newRow("granted to roles only") << QStringLiteral("R_ROLES_ONLY") << QStringList{kGrantedRoles}
                                               << QStringList() << QStringList{QStringLiteral("R_HOLDER")};
        QTest::newRow("granted to both")
            << QStringLiteral("R_BOTH") << QStringList{kGrantedUsers, kGrantedRoles}
            << QStringList{QStringLiteral("SECPLAIN")} << QStringList{QStringLiteral("R_HOLDER")};
        QTest::newRow("granted to nobody")
            << QStringLiteral("R_NOBODY") << QStringList() << QStringList() << QStringList();
        QTest::newRow("name with quote, blank, lower case and double-byte")
            << kOddRole << QStringList{kGrantedUsers} << QStringList{kOddUser} << QStringList();
    }

    void roleGrantees()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, folders);
        QFETCH(QStringList, users);
        QFETCH(QStringList, roles);
        TfmSQLChild *ws = openDba();
        QVERIFY(ws);
        QTreeWidgetItem *roleFolder = openPath(ws, {kRoles});
        QTreeWidgetItem *node = childNamed(roleFolder, role);
        QVERIFY(node);
        QVERIFY(hasButton(node));
        QCOMPARE(node->childCount(), 0);
        QCOMPARE(ws->dxSecurityGetStateIndex(node), 6);

        node->setExpanded(true);
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'\n')));
        QCOMPARE(childNames(node), folders);
        QCOMPARE(hasButton(node), !folders.isEmpty());
        // The sub-folders come closed, their grantees in place.
        for (int i = 0; i < node->childCount(); ++i) {
            QTreeWidgetItem *sub = node->child(i);
            QVERIFY(!sub->isExpanded());
            QCOMPARE(ws->dxSecurityGetStateIndex(sub), 2);
            const bool ofUsers = sub->text(sectree::dxType) == QLatin1String("SCHEMA");
            QCOMPARE(childNames(sub), ofUsers ? users : roles);
            for (int g = 0; g < sub->childCount(); ++g)
                QCOMPARE(ws->dxSecurityGetStateIndex(sub->child(g)), ofUsers ? 4 : 6);
        }

        // Collapsed, the role keeps empty sub-folders; opening one reads its grantees.
        node->setExpanded(false);
        QCOMPARE(childNames(node), folders);
        for (int i = 0; i < node->childCount(); ++i)
            QCOMPARE(node->child(i)->childCount(), 0);
        if (!folders.isEmpty()) {
            node->setExpanded(true);
            QTreeWidgetItem *sub = opened(node->child(0));
            QCOMPARE(ws->dxSecurityGetStateIndex(sub), 1);
            QCOMPARE(childNames(sub), users.isEmpty() ? roles : users);
            sub->setExpanded(false);
            QCOMPARE(sub->childCount(), 0);
            QVERIFY(hasButton(sub));
        }
        QVERIFY(m_boxes.isEmpty());
    }

    // The root read again as a whole brings back fully loaded folders.
    void rootReloaded()
    {
        TfmSQLChild *ws = openDba();
        QVERIFY(ws);
        QTreeWidgetItem *root = rootOf(ws);
        root->setExpanded(false);
        QCOMPARE(root->childCount(), 0);
        root->setExpanded(true);
        QCOMPARE(childNames(root), QStringList({kUsers, kRoles, kProfiles}));
        QVERIFY(childNamed(root->child(0), QStringLiteral("LOCKU")));
        QCOMPARE(childNamed(root->child(0), QStringLiteral("LOCKU"))->text(sectree::dxRemarks),
                 QStringLiteral("EXPIRED & LOCKED"));
        QTreeWidgetItem *role = childNamed(root->child(1), QStringLiteral("R_BOTH"));
        QVERIFY(role);
        QVERIFY(hasButton(role));
        QVERIFY(childNamed(root->child(2), QStringLiteral("P_ONE")));
        QVERIFY(!childNamed(root->child(0), QStringLiteral("PUBLIC")));
    }

    // ---- the role upkeep ----

    void refreshRoleBranch()
    {
        TfmSQLChild *ws = openDba();
        QVERIFY(ws);
        QTreeWidgetItem *roleFolder = openPath(ws, {kRoles});
        // R_BOTH open with its users open; R_ROLES_ONLY open with nothing open below;
        // R_NOBODY closed.
        QTreeWidgetItem *both = opened(childNamed(roleFolder, QStringLiteral("R_BOTH")));
        opened(childNamed(both, kGrantedUsers));
        QTreeWidgetItem *rolesOnly = opened(childNamed(roleFolder, QStringLiteral("R_ROLES_ONLY")));
        QTreeWidgetItem *focus = childNamed(roleFolder, QStringLiteral("R_HOLDER"));
        ws->dxSecurity->setCurrentItem(focus);

        run(QStringLiteral("GRANT r_both TO locku"));
        run(QStringLiteral("GRANT r_both TO r_nobody"));
        run(QStringLiteral("GRANT r_roles_only TO secplain"));
        run(QStringLiteral("GRANT r_nobody TO secplain"));
        ws->RefreshRoleBranch();
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'\n')));

        QTreeWidgetItem *bothUsers = childNamed(both, kGrantedUsers);
        QTreeWidgetItem *bothRoles = childNamed(both, kGrantedRoles);
        QVERIFY(both->isExpanded());
        QVERIFY(bothUsers && bothUsers->isExpanded());
        QCOMPARE(childNames(bothUsers), QStringList({QStringLiteral("LOCKU"), QStringLiteral("SECPLAIN")}));
        QVERIFY(bothRoles && !bothRoles->isExpanded());
        QCOMPARE(childNames(bothRoles),
                 QStringList({QStringLiteral("R_HOLDER"), QStringLiteral("R_NOBODY")}));

        QVERIFY(rolesOnly->isExpanded());
        QCOMPARE(childNames(rolesOnly), QStringList({kGrantedUsers, kGrantedRoles}));
        for (int i = 0; i < rolesOnly->childCount(); ++i)
            QVERIFY(!rolesOnly->child(i)->isExpanded());

        // A closed role is left as it was.
        QTreeWidgetItem *nobody = childNamed(roleFolder, QStringLiteral("R_NOBODY"));
        QVERIFY(!nobody->isExpanded());
        QCOMPARE(nobody->childCount(), 0);
        QCOMPARE(ws->dxSecurity->currentItem(), focus);

        for (const char *sql : {"REVOKE r_both FROM locku", "REVOKE r_both FROM r_nobody",
                                "REVOKE r_roles_only FROM secplain", "REVOKE r_nobody FROM secplain"})
            run(QString::fromLatin1(sql));
    }

    void refreshWithoutRoles()
    {
        TfmSQLChild *ws = open(QStringLiteral("SECPLAIN"), QStringLiteral("secplain"));
        QVERIFY(ws);
        ws->RefreshRoleBranch();
        QCOMPARE(ws->dxSecurity->topLevelItemCount(), 0);
        showSecurityPage(ws);
        QTreeWidgetItem *root = rootOf(ws);
        ws->RefreshRoleBranch();
        QCOMPARE(childNames(root), QStringList({kUsers}));
        QVERIFY(m_boxes.isEmpty());
    }

    // ---- clicks, keys and menus ----

    void doubleClicks()
    {
        TfmSQLChild *ws = openDba();
        QVERIFY(ws);
        QTreeWidgetItem *root = rootOf(ws);
        QTreeWidgetItem *roles = root->child(1);
        doubleClick(ws, roles);
        QVERIFY(roles->isExpanded());
        QVERIFY(roles->childCount() > 1);
        QTreeWidgetItem *both = opened(childNamed(roles, QStringLiteral("R_BOTH")));
        QTreeWidgetItem *sub = both->child(0);
        doubleClick(ws, sub);
        QVERIFY(sub->isExpanded());
        QTreeWidgetItem *grantee = sub->child(0);
        doubleClick(ws, grantee);
        QCOMPARE(ws->dxSecurity->currentItem(), grantee);
        QVERIFY(sub->isExpanded());
        doubleClick(ws, sub);
        QVERIFY(!sub->isExpanded());
        doubleClick(ws, roles);
        QVERIFY(!roles->isExpanded());
        QCOMPARE(roles->childCount(), 1);
        QVERIFY(m_boxes.isEmpty());
    }

    void shiftLeft()
    {
        TfmSQLChild *ws = openDba();
        QVERIFY(ws);
        QTreeWidgetItem *users = openPath(ws, {kUsers});
        QTreeWidgetItem *user = childNamed(users, QStringLiteral("SECPLAIN"));
        ws->dxSecurity->setFocus();
        ws->dxSecurity->setCurrentItem(user);
        QTest::keyClick(ws->dxSecurity, Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(ws->dxSecurity->currentItem(), users);
        QVERIFY(!users->isExpanded());
        QCOMPARE(users->childCount(), 1);
    }

    // The focused node sets the security commands.
    void focusSetsCommands()
    {
        standInHandlers({"dxEditUser", "dxLockOff", "dxLockOn", "dxPassInvalidity", "dxNewRole"});
        TfmSQLChild *ws = openDba();
        QVERIFY(ws);
        QTreeWidgetItem *users = openPath(ws, {kUsers});
        QTest::mouseClick(ws->dxSecurity->viewport(), Qt::LeftButton, {},
                          centreOf(ws, childNamed(users, QStringLiteral("LOCKU"))));
        QCOMPARE(nameOf(ws->dxSecurity->currentItem()), QStringLiteral("LOCKU"));
        QVERIFY(commandEnabled("dxEditUser"));
        QVERIFY(commandEnabled("dxLockOff"));
        QVERIFY(!commandEnabled("dxLockOn"));
        QVERIFY(!commandEnabled("dxPassInvalidity"));
        QTest::mouseClick(ws->dxSecurity->viewport(), Qt::LeftButton, {},
                          centreOf(ws, childNamed(users, QStringLiteral("SECPLAIN"))));
        QVERIFY(!commandEnabled("dxLockOff"));
        QVERIFY(commandEnabled("dxLockOn"));
        QVERIFY(commandEnabled("dxPassInvalidity"));
        QTest::mouseClick(ws->dxSecurity->viewport(), Qt::LeftButton, {}, centreOf(ws, rootOf(ws)));
        QVERIFY(commandEnabled("dxNewRole"));
        QVERIFY(!commandEnabled("dxEditUser"));
    }

    void rightClickPopups_data()
    {
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<QString>("popup");
        QTest::newRow("root") << QStringList() << QStringLiteral("dxSecurityPopup");
        QTest::newRow("users folder") << QStringList{kUsers} << QStringLiteral("dxUserFPopup");
        QTest::newRow("roles folder") << QStringList{kRoles} << QStringLiteral("dxRoleFPopup");
        QTest::newRow("profiles folder") << QStringList{kProfiles} << QStringLiteral("dxProfileFPopup");
        QTest::newRow("user") << QStringList{kUsers, QStringLiteral("SECPLAIN")}
                              << QStringLiteral("dxUserPopup");
        QTest::newRow("role") << QStringList{kRoles, QStringLiteral("R_BOTH")}
                              << QStringLiteral("dxRolePopup");
        QTest::newRow("profile") << QStringList{kProfiles, QStringLiteral("P_ONE")}
                                 << QStringLiteral("dxProfilePopup");
        QTest::newRow("grantee folder")
            << QStringList{kRoles, QStringLiteral("R_BOTH"), kGrantedUsers} << QString();
        QTest::newRow("grantee") << QStringList{kRoles, QStringLiteral("R_BOTH"), kGrantedUsers,
                                                QStringLiteral("SECPLAIN")}
                                 << QString();
    }

    void rightClickPopups()
    {
        QFETCH(QStringList, path);
        QFETCH(QString, popup);
        TfmSQLChild *ws = openDba();
        QVERIFY(ws);
        QTreeWidgetItem *node = path.isEmpty() ? rootOf(ws) : openPath(ws, path);
        QVERIFY(node);
        node->setExpanded(false);
        QTest::mouseClick(ws->dxSecurity->viewport(), Qt::RightButton, {}, centreOf(ws, node));
        QCOMPARE(ws->dxSecurity->currentItem(), node);
        if (popup.isEmpty()) {
            QVERIFY(!QApplication::activePopupWidget());
            return;
        }
        QMenu *menu = fmSQLMain->popup(popup);
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
        menu->hide();
    }

    // The security page with a role opened to its grantees.
    void screenshot()
    {
        TfmSQLChild *ws = openDba();
        QVERIFY(ws);
        ws->parentWidget()->resize(1000, 640);
        ws->splSQL->setSizes({340, 660});
        QCoreApplication::processEvents();
        QTreeWidgetItem *both = openPath(ws, {kRoles, QStringLiteral("R_BOTH")});
        opened(both->child(0));
        opened(both->child(1));
        ws->dxSecurity->setCurrentItem(both);
        ws->dxSecurity->scrollToItem(both, QAbstractItemView::PositionAtTop);
        QCoreApplication::processEvents();

        // A grantee's row shows its image, in colour, where the plain text is black.
        const QImage image = ws->dxSecurity->viewport()->grab().toImage();
        const QRect rect = ws->dxSecurity->visualItemRect(both->child(0)->child(0)).intersected(image.rect());
        int colour = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x < rect.left() + 20 && x <= rect.right(); ++x)
                colour += image.pixelColor(x, y).hsvSaturation() > 80 ? 1 : 0;
        QVERIFY(colour > 10);

        const QString folder = QStringLiteral(QT_TESTCASE_BUILDDIR) + QStringLiteral("/screenshots");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(fmSQLMain->grab().save(folder + QStringLiteral("/securitytree.png")));
    }
};

QTEST_MAIN(TestSecurityTree)
#include "tst_securitytree.moc"
