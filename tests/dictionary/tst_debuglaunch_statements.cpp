// The debug launch's dictionary statements exactly as they reach the database.

#include "dictionary/DebugLaunchStatements.h"

#include <QtTest>

// Checks the SQL text of the debug launch's dictionary look-ups character by character, without a
// database. A data function fills a table of rows, each pairing the text a dict builder returns
// with the text expected, and Qt Test runs the matching check once per row. Both sides are
// computed while the table is filled, so the check itself only compares two strings. Trailing
// blanks and spacing count, so a change in a builder's layout fails here too.
class TestDebugLaunchStatements : public QObject
{
    Q_OBJECT

private slots:
    void texts_data()
    {
        QTest::addColumn<QString>("built");
        QTest::addColumn<QString>("expected");
        const QString o = QStringLiteral("HR");
        // The quote must come out doubled: O'Q is expected as 'O''Q' in each statement that takes
        // this name.
        const QString n = QStringLiteral("O'Q");
        QTest::newRow("dbms-debug dba")
            << dict::debugPackagePresent().dba
            << QStringLiteral("SELECT OBJECT_NAME FROM DBA_OBJECTS WHERE OWNER = 'SYS' AND OBJECT_NAME = "
                              "'DBMS_DEBUG' AND OBJECT_TYPE = 'PACKAGE' ");
        QTest::newRow("dbms-debug all")
            << dict::debugPackagePresent().all
            << QStringLiteral("SELECT OBJECT_NAME FROM ALL_OBJECTS WHERE OWNER = 'SYS' AND OBJECT_NAME = "
                              "'DBMS_DEBUG' AND OBJECT_TYPE = 'PACKAGE' ");
        QTest::newRow("debug-info")
            << dict::unitDebugInfo(o, n, QStringLiteral("PACKAGE BODY"))
            << QStringLiteral(
                   "SELECT DEBUGINFO FROM SYS.ALL_PROBE_OBJECTS WHERE OWNER = 'HR' AND OBJECT_NAME = "
                   "'O''Q' AND OBJECT_TYPE = 'PACKAGE BODY' ");
        // A packaged subprogram of the same name does not mix its arguments in.
        QTest::newRow("arguments")
            << dict::unitArguments(o, n)
            << QStringLiteral("SELECT * FROM ALL_ARGUMENTS WHERE OWNER = 'HR' AND OBJECT_NAME = 'O''Q' AND "
                              "PACKAGE_NAME IS NULL ORDER BY SEQUENCE ");
        // One row per overload; the package's own row, without a name, is no subprogram.
        QTest::newRow("subprograms dba")
            << dict::packageSubprograms(o, n).dba
            << QStringLiteral(
                   "SELECT PROCEDURE_NAME, OVERLOAD FROM SYS.DBA_PROCEDURES WHERE OWNER = 'HR' AND "
                   "OBJECT_NAME = 'O''Q' AND PROCEDURE_NAME IS NOT NULL ORDER BY PROCEDURE_NAME, "
                   "TO_NUMBER(OVERLOAD) ");
        // OVERLOAD is a text column, so TO_NUMBER makes overload 10 sort after 2 rather than
        // before it.
        QTest::newRow("subprograms all")
            << dict::packageSubprograms(o, n).all
            << QStringLiteral(
                   "SELECT PROCEDURE_NAME, OVERLOAD FROM SYS.ALL_PROCEDURES WHERE OWNER = 'HR' AND "
                   "OBJECT_NAME = 'O''Q' AND PROCEDURE_NAME IS NOT NULL ORDER BY PROCEDURE_NAME, "
                   "TO_NUMBER(OVERLOAD) ");
        // An empty overload turns into IS NULL, because Oracle treats '' as NULL and an equality
        // test would match no row. The package moves to PACKAGE_NAME and the subprogram to
        // OBJECT_NAME.
        QTest::newRow("package arguments")
            << dict::subprogramArguments(o, n, QStringLiteral("RUN"), QString())
            << QStringLiteral("SELECT * FROM ALL_ARGUMENTS WHERE OWNER = 'HR' AND PACKAGE_NAME = 'O''Q' AND "
                              "OBJECT_NAME = 'RUN' AND OVERLOAD IS NULL ORDER BY SEQUENCE ");
        // The overload number is joined as a quoted literal, since the column holds text.
        QTest::newRow("overload arguments")
            << dict::subprogramArguments(o, n, QStringLiteral("RUN"), QStringLiteral("2"))
            << QStringLiteral("SELECT * FROM ALL_ARGUMENTS WHERE OWNER = 'HR' AND PACKAGE_NAME = 'O''Q' AND "
                              "OBJECT_NAME = 'RUN' AND OVERLOAD = '2' ORDER BY SEQUENCE ");
    }

    void texts()
    {
        QFETCH(QString, built);
        QFETCH(QString, expected);
        QCOMPARE(built, expected);
    }
};

QTEST_GUILESS_MAIN(TestDebugLaunchStatements)
#include "tst_debuglaunch_statements.moc"
