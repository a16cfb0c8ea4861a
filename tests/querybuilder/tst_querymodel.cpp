// The query builder's grids as data, driven through their commands on the embedded
// engine's dictionary: the FROM rules (schema, table list, alias), alias changes
// reaching every grid, the JOIN invariants and the side swap, the WHERE connectors
// and editor states, expression rows, the pick lists' statements, the builder
// without a worksheet, and the worked example built through the grids and run.
#include "../oradb/OraDbTestDb.h"
#include "dictionary/QueryBuilderStatements.h"
#include "querybuilder/QueryModel.h"
#include "querybuilder/QueryTexts.h"

#include <QSet>
#include <QTest>

#include <memory>

using namespace qb;

namespace {

// It doubles as the login user a Builder reports by default, so a fresh FROM row starts with this
// schema.
const QString SCOTT = QStringLiteral("SCOTT");

// The worksheet as the builder sees it, over a real dictionary query; every
// statement sent is recorded, and the data-type look-up can be made to fail.
class RecordingWorksheet : public WorksheetAccess
{
public:
    // The reported login is independent of the session behind the query: the tests log on as
    // system and still present themselves to the model as SCOTT.
    RecordingWorksheet(OraQuery *query, const QString &login) : m_inner(query, login) {}
    QString loginUser() const override { return m_inner.loginUser(); }
    QStringList firstColumn(const dict::DictStatement &statement) override
    {
        // The text is recorded before the statement runs, so a look-up that fails is recorded too.
        // It is the DBA_ wording that is kept, even when the session is one that may not read
        // those views.
        sent.append(statement.dba);
        // Only statements beginning with SELECT DATA_TYPE fail; table and column lists still load,
        // which lets a test break the type look-up alone.
        if (failDataType && statement.dba.startsWith(QLatin1String("SELECT DATA_TYPE")))
            throw OraDbException(
                OraDbError{942, QStringLiteral("ORA-00942: table or view does not exist"), -1});
        return m_inner.firstColumn(statement);
    }
    QStringList sent;
    bool failDataType = false;

private:
    DictQueryAccess m_inner;
};

// One model with its own session and recorded worksheet. The member order matters: members are
// destroyed in reverse, so the model goes first, then the worksheet, then the query it uses, then
// the session. The provider captures this, so a Builder must stay at its address.
struct Builder
{
    std::unique_ptr<OraSession> session;
    std::unique_ptr<OraQuery> query;
    std::unique_ptr<RecordingWorksheet> worksheet;
    // Read on each call of the provider. Setting it to false makes the model see a null worksheet
    // from then on, while the recorder stays alive so that its list can still be examined.
    bool worksheetOpen = true;
    QueryModel model;

    Builder(const QString &sid, const QString &user, const QString &password, const QString &login = SCOTT)
    {
        session = oradbtest::session(sid, user, password);
        query = std::make_unique<OraQuery>(session.get());
        worksheet = std::make_unique<RecordingWorksheet>(query.get(), login);
        model.setWorksheetProvider(
            [this]() -> WorksheetAccess * { return worksheetOpen ? worksheet.get() : nullptr; });
    }

    // A FROM row as the user makes it: the add button, then schema, table and alias typed.
    int addTable(const QString &schema, const QString &table, const QString &alias = QString())
    {
        model.addFrom();
        // A new row is expected at the end of the list, so its index is the size after the add,
        // less one.
        const int row = int(model.query().from.size()) - 1;
        // The new row already carries the login user's schema, so an equal schema is not typed
        // again. Schema comes before table because changing the schema can empty the table cell.
        if (schema != model.query().from.at(row).schema)
            model.editFrom(row, FromColumn::Schema, schema);
        model.editFrom(row, FromColumn::Table, table);
        if (!alias.isEmpty())
            model.editFrom(row, FromColumn::Alias, alias);
        return row;
    }
    // A join picked by its two qualifiers, with one ON pair.
    void addJoin(const QString &left, const QString &right, const QString &column1, const QString &column2)
    {
        // A new join already has one ON pair, so no pair is added here. Position {join, -1} is the
        // join's own row, where the two columns hold qualifiers; {join, 0} is its first ON pair,
        // where they hold column names. The sides go first, since the pairs' column lists depend
        // on them.
        model.addJoin();
        const int join = int(model.query().joins.size()) - 1;
        model.editJoin({join, -1}, JoinColumn::Column1, left);
        model.editJoin({join, -1}, JoinColumn::Column2, right);
        model.editJoin({join, 0}, JoinColumn::Column1, column1);
        model.editJoin({join, 0}, JoinColumn::Column2, column2);
    }
    // A SELECT row for the FROM row, with its field typed.
    void addSelect(int fromRow, const QString &field)
    {
        // The new SELECT row takes its qualifier from the focused FROM row, so focus has to move
        // before the add. It stays on that row afterwards, and a later addWhere or addOrder uses
        // it.
        model.focusFrom(fromRow);
        model.addSelect();
        model.editSelect(int(model.query().select.size()) - 1, SelectColumn::Field, field);
    }
    // A reference to the live query: later edits show through it. Tests that compare before and
    // after therefore take a copy.
    const Query &q() const { return model.query(); }
};

// Joins the parts with CR LF and adds none after the last one. The trailing spaces inside the
// parts belong to the expected statement and must match exactly.
QString lines(std::initializer_list<const char *> parts)
{
    QStringList out;
    for (const char *p : parts)
        out.append(QString::fromUtf8(p));
    return out.join(QStringLiteral("\r\n"));
}

// Every qualifier of the WHERE tree, depth first.
QStringList whereQualifiers(const QList<WhereRow> &rows)
{
    // A row comes before its children, so the result has one entry for each row at any depth, in
    // the order the tree reads from top to bottom.
    QStringList out;
    for (const WhereRow &row : rows) {
        out.append(row.qualifier);
        out += whereQualifiers(row.children);
    }
    return out;
}

// The joins as "left-right:c1=c2,c1=c2", joined by ";".
QString joinsText(const QList<Join> &joins)
{
    // Table names are written, not qualifiers. An empty side or column leaves its place empty: a
    // join with just EMP.DEPTNO dropped on it reads "EMP-:DEPTNO=".
    QStringList out;
    for (const Join &join : joins) {
        QStringList pairs;
        for (const JoinPair &pair : join.pairs)
            pairs.append(pair.column1 + u'=' + pair.column2);
        out.append(join.table1 + u'-' + join.table2 + u':' + pairs.join(u','));
    }
    return out.join(u';');
}

// Top level only; children are not visited, so sub-rows are checked separately where a test needs
// them.
QStringList connectors(const QList<WhereRow> &rows)
{
    QStringList out;
    for (const WhereRow &row : rows)
        out.append(row.connector);
    return out;
}

} // namespace

// The tests share one database but no query state, as each builds its own Builder. An object that
// a test creates stays for the tests after it, so it must not fall in a schema whose table list
// another test compares in full.
class TestQueryModel : public QObject
{
    Q_OBJECT

private:
    // Set in initTestCase, which Qt Test runs before the other slots; without it no Builder could
    // open a session.
    QString m_sid;

