#include "app/Startup.h"
#include "platform/Desktop.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quarnel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quarnel"));
    Desktop::installJapaneseTranslation(app);
    return Startup::run(app);
}
