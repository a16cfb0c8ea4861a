#include "platform/CharWidth.h"

#include <QHash>

#include <iterator>

namespace {

constexpr char16_t HalfKanaFirst = 0xFF61; // ｡
constexpr char16_t HalfKanaLast = 0xFF9F;  // ﾟ
constexpr char16_t HalfVoicedMark = 0xFF9E;
constexpr char16_t HalfSemiVoicedMark = 0xFF9F;
constexpr char16_t HalfU = 0xFF73;  // ｳ
constexpr char16_t FullVu = 0x30F4; // ヴ

// Full-width forms of U+FF61 to U+FF9F, in that order.
constexpr char16_t FullKana[] = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, // ｡｢｣､･
    0x30F2,                                 // ｦ
    0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, // ｧｨｩｪｫ
    0x30E3, 0x30E5, 0x30E7, 0x30C3,         // ｬｭｮｯ
    0x30FC,                                 // ｰ
    0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, // ｱｲｳｴｵ
    0x30AB, 0x30AD, 0x30AF, 0x30B1, 0x30B3, // ｶｷｸｹｺ
    0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, // ｻｼｽｾｿ
    0x30BF, 0x30C1, 0x30C4, 0x30C6, 0x30C8, // ﾀﾁﾂﾃﾄ
    0x30CA, 0x30CB, 0x30CC, 0x30CD, 0x30CE, // ﾅﾆﾇﾈﾉ
    0x30CF, 0x30D2, 0x30D5, 0x30D8, 0x30DB, // ﾊﾋﾌﾍﾎ
    0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, // ﾏﾐﾑﾒﾓ
    0x30E4, 0x30E6, 0x30E8,                 // ﾔﾕﾖ
    0x30E9, 0x30EA, 0x30EB, 0x30EC, 0x30ED, // ﾗﾘﾙﾚﾛ
    0x30EF, 0x30F3,                         // ﾜﾝ
    0x309B, 0x309C,                         // ﾞﾟ
};
static_assert(std::size(FullKana) == HalfKanaLast - HalfKanaFirst + 1);

bool isHalfKana(char16_t c)
{
    return c >= HalfKanaFirst && c <= HalfKanaLast;
}

// ｶ to ｺ, ｻ to ｿ, ﾀ to ﾄ and ﾊ to ﾎ take the voiced mark; their voiced full-width
// form is the code after the plain one, as the semi-voiced form of ﾊ to ﾎ is the
// code after that.
bool takesVoicedMark(char16_t half)
{
    return (half >= 0xFF76 && half <= 0xFF84) || (half >= 0xFF8A && half <= 0xFF8E);
}

bool takesSemiVoicedMark(char16_t half)
{
    return half >= 0xFF8A && half <= 0xFF8E;
}

// Full-width character -> its half-width form of one or two characters.
const QHash<char16_t, QString> &halfForms()
{
    static const QHash<char16_t, QString> forms = [] {
        QHash<char16_t, QString> h;
        for (char16_t half = HalfKanaFirst; half <= HalfKanaLast; ++half) {
            const char16_t full = FullKana[half - HalfKanaFirst];
            h.insert(full, QString(QChar(half)));
            if (takesVoicedMark(half))
                h.insert(char16_t(full + 1), QString(QChar(half)) + QChar(HalfVoicedMark));
            if (takesSemiVoicedMark(half))
                h.insert(char16_t(full + 2), QString(QChar(half)) + QChar(HalfSemiVoicedMark));
        }
        h.insert(FullVu, QString(QChar(HalfU)) + QChar(HalfVoicedMark));
        return h;
    }();
    return forms;
}

} // namespace

namespace CharWidth {

QString toFullWidth(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'!' && c <= u'~') {
            out += QChar(char16_t(c + 0xFEE0));
        } else if (c == u' ') {
            out += QChar(0x3000);
        } else if (isHalfKana(c)) {
            const char16_t full = FullKana[c - HalfKanaFirst];
            const char16_t next = i + 1 < text.size() ? text[i + 1].unicode() : 0;
            if (next == HalfVoicedMark && c == HalfU) {
                out += QChar(FullVu);
                ++i;
            } else if (next == HalfVoicedMark && takesVoicedMark(c)) {
                out += QChar(char16_t(full + 1));
                ++i;
            } else if (next == HalfSemiVoicedMark && takesSemiVoicedMark(c)) {
                out += QChar(char16_t(full + 2));
                ++i;
            } else {
                out += QChar(full);
            }
        } else {
            out += QChar(c);
        }
    }
    return out;
}

QString toHalfWidth(QStringView text)
{
    const QHash<char16_t, QString> &forms = halfForms();
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c >= 0xFF01 && c <= 0xFF5E) {
            out += QChar(char16_t(c - 0xFEE0));
        } else if (c == 0x3000) {
            out += u' ';
        } else if (const auto it = forms.constFind(c); it != forms.constEnd()) {
            out += *it;
        } else {
            out += ch;
        }
    }
    return out;
}

} // namespace CharWidth
