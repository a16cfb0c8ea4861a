// The role designer's statements from its definition: the create form and the edit
// form in their orders and exact texts, the password only in what runs, and a
// statement that ran folded out of the next build.

#include "designers/security/RoleRules.h"

#include <QtTest>

using namespace RoleRules;

// Checks, by exact text, the SQL that a role definition turns into. A table of definitions goes
// through buildStatements, and the list it returns is compared with the expected statements and,
// where a row needs it, with the masked text previewText makes from the same list. The first entry
// is the CREATE or ALTER ROLE head, an empty string when an edited role needs no ALTER. A second
// test turns the list into save steps and folds statements that ran back into the definition.
// Declaring the metatype lets QTest carry a RoleDefinition as a data column.
Q_DECLARE_METATYPE(RoleRules::RoleDefinition)

namespace {

// Line breaks inside the expected blocks and between preview statements are CR LF, and the
// comparison is exact, so a bare LF in the built text would fail the test.
const QString kCrLf = QStringLiteral("\r\n");

// Sets the name and the form and leaves the other fields at their defaults. The first data row
// relies on this: a definition with a name alone must give NOT IDENTIFIED and no grants.
RoleDefinition named(const QString &name, bool edit = false)
{
    RoleDefinition d;
    d.name = name;
    d.editForm = edit;
    return d;
}

// Keeps the SQL texts in build order, so one comparison checks the wording, the count and the
// order of the statements together.
QStringList sqlOf(const QList<RoleStatement> &statements)
{
    QStringList out;
    for (const RoleStatement &s : statements)
        out << s.sql;
    return out;
}

} // namespace

