// The statement of a display-conditions tab: comparisons by data type, groups, the
// rows that write nothing, the sort list, and the data types read from the embedded
// engine's dictionary.
#include "../oradb/OraDbTestDb.h"
#include "ConditionTestRows.h"
#include "saved/ConditionSql.h"

#include <QHash>
#include <QTest>

using namespace conditiontest;
using Conditions::TabContent;

namespace {

// Connector and operator codes as the row() calls pass them. AND and EQ hold the same text "0",
// but one goes in as the connector and the other as the operator, so they can't be swapped for
// each other. The first row of a tab carries the word WHERE instead of a code.
const QString W = QStringLiteral("WHERE");
const QString AND = QStringLiteral("0");
const QString OR = QStringLiteral("1");
const QString EQ = QStringLiteral("0");

// SALES.ITEMS as the dictionary would describe it; every look-up is counted.
struct FakeDictionary
{
    // Keys are matched with exact case, so item_note is found only in lower case. A column missing
    // here yields an empty string from value(), which is how the tests imitate an unknown column.
    QHash<QString, QString> types{
        {QStringLiteral("ITEM_ID"), QStringLiteral("NUMBER")},
        {QStringLiteral("ITEM_NAME"), QStringLiteral("VARCHAR2")},
        {QStringLiteral("PRICE"), QStringLiteral("FLOAT")},
        {QStringLiteral("SOLD"), QStringLiteral("DATE")},
        {QStringLiteral("RATE"), QStringLiteral("BINARY_DOUBLE")},
        {QStringLiteral("item_note"), QStringLiteral("VARCHAR2")},
    };
    // Columns in the order they were asked for, repeats and unknown names included.
    QStringList asked;
    ConditionSql::DataTypeLookup lookup()
    {
        // The returned function holds a pointer to this object, so the FakeDictionary must stay
        // alive and in place for as long as the look-up is used.
        return [this](const QString &column) {
            asked.append(column);
            return types.value(column);
        };
    }
};

// Joins the parts with CRLF and puts none at the end. Blanks before a line break belong to the
// expected text, so they must be written in the parts themselves.
QString lines(std::initializer_list<const char *> parts)
{
    QStringList out;
    for (const char *p : parts)
        out.append(QString::fromUtf8(p));
    return out.join(QStringLiteral("\r\n"));
}

// The whole statement of a tab that writes no rows, trailing blank included. Conditions follow it
// with a bare CRLF, whereas the sort list brings its own blank before the CRLF, so a sort list
// straight after the head leaves two blanks there.
const QString kHead = QStringLiteral("SELECT * \r\nFROM \r\nSALES.ITEMS ");

} // namespace

