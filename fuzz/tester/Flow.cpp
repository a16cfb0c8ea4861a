// The tester's relations whose answers it works out itself: PL/SQL control flow run in small
// blocks against the same flow followed in C++ over the values drawn (or against a plain SQL
// count), and constraints refusing or accepting DML against a model of the rows kept here.
#include "Common.h"
#include "Tester.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>

namespace tester {

namespace {

// Oracle's MOD: the sign of the dividend, and the dividend itself for a divisor of 0.
int omod(int a, int b)
{
    // The % of C++ truncates towards zero, so -7 % 3 is -1 just as MOD(-7, 3) is. The zero test
    // has to come first, because % by 0 is undefined in C++.
    return b == 0 ? a : a % b;
}

NodePtr intLeaf(int n)
{
    return leaf(Ty::Num, QString::number(n));
}

QString num(const std::optional<int> &n)
{
    return n ? QString::number(*n) : QStringLiteral("NULL");
}

QString orNull(const QString &s)
{
    // Oracle holds an empty VARCHAR2 to be NULL, so a block that appended nothing to its text
    // hands back NULL. The follower's empty string has to become kNull before the two are
    // compared.
    return s.isEmpty() ? kNull : s;
}

// ---- PL/SQL control flow

enum class Flow
{
    ForLoop,
    WhileLoop,
    Labels,
    Branches,
    Nested,
    Assoc,
    Raise,
    Cursor,
    ReadOnly,
    Faults,
    Conditional,
};

struct Block
{
    // A PL/SQL block that leaves its answer in the bind :R. When code is not 0 the block is judged
    // by its error alone and expected is not looked at.
    QString sql;
    QString expected; // the value of :R, kNull for NULL
    int code = 0;     // or the error the block must fail with
};

// A bound the tester knows only through SQL: a number rounded to a small integer.
NodePtr boundExpr(Generator &g, Rng &rng)
{
    // Half the bounds are plain literals from -2 to 7. The others are generated expressions whose
    // value this code does not know until evaluateFlow asks SQL for it.
    if (rng.chance(50))
        return intLeaf(rng.between(-2, 7));
    // MOD by 9 keeps the magnitude below 9 whatever the inner expression gives, so a loop over two
    // such bounds stays short. The result may still be a fraction or NULL; evaluateFlow rounds the
    // one and gives up on the other.
    return op(Ty::Num, QStringLiteral("MOD(%0, 9)"), {g.constantExpr(Ty::Num, rng.between(1, 3))});
}

// As in every follower here, e holds the values as SQL text and p the integers they round to,
// index for index. The text goes into the block and the integers drive the C++ run, so both must
// use the same positions.
Block forLoop(const std::vector<QString> &e, const std::vector<int> &p)
{
    // lower, upper, reverse, divisor, skipped remainder, exit value
    const bool reverse = p[2] % 2 != 0;
    Block b;
    // The upper bound is the variable v, which the body then increments. PL/SQL evaluates the
    // bounds once on entry, so the number of passes must not change, and printing v at the end
    // shows that the increments did happen.
    b.sql = QStringLiteral("DECLARE r VARCHAR2(4000); n PLS_INTEGER := 0; v PLS_INTEGER := %2; BEGIN "
                           "FOR i IN %3(%1) .. v LOOP v := v + 1; n := n + 1; CONTINUE WHEN MOD(i, %4) = %5; "
                           "r := r || i || ','; EXIT WHEN i = %6; END LOOP; :R := n || ':' || v || ':' || r; "
                           "END;")
                .arg(e[0], QStringLiteral("(") + e[1] + u')',
                     reverse ? QStringLiteral("REVERSE ") : QString(), e[3], e[4], e[5]);
    int n = 0, v = p[1];
    QString r;
    // The bounds are copied out before the loop changes v, as PL/SQL fixes them on entry. Counting
    // k from 0 to hi - lo serves both directions and makes no pass when hi is below lo. With
    // bounds 1 and 3, reversed, i is 3, 2, 1.
    const int lo = p[0], hi = p[1];
    for (int k = 0; k <= hi - lo; ++k) {
        const int i = reverse ? hi - k : lo + k;
        ++v;
        ++n;
        // The skip comes after both counters and before the text and the exit test, so an exit
        // value that is itself skipped does not end the loop. With bounds 1 to 3, divisor 2,
        // remainder 0 and exit value 3, i = 2 is skipped and the answer is 3:6:1,3, with its
        // trailing comma.
        if (omod(i, p[3]) == p[4])
            continue;
        r += QString::number(i) + u',';
        if (i == p[5])
            break;
    }
    b.expected = QStringLiteral("%1:%2:%3").arg(n).arg(v).arg(r);
    return b;
}

// Two loops share the counter n, so the second starts where the first stopped. With limit 4,
// divisor 2 and stop 7, the first leaves n = 4 and s = 1 + 3 = 4; the second goes to 6, skipped as
// a multiple of 3, then to 8, where s drops to 3. The answer is 8:3.
Block whileLoop(const std::vector<QString> &e, const std::vector<int> &p)
{
    // limit, divisor, stop
    Block b;
    b.sql =
        QStringLiteral("DECLARE n PLS_INTEGER := 0; s PLS_INTEGER := 0; BEGIN WHILE n < %1 LOOP n := n + 1; "
                       "CONTINUE WHEN MOD(n, %2) = 0; s := s + n; END LOOP; LOOP EXIT WHEN n >= %3; "
                       "n := n + 2; IF MOD(n, 3) = 0 THEN CONTINUE; END IF; s := s - 1; END LOOP; "
                       ":R := n || ':' || s; END;")
            .arg(e[0], e[1], e[2]);
    int n = 0, s = 0;
    while (n < p[0]) {
        // The increment must come before the skip, here and in the block; otherwise a skipped n
        // would be met again for good.
        ++n;
        if (omod(n, p[1]) == 0)
            continue;
        s += n;
    }
    // The block's EXIT WHEN n >= stop at the head of the loop is this condition negated. Steps of
    // 2 may carry n one past the stop.
    while (n < p[2]) {
        n += 2;
        if (omod(n, 3) == 0)
            continue;
        --s;
    }
    b.expected = QStringLiteral("%1:%2").arg(n).arg(s);
    return b;
}

// C++ has no labelled EXIT or CONTINUE, so two flags carry them out of the inner loop: out ends
// both loops, next ends just this outer pass. With 3 outer passes, 2 inner, limit 4 and no skip,
// the pass i = 3 counts j = 1 and leaves at 3 * 2 = 6, giving 5:1,2, in all.
Block labels(const std::vector<QString> &e, const std::vector<int> &p)
{
    // outer count, inner count, product limit, skipped inner value
    Block b;
    b.sql =
        QStringLiteral("DECLARE c PLS_INTEGER := 0; r VARCHAR2(4000); BEGIN <<outer>> FOR i IN 1 .. %1 LOOP "
                       "<<inner>> FOR j IN 1 .. %2 LOOP EXIT outer WHEN i * j > %3; "
                       "CONTINUE outer WHEN j = %4; c := c + 1; END LOOP inner; r := r || i || ','; "
                       "END LOOP outer; :R := c || ':' || r; END;")
            .arg(e[0], e[1], e[2], e[3]);
    int c = 0;
    QString r;
    bool out = false;
    for (int i = 1; i <= p[0] && !out; ++i) {
        bool next = false;
        for (int j = 1; j <= p[1]; ++j) {
            // The product test precedes the skip test, as in the block. When both hold for the
            // same j, the outer loop ends instead of moving on to its next pass.
            if (i * j > p[2]) {
                out = true;
                break;
            }
            if (j == p[3]) {
                next = true;
                break;
            }
            ++c;
        }
        // Both jumps pass over the append that follows the inner loop, so i is listed only when
        // its inner loop ran to its end. An inner count of 0 also counts as that.
        if (out || next)
            continue;
        r += QString::number(i) + u',';
    }
    b.expected = QStringLiteral("%1:%2").arg(c).arg(r);
    return b;
}

// An IF, a simple CASE and a searched CASE run one after the other, each adding a letter or digit
// to r. A CASE that matches nothing and has no ELSE raises CASE_NOT_FOUND, which the handler turns
// into a suffix on what r held by then.
Block branches(const std::vector<QString> &e, const std::vector<int> &p)
{
    // x, a, b, c1, c2, with ELSE, d
    const bool withElse = p[5] % 2 != 0;
    Block b;
    b.sql = QStringLiteral(
                "DECLARE x PLS_INTEGER := %1; r VARCHAR2(100); BEGIN IF x < %2 THEN r := 'A'; "
                "ELSIF x = %3 THEN r := 'B'; ELSE r := 'C'; END IF; CASE x WHEN %4 THEN r := r || '1'; "
                "WHEN %5 THEN r := r || '2'; %6END CASE; CASE WHEN x > %7 THEN r := r || 'G'; "
                "WHEN MOD(x, 2) = 0 THEN r := r || 'V'; END CASE; :R := r; "
                "EXCEPTION WHEN CASE_NOT_FOUND THEN :R := r || '!' || SQLCODE; END;")
                .arg(e[0], e[1], e[2], e[3], e[4],
                     withElse ? QStringLiteral("ELSE r := r || 'E'; ") : QString(), e[6]);
    const int x = p[0];
    QString r = x < p[1] ? QStringLiteral("A") : x == p[2] ? QStringLiteral("B") : QStringLiteral("C");
    // CASE_NOT_FOUND is ORA-06592. The lambda captures r by reference, so it takes the text as it
    // stands at the call: x = 1 that gave B and then 1, but is odd and not above d, ends as
    // B1!-6592.
    auto caseNotFound = [&]() -> QString { return r + QStringLiteral("!-6592"); };
    // The first matching branch wins, so when c1 and c2 are equal the answer is 1, as CASE tests
    // its WHEN clauses in order.
    if (x == p[3])
        r += u'1';
    else if (x == p[4])
        r += u'2';
    else if (withElse)
        r += u'E';
    else {
        b.expected = caseNotFound();
        return b;
    }
    if (x > p[6])
        r += u'G';
    else if (omod(x, 2) == 0)
        r += u'V';
    else {
        b.expected = caseNotFound();
        return b;
    }
    b.expected = r;
    return b;
}

// The shared tail of a block: it expects a collection t, an index i and a text r that already
// holds the header, and it closes the block with END. It must contain no % sign, as the callers
// append it before they fill in their place markers.
const QString kWalk = QStringLiteral(
    "i := t.FIRST; WHILE i IS NOT NULL LOOP r := r || i || '=' || t(i) || ','; i := t.NEXT(i); END LOOP; "
    "i := t.LAST; WHILE i IS NOT NULL LOOP r := r || i || ';'; i := t.PRIOR(i); END LOOP; :R := r; END;");

// A collection walked by FIRST and NEXT, then back by LAST and PRIOR, as the blocks write it.
QString walked(const std::map<int, int> &t)
{
    // The map keeps its keys in ascending order, which is the order FIRST and NEXT follow. A map
    // of 1 to 4 and 3 to 12 reads 1=4,3=12,3;1; and an empty one gives an empty text, as FIRST and
    // LAST are then NULL.
    QString r;
    for (const auto &[k, v] : t)
        r += QStringLiteral("%1=%2,").arg(k).arg(v);
    for (auto it = t.rbegin(); it != t.rend(); ++it)
        r += QString::number(it->first) + u';';
    return r;
}

// A deleted element of a nested table leaves its slot behind, so the model keeps a map of the live
// elements and apart from it the number of slots. With 3 elements, factor 4, element 3 deleted and
// a trim, the trim uses up the empty slot 3 and the answer is 2/1/2:1=4,2=8,2;1;
Block nested(const std::vector<QString> &e, const std::vector<int> &p)
{
    // count, factor, deleted, deleted, trimmed
    Block b;
    b.sql =
        QString(QStringLiteral(
                    "DECLARE TYPE nt IS TABLE OF PLS_INTEGER; t nt := nt(); i PLS_INTEGER; r VARCHAR2(4000); "
                    "BEGIN "
                    "FOR j IN 1 .. %1 LOOP t.EXTEND; t(t.LAST) := j * %2; END LOOP; "
                    "IF t.EXISTS(%3) THEN t.DELETE(%3); END IF; IF t.EXISTS(%4) THEN t.DELETE(%4); END IF; "
                    "IF %5 > 0 AND t.COUNT > 0 THEN t.TRIM; END IF; "
                    "r := t.COUNT || '/' || t.FIRST || '/' || t.LAST || ':'; ") +
                kWalk)
            .arg(e[0], e[1], e[2], e[3], e[4]);
    std::map<int, int> t;
    int size = 0; // TRIM takes the last slot, deleted or not
    for (int j = 1; j <= p[0]; ++j)
        t[++size] = j * p[1];
    // Erasing a key the map lacks does nothing, which matches the EXISTS test around each DELETE,
    // also for 0, for an index past the end and for the same index twice.
    t.erase(p[2]);
    t.erase(p[3]);
    // The block trims only when COUNT is above 0, and COUNT leaves deleted elements out. The test
    // is therefore on the map being empty and not on the number of slots.
    if (p[4] > 0 && !t.empty()) {
        t.erase(size);
        --size;
    }
    // FIRST and LAST of an empty collection are NULL and vanish when concatenated, so the header
    // then reads 0//: with nothing between the slashes.
    auto edge = [&](bool first) {
        return t.empty() ? QString() : QString::number(first ? t.begin()->first : t.rbegin()->first);
    };
    b.expected = QStringLiteral("%1/%2/%3:").arg(t.size()).arg(edge(true), edge(false)) + walked(t);
    return b;
}

// Keys may repeat among the five draws; the later assignment then overwrites the earlier one in
// the block and in the map alike, so COUNT can be below five.
Block assoc(const std::vector<QString> &e, const std::vector<int> &p)
{
    // five keys, a deleted key, a deleted range
    Block b;
    QString fill;
    std::map<int, int> t;
    for (int k = 0; k < 5; ++k) {
        fill += QStringLiteral("t(%1) := %2; ").arg(e[std::size_t(k)]).arg(k);
        t[p[std::size_t(k)]] = k;
    }
    b.sql = QString(QStringLiteral("DECLARE TYPE aa IS TABLE OF PLS_INTEGER INDEX BY PLS_INTEGER; t aa; "
                                   "i PLS_INTEGER; r VARCHAR2(4000); BEGIN %1t.DELETE(%2); t.DELETE(%3, %4); "
                                   "r := t.COUNT || ':'; ") +
                    kWalk)
                .arg(fill, e[5], e[6], e[7]);
    t.erase(p[5]);
    // The range includes both ends. A lower end above the upper one matches no key, as DELETE(m,
    // n) removes nothing when m is greater than n. The iterator comes from erase when an element
    // goes, because the erased one is no longer valid.
    for (auto it = t.begin(); it != t.end();)
        it = it->first >= p[6] && it->first <= p[7] ? t.erase(it) : std::next(it);
    b.expected = QString::number(t.size()) + u':' + walked(t);
    return b;
}

// Three blocks are nested. The trace letters tell the path: a before the raise, b after it, h in
// the inner handler, c after the inner block, k in the outer handler and o in the last one, each
// handler adding its SQLCODE. Dividing by zero, caught by ZERO_DIVIDE, raised again and caught by
// OTHERS gives ah-1476k-1476.
Block raise(const std::vector<QString> &e, const std::vector<int> &p)
{
    // what is raised, the inner handler, whether it raises again, the outer handler, an error number
    static const char *raising[] = {"NULL;",
                                    "RAISE e;",
                                    "RAISE_APPLICATION_ERROR(-%1, 'x');",
                                    "n := 1 / z;",
                                    "SELECT 1 INTO n FROM DUAL WHERE 1 = 0;",
                                    "RAISE ae;"};
    static const char *handlers[] = {"e", "ZERO_DIVIDE", "NO_DATA_FOUND", "OTHERS", "VALUE_ERROR", "ae"};
    // The clamps keep the table indices in range whatever integers the values turn out to be;
    // evaluateFlow admits anything from -60 to 60.
    const int raised = std::clamp(p[0], 0, 5), inner = std::clamp(p[1], 0, 5), outer = std::clamp(p[3], 0, 5);
    const bool again = p[2] % 2 != 0;
    // A value of 1 makes the raised number 20001, the very one ae is tied to, so a handler for ae
    // can catch an error that was not raised by name.
    const int errNo = 20000 + std::clamp(p[4], 0, 999);
    Block b;
    b.sql =
        QStringLiteral(
            "DECLARE e EXCEPTION; ae EXCEPTION; PRAGMA EXCEPTION_INIT(ae, -20001); "
            "r VARCHAR2(400); z PLS_INTEGER := 0; n NUMBER; BEGIN BEGIN BEGIN r := r || 'a'; %1 "
            "r := r || 'b'; EXCEPTION WHEN %2 THEN r := r || 'h' || SQLCODE; %3END; r := r || 'c'; "
            "EXCEPTION WHEN %4 THEN r := r || 'k' || SQLCODE; END; :R := r; "
            "EXCEPTION WHEN OTHERS THEN :R := r || 'o' || SQLCODE; END;")
            .arg(raised == 2 ? QString::fromLatin1(raising[2]).arg(QStringLiteral("(20000 + %1)").arg(e[4]))
                             : QString::fromLatin1(raising[raised]),
                 QLatin1String(handlers[inner]), again ? QStringLiteral("RAISE; ") : QString(),
                 QLatin1String(handlers[outer]));
    // SQLCODE of each: a user exception is 1, one tied by EXCEPTION_INIT its number
    const int codes[] = {0, 1, -errNo, -1476, 100, -20001};
    auto catches = [&](int handler, int what) {
        switch (handler) {
        case 0:
            return what == 1;
        case 1:
            return what == 3;
        case 2:
            return what == 4;
        case 3:
            return true;
        case 5: // ae is tied to -20001, which RAISE_APPLICATION_ERROR may raise too
            return what == 5 || (what == 2 && errNo == 20001);
        // This is VALUE_ERROR, which none of the six statements raises, so such a handler lets
        // everything pass through to the next block.
        default:
            return false;
        }
    };
    QString r = QStringLiteral("a");
    int pending = 0; // 0: none
    if (raised != 0)
        pending = raised;
    if (!pending) {
        r += QStringLiteral("bc");
        b.expected = r;
        return b;
    }
    // A handler that raises again still leaves its h in the text, and pending stays set, so
    // control skips c and goes to the outer handler. A handler that does not clears pending, and
    // the flow goes on after the inner block.
    if (catches(inner, pending)) {
        r += QStringLiteral("h%1").arg(codes[pending]);
        if (!again)
            pending = 0;
    }
    if (!pending) {
        b.expected = r + u'c';
        return b;
    }
    if (catches(outer, pending)) {
        b.expected = r + QStringLiteral("k%1").arg(codes[pending]);
        return b;
    }
    // Neither handler took the error, or the inner one passed it on and the outer did not match,
    // so the outermost OTHERS answers. Raising ae past VALUE_ERROR and e gives ao-20001.
    b.expected = r + QStringLiteral("o%1").arg(codes[pending]);
    return b;
}

// The first value picks a branch of the block's CASE. The nested table t holds j at index j for 1
// to n, the associative array a holds j at index j * 2, and u is declared but not initialised. A
// fault skips the final d and leaves its SQLCODE behind the s.
Block faults(const std::vector<QString> &e, const std::vector<int> &p)
{
    // which fault, the size of the collections, an index
    const int which = p[0], n = p[1], i = p[2];
    Block b;
    b.sql =
        QStringLiteral(
            "DECLARE TYPE nt IS TABLE OF PLS_INTEGER; TYPE aa IS TABLE OF PLS_INTEGER INDEX BY PLS_INTEGER; "
            "TYPE sa IS TABLE OF PLS_INTEGER INDEX BY VARCHAR2(10); t nt := nt(); u nt; a aa; s sa; "
            "k VARCHAR2(10); z PLS_INTEGER := 0; r VARCHAR2(200) := 's'; BEGIN "
            "FOR j IN 1 .. %2 LOOP t.EXTEND; t(j) := j; a(j * 2) := j; END LOOP; BEGIN CASE %1 "
            "WHEN 0 THEN r := r || t(%3); WHEN 1 THEN r := r || a(%3); WHEN 2 THEN t.DELETE(%3); r := r || "
            "t(%3); "
            "WHEN 3 THEN u.EXTEND; r := r || 'x'; WHEN 4 THEN r := r || u.COUNT; "
            "WHEN 5 THEN DECLARE q PLS_INTEGER := %3 / z; BEGIN r := r || q; EXCEPTION WHEN ZERO_DIVIDE THEN "
            "r := r || 'inner'; END; WHEN 6 THEN s('b') := 1; s('a') := 2; s('B') := 3; s('ab') := 4; "
            "s('10') := 5; s('9') := 6; k := s.FIRST; WHILE k IS NOT NULL LOOP r := r || k || ','; "
            "k := s.NEXT(k); END LOOP; ELSE r := r || t.COUNT || a.COUNT; END CASE; r := r || 'd'; "
            "EXCEPTION WHEN OTHERS THEN r := r || SQLCODE; END; :R := r; END;")
            .arg(e[0], e[1], e[2]);
    // an index below 1 is outside a nested table's limits, one past its count beyond it; an element
    // deleted or never set is no data; a collection never made raises on any method but EXISTS;
    // an error in a declaration leaves its own block's handlers out
    auto element = [&](bool deleted) -> QString {
        if (i < 1)
            return QStringLiteral("-6532");
        if (i > n)
            return QStringLiteral("-6533");
        return deleted ? QStringLiteral("100") : QString::number(i) + u'd';
    };
    QString r = QStringLiteral("s");
    switch (which) {
    case 0:
        r += element(false);
        break;
    case 1:
        // Only even indices from 2 to 2 * n were filled, so index 4 holds 2 when n is at least 2.
        // An associative array has no limits to overstep; a missing key, zero and negatives
        // included, is NO_DATA_FOUND with SQLCODE 100.
        r += i % 2 == 0 && i / 2 >= 1 && i / 2 <= n ? QString::number(i / 2) + u'd' : QStringLiteral("100");
        break;
    case 2:
        r += element(true);
        break;
    case 3:
    case 4:
        r += QStringLiteral("-6531");
        break;
    case 5:
        // The division stands in the declaration of the inner block, so its own ZERO_DIVIDE
        // handler is passed over and the enclosing OTHERS reports the error.
        r += QStringLiteral("-1476");
        break;
    case 6: // keys in the binary order of their characters
        r += QStringLiteral("10,9,B,a,ab,b,d");
        break;
    default:
        // The ELSE branch prints both counts side by side. Each is n, so n = 3 gives s33d; one arg
        // call fills both markers.
        r += QStringLiteral("%1%1d").arg(std::max(n, 0));
        break;
    }
    b.expected = r;
    return b;
}

// Conditional compilation: flags the block sets for the session select the branches of a block it
// compiles then (EXECUTE IMMEDIATE), with $ELSIF, nesting, an undefined flag, a NULL flag in
// three-valued logic, DBMS_DB_VERSION and the inquiry directives of an anonymous block.
Block conditional(const std::vector<QString> &, const std::vector<int> &p)
{
    // fa, fb (TRUE, FALSE or NULL), c1, c2, line breaks before $$PLSQL_LINE
    const int fa = p[0], c1 = p[2], c2 = p[3], breaks = p[4];
    // three values as 0 (FALSE), 1 (TRUE) and 2 (NULL)
    const int fb = p[1] == 0 ? 1 : p[1] == 1 ? 0 : 2;
    Block b;
    // The flags must be set by a statement that runs before the inner block is compiled, which is
    // why both go through EXECUTE IMMEDIATE; in one block the directives would be resolved before
    // the flags existed. The last ALTER SESSION empties the flags again so that later blocks on
    // the session do not see them.
    b.sql =
        QStringLiteral(
            "DECLARE r VARCHAR2(100); BEGIN EXECUTE IMMEDIATE 'ALTER SESSION SET PLSQL_CCFLAGS = "
            "''fa:%1, fb:%2'''; EXECUTE IMMEDIATE 'BEGIN :x := $IF $$fa > %3 AND $$fb $THEN ''A'' "
            "$ELSIF $$fa = %4 OR $$fc IS NULL AND NOT $$fb $THEN ''B'' || $$fa $ELSE $IF $$fb IS NULL "
            "$THEN ''N'' $ELSIF DBMS_DB_VERSION.VER_LE_10 $THEN ''old'' $ELSIF $$fb $THEN ''C'' $ELSE ''D'' "
            "$END $END || '':'' || NVL($$PLSQL_UNIT, ''anon'') || %5$$PLSQL_LINE; END;' USING OUT r; "
            "EXECUTE IMMEDIATE 'ALTER SESSION SET PLSQL_CCFLAGS = '''''; :R := r; END;")
            .arg(fa)
            .arg(fb == 2   ? QStringLiteral("NULL")
                 : fb == 1 ? QStringLiteral("TRUE")
                           : QStringLiteral("FALSE"))
            .arg(c1)
            .arg(c2)
            .arg(QString(breaks, u'\n'));
    // AND and OR of three values: NULL unless one side decides
    const int first = fa > c1 ? fb : 0;
    // AND binds tighter than OR, and $$fc is not among the flags set, so its IS NULL test is TRUE.
    // What remains is fa = c2 OR NOT fb: TRUE when the numbers match, NULL when fb is NULL,
    // otherwise fb turned round.
    const int second = fa == c2 ? 1 : fb == 2 ? 2 : 1 - fb;
    QString r;
    // A branch is taken only on TRUE; NULL falls through like FALSE. With fa 3, fb NULL, c1 1 and
    // c2 0, both conditions are NULL and the nested $IF answers N. The C++ has no case for the
    // text old, so it counts on a server release above 10.
    if (first == 1)
        r = QStringLiteral("A");
    else if (second == 1)
        r = QStringLiteral("B") + QString::number(fa);
    else if (fb == 2)
        r = QStringLiteral("N");
    else
        r = fb == 1 ? QStringLiteral("C") : QStringLiteral("D");
    // $$PLSQL_UNIT is NULL in an anonymous block, hence anon. The line breaks stand right before
    // $$PLSQL_LINE and nothing else in the inner block breaks a line, so two of them make it 3.
    b.expected = r + QStringLiteral(":anon") + QString::number(1 + breaks);
    return b;
}

// Each kind of block: how it is drawn (its values' ranges, after `bounds` bounds the tester learns
// through SQL) and how the tester follows it; a kind without `follow` is judged in evaluateFlow.
struct FlowKind
{
    // The values of a check are laid out as the bounds first and then one integer for each range.
    // A follower reads them by that position, so its indices and this table must change together.
    Flow kind;
    // The share of the draw relative to the sum of all weights.
    int weight;
    int bounds;
    // Each pair is the lowest and highest value to draw, handed to Rng::between.
    std::vector<std::pair<int, int>> ranges;
    Block (*follow)(const std::vector<QString> &, const std::vector<int> &);
};

const std::vector<FlowKind> &flowKinds()
{
    // The position of an entry is what makeFlow stores in c.agg and evaluateFlow reads back.
    // Reordering the entries or inserting one in the middle changes what a stored position means.
    static const std::vector<FlowKind> kinds = {
        {Flow::ForLoop, 2, 2, {{0, 1}, {2, 4}, {0, 3}, {-2, 8}}, forLoop},
        {Flow::WhileLoop, 1, 0, {{0, 12}, {2, 4}, {0, 16}}, whileLoop},
        {Flow::Labels, 1, 0, {{0, 5}, {0, 5}, {0, 16}, {0, 6}}, labels},
        {Flow::Branches, 1, 0, {{-3, 6}, {-2, 4}, {-2, 6}, {-2, 6}, {-2, 6}, {0, 1}, {-3, 6}}, branches},
        {Flow::Nested, 1, 0, {{0, 7}, {-3, 5}, {0, 8}, {0, 8}, {0, 1}}, nested},
        {Flow::Assoc, 1, 0, std::vector<std::pair<int, int>>(8, {-9, 9}), assoc},
        {Flow::Raise, 2, 0, {{0, 5}, {0, 5}, {0, 1}, {0, 5}, {0, 3}}, raise},
        {Flow::Faults, 2, 0, {{0, 7}, {1, 4}, {-1, 6}}, faults},
        {Flow::Conditional, 1, 0, {{0, 5}, {0, 2}, {0, 5}, {0, 5}, {0, 2}}, conditional},
        {Flow::Cursor, 2, 0, {{0, 3}, {1, 4}}, nullptr},
        {Flow::ReadOnly, 1, 0, {{0, 3}}, nullptr},
    };
    return kinds;
}

} // namespace

// Draws a kind by weight and fills the check with its values. The check carries the kind as a
// position in agg and the values in select; the SQL of the block is not built until evaluateFlow.
void Tester::makeFlow(Generator &g, const Schema &schema, Check &c)
{
    int total = 0;
    for (const FlowKind &k : flowKinds())
        total += k.weight;
    int r = m_rng.below(total);
    auto it = flowKinds().begin();
    // Walks the list taking weights off r until it falls within one. The weights add up to 15; an
    // r of 5 becomes 3, 2, 1 and 0 and stops at Nested. As long as r starts below the total, the
    // walk ends before the list does.
    while (r >= it->weight)
        r -= (it++)->weight;
    c.agg = QString::number(std::distance(flowKinds().begin(), it));
    for (int i = 0; i < it->bounds; ++i)
        c.select.push_back(boundExpr(g, m_rng));
    for (const auto &[lo, hi] : it->ranges)
        c.select.push_back(intLeaf(m_rng.between(lo, hi)));
    // The cursor blocks also need a table, a predicate over its columns and one column whose NULLs
    // are counted. The other kinds work on the values alone.
    if (it->kind == Flow::Cursor) {
        const Table &table = schema.tables[std::size_t(m_rng.below(int(schema.tables.size())))];
        c.src = g.tableSource(table);
        c.table = table.name;
        c.pred = g.predicate(c.src.cols, m_rng.between(1, 3));
        c.keyColumn = c.src.cols[std::size_t(m_rng.below(int(c.src.cols.size())))];
    }
}

// Learns the values through SQL, lets the follower or a counting query say what the block must
// answer, then runs the block and compares. A check that cannot be judged returns early with a
// verdict that reports no wrong answer.
Verdict Tester::evaluateFlow(engine::Session &s, const Check &c)
{
    Verdict v;
    const FlowKind &kind =
        flowKinds().at(std::size_t(std::clamp(c.agg.toInt(), 0, int(flowKinds().size()) - 1)));
    if (c.select.size() != std::size_t(kind.bounds) + kind.ranges.size())
        return v; // a reduction took a value away: nothing to judge
    // The values as SQL reads them, rounded as PL/SQL rounds a number it takes as an integer.
    std::vector<QString> e;
    QStringList asked;
    for (const NodePtr &n : c.select) {
        e.push_back(n->render());
        // ROUND in SQL takes halves away from zero, as PL/SQL does when a NUMBER goes into a
        // PLS_INTEGER, so 2.5 is 3 on both sides. One query fetches all the values, in the order
        // of e.
        asked << QStringLiteral("TO_CHAR(ROUND(%1))").arg(e.back());
    }
    std::vector<int> p;
    {
        bool ok = false;
        const QString row =
            pluck(s, QStringLiteral("SELECT %1 FROM DUAL").arg(asked.join(QStringLiteral(", "))), v, &ok);
        if (!ok)
            return v;
        for (const QString &x : row.split(kSep)) {
            bool isInt = false;
            const int n = x.toInt(&isInt);
            // A NULL does not parse as an integer and ends up here too. The limit of 60 bounds the
            // loops and keeps the small sums of the followers far from overflow.
            if (!isInt || n < -60 || n > 60)
                return {}; // a NULL or a far value: loops the tester does not follow
            p.push_back(n);
        }
    }
    Block b;
    // Kinds with a follower are complete after this call and meet the default branch of the
    // switch; the two without one get their block there.
    if (kind.follow)
        b = kind.follow(e, p);
    switch (kind.kind) {
    default:
        break;
    case Flow::ReadOnly:
        // a FOR loop's index is a constant inside the loop: the block does not compile
        b.sql =
            QStringLiteral("DECLARE r PLS_INTEGER := 0; BEGIN FOR i IN 1 .. %1 LOOP i := i + 1; r := r + 1; "
                           "END LOOP; :R := r; END;")
                .arg(e[0]);
        // ORA-06550 is the error that heads a PL/SQL compilation failure. The number of passes
        // does not matter, since the block is refused before it runs.
        b.code = 6550;
        break;
    case Flow::Cursor: {
        // the rows a cursor walks, counted by a plain query instead
        const QString where = QStringLiteral(" FROM %1 a WHERE (%2)").arg(c.table, c.pred->render());
        const QString col = c.keyColumn.sql();
        bool ok = false;
        // COUNT(*) counts every row and COUNT of a column leaves out its NULLs, so one query
        // yields both numbers the variants need.
        const QString counted =
            pluck(s, QStringLiteral("SELECT COUNT(*), COUNT(%1)").arg(col) + where, v, &ok);
        if (!ok)
            return v;
        const QStringList n = counted.split(kSep);
        const int rows = n[0].toInt(), nonNull = n[1].toInt();
        // BULK COLLECT refuses a LIMIT that is not positive, so the limit is at least 1. The block
        // gets this number and not the text in e[1], so that both sides work with the same limit.
        const int limit = std::max(1, p[1]);
        // The second addition and modulo bring a negative value into 0 to 3: -1 becomes 3.
        switch ((p[0] % 4 + 4) % 4) {
        case 0:
            b.sql = QStringLiteral(
                        "DECLARE c PLS_INTEGER := 0; nn PLS_INTEGER := 0; BEGIN FOR rec IN (SELECT a.*, "
                        "%1 FZ_V%2) LOOP c := c + 1; IF rec.FZ_V IS NOT NULL THEN nn := nn + 1; END IF; "
                        "END LOOP; :R := c || ':' || nn; END;")
                        .arg(col, where);
            b.expected = QStringLiteral("%1:%2").arg(rows).arg(nonNull);
            break;
        case 1:
            b.sql = QStringLiteral(
                        "DECLARE CURSOR cr(lim NUMBER) IS SELECT a.*%1 AND ROWNUM <= lim; "
                        "rec cr%ROWTYPE; c PLS_INTEGER := 0; BEGIN OPEN cr(%2); LOOP FETCH cr INTO rec; "
                        "EXIT WHEN cr%NOTFOUND; c := c + 1; END LOOP; "
                        ":R := c || ':' || cr%ROWCOUNT; CLOSE cr; END;")
                        .arg(where, e[1]);
            // ROWNUM counts the rows that pass the predicate, so the cursor ends at the smaller of
            // the two numbers; 7 rows with a limit of 3 give 3:3. A limit below 1 lets no row
            // through.
            b.expected = QStringLiteral("%1:%1").arg(std::min(rows, p[1] < 1 ? 0 : p[1]));
            break;
        case 2:
            b.sql = QStringLiteral("DECLARE CURSOR cr IS SELECT a.*%1; TYPE tt IS TABLE OF cr%ROWTYPE; t tt; "
                                   "batches PLS_INTEGER := 0; total PLS_INTEGER := 0; BEGIN OPEN cr; LOOP "
                                   "FETCH cr BULK COLLECT INTO t LIMIT %2; batches := batches + 1; "
                                   "total := total + t.COUNT; EXIT WHEN cr%NOTFOUND; END LOOP; "
                                   ":R := batches || ':' || total || ':' || cr%ROWCOUNT; CLOSE cr; END;")
                        .arg(where, QString::number(limit));
            // The loop ends on the first fetch that comes back short of the limit, which may be
            // empty. With a limit of 4, ten rows come as 4, 4, 2 and eight as 4, 4, 0: three
            // batches each, rows / limit + 1. No rows still make one batch.
            b.expected = QStringLiteral("%1:%2:%2").arg(rows / limit + 1).arg(rows);
            break;
        default:
            b.sql =
                QStringLiteral("DECLARE n PLS_INTEGER; BEGIN SELECT COUNT(*) INTO n%1; IF n = 0 THEN "
                               "RAISE NO_DATA_FOUND; END IF; :R := 'n' || n; EXCEPTION WHEN NO_DATA_FOUND "
                               "THEN :R := 'none' || SQLCODE; END;")
                    .arg(where);
            // COUNT(*) INTO returns one row even when nothing matches, so NO_DATA_FOUND comes from
            // the explicit RAISE and only when the count is 0.
            b.expected = rows == 0 ? QStringLiteral("none100") : QStringLiteral("n%1").arg(rows);
            break;
        }
        break;
    }
    }
    // Recorded before the run, so the verdict names the block whatever the run ends in.
    v.statements << b.sql;
    // the tester knows the block is sound: an error it did not foresee is a wrong answer too
    const QString value = runBlock(s, b.sql, v, false);
    if (v.status == Verdict::Internal)
        return v;
    // a refusal's detail is its message, which starts with its ORA- number
    const QString got =
        v.status == Verdict::Refused ? v.detail.section(QStringLiteral(" in: "), 0, 0) : value;
    // Running the block may have marked the verdict as refused. A refusal can be the right answer
    // here, so the verdict starts over as agreeing, with the statements kept, and the comparison
    // below decides.
    v = Verdict{.status = Verdict::Agrees,
                .detail = {},
                .statements = v.statements,
                .code = 0,
                .answered = {},
                .expected = {},
                .why = {}};
    const QString want =
        b.code ? QStringLiteral("ORA-%1").arg(b.code, 5, 10, QLatin1Char('0')) : orNull(b.expected);
    // An expected error is compared by its number alone, padded to five digits as in ORA-06550,
    // since the rest of the message varies. A value must match exactly, and an unforeseen error
    // message then differs from it and counts as wrong.
    if (b.code ? !got.startsWith(want) : got != want) {
        v.wrong(got, want, QStringLiteral("the tester's own run of the same flow over the values drawn"),
                QStringLiteral("the block answered %1, the flow followed by the tester %2").arg(got, want));
    }
    return v;
}

// ---- Constraints

namespace {

using Val = std::optional<int>;
using Row = std::array<Val, 3>;

// The layout of the two tables a constraint check makes.
struct Layout
{
    int keyCols = 1; // the parent's primary key: K1, or K1 and K2
    int unique = 0;  // 0 none, 1 UNIQUE (V), 2 UNIQUE (K2, V)
    int check = 0;   // 0 none, 1 CHECK (V < 3), 2 CHECK (K2 <> V)
    bool vNotNull = false;
    int onDelete = 0; // 0 refuses, 1 CASCADE, 2 SET NULL
    // the keys DEFERRABLE INITIALLY IMMEDIATE: checked at the end of each statement all the same
    bool deferrable = false;
};

// Reads the six numbers makeConstraint writes, in the order of the fields. The text 2 1 0 1 2 0
// means a key of K1 and K2, UNIQUE (V), no check, V NOT NULL, ON DELETE SET NULL and nothing
// deferrable. Fewer than five numbers give the default layout; the sixth may be absent.
Layout layoutOf(const QString &text)
{
    const QStringList f = text.split(u' ');
    Layout l;
    if (f.size() < 5)
        return l;
    l.keyCols = f[0].toInt() == 2 ? 2 : 1;
    l.unique = f[1].toInt();
    l.check = f[2].toInt();
    l.vNotNull = f[3] == QLatin1String("1");
    l.onDelete = f[4].toInt();
    l.deferrable = f.size() > 5 && f[5] == QLatin1String("1");
    return l;
}

// The parent comes first because the child's foreign key refers to it. The primary, unique and
// foreign keys of the layout take the deferrable state; the checks, NOT NULL and the child's own
// key do not.
QStringList layoutDdl(const Layout &l)
{
    const QString key = l.keyCols == 2 ? QStringLiteral("K1, K2") : QStringLiteral("K1");
    const QString state = l.deferrable ? QStringLiteral(" DEFERRABLE INITIALLY IMMEDIATE") : QString();
    QString parent =
        QStringLiteral("CREATE TABLE FZ_KP (K1 NUMBER, K2 NUMBER, V NUMBER%1, CONSTRAINT FZ_KP_PK "
                       "PRIMARY KEY (%2)%3")
            .arg(l.vNotNull ? QStringLiteral(" NOT NULL") : QString(), key, state);
    if (l.unique == 1)
        parent += QStringLiteral(", CONSTRAINT FZ_KP_UK UNIQUE (V)") + state;
    else if (l.unique == 2)
        parent += QStringLiteral(", CONSTRAINT FZ_KP_UK UNIQUE (K2, V)") + state;
    if (l.check == 1)
        parent += QStringLiteral(", CONSTRAINT FZ_KP_CK CHECK (V < 3)");
    else if (l.check == 2)
        parent += QStringLiteral(", CONSTRAINT FZ_KP_CK CHECK (K2 <> V)");
    parent += u')';
    static const char *rules[] = {"", " ON DELETE CASCADE", " ON DELETE SET NULL"};
    const QString child =
        QStringLiteral("CREATE TABLE FZ_KC (ID NUMBER PRIMARY KEY, P1 NUMBER, P2 NUMBER, CONSTRAINT FZ_KC_FK "
                       "FOREIGN KEY (%1) REFERENCES FZ_KP (%2)%3%4)")
            .arg(l.keyCols == 2 ? QStringLiteral("P1, P2") : QStringLiteral("P1"), key,
                 QLatin1String(rules[std::clamp(l.onDelete, 0, 2)]), state);
    return {parent, child};
}

struct Model
{
    // The rows the tables should hold after the last accepted statement, in the column order K1,
    // K2, V and ID, P1, P2. Their order carries no meaning, as they are sorted before a
    // comparison.
    std::vector<Row> parent, child;
};

// Any text that is not an integer means NULL. That covers the N of a drawn NULL, and also the
// letters P, M and A, which Dml::parse looks at separately.
Val valOf(const QString &s)
{
    bool ok = false;
    const int n = s.toInt(&ok);
    return ok ? Val(n) : std::nullopt;
}

bool sameKey(const Row &a, const Row &b, std::initializer_list<int> cols)
{
    // equal in every column, a NULL meeting a NULL; rows whose key is NULL throughout never meet
    bool allNull = true;
    for (int c : cols) {
        // Two empty optionals compare equal, which is the rule for composite keys: (NULL, 3) twice
        // breaks UNIQUE (K2, V), while (NULL, NULL) twice does not.
        if (a[std::size_t(c)] != b[std::size_t(c)])
            return false;
        allNull = allNull && !a[std::size_t(c)];
    }
    return !allNull;
}

bool duplicates(const std::vector<Row> &rows, std::initializer_list<int> cols)
{
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = i + 1; j < rows.size(); ++j)
            if (sameKey(rows[i], rows[j], cols))
                return true;
    return false;
}

// The child's key as far as it refers: nullopt when a column of it is NULL.
bool refersTo(const Row &child, const Row &parent, int keyCols)
{
    // Empty optionals would match here as well, so a caller must first ask refers whether the
    // child row refers to anything; broken and apply both do.
    return child[1] == parent[0] && (keyCols == 1 || child[2] == parent[1]);
}

// One NULL column releases the whole foreign key: with a key of two columns, P1 = 2 and P2 = NULL
// need no parent.
bool refers(const Row &child, int keyCols)
{
    return child[1] && (keyCols == 1 || child[2]);
}

// The errors a statement may end with when the tables would hold `m` after it: every constraint
// the rows break, each by its number.
std::set<int> broken(const Model &m, const Layout &l, bool insert, bool onParent)
{
    std::set<int> out;
    // ORA-01400 is a NULL put in by an insert, ORA-01407 one put in by an update.
    const int nullCode = insert ? 1400 : 1407;
    for (const Row &r : m.parent) {
        if (!r[0] || (l.keyCols == 2 && !r[1]) || (l.vNotNull && !r[2]))
            out.insert(nullCode);
        // A check fails only when its condition is FALSE. A NULL makes it unknown and lets the row
        // pass, so every column involved must hold a value before the comparison counts.
        if ((l.check == 1 && r[2] && *r[2] >= 3) || (l.check == 2 && r[1] && r[2] && *r[1] == *r[2]))
            out.insert(2290);
    }
    // With a key of one column the list names column 0 twice, which does not change the result.
    // Primary key and unique constraint share ORA-00001.
    if (duplicates(m.parent, {0, l.keyCols == 2 ? 1 : 0}) || (l.unique == 1 && duplicates(m.parent, {2})) ||
        (l.unique == 2 && duplicates(m.parent, {1, 2})))
        out.insert(1);
    for (const Row &r : m.child) {
        if (!r[0])
            out.insert(nullCode);
        if (refers(r, l.keyCols) && std::none_of(m.parent.begin(), m.parent.end(),
                                                 [&](const Row &p) { return refersTo(r, p, l.keyCols); }))
            out.insert(onParent ? 2292 : 2291);
    }
    if (duplicates(m.child, {0}))
        out.insert(1);
    return out;
}

QString column(int table, int c)
{
    static const char *names[2][3] = {{"K1", "K2", "V"}, {"ID", "P1", "P2"}};
    return QLatin1String(names[table][std::clamp(c, 0, 2)]);
}

// One statement of the check, as "verb table column value where-column where-value".
struct Dml
{
    // J puts both rows in with one statement, so they are accepted or refused together.
    QChar verb; // I, J (two rows from a query), U, D
    int table = 0;
    Row values;  // for an insert
    Row second;  // the second row of a J
    int col = 0; // for an update
    Val value;
    int step = 0; // SET col = col + step instead of a value: the keys shifted all at once
    int whereCol = 0;
    Val whereValue;
    bool everyRow = false;

