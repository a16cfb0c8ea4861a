// The user designer's statements without its window: a definition in, the statements
// and the preview out, compared as exact text; the folding of statements that ran; the
// object-privilege browser's rules; the texts of the grant lists and the save's checks.

#include "designers/security/ObjectPrivilegeRules.h"
#include "designers/security/UserRules.h"
#include "objcmd/Messages.h"

#include <QtTest>

#include <functional>

using namespace UserRules;

// Checks the rules that turn a user definition into Oracle SQL, without a database or a window.
// Fixtures in the unnamed namespace give a user to create and a user as loaded for editing; test
// rows change a few fields of a copy, pass it to buildStatements, and compare the full ordered
// list of SQL texts. The same statement lists feed previewText, saveSteps and foldStatement, which
// show, send and absorb them. In these lists element 0 belongs to CREATE USER or ALTER USER and
// stays as an empty string when there is nothing to alter, so later indexes hold. The remaining
// tests call the message, password, quota and browser functions directly with small literals.
Q_DECLARE_METATYPE(UserRules::UserDefinition)

namespace {

// The expected texts join clauses with this break. Being a QString, it also makes the + between
// string literals compile. Comparison is exact, so a lost break or a trailing blank before one
// fails a row.
const QString CRLF = QStringLiteral("\r\n");

// Builds a role row that counts as already granted and untouched: the current admin and default
// values are repeated after the kLoaded mark as the loaded ones. A row whose last three members
// are empty counts as new instead.
RoleRow loadedRole(const QString &name, const QString &admin = QStringLiteral("NO"),
                   const QString &def = QStringLiteral("YES"))
{
    return {name, admin, def, kLoaded, admin, def};
}

// A user U as edit mode loads it: password, default profile, USERS, unlocked, two
// tablespaces without quota.
UserDefinition loadedUser()
{
    // Current values and their Def counterparts must agree here, because a difference between them
    // is what makes the edit form write a clause. The "edit without a change" row relies on this
    // to get an empty element 0.
    UserDefinition d;
    d.editForm = true;
    d.name = QStringLiteral("U");
    // The mask stands in the password field, but passwordEdited is not set, so no IDENTIFIED BY is
    // written. Without that flag the mask itself could end up in an ALTER USER.
    d.password = kPasswordMask;
    d.defaultTablespace = QStringLiteral("USERS");
    // The choice in the list is compared by index with DefTblSpaceDef. Both are 1, so the default
    // tablespace counts as unchanged.
    d.defaultTablespaceIndex = 1;
    d.DefTblSpaceDef = 1;
    d.country = QStringLiteral("US");
    // Each quota row is the tablespace, the quota now and the quota as loaded. Two times kNoQuota
    // means there was none and none is wanted, so the row writes nothing.
    d.quotas = {{QStringLiteral("TOOLS"), kNoQuota, kNoQuota}, {QStringLiteral("USERS"), kNoQuota, kNoQuota}};
    return d;
}

UserDefinition createdUser()
{
    // editForm is left at its default, which gives CREATE USER. There are no loaded values to
    // compare with, so the clauses follow from the current values alone.
    UserDefinition d;
    d.name = QStringLiteral("U");
    d.password = QStringLiteral("pw");
    d.defaultTablespace = QStringLiteral("USERS");
    d.country = QStringLiteral("US");
    d.quotas = {{QStringLiteral("TOOLS"), kNoQuota, kNoQuota}, {QStringLiteral("USERS"), kNoQuota, kNoQuota}};
    // The empty members after the default flag mark the role as not yet granted. It is a default
    // role, so it needs a grant but no DEFAULT ROLE statement.
    d.roles = {{QStringLiteral("CONNECT"), QStringLiteral("NO"), QStringLiteral("YES"), {}, {}, {}}};
    return d;
}

// Empty statements are kept, so that a test sees the placeholder at element 0 and the exact
// position of each statement after it.
QStringList sqlOf(const QList<UserStatement> &statements)
{
    QStringList out;
    for (const UserStatement &s : statements)
        out << s.sql;
    return out;
}

} // namespace

