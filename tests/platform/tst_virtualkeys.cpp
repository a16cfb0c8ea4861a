#include "platform/VirtualKeys.h"

#include <QTest>

class TestVirtualKeys : public QObject
{
    Q_OBJECT

private slots:
    void fromQtKey_data();
    void fromQtKey();
};

void TestVirtualKeys::fromQtKey_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("code");

    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;

    QTest::newRow("A") << int(Qt::Key_A) << none << 65;
    QTest::newRow("Z with Shift") << int(Qt::Key_Z) << shift << 90;
    QTest::newRow("0") << int(Qt::Key_0) << none << 48;
    QTest::newRow("9") << int(Qt::Key_9) << none << 57;
    QTest::newRow("keypad 0") << int(Qt::Key_0) << keypad << 96;
    QTest::newRow("keypad 9") << int(Qt::Key_9) << keypad << 105;
    QTest::newRow("keypad *") << int(Qt::Key_Asterisk) << keypad << 106;
    QTest::newRow("keypad +") << int(Qt::Key_Plus) << keypad << 107;
    QTest::newRow("keypad -") << int(Qt::Key_Minus) << keypad << 109;
    QTest::newRow("keypad .") << int(Qt::Key_Period) << keypad << 110;
    QTest::newRow("keypad /") << int(Qt::Key_Slash) << keypad << 111;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << keypad << 13;
    // With Num Lock off the keypad sends navigation keys, which have the main codes.
    QTest::newRow("keypad Home") << int(Qt::Key_Home) << keypad << 36;
    QTest::newRow("keypad Delete") << int(Qt::Key_Delete) << keypad << 46;
    QTest::newRow("Return") << int(Qt::Key_Return) << none << 13;
    QTest::newRow("Space") << int(Qt::Key_Space) << none << 32;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << none << 8;
    QTest::newRow("Tab") << int(Qt::Key_Tab) << none << 9;
    QTest::newRow("Backtab") << int(Qt::Key_Backtab) << shift << 9;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << none << 27;
    QTest::newRow("Insert") << int(Qt::Key_Insert) << none << 45;
    QTest::newRow("Delete") << int(Qt::Key_Delete) << none << 46;
    QTest::newRow("End") << int(Qt::Key_End) << none << 35;
    QTest::newRow("PageUp") << int(Qt::Key_PageUp) << none << 33;
    QTest::newRow("PageDown") << int(Qt::Key_PageDown) << none << 34;
    QTest::newRow("Left") << int(Qt::Key_Left) << none << 37;
    QTest::newRow("Up") << int(Qt::Key_Up) << none << 38;
    QTest::newRow("Right") << int(Qt::Key_Right) << none << 39;
    QTest::newRow("Down") << int(Qt::Key_Down) << none << 40;
    QTest::newRow("F1") << int(Qt::Key_F1) << none << 112;
    QTest::newRow("F5") << int(Qt::Key_F5) << none << 116;
    QTest::newRow("F24") << int(Qt::Key_F24) << none << 135;
    QTest::newRow("Shift") << int(Qt::Key_Shift) << shift << 16;
    QTest::newRow("Control") << int(Qt::Key_Control) << none << 17;
    QTest::newRow("Alt") << int(Qt::Key_Alt) << none << 18;
    QTest::newRow("CapsLock") << int(Qt::Key_CapsLock) << none << 20;
    // Shifted digits of the Japanese layout.
    QTest::newRow("!") << int(Qt::Key_Exclam) << shift << 49;
    QTest::newRow("\"") << int(Qt::Key_QuoteDbl) << shift << 50;
    QTest::newRow("&") << int(Qt::Key_Ampersand) << shift << 54;
    QTest::newRow("'") << int(Qt::Key_Apostrophe) << shift << 55;
    QTest::newRow(")") << int(Qt::Key_ParenRight) << shift << 57;
    // Punctuation keys of the Japanese layout.
    QTest::newRow(":") << int(Qt::Key_Colon) << none << 186;
    QTest::newRow("*") << int(Qt::Key_Asterisk) << shift << 186;
    QTest::newRow(";") << int(Qt::Key_Semicolon) << none << 187;
    QTest::newRow("+") << int(Qt::Key_Plus) << shift << 187;
    QTest::newRow(",") << int(Qt::Key_Comma) << none << 188;
    QTest::newRow("<") << int(Qt::Key_Less) << shift << 188;
    QTest::newRow("-") << int(Qt::Key_Minus) << none << 189;
    QTest::newRow("=") << int(Qt::Key_Equal) << shift << 189;
    QTest::newRow(".") << int(Qt::Key_Period) << none << 190;
    QTest::newRow(">") << int(Qt::Key_Greater) << shift << 190;
    QTest::newRow("/") << int(Qt::Key_Slash) << none << 191;
    QTest::newRow("?") << int(Qt::Key_Question) << shift << 191;
    QTest::newRow("@") << int(Qt::Key_At) << none << 192;
    QTest::newRow("`") << int(Qt::Key_QuoteLeft) << shift << 192;
    QTest::newRow("[") << int(Qt::Key_BracketLeft) << none << 219;
    QTest::newRow("{") << int(Qt::Key_BraceLeft) << shift << 219;
    QTest::newRow("\\") << int(Qt::Key_Backslash) << none << 220;
    QTest::newRow("|") << int(Qt::Key_Bar) << shift << 220;
    QTest::newRow("]") << int(Qt::Key_BracketRight) << none << 221;
    QTest::newRow("}") << int(Qt::Key_BraceRight) << shift << 221;
    QTest::newRow("^") << int(Qt::Key_AsciiCircum) << none << 222;
    QTest::newRow("~") << int(Qt::Key_AsciiTilde) << shift << 222;
    QTest::newRow("_") << int(Qt::Key_Underscore) << shift << 226;
    QTest::newRow("unknown: Meta") << int(Qt::Key_Meta) << none << 0;
    QTest::newRow("unknown: Henkan") << int(Qt::Key_Henkan) << none << 0;
    QTest::newRow("unknown: Unknown") << int(Qt::Key_unknown) << none << 0;
}

void TestVirtualKeys::fromQtKey()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, code);

    QCOMPARE(int(VirtualKeys::fromQtKey(key, modifiers)), code);
}

QTEST_GUILESS_MAIN(TestVirtualKeys)
#include "tst_virtualkeys.moc"