    // Fields five and six are the condition's column and value for U and D, with zeros filling the
    // places before them. U 0 0 P 0 0 A is UPDATE FZ_KP SET K1 = K1 + 1 WHERE 1 = 1. A text with
    // fewer than seven fields leaves the verb null, and evaluateConstraint stops there.
    static Dml parse(const QString &text)
    {
        const QStringList f = text.split(u' ');
        Dml d;
        if (f.size() < 7)
            return d;
        d.verb = f[0].at(0);
        d.table = f[1].toInt() ? 1 : 0;
        // The same fields are read in every way they could be meant, and the verb decides later
        // which of the results count.
        d.values = {valOf(f[2]), valOf(f[3]), valOf(f[4])};
        if (d.verb == u'J' && f.size() >= 8)
            d.second = {valOf(f[5]), valOf(f[6]), valOf(f[7])};
        d.col = std::clamp(f[2].toInt(), 0, 2);
        d.value = valOf(f[3]);
        d.step = f[3] == QLatin1String("P") ? 1 : f[3] == QLatin1String("M") ? -1 : 0;
        d.whereCol = std::clamp(f[5].toInt(), 0, 2);
        d.whereValue = valOf(f[6]);
        d.everyRow = f[6] == QLatin1String("A");
        return d;
    }
    QString sql() const
    {
        const QString name = table ? QStringLiteral("FZ_KC") : QStringLiteral("FZ_KP");
        // A NULL condition value is written as a comparison with NULL, which holds for no row. The
        // statement then succeeds without touching anything, and apply has to agree with that.
        const QString cond = everyRow
                                 ? QStringLiteral("1 = 1")
                                 : QStringLiteral("%1 = %2").arg(column(table, whereCol), num(whereValue));
        if (verb == u'I')
            return QStringLiteral("INSERT INTO %1 VALUES (%2, %3, %4)")
                .arg(name, num(values[0]), num(values[1]), num(values[2]));
        if (verb == u'J')
            return QStringLiteral(
                       "INSERT INTO %1 SELECT %2, %3, %4 FROM DUAL UNION ALL SELECT %5, %6, %7 FROM DUAL")
                .arg(name, num(values[0]), num(values[1]), num(values[2]), num(second[0]), num(second[1]),
                     num(second[2]));
        if (verb == u'U')
            return QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4")
                .arg(name, column(table, col),
                     step ? QStringLiteral("%1 %2 1").arg(column(table, col), step > 0 ? QStringLiteral("+")
                                                                                       : QStringLiteral("-"))
                          : num(value),
                     cond);
        return QStringLiteral("DELETE FROM %1 WHERE %2").arg(name, cond);
    }
    // The rows after it, constraints aside.
    Model apply(Model m, const Layout &l) const
    {
        // The model came in by value, so this changes a copy and the caller still has the rows
        // from before the statement in case it is refused.
        std::vector<Row> &rows = table ? m.child : m.parent;
        if (verb == u'I' || verb == u'J') {
            rows.push_back(values);
            if (verb == u'J')
                rows.push_back(second);
            return m;
        }
        auto hit = [&](const Row &r) {
            // An empty whereValue hits nothing, and a NULL cell does not equal a value, as in SQL.
            return everyRow || (whereValue && r[std::size_t(whereCol)] == whereValue);
        };
        if (verb == u'U') {
            for (Row &r : rows) {
                Val &cell = r[std::size_t(col)];
                if (hit(r))
                    cell = !step ? value : cell ? Val(*cell + step) : std::nullopt;
            }
            return m;
        }
        std::vector<Row> gone;
        std::vector<Row> kept;
        for (const Row &r : rows)
            (hit(r) ? gone : kept).push_back(r);
        rows = kept;
        // Without a delete rule the children stay as they are, and broken then finds them orphaned
        // and expects ORA-02292. Rows deleted from the child table have nothing below them.
        if (table == 0 && l.onDelete != 0) {
            for (auto it = m.child.begin(); it != m.child.end();) {
                const bool orphan = refers(*it, l.keyCols) &&
                                    std::any_of(gone.begin(), gone.end(),
                                                [&](const Row &p) { return refersTo(*it, p, l.keyCols); });
                if (orphan && l.onDelete == 1) {
                    // Erasing gives back the next element, so the increment at the end of the loop
                    // must be skipped or a child would be missed.
                    it = m.child.erase(it);
                    continue;
                }
                // SET NULL clears the columns of the foreign key and nothing else. With a key of
                // one column, deleting parent 2 turns the child (5, 2, 1) into (5, NULL, 1).
                if (orphan) {
                    (*it)[1] = std::nullopt;
                    if (l.keyCols == 2)
                        (*it)[2] = std::nullopt;
                }
                ++it;
            }
        }
        return m;
    }
};

// Writes the rows as text with the separator and NULL marker used for query results, and sorts
// them, since a SELECT without ORDER BY promises no order.
QStringList shown(const std::vector<Row> &rows)
{
    QStringList out;
    for (const Row &r : rows)
        out << QStringList{r[0] ? QString::number(*r[0]) : kNull, r[1] ? QString::number(*r[1]) : kNull,
                           r[2] ? QString::number(*r[2]) : kNull}
                   .join(kSep);
    out.sort();
    return out;
}

} // namespace

