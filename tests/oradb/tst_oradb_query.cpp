// Queries of the data-access layer against the embedded engine: parameters, statement types,
// paging, fields and values, error positions, the re-sort and non-blocking execution.

#include "OraDbTestDb.h"
#include "TestHome.h"

#include "oradb/SqlText.h"

#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <thread>

using namespace oradbtest;

namespace {

// A table T(N, NAME) of 2^doublings rows, N = 1..count.
void fillTable(OraSession &s, const QString &table, int doublings)
{
    // No key is declared on N; that the numbers are unique comes from how the rows are built
    // below.
    s.executeDirect(QStringLiteral("CREATE TABLE %1 (n NUMBER(10), name VARCHAR2(30))").arg(table));
    s.executeDirect(QStringLiteral("INSERT INTO %1 VALUES (1, 'row 1')").arg(table));
    // Each pass copies the rows 1..size to size+1..2*size, so size has to equal the current row
    // count. With 6 doublings the table grows 1, 2, 4 and so on to 64, without gaps or duplicates
    // in N. The tests count on that: they use N as the row number.
    for (int i = 0, size = 1; i < doublings; ++i, size *= 2)
        s.executeDirect(
            QStringLiteral("INSERT INTO %1 SELECT n + %2, 'row ' || (n + %2) FROM %1").arg(table).arg(size));
    // The inserts open a transaction. Committing here keeps a rollback() in a later case from
    // taking the rows away.
    s.commit();
}

} // namespace

// The cases share one session and the tables t60, big and kinds, and Qt Test runs the slots in the
// order they are declared. A case that changes the session's hook, its AutoCommit or the rows of a
// shared table has to put them back, since later cases expect 64 and 4096 rows, no hook and
// AutoCommit off. The non-blocking cases also rely on the session being usable after a cancel,
// which several of them check at their end.
class TestOraDbQuery : public QObject
{
    Q_OBJECT

private:
    // Kept after setup so that a case can open further sessions on the same database, as another
    // user or with settings of its own.
    QString m_sid;
    // Owns the session. The queries get the bare pointer and are locals of their cases, so they
    // are gone before cleanupTestCase releases it.
    std::unique_ptr<OraSession> m_session;

private slots:
    // Runs once before the first case. The data must be complete and committed here, as the cases
    // roll back their own changes on this same session.
    void initTestCase()
    {
        cheapPasswords();
        m_sid = newDatabase();
        m_session = session(m_sid, QStringLiteral("scott"), QStringLiteral("tiger"));
        // Small enough to check paging by hand: at 25 rows a page it loads as 25, 50 and 64.
        fillTable(*m_session, QStringLiteral("t60"), 6);  // 64 rows
        // Large enough for joins that outlast a test: big with t60 gives 262144 rows, big with
        // itself about 16.8 million, and three times big about 68.7 billion.
        fillTable(*m_session, QStringLiteral("big"), 12); // 4096 rows
        // The columns cover the cases fieldsAndValues tells apart: NUMBER with precision, with
        // scale and with neither, padded and variable text, a date and raw bytes.
        m_session->executeDirect(QStringLiteral(
            "CREATE TABLE kinds (id NUMBER(5), amount NUMBER(7,2), ratio NUMBER, code CHAR(3), "
            "label VARCHAR2(20), born DATE, data RAW(4))"));
        // Row 1 fills every column with a value whose display form is telling: 0.5 loses its
        // leading zero, 'ab' is padded to three characters, and the bytes 0A FF are not readable
        // text.
        m_session->executeDirect(QStringLiteral(
            "INSERT INTO kinds VALUES (1, 0.5, 123.25, 'ab', 'first', TO_DATE('2001-02-03 04:05:06', "
            "'YYYY-MM-DD HH24:MI:SS'), HEXTORAW('0AFF'))"));
        // Row 2 sets the id alone, so its other six columns are NULL.
        m_session->executeDirect(QStringLiteral("INSERT INTO kinds (id) VALUES (2)"));
        m_session->commit();
    }
    void cleanupTestCase() { m_session.reset(); }

