// The translator against a real SQLite connection with the engine's functions: Oracle
// statements are parsed, translated and run, and their rows compared.

#include "engine/functions/Functions.h"
#include "engine/sql/Parser.h"
#include "engine/translate/Translator.h"

#include <QTest>

#include <sqlite3.h>

using namespace Qt::StringLiterals;
using namespace engine;

namespace {

ColumnInfo col(const QString &name, OraType type, int length = 0, int precision = -1, int scale = -1)
{
    ColumnInfo c;
    c.name = name;
    c.type = type;
    switch (type) {
    case OraType::Number:
        c.typeName = u"NUMBER"_s;
        c.dataLength = 22;
        break;
    case OraType::Date:
        c.typeName = u"DATE"_s;
        c.dataLength = 7;
        break;
    case OraType::Char:
        c.typeName = u"CHAR"_s;
        break;
    case OraType::Raw:
        c.typeName = u"RAW"_s;
        break;
    default:
        c.typeName = u"VARCHAR2"_s;
    }
    if (length > 0) {
        c.dataLength = length;
        if (type != OraType::Raw)
            c.charLength = length;
    }
    c.precision = precision;
    c.scale = scale;
    return c;
}

// The catalog of the tests: SCOTT's EMP and DEPT, a few typed tables, SYS.DUAL.
class FakeResolver : public Resolver
{
public:
    QHash<QString, TableRef> tables;
    QStringList denied; // visible without the privilege asked for

    Language language() const override { return Language::English; }
    QString currentSchema() const override { return u"SCOTT"_s; }
    QString currentUser() const override { return u"SCOTT"_s; }
    TableRef resolveTable(const QString &schema, const QString &name, Privilege needed, int offset) override
    {
        QString key = (schema.isEmpty() ? u"SCOTT"_s : schema) + u'.' + name;
        if (schema.isEmpty() && !tables.contains(key) && name == u"DUAL"_s)
            key = u"SYS.DUAL"_s;
        if (!tables.contains(key))
            throwOra(942, Language::English, {}, offset);
        if (needed != Privilege::Select && denied.contains(key))
            throwOra(1031, Language::English, {}, offset);
        return tables.value(key);
    }
    SequenceRef resolveSequence(const QString &schema, const QString &name, int offset) override
    {
        if (name != u"EMP_SEQ"_s || (!schema.isEmpty() && schema != u"SCOTT"_s))
            throwOra(2289, Language::English, {}, offset);
        return SequenceRef{u"SCOTT"_s, name, 900};
    }
};

void addTable(FakeResolver &r, const QString &owner, const QString &name, qint64 id,
              const QList<ColumnInfo> &columns, const QStringList &defaults = {})
{
    TableRef t;
    t.owner = owner;
    t.name = name;
    t.kind = u"TABLE"_s;
    t.objectId = id;
    t.storageName = u"T"_s + QString::number(id);
    t.columns = columns;
    t.columnDefaults = defaults;
    r.tables.insert(owner + u'.' + name, t);
}

qint64 g_sequence = 0;

void nextval(sqlite3_context *c, int, sqlite3_value **)
{
    sqlite3_result_int64(c, ++g_sequence);
}

// NEXTVAL as statements name it: (owner, name, statement, reference); the first reference of a
// row draws the value (the rows of these cases name reference 0 first).
void nextvalInRow(sqlite3_context *c, int, sqlite3_value **v)
{
    if (sqlite3_value_int(v[3]) == 0)
        ++g_sequence;
    sqlite3_result_int64(c, g_sequence);
}

void currval(sqlite3_context *c, int, sqlite3_value **)
{
    sqlite3_result_int64(c, g_sequence);
}

void userFn(sqlite3_context *c, int, sqlite3_value **)
{
    sqlite3_result_text(c, "SCOTT", -1, SQLITE_STATIC);
}

} // namespace

class TestTranslator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void queries_data();
    void queries();
    void outerJoinEqualsAnsi_data();
    void outerJoinEqualsAnsi();
    void binds();
    void columnsAndHeadings();
    void errors_data();
    void errors();
    void dml_data();
    void dml();
    void dmlErrors_data();
    void dmlErrors();
    void merge();
    void tableExpressions();
    void plans();
    void anyInput();
    void longAndDeep();
    void typicalQueryTranslatesRepeatably();

private:
    void exec(const QString &sql);
    // Runs an Oracle statement; rows as "a|b;c|d", NULL as "~".
    QString run(const QString &oracle, const QVariantList &binds = {}, Translation *translation = nullptr);
    Translation tr(const QString &oracle);

    sqlite3 *m_db = nullptr;
    FunctionContext m_context;
    FakeResolver m_resolver;
};

void TestTranslator::exec(const QString &sql)
{
    char *error = nullptr;
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error);
        sqlite3_free(error);
        QFAIL(qPrintable(message + u"\n"_s + sql));
    }
}

Translation TestTranslator::tr(const QString &oracle)
{
    const ast::StatementPtr s = parseStatement(oracle);
    return translate(*s, m_resolver);
}

QString TestTranslator::run(const QString &oracle, const QVariantList &binds, Translation *translation)
{
    const Translation t = tr(oracle);
    if (qEnvironmentVariableIsSet("TRACE_SQL"))
        qInfo("%s", qPrintable(t.sql));
    if (translation)
        *translation = t;
    QStringList all{t.sql};
    all += t.extraSql;
    QStringList rows;
    for (const QString &sql : all) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(
                QString(QString::fromUtf8(sqlite3_errmsg(m_db)) + u"\n"_s + sql).toStdString());
        for (int i = 0; i < binds.size(); ++i) {
            const QVariant &v = binds[i];
            if (v.isNull())
                sqlite3_bind_null(stmt, i + 1);
            else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
                sqlite3_bind_int64(stmt, i + 1, v.toLongLong());
            else
                sqlite3_bind_text(stmt, i + 1, v.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
        }
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            QStringList cells;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                if (sqlite3_column_type(stmt, c) == SQLITE_NULL)
                    cells << u"~"_s;
                else if (sqlite3_column_type(stmt, c) == SQLITE_BLOB)
                    cells << QString::fromLatin1(
                        QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, c)),
                                   sqlite3_column_bytes(stmt, c))
                            .toHex());
                else
                    cells << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)));
            }
            rows << cells.join(u'|');
        }
        const QString error = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE)
            throw std::runtime_error(QString(error + u"\n"_s + sql).toStdString());
    }
    return rows.join(u';');
}

