#pragma once

// Worksheets on the real embedded engine for window tests: one database per test
// process with SYSTEM/manager, a main window and a history window as the program
// creates them, and worksheets opened through the connection dialog's fields.

#include "HrSchema.h"
#include "app/Connect.h"
#include "app/SQLMain.h"
#include "engine/security/PasswordHash.h"
#include "oradb/OraQuery.h"
#include "oradb/OraResultModel.h"
#include "oradb/OraSession.h"
#include "platform/MessageBoxes.h"
#include "results/ResultGrid.h"
#include "results/ResultStatusBar.h"
#include "saved/SQLHistory.h"
#include "worksheet/SQLChild.h"

#include <Qsci/qsciscintilla.h>

#include "../app/FakePasswordStore.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <initializer_list>
#include <memory>

namespace worksheettest {

inline QString newSid()
{
    static int counter = 0;
    return QStringLiteral("WSX%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
}

inline std::unique_ptr<OraSession> session(const QString &sid, const QString &user, const QString &password)
{
    auto s = std::make_unique<OraSession>();
    s->setUsername(user);
    s->setPassword(password);
    s->setServer(QStringLiteral("embedded:1521:") + sid);
    s->setAutoCommit(false);
    s->open();
    return s;
}

// A new database with the user SCOTT (password tiger, CONNECT and RESOURCE); its SID.
inline QString newDatabaseWithScott()
{
    const QString sid = newSid();
    auto system = session(sid, QStringLiteral("system"), QStringLiteral("manager"));
    system->executeDirect(QStringLiteral("CREATE USER scott IDENTIFIED BY tiger"));
    system->executeDirect(QStringLiteral("GRANT CONNECT, RESOURCE TO scott"));
    return sid;
}

// One value of a one-row query, as displayed; "<none>" without a row.
inline QString scalar(OraSession &s, const QString &sql)
{
    OraQuery q(&s);
    q.setSql(sql);
    q.open();
    return q.recordCount() == 0 ? QStringLiteral("<none>") : q.displayText(0, 0);
}

// The sample schema HR of the script corpus (hr_create.sql, hr_populate.sql, then the further
// scripts given), made as HR; its session, or nullptr when the corpus is missing (a script that
// fails is a failure of the calling test).
inline std::unique_ptr<OraSession> loadHrSchema(const QString &sid, const QStringList &moreScripts = {})
{
    if (hrschema::folder().isEmpty())
        return nullptr;
    std::unique_ptr<OraSession> hr;
    const QString failure = hrschema::load(
        sid, QStringList{QStringLiteral("hr_create.sql"), QStringLiteral("hr_populate.sql")} + moreScripts,
        &hr);
    if (!failure.isEmpty())
        QTest::qFail(qPrintable(failure), __FILE__, __LINE__);
    return hr;
}

// The main window and the history window, as the start-up creates them.
class Shell
{
public:
    Shell()
    {
        engine::PasswordHash::setIterations(1000);
        QApplication::setQuitOnLastWindowClosed(false);
        // Saved passwords stay in memory, away from the desktop's store.
        TfmConnect::setPasswordStore(std::make_shared<FakePasswordStore>());
        fmSQLMain = new TfmSQLMain;
        fmSQLHistory = new TfmSQLHistory(fmSQLMain);
        fmSQLHistory->setWindowFlag(Qt::Window, true);
        TfmSQLChild::registerWithShell();
        fmSQLMain->resize(1200, 800);
        fmSQLMain->show();
        QApplication::setActiveWindow(fmSQLMain);
    }
    ~Shell()
    {
        delete fmSQLMain;
        fmSQLMain = nullptr;
        fmSQLHistory = nullptr;
    }
    Shell(const Shell &) = delete;
    Shell &operator=(const Shell &) = delete;
};

// Opens a worksheet on the embedded database sid; nullptr when it did not connect.
inline TfmSQLChild *openWorksheet(const QString &sid, const QString &user, const QString &password,
                                  bool readOnly = false)
{
    TfmConnect dialog(fmSQLMain);
    dialog.dxOraName->setText(QStringLiteral("test"));
    dialog.dxOraUser->setText(user);
    dialog.dxOraPass->setText(password);
    dialog.dxOraHost->setText(QStringLiteral("embedded"));
    dialog.cmbOraPort->setEditText(QStringLiteral("1521"));
    dialog.dxOraSID->setText(sid);
    dialog.cmbConnectMode->setCurrentIndex(0);
    dialog.cbEditMode->setChecked(readOnly);
    return TfmSQLChild::openFor(dialog);
}

// Presses a key where the user types: the focused control of the worksheet.
inline void pressKey(TfmSQLChild *worksheet, Qt::Key key)
{
    QWidget *target = QApplication::focusWidget();
    if (!target || !worksheet->isAncestorOf(target)) {
        QApplication::setActiveWindow(worksheet->window());
        worksheet->currentEditor()->setFocus();
        target = QApplication::focusWidget();
    }
    QTest::keyClick(target ? target : static_cast<QWidget *>(worksheet->currentEditor()), key);
}

// What the user sees of result tab r of SQL tab k, found in its page as it is laid out: the
// tool strip, the grid with the text view and the statement memo in its place, the column
// list beside them and the status bar below; and the result model behind the grid. Every
// control is nullptr when there is no such page.
class ResultPage
{
public:
    ResultPage(const TfmSQLChild *ws, int k, int r)
    {
        QTabWidget *pages = ws && k >= 0 && k < ws->TabResultPages.size() ? ws->TabResultPages[k] : nullptr;
        m_sheet = pages && r >= 0 ? pages->widget(r) : nullptr;
    }

    QWidget *sheet() const { return m_sheet; }
    QSplitter *splitter() const { return direct<QSplitter>(m_sheet); }
    ResultStatusBar *statusBar() const { return direct<ResultStatusBar>(m_sheet); }
    // The left pane: the tool strip above the grid's place.
    QWidget *panel() const { return splitter() ? splitter()->widget(0) : nullptr; }
    QWidget *toolPanel() const { return named<QWidget>("ResultToolPanel"); }
    // The strip's buttons in its order: view, plan, re-query, output, add, delete, apply.
    QToolButton *toolButton(int i) const
    {
        QWidget *strip = toolPanel();
        return strip ? strip->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly).value(i)
                     : nullptr;
    }
    QToolButton *viewButton() const { return toolButton(0); }
    QToolButton *planButton() const { return toolButton(1); }
    QToolButton *requeryButton() const { return toolButton(2); }
    QToolButton *outputButton() const { return toolButton(3); }
    QToolButton *addButton() const { return toolButton(4); }
    QToolButton *deleteButton() const { return toolButton(5); }
    QToolButton *applyButton() const { return toolButton(6); }
    QLabel *sqlLabel() const { return direct<QLabel>(toolPanel()); }
    QLineEdit *sqlEdit() const { return direct<QLineEdit>(toolPanel()); }
    ResultGrid *grid() const { return m_sheet ? m_sheet->findChild<ResultGrid *>() : nullptr; }
    QsciScintilla *textView() const { return direct<QsciScintilla>(gridPlace()); }
    QPlainTextEdit *sqlMemo() const { return direct<QPlainTextEdit>(gridPlace()); }
    QWidget *columnListPanel() const { return named<QWidget>("ColumnListPanel"); }
    QComboBox *columnSearchCombo() const { return named<QComboBox>("ColumnSearchCombo"); }
    QWidget *columnSearchPanel() const
    {
        QComboBox *combo = columnSearchCombo();
        return combo ? combo->parentWidget() : nullptr;
    }
    QLabel *columnSearchLabel() const { return direct<QLabel>(columnSearchPanel()); }
    QTreeWidget *columnList() const { return direct<QTreeWidget>(columnListPanel()); }
    // The model the grid shows and the dataset behind it; nullptr before the grid shows one.
    OraResultModel *model() const { return grid() ? grid()->resultModel() : nullptr; }
    OraQuery *dataset() const { return model() ? model()->query() : nullptr; }

private:
    QWidget *gridPlace() const { return grid() ? grid()->parentWidget() : nullptr; }
    template <typename T>
    static T *direct(QWidget *parent)
    {
        return parent ? parent->findChild<T *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    }
    template <typename T>
    T *named(const char *name) const
    {
        return m_sheet ? m_sheet->findChild<T *>(QLatin1String(name)) : nullptr;
    }

    QWidget *m_sheet = nullptr;
};

// Result tab r of the current SQL tab.
inline ResultPage resultPage(const TfmSQLChild *ws, int r)
{
    return ResultPage(ws, ws->currentTabIndex(), r);
}

// Runs action once, from the event loop, as soon as the running time of the current
// SQL tab's result tab r shows: the statement is then underway, however loaded the
// machine. The probe must outlive the run the caller starts next.
inline void whenRunning(QTimer &probe, TfmSQLChild *ws, int r, std::function<void()> action)
{
    probe.setInterval(10);
    QObject::connect(&probe, &QTimer::timeout, &probe, [&probe, ws, r, action = std::move(action)] {
        ResultStatusBar *bar = resultPage(ws, r).statusBar();
        if (!bar || !bar->panelText(3).startsWith(QStringLiteral("経過時間 ： ")))
            return;
        probe.stop();
        action();
    });
    probe.start();
}

// Closes a worksheet as the user does; true when it closed.
// What the user sees of the current SQL tab's result tab r.
inline int tab(TfmSQLChild *ws)
{
    return ws->currentTabIndex();
}
inline int resultCount(TfmSQLChild *ws)
{
    return ws->TabResultPages[tab(ws)]->count();
}
inline QString resultText(TfmSQLChild *ws, int r)
{
    return resultPage(ws, r).textView()->text();
}
inline QString caption(TfmSQLChild *ws, int r)
{
    return ws->TabResultPages[tab(ws)]->tabText(r);
}

// The main window's command state by the item's name.
inline bool commandEnabled(const char *name)
{
    QAction *a = fmSQLMain->command(QString::fromLatin1(name));
    return a && a->isEnabled();
}
inline bool commandShown(const char *name)
{
    QAction *a = fmSQLMain->command(QString::fromLatin1(name));
    return a && a->isVisible();
}

// Answers every message box with Yes (OK where there is no Yes) and keeps its text.
inline void recordBoxes(QStringList *boxes)
{
    MessageBoxes::setResponder([boxes](const MessageBoxes::Request &r) {
        boxes->append(r.text);
        return r.buttons == MessageBoxes::Buttons::YesNo || r.buttons == MessageBoxes::Buttons::YesNoCancel
                   ? MessageBoxes::Answer::Yes
                   : MessageBoxes::Answer::Ok;
    });
}

// Commands of parts not built here stay disabled without a handler; a stand-in
// lets their state show.
inline void standInHandlers(std::initializer_list<const char *> names)
{
    for (const char *name : names)
        if (!fmSQLMain->hasCommandHandler(QString::fromLatin1(name)))
            fmSQLMain->setCommandHandler(QString::fromLatin1(name), [] {});
}

inline bool closeWorksheet(TfmSQLChild *worksheet)
{
    QPointer<TfmSQLChild> guard(worksheet);
    QWidget *frame = worksheet->parentWidget() ? worksheet->parentWidget() : worksheet;
    const bool closed = frame->close();
    QCoreApplication::processEvents();
    return closed;
}

// What a worksheet test keeps between its cases: the main window, the database,
// a system session on it, the worksheet of the running case and the texts of the
// boxes shown.
struct WorksheetTestState
{
    std::unique_ptr<Shell> m_shell;
    QString m_sid;
    std::unique_ptr<OraSession> m_system;
    QPointer<TfmSQLChild> m_ws;
    QStringList m_boxes;

    // After a case: closes the worksheet the case left open, also one left
    // waiting for a cancel.
    void closeCaseWorksheet()
    {
        if (m_ws) {
            m_ws->ExecCancelRequested = false;
            closeWorksheet(m_ws);
        }
        m_ws = nullptr;
    }

    // After the last case.
    void releaseShell()
    {
        m_system.reset();
        m_shell.reset();
    }
};

} // namespace worksheettest
