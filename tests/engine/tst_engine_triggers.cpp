// DML triggers firing against the real engine: which statements fire them and in what order,
// :NEW assigned in BEFORE ROW reaching the table, WHEN, REFERENCING, UPDATE OF, the event
// predicates, ENABLE/DISABLE, compound triggers and FOLLOWS, and the errors (ORA-04088 in the
// stack with the statement undone, ORA-04091 of row triggers and of the functions a DML statement
// calls, and the single-row INSERT it spares, ORA-04098, PLS-00049).

#include "EngineTestSupport.h"

#include "engine/Engine.h"
#include "engine/security/PasswordHash.h"

#include <QtTest>

using namespace engine;
using namespace enginetest;

class TestEngineTriggers : public QObject
{
    Q_OBJECT

private:
    int m_counter = 0;
    // A new database with SCOTT (CONNECT, RESOURCE), his table T(ID NOT NULL, V, N), a sequence
    // S and a log table TLOG(SEQ, MSG) that triggers write to in firing order.
    std::shared_ptr<Session> newScott()
    {
        const QString sid = QStringLiteral("TRG%1").arg(++m_counter);
        auto sys = engine::connect(connectParams(sid, QStringLiteral("system"), QStringLiteral("manager")));
        run(*sys, {QStringLiteral("CREATE USER scott IDENTIFIED BY tiger"),
                   QStringLiteral("GRANT CONNECT, RESOURCE, CREATE VIEW TO scott")});
        auto scott = engine::connect(connectParams(sid, QStringLiteral("scott"), QStringLiteral("tiger")));
        run(*scott, {QStringLiteral("CREATE TABLE t (id NUMBER NOT NULL, v VARCHAR2(10), n NUMBER)"),
                     QStringLiteral("CREATE TABLE tlog (seq NUMBER, msg VARCHAR2(200))"),
                     QStringLiteral("CREATE SEQUENCE s"), QStringLiteral("INSERT INTO t VALUES (1, 'a', 10)"),
                     QStringLiteral("INSERT INTO t VALUES (2, 'b', 20)"), QStringLiteral("COMMIT")});
        return scott;
    }
    // A trigger that logs `what` (a PL/SQL expression) into TLOG.
    static QString logging(const QString &header, const QString &what)
    {
        return QStringLiteral("CREATE OR REPLACE TRIGGER ") + header +
               QStringLiteral("\nBEGIN\n  INSERT INTO tlog VALUES ((SELECT COUNT(*) + 1 FROM tlog), ") +
               what + QStringLiteral(");\nEND;");
    }
    static QStringList log(Session &s)
    {
        return rows(s, QStringLiteral("SELECT msg FROM tlog ORDER BY seq"));
    }

private slots:
    void initTestCase() { PasswordHash::setIterations(1000); }

    void firesInOraclesOrder()
    {
        auto s = newScott();
        run(*s, {logging(QStringLiteral("as2 AFTER UPDATE ON t"), QStringLiteral("'after statement'")),
                 logging(QStringLiteral("ar1 AFTER UPDATE ON t FOR EACH ROW"),
                         QStringLiteral("'after row 1 ' || :new.id")),
                 logging(QStringLiteral("br BEFORE UPDATE ON t FOR EACH ROW"),
                         QStringLiteral("'before row ' || :old.id")),
                 logging(QStringLiteral("ar2 AFTER UPDATE ON t FOR EACH ROW"),
                         QStringLiteral("'after row 2 ' || :new.id")),
                 logging(QStringLiteral("bs BEFORE UPDATE ON t"), QStringLiteral("'before statement'"))});
        QCOMPARE(s->execute(QStringLiteral("UPDATE t SET v = 'x'")), 2);
        QCOMPARE(log(*s), (QStringList{"before statement", "before row 1", "after row 1 1", "after row 2 1",
                                       "before row 2", "after row 1 2", "after row 2 2", "after statement"}));
    }