// QtTest runs the private slots as tests. A slot whose name ends in _data is not a test itself but
// fills the table for the slot of the same name, which then runs once for each row.
class TestUserRules : public QObject
{
    Q_OBJECT

private slots:
    // The statements of the Part's edge cases, exactly.
    void statements_data()
    {
        // Storing a UserDefinition in a column needs the Q_DECLARE_METATYPE above. The values
        // streamed into each row must follow the order and types of these columns.
        QTest::addColumn<UserDefinition>("definition");
        QTest::addColumn<QStringList>("expected");

        // Both quota rows hold kNoQuota and no temporary tablespace is chosen, so neither clause
        // appears. CONNECT comes out in quotes although it is upper case, while U stays bare.
        QTest::newRow("create with defaults")
            << createdUser()
            << QStringList{"CREATE USER U PROFILE DEFAULT " + CRLF + "IDENTIFIED BY \"pw\" " + CRLF +
                               "DEFAULT TABLESPACE USERS " + CRLF + "ACCOUNT UNLOCK",
                           "GRANT \"CONNECT\" TO U"};

        UserDefinition full = createdUser();
        // The name already carries its quotes. It must appear in the statements as it stands,
        // without a second pair.
        full.name = QStringLiteral("\"low\"");
        full.profileIndex = 1;
        full.profile = QStringLiteral("APP_PROF");
        full.expirePassword = true;
        full.temporaryTablespaceIndex = 2;
        full.temporaryTablespace = QStringLiteral("TEMP");
        full.locked = true;
        // Three cases in one list: a size gives QUOTA 10M, kUnlimited gives QUOTA UNLIMITED, and
        // kNoQuota leaves X out of the statement altogether.
        full.quotas = {{QStringLiteral("TOOLS"), QStringLiteral("10M"), kNoQuota},
                       {QStringLiteral("USERS"), kUnlimited, kNoQuota},
                       {QStringLiteral("X"), kNoQuota, kNoQuota}};
        full.systemPrivileges = {{QStringLiteral("CREATE TABLE"), QStringLiteral("YES"), {}, {}}};
        // These rows carry the kLoaded mark although the user is being created. The mark must not
        // suppress the grants here, since a new user holds nothing yet. A and c are not default
        // roles and B is, which gives ALL EXCEPT A, "c"; the lower-case name needs quotes.
        full.roles = {loadedRole(QStringLiteral("A"), QStringLiteral("YES"), QStringLiteral("NO")),
                      loadedRole(QStringLiteral("B"), QStringLiteral("NO"), QStringLiteral("YES")),
                      loadedRole(QStringLiteral("c"), QStringLiteral("NO"), QStringLiteral("NO"))};
        // P1 is marked as loaded and P2 is new, yet both are granted, for the same reason as the
        // roles.
        full.proxies = {{QStringLiteral("P1"), kLoaded}, {QStringLiteral("P2"), {}}};
        // The order matters: the user must exist before any grant, and a role must be granted
        // before DEFAULT ROLE can refer to it. WITH ADMIN OPTION follows the YES of the single
        // row, so A has it and B has not.
        QTest::newRow("create-like writes every grant, default roles excepted")
            << full
            << QStringList{
                   "CREATE USER \"low\" PROFILE APP_PROF " + CRLF + "IDENTIFIED BY \"pw\" PASSWORD EXPIRE " +
                       CRLF + "DEFAULT TABLESPACE USERS TEMPORARY TABLESPACE TEMP " + CRLF +
                       "QUOTA 10M ON TOOLS" + CRLF + "QUOTA UNLIMITED ON USERS" + CRLF + "ACCOUNT LOCK",
                   "GRANT CREATE TABLE TO \"low\" WITH ADMIN OPTION",
                   "GRANT A TO \"low\" WITH ADMIN OPTION",
                   "GRANT B TO \"low\"",
                   "GRANT \"c\" TO \"low\"",
                   "ALTER USER \"low\" DEFAULT ROLE ALL EXCEPT A, \"c\"",
                   "ALTER user \"low\" GRANT CONNECT THROUGH P1",
                   "ALTER user \"low\" GRANT CONNECT THROUGH P2"};

        // Neither role is a default role. Listing both after ALL EXCEPT would name every role, so
        // the statement switches to NONE.
        UserDefinition none = createdUser();
        none.roles = {{QStringLiteral("R1"), QStringLiteral("NO"), QStringLiteral("NO"), {}, {}, {}},
                      {QStringLiteral("R2"), QStringLiteral("NO"), QStringLiteral("NO"), {}, {}, {}}};
        // The fixture's password "pw" is still in the definition, but external authentication must
        // keep it out of the statement.
        none.authentication = ExternalAuth;
        QTest::newRow("every role unticked: DEFAULT ROLE NONE")
            << none
            << QStringList{"CREATE USER U PROFILE DEFAULT " + CRLF + "IDENTIFIED EXTERNALLY " + CRLF +
                               "DEFAULT TABLESPACE USERS " + CRLF + "ACCOUNT UNLOCK",
                           "GRANT R1 TO U", "GRANT R2 TO U", "ALTER USER U DEFAULT ROLE NONE"};

        // The name is assembled as CN, O, C, and the empty OU part is skipped rather than written
        // as "OU=". The apostrophe of O'Neil is doubled because the whole name stands in one SQL
        // literal. The country goes in as its full text, GB(UK).
        UserDefinition global = createdUser();
        global.roles.clear();
        global.authentication = GlobalAuth;
        global.cn = QStringLiteral("O'Neil");
        global.o = QStringLiteral("Acme");
        global.country = QStringLiteral("GB(UK)");
        QTest::newRow("global name from its parts, one literal")
            << global
            << QStringList{"CREATE USER U PROFILE DEFAULT " + CRLF +
                           "IDENTIFIED GLOBALLY AS 'CN=O''Neil, O=Acme, C=GB(UK)'" + CRLF +
                           "DEFAULT TABLESPACE USERS " + CRLF + "ACCOUNT UNLOCK"};
        // The copy still has cn, o and country filled in. With fixedDistinguishedName off they are
        // ignored and only identified counts: 'CN=a'b' loses its outer quotes, leaving CN=a'b, and
        // is written as 'CN=a''b'.
        UserDefinition free = global;
        free.fixedDistinguishedName = false;
        free.identified = QStringLiteral("'CN=a'b'");
        QTest::newRow("free global name: the typed quotes taken off, inner quote doubled")
            << free
            << QStringList{"CREATE USER U PROFILE DEFAULT " + CRLF + "IDENTIFIED GLOBALLY AS 'CN=a''b'" +
                           CRLF + "DEFAULT TABLESPACE USERS " + CRLF + "ACCOUNT UNLOCK"};

        UserDefinition objects = createdUser();
        objects.roles.clear();
        // The kind in the seventh member selects the form of the statement, so the same grant
        // option is written three ways: 'YES' for a workspace, a boolean for a queue, WITH GRANT
        // OPTION for a plain GRANT. A workspace has no owner. The members are strings filled by
        // position, so two swapped ones still compile and show up only in the SQL.
        objects.objectPrivileges = {{QStringLiteral("ACCESS_WORKSPACE"),
                                     {},
                                     QStringLiteral("W'S"),
                                     QStringLiteral("YES"),
                                     {},
                                     {},
                                     QStringLiteral("WORKSPACE")},
                                    {QStringLiteral("ENQUEUE"),
                                     QStringLiteral("SCOTT"),
                                     QStringLiteral("Q1"),
                                     QStringLiteral("NO"),
                                     {},
                                     {},
                                     QStringLiteral("QUEUE")},
                                    {QStringLiteral("READ"),
                                     QStringLiteral("SYS"),
                                     QStringLiteral("DIR1"),
                                     QStringLiteral("NO"),
                                     {},
                                     {},
                                     QStringLiteral("DIRECTORY"),
                                     true},
                                    {QStringLiteral("UPDATE(SAL)"),
                                     QStringLiteral("SCOTT"),
                                     QStringLiteral("emp"),
                                     QStringLiteral("YES"),
                                     {},
                                     {},
                                     QStringLiteral("COLUMN")}};
        // NO and YES here are the grant option and the initial-group flag. The flag adds a second
        // block, which must follow the first, because a user needs the switch privilege on a group
        // before it can be the initial one.
        objects.consumerGroups = {
            {QStringLiteral("LOW_GROUP"), QStringLiteral("NO"), QStringLiteral("YES"), {}, {}, {}}};
        // Quoting differs by place: in a GRANT only the lower-case emp gets double quotes, whereas
        // the blocks pass names inside SQL literals, so the queue is 'SCOTT.Q1' as one string and
        // W'S becomes 'W''S'.
        QTest::newRow("workspace, queue, directory, column and consumer group")
            << objects
            << QStringList{
                   "CREATE USER U PROFILE DEFAULT " + CRLF + "IDENTIFIED BY \"pw\" " + CRLF +
                       "DEFAULT TABLESPACE USERS " + CRLF + "ACCOUNT UNLOCK",
                   "BEGIN" + CRLF + "DBMS_WM.GrantWorkspacePriv('ACCESS_WORKSPACE', 'W''S', 'U', 'YES');" +
                       CRLF + "END;",
                   "BEGIN" + CRLF +
                       "dbms_aqadm.grant_queue_privilege(privilege=>'ENQUEUE', queue_name=>'SCOTT.Q1', "
                       "grantee=>'U', grant_option=>FALSE);" +
                       CRLF + "COMMIT;" + CRLF + "END;",
                   "GRANT READ ON DIRECTORY SYS.DIR1 TO U",
                   "GRANT UPDATE(SAL) ON SCOTT.\"emp\" TO U WITH GRANT OPTION",
                   "BEGIN " + CRLF + "dbms_resource_manager_privs.grant_switch_consumer_group(" + CRLF +
                       "grantee_name => 'U', " + CRLF + "consumer_group => 'LOW_GROUP', " + CRLF +
                       "grant_option => FALSE " + CRLF + ");" + CRLF + "END;",
                   "BEGIN " + CRLF + "dbms_resource_manager.set_initial_consumer_group(" + CRLF +
                       "user => 'U', " + CRLF + "consumer_group => 'LOW_GROUP' " + CRLF + ");" + CRLF +
                       "END;"};

        // The expected list has one empty string and is not an empty list. Code that walks the
        // statements has to skip that element.
        QTest::newRow("edit without a change: nothing") << loadedUser() << QStringList{QString()};

        // CONNECT is loaded and unchanged, so it is not granted again; DBA has no mark, so it is.
        // Both are default roles, which is why no DEFAULT ROLE statement follows.
        UserDefinition roleOnly = loadedUser();
        roleOnly.roles = {loadedRole(QStringLiteral("CONNECT")),
                          {QStringLiteral("DBA"), QStringLiteral("NO"), QStringLiteral("YES"), {}, {}, {}}};
        QTest::newRow("edit, a role added: its grant alone")
            << roleOnly << QStringList{QString(), "GRANT \"DBA\" TO U"};

        // R1 was loaded as not default and still is, yet the statement is written. It depends on
        // the present state of the role list, not on a difference from the loaded one.
        UserDefinition defaults = loadedUser();
        defaults.roles = {loadedRole(QStringLiteral("R1"), QStringLiteral("NO"), QStringLiteral("NO")),
                          loadedRole(QStringLiteral("R2"))};
        QTest::newRow("edit without a change, a role not default: the default-role statement")
            << defaults << QStringList{QString(), "ALTER USER U DEFAULT ROLE ALL EXCEPT R1"};

        // The Del lists hold rows taken out of the grids, and the kLoaded mark says the grant
        // exists in the database. The nameless second role row must produce no REVOKE.
        UserDefinition removed = loadedUser();
        removed.DelRoles = {
            {QStringLiteral("RESOURCE"), kLoaded, QStringLiteral("NO"), QStringLiteral("YES")},
            {QString(), {}, {}, {}}};
        removed.DelSysPrivs = {{QStringLiteral("CREATE VIEW"), kLoaded, QStringLiteral("NO"), {}}};
        // The member order differs from that of objectPrivileges: the mark comes directly after
        // the object and the kind is the sixth member. DelConsumers has its mark last. Check the
        // order of each type before copying a row from one list to another.
        removed.DelObjPrivs = {{QStringLiteral("DEQUEUE"), QStringLiteral("SCOTT"), QStringLiteral("Q1"),
                                kLoaded, QStringLiteral("NO"), QStringLiteral("QUEUE")},
                               {QStringLiteral("MERGE_WORKSPACE"),
                                {},
                                QStringLiteral("LIVE"),
                                kLoaded,
                                QStringLiteral("NO"),
                                QStringLiteral("WORKSPACE")}};
        removed.DelConsumers = {{QStringLiteral("G1"), QStringLiteral("NO"), QStringLiteral("NO"), kLoaded}};
        // The two lists run in opposite directions. DelProxies1 names users through whom U is
        // connected, so U is altered; DelProxies2 names users who connect through U, so C1 is
        // altered.
        removed.DelProxies1 = {{QStringLiteral("P1"), kLoaded}};
        removed.DelProxies2 = {{QStringLiteral("C1"), kLoaded}};
        // Revokes come out in the same sequence as grants do: system privileges, object
        // privileges, roles, consumer groups, proxies. This is not the order in which the lists
        // are filled above.
        QTest::newRow("edit, removed grants revoked; the queue revoke without a break before COMMIT")
            << removed
            << QStringList{
                   QString(),
                   "REVOKE CREATE VIEW FROM U",
                   "BEGIN" + CRLF +
                       "dbms_aqadm.revoke_queue_privilege(privilege=>'DEQUEUE', queue_name=>'SCOTT.Q1', "
                       "grantee=>'U');COMMIT;" +
                       CRLF + "END;",
                   "BEGIN" + CRLF + "DBMS_WM.RevokeWorkspacePriv('MERGE_WORKSPACE', 'LIVE', 'U'); " + CRLF +
                       "END;",
                   "REVOKE \"RESOURCE\" FROM U",
                   "BEGIN " + CRLF + "dbms_resource_manager_privs.revoke_switch_consumer_group(" + CRLF +
                       "revokee_name => 'U', " + CRLF + "consumer_group => 'G1' " + CRLF + ");" + CRLF +
                       "END;",
                   "ALTER user U REVOKE CONNECT THROUGH P1",
                   "ALTER user C1 REVOKE CONNECT THROUGH U"};

        // The row is loaded with NO and now says YES. The change is made by taking the privilege
        // away and granting it again with TRUE, so between the two blocks the user does not hold
        // it.
        UserDefinition option = loadedUser();
        option.objectPrivileges = {{QStringLiteral("ENQUEUE"), QStringLiteral("SCOTT"), QStringLiteral("Q1"),
                                    QStringLiteral("YES"), kLoaded, QStringLiteral("NO"),
                                    QStringLiteral("QUEUE")}};
        QTest::newRow("edit, a queue grant option changed: revoke then grant")
            << option
            << QStringList{
                   QString(),
                   "BEGIN" + CRLF +
                       "dbms_aqadm.revoke_queue_privilege(privilege=>'ENQUEUE', queue_name=>'SCOTT.Q1', "
                       "grantee=>'U');COMMIT;" +
                       CRLF + "END;",
                   "BEGIN" + CRLF +
                       "dbms_aqadm.grant_queue_privilege(privilege=>'ENQUEUE', queue_name=>'SCOTT.Q1', "
                       "grantee=>'U', grant_option=>TRUE);" +
                       CRLF + "COMMIT;" + CRLF + "END;"};

        UserDefinition quota = loadedUser();
        // TOOLS had 1024K and now has none. ALTER USER leaves a quota it does not mention as it
        // was, so the removal has to be written as 0K. USERS goes from none to 5M and is written
        // like a new quota.
        quota.quotas[0] = {QStringLiteral("TOOLS"), kNoQuota, QStringLiteral("1024K")};
        quota.quotas[1] = {QStringLiteral("USERS"), QStringLiteral("5M"), kNoQuota};
        QTest::newRow("edit, quotas: QUOTA 0K for a quota taken away")
            << quota << QStringList{"ALTER USER U QUOTA 0K ON TOOLS" + CRLF + "QUOTA 5M ON USERS" + CRLF};

        // Each attribute has its own trigger: the profile and tablespace indexes, passwordEdited,
        // and locked. Only the clauses that changed are written, so DEFAULT TABLESPACE is absent.
        UserDefinition attrs = loadedUser();
        attrs.profileIndex = 1;
        attrs.profile = QStringLiteral("P");
        attrs.passwordEdited = true;
        attrs.password = QStringLiteral("new");
        // The index moved from 2 to 0, which is a change, but entry 0 names no tablespace. The
        // tablespace line therefore stays empty and leaves two breaks in a row in the expected
        // text.
        attrs.temporaryTablespaceIndex = 0;
        attrs.DefTblSpaceTmp = 2;
        attrs.locked = true;
        QTest::newRow("edit, attributes; <システム指定> writes no temporary tablespace")
            << attrs
            << QStringList{"ALTER USER U PROFILE P " + CRLF + "IDENTIFIED BY \"new\" " + CRLF + CRLF +
                           "ACCOUNT LOCK"};

        // The authentication kind equals its loaded value, so only the parts can cause a
        // statement. OU went from Dev to Sales; CN is unchanged but written too, because the new
        // literal replaces the whole name. C=US comes from loadedUser.
        UserDefinition dn = loadedUser();
        dn.authentication = GlobalAuth;
        dn.DefAttestation = GlobalAuth;
        dn.cn = QStringLiteral("A");
        dn.DefCN = QStringLiteral("A");
        dn.ou = QStringLiteral("Sales");
        dn.DefOU = QStringLiteral("Dev");
        QTest::newRow("edit, global name: one part changed writes the whole name")
            << dn << QStringList{"ALTER USER U IDENTIFIED GLOBALLY AS 'CN=A, OU=Sales, C=US'" + CRLF + CRLF};
        // With DefOU set to Sales no part differs any more. Global authentication alone must not
        // cause an ALTER USER.
        UserDefinition dnSame = dn;
        dnSame.DefOU = dn.ou;
        QTest::newRow("edit, global name unchanged: nothing") << dnSame << QStringList{QString()};

        // P1 is loaded and is skipped; P2 and p3 are new. The entry in proxyClients turns the
        // statement round: C1 is altered and the edited user stands after THROUGH.
        UserDefinition proxies = loadedUser();
        proxies.name = QStringLiteral("\"CONNECT\"");
        proxies.proxies = {
            {QStringLiteral("P1"), kLoaded}, {QStringLiteral("P2"), {}}, {QStringLiteral("p3"), {}}};
        proxies.proxyClients = {{QStringLiteral("C1"), {}}};
        QTest::newRow("edit, two proxies added: one statement each, names quoted")
            << proxies
            << QStringList{QString(), "ALTER user \"CONNECT\" GRANT CONNECT THROUGH P2",
                           "ALTER user \"CONNECT\" GRANT CONNECT THROUGH \"p3\"",
                           "ALTER user C1 GRANT CONNECT THROUGH \"CONNECT\""};
    }

