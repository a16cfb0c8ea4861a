// The dependency viewer on worksheets of the embedded engine: what its two trees
// show for tables, indexes, sequences, synonyms, users and profiles, how nodes load
// when opened, its keys, and the report Ctrl+C copies.
#include "../browser/TreeNodes.h"
#include "../worksheet/WorksheetFixture.h"
#include "WhenModal.h"

#include "browser/SecurityTreeRules.h"
#include "objcmd/ToolWindows.h"
#include "tools/Dependency.h"

#include <QClipboard>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

using namespace treenodes;
using namespace worksheettest;

namespace {

constexpr int kText = TfmDependency::dxObjName1;
constexpr int kOwner = TfmDependency::dxSchema1;
constexpr int kName = TfmDependency::dxName1;
constexpr int kKind = TfmDependency::dxType1;

QStringList texts(const QTreeWidgetItem *parent)
{
    QStringList list;
    for (int i = 0; parent && i < parent->childCount(); ++i)
        list << parent->child(i)->text(kText);
    return list;
}

QTreeWidgetItem *child(QTreeWidgetItem *parent, const QString &text)
{
    for (int i = 0; parent && i < parent->childCount(); ++i)
        if (parent->child(i)->text(kText) == text)
            return parent->child(i);
    return nullptr;
}

QTreeWidgetItem *subjectOf(QTreeWidget *tree)
{
    return tree->topLevelItem(0);
}

bool showsExpandButton(const QTreeWidgetItem *node)
{
    return node->childCount() > 0 || node->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator;
}

} // namespace

class TestDependencyWindow : public QObject, private WorksheetTestState
{
    Q_OBJECT

    void sql(const QString &text) { m_system->executeDirect(text); }

    bool openAs(const QString &user, const QString &password)
    {
        closeCaseWorksheet();
        m_ws = openWorksheet(m_sid, user, password);
        if (!m_ws)
            return false;
        // Every read of the viewer's trees runs on the worksheet's dictionary query.
        connect(m_ws->DictQuery, &OraQuery::executed, this, [this] { ++m_reads; });
        return true;
    }

    // The object's node of the object tree, focused as the user focuses it.
    QTreeWidgetItem *focusObject(const QString &schema, const QString &kind, const QString &name)
    {
        return treenodes::focusObject(m_ws, schema, kind, name);
    }

    // A user's or profile's node of the security tree, focused.
    QTreeWidgetItem *focusPrincipal(const QString &folderCaption, const QString &name)
    {
        m_ws->pgcObject->setCurrentIndex(1);
        QTreeWidgetItem *folder =
            childNamed(m_ws->dxSecurity->topLevelItem(0), folderCaption, sectree::dxName);
        if (!folder)
            return nullptr;
        folder->setExpanded(true);
        QTreeWidgetItem *node = childNamed(folder, name, sectree::dxName);
        if (node) {
            m_ws->dxSecurity->setCurrentItem(node);
            m_ws->SetObjMenuEnabled();
        }
        return node;
    }

    std::unique_ptr<TfmDependency> viewer(int subjectKind)
    {
        DependencySubjectKind = subjectKind;
        return std::make_unique<TfmDependency>(m_ws, m_ws);
    }

    std::unique_ptr<TfmDependency> objectViewer(const QString &schema, const QString &kind,
                                                const QString &name)
    {
        if (!focusObject(schema, kind, name))
            return nullptr;
        return viewer(0);
    }

