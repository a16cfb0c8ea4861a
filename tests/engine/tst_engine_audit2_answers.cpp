// Answers written from Oracle's documented behaviour where the engine used to differ: DECODE's
// comparison and result types, national and multibyte characters, what CREATE TABLE ... AS
// SELECT carries over, LOB lengths, clustered tables in the dictionary, object names in
// messages, circular views, statement-level time, newer database files, read-only
// transactions, mixed datatype families, empty LOBs, BINARY_FLOAT and BINARY_DOUBLE, the 4,000-byte
// VARCHAR2 limit, USING joins and cycling sequences.

#include "EngineTestSupport.h"
#include "TestHome.h"

#include "engine/Engine.h"
#include "engine/security/PasswordHash.h"

#include <QCryptographicHash>
#include <QFile>
#include <QtTest>

#include <sqlite3.h>

using namespace engine;

namespace {

using enginetest::errorCode;

using enginetest::addCaseColumns;
using enginetest::outcome;

void addQuery(const char *name, const QString &statement, const QString &expected)
{
    QTest::newRow(name) << QStringList() << statement << expected << QString() << QString();
}

} // namespace

class TestEngineAudit2Answers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void decode_data();
    void decode() { runCase(); }
    void characters_data();
    void characters() { runCase(); }
    void createAsSelect_data();
    void createAsSelect() { runCase(); }
    void lobLength_data();
    void lobLength() { runCase(); }
    void clusteredTables_data();
    void clusteredTables() { runCase(); }
    void viewsAfterDdl_data();
    void viewsAfterDdl();
    void renameBesideInvalidViews_data();
    void renameBesideInvalidViews() { runCase(); }
    void callsInStoredCode_data();
    void callsInStoredCode();
    void objectNamesInMessages();
    void circularViews_data();
    void circularViews() { runCase(); }
    void readOnlyTransaction_data();
    void readOnlyTransaction() { runCase(); }
    void datatypeFamilies_data();
    void datatypeFamilies() { runCase(); }
    void emptyLobs_data();
    void emptyLobs() { runCase(); }
    void binaryFloatingPoint_data();
    void binaryFloatingPoint() { runCase(); }
    void varchar2Limit_data();
    void varchar2Limit() { runCase(); }
    void lobsInSql_data();
    void lobsInSql();
    void usingJoins_data();
    void usingJoins() { runCase(); }
    void cyclingSequences_data();
    void cyclingSequences() { runCase(); }
    void newerFormatIsRefused();
    void clockOncePerStatement_data();
    void clockOncePerStatement();
    void sysViewsForAUser_data();
    void sysViewsForAUser() { runCase(); }
    void dictionaryAgreesWithItself_data();
    void dictionaryAgreesWithItself();

private:
    void runCase();
    std::shared_ptr<Session> m_s;
};

void TestEngineAudit2Answers::initTestCase()
{
    PasswordHash::setIterations(1000);
    auto sys = engine::connect(enginetest::connectParams(QStringLiteral("AUDIT2"), QStringLiteral("system"),
                                                         QStringLiteral("manager")));
    for (const char *sql :
         {"CREATE USER aud IDENTIFIED BY aud", "GRANT CONNECT, RESOURCE, CREATE VIEW, CREATE CLUSTER TO aud",
          "ALTER USER aud QUOTA UNLIMITED ON USERS"})
        sys->execute(QString::fromLatin1(sql));
    m_s = engine::connect(
        enginetest::connectParams(QStringLiteral("AUDIT2"), QStringLiteral("aud"), QStringLiteral("aud")));
    // shared fixtures, read only
    enginetest::run(
        *m_s,
        {QStringLiteral(
             "CREATE TABLE ctas_src (id NUMBER PRIMARY KEY, name VARCHAR2(10) NOT NULL, "
             "code VARCHAR2(5) UNIQUE, note VARCHAR2(10), CONSTRAINT ctas_ck CHECK (note <> 'x'))"),
         QStringLiteral("INSERT INTO ctas_src VALUES (1, 'a', 'c', 'n')"),
         QStringLiteral("CREATE TABLE lob_len (b BLOB, r RAW(10))"),
         QStringLiteral("INSERT INTO lob_len VALUES (HEXTORAW('0A0B0C'), HEXTORAW('0A0B0C'))"),
         QStringLiteral("INSERT INTO lob_len VALUES (NULL, NULL)"),
         QStringLiteral("CREATE CLUSTER clu_dept (deptno NUMBER(2))"),
         QStringLiteral("CREATE TABLE clu_emp (empno NUMBER, deptno NUMBER(2)) CLUSTER clu_dept (deptno)"),
         QStringLiteral("CREATE TABLE clu_plain (a NUMBER)"), QStringLiteral("COMMIT")});
}

void TestEngineAudit2Answers::runCase()
{
    enginetest::checkCase(*m_s);
    m_s->execute(QStringLiteral("ROLLBACK"));
}

// DECODE converts the expression and every search value to the type of the first search
// value, and its result to the type of the first result (VARCHAR2 when that is NULL or CHAR).
void TestEngineAudit2Answers::decode_data()
{
    addCaseColumns();
    addQuery("number against a text search compares texts", "SELECT DECODE(1, '01', 'y', 'n') FROM dual",
             "n");
    addQuery("number against the same text matches", "SELECT DECODE(1, '1', 'y', 'n') FROM dual", "y");
    addQuery("text against a number search compares numbers", "SELECT DECODE('01', 1, 'y', 'n') FROM dual",
             "y");
    addQuery("later search values follow the first one's type",
             "SELECT DECODE(1, '2', 'a', 1, 'b', 'c') FROM dual", "b");
    addQuery("a later number search becomes text", "SELECT DECODE('1.0', '2', 'a', 1, 'b', 'c') FROM dual",
             "c");
    addQuery("text that is no number against a number search", "SELECT DECODE('x', 1, 'y', 'n') FROM dual",
             "ORA-01722");
    addQuery("NULL matches NULL", "SELECT DECODE(NULL, NULL, 'y', 'n') FROM dual", "y");
    addQuery("the first result's number type wins", "SELECT DECODE(2, 1, 10, 2, '20', 0) + 1 FROM dual",
             "21");
    addQuery("a number first result refuses a text that is no number",
             "SELECT DECODE(2, 1, 10, 2, 'x') FROM dual", "ORA-01722");
    addQuery("a NULL first result makes the result text", "SELECT DUMP(DECODE(2, 1, NULL, 2, 5)) FROM dual",
             "Typ=1 Len=1: 53");
    addQuery("a DATE first result keeps the date type",
             "SELECT TO_CHAR(DECODE(1, 1, DATE '2020-01-02', '03-JAN-20'), 'YYYY-MM-DD') FROM dual",
             "2020-01-02");
    addQuery("without a match and default, NULL", "SELECT NVL(DECODE(3, 1, 'a', 2, 'b'), '-') FROM dual",
             "-");
}

