#include "Generator.h"

namespace tester {

QString tyName(Ty ty)
{
    switch (ty) {
    case Ty::Num:
        return QStringLiteral("NUMBER");
    case Ty::Str:
        return QStringLiteral("VARCHAR2");
    case Ty::Date:
        return QStringLiteral("DATE");
    case Ty::Ts:
        return QStringLiteral("TIMESTAMP");
    case Ty::TsTz:
        return QStringLiteral("TIMESTAMP WITH TIME ZONE");
    case Ty::Clob:
        return QStringLiteral("CLOB");
    case Ty::Bool:
        return QStringLiteral("condition");
    }
    return {};
}

QString Node::render() const
{
    if (kids.empty())
        return text;
    QString out;
    out.reserve(text.size() + 16 * int(kids.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'%' && i + 1 < text.size() && text.at(i + 1).isDigit()) {
            const int k = text.at(i + 1).digitValue();
            if (k < int(kids.size())) {
                out += kids[std::size_t(k)]->render();
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

NodePtr leaf(Ty ty, const QString &text)
{
    auto n = std::make_shared<Node>();
    n->ty = ty;
    n->text = text;
    return n;
}

NodePtr op(Ty ty, const QString &text, std::vector<NodePtr> kids)
{
    auto n = std::make_shared<Node>();
    n->ty = ty;
    n->text = text;
    n->kids = std::move(kids);
    return n;
}

NodePtr clone(const NodePtr &n)
{
    auto c = std::make_shared<Node>(*n);
    for (NodePtr &k : c->kids)
        k = clone(k);
    return c;
}

namespace {

bool comparable(Ty ty)
{
    return ty != Ty::Clob && ty != Ty::Bool;
}

// Types whose equal values always show the same text: TIMESTAMP WITH TIME ZONE values of one
// instant in two zones are equal but show apart, so a DISTINCT or a cut may show either.
bool showsAsCompared(Ty ty)
{
    return comparable(ty) && ty != Ty::TsTz;
}

const Column *firstOf(const Table &t, bool (*ok)(Ty))
{
    for (const Column &c : t.columns)
        if (ok(c.ty))
            return &c;
    return nullptr;
}

} // namespace

Column Generator::column(int index)
{
    Column c;
    c.name = QStringLiteral("C%1").arg(index);
    const int r = m_rng.below(100);
    if (r < 40) {
        c.ty = Ty::Num;
        static const std::vector<std::pair<QString, bool>> types = {
            {QStringLiteral("NUMBER"), false},        {QStringLiteral("NUMBER(10)"), true},
            {QStringLiteral("NUMBER(10,2)"), true},   {QStringLiteral("NUMBER(38)"), false},
            {QStringLiteral("INTEGER"), false},       {QStringLiteral("NUMBER(20,5)"), true},
            {QStringLiteral("NUMBER(38,10)"), false}, {QStringLiteral("NUMBER(5,-2)"), true},
        };
        const auto &t = m_rng.pick(types);
        c.sqlType = t.first;
        c.exactSum = t.second;
    } else if (r < 70) {
        c.ty = Ty::Str;
        static const std::vector<QString> types = {
            QStringLiteral("VARCHAR2(20)"), QStringLiteral("CHAR(5)"), QStringLiteral("NVARCHAR2(10)"),
            QStringLiteral("VARCHAR2(4000)"), QStringLiteral("NCHAR(3)")};
        c.sqlType = m_rng.pick(types);
    } else if (r < 82) {
        c.ty = Ty::Date;
        c.sqlType = QStringLiteral("DATE");
    } else if (r < 89) {
        c.ty = Ty::Ts;
        c.sqlType = m_rng.chance(50) ? QStringLiteral("TIMESTAMP") : QStringLiteral("TIMESTAMP(3)");
    } else if (r < 95) {
        c.ty = Ty::TsTz;
        c.sqlType = QStringLiteral("TIMESTAMP WITH TIME ZONE");
    } else {
        c.ty = Ty::Clob;
        c.sqlType = QStringLiteral("CLOB");
    }
    return c;
}

Schema Generator::schema()
{
    Schema s;
    const int tables = m_rng.between(2, 3);
    int indexes = 0;
    for (int ti = 0; ti < tables; ++ti) {
        Table t;
        t.name = QStringLiteral("FZ_T%1").arg(ti);
        QStringList defs;
        const bool withId = m_rng.chance(50);
        if (withId) {
            Column id;
            id.name = QStringLiteral("ID");
            id.ty = Ty::Num;
            id.sqlType = QStringLiteral("NUMBER(10)");
            id.exactSum = true;
            id.notNull = true;
            t.columns.push_back(id);
            defs << QStringLiteral("ID NUMBER(10) PRIMARY KEY");
        }
        const int cols = m_rng.between(2, 5);
        for (int ci = 0; ci < cols; ++ci) {
            Column c = column(ci);
            QString def = c.name + u' ' + c.sqlType;
            if (m_rng.chance(10)) {
                c.notNull = true;
                def += QStringLiteral(" NOT NULL");
            } else if (c.ty == Ty::Num && m_rng.chance(10)) {
                def += QStringLiteral(" CHECK (%1 > -1000 OR %1 IS NULL)").arg(c.name);
            } else if (c.ty == Ty::Str && m_rng.chance(8)) {
                def += QStringLiteral(" DEFAULT 'd'");
            }
            // a key column of the first table
            if (ti > 0 && c.ty == Ty::Num && m_rng.chance(25) &&
                s.tables[0].columns.front().name == QLatin1String("ID")) {
                def = c.name + QStringLiteral(" NUMBER(10) REFERENCES FZ_T0 (ID)");
                c.sqlType = QStringLiteral("NUMBER(10)");
                c.exactSum = true;
            }
            t.columns.push_back(c);
            defs << def;
        }
        // a unique key over nullable columns: NULLs in some of them never clash
        if (m_rng.chance(30)) {
            QStringList keyCols;
            for (const Column &c : t.columns)
                if (c.name != QLatin1String("ID") && comparable(c.ty) && keyCols.size() < 2 &&
                    m_rng.chance(60))
                    keyCols << c.name;
            if (!keyCols.isEmpty())
                defs << QStringLiteral("UNIQUE (%1)").arg(keyCols.join(QStringLiteral(", ")));
        }
        s.setup << QStringLiteral("CREATE TABLE %1 (%2)").arg(t.name, defs.join(QStringLiteral(", ")));
        s.tables.push_back(t);
    }

    // Rows: values from pools that favour edges and repeats, some rows copied whole.
    for (Table &t : s.tables) {
        const int rows = m_rng.between(0, 12);
        QStringList previous;
        for (int r = 0; r < rows; ++r) {
            QStringList names, values;
            for (const Column &c : t.columns) {
                names << c.name;
                if (c.name == QLatin1String("ID"))
                    values << QString::number(r + 1);
                else if (c.sqlType.contains(QLatin1String("REFERENCES")) ||
                         (c.exactSum && c.sqlType == QLatin1String("NUMBER(10)") && m_rng.chance(30)))
                    values << (m_rng.chance(20) ? QStringLiteral("NULL")
                                                : QString::number(m_rng.between(1, 4)));
                else
                    values << (m_rng.chance(c.notNull ? 0 : 15) ? QStringLiteral("NULL") : literal(c.ty));
            }
            if (!previous.isEmpty() && m_rng.chance(15)) {
                // the same values again, but for the key
                const QStringList same = previous;
                for (int i = 0; i < int(t.columns.size()); ++i)
                    if (t.columns[std::size_t(i)].name != QLatin1String("ID"))
                        values[i] = same[i];
            }
            previous = values;
            for (int i = 0; i < int(t.columns.size()); ++i)
                if (values[i] != QLatin1String("NULL"))
                    t.columns[std::size_t(i)].stored << values[i];
            s.setup << QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(t.name, names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
        }
    }
    s.setup << QStringLiteral("COMMIT");

    for (const Table &t : s.tables) {
        if (!m_rng.chance(50))
            continue;
        std::vector<const Column *> usable;
        for (const Column &c : t.columns)
            if (comparable(c.ty))
                usable.push_back(&c);
        if (usable.empty())
            continue;
        const Column *a = usable[std::size_t(m_rng.below(int(usable.size())))];
        QString key;
        switch (m_rng.below(4)) {
        case 0:
            key = a->name;
            break;
        case 1:
            key = a->name + QStringLiteral(" DESC");
            break;
        case 2:
            key = a->ty == Ty::Str   ? QStringLiteral("UPPER(%1)").arg(a->name)
                  : a->ty == Ty::Num ? QStringLiteral("%1 + 1").arg(a->name)
                                     : a->name;
            break;
        default: {
            const Column *b = usable[std::size_t(m_rng.below(int(usable.size())))];
            key = b == a ? a->name : a->name + QStringLiteral(", ") + b->name + QStringLiteral(" DESC");
        }
        }
        s.setup << QStringLiteral("CREATE INDEX FZ_I%1 ON %2 (%3)").arg(indexes++).arg(t.name, key);
    }
    for (std::size_t i = 0; i < s.tables.size(); ++i) {
        const QString view = QStringLiteral("FZ_V%1").arg(i);
        s.setup << QStringLiteral("CREATE VIEW %1 AS SELECT * FROM %2").arg(view, s.tables[i].name);
        s.views.push_back({view, s.tables[i].name});
    }
    return s;
}

QString Generator::numberLiteral()
{
    static const std::vector<QString> pool = {
        QStringLiteral("0"),
        QStringLiteral("1"),
        QStringLiteral("-1"),
        QStringLiteral("2"),
        QStringLiteral("10"),
        QStringLiteral("0.5"),
        QStringLiteral("-0.5"),
        QStringLiteral("1.5"),
        QStringLiteral("2.5"),
        QStringLiteral("-2.5"),
        QStringLiteral("100"),
        QStringLiteral("123.456"),
        QStringLiteral("0.1"),
        QStringLiteral("0.3"),
        QStringLiteral("10000000000"),
        QStringLiteral("9223372036854775807"),
        QStringLiteral("9223372036854775808"),
        QStringLiteral("-9223372036854775808"),
        QStringLiteral("-9223372036854775809"),
        QStringLiteral("18446744073709551616"),
        QStringLiteral("123456789012345678901234567890"),
        QStringLiteral("0.333333333333333333333333333333333333333"),
        QStringLiteral("12345678901234567890.1234567890123456789"),
        QStringLiteral("1.0000000000000000000000000000000000001"),
        QStringLiteral("0.000000000000000000000000000000001"),
        QStringLiteral("999999999999999999999999999999999999"),
        QStringLiteral("-0.000001"),
        QStringLiteral("3"),
        QStringLiteral("7"),
        QStringLiteral("42"),
        QStringLiteral("1e3"),
        QStringLiteral("2.5e-3"),
    };
    if (m_rng.chance(45))
        return QString::number(m_rng.between(-5, 12));
    return m_rng.pick(pool);
}

QString Generator::stringLiteral()
{
    static const std::vector<QString> pool = {
        QStringLiteral("''"),     QStringLiteral("'a'"),      QStringLiteral("'A'"),
        QStringLiteral("'b'"),    QStringLiteral("'ab'"),     QStringLiteral("'a '"),
        QStringLiteral("' a'"),   QStringLiteral("'ab  '"),   QStringLiteral("'Z'"),
        QStringLiteral("'日本'"), QStringLiteral("'日本語'"), QStringLiteral("'ｱｲ'"),
        QStringLiteral("'é'"),    QStringLiteral("'x%y'"),    QStringLiteral("'x_y'"),
        QStringLiteral("'0'"),    QStringLiteral("'10'"),     QStringLiteral("'9'"),
        QStringLiteral("'-1'"),   QStringLiteral("'abc'"),    QStringLiteral("'ABC'"),
        QStringLiteral("'null'"), QStringLiteral("'it''s'"),  QStringLiteral("'abcde'"),
        QStringLiteral("'a_b'"),  QStringLiteral("'50%'"),    QStringLiteral("'a\\_'"),
        QStringLiteral("'!%!'"),  QStringLiteral("'a!b'"),
    };
    return m_rng.pick(pool);
}

QString Generator::dateLiteral()
{
    static const std::vector<QString> pool = {
        QStringLiteral("DATE '2020-01-01'"),
        QStringLiteral("DATE '2020-02-29'"),
        QStringLiteral("DATE '1999-12-31'"),
        QStringLiteral("DATE '2038-01-19'"),
        QStringLiteral("DATE '1970-01-01'"),
        QStringLiteral("DATE '1900-03-01'"),
        QStringLiteral("DATE '2099-12-31'"),
        QStringLiteral("TO_DATE('2020-01-01 13:45:10', 'YYYY-MM-DD HH24:MI:SS')"),
        QStringLiteral("TO_DATE('2020-03-08 02:30:00', 'YYYY-MM-DD HH24:MI:SS')"),
        QStringLiteral("TO_DATE('2019-12-31 23:59:59', 'YYYY-MM-DD HH24:MI:SS')"),
    };
    return m_rng.pick(pool);
}

QString Generator::literal(Ty ty)
{
    switch (ty) {
    case Ty::Num:
        return numberLiteral();
    case Ty::Str:
        return stringLiteral();
    case Ty::Date:
        return dateLiteral();
    case Ty::Ts: {
        static const std::vector<QString> pool = {
            QStringLiteral("TIMESTAMP '2020-01-01 00:00:00'"),
            QStringLiteral("TIMESTAMP '2020-01-01 00:00:00.123456'"),
            QStringLiteral("TIMESTAMP '2020-01-01 00:00:00.5'"),
            QStringLiteral("TIMESTAMP '1999-12-31 23:59:59.999999'"),
            QStringLiteral("TIMESTAMP '2020-03-08 02:30:00'"),
            QStringLiteral("TIMESTAMP '2024-02-29 12:00:00.000001'"),
        };
        return m_rng.pick(pool);
    }
    case Ty::TsTz: {
        static const std::vector<QString> pool = {
            QStringLiteral("TIMESTAMP '2020-01-01 10:00:00 +09:00'"),
            QStringLiteral("TIMESTAMP '2020-01-01 01:00:00 +00:00'"),
            QStringLiteral("TIMESTAMP '2020-01-01 01:00:00.5 -05:00'"),
            QStringLiteral("TIMESTAMP '2019-12-31 20:00:00 -05:00'"),
            QStringLiteral("TIMESTAMP '2020-06-01 12:00:00 +05:30'"),
        };
        return m_rng.pick(pool);
    }
    case Ty::Clob:
        return QStringLiteral("TO_CLOB(%1)").arg(stringLiteral());
    case Ty::Bool:
        return m_rng.chance(50) ? QStringLiteral("1 = 1") : QStringLiteral("1 = 0");
    }
    return QStringLiteral("NULL");
}

QString Generator::storedLiteral(const Column &c)
{
    if (c.stored.isEmpty())
        return literal(c.ty);
    QString v = c.stored[m_rng.below(int(c.stored.size()))];
    // CHAR(n) and NCHAR(n) hold it padded: the literal as it is stored, or with a blank more
    const qsizetype open = c.sqlType.indexOf(u'(');
    if ((c.sqlType.startsWith(QLatin1String("CHAR(")) || c.sqlType.startsWith(QLatin1String("NCHAR("))) &&
        v.startsWith(u'\'') && v.endsWith(u'\'') && m_rng.chance(50)) {
        const int width = QStringView(c.sqlType).mid(open + 1).toString().remove(u')').toInt();
        QString inner = v.mid(1, v.size() - 2);
        const qsizetype shown = inner.size() - inner.count(QLatin1String("''"));
        inner += QString(m_rng.chance(70) ? std::max<qsizetype>(0, width - shown) : 1, u' ');
        v = u'\'' + inner + u'\'';
    }
    return v;
}

NodePtr Generator::columnLeaf(Ty ty, const std::vector<ColRef> &scope)
{
    std::vector<const ColRef *> fit;
    for (const ColRef &c : scope)
        if (c.column.ty == ty)
            fit.push_back(&c);
    if (fit.empty())
        return nullptr;
    NodePtr n = leaf(ty, fit[std::size_t(m_rng.below(int(fit.size())))]->sql());
    n->isColumn = true;
    return n;
}

NodePtr Generator::expr(Ty ty, const std::vector<ColRef> &scope, int depth)
{
    if (ty == Ty::Bool) {
        if (depth <= 0)
            return comparison(scope, 0);
        switch (m_rng.below(10)) {
        case 0:
            return op(Ty::Bool, QStringLiteral("NOT (%0)"), {expr(Ty::Bool, scope, depth - 1)});
        case 1:
        case 2:
            return op(Ty::Bool, QStringLiteral("(%0 AND %1)"),
                      {expr(Ty::Bool, scope, depth - 1), expr(Ty::Bool, scope, depth - 1)});
        case 3:
            return op(Ty::Bool, QStringLiteral("(%0 OR %1)"),
                      {expr(Ty::Bool, scope, depth - 1), expr(Ty::Bool, scope, depth - 1)});
        case 4:
            if (!m_constantOnly && m_schema && m_subqueries < 2)
                return subqueryCondition(scope, depth - 1);
            [[fallthrough]];
        default:
            return comparison(scope, depth - 1);
        }
    }

    if (depth <= 0 || m_rng.chance(25)) {
        if (!m_constantOnly && m_rng.chance(75))
            if (NodePtr c = columnLeaf(ty, scope))
                return c;
        if (m_rng.chance(6))
            return leaf(ty, ty == Ty::Num || ty == Ty::Str
                                ? QStringLiteral("NULL")
                                : QStringLiteral("CAST(NULL AS %1)").arg(tyName(ty)));
        return leaf(ty, literal(ty));
    }
    const int d = depth - 1;
    auto e = [&](Ty t) { return expr(t, scope, d); };
    auto cond = [&]() { return expr(Ty::Bool, scope, d); };
    if ((ty == Ty::Num || ty == Ty::Str || ty == Ty::Date) && m_rng.chance(35))
        return more(ty, scope, depth);

    switch (ty) {
    case Ty::Num:
        switch (m_rng.below(22)) {
        case 0:
            return op(ty, QStringLiteral("(%0 + %1)"), {e(Ty::Num), e(Ty::Num)});
        case 1:
            return op(ty, QStringLiteral("(%0 - %1)"), {e(Ty::Num), e(Ty::Num)});
        case 2:
            return op(ty, QStringLiteral("(%0 * %1)"), {e(Ty::Num), e(Ty::Num)});
        case 3:
            return op(ty, QStringLiteral("(- %0)"), {e(Ty::Num)});
        case 4:
            return op(ty, QStringLiteral("ABS(%0)"), {e(Ty::Num)});
        case 5:
            return op(ty, m_rng.chance(50) ? QStringLiteral("CEIL(%0)") : QStringLiteral("FLOOR(%0)"),
                      {e(Ty::Num)});
        case 6:
            return op(ty, QStringLiteral("ROUND(%0, %1)"),
                      {e(Ty::Num), leaf(Ty::Num, QString::number(m_rng.between(-2, 3)))});
        case 7:
            return op(ty, QStringLiteral("TRUNC(%0, %1)"),
                      {e(Ty::Num), leaf(Ty::Num, QString::number(m_rng.between(-1, 3)))});
        case 8:
            return op(ty, QStringLiteral("MOD(%0, %1)"), {e(Ty::Num), e(Ty::Num)});
        case 9:
            return op(ty, QStringLiteral("NVL(%0, %1)"), {e(Ty::Num), e(Ty::Num)});
        case 10:
            return op(ty, QStringLiteral("COALESCE(%0, %1, %2)"), {e(Ty::Num), e(Ty::Num), e(Ty::Num)});
        case 11:
            return op(ty,
                      m_rng.chance(50) ? QStringLiteral("GREATEST(%0, %1)") : QStringLiteral("LEAST(%0, %1)"),
                      {e(Ty::Num), e(Ty::Num)});
        case 12:
            return op(ty, QStringLiteral("CASE WHEN %0 THEN %1 ELSE %2 END"),
                      {cond(), e(Ty::Num), e(Ty::Num)});
        case 13:
            if (!m_plsql)
                return op(ty, QStringLiteral("DECODE(%0, %1, %2, %3)"),
                          {e(Ty::Num), e(Ty::Num), e(Ty::Num), e(Ty::Num)});
            return op(ty, QStringLiteral("NULLIF(%0, %1)"), {e(Ty::Num), e(Ty::Num)});
        case 14:
            return op(ty, QStringLiteral("LENGTH(%0)"), {e(Ty::Str)});
        case 15:
            return op(ty, QStringLiteral("INSTR(%0, %1)"), {e(Ty::Str), e(Ty::Str)});
        case 16:
            return op(ty, QStringLiteral("SIGN(%0)"), {e(Ty::Num)});
        case 17:
            return op(ty, QStringLiteral("(%0 - %1)"), {e(Ty::Date), e(Ty::Date)});
        case 18:
            return op(ty, QStringLiteral("EXTRACT(YEAR FROM %0)"), {e(Ty::Date)});
        case 19:
            if (!m_constantOnly && m_schema && m_subqueries < 2)
                return numScalarSubquery(scope, d);
            return op(ty, QStringLiteral("NULLIF(%0, %1)"), {e(Ty::Num), e(Ty::Num)});
        case 20:
            return op(ty, QStringLiteral("TO_NUMBER(TO_CHAR(%0))"), {e(Ty::Num)});
        default:
            return op(ty, QStringLiteral("(%0 / %1)"),
                      {e(Ty::Num), leaf(Ty::Num, m_rng.pick(std::vector<QString>{
                                                     QStringLiteral("3"), QStringLiteral("7"),
                                                     QStringLiteral("-4"), QStringLiteral("0.5")}))});
        }
    case Ty::Str:
        switch (m_rng.below(15)) {
        case 0:
            return op(ty, QStringLiteral("(%0 || %1)"), {e(Ty::Str), e(Ty::Str)});
        case 1:
            return op(ty, QStringLiteral("UPPER(%0)"), {e(Ty::Str)});
        case 2:
            return op(ty, QStringLiteral("LOWER(%0)"), {e(Ty::Str)});
        case 3:
            return op(ty, QStringLiteral("SUBSTR(%0, %1, %2)"),
                      {e(Ty::Str), leaf(Ty::Num, QString::number(m_rng.between(-2, 3))),
                       leaf(Ty::Num, QString::number(m_rng.between(0, 3)))});
        case 4:
            return op(ty, m_rng.chance(50) ? QStringLiteral("TRIM(%0)") : QStringLiteral("RTRIM(%0)"),
                      {e(Ty::Str)});
        case 5:
            return op(ty, QStringLiteral("LPAD(%0, %1, 'x')"),
                      {e(Ty::Str), leaf(Ty::Num, QString::number(m_rng.between(0, 6)))});
        case 6:
            return op(ty, QStringLiteral("NVL(%0, %1)"), {e(Ty::Str), e(Ty::Str)});
        case 7:
            return op(ty, QStringLiteral("CASE WHEN %0 THEN %1 ELSE %2 END"),
                      {cond(), e(Ty::Str), e(Ty::Str)});
        case 8:
            if (!m_plsql)
                return op(ty, QStringLiteral("DECODE(%0, %1, %2, %3)"),
                          {e(Ty::Str), e(Ty::Str), e(Ty::Str), e(Ty::Str)});
            return op(ty, QStringLiteral("CONCAT(%0, %1)"), {e(Ty::Str), e(Ty::Str)});
        case 9:
            return op(ty, QStringLiteral("TO_CHAR(%0)"), {e(Ty::Num)});
        case 10:
            return op(ty, QStringLiteral("TO_CHAR(%0, 'YYYY-MM-DD')"), {e(Ty::Date)});
        case 11:
            return op(ty, QStringLiteral("REPLACE(%0, 'a', 'b')"), {e(Ty::Str)});
        case 12:
            return op(ty, QStringLiteral("LTRIM(%0, ' a')"), {e(Ty::Str)});
        case 13:
            return op(ty, QStringLiteral("CONCAT(%0, %1)"), {e(Ty::Str), e(Ty::Str)});
        default:
            return op(ty, QStringLiteral("NULLIF(%0, %1)"), {e(Ty::Str), e(Ty::Str)});
        }
    case Ty::Date:
        switch (m_rng.below(8)) {
        case 0:
            return op(ty, QStringLiteral("(%0 + %1)"),
                      {e(Ty::Date), leaf(Ty::Num, QString::number(m_rng.between(-40, 400)))});
        case 1:
            return op(ty, QStringLiteral("(%0 - 0.5)"), {e(Ty::Date)});
        case 2:
            return op(ty, QStringLiteral("TRUNC(%0)"), {e(Ty::Date)});
        case 3:
            return op(ty, QStringLiteral("ADD_MONTHS(%0, %1)"),
                      {e(Ty::Date), leaf(Ty::Num, QString::number(m_rng.between(-13, 13)))});
        case 4:
            return op(ty, QStringLiteral("NVL(%0, %1)"), {e(Ty::Date), e(Ty::Date)});
        case 5:
            return op(ty, QStringLiteral("LAST_DAY(%0)"), {e(Ty::Date)});
        case 6:
            return op(ty, QStringLiteral("CASE WHEN %0 THEN %1 ELSE %2 END"),
                      {cond(), e(Ty::Date), e(Ty::Date)});
        default:
            return op(ty,
                      m_rng.chance(50) ? QStringLiteral("GREATEST(%0, %1)") : QStringLiteral("LEAST(%0, %1)"),
                      {e(Ty::Date), e(Ty::Date)});
        }
    case Ty::Ts:
        switch (m_rng.below(3)) {
        case 0:
            return op(ty, QStringLiteral("(%0 + INTERVAL '1' DAY)"), {e(Ty::Ts)});
        case 1:
            return op(ty, QStringLiteral("NVL(%0, %1)"), {e(Ty::Ts), e(Ty::Ts)});
        default:
            return op(ty, QStringLiteral("CAST(%0 AS TIMESTAMP)"), {e(Ty::Date)});
        }
    case Ty::TsTz:
        return op(ty, QStringLiteral("NVL(%0, %1)"), {e(Ty::TsTz), e(Ty::TsTz)});
    case Ty::Clob:
        return op(ty, QStringLiteral("TO_CLOB(%0)"), {e(Ty::Str)});
    case Ty::Bool:
        break;
    }
    return leaf(ty, literal(ty));
}

NodePtr Generator::more(Ty ty, const std::vector<ColRef> &scope, int depth)
{
    const int d = std::max(0, depth - 1);
    auto e = [&](Ty t) { return expr(t, scope, d); };
    auto cond = [&]() { return expr(Ty::Bool, scope, d); };
    auto num = [&](int lo, int hi) { return leaf(Ty::Num, QString::number(m_rng.between(lo, hi))); };
    auto text = [&](std::initializer_list<const char *> pool) {
        std::vector<QString> v;
        for (const char *p : pool)
            v.push_back(QString::fromUtf8(p));
        return leaf(Ty::Str, m_rng.pick(v));
    };
    switch (ty) {
    case Ty::Num:
        switch (m_rng.below(17)) {
        case 0:
            return op(ty, QStringLiteral("POWER(%0, %1)"), {e(Ty::Num), num(0, 3)});
        case 1:
            return op(ty, QStringLiteral("SQRT(ABS(%0))"), {e(Ty::Num)});
        case 2:
            // NVL2 is SQL's alone (PLS-00204)
            if (m_plsql)
                return op(ty, QStringLiteral("NVL(%0, %1)"), {e(Ty::Num), e(Ty::Num)});
            return op(ty, QStringLiteral("NVL2(%0, %1, %2)"),
                      {e(m_rng.chance(50) ? Ty::Str : Ty::Date), e(Ty::Num), e(Ty::Num)});
        case 3:
            return op(ty, m_rng.chance(50) ? QStringLiteral("LENGTHB(%0)") : QStringLiteral("ASCII(%0)"),
                      {e(Ty::Str)});
        case 4:
            return op(ty, QStringLiteral("MONTHS_BETWEEN(%0, %1)"), {e(Ty::Date), e(Ty::Date)});
        case 5:
            return op(ty, m_rng.chance(50) ? QStringLiteral("TRUNC(%0)") : QStringLiteral("ROUND(%0)"),
                      {e(Ty::Num)});
        case 6:
            return op(ty,
                      m_rng.chance(50) ? QStringLiteral("EXTRACT(MONTH FROM %0)")
                                       : QStringLiteral("EXTRACT(DAY FROM %0)"),
                      {e(Ty::Date)});
        case 7:
            return op(ty, QStringLiteral("TO_NUMBER(%0)"),
                      {text({"'12.5'", "'-0.001'", "' 7 '", "'1e3'", "'123456789012345678901234567890.5'",
                             "'0'"})});
        case 8:
            return op(ty, QStringLiteral("INSTR(%0, %1, %2, %3)"),
                      {e(Ty::Str), e(Ty::Str), num(-3, 3), num(1, 2)});
        case 9:
            return op(ty, QStringLiteral("CASE %0 WHEN %1 THEN %2 WHEN %3 THEN %4 ELSE %5 END"),
                      {e(Ty::Num), e(Ty::Num), e(Ty::Num), e(Ty::Num), e(Ty::Num), e(Ty::Num)});
        case 10:
            if (!m_plsql)
                return op(ty, QStringLiteral("DECODE(%0, NULL, %1, %2)"),
                          {e(Ty::Num), e(Ty::Num), e(Ty::Num)});
            return op(ty, QStringLiteral("ABS(%0)"), {e(Ty::Num)});
        case 11:
            return op(ty, QStringLiteral("LN(ABS(%0) + 1)"), {e(Ty::Num)});
        case 12:
            return op(ty, QStringLiteral("BITAND(MOD(TRUNC(ABS(%0)), 1000), %1)"), {e(Ty::Num), num(0, 15)});
        case 13:
            return op(ty, QStringLiteral("ROUND(%0, %1)"), {e(Ty::Num), num(-3, 40)});
        case 14:
            return op(ty, QStringLiteral("TO_NUMBER(TO_CHAR(%0, 'YYYYMMDD'))"), {e(Ty::Date)});
        case 15:
            return op(ty, QStringLiteral("(%0 - TRUNC(%0, 'MM'))"), {e(Ty::Date)});
        default:
            return op(
                ty, QStringLiteral("REMAINDER(%0, %1)"),
                {e(Ty::Num), leaf(Ty::Num, m_rng.chance(50) ? QStringLiteral("3") : QStringLiteral("-2.5"))});
        }
    case Ty::Str:
        switch (m_rng.below(16)) {
        case 0:
            return op(ty, QStringLiteral("INITCAP(%0)"), {e(Ty::Str)});
        case 1:
            return op(ty, QStringLiteral("TRANSLATE(%0, 'ab ', 'xy')"), {e(Ty::Str)});
        case 2:
            return op(ty, QStringLiteral("SUBSTR(%0, %1)"), {e(Ty::Str), num(-4, 4)});
        case 3:
            return op(
                ty, m_rng.chance(50) ? QStringLiteral("RPAD(%0, %1, '日')") : QStringLiteral("LPAD(%0, %1)"),
                {e(Ty::Str), num(0, 7)});
        case 4:
            return op(ty, QStringLiteral("CHR(%0)"), {num(65, 90)});
        case 5:
            return op(ty, QStringLiteral("TO_CHAR(%0, %1)"),
                      {e(Ty::Num), text({"'FM999990.99'", "'999.99'", "'9.99EEEE'", "'FM9G999D00'", "'S0000'",
                                         "'XXXX'", "'FM99'"})});
        case 6:
            return op(ty, QStringLiteral("TO_CHAR(%0, %1)"),
                      {e(Ty::Date), text({"'DD-MON-YYYY HH24:MI'", "'YYYY-MM-DD HH:MI:SS AM'",
                                          "'Q YYYY WW IW D DDD'", "'J'", "'FMMonth DD, YYYY'", "'DY'"})});
        case 7:
            if (m_plsql)
                return op(ty, QStringLiteral("NVL(%0, %1)"), {e(Ty::Str), e(Ty::Str)});
            return op(ty, QStringLiteral("NVL2(%0, %1, %2)"), {e(Ty::Num), e(Ty::Str), e(Ty::Str)});
        case 8:
            return op(ty, QStringLiteral("CAST(%0 AS VARCHAR2(60))"), {e(Ty::Num)});
        case 9:
            return op(ty, QStringLiteral("CAST(%0 AS CHAR(4))"), {e(Ty::Str)});
        case 10:
            return op(ty, QStringLiteral("RTRIM(%0, 'b')"), {e(Ty::Str)});
        case 11:
            return op(ty, QStringLiteral("REGEXP_SUBSTR(%0, '[a-z]+')"), {e(Ty::Str)});
        case 12:
            return op(ty, QStringLiteral("REGEXP_REPLACE(%0, 'a|b', 'x')"), {e(Ty::Str)});
        case 13:
            return op(ty, QStringLiteral("CASE %0 WHEN %1 THEN %2 ELSE %3 END"),
                      {e(Ty::Str), e(Ty::Str), e(Ty::Str), e(Ty::Str)});
        case 14:
            return op(ty, QStringLiteral("TO_CHAR(%0)"), {e(Ty::Date)});
        default:
            return op(ty, QStringLiteral("CASE WHEN %0 THEN %1 END"), {cond(), e(Ty::Str)});
        }
    case Ty::Date:
        switch (m_rng.below(7)) {
        case 0:
            return op(ty, QStringLiteral("TRUNC(%0, %1)"),
                      {e(Ty::Date), text({"'MM'", "'YYYY'", "'Q'", "'IW'", "'DD'", "'HH'", "'MI'", "'DY'"})});
        case 1:
            return op(ty, QStringLiteral("ROUND(%0, %1)"),
                      {e(Ty::Date), text({"'MM'", "'YYYY'", "'DD'", "'HH'", "'Q'"})});
        case 2:
            return op(ty, QStringLiteral("NEXT_DAY(%0, %1)"),
                      {e(Ty::Date), text({"'MONDAY'", "'SUN'", "'friday'"})});
        case 3:
            return op(ty, QStringLiteral("TO_DATE(%0, %1)"),
                      {text({"'2020-02-29 23:59:59'", "'1999-01-01 00:00:00'", "'2038-01-19 03:14:07'"}),
                       text({"'YYYY-MM-DD HH24:MI:SS'"})});
        case 4:
            return op(ty, QStringLiteral("(%0 + INTERVAL '1' MONTH)"), {e(Ty::Date)});
        case 5:
            return op(ty, QStringLiteral("CAST(%0 AS DATE)"), {e(Ty::Ts)});
        default:
            return op(ty, QStringLiteral("(%0 + %1 / 24)"), {e(Ty::Date), num(-30, 30)});
        }
    default:
        break;
    }
    return expr(ty, scope, depth);
}

NodePtr Generator::comparison(const std::vector<ColRef> &scope, int depth)
{
    static const std::vector<Ty> types = {Ty::Num, Ty::Num,  Ty::Num, Ty::Str,
                                          Ty::Str, Ty::Date, Ty::Ts,  Ty::TsTz};
    Ty ty = m_rng.pick(types);
    // favour the types the scope has columns of
    if (!m_constantOnly && !scope.empty() && m_rng.chance(70)) {
        const ColRef &c = scope[std::size_t(m_rng.below(int(scope.size())))];
        if (comparable(c.column.ty))
            ty = c.column.ty;
        else if (c.column.ty == Ty::Clob) {
            NodePtr col = leaf(Ty::Clob, c.sql());
            col->isColumn = true;
            switch (m_rng.below(3)) {
            case 0:
                return op(Ty::Bool, QStringLiteral("%0 IS NULL"), {col});
            case 1:
                return op(Ty::Bool, QStringLiteral("%0 LIKE %1"),
                          {col, leaf(Ty::Str, QStringLiteral("'a%'"))});
            default:
                return op(Ty::Bool, QStringLiteral("LENGTH(%0) > %1"),
                          {col, leaf(Ty::Num, QString::number(m_rng.between(0, 3)))});
            }
        }
    }
    auto e = [&]() { return expr(ty, scope, depth); };
    if (m_rng.chance(15)) {
        switch (m_rng.below(5)) {
        case 0: {
            // a quantified comparison over a list
            static const std::vector<QString> ops = {QStringLiteral("= ANY"),   QStringLiteral("> ALL"),
                                                     QStringLiteral("<= SOME"), QStringLiteral("<> ALL"),
                                                     QStringLiteral("< ANY"),   QStringLiteral(">= ALL")};
            if (!m_plsql)
                return op(Ty::Bool, QStringLiteral("%0 ") + m_rng.pick(ops) + QStringLiteral(" (%1, %2)"),
                          {e(), e(), e()});
            break;
        }
        case 1:
            if (!m_plsql)
                return op(Ty::Bool, QStringLiteral("LNNVL(%0 = %1)"), {e(), e()});
            break;
        case 2:
            if (ty == Ty::Str)
                return op(Ty::Bool, QStringLiteral("REGEXP_LIKE(%0, %1)"),
                          {e(), leaf(Ty::Str, m_rng.pick(std::vector<QString>{
                                                  QStringLiteral("'^a'"), QStringLiteral("'b$'"),
                                                  QStringLiteral("'[[:upper:]]'"), QStringLiteral("'^.$'"),
                                                  QStringLiteral("'a|日'")}))});
            break;
        case 3:
            // text beside a number: converted to a number, as Oracle does
            if (ty == Ty::Num)
                return op(Ty::Bool,
                          QStringLiteral("%0 ") +
                              m_rng.pick(std::vector<QString>{QStringLiteral("="), QStringLiteral("<"),
                                                              QStringLiteral(">=")}) +
                              QStringLiteral(" %1"),
                          {e(), leaf(Ty::Str, m_rng.pick(std::vector<QString>{
                                                  QStringLiteral("'10'"), QStringLiteral("'1.5'"),
                                                  QStringLiteral("' 7 '"), QStringLiteral("'-0'"),
                                                  QStringLiteral("'1e1'")}))});
            break;
        default:
            // a CHAR beside a VARCHAR2: compared without padding
            if (ty == Ty::Str)
                return op(Ty::Bool, QStringLiteral("CAST(%0 AS VARCHAR2(10)) = %1"), {e(), e()});
            break;
        }
    }
    // a column against values it holds: the comparisons that pick rows, CHAR's blanks included
    if (!m_constantOnly && m_rng.chance(20)) {
        std::vector<const ColRef *> held;
        for (const ColRef &c : scope)
            if (c.column.ty == ty && !c.column.stored.isEmpty())
                held.push_back(&c);
        if (!held.empty()) {
            const ColRef &c = *held[std::size_t(m_rng.below(int(held.size())))];
            NodePtr col = leaf(ty, c.sql());
            col->isColumn = true;
            auto value = [&] { return leaf(ty, storedLiteral(c.column)); };
            if (m_rng.chance(40))
                return op(Ty::Bool,
                          m_rng.chance(75) ? QStringLiteral("%0 IN (%1, %2)")
                                           : QStringLiteral("%0 NOT IN (%1, %2)"),
                          {col, value(), value()});
            static const std::vector<QString> ops = {QStringLiteral("="), QStringLiteral("="),
                                                     QStringLiteral("<>"), QStringLiteral("<="),
                                                     QStringLiteral(">")};
            return op(Ty::Bool, QStringLiteral("%0 ") + m_rng.pick(ops) + QStringLiteral(" %1"),
                      {col, value()});
        }
    }
    switch (m_rng.below(12)) {
    case 0:
        return op(Ty::Bool,
                  m_rng.chance(50) ? QStringLiteral("%0 IS NULL") : QStringLiteral("%0 IS NOT NULL"), {e()});
    case 1:
        return op(Ty::Bool,
                  m_rng.chance(70) ? QStringLiteral("%0 BETWEEN %1 AND %2")
                                   : QStringLiteral("%0 NOT BETWEEN %1 AND %2"),
                  {e(), e(), e()});
    case 2: {
        std::vector<NodePtr> kids = {e(), e(), e()};
        if (m_rng.chance(30))
            kids.push_back(leaf(ty, QStringLiteral("NULL")));
        QString t = m_rng.chance(70) ? QStringLiteral("%0 IN (%1, %2") : QStringLiteral("%0 NOT IN (%1, %2");
        t += kids.size() > 3 ? QStringLiteral(", %3)") : QStringLiteral(")");
        return op(Ty::Bool, t, kids);
    }
    case 3:
        if (ty == Ty::Str) {
            static const std::vector<QString> patterns = {QStringLiteral("'a%'"),
                                                          QStringLiteral("'%b'"),
                                                          QStringLiteral("'_'"),
                                                          QStringLiteral("'%'"),
                                                          QStringLiteral("'a_%'"),
                                                          QStringLiteral("'%日%'"),
                                                          QStringLiteral("'A%'"),
                                                          QStringLiteral("'% '"),
                                                          QStringLiteral("'x\\%y' ESCAPE '\\'"),
                                                          QStringLiteral("'%\\_%' ESCAPE '\\'"),
                                                          QStringLiteral("'a!%%' ESCAPE '!'"),
                                                          QStringLiteral("'%!!%' ESCAPE '!'"),
                                                          QStringLiteral("'_!_%' ESCAPE '!'"),
                                                          QStringLiteral("'50!%' ESCAPE '!'"),
                                                          QStringLiteral("'%\\\\_' ESCAPE '\\'")};
            return op(Ty::Bool,
                      m_rng.chance(75) ? QStringLiteral("%0 LIKE %1") : QStringLiteral("%0 NOT LIKE %1"),
                      {e(), leaf(Ty::Str, m_rng.pick(patterns))});
        }
        [[fallthrough]];
    default: {
        static const std::vector<QString> ops = {
            QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<"), QStringLiteral("<="),
            QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("!=")};
        return op(Ty::Bool, QStringLiteral("%0 ") + m_rng.pick(ops) + QStringLiteral(" %1"), {e(), e()});
    }
    }
}

NodePtr Generator::subqueryCondition(const std::vector<ColRef> &scope, int depth)
{
    const Table &t = m_schema->tables[std::size_t(m_rng.below(int(m_schema->tables.size())))];
    const QString alias = QStringLiteral("s%1").arg(m_subqueries);
    ++m_subqueries;
    std::vector<ColRef> inner = scope;
    std::vector<ColRef> own;
    for (const Column &c : t.columns) {
        inner.push_back({alias, c});
        own.push_back({alias, c});
    }
    NodePtr where = expr(Ty::Bool, inner, std::max(0, depth - 1));
    NodePtr result;
    if (m_rng.chance(50)) {
        result =
            op(Ty::Bool,
               (m_rng.chance(75) ? QStringLiteral("EXISTS") : QStringLiteral("NOT EXISTS")) +
                   QStringLiteral(" (SELECT 1 FROM ") + t.name + u' ' + alias + QStringLiteral(" WHERE %0)"),
               {where});
    } else {
        // x [NOT] IN (SELECT s.c FROM t s WHERE ...), x of the column's type
        std::vector<const Column *> cols;
        for (const Column &c : t.columns)
            if (comparable(c.ty))
                cols.push_back(&c);
        if (cols.empty()) {
            --m_subqueries;
            return comparison(scope, depth);
        }
        const Column *c = cols[std::size_t(m_rng.below(int(cols.size())))];
        NodePtr lhs = expr(c->ty, scope, std::max(0, depth - 1));
        result =
            op(Ty::Bool,
               (m_rng.chance(70) ? QStringLiteral("%0 IN (SELECT ") : QStringLiteral("%0 NOT IN (SELECT ")) +
                   alias + u'.' + c->name + QStringLiteral(" FROM ") + t.name + u' ' + alias +
                   QStringLiteral(" WHERE %1)"),
               {lhs, where});
    }
    --m_subqueries;
    return result;
}

NodePtr Generator::numScalarSubquery(const std::vector<ColRef> &scope, int depth)
{
    const Table &t = m_schema->tables[std::size_t(m_rng.below(int(m_schema->tables.size())))];
    const QString alias = QStringLiteral("s%1").arg(m_subqueries);
    ++m_subqueries;
    std::vector<ColRef> inner = scope;
    std::vector<const Column *> nums;
    for (const Column &c : t.columns) {
        inner.push_back({alias, c});
        if (c.ty == Ty::Num)
            nums.push_back(&c);
    }
    NodePtr where = expr(Ty::Bool, inner, std::max(0, depth - 1));
    QString agg;
    if (nums.empty() || m_rng.chance(30))
        agg = QStringLiteral("COUNT(*)");
    else {
        static const std::vector<QString> fs = {QStringLiteral("MAX"), QStringLiteral("MIN"),
                                                QStringLiteral("COUNT")};
        agg = m_rng.pick(fs) + u'(' + alias + u'.' + nums[std::size_t(m_rng.below(int(nums.size())))]->name +
              u')';
    }
    --m_subqueries;
    // built by hand: QString::arg would take the child's %0 for its own
    return op(Ty::Num,
              QStringLiteral("(SELECT ") + agg + QStringLiteral(" FROM ") + t.name + u' ' + alias +
                  QStringLiteral(" WHERE %0)"),
              {where});
}

NodePtr Generator::groupPredicate(const ColRef &key, const std::vector<ColRef> &scope, int depth,
                                  bool grouped)
{
    if (depth > 0 && m_rng.chance(40)) {
        switch (m_rng.below(3)) {
        case 0:
            return op(Ty::Bool, QStringLiteral("NOT (%0)"), {groupPredicate(key, scope, depth - 1, grouped)});
        case 1:
            return op(Ty::Bool, QStringLiteral("(%0 AND %1)"),
                      {groupPredicate(key, scope, depth - 1, grouped),
                       groupPredicate(key, scope, depth - 1, grouped)});
        default:
            return op(Ty::Bool, QStringLiteral("(%0 OR %1)"),
                      {groupPredicate(key, scope, depth - 1, grouped),
                       groupPredicate(key, scope, depth - 1, grouped)});
        }
    }
    const ColRef &c = scope[std::size_t(m_rng.below(int(scope.size())))];
    Ty ty = c.column.ty;
    QString lhs;
    switch (m_rng.below(6)) {
    case 0:
        lhs = QStringLiteral("COUNT(*)");
        ty = Ty::Num;
        break;
    case 1:
        lhs = QStringLiteral("COUNT(%1)").arg(c.sql());
        ty = Ty::Num;
        break;
    case 2:
        if (c.column.ty == Ty::Num) {
            lhs = QStringLiteral("SUM(%1)").arg(c.sql());
            break;
        }
        [[fallthrough]];
    case 3:
        if (comparable(c.column.ty)) {
            lhs = (m_rng.chance(50) ? QStringLiteral("MAX(%1)") : QStringLiteral("MIN(%1)")).arg(c.sql());
            break;
        }
        [[fallthrough]];
    case 4:
        // without GROUP BY the key is aggregated as any column is
        lhs = grouped ? key.sql() : QStringLiteral("MAX(%1)").arg(key.sql());
        ty = key.column.ty;
        break;
    default:
        lhs = QStringLiteral("COUNT(DISTINCT %1)").arg(comparable(c.column.ty) ? c.sql() : key.sql());
        ty = Ty::Num;
    }
    NodePtr l = leaf(ty, lhs);
    l->isColumn = true;
    if (m_rng.chance(15))
        return op(Ty::Bool,
                  m_rng.chance(50) ? QStringLiteral("%0 IS NULL") : QStringLiteral("%0 IS NOT NULL"), {l});
    static const std::vector<QString> ops = {QStringLiteral("="), QStringLiteral("<>"),
                                             QStringLiteral("<"), QStringLiteral("<="),
                                             QStringLiteral(">"), QStringLiteral(">=")};
    NodePtr r = ty == Ty::Num && m_rng.chance(70) ? leaf(Ty::Num, QString::number(m_rng.between(-1, 4)))
                                                  : leaf(ty, literal(ty));
    return op(Ty::Bool, QStringLiteral("%0 ") + m_rng.pick(ops) + QStringLiteral(" %1"), {l, r});
}

NodePtr Generator::constantExpr(Ty ty, int depth)
{
    m_constantOnly = true;
    m_plsql = true;
    NodePtr n = expr(ty, {}, depth);
    m_constantOnly = false;
    m_plsql = false;
    return n;
}

NodePtr Generator::plsqlExpr(Ty ty, const std::vector<ColRef> &scope, int depth)
{
    m_plsql = true;
    const int saved = m_subqueries;
    m_subqueries = 2;
    NodePtr n = expr(ty, scope, depth);
    m_subqueries = saved;
    m_plsql = false;
    return n;
}

std::vector<ColRef> Generator::pickColumns(const std::vector<ColRef> &cols, int most)
{
    std::vector<ColRef> out;
    for (const ColRef &c : cols)
        if (int(out.size()) < most && m_rng.chance(50))
            out.push_back(c);
    if (out.empty() && !cols.empty())
        out.push_back(cols[std::size_t(m_rng.below(int(cols.size())))]);
    return out;
}

Source Generator::tableSource(const Table &t, const QString &alias)
{
    Source s;
    s.from = t.name + u' ' + alias;
    s.singleTable = t.name;
    for (const Column &c : t.columns)
        s.cols.push_back({alias, c});
    return s;
}

Source Generator::source(const Schema &schema)
{
    const Table &t = schema.tables[std::size_t(m_rng.below(int(schema.tables.size())))];
    const Table &u = schema.tables[std::size_t(m_rng.below(int(schema.tables.size())))];
    auto withAlias = [](const Table &tab, const QString &alias, std::vector<ColRef> &into) {
        for (const Column &c : tab.columns)
            into.push_back({alias, c});
    };
    auto innerCols = [](const Table &tab, const QString &alias, bool (*ok)(Ty)) {
        QStringList names;
        std::vector<Column> cols;
        for (const Column &c : tab.columns)
            if (ok(c.ty)) {
                names << alias + u'.' + c.name;
                cols.push_back(c);
            }
        return std::make_pair(names, cols);
    };
    Source s;
    const int kind = m_rng.below(100);
    if (kind < 30)
        return tableSource(t);
    if (kind < 50) {
        // joins: ANSI inner and outer, and the old (+) form
        withAlias(t, QStringLiteral("a"), s.cols);
        withAlias(u, QStringLiteral("b"), s.cols);
        const Column *ka = nullptr, *kb = nullptr;
        for (const Column &c : t.columns)
            for (const Column &d : u.columns)
                if (!ka && comparable(c.ty) && c.ty == d.ty && m_rng.chance(60)) {
                    ka = &c;
                    kb = &d;
                }
        const QString on =
            ka ? QStringLiteral("a.%1 = b.%2").arg(ka->name, kb->name) : QStringLiteral("1 = 1");
        switch (m_rng.below(5)) {
        case 0:
            s.from = QStringLiteral("%1 a JOIN %2 b ON %3").arg(t.name, u.name, on);
            break;
        case 1:
            s.from = QStringLiteral("%1 a LEFT JOIN %2 b ON %3").arg(t.name, u.name, on);
            break;
        case 2:
            s.from = QStringLiteral("%1 a RIGHT OUTER JOIN %2 b ON %3").arg(t.name, u.name, on);
            break;
        case 3:
            s.from = QStringLiteral("%1 a, %2 b").arg(t.name, u.name);
            if (ka)
                s.baseWhere = QStringLiteral("a.%1 = b.%2(+)").arg(ka->name, kb->name);
            break;
        default:
            s.from = QStringLiteral("%1 a CROSS JOIN %2 b").arg(t.name, u.name);
        }
        return s;
    }
    if (kind < 58) {
        const auto &view = schema.views[std::size_t(m_rng.below(int(schema.views.size())))];
        for (const Table &tab : schema.tables)
            if (tab.name == view.second)
                withAlias(tab, QStringLiteral("a"), s.cols);
        s.from = view.first + QStringLiteral(" a");
        return s;
    }
    if (kind < 68) {
        // analytic functions whose answers do not depend on the order of peers
        const Column *part = firstOf(t, showsAsCompared);
        std::vector<const Column *> nums;
        for (const Column &c : t.columns)
            if (c.ty == Ty::Num)
                nums.push_back(&c);
        if (!part || nums.empty())
            return tableSource(t);
        const Column *n = nums[std::size_t(m_rng.below(int(nums.size())))];
        withAlias(t, QStringLiteral("a"), s.cols);
        QStringList extra;
        auto add = [&](const QString &sql, const QString &name) {
            extra << sql + u' ' + name;
            Column c;
            c.name = name;
            c.ty = Ty::Num;
            s.cols.push_back({QStringLiteral("a"), c});
        };
        add(QStringLiteral("RANK() OVER (PARTITION BY x.%1 ORDER BY x.%2)").arg(part->name, n->name),
            QStringLiteral("RK"));
        add(QStringLiteral("DENSE_RANK() OVER (ORDER BY x.%1 DESC)").arg(n->name), QStringLiteral("DRK"));
        add(QStringLiteral("COUNT(*) OVER (PARTITION BY x.%1)").arg(part->name), QStringLiteral("CW"));
        add(QStringLiteral("SUM(x.%1) OVER (ORDER BY x.%1)").arg(n->name), QStringLiteral("SW"));
        add(QStringLiteral("MAX(x.%1) OVER (PARTITION BY x.%2)").arg(n->name, part->name),
            QStringLiteral("MW"));
        if (t.columns.front().name == QLatin1String("ID")) {
            // the next and previous rows of a total order
            add(QStringLiteral("LAG(x.%1) OVER (PARTITION BY x.%2 ORDER BY x.ID)").arg(n->name, part->name),
                QStringLiteral("LG"));
            add(QStringLiteral("LEAD(x.%1, 2) OVER (ORDER BY x.ID DESC)").arg(n->name), QStringLiteral("LD"));
        }
        s.from = QStringLiteral("(SELECT x.*, %1 FROM %2 x) a").arg(extra.join(QStringLiteral(", ")), t.name);
        return s;
    }
    if (kind < 76) {
        // the first rows of a total order: ROWNUM over an ordered inline view
        const auto [names, cols] = innerCols(t, QStringLiteral("x"), showsAsCompared);
        if (cols.empty())
            return tableSource(t);
        for (const Column &c : cols)
            s.cols.push_back({QStringLiteral("a"), c});
        s.from = QStringLiteral("(SELECT * FROM (SELECT %1 FROM %2 x ORDER BY %1) WHERE ROWNUM <= %3) a")
                     .arg(names.join(QStringLiteral(", ")), t.name)
                     .arg(m_rng.between(0, 6));
        return s;
    }
    if (kind < 84) {
        // set operations over columns of one type
        for (const Column &c : t.columns)
            for (const Column &d : u.columns)
                if (showsAsCompared(c.ty) && c.ty == d.ty && m_rng.chance(50)) {
                    static const std::vector<QString> ops = {
                        QStringLiteral("UNION"), QStringLiteral("UNION ALL"), QStringLiteral("INTERSECT"),
                        QStringLiteral("MINUS")};
                    Column out = c;
                    out.name = QStringLiteral("U");
                    out.sqlType = tyName(c.ty);
                    out.exactSum = c.exactSum && d.exactSum;
                    s.cols.push_back({QStringLiteral("a"), out});
                    s.from = QStringLiteral("(SELECT x.%1 U FROM %2 x %3 SELECT y.%4 FROM %5 y) a")
                                 .arg(c.name, t.name, m_rng.pick(ops), d.name, u.name);
                    return s;
                }
        return tableSource(t);
    }
    if (kind < 92) {
        // a hierarchy: WHERE applies after CONNECT BY, so it partitions the walked rows
        const Column *p = nullptr, *q = nullptr;
        for (const Column &c : t.columns)
            for (const Column &d : t.columns)
                if (!p && showsAsCompared(c.ty) && c.ty == d.ty && m_rng.chance(40)) {
                    p = &c;
                    q = &d;
                }
        if (!p)
            return tableSource(t);
        withAlias(t, QStringLiteral("a"), s.cols);
        Column lv;
        lv.name = QStringLiteral("LV");
        lv.ty = Ty::Num;
        lv.exactSum = true;
        s.cols.push_back({QStringLiteral("a"), lv});
        std::vector<ColRef> startScope;
        withAlias(t, QStringLiteral("x"), startScope);
        const int saved = m_subqueries;
        m_subqueries = 2; // no subquery in START WITH
        const QString start = expr(Ty::Bool, startScope, 1)->render();
        m_subqueries = saved;
        s.from = QStringLiteral("(SELECT x.*, LEVEL LV FROM %1 x START WITH %2 CONNECT BY NOCYCLE PRIOR x.%3 "
                                "= x.%4 AND LEVEL <= %5) a")
                     .arg(t.name, start, p->name, q->name)
                     .arg(m_rng.between(1, 3));
        return s;
    }
    // groups as rows
    const Column *g = firstOf(t, showsAsCompared);
    if (!g)
        return tableSource(t);
    s.cols.push_back({QStringLiteral("a"), *g});
    Column cnt;
    cnt.name = QStringLiteral("CNT");
    cnt.ty = Ty::Num;
    cnt.exactSum = true;
    s.cols.push_back({QStringLiteral("a"), cnt});
    QString more;
    for (const Column &c : t.columns)
        if (c.ty == Ty::Num && c.name != g->name) {
            Column mx = c;
            mx.name = QStringLiteral("MX");
            s.cols.push_back({QStringLiteral("a"), mx});
            more = QStringLiteral(", MAX(x.%1) MX").arg(c.name);
            break;
        }
    static const std::vector<QString> groupings = {
        QStringLiteral("x.%1"), QStringLiteral("x.%1"), QStringLiteral("ROLLUP(x.%1)"),
        QStringLiteral("CUBE(x.%1)"), QStringLiteral("GROUPING SETS ((x.%1), ())")};
    s.from = QStringLiteral("(SELECT x.%1, COUNT(*) CNT%2 FROM %3 x GROUP BY %4) a")
                 .arg(g->name, more, t.name, m_rng.pick(groupings).arg(g->name));
    return s;
}

} // namespace tester
