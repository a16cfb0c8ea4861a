#pragma once

#include <QString>
#include <QStringView>

// Full-width and half-width forms of the characters a Japanese system converts:
// ASCII "!" to "~" and the blank, and the half-width katakana with their
// punctuation. A voiced or semi-voiced half-width pair ("ｶﾞ", "ﾊﾟ") is one
// full-width character ("ガ", "パ") and the other way round. Characters without a
// counterpart, such as hiragana and kanji, are left as they are.
namespace CharWidth {

QString toFullWidth(QStringView text);
QString toHalfWidth(QStringView text);

} // namespace CharWidth