void Tester::makeConstraint(Generator &g, const Schema &schema, Check &c)
{
    Q_UNUSED(g);
    Q_UNUSED(schema);
    // The order must match the one layoutOf reads. One layout in four has V NOT NULL, and one in
    // five has deferrable keys.
    c.layout = QStringLiteral("%1 %2 %3 %4 %5 %6")
                   .arg(m_rng.between(1, 2))
                   .arg(m_rng.between(0, 2))
                   .arg(m_rng.between(0, 2))
                   .arg(m_rng.chance(25) ? 1 : 0)
                   .arg(m_rng.between(0, 2))
                   .arg(m_rng.chance(20) ? 1 : 0);
    // One value in five is NULL and the others are 0 to 3. So narrow a range makes duplicate keys,
    // matching parents and the failing V = 3 common.
    auto val = [&]() {
        return m_rng.chance(20) ? QStringLiteral("N") : QString::number(m_rng.between(0, 3));
    };
    const int n = m_rng.between(4, 14);
    for (int i = 0; i < n; ++i) {
        // Out of 100 draws about 35 are single inserts, 10 double inserts, 30 updates and 25
        // deletes.
        const int r = m_rng.below(100);
        QString text;
        if (r < 35)
            text = QStringLiteral("I %1 %2 %3 %4 0 0").arg(m_rng.chance(45) ? 1 : 0).arg(val(), val(), val());
        else if (r < 45)
            text = QStringLiteral("J %1 %2 %3 %4 %5 %6 %7")
                       .arg(m_rng.chance(45) ? 1 : 0)
                       .arg(val(), val(), val(), val(), val(), val());
        else if (r < 75)
            text = QStringLiteral("U %1 %2 %3 0 %4 %5")
                       .arg(m_rng.chance(50) ? 1 : 0)
                       .arg(m_rng.between(0, 2))
                       .arg(m_rng.chance(25) ? QString::fromLatin1(m_rng.chance(50) ? "P" : "M") : val())
                       .arg(m_rng.between(0, 2))
                       .arg(m_rng.chance(25) ? QStringLiteral("A") : val());
        else
            text = QStringLiteral("D %1 0 0 0 %2 %3")
                       .arg(m_rng.chance(60) ? 0 : 1)
                       .arg(m_rng.between(0, 2))
                       .arg(m_rng.chance(15) ? QStringLiteral("A") : val());
        // a statement the reduction can leave out, as a leaf it cannot rewrite
        c.select.push_back(leaf(Ty::Clob, text));
    }
}

