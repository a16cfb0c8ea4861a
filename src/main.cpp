// The composition root: the one file that may include every folder. It joins the
// folders that must not include each other (the start-up, the worksheet and the tools).
#include "app/Startup.h"
#include "debugger/DebugLaunch.h"
#include "definition/DefinitionBooks.h"
#include "designers/code/StoredUnit.h"
#include "designers/code/Trigger.h"
#include "designers/code/UType.h"
#include "designers/code/View.h"
#include "designers/schema/SchemaDesigners.h"
#include "designers/schema/Sequence.h"
#include "designers/security/Profile.h"
#include "designers/security/Role.h"
#include "designers/security/User.h"
#include "designers/table/Table.h"
#include "objcmd/AccountAndListCommands.h"
#include "objcmd/DropCommands.h"
#include "objcmd/MaintenanceCommands.h"
#include "platform/Desktop.h"
#include "platform/InstalledFonts.h"
#include "platform/Paths.h"
#include "tools/Analyze.h"
#include "tools/Dependency.h"
#include "tools/IndexMonitoring.h"
#include "tools/ObjDdl.h"
#include "tools/ToolCommands.h"
#include "transfer/TransferCommands.h"
#include "worksheet/SQLChild.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Loads while Qt connects to the display and the main window makes its commands.
    InstalledFonts::startLoading();
    QApplication app(argc, argv);
    Startup::nameApplication();
    Paths::keepQtSettingsUnderHome();
    Desktop::installJapaneseTranslation(app);
    TfmSQLChild::installOpener();
    TfmSQLChild::installConditionDialog();
    Startup::setWindowsCreatedHook([] {
        TfmSQLChild::registerCommands();
        ToolCommands::registerCommands();
        TfmSequence::registerCommands();
        DefinitionBooks::registerCommands();
        TfmTable::registerCommands();
        TransferCommands::registerCommands();
        objcmd::registerDropCommands();
        objcmd::registerCompileAndMaintenanceCommands();
        objcmd::registerAccountAndNameListCommands();
        registerSchemaDesignerCommands();
        StoredUnitDesigners::registerCommands();
        TfmView::registerCommands();
        TypeDesigner::registerCommands();
        TfmUser::registerCommands();
        TfmTrigger::registerCommands();
        TfmRole::registerCommands();
        TfmProfile::registerCommands();
        TfmDependency::registerWindow();
        registerObjectSourceWindow();
        TfmIndexMonitoring::registerWindow();
        TfmAnalyze::registerWindow();
        DebugLaunch::registerCommands();
    });
    return Startup::run(app);
}
