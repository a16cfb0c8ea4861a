// Re-marking the dependents of a changed object: what CollectDependents lists and
// what RefreshDependentStatus shows in the loaded parts of the object tree, on the
// embedded engine while another session changes the objects.

#include "../worksheet/WorksheetFixture.h"
#include "TreeNodes.h"
#include "browser/RefObjects.h"

#include <QTreeWidget>
#include <QtTest>

using namespace worksheettest;

Q_DECLARE_METATYPE(RefObjR)

namespace {

RefObjR ref(const char *owner, const char *name, const char *kind)
{
    return {QString::fromLatin1(owner), QString::fromLatin1(name), QString::fromLatin1(kind)};
}

QString listed()
{
    QStringList out;
    for (const RefObjR &r : std::as_const(RefObjList))
        out << r.Owner + u'.' + r.Name + u' ' + r.Kind;
    return out.join(QStringLiteral(", "));
}

} // namespace

class TestWorksheetDependents : public QObject, private WorksheetTestState
{
    Q_OBJECT

private:
    std::unique_ptr<OraSession> m_scott; // the other session that changes the objects

    void run(OraSession &s, const QString &sql) { s.executeDirect(sql); }

    QString text(QTreeWidgetItem *node, int column) const { return node->text(column); }

    // SCOTT's root with the loaded folders TABLE (EMP) and VIEW (V1, V2, V3), and
    // ADAMS's VIEW folder never opened; its placeholder is followed by a node named
    // AV only to show that nothing under an unloaded folder is looked at.
    struct Nodes
    {
        QTreeWidgetItem *v1 = nullptr;
        QTreeWidgetItem *v2 = nullptr;
        QTreeWidgetItem *v3 = nullptr;
        QTreeWidgetItem *placeholder = nullptr;
        QTreeWidgetItem *av = nullptr;
    };
    Nodes buildNodes(TfmSQLChild *ws)
    {
        Nodes n;
        QTreeWidgetItem *root = treenodes::emptiedRoot(ws, QStringLiteral("SCOTT"));
        QTreeWidgetItem *adams = treenodes::emptiedRoot(ws, QStringLiteral("ADAMS"));
        if (!root || !adams)
            return n;
        QTreeWidgetItem *tables = treenodes::node(root, QStringLiteral("テーブル"),
                                                  QStringLiteral("テーブル"), QStringLiteral("TABLE"));
        treenodes::object(tables, QStringLiteral("EMP"), QStringLiteral("TABLE"));
        QTreeWidgetItem *views =
            treenodes::node(root, QStringLiteral("ビュー"), QStringLiteral("ビュー"), QStringLiteral("VIEW"));
        n.v1 = treenodes::object(views, QStringLiteral("V1"), QStringLiteral("VIEW"));
        n.v2 = treenodes::object(views, QStringLiteral("V2"), QStringLiteral("VIEW"));
        n.v3 = treenodes::object(views, QStringLiteral("V3"), QStringLiteral("VIEW"));
        QTreeWidgetItem *adamsViews = treenodes::node(adams, QStringLiteral("ビュー"),
                                                      QStringLiteral("ビュー"), QStringLiteral("VIEW"));
        n.placeholder = treenodes::placeholder(adamsViews, QStringLiteral("VIEW"));
        n.av = treenodes::object(adamsViews, QStringLiteral("AV"), QStringLiteral("VIEW"));
        return n;
    }

private slots:
    void initTestCase()
    {
        recordBoxes(&m_boxes);
        m_shell = std::make_unique<Shell>();
        m_sid = newDatabaseWithScott();
        m_system = session(m_sid, QStringLiteral("system"), QStringLiteral("manager"));
        for (const char *sql : {"GRANT CREATE VIEW TO scott", "CREATE USER adams IDENTIFIED BY wood",
                                "GRANT CONNECT, RESOURCE, CREATE VIEW TO adams"})
            run(*m_system, QString::fromLatin1(sql));
        m_scott = session(m_sid, QStringLiteral("scott"), QStringLiteral("tiger"));
        for (const char *sql :
             {"CREATE TABLE EMP (EMPNO NUMBER(4) PRIMARY KEY, ENAME VARCHAR2(10))",
              "CREATE VIEW V1 AS SELECT EMPNO, ENAME FROM EMP",
              "CREATE VIEW V2 AS SELECT EMPNO, ENAME FROM V1", "CREATE VIEW V3 AS SELECT EMPNO FROM V2",
              "GRANT SELECT ON V3 TO adams", "CREATE TABLE DEPT (DEPTNO NUMBER(2))"})
            run(*m_scott, QString::fromLatin1(sql));
        auto adams = session(m_sid, QStringLiteral("adams"), QStringLiteral("wood"));
        run(*adams, QStringLiteral("CREATE VIEW AV AS SELECT EMPNO FROM SCOTT.V3"));
        run(*adams, QStringLiteral("GRANT SELECT ON AV TO scott"));
    }

