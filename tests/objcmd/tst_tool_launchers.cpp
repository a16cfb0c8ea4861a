// The tool launchers with test windows in the window registry: their checks on the
// focused node, the login user and the dictionary privilege, the index usage
// caption, and an object source build cancelled in its wait box.

#include "../browser/TreeNodes.h"
#include "../worksheet/WorksheetFixture.h"

#include "objcmd/ToolWindows.h"
#include "worksheet/WaitMsg.h"

#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace treenodes;
using namespace worksheettest;
using objcmd::ToolWindowKind;

namespace {

// What the test windows saw: one entry per window shown, its kind and caption, and
// the globals the real windows read while they are made.
struct Shown
{
    ToolWindowKind kind;
    QString caption;
    bool modal = false;
    QWidget *owner = nullptr;
};

class TestToolWindow : public QDialog
{
public:
    TestToolWindow(ToolWindowKind kind, QWidget *owner, QList<Shown> *shown)
        : QDialog(owner), m_kind(kind), m_shown(shown)
    {
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        m_shown->append({m_kind, windowTitle(), isModal(), parentWidget()});
        QTimer::singleShot(0, this, &QDialog::accept);
    }

private:
    ToolWindowKind m_kind;
    QList<Shown> *m_shown;
};

} // namespace

class TestToolLaunchers : public QObject, private WorksheetTestState
{
    Q_OBJECT

private:
    QList<Shown> m_shown;
    int m_made = 0;
    // The object source window cancels its build in its wait box.
    bool m_cancelBuild = false;
    // ObjectSourceKind and DependencySubjectKind as the window saw them while made.
    int m_sourceKindSeen = -1;
    int m_subjectKindSeen = -1;

    void sql(const QString &text) { m_system->executeDirect(text); }

    bool openAs(const QString &user, const QString &password)
    {
        closeCaseWorksheet();
        m_ws = openWorksheet(m_sid, user, password);
        return m_ws;
    }

    void focus(QTreeWidgetItem *node)
    {
        m_ws->dxObjTree->setCurrentItem(node);
        m_ws->GetSelectedObject();
        m_ws->SetObjMenuEnabled();
    }

    // The schema's folder of the kind, opened and focused.
    QTreeWidgetItem *focusFolder(const QString &schema, const QString &kind)
    {
        return treenodes::focusFolder(m_ws, schema, kind);
    }

    void registerWindows()
    {
        for (ToolWindowKind kind : {ToolWindowKind::IndexMonitoring, ToolWindowKind::Analyze,
                                    ToolWindowKind::ObjectSource, ToolWindowKind::Dependency}) {
            objcmd::registerToolWindow(kind, [this, kind](TfmSQLChild *ws, QWidget *owner) -> QDialog * {
                ++m_made;
                m_sourceKindSeen = ObjectSourceKind;
                m_subjectKindSeen = DependencySubjectKind;
                auto *window = new TestToolWindow(kind, owner, &m_shown);
                if (kind == ToolWindowKind::ObjectSource && m_cancelBuild) {
                    // The build's wait box, cancelled by the user as the real window's
                    // would be.
                    TfmWaitMsg box(ws);
                    box.show();
                    box.btnCancel->click();
                }
                return window;
            });
        }
    }

private slots:
    void initTestCase()
    {
        m_shell = std::make_unique<Shell>();
        m_sid = newDatabaseWithScott();
        m_system = session(m_sid, QStringLiteral("system"), QStringLiteral("manager"));
        sql(QStringLiteral("CREATE USER s IDENTIFIED BY s"));
        sql(QStringLiteral("GRANT CONNECT, RESOURCE TO s"));
        sql(QStringLiteral("CREATE TABLE s.t (n NUMBER)"));
        sql(QStringLiteral("CREATE INDEX s.ix ON s.t (n)"));
        registerWindows();
    }

    void init()
    {
        m_shown.clear();
        m_boxes.clear();
        m_made = 0;
        m_cancelBuild = false;
        m_sourceKindSeen = -1;
        m_subjectKindSeen = -1;
        recordBoxes(&m_boxes);
    }

    void cleanup()
    {
        closeCaseWorksheet();
        MessageBoxes::setResponder({});
    }

    void cleanupTestCase()
    {
        for (int k = 0; k < objcmd::kToolWindowKindCount; ++k)
            objcmd::registerToolWindow(ToolWindowKind(k), {});
        releaseShell();
    }

    // Another schema's index usage is refused before anything is made; the own
    // schema's window opens modally, owned by the worksheet, with its caption.
    void indexUsage()
    {
        QVERIFY(openAs(QStringLiteral("SYSTEM"), QStringLiteral("manager")));
        QVERIFY(focusFolder(QStringLiteral("S"), QStringLiteral("INDEX")));
        objcmd::indexMonitoringHandler()();
        QCOMPARE(m_boxes,
                 QStringList{"他スキーマのインデックス利用状況は参照できません。\n参照する場合はインデック"
                             "スを所有するユーザーで接続してください。"});
        QCOMPARE(m_made, 0);

        m_boxes.clear();
        QVERIFY(openAs(QStringLiteral("S"), QStringLiteral("s")));
        QVERIFY(focusFolder(QStringLiteral("S"), QStringLiteral("INDEX")));
        objcmd::indexMonitoringHandler()();
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(m_shown[0].kind, ToolWindowKind::IndexMonitoring);
        QCOMPARE(m_shown[0].caption, QStringLiteral("Sスキーマ - インデックス利用状況"));
        QVERIFY(m_shown[0].modal);
        QCOMPARE(m_shown[0].owner, m_ws.data());
        // Released when it closed.
        QTRY_VERIFY(!objcmd::toolWindow(ToolWindowKind::IndexMonitoring));
        QVERIFY(m_boxes.isEmpty());
    }

