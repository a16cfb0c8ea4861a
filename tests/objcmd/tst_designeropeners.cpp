// The designer openers on the embedded engine: which focused nodes and users they
// refuse (nothing created, EditorMode unchanged), what they hand over to the
// designer, the captions, the silent ALL_ fallback, and the index reference from a
// table's index folder, whose index may belong to another schema.

#include "../browser/TreeNodes.h"
#include "../worksheet/WorksheetFixture.h"
#include "TestDesigners.h"

#include <QtTest>

using namespace worksheettest;
using designertest::Seen;
using objcmd::DesignerKind;

namespace {

const QString kSequenceFolder = QStringLiteral("順序");

} // namespace

class TestDesignerOpeners : public QObject, private WorksheetTestState
{
    Q_OBJECT

private:
    std::unique_ptr<OraSession> m_scott;
    Seen m_seen;

    void run(OraSession &s, const QString &sql) { s.executeDirect(sql); }

    // SCOTT's root with a loaded sequence folder holding the names given.
    QTreeWidgetItem *sequenceFolder(TfmSQLChild *ws, const QStringList &names)
    {
        QTreeWidgetItem *root = treenodes::emptiedRoot(ws, QStringLiteral("SCOTT"));
        if (!root)
            return nullptr;
        QTreeWidgetItem *folder =
            treenodes::node(root, kSequenceFolder, kSequenceFolder, QStringLiteral("SEQUENCE"));
        for (const QString &name : names)
            treenodes::object(folder, name, QStringLiteral("SEQUENCE"));
        root->setExpanded(true);
        folder->setExpanded(true);
        return folder;
    }

    void focus(TfmSQLChild *ws, QTreeWidgetItem *node)
    {
        ws->dxObjTree->setCurrentItem(node);
        ws->GetSelectedObject();
    }

    // Records the caption of the designer the opener shows and closes it.
    void closeWhenShown(DesignerKind kind)
    {
        designertest::whenShown(kind, [this](designertest::TestDesigner *d) {
            m_seen.caption = d->windowTitle();
            d->close();
        });
    }

private slots:
    void initTestCase()
    {
        recordBoxes(&m_boxes);
        m_shell = std::make_unique<Shell>();
        m_sid = newDatabaseWithScott();
        m_system = session(m_sid, QStringLiteral("system"), QStringLiteral("manager"));
        run(*m_system, QStringLiteral("CREATE USER adams IDENTIFIED BY wood"));
        run(*m_system, QStringLiteral("GRANT CONNECT, RESOURCE TO adams"));
        m_scott = session(m_sid, QStringLiteral("scott"), QStringLiteral("tiger"));
        run(*m_scott, QStringLiteral("CREATE SEQUENCE SEQ1"));
        run(*m_scott, QStringLiteral("CREATE TABLE EMP (EMPNO NUMBER(4) PRIMARY KEY, ENAME VARCHAR2(10))"));
        for (DesignerKind kind : {DesignerKind::Sequence, DesignerKind::User, DesignerKind::Role,
                                  DesignerKind::Profile, DesignerKind::Index, DesignerKind::Type})
            designertest::registerTestDesigner(kind, &m_seen, DesignerFrame{});
    }

    void init()
    {
        m_seen = Seen();
        m_boxes.clear();
    }

    void cleanup()
    {
        designertest::stopWatching();
        closeCaseWorksheet();
    }

    void cleanupTestCase()
    {
        m_scott.reset();
        releaseShell();
    }