// NCHR reads its number as an AL16UTF16 code; CHR and ASCII as the UTF-8 bytes of the
// database character set; UNISTR as UTF-16 units; TO_SINGLE_BYTE and TO_MULTI_BYTE map between
// ASCII and the full-width forms.
void TestEngineAudit2Answers::characters_data()
{
    addCaseColumns();
    addQuery("NCHR of a kana", "SELECT NCHR(12354) FROM dual", QStringLiteral("あ"));
    addQuery("NCHR of an ASCII letter", "SELECT NCHR(65) FROM dual", "A");
    addQuery("NCHR of a surrogate pair", "SELECT NCHR(TO_NUMBER('D83DDE00', 'XXXXXXXX')) FROM dual",
             QStringLiteral("😀"));
    addQuery("NCHR of a lone surrogate", "SELECT NCHR(55357) FROM dual", "ORA-01428");
    addQuery("CHR of the UTF-8 bytes", "SELECT CHR(14909826) FROM dual", QStringLiteral("あ"));
    addQuery("ASCII gives the UTF-8 bytes", QStringLiteral("SELECT ASCII('あい') FROM dual"), "14909826");
    addQuery("CHR and ASCII round trip", QStringLiteral("SELECT CHR(ASCII('漢')) FROM dual"),
             QStringLiteral("漢"));
    addQuery("UNISTR of a kana", "SELECT UNISTR('\\3042\\3044') FROM dual", QStringLiteral("あい"));
    addQuery("UNISTR of a surrogate pair", "SELECT UNISTR('\\D83D\\DE00') FROM dual", QStringLiteral("😀"));
    addQuery("TO_SINGLE_BYTE leaves kana alone",
             QStringLiteral("SELECT TO_SINGLE_BYTE('ＡＢあ１') FROM dual"), QStringLiteral("ABあ1"));
    addQuery("TO_MULTI_BYTE leaves kana alone", QStringLiteral("SELECT TO_MULTI_BYTE('Aあ 1') FROM dual"),
             QStringLiteral("Ａあ　１"));
    addQuery("LENGTH and LENGTHB of NCHR",
             "SELECT LENGTH(NCHR(12354)) || '/' || LENGTHB(NCHR(12354)) FROM dual", "1/2");
    // the UCS-2 forms count a character beyond U+FFFF as two units, the UCS-4 and character forms as one
    addQuery(
        "LENGTH2, LENGTH4 and LENGTH beyond U+FFFF",
        QStringLiteral("SELECT LENGTH2('a😀b') || '/' || LENGTH4('a😀b') || '/' || LENGTH('a😀b') || '/' || "
                       "LENGTH2('aあb') FROM dual"),
        "4/3/3/3");
    addQuery("INSTR2 beyond U+FFFF",
             QStringLiteral("SELECT INSTR2('a😀b😀b', 'b') || '/' || INSTR2('a😀b😀b', 'b', 1, 2) || '/' || "
                            "INSTR2('a😀b😀b', 'b', -1) || '/' || INSTR2('a😀b😀b', 'b', -1, 2) || '/' || "
                            "INSTR2('a😀b😀b', 'b', -1, 3) || '/' || INSTR2('a😀b', 'b', 5) || '/' || "
                            "INSTR4('a😀b😀b', 'b', 1, 2) || '/' || INSTR2('aあb', 'b') FROM dual"),
             "4/7/7/4/0/0/5/3");
    addQuery("SUBSTR2 beyond U+FFFF",
             QStringLiteral("SELECT SUBSTR2('a😀b', 4) || '/' || SUBSTR2('a😀b', 2, 2) || '/' || "
                            "'[' || SUBSTR2('a😀b', 3) || ']/[' || SUBSTR2('a😀b', 1, 2) || ']/' || "
                            "SUBSTR2('a😀b', -1) || '/' || SUBSTR4('a😀b', 3) FROM dual"),
             QStringLiteral("b/😀/[ b]/[a ]/b/b"));
}

// CREATE TABLE ... AS SELECT keeps a column's own NOT NULL constraint; keys, and the NOT NULL a
// primary key implies, stay behind.
void TestEngineAudit2Answers::createAsSelect_data()
{
    addCaseColumns();
    const QStringList source;
    QTest::newRow("NOT NULL kept, primary key's dropped")
        << source << "CREATE TABLE ctas_1 AS SELECT * FROM ctas_src"
        << ""
        << "SELECT column_name || ':' || nullable FROM user_tab_columns WHERE table_name = 'CTAS_1' "
           "ORDER BY column_id"
        << "ID:Y/NAME:N/CODE:Y/NOTE:Y";
    QTest::newRow("only the NOT NULL constraint comes along")
        << source << "CREATE TABLE ctas_2 AS SELECT * FROM ctas_src"
        << ""
        << "SELECT constraint_type || ':' || search_condition FROM user_constraints WHERE table_name = "
           "'CTAS_2'"
        << "C:\"NAME\" IS NOT NULL";
    QTest::newRow("an alias keeps the constraint")
        << source << "CREATE TABLE ctas_3 AS SELECT name AS label, id FROM ctas_src"
        << ""
        << "SELECT column_name || ':' || nullable FROM user_tab_columns WHERE table_name = 'CTAS_3' "
           "ORDER BY column_id"
        << "LABEL:N/ID:Y";
    QTest::newRow("an expression is nullable")
        << source << "CREATE TABLE ctas_4 AS SELECT name || '' AS name FROM ctas_src"
        << ""
        << "SELECT nullable FROM user_tab_columns WHERE table_name = 'CTAS_4'"
        << "Y";
    QTest::newRow("the copied NOT NULL is enforced")
        << (QStringList(source) << QStringLiteral("CREATE TABLE ctas_5 AS SELECT * FROM ctas_src"))
        << "INSERT INTO ctas_5 (id) VALUES (2)"
        << "ORA-01400" << QString() << QString();
    QTest::newRow("the dropped primary key takes duplicates")
        << (QStringList(source) << QStringLiteral("CREATE TABLE ctas_6 AS SELECT * FROM ctas_src"))
        << "INSERT INTO ctas_6 SELECT * FROM ctas_src"
        << ""
        << "SELECT COUNT(*) FROM ctas_6"
        << "2";
    QTest::newRow("a disabled NOT NULL stays behind")
        << QStringList{QStringLiteral(
               "CREATE TABLE ctas_src7 (a NUMBER CONSTRAINT ctas7_nn NOT NULL DISABLE)")}
        << "CREATE TABLE ctas_7 AS SELECT * FROM ctas_src7"
        << ""
        << "SELECT nullable FROM user_tab_columns WHERE table_name = 'CTAS_7'"
        << "Y";
}

// LENGTH of a BLOB counts its bytes; a RAW is read as its hexadecimal text.
void TestEngineAudit2Answers::lobLength_data()
{
    addCaseColumns();
    const QStringList blobs;
    QTest::newRow("LENGTH of a BLOB") << blobs << "SELECT LENGTH(b) FROM lob_len ORDER BY 1"
                                      << "3/" << QString() << QString();
    QTest::newRow("LENGTHB of a BLOB") << blobs << "SELECT LENGTHB(b) FROM lob_len WHERE b IS NOT NULL"
                                       << "3" << QString() << QString();
    QTest::newRow("LENGTH of a RAW") << blobs << "SELECT LENGTH(r) FROM lob_len WHERE r IS NOT NULL"
                                     << "6" << QString() << QString();
}

// DBA_TABLES and its ALL_ and USER_ forms name the cluster of a clustered table.
void TestEngineAudit2Answers::clusteredTables_data()
{
    addCaseColumns();
    const QStringList cluster;
    QTest::newRow("USER_TABLES")
        << cluster
        << "SELECT table_name || ':' || cluster_name || ':' || cluster_owner FROM user_tables "
           "WHERE table_name LIKE 'CLU%' ORDER BY 1"
        << "CLU_EMP:CLU_DEPT:AUD/CLU_PLAIN::" << QString() << QString();
    QTest::newRow("ALL_TABLES")
        << cluster << "SELECT cluster_name FROM all_tables WHERE owner = 'AUD' AND table_name = 'CLU_EMP'"
        << "CLU_DEPT" << QString() << QString();
}

