#include "core/AccountTexts.h"

QString shownPasswordVerifier(const QString &stored)
{
    if (stored.isEmpty() || stored == QLatin1String("EXTERNAL") || stored == QLatin1String("GLOBAL"))
        return stored;
    return QStringLiteral("********");
}