    // Code left INVALID by its CREATE completes with ORA-24344 as a warning: nothing raised,
    // no error hook or signal, the warning readable beside the (empty) last error; the next
    // execution clears it.
    void compileErrorsAreAWarning_data()
    {
        QTest::addColumn<bool>("nonBlocking");
        QTest::addColumn<QString>("invalid");
        QTest::addColumn<QString>("valid");
        // The first text uses x without declaring it and so fails to compile; the second declares
        // it. Both replace the same object, which lets one query go from warning to success.
        QTest::newRow("procedure") << false << "CREATE OR REPLACE PROCEDURE wp IS BEGIN x := 1; END;"
                                   << "CREATE OR REPLACE PROCEDURE wp IS x NUMBER; BEGIN x := 1; END;";
        QTest::newRow("procedure, non-blocking")
            << true << "CREATE OR REPLACE PROCEDURE wq IS BEGIN x := 1; END;"
            << "CREATE OR REPLACE PROCEDURE wq IS BEGIN NULL; END;";
        // FORCE makes the server create the view although its table is missing. Without it the
        // statement would fail with a real error instead of a warning.
        QTest::newRow("force view over a missing table")
            << false << "CREATE OR REPLACE FORCE VIEW wv AS SELECT * FROM no_such_table"
            << "CREATE OR REPLACE VIEW wv AS SELECT * FROM dual";
        // Here the statements only recompile. The test itself puts a broken or a sound body in
        // place before each of them.
        QTest::newRow("package body compiled") << false << "ALTER PACKAGE wpk COMPILE BODY"
                                               << "ALTER PACKAGE wpk COMPILE";
    }
    void compileErrorsAreAWarning()
    {
        QFETCH(bool, nonBlocking);
        QFETCH(QString, invalid);
        QFETCH(QString, valid);
        // A view needs a privilege of its own, granted by a second user. The temporary session
        // ends with this statement, and repeating the grant for each data row does no harm.
        session(m_sid, QStringLiteral("system"), QStringLiteral("manager"))
            ->executeDirect(QStringLiteral("GRANT CREATE VIEW TO scott"));
        // Created for every data row, though the ALTER row is the one that needs it.
        m_session->executeDirect(QStringLiteral("CREATE OR REPLACE PACKAGE wpk IS PROCEDURE a; END;"));
        // The body uses y without declaring it. It is created before the hook and the spy exist,
        // so what it reports is not counted; the ALTER run through the query is what the test
        // looks at.
        if (invalid.startsWith(QLatin1String("ALTER")))
            m_session->executeDirect(QStringLiteral(
                "CREATE OR REPLACE PACKAGE BODY wpk IS PROCEDURE a IS BEGIN y := 1; END; END;"));
        int hooked = 0;
        // Counts the calls of the session's error hook, which must stay at 0 because a warning is
        // not an error.
        m_session->setOnError([&](const OraDbError &, bool &) { ++hooked; });
        OraQuery q(m_session.get());
        q.setNonBlocking(nonBlocking);
        QSignalSpy errors(&q, &OraQuery::errorOccurred);
        q.setSql(invalid);
        q.execute();
        // A non-blocking execute() returns while the statement may still be running, so the codes
        // can be read only after the wait.
        if (nonBlocking)
            QVERIFY(q.waitForFinished(60000));
        QCOMPARE(q.errorCode(), 0);
        QCOMPARE(q.warningCode(), 24344);
        QCOMPARE(q.warningMessage(), QStringLiteral("ORA-24344: success with compilation error"));
        QCOMPARE(errors.count(), 0);
        QCOMPARE(hooked, 0);
        // A sound body replaces the broken one, or the second ALTER would report the same warning
        // again.
        if (invalid.startsWith(QLatin1String("ALTER")))
            m_session->executeDirect(
                QStringLiteral("CREATE OR REPLACE PACKAGE BODY wpk IS PROCEDURE a IS BEGIN NULL; END; END;"));
        // The same query object runs again on purpose: a new one would have no old warning to
        // clear.
        q.setSql(valid);
        q.execute();
        if (nonBlocking)
            QVERIFY(q.waitForFinished(60000));
        QCOMPARE(q.errorCode(), 0);
        QCOMPARE(q.warningCode(), 0);
        // The hook refers to the local counter, so it is taken off before the counter goes out of
        // scope.
        m_session->setOnError({});
    }

    void paramsFollowTheTextAndBindByName()
    {
        OraQuery q(m_session.get());
        // Four of these colon names are not all parameters: the ones in the literal and in the two
        // comments must be skipped, which leaves :a and :name, stored in upper case and in the
        // order of the text.
        q.setSql(QStringLiteral("SELECT :a + 1, :name, ':skip' /* :nor */ FROM dual -- :this"));
        QCOMPARE(q.params().size(), 2);
        QCOMPARE(q.params()[0].name, QStringLiteral("A"));
        QCOMPARE(q.params()[1].name, QStringLiteral("NAME"));
        // The lookup ignores case: "a" here and "A" on the next line reach the same parameter. Its
        // value is given as the text "41" but typed Integer, and the server's sum is 42.
        q.paramByName(QStringLiteral("a")).dataType = OraParam::DataType::Integer;
        q.setParamValue(QStringLiteral("A"), QStringLiteral("41"));
        q.setParamValue(QStringLiteral("name"), QStringLiteral("x"));
        q.open();
        QCOMPARE(q.displayText(0, 0), QStringLiteral("42"));
        QCOMPARE(q.displayText(0, 1), QStringLiteral("x"));
        // A new text keeps the values of names it still uses.
        q.setSql(QStringLiteral("SELECT :name || :other FROM dual"));
        QCOMPARE(q.params().size(), 2);
        QCOMPARE(q.findParam(QStringLiteral("NAME"))->value.toString(), QStringLiteral("x"));
        // OTHER is new in this text and has no value, so it is bound as NULL. In Oracle 'x' ||
        // NULL is 'x', which the next check relies on.
        QVERIFY(q.findParam(QStringLiteral("OTHER"))->isNull());
        q.open();
        QCOMPARE(q.displayText(0, 0), QStringLiteral("x"));
        // Without the parameter check nothing is bound and the server says so.
        OraQuery raw(m_session.get());
        raw.setParamCheck(false);
        raw.setSql(QStringLiteral("SELECT :a FROM dual"));
        QVERIFY(raw.params().isEmpty());
        // ORA-01008 is the server's report of a variable that is not bound. The errorCode helper
        // runs the call and hands back the code of the error it raised.
        QCOMPARE(errorCode([&] { raw.open(); }), 1008);
    }

    void inOutParamsBindTheirValueAndOutParamsBindNull()
    {
        OraQuery q(m_session.get());
        // NVL turns a NULL bind into the visible word 'null', so the result shows what the server
        // received for each parameter.
        q.setSql(QStringLiteral("SELECT NVL(:io, 'null'), NVL(:o, 'null') FROM dual"));
        OraParam &io = q.paramByName(QStringLiteral("IO"));
        io.direction = OraParam::Direction::InputOutput;
        io.value = QStringLiteral("in");
        OraParam &out = q.paramByName(QStringLiteral("O"));
        out.direction = OraParam::Direction::Output;
        // An Output parameter's old value must not travel to the server; if it did, the second
        // column would read "ignored".
        out.value = QStringLiteral("ignored");
        q.open();
        QCOMPARE(q.displayText(0, 0), QStringLiteral("in"));
        QCOMPARE(q.displayText(0, 1), QStringLiteral("null"));
    }