    void statements()
    {
        QFETCH(UserDefinition, definition);
        QFETCH(QStringList, expected);
        // Comparing whole lists checks the number and order of the statements as well as their
        // text.
        QCOMPARE(sqlOf(buildStatements(definition)), expected);
    }

    // The preview masks the password, skips empty statements, and puts no ";" after a
    // block ending in "END;".
    void preview()
    {
        // This gives four statements: CREATE USER, the CONNECT grant, one consumer group block and
        // one proxy grant. The group is not the initial one, so it has no second block.
        UserDefinition d = createdUser();
        d.consumerGroups = {{QStringLiteral("G"), QStringLiteral("YES"), QStringLiteral("NO"), {}, {}, {}}};
        d.proxies = {{QStringLiteral("P"), {}}};
        // The same list goes to previewText and saveSteps. The statements hold the real password,
        // and the masking happens only while the preview text is made.
        const QList<UserStatement> statements = buildStatements(d);
        const QString text = previewText(statements);
        QVERIFY(!text.contains(QLatin1String("\"pw\"")));
        // The ";" separates statements and does not end them: CREATE USER and the GRANT have one,
        // the last statement has none.
        QCOMPARE(text, "CREATE USER U PROFILE DEFAULT " + CRLF + "IDENTIFIED BY \"********\" " + CRLF +
                           "DEFAULT TABLESPACE USERS " + CRLF + "ACCOUNT UNLOCK;" + CRLF +
                           "GRANT \"CONNECT\" TO U;" + CRLF + "BEGIN " + CRLF +
                           "dbms_resource_manager_privs.grant_switch_consumer_group(" + CRLF +
                           "grantee_name => 'U', " + CRLF + "consumer_group => 'G', " + CRLF +
                           "grant_option => TRUE " + CRLF + ");" + CRLF + "END;" + CRLF +
                           "ALTER user U GRANT CONNECT THROUGH P");
        // Edit form without a change: an empty element 0 is left out.
        UserDefinition edit = loadedUser();
        edit.roles = {loadedRole(QStringLiteral("R1"), QStringLiteral("NO"), QStringLiteral("NO")),
                      loadedRole(QStringLiteral("R2"))};
        QCOMPARE(previewText(buildStatements(edit)),
                 QStringLiteral("ALTER USER U DEFAULT ROLE ALL EXCEPT R1"));
        // The save's steps: the password itself, CREATE USER creating the object.
        const DesignerSteps steps = saveSteps(statements);
        // One step for each statement, in the same order. Only the CREATE USER step may be flagged
        // as creating the object; the grant after it is checked to be unflagged.
        QCOMPARE(steps.size(), 4);
        QVERIFY(steps[0].createsObject);
        QVERIFY(steps[0].sql.contains(QLatin1String("IDENTIFIED BY \"pw\" ")));
        QVERIFY(!steps[1].createsObject);
    }