// A view is invalidated only by DDL that changes what it reads: a column dropped, renamed or
// retyped, or the table gone. Constraints, storage options, indexes and comments leave it VALID.
// Each row has its own tables T (id, name) and C (id, tid) and a view over both; steps run in
// order on them.
void TestEngineAudit2Answers::viewsAfterDdl_data()
{
    QTest::addColumn<QStringList>("ddl");
    QTest::addColumn<QString>("status");

    QTest::newRow("primary key added")
        << QStringList{"ALTER TABLE %T ADD CONSTRAINT %T_pk PRIMARY KEY (id)"} << "VALID";
    QTest::newRow("unique and check added")
        << QStringList{"ALTER TABLE %T ADD (CONSTRAINT %T_u UNIQUE (name), CONSTRAINT %T_c CHECK (id > 0))"}
        << "VALID";
    const QStringList foreignKey{"ALTER TABLE %T ADD CONSTRAINT %T_pk PRIMARY KEY (id)",
                                 "ALTER TABLE %C ADD CONSTRAINT %C_fk FOREIGN KEY (tid) REFERENCES %T (id)"};
    QTest::newRow("foreign key added") << foreignKey << "VALID";
    QTest::newRow("constraint disabled and enabled")
        << (QStringList(foreignKey) << "ALTER TABLE %C DISABLE CONSTRAINT %C_fk"
                                    << "ALTER TABLE %C ENABLE NOVALIDATE CONSTRAINT %C_fk")
        << "VALID";
    QTest::newRow("constraint dropped")
        << (QStringList(foreignKey) << "ALTER TABLE %C DROP CONSTRAINT %C_fk") << "VALID";
    QTest::newRow("storage option") << QStringList{"ALTER TABLE %T CACHE"} << "VALID";
    QTest::newRow("index created") << QStringList{"CREATE INDEX %T_i ON %T (name)"} << "VALID";
    QTest::newRow("comment") << QStringList{"COMMENT ON COLUMN %T.name IS 'x'"} << "VALID";
    QTest::newRow("column retyped") << QStringList{"ALTER TABLE %T MODIFY (name VARCHAR2(20))"} << "INVALID";
    QTest::newRow("column renamed") << QStringList{"ALTER TABLE %C RENAME COLUMN tid TO t_id"} << "INVALID";
    QTest::newRow("table renamed") << QStringList{"ALTER TABLE %C RENAME TO %C_2"} << "INVALID";
    QTest::newRow("table dropped") << QStringList{"DROP TABLE %C"} << "INVALID";
}

void TestEngineAudit2Answers::viewsAfterDdl()
{
    QFETCH(QStringList, ddl);
    QFETCH(QString, status);
    static int serial = 0;
    const QString t = QStringLiteral("vd_t%1").arg(++serial), c = QStringLiteral("vd_c%1").arg(serial),
                  v = QStringLiteral("vd_v%1").arg(serial);
    enginetest::run(*m_s, {QStringLiteral("CREATE TABLE %1 (id NUMBER, name VARCHAR2(10))").arg(t),
                           QStringLiteral("CREATE TABLE %1 (id NUMBER, tid NUMBER)").arg(c),
                           QStringLiteral("CREATE VIEW %1 AS SELECT t.id, t.name, c.tid FROM %2 t, %3 c "
                                          "WHERE c.tid = t.id")
                               .arg(v, t, c)});
    const QString statusQuery =
        QStringLiteral("SELECT status FROM user_objects WHERE object_name = '%1'").arg(v.toUpper());
    QCOMPARE(outcome(*m_s, statusQuery), QStringLiteral("VALID"));
    for (QString statement : std::as_const(ddl)) {
        statement.replace(QLatin1String("%T"), t).replace(QLatin1String("%C"), c);
        QCOMPARE(outcome(*m_s, statement), QString());
    }
    QCOMPARE(outcome(*m_s, statusQuery), status);
}

// A view that no longer compiles (its table dropped, a column of it gone) keeps no other
// table's columns from being renamed, and a rename still carries its constraints and indexes.
void TestEngineAudit2Answers::renameBesideInvalidViews_data()
{
    addCaseColumns();
    QTest::newRow("a view whose table was dropped") << QStringList{"CREATE TABLE rn1_t (a NUMBER)",
                                                                   "CREATE VIEW rn1_v AS SELECT a FROM rn1_t",
                                                                   "CREATE TABLE rn1_o (x NUMBER, y NUMBER)",
                                                                   "INSERT INTO rn1_o VALUES (1, 2)",
                                                                   "COMMIT",
                                                                   "DROP TABLE rn1_t"}
                                                    << "ALTER TABLE rn1_o RENAME COLUMN y TO yy"
                                                    << ""
                                                    << "SELECT x || ':' || yy FROM rn1_o"
                                                    << "1:2";
    QTest::newRow("twice") << QStringList() << "ALTER TABLE rn1_o RENAME COLUMN x TO xx"
                           << ""
                           << "SELECT column_name FROM user_tab_columns WHERE table_name = 'RN1_O' ORDER BY "
                              "column_id"
                           << "XX/YY";
    QTest::newRow("the view compiles again once its table is back")
        << QStringList{"CREATE TABLE rn1_t (a NUMBER)", "INSERT INTO rn1_t VALUES (7)", "COMMIT"}
        << "SELECT a FROM rn1_v"
        << "7"
        << "SELECT status FROM user_objects WHERE object_name = 'RN1_V'"
        << "VALID";
    QTest::newRow("a view whose column was dropped")
        << QStringList{"CREATE TABLE rn2_t (a NUMBER, b NUMBER)",
                       "CREATE VIEW rn2_v AS SELECT a, b FROM rn2_t", "ALTER TABLE rn2_t DROP COLUMN a",
                       "CREATE TABLE rn2_o (x NUMBER)"}
        << "ALTER TABLE rn2_o RENAME COLUMN x TO xx"
        << ""
        << "SELECT status FROM user_objects WHERE object_name = 'RN2_V'"
        << "INVALID";
    QTest::newRow("the renamed table's own view goes INVALID")
        << QStringList{"CREATE TABLE rn3_t (a NUMBER CONSTRAINT rn3_ck CHECK (a > 0), b NUMBER)",
                       "CREATE INDEX rn3_i ON rn3_t (a)",
                       "CREATE VIEW rn3_v AS SELECT a FROM rn3_t",
                       "CREATE TABLE rn3_d (z NUMBER)",
                       "CREATE VIEW rn3_w AS SELECT z FROM rn3_d",
                       "DROP TABLE rn3_d"}
        << "ALTER TABLE rn3_t RENAME COLUMN a TO aa"
        << ""
        << "SELECT status FROM user_objects WHERE object_name = 'RN3_V'"
        << "INVALID";
    QTest::newRow("its index follows the rename")
        << QStringList() << "SELECT column_name FROM user_ind_columns WHERE index_name = 'RN3_I'"
        << "AA" << QString() << QString();
    QTest::newRow("its check follows the rename") << QStringList() << "INSERT INTO rn3_t (aa) VALUES (-1)"
                                                  << "ORA-02290" << QString() << QString();
}

// A call in stored code must fit one declaration of what it calls: by number, names and
// types of its arguments (PLS-00306); a package member must be declared (PLS-00302).
void TestEngineAudit2Answers::callsInStoredCode_data()
{
    QTest::addColumn<QString>("body");  // a procedure's declarations and statements
    QTest::addColumn<QString>("error"); // its first error, or "" when it compiles VALID

    const QString wrong = QStringLiteral("PLS-00306: wrong number or types of arguments in call to '%1'");
    auto row = [](const char *name, const char *body, const QString &error) {
        QTest::newRow(name) << QString::fromUtf8(body) << error;
    };
    // stored procedures and functions
    row("too many arguments", "BEGIN cl_p(1, 'a', 3); END;", wrong.arg("CL_P"));
    row("a required argument missing", "BEGIN cl_p; END;", wrong.arg("CL_P"));
    row("a default left out", "BEGIN cl_p(1); END;", "");
    row("every argument by name", "BEGIN cl_p(b => 'y', a => 1); END;", "");
    row("positional, then named", "BEGIN cl_p(1, b => 'y'); END;", "");
    row("a required one missing among named", "BEGIN cl_p(b => 'y'); END;", wrong.arg("CL_P"));
    row("a name it does not declare", "BEGIN cl_p(a => 1, c => 'y'); END;", wrong.arg("CL_P"));
    row("one parameter twice", "BEGIN cl_p(1, a => 2); END;", wrong.arg("CL_P"));
    row("BOOLEAN where NUMBER is expected", "BEGIN cl_p(TRUE); END;", wrong.arg("CL_P"));
    row("text converts to a number", "BEGIN cl_p('1', 2); END;", "");
    row("DATE where NUMBER is expected", "x NUMBER; BEGIN x := cl_f(SYSDATE); END;", wrong.arg("CL_F"));
    row("a function with too many arguments", "x NUMBER; BEGIN x := cl_f(1, 2); END;", wrong.arg("CL_F"));
    row("named with its owner", "x NUMBER; BEGIN x := aud.cl_f(1, 2); END;", wrong.arg("CL_F"));
    row("a variable of the right type", "n NUMBER := 1; x NUMBER; BEGIN x := cl_f(n); END;", "");
    row("a function of defaults only", "x NUMBER; BEGIN x := cl_g; x := cl_g(); x := cl_g(2); END;", "");
    // packages, with overloads
    row("an overload by type", "BEGIN cl_pk.o(1); cl_pk.o(SYSDATE); END;", "");
    row("no overload takes it", "BEGIN cl_pk.o(TRUE); END;", wrong.arg("O"));
    row("a member it does not declare", "BEGIN cl_pk.nosuch(1); END;",
        "PLS-00302: component 'NOSUCH' must be declared");
    row("a member with a wrong type", "x NUMBER; BEGIN x := cl_pk.g(1); END;", wrong.arg("G"));
    // built-in packages
    row("PUT_LINE of a date", "BEGIN DBMS_OUTPUT.PUT_LINE(SYSDATE); END;", "");
    row("PUT_LINE of two arguments", "BEGIN DBMS_OUTPUT.PUT_LINE('a', 'b'); END;", wrong.arg("PUT_LINE"));
    row("GET_LINE by name",
        "l VARCHAR2(100); n INTEGER; BEGIN DBMS_OUTPUT.GET_LINE(status => n, line => l); END;", "");
    row("a built-in member it does not declare", "BEGIN DBMS_OUTPUT.PUT_LINES('a'); END;",
        "PLS-00302: component 'PUT_LINES' must be declared");
    // local subprograms
    row("a local procedure by name",
        "PROCEDURE q(a NUMBER, b NUMBER := 0) IS BEGIN NULL; END; BEGIN q(b => 1, a => 2); q(b => 1); END;",
        wrong.arg("Q"));
}