    // A block's Output and InputOutput parameters hold what it assigned after Execute, NULL apart
    // from ''; an Input parameter keeps its value.
    void blocksGiveTheirOutParamsBack()
    {
        OraQuery q(m_session.get());
        // The handler assigns -1 on any error, so reading 1 shows that the first assignment went
        // through.
        q.setSql(QStringLiteral("BEGIN :PRET := 1; EXCEPTION WHEN OTHERS THEN :PRET := -1; END;"));
        q.paramByName(QStringLiteral("PRET")).direction = OraParam::Direction::Output;
        q.execute();
        QCOMPARE(q.findParam(QStringLiteral("PRET"))->value.toInt(), 1);

        q.setSql(
            QStringLiteral("BEGIN :IO := :IO || '!'; :N := NULL; :D := DATE '2024-05-06'; :I := 'x'; END;"));
        OraParam &io = q.paramByName(QStringLiteral("IO"));
        io.direction = OraParam::Direction::InputOutput;
        io.value = QStringLiteral("hi");
        OraParam &n = q.paramByName(QStringLiteral("N"));
        n.direction = OraParam::Direction::Output;
        // The old value must be replaced by NULL; leaving it would look like a result of the
        // block.
        n.value = QStringLiteral("old");
        q.paramByName(QStringLiteral("D")).direction = OraParam::Direction::Output;
        // The direction is left at its default, Input. The block's 'x' is therefore dropped and
        // "kept" survives the run.
        q.paramByName(QStringLiteral("I")).value = QStringLiteral("kept");
        q.execute();
        QCOMPARE(q.findParam(QStringLiteral("IO"))->value.toString(), QStringLiteral("hi!"));
        QVERIFY(q.findParam(QStringLiteral("N"))->isNull());
        QCOMPARE(q.findParam(QStringLiteral("D"))->value.toDateTime().date(), QDate(2024, 5, 6));
        QCOMPARE(q.findParam(QStringLiteral("I"))->value.toString(), QStringLiteral("kept"));
    }

    // CALL from plain SQL: a function's result INTO an Output parameter, a procedure's OUT
    // argument; Oracle's error for a name that is no routine.
    void callGivesItsOutParamsBack()
    {
        OraQuery q(m_session.get());
        q.setSql(QStringLiteral("CREATE OR REPLACE FUNCTION callf(x NUMBER) RETURN VARCHAR2 IS BEGIN RETURN "
                                "'f' || x; END;"));
        q.execute();
        // X goes in as 7 and the function returns 'f' || 7, so RES reads "f7".
        q.setSql(QStringLiteral("CALL callf(:X) INTO :RES"));
        q.paramByName(QStringLiteral("X")).value = 7;
        q.paramByName(QStringLiteral("RES")).direction = OraParam::Direction::Output;
        q.execute();
        QCOMPARE(q.findParam(QStringLiteral("RES"))->value.toString(), QStringLiteral("f7"));
        // CALL has a function code of its own, different from those of the query and DML
        // statements tested below.
        QCOMPARE(q.statementType(), 170);

        // GET_LINE sets its status to 1 when no line is waiting. Nothing was put into the buffer,
        // so 1 is expected in the second OUT argument.
        q.setSql(QStringLiteral("CALL DBMS_OUTPUT.GET_LINE(:L, :ST)"));
        q.paramByName(QStringLiteral("L")).direction = OraParam::Direction::Output;
        q.paramByName(QStringLiteral("ST")).direction = OraParam::Direction::Output;
        q.execute();
        QCOMPARE(q.findParam(QStringLiteral("ST"))->value.toInt(), 1);

        // ORA-06576 says that the name is not a valid function or procedure.
        q.setSql(QStringLiteral("CALL no_such_routine()"));
        QCOMPARE(errorCode([&] { q.execute(); }), 6576);
    }

