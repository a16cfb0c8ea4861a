// The table designer's load and statements on the embedded engine: tables created by
// SQL are loaded through the dictionary reader, re-created from the builder's text
// after they were dropped, and loaded again; edit-mode statements and checks run
// against real tables.

#include "../worksheet/WorksheetFixture.h"

#include "designers/table/TableChecks.h"
#include "designers/table/TableDdl.h"
#include "designers/table/TableLoad.h"
#include "dictionary/TableDesignerStatements.h"
#include "objcmd/DictReader.h"
#include "objcmd/ObjectNames.h"

#include <QtTest>

using namespace TableDesign;
using namespace worksheettest;

namespace {

// Checks the designer's definition code against the embedded engine without any widget. Tables
// made by SQL are read into a TableDefinition by loadTable, turned into text and steps by makeSql,
// and the steps are run and reported back through stepDone; checkSave asks the same engine its
// questions through callbacks. One SYSTEM session and one query, opened in initTestCase together
// with user S, serve all the cases, so cleanup has to remove the objects each case leaves in S.
const QString kCrLf = QStringLiteral("\r\n");

// The frame's reader on a query of the session: nullopt when both views raised.
DictRead readerOn(OraQuery *query, int *failures = nullptr)
{
    // The reader keeps the raw query pointer and the counter's address, so both must outlive it.
    // An engine error becomes nullopt, which is how loadTable learns that a statement failed.
    return [query, failures](const dict::DictStatement &statement) -> std::optional<objcmd::DictRows> {
        try {
            return objcmd::readDictionary(query, statement);
        } catch (const OraDbException &) {
            // Counts statements and not views: a statement whose two forms both raise adds 1.
            if (failures)
                ++*failures;
            return std::nullopt;
        }
    };
}

// Wires the save checks to real queries. Nothing is caught here, unlike in readerOn, so an engine
// error leaves checkSave as an exception and fails the case.
CheckQueries queriesOn(OraQuery *query)
{
    CheckQueries q;
    q.hasSystemPrivilege = [query](const QString &p) { return objcmd::hasSystemPrivilege(query, p); };
    q.hasObjectGrant = [query](const QString &o, const QString &n, const QString &p) {
        return objcmd::hasObjectGrant(query, o, n, p);
    };
    q.exists = [query](const dict::DictStatement &s) { return !objcmd::readDictionary(query, s).isEmpty(); };
    q.returnsRow = [query](const QString &sql) { return !objcmd::readDictionary(query, sql).isEmpty(); };
    // Needs a query that returns a row, as SELECT COUNT(*) does even on an empty table, because
    // first() is taken without a test.
    q.count = [query](const QString &sql) { return objcmd::readDictionary(query, sql).first().toLongLong(); };
    return q;
}

// Runs the builder's statements one at a time as the frame does; the server's message
// of the first that raised, empty when all ran.
QString runSteps(OraSession &session, TableDefinition &d)
{
    // The steps are copied out before the loop, since stepDone changes the definition they were
    // built from.
    const DesignerSteps steps = makeSql(d).steps;
    for (const DesignerStep &step : steps) {
        try {
            session.executeDirect(step.sql);
        } catch (const OraDbException &error) {
            // The steps before the failing one stay done in the engine and in d, so a later call
            // builds only what remains. halfWayCreate depends on this.
            return error.message();
        }
        // Reported only after the statement has succeeded; a step marked too early would be
        // missing from the next makeSql.
        stepDone(d, step);
    }
    return QString();
}

// The load's view of a table that does not depend on the number the database gave
// each column.
struct Loaded
{
    // The result of loadTable: false when the table could not be read completely, as halfLoaded
    // shows.
    bool whole = false;
    TableDefinition d;
};

} // namespace

class TestTableLoad : public QObject
{
    Q_OBJECT

    QString m_sid;
    // Declared before m_query, which is built on it: members are destroyed in reverse order, so
    // the query goes before its session.
    std::unique_ptr<OraSession> m_system;
    std::unique_ptr<OraQuery> m_query;

