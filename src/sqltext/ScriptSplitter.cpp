#include "sqltext/ScriptSplitter.h"

#include "sqltext/SqlTokens.h"

#include <algorithm>
#include <array>

namespace sqltext {

namespace {

struct CommandName
{
    const char *name;
    int minLength; // the shortest abbreviation the client accepts
};

constexpr CommandName commandNames[] = {
    {"ACCEPT", 3},   {"BREAK", 3},     {"BTITLE", 3},    {"CLEAR", 2},      {"COLUMN", 3},   {"COMPUTE", 4},
    {"CONNECT", 4},  {"DEFINE", 3},    {"DESCRIBE", 4},  {"DISCONNECT", 4}, {"EXECUTE", 4},  {"EXIT", 4},
    {"HOST", 2},     {"PASSWORD", 5},  {"PAUSE", 3},     {"PRINT", 3},      {"PROMPT", 3},   {"QUIT", 4},
    {"REMARK", 3},   {"REPFOOTER", 5}, {"REPHEADER", 5}, {"SET", 3},        {"SHOW", 3},     {"SPOOL", 3},
    {"START", 3},    {"STORE", 3},     {"TIMING", 4},    {"TTITLE", 3},     {"UNDEFINE", 5}, {"VARIABLE", 3},
    {"WHENEVER", 8},
};

constexpr const char *blockWords[] = {"BEGIN", "DECLARE"};
constexpr const char *createWord[] = {"CREATE"};
constexpr const char *createModifiers[] = {"OR",  "REPLACE", "EDITIONABLE", "NONEDITIONABLE",
                                           "AND", "RESOLVE", "COMPILE",     "NOFORCE"};
constexpr const char *storedCodeKinds[] = {"PROCEDURE", "FUNCTION", "PACKAGE", "TRIGGER",
                                           "TYPE",      "LIBRARY",  "JAVA"};
// The words a statement for the server begins with; the client takes a line that begins
// with another word (and is no command of its own) for an unknown command.
constexpr const char *statementWords[] = {
    "SELECT",    "WITH",     "INSERT",  "UPDATE",    "DELETE",    "MERGE",       "CREATE", "ALTER",
    "DROP",      "TRUNCATE", "RENAME",  "COMMENT",   "GRANT",     "REVOKE",      "COMMIT", "ROLLBACK",
    "SAVEPOINT", "SET",      "EXPLAIN", "BEGIN",     "DECLARE",   "LOCK",        "AUDIT",  "NOAUDIT",
    "ANALYZE",   "PURGE",    "CALL",    "FLASHBACK", "ASSOCIATE", "DISASSOCIATE"};

// word in any case is name (upper-case ASCII): compared in place, as the library's
// case-insensitive comparison costs more than the rest of reading a statement's first word.
bool sameAsciiWord(QStringView word, const char *name)
{
    qsizetype i = 0;
    for (; i < word.size() && name[i] != '\0'; ++i) {
        char16_t c = word[i].unicode();
        if (c >= 0x80) // folded as the library folds it
            return word.compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0;
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - (u'a' - u'A'));
        if (c != char16_t(name[i]))
            return false;
    }
    return i == word.size() && name[i] == '\0';
}

template <std::size_t N>
bool isOneOf(QStringView word, const char *const (&names)[N])
{
    if (word.isEmpty())
        return false;
    // Asked of the first words of every statement: names of another first letter are passed
    // over without a comparison (an ASCII letter folds to no other; the names are ASCII).
    const char16_t first = word.front().unicode();
    const char16_t upper = first >= u'a' && first <= u'z' ? char16_t(first - (u'a' - u'A')) : first;
    for (const char *name : names) {
        if (first < 0x80 && char16_t(name[0]) != upper)
            continue;
        if (sameAsciiWord(word, name))
            return true;
    }
    return false;
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r';
}

// The ASCII characters of words, numbers, blanks and operators that start no literal, comment,
// bind, terminator or joining dash; no two-character operator ends with another character.
enum class PlainKind : unsigned char
{
    Stop,
    Blank,
    Code
};
constexpr auto kPlainCode = [] {
    std::array<PlainKind, 0x80> table{};
    for (char16_t u = 0; u < 0x80; ++u) {
        if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9'))
            table[u] = PlainKind::Code;
    }
    for (const char16_t u : u"_$#()[]{},.+*=<>!^~|%&?@")
        if (u != 0)
            table[u] = PlainKind::Code;
    table[u' '] = PlainKind::Blank;
    table[u'\t'] = PlainKind::Blank;
    return table;
}();

} // namespace

