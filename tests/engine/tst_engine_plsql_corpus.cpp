// Real PL/SQL scripts through the command-line client, each in a database of its own: every
// unit they create compiles VALID (their anonymous blocks may still fail when run: the engine
// runs few of them), except where the code needs a package the engine does not have, which
// compiles INVALID naming it, as on a server without it. And the HR sample's code: its
// source, its dependencies, and its invalidation and recovery when a table it uses goes.

#include "EngineTestSupport.h"

#include "engine/Engine.h"

#include <QFile>
#include <QFileInfo>
#include <QtTest>

using namespace enginetest;

namespace {

QString corpusDir()
{
    return qEnvironmentVariable("QUARNEL_CORPUS_DIR");
}

QString corpusFile(const QString &relative)
{
    return corpusDir() + u'/' + relative;
}

const QString kHrFolder = QStringLiteral("db-sample-schemas/human_resources/");

} // namespace

class TestEnginePlsqlCorpus : public QObject
{
    Q_OBJECT

private:
    int m_counter = 0;

    // A new database with the account `user` (password as the name) holding the rights the
    // scripts need; HR gets its sample schema's tables and rows as well. False (with the
    // client's errors logged) when that fails.
    bool newDatabase(const QString &user, QString *sid)
    {
        *sid = QStringLiteral("PLSCORP%1").arg(++m_counter);
        const CliResult setup =
            runCli({QStringLiteral("system/manager@") + *sid},
                   QStringLiteral("CREATE USER %1 IDENTIFIED BY %1;\n"
                                  "GRANT CONNECT, RESOURCE, CREATE VIEW, CREATE SYNONYM TO %1;\n"
                                  "ALTER USER %1 QUOTA UNLIMITED ON USERS;\n")
                       .arg(user)
                       .toUtf8());
        if (setup.exitCode != 0) {
            qWarning().noquote() << setup.err;
            return false;
        }
        if (user == QLatin1String("hr"))
            for (const char *script : {"hr_create.sql", "hr_populate.sql"}) {
                const CliResult run =
                    runCli({login(*sid, user), corpusFile(kHrFolder + QLatin1String(script))});
                if (run.exitCode != 0) {
                    qWarning().noquote() << script << run.err;
                    return false;
                }
            }
        return true;
    }
    static QString login(const QString &sid, const QString &user) { return user + u'/' + user + u'@' + sid; }
    std::shared_ptr<engine::Session> connectAs(const QString &sid, const QString &user)
    {
        return engine::connect(connectParams(sid, user, user));
    }

private slots:
    void initTestCase()
    {
        if (corpusDir().isEmpty() ||
            !QFileInfo::exists(corpusFile(kHrFolder + QStringLiteral("hr_code.sql"))))
            QSKIP("the script corpus is missing (QUARNEL_CORPUS_DIR)");
        QVERIFY2(QFileInfo::exists(cliPath()), qPrintable(QStringLiteral("no client at ") + cliPath()));
    }

