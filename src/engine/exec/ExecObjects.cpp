// The schema objects that are neither tables nor stored code: views (with their
// constraints, dependencies and revalidation), synonyms, clusters, database links and object
// types. The queries sent through a database link are the session's (SessionLinks.cpp).
//
// Database-link passwords are sealed at rest (LinkPasswordSeal.h); no view returns them.

#include "engine/exec/ExecObjects.h"
#include "engine/catalog/SequenceReservations.h"
#include "engine/catalog/StorageColumnNames.h"
#include "engine/catalog/ViewStorage.h"
#include "engine/exec/ExecAccounts.h"
#include "engine/exec/ExecTableStorage.h"
#include "engine/exec/ExecTables.h"
#include "engine/exec/ExecWarehouse.h"
#include "engine/exec/Session.h"
#include "engine/plsql/PlsqlErrors.h"
#include "engine/security/LinkPasswordSeal.h"
#include "engine/sql/Lexer.h"
#include "engine/sql/Parser.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

namespace engine {

namespace {

// NOMINVALUE of a descending sequence, as the 11g server writes it: -(10^26 - 1).
const QString kDescendingMinValue = QStringLiteral("-99999999999999999999999999");

using ast::StatementKind;

// A dependency on a stored object, as recordDependencies takes it.
TableRef referenceTo(const catalog::ObjectRow &object)
{
    // throughSynonyms is left empty here, so recordDependencies writes a single target for such a
    // reference: the object itself, with the id, owner, name and type of its catalog row.
    TableRef ref;
    ref.owner = object.owner;
    ref.name = object.name;
    ref.kind = object.type;
    ref.objectId = object.id;
    return ref;
}

// ---- helpers ----

bool isBuiltinType(const QString &name)
{
    // The match is exact and case-sensitive, so a name has to arrive in upper case and without its
    // length or precision. executeCreateType asks this only for a name with no owner and no
    // modifier; a name not in the set is then looked up as a user type, and leaves the new type
    // INVALID when there is none.
    static const QSet<QString> names{QStringLiteral("NUMBER"),
                                     QStringLiteral("INTEGER"),
                                     QStringLiteral("FLOAT"),
                                     QStringLiteral("DECIMAL"),
                                     QStringLiteral("NUMERIC"),
                                     QStringLiteral("REAL"),
                                     QStringLiteral("SMALLINT"),
                                     QStringLiteral("VARCHAR2"),
                                     QStringLiteral("CHAR"),
                                     QStringLiteral("NCHAR"),
                                     QStringLiteral("NVARCHAR2"),
                                     QStringLiteral("DATE"),
                                     QStringLiteral("TIMESTAMP"),
                                     QStringLiteral("TIMESTAMP WITH TIME ZONE"),
                                     QStringLiteral("TIMESTAMP WITH LOCAL TIME ZONE"),
                                     QStringLiteral("CLOB"),
                                     QStringLiteral("NCLOB"),
                                     QStringLiteral("BLOB"),
                                     QStringLiteral("BFILE"),
                                     QStringLiteral("RAW"),
                                     QStringLiteral("LONG"),
                                     QStringLiteral("LONG RAW"),
                                     QStringLiteral("ROWID"),
                                     QStringLiteral("UROWID"),
                                     QStringLiteral("BINARY_FLOAT"),
                                     QStringLiteral("BINARY_DOUBLE"),
                                     QStringLiteral("BOOLEAN"),
                                     QStringLiteral("PLS_INTEGER"),
                                     QStringLiteral("BINARY_INTEGER"),
                                     QStringLiteral("NATURAL"),
                                     QStringLiteral("POSITIVE"),
                                     QStringLiteral("SIMPLE_INTEGER")};
    return names.contains(name);
}

// Gives the smallest prime not below n by trial division. createCluster rounds HASHKEYS with it:
// for 100, the even 100 is passed over, 101 has no divisor among 3, 5, 7 and 9, and 101 is stored.
qint64 nextPrime(qint64 n)
{
    // Zero, negative numbers and 1 also end here. The 2 has to be answered before the loop, which
    // takes an even number for composite.
    if (n <= 2)
        return 2;
    for (qint64 p = n;; ++p) {
        // Even candidates are ruled out without a division, so the divisors can start at 3 and
        // step by 2. They stop at the square root of p: 11 is tried against 3 alone, because 5 * 5
        // is already above it.
        bool prime = p % 2 != 0;
        for (qint64 d = 3; prime && d * d <= p; d += 2)
            prime = p % d != 0;
        if (prime)
            return p;
    }
}

} // namespace

// ---------------------------------------------------------------- number literals of DDL

QString integerLiteralText(const QString &text)
{
    // 1.0E28, -1E28, 1e3: the integer the literal denotes, in plain digits.
    static const QRegularExpression scientific(
        QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?[eE]([+-]?\\d+)$"));
    // The blanks are trimmed for the match only. Text without an exponent comes back exactly as it
    // was given, so a plain 20, or something that is no number at all, is left to the number check
    // of the caller.
    const auto m = scientific.match(text.trimmed());
    if (!m.hasMatch())
        return text;
    QString digits = m.captured(2) + m.captured(3);
    // The decimal point is taken out by joining both digit groups and lowering the exponent by the
    // number of decimals. 1.0E28 gives the digits 10 and the exponent 28 - 1 = 27, so 27 zeros are
    // added and the result is 1 followed by 28 zeros.
    int exponent = m.captured(4).toInt() - int(m.captured(3).size());
    // The cap keeps a literal with a huge exponent from building an equally long string. The text
    // goes back as written, and the number check of executeCreateSequence then refuses it with
    // 1722, as it is not made of plain digits.
    if (exponent > 60)
        return text;
    if (exponent >= 0) {
        digits += QString(exponent, u'0');
    } else {
        // Only trailing zeros may go; anything else is not an integer.
        while (exponent < 0 && digits.endsWith(u'0')) {
            // 1.50E1 arrives as the digits 150 with exponent -1; one zero goes, the exponent
            // reaches 0 and the result is 15. 1.5E0 arrives as 15 with exponent -1, has no zero to
            // give up, and is returned as written.
            digits.chop(1);
            ++exponent;
        }
        if (exponent < 0)
            return text;
    }
    // A literal such as 0.5E1 leaves the digits 05, which become 5. The last digit is kept even
    // when it is 0, so a zero value does not turn into empty text, which the sequence options read
    // as not given.
    while (digits.size() > 1 && digits.startsWith(u'0'))
        digits.remove(0, 1);
    // The pattern lets both digit groups be empty, so a text such as E0 gets here with no digits.
    if (digits.isEmpty())
        digits = QStringLiteral("0");
    // A plus sign is dropped, and so is the minus of a zero: -0E3 becomes 0.
    return (m.captured(1) == QLatin1String("-") && digits != QLatin1String("0") ? QStringLiteral("-")
                                                                                : QString()) +
           digits;
}

// Works on a copy, so the parsed statement keeps the literals as written. Empty fields stay empty
// because that is how the callers tell an option that was not given; the flags for NOCACHE, CYCLE
// and the like are copied unchanged.
ast::SequenceOptions normalisedSequenceOptions(const ast::SequenceOptions &o)
{
    ast::SequenceOptions n = o;
    for (QString *v : {&n.startWith, &n.incrementBy, &n.minValue, &n.maxValue, &n.cache})
        if (!v->isEmpty())
            *v = integerLiteralText(*v);
    return n;
}

// Copies last_number into start_with within the table, so it has to run after last_number has been
// written. Both callers do so: CREATE right after its insert, ALTER right after its update, which
// moves the recorded start to the value the sequence goes on from.
void exec::objects::recordSequenceStart(ExecContext &ctx, qint64 sequenceId)
{
    SqlQuery q(ctx.db(),
               QStringLiteral("UPDATE \"q$sequences\" SET start_with = last_number WHERE obj_id = ?1"));
    q.bind(1, sequenceId).run();
}

// ---------------------------------------------------------------- dependencies

void exec::objects::recordDependencies(ExecContext &ctx, qint64 objectId, const QList<TableRef> &references)
{
    // Each target carries owner, name and kind beside the id. A synonym whose catalog row is gone
    // is left out without an error, while the referenced object is added from the reference itself
    // with no lookup.
    QList<catalog::DependencyTarget> targets;
    for (const TableRef &r : references) {
        // A name read through synonyms depends on each of them as on what they name.
        for (qint64 id : r.throughSynonyms)
            if (const auto synonym = catalog::objectById(ctx.db(), id))
                targets.append({id, synonym->owner, synonym->name, synonym->type});
        targets.append({r.objectId, r.owner, r.name, r.kind});
    }
    catalog::recordDependencies(ctx.db(), objectId, targets);
}

// ---------------------------------------------------------------- sequences

namespace {

// A cycling sequence caches less than one cycle: CACHE < CEIL(MAXVALUE - MINVALUE) / ABS(INCREMENT).
bool cacheFitsCycle(qint64 minValue, qint64 maxValue, qint64 increment, qint64 cache)
{
    // The subtraction is done in long double because the distance between a minimum near -2^63 and
    // a maximum near 2^63 does not fit in 64 bits. With MINVALUE 1, MAXVALUE 10 and INCREMENT BY 3
    // the span is 9 and the limit 9 / 3 = 3: a cache of 2 fits, a cache of 3 does not. The
    // increment must not be 0, which both callers refuse beforehand.
    const long double span = static_cast<long double>(maxValue) - static_cast<long double>(minValue);
    return static_cast<long double>(cache) < span / std::abs(static_cast<long double>(increment));
}

} // namespace

// Settles each option from the statement or from a default that depends on the direction, checks
// them against each other, and only then adds the catalog rows, so a refused option leaves nothing
// behind. The bounds are carried twice: as text for the catalog, and as 64-bit numbers for the
// checks. The reservations are started last, once the row they count for exists.
void exec::objects::executeCreateSequence(ExecContext &ctx, const ast::SequenceStatement &s)
{
    const QString owner = ctx.schemaOf(s.name);
    const QString name = s.name.last().text;
    ctx.requireCreateIn(owner, QStringLiteral("CREATE SEQUENCE"), QStringLiteral("CREATE ANY SEQUENCE"),
                        s.offset);
    tables::checkNameFree(ctx, owner, name, s.name.offset);
    const ast::SequenceOptions o = normalisedSequenceOptions(s.options);
    // Empty text means the option was not given and yields the fallback. Whole numbers beyond 64
    // bits are clamped instead of refused: 99999999999999999999 counts as 9223372036854775807, and
    // its negative as -9223372036854775807. What is no whole number, such as 1.5, fails with 1722.
    auto number = [&](const QString &text, qint64 fallback) -> qint64 {
        if (text.isEmpty())
            return fallback;
        bool ok = false;
        const qint64 v = text.toLongLong(&ok);
        if (!ok) {
            // Beyond 64 bits: the largest value this engine counts to.
            if (QRegularExpression(QStringLiteral("^-?\\d+$")).match(text).hasMatch())
                return text.startsWith(u'-') ? std::numeric_limits<qint64>::min() + 1
                                             : std::numeric_limits<qint64>::max();
            ctx.fail(1722, {}, s.offset);
        }
        return v;
    };
    const qint64 increment = number(o.incrementBy, 1);
    // A step of zero has to be refused before cacheFitsCycle divides by it, and before its sign is
    // used to choose the defaults below.
    if (increment == 0)
        ctx.fail(4002, {}, s.offset);
    const bool ascending = increment > 0;
    // NOMINVALUE and a missing MINVALUE mean the same here. An ascending sequence then starts its
    // range at 1; a descending one gets the lowest number the engine counts to, while the text
    // below records the longer limit for the catalog.
    const qint64 minValue = o.noMinValue || o.minValue.isEmpty()
                                ? (ascending ? 1 : std::numeric_limits<qint64>::min() + 1)
                                : number(o.minValue, 1);
    // The catalog gets the bound as text, so a limit with more digits than 64 bits hold is stored
    // whole even though the checks use its clamped number.
    const QString minText = o.noMinValue || o.minValue.isEmpty()
                                ? (ascending ? QStringLiteral("1") : kDescendingMinValue)
                                : o.minValue;
    // The maximum mirrors the minimum. INCREMENT BY -1 with no bounds gives a maximum of -1, and
    // since a descending sequence starts from its maximum, its first value is -1.
    QString maxText = ascending ? kAscendingMaxValue : QStringLiteral("-1");
    qint64 maxValue = ascending ? std::numeric_limits<qint64>::max() : -1;
    if (!o.noMaxValue && !o.maxValue.isEmpty()) {
        maxText = o.maxValue;
        maxValue = number(o.maxValue, maxValue);
    }
    // Equal bounds are refused too, so the range holds at least two values.
    if (minValue >= maxValue)
        ctx.fail(4004, {}, s.offset);
    // Without START WITH the sequence begins at the end it moves away from: the minimum when
    // ascending, the maximum when descending. A given start has to lie within the bounds, both
    // ends included.
    const qint64 start = number(o.startWith, ascending ? minValue : maxValue);
    if (start < minValue)
        ctx.fail(4006, {}, s.offset);
    if (start > maxValue)
        ctx.fail(4008, {}, s.offset);
    // The default of 20 takes part in the check below as well. MINVALUE 1 MAXVALUE 10 CYCLE
    // without a CACHE clause is refused with 4013, because 20 is not below 9 / 1. A cache of 0 or
    // 1 is not checked.
    const qint64 cache = o.noCache ? 0 : number(o.cache, 20);
    if (o.cycle == 1 && cache > 1 && !cacheFitsCycle(minValue, maxValue, increment, cache))
        ctx.fail(4013, {}, s.offset);
    // The object row comes first because its id is the key of the row in q$sequences. last_number
    // is set to the start value itself: it names the value to be handed out next, not one already
    // used.
    const qint64 id = catalog::addObject(ctx.db(), owner, name, QStringLiteral("SEQUENCE"), QString(), 1);
    SqlQuery q(
        ctx.db(),
        QStringLiteral("INSERT INTO \"q$sequences\"(obj_id, min_value, max_value, increment_by, cycle_flag, "
                       "order_flag, cache_size, last_number) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"));
    q.bind(1, id).bind(2, minText).bind(3, maxText).bind(4, increment);
    // The cycle and order flags have three states, with a negative value for a clause that was not
    // written. CREATE stores that as N, whereas ALTER keeps what the catalog has.
    q.bind(5, o.cycle == 1 ? QStringLiteral("Y") : QStringLiteral("N"));
    q.bind(6, o.order == 1 ? QStringLiteral("Y") : QStringLiteral("N"));
    q.bind(7, cache).bind(8, QString::number(start));
    q.run();
    // This reads the last_number just inserted, so it cannot move above the insert.
    objects::recordSequenceStart(ctx, id);
    // A record left by a dropped sequence of the same number is replaced.
    if (!ctx.database().sequences().restart(ctx.db(), id, [&](__int128) -> __int128 { return start; }))
        ctx.fail(27072, {}, s.offset);
}

// Lays the given options over the stored ones, checks the result as a whole, and writes it from
// inside the restart of the reservations. An option that was not given has to keep its stored
// value, so each one is tested for being empty before it is read as a number.
void exec::objects::executeAlterSequence(ExecContext &ctx, const ast::SequenceStatement &s)
{
    const ast::SequenceOptions &given = s.options;
    // An ALTER SEQUENCE without a single option is an error, reported at the end of the
    // statement's text, where an option was expected.
    if (given.startWith.isEmpty() && given.incrementBy.isEmpty() && given.minValue.isEmpty() &&
        given.maxValue.isEmpty() && given.cache.isEmpty() && !given.noMinValue && !given.noMaxValue &&
        !given.noCache && given.cycle < 0 && given.order < 0)
        ctx.fail(2286, {}, int(s.text.trimmed().size()));
    const QString owner = ctx.schemaOf(s.name);
    const auto object = catalog::findObject(ctx.db(), owner, s.name.last().text);
    if (!object || object->type != QLatin1String("SEQUENCE"))
        ctx.fail(2289, {}, s.name.offset);
    // Three things allow the change: owning the schema, ALTER ANY SEQUENCE, or the ALTER privilege
    // on this sequence, held directly or through a role. refuseOn gets 2289, the code that a
    // sequence that does not exist fails with above.
    if (owner != ctx.user() && !ctx.hasAnyPrivilegeOn(owner, QStringLiteral("ALTER ANY SEQUENCE")) &&
        !catalog::hasObjectPrivilege(ctx.db(), object->id, QStringLiteral("ALTER"), ctx.user(),
                                     ctx.privileges().roles))
        tables::refuseOn(ctx, *object, s.name.offset, 2289);
    const ast::SequenceOptions o = normalisedSequenceOptions(s.options);
    // The start of an existing sequence cannot be given anew. This comes after the lookup and the
    // privilege check, so those errors are reported first.
    if (!o.startWith.isEmpty())
        ctx.fail(2283, {}, s.offset);
    auto row = catalog::sequenceById(ctx.db(), object->id);
    if (!row)
        ctx.fail(2289, {}, s.name.offset);
    // Clamps and refuses as in CREATE, but has no fallback for empty text: the increment, minimum
    // and cache below call it only once they have seen that the option was given.
    auto number = [&](const QString &text) -> qint64 {
        bool ok = false;
        const qint64 v = text.toLongLong(&ok);
        if (!ok) {
            if (QRegularExpression(QStringLiteral("^-?\\d+$")).match(text).hasMatch())
                return text.startsWith(u'-') ? std::numeric_limits<qint64>::min() + 1
                                             : std::numeric_limits<qint64>::max();
            ctx.fail(1722, {}, s.offset);
        }
        return v;
    };
    qint64 increment = o.incrementBy.isEmpty() ? row->increment : number(o.incrementBy);
    if (increment == 0)
        ctx.fail(4002, {}, s.offset);
    // The order of choice is NOMINVALUE, then a given MINVALUE, then the stored one. The default
    // depends on the sign of the increment after this statement, so the increment has to be
    // settled first.
    qint64 minValue = o.noMinValue           ? (increment > 0 ? 1 : std::numeric_limits<qint64>::min() + 1)
                      : o.minValue.isEmpty() ? row->minValue
                                             : number(o.minValue);
    // The stored minimum is read again as text because the row above gives it as a number, and the
    // column may hold more digits than that, as the descending default does. Writing the number
    // back would change a bound that the statement did not mention.
    const QString minText =
        o.noMinValue ? (increment > 0 ? QStringLiteral("1") : kDescendingMinValue)
        : o.minValue.isEmpty()
            ? sqlScalar(ctx.db(), QStringLiteral("SELECT min_value FROM \"q$sequences\" WHERE obj_id = ?1"),
                        {object->id})
                  .toString()
            : o.minValue;
    QString maxText = o.noMaxValue           ? (increment > 0 ? kAscendingMaxValue : QStringLiteral("-1"))
                      : o.maxValue.isEmpty() ? row->maxValue
                                             : o.maxValue;
    // The maximum is kept as text and read as a number only for the checks. A text that does not
    // parse as a 64-bit number counts as the largest one there, while the catalog still gets the
    // text itself.
    bool ok = false;
    const qint64 maxValue = maxText.toLongLong(&ok);
    const qint64 effectiveMax = ok ? maxValue : std::numeric_limits<qint64>::max();
    if (minValue >= effectiveMax)
        ctx.fail(4004, {}, s.offset);
    // The cache and cycle settings are merged with the stored ones before the check, so changing
    // one of them is tested against the other as it stands. Adding CYCLE to a sequence whose
    // stored cache is 20 fails when its range holds too few steps for that.
    const qint64 cache = o.noCache ? 0 : (o.cache.isEmpty() ? row->cache : number(o.cache));
    const bool cycle = o.cycle == -1 ? row->cycle : o.cycle == 1;
    if (cycle && cache > 1 && !cacheFitsCycle(minValue, effectiveMax, increment, cache))
        ctx.fail(4013, {}, s.offset);
    // Every process's reservations are held still meanwhile: the sequence goes on from beyond
    // every value any of them has handed out.
    const bool restarted =
        ctx.database().sequences().restart(ctx.db(), object->id, [&](__int128 following) -> __int128 {
            if (increment > 0 && following - increment > effectiveMax && !o.maxValue.isEmpty())
                ctx.fail(4009, {}, s.offset);
            // The next value continues from the last one by the new step, as Oracle's does.
            const __int128 next = following - row->increment + increment;
            // With a following value of 11, an old step of 1 and a new step of 5, next is 11 - 1 +
            // 5 = 15, five past the value 10 that came before. The sum is done in 128 bits, so
            // steps near the 64-bit limits do not overflow it.
            SqlQuery q(ctx.db(),
                       QStringLiteral(
                           "UPDATE \"q$sequences\" SET min_value = ?2, max_value = ?3, increment_by = ?4, "
                           "cycle_flag = ?5, cache_size = ?6, last_number = ?7, order_flag = "
                           "COALESCE(?8, order_flag) WHERE obj_id = ?1"));
            q.bind(7, wideText(next));
            // A clause that was not written is bound as NULL, and the COALESCE in the update then
            // leaves the stored order flag as it is.
            q.bind(8, o.order == -1 ? QVariant()
                                    : QVariant(o.order == 1 ? QStringLiteral("Y") : QStringLiteral("N")));
            q.bind(1, object->id).bind(2, minText).bind(3, maxText).bind(4, increment);
            q.bind(5, cycle ? QStringLiteral("Y") : QStringLiteral("N"));
            q.bind(6, cache);
            q.run();
            // The recorded start follows the new last_number, so this has to come after the update
            // above. Both run inside the callback, while the reservations are held still.
            objects::recordSequenceStart(ctx, object->id);
            return next;
        });
    // A restart that reports failure ends the statement with an error, as it does when a sequence
    // is created.
    if (!restarted)
        ctx.fail(27072, {}, s.offset);
    catalog::touchObject(ctx.db(), object->id);
}

// ---------------------------------------------------------------- views

namespace {

// The name comes from the object id alone, so the view with id 42 is kept as V42 whatever its
// owner and name are. compileView stores under this name and executeCreateView drops by it, so the
// two must go on using the same function.
QString viewStorage(qint64 id)
{
    return QStringLiteral("V") + QString::number(id);
}

// The view's query with each * of its select lists written out as the columns it stands for,
// as the server keeps it: "*" as "A","B", "t.*" as t."A",t."B" (the qualifier as written). A
// later column of a table is then no column of the view until the view is made again, and a
// dropped one leaves it with errors. `keep`, when given, holds the only columns a * may stand
// for (a view an earlier release kept with its *: the columns it had). Empty when nothing
// changes, or when a * is not found where the translation met it.
QString textWithStarsWritten(const QString &text, const QList<StarExpansion> &stars,
                             const QSet<QString> &keep)
{
    // The text is split into tokens instead of being searched for the character, since a * may
    // also be a multiplication or stand inside a string. A text the lexer refuses gives an empty
    // result, which compileView takes as nothing to write out.
    std::vector<sql::Token> tokens;
    try {
        tokens = sql::Lexer::tokenize(text);
    } catch (const OraException &) {
        return {};
    }
    auto isStar = [](const sql::Token &t) {
        return t.type == sql::TokenType::Operator && sql::TokenOp(t.code) == sql::TokenOp::Star;
    };
    // One query block may be translated more than once: each * is written out once, from the end
    // of the text back so that the offsets before it hold.
    QMap<int, const StarExpansion *> byOffset;
    // Two expansions with the same offset leave one entry, the later one in the list.
    for (const StarExpansion &s : stars)
        byOffset.insert(s.offset, &s);
    QString written = text;
    bool changed = false;
    // The map is ordered by offset, so stepping back from its end meets the last * first. A
    // replacement changes only what follows it, and offsets taken from the original text stay
    // right for the entries still to come.
    for (auto it = byOffset.constEnd(); it != byOffset.constBegin();) {
        --it;
        const StarExpansion &star = **it;
        // The recorded offset has to be the start of a token. When it is not, the text and the
        // translation do not agree, and the whole rewriting is given up instead of replacing at a
        // guessed place.
        const auto first = std::find_if(tokens.begin(), tokens.end(),
                                        [&](const sql::Token &t) { return t.offset == star.offset; });
        if (first == tokens.end())
            return {};
        // t.* or schema.t.*: the qualifier's tokens, then the *
        auto last = first;
        // Four steps are the longest way to the *: in schema.t.* it is the fifth token, after
        // schema, a dot, t and another dot. In t.* two steps are enough, and a bare * needs none.
        for (int i = 0; i < 4 && last != tokens.end() && !isStar(*last); ++i)
            ++last;
        // An unqualified expansion must have its * right at the offset. If tokens had to be
        // skipped to find one, it is some other *, and nothing is rewritten.
        if (last == tokens.end() || !isStar(*last) || (!star.qualified && last != first))
            return {};
        // The prefix is cut from the text up to the *, so it already contains the dot, and a
        // quoted or schema-qualified name stays as it was typed.
        const QString prefix = text.mid(first->offset, last->offset - first->offset);
        QStringList columns;
        for (qsizetype k = 0; k < star.names.size(); ++k) {
            const QString &name = star.names.at(k);
            // An empty keep set means no restriction, not that no column may stay.
            if (!keep.isEmpty() && !keep.contains(name))
                continue;
            // Under a qualified * the columns share the prefix, which ends in its dot. Under a
            // bare * each column may have a qualifier of its own, as in a join, and the dot is
            // added here; where the list has none for a column, its name stands alone.
            const QString &qualifier = star.qualified ? prefix : star.qualifiers.value(k);
            columns << (star.qualified || qualifier.isEmpty() ? qualifier : qualifier + QLatin1Char('.')) +
                           sqlIdent(name);
        }
        // If keep leaves no column, the * stays in the text, since an empty select list could not
        // be parsed.
        if (columns.isEmpty())
            continue;
        // In SELECT t.* FROM t the qualifier starts at 7 and the * is at 9, so 9 + 1 - 7 = 3
        // characters are replaced by t."A",t."B".
        written.replace(first->offset, last->offset + 1 - first->offset, columns.join(u','));
        changed = true;
    }
    return changed ? written : QString();
}

} // namespace

// Translates a view's query and (re)makes its SQLite view, columns and dependencies.
// Throws the translation's error; the catalog is unchanged then.
void exec::objects::compileView(ExecContext &ctx, qint64 id, const QString &text,
                                const QStringList &columnNames, const QSet<QString> &starColumns)
{
    // The language passed here is used again for the second parse below. A view's text has to be a
    // query; any other kind of statement is refused with 928 before the catalog is touched.
    const ast::StatementPtr parsed = parseStatement(text, ctx.language());
    if (parsed->kind != StatementKind::Select)
        ctx.fail(928);
    // The query is the owner's: its names resolve in the owner's schema, with the owner's rights.
    const auto view = catalog::objectById(ctx.db(), id);
    // The object row has to exist before a view is compiled, which is why executeCreateView adds
    // it first. The row also supplies the owner whose rights the query runs with.
    if (!view)
        ctx.fail(942);
    // A view its own query reaches again while it compiles reads itself.
    const NameWalk::Visit visit(ctx.viewCompiling().path, id);
    if (visit.step() == NameWalk::Step::Loop)
        ctx.fail(1731);
    // A chain of views nested too deeply gives 36 and not the error of a loop. revalidateView lets
    // that code through unchanged instead of turning it into an error of one particular view.
    if (visit.step() == NameWalk::Step::TooDeep)
        ctx.fail(36, {QString::number(kRecursiveLevelBound)});
    // A view that is not VALID has no VALID dependents, and whatever its query names that is not
    // VALID compiles inside this compile, where the path above meets the view again: only a
    // VALID view that something is built on needs the walk over the dependencies below.
    const bool dependedOn =
        view->status == QLatin1String("VALID") &&
        !sqlScalar(ctx.db(), QStringLiteral("SELECT 1 FROM \"q$dependencies\" WHERE ref_obj_id = ?1 LIMIT 1"),
                   {id})
             .isNull();
    ctx.runAs(view->owner, ExecContext::Rights::ViewOwner, [&] {
        Translation t = translate(*parsed, ctx.resolver());
        // The view keeps its query with its * written out, and compiles from that from here on.
        QString writtenText;
        // A query with bind parameters is refused further down anyway, so its * is not written
        // out. starColumns is empty for a new view, which lets each * stand for the columns the
        // translation found.
        if (!t.stars.isEmpty() && t.parameterNames.isEmpty()) {
            writtenText = textWithStarsWritten(text, t.stars, starColumns);
            if (!writtenText.isEmpty()) {
                try {
                    // The rewritten text is translated again so that the stored SQL, the columns
                    // and the dependencies come from the very text the catalog will hold. If that
                    // fails, the original is translated once more and writtenText is emptied, so
                    // the update near the end leaves q$views alone.
                    t = translate(*parseStatement(writtenText, ctx.language()), ctx.resolver());
                } catch (const OraException &) {
                    // a form the writing out does not follow: the view keeps its text as written
                    writtenText.clear();
                    t = translate(*parsed, ctx.resolver());
                }
            }
        }
        // These two checks look at the final translation, whichever text it came from. A stored
        // query has nobody to supply its parameters, and one that draws sequence values is refused
        // with 2287.
        if (!t.parameterNames.isEmpty())
            ctx.fail(1027);
        if (t.usesSequences)
            ctx.fail(2287);
        // A view that reads itself through other views is refused, as its query would never end.
        {
            // The walk starts from the tables and views the new query reads directly and follows
            // the dependencies recorded for them. If A is replaced by a query on B, and B is
            // recorded as reading A, then B is taken first, its row leads to the id of A, and the
            // view is refused with 1731.
            QList<qint64> pending;
            for (const TableRef &r : t.tables)
                pending.append(r.objectId);
            QSet<qint64> seen;
            SqlQuery deps(ctx.db(),
                          QStringLiteral("SELECT ref_obj_id FROM \"q$dependencies\" WHERE obj_id = ?1"));
            while (!pending.isEmpty()) {
                const qint64 next = pending.takeLast();
                // The comparison comes before the skip below, so a query that names the view
                // itself is caught even when nothing depends on the view and the rest of the walk
                // is left out.
                if (next == id)
                    ctx.fail(1731);
                // An object already seen is not expanded again, which ends the walk when several
                // views share a table or other objects form a loop. Ids of zero or less are not
                // looked up.
                if (next <= 0 || seen.contains(next) || !dependedOn)
                    continue;
                seen.insert(next);
                // One prepared statement serves the whole walk. It has to be reset before each new
                // binding; its rows are read to the end before the next object is taken.
                deps.reset();
                deps.bind(1, next);
                while (deps.next())
                    pending.append(deps.integer(0));
            }
        }
        QList<ColumnInfo> columns = t.columns;
        // The names of the column list take the place of the query's own and have to match them in
        // number. For an object view the names come from objectViewColumns, so the query needs one
        // column for each attribute.
        if (!columnNames.isEmpty()) {
            if (columnNames.size() != columns.size())
                ctx.fail(1730);
            for (int i = 0; i < columns.size(); ++i)
                columns[i].name = columnNames.at(i);
        }
        QSet<QString> seen;
        // The names are compared after the column list was applied. A query that selects two
        // columns called ID is accepted when the list calls them A and B, and refused with 957
        // without one.
        for (const ColumnInfo &c : columns) {
            if (seen.contains(c.name))
                ctx.fail(957);
            seen.insert(c.name);
        }
        // SQLite compares column names without regard to case, so "Ab" and "AB" cannot both be
        // columns of one SQLite view although they are different names here. executeCreateView
        // does not let FORCE cover this error.
        if (caseOnlyDuplicateColumn(columns) >= 0)
            throwCaseOnlyDuplicateColumn(ctx.language());
        QStringList names;
        for (const ColumnInfo &c : columns)
            names.append(sqlIdent(c.name));
        // The column names are written in front of the translated query, as in ("A", "B") AS
        // SELECT ..., so the names in SQLite are those recorded in q$columns and do not depend on
        // how SQLite would name an expression.
        catalog::storeViewQuery(ctx.db(), id, viewStorage(id),
                                QStringLiteral("(") + names.join(QStringLiteral(", ")) +
                                    QStringLiteral(") AS ") + t.sql);
        // The old rows go first: a view made again with fewer columns would otherwise keep the
        // surplus ones, and recompileView reads this table to learn what a * stood for.
        SqlQuery del(ctx.db(), QStringLiteral("DELETE FROM \"q$columns\" WHERE obj_id = ?1"));
        del.bind(1, id).run();
        SqlQuery insert(
            ctx.db(),
            QStringLiteral("INSERT INTO \"q$columns\"(obj_id, column_id, name, type_name, ora_type, "
                           "data_length, char_length, data_precision, data_scale, nullable) VALUES "
                           "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)"));
        for (int i = 0; i < columns.size(); ++i) {
            const ColumnInfo &c = columns.at(i);
            insert.reset();
            insert.bind(1, id).bind(2, i + 1).bind(3, c.name).bind(4, c.typeName).bind(5, int(c.type));
            insert.bind(6, c.dataLength).bind(7, c.charLength);
            // A negative precision means that none is known and is stored as NULL. The scale
            // cannot be tested that way, since a scale may itself be negative, so hasScale
            // decides.
            insert.bind(8, c.precision < 0 ? QVariant() : QVariant(c.precision));
            insert.bind(9, c.hasScale() ? QVariant(c.scale) : QVariant());
            insert.bind(10, c.nullable ? QStringLiteral("Y") : QStringLiteral("N"));
            insert.run();
        }
        // The routines the query calls are recorded beside the tables it reads, so a change to
        // either can be traced to the view.
        recordDependencies(ctx, id, t.tables + t.routines);
        // From here on recompileView reads the rewritten text. When it is empty, the text that is
        // already in the row stays.
        if (!writtenText.isEmpty()) {
            SqlQuery keepText(ctx.db(), QStringLiteral("UPDATE \"q$views\" SET text = ?2 WHERE obj_id = ?1"));
            keepText.bind(1, id).bind(2, writtenText).run();
        }
        // Those the owner granted the view to never reach through it what the owner may not
        // pass on, whatever changed below it since the grant.
        accounts::requireGrantOptionsOfGrants(ctx, *view);
        // The status is changed last. If a step above throws, these lines are not reached and the
        // view is not marked VALID by a compile that did not finish.
        SqlQuery status(ctx.db(),
                        QStringLiteral("UPDATE \"q$objects\" SET status = 'VALID' WHERE obj_id = ?1"));
        status.bind(1, id).run();
        SqlQuery errors(ctx.db(), QStringLiteral("DELETE FROM \"q$errors\" WHERE obj_id = ?1"));
        errors.bind(1, id).run();
    });
}

namespace {

// The error a view's compile ended with, as USER_ERRORS lists it until the view compiles.
void recordViewError(exec::ExecContext &ctx, qint64 id, const OraError &error)
{
    // The former error is removed first, so a view has one row here at most, with sequence 1.
    SqlQuery del(ctx.db(), QStringLiteral("DELETE FROM \"q$errors\" WHERE obj_id = ?1"));
    del.bind(1, id).run();
    SqlQuery q(ctx.db(),
               QStringLiteral("INSERT INTO \"q$errors\"(obj_id, sequence, line, position, text, attribute, "
                              "message_number) VALUES (?1, 1, 0, 0, ?2, 'ERROR', 0)"));
    // A message may consist of several lines joined by newlines; the first one is kept.
    q.bind(1, id).bind(2, error.message.section(u'\n', 0, 0)).run();
}

} // namespace

// The rows in q$objects and q$views are written before the query is compiled, because compileView
// looks the view up by its id and updates both. An error in the query therefore comes after these
// writes: without FORCE it is thrown on, with FORCE the rows stay and the view is marked INVALID.
// The constraint of WITH READ ONLY or WITH CHECK OPTION is added at the end in either case.
void exec::objects::executeCreateView(ExecContext &ctx, const ast::CreateViewStatement &s)
{
    const QString owner = ctx.schemaOf(s.name);
    const QString name = s.name.last().text;
    ctx.requireCreateIn(owner, QStringLiteral("CREATE VIEW"), QStringLiteral("CREATE ANY VIEW"), s.offset);
    // OR REPLACE applies to a view only. A table or any other object that this lookup finds under
    // the name is refused with 955, even with OR REPLACE.
    const auto existing = catalog::findObject(ctx.db(), owner, name);
    if (existing && !(s.orReplace && existing->type == QLatin1String("VIEW")))
        ctx.fail(955, {}, s.name.offset);
    QStringList columnNames;
    for (const ast::Name &n : s.columns)
        columnNames.append(n.text);
    // For a view OF a type the attribute names take the place of a column list.
    if (!s.objectType.parts.empty())
        columnNames = objectViewColumns(ctx, s);
    qint64 id = 0;
    if (existing) {
        // A replaced view keeps its id, so privileges and dependencies, which are stored by object
        // id, still refer to it. Its definition row and its constraints of the kinds O and V, the
        // two this method writes, are removed and made anew.
        id = existing->id;
        const QString ids = QString::number(id);
        sqlExec(ctx.db(), QStringLiteral("DELETE FROM \"q$views\" WHERE obj_id = ") + ids +
                              QStringLiteral("; DELETE FROM \"q$constraints\" WHERE table_id = ") + ids +
                              QStringLiteral(" AND type IN ('O', 'V')"));
        catalog::touchObject(ctx.db(), id);
    } else {
        id = catalog::addObject(ctx.db(), owner, name, QStringLiteral("VIEW"), QStringLiteral("V"), 1);
    }
    SqlQuery v(ctx.db(),
               QStringLiteral("INSERT INTO \"q$views\"(obj_id, text, read_only, check_option, option_text) "
                              "VALUES (?1, ?2, ?3, ?4, ?5)"));
    // This is the query as typed. compileView replaces it later when it has written out a *.
    v.bind(1, id).bind(2, s.queryText).bind(3, s.readOnly ? QStringLiteral("Y") : QStringLiteral("N"));
    v.bind(4, s.checkOption ? QStringLiteral("Y") : QStringLiteral("N"));
    v.bind(5, s.optionText.isEmpty() ? QVariant() : QVariant(s.optionText)).run();
    // The column list is kept for recompiling.
    {
        // The names are joined with newlines, and recompileView splits them in the same way, so
        // the two have to change together. NULL stands for no list, which means that the view
        // takes the names of its query.
        SqlQuery names(ctx.db(),
                       QStringLiteral("UPDATE \"q$views\" SET column_names = ?2 WHERE obj_id = ?1"));
        names.bind(1, id)
            .bind(2, columnNames.isEmpty() ? QVariant() : QVariant(columnNames.join(u'\n')))
            .run();
    }
    try {
        compileView(ctx, id, s.queryText, columnNames);
    } catch (OraException &e) {
        if (!s.force || dynamic_cast<const CaseOnlyDuplicateColumn *>(&e)) {
            // The compile counts offsets from the start of the query, but the user sees the whole
            // statement. In CREATE VIEW v AS SELECT ... the query begins at 17, so an error at 7
            // is reported at 24. An error without a position, given as a negative offset, is left
            // as it is.
            if (e.error().offset >= 0 && s.query)
                e.setOffset(e.error().offset + int(s.text.indexOf(s.queryText)));
            throw;
        }
        // FORCE: the view exists without a valid query until the objects it names do.
        recordViewError(ctx, id, e.error());
        // A replaced view may still have the SQLite view and columns of its former query. Both go,
        // so the view does not keep answering with a definition that the catalog no longer has.
        catalog::dropViewStorage(ctx.db(), id, viewStorage(id));
        SqlQuery del(ctx.db(), QStringLiteral("DELETE FROM \"q$columns\" WHERE obj_id = ?1"));
        del.bind(1, id).run();
        SqlQuery status(ctx.db(),
                        QStringLiteral("UPDATE \"q$objects\" SET status = 'INVALID' WHERE obj_id = ?1"));
        status.bind(1, id).run();
        ctx.warn(24344);
    }
    // One row is written for either clause, with type O for read only and V for the check option;
    // read only decides when both are set. A view that FORCE left INVALID gets its constraint as
    // well.
    if (s.readOnly || s.checkOption) {
        // A constraint without a name gets a system name and is marked GENERATED NAME. The name
        // has to be free in the schema of the view, or the statement fails with 2264.
        const QString constraint =
            s.constraintName.isEmpty() ? tables::systemConstraintName(ctx) : s.constraintName.text;
        if (catalog::findConstraint(ctx.db(), owner, constraint))
            ctx.fail(2264, {}, s.constraintName.offset);
        SqlQuery c(ctx.db(),
                   QStringLiteral("INSERT INTO \"q$constraints\"(owner, name, table_id, type, columns, "
                                  "status, validated, generated, last_change) VALUES (?1, ?2, ?3, ?4, '', "
                                  "'ENABLED', 'NOT VALIDATED', ?5, ?6)"));
        c.bind(1, owner).bind(2, constraint).bind(3, id);
        c.bind(4, s.readOnly ? QStringLiteral("O") : QStringLiteral("V"));
        c.bind(5,
               s.constraintName.isEmpty() ? QStringLiteral("GENERATED NAME") : QStringLiteral("USER NAME"));
        c.bind(6, catalog::nowText()).run();
    }
}

namespace {

// Compiles a view again from the text the catalog keeps; the catalog is as it was when it fails.
void recompileView(exec::ExecContext &ctx, qint64 id)
{
    // Works inside a savepoint, so a failed compile leaves the definition, columns and
    // dependencies as they were. The error itself is written after the rollback and therefore
    // stays. The exception goes on to the caller, which decides what the user sees.
    SqlQuery q(ctx.db(), QStringLiteral("SELECT text, column_names FROM \"q$views\" WHERE obj_id = ?1"));
    q.bind(1, id);
    if (!q.next())
        ctx.fail(942);
    const QString text = q.text(0);
    // The counterpart of the join in executeCreateView. NULL gives an empty list, so the columns
    // take the names of the query.
    const QStringList columnNames = q.isNull(1) ? QStringList() : q.text(1).split(u'\n', Qt::SkipEmptyParts);
    // Text and names have been copied out, so the read is ended here, before the savepoint is
    // opened and the compile starts to write.
    q.reset();
    // A view an earlier release kept with its * as written (this one writes it out when the view
    // compiles): the * stands for the columns the view had when it last compiled, and the view
    // keeps its shape from here on as it would have had it been made by this release.
    QSet<QString> starColumns;
    // This is a cheap first test, and a multiplication passes it as well; the names matter only
    // when the translation reports a * in a select list. A view that FORCE created and that has
    // not compiled yet has no columns, so the set stays empty and a * stands for whatever its
    // table has.
    if (text.contains(u'*')) {
        SqlQuery had(ctx.db(), QStringLiteral("SELECT name FROM \"q$columns\" WHERE obj_id = ?1"));
        had.bind(1, id);
        while (had.next())
            starColumns.insert(had.text(0));
    }
    // One compile can lead into another, so this savepoint may be opened while an outer one of the
    // same name is open. SQLite allows that and lets ROLLBACK TO and RELEASE act on the latest.
    sqlExec(ctx.db(), QStringLiteral("SAVEPOINT \"q$revalidate\""));
    try {
        exec::objects::compileView(ctx, id, text, columnNames, starColumns);
    } catch (const OraException &e) {
        char *error = nullptr;
        // The results of this call and of the RELEASE below are not looked at, so a problem while
        // undoing does not take the place of the compile error, which is thrown at the end.
        sqlite3_exec(ctx.db(), "ROLLBACK TO \"q$revalidate\"", nullptr, nullptr, &error);
        sqlite3_free(error);
        try {
            // This stands between the rollback and the release on purpose: written before the
            // rollback, the error row would be undone with the rest of the compile.
            recordViewError(ctx, id, e.error());
        } catch (const OraException &) {
            // another session holds the catalog: the error shows at a later compile
        }
        error = nullptr;
        // ROLLBACK TO undoes the changes but leaves the savepoint open, so it still has to be
        // released.
        sqlite3_exec(ctx.db(), "RELEASE \"q$revalidate\"", nullptr, nullptr, &error);
        sqlite3_free(error);
        throw;
    }
    sqlExec(ctx.db(), QStringLiteral("RELEASE \"q$revalidate\""));
}

// The views and synonyms below a view that are not VALID, those a view reads before it: each
// compiles once, after what it reads, so that a chain of views compiles in one pass without
// recursion (a view's compile would otherwise compile the view under it inside its own).
QList<qint64> invalidViewsBelow(sqlite3 *db, qint64 viewId)
{
    // Walks the dependencies depth first with a stack of its own and lists an object when nothing
    // is left below it. If v reads a and a reads b, both not VALID, the stack grows to v, a, b and
    // the list comes out as b, a. Only objects that are not VALID are followed, so what lies under
    // a VALID view is not looked at.
    SqlQuery refs(db,
                  QStringLiteral("SELECT d.ref_obj_id, o.type FROM \"q$dependencies\" d JOIN \"q$objects\" o "
                                 "ON o.obj_id = d.ref_obj_id WHERE d.obj_id = ?1 AND o.type IN ('VIEW', "
                                 "'SYNONYM') AND o.status <> 'VALID'"));
    // An object on the current path, with the objects below it that are still to be visited. The
    // pair holds the id and whether it is a view.
    struct Frame
    {
        qint64 id;
        bool isView;
        QList<std::pair<qint64, bool>> below;
    };
    // The rows are read to the end before the frame is returned, so the one prepared statement can
    // be used for the next object.
    auto frame = [&](qint64 id, bool isView) {
        Frame f{id, isView, {}};
        refs.reset();
        refs.bind(1, id);
        while (refs.next())
            f.below.append({refs.integer(0), refs.text(1) == QLatin1String("VIEW")});
        return f;
    };
    QList<qint64> order;
    QSet<qint64> seen{viewId};
    std::vector<Frame> stack{frame(viewId, true)};
    while (!stack.empty()) {
        // The reference holds only until the push_back at the end of the loop, which may move the
        // frames. The next entry is therefore copied out of it first, and the reference is taken
        // anew in each round.
        Frame &top = stack.back();
        if (top.below.isEmpty()) {
            // Synonyms are walked through to reach the views behind them but are not listed, as
            // there is nothing to compile for them. The starting view is left out because
            // revalidateView compiles it itself, after the list.
            if (top.isView && top.id != viewId)
                order.append(top.id);
            stack.pop_back();
            continue;
        }
        const auto [id, isView] = top.below.takeLast();
        if (seen.contains(id))
            continue; // met before, or a loop the view's compile answers
        seen.insert(id);
        stack.push_back(frame(id, isView));
    }
    return order;
}

} // namespace

// The outermost call starts a pass: it compiles the views below, deepest first, and then the view
// asked for. A call made while a pass is running compiles just its own view, since starting
// another pass would bring back the recursion that the pass avoids. Both kinds share passRunning
// and failed through the context.
void exec::objects::revalidateView(ExecContext &ctx, const catalog::ObjectRow &view, int offset)
{
    exec::ViewCompiling &compiling = ctx.viewCompiling();
    // What went wrong stays in q$errors; the user is told that this view has errors, at the place
    // where the statement names it.
    auto hasErrors = [&] {
        ctx.fail(4063, {QStringLiteral("view ") + messageName(view.owner, view.name)}, offset);
    };
    // A view that has failed once in this pass is answered from the failed set, so several views
    // built on a broken one do not each compile it again.
    if (compiling.passRunning) {
        // Named by a view compiling in the pass, through a name its dependencies did not record.
        if (compiling.failed.contains(view.id))
            hasErrors();
        try {
            recompileView(ctx, view.id);
        } catch (const OraException &e) {
            // Remembered before the exception goes on, so later views of the same pass find it.
            // Error 36 is passed on as it is, because it speaks of the depth of nesting and not of
            // a fault in this view.
            compiling.failed.insert(view.id);
            if (e.code() == 36)
                throw;
            hasErrors();
        }
        return;
    }
    compiling.passRunning = true;
    // The destructor runs on a normal return and on an exception alike. If passRunning stayed set,
    // later calls would take themselves for nested ones and skip the views below. Emptying failed
    // gives a broken view another try at its next use.
    struct PassEnd
    {
        exec::ViewCompiling &c;
        ~PassEnd()
        {
            c.passRunning = false;
            c.failed.clear();
        }
    } passEnd{compiling};
    for (const qint64 id : invalidViewsBelow(ctx.db(), view.id)) {
        // The list was made before the pass compiled anything. A view in it may meanwhile have
        // failed inside the compile of another one.
        if (compiling.failed.contains(id))
            continue;
        // The status is read again for the same reason: the compile of another view may already
        // have made this one VALID, and it may also be gone.
        const auto below = catalog::objectById(ctx.db(), id);
        if (!below || below->status == QLatin1String("VALID"))
            continue;
        try {
            recompileView(ctx, id);
        } catch (const OraException &e) {
            // The view above answers for it when it reads it.
            compiling.failed.insert(id);
            // Other errors end here and the pass goes on, since the view asked for may compile all
            // the same, for instance when its new query no longer reads the broken one.
            if (e.code() == 36)
                throw;
        }
    }
    try {
        // The view itself comes last, when the views below it have had their turn. Its own error
        // has been recorded by recompileView, and what the caller gets is 4063 with the name of
        // this view.
        recompileView(ctx, view.id);
    } catch (const OraException &e) {
        if (e.code() == 36)
            throw;
        hasErrors();
    }
}

// ---------------------------------------------------------------- synonyms

void exec::objects::executeCreateSynonym(ExecContext &ctx, const ast::CreateSynonymStatement &s)
{
    // A public synonym belongs to the owner PUBLIC, whatever schema the session works in, and
    // needs a privilege of its own instead of the right to create in a schema.
    const QString owner = s.isPublic ? QStringLiteral("PUBLIC") : ctx.schemaOf(s.name);
    const QString name = s.name.last().text;
    if (s.isPublic)
        ctx.requirePrivilege(QStringLiteral("CREATE PUBLIC SYNONYM"), s.offset);
    else
        ctx.requireCreateIn(owner, QStringLiteral("CREATE SYNONYM"), QStringLiteral("CREATE ANY SYNONYM"),
                            s.offset);
    // Only a synonym can be replaced by a synonym. It keeps its id, and it is set VALID again
    // because an earlier change to its former target may have left it INVALID.
    const auto existing = catalog::findObject(ctx.db(), owner, name);
    qint64 id = 0;
    if (existing) {
        if (!(s.orReplace && existing->type == QLatin1String("SYNONYM")))
            ctx.fail(955, {}, s.name.offset);
        id = existing->id;
        catalog::touchObject(ctx.db(), id);
        SqlQuery valid(ctx.db(),
                       QStringLiteral("UPDATE \"q$objects\" SET status = 'VALID' WHERE obj_id = ?1"));
        valid.bind(1, id).run();
    } else {
        id = catalog::addObject(ctx.db(), owner, name, QStringLiteral("SYNONYM"), QString(), 1);
    }
    const bool remote = !s.target.dblink.isEmpty();
    // A local target without a schema is taken from the current schema and stored with that owner,
    // so the synonym does not change its meaning with the session that uses it. For a target
    // behind a database link the owner is left open and stored as NULL.
    const QString targetOwner =
        s.target.hasSchema() ? s.target.parts.front().text : (remote ? QString() : ctx.schema());
    const QString targetName = s.target.last().text;
    // Only the direct case is refused here, a synonym whose target is its own owner and name.
    // Behind a database link the same name is another object, so that is allowed.
    if (targetOwner == owner && targetName == name && !remote)
        ctx.fail(1471, {}, s.target.offset);
    SqlQuery q(ctx.db(),
               QStringLiteral("INSERT OR REPLACE INTO \"q$synonyms\"(obj_id, table_owner, table_name, "
                              "db_link) VALUES (?1, ?2, ?3, ?4)"));
    q.bind(1, id).bind(2, targetOwner.isEmpty() ? QVariant() : QVariant(targetOwner)).bind(3, targetName);
    q.bind(4, remote ? QVariant(s.target.dblink.text) : QVariant()).run();
    // The target does not have to exist. In that case, and for a target behind a link, the synonym
    // is stored without a dependency; for a local one revalidateSynonym records it once the target
    // is there.
    QList<TableRef> refs;
    if (!remote) {
        if (const auto target = catalog::findObject(ctx.db(), targetOwner, targetName))
            refs.append(referenceTo(*target));
    }
    recordDependencies(ctx, id, refs);
}

// A synonym left INVALID becomes valid again once its target exists.
void exec::objects::revalidateSynonym(ExecContext &ctx, const catalog::ObjectRow &synonym)
{
    // Returns quietly when nothing can be done: the row is missing, the target lies behind a
    // database link and cannot be looked up here, or the target is still absent. The status then
    // stays as it was, and the caller gets no error from this method.
    SqlQuery q(
        ctx.db(),
        QStringLiteral("SELECT table_owner, table_name, db_link FROM \"q$synonyms\" WHERE obj_id = ?1"));
    q.bind(1, synonym.id);
    if (!q.next() || !q.isNull(2))
        return;
    const auto target = catalog::findObject(ctx.db(), q.text(0), q.text(1));
    // The read is ended before the writes below start; the lookup above has already used its
    // texts.
    q.reset();
    if (!target)
        return;
    try {
        // The dependency is recorded before the status changes, so if recording it fails the
        // synonym is not marked VALID without it.
        recordDependencies(ctx, synonym.id, {referenceTo(*target)});
        SqlQuery status(ctx.db(),
                        QStringLiteral("UPDATE \"q$objects\" SET status = 'VALID' WHERE obj_id = ?1"));
        status.bind(1, synonym.id).run();
    } catch (const OraException &) {
        // another session holds the catalog: the status waits for a later use
    }
}

// ---------------------------------------------------------------- clusters

namespace {

// The type is part of the condition, so another kind of object with the same owner and name is not
// returned as a cluster. The result is empty when there is none, and each caller chooses its own
// error for that.
std::optional<catalog::ObjectRow> findCluster(sqlite3 *db, const QString &owner, const QString &name)
{
    const QVariant id =
        sqlScalar(db,
                  QStringLiteral("SELECT obj_id FROM \"q$objects\" WHERE owner = ?1 AND name = ?2 "
                                 "AND type = 'CLUSTER'"),
                  {owner, name});
    if (id.isNull())
        return std::nullopt;
    return catalog::objectById(db, id.toLongLong());
}

} // namespace

// The checks on rights, owner, name, tablespace and key columns come before the first insert. The
// cluster is then stored in three places under one id: the object row, its settings in q$clusters
// and its key columns in q$columns, where createClusterIndex and placeTableInCluster read them.
void exec::objects::createCluster(ExecContext &ctx, const ast::ObjectDdlStatement &s)
{
    const QString owner = ctx.schemaOf(s.name);
    const QString name = s.name.last().text;
    ctx.requireCreateIn(owner, QStringLiteral("CREATE CLUSTER"), QStringLiteral("CREATE ANY CLUSTER"),
                        s.offset);
    // The owner has to be known before its default tablespace is read below, where the result of
    // findUser is used without another test.
    if (!catalog::findUser(ctx.db(), owner))
        ctx.fail(1918, {owner}, s.name.offset);
    tables::checkNameFree(ctx, owner, name, s.name.offset);
    if (findCluster(ctx.db(), owner, name))
        ctx.fail(955, {}, s.name.offset);
    QString tablespace = s.tablespace.text;
    if (tablespace.isEmpty())
        tablespace = catalog::findUser(ctx.db(), owner)->defaultTablespace;
    // A default tablespace is checked like one that was named, so a user whose default no longer
    // exists gets 959.
    if (sqlScalar(ctx.db(), QStringLiteral("SELECT 1 FROM \"q$tablespaces\" WHERE name = ?1"), {tablespace})
            .isNull())
        ctx.fail(959, {tablespace}, s.offset);
    QSet<QString> seen;
    for (const ast::ColumnDef &c : s.columns) {
        if (seen.contains(c.name.text))
            ctx.fail(957, {}, c.offset);
        seen.insert(c.name.text);
    }
    const qint64 id = catalog::addObject(ctx.db(), owner, name, QStringLiteral("CLUSTER"), QString(), 5);
    SqlQuery q(ctx.db(),
               QStringLiteral("INSERT INTO \"q$clusters\"(obj_id, cluster_type, key_size, hashkeys, "
                              "hash_expression, tablespace, single_table) VALUES (?1, ?2, ?3, ?4, ?5, ?6, "
                              "?7)"));
    q.bind(1, id).bind(2, s.hash ? QStringLiteral("HASH") : QStringLiteral("INDEX"));
    // NULL records that no SIZE was given. For a hash cluster HASHKEYS is rounded up to a prime,
    // so 100 is stored as 101; an index cluster stores 0.
    q.bind(3, s.size.isEmpty() ? QVariant() : QVariant(s.size.toLongLong()));
    q.bind(4, s.hash ? nextPrime(s.hashKeys.toLongLong()) : 0);
    q.bind(5, s.hashExpression.isEmpty() ? QVariant() : QVariant(s.hashExpression));
    q.bind(6, tablespace).bind(7, s.singleTable ? QStringLiteral("Y") : QStringLiteral("N")).run();
    // The key columns are the cluster's own columns (DBA_TAB_COLUMNS lists them under its name).
    SqlQuery insert(ctx.db(),
                    QStringLiteral("INSERT INTO \"q$columns\"(obj_id, column_id, name, type_name, ora_type, "
                                   "data_length, char_length, data_precision, data_scale, nullable, "
                                   "char_used) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, 'Y', ?10)"));
    int position = 0;
    // The positions count from 1 in the order of the statement. That order matters later, as
    // placeTableInCluster pairs the columns of a table with these keys by position.
    for (const ast::ColumnDef &c : s.columns) {
        const ColumnInfo info = columnInfoFor(ctx, c.type);
        insert.reset();
        insert.bind(1, id).bind(2, ++position).bind(3, c.name.text).bind(4, info.typeName);
        insert.bind(5, int(info.type)).bind(6, info.dataLength).bind(7, info.charLength);
        insert.bind(8, info.precision < 0 ? QVariant() : QVariant(info.precision));
        insert.bind(9, info.hasScale() ? QVariant(info.scale) : QVariant());
        insert.bind(10, charSemanticsOf(ctx, c.type) ? QStringLiteral("C") : QStringLiteral("B"));
        insert.run();
    }
}

// SIZE is the one setting that is changed here; without it the statement just touches the object.
// The cluster is looked up before the privilege is checked, so a missing one gives 943 to anybody.
void exec::objects::alterCluster(ExecContext &ctx, const ast::ObjectDdlStatement &s)
{
    const QString owner = ctx.schemaOf(s.name);
    const auto cluster = findCluster(ctx.db(), owner, s.name.last().text);
    if (!cluster)
        ctx.fail(943, {}, s.name.offset);
    if (owner != ctx.user())
        ctx.requirePrivilege(QStringLiteral("ALTER ANY CLUSTER"), s.offset);
    if (!s.size.isEmpty()) {
        SqlQuery q(ctx.db(), QStringLiteral("UPDATE \"q$clusters\" SET key_size = ?2 WHERE obj_id = ?1"));
        q.bind(1, cluster->id).bind(2, s.size.toLongLong()).run();
    }
    catalog::touchObject(ctx.db(), cluster->id);
}

// Returns true when it has dropped the object and false when the kind is none of the three handled
// here, which leaves the statement to the caller. A failed check throws, so false does not mean
// that something was missing.
bool exec::objects::dropOtherObject(ExecContext &ctx, const ast::DropStatement &s)
{
    const QString type = s.objectType;
    if (type == QLatin1String("DATABASE LINK")) {
        const QString name = s.name.last().text;
        // Without PUBLIC the link is looked for under the session's own user; this statement does
        // not reach a private link of another user.
        const QString owner = s.isPublic ? QStringLiteral("PUBLIC") : ctx.user();
        if (s.isPublic)
            ctx.requirePrivilege(QStringLiteral("DROP PUBLIC DATABASE LINK"), s.offset);
        if (sqlScalar(ctx.db(), QStringLiteral("SELECT 1 FROM \"q$db_links\" WHERE owner = ?1 AND name = ?2"),
                      {owner, name})
                .isNull())
            ctx.fail(2024, {}, s.name.offset);
        SqlQuery q(ctx.db(), QStringLiteral("DELETE FROM \"q$db_links\" WHERE owner = ?1 AND name = ?2"));
        q.bind(1, owner).bind(2, name).run();
        ctx.forgetDatabaseLink(name);
        return true;
    }
    if (type == QLatin1String("CLUSTER")) {
        const QString owner = ctx.schemaOf(s.name);
        const auto cluster = findCluster(ctx.db(), owner, s.name.last().text);
        if (!cluster)
            ctx.fail(943, {}, s.name.offset);
        if (owner != ctx.user())
            ctx.requirePrivilege(QStringLiteral("DROP ANY CLUSTER"), s.offset);
        // The ids are collected first and the block ends the read, so the query is no longer open
        // over q$cluster_tables when the tables are dropped.
        QList<qint64> tables;
        {
            SqlQuery q(ctx.db(),
                       QStringLiteral("SELECT DISTINCT table_id FROM \"q$cluster_tables\" WHERE cluster_id = "
                                      "?1 ORDER BY table_id"));
            q.bind(1, cluster->id);
            while (q.next())
                tables.append(q.integer(0));
        }
        // A cluster that still holds tables is dropped only with INCLUDING TABLES, and this is
        // decided before the first table goes.
        if (!tables.isEmpty() && !s.includingTables)
            ctx.fail(951, {}, s.name.offset);
        for (qint64 t : std::as_const(tables))
            if (const auto table = catalog::objectById(ctx.db(), t))
                tables::dropTableObject(ctx, *table, s.cascade);
        const QString id = QString::number(cluster->id);
        // The order of the deletes matters: the object rows of the indexes are found through
        // q$indexes, so they have to go before the rows of q$indexes do. The object row of the
        // cluster itself is the last.
        sqlExec(ctx.db(),
                QStringLiteral("DELETE FROM \"q$objects\" WHERE obj_id IN (SELECT obj_id FROM \"q$indexes\" "
                               "WHERE table_id = ") +
                    id + QStringLiteral("); DELETE FROM \"q$indexes\" WHERE table_id = ") + id +
                    QStringLiteral("; DELETE FROM \"q$columns\" WHERE obj_id = ") + id +
                    QStringLiteral("; DELETE FROM \"q$objprivs\" WHERE obj_id = ") + id +
                    QStringLiteral("; DELETE FROM \"q$objects\" WHERE obj_id = ") + id);
        return true;
    }
    if (type == QLatin1String("TYPE")) {
        const QString owner = ctx.schemaOf(s.name);
        const auto object = catalog::findObject(ctx.db(), owner, s.name.last().text);
        if (!object || object->type != QLatin1String("TYPE"))
            ctx.fail(4043, {s.name.last().text}, s.name.offset);
        if (owner != ctx.user())
            ctx.requireAnyPrivilegeOn(owner, QStringLiteral("DROP ANY TYPE"), s.offset);
        // Without FORCE, another type or a table built on this type blocks the drop. Views and
        // stored code that use it do not, as the condition asks for these two kinds only.
        if (!s.force &&
            !sqlScalar(ctx.db(),
                       QStringLiteral("SELECT 1 FROM \"q$dependencies\" d JOIN \"q$objects\" o ON "
                                      "o.obj_id = d.obj_id WHERE d.ref_obj_id = ?1 AND o.type IN "
                                      "('TYPE', 'TABLE')"),
                       {object->id})
                 .isNull())
            ctx.fail(2303, {}, s.name.offset);
        // Specification and body are separate objects of the same name, and both go. The
        // privileges are stored under the id of the specification and are removed with it.
        SqlQuery q(ctx.db(),
                   QStringLiteral("DELETE FROM \"q$objects\" WHERE owner = ?1 AND name = ?2 AND type IN "
                                  "('TYPE', 'TYPE BODY')"));
        q.bind(1, owner).bind(2, object->name).run();
        SqlQuery p(ctx.db(), QStringLiteral("DELETE FROM \"q$objprivs\" WHERE obj_id = ?1"));
        p.bind(1, object->id).run();
        return true;
    }
    return false;
}

// The statement names a cluster where other indexes name a table, and the index is stored with the
// cluster's id as its table_id. That is also how dropOtherObject finds it when the cluster goes.
void exec::objects::createClusterIndex(ExecContext &ctx, const ast::CreateIndexStatement &s)
{
    const QString clusterOwner = ctx.schemaOf(s.table);
    const auto cluster = findCluster(ctx.db(), clusterOwner, s.table.last().text);
    if (!cluster)
        ctx.fail(943, {}, s.table.offset);
    const QString owner = ctx.schemaOf(s.name);
    const QString name = s.name.last().text;
    // It is enough that one of the two, the index or the cluster, lies outside the user's own
    // schema for the wider privilege to be needed.
    if (owner != ctx.user() || clusterOwner != ctx.user())
        ctx.requirePrivilege(QStringLiteral("CREATE ANY INDEX"), s.offset);
    if (catalog::findIndex(ctx.db(), owner, name))
        ctx.fail(955, {}, s.name.offset);
    // A hash cluster is refused here, and a cluster that already has an index is refused with 1408
    // below, so an index cluster has one at most.
    if (sqlScalar(ctx.db(), QStringLiteral("SELECT cluster_type FROM \"q$clusters\" WHERE obj_id = ?1"),
                  {cluster->id})
            .toString() == QLatin1String("HASH"))
        ctx.fail(3001, {QStringLiteral("index on a hash cluster")}, s.table.offset);
    if (!sqlScalar(ctx.db(), QStringLiteral("SELECT 1 FROM \"q$indexes\" WHERE table_id = ?1"), {cluster->id})
             .isNull())
        ctx.fail(1408, {}, s.offset);
    // The index covers the whole cluster key, in key order; the columns are taken from the catalog
    // and not from the statement. The names are joined with newlines in the one columns field.
    QStringList keys;
    for (const ColumnInfo &c : catalog::columns(ctx.db(), cluster->id))
        keys.append(c.name);
    const qint64 id = catalog::addObject(ctx.db(), owner, name, QStringLiteral("INDEX"), QString(), 4);
    QString tablespace = s.tablespace.text;
    if (tablespace.isEmpty())
        tablespace =
            sqlScalar(ctx.db(), QStringLiteral("SELECT tablespace FROM \"q$clusters\" WHERE obj_id = ?1"),
                      {cluster->id})
                .toString();
    SqlQuery q(ctx.db(),
               QStringLiteral("INSERT INTO \"q$indexes\"(obj_id, table_id, uniqueness, columns, tablespace) "
                              "VALUES (?1, ?2, 'NONUNIQUE', ?3, ?4)"));
    q.bind(1, id).bind(2, cluster->id).bind(3, keys.join(u'\n')).bind(4, tablespace).run();
}

// Expects the table to exist already, so it has to run after the table was created. It records
// which column of the table stands for which key column of the cluster, and then notes the cluster
// in the row of the table.
void exec::objects::placeTableInCluster(ExecContext &ctx, const ast::CreateTableStatement &s)
{
    const QString clusterOwner = ctx.schemaOf(s.cluster);
    const auto cluster = findCluster(ctx.db(), clusterOwner, s.cluster.last().text);
    if (!cluster)
        ctx.fail(943, {}, s.cluster.offset);
    const auto table = catalog::findObject(ctx.db(), ctx.schemaOf(s.name), s.name.last().text);
    if (!table)
        ctx.fail(942, {}, s.name.offset);
    if (table->temporary)
        ctx.fail(3001, {QStringLiteral("temporary table in a cluster")}, s.cluster.offset);
    const QList<ColumnInfo> keys = catalog::columns(ctx.db(), cluster->id);
    // The number of columns has to equal the number of cluster keys, since the loop below takes
    // them in pairs and reads clusterColumns at each key position.
    if (int(s.clusterColumns.size()) != keys.size())
        ctx.fail(922, {}, s.cluster.offset);
    const QList<ColumnInfo> columns = catalog::columns(ctx.db(), table->id);
    SqlQuery q(ctx.db(),
               QStringLiteral("INSERT INTO \"q$cluster_tables\"(table_id, cluster_id, position, tab_column, "
                              "clu_column) VALUES (?1, ?2, ?3, ?4, ?5)"));
    // The pairing is by position and not by name. For a cluster with the keys K1 and K2, the
    // clause (A, B) gives the rows 1, A, K1 and 2, B, K2. A column that the table does not have is
    // refused with 904.
    for (int i = 0; i < keys.size(); ++i) {
        const ast::Name &n = s.clusterColumns.at(size_t(i));
        bool found = false;
        for (const ColumnInfo &c : columns)
            found = found || c.name == n.text;
        if (!found)
            ctx.fail(904, {n.text}, n.offset);
        q.reset();
        q.bind(1, table->id)
            .bind(2, cluster->id)
            .bind(3, i + 1)
            .bind(4, n.text)
            .bind(5, keys.at(i).name)
            .run();
    }
    // DBA_TABLES names the cluster a table lives in.
    SqlQuery info(ctx.db(), QStringLiteral("UPDATE \"q$tabinfo\" SET cluster_owner = ?2, cluster_name = ?3 "
                                           "WHERE obj_id = ?1"));
    info.bind(1, table->id).bind(2, clusterOwner).bind(3, s.cluster.last().text).run();
}

// CREATE TABLE t OF type: a table with the type's attributes as columns, which depends on the
// type. Attributes of object or REF types are beyond what tables here can hold.
void exec::objects::createObjectTable(ExecContext &ctx, const ast::CreateTableStatement &s)
{
    // Builds an ordinary CREATE TABLE from the attributes of the type and hands it to
    // executeCreateTable. What makes it an object table is then added to the catalog: the row in
    // q$object_tables and the dependency on the type.
    const QString typeOwner = ctx.schemaOf(s.ofType);
    const auto type = catalog::findObject(ctx.db(), typeOwner, s.ofType.last().text);
    if (!type || type->type != QLatin1String("TYPE"))
        ctx.fail(902, {}, s.ofType.offset);
    if (sqlScalar(ctx.db(), QStringLiteral("SELECT typecode FROM \"q$types\" WHERE obj_id = ?1"), {type->id})
            .toString() != QLatin1String("OBJECT"))
        ctx.fail(902, {}, s.ofType.offset);
    // The statement is changed in a copy. ofType is cleared so that what executeCreateTable gets
    // is a plain table, and the columns are emptied to be filled from the type.
    ast::CreateTableStatement table = s;
    table.ofType = {};
    table.columns.clear();
    SqlQuery q(ctx.db(),
               QStringLiteral("SELECT name, type_mod, type_owner, type_name, length, precision, scale FROM "
                              "\"q$type_attrs\" WHERE obj_id = ?1 ORDER BY attr_no"));
    q.bind(1, type->id);
    while (q.next()) {
        // An attribute with a modifier or an owner is a REF or of a user type, as
        // executeCreateType stores no owner for a built-in one. The statement is refused before a
        // table has been made.
        if (!q.isNull(1) || !q.isNull(2))
            ctx.fail(3001, {QStringLiteral("object table with object attributes")}, s.ofType.offset);
        ast::ColumnDef c;
        c.name.text = q.text(0);
        c.offset = s.ofType.offset;
        c.type = exec::storage::attributeType(q.text(3), q.value(4), q.value(5), q.value(6), s.ofType.offset);
        // A column entry in the statement adds constraints and a default to the attribute of the
        // same name. Its type is not taken over: that comes from the attribute.
        for (const ast::ColumnDef &given : s.columns)
            if (given.name.text == c.name.text) {
                c.constraints = given.constraints;
                c.defaultExpr = given.defaultExpr;
                c.defaultText = given.defaultText;
            }
        table.columns.push_back(std::move(c));
    }
    q.reset();
    // This is the opposite check: an entry that matches no attribute would have been passed over
    // above without a word, so it is refused here with 904.
    for (const ast::ColumnDef &given : s.columns) {
        bool found = false;
        for (const ast::ColumnDef &c : table.columns)
            found = found || c.name.text == given.name.text;
        if (!found)
            ctx.fail(904, {given.name.text}, given.offset);
    }
    tables::executeCreateTable(ctx, table);
    // The new table is looked up again by name, because its id is needed for the two records
    // below.
    const auto created = catalog::findObject(ctx.db(), ctx.schemaOf(s.name), s.name.last().text);
    if (!created)
        ctx.fail(942, {}, s.name.offset);
    SqlQuery o(ctx.db(),
               QStringLiteral("INSERT INTO \"q$object_tables\"(table_id, type_owner, type_name) VALUES (?1, "
                              "?2, ?3)"));
    o.bind(1, created->id).bind(2, type->owner).bind(3, type->name).run();
    recordDependencies(ctx, created->id, {referenceTo(*type)});
}

// Columns of object types and REF columns are recorded with their type (DATA_TYPE_OWNER,
// DATA_TYPE_MOD, DBA_REFS); their values are kept opaque, as RAW.
void exec::objects::createTableWithObjectColumns(ExecContext &ctx, const ast::CreateTableStatement &s)
{
    // What has to be recorded about one column once the table exists. The rows need the table's
    // id, so they are gathered while the columns are examined and written after
    // executeCreateTable.
    struct Pending
    {
        QString column, mod, owner, name, scopeOwner, scopeTable;
    };
    QList<Pending> pending;
    ast::CreateTableStatement table = s;
    const QString tableOwner = ctx.schemaOf(s.name);
    for (ast::ColumnDef &c : table.columns) {
        QString typeName = c.type.name;
        if (typeName.isEmpty())
            continue;
        Pending p;
        // The four characters of the prefix are cut off, so REF ADDR_T becomes the type ADDR_T
        // with the modifier REF. Such a column skips the test for a built-in type.
        if (typeName.startsWith(QLatin1String("REF "))) {
            p.mod = QStringLiteral("REF");
            typeName = typeName.mid(4);
        } else {
            bool builtin = true;
            // columnInfoFor is asked as a test: 902 means that it does not know the type name. Any
            // other error counts as a built-in type with something wrong in it, and the column
            // goes on unchanged to executeCreateTable.
            try {
                columnInfoFor(c.type, ctx.language());
            } catch (const OraException &e) {
                builtin = e.code() != 902; // else a user-defined type, or nothing at all
            }
            if (builtin) {
                // A SCOPE clause belongs to a REF column, so it is refused here for a built-in
                // type and further down for a column that holds the object itself.
                if (!c.scope.parts.empty())
                    ctx.fail(922, {}, c.scope.offset);
                continue;
            }
        }
        // The name is split at the first dot, so HR.ADDR_T is looked up as ADDR_T of HR. Without a
        // dot the type is taken from the schema of the table, which need not be that of the
        // session.
        p.owner = typeName.contains(u'.') ? typeName.section(u'.', 0, 0) : tableOwner;
        p.name = typeName.contains(u'.') ? typeName.section(u'.', 1) : typeName;
        const auto type = catalog::findObject(ctx.db(), p.owner, p.name);
        if (!type || type->type != QLatin1String("TYPE"))
            ctx.fail(902, {}, c.type.offset);
        // A REF points to an object, so its type must have the typecode OBJECT; a collection type
        // is refused. A column without REF may be of either kind.
        if (!p.mod.isEmpty() &&
            sqlScalar(ctx.db(), QStringLiteral("SELECT typecode FROM \"q$types\" WHERE obj_id = ?1"),
                      {type->id})
                    .toString() != QLatin1String("OBJECT"))
            ctx.fail(902, {}, c.type.offset);
        if (!c.scope.parts.empty()) {
            if (p.mod.isEmpty())
                ctx.fail(922, {}, c.scope.offset);
            p.scopeOwner = ctx.schemaOf(c.scope);
            p.scopeTable = c.scope.last().text;
            // Only a table made OF a type has a row in q$object_tables, so a NULL here means that
            // the scope table is missing or is not an object table. Its type then has to be the
            // one the REF names, compared as owner.name.
            const QVariant scopeType = sqlScalar(
                ctx.db(),
                QStringLiteral("SELECT t.type_owner || '.' || t.type_name FROM \"q$object_tables\" t JOIN "
                               "\"q$objects\" o ON o.obj_id = t.table_id WHERE o.owner = ?1 AND o.name = ?2"),
                {p.scopeOwner, p.scopeTable});
            if (scopeType.isNull())
                ctx.fail(942, {}, c.scope.offset);
            if (scopeType.toString() != type->owner + u'.' + type->name)
                ctx.fail(932, {type->owner + u'.' + type->name, scopeType.toString()}, c.scope.offset);
        }
        p.column = c.name.text;
        // Owner and name are taken over from the catalog row, so the records hold the type as it
        // is stored there.
        p.owner = type->owner;
        p.name = type->name;
        pending.append(p);
        // The column is replaced by RAW(2000) in the copy, and this is what executeCreateTable
        // gets to see. The constraints and the default of the column are left in place.
        c.type = ast::DataType();
        c.type.name = QStringLiteral("RAW");
        c.type.length = 2000;
        c.type.offset = c.offset;
    }
    // The table is created in any case; without a column of an object type the method ends here
    // and the result is that of a plain CREATE TABLE.
    tables::executeCreateTable(ctx, table);
    if (pending.isEmpty())
        return;
    const auto created = catalog::findObject(ctx.db(), tableOwner, s.name.last().text);
    if (!created)
        ctx.fail(942, {}, s.name.offset);
    SqlQuery q(ctx.db(),
               QStringLiteral("INSERT INTO \"q$column_types\"(obj_id, column_name, type_mod, type_owner, "
                              "type_name, scope_owner, scope_table) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"));
    SqlQuery u(ctx.db(),
               QStringLiteral("UPDATE \"q$columns\" SET type_name = ?3 WHERE obj_id = ?1 AND name = ?2"));
    QList<TableRef> refs;
    for (const Pending &p : std::as_const(pending)) {
        q.reset();
        q.bind(1, created->id).bind(2, p.column).bind(3, p.mod.isEmpty() ? QVariant() : QVariant(p.mod));
        q.bind(4, p.owner).bind(5, p.name);
        q.bind(6, p.scopeTable.isEmpty() ? QVariant() : QVariant(p.scopeOwner));
        q.bind(7, p.scopeTable.isEmpty() ? QVariant() : QVariant(p.scopeTable)).run();
        // q$columns was filled from the replaced type and would show RAW. Only the displayed type
        // name is changed; the column is still stored as RAW.
        u.reset();
        u.bind(1, created->id).bind(2, p.column).bind(3, p.name).run();
        if (const auto type = catalog::findObject(ctx.db(), p.owner, p.name))
            refs.append(referenceTo(*type));
    }
    recordDependencies(ctx, created->id, refs);
}

// ---------------------------------------------------------------- database links

void exec::objects::createDatabaseLink(ExecContext &ctx, const ast::ObjectDdlStatement &s)
{
    ctx.requirePrivilege(s.isPublic ? QStringLiteral("CREATE PUBLIC DATABASE LINK")
                                    : QStringLiteral("CREATE DATABASE LINK"),
                         s.offset);
    // Private links are stored under the session's user, public ones under PUBLIC, so the same
    // name may exist once in each. A second one of the same owner is refused with 2011.
    const QString owner = s.isPublic ? QStringLiteral("PUBLIC") : ctx.user();
    const QString name = s.name.last().text;
    if (!sqlScalar(ctx.db(), QStringLiteral("SELECT 1 FROM \"q$db_links\" WHERE owner = ?1 AND name = ?2"),
                   {owner, name})
             .isNull())
        ctx.fail(2011, {}, s.name.offset);
    SqlQuery q(ctx.db(),
               QStringLiteral("INSERT INTO \"q$db_links\"(owner, name, username, password, host, created) "
                              "VALUES (?1, ?2, ?3, ?4, ?5, ?6)"));
    q.bind(1, owner).bind(2, name);
    // A link made with CURRENT_USER, or without a CONNECT clause, has no password of its own, so
    // NULL is stored for it. For a fixed user the password is sealed with the key of this database
    // before it is bound. The name CURRENT_USER itself is stored as the user name.
    const bool fixedUser = !s.connectUser.isEmpty() && s.connectUser.text != QLatin1String("CURRENT_USER");
    q.bind(3, s.connectUser.isEmpty() ? QVariant() : QVariant(s.connectUser.text));
    q.bind(4, fixedUser ? QVariant(linkseal::seal(linkseal::databaseKey(ctx.db()), s.password)) : QVariant());
    q.bind(5, s.usingText.isEmpty() ? QVariant() : QVariant(s.usingText)).bind(6, catalog::nowText()).run();
}

// ---------------------------------------------------------------- object types

void exec::objects::executeCreateType(ExecContext &ctx, const ast::TypeSpecStatement &s)
{
    // Stores the specification in several tables under one id: the type itself, its attributes,
    // its methods with parameters and results. While these are written, resolve gathers what the
    // type depends on and notes whether something is missing. The dependencies and the status
    // therefore have to be written at the very end.
    const QString owner = ctx.schemaOf(s.name);
    const QString name = s.name.last().text;
    ctx.requireCreateIn(owner, QStringLiteral("CREATE TYPE"), QStringLiteral("CREATE ANY TYPE"), s.offset);
    if (!catalog::findUser(ctx.db(), owner))
        ctx.fail(1918, {owner}, s.name.offset);
    const auto existing = catalog::findObject(ctx.db(), owner, name);
    qint64 id = 0;
    if (existing) {
        if (existing->type != QLatin1String("TYPE"))
            ctx.fail(955, {}, s.name.offset);
        // A type that was declared without a body of attributes is waiting to be completed. A
        // later CREATE TYPE may fill it in without OR REPLACE, and even though other types already
        // refer to it.
        const bool incomplete =
            sqlScalar(ctx.db(), QStringLiteral("SELECT incomplete FROM \"q$types\" WHERE obj_id = ?1"),
                      {existing->id})
                .toString() == QLatin1String("YES");
        if (!s.orReplace && !incomplete)
            ctx.fail(955, {}, s.name.offset);
        // Replacing a complete type that other types or tables are built on needs FORCE, as
        // dropping it does in dropOtherObject.
        if (!incomplete && !s.force &&
            !sqlScalar(ctx.db(),
                       QStringLiteral("SELECT 1 FROM \"q$dependencies\" d JOIN \"q$objects\" o ON o.obj_id = "
                                      "d.obj_id WHERE d.ref_obj_id = ?1 AND o.type IN ('TYPE', 'TABLE')"),
                       {existing->id})
                 .isNull())
            ctx.fail(2303, {}, s.name.offset);
        id = existing->id;
        // The id is kept, so privileges and the references of other objects go on applying. The
        // rows that describe the former specification are removed, because the inserts below
        // number attributes and methods from 1 again.
        const QString ids = QString::number(id);
        sqlExec(ctx.db(), QStringLiteral("DELETE FROM \"q$types\" WHERE obj_id = ") + ids +
                              QStringLiteral("; DELETE FROM \"q$type_attrs\" WHERE obj_id = ") + ids +
                              QStringLiteral("; DELETE FROM \"q$type_methods\" WHERE obj_id = ") + ids +
                              QStringLiteral("; DELETE FROM \"q$method_params\" WHERE obj_id = ") + ids +
                              QStringLiteral("; DELETE FROM \"q$method_results\" WHERE obj_id = ") + ids);
        catalog::touchObject(ctx.db(), id);
    } else {
        id = catalog::addObject(ctx.db(), owner, name, QStringLiteral("TYPE"), QString(), 1);
    }

    // Every user type named must exist (or be this one); the type is INVALID otherwise.
    bool valid = true;
    // Filled by resolve for each user type that was found. A type used by several attributes is
    // added once for each use.
    QList<TableRef> references;
    auto resolve = [&](const ast::TypeReference &r) -> ast::TypeReference {
        // Returns the reference with its owner filled in and works through side effects: it adds
        // to references, or clears valid. A built-in type keeps an empty owner, which is how the
        // catalog tells it apart. A missing type does not stop the statement.
        ast::TypeReference out = r;
        if (r.owner.isEmpty() && isBuiltinType(r.name) && r.modifier.isEmpty())
            return out;
        out.owner = r.owner.isEmpty() ? owner : r.owner;
        // The type may refer to itself, as a REF in a linked structure does. It is accepted
        // without a lookup and not recorded as a dependency, so it does not appear as built on
        // itself.
        if (out.owner == owner && out.name == name)
            return out;
        const auto target = catalog::findObject(ctx.db(), out.owner, out.name);
        if (!target || target->type != QLatin1String("TYPE")) {
            valid = false;
            return out;
        }
        references.append(referenceTo(*target));
        return out;
    };
    // Binds three parameters in a row from first on: modifier, owner and name. The insert
    // statements below list these columns in the same order, so a column put between them would
    // break this.
    auto bindType = [](SqlQuery &q, int first, const ast::TypeReference &t) {
        q.bind(first, t.modifier.isEmpty() ? QVariant() : QVariant(t.modifier));
        q.bind(first + 1, t.owner.isEmpty() ? QVariant() : QVariant(t.owner));
        q.bind(first + 2, t.name);
    };
    // The parser's negative value for a length or precision that was not given becomes NULL.
    auto intOrNull = [](int v) { return v < 0 ? QVariant() : QVariant(v); };
    // A number's precision and scale as the dictionary shows them for a column of the type:
    // NUMBER(p) has scale 0, INTEGER and DECIMAL none but scale 0, FLOAT its binary precision
    // (126 unless given, REAL 63); a NUMBER's scale may be negative, and only a NUMBER without
    // precision or scale has neither.
    auto precisionOrNull = [&](const ast::TypeReference &t) {
        if (t.owner.isEmpty() && t.name == QLatin1String("FLOAT"))
            return QVariant(t.precision > 0 ? t.precision : 126);
        if (t.owner.isEmpty() && t.name == QLatin1String("REAL"))
            return QVariant(63);
        return intOrNull(t.precision);
    };
    auto scaleOrNull = [](const ast::TypeReference &t) {
        // The flag is needed beside the comparison because a given scale may be negative: for
        // NUMBER(5,-2) the scale is -2, which the second test alone would take for not given.
        if (t.scaleGiven || t.scale >= 0)
            return QVariant(t.scale);
        const bool integer = t.name == QLatin1String("INTEGER") || t.name == QLatin1String("DECIMAL") ||
                             t.name == QLatin1String("NUMERIC") || t.name == QLatin1String("DEC");
        // With no scale written, NUMBER(10) and INTEGER get 0, while a plain NUMBER gets NULL. The
        // test for an empty owner keeps a user type that bears one of these names out of it.
        if (t.owner.isEmpty() && (integer || (t.name == QLatin1String("NUMBER") && t.precision > 0)))
            return QVariant(0);
        return QVariant();
    };

    const bool collection = s.typeKind == QLatin1String("VARRAY") || s.typeKind == QLatin1String("TABLE");
    {
        SqlQuery q(ctx.db(), QStringLiteral(
                                 "INSERT INTO \"q$types\"(obj_id, typecode, coll_type, upper_bound, "
                                 "elem_type_mod, elem_type_owner, elem_type_name, elem_length, "
                                 "elem_precision, elem_scale, supertype_owner, supertype_name, final, "
                                 "instantiable, incomplete) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, "
                                 "?11, ?12, ?13, ?14, ?15)"));
        // An incomplete declaration is stored as OBJECT too; the last field marks it, and that
        // field is what the check for a later completion reads.
        q.bind(1, id).bind(2, collection ? QStringLiteral("COLLECTION") : QStringLiteral("OBJECT"));
        q.bind(3, s.typeKind == QLatin1String("VARRAY")  ? QVariant(QStringLiteral("VARYING ARRAY"))
                  : s.typeKind == QLatin1String("TABLE") ? QVariant(QStringLiteral("TABLE"))
                                                         : QVariant());
        q.bind(4, s.upperBound.isEmpty() ? QVariant() : QVariant(s.upperBound.toLongLong()));
        if (collection) {
            const ast::TypeReference e = resolve(s.element);
            bindType(q, 5, e);
            q.bind(8, intOrNull(e.length)).bind(9, precisionOrNull(e)).bind(10, scaleOrNull(e));
        } else {
            // The element fields have no meaning for an object type and are bound as NULL.
            for (int i = 5; i <= 10; ++i)
                q.bind(i, QVariant());
        }
        if (!s.supertype.name.isEmpty()) {
            const ast::TypeReference super = resolve(s.supertype);
            q.bind(11, super.owner).bind(12, super.name);
        } else {
            q.bind(11, QVariant()).bind(12, QVariant());
        }
        q.bind(13, s.final ? QStringLiteral("YES") : QStringLiteral("NO"));
        q.bind(14, s.instantiable ? QStringLiteral("YES") : QStringLiteral("NO"));
        q.bind(15, s.typeKind == QLatin1String("INCOMPLETE") ? QStringLiteral("YES") : QStringLiteral("NO"));
        q.run();
    }
    {
        SqlQuery q(ctx.db(),
                   QStringLiteral("INSERT INTO \"q$type_attrs\"(obj_id, attr_no, name, type_mod, type_owner, "
                                  "type_name, length, precision, scale) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, "
                                  "?8, ?9)"));
        // Attributes are numbered from 1 in the order they were declared. createObjectTable and
        // objectViewColumns sort by this number to get the order of their columns.
        int no = 0;
        QSet<QString> seen;
        for (const ast::TypeAttribute &a : s.attributes) {
            if (seen.contains(a.name))
                ctx.fail(957, {}, s.offset);
            seen.insert(a.name);
            const ast::TypeReference t = resolve(a.type);
            q.reset();
            q.bind(1, id).bind(2, ++no).bind(3, a.name);
            bindType(q, 4, t);
            q.bind(7, intOrNull(t.length)).bind(8, precisionOrNull(t)).bind(9, scaleOrNull(t));
            q.run();
        }
    }
    {
        SqlQuery m(ctx.db(),
                   QStringLiteral("INSERT INTO \"q$type_methods\"(obj_id, method_no, name, method_type, "
                                  "is_static, is_function, parameters, results) VALUES (?1, ?2, ?3, ?4, ?5, "
                                  "?6, ?7, ?8)"));
        SqlQuery p(ctx.db(), QStringLiteral(
                                 "INSERT INTO \"q$method_params\"(obj_id, method_no, param_no, name, mode, "
                                 "type_mod, type_owner, type_name) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"));
        SqlQuery r(ctx.db(),
                   QStringLiteral("INSERT INTO \"q$method_results\"(obj_id, method_no, type_mod, type_owner, "
                                  "type_name) VALUES (?1, ?2, ?3, ?4, ?5)"));
        int no = 0;
        for (const ast::TypeMethod &method : s.methods) {
            // The number ties together the rows of a method in the three tables. Overloaded
            // methods share a name, so the name could not serve for that.
            ++no;
            const bool self = !method.isStatic;
            m.reset();
            m.bind(1, id).bind(2, no).bind(3, method.name).bind(4, method.methodType);
            m.bind(5, method.isStatic ? QStringLiteral("Y") : QStringLiteral("N"));
            m.bind(6, method.isFunction ? QStringLiteral("Y") : QStringLiteral("N"));
            // The count includes SELF, which is not written in the specification: a member method
            // with two declared parameters has three, a static one has two.
            m.bind(7, int(method.params.size()) + (self ? 1 : 0)).bind(8, method.isFunction ? 1 : 0);
            m.run();
            int paramNo = 0;
            if (self) {
                // The implicit SELF: IN for member functions, IN OUT for procedures and constructors.
                p.reset();
                // SELF takes position 1, so the declared parameters of such a method follow from 2
                // on. In a static method they begin at 1.
                p.bind(1, id).bind(2, no).bind(3, ++paramNo).bind(4, QStringLiteral("SELF"));
                p.bind(5, method.isFunction && !method.constructor ? QStringLiteral("IN")
                                                                   : QStringLiteral("IN OUT"));
                p.bind(6, QVariant()).bind(7, owner).bind(8, name).run();
            }
            for (const auto &param : method.params) {
                const ast::TypeReference t = resolve(param.type);
                p.reset();
                p.bind(1, id).bind(2, no).bind(3, ++paramNo).bind(4, param.name).bind(5, param.mode);
                bindType(p, 6, t);
                p.run();
            }
            if (method.isFunction) {
                // A constructor returns the type it belongs to, so the owner is filled in with the
                // schema of this type. With the owner set, resolve recognises the type itself and
                // does not look for a built-in type of that name.
                ast::TypeReference t = method.result;
                if (method.constructor)
                    t.owner = owner;
                t = resolve(t);
                r.reset();
                r.bind(1, id).bind(2, no);
                bindType(r, 3, t);
                r.run();
            }
        }
    }
    // By now each type reference has gone through resolve, so references and valid are final. The
    // status may be INVALID without an error; the type is stored all the same.
    recordDependencies(ctx, id, references);
    SqlQuery status(ctx.db(), QStringLiteral("UPDATE \"q$objects\" SET status = ?2 WHERE obj_id = ?1"));
    status.bind(1, id).bind(2, valid ? QStringLiteral("VALID") : QStringLiteral("INVALID")).run();
}

// ---------------------------------------------------------------- recycle bin

// Dropped objects are purged at once: the recycle bin is always empty, so there is nothing
// to purge, and no object to name.
void exec::objects::purgeRecycleBin(ExecContext &ctx, const ast::ObjectDdlStatement &s)
{
    // With an empty recycle bin only the checks are left. PURGE DBA_RECYCLEBIN is reserved for
    // SYS, PURGE TABLE and PURGE INDEX fail with 38307, and PURGE TABLESPACE wants an existing
    // tablespace and, where one is named, an existing user. Any other form, such as PURGE
    // RECYCLEBIN, succeeds and does nothing.
    if (s.action == QLatin1String("PURGE DBA_RECYCLEBIN")) {
        if (!ctx.isSys())
            ctx.fail(1031, {}, s.offset);
    } else if (s.action == QLatin1String("PURGE TABLE") || s.action == QLatin1String("PURGE INDEX")) {
        ctx.fail(38307, {}, s.name.offset);
    } else if (s.action == QLatin1String("PURGE TABLESPACE")) {
        if (sqlScalar(ctx.db(), QStringLiteral("SELECT 1 FROM \"q$tablespaces\" WHERE name = ?1"),
                      {s.tablespace.text})
                .isNull())
            ctx.fail(959, {s.tablespace.text}, s.tablespace.offset);
        if (!s.connectUser.isEmpty() && !catalog::findUser(ctx.db(), s.connectUser.text))
            ctx.fail(1918, {s.connectUser.text}, s.connectUser.offset);
    }
}

namespace {

// ALTER TYPE ... MODIFY LIMIT n of a VARRAY type: only a wider bound, and with CASCADE or
// INVALIDATE where types or tables depend on it (ORA-22312). The statement joins the type's
// source, as the server keeps a type's changes there.
void alterTypeLimit(exec::ExecContext &ctx, const ast::ObjectDdlStatement &a)
{
    // Checks the type, the rights, the new limit and the dependents in that order before it
    // changes anything. Then the bound and the stored source are updated together, so the source
    // still describes the type, and the dependents are invalidated last.
    sqlite3 *db = ctx.db();
    const QString owner = ctx.schemaOf(a.name);
    const auto type = catalog::findObject(db, owner, a.name.last().text);
    if (!type || type->type != QLatin1String("TYPE"))
        ctx.fail(4043, {a.name.last().text}, a.name.offset);
    if (owner != ctx.user())
        ctx.requireAnyPrivilegeOn(owner, QStringLiteral("ALTER ANY TYPE"), a.offset);
    const qint64 typeId = type->id;
    // The statement's options are read by position: the new limit at 1, the word for the
    // dependents at 2. value gives an empty text for a missing one, which here means that neither
    // CASCADE nor INVALIDATE was written.
    const qint64 limit = a.options.value(1).toLongLong();
    const QString dependents = a.options.value(2);
    const QVariant bound = sqlScalar(
        db,
        QStringLiteral(
            "SELECT upper_bound FROM \"q$types\" WHERE obj_id = ?1 AND coll_type = 'VARYING ARRAY'"),
        {typeId});
    // The bound is NULL when the type is not a VARRAY, since the query asks for that kind. With a
    // bound of 10, a limit of 9 is refused, while 10 or more passes.
    if (bound.isNull() || limit < bound.toLongLong()) {
        OraError error;
        // Several messages are joined with newlines under the first code, so the error is put
        // together here and not through ctx.fail, which takes a single code. The last line is
        // added only when there was a bound that the limit fell below.
        error.code = 22324;
        error.offset = a.offset;
        error.message = oraMessage(22324, ctx.language()) + u'\n' +
                        oraMessage(22328, ctx.language(), {owner, a.name.last().text});
        if (!bound.isNull())
            error.message += u'\n' + plsql::plsMessage(729, ctx.language());
        throw OraException(error);
    }
    const qint64 dependentTypesAndTables =
        sqlScalar(
            db,
            QStringLiteral("SELECT COUNT(*) FROM \"q$dependencies\" d JOIN \"q$objects\" o ON o.obj_id = "
                           "d.obj_id WHERE d.ref_obj_id = ?1 AND o.type IN ('TYPE', 'TABLE')"),
            {typeId})
            .toLongLong();
    // Without dependents the word may be left out. Views and stored code are not counted, but they
    // are still reached by the invalidation at the end.
    if (dependentTypesAndTables > 0 && dependents.isEmpty())
        ctx.fail(22312, {}, a.offset);
    catalog::touchObject(db, typeId);
    {
        SqlQuery q(db, QStringLiteral("UPDATE \"q$types\" SET upper_bound = ?2 WHERE obj_id = ?1"));
        q.bind(1, typeId).bind(2, limit).run();
    }
    {
        QString source;
        // The source is kept in numbered pieces and put back together in their order. A newline is
        // added if the last piece has none, so the appended statement starts on a line of its own.
        SqlQuery q(db, QStringLiteral("SELECT text FROM \"q$source\" WHERE obj_id = ?1 ORDER BY line"));
        q.bind(1, typeId);
        while (q.next())
            source += q.text(0);
        if (!source.isEmpty() && !source.endsWith(u'\n'))
            source += u'\n';
        QString statement = a.text.trimmed();
        // Removes terminators in any mix, with the blanks between them: a text that ends in 20;
        // and a slash on the next line ends in 20 afterwards.
        while (statement.endsWith(u';') || statement.endsWith(u'/'))
            statement = statement.chopped(1).trimmed();
        catalog::storeSource(db, typeId, source + statement);
    }
    // What depends on the type is compiled again at its next use; dependent types are marked
    // INVALID by CASCADE as by INVALIDATE.
    catalog::invalidateDependents(db, typeId);
}

} // namespace

// ---------------------------------------------------------------- dispatch

void exec::objects::executeObjectDdl(ExecContext &ctx, const ast::ObjectDdlStatement &s)
{
    // Chooses the method by the action text the parser set, compared exactly. An action that has
    // no branch here ends in 3001 with its own name in the message, so a new kind of statement
    // fails visibly until it gets a branch.
    if (s.action == QLatin1String("CREATE CLUSTER")) {
        createCluster(ctx, s);
    } else if (s.action == QLatin1String("ALTER CLUSTER")) {
        alterCluster(ctx, s);
    } else if (s.action == QLatin1String("CREATE DATABASE LINK")) {
        createDatabaseLink(ctx, s);
    } else if (s.action == QLatin1String("ALTER TYPE")) {
        alterTypeLimit(ctx, s);
    } else if (s.action == QLatin1String("ALTER VIEW")) {
        const QString owner = ctx.schemaOf(s.name);
        const auto view = catalog::findObject(ctx.db(), owner, s.name.last().text);
        if (!view || view->type != QLatin1String("VIEW"))
            ctx.fail(942, {}, s.name.offset);
        // The owner may compile the view, and so may a user with ALTER ANY TABLE, which serves for
        // views here.
        if (owner != ctx.user() && !ctx.hasPrivilege(QStringLiteral("ALTER ANY TABLE")))
            tables::refuseOn(ctx, *view, s.name.offset);
        // A view that still has errors stays INVALID: ALTER ... COMPILE succeeds with a warning.
        try {
            // The view is compiled whatever its status is, so a VALID one is made again as well,
            // after the invalid views below it.
            revalidateView(ctx, *view, s.name.offset);
        } catch (const OraException &) {
            // The failed compile has been rolled back together with any change of status, so a
            // view that was VALID before would still be marked so. The text of the error is
            // already in q$errors, and the user gets warning 24344 instead of an error.
            SqlQuery q(ctx.db(),
                       QStringLiteral("UPDATE \"q$objects\" SET status = 'INVALID' WHERE obj_id = ?1"));
            q.bind(1, view->id).run();
            ctx.warn(24344);
        }
    } else if (s.action.startsWith(QLatin1String("PURGE "))) {
        // The prefix stands for the whole PURGE family; purgeRecycleBin tells its forms apart by
        // the same action text.
        purgeRecycleBin(ctx, s);
    } else if (s.action == QLatin1String("CREATE MATERIALIZED VIEW LOG")) {
        warehouse::createMviewLog(ctx, s);
    } else if (s.action == QLatin1String("CREATE MATERIALIZED VIEW")) {
        warehouse::createMaterializedView(ctx, s);
    } else if (s.action == QLatin1String("CREATE DIMENSION")) {
        warehouse::createDimension(ctx, s);
    } else if (s.action == QLatin1String("CREATE CONTEXT")) {
        accounts::executeCreateContext(ctx, s);
    } else {
        ctx.fail(3001, {s.action}, s.offset);
    }
}

} // namespace engine