QLatin1StringView clientCommand(QStringView word)
{
    if (word.isEmpty())
        return {};
    // Asked of the first word of every line of a script: names of another first letter are
    // passed over without a comparison (an ASCII letter folds to no other).
    const char16_t first = word.front().unicode();
    const char16_t upper = first >= u'a' && first <= u'z' ? char16_t(first - (u'a' - u'A')) : first;
    for (const CommandName &c : commandNames) {
        if (first < 0x80 && char16_t(c.name[0]) != upper)
            continue;
        const QLatin1StringView name(c.name);
        if (word.size() >= c.minLength && word.size() <= name.size() &&
            name.startsWith(word, Qt::CaseInsensitive))
            return name;
    }
    return {};
}

QStringList leadingWords(QStringView text, int max)
{
    QStringList words;
    qsizetype p = 0;
    while (p < text.size() && words.size() < max) {
        const Token t = tokenAt(text, p);
        p = t.end;
        const QStringView piece = text.mid(t.start, t.length());
        if (t.kind == TokenKind::Word || t.kind == TokenKind::Number)
            words.append(piece.toString().toUpper());
        else if (t.kind == TokenKind::Operator && piece == u"<<")
            words.append(piece.toString());
        else if (isCode(t.kind))
            break;
    }
    return words;
}

class ScriptSplitter::Impl
{
public:
    explicit Impl(Dialect dialect) : m_dialect(dialect) {}

    // Splits the whole lines that have come (everything when atEnd).
    void process(bool atEnd)
    {
        const qsizetype limit = atEnd ? m_text.size() : completeLinesEnd();
        while (m_pos < limit) {
            if (m_inCommand) {
                if (!continueCommand(limit, atEnd))
                    break;
                continue;
            }
            // A literal or comment left open by the last piece is read on from where it
            // stopped: read again from its start at every line, a long one cost its length
            // squared.
            const bool resumed = m_pendingOpen && m_pending.start == m_pos;
            if (!resumed && skipPlainCode(limit))
                continue;
            Token t = resumed ? resumeToken(m_text, m_pending) : tokenAt(m_text, m_pos);
            const Token whole = t;
            // Most tokens are neither literals nor comments: asked here, not in a call per token.
            bool cut = false;
            if (slashLineMayCut(t))
                cut = cutAtSlashLine(t, limit, atEnd, resumed ? m_pendingLines : t.start);
            else
                m_pendingLines = t.start;
            if (t.end > limit || (!t.terminated && !atEnd)) {
                m_pendingOpen = !whole.terminated;
                m_pending = whole;
                break;
            }
            m_pendingOpen = false;
            m_pos = t.end;
            take(t);
            if (cut)
                lineEnded(); // the line break before the "/" line was inside the token
        }
        if (atEnd) {
            if (m_inCommand)
                emitCommand();
            // The last line ends with the script.
            lineEnded();
            if (m_open)
                close(ScriptItem::Terminator::EndOfScript, m_item.end, m_item.end);
        }
    }

