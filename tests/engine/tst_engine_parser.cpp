#include "engine/sql/Parser.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace engine;
using namespace engine::ast;

namespace {

QString renderName(const Name &n)
{
    return n.quoted ? u'"' + n.text + u'"' : n.text;
}

QString renderParts(const std::vector<Name> &parts)
{
    QStringList out;
    for (const Name &n : parts)
        out << renderName(n);
    return out.join(u'.');
}

QString render(const ExprPtr &e);

QString renderList(const std::vector<ExprPtr> &list, size_t from = 0)
{
    QStringList out;
    for (size_t i = from; i < list.size(); ++i)
        out << render(list[i]);
    return out.join(u", "_s);
}

QString renderOrder(const std::vector<OrderItem> &items)
{
    QStringList out;
    for (const OrderItem &o : items)
        out << render(o.expr) + (o.descending ? u" DESC"_s : QString()) +
                   (o.nulls == 1   ? u" NULLS FIRST"_s
                    : o.nulls == 2 ? u" NULLS LAST"_s
                                   : QString());
    return out.join(u", "_s);
}

// A fully parenthesised rendering that makes precedence and node kinds visible.
QString render(const ExprPtr &e)
{
    if (!e)
        return u"~"_s;
    const QString neg = e->negated ? u"NOT "_s : QString();
    switch (e->kind) {
    case ExprKind::Null:
        return u"NULL"_s;
    case ExprKind::String:
        return e->name + u'\'' + e->text + u'\'';
    case ExprKind::Number:
        return e->text + (e->name.isEmpty() ? QString() : u':' + e->name);
    case ExprKind::DateLit:
        return u"DATE'"_s + e->text + u'\'';
    case ExprKind::TimestampLit:
        return u"TIMESTAMP'"_s + e->text + u'\'';
    case ExprKind::Column:
        return renderParts(e->parts) + (e->outerJoin ? u"(+)"_s : QString());
    case ExprKind::Bind:
        return u':' + e->text;
    case ExprKind::Star:
        return e->parts.empty() ? u"*"_s : renderParts(e->parts) + u".*"_s;
    case ExprKind::Unary:
        return u'(' + e->text + u' ' + render(e->args[0]) + u')';
    case ExprKind::Binary:
        return u'(' + render(e->args[0]) + u' ' + e->text + u' ' + render(e->args[1]) + u')';
    case ExprKind::IsNull:
        return u'(' + render(e->args[0]) + u" IS "_s + neg + u"NULL)"_s;
    case ExprKind::Like:
        return u'(' + render(e->args[0]) + u' ' + neg + e->text + u' ' + render(e->args[1]) +
               (e->args.size() > 2 ? u" ESCAPE "_s + render(e->args[2]) : QString()) + u')';
    case ExprKind::Between:
        return u'(' + render(e->args[0]) + u' ' + neg + u"BETWEEN "_s + render(e->args[1]) + u" AND "_s +
               render(e->args[2]) + u')';
    case ExprKind::InList:
        return u'(' + render(e->args[0]) + u' ' + neg + u"IN ["_s + renderList(e->args, 1) + u"])"_s;
    case ExprKind::InQuery:
        return u'(' + render(e->args[0]) + u' ' + neg + u"IN <query>)"_s;
    case ExprKind::Quantified:
        return u'(' + render(e->args[0]) + u' ' + e->text + u' ' + e->name +
               (e->query ? u" <query>"_s : u" ["_s + renderList(e->args, 1) + u']') + u')';
    case ExprKind::Exists:
        return neg + u"EXISTS<query>"_s;
    case ExprKind::Function: {
        QString s = renderParts(e->parts);
        if (!e->name.isEmpty())
            s += u'{' + e->name + u'}';
        s += u'(' + (e->distinct ? u"DISTINCT "_s : QString()) + (e->star ? u"*"_s : renderList(e->args)) +
             u')';
        if (e->withinGroup)
            s += u" WITHIN GROUP("_s + renderOrder(e->withinGroup->orderBy) + u')';
        if (e->over) {
            QStringList w;
            if (!e->over->partitionBy.empty())
                w << u"PARTITION "_s + renderList(e->over->partitionBy);
            if (!e->over->orderBy.empty())
                w << u"ORDER "_s + renderOrder(e->over->orderBy);
            if (!e->over->frameText.isEmpty())
                w << e->over->frameText;
            s += u" OVER("_s + w.join(u"; "_s) + u')';
        }
        return s;
    }
    case ExprKind::Case: {
        QString s = u"CASE"_s;
        if (e->args[0])
            s += u' ' + render(e->args[0]);
        for (const auto &[w, t] : e->whens)
            s += u" WHEN "_s + render(w) + u" THEN "_s + render(t);
        if (e->elseExpr)
            s += u" ELSE "_s + render(e->elseExpr);
        return s + u" END"_s;
    }
    case ExprKind::Cast:
        return u"CAST("_s + render(e->args[0]) + u" AS "_s + e->castType.text + u')';
    case ExprKind::SubQuery:
        return u"<query>"_s;
    case ExprKind::Tuple:
        return u'(' + renderList(e->args) + u')';
    case ExprKind::Default:
        return u"DEFAULT"_s;
    }
    return u"?"_s;
}

template <typename T>
std::shared_ptr<T> parseAs(const QString &sql)
{
    StatementPtr st = parseStatement(sql);
    auto typed = std::dynamic_pointer_cast<T>(st);
    if (!typed)
        qWarning() << "unexpected statement kind" << int(st->kind) << st->feature << "for" << sql;
    return typed;
}

// The statements of an SQL*Plus script: ';' at a line end closes SQL, a '/' line closes
// PL/SQL; SQL*Plus command lines are skipped.
QStringList scriptStatements(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    QStringList statements;
    QString current;
    bool plsql = false;
    static const QRegularExpression plsqlStart(
        u"^\\s*(BEGIN|DECLARE|CREATE\\s+(OR\\s+REPLACE\\s+)?(PROCEDURE|FUNCTION|PACKAGE|TRIGGER|TYPE)\\b)"_s,
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression sqlplus(
        u"^\\s*(REM|REMARK|PROMPT|SET|SPOOL|WHENEVER|@|COLUMN|DEFINE)\\b"_s,
        QRegularExpression::CaseInsensitiveOption);
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (current.trimmed().isEmpty()) {
            if (trimmed.isEmpty() || sqlplus.match(line).hasMatch() || trimmed.startsWith(u"--"_s)) {
                current.clear();
                continue;
            }
            plsql = plsqlStart.match(line).hasMatch();
        }
        if (trimmed == u"/"_s) {
            if (!current.trimmed().isEmpty())
                statements << current;
            current.clear();
            plsql = false;
            continue;
        }
        current += line + u'\n';
        if (!plsql && trimmed.endsWith(u';')) {
            statements << current;
            current.clear();
        }
    }
    return statements;
}

} // namespace

class TestEngineParser : public QObject
{
    Q_OBJECT

private slots:
    void expressions_data();
    void expressions();
    void selectClauses();
    void selectItemsKeepTheirText();
    void ansiJoins();
    void setOperators();
    void hierarchicalAndGrouping();
    void insertUpdateDelete();
    void merge();
    void createTable();
    void createTableVariants();
    void alterTable();
    void dropTruncateRename_data();
    void dropTruncateRename();
    void indexSequenceViewSynonymComment();
    void usersAndRoles();
    void grants();
    void sessionSystemTransaction();
    void explainPlan();
    void plsqlRecognition_data();
    void plsqlRecognition();
    void unsupported_data();
    void unsupported();
    void errors_data();
    void errors();
    void japaneseErrors();
    void corpusScriptsParse_data();
    void corpusScriptsParse();
    void anyTextGivesStatementOrOraError();
    void typicalQueryParses();
};

