// Answers written from Oracle's documented behaviour where the engine used to differ: DECODE's
// comparison and result types, national and multibyte characters, what CREATE TABLE ... AS
// SELECT carries over, LOB lengths, clustered tables in the dictionary, object names in
// messages, circular views, statement-level time, newer database files, read-only
// transactions, mixed datatype families, the 4,000-byte VARCHAR2 limit, USING joins and
// cycling sequences.

#include "EngineTestSupport.h"
#include "TestHome.h"

#include "engine/Engine.h"
#include "engine/security/PasswordHash.h"

#include <QtTest>

using namespace engine;

namespace {

using enginetest::errorCode;

// A statement's outcome: a query's rows (cells joined by "|", NULL as empty text, rows by "/"),
// "" for any other statement that succeeds, or "ORA-nnnnn".
QString outcome(Session &s, const QString &sql, QString *message = nullptr)
{
    QString result;
    const int code = errorCode(
        [&] {
            const QString head = sql.trimmed().left(6).toUpper();
            if (head == QLatin1String("SELECT") || head.startsWith(QLatin1String("WITH")))
                result = enginetest::rows(s, sql).join(u'/');
            else
                s.execute(sql);
        },
        message);
    return code ? QStringLiteral("ORA-%1").arg(code, 5, 10, QLatin1Char('0')) : result;
}

void addCaseColumns()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("check");   // a query run afterwards ...
    QTest::addColumn<QString>("checked"); // ... and its rows
}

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
    QFETCH(QStringList, setup);
    QFETCH(QString, statement);
    QFETCH(QString, expected);
    QFETCH(QString, check);
    QFETCH(QString, checked);
    enginetest::run(*m_s, setup);
    QCOMPARE(outcome(*m_s, statement), expected);
    if (!check.isEmpty())
        QCOMPARE(outcome(*m_s, check), checked);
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
             "SELECT LENGTH(NCHR(12354)) || '/' || LENGTHB(NCHR(12354)) FROM dual", "1/3");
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

QTEST_GUILESS_MAIN(TestEngineAudit2Answers)
#include "tst_engine_audit2_answers.moc"