    // Drops the text that nothing open points into any more, once there is enough of it:
    // a client feeding a long script line by line then holds only its current statement.
    void compact()
    {
        if (!m_ready.isEmpty())
            return;
        qsizetype keep = m_pos;
        while (keep > 0 && !isLineBreak(m_text[keep - 1]))
            --keep; // the start of the current line is read back to
        // The client reads no more of an item than its code: the comments before it go as they
        // are read, or a long run of them would be held whole until the next statement.
        const bool onlyComments = m_open && m_item.codeStart < 0 && m_dialect == Dialect::Client;
        if (m_open && !onlyComments)
            keep = std::min(keep, m_item.start);
        constexpr qsizetype minimum = 1 << 16;
        if (keep < minimum)
            return;
        m_text.remove(0, keep);
        m_base += keep;
        m_pos -= keep;
        if (onlyComments) {
            m_item.start = std::max(m_item.start, keep);
            m_item.end = std::max(m_item.end, keep);
        }
        if (m_open) {
            m_item.start -= keep;
            m_item.end -= keep;
            if (m_item.codeStart >= 0)
                m_item.codeStart -= keep;
            m_item.argumentStart -= keep;
            m_item.terminatorEnd -= keep;
            for (qsizetype &dash : m_item.joinedDashes)
                dash -= keep;
            m_endBeforeSemicolon -= keep;
        }
        if (m_lastCode >= 0) {
            m_lastCode -= keep;
            m_lastCodeEnd -= keep;
        }
        if (m_pendingOpen) {
            m_pending.start -= keep;
            m_pending.end -= keep;
            m_pendingLines -= keep;
        }
    }

    // An item's offsets in the whole script.
    ScriptItem inScript(ScriptItem item) const
    {
        item.start += m_base;
        item.end += m_base;
        if (item.codeStart >= 0)
            item.codeStart += m_base;
        item.argumentStart += m_base;
        item.terminatorEnd += m_base;
        for (qsizetype &dash : item.joinedDashes)
            dash += m_base;
        return item;
    }

    Dialect m_dialect;
    QString m_text;
    qsizetype m_base = 0; // where m_text starts in the script
    qsizetype m_pos = 0;
    QList<ScriptItem> m_ready;

private:
    enum class Mode
    {
        Undecided,
        Sql,
        Block
    };

    bool isBlank(QChar c) const
    {
        return c.unicode() <= 0x20 || c.unicode() == 0xFEFF || (m_dialect == Dialect::Client && c.isSpace());
    }

    qsizetype trimmedEnd(qsizetype from, qsizetype to) const
    {
        while (to > from && isBlank(m_text[to - 1]))
            --to;
        return to;
    }

    qsizetype lineEnd(qsizetype p) const
    {
        while (p < m_text.size() && !isLineBreak(m_text[p]))
            ++p;
        return p;
    }

    bool onlyBlanksBefore(qsizetype p) const
    {
        while (p > 0 && !isLineBreak(m_text[p - 1])) {
            if (!isBlank(m_text[p - 1]))
                return false;
            --p;
        }
        return true;
    }

    // The end of the last whole line: a CR at the very end may still get its LF.
    qsizetype completeLinesEnd() const
    {
        for (qsizetype i = m_text.size() - 1; i >= 0; --i) {
            if (m_text[i] == u'\n' || (m_text[i] == u'\r' && i + 1 < m_text.size()))
                return i + 1;
        }
        return 0;
    }

    bool spansLines(const Token &t) const
    {
        for (qsizetype i = t.start; i < t.end; ++i) {
            if (isLineBreak(m_text[i]))
                return true;
        }
        return false;
    }

    QStringView piece(const Token &t) const { return QStringView(m_text).mid(t.start, t.length()); }

    void open(qsizetype start)
    {
        m_open = true;
        m_item = ScriptItem();
        m_item.start = start;
        m_item.end = start;
        m_mode = Mode::Undecided;
        m_createSeen = false;
        m_codeSeen = false;
    }

    void close(ScriptItem::Terminator terminator, qsizetype end, qsizetype terminatorEnd)
    {
        m_item.kind = m_mode == Mode::Block ? ScriptItem::Kind::Block : ScriptItem::Kind::Sql;
        m_item.terminator = terminator;
        m_item.end = end;
        m_item.terminatorEnd = terminatorEnd;
        if (m_item.end > m_item.start)
            m_ready.append(m_item);
        m_open = false;
        m_lastCode = -1;
        m_buffered = terminator == ScriptItem::Terminator::BlankLine;
    }

