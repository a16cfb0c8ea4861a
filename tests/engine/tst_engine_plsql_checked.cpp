// What the PL/SQL compiler leaves beside the status for running and stepping through a
// unit, against a real database: the owner's rights (PLS-00904 and PLS-00201, roles not
// counting) and REVOKE invalidating what relied on a privilege; embedded SQL with its PL/SQL
// names as binds (and the bound text running through the engine); the executable lines and
// scopes a debugger steps by; a new compile serial for every compilation.

#include "EngineTestSupport.h"

#include "engine/Engine.h"
#include "engine/catalog/Catalog.h"
#include "engine/exec/Session.h"
#include "engine/plsql/PlsqlCompiler.h"
#include "engine/sql/Parser.h"

#include <QtTest>

using namespace engine;
using namespace enginetest;

class TestEnginePlsqlChecked : public QObject
{
    Q_OBJECT

private:
    int m_counter = 0;
    QString m_sid;
    std::shared_ptr<Session> m_sys;

    // SYSTEM; SCOTT/tiger and ADAMS/wood; SCOTT's EMP(EMPNO, ENAME, SAL) with two rows and the
    // package PK2 with a variable G; ADAMS's procedure AP, package APK and sequence ASEQ.
    void newDatabase()
    {
        m_sid = QStringLiteral("PLSCHK%1").arg(++m_counter);
        m_sys = engine::connect(connectParams(m_sid, QStringLiteral("system"), QStringLiteral("manager")));
        run(*m_sys,
            {"CREATE USER scott IDENTIFIED BY tiger", "CREATE USER adams IDENTIFIED BY wood",
             "GRANT CONNECT, RESOURCE TO scott, adams", "GRANT CREATE VIEW, CREATE SYNONYM TO scott",
             "CREATE ROLE runner",
             "CREATE TABLE scott.emp (empno NUMBER(4) PRIMARY KEY, ename VARCHAR2(10), sal NUMBER(7,2))",
             "INSERT INTO scott.emp VALUES (7369, 'SMITH', 800)",
             "INSERT INTO scott.emp VALUES (7839, 'KING', 5000)", "COMMIT"});
        run(*user(QStringLiteral("scott")),
            {"CREATE PACKAGE pk2 IS g NUMBER; FUNCTION f RETURN NUMBER; END;"});
        run(*user(QStringLiteral("adams")),
            {"CREATE PROCEDURE ap IS BEGIN NULL; END;", "CREATE PACKAGE apk IS PROCEDURE x; END;",
             "CREATE SEQUENCE aseq", "CREATE TABLE at (n NUMBER)"});
    }
    std::shared_ptr<Session> user(const QString &name)
    {
        return engine::connect(connectParams(
            m_sid, name, name == QLatin1String("scott") ? QStringLiteral("tiger") : QStringLiteral("wood")));
    }
    sqlite3 *db() const { return static_cast<SessionImpl &>(*m_sys).db(); }
    plsql::CompileOutput compileText(const QString &kind, const QString &source)
    {
        plsql::CompileInput in;
        in.db = db();
        in.owner = QStringLiteral("SCOTT");
        in.name = QStringLiteral("P");
        in.kind = kind;
        in.source = source;
        return plsql::compile(in);
    }
    static QStringList errorsOf(Session &s, const QString &name)
    {
        return rows(s, QStringLiteral("SELECT LINE || '|' || POSITION || '|' || TEXT FROM USER_ERRORS WHERE "
                                      "NAME = '%1' ORDER BY SEQUENCE")
                           .arg(name));
    }
    static QString statusOf(Session &s, const QString &owner, const QString &name)
    {
        return scalar(s, QStringLiteral("SELECT STATUS FROM ALL_OBJECTS WHERE OWNER = '%1' AND OBJECT_NAME = "
                                        "'%2' AND OBJECT_TYPE <> 'PACKAGE BODY'")
                             .arg(owner, name));
    }
    qint64 serialOf(const QString &owner, const QString &name, const QString &type)
    {
        return engine::sqlScalar(
                   db(),
                   QStringLiteral("SELECT s.serial FROM \"q$compile_serials\" s JOIN \"q$objects\" o "
                                  "ON o.obj_id = s.obj_id WHERE o.owner = ?1 AND o.name = ?2 AND "
                                  "o.type = ?3"),
                   {owner, name, type})
            .toLongLong();
    }

private slots:
    void cleanup() { m_sys.reset(); }

