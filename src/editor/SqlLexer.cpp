/*
 * Colours SQL text in a Scintilla editor and supplies the lexers that do it. styleText walks whole
 * lines, hands each line's bytes to a LineStyler with the state the previous line ended in, and
 * stores the resulting state as Scintilla's line state. LineStyler cuts the line into comments,
 * literals, quoted names, numbers and words, and looks words up in a set built once from the rules
 * text. Of that text only the word list steers the colouring here; comments and quotes are handled
 * by LineStyler's own code. Two shared lexers can serve as models for per-editor copies.
 */
#include "editor/SqlLexer.h"

#include "core/Settings.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QPalette>
#include <QSet>

namespace {

// The definition in the rule form the worksheet reads its reserved words back from:
// after "// reswords", one rule per word, up to the first empty line.
const char kRules[] = R"RULES(// Quarnel SQL highlighting
// state   token   next state   style
snormal '--'  scomment1 tcomment
snormal '/*'  scomment2 tcomment
scomment2 '*/'  snormal tcomment
snormal ''''  sstring tstring
sstring ''''  snormal tstring
snormal '"'  sident tident
sident '"'  snormal tident

// reswords
snormal 'ABORT'  snormal tresword
snormal 'ACCEPT'  snormal tresword
snormal 'ACCESS'  snormal tresword
snormal 'ADD'  snormal tresword
snormal 'AFTER'  snormal tresword
snormal 'ALL'  snormal tresword
snormal 'ALTER'  snormal tresword
snormal 'AND'  snormal tresword
snormal 'ANY'  snormal tresword
snormal 'ARRAY'  snormal tresword
snormal 'AS'  snormal tresword
snormal 'ASC'  snormal tresword
snormal 'ASSERT'  snormal tresword
snormal 'ASSIGN'  snormal tresword
snormal 'AT'  snormal tresword
snormal 'AUDIT'  snormal tresword
snormal 'AUTHORIZATION'  snormal tresword
snormal 'AVG'  snormal tresword
snormal 'BEFORE'  snormal tresword
snormal 'BEGIN'  snormal tresword
snormal 'BETWEEN'  snormal tresword
snormal 'BITMAP'  snormal tresword
snormal 'BODY'  snormal tresword
snormal 'BOOLEAN'  snormal tresword
snormal 'BY'  snormal tresword
snormal 'CASE'  snormal tresword
snormal 'CHAR'  snormal tresword
snormal 'CHAR_BASE'  snormal tresword
snormal 'CHECK'  snormal tresword
snormal 'CLOSE'  snormal tresword
snormal 'CLUSTER'  snormal tresword
snormal 'CLUSTERS'  snormal tresword
snormal 'COLAUTH'  snormal tresword
snormal 'COLUMN'  snormal tresword
snormal 'COLUMNS'  snormal tresword
snormal 'COMMENT'  snormal tresword
snormal 'COMMIT'  snormal tresword
snormal 'COMPRESS'  snormal tresword
snormal 'CONNECT'  snormal tresword
snormal 'CONSTANT'  snormal tresword
snormal 'COUNT'  snormal tresword
snormal 'CRASH'  snormal tresword
snormal 'CREATE'  snormal tresword
snormal 'CROSS'  snormal tresword
snormal 'CURRENT'  snormal tresword
snormal 'CURSOR'  snormal tresword
snormal 'DATA_BASE'  snormal tresword
snormal 'DATABASE'  snormal tresword
snormal 'DATE'  snormal tresword
snormal 'DBA'  snormal tresword
snormal 'DEBUGOFF'  snormal tresword
snormal 'DEBUGON'  snormal tresword
snormal 'DECIMAL'  snormal tresword
snormal 'DECLARE'  snormal tresword
snormal 'DEFAULT'  snormal tresword
snormal 'DEFINITION'  snormal tresword
snormal 'DELAY'  snormal tresword
snormal 'DELETE'  snormal tresword
snormal 'DELTA'  snormal tresword
snormal 'DESC'  snormal tresword
snormal 'DIGITS'  snormal tresword
snormal 'DISPOSE'  snormal tresword
snormal 'DISTINCT'  snormal tresword
snormal 'DO'  snormal tresword
snormal 'DROP'  snormal tresword
snormal 'ELSE'  snormal tresword
snormal 'ELSIF'  snormal tresword
snormal 'END'  snormal tresword
snormal 'ENTRY'  snormal tresword
snormal 'EXCEPTION'  snormal tresword
snormal 'EXCEPTION_INIT'  snormal tresword
snormal 'EXCLUSIVE'  snormal tresword
snormal 'EXISTS'  snormal tresword
snormal 'EXIT'  snormal tresword
snormal 'FALSE'  snormal tresword
snormal 'FETCH'  snormal tresword
snormal 'FILE'  snormal tresword
snormal 'FLOAT'  snormal tresword
snormal 'FOR'  snormal tresword
snormal 'FORM'  snormal tresword
snormal 'FROM'  snormal tresword
snormal 'FULL'  snormal tresword
snormal 'FUNCTION'  snormal tresword
snormal 'GENERIC'  snormal tresword
snormal 'GOTO'  snormal tresword
snormal 'GRANT'  snormal tresword
snormal 'GROUP'  snormal tresword
snormal 'HAVING'  snormal tresword
snormal 'IDENTFIED'  snormal tresword
snormal 'IDENTIFIED'  snormal tresword
snormal 'IF'  snormal tresword
snormal 'IMMEDIATE'  snormal tresword
snormal 'IN'  snormal tresword
snormal 'INCREMENT'  snormal tresword
snormal 'INDEX'  snormal tresword
snormal 'INDEXES'  snormal tresword
snormal 'INDICATOR'  snormal tresword
snormal 'INITIAL'  snormal tresword
snormal 'INNER'  snormal tresword
snormal 'INSERT'  snormal tresword
snormal 'INSTEAD'  snormal tresword
snormal 'INTEGER'  snormal tresword
snormal 'INTERSECT'  snormal tresword
snormal 'INTO'  snormal tresword
snormal 'IS'  snormal tresword
snormal 'JOIN'  snormal tresword
snormal 'LEFT'  snormal tresword
snormal 'LEVEL'  snormal tresword
snormal 'LIKE'  snormal tresword
snormal 'LIMITED'  snormal tresword
snormal 'LOCK'  snormal tresword
snormal 'LONG'  snormal tresword
snormal 'LOOP'  snormal tresword
snormal 'MAX'  snormal tresword
snormal 'MAXEXTENTS'  snormal tresword
snormal 'MIN'  snormal tresword
snormal 'MINUS'  snormal tresword
snormal 'MOD'  snormal tresword
snormal 'MODE'  snormal tresword
snormal 'MODIFY'  snormal tresword
snormal 'NEW'  snormal tresword
snormal 'NOAUDIT'  snormal tresword
snormal 'NOCOMPRESS'  snormal tresword
snormal 'NOSORT'  snormal tresword
snormal 'NOT'  snormal tresword
snormal 'NOWAIT'  snormal tresword
snormal 'NULL'  snormal tresword
snormal 'NUMBER'  snormal tresword
snormal 'NUMBER_BASE'  snormal tresword
snormal 'OF'  snormal tresword
snormal 'OFFLINE'  snormal tresword
snormal 'ON'  snormal tresword
snormal 'ONLINE'  snormal tresword
snormal 'OPEN'  snormal tresword
snormal 'OPTION'  snormal tresword
snormal 'OR'  snormal tresword
snormal 'ORDER'  snormal tresword
snormal 'OTHERS'  snormal tresword
snormal 'OUT'  snormal tresword
snormal 'OUTER'  snormal tresword
snormal 'PACKAGE'  snormal tresword
snormal 'PARTITION'  snormal tresword
snormal 'PCTFREE'  snormal tresword
snormal 'PRAGMA'  snormal tresword
snormal 'PRIOR'  snormal tresword
snormal 'PRIVATE'  snormal tresword
snormal 'PRIVILEGES'  snormal tresword
snormal 'PROCEDURE'  snormal tresword
snormal 'PUBLIC'  snormal tresword
snormal 'RAISE'  snormal tresword
snormal 'RANGE'  snormal tresword
snormal 'RAW'  snormal tresword
snormal 'RECORD'  snormal tresword
snormal 'RELEASE'  snormal tresword
snormal 'REM'  snormal tresword
snormal 'RENAME'  snormal tresword
snormal 'REPLACE'  snormal tresword
snormal 'RESOURCE'  snormal tresword
snormal 'RETURN'  snormal tresword
snormal 'REVERSE'  snormal tresword
snormal 'REVOKE'  snormal tresword
snormal 'RIGHT'  snormal tresword
snormal 'ROLLBACK'  snormal tresword
snormal 'ROW'  snormal tresword
snormal 'ROWID'  snormal tresword
snormal 'ROWLABEL'  snormal tresword
snormal 'ROWNUM'  snormal tresword
snormal 'ROWS'  snormal tresword
snormal 'ROWTYPE'  snormal tresword
snormal 'RUN'  snormal tresword
snormal 'SAVEPOINT'  snormal tresword
snormal 'SCHEMA'  snormal tresword
snormal 'SELECT'  snormal tresword
snormal 'SEPARATE'  snormal tresword
snormal 'SESSION'  snormal tresword
snormal 'SET'  snormal tresword
snormal 'SHARE'  snormal tresword
snormal 'SIZE'  snormal tresword
snormal 'SMALLINT'  snormal tresword
snormal 'SPACE'  snormal tresword
snormal 'SQL'  snormal tresword
snormal 'SQLCODE'  snormal tresword
snormal 'SQLERRM'  snormal tresword
snormal 'START'  snormal tresword
snormal 'STATEMENT'  snormal tresword
snormal 'STDDEV'  snormal tresword
snormal 'SUBTYPE'  snormal tresword
snormal 'SUCCESSFUL'  snormal tresword
snormal 'SUM'  snormal tresword
snormal 'SYNONYM'  snormal tresword
snormal 'SYSDATE'  snormal tresword
snormal 'TABAUTH'  snormal tresword
snormal 'TABLE'  snormal tresword
snormal 'TABLES'  snormal tresword
snormal 'TASK'  snormal tresword
snormal 'TERMINATE'  snormal tresword
snormal 'THEN'  snormal tresword
snormal 'TO'  snormal tresword
snormal 'TRIGGER'  snormal tresword
snormal 'TRUE'  snormal tresword
snormal 'TYPE'  snormal tresword
snormal 'UID'  snormal tresword
snormal 'UNION'  snormal tresword
snormal 'UNIQUE'  snormal tresword
snormal 'UPDATE'  snormal tresword
snormal 'USE'  snormal tresword
snormal 'USER'  snormal tresword
snormal 'VALIDATE'  snormal tresword
snormal 'VALUES'  snormal tresword
snormal 'VARCHAR'  snormal tresword
snormal 'VARCHAR2'  snormal tresword
snormal 'VARIANCE'  snormal tresword
snormal 'VIEW'  snormal tresword
snormal 'VIEWS'  snormal tresword
snormal 'WHEN'  snormal tresword
snormal 'WHENEVER'  snormal tresword
snormal 'WHERE'  snormal tresword
snormal 'WHILE'  snormal tresword
snormal 'WITH'  snormal tresword
snormal 'WORK'  snormal tresword
snormal 'XOR'  snormal tresword

)RULES";