    // The session belongs to system, which can read the DBA_ views, while the reported login stays
    // at its default, SCOTT.
    std::unique_ptr<Builder> dba()
    {
        return std::make_unique<Builder>(m_sid, QStringLiteral("system"), QStringLiteral("manager"));
    }

private slots:
    void initTestCase()
    {
        oradbtest::cheapPasswords();
        m_sid = oradbtest::newDatabase();
        auto system = oradbtest::session(m_sid, QStringLiteral("system"), QStringLiteral("manager"));
        for (const char *user : {"sales", "hr", "arch"}) {
            // arg() replaces both %1 markers, so each user's password equals the name, which is
            // what run relies on below. The names are unquoted, so the dictionary holds them in
            // upper case: the tests ask for SALES, HR and ARCH.
            system->executeDirect(QStringLiteral("CREATE USER %1 IDENTIFIED BY %1").arg(QLatin1String(user)));
            system->executeDirect(
                QStringLiteral("GRANT CONNECT, RESOURCE, CREATE VIEW TO %1").arg(QLatin1String(user)));
        }
        // Each script runs in a session of its own user, so unqualified names land in that user's
        // schema. The commit is needed for the INSERTs: without it the builders' sessions would
        // not see the rows.
        auto run = [this](const char *user, std::initializer_list<const char *> statements) {
            auto s = oradbtest::session(m_sid, QLatin1String(user), QLatin1String(user));
            for (const char *sql : statements)
                s->executeDirect(QString::fromUtf8(sql));
            s->commit();
        };
        // The rows are chosen for the worked example's condition, amount above 1000 or status
        // beginning with OPEN. Order 1 passes by status, 2 by amount, 3 by its status OPENED, and
        // 4 fails both.
        run("sales",
            {"CREATE TABLE ORDERS (ORDER_NO NUMBER, CUST_ID NUMBER, AMOUNT NUMBER, STATUS VARCHAR2(10))",
             "CREATE TABLE CUSTOMERS (CUST_ID NUMBER, CUST_NAME VARCHAR2(20))",
             "INSERT INTO ORDERS VALUES (1, 10, 500, 'OPEN')",
             "INSERT INTO ORDERS VALUES (2, 10, 2000, 'CLOSED')",
             "INSERT INTO ORDERS VALUES (3, 20, 50, 'OPENED')",
             "INSERT INTO ORDERS VALUES (4, 20, 10, 'CLOSED')", "INSERT INTO CUSTOMERS VALUES (10, 'ACME')",
             "INSERT INTO CUSTOMERS VALUES (20, 'BETA')"});
        // Created in reverse alphabetical order, so a list that comes back as EMPLOYEES, JOBS
        // shows that it was sorted.
        run("hr", {"CREATE TABLE JOBS (JOB_ID VARCHAR2(10))", "CREATE TABLE EMPLOYEES (EMPLOYEE_ID NUMBER)"});
        // One object for each case the table lists must decide: a plain table, an index-organised
        // one, a quoted name that looks like a recycle-bin entry, a view, a nested table with its
        // storage table, and a sequence and a type that belong in no table list.
        run("arch",
            {"CREATE TABLE PLAIN (ID NUMBER)",
             "CREATE TABLE KEYED (ID NUMBER PRIMARY KEY, V VARCHAR2(5)) ORGANIZATION INDEX",
             "CREATE TABLE \"BIN$kX9Q==$0\" (ID NUMBER)", "CREATE VIEW PLAIN_V AS SELECT ID FROM PLAIN",
             "CREATE SEQUENCE PLAIN_SEQ", "CREATE TYPE NUMS AS TABLE OF NUMBER",
             "CREATE TABLE HOLDER (ID NUMBER, N NUMS) NESTED TABLE N STORE AS HOLDER_N"});
        auto scott = oradbtest::session(m_sid, QStringLiteral("scott"), QStringLiteral("tiger"));
        // The column order is deliberately not alphabetical, which lets the tests tell lists in
        // column order from sorted ones. EMP and DEPT must remain SCOTT's only tables, since
        // several tests compare that list in full.
        scott->executeDirect(QStringLiteral("CREATE TABLE EMP (EMPNO NUMBER, ENAME VARCHAR2(10), MGR NUMBER, "
                                            "SAL NUMBER, DEPTNO NUMBER)"));
        scott->executeDirect(
            QStringLiteral("CREATE TABLE DEPT (DEPTNO NUMBER, DNAME VARCHAR2(14), LOC VARCHAR2(13))"));
        scott->commit();
    }

    // ---- FROM ----

    void addFromTakesTheLoginUser()
    {
        auto b = dba();
        // With no FROM row there is no table to take, so adding to the other three grids does
        // nothing and reports nothing.
        b->model.addSelect();
        b->model.addWhere();
        b->model.addOrder();
        QVERIFY(b->q().select.isEmpty() && b->q().where.isEmpty() && b->q().order.isEmpty());
        b->model.addFrom();
        QCOMPARE(b->q().from, QList<FromRow>({FromRow{SCOTT, QString(), QString()}}));
        // Adding a row does not set the remembered schema, although the row itself already shows
        // SCOTT and its table list is loaded. Focusing a row does set it, as the next test shows.
        QCOMPARE(b->model.focusedFromSchema(), QString());
        QCOMPARE(b->model.pickLists().fromTable,
                 QStringList({QStringLiteral("DEPT"), QStringLiteral("EMP")}));
        QVERIFY(!b->model.joinPanelVisible());
        // The remembered schema is empty: a new schema empties nothing, and the typed
        // table stays as long as the list it was checked against holds it.
        b->model.editFrom(0, FromColumn::Table, QStringLiteral("EMP"));
        b->model.editFrom(0, FromColumn::Schema, QStringLiteral("HR"));
        QCOMPARE(b->q().from.first(), (FromRow{QStringLiteral("HR"), QStringLiteral("EMP"), QString()}));
    }

    void schemaChangeEmptiesTheTable()
    {
        auto b = dba();
        b->addTable(SCOTT, QStringLiteral("EMP"));
        b->addTable(SCOTT, QStringLiteral("DEPT"));
        // Focusing the row is what makes the model remember SCOTT. The change to HR then differs
        // from a non-empty remembered schema, so the table is emptied and the table list is read
        // again for HR.
        b->model.focusFrom(0);
        QCOMPARE(b->model.focusedFromSchema(), SCOTT);
        b->model.editFrom(0, FromColumn::Schema, QStringLiteral("HR"));
        QCOMPARE(b->q().from.first(), (FromRow{QStringLiteral("HR"), QString(), QString()}));
        QCOMPARE(b->model.pickLists().fromTable,
                 QStringList({QStringLiteral("EMPLOYEES"), QStringLiteral("JOBS")}));
    }

    void tableOutsideTheListEmptiesTheSchema()
    {
        auto b = dba();
        b->addTable(SCOTT, QStringLiteral("EMP"));
        // DUAL is not in SCOTT's table list, so the model keeps the typed name and drops the
        // schema, which leaves the name unqualified in the statement.
        b->model.editFrom(0, FromColumn::Table, QStringLiteral("DUAL"));
        QCOMPARE(b->q().from.first(), (FromRow{QString(), QStringLiteral("DUAL"), QString()}));
        // Without a schema the row is not complete, yet it is still written to the FROM clause.
        QVERIFY(!b->q().from.first().complete());
        QCOMPARE(b->model.sql(), lines({"SELECT ", "DUAL.* ", "FROM DUAL "}));
        // An incomplete row offers itself to no other grid.
        QVERIFY(b->model.pickLists().selectQualifier.isEmpty());
    }