void TestTranslator::initTestCase()
{
    QCOMPARE(sqlite3_open(":memory:", &m_db), SQLITE_OK);
    m_context.nlsDateFormat = u"YYYY/MM/DD HH24:MI:SS"_s;
    registerOracleFunctions(m_db, &m_context);
    sqlite3_create_function(m_db, "ora_nextval", 2, SQLITE_UTF8, nullptr, nextval, nullptr, nullptr);
    sqlite3_create_function(m_db, "ora_nextval", 4, SQLITE_UTF8, nullptr, nextvalInRow, nullptr, nullptr);
    sqlite3_create_function(m_db, "ora_currval", 2, SQLITE_UTF8, nullptr, currval, nullptr, nullptr);
    sqlite3_create_function(m_db, "ora_user", 0, SQLITE_UTF8, nullptr, userFn, nullptr, nullptr);

    using T = OraType;
    addTable(m_resolver, u"SYS"_s, u"DUAL"_s, 100, {col(u"DUMMY"_s, T::Varchar2, 1)});
    addTable(m_resolver, u"SCOTT"_s, u"EMP"_s, 101,
             {col(u"EMPNO"_s, T::Number, 0, 4, 0), col(u"ENAME"_s, T::Varchar2, 10),
              col(u"JOB"_s, T::Varchar2, 9), col(u"MGR"_s, T::Number, 0, 4, 0), col(u"HIREDATE"_s, T::Date),
              col(u"SAL"_s, T::Number, 0, 7, 2), col(u"COMM"_s, T::Number, 0, 7, 2),
              col(u"DEPTNO"_s, T::Number, 0, 2, 0)});
    addTable(m_resolver, u"SCOTT"_s, u"DEPT"_s, 102,
             {col(u"DEPTNO"_s, T::Number, 0, 2, 0), col(u"DNAME"_s, T::Varchar2, 14),
              col(u"LOC"_s, T::Varchar2, 13)});
    addTable(m_resolver, u"SCOTT"_s, u"ITEMS"_s, 103,
             {col(u"ID"_s, T::Number, 0, 6, 0), col(u"CODE"_s, T::Char, 5), col(u"NAME"_s, T::Varchar2, 8),
              col(u"PRICE"_s, T::Number, 0, 5, 2), col(u"BIG"_s, T::Number), col(u"MADE"_s, T::Date),
              col(u"TAG"_s, T::Raw, 4), col(u"QTY"_s, T::Number, 0, 3, 0)},
             {QString(), QString(), QString(), QString(), QString(), u"ora_sysdate()"_s, QString(), u"7"_s});
    addTable(m_resolver, u"HR"_s, u"EMP"_s, 104,
             {col(u"EMPNO"_s, T::Number, 0, 4, 0), col(u"Mixed Case"_s, T::Varchar2, 5)});
    m_resolver.denied << u"HR.EMP"_s;

    exec(u"CREATE TABLE T100 (DUMMY); INSERT INTO T100 VALUES ('X');"
         "CREATE TABLE T101 (EMPNO, ENAME, JOB, MGR, HIREDATE, SAL, COMM, DEPTNO);"
         "CREATE UNIQUE INDEX I101 ON T101 (EMPNO); CREATE INDEX I102 ON T101 (DEPTNO);"
         "CREATE TABLE T102 (DEPTNO, DNAME, LOC); CREATE UNIQUE INDEX I103 ON T102 (DEPTNO);"
         "CREATE TABLE T103 (ID, CODE, NAME, PRICE, BIG, MADE, TAG, QTY);"
         "CREATE TABLE T104 (EMPNO, \"Mixed Case\"); INSERT INTO T104 VALUES (1, 'x');"
         "INSERT INTO T102 VALUES (10,'ACCOUNTING','NEW "
         "YORK'),(20,'RESEARCH','DALLAS'),(30,'SALES','CHICAGO'),"
         "(40,'OPERATIONS','BOSTON');"
         "INSERT INTO T101 VALUES"
         "(7369,'SMITH','CLERK',7902,'1980-12-17 00:00:00',800,NULL,20),"
         "(7499,'ALLEN','SALESMAN',7698,'1981-02-20 00:00:00',1600,300,30),"
         "(7521,'WARD','SALESMAN',7698,'1981-02-22 00:00:00',1250,500,30),"
         "(7566,'JONES','MANAGER',7839,'1981-04-02 00:00:00',2975,NULL,20),"
         "(7654,'MARTIN','SALESMAN',7698,'1981-09-28 00:00:00',1250,1400,30),"
         "(7698,'BLAKE','MANAGER',7839,'1981-05-01 00:00:00',2850,NULL,30),"
         "(7782,'CLARK','MANAGER',7839,'1981-06-09 00:00:00',2450,NULL,10),"
         "(7788,'SCOTT','ANALYST',7566,'1987-04-19 00:00:00',3000,NULL,20),"
         "(7839,'KING','PRESIDENT',NULL,'1981-11-17 00:00:00',5000,NULL,10),"
         "(7844,'TURNER','SALESMAN',7698,'1981-09-08 00:00:00',1500,0,30),"
         "(7876,'ADAMS','CLERK',7788,'1987-05-23 00:00:00',1100,NULL,20),"
         "(7900,'JAMES','CLERK',7698,'1981-12-03 00:00:00',950,NULL,30),"
         "(7902,'FORD','ANALYST',7566,'1981-12-03 00:00:00',3000,NULL,20),"
         "(7934,'MILLER','CLERK',7782,'1982-01-23 00:00:00',1300,NULL,10);"
         "INSERT INTO T103 VALUES (1,'AB   ','ab',1.5,NULL,'2020-02-29 10:00:00',x'0a0b',1),"
         "(2,'ABC  ','abc',NULL,NULL,NULL,NULL,2)"_s);
}

void TestTranslator::cleanupTestCase()
{
    sqlite3_close(m_db);
}

