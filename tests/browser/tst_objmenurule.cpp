// Which object and security commands fit the focused node, as the rule decides it
// before the main window's own check for an operation.

#include "browser/ObjMenuRule.h"
#include "core/ObjectKinds.h"

#include <QtTest>

using ObjMenuRule::Inputs;

Q_DECLARE_METATYPE(ObjMenuRule::Inputs)

namespace {

Inputs objectNode(int level, const char *kind, bool readOnly, int version = 19)
{
    Inputs in;
    in.page = 0;
    in.level = level;
    in.kind = QString::fromLatin1(kind);
    in.readOnly = readOnly;
    in.serverMajorVersion = version;
    return in;
}

Inputs securityNode(int level, const char *type, const QString &remarks, bool readOnly, int nodes = 12)
{
    Inputs in;
    in.page = 1;
    in.readOnly = readOnly;
    in.serverMajorVersion = 19;
    in.securityNodeCount = nodes;
    in.securityLevel = level;
    in.securityType = QString::fromLatin1(type);
    in.securityRemarks = remarks;
    return in;
}

QStringList names(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *n : list)
        out << QString::fromLatin1(n);
    return out;
}

const char *const kSubmenus[] = {"dxObjTable",   "dxObjIndex",   "dxObjSequence", "dxObjView",
                                 "dxObjSynonym", "dxObjFunc",    "dxObjProc",     "dxObjTrigger",
                                 "dxObjPkg",     "dxObjPkgBody", "dxObjVArray",   "dxObjNestTbl",
                                 "dxObjUType",   "dxObjCluster", "dxObjDbLink"};

} // namespace

class TestObjMenuRule : public QObject
{
    Q_OBJECT

private slots:
    void commandSet()
    {
        const QStringList all = ObjMenuRule::commandNames();
        QCOMPARE(all.size(), 229);
        QCOMPARE(QSet<QString>(all.begin(), all.end()).size(), 229);
        // Other items of the menus are not the rule's.
        for (const char *other : {"dxRefTableIdx", "dxRefresh", "dxObject", "dxSecurity"})
            QVERIFY2(!all.contains(QLatin1String(other)), other);
    }

    // A kind of the list without its group would leave its nodes without commands; the
    // security tree names users "SCHEMA".
    void everyKindOfTheListHasItsCommands()
    {
        for (int k = 0; k < objkind::kObjectKindCount; ++k) {
            const objkind::ObjectKind kind = objkind::kindAt(k);
            for (const QString &treeKind : objkind::treeKinds(kind)) {
                const QByteArray type =
                    kind == objkind::ObjectKind::User ? QByteArray("SCHEMA") : treeKind.toLatin1();
                const Inputs in = objkind::isSecurityKind(kind) ? securityNode(2, type.constData(), {}, false)
                                                                : objectNode(2, type.constData(), false);
                QVERIFY2(!ObjMenuRule::enabledCommands(in).isEmpty(), type.constData());
            }
        }
    }