    // The owner's directly granted privileges decide: none at all hides the object (PLS-00201,
    // also when a role holds EXECUTE); a direct one that is not the one the use needs is
    // PLS-00904 naming the object, also through a synonym.
    void ownersRightsDecideAccess_data()
    {
        QTest::addColumn<QStringList>("grants"); // run by ADAMS (or SYSTEM for the role)
        QTest::addColumn<QString>("body");       // statements of SCOTT's P
        QTest::addColumn<QStringList>("errors");
        QTest::newRow("no privilege: not visible")
            << QStringList{} << "adams.ap;"
            << QStringList{"1|22|PLS-00201: identifier 'ADAMS.AP' must be declared",
                           "1|22|PL/SQL: Statement ignored"};
        QTest::newRow("EXECUTE through a role does not count")
            << QStringList{"GRANT EXECUTE ON apk TO runner", "*GRANT runner TO scott"} << "adams.apk.x;"
            << QStringList{"1|22|PLS-00201: identifier 'ADAMS.APK' must be declared",
                           "1|22|PL/SQL: Statement ignored"};
        QTest::newRow("DEBUG without EXECUTE")
            << QStringList{"GRANT DEBUG ON ap TO scott"} << "adams.ap;"
            << QStringList{"1|22|PLS-00904: insufficient privilege to access object ADAMS.AP",
                           "1|22|PL/SQL: Statement ignored"};
        QTest::newRow("DEBUG to PUBLIC, through a synonym")
            << QStringList{"GRANT DEBUG ON apk TO PUBLIC", "*CREATE PUBLIC SYNONYM apk FOR adams.apk"}
            << "apk.x;"
            << QStringList{"1|22|PLS-00904: insufficient privilege to access object ADAMS.APK",
                           "1|22|PL/SQL: Statement ignored"};
        QTest::newRow("ALTER on a sequence without SELECT")
            << QStringList{"GRANT ALTER ON aseq TO scott"} << "DBMS_OUTPUT.PUT_LINE(adams.aseq.NEXTVAL);"
            << QStringList{"1|43|PLS-00904: insufficient privilege to access object ADAMS.ASEQ",
                           "1|22|PL/SQL: Statement ignored"};
        QTest::newRow("EXECUTE granted directly")
            << QStringList{"GRANT EXECUTE ON ap TO scott"} << "adams.ap;" << QStringList{};
    }
    void ownersRightsDecideAccess()
    {
        QFETCH(QStringList, grants);
        QFETCH(QString, body);
        QFETCH(QStringList, errors);
        newDatabase();
        auto adams = user(QStringLiteral("adams"));
        for (const QString &g : grants)
            (g.startsWith(u'*') ? *m_sys : *adams).execute(g.startsWith(u'*') ? g.mid(1) : g);
        auto scott = user(QStringLiteral("scott"));
        scott->execute(QStringLiteral("CREATE OR REPLACE PROCEDURE p IS BEGIN ") + body +
                       QStringLiteral(" END;"));
        QCOMPARE(errorsOf(*scott, QStringLiteral("P")), errors);
        QCOMPARE(statusOf(*scott, QStringLiteral("SCOTT"), QStringLiteral("P")),
                 errors.isEmpty() ? QStringLiteral("VALID") : QStringLiteral("INVALID"));
    }