void TestEngineParser::expressions_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("expected");

    QTest::newRow("arithmetic precedence")
        << u"a + b * c - d / e = 1"_s << u"(((A + (B * C)) - (D / E)) = 1)"_s;
    QTest::newRow("concat binds like plus") << u"a || b + c = d"_s << u"(((A || B) + C) = D)"_s;
    QTest::newRow("unary minus binds tightest") << u"-a * b = - -1"_s << u"(((- A) * B) = (- (- 1)))"_s;
    QTest::newRow("parentheses") << u"a * (b + c) = 1"_s << u"((A * (B + C)) = 1)"_s;
    QTest::newRow("NOT AND OR") << u"NOT a = 1 AND b = 2 OR c = 3"_s
                                << u"(((NOT (A = 1)) AND (B = 2)) OR (C = 3))"_s;
    QTest::newRow("parenthesised condition")
        << u"a = 1 AND (b = 2 OR c <> 3)"_s << u"((A = 1) AND ((B = 2) OR (C <> 3)))"_s;
    QTest::newRow("not-equal spellings")
        << u"a != 1 OR a ^= 2 OR a <> 3"_s << u"(((A <> 1) OR (A <> 2)) OR (A <> 3))"_s;
    QTest::newRow("between and is null")
        << u"a NOT BETWEEN 1 AND 2 AND b IS NOT NULL AND c IS NULL"_s
        << u"(((A NOT BETWEEN 1 AND 2) AND (B IS NOT NULL)) AND (C IS NULL))"_s;
    QTest::newRow("like escape") << u"a NOT LIKE 'x\\_%' ESCAPE '\\'"_s
                                 << u"(A NOT LIKE 'x\\_%' ESCAPE '\\')"_s;
    QTest::newRow("in list") << u"a IN (1, 'b', :c)"_s << u"(A IN [1, 'b', :C])"_s;
    QTest::newRow("tuple in tuples") << u"(a, b) NOT IN ((1, 2), (3, 4))"_s
                                     << u"((A, B) NOT IN [(1, 2), (3, 4)])"_s;
    QTest::newRow("in subquery") << u"a IN (SELECT x FROM t)"_s << u"(A IN <query>)"_s;
    QTest::newRow("quantified list") << u"a = ANY (1, 2)"_s << u"(A = ANY [1, 2])"_s;
    QTest::newRow("quantified query") << u"a > ALL (SELECT x FROM t) OR a < SOME (SELECT y FROM u)"_s
                                      << u"((A > ALL <query>) OR (A < SOME <query>))"_s;
    QTest::newRow("exists") << u"EXISTS (SELECT 1 FROM t) AND NOT EXISTS (SELECT 1 FROM u)"_s
                            << u"(EXISTS<query> AND NOT EXISTS<query>)"_s;
    QTest::newRow("outer join marker")
        << u"e.dept_id = d.dept_id(+) AND d.x (+) = 1 AND f.y( + ) = 2"_s
        << u"(((E.DEPT_ID = D.DEPT_ID(+)) AND (D.X(+) = 1)) AND (F.Y(+) = 2))"_s;
    QTest::newRow("empty string is null") << u"a = '' OR b = N'x'"_s << u"((A = NULL) OR (B = N'x'))"_s;
    QTest::newRow("q quote") << u"a = q'[it's]'"_s << u"(A = 'it's')"_s;
    QTest::newRow("searched case")
        << u"CASE WHEN a > 1 THEN 'x' WHEN b IS NULL THEN 'z' ELSE 'y' END = 'x'"_s
        << u"(CASE WHEN (A > 1) THEN 'x' WHEN (B IS NULL) THEN 'z' ELSE 'y' END = 'x')"_s;
    QTest::newRow("simple case") << u"CASE a + 1 WHEN 1 THEN 2 END IS NULL"_s
                                 << u"(CASE (A + 1) WHEN 1 THEN 2 END IS NULL)"_s;
    QTest::newRow("cast") << u"CAST(a AS VARCHAR2(10)) = CAST(b AS NUMBER(5, 2))"_s
                          << u"(CAST(A AS VARCHAR2(10)) = CAST(B AS NUMBER(5, 2)))"_s;
    QTest::newRow("trim forms")
        << u"TRIM(LEADING 'x' FROM s) = TRIM(s) AND TRIM('y' FROM s) = TRIM(BOTH FROM s)"_s
        << u"((TRIM{LEADING}('x', S) = TRIM(S)) AND (TRIM('y', S) = TRIM{BOTH}(S)))"_s;
    QTest::newRow("extract") << u"EXTRACT(YEAR FROM hire_date) = 2020"_s
                             << u"(EXTRACT{YEAR}(HIRE_DATE) = 2020)"_s;
    QTest::newRow("count forms") << u"COUNT(*) > COUNT(DISTINCT a) + count(ALL b)"_s
                                 << u"(COUNT(*) > (COUNT(DISTINCT A) + COUNT(B)))"_s;
    QTest::newRow("sequence and pseudo-columns")
        << u"seq.NEXTVAL = hr.seq.CURRVAL AND ROWNUM <= 10 AND t.ROWID = :rid AND LEVEL > USER"_s
        << u"((((SEQ.NEXTVAL = HR.SEQ.CURRVAL) AND (ROWNUM <= 10)) AND (T.ROWID = :RID)) AND (LEVEL > USER))"_s;
    QTest::newRow("datetime literals")
        << u"d = DATE '2020-01-02' AND t < TIMESTAMP '2020-01-02 10:00:00'"_s
        << u"((D = DATE'2020-01-02') AND (T < TIMESTAMP'2020-01-02 10:00:00'))"_s;
    QTest::newRow("prior") << u"PRIOR a = b"_s << u"((PRIOR A) = B)"_s;
    QTest::newRow("quoted names") << u"\"Mixed\".\"col\" = sysdate"_s << u"(\"Mixed\".\"col\" = SYSDATE)"_s;
    QTest::newRow("analytic") << u"ROW_NUMBER() OVER (PARTITION BY a, b ORDER BY c DESC NULLS LAST) = 1"_s
                              << u"(ROW_NUMBER() OVER(PARTITION A, B; ORDER C DESC NULLS LAST) = 1)"_s;
    QTest::newRow("analytic frame")
        << u"SUM(x) OVER (ORDER BY d rows between unbounded preceding and current row) > 0"_s
        << u"(SUM(X) OVER(ORDER D; ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) > 0)"_s;
    QTest::newRow("within group") << u"LISTAGG(a, ',') WITHIN GROUP (ORDER BY a) = 'x'"_s
                                  << u"(LISTAGG(A, ',') WITHIN GROUP(A) = 'x')"_s;
    QTest::newRow("scalar subquery") << u"(SELECT MAX(x) FROM t) > 1"_s << u"(<query> > 1)"_s;
    QTest::newRow("number suffixes") << u"1.5f + 2d + .5 + 1.0E28 = 0"_s
                                     << u"((((1.5:BINARY_FLOAT + 2:BINARY_DOUBLE) + .5) + 1.0E28) = 0)"_s;
    QTest::newRow("package functions")
        << u"pkg.fn(1, 'a') = hr.pkg.fn2()"_s << u"(PKG.FN(1, 'a') = HR.PKG.FN2())"_s;
    QTest::newRow("condition functions")
        << u"REGEXP_LIKE(a, '^x') AND LNNVL(b > 1)"_s << u"(REGEXP_LIKE(A, '^x') AND LNNVL((B > 1)))"_s;
    QTest::newRow("nvl decode") << u"NVL(a, 0) = DECODE(b, 1, 'x', NULL)"_s
                                << u"(NVL(A, 0) = DECODE(B, 1, 'x', NULL))"_s;
}

void TestEngineParser::expressions()
{
    QFETCH(QString, condition);
    QFETCH(QString, expected);
    auto st = parseAs<SelectStatement>(u"SELECT 1 FROM dual WHERE "_s + condition);
    QVERIFY(st);
    QCOMPARE(render(st->query->block->where), expected);
}

void TestEngineParser::selectClauses()
{
    const QString sql =
        u"WITH dc AS (SELECT department_id, COUNT(*) cnt FROM employees GROUP BY department_id)\n"
        u"SELECT /*+ hint */ DISTINCT e.*, d.department_name AS \"Dept Name\", e.salary * 12 annual, 'lit'\n"
        u"FROM employees e, departments@remote.example.com d, (SELECT 1 x FROM dual) v, hr.jobs\n"
        u"WHERE e.department_id = d.department_id(+) AND e.id = :id AND e.mgr = :ID AND e.x = :2\n"
        u"ORDER BY 2 DESC NULLS FIRST, annual\n"
        u"FOR UPDATE OF e.salary NOWAIT;"_s;
    auto st = parseAs<SelectStatement>(sql);
    QVERIFY(st);
    QCOMPARE(st->binds, QStringList({u"ID"_s, u"2"_s}));
    QCOMPARE(st->text, sql);
    const Query &q = *st->query;
    QCOMPARE(q.with.size(), size_t(1));
    QCOMPARE(q.with[0].first.text, u"DC"_s);
    QVERIFY(q.block);
    const QueryBlock &b = *q.block;
    QVERIFY(b.distinct);
    QCOMPARE(b.items.size(), size_t(4));
    QCOMPARE(render(b.items[0].expr), u"E.*"_s);
    QCOMPARE(b.items[1].alias.text, u"Dept Name"_s);
    QVERIFY(b.items[1].alias.quoted);
    QCOMPARE(b.items[2].alias.text, u"ANNUAL"_s);
    QCOMPARE(b.items[2].source, u"e.salary * 12"_s);
    QCOMPARE(b.items[3].alias.text, QString());
    QCOMPARE(b.items[3].source, u"'lit'"_s);
    QCOMPARE(b.from.size(), size_t(4));
    QCOMPARE(b.from[0]->table.last().text, u"EMPLOYEES"_s);
    QCOMPARE(b.from[0]->alias.text, u"E"_s);
    QCOMPARE(b.from[1]->table.dblink.text, u"REMOTE.EXAMPLE.COM"_s);
    QCOMPARE(b.from[1]->alias.text, u"D"_s);
    QCOMPARE(b.from[2]->kind, TableSource::Kind::SubQuery);
    QCOMPARE(b.from[2]->alias.text, u"V"_s);
    QVERIFY(b.from[3]->table.hasSchema());
    QCOMPARE(b.from[3]->table.parts[0].text, u"HR"_s);
    QCOMPARE(b.from[3]->offset, int(sql.indexOf(u"hr.jobs"_s)));
    QCOMPARE(q.orderBy.size(), size_t(2));
    QVERIFY(q.orderBy[0].descending);
    QCOMPARE(q.orderBy[0].nulls, 1);
    QCOMPARE(render(q.orderBy[1].expr), u"ANNUAL"_s);
    QVERIFY(q.forUpdate);
    QVERIFY(q.noWait);
    QCOMPARE(q.forUpdateOf.size(), size_t(1));

    auto wait = parseAs<SelectStatement>(u"select * from t for update wait 5"_s);
    QVERIFY(wait);
    QCOMPARE(wait->query->waitSeconds, 5);
    QVERIFY(wait->query->forUpdateOf.empty());
    auto parenthesised = parseAs<SelectStatement>(u"(select unique a from t)"_s);
    QVERIFY(parenthesised && parenthesised->query->block && parenthesised->query->block->distinct);
}

void TestEngineParser::selectItemsKeepTheirText()
{
    const QString sql = u"select  Upper( x ) ,(a+b)   total, -1, t.\"c\" , count(*) over ()  from t"_s;
    auto st = parseAs<SelectStatement>(sql);
    QVERIFY(st);
    const auto &items = st->query->block->items;
    QCOMPARE(items.size(), size_t(5));
    const QStringList sources{u"Upper( x )"_s, u"(a+b)"_s, u"-1"_s, u"t.\"c\""_s, u"count(*) over ()"_s};
    for (size_t i = 0; i < items.size(); ++i) {
        QCOMPARE(items[i].source, sources[int(i)]);
        QCOMPARE(items[i].offset, int(sql.indexOf(sources[int(i)])));
        QCOMPARE(items[i].expr->offset, items[i].offset);
        QCOMPARE(sql.mid(items[i].expr->offset, items[i].expr->endOffset - items[i].expr->offset),
                 sources[int(i)]);
    }
    QCOMPARE(items[1].alias.text, u"TOTAL"_s);
    // a column's offset points at the column itself, for ORA-00904 positions
    QCOMPARE(items[0].expr->args[0]->offset, int(sql.indexOf(u"x )"_s)));
}