    // A save cut short: what ran is folded in, and the next build sends only the rest,
    // never CREATE USER again.
    void foldAfterHalfWay()
    {
        // The definition mixes states on purpose: R1 is marked as loaded, R2 is new, and OLD waits
        // to be revoked. Since the user is being created, both roles are granted and OLD is not
        // revoked.
        UserDefinition d = createdUser();
        d.systemPrivileges = {{QStringLiteral("CREATE TABLE"), QStringLiteral("NO"), {}, {}}};
        d.roles = {{QStringLiteral("R1"), QStringLiteral("NO"), QStringLiteral("YES"), kLoaded,
                    QStringLiteral("NO"), QStringLiteral("YES")},
                   {QStringLiteral("R2"), QStringLiteral("NO"), QStringLiteral("YES"), {}, {}, {}}};
        d.DelRoles = {{QStringLiteral("OLD"), kLoaded, QStringLiteral("NO"), QStringLiteral("YES")}};
        d.consumerGroups = {{QStringLiteral("G"), QStringLiteral("NO"), QStringLiteral("YES"), {}, {}, {}}};
        const QList<UserStatement> first = buildStatements(d);
        // CREATE USER, CREATE TABLE, R1, R2 and two blocks for group G make six. A REVOKE for OLD
        // would make it seven.
        QCOMPARE(first.size(), 6);
        // CREATE USER, the system privilege and R1 ran; R2 failed.
        for (int i = 0; i < 3; ++i)
            foldStatement(d, first[i]);
        // Folding CREATE USER turns the definition into an edit form. This is what keeps a second
        // save from trying to create the user again.
        QVERIFY(d.editForm);
        // Element 0 is empty, so the attributes and the password that were sent now count as
        // loaded. CREATE TABLE and R1 are gone, and OLD is still not revoked. R2 and both group
        // blocks remain, in their old order.
        QCOMPARE(sqlOf(buildStatements(d)),
                 (QStringList{QString(), "GRANT R2 TO U",
                              "BEGIN " + CRLF + "dbms_resource_manager_privs.grant_switch_consumer_group(" +
                                  CRLF + "grantee_name => 'U', " + CRLF + "consumer_group => 'G', " + CRLF +
                                  "grant_option => FALSE " + CRLF + ");" + CRLF + "END;",
                              "BEGIN " + CRLF + "dbms_resource_manager.set_initial_consumer_group(" + CRLF +
                                  "user => 'U', " + CRLF + "consumer_group => 'G' " + CRLF + ");" + CRLF +
                                  "END;"}));
        // Edit: a revoke that ran before its grant failed leaves the row to grant anew.
        UserDefinition e = loadedUser();
        // The admin option goes from NO to YES, so the build gives the placeholder, a REVOKE and a
        // GRANT.
        e.systemPrivileges = {
            {QStringLiteral("CREATE VIEW"), QStringLiteral("YES"), kLoaded, QStringLiteral("NO")}};
        const QList<UserStatement> edit = buildStatements(e);
        QCOMPARE(edit.size(), 3);
        // Index 1 is the REVOKE. Folding it makes the row count as not granted, so the next build
        // writes the GRANT without revoking something that is no longer there.
        foldStatement(e, edit[1]);
        QCOMPARE(sqlOf(buildStatements(e)),
                 (QStringList{QString(), QStringLiteral("GRANT CREATE VIEW TO U WITH ADMIN OPTION")}));
        // The list is built again, and index 1 is now the GRANT. Once that is folded too, only the
        // placeholder is left.
        foldStatement(e, buildStatements(e)[1]);
        QCOMPARE(sqlOf(buildStatements(e)), QStringList{QString()});
    }

