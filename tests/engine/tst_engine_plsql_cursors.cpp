// Cursors declared in a package: opened, fetched and closed by their qualified name from
// blocks of the session and from the package's own code, their attributes read from outside,
// parameters, cursor FOR loops over them, and their state kept as package state (between
// calls, across transactions, discarded with the package's instance). CURSOR expressions,
// which the engine leaves out, answer ORA-03001.

#include "EngineTestSupport.h"

#include "engine/Engine.h"
#include "engine/exec/Session.h"
#include "engine/security/PasswordHash.h"

#include <QtTest>

#include <sqlite3.h>

using namespace engine;
using namespace enginetest;

class TestEnginePlsqlCursors : public QObject
{
    Q_OBJECT

private:
    int m_counter = 0;
    std::shared_ptr<Session> newDatabase()
    {
        const QString sid = QStringLiteral("PLSCUR%1").arg(++m_counter);
        auto s = engine::connect(connectParams(sid, QStringLiteral("system"), QStringLiteral("manager")));
        // cursors of the heading with their queries (one with parameters), one whose query the
        // body gives, and one of the body alone
        run(*s,
            {"CREATE TABLE t (id NUMBER PRIMARY KEY, c NUMBER, s VARCHAR2(20))",
             "INSERT INTO t VALUES (1, 10, 'a')", "INSERT INTO t VALUES (2, 20, 'b')",
             "INSERT INTO t VALUES (3, 30, 'c')", "COMMIT",
             "CREATE PACKAGE pk AS lo NUMBER := 1; "
             "CURSOR c IS SELECT id, s FROM t WHERE id >= lo ORDER BY id; "
             "CURSOR cp (k NUMBER, m NUMBER DEFAULT 100) IS SELECT id, c FROM t WHERE id >= k AND c <= m "
             "ORDER BY id; "
             "CURSOR cs RETURN t%ROWTYPE; "
             "PROCEDURE open_hidden; FUNCTION next_hidden RETURN NUMBER; FUNCTION fetch_c RETURN VARCHAR2; "
             "FUNCTION fetch_cs RETURN VARCHAR2; END;",
             "CREATE PACKAGE BODY pk AS "
             "CURSOR cs RETURN t%ROWTYPE IS SELECT * FROM t ORDER BY id DESC; "
             "CURSOR hidden IS SELECT c FROM t ORDER BY c DESC; "
             "PROCEDURE open_hidden IS BEGIN OPEN hidden; END; "
             "FUNCTION next_hidden RETURN NUMBER IS n NUMBER; BEGIN FETCH hidden INTO n; "
             "IF hidden%NOTFOUND THEN CLOSE hidden; RETURN NULL; END IF; RETURN n; END; "
             "FUNCTION fetch_c RETURN VARCHAR2 IS r c%ROWTYPE; BEGIN FETCH c INTO r; RETURN r.id || r.s; "
             "END; "
             "FUNCTION fetch_cs RETURN VARCHAR2 IS r cs%ROWTYPE; BEGIN IF NOT cs%ISOPEN THEN OPEN cs; END "
             "IF; "
             "FETCH cs INTO r; RETURN r.id || r.s || cs%ROWCOUNT; END; END;"});
        return s;
    }

    // steps[i] answers expected[i]: exactly, or "ORA-nnnnn" its first line's code.
    void runSteps()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        checkSteps(*newDatabase(), steps, expected);
    }

