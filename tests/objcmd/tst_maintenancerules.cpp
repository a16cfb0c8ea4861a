// The statements, texts and dictionary reads of the compiles, the index rebuild and
// the table maintenance commands, compared by their exact text, with lower-case,
// blank-holding, reserved and multi-byte names.

#include "dictionary/MaintenanceStatements.h"
#include "objcmd/MaintenanceRules.h"

#include <QtTest>

using objcmd::CompileKind;

// Compares the texts that the maintenance rules build, character by character, without a database.
// Each data function fills a table of inputs and expected results, and the test function of the
// same name runs once per row, fetching the columns by name and passing them to the rule
// functions. The tests share no state, so they can run in any order or alone. Both types are
// registered with the meta-type system because rows carry them as column values. Trailing blanks,
// doubled blanks and line breaks count as part of the expected text.
Q_DECLARE_METATYPE(CompileKind)
Q_DECLARE_METATYPE(dict::DictStatement)

class TestMaintenanceRules : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds these slots by name and pairs each one with the slot that has the same name
    // plus _data. Renaming only one of a pair leaves the test without its rows, and QFETCH then
    // fails.
    void compileStatements_data();
    void compileStatements();
    void compileTexts_data();
    void compileTexts();
    void rebuildTexts_data();
    void rebuildTexts();
    // Has no data slot, so it runs once and checks its fixed cases in sequence. The first failing
    // QCOMPARE leaves the function, and the cases after it are not reached.
    void tableTexts();
    void fieldNames_data();
    void fieldNames();
    void dictionaryReads_data();
    void dictionaryReads();
};

// The expected texts put both names in quotes although S would work without them. The compile
// statements quote unconditionally, unlike the index rebuild below, which quotes only where a name
// needs it.
void TestMaintenanceRules::compileStatements_data()
{
    // The type and the name given here must match the QFETCH in the test function. A difference
    // shows up only at run time.
    QTest::addColumn<CompileKind>("kind");
    QTest::addColumn<bool>("debug");
    QTest::addColumn<QString>("statement");

    // The debug flag is set and still the text has no DEBUG, because Oracle's ALTER VIEW has no
    // such clause. This row and the next expect the same statement.
    QTest::newRow("view, debug ignored") << CompileKind::View << true << "ALTER VIEW \"S\".\"v 1\" COMPILE ";
    QTest::newRow("view") << CompileKind::View << false << "ALTER VIEW \"S\".\"v 1\" COMPILE ";
    // For stored code the flag adds the word DEBUG after COMPILE. The blank at the end stays in
    // both forms.
    QTest::newRow("function debug") << CompileKind::Function << true
                                    << "ALTER FUNCTION \"S\".\"v 1\" COMPILE DEBUG ";
    QTest::newRow("function") << CompileKind::Function << false << "ALTER FUNCTION \"S\".\"v 1\" COMPILE ";
    QTest::newRow("procedure debug") << CompileKind::Procedure << true
                                     << "ALTER PROCEDURE \"S\".\"v 1\" COMPILE DEBUG ";
    QTest::newRow("trigger debug") << CompileKind::Trigger << true
                                   << "ALTER TRIGGER \"S\".\"v 1\" COMPILE DEBUG ";
    QTest::newRow("package") << CompileKind::Package << false << "ALTER PACKAGE \"S\".\"v 1\" COMPILE ";
    // The body is compiled with its whole package: no BODY keyword.
    QTest::newRow("package body debug")
        << CompileKind::PackageBody << true << "ALTER PACKAGE \"S\".\"v 1\" COMPILE DEBUG ";
}

void TestMaintenanceRules::compileStatements()
{
    QFETCH(CompileKind, kind);
    QFETCH(bool, debug);
    QFETCH(QString, statement);
    // The object name holds a blank and a lower-case letter, so the statement would name nothing
    // valid without its quotes. The owner and the name stay the same for all rows; only the kind
    // and the flag vary.
    QCOMPARE(objcmd::compileStatement(kind, QStringLiteral("S"), QStringLiteral("v 1"), debug), statement);
}