    // Loads a table much as the designer would: the pick lists first, then the table, with the
    // loading flag held over both calls. The mode decides what the result is for: a reference
    // copy, a new table like this one, or an edit.
    Loaded load(int mode, const QString &schema, const QString &table)
    {
        Loaded out;
        out.d.loading = true;
        const DictRead read = readerOn(m_query.get());
        out.d.fillPickLists({schema, QStringLiteral("PUBLIC")}, read);
        LoadContext context;
        context.mode = mode;
        context.schema = schema;
        context.table = table;
        context.treeSchemas = {schema, QStringLiteral("PUBLIC")};
        // The two readers are the same here, since one session answers everything.
        out.whole = loadTable(out.d, context, {read, read});
        out.d.loading = false;
        return out;
    }

    // An engine error is not caught, so a broken setup statement ends the case at once.
    void run(const QStringList &statements)
    {
        for (const QString &sql : statements)
            m_system->executeDirect(sql);
    }

    QString value(const QString &sql) { return scalar(*m_system, sql); }

private slots:
    void initTestCase()
    {
        // Set before the first session is opened and before CREATE USER, the calls that deal with
        // passwords.
        engine::PasswordHash::setIterations(1000);
        m_sid = newSid();
        m_system = session(m_sid, QStringLiteral("system"), QStringLiteral("manager"));
        m_query = std::make_unique<OraQuery>(m_system.get());
        run({QStringLiteral("CREATE USER S IDENTIFIED BY s"),
             QStringLiteral("GRANT CONNECT, RESOURCE TO S")});
    }

    void cleanup()
    {
        // The hook is global and halfLoaded installs one; left in place it would break the loads
        // of the cases after it.
        setLoadStatementHook({});
        // The names are in SQL form, so "low tab" carries its quotes. Each drop has its own try
        // because a case creates only some of these tables and dropping an absent one raises.
        for (const QString &name : {QStringLiteral("T"), QStringLiteral("T2"), QStringLiteral("P"),
                                    QStringLiteral("\"low tab\""), QStringLiteral("ADDRS")}) {
            try {
                m_system->executeDirect(QStringLiteral("DROP TABLE S.") + name +
                                        QStringLiteral(" CASCADE CONSTRAINTS"));
            } catch (const OraDbException &) {
            }
        }
        // Dropped after the tables, because a cluster that still holds tables cannot be dropped,
        // and the type is used by columns of T and by ADDRS.
        for (const QString &sql :
             {QStringLiteral("DROP CLUSTER S.CL"), QStringLiteral("DROP TYPE S.ADDR_T FORCE")}) {
            try {
                m_system->executeDirect(sql);
            } catch (const OraDbException &) {
            }
        }
    }

