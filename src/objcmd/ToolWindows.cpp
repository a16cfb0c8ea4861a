/*
 * Keeps two arrays indexed by ToolWindowKind, one of makers and one of guarded pointers to the
 * dialogs they built. createToolWindow calls the maker and records the result, toolWindow reads it
 * back, and finishToolWindow shows the dialog and deletes it. The handler functions return
 * closures for the active worksheet. Those for object source and dependencies set their kind
 * global first, because the launcher they then call reads it.
 */
#include "objcmd/ToolWindows.h"

#include "worksheet/SQLChild.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

#include <array>

int ObjectSourceKind = 0;
int DependencySubjectKind = 0;

namespace objcmd {

namespace {

// The static lives inside the function, so it is constructed on first use and a registration made
// during start-up finds it ready.
std::array<ToolWindowMaker, kToolWindowKindCount> &makers()
{
    static std::array<ToolWindowMaker, kToolWindowKindCount> all;
    return all;
}

// QPointer turns null when its dialog is destroyed, so toolWindow gives nullptr for a closed
// window without any step to unregister it.
std::array<QPointer<QDialog>, kToolWindowKindCount> &windows()
{
    static std::array<QPointer<QDialog>, kToolWindowKindCount> all;
    return all;
}

} // namespace

void registerToolWindow(ToolWindowKind kind, ToolWindowMaker maker)
{
    makers()[static_cast<int>(kind)] = std::move(maker);
}

bool hasToolWindow(ToolWindowKind kind)
{
    return static_cast<bool>(makers()[static_cast<int>(kind)]);
}

QDialog *toolWindow(ToolWindowKind kind)
{
    return windows()[static_cast<int>(kind)].data();
}

QDialog *createToolWindow(ToolWindowKind kind, TfmSQLChild *worksheet)
{
    const ToolWindowMaker &maker = makers()[static_cast<int>(kind)];
    if (!maker)
        return nullptr;
    // The worksheet is passed twice: as the one to work for and as the parent widget.
    QDialog *window = maker(worksheet, worksheet);
    windows()[static_cast<int>(kind)] = window;
    return window;
}

void finishToolWindow(QDialog *window, bool show)
{
    if (!window)
        return;
    QPointer<QDialog> guard(window);
    if (show)
        window->exec();
    // A window that released itself while it was shown is gone already.
    delete guard.data();
}

HourglassCursor::HourglassCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

HourglassCursor::~HourglassCursor()
{
    release();
}

void HourglassCursor::release()
{
    // Override cursors stack in Qt, so each set needs exactly one restore. The flag lets the
    // destructor follow an explicit release() without taking off somebody else's cursor.
    if (m_active)
        QApplication::restoreOverrideCursor();
    m_active = false;
}

QString indexMonitoringCaption(const QString &schema)
{
    return schema + QStringLiteral("スキーマ - インデックス利用状況");
}

void setObjectSourceKind(int kind)
{
    ObjectSourceKind = kind;
}

void setDependencySubjectKind(int kind)
{
    DependencySubjectKind = kind;
}

std::function<void()> objectSourceHandler(int sourceKind)
{
    return [sourceKind] {
        if (TfmSQLChild *child = activeSQLChild()) {
            setObjectSourceKind(sourceKind);
            child->ShowObjectSource();
        }
    };
}

std::function<void()> dependencyHandler(int subjectKind)
{
    return [subjectKind] {
        if (TfmSQLChild *child = activeSQLChild()) {
            setDependencySubjectKind(subjectKind);
            child->ShowDependencies();
        }
    };
}

std::function<void()> indexMonitoringHandler()
{
    return TfmSQLChild::forActiveChild([](TfmSQLChild *c) { c->ShowIndexMonitoring(); });
}

std::function<void()> analyzeHandler()
{
    return TfmSQLChild::forActiveChild([](TfmSQLChild *c) { c->ShowAnalyze(); });
}

} // namespace objcmd
