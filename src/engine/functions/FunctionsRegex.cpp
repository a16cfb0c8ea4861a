// REGEXP_LIKE, REGEXP_SUBSTR, REGEXP_INSTR, REGEXP_REPLACE and REGEXP_COUNT on PCRE2.
//
// Oracle's patterns are POSIX extended expressions with the Perl additions (\d \w \s, lazy
// quantifiers, back references); PCRE2 reads nearly all of them as they are. What differs is
// mended before compiling: equivalence classes [=a=] and one-character collating elements
// [.a.] inside brackets become the character, and '$' ends the text only (no final newline)
// unless 'm' is given. Positions and lengths count characters, as Oracle does in AL32UTF8.

#define PCRE2_CODE_UNIT_WIDTH 8
#include "engine/functions/FunctionsSupport.h"

#include <pcre2.h>

#include <memory>
#include <vector>

namespace engine {

namespace {

using namespace fn;

struct Compiled
{
    std::string pattern;
    uint32_t options = 0;
    pcre2_code *code = nullptr;
    pcre2_match_data *match = nullptr;

    ~Compiled()
    {
        if (match)
            pcre2_match_data_free(match);
        if (code)
            pcre2_code_free(code);
    }
};

constexpr uint32_t kBaseOptions = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF;

// The match parameter: later letters override earlier ones ('ic' is case sensitive).
uint32_t matchOptions(sqlite3_context *c, sqlite3_value *v)
{
    uint32_t o = kBaseOptions | PCRE2_DOLLAR_ENDONLY;
    if (!v || isNull(v))
        return o;
    for (char ch : rawText(v)) {
        switch (ch) {
        case 'i':
            o |= PCRE2_CASELESS;
            break;
        case 'c':
            o &= ~uint32_t(PCRE2_CASELESS);
            break;
        case 'n':
            o |= PCRE2_DOTALL;
            break;
        case 'm':
            o |= PCRE2_MULTILINE;
            o &= ~uint32_t(PCRE2_DOLLAR_ENDONLY);
            break;
        case 'x':
            o |= PCRE2_EXTENDED;
            break;
        default:
            fail(c, 1760);
        }
    }
    return o;
}

// Oracle's bracket forms that PCRE2 does not take.
std::string mendPattern(sqlite3_context *c, std::string_view p)
{
    std::string out;
    out.reserve(p.size());
    bool inBracket = false;
    for (size_t i = 0; i < p.size(); ++i) {
        const char ch = p[i];
        if (!inBracket) {
            out.push_back(ch);
            if (ch == '\\' && i + 1 < p.size()) {
                out.push_back(p[++i]);
            } else if (ch == '[') {
                inBracket = true;
                // A ']' right after '[' or '[^' is a member, not the end.
                if (i + 1 < p.size() && p[i + 1] == '^')
                    out.push_back(p[++i]);
                if (i + 1 < p.size() && p[i + 1] == ']')
                    out.push_back(p[++i]);
            }
            continue;
        }
        if (ch == ']') {
            inBracket = false;
            out.push_back(ch);
        } else if (ch == '[' && i + 1 < p.size() && (p[i + 1] == '=' || p[i + 1] == '.')) {
            const char kind = p[i + 1];
            const char closing[3] = {kind, ']', 0};
            const size_t end = p.find(closing, i + 2);
            if (end == std::string_view::npos)
                fail(c, 12726);
            const std::string_view member = p.substr(i + 2, end - i - 2);
            if (member.empty() || charsBefore(member, member.size()) != 1)
                fail(c, kind == '=' ? 12730 : 12731);
            if (member == "]" || member == "\\" || member == "^" || member == "-" || member == "[")
                out.push_back('\\');
            out.append(member);
            i = end + 1;
        } else if (ch == '[' && i + 1 < p.size() && p[i + 1] == ':') {
            const size_t end = p.find(":]", i + 2);
            if (end == std::string_view::npos)
                fail(c, 12729);
            out.append(p.substr(i, end + 2 - i));
            i = end + 1;
        } else if (ch == '\\') {
            // a backslash in brackets stands for itself, as in POSIX: [\d] is a backslash or a d
            out.append("\\\\");
        } else {
            out.push_back(ch);
        }
    }
    return out;
}

int oraCodeOf(int pcreError)
{
    switch (pcreError) {
    case PCRE2_ERROR_MISSING_CLOSING_PARENTHESIS:
    case PCRE2_ERROR_UNMATCHED_CLOSING_PARENTHESIS:
        return 12725;
    case PCRE2_ERROR_MISSING_SQUARE_BRACKET:
        return 12726;
    case PCRE2_ERROR_BAD_SUBPATTERN_REFERENCE:
        return 12727;
    case PCRE2_ERROR_CLASS_RANGE_ORDER:
    case PCRE2_ERROR_CLASS_INVALID_RANGE:
        return 12728;
    case PCRE2_ERROR_UNKNOWN_POSIX_CLASS:
        return 12729;
    case PCRE2_ERROR_POSIX_NO_SUPPORT_COLLATING:
        return 12731;
    case PCRE2_ERROR_QUANTIFIER_OUT_OF_ORDER:
    case PCRE2_ERROR_QUANTIFIER_TOO_BIG:
        return 12732;
    case PCRE2_ERROR_PATTERN_TOO_LARGE:
    case PCRE2_ERROR_PATTERN_TOO_COMPLICATED:
        return 12733;
    default:
        return 1760;
    }
}

// The compiled pattern of argument `index`. Patterns are constants in nearly every query: the
// last few compiled ones are kept per thread, so a query over many rows compiles each once.
Compiled &compiled(sqlite3_context *c, sqlite3_value **v, int index, uint32_t options)
{
    constexpr size_t kKept = 16;
    thread_local std::vector<std::unique_ptr<Compiled>> cache;
    const std::string_view p = rawText(v[index]);
    for (size_t i = 0; i < cache.size(); ++i) {
        if (cache[i]->options == options && cache[i]->pattern == p) {
            if (i > 0)
                std::swap(cache[i], cache[0]);
            return *cache[0];
        }
    }
    auto k = std::make_unique<Compiled>();
    k->pattern = std::string(p);
    k->options = options;
    const std::string mended = mendPattern(c, p);
    int error = 0;
    PCRE2_SIZE at = 0;
    k->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(mended.data()), mended.size(), options, &error, &at,
                            nullptr);
    if (!k->code)
        fail(c, oraCodeOf(error));
    k->match = pcre2_match_data_create_from_pattern(k->code, nullptr);
    if (!k->match)
        throw std::bad_alloc();
    if (cache.size() == kKept)
        cache.pop_back();
    cache.insert(cache.begin(), std::move(k));
    return *cache[0];
}

// One match at or after byte `from`; false when there is none.
bool search(sqlite3_context *c, Compiled &k, std::string_view s, size_t from)
{
    if (from > s.size())
        return false;
    const int rc =
        pcre2_match(k.code, reinterpret_cast<PCRE2_SPTR>(s.data()), s.size(), from, 0, k.match, nullptr);
    if (rc == PCRE2_ERROR_NOMATCH)
        return false;
    if (rc < 0)
        fail(c, rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT ? 12733 : 1760);
    return true;
}

// Where the search continues after a match: an empty match steps one character on.
size_t nextStart(std::string_view s, size_t start, size_t end)
{
    if (end > start)
        return end;
    size_t n = end + 1;
    while (n < s.size() && isContinuation(s[n]))
        ++n;
    return n;
}

// The n-th match (1-based) from byte `from`.
bool occurrence(sqlite3_context *c, Compiled &k, std::string_view s, size_t from, qint64 n)
{
    for (qint64 i = 1;; ++i) {
        if (!search(c, k, s, from))
            return false;
        if (i == n)
            return true;
        const PCRE2_SIZE *ov = pcre2_get_ovector_pointer(k.match);
        from = nextStart(s, ov[0], ov[1]);
    }
}

qint64 positiveArg(sqlite3_context *c, sqlite3_value **v, int argc, int index, qint64 fallback, qint64 lowest)
{
    if (index >= argc)
        return fallback;
    if (isNull(v[index]))
        throw NullResult{};
    const qint64 x = integerOf(c, v[index]);
    if (x < lowest)
        fail(c, 1428, {QString::fromUtf8(rawText(v[index]).data(), qsizetype(rawText(v[index]).size()))});
    return x;
}

// Byte offset of a 1-based character position.
size_t startByte(std::string_view s, qint64 position)
{
    return byteOffsetOf(s, position - 1);
}

void fnRegexpLike(sqlite3_context *c, int argc, sqlite3_value **v)
{
    const std::string s = textOf(v[0]);
    textOf(v[1]);
    Compiled &k = compiled(c, v, 1, matchOptions(c, argc > 2 ? v[2] : nullptr));
    sqlite3_result_int(c, search(c, k, s, 0) ? 1 : 0);
}

void fnRegexpCount(sqlite3_context *c, int argc, sqlite3_value **v)
{
    const std::string s = textOf(v[0]);
    textOf(v[1]);
    const qint64 position = positiveArg(c, v, argc, 2, 1, 1);
    Compiled &k = compiled(c, v, 1, matchOptions(c, argc > 3 ? v[3] : nullptr));
    qint64 n = 0;
    size_t from = startByte(s, position);
    if (from >= s.size() && position > 1) {
        sqlite3_result_int(c, 0);
        return;
    }
    while (search(c, k, s, from)) {
        ++n;
        const PCRE2_SIZE *ov = pcre2_get_ovector_pointer(k.match);
        from = nextStart(s, ov[0], ov[1]);
    }
    sqlite3_result_int64(c, n);
}

// The byte range of subexpression `sub` of the last match; false when it took no part.
bool groupRange(sqlite3_context *c, Compiled &k, qint64 sub, size_t &begin, size_t &end)
{
    uint32_t groups = 0;
    pcre2_pattern_info(k.code, PCRE2_INFO_CAPTURECOUNT, &groups);
    if (sub > qint64(groups))
        return false;
    (void)c;
    const PCRE2_SIZE *ov = pcre2_get_ovector_pointer(k.match);
    if (ov[2 * sub] == PCRE2_UNSET)
        return false;
    begin = ov[2 * sub];
    end = ov[2 * sub + 1];
    return true;
}

void fnRegexpSubstr(sqlite3_context *c, int argc, sqlite3_value **v)
{
    const std::string s = textOf(v[0]);
    textOf(v[1]);
    const qint64 position = positiveArg(c, v, argc, 2, 1, 1);
    const qint64 occ = positiveArg(c, v, argc, 3, 1, 1);
    const qint64 sub = positiveArg(c, v, argc, 5, 0, 0);
    if (sub > 9)
        fail(c, 1428, {QString::number(sub)});
    Compiled &k = compiled(c, v, 1, matchOptions(c, argc > 4 ? v[4] : nullptr));
    if (!occurrence(c, k, s, startByte(s, position), occ))
        throw NullResult{};
    size_t b = 0, e = 0;
    if (!groupRange(c, k, sub, b, e))
        throw NullResult{};
    resultText(c, std::string_view(s).substr(b, e - b));
}

void fnRegexpInstr(sqlite3_context *c, int argc, sqlite3_value **v)
{
    const std::string s = textOf(v[0]);
    textOf(v[1]);
    const qint64 position = positiveArg(c, v, argc, 2, 1, 1);
    const qint64 occ = positiveArg(c, v, argc, 3, 1, 1);
    const qint64 after = positiveArg(c, v, argc, 4, 0, 0);
    const qint64 sub = positiveArg(c, v, argc, 6, 0, 0);
    if (sub > 9)
        fail(c, 1428, {QString::number(sub)});
    Compiled &k = compiled(c, v, 1, matchOptions(c, argc > 5 ? v[5] : nullptr));
    size_t b = 0, e = 0;
    if (!occurrence(c, k, s, startByte(s, position), occ) || !groupRange(c, k, sub, b, e)) {
        sqlite3_result_int(c, 0);
        return;
    }
    sqlite3_result_int64(c, charsBefore(s, after ? e : b) + 1);
}

// Oracle's replacement text: \1 .. \9 name subexpressions, \\ is one backslash.
void appendReplacement(std::string &out, std::string_view rep, std::string_view s, const PCRE2_SIZE *ov,
                       uint32_t groups)
{
    for (size_t i = 0; i < rep.size(); ++i) {
        if (rep[i] == '\\' && i + 1 < rep.size()) {
            const char d = rep[i + 1];
            if (d >= '1' && d <= '9') {
                const uint32_t g = uint32_t(d - '0');
                if (g <= groups && ov[2 * g] != PCRE2_UNSET)
                    out.append(s.substr(ov[2 * g], ov[2 * g + 1] - ov[2 * g]));
                ++i;
                continue;
            }
            if (d == '\\') {
                out.push_back('\\');
                ++i;
                continue;
            }
        }
        out.push_back(rep[i]);
    }
}

// Built with a running bound: a VARCHAR2 result past its bytes (a LOB's past SQLite's length)
// is refused as soon as it passes them.
template <bool Lob>
void fnRegexpReplace(sqlite3_context *c, int argc, sqlite3_value **v)
{
    const std::string s = textOf(v[0]);
    if (isNull(v[1]) || rawText(v[1]).empty()) {
        resultText(c, s);
        return;
    }
    const std::string rep = argc > 2 && !isNull(v[2]) ? std::string(rawText(v[2])) : std::string();
    const qint64 position = positiveArg(c, v, argc, 3, 1, 1);
    const qint64 occ = positiveArg(c, v, argc, 4, 0, 0);
    Compiled &k = compiled(c, v, 1, matchOptions(c, argc > 5 ? v[5] : nullptr));
    uint32_t groups = 0;
    pcre2_pattern_info(k.code, PCRE2_INFO_CAPTURECOUNT, &groups);
    size_t from = startByte(s, position);
    std::string out(s.substr(0, std::min(from, s.size())));
    const qint64 cap = Lob ? fn::lobLimit(c) : fn::varcharLimit(c);
    auto bounded = [&] {
        if (qint64(out.size()) > cap)
            Lob ? fail(c, 1489) : fn::failVarchar(c);
    };
    qint64 seen = 0;
    while (search(c, k, s, from)) {
        bounded();
        const PCRE2_SIZE *ov = pcre2_get_ovector_pointer(k.match);
        ++seen;
        const size_t b = ov[0], e = ov[1];
        out.append(s, from, b - from);
        if (occ == 0 || seen == occ)
            appendReplacement(out, rep, s, ov, groups);
        else
            out.append(s, b, e - b);
        const size_t next = nextStart(s, b, e);
        // An empty match keeps the character it stepped over.
        if (next > e)
            out.append(s, e, std::min(next, s.size()) - e);
        from = next;
        if (occ != 0 && seen == occ)
            break;
    }
    if (from < s.size())
        out.append(s, from, std::string::npos);
    bounded();
    resultText(c, out);
}

} // namespace

void registerRegexFunctions(sqlite3 *db, FunctionContext *context)
{
    struct Definition
    {
        const char *name;
        int minArgs, maxArgs;
        fn::Body body;
    };
    static const Definition kDefinitions[] = {
        {"ora_regexp_like", 2, 3, &guarded<fnRegexpLike>},
        {"ora_regexp_count", 2, 4, &guarded<fnRegexpCount>},
        {"ora_regexp_substr", 2, 6, &guarded<fnRegexpSubstr>},
        {"ora_regexp_instr", 2, 7, &guarded<fnRegexpInstr>},
        {"ora_regexp_replace", 2, 6, &guarded<fnRegexpReplace<false>>},
        {"ora_regexp_replace_lob", 2, 6, &guarded<fnRegexpReplace<true>>},
    };
    const int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS | SQLITE_DETERMINISTIC;
    for (const Definition &d : kDefinitions)
        for (int n = d.minArgs; n <= d.maxArgs; ++n)
            sqlite3_create_function_v2(db, d.name, n, flags, context, d.body, nullptr, nullptr, nullptr);
}

} // namespace engine