void TestTranslator::queries_data()
{
    QTest::addColumn<QString>("oracle");
    QTest::addColumn<QString>("rows");
    // '' is NULL everywhere
    QTest::newRow("empty string is null")
        << u"SELECT COUNT(*) FROM emp WHERE comm = '' OR '' IS NOT NULL"_s << u"0"_s;
    QTest::newRow("nvl of empty string") << u"SELECT NVL('', 'x'), NVL2('', 1, 2) FROM dual"_s << u"x|2"_s;
    QTest::newRow("concat with null") << u"SELECT 'a' || NULL || 'b' || 3 FROM dual"_s << u"ab3"_s;
    // DATE against text in the session's format
    QTest::newRow("date vs text") << u"SELECT COUNT(*) FROM emp WHERE hiredate >= '1987/01/01 00:00:00'"_s
                                  << u"2"_s;
    QTest::newRow("date literal")
        << u"SELECT ename FROM emp WHERE hiredate = DATE '1981-12-03' ORDER BY empno"_s << u"JAMES;FORD"_s;
    QTest::newRow("date arithmetic")
        << u"SELECT TO_CHAR(hiredate + 1, 'YYYY-MM-DD'), hiredate - DATE '1980-12-01', TO_CHAR(hiredate - 17, 'DD') FROM emp WHERE empno = 7369"_s
        << u"1980-12-18|16|30"_s;
    QTest::newRow("to_char of date and number")
        << u"SELECT TO_CHAR(hiredate), TO_CHAR(sal, '9,999.99'), TO_CHAR(sal) FROM emp WHERE empno = 7566"_s
        << u"1981/04/02 00:00:00| 2,975.00|2975"_s;
    // exact decimals
    QTest::newRow("decimal sum") << u"SELECT COUNT(*) FROM dual WHERE 0.1 + 0.2 = 0.3"_s << u"1"_s;
    QTest::newRow("decimal text") << u"SELECT TO_CHAR(0.1 + 0.2), 1.5 * 3, 7/2, -5 + 2, 10 - 0.01 FROM dual"_s
                                  << u".3|4.5|3.5|-3|9.99"_s;
    QTest::newRow("number vs text") << u"SELECT ename FROM emp WHERE empno = '7839'"_s << u"KING"_s;
    QTest::newRow("sum avg") << u"SELECT SUM(sal), AVG(comm), MIN(ename), MAX(hiredate) FROM emp"_s
                             << u"29025|550|ADAMS|1987-05-23 00:00:00"_s;
    // ROWNUM: numbered before sorting and grouping
    QTest::newRow("rownum before order by")
        << u"SELECT ename FROM emp WHERE ROWNUM <= 3 ORDER BY ename"_s << u"ALLEN;SMITH;WARD"_s;
    QTest::newRow("rownum before count")
        << u"SELECT COUNT(*) FROM emp WHERE ROWNUM < 5 AND deptno = 30"_s << u"4"_s;
    QTest::newRow("rownum = 1") << u"SELECT ename FROM emp WHERE 1 = ROWNUM"_s << u"SMITH"_s;
    QTest::newRow("rownum = 2") << u"SELECT ename FROM emp WHERE ROWNUM = 2"_s << u""_s;
    QTest::newRow("rownum in select list")
        << u"SELECT ROWNUM, ename FROM emp WHERE deptno = 10"_s << u"1|CLARK;2|KING;3|MILLER"_s;
    QTest::newRow("rownum numbered before sorting")
        << u"SELECT ROWNUM, ename FROM emp WHERE deptno = 10 ORDER BY ename DESC"_s
        << u"3|MILLER;2|KING;1|CLARK"_s;
    QTest::newRow("rownum with grouping")
        << u"SELECT job, COUNT(*) FROM emp WHERE ROWNUM <= 4 GROUP BY job ORDER BY 1"_s
        << u"CLERK|1;MANAGER|1;SALESMAN|2"_s;
    QTest::newRow("rownum over a sorted view")
        << u"SELECT ROWNUM, ename FROM (SELECT ename FROM emp WHERE deptno = 10 ORDER BY ename DESC)"_s
        << u"1|MILLER;2|KING;3|CLARK"_s;
    QTest::newRow("top-n")
        << u"SELECT * FROM (SELECT ename FROM emp ORDER BY sal DESC, ename) WHERE ROWNUM <= 3"_s
        << u"KING;FORD;SCOTT"_s;
    QTest::newRow("pagination")
        << u"SELECT ename FROM (SELECT a.*, ROWNUM rn FROM (SELECT ename FROM emp ORDER BY empno) a WHERE ROWNUM <= 4) WHERE rn > 2"_s
        << u"WARD;JONES"_s;
    // compound queries
    QTest::newRow("minus") << u"SELECT deptno FROM dept MINUS SELECT deptno FROM emp"_s << u"40"_s;
    QTest::newRow("intersect order")
        << u"SELECT deptno FROM dept INTERSECT SELECT deptno FROM emp ORDER BY 1 DESC"_s << u"30;20;10"_s;
    QTest::newRow("union all with null")
        << u"SELECT dname FROM dept WHERE deptno = 10 UNION ALL SELECT NULL FROM dual"_s << u"ACCOUNTING;~"_s;
    QTest::newRow("union order by name") << u"SELECT job x FROM emp UNION SELECT 'AAA' FROM dual ORDER BY x"_s
                                         << u"AAA;ANALYST;CLERK;MANAGER;PRESIDENT;SALESMAN"_s;
    // DECODE matches NULL to NULL
    QTest::newRow("decode null")
        << u"SELECT ename, DECODE(comm, NULL, 'none', 0, 'zero', 'some') FROM emp WHERE deptno = 30 ORDER BY empno"_s
        << u"ALLEN|some;WARD|some;MARTIN|some;BLAKE|none;TURNER|zero;JAMES|none"_s;
    QTest::newRow("decode number result")
        << u"SELECT DECODE(deptno, 10, 1, 20, '2', NULL) + 1 FROM dept ORDER BY deptno"_s << u"2;3;~;~"_s;
    // ORDER BY position and alias; NULLs last ascending, first descending
    QTest::newRow("order by alias nulls last")
        << u"SELECT ename, comm c FROM emp WHERE deptno = 30 ORDER BY c, ename"_s
        << u"TURNER|0;ALLEN|300;WARD|500;MARTIN|1400;BLAKE|~;JAMES|~"_s;
    QTest::newRow("order by position desc nulls first")
        << u"SELECT ename, comm FROM emp WHERE deptno = 30 ORDER BY 2 DESC, 1"_s
        << u"BLAKE|~;JAMES|~;MARTIN|1400;WARD|500;ALLEN|300;TURNER|0"_s;
    QTest::newRow("order by explicit nulls")
        << u"SELECT comm FROM emp WHERE deptno = 30 AND ename < 'C' ORDER BY comm NULLS FIRST"_s
        << u"~;300"_s;
    QTest::newRow("alias wins over column")
        << u"SELECT ename, -sal sal FROM emp WHERE deptno = 10 ORDER BY sal"_s
        << u"KING|-5000;CLARK|-2450;MILLER|-1300"_s;
    // grouping
    QTest::newRow("group having")
        << u"SELECT deptno, COUNT(*), SUM(sal) FROM emp GROUP BY deptno HAVING COUNT(*) > 3 ORDER BY deptno"_s
        << u"20|5|10875;30|6|9400"_s;
    QTest::newRow("group expression")
        << u"SELECT TO_CHAR(hiredate, 'YYYY') y, COUNT(*) FROM emp GROUP BY TO_CHAR(hiredate, 'YYYY') ORDER BY 1"_s
        << u"1980|1;1981|10;1982|1;1987|2"_s;
    QTest::newRow("group order by alias")
        << u"SELECT deptno d, COUNT(*) n FROM emp GROUP BY deptno ORDER BY n DESC, d"_s
        << u"30|6;20|5;10|3"_s;
    QTest::newRow("order by inexact averages")
        << u"SELECT deptno, AVG(sal) a FROM emp GROUP BY deptno ORDER BY a"_s
        << u"30|1566.666666666666666666666666666666666667;20|2175;10|2916.666666666666666666666666666666666667"_s;
    QTest::newRow("compound order by inexact")
        << u"SELECT 1/3 FROM dual UNION SELECT 1 FROM dual ORDER BY 1 DESC"_s
        << u"1;0.3333333333333333333333333333333333333333"_s;
    QTest::newRow("group by constant") << u"SELECT COUNT(*) FROM emp GROUP BY 1"_s << u"14"_s;
    QTest::newRow("distinct") << u"SELECT DISTINCT deptno FROM emp ORDER BY deptno"_s << u"10;20;30"_s;
    // joins and subqueries
    QTest::newRow("ansi using")
        << u"SELECT deptno, ename FROM emp JOIN dept USING (deptno) WHERE loc = 'NEW YORK' ORDER BY ename"_s
        << u"10|CLARK;10|KING;10|MILLER"_s;
    QTest::newRow("natural join count") << u"SELECT COUNT(*) FROM emp NATURAL JOIN dept"_s << u"14"_s;
    QTest::newRow("left join count")
        << u"SELECT d.dname, COUNT(e.empno) FROM dept d LEFT JOIN emp e ON e.deptno = d.deptno GROUP BY d.dname ORDER BY 1"_s
        << u"ACCOUNTING|3;OPERATIONS|0;RESEARCH|5;SALES|6"_s;
    QTest::newRow("right and full joins")
        << u"SELECT (SELECT COUNT(*) FROM emp e RIGHT JOIN dept d ON e.deptno = d.deptno), (SELECT COUNT(*) FROM emp e FULL JOIN dept d USING (deptno) WHERE deptno > 20) FROM dual"_s
        << u"15|7"_s;
    QTest::newRow("outer mark on a single table")
        << u"SELECT COUNT(*) FROM emp e WHERE e.deptno(+) = 10"_s << u"3"_s;
    QTest::newRow("correlated")
        << u"SELECT ename FROM emp e WHERE sal > (SELECT AVG(sal) FROM emp WHERE deptno = e.deptno) AND deptno = 30 ORDER BY 1"_s
        << u"ALLEN;BLAKE"_s;
    QTest::newRow("exists")
        << u"SELECT dname FROM dept d WHERE NOT EXISTS (SELECT 1 FROM emp WHERE emp.deptno = d.deptno)"_s
        << u"OPERATIONS"_s;
    QTest::newRow("in subquery text vs number")
        << u"SELECT COUNT(*) FROM emp WHERE deptno IN (SELECT TO_CHAR(deptno) FROM dept WHERE loc = 'DALLAS')"_s
        << u"5"_s;
    QTest::newRow("not in with null")
        << u"SELECT COUNT(*) FROM emp WHERE empno NOT IN (SELECT mgr FROM emp)"_s << u"0"_s;
    QTest::newRow("tuple in")
        << u"SELECT ename FROM emp WHERE (deptno, job) IN ((10, 'CLERK'), (20, 'ANALYST')) ORDER BY 1"_s
        << u"FORD;MILLER;SCOTT"_s;
    QTest::newRow("tuple in subquery")
        << u"SELECT COUNT(*) FROM emp WHERE (deptno, sal) IN (SELECT deptno, MAX(sal) FROM emp GROUP BY deptno)"_s
        << u"4"_s;
    QTest::newRow("all") << u"SELECT ename FROM emp WHERE sal >= ALL (SELECT sal FROM emp)"_s << u"KING"_s;
    QTest::newRow("any") << u"SELECT COUNT(*) FROM emp WHERE sal < ANY (1000, 1200)"_s << u"3"_s;
    QTest::newRow("with")
        << u"WITH d AS (SELECT deptno, COUNT(*) n FROM emp GROUP BY deptno) SELECT dname, n FROM dept, d WHERE dept.deptno = d.deptno AND n = 3"_s
        << u"ACCOUNTING|3"_s;
    QTest::newRow("scalar subquery")
        << u"SELECT (SELECT dname FROM dept WHERE deptno = e.deptno) FROM emp e WHERE empno = 7839"_s
        << u"ACCOUNTING"_s;
    QTest::newRow("star expansion") << u"SELECT d.*, 1 FROM dept d WHERE deptno = 40"_s
                                    << u"40|OPERATIONS|BOSTON|1"_s;
    QTest::newRow("schema qualified")
        << u"SELECT scott.emp.ename FROM scott.emp WHERE scott.emp.empno = 7839"_s << u"KING"_s;
    QTest::newRow("quoted column") << u"SELECT \"Mixed Case\" FROM hr.emp"_s << u"x"_s;
    // CHAR columns compare blank-padded with literals
    QTest::newRow("char padded") << u"SELECT id FROM items WHERE code = 'AB' OR code = 'ABC  '"_s << u"1;2"_s;
    QTest::newRow("char in list") << u"SELECT COUNT(*) FROM items WHERE code IN ('AB', 'X')"_s << u"1"_s;
    // A long OR chain's runs of equalities on one column are read as IN lists (SQLite looks each
    // distinct constant up among the others): the same rows, conversions and blank padding as
    // the terms one by one, also past an IN list's thousand values and between other terms.
    const auto chain = [](const QString &column, int terms, const QString &quote, int breakEvery,
                          const QStringList &last) {
        QStringList parts;
        for (int i = 0; i < terms; ++i) {
            parts << column + u" = "_s + quote + QString::number(i) + quote;
            if (breakEvery > 0 && i % breakEvery == 0)
                parts << u"deptno = 10"_s;
        }
        return (parts + last).join(u" OR "_s);
    };
    QTest::newRow("a long OR chain of numbers")
        << u"SELECT COUNT(*) FROM emp WHERE "_s +
               chain(u"empno"_s, 100, {}, 0, {u"empno = 7839"_s, u"empno = 7369"_s})
        << u"2"_s;
    QTest::newRow("a long OR chain of texts on a number column")
        << u"SELECT ename FROM emp WHERE "_s + chain(u"empno"_s, 100, u"'"_s, 0, {u"empno = '7839'"_s})
        << u"KING"_s;
    QTest::newRow("a long OR chain on a CHAR column")
        << u"SELECT id FROM items WHERE "_s +
               chain(u"code"_s, 100, u"'"_s, 0, {u"code = 'AB'"_s, u"code = 'ABC  '"_s}) + u" ORDER BY 1"_s
        << u"1;2"_s;
    QTest::newRow("a long OR chain broken by other terms")
        << u"SELECT COUNT(*) FROM emp WHERE "_s + chain(u"empno"_s, 100, {}, 10, {u"empno = 7369"_s})
        << u"4"_s;
    QTest::newRow("a long OR chain past a thousand")
        << u"SELECT ename FROM emp WHERE "_s + chain(u"empno"_s, 2500, {}, 0, {u"empno = 7902"_s})
        << u"FORD"_s;
    QTest::newRow("text in numbers")
        << u"SELECT COUNT(*) FROM items WHERE '01' IN (id, 5) AND name NOT IN ('x', NULL)"_s << u"0"_s;
    QTest::newRow("text column in numbers")
        << u"SELECT COUNT(*) FROM dual WHERE '010' IN (10, 11) AND '2' NOT IN (1, 3)"_s << u"1"_s;
    QTest::newRow("varchar not padded") << u"SELECT COUNT(*) FROM items WHERE name = 'ab '"_s << u"0"_s;
    QTest::newRow("like is case sensitive")
        << u"SELECT COUNT(*) FROM emp WHERE ename LIKE 's%' OR ename NOT LIKE '%'"_s << u"0"_s;
    QTest::newRow("like wildcards and escape")
        << u"SELECT ename FROM emp WHERE ename LIKE '_A%' AND ename NOT LIKE '%D' AND 'a_b*[c' LIKE 'a\\_b*[_' ESCAPE '\\' ORDER BY 1"_s
        << u"JAMES;MARTIN"_s;
    QTest::newRow("like on a number") << u"SELECT COUNT(*) FROM emp WHERE empno LIKE '78%'"_s << u"3"_s;
    // functions
    QTest::newRow("string functions")
        << u"SELECT UPPER('ab'), LOWER('AB'), INITCAP('ab cd'), SUBSTR('abcdef', 2, 3), INSTR('abcabc', 'c', 1, 2), LENGTH('abc'), LPAD('7', 3, '0'), RPAD('a', 3, '*'), REPLACE('aXa', 'X'), TRANSLATE('abc', 'ab', 'xy') FROM dual"_s
        << u"AB|ab|Ab Cd|bcd|6|3|007|a**|aa|xyc"_s;
    QTest::newRow("trim forms")
        << u"SELECT TRIM('  a  ') || '|', TRIM(LEADING 'x' FROM 'xxax'), TRIM(TRAILING FROM 'a  ') || '|', LTRIM('xya', 'xy'), RTRIM('ayy', 'y') FROM dual"_s
        << u"a||ax|a||a|a"_s;
    QTest::newRow("numeric functions")
        << u"SELECT ROUND(2.567, 2), TRUNC(2.567, 1), MOD(7, 3), ABS(-2), SIGN(-3), CEIL(1.2), FLOOR(-1.2), POWER(2, 10), SQRT(16) FROM dual"_s
        << u"2.57|2.5|1|2|-1|2|-2|1024|4"_s;
    QTest::newRow("date functions")
        << u"SELECT TO_CHAR(ADD_MONTHS(DATE '2020-01-31', 1), 'YYYY-MM-DD'), MONTHS_BETWEEN(DATE '2020-03-01', DATE '2020-01-01'), TO_CHAR(LAST_DAY(DATE '2021-02-03'), 'DD'), TO_CHAR(TRUNC(made), 'HH24'), TO_CHAR(ROUND(made, 'YYYY'), 'YYYY') FROM items WHERE id = 1"_s
        << u"2020-02-29|2|28|00|2020"_s;
    QTest::newRow("coalesce greatest")
        << u"SELECT COALESCE(NULL, comm, 5), GREATEST(1, 3, 2), LEAST('b', 'a'), GREATEST(1, NULL) FROM emp WHERE empno = 7369"_s
        << u"5|3|a|~"_s;
    QTest::newRow("greatest by value")
        << u"SELECT GREATEST(1/3, 1, 0.5), LEAST(2/3, 1), GREATEST(1/3, NULL) FROM dual"_s
        << u"1|0.6666666666666666666666666666666666666667|~"_s;
    QTest::newRow("case")
        << u"SELECT CASE deptno WHEN 10 THEN 'A' WHEN 20 THEN 'B' ELSE 'C' END, CASE WHEN sal > 2000 THEN 1 END FROM emp WHERE empno IN (7369, 7839) ORDER BY empno"_s
        << u"B|~;A|1"_s;
    QTest::newRow("to_number to_date")
        << u"SELECT TO_NUMBER('12.50') + 1, TO_CHAR(TO_DATE('03-2021', 'MM-YYYY'), 'YYYY-MM-DD') FROM dual"_s
        << u"13.5|2021-03-01"_s;
    QTest::newRow("raw") << u"SELECT RAWTOHEX(tag), HEXTORAW('FF') FROM items WHERE id = 1"_s << u"0A0B|ff"_s;
    QTest::newRow("chr ascii") << u"SELECT CHR(65) || ASCII('a') FROM dual"_s << u"A97"_s;
    QTest::newRow("rank")
        << u"SELECT ename, RANK() OVER (ORDER BY sal DESC), ROW_NUMBER() OVER (PARTITION BY deptno ORDER BY ename) FROM emp WHERE deptno = 20 ORDER BY 2, 1"_s
        << u"FORD|1|2;SCOTT|1|4;JONES|3|3;ADAMS|4|1;SMITH|5|5"_s;
    QTest::newRow("sum over")
        << u"SELECT ename, SUM(sal) OVER (PARTITION BY deptno), DENSE_RANK() OVER (ORDER BY deptno) FROM emp WHERE deptno = 10 ORDER BY 1"_s
        << u"CLARK|8750|1;KING|8750|1;MILLER|8750|1"_s;
    QTest::newRow("user") << u"SELECT USER FROM dual"_s << u"SCOTT"_s;
    QTest::newRow("cast")
        << u"SELECT CAST('12.345' AS NUMBER(5,2)), CAST(5 AS VARCHAR2(3)) || 'x' FROM dual"_s
        << u"12.35|5x"_s;
    QTest::newRow("rowid round trip")
        << u"SELECT ename FROM emp WHERE ROWID = (SELECT ROWID FROM emp WHERE empno = 7900)"_s << u"JAMES"_s;
    QTest::newRow("sequence") << u"SELECT emp_seq.NEXTVAL, scott.emp_seq.CURRVAL FROM dual"_s << u"1|1"_s;
    QTest::newRow("big numbers compare exactly")
        << u"SELECT COUNT(*) FROM dual WHERE 12345678901234567890.5 > 12345678901234567890.4"_s << u"1"_s;
}