    void grantListTexts()
    {
        // The separator is used only between names, and each name gets its own quotes. It carries
        // its own \r\n, while the lines of the message around it are split by a plain \n.
        QCOMPARE(duplicateMessage(QStringLiteral("ロール"), QStringLiteral("、\r\n"),
                                  {QStringLiteral("A"), QStringLiteral("B")}),
                 QStringLiteral("ロール\n\"A\"、\r\n\"B\"\nは追加済です。"));
        // Only the privilege is quoted here; owner and object are joined by a dot and left bare.
        QCOMPARE(
            objectDuplicateMessage(QStringLiteral("SELECT"), QStringLiteral("SCOTT"), QStringLiteral("EMP")),
            QStringLiteral("権限\n\"SELECT\" SCOTT.EMP\nは追加済です。"));
    }

    void passwordChecks_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("problem");
        // Two blanks count as no password. The confirmation differs as well, so this row also
        // shows that the check for an empty password comes before the comparison.
        QTest::newRow("empty") << "  "
                               << "x" << QStringLiteral("パスワードが入力されていません。");
        // The two entries differ here too, but the missing confirmation is reported first.
        QTest::newRow("confirm empty") << "x"
                                       << "" << QStringLiteral("パスワード確認が入力されていません。");
        QTest::newRow("differ") << "pw"
                                << "pw2" << QStringLiteral("パスワード確認が正しくありません。");
        QTest::newRow("differ by a blank, compared as typed")
            << "pw "
            << "pw" << QStringLiteral("パスワード確認が正しくありません。");
        // Both entries are equal, so the comparison passes and the quote itself is refused. The
        // password is written between double quotes after IDENTIFIED BY, and one inside it would
        // end it early.
        QTest::newRow("double quote") << "a\"b"
                                      << "a\"b" << QStringLiteral("パスワードに二重引用符は使用できません。");
        // An empty text means there is no objection.
        QTest::newRow("fine") << "pw"
                              << "pw" << QString();
    }

    void passwordChecks()
    {
        QFETCH(QString, password);
        QFETCH(QString, confirm);
        QFETCH(QString, problem);
        QCOMPARE(passwordProblem(password, confirm), problem);
    }

    void quotaWithoutNumberFound()
    {
        // The result is the index of the offending row, or -1 if there is none. "10K" has a
        // number, kNoQuota needs none, and "M" is a unit without a number, which gives row 1.
        QCOMPARE(quotaWithoutNumber({{QStringLiteral("A"), QStringLiteral("10K"), {}}}), -1);
        QCOMPARE(quotaWithoutNumber(
                     {{QStringLiteral("A"), kNoQuota, {}}, {QStringLiteral("B"), QStringLiteral("M"), {}}}),
                 1);
    }

    // The browser: privileges by node, state images, where a privilege applies.
    void browserPrivileges_data()
    {
        // The level is the depth of the node in the tree: 1 for a schema or workspace, 3 for an
        // object, 4 for a column folder, 5 for a column. tableKind is filled only for columns and
        // target only for synonyms.
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("tableKind");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("table") << 3 << "TABLE"
                               << ""
                               << "" << QStringList{"ALTER",      "DELETE", "INDEX", "INSERT",
                                                    "REFERENCES", "SELECT", "UPDATE"};
        QTest::newRow("table column") << 5 << "COLUMN"
                                      << "TABLE"
                                      << "" << QStringList{"INSERT", "REFERENCES", "UPDATE"};
        // The parent decides what a column offers: under a view REFERENCES is missing, under a
        // table it is there.
        QTest::newRow("view column") << 5 << "COLUMN"
                                     << "VIEW"
                                     << "" << QStringList{"INSERT", "UPDATE"};
        QTest::newRow("workspace") << 1 << "WORKSPACE"
                                   << ""
                                   << ""
                                   << QStringList{"ACCESS_WORKSPACE", "CREATE_WORKSPACE",
                                                  "ROLLBACK_WORKSPACE", "REMOVE_WORKSPACE",
                                                  "MERGE_WORKSPACE"};
        QTest::newRow("schema") << 1 << "SCHEMA"
                                << ""
                                << "" << QStringList{};
        QTest::newRow("queue") << 3 << "QUEUE"
                               << ""
                               << "" << QStringList{"ENQUEUE", "DEQUEUE"};
        QTest::newRow("java source") << 3 << "JAVA SOURCE"
                                     << ""
                                     << "" << QStringList{"EXECUTE"};
        // A synonym takes the privileges of the object it points to, so the target and not the
        // kind decides the list. The next row shows a target that offers none.
        QTest::newRow("synonym of a sequence") << 3 << "SYNONYM"
                                               << ""
                                               << "SEQUENCE" << QStringList{"ALTER", "SELECT"};
        QTest::newRow("synonym of a type") << 3 << "SYNONYM"
                                           << ""
                                           << "TYPE" << QStringList{};
        // The kind is the same as for a column, so only level 4 against level 5 tells the folder
        // from its columns. The folder must offer nothing.
        QTest::newRow("column folder") << 4 << "COLUMN"
                                       << ""
                                       << "" << QStringList{};
    }

    void browserPrivileges()
    {
        QFETCH(int, level);
        QFETCH(QString, kind);
        QFETCH(QString, tableKind);
        QFETCH(QString, target);
        QFETCH(QStringList, expected);
        // The order of the list is part of the check, not only its contents.
        QCOMPARE(objpriv::privileges(level, kind, tableKind, target), expected);
    }

    void browserRules()
    {
        QCOMPARE(objpriv::kindFolders().size(), 14);
        // A package body by itself brings up no folder. In the next line the first argument is 0
        // and a single name, EMP, is enough for the TABLE folder.
        QCOMPARE(objpriv::presentKinds(1, {QStringLiteral("PACKAGE BODY")}), QStringList{});
        QCOMPARE(objpriv::presentKinds(0, {QStringLiteral("EMP")}), QStringList{QStringLiteral("TABLE")});
        QCOMPARE(objpriv::stateIndex(0, QString(), true), 2);
        QCOMPARE(objpriv::stateIndex(1, QStringLiteral("SCHEMA"), false), 0);
        // Workspaces and queues give -1 although both have privileges to grant, so -1 must not be
        // read as "nothing to grant here".
        QCOMPARE(objpriv::stateIndex(1, QStringLiteral("WORKSPACE"), false), -1);
        QCOMPARE(objpriv::stateIndex(3, QStringLiteral("OBJECT TYPE"), false), 12);
        QCOMPARE(objpriv::stateIndex(3, QStringLiteral("QUEUE"), false), -1);
        QCOMPARE(objpriv::stateIndex(5, QStringLiteral("COLUMN"), false), 13);
        // The path alternates between names and folder captions, so the object is its third text
        // and not its last. The column SAL is not part of the target; in a grant it belongs to the
        // privilege, as in UPDATE(SAL).
        const objpriv::PrivilegeTarget column = objpriv::privilegeTarget(
            5, QStringLiteral("COLUMN"),
            {QStringLiteral("SCOTT"), QStringLiteral("テーブル"), QStringLiteral("EMP"),
             QStringLiteral("フィールド"), QStringLiteral("SAL")});
        QCOMPARE(column.owner, QStringLiteral("SCOTT"));
        QCOMPARE(column.object, QStringLiteral("EMP"));
        // A workspace stands at the top level, so its only text is the object and the owner stays
        // empty. That matches the ownerless workspace rows in the statement tests.
        const objpriv::PrivilegeTarget ws =
            objpriv::privilegeTarget(1, QStringLiteral("WORKSPACE"), {QStringLiteral("LIVE")});
        QCOMPARE(ws.owner, QString());
        QCOMPARE(ws.object, QStringLiteral("LIVE"));
        // Upper case sorts before lower case, by character code: Z is 0x5A and a is 0x61. A
        // comparison that ignored case would put alpha first.
        QVERIFY(objpriv::compareNameType({QStringLiteral("Zeta")}, {QStringLiteral("alpha")}) < 0);
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The .moc include below belongs
// to it: the Q_OBJECT class is defined in this source file, and its generated code has to be
// compiled in here.
QTEST_GUILESS_MAIN(TestUserRules)
#include "tst_userrules.moc"
