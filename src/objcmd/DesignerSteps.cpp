#include "objcmd/DesignerSteps.h"

QString previewOfSteps(const DesignerSteps &steps)
{
    QString text;
    for (const DesignerStep &step : steps) {
        if (!text.isEmpty())
            text += QStringLiteral("\r\n");
        text += step.sql + QStringLiteral("\r\n");
    }
    return text;
}
