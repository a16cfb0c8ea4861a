#include "core/IdentifierQuoting.h"

#include "core/ReservedWords.h"
#include "platform/Cp932.h"

namespace {

bool isAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isIdentifierChar(char c, int mode)
{
    if (isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '#')
        return true;
    return mode == 1 && (c == '@' || c == '.');
}

} // namespace

bool NeedsDoubleQuote(const QString &name, int mode)
{
    if (isReservedWord(name))
        return true;
    // The rules are stated on Shift-JIS bytes: a character that has no such bytes
    // cannot be written without quotes either.
    const Cp932::Encoded encoded = Cp932::encode(name);
    if (!encoded.ok())
        return true;
    const QByteArray &bytes = encoded.bytes;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (Cp932::isLeadByte(c))
            return true;
        if (i == 0 && !isAsciiLetter(c))
            return true;
        if (!isIdentifierChar(c, mode))
            return true;
        if (c >= 'a' && c <= 'z')
            return true;
    }
    return false;
}
