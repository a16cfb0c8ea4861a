#include "tools/ObjectSourceBlocks.h"

namespace objsrc {

bool hasSourceBlock(const QString &)
{
    return false;
}

SourceBlock readSourceBlock(const QString &, OraQuery *, const QString &, const QString &, const RowHook &)
{
    return {};
}

namespace {

// Blanks and control characters off both ends, as the script's blocks are trimmed.
QString trimmedBlock(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= ' ')
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= ' ')
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

void appendSourceBlock(QString &script, const SourceBlock &block)
{
    static const QString crlf = QStringLiteral("\r\n");
    // The script holds no line break after its last "/": the one ending that line
    // and two empty lines come before the next block.
    if (!script.isEmpty())
        script += crlf + crlf + crlf;
    switch (block.form) {
    case BlockForm::Statement:
        script += trimmedBlock(block.text) + QStringLiteral(";") + crlf + QStringLiteral("/");
        break;
    case BlockForm::Code:
        script += trimmedBlock(block.text) + crlf + QStringLiteral("/");
        break;
    case BlockForm::SourceLines:
        for (const QString &line : block.lines)
            script += line + crlf;
        script += QStringLiteral("/");
        break;
    }
}

} // namespace objsrc
