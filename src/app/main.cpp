#include "app/SQLMain.h"
#include "platform/Desktop.h"
#include "platform/SingleInstance.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quarnel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quarnel"));
    Desktop::installJapaneseTranslation(app);

    SingleInstance instance(QStringLiteral("Quarnel - velmoor"));
    if (!instance.acquire())
        return 0;

    TfmSQLMain mainWindow;
    fmSQLMain = &mainWindow;
    QObject::connect(&instance, &SingleInstance::activationRequested, &mainWindow, &TfmSQLMain::bringToFront);
    mainWindow.show();
    const int rc = app.exec();
    fmSQLMain = nullptr;
    return rc;
}