void TestTranslator::queries()
{
    QFETCH(QString, oracle);
    QFETCH(QString, rows);
    g_sequence = 0;
    try {
        QCOMPARE(run(oracle), rows);
    } catch (const OraException &e) {
        QFAIL(e.what());
    } catch (const std::runtime_error &e) {
        QFAIL(e.what());
    }
}

void TestTranslator::outerJoinEqualsAnsi_data()
{
    QTest::addColumn<QString>("oldStyle");
    QTest::addColumn<QString>("ansi");
    QTest::newRow("departments without employees")
        << u"SELECT d.dname, e.ename FROM emp e, dept d WHERE e.deptno(+) = d.deptno ORDER BY 1, 2"_s
        << u"SELECT d.dname, e.ename FROM dept d LEFT JOIN emp e ON e.deptno = d.deptno ORDER BY 1, 2"_s;
    QTest::newRow("filter on the outer table belongs to the join")
        << u"SELECT d.deptno, e.ename FROM dept d, emp e WHERE d.deptno = e.deptno(+) AND e.job(+) = 'ANALYST' ORDER BY 1, 2"_s
        << u"SELECT d.deptno, e.ename FROM dept d LEFT OUTER JOIN emp e ON d.deptno = e.deptno AND e.job = 'ANALYST' ORDER BY 1, 2"_s;
    QTest::newRow("where filter stays after the join")
        << u"SELECT d.deptno, e.ename FROM dept d, emp e WHERE d.deptno = e.deptno(+) AND e.job = 'ANALYST' ORDER BY 1, 2"_s
        << u"SELECT d.deptno, e.ename FROM dept d LEFT JOIN emp e ON d.deptno = e.deptno WHERE e.job = 'ANALYST' ORDER BY 1, 2"_s;
    QTest::newRow("chain of outer joins")
        << u"SELECT e.ename, m.ename, d.dname FROM emp e, emp m, dept d WHERE e.mgr = m.empno(+) AND m.deptno = d.deptno(+) ORDER BY 1"_s
        << u"SELECT e.ename, m.ename, d.dname FROM emp e LEFT JOIN emp m ON e.mgr = m.empno LEFT JOIN dept d ON m.deptno = d.deptno ORDER BY 1"_s;
    QTest::newRow("outer table listed first")
        << u"SELECT COUNT(*) FROM emp e, dept d WHERE d.deptno = e.deptno(+) AND d.loc(+) IS NOT NULL"_s
        << u"SELECT COUNT(*) FROM dept d LEFT JOIN emp e ON d.deptno = e.deptno"_s;
}