void TestEngineParser::ansiJoins()
{
    auto st = parseAs<SelectStatement>(
        u"SELECT * FROM a INNER JOIN b ON a.x = b.x LEFT OUTER JOIN c USING (y, z) CROSS JOIN d "
        u"NATURAL JOIN e FULL JOIN f ON 1 = 1 RIGHT JOIN (g JOIN h hh ON g.k = hh.k) ON f.z = g.z, k"_s);
    QVERIFY(st);
    const auto &from = st->query->block->from;
    QCOMPARE(from.size(), size_t(2));
    QCOMPARE(from[1]->table.last().text, u"K"_s);
    TableSourcePtr j = from[0];
    const QStringList types{u"RIGHT"_s, u"FULL"_s, u"INNER"_s, u"CROSS"_s, u"LEFT"_s, u"INNER"_s};
    for (const QString &type : types) {
        QCOMPARE(j->kind, TableSource::Kind::Join);
        QCOMPARE(j->joinType, type);
        j = j->left;
    }
    QCOMPARE(j->table.last().text, u"A"_s);
    const TableSourcePtr right = from[0];
    QCOMPARE(right->right->kind, TableSource::Kind::Join);
    QCOMPARE(right->right->right->alias.text, u"HH"_s);
    QCOMPARE(render(right->on), u"(F.Z = G.Z)"_s);
    const TableSourcePtr natural = right->left->left;
    QVERIFY(natural->natural);
    QVERIFY(!natural->on);
    const TableSourcePtr left = natural->left->left;
    QCOMPARE(left->usingColumns.size(), size_t(2));
    QCOMPARE(left->usingColumns[1].text, u"Z"_s);
}

void TestEngineParser::setOperators()
{
    auto st = parseAs<SelectStatement>(u"(SELECT a FROM t UNION ALL SELECT a FROM u) MINUS SELECT a FROM v "
                                       u"INTERSECT (SELECT a FROM w) UNION SELECT b FROM x ORDER BY 1"_s);
    QVERIFY(st);
    const Query &top = *st->query;
    QCOMPARE(top.setOp, u"UNION"_s);
    QCOMPARE(top.orderBy.size(), size_t(1));
    QCOMPARE(top.left->setOp, u"INTERSECT"_s);
    QCOMPARE(top.left->left->setOp, u"MINUS"_s);
    QCOMPARE(top.left->left->left->setOp, u"UNION ALL"_s);
    QVERIFY(top.left->right->block);
    QVERIFY(top.left->left->right->block);
}

void TestEngineParser::hierarchicalAndGrouping()
{
    auto h = parseAs<SelectStatement>(u"SELECT LEVEL, last_name FROM employees START WITH manager_id IS NULL "
                                      u"CONNECT BY NOCYCLE PRIOR employee_id = manager_id"_s);
    QVERIFY(h);
    QCOMPARE(render(h->query->block->startWith), u"(MANAGER_ID IS NULL)"_s);
    QCOMPARE(render(h->query->block->connectBy), u"((PRIOR EMPLOYEE_ID) = MANAGER_ID)"_s);
    QVERIFY(h->query->block->noCycle);
    auto h2 = parseAs<SelectStatement>(u"SELECT 1 FROM t CONNECT BY a = PRIOR b START WITH a = 1"_s);
    QVERIFY(h2 && h2->query->block->startWith && h2->query->block->connectBy);

    auto g = parseAs<SelectStatement>(
        u"SELECT d, COUNT(*) FROM t WHERE x > 0 GROUP BY d, ROLLUP(a, b) HAVING COUNT(*) > 1"_s);
    QVERIFY(g);
    QCOMPARE(g->query->block->groupBy.size(), size_t(2));
    QCOMPARE(render(g->query->block->groupBy[1]), u"ROLLUP(A, B)"_s);
    QCOMPARE(render(g->query->block->having), u"(COUNT(*) > 1)"_s);
    auto sets = parseAs<SelectStatement>(u"SELECT 1 FROM t GROUP BY GROUPING SETS ((a, b), c, ())"_s);
    QVERIFY(sets);
    QCOMPARE(render(sets->query->block->groupBy[0]), u"GROUPING SETS((A, B), C, ())"_s);
    auto havingFirst = parseAs<SelectStatement>(u"SELECT d FROM t HAVING COUNT(*) > 1 GROUP BY d"_s);
    QVERIFY(havingFirst && havingFirst->query->block->having &&
            havingFirst->query->block->groupBy.size() == 1);
}

void TestEngineParser::insertUpdateDelete()
{
    auto ins = parseAs<InsertStatement>(u"INSERT INTO hr.t x (a, x.b) VALUES (1, DEFAULT)"_s);
    QVERIFY(ins);
    QCOMPARE(ins->table->table.parts[1].text, u"T"_s);
    QCOMPARE(ins->table->alias.text, u"X"_s);
    QCOMPARE(ins->columns.size(), size_t(2));
    QCOMPARE(ins->columns[1].text, u"B"_s);
    QCOMPARE(ins->rows.size(), size_t(1));
    QCOMPARE(render(ins->rows[0][1]), u"DEFAULT"_s);

    auto sel = parseAs<InsertStatement>(u"insert into t select * from u where a = :v"_s);
    QVERIFY(sel && sel->query && sel->rows.empty());
    QCOMPARE(sel->binds, QStringList{u"V"_s});
    auto paren = parseAs<InsertStatement>(u"insert into t (a) (select 1 from dual)"_s);
    QVERIFY(paren && paren->query && paren->columns.size() == 1);
    auto into = parseAs<InsertStatement>(u"insert into (select a from t) values (1)"_s);
    QVERIFY(into && into->table->kind == TableSource::Kind::SubQuery);

    auto upd = parseAs<UpdateStatement>(
        u"UPDATE t e SET a = 1, (b, c) = (SELECT 1, 2 FROM dual), e.d = DEFAULT WHERE e.id = :id"_s);
    QVERIFY(upd);
    QCOMPARE(upd->table->alias.text, u"E"_s);
    QCOMPARE(upd->sets.size(), size_t(3));
    QCOMPARE(upd->sets[1].columns.size(), size_t(2));
    QVERIFY(upd->sets[1].query);
    QCOMPARE(upd->sets[2].columns[0].text, u"D"_s);
    QCOMPARE(render(upd->sets[2].value), u"DEFAULT"_s);
    QCOMPARE(render(upd->where), u"(E.ID = :ID)"_s);

    auto del = parseAs<DeleteStatement>(u"DELETE FROM t WHERE ROWID = :r"_s);
    QVERIFY(del && del->where);
    auto del2 = parseAs<DeleteStatement>(u"delete t x"_s);
    QVERIFY(del2 && !del2->where);
    QCOMPARE(del2->table->alias.text, u"X"_s);
}

void TestEngineParser::merge()
{
    auto m = parseAs<MergeStatement>(
        u"MERGE INTO emp t USING (SELECT * FROM new_emp) s ON (t.id = s.id) "
        u"WHEN MATCHED THEN UPDATE SET t.sal = s.sal WHERE s.sal > 0 DELETE WHERE t.gone = 1 "
        u"WHEN NOT MATCHED THEN INSERT (id, sal) VALUES (s.id, s.sal) WHERE s.id > 0"_s);
    QVERIFY(m);
    QCOMPARE(m->target->alias.text, u"T"_s);
    QCOMPARE(m->source->kind, TableSource::Kind::SubQuery);
    QCOMPARE(m->source->alias.text, u"S"_s);
    QCOMPARE(render(m->on), u"(T.ID = S.ID)"_s);
    QVERIFY(m->hasUpdate && m->hasInsert);
    QCOMPARE(m->updateSets.size(), size_t(1));
    QVERIFY(m->updateWhere && m->deleteWhere && m->insertWhere);
    QCOMPARE(m->insertColumns.size(), size_t(2));
    QCOMPARE(m->insertValues.size(), size_t(2));
    auto insertOnly = parseAs<MergeStatement>(
        u"merge into t using s on (t.a = s.a) when not matched then insert values (s.a)"_s);
    QVERIFY(insertOnly && insertOnly->hasInsert && !insertOnly->hasUpdate);
}