    void statementTypeIsTheServersFunctionCode_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("query");
        // SELECT is the one row here for which isQuery() is expected to be true.
        QTest::newRow("select") << "SELECT * FROM t60" << 4 << true;
        QTest::newRow("insert") << "INSERT INTO t60 VALUES (0, 'x')" << 3 << false;
        QTest::newRow("update") << "UPDATE t60 SET name = 'y' WHERE n = 0" << 5 << false;
        QTest::newRow("delete") << "DELETE FROM t60 WHERE n = 0" << 9 << false;
        // The table is never created, because the test stops after prepare().
        QTest::newRow("create table") << "CREATE TABLE never_run (n NUMBER)" << 1 << false;
    }
    void statementTypeIsTheServersFunctionCode()
    {
        QFETCH(QString, sql);
        QFETCH(int, code);
        QFETCH(bool, query);
        OraQuery q(m_session.get());
        q.setSql(sql);
        // The code comes from the server, so it is 0 until prepare() has sent the text.
        QCOMPARE(q.statementType(), 0);
        q.prepare();
        QCOMPARE(q.statementType(), code);
        QCOMPARE(q.isQuery(), query);
        QVERIFY(!m_session->inTransaction()); // prepared, not run
    }

    void dmlCountsRowsAndAutoCommitFollowsBothSwitches()
    {
        OraQuery q(m_session.get());
        // Setting NAME to itself touches N = 1..10 and counts 10 rows without changing the data,
        // so the statement can be run again and again.
        q.setSql(QStringLiteral("UPDATE t60 SET name = name WHERE n <= 10"));
        q.execute();
        QCOMPARE(q.rowsAffected(), qint64(10));
        QVERIFY(m_session->inTransaction()); // the session's AutoCommit is off
        m_session->rollback();
        m_session->setAutoCommit(true);
        // The session's switch is on and the query's is untouched, so the update is committed as
        // part of execute().
        q.execute();
        QVERIFY(!m_session->inTransaction());
        // Both switches have to be on for a commit: with the query's off, the transaction stays
        // open although the session's is on.
        q.setAutoCommit(false);
        q.execute();
        QVERIFY(m_session->inTransaction());
        m_session->rollback();
        // The session is shared, and later cases expect AutoCommit to be off.
        m_session->setAutoCommit(false);
    }

    void fetchesPagesAndNavigates()
    {
        OraQuery q(m_session.get());
        // open() loads one page, so recordCount() is the number of rows loaded so far, not the
        // size of the result.
        q.setFetchRows(25);
        q.setSql(QStringLiteral("SELECT n FROM t60 ORDER BY n"));
        q.open();
        QVERIFY(q.isActive());
        QCOMPARE(q.recordCount(), 25);
        QVERIFY(q.canFetchMore());
        QCOMPARE(q.recNo(), 1);
        QVERIFY(q.bof());
        QVERIFY(!q.eof());
        int seen = 0;
        // next() loads a further page when it runs past the loaded rows. eof() turns true only
        // when there is no row to move to, so the body also sees row 64 and the loop counts 64
        // rows.
        for (q.first(); !q.eof(); q.next()) {
            ++seen;
            QCOMPARE(q.fieldValue(0).toLongLong(), qlonglong(seen));
        }
        QCOMPARE(seen, 64);
        QCOMPARE(q.recordCount(), 64);
        QVERIFY(!q.canFetchMore());
        // The failed step at the end left the cursor on row 64, so one step back is row 63.
        q.prior();
        QCOMPARE(q.fieldValue(QStringLiteral("N")).toInt(), 63);
        q.first();
        // Stepping back from the first row does not move the cursor; it raises bof() and recNo()
        // stays 1.
        q.prior();
        QVERIFY(q.bof());
        QCOMPARE(q.recNo(), 1);

        // Last fetches what is left; FetchAll fetches everything at open.
        q.open();
        QCOMPARE(q.recordCount(), 25);
        // last() has to load the other 39 rows before it can stand on row 64, and unlike next() it
        // raises eof() on arrival.
        q.last();
        QCOMPARE(q.recordCount(), 64);
        QCOMPARE(q.recNo(), 64);
        QVERIFY(q.eof());
        q.setFetchAll(true);
        q.open();
        QCOMPARE(q.recordCount(), 64);
        // For a query rowsAffected() gives the number of rows fetched.
        QCOMPARE(q.rowsAffected(), qint64(64));

        // An empty result has no current record: recNo() is 0, and bof() and eof() are true at the
        // same time.
        q.setSql(QStringLiteral("SELECT n FROM t60 WHERE 1 = 0"));
        q.open();
        QCOMPARE(q.recordCount(), 0);
        QCOMPARE(q.recNo(), 0);
        QVERIFY(q.eof() && q.bof());
    }

    void fieldsAndValues()
    {
        OraQuery q(m_session.get());
        q.setSql(QStringLiteral("SELECT * FROM kinds ORDER BY id"));
        q.open();
        const QList<OraField> &f = q.fields();
        QCOMPARE(f.size(), 7);
        QCOMPARE(f[0].typeName, QStringLiteral("NUMBER"));
        // NUMBER(5) has no decimals and counts as Integer, while NUMBER(7,2) counts as Float
        // because of its scale.
        QCOMPARE(f[0].kind, OraField::Kind::Integer);
        QCOMPARE(f[0].precision, 5);
        QCOMPARE(f[1].kind, OraField::Kind::Float);
        QCOMPARE(f[1].precision, 7);
        QCOMPARE(f[1].scale, 2);
        // A NUMBER declared without precision reports -1, which keeps it apart from any real
        // precision.
        QCOMPARE(f[2].precision, -1);
        QCOMPARE(f[3].typeName, QStringLiteral("CHAR"));
        QCOMPARE(f[3].size, 3);
        QCOMPARE(f[4].typeName, QStringLiteral("VARCHAR2"));
        QCOMPARE(f[4].size, 20);
        QCOMPARE(f[5].kind, OraField::Kind::DateTime);
        QCOMPARE(f[6].kind, OraField::Kind::Bytes);

        QCOMPARE(q.displayText(0, 1), QStringLiteral(".5"));
        QCOMPARE(q.displayText(0, 2), QStringLiteral("123.25"));
        // CHAR(3) pads 'ab' with a blank, and the display keeps it.
        QCOMPARE(q.displayText(0, 3), QStringLiteral("ab "));
        QCOMPARE(q.value(0, 5).toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                 QStringLiteral("2001-02-03 04:05:06"));
        // Raw bytes are shown as hex digits, while value() gives the two bytes themselves.
        QCOMPARE(q.displayText(0, 6), QStringLiteral("0AFF"));
        QCOMPARE(q.value(0, 6).toByteArray(), QByteArray("\x0A\xFF", 2));
        // Reads the same date as text by another route; both must follow the session's date
        // format.
        QCOMPARE(scalar(*m_session, QStringLiteral("SELECT born FROM kinds WHERE id = 1")),
                 q.displayText(0, 5));
        // Starts at column 1 because the id is set in both rows. A NULL must be reported by
        // isNull() and show as empty text, and row 0 proves that the flag is not simply set
        // everywhere.
        for (int c = 1; c < 7; ++c) {
            QVERIFY(q.isNull(1, c));
            QVERIFY(q.displayText(1, c).isEmpty());
            QVERIFY(!q.isNull(0, c));
        }
    }

    // The grid shows numbers as TO_CHAR does, whatever form the engine stored them in.
    void numbersShowAsToCharDoes_data()
    {
        QTest::addColumn<QString>("expr");
        QTest::newRow("fraction") << QStringLiteral("0.5");
        QTest::newRow("negative fraction") << QStringLiteral("-0.05");
        QTest::newRow("whole") << QStringLiteral("100");
        QTest::newRow("zero") << QStringLiteral("0");
        QTest::newRow("negative zero") << QStringLiteral("-0");
        QTest::newRow("third") << QStringLiteral("1/3");
        QTest::newRow("trailing zeros") << QStringLiteral("TO_NUMBER('0012.500')");
        // The lengths from 38 to 41 digits surround the limit of what a NUMBER keeps, where digits
        // begin to be rounded away.
        QTest::newRow("38 digits") << QStringLiteral("12345678901234567890123456789012345678");
        QTest::newRow("39 digits") << QStringLiteral("-123456789012345678901234567890123456789");
        QTest::newRow("40 digits") << QStringLiteral("1234567890123456789012345678901234567890");
        QTest::newRow("41 digits") << QStringLiteral("12345678901234567890123456789012345678901");
        QTest::newRow("long fraction") << QStringLiteral("0.12345678901234567890123456789012345678");
        QTest::newRow("rounded fraction") << QStringLiteral("9.99999999999999999999999999999999999999999");
        // Very small and very large values, for which TO_CHAR may change to the exponent form.
        QTest::newRow("small") << QStringLiteral("1e-38");
        QTest::newRow("tiny") << QStringLiteral("-1.5e-45");
        QTest::newRow("large") << QStringLiteral("1e100");
    }
    void numbersShowAsToCharDoes()
    {
        QFETCH(QString, expr);
        m_session->executeDirect(QStringLiteral("CREATE TABLE shapes (n NUMBER, i NUMBER)"));
        // The expression is stored twice, as it is and cut to its whole part, so that fractions
        // and whole numbers are both checked: 0.5 gives 0.5 and 0.
        m_session->executeDirect(QStringLiteral("INSERT INTO shapes VALUES (%1, TRUNC(%1))").arg(expr));
        OraQuery q(m_session.get());
        q.setSql(QStringLiteral("SELECT n, TO_CHAR(n), i, TO_CHAR(i) FROM shapes"));
        q.open();
        // The row is already loaded by open(). Dropping the table before the checks lets the next
        // data row create it again even when a check fails and leaves the function.
        m_session->executeDirect(QStringLiteral("DROP TABLE shapes"));
        QCOMPARE(q.recordCount(), 1);
        // Two empty texts would compare equal, so the expected side is checked to hold something.
        QVERIFY(!q.displayText(0, 1).isEmpty());
        QCOMPARE(q.displayText(0, 0), q.displayText(0, 1));
        QCOMPARE(q.displayText(0, 2), q.displayText(0, 3));
    }

    // Dates and timestamps as TO_CHAR shows them under the session's formats, also after the
    // formats change between two runs of one query.
    void datesShowInTheSessionsFormats()
    {
        // A session of its own: the formats set here stay away from the other cases.
        const auto own = session(m_sid, QStringLiteral("scott"), QStringLiteral("tiger"));
        // Spreads 4096 rows over many days and times: N = 1 gives 1990-02-07 00:01 (37 days and
        // one minute on). As 37 and 5000 share no factor, no day offset repeats. The timestamps
        // advance by a seventh of a day from a leap day.
        own->executeDirect(QStringLiteral(
            "CREATE TABLE moments AS SELECT DATE '1990-01-01' + MOD(n * 37, 5000) + n / 1440 d, "
            "CAST(DATE '2020-02-29' + n / 7 AS TIMESTAMP) ts FROM big"));
        OraQuery q(own.get());
        q.setFetchAll(true);
        // The two-row subquery doubles the rows to 8192, so every value occurs twice in the
        // result.
        q.setSql(QStringLiteral("SELECT d, TO_CHAR(d), ts, TO_CHAR(ts) FROM moments, (SELECT 1 FROM dual "
                                "UNION ALL SELECT 2 FROM dual)"));
        // The settings add up, since ALTER SESSION changes just what it names: the timestamp
        // format of the second entry still holds during the third.
        const QStringList settings = {
            QStringLiteral("NLS_DATE_FORMAT = 'YYYY-MM-DD HH24:MI:SS'"),
            QStringLiteral("NLS_DATE_FORMAT = 'DD-MON-RR' NLS_TIMESTAMP_FORMAT = 'DD-MON-RR HH.MI.SSXFF AM'"),
            QStringLiteral("NLS_DATE_LANGUAGE = 'JAPANESE' NLS_DATE_FORMAT = 'DAY MONTH YYYY'"),
        };
        for (const QString &setting : settings) {
            own->executeDirect(QStringLiteral("ALTER SESSION SET ") + setting);
            // The query is reopened with the same text, so anything kept from the previous format
            // would show up as a difference.
            q.open();
            q.fetchRemaining();
            QCOMPARE(q.recordCount(), 2 * 4096);
            for (int row = 0; row < q.recordCount(); ++row) {
                QVERIFY(!q.displayText(row, 1).isEmpty());
                // A plain comparison instead of QCOMPARE, so that the message can name the
                // setting, the row and the four texts.
                if (q.displayText(row, 0) != q.displayText(row, 1) ||
                    q.displayText(row, 2) != q.displayText(row, 3))
                    QFAIL(qPrintable(QStringLiteral("%1, row %2: %3 / %4, %5 / %6")
                                         .arg(setting)
                                         .arg(row)
                                         .arg(q.displayText(row, 0), q.displayText(row, 1),
                                              q.displayText(row, 2), q.displayText(row, 3))));
            }
        }
        own->executeDirect(QStringLiteral("DROP TABLE moments"));
    }

    // A whole record's texts read at once are the texts of its cells, whatever the columns'
    // order, the separator rule and the forms the values were stored in.
    void recordTextsAreTheCellTexts_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("every kind") << QStringLiteral("SELECT * FROM kinds ORDER BY id");
        QTest::newRow("numbers") << QStringLiteral(
            "SELECT 0.5, -0.05, 1/3, -0, TO_NUMBER('0012.500'), 1e100, -1.5e-45, "
            "12345678901234567890123456789012345678901, 9.99999999999999999999999999999999999999999 FROM "
            "dual");
        // Texts with characters outside Latin-1 stand next to plain ones, including a national
        // character literal.
        QTest::newRow("beyond Latin-1") << QStringLiteral("SELECT 'x', '漢字', N'カナ', 'é' FROM dual");
        QTest::newRow("dates and timestamps")
            << QStringLiteral("SELECT DATE '1999-12-31', TIMESTAMP '2020-02-29 23:59:58.123', NULL, "
                              "CAST(NULL AS DATE) FROM dual");
        // N / 7 mostly gives fractions that do not end, so this row checks long numbers in a
        // result of 4096 rows.
        QTest::newRow("many rows") << QStringLiteral("SELECT n, name, n / 7 FROM big");
    }
    void recordTextsAreTheCellTexts()
    {
        QFETCH(QString, sql);
        OraQuery q(m_session.get());
        q.setFetchAll(true);
        q.setSql(sql);
        q.open();
        q.fetchRemaining();
        QVERIFY(q.recordCount() > 0);
        const int count = int(q.fields().size());
        // The reverse order makes sure that the texts follow the list given and not the order of
        // the select list.
        QList<int> reversed;
        for (int c = count - 1; c >= 0; --c)
            reversed << c;
        // Out of range rows and columns read as empty, as their cells do.
        const QList<QList<int>> orders = {reversed, {0}, {count - 1, 0, count}};
        // The first row, the last row and one past the end. For a result of one row the first two
        // are the same.
        for (int row : {0, q.recordCount() - 1, q.recordCount()}) {
            for (const QList<int> &columns : orders) {
                // No separator follows the column whose number is last. With the list's final
                // column that gives the usual form, a tab between texts; -1 matches no column, so
                // a tab follows each text.
                for (int last : {columns.last(), -1}) {
                    QString expected = QStringLiteral("|");
                    for (int c : columns) {
                        expected += q.displayText(row, c);
                        if (c != last)
                            expected += u'\t';
                    }
                    // Starts with a character already in place, because the call must append to
                    // the string and not replace it.
                    QString got = QStringLiteral("|");
                    q.appendDisplayTexts(got, row, columns, u'\t', last);
                    QCOMPARE(got, expected);
                }
            }
        }
    }

    void storesTextBeyondLatin1()
    {
        OraQuery q(m_session.get());
        // Covers characters of several bytes as well as 'é', which is inside Latin-1, in one row.
        q.setSql(QStringLiteral("SELECT '日本語テキスト', 'café' FROM dual"));
        q.open();
        QCOMPARE(q.value(0, 0).toString(), QStringLiteral("日本語テキスト"));
        QCOMPARE(q.value(0, 1).toString(), QStringLiteral("café"));
    }

    void errorOffsetGivesLineAndColumn_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        // Lines end in CR LF and nosuch follows two blanks on the third line, hence 3 and 3.
        // Counting CR and LF separately would give a higher line.
        QTest::newRow("CR LF") << "SELECT\r\n  1,\r\n  nosuch\r\nFROM dual" << 3 << 3;
        QTest::newRow("LF") << "SELECT 1,\n nosuch FROM dual" << 2 << 2;
        // "SELECT " takes seven characters, so the name starts at column 8; both numbers count
        // from 1.
        QTest::newRow("first line") << "SELECT nosuch FROM dual" << 1 << 8;
    }
    void errorOffsetGivesLineAndColumn()
    {
        QFETCH(QString, sql);
        QFETCH(int, line);
        QFETCH(int, column);
        OraQuery q(m_session.get());
        q.setSql(sql);
        // ORA-00904 is an invalid identifier. The call has to fail first, as line and column
        // describe the query's last error.
        QCOMPARE(errorCode([&] { q.open(); }), 904);
        QCOMPARE(q.errorLine(), line);
        QCOMPARE(q.errorColumn(), column);
        QVERIFY(q.errorMessage().startsWith(QLatin1String("ORA-00904")));
    }

    void positionCountsCrLfOnce_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        // A negative offset means no position and gives 0 and 0, which no real position can have.
        QTest::newRow("none") << "abc" << -1 << 0 << 0;
        QTest::newRow("start") << "abc" << 0 << 1 << 1;
        QTest::newRow("after CR LF") << "ab\r\ncd" << 5 << 2 << 2;
        QTest::newRow("two CR LF") << "a\r\n\r\nb" << 5 << 3 << 1;
        QTest::newRow("lone CR") << "a\rb" << 2 << 2 << 1;
        QTest::newRow("beyond the end") << "a\r\nb" << 99 << 2 << 2;
    }
    void positionCountsCrLfOnce()
    {
        QFETCH(QString, text);
        QFETCH(int, offset);
        QFETCH(int, line);
        QFETCH(int, column);
        const SqlText::Position p = SqlText::positionOf(text, offset);
        QCOMPARE(p.line, line);
        QCOMPARE(p.column, column);
    }

    void replacesTheTopLevelOrderBy_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("orderBy");
        QTest::addColumn<QString>("expected");
        QTest::newRow("replace") << "SELECT a FROM t ORDER BY b"
                                 << "A DESC"
                                 << "SELECT a FROM t ORDER BY A DESC";
        QTest::newRow("add") << "SELECT a FROM t WHERE x = 1"
                             << "A"
                             << "SELECT a FROM t WHERE x = 1 ORDER BY A";
        // The ORDER BY in parentheses stays. The outer one is found although it is in lower case,
        // and is written back in upper case.
        QTest::newRow("subquery kept")
            << "SELECT * FROM (SELECT a FROM t ORDER BY a) WHERE ROWNUM < 5 order by a"
            << "B"
            << "SELECT * FROM (SELECT a FROM t ORDER BY a) WHERE ROWNUM < 5 ORDER BY B";
        // The only ORDER BY belongs to the subquery, so a new one is added at the end instead of
        // changing it.
        QTest::newRow("subquery only") << "SELECT * FROM (SELECT a FROM t ORDER BY a)"
                                       << "B"
                                       << "SELECT * FROM (SELECT a FROM t ORDER BY a) ORDER BY B";
        // The words inside the literal and the comments do not count. The line comment ends at the
        // line break, so the WHERE after it is live and the clause goes behind it.
        QTest::newRow("literal and comment")
            << "SELECT 'ORDER BY x' a /* ORDER BY y */ FROM t -- ORDER BY z\nWHERE 1 = 1"
            << "A"
            << "SELECT 'ORDER BY x' a /* ORDER BY y */ FROM t -- ORDER BY z\nWHERE 1 = 1 ORDER BY A";
        QTest::newRow("analytic kept") << "SELECT RANK() OVER (ORDER BY a) r FROM t ORDER BY r"
                                       << "A"
                                       << "SELECT RANK() OVER (ORDER BY a) r FROM t ORDER BY A";
        QTest::newRow("before FOR UPDATE") << "SELECT a FROM t ORDER BY a FOR UPDATE"
                                           << "B"
                                           << "SELECT a FROM t ORDER BY B FOR UPDATE";
        // The clause must come before FOR UPDATE, even when there was none to replace.
        QTest::newRow("FOR UPDATE, none") << "SELECT a FROM t FOR UPDATE"
                                          << "B"
                                          << "SELECT a FROM t ORDER BY B FOR UPDATE";
        QTest::newRow("semicolon") << "SELECT a FROM t ORDER BY a;"
                                   << "B"
                                   << "SELECT a FROM t ORDER BY B;";
        // An empty order takes the whole clause away, including the blank before it.
        QTest::newRow("removed") << "SELECT a FROM t ORDER BY a, b"
                                 << ""
                                 << "SELECT a FROM t";
        QTest::newRow("union") << "SELECT a FROM t UNION SELECT a FROM u ORDER BY 1"
                               << "1 DESC"
                               << "SELECT a FROM t UNION SELECT a FROM u ORDER BY 1 DESC";
    }
    void replacesTheTopLevelOrderBy()
    {
        QFETCH(QString, sql);
        QFETCH(QString, orderBy);
        QFETCH(QString, expected);
        QCOMPARE(SqlText::replaceOrderBy(sql, orderBy), expected);
    }

    void reSortOnTheServer()
    {
        OraQuery q(m_session.get());
        // The subquery has an ORDER BY of its own. Starting at 64 after the change shows that the
        // outer one was replaced, because changing the inner one would leave row 1 first.
        q.setSql(QStringLiteral("SELECT n FROM t60 WHERE n IN (SELECT n FROM t60 ORDER BY n) ORDER BY n"));
        q.open();
        QCOMPARE(q.fieldValue(0).toInt(), 1);
        QCOMPARE(q.orderBy(), QStringLiteral("n"));
        q.setOrderBy(QStringLiteral("\"N\" DESC"));
        // A new order closes the query; its rows are in the new order only after the next open().
        QVERIFY(!q.isActive());
        q.open();
        QCOMPARE(q.fieldValue(0).toInt(), 64);
    }

    void nonBlockingShowsCountsWhileFetching()
    {
        OraQuery q(m_session.get());
        q.setNonBlocking(true);
        q.setFetchRows(25);
        // Gives 4096 * 64 = 262144 rows, enough for the fetch to be observed while it runs.
        q.setSql(QStringLiteral("SELECT a.n, b.n FROM big a, t60 b"));
        QSignalSpy fetched(&q, &OraQuery::recordsFetched);
        q.open();
        QList<int> counts;
        // The run has two phases, executing and then fetching. Events are processed in both loops
        // so that work queued for this thread can arrive.
        while (q.executing()) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
        while (q.fetching()) {
            counts.append(q.recordCount());
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
        QCOMPARE(q.recordCount(), 4096 * 64);
        QVERIFY(!q.lastError().isError());
        // At least one count between nothing and the total proves that rows can be seen before the
        // fetch has ended.
        QVERIFY2(std::any_of(counts.begin(), counts.end(), [](int c) { return c > 0 && c < 4096 * 64; }),
                 "no count seen while fetching");
        // Announced ranges follow each other.
        int next = 0;
        // The signal carries the first row and the number of rows. Each range must start where the
        // one before it stopped, and together they make 262144.
        for (const QList<QVariant> &args : fetched) {
            QCOMPARE(args[0].toInt(), next);
            next += args[1].toInt();
        }
        QCOMPARE(next, 4096 * 64);
        QCOMPARE(q.value(4096 * 64 - 1, 0).isNull(), false);
    }

    void nonBlockingCancelStopsPromptly()
    {
        OraQuery q(m_session.get());
        q.setNonBlocking(true);
        q.setSql(QStringLiteral("SELECT COUNT(*) FROM big a, big b, big c"));
        QList<int> codes;
        QList<QThread *> threads;
        // Records the code and the thread the handler runs on; the list also shows that the error
        // is announced once.
        connect(&q, &OraQuery::errorOccurred, this, [&](const OraDbError &e) {
            codes.append(e.code);
            threads.append(QThread::currentThread());
        });
        q.open();
        // Gives the statement time to get going, so that the cancel meets a running query.
        QThread::msleep(50);
        QVERIFY(q.executing());
        q.breakExec();
        // The cross join runs for minutes: ending within the wait means the cancel stopped it.
        // How fast it stops is measured by bench_oradb.
        QTRY_VERIFY_WITH_TIMEOUT(!q.executing() && !q.fetching(), 10000);
        // ORA-01013 is the code for an operation cancelled by the user.
        QCOMPARE(q.errorCode(), 1013);
        QCOMPARE(codes, QList<int>{1013});
        QCOMPARE(threads.first(), QThread::currentThread());
        // The session is still usable.
        m_session->ping();
        QCOMPARE(scalar(*m_session, QStringLiteral("SELECT COUNT(*) FROM t60")), QStringLiteral("64"));

        // The worksheet's hook swallows the cancel: no error signal.
        codes.clear();
        // Setting fail to false for 1013 keeps the error from being announced. The query still
        // records it, as the code checked below shows.
        m_session->setOnError([](const OraDbError &e, bool &fail) { fail = e.code != 1013; });
        q.open();
        QThread::msleep(20);
        q.breakExec();
        QVERIFY(q.waitForFinished(5000));
        QCOMPARE(q.errorCode(), 1013);
        QVERIFY(codes.isEmpty());
        m_session->setOnError({});
    }

    // An endless PL/SQL loop run non-blocking ends at the cancel, and the session goes on. How
    // fast it stops is measured by bench_plsql_run.
    void nonBlockingCancelStopsAnEndlessBlock()
    {
        OraQuery q(m_session.get());
        q.setNonBlocking(true);
        q.setSql(QStringLiteral("BEGIN LOOP NULL; END LOOP; END;"));
        QList<int> codes;
        connect(&q, &OraQuery::errorOccurred, this, [&](const OraDbError &e) { codes.append(e.code); });
        q.execute();
        // No pause is needed before this check, since the loop cannot end by itself.
        QVERIFY(q.executing());
        q.breakExec();
        QTRY_VERIFY_WITH_TIMEOUT(!q.executing(), 10000);
        QCOMPARE(q.errorCode(), 1013);
        // Waited for separately, because the signal may be handled a little after executing() has
        // turned false.
        QTRY_COMPARE_WITH_TIMEOUT(codes, QList<int>{1013}, 10000);
        QCOMPARE(scalar(*m_session, QStringLiteral("SELECT COUNT(*) FROM t60")), QStringLiteral("64"));
    }

    void cancelLeavesOtherCursorsOfTheSessionAlone()
    {
        OraQuery paged(m_session.get());
        // A page of 10 leaves the cursor open with most of its 4096 rows unread while the other
        // query is cancelled.
        paged.setFetchRows(10);
        paged.setSql(QStringLiteral("SELECT n FROM big ORDER BY n"));
        paged.open();
        QCOMPARE(paged.recordCount(), 10);
        OraQuery slow(m_session.get());
        slow.setNonBlocking(true);
        slow.setSql(QStringLiteral("SELECT COUNT(*) FROM big a, big b, big c"));
        slow.open();
        QThread::msleep(20);
        slow.breakExec();
        QVERIFY(slow.waitForFinished(5000));
        QCOMPARE(slow.errorCode(), 1013);
        // The helper gives 0 when nothing was raised, so the cursor opened before the cancel must
        // still deliver its next page.
        const int code = errorCode([&] { paged.fetchMore(); });
        QCOMPARE(code, 0);
        // The session itself stays usable.
        QCOMPARE(scalar(*m_session, QStringLiteral("SELECT COUNT(*) FROM t60")), QStringLiteral("64"));
    }

    // Cancels that land anywhere around the end of a query, also just after its statement
    // left the engine, stop that query alone: the other cursor of the session goes on.
    void lateCancelsLeaveOtherCursorsOfTheSessionAlone()
    {
        OraQuery paged(m_session.get());
        // One row a page makes every fetchMore() go back to the open cursor.
        paged.setFetchRows(1);
        paged.setSql(QStringLiteral("SELECT n FROM big ORDER BY n"));
        paged.open();
        for (int round = 0; round < 200; ++round) {
            OraQuery quick(m_session.get());
            quick.setNonBlocking(true);
            // The query gets shorter with each round: round 0 joins 4096 rows with t60, round 199
            // just the 116 rows above 3980. Together with a pause of up to 4 ms this moves the
            // cancel from the middle of the run to its end and beyond.
            quick.setSql(QStringLiteral("SELECT COUNT(*) FROM big a, t60 b WHERE a.n > %1").arg(round * 20));
            quick.open();
            // The cancel lands at a different point of the run each round.
            std::this_thread::sleep_for(std::chrono::microseconds(round * 53 % 4000));
            quick.breakExec();
            QVERIFY(quick.waitForFinished(30000));
            // Both outcomes are right: the query finished before the cancel, or the cancel stopped
            // it. Another code would mean that the cancel did something else.
            QVERIFY2(quick.errorCode() == 0 || quick.errorCode() == 1013, qPrintable(quick.errorMessage()));
            QCOMPARE(errorCode([&] { paged.fetchMore(); }), 0);
            // open() loaded one row and each round adds one, so round 0 ends with 2. The 201 rows
            // needed in total are well within the 4096 available.
            QCOMPARE(paged.recordCount(), round + 2);
        }
    }

    void nonBlockingErrorsArriveOnTheOwningThread()
    {
        OraQuery q(m_session.get());
        q.setNonBlocking(true);
        q.setSql(QStringLiteral("SELECT nosuch FROM dual"));
        QSignalSpy errors(&q, &OraQuery::errorOccurred);
        q.open();
        QVERIFY(q.waitForFinished(5000));
        // Checked straight after the wait, so the signal has to be delivered by the time
        // waitForFinished() returns.
        QCOMPARE(errors.size(), 1);
        QCOMPARE(q.errorCode(), 904);
        QCOMPARE(q.errorColumn(), 8);
        QVERIFY(!q.isActive());
    }

    void closingOrDestroyingMidFetchIsSafe()
    {
        for (int round = 0; round < 3; ++round) {
            auto q = std::make_unique<OraQuery>(m_session.get());
            q->setNonBlocking(true);
            q->setFetchRows(10);
            // Nearly 16.8 million rows, so the fetch is still going when the query is closed or
            // destroyed.
            q->setSql(QStringLiteral("SELECT a.n, b.name FROM big a, big b"));
            q->open();
            // Waits for rows to arrive, 100, 200 and 300 in the three rounds, so that each round
            // interrupts the fetch at a different point.
            while (q->recordCount() < 100 * (round + 1)) {
                QCoreApplication::processEvents();
                QThread::msleep(1);
            }
            if (round == 0) {
                // close() has to stop the fetch and drop the rows before it returns, as both are
                // checked at once.
                q->close();
                QVERIFY(!q->fetching());
                QCOMPARE(q->recordCount(), 0);
            }
            q.reset(); // destroyed while fetching (rounds 1 and 2)
            // Handles events that may still be queued after the query is gone; they must not reach
            // the destroyed object.
            QCoreApplication::processEvents();
        }
        QCOMPARE(scalar(*m_session, QStringLiteral("SELECT COUNT(*) FROM t60")), QStringLiteral("64"));

        // A session destroyed before its fetching query.
        {
            auto third = m_session->clone();
            auto q3 = std::make_unique<OraQuery>(third.get());
            q3->setNonBlocking(true);
            q3->setSql(QStringLiteral("SELECT a.n FROM big a, big b"));
            q3->open();
            QThread::msleep(10);
            // The session goes first while the query object lives on. It has to be stopped and
            // inactive afterwards, and its own destruction at the end of the block must cope with
            // the missing session.
            third.reset();
            QVERIFY(!q3->executing() && !q3->fetching());
            QVERIFY(!q3->isActive());
        }

        // Closing the session stops its queries first.
        auto other = m_session->clone();
        // Declared after the session, so it is destroyed before it when the case ends.
        OraQuery q(other.get());
        q.setNonBlocking(true);
        q.setSql(QStringLiteral("SELECT a.n FROM big a, big b"));
        q.open();
        QThread::msleep(20);
        // Unlike the block above, the session object stays alive here and only its connection
        // ends. close() may not return before the query has stopped.
        other->close();
        QVERIFY(!q.executing() && !q.fetching());
    }
};

// Provides a QCoreApplication without a GUI, which is enough for the event processing the
// non-blocking cases need.
QTEST_GUILESS_MAIN(TestOraDbQuery)
#include "tst_oradb_query.moc"