void TestTranslator::outerJoinEqualsAnsi()
{
    QFETCH(QString, oldStyle);
    QFETCH(QString, ansi);
    try {
        const QString expected = run(ansi);
        QVERIFY(!expected.isEmpty());
        QCOMPARE(run(oldStyle), expected);
    } catch (const OraException &e) {
        QFAIL(e.what());
    } catch (const std::runtime_error &e) {
        QFAIL(e.what());
    }
}

void TestTranslator::binds()
{
    Translation t;
    // the same name is the same parameter; a bind compared with a NUMBER or DATE converts
    QCOMPARE(
        run(u"SELECT ename FROM emp WHERE deptno = :d AND sal > :s AND (job = :j OR :j IS NULL) ORDER BY 1"_s,
            {u"10"_s, u"1500.5"_s, u"MANAGER"_s}, &t),
        u"CLARK"_s);
    QCOMPARE(t.parameterNames, (QStringList{u"D"_s, u"S"_s, u"J"_s}));
    QCOMPARE(run(u"SELECT COUNT(*) FROM emp WHERE hiredate < :1"_s, {u"1981/01/01 00:00:00"_s}), u"1"_s);
    QCOMPARE(run(u"SELECT COUNT(*) FROM emp WHERE hiredate < :1"_s, {u"1981-01-01 00:00:00"_s}), u"1"_s);
    QCOMPARE(run(u"SELECT ename FROM emp WHERE ROWNUM <= :n"_s, {2}), u"SMITH;ALLEN"_s);
    QCOMPARE(run(u"SELECT ename FROM emp WHERE ROWID = :r"_s,
                 {run(u"SELECT ROWID FROM emp WHERE empno = 7788"_s)}),
             u"SCOTT"_s);
}

void TestTranslator::columnsAndHeadings()
{
    const Translation t =
        tr(u"SELECT e.ename, sal * 2, count(*) OVER (), hiredate h, 'x y', e.ROWID, \"Mixed Case\", d.* "
           u"FROM emp e, hr.emp x, dept d WHERE e.deptno = d.deptno FOR UPDATE"_s);
    QStringList names;
    for (const ColumnInfo &c : t.columns)
        names << c.name;
    QCOMPARE(names, (QStringList{u"ENAME"_s, u"SAL*2"_s, u"COUNT(*)OVER()"_s, u"H"_s, u"'x y'"_s, u"ROWID"_s,
                                 u"Mixed Case"_s, u"DEPTNO"_s, u"DNAME"_s, u"LOC"_s}));
    QCOMPARE(t.columns[0].type, OraType::Varchar2);
    QCOMPARE(t.columns[0].dataLength, 10);
    QCOMPARE(t.columns[1].type, OraType::Number);
    QCOMPARE(t.columns[1].precision, -1);
    QCOMPARE(t.columns[1].scale, -1);
    QCOMPARE(t.columns[3].type, OraType::Date);
    QCOMPARE(t.columns[3].dataLength, 7);
    QCOMPARE(t.columns[4].type, OraType::Char);
    QCOMPARE(t.columns[4].dataLength, 3);
    QCOMPARE(t.columns[5].type, OraType::RowId);
    QCOMPARE(t.columns[7].precision, 2);
    QVERIFY(t.isQuery);
    QVERIFY(t.forUpdate);
    QCOMPARE(t.functionCode, 4);
    QCOMPARE(t.tables.size(), 3);
}

