#pragma once

#include <QLocale>

// The system's ANSI code page, which decides the menu font and the Shift-JIS
// behaviour of the program. Linux has no ANSI code page: the locale's language
// stands in for it.
namespace CodePage {

// 932 for a Japanese locale, otherwise 1252.
int ansiCodePage(const QLocale &locale = QLocale::system());

bool isNotJapaneseCodePage(const QLocale &locale = QLocale::system());

} // namespace CodePage