    // A focused folder belongs to the schema above it, even when the selection still
    // names another schema.
    void indexUsageOfFolderSchema()
    {
        QVERIFY(openAs(QStringLiteral("S"), QStringLiteral("s")));
        QTreeWidgetItem *folder = focusFolder(QStringLiteral("S"), QStringLiteral("INDEX"));
        QVERIFY(folder);
        m_ws->SelectedSchema = QStringLiteral("SCOTT");
        objcmd::indexMonitoringHandler()();
        QCOMPARE(m_shown.size(), 1);
        QVERIFY(m_boxes.isEmpty());
    }

    void objectSource_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<int>("sourceKind");
        QTest::addColumn<int>("level"); // the focused object tree node's level
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QStringList>("boxes");
        const QStringList none;
        const QStringList refused{"ディクショナリを参照する権限が不足しています。"};
        QTest::newRow("users without the privilege") << "S" << 3 << 1 << false << refused;
        QTest::newRow("users with it") << "SYSTEM" << 3 << 1 << true << none;
        QTest::newRow("roles") << "S" << 1 << 1 << true << none;
        QTest::newRow("profiles") << "S" << 2 << 3 << true << none;
        QTest::newRow("schema") << "S" << 0 << 0 << true << none;
        QTest::newRow("folder") << "S" << 0 << 1 << true << none;
        QTest::newRow("object") << "S" << 0 << 2 << true << none;
        QTest::newRow("table sub-folder") << "S" << 0 << 3 << false << none;
        QTest::newRow("unknown kind") << "SYSTEM" << 4 << 1 << false << none;
    }

    void objectSource()
    {
        QFETCH(QString, login);
        QFETCH(int, sourceKind);
        QFETCH(int, level);
        QVERIFY(login == QLatin1String("S") ? openAs(QStringLiteral("S"), QStringLiteral("s"))
                                            : openAs(QStringLiteral("SYSTEM"), QStringLiteral("manager")));
        QTreeWidgetItem *node = focusFolder(QStringLiteral("S"), QStringLiteral("TABLE"));
        QVERIFY(node);
        if (level == 0)
            node = node->parent();
        if (level >= 2) {
            node = childNamed(node, QStringLiteral("T"));
            QVERIFY(node);
            node->setExpanded(true);
        }
        if (level >= 3)
            node = node->child(0);
        QVERIFY(node);
        focus(node);
        QCOMPARE(TfmSQLChild::objTreeLevel(node), level);
        objcmd::objectSourceHandler(sourceKind)();
        QFETCH(bool, shown);
        QCOMPARE(m_shown.size(), shown ? 1 : 0);
        if (shown) {
            QCOMPARE(m_shown[0].kind, ToolWindowKind::ObjectSource);
            QCOMPARE(m_sourceKindSeen, sourceKind);
        }
        QTEST(m_boxes, "boxes");
    }

    // A build cancelled in its wait box shows no window, leaves none behind and
    // clears the cancel for the next build.
    void cancelledBuild()
    {
        QVERIFY(openAs(QStringLiteral("S"), QStringLiteral("s")));
        QVERIFY(focusFolder(QStringLiteral("S"), QStringLiteral("TABLE")));
        m_cancelBuild = true;
        objcmd::objectSourceHandler(0)();
        QCOMPARE(m_made, 1);
        QVERIFY(m_shown.isEmpty());
        QVERIFY(!m_ws->WaitCancelRequested);
        QVERIFY(!objcmd::toolWindow(ToolWindowKind::ObjectSource));

        m_cancelBuild = false;
        objcmd::objectSourceHandler(0)();
        QCOMPARE(m_shown.size(), 1);
    }

    void dependencies_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<int>("subjectKind");
        QTest::addColumn<bool>("shown");
        QTest::newRow("object") << "S" << 0 << true;
        QTest::newRow("profile without the privilege") << "S" << 1 << false;
        QTest::newRow("user without the privilege") << "S" << 2 << false;
        QTest::newRow("user with it") << "SYSTEM" << 2 << true;
    }

    // No node test: the dependency viewer opens on any focus.
    void dependencies()
    {
        QFETCH(QString, login);
        QFETCH(int, subjectKind);
        QFETCH(bool, shown);
        QVERIFY(login == QLatin1String("S") ? openAs(QStringLiteral("S"), QStringLiteral("s"))
                                            : openAs(QStringLiteral("SYSTEM"), QStringLiteral("manager")));
        objcmd::dependencyHandler(subjectKind)();
        QCOMPARE(DependencySubjectKind, subjectKind);
        QCOMPARE(m_shown.size(), shown ? 1 : 0);
        if (shown)
            QCOMPARE(m_subjectKindSeen, subjectKind);
        QCOMPARE(m_boxes,
                 shown ? QStringList() : QStringList{"ディクショナリを参照する権限が不足しています。"});
    }

    void analyze()
    {
        QVERIFY(openAs(QStringLiteral("S"), QStringLiteral("s")));
        objcmd::analyzeHandler()();
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(m_shown[0].kind, ToolWindowKind::Analyze);
        QVERIFY(m_shown[0].modal);
    }

    // Until a window registers, its launcher makes nothing after its checks.
    void withoutWindow()
    {
        objcmd::registerToolWindow(ToolWindowKind::Analyze, {});
        QVERIFY(!objcmd::hasToolWindow(ToolWindowKind::Analyze));
        QVERIFY(openAs(QStringLiteral("S"), QStringLiteral("s")));
        objcmd::analyzeHandler()();
        QVERIFY(m_shown.isEmpty());
        QVERIFY(m_boxes.isEmpty());
        registerWindows();
    }
};

QTEST_MAIN(TestToolLaunchers)
#include "tst_tool_launchers.moc"
