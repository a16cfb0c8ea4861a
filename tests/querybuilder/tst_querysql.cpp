// The query builder's statement from its grids: the select list and its fallbacks,
// the FROM part with joins and cross joins, comparisons by data type, groups, the
// assembly with its line breaks and blanks, and what a look-up that fails or finds
// nothing does.
#include "querybuilder/QuerySql.h"

#include <QHash>
#include <QTest>

#include <stdexcept>

using namespace qb;

// Declared as a metatype so that a whole Query can be a test column. The rows built in
// statement_data() reach statement() that way, which builds the SQL for one row and compares the
// full text, breaks and blanks included. The later slots check what such a comparison cannot show:
// which look-ups are made, what happens to an exception, and the group function called by itself.
Q_DECLARE_METATYPE(qb::Query)

namespace {

// Connector values as the grid stores them: the first condition carries the word WHERE, the later
// ones and the children of a group carry a code, "0" for AND and "1" for OR.
const QString W = QStringLiteral("WHERE");
const QString AND = QStringLiteral("0");
const QString OR = QStringLiteral("1");
const QString S = QStringLiteral("SALES");
const QString ORD = QStringLiteral("ORDERS");
const QString CUS = QStringLiteral("CUSTOMERS");

FromRow from(const QString &schema, const QString &table, const QString &alias = QString())
{
    return FromRow{schema, table, alias};
}

// The two rows supply schema and table only. The qualifiers are passed apart from them and have to
// repeat the alias of the matching FROM row, since nothing here compares the two.
Join join(const QString &q1, const FromRow &left, const QString &q2, const FromRow &right,
          const QList<QPair<QString, QString>> &pairs, const QString &kind = kInnerJoin)
{
    Join j;
    j.kind = kind;
    j.column1 = q1;
    j.schema1 = left.schema;
    j.table1 = left.table;
    j.column2 = q2;
    j.schema2 = right.schema;
    j.table2 = right.table;
    // A pair of two empty strings is appended like the others, and the case of an ON pair just
    // added depends on that.
    for (const auto &p : pairs)
        j.pairs.append(JoinPair{p.first, kPairEquals, p.second, QString()});
    return j;
}

// The schema is fixed to SALES and the table defaults to ORDERS, so a column of CUSTOMERS has to
// pass CUS, as workedExample() does.
SelectRow column(const QString &qualifier, const QString &field, const QString &table = ORD,
                 const QString &alias = QString())
{
    return SelectRow{qualifier, field, alias, S, table, kRealColumn};
}

// The text takes the place of the field, and qualifier, schema, table and kind stay empty.
// "SYSDATE" with alias "NOW" is expected as "SYSDATE AS NOW"; an empty text makes a select row
// with nothing in it.
SelectRow expression(const QString &text, const QString &alias = QString())
{
    return SelectRow{QString(), text, alias, QString(), QString(), QString()};
}

// Operator codes as the expected texts below show them: 0 is =, 1 >, 2 <, 3 >=, 4 <=, 5 <>, 6
// LIKE, 7 NOT LIKE, 8 IS NULL, 9 IS NOT NULL. Schema, table and field together form the key of the
// type look-up, so the defaults must match an entry of FakeDictionary for the type to be found.
WhereRow cond(const QString &connector, const QString &qualifier, const QString &field, const QString &op,
              const QString &value, const QList<WhereRow> &children = {}, const QString &table = ORD,
              const QString &schema = S)
{
    WhereRow row;
    row.connector = connector;
    row.qualifier = qualifier;
    row.field = field;
    row.op = op;
    row.value = value;
    row.schema = schema;
    row.table = table;
    // A row with children opens a parenthesis in which it is the first condition itself; the
    // children follow with their own connectors and may have children in turn.
    row.children = children;
    return row;
}

// Kind "1" is expected to add DESC, kind "0" adds nothing after the column.
OrderRow order(const QString &qualifier, const QString &field, const QString &kind = QStringLiteral("0"))
{
    return OrderRow{qualifier, field, kind, S, ORD};
}

// SALES.ORDERS and SALES.CUSTOMERS as the dictionary describes them; every look-up
// is recorded.
struct FakeDictionary
{
    // Keys are schema, table and column joined with points, compared case-sensitively. A test on a
    // column missing here exercises the unknown type.
    QHash<QString, QString> types{
        {QStringLiteral("SALES.ORDERS.ORDER_NO"), QStringLiteral("NUMBER")},
        {QStringLiteral("SALES.ORDERS.AMOUNT"), QStringLiteral("NUMBER")},
        {QStringLiteral("SALES.ORDERS.RATE"), QStringLiteral("FLOAT")},
        {QStringLiteral("SALES.ORDERS.STATUS"), QStringLiteral("VARCHAR2")},
        {QStringLiteral("SALES.ORDERS.ORDER_DATE"), QStringLiteral("DATE")},
        {QStringLiteral("SALES.CUSTOMERS.CUST_NAME"), QStringLiteral("VARCHAR2")},
    };
    QStringList asked;
    // The returned function holds a pointer to this object, so the dictionary must outlive each
    // use of the look-up.
    DataTypeLookup lookup()
    {
        return [this](const QString &schema, const QString &table, const QString &column) {
            const QString key = schema + u'.' + table + u'.' + column;
            // Recorded before the answer is known, so unknown columns appear too, and repeated
            // questions stay in the list in the order they were asked.
            asked.append(key);
            // An unknown key gives an empty string, which tells the builder that the type is not
            // known; it is not an error like the exception in lookupErrorStopsTheBuild().
            return types.value(key);
        };
    }
};

// CR LF stands between the parts and not after the last one. Trailing blanks in the parts are
// therefore part of the expected statement and must not be trimmed: {"SELECT ", "* "} gives
// "SELECT ", a break and "* ".
QString lines(std::initializer_list<const char *> parts)
{
    QStringList out;
    for (const char *p : parts)
        out.append(QString::fromUtf8(p));
    return out.join(QStringLiteral("\r\n"));
}

const FromRow kOrdersA = from(S, ORD, QStringLiteral("A"));
const FromRow kCustomersB = from(S, CUS, QStringLiteral("B"));

// Touches each part of a statement once. AMOUNT is a NUMBER, so 1000 stays bare, while STATUS is a
// VARCHAR2 under LIKE, so OPEN becomes 'OPEN%'. Order kind "1" gives the DESC at the end.
Query workedExample()
{
    Query q;
    q.from = {kOrdersA, kCustomersB};
    q.joins = {join(QStringLiteral("A"), kOrdersA, QStringLiteral("B"), kCustomersB,
                    {{QStringLiteral("CUST_ID"), QStringLiteral("CUST_ID")}})};
    q.select = {column(QStringLiteral("A"), QStringLiteral("ORDER_NO")),
                column(QStringLiteral("B"), QStringLiteral("CUST_NAME"), CUS, QStringLiteral("CUSTOMER"))};
    q.where = {
        cond(W, QStringLiteral("A"), QStringLiteral("AMOUNT"), QStringLiteral("1"), QStringLiteral("1000")),
        cond(OR, QStringLiteral("A"), QStringLiteral("STATUS"), QStringLiteral("6"), QStringLiteral("OPEN"))};
    q.order = {order(QStringLiteral("A"), QStringLiteral("ORDER_NO"), QStringLiteral("1"))};
    return q;
}

// One FROM row SALES.ORDERS A with the given conditions, nothing selected.
Query ordersWhere(const QList<WhereRow> &where)
{
    Query q;
    q.from = {kOrdersA};
    q.where = where;
    return q;
}

// Just the first line with its blank. The select list is empty in the cases that use it, which is
// why "A.* " follows each time.
const char *kOrdersHead = "SELECT ";

} // namespace