    // A row per script: who runs it (HR with its sample schema installed first), where in the
    // file it starts, the stored units afterwards and the first error of each INVALID one.
    void compilesEveryUnit_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("from"); // the text the run starts at; empty: the whole file
        QTest::addColumn<QStringList>("units");
        QTest::addColumn<QStringList>("firstErrors");
        const QString plsql = QStringLiteral("oracle-db-examples/plsql/");
        QTest::newRow("string tracker")
            << plsql + "utilities/string-tracker.sql"
            << "scott" << QString()
            << QStringList{"STRING_TRACKER|PACKAGE|VALID", "STRING_TRACKER|PACKAGE BODY|VALID"}
            << QStringList{};
        QTest::newRow("elapsed time calculator")
            << plsql + "utilities/elapsed-time-calculator.sql"
            << "scott" << QString() << QStringList{"TMR|PACKAGE|VALID", "TMR|PACKAGE BODY|VALID"}
            << QStringList{};
        QTest::newRow("multi-dimension array emulation")
            << plsql + "collections/multi-dimension-array-emulation.sql"
            << "scott" << QString()
            << QStringList{"BPL|PROCEDURE|VALID", "MULTDIM|PACKAGE|VALID", "MULTDIM|PACKAGE BODY|VALID"}
            << QStringList{};
        QTest::newRow("nested string-indexed collections")
            << plsql + "collections/nested-string-indexed-collections-example.sql"
            << "scott" << QString()
            << QStringList{"ASSERT|PACKAGE|VALID", "ASSERT|PACKAGE BODY|VALID",
                           "STRING_TRACKER|PACKAGE|VALID", "STRING_TRACKER|PACKAGE BODY|VALID"}
            << QStringList{};
        QTest::newRow("backtrace") << plsql + "error-management/dbms-utility-backtrace.sql"
                                   << "scott" << QString()
                                   << QStringList{"PROC1|PROCEDURE|VALID", "PROC2|PROCEDURE|VALID",
                                                  "PROC3|PROCEDURE|VALID"}
                                   << QStringList{};
        QTest::newRow("SQLERRM and the error stack")
            << plsql + "error-management/sqlerrm-format-error-stack.sql"
            << "scott" << QString()
            << QStringList{"PKG1|PACKAGE|VALID", "PKG1|PACKAGE BODY|VALID", "PROC1|PROCEDURE|VALID",
                           "PROC3|PROCEDURE|VALID", "SHOW_ERRORS|PROCEDURE|VALID"}
            << QStringList{};
        QTest::newRow("cursor FOR loops")
            << plsql + "sql-in-plsql/cursor-for-loop.sql"
            << "hr" << QString() << QStringList{"EMPS_PKG|PACKAGE|VALID", "EMPS_PKG|PACKAGE BODY|VALID"}
            << QStringList{};
        // its first lines are a client's comment syntax of another kind
        QTest::newRow("trigger predicates")
            << plsql + "sql-in-plsql/trigger-predicates.sql"
            << "scott"
            << "CREATE TABLE"
            << QStringList{"EMPLOYEE_CHANGES_AFTER|TRIGGER|VALID", "EMPLOYEE_CHANGES_BEFORE|TRIGGER|VALID",
                           "SHOW_TRIGGER_EVENT|PROCEDURE|VALID"}
            << QStringList{};
        QTest::newRow("RAISE_APPLICATION_ERROR")
            << plsql + "error-management/raise-application-error.sql"
            << "hr" << QString()
            << QStringList{"EMPLOYEES_MGR|PACKAGE|VALID", "EMPLOYEES_MGR|PACKAGE BODY|VALID"}
            << QStringList{};
        // CR LF lines; valid code the engine cannot run
        QTest::newRow("pipelined table function")
            << plsql + "pipelined-table-function-simple.sql"
            << "scott" << QString()
            << QStringList{"NUMBERS_T|TYPE|VALID", "PIPELINE|PACKAGE|VALID", "PIPELINE|PACKAGE BODY|VALID"}
            << QStringList{};
        QTest::newRow("randomizer: no DBMS_RANDOM here")
            << plsql + "utilities/randomizer-package.sql"
            << "scott" << QString()
            << QStringList{"RANDOMIZER|PACKAGE|VALID", "RANDOMIZER|PACKAGE BODY|INVALID"}
            << QStringList{"RANDOMIZER|PACKAGE BODY|PLS-00201: identifier 'DBMS_RANDOM' must be declared"};
        QTest::newRow("huge package specification")
            << "utplsql/examples/developer_examples/tst_pkg_huge.pks.sql"
            << "scott" << QString() << QStringList{"TST_PKG_HUGE|PACKAGE|VALID"} << QStringList{};
        // the test library is not installed
        QTest::newRow("test package of expectations")
            << "utplsql/examples/demo_expectations.pck.sql"
            << "scott" << QString()
            << QStringList{"DEMO_EXPECTATIONS|PACKAGE|VALID", "DEMO_EXPECTATIONS|PACKAGE BODY|INVALID"}
            << QStringList{"DEMO_EXPECTATIONS|PACKAGE BODY|PLS-00201: identifier 'UT' must be declared"};
        // nor is the JSON library they test
        for (const char *name : {"parser", "path", "simple", "unicode"}) {
            const QString unit =
                QStringLiteral("UTPLSQL_PLJSON_%1_TEST").arg(QString::fromLatin1(name).toUpper());
            const QString missing = QLatin1String(name) == QLatin1String("unicode") ? "PLJSON" : "UT";
            QTest::newRow(qPrintable(QStringLiteral("JSON library tests: ") + QLatin1String(name)))
                << QStringLiteral("pljson/testsuite-utplsql/utplsql_pljson_%1_test.sql")
                       .arg(QLatin1String(name))
                << "scott" << QString()
                << QStringList{unit + "|PACKAGE|VALID", unit + "|PACKAGE BODY|INVALID"}
                << QStringList{unit + "|PACKAGE BODY|PLS-00201: identifier '" + missing +
                               "' must be declared"};
        }
    }
    void compilesEveryUnit()
    {
        QFETCH(QString, script);
        QFETCH(QString, user);
        QFETCH(QString, from);
        QFETCH(QStringList, units);
        QFETCH(QStringList, firstErrors);
        QString sid;
        QVERIFY(newDatabase(user, &sid));
        CliResult run;
        if (from.isEmpty()) {
            run = runCli({login(sid, user), corpusFile(script)});
        } else {
            QFile file(corpusFile(script));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray text = file.readAll();
            const qsizetype start = text.indexOf(from.toUtf8());
            QVERIFY(start > 0);
            run = runCli({login(sid, user)}, text.mid(start));
        }
        QVERIFY2(run.exitCode >= 0, "the client did not finish");
        auto session = connectAs(sid, user);
        QCOMPARE(
            rows(*session,
                 QStringLiteral("SELECT OBJECT_NAME || '|' || OBJECT_TYPE || '|' || STATUS FROM USER_OBJECTS "
                                "WHERE OBJECT_TYPE IN ('PROCEDURE', 'FUNCTION', 'PACKAGE', 'PACKAGE BODY', "
                                "'TRIGGER', 'TYPE', 'TYPE BODY') ORDER BY OBJECT_NAME, OBJECT_TYPE")),
            units);
        QCOMPARE(
            rows(*session, QStringLiteral("SELECT NAME || '|' || TYPE || '|' || TEXT FROM USER_ERRORS WHERE "
                                          "SEQUENCE = 1 ORDER BY NAME, TYPE")),
            firstErrors);
        // what is VALID the client reported as created cleanly
        if (firstErrors.isEmpty())
            QVERIFY2(!run.err.contains(QStringLiteral("created with compilation errors")),
                     qPrintable(run.err));
    }

    // A block naming a type the database does not have does not compile: nothing of it runs.
    void blockOfAMissingLibrary()
    {
        QString sid;
        QVERIFY(newDatabase(QStringLiteral("scott"), &sid));
        const CliResult run = runCli(
            {login(sid, QStringLiteral("scott")), corpusFile(QStringLiteral("pljson/examples/ex1.sql"))});
        QVERIFY2(run.err.contains(QStringLiteral("ORA-06550: line 2, column 7:\n"
                                                 "PLS-00201: identifier 'PLJSON' must be declared\n")),
                 qPrintable(run.err));
        QCOMPARE(run.exitCode, 1);
    }

    // The trigger predicates script, run by a new user from its CREATE TABLE on: statement
    // triggers fire for each statement of the block, and the procedure they call tells the
    // event; called outside a trigger it says so.
    void triggerPredicatesScript()
    {
        QString sid;
        QVERIFY(newDatabase(QStringLiteral("tp"), &sid));
        QFile file(
            corpusFile(QStringLiteral("oracle-db-examples/plsql/sql-in-plsql/trigger-predicates.sql")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray script = file.readAll();
        const qsizetype from = script.indexOf("CREATE TABLE");
        QVERIFY(from > 0);
        const CliResult run =
            runCli({login(sid, QStringLiteral("tp"))}, "SET SERVEROUTPUT ON\n" + script.mid(from));
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(run.out.split(u'\n', Qt::SkipEmptyParts),
                 (QStringList{"Procedure not executed from DML trigger!", "UPDATE last_name", "UPDATE",
                              "DELETE", "INSERT"}));
    }

    // The HR sample's code: the source as written, the dependencies of its procedure and
    // trigger, and both going INVALID with JOB_HISTORY and VALID again once it is back.
    void hrCodeFollowsItsTables()
    {
        QString sid;
        QVERIFY(newDatabase(QStringLiteral("hr"), &sid));
        const CliResult code =
            runCli({login(sid, QStringLiteral("hr")), corpusFile(kHrFolder + QStringLiteral("hr_code.sql"))});
        QCOMPARE(code.err, QString());
        QCOMPARE(code.exitCode, 0);
        auto hr = connectAs(sid, QStringLiteral("hr"));
        const QString status = QStringLiteral(
            "SELECT OBJECT_NAME || '|' || STATUS FROM USER_OBJECTS WHERE OBJECT_TYPE IN ('PROCEDURE', "
            "'TRIGGER') ORDER BY 1");
        QCOMPARE(rows(*hr, status), (QStringList{"ADD_JOB_HISTORY|VALID", "SECURE_DML|VALID",
                                                 "SECURE_EMPLOYEES|VALID", "UPDATE_JOB_HISTORY|VALID"}));

        // line by line as the script wrote it, from the kind keyword on
        QFile file(corpusFile(kHrFolder + QStringLiteral("hr_code.sql")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        const qsizetype start = text.indexOf(QStringLiteral("PROCEDURE add_job_history"));
        const qsizetype end = text.indexOf(QStringLiteral("END add_job_history;"), start);
        QVERIFY(start > 0 && end > start);
        const QStringList written =
            text.mid(start, end - start + qsizetype(strlen("END add_job_history;"))).split(u'\n');
        QStringList stored = rows(
            *hr, QStringLiteral("SELECT TEXT FROM USER_SOURCE WHERE NAME = 'ADD_JOB_HISTORY' ORDER BY LINE"));
        for (QString &line : stored)
            if (line.endsWith(u'\n'))
                line.chop(1);
        QCOMPARE(stored, written);

        QCOMPARE(
            rows(*hr, QStringLiteral("SELECT NAME || ' -> ' || REFERENCED_NAME || ' ' || REFERENCED_TYPE "
                                     "FROM USER_DEPENDENCIES WHERE NAME IN ('ADD_JOB_HISTORY', "
                                     "'UPDATE_JOB_HISTORY') AND REFERENCED_OWNER = 'HR' ORDER BY 1")),
            (QStringList{"ADD_JOB_HISTORY -> JOB_HISTORY TABLE",
                         "UPDATE_JOB_HISTORY -> ADD_JOB_HISTORY PROCEDURE",
                         "UPDATE_JOB_HISTORY -> EMPLOYEES TABLE"}));

        hr->execute(QStringLiteral("DROP TABLE job_history"));
        QCOMPARE(rows(*hr, status), (QStringList{"ADD_JOB_HISTORY|INVALID", "SECURE_DML|VALID",
                                                 "SECURE_EMPLOYEES|VALID", "UPDATE_JOB_HISTORY|INVALID"}));
        hr->execute(
            QStringLiteral("CREATE TABLE job_history (employee_id NUMBER(6) NOT NULL, start_date DATE "
                           "NOT NULL, end_date DATE NOT NULL, job_id VARCHAR2(10) NOT NULL, "
                           "department_id NUMBER(4))"));
        hr->execute(QStringLiteral("ALTER TRIGGER update_job_history COMPILE"));
        QCOMPARE(rows(*hr, status), (QStringList{"ADD_JOB_HISTORY|VALID", "SECURE_DML|VALID",
                                                 "SECURE_EMPLOYEES|VALID", "UPDATE_JOB_HISTORY|VALID"}));
    }
};

QTEST_GUILESS_MAIN(TestEnginePlsqlCorpus)
#include "tst_engine_plsql_corpus.moc"