    void take(Token t)
    {
        switch (t.kind) {
        case TokenKind::LineEnd:
            if (!m_lineHasText)
                blankLine();
            lineEnded();
            return;
        case TokenKind::Space: {
            // A blank of the tokenizer that this dialect does not count as one is text.
            qsizetype first = t.start;
            while (first < t.end && isBlank(m_text[first]))
                ++first;
            if (first == t.end)
                return;
            m_lineHasText = true;
            t.start = first;
            t.end = trimmedEnd(first, t.end);
            t.kind = TokenKind::Operator;
            code(t);
            return;
        }
        case TokenKind::LineComment:
        case TokenKind::BlockComment:
            m_lineHasText = true;
            if (!m_open)
                open(t.start);
            m_item.end = trimmedEnd(t.start, t.end);
            if (t.kind == TokenKind::BlockComment && spansLines(t)) {
                // A new line begins inside the comment: nothing of code before it on that line.
                m_lineCodeSeen = false;
                m_lastCode = -1;
            } else {
                m_commentAfterLastCode = true;
            }
            return;
        default:
            m_lineHasText = true;
            code(t);
            return;
        }
    }

    // The tokens cutAtSlashLine may cut: the client's literals, and comments inside a statement.
    bool slashLineMayCut(const Token &t) const
    {
        return m_dialect == Dialect::Client &&
               (t.kind == TokenKind::String || t.kind == TokenKind::QuotedName ||
                (t.kind == TokenKind::BlockComment && m_open && m_item.codeStart >= 0));
    }

    // The client ends an open statement at a "/" line even inside a literal or a comment,
    // as line-mode clients do (a stray quote then costs one statement, not the rest of the
    // script); the worksheet reads literals and comments whole. Cuts t before that line.
    // Line breaks are looked at from from on; when t is left whole, m_pendingLines is where
    // to look again once more text has come.
    bool cutAtSlashLine(Token &t, qsizetype limit, bool atEnd, qsizetype from)
    {
        m_pendingLines = t.start;
        if (m_dialect != Dialect::Client)
            return false;
        const bool literal = t.kind == TokenKind::String || t.kind == TokenKind::QuotedName;
        const bool comment = t.kind == TokenKind::BlockComment && m_open && m_item.codeStart >= 0;
        if (!literal && !comment)
            return false;
        const qsizetype n = m_text.size();
        // The last line break seen: the line after it may not have come whole yet.
        qsizetype lastBreak = std::max(from, t.start);
        // Most literals of a script stand on one line: one plain search passes them.
        const char16_t *s = reinterpret_cast<const char16_t *>(m_text.constData());
        if (std::none_of(s + lastBreak, s + std::max(lastBreak, t.end),
                         [](char16_t c) { return c == u'\n' || c == u'\r'; })) {
            m_pendingLines = lastBreak;
            return false;
        }
        for (qsizetype i = std::max(from, t.start); i < t.end; ++i) {
            if (!isLineBreak(m_text[i]) || (m_text[i] == u'\r' && i + 1 < n && m_text[i + 1] == u'\n'))
                continue;
            lastBreak = i;
            const qsizetype lineStart = i + 1;
            qsizetype p = lineStart;
            while (p < n && !isLineBreak(m_text[p]) && isBlank(m_text[p]))
                ++p;
            if (p >= n || m_text[p] != u'/')
                continue;
            qsizetype q = p + 1;
            while (q < n && !isLineBreak(m_text[q]) && isBlank(m_text[q]))
                ++q;
            if (q < n && !isLineBreak(m_text[q]))
                continue;
            if ((q >= n && !atEnd) || q > limit) {
                m_pendingLines = i;
                return false; // that line may still go on
            }
            t.end = lineStart;
            t.terminated = true;
            return true;
        }
        m_pendingLines = lastBreak;
        return false;
    }

    bool isChar(const Token &t, char16_t c) const { return t.length() == 1 && m_text[t.start] == c; }

