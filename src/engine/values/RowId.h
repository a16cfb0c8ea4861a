#pragma once

// ROWID text in Oracle's extended form: 18 characters of the base-64 alphabet
// A-Z a-z 0-9 + /, six for the data object number, three for the file, six for the
// block and three for the row slot. The SQLite rowid is spread over row (9 bits),
// block (36 bits) and file (18 bits, kept at 4 for rowids below 2^45) so that every
// positive 64-bit rowid encodes and decodes back; object ids must be below 64^6.

#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace engine::RowId {

constexpr qint64 kMaxObjectId = (qint64(1) << 36) - 1;

// Empty for a negative rowid or an object id out of range.
std::string encode(qint64 objectId, qint64 rowid);
QString encodeText(qint64 objectId, qint64 rowid);

struct Decoded
{
    qint64 objectId = 0;
    qint64 rowid = 0;
};
// Nothing when the text is not a ROWID.
std::optional<Decoded> decode(std::string_view text);

} // namespace engine::RowId