    void cleanup() { closeCaseWorksheet(); }

    void cleanupTestCase()
    {
        m_scott.reset();
        releaseShell();
    }

    void dropAndRecreate()
    {
        m_ws = openWorksheet(m_sid, QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        QVERIFY(m_ws);
        const Nodes n = buildNodes(m_ws);
        QVERIFY(n.v1);

        // A drop collects before its statement runs.
        m_ws->CollectDependents(QStringLiteral("SCOTT"), QStringLiteral("EMP"), 0);
        const QList<RefObjR> expected = {ref("SCOTT", "V1", "VIEW"), ref("SCOTT", "V2", "VIEW"),
                                         ref("SCOTT", "V3", "VIEW"), ref("ADAMS", "AV", "VIEW")};
        QCOMPARE(listed(), QStringLiteral("SCOTT.V1 VIEW, SCOTT.V2 VIEW, SCOTT.V3 VIEW, ADAMS.AV VIEW"));
        QCOMPARE(RefObjList, expected);

        run(*m_scott, QStringLiteral("DROP TABLE EMP"));
        m_ws->RefreshDependentStatus();
        QCOMPARE(text(n.v1, TfmSQLChild::dxObjNameST), QStringLiteral("V1 （無効）"));
        QCOMPARE(text(n.v1, TfmSQLChild::dxObjRemarks1), QStringLiteral("無効"));
        QCOMPARE(text(n.v2, TfmSQLChild::dxObjNameST), QStringLiteral("V2 （無効）"));
        QCOMPARE(text(n.v3, TfmSQLChild::dxObjNameST), QStringLiteral("V3 （無効）"));
        QCOMPARE(text(n.v3, TfmSQLChild::dxObjRemarks1), QStringLiteral("無効"));
        // The plain name stays what the statements are built from.
        QCOMPARE(text(n.v1, TfmSQLChild::dxObjName), QStringLiteral("V1"));
        // ADAMS's view folder was never opened: nothing under it is touched.
        QCOMPARE(scalar(*m_system, QStringLiteral("SELECT STATUS FROM DBA_OBJECTS WHERE OWNER = 'ADAMS' "
                                                  "AND OBJECT_NAME = 'AV'")),
                 QStringLiteral("INVALID"));
        QCOMPARE(text(n.av, TfmSQLChild::dxObjNameST), QStringLiteral("AV"));
        QCOMPARE(text(n.av, TfmSQLChild::dxObjRemarks1), QString());
        QCOMPARE(text(n.placeholder, TfmSQLChild::dxObjNameST), QString());

        // The pair again changes nothing: the list is read, not consumed.
        m_ws->RefreshDependentStatus();
        QCOMPARE(text(n.v2, TfmSQLChild::dxObjNameST), QStringLiteral("V2 （無効）"));
        QCOMPARE(RefObjList, expected);

        // Recreated and compiled elsewhere: a compile collects after its statement.
        run(*m_scott, QStringLiteral("CREATE TABLE EMP (EMPNO NUMBER(4) PRIMARY KEY, ENAME VARCHAR2(10))"));
        for (const char *view : {"V1", "V2", "V3"})
            run(*m_scott, QStringLiteral("ALTER VIEW %1 COMPILE").arg(QLatin1String(view)));
        m_ws->CollectDependents(QStringLiteral("SCOTT"), QStringLiteral("EMP"), 0);
        QCOMPARE(RefObjList, expected);
        m_ws->RefreshDependentStatus();
        for (QTreeWidgetItem *v : {n.v1, n.v2, n.v3}) {
            QCOMPARE(text(v, TfmSQLChild::dxObjNameST), text(v, TfmSQLChild::dxObjName));
            QCOMPARE(text(v, TfmSQLChild::dxObjRemarks1), QString());
        }
        QVERIFY(m_boxes.isEmpty());
    }

    // A dependent that no longer exists keeps what its node shows; the drop command
    // removes the node.
    void vanishedDependentLeftAlone()
    {
        run(*m_scott, QStringLiteral("CREATE VIEW V4 AS SELECT DEPTNO FROM DEPT"));
        m_ws = openWorksheet(m_sid, QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        QVERIFY(m_ws);
        QTreeWidgetItem *root = treenodes::emptiedRoot(m_ws, QStringLiteral("SCOTT"));
        QVERIFY(root);
        QTreeWidgetItem *views =
            treenodes::node(root, QStringLiteral("ビュー"), QStringLiteral("ビュー"), QStringLiteral("VIEW"));
        QTreeWidgetItem *v4 = treenodes::object(views, QStringLiteral("V4"), QStringLiteral("VIEW"));

        m_ws->CollectDependents(QStringLiteral("SCOTT"), QStringLiteral("DEPT"), 0);
        QCOMPARE(RefObjList, QList<RefObjR>{ref("SCOTT", "V4", "VIEW")});
        run(*m_scott, QStringLiteral("DROP VIEW V4"));
        m_ws->RefreshDependentStatus();
        QCOMPARE(text(v4, TfmSQLChild::dxObjNameST), QStringLiteral("V4"));
        QCOMPARE(text(v4, TfmSQLChild::dxObjRemarks1), QString());
    }

    void collection_data()
    {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("expected");

        QTest::newRow("no dependents") << "SCOTT"
                                       << "DEPT" << 0 << "";
        QTest::newRow("from the middle of the chain") << "SCOTT"
                                                      << "V2" << 3 << "SCOTT.V3 VIEW, ADAMS.AV VIEW";
        QTest::newRow("wrong kind finds nothing") << "SCOTT"
                                                  << "EMP" << 3 << "";
        QTest::newRow("a code outside 0 to 10 asks for no type")
            << "SCOTT"
            << "EMP" << 11 << "SCOTT.V1 VIEW, SCOTT.V2 VIEW, SCOTT.V3 VIEW, ADAMS.AV VIEW";
        QTest::newRow("an owner not in the database") << "NOBODY"
                                                      << "EMP" << 0 << "";
        QTest::newRow("a quote in the name is a literal") << "SCOTT"
                                                          << "EMP' OR 'A'='A" << 0 << "";
    }

    void collection()
    {
        QFETCH(QString, owner);
        QFETCH(QString, name);
        QFETCH(int, kind);
        QFETCH(QString, expected);
        m_ws = openWorksheet(m_sid, QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        QVERIFY(m_ws);
        RefObjList = {ref("X", "STALE", "VIEW")};
        m_ws->CollectDependents(owner, name, kind);
        QCOMPARE(listed(), expected);
        // Nothing listed: nothing to re-mark, and the tree is left alone.
        if (expected.isEmpty())
            m_ws->RefreshDependentStatus();
    }

    // Two views reaching the same one list it once, where the walk first reaches it.
    void sharedDependent()
    {
        for (const char *sql : {"CREATE TABLE T1 (A NUMBER)", "CREATE VIEW W1 AS SELECT A FROM T1",
                                "CREATE VIEW W2 AS SELECT A FROM T1",
                                "CREATE VIEW W3 AS SELECT W1.A FROM W1, W2 WHERE W1.A = W2.A",
                                "CREATE VIEW W4 AS SELECT A FROM W2"})
            run(*m_scott, QString::fromLatin1(sql));
        m_ws = openWorksheet(m_sid, QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        QVERIFY(m_ws);
        m_ws->CollectDependents(QStringLiteral("SCOTT"), QStringLiteral("T1"), 0);
        QCOMPARE(listed(), QStringLiteral("SCOTT.W1 VIEW, SCOTT.W2 VIEW, SCOTT.W3 VIEW, SCOTT.W4 VIEW"));
    }
};

QTEST_MAIN(TestWorksheetDependents)
#include "tst_worksheet_dependents.moc"