void TestEngineParser::createTable()
{
    const QString sql =
        u"CREATE GLOBAL TEMPORARY TABLE hr.t (\n"
        u"  id NUMBER(*,0) CONSTRAINT t_pk PRIMARY KEY USING INDEX TABLESPACE users,\n"
        u"  n NUMBER(10,2) DEFAULT 0 NOT NULL,\n"
        u"  v VARCHAR2(10 CHAR) DEFAULT 'x' || 'y' CONSTRAINT v_chk CHECK (v IN ('a', 'b')) DISABLE,\n"
        u"  c CHAR(3 BYTE), nc NCHAR(2), nv NVARCHAR2(20), f FLOAT(126), d DATE DEFAULT SYSDATE,\n"
        u"  ts TIMESTAMP(6), tz TIMESTAMP WITH LOCAL TIME ZONE, r RAW(16), lr LONG RAW, l LONG,\n"
        u"  cl CLOB, bl BLOB, i INTEGER, neg NUMBER(5,-2), \"Quoted\" number,\n"
        u"  p NUMBER REFERENCES parent(id) ON DELETE CASCADE,\n"
        u"  CONSTRAINT t_uk UNIQUE (n, v) DEFERRABLE INITIALLY DEFERRED,\n"
        u"  CONSTRAINT t_fk FOREIGN KEY (p) REFERENCES hr.parent (id) ON DELETE SET NULL RELY ENABLE "
        u"NOVALIDATE,\n"
        u"  CHECK (n > 0)\n"
        u") ON COMMIT PRESERVE ROWS TABLESPACE temp PCTFREE 10 STORAGE (INITIAL 64K NEXT 1M) NOLOGGING"_s;
    auto st = parseAs<CreateTableStatement>(sql);
    QVERIFY(st);
    QVERIFY(st->globalTemporary);
    QVERIFY(st->onCommitPreserveRows);
    QCOMPARE(st->name.parts[0].text, u"HR"_s);
    QCOMPARE(st->tablespace.text, u"TEMP"_s);
    QCOMPARE(st->ignoredClauses,
             QStringList({u"PCTFREE 10"_s, u"STORAGE (INITIAL 64K NEXT 1M)"_s, u"NOLOGGING"_s}));
    QCOMPARE(st->columns.size(), size_t(19));
    auto col = [&](const QString &name) -> const ColumnDef & {
        for (const ColumnDef &c : st->columns)
            if (c.name.text == name)
                return c;
        static ColumnDef none;
        return none;
    };
    const ColumnDef &id = col(u"ID"_s);
    QCOMPARE(id.type.name, u"NUMBER"_s);
    QCOMPARE(id.type.precision, -1);
    QCOMPARE(id.type.scale, 0);
    QCOMPARE(id.type.text, u"NUMBER(*,0)"_s);
    QCOMPARE(id.constraints.size(), size_t(1));
    QCOMPARE(id.constraints[0].type, ConstraintDef::Type::PrimaryKey);
    QCOMPARE(id.constraints[0].name.text, u"T_PK"_s);
    QCOMPARE(id.constraints[0].usingIndexText, u"TABLESPACE users"_s);
    const ColumnDef &n = col(u"N"_s);
    QCOMPARE(n.type.precision, 10);
    QCOMPARE(n.type.scale, 2);
    QCOMPARE(n.defaultText, u"0 "_s); // as written, up to the next clause
    QCOMPARE(n.constraints[0].type, ConstraintDef::Type::NotNull);
    const ColumnDef &v = col(u"V"_s);
    QCOMPARE(v.type.length, 10);
    QVERIFY(v.type.charSemantics);
    QCOMPARE(v.defaultText, u"'x' || 'y' "_s);
    QCOMPARE(v.constraints[0].checkText, u"v IN ('a', 'b')"_s);
    QVERIFY(v.constraints[0].disabled);
    QCOMPARE(col(u"C"_s).type.length, 3);
    QVERIFY(!col(u"C"_s).type.charSemantics);
    QCOMPARE(col(u"NC"_s).type.name, u"NCHAR"_s);
    QCOMPARE(col(u"NV"_s).type.length, 20);
    QCOMPARE(col(u"F"_s).type.length, 126);
    QCOMPARE(col(u"D"_s).defaultText, u"SYSDATE"_s);
    QCOMPARE(col(u"TS"_s).type.fraction, 6);
    QCOMPARE(col(u"TZ"_s).type.name, u"TIMESTAMP WITH LOCAL TIME ZONE"_s);
    QCOMPARE(col(u"R"_s).type.length, 16);
    QCOMPARE(col(u"LR"_s).type.name, u"LONG RAW"_s);
    QCOMPARE(col(u"L"_s).type.name, u"LONG"_s);
    QCOMPARE(col(u"CL"_s).type.name, u"CLOB"_s);
    QCOMPARE(col(u"BL"_s).type.name, u"BLOB"_s);
    QCOMPARE(col(u"I"_s).type.name, u"INTEGER"_s);
    QCOMPARE(col(u"NEG"_s).type.scale, -2);
    QVERIFY(col(u"Quoted"_s).name.quoted);
    const ColumnDef &p = col(u"P"_s);
    QCOMPARE(p.constraints[0].type, ConstraintDef::Type::ForeignKey);
    QCOMPARE(p.constraints[0].refTable.last().text, u"PARENT"_s);
    QCOMPARE(p.constraints[0].onDelete, u"CASCADE"_s);

    QCOMPARE(st->constraints.size(), size_t(3));
    const ConstraintDef &uk = st->constraints[0];
    QCOMPARE(uk.type, ConstraintDef::Type::Unique);
    QCOMPARE(uk.columns.size(), size_t(2));
    QVERIFY(uk.deferrable && uk.initiallyDeferred);
    const ConstraintDef &fk = st->constraints[1];
    QCOMPARE(fk.type, ConstraintDef::Type::ForeignKey);
    QCOMPARE(fk.refTable.parts[0].text, u"HR"_s);
    QCOMPARE(fk.refColumns[0].text, u"ID"_s);
    QCOMPARE(fk.onDelete, u"SET NULL"_s);
    QVERIFY(fk.rely && fk.noValidate && !fk.disabled);
    QCOMPARE(st->constraints[2].type, ConstraintDef::Type::Check);
    QVERIFY(st->constraints[2].name.isEmpty());
    QCOMPARE(st->constraints[2].checkText, u"n > 0"_s);
}

void TestEngineParser::createTableVariants()
{
    auto ctas = parseAs<CreateTableStatement>(u"CREATE TABLE t2 (a, b) AS SELECT x, y FROM t"_s);
    QVERIFY(ctas && ctas->asQuery);
    QCOMPARE(ctas->columns.size(), size_t(2));
    QVERIFY(ctas->columns[0].type.name.isEmpty());
    auto ctas2 = parseAs<CreateTableStatement>(u"create table t3 nologging as (select * from t)"_s);
    QVERIFY(ctas2 && ctas2->asQuery && ctas2->columns.empty());
    auto iot = parseAs<CreateTableStatement>(u"CREATE TABLE c (id CHAR(2) PRIMARY KEY) ORGANIZATION INDEX"_s);
    QVERIFY(iot && iot->organizationIndex);
    auto part = parseAs<CreateTableStatement>(
        u"CREATE TABLE p (a NUMBER, b CLOB) LOB (b) STORE AS (TABLESPACE users) "
        u"PARTITION BY RANGE (a) (PARTITION p1 VALUES LESS THAN (10) TABLESPACE users, "
        u"PARTITION p2 VALUES LESS THAN (MAXVALUE)) ENABLE ROW MOVEMENT"_s);
    QVERIFY(part);
    QCOMPARE(part->ignoredClauses.size(), 4);
    QVERIFY(part->ignoredClauses[0].startsWith(u"LOB (b) STORE AS"_s));
    QVERIFY(part->ignoredClauses[1].startsWith(u"PARTITION BY RANGE (a)"_s));
    auto deleteRows =
        parseAs<CreateTableStatement>(u"create global temporary table g (a number) on commit delete rows"_s);
    QVERIFY(deleteRows && deleteRows->globalTemporary && !deleteRows->onCommitPreserveRows);
}

void TestEngineParser::alterTable()
{
    using T = AlterTableAction::Type;
    auto add = parseAs<AlterTableStatement>(
        u"ALTER TABLE employees ADD ( CONSTRAINT emp_emp_id_pk PRIMARY KEY (employee_id)"
        u", CONSTRAINT emp_dept_fk FOREIGN KEY (department_id) REFERENCES departments )"_s);
    QVERIFY(add);
    QCOMPARE(add->actions.size(), size_t(1));
    QCOMPARE(add->actions[0].type, T::AddConstraints);
    QCOMPARE(add->actions[0].constraints.size(), size_t(2));
    QVERIFY(add->actions[0].constraints[1].refColumns.empty());

    auto multi = parseAs<AlterTableStatement>(
        u"alter table t add (x number default 1 not null, y varchar2(5)) add z date "
        u"modify (y varchar2(10) null) modify x default 2 drop column w drop (u, v) "
        u"drop constraint c1 cascade drop primary key drop unique (a, b) "
        u"enable novalidate constraint c2 disable constraint c3 cascade "
        u"rename column a to b rename constraint c4 to c5 modify constraint c6 rely "
        u"add constraint c7 check (x > 0) add unique (y) rename to t2"_s);
    QVERIFY(multi);
    const QList<T> expected{T::AddColumns,       T::AddColumns,       T::ModifyColumns,     T::ModifyColumns,
                            T::DropColumns,      T::DropColumns,      T::DropConstraint,    T::DropPrimaryKey,
                            T::DropUnique,       T::EnableConstraint, T::DisableConstraint, T::RenameColumn,
                            T::RenameConstraint, T::ModifyConstraint, T::AddConstraints,    T::AddConstraints,
                            T::RenameTo};
    QCOMPARE(multi->actions.size(), size_t(expected.size()));
    for (qsizetype i = 0; i < expected.size(); ++i)
        QCOMPARE(multi->actions[size_t(i)].type, expected[i]);
    const auto &a = multi->actions;
    QCOMPARE(a[0].columns.size(), size_t(2));
    QCOMPARE(a[0].columns[0].defaultText, u"1 "_s);
    QCOMPARE(a[0].text, u"add (x number default 1 not null, y varchar2(5))"_s);
    QCOMPARE(a[2].columns[0].constraints[0].type, ConstraintDef::Type::Null);
    QVERIFY(a[3].columns[0].type.name.isEmpty());
    QCOMPARE(a[3].columns[0].defaultText, u"2 "_s);
    QCOMPARE(a[5].names.size(), size_t(2));
    QVERIFY(a[6].cascade);
    QCOMPARE(a[6].names[0].text, u"C1"_s);
    QCOMPARE(a[9].names[0].text, u"C2"_s);
    QVERIFY(a[9].constraints[0].noValidate);
    QVERIFY(a[10].cascade);
    QCOMPARE(a[11].names[0].text, u"A"_s);
    QCOMPARE(a[11].newName.text, u"B"_s);
    QCOMPARE(a[12].newName.text, u"C5"_s);
    QVERIFY(a[13].constraints[0].rely);
    QCOMPARE(a[14].constraints[0].name.text, u"C7"_s);
    QCOMPARE(a[16].newName.text, u"T2"_s);
}

void TestEngineParser::dropTruncateRename_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("cascade");
    QTest::addColumn<bool>("purge");
    QTest::addColumn<bool>("isPublic");

    QTest::newRow("table") << u"DROP TABLE hr.t CASCADE CONSTRAINTS PURGE"_s << u"TABLE"_s << u"HR.T"_s
                           << true << true << false;
    QTest::newRow("index") << u"drop index i"_s << u"INDEX"_s << u"I"_s << false << false << false;
    QTest::newRow("sequence") << u"drop sequence s"_s << u"SEQUENCE"_s << u"S"_s << false << false << false;
    QTest::newRow("view") << u"drop view \"v\""_s << u"VIEW"_s << u"\"v\""_s << false << false << false;
    QTest::newRow("public synonym") << u"drop public synonym s"_s << u"SYNONYM"_s << u"S"_s << false << false
                                    << true;
    QTest::newRow("user cascade") << u"drop user scott cascade"_s << u"USER"_s << u"SCOTT"_s << true << false
                                  << false;
    QTest::newRow("role") << u"drop role r"_s << u"ROLE"_s << u"R"_s << false << false << false;
    QTest::newRow("package body") << u"drop package body p"_s << u"PACKAGE BODY"_s << u"P"_s << false << false
                                  << false;
    QTest::newRow("type force") << u"drop type t force"_s << u"TYPE"_s << u"T"_s << false << false << false;
    QTest::newRow("database link") << u"drop public database link remote.example.com"_s << u"DATABASE LINK"_s
                                   << u"REMOTE.EXAMPLE.COM"_s << false << false << true;
}