// The state a line ends in, kept as the line state of Scintilla so that styling can
// restart at any line.
enum LineState
{
    // Scintilla reports 0 for a line whose state was never set, so Normal has to stay 0: such a
    // line then counts as ending outside any comment or literal.
    Normal = 0,
    // This state and the next two are the constructs that may run over a line end. A "--" comment
    // needs none, because it stops with its line.
    InComment = 1,
    InString = 2,
    InQuotedName = 3
};

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The cast matters where char is signed: the byte 0xE3 would then be -29 and fail a direct
// comparison with 0x80.
bool isHighByte(char c)
{
    return static_cast<unsigned char>(c) >= 0x80;
}

// A character outside ASCII at a position of the line: its length in bytes and
// whether it is a letter or digit (Japanese letters among them).
struct WideChar
{
    // The defaults describe a byte that cannot be decoded. A length of at least 1 keeps the loops
    // that add it to their position moving forward.
    int length = 1;
    bool letter = false;
};

// Decodes the character that starts at i, which must be inside the text. The lead byte gives the
// length and the first bits, and each following byte adds six more: E3 81 82 starts with 3,
// becomes 0xC1 and then 0x3042, a Japanese letter of length 3. Bytes that do not form a sequence
// are answered as one byte that is no letter.
WideChar wideCharAt(const QByteArray &text, qsizetype i, bool utf8)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    // Outside UTF-8 mode one byte is one character, judged by the Unicode character of the same
    // number, as in Latin-1: 0xE9 counts as a letter.
    if (!utf8)
        return {1, QChar::isLetterOrNumber(char32_t(lead))};
    int length = 0;
    char32_t code = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
    } else {
        // A continuation byte without a lead, or a byte that cannot lead a sequence, is stepped
        // over alone.
        return {1, false};
    }
    // The sequence would run past the end of the text, so its remaining bytes must not be read.
    if (i + length > text.size())
        return {1, false};
    for (int k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        // Each following byte must have the form 10xxxxxx. Otherwise only the lead is consumed,
        // and the byte that broke the sequence is looked at afresh as a possible start.
        if ((next & 0xC0) != 0x80)
            return {1, false};
        code = (code << 6) | (next & 0x3F);
    }
    return {length, QChar::isLetterOrNumber(code)};
}