void TestTranslator::errors_data()
{
    QTest::addColumn<QString>("oracle");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown column") << u"SELECT ename, salary FROM emp"_s << 904 << 14
                                    << u"ORA-00904: \"SALARY\": invalid identifier"_s;
    QTest::newRow("unknown qualified column")
        << u"SELECT e.foo FROM emp e"_s << 904 << 7 << u"ORA-00904: \"E\".\"FOO\": invalid identifier"_s;
    QTest::newRow("table name hidden by alias") << u"SELECT emp.ename FROM emp e"_s << 904 << 7 << QString();
    QTest::newRow("ambiguous") << u"SELECT deptno FROM emp, dept"_s << 918 << 7 << QString();
    QTest::newRow("missing table") << u"SELECT * FROM nosuch"_s << 942 << 14 << QString();
    QTest::newRow("unknown function")
        << u"SELECT foo(1) FROM dual"_s << 904 << 7 << u"ORA-00904: \"FOO\": invalid identifier"_s;
    QTest::newRow("argument count") << u"SELECT SUBSTR('a') FROM dual"_s << 909 << 7 << QString();
    QTest::newRow("not single group") << u"SELECT deptno, COUNT(*) FROM emp"_s << 937 << 7 << QString();
    QTest::newRow("not group by expression")
        << u"SELECT deptno, ename, COUNT(*) FROM emp GROUP BY deptno"_s << 979 << 15 << QString();
    // the grouping check takes the select list's own translation for an item's root, and still
    // finds an ungrouped column under it and ROWNUM, which only the select list allows
    QTest::newRow("ungrouped column under a grouped item")
        << u"SELECT UPPER(ename) || job, COUNT(*) FROM emp GROUP BY UPPER(ename)"_s << 979 << 23 << QString();
    QTest::newRow("rownum in a grouped select list")
        << u"SELECT ROWNUM, COUNT(*) FROM emp GROUP BY deptno"_s << 3001 << 7 << QString();
    QTest::newRow("group function in where")
        << u"SELECT 1 FROM emp WHERE COUNT(*) > 1"_s << 934 << 24 << QString();
    QTest::newRow("bad order position") << u"SELECT ename FROM emp ORDER BY 2"_s << 1785 << 31 << QString();
    QTest::newRow("distinct order") << u"SELECT DISTINCT ename FROM emp ORDER BY sal"_s << 1791 << 40
                                    << QString();
    QTest::newRow("union column count")
        << u"SELECT 1, 2 FROM dual UNION SELECT 1 FROM dual"_s << 1789 << -2 << QString();
    QTest::newRow("union types") << u"SELECT 1 FROM dual UNION SELECT SYSDATE FROM dual"_s << 1790 << -2
                                 << QString();
    QTest::newRow("outer join two tables")
        << u"SELECT 1 FROM emp e, dept d, dual x WHERE e.deptno(+) = d.deptno(+)"_s << 1468 << -2
        << QString();
    QTest::newRow("outer join in or")
        << u"SELECT 1 FROM emp e, dept d WHERE e.deptno(+) = d.deptno OR 1 = 1"_s << 1719 << 34 << QString();
    QTest::newRow("outer joined to each other")
        << u"SELECT 1 FROM emp e, dept d WHERE e.deptno(+) = d.deptno AND d.deptno(+) = e.empno"_s << 1416
        << -2 << QString();
    QTest::newRow("outer join with ansi")
        << u"SELECT 1 FROM emp e JOIN dept d ON 1 = 1, dual WHERE e.deptno(+) = 1"_s << 25156 << -2
        << QString();
    QTest::newRow("connect by with an outer join")
        << u"SELECT ename FROM emp e, dept d WHERE e.deptno = d.deptno(+) CONNECT BY PRIOR empno = mgr"_s
        << 3001 << -2 << QString();
    QTest::newRow("rownum condition")
        << u"SELECT 1 FROM emp WHERE ROWNUM > 1 OR sal > 1"_s << 3001 << -2 << QString();
    QTest::newRow("type mismatch") << u"SELECT 1 FROM emp WHERE hiredate = 5"_s << 932 << -2
                                   << u"ORA-00932: inconsistent datatypes: expected DATE got NUMBER"_s;
    QTest::newRow("bad literal") << u"SELECT DATE '2020/02/28' FROM dual"_s << 1861 << 7 << QString();
    QTest::newRow("literal of a day the month lacks")
        << u"SELECT DATE '2020-02-30' FROM dual"_s << 1839 << 7 << QString();
    QTest::newRow("unknown sequence") << u"SELECT nosuch.NEXTVAL FROM dual"_s << 2289 << 7 << QString();
    QTest::newRow("sequence in where")
        << u"SELECT 1 FROM dual WHERE emp_seq.NEXTVAL > 1"_s << 2287 << 25 << QString();
    QTest::newRow("too many values") << u"SELECT 1 FROM dual WHERE 1 = (SELECT 1, 2 FROM dual)"_s << 913 << -2
                                     << QString();
    QTest::newRow("unsupported function") << u"SELECT ORA_HASH(ename) FROM emp"_s << 3001 << 7 << QString();
}

void TestTranslator::errors()
{
    QFETCH(QString, oracle);
    QFETCH(int, code);
    QFETCH(int, offset);
    QFETCH(QString, message);
    try {
        tr(oracle);
        QFAIL("no error");
    } catch (const OraException &e) {
        QCOMPARE(e.code(), code);
        if (offset >= 0)
            QCOMPARE(e.offset(), offset);
        else
            QVERIFY(e.offset() >= 0);
        if (!message.isEmpty())
            QCOMPARE(e.error().message, message);
    }
}

void TestTranslator::dml_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("rows");
    QTest::newRow("insert stores through the column types")
        << QStringList{u"INSERT INTO items (id, code, name, price, big, made, tag) VALUES (10, 'Z', 'n', '1.005', 0.1 + 0.2, '2021/05/06 07:08:09', 'A1B2')"_s}
        << u"SELECT code || '|', price, big, TO_CHAR(made, 'YYYY-MM-DD HH24:MI:SS'), RAWTOHEX(tag), qty FROM items WHERE id = 10"_s
        << u"Z    ||1.01|0.3|2021-05-06 07:08:09|A1B2|7"_s;
    QTest::newRow("insert default keyword and sysdate default")
        << QStringList{u"INSERT INTO items VALUES (11, NULL, NULL, NULL, NULL, DEFAULT, NULL, DEFAULT)"_s}
        << u"SELECT qty, CASE WHEN made > SYSDATE - 1 THEN 'recent' END FROM items WHERE id = 11"_s
        << u"7|recent"_s;
    QTest::newRow("insert select")
        << QStringList{u"INSERT INTO items (id, name, price) SELECT empno, ename, sal / 1000 FROM emp WHERE deptno = 10"_s}
        << u"SELECT id, name, price FROM items WHERE id > 7000 ORDER BY id"_s
        << u"7782|CLARK|2.45;7839|KING|5;7934|MILLER|1.3"_s;
    QTest::newRow("insert with sequence")
        << QStringList{u"INSERT INTO items (id, name) VALUES (emp_seq.NEXTVAL + 100, 'seq')"_s}
        << u"SELECT id FROM items WHERE name = 'seq'"_s << u"101"_s;
    QTest::newRow("update with alias and correlated subquery")
        << QStringList{u"UPDATE emp e SET e.sal = (SELECT MAX(sal) FROM emp x WHERE x.deptno = e.deptno), comm = '' WHERE e.deptno = 10"_s}
        << u"SELECT ename, sal, comm FROM emp WHERE deptno = 10 ORDER BY 1"_s
        << u"CLARK|5000|~;KING|5000|~;MILLER|5000|~"_s;
    QTest::newRow("update row value")
        << QStringList{u"UPDATE dept SET (dname, loc) = (SELECT 'X' || dname, LOWER(loc) FROM dept WHERE deptno = 40) WHERE deptno = 40"_s}
        << u"SELECT dname, loc FROM dept WHERE deptno = 40"_s << u"XOPERATIONS|boston"_s;
    QTest::newRow("delete by rowid")
        << QStringList{u"DELETE FROM emp WHERE ROWID IN (SELECT ROWID FROM emp WHERE ename LIKE 'J%')"_s}
        << u"SELECT COUNT(*) FROM emp WHERE ename LIKE 'J%'"_s << u"0"_s;
    QTest::newRow("delete the first rows")
        << QStringList{u"DELETE FROM emp WHERE deptno = 30 AND ROWNUM <= 2"_s,
                       u"UPDATE emp SET comm = 1 WHERE ROWNUM = 1"_s}
        << u"SELECT (SELECT COUNT(*) FROM emp WHERE deptno = 30), (SELECT COUNT(*) FROM emp WHERE comm = 1) FROM dual"_s
        << u"4|1"_s;
    QTest::newRow("update by rowid")
        << QStringList{u"UPDATE emp SET job = 'BOSS' WHERE ROWID = (SELECT ROWID FROM emp WHERE empno = 7839)"_s}
        << u"SELECT job FROM emp WHERE empno = 7839"_s << u"BOSS"_s;
}

void TestTranslator::dml()
{
    QFETCH(QStringList, statements);
    QFETCH(QString, check);
    QFETCH(QString, rows);
    g_sequence = 0;
    exec(u"SAVEPOINT dml"_s);
    try {
        for (const QString &s : statements)
            run(s);
        const QString got = run(check);
        exec(u"ROLLBACK TO dml; RELEASE dml"_s);
        QCOMPARE(got, rows);
    } catch (const OraException &e) {
        exec(u"ROLLBACK TO dml; RELEASE dml"_s);
        QFAIL(e.what());
    } catch (const std::runtime_error &e) {
        exec(u"ROLLBACK TO dml; RELEASE dml"_s);
        QFAIL(e.what());
    }
}

void TestTranslator::dmlErrors_data()
{
    QTest::addColumn<QString>("oracle");
    QTest::addColumn<QString>("error"); // ORA-nnnnn from translation or from running
    QTest::newRow("not enough values") << u"INSERT INTO dept VALUES (1, 'x')"_s << u"ORA-00947"_s;
    QTest::newRow("too many values") << u"INSERT INTO dept (deptno) VALUES (1, 'x')"_s << u"ORA-00913"_s;
    QTest::newRow("select too many values")
        << u"INSERT INTO dept (deptno) SELECT 1, 2 FROM dual"_s << u"ORA-00913"_s;
    QTest::newRow("unknown column") << u"INSERT INTO dept (deptno, nosuch) VALUES (1, 2)"_s << u"ORA-00904"_s;
    QTest::newRow("duplicate column") << u"UPDATE dept SET loc = 'a', loc = 'b'"_s << u"ORA-00957"_s;
    QTest::newRow("no privilege") << u"DELETE FROM hr.emp"_s << u"ORA-01031"_s;
    QTest::newRow("value too large") << u"INSERT INTO dept (deptno, loc) VALUES (1, 'far too long a name')"_s
                                     << u"ORA-12899"_s;
    QTest::newRow("precision") << u"INSERT INTO dept (deptno) VALUES (100)"_s << u"ORA-01438"_s;
    QTest::newRow("bad number") << u"UPDATE emp SET sal = 'abc' WHERE empno = 7369"_s << u"ORA-01722"_s;
}