    void roundTrips_data()
    {
        // setup runs in order as SYSTEM, table is the name as the dictionary stores it, without
        // quotes, and fragments must all occur in the generated text. Columns that no fragment
        // mentions are still covered by the comparison after the reload.
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("fragments");
        // A, B and C are all declared with 10 but counted differently: national characters,
        // characters and the default. A length read in bytes or a lost CHAR would show in the
        // fragments. E must stay a plain NUMBER, while F keeps its precision, scale and default.
        QTest::newRow("lengths")
            << QStringList{QStringLiteral(
                   "CREATE TABLE S.T (A NVARCHAR2(10), B VARCHAR2(10 CHAR), C VARCHAR2(10), "
                   "D CHAR(3 CHAR), E NUMBER, F NUMBER(7,2) DEFAULT 1 NOT NULL, G DATE, H RAW(8), "
                   "I FLOAT(20), CONSTRAINT PK_T PRIMARY KEY (F))")}
            << "T"
            << QStringList{QStringLiteral("A NVARCHAR2(10), "),
                           QStringLiteral("B VARCHAR2(10 CHAR), "),
                           QStringLiteral("C VARCHAR2(10), "),
                           QStringLiteral("D CHAR(3 CHAR), "),
                           QStringLiteral("E NUMBER, "),
                           QStringLiteral("F NUMBER(7, 2) DEFAULT 1 NOT NULL, "),
                           QStringLiteral("CONSTRAINT PK_T PRIMARY KEY(F)) ")};
        // These names are valid only in quotes. The comments add a doubled quote and a semicolon,
        // which must neither end the literal nor split the statement.
        QTest::newRow("lower-case and multi-byte names")
            << QStringList{QStringLiteral("CREATE TABLE S.\"low tab\" (\"col a\" NUMBER(5,2) NOT NULL, "
                                          "\"名前\" VARCHAR2(20), "
                                          "CONSTRAINT \"uk low\" UNIQUE (\"col a\", \"名前\"))"),
                           QStringLiteral("COMMENT ON TABLE S.\"low tab\" IS 'テーブル''s'"),
                           QStringLiteral("COMMENT ON COLUMN S.\"low tab\".\"名前\" IS 'a;b'")}
            << "low tab"
            << QStringList{QStringLiteral("CREATE TABLE S.\"low tab\"("),
                           QStringLiteral("CONSTRAINT \"uk low\" UNIQUE(\"col a\", "),
                           QStringLiteral("COMMENT ON TABLE S.\"low tab\" IS 'テーブル''s'"),
                           QStringLiteral("IS 'a;b'")};
        // The parent key runs (PID2, PID), against the column order of S.P, and its index is
        // called P_IDX while the constraint is P_PK. The generated text must pair A with PID2 and
        // B with PID, so neither column order nor a shared name can be relied on.
        QTest::newRow("foreign key on an index of another name")
            << QStringList{QStringLiteral("CREATE TABLE S.P (PID NUMBER, PID2 NUMBER)"),
                           QStringLiteral("CREATE UNIQUE INDEX S.P_IDX ON S.P (PID2, PID)"),
                           QStringLiteral("ALTER TABLE S.P ADD CONSTRAINT P_PK PRIMARY KEY (PID2, PID) USING "
                                          "INDEX S.P_IDX"),
                           QStringLiteral(
                               "CREATE TABLE S.T (A NUMBER, B NUMBER, CONSTRAINT T_FK FOREIGN KEY (A, B) "
                               "REFERENCES S.P (PID2, PID) ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED)")}
            << "T"
            << QStringList{QStringLiteral(
                   "CONSTRAINT T_FK FOREIGN KEY(A, B)\r\nREFERENCES S.P(PID2, PID) ON DELETE CASCADE\r\n"
                   " DEFERRABLE INITIALLY DEFERRED")};
        // NUMBER(3) comes back as NUMBER(3, 0), since the dictionary holds the scale 0 that was
        // left out of the declaration.
        QTest::newRow("global temporary table")
            << QStringList{QStringLiteral(
                   "CREATE GLOBAL TEMPORARY TABLE S.T (A NUMBER(3)) ON COMMIT PRESERVE ROWS")}
            << "T"
            << QStringList{QStringLiteral(
                   "CREATE GLOBAL TEMPORARY TABLE S.T(\r\nA NUMBER(3, 0)) \r\nON COMMIT PRESERVE ROWS ")};
        QTest::newRow("clustered table")
            << QStringList{QStringLiteral("CREATE CLUSTER S.CL (K NUMBER)"),
                           QStringLiteral("CREATE TABLE S.T (A NUMBER, B VARCHAR2(10)) CLUSTER S.CL (A)")}
            << "T" << QStringList{QStringLiteral("B VARCHAR2(10)) \r\nCLUSTER S.CL(A)")};
        // ADDRS has to exist before T, because the SCOPE clause of the REF column names it.
        QTest::newRow("object and REF columns")
            << QStringList{QStringLiteral("CREATE TYPE S.ADDR_T AS OBJECT (STREET VARCHAR2(30))"),
                           QStringLiteral("CREATE TABLE S.ADDRS OF S.ADDR_T"),
                           QStringLiteral("CREATE TABLE S.T (ID NUMBER(10), HOME S.ADDR_T, "
                                          "R REF S.ADDR_T SCOPE IS S.ADDRS)")}
            << "T"
            << QStringList{QStringLiteral("HOME S.ADDR_T, "),
                           QStringLiteral("R REF S.ADDR_T SCOPE IS S.ADDRS) ")};
    }

