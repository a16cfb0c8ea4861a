#include "app/Startup.h"
#include "platform/Desktop.h"
#include "worksheet/SQLChild.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quarnel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quarnel"));
    Desktop::installJapaneseTranslation(app);
    TfmSQLChild::installOpener();
    return Startup::run(app);
}
