#pragma once

#include <QString>

// The texts the history and the favourites make of SQL: the history's one-line
// title, the passwords it never keeps, and the text they hand back to a worksheet.
namespace SavedText {

// The most CP932 bytes of a history title.
constexpr qsizetype TitleBytes = 10000;

// The lines of the text joined by single blanks, cut to TitleBytes bytes of its
// CP932 form; a double-byte character that the limit would split is left out
// whole. A character CP932 cannot hold counts as two bytes.
QString historyTitle(const QString &text);

// The text with its passwords replaced by "********": the value after IDENTIFIED BY
// (IDENTIFIED BY VALUES '...' too, and the one of AUTHENTICATED BY user IDENTIFIED BY) and
// the old one after REPLACE in the same clause, and the password of a line
// "CONNECT user/password[@...]". A literal is read as a statement of its own (EXECUTE
// IMMEDIATE 'ALTER USER u IDENTIFIED BY p'), to a few levels deep, and its IDENTIFIED BY and
// REPLACE values are masked inside it. Literals joined by || are read as the one text they
// make, so a password given as a literal of its own ('... IDENTIFIED BY ' || 'pw') is masked in
// its literal; where the literals end at IDENTIFIED BY (the password from CONCAT, CHR() or a
// variable), the rest of the statement is masked. A comment's text is read as a statement too
// (a statement commented out keeps its password), where a CONNECT user/password is masked at
// any word, not only at a line's start; where no value follows its IDENTIFIED BY that can be
// told, the rest of the comment is masked. The replaced text is refused by the
// server if it is run again, so nothing else can be taken for the password.
QString maskPasswords(const QString &text);

// What the windows hand over: a selection with one trailing line break removed,
// or else the whole text with every line ended by CR LF.
QString textToInsert(const QString &selection, const QString &whole);

// The target's new text with inserted on lines of its own at position at: the
// part before, CR LF, the inserted text, CR LF and the part after; with nothing
// before, no leading line break.
QString insertOnOwnLines(const QString &target, qsizetype at, const QString &inserted);

} // namespace SavedText
