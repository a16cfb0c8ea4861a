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

    // SCOTT's root with the loaded folders TABLE (EMP) and VIEW (V1, V2, V3) and a
    // PROCEDURE folder never opened; the placeholder is followed by a node named P
    // only to show that nothing under an unloaded folder is looked at.
    struct Nodes
    {
        QTreeWidgetItem *v1 = nullptr;
        QTreeWidgetItem *v2 = nullptr;
        QTreeWidgetItem *v3 = nullptr;
        QTreeWidgetItem *placeholder = nullptr;
        QTreeWidgetItem *p = nullptr;
    };
    Nodes buildNodes(TfmSQLChild *ws)
    {
        Nodes n;
        QTreeWidgetItem *root = treenodes::emptiedRoot(ws, QStringLiteral("SCOTT"));
        if (!root)
            return n;
        QTreeWidgetItem *tables = treenodes::node(root, QStringLiteral("テーブル"),
                                                  QStringLiteral("テーブル"), QStringLiteral("TABLE"));
        treenodes::object(tables, QStringLiteral("EMP"), QStringLiteral("TABLE"));
        QTreeWidgetItem *views =
            treenodes::node(root, QStringLiteral("ビュー"), QStringLiteral("ビュー"), QStringLiteral("VIEW"));
        n.v1 = treenodes::object(views, QStringLiteral("V1"), QStringLiteral("VIEW"));
        n.v2 = treenodes::object(views, QStringLiteral("V2"), QStringLiteral("VIEW"));
        n.v3 = treenodes::object(views, QStringLiteral("V3"), QStringLiteral("VIEW"));
        QTreeWidgetItem *procedures =
            treenodes::node(root, QStringLiteral("プロシージャ"), QStringLiteral("プロシージャ"),
                            QStringLiteral("PROCEDURE"));
        n.placeholder = treenodes::placeholder(procedures, QStringLiteral("PROCEDURE"));
        n.p = treenodes::object(procedures, QStringLiteral("P"), QStringLiteral("PROCEDURE"));
        return n;
    }

private slots:
    void initTestCase()
    {
        recordBoxes(&m_boxes);
        m_shell = std::make_unique<Shell>();
        m_sid = newDatabaseWithScott();
        m_system = session(m_sid, QStringLiteral("system"), QStringLiteral("manager"));
        m_scott = session(m_sid, QStringLiteral("scott"), QStringLiteral("tiger"));
        for (const char *sql :
             {"CREATE TABLE EMP (EMPNO NUMBER(4) PRIMARY KEY, ENAME VARCHAR2(10))",
              "CREATE VIEW V1 AS SELECT EMPNO, ENAME FROM EMP",
              "CREATE VIEW V2 AS SELECT EMPNO, ENAME FROM V1", "CREATE VIEW V3 AS SELECT EMPNO FROM V2",
              "CREATE PROCEDURE P AS N NUMBER; BEGIN SELECT COUNT(*) INTO N FROM V3; END;",
              "CREATE TABLE DEPT (DEPTNO NUMBER(2))"})
            run(*m_scott, QString::fromLatin1(sql));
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
                                         ref("SCOTT", "V3", "VIEW"), ref("SCOTT", "P", "PROCEDURE")};
        QCOMPARE(listed(), QStringLiteral("SCOTT.V1 VIEW, SCOTT.V2 VIEW, SCOTT.V3 VIEW, SCOTT.P PROCEDURE"));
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
        // The procedure's folder was never opened: nothing under it is touched.
        QCOMPARE(text(n.p, TfmSQLChild::dxObjNameST), QStringLiteral("P"));
        QCOMPARE(text(n.p, TfmSQLChild::dxObjRemarks1), QString());
        QCOMPARE(text(n.placeholder, TfmSQLChild::dxObjNameST), QString());
        QCOMPARE(scalar(*m_system, QStringLiteral("SELECT STATUS FROM DBA_OBJECTS WHERE OWNER = 'SCOTT' "
                                                  "AND OBJECT_NAME = 'P'")),
                 QStringLiteral("INVALID"));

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
                                                      << "V2" << 3 << "SCOTT.V3 VIEW, SCOTT.P PROCEDURE";
        QTest::newRow("wrong kind finds nothing") << "SCOTT"
                                                  << "EMP" << 3 << "";
        QTest::newRow("a code outside 0 to 10 asks for no type")
            << "SCOTT"
            << "EMP" << 11 << "SCOTT.V1 VIEW, SCOTT.V2 VIEW, SCOTT.V3 VIEW, SCOTT.P PROCEDURE";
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

    // Two units reaching the same one list it once; units that depend on each other
    // end the walk.
    void sharedAndCyclicDependents()
    {
        for (const char *sql :
             {"CREATE TABLE T1 (A NUMBER)", "CREATE VIEW W1 AS SELECT A FROM T1",
              "CREATE VIEW W2 AS SELECT A FROM T1",
              "CREATE PROCEDURE Q1 AS N NUMBER; BEGIN SELECT COUNT(*) INTO N FROM W1; Q2; END;",
              "CREATE PROCEDURE Q2 AS N NUMBER; BEGIN SELECT COUNT(*) INTO N FROM W2; Q1; END;",
              // Q1 named Q2 before it existed.
              "ALTER PROCEDURE Q1 COMPILE"})
            run(*m_scott, QString::fromLatin1(sql));
        m_ws = openWorksheet(m_sid, QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        QVERIFY(m_ws);
        m_ws->CollectDependents(QStringLiteral("SCOTT"), QStringLiteral("T1"), 0);
        QCOMPARE(listed(),
                 QStringLiteral("SCOTT.W1 VIEW, SCOTT.W2 VIEW, SCOTT.Q1 PROCEDURE, SCOTT.Q2 PROCEDURE"));
    }
};

QTEST_MAIN(TestWorksheetDependents)
#include "tst_worksheet_dependents.moc"
