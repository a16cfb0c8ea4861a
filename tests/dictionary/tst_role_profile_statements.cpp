// The role and profile designers' dictionary statements exactly as they reach the
// database.

#include "dictionary/RoleProfileStatements.h"

#include <QtTest>

// Sets the texts built for roles and profiles against written-out statements, one row for each.
// These functions return plain text that reads DBA_ views, so there is no ALL_ form to compare.
// The name O'Q in the rows after the first shows the quote doubled inside the literal.
class TestRoleProfileStatements : public QObject
{
    Q_OBJECT

private slots:
    void statements_data()
    {
        QTest::addColumn<QString>("built");
        QTest::addColumn<QString>("expected");
        const QString n = QStringLiteral("O'Q");
        // An empty name leaves nothing out, so the WHERE clause disappears; the next row passes
        // O'Q and gets ROLE <> 'O''Q'.
        QTest::newRow("all roles") << dict::roleListWithout(QString())
                                   << "SELECT ROLE FROM DBA_ROLES ORDER BY ROLE ";
        QTest::newRow("roles but the edited one")
            << dict::roleListWithout(n) << "SELECT ROLE FROM DBA_ROLES WHERE ROLE <> 'O''Q' ORDER BY ROLE ";
        QTest::newRow("password required") << dict::rolePasswordRequired(n)
                                           << "SELECT PASSWORD_REQUIRED FROM DBA_ROLES WHERE ROLE = 'O''Q' ";
        QTest::newRow("limits") << dict::profileLimits(n)
                                << "SELECT RESOURCE_NAME, LIMIT FROM DBA_PROFILES WHERE PROFILE = 'O''Q' ";
        QTest::newRow("profile named")
            << dict::profileNamed(n) << "SELECT PROFILE FROM DBA_PROFILES WHERE PROFILE = 'O''Q' ";
    }

    void statements()
    {
        QFETCH(QString, built);
        QFETCH(QString, expected);
        QCOMPARE(built, expected);
    }
};

QTEST_GUILESS_MAIN(TestRoleProfileStatements)
#include "tst_role_profile_statements.moc"
