#include "oradb/OraScript.h"

#include "oradb/ScriptLexing.h"

#include <QLatin1StringView>

namespace {

bool isLineBreak(char16_t c)
{
    return c == u'\n' || c == u'\r';
}

// Blanks as the worksheet trims them (every control character and the space), plus a
// byte order mark left at the start of a file.
bool isBlank(char16_t c)
{
    return c <= 0x20 || c == 0xFEFF;
}

bool isIdentChar(char16_t c)
{
    if (c < 0x80)
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
               c == u'_' || c == u'$' || c == u'#';
    return QChar(c).isLetterOrNumber();
}

bool isAsciiLetter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool equalsWord(QStringView word, const char *name)
{
    return word.compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0;
}

class Splitter
{
public:
    explicit Splitter(const QString &script)
        : m_script(script), s(reinterpret_cast<const char16_t *>(script.constData())), n(script.size())
    {
    }

    QList<OraStatement> run()
    {
        qsizetype i = 0;
        for (;;) {
            while (i < n && (isBlank(s[i]) || s[i] == u';'))
                ++i;
            if (i >= n)
                break;
            if (isLineStart(i)) {
                if (const qsizetype e = slashLineEnd(i); e >= 0) {
                    i = e;
                    continue;
                }
                if (const qsizetype e = commandEnd(i); e >= 0) {
                    add(OraStatement::Kind::Command, OraStatement::Terminator::LineEnd, i, e);
                    i = e;
                    continue;
                }
            }
            i = statement(i);
        }
        return std::move(m_out);
    }

private:
    enum class Mode
    {
        Undecided,
        Sql,
        Block
    };

    // Only blanks stand between the line's start and p.
    bool isLineStart(qsizetype p) const
    {
        while (p > 0 && !isLineBreak(s[p - 1])) {
            if (!isBlank(s[p - 1]))
                return false;
            --p;
        }
        return true;
    }

    qsizetype lineEnd(qsizetype p) const
    {
        while (p < n && !isLineBreak(s[p]))
            ++p;
        return p;
    }

    // The offset just past the last non-blank character in [from, to), or from.
    qsizetype trimmedEnd(qsizetype from, qsizetype to) const
    {
        while (to > from && isBlank(s[to - 1]))
            --to;
        return to;
    }

    qsizetype nextLineStart(qsizetype lineBreak) const
    {
        if (s[lineBreak] == u'\r' && lineBreak + 1 < n && s[lineBreak + 1] == u'\n')
            return lineBreak + 2;
        return lineBreak + 1;
    }

    // When p (the line's first non-blank) is a "/" alone on its line: the line's end.
    qsizetype slashLineEnd(qsizetype p) const
    {
        if (s[p] != u'/')
            return -1;
        const qsizetype e = lineEnd(p + 1);
        return trimmedEnd(p + 1, e) == p + 1 ? e : -1;
    }

    // When a client command starts at p (the line's first non-blank): the end of its
    // text, continuation lines included.
    qsizetype commandEnd(qsizetype p) const
    {
        QLatin1StringView name;
        if (s[p] == u'@') {
            name = QLatin1StringView("@");
        } else {
            qsizetype q = p;
            while (q < n && isAsciiLetter(s[q]))
                ++q;
            if (q == p || (q < n && (isIdentChar(s[q]) || s[q] == u'"' || s[q] == u'\'')))
                return -1;
            name = scriptlexing::clientCommand(QStringView(s + p, q - p));
            if (name.isEmpty())
                return -1;
            if (name == QLatin1StringView("SET")) {
                // SET TRANSACTION, SET ROLE and SET CONSTRAINT[S] are SQL.
                while (q < n && !isLineBreak(s[q]) && isBlank(s[q]))
                    ++q;
                qsizetype w = q;
                while (w < n && isIdentChar(s[w]))
                    ++w;
                const QStringView next(s + q, w - q);
                if (equalsWord(next, "TRANSACTION") || equalsWord(next, "ROLE") ||
                    equalsWord(next, "CONSTRAINT") || equalsWord(next, "CONSTRAINTS"))
                    return -1;
            }
        }
        // Remarks and prompts are free text, where a final dash is just a dash.
        const bool mayContinue = !scriptlexing::isFreeTextCommand(name);
        qsizetype e = lineEnd(p);
        qsizetype last = trimmedEnd(p, e);
        bool continued = mayContinue && s[last - 1] == u'-';
        while (continued && e < n) {
            const qsizetype from = nextLineStart(e);
            e = lineEnd(from);
            const qsizetype lineLast = trimmedEnd(from, e);
            if (lineLast == from)
                break;
            last = lineLast;
            continued = s[last - 1] == u'-';
        }
        return last;
    }

