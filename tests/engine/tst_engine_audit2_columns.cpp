// Dropping columns: DROP COLUMN, DROP (...), SET UNUSED and DROP UNUSED COLUMNS take the
// column's data, constraints, indexes, comments and dictionary rows, refuse what a remaining
// constraint still needs, and leave the views that read the column INVALID. A column named as
// SQLite's row id ("rowid", "_rowid_", "oid" in any case) never takes the place of ROWID.

#include "EngineTestSupport.h"

#include "engine/Engine.h"
#include "engine/security/PasswordHash.h"

#include <QtTest>

using namespace engine;

class TestEngineAudit2Columns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void dropColumns_data();
    void dropColumns();
    void unusedColumnsForDba();
    void rowidNamesOneRow_data();
    void rowidNamesOneRow();

private:
    std::shared_ptr<Session> m_s;
};

void TestEngineAudit2Columns::initTestCase()
{
    PasswordHash::setIterations(1000);
    auto sys = engine::connect(enginetest::connectParams(
        QStringLiteral("AUDITCOLS"), QStringLiteral("system"), QStringLiteral("manager")));
    for (const char *sql :
         {"CREATE USER cols IDENTIFIED BY cols", "GRANT CONNECT, RESOURCE, CREATE VIEW TO cols",
          "ALTER USER cols QUOTA UNLIMITED ON USERS"})
        sys->execute(QString::fromLatin1(sql));
    m_s = engine::connect(enginetest::connectParams(QStringLiteral("AUDITCOLS"), QStringLiteral("cols"),
                                                    QStringLiteral("cols")));
}