    void roundTrips()
    {
        QFETCH(QStringList, setup);
        QFETCH(QString, table);
        QFETCH(QStringList, fragments);
        run(setup);
        // Read as a reference, the table yields a full CREATE text; the same table loaded for
        // editing yields none, as the end of this function checks.
        const Loaded first = load(ModeReference, QStringLiteral("S"), table);
        QVERIFY(first.whole);
        const TableSql text = makeSql(first.d);
        for (const QString &fragment : fragments)
            QVERIFY2(text.sql.contains(fragment), qPrintable(text.sql));
        // The extra checks below hang on the row's name, so renaming a data row would silently
        // switch them off.
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        if (tag == QLatin1String("global temporary table"))
            QVERIFY(first.d.globalTemporary);
        // A clustered table lives in its cluster's space: no TABLESPACE clause.
        if (tag == QLatin1String("clustered table") || tag == QLatin1String("global temporary table"))
            QVERIFY2(!text.sql.contains(QStringLiteral("TABLESPACE")), qPrintable(text.sql));

        // Only the table under test goes; parent table, cluster and type remain for the new CREATE
        // to refer to. identifierForm adds the quotes that a name like low tab needs.
        m_system->executeDirect(QStringLiteral("DROP TABLE S.") + objcmd::identifierForm(table));
        // runSteps marks steps as done in the definition it is given, so it works on a copy and
        // first.d stays as loaded for the comparisons.
        TableDefinition copy = first.d;
        QCOMPARE(runSteps(*m_system, copy), QString());
        const Loaded second = load(ModeReference, QStringLiteral("S"), table);
        QVERIFY(second.whole);
        // Equal text alone could hide a value that makeSql does not write, so the rows are
        // compared as well.
        QCOMPARE(makeSql(second.d).sql, text.sql);
        QCOMPARE(second.d.columns, first.d.columns);
        QCOMPARE(second.d.constraints, first.d.constraints);
        QCOMPARE(second.d.clusterRows, first.d.clusterRows);
        QCOMPARE(second.d.remarks, first.d.remarks);
        // Loaded for editing, an unchanged table gives no statement at all.
        const Loaded edit = load(ModeEdit, QStringLiteral("S"), table);
        QVERIFY(!edit.d.modified);
        QCOMPARE(makeSql(edit.d).sql, QString());
    }

    // Both forms of every statement of the designer run on the engine.
    void everyStatementRuns()
    {
        const QString s = QStringLiteral("S");
        const QString t = QStringLiteral("T");
        run({QStringLiteral("CREATE TABLE S.T (A NUMBER)")});
        // The list is kept by hand, so a new designer statement is covered only once it is added.
        // Just S.T exists; CL and X name nothing, and those queries need only run, not return
        // rows.
        const QList<dict::DictStatement> statements{
            dict::typeOwners(),
            dict::typeNames(s),
            dict::objectTableOwners(),
            dict::objectTables(s),
            dict::designerTablespaces(),
            dict::clusterOwners(),
            dict::clusterNames(s),
            dict::clusterNames(s, false),
            dict::clusterColumns(s, QStringLiteral("CL")),
            dict::ownerTables(s),
            dict::referenceColumns(s, t),
            dict::tableTablespace(s, t),
            dict::partitionedTablespace(s, t),
            dict::tableComment(s, t),
            dict::tableTemporary(s, t),
            dict::tableColumnDefinitions(s, t),
            dict::columnScope(s, t, QStringLiteral("A")),
            dict::tableKeyConstraints(s, t),
            dict::constraintColumns(s, t, QStringLiteral("X")),
            dict::foreignKeyColumns(s, t, QStringLiteral("X")),
            dict::referencedKeyColumns(s, QStringLiteral("X")),
            dict::constraintNameTaken(s, QStringLiteral("X")),
            dict::tableCluster(s, t),
            dict::designerTableExists(s, t),
            dict::designerConstraintExists(s, QStringLiteral("X")),
        };
        for (const dict::DictStatement &statement : statements) {
            // Each form is passed as plain text. Passing the whole statement would let one form
            // hide an error in the other.
            for (const QString &sql : {statement.dba, statement.all}) {
                try {
                    objcmd::readDictionary(m_query.get(), sql);
                } catch (const OraDbException &error) {
                    QFAIL(qPrintable(sql + QStringLiteral(": ") + error.message()));
                }
            }
        }
    }