void TestEngineAudit2Answers::callsInStoredCode()
{
    QFETCH(QString, body);
    QFETCH(QString, error);
    static bool made = false;
    if (!made) {
        enginetest::run(
            *m_s,
            {QStringLiteral("CREATE PROCEDURE cl_p (a NUMBER, b VARCHAR2 DEFAULT 'x') AS BEGIN NULL; END;"),
             QStringLiteral("CREATE FUNCTION cl_f (a NUMBER) RETURN NUMBER AS BEGIN RETURN a; END;"),
             QStringLiteral("CREATE FUNCTION cl_g (a NUMBER := 1) RETURN NUMBER AS BEGIN RETURN a; END;"),
             QStringLiteral(
                 "CREATE PACKAGE cl_pk AS PROCEDURE o (a NUMBER); PROCEDURE o (a DATE); FUNCTION g "
                 "(d DATE) RETURN NUMBER; END;")});
        made = true;
    }
    static int serial = 0;
    const QString name = QStringLiteral("CL_U%1").arg(++serial);
    QString message;
    const QString created =
        outcome(*m_s, QStringLiteral("CREATE OR REPLACE PROCEDURE %1 AS %2").arg(name, body), &message);
    QVERIFY2(created.isEmpty(), qPrintable(message)); // created, with a warning when INVALID
    QCOMPARE(
        outcome(*m_s, QStringLiteral("SELECT status FROM user_objects WHERE object_name = '%1'").arg(name)),
        error.isEmpty() ? QStringLiteral("VALID") : QStringLiteral("INVALID"));
    QCOMPARE(
        outcome(*m_s,
                QStringLiteral("SELECT text FROM user_errors WHERE name = '%1' AND sequence = 1").arg(name)),
        error);
}

// ORA-04063 names the object with one pair of quotes around owner and name.
void TestEngineAudit2Answers::objectNamesInMessages()
{
    QString message;
    for (const char *sql :
         {"CREATE TABLE msg_t (a NUMBER)", "CREATE VIEW msg_v AS SELECT a FROM msg_t", "DROP TABLE msg_t"})
        QVERIFY2(outcome(*m_s, QString::fromLatin1(sql), &message).isEmpty(), qPrintable(message));
    QCOMPARE(outcome(*m_s, QStringLiteral("SELECT * FROM msg_v"), &message), QStringLiteral("ORA-04063"));
    QCOMPARE(message, QStringLiteral("ORA-04063: view \"AUD.MSG_V\" has errors"));
}

// Two views that read each other are refused at CREATE with ORA-01731.
void TestEngineAudit2Answers::circularViews_data()
{
    addCaseColumns();
    QTest::newRow("two views") << QStringList{QStringLiteral("CREATE VIEW cv_a AS SELECT 1 x FROM dual"),
                                              QStringLiteral("CREATE VIEW cv_b AS SELECT x FROM cv_a")}
                               << "CREATE OR REPLACE VIEW cv_a AS SELECT x FROM cv_b"
                               << "ORA-01731"
                               << "SELECT x FROM cv_b"
                               << "1";
    QTest::newRow("three views") << QStringList{QStringLiteral("CREATE VIEW cv_c AS SELECT 1 x FROM dual"),
                                                QStringLiteral("CREATE VIEW cv_d AS SELECT x FROM cv_c"),
                                                QStringLiteral("CREATE VIEW cv_e AS SELECT x FROM cv_d")}
                                 << "CREATE OR REPLACE VIEW cv_c AS SELECT x FROM cv_e"
                                 << "ORA-01731"
                                 << "SELECT x FROM cv_e"
                                 << "1";
    QTest::newRow("a view that reads itself")
        << QStringList{QStringLiteral("CREATE VIEW cv_f AS SELECT 1 x FROM dual")}
        << "CREATE OR REPLACE VIEW cv_f AS SELECT x FROM cv_f"
        << "ORA-01731"
        << "SELECT x FROM cv_f"
        << "1";
    QTest::newRow("a view read twice is no cycle")
        << QStringList{QStringLiteral("CREATE VIEW cv_g AS SELECT 1 x FROM dual")}
        << "CREATE VIEW cv_h AS SELECT a.x FROM cv_g a, cv_g b"
        << ""
        << "SELECT x FROM cv_h"
        << "1";
}

// Inside SET TRANSACTION READ ONLY, DML is ORA-01456 and changes nothing; COMMIT or ROLLBACK
// ends the read-only transaction.
void TestEngineAudit2Answers::readOnlyTransaction_data()
{
    addCaseColumns();
    const QStringList readOnly{QStringLiteral("COMMIT"), QStringLiteral("SET TRANSACTION READ ONLY")};
    QTest::newRow("INSERT") << readOnly << "INSERT INTO ctas_src VALUES (9, 'z', 'z', 'z')"
                            << "ORA-01456"
                            << "SELECT COUNT(*) FROM ctas_src"
                            << "1";
    QTest::newRow("UPDATE") << readOnly << "UPDATE ctas_src SET name = 'q'"
                            << "ORA-01456"
                            << "SELECT name FROM ctas_src"
                            << "a";
    QTest::newRow("DELETE") << readOnly << "DELETE FROM ctas_src"
                            << "ORA-01456"
                            << "SELECT COUNT(*) FROM ctas_src"
                            << "1";
    QTest::newRow("MERGE") << readOnly
                           << "MERGE INTO ctas_src t USING dual ON (t.id = 1) WHEN MATCHED THEN UPDATE SET "
                              "t.name = 'q'"
                           << "ORA-01456"
                           << "SELECT name FROM ctas_src"
                           << "a";
    QTest::newRow("queries run") << readOnly << "SELECT COUNT(*) FROM ctas_src"
                                 << "1" << QString() << QString();
    QTest::newRow("READ WRITE allows DML")
        << QStringList{QStringLiteral("COMMIT"), QStringLiteral("SET TRANSACTION READ WRITE")}
        << "UPDATE ctas_src SET name = 'q'"
        << ""
        << "SELECT name FROM ctas_src"
        << "q";
    QTest::newRow("ROLLBACK ends it")
        << QStringList{QStringLiteral("COMMIT"), QStringLiteral("SET TRANSACTION READ ONLY"),
                       QStringLiteral("ROLLBACK")}
        << "UPDATE ctas_src SET name = 'q'"
        << ""
        << "SELECT name FROM ctas_src"
        << "q";
    QTest::newRow("COMMIT ends it") << QStringList{QStringLiteral("SET TRANSACTION READ ONLY"),
                                                   QStringLiteral("COMMIT")}
                                    << "UPDATE ctas_src SET name = 'q'"
                                    << ""
                                    << "SELECT name FROM ctas_src"
                                    << "q";
}