void TestEngineAudit2Columns::dropColumns_data()
{
    enginetest::addCaseColumns();

    const QString columnsOf =
        QStringLiteral("SELECT column_name || ':' || column_id FROM user_tab_columns WHERE table_name = '%1' "
                       "ORDER BY column_id");
    QTest::newRow("DROP COLUMN takes the data and closes the positions")
        << QStringList{"CREATE TABLE t1 (a NUMBER, b NUMBER, c VARCHAR2(5))",
                       "INSERT INTO t1 VALUES (1, 2, 'x')"}
        << "ALTER TABLE t1 DROP COLUMN b"
        << ""
        << "SELECT * FROM t1"
        << "1|x";
    QTest::newRow("dictionary rows go") << QStringList{"CREATE TABLE t2 (a NUMBER, b NUMBER, c VARCHAR2(5))"}
                                        << "ALTER TABLE t2 DROP COLUMN b"
                                        << "" << columnsOf.arg(QStringLiteral("T2")) << "A:1/C:2";
    QTest::newRow("DROP (list) takes several")
        << QStringList{"CREATE TABLE t3 (a NUMBER, b NUMBER, c VARCHAR2(5), d DATE)"}
        << "ALTER TABLE t3 DROP (b, d)"
        << "" << columnsOf.arg(QStringLiteral("T3")) << "A:1/C:2";
    QTest::newRow("a comment goes with its column")
        << QStringList{"CREATE TABLE t4 (a NUMBER, b NUMBER)", "COMMENT ON COLUMN t4.b IS 'bee'"}
        << "ALTER TABLE t4 DROP COLUMN b"
        << ""
        << "SELECT COUNT(*) FROM user_col_comments WHERE table_name = 'T4' AND comments IS NOT NULL"
        << "0";
    QTest::newRow("an index on the column goes")
        << QStringList{"CREATE TABLE t5 (a NUMBER, b NUMBER)", "CREATE INDEX t5_b ON t5 (b)",
                       "CREATE INDEX t5_ab ON t5 (a, b)", "CREATE INDEX t5_a ON t5 (a)"}
        << "ALTER TABLE t5 DROP COLUMN b"
        << ""
        << "SELECT index_name FROM user_indexes WHERE table_name = 'T5'"
        << "T5_A";
    QTest::newRow("a constraint on the column alone goes")
        << QStringList{"CREATE TABLE t6 (a NUMBER, b NUMBER CONSTRAINT t6_b CHECK (b > 0) CONSTRAINT t6_u "
                       "UNIQUE)"}
        << "ALTER TABLE t6 DROP COLUMN b"
        << ""
        << "SELECT COUNT(*) FROM user_constraints WHERE table_name = 'T6'"
        << "0";
    QTest::newRow("a multi-column key still needs it: ORA-12991, nothing changed")
        << QStringList{"CREATE TABLE t7 (a NUMBER, b NUMBER, c NUMBER, CONSTRAINT t7_u UNIQUE (a, b))"}
        << "ALTER TABLE t7 DROP COLUMN b"
        << "ORA-12991" << columnsOf.arg(QStringLiteral("T7")) << "A:1/B:2/C:3";
    QTest::newRow("a multi-column check still needs it: ORA-12991")
        << QStringList{"CREATE TABLE t8 (a NUMBER, b NUMBER, CONSTRAINT t8_c CHECK (a < b))"}
        << "ALTER TABLE t8 DROP (a)"
        << "ORA-12991"
        << "SELECT constraint_name FROM user_constraints WHERE table_name = 'T8'"
        << "T8_C";
    QTest::newRow("CASCADE CONSTRAINTS drops the multi-column constraint")
        << QStringList{"CREATE TABLE t9 (a NUMBER, b NUMBER, c NUMBER, CONSTRAINT t9_u UNIQUE (a, b))"}
        << "ALTER TABLE t9 DROP COLUMN b CASCADE CONSTRAINTS"
        << ""
        << "SELECT COUNT(*) FROM user_constraints WHERE table_name = 'T9'"
        << "0";
    QTest::newRow("every column of the constraint dropped together")
        << QStringList{"CREATE TABLE t10 (a NUMBER, b NUMBER, c NUMBER, CONSTRAINT t10_u UNIQUE (a, b))"}
        << "ALTER TABLE t10 DROP (a, b)"
        << "" << columnsOf.arg(QStringLiteral("T10")) << "C:1";
    QTest::newRow("a parent key another table references: ORA-12992")
        << QStringList{"CREATE TABLE p11 (id NUMBER PRIMARY KEY, x NUMBER)",
                       "CREATE TABLE c11 (id NUMBER, pid NUMBER CONSTRAINT c11_fk REFERENCES p11)"}
        << "ALTER TABLE p11 DROP COLUMN id"
        << "ORA-12992"
        << "SELECT constraint_name FROM user_constraints WHERE table_name = 'C11'"
        << "C11_FK";
    QTest::newRow("CASCADE CONSTRAINTS drops the foreign keys on the parent key")
        << QStringList{"CREATE TABLE p12 (id NUMBER PRIMARY KEY, x NUMBER)",
                       "CREATE TABLE c12 (id NUMBER, pid NUMBER CONSTRAINT c12_fk REFERENCES p12)",
                       "INSERT INTO p12 VALUES (1, 1)", "INSERT INTO c12 VALUES (1, 1)"}
        << "ALTER TABLE p12 DROP COLUMN id CASCADE CONSTRAINTS"
        << ""
        << "SELECT COUNT(*) FROM user_constraints WHERE table_name IN ('P12', 'C12')"
        << "0";
    // the documentation's example: the key, the foreign key on it and the check's columns at once
    QTest::newRow("a self-referencing key dropped with its foreign key")
        << QStringList{"CREATE TABLE t13 (pk NUMBER PRIMARY KEY, fk NUMBER, c1 NUMBER, c2 NUMBER, CONSTRAINT "
                       "t13_fk FOREIGN KEY (fk) REFERENCES t13, CONSTRAINT t13_ck1 CHECK (pk > 0 AND c1 > "
                       "0), "
                       "CONSTRAINT t13_ck2 CHECK (c2 > 0))"}
        << "ALTER TABLE t13 DROP (pk, fk, c1)"
        << ""
        << "SELECT constraint_name FROM user_constraints WHERE table_name = 'T13'"
        << "T13_CK2";
    QTest::newRow("the self-referenced key alone: ORA-12992")
        << QStringList{"CREATE TABLE t14 (pk NUMBER PRIMARY KEY, fk NUMBER REFERENCES t14, c1 NUMBER)"}
        << "ALTER TABLE t14 DROP (pk)"
        << "ORA-12992" << columnsOf.arg(QStringLiteral("T14")) << "PK:1/FK:2/C1:3";
    QTest::newRow("all columns: ORA-12983")
        << QStringList{"CREATE TABLE t15 (a NUMBER, b NUMBER)"} << "ALTER TABLE t15 DROP (a, b)"
        << "ORA-12983" << columnsOf.arg(QStringLiteral("T15")) << "A:1/B:2";
    QTest::newRow("an unknown column: ORA-00904")
        << QStringList{"CREATE TABLE t16 (a NUMBER, b NUMBER)"} << "ALTER TABLE t16 DROP COLUMN zz"
        << "ORA-00904" << QString() << QString();
    QTest::newRow("a view reading the column becomes INVALID")
        << QStringList{"CREATE TABLE t17 (a NUMBER, b NUMBER)", "CREATE VIEW v17 AS SELECT a, b FROM t17",
                       "CREATE VIEW v17b AS SELECT a FROM v17"}
        << "ALTER TABLE t17 DROP COLUMN b"
        << ""
        << "SELECT object_name || ':' || status FROM user_objects WHERE object_name LIKE 'V17%' ORDER BY 1"
        << "V17:INVALID/V17B:INVALID";
    QTest::newRow("the view then answers ORA-04063")
        << QStringList{"CREATE TABLE t18 (a NUMBER, b NUMBER)", "CREATE VIEW v18 AS SELECT a, b FROM t18"}
        << "ALTER TABLE t18 DROP COLUMN b"
        << ""
        << "SELECT * FROM v18"
        << "ORA-04063";
    QTest::newRow("a view not reading it still answers")
        << QStringList{"CREATE TABLE t19 (a NUMBER, b NUMBER)", "INSERT INTO t19 VALUES (7, 8)",
                       "CREATE VIEW v19 AS SELECT a FROM t19"}
        << "ALTER TABLE t19 DROP COLUMN b"
        << ""
        << "SELECT * FROM v19"
        << "7";
    QTest::newRow("SET UNUSED COLUMN hides the column at once")
        << QStringList{"CREATE TABLE t20 (a NUMBER, b NUMBER)", "INSERT INTO t20 VALUES (1, 2)"}
        << "ALTER TABLE t20 SET UNUSED COLUMN b"
        << ""
        << "SELECT * FROM t20"
        << "1";
    QTest::newRow("SET UNUSED is counted in USER_UNUSED_COL_TABS")
        << QStringList{"CREATE TABLE t21 (a NUMBER, b NUMBER, c NUMBER, d NUMBER)",
                       "ALTER TABLE t21 SET UNUSED COLUMN b"}
        << "ALTER TABLE t21 SET UNUSED (c, d)"
        << ""
        << "SELECT table_name, count FROM user_unused_col_tabs WHERE table_name = 'T21'"
        << "T21|3";
    QTest::newRow("the unused column's name is free again")
        << QStringList{"CREATE TABLE t22 (a NUMBER, b NUMBER)", "ALTER TABLE t22 SET UNUSED (b)"}
        << "ALTER TABLE t22 ADD (b VARCHAR2(3))"
        << "" << columnsOf.arg(QStringLiteral("T22")) << "A:1/B:2";
    QTest::newRow("SET UNUSED keeps the multi-column rule")
        << QStringList{"CREATE TABLE t23 (a NUMBER, b NUMBER, CONSTRAINT t23_u UNIQUE (a, b))"}
        << "ALTER TABLE t23 SET UNUSED COLUMN a"
        << "ORA-12991"
        << "SELECT COUNT(*) FROM user_unused_col_tabs WHERE table_name = 'T23'"
        << "0";
    QTest::newRow("SET UNUSED ... CASCADE CONSTRAINTS")
        << QStringList{"CREATE TABLE t24 (a NUMBER, b NUMBER, c NUMBER, CONSTRAINT t24_u UNIQUE (a, b))"}
        << "ALTER TABLE t24 SET UNUSED COLUMN a CASCADE CONSTRAINTS"
        << ""
        << "SELECT COUNT(*) FROM user_constraints WHERE table_name = 'T24'"
        << "0";
    QTest::newRow("DROP UNUSED COLUMNS empties the count")
        << QStringList{"CREATE TABLE t25 (a NUMBER, b NUMBER)", "ALTER TABLE t25 SET UNUSED (b)"}
        << "ALTER TABLE t25 DROP UNUSED COLUMNS"
        << ""
        << "SELECT COUNT(*) FROM user_unused_col_tabs WHERE table_name = 'T25'"
        << "0";
    QTest::newRow("an explicit drop takes the unused columns along")
        << QStringList{"CREATE TABLE t26 (a NUMBER, b NUMBER, c NUMBER)", "ALTER TABLE t26 SET UNUSED (b)"}
        << "ALTER TABLE t26 DROP COLUMN c"
        << ""
        << "SELECT COUNT(*) FROM user_unused_col_tabs WHERE table_name = 'T26'"
        << "0";
    QTest::newRow("DROP COLUMNS CONTINUE has nothing left to do")
        << QStringList{"CREATE TABLE t27 (a NUMBER, b NUMBER)"} << "ALTER TABLE t27 DROP COLUMNS CONTINUE"
        << "" << columnsOf.arg(QStringLiteral("T27")) << "A:1/B:2";
    QTest::newRow("INSERT without a column list after the drop")
        << QStringList{"CREATE TABLE t28 (a NUMBER, b NUMBER, c VARCHAR2(5))",
                       "ALTER TABLE t28 DROP COLUMN b"}
        << "INSERT INTO t28 VALUES (5, 'e')"
        << ""
        << "SELECT a, c FROM t28"
        << "5|e";
    QTest::newRow("dropping a table forgets its unused columns")
        << QStringList{"CREATE TABLE t29 (a NUMBER, b NUMBER)", "ALTER TABLE t29 SET UNUSED (b)"}
        << "DROP TABLE t29"
        << ""
        << "SELECT COUNT(*) FROM user_unused_col_tabs WHERE table_name = 'T29'"
        << "0";
}

