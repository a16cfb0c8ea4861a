#pragma once

// The client's one reading of SQL text: every character of a text belongs to exactly one
// token, so the tokens and their offsets make up the whole text. The worksheet, the
// formatter, completion, the script splitter and the data-access layer all read
// statements through it; the embedded engine keeps a lexer of its own for its parser.

#include <QList>
#include <QString>
#include <QStringView>

namespace sqltext {

// A character of an unquoted name: letters and digits (any script), "_", "$" and "#".
bool isWordChar(QChar c);

enum class TokenKind : unsigned char
{
    Space,        // blanks other than line ends (control characters, byte order marks included)
    LineEnd,      // LF, CR LF or a lone CR
    LineComment,  // "--" up to the line end, which is not part of it
    BlockComment, // "/* ... */"; an optimizer hint is one too
    Word,         // an unquoted name or keyword (digits with letters glued to them too)
    QuotedName,   // "name"; a doubled "" inside stands for one quote
    String,       // 'text' ('' inside), N'text', q'[text]' and nq'[text]' with any delimiter
    Number,       // 12, 1.5, .5, 1e-3 (a sign is an operator of its own)
    Bind,         // :name, :"name", :1
    Operator      // any other character, or one of := => || ** .. << >> <= >= <> != ^= ~=
};

struct Token
{
    TokenKind kind = TokenKind::Space;
    qsizetype start = 0;
    qsizetype end = 0; // one past the last character
    // False for a quoted name, literal or block comment that the text ends before it is
    // closed; it then runs to the end of the text.
    bool terminated = true;

    qsizetype length() const { return end - start; }
};

// The token that starts at pos (0 <= pos < text.size()). pos is taken to be a token's
// start: a q or N there may open a literal.
Token tokenAt(QStringView text, qsizetype pos);

// An unterminated token (open) read again over a longer text that begins the same way: the
// scan goes on from where it stopped, so a reader fed a long literal or comment line by line
// does not read it from its start each time.
Token resumeToken(QStringView text, const Token &open);

// All tokens of the text in order.
QList<Token> tokenize(QStringView text);

// Comments, blanks and line ends: what may stand between two tokens of code.
inline bool isCode(TokenKind kind)
{
    return kind >= TokenKind::Word;
}
inline bool isComment(TokenKind kind)
{
    return kind == TokenKind::LineComment || kind == TokenKind::BlockComment;
}

// An optimizer hint: a comment whose text begins with "+" ("/*+ ... */", "--+ ...").
bool isHint(QStringView text, const Token &token);

} // namespace sqltext