// Simple CASE and COALESCE do not convert between datatype families; NVL converts its second
// argument to the first's type, which fails only when the conversion is used.
void TestEngineAudit2Answers::datatypeFamilies_data()
{
    addCaseColumns();
    addQuery("simple CASE of a number and a text", "SELECT CASE 1 WHEN '1' THEN 'y' END FROM dual",
             "ORA-00932");
    addQuery("simple CASE of a text and a number", "SELECT CASE '1' WHEN 1 THEN 'y' END FROM dual",
             "ORA-00932");
    addQuery("simple CASE of a date and a number", "SELECT CASE SYSDATE WHEN 1 THEN 'y' END FROM dual",
             "ORA-00932");
    addQuery("simple CASE of one family", "SELECT CASE 1 WHEN 2 THEN 'a' WHEN 1 THEN 'b' END FROM dual", "b");
    addQuery("simple CASE of a date and a timestamp",
             "SELECT CASE DATE '2020-01-01' WHEN TIMESTAMP '2020-01-01 00:00:00' THEN 'y' END FROM dual",
             "y");
    addQuery("simple CASE with NULL", "SELECT NVL(CASE 1 WHEN NULL THEN 'y' END, '-') FROM dual", "-");
    addQuery("searched CASE still converts", "SELECT CASE WHEN 1 = '1' THEN 'y' END FROM dual", "y");
    addQuery("COALESCE of a number and a text", "SELECT COALESCE(1, '2') FROM dual", "ORA-00932");
    addQuery("NVL of a number and a text not used", "SELECT NVL(1, 'N/A') FROM dual", "1");
    addQuery("NVL of a number and a text used", "SELECT NVL(NULL + 1, 'N/A') FROM dual", "ORA-01722");
    addQuery("NVL of a NULL cast to a number and a text", "SELECT NVL(CAST(NULL AS NUMBER), 'N/A') FROM dual",
             "ORA-01722");
    addQuery("NVL of a NULL cast to a number and digits",
             "SELECT NVL(CAST(NULL AS NUMBER), '7') + 1 FROM dual", "8");
    addQuery("a NULL cast to a number in a compound query",
             "SELECT CAST(NULL AS NUMBER) FROM dual UNION ALL SELECT 'x' FROM dual", "ORA-01790");
    addQuery("a NULL cast to a date in NVL", "SELECT NVL(CAST(NULL AS DATE), 'x') FROM dual", "ORA-01858");
}

// EMPTY_CLOB() and EMPTY_BLOB() make a LOB of length 0, which is not NULL, wherever a LOB column
// is written.
void TestEngineAudit2Answers::emptyLobs_data()
{
    addCaseColumns();
    const QString read = QStringLiteral(
        "SELECT id, LENGTH(c), LENGTH(b), NVL2(c, 'c', 'no c'), CASE WHEN b IS NULL THEN 'no b' ELSE 'b' END "
        "FROM %1 ORDER BY id");
    QTest::newRow("INSERT") << QStringList{QStringLiteral("CREATE TABLE el_ins (id NUMBER, c CLOB, b BLOB)")}
                            << "INSERT INTO el_ins VALUES (1, EMPTY_CLOB(), EMPTY_BLOB())"
                            << "" << read.arg("el_ins") << "1|0|0|c|b";
    QTest::newRow("UPDATE") << QStringList{QStringLiteral("CREATE TABLE el_upd (id NUMBER, c CLOB, b BLOB)"),
                                           QStringLiteral("INSERT INTO el_upd VALUES (1, NULL, NULL)"),
                                           QStringLiteral(
                                               "INSERT INTO el_upd VALUES (2, 'x', HEXTORAW('0A'))")}
                            << "UPDATE el_upd SET c = EMPTY_CLOB(), b = EMPTY_BLOB() WHERE id = 1"
                            << "" << read.arg("el_upd") << "1|0|0|c|b/2|1|1|c|b";
    QTest::newRow("a block's INSERT and UPDATE")
        << QStringList{QStringLiteral("CREATE TABLE el_blk (id NUMBER, c CLOB, b BLOB)")}
        << "BEGIN INSERT INTO el_blk VALUES (1, EMPTY_CLOB(), NULL); INSERT INTO el_blk VALUES (2, NULL, "
           "NULL); UPDATE el_blk SET b = EMPTY_BLOB() WHERE id = 2; END;"
        << "" << read.arg("el_blk") << "1|0||c|no b/2||0|no c|b";
    QTest::newRow("a column default")
        << QStringList{QStringLiteral("CREATE TABLE el_def (id NUMBER, c CLOB DEFAULT EMPTY_CLOB(), "
                                      "b BLOB DEFAULT EMPTY_BLOB())")}
        << "INSERT INTO el_def (id) VALUES (1)"
        << "" << read.arg("el_def") << "1|0|0|c|b";
    QTest::newRow("the rows of an empty LOB")
        << QStringList{QStringLiteral("CREATE TABLE el_cnt (c CLOB)"),
                       QStringLiteral("INSERT INTO el_cnt VALUES (EMPTY_CLOB())"),
                       QStringLiteral("INSERT INTO el_cnt VALUES (NULL)")}
        << "SELECT COUNT(*) FROM el_cnt WHERE c IS NOT NULL"
        << "1" << QString() << QString();
    addQuery("arguments", "SELECT EMPTY_CLOB(1) FROM dual", "ORA-00909");
}

// BINARY_FLOAT and BINARY_DOUBLE columns keep the value as the binary type holds it, as
// TO_BINARY_FLOAT and TO_BINARY_DOUBLE give it (compared here, as the server shows such values
// in a form of its own).
void TestEngineAudit2Answers::binaryFloatingPoint_data()
{
    addCaseColumns();
    QTest::newRow("columns")
        << QStringList{QStringLiteral("CREATE TABLE bfp (f BINARY_FLOAT, d BINARY_DOUBLE)")}
        << "INSERT INTO bfp VALUES (1/3, 1/3)"
        << ""
        << "SELECT CASE WHEN f = TO_BINARY_FLOAT(1/3) THEN 'y' ELSE 'n' END, CASE WHEN d = "
           "TO_BINARY_DOUBLE(1/3) THEN 'y' ELSE 'n' END, CASE WHEN f <> d THEN 'y' ELSE 'n' "
           "END FROM bfp"
        << "y|y|y";
    QTest::newRow("the dictionary")
        << QStringList{QStringLiteral("CREATE TABLE bfd (f BINARY_FLOAT, d BINARY_DOUBLE NOT NULL)")}
        << "SELECT column_name, data_type, data_length, NVL(data_precision, -1) FROM user_tab_columns WHERE "
           "table_name = 'BFD' ORDER BY column_id"
        << "F|BINARY_FLOAT|4|-1/D|BINARY_DOUBLE|8|-1" << QString() << QString();
    QTest::newRow("written from text") << QStringList{QStringLiteral("CREATE TABLE bft (f BINARY_FLOAT)")}
                                       << "INSERT INTO bft VALUES ('0.1')"
                                       << ""
                                       << "SELECT COUNT(*) FROM bft WHERE f = TO_BINARY_FLOAT('0.1')"
                                       << "1";
    QTest::newRow("a long number is rounded to a double")
        << QStringList{QStringLiteral("CREATE TABLE bfe (d BINARY_DOUBLE)")}
        << "INSERT INTO bfe VALUES (12345678901234567890)"
        << ""
        << "SELECT CASE WHEN TO_NUMBER(d) = 12345678901234567890 THEN 'exact' ELSE 'rounded' END FROM bfe"
        << "rounded";
    addQuery("TO_BINARY_DOUBLE of a text",
             "SELECT CASE WHEN TO_BINARY_DOUBLE('1.5') * 2 = 3 THEN 'y' END FROM dual", "y");
    addQuery(
        "TO_BINARY_FLOAT of a text with a format",
        "SELECT CASE WHEN TO_BINARY_FLOAT('1,234.5', '9G999D9', 'NLS_NUMERIC_CHARACTERS = ''.,''') = 1234.5 "
        "THEN 'y' END FROM dual",
        "y");
    addQuery("TO_BINARY_FLOAT keeps a float's precision",
             "SELECT CASE WHEN TO_BINARY_FLOAT(2/3) <> TO_BINARY_DOUBLE(2/3) THEN 'y' END FROM dual", "y");
    addQuery("TO_BINARY_DOUBLE of NULL",
             "SELECT CASE WHEN TO_BINARY_DOUBLE(NULL) IS NULL THEN 'y' END FROM dual", "y");
    addQuery("TO_BINARY_FLOAT of a word", "SELECT TO_BINARY_FLOAT('abc') FROM dual", "ORA-01722");
    addQuery("CAST to BINARY_FLOAT",
             "SELECT CASE WHEN CAST('0.1' AS BINARY_FLOAT) = TO_BINARY_FLOAT(0.1) THEN 'y' END FROM dual",
             "y");
    QTest::newRow("CREATE TABLE AS SELECT of a CAST")
        << QStringList{} << "CREATE TABLE bfc AS SELECT CAST(NULL AS BINARY_DOUBLE) d FROM dual"
        << ""
        << "SELECT data_type, data_length FROM user_tab_columns WHERE table_name = 'BFC'"
        << "BINARY_DOUBLE|8";
}