void TestEngineAudit2Columns::dropColumns()
{
    enginetest::checkCase(*m_s);
}

void TestEngineAudit2Columns::unusedColumnsForDba()
{
    enginetest::run(*m_s, {QStringLiteral("CREATE TABLE dba_u (a NUMBER, b NUMBER, c NUMBER)"),
                           QStringLiteral("ALTER TABLE dba_u SET UNUSED (b, c)")});
    auto sys = engine::connect(enginetest::connectParams(
        QStringLiteral("AUDITCOLS"), QStringLiteral("system"), QStringLiteral("manager")));
    QCOMPARE(
        enginetest::outcome(*sys, QStringLiteral("SELECT owner, table_name, count FROM dba_unused_col_tabs "
                                                 "WHERE table_name = 'DBA_U'")),
        QStringLiteral("COLS|DBA_U|2"));
    QCOMPARE(
        enginetest::outcome(
            *m_s, QStringLiteral("SELECT owner, count FROM all_unused_col_tabs WHERE table_name = 'DBA_U'")),
        QStringLiteral("COLS|2"));
}

// Rows a and b share the value of every column named as a row id; c holds a smaller one, so
// that ordering by such a column is not the order the rows were stored in.
void TestEngineAudit2Columns::rowidNamesOneRow_data()
{
    enginetest::addCaseColumns();
    const QList<std::pair<const char *, QStringList>> namings = {
        {"rowid", {"\"rowid\""}},
        {"RowId", {"\"RowId\""}},
        {"ROWID", {"\"ROWID\""}},
        {"_rowid_", {"\"_rowid_\""}},
        {"oid", {"oid"}},
        {"rowid and oid", {"\"rowid\"", "\"Oid\""}},
        {"rowid and _rowid_", {"\"rowid\"", "\"_ROWID_\""}},
        {"_rowid_ and oid", {"\"_rowid_\"", "\"oid\""}},
    };
    struct Action
    {
        const char *name;
        const char *extraSetup;
        const char *statement;
        const char *expected;
        const char *check;
        const char *checked;
    };
    const QString sorted = QStringLiteral("SELECT val FROM %1 ORDER BY val");
    const Action actions[] = {
        {"SELECT ROWID", nullptr, "SELECT COUNT(DISTINCT ROWID) FROM %1", "3", nullptr, nullptr},
        {"SELECT ROWID, t.*", nullptr, "SELECT COUNT(DISTINCT r) FROM (SELECT ROWID r, t.* FROM %1 t)", "3",
         nullptr, nullptr},
        {"UPDATE WHERE ROWID", nullptr,
         "UPDATE %1 SET val = 'edited' WHERE ROWID = (SELECT ROWID FROM %1 WHERE val = 'a')", "", "sorted",
         "b/c/edited"},
        {"DELETE WHERE ROWID", nullptr,
         "DELETE FROM %1 t WHERE t.ROWID = (SELECT ROWID FROM %1 WHERE val = 'a')", "", "sorted", "b/c"},
        {"WHERE CURRENT OF", nullptr,
         "DECLARE CURSOR c IS SELECT val FROM %1 FOR UPDATE; BEGIN FOR r IN c LOOP IF r.val = 'a' THEN "
         "UPDATE %1 SET val = 'cur' WHERE CURRENT OF c; END IF; END LOOP; END;",
         "", "sorted", "b/c/cur"},
        {"ROWID fetched into a %ROWTYPE record", nullptr,
         "DECLARE CURSOR c IS SELECT ROWID rid, t.* FROM %1 t WHERE val = 'b'; r c%ROWTYPE; BEGIN OPEN c; "
         "FETCH c INTO r; CLOSE c; DELETE FROM %1 WHERE ROWID = r.rid; END;",
         "", "sorted", "a/c"},
        {"DELETE cut by ROWNUM", nullptr, "DELETE FROM %1 WHERE val <> 'c' AND ROWNUM <= 1", "",
         "SELECT COUNT(*) FROM %1", "2"},
        {"UPDATE under a row trigger",
         "CREATE TRIGGER %1_t BEFORE UPDATE ON %1 FOR EACH ROW BEGIN "
         ":NEW.val := :NEW.val || '!'; END;",
         "UPDATE %1 SET val = 'x' WHERE val = 'a'", "", "sorted", "b/c/x!"},
        {"DELETE under a row trigger", "CREATE TRIGGER %1_t AFTER DELETE ON %1 FOR EACH ROW BEGIN NULL; END;",
         "DELETE FROM %1 WHERE val = 'a'", "", "sorted", "b/c"},
        {"MERGE with DELETE", nullptr,
         "MERGE INTO %1 d USING (SELECT 'a' v FROM dual) s ON (d.val = s.v) WHEN MATCHED THEN UPDATE SET "
         "d.n = 1 DELETE WHERE d.n = 1",
         "", "sorted", "b/c"},
        {"MERGE matching each row once", nullptr,
         "MERGE INTO %1 d USING (SELECT val v FROM %1) s ON (d.val = s.v) WHEN MATCHED THEN UPDATE SET d.n = "
         "2",
         "", "SELECT COUNT(*) FROM %1 WHERE n = 2", "3"},
        {"index NOSORT over rows stored in order", nullptr, "CREATE INDEX %1_i ON %1 (val) NOSORT", "",
         nullptr, nullptr},
    };
    int k = 0;
    for (const auto &[naming, columns] : namings)
        for (const Action &a : actions) {
            const QString table = QStringLiteral("rid%1").arg(++k);
            QStringList special;
            for (const QString &c : columns)
                special << c + QStringLiteral(" NUMBER");
            auto row = [&](int id, const char *val) {
                return QStringLiteral("INSERT INTO %1 VALUES (%2, '%3', NULL)")
                    .arg(table, QStringList(columns.size(), QString::number(id)).join(QStringLiteral(", ")),
                         QLatin1String(val));
            };
            QStringList setup = {QStringLiteral("CREATE TABLE %1 (%2, val VARCHAR2(10), n NUMBER)")
                                     .arg(table, special.join(QStringLiteral(", "))),
                                 row(9, "a"), row(9, "b"), row(8, "c")};
            if (a.extraSetup)
                setup << QString::fromLatin1(a.extraSetup).arg(table);
            const QString check = !a.check ? QString()
                                  : QLatin1String(a.check) == QLatin1String("sorted")
                                      ? sorted.arg(table)
                                      : QString::fromLatin1(a.check).arg(table);
            QTest::addRow("%s: %s", naming, a.name)
                << setup << QString::fromLatin1(a.statement).arg(table) << QString::fromLatin1(a.expected)
                << check << QString::fromLatin1(a.checked);
        }

    // SQLite has no other name for a row id: a table cannot take all three.
    QTest::newRow("CREATE TABLE with all three names")
        << QStringList{} << "CREATE TABLE rid_all (\"rowid\" NUMBER, \"_rowid_\" NUMBER, \"OID\" NUMBER)"
        << "ORA-03001"
        << "SELECT COUNT(*) FROM user_tables WHERE table_name = 'RID_ALL'"
        << "0";
    QTest::newRow("ADD of the third name")
        << QStringList{"CREATE TABLE rid_add (\"rowid\" NUMBER, \"_rowid_\" NUMBER)"}
        << "ALTER TABLE rid_add ADD (oid NUMBER)"
        << "ORA-03001"
        << "SELECT COUNT(*) FROM user_tab_columns WHERE table_name = 'RID_ADD'"
        << "2";
    QTest::newRow("RENAME COLUMN to the third name")
        << QStringList{"CREATE TABLE rid_ren (\"RowID\" NUMBER, \"_rowid_\" NUMBER, x NUMBER)"}
        << "ALTER TABLE rid_ren RENAME COLUMN x TO oid"
        << "ORA-03001"
        << "SELECT column_name FROM user_tab_columns WHERE table_name = 'RID_REN' AND column_id = 3"
        << "X";
    // A statement translated before a column took the name is not used after.
    QTest::newRow("ADD of a rowid column after a query")
        << QStringList{"CREATE TABLE rid_late (val VARCHAR2(10))", "INSERT INTO rid_late VALUES ('a')",
                       "INSERT INTO rid_late VALUES ('b')", "SELECT COUNT(DISTINCT ROWID) FROM rid_late",
                       "ALTER TABLE rid_late ADD (\"rowid\" NUMBER DEFAULT 1)"}
        << "SELECT COUNT(DISTINCT ROWID) FROM rid_late"
        << "2"
        << ""
        << "";
}

void TestEngineAudit2Columns::rowidNamesOneRow()
{
    enginetest::checkCase(*m_s);
}

QTEST_GUILESS_MAIN(TestEngineAudit2Columns)
#include "tst_engine_audit2_columns.moc"