// Also used by word for the later characters of a name, where digits are allowed in addition. A
// digit is left out here so that "1a" starts as a number.
bool startsIdentifier(char c)
{
    return isAsciiLetter(c) || c == '_' || c == '$' || c == '#';
}

// Serves both as the lexer's default colours and as the fallback when a configured colour cannot
// be used. Plain text, names and both kinds of number share black.
QColor defaultStyleColor(int style)
{
    switch (style) {
    case SqlLexer::tstring:
        return QColor(128, 0, 0);
    case SqlLexer::tcomment:
        return QColor(0, 128, 128);
    case SqlLexer::tresword:
        return QColor(0, 0, 255);
    default:
        return QColor(0, 0, 0);
    }
}

QColor colorFromWindows(qint32 value, const QColor &fallback)
{
    // Negative values name system colours; of those only the text colour means
    // something for a style, the others keep the style's own colour.
    if (value == WinColor::WindowText)
        return QApplication::palette().color(QPalette::WindowText);
    if (value < 0)
        return fallback;
    // Windows keeps red in the lowest byte and blue in the third, the reverse of the usual RRGGBB
    // notation: 0x00FF0000 gives QColor(0, 0, 255), pure blue.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// Holds the words as bytes so that word can look up a slice of the line without making a QString.
// It is built on the first call and stays unchanged afterwards.
const QSet<QByteArray> &reservedWordSet()
{
    static const QSet<QByteArray> words = [] {
        QSet<QByteArray> set;
        for (const QString &word : SqlLexer::reservedWords())
            set.insert(word.toLatin1());
        return set;
    }();
    return words;
}

// Styles one line (its bytes, line end included) that starts in a state, and
// tells the state it ends in. Every byte gets a style, in order.
class LineStyler
{
public:
    LineStyler(SqlLexer &lexer, const QByteArray &text, bool utf8, bool slashComments = false)
        : m_lexer(lexer), m_text(text), m_utf8(utf8), m_slashComments(slashComments)
    {
    }

    // First finishes whatever the previous line left open, then takes one token per turn of the
    // loop. Each branch moves i forward and styles up to it; a construct that the line does not
    // close takes the rest of the line and returns its own state for the next line.
    int run(int state)
    {
        const qsizetype n = m_text.size();
        qsizetype i = 0;
        if (state == InComment) {
            // The search starts at 0 because the opening mark stands on an earlier line; the
            // closing mark may be the first thing here.
            i = blockCommentEnd(0);
            if (i < 0)
                return finish(SqlLexer::tcomment, InComment);
            emitTo(i, SqlLexer::tcomment);
        } else if (state == InString) {
            i = stringEnd(0);
            if (i < 0)
                return finish(SqlLexer::tstring, InString);
            emitTo(i, SqlLexer::tstring);
        } else if (state == InQuotedName) {
            i = quotedNameEnd(0);
            if (i < 0)
                return finish(SqlLexer::tident, InQuotedName);
            emitTo(i, SqlLexer::tident);
        }
        while (i < n) {
            const char c = m_text[i];
            // The zero byte stands in at the end of the line, so the two-character tests below
            // need no bounds check of their own.
            const char next = i + 1 < n ? m_text[i + 1] : '\0';
            // Comments are tested before anything else, and only here, between tokens: a "--"
            // inside a literal or quoted name is skipped by the search for the closing quote. The
            // comment covers the line end too, and the next line starts in Normal.
            if ((c == '-' && next == '-') || (m_slashComments && c == '/' && next == '/'))
                return finish(SqlLexer::tcomment, Normal);
            if (c == '/' && next == '*') {
                i = blockCommentEnd(i + 2);
                if (i < 0)
                    return finish(SqlLexer::tcomment, InComment);
                emitTo(i, SqlLexer::tcomment);
            } else if (c == '\'') {
                i = stringEnd(i + 1);
                if (i < 0)
                    return finish(SqlLexer::tstring, InString);
                emitTo(i, SqlLexer::tstring);
            } else if (c == '"') {
                i = quotedNameEnd(i + 1);
                if (i < 0)
                    return finish(SqlLexer::tident, InQuotedName);
                emitTo(i, SqlLexer::tident);
            } else if (isDigit(c) || (c == '.' && isDigit(next))) {
                // A leading point counts only with a digit behind it: ".5" is a number, while the
                // point in "a.b" falls through to the last branch.
                i = number(i);
            } else if (startsIdentifier(c) || (isHighByte(c) && wideCharAt(m_text, i, m_utf8).letter)) {
                i = word(i);
            } else {
                // A character of several bytes is passed as a whole, so the next turn does not
                // start in the middle of it.
                i += isHighByte(c) ? wideCharAt(m_text, i, m_utf8).length : 1;
                emitTo(i, SqlLexer::tnone);
            }
        }
        return Normal;
    }

private:
    // Styles the bytes from m_done up to end. setStyling continues where the previous call
    // stopped, so the calls must come in rising order without gaps; for "a--b" the lengths are 1
    // for the name and then 3 for the comment. An end that is already reached adds nothing.
    void emitTo(qsizetype end, int style)
    {
        if (end > m_done) {
            m_lexer.setStyling(int(end - m_done), style);
            m_done = end;
        }
    }

    // Gives the whole rest of the line one style and passes the state through, so that run can
    // leave with a single return.
    int finish(int style, int state)
    {
        emitTo(m_text.size(), style);
        return state;
    }

    // The position after the "*/" that closes a comment, searched from i; -1 when
    // the line does not close it.
    qsizetype blockCommentEnd(qsizetype i) const
    {
        const qsizetype at = m_text.indexOf("*/", i);
        return at < 0 ? -1 : at + 2;
    }

    // Unlike in a literal, a doubled quote gets no special treatment: the next double quote closes
    // the name. The result is the position behind it, or -1 when the line has none.
    qsizetype quotedNameEnd(qsizetype i) const
    {
        const qsizetype at = m_text.indexOf('"', i);
        return at < 0 ? -1 : at + 1;
    }

    // The position after the quote that closes a literal, searched from i; a
    // doubled quote stands for one quote inside it.
    qsizetype stringEnd(qsizetype i) const
    {
        const qsizetype n = m_text.size();
        while (i < n) {
            if (m_text[i] == '\'') {
                // For 'it''s' the search starts at 1, finds the pair at 3 and 4, goes on at 5 and
                // returns 7, the position behind the last quote. Taking the quote at 3 as the end
                // would leave the literal too early.
                if (i + 1 < n && m_text[i + 1] == '\'') {
                    i += 2;
                    continue;
                }
                return i + 1;
            }
            ++i;
        }
        return -1;
    }

    // Reads digits, an optional fraction and an optional exponent from i, styles them and returns
    // the position behind them. A point or an exponent makes the number a float, so "12" is
    // tinteger while "12." and "2E3" are tfloat.
    qsizetype number(qsizetype i)
    {
        const qsizetype n = m_text.size();
        bool isFloat = false;
        while (i < n && isDigit(m_text[i]))
            ++i;
        // "1..5" is a range of two integers, not a number with two points.
        if (i < n && m_text[i] == '.' && !(i + 1 < n && m_text[i + 1] == '.')) {
            isFloat = true;
            ++i;
            while (i < n && isDigit(m_text[i]))
                ++i;
        }
        if (i < n && (m_text[i] == 'e' || m_text[i] == 'E')) {
            // The exponent is tried with a second index, and i moves only once a digit is found.
            // In "2E-3" j reaches the 3 and the whole text becomes a float; in "2E" i stays behind
            // the 2, and the E is then read as a word.
            qsizetype j = i + 1;
            if (j < n && (m_text[j] == '+' || m_text[j] == '-'))
                ++j;
            if (j < n && isDigit(m_text[j])) {
                isFloat = true;
                i = j;
                while (i < n && isDigit(m_text[i]))
                    ++i;
            }
        }
        emitTo(i, isFloat ? SqlLexer::tfloat : SqlLexer::tinteger);
        return i;
    }

    // Takes the longest run of name characters from i. The caller has checked that the first one
    // can start a name, so at least one character is consumed and run cannot stall here.
    qsizetype word(qsizetype i)
    {
        const qsizetype n = m_text.size();
        const qsizetype start = i;
        bool ascii = true;
        while (i < n) {
            const char c = m_text[i];
            if (startsIdentifier(c) || isDigit(c)) {
                ++i;
            } else if (isHighByte(c)) {
                const WideChar wide = wideCharAt(m_text, i, m_utf8);
                if (!wide.letter)
                    break;
                // A name with a letter outside ASCII cannot equal a word of the list, so the
                // lookup is skipped for it.
                ascii = false;
                i += wide.length;
            } else {
                break;
            }
        }
        // The whole run is compared, in upper case: "select" is reserved, "select1" is an ordinary
        // name. Names in double quotes do not get here, so "DATE" in quotes keeps the name style.
        const bool reserved = ascii && reservedWordSet().contains(m_text.mid(start, i - start).toUpper());
        emitTo(i, reserved ? SqlLexer::tresword : SqlLexer::tident);
        return i;
    }

    SqlLexer &m_lexer;
    // Only a reference is held, so the byte array must outlive the styler; styleText keeps it in a
    // local of the same loop turn.
    const QByteArray &m_text;
    bool m_utf8;
    bool m_slashComments;
    // The number of bytes of the line already styled, counted from its start.
    qsizetype m_done = 0;
};

// SendScintilla is overloaded and takes the first message argument as unsigned long; the cast
// makes the choice of overload plain. The callers pass positions and line numbers, which are not
// negative.
unsigned long arg(int value)
{
    return static_cast<unsigned long>(value);
}

} // namespace

