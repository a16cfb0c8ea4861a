#pragma once

// SQL text wrapped as program source, and unwrapped again: the rules of the code
// generation dialog, free of its widgets.

#include <QString>
#include <QStringList>

struct CreateCodeOptions
{
    enum class CharCase
    {
        Keep,
        Upper,
        Lower
    };

    QString leftCode;
    QString rightCode;
    bool reverse = false;
    CharCase charCase = CharCase::Keep;
    bool changeQuote = true;
    bool leftSpace = true;
};

namespace CreateCodeText {

// The lines of text broken at CR LF, CR or LF; a break at the very end adds no empty
// line, and an empty text has no lines.
QStringList splitLines(const QString &text);

// Forward: every line as left text + line (quotes doubled with changeQuote) + right
// text + CR LF. Reverse: every line unwrapped (quotes undoubled, the left text taken
// off where the line starts with it, the line cut where the right text first occurs)
// and followed by CR LF. The case, when asked, is changed over the whole result.
QString MakeCode(const QString &source, const CreateCodeOptions &options);

} // namespace CreateCodeText
