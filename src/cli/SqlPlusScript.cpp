#include "cli/SqlPlusScript.h"

#include "sqltext/ScriptSplitter.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {

QString rightTrimmed(const QString &s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1].isSpace())
        --n;
    return s.left(n);
}

// The lines of a piece of text, whose line ends may be LF, CR LF or CR.
QStringList linesOf(QStringView text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            lines << text.mid(start, i - start).toString();
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    lines << text.mid(start).toString();
    return lines;
}

} // namespace

QStringList statementKeywords(const QString &text, int max)
{
    return sqltext::leadingWords(text, max);
}

ScriptPosition scriptPosition(const ScriptItem &item, int offset)
{
    ScriptPosition pos{item.line, item.column};
    const int end = int(item.text.size());
    int stop = qBound(item.prefixLength, offset, end);
    for (int i = item.prefixLength; i < stop; ++i) {
        if (item.text[i] == u'\n') {
            ++pos.line;
            pos.column = 1;
        } else {
            ++pos.column;
        }
    }
    return pos;
}

SqlPlusScriptSplitter::SqlPlusScriptSplitter()
    : m_splitter(std::make_unique<sqltext::ScriptSplitter>(sqltext::Dialect::Client))
{
}

SqlPlusScriptSplitter::~SqlPlusScriptSplitter() = default;

void SqlPlusScriptSplitter::addLine(const QString &line)
{
    ++m_lineNo;
    if (m_lineStarts.isEmpty()) {
        m_lineStarts.append(0);
        m_bomAtStart = line.startsWith(QChar(0xFEFF));
    }
    // The line end the reader took off comes back, so that the splitter sees whole lines.
    const qsizetype from = m_splitter->scriptBase() + m_splitter->script().size();
    // Gathered in a buffer kept from line to line: a line of a script costs no allocation here.
    m_piece.truncate(0);
    m_piece.append(line).append(u'\n');
    const QString &piece = m_piece;
    m_splitter->append(piece);
    // Looked for with a search first, as this runs for every line of a script: a line read
    // from a file ends only where its LF was taken off.
    if (!line.contains(u'\r') && !line.contains(u'\n')) {
        m_lineStarts.append(from + piece.size());
    } else {
        m_lastBreakInLine = from + piece.size();
        for (qsizetype i = 0; i < piece.size(); ++i) {
            if (piece[i] == u'\n' || (piece[i] == u'\r' && piece[i + 1] != u'\n'))
                m_lineStarts.append(from + i + 1);
        }
    }
    collect();
    // The starts of lines the splitter has let go are not asked for again.
    const auto kept = std::upper_bound(m_lineStarts.cbegin(), m_lineStarts.cend(), m_splitter->scriptBase());
    const qsizetype drop = qsizetype(kept - m_lineStarts.cbegin()) - 1;
    if (drop >= 4096) {
        m_lineStarts.remove(0, drop);
        m_firstLineNo += int(drop);
    }
}

void SqlPlusScriptSplitter::finish()
{
    m_splitter->finish();
    collect();
}

void SqlPlusScriptSplitter::collect()
{
    while (m_splitter->hasItem())
        convert(m_splitter->takeItem());
}

int SqlPlusScriptSplitter::lineOf(qsizetype offset) const
{
    // What is asked about stands on the last lines given (a statement of a load script on the
    // very last): those are looked at first, the thousands kept before them only after.
    auto end = m_lineStarts.cend();
    for (int k = 0; k < 4 && end != m_lineStarts.cbegin(); ++k, --end) {
        if (*(end - 1) <= offset)
            return m_firstLineNo - 1 + int(end - m_lineStarts.cbegin());
    }
    const auto it = std::upper_bound(m_lineStarts.cbegin(), end, offset);
    return m_firstLineNo - 1 + int(it - m_lineStarts.cbegin());
}

int SqlPlusScriptSplitter::columnOf(qsizetype offset) const
{
    const int line = lineOf(offset);
    int column = int(offset - m_lineStarts[line - m_firstLineNo]) + 1;
    // A byte order mark at the start of the script is not a column of its first line.
    if (line == 1 && m_bomAtStart)
        --column;
    return column;
}

QStringView SqlPlusScriptSplitter::scriptFrom(qsizetype offset) const
{
    return QStringView(m_splitter->script()).mid(offset - m_splitter->scriptBase());
}