    void rule_data()
    {
        QTest::addColumn<Inputs>("inputs");
        QTest::addColumn<QStringList>("on");
        QTest::addColumn<QStringList>("off");
        // When set, "on" is the whole enabled set.
        QTest::addColumn<bool>("exact");

        QStringList submenus;
        for (const char *s : kSubmenus)
            submenus << QString::fromLatin1(s);

        // ---- schema nodes ----
        QTest::newRow("read-only schema: sub-menus and the blank sheet")
            << objectNode(0, "", true) << (QStringList(submenus) << QStringLiteral("dxTeigiBlank"))
            << QStringList() << true;
        QStringList writableSchema = submenus;
        for (const char *st : {"Table", "Index", "Sequence", "View", "Synonym", "Func", "Proc", "Trigger",
                               "Pkg", "PkgBody", "VArray", "NestTbl", "UType", "Cluster", "DbLink"})
            writableSchema << QStringLiteral("dxNew") + QLatin1String(st)
                           << QStringLiteral("dxCreate") + QLatin1String(st);
        writableSchema << QStringLiteral("dxTeigiBlank");
        QTest::newRow("writable schema: also New and Create of every kind")
            << objectNode(0, "", false) << writableSchema << QStringList() << true;

        // ---- kind folders ----
        QTest::newRow("read-only table folder")
            << objectNode(1, "TABLE", true)
            << names({"dxObjTable", "dxSaveTblName", "dxDdlTable", "dxTableTeigi", "dxTeigiBlank"})
            << QStringList() << true;
        QTest::newRow("writable table folder")
            << objectNode(1, "TABLE", false)
            << names({"dxObjTable", "dxNewTable", "dxSaveTblName", "dxDdlTable", "dxAnalyzeTable",
                      "dxTableTeigi", "dxTeigiBlank"})
            << QStringList() << true;
        QTest::newRow("writable index folder: statistics, rebuild and usage")
            << objectNode(1, "INDEX", false)
            << names({"dxObjIndex", "dxNewIndex", "dxSaveIdxName", "dxDdlIndex", "dxAnalyzeIndex",
                      "dxRebuildIndex", "dxIndexMonitoring"})
            << QStringList() << true;
        QTest::newRow("read-only index folder")
            << objectNode(1, "INDEX", true) << names({"dxObjIndex", "dxSaveIdxName", "dxDdlIndex"})
            << QStringList() << true;
        QTest::newRow("writable package body folder compiles")
            << objectNode(1, "PACKAGE BODY", false)
            << names(
                   {"dxObjPkgBody", "dxNewPkgBody", "dxSavePkgBodyName", "dxDdlPkgBody", "dxCompilePkgBody"})
            << QStringList() << true;
        QTest::newRow("read-only view folder does not compile")
            << objectNode(1, "VIEW", true) << names({"dxObjView", "dxSaveViewName", "dxDdlView"})
            << QStringList() << true;

        // ---- objects ----
        QTest::newRow("read-only table: what only reads")
            << objectNode(2, "TABLE", true)
            << names({"dxObjTable", "dxRefTable", "dxCopyNTable", "dxDependencyTable", "dxSaveTblName",
                      "dxDdlTable", "dxAddCondition", "dxOpenAll", "dxTblExpand", "dxCopyFieldName",
                      "dxDataManage", "dxTableExport", "dxExportDmp", "dxTableTeigi", "dxTeigiBlank"})
            << names({"dxTableImport", "dxTruncateTbl", "dxLikeTable", "dxEditTable", "dxDelTable",
                      "dxChgTableName", "dxNewTable", "dxCreateTable", "dxAnalyzeTable", "dxTblIdxMonitoring",
                      "dxConstEffective", "dxConstInvalidity"})
            << true;
        QTest::newRow("writable table: the group but Create")
            << objectNode(2, "TABLE", false)
            << names({"dxNewTable", "dxLikeTable", "dxEditTable", "dxDelTable", "dxChgTableName",
                      "dxTruncateTbl", "dxTableImport", "dxTblIdxMonitoring", "dxConstEffective",
                      "dxConstInvalidity", "dxAnalyzeTable", "dxTeigiBlank"})
            << names({"dxCreateTable", "dxObjIndex", "dxRefIndex", "dxViewExecute"}) << false;
        QTest::newRow("read-only view")
            << objectNode(2, "VIEW", true)
            << names({"dxObjView", "dxRefView", "dxCopyNView", "dxDependencyView", "dxSaveViewName",
                      "dxDdlView", "dxViewExecute", "dxViewCondition", "dxCopyVFieldName"})
            << QStringList() << true;
        QTest::newRow("writable function: compile and debug")
            << objectNode(2, "FUNCTION", false)
            << names({"dxObjFunc", "dxNewFunc", "dxLikeFunc", "dxEditFunc", "dxRefFunc", "dxDelFunc",
                      "dxCopyNFunc", "dxCompileFunc", "dxDebugFunc", "dxDependencyFunc", "dxSaveFuncName",
                      "dxDdlFunc"})
            << QStringList() << true;
        QTest::newRow("read-only procedure neither compiles nor debugs")
            << objectNode(2, "PROCEDURE", true)
            << names({"dxObjProc", "dxRefProc", "dxCopyNProc", "dxDependencyProc", "dxSaveProcName",
                      "dxDdlProc"})
            << QStringList() << true;
        QTest::newRow("writable synonym has no edit")
            << objectNode(2, "SYNONYM", false)
            << names({"dxObjSynonym", "dxNewSynonym", "dxLikeSynonym", "dxRefSynonym", "dxDelSynonym",
                      "dxCopyNSynonym", "dxDependencySynonym", "dxSaveSynonymName", "dxDdlSynonym"})
            << QStringList() << true;

        // ---- release 8: no index usage anywhere ----
        QTest::newRow("release 8 index folder")
            << objectNode(1, "INDEX", false, 8) << names({"dxAnalyzeIndex", "dxRebuildIndex"})
            << names({"dxIndexMonitoring"}) << false;
        QTest::newRow("release 8 index")
            << objectNode(2, "INDEX", false, 8) << names({"dxChgIndexName", "dxRebuildIndex"})
            << names({"dxIndexMonitoring"}) << false;
        QTest::newRow("release 8 table")
            << objectNode(2, "TABLE", false, 8) << names({"dxAnalyzeTable", "dxTruncateTbl"})
            << names({"dxTblIdxMonitoring"}) << false;
        QTest::newRow("release 9 index")
            << objectNode(2, "INDEX", false, 9) << names({"dxIndexMonitoring"}) << QStringList() << false;

        // ---- a table's sub-folders and their entries ----
        QTest::newRow("column under a table")
            << objectNode(4, "COLUMN", false) << QStringList() << QStringList() << true;
        QTest::newRow("index under a table")
            << objectNode(4, "INDEX", false) << QStringList() << QStringList() << true;
        QTest::newRow("index folder under a table")
            << objectNode(3, "INDEX", false) << QStringList() << QStringList() << true;
        QTest::newRow("no node") << objectNode(-1, "", false) << QStringList() << QStringList() << true;
        QTest::newRow("folder of an unknown kind")
            << objectNode(1, "COLUMN", false) << QStringList() << QStringList() << true;

        // ---- the security page ----
        QTest::newRow("empty security tree")
            << securityNode(0, "", QString(), false, 0) << QStringList() << QStringList() << true;
        QTest::newRow("read-only security root")
            << securityNode(0, "", QString(), true) << names({"dxUser", "dxRole", "dxProfile"})
            << QStringList() << true;
        QTest::newRow("writable security root")
            << securityNode(0, "", QString(), false)
            << names({"dxUser", "dxRole", "dxProfile", "dxNewUser", "dxCreateUser", "dxNewRole",
                      "dxCreateRole", "dxNewProfile", "dxCreateProfile"})
            << QStringList() << true;
        QTest::newRow("writable role folder")
            << securityNode(1, "ROLE", QString(), false)
            << names({"dxRole", "dxNewRole", "dxSaveRoleName", "dxDdlRole"}) << QStringList() << true;
        QTest::newRow("read-only user folder")
            << securityNode(1, "SCHEMA", QString(), true) << names({"dxUser", "dxSaveUserName", "dxDdlUser"})
            << QStringList() << true;
        QTest::newRow("EXPIRED & LOCKED user")
            << securityNode(2, "SCHEMA", QStringLiteral("EXPIRED & LOCKED"), false)
            << names({"dxUser", "dxNewUser", "dxLikeUser", "dxEditUser", "dxRefUser", "dxDelUser",
                      "dxDependencyUser", "dxSaveUserName", "dxDdlUser", "dxLockOff", "dxUserTeigi"})
            << QStringList() << true;
        QTest::newRow("open user") << securityNode(2, "SCHEMA", QStringLiteral("OPEN"), false)
                                   << names({"dxLockOn", "dxPassInvalidity"})
                                   << names({"dxLockOff", "dxCreateUser"}) << false;
        QTest::newRow("timed lock") << securityNode(2, "SCHEMA", QStringLiteral("LOCKED(TIMED)"), false)
                                    << names({"dxLockOff", "dxPassInvalidity"}) << names({"dxLockOn"})
                                    << false;
        QTest::newRow("read-only locked user") << securityNode(2, "SCHEMA", QStringLiteral("LOCKED"), true)
                                               << names({"dxUser", "dxRefUser", "dxDependencyUser",
                                                         "dxSaveUserName", "dxDdlUser", "dxUserTeigi"})
                                               << QStringList() << true;
        QTest::newRow("writable role has no dependency command")
            << securityNode(2, "ROLE", QString(), false)
            << names({"dxRole", "dxNewRole", "dxLikeRole", "dxEditRole", "dxRefRole", "dxDelRole",
                      "dxSaveRoleName", "dxDdlRole"})
            << QStringList() << true;
        QTest::newRow("read-only profile") << securityNode(2, "PROFILE", QString(), true)
                                           << names({"dxProfile", "dxRefProfile", "dxDependencyProfile",
                                                     "dxSaveProfileName", "dxDdlProfile"})
                                           << QStringList() << true;
        QTest::newRow("grantee under a role")
            << securityNode(4, "SCHEMA", QString(), false) << QStringList() << QStringList() << true;
        QTest::newRow("security node of no known kind")
            << securityNode(2, "GRANTEE", QString(), false) << QStringList() << QStringList() << true;

        // The object tree's focus does not count on the security page, nor on another.
        Inputs securityPageWithObjectFocus = securityNode(0, "", QString(), false, 0);
        securityPageWithObjectFocus.level = 0;
        QTest::newRow("security page ignores the object tree")
            << securityPageWithObjectFocus << QStringList() << QStringList() << true;
        Inputs otherPage = objectNode(0, "", false);
        otherPage.page = 2;
        QTest::newRow("other page") << otherPage << QStringList() << QStringList() << true;
    }

    void rule()
    {
        QFETCH(Inputs, inputs);
        QFETCH(QStringList, on);
        QFETCH(QStringList, off);
        QFETCH(bool, exact);

        const QSet<QString> enabled = ObjMenuRule::enabledCommands(inputs);
        const QStringList all = ObjMenuRule::commandNames();
        for (const QString &name : enabled)
            QVERIFY2(all.contains(name), qPrintable(name + QStringLiteral(" is not one of the 229")));
        for (const QString &name : std::as_const(on))
            QVERIFY2(enabled.contains(name), qPrintable(name + QStringLiteral(" should be enabled")));
        for (const QString &name : std::as_const(off))
            QVERIFY2(!enabled.contains(name), qPrintable(name + QStringLiteral(" should be disabled")));
        if (exact) {
            QStringList got(enabled.begin(), enabled.end());
            QStringList expected = on;
            got.sort();
            expected.sort();
            QCOMPARE(got, expected);
        }
    }
};

QTEST_GUILESS_MAIN(TestObjMenuRule)
#include "tst_objmenurule.moc"