    quint64 sent() const { return m_reads; }
    quint64 m_reads = 0;

private slots:
    void initTestCase()
    {
        m_shell = std::make_unique<Shell>();
        TfmDependency::registerWindow();
        m_sid = newDatabaseWithScott();
        m_system = session(m_sid, QStringLiteral("system"), QStringLiteral("manager"));
        for (const char *text : {
                 "CREATE USER o IDENTIFIED BY o",
                 "GRANT CONNECT, RESOURCE TO o",
                 "CREATE PROFILE p2 LIMIT SESSIONS_PER_USER 2",
                 "CREATE USER pu1 IDENTIFIED BY pu1 PROFILE p2",
                 "CREATE USER pu2 IDENTIFIED BY pu2 PROFILE p2",
                 "GRANT CONNECT, RESOURCE TO pu1",
                 "CREATE PROFILE p0 LIMIT SESSIONS_PER_USER 3",
                 "CREATE USER acct IDENTIFIED BY acct DEFAULT TABLESPACE users TEMPORARY TABLESPACE temp "
                 "PROFILE p2",
                 // A table in a cluster with a foreign key.
                 "CREATE TABLE scott.parent (id NUMBER PRIMARY KEY)",
                 "CREATE CLUSTER scott.clu (id NUMBER)",
                 "CREATE INDEX scott.clu_ix ON CLUSTER scott.clu",
                 "CREATE TABLE scott.member (id NUMBER, pid NUMBER REFERENCES scott.parent (id)) CLUSTER "
                 "scott.clu (id)",
                 "CREATE SEQUENCE scott.seq",
                 "CREATE SYNONYM scott.seq_s FOR scott.seq",
                 // A table with everything that refers to it.
                 "CREATE TABLE scott.hub (id NUMBER CONSTRAINT hub_pk PRIMARY KEY, n NUMBER, m NUMBER)",
                 "CREATE INDEX scott.hub_n ON scott.hub (n)",
                 "CREATE VIEW scott.hub_v AS SELECT id FROM scott.hub",
                 "CREATE SYNONYM scott.hub_s FOR scott.hub",
                 "CREATE TABLE scott.spoke (id NUMBER, a NUMBER REFERENCES scott.hub (id), b NUMBER "
                 "REFERENCES "
                 "scott.hub (id))",
                 "CREATE TABLE scott.selfref (id NUMBER PRIMARY KEY, up NUMBER REFERENCES scott.selfref "
                 "(id))",
                 "CREATE TABLE scott.lonely (n NUMBER)",
                 // Another user's index on scott's table.
                 "CREATE INDEX o.foreign_ix ON scott.lonely (n)",
                 "CREATE TABLE scott.\"BIN$GONE\" (n NUMBER)",
                 "CREATE TABLE pu1.t (n NUMBER)",
                 "CREATE INDEX o.pu1_ix ON pu1.t (n)",
                 // A synonym of a package.
                 "CREATE PACKAGE scott.pk AS PROCEDURE p; END;",
                 "CREATE PACKAGE BODY scott.pk AS PROCEDURE p IS BEGIN NULL; END; END;",
                 "CREATE SYNONYM scott.pk_s FOR scott.pk",
                 "CREATE TYPE scott.va AS VARRAY(3) OF NUMBER",
                 "CREATE TYPE scott.ot AS OBJECT (n NUMBER)",
                 // A name holding a quote.
                 "CREATE TABLE scott.\"Q'T\" (n NUMBER)",
                 "CREATE INDEX scott.\"Q'I\" ON scott.\"Q'T\" (n)",
             })
            sql(QString::fromUtf8(text));
        // A link of scott's and another user's synonym through it.
        sql(QStringLiteral("GRANT CREATE DATABASE LINK TO scott"));
        session(m_sid, QStringLiteral("scott"), QStringLiteral("tiger"))
            ->executeDirect(
                QStringLiteral("CREATE DATABASE LINK lnk CONNECT TO o IDENTIFIED BY o USING 'FAR'"));
        sql(QStringLiteral("CREATE SYNONYM o.far_t FOR t@lnk"));
    }

    void init()
    {
        m_boxes.clear();
        recordBoxes(&m_boxes);
        QVERIFY(openAs(QStringLiteral("SYSTEM"), QStringLiteral("manager")));
    }

    void cleanup()
    {
        closeCaseWorksheet();
        QVERIFY(!QApplication::overrideCursor());
    }

    void cleanupTestCase()
    {
        objcmd::registerToolWindow(objcmd::ToolWindowKind::Dependency, {});
        releaseShell();
    }

    // ---- the referenced tree ----