    void createLikeRenamesTakenConstraints()
    {
        // T itself holds PK_T and S.P holds PK_T_1, so two candidate names are taken.
        run({QStringLiteral("CREATE TABLE S.T (ID NUMBER NOT NULL, CONSTRAINT PK_T PRIMARY KEY (ID))"),
             QStringLiteral("CREATE TABLE S.P (ID NUMBER, CONSTRAINT PK_T_1 UNIQUE (ID))")});
        Loaded like = load(ModeCreateLike, QStringLiteral("S"), QStringLiteral("T"));
        QVERIFY(like.whole);
        QVERIFY(like.d.tableName.isEmpty());
        // The suffix goes onto the name just tried: PK_T is taken, PK_T_1 is taken, PK_T_1_1 is
        // free. It does not count up to PK_T_2.
        QCOMPARE(like.d.constraints[0].name, QStringLiteral("PK_T_1_1"));
        QCOMPARE(like.d.constraints[0].listName, QStringLiteral("PK_T_1_1"));
        // An empty constDef marks the constraint as not yet in the database; a constraint loaded
        // for editing carries kFlag instead, as the next case checks.
        QVERIFY(like.d.constraints[0].constDef.isEmpty());
        // Given in lower case, the table ends up as T2 in the dictionary.
        like.d.setTableName(QStringLiteral("t2"));
        CheckContext context;
        context.loginUser = context.selectedSchema = QStringLiteral("SYSTEM");
        QVERIFY(checkSave(like.d, context, queriesOn(m_query.get())).ok());
        QCOMPARE(runSteps(*m_system, like.d), QString());
        QCOMPARE(value(QStringLiteral("SELECT TABLE_NAME FROM DBA_CONSTRAINTS WHERE OWNER = 'S' "
                                      "AND CONSTRAINT_NAME = 'PK_T_1_1'")),
                 QStringLiteral("T2"));
    }

