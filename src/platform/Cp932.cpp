#include "platform/Cp932.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <utility>
#include <vector>

namespace {

const char *const Utf32Host = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? "UTF-32LE" : "UTF-32BE";

// iconv handles carry conversion state, so each thread keeps its own pair.
class Converter
{
public:
    Converter(const char *to, const char *from) : m_cd(iconv_open(to, from))
    {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            qFatal("iconv cannot convert from %s to %s", from, to);
    }
    ~Converter() { iconv_close(m_cd); }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    // Converts as much as it can; on return in and inLeft tell where it stopped.
    // Returns 0 when all input was converted, otherwise the errno of the stop.
    int run(const char *&in, size_t &inLeft, char *&out, size_t &outLeft)
    {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char *inPtr = const_cast<char *>(in);
        const size_t rc = iconv(m_cd, &inPtr, &inLeft, &out, &outLeft);
        in = inPtr;
        return rc == static_cast<size_t>(-1) ? errno : 0;
    }

private:
    iconv_t m_cd;
};

Converter &encoder()
{
    thread_local Converter c("CP932", Utf32Host);
    return c;
}

Converter &decoder()
{
    thread_local Converter c(Utf32Host, "CP932");
    return c;
}

// The text as code points, with the index of each one in the source text. A lone
// surrogate stays as it is, so that iconv rejects it and it gets reported.
struct CodePoints
{
    std::vector<char32_t> units;
    std::vector<qsizetype> offsets;
};

CodePoints codePoints(QStringView text)
{
    CodePoints cp;
    cp.units.reserve(text.size());
    cp.offsets.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        cp.offsets.push_back(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            cp.units.push_back(QChar::surrogateToUcs4(c, text[i + 1]));
            ++i;
        } else {
            cp.units.push_back(c.unicode());
        }
    }
    return cp;
}

// Encodes units from start on, appending to out; returns the index of the unit
// that cannot be encoded, or the unit count when all were.
size_t encodeFrom(const CodePoints &cp, size_t start, QByteArray &out)
{
    const size_t count = cp.units.size() - start;
    if (count == 0)
        return start;
    const qsizetype base = out.size();
    out.resize(base + qsizetype(count) * 2); // no CP932 character is longer than two bytes
    const char *in = reinterpret_cast<const char *>(cp.units.data() + start);
    size_t inLeft = count * sizeof(char32_t);
    char *outPtr = out.data() + base;
    size_t outLeft = count * 2;
    const int err = encoder().run(in, inLeft, outPtr, outLeft);
    out.resize(outPtr - out.constData());
    if (err == 0)
        return cp.units.size();
    return start + (count * sizeof(char32_t) - inLeft) / sizeof(char32_t);
}

} // namespace

namespace Cp932 {

Encoded encode(QStringView text)
{
    Encoded result;
    const CodePoints cp = codePoints(text);
    const size_t stop = encodeFrom(cp, 0, result.bytes);
    if (stop < cp.units.size()) {
        result.failedAt = cp.offsets[stop];
        result.failedChar = cp.units[stop];
        result.error = unencodableMessage(result.failedChar);
    }
    return result;
}

QString decode(QByteArrayView bytes, bool *ok)
{
    if (ok)
        *ok = true;
    // Each byte gives at most one character.
    std::vector<char32_t> units(size_t(bytes.size()));
    const char *in = bytes.data();
    size_t inLeft = size_t(bytes.size());
    char *out = reinterpret_cast<char *>(units.data());
    size_t outLeft = units.size() * sizeof(char32_t);
    while (inLeft > 0) {
        const int err = decoder().run(in, inLeft, out, outLeft);
        if (err == 0)
            break;
        // An invalid byte, or a lead byte cut off at the end: show it and go on after it.
        if (ok)
            *ok = false;
        const char32_t replacement = QChar::ReplacementCharacter;
        memcpy(out, &replacement, sizeof replacement);
        out += sizeof replacement;
        outLeft -= sizeof replacement;
        ++in;
        --inLeft;
    }
    const qsizetype produced = (out - reinterpret_cast<char *>(units.data())) / qsizetype(sizeof(char32_t));
    return QString::fromUcs4(units.data(), produced);
}

std::optional<qsizetype> byteLength(QStringView text)
{
    const Encoded e = encode(text);
    if (!e.ok())
        return std::nullopt;
    return e.bytes.size();
}

std::u32string sortKey(QStringView text)
{
    // Byte values (0-255), with every character CP932 lacks stored as 0x100 plus its
    // code point.
    const CodePoints cp = codePoints(text);
    std::u32string k;
    k.reserve(cp.units.size() * 2);
    QByteArray bytes;
    size_t pos = 0;
    while (pos < cp.units.size()) {
        bytes.clear();
        const size_t stop = encodeFrom(cp, pos, bytes);
        for (const char c : std::as_const(bytes))
            k.push_back(uchar(c));
        if (stop < cp.units.size())
            k.push_back(0x100 + cp.units[stop]);
        pos = stop + 1;
    }
    return k;
}

int compare(QStringView a, QStringView b)
{
    const int c = sortKey(a).compare(sortKey(b));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool isLeadByte(char byte)
{
    const uchar b = uchar(byte);
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

bool isDoubleByteAt(QByteArrayView bytes, qsizetype pos)
{
    if (pos < 0 || pos >= bytes.size())
        return false;
    qsizetype i = 0;
    while (i < pos) {
        if (isLeadByte(bytes[i]) && i + 1 < bytes.size())
            i += 2;
        else
            ++i;
    }
    // Either pos starts a character or it is the trail byte of the one before it.
    if (i > pos)
        return true;
    return isLeadByte(bytes[pos]) && pos + 1 < bytes.size();
}

QString unencodableMessage(char32_t ch)
{
    const QString hex = QString::number(uint(ch), 16).toUpper().rightJustified(4, u'0');
    return QStringLiteral("文字「%1」(U+%2) はシフトJIS (CP932) で表せません。")
        .arg(QStringView(QChar::fromUcs4(ch)).toString(), hex);
}

} // namespace Cp932