SqlLexer::SqlLexer(QObject *parent) : QsciLexerCustom(parent) {}

const char *SqlLexer::language() const
{
    return "SQL";
}

// QScintilla takes an empty description as the sign that a style number is not in use, so a new
// Style value needs a name here before its colour and font are applied to an editor.
QString SqlLexer::description(int style) const
{
    switch (style) {
    case tnone:
        return QStringLiteral("tnone");
    case tstring:
        return QStringLiteral("tstring");
    case tcomment:
        return QStringLiteral("tcomment");
    case tident:
        return QStringLiteral("tident");
    case tinteger:
        return QStringLiteral("tinteger");
    case tfloat:
        return QStringLiteral("tfloat");
    case tresword:
        return QStringLiteral("tresword");
    default:
        return QString();
    }
}

void SqlLexer::styleText(int start, int end)
{
    QsciScintilla *ed = editor();
    // A lexer that is not attached to an editor has nothing to style.
    if (!ed || end <= start)
        return;
    const bool utf8 = ed->isUtf8();
    const int lineCount = int(ed->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT));
    const int length = int(ed->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    // The range may begin inside a line, but a state is known only at line ends, so styling goes
    // back to the start of that line and takes the state of the line above. The first line has
    // none above it and starts in Normal.
    int line = int(ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, arg(start)));
    int state =
        line > 0 ? int(ed->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE, arg(line - 1))) : Normal;

    // Whole lines from the one that holds start, and on past end as long as a line
    // now ends in another state than before: a comment or literal opened or closed
    // above changes the lines below it.
    for (; line < lineCount; ++line) {
        const int lineStart = int(ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, arg(line)));
        // The start of the next line is used as the end, so the line end characters are styled
        // too. The last line has no next one and ends with the document.
        const int lineEnd =
            line + 1 < lineCount
                ? int(ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, arg(line + 1)))
                : length;
        // The buffer is cut to the line's own byte count because every byte in it gets a style;
        // one too many would reach into the next line.
        const QByteArray text = ed->bytes(lineStart, lineEnd).left(lineEnd - lineStart);
        // Sets the position from which the styler's setStyling calls count on.
        startStyling(lineStart);
        LineStyler styler(*this, text, utf8, m_slashComments);
        const int newState = styler.run(state);
        // The old state must be read before the new one is stored, or the comparison below would
        // always find them equal.
        const int oldState = int(ed->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE, arg(line)));
        ed->SendScintilla(QsciScintillaBase::SCI_SETLINESTATE, arg(line), long(newState));
        state = newState;
        if (lineEnd >= end && newState == oldState)
            break;
    }
}