    void editStatementsRunAsBuilt()
    {
        run({QStringLiteral("CREATE TABLE S.T (C VARCHAR2(10), D NUMBER, E DATE, CONSTRAINT X UNIQUE (C))")});
        Loaded edit = load(ModeEdit, QStringLiteral("S"), QStringLiteral("T"));
        QVERIFY(edit.whole);
        TableDefinition &d = edit.d;
        QCOMPARE(d.constraints[0].constDef, kFlag);
        // Taken before the edit so that the definition knows the old values of the row, which it
        // needs to tell a change from the loaded state.
        d.takePrevValues(0, Col::DataSize);
        d.tableEdited(0, Col::DataSize, QStringLiteral("20"), {});
        QVERIFY(d.deleteRows({1}));
        QVERIFY(d.deleteConstraint(GridFocus::Const, 0, -1));
        // The changed column and the dropped constraint share one ALTER TABLE, while the dropped
        // column gets a statement of its own.
        QCOMPARE(makeSql(d).sql.split(kCrLf),
                 (QStringList{QStringLiteral("ALTER TABLE S.T"), QStringLiteral("  MODIFY(C VARCHAR2(20))"),
                              QStringLiteral("  DROP CONSTRAINT X CASCADE;"),
                              QStringLiteral("ALTER TABLE S.T DROP(D) CASCADE CONSTRAINTS")}));
        // Row 2 is still E although row 1, D, was deleted above: a deleted row keeps its place
        // until the steps have run. The text holds a semicolon and quotes, which must arrive
        // unchanged.
        d.tableEdited(2, Col::Comments, QStringLiteral("a;b 'q'"), {});
        QCOMPARE(runSteps(*m_system, d), QString());
        // Every step has been reported as done, so nothing is left to build.
        QVERIFY(makeSql(d).sql.isEmpty());
        QCOMPARE(value(QStringLiteral(
                     "SELECT DATA_LENGTH FROM DBA_TAB_COLUMNS WHERE OWNER = 'S' AND TABLE_NAME = 'T' "
                     "AND COLUMN_NAME = 'C'")),
                 QStringLiteral("20"));
        // Three columns less the dropped D leave C and E.
        QCOMPARE(value(QStringLiteral(
                     "SELECT COUNT(*) FROM DBA_TAB_COLUMNS WHERE OWNER = 'S' AND TABLE_NAME = 'T'")),
                 QStringLiteral("2"));
        QCOMPARE(value(QStringLiteral(
                     "SELECT COUNT(*) FROM DBA_CONSTRAINTS WHERE OWNER = 'S' AND TABLE_NAME = 'T'")),
                 QStringLiteral("0"));
        QCOMPARE(value(QStringLiteral(
                     "SELECT COMMENTS FROM DBA_COL_COMMENTS WHERE OWNER = 'S' AND TABLE_NAME = 'T' "
                     "AND COLUMN_NAME = 'E'")),
                 QStringLiteral("a;b 'q'"));

        // Loaded again, nothing differs.
        Loaded again = load(ModeEdit, QStringLiteral("S"), QStringLiteral("T"));
        QVERIFY(makeSql(again.d).sql.isEmpty());
    }

    void editChecksAskTheTable()
    {
        // The row of nulls makes both checks below fail: it puts a null in "low c", and it means
        // the table is not empty.
        run({QStringLiteral("CREATE TABLE S.T (C VARCHAR2(10), \"low c\" NUMBER)"),
             QStringLiteral("INSERT INTO S.T VALUES (NULL, NULL)"), QStringLiteral("COMMIT")});
        Loaded edit = load(ModeEdit, QStringLiteral("S"), QStringLiteral("T"));
        QVERIFY(edit.whole);
        TableDefinition d = edit.d;
        CheckContext context;
        const CheckQueries queries = queriesOn(m_query.get());
        // Set directly on the loaded row, so the check has to query the existing column for nulls.
        d.columns[1].nullable = QStringLiteral("N");
        CheckResult result = checkSave(d, context, queries);
        QCOMPARE(result.message, QStringLiteral("フィールド \"low c\"にNull値が存在します。"));
        QCOMPARE(result.row, 1);

        // Starts again from the loaded definition; otherwise the null in "low c" would still be
        // reported first.
        d = edit.d;
        // C and "low c" take rows 0 and 1, so row 2 is the blank entry row, and naming it adds a
        // column. A new NOT NULL column without a default cannot be filled in for existing rows,
        // hence the other message.
        d.tableEdited(2, Col::ColName, QStringLiteral("N"), {});
        d.columns[2].nullable = QStringLiteral("N");
        result = checkSave(d, context, queries);
        QCOMPARE(
            result.message,
            QStringLiteral("必須フィールド（Not Null）を追加する場合はテーブルが空である必要があります。"));
        QCOMPARE(result.row, 2);
    }