    void duplicateAliasRefused()
    {
        auto b = dba();
        b->addTable(SCOTT, QStringLiteral("EMP"), QStringLiteral("A"));
        b->addTable(SCOTT, QStringLiteral("DEPT"));
        // This row names DEPT, so its qualifier would show up in the statement if the refused
        // alias had been passed on.
        b->addSelect(1, QStringLiteral("DNAME"));
        const QString before = b->model.sql();
        // Row 0 holds A already. The refusal leaves the alias cell, the dependent rows and the
        // statement as they were; the caller learns of it from the returned outcome.
        QCOMPARE(b->model.editFrom(1, FromColumn::Alias, QStringLiteral("A")), EditOutcome::DuplicateAlias);
        QCOMPARE(b->q().from.at(1).alias, QString());
        QCOMPARE(b->model.sql(), before);
        QCOMPARE(kDuplicateAliasMessage, QStringLiteral("FROM句の別名が重複しています。"));
        QCOMPARE(b->model.editFrom(1, FromColumn::Alias, QStringLiteral("B")), EditOutcome::Done);
        // Before the alias was accepted this row's qualifier was the table name DEPT; it follows
        // the FROM row without being edited itself.
        QCOMPARE(b->q().select.first().qualifier, QStringLiteral("B"));
        QVERIFY2(b->model.sql().contains(QLatin1String("B.DNAME")), qPrintable(b->model.sql()));
    }

    // A new alias, and its removal, reach every row that names the table at any depth.
    void aliasReachesEveryGrid()
    {
        auto b = dba();
        b->addTable(SCOTT, QStringLiteral("EMP"), QStringLiteral("A"));
        b->addTable(SCOTT, QStringLiteral("DEPT"));
        b->addJoin(QStringLiteral("A"), QStringLiteral("DEPT"), QStringLiteral("DEPTNO"),
                   QStringLiteral("DEPTNO"));
        b->addSelect(0, QStringLiteral("ENAME"));
        b->addSelect(1, QStringLiteral("DNAME"));
        b->model.focusFrom(0);
        // The adds build a tree of four rows. addWhere makes {0}; the first addWhereChild makes
        // {0,0} and moves the focus there, so the second makes {0,0,0}. After the focus returns to
        // {0}, the third makes {0,1}.
        b->model.addWhere();
        b->model.addWhereChild();
        QCOMPARE(b->model.focusedWhere(), WherePath({0, 0}));
        b->model.addWhereChild();
        b->model.focusWhere({0});
        b->model.addWhereChild();
        QCOMPARE(b->q().where.first().children.size(), 2);
        QCOMPARE(b->q().where.first().children.first().children.size(), 1);
        b->model.addOrder();
        QCOMPARE(whereQualifiers(b->q().where), QStringList(4, QStringLiteral("A")));

        // Rows that used A now use E, while those naming DEPT keep their qualifier, so the rename
        // goes by the FROM row and not over whole grids.
        b->model.editFrom(0, FromColumn::Alias, QStringLiteral("E"));
        QCOMPARE(b->q().select.at(0).qualifier, QStringLiteral("E"));
        QCOMPARE(b->q().select.at(1).qualifier, QStringLiteral("DEPT"));
        QCOMPARE(whereQualifiers(b->q().where), QStringList(4, QStringLiteral("E")));
        QCOMPARE(b->q().order.first().qualifier, QStringLiteral("E"));
        QCOMPARE(b->q().joins.first().column1, QStringLiteral("E"));
        QCOMPARE(b->q().joins.first().column2, QStringLiteral("DEPT"));
        // The pick list is refreshed by the same edit; a stale A would otherwise still be offered.
        QCOMPARE(b->model.pickLists().selectQualifier,
                 QStringList({QStringLiteral("E"), QStringLiteral("DEPT")}));
        QVERIFY2(b->model.sql().contains(QLatin1String("ON E.DEPTNO = DEPT.DEPTNO")),
                 qPrintable(b->model.sql()));

        // Removing the alias does not leave the qualifiers empty: they fall back to the table
        // name, so E becomes EMP in each grid.
        b->model.editFrom(0, FromColumn::Alias, QString());
        QCOMPARE(b->q().select.at(0).qualifier, QStringLiteral("EMP"));
        QCOMPARE(whereQualifiers(b->q().where), QStringList(4, QStringLiteral("EMP")));
        QCOMPARE(b->q().order.first().qualifier, QStringLiteral("EMP"));
        QCOMPARE(b->q().joins.first().column1, QStringLiteral("EMP"));
    }

    void qualifierListsAreParallel()
    {
        auto b = dba();
        b->addTable(SCOTT, QStringLiteral("EMP"), QStringLiteral("A"));
        b->addTable(SCOTT, QStringLiteral("DEPT"));
        // DUAL loses its schema because it is outside SCOTT's list, so the row is incomplete and
        // adds nothing to the lists below.
        b->addTable(SCOTT, QStringLiteral("DUAL"));
        b->model.refreshSelectGrid();
        const PickLists &l = b->model.pickLists();
        // One index reads all three lists: entry 0 is qualifier A, schema SCOTT, table EMP.
        // Skipping an incomplete row in only one of them would pair a qualifier with the wrong
        // table.
        QCOMPARE(l.selectQualifier, QStringList({QStringLiteral("A"), QStringLiteral("DEPT")}));
        QCOMPARE(l.selectSchema, QStringList({SCOTT, SCOTT}));
        QCOMPARE(l.selectTable, QStringList({QStringLiteral("EMP"), QStringLiteral("DEPT")}));
        QCOMPARE(l.fromAlias.size(), 26);
    }

    // ---- JOIN ----

    void deletingFromRowsRemovesTheJoins()
    {
        auto b = dba();
        b->addTable(SCOTT, QStringLiteral("EMP"));
        QVERIFY(!b->model.joinPanelVisible());
        b->addTable(SCOTT, QStringLiteral("DEPT"));
        // The panel appears with the second FROM row, since a join needs two tables to connect.
        QVERIFY(b->model.joinPanelVisible());
        b->addTable(QStringLiteral("HR"), QStringLiteral("JOBS"));
        b->addJoin(QStringLiteral("EMP"), QStringLiteral("DEPT"), QStringLiteral("DEPTNO"),
                   QStringLiteral("DEPTNO"));
        b->addJoin(QStringLiteral("EMP"), QStringLiteral("JOBS"), QStringLiteral("ENAME"),
                   QStringLiteral("JOB_ID"));
        b->model.focusFrom(2);
        b->model.deleteFrom();
        // Deleting JOBS leaves both joins in place, including the one that names it. The next
        // delete acts on the row the focus moved to, DEPT, and the fall to a single FROM row is
        // what clears the joins and hides the panel.
        QCOMPARE(b->q().joins.size(), 2);
        b->model.deleteFrom();
        QCOMPARE(b->q().from.size(), 1);
        QVERIFY(b->q().joins.isEmpty());
        QVERIFY(!b->model.joinPanelVisible());
        // With no SELECT rows the statement falls back to qualifier.* for the table that is left.
        QCOMPARE(b->model.sql(), lines({"SELECT ", "EMP.* ", "FROM SCOTT.EMP "}));
    }

