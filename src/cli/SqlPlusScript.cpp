#include "cli/SqlPlusScript.h"

#include "oradb/ScriptLexing.h"

namespace engine {

namespace {

bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

// The first words of a statement, skipping comments. complete tells whether something
// other than a word followed them or max were found (so no later line adds a word).
QStringList leadingWords(const QString &text, int max, bool *complete)
{
    QStringList words;
    const int n = text.size();
    int i = 0;
    *complete = false;
    while (i < n && words.size() < max) {
        const QChar c = text[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'-' && i + 1 < n && text[i + 1] == u'-') {
            const int nl = text.indexOf(u'\n', i);
            if (nl < 0)
                return words;
            i = nl + 1;
        } else if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
            const int end = text.indexOf(QLatin1StringView("*/"), i + 2);
            if (end < 0)
                return words;
            i = end + 2;
        } else if (c == u'<' && i + 1 < n && text[i + 1] == u'<') {
            words.append(QStringLiteral("<<"));
            i += 2;
        } else if (isIdentChar(c)) {
            const int start = i;
            while (i < n && isIdentChar(text[i]))
                ++i;
            // Lines come whole, so the end of the text ends a word too.
            words.append(text.mid(start, i - start).toUpper());
        } else {
            *complete = true;
            return words;
        }
    }
    *complete = words.size() >= max;
    return words;
}

bool isQuotePrefix(const QString &line, int q)
{
    if (q == 0 || !isIdentChar(line[q - 1]))
        return true;
    const QChar p = line[q - 1];
    return (p == u'n' || p == u'N') && (q == 1 || !isIdentChar(line[q - 2]));
}

QString rightTrimmed(const QString &s)
{
    int n = s.size();
    while (n > 0 && s[n - 1].isSpace())
        --n;
    return s.left(n);
}

} // namespace

