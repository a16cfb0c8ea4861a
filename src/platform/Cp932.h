#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>
#include <string>

// Shift-JIS (code page 932) as the program's rules see it. Byte limits, byte order
// and ANSI text files are all defined on these bytes, so every such rule goes
// through here. A character that CP932 cannot hold is reported to the caller: a
// silent '?' would change a name or a password behind the user's back.
namespace Cp932 {

struct Encoded
{
    // The whole text when ok(); otherwise the bytes of the characters before the
    // first one that could not be encoded.
    QByteArray bytes;
    // Index in the source text of the first character CP932 cannot hold, -1 when none.
    qsizetype failedAt = -1;
    char32_t failedChar = 0;
    // A Japanese message naming that character, empty when ok().
    QString error;

    bool ok() const { return failedAt < 0; }
};

Encoded encode(QStringView text);

// Bytes that are not valid CP932 become U+FFFD; ok, when given, tells whether any did.
QString decode(QByteArrayView bytes, bool *ok = nullptr);

// The length of the text in CP932 bytes; none when a character cannot be encoded.
std::optional<qsizetype> byteLength(QStringView text);

// Orders two texts by their CP932 bytes, as unsigned bytes (negative, 0, positive).
// A character that CP932 cannot hold sorts after every byte, by its code point, so
// the order stays total.
int compare(QStringView a, QStringView b);

// The key compare orders by: a sort that compares many times makes each text's key
// once and compares the keys (ordinary lexicographic order).
std::u32string sortKey(QStringView text);

// Whether the byte starts a double-byte character.
bool isLeadByte(char byte);

// Whether the byte at pos is the lead or the trail byte of a double-byte character.
// Bytes are read from the start, since a trail byte may look like a lead byte.
bool isDoubleByteAt(QByteArrayView bytes, qsizetype pos);

// The message for a character CP932 cannot hold.
QString unencodableMessage(char32_t ch);

} // namespace Cp932