    // Past the first code of a line inside a statement, words, numbers, blanks and operators
    // only make the statement longer: a load script's lines are mostly such runs, and reading
    // them token by token was most of the splitting. The run stops at a character that may
    // start anything else (a literal, a comment, a bind, a terminator, a joining dash, a line
    // end, a character outside ASCII) and goes back to just after its last blank, where a
    // token starts, so that the token the stop character belongs to (N'..', q'..', 1e-3, a
    // word of letters outside ASCII) is read whole again. A parenthesis or comma is a token of
    // its own that nothing joins, so a token starts after it too: TO_DATE('...' and ')); are
    // passed up to their stop character. False when it took nothing.
    bool skipPlainCode(qsizetype limit)
    {
        if (!m_open || !m_lineCodeSeen || m_item.codeStart < 0 || m_mode == Mode::Undecided)
            return false;
        const char16_t *s = reinterpret_cast<const char16_t *>(m_text.constData());
        qsizetype e = m_pos;
        qsizetype lastCode = -1;
        qsizetype tokenStart = m_pos;
        qsizetype lastCodeBefore = -1;
        for (; e < limit; ++e) {
            const char16_t c = s[e];
            const PlainKind kind = c < 0x80 ? kPlainCode[c] : PlainKind::Stop;
            if (kind == PlainKind::Code) {
                lastCode = e;
                if (c == u'(' || c == u')' || c == u',') {
                    tokenStart = e + 1;
                    lastCodeBefore = e;
                }
            } else if (kind == PlainKind::Blank) {
                tokenStart = e + 1;
                lastCodeBefore = lastCode;
            } else {
                break;
            }
        }
        if (e < limit) {
            e = tokenStart;
            lastCode = lastCodeBefore;
        }
        if (e == m_pos)
            return false;
        if (lastCode >= 0) {
            // What code() makes of the run's last token; no ';' or '-' is in it.
            m_lineHasText = true;
            m_codeSeen = true;
            m_item.end = lastCode + 1;
            m_lastCode = lastCode;
            m_lastCodeEnd = lastCode + 1;
            m_commentAfterLastCode = false;
        }
        m_pendingLines = e;
        m_pendingOpen = false;
        m_pos = e;
        return true;
    }

    void code(const Token &t)
    {
        if (!m_lineCodeSeen) {
            if (isChar(t, u'/') && onlyBlanksBefore(t.start) && trimmedEnd(t.end, lineEnd(t.end)) == t.end) {
                // A "/" line ends what is open; after a finished item it ends nothing more,
                // except that the client runs the statement a blank line left unrun.
                const bool buffered = m_buffered && (!m_open || m_item.codeStart < 0);
                if (m_open)
                    close(ScriptItem::Terminator::SlashLine, m_item.end, t.end);
                if (buffered)
                    lineCommand(t.start, QLatin1StringView("/"), t.end);
                m_lineCodeSeen = true;
                return;
            }
            if ((!m_open || m_item.codeStart < 0) && startCommand(t.start))
                return;
            if (m_dialect == Dialect::Client && (!m_open || m_item.codeStart < 0) && !isChar(t, u';') &&
                !startsStatement(t)) {
                lineCommand(t.start, unknownCommand, t.start);
                return;
            }
        }
        m_lineCodeSeen = true;

        const bool semicolon = isChar(t, u';');
        if (semicolon && !m_open)
            return; // between items
        if (semicolon && m_mode != Mode::Block) {
            if (m_dialect == Dialect::Worksheet) {
                close(ScriptItem::Terminator::Semicolon, m_item.end, t.end);
                return;
            }
            // The client ends the statement only when nothing but comments follows on the line.
            m_endBeforeSemicolon = m_item.end;
            m_item.end = t.end;
            m_lastCode = t.start;
            m_lastCodeEnd = t.end;
            m_commentAfterLastCode = false;
            return;
        }
        if (!m_open)
            open(t.start);
        if (m_item.codeStart < 0)
            m_item.codeStart = t.start;
        if (m_mode == Mode::Undecided)
            decide(t, piece(t));
        m_codeSeen = true;
        m_item.end = trimmedEnd(t.start, t.end);
        m_lastCode = t.start;
        m_lastCodeEnd = t.end;
        m_commentAfterLastCode = false;
    }