    // Scans the statement that starts at start; returns where the scan of the gap after
    // it resumes.
    qsizetype statement(const qsizetype start)
    {
        Mode mode = Mode::Undecided;
        bool createSeen = false;
        bool tokenSeen = false; // something other than comments
        qsizetype contentEnd = start;
        qsizetype i = start;

        auto decide = [&](Mode m) {
            if (mode == Mode::Undecided)
                mode = m;
        };
        auto kind = [&] { return mode == Mode::Block ? OraStatement::Kind::Block : OraStatement::Kind::Sql; };

        while (i < n) {
            const char16_t c = s[i];
            const char16_t next = i + 1 < n ? s[i + 1] : u'\0';

            if (isLineBreak(c)) {
                qsizetype p = nextLineStart(i);
                while (p < n && !isLineBreak(s[p]) && isBlank(s[p]))
                    ++p;
                if (p < n) {
                    if (const qsizetype e = slashLineEnd(p); e >= 0) {
                        add(kind(), OraStatement::Terminator::SlashLine, start, contentEnd);
                        return e;
                    }
                    // Only comments so far: a command line may still come, and takes them.
                    if (!tokenSeen) {
                        if (const qsizetype e = commandEnd(p); e >= 0) {
                            add(OraStatement::Kind::Command, OraStatement::Terminator::LineEnd, start, e);
                            return e;
                        }
                    }
                }
                i = p;
                continue;
            }
            if (isBlank(c)) {
                ++i;
                continue;
            }
            if (c == u'-' && next == u'-') {
                const qsizetype e = lineEnd(i + 2);
                contentEnd = trimmedEnd(i, e);
                i = e;
                continue;
            }
            if (c == u'/' && next == u'*') {
                const qsizetype close = m_script.indexOf(QLatin1StringView("*/"), i + 2);
                i = close < 0 ? n : close + 2;
                contentEnd = trimmedEnd(start, i);
                continue;
            }

            if (c == u';' && mode != Mode::Block) {
                add(OraStatement::Kind::Sql, OraStatement::Terminator::Semicolon, start, contentEnd);
                return i + 1;
            }
            if (mode == Mode::Undecided && !tokenSeen && c == u'<' && next == u'<')
                decide(Mode::Block);
            tokenSeen = true;

            if (c == u'\'') {
                i = stringEnd(i);
                contentEnd = trimmedEnd(start, i);
                decide(Mode::Sql);
                continue;
            }
            if (c == u'"') {
                const qsizetype close = m_script.indexOf(u'"', i + 1);
                i = close < 0 ? n : close + 1;
                contentEnd = trimmedEnd(start, i);
                decide(Mode::Sql);
                continue;
            }
            if (isIdentChar(c)) {
                qsizetype w = i + 1;
                while (w < n && isIdentChar(s[w]))
                    ++w;
                if (mode == Mode::Undecided) {
                    const QStringView word(s + i, w - i);
                    if (!createSeen) {
                        if (equalsWord(word, "BEGIN") || equalsWord(word, "DECLARE"))
                            mode = Mode::Block;
                        else if (equalsWord(word, "CREATE"))
                            createSeen = true;
                        else
                            mode = Mode::Sql;
                    } else if (!scriptlexing::isCreateModifier(word)) {
                        mode = scriptlexing::isStoredCodeKind(word) ? Mode::Block : Mode::Sql;
                    }
                }
                i = w;
                contentEnd = w;
                continue;
            }
            decide(Mode::Sql);
            ++i;
            contentEnd = i;
        }
        add(kind(), OraStatement::Terminator::EndOfScript, start, contentEnd);
        return n;
    }

    // The end of the quoted text that opens at q: an ordinary literal, or an alternative
    // one when a q or Q (alone, or after n or N) stands right before the quote.
    qsizetype stringEnd(qsizetype q) const
    {
        const bool alternative =
            q > 0 && (s[q - 1] == u'q' || s[q - 1] == u'Q') &&
            (q == 1 || !isIdentChar(s[q - 2]) ||
             ((s[q - 2] == u'n' || s[q - 2] == u'N') && (q == 2 || !isIdentChar(s[q - 3])))) &&
            q + 1 < n && !isBlank(s[q + 1]);
        if (alternative) {
            const char16_t close = scriptlexing::closingQuoteDelimiter(s[q + 1]).unicode();
            for (qsizetype i = q + 2; i + 1 < n; ++i) {
                if (s[i] == close && s[i + 1] == u'\'')
                    return i + 2;
            }
            return n;
        }
        qsizetype i = q + 1;
        while (i < n) {
            if (s[i] == u'\'') {
                if (i + 1 < n && s[i + 1] == u'\'') {
                    i += 2;
                    continue;
                }
                return i + 1;
            }
            ++i;
        }
        return n;
    }

    void add(OraStatement::Kind kind, OraStatement::Terminator terminator, qsizetype start, qsizetype end)
    {
        if (end <= start)
            return;
        OraStatement st;
        st.kind = kind;
        st.terminator = terminator;
        st.text = m_script.mid(start, end - start);
        st.start = start;
        st.end = end;
        m_out.append(std::move(st));
    }

    const QString &m_script;
    const char16_t *s;
    const qsizetype n;
    QList<OraStatement> m_out;
};

} // namespace

OraScript::OraScript(const QString &sql)
{
    setSql(sql);
}

void OraScript::setSql(const QString &sql)
{
    m_sql = sql;
    m_statements = split(m_sql);
}

QList<OraStatement> OraScript::split(const QString &script)
{
    return Splitter(script).run();
}
