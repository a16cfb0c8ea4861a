#pragma once

// The automatic watch variables without the debugger window: when a stop collects the variables
// of its frame, and how the frame's source from its heading to the stop becomes a list of
// declared names. The window reads the source and the values; everything here is text.

#include <QList>
#include <QString>
#include <QStringList>

namespace debugger {

// One declaration picked from the source: the word before the last word of a statement, and
// the last word.
struct VarListR
{
    QString name;
    QString type;

    bool operator==(const VarListR &other) const = default;
};

// The lines of a DBGSOURCE text: split at each CR LF, the text after the last one dropped.
QStringList frameSourceLines(const QString &dbgSource);

// The line (counted from 1) on which frame `frame`'s subprogram begins: the line of the
// (frame - 1)th PROCEDURE or FUNCTION keyword that stands as a word in `lines` (only a line's
// first occurrence counts); 0 when there is none, always for frame 1.
int headingLine(const QStringList &lines, int frame);

// One line of blanks: CR LF and the full-width space become blanks, runs of blanks one blank.
QString normalizeSource(const QString &text);

// The statements of a normalized text, each up to and including its ";", a blank right before
// the ";" dropped; the text after the last ";" is not a statement.
QStringList cutStatements(const QString &normalized);

// The declarations of the statements in statement order, no name twice: the last word of a
// statement is its type, the word before it its name (empty when no blank precedes it).
QList<VarListR> pickDeclarations(const QStringList &statements);

// The names worth a GET_VALUE: the declarations' names without the empty ones and those that
// begin with ":" (an initial value's assignment sign, a host variable).
QStringList candidateNames(const QList<VarListR> &declarations);

// What a stop means for the automatic rows.
struct AutoVarDecision
{
    bool collect = false;       // run CollectFrameVariables for the new depth
    bool clearAutoRows = false; // delete the rows marked "*" (entry into a subprogram)
    int lineEventCount = 0;     // the window's new LineEventCount
};

// The stop reasons the rule tells apart.
inline constexpr int kReasonBreakpoint = 3;
inline constexpr int kReasonEnter = 6;
inline constexpr int kReasonFinish = 8;
inline constexpr int kReasonLine = 9;

// The collection rule by server banner: on a "9i" server at entry, breakpoint and finish; on
// others at the second line stop after an entry (the variables are not readable before), at a
// breakpoint and at finish; on both when the stop returned to a shallower frame (0 < depth <
// previousDepth).
AutoVarDecision decideAutoVars(const QString &serverBanner, int reason, int depth, int previousDepth,
                               int lineEventCount);

} // namespace debugger