    void decide(const Token &t, QStringView text)
    {
        if (!m_codeSeen && t.kind == TokenKind::Operator && text == u"<<") {
            m_mode = Mode::Block;
        } else if (t.kind != TokenKind::Word) {
            m_mode = Mode::Sql;
        } else if (!m_createSeen) {
            if (isOneOf(text, blockWords))
                m_mode = Mode::Block;
            else if (isOneOf(text, createWord))
                m_createSeen = true;
            else
                m_mode = Mode::Sql;
        } else if (!isOneOf(text, createModifiers)) {
            m_mode = isOneOf(text, storedCodeKinds) ? Mode::Block : Mode::Sql;
        }
    }

    // A line of blanks ends an ordinary statement of the client without running it: it
    // stays in the buffer for a "/" line or RUN. Blocks keep their blank lines.
    void blankLine()
    {
        if (m_dialect == Dialect::Client && m_open && m_mode == Mode::Sql && m_item.codeStart >= 0)
            close(ScriptItem::Terminator::BlankLine, m_item.end, m_item.end);
    }

    bool startsStatement(const Token &t) const
    {
        const QStringView text = piece(t);
        if (t.kind == TokenKind::Operator)
            return text == u"(" || text == u"<<";
        return t.kind == TokenKind::Word && isOneOf(text, statementWords);
    }

    // A command of one line at p named name, its argument from argumentStart.
    void lineCommand(qsizetype p, QLatin1StringView name, qsizetype argumentStart)
    {
        if (!m_open)
            open(p);
        m_item.codeStart = p;
        m_item.command = name;
        m_item.argumentStart = argumentStart;
        const qsizetype e = lineEnd(p);
        m_item.end = trimmedEnd(p, e);
        m_pos = e;
        m_buffered = false;
        m_lineHasText = true;
        emitCommand();
    }

    void lineEnded()
    {
        if (m_open && m_dialect == Dialect::Client && m_mode != Mode::Block && m_lastCode >= 0) {
            const QChar last = m_text[m_lastCode];
            if (last == u';' && m_lastCodeEnd == m_lastCode + 1) {
                close(ScriptItem::Terminator::Semicolon, m_endBeforeSemicolon, m_lastCodeEnd);
            } else if (last == u'-' && m_lastCodeEnd == m_lastCode + 1 && !m_commentAfterLastCode) {
                m_item.joinedDashes.append(m_lastCode);
            }
        }
        m_lineCodeSeen = false;
        m_lineHasText = false;
        m_lastCode = -1;
        m_commentAfterLastCode = false;
    }

    // A client command at p (its line's first code): the command item, up to its line's
    // end. False when none starts there.
    bool startCommand(qsizetype p)
    {
        const qsizetype n = m_text.size();
        QLatin1StringView name;
        qsizetype argumentStart = p;
        if (m_text[p] == u'@') {
            name = p + 1 < n && m_text[p + 1] == u'@' ? QLatin1StringView("@@") : QLatin1StringView("@");
            argumentStart = p + name.size();
        } else {
            qsizetype q = p;
            while (q < n && isAsciiLetter(m_text[q]))
                ++q;
            if (q == p || (q < n && (isWordChar(m_text[q]) || m_text[q] == u'"' || m_text[q] == u'\'')))
                return false;
            const QStringView word = QStringView(m_text).mid(p, q - p);
            name = clientCommand(word);
            if (name.isEmpty() && m_dialect == Dialect::Client &&
                QLatin1StringView("RUN").startsWith(word, Qt::CaseInsensitive)) {
                // R[UN] runs the client's buffer; the worksheet has none.
                lineCommand(p, QLatin1StringView("RUN"), q);
                return true;
            }
            if (name.isEmpty())
                return false;
            argumentStart = q;
            if (name == QLatin1StringView("SET")) {
                // SET TRANSACTION, SET ROLE and SET CONSTRAINT[S] are SQL.
                const QStringList next = leadingWords(QStringView(m_text).mid(q, lineEnd(q) - q), 1);
                const QString word = next.value(0);
                if (word == u"TRANSACTION" || word == u"ROLE" || word == u"CONSTRAINT" ||
                    word == u"CONSTRAINTS")
                    return false;
            }
        }
        if (!m_open)
            open(p);
        m_item.codeStart = p;
        m_item.command = name;
        m_item.argumentStart = argumentStart;
        const qsizetype e = lineEnd(p);
        m_item.end = trimmedEnd(p, e);
        m_pos = e;
        m_lineHasText = true;
        // Remarks and prompts are free text, where a final dash is just a dash.
        m_commandMayContinue = name != QLatin1StringView("REMARK") && name != QLatin1StringView("PROMPT");
        if (m_commandMayContinue && m_text[m_item.end - 1] == u'-')
            m_inCommand = true;
        else
            emitCommand();
        return true;
    }