class TestQuerySql : public QObject
{
    Q_OBJECT

private slots:
    // addAlias asks for names without qualifiers, which takes effect with a single FROM row;
    // worksheet decides whether a type look-up is passed. Several blocks change one Query between
    // rows. That works because streaming it into a row stores a copy, so later changes do not
    // reach rows already added.
    void statement_data()
    {
        QTest::addColumn<Query>("query");
        QTest::addColumn<bool>("addAlias");
        QTest::addColumn<bool>("worksheet");
        QTest::addColumn<QString>("expected");

        // The select list and the joined tables end with a blank. A condition has one when
        // something follows it, here the OR and then ORDER BY, and the last order column ends
        // bare.
        QTest::newRow("worked example")
            << workedExample() << false << true
            << lines({"SELECT ", "A.ORDER_NO, B.CUST_NAME AS CUSTOMER ", "FROM SALES.ORDERS A ",
                      "INNER JOIN SALES.CUSTOMERS B ON A.CUST_ID = B.CUST_ID ", "WHERE A.AMOUNT > 1000 ",
                      "OR A.STATUS LIKE 'OPEN%' ", "ORDER BY ", "A.ORDER_NO DESC"});
        {
            Query q;
            q.from = {kOrdersA, kCustomersB};
            // Without joins the second FROM row is attached by CROSS JOIN, and the select list
            // falls back to one ".*" per FROM row in their order.
            QTest::newRow("empty select list: each alias .*, cross join")
                << q << false << true
                << lines({"SELECT ", "A.*, B.* ", "FROM SALES.ORDERS A ", "CROSS JOIN SALES.CUSTOMERS B "});
            // Same query and same text as the row before although addAlias is now true: with two
            // tables the qualifiers have to stay to tell the columns apart.
            QTest::newRow("AddAlias acts only below two FROM rows")
                << q << true << true
                << lines({"SELECT ", "A.*, B.* ", "FROM SALES.ORDERS A ", "CROSS JOIN SALES.CUSTOMERS B "});
        }
        {
            Query q;
            q.from = {kOrdersA};
            // One FROM row and addAlias give a bare "*", yet the alias A is still written after
            // the table.
            QTest::newRow("single-table mode: *")
                << q << true << true << lines({"SELECT ", "* ", "FROM SALES.ORDERS A "});
            q.select = {column(QStringLiteral("A"), QStringLiteral("STATUS"))};
            q.where = {cond(W, QStringLiteral("A"), QStringLiteral("AMOUNT"), QStringLiteral("3"),
                            QStringLiteral("5"))};
            q.order = {order(QStringLiteral("A"), QStringLiteral("ORDER_NO"))};
            // The qualifier A disappears from the select list, the condition and the order alike.
            // The type is still found through schema and table, so 5 is not quoted.
            QTest::newRow("single-table mode: no qualifiers")
                << q << true << true
                << lines({"SELECT ", "STATUS ", "FROM SALES.ORDERS A ", "WHERE AMOUNT >= 5 ", "ORDER BY ",
                          "ORDER_NO"});
        }
        {
            Query q;
            q.from = {from(S, QStringLiteral("items"))};
            // With no alias the table name serves as qualifier. Oracle folds unquoted names to
            // upper case, so "items" needs its quotes in both places, while SALES does without.
            QTest::newRow("lower-case table quoted before .*")
                << q << false << true << lines({"SELECT ", "\"items\".* ", "FROM SALES.\"items\" "});
            q.select = {SelectRow{QStringLiteral("items"), QStringLiteral("note"), QString(), S,
                                  QStringLiteral("items"), kRealColumn}};
            QTest::newRow("qualifier that is a lower-case table name quoted")
                << q << false << true << lines({"SELECT ", "\"items\".\"note\" ", "FROM SALES.\"items\" "});
        }
        {
            const FromRow regions = from(S, QStringLiteral("REGIONS"), QStringLiteral("C"));
            Query q;
            q.from = {kOrdersA, kCustomersB, regions};
            q.joins = {join(QStringLiteral("A"), kOrdersA, QStringLiteral("B"), kCustomersB,
                            {{QStringLiteral("CUST_ID"), QStringLiteral("CUST_ID")},
                             {QStringLiteral("REGION"), QStringLiteral("REGION")}},
                            QStringLiteral("LEFT OUTER JOIN"))};
            // The two pairs are linked by AND within one ON, and the join kind is written as
            // given. REGIONS appears in no join, so it comes last as a CROSS JOIN instead of being
            // lost.
            QTest::newRow("table no join names follows the joins")
                << q << false << true
                << lines(
                       {"SELECT ", "A.*, B.*, C.* ", "FROM SALES.ORDERS A ",
                        "LEFT OUTER JOIN SALES.CUSTOMERS B ON A.CUST_ID = B.CUST_ID AND A.REGION = B.REGION ",
                        "CROSS JOIN SALES.REGIONS C "});
        }
        {
            Query q;
            q.from = {kOrdersA, kCustomersB};
            q.joins = {
                join(QStringLiteral("A"), kOrdersA, QStringLiteral("B"), kCustomersB,
                     {{QStringLiteral("CUST_ID"), QStringLiteral("CUST_ID")}, {QString(), QString()}})};
            // The second pair is empty on both sides. It must not leave a dangling AND behind the
            // first one.
            QTest::newRow("an ON pair just added writes nothing")
                << q << false << true
                << lines({"SELECT ", "A.*, B.* ", "FROM SALES.ORDERS A ",
                          "INNER JOIN SALES.CUSTOMERS B ON A.CUST_ID = B.CUST_ID "});
        }
        // The type decides: STATUS is a VARCHAR2, so the value is quoted and turned into a prefix
        // search. This statement ends with its condition, hence no blank after it.
        QTest::newRow("LIKE on a character column adds %")
            << ordersWhere({cond(W, "A", "STATUS", "6", "AB")}) << false << true
            << lines({kOrdersHead, "A.* ", "FROM SALES.ORDERS A ", "WHERE A.STATUS LIKE 'AB%'"});
        // The underscore is a wildcard already, so the value is taken as a finished pattern and no
        // % is added.
        QTest::newRow("LIKE keeps a value with % or _")
            << ordersWhere({cond(W, "A", "STATUS", "6", "A_B")}) << false << true
            << lines({kOrdersHead, "A.* ", "FROM SALES.ORDERS A ", "WHERE A.STATUS LIKE 'A_B'"});
        // The added % belongs to LIKE alone; here AB excludes just the exact value and not
        // everything that begins with it.
        QTest::newRow("NOT LIKE never adds %")
            << ordersWhere({cond(W, "A", "STATUS", "7", "AB")}) << false << true
            << lines({kOrdersHead, "A.* ", "FROM SALES.ORDERS A ", "WHERE A.STATUS NOT LIKE 'AB'"});
        QTest::newRow("LIKE on a NUMBER column unquoted, no %")
            << ordersWhere({cond(W, "A", "AMOUNT", "6", "10")}) << false << true
            << lines({kOrdersHead, "A.* ", "FROM SALES.ORDERS A ", "WHERE A.AMOUNT LIKE 10"});
        // The blanks around the number go before it is written: "  1.5 " becomes 1.5.
        QTest::newRow("FLOAT unquoted, value trimmed")
            << ordersWhere({cond(W, "A", "RATE", "4", "  1.5 ")}) << false << true
            << lines({kOrdersHead, "A.* ", "FROM SALES.ORDERS A ", "WHERE A.RATE <= 1.5"});
        // A date is written as a plain string literal without a conversion function, so the server
        // turns it into a date by its session's format.
        QTest::newRow("DATE value quoted")
            << ordersWhere({cond(W, "A", "ORDER_DATE", "0", "2024-01-31")}) << false << true
            << lines({kOrdersHead, "A.* ", "FROM SALES.ORDERS A ", "WHERE A.ORDER_DATE = '2024-01-31'"});
        // The operator may arrive as the sign itself instead of code "0". The quote inside O'K is
        // doubled, as SQL requires within a string literal.
        QTest::newRow("operator text \"=\" counts as =, quote doubled")
            << ordersWhere({cond(W, "A", "STATUS", "=", "O'K")}) << false << true
            << lines({kOrdersHead, "A.* ", "FROM SALES.ORDERS A ", "WHERE A.STATUS = 'O''K'"});
        QTest::newRow("IS NULL ignores the value")
            << ordersWhere({cond(W, "A", "STATUS", "8", "x"), cond(AND, "A", "AMOUNT", "9", "")}) << false
            << true
            << lines({kOrdersHead, "A.* ", "FROM SALES.ORDERS A ", "WHERE A.STATUS IS NULL ",
                      "AND A.AMOUNT IS NOT NULL"});
        // Two levels of nesting. The child X has a child of its own, so it opens a second
        // parenthesis that must close before the next OR; the outer one closes after 7. The second
        // top-level condition then starts a separate group behind its AND.
        QTest::newRow("group and nested group balanced")
            << ordersWhere({cond(W, "A", "AMOUNT", "1", "1",
                                 {cond(OR, "A", "STATUS", "0", "X", {cond(AND, "A", "AMOUNT", "2", "5")}),
                                  cond(OR, "A", "AMOUNT", "0", "7")}),
                            cond(AND, "A", "STATUS", "0", "Y", {cond(OR, "A", "STATUS", "0", "Z")})})
            << false << true
            << lines({kOrdersHead, "A.* ", "FROM SALES.ORDERS A ",
                      "WHERE (A.AMOUNT > 1 OR (A.STATUS = 'X' AND A.AMOUNT < 5) OR A.AMOUNT = 7) ",
                      "AND (A.STATUS = 'Y' OR A.STATUS = 'Z')"});
        {
            Query q;
            q.select = {expression(QStringLiteral("SYSDATE"), QStringLiteral("NOW"))};
            q.where = {cond(W, QString(), QStringLiteral("X"), QStringLiteral("0"), QStringLiteral("1"), {},
                            QString(), QString())};
            // The FROM part is empty but its line break stays, which gives the empty third line.
            // The condition names no schema or table, so 1 is written as typed.
            QTest::newRow("no FROM rows")
                << q << false << true << lines({"SELECT ", "SYSDATE AS NOW ", "", "WHERE X = 1"});
        }
        // A typed field (its row names no table) is compared with "=" to its trimmed value
        // as typed, whatever its operator.
        QTest::newRow("typed field: = and the value as typed")
            << ordersWhere({cond(W, "DUAL", "DUMMY", "1", " 5 ", {}, "DUAL", QString()),
                            cond(AND, "DUAL", "DUMMY", "6", "X", {}, "DUAL", QString()),
                            cond(AND, "DUAL", "DUMMY", "=", "'Y'", {}, "DUAL", QString())})
            << false << true
            << lines({kOrdersHead, "A.* ", "FROM SALES.ORDERS A ", "WHERE DUAL.DUMMY = 5 ",
                      "AND DUAL.DUMMY = X ", "AND DUAL.DUMMY = 'Y'"});
        // A column the dictionary does not know (dropped since) is still written, as a string
        // literal: the server names it, where leaving it out would write "( OR" and "AND "
        // with nothing after them.
        QTest::newRow("unknown column written, not dropped")
            << ordersWhere({cond(W, "A", "GONE", "1", "5", {cond(OR, "A", "AMOUNT", "0", "2")}),
                            cond(AND, "A", "GONE", "6", "AB")})
            << false << true
            << lines({kOrdersHead, "A.* ", "FROM SALES.ORDERS A ", "WHERE (A.GONE > '5' OR A.AMOUNT = 2) ",
                      "AND A.GONE LIKE 'AB%'"});
        // With no look-up the type of AMOUNT stays unknown although the dictionary has it, so 1000
        // is quoted like a string.
        QTest::newRow("without a worksheet values are string literals")
            << ordersWhere({cond(W, "A", "AMOUNT", "1", "1000")}) << false << false
            << lines({kOrdersHead, "A.* ", "FROM SALES.ORDERS A ", "WHERE A.AMOUNT > '1000'"});
        {
            Query q;
            q.from = {from(QString(), QStringLiteral("DUAL"))};
            // An empty schema must not leave a leading point before DUAL.
            QTest::newRow("FROM row without schema")
                << q << false << true << lines({"SELECT ", "DUAL.* ", "FROM DUAL "});
            q.from.append(kOrdersA);
            QTest::newRow("FROM row without schema in the cross joins")
                << q << false << true
                << lines({"SELECT ", "DUAL.*, A.* ", "FROM DUAL ", "CROSS JOIN SALES.ORDERS A "});
        }
        {
            Query q;
            q.from = {kOrdersA};
            q.distinct = true;
            q.select = {column(QStringLiteral("A"), QStringLiteral("STATUS")), expression(QString())};
            q.order = {order(QStringLiteral("A"), QString()),
                       order(QStringLiteral("A"), QStringLiteral("AMOUNT")),
                       order(QStringLiteral("A"), QString())};
            // The empty select row still gets its comma and blank, and the blank that closes the
            // list makes two. ORDER BY puts a blank before its break as well, which is why the
            // FROM line ends in two when no condition stands between. The empty order rows on both
            // sides of AMOUNT leave no comma.
            QTest::newRow("DISTINCT; empty select row leaves its separator; empty order row skipped")
                << q << false << true
                << lines(
                       {"SELECT DISTINCT ", "A.STATUS,  ", "FROM SALES.ORDERS A  ", "ORDER BY ", "A.AMOUNT"});
        }
        {
            // Typed aliases are written as typed: a lower-case alias stays case-blind, one
            // typed with its quotes keeps them once.
            Query q;
            q.from = {from(S, ORD, QStringLiteral("cust"))};
            q.select = {SelectRow{QStringLiteral("cust"), QStringLiteral("STATUS"), QStringLiteral("St"), S,
                                  ORD, kRealColumn}};
            q.where = {cond(W, "cust", "AMOUNT", "1", "5")};
            q.order = {
                OrderRow{QStringLiteral("cust"), QStringLiteral("AMOUNT"), QStringLiteral("0"), S, ORD}};
            // The alias cust stays unquoted although it is lower case, unlike the table name items
            // above: quoting it in one place and not in another would make Oracle see two
            // different names.
            QTest::newRow("typed aliases as typed")
                << q << false << true
                << lines({"SELECT ", "cust.STATUS AS St ", "FROM SALES.ORDERS cust ",
                          "WHERE cust.AMOUNT > 5 ", "ORDER BY ", "cust.AMOUNT"});
            q.from = {from(S, ORD, QStringLiteral("\"my a\"")), kCustomersB};
            q.select = {SelectRow{QStringLiteral("\"my a\""), QStringLiteral("STATUS"),
                                  QStringLiteral("\"St\""), S, ORD, kRealColumn}};
            // The conditions and order still use the qualifier cust, which the new FROM rows no
            // longer define, so both are emptied before the Query is used again.
            q.where.clear();
            q.order.clear();
            // The qualifier carries the quotes as part of its text, just as the alias does, and is
            // expected in the ON part without a second pair.
            q.joins = {join(QStringLiteral("\"my a\""), q.from.first(), QStringLiteral("B"), kCustomersB,
                            {{QStringLiteral("CUST_ID"), QStringLiteral("CUST_ID")}})};
            QTest::newRow("quoted aliases keep their quotes once")
                << q << false << true
                << lines({"SELECT ", "\"my a\".STATUS AS \"St\" ", "FROM SALES.ORDERS \"my a\" ",
                          "INNER JOIN SALES.CUSTOMERS B ON \"my a\".CUST_ID = B.CUST_ID "});
            q.select.clear();
            QTest::newRow("quoted alias before .*")
                << q << false << true
                << lines({"SELECT ", "\"my a\".*, B.* ", "FROM SALES.ORDERS \"my a\" ",
                          "INNER JOIN SALES.CUSTOMERS B ON \"my a\".CUST_ID = B.CUST_ID "});
        }
    }
    // Runs once per data row with a new dictionary. A default-constructed DataTypeLookup stands
    // for the case without a worksheet.
    void statement()
    {
        QFETCH(Query, query);
        QFETCH(bool, addAlias);
        QFETCH(bool, worksheet);
        QFETCH(QString, expected);
        FakeDictionary dictionary;
        QCOMPARE(BuildQuerySQL(query, addAlias, worksheet ? dictionary.lookup() : DataTypeLookup()),
                 expected);
    }