// SQL's VARCHAR2 holds 4,000 bytes.
void TestEngineAudit2Answers::varchar2Limit_data()
{
    addCaseColumns();
    addQuery("VARCHAR2(4001) in DDL", "CREATE TABLE v4001 (v VARCHAR2(4001))", "ORA-00910");
    addQuery("VARCHAR2(4000) in DDL", "CREATE TABLE v4000 (v VARCHAR2(4000))", "");
    addQuery("LISTAGG beyond 4,000 bytes",
             "SELECT LISTAGG(RPAD('x', 1000, 'x'), ',') WITHIN GROUP (ORDER BY LEVEL) FROM dual "
             "CONNECT BY LEVEL <= 5",
             "ORA-01489");
    addQuery("|| beyond 4,000 bytes", "SELECT LENGTH(RPAD('x', 4000, 'x') || 'y') FROM dual", "ORA-01489");
    addQuery("|| of exactly 4,000 bytes",
             "SELECT LENGTH(RPAD('x', 2000, 'x') || RPAD('y', 2000, 'y')) FROM dual", "4000");
    addQuery("the limit counts bytes", "SELECT LENGTH(RPAD('x', 3998, 'x') || 'あ') FROM dual", "ORA-01489");
    addQuery("a long chain",
             "SELECT LENGTH(RPAD('x', 1500, 'x') || RPAD('x', 1500, 'x') || RPAD('x', 1500, 'x')) "
             "FROM dual",
             "ORA-01489");
    addQuery("CONCAT beyond 4,000 bytes", "SELECT LENGTH(CONCAT(RPAD('x', 4000, 'x'), 'y')) FROM dual",
             "ORA-01489");
    addQuery("a NULL operand adds nothing", "SELECT LENGTH(RPAD('x', 4000, 'x') || NULL) FROM dual", "4000");
    addQuery("a CLOB operand has no such limit",
             "SELECT LENGTH(TO_CLOB(RPAD('x', 4000, 'x')) || 'y') FROM dual", "4001");
    // || runs left to right: text after a CLOB joins a CLOB, text before it is still VARCHAR2
    addQuery("|| after a CLOB makes a CLOB",
             "SELECT LENGTH(TO_CLOB(RPAD('a', 4000, 'a')) || RPAD('b', 4000, 'b') || 'END') FROM dual",
             "8003");
    addQuery("VARCHAR2 || VARCHAR2 before a CLOB keeps the limit",
             "SELECT LENGTH(RPAD('b', 3000, 'b') || RPAD('c', 3000, 'c') || TO_CLOB('x')) FROM dual",
             "ORA-01489");
    addQuery("a short text before a CLOB, long ones after",
             "SELECT LENGTH('x' || TO_CLOB('y') || RPAD('c', 4000, 'c') || RPAD('d', 4000, 'd')) FROM dual",
             "8002");
    QTest::newRow("UPDATE growing a CLOB column")
        << QStringList{"CREATE TABLE clob_grow (doc CLOB)", "INSERT INTO clob_grow VALUES ('start')"}
        << "UPDATE clob_grow SET doc = doc || RPAD('c', 4000, 'c') || '!'"
        << ""
        << "SELECT LENGTH(doc) FROM clob_grow"
        << "4006";
    addQuery("a row over the limit in a table's column",
             "SELECT LENGTH(v || v) FROM (SELECT RPAD('x', 2001, 'x') v FROM dual)", "ORA-01489");
    // PL/SQL strings reach 32,767 bytes; the same operator in SQL inside the block keeps SQL's limit.
    QTest::newRow("PL/SQL concatenation is not SQL's")
        << QStringList{"CREATE TABLE plsql_len (n NUMBER)"}
        << "DECLARE v VARCHAR2(32767); BEGIN v := RPAD('x', 4000, 'x') || RPAD('y', 4000, 'y') || 'z'; "
           "INSERT INTO plsql_len VALUES (LENGTH(v)); END;"
        << ""
        << "SELECT n FROM plsql_len"
        << "8001";
    QTest::newRow("SQL inside PL/SQL keeps the limit")
        << QStringList()
        << "DECLARE v VARCHAR2(32767); BEGIN SELECT RPAD('x', 4000, 'x') || 'y' INTO v FROM dual; END;"
        << "ORA-01489" << QString() << QString();
}

