#pragma once

// The text rules of the shared editor commands, apart from any editor control:
// which lines a comment covers, when a line counts as commented, the caret status
// and the case and width conversions.

#include <QString>
#include <QStringList>

namespace EditorText {

// Lines first to last (0-based, both included) that comment and uncomment cover.
struct LineRange
{
    int first = 0;
    int last = 0;
};

// With a selection, its start line to its end line, but without the end line when
// the selection ends at column 0 of it (whole lines selected up to the start of the
// next one); without a selection, the caret line alone.
LineRange commentRange(bool hasSelection, int lineFrom, int lineTo, int indexTo, int caretLine);

// Whether the line is empty once leading and trailing blanks and control
// characters are gone; such lines are never commented or uncommented.
bool isBlankLine(const QString &line);
// "--" before the whole line, unless it is blank. line holds no line break.
QString commentLine(const QString &line);
// One "--" removed from the very start of a line that is not blank; dashes after
// leading blanks stay.
QString uncommentLine(const QString &line);
// The lines with the range commented (comment true) or uncommented; lines beyond
// the last one read as empty and are not added.
QStringList commentLines(const QStringList &lines, LineRange range, bool comment);

// "n 行, m 列" for a caret at 0-based line and column.
QString caretStatusText(int line, int column);

enum class Conversion
{
    Upper,
    Lower,
    FullWidth,
    HalfWidth
};
// The locale's case mapping or the full-width / half-width forms of the text.
QString convert(const QString &text, Conversion conversion);

// What a conversion command replaces: the selection when there is one, else the
// whole text.
struct Replacement
{
    bool wholeText = false;
    QString text;
};
Replacement convertSelectionOrAll(const QString &wholeText, const QString &selectedText,
                                  Conversion conversion);

} // namespace EditorText