    // One look-up per condition that names schema, table and field and tests a value;
    // none for IS NULL, typed fields or no worksheet.
    void lookupsMade()
    {
        FakeDictionary dictionary;
        // Four conditions, two look-ups. STATUS occurs twice, once under IS NULL and once compared
        // with X, so a needless look-up for IS NULL would show as a second STATUS entry.
        // DUAL.DUMMY has no schema and is not asked for.
        const Query q = ordersWhere({cond(W, "A", "AMOUNT", "1", "1", {cond(OR, "A", "STATUS", "8", "")}),
                                     cond(AND, "A", "STATUS", "0", "X"),
                                     cond(AND, "DUAL", "DUMMY", "0", "1", {}, "DUAL", QString())});
        BuildQuerySQL(q, false, dictionary.lookup());
        QCOMPARE(dictionary.asked,
                 QStringList({QStringLiteral("SALES.ORDERS.AMOUNT"), QStringLiteral("SALES.ORDERS.STATUS")}));
    }

    // The exception has to come out of BuildQuerySQL with its type intact. Were it swallowed and
    // taken for an unknown type, the result would be a statement with '1' in quotes and no sign of
    // the failure.
    void lookupErrorStopsTheBuild()
    {
        // The return type is spelled out because the body only throws: it would otherwise be
        // deduced as void, which does not convert to a look-up returning QString.
        const DataTypeLookup failing = [](const QString &, const QString &, const QString &) -> QString {
            throw std::runtime_error("ORA-00942");
        };
        QVERIFY_THROWS_EXCEPTION(
            std::runtime_error,
            BuildQuerySQL(ordersWhere({cond(W, "A", "AMOUNT", "0", "1")}), false, failing));
    }