void TestEngineParser::dropTruncateRename()
{
    QFETCH(QString, sql);
    QFETCH(QString, type);
    QFETCH(QString, name);
    QFETCH(bool, cascade);
    QFETCH(bool, purge);
    QFETCH(bool, isPublic);
    auto st = parseAs<DropStatement>(sql);
    QVERIFY(st);
    QCOMPARE(st->objectType, type);
    QStringList parts;
    for (const Name &n : st->name.parts)
        parts << renderName(n);
    QCOMPARE(parts.join(u'.'), name);
    QCOMPARE(st->cascade, cascade);
    QCOMPARE(st->purge, purge);
    QCOMPARE(st->isPublic, isPublic);

    auto trunc = parseAs<TruncateStatement>(u"TRUNCATE TABLE hr.t REUSE STORAGE"_s);
    QVERIFY(trunc && trunc->name.parts.size() == 2);
    auto ren = parseAs<RenameStatement>(u"RENAME a TO \"b\""_s);
    QVERIFY(ren && ren->from.text == u"A"_s && ren->to.text == u"b"_s);
}

void TestEngineParser::indexSequenceViewSynonymComment()
{
    auto ix = parseAs<CreateIndexStatement>(u"CREATE UNIQUE INDEX hr.ix ON hr.t (a DESC, UPPER(b)) REVERSE "
                                            u"TABLESPACE users COMPUTE STATISTICS NOLOGGING PARALLEL 4"_s);
    QVERIFY(ix);
    QVERIFY(ix->unique && ix->reverse && !ix->bitmap);
    QCOMPARE(ix->tablespace.text, u"USERS"_s);
    QCOMPARE(ix->columns.size(), size_t(2));
    QVERIFY(ix->columns[0].descending);
    QCOMPARE(ix->columns[1].text, u"UPPER(b)"_s);
    QCOMPARE(ix->ignoredClauses, QStringList({u"COMPUTE STATISTICS"_s, u"NOLOGGING"_s, u"PARALLEL 4"_s}));
    auto bitmap = parseAs<CreateIndexStatement>(u"create bitmap index b on t(c)"_s);
    QVERIFY(bitmap && bitmap->bitmap);

    auto seq = parseAs<SequenceStatement>(
        u"CREATE SEQUENCE s START WITH 10 INCREMENT BY -2 MINVALUE -100 NOMAXVALUE CACHE 20 CYCLE ORDER"_s);
    QVERIFY(seq);
    QCOMPARE(seq->kind, StatementKind::CreateSequence);
    QCOMPARE(seq->options.startWith, u"10"_s);
    QCOMPARE(seq->options.incrementBy, u"-2"_s);
    QCOMPARE(seq->options.minValue, u"-100"_s);
    QVERIFY(seq->options.noMaxValue);
    QCOMPARE(seq->options.cache, u"20"_s);
    QCOMPARE(seq->options.cycle, 1);
    QCOMPARE(seq->options.order, 1);
    auto alt = parseAs<SequenceStatement>(u"alter sequence hr.s nocache nocycle maxvalue 9990"_s);
    QVERIFY(alt);
    QCOMPARE(alt->kind, StatementKind::AlterSequence);
    QVERIFY(alt->options.noCache);
    QCOMPARE(alt->options.cycle, 0);
    QCOMPARE(alt->options.maxValue, u"9990"_s);

    const QString viewSql = u"CREATE OR REPLACE FORCE VIEW v (a, b) AS SELECT x, y FROM t "
                            u"WITH CHECK OPTION CONSTRAINT v_ck"_s;
    auto view = parseAs<CreateViewStatement>(viewSql);
    QVERIFY(view);
    QVERIFY(view->orReplace && view->force && view->checkOption && !view->readOnly);
    QCOMPARE(view->columns.size(), size_t(2));
    QCOMPARE(view->queryText, u"SELECT x, y FROM t"_s);
    QCOMPARE(view->constraintName.text, u"V_CK"_s);
    auto ro =
        parseAs<CreateViewStatement>(u"create view v2 as with w as (select 1 a from dual) select a from w "
                                     u"with read only"_s);
    QVERIFY(ro && ro->readOnly);
    QCOMPARE(ro->queryText, u"with w as (select 1 a from dual) select a from w"_s);

    auto syn =
        parseAs<CreateSynonymStatement>(u"CREATE OR REPLACE PUBLIC SYNONYM emp FOR hr.employees@link"_s);
    QVERIFY(syn && syn->isPublic && syn->orReplace);
    QCOMPARE(syn->target.parts.size(), size_t(2));
    QCOMPARE(syn->target.dblink.text, u"LINK"_s);

    auto comment = parseAs<CommentStatement>(u"COMMENT ON COLUMN hr.t.c IS 'it''s\nmultiline'"_s);
    QVERIFY(comment && comment->onColumn);
    QCOMPARE(comment->name.parts.size(), size_t(3));
    QCOMPARE(comment->comment, u"it's\nmultiline"_s);
    auto empty = parseAs<CommentStatement>(u"comment on table t is ''"_s);
    QVERIFY(empty && !empty->onColumn && empty->comment.isEmpty());
    QCOMPARE(empty->objectType, u"TABLE"_s);
}

void TestEngineParser::usersAndRoles()
{
    auto user = parseAs<UserStatement>(
        u"CREATE USER scott IDENTIFIED BY Tiger DEFAULT TABLESPACE users TEMPORARY TABLESPACE temp "
        u"QUOTA 10M ON users QUOTA UNLIMITED ON data PROFILE default ACCOUNT LOCK PASSWORD EXPIRE"_s);
    QVERIFY(user);
    QCOMPARE(user->kind, StatementKind::CreateUser);
    QCOMPARE(user->name.text, u"SCOTT"_s);
    QVERIFY(user->hasPassword);
    QCOMPARE(user->password, u"Tiger"_s);
    QCOMPARE(user->defaultTablespace.text, u"USERS"_s);
    QCOMPARE(user->temporaryTablespace.text, u"TEMP"_s);
    QCOMPARE(user->quotas.size(), size_t(2));
    QCOMPARE(user->quotas[0].first, u"10M"_s);
    QCOMPARE(user->quotas[1].first, u"UNLIMITED"_s);
    QCOMPARE(user->quotas[1].second.text, u"DATA"_s);
    QCOMPARE(user->profile.text, u"DEFAULT"_s);
    QCOMPARE(user->accountLock, 1);
    QVERIFY(user->passwordExpire);

    auto alter = parseAs<UserStatement>(
        u"alter user scott identified by \"New Pw\" account unlock default role all except dba"_s);
    QVERIFY(alter);
    QCOMPARE(alter->kind, StatementKind::AlterUser);
    QCOMPARE(alter->password, u"New Pw"_s);
    QCOMPARE(alter->accountLock, 0);
    QCOMPARE(alter->defaultRoleText, u"all except dba"_s);
    auto ext = parseAs<UserStatement>(u"create user ops$x identified externally"_s);
    QVERIFY(ext && !ext->hasPassword);
    QCOMPARE(ext->identifiedOther, u"EXTERNALLY"_s);
    auto glob = parseAs<UserStatement>(u"create user g identified globally as 'CN=g,O=x'"_s);
    QVERIFY(glob);
    QCOMPARE(glob->identifiedOther, u"GLOBALLY AS 'CN=g,O=x'"_s);

    auto role = parseAs<UserStatement>(u"CREATE ROLE app_role NOT IDENTIFIED"_s);
    QVERIFY(role);
    QCOMPARE(role->kind, StatementKind::CreateRole);
    QCOMPARE(role->identifiedOther, u"NOT IDENTIFIED"_s);
    auto role2 = parseAs<UserStatement>(u"create role r2 identified by pw"_s);
    QVERIFY(role2 && role2->hasPassword);
}

void TestEngineParser::grants()
{
    auto sys = parseAs<GrantStatement>(u"GRANT CREATE SESSION, CREATE ANY TABLE, SELECT ANY DICTIONARY, dba "
                                       u"TO scott, PUBLIC WITH ADMIN OPTION"_s);
    QVERIFY(sys);
    QCOMPARE(sys->kind, StatementKind::Grant);
    QStringList names;
    for (const auto &p : sys->privileges)
        names << p.name;
    QCOMPARE(names,
             QStringList({u"CREATE SESSION"_s, u"CREATE ANY TABLE"_s, u"SELECT ANY DICTIONARY"_s, u"DBA"_s}));
    QVERIFY(sys->object.parts.empty());
    QCOMPARE(sys->grantees.size(), size_t(2));
    QCOMPARE(sys->grantees[1].text, u"PUBLIC"_s);
    QVERIFY(sys->withAdminOption);

    auto obj =
        parseAs<GrantStatement>(u"GRANT SELECT, UPDATE (a, b) ON hr.employees TO scott WITH GRANT OPTION"_s);
    QVERIFY(obj);
    QCOMPARE(obj->privileges.size(), size_t(2));
    QCOMPARE(obj->privileges[1].name, u"UPDATE"_s);
    QCOMPARE(obj->privileges[1].columns.size(), size_t(2));
    QCOMPARE(obj->object.parts[1].text, u"EMPLOYEES"_s);
    QVERIFY(obj->withGrantOption);

    auto dir = parseAs<GrantStatement>(u"grant read, write on directory dumps to scott"_s);
    QVERIFY(dir && dir->onDirectory);
    QCOMPARE(dir->object.last().text, u"DUMPS"_s);
    auto all = parseAs<GrantStatement>(u"grant all privileges to x"_s);
    QVERIFY(all);
    QCOMPARE(all->privileges[0].name, u"ALL PRIVILEGES"_s);

    auto revoke = parseAs<GrantStatement>(u"REVOKE ALL ON t FROM PUBLIC CASCADE CONSTRAINTS"_s);
    QVERIFY(revoke);
    QCOMPARE(revoke->kind, StatementKind::Revoke);
    QCOMPARE(revoke->privileges[0].name, u"ALL"_s);
    QVERIFY(revoke->cascadeConstraints);
    auto revokeRole = parseAs<GrantStatement>(u"revoke dba from scott"_s);
    QVERIFY(revokeRole && revokeRole->object.parts.empty());
    // CONNECT and RESOURCE are reserved words and still name roles
    auto toRole = parseAs<GrantStatement>(u"grant create view, connect to resource"_s);
    QVERIFY(toRole);
    QCOMPARE(toRole->privileges[1].name, u"CONNECT"_s);
    QCOMPARE(toRole->grantees[0].text, u"RESOURCE"_s);
    auto defaultRoles = parseAs<UserStatement>(u"alter user u default role connect, resource"_s);
    QVERIFY(defaultRoles);
    QCOMPARE(defaultRoles->defaultRoleText, u"connect, resource"_s);
}