// A column a USING join merged takes no qualifier (ORA-25154; NATURAL: ORA-25155).
// What Oracle's SQL refuses of LOBs: comparing, sorting, grouping and setting them apart
// (UNION ALL is none of these), a key or an index on one, TO_CHAR past VARCHAR2's size.
void TestEngineAudit2Answers::lobsInSql_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("expected"); // the outcome, or the error's whole message

    const QString notClob = QStringLiteral("ORA-00932: inconsistent datatypes: expected - got CLOB");
    auto row = [](const char *name, const char *statement, const QString &expected) {
        QTest::newRow(name) << QString::fromUtf8(statement) << expected;
    };
    row("= 'x'", "SELECT id FROM lob_sql WHERE doc = 'x'", notClob);
    row("two CLOBs compared", "SELECT id FROM lob_sql WHERE doc <> doc", notClob);
    row("IN", "SELECT id FROM lob_sql WHERE doc IN ('x', 'y')", notClob);
    row("BETWEEN", "SELECT id FROM lob_sql WHERE doc BETWEEN 'a' AND 'z'", notClob);
    row("DECODE", "SELECT DECODE(doc, 'x', 1, 0) FROM lob_sql", notClob);
    row("DISTINCT", "SELECT DISTINCT doc FROM lob_sql", notClob);
    row("ORDER BY", "SELECT id FROM lob_sql ORDER BY doc", notClob);
    row("ORDER BY a position", "SELECT doc FROM lob_sql ORDER BY 1", notClob);
    row("GROUP BY", "SELECT COUNT(*) FROM lob_sql GROUP BY doc", notClob);
    row("UNION", "SELECT doc FROM lob_sql UNION SELECT doc FROM lob_sql", notClob);
    row("INTERSECT", "SELECT doc FROM lob_sql INTERSECT SELECT doc FROM lob_sql", notClob);
    row("MINUS", "SELECT doc FROM lob_sql MINUS SELECT doc FROM lob_sql", notClob);
    row("a BLOB is named", "SELECT id FROM lob_sql WHERE bin = HEXTORAW('00')",
        QStringLiteral("ORA-00932: inconsistent datatypes: expected - got BLOB"));
    // MIN and MAX compare, DISTINCT sets apart, a window's keys sort: COUNT only counts
    row("MAX", "SELECT MAX(doc) FROM lob_sql", notClob);
    row("MIN", "SELECT MIN(doc) FROM lob_sql", notClob);
    row("COUNT(DISTINCT)", "SELECT COUNT(DISTINCT doc) FROM lob_sql", notClob);
    row("MIN of an NCLOB", "SELECT MIN(ndoc) FROM lob_sql",
        QStringLiteral("ORA-00932: inconsistent datatypes: expected - got NCLOB"));
    row("MAX of a BLOB", "SELECT MAX(bin) FROM lob_sql",
        QStringLiteral("ORA-00932: inconsistent datatypes: expected - got BLOB"));
    row("MAX OVER ()", "SELECT MAX(doc) OVER () FROM lob_sql", notClob);
    row("MIN OVER (PARTITION BY)", "SELECT MIN(doc) OVER (PARTITION BY id) FROM lob_sql", notClob);
    row("COUNT(DISTINCT) OVER ()", "SELECT COUNT(DISTINCT doc) OVER () FROM lob_sql", notClob);
    row("MAX KEEP", "SELECT MAX(doc) KEEP (DENSE_RANK FIRST ORDER BY id) FROM lob_sql", notClob);
    row("a KEEP ordered by a CLOB", "SELECT MAX(id) KEEP (DENSE_RANK LAST ORDER BY doc) FROM lob_sql",
        notClob);
    row("a window ordered by a CLOB", "SELECT ROW_NUMBER() OVER (ORDER BY doc) FROM lob_sql", notClob);
    row("a window partitioned by a CLOB", "SELECT COUNT(*) OVER (PARTITION BY doc) FROM lob_sql", notClob);
    row("COUNT is allowed", "SELECT COUNT(doc) + COUNT(ndoc) FROM lob_sql", QStringLiteral("3"));
    row("COUNT OVER () is allowed", "SELECT MAX(n) FROM (SELECT COUNT(doc) OVER () n FROM lob_sql)",
        QStringLiteral("2"));
    row("MAX of a CLOB made text is allowed", "SELECT MAX(TO_CHAR(SUBSTR(doc, 1, 3))) FROM lob_sql",
        QStringLiteral("sho"));
    row("UNION ALL is allowed",
        "SELECT COUNT(*) FROM (SELECT doc FROM lob_sql UNION ALL SELECT doc FROM lob_sql)",
        QStringLiteral("4"));
    row("LIKE is allowed", "SELECT id FROM lob_sql WHERE doc LIKE 'sh%'", QStringLiteral("1"));
    row("IS NULL is allowed", "SELECT COUNT(*) FROM lob_sql WHERE doc IS NULL", QStringLiteral("0"));
    row("TO_CHAR of a short CLOB", "SELECT TO_CHAR(doc) FROM lob_sql WHERE id = 1", QStringLiteral("short"));
    row("TO_CHAR of 8,000 characters", "SELECT TO_CHAR(doc) FROM lob_sql WHERE id = 2",
        QStringLiteral(
            "ORA-22835: Buffer too small for CLOB to CHAR or BLOB to RAW conversion (actual: 8000, "
            "maximum: 4000)"));
    row("TO_CHAR in PL/SQL takes 32,767 bytes",
        "DECLARE c CLOB; v VARCHAR2(32767); BEGIN SELECT doc INTO c FROM lob_sql WHERE id = 2; "
        "v := TO_CHAR(c); IF LENGTH(v) <> 8000 THEN RAISE NO_DATA_FOUND; END IF; END;",
        QString());
    const QString notKey =
        QStringLiteral("ORA-02329: column of datatype LOB cannot be unique or a primary key");
    row("a CLOB primary key", "CREATE TABLE lob_pk (doc CLOB PRIMARY KEY)", notKey);
    row("a CLOB unique key", "CREATE TABLE lob_uk (id NUMBER, doc CLOB, UNIQUE (id, doc))", notKey);
    row("a unique key added to a BLOB", "ALTER TABLE lob_sql ADD CONSTRAINT lob_sql_uk UNIQUE (bin)", notKey);
    row("an index on a CLOB", "CREATE INDEX lob_sql_ix ON lob_sql (id, doc)",
        QStringLiteral("ORA-02327: cannot create index on expression with datatype LOB"));
}

void TestEngineAudit2Answers::lobsInSql()
{
    QFETCH(QString, statement);
    QFETCH(QString, expected);
    if (outcome(*m_s, QStringLiteral("SELECT COUNT(*) FROM lob_sql")).startsWith(QLatin1String("ORA-")))
        enginetest::run(*m_s,
                        {QStringLiteral("CREATE TABLE lob_sql (id NUMBER, doc CLOB, bin BLOB, ndoc NCLOB)"),
                         QStringLiteral("INSERT INTO lob_sql VALUES (1, 'short', HEXTORAW('00'), 'n')"),
                         QStringLiteral("INSERT INTO lob_sql VALUES (2, TO_CLOB(RPAD('a', 4000, 'a')) || "
                                        "RPAD('b', 4000, 'b'), NULL, NULL)"),
                         QStringLiteral("COMMIT")});
    QString message;
    const QString got = outcome(*m_s, statement, &message);
    QCOMPARE(expected.contains(u':') ? message : got, expected);
}

void TestEngineAudit2Answers::usingJoins_data()
{
    addCaseColumns();
    addQuery("qualified in the select list", "SELECT a.id FROM ctas_src a JOIN ctas_src b USING (id)",
             "ORA-25154");
    addQuery("qualified in WHERE", "SELECT id FROM ctas_src a JOIN ctas_src b USING (id) WHERE b.id = 1",
             "ORA-25154");
    addQuery("qualified after a NATURAL join", "SELECT a.id FROM ctas_src a NATURAL JOIN ctas_src b",
             "ORA-25155");
    addQuery("unqualified", "SELECT id FROM ctas_src a JOIN ctas_src b USING (id)", "1");
    addQuery("another column qualified", "SELECT a.name FROM ctas_src a JOIN ctas_src b USING (id)", "a");
}

// A cycling sequence caches less than one cycle: CACHE < CEIL(MAXVALUE - MINVALUE) / ABS(INCREMENT).
void TestEngineAudit2Answers::cyclingSequences_data()
{
    addCaseColumns();
    addQuery("default cache over a short cycle", "CREATE SEQUENCE cs_1 MAXVALUE 3 CYCLE", "ORA-04013");
    addQuery("cache equal to the formula", "CREATE SEQUENCE cs_2 MAXVALUE 3 CYCLE CACHE 2", "ORA-04013");
    addQuery("cache within the cycle", "CREATE SEQUENCE cs_3 MAXVALUE 30 CYCLE CACHE 20", "");
    addQuery("a step shortens the cycle",
             "CREATE SEQUENCE cs_4 MINVALUE 1 MAXVALUE 100 INCREMENT BY 10 CYCLE CACHE 10", "ORA-04013");
    addQuery("descending", "CREATE SEQUENCE cs_5 INCREMENT BY -1 MINVALUE -5 MAXVALUE -1 CYCLE", "ORA-04013");
    addQuery("NOCACHE", "CREATE SEQUENCE cs_6 MAXVALUE 3 CYCLE NOCACHE", "");
    addQuery("without CYCLE", "CREATE SEQUENCE cs_7 MAXVALUE 3", "");
    QTest::newRow("ALTER to CYCLE") << QStringList{QStringLiteral("CREATE SEQUENCE cs_8 MAXVALUE 5")}
                                    << "ALTER SEQUENCE cs_8 CYCLE"
                                    << "ORA-04013" << QString() << QString();
}

// A database file a later release wrote (its catalog's format number above this release's)
// is refused with a clear error and left byte for byte as it was.
void TestEngineAudit2Answers::newerFormatIsRefused()
{
    const QString sid = QStringLiteral("NEWERFMT");
    engine::connect(enginetest::connectParams(sid, QStringLiteral("system"), QStringLiteral("manager")))
        ->execute(QStringLiteral("CREATE TABLE keep_me (a NUMBER)"));
    const QString path = enginetest::databaseFile(sid);
    {
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db,
                              "UPDATE \"q$meta\" SET value = '999' WHERE key = 'format'; "
                              "PRAGMA wal_checkpoint(TRUNCATE)",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(db);
    }
    auto digest = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                           : QByteArray();
    };
    const QByteArray before = digest();
    QVERIFY(!before.isEmpty());
    for (const char *user : {"system", "sys"}) {
        QString message;
        const int code = errorCode(
            [&] {
                engine::connect(
                    enginetest::connectParams(sid, QString::fromLatin1(user), QStringLiteral("manager")));
            },
            &message);
        QCOMPARE(code, 1122);
        QVERIFY2(message.contains(QLatin1String("later release")), qPrintable(message));
    }
    QCOMPARE(digest(), before);
}