// Runs the statements one by one on fresh tables and keeps a model beside them. Before each one
// the model says which errors are allowed; after it both tables must hold what the model holds.
// The first disagreement ends the run, since the rows after it could not be compared.
Verdict Tester::evaluateConstraint(engine::Session &s, const Check &c)
{
    Verdict v;
    const Layout l = layoutOf(c.layout);
    // its own tables, made here and dropped whatever happens, so the schema stays as it was
    auto run = [&] {
        for (const QString &ddl : layoutDdl(l))
            if (!ask(s, ddl, v).ok)
                return;
        Model m;
        for (const NodePtr &n : c.select) {
            const Dml d = Dml::parse(n->render());
            if (d.verb.isNull())
                return;
            // The constraints are judged on the rows as they stand after the whole statement.
            // Shifting keys 1 and 2 up by one is therefore no duplicate, although a row-by-row
            // view would see 2 twice on the way.
            const Model after = d.apply(m, l);
            const bool insert = d.verb == u'I' || d.verb == u'J';
            // An insert into the parent cannot orphan a child, so ORA-02292 is expected just for
            // updates and deletes there.
            const std::set<int> codes = broken(after, l, insert, d.table == 0 && !insert);
            const QString sql = d.sql();
            v.statements << sql;
            const Answer a = guarded(s, sql, [&](Answer &a) {
                std::unique_ptr<engine::Statement> st = s.prepare(sql);
                st->execute();
                a.affected = st->rowsAffected();
                st->close();
            });
            if (judgeInternal(a, sql, v))
                return;
            // Wrong are a success the model forbids, a refusal it does not call for, and a refusal
            // with a number outside the set. When the rows break several constraints, any of their
            // numbers will do, as the order in which the server checks them is not modelled.
            if (a.ok != codes.empty() || (!a.ok && !codes.count(a.code))) {
                QStringList want;
                for (int code : codes)
                    want << QStringLiteral("ORA-%1").arg(code, 5, 10, QLatin1Char('0'));
                const QString wanted =
                    codes.empty() ? QStringLiteral("success") : want.join(QStringLiteral(" or "));
                v.wrong(a.ok ? QStringLiteral("success") : a.error, wanted,
                        QStringLiteral("the tester's model of the rows and the constraints"),
                        QStringLiteral("%1 answered %2; the rows before it call for %3")
                            .arg(sql, a.ok ? QStringLiteral("success") : a.error, wanted));
                return;
            }
            // After a refusal the model stays as it was, and the comparison that follows then
            // shows whether the failed statement left any row behind.
            if (a.ok)
                m = after;
            // Both tables are read after every statement, because a delete on the parent may also
            // remove or change rows of the child.
            for (int t = 0; t < 2; ++t) {
                const Answer rows = ask(s,
                                        t ? QStringLiteral("SELECT ID, P1, P2 FROM FZ_KC")
                                          : QStringLiteral("SELECT K1, K2, V FROM FZ_KP"),
                                        v);
                if (!rows.ok)
                    return;
                const QStringList want = shown(t ? m.child : m.parent);
                if (sorted(rows.rows) != want) {
                    v.wrong(shownRows(sorted(rows.rows)), shownRows(want),
                            QStringLiteral("the tester's model of the rows after %1").arg(sql),
                            QStringLiteral("after %1: ").arg(sql) +
                                describeDifference(rows.rows, want, QStringLiteral("the table"),
                                                   QStringLiteral("the rows the tester kept")));
                    return;
                }
            }
        }
    };
    run();
    // The drops report into a verdict of their own, so a failure there, for instance when a table
    // was not created, does not cover the result of the run.
    Verdict ignored;
    // The child goes first: Oracle refuses to drop a table whose primary key a foreign key still
    // refers to.
    for (const QString &sql : {QStringLiteral("DROP TABLE FZ_KC"), QStringLiteral("DROP TABLE FZ_KP")}) {
        ask(s, sql, ignored);
        v.statements << sql;
    }
    return v;
}

} // namespace tester
