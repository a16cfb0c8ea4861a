// The security tree's rules without a tree: the image of each kind of node, what a
// double-click does and which popup a right click opens.

#include "browser/SecurityTreeRules.h"

#include <QtTest>

using namespace sectree;
using Designer = objcmd::DesignerKind;

Q_DECLARE_METATYPE(sectree::DblClick)

class TestSecurityTreeRules : public QObject
{
    Q_OBJECT

private slots:
    void stateIndex_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("remarks");
        QTest::addColumn<QString>("parentType");
        QTest::addColumn<bool>("open");
        QTest::addColumn<int>("image");
        const QString user = QStringLiteral("SCHEMA");
        const QString role = QStringLiteral("ROLE");
        QTest::newRow("root") << 0 << QString() << QString() << QString() << true << 0;
        QTest::newRow("open folder") << 1 << user << QString() << QString() << true << 1;
        QTest::newRow("closed folder") << 1 << role << QString() << QString() << false << 2;
        QTest::newRow("open grantee folder") << 3 << role << QString() << role << true << 1;
        QTest::newRow("closed grantee folder") << 3 << user << QString() << role << false << 2;
        QTest::newRow("locked user") << 2 << user << QStringLiteral("LOCKED") << user << false << 3;
        QTest::newRow("expired and locked user")
            << 2 << user << QStringLiteral("EXPIRED & LOCKED") << user << false << 3;
        QTest::newRow("locked for a time")
            << 2 << user << QStringLiteral("LOCKED(TIMED)") << user << false << 3;
        QTest::newRow("expired user") << 2 << user << QStringLiteral("EXPIRED") << user << false << 4;
        QTest::newRow("open user") << 2 << user << QStringLiteral("OPEN") << user << false << 4;
        QTest::newRow("user read without status") << 2 << user << QString() << user << false << 4;
        QTest::newRow("profile") << 2 << QStringLiteral("PROFILE") << QString() << QStringLiteral("PROFILE")
                                 << false << 5;
        QTest::newRow("role") << 2 << role << QString() << role << true << 6;
        QTest::newRow("placeholder") << 2 << QString() << QString() << user << false << -1;
        QTest::newRow("user granted a role") << 4 << QString() << QString() << user << false << 4;
        QTest::newRow("role granted a role") << 4 << QString() << QString() << role << false << 6;
        QTest::newRow("below the grantees") << 5 << role << QString() << QString() << false << -1;
    }

    void stateIndex()
    {
        QFETCH(int, level);
        QFETCH(QString, type);
        QFETCH(QString, remarks);
        QFETCH(QString, parentType);
        QFETCH(bool, open);
        QFETCH(int, image);
        QCOMPARE(sectree::stateIndex(level, type, remarks, parentType, open), image);
    }

    // Each security kind of the list opens its designer from its node.
    void everySecurityKindOfTheList()
    {
        for (int k = objkind::kSchemaObjectKindCount; k < objkind::kObjectKindCount; ++k) {
            const Designer kind = objkind::kindAt(k);
            const QString type = kind == Designer::User ? QStringLiteral("SCHEMA") : objkind::treeKind(kind);
            QVERIFY2(!folderCaption(type).isEmpty(), qPrintable(type));
            QCOMPARE(dblClickAction(ObjectLevel, type, false).designer, std::optional(kind));
            QVERIFY2(!popupFor(ObjectLevel, type).isEmpty(), qPrintable(type));
        }
    }

    void dblClick_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<DblClick>("expected");
        const DblClick toggle{DblClickAction::Toggle, std::nullopt, 0};
        QTest::newRow("root") << 0 << QString() << false << toggle;
        QTest::newRow("folder") << 1 << QStringLiteral("SCHEMA") << true << toggle;
        QTest::newRow("grantee folder") << 3 << QStringLiteral("ROLE") << false << toggle;
        QTest::newRow("grantee") << 4 << QString() << false << DblClick{};
        QTest::newRow("user edited") << 2 << QStringLiteral("SCHEMA") << false
                                     << DblClick{DblClickAction::OpenDesigner, Designer::User, 2};
        QTest::newRow("user on a read-only connection")
            << 2 << QStringLiteral("SCHEMA") << true
            << DblClick{DblClickAction::OpenDesigner, Designer::User, 3};
        QTest::newRow("role") << 2 << QStringLiteral("ROLE") << false
                              << DblClick{DblClickAction::OpenDesigner, Designer::Role, 2};
        QTest::newRow("profile read-only") << 2 << QStringLiteral("PROFILE") << true
                                           << DblClick{DblClickAction::OpenDesigner, Designer::Profile, 3};
        QTest::newRow("placeholder") << 2 << QString() << false << DblClick{};
    }

    void dblClick()
    {
        QFETCH(int, level);
        QFETCH(QString, type);
        QFETCH(bool, readOnly);
        QFETCH(DblClick, expected);
        QCOMPARE(dblClickAction(level, type, readOnly), expected);
    }

    void popup_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("popup");
        QTest::newRow("root") << 0 << QString() << QStringLiteral("dxSecurityPopup");
        QTest::newRow("users folder") << 1 << QStringLiteral("SCHEMA") << QStringLiteral("dxUserFPopup");
        QTest::newRow("roles folder") << 1 << QStringLiteral("ROLE") << QStringLiteral("dxRoleFPopup");
        QTest::newRow("profiles folder")
            << 1 << QStringLiteral("PROFILE") << QStringLiteral("dxProfileFPopup");
        QTest::newRow("user") << 2 << QStringLiteral("SCHEMA") << QStringLiteral("dxUserPopup");
        QTest::newRow("role") << 2 << QStringLiteral("ROLE") << QStringLiteral("dxRolePopup");
        QTest::newRow("profile") << 2 << QStringLiteral("PROFILE") << QStringLiteral("dxProfilePopup");
        QTest::newRow("grantee folder") << 3 << QStringLiteral("SCHEMA") << QString();
        QTest::newRow("grantee") << 4 << QString() << QString();
        QTest::newRow("unknown kind") << 2 << QStringLiteral("TABLE") << QString();
    }

    void popup()
    {
        QFETCH(int, level);
        QFETCH(QString, type);
        QFETCH(QString, popup);
        QCOMPARE(popupFor(level, type), popup);
    }
};

QTEST_GUILESS_MAIN(TestSecurityTreeRules)
#include "tst_securitytreerules.moc"