// One row per kind gathers what the compile command needs around its statement: the node kind, the
// privilege, a number for the dependents, two questions and the failure text. A new kind needs a
// row here as well as in the statement table.
void TestMaintenanceRules::compileTexts_data()
{
    QTest::addColumn<CompileKind>("kind");
    QTest::addColumn<QString>("nodeKind");
    QTest::addColumn<QString>("privilege");
    QTest::addColumn<int>("dependentsCode");
    QTest::addColumn<QString>("objectQuestion");
    QTest::addColumn<QString>("folderQuestion");
    QTest::addColumn<QString>("failure");

    // Only the view puts a sentence of its own before the server's message; the other kinds show
    // the message alone. The privilege is the one for tables, since Oracle has none for altering
    // any view.
    QTest::newRow("view") << CompileKind::View << "VIEW"
                          << "ALTER ANY TABLE" << 3 << "ビュー\"S.V1\"をコンパイルしますか？"
                          << "\"S\"スキーマのビューを一括でコンパイルしますか？"
                          << "ビューのコンパイルに失敗しました。\nORA-1: x";
    // The node kind is spelled as in Oracle's OBJECT_TYPE column, and the same word goes into
    // dict::compiledObjects in the dictionary reads below.
    QTest::newRow("function") << CompileKind::Function << "FUNCTION"
                              << "ALTER ANY PROCEDURE" << 4 << "ファンクション\"S.V1\"をコンパイルしますか？"
                              << "\"S\"スキーマのファンクションを一括でコンパイルしますか？"
                              << "ORA-1: x";
    QTest::newRow("procedure") << CompileKind::Procedure << "PROCEDURE"
                               << "ALTER ANY PROCEDURE" << 5 << "プロシージャ\"S.V1\"をコンパイルしますか？"
                               << "\"S\"スキーマのプロシージャを一括でコンパイルしますか？"
                               << "ORA-1: x";
    // Triggers have a system privilege of their own, so this row differs from the functions,
    // procedures and packages, which share ALTER ANY PROCEDURE.
    QTest::newRow("trigger") << CompileKind::Trigger << "TRIGGER"
                             << "ALTER ANY TRIGGER" << 6 << "トリガー\"S.V1\"をコンパイルしますか？"
                             << "\"S\"スキーマのトリガーを一括でコンパイルしますか？"
                             << "ORA-1: x";
    QTest::newRow("package") << CompileKind::Package << "PACKAGE"
                             << "ALTER ANY PROCEDURE" << 7 << "パッケージ\"S.V1\"をコンパイルしますか？"
                             << "\"S\"スキーマのパッケージを一括でコンパイルしますか？"
                             << "ORA-1: x";
    // The node kind is two words with a blank. The body has its own code, 8, beside the package's
    // 7, although both compile through ALTER PACKAGE.
    QTest::newRow("package body") << CompileKind::PackageBody << "PACKAGE BODY"
                                  << "ALTER ANY PROCEDURE" << 8
                                  << "パッケージ本体\"S.V1\"をコンパイルしますか？"
                                  << "\"S\"スキーマのパッケージ本体を一括でコンパイルしますか？"
                                  << "ORA-1: x";
}

void TestMaintenanceRules::compileTexts()
{
    QFETCH(CompileKind, kind);
    QFETCH(QString, nodeKind);
    QFETCH(QString, privilege);
    QFETCH(int, dependentsCode);
    QFETCH(QString, objectQuestion);
    QFETCH(QString, folderQuestion);
    QFETCH(QString, failure);
    QCOMPARE(objcmd::compileNodeKind(kind), nodeKind);
    QCOMPARE(objcmd::compilePrivilege(kind), privilege);
    QCOMPARE(objcmd::compileDependentsCode(kind), dependentsCode);
    // With a name, the question shows owner and object inside a single pair of quotes, \"S.V1\",
    // which is a display form and not an SQL identifier.
    QCOMPARE(objcmd::compileQuestion(kind, QStringLiteral("S"), QStringLiteral("V1")), objectQuestion);
    // An empty name selects the question for the whole folder, which mentions the schema only. A
    // caller that loses the object name would therefore ask about compiling all objects of the
    // kind.
    QCOMPARE(objcmd::compileQuestion(kind, QStringLiteral("S"), QString()), folderQuestion);
    QCOMPARE(objcmd::compileFailureText(kind, QStringLiteral("ORA-1: x")), failure);
}