    // What each refusal shows; it creates nothing and leaves EditorMode alone.
    void refusals_data()
    {
        QTest::addColumn<QString>("focused"); // "folder", "root", "SEQ2" (dropped) or "" (none)
        QTest::addColumn<int>("opener");      // 0 sequence, 1 user, 2 role
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("box");
        QTest::newRow("edit on a kind folder") << "folder" << 0 << 2 << QString();
        QTest::newRow("reference on a schema") << "root" << 0 << 3 << QString();
        QTest::newRow("create-like on nothing") << "" << 0 << 1 << QString();
        QTest::newRow("dropped by another session")
            << "SEQ2" << 0 << 2 << QStringLiteral("順序\"SCOTT\".\"SEQ2\"は存在しません。");
        QTest::newRow("user opener, create, no dictionary right")
            << "" << 1 << 0 << QStringLiteral("ディクショナリ参照権限が不足しています。");
        QTest::newRow("role opener, create, no dictionary right")
            << "" << 2 << 0 << QStringLiteral("ディクショナリ参照権限が不足しています。");
    }
    void refusals()
    {
        QFETCH(QString, focused);
        QFETCH(int, opener);
        QFETCH(int, mode);
        QFETCH(QString, box);
        run(*m_scott, QStringLiteral("CREATE SEQUENCE SEQ2"));
        m_ws = openWorksheet(m_sid, QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        QVERIFY(m_ws);
        QTreeWidgetItem *folder = sequenceFolder(m_ws, {QStringLiteral("SEQ1"), QStringLiteral("SEQ2")});
        QVERIFY(folder);
        if (focused == QLatin1String("folder"))
            focus(m_ws, folder);
        else if (focused == QLatin1String("root"))
            focus(m_ws, folder->parent());
        else if (focused == QLatin1String("SEQ2"))
            focus(m_ws, folder->child(1));
        else
            m_ws->dxObjTree->setCurrentItem(nullptr);
        // The tree was loaded before the other session dropped it.
        run(*m_scott, QStringLiteral("DROP SEQUENCE SEQ2"));
        // A designer that opens by mistake is closed, so that the case fails rather than hangs.
        closeWhenShown(opener == 0   ? DesignerKind::Sequence
                       : opener == 1 ? DesignerKind::User
                                     : DesignerKind::Role);
        m_ws->EditorMode = 7;
        m_boxes.clear();

        if (opener == 0)
            m_ws->OpenSequenceEditor(mode);
        else if (opener == 1)
            m_ws->OpenUserEditor(mode);
        else
            m_ws->OpenRoleEditor(mode);

        QCOMPARE(m_seen.created, 0);
        QCOMPARE(m_ws->EditorMode, 7);
        QCOMPARE(m_boxes, box.isEmpty() ? QStringList() : QStringList{box});
    }

    // SCOTT may not read the DBA_ views: the opener checks through the ALL_ views and
    // says nothing about it.
    void opensThroughAllViewsSilently()
    {
        bool dbaRefused = false;
        try {
            scalar(*m_scott, QStringLiteral("SELECT COUNT(*) FROM DBA_SEQUENCES"));
        } catch (const std::exception &) {
            dbaRefused = true;
        }
        QVERIFY(dbaRefused);
        m_ws = openWorksheet(m_sid, QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        QVERIFY(m_ws);
        QTreeWidgetItem *folder = sequenceFolder(m_ws, {QStringLiteral("SEQ1")});
        focus(m_ws, folder->child(0));
        closeWhenShown(DesignerKind::Sequence);

        m_ws->OpenSequenceEditor(2);

        QCOMPARE(m_boxes, QStringList());
        QCOMPARE(m_seen.created, 1);
        QCOMPARE(m_seen.mode, 2);
        QCOMPARE(m_seen.schema, QStringLiteral("SCOTT"));
        QCOMPARE(m_seen.object, QStringLiteral("SEQ1"));
        QCOMPARE(m_seen.caption, QStringLiteral("順序 - 編集"));
        QCOMPARE(m_ws->EditorMode, 2);
        QVERIFY(!designerGlobal(DesignerKind::Sequence));
    }

    // Create modes need no node and no existence query; the profile opener asks for no
    // dictionary right; the type opener's kind word follows TypeKind.
    void createCaptions_data()
    {
        QTest::addColumn<int>("opener"); // 0 profile, 1 type, 2 sequence
        QTest::addColumn<int>("typeKind");
        QTest::addColumn<QString>("caption");
        QTest::newRow("profile") << 0 << 0 << QStringLiteral("プロファイル - 作成");
        QTest::newRow("nested table type") << 1 << 1 << QStringLiteral("ネストしたテーブル型 - 作成");
        QTest::newRow("object type") << 1 << 2 << QStringLiteral("オブジェクト型 - 作成");
        QTest::newRow("sequence") << 2 << 0 << QStringLiteral("順序 - 作成");
    }
    void createCaptions()
    {
        QFETCH(int, opener);
        QFETCH(int, typeKind);
        QFETCH(QString, caption);
        m_ws = openWorksheet(m_sid, QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        QVERIFY(m_ws);
        m_ws->dxObjTree->setCurrentItem(nullptr);
        m_ws->TypeKind = typeKind;
        const DesignerKind kind = opener == 0   ? DesignerKind::Profile
                                  : opener == 1 ? DesignerKind::Type
                                                : DesignerKind::Sequence;
        closeWhenShown(kind);

        if (opener == 0)
            m_ws->OpenProfileEditor(0);
        else if (opener == 1)
            m_ws->OpenTypeEditor(0);
        else
            m_ws->OpenSequenceEditor(0);

        QCOMPARE(m_boxes, QStringList());
        QCOMPARE(m_seen.created, 1);
        QCOMPARE(m_seen.caption, caption);
        QCOMPARE(m_seen.mode, 0);
    }

    // A kind without a registered designer opens nothing and writes nothing.
    void unregisteredKindDoesNothing()
    {
        m_ws = openWorksheet(m_sid, QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        QVERIFY(m_ws);
        QVERIFY(!objcmd::hasDesigner(DesignerKind::Cluster));
        m_ws->EditorMode = 7;
        m_ws->OpenClusterEditor(0);
        QCOMPARE(m_ws->EditorMode, 7);
        QCOMPARE(m_boxes, QStringList());
    }

    // The index chosen in a table's index folder is opened under its own owner; the
    // table's schema and name come back afterwards, also when the index had gone.
    void indexOfTable()
    {
        run(*m_system, QStringLiteral("CREATE INDEX ADAMS.EMP_IX ON SCOTT.EMP (ENAME)"));
        m_ws = openWorksheet(m_sid, QStringLiteral("SYSTEM"), QStringLiteral("manager"));
        QVERIFY(m_ws);
        QTreeWidgetItem *root = treenodes::emptiedRoot(m_ws, QStringLiteral("SCOTT"));
        QVERIFY(root);
        QTreeWidgetItem *tables = treenodes::node(root, QStringLiteral("テーブル"),
                                                  QStringLiteral("テーブル"), QStringLiteral("TABLE"));
        QTreeWidgetItem *emp = treenodes::object(tables, QStringLiteral("EMP"), QStringLiteral("TABLE"));
        QTreeWidgetItem *branch = treenodes::node(emp, QStringLiteral("インデックス"),
                                                  QStringLiteral("インデックス"), QStringLiteral("INDEX"));
        QTreeWidgetItem *index = treenodes::object(branch, QStringLiteral("EMP_IX"), QStringLiteral("INDEX"));
        index->setText(TfmSQLChild::dxObjRemarks2, QStringLiteral("ADAMS"));
        root->setExpanded(true);
        tables->setExpanded(true);
        emp->setExpanded(true);
        branch->setExpanded(true);
        focus(m_ws, index);
        QCOMPARE(m_ws->SelectedSchema, QStringLiteral("SCOTT"));
        QCOMPARE(m_ws->SelectedObject, QStringLiteral("EMP"));
        closeWhenShown(DesignerKind::Index);

        m_ws->OpenIndexEditor(4);

        QCOMPARE(m_boxes, QStringList());
        QCOMPARE(m_seen.created, 1);
        QCOMPARE(m_seen.mode, 4);
        QCOMPARE(m_seen.schema, QStringLiteral("ADAMS"));
        QCOMPARE(m_seen.object, QStringLiteral("EMP_IX"));
        QCOMPARE(m_seen.caption, QStringLiteral("インデックス - 参照"));
        QCOMPARE(m_ws->SelectedSchema, QStringLiteral("SCOTT"));
        QCOMPARE(m_ws->SelectedObject, QStringLiteral("EMP"));

        run(*m_system, QStringLiteral("DROP INDEX ADAMS.EMP_IX"));
        m_seen = Seen();
        closeWhenShown(DesignerKind::Index);
        m_ws->OpenIndexEditor(4);
        QCOMPARE(m_seen.created, 0);
        QCOMPARE(m_boxes, QStringList{QStringLiteral("インデックス\"ADAMS\".\"EMP_IX\"は存在しません。")});
        QCOMPARE(m_ws->SelectedSchema, QStringLiteral("SCOTT"));
        QCOMPARE(m_ws->SelectedObject, QStringLiteral("EMP"));
        QCOMPARE(m_ws->EditorMode, 4);
    }
};

QTEST_MAIN(TestDesignerOpeners)
#include "tst_designeropeners.moc"
