/*
 * Prepares statement text for a run and words what is shown about it: it decides whether there is
 * anything to run and of which kind, adds ROWID to queries, leads error columns back to the text
 * as typed, and formats times, messages and history entries. Tests work on throwaway copies from
 * which comments are cut by plain search. Rewrites instead go through classify, whose list has one
 * class per character, so that literals, quoted names and comments are recognised. A rewrite
 * records where and how much it inserted, and the mapping functions need that record to undo the
 * shift. Nothing is kept between calls.
 */
#include "worksheet/StatementText.h"

#include "oradb/SqlText.h"
#include "saved/SavedText.h"
#include "sqltext/SqlQuote.h"
#include "sqltext/SqlTokens.h"

#include <QList>

#include <algorithm>
#include <array>
#include <utility>

namespace StatementText {

namespace {

// The ideographic space. Its code lies above 32, so isBlank does not cover it and the rules that
// accept it test for it separately.
const QChar kFullWidthBlank(0x3000);

// A "blank" in the sense of the classic trim: any control character or space.
bool isBlank(QChar c)
{
    return c.unicode() <= 32;
}

bool isLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// A text of nothing but blanks gives an empty string, because the first loop then runs up to e.
// Line breaks count as blanks here.
QString trimBlanks(const QString &s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

QString trimRightBlanks(const QString &s)
{
    qsizetype e = s.size();
    while (e > 0 && isBlank(s[e - 1]))
        --e;
    return s.left(e);
}

// Lines of a text whose line ends may be CR LF, LF or a lone CR.
QStringList splitLines(const QString &s)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'\r' || s[i] == u'\n') {
            lines << s.mid(start, i - start);
            // CR LF is one line end; without this step it would produce an extra empty line.
            if (s[i] == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    // What follows the last break is added even if empty: "a\r\n" gives "a" and "", and an empty
    // text gives one empty line. Callers can rely on at least one line.
    lines << s.mid(start);
    return lines;
}

// Length of the line break at i (0 when there is none).
int lineBreakAt(const QString &s, qsizetype i)
{
    if (i >= s.size())
        return 0;
    if (s[i] == u'\r')
        return (i + 1 < s.size() && s[i + 1] == u'\n') ? 2 : 1;
    return s[i] == u'\n' ? 1 : 0;
}

// Block comments removed the simple way the statement tests use: from "/*" to the
// first "*/" after it, an unclosed one to the end. Quotes are not considered.
QString removeBlockComments(QString s)
{
    for (;;) {
        const qsizetype open = s.indexOf(QLatin1String("/*"));
        if (open < 0)
            break;
        const qsizetype close = s.indexOf(QLatin1String("*/"), open + 2);
        if (close < 0) {
            s.truncate(open);
            break;
        }
        s.remove(open, close + 2 - open);
    }
    return s;
}

// ---- character classes for the rules that must respect literals ----

enum class Lex : unsigned char
{
    Code,
    LineComment,
    BlockComment,
    Literal,
    QuotedName
};

// The class of every character of the text, from its tokens. Line breaks that end a line
// comment are code; an unterminated literal, quoted name or comment runs to the end.
QList<Lex> classify(const QString &s)
{
    // Everything starts as code, and just the four kinds below overwrite that. The list is as long
    // as the text, so both share one index.
    QList<Lex> cls(s.size(), Lex::Code);
    for (const sqltext::Token &t : sqltext::tokenize(s)) {
        Lex kind = Lex::Code;
        switch (t.kind) {
        case sqltext::TokenKind::LineComment:
            kind = Lex::LineComment;
            break;
        case sqltext::TokenKind::BlockComment:
            kind = Lex::BlockComment;
            break;
        case sqltext::TokenKind::String:
            kind = Lex::Literal;
            break;
        case sqltext::TokenKind::QuotedName:
            kind = Lex::QuotedName;
            break;
        default:
            continue;
        }
        // The end of a token is exclusive.
        for (qsizetype i = t.start; i < t.end; ++i)
            cls[i] = kind;
    }
    return cls;
}

bool isCommentOrBlank(const QString &s, const QList<Lex> &cls, qsizetype i)
{
    // Blanks count in code only; a blank within a literal or a quoted name belongs to it and stops
    // the skipping.
    return cls[i] == Lex::LineComment || cls[i] == Lex::BlockComment ||
           (cls[i] == Lex::Code && (isBlank(s[i]) || s[i] == kFullWidthBlank));
}

qsizetype skipCommentsAndBlanks(const QString &s, const QList<Lex> &cls, qsizetype i)
{
    while (i < s.size() && isCommentOrBlank(s, cls, i))
        ++i;
    return i;
}

// Stops at a comment, unlike skipCommentsAndBlanks, because selectListStart has to look at the
// first comment after SELECT to see whether it is a hint.
qsizetype skipBlanks(const QString &s, const QList<Lex> &cls, qsizetype i)
{
    while (i < s.size() && cls[i] == Lex::Code && (isBlank(s[i]) || s[i] == kFullWidthBlank))
        ++i;
    return i;
}

// True when the code word at i (which must start a word) is keyword.
bool isWordAt(const QString &s, const QList<Lex> &cls, qsizetype i, QLatin1StringView keyword)
{
    const qsizetype n = keyword.size();
    // The length is tested first, so that the character and class lookups stay inside the text.
    if (i < 0 || i + n > s.size() || cls[i] != Lex::Code)
        return false;
    // A word character on either side means that the keyword is part of a longer word: neither
    // "SOMEWHERE" nor "WHEREVER" contains WHERE.
    if (i > 0 && sqltext::isWordChar(s[i - 1]) && cls[i - 1] == Lex::Code)
        return false;
    if (i + n < s.size() && sqltext::isWordChar(s[i + n]))
        return false;
    return QStringView(s).mid(i, n).compare(keyword, Qt::CaseInsensitive) == 0;
}

// Where the select list of a query begins: after its SELECT keyword, after an optimizer
// hint that follows it (the hint must stay next to SELECT to keep working) and after
// ALL. -1 when the statement does not begin with SELECT.
qsizetype selectListStart(const QString &s, const QList<Lex> &cls)
{
    // Comments and blanks in front of SELECT are passed over, so a query may begin with a comment.
    const qsizetype sel = skipCommentsAndBlanks(s, cls, 0);
    if (!isWordAt(s, cls, sel, QLatin1StringView("SELECT")))
        return -1;
    qsizetype p = sel + 6;
    const qsizetype h = skipBlanks(s, cls, p);
    if (h + 2 < s.size() && (cls[h] == Lex::BlockComment || cls[h] == Lex::LineComment) && s[h + 2] == u'+') {
        const Lex kind = cls[h];
        p = h;
        while (p < s.size() && cls[p] == kind)
            ++p;
        // Text put at the end of a line comment would become part of it.
        if (kind == Lex::LineComment)
            p += lineBreakAt(s, p);
    }
    // ALL is looked for behind further comments, but p moves only if it is found: for "SELECT ALL
    // A FROM T" p goes from 6 to 10, for "SELECT A FROM T" it stays 6.
    const qsizetype a = skipCommentsAndBlanks(s, cls, p);
    if (isWordAt(s, cls, a, QLatin1StringView("ALL")))
        p = a + 3;
    return p;
}

// The select-list star of a query, -1 when its select list is not a bare star.
qsizetype selectStar(const QString &s, const QList<Lex> &cls)
{
    const qsizetype list = selectListStart(s, cls);
    if (list < 0)
        return -1;
    const qsizetype star = skipCommentsAndBlanks(s, cls, list);
    if (star < s.size() && cls[star] == Lex::Code && s[star] == u'*')
        return star;
    return -1;
}

QString withoutOneTrailingSemicolon(QString s)
{
    // Takes one semicolon and no more: "A;;" becomes "A;".
    if (s.endsWith(u';'))
        s.chop(1);
    return s;
}

} // namespace

// ---- splitting and classification ----

bool hasContent(const QString &statement)
{
    QStringList kept;
    for (const QString &line : splitLines(statement)) {
        if (!trimBlanks(line).startsWith(QLatin1String("--")))
            kept << line;
    }
    QString copy = kept.join(QLatin1String("\r\n"));
    for (;;) {
        const qsizetype open = copy.indexOf(QLatin1String("/*"));
        if (open < 0)
            break;
        const qsizetype close = copy.indexOf(QLatin1String("*/"), open + 2);
        if (close < 0) {
            copy.truncate(open);
            break;
        }
        // Tested before the comment is removed, since the "+" would be gone afterwards.
        if (open + 2 < copy.size() && copy[open + 2] == u'+')
            return true; // an optimizer hint is something to run
        copy.remove(open, close + 2 - open);
    }
    for (QChar c : std::as_const(copy)) {
        if (!isBlank(c))
            return true;
    }
    return false;
}

// Gives the kind of the first table entry the text begins with, 0 or 1, and -1 when none fits, as
// for "BEGIN" or "CREATE TYPE". keepsTrailingSemicolon relies on that -1.
int statementKind(const QString &text)
{
    // The first match wins, so an entry must stand before a shorter one of another kind: "ALTER
    // SESSION" (0) has to precede "ALTER" (1). The array size must equal the number of entries. A
    // slot left over would hold an empty keyword, which fits any text, and unknown statements
    // would get 0 instead of -1.
    static const std::array<std::pair<QLatin1StringView, int>, 65> keywords = {{
        {QLatin1StringView("ALTER SESSION"), 0},
        {QLatin1StringView("ALTER SYSTEM"), 0},
        {QLatin1StringView("COMMIT"), 0},
        {QLatin1StringView("ROLLBACK"), 0},
        {QLatin1StringView("SET TRANSACTION"), 0},
        {QLatin1StringView("SAVEPOINT"), 0},
        {QLatin1StringView("SELECT"), 0},
        {QLatin1StringView("INSERT"), 0},
        {QLatin1StringView("UPDATE"), 0},
        {QLatin1StringView("DELETE"), 0},
        {QLatin1StringView("MERGE"), 0},
        {QLatin1StringView("EXPLAIN PLAN"), 0},
        {QLatin1StringView("CALL"), 0},
        {QLatin1StringView("LOCK TABLE"), 0},
        {QLatin1StringView("CREATE TABLE"), 1},
        {QLatin1StringView("CREATE GLOBAL TEMPORARY TABLE"), 1},
        {QLatin1StringView("DROP TABLE"), 1},
        {QLatin1StringView("TRUNCATE TABLE"), 1},
        {QLatin1StringView("CREATE INDEX"), 1},
        {QLatin1StringView("CREATE UNIQUE INDEX"), 1},
        {QLatin1StringView("DROP INDEX"), 1},
        {QLatin1StringView("CREATE CLUSTER"), 1},
        {QLatin1StringView("DROP CLUSTER"), 1},
        {QLatin1StringView("CREATE VIEW"), 1},
        {QLatin1StringView("CREATE OR REPLACE VIEW"), 1},
        {QLatin1StringView("DROP VIEW"), 1},
        {QLatin1StringView("CREATE PROCEDURE"), 1},
        {QLatin1StringView("CREATE OR REPLACE PROCEDURE"), 1},
        {QLatin1StringView("DROP PROCEDURE"), 1},
        {QLatin1StringView("CREATE FUNCTION"), 1},
        {QLatin1StringView("CREATE OR REPLACE FUNCTION"), 1},
        {QLatin1StringView("DROP FUNCTION"), 1},
        {QLatin1StringView("CREATE PACKAGE"), 1},
        {QLatin1StringView("CREATE OR REPLACE PACKAGE"), 1},
        {QLatin1StringView("DROP PACKAGE"), 1},
        {QLatin1StringView("CREATE PACKAGE BODY"), 1},
        {QLatin1StringView("CREATE OR REPLACE PACKAGE BODY"), 1},
        {QLatin1StringView("DROP PACKAGE BODY"), 1},
        {QLatin1StringView("CREATE TRIGGER"), 1},
        {QLatin1StringView("CREATE OR REPLACE TRIGGER"), 1},
        {QLatin1StringView("DROP TRIGGER"), 1},
        {QLatin1StringView("CREATE SEQUENCE"), 1},
        {QLatin1StringView("DROP SEQUENCE"), 1},
        {QLatin1StringView("CREATE SYNONYM"), 1},
        {QLatin1StringView("DROP SYNONYM"), 1},
        {QLatin1StringView("CREATE PUBLIC SYNONYM"), 1},
        {QLatin1StringView("DROP PUBLIC SYNONYM"), 1},
        {QLatin1StringView("CREATE USER"), 1},
        {QLatin1StringView("DROP USER"), 1},
        {QLatin1StringView("GRANT"), 1},
        {QLatin1StringView("REVOKE"), 1},
        {QLatin1StringView("RENAME"), 1},
        {QLatin1StringView("DROP TYPE"), 1},
        {QLatin1StringView("DROP TYPE BODY"), 1},
        {QLatin1StringView("ALTER"), 1},
        {QLatin1StringView("ANALYZE"), 1},
        {QLatin1StringView("ASSOCIATE STATISTICS"), 1},
        {QLatin1StringView("DISASSOCIATE STATISTICS"), 1},
        {QLatin1StringView("AUDIT"), 1},
        {QLatin1StringView("COMMENT"), 1},
        {QLatin1StringView("FLASHBACK"), 1},
        {QLatin1StringView("PURGE"), 1},
        {QLatin1StringView("NOAUDIT"), 1},
        {QLatin1StringView("CREATE DIRECTORY"), 1},
        {QLatin1StringView("DROP DIRECTORY"), 1},
    }};

    // Quotes are ignored when comments are cut. That is enough here because just the beginning of
    // the text is compared, and a mark inside a literal comes later.
    QStringList lines = splitLines(removeBlockComments(text));
    for (QString &line : lines) {
        const qsizetype dash = line.indexOf(QLatin1String("--"));
        if (dash >= 0)
            line.truncate(dash);
    }
    const QString t = trimBlanks(lines.join(u'\n'));
    // Only the leading characters count, with no word boundary: "SELECTX" is a SELECT.
    for (const auto &[keyword, kind] : keywords) {
        if (t.size() >= keyword.size() && t.left(keyword.size()).toUpper() == keyword)
            return kind;
    }
    return -1;
}

// Collects the upper-cased words listed between the "// reswords" line and the next blank line.
// Without that marker line the first loop runs to the end and the result is empty.
QStringList reservedWordsFromRules(const QString &rulesText)
{
    QStringList words;
    const QStringList lines = splitLines(rulesText);
    qsizetype i = 0;
    while (i < lines.size() && trimBlanks(lines[i]) != QLatin1String("// reswords"))
        ++i;
    for (++i; i < lines.size(); ++i) {
        if (trimBlanks(lines[i]).isEmpty())
            break;
        // A rule reads: snormal 'WORD'   snormal tresword
        QString word = lines[i].mid(9);
        // Cutting nine characters removed "snormal " and the opening quote, so "snormal 'WORD'
        // snormal tresword" is now "WORD'   snormal tresword", and the next quote ends the word. A
        // line of nine characters or fewer leaves nothing and is skipped.
        const qsizetype quote = word.indexOf(u'\'');
        if (quote >= 0)
            word.truncate(quote);
        word = word.toUpper();
        if (!word.isEmpty())
            words << word;
    }
    return words;
}

// Decides by text tests whether a query reads a single table directly, and names that table. A
// test that matches ends in false, so a doubtful query is treated as not editable. The result is
// written only on success.
bool editableSelectTable(const QString &text, const QStringList &reservedWords, const QString &loginUser,
                         TableRef *table)
{
    // Line breaks and full-width blanks as blanks, runs of blanks as one.
    QString t = text;
    // This also changes blanks inside literals, which does no harm because t is used for testing
    // and for the table name, not for running.
    t.replace(kFullWidthBlank, u' ');
    t.replace(QLatin1String("\r\n"), QLatin1String(" "));
    t.replace(u'\r', u' ');
    t.replace(u'\n', u' ');
    while (t.contains(QLatin1String("  ")))
        t.replace(QLatin1String("  "), QLatin1String(" "));
    const QString upper = t.toUpper();

    // FROM at i outside quotes: a blank or "(" before it, a blank or the end after it,
    // and an even number of each quote up to it.
    auto plainFrom = [](const QString &s, qsizetype i) {
        if (i <= 0 || !(isBlank(s[i - 1]) || s[i - 1] == u'('))
            return false;
        if (i + 4 < s.size() && !isBlank(s[i + 4]))
            return false;
        // An odd number of quotes means the position is inside one. In "SELECT 'A FROM B' FROM T"
        // the first FROM has one quote before it and is passed over, the second has two and
        // counts.
        const QStringView head = QStringView(s).left(i + 1);
        return head.count(u'"') % 2 == 0 && head.count(u'\'') % 2 == 0;
    };
    auto outsideBrackets = [&t](qsizetype i) {
        // The nearest bracket to the left decides: ")" or none means outside, "(" means inside. In
        // "SELECT (SELECT 1 FROM DUAL) X FROM T" the first FROM is inside and the second is the
        // main one.
        for (qsizetype k = i - 1; k >= 0; --k) {
            if (t[k] == u')')
                return true;
            if (t[k] == u'(')
                return false;
        }
        return true;
    };

    qsizetype mainFrom = -1;
    for (qsizetype i = upper.indexOf(QLatin1String("FROM")); i >= 0;
         i = upper.indexOf(QLatin1String("FROM"), i + 4)) {
        if (plainFrom(t, i) && outsideBrackets(i)) {
            mainFrom = i;
            break;
        }
    }
    if (mainFrom < 0)
        return false;

    const QString selectList = t.left(mainFrom);
    // The blank added at the end closes the last word, so the search for a blank in the loop below
    // cannot fail.
    const QString fromText = t.mid(mainFrom + 4) + u' ';
    QString fromClause;
    for (qsizetype start = 0; start < fromText.size();) {
        const qsizetype blank = fromText.indexOf(u' ', start);
        const QString word = fromText.mid(start, blank + 1 - start);
        // The clause ends at the first reserved word: with WHERE in the list, " T WHERE A = 1 "
        // leaves " T ". If no word matches, it runs to the end of the text.
        if (reservedWords.contains(trimBlanks(word).toUpper()))
            break;
        fromClause += word;
        start = blank + 1;
    }

    static const char *const joins[] = {" INNER JOIN ",      " JOIN ",       " LEFT JOIN ",
                                        " LEFT OUTER JOIN ", " RIGHT JOIN ", " RIGHT OUTER JOIN ",
                                        " FULL OUTER JOIN ", " CROSS JOIN "};
    for (const char *join : joins) {
        if (upper.contains(QLatin1String(join)))
            return false;
    }
    if (upper.startsWith(QLatin1String("SELECT DISTINCT")) ||
        upper.startsWith(QLatin1String("SELECT UNIQUE")))
        return false;
    if (upper.contains(QLatin1String(" GROUP BY ")) || upper.contains(QLatin1String(" UNION ")))
        return false;

    static const char *const functions[] = {
        "ASCII(",    "CHR(",        "CONCAT(",     "INITCAP(",   "INSTR(",         "LENGTH(",
        "LENGTHB(",  "LOWER(",      "LPAD(",       "LTRIM(",     "NCHR(",          "REPLACE(",
        "RPAD(",     "RTRIM(",      "SUBSTR(",     "TRANSLATE(", "TRIM(",          "UPPER(",
        "COUNT(",    "SUM(",        "AVG(",        "CORR(",      "MAX(",           "MIN(",
        "GROUPING(", "STDDEV(",     "STDDEV_POP(", "VARIANCE(",  "VAR_POP(",       " UNION ",
        " MINUS ",   " INTERSECT ", "CAST(",       "COALESCE(",  "DECODE(",        "NULLIF(",
        "NVL(",      "TO_CHAR(",    "TO_DATE(",    "TO_NUMBER(", "TO_MULTI_BYTE(", "TO_SINGLE_BYTE(",
        "ABS(",      "ACOS(",       "ASIN(",       "ATAN(",      "ATAN2(",         "BITAND(",
        "CEIL(",     "COS(",        "COSH(",       "EXP(",       "FLOOR(",         "GREATEST(",
        "LEAST(",    "LN(",         "LOG(",        "MOD(",       "POWER(",         "ROUND(",
        "SIGN(",     "SIN(",        "SQRT(",       "TAN(",       "TRUNC("};
    const QString upperList = selectList.toUpper();
    // Plain text search: a name from the table found anywhere in the select list, even as the end
    // of a longer name, makes the query not editable.
    for (const char *function : functions) {
        if (upperList.contains(QLatin1String(function)))
            return false;
    }
    // A subquery in the select list; brackets do not matter here.
    for (qsizetype i = upperList.indexOf(QLatin1String("FROM")); i >= 0;
         i = upperList.indexOf(QLatin1String("FROM"), i + 4)) {
        if (plainFrom(selectList, i))
            return false;
    }
    // A bracket in the clause points to a subquery in place of a table, a comma to more than one
    // table.
    if (fromClause.contains(u'('))
        return false;
    const QString trimmedClause = trimBlanks(fromClause);
    if (trimmedClause.contains(u','))
        return false;

    // The first word is the table and an alias behind it is dropped: "HR.EMP E" gives owner HR and
    // table EMP. Upper and lower case stay as typed.
    QString name = trimmedClause.left(trimmedClause.indexOf(u' ') < 0 ? trimmedClause.size()
                                                                      : trimmedClause.indexOf(u' '));
    name.remove(u'"');
    name = trimBlanks(name);
    if (name.isEmpty())
        return false;
    TableRef ref;
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0) {
        ref.owner = name.left(dot);
        ref.table = name.mid(dot + 1);
    } else {
        // A name without an owner belongs to the login user.
        ref.owner = loginUser;
        ref.table = name;
    }
    // Callers that need just the yes or no may pass null.
    if (table)
        *table = ref;
    return true;
}

// ---- the query run ----

QString removeEmptyLines(const QString &statement)
{
    // Of a run of line breaks the first is kept. "A\n\nB" becomes "A\nB", but a line holding a
    // blank is not empty here and stays. Breaks inside literals and quoted names are data and are
    // copied unchanged.
    const QList<Lex> cls = classify(statement);
    QString out;
    out.reserve(statement.size());
    bool afterBreak = false;
    for (qsizetype i = 0; i < statement.size();) {
        const int br = lineBreakAt(statement, i);
        const bool quoted = cls[i] == Lex::Literal || cls[i] == Lex::QuotedName;
        if (br > 0 && !quoted) {
            if (!afterBreak)
                out += QStringView(statement).mid(i, br);
            afterBreak = true;
            i += br;
            continue;
        }
        afterBreak = false;
        out += statement[i];
        ++i;
    }
    return out;
}

QString emptyCommentLines(const QString &statement)
{
    // Whole-line "--" comments are emptied while their line breaks stay, so the lines between the
    // first and last remaining text keep their distance: "A\n-- x\nB" becomes "A\n\nB". Breaks at
    // the very start or end go with the final trim.
    const QList<Lex> cls = classify(statement);
    QString out;
    out.reserve(statement.size());
    bool lineStart = true;
    for (qsizetype i = 0; i < statement.size();) {
        if (lineStart) {
            lineStart = false;
            qsizetype j = i;
            // Stops at a line break, so an empty line is not skipped in search of a comment on the
            // next one. The indentation goes together with the comment.
            while (j < statement.size() && isBlank(statement[j]) && !isLineBreak(statement[j]))
                ++j;
            if (j < statement.size() && cls[j] == Lex::LineComment) {
                // The whole line is a comment: keep only its line break.
                while (j < statement.size() && cls[j] == Lex::LineComment)
                    ++j;
                // i now stands on the break behind the comment, or at the end. As lineStart is
                // already false, the code below copies that break in the usual way.
                i = j;
                continue;
            }
        }
        const int br = lineBreakAt(statement, i);
        // A break inside a literal, a quoted name or a block comment starts no line of its own.
        if (br > 0 && cls[i] == Lex::Code) {
            out += QStringView(statement).mid(i, br);
            i += br;
            lineStart = true;
            continue;
        }
        out += statement[i];
        ++i;
    }
    return trimBlanks(out);
}

// Adds ROWID to the front of the select list. A result with an empty sql means the statement could
// not be rewritten: it does not begin with SELECT, or it has a bare star and no columns were
// given. The recorded position belongs to the trimmed statement, not to the text passed in.
RowIdRewrite rewriteWithRowId(const QString &statement, const QString &tableName, const QStringList &columns)
{
    Q_UNUSED(tableName);
    RowIdRewrite rewrite;
    const QString w = trimRightBlanks(withoutOneTrailingSemicolon(trimBlanks(statement)));
    const QList<Lex> cls = classify(w);
    const qsizetype list = selectListStart(w, cls);
    if (list < 0)
        return rewrite;
    const qsizetype star = selectStar(w, cls);
    if (star >= 0) {
        // Without the column list, ROWID and a bare star would not be valid SQL.
        if (columns.isEmpty())
            return rewrite;
        // "SELECT*FROM T" is valid; the column list needs blanks around it to stay so.
        QString replacement = QLatin1String("ROWID, ") + columns.join(QLatin1String(", "));
        if (star > 0 && !isBlank(w[star - 1]))
            replacement.prepend(u' ');
        if (star + 1 < w.size() && !isBlank(w[star + 1]))
            replacement.append(u' ');
        rewrite.sql = w.left(star) + replacement + w.mid(star + 1);
        const SqlText::Position at = SqlText::positionOf(w, int(star));
        rewrite.line = at.line;
        rewrite.insertAt = at.column;
        // One less than the text put in, since it replaces the star. For columns A and B the
        // replacement "ROWID, A, B" has 11 characters, so what follows moves by 10.
        rewrite.inserted = int(replacement.size()) - 1;
        return rewrite;
    }
    // The position is right behind SELECT, its hint or ALL, hence the leading blank: "SELECT A
    // FROM T" becomes "SELECT ROWID, A FROM T". What follows moves by the 7 characters of the
    // insertion.
    const QLatin1StringView rowId(" ROWID,");
    rewrite.sql = w.left(list) + rowId + w.mid(list);
    const SqlText::Position at = SqlText::positionOf(w, int(list));
    rewrite.line = at.line;
    rewrite.insertAt = at.column;
    rewrite.inserted = int(rowId.size());
    return rewrite;
}

// Leads a column of the rewritten query back to the text before the rewrite. With insertAt 8 and
// inserted 7, columns 8 to 14 give 8, column 15 gives 8 and column 20 gives 13. Other lines and
// columns before the insertion are returned unchanged.
int mapErrorColumn(const RowIdRewrite &rewrite, int line, int column)
{
    if (rewrite.sql.isEmpty() || line != rewrite.line || column < rewrite.insertAt)
        return column;
    // A column inside the inserted text points at where it was inserted.
    if (column < rewrite.insertAt + rewrite.inserted)
        return rewrite.insertAt;
    return column - rewrite.inserted;
}

bool selectsStar(const QString &statement)
{
    return selectStar(statement, classify(statement)) >= 0;
}

// ---- table opening ----

namespace {

QString withoutBlanks(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (QChar c : s)
        if (!isBlank(c) && c != kFullWidthBlank)
            out += c;
    return out;
}

// Expects a trimmed text. One that begins with a comment gives false and so takes the general way
// in openTableWithRowId.
bool beginsWithSelectKeyword(const QString &s)
{
    return s.size() >= 6 && s.left(6).compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0 &&
           (s.size() == 6 || !sqltext::isWordChar(s[6]));
}

} // namespace

// The one-based line of the star, 0 when the query does not select a bare star. With comments and
// blanks removed, "SELECT * FROM T" reads "SELECT*FROMT", so the star must be the character at
// index 6, right after the keyword.
int openTableStarLine(const QString &statement)
{
    const QString packed = withoutBlanks(removeBlockComments(statement));
    if (packed.size() < 7 || packed[6] != u'*')
        return 0;
    const QStringList lines = splitLines(statement);
    for (int i = 0; i < lines.size(); ++i)
        if (withoutBlanks(lines[i]).contains(u'*'))
            return i + 1;
    return 0;
}

// Rewrites in one of three ways and marks which, because openTableErrorColumn has to undo exactly
// that one. Without columns, ROWID goes right behind SELECT. A star with blanks around it is
// replaced within its line. Anything else is left to rewriteWithRowId, and sql stays empty if that
// fails too.
OpenTableRewrite openTableWithRowId(const QString &statement, const QStringList &columns)
{
    OpenTableRewrite rw;
    const QString sql = trimBlanks(statement);
    rw.starLine = openTableStarLine(sql);
    const QString list = columns.join(QLatin1String(", "));
    rw.columnsLength = int(list.size());
    if (beginsWithSelectKeyword(sql)) {
        if (list.isEmpty()) {
            rw.prefixed = true;
            rw.sql = QLatin1String("SELECT ROWID,") + sql.mid(6);
            return rw;
        }
        QStringList lines = splitLines(sql);
        const int star = rw.starLine - 1;
        const QLatin1StringView spacedStar(" * ");
        // The added blanks let a star at the very start or end of its line match as well.
        // "SELECT*FROM T" does not match and goes the general way.
        if (star >= 0 && star < lines.size() && QString(u' ' + lines[star] + u' ').contains(spacedStar)) {
            QString out;
            for (int i = 0; i < lines.size(); ++i) {
                // The blank in front stays in the output, so the text of each line stands one
                // column further right than in the statement.
                QString line = u' ' + lines[i] + u' ';
                if (i == star) {
                    const qsizetype at = line.indexOf(spacedStar);
                    // For "SELECT * FROM T" the padded line has " * " at index 7, so starColumn is
                    // 8, which is the star's one-based column in the line without padding.
                    rw.starColumn = int(at) + 1; // the star itself, after the pad blank
                    line.replace(at, 3, QLatin1String(" ROWID, ") + list + u' ');
                }
                out += line + QLatin1String("\r\n");
            }
            rw.sql = out;
            return rw;
        }
    }
    rw.general = true;
    rw.generalRewrite = rewriteWithRowId(sql, QString(), columns);
    rw.sql = rw.generalRewrite.sql;
    return rw;
}

// Below a minute 5007 ms reads "5.007"; from there on minutes are split off, and 61234 ms reads "1
// 分1.234". The fraction is padded to three digits, the seconds are not.
QString openingExecutionTime(qint64 ms)
{
    const qint64 s = ms / 1000;
    const QString fraction = QStringLiteral("%1").arg(ms % 1000, 3, 10, QLatin1Char('0'));
    if (s < 60)
        return QString::number(s) + u'.' + fraction;
    return QString::number(s / 60) + QStringLiteral(" 分") + QString::number(s % 60) + u'.' + fraction;
}

// Whole seconds only, the rest is cut off: 61999 ms reads "1 分1 秒" after the label.
QString requeryRunningTime(qint64 ms)
{
    const qint64 e = ms / 1000;
    if (e < 60)
        return QStringLiteral("経過時間 ： ") + QString::number(e) + QStringLiteral(" 秒");
    return QStringLiteral("経過時間 ： ") + QString::number(e / 60) + QStringLiteral(" 分") +
           QString::number(e % 60) + QStringLiteral(" 秒");
}

int openTableErrorColumn(const OpenTableRewrite &rewrite, int line, int column)
{
    if (line == 0 && column == 0)
        return 0;
    if (rewrite.general)
        return mapErrorColumn(rewrite.generalRewrite, line, column);
    if (rewrite.prefixed) {
        // "SELECT ROWID," stands where "SELECT" stood: seven characters more.
        if (line != 1 || column <= 6)
            return column;
        // In "SELECT ROWID, A" the A stands in column 15 and maps to 8, its place in "SELECT A".
        // Columns inside the insertion map to 7, right behind SELECT.
        return std::max(column - 7, 7);
    }
    if (rewrite.sql.isEmpty())
        return column;
    int c = column - 1; // the pad blank in front of every line
    if (line == rewrite.starLine && c > rewrite.starColumn) {
        // " ROWID, " + list + " " stands where " * " stood.
        const int added = rewrite.columnsLength + 6;
        c = c - added > rewrite.starColumn ? c - added : rewrite.starColumn;
    }
    // The pad blank itself would come out as column 0, so 1 is the least.
    return std::max(c, 1);
}

// ---- the non-query run ----

QString testText(const QString &statement)
{
    // Gives a form for comparing prefixes: no comments, upper case, single blanks. Literals are
    // changed as well, so the result must not be run.
    QStringList lines = splitLines(removeBlockComments(statement));
    for (QString &line : lines) {
        const qsizetype dash = line.indexOf(QLatin1String("--"));
        if (dash >= 0)
            line.truncate(dash);
        line = trimBlanks(line);
    }
    // Trimmed at both ends: a comment line before CREATE PROCEDURE must not hide it.
    QString q = trimBlanks(lines.join(QLatin1String("\r\n")).toUpper());
    while (q.contains(QLatin1String("  ")))
        q.replace(QLatin1String("  "), QLatin1String(" "));
    return q;
}

// Finds a WHERE that belongs to the statement itself. "DELETE FROM T WHERE A = 1" has one; "UPDATE
// T SET A = (SELECT B FROM U WHERE C = 1)" does not, because its WHERE stands at depth 1.
// Literals, quoted names and comments are skipped, their brackets included.
bool hasTopLevelWhere(const QString &statement)
{
    const QList<Lex> cls = classify(statement);
    int depth = 0;
    for (qsizetype i = 0; i < statement.size(); ++i) {
        if (cls[i] != Lex::Code)
            continue;
        const QChar c = statement[i];
        if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            // A surplus ")" must not take the depth below 0, or a WHERE after it would be missed.
            if (depth > 0)
                --depth;
        } else if (depth == 0 && isWordAt(statement, cls, i, QLatin1StringView("WHERE"))) {
            return true;
        }
    }
    return false;
}