    void joinKeepsAnOnPair()
    {
        auto b = dba();
        b->addTable(SCOTT, QStringLiteral("EMP"));
        b->addTable(SCOTT, QStringLiteral("DEPT"));
        b->addJoin(QStringLiteral("EMP"), QStringLiteral("DEPT"), QStringLiteral("DEPTNO"),
                   QStringLiteral("DEPTNO"));
        // A second join, left empty, so that it can be recognised after the first one is deleted.
        b->model.addJoin();
        QCOMPARE(b->q().joins.at(1).pairs.size(), 1);
        QCOMPARE(b->q().joins.at(1).kind, QStringLiteral("INNER JOIN"));
        QVERIFY(b->model.joinKindEditable());

        // The kind belongs to the join's own row. On an ON pair the cell is locked, even though
        // the pair is part of that join.
        b->model.focusJoin({0, 0});
        QVERIFY(!b->model.joinKindEditable());
        b->model.addJoinPair();
        // The new pair goes in below, but the focus stays on the pair it was added from.
        QCOMPARE(b->model.focusedJoin(), (JoinPos{0, 0}));
        QCOMPARE(b->q().joins.first().pairs.size(), 2);
        // The last ON pair of a join moves no further down, into the next join.
        b->model.focusJoin({0, 1});
        const Query before = b->q();
        b->model.moveJoinDown();
        QCOMPARE(b->q(), before);

        // The focus is on {0, 1}, one of two pairs, so only that pair is removed and both joins
        // stay.
        b->model.deleteJoin();
        QCOMPARE(b->q().joins.size(), 2);
        QCOMPARE(b->q().joins.first().pairs.size(), 1);
        b->model.focusJoin({0, 0});
        // Now the pair is the join's last one. A join without an ON pair must not remain, so the
        // whole join goes; the empty first column below shows that the survivor is the second
        // join.
        b->model.deleteJoin();
        QCOMPARE(b->q().joins.size(), 1);
        QCOMPARE(b->q().joins.first().pairs.first().column1, QString());
    }

    void leftRightSwap()
    {
        auto b = dba();
        b->addTable(SCOTT, QStringLiteral("EMP"));
        b->addTable(SCOTT, QStringLiteral("DEPT"));
        // The two columns have different names so that an exchange within the pair can be seen.
        // MGR is not a column of DEPT, and the cell takes it all the same.
        b->addJoin(QStringLiteral("EMP"), QStringLiteral("DEPT"), QStringLiteral("EMPNO"),
                   QStringLiteral("MGR"));
        b->model.editJoin({0, -1}, JoinColumn::Kind, QStringLiteral("LEFT OUTER JOIN"));
        b->model.focusJoin({0, 0});
        // The focus is on an ON pair, yet the whole join is swapped: qualifiers, schemas, tables
        // and the columns of its pairs. The kind stays, so with LEFT OUTER JOIN the table whose
        // rows are all kept changes from EMP to DEPT.
        b->model.swapJoinSides();
        const Join &j = b->q().joins.first();
        QCOMPARE(j.column1, QStringLiteral("DEPT"));
        QCOMPARE(j.table1, QStringLiteral("DEPT"));
        QCOMPARE(j.column2, QStringLiteral("EMP"));
        QCOMPARE(j.table2, QStringLiteral("EMP"));
        QCOMPARE(j.schema1, SCOTT);
        QCOMPARE(j.pairs.first().column1, QStringLiteral("MGR"));
        QCOMPARE(j.pairs.first().column2, QStringLiteral("EMPNO"));
        QCOMPARE(j.kind, QStringLiteral("LEFT OUTER JOIN"));
        // The select list follows the order of the FROM grid, EMP then DEPT, while the FROM clause
        // starts with the join's left table, now DEPT.
        QCOMPARE(b->model.sql(), lines({"SELECT ", "EMP.*, DEPT.* ", "FROM SCOTT.DEPT ",
                                        "LEFT OUTER JOIN SCOTT.EMP ON DEPT.MGR = EMP.EMPNO "}));
    }

    void onPairListsAndEmptyingASide()
    {
        auto b = dba();
        b->addTable(SCOTT, QStringLiteral("EMP"));
        b->addTable(SCOTT, QStringLiteral("DEPT"));
        b->model.addJoin();
        // Only the left side is set, so the left column list is EMP's, in alphabetical order, and
        // the right one has nothing to show.
        b->model.editJoin({0, -1}, JoinColumn::Column1, QStringLiteral("EMP"));
        b->model.focusJoin({0, 0});
        QCOMPARE(b->model.pickLists().joinColumn1,
                 QStringList({QStringLiteral("DEPTNO"), QStringLiteral("EMPNO"), QStringLiteral("ENAME"),
                              QStringLiteral("MGR"), QStringLiteral("SAL")}));
        QVERIFY(b->model.pickLists().joinColumn2.isEmpty());

        b->model.editJoin({0, -1}, JoinColumn::Column2, QStringLiteral("DEPT"));
        b->model.editJoin({0, 0}, JoinColumn::Column1, QStringLiteral("DEPTNO"));
        b->model.editJoin({0, 0}, JoinColumn::Column2, QStringLiteral("DEPTNO"));
        b->model.addJoinPair();
        b->model.editJoin({0, 1}, JoinColumn::Column1, QStringLiteral("MGR"));
        b->model.editJoin({0, 1}, JoinColumn::Column2, QStringLiteral("LOC"));
        // Emptying the left qualifier also empties that side's schema and table and the left
        // column of both pairs, as those columns would belong to no table. The right-hand columns
        // DEPTNO and LOC stay.
        b->model.editJoin({0, -1}, JoinColumn::Column1, QString());
        const Join &j = b->q().joins.first();
        QCOMPARE(j.schema1, QString());
        QCOMPARE(j.table1, QString());
        QCOMPARE(j.pairs.at(0).column1, QString());
        QCOMPARE(j.pairs.at(1).column1, QString());
        QCOMPARE(j.pairs.at(0).column2, QStringLiteral("DEPTNO"));
        QCOMPARE(j.pairs.at(1).column2, QStringLiteral("LOC"));
        // The join-kind list is all the kind cell takes.
        b->model.editJoin({0, -1}, JoinColumn::Kind, QStringLiteral("NATURAL JOIN"));
        QCOMPARE(b->q().joins.first().kind, QStringLiteral("INNER JOIN"));
    }

    // ---- SELECT ----