class TestRoleRules : public QObject
{
    Q_OBJECT

private slots:
    void statements_data()
    {
        QTest::addColumn<RoleDefinition>("definition");
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("preview");

        QTest::newRow("create without grants")
            << named(QStringLiteral("R1")) << QStringList{QStringLiteral("CREATE ROLE R1 NOT IDENTIFIED")}
            << QStringLiteral("CREATE ROLE R1 NOT IDENTIFIED");
        {
            // A quoted name: quoted in the statements, a literal in the package calls.
            RoleDefinition d = named(QStringLiteral("\"r'x\""));
            // The create form writes the password without passwordEdited being set here; the edit
            // form below needs that flag.
            d.authentication = PasswordAuth;
            d.password = QStringLiteral("pw");
            // YES in the second field becomes WITH ADMIN OPTION. The last two fields hold the
            // state loaded from the database; empty ones mean a new grant.
            d.systemPrivileges = {{QStringLiteral("CREATE SESSION"), QStringLiteral("YES"), {}, {}}};
            // The four rows take four different paths: a plain GRANT, a DBMS_WM call, a dbms_aqadm
            // call and GRANT ... ON DIRECTORY. Their order here is also their order in the result.
            // The workspace name W'Q becomes the literal 'W''Q', since PL/SQL doubles a single
            // quote inside a literal.
            d.objectPrivileges = {{QStringLiteral("SELECT"),
                                   QStringLiteral("SCOTT"),
                                   QStringLiteral("EMP"),
                                   {},
                                   QStringLiteral("TABLE")},
                                  {QStringLiteral("ACCESS_WORKSPACE"),
                                   {},
                                   QStringLiteral("W'Q"),
                                   {},
                                   QStringLiteral("WORKSPACE")},
                                  {QStringLiteral("ENQUEUE"),
                                   QStringLiteral("SCOTT"),
                                   QStringLiteral("Q1"),
                                   {},
                                   QStringLiteral("QUEUE")},
                                  {QStringLiteral("READ"),
                                   QStringLiteral("SYS"),
                                   QStringLiteral("D1"),
                                   {},
                                   QStringLiteral("DIRECTORY"),
                                   true}};
            d.roles = {{QStringLiteral("R2"), QStringLiteral("NO"), {}, {}}};
            d.consumerGroups = {{QStringLiteral("LOW_GROUP"), {}}};
            // The grants shared by the statement list and the preview. The grantee is an
            // identifier in plain GRANTs, "r'x", but a string literal in the package calls,
            // 'r''x': the double quotes are dropped and the single quote is doubled.
            const QStringList tail{
                "GRANT CREATE SESSION TO \"r'x\" WITH ADMIN OPTION",
                "GRANT SELECT ON SCOTT.EMP TO \"r'x\"",
                "BEGIN" + kCrLf + "DBMS_WM.GrantWorkspacePriv('ACCESS_WORKSPACE', 'W''Q', 'r''x'); END;",
                "BEGIN" + kCrLf +
                    "dbms_aqadm.grant_queue_privilege(privilege=>'ENQUEUE', queue_name=>'SCOTT.Q1', "
                    "grantee=>'r''x'); COMMIT;" +
                    kCrLf + "END;",
                "GRANT READ ON DIRECTORY SYS.D1 TO \"r'x\"",
                "GRANT R2 TO \"r'x\"",
                "BEGIN " + kCrLf + "dbms_resource_manager_privs.grant_switch_consumer_group(" + kCrLf +
                    "grantee_name => 'r''x', " + kCrLf + "consumer_group => 'LOW_GROUP' " + kCrLf + ");" +
                    kCrLf + "END;"};
            // In the preview a plain statement gets a semicolon when another follows it, while a
            // block gets none because it already ends in END;. The last statement gets no
            // separator. The password pw is in the statement to run, but the preview shows eight
            // asterisks.
            QTest::newRow("create with every kind of grant")
                << d << QStringList{"CREATE ROLE \"r'x\" IDENTIFIED BY \"pw\""} + tail
                << "CREATE ROLE \"r'x\" IDENTIFIED BY \"********\";" + kCrLf + tail[0] + u';' + kCrLf +
                       tail[1] + u';' + kCrLf + tail[2] + kCrLf + tail[3] + kCrLf + tail[4] + u';' + kCrLf +
                       tail[5] + u';' + kCrLf + tail[6];
        }
        {
            // Names go through the designers' one quoting helper: a quote inside doubled.
            RoleDefinition d = named(QStringLiteral("r\"x"));
            // The granted role needs the same quoting as the created one: R"2 becomes "R""2".
            d.roles = {{QStringLiteral("R\"2"), QStringLiteral("NO"), {}, {}}};
            QTest::newRow("create: names holding a double quote")
                << d
                << QStringList{QStringLiteral("CREATE ROLE \"r\"\"x\" NOT IDENTIFIED"),
                               QStringLiteral("GRANT \"R\"\"2\" TO \"r\"\"x\"")}
                << "CREATE ROLE \"r\"\"x\" NOT IDENTIFIED;" + kCrLf + "GRANT \"R\"\"2\" TO \"r\"\"x\"";
        }
        {
            // Create-like: the loaded rows of the model role are granted too.
            RoleDefinition d = named(QStringLiteral("R3"));
            d.authentication = ExternalAuth;
            // The last two fields mark the privilege as already loaded without the ADMIN option,
            // equal to its present state. On the edit form an unchanged grant gives no statement,
            // but a new role has nothing yet, so the create form must write it.
            d.systemPrivileges = {{QStringLiteral("CREATE VIEW"), QStringLiteral("NO"), QStringLiteral("*"),
                                   QStringLiteral("NO")}};
            QTest::newRow("create-like writes loaded grants")
                << d
                << QStringList{QStringLiteral("CREATE ROLE R3 IDENTIFIED EXTERNALLY"),
                               QStringLiteral("GRANT CREATE VIEW TO R3")}
                << "CREATE ROLE R3 IDENTIFIED EXTERNALLY;" + kCrLf + "GRANT CREATE VIEW TO R3";
        }
        {
            RoleDefinition d = named(QStringLiteral("R1"), true);
            d.authentication = ExternalAuth;
            // With the loaded fields empty the privilege counts as new, so a GRANT follows the
            // ALTER. The ALTER comes from choosing external authentication while DefAttestation is
            // left at its default.
            d.systemPrivileges = {{QStringLiteral("CREATE VIEW"), QStringLiteral("NO"), {}, {}}};
            QTest::newRow("edit: external and a new privilege")
                << d
                << QStringList{QStringLiteral("ALTER ROLE R1 IDENTIFIED EXTERNALLY"),
                               QStringLiteral("GRANT CREATE VIEW TO R1")}
                << "ALTER ROLE R1 IDENTIFIED EXTERNALLY;" + kCrLf + "GRANT CREATE VIEW TO R1";
        }
        {
            // A grant moved out and back in is loaded again, the removal record blanked.
            RoleDefinition d = named(QStringLiteral("R1"), true);
            // Present and loaded ADMIN values are both NO, so this role needs neither a REVOKE nor
            // a GRANT.
            d.roles = {
                {QStringLiteral("R2"), QStringLiteral("NO"), QStringLiteral("*"), QStringLiteral("NO")}};
            // A blank removal record stays in the list and must be passed over; otherwise it would
            // give a REVOKE without a role name.
            d.DelRoles = {DelPrivsR{}};
            // The method equals the one loaded in DefAttestation and passwordEdited is not set, so
            // no ALTER is written, although the password field holds text. Writing one here would
            // make the asterisks the real password.
            d.authentication = PasswordAuth;
            d.DefAttestation = PasswordAuth;
            d.password = QStringLiteral("********");
            // No change still gives a list of one empty string, not an empty list, because the
            // head keeps its place at index 0.
            QTest::newRow("edit: changes that cancel out") << d << QStringList{QString()} << QString();
        }
        {
            RoleDefinition d = named(QStringLiteral("R1"), true);
            d.authentication = PasswordAuth;
            d.DefAttestation = PasswordAuth;
            // The method is the same before and after, so this flag alone is what calls for the
            // ALTER.
            d.passwordEdited = true;
            d.password = QStringLiteral("new");
            QTest::newRow("edit: a typed password")
                << d << QStringList{QStringLiteral("ALTER ROLE R1 IDENTIFIED BY \"new\"")}
                << QStringLiteral("ALTER ROLE R1 IDENTIFIED BY \"********\"");
        }
        {
            RoleDefinition d = named(QStringLiteral("R1"), true);
            // The second field is the present ADMIN state and the fourth the loaded one: R2 goes
            // from NO to YES, R3 from YES to NO. Both directions are written as a REVOKE followed
            // by a fresh GRANT, since in Oracle a plain GRANT does not take the ADMIN option away.
            d.roles = {
                {QStringLiteral("R2"), QStringLiteral("YES"), QStringLiteral("*"), QStringLiteral("NO")},
                {QStringLiteral("R3"), QStringLiteral("NO"), QStringLiteral("*"), QStringLiteral("YES")}};
            d.systemPrivileges = {{QStringLiteral("CREATE TABLE"), QStringLiteral("YES"), QStringLiteral("*"),
                                   QStringLiteral("NO")}};
            // System privileges come before roles whatever order the fields were filled in. The
            // preview passes over the empty head, so it starts with the first REVOKE and not with
            // a stray semicolon.
            QTest::newRow("edit: ADMIN option ticked and unticked")
                << d
                << QStringList{QString(),
                               QStringLiteral("REVOKE CREATE TABLE FROM R1"),
                               QStringLiteral("GRANT CREATE TABLE TO R1 WITH ADMIN OPTION"),
                               QStringLiteral("REVOKE R2 FROM R1"),
                               QStringLiteral("GRANT R2 TO R1 WITH ADMIN OPTION"),
                               QStringLiteral("REVOKE R3 FROM R1"),
                               QStringLiteral("GRANT R3 TO R1")}
                << "REVOKE CREATE TABLE FROM R1;" + kCrLf + "GRANT CREATE TABLE TO R1 WITH ADMIN OPTION;" +
                       kCrLf + "REVOKE R2 FROM R1;" + kCrLf + "GRANT R2 TO R1 WITH ADMIN OPTION;" + kCrLf +
                       "REVOKE R3 FROM R1;" + kCrLf + "GRANT R3 TO R1";
        }
        {
            RoleDefinition d = named(QStringLiteral("R1"), true);
            // Object privileges are revoked in list order, with the same four paths as the grants;
            // the blank record at the end must add nothing.
            d.DelObjPrivs = {{QStringLiteral("ACCESS_WORKSPACE"),
                              {},
                              QStringLiteral("W'Q"),
                              QStringLiteral("*"),
                              QStringLiteral("WORKSPACE")},
                             {QStringLiteral("DEQUEUE"), QStringLiteral("SCOTT"), QStringLiteral("Q1"),
                              QStringLiteral("*"), QStringLiteral("QUEUE")},
                             {QStringLiteral("SELECT"), QStringLiteral("SCOTT"), QStringLiteral("EMP"),
                              QStringLiteral("*"), QStringLiteral("TABLE")},
                             {QStringLiteral("READ"), QStringLiteral("SYS"), QStringLiteral("D1"),
                              QStringLiteral("*"), QStringLiteral("DIRECTORY"), true},
                             DelObjPrivsR{}};
            d.DelSysPrivs = {{QStringLiteral("CREATE VIEW"), QStringLiteral("*"), QStringLiteral("NO")}};
            // CONNECT is a reserved word in Oracle, so it is expected in double quotes, whereas R1
            // stays bare.
            d.DelRoles = {{QStringLiteral("CONNECT"), QStringLiteral("*"), QStringLiteral("NO")}};
            d.DelConsumers = {{QStringLiteral("LOW_GROUP"), QStringLiteral("*")}};
            // The result follows a fixed order: system privileges, object privileges, roles, then
            // consumer groups.
            QTest::newRow("edit: revokes in their order")
                << d
                << QStringList{QString(),
                               QStringLiteral("REVOKE CREATE VIEW FROM R1"),
                               "BEGIN" + kCrLf +
                                   "DBMS_WM.RevokeWorkspacePriv('ACCESS_WORKSPACE', 'W''Q', 'R1'); " + kCrLf +
                                   "END;",
                               "BEGIN" + kCrLf +
                                   "dbms_aqadm.revoke_queue_privilege(privilege=>'DEQUEUE', "
                                   "queue_name=>'SCOTT.Q1', grantee=>'R1');COMMIT;" +
                                   kCrLf + "END;",
                               QStringLiteral("REVOKE SELECT ON SCOTT.EMP FROM R1"),
                               QStringLiteral("REVOKE READ ON DIRECTORY SYS.D1 FROM R1"),
                               QStringLiteral("REVOKE \"CONNECT\" FROM R1"),
                               "BEGIN " + kCrLf +
                                   "dbms_resource_manager_privs.revoke_switch_consumer_group(" + kCrLf +
                                   "revokee_name => 'R1', " + kCrLf + "consumer_group => 'LOW_GROUP' " +
                                   kCrLf + ");" + kCrLf + "END;"}
                << QString();
        }
    }