void TestEngineParser::sessionSystemTransaction()
{
    auto session = parseAs<AlterSessionStatement>(
        u"ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY/MM/DD HH24:MI:SS' nls_language=japanese "
        u"CURRENT_SCHEMA = \"Mixed\" OPTIMIZER_INDEX_COST_ADJ = 50"_s);
    QVERIFY(session);
    QCOMPARE(session->settings.size(), size_t(4));
    QCOMPARE(session->settings[0].parameter, u"NLS_DATE_FORMAT"_s);
    QCOMPARE(session->settings[0].value, u"YYYY/MM/DD HH24:MI:SS"_s);
    QVERIFY(session->settings[0].quoted);
    QCOMPARE(session->settings[1].parameter, u"NLS_LANGUAGE"_s);
    QCOMPARE(session->settings[1].value, u"JAPANESE"_s);
    QVERIFY(!session->settings[1].quoted);
    QCOMPARE(session->settings[2].value, u"Mixed"_s);
    QCOMPARE(session->settings[3].value, u"50"_s);
    auto other = parseAs<AlterSessionStatement>(u"alter session enable parallel dml"_s);
    QVERIFY(other && other->settings.empty());
    QCOMPARE(other->otherText, u"enable parallel dml"_s);

    auto kill = parseAs<AlterSystemStatement>(u"ALTER SYSTEM KILL SESSION '12,345' IMMEDIATE"_s);
    QVERIFY(kill && kill->killSession && kill->immediate);
    QCOMPARE(kill->sessionText, u"12,345"_s);
    auto flush = parseAs<AlterSystemStatement>(u"alter system flush shared_pool"_s);
    QVERIFY(flush && !flush->killSession);
    QCOMPARE(flush->otherText, u"flush shared_pool"_s);

    struct Case
    {
        QString sql;
        StatementKind kind;
        QString savepoint;
    };
    const QList<Case> cases{
        {u"COMMIT"_s, StatementKind::Commit, {}},
        {u"commit work;"_s, StatementKind::Commit, {}},
        {u"ROLLBACK"_s, StatementKind::Rollback, {}},
        {u"rollback work to savepoint sp1"_s, StatementKind::Rollback, u"SP1"_s},
        {u"ROLLBACK TO \"sp\""_s, StatementKind::Rollback, u"sp"_s},
        {u"SAVEPOINT sp1"_s, StatementKind::Savepoint, u"SP1"_s},
        {u"SET TRANSACTION READ ONLY"_s, StatementKind::SetTransaction, {}},
        {u"set transaction isolation level serializable name 'x'"_s, StatementKind::SetTransaction, {}},
    };
    for (const Case &c : cases) {
        auto st = parseAs<TransactionStatement>(c.sql);
        QVERIFY2(st, qPrintable(c.sql));
        QCOMPARE(st->kind, c.kind);
        QCOMPARE(st->savepoint.text, c.savepoint);
    }

    struct LockCase
    {
        QString sql;
        int tables;
        QString mode;
        bool noWait;
        int waitSeconds;
    };
    const QList<LockCase> locks{
        {u"LOCK TABLE t IN EXCLUSIVE MODE"_s, 1, u"EXCLUSIVE"_s, false, -1},
        {u"lock table hr.emp, dept in row share mode nowait;"_s, 2, u"ROW SHARE"_s, true, -1},
        {u"LOCK TABLE t IN ROW EXCLUSIVE MODE WAIT 10"_s, 1, u"ROW EXCLUSIVE"_s, false, 10},
        {u"LOCK TABLE t IN SHARE UPDATE MODE"_s, 1, u"SHARE UPDATE"_s, false, -1},
        {u"LOCK TABLE t IN SHARE MODE"_s, 1, u"SHARE"_s, false, -1},
        {u"LOCK TABLE t IN SHARE ROW EXCLUSIVE MODE"_s, 1, u"SHARE ROW EXCLUSIVE"_s, false, -1},
    };
    for (const LockCase &c : locks) {
        auto st = parseAs<LockTableStatement>(c.sql);
        QVERIFY2(st, qPrintable(c.sql));
        QCOMPARE(int(st->tables.size()), c.tables);
        QCOMPARE(st->mode, c.mode);
        QCOMPARE(st->noWait, c.noWait);
        QCOMPARE(st->waitSeconds, c.waitSeconds);
    }
}

void TestEngineParser::explainPlan()
{
    const QString sql = u"EXPLAIN PLAN SET STATEMENT_ID = 'q1' INTO \"HR\".\"PLAN_TABLE\" FOR\n"
                        u"SELECT * FROM t WHERE a = :x;"_s;
    auto st = parseAs<ExplainPlanStatement>(sql);
    QVERIFY(st);
    QVERIFY(st->hasStatementId);
    QCOMPARE(st->statementId, u"q1"_s);
    QCOMPARE(st->intoTable.parts.size(), size_t(2));
    QCOMPARE(st->intoTable.parts[1].text, u"PLAN_TABLE"_s);
    QCOMPARE(st->statementOffset, int(sql.indexOf(u"SELECT"_s)));
    QVERIFY(st->statement);
    QCOMPARE(st->statement->kind, StatementKind::Select);
    QCOMPARE(st->statement->text, u"SELECT * FROM t WHERE a = :x"_s);
    QCOMPARE(st->statement->binds, QStringList{u"X"_s});
    QCOMPARE(st->binds, QStringList{u"X"_s});
    auto plain = parseAs<ExplainPlanStatement>(u"explain plan for delete from t"_s);
    QVERIFY(plain && !plain->hasStatementId && plain->intoTable.parts.empty());
    QCOMPARE(plain->statement->kind, StatementKind::Delete);
}

void TestEngineParser::plsqlRecognition_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("unitType");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("orReplace");
    QTest::addColumn<QStringList>("binds");

    QTest::newRow("block") << u"BEGIN :r := f(:a, ':b'); -- :c\n :r := :r + 1; END;"_s << u"BLOCK"_s
                           << QString() << false << QStringList({u"R"_s, u"A"_s});
    QTest::newRow("declare") << u"DECLARE x NUMBER := 1; BEGIN NULL; END;"_s << u"BLOCK"_s << QString()
                             << false << QStringList();
    QTest::newRow("label and odd characters")
        << u"<<outer>> BEGIN x := 'a' ? 1; END;"_s << u"BLOCK"_s << QString() << false << QStringList();
    QTest::newRow("package body")
        << u"CREATE OR REPLACE PACKAGE BODY hr.pkg AS\n PROCEDURE p IS BEGIN NULL; END;\nEND;"_s
        << u"PACKAGE BODY"_s << u"HR.PKG"_s << true << QStringList();
    QTest::newRow("trigger keeps :new out of binds")
        << u"CREATE TRIGGER trg BEFORE INSERT ON t FOR EACH ROW BEGIN :new.id := 1; END;"_s << u"TRIGGER"_s
        << u"TRG"_s << false << QStringList();
    QTest::newRow("type") << u"create or replace type t_obj as object (a number);"_s << u"TYPE"_s
                          << u"T_OBJ"_s << true << QStringList();
    QTest::newRow("type body")
        << u"CREATE TYPE BODY t_obj AS MEMBER FUNCTION f RETURN NUMBER IS BEGIN RETURN 1; END; END;"_s
        << u"TYPE BODY"_s << u"T_OBJ"_s << false << QStringList();
    QTest::newRow("function")
        << u"CREATE OR REPLACE EDITIONABLE FUNCTION \"f\" RETURN NUMBER IS BEGIN RETURN 1; END;"_s
        << u"FUNCTION"_s << u"f"_s << true << QStringList();
    QTest::newRow("procedure") << u"create procedure p(a in number) is begin null; end;"_s << u"PROCEDURE"_s
                               << u"P"_s << false << QStringList();
    QTest::newRow("package") << u"create package p as x number; end;"_s << u"PACKAGE"_s << u"P"_s << false
                             << QStringList();
}

void TestEngineParser::plsqlRecognition()
{
    QFETCH(QString, sql);
    QFETCH(QString, unitType);
    QFETCH(QString, name);
    QFETCH(bool, orReplace);
    QFETCH(QStringList, binds);
    auto st = parseAs<PlSqlStatement>(sql);
    QVERIFY(st);
    QCOMPARE(st->unitType, unitType);
    QStringList parts;
    for (const Name &n : st->name.parts)
        parts << n.text;
    QCOMPARE(parts.join(u'.'), name);
    QCOMPARE(st->orReplace, orReplace);
    QCOMPARE(st->binds, binds);
    QCOMPARE(st->text, sql); // kept whole, final ';' included
}

