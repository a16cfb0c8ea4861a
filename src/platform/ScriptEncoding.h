#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

// The code page of an SQL script file. Scripts come as UTF-8 or, from Japanese users and
// from this program's own windows, as CP932; one file is read in one of them as a whole.
// A file valid in neither is refused: read in a guessed code page, its text would be stored
// garbled without a word. quarnel-sql and the windows both read scripts through here.
namespace ScriptEncoding {

enum class Encoding
{
    Utf8,
    Cp932
};

// Where a script stops being readable: the first byte that neither code page accepts, as
// far as the reading that got further could tell (a UTF-8 file with one stray byte names
// that byte, not the first Japanese character CP932 stumbles on).
struct BadByte
{
    qint64 line = 0;   // 1-based; LF, CR LF and a lone CR end a line
    qint64 column = 0; // 1-based byte of that line
    qint64 offset = 0; // 0-based byte of the file
    unsigned char value = 0;
};

// Fed a script a line at a time (the bytes of each line without its LF; a CR stays), it
// tells which code page the lines so far are valid in. A CP932 double-byte character never
// holds an LF, so the lines can be checked one by one.
class Detector
{
public:
    void addLine(QByteArrayView line);
    // UTF-8 while every line so far is valid UTF-8, else CP932 while every line is valid
    // CP932; none when neither.
    std::optional<Encoding> encoding() const;
    // Meaningful when encoding() is none.
    BadByte badByte() const;

private:
    qint64 m_line = 1;
    qint64 m_offset = 0;
    std::optional<BadByte> m_utf8Bad;
    std::optional<BadByte> m_cp932Bad;
};

// Whether the bytes hold a byte above 0x7F (pure ASCII reads the same in both).
bool hasNonAscii(QByteArrayView bytes);

// One line (or a whole text) in the code page the Detector chose.
QString decode(QByteArrayView bytes, Encoding encoding);

// A whole script: its text, or none with where it is bad.
std::optional<QString> decodeScript(QByteArrayView bytes, BadByte *bad = nullptr);

// The refusal in the client's English and in the windows' Japanese.
QString message(const QString &path, const BadByte &bad);
QString japaneseMessage(const QString &path, const BadByte &bad);

} // namespace ScriptEncoding
