// The tester's relation of values of the functions and arithmetic against identities that follow from their
// documented rules: one side computed by the function under test, the other by a different route through the
// engine (other functions, plain arithmetic, a text round trip), or in the tester itself. A fault that makes
// a function wrong the same way wherever it is used still breaks these.
#include "Common.h"
#include "Tester.h"

namespace tester {

namespace {

// The parts of an identity's template, kept in one node so that a reduction changes an input the same way
// on both sides (its children are the inputs, %0..%3 in each part).
constexpr QChar kPart = u'\x1e';

// An identity: lhs and rhs must show alike on every row where pre holds and no input is NULL (unless
// nulls is set). For a condition (ty Bool), lhs must be true and rhs is unused.
struct Rule
{
    const char *lhs;
    const char *rhs;
    const char *pre; // empty: every row
    Ty ty;
    const char *inputs; // one letter per input: n a number, s a text, d a date
    bool nulls = false; // NULL inputs too: the identity is about them
    bool sqlOnly = false;
};

// %k: a small whole number drawn for the check, %p a position 1..5, %l a length 1..5, %c a one-character
// text, %x a text to search for, %f a format model with %u the unit it keeps, %e 10^-%k written out, %h
// half of that, %w %0 multiplied by itself %k times.
const std::vector<Rule> &rules()
{
    static const std::vector<Rule> r = {
        // numbers
        {"ABS((%0 / %1) * %1 - %0) <= ABS(%0) * 1E-36", "",
         "%1 <> 0 AND (%0 = 0 OR ABS(%0 / %1) BETWEEN 1E-100 AND 1E100)", Ty::Bool, "nn"},
        {"MOD(%0, %1)", "%0 - %1 * TRUNC(%0 / %1)",
         "%1 <> 0 AND %0 = ROUND(%0, 6) AND %1 = ROUND(%1, 6) AND ABS(%0) < 1E12 AND ABS(%1) < 1E12 AND "
         "ABS(%1) >= 1E-6",
         Ty::Num, "nn"},
        {"REMAINDER(%0, %1)", "%0 - %1 * ROUND(%0 / %1)",
         "%1 <> 0 AND %0 = ROUND(%0, 6) AND %1 = ROUND(%1, 6) AND ABS(%0) < 1E12 AND ABS(%1) < 1E12 AND "
         "ABS(%1) >= 1E-6 "
         "AND ABS(%0 / %1 - TRUNC(%0 / %1)) <> 0.5",
         Ty::Num, "nn"},
        {"SIGN(%0) * ABS(%0)", "%0", "", Ty::Num, "n"},
        {"ABS(%0)", "CASE WHEN %0 < 0 THEN -%0 ELSE %0 END", "", Ty::Num, "n"},
        {"CEIL(%0)", "-FLOOR(-%0)", "", Ty::Num, "n"},
        {"FLOOR(%0) <= %0 AND %0 < FLOOR(%0) + 1 AND CEIL(%0) - FLOOR(%0) = CASE WHEN %0 = TRUNC(%0) THEN 0 "
         "ELSE 1 END",
         "", "ABS(%0) < 1E35", Ty::Bool, "n"},
        {"(%0 >= 0 AND TRUNC(%0, %k) <= %0 AND %0 - TRUNC(%0, %k) < %e) OR "
         "(%0 < 0 AND TRUNC(%0, %k) >= %0 AND TRUNC(%0, %k) - %0 < %e)",
         "", "", Ty::Bool, "n"},
        {"ABS(ROUND(%0, %k) - %0) <= %h", "", "ABS(%0) < 1E30", Ty::Bool, "n"},
        {"ROUND(%0, %k)", "TRUNC(%0 + %h, %k)", "%0 >= 0 AND %0 = ROUND(%0, 20) AND %0 < 1E15", Ty::Num, "n"},
        {"ROUND(%0, %k)", "-ROUND(-%0, %k)", "", Ty::Num, "n"},
        {"POWER(%0, %k)", "%w", "%0 = TRUNC(%0) AND ABS(%0) < 1000", Ty::Num, "n"},
        {"TO_NUMBER(TO_CHAR(%0)) = %0", "", "", Ty::Bool, "n"},
        {"TO_NUMBER(TO_CHAR(%0, 'FM999999999990.09999')) = ROUND(%0, 5)", "", "ABS(%0) < 1E11", Ty::Bool,
         "n"},
        {"TO_NUMBER(TO_CHAR(%0, 'S0000000000.000'), 'S0000000000.000') = ROUND(%0, 3)", "", "ABS(%0) < 1E10",
         Ty::Bool, "n"},
        {"TO_NUMBER(TO_CHAR(%0, '9G999G999G990D99'), '9G999G999G990D99') = ROUND(%0, 2)", "", "ABS(%0) < 1E9",
         Ty::Bool, "n"},
        {"TO_NUMBER(TO_CHAR(%0, 'FMXXXXXXXXXX'), 'XXXXXXXXXX')", "ROUND(%0)", "%0 >= 0 AND %0 < 1E12",
         Ty::Num, "n"},
        {"CAST(%0 AS NUMBER(10, 2))", "ROUND(%0, 2)", "ABS(%0) < 1E7", Ty::Num, "n"},
        {"SQRT(%0 * %0)", "ABS(%0)", "%0 = TRUNC(%0) AND ABS(%0) < 1E6", Ty::Num, "n"},
        // LN and EXP are the engine's 15 digits of binary floating point (a difference it declares)
        {"ABS(LN(EXP(%0)) - %0) <= 1E-12 * GREATEST(1, ABS(%0))", "", "ABS(%0) < 50", Ty::Bool, "n"},
        {"GREATEST(%0, %1)", "CASE WHEN %0 >= %1 THEN %0 ELSE %1 END", "", Ty::Num, "nn"},
        {"LEAST(%0, %1)", "CASE WHEN %0 <= %1 THEN %0 ELSE %1 END", "", Ty::Num, "nn"},
        // texts
        {"SUBSTR(%0, -%k)", "CASE WHEN %k <= LENGTH(%0) THEN SUBSTR(%0, LENGTH(%0) - %k + 1) END", "",
         Ty::Str, "s"},
        {"LENGTH(SUBSTR(%0, %p, %l))", "NULLIF(GREATEST(0, LEAST(%l, LENGTH(%0) - %p + 1)), 0)", "", Ty::Num,
         "s"},
        {"INSTR(%0, SUBSTR(%0, %p, %l)) BETWEEN 1 AND %p AND "
         "SUBSTR(%0, INSTR(%0, SUBSTR(%0, %p, %l)), LENGTH(SUBSTR(%0, %p, %l))) = SUBSTR(%0, %p, %l)",
         "", "LENGTH(%0) >= %p", Ty::Bool, "s"},
        {"INSTR(%0, %x, 1, 2) = 0 OR INSTR(%0, %x, 1, 2) > INSTR(%0, %x)", "", "", Ty::Bool, "s"},
        {"LTRIM(RTRIM(%0))", "TRIM(%0)", "", Ty::Str, "s", true},
        {"RTRIM(%0, %c)", "TRIM(TRAILING %c FROM %0)", "", Ty::Str, "s", true},
        {"LTRIM(%0, %c)", "TRIM(LEADING %c FROM %0)", "", Ty::Str, "s", true},
        {"TRIM(%c FROM %0)", "LTRIM(RTRIM(%0, %c), %c)", "", Ty::Str, "s", true},
        {"REPLACE(%0, %x)", "REPLACE(%0, %x, '')", "", Ty::Str, "s", true},
        {"LENGTH(%0) - NVL(LENGTH(REPLACE(%0, %x)), 0)", "LENGTH(%x) * REGEXP_COUNT(%0, %x)", "", Ty::Num,
         "s"},
        {"NVL(%0, 'z')", "COALESCE(%0, 'z')", "", Ty::Str, "s", true},
        {"NULLIF(%0, %0)", "NULL", "", Ty::Str, "s", true},
        {"DECODE(%0, NULL, 'n', 'v')", "CASE WHEN %0 IS NULL THEN 'n' ELSE 'v' END", "", Ty::Str, "s", true,
         true},
        {"DECODE(%0, '', 1, 0)", "CASE WHEN %0 IS NULL THEN 1 ELSE 0 END", "", Ty::Num, "s", true, true},
        {"NVL2(%0, 'v', 'n')", "CASE WHEN %0 IS NULL THEN 'n' ELSE 'v' END", "", Ty::Str, "s", true, true},
        {"LENGTH(%0 || '')", "LENGTH(%0)", "", Ty::Num, "s", true},
        {"NVL(LENGTH(''), -1) + NVL(LENGTH(%0), 0)", "NVL(LENGTH(%0), 0) - 1", "", Ty::Num, "s", true},
        {"CASE WHEN INSTR(%0, %x) > 0 THEN 1 ELSE 0 END",
         "CASE WHEN %0 LIKE '%' || %x || '%' THEN 1 ELSE 0 END", "", Ty::Num, "s"},
        {"LENGTH(%0 || %1)", "LENGTH(%0) + LENGTH(%1)", "", Ty::Num, "ss"},
        {"CONCAT(%0, %1)", "%0 || %1", "", Ty::Str, "ss", true},
        {"LENGTH(LPAD(%0, %k, '*'))", "%k", "LENGTHB(%0) = LENGTH(%0)", Ty::Num, "s"},
        {"RPAD(%0, %k)", "SUBSTR(%0 || '        ', 1, %k)", "LENGTHB(%0) = LENGTH(%0)", Ty::Str, "s"},
        // dates
        {"ADD_MONTHS(LAST_DAY(%0), %k)", "LAST_DAY(ADD_MONTHS(%0, %k))", "", Ty::Date, "d"},
        {"MONTHS_BETWEEN(ADD_MONTHS(%0, %k), %0)", "%k", "EXTRACT(DAY FROM %0) <= 28", Ty::Num, "d"},
        {"ADD_MONTHS(%0, %k)",
         "CASE WHEN TRUNC(%0) = TRUNC(LAST_DAY(%0)) THEN LAST_DAY(ADD_MONTHS(TRUNC(%0, 'MM'), %k)) ELSE "
         "LEAST(ADD_MONTHS(TRUNC(%0, 'MM'), %k) + (EXTRACT(DAY FROM %0) - 1), LAST_DAY(ADD_MONTHS(TRUNC(%0, "
         "'MM'), %k))) "
         "END + NUMTODSINTERVAL(TO_NUMBER(TO_CHAR(%0, 'SSSSS')), 'SECOND')",
         "", Ty::Date, "d"},
        {"TRUNC(%0, 'MM')", "TRUNC(%0) - (TO_NUMBER(TO_CHAR(%0, 'DD')) - 1)", "", Ty::Date, "d"},
        {"TRUNC(%0, 'YYYY')", "TRUNC(%0) - (TO_NUMBER(TO_CHAR(%0, 'DDD')) - 1)", "", Ty::Date, "d"},
        {"TRUNC(%0)", "%0 - NUMTODSINTERVAL(TO_NUMBER(TO_CHAR(%0, 'SSSSS')), 'SECOND')", "", Ty::Date, "d"},
        {"LAST_DAY(%0)",
         "ADD_MONTHS(TRUNC(%0, 'MM'), 1) - 1 + NUMTODSINTERVAL(TO_NUMBER(TO_CHAR(%0, 'SSSSS')), 'SECOND')",
         "", Ty::Date, "d"},
        {"ROUND(%0)", "TRUNC(%0 + 0.5)", "", Ty::Date, "d"},
        {"ROUND(%0, 'MM')",
         "CASE WHEN EXTRACT(DAY FROM %0) >= 16 THEN ADD_MONTHS(TRUNC(%0, 'MM'), 1) ELSE TRUNC(%0, 'MM') END",
         "", Ty::Date, "d"},
        {"ROUND(%0, 'YYYY')",
         "CASE WHEN EXTRACT(MONTH FROM %0) >= 7 THEN ADD_MONTHS(TRUNC(%0, 'YYYY'), 12) ELSE TRUNC(%0, "
         "'YYYY') END",
         "", Ty::Date, "d"},
        {"TO_NUMBER(TO_CHAR(%0, 'J'))", "TRUNC(%0) - DATE '1970-01-01' + 2440588", "", Ty::Num, "d"},
        {"TO_NUMBER(TO_CHAR(%0, 'DDD'))", "TRUNC(%0) - TRUNC(%0, 'YYYY') + 1", "", Ty::Num, "d"},
        {"TO_NUMBER(TO_CHAR(%0, 'HH24')) * 3600 + TO_NUMBER(TO_CHAR(%0, 'MI')) * 60 + TO_NUMBER(TO_CHAR(%0, "
         "'SS'))",
         "ROUND((%0 - TRUNC(%0)) * 86400)", "", Ty::Num, "d"},
        {"TO_NUMBER(TO_CHAR(%0, 'YYYY')) * 10000 + TO_NUMBER(TO_CHAR(%0, 'MM')) * 100 + "
         "TO_NUMBER(TO_CHAR(%0, 'DD'))",
         "EXTRACT(YEAR FROM %0) * 10000 + EXTRACT(MONTH FROM %0) * 100 + EXTRACT(DAY FROM %0)", "", Ty::Num,
         "d"},
        {"MONTHS_BETWEEN(%0, %1)", "-MONTHS_BETWEEN(%1, %0)", "", Ty::Num, "dd"},
        {"TRUNC(NEXT_DAY(%0, 'MONDAY')) - TRUNC(%0) BETWEEN 1 AND 7 AND "
         "MOD(NEXT_DAY(%0, 'MONDAY') - NUMTODSINTERVAL(TO_NUMBER(TO_CHAR(%0, 'SSSSS')), 'SECOND') - DATE "
         "'2024-01-01', 7) = 0",
         "", "", Ty::Bool, "d"},
        {"%0 - TRUNC(%0, 'IW') >= 0 AND %0 - TRUNC(%0, 'IW') < 7 AND MOD(TRUNC(%0, 'IW') - DATE "
         "'2024-01-01', 7) = 0",
         "", "", Ty::Bool, "d"},
        {"TRUNC(%0, 'Q')", "ADD_MONTHS(TRUNC(%0, 'YYYY'), 3 * TRUNC((EXTRACT(MONTH FROM %0) - 1) / 3))", "",
         Ty::Date, "d"},
        {"TO_NUMBER(TO_CHAR(%0, 'Q'))", "TRUNC((EXTRACT(MONTH FROM %0) + 2) / 3)", "", Ty::Num, "d"},
        {"TO_NUMBER(TO_CHAR(%0, 'WW'))", "TRUNC((TO_NUMBER(TO_CHAR(%0, 'DDD')) - 1) / 7) + 1", "", Ty::Num,
         "d"},
        {"TO_CHAR(%0, 'MON')", "SUBSTR(UPPER(TO_CHAR(%0, 'FMMonth')), 1, 3)", "", Ty::Str, "d"},
        {"TO_NUMBER(TO_CHAR(%0, 'HH'))", "MOD(TO_NUMBER(TO_CHAR(%0, 'HH24')) + 11, 12) + 1", "", Ty::Num,
         "d"},
        {"TO_CHAR(%0, 'AM')", "CASE WHEN TO_NUMBER(TO_CHAR(%0, 'HH24')) < 12 THEN 'AM' ELSE 'PM' END", "",
         Ty::Str, "d"},
        {"(%0 + %k) - %0", "%k", "", Ty::Num, "d"},
        {"TO_CHAR(%0, 'RR')", "SUBSTR(TO_CHAR(EXTRACT(YEAR FROM %0), 'FM0000'), 3)", "", Ty::Str, "d"},
        {"TO_DATE(TO_CHAR(%0, 'DD-MM-RR'), 'DD-MM-RR')", "TRUNC(%0)",
         "EXTRACT(YEAR FROM %0) BETWEEN 1950 AND 2049", Ty::Date, "d"},
        {"TO_DATE(TO_CHAR(%0, 'DD-MM-RR'), 'DD-MM-RRRR')", "TRUNC(%0)",
         "EXTRACT(YEAR FROM %0) BETWEEN 1950 AND 2049", Ty::Date, "d"},
        {"TO_DATE(TO_CHAR(%0, 'DD-MM-YY'), 'DD-MM-YY')",
         "ADD_MONTHS(TRUNC(%0), 12 * (2000 - 100 * TRUNC(EXTRACT(YEAR FROM %0) / 100)))",
         // (ADD_MONTHS moves a last day of February to a last day: 1900-02-28 to 2000-02-29)
         "TO_CHAR(%0, 'MM-DD') <> '02-28'", Ty::Date, "d"},
        {"TO_DATE(TO_CHAR(%0, %f), %f)", "%u", "%r", Ty::Date, "d"},
        // the session's format, set for the check: implicit conversions to text and back
        {"TO_DATE(TO_CHAR(%0))", "%U", "%R", Ty::Date, "d"},
        {"CAST(TO_CHAR(%0) AS DATE)", "%U", "%R", Ty::Date, "d"},
        {"TO_DATE(%0 || '')", "%U", "%R", Ty::Date, "d"},
    };
    return r;
}

// A date format model, what of a date it keeps, and the years it reads back as written.
struct DateFormat
{
    const char *model;
    const char *unit; // TRUNC's unit, or empty: everything
    bool rr;          // two-digit RR years: only 1950..2049 come back
};

const std::vector<DateFormat> &dateFormats()
{
    static const std::vector<DateFormat> f = {
        {"YYYY-MM-DD HH24:MI:SS", "", false},
        {"DD-MON-RR", "DD", true},
        {"DD-MON-YYYY HH24:MI:SS", "", false},
        {"MM/DD/YYYY", "DD", false},
        {"RRRR-MM-DD", "DD", false},
        {"DD.MM.YYYY HH24:MI", "MI", false},
        {"YYYYMMDDHH24MISS", "", false},
        {"J", "DD", false},
        {"YYYY-DDD", "DD", false},
        {"DD-MON-YYYY HH:MI:SS AM", "", false},
        {"Month DD, YYYY", "DD", false},
        {"YYYY-MM-DD\"T\"HH24:MI:SS", "", false},
        {"DD/MM/RR HH24:MI", "MI", true},
        {"DD-MON-RRRR", "DD", false},
        {"J SSSSS", "", false},
        {"fmDD Month YYYY HH24:MI", "MI", false},
    };
    return f;
}

QString truncated(const DateFormat &f)
{
    return *f.unit ? QStringLiteral("TRUNC((%0), '") + QLatin1String(f.unit) + QStringLiteral("')")
                   : QStringLiteral("(%0)");
}

QString yearsBack(const DateFormat &f)
{
    return f.rr ? QStringLiteral("EXTRACT(YEAR FROM (%0)) BETWEEN 1950 AND 2049") : QString();
}

// A text as the engine's character sets hold it: VARCHAR2 in UTF-8, NVARCHAR2 in AL16UTF16.
qsizetype bytesOf(const QString &s, bool national)
{
    return national ? s.size() * 2 : s.toUtf8().size();
}

const QString kDefaultDateFormat = QStringLiteral("YYYY-MM-DD HH24:MI:SS");

} // namespace

void Tester::makeIdentity(Generator &g, const Schema &schema, Check &c)
{
    const bool fromTable = m_rng.chance(50);
    if (fromTable) {
        const Table &table = schema.tables[std::size_t(m_rng.below(int(schema.tables.size())))];
        c.src = g.tableSource(table);
    }
    auto input = [&](Ty ty) {
        NodePtr n = fromTable ? g.plsqlExpr(ty, c.src.cols, m_rng.chance(60) ? 0 : 1)
                              : g.constantExpr(ty, m_rng.chance(60) ? 0 : 1);
        // the pools' dates lie in few years: moved by whole years and months, they reach the
        // edges of RR's century and other months' last days
        // and numbers cut in quarters or moved by a half-cent end in the fives that rounding decides on
        if (ty == Ty::Num && m_rng.chance(30)) {
            static const std::vector<QString> moves = {
                QStringLiteral("(%0) / 4"), QStringLiteral("(%0) + 0.005"), QStringLiteral("(%0) * 1.5"),
                QStringLiteral("(%0) / 8")};
            n = op(Ty::Num, QLatin1Char('(') + m_rng.pick(moves) + QLatin1Char(')'), {n});
        }
        if (ty == Ty::Date && m_rng.chance(50))
            n = op(Ty::Date,
                   QStringLiteral("ADD_MONTHS(%0, ") + QString::number(m_rng.between(-1300, 1300)) + u')',
                   {n});
        return n;
    };

    // one rule in eight checks the byte lengths against the tester's own count
    if (m_rng.chance(12)) {
        const bool national = m_rng.chance(50);
        c.agg = national ? QStringLiteral("NBYTES") : QStringLiteral("BYTES");
        c.ty = Ty::Str;
        c.value = op(Ty::Clob, national ? QStringLiteral("TO_NCHAR(%0)") : QStringLiteral("TO_CHAR(%0)"),
                     {input(Ty::Str)});
        return;
    }

    const Rule &rule = m_rng.pick(rules());
    const int k = m_rng.chance(50) ? m_rng.between(0, 2) : m_rng.between(-3, 6);
    const int positive = m_rng.between(1, 8);
    static const std::vector<QString> chars = {QStringLiteral("'a'"), QStringLiteral("' '"),
                                               QStringLiteral("'b'"), QStringLiteral("'日'")};
    static const std::vector<QString> needles = {QStringLiteral("'a'"),  QStringLiteral("'b'"),
                                                 QStringLiteral("'ab'"), QStringLiteral("' '"),
                                                 QStringLiteral("'日'"), QStringLiteral("'x'")};
    const DateFormat &explicitFormat = m_rng.pick(dateFormats());
    const QString text = QString::fromUtf8(rule.lhs) + kPart + QString::fromUtf8(rule.rhs) + kPart +
                         QString::fromUtf8(rule.pre);
    const bool dated = QByteArray(rule.inputs).contains('d');
    // the session's format: always for a date rule, now and then for the others, whose inputs may
    // convert implicitly too
    const DateFormat &session = dated || m_rng.chance(20) ? m_rng.pick(dateFormats()) : dateFormats().front();
    if (session.model != dateFormats().front().model)
        c.nls = QString::fromUtf8(session.model);
    const bool usesK = text.contains(QLatin1String("%k"));
    const bool signedK = text.contains(QLatin1String("%e")) || text.contains(QLatin1String("%h")) ||
                         text.startsWith(QLatin1String("ROUND")) ||
                         text.contains(QLatin1String("ADD_MONTHS(%0, %k)")) ||
                         text.contains(QLatin1String("ADD_MONTHS(LAST_DAY"));
    const int kk = !usesK    ? 0
                   : signedK ? (text.contains(QLatin1String("ADD_MONTHS")) ? m_rng.between(-30, 30) : k)
                             : (text.contains(QLatin1String("POWER")) ? m_rng.between(1, 6) : positive);
    QString power;
    for (int i = 0; i < kk; ++i)
        power += (i ? QStringLiteral(" * ") : QString()) + QStringLiteral("(%0)");
    const QString sessionUnit = truncated(session), sessionYears = yearsBack(session);
    // drawn once, so that each part of the rule means the same value
    const int position = m_rng.between(1, 5), length = m_rng.between(1, 5);
    const QString oneChar = m_rng.pick(chars), needle = m_rng.pick(needles);
    QString filled = fillRule(text, [&](QChar what) -> QString {
        switch (what.unicode()) {
        case 'k':
            return QString::number(kk);
        case 'p':
            return QString::number(position);
        case 'l':
            return QString::number(length);
        case 'c':
            return oneChar;
        case 'x':
            return needle;
        case 'f':
            return QStringLiteral("'%1'").arg(
                QString::fromUtf8(explicitFormat.model).replace(u'\'', QStringLiteral("''")));
        case 'u':
            return truncated(explicitFormat);
        case 'r':
            return yearsBack(explicitFormat);
        case 'U':
            return sessionUnit;
        case 'R':
            return sessionYears;
        case 'e':
            return QStringLiteral("1E%1").arg(-kk);
        case 'h':
            return QStringLiteral("5E%1").arg(-kk - 1);
        case 'w':
            return power.isEmpty() ? QStringLiteral("1") : power;
        default:
            return {};
        }
    });
    std::vector<NodePtr> inputs;
    for (const char *t = rule.inputs; *t; ++t)
        inputs.push_back(input(*t == 'n' ? Ty::Num : *t == 's' ? Ty::Str : Ty::Date));
    // the inputs must be given, unless the rule is about NULLs
    if (!rule.nulls) {
        QString &pre = filled;
        const qsizetype at = pre.lastIndexOf(kPart) + 1;
        QStringList given;
        for (std::size_t i = 0; i < inputs.size(); ++i)
            given << QStringLiteral("%%1 IS NOT NULL").arg(i);
        const QString tail = pre.mid(at);
        pre = pre.left(at) + given.join(QStringLiteral(" AND ")) +
              (tail.isEmpty() ? QString() : QStringLiteral(" AND (") + tail + u')');
    }
    c.ty = rule.ty;
    c.agg = rule.sqlOnly ? QStringLiteral("SQL") : QString();
    c.value = op(Ty::Clob, filled, inputs);
}

Verdict Tester::evaluateIdentity(engine::Session &s, const Check &c)
{
    Verdict v;
    if (!c.value)
        return v;
    const QString rendered = c.value->render();
    const bool bytes = c.agg.endsWith(QLatin1String("BYTES"));
    const QStringList sides = rendered.split(kPart);
    // a reduction that took the identity apart leaves nothing to judge
    if (!bytes && sides.size() != 3)
        return v;
    const QString from = c.src.from.isEmpty() ? QStringLiteral("DUAL") : c.src.from;

    if (!c.nls.isEmpty()) {
        const Answer set = ask(s,
                               QStringLiteral("ALTER SESSION SET NLS_DATE_FORMAT = '%1'")
                                   .arg(QString(c.nls).replace(u'\'', QStringLiteral("''"))),
                               v);
        if (!set.ok)
            return v;
    }
    auto restore = [&] {
        if (c.nls.isEmpty())
            return;
        Verdict ignored;
        const QString back =
            QStringLiteral("ALTER SESSION SET NLS_DATE_FORMAT = '%1'").arg(kDefaultDateFormat);
        ask(s, back, ignored);
        v.statements << back;
    };

    if (bytes) {
        // LENGTH and LENGTHB against the characters and bytes of the text itself
        const bool national = c.agg == QLatin1String("NBYTES");
        const Answer a =
            ask(s, QStringLiteral("SELECT %1, LENGTH(%1), LENGTHB(%1) FROM %2").arg(rendered, from), v);
        restore();
        if (!a.ok)
            return v;
        for (const QString &row : a.rows) {
            const QStringList f = row.split(kSep);
            if (f.size() != 3 || f[0] == kNull)
                continue;
            // joined, not arg()'d: the text itself may hold a %N
            const QString expected = f[0] + kSep + QString::number(f[0].toUcs4().size()) + kSep +
                                     QString::number(bytesOf(f[0], national));
            if (row != expected) {
                v.wrong(QString(row).replace(kSep, u'|'), QString(expected).replace(kSep, u'|'),
                        QStringLiteral("the text's characters and bytes, counted by the tester"),
                        describeDifference({row}, {expected},
                                           QStringLiteral("the engine's LENGTH and LENGTHB"),
                                           QStringLiteral("the text's characters and bytes")));
                return v;
            }
        }
        return v;
    }

    const bool cond = c.ty == Ty::Bool;
    const QString lhs = plsqlShown(sides[0], c.ty);
    const QString rhs = cond ? QStringLiteral("'T'") : plsqlShown(sides[1], c.ty);
    const QString pre = sides[2].isEmpty() ? QStringLiteral("1 = 1") : sides[2];
    const Answer inSql = ask(s, QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4").arg(lhs, rhs, from, pre), v);
    if (!inSql.ok) {
        restore();
        return v;
    }
    for (const QString &row : inSql.rows) {
        const QStringList f = row.split(kSep);
        if (f.size() == 2 && f[0] != f[1]) {
            restore();
            v.wrong(f[0], f[1],
                    QStringLiteral("the function's documented rule, written as another expression"),
                    describeDifference({f[0]}, {f[1]}, QStringLiteral("the function"),
                                       QStringLiteral("its identity")));
            return v;
        }
    }
    if (c.agg == QLatin1String("SQL")) {
        restore();
        return v;
    }
    // the same identity in PL/SQL, over the same rows
    const QString each =
        QStringLiteral("IF %1 THEN r := r || NVL(%2, '~N~') || '=' || NVL(%3, '~N~') || '|'; END IF;")
            .arg(pre, lhs, rhs);
    const QString block = c.src.singleTable.isEmpty()
                              ? QStringLiteral("DECLARE r VARCHAR2(32767); BEGIN %1 :R := r; END;").arg(each)
                              : QStringLiteral("DECLARE r VARCHAR2(32767); BEGIN FOR a IN (SELECT * FROM %1) "
                                               "LOOP %2 END LOOP; :R := r; END;")
                                    .arg(c.src.singleTable, each);
    const QString inPlsql = runBlock(s, block, v, true);
    v.statements << block;
    restore();
    if (v.status != Verdict::Agrees || inPlsql == kNull)
        return v;
    for (const QString &pair : inPlsql.split(u'|', Qt::SkipEmptyParts)) {
        const QStringList f = pair.split(u'=');
        if (f.size() == 2 && f[0] != f[1]) {
            v.wrong(f[0], f[1],
                    QStringLiteral("the function's documented rule, written as another expression"),
                    describeDifference({f[0]}, {f[1]}, QStringLiteral("the function in PL/SQL"),
                                       QStringLiteral("its identity in PL/SQL")));
            return v;
        }
    }
    return v;
}

} // namespace tester
