/*
 * Maps between the stored text of a menu look, its enum value and its style sheet, and between the
 * stored text of a font style and its bold and italic flags. A saved look passes through
 * fromStored and then styleSheet; storedValue is the way back. The font functions read a text with
 * isBold and isItalic and build a new one through fromFlags. No function keeps state between
 * calls.
 */
#include "app/MenuStyle.h"

namespace MenuStyle {

Style fromStored(const QString &value)
{
    // The loop needs the enum values to stay contiguous from Enhanced to Xp. Texts are compared
    // exactly, so "3" gives Office11, while "03", "6" or an empty value ends at the default.
    for (int style = Enhanced; style <= Xp; ++style) {
        if (value == QString::number(style))
            return Style(style);
    }
    return defaultStyle();
}

Style defaultStyle()
{
    // The XP look was the default only on one old desktop release; every desktop
    // this program runs on gets the Office11 look.
    return Office11;
}

QString storedValue(Style style)
{
    // The number itself is what gets saved, so renumbering the enum would change the meaning of
    // values already stored.
    return QString::number(int(style));
}

QString styleSheet(Style style)
{
    switch (style) {
    case Enhanced:
        return QStringLiteral(
            "QMenuBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fdfdfd, stop:1 #dcdcdc); "
            "}"
            "QMenuBar::item:selected { background: #c8d8f0; border: 1px solid #6d8fc7; }"
            "QMenu { background: #fafafa; border: 1px solid #8c8c8c; }"
            "QMenu::item { padding: 3px 24px 3px 28px; }"
            "QMenu::item:selected { background: #c8d8f0; color: black; }"
            "QToolBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fdfdfd, stop:1 #dcdcdc);"
            " border: 1px solid #b0b0b0; }");
    case Flat:
        return QStringLiteral("QMenuBar { background: #ececec; }"
                              "QMenuBar::item:selected { background: #d0d0d0; }"
                              "QMenu { background: #ffffff; border: 1px solid #a0a0a0; }"
                              "QMenu::item { padding: 2px 20px 2px 24px; }"
                              "QMenu::item:selected { background: #0a246a; color: white; }"
                              "QToolBar { background: #ececec; border: none; }"
                              "QToolButton { border: none; }"
                              "QToolButton:hover { border: 1px solid #808080; }");
    case Office11:
        return QStringLiteral(
            "QMenuBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #e3effe, stop:1 #9ebfee); "
            "}"
            "QMenuBar::item:selected { background: #ffeec2; border: 1px solid #000080; }"
            "QMenu { background: #f6f6f6; border: 1px solid #002d96; }"
            "QMenu::item { padding: 3px 24px 3px 30px; }"
            "QMenu::item:selected { background: #ffeec2; border: 1px solid #000080; color: black; }"
            "QToolBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ddecfe, stop:1 #81a9e2);"
            " border: 1px solid #3b619c; border-radius: 3px; }"
            "QToolButton:hover { background: #ffeec2; border: 1px solid #000080; }");
    case Standard:
        return QString();
    case Xp:
        return QStringLiteral(
            "QMenuBar { background: #ece9d8; }"
            "QMenuBar::item:selected { background: #c1d2ee; border: 1px solid #316ac5; }"
            "QMenu { background: #fcfcf9; border: 1px solid #8a867a; }"
            "QMenu::item { padding: 3px 24px 3px 30px; }"
            "QMenu::item:selected { background: #c1d2ee; border: 1px solid #316ac5; color: black; }"
            "QToolBar { background: #ece9d8; border: 1px solid #d8d2bd; }"
            "QToolButton:hover { background: #c1d2ee; border: 1px solid #316ac5; }");
    }
    // Reached only by a value outside the enum, such as a cast integer; fromStored does not
    // produce one.
    return QString();
}

} // namespace MenuStyle

namespace FontStyleText {

namespace {
const QString kBold = QStringLiteral("[fsBold]");
const QString kItalic = QStringLiteral("[fsItalic]");
// Italic comes before bold in the stored form. Since the tests compare whole texts, the reverse
// order would count as neither bold nor italic.
const QString kBoth = QStringLiteral("[fsItalic,fsBold]");
} // namespace

QString fromFlags(bool bold, bool italic)
{
    // The pair has to be tested first; otherwise the bold branch would return and the italic flag
    // would be lost.
    if (bold && italic)
        return kBoth;
    if (bold)
        return kBold;
    if (italic)
        return kItalic;
    return QString();
}

bool isBold(const QString &style)
{
    return style == kBold || style == kBoth;
}

bool isItalic(const QString &style)
{
    return style == kItalic || style == kBoth;
}

QString fromChoice(bool bold, bool italic, bool underline, bool strikeOut)
{
    // Underline or strike-out drops the other attributes as well: bold with underline gives the
    // empty text, not "[fsBold]".
    if (underline || strikeOut)
        return QString();
    return fromFlags(bold, italic);
}

QString toggledBold(const QString &style)
{
    // Flips one flag and rebuilds the text from both: "[fsItalic]" becomes "[fsItalic,fsBold]",
    // and "[fsBold]" becomes empty.
    return fromFlags(!isBold(style), isItalic(style));
}

QString toggledItalic(const QString &style)
{
    return fromFlags(isBold(style), !isItalic(style));
}

} // namespace FontStyleText
