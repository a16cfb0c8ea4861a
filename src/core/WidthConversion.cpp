/*
 * Cuts the text at its first NUL through a view, then converts it: "ab", NUL, "c" converts only
 * "ab".
 */
#include "core/WidthConversion.h"

#include "platform/CharWidth.h"

QString ConvertCharWidth(const QString &text, int toHalfWidth)
{
    if (text.isEmpty())
        return text;
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    const QStringView part = nul < 0 ? QStringView(text) : QStringView(text).left(nul);
    return toHalfWidth == 0 ? CharWidth::toFullWidth(part) : CharWidth::toHalfWidth(part);
}
