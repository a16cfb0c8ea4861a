/*
 * Pure text routines behind the editing commands: they take strings and zero-based positions and
 * return new values without touching an editor. commentRange picks the lines, commentLines
 * rewrites them, and convertSelectionOrAll applies a case or width conversion.
 */
#include "editor/EditorText.h"

#include "core/WidthConversion.h"

#include <QLocale>

namespace EditorText {

LineRange commentRange(bool hasSelection, int lineFrom, int lineTo, int indexTo, int caretLine)
{
    if (!hasSelection)
        return {caretLine, caretLine};
    if (indexTo == 0 && lineTo > lineFrom)
        --lineTo;
    return {lineFrom, lineTo};
}

bool isBlankLine(const QString &line)
{
    // Blanks and control characters alike, as the trim of the line test has it.
    for (const QChar c : line) {
        // The ideographic space U+3000 lies above 0x20, so a line holding one is not blank.
        if (c.unicode() > 0x20)
            return false;
    }
    return true;
}

QString commentLine(const QString &line)
{
    return isBlankLine(line) ? line : QStringLiteral("--") + line;
}

QString uncommentLine(const QString &line)
{
    // The marker must stand at column 0: "  --x" stays as it is, and "----x" loses one pair only.
    if (isBlankLine(line) || !line.startsWith(QLatin1String("--")))
        return line;
    return line.mid(2);
}

QStringList commentLines(const QStringList &lines, LineRange range, bool comment)
{
    QStringList result = lines;
    // The range is inclusive and clamped to the list; an empty list gives last = -1 and the loop
    // never runs.
    const int last = std::min(range.last, int(lines.size()) - 1);
    for (int i = std::max(0, range.first); i <= last; ++i)
        result[i] = comment ? commentLine(lines.at(i)) : uncommentLine(lines.at(i));
    return result;
}

QString caretStatusText(int line, int column)
{
    return QString::number(line + 1) + QStringLiteral(" 行, ") + QString::number(column + 1) +
           QStringLiteral(" 列");
}

QString convert(const QString &text, Conversion conversion)
{
    switch (conversion) {
    case Conversion::Upper:
        // Case follows the system locale, so results can differ between machines.
        return QLocale::system().toUpper(text);
    case Conversion::Lower:
        return QLocale::system().toLower(text);
    case Conversion::FullWidth:
        return ConvertCharWidth(text, 0);
    case Conversion::HalfWidth:
        return ConvertCharWidth(text, 1);
    }
    return text;
}

Replacement convertSelectionOrAll(const QString &wholeText, const QString &selectedText,
                                  Conversion conversion)
{
    // The flag tells the caller whether the text replaces the whole content (true) or just the
    // selection (false).
    if (!selectedText.isEmpty())
        return {false, convert(selectedText, conversion)};
    return {true, convert(wholeText, conversion)};
}

} // namespace EditorText