    // REVOKE leaves what the grantee compiled on the object INVALID, and what is built on that;
    // a revoke from a role or from someone else touches nothing. Compiling again answers the
    // missing privilege until it is granted again.
    void revokeInvalidatesWhatUsedThePrivilege()
    {
        newDatabase();
        auto adams = user(QStringLiteral("adams"));
        auto scott = user(QStringLiteral("scott"));
        run(*adams, {"GRANT EXECUTE ON ap TO scott", "GRANT SELECT ON at TO scott",
                     "GRANT EXECUTE ON apk TO runner", "CREATE PROCEDURE own_caller IS BEGIN ap; END;"});
        run(*scott, {"CREATE PROCEDURE p IS BEGIN adams.ap; END;", "CREATE PROCEDURE q IS BEGIN p; END;",
                     "CREATE VIEW v AS SELECT n FROM adams.at", "CREATE PROCEDURE r IS BEGIN NULL; END;"});
        const QStringList units{"P", "Q", "V", "R"};
        auto statuses = [&] {
            QStringList out;
            for (const QString &u : units)
                out << statusOf(*scott, QStringLiteral("SCOTT"), u);
            return out;
        };
        QCOMPARE(statuses(), (QStringList{"VALID", "VALID", "VALID", "VALID"}));

        adams->execute(QStringLiteral("REVOKE EXECUTE ON apk FROM runner"));
        QCOMPARE(statuses(), (QStringList{"VALID", "VALID", "VALID", "VALID"}));

        adams->execute(QStringLiteral("REVOKE EXECUTE ON ap FROM scott"));
        QCOMPARE(statuses(), (QStringList{"INVALID", "INVALID", "VALID", "VALID"}));
        QCOMPARE(statusOf(*adams, QStringLiteral("ADAMS"), QStringLiteral("OWN_CALLER")),
                 QStringLiteral("VALID"));

        adams->execute(QStringLiteral("REVOKE SELECT ON at FROM scott"));
        QCOMPARE(statusOf(*scott, QStringLiteral("SCOTT"), QStringLiteral("V")), QStringLiteral("INVALID"));

        scott->execute(QStringLiteral("ALTER PROCEDURE p COMPILE"));
        QCOMPARE(errorsOf(*scott, QStringLiteral("P")),
                 (QStringList{"1|22|PLS-00201: identifier 'ADAMS.AP' must be declared",
                              "1|22|PL/SQL: Statement ignored"}));
        adams->execute(QStringLiteral("GRANT EXECUTE ON ap TO scott"));
        scott->execute(QStringLiteral("ALTER PROCEDURE q COMPILE"));
        QCOMPARE(statusOf(*scott, QStringLiteral("SCOTT"), QStringLiteral("P")), QStringLiteral("VALID"));
        QCOMPARE(statusOf(*scott, QStringLiteral("SCOTT"), QStringLiteral("Q")), QStringLiteral("VALID"));

        // PUBLIC's loss reaches every schema that used it
        run(*adams, {"GRANT EXECUTE ON apk TO PUBLIC"});
        run(*scott, {"CREATE PROCEDURE s IS BEGIN adams.apk.x; END;"});
        QCOMPARE(statusOf(*scott, QStringLiteral("SCOTT"), QStringLiteral("S")), QStringLiteral("VALID"));
        adams->execute(QStringLiteral("REVOKE EXECUTE ON apk FROM PUBLIC"));
        QCOMPARE(statusOf(*scott, QStringLiteral("SCOTT"), QStringLiteral("S")), QStringLiteral("INVALID"));
    }