    // The caller passes the text so far, with the parenthesis open and the row's own condition
    // written. The function adds the children and closes the group, so the condition of the outer
    // row must not appear a second time.
    void whereGroupOnItsOwn()
    {
        FakeDictionary dictionary;
        const WhereRow row = cond(W, "A", "AMOUNT", "0", "1",
                                  {cond(OR, "A", "AMOUNT", "0", "2", {cond(AND, "A", "STATUS", "5", "N")})});
        QCOMPARE(BuildQueryWhereGroup(row, QStringLiteral("(A.AMOUNT = 1"), false, dictionary.lookup()),
                 QStringLiteral("(A.AMOUNT = 1 OR (A.AMOUNT = 2 AND A.STATUS <> 'N'))"));
        // The flag removes qualifiers from the conditions that are added. The text passed in is
        // kept as it is, so the caller has to leave the qualifier out there too.
        QCOMPARE(BuildQueryWhereGroup(row, QStringLiteral("(AMOUNT = 1"), true, dictionary.lookup()),
                 QStringLiteral("(AMOUNT = 1 OR (AMOUNT = 2 AND STATUS <> 'N'))"));
    }
};

// Runs on a QCoreApplication, so no display is needed. The moc output is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestQuerySql)
#include "tst_querysql.moc"