    void addSelectTakesTheFocusedTable()
    {
        auto b = dba();
        b->addTable(SCOTT, QStringLiteral("EMP"), QStringLiteral("E"));
        // No focus call is needed, since the FROM row just added and edited still has the focus.
        b->model.addSelect();
        // The values are qualifier, field, alias, schema, table and the column mark. The qualifier
        // is the alias E, while the table behind it is kept separately as EMP, so columns can
        // still be looked up.
        QCOMPARE(b->q().select.first(), (SelectRow{QStringLiteral("E"), QString(), QString(), SCOTT,
                                                   QStringLiteral("EMP"), QString()}));
        // In the table's own column order, unlike the sorted list offered for an ON pair.
        QCOMPARE(b->model.pickLists().selectField,
                 QStringList({QStringLiteral("EMPNO"), QStringLiteral("ENAME"), QStringLiteral("MGR"),
                              QStringLiteral("SAL"), QStringLiteral("DEPTNO")}));
        b->model.addOrder();
        // A new ORDER row starts with sort kind "0"; "1" is the one written as DESC.
        QCOMPARE(b->q().order.first(), (OrderRow{QStringLiteral("E"), QString(), QStringLiteral("0"), SCOTT,
                                                 QStringLiteral("EMP")}));
    }

    void expressionRows()
    {
        auto b = dba();
        b->addTable(SCOTT, QStringLiteral("EMP"));
        b->addSelect(0, QStringLiteral("ENAME"));
        QCOMPARE(b->q().select.first().colData, kRealColumn);
        // ENAME was found among EMP's columns and marked as a real column. SYSDATE is not one, so
        // the row becomes an expression: qualifier, schema and table are emptied, and it is
        // written without the prefix EMP, which would make it invalid.
        b->addSelect(0, QStringLiteral("SYSDATE"));
        QCOMPARE(b->q().select.at(1), (SelectRow{QString(), QStringLiteral("SYSDATE"), QString(), QString(),
                                                 QString(), QString()}));
        QVERIFY(b->model.pickLists().selectField.isEmpty());
        b->model.editSelect(1, SelectColumn::Alias, QStringLiteral("NOW"));
        QCOMPARE(b->model.sql(), lines({"SELECT ", "EMP.ENAME, SYSDATE AS NOW ", "FROM SCOTT.EMP "}));
    }

    void qualifierOfAnotherTable()
    {
        auto b = dba();
        b->addTable(SCOTT, QStringLiteral("EMP"));
        b->addTable(SCOTT, QStringLiteral("DEPT"), QStringLiteral("D"));
        b->addSelect(0, QStringLiteral("EMPNO"));
        b->model.focusFrom(0);
        b->model.addWhere();
        b->model.editWhere({0}, WhereColumn::Field, QStringLiteral("EMPNO"));
        b->model.addOrder();
        b->model.editOrder(0, OrderColumn::Field, QStringLiteral("SAL"));

        // A SELECT row keeps its field when the table changes, even though DEPT has no EMPNO, but
        // loses the real-column mark that was set for EMP.
        b->model.editSelect(0, SelectColumn::Qualifier, QStringLiteral("D"));
        QCOMPARE(b->q().select.first(), (SelectRow{QStringLiteral("D"), QStringLiteral("EMPNO"), QString(),
                                                   SCOTT, QStringLiteral("DEPT"), QString()}));
        // A WHERE row behaves differently from a SELECT row: choosing another table empties the
        // field.
        b->model.editWhere({0}, WhereColumn::Qualifier, QStringLiteral("D"));
        QCOMPARE(b->q().where.first().field, QString());
        QCOMPARE(b->q().where.first().table, QStringLiteral("DEPT"));
        // A typed qualifier that is no list entry finds its FROM row by name; the field
        // is then left to the next reload.
        b->addTable(SCOTT, QStringLiteral("DUAL"));
        b->model.editOrder(0, OrderColumn::Qualifier, QStringLiteral("DUAL"));
        QCOMPARE(b->q().order.first(), (OrderRow{QStringLiteral("DUAL"), QStringLiteral("SAL"),
                                                 QStringLiteral("0"), QString(), QStringLiteral("DUAL")}));
        QVERIFY(b->model.pickLists().orderField.isEmpty());
    }

    // ---- WHERE ----

    void whereConnectors()
    {
        auto b = dba();
        b->addTable(SCOTT, QStringLiteral("EMP"));
        for (const char *field : {"EMPNO", "ENAME", "SAL"}) {
            // addWhere moves the focus to the new row, so focusedWhere() below addresses the row
            // just made.
            b->model.addWhere();
            b->model.editWhere(b->model.focusedWhere(), WhereColumn::Field, QLatin1String(field));
        }
        QCOMPARE(connectors(b->q().where),
                 QStringList({QStringLiteral("WHERE"), QStringLiteral("0"), QStringLiteral("0")}));
        QCOMPARE(b->q().where.first().op, QStringLiteral("="));

        // Connectors belong to the position, not to the row. When ENAME moves above EMPNO it takes
        // over WHERE and EMPNO gets "0", so the clause still opens with WHERE.
        b->model.focusWhere({1});
        b->model.moveWhereUp();
        QCOMPARE(b->q().where.at(0).field, QStringLiteral("ENAME"));
        QCOMPARE(connectors(b->q().where),
                 QStringList({QStringLiteral("WHERE"), QStringLiteral("0"), QStringLiteral("0")}));
        b->model.focusWhere({0});
        b->model.moveWhereDown();
        QCOMPARE(b->q().where.at(0).field, QStringLiteral("EMPNO"));
        QCOMPARE(b->q().where.at(1).connector, QStringLiteral("0"));
        // The focus follows the moved row, so repeated moves act on the same condition.
        QCOMPARE(b->model.focusedWhere(), WherePath({1}));

        b->model.focusWhere({0});
        // Deleting the first row promotes ENAME, whose "0" must turn into WHERE, or the clause
        // would start with a connector.
        b->model.deleteWhere();
        QCOMPARE(b->q().where.at(0).field, QStringLiteral("ENAME"));
        QCOMPARE(b->q().where.at(0).connector, QStringLiteral("WHERE"));

        // Sub-rows are OR; an add on a sub-row adds to its group.
        b->model.focusWhere({0});
        b->model.addWhereChild();
        QCOMPARE(b->q().where.at(0).children.first().connector, QStringLiteral("1"));
        // addWhereChild left the focus on the sub-row, so this add extends the group below {0} and
        // no second top-level row appears.
        b->model.addWhere();
        QCOMPARE(b->q().where.at(0).children.size(), 2);
        QCOMPARE(b->q().where.at(0).children.at(1).connector, QStringLiteral("1"));
        // The first sub-row stays first, silently.
        b->model.focusWhere({0, 0});
        const Query before = b->q();
        b->model.moveWhereUp();
        QCOMPARE(b->q(), before);

        // "WHERE" cannot be replaced; a sub-row's connector can.
        b->model.focusWhere({0});
        // Tells the model which column the user is in; whether the connector may be edited is then
        // asked for the focused row.
        b->model.whereColumnChanged(WhereColumn::Connector);
        QVERIFY(!b->model.whereConnectorEditable());
        // Even a direct edit is ignored, so the rule does not depend on the view asking whether
        // the cell is editable.
        b->model.editWhere({0}, WhereColumn::Connector, QStringLiteral("1"));
        QCOMPARE(b->q().where.at(0).connector, QStringLiteral("WHERE"));
        b->model.focusWhere({0, 0});
        QVERIFY(b->model.whereConnectorEditable());
    }

