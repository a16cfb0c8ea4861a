// The view designer's page "拡張" for a view with a check option, at the designer's
// default size: the picture is kept in the build's screenshots folder, and no shown
// control of the window lies outside it.

#include "../designers/DesignerTestSupport.h"

#include "core/Settings.h"
#include "designers/code/View.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

using namespace worksheettest;
using namespace designertest;

class TestScreenshotViewDesigner : public QObject, private WorksheetTestState
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        recordBoxes(&m_boxes);
        m_shell = std::make_unique<Shell>();
        TfmView::registerCommands();
        m_sid = newDatabaseWithScott();
        m_system = session(m_sid, QStringLiteral("system"), QStringLiteral("manager"));
        m_system->executeDirect(QStringLiteral("CREATE TABLE scott.emp (empno NUMBER(4), ename VARCHAR2(10), "
                                               "sal NUMBER(7,2))"));
        m_system->executeDirect(
            QStringLiteral("CREATE VIEW scott.emp_high (empno, ename, sal) AS SELECT empno, "
                           "ename, sal FROM scott.emp WHERE sal > 1000 WITH CHECK OPTION "
                           "CONSTRAINT emp_high_ck"));
    }

    void cleanup() { closeCaseWorksheet(); }
    void cleanupTestCase()
    {
        MessageBoxes::setResponder({});
        releaseShell();
    }

    void extendPageOfACheckOptionView()
    {
        m_ws = openWorksheet(m_sid, QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        QVERIFY(m_ws);
        QTreeWidgetItem *node = openPath(m_ws, {"SCOTT", "ビュー", "EMP_HIGH"});
        QVERIFY(node);
        focus(m_ws, node);
        struct
        {
            bool checkOption = false;
            QString constraint;
            QStringList cut;
            int checked = 0;
            QString path;
            bool saved = false;
        } seen;
        whenShown<TfmView>([&](TfmView *d) {
            d->resize(ViewRules::kDefaultWidth, ViewRules::kDefaultHeight);
            d->pgcView->setCurrentWidget(d->tabViewExtend);
            QCoreApplication::processEvents();
            seen.checkOption = d->cbRestictions->isChecked() && d->rbViewOption2->isChecked();
            seen.constraint = d->edtConstraint->text();
            const QRect window = d->rect();
            for (QWidget *w : d->findChildren<QWidget *>()) {
                if (!w->isVisible() || w->width() <= 0 || w->height() <= 0 || w->window() != d)
                    continue;
                ++seen.checked;
                const QRect place(w->mapTo(d, QPoint(0, 0)), w->size());
                if (!window.contains(place))
                    seen.cut << w->objectName() + QStringLiteral(" (") +
                                    QString::fromLatin1(w->metaObject()->className()) + QStringLiteral(")");
            }
            const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
            QDir().mkpath(folder);
            seen.path = folder + QStringLiteral("/view_designer_extend.png");
            seen.saved = d->grab().save(seen.path);
        });
        m_ws->OpenViewEditor(2);
        QVERIFY(seen.checkOption);
        QCOMPARE(seen.constraint, QStringLiteral("EMP_HIGH_CK"));
        QVERIFY(seen.checked > 10);
        QVERIFY2(seen.cut.isEmpty(), qPrintable(seen.cut.join(QStringLiteral(", "))));
        QVERIFY2(seen.saved, qPrintable(seen.path));
        QVERIFY(QFileInfo(seen.path).size() > 0);
    }
};

QTEST_MAIN(TestScreenshotViewDesigner)
#include "tst_screenshot_viewdesigner.moc"
