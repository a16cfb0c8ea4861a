// The composition root: the one file that may include every folder. It joins the
// folders that must not include each other (the start-up and the worksheet).
#include "app/Startup.h"
#include "platform/Desktop.h"
#include "worksheet/SQLChild.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Startup::nameApplication();
    Desktop::installJapaneseTranslation(app);
    TfmSQLChild::installOpener();
    Startup::setWindowsCreatedHook(&TfmSQLChild::registerCommands);
    return Startup::run(app);
}