// SYSDATE and the other clock functions are read once per statement: every row of a statement
// long enough to cross a second boundary sees one value.
void TestEngineAudit2Answers::clockOncePerStatement_data()
{
    QTest::addColumn<QString>("clock");
    QTest::newRow("SYSDATE") << "TO_CHAR(SYSDATE, 'YYYYMMDDHH24MISS')";
    QTest::newRow("SYSTIMESTAMP") << "TO_CHAR(SYSTIMESTAMP, 'YYYYMMDDHH24MISSFF6')";
    QTest::newRow("CURRENT_DATE") << "TO_CHAR(CURRENT_DATE, 'YYYYMMDDHH24MISS')";
    QTest::newRow("CURRENT_TIMESTAMP") << "TO_CHAR(CURRENT_TIMESTAMP, 'YYYYMMDDHH24MISSFF6')";
    QTest::newRow("LOCALTIMESTAMP") << "TO_CHAR(LOCALTIMESTAMP, 'YYYYMMDDHH24MISSFF6')";
}

void TestEngineAudit2Answers::clockOncePerStatement()
{
    QFETCH(QString, clock);
    const QString sql = QStringLiteral("SELECT COUNT(DISTINCT %1) FROM (SELECT LEVEL n FROM dual CONNECT BY "
                                       "LEVEL <= 100000)")
                            .arg(clock);
    QCOMPARE(outcome(*m_s, sql), QStringLiteral("1"));
}

QTEST_GUILESS_MAIN(TestEngineAudit2Answers)
// A user without dictionary privileges sees the ALL_ views of SYS, as ALL_OBJECTS lists them,
// with their text and columns, and none of the DBA_ ones.
void TestEngineAudit2Answers::sysViewsForAUser_data()
{
    addCaseColumns();
    addQuery("ALL_VIEWS lists SYS's ALL_ views",
             "SELECT COUNT(*) FROM all_views WHERE owner = 'SYS' AND view_name = 'ALL_TABLES'", "1");
    addQuery("and not its DBA_ views",
             "SELECT COUNT(*) FROM all_views WHERE owner = 'SYS' AND view_name = 'DBA_TABLES'", "0");
    addQuery(
        "as many as ALL_OBJECTS",
        "SELECT (SELECT COUNT(*) FROM all_objects WHERE owner = 'SYS' AND object_type = 'VIEW') - (SELECT "
        "COUNT(*) FROM all_views WHERE owner = 'SYS') FROM dual",
        "0");
    addQuery("with the query it is made of",
             "SELECT text_length || ':' || text FROM all_views WHERE owner = 'SYS' AND view_name = 'DUAL'",
             "21:SELECT 'X' AS \"DUMMY\"");
    addQuery(
        "its columns in order",
        "SELECT column_id || ':' || column_name || ':' || data_type || ':' || data_length || ':' || "
        "char_length "
        "FROM all_tab_columns WHERE owner = 'SYS' AND table_name = 'ALL_VIEWS' AND column_id IN (1, 3, 4) "
        "ORDER BY column_id",
        "1:OWNER:VARCHAR2:30:30/3:TEXT_LENGTH:NUMBER:22:0/4:TEXT:LONG:0:0");
    addQuery("no columns of a DBA_ view",
             "SELECT COUNT(*) FROM all_tab_columns WHERE owner = 'SYS' AND table_name = 'DBA_USERS'", "0");
    addQuery("nor SYS.OBJ$, which needs a dictionary privilege",
             "SELECT COUNT(*) FROM all_objects WHERE object_name = 'OBJ$'", "0");
}

// Every object DBA_OBJECTS lists is found in the view of its kind, SYS's own included: the
// dictionary views in DBA_VIEWS with their text and in DBA_TAB_COLUMNS with their columns.
// Run last, over what the other cases made.
void TestEngineAudit2Answers::dictionaryAgreesWithItself_data()
{
    QTest::addColumn<QString>("kinds");  // OBJECT_TYPE values, comma-separated
    QTest::addColumn<QString>("listed"); // OWNER.NAME of those objects in their own view
    QTest::addColumn<bool>("bothWays");  // and the view lists nothing DBA_OBJECTS does not

    auto row = [](const char *kinds, const char *listed, bool bothWays = false) {
        QTest::newRow(kinds) << QString::fromLatin1(kinds) << QString::fromLatin1(listed) << bothWays;
    };
    row("TABLE", "SELECT owner || '.' || table_name FROM dba_all_tables", true);
    row("VIEW", "SELECT owner || '.' || view_name FROM dba_views", true);
    row("TABLE,VIEW", "SELECT owner || '.' || table_name FROM dba_tab_columns");
    row("INDEX", "SELECT owner || '.' || index_name FROM dba_indexes");
    row("SEQUENCE", "SELECT sequence_owner || '.' || sequence_name FROM dba_sequences", true);
    row("SYNONYM", "SELECT owner || '.' || synonym_name FROM dba_synonyms", true);
    row("CLUSTER", "SELECT owner || '.' || cluster_name FROM dba_clusters", true);
    row("TYPE", "SELECT owner || '.' || type_name FROM dba_types", true);
    row("TRIGGER", "SELECT owner || '.' || trigger_name FROM dba_triggers", true);
    row("DATABASE LINK", "SELECT owner || '.' || db_link FROM dba_db_links", true);
    for (const char *code : {"PROCEDURE", "FUNCTION", "PACKAGE", "PACKAGE BODY", "TYPE BODY"})
        QTest::newRow(code) << QString::fromLatin1(code)
                            << QStringLiteral(
                                   "SELECT DISTINCT owner || '.' || name FROM dba_source WHERE type = '%1'")
                                   .arg(QString::fromLatin1(code))
                            << false;
}

void TestEngineAudit2Answers::dictionaryAgreesWithItself()
{
    QFETCH(QString, kinds);
    QFETCH(QString, listed);
    QFETCH(bool, bothWays);
    auto sys = engine::connect(enginetest::connectParams(QStringLiteral("AUDIT2"), QStringLiteral("system"),
                                                         QStringLiteral("manager")));
    // The kinds of this table cover every kind the database holds.
    static const QStringList covered{"TABLE",    "VIEW",    "INDEX",        "SEQUENCE",      "SYNONYM",
                                     "CLUSTER",  "TYPE",    "TRIGGER",      "DATABASE LINK", "PROCEDURE",
                                     "FUNCTION", "PACKAGE", "PACKAGE BODY", "TYPE BODY"};
    for (const QString &kind :
         enginetest::rows(*sys, QStringLiteral("SELECT DISTINCT object_type FROM dba_objects")))
        QVERIFY2(covered.contains(kind), qPrintable(kind));
    QStringList quoted;
    for (const QString &k : kinds.split(u','))
        quoted << u'\'' + k + u'\'';
    const QString objects =
        QStringLiteral("SELECT owner || '.' || object_name FROM dba_objects WHERE object_type IN (%1)")
            .arg(quoted.join(QStringLiteral(", ")));
    QCOMPARE(enginetest::rows(*sys, objects + QStringLiteral(" MINUS ") + listed), QStringList());
    if (bothWays)
        QCOMPARE(enginetest::rows(*sys, listed + QStringLiteral(" MINUS ") + objects), QStringList());
    // SYS's views are among them, each with its text.
    QCOMPARE(
        outcome(*sys, QStringLiteral("SELECT COUNT(*) FROM dba_views v, dba_objects o WHERE o.owner = "
                                     "'SYS' AND o.object_type = 'VIEW' AND v.owner = o.owner AND "
                                     "v.view_name = o.object_name AND v.text_length > 0")),
        outcome(*sys, QStringLiteral("SELECT COUNT(*) FROM dba_objects WHERE owner = 'SYS' AND object_type "
                                     "= 'VIEW'")));
}

#include "tst_engine_audit2_answers.moc"
