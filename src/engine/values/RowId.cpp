#include "engine/values/RowId.h"

namespace engine::RowId {

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr quint64 kFileBase = 4; // what an ordinary user tablespace's first file looks like

void put(std::string &out, quint64 value, int chars)
{
    for (int i = chars - 1; i >= 0; --i)
        out.push_back(kAlphabet[(value >> (6 * i)) & 63]);
}

int digit(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

} // namespace

std::string encode(qint64 objectId, qint64 rowid)
{
    if (rowid < 0 || objectId < 0 || objectId > kMaxObjectId)
        return {};
    const quint64 r = quint64(rowid);
    std::string out;
    out.reserve(18);
    put(out, quint64(objectId), 6);
    put(out, (r >> 45) ^ kFileBase, 3);
    put(out, (r >> 9) & ((quint64(1) << 36) - 1), 6);
    put(out, r & 511, 3);
    return out;
}

QString encodeText(qint64 objectId, qint64 rowid)
{
    return QString::fromLatin1(encode(objectId, rowid));
}

std::optional<Decoded> decode(std::string_view text)
{
    if (text.size() != 18)
        return std::nullopt;
    quint64 parts[4] = {0, 0, 0, 0};
    const int widths[4] = {6, 3, 6, 3};
    size_t pos = 0;
    for (int p = 0; p < 4; ++p) {
        for (int i = 0; i < widths[p]; ++i) {
            const int d = digit(text[pos++]);
            if (d < 0)
                return std::nullopt;
            parts[p] = (parts[p] << 6) | quint64(d);
        }
    }
    const quint64 high = parts[1] ^ kFileBase;
    // Row slots above 511 never come from encode().
    if (parts[3] > 511)
        return std::nullopt;
    Decoded d;
    d.objectId = qint64(parts[0]);
    d.rowid = qint64((high << 45) | (parts[2] << 9) | parts[3]);
    return d;
}

} // namespace engine::RowId