    void statements()
    {
        QFETCH(RoleDefinition, definition);
        QFETCH(QStringList, statements);
        QFETCH(QString, preview);
        const QList<RoleStatement> built = buildStatements(definition);
        QCOMPARE(sqlOf(built), statements);
        // An empty preview column means that the row does not check the preview. The exception is
        // the row whose list is a single empty head, where the empty preview is itself the
        // expected result.
        if (!preview.isEmpty() || statements == QStringList{QString()})
            QCOMPARE(previewText(built), preview);
    }

    // The steps a save runs: CREATE ROLE creates the object, an empty head is left out.
    void saveStepsAndFolding()
    {
        RoleDefinition d = named(QStringLiteral("R9"));
        d.roles = {{QStringLiteral("R2"), QStringLiteral("NO"), {}, {}}};
        d.systemPrivileges = {{QStringLiteral("CREATE VIEW"), QStringLiteral("NO"), {}, {}}};
        // This list is kept because foldStatement is given the statements as they were built,
        // while d changes under it.
        QList<RoleStatement> built = buildStatements(d);
        const DesignerSteps steps = saveSteps(built);
        // One step for CREATE ROLE, one for the system privilege and one for the role grant.
        QCOMPARE(steps.size(), 3);
        QVERIFY(steps[0].createsObject);
        QVERIFY(!steps[1].createsObject);
        // CREATE ROLE and the system grant ran; the role grant failed.
        foldStatement(d, built[0]);
        // Folding records the grant in d as done. Without it, a second save after the failure
        // would run CREATE ROLE and this GRANT again.
        foldStatement(d, built[1]);
        // The head is now empty, as on the edit form, and the grant that failed is still to be
        // run. The brackets around the list keep its commas from splitting the macro's arguments.
        QCOMPARE(sqlOf(buildStatements(d)), (QStringList{QString(), QStringLiteral("GRANT R2 TO R9")}));
        // Two statements give one step, since the empty head has nothing to run.
        QCOMPARE(saveSteps(buildStatements(d)).size(), 1);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestRoleRules)
#include "tst_rolerules.moc"