    // m_pos is at the line break after a continued command line. False when the next
    // line has not come whole yet.
    bool continueCommand(qsizetype limit, bool atEnd)
    {
        const Token br = tokenAt(m_text, m_pos);
        const qsizetype from = br.end;
        const qsizetype e = lineEnd(from);
        if (br.end > limit || (!atEnd && e >= limit))
            return false;
        const qsizetype last = trimmedEnd(from, e);
        if (last == from) {
            // A blank line (or the end) ends the command; the line break stays a gap.
            emitCommand();
            return true;
        }
        m_pos = e;
        m_item.end = last;
        if (m_text[last - 1] != u'-')
            emitCommand();
        return true;
    }

    void emitCommand()
    {
        m_inCommand = false;
        m_item.kind = ScriptItem::Kind::Command;
        m_item.terminator = ScriptItem::Terminator::LineEnd;
        m_item.terminatorEnd = m_item.end;
        m_ready.append(m_item);
        m_open = false;
        m_lastCode = -1;
        m_lineCodeSeen = true;
    }

    // The open item.
    bool m_open = false;
    ScriptItem m_item;
    Mode m_mode = Mode::Undecided;
    bool m_createSeen = false;
    bool m_codeSeen = false;
    qsizetype m_endBeforeSemicolon = 0;

    // The client's last statement was ended by a blank line and waits to be run.
    bool m_buffered = false;

    // The current line: whether code (or anything but blanks) stood on it, and its last
    // token of code.
    bool m_lineCodeSeen = false;
    bool m_lineHasText = false;
    qsizetype m_lastCode = -1;
    qsizetype m_lastCodeEnd = -1;
    bool m_commentAfterLastCode = false;

    // An unterminated literal, quoted name or comment at m_pos that the text ended inside,
    // and where the search for a "/" line inside it goes on.
    bool m_pendingOpen = false;
    Token m_pending;
    qsizetype m_pendingLines = 0;

    // A command continued with "-" on its next line.
    bool m_inCommand = false;
    bool m_commandMayContinue = false;
};

ScriptSplitter::ScriptSplitter(Dialect dialect) : d(std::make_unique<Impl>(dialect)) {}

ScriptSplitter::~ScriptSplitter() = default;

void ScriptSplitter::append(QStringView text)
{
    d->compact();
    d->m_text += text;
    d->process(false);
}

void ScriptSplitter::finish()
{
    d->process(true);
}

bool ScriptSplitter::hasItem() const
{
    return !d->m_ready.isEmpty();
}

ScriptItem ScriptSplitter::takeItem()
{
    return d->inScript(d->m_ready.takeFirst());
}

const QString &ScriptSplitter::script() const
{
    return d->m_text;
}

qsizetype ScriptSplitter::scriptBase() const
{
    return d->m_base;
}

QList<ScriptItem> ScriptSplitter::split(const QString &script, Dialect dialect)
{
    Impl impl(dialect);
    impl.m_text = script;
    impl.process(true);
    return std::move(impl.m_ready);
}

} // namespace sqltext