    // Which statements fire an INSERT OR UPDATE OR DELETE row trigger (and a statement trigger),
    // from SQL and from PL/SQL, with the predicates the trigger sees.
    void firesForEachKindOfStatement_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QString>("table");
        QTest::newRow("insert values")
            << "INSERT INTO t VALUES (3, 'c', 30)" << QStringList{"S INSERT", "R INSERT 3", "S INSERT"}
            << "1 a 10|2 b 20|3 c 30";
        QTest::newRow("insert select") << "INSERT INTO t SELECT id + 10, v, n FROM t"
                                       << QStringList{"S INSERT", "R INSERT 11", "R INSERT 12", "S INSERT"}
                                       << "1 a 10|2 b 20|11 a 10|12 b 20";
        QTest::newRow("update of a listed column")
            << "UPDATE t SET v = 'u' WHERE id = 2" << QStringList{"S UPDATE V", "R UPDATE V 2", "S UPDATE V"}
            << "1 a 10|2 u 20";
        QTest::newRow("update of another column: the UPDATE OF trigger stays still")
            << "UPDATE t SET n = 0 WHERE id = 2" << QStringList{} << "1 a 10|2 b 0";
        QTest::newRow("update touching no row: statement triggers only")
            << "UPDATE t SET v = 'u' WHERE id = 99" << QStringList{"S UPDATE V", "S UPDATE V"}
            << "1 a 10|2 b 20";
        QTest::newRow("delete") << "DELETE FROM t WHERE id = 1"
                                << QStringList{"S DELETE", "R DELETE 1", "S DELETE"} << "2 b 20";
        QTest::newRow("merge")
            << "MERGE INTO t USING (SELECT 2 id FROM dual UNION ALL SELECT 5 FROM dual) src "
               "ON (t.id = src.id) WHEN MATCHED THEN UPDATE SET v = 'm' WHEN NOT MATCHED "
               "THEN INSERT (id, v, n) VALUES (src.id, 'new', 0)"
            << QStringList{"S INSERT", "S UPDATE V", "R UPDATE V 2", "R INSERT 5", "S INSERT", "S UPDATE V"}
            << "1 a 10|2 m 20|5 new 0";
        QTest::newRow("from PL/SQL")
            << "BEGIN INSERT INTO t VALUES (4, 'd', 40); DELETE FROM t WHERE id = 4; END;"
            << QStringList{"S INSERT", "R INSERT 4", "S INSERT", "S DELETE", "R DELETE 4", "S DELETE"}
            << "1 a 10|2 b 20";
    }
    void firesForEachKindOfStatement()
    {
        QFETCH(QString, statement);
        QFETCH(QStringList, log);
        QFETCH(QString, table);
        auto s = newScott();
        // the event as the trigger's predicates tell it
        auto withEvent = [](const QString &header, const QString &what) -> QString {
            return QStringLiteral("CREATE TRIGGER ") + header +
                   QStringLiteral(
                       "\nDECLARE\n  ev VARCHAR2(20) := CASE WHEN INSERTING THEN 'INSERT' WHEN "
                       "UPDATING('V') THEN 'UPDATE V' WHEN UPDATING THEN 'UPDATE' WHEN DELETING THEN "
                       "'DELETE' END;\nBEGIN\n  INSERT INTO tlog VALUES ((SELECT COUNT(*) + 1 FROM "
                       "tlog), ") +
                   what + QStringLiteral(");\nEND;");
        };
        run(*s, {withEvent(QStringLiteral("st BEFORE INSERT OR UPDATE OF v OR DELETE ON t"),
                           QStringLiteral("'S ' || ev")),
                 withEvent(QStringLiteral("rt AFTER INSERT OR UPDATE OF v OR DELETE ON t FOR EACH ROW"),
                           QStringLiteral("'R ' || ev || ' ' || NVL(:new.id, :old.id)")),
                 withEvent(QStringLiteral("st2 AFTER INSERT OR UPDATE OF v OR DELETE ON t"),
                           QStringLiteral("'S ' || ev"))});
        s->execute(statement);
        QCOMPARE(this->log(*s), log);
        QCOMPARE(rows(*s, QStringLiteral("SELECT id || ' ' || v || ' ' || n FROM t ORDER BY id")).join(u'|'),
                 table);
    }

    void beforeRowAssignsNew()
    {
        auto s = newScott();
        run(*s,
            {QStringLiteral("CREATE TRIGGER ids BEFORE INSERT OR UPDATE ON t REFERENCING NEW AS nw OLD AS od "
                            "FOR EACH ROW WHEN (nw.id IS NULL OR nw.n < od.n)\n"
                            "BEGIN\n  IF INSERTING THEN :nw.id := s.NEXTVAL + 100; END IF;\n"
                            "  :nw.v := UPPER(:nw.v);\n  :nw.n := NVL(:od.n, 0);\nEND;"),
             logging(QStringLiteral("seen AFTER INSERT OR UPDATE ON t FOR EACH ROW"),
                     QStringLiteral("'seen ' || :new.id || ' ' || :new.v || ' ' || :new.n"))});
        // NOT NULL holds for the value the trigger gave, not the one inserted
        QCOMPARE(s->execute(QStringLiteral("INSERT INTO t (v, n) VALUES ('new', 5)")), 1);
        // WHEN false: the row goes in as written
        QCOMPARE(s->execute(QStringLiteral("INSERT INTO t (id, v, n) VALUES (7, 'low', 7)")), 1);
        // lowering N is undone, raising it is not
        QCOMPARE(s->execute(QStringLiteral("UPDATE t SET n = n - 1, v = 'down' WHERE id IN (1, 2)")), 2);
        QCOMPARE(s->execute(QStringLiteral("UPDATE t SET n = 99 WHERE id = 7")), 1);
        QCOMPARE(rows(*s, QStringLiteral("SELECT id || ' ' || v || ' ' || n FROM t ORDER BY id")),
                 (QStringList{"1 DOWN 10", "2 DOWN 20", "7 low 99", "101 NEW 0"}));
        QCOMPARE(log(*s), (QStringList{"seen 101 NEW 0", "seen 7 low 7", "seen 1 DOWN 10", "seen 2 DOWN 20",
                                       "seen 7 low 99"}));
        // a value that does not fit the column fails the statement
        QCOMPARE(errorCode([&] {
                     s->execute(
                         QStringLiteral("CREATE OR REPLACE TRIGGER ids BEFORE INSERT ON t FOR EACH ROW "
                                        "BEGIN :new.v := 'far too long a text'; END;"));
                     s->execute(QStringLiteral("INSERT INTO t VALUES (8, 'x', 1)"));
                 }),
                 6502);
    }

    void failingTriggerUndoesTheStatement()
    {
        auto s = newScott();
        run(*s,
            {logging(QStringLiteral("ok AFTER UPDATE ON t FOR EACH ROW"),
                     QStringLiteral("'row ' || :new.id")),
             QStringLiteral("CREATE TRIGGER guard BEFORE UPDATE ON t FOR EACH ROW\nBEGIN\n  IF :new.n > 15 "
                            "THEN\n    RAISE_APPLICATION_ERROR(-20001, 'N too large: ' || :new.n);\n  END "
                            "IF;\nEND;")});
        QString message;
        QCOMPARE(
            errorCode([&] { s->execute(QStringLiteral("UPDATE t SET n = n + 1, v = 'changed'")); }, &message),
            20001);
        QCOMPARE(message.split(u'\n'),
                 (QStringList{"ORA-20001: N too large: 21", "ORA-06512: at \"SCOTT.GUARD\", line 3",
                              "ORA-04088: error during execution of trigger 'SCOTT.GUARD'"}));
        // the first row's change and the trigger's own insert are undone with the statement
        QCOMPARE(rows(*s, QStringLiteral("SELECT id || ' ' || v || ' ' || n FROM t ORDER BY id")),
                 (QStringList{"1 a 10", "2 b 20"}));
        QCOMPARE(log(*s), QStringList{});
        // from a block: the block's line follows; a handler sees the trigger's error
        QCOMPARE(
            errorCode([&] { s->execute(QStringLiteral("BEGIN\n  UPDATE t SET n = 30;\nEND;")); }, &message),
            20001);
        QVERIFY2(message.endsWith(QStringLiteral("'SCOTT.GUARD'\nORA-06512: at line 2")),
                 qPrintable(message));
        s->execute(
            QStringLiteral("DECLARE c NUMBER; BEGIN UPDATE t SET n = 30; EXCEPTION WHEN OTHERS THEN c := "
                           "SQLCODE; INSERT INTO tlog VALUES (0, c); END;"));
        QCOMPARE(log(*s), QStringList{"-20001"});
    }

    void mutatingTableAndInvalidTrigger()
    {
        auto s = newScott();
        s->execute(QStringLiteral("CREATE TRIGGER mut AFTER DELETE ON t FOR EACH ROW DECLARE c NUMBER; BEGIN "
                                  "SELECT COUNT(*) INTO c FROM t; END;"));
        QString message;
        QCOMPARE(errorCode([&] { s->execute(QStringLiteral("DELETE FROM t WHERE id = 1")); }, &message),
                 4091);
        QVERIFY2(
            message.startsWith(QStringLiteral("ORA-04091: table SCOTT.T is mutating, trigger/function may "
                                              "not see it\nORA-06512: at \"SCOTT.MUT\", line 1\nORA-04088")),
            qPrintable(message));
        // a statement trigger may read its table
        s->execute(QStringLiteral("CREATE OR REPLACE TRIGGER mut AFTER DELETE ON t DECLARE c NUMBER; BEGIN "
                                  "SELECT COUNT(*) INTO c FROM t; INSERT INTO tlog VALUES (1, c); END;"));
        QCOMPARE(s->execute(QStringLiteral("DELETE FROM t WHERE id = 1")), 1);
        QCOMPARE(log(*s), QStringList{"1"});
        // a trigger that calls a procedure gone bad is INVALID; its firing compiles it and fails
        run(*s, {QStringLiteral("CREATE PROCEDURE p IS BEGIN NULL; END;"),
                 QStringLiteral("CREATE TRIGGER inv BEFORE INSERT ON t BEGIN p; END;"),
                 QStringLiteral("CREATE OR REPLACE PROCEDURE p IS BEGIN nothing_here; END;")});
        QCOMPARE(scalar(*s, QStringLiteral("SELECT STATUS FROM USER_OBJECTS WHERE OBJECT_NAME = 'INV'")),
                 QStringLiteral("INVALID"));
        QCOMPARE(errorCode([&] { s->execute(QStringLiteral("INSERT INTO t VALUES (9, 'z', 0)")); }, &message),
                 4098);
        QCOMPARE(message,
                 QStringLiteral("ORA-04098: trigger 'SCOTT.INV' is invalid and failed re-validation"));
        QCOMPARE(scalar(*s, QStringLiteral("SELECT COUNT(*) FROM t")), QStringLiteral("1"));
        // mended, it runs again
        s->execute(QStringLiteral("CREATE OR REPLACE PROCEDURE p IS BEGIN NULL; END;"));
        QCOMPARE(s->execute(QStringLiteral("INSERT INTO t VALUES (9, 'z', 0)")), 1);
        QCOMPARE(scalar(*s, QStringLiteral("SELECT STATUS FROM USER_OBJECTS WHERE OBJECT_NAME = 'INV'")),
                 QStringLiteral("VALID"));
    }

    // A multitable INSERT fires the triggers of each table its INTO clauses name: statement
    // triggers once per table, even one that takes no row, and the row triggers of every row, with
    // :NEW as the BEFORE ROW triggers left it. A trigger's error undoes the whole statement.
    void multitableInsertFiresTriggers_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<int>("error");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QString>("t");
        QTest::addColumn<QString>("u");
        QTest::addColumn<int>("count");
        const QString tBefore = QStringLiteral("1 a 10|2 b 20");
        QTest::newRow("all, two tables")
            << "INSERT ALL INTO t (id, v, n) VALUES (9, 'x', 0) INTO u (id, v) VALUES (9, 'y') "
               "SELECT * FROM dual"
            << 0 << QStringList{"S T", "S U", "BR T 9", "AR T 9 X", "AR U 9 y", "AS T", "AS U"}
            << tBefore + "|9 X 0"
            << "9 y" << 2;
        QTest::newRow("all, one table twice: its statement triggers once")
            << "INSERT ALL INTO t (id, v, n) VALUES (k + 10, 'e', 1) INTO t (id, v, n) VALUES (k + 20, 'f', "
               "2) "
               "SELECT 5 k FROM dual"
            << 0 << QStringList{"S T", "BR T 15", "AR T 15 E", "BR T 25", "AR T 25 F", "AS T"}
            << tBefore + "|15 E 1|25 F 2"
            << "" << 2;
        QTest::newRow("first, when and else")
            << "INSERT FIRST WHEN k < 4 THEN INTO t (id, v, n) VALUES (k, 'w', 0) ELSE INTO u VALUES (k, "
               "'z') "
               "SELECT 3 k FROM dual UNION ALL SELECT 5 FROM dual UNION ALL SELECT 6 FROM dual"
            << 0 << QStringList{"S T", "S U", "BR T 3", "AR T 3 W", "AR U 5 z", "AR U 6 z", "AS T", "AS U"}
            << tBefore + "|3 W 0"
            << "5 z|6 z" << 3;
        QTest::newRow("all, a table that takes no row still fires its statement triggers")
            << "INSERT ALL WHEN k > 100 THEN INTO t (id, v, n) VALUES (k, 'w', 0) WHEN k > 0 THEN INTO u "
               "VALUES (k, 'z') SELECT 5 k FROM dual"
            << 0 << QStringList{"S T", "S U", "AR U 5 z", "AS T", "AS U"} << tBefore << "5 z" << 1;
        QTest::newRow("NEXTVAL: one value per source row")
            << "INSERT FIRST WHEN k = 1 THEN INTO t (id, v, n) VALUES (s.NEXTVAL + 100, 'q', s.NEXTVAL) "
               "INTO u VALUES (s.NEXTVAL, 'r') ELSE INTO u VALUES (s.NEXTVAL, 's') "
               "SELECT 1 k FROM dual UNION ALL SELECT 2 FROM dual"
            << 0
            << QStringList{"S T", "S U", "BR T 101", "AR T 101 Q", "AR U 1 r", "AR U 2 s", "AS T", "AS U"}
            << tBefore + "|101 Q 1"
            << "1 r|2 s" << 3;
        QTest::newRow("a table without triggers beside one with them")
            << "INSERT ALL INTO t (id, v, n) VALUES (k, 'w', 0) INTO w VALUES (k) "
               "SELECT 3 k FROM dual UNION ALL SELECT 4 FROM dual"
            << 0 << QStringList{"S T", "BR T 3", "AR T 3 W", "BR T 4", "AR T 4 W", "AS T"}
            << tBefore + "|3 W 0|4 W 0"
            << "" << 4;
        QTest::newRow("a row trigger's error undoes every table's rows")
            << "INSERT ALL INTO t (id, v, n) VALUES (k, 'w', 0) INTO u VALUES (k, v) "
               "SELECT 7 k, 'ok' v FROM dual UNION ALL SELECT 8, 'bad' FROM dual"
            << 20002 << QStringList{} << tBefore << "" << 0;
        QTest::newRow("a statement trigger's error undoes the statement")
            << "INSERT ALL INTO t (id, v, n) VALUES (k, 'w', 0) INTO u VALUES (k, 'z') "
               "SELECT 13 k FROM dual"
            << 20003 << QStringList{} << tBefore << "" << 0;
    }
    void multitableInsertFiresTriggers()
    {
        QFETCH(QString, statement);
        QFETCH(int, error);
        QFETCH(QStringList, log);
        QFETCH(QString, t);
        QFETCH(QString, u);
        QFETCH(int, count);
        auto s = newScott();
        run(*s,
            {QStringLiteral("CREATE TABLE u (id NUMBER, v VARCHAR2(10))"),
             QStringLiteral("CREATE TABLE w (id NUMBER)"),
             logging(QStringLiteral("ts BEFORE INSERT ON t"), QStringLiteral("'S T'")),
             logging(QStringLiteral("tas AFTER INSERT ON t"), QStringLiteral("'AS T'")),
             QStringLiteral("CREATE TRIGGER tbr BEFORE INSERT ON t FOR EACH ROW\nBEGIN\n  :new.v := "
                            "UPPER(:new.v);\n  INSERT INTO tlog VALUES ((SELECT COUNT(*) + 1 FROM tlog), "
                            "'BR T ' || :new.id);\nEND;"),
             logging(QStringLiteral("tar AFTER INSERT ON t FOR EACH ROW"),
                     QStringLiteral("'AR T ' || :new.id || ' ' || :new.v")),
             logging(QStringLiteral("us BEFORE INSERT ON u"), QStringLiteral("'S U'")),
             QStringLiteral("CREATE TRIGGER uas AFTER INSERT ON u\nDECLARE\n  c NUMBER;\nBEGIN\n  SELECT "
                            "COUNT(*) INTO c FROM u WHERE id = 13;\n  IF c > 0 THEN\n    "
                            "RAISE_APPLICATION_ERROR(-20003, 'id 13');\n  END IF;\n  INSERT INTO tlog VALUES "
                            "((SELECT COUNT(*) + 1 FROM tlog), 'AS U');\nEND;"),
             QStringLiteral("CREATE TRIGGER ubr BEFORE INSERT ON u FOR EACH ROW\nBEGIN\n  IF :new.v = 'bad' "
                            "THEN\n    RAISE_APPLICATION_ERROR(-20002, 'bad row');\n  END IF;\nEND;"),
             logging(QStringLiteral("uar AFTER INSERT ON u FOR EACH ROW"),
                     QStringLiteral("'AR U ' || :new.id || ' ' || :new.v"))});
        if (error)
            QCOMPARE(errorCode([&] { s->execute(statement); }), error);
        else
            QCOMPARE(s->execute(statement), count);
        QCOMPARE(this->log(*s), log);
        QCOMPARE(rows(*s, QStringLiteral("SELECT id || ' ' || v || ' ' || n FROM t ORDER BY id")).join(u'|'),
                 t);
        QCOMPARE(rows(*s, QStringLiteral("SELECT id || ' ' || v FROM u ORDER BY id")).join(u'|'), u);
        // the table without triggers keeps its rows, or loses them with the statement
        QCOMPARE(scalar(*s, QStringLiteral("SELECT COUNT(*) FROM w")),
                 QString::number(error || count != 4 ? 0 : 2));
    }

    // A single-row INSERT ... VALUES does not make its table mutating for its BEFORE ROW
    // triggers (the "next line number" trigger); every other form of INSERT does.
    void singleRowInsertMayReadItsTable_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("table");
        QTest::newRow("insert values")
            << "INSERT INTO t (id, v) VALUES (3, 'a')" << 0 << "1 a 10|2 b 20|3 a 11";
        QTest::newRow("insert values from PL/SQL")
            << "BEGIN INSERT INTO t (id, v) VALUES (3, 'b'); END;" << 0 << "1 a 10|2 b 20|3 b 21";
        QTest::newRow("insert of one row by a query")
            << "INSERT INTO t (id, v) SELECT 3, 'a' FROM dual" << 4091 << "1 a 10|2 b 20";
        QTest::newRow("insert of rows by a query")
            << "INSERT INTO t (id, v) SELECT id + 2, v FROM t" << 4091 << "1 a 10|2 b 20";
        QTest::newRow("update") << "UPDATE t SET v = 'a' WHERE id = 2" << 4091 << "1 a 10|2 b 20";
    }
    void singleRowInsertMayReadItsTable()
    {
        QFETCH(QString, statement);
        QFETCH(int, error);
        QFETCH(QString, table);
        auto s = newScott();
        s->execute(QStringLiteral("CREATE TRIGGER next_n BEFORE INSERT OR UPDATE ON t FOR EACH ROW\nBEGIN\n  "
                                  "SELECT NVL(MAX(n), 0) + 1 "
                                  "INTO :new.n FROM t WHERE v = :new.v;\nEND;"));
        QString message;
        QCOMPARE(errorCode([&] { s->execute(statement); }, &message), error);
        if (error)
            QVERIFY2(message.contains(QStringLiteral("ORA-04091: table SCOTT.T is mutating")),
                     qPrintable(message));
        QCOMPARE(rows(*s, QStringLiteral("SELECT id || ' ' || v || ' ' || n FROM t ORDER BY id")).join(u'|'),
                 table);
    }

    void singleRowInsertMayChangeItsTable()
    {
        auto s = newScott();
        s->execute(
            QStringLiteral("CREATE TRIGGER bump BEFORE INSERT ON t FOR EACH ROW\nBEGIN\n  UPDATE t SET n = "
                           "n + 1 WHERE v = :new.v;\nEND;"));
        QCOMPARE(s->execute(QStringLiteral("INSERT INTO t VALUES (3, 'a', 0)")), 1);
        QCOMPARE(rows(*s, QStringLiteral("SELECT id || ' ' || v || ' ' || n FROM t ORDER BY id")),
                 (QStringList{"1 a 11", "2 b 20", "3 a 0"}));
        // the AFTER ROW trigger of the same INSERT still may not
        s->execute(
            QStringLiteral("CREATE TRIGGER peek AFTER INSERT ON t FOR EACH ROW DECLARE c NUMBER; BEGIN "
                           "SELECT COUNT(*) INTO c FROM t; END;"));
        QCOMPARE(errorCode([&] { s->execute(QStringLiteral("INSERT INTO t VALUES (4, 'a', 0)")); }), 4091);
        QCOMPARE(scalar(*s, QStringLiteral("SELECT COUNT(*) FROM t")), QStringLiteral("3"));
    }

    // A function called from a DML statement may neither read nor change the statement's table
    // (ORA-04091, the statement undone), but for a single-row INSERT ... VALUES; reading another
    // table, or its own from a query, is no fault.
    void functionsCalledFromDml_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("table");
        QTest::newRow("update reading") << "UPDATE t SET n = counted WHERE id = 1" << 4091 << "1 a 10|2 b 20";
        QTest::newRow("update changing") << "UPDATE t SET n = bumped WHERE id = 1" << 4091 << "1 a 10|2 b 20";
        QTest::newRow("delete") << "DELETE FROM t WHERE id = counted" << 4091 << "1 a 10|2 b 20";
        QTest::newRow("insert select")
            << "INSERT INTO t SELECT 3, 'c', counted FROM dual" << 4091 << "1 a 10|2 b 20";
        QTest::newRow("merge")
            << "MERGE INTO t USING dual ON (t.id = 1) WHEN MATCHED THEN UPDATE SET n = counted" << 4091
            << "1 a 10|2 b 20";
        QTest::newRow("from a block")
            << "BEGIN UPDATE t SET n = counted WHERE id = 2; END;" << 4091 << "1 a 10|2 b 20";
        QTest::newRow("through a procedure")
            << "UPDATE t SET n = through WHERE id = 1" << 4091 << "1 a 10|2 b 20";
        QTest::newRow("single-row insert values")
            << "INSERT INTO t VALUES (3, 'c', counted)" << 0 << "1 a 10|2 b 20|3 c 2";
        QTest::newRow("another table changed") << "UPDATE tlog SET msg = counted" << 0 << "1 a 10|2 b 20";
        QTest::newRow("a query") << "SELECT counted FROM t" << 0 << "1 a 10|2 b 20";
    }
    void functionsCalledFromDml()
    {
        QFETCH(QString, statement);
        QFETCH(int, error);
        QFETCH(QString, table);
        auto s = newScott();
        run(*s,
            {QStringLiteral("CREATE FUNCTION counted RETURN NUMBER IS\n  c NUMBER;\nBEGIN\n  SELECT "
                            "COUNT(*) INTO c FROM t;\n  RETURN c;\nEND;"),
             QStringLiteral("CREATE FUNCTION bumped RETURN NUMBER IS\nBEGIN\n  UPDATE t SET n = n + 1;\n  "
                            "RETURN 1;\nEND;"),
             QStringLiteral("CREATE PROCEDURE peek(c OUT NUMBER) IS\nBEGIN\n  SELECT COUNT(*) INTO c FROM "
                            "t;\nEND;"),
             QStringLiteral("CREATE FUNCTION through RETURN NUMBER IS\n  c NUMBER;\nBEGIN\n  peek(c);\n  "
                            "RETURN c;\nEND;"),
             QStringLiteral("INSERT INTO tlog VALUES (1, 'x')"), QStringLiteral("COMMIT")});
        QString message;
        QCOMPARE(errorCode(
                     [&] {
                         if (statement.startsWith(QLatin1String("SELECT")))
                             rows(*s, statement);
                         else
                             s->execute(statement);
                     },
                     &message),
                 error);
        if (error)
            QVERIFY2(
                message.startsWith(QStringLiteral("ORA-04091: table SCOTT.T is mutating, "
                                                  "trigger/function may not see it\nORA-06512: at \"SCOTT.")),
                qPrintable(message));
        QCOMPARE(rows(*s, QStringLiteral("SELECT id || ' ' || v || ' ' || n FROM t ORDER BY id")).join(u'|'),
                 table);
    }

    // Compound triggers: their sections fire at their timing points among the simple triggers,
    // and their declarations keep their state through one triggering statement.
    void compoundTriggerSections_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QString>("table");
        QTest::newRow("update of two rows")
            << "UPDATE t SET n = n + 1"
            << QStringList{"simple before", "BS 0", "BR 1 110",      "AR 1",
                           "BR 2 21",       "AR 2", "AS 2 rows 131", "simple after"}
            << "1 a 110|2 b 21";
        QTest::newRow("insert, the state made again")
            << "INSERT INTO t VALUES (3, 'c', 5)"
            << QStringList{"simple before", "BS 0", "BR 1 5", "AR 3", "AS 1 rows 5", "simple after"}
            << "1 a 10|2 b 20|3 c 5";
        QTest::newRow("no row: statement sections only")
            << "UPDATE t SET n = 0 WHERE id = 9"
            << QStringList{"simple before", "BS 0", "AS 0 rows 0", "simple after"} << "1 a 10|2 b 20";
        QTest::newRow("delete: no section for it")
            << "DELETE FROM t WHERE id = 1" << QStringList{} << "2 b 20";
    }
    void compoundTriggerSections()
    {
        QFETCH(QString, statement);
        QFETCH(QStringList, log);
        QFETCH(QString, table);
        auto s = newScott();
        run(*s,
            {logging(QStringLiteral("sb BEFORE INSERT OR UPDATE ON t"), QStringLiteral("'simple before'")),
             QStringLiteral(
                 "CREATE TRIGGER ct FOR INSERT OR UPDATE ON t\nCOMPOUND TRIGGER\n"
                 "  rows_seen PLS_INTEGER := 0;\n  TYPE ids_t IS TABLE OF NUMBER;\n  ids ids_t := ids_t();\n"
                 "  total NUMBER := 0;\n  k NUMBER;\n"
                 "  PROCEDURE note(m VARCHAR2) IS BEGIN INSERT INTO tlog VALUES ((SELECT COUNT(*) + 1 FROM "
                 "tlog), m); END;\n"
                 "BEFORE STATEMENT IS\nBEGIN\n  note('BS ' || rows_seen);\nEND BEFORE STATEMENT;\n"
                 "BEFORE EACH ROW IS\nBEGIN\n  rows_seen := rows_seen + 1;\n  IF :new.id = 1 THEN :new.n := "
                 ":new.n * 10; END IF;\n  note('BR ' || rows_seen || ' ' || :new.n);\nEND BEFORE EACH ROW;\n"
                 "AFTER EACH ROW IS\nBEGIN\n  ids.EXTEND;\n  ids(ids.LAST) := :new.id;\n  note('AR ' || "
                 ":new.id);\nEND AFTER EACH ROW;\n"
                 "AFTER STATEMENT IS\nBEGIN\n  FOR i IN 1 .. ids.COUNT LOOP\n    k := ids(i);\n    SELECT "
                 "total + n "
                 "INTO total FROM t WHERE id = k;\n  END LOOP;\n  note('AS ' || ids.COUNT || ' rows ' || "
                 "total);\n"
                 "END AFTER STATEMENT;\nEND ct;"),
             logging(QStringLiteral("sa AFTER INSERT OR UPDATE ON t"), QStringLiteral("'simple after'"))});
        QCOMPARE(scalar(*s, QStringLiteral("SELECT STATUS FROM USER_OBJECTS WHERE OBJECT_NAME = 'CT'")),
                 QStringLiteral("VALID"));
        s->execute(statement);
        QCOMPARE(this->log(*s), log);
        QCOMPARE(rows(*s, QStringLiteral("SELECT id || ' ' || v || ' ' || n FROM t ORDER BY id")).join(u'|'),
                 table);
    }

    void compoundTriggerErrors()
    {
        auto s = newScott();
        // a row section still may not read its table; the statement is undone with the error
        s->execute(
            QStringLiteral("CREATE TRIGGER ct FOR UPDATE ON t COMPOUND TRIGGER\n  c NUMBER;\n"
                           "AFTER EACH ROW IS\nBEGIN\n  SELECT COUNT(*) INTO c FROM t;\nEND AFTER EACH ROW;\n"
                           "END;"));
        QString message;
        QCOMPARE(errorCode([&] { s->execute(QStringLiteral("UPDATE t SET n = 0")); }, &message), 4091);
        QCOMPARE(message.split(u'\n'),
                 (QStringList{"ORA-04091: table SCOTT.T is mutating, trigger/function may not see it",
                              "ORA-06512: at \"SCOTT.CT\", line 5",
                              "ORA-04088: error during execution of trigger 'SCOTT.CT'"}));
        QCOMPARE(rows(*s, QStringLiteral("SELECT n FROM t ORDER BY id")), (QStringList{"10", "20"}));
        // a name no section can see leaves it INVALID
        s->execute(
            QStringLiteral("CREATE OR REPLACE TRIGGER ct FOR UPDATE ON t COMPOUND TRIGGER\n"
                           "BEFORE STATEMENT IS\nBEGIN\n  nothing_here := 1;\nEND BEFORE STATEMENT;\nEND;"));
        QCOMPARE(scalar(*s, QStringLiteral("SELECT STATUS FROM USER_OBJECTS WHERE OBJECT_NAME = 'CT'")),
                 QStringLiteral("INVALID"));
        QCOMPARE(
            scalar(*s, QStringLiteral("SELECT LINE || ' ' || TEXT FROM USER_ERRORS WHERE NAME = 'CT' AND "
                                      "SEQUENCE = 1")),
            QStringLiteral("4 PLS-00201: identifier 'NOTHING_HERE' must be declared"));
        // the body and the header must agree
        QCOMPARE(errorCode([&] {
                     s->execute(
                         QStringLiteral("CREATE OR REPLACE TRIGGER ct FOR UPDATE ON t BEGIN NULL; END;"));
                 }),
                 25029);
        QCOMPARE(errorCode([&] {
                     s->execute(
                         QStringLiteral("CREATE OR REPLACE TRIGGER ct BEFORE UPDATE ON t COMPOUND TRIGGER "
                                        "BEFORE STATEMENT IS BEGIN NULL; END BEFORE STATEMENT; END;"));
                 }),
                 25028);
        s->execute(QStringLiteral("CREATE VIEW tv AS SELECT id, v FROM t"));
        QCOMPARE(errorCode([&] {
                     s->execute(QStringLiteral("CREATE TRIGGER cv FOR INSERT ON tv COMPOUND TRIGGER "
                                               "BEFORE STATEMENT IS BEGIN NULL; END BEFORE STATEMENT; END;"));
                 }),
                 25001);
    }

    // A compound trigger on a view runs its INSTEAD OF EACH ROW section per row.
    void compoundInsteadOfView()
    {
        auto s = newScott();
        run(*s,
            {QStringLiteral("CREATE VIEW tv AS SELECT id, v FROM t"),
             QStringLiteral("CREATE TRIGGER cv FOR INSERT OR DELETE ON tv COMPOUND TRIGGER\n"
                            "  seen PLS_INTEGER := 0;\nINSTEAD OF EACH ROW IS\nBEGIN\n  seen := seen + 1;\n"
                            "  IF INSERTING THEN INSERT INTO t VALUES (:new.id, :new.v, seen);\n"
                            "  ELSE UPDATE t SET n = -seen WHERE id = :old.id; END IF;\n"
                            "END INSTEAD OF EACH ROW;\nEND;")});
        QCOMPARE(s->execute(QStringLiteral("INSERT INTO tv SELECT id + 10, v FROM t")), 2);
        QCOMPARE(s->execute(QStringLiteral("DELETE FROM tv WHERE id < 10")), 2);
        QCOMPARE(rows(*s, QStringLiteral("SELECT id || ' ' || v || ' ' || n FROM t ORDER BY id")),
                 (QStringList{"1 a -1", "2 b -2", "11 a 1", "12 b 2"}));
        QCOMPARE(scalar(*s, QStringLiteral(
                                "SELECT TRIGGER_TYPE || ' ' || INSTEAD_OF_ROW || ' ' || BEFORE_ROW FROM "
                                "USER_TRIGGERS WHERE TRIGGER_NAME = 'CV'")),
                 QStringLiteral("COMPOUND YES NO"));
    }

    // FOLLOWS puts a trigger after the ones it names at the same timing point.
    void followsOrdersTriggers()
    {
        auto s = newScott();
        run(*s,
            {logging(QStringLiteral("f1 BEFORE INSERT ON t FOR EACH ROW"), QStringLiteral("'f1'")),
             logging(QStringLiteral("f2 BEFORE INSERT ON t FOR EACH ROW"), QStringLiteral("'f2'")),
             logging(QStringLiteral("f1 BEFORE INSERT ON t FOR EACH ROW FOLLOWS f2"), QStringLiteral("'f1'")),
             logging(QStringLiteral("f0 BEFORE INSERT ON t FOR EACH ROW FOLLOWS scott.f1"),
                     QStringLiteral("'f0'")),
             QStringLiteral("CREATE TRIGGER fc FOR INSERT ON t FOLLOWS f2 COMPOUND TRIGGER\n"
                            "BEFORE EACH ROW IS\nBEGIN\n  INSERT INTO tlog VALUES ((SELECT COUNT(*) + 1 FROM "
                            "tlog), 'fc');\nEND BEFORE EACH ROW;\nEND;")});
        s->execute(QStringLiteral("INSERT INTO t VALUES (3, 'c', 0)"));
        QCOMPARE(log(*s), (QStringList{"f2", "f1", "f0", "fc"}));
        QCOMPARE(rows(*s, QStringLiteral("SELECT TRIGGER_NAME || ' ' || REFERENCED_TRIGGER_OWNER || '.' || "
                                         "REFERENCED_TRIGGER_NAME || ' ' || ORDERING_TYPE FROM "
                                         "USER_TRIGGER_ORDERING ORDER BY 1")),
                 (QStringList{"F0 SCOTT.F1 FOLLOWS", "F1 SCOTT.F2 FOLLOWS", "FC SCOTT.F2 FOLLOWS"}));
        // a dropped trigger is followed no more
        s->execute(QStringLiteral("DROP TRIGGER f1"));
        QCOMPARE(rows(*s, QStringLiteral("SELECT TRIGGER_NAME FROM USER_TRIGGER_ORDERING ORDER BY 1")),
                 (QStringList{"FC"}));
    }

    void followsRefusals_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<int>("error");
        QTest::newRow("no such trigger") << "BEFORE INSERT ON t FOR EACH ROW FOLLOWS nosuch" << 4080;
        QTest::newRow("a trigger of another table")
            << "BEFORE INSERT ON t FOR EACH ROW FOLLOWS on_log" << 25021;
        QTest::newRow("another timing point") << "BEFORE INSERT ON t FOLLOWS row_one" << 25022;
        QTest::newRow("PRECEDES") << "BEFORE INSERT ON t FOR EACH ROW PRECEDES row_one" << 3001;
    }
    void followsRefusals()
    {
        QFETCH(QString, header);
        QFETCH(int, error);
        auto s = newScott();
        run(*s,
            {QStringLiteral("CREATE TRIGGER row_one BEFORE INSERT ON t FOR EACH ROW BEGIN NULL; END;"),
             QStringLiteral("CREATE TRIGGER on_log BEFORE INSERT ON tlog FOR EACH ROW BEGIN NULL; END;")});
        QCOMPARE(errorCode([&] {
                     s->execute(QStringLiteral("CREATE TRIGGER x ") + header +
                                QStringLiteral(" BEGIN NULL; END;"));
                 }),
                 error);
        QCOMPARE(scalar(*s, QStringLiteral("SELECT COUNT(*) FROM USER_TRIGGERS WHERE TRIGGER_NAME = 'X'")),
                 QStringLiteral("0"));
    }

    void disabledTriggersNeverFire()
    {
        auto s = newScott();
        run(*s, {logging(QStringLiteral("a1 AFTER INSERT ON t FOR EACH ROW"), QStringLiteral("'a1'")),
                 logging(QStringLiteral("a2 AFTER INSERT ON t"), QStringLiteral("'a2'")),
                 logging(QStringLiteral("a3 AFTER INSERT ON t FOR EACH ROW DISABLE"), QStringLiteral("'a3'")),
                 QStringLiteral("ALTER TRIGGER a1 DISABLE")});
        s->execute(QStringLiteral("INSERT INTO t VALUES (3, 'c', 0)"));
        QCOMPARE(log(*s), QStringList{"a2"});
        QCOMPARE(
            rows(*s, QStringLiteral("SELECT t.TRIGGER_NAME || ' ' || t.STATUS || ' ' || o.STATUS FROM "
                                    "USER_TRIGGERS t JOIN USER_OBJECTS o ON o.OBJECT_NAME = t.TRIGGER_NAME "
                                    "ORDER BY 1")),
            (QStringList{"A1 DISABLED VALID", "A2 ENABLED VALID", "A3 DISABLED VALID"}));
        s->execute(QStringLiteral("ALTER TABLE t DISABLE ALL TRIGGERS"));
        s->execute(QStringLiteral("INSERT INTO t VALUES (4, 'd', 0)"));
        QCOMPARE(log(*s), QStringList{"a2"});
        s->execute(QStringLiteral("ALTER TABLE t ENABLE ALL TRIGGERS"));
        QCOMPARE(rows(*s, QStringLiteral("SELECT STATUS FROM USER_TRIGGERS ORDER BY TRIGGER_NAME")),
                 (QStringList{"ENABLED", "ENABLED", "ENABLED"}));
        s->execute(QStringLiteral("INSERT INTO t VALUES (5, 'e', 0)"));
        QCOMPARE(log(*s), (QStringList{"a2", "a1", "a3", "a2"}));
        // dropped, it is gone from the next statement on
        run(*s, {QStringLiteral("DROP TRIGGER a1"), QStringLiteral("DROP TRIGGER a3"),
                 QStringLiteral("INSERT INTO t VALUES (6, 'f', 0)")});
        QCOMPARE(log(*s).size(), 5);
    }

    // INSERT, UPDATE and DELETE on a view with INSTEAD OF triggers run them per row instead.
    void insteadOfTriggersOnViews()
    {
        auto s = newScott();
        run(*s, {QStringLiteral(
                     "CREATE VIEW tv AS SELECT t.id, t.v, (SELECT COUNT(*) FROM tlog) AS logged FROM t"),
                 QStringLiteral(
                     "CREATE TRIGGER tv_ins INSTEAD OF INSERT ON tv BEGIN INSERT INTO t VALUES (:new.id, "
                     "UPPER(:new.v), 0); END;"),
                 QStringLiteral(
                     "CREATE TRIGGER tv_upd INSTEAD OF UPDATE OR DELETE ON tv FOR EACH ROW BEGIN\n"
                     "  IF UPDATING THEN UPDATE t SET v = :old.v || '>' || :new.v WHERE id = :old.id;\n"
                     "  ELSE DELETE FROM t WHERE id = :old.id; END IF;\nEND;")});
        QCOMPARE(s->execute(QStringLiteral("INSERT INTO tv (id, v) VALUES (3, 'c')")), 1);
        QCOMPARE(s->execute(QStringLiteral("INSERT INTO tv (v, id) SELECT v, id + 10 FROM t WHERE id < 3")),
                 2);
        QCOMPARE(s->execute(QStringLiteral("UPDATE tv x SET v = 'z' WHERE x.id IN (1, 3)")), 2);
        QCOMPARE(s->execute(QStringLiteral("DELETE FROM tv WHERE id > 10")), 2);
        QCOMPARE(rows(*s, QStringLiteral("SELECT id || ' ' || v FROM t ORDER BY id")),
                 (QStringList{"1 a>z", "2 b", "3 C>z"}));
        // from PL/SQL, with a failing row undoing the statement's rows before it
        s->execute(QStringLiteral("BEGIN UPDATE tv SET v = 'p' WHERE id = 2; END;"));
        QCOMPARE(scalar(*s, QStringLiteral("SELECT v FROM t WHERE id = 2")), QStringLiteral("b>p"));
        QCOMPARE(errorCode([&] {
                     s->execute(QStringLiteral("INSERT INTO tv (id, v) SELECT id + 20, CASE WHEN id = 3 THEN "
                                               "'far too long a value' ELSE 'ok' END FROM t ORDER BY id"));
                 }),
                 12899);
        QCOMPARE(scalar(*s, QStringLiteral("SELECT COUNT(*) FROM t")), QStringLiteral("3"));
    }

    // DDL, SERVERERROR, LOGON and LOGOFF triggers with the event attribute functions.
    void systemTriggersFire()
    {
        auto s = newScott();
        const QString sid = QStringLiteral("TRG%1").arg(m_counter);
        run(*s,
            {QStringLiteral("CREATE TABLE ev (ev VARCHAR2(30), who VARCHAR2(30), otype VARCHAR2(30), owner "
                            "VARCHAR2(30), name VARCHAR2(30), err NUMBER)"),
             QStringLiteral(
                 "CREATE TRIGGER on_ddl AFTER CREATE OR DROP ON SCHEMA BEGIN INSERT INTO ev VALUES "
                 "(ora_sysevent, ora_login_user, ora_dict_obj_type, ora_dict_obj_owner, "
                 "ora_dict_obj_name, NULL); END;"),
             QStringLiteral("CREATE TRIGGER guard_ddl BEFORE DDL ON SCHEMA\nDECLARE\n  n VARCHAR2(30) := "
                            "ora_dict_obj_name;\nBEGIN\n  IF ora_sysevent = 'DROP' AND n = 'KEEP' THEN\n"
                            "    RAISE_APPLICATION_ERROR(-20005, 'keep it');\n  END IF;\nEND;"),
             QStringLiteral("CREATE TRIGGER on_error AFTER SERVERERROR ON SCHEMA BEGIN INSERT INTO ev VALUES "
                            "(ora_sysevent, NULL, NULL, NULL, NULL, ora_server_error(1)); END;"),
             QStringLiteral("CREATE TRIGGER on_logon AFTER LOGON ON SCHEMA BEGIN INSERT INTO ev (ev, who) "
                            "VALUES (ora_sysevent, ora_login_user); END;"),
             QStringLiteral("CREATE TRIGGER on_logoff BEFORE LOGOFF ON SCHEMA BEGIN INSERT INTO ev (ev, who) "
                            "VALUES (ora_sysevent, ora_login_user); END;"),

             QStringLiteral("CREATE TABLE keep (x NUMBER)")});
        QString message;
        QCOMPARE(errorCode([&] { s->execute(QStringLiteral("DROP TABLE keep")); }, &message), 604);
        QCOMPARE(message.split(u'\n'),
                 (QStringList{"ORA-00604: error occurred at recursive SQL level 1", "ORA-20005: keep it",
                              "ORA-06512: at \"SCOTT.GUARD_DDL\", line 5"}));
        QCOMPARE(scalar(*s, QStringLiteral("SELECT COUNT(*) FROM keep")), QStringLiteral("0"));
        QCOMPARE(errorCode([&] { s->execute(QStringLiteral("SELECT * FROM nosuch")); }), 942);
        s->execute(
            QStringLiteral("COMMIT")); // the SERVERERROR rows: the new session's LOGON row waits for them
        {
            auto again =
                engine::connect(connectParams(sid, QStringLiteral("scott"), QStringLiteral("tiger")));
            again->close();
        }
        QCOMPARE(rows(*s, QStringLiteral(
                              "SELECT ev || ' ' || who || ' ' || otype || ' ' || owner || ' ' || name "
                              "|| ' ' || err FROM ev WHERE ev <> 'CREATE' OR name = 'KEEP' ORDER BY ROWID")),
                 (QStringList{"CREATE SCOTT TABLE SCOTT KEEP ", "SERVERERROR     604", "SERVERERROR     942",
                              "LOGON SCOTT    ", "LOGOFF SCOTT    "}));
        // a failing AFTER LOGON trigger refuses the connection, but not to an administrator of triggers
        s->execute(QStringLiteral("CREATE OR REPLACE TRIGGER on_logon AFTER LOGON ON SCHEMA BEGIN "
                                  "RAISE_APPLICATION_ERROR(-20010, 'closed'); END;"));
        QCOMPARE(errorCode(
                     [&] {
                         engine::connect(
                             connectParams(sid, QStringLiteral("scott"), QStringLiteral("tiger")));
                     },
                     &message),
                 604);
        QVERIFY2(message.contains(QStringLiteral("ORA-20010: closed")), qPrintable(message));
        auto sys = engine::connect(connectParams(sid, QStringLiteral("system"), QStringLiteral("manager")));
        sys->execute(QStringLiteral("GRANT ADMINISTER DATABASE TRIGGER TO scott"));
        QVERIFY(engine::connect(connectParams(sid, QStringLiteral("scott"), QStringLiteral("tiger"))));
        // STARTUP triggers are stored, never fired
        sys->execute(QStringLiteral("CREATE TRIGGER on_startup AFTER STARTUP ON DATABASE BEGIN NULL; END;"));
        QCOMPARE(scalar(*sys,
                        QStringLiteral("SELECT TRIGGER_TYPE || ' ' || TRIGGERING_EVENT || ' ' || STATUS FROM "
                                       "DBA_TRIGGERS WHERE TRIGGER_NAME = 'ON_STARTUP'")),
                 QStringLiteral("AFTER EVENT STARTUP ENABLED"));
    }

    // A compound trigger's statement sections have no row: :NEW and :OLD there, in PL/SQL or in
    // SQL, are PLS-00679 as the trigger compiles (lines count from COMPOUND TRIGGER, the block).
    void compoundStatementSectionsHaveNoRow_data()
    {
        QTest::addColumn<QString>("sections");
        QTest::addColumn<QStringList>("errors");
        QTest::newRow("in a BEFORE STATEMENT's SQL")
            << "BEFORE STATEMENT IS\nBEGIN\n  INSERT INTO tlog VALUES (1, :new.v);\nEND BEFORE STATEMENT;"
            << QStringList{"4|31|PLS-00679: trigger binds not allowed in before/after statement section",
                           "4|3|PL/SQL: SQL Statement ignored"};
        QTest::newRow("in an AFTER STATEMENT's condition")
            << "AFTER STATEMENT IS\nBEGIN\n  IF :old.n > 0 THEN NULL; END IF;\nEND AFTER STATEMENT;"
            << QStringList{"4|6|PLS-00679: trigger binds not allowed in before/after statement section",
                           "4|3|PL/SQL: Statement ignored"};
        QTest::newRow("the row sections take them")
            << "BEFORE EACH ROW IS\nBEGIN\n  :new.n := :old.n + 1;\nEND BEFORE EACH ROW;\n"
               "AFTER STATEMENT IS\nBEGIN\n  INSERT INTO tlog VALUES (1, 'done');\nEND AFTER STATEMENT;"
            << QStringList{};
    }
    void compoundStatementSectionsHaveNoRow()
    {
        QFETCH(QString, sections);
        QFETCH(QStringList, errors);
        auto s = newScott();
        s->execute(QStringLiteral("CREATE TRIGGER ct FOR UPDATE ON t\nCOMPOUND TRIGGER\n") + sections +
                   QStringLiteral("\nEND ct;"));
        QCOMPARE(rows(*s, QStringLiteral("SELECT LINE || '|' || POSITION || '|' || TEXT FROM USER_ERRORS "
                                         "WHERE NAME = 'CT' ORDER BY SEQUENCE")),
                 errors);
        QCOMPARE(scalar(*s, QStringLiteral("SELECT STATUS FROM USER_OBJECTS WHERE OBJECT_NAME = 'CT'")),
                 errors.isEmpty() ? QStringLiteral("VALID") : QStringLiteral("INVALID"));
        if (errors.isEmpty()) {
            QCOMPARE(s->execute(QStringLiteral("UPDATE t SET n = 0 WHERE id = 2")), 1);
            QCOMPARE(scalar(*s, QStringLiteral("SELECT n FROM t WHERE id = 2")), QStringLiteral("21"));
        }
    }

    // :NEW.COL and :OLD.COL in a row trigger's SQL are binds; a column the table lacks is PLS-00049.
    void correlationNamesCompile_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("errors");
        QTest::newRow("in INSERT VALUES and WHERE")
            << "BEGIN INSERT INTO tlog VALUES (:new.id, :old.v); UPDATE tlog SET msg = :new.v WHERE seq = "
               ":new.id; END;"
            << "";
        QTest::newRow("in a cursor loop")
            << "BEGIN FOR r IN (SELECT msg FROM tlog WHERE seq = :old.id) LOOP NULL; END LOOP; END;"
            << "";
        QTest::newRow("assigning a missing column") << "BEGIN :new.nosuch := 1; END;"
                                                    << "PLS-00049: bad bind variable 'NEW.NOSUCH'";
        QTest::newRow("reading a missing column") << "DECLARE x NUMBER; BEGIN x := :old.nosuch; END;"
                                                  << "PLS-00049: bad bind variable 'OLD.NOSUCH'";
        QTest::newRow("a missing column in SQL") << "BEGIN INSERT INTO tlog VALUES (:new.nosuch, NULL); END;"
                                                 << "PLS-00049: bad bind variable 'NEW.NOSUCH'";
    }
    void correlationNamesCompile()
    {
        QFETCH(QString, body);
        QFETCH(QString, errors);
        auto s = newScott();
        s->execute(QStringLiteral("CREATE TRIGGER c BEFORE UPDATE ON t FOR EACH ROW ") + body);
        QCOMPARE(scalar(*s, QStringLiteral("SELECT STATUS FROM USER_OBJECTS WHERE OBJECT_NAME = 'C'")),
                 errors.isEmpty() ? QStringLiteral("VALID") : QStringLiteral("INVALID"));
        QCOMPARE(rows(*s, QStringLiteral("SELECT TEXT FROM USER_ERRORS WHERE NAME = 'C' ORDER BY SEQUENCE"))
                     .join(u'\n'),
                 errors);
        if (errors.isEmpty()) {
            QCOMPARE(s->execute(QStringLiteral("UPDATE t SET v = 'q' WHERE id = 1")), 1);
        }
    }
    // What the server refuses as it creates a trigger, leaving no trigger behind: :NEW or :OLD in
    // a table-level trigger (ORA-04082), :NEW assigned where the row is already written or never
    // written (ORA-04084), :OLD assigned anywhere (ORA-04085). What it takes then fires.
    void correlationUseRefusedAtCreate_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("expected");
        QTest::newRow("AFTER row assigns :NEW")
            << "CREATE TRIGGER x AFTER INSERT ON t FOR EACH ROW BEGIN :new.v := 'z'; END;"
            << "ORA-04084: cannot change NEW values for this trigger type";
        QTest::newRow("BEFORE DELETE row assigns :NEW")
            << "CREATE TRIGGER x BEFORE DELETE ON t FOR EACH ROW BEGIN :new.v := 'z'; END;"
            << "ORA-04084: cannot change NEW values for this trigger type";
        QTest::newRow("INSTEAD OF assigns :NEW")
            << "CREATE TRIGGER x INSTEAD OF INSERT ON tv BEGIN :NEW.v := 'z'; END;"
            << "ORA-04084: cannot change NEW values for this trigger type";
        QTest::newRow("a REFERENCING name assigned after the row")
            << "CREATE TRIGGER x AFTER UPDATE ON t REFERENCING NEW AS nw FOR EACH ROW BEGIN :nw.n := 1; END;"
            << "ORA-04084: cannot change NEW values for this trigger type";
        QTest::newRow("BEFORE row assigns :OLD")
            << "CREATE TRIGGER x BEFORE UPDATE ON t FOR EACH ROW BEGIN :old.v := 'z'; END;"
            << "ORA-04085: cannot change the value of an OLD reference variable";
        QTest::newRow("statement trigger reads :NEW")
            << "CREATE TRIGGER x AFTER INSERT ON t BEGIN INSERT INTO tlog VALUES (1, :new.v); END;"
            << "ORA-04082: NEW or OLD references not allowed in table level triggers";
        QTest::newRow("statement trigger reads :OLD in a condition")
            << "CREATE TRIGGER x BEFORE DELETE ON t DECLARE k NUMBER; BEGIN k := :OLD.id; END;"
            << "ORA-04082: NEW or OLD references not allowed in table level triggers";
        QTest::newRow("BEFORE INSERT OR DELETE row assigns :NEW")
            << "CREATE TRIGGER x BEFORE INSERT OR DELETE ON t FOR EACH ROW BEGIN :new.v := 'z'; END;"
            << "done";
        QTest::newRow("AFTER row reads :NEW, a string names it")
            << "CREATE TRIGGER x AFTER INSERT ON t FOR EACH ROW BEGIN INSERT INTO tlog VALUES (:new.id, "
               "':new.v := 1'); END;"
            << "done";
        QTest::newRow("statement trigger with a string naming :NEW")
            << "CREATE TRIGGER x AFTER INSERT ON t BEGIN INSERT INTO tlog VALUES (1, ':new'); END;"
            << "done";
    }
    void correlationUseRefusedAtCreate()
    {
        QFETCH(QString, trigger);
        QFETCH(QString, expected);
        auto s = newScott();
        s->execute(QStringLiteral("CREATE VIEW tv AS SELECT id, v FROM t"));
        QString message;
        const bool failed = errorCode([&] { s->execute(trigger); }, &message) != 0;
        QCOMPARE(failed ? message : QStringLiteral("done"), expected);
        QCOMPARE(scalar(*s, QStringLiteral("SELECT COUNT(*) FROM USER_TRIGGERS")),
                 failed ? QStringLiteral("0") : QStringLiteral("1"));
        QCOMPARE(scalar(*s, QStringLiteral("SELECT COUNT(*) FROM USER_OBJECTS WHERE OBJECT_NAME = 'X'")),
                 failed ? QStringLiteral("0") : QStringLiteral("1"));
        // the table still takes rows
        QCOMPARE(s->execute(QStringLiteral("INSERT INTO t (id, v) VALUES (7, 'y')")), 1);
        if (expected == QLatin1String("done") && trigger.contains(QLatin1String("BEFORE INSERT OR DELETE")))
            QCOMPARE(scalar(*s, QStringLiteral("SELECT v FROM t WHERE id = 7")), QStringLiteral("z"));
    }
};

QTEST_GUILESS_MAIN(TestEngineTriggers)
#include "tst_engine_triggers.moc"