private slots:
    void initTestCase() { PasswordHash::setIterations(1000); }

    // OPEN, FETCH and CLOSE by the qualified name, each in a block of its own: the cursor
    // stays open between them, with its position and its attributes.
    void acrossBlocks_data()
    {
        stepColumns();
        QTest::newRow("open, fetch, fetch into a record of its row, close")
            << QStringList{"BEGIN OPEN pk.c; :R := CASE WHEN pk.c%ISOPEN THEN 'open' END || pk.c%ROWCOUNT; "
                           "END;",
                           "DECLARE i NUMBER; v VARCHAR2(20); BEGIN FETCH pk.c INTO i, v; FETCH pk.c INTO i, "
                           "v; "
                           ":R := i || v || pk.c%ROWCOUNT; END;",
                           "DECLARE r pk.c%ROWTYPE; BEGIN FETCH pk.c INTO r; :R := r.id || r.s || CASE WHEN "
                           "pk.c%FOUND THEN 'F' END; END;",
                           "DECLARE r pk.c%ROWTYPE; BEGIN FETCH pk.c INTO r; :R := r.id || CASE WHEN "
                           "pk.c%NOTFOUND "
                           "THEN 'N' END || pk.c%ROWCOUNT; CLOSE pk.c; END;",
                           "BEGIN :R := CASE WHEN pk.c%ISOPEN THEN 'open' ELSE 'closed' END; END;"}
            << QStringList{"open0", "2b2", "3cF", "N3", "closed"};
        QTest::newRow("%FOUND and %NOTFOUND are NULL before the first fetch")
            << QStringList{"BEGIN OPEN pk.c; :R := CASE WHEN pk.c%FOUND IS NULL THEN 'null' END; END;",
                           "BEGIN :R := CASE WHEN pk.c%NOTFOUND IS NULL THEN 'null' END; END;"}
            << QStringList{"null", "null"};
        QTest::newRow("schema-qualified name") << QStringList{"DECLARE i NUMBER; v VARCHAR2(20); BEGIN OPEN "
                                                              "system.pk.c; FETCH system.pk.c INTO i, v; "
                                                              ":R := i || v || system.pk.c%ROWCOUNT; END;",
                                                              "BEGIN CLOSE system.pk.c; :R := 'closed'; END;"}
                                               << QStringList{"1a1", "closed"};
        QTest::newRow("the package's code and its callers move one cursor")
            << QStringList{"BEGIN OPEN pk.c; :R := pk.fetch_c; END;",
                           "DECLARE i NUMBER; v VARCHAR2(5); BEGIN FETCH pk.c INTO i, v; :R := i || v || "
                           "pk.fetch_c "
                           "|| pk.c%ROWCOUNT; END;",
                           "SELECT pk.fetch_c FROM dual"}
            << QStringList{"1a", "2b3c3", ""};
        QTest::newRow("a body's cursor its heading declares")
            << QStringList{"DECLARE r t%ROWTYPE; BEGIN OPEN pk.cs; FETCH pk.cs INTO r; :R := r.id || r.s; "
                           "END;",
                           "BEGIN :R := pk.fetch_cs || pk.cs%ROWCOUNT; END;",
                           "BEGIN CLOSE pk.cs; :R := pk.fetch_cs; END;"}
            << QStringList{"3c", "2b22", "3c1"};
        QTest::newRow("a body's own cursor lasts between calls")
            << QStringList{"BEGIN pk.open_hidden; :R := pk.next_hidden; END;",
                           "BEGIN :R := pk.next_hidden || ',' || pk.next_hidden; END;",
                           "BEGIN :R := NVL(TO_CHAR(pk.next_hidden), 'end'); pk.open_hidden; END;",
                           "BEGIN :R := pk.next_hidden; END;"}
            << QStringList{"30", "20,10", "end", "30"};
        QTest::newRow("its query reads the package's variables when it opens")
            << QStringList{"DECLARE i NUMBER; v VARCHAR2(5); BEGIN pk.lo := 3; OPEN pk.c; pk.lo := 1; FETCH "
                           "pk.c "
                           "INTO i, v; :R := i || v; END;",
                           "DECLARE i NUMBER; v VARCHAR2(5); BEGIN FETCH pk.c INTO i, v; :R := CASE WHEN "
                           "pk.c%NOTFOUND THEN 'done' END || pk.c%ROWCOUNT; END;"}
            << QStringList{"3c", "done1"};
    }
    void acrossBlocks() { runSteps(); }

    // Opening an open cursor is CURSOR_ALREADY_OPEN, also in another block and for a cursor
    // FOR loop; a closed one is INVALID_CURSOR to FETCH, CLOSE and all attributes but %ISOPEN.
    void errors_data()
    {
        stepColumns();
        QTest::newRow("open twice, in two blocks")
            << QStringList{"BEGIN OPEN pk.c; :R := 'ok'; END;", "BEGIN OPEN pk.c; END;",
                           "BEGIN OPEN pk.c; EXCEPTION WHEN CURSOR_ALREADY_OPEN THEN :R := SQLCODE; END;",
                           "BEGIN FOR r IN pk.c LOOP NULL; END LOOP; END;",
                           "DECLARE i NUMBER; v VARCHAR2(5); BEGIN FETCH pk.c INTO i, v; :R := i || v; END;"}
            << QStringList{"ok", "ORA-06511: PL/SQL: cursor already open\nORA-06512: at line 1", "-6511",
                           "ORA-06511: PL/SQL: cursor already open\nORA-06512: at line 1", "1a"};
        QTest::newRow("the package's code opens what a block opened")
            << QStringList{"BEGIN pk.open_hidden; pk.open_hidden; END;"}
            << QStringList{"ORA-06511: PL/SQL: cursor already open\nORA-06512: at \"SYSTEM.PK\", line 1\n"
                           "ORA-06512: at line 1"};
        QTest::newRow("closed cursor")
            << QStringList{"DECLARE i NUMBER; v VARCHAR2(5); BEGIN FETCH pk.c INTO i, v; END;",
                           "BEGIN CLOSE pk.c; END;", "BEGIN :R := pk.c%ROWCOUNT; END;",
                           "BEGIN IF pk.c%FOUND THEN NULL; END IF; EXCEPTION WHEN INVALID_CURSOR THEN :R := "
                           "SQLCODE; END;",
                           "BEGIN :R := CASE WHEN pk.c%ISOPEN THEN 'open' ELSE 'closed' END; END;"}
            << QStringList{"ORA-01001: invalid cursor\nORA-06512: at line 1",
                           "ORA-01001: invalid cursor\nORA-06512: at line 1",
                           "ORA-01001: invalid cursor\nORA-06512: at line 1", "-1001", "closed"};
        QTest::newRow("closed twice")
            << QStringList{"BEGIN OPEN pk.c; CLOSE pk.c; :R := 'ok'; END;", "BEGIN CLOSE pk.c; END;"}
            << QStringList{"ok", "ORA-01001: invalid cursor\nORA-06512: at line 1"};
        QTest::newRow("a body's own cursor is not seen outside")
            << QStringList{"BEGIN OPEN pk.hidden; END;"}
            << QStringList{"ORA-06550: line 1, column 15:\nPLS-00302: component 'HIDDEN' must be declared\n"
                           "ORA-06550: line 1, column 7:\nPL/SQL: Statement ignored"};
    }
    void errors() { runSteps(); }

    // Parameters: positional, named, defaulted; cursor FOR loops over the package's cursors
    // open them and close them again.
    void parametersAndLoops_data()
    {
        stepColumns();
        QTest::newRow("FOR loop, positional argument, default for the other")
            << QStringList{"DECLARE v VARCHAR2(50); BEGIN FOR r IN pk.cp(2) LOOP v := v || r.id || ':' || "
                           "r.c || "
                           "' '; END LOOP; :R := v || CASE WHEN pk.cp%ISOPEN THEN 'open' ELSE 'closed' END; "
                           "END;"}
            << QStringList{"2:20 3:30 closed"};
        QTest::newRow("FOR loop, named arguments")
            << QStringList{"DECLARE v VARCHAR2(50); BEGIN FOR r IN pk.cp(m => 20, k => 1) LOOP v := v || "
                           "r.id || "
                           "' '; END LOOP; :R := v; END;"}
            << QStringList{"1 2 "};
        QTest::newRow("FOR loop over the cursor without parameters, %ROWCOUNT inside")
            << QStringList{"DECLARE v VARCHAR2(50); BEGIN FOR r IN pk.c LOOP v := v || r.s || pk.c%ROWCOUNT; "
                           "END LOOP; :R := v; END;"}
            << QStringList{"a1b2c3"};
        QTest::newRow("an exception leaving the loop closes the cursor")
            << QStringList{"BEGIN FOR r IN pk.c LOOP RAISE NO_DATA_FOUND; END LOOP; EXCEPTION WHEN "
                           "NO_DATA_FOUND "
                           "THEN :R := CASE WHEN pk.c%ISOPEN THEN 'open' ELSE 'closed' END; END;"}
            << QStringList{"closed"};
        QTest::newRow("OPEN with arguments, fetched in the next block")
            << QStringList{"DECLARE i NUMBER; n NUMBER; BEGIN OPEN pk.cp(2, 25); FETCH pk.cp INTO i, n; "
                           ":R := i || ':' || n; END;",
                           "DECLARE i NUMBER; n NUMBER; BEGIN FETCH pk.cp INTO i, n; :R := CASE WHEN "
                           "pk.cp%NOTFOUND "
                           "THEN 'end' END; CLOSE pk.cp; END;",
                           "DECLARE i NUMBER; n NUMBER; BEGIN OPEN pk.cp(3); FETCH pk.cp INTO i, n; "
                           ":R := i || ':' || n; CLOSE pk.cp; END;"}
            << QStringList{"2:20", "end", "3:30"};
        QTest::newRow("BULK COLLECT from the package's cursor")
            << QStringList{"DECLARE TYPE nt IS TABLE OF NUMBER; a nt; b nt; BEGIN OPEN pk.cp(1); FETCH pk.cp "
                           "BULK "
                           "COLLECT INTO a, b LIMIT 2; :R := a.COUNT || b(2) || pk.cp%ROWCOUNT; END;",
                           "DECLARE TYPE nt IS TABLE OF NUMBER; a nt; b nt; BEGIN FETCH pk.cp BULK COLLECT "
                           "INTO a, "
                           "b; :R := a.COUNT || b(1) || pk.cp%ROWCOUNT; CLOSE pk.cp; END;"}
            << QStringList{"2202", "1303"};
    }
    void parametersAndLoops() { runSteps(); }

    // The cursor is package state: it stays open across COMMIT and ROLLBACK, and is closed
    // with the rest of the state when the package is compiled again (ORA-04068 once).
    void packageState_data()
    {
        stepColumns();
        QTest::newRow("open across COMMIT and ROLLBACK")
            << QStringList{"DECLARE i NUMBER; v VARCHAR2(5); BEGIN OPEN pk.c; FETCH pk.c INTO i, v; :R := i; "
                           "END;",
                           "INSERT INTO t VALUES (4, 40, 'd')",
                           "COMMIT",
                           "DECLARE i NUMBER; v VARCHAR2(5); BEGIN FETCH pk.c INTO i, v; :R := i; END;",
                           "UPDATE t SET s = 'x'",
                           "ROLLBACK",
                           "DECLARE i NUMBER; v VARCHAR2(5); BEGIN FETCH pk.c INTO i, v; :R := i || v; END;"}
            << QStringList{"1", "", "", "2", "", "", "3c"};
        QTest::newRow("rows as they were when it opened")
            << QStringList{"BEGIN OPEN pk.c; :R := 'ok'; END;", "DELETE FROM t WHERE id = 2", "COMMIT",
                           "DECLARE v VARCHAR2(20); i NUMBER; s VARCHAR2(5); BEGIN LOOP FETCH pk.c INTO i, "
                           "s; EXIT "
                           "WHEN pk.c%NOTFOUND; v := v || i; END LOOP; :R := v; END;"}
            << QStringList{"ok", "", "", "123"};
        QTest::newRow("compiled again: state discarded, cursor closed")
            << QStringList{"BEGIN OPEN pk.c; pk.open_hidden; :R := pk.next_hidden; END;",
                           "ALTER PACKAGE pk COMPILE BODY",
                           "BEGIN :R := CASE WHEN pk.c%ISOPEN THEN 'open' ELSE 'closed' END; END;",
                           "BEGIN :R := CASE WHEN pk.c%ISOPEN THEN 'open' ELSE 'closed' END; END;",
                           "BEGIN pk.open_hidden; :R := pk.next_hidden; END;"}
            << QStringList{"30", "", "ORA-04068", "closed", "30"};
    }
    void packageState() { runSteps(); }

    // Another session's cursor of the same package is its own.
    void sessionsApart()
    {
        auto s = newDatabase();
        QCOMPARE(runForR(*s, QStringLiteral("BEGIN OPEN pk.c; :R := pk.fetch_c; END;")),
                 QStringLiteral("1a"));
        auto other = engine::connect(connectParams(QStringLiteral("PLSCUR%1").arg(m_counter),
                                                   QStringLiteral("system"), QStringLiteral("manager")));
        QCOMPARE(
            runForR(*other, QStringLiteral("BEGIN :R := CASE WHEN pk.c%ISOPEN THEN 'open' ELSE 'closed' END; "
                                           "END;")),
            QStringLiteral("closed"));
        QCOMPARE(runForR(*other, QStringLiteral("BEGIN OPEN pk.c; :R := pk.fetch_c; END;")),
                 QStringLiteral("1a"));
        QCOMPARE(runForR(*s, QStringLiteral("BEGIN :R := pk.fetch_c; END;")), QStringLiteral("2b"));
    }

    // A session let go with a package's cursor open ends as any other: its open transaction is
    // undone and another session writes without waiting for it.
    void sessionWithAnOpenCursorEnds()
    {
        auto s = newDatabase();
        const QString sid = QStringLiteral("PLSCUR%1").arg(m_counter);
        run(*s, {"INSERT INTO t VALUES (4, 40, 'd')"});
        QCOMPARE(runForR(*s, QStringLiteral("BEGIN OPEN pk.c; pk.open_hidden; :R := pk.next_hidden; END;")),
                 QStringLiteral("40"));
        s.reset();
        auto other = engine::connect(connectParams(sid, QStringLiteral("system"), QStringLiteral("manager")));
        QCOMPARE(errorCode([&] { other->execute(QStringLiteral("INSERT INTO t VALUES (5, 50, 'e')")); }), 0);
        QCOMPARE(scalar(*other, QStringLiteral("SELECT LISTAGG(id, ',') WITHIN GROUP (ORDER BY id) FROM t")),
                 QStringLiteral("1,2,3,5"));
    }

    // A query gives the rows of the moment it opened, also where SQLite reads them only as
    // they are fetched (in key order through an index, or in table order) and the session
    // changes the table meanwhile: a loop inserting keys ahead of itself runs once per row.
    // k has a NUMBER(10) key, t a NUMBER one; both hold 1, 2, 3.
    void readsRowsAsOpened_data()
    {
        stepColumns();
        const QString setup = QStringLiteral("CREATE TABLE k (id NUMBER(10) PRIMARY KEY, c NUMBER)");
        const QString fill = QStringLiteral("INSERT INTO k SELECT id, c FROM t");
        const QString count =
            QStringLiteral("SELECT COUNT(*) || '/' || SUM(CASE WHEN id > 1000 THEN 1 ELSE 0 END) FROM %1");
        for (const QString &table : {QStringLiteral("k"), QStringLiteral("t")}) {
            const QString columns = table == QLatin1String("k") ? QString() : QStringLiteral(" (id, c)");
            for (const QString &order : {QStringLiteral(" ORDER BY id"), QString()})
                QTest::addRow("FOR loop inserting keys ahead, %s%s", qPrintable(table),
                              order.isEmpty() ? "" : ", in key order")
                    << QStringList{setup, fill,
                                   QStringLiteral(
                                       "DECLARE n NUMBER := 0; BEGIN FOR r IN (SELECT id FROM %1%2) "
                                       "LOOP INSERT INTO %1%3 VALUES (r.id + 1000, 0); n := n + 1; "
                                       "END LOOP; :R := n; END;")
                                       .arg(table, order, columns),
                                   count.arg(table)}
                    << QStringList{"", "", "3", "6/3"};
        }
        // a statement of the loop makes a dictionary view the connection did not have yet
        QTest::newRow("FOR loop over DICTIONARY counting each view by EXECUTE IMMEDIATE")
            << QStringList{"DECLARE n NUMBER; k NUMBER := 0; BEGIN FOR r IN (SELECT table_name FROM "
                           "dictionary) "
                           "LOOP k := k + 1; IF k <= 6 THEN EXECUTE IMMEDIATE 'SELECT COUNT(*) FROM \"' || "
                           "r.table_name || '\"' INTO n; END IF; END LOOP; :R := CASE WHEN k > 100 THEN "
                           "'all' "
                           "END; END;"}
            << QStringList{"all"};
        QTest::newRow("FOR loop over ALL_OBJECTS reading V$VERSION")
            << QStringList{"DECLARE n NUMBER; k NUMBER := 0; BEGIN FOR r IN (SELECT object_name FROM "
                           "all_objects "
                           "WHERE ROWNUM <= 5) LOOP SELECT COUNT(*) INTO n FROM v$version; k := k + n; END "
                           "LOOP; "
                           ":R := k; END;"}
            << QStringList{"25"};
        QTest::newRow("OPEN and FETCH, the rows to come updated")
            << QStringList{"DECLARE CURSOR c IS SELECT id, c FROM t ORDER BY id; i NUMBER; v NUMBER; "
                           "s VARCHAR2(50); BEGIN OPEN c; FETCH c INTO i, v; UPDATE t SET c = -c WHERE id > "
                           "i; "
                           "LOOP FETCH c INTO i, v; EXIT WHEN c%NOTFOUND; s := s || v || ','; END LOOP; "
                           "CLOSE c; :R := s; END;",
                           "SELECT SUM(c) FROM t"}
            << QStringList{"20,30,", "-40"};
        QTest::newRow("OPEN and FETCH, the rows to come deleted")
            << QStringList{"DECLARE CURSOR c IS SELECT id FROM t; i NUMBER; s VARCHAR2(50); BEGIN OPEN c; "
                           "FETCH c INTO i; DELETE FROM t WHERE id <> i; LOOP FETCH c INTO i; EXIT WHEN "
                           "c%NOTFOUND; s := s || i || ','; END LOOP; :R := s || c%ROWCOUNT; CLOSE c; END;",
                           "SELECT COUNT(*) FROM t"}
            << QStringList{"2,3,3", "1"};
        QTest::newRow("REF cursor, the table emptied and filled again")
            << QStringList{"DECLARE rc SYS_REFCURSOR; i NUMBER; s VARCHAR2(50); BEGIN OPEN rc FOR SELECT id "
                           "FROM t WHERE id > 1 ORDER BY id; DELETE FROM t; INSERT INTO t (id) VALUES (9); "
                           "LOOP FETCH rc INTO i; EXIT WHEN rc%NOTFOUND; s := s || i; END LOOP; CLOSE rc; "
                           ":R := s; END;"}
            << QStringList{"23"};
        QTest::newRow("package cursor, rows changed between calls")
            << QStringList{"BEGIN OPEN pk.c; :R := pk.fetch_c; END;", "INSERT INTO t VALUES (4, 40, 'd')",
                           "UPDATE t SET s = 'z'",
                           "DECLARE v VARCHAR2(20); BEGIN LOOP v := v || pk.fetch_c; EXIT WHEN "
                           "pk.c%NOTFOUND; "
                           "END LOOP; CLOSE pk.c; :R := v; END;"}
            << QStringList{"1a", "", "", "2b3c"};
        QTest::newRow("WHERE CURRENT OF, keys ahead inserted")
            << QStringList{"DECLARE CURSOR c IS SELECT id, c FROM t ORDER BY id FOR UPDATE; BEGIN FOR r IN c "
                           "LOOP INSERT INTO t (id, c) VALUES (r.id + 1000, 1); UPDATE t SET c = c * 10 "
                           "WHERE "
                           "CURRENT OF c; END LOOP; END;",
                           "SELECT LISTAGG(id || ':' || c, ',') WITHIN GROUP (ORDER BY id) FROM t"}
            << QStringList{"<no R>", "1:100,2:200,3:300,1001:1,1002:1,1003:1"};
        QTest::newRow("WHERE CURRENT OF after OPEN and FETCH, the next row deleted")
            << QStringList{"DECLARE CURSOR c IS SELECT id FROM t ORDER BY id FOR UPDATE; i NUMBER; BEGIN "
                           "OPEN c; FETCH c INTO i; DELETE FROM t WHERE id = 2; FETCH c INTO i; UPDATE t SET "
                           "c = 0 WHERE CURRENT OF c; :R := i || ':' || SQL%ROWCOUNT; FETCH c INTO i; UPDATE "
                           "t "
                           "SET c = 0 WHERE CURRENT OF c; :R := :R || ',' || i || ':' || SQL%ROWCOUNT; "
                           "CLOSE c; END;",
                           "SELECT LISTAGG(id || ':' || c, ',') WITHIN GROUP (ORDER BY id) FROM t"}
            << QStringList{"2:0,3:1", "1:10,3:0"};
    }
    void readsRowsAsOpened() { runSteps(); }

    // A client's query fetched a page at a time while the same session changes its table, as
    // the worksheet's grid fetches: the rows and values of the moment it opened, the row it
    // stands on readable after the change.
    void clientFetchesRowsAsOpened_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("expected");
        QTest::newRow("keys ahead inserted, key order") << "SELECT id, s FROM t ORDER BY id"
                                                        << "INSERT INTO t SELECT id + 1000, c, s FROM t"
                                                        << "1a|2b,3c";
        QTest::newRow("keys ahead inserted, table order") << "SELECT id, s FROM t"
                                                          << "INSERT INTO t SELECT id + 1000, c, s FROM t"
                                                          << "1a|2b,3c";
        QTest::newRow("rows updated") << "SELECT id, s FROM t ORDER BY id"
                                      << "UPDATE t SET s = 'z'"
                                      << "1a|2b,3c";
        QTest::newRow("rows deleted") << "SELECT id, s FROM t"
                                      << "DELETE FROM t"
                                      << "1a|2b,3c";
        QTest::newRow("table dropped") << "SELECT id, s FROM t ORDER BY id"
                                       << "DROP TABLE t"
                                       << "1a|2b,3c";
    }
    void clientFetchesRowsAsOpened()
    {
        QFETCH(QString, query);
        QFETCH(QString, change);
        QFETCH(QString, expected);
        auto s = newDatabase();
        run(*s, {"INSERT INTO t VALUES (4, 40, 'd')", "DELETE FROM t WHERE id = 4"});
        auto st = s->prepare(query);
        st->execute();
        QVERIFY(st->next());
        s->execute(change);
        QString got = st->value(0).toString() + st->displayText(1) + u'|';
        QStringList rest;
        while (st->next())
            rest << st->value(0).toString() + st->displayText(1);
        got += rest.join(u',');
        QCOMPARE(got, expected);
        QCOMPARE(st->rowsAffected(), qint64(3));
        QVERIFY(st->value(0).isNull());
    }

    // The rows a client's query reads ahead as a definer's procedure writes are read with the
    // session's rights, as its fetches would read them, not with the definer's.
    void rowsReadAheadWithTheirOwnRights()
    {
        auto s = newDatabase();
        run(*s, {"CREATE USER app IDENTIFIED BY a", "GRANT CONNECT, RESOURCE TO app",
                 "CREATE TABLE app.log (n NUMBER)",
                 "CREATE PROCEDURE app.p IS BEGIN INSERT INTO log VALUES (1); END;"});
        auto st = s->prepare(
            QStringLiteral("SELECT SYS_CONTEXT('USERENV', CASE WHEN id > 0 THEN 'CURRENT_USER' END) FROM t"));
        st->execute();
        QVERIFY(st->next());
        run(*s, {"BEGIN app.p; END;"});
        QStringList users{st->value(0).toString()};
        while (st->next())
            users << st->value(0).toString();
        QCOMPARE(users.join(u','), QStringLiteral("SYSTEM,SYSTEM,SYSTEM"));
    }

    // Past the session's memory for rows read ahead, the rest go to a store on disk and come
    // back as they were: every kind of value, in order, after the row the query stands on; and
    // the memory they held is given back when the query ends. The budget is lowered here so that
    // a few rows reach the store.
    void rowsReadAheadPastTheBudget_data()
    {
        QTest::addColumn<int>("budget"); // bytes; -1: the session's own
        QTest::newRow("in memory") << -1;
        QTest::newRow("all but the current row in the store") << 0;
        QTest::newRow("some in memory, the rest in the store") << 8000;
    }
    void rowsReadAheadPastTheBudget()
    {
        QFETCH(int, budget);
        auto s = newDatabase();
        auto &session = dynamic_cast<SessionImpl &>(*s);
        if (budget >= 0)
            session.setReadAheadBudget(size_t(budget));
        run(*s,
            {"CREATE TABLE v (id NUMBER PRIMARY KEY, n NUMBER, f BINARY_DOUBLE, s VARCHAR2(4000), d DATE, "
             "ts TIMESTAMP, r RAW(16), c CLOB)",
             "INSERT INTO v SELECT LEVEL, CASE WHEN MOD(LEVEL, 5) = 0 THEN NULL ELSE LEVEL / 7 END, "
             "LEVEL + 0.5, RPAD('s', LEVEL * 50, CHR(65 + MOD(LEVEL, 26))), DATE '2020-01-01' + LEVEL, "
             "TIMESTAMP '2020-01-01 10:00:00.123456' + NUMTODSINTERVAL(LEVEL, 'SECOND'), "
             "HEXTORAW('00FF' || TO_CHAR(LEVEL, 'FM0X')), TO_CLOB(RPAD('c', LEVEL * 3, 'd')) "
             "FROM dual CONNECT BY LEVEL <= 40",
             "CREATE TABLE w AS SELECT 0 seq, v.* FROM v WHERE 1 = 0", "COMMIT"});
        // A cursor FOR loop writing as it reads, also to the table it reads.
        QCOMPARE(
            runForR(*s, QStringLiteral("DECLARE k NUMBER := 0; BEGIN FOR r IN (SELECT * FROM v ORDER BY id) "
                                       "LOOP k := k + 1; "
                                       "INSERT INTO w VALUES (k, r.id, r.n, r.f, r.s, r.d, r.ts, r.r, r.c); "
                                       "INSERT INTO v (id) VALUES (r.id + 1000); END LOOP; :R := k; END;")),
            QStringLiteral("40"));
        QCOMPARE(scalar(*s, QStringLiteral("SELECT COUNT(*) FROM w WHERE seq <> id")), QStringLiteral("0"));
        QCOMPARE(
            scalar(*s, QStringLiteral("SELECT COUNT(*) FROM v JOIN w ON w.id = v.id WHERE "
                                      "DECODE(v.n, w.n, 1, 0) = 1 AND v.f = w.f AND v.s = w.s AND v.d = w.d "
                                      "AND v.ts = w.ts AND v.r = w.r AND TO_CHAR(v.c) = TO_CHAR(w.c)")),
            QStringLiteral("40"));
        QCOMPARE(session.readAheadBytes(), size_t(0));
        // A client's query, its rows read ahead as the session writes after its first fetch,
        // gives what it gives without the write.
        const QString query =
            QStringLiteral("SELECT id, n, f, s, d, ts, r, c FROM v WHERE id <= 40 ORDER BY id");
        auto texts = [&](bool write) {
            auto st = s->prepare(query);
            st->execute();
            QStringList rows;
            for (bool first = true; st->next(); first = false) {
                if (first && write)
                    s->execute(QStringLiteral("DELETE FROM v"));
                QStringList values;
                for (int c = 0; c < 8; ++c)
                    values << st->displayText(c) + u'/' + st->value(c).toString();
                rows << values.join(u'|');
            }
            return rows;
        };
        const QStringList expected = texts(false);
        QCOMPARE(expected.size(), 40);
        QCOMPARE(texts(true), expected);
        QCOMPARE(session.readAheadBytes(), size_t(0));
        QCOMPARE(scalar(*s, QStringLiteral("SELECT COUNT(*) FROM v")), QStringLiteral("0"));
    }

    // Rows that neither the memory for them nor the store can hold answer ORA-04030 at the fetch
    // after those that were held, saying why; the session goes on, its memory given back.
    void rowsReadAheadThatCannotBeHeld()
    {
        auto s = newDatabase();
        auto &session = dynamic_cast<SessionImpl &>(*s);
        session.setReadAheadBudget(0);
        run(*s,
            {"CREATE TABLE v (id NUMBER, s VARCHAR2(4000))",
             "INSERT INTO v SELECT LEVEL, RPAD('s', 3000, 's') FROM dual CONNECT BY LEVEL <= 200", "COMMIT"});
        auto st = s->prepare(QStringLiteral("SELECT id, s FROM v ORDER BY id"));
        st->execute();
        QVERIFY(st->next());
        // the store cannot get the memory for its first page
        const sqlite3_int64 soft = sqlite3_soft_heap_limit64(-1);
        const sqlite3_int64 hard = sqlite3_hard_heap_limit64(-1);
        sqlite3_hard_heap_limit64(sqlite3_memory_used() + (48 << 10));
        const int code = errorCode([&] { s->execute(QStringLiteral("SAVEPOINT before_delete")); });
        sqlite3_hard_heap_limit64(hard);
        sqlite3_soft_heap_limit64(soft);
        QCOMPARE(code, 0);
        s->execute(QStringLiteral("DELETE FROM v"));
        QCOMPARE(st->value(0).toString(), QStringLiteral("1"));
        QString message;
        QCOMPARE(errorCode([&] { st->next(); }, &message), 4030);
        QVERIFY2(message.contains(QStringLiteral("The rows read ahead cannot be kept in a temporary file")),
                 qPrintable(message));
        QCOMPARE(session.readAheadBytes(), size_t(0));
        QCOMPARE(scalar(*s, QStringLiteral("SELECT COUNT(*) FROM v")), QStringLiteral("0"));
    }

    // A loop that writes as it reads a table many times larger than the memory kept for rows
    // read ahead holds no more than that memory: under a bound on SQLite's memory below the
    // table's size it copies every row, in order.
    void loopOverATableLargerThanItsMemory()
    {
        auto s = newDatabase();
        auto &session = dynamic_cast<SessionImpl &>(*s);
        session.setReadAheadBudget(size_t(1) << 20);
        run(*s, {"CREATE TABLE big (id NUMBER PRIMARY KEY, n NUMBER, s VARCHAR2(1000))",
                 "INSERT INTO big SELECT LEVEL, LEVEL * 2, RPAD('x', 1000, 'y') FROM dual CONNECT BY LEVEL "
                 "<= 25000",
                 "CREATE TABLE log (k NUMBER, id NUMBER, l NUMBER)", "COMMIT"});
        const QString loop = QStringLiteral(
            "DECLARE k NUMBER := 0; BEGIN FOR r IN (SELECT id, n, s FROM big ORDER BY id) LOOP "
            "k := k + 1; INSERT INTO log VALUES (k, r.id, LENGTH(r.s) + r.n - 2 * r.id); END LOOP; "
            ":R := k; END;");
        // 25 MB of rows; the hard limit lowers the soft one too, which is put back after
        const sqlite3_int64 soft = sqlite3_soft_heap_limit64(-1);
        const sqlite3_int64 hard = sqlite3_hard_heap_limit64(-1);
        sqlite3_hard_heap_limit64(sqlite3_memory_used() + (12 << 20));
        const QString result = runForR(*s, loop);
        sqlite3_hard_heap_limit64(hard);
        sqlite3_soft_heap_limit64(soft);
        QCOMPARE(result, QStringLiteral("25000"));
        QCOMPARE(scalar(*s, QStringLiteral(
                                "SELECT COUNT(*) || '/' || SUM(CASE WHEN k = id AND l = 1000 THEN 1 END) "
                                "FROM log")),
                 QStringLiteral("25000/25000"));
        QCOMPARE(session.readAheadBytes(), size_t(0));
    }

    // CURSOR expressions are left out: in a query of SQL, of PL/SQL, and as an argument.
    void cursorExpressions_data()
    {
        stepColumns();
        QTest::newRow("in SQL")
            << QStringList{"SELECT id, CURSOR(SELECT c FROM t u WHERE u.id = t.id) FROM t"}
            << QStringList{"ORA-03001: unimplemented feature: CURSOR expression"};
        QTest::newRow("fetched into a REF CURSOR")
            << QStringList{"DECLARE c SYS_REFCURSOR; r SYS_REFCURSOR; n NUMBER; BEGIN OPEN c FOR SELECT id, "
                           "CURSOR(SELECT c FROM t u WHERE u.id = t.id) FROM t; FETCH c INTO n, r; END;"}
            << QStringList{"ORA-03001: unimplemented feature: CURSOR expression\nORA-06512: at line 1"};
        QTest::newRow("as a function's argument")
            << QStringList{"CREATE FUNCTION cnt(c SYS_REFCURSOR) RETURN NUMBER IS n NUMBER := 0; x NUMBER; "
                           "BEGIN "
                           "LOOP FETCH c INTO x; EXIT WHEN c%NOTFOUND; n := n + 1; END LOOP; RETURN n; END;",
                           "SELECT cnt(CURSOR(SELECT c FROM t)) FROM dual"}
            << QStringList{"", "ORA-03001: unimplemented feature: CURSOR expression"};
    }
    void cursorExpressions() { runSteps(); }
};

QTEST_GUILESS_MAIN(TestEnginePlsqlCursors)
#include "tst_engine_plsql_cursors.moc"