// Runs in two halves: the first compares generated text using a fake dictionary or none, the
// second uses a real database. Qt Test calls initTestCase() before the first test function
// wherever it is declared, so the database is created even when only a text test is selected.
class TestConditionSql : public QObject
{
    Q_OBJECT

private:
    // Set once by initTestCase() and read by the database tests, which each open their own session
    // on it.
    QString m_sid;

private slots:
    // The rows fix the operator codes: 0 to 5 are =, >, <, >=, <= and <>, 6 is LIKE, 7 is NOT
    // LIKE, 8 is IS NULL and 9 is IS NOT NULL. The text "=" and an empty operator both give =.
    void comparison_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("dataType");
        QTest::addColumn<QString>("expected");
        QTest::newRow("number unquoted, trimmed") << "0"
                                                  << "  10 "
                                                  << "NUMBER"
                                                  << "F = 10";
        QTest::newRow("float unquoted") << "3"
                                        << "1.5"
                                        << "FLOAT"
                                        << "F >= 1.5";
        // The data type alone decides on quotes, not the look of the value: abc goes out bare
        // because the column is a NUMBER.
        QTest::newRow("non-numeric value on a number as typed") << "1"
                                                                << "abc"
                                                                << "NUMBER"
                                                                << "F > abc";
        // Doubling the inner quote keeps the value inside one SQL literal; a single one would end
        // the literal after O.
        QTest::newRow("quote doubled") << "0"
                                       << "O'Neil"
                                       << "VARCHAR2"
                                       << "F = 'O''Neil'";
        QTest::newRow("control characters trimmed") << "5"
                                                    << "\t x\r\n"
                                                    << "CHAR"
                                                    << "F <> 'x'";
        // A plain value becomes a prefix search. The next two rows show that a value already
        // holding _ or % is taken as a finished pattern and gets nothing added.
        QTest::newRow("like adds %") << "6"
                                     << "AB"
                                     << "VARCHAR2"
                                     << "F LIKE 'AB%'";
        QTest::newRow("like with _ unchanged") << "6"
                                               << "A_B"
                                               << "VARCHAR2"
                                               << "F LIKE 'A_B'";
        QTest::newRow("like with % unchanged") << "6"
                                               << "A%"
                                               << "VARCHAR2"
                                               << "F LIKE 'A%'";
        // The order matters: adding % to " AB " first and trimming afterwards would give 'AB %',
        // which demands a blank after AB.
        QTest::newRow("like trims before adding %") << "6"
                                                    << " AB "
                                                    << "VARCHAR2"
                                                    << "F LIKE 'AB%'";
        QTest::newRow("not like never adds %") << "7"
                                               << "AB"
                                               << "VARCHAR2"
                                               << "F NOT LIKE 'AB'";
        // For a numeric type the value stays bare and gets no %, since 5% would not be a valid
        // number.
        QTest::newRow("like on a number") << "6"
                                          << "5"
                                          << "NUMBER"
                                          << "F LIKE 5";
        QTest::newRow("is null ignores its value") << "8"
                                                   << "x"
                                                   << "VARCHAR2"
                                                   << "F IS NULL";
        QTest::newRow("is not null") << "9"
                                     << ""
                                     << ""
                                     << "F IS NOT NULL";
        QTest::newRow("text = on a string") << "="
                                            << "a"
                                            << "VARCHAR2"
                                            << "F = 'a'";
        QTest::newRow("text = on a number") << "="
                                            << " 7"
                                            << "NUMBER"
                                            << "F = 7";
        QTest::newRow("no code at all") << ""
                                        << "a"
                                        << "VARCHAR2"
                                        << "F = 'a'";
        // Dates get no conversion function; the text goes out as an ordinary quoted literal.
        QTest::newRow("date as a literal") << "4"
                                           << "2024-01-31"
                                           << "DATE"
                                           << "F <= '2024-01-31'";
        // NUMBER and FLOAT are the types shown to go unquoted. BINARY_DOUBLE, although numeric, is
        // handled like text.
        QTest::newRow("binary double as a literal") << "0"
                                                    << "2"
                                                    << "BINARY_DOUBLE"
                                                    << "F = '2'";
        QTest::newRow("type compared exactly") << "0"
                                               << "2"
                                               << "number"
                                               << "F = '2'";
        // An empty data type is what a look-up gives for an unknown column, so this row also
        // settles how such a column's value is written.
        QTest::newRow("no data type: a literal") << "2"
                                                 << "x"
                                                 << ""
                                                 << "F < 'x'";
        // An empty value still makes a complete comparison. In the statement rows further down it
        // is an empty field that silences a row.
        QTest::newRow("empty value") << "0"
                                     << ""
                                     << "VARCHAR2"
                                     << "F = ''";
    }
    void comparison()
    {
        QFETCH(QString, op);
        QFETCH(QString, value);
        QFETCH(QString, dataType);
        QFETCH(QString, expected);
        // The field is fixed at F, an upper-case name that needs no quotes, so the rows differ by
        // operator, value and type alone. Quoting of names is covered by statement_data().
        QCOMPARE(ConditionSql::comparison(QStringLiteral("F"), op, value, dataType), expected);
    }

    void statement_data()
    {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("object");
        QTest::addColumn<TabContent>("tab");
        QTest::addColumn<QString>("expected");
        const QString S = QStringLiteral("SALES");
        const QString I = QStringLiteral("ITEMS");

        // The content of a new tab must add nothing, neither a WHERE nor an ORDER BY, so the
        // expected text is the bare head.
        QTest::newRow("new tab") << S << I << Conditions::newTabContent() << kHead;
        // Sub-conditions share brackets with the row they hang on: the row for 10 comes first,
        // then its child with its own connector, giving (ITEM_ID = 10 OR ITEM_ID = 20). The next
        // top-level row starts a new line. Sort code "1" gives DESC; without it no direction is
        // written.
        QTest::newRow("worked example")
            << S << I
            << tab({row(W, "ITEM_ID", EQ, "10", {row(OR, "ITEM_ID", EQ, "20")}),
                    row(AND, "ITEM_NAME", "6", "AB")},
                   {order("ITEM_NAME", "1"), order("ITEM_ID")})
            << lines({"SELECT * ", "FROM ", "SALES.ITEMS ", "WHERE (ITEM_ID = 10 OR ITEM_ID = 20) ",
                      "AND ITEM_NAME LIKE 'AB%' ", "ORDER BY ", "ITEM_NAME DESC, ITEM_ID"});
        // Quoting the joined name as "SALES.items" would make it one identifier, so each half is
        // judged separately and only the lower-case half gets quotes.
        QTest::newRow("owner and name quoted each on its own")
            << S << "items" << tab({row(W, "ITEM_ID", EQ, "1")})
            << "SELECT * \r\nFROM \r\nSALES.\"items\" \r\nWHERE ITEM_ID = 1";
        QTest::newRow("lower-case owner")
            << "sales" << I << TabContent() << "SELECT * \r\nFROM \r\n\"sales\".ITEMS ";
        QTest::newRow("multi-byte name")
            << S << "商品" << TabContent() << "SELECT * \r\nFROM \r\nSALES.\"商品\" ";
        QTest::newRow("field quoted when needed")
            << S << I << tab({row(W, "item_note", "=", "x")}) << kHead + "\r\nWHERE \"item_note\" = 'x'";
        // The row for 2 has a child of its own, so it opens inner brackets with 4. The row for 3
        // is its sibling and must come after those brackets close, still inside the outer ones.
        QTest::newRow("nested group in the middle")
            << S << I
            << tab({row(W, "ITEM_ID", EQ, "1",
                        {row(OR, "ITEM_ID", EQ, "2", {row(OR, "ITEM_ID", EQ, "4")}),
                         row(OR, "ITEM_ID", EQ, "3")})})
            << kHead + "\r\nWHERE (ITEM_ID = 1 OR (ITEM_ID = 2 OR ITEM_ID = 4) OR ITEM_ID = 3)";
        // Top-level rows are joined without brackets, so SQL's precedence applies and AND binds
        // before OR: this reads as ITEM_ID > 1, or both of the other two.
        QTest::newRow("connectors of top-level rows")
            << S << I
            << tab({row(W, "ITEM_ID", "1", "1"), row(OR, "PRICE", "2", "9"), row(AND, "SOLD", "8", "")})
            << kHead + "\r\nWHERE ITEM_ID > 1 \r\nOR PRICE < 9 \r\nAND SOLD IS NULL";
        // Empty entries stand at the start, in the middle and at the end, so a separator tied to
        // position instead of to what was already written would leave a stray comma.
        QTest::newRow("sort rows with empty fields skipped with their separator")
            << S << I << tab({}, {order(""), order("ITEM_ID", "1"), order(""), order("item_note"), order("")})
            << kHead + " \r\nORDER BY \r\nITEM_ID DESC, \"item_note\"";
        // The third argument asks for the null display, but the build's last argument is left at
        // its default here, so no NULLS LAST appears. nullsLastWhileVisible() covers the other
        // case.
        QTest::newRow("null display ignored while hidden")
            << S << I << tab({}, {order("ITEM_ID", "0", "1")}) << kHead + " \r\nORDER BY \r\nITEM_ID";
        QTest::newRow("only empty sort rows") << S << I << tab({}, {order(""), order("")}) << kHead;

        // Rows without a comparison write nothing, and neither does their connector.
        QTest::newRow("empty first row, then a row")
            << S << I << tab({row(W, "", EQ, ""), row(AND, "ITEM_ID", EQ, "5")})
            << kHead + "\r\nWHERE ITEM_ID = 5";
        // The middle row has an operator and a value but no field, so it is dropped together with
        // its OR. The third row keeps its own AND.
        QTest::newRow("empty row in the middle")
            << S << I
            << tab({row(W, "ITEM_ID", EQ, "1"), row(OR, "", "=", "x"), row(AND, "ITEM_ID", EQ, "2")})
            << kHead + "\r\nWHERE ITEM_ID = 1 \r\nAND ITEM_ID = 2";
        QTest::newRow("empty last row") << S << I << tab({row(W, "ITEM_ID", EQ, "1"), row(OR, "", EQ, "")})
                                        << kHead + "\r\nWHERE ITEM_ID = 1";
        // IS NULL needs no value but does need a field. The second row then becomes the first one
        // written, so WHERE replaces its AND.
        QTest::newRow("is null without field")
            << S << I << tab({row(W, "", "8", ""), row(AND, "ITEM_ID", "9", "")})
            << kHead + "\r\nWHERE ITEM_ID IS NOT NULL";
        QTest::newRow("empty sub-condition")
            << S << I
            << tab({row(W, "ITEM_ID", EQ, "1",
                        {row(OR, "", EQ, ""), row(OR, "ITEM_ID", EQ, "2"), row(AND, "", EQ, "")})})
            << kHead + "\r\nWHERE (ITEM_ID = 1 OR ITEM_ID = 2)";
        // The head contributes no comparison, yet its OR still joins the group to the row before.
        // The first child that writes something opens the brackets, so its AND is left out.
        QTest::newRow("empty group head keeps its sub-conditions")
            << S << I
            << tab({row(W, "ITEM_ID", EQ, "0"),
                    row(OR, "", EQ, "", {row(AND, "ITEM_ID", EQ, "2"), row(AND, "ITEM_ID", EQ, "3")})})
            << kHead + "\r\nWHERE ITEM_ID = 0 \r\nOR (ITEM_ID = 2 AND ITEM_ID = 3)";
        // Emptiness has to be found through all three levels before anything is written; otherwise
        // a dangling WHERE or empty brackets would remain.
        QTest::newRow("group of empty rows writes nothing")
            << S << I << tab({row(W, "", EQ, "", {row(OR, "", EQ, "", {row(OR, "", EQ, "")})})}) << kHead;
        // The empty look-up result makes 5 a quoted literal, while operator code 1 still gives >.
        // The known column after it is unaffected.
        QTest::newRow("unknown column written with its operator and a literal")
            << S << I << tab({row(W, "NO_SUCH", "1", "5"), row(AND, "ITEM_ID", EQ, "1")})
            << kHead + "\r\nWHERE NO_SUCH > '5' \r\nAND ITEM_ID = 1";
    }
    void statement()
    {
        QFETCH(QString, owner);
        QFETCH(QString, object);
        QFETCH(TabContent, tab);
        QFETCH(QString, expected);
        FakeDictionary dictionary;
        QCOMPARE(ConditionSql::BuildConditionSQL(owner, object, tab, dictionary.lookup()), expected);
    }

    // One look-up per comparison row; IS NULL, IS NOT NULL and empty fields ask nothing.
    void lookupsPerRow()
    {
        FakeDictionary dictionary;
        // Covers each case at once: ITEM_ID is asked for, its child SOLD is IS NULL, the third row
        // has no field, PRICE is IS NOT NULL, and ITEM_NAME is asked for again because LIKE needs
        // the type.
        const TabContent t =
            tab({row(W, "ITEM_ID", EQ, "1", {row(OR, "SOLD", "8", "x")}), row(AND, "", EQ, "z"),
                 row(OR, "PRICE", "9", ""), row(AND, "ITEM_NAME", "6", "A")});
        ConditionSql::BuildConditionSQL(QStringLiteral("SALES"), QStringLiteral("ITEMS"), t,
                                        dictionary.lookup());
        // Comparing the whole list also catches repeated look-ups and a changed order, not just a
        // missing or extra column.
        QCOMPARE(dictionary.asked, (QStringList{QStringLiteral("ITEM_ID"), QStringLiteral("ITEM_NAME")}));
    }

    void nullsLastWhileVisible()
    {
        // Both null display codes are present: "1" adds NULLS LAST after the direction, "0" adds
        // nothing. The look-up can be empty because a tab with no condition rows has no data type
        // to ask for.
        const TabContent t = tab({}, {order("ITEM_ID", "1", "1"), order("ITEM_NAME", "0", "0")});
        QCOMPARE(
            ConditionSql::BuildConditionSQL(QStringLiteral("SALES"), QStringLiteral("ITEMS"), t, {}, true),
            kHead + QStringLiteral(" \r\nORDER BY \r\nITEM_ID DESC NULLS LAST, ITEM_NAME"));
    }

    // A failing look-up stops the build: no statement half made.
    void lookupErrorPropagates()
    {
        // The return type has to be spelled out: the body only throws, so it would otherwise be
        // deduced as void and not fit a look-up that returns a QString.
        const ConditionSql::DataTypeLookup failing = [](const QString &) -> QString {
            throw std::runtime_error("dictionary");
        };
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ConditionSql::BuildConditionSQL(
                                                         QStringLiteral("SALES"), QStringLiteral("ITEMS"),
                                                         tab({row(W, "ITEM_ID", EQ, "1")}), failing));
    }

    // ---- against the embedded engine ----

    void initTestCase()
    {
        oradbtest::cheapPasswords();
        // Must come before the sessions below, which are opened by this identifier.
        m_sid = oradbtest::newDatabase();
        auto system = oradbtest::session(m_sid, QStringLiteral("system"), QStringLiteral("manager"));
        // The unquoted name is stored in upper case, which is why the tests pass SALES as the
        // owner.
        system->executeDirect(QStringLiteral("CREATE USER sales IDENTIFIED BY sales"));
        system->executeDirect(QStringLiteral("GRANT CONNECT, RESOURCE TO sales"));
        // The tables are created in the user's own session so that they belong to SALES and not to
        // SYSTEM.
        auto sales = oradbtest::session(m_sid, QStringLiteral("sales"), QStringLiteral("sales"));
        sales->executeDirect(QStringLiteral(
            "CREATE TABLE ITEMS (ITEM_ID NUMBER, ITEM_NAME VARCHAR2(30), SOLD DATE, PRICE FLOAT)"));
        // The quotes keep the lower case, making this a second table beside ITEMS. It is left out
        // of the grant to scott below, which the last row of dictionaryDataType_data() depends on.
        sales->executeDirect(QStringLiteral("CREATE TABLE \"items\" (\"note\" VARCHAR2(10))"));
        // Chosen so that just one row passes the worked example. 10 and 'ABC' meets both
        // conditions; 'XYZ' and 'QQ' fail the LIKE, and 30 and 40 fail the ITEM_ID group. Were the
        // brackets lost, AND would bind first and the row with 10 and 'QQ' would come back too.
        const char *rows[] = {"10, 'ABC'", "20, 'XYZ'", "30, 'ABD'", "10, 'QQ'", "40, 'AB'"};
        for (const char *r : rows)
            sales->executeDirect(QStringLiteral("INSERT INTO ITEMS (ITEM_ID, ITEM_NAME) VALUES (%1)").arg(r));
        sales->executeDirect(QStringLiteral("GRANT SELECT ON ITEMS TO scott"));
        // The rows are read later through other sessions, which see only committed data.
        sales->commit();
    }

    void dictionaryDataType_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("expected");
        QTest::newRow("number, from DBA_") << "system"
                                           << "manager"
                                           << "ITEMS"
                                           << "ITEM_ID"
                                           << "NUMBER";
        QTest::newRow("varchar2") << "system"
                                  << "manager"
                                  << "ITEMS"
                                  << "ITEM_NAME"
                                  << "VARCHAR2";
        QTest::newRow("date") << "system"
                              << "manager"
                              << "ITEMS"
                              << "SOLD"
                              << "DATE";
        QTest::newRow("float") << "system"
                               << "manager"
                               << "ITEMS"
                               << "PRICE"
                               << "FLOAT";
        // A missing column is no error: the answer is an empty string, which the comparison then
        // treats as a type to be quoted.
        QTest::newRow("no such column") << "system"
                                        << "manager"
                                        << "ITEMS"
                                        << "NOPE"
                                        << "";
        // ITEM_ID exists, but the name is not folded to upper case before the search, so item_id
        // finds nothing.
        QTest::newRow("names compared as stored") << "system"
                                                  << "manager"
                                                  << "ITEMS"
                                                  << "item_id"
                                                  << "";
        QTest::newRow("lower-case table") << "system"
                                          << "manager"
                                          << "items"
                                          << "note"
                                          << "VARCHAR2";
        // SCOTT may not read DBA_TAB_COLUMNS: the ALL_ form answers for the granted table.
        QTest::newRow("from ALL_ for a plain user") << "scott"
                                                    << "tiger"
                                                    << "ITEMS"
                                                    << "ITEM_ID"
                                                    << "NUMBER";
        // The table and column exist, yet to this user the answer is the same empty string as for
        // a column that does not exist.
        QTest::newRow("ALL_ hides what is not granted") << "scott"
                                                        << "tiger"
                                                        << "items"
                                                        << "note"
                                                        << "";
    }
    void dictionaryDataType()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, object);
        QFETCH(QString, column);
        QFETCH(QString, expected);
        auto session = oradbtest::session(m_sid, user, password);
        OraQuery query(session.get());
        QCOMPARE(ConditionSql::dictionaryDataType(&query, QStringLiteral("SALES"), object, column), expected);
        // The query must be closed again after each look-up, found or not, as dictionaryLookup()
        // is given a single query to serve a whole build.
        QVERIFY(!query.isActive());
    }

    // The worked example built on the real dictionary runs and returns just its rows.
    void builtStatementRuns()
    {
        auto session = oradbtest::session(m_sid, QStringLiteral("scott"), QStringLiteral("tiger"));
        // Declared after the session it points to, so it is destroyed first. It must also outlive
        // the build, which reads the dictionary through it.
        OraQuery dict(session.get());
        const TabContent t = tab(
            {row(W, "ITEM_ID", EQ, "10", {row(OR, "ITEM_ID", EQ, "20")}), row(AND, "ITEM_NAME", "6", "AB")},
            {order("ITEM_NAME", "1"), order("ITEM_ID")});
        const QString sql = ConditionSql::BuildConditionSQL(
            QStringLiteral("SALES"), QStringLiteral("ITEMS"), t,
            ConditionSql::dictionaryLookup(&dict, QStringLiteral("SALES"), QStringLiteral("ITEMS")));
        // The same text as the worked example in statement_data(): the real dictionary has to
        // report NUMBER and VARCHAR2 for 10 to stay bare and AB to be quoted with its %.
        QCOMPARE(sql, lines({"SELECT * ", "FROM ", "SALES.ITEMS ", "WHERE (ITEM_ID = 10 OR ITEM_ID = 20) ",
                             "AND ITEM_NAME LIKE 'AB%' ", "ORDER BY ", "ITEM_NAME DESC, ITEM_ID"}));
        OraQuery run(session.get());
        run.setSql(sql);
        run.open();
        // A count of 2 would point to lost brackets, as the row with 10 and 'QQ' would then match
        // as well.
        QCOMPARE(run.recordCount(), 1);
        QCOMPARE(run.displayText(0, 0), QStringLiteral("10"));
        QCOMPARE(run.displayText(0, 1), QStringLiteral("ABC"));
    }

    // A field naming no column reaches the server, which names it, instead of being
    // dropped and widening the result.
    void unknownColumnIsNamedByTheServer()
    {
        // Logged in as the table's owner, so a missing privilege cannot be the cause of the error
        // expected below.
        auto session = oradbtest::session(m_sid, QStringLiteral("sales"), QStringLiteral("sales"));
        OraQuery dict(session.get());
        // The build itself succeeds: the dictionary answers with an empty type and the condition
        // becomes NO_SUCH = '1'.
        const QString sql = ConditionSql::BuildConditionSQL(
            QStringLiteral("SALES"), QStringLiteral("ITEMS"), tab({row(W, "NO_SUCH", EQ, "1")}),
            ConditionSql::dictionaryLookup(&dict, QStringLiteral("SALES"), QStringLiteral("ITEMS")));
        OraQuery run(session.get());
        run.setSql(sql);
        QString message;
        // 904 is Oracle's invalid identifier error. Checking the code and then the name in the
        // message makes sure the server rejected this very column.
        QCOMPARE(oradbtest::errorCode([&] { run.open(); }, &message), 904);
        QVERIFY2(message.contains(QLatin1String("NO_SUCH")), qPrintable(message));
    }
};

// Runs without a GUI application, so the tests need no display. The moc include that follows is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestConditionSql)
#include "tst_conditionsql.moc"