    void addColNameCopiesTheParentField()
    {
        auto b = dba();
        b->addTable(SCOTT, QStringLiteral("EMP"));
        b->model.addWhere();
        b->model.editWhere({0}, WhereColumn::Field, QStringLiteral("SAL"));
        b->model.addWhereChild();
        QCOMPARE(b->q().where.first().children.first().field, QString());
        // The first option turns on copying the parent's field into new sub-rows. It is off before
        // this line, and the sub-row already made keeps its empty field.
        b->model.setOptions(Options{true, false});
        // The earlier add moved the focus to the sub-row; without this line the next one would be
        // added a level deeper.
        b->model.focusWhere({0});
        b->model.addWhereChild();
        QCOMPARE(b->q().where.first().children.at(1).connector, QStringLiteral("1"));
        QCOMPARE(b->q().where.first().children.at(1).field, QStringLiteral("SAL"));
        // Focus went to the first sub-row: an add there joins the group with its parent's field.
        QCOMPARE(b->model.focusedWhere(), WherePath({0, 0}));
        b->model.addWhere();
        QCOMPARE(b->q().where.first().children.at(2).field, QStringLiteral("SAL"));
    }

    void isNullLocksTheValue()
    {
        auto b = dba();
        b->addTable(SCOTT, QStringLiteral("EMP"));
        b->model.addWhere();
        b->model.editWhere({0}, WhereColumn::Field, QStringLiteral("SAL"));
        // The look-up finds SAL to be a NUMBER, so 100 is written without quotes. When the type
        // cannot be asked, the same value is written as '100'.
        b->model.editWhere({0}, WhereColumn::Value, QStringLiteral("100"));
        QCOMPARE(b->model.sql(), lines({"SELECT ", "EMP.* ", "FROM SCOTT.EMP ", "WHERE EMP.SAL = 100"}));
        // Operator "8" is written as IS NULL, which takes no value, so the 100 is discarded and
        // the cell is locked. The later edit to 5 is ignored, and operator "1" unlocks the cell
        // again.
        b->model.editWhere({0}, WhereColumn::Operator, QStringLiteral("8"));
        QCOMPARE(b->q().where.first().value, QString());
        QVERIFY(!b->model.whereValueEditable());
        b->model.editWhere({0}, WhereColumn::Value, QStringLiteral("5"));
        QCOMPARE(b->q().where.first().value, QString());
        QCOMPARE(b->model.sql(), lines({"SELECT ", "EMP.* ", "FROM SCOTT.EMP ", "WHERE EMP.SAL IS NULL"}));
        b->model.editWhere({0}, WhereColumn::Operator, QStringLiteral("1"));
        QVERIFY(b->model.whereValueEditable());
    }

    void fieldListsRepairTheirRows()
    {
        auto b = dba();
        b->addTable(SCOTT, QStringLiteral("EMP"));
        b->model.addWhere();
        // XYZ is no column of EMP, but the cell accepts it when typed. The check comes when the
        // row gets the focus and its field list is loaded.
        b->model.editWhere({0}, WhereColumn::Field, QStringLiteral("XYZ"));
        // The second row takes the focus away, so that returning to {0} really is a change of row
        // and reloads the list.
        b->model.addWhere();
        b->model.focusWhere({0});
        QCOMPARE(b->q().where.first().field, QString());
        b->model.addOrder();
        // The counterpart of the case above: SAL is in the list, so it survives the same leaving
        // and returning.
        b->model.editOrder(0, OrderColumn::Field, QStringLiteral("SAL"));
        b->model.addOrder();
        b->model.focusOrder(0);
        QCOMPARE(b->q().order.first().field, QStringLiteral("SAL"));
    }

    // ---- pick lists ----

    void tableListStatement()
    {
        auto b = dba();
        b->model.addFrom();
        b->model.editFrom(0, FromColumn::Schema, QStringLiteral("ARCH"));
        const QStringList list = b->model.pickLists().fromTable;
        // Index-organised and nested tables are tables too; the recycle bin is not.
        QCOMPARE(list,
                 QStringList({QStringLiteral("HOLDER"), QStringLiteral("HOLDER_N"), QStringLiteral("KEYED"),
                              QStringLiteral("PLAIN"), QStringLiteral("PLAIN_V")}));
        // The whole text is compared, including the space at its end, so a change in the wording
        // fails here even if it returns the same names.
        QVERIFY(b->worksheet->sent.contains(QStringLiteral(
            "SELECT OBJECT_NAME FROM DBA_OBJECTS WHERE OWNER = 'ARCH' AND (OBJECT_TYPE = 'TABLE' "
            "OR OBJECT_TYPE = 'VIEW') AND OBJECT_NAME NOT LIKE 'BIN$%' ORDER BY OBJECT_NAME ")));
    }

    // A user who may not read the DBA_ views gets the lists from the ALL_ views.
    void listsForAPlainUser()
    {
        // The session is scott's own, so the statements run with an ordinary user's rights.
        Builder b(m_sid, QStringLiteral("scott"), QStringLiteral("tiger"));
        b.addTable(SCOTT, QStringLiteral("EMP"));
        QCOMPARE(b.model.pickLists().fromTable, QStringList({QStringLiteral("DEPT"), QStringLiteral("EMP")}));
        b.addSelect(0, QStringLiteral("SAL"));
        // The field check works with these rights too; otherwise SAL would have been turned into
        // an expression.
        QCOMPARE(b.q().select.first().colData, kRealColumn);
        QCOMPARE(b.model.pickLists().selectField.size(), 5);
    }

    // ---- the statement ----

    void workedExampleThroughTheGrids()
    {
        // The login is SALES, so new FROM rows start in that schema and addTable has no schema to
        // type.
        Builder b(m_sid, QStringLiteral("system"), QStringLiteral("manager"), QStringLiteral("SALES"));
        b.addTable(QStringLiteral("SALES"), QStringLiteral("ORDERS"), QStringLiteral("A"));
        b.addTable(QStringLiteral("SALES"), QStringLiteral("CUSTOMERS"), QStringLiteral("B"));
        b.addJoin(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("CUST_ID"),
                  QStringLiteral("CUST_ID"));
        b.addSelect(0, QStringLiteral("ORDER_NO"));
        b.addSelect(1, QStringLiteral("CUST_NAME"));
        b.model.editSelect(1, SelectColumn::Alias, QStringLiteral("CUSTOMER"));
        // addSelect left the focus on CUSTOMERS. Without this line the conditions and the sort row
        // would be qualified with B.
        b.model.focusFrom(0);
        b.model.addWhere();
        b.model.editWhere({0}, WhereColumn::Field, QStringLiteral("AMOUNT"));
        b.model.editWhere({0}, WhereColumn::Operator, QStringLiteral("1"));
        b.model.editWhere({0}, WhereColumn::Value, QStringLiteral("1000"));
        b.model.addWhere();
        // The second row starts with "0"; "1" makes it OR. Being below the first top-level row, it
        // can be changed.
        b.model.editWhere({1}, WhereColumn::Connector, QStringLiteral("1"));
        b.model.editWhere({1}, WhereColumn::Field, QStringLiteral("STATUS"));
        // Operator "6" is the begins-with form: the value is typed as OPEN and written as LIKE
        // 'OPEN%'.
        b.model.editWhere({1}, WhereColumn::Operator, QStringLiteral("6"));
        b.model.editWhere({1}, WhereColumn::Value, QStringLiteral("OPEN"));
        b.model.addOrder();
        b.model.editOrder(0, OrderColumn::Field, QStringLiteral("ORDER_NO"));
        b.model.editOrder(0, OrderColumn::SortKind, QStringLiteral("1"));

        QString heard;
        // Set after all the edits, so the text heard below can only come from rebuild(), which
        // both returns the statement and hands it to the listener.
        b.model.setSqlListener([&heard](const QString &sql) { heard = sql; });
        const QString expected =
            lines({"SELECT ", "A.ORDER_NO, B.CUST_NAME AS CUSTOMER ", "FROM SALES.ORDERS A ",
                   "INNER JOIN SALES.CUSTOMERS B ON A.CUST_ID = B.CUST_ID ", "WHERE A.AMOUNT > 1000 ",
                   "OR A.STATUS LIKE 'OPEN%' ", "ORDER BY ", "A.ORDER_NO DESC"});
        QCOMPARE(b.model.rebuild(), expected);
        QCOMPARE(heard, expected);

        OraQuery run(b.session.get());
        run.setSql(expected);
        run.open();
        // Orders 3, 2 and 1 qualify, in descending order. Order 4, with amount 10 and status
        // CLOSED, does not. Order 3 belongs to customer 20, BETA; the other two to customer 10,
        // ACME.
        QCOMPARE(run.recordCount(), 3);
        const char *rows[][2] = {{"3", "BETA"}, {"2", "ACME"}, {"1", "ACME"}};
        for (int r = 0; r < 3; ++r) {
            QCOMPARE(run.displayText(r, 0), QLatin1String(rows[r][0]));
            QCOMPARE(run.displayText(r, 1), QLatin1String(rows[r][1]));
        }
    }

