// The PL/SQL compiler's speed, which designers feel as a pause on the UI thread:
//  (a) parsing a 654-procedure package heading (about 47 KB) through the PL/SQL
//      parser, as a ratio to parsing the same number of bytes of SQL through the SQL parser
//      (promise: at most 3);
//  (b) compiling a generated 2,000-line package body with 200 subprograms through CREATE
//      (promise: under 200 ms), and one whose subprograms each run three SQL statements;
//  (c) invalidating 1,000 procedures that depend on one table by an ALTER TABLE (promise:
//      under 50 ms).
// Usage: QUARNEL_SOURCE_DIR=<source folder> bench_plsql_compile   (figures from a Release build;
// without the folder a generated package heading of the corpus file's shape is used)
#include "engine/Engine.h"
#include "engine/plsql/PlsqlCompiler.h"
#include "engine/plsql/PlsqlParser.h"
#include "engine/sql/Parser.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <sqlite3.h>

namespace {

QString hugePackageHeading()
{
    QString s = QStringLiteral("PACKAGE tst_pkg_huge AS\n");
    for (int i = 1; i <= 654; ++i)
        s += QStringLiteral("  --%test\n  procedure test_%1_with_a_longer_name;\n")
                 .arg(i, 4, 10, QLatin1Char('0'));
    s += QStringLiteral("END;\n");
    return s;
}

QString packageBody(QString *spec)
{
    *spec = QStringLiteral("CREATE PACKAGE big AS\n  g NUMBER := 0;\n");
    QString body = QStringLiteral("CREATE PACKAGE BODY big AS\n");
    for (int i = 1; i <= 200; ++i) {
        *spec += QStringLiteral("  FUNCTION f%1 (a NUMBER, b VARCHAR2 DEFAULT NULL) RETURN NUMBER;\n").arg(i);
        body += QStringLiteral(
                    "  FUNCTION f%1 (a NUMBER, b VARCHAR2 DEFAULT NULL) RETURN NUMBER IS\n"
                    "    v NUMBER := a;\n    s VARCHAR2(100) := b;\n  BEGIN\n"
                    "    IF v > 10 THEN\n      v := v - %1;\n    ELSE\n      v := v + g;\n    END IF;\n"
                    "    RETURN v * 2;\n  END f%1;\n")
                    .arg(i);
    }
    *spec += QStringLiteral("END;");
    body += QStringLiteral("END big;");
    return body;
}

// The same shape with SQL in every subprogram, which the compiler reads statement by statement.
QString packageBodyWithSql(QString *spec)
{
    *spec = QStringLiteral("CREATE PACKAGE bigsql AS\n  g NUMBER := 0;\n");
    QString body = QStringLiteral("CREATE PACKAGE BODY bigsql AS\n");
    for (int i = 1; i <= 200; ++i) {
        *spec += QStringLiteral("  FUNCTION f%1 (a NUMBER, b VARCHAR2 DEFAULT NULL) RETURN NUMBER;\n").arg(i);
        body +=
            QStringLiteral("  FUNCTION f%1 (a NUMBER, b VARCHAR2 DEFAULT NULL) RETURN NUMBER IS\n"
                           "    v NUMBER := a;\n    s VARCHAR2(100) := b;\n  BEGIN\n"
                           "    SELECT COUNT(*) INTO v FROM bt WHERE n > a AND t LIKE 'x%' || s;\n"
                           "    UPDATE bt SET t = s, n = n + %1 WHERE n = v;\n"
                           "    INSERT INTO bt (n, t) VALUES (v + g, TO_CHAR(SYSDATE, 'HH24:MI:SS') || s);\n"
                           "    RETURN v * 2;\n  END f%1;\n")
                .arg(i);
    }
    *spec += QStringLiteral("END;");
    body += QStringLiteral("END bigsql;");
    return body;
}

template <typename F>
double millis(F f, int repeat = 1)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < repeat; ++i)
        f();
    return double(t.nsecsElapsed()) / 1e6 / repeat;
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    qputenv("QUARNEL_HOME", QFile::encodeName(home.path()));
    QCoreApplication app(argc, argv);

    // (a) the PL/SQL parser against the SQL parser over as many bytes
    // The corpus file itself when the source folder is known, else a generated one of its shape.
    QString spec = hugePackageHeading();
    QFile corpus(qEnvironmentVariable("QUARNEL_SOURCE_DIR") +
                 QStringLiteral("/tests/corpus/utplsql/examples/developer_examples/tst_pkg_huge.pks.sql"));
    if (corpus.open(QIODevice::ReadOnly)) {
        spec = QString::fromUtf8(corpus.readAll()).trimmed();
        // the unit as the engine stores it: from the kind keyword on, without the script's "/"
        spec = spec.mid(spec.indexOf(QLatin1String("package"), 0, Qt::CaseInsensitive));
        if (spec.endsWith(u'/'))
            spec.chop(1);
        spec = spec.trimmed();
    }
    QString sql;
    const QString query =
        QStringLiteral("SELECT e.empno, e.ename, d.dname FROM emp e JOIN dept d ON d.deptno = "
                       "e.deptno WHERE e.sal > 1000 AND e.ename LIKE 'A%' ORDER BY 2");
    int statements = 0;
    while (sql.size() < spec.size()) {
        sql += query;
        ++statements;
    }
    const double plsql = millis([&] { (void)engine::plsql::parseUnit(spec, QStringLiteral("PACKAGE")); }, 20);
    const double sqlParse = millis(
        [&] {
            for (int i = 0; i < statements; ++i)
                (void)engine::parseStatement(query);
        },
        20);
    std::printf("(a) package heading, %lld bytes: PL/SQL parse %.2f ms, SQL parse of as many bytes "
                "%.2f ms, ratio %.2f (promise <= 3)\n",
                static_cast<long long>(spec.size()), plsql, sqlParse, plsql / sqlParse);

    engine::ConnectParams params;
    params.sid = QStringLiteral("BENCH");
    params.databasePath = home.path() + QStringLiteral("/bench.qdb");
    params.user = QStringLiteral("SYSTEM");
    params.password = QStringLiteral("bench");
    params.program = QStringLiteral("bench_plsql_compile");
    try {
        auto session = engine::connect(params);
        // (a) again, the compile alone (parse and checks against the dictionary, nothing stored)
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(params.databasePath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK) {
            engine::plsql::CompileInput input;
            input.db = db;
            input.owner = QStringLiteral("SYSTEM");
            input.name = QStringLiteral("TST_PKG_HUGE");
            input.kind = QStringLiteral("PACKAGE");
            input.source = spec;
            bool valid = false;
            const double check = millis([&] { valid = engine::plsql::compile(input).valid(); }, 20);
            std::printf("(a) the same package heading compiled (%s): %.2f ms, ratio to the SQL parse %.2f "
                        "(promise <= 3)\n",
                        valid ? "valid" : "INVALID", check, check / sqlParse);
        }
        sqlite3_close(db);

        // (a) again, CREATE of the same package heading (the compile and its dictionary rows)
        const double create =
            millis([&] { session->execute(QStringLiteral("CREATE OR REPLACE ") + spec.trimmed()); }, 5);
        std::printf("(a) the same package heading through CREATE: %.2f ms, ratio to the SQL parse %.2f\n",
                    create, create / sqlParse);

        // (b) a 2,000-line package body with 200 subprograms
        QString specText;
        const QString body = packageBody(&specText);
        session->execute(specText);
        const double compile =
            millis([&] { session->execute(QStringLiteral("CREATE OR REPLACE ") + body.mid(7)); }, 5);
        std::printf("(b) package body of %lld lines, 200 subprograms: CREATE %.1f ms (promise < 200 ms)\n",
                    static_cast<long long>(body.count(u'\n') + 1), compile);

        // (b) again, three SQL statements in each subprogram
        session->execute(QStringLiteral("CREATE TABLE bt (n NUMBER, t VARCHAR2(100))"));
        QString sqlSpecText;
        const QString sqlBody = packageBodyWithSql(&sqlSpecText);
        session->execute(sqlSpecText);
        const double compileSql =
            millis([&] { session->execute(QStringLiteral("CREATE OR REPLACE ") + sqlBody.mid(7)); }, 5);
        std::printf(
            "(b) the same with 3 SQL statements in each subprogram: CREATE %.1f ms, ratio to the body "
            "without SQL %.2f\n",
            compileSql, compileSql / compile);

        // (c) 1,000 dependents of one table
        session->execute(QStringLiteral("CREATE TABLE t (a NUMBER)"));
        for (int i = 0; i < 1000; ++i)
            session->execute(
                QStringLiteral("CREATE PROCEDURE p%1 IS v NUMBER; BEGIN SELECT COUNT(*) INTO v FROM t; END;")
                    .arg(i));
        const double invalidate =
            millis([&] { session->execute(QStringLiteral("ALTER TABLE t ADD (b NUMBER)")); });
        std::printf("(c) ALTER TABLE with 1,000 dependent procedures: %.1f ms (promise < 50 ms)\n",
                    invalidate);
    } catch (const engine::OraException &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
