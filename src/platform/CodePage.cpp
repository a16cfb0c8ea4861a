/*
 * Derives an ANSI code page from the locale's language alone, ignoring its territory.
 */
#include "platform/CodePage.h"

namespace CodePage {

int ansiCodePage(const QLocale &locale)
{
    return locale.language() == QLocale::Japanese ? 932 : 1252;
}

bool isNotJapaneseCodePage(const QLocale &locale)
{
    return ansiCodePage(locale) != 932;
}

} // namespace CodePage
