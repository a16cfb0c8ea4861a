#include "core/Scramble.h"

#include "core/Settings.h"

QByteArray ScrambleText(const QByteArray &text, quint8 key)
{
    const qsizetype nul = text.indexOf('\0');
    QByteArray out = nul < 0 ? text : text.left(nul);
    for (char &c : out)
        c = char(uchar(c) ^ key);
    return out;
}

QByteArray ScrambleText(const QByteArray &text)
{
    // The default key 0x1F flips only the low five bits, so a byte of 0x20 or above
    // stays at 0x20 or above. Every byte a typed password holds is there (printable
    // ASCII, CP932 lead and trail bytes, half-width katakana), while NUL, TAB, CR and
    // LF, which would cut the text or break the connection list's lines, are below it.
    return ScrambleText(text, Settings.ScrambleKey);
}