QColor SqlLexer::defaultColor(int style) const
{
    return defaultStyleColor(style);
}

QFont SqlLexer::defaultFont(int style) const
{
    return QsciLexerCustom::defaultFont(style);
}

const QString &SqlLexer::rulesText()
{
    static const QString text = QString::fromLatin1(kRules);
    return text;
}

// Extracts the words from the rules text once, in the order they stand there. Without the marker
// line the list is empty, and no word would be coloured as reserved.
const QStringList &SqlLexer::reservedWords()
{
    static const QStringList words = [] {
        QStringList list;
        const QStringList lines = rulesText().split(u'\n');
        // The marker has to match a complete line; a trailing space in the rules text would hide
        // it.
        qsizetype i = lines.indexOf(QStringLiteral("// reswords"));
        if (i < 0)
            return list;
        for (++i; i < lines.size() && !lines[i].isEmpty(); ++i) {
            // The text "snormal '" in front of each word is 9 characters long, so every rule must
            // begin exactly like that. The cut leaves ABORT'  snormal tresword, and the part
            // before the next quote is ABORT.
            const QString rest = lines[i].mid(9);
            list.append(rest.left(rest.indexOf(u'\'')).toUpper());
        }
        return list;
    }();
    return words;
}

void SqlLexer::applyColorsFromSettings()
{
    // The settings count the colours from 1 and the styles count from 0, so colour 2 belongs to
    // style 1, tstring. The order of the Style values is therefore tied to the stored settings.
    for (int n = 1; n <= 7; ++n)
        setColor(colorFromWindows(Settings.fColor(n), defaultStyleColor(n - 1)), n - 1);
}