    void halfWayCreate()
    {
        // MAKER may create tables in any schema but not comment on them, so in schema S the CREATE
        // succeeds and the COMMENT after it raises.
        run({QStringLiteral("CREATE USER MAKER IDENTIFIED BY maker"),
             QStringLiteral("GRANT CREATE SESSION, CREATE ANY TABLE TO MAKER")});
        auto maker = session(m_sid, QStringLiteral("maker"), QStringLiteral("maker"));
        auto makerQuery = std::make_unique<OraQuery>(maker.get());
        TableDefinition d;
        d.mode = ModeCreate;
        d.schema = QStringLiteral("S");
        d.tableName = QStringLiteral("T");
        // Built by hand instead of loaded: one blank row, which the edits below turn into column A
        // with a comment.
        d.columns = {ColumnRow{}};
        d.takePrevValues(0, Col::ColName);
        d.tableEdited(0, Col::ColName, QStringLiteral("A"), {});
        d.tableEdited(0, Col::Comments, QStringLiteral("c"), {});
        CheckContext context;
        context.loginUser = QStringLiteral("MAKER");
        context.selectedSchema = QStringLiteral("S");
        const CheckQueries queries = queriesOn(makerQuery.get());
        // The check lets this through, so the missing privilege comes to light only while the
        // steps run.
        QVERIFY(checkSave(d, context, queries).ok());
        const QString error = runSteps(*maker, d);
        QVERIFY2(error.startsWith(QStringLiteral("ORA-01031")), qPrintable(error));
        // stepDone set this after the CREATE, and so the next makeSql holds the COMMENT alone
        // instead of a second CREATE TABLE.
        QVERIFY(d.tableCreated);
        QCOMPARE(makeSql(d).sql, QStringLiteral("COMMENT ON COLUMN S.T.A IS 'c'"));

        m_system->executeDirect(QStringLiteral("GRANT COMMENT ANY TABLE TO MAKER"));
        // Tells the check that T exists because this definition has already made it; the second
        // save must pass although the name is now in use.
        context.objectCreated = true;
        QVERIFY(checkSave(d, context, queries).ok());
        QCOMPARE(runSteps(*maker, d), QString());
        QCOMPARE(value(QStringLiteral(
                     "SELECT COMMENTS FROM DBA_COL_COMMENTS WHERE OWNER = 'S' AND TABLE_NAME = 'T' "
                     "AND COLUMN_NAME = 'A'")),
                 QStringLiteral("c"));
        // The query goes before its session, and the session before DROP USER, since a user who is
        // still connected cannot be dropped.
        makerQuery.reset();
        maker.reset();
        m_system->executeDirect(QStringLiteral("DROP USER MAKER CASCADE"));
    }

    void halfLoaded()
    {
        run({QStringLiteral("CREATE TABLE S.T (A NUMBER, CONSTRAINT U_A UNIQUE (A))")});
        // The hook may rewrite each statement of a load. Here both forms of the column statement
        // point to views that do not exist, so the fallback from one to the other fails too.
        setLoadStatementHook([](dict::DictStatement &statement) {
            if (statement.dba.contains(QStringLiteral("DBA_COL_COMMENTS")))
                statement = {QStringLiteral("SELECT * FROM NO_SUCH_VIEW_1"),
                             QStringLiteral("SELECT * FROM NO_SUCH_VIEW_2")};
        });
        TableDefinition d;
        int failures = 0;
        const DictRead read = readerOn(m_query.get(), &failures);
        LoadContext context;
        context.schema = QStringLiteral("S");
        context.table = QStringLiteral("T");
        context.treeSchemas = {QStringLiteral("S")};
        QVERIFY(!loadTable(d, context, {read, read}));
        // One failed statement, counted once although both of its forms raised.
        QCOMPARE(failures, 1);
        // After a failed load the definition holds no columns and no constraints, so a caller
        // never sees half a table.
        QCOMPARE(d.columnCount(), 0);
        QCOMPARE(d.constraintCount(), 0);
        // The default entry heads the tablespace list even though this case does not call
        // fillPickLists.
        QCOMPARE(d.tablespaceItems.first(), kDefaultSpace);
    }
};

QTEST_MAIN(TestTableLoad)
#include "tst_tableload.moc"