void TestTranslator::dmlErrors()
{
    QFETCH(QString, oracle);
    QFETCH(QString, error);
    exec(u"SAVEPOINT dml"_s);
    QString got;
    try {
        run(oracle);
    } catch (const OraException &e) {
        got = e.error().message;
    } catch (const std::runtime_error &e) {
        got = QString::fromUtf8(e.what());
    }
    exec(u"ROLLBACK TO dml; RELEASE dml"_s);
    QVERIFY2(got.startsWith(error), qPrintable(got));
}

void TestTranslator::merge()
{
    exec(u"SAVEPOINT m"_s);
    try {
        Translation t;
        run(u"MERGE INTO dept d USING (SELECT deptno + 10 AS deptno, 'NEW' || deptno AS dname FROM dept "
            u"WHERE deptno >= 30) s "
            u"ON (d.deptno = s.deptno) WHEN MATCHED THEN UPDATE SET d.dname = s.dname "
            u"WHEN NOT MATCHED THEN INSERT (deptno, dname, loc) VALUES (s.deptno, s.dname, 'HERE')"_s,
            {}, &t);
        QCOMPARE(t.functionCode, 189);
        // the source reads the target: the rows to insert are kept aside before the update
        QCOMPARE(t.extraSql.size(), 4);
        QCOMPARE(
            run(u"SELECT deptno, dname, loc FROM dept ORDER BY 1"_s),
            u"10|ACCOUNTING|NEW YORK;20|RESEARCH|DALLAS;30|SALES|CHICAGO;40|NEW30|BOSTON;50|NEW40|HERE"_s);
        // updating an ON column is refused
        try {
            tr(u"MERGE INTO dept d USING dual ON (d.deptno = 1) WHEN MATCHED THEN UPDATE SET d.deptno = 2"_s);
            QFAIL("no error");
        } catch (const OraException &e) {
            QCOMPARE(e.code(), 38104);
        }
    } catch (const OraException &e) {
        exec(u"ROLLBACK TO m; RELEASE m"_s);
        QFAIL(e.what());
    } catch (const std::runtime_error &e) {
        exec(u"ROLLBACK TO m; RELEASE m"_s);
        QFAIL(e.what());
    }
    exec(u"ROLLBACK TO m; RELEASE m"_s);
}

void TestTranslator::tableExpressions()
{
    const TableRef items = m_resolver.tables.value(u"SCOTT.ITEMS"_s);
    auto text = [&](const QString &expr) {
        const ast::StatementPtr s = parseStatement(u"CREATE TABLE x (a NUMBER, CHECK ("_s + expr + u"))"_s);
        const auto &create = static_cast<const ast::CreateTableStatement &>(*s);
        return translateTableExpression(*create.constraints.front().check, items, m_resolver);
    };
    QCOMPARE(text(u"price > 0 AND code IN ('A', 'B')"_s),
             u"((\"PRICE\" > 0) AND (\"CODE\" IN ('A    ', 'B    ')))"_s);
    auto defaultText = [&](const QString &expr) {
        const ast::StatementPtr s = parseStatement(u"CREATE TABLE x (a DATE DEFAULT "_s + expr + u")"_s);
        const auto &create = static_cast<const ast::CreateTableStatement &>(*s);
        return translateTableExpression(*create.columns.front().defaultExpr, items, m_resolver);
    };
    QCOMPARE(defaultText(u"SYSDATE"_s), u"ora_sysdate()"_s);
    try {
        defaultText(u"emp_seq.NEXTVAL"_s);
        QFAIL("sequence in a default");
    } catch (const OraException &e) {
        QCOMPARE(e.code(), 2287);
    }
    const QList<std::pair<QString, int>> refused{{u"made > SYSDATE"_s, 2436},
                                                 {u"price > (SELECT 1 FROM dual)"_s, 2251},
                                                 {u"nosuch > 1"_s, 904},
                                                 {u"COUNT(*) > 1"_s, 934}};
    for (const auto &r : refused) {
        try {
            text(r.first);
            QFAIL(qPrintable(r.first));
        } catch (const OraException &e) {
            QCOMPARE(e.code(), r.second);
        }
    }
}

void TestTranslator::plans()
{
    auto plan = [&](const QString &oracle) -> QString {
        const Translation t = tr(oracle);
        sqlite3_stmt *stmt = nullptr;
        const QByteArray sql = (u"EXPLAIN QUERY PLAN "_s + t.sql).toUtf8();
        if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
            return QString::fromUtf8(sqlite3_errmsg(m_db));
        QList<QueryPlanStep> steps;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            steps << QueryPlanStep{
                sqlite3_column_int(stmt, 0), sqlite3_column_int(stmt, 1),
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 3)))};
        sqlite3_finalize(stmt);
        const QList<PlanRow> rows = planRows(t, steps, [](const QString &index) {
            return PlanIndex{u"SCOTT"_s, u"X_"_s + index, index == u"I101"_s || index == u"I103"_s};
        });
        QStringList out;
        for (const PlanRow &r : rows) {
            if (r.id == 0 ? r.parentId != -1 : r.parentId < 0 || r.parentId >= r.id)
                return u"bad parent of row "_s + QString::number(r.id);
            if (r.cost <= 0)
                return u"no cost in row "_s + QString::number(r.id);
            out << QString(r.depth * 2, u' ') +
                       QString(r.operation + u' ' + r.options + u' ' + r.objectName).simplified();
        }
        return out.join(u'\n');
    };
    QCOMPARE(plan(u"SELECT * FROM emp WHERE empno = 7839"_s),
             u"SELECT STATEMENT\n  TABLE ACCESS BY INDEX ROWID EMP\n    INDEX UNIQUE SCAN X_I101"_s);
    QCOMPARE(plan(u"SELECT ename FROM emp ORDER BY ename"_s),
             u"SELECT STATEMENT\n  SORT ORDER BY\n    TABLE ACCESS FULL EMP"_s);
    QCOMPARE(
        plan(u"SELECT e.ename, d.dname FROM emp e, dept d WHERE e.deptno = d.deptno"_s),
        u"SELECT STATEMENT\n  NESTED LOOPS\n    TABLE ACCESS FULL EMP\n    TABLE ACCESS BY INDEX ROWID DEPT\n      INDEX UNIQUE SCAN X_I103"_s);
    QCOMPARE(
        plan(u"SELECT COUNT(*) FROM emp WHERE ROWNUM <= 5"_s),
        u"SELECT STATEMENT\n  SORT AGGREGATE\n    VIEW\n      COUNT STOPKEY\n        INDEX FULL SCAN X_I102"_s);
    QCOMPARE(plan(u"SELECT ename FROM emp WHERE ROWNUM <= 5"_s),
             u"SELECT STATEMENT\n  COUNT STOPKEY\n    TABLE ACCESS FULL EMP"_s);
    QCOMPARE(plan(u"SELECT job, COUNT(*) FROM emp GROUP BY job"_s),
             u"SELECT STATEMENT\n  SORT GROUP BY\n    TABLE ACCESS FULL EMP"_s);
    QCOMPARE(plan(u"SELECT 1 FROM dual UNION ALL SELECT deptno FROM dept"_s),
             u"SELECT STATEMENT\n  UNION-ALL\n    FAST DUAL\n    INDEX FULL SCAN X_I103"_s);
    QCOMPARE(
        plan(
            u"SELECT (SELECT dname FROM dept WHERE deptno = e.deptno) FROM emp e WHERE ROWNUM < 3 ORDER BY 1"_s),
        u"SELECT STATEMENT\n  TABLE ACCESS BY INDEX ROWID DEPT\n    INDEX UNIQUE SCAN X_I103\n  SORT ORDER "
        u"BY\n    VIEW\n"
        u"      COUNT STOPKEY\n        INDEX FULL SCAN X_I102"_s);
    QCOMPARE(
        plan(
            u"SELECT ename FROM emp WHERE deptno IN (SELECT deptno FROM dept WHERE loc = 'X') MINUS SELECT dname FROM dept"_s),
        u"SELECT STATEMENT\n  TABLE ACCESS FULL DEPT\n  MINUS\n    SORT UNIQUE\n      TABLE ACCESS BY INDEX "
        u"ROWID EMP\n"
        u"        INDEX RANGE SCAN X_I102\n    SORT UNIQUE\n      TABLE ACCESS FULL DEPT"_s);
    QCOMPARE(
        plan(u"UPDATE emp SET sal = 1 WHERE deptno > 10"_s),
        u"UPDATE STATEMENT\n  UPDATE EMP\n    TABLE ACCESS BY INDEX ROWID EMP\n      INDEX RANGE SCAN X_I102"_s);
    QCOMPARE(plan(u"DELETE FROM emp WHERE ROWID = 'AAAAZRAAEAAAAAAAAB'"_s),
             u"DELETE STATEMENT\n  DELETE EMP\n    TABLE ACCESS BY USER ROWID EMP"_s);
}