void TestEngineParser::unsupported_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("feature");
    QTest::addColumn<QString>("at");

    QTest::newRow("shared database link")
        << u"CREATE SHARED DATABASE LINK x AUTHENTICATED BY u IDENTIFIED BY p USING 'y'"_s
        << u"AUTHENTICATED BY"_s << u"AUTHENTICATED"_s;
    QTest::newRow("alter outline") << u"ALTER OUTLINE o REBUILD"_s << u"ALTER OUTLINE"_s << u"OUTLINE"_s;
    QTest::newRow("audit") << u"AUDIT SELECT ON t"_s << u"AUDIT"_s << u"AUDIT"_s;
    QTest::newRow("pivot xml") << u"SELECT * FROM t PIVOT XML (SUM(a) FOR b IN (ANY))"_s << u"PIVOT XML"_s
                               << u"XML"_s;
    QTest::newRow("multitable insert logging errors")
        << u"INSERT ALL INTO t VALUES (1) SELECT * FROM dual LOG ERRORS"_s << u"LOG ERRORS clause"_s
        << u"LOG"_s;
    QTest::newRow("year-to-month window offset")
        << u"SELECT SUM(a) OVER (ORDER BY d RANGE INTERVAL '1' MONTH PRECEDING) FROM t"_s
        << u"window frame of a year-to-month interval"_s << u"INTERVAL"_s;
    QTest::newRow("is json with unique keys")
        << u"ALTER TABLE t ADD CONSTRAINT c CHECK (x IS JSON WITH UNIQUE KEYS)"_s
        << u"IS JSON ... UNIQUE KEYS"_s << u"WITH"_s;
    QTest::newRow("is of type") << u"SELECT * FROM t WHERE x IS OF (ty)"_s << u"IS OF condition"_s << u"OF"_s;
    QTest::newRow("row limiting") << u"SELECT * FROM t FETCH FIRST 10 ROWS ONLY"_s << u"row limiting clause"_s
                                  << u"FETCH"_s;
    QTest::newRow("returning") << u"DELETE FROM t RETURNING a INTO :x"_s << u"RETURNING clause"_s
                               << u"RETURNING"_s;
    QTest::newRow("table function") << u"SELECT * FROM XMLTABLE('/a' PASSING x) r"_s
                                    << u"table function XMLTABLE"_s << u"XMLTABLE"_s;
    QTest::newRow("json_table error clause")
        << u"SELECT * FROM JSON_TABLE(x, '$' ERROR ON ERROR COLUMNS (a PATH '$.a')) r"_s
        << u"JSON_TABLE error clause"_s << u"ERROR"_s;
    QTest::newRow("deep nesting") << u"SELECT "_s + QString(2000, u'(') + u'1' + QString(2000, u')') +
                                         u" FROM dual"_s
                                  << u"nesting deeper than 250 levels"_s << QString();
}

void TestEngineParser::unsupported()
{
    QFETCH(QString, sql);
    QFETCH(QString, feature);
    QFETCH(QString, at);
    StatementPtr st = parseStatement(sql);
    QCOMPARE(st->kind, StatementKind::Unsupported);
    QCOMPARE(st->feature, feature);
    if (!at.isEmpty())
        QCOMPARE(st->featureOffset, int(sql.indexOf(at)));
    QCOMPARE(st->text, sql);
}

void TestEngineParser::errors_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("at"); // the error's place: first occurrence; empty = end of the text

    QTest::newRow("unknown first word") << u"FOO BAR"_s << 900 << u"FOO"_s;
    QTest::newRow("empty") << u"  "_s << 900 << QString();
    QTest::newRow("trailing garbage") << u"SELECT * FROM dual x y"_s << 933 << u"y"_s;
    QTest::newRow("second statement") << u"SELECT * FROM dual; SELECT 1 FROM dual"_s << 911 << u";"_s;
    QTest::newRow("missing expression at end") << u"SELECT 1 FROM dual WHERE"_s << 936 << QString();
    QTest::newRow("missing operand") << u"SELECT a + FROM t"_s << 936 << u"FROM"_s;
    QTest::newRow("reserved word as column") << u"SELECT select FROM t"_s << 936 << u"select"_s;
    QTest::newRow("missing right parenthesis") << u"SELECT (1 FROM dual"_s << 907 << u"FROM"_s;
    QTest::newRow("unclosed inline view") << u"SELECT * FROM (SELECT 1 FROM dual"_s << 907 << QString();
    QTest::newRow("FROM not found") << u"SELECT a b c FROM t"_s << 923 << u"c"_s;
    QTest::newRow("no FROM") << u"SELECT 1"_s << 923 << QString();
    QTest::newRow("lock mode misspelt") << u"LOCK TABLE t IN ROW UPDATE MODE"_s << 1737 << u"UPDATE"_s;
    QTest::newRow("lock without MODE") << u"LOCK TABLE t IN SHARE EXCLUSIVE"_s << 905 << u"EXCLUSIVE"_s;
    QTest::newRow("missing table") << u"SELECT * FROM"_s << 903 << QString();
    QTest::newRow("bad table name") << u"SELECT * FROM 123"_s << 903 << u"123"_s;
    QTest::newRow("chained comparison") << u"SELECT 1 FROM dual WHERE a = b = c"_s << 933 << u"= c"_s;
    QTest::newRow("value where a condition belongs") << u"SELECT 1 FROM dual WHERE a"_s << 920 << QString();
    QTest::newRow("value as AND operand") << u"SELECT 1 FROM t WHERE a AND b = 1"_s << 920 << u"AND"_s;
    QTest::newRow("value inside parenthesised condition")
        << u"SELECT 1 FROM t WHERE (a OR b = 1)"_s << 920 << u"OR"_s;
    QTest::newRow("value in CASE WHEN") << u"SELECT CASE WHEN a THEN 1 END FROM t"_s << 920 << u"THEN"_s;
    QTest::newRow("condition as select item") << u"SELECT (a = 1) FROM t"_s << 907 << u"= 1"_s;
    QTest::newRow("condition as argument") << u"SELECT NVL(a IS NULL, 0) FROM t"_s << 907 << u"IS"_s;
    QTest::newRow("condition in arithmetic") << u"SELECT 1 FROM t WHERE (a > 1) + 1 = 2"_s << 907 << u"> 1"_s;
    QTest::newRow("dangling set operator") << u"SELECT 1 FROM dual UNION"_s << 928 << QString();
    QTest::newRow("IN without parenthesis") << u"SELECT a FROM t WHERE x IN 1"_s << 906 << u"1"_s;
    QTest::newRow("CASE without END") << u"SELECT CASE a WHEN 1 THEN 2 FROM t"_s << 905 << u"FROM"_s;
    QTest::newRow("JOIN without ON") << u"SELECT a FROM t1 JOIN t2"_s << 905 << QString();
    QTest::newRow("GROUP without BY") << u"SELECT a FROM t GROUP x"_s << 924 << u"x"_s;
    QTest::newRow("bad qualified name") << u"SELECT a.  FROM t"_s << 1747 << u"FROM"_s;
    QTest::newRow("unterminated string") << u"SELECT 'abc FROM dual"_s << 1756 << u"'abc"_s;
    QTest::newRow("invalid character") << u"SELECT a FROM t WHERE b = #"_s << 911 << u"#"_s;
    QTest::newRow("identifier too long")
        << u"SELECT abcdefghijabcdefghijabcdefghijX FROM t"_s << 972 << u"abc"_s;
    QTest::newRow("INSERT without INTO") << u"INSERT t VALUES (1)"_s << 925 << u"t"_s;
    QTest::newRow("missing comma in VALUES") << u"INSERT INTO t VALUES (1 2)"_s << 917 << u"2"_s;
    QTest::newRow("INSERT without VALUES") << u"INSERT INTO t (a) 1"_s << 926 << u"1"_s;
    QTest::newRow("UPDATE without SET") << u"UPDATE t a = 1"_s << 971 << u"="_s;
    QTest::newRow("SET without equal sign") << u"UPDATE t SET a 1"_s << 927 << u"1"_s;
    QTest::newRow("column list not closed") << u"CREATE TABLE t (a NUMBER"_s << 907 << QString();
    QTest::newRow("invalid datatype") << u"CREATE TABLE t (a FOO(3))"_s << 902 << u"FOO"_s;
    QTest::newRow("reserved column name") << u"CREATE TABLE t (select NUMBER)"_s << 904 << u"select"_s;
    QTest::newRow("VARCHAR2 without length") << u"CREATE TABLE t (a VARCHAR2)"_s << 906 << u")"_s;
    QTest::newRow("column without type") << u"CREATE TABLE t (a, b NUMBER)"_s << 902 << u"a,"_s;
    QTest::newRow("invalid table option") << u"CREATE TABLE t (a NUMBER) FOO"_s << 922 << u"FOO"_s;
    QTest::newRow("invalid CREATE") << u"CREATE FOO x"_s << 901 << u"FOO"_s;
    QTest::newRow("invalid ALTER") << u"ALTER FOO x"_s << 940 << u"FOO"_s;
    QTest::newRow("invalid DROP") << u"DROP FOO x"_s << 950 << u"FOO"_s;
    QTest::newRow("invalid ALTER TABLE option") << u"ALTER TABLE t FOO"_s << 1735 << u"FOO"_s;
    QTest::newRow("comment not a string") << u"COMMENT ON TABLE t IS 5"_s << 1780 << u"5"_s;
    QTest::newRow("grant nothing") << u"GRANT TO x"_s << 990 << u"TO"_s;
    QTest::newRow("grant without TO") << u"GRANT dba scott"_s << 946 << QString();
    QTest::newRow("session parameter without value")
        << u"ALTER SESSION SET nls_language"_s << 927 << QString();
    QTest::newRow("restart a sequence") << u"ALTER SEQUENCE s START WITH 1"_s << 2283 << u"START"_s;
    QTest::newRow("explain without statement") << u"EXPLAIN PLAN FOR"_s << 905 << QString();
    QTest::newRow("error inside explained statement")
        << u"EXPLAIN PLAN FOR SELECT * FROM"_s << 903 << QString();
    QTest::newRow("user without password") << u"CREATE USER x IDENTIFIED BY"_s << 988 << QString();
    QTest::newRow("savepoint without name") << u"SAVEPOINT"_s << 931 << QString();
    QTest::newRow("bind in DDL") << u"CREATE TABLE t (a NUMBER DEFAULT :x)"_s << 1027 << u":x"_s;
    QTest::newRow("bind in view") << u"CREATE VIEW v AS SELECT * FROM t WHERE a = :1"_s << 1027 << u":1"_s;
    QTest::newRow("hint alone") << u"/*+ hint */"_s << 900 << QString();
}