// The same owner and index go through three texts. The two statements quote a name only where it
// needs it, while the failure text quotes both names in any case.
void TestMaintenanceRules::rebuildTexts_data()
{
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QString>("index");
    QTest::addColumn<QString>("whole");
    QTest::addColumn<QString>("partition");
    QTest::addColumn<QString>("failure");

    // Upper-case names that are no reserved words stay bare. The whole rebuild has two blanks
    // before REBUILD and the partition form has one; the comparison is exact, so tidying the
    // blanks breaks the test.
    QTest::newRow("plain") << "SCOTT"
                           << "PK_EMP"
                           << "ALTER INDEX SCOTT.PK_EMP  REBUILD "
                           << "ALTER INDEX SCOTT.PK_EMP REBUILD PARTITION P1 TABLESPACE USERS "
                           << "インデックスの再構築に失敗しました。\nORA-1: x\n\"SCOTT\".\"PK_EMP\"";
    // Oracle folds an unquoted s to S and would look in another schema, so the lower-case owner
    // needs its quotes. The multi-byte index name gets them too.
    QTest::newRow("quoted where needed")
        << "s"
        << "索引"
        << "ALTER INDEX \"s\".\"索引\"  REBUILD "
        << "ALTER INDEX \"s\".\"索引\" REBUILD PARTITION P1 TABLESPACE USERS "
        << "インデックスの再構築に失敗しました。\nORA-1: x\n\"s\".\"索引\"";
    // SELECT is upper case and has only plain letters, yet it is quoted because it is reserved.
    // The owner beside it stays bare, so each name is judged by itself.
    QTest::newRow("reserved word") << "S"
                                   << "SELECT"
                                   << "ALTER INDEX S.\"SELECT\"  REBUILD "
                                   << "ALTER INDEX S.\"SELECT\" REBUILD PARTITION P1 TABLESPACE USERS "
                                   << "インデックスの再構築に失敗しました。\nORA-1: x\n\"S\".\"SELECT\"";
    // A failure of the very first list read names no index yet.
    QTest::newRow("no index yet") << "S"
                                  << ""
                                  << "ALTER INDEX S.  REBUILD "
                                  << "ALTER INDEX S. REBUILD PARTITION P1 TABLESPACE USERS "
                                  << "インデックスの再構築に失敗しました。\nORA-1: x\n\"S\".\"\"";
}

void TestMaintenanceRules::rebuildTexts()
{
    QFETCH(QString, owner);
    QFETCH(QString, index);
    QFETCH(QString, whole);
    QFETCH(QString, partition);
    QFETCH(QString, failure);
    QCOMPARE(objcmd::rebuildIndexStatement(owner, index), whole);
    QCOMPARE(objcmd::rebuildPartitionStatement(owner, index, QStringLiteral("P1"), QStringLiteral("USERS")),
             partition);
    QCOMPARE(objcmd::rebuildFailureText(QStringLiteral("ORA-1: x"), owner, index), failure);
    // The partition and the tablespace follow the same quoting rule as the index: \"p 1\" for its
    // blank and \"ts\" for its lower case. The rows above use P1 and USERS, which need no quotes,
    // so this case covers the other branch.
    QCOMPARE(objcmd::rebuildPartitionStatement(QStringLiteral("S"), QStringLiteral("I"),
                                               QStringLiteral("p 1"), QStringLiteral("ts")),
             QStringLiteral("ALTER INDEX S.I REBUILD PARTITION \"p 1\" TABLESPACE \"ts\" "));
}

