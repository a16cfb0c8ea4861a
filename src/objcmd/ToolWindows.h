#pragma once

// The tool windows the launchers open (index usage, statistics, object source,
// dependencies): each window registers its maker once at start-up, so the launchers
// know no window class; a launcher whose kind has no maker does nothing after its
// checks. Tests register windows of their own.
//
// Also the cross-form globals that the object source and dependency commands write
// before they call the launcher, and that the windows read while they are created.

#include <QString>

#include <functional>

class QDialog;
class QWidget;
class TfmSQLChild;

// What the object source window extracts: 0 schema objects, 1 role, 2 profile, 3 user.
extern int ObjectSourceKind;
// What the dependency viewer shows: 0 a schema object, 1 a profile, 2 a user.
extern int DependencySubjectKind;

namespace objcmd {

enum class ToolWindowKind
{
    IndexMonitoring, // TfmIndexMonitoring
    Analyze,         // TfmAnalyze
    ObjectSource,    // TfmObjDdl
    Dependency,      // TfmDependency
};
inline constexpr int kToolWindowKindCount = 4;

// Constructs the window for the worksheet with owner as its parent. The object source
// window builds its text here, under a wait box whose cancel sets the worksheet's
// WaitCancelRequested. An exception leaves no window behind; it reaches the
// worksheet's error handler.
using ToolWindowMaker = std::function<QDialog *(TfmSQLChild *worksheet, QWidget *owner)>;

// Registers the maker of a kind, replacing an earlier one; an empty maker removes it.
void registerToolWindow(ToolWindowKind kind, ToolWindowMaker maker);
bool hasToolWindow(ToolWindowKind kind);
// The window of the kind that a launcher created and that is still open (the global
// fmIndexMonitoring, fmAnalyze, fmObjDdl or fmDependency); nullptr otherwise.
QDialog *toolWindow(ToolWindowKind kind);

// Creates the kind's window with the worksheet as owner and keeps it as the kind's
// window; nullptr without a maker.
QDialog *createToolWindow(ToolWindowKind kind, TfmSQLChild *worksheet);
// Shows a created window modally and releases it when it closes; show false
// releases it unshown (a cancelled object source build).
void finishToolWindow(QDialog *window, bool show = true);

// The hourglass cursor from its creation to release() or its end (the launchers while
// a window is made, the name lists while they read and write).
class HourglassCursor
{
public:
    HourglassCursor();
    ~HourglassCursor();
    HourglassCursor(const HourglassCursor &) = delete;
    HourglassCursor &operator=(const HourglassCursor &) = delete;
    void release();

private:
    bool m_active = true;
};

// The refusals of the launchers.
inline const QString kOtherSchemaIndexUsage =
    QStringLiteral("他スキーマのインデックス利用状況は参照できません。\n参照する場合はインデックスを所有する"
                   "ユーザーで接続してください。");
inline const QString kDictionaryReadPrivilegeMissing =
    QStringLiteral("ディクショナリを参照する権限が不足しています。");
// The index usage window's caption: the schema + "スキーマ - インデックス利用状況".
QString indexMonitoringCaption(const QString &schema);

// The setters the object source and dependency commands call before their launcher.
void setObjectSourceKind(int kind);
void setDependencySubjectKind(int kind);

// Main-window handlers for the windows' own issues to register once their window is
// there (a command with a handler is offered): each runs on the active worksheet.
// dxDdl<kind>: ObjectSourceKind = sourceKind, then ShowObjectSource.
std::function<void()> objectSourceHandler(int sourceKind);
// dxDependency<kind>: DependencySubjectKind = subjectKind, then ShowDependencies.
std::function<void()> dependencyHandler(int subjectKind);
// dxIndexMonitoring, dxTblIdxMonitoring: ShowIndexMonitoring.
std::function<void()> indexMonitoringHandler();
// dxAnalyzeTable, dxAnalyzeIndex: ShowAnalyze.
std::function<void()> analyzeHandler();

} // namespace objcmd
