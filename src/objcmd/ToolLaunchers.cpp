// The worksheet's launchers of the tool windows: the index usage, statistics, object
// source and dependency windows, each after its own checks, created through the
// window registry (ToolWindows.h) and shown modally.

#include "objcmd/DictReader.h"
#include "objcmd/ToolWindows.h"
#include "oradb/OraQuery.h"
#include "platform/MessageBoxes.h"
#include "worksheet/SQLChild.h"

#include <QDialog>
#include <QTreeWidget>

#include <exception>

namespace {

using objcmd::ToolWindowKind;

constexpr int kFolderLevel = 1;
constexpr int kObjectLevel = 2;

// Runs a launcher with what it does not catch reported as the application reports it.
template <typename F>
void launchGuarded(TfmSQLChild *w, F &&launch)
{
    try {
        launch();
    } catch (const std::exception &error) {
        if (w->DictQuery)
            w->DictQuery->close();
        w->AppException(error);
    }
}

bool mayReadDictionary(TfmSQLChild *w)
{
    if (objcmd::hasSystemPrivilege(w->DictQuery, QStringLiteral("SELECT ANY DICTIONARY")))
        return true;
    MessageBoxes::warning(w, objcmd::kDictionaryReadPrivilegeMissing);
    return false;
}

void createAndShow(TfmSQLChild *w, ToolWindowKind kind, const QString &caption = {})
{
    objcmd::HourglassCursor hourglass;
    QDialog *window = objcmd::createToolWindow(kind, w);
    hourglass.release();
    if (window && !caption.isEmpty())
        window->setWindowTitle(caption);
    objcmd::finishToolWindow(window);
}

} // namespace

void TfmSQLChild::ShowIndexMonitoring()
{
    launchGuarded(this, [this] {
        QTreeWidgetItem *node = dxObjTree ? dxObjTree->currentItem() : nullptr;
        // A focused index folder belongs to the schema above it, whatever was selected
        // before.
        const QString schema = node && objTreeLevel(node) == kFolderLevel && node->parent()
                                   ? node->parent()->text(dxObjName)
                                   : SelectedSchema;
        if (schema != LoginUser) {
            MessageBoxes::warning(this, objcmd::kOtherSchemaIndexUsage);
            return;
        }
        createAndShow(this, ToolWindowKind::IndexMonitoring, objcmd::indexMonitoringCaption(schema));
    });
}

void TfmSQLChild::ShowAnalyze()
{
    launchGuarded(this, [this] { createAndShow(this, ToolWindowKind::Analyze); });
}

void TfmSQLChild::ShowObjectSource()
{
    launchGuarded(this, [this] {
        const int kind = ObjectSourceKind;
        if (kind == 0) {
            QTreeWidgetItem *node = dxObjTree ? dxObjTree->currentItem() : nullptr;
            if (!node || objTreeLevel(node) > kObjectLevel)
                return;
            QDialog *window = nullptr;
            try {
                objcmd::HourglassCursor hourglass;
                window = objcmd::createToolWindow(ToolWindowKind::ObjectSource, this);
            } catch (...) {
                WaitCancelRequested = false;
                throw;
            }
            // A build cancelled in its wait box is never shown; the next build starts
            // without the old cancel.
            const bool cancelled = WaitCancelRequested;
            WaitCancelRequested = false;
            objcmd::finishToolWindow(window, !cancelled);
            return;
        }
        if (kind == 3 && !mayReadDictionary(this))
            return;
        if (kind >= 1 && kind <= 3)
            createAndShow(this, ToolWindowKind::ObjectSource);
    });
}

void TfmSQLChild::ShowDependencies()
{
    launchGuarded(this, [this] {
        if ((DependencySubjectKind == 1 || DependencySubjectKind == 2) && !mayReadDictionary(this))
            return;
        createAndShow(this, ToolWindowKind::Dependency);
    });
}
