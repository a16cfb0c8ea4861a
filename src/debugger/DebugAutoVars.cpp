#include "debugger/DebugAutoVars.h"

#include <algorithm>

namespace debugger {

namespace {

// What trimming removes: blanks, tabs and the other control characters.
bool isBlank(QChar c)
{
    return c.unicode() <= 0x20;
}

// A character of the line, a blank past either end.
bool blankAt(const QString &line, qsizetype index)
{
    return index < 0 || index >= line.size() || isBlank(line.at(index));
}

// Whether the first occurrence of `keyword` in the upper-cased line stands as a keyword. At the
// start of a line the previous line's end decides, as the source was one text before it was
// split into lines.
bool keywordCounts(const QString &upper, const QString &keyword, qsizetype at, int lineIndex,
                   const QStringList &lines)
{
    const bool blankAfter = blankAt(upper, at + keyword.size());
    if (at > 0)
        return blankAt(upper, at - 1) && blankAfter;
    if (lineIndex == 0)
        return blankAfter;
    const QString &previous = lines.at(lineIndex - 1);
    return blankAt(previous, previous.size() - 1) && blankAfter;
}

} // namespace

QStringList frameSourceLines(const QString &dbgSource)
{
    QStringList lines = dbgSource.split(QStringLiteral("\r\n"));
    lines.removeLast(); // what follows the last CR LF, or the whole text without one
    return lines;
}

int headingLine(const QStringList &lines, int frame)
{
    static const QString procedure = QStringLiteral("PROCEDURE");
    static const QString function = QStringLiteral("FUNCTION");
    int count = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QString upper = lines.at(i).toUpper();
        bool counts = false;
        if (const qsizetype p = upper.indexOf(procedure); p >= 0)
            counts = keywordCounts(upper, procedure, p, i, lines);
        else if (const qsizetype f = upper.indexOf(function); f >= 0)
            counts = keywordCounts(upper, function, f, i, lines);
        if (counts && ++count == frame - 1)
            return i + 1;
    }
    return 0;
}

QString normalizeSource(const QString &text)
{
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    out.replace(QChar(0x3000), u' ');
    static const QString pair = QStringLiteral("  ");
    while (out.contains(pair))
        out.replace(pair, QStringLiteral(" "));
    return out;
}

QStringList cutStatements(const QString &normalized)
{
    QStringList statements;
    qsizetype from = 0;
    for (qsizetype semicolon = normalized.indexOf(u';'); semicolon >= 0;
         semicolon = normalized.indexOf(u';', from)) {
        QString statement = normalized.mid(from, semicolon - from);
        if (statement.endsWith(u' '))
            statement.chop(1);
        statements << statement + u';';
        from = semicolon + 1;
    }
    return statements;
}

QList<VarListR> pickDeclarations(const QStringList &statements)
{
    QList<VarListR> list;
    for (const QString &statement : statements) {
        const QString body = statement.endsWith(u';') ? statement.chopped(1) : statement;
        const qsizetype typeBlank = body.lastIndexOf(u' ');
        VarListR entry;
        entry.type = body.mid(typeBlank + 1);
        // a name with no blank before it is not taken: the statement's first word
        if (typeBlank > 0) {
            const qsizetype nameBlank = body.lastIndexOf(u' ', typeBlank - 1);
            if (nameBlank >= 0)
                entry.name = body.mid(nameBlank + 1, typeBlank - nameBlank - 1);
        }
        const bool known =
            std::any_of(list.cbegin(), list.cend(), [&](const VarListR &v) { return v.name == entry.name; });
        if (!known)
            list << entry;
    }
    return list;
}

QStringList candidateNames(const QList<VarListR> &declarations)
{
    QStringList names;
    for (const VarListR &v : declarations)
        if (!v.name.isEmpty() && !v.name.startsWith(u':'))
            names << v.name;
    return names;
}

AutoVarDecision decideAutoVars(const QString &serverBanner, int reason, int depth, int previousDepth,
                               int lineEventCount)
{
    AutoVarDecision d;
    d.lineEventCount = lineEventCount;
    const bool returned = depth > 0 && depth < previousDepth;
    if (serverBanner.contains(QLatin1String("9i"))) {
        d.collect =
            reason == kReasonEnter || reason == kReasonBreakpoint || reason == kReasonFinish || returned;
        return d;
    }
    if (reason == kReasonEnter) {
        d.lineEventCount = 0;
        d.clearAutoRows = true;
    } else if (reason == kReasonLine) {
        ++d.lineEventCount;
    }
    d.collect = (reason == kReasonLine && d.lineEventCount == 2) || reason == kReasonBreakpoint ||
                reason == kReasonFinish || returned;
    return d;
}

} // namespace debugger