    // A column dropped after its condition was made still reaches the server, which
    // names it, instead of the condition vanishing and every row coming back.
    void droppedColumnIsNotDropped()
    {
        auto b = dba();
        // A second session changes the table behind the model's back, so nothing tells the model
        // that its condition is out of date.
        auto sales = oradbtest::session(m_sid, QStringLiteral("sales"), QStringLiteral("sales"));
        // The table stays in SALES without its column when the test ends. No test compares the
        // full table list of that schema.
        sales->executeDirect(QStringLiteral("CREATE TABLE SHORTLIVED (ID NUMBER, NOTE VARCHAR2(5))"));
        b->addTable(QStringLiteral("SALES"), QStringLiteral("SHORTLIVED"));
        b->model.addWhere();
        b->model.editWhere({0}, WhereColumn::Field, QStringLiteral("NOTE"));
        b->model.editWhere({0}, WhereColumn::Operator, QStringLiteral("5"));
        b->model.editWhere({0}, WhereColumn::Value, QStringLiteral("x"));
        sales->executeDirect(QStringLiteral("ALTER TABLE SHORTLIVED DROP COLUMN NOTE"));
        // The type look-up no longer finds NOTE, yet the condition is written, with its value as a
        // string literal.
        const QString sql = b->model.rebuild();
        QCOMPARE(sql, lines({"SELECT ", "SHORTLIVED.* ", "FROM SALES.SHORTLIVED ",
                             "WHERE SHORTLIVED.NOTE <> 'x'"}));
        OraQuery run(b->session.get());
        run.setSql(sql);
        // ORA-00904, invalid identifier, is the server's answer to the missing column.
        QCOMPARE(oradbtest::errorCode([&] { run.open(); }), 904);
    }

    void lookupErrorKeepsThePreviousText()
    {
        auto b = dba();
        b->addTable(SCOTT, QStringLiteral("EMP"));
        b->model.addWhere();
        b->model.editWhere({0}, WhereColumn::Field, QStringLiteral("SAL"));
        // A copy of the statement while the condition has no value yet; it is what must survive
        // the failed edit.
        const QString before = b->model.sql();
        b->worksheet->failDataType = true;
        // The value edit rebuilds the statement, which asks for SAL's type, and the error passes
        // through editWhere to the caller.
        QCOMPARE(
            oradbtest::errorCode([&] { b->model.editWhere({0}, WhereColumn::Value, QStringLiteral("1")); }),
            942);
        // The value is stored before the look-up fails, so afterwards the query holds 1 while the
        // statement is still the old one. The two agree again only after a rebuild succeeds.
        QCOMPARE(b->model.sql(), before);
        QCOMPARE(b->q().where.first().value, QStringLiteral("1"));
    }

    void isNullAsksNothing()
    {
        auto b = dba();
        b->addTable(SCOTT, QStringLiteral("EMP"));
        b->model.addWhere();
        b->model.editWhere({0}, WhereColumn::Operator, QStringLiteral("9"));
        b->model.editWhere({0}, WhereColumn::Field, QStringLiteral("SAL"));
        // Choosing the field may send look-ups of its own; they are cleared so that only those of
        // the rebuild are counted.
        b->worksheet->sent.clear();
        b->model.rebuild();
        QVERIFY2(b->worksheet->sent.isEmpty(), qPrintable(b->worksheet->sent.join(u'\n')));
        // Operator "0" takes a value, so the rebuild caused by this edit needs the type of SAL:
        // exactly one statement. With "9" the value is not used and the type is not asked.
        b->model.editWhere({0}, WhereColumn::Operator, QStringLiteral("0"));
        QCOMPARE(b->worksheet->sent.size(), 1);
    }

    // After the last worksheet closed: the grids stay editable, nothing is read, the
    // lists stay as they were and values are written as string literals.
    void withoutAWorksheet()
    {
        auto b = dba();
        b->addTable(SCOTT, QStringLiteral("EMP"));
        b->addSelect(0, QStringLiteral("ENAME"));
        // A copy, not a reference, since the live lists are compared with it later.
        const PickLists lists = b->model.pickLists();
        b->worksheetOpen = false;
        b->worksheet->sent.clear();
        b->model.addWhere();
        b->model.editWhere({0}, WhereColumn::Field, QStringLiteral("SAL"));
        b->model.editWhere({0}, WhereColumn::Value, QStringLiteral("100"));
        // With a worksheet these two calls would bring the lists up to date; here they must leave
        // them alone and send nothing.
        b->model.focusSelect(0);
        b->model.refreshFromPickList();
        QCOMPARE(b->model.pickLists().fromTable, lists.fromTable);
        QCOMPARE(b->model.pickLists().selectField, lists.selectField);
        // The login user comes from the worksheet, so without one the new row has an empty schema.
        b->model.addFrom();
        QCOMPARE(b->q().from.at(1).schema, QString());
        QVERIFY(b->worksheet->sent.isEmpty());
        QVERIFY2(b->model.sql().contains(QLatin1String("WHERE EMP.SAL = '100'")), qPrintable(b->model.sql()));
    }

