#pragma once

// What the designer window tests share: tree look-ups, focusing a node as a click does,
// running an action on a modal designer once it shows, choosing a combo entry, and the
// state a test keeps between its cases: its database, the statements each save ran and
// the step the save is to fail at.

#include "../browser/TreeNodes.h"
#include "../worksheet/WorksheetFixture.h"

#include "browser/SecurityTreeRules.h"
#include "objcmd/Designer.h"

#include <QComboBox>
#include <QLabel>
#include <QTreeWidget>

#include <initializer_list>
#include <type_traits>

namespace designertest {

using treenodes::childNamed;
using treenodes::childNames;
using treenodes::focus;
using treenodes::rootNamed;

// The node at the path of names below the root, each step and the node expanded.
inline QTreeWidgetItem *openPath(TfmSQLChild *ws, const QStringList &path)
{
    QTreeWidgetItem *node = rootNamed(ws, path.value(0));
    for (int i = 1; node && i < path.size(); ++i) {
        node->setExpanded(true);
        node = childNamed(node, path[i]);
    }
    if (node)
        node->setExpanded(true);
    return node;
}

// The node named in a folder of the security tree.
inline QTreeWidgetItem *securityChild(QTreeWidgetItem *node, const QString &name)
{
    for (int i = 0; node && i < node->childCount(); ++i)
        if (node->child(i)->text(sectree::dxName) == name)
            return node->child(i);
    return nullptr;
}

// The security tree's folder of a kind of account (SCHEMA, ROLE, PROFILE).
inline QTreeWidgetItem *securityFolder(TfmSQLChild *ws, const QString &type)
{
    QTreeWidgetItem *root = ws->dxSecurity->topLevelItem(0);
    for (int i = 0; root && i < root->childCount(); ++i)
        if (root->child(i)->text(sectree::dxType) == type)
            return root->child(i);
    return nullptr;
}

// The folder of a role's grantees of a kind (SCHEMA or ROLE), the security page shown and
// the folders on the way opened.
inline QTreeWidgetItem *roleGrantees(TfmSQLChild *ws, const QString &role, const QString &granteeType)
{
    ws->pgcObject->setCurrentWidget(ws->tabSecurity);
    QTreeWidgetItem *roles = securityFolder(ws, QStringLiteral("ROLE"));
    if (!roles)
        return nullptr;
    roles->setExpanded(true);
    QTreeWidgetItem *node = securityChild(roles, role);
    if (!node)
        return nullptr;
    node->setExpanded(true);
    QTreeWidgetItem *grantees = securityChild(node, sectree::granteeFolderCaption(granteeType));
    if (grantees)
        grantees->setExpanded(true);
    return grantees;
}

// Runs action on the modal window of type W once it shows. A window the action leaves
// open is closed afterwards without a question, so that a failing check never leaves
// the test waiting in a modal loop.
template <typename W>
void whenShown(std::function<void(W *)> action)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
        W *window = qobject_cast<W *>(QApplication::activeModalWidget());
        if (!window || !window->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        QPointer<W> guard(window);
        action(window);
        if (guard && guard->isVisible()) {
            if constexpr (std::is_base_of_v<TfmDesigner, W>)
                guard->Modified = false;
            guard->close();
        }
    });
    timer->start();
}

// Chooses a combo entry as the user does (the handler of the choice runs).
inline void choose(QComboBox *combo, const QString &text)
{
    const int at = combo->findText(text);
    QVERIFY2(at >= 0, qPrintable(text));
    combo->setCurrentIndex(at);
    emit combo->activated(at);
}

// A status label in its error colour.
inline bool shownRed(QLabel *label)
{
    return label->palette().color(QPalette::WindowText) == QColor(Qt::red);
}

// What a designer test keeps between its cases beyond a worksheet test's: a session of
// the user APP where the test has one, the statements each save ran, and the save step
// and the read the failure hook fails.
struct DesignerTestState : worksheettest::WorksheetTestState
{
    std::unique_ptr<OraSession> m_app;
    // The statements of each save, as the frame runs them.
    QStringList m_sent;
    // The statement index the hook fails (-1: none).
    int m_failStep = -1;
    int m_failRead = -1;

    // A new database with SCOTT, a session of SYSTEM on it, and the statements run there.
    void newDatabase(std::initializer_list<const char *> statements = {})
    {
        m_sid = worksheettest::newDatabaseWithScott();
        m_system = worksheettest::session(m_sid, QStringLiteral("system"), QStringLiteral("manager"));
        for (const char *sql : statements)
            sys(QString::fromLatin1(sql));
    }

    void sys(const QString &sql) { m_system->executeDirect(sql); }
    void app(const QString &sql) { m_app->executeDirect(sql); }
    QString value(const QString &sql) { return worksheettest::scalar(*m_system, sql); }
    QString status(const QString &owner, const QString &name, const QString &type)
    {
        return value(
            QStringLiteral("SELECT STATUS FROM DBA_OBJECTS WHERE OWNER = '%1' AND OBJECT_NAME = '%2' "
                           "AND OBJECT_TYPE = '%3'")
                .arg(owner, name, type));
    }

    // The case's worksheet, opened anew as user.
    void reopen(const QString &user = QStringLiteral("SYSTEM"),
                const QString &password = QStringLiteral("manager"))
    {
        closeCaseWorksheet();
        m_ws = worksheettest::openWorksheet(m_sid, user, password);
        QVERIFY(m_ws);
    }

    // Runs the main window's command as its menu does: only when it is enabled.
    static void triggerCommand(const char *command)
    {
        QAction *action = fmSQLMain->command(QString::fromLatin1(command));
        QVERIFY2(action && action->isEnabled(), command);
        action->trigger();
    }

    // Focuses the node at the path (each step opened) and runs the command on it.
    void runOn(const QStringList &path, const char *command)
    {
        QTreeWidgetItem *node = openPath(m_ws, path);
        QVERIFY2(node, qPrintable(path.join(u'/')));
        focus(m_ws, node);
        triggerCommand(command);
    }

    // Every save's statements go to m_sent, but the step m_failStep fails and so does the
    // read m_failRead; beforeRead, when given, sees each read's index first.
    void hookSaves(std::function<void(int)> beforeRead = {})
    {
        TfmDesigner::setFailureHook(
            [this, beforeRead](TfmDesigner::FailurePoint point, int index, const QString &sql) {
                if (point == TfmDesigner::FailurePoint::Read) {
                    if (beforeRead)
                        beforeRead(index);
                    return index == m_failRead ? QStringLiteral("ORA-20001: read failed") : QString();
                }
                if (index == m_failStep)
                    return QStringLiteral("ORA-20002: step failed");
                m_sent << sql;
                return QString();
            });
    }

    // Before a case: no box seen (each answered Yes), nothing sent, nothing to fail.
    void startCase()
    {
        m_boxes.clear();
        m_sent.clear();
        m_failStep = -1;
        m_failRead = -1;
        worksheettest::recordBoxes(&m_boxes);
    }

    // After a case.
    void endCase()
    {
        closeCaseWorksheet();
        MessageBoxes::setResponder({});
    }

    // After the last case.
    void endTest()
    {
        TfmDesigner::setFailureHook({});
        m_app.reset();
        releaseShell();
    }
};

} // namespace designertest