    void referencedFirstLevel_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("subjectText");
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QStringList>("firstEntries"); // the first entry of each folder
        QTest::newRow("clustered table with a foreign key")
            << "TABLE"
            << "MEMBER"
            << "SCOTT.MEMBER" << QStringList{"テーブル", "クラスタ", "表領域", "ユーザー"}
            << QStringList{"SCOTT.PARENT", "SCOTT.CLU", "USERS", "SCOTT"};
        QTest::newRow("quote in the name")
            << "TABLE"
            << "Q'T"
            << "SCOTT.Q'T" << QStringList{"表領域", "ユーザー"} << QStringList{"USERS", "SCOTT"};
        QTest::newRow("sequence") << "SEQUENCE"
                                  << "SEQ"
                                  << "SCOTT.SEQ" << QStringList{"ユーザー"} << QStringList{"SCOTT"};
        QTest::newRow("synonym of a package")
            << "SYNONYM"
            << "PK_S"
            << "SCOTT.PK_S" << QStringList{"パッケージ", "パッケージ本体", "ユーザー"}
            << QStringList{"SCOTT.PK", "SCOTT.PK", "SCOTT"};
    }
    void referencedFirstLevel()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        auto w = objectViewer(QStringLiteral("SCOTT"), kind, name);
        QVERIFY(w);
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'\n')));
        QCOMPARE(w->windowTitle(), QStringLiteral("オブジェクト間の依存関係"));
        QCOMPARE(w->pgcDependency->currentIndex(), 0);
        QCOMPARE(w->dxDependency->topLevelItemCount(), 1);
        QTreeWidgetItem *subject = subjectOf(w->dxDependency);
        QTEST(subject->text(kText), "subjectText");
        QCOMPARE(subject->text(kKind), kind);
        QVERIFY(subject->isExpanded());
        QCOMPARE(w->dxDependency->currentItem(), subject);
        QTEST(texts(subject), "folders");
        QStringList first;
        for (int i = 0; i < subject->childCount(); ++i) {
            QVERIFY(subject->child(i)->isExpanded());
            first << subject->child(i)->child(0)->text(kText);
        }
        QTEST(first, "firstEntries");
        // The owner's node names its user alone.
        QTreeWidgetItem *owner = subject->child(subject->childCount() - 1)->child(0);
        QCOMPARE(owner->text(kOwner), QStringLiteral("SCOTT"));
        QCOMPARE(owner->text(kName), QStringLiteral("SCOTT"));
        QCOMPARE(owner->text(kKind), QStringLiteral("SCHEMA"));
        // The dependent tree waits for its page.
        QCOMPARE(w->dxDependence->topLevelItemCount(), 0);
    }

    // One result row after another under a parent: folders in kind order, the unknown
    // kinds after them, types resolved, indexes behind constraints marked.
    void addDependencyRow_data()
    {
        QTest::addColumn<QStringList>("rows"); // owner|name|kind
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QStringList>("nodes"); // display text|kind of every object node, in tree order
        QTest::addColumn<QList<int>>("images");
        QTest::newRow("package body first")
            << QStringList{"SCOTT|PK|PACKAGE BODY", "SCOTT|PK|PACKAGE"}
            << QStringList{"パッケージ", "パッケージ本体"}
            << QStringList{"SCOTT.PK|PACKAGE", "SCOTT.PK|PACKAGE BODY"} << QList<int>{10, 11};
        QTest::newRow("unknown kind after the known ones")
            << QStringList{"SCOTT|OT|TYPE BODY", "SCOTT|HUB|TABLE", "SCOTT|HUB_V|VIEW", "SCOTT|HUB_S|TABLE"}
            << QStringList{"テーブル", "ビュー", "TYPE BODY"}
            << QStringList{"SCOTT.HUB|TABLE", "SCOTT.HUB_S|TABLE", "SCOTT.HUB_V|VIEW", "SCOTT.OT|TYPE BODY"}
            << QList<int>{2, 2, 5, -1};
        QTest::newRow("user folder stays behind")
            << QStringList{"|SCOTT|SCHEMA", "SCOTT|SEQ|SEQUENCE", "|P2|PROFILE"}
            << QStringList{"順序", "プロファイル", "ユーザー"}
            << QStringList{"SCOTT.SEQ|SEQUENCE", "P2|PROFILE", "SCOTT|SCHEMA"} << QList<int>{4, 19, 18};
        QTest::newRow("types") << QStringList{"SCOTT|OT|TYPE", "SCOTT|VA|TYPE", "SCOTT|NONE|TYPE"}
                               << QStringList{"VARRAY型", "ネストしたテーブル型", "オブジェクト型"}
                               << QStringList{"SCOTT.VA|VARRAY", "SCOTT.NONE|NESTED TABLE",
                                              "SCOTT.OT|OBJECT TYPE"}
                               << QList<int>{14, 15, 16};
        QTest::newRow("indexes") << QStringList{"SCOTT|HUB_PK|INDEX", "SCOTT|HUB_N|INDEX", "SCOTT|Q'I|INDEX"}
                                 << QStringList{"インデックス"}
                                 << QStringList{"SCOTT.HUB_PK|INDEX", "SCOTT.HUB_N|INDEX", "SCOTT.Q'I|INDEX"}
                                 << QList<int>{13, 3, 3};
        QTest::newRow("empty name: the folder alone")
            << QStringList{"SCOTT||TABLESPACE"} << QStringList{"表領域"} << QStringList{} << QList<int>{};
        QTest::newRow("data file by its name")
            << QStringList{"USERS|/d/users01.dbf|DATA FILE"} << QStringList{"データファイル"}
            << QStringList{"/d/users01.dbf|DATA FILE"} << QList<int>{20};
    }
    void addDependencyRow()
    {
        QFETCH(QStringList, rows);
        auto w = objectViewer(QStringLiteral("SCOTT"), QStringLiteral("SEQUENCE"), QStringLiteral("SEQ"));
        QVERIFY(w);
        auto *parent = new QTreeWidgetItem(w->dxDependence);
        for (const QString &row : rows) {
            const QStringList f = row.split(u'|');
            w->AddDependencyRow(w->dxDependence, parent, f[0], f[1], f[2]);
        }
        QTEST(texts(parent), "folders");
        QStringList nodes;
        QList<int> images;
        for (int i = 0; i < parent->childCount(); ++i) {
            QTreeWidgetItem *folder = parent->child(i);
            QCOMPARE(folder->text(kName), QString());
            QCOMPARE(w->dxDependenceGetStateIndex(folder), 0);
            for (int j = 0; j < folder->childCount(); ++j) {
                QTreeWidgetItem *node = folder->child(j);
                QCOMPARE(node->text(kKind), folder->text(kKind));
                QCOMPARE(node->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
                nodes << node->text(kText) + u'|' + node->text(kKind);
                const int image = w->dxDependenceGetStateIndex(node);
                images << image;
                // The picture shown is the one of that image.
                if (image < 0)
                    QVERIFY(node->icon(kText).isNull());
                else
                    QCOMPARE(node->icon(kText).cacheKey(), w->ImageList1[image].cacheKey());
            }
        }
        QTEST(nodes, "nodes");
        QTEST(images, "images");
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'\n')));
    }

    // A user refers to its profile and its default and temporary tablespaces.
    void userSubject()
    {
        QVERIFY(focusPrincipal(QStringLiteral("ユーザー"), QStringLiteral("ACCT")));
        auto w = viewer(2);
        QTreeWidgetItem *subject = subjectOf(w->dxDependency);
        QCOMPARE(subject->text(kText), QStringLiteral("ACCT"));
        QCOMPARE(subject->text(kKind), QStringLiteral("SCHEMA"));
        QCOMPARE(w->dxDependencyGetStateIndex(subject), 18);
        QCOMPARE(texts(subject), (QStringList{"プロファイル", "表領域"}));
        QCOMPARE(texts(subject->child(0)), QStringList{"P2"});
        QCOMPARE(texts(subject->child(1)), (QStringList{"TEMP", "USERS"}));
        QCOMPARE(w->dxDependencyGetStateIndex(subject->child(0)->child(0)), 19);
        QCOMPARE(w->dxDependencyGetStateIndex(subject->child(1)->child(0)), 21);
    }

    // A profile refers to nothing; its users depend on it, shown by name.
    void profileSubject()
    {
        QVERIFY(focusPrincipal(QStringLiteral("プロファイル"), QStringLiteral("P2")));
        auto w = viewer(1);
        QTreeWidgetItem *subject = subjectOf(w->dxDependency);
        QCOMPARE(subject->text(kText), QStringLiteral("P2"));
        QCOMPARE(subject->childCount(), 0);
        QCOMPARE(w->dxDependencyGetStateIndex(subject), 19);
        w->pgcDependency->setCurrentIndex(1);
        QTreeWidgetItem *dependents = subjectOf(w->dxDependence);
        QVERIFY(dependents);
        QCOMPARE(texts(dependents), QStringList{"ユーザー"});
        QCOMPARE(texts(dependents->child(0)), (QStringList{"ACCT", "PU1", "PU2"}));
        QVERIFY(dependents->child(0)->isExpanded());
    }

    // A tablespace opens to its data files; a data file and a sequence have nothing
    // below them and lose their expand button.
    void tablespaceAndLeaves()
    {
        auto w = objectViewer(QStringLiteral("SCOTT"), QStringLiteral("TABLE"), QStringLiteral("LONELY"));
        QVERIFY(w);
        QTreeWidgetItem *subject = subjectOf(w->dxDependency);
        QTreeWidgetItem *users = child(child(subject, QStringLiteral("表領域")), QStringLiteral("USERS"));
        QVERIFY(users);
        QVERIFY(showsExpandButton(users));
        users->setExpanded(true);
        QCOMPARE(texts(users), QStringList{"データファイル"});
        QTreeWidgetItem *file = users->child(0)->child(0);
        QVERIFY(file);
        QCOMPARE(file->text(kOwner), QStringLiteral("USERS"));
        QCOMPARE(file->text(kText), file->text(kName));
        QCOMPARE(w->dxDependencyGetStateIndex(file), 20);
        QCOMPARE(w->dxDependency->currentItem(), users->child(0));
        quint64 before = sent();
        file->setExpanded(true);
        QCOMPARE(sent(), before);
        QVERIFY(!showsExpandButton(file));

        auto s = objectViewer(QStringLiteral("SCOTT"), QStringLiteral("SYNONYM"), QStringLiteral("SEQ_S"));
        QVERIFY(s);
        QTreeWidgetItem *sequence =
            child(child(subjectOf(s->dxDependency), QStringLiteral("順序")), QStringLiteral("SCOTT.SEQ"));
        QVERIFY(sequence);
        QVERIFY(showsExpandButton(sequence));
        before = sent();
        sequence->setExpanded(true);
        QCOMPARE(sent(), before);
        QVERIFY(!showsExpandButton(sequence));
    }

    // ---- the dependent tree ----

    void dependentsOfATable()
    {
        auto w = objectViewer(QStringLiteral("SCOTT"), QStringLiteral("TABLE"), QStringLiteral("HUB"));
        QVERIFY(w);
        w->pgcDependency->setCurrentIndex(1);
        QTreeWidgetItem *subject = subjectOf(w->dxDependence);
        QVERIFY(subject);
        QVERIFY(subject->isExpanded());
        QCOMPARE(texts(subject), (QStringList{"テーブル", "インデックス", "ビュー", "シノニム"}));
        for (int i = 0; i < subject->childCount(); ++i)
            QVERIFY(subject->child(i)->isExpanded());
        // Two foreign keys from one table list it once.
        QCOMPARE(texts(subject->child(0)), QStringList{"SCOTT.SPOKE"});
        QCOMPARE(texts(subject->child(1)), (QStringList{"SCOTT.HUB_N", "SCOTT.HUB_PK"}));
        QCOMPARE(w->dxDependenceGetStateIndex(subject->child(1)->child(0)), 3);
        // The index behind the primary key.
        QCOMPARE(w->dxDependenceGetStateIndex(subject->child(1)->child(1)), 13);
        QCOMPARE(texts(subject->child(2)), QStringList{"SCOTT.HUB_V"});
        QCOMPARE(texts(subject->child(3)), QStringList{"SCOTT.HUB_S"});
        QCOMPARE(w->dxDependenceGetStateIndex(subject->child(0)), 1);
        subject->child(0)->setExpanded(false);
        QCOMPARE(w->dxDependenceGetStateIndex(subject->child(0)), 0);
        // Collapsing focuses the node.
        QCOMPARE(w->dxDependence->currentItem(), subject->child(0));
    }

    void selfReference()
    {
        auto w = objectViewer(QStringLiteral("SCOTT"), QStringLiteral("TABLE"), QStringLiteral("SELFREF"));
        QVERIFY(w);
        w->BuildDependentTree();
        QTreeWidgetItem *tables = child(subjectOf(w->dxDependence), QStringLiteral("テーブル"));
        QCOMPARE(texts(tables), QStringList{"SCOTT.SELFREF"});
        // The first tab lists it among what it refers to as well.
        QCOMPARE(texts(child(subjectOf(w->dxDependency), QStringLiteral("テーブル"))),
                 QStringList{"SCOTT.SELFREF"});
    }

    // An index is shown alone, with the image of an index that backs a constraint;
    // an index met below another node loses its expand button.
    void indexSubject()
    {
        auto w = objectViewer(QStringLiteral("SCOTT"), QStringLiteral("INDEX"), QStringLiteral("HUB_PK"));
        QVERIFY(w);
        QCOMPARE(w->dxDependencyGetStateIndex(subjectOf(w->dxDependency)), 13);
        const quint64 before = sent();
        w->pgcDependency->setCurrentIndex(1);
        QCOMPARE(sent(), before);
        QTreeWidgetItem *subject = subjectOf(w->dxDependence);
        QCOMPARE(subject->text(kText), QStringLiteral("SCOTT.HUB_PK"));
        QCOMPARE(subject->childCount(), 0);
        QCOMPARE(w->dxDependenceGetStateIndex(subject), 13);

        auto t = objectViewer(QStringLiteral("SCOTT"), QStringLiteral("TABLE"), QStringLiteral("HUB"));
        t->BuildDependentTree();
        QTreeWidgetItem *index = child(subjectOf(t->dxDependence), QStringLiteral("インデックス"))->child(0);
        QVERIFY(showsExpandButton(index));
        const quint64 beforeIndex = sent();
        index->setExpanded(true);
        QCOMPARE(sent(), beforeIndex);
        QVERIFY(!showsExpandButton(index));
    }

    // A user's dependents take in other users' indexes on its tables; the same user
    // opened below a profile does not, and "BIN$" names are never listed.
    void userDependents()
    {
        QVERIFY(focusPrincipal(QStringLiteral("ユーザー"), QStringLiteral("PU1")));
        auto w = viewer(2);
        w->BuildDependentTree();
        QTreeWidgetItem *subject = subjectOf(w->dxDependence);
        QCOMPARE(texts(child(subject, QStringLiteral("インデックス"))), QStringList{"O.PU1_IX"});
        QCOMPARE(texts(child(subject, QStringLiteral("テーブル"))), QStringList{"PU1.T"});

        QVERIFY(focusPrincipal(QStringLiteral("プロファイル"), QStringLiteral("P2")));
        auto p = viewer(1);
        p->BuildDependentTree();
        QTreeWidgetItem *user = child(subjectOf(p->dxDependence)->child(0), QStringLiteral("PU1"));
        QVERIFY(user);
        user->setExpanded(true);
        QCOMPARE(texts(user), QStringList{"テーブル"});
        QCOMPARE(texts(user->child(0)), QStringList{"PU1.T"});

        QVERIFY(focusPrincipal(QStringLiteral("ユーザー"), QStringLiteral("SCOTT")));
        auto s = viewer(2);
        s->BuildDependentTree();
        QTreeWidgetItem *scott = subjectOf(s->dxDependence);
        const QStringList tables = texts(child(scott, QStringLiteral("テーブル")));
        QVERIFY(tables.contains(QStringLiteral("SCOTT.HUB")));
        for (QTreeWidgetItemIterator it(s->dxDependence); *it; ++it)
            QVERIFY2(!(*it)->text(kName).startsWith(QStringLiteral("BIN$")), qPrintable((*it)->text(kText)));
        QVERIFY(texts(child(scott, QStringLiteral("インデックス"))).contains(QStringLiteral("O.FOREIGN_IX")));
        QCOMPARE(texts(child(scott, QStringLiteral("順序"))), QStringList{"SCOTT.SEQ"});
    }

    // A link refers to its owner alone; the synonyms of any owner that use it depend
    // on it.
    void databaseLink()
    {
        auto w = objectViewer(QStringLiteral("SCOTT"), QStringLiteral("DB LINK"), QStringLiteral("LNK"));
        QVERIFY(w);
        QTreeWidgetItem *subject = subjectOf(w->dxDependency);
        QCOMPARE(w->dxDependencyGetStateIndex(subject), 12);
        QCOMPARE(texts(subject), QStringList{"ユーザー"});
        w->BuildDependentTree();
        QTreeWidgetItem *dependents = subjectOf(w->dxDependence);
        QCOMPARE(texts(dependents), QStringList{"シノニム"});
        QCOMPARE(texts(dependents->child(0)), QStringList{"O.FAR_T"});
        QVERIFY(m_boxes.isEmpty());
    }

    // ---- loading ----

    // A node is read once; opening it again sends nothing.
    void secondExpansionSendsNothing()
    {
        auto w = objectViewer(QStringLiteral("SCOTT"), QStringLiteral("VIEW"), QStringLiteral("HUB_V"));
        QVERIFY(w);
        QTreeWidgetItem *table =
            child(child(subjectOf(w->dxDependency), QStringLiteral("テーブル")), QStringLiteral("SCOTT.HUB"));
        QVERIFY(table);
        const quint64 before = sent();
        table->setExpanded(true);
        QVERIFY(sent() > before);
        QCOMPARE(texts(table), (QStringList{"表領域", "ユーザー"}));
        QCOMPARE(texts(table->child(1)), QStringList{"SCOTT"});
        QCOMPARE(table->child(1)->child(0)->text(kOwner), QString());
        QVERIFY(!table->child(1)->isExpanded());
        table->setExpanded(false);
        const quint64 loaded = sent();
        table->setExpanded(true);
        QCOMPARE(sent(), loaded);
        QCOMPARE(table->childCount(), 2);
    }

    // "*" opens nothing; switching pages builds the second tree once.
    void keysAndPages()
    {
        auto w = objectViewer(QStringLiteral("SCOTT"), QStringLiteral("TABLE"), QStringLiteral("HUB"));
        QVERIFY(w);
        w->show();
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTreeWidgetItem *subject = subjectOf(w->dxDependency);
        w->dxDependency->setFocus();
        w->dxDependency->setCurrentItem(subject);
        const quint64 before = sent();
        QTest::keyClick(w->dxDependency, Qt::Key_Asterisk);
        QTest::keyClick(w->dxDependency, '*');
        QCOMPARE(sent(), before);
        // The objects below the folders stay closed.
        for (QTreeWidgetItemIterator it(w->dxDependency); *it; ++it)
            if ((*it)->parent() && (*it)->parent()->parent())
                QVERIFY2(!(*it)->isExpanded(), qPrintable((*it)->text(kText)));

        w->pgcDependency->setCurrentIndex(1);
        QTreeWidgetItem *built = subjectOf(w->dxDependence);
        QVERIFY(built);
        const quint64 once = sent();
        w->pgcDependency->setCurrentIndex(0);
        w->pgcDependency->setCurrentIndex(1);
        QCOMPARE(sent(), once);
        QCOMPARE(subjectOf(w->dxDependence), built);
        QCOMPARE(w->dxDependence->topLevelItemCount(), 1);
    }

    // A read that fails reaches the worksheet's error box and leaves the tree
    // usable: unlocked, not loading, the default cursor.
    void failedLoad()
    {
        QVERIFY(openAs(QStringLiteral("SCOTT"), QStringLiteral("tiger")));
        auto w = objectViewer(QStringLiteral("SCOTT"), QStringLiteral("TABLE"), QStringLiteral("LONELY"));
        QVERIFY(w);
        QTreeWidgetItem *user =
            child(child(subjectOf(w->dxDependency), QStringLiteral("ユーザー")), QStringLiteral("SCOTT"));
        QVERIFY(user);
        m_boxes.clear();
        user->setExpanded(true);
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY2(m_boxes[0].startsWith(QStringLiteral("ORA-")), qPrintable(m_boxes[0]));
        QVERIFY(w->dxDependency->updatesEnabled());
        QVERIFY(!w->ReferencedLoading);
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(!m_ws->DictQuery->isActive());
    }

    // ---- the report ----

    void reportOfAProfile()
    {
        sql(QStringLiteral("CREATE PROFILE pr LIMIT SESSIONS_PER_USER 2"));
        sql(QStringLiteral("CREATE USER ra IDENTIFIED BY ra PROFILE pr"));
        sql(QStringLiteral("CREATE USER rb IDENTIFIED BY rb PROFILE pr"));
        QVERIFY(openAs(QStringLiteral("SYSTEM"), QStringLiteral("manager")));
        QVERIFY(focusPrincipal(QStringLiteral("プロファイル"), QStringLiteral("PR")));
        auto w = viewer(1);
        w->show();
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->dxDependency->setFocus();
        QApplication::clipboard()->setText(QStringLiteral("before"));
        // The second page was never shown: Ctrl+C builds it first.
        QTest::keyClick(w->dxDependency, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringLiteral("PR - 依存、依存状態\n\n依存\r\nオブジェクトタイプ\tオブジェクトタイプ\r\n"
                                "RA\tユーザー\r\nRB\tユーザー\r\n"));
        QCOMPARE(w->pgcDependency->currentIndex(), 0);
        QVERIFY(!QApplication::overrideCursor());
    }

    // A table that refers to nothing reports its tablespace without a caption and its
    // owner; nodes opened below the entries stay out.
    void reportOfATable()
    {
        auto w = objectViewer(QStringLiteral("SCOTT"), QStringLiteral("TABLE"), QStringLiteral("LONELY"));
        QVERIFY(w);
        child(child(subjectOf(w->dxDependency), QStringLiteral("表領域")), QStringLiteral("USERS"))
            ->setExpanded(true);
        w->show();
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTest::keyClick(w->dxDependency, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringLiteral(
                     "SCOTT.LONELY - 依存、依存状態\n\n依存状態\r\nオブジェクトタイプ\tオブジェクトタイプ\r\n"
                     "USERS\t\r\nSCOTT\tユーザー\r\n依存\r\nオブジェクトタイプ\tオブジェクトタイプ\r\n"
                     "O.FOREIGN_IX\tインデックス\r\n"));
    }

    // ---- the commands ----

    // The main window's command opens the window modally for the focused object;
    // Esc closes it.
    void commandAndEsc()
    {
        QVERIFY(focusObject(QStringLiteral("SCOTT"), QStringLiteral("TABLE"), QStringLiteral("HUB")));
        QVERIFY(commandEnabled("dxDependencyTable"));
        QString caption;
        QString subject;
        QSize client;
        bool modal = false;
        QList<bool> looks;
        int rowHeight = 0;
        int images = 0;
        QPointer<TfmDependency> seen;
        auto probe = whenModal<TfmDependency>([&](TfmDependency *w) {
            seen = w;
            caption = w->windowTitle();
            subject = subjectOf(w->dxDependency)->text(kText);
            client = w->size();
            modal = w->isModal();
            looks.clear();
            for (QTreeWidget *tree : {w->dxDependency, w->dxDependence}) {
                looks << tree->isHeaderHidden()
                      << (tree->selectionBehavior() == QAbstractItemView::SelectRows)
                      << (tree->font().pointSize() == 10) << !tree->isColumnHidden(0);
                for (int c = 1; c < 5; ++c)
                    looks << tree->isColumnHidden(c);
            }
            rowHeight = w->dxDependency->visualItemRect(subjectOf(w->dxDependency)).height();
            images = w->ImageList1.size();
            for (const QIcon &icon : w->ImageList1)
                looks << !icon.isNull();
            QTest::keyClick(w->dxDependency, Qt::Key_Escape);
        });
        fmSQLMain->command(QStringLiteral("dxDependencyTable"))->trigger();
        QCOMPARE(caption, QStringLiteral("オブジェクト間の依存関係"));
        QCOMPARE(subject, QStringLiteral("SCOTT.HUB"));
        QCOMPARE(client, QSize(416, 509));
        QVERIFY(modal);
        QCOMPARE(looks.size(), 2 * 8 + 22);
        QVERIFY(!looks.contains(false));
        QCOMPARE(rowHeight, 18);
        QCOMPARE(images, 22);
        QTRY_VERIFY(!seen);
        QVERIFY(!objcmd::toolWindow(objcmd::ToolWindowKind::Dependency));
        QVERIFY(m_boxes.isEmpty());
    }

    // Every dependency command of the main window is served; the user's opens the
    // window for the focused user.
    void commandsOfEveryKind()
    {
        for (const char *stem :
             {"Table", "Index", "Sequence", "View", "Synonym", "Func", "Proc", "Trigger", "Pkg", "PkgBody",
              "VArray", "NestTbl", "UType", "Cluster", "DbLink", "Profile", "User"})
            QVERIFY2(fmSQLMain->hasCommandHandler(QStringLiteral("dxDependency") + QLatin1String(stem)),
                     stem);
        QVERIFY(focusPrincipal(QStringLiteral("ユーザー"), QStringLiteral("ACCT")));
        QVERIFY(commandEnabled("dxDependencyUser"));
        DependencySubjectKind = 0;
        int seenKind = -1;
        QString subject;
        auto probe = whenModal<TfmDependency>([&](TfmDependency *w) {
            seenKind = DependencySubjectKind;
            subject = subjectOf(w->dxDependency)->text(kText);
            w->btnClose->click();
        });
        fmSQLMain->command(QStringLiteral("dxDependencyUser"))->trigger();
        QCOMPARE(seenKind, 2);
        QCOMPARE(subject, QStringLiteral("ACCT"));
    }
};

QTEST_MAIN(TestDependencyWindow)
#include "tst_dependency_window.moc"