    // The object tree's statements: names as literals, tables without index-organised
    // and nested ones, columns in column order.
    void objectTreeStatements()
    {
        auto b = dba();
        // The names returned do not matter here, only the text: the quote in O'K is doubled, so
        // the literal stays closed.
        b->worksheet->firstColumn(dict::queryTreeTables(QStringLiteral("O'K")));
        QCOMPARE(b->worksheet->sent.last(),
                 QStringLiteral("SELECT TABLE_NAME FROM DBA_TABLES WHERE OWNER = 'O''K' AND IOT_TYPE IS NULL "
                                "AND NESTED = 'NO' ORDER BY TABLE_NAME "));
        const QStringList tables = b->worksheet->firstColumn(dict::queryTreeTables(QStringLiteral("ARCH")));
        QVERIFY(tables.contains(QStringLiteral("PLAIN")));
        // The nested table's storage table goes, the table holding it stays.
        QVERIFY(tables.contains(QStringLiteral("HOLDER")));
        // KEYED fails the IOT_TYPE test and HOLDER_N the NESTED test, though the FROM grid's list
        // offers both.
        QVERIFY(!tables.contains(QStringLiteral("KEYED")) && !tables.contains(QStringLiteral("HOLDER_N")));
        QCOMPARE(b->worksheet->firstColumn(dict::queryTreeViews(QStringLiteral("ARCH"))),
                 QStringList{QStringLiteral("PLAIN_V")});
        QCOMPARE(b->worksheet->firstColumn(dict::queryTreeColumns(SCOTT, QStringLiteral("EMP"))),
                 QStringList({"EMPNO", "ENAME", "MGR", "SAL", "DEPTNO"}));
    }

    // PlaceJoinColumn's decision table, one column of S.T after another.
    void placeJoinColumn_data()
    {
        // The first column lists the drops in order as TABLE.COLUMN; the second is the expected
        // result in the form joinsText gives.
        QTest::addColumn<QStringList>("drops");
        QTest::addColumn<QString>("joins");
        QTest::newRow("A then B") << QStringList{"EMP.DEPTNO", "DEPT.DEPTNO"} << "EMP-DEPT:DEPTNO=DEPTNO";
        // After two drops the pair is full. EMP.EMPNO matches the left table and opens a second
        // pair, and DEPT.LOC then fills that pair's empty right cell instead of opening a third.
        QTest::newRow("left side fills the next ON row")
            << QStringList{"EMP.DEPTNO", "DEPT.DEPTNO", "EMP.EMPNO", "DEPT.LOC"}
            << "EMP-DEPT:DEPTNO=DEPTNO,EMPNO=LOC";
        // The right cell is already taken and no other is free, so the new pair has an empty left
        // column, written "=LOC".
        QTest::newRow("right side adds an ON row")
            << QStringList{"EMP.DEPTNO", "DEPT.DEPTNO", "DEPT.LOC"} << "EMP-DEPT:DEPTNO=DEPTNO,=LOC";
        // A second column of EMP does not become the right side, although that side is still
        // empty: a table is not joined to itself by dropping.
        QTest::newRow("same table again adds an ON row")
            << QStringList{"EMP.DEPTNO", "EMP.SAL"} << "EMP-:DEPTNO=,SAL=";
        QTest::newRow("third table starts a join") << QStringList{"EMP.DEPTNO", "DEPT.DEPTNO", "BONUS.ENAME"}
                                                   << "EMP-DEPT:DEPTNO=DEPTNO;BONUS-:ENAME=";
        // The drop goes to the newest join. EMP is already the left side of the first one, but
        // here it fills the empty right side beside BONUS.
        QTest::newRow("third table then a side of the new join")
            << QStringList{"EMP.DEPTNO", "DEPT.DEPTNO", "BONUS.ENAME", "EMP.ENAME"}
            << "EMP-DEPT:DEPTNO=DEPTNO;BONUS-EMP:ENAME=ENAME";
    }
    void placeJoinColumn()
    {
        QFETCH(QStringList, drops);
        QFETCH(QString, joins);
        auto b = std::make_unique<Builder>(m_sid, QStringLiteral("scott"), QStringLiteral("tiger"));
        for (const QString &drop : drops) {
            const QStringList parts = drop.split(u'.');
            // BONUS is not among SCOTT's tables, yet it is accepted with its schema: a dropped
            // name is taken as given, unlike one typed into the FROM grid.
            b->model.addJoinColumn(SCOTT, parts.at(0), parts.at(1));
        }
        QCOMPARE(joinsText(b->q().joins), joins);
        // Each table reached the FROM grid once, and every grid's table list has it.
        QSet<QString> tables;
        for (const QString &drop : drops)
            tables.insert(drop.section(u'.', 0, 0));
        QCOMPARE(b->q().from.size(), tables.size());
        // Incomplete rows are left out of this list, so equal counts also show that each added row
        // has both its schema and its table.
        QCOMPARE(b->model.pickLists().selectQualifier.size(), tables.size());
    }

    // FindOrAddFromRow: the first row of the table gives its qualifier.
    void findOrAddFromRow()
    {
        auto b = std::make_unique<Builder>(m_sid, QStringLiteral("scott"), QStringLiteral("tiger"));
        b->addTable(SCOTT, QStringLiteral("EMP"));
        b->addTable(SCOTT, QStringLiteral("EMP"), QStringLiteral("E"));
        // Starts as true so that the check below proves the call wrote false.
        bool added = true;
        // Two rows name EMP, one without an alias and one called E. The first is used, so the
        // answer is EMP.
        QCOMPARE(b->model.findOrAddFromRow(SCOTT, QStringLiteral("EMP"), &added), QStringLiteral("EMP"));
        QVERIFY(!added);
        QCOMPARE(b->model.findOrAddFromRow(SCOTT, QStringLiteral("DEPT"), &added), QStringLiteral("DEPT"));
        QVERIFY(added);
        QCOMPARE(b->q().from.last(), (FromRow{SCOTT, QStringLiteral("DEPT"), QString()}));
        // An added row also takes the focus, which matters for the next add to another grid.
        QCOMPARE(b->model.focusedFrom(), 2);
        // A column double-clicked: its row's qualifier, the real-column flag, no new table.
        b->model.addSelectColumn(SCOTT, QStringLiteral("DEPT"), QStringLiteral("LOC"), false);
        QCOMPARE(b->q().select.last(), (SelectRow{QStringLiteral("DEPT"), QStringLiteral("LOC"), QString(),
                                                  SCOTT, QStringLiteral("DEPT"), kRealColumn}));
        QCOMPARE(b->q().from.size(), 3);
    }

    void clearAllKeepsDistinct()
    {
        auto b = dba();
        b->addTable(SCOTT, QStringLiteral("EMP"));
        b->addSelect(0, QStringLiteral("ENAME"));
        b->model.setDistinct(true);
        const QStringList schemas{SCOTT, QStringLiteral("SYS")};
        // The schema list is handed to the model from outside, so clearing the query must not lose
        // it.
        b->model.setFromSchemaList(schemas);
        b->model.clearAll();
        // The statement is empty after clearing, but rebuild() on the empty query still writes its
        // opening, and the DISTINCT that was kept appears there.
        QCOMPARE(b->model.sql(), QString());
        QVERIFY(b->q().from.isEmpty() && b->q().select.isEmpty());
        QVERIFY(b->q().distinct);
        QCOMPARE(b->model.pickLists().fromSchema, schemas);
        QVERIFY(b->model.rebuild().startsWith(QLatin1String("SELECT DISTINCT \r\n")));
    }
};

// The model needs no widgets, so the test runs without a GUI application. The include after it
// brings in the meta-object code, which has to be compiled here because the class is declared in
// this source file.
QTEST_GUILESS_MAIN(TestQueryModel)
#include "tst_querymodel.moc"
