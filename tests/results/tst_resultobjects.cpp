// The texts behind a table or view made from a result and behind the way back to the
// display conditions: the automatic name, the DDL, the schema dialog's name rules
// and the ROWID form of the dialog's statement.

#include "results/ResultObjects.h"
#include "results/ResultTexts.h"

#include <QtTest>

using namespace ResultObjects;

class TestResultObjects : public QObject
{
    Q_OBJECT

private slots:
    void automaticNames_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("name");
        QTest::newRow("the example") << QDateTime(QDate(2024, 1, 5), QTime(9, 30, 7, 512)) << "TABLE"
                                     << "TABLE2024010509307512";
        QTest::newRow("no leading zeros after the minute")
            << QDateTime(QDate(2024, 12, 31), QTime(23, 5, 0, 9)) << "VIEW"
            << "VIEW202412312305" + QStringLiteral("09");
        QTest::newRow("midnight") << QDateTime(QDate(2025, 2, 1), QTime(0, 0, 59, 0)) << "TABLE"
                                  << "TABLE20250201000059" + QStringLiteral("0");
    }
    void automaticNames()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, prefix);
        QFETCH(QString, name);
        QCOMPARE(automaticName(prefix, now), name);
    }

    void creationStatements_data()
    {
        QTest::addColumn<bool>("view");
        QTest::addColumn<QString>("schema");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("sql");
        QTest::newRow("table") << false << "SCOTT"
                               << "T1"
                               << "  SELECT * FROM EMP \r\n"
                               << "CREATE TABLE SCOTT.T1  AS SELECT * FROM EMP ";
        QTest::newRow("view") << true << "SCOTT"
                              << "V1"
                              << "SELECT EMPNO FROM EMP"
                              << "CREATE VIEW SCOTT.V1  AS SELECT EMPNO FROM EMP WITH READ ONLY ";
        QTest::newRow("quoted name keeps its case")
            << false << "SCOTT"
            << "\"My Tab\""
            << "SELECT 1 X FROM DUAL"
            << "CREATE TABLE SCOTT.\"My Tab\"  AS SELECT 1 X FROM DUAL ";
        QTest::newRow("lower-case schema and reserved name")
            << true << "dev"
            << "SELECT"
            << "SELECT 1 X FROM DUAL"
            << "CREATE VIEW \"dev\".\"SELECT\"  AS SELECT 1 X FROM DUAL WITH READ ONLY ";
        // A quote inside a name cannot end the identifier early.
        QTest::newRow("quote inside") << false << "SCOTT"
                                      << "\"A\"\" X\""
                                      << "SELECT 1 X FROM DUAL"
                                      << "CREATE TABLE SCOTT.\"A\"\"\"\" X\"  AS SELECT 1 X FROM DUAL ";
        QTest::newRow("closing semicolon") << false << "SCOTT"
                                           << "T1"
                                           << "SELECT 1 X FROM DUAL ;"
                                           << "CREATE TABLE SCOTT.T1  AS SELECT 1 X FROM DUAL ";
        QTest::newRow("only an opening quote") << false << "SCOTT"
                                               << "\"abc"
                                               << "SELECT 1 X FROM DUAL"
                                               << "CREATE TABLE SCOTT.\"\"\"abc\"  AS SELECT 1 X FROM DUAL ";
    }
    void creationStatements()
    {
        QFETCH(bool, view);
        QFETCH(QString, schema);
        QFETCH(QString, name);
        QFETCH(QString, source);
        QFETCH(QString, sql);
        QCOMPARE(creationStatement(view, schema, name, source), sql);
    }

    void typedNames_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("lower case") << "emp_copy"
                                    << "EMP_COPY";
        QTest::newRow("quoted stays") << "\"My Tab\""
                                      << "\"My Tab\"";
        QTest::newRow("quote later") << "a\"b"
                                     << "A\"B";
        QTest::newRow("full-width letters") << QStringLiteral("ｔａｂ表") << QStringLiteral("ＴＡＢ表");
    }
    void typedNames()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QCOMPARE(typedName(typed), shown);
    }

    void nameRefusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("empty") << "" << ResultTexts::nameEmpty();
        QTest::newRow("30 bytes") << QString(30, u'A') << QString();
        QTest::newRow("31 bytes") << QString(31, u'A') << ResultTexts::nameTooLong();
        QTest::newRow("15 double-byte characters") << QString(15, QChar(0x8868)) << QString();
        QTest::newRow("16 double-byte characters")
            << QString(16, QChar(0x8868)) << ResultTexts::nameTooLong();
        QTest::newRow("half-width kana count one byte") << QString(30, QChar(0xFF71)) << QString();
        QTest::newRow("a character CP932 lacks")
            << QStringLiteral("T♥") << QStringLiteral("文字「♥」(U+2665) はシフトJIS (CP932) で表せません。");
    }
    void nameRefusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        QCOMPARE(nameRefusal(name), refusal);
    }

    void conditionStatements_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("editable");
        QTest::newRow("columns") << "SELECT * FROM SCOTT.EMP WHERE EMPNO = 2\r\n"
                                 << QStringList{"EMPNO", "ENAME"}
                                 << "SELECT ROWID, EMPNO, ENAME FROM SCOTT.EMP WHERE EMPNO = 2" << true;
        QTest::newRow("only the first star") << " SELECT * FROM T WHERE A = 2 * 3" << QStringList{"\"note\""}
                                             << "SELECT ROWID, \"note\" FROM T WHERE A = 2 * 3" << true;
        // The server refuses "SELECT ROWID,  * FROM ...".
        QTest::newRow("no columns") << "SELECT * FROM SCOTT.EMP " << QStringList{}
                                    << "SELECT * FROM SCOTT.EMP" << false;
        QTest::newRow("no star") << "SELECT EMPNO FROM SCOTT.EMP" << QStringList{"EMPNO"}
                                 << "SELECT EMPNO FROM SCOTT.EMP" << false;
    }
    void conditionStatements()
    {
        QFETCH(QString, statement);
        QFETCH(QStringList, columns);
        QFETCH(QString, sql);
        QFETCH(bool, editable);
        const ConditionStatement built = conditionStatementWithRowId(statement, columns);
        QCOMPARE(built.sql, sql);
        QCOMPARE(built.editable, editable);
    }

    void finalMessages()
    {
        QCOMPARE(ResultTexts::created(false, QStringLiteral("SCOTT"), QStringLiteral("T1")),
                 QStringLiteral("\"SCOTT\"スキーマに\nテーブル名\"T1\"で作成されました。"));
        QCOMPARE(ResultTexts::created(true, QString(), QStringLiteral("My V")),
                 QStringLiteral("ビュー名\"My V\"で作成されました。"));
    }
};

QTEST_GUILESS_MAIN(TestResultObjects)
#include "tst_resultobjects.moc"
