// A worksheet with a result in a main window of 1100 x 750, also with its object tree
// dragged to 400 pixels: saved as screenshots/worksheet-result-1100x750*.png in the
// build folder, and every control it shows lies whole on the main window's workspace.

#include "../worksheet/WorksheetFixture.h"

#include "core/Settings.h"
#include "results/ResultGrid.h"

#include <QAbstractScrollArea>
#include <QDir>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QTreeWidget>

using namespace worksheettest;

namespace {

// Whether w is drawn inside a scroll area's viewport, where it may reach beyond what
// shows and the viewport clips it.
bool insideScrolledContents(const QWidget *w, const QWidget *top)
{
    for (const QWidget *up = w->parentWidget(); up && up != top; up = up->parentWidget()) {
        const QWidget *parent = up->parentWidget();
        if (auto *area = qobject_cast<const QAbstractScrollArea *>(parent); area && area->viewport() == up)
            return true;
    }
    return false;
}

// A readable name for a failure message.
QString describe(const QWidget *w)
{
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        name += QLatin1Char(' ') + w->objectName();
    for (const QWidget *up = w->parentWidget(); up; up = up->parentWidget())
        if (!up->objectName().isEmpty())
            return name + QStringLiteral(" in ") + up->objectName();
    return name;
}

} // namespace

class TestScreenshotWorksheet : public QObject, private WorksheetTestState
{
    Q_OBJECT

private:
    // Saves the main window as name under screenshots/ in the build folder, then fails
    // on any shown control of the worksheet that lies outside the workspace.
    void checkNothingCut(const QString &name)
    {
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(fmSQLMain->grab().save(folder + QLatin1Char('/') + name));

        QWidget *viewport = fmSQLMain->mdiArea()->viewport();
        const QRect workspace(viewport->mapTo(fmSQLMain, QPoint(0, 0)), viewport->size());
        QStringList cut;
        int checked = 0;
        for (QWidget *w : m_ws->findChildren<QWidget *>()) {
            if (!w->isVisible() || w->width() <= 0 || w->height() <= 0 || insideScrolledContents(w, m_ws))
                continue;
            ++checked;
            const QRect place(w->mapTo(fmSQLMain, QPoint(0, 0)), w->size());
            if (!workspace.contains(place))
                cut << describe(w) + QStringLiteral(" at ") + QString::number(place.left()) +
                           QLatin1Char(',') + QString::number(place.top()) + QLatin1Char(' ') +
                           QString::number(place.width()) + QLatin1Char('x') +
                           QString::number(place.height());
        }
        QVERIFY(checked > 20);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1String("\n"))));
    }

private slots:
    void initTestCase()
    {
        recordBoxes(&m_boxes);
        m_shell = std::make_unique<Shell>();
        m_sid = newSid();
        m_system = session(m_sid, QStringLiteral("system"), QStringLiteral("manager"));
        for (const char *sql : {
                 "CREATE USER scott IDENTIFIED BY tiger",
                 "GRANT CONNECT, RESOURCE TO scott",
                 "CREATE TABLE scott.EMPLOYEES (EMPLOYEE_ID NUMBER(6), FIRST_NAME VARCHAR2(20), "
                 "LAST_NAME VARCHAR2(25), EMAIL VARCHAR2(25), PHONE_NUMBER VARCHAR2(20), HIRE_DATE DATE, "
                 "JOB_ID VARCHAR2(10), SALARY NUMBER(8,2), COMMISSION_PCT NUMBER(2,2), MANAGER_ID "
                 "NUMBER(6), DEPARTMENT_ID NUMBER(4))",
                 "INSERT INTO scott.EMPLOYEES VALUES (100, 'Steven', 'King', 'SKING', '515.123.4567', "
                 "DATE '2003-06-17', 'AD_PRES', 24000, NULL, NULL, 90)",
                 "INSERT INTO scott.EMPLOYEES VALUES (101, 'Neena', 'Kochhar', 'NKOCHHAR', '515.123.4568', "
                 "DATE '2005-09-21', 'AD_VP', 17000, NULL, 100, 90)",
             })
            m_system->executeDirect(QString::fromLatin1(sql));
        m_system->commit();
    }

    void cleanupTestCase()
    {
        closeCaseWorksheet();
        MessageBoxes::setResponder({});
        releaseShell();
    }

    void worksheetWithAResultAt1100x750()
    {
        // Opened maximized on a wide desktop, the window then made smaller.
        fmSQLMain->resize(1600, 1000);
        m_ws = openWorksheet(m_sid, QStringLiteral("SCOTT"), QStringLiteral("tiger"));
        QVERIFY(m_ws);
        m_ws->parentWidget()->showMaximized();
        Settings.Beep1 = false;
        Settings.AdjustCol = true;
        Settings.SearchCol = true;
        m_ws->currentEditor()->setText(QStringLiteral("SELECT * FROM EMPLOYEES ORDER BY EMPLOYEE_ID"));
        m_ws->ExecuteSQL();
        const int k = tab(m_ws);
        ResultGrid *grid = ResultPage(m_ws, k, 0).grid();
        QTRY_VERIFY(grid->isVisible());
        QTRY_VERIFY(ResultPage(m_ws, k, 0).columnList()->isVisible());
        QCoreApplication::processEvents();
        fmSQLMain->resize(1100, 750);
        QTRY_COMPARE(fmSQLMain->size(), QSize(1100, 750));
        QCoreApplication::processEvents();

        checkNothingCut(QStringLiteral("worksheet-result-1100x750.png"));
        if (QTest::currentTestFailed())
            return;
        // The object tree made wide leaves the rest whole too.
        const int total = m_ws->splSQL->sizes().value(0) + m_ws->splSQL->sizes().value(1);
        m_ws->splSQL->setSizes({400, total - 400});
        QCoreApplication::processEvents();
        QCOMPARE(m_ws->pnlObjTree->width(), 400);
        checkNothingCut(QStringLiteral("worksheet-result-1100x750-tree400.png"));
        if (QTest::currentTestFailed())
            return;
        // The parts a user reads at once are there.
        for (QWidget *w : {static_cast<QWidget *>(ResultPage(m_ws, k, 0).columnList()),
                           static_cast<QWidget *>(ResultPage(m_ws, k, 0).statusBar()),
                           static_cast<QWidget *>(m_ws->currentEditor()), static_cast<QWidget *>(grid),
                           static_cast<QWidget *>(m_ws->dxObjTree)})
            QVERIFY2(w->isVisible() && w->width() > 40, qPrintable(describe(w)));
    }
};

QTEST_MAIN(TestScreenshotWorksheet)
#include "tst_screenshot_worksheet.moc"
