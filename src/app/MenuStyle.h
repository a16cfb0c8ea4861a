#pragma once

#include <QString>

// The five looks of the menus and toolbars and the editor font's style texts.
namespace MenuStyle {

enum Style
{
    Enhanced = 1,
    Flat = 2,
    Office11 = 3,
    Standard = 4,
    Xp = 5
};

// The style of a stored MenuStyle value: "1" to "5"; anything else gives the
// platform's default look.
Style fromStored(const QString &value);
Style defaultStyle();
QString storedValue(Style style);

// The style sheet that gives menu bars, menus and toolbars the look; the standard
// style is the platform's own look and has none.
QString styleSheet(Style style);

} // namespace MenuStyle

// The stored font styles: "[fsBold]", "[fsItalic]", "[fsItalic,fsBold]" or empty.
namespace FontStyleText {

QString fromFlags(bool bold, bool italic);
bool isBold(const QString &style);
bool isItalic(const QString &style);

// The style a font dialog's choice stores: exactly bold, italic or both keep their
// text; anything else, underline or strike-out included, is the regular style.
QString fromChoice(bool bold, bool italic, bool underline, bool strikeOut);

// The toolbar's bold and italic buttons add or remove their own attribute. A text
// that is none of the four forms counts as regular.
QString toggledBold(const QString &style);
QString toggledItalic(const QString &style);

} // namespace FontStyleText