void TestEngineParser::errors()
{
    QFETCH(QString, sql);
    QFETCH(int, code);
    QFETCH(QString, at);
    int expectedOffset = int(sql.size());
    while (expectedOffset > 0 && sql[expectedOffset - 1].isSpace())
        --expectedOffset;
    if (!at.isEmpty())
        expectedOffset = int(sql.indexOf(at));
    try {
        StatementPtr st = parseStatement(sql);
        QFAIL(qPrintable(u"parsed as kind %1 %2"_s.arg(int(st->kind)).arg(st->feature)));
    } catch (const OraException &e) {
        QCOMPARE(e.code(), code);
        QCOMPARE(e.offset(), expectedOffset);
        QVERIFY(e.error().message.startsWith(u"ORA-%1"_s.arg(code, 5, 10, QChar(u'0'))));
    }
}

void TestEngineParser::japaneseErrors()
{
    try {
        parseStatement(u"SELECT * FROM"_s, Language::Japanese);
        QFAIL("no error");
    } catch (const OraException &e) {
        QCOMPARE(e.code(), 903);
        QVERIFY(e.error().message.startsWith(u"ORA-00903: "_s));
        QVERIFY(!e.error().message.contains(u"invalid table name"_s));
    }
}

void TestEngineParser::corpusScriptsParse_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("allowedUnsupported");
    QTest::newRow("hr_create") << u"db-sample-schemas/human_resources/hr_create.sql"_s << QStringList();
    QTest::newRow("hr_populate") << u"db-sample-schemas/human_resources/hr_populate.sql"_s << QStringList();
    QTest::newRow("co_create") << u"db-sample-schemas/customer_orders/co_create.sql"_s
                               << QStringList({u"ON OVERFLOW clause"_s, u"table function JSON_TABLE"_s,
                                               u"IS JSON condition"_s});
}

void TestEngineParser::corpusScriptsParse()
{
    QFETCH(QString, file);
    QFETCH(QStringList, allowedUnsupported);
    const QString corpus = qEnvironmentVariable("QUARNEL_CORPUS_DIR");
    if (corpus.isEmpty())
        QSKIP("QUARNEL_CORPUS_DIR is not set");
    const QStringList statements = scriptStatements(corpus + u'/' + file);
    QVERIFY(statements.size() > 10);
    int parsed = 0;
    auto check = [&](const QString &sql) {
        try {
            StatementPtr st = parseStatement(sql);
            if (st->kind == StatementKind::Unsupported && !allowedUnsupported.contains(st->feature))
                QFAIL(qPrintable(u"unsupported %1 in:\n%2"_s.arg(st->feature, sql)));
            ++parsed;
        } catch (const OraException &e) {
            QFAIL(qPrintable(u"%1 at %2 in:\n%3"_s.arg(e.error().message).arg(e.offset()).arg(sql)));
        }
    };
    for (const QString &sql : statements) {
        check(sql);
        if (QTest::currentTestFailed())
            return;
        // the statements inside the data blocks parse on their own too
        if (sql.trimmed().startsWith(u"BEGIN"_s, Qt::CaseInsensitive)) {
            QString body = sql.trimmed().mid(5);
            body = body.left(body.lastIndexOf(u"END"_s, -1, Qt::CaseInsensitive));
            for (const QString &inner : body.split(u';', Qt::SkipEmptyParts)) {
                if (inner.trimmed().isEmpty())
                    continue;
                check(inner);
                if (QTest::currentTestFailed())
                    return;
            }
        }
    }
    QVERIFY(parsed >= statements.size());
}

void TestEngineParser::anyTextGivesStatementOrOraError()
{
    QStringList seeds{
        u"SELECT e.*, d.name FROM emp e, dept d WHERE e.d = d.d(+) AND e.x IN (SELECT 1 FROM dual) ORDER BY 1"_s,
        u"INSERT INTO t (a, b) VALUES (q'[x]', DATE '2020-01-01')"_s,
        u"CREATE TABLE t (a NUMBER(10,2) DEFAULT 0 CONSTRAINT c CHECK (a > 0), b VARCHAR2(5 CHAR) NOT NULL)"_s,
        u"MERGE INTO t USING s ON (t.a = s.a) WHEN MATCHED THEN UPDATE SET t.b = s.b WHEN NOT MATCHED THEN INSERT VALUES (1)"_s,
        u"ALTER TABLE t ADD (CONSTRAINT pk PRIMARY KEY (a) USING INDEX TABLESPACE users)"_s,
        u"SELECT CASE WHEN a BETWEEN 1 AND 2 THEN TRIM(LEADING 'x' FROM b) END, COUNT(DISTINCT c) OVER (PARTITION BY d) FROM t"_s,
        u"GRANT SELECT ON hr.t TO PUBLIC WITH GRANT OPTION"_s,
        u"BEGIN :x := 1; END;"_s,
    };
    const QString corpus = qEnvironmentVariable("QUARNEL_CORPUS_DIR");
    if (!corpus.isEmpty()) {
        const QStringList hr =
            scriptStatements(corpus + u"/db-sample-schemas/human_resources/hr_create.sql"_s);
        seeds += hr.mid(0, 40);
    }
    int outcomes = 0;
    auto attempt = [&](const QString &sql) {
        try {
            StatementPtr st = parseStatement(sql);
            QVERIFY(st);
        } catch (const OraException &e) {
            QVERIFY2(e.offset() >= 0 && e.offset() <= sql.size(), qPrintable(sql));
            QVERIFY(e.code() > 0);
        }
        ++outcomes;
    };
    // every prefix of every seed
    for (const QString &seed : std::as_const(seeds)) {
        for (qsizetype n = 0; n <= seed.size(); ++n) {
            attempt(seed.left(n));
            if (QTest::currentTestFailed())
                return;
        }
    }
    // random token soup and random characters
    const QStringList pieces{u"SELECT"_s, u"FROM"_s, u"WHERE"_s,  u"("_s,     u")"_s,      u","_s,
                             u"'"_s,      u"\""_s,   u"q'["_s,    u"]'"_s,    u":"_s,      u"1.5e"_s,
                             u"a"_s,      u"*"_s,    u"(+)"_s,    u"||"_s,    u"CASE"_s,   u"END"_s,
                             u"IN"_s,     u"JOIN"_s, u"ON"_s,     u"--"_s,    u"/*"_s,     u"*/"_s,
                             u"\n"_s,     u" "_s,    u"CREATE"_s, u"TABLE"_s, u"NUMBER"_s, u"BEGIN"_s,
                             u";"_s,      u"表"_s,   u"\u0000"_s, u"WITH"_s,  u"UNION"_s};
    QRandomGenerator rng(20260213);
    for (int i = 0; i < 4000; ++i) {
        QString sql;
        const int n = int(rng.bounded(1, 25));
        for (int k = 0; k < n; ++k)
            sql += pieces[int(rng.bounded(qsizetype(pieces.size())))] + (rng.bounded(2) ? u" "_s : QString());
        attempt(sql);
        QString noise;
        for (int k = 0; k < n; ++k)
            noise += QChar(char16_t(rng.bounded(1, 0x3100)));
        attempt(noise);
        if (QTest::currentTestFailed())
            return;
    }
    QVERIFY(outcomes > 8000);

    // pathological sizes finish (within the test's time-out) without exhausting the stack;
    // that their cost grows linearly is measured by bench_engine
    QStringList inList;
    for (int i = 0; i < 100000; ++i)
        inList << QString::number(i);
    const QStringList huge{
        u"SELECT * FROM "_s + QString(100000, u'('),
        u"SELECT 1 FROM dual WHERE "_s + u"NOT "_s.repeated(100000) + u"1 = 1"_s,
        u"SELECT "_s + u"- "_s.repeated(100000) + u"1 FROM dual"_s,
        u"SELECT "_s + u"CASE WHEN 1 = 1 THEN "_s.repeated(20000) + u"1"_s,
        u"SELECT 1 FROM dual WHERE a IN ("_s + inList.join(u", "_s) + u")"_s,
        // long left-deep chains: freeing the tree must not recurse once per operator
        u"SELECT 1 FROM dual WHERE "_s + u"a = 1 OR "_s.repeated(200000) + u"a = 2"_s,
        u"SELECT "_s + u"'x' || "_s.repeated(200000) + u"'y' FROM dual"_s,
    };
    for (const QString &sql : huge) {
        attempt(sql);
        if (QTest::currentTestFailed())
            return;
    }
}

void TestEngineParser::typicalQueryParses()
{
    const QString sql = uR"(SELECT e.employee_id, e.first_name || ' ' || e.last_name AS full_name, e.email,
       d.department_name, j.job_title, l.city, c.country_name,
       NVL(e.commission_pct, 0) * e.salary AS commission, TO_CHAR(e.hire_date, 'YYYY/MM/DD') hired,
       CASE WHEN e.salary > 10000 THEN 'HIGH' WHEN e.salary > 5000 THEN 'MID' ELSE 'LOW' END band,
       (SELECT COUNT(*) FROM job_history h WHERE h.employee_id = e.employee_id) moves
  FROM employees e, departments d, jobs j, locations l, countries c
 WHERE e.department_id = d.department_id(+)
   AND d.location_id = l.location_id(+)
   AND l.country_id = c.country_id(+)
   AND e.job_id = j.job_id
   AND e.salary BETWEEN :low AND :high
   AND e.last_name LIKE :name || '%'
   AND e.department_id IN (10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110)
   AND NOT EXISTS (SELECT 1 FROM job_history x WHERE x.employee_id = e.employee_id AND x.end_date > SYSDATE)
 ORDER BY d.department_name, e.last_name NULLS LAST, 3 DESC)"_s;
    QVERIFY(sql.size() > 900);
    // Its speed is measured by bench_engine; here it must parse, the same way every time.
    const ast::StatementPtr first = parseStatement(sql);
    QVERIFY(first);
    for (int i = 0; i < 50; ++i)
        QCOMPARE(parseStatement(sql)->kind, first->kind);
}

QTEST_GUILESS_MAIN(TestEngineParser)
#include "tst_engine_parser.moc"
