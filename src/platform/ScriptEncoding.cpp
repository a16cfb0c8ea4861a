#include "platform/ScriptEncoding.h"

#include "platform/Cp932.h"

#include <QDir>
#include <QStringDecoder>

#include <cstring>

namespace ScriptEncoding {

namespace {

bool isContinuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

// The index of the first byte that starts no valid UTF-8 sequence, -1 when none. Strict, as
// QStringDecoder is: no overlong forms, no surrogates, nothing past U+10FFFF.
qsizetype firstBadUtf8(QByteArrayView bytes)
{
    const auto *s = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        unsigned char low = 0x80, high = 0xBF; // the range of the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            if (b == 0xE0)
                low = 0xA0;
            else if (b == 0xED)
                high = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0)
                low = 0x90;
            else if (b == 0xF4)
                high = 0x8F;
        } else {
            return i;
        }
        if (i + length > n || s[i + 1] < low || s[i + 1] > high)
            return i;
        for (int k = 2; k < length; ++k) {
            if (!isContinuation(s[i + k]))
                return i;
        }
        i += length;
    }
    return -1;
}

bool validCp932(QByteArrayView bytes)
{
    bool ok = true;
    Cp932::decode(bytes, &ok);
    return ok;
}

// The index of the first byte that starts no valid CP932 character, -1 when none. The whole
// line is tried first: a walk a character at a time is only for the line that fails.
qsizetype firstBadCp932(QByteArrayView bytes)
{
    if (validCp932(bytes))
        return -1;
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            ++i;
        } else if (Cp932::isLeadByte(char(b))) {
            if (i + 1 >= n || !validCp932(bytes.sliced(i, 2)))
                return i;
            i += 2;
        } else {
            if (!validCp932(bytes.sliced(i, 1)))
                return i;
            ++i;
        }
    }
    return n; // the decoder refused the line as a whole: name its end
}

QString hexByte(unsigned char value)
{
    return QStringLiteral("%1").arg(uint(value), 2, 16, QChar(u'0')).toUpper();
}

} // namespace

bool hasNonAscii(QByteArrayView bytes)
{
    // Asked of every line of a script: eight bytes at a time.
    const char *p = bytes.data();
    const char *const end = p + bytes.size();
    for (; end - p >= 8; p += 8) {
        quint64 word;
        std::memcpy(&word, p, sizeof word);
        if (word & 0x8080808080808080ULL)
            return true;
    }
    for (; p != end; ++p) {
        if (static_cast<unsigned char>(*p) >= 0x80)
            return true;
    }
    return false;
}

void Detector::addLine(QByteArrayView line)
{
    if (hasNonAscii(line)) {
        auto badAt = [&](qsizetype index) {
            BadByte bad;
            bad.offset = m_offset + index;
            bad.value = index < line.size() ? static_cast<unsigned char>(line[index]) : 0;
            // A CR inside the line (not its last byte, which is the CR of CR LF) ends a line.
            bad.line = m_line;
            qsizetype lineStart = 0;
            for (qsizetype i = 0; i < index; ++i) {
                if (line[i] == '\r') {
                    ++bad.line;
                    lineStart = i + 1;
                }
            }
            bad.column = index - lineStart + 1;
            return bad;
        };
        if (!m_utf8Bad) {
            if (const qsizetype at = firstBadUtf8(line); at >= 0)
                m_utf8Bad = badAt(at);
        }
        if (!m_cp932Bad) {
            if (const qsizetype at = firstBadCp932(line); at >= 0)
                m_cp932Bad = badAt(at);
        }
    }
    if (line.size() > 1) {
        const char *p = line.data();
        const char *const last = p + line.size() - 1;
        while ((p = static_cast<const char *>(std::memchr(p, '\r', size_t(last - p)))) != nullptr) {
            ++m_line;
            ++p;
        }
    }
    ++m_line;
    m_offset += line.size() + 1;
}

std::optional<Encoding> Detector::encoding() const
{
    if (!m_utf8Bad)
        return Encoding::Utf8;
    if (!m_cp932Bad)
        return Encoding::Cp932;
    return std::nullopt;
}

BadByte Detector::badByte() const
{
    if (!m_utf8Bad || !m_cp932Bad)
        return m_utf8Bad ? *m_utf8Bad : m_cp932Bad.value_or(BadByte{});
    return m_utf8Bad->offset >= m_cp932Bad->offset ? *m_utf8Bad : *m_cp932Bad;
}

QString decode(QByteArrayView bytes, Encoding encoding)
{
    if (encoding == Encoding::Cp932)
        return Cp932::decode(bytes);
    // A byte order mark at the start is no character of the script.
    QStringDecoder utf8(QStringDecoder::Utf8);
    return utf8(bytes);
}

std::optional<QString> decodeScript(QByteArrayView bytes, BadByte *bad)
{
    Detector detector;
    qsizetype start = 0;
    while (start <= bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        detector.addLine(bytes.sliced(start, end - start));
        if (!detector.encoding())
            break;
        start = end + 1;
    }
    const std::optional<Encoding> encoding = detector.encoding();
    if (!encoding) {
        if (bad)
            *bad = detector.badByte();
        return std::nullopt;
    }
    return decode(bytes, *encoding);
}

QString message(const QString &path, const BadByte &bad)
{
    return QStringLiteral("%1: line %2, byte %3 (offset %4 of the file): byte 0x%5 is valid neither in UTF-8 "
                          "nor in Shift-JIS (CP932)")
        .arg(path)
        .arg(bad.line)
        .arg(bad.column)
        .arg(bad.offset)
        .arg(hexByte(bad.value));
}

QString japaneseMessage(const QString &path, const BadByte &bad)
{
    return QStringLiteral("ファイル「%1」は UTF-8 としても Shift-JIS (CP932) としても読めません。\n"
                          "%2 行目の %3 バイト目 (ファイルの先頭からのオフセット %4) のバイト 0x%5 "
                          "が不正です。")
        .arg(QDir::toNativeSeparators(path))
        .arg(bad.line)
        .arg(bad.column)
        .arg(bad.offset)
        .arg(hexByte(bad.value));
}

} // namespace ScriptEncoding