// Expects kind from statementKind and the text from the function testText: the prefixes match only
// in upper case and with single blanks. Stored code needs the list because statementKind gives it
// 1, like the other CREATE statements.
bool keepsTrailingSemicolon(int kind, int statementType, const QString &testText)
{
    if (kind == -1 || statementType == 34)
        return true;
    static const char *const storedCode[] = {"CREATE PROCEDURE",    "CREATE OR REPLACE PROCEDURE",
                                             "CREATE FUNCTION",     "CREATE OR REPLACE FUNCTION",
                                             "CREATE PACKAGE",      "CREATE OR REPLACE PACKAGE",
                                             "CREATE PACKAGE BODY", "CREATE OR REPLACE PACKAGE BODY",
                                             "CREATE TRIGGER",      "CREATE OR REPLACE TRIGGER"};
    for (const char *prefix : storedCode) {
        if (testText.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

QString withoutTrailingSemicolon(const QString &statement)
{
    return withoutOneTrailingSemicolon(trimBlanks(statement));
}

// ---- texts of an execution ----

QString runningTime(qint64 ms)
{
    // A negative time counts as 0. Unlike in requeryRunningTime a blank follows the minutes: 61000
    // ms reads "1 分 1 秒" after the label.
    const qint64 s = qMax<qint64>(ms, 0) / 1000;
    if (s < 60)
        return QStringLiteral("経過時間 ： ") + QString::number(s) + QStringLiteral(" 秒");
    return QStringLiteral("経過時間 ： ") + QString::number(s / 60) + QStringLiteral(" 分 ") +
           QString::number(s % 60) + QStringLiteral(" 秒");
}

// 5007 ms reads "5.007" and 61234 ms reads "1分 1.234"; a negative time gives "0.000".
QString finalTime(qint64 ms)
{
    ms = qMax<qint64>(ms, 0);
    const qint64 s = ms / 1000;
    const QString fraction = QLatin1Char('.') + QString::number(ms % 1000).rightJustified(3, u'0');
    if (s < 60)
        return QString::number(s) + fraction;
    return QString::number(s / 60) + QStringLiteral("分 ") + QString::number(s % 60) + fraction;
}

QString groupedNumber(qint64 n)
{
    // The sign is taken off first and put back at the end, so that it does not count as a digit:
    // -123 stays "-123" and does not become "-,123".
    const QString digits = QString::number(n < 0 ? -n : n);
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A comma goes in where the number of digits still to come is a multiple of three: in
        // 1234567 before the 2 and before the 5, giving 1,234,567.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += u',';
        out += digits[i];
    }
    return n < 0 ? QLatin1Char('-') + out : out;
}

QString positionMessage(int line, int column)
{
    return groupedNumber(line) + QStringLiteral("行、") + groupedNumber(column) +
           QStringLiteral("列目でエラーが発生しました。");
}

// The query returns a row when the user holds the privilege through a granted role or directly.
// UNION removes duplicates, so holding it both ways still gives one row. The name goes in as a
// quoted literal in both halves.
QString privilegeTestSql(const QString &privilege)
{
    const QString name = sqltext::quoteLiteral(privilege);
    return QStringLiteral("SELECT B.PRIVILEGE ") +
           QStringLiteral("FROM USER_ROLE_PRIVS A, ROLE_SYS_PRIVS B ") +
           QStringLiteral("WHERE A.GRANTED_ROLE = B.ROLE ") + QStringLiteral("AND B.PRIVILEGE = ") + name +
           QStringLiteral(" ") + QStringLiteral("UNION ") +
           QStringLiteral("SELECT PRIVILEGE FROM USER_SYS_PRIVS ") + QStringLiteral("WHERE PRIVILEGE = ") +
           name + QStringLiteral(" ");
}

// Takes the number between "Release " and the next dot: "Release 11.2.0.1.0" gives 11. The 8
// covers the word and the blank after it. The result is 0 if the word, the dot or a number is
// missing.
int serverMajorVersion(const QString &banner)
{
    const qsizetype release = banner.indexOf(QLatin1String("Release"));
    if (release < 0)
        return 0;
    const QString rest = banner.mid(release + 8);
    const qsizetype dot = rest.indexOf(u'.');
    if (dot < 0)
        return 0;
    bool ok = false;
    const int major = trimBlanks(rest.left(dot)).toInt(&ok);
    return ok ? major : 0;
}

HistoryEntry historyEntry(const QString &executedText, const QDateTime &when)
{
    // A password typed into the worksheet is never kept: not in the list, the title
    // or the file.
    const QStringList lines = splitLines(trimBlanks(SavedText::maskPasswords(executedText)));
    HistoryEntry entry;
    // Title and body are both made from the masked lines; the text passed in must not be used
    // again below. The title has the lines joined by blanks, while the body ends its lines with CR
    // LF whatever breaks the text had.
    entry.title = SavedText::historyTitle(lines.join(u' '));
    // The date fields are zero-padded down to the millisecond, so names sort by time.
    entry.name = QStringLiteral("実行履歴") + when.toString(QLatin1String("yyyyMMddhhmmsszzz"));
    entry.time = when.toString(QLatin1String("yyyy/MM/dd hh:mm"));
    entry.body = lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n");
    entry.type = QLatin1String("2");
    return entry;
}

} // namespace StatementText