// In the constraint functions the flag means disable: true gives DISABLE and the texts about
// switching off, false gives ENABLE. Statement, question, done text and failure text must read it
// the same way, or the user confirms the opposite of what runs.
void TestMaintenanceRules::tableTexts()
{
    QCOMPARE(objcmd::constraintSwitchStatement(QStringLiteral("SCOTT"), QStringLiteral("EMP"),
                                               QStringLiteral("PK_EMP"), true),
             QStringLiteral("ALTER TABLE SCOTT.EMP DISABLE CONSTRAINT PK_EMP "));
    // All three names need quotes here: s and Emp for their lower-case letters, pk emp also for
    // its blank. The case above has the same shape with bare names.
    QCOMPARE(objcmd::constraintSwitchStatement(QStringLiteral("s"), QStringLiteral("Emp"),
                                               QStringLiteral("pk emp"), false),
             QStringLiteral("ALTER TABLE \"s\".\"Emp\" ENABLE CONSTRAINT \"pk emp\" "));
    QCOMPARE(objcmd::constraintSwitchQuestion(true), QStringLiteral("すべての制約を無効にしますか？"));
    QCOMPARE(objcmd::constraintSwitchQuestion(false), QStringLiteral("すべての制約を有効にしますか？"));
    QCOMPARE(objcmd::constraintSwitchDone(true), QStringLiteral("すべての制約が無効になりました。"));
    QCOMPARE(objcmd::constraintSwitchDone(false), QStringLiteral("すべての制約が有効になりました。"));
    // The server's message follows the sentence after a single line feed, as in the failure texts
    // for truncating and rebuilding.
    QCOMPARE(objcmd::constraintSwitchFailure(true, QStringLiteral("ORA-1")),
             QStringLiteral("制約の無効化に失敗しました。\nORA-1"));
    QCOMPARE(objcmd::constraintSwitchFailure(false, QStringLiteral("ORA-1")),
             QStringLiteral("制約の有効化に失敗しました。\nORA-1"));

    // The question ends with a warning, set off by an empty line, that the records cannot be
    // restored. TRUNCATE is DDL and commits at once, so a rollback does not bring them back.
    QCOMPARE(objcmd::truncateQuestion(QStringLiteral("S"), QStringLiteral("t 1")),
             QStringLiteral(
                 "\"S\".\"t 1\"テーブルの全レコードを削除しますか？\n\n注） レコードの復元はできません。"));
    // Truncating quotes even the plain names S and T, as the compile statements do and the
    // constraint switch does not.
    QCOMPARE(objcmd::truncateStatement(QStringLiteral("S"), QStringLiteral("T")),
             QStringLiteral("TRUNCATE TABLE \"S\".\"T\" "));
    QCOMPARE(objcmd::truncateStatement(QStringLiteral("S"), QStringLiteral("t 1")),
             QStringLiteral("TRUNCATE TABLE \"S\".\"t 1\" "));
    QCOMPARE(objcmd::truncateFailure(QStringLiteral("ORA-1")),
             QStringLiteral("レコードの削除に失敗しました。\nORA-1"));
}

void TestMaintenanceRules::fieldNames_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("text");
    // The separator is a comma, a blank and a carriage return with line feed. It stands between
    // names only, so three names give two separators and nothing follows C.
    QTest::newRow("three") << QStringList{"A", "B", "C"} << "A, \r\nB, \r\nC";
    // A name that already carries quotes passes through unchanged; the function joins the names
    // and adds no quoting.
    QTest::newRow("one") << QStringList{"\"c\""} << "\"c\"";
    // An empty list gives an empty text with no stray separator.
    QTest::newRow("none") << QStringList{} << "";
}

void TestMaintenanceRules::fieldNames()
{
    QFETCH(QStringList, names);
    QFETCH(QString, text);
    QCOMPARE(objcmd::fieldNamesText(names), text);
}

