/*
 * Resolves script words by comparing them, ignoring case, with fixed tables, and keeps no state
 * between calls. clientCommand turns an abbreviation into a table's full name. The other word
 * tests accept whole words only, so an abbreviated command has to pass through clientCommand
 * before isFreeTextCommand can recognise it.
 */
#include "oradb/ScriptLexing.h"

namespace scriptlexing {

namespace {

struct CommandName
{
    const char *name;
    int minLength; // the shortest abbreviation the client accepts
};

// At these minimum lengths no accepted word fits two names, so the order of entries does not
// matter; a new entry must keep that. "COM" begins COMPUTE but is shorter than 4, so it matches
// nothing.
constexpr CommandName commandNames[] = {
    {"ACCEPT", 3},   {"BREAK", 3},     {"BTITLE", 3},    {"CLEAR", 2},      {"COLUMN", 3},   {"COMPUTE", 4},
    {"CONNECT", 4},  {"DEFINE", 3},    {"DESCRIBE", 4},  {"DISCONNECT", 4}, {"EXECUTE", 4},  {"EXIT", 4},
    {"HOST", 2},     {"PASSWORD", 5},  {"PAUSE", 3},     {"PRINT", 3},      {"PROMPT", 3},   {"QUIT", 4},
    {"REMARK", 3},   {"REPFOOTER", 5}, {"REPHEADER", 5}, {"SET", 3},        {"SHOW", 3},     {"SPOOL", 3},
    {"START", 3},    {"STORE", 3},     {"TIMING", 4},    {"TTITLE", 3},     {"UNDEFINE", 5}, {"VARIABLE", 3},
    {"WHENEVER", 8},
};

constexpr const char *createModifiers[] = {"OR",  "REPLACE", "EDITIONABLE", "NONEDITIONABLE",
                                           "AND", "RESOLVE", "COMPILE",     "NOFORCE"};
constexpr const char *storedCodeKinds[] = {"PROCEDURE", "FUNCTION", "PACKAGE", "TRIGGER",
                                           "TYPE",      "LIBRARY",  "JAVA"};

template <std::size_t N>
bool isOneOf(QStringView word, const char *const (&names)[N])
{
    for (const char *name : names) {
        if (word.compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

QLatin1StringView clientCommand(QStringView word)
{
    for (const CommandName &c : commandNames) {
        const QLatin1StringView name(c.name);
        // The lower bound also turns away an empty word, which every name would otherwise start
        // with.
        if (word.size() >= c.minLength && word.size() <= name.size() &&
            name.startsWith(word, Qt::CaseInsensitive))
            return name;
    }
    return {};
}

bool isFreeTextCommand(QAnyStringView command)
{
    return QAnyStringView::compare(command, QLatin1StringView("REMARK"), Qt::CaseInsensitive) == 0 ||
           QAnyStringView::compare(command, QLatin1StringView("PROMPT"), Qt::CaseInsensitive) == 0;
}

QChar closingQuoteDelimiter(QChar open)
{
    switch (open.unicode()) {
    case u'[':
        return u']';
    case u'{':
        return u'}';
    case u'(':
        return u')';
    case u'<':
        return u'>';
    // Other characters close themselves: q'!a!' ends at the second "!".
    default:
        return open;
    }
}

bool isCreateModifier(QStringView word)
{
    return isOneOf(word, createModifiers);
}

bool isStoredCodeKind(QStringView word)
{
    return isOneOf(word, storedCodeKinds);
}

} // namespace scriptlexing