void SqlLexer::applyFontStyle(const QString &style)
{
    // The texts are compared as a whole, so "[fsBold,fsItalic]" matches neither line and gives the
    // regular font.
    const bool bold = style == QLatin1String("[fsBold]") || style == QLatin1String("[fsItalic,fsBold]");
    const bool italic = style == QLatin1String("[fsItalic]") || style == QLatin1String("[fsItalic,fsBold]");
    for (int s = tnone; s <= tresword; ++s) {
        // Starting from the style's present font keeps its family and size; bold and italic are
        // both set each time, which also clears an earlier choice.
        QFont f = font(s);
        f.setBold(bold);
        f.setItalic(italic);
        setFont(f, s);
    }
}

// Returns the same object on each call, so colours and fonts set through it are what a later
// copyOfLexer of it picks up. It has no parent, and the object name tells it apart from
// SQLParserDef.
SqlLexer *SQLParser()
{
    static SqlLexer *const lexer = [] {
        auto *l = new SqlLexer;
        l->setObjectName(QStringLiteral("SQLParser"));
        return l;
    }();
    return lexer;
}

// A separate object from SQLParser, so the two can carry different colours and fonts.
SqlLexer *SQLParserDef()
{
    static SqlLexer *const lexer = [] {
        auto *l = new SqlLexer;
        l->setObjectName(QStringLiteral("SQLParserDef"));
        return l;
    }();
    return lexer;
}

// Copies the values as they are at the time of the call; later changes to the model do not reach
// the copy. The "//" comment switch is not among them: a copy starts with it off, and an editor
// that wants it calls setSlashLineComments on its own lexer.
SqlLexer *copyOfLexer(const SqlLexer *model, QObject *parent)
{
    auto *lexer = new SqlLexer(parent);
    for (int style = SqlLexer::tnone; style <= SqlLexer::tresword; ++style) {
        lexer->setColor(model->color(style), style);
        lexer->setFont(model->font(style), style);
        lexer->setPaper(model->paper(style), style);
    }
    // The font of plain text also becomes the lexer-wide default, which the per-style calls above
    // do not set.
    lexer->setDefaultFont(model->font(SqlLexer::tnone));
    return lexer;
}

SqlLexer *copyOfSQLParserDef(QObject *parent)
{
    return copyOfLexer(SQLParserDef(), parent);
}