// Each row holds a finished statement pair, built while the table is filled: one text for the DBA_
// views and one for the ALL_ views. Both are written out in full, so a slip in either one shows by
// itself.
void TestMaintenanceRules::dictionaryReads_data()
{
    QTest::addColumn<dict::DictStatement>("statement");
    QTest::addColumn<QString>("dba");
    QTest::addColumn<QString>("all");

    const QString s = QStringLiteral("S");
    // The quote in v'1 is doubled inside the literal, giving 'v''1'. Without this the literal
    // would end after v and the statement would break.
    QTest::newRow("one view") << dict::compiledObjects("VIEW", s, "v'1", false)
                              << "SELECT VIEW_NAME FROM DBA_VIEWS WHERE OWNER = 'S' AND VIEW_NAME = 'v''1' "
                              << "SELECT VIEW_NAME FROM ALL_VIEWS WHERE OWNER = 'S' AND VIEW_NAME = 'v''1' ";
    // An empty name drops the name condition, so the read covers the whole folder. The true flag
    // leaves no trace here, while it adds a condition to the reads of the object views below.
    QTest::newRow("all triggers") << dict::compiledObjects("TRIGGER", s, "", true)
                                  << "SELECT TRIGGER_NAME FROM DBA_TRIGGERS WHERE OWNER = 'S' "
                                  << "SELECT TRIGGER_NAME FROM ALL_TRIGGERS WHERE OWNER = 'S' ";
    // With the flag set, names starting with BIN$ are left out; Oracle gives that prefix to
    // dropped objects in the recycle bin. The procedure row passes false and lacks the condition.
    QTest::newRow("one function")
        << dict::compiledObjects("FUNCTION", s, "F1", true)
        << "SELECT OBJECT_NAME FROM DBA_OBJECTS WHERE OWNER = 'S' AND OBJECT_NAME = "
           "'F1' AND OBJECT_TYPE = 'FUNCTION' AND OBJECT_NAME NOT LIKE 'BIN$%' "
        << "SELECT OBJECT_NAME FROM ALL_OBJECTS WHERE OWNER = 'S' AND OBJECT_NAME = "
           "'F1' AND OBJECT_TYPE = 'FUNCTION' AND OBJECT_NAME NOT LIKE 'BIN$%' ";
    QTest::newRow("one procedure")
        << dict::compiledObjects("PROCEDURE", s, "P1", false)
        << "SELECT OBJECT_NAME FROM DBA_OBJECTS WHERE OWNER = 'S' AND OBJECT_NAME = "
           "'P1' AND OBJECT_TYPE = 'PROCEDURE' "
        << "SELECT OBJECT_NAME FROM ALL_OBJECTS WHERE OWNER = 'S' AND OBJECT_NAME = "
           "'P1' AND OBJECT_TYPE = 'PROCEDURE' ";
    // The type condition stays when the name is empty, because the object views mix all kinds and
    // the owner alone would not narrow the read to package bodies.
    QTest::newRow("all package bodies")
        << dict::compiledObjects("PACKAGE BODY", s, "", true)
        << "SELECT OBJECT_NAME FROM DBA_OBJECTS WHERE OWNER = 'S' AND OBJECT_TYPE = 'PACKAGE BODY' AND "
           "OBJECT_NAME NOT LIKE 'BIN$%' "
        << "SELECT OBJECT_NAME FROM ALL_OBJECTS WHERE OWNER = 'S' AND OBJECT_TYPE = 'PACKAGE BODY' AND "
           "OBJECT_NAME NOT LIKE 'BIN$%' ";
    // A kind the function does not handle yields two empty texts, so a caller has to check for an
    // empty statement before running it.
    QTest::newRow("unknown kind") << dict::compiledObjects("TABLE", s, "", true) << ""
                                  << "";
    // A package and its body share one name in the object views. The type condition is what makes
    // the status that of the body.
    QTest::newRow("body status")
        << dict::packageBodyStatus(s, "PK")
        << "SELECT OBJECT_NAME, STATUS FROM DBA_OBJECTS WHERE OWNER = 'S' AND OBJECT_NAME = 'PK' AND "
           "OBJECT_TYPE = 'PACKAGE BODY' "
        << "SELECT OBJECT_NAME, STATUS FROM ALL_OBJECTS WHERE OWNER = 'S' AND OBJECT_NAME = 'PK' AND "
           "OBJECT_TYPE = 'PACKAGE BODY' ";
    // A value holding the view prefix stays as it is in the ALL_ form.
    QTest::newRow("indexes of a DBA_ schema")
        << dict::rebuiltIndexes("DBA_X", "") << "SELECT INDEX_NAME FROM DBA_INDEXES WHERE OWNER = 'DBA_X' "
        << "SELECT INDEX_NAME FROM ALL_INDEXES WHERE OWNER = 'DBA_X' ";
    // A given index name adds a condition to the read that the row above makes for the whole
    // schema.
    QTest::newRow("one index")
        << dict::rebuiltIndexes(s, "I")
        << "SELECT INDEX_NAME FROM DBA_INDEXES WHERE OWNER = 'S' AND INDEX_NAME = 'I' "
        << "SELECT INDEX_NAME FROM ALL_INDEXES WHERE OWNER = 'S' AND INDEX_NAME = 'I' ";
    // Reads the PARTITIONED column along with the names, so one query tells for each index of the
    // schema whether it has partitions. The next row asks the same for a single index.
    QTest::newRow("index list") << dict::rebuiltIndexList(s)
                                << "SELECT INDEX_NAME, PARTITIONED FROM DBA_INDEXES WHERE OWNER = 'S' "
                                << "SELECT INDEX_NAME, PARTITIONED FROM ALL_INDEXES WHERE OWNER = 'S' ";
    QTest::newRow("partitioned")
        << dict::indexPartitioned(s, "I")
        << "SELECT PARTITIONED FROM DBA_INDEXES WHERE OWNER = 'S' AND INDEX_NAME = 'I' "
        << "SELECT PARTITIONED FROM ALL_INDEXES WHERE OWNER = 'S' AND INDEX_NAME = 'I' ";
    // The partition view calls its owner column INDEX_OWNER, not OWNER as the index view does. The
    // two columns read are what rebuildPartitionStatement takes after the owner and the index.
    QTest::newRow("partitions") << dict::rebuiltIndexPartitions(s, "I")
                                << "SELECT PARTITION_NAME, TABLESPACE_NAME FROM DBA_IND_PARTITIONS WHERE "
                                   "INDEX_OWNER = 'S' AND INDEX_NAME = 'I' "
                                << "SELECT PARTITION_NAME, TABLESPACE_NAME FROM ALL_IND_PARTITIONS WHERE "
                                   "INDEX_OWNER = 'S' AND INDEX_NAME = 'I' ";
    // No condition on type or status is set, so the read returns constraints of any kind, whether
    // enabled or disabled.
    QTest::newRow("constraints")
        << dict::switchedConstraints(s, "EMP")
        << "SELECT CONSTRAINT_NAME FROM DBA_CONSTRAINTS WHERE OWNER = 'S' AND TABLE_NAME = 'EMP' "
        << "SELECT CONSTRAINT_NAME FROM ALL_CONSTRAINTS WHERE OWNER = 'S' AND TABLE_NAME = 'EMP' ";
}

void TestMaintenanceRules::dictionaryReads()
{
    QFETCH(dict::DictStatement, statement);
    QFETCH(QString, dba);
    QFETCH(QString, all);
    // The two texts are compared one after the other; if the DBA_ form differs, the test stops for
    // that row and the ALL_ form is not compared.
    QCOMPARE(statement.dba, dba);
    QCOMPARE(statement.all, all);
}

// Makes a main function without an application object, which is enough as the tests only build and
// compare values. The moc file has to be included below because the Q_OBJECT class is defined in
// this source file.
QTEST_APPLESS_MAIN(TestMaintenanceRules)
#include "tst_maintenancerules.moc"