QString SqlPlusScriptSplitter::clientText(qsizetype from, qsizetype to,
                                          const QList<qsizetype> &joinedDashes) const
{
    const QStringView script = scriptFrom(from).first(to - from);
    // Most statements join no lines and hold no CR: one copy, and no search where every line
    // given since the statement began was seen to hold none.
    if (joinedDashes.isEmpty() &&
        (m_lastBreakInLine <= from || std::find(script.begin(), script.end(), u'\r') == script.end()))
        return script.toString();
    QString text;
    text.reserve(script.size());
    // Copied a run at a time: a load script of short statements is mostly this copy, and a
    // character at a time costs a growth check each.
    qsizetype run = 0;
    // The joining dashes come in the order of the text: the next one is looked for, not every
    // one at each dash, which a statement of many continued lines made its square.
    auto nextDash = joinedDashes.cbegin();
    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script[i];
        if (c == u'\r') {
            text.append(script.sliced(run, i - run));
            text += u'\n';
            if (i + 1 < script.size() && script[i + 1] == u'\n')
                ++i;
            run = i + 1;
            continue;
        }
        if (c != u'-')
            continue;
        while (nextDash != joinedDashes.cend() && *nextDash < from + i)
            ++nextDash;
        if (nextDash != joinedDashes.cend() && *nextDash == from + i) {
            // A trailing '-' joins the next line; a blank keeps the columns of the line.
            text.append(script.sliced(run, i - run));
            text += u' ';
            run = i + 1;
        }
    }
    text.append(script.sliced(run));
    return text;
}

void SqlPlusScriptSplitter::convert(const sqltext::ScriptItem &from)
{
    // Comments between statements are the client's to skip.
    if (from.codeStart < 0)
        return;
    ScriptItem item;
    item.line = lineOf(from.codeStart);
    item.column = columnOf(from.codeStart);
    item.endLine = from.terminator == sqltext::ScriptItem::Terminator::EndOfScript
                       ? m_lineNo
                       : lineOf(std::max(from.codeStart, from.terminatorEnd - 1));
    item.terminated = from.terminator != sqltext::ScriptItem::Terminator::EndOfScript;
    if (from.kind != sqltext::ScriptItem::Kind::Command) {
        // A joining dash at the very end leaves a blank, and a statement of one dash nothing.
        item.text = rightTrimmed(clientText(from.codeStart, from.end, from.joinedDashes));
        if (item.text.isEmpty())
            return;
        item.kind =
            from.kind == sqltext::ScriptItem::Kind::Block ? ScriptItem::Kind::PlSql : ScriptItem::Kind::Sql;
        // A new statement takes the buffer's place; one ended by a blank line waits there.
        m_buffer.reset();
        if (from.terminator == sqltext::ScriptItem::Terminator::BlankLine)
            m_buffer = std::move(item);
        else
            m_ready.append(std::move(item));
        return;
    }
    if (from.command == QLatin1StringView("/") || from.command == QLatin1StringView("RUN")) {
        if (m_buffer) {
            m_buffer->endLine = lineOf(from.codeStart);
            m_ready.append(*m_buffer);
            m_buffer.reset();
        }
        return;
    }

    // A command's text is its lines as they stand, to the end of the last.
    const QStringView script = scriptFrom(from.codeStart);
    const qsizetype base = from.codeStart;
    qsizetype lineEnd = from.end;
    while (lineEnd - base < script.size() && script[lineEnd - base] != u'\n' &&
           script[lineEnd - base] != u'\r')
        ++lineEnd;
    item.text = clientText(from.codeStart, lineEnd, {});
    item.kind = ScriptItem::Kind::Command;
    item.terminated = true;
    item.command = QString(from.command);
    // What follows the command word, continuation lines joined and their dashes left out.
    const bool mayContinue = item.command != u"REMARK" && item.command != u"PROMPT";
    QStringList parts;
    for (const QString &line :
         linesOf(script.mid(from.argumentStart - base, from.end - from.argumentStart))) {
        QString part = line.trimmed();
        if (mayContinue && part.endsWith(u'-'))
            part.chop(1);
        part = part.trimmed();
        if (!part.isEmpty())
            parts << part;
    }
    item.argument = parts.join(u' ');
    if (item.command == u"EXECUTE") {
        qsizetype argument = from.argumentStart;
        while (argument < from.end && script[argument - base].isSpace())
            ++argument;
        QString call = rightTrimmed(item.argument);
        while (call.endsWith(u';'))
            call = rightTrimmed(call.chopped(1));
        item.kind = ScriptItem::Kind::PlSql;
        item.text = QStringLiteral("BEGIN ") + call + QStringLiteral("; END;");
        item.prefixLength = 6;
        item.column = columnOf(argument);
    }
    m_ready.append(std::move(item));
}

QString clientError(const ScriptItem &item)
{
    if (item.kind != ScriptItem::Kind::Command || item.command != sqltext::unknownCommand)
        return {};
    constexpr int shown = 10;
    return QStringLiteral("SP2-0734: unknown command beginning \"%1...\" - rest of line ignored.")
        .arg(item.text.left(shown));
}

QList<ScriptItem> SqlPlusScriptSplitter::split(const QString &script)
{
    SqlPlusScriptSplitter splitter;
    qsizetype start = 0;
    while (start < script.size()) {
        qsizetype end = script.indexOf(u'\n', start);
        if (end < 0)
            end = script.size();
        splitter.addLine(script.mid(start, end - start));
        start = end + 1;
    }
    splitter.finish();
    QList<ScriptItem> items;
    while (splitter.hasItem())
        items.append(splitter.takeItem());
    return items;
}

} // namespace engine
