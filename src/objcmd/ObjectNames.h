#pragma once

// Names and texts as the object commands and designers check and write them.

#include <QString>

namespace objcmd {

// The byte limits of names and comments in the system's multi-byte code page.
constexpr int kNameBytes = 30;
constexpr int kCommentBytes = 4000;

// The name without its enclosing double quotes: the first and the last character are
// removed when both are a double quote. Length checks, dictionary lookups and tree
// nodes use this form.
QString bareName(const QString &name);
// The bare name between double quotes when NeedsDoubleQuote (variant) says so, else
// the bare name as it is: how the designers write every identifier of their DDL.
QString identifierForm(const QString &name, int variant = 0);

// What is wrong with the text against a byte limit counted in CP932: the message
// naming the first character CP932 cannot hold, tooLong when the text takes more than
// limit bytes, empty when it passes.
QString byteLimitProblem(const QString &text, int limit, const QString &tooLong);

// The name edit's text as the change handler leaves it: a text that does not begin
// with a double quote turns upper case (locale-aware), one that does stays as typed.
QString typedNameForm(const QString &text);

} // namespace objcmd