    // Each embedded SQL statement keeps its text with the PL/SQL names as binds: columns win
    // over variables of the same name, VALUES sees no columns, a name used twice is one bind,
    // record fields, collection elements, qualified names and other packages' variables are
    // bound whole. The bound text is what the engine's parser reads.
    void embeddedSqlBindsPlsqlNames_data()
    {
        QTest::addColumn<QString>("declarations");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("bound");
        QTest::addColumn<QStringList>("binds"); // BIND=expression, parameter marked with *
        QTest::newRow("parameter and variable")
            << "lim NUMBER := 100; v VARCHAR2(10);"
            << "SELECT ename INTO v FROM emp WHERE empno = k AND sal > lim;"
            << "SELECT ename        FROM emp WHERE empno = :B1 AND sal > :B2"
            << QStringList{"B1=k*", "B2=lim"};
        QTest::newRow("columns win over variables of their name")
            << "sal NUMBER; ename VARCHAR2(10);"
            << "UPDATE emp SET sal = sal * 2 WHERE ename = ename;"
            << "UPDATE emp SET sal = sal * 2 WHERE ename = ename" << QStringList{};
        QTest::newRow("VALUES with a record field, one bind for a repeated name")
            << "r emp%ROWTYPE;"
            << "INSERT INTO emp (empno, ename, sal) VALUES (r.empno, r.ename, k + r.empno);"
            << "INSERT INTO emp (empno, ename, sal) VALUES (:B1, :B2, :B3 + :B1)"
            << QStringList{"B1=r.empno", "B2=r.ename", "B3=k*", "B1=r.empno"};
        QTest::newRow("a collection element and the unit's name as qualifier")
            << "TYPE t IS TABLE OF NUMBER INDEX BY PLS_INTEGER; l t;"
            << "DELETE FROM emp WHERE empno = l(1) OR empno = p.k;"
            << "DELETE FROM emp WHERE empno = :B1 OR empno = :B2" << QStringList{"B1=l(1)", "B2=p.k*"};
        QTest::newRow("inline view columns, subquery, other package's variable")
            << "v NUMBER;"
            << "SELECT x INTO v FROM (SELECT sal x FROM emp WHERE empno = k) WHERE x > pk2.g AND EXISTS "
               "(SELECT 1 "
               "FROM emp e WHERE e.sal = v);"
            << "SELECT x        FROM (SELECT sal x FROM emp WHERE empno = :B1) WHERE x > :B2 AND EXISTS "
               "(SELECT 1 "
               "FROM emp e WHERE e.sal = :B3)"
            << QStringList{"B1=k*", "B2=pk2.g", "B3=v"};
        QTest::newRow("functions, sequences and pseudo-columns stay SQL's")
            << "v NUMBER;"
            << "SELECT pk2.f + ROWNUM INTO v FROM dual WHERE USER = 'SCOTT' AND ROWNUM <= k;"
            << "SELECT pk2.f + ROWNUM        FROM dual WHERE USER = 'SCOTT' AND ROWNUM <= :B1"
            << QStringList{"B1=k*"};
    }
    void embeddedSqlBindsPlsqlNames()
    {
        QFETCH(QString, declarations);
        QFETCH(QString, statement);
        QFETCH(QString, bound);
        QFETCH(QStringList, binds);
        newDatabase();
        const QString source = QStringLiteral("PROCEDURE p (k NUMBER) IS ") + declarations +
                               QStringLiteral(" BEGIN ") + statement + QStringLiteral(" END;");
        const plsql::CompileOutput out = compileText(QStringLiteral("PROCEDURE"), source);
        QVERIFY2(out.valid(), qPrintable(out.messages.empty() ? QString() : out.messages.front().text));
        QCOMPARE(int(out.embeddedSql.size()), 1);
        const plsql::EmbeddedSql &e = out.embeddedSql.front();
        QCOMPARE(e.sqlOffset, int(source.indexOf(statement)));
        QVERIFY(out.sqlAt(e.sqlOffset) == &e);
        QCOMPARE(e.boundText, bound);
        QStringList got;
        for (const plsql::SqlBind &b : e.binds) {
            got << b.bindName + u'=' + b.expression + (b.parameter ? QStringLiteral("*") : QString());
            QCOMPARE(source.mid(b.offset, b.length), b.expression);
        }
        QCOMPARE(got, binds);
        // the engine's parser reads the bound text and names its binds
        const ast::StatementPtr parsed = engine::parseStatement(e.boundText);
        QStringList names;
        for (const QString &b : binds)
            if (!names.contains(b.section(u'=', 0, 0)))
                names << b.section(u'=', 0, 0);
        QCOMPARE(parsed->binds, names);
    }

    // The bound text of a query runs through the engine with the variables' values.
    void boundTextRunsWithTheValues()
    {
        newDatabase();
        const plsql::CompileOutput out = compileText(
            QStringLiteral("PROCEDURE"),
            QStringLiteral("PROCEDURE p (k NUMBER) IS v VARCHAR2(10); lim NUMBER := 1000;\nBEGIN\n  "
                           "SELECT ename INTO v FROM emp WHERE sal > lim AND empno <> k;\nEND;"));
        QVERIFY(out.valid());
        QCOMPARE(int(out.embeddedSql.size()), 1);
        auto scott = user(QStringLiteral("scott"));
        auto st = scott->prepare(out.embeddedSql.front().boundText);
        st->bind(QStringLiteral("B1"), 1000);
        st->bind(QStringLiteral("B2"), 7369);
        st->execute();
        QVERIFY(st->next());
        QCOMPARE(st->value(0).toString(), QStringLiteral("KING"));
        QVERIFY(!st->next());
    }