// Mangled statements either fail with an Oracle error or become SQL that SQLite accepts.
void TestTranslator::anyInput()
{
    const QStringList sources{
        u"SELECT ename FROM emp WHERE ROWNUM <= 3 ORDER BY ename"_s,
        u"SELECT d.dname, e.ename FROM emp e, dept d WHERE e.deptno(+) = d.deptno AND e.sal(+) > 100 ORDER BY 1, 2"_s,
        u"SELECT deptno, COUNT(*) FROM emp GROUP BY deptno HAVING SUM(sal) > (SELECT AVG(sal) FROM emp) ORDER BY 2 DESC"_s,
        u"SELECT ename FROM emp e WHERE EXISTS (SELECT 1 FROM dept d WHERE d.deptno = e.deptno AND d.loc IN ('X', 'Y'))"_s,
        u"SELECT a.*, ROWNUM rn FROM (SELECT ename, sal FROM emp ORDER BY sal) a WHERE ROWNUM < 5"_s,
        u"UPDATE emp e SET (sal, comm) = (SELECT sal * 2, NULL FROM emp x WHERE x.empno = e.empno) WHERE deptno = :d"_s,
        u"INSERT INTO items (id, name, price) SELECT empno, ename, sal FROM emp WHERE ROWNUM < 3"_s,
        u"DELETE FROM emp WHERE ROWID = :r AND deptno IN (SELECT deptno FROM dept)"_s,
        u"MERGE INTO dept d USING emp e ON (d.deptno = e.deptno) WHEN MATCHED THEN UPDATE SET d.loc = e.ename WHEN NOT MATCHED THEN INSERT (deptno) VALUES (e.deptno)"_s,
        u"WITH w AS (SELECT deptno, MAX(sal) m FROM emp GROUP BY deptno) SELECT * FROM w JOIN dept USING (deptno) UNION SELECT 1, 2, 'a', 'b' FROM dual"_s,
    };
    int prepared = 0, refused = 0;
    for (const QString &source : std::as_const(sources)) {
        const QStringList tokens = source.split(u' ');
        // each token dropped, or replaced by a name or a number
        for (int variant = -1; variant < 3 * tokens.size(); ++variant) {
            QStringList t = tokens;
            if (variant >= 0 && variant % 3 == 0)
                t.removeAt(variant / 3);
            else if (variant >= 0)
                t[variant / 3] = variant % 3 == 1 ? u"sal"_s : u"2"_s;
            const QString text = t.join(u' ');
            ast::StatementPtr s;
            try {
                s = parseStatement(text);
            } catch (const OraException &) {
                continue;
            }
            try {
                const Translation tr = translate(*s, m_resolver);
                for (const QString &sql : QStringList{tr.sql} + tr.extraSql) {
                    sqlite3_stmt *stmt = nullptr;
                    const int rc = sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &stmt, nullptr);
                    const QString error = QString::fromUtf8(sqlite3_errmsg(m_db));
                    sqlite3_finalize(stmt);
                    QVERIFY2(rc == SQLITE_OK, qPrintable(text + u"\n"_s + sql + u"\n"_s + error));
                }
                ++prepared;
            } catch (const OraException &e) {
                QVERIFY2(e.offset() >= -1 && e.offset() <= text.size(), qPrintable(text));
                ++refused;
            }
        }
    }
    QVERIFY(prepared > 0 && refused > 0);
}

// Long operator chains are as deep as they are long; nesting is refused, never a crash.
void TestTranslator::longAndDeep()
{
    QStringList ors, sums;
    for (int i = 0; i < 5000; ++i) {
        // two columns in turn: runs of equalities on one column would go in as IN lists
        ors << (i % 2 ? u"empno = "_s : u"sal = "_s) + QString::number(i);
        sums << u"sal"_s;
    }
    const Translation a = tr(u"SELECT COUNT(*) FROM emp WHERE "_s + ors.join(u" OR "_s));
    QVERIFY(a.sql.size() > 5000 * 10);
    const Translation b =
        tr(u"SELECT deptno, "_s + sums.join(u" + "_s) + u" || 'x' FROM emp GROUP BY deptno, sal"_s);
    QVERIFY(b.sql.contains(u"ora_concat"_s));
    try {
        tr(u"SELECT "_s + sums.join(u" + "_s) + u" FROM emp GROUP BY deptno"_s);
        QFAIL("no error");
    } catch (const OraException &e) {
        QCOMPARE(e.code(), 979);
        QCOMPARE(e.offset(), 7);
    }
    QStringList columns;
    for (int i = 0; i < 300; ++i)
        columns << u"ename"_s << u"','"_s << u"sal / 100"_s;
    QCOMPARE(run(u"SELECT LENGTH("_s + columns.join(u" || "_s) + u"), 1"_s +
                 QString(u" + sal / 100"_s).repeated(300) + u" FROM emp WHERE empno = 7369"_s),
             u"2100|2401"_s);
    QString nested = u"1"_s;
    for (int i = 0; i < 60; ++i)
        nested = u"("_s + nested + u" + 1)"_s;
    QCOMPARE(run(u"SELECT "_s + nested + u" FROM dual"_s), u"61"_s);
}

void TestTranslator::typicalQueryTranslatesRepeatably()
{
    // a typical query of about 1 KB
    const QString sql =
        u"SELECT e.empno, e.ename, e.job, NVL(e.comm, 0) + e.sal total, TO_CHAR(e.hiredate, 'YYYY/MM/DD') "
        u"hired, "
        u"d.dname, d.loc, DECODE(e.job, 'CLERK', 1, 'SALESMAN', 2, 3) grade, SUBSTR(e.ename, 1, 3) "
        u"short_name, "
        u"(SELECT COUNT(*) FROM emp x WHERE x.mgr = e.empno) reports, UPPER(d.dname) || ' / ' || "
        u"LOWER(d.loc) place "
        u"FROM emp e, dept d "
        u"WHERE e.deptno = d.deptno(+) AND e.sal BETWEEN :low AND :high AND e.hiredate > "
        u"TO_DATE('1980-01-01', 'YYYY-MM-DD') "
        u"AND e.job IN ('CLERK', 'SALESMAN', 'MANAGER', 'ANALYST') AND (e.comm IS NULL OR e.comm < e.sal) "
        u"AND EXISTS (SELECT 1 FROM dept z WHERE z.deptno = e.deptno AND z.loc LIKE '%O%') "
        u"AND e.ename NOT IN (SELECT ename FROM emp WHERE mgr IS NULL) "
        u"ORDER BY d.dname, e.sal DESC, 2"_s;
    const ast::StatementPtr s = parseStatement(sql);
    // Its speed is measured by bench_engine; here the translation must be repeatable, since
    // the session's cache relies on one text giving one translation.
    const Translation first = translate(*s, m_resolver);
    QVERIFY(!first.sql.isEmpty());
    for (int i = 0; i < 20; ++i)
        QCOMPARE(translate(*s, m_resolver).sql, first.sql);
}

QTEST_GUILESS_MAIN(TestTranslator)
#include "tst_engine_translator.moc"