QStringList statementKeywords(const QString &text, int max)
{
    bool complete = false;
    return leadingWords(text, max, &complete);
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

void SqlPlusScriptSplitter::addLine(const QString &raw)
{
    ++m_lineNo;
    QString line = raw;
    if (line.endsWith(u'\r'))
        line.chop(1);
    if (m_lineNo == 1 && line.startsWith(QChar(0xFEFF)))
        line.remove(0, 1);

    if (m_inCommand) {
        QString part = line.trimmed();
        m_inCommand = part.endsWith(u'-');
        if (m_inCommand)
            part.chop(1);
        m_command.text += u'\n' + line;
        m_command.argument = QString(m_command.argument + u' ' + part.trimmed()).trimmed();
        m_command.endLine = m_lineNo;
        if (!m_inCommand)
            emitCommand();
        return;
    }
    if (m_inStatement) {
        if (line.trimmed() == u"/")
            emitStatement(true);
        else
            continueStatement(line);
        return;
    }

    // Between statements: blank lines and comments are skipped.
    const int n = line.size();
    int pos = 0;
    for (;;) {
        if (m_inLeadingComment) {
            const int end = line.indexOf(QLatin1StringView("*/"), pos);
            if (end < 0)
                return;
            pos = end + 2;
            m_inLeadingComment = false;
        }
        while (pos < n && line[pos].isSpace())
            ++pos;
        if (pos >= n)
            return;
        if (line[pos] == u'-' && pos + 1 < n && line[pos + 1] == u'-')
            return;
        if (line[pos] == u'/' && pos + 1 < n && line[pos + 1] == u'*') {
            m_inLeadingComment = true;
            pos += 2;
            continue;
        }
        break;
    }
    // A '/' line after a finished statement would run it again: nothing to do.
    if (QStringView(line).mid(pos).trimmed() == u"/")
        return;
    if (handleCommand(line, pos))
        return;
    startStatement(line, pos);
}

bool SqlPlusScriptSplitter::handleCommand(const QString &line, int start)
{
    const int n = line.size();
    QString name;
    int argStart = start;
    if (line[start] == u'@') {
        const bool twice = start + 1 < n && line[start + 1] == u'@';
        name = twice ? QStringLiteral("@@") : QStringLiteral("@");
        argStart = start + name.size();
    } else {
        int end = start;
        while (end < n && line[end].isLetter())
            ++end;
        if (end == start || (end < n && (isIdentChar(line[end]) || line[end] == u'"' || line[end] == u'\'')))
            return false;
        name = scriptlexing::clientCommand(QStringView(line).mid(start, end - start)).toString();
        if (name.isEmpty())
            return false;
        argStart = end;
        if (name == u"SET") {
            // SET TRANSACTION, SET ROLE and SET CONSTRAINTS are SQL.
            bool complete = false;
            const QStringList words = leadingWords(line.mid(end), 1, &complete);
            if (!words.isEmpty() && (words[0] == u"TRANSACTION" || words[0] == u"ROLE" ||
                                     words[0] == u"CONSTRAINT" || words[0] == u"CONSTRAINTS"))
                return false;
        }
    }

    m_command = ScriptItem();
    m_command.kind = ScriptItem::Kind::Command;
    m_command.command = name;
    m_command.text = line.mid(start);
    m_command.line = m_lineNo;
    m_command.column = start + 1;
    m_command.endLine = m_lineNo;
    QString argument = line.mid(argStart).trimmed();
    int argColumn = argStart;
    while (argColumn < n && line[argColumn].isSpace())
        ++argColumn;
    m_command.prefixLength = argColumn; // kept for EXECUTE's position until emitCommand
    // A trailing '-' continues the command on the next line; remarks and prompts are
    // free text, where a dash is just a dash.
    if (!scriptlexing::isFreeTextCommand(name) && argument.endsWith(u'-')) {
        argument.chop(1);
        m_inCommand = true;
    }
    m_command.argument = argument.trimmed();
    if (!m_inCommand)
        emitCommand();
    return true;
}

void SqlPlusScriptSplitter::emitCommand()
{
    ScriptItem item = m_command;
    const int argColumn = item.prefixLength;
    item.prefixLength = 0;
    if (item.command == u"EXECUTE") {
        QString call = rightTrimmed(item.argument);
        while (call.endsWith(u';'))
            call = rightTrimmed(call.chopped(1));
        item.kind = ScriptItem::Kind::PlSql;
        item.text = QStringLiteral("BEGIN ") + call + QStringLiteral("; END;");
        item.prefixLength = 6;
        item.column = argColumn + 1;
    }
    m_ready.append(item);
    m_command = ScriptItem();
}

void SqlPlusScriptSplitter::startStatement(const QString &line, int column)
{
    m_inStatement = true;
    m_mode = Mode::Unknown;
    m_lex = Lex::Normal;
    m_lines.clear();
    m_startLine = m_lineNo;
    m_startColumn = column + 1;
    continueStatement(line.mid(column));
}

void SqlPlusScriptSplitter::continueStatement(const QString &line)
{
    m_lines.append(line);
    if (m_mode == Mode::Unknown) {
        bool complete = false;
        const QStringList words = leadingWords(m_lines.join(u'\n'), 8, &complete);
        if (!words.isEmpty()) {
            const QString &first = words[0];
            if (first == u"BEGIN" || first == u"DECLARE" || first == u"<<") {
                m_mode = Mode::PlSql;
            } else if (first != u"CREATE") {
                m_mode = Mode::Sql;
            } else {
                int i = 1;
                while (i < words.size() && scriptlexing::isCreateModifier(words[i]))
                    ++i;
                if (i < words.size())
                    m_mode = scriptlexing::isStoredCodeKind(words[i]) ? Mode::PlSql : Mode::Sql;
                else if (complete)
                    m_mode = Mode::Sql;
            }
        } else if (complete) {
            m_mode = Mode::Sql;
        }
    }
    if (m_mode == Mode::PlSql)
        return;

    int semicolon = -1;
    const bool continued = scanLine(m_lines.last(), 0, &semicolon);
    if (semicolon >= 0) {
        m_lines.last().truncate(semicolon);
        emitStatement(true);
    } else if (continued) {
        // A trailing '-' joins the next line; a blank keeps the columns of the line.
        QString &last = m_lines.last();
        last[rightTrimmed(last).size() - 1] = u' ';
    }
}

bool SqlPlusScriptSplitter::scanLine(const QString &line, int from, int *semicolon)
{
    const int n = line.size();
    int lastSignificant = -1;
    int i = from;
    while (i < n) {
        const QChar c = line[i];
        const QChar next = i + 1 < n ? line[i + 1] : QChar();
        switch (m_lex) {
        case Lex::Normal:
            if (c == u'-' && next == u'-') {
                i = n;
                continue;
            }
            if (c == u'/' && next == u'*') {
                m_lex = Lex::BlockComment;
                i += 2;
                continue;
            }
            if (c == u'\'') {
                if (i > 0 && (line[i - 1] == u'q' || line[i - 1] == u'Q') && isQuotePrefix(line, i - 1) &&
                    i + 1 < n && !next.isSpace()) {
                    m_qQuote = true;
                    m_quoteClose = scriptlexing::closingQuoteDelimiter(next);
                    i += 2;
                } else {
                    m_qQuote = false;
                    ++i;
                }
                m_lex = Lex::String;
                lastSignificant = i - 1;
                continue;
            }
            if (c == u'"')
                m_lex = Lex::QuotedName;
            if (!c.isSpace())
                lastSignificant = i;
            ++i;
            break;
        case Lex::String:
            if (m_qQuote) {
                if (c == m_quoteClose && next == u'\'') {
                    m_lex = Lex::Normal;
                    lastSignificant = i + 1;
                    i += 2;
                    continue;
                }
            } else if (c == u'\'') {
                if (next == u'\'') {
                    i += 2;
                    continue;
                }
                m_lex = Lex::Normal;
                lastSignificant = i;
            }
            ++i;
            break;
        case Lex::QuotedName:
            if (c == u'"') {
                m_lex = Lex::Normal;
                lastSignificant = i;
            }
            ++i;
            break;
        case Lex::BlockComment:
            if (c == u'*' && next == u'/') {
                m_lex = Lex::Normal;
                i += 2;
                continue;
            }
            ++i;
            break;
        }
    }
    *semicolon = -1;
    if (m_lex != Lex::Normal || lastSignificant < 0)
        return false;
    if (line[lastSignificant] == u';') {
        *semicolon = lastSignificant;
        return false;
    }
    // Only a dash that ends the line continues it; one before a comment does not.
    return line[lastSignificant] == u'-' && QStringView(line).mid(lastSignificant + 1).trimmed().isEmpty();
}

void SqlPlusScriptSplitter::emitStatement(bool terminated)
{
    QString text = rightTrimmed(m_lines.join(u'\n'));
    if (!text.isEmpty()) {
        ScriptItem item;
        item.kind = m_mode == Mode::PlSql ? ScriptItem::Kind::PlSql : ScriptItem::Kind::Sql;
        item.text = text;
        item.line = m_startLine;
        item.column = m_startColumn;
        item.endLine = m_lineNo;
        item.terminated = terminated;
        m_ready.append(item);
    }
    m_inStatement = false;
    m_mode = Mode::Unknown;
    m_lex = Lex::Normal;
    m_lines.clear();
}

void SqlPlusScriptSplitter::finish()
{
    if (m_inCommand) {
        m_inCommand = false;
        emitCommand();
    }
    if (m_inStatement)
        emitStatement(false);
    m_inLeadingComment = false;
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