    // The lines a debugger stops at (statements, declarations with a value, with their
    // columns) and, at each, the names in scope from the innermost out with their types.
    void executableLinesAndScopes()
    {
        newDatabase();
        const QString source = QStringLiteral("PROCEDURE p (k IN OUT NUMBER) IS\n"     // 1
                                              "  a NUMBER := 1;\n"                     // 2
                                              "  b emp.sal%TYPE;\n"                    // 3
                                              "  CURSOR c IS SELECT sal FROM emp;\n"   // 4
                                              "BEGIN\n"                                // 5
                                              "  a := k;\n"                            // 6
                                              "  FOR i IN 1 .. 3 LOOP\n"               // 7
                                              "    IF i > a THEN b := i; END IF;\n"    // 8
                                              "  END LOOP;\n"                          // 9
                                              "  FOR r IN c LOOP\n"                    // 10
                                              "    DECLARE\n"                          // 11
                                              "      s CONSTANT VARCHAR2(5) := 'x';\n" // 12
                                              "    BEGIN\n"                            // 13
                                              "      k := r.sal;\n"                    // 14
                                              "    END;\n"                             // 15
                                              "  END LOOP;\n"                          // 16
                                              "END;");
        const plsql::CompileOutput out = compileText(QStringLiteral("PROCEDURE"), source);
        QVERIFY(out.valid());
        QStringList lines;
        for (const plsql::ExecutableLine &l : out.lines)
            lines
                << QStringLiteral("%1:%2%3").arg(l.pos.line).arg(l.pos.column).arg(l.declaration ? "d" : "");
        QCOMPARE(lines, (QStringList{"2:3d", "6:3", "7:3", "8:5", "8:19", "10:3", "12:7d", "14:7"}));

        auto visible = [&](int index) {
            QStringList names;
            for (int s = out.lines[size_t(index)].scope; s >= 0; s = out.scopes[size_t(s)].parent)
                for (const plsql::ScopeName &n : out.scopes[size_t(s)].names)
                    names << n.name + u'|' + n.kind + u'|' + n.type +
                                 (n.mode.isEmpty() ? QString() : u'|' + n.mode);
            return names;
        };
        QCOMPARE(visible(4),
                 (QStringList{"I|LOOP INDEX|PLS_INTEGER", "A|VARIABLE|NUMBER", "B|VARIABLE|emp.sal%TYPE",
                              "C|CURSOR|", "K|PARAMETER|NUMBER|IN OUT", "P|PROCEDURE|"}));
        QCOMPARE(visible(7), (QStringList{"S|CONSTANT|VARCHAR2(5)", "R|RECORD|C%ROWTYPE", "A|VARIABLE|NUMBER",
                                          "B|VARIABLE|emp.sal%TYPE", "C|CURSOR|", "K|PARAMETER|NUMBER|IN OUT",
                                          "P|PROCEDURE|"}));
    }

    // Every compilation gets a serial of its own: CREATE, CREATE OR REPLACE, ALTER ... COMPILE,
    // a compile that fails, and the compile of an INVALID unit another one's compile starts.
    void eachCompilationGetsANewSerial()
    {
        newDatabase();
        auto scott = user(QStringLiteral("scott"));
        QList<qint64> serials;
        auto note = [&](const QString &name, const QString &type) {
            const qint64 s = serialOf(QStringLiteral("SCOTT"), name, type);
            QVERIFY2(serials.isEmpty() || s > serials.last(), qPrintable(QString::number(s)));
            serials << s;
        };
        scott->execute(QStringLiteral("CREATE PROCEDURE p IS BEGIN NULL; END;"));
        note(QStringLiteral("P"), QStringLiteral("PROCEDURE"));
        scott->execute(QStringLiteral("CREATE OR REPLACE PROCEDURE p IS BEGIN NULL; END;"));
        note(QStringLiteral("P"), QStringLiteral("PROCEDURE"));
        scott->execute(QStringLiteral("ALTER PROCEDURE p COMPILE DEBUG"));
        note(QStringLiteral("P"), QStringLiteral("PROCEDURE"));
        scott->execute(QStringLiteral("CREATE OR REPLACE PROCEDURE p IS BEGIN x := 1; END;"));
        note(QStringLiteral("P"), QStringLiteral("PROCEDURE"));
        scott->execute(QStringLiteral("CREATE OR REPLACE PROCEDURE p IS BEGIN NULL; END;"));
        note(QStringLiteral("P"), QStringLiteral("PROCEDURE"));
        // Q calls P; replacing P leaves Q INVALID, and compiling R, which calls Q, compiles Q
        scott->execute(QStringLiteral("CREATE PROCEDURE q IS BEGIN p; END;"));
        const qint64 q = serialOf(QStringLiteral("SCOTT"), QStringLiteral("Q"), QStringLiteral("PROCEDURE"));
        scott->execute(QStringLiteral("CREATE OR REPLACE PROCEDURE p IS BEGIN NULL; END;"));
        QCOMPARE(statusOf(*scott, QStringLiteral("SCOTT"), QStringLiteral("Q")), QStringLiteral("INVALID"));
        scott->execute(QStringLiteral("CREATE PROCEDURE r IS BEGIN q; END;"));
        QCOMPARE(statusOf(*scott, QStringLiteral("SCOTT"), QStringLiteral("Q")), QStringLiteral("VALID"));
        QVERIFY(serialOf(QStringLiteral("SCOTT"), QStringLiteral("Q"), QStringLiteral("PROCEDURE")) > q);
    }
};

QTEST_GUILESS_MAIN(TestEnginePlsqlChecked)
#include "tst_engine_plsql_checked.moc"
