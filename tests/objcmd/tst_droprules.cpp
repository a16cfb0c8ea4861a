// The statements, questions and dictionary reads of the drops and renames, compared
// by their exact text, with lower-case, blank-holding and multi-byte names.

#include "dictionary/DropStatements.h"
#include "objcmd/DropRules.h"

#include <QtTest>

using objcmd::DropKind;
using objcmd::RenameKind;

// Passes object kinds, names and options to the builder functions of objcmd and dict and compares
// the strings they return, with no connection and no application object. A table-driven test is a
// pair: the _data slot declares columns and fills rows, and the slot of the same name runs once
// per row and fetches the columns by name. The two enums and the statement struct are declared as
// metatypes because they travel in such columns. The remaining slots call the builders directly.
// The slots share no state, so each can run alone or in any order.
Q_DECLARE_METATYPE(DropKind)
Q_DECLARE_METATYPE(RenameKind)
Q_DECLARE_METATYPE(dict::DictStatement)

class TestDropRules : public QObject
{
    Q_OBJECT

private slots:
    void dropStatements_data();
    void dropStatements();
    void dropTexts_data();
    void dropTexts();
    void failureTexts_data();
    void failureTexts();
    void memberTable();
    void securityTexts();
    void renameStatements();
    void renameConstraint_data();
    void renameConstraint();
    void renameTexts();
    void dictionaryReads_data();
    void dictionaryReads();
};

// One row per statement shape. The values of a row are streamed in the order in which the columns
// are added, so a new column has to be added to every row in the same place. Plain literals are
// stored as QString, which is why they fit the QString columns.
void TestDropRules::dropStatements_data()
{
    QTest::addColumn<DropKind>("kind");
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("isPublic");
    // Rows of the other kinds also pass true here and expect no INCLUDING TABLES, which shows that
    // only a cluster takes notice of this option.
    QTest::addColumn<bool>("clusterTables");
    QTest::addColumn<bool>("clusterConstraints");
    QTest::addColumn<QString>("expected");

    QTest::newRow("table") << DropKind::Table << "S"
                           << "T1" << false << true << false << "DROP TABLE \"S\".\"T1\" ";
    // Owner and name reach the statement in their own case and with the blank kept, each inside
    // its own double quotes. Unquoted, Oracle would read s as S and break the name at the blank.
    // The trailing blank belongs to the expected text in this and the other rows.
    QTest::newRow("index lower") << DropKind::Index << "s"
                                 << "ix 1" << false << true << false << "DROP INDEX \"s\".\"ix 1\" ";
    QTest::newRow("sequence blank") << DropKind::Sequence << "S"
                                    << "seq 1" << false << true << false << "DROP SEQUENCE \"S\".\"seq 1\" ";
    QTest::newRow("view multibyte") << DropKind::View << "S"
                                    << "表示ビュー" << false << true << false
                                    << "DROP VIEW \"S\".\"表示ビュー\" ";
    QTest::newRow("synonym") << DropKind::Synonym << "S"
                             << "Syn" << false << true << false << "DROP SYNONYM \"S\".\"Syn\" ";
    // A public synonym has no schema in front of its name: the owner PUBLIC is passed in but does
    // not show up as "PUBLIC"."N". The word PUBLIC stands before SYNONYM instead.
    QTest::newRow("public synonym") << DropKind::Synonym << "PUBLIC"
                                    << "N" << true << true << false << "DROP PUBLIC SYNONYM \"N\" ";
    QTest::newRow("function") << DropKind::Function << "S"
                              << "F" << false << true << false << "DROP FUNCTION \"S\".\"F\" ";
    QTest::newRow("procedure") << DropKind::Procedure << "S"
                               << "P" << false << true << false << "DROP PROCEDURE \"S\".\"P\" ";
    QTest::newRow("trigger") << DropKind::Trigger << "S"
                             << "TR" << false << true << false << "DROP TRIGGER \"S\".\"TR\" ";
    QTest::newRow("package") << DropKind::Package << "S"
                             << "PK" << false << true << false << "DROP PACKAGE \"S\".\"PK\" ";
    QTest::newRow("package body") << DropKind::PackageBody << "S"
                                  << "PK" << false << true << false << "DROP PACKAGE BODY \"S\".\"PK\" ";
    QTest::newRow("type") << DropKind::Type << "S"
                          << "t" << false << true << false << "DROP TYPE \"S\".\"t\" ";
    // Both options together give both clauses in this fixed order, INCLUDING TABLES first and
    // CASCADE CONSTRAINTS after it.
    QTest::newRow("cluster both") << DropKind::Cluster << "S"
                                  << "C" << false << true << true
                                  << "DROP CLUSTER \"S\".\"C\" INCLUDING TABLES CASCADE CONSTRAINTS ";
    QTest::newRow("cluster tables") << DropKind::Cluster << "S"
                                    << "C" << false << true << false
                                    << "DROP CLUSTER \"S\".\"C\" INCLUDING TABLES ";
    // The cascade alone is no clause of the server's: nothing follows the name.
    QTest::newRow("cluster constraints only") << DropKind::Cluster << "S"
                                              << "C" << false << false << true << "DROP CLUSTER \"S\".\"C\" ";
    // With both options off the text is the same as in the row before, so the constraints option
    // has an effect only together with the tables option.
    QTest::newRow("cluster none") << DropKind::Cluster << "S"
                                  << "C" << false << false << false << "DROP CLUSTER \"S\".\"C\" ";
    // A private link is named without its owner too, although S is passed. The dot is part of the
    // link name, so lnk.world stays within one pair of quotes and is not split into two quoted
    // parts.
    QTest::newRow("private link") << DropKind::DbLink << "S"
                                  << "lnk.world" << false << true << false
                                  << "DROP DATABASE LINK \"lnk.world\" ";
    QTest::newRow("public link") << DropKind::DbLink << "PUBLIC"
                                 << "L" << true << true << false << "DROP PUBLIC DATABASE LINK \"L\" ";
}

// Each QFETCH has to repeat the name and the type given to addColumn; Qt Test aborts the run on a
// mismatch rather than converting the value.
void TestDropRules::dropStatements()
{
    QFETCH(DropKind, kind);
    QFETCH(QString, owner);
    QFETCH(QString, name);
    QFETCH(bool, isPublic);
    QFETCH(bool, clusterTables);
    QFETCH(bool, clusterConstraints);
    QFETCH(QString, expected);
    objcmd::DropOptions options;
    options.isPublic = isPublic;
    options.clusterTables = clusterTables;
    options.clusterConstraints = clusterConstraints;
    QCOMPARE(objcmd::dropStatement(kind, owner, name, options), expected);
}

// All rows ask about the same object, S and seq 1, which the texts show as "S.seq 1" in a single
// pair of quotes, unlike the statements, where owner and name are quoted apart.
void TestDropRules::dropTexts_data()
{
    QTest::addColumn<DropKind>("kind");
    // The kind of the tree node as text. It is finer than DropKind: one DropKind::Type stands for
    // three node kinds with different words.
    QTest::addColumn<QString>("nodeKind");
    // True turns the wording from an index to a constraint, as the two index rows show; kind and
    // nodeKind are the same in both.
    QTest::addColumn<bool>("constraint");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("warning");

    QTest::newRow("sequence") << DropKind::Sequence << "SEQUENCE" << false
                              << "順序を削除しますか？\n\"S.seq 1\""
                              << "削除後の順序の復元はできません。\n削除してよろしいですか？\n\n\"S.seq 1\"";
    // The table alone has a note in the question itself, saying that table and records cannot be
    // restored, and its warning names the records as well.
    QTest::newRow("table")
        << DropKind::Table << "TABLE" << false
        << "テーブルを削除しますか？\n\"S.seq 1\"\n\n注） テーブル、レコードの復元はできません。"
        << "削除後のテーブル、レコードの復元はできません。\n削除してよろしいですか？\n\n\"S.seq 1\"";
    QTest::newRow("plain index")
        << DropKind::Index << "INDEX" << false << "インデックスを削除しますか？\n\"S.seq 1\""
        << "削除後のインデックスの復元はできません。\n削除してよろしいですか？\n\n\"S.seq 1\"";
    // Same kind and node as the row before, yet both texts speak of a constraint, so the flag has
    // to win over the word that dropKindWord returns for INDEX.
    QTest::newRow("constraint index")
        << DropKind::Index << "INDEX" << true << "制約を削除しますか？\n\"S.seq 1\""
        << "削除後の制約の復元はできません。\n削除してよろしいですか？\n\n\"S.seq 1\"";
    QTest::newRow("package body")
        << DropKind::PackageBody << "PACKAGE BODY" << false << "パッケージ本体を削除しますか？\n\"S.seq 1\""
        << "削除後のパッケージ本体の復元はできません。\nを削除してよろしいですか？\n\n\"S.seq 1\"";
    // This row and the next two share DropKind::Type and differ only in the node kind, so the word
    // in the text can come only from nodeKind.
    QTest::newRow("varray")
        << DropKind::Type << "VARRAY" << false << "VARRAY型を削除しますか？\n\"S.seq 1\""
        << "削除後のVARRAY型の復元はできません。\n削除してよろしいですか？\n\n\"S.seq 1\"";
    QTest::newRow("nested table")
        << DropKind::Type << "NESTED TABLE" << false << "ネストしたテーブル型を削除しますか？\n\"S.seq 1\""
        << "削除後のネストしたテーブル型の復元はできません。\n削除してよろしいですか？\n\n\"S.seq 1\"";
    QTest::newRow("object type")
        << DropKind::Type << "OBJECT TYPE" << false << "オブジェクト型を削除しますか？\n\"S.seq 1\""
        << "削除後のオブジェクト型の復元はできません。\n削除してよろしいですか？\n\n\"S.seq 1\"";
    QTest::newRow("db link")
        << DropKind::DbLink << "DB LINK" << false << "データベースリンクを削除しますか？\n\"S.seq 1\""
        << "削除後のデータベースリンクの復元はできません。\n削除してよろしいですか？\n\n\"S.seq 1\"";
}

// Follows the chain from a node to its texts: the kind has to match the node, kind and node give
// the word, and the word goes into both the question and the warning.
void TestDropRules::dropTexts()
{
    QFETCH(DropKind, kind);
    QFETCH(QString, nodeKind);
    QFETCH(bool, constraint);
    QFETCH(QString, question);
    QFETCH(QString, warning);
    QVERIFY(objcmd::dropMatchesNode(kind, nodeKind));
    // The word is not compared on its own; a wrong one shows up as a difference in the two texts
    // below.
    const QString word = objcmd::dropKindWord(kind, nodeKind);
    QCOMPARE(objcmd::dropQuestion(kind, word, QStringLiteral("S"), QStringLiteral("seq 1"), constraint),
             question);
    QCOMPARE(objcmd::dropWarning(kind, word, QStringLiteral("S"), QStringLiteral("seq 1"), constraint),
             warning);
}

// Two shapes are expected. Table, package body, type and cluster give the server's message bare;
// index, sequence, view and link put a line of their own in front of it, ended by a line break.
void TestDropRules::failureTexts_data()
{
    QTest::addColumn<DropKind>("kind");
    QTest::addColumn<QString>("expected");
    // Has to stay equal to the literal in failureTexts, which is what the function receives. The
    // message is no column, so a change on one side only would fail every row.
    const QString m = QStringLiteral("ORA-00942: 表またはビューが存在しません。");
    QTest::newRow("table bare") << DropKind::Table << m;
    QTest::newRow("index") << DropKind::Index << QStringLiteral("インデックスの削除に失敗しました。\n") + m;
    QTest::newRow("sequence") << DropKind::Sequence << QStringLiteral("順序の削除に失敗しました。\n") + m;
    QTest::newRow("view") << DropKind::View << QStringLiteral("ビューの削除に失敗しました。\n") + m;
    QTest::newRow("package body bare") << DropKind::PackageBody << m;
    QTest::newRow("type bare") << DropKind::Type << m;
    QTest::newRow("cluster bare") << DropKind::Cluster << m;
    QTest::newRow("link") << DropKind::DbLink
                          << QStringLiteral("データベースリンクの削除に失敗しました。\n") + m;
}

void TestDropRules::failureTexts()
{
    QFETCH(DropKind, kind);
    QFETCH(QString, expected);
    QCOMPARE(objcmd::dropFailureText(kind, QStringLiteral("ORA-00942: 表またはビューが存在しません。")),
             expected);
}

void TestDropRules::memberTable()
{
    // Privileges and dependents' codes of the members that differ from the pattern.
    QCOMPARE(objcmd::dropPrivilege(DropKind::Synonym), QStringLiteral("DROP ANY SYNONYM"));
    // The second argument asks for the public form. Without it, in the line above, the same kind
    // gives the ANY privilege.
    QCOMPARE(objcmd::dropPrivilege(DropKind::Synonym, true), QStringLiteral("DROP PUBLIC SYNONYM"));
    // Functions and package bodies have no drop privilege of their own in Oracle; the one for
    // procedures covers them.
    QCOMPARE(objcmd::dropPrivilege(DropKind::Function), QStringLiteral("DROP ANY PROCEDURE"));
    QCOMPARE(objcmd::dropPrivilege(DropKind::PackageBody), QStringLiteral("DROP ANY PROCEDURE"));
    // For a link the public privilege is the answer even without the second argument, since Oracle
    // has no DROP ANY privilege for links.
    QCOMPARE(objcmd::dropPrivilege(DropKind::DbLink), QStringLiteral("DROP PUBLIC DATABASE LINK"));
    // The codes are compared as plain numbers, so renumbering them in the rules has to be repeated
    // here. Cluster and link both give -1.
    QCOMPARE(objcmd::dropDependentsCode(DropKind::Synonym), 9);
    QCOMPARE(objcmd::dropDependentsCode(DropKind::Type), 10);
    QCOMPARE(objcmd::dropDependentsCode(DropKind::Cluster), -1);
    QCOMPARE(objcmd::dropDependentsCode(DropKind::DbLink), -1);
    // The counterpart of the check in dropTexts, where Type accepts VARRAY, NESTED TABLE and
    // OBJECT TYPE. TABLE must not pass as a type, although it is a part of the text NESTED TABLE.
    QVERIFY(!objcmd::dropMatchesNode(DropKind::Type, QStringLiteral("TABLE")));
    QVERIFY(!objcmd::dropMatchesNode(DropKind::Table, QStringLiteral("VIEW")));
    // A constraint is dropped through its table, so owner and table are quoted as a pair and the
    // constraint name stands alone, without an owner.
    QCOMPARE(
        objcmd::dropConstraintStatement(QStringLiteral("S"), QStringLiteral("t x"), QStringLiteral("PK_T")),
        QStringLiteral("ALTER TABLE \"S\".\"t x\" DROP CONSTRAINT \"PK_T\" "));
}

// Users, roles and profiles belong to no schema, so their builders take just a name and no owner.
void TestDropRules::securityTexts()
{
    // CASCADE is a fixed part of the user statement, while for a profile it depends on the second
    // argument, as the two profile lines below show.
    QCOMPARE(objcmd::dropUserStatement(QStringLiteral("u 1")), QStringLiteral("DROP USER \"u 1\" CASCADE "));
    QCOMPARE(objcmd::dropRoleStatement(QStringLiteral("R")), QStringLiteral("DROP ROLE \"R\" "));
    QCOMPARE(objcmd::dropProfileStatement(QStringLiteral("P"), false), QStringLiteral("DROP PROFILE \"P\" "));
    QCOMPARE(objcmd::dropProfileStatement(QStringLiteral("P"), true),
             QStringLiteral("DROP PROFILE \"P\" CASCADE "));
    QCOMPARE(objcmd::dropUserQuestion(QStringLiteral("U")), QStringLiteral("ユーザー\"U\"を削除しますか？"));
    QCOMPARE(objcmd::dropUserWarning(QStringLiteral("U"), false),
             QStringLiteral(
                 "ユーザー\"U\"を削除しますか？\n\n注） 削除されたユーザーは復元することはできません。"));
    // With true the text changes altogether: it says that the user still owns objects which will
    // go as well, and it no longer contains the name.
    QCOMPARE(objcmd::dropUserWarning(QStringLiteral("U"), true),
             QStringLiteral("ユーザーの所有するオブジェクトが残っています。\nオブジェクトも同時に削除されます"
                            "がよろしいですか？"
                            "\n\n注） 削除されたユーザー、オブジェクトは復元することはできません。"));
    QCOMPARE(objcmd::dropRoleQuestion(QStringLiteral("R")), QStringLiteral("ロールを削除しますか？\n\"R\""));
    // The number decides the wording. With 0 the plain question is asked, name on a second line;
    // with 12 the name moves into the sentence and the count follows it.
    QCOMPARE(objcmd::dropProfileQuestion(QStringLiteral("P"), 0),
             QStringLiteral("プロファイルを削除しますか？\n\"P\""));
    QCOMPARE(
        objcmd::dropProfileQuestion(QStringLiteral("P"), 12),
        QStringLiteral("プロファイル\"P\"は12ユーザーに割当てられています。\n削除してもよろしいですか？"));
}

void TestDropRules::renameStatements()
{
    QCOMPARE(objcmd::renameTableStatement(QStringLiteral("S"), QStringLiteral("T"), QStringLiteral("new t")),
             QStringLiteral("ALTER TABLE \"S\".\"T\" RENAME TO \"new t\" "));
    QCOMPARE(objcmd::renameIndexStatement(QStringLiteral("S"), QStringLiteral("IX"), QStringLiteral("索引")),
             QStringLiteral("ALTER INDEX \"S\".\"IX\" RENAME TO \"索引\" "));
    // Oracle's RENAME accepts no schema name, so this builder takes no owner, unlike the two
    // above. It therefore works on a view in the schema of the user who runs it.
    QCOMPARE(objcmd::renameViewStatement(QStringLiteral("V"), QStringLiteral("v2")),
             QStringLiteral("RENAME \"V\" TO \"v2\" "));
}

// The server version picks the way. From the rows: 10 gives one RENAME CONSTRAINT, 9 gives a drop
// followed by an add under the new name.
void TestDropRules::renameConstraint_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("expected");
    const QString alter = QStringLiteral("ALTER TABLE \"S\".\"emp\" ");
    QTest::newRow("10 renames") << 10 << "P"
                                << QStringList{alter + "RENAME CONSTRAINT \"PK_EMP\" TO \"pk emp2\" "};
    // The order of the two statements matters. A table can have only one primary key, so adding
    // "pk emp2" before "PK_EMP" is gone would be refused. The add ends with its closing bracket,
    // without the trailing blank of the other statements.
    QTest::newRow("9 primary key") << 9 << "P"
                                   << QStringList{
                                          alter + "DROP CONSTRAINT \"PK_EMP\" ",
                                          alter + "ADD(CONSTRAINT \"pk emp2\" PRIMARY KEY(\"A\", \"b c\"))"};
    // The type letter is turned into the keyword of the new constraint: P gives PRIMARY KEY in the
    // row above, U gives UNIQUE here.
    QTest::newRow("9 unique") << 9 << "U"
                              << QStringList{alter + "DROP CONSTRAINT \"PK_EMP\" ",
                                             alter + "ADD(CONSTRAINT \"pk emp2\" UNIQUE(\"A\", \"b c\"))"};
}

// The column list is passed for version 10 as well, where the expected text does not use it. For
// version 9 it becomes the key, in the order given and with each name quoted: A and b c give ("A",
// "b c").
void TestDropRules::renameConstraint()
{
    QFETCH(int, version);
    QFETCH(QString, type);
    QFETCH(QStringList, expected);
    QCOMPARE(objcmd::renameConstraintStatements(version, QStringLiteral("S"), QStringLiteral("emp"),
                                                QStringLiteral("PK_EMP"), QStringLiteral("pk emp2"), type,
                                                {QStringLiteral("A"), QStringLiteral("b c")}),
             expected);
}

void TestDropRules::renameTexts()
{
    QCOMPARE(objcmd::renameCaption(RenameKind::Table), QStringLiteral("テーブル名変更"));
    QCOMPARE(objcmd::renamePrompt(RenameKind::Index), QStringLiteral("インデックス名?"));
    QCOMPARE(objcmd::renameCaption(RenameKind::View), QStringLiteral("ビュー名変更"));
    // The limit is worded in bytes, not characters, which matters for multi-byte names: eleven
    // characters of three bytes each are 33 bytes and already too long.
    QCOMPARE(objcmd::renameTooLong(RenameKind::View),
             QStringLiteral("ビュー名は30バイト以内で指定してください。"));
    QCOMPARE(objcmd::renameNameInUse(RenameKind::Table, QStringLiteral("t")),
             QStringLiteral("テーブル名\"t\"は既に存在します。別の名前を指定してください。"));
    // The constraint's message has a function of its own without a kind, but follows the same
    // sentence as the one for tables above.
    QCOMPARE(objcmd::constraintNameInUse(QStringLiteral("PK_X")),
             QStringLiteral("制約名\"PK_X\"は既に存在します。別の名前を指定してください。"));
    QCOMPARE(objcmd::renameFailureText(RenameKind::Index, QStringLiteral("ORA-1")),
             QStringLiteral("インデックス名の変更に失敗しました。\nORA-1"));
}

// Each read exists in two forms, one on the DBA_ views and one on the ALL_ views. The rows spell
// out both in full, so a difference other than the view's prefix would be seen.
void TestDropRules::dictionaryReads_data()
{
    QTest::addColumn<dict::DictStatement>("statement");
    QTest::addColumn<QString>("dba");
    QTest::addColumn<QString>("all");

    // A quote inside a name is doubled in the literal: o'k becomes 'o''k'. Otherwise the literal
    // would end after the o and the statement would not parse.
    QTest::newRow("sequence exists")
        << dict::dropObjectExists(QStringLiteral("SEQUENCE"), QStringLiteral("S"), QStringLiteral("o'k"))
        << "SELECT SEQUENCE_NAME FROM DBA_SEQUENCES WHERE SEQUENCE_OWNER = 'S' AND SEQUENCE_NAME = 'o''k' "
        << "SELECT SEQUENCE_NAME FROM ALL_SEQUENCES WHERE SEQUENCE_OWNER = 'S' AND SEQUENCE_NAME = 'o''k' ";
    // The dictionary lists a nested table type under OBJECT_TYPE 'TYPE', so the node kind NESTED
    // TABLE must not reach the condition as it stands.
    QTest::newRow("type exists") << dict::dropObjectExists(QStringLiteral("NESTED TABLE"),
                                                           QStringLiteral("S"), QStringLiteral("型"))
                                 << "SELECT OBJECT_NAME FROM DBA_OBJECTS WHERE OWNER = 'S' AND OBJECT_NAME = "
                                    "'型' AND OBJECT_TYPE = 'TYPE' "
                                 << "SELECT OBJECT_NAME FROM ALL_OBJECTS WHERE OWNER = 'S' AND OBJECT_NAME = "
                                    "'型' AND OBJECT_TYPE = 'TYPE' ";
    QTest::newRow("index exists")
        << dict::dropObjectExists(QStringLiteral("INDEX"), QStringLiteral("S"), QStringLiteral("i"))
        << "SELECT INDEX_NAME, INDEX_TYPE FROM DBA_INDEXES WHERE OWNER = 'S' AND INDEX_NAME = 'i' "
        << "SELECT INDEX_NAME, INDEX_TYPE FROM ALL_INDEXES WHERE OWNER = 'S' AND INDEX_NAME = 'i' ";
    // An index can belong to another user than its table. The condition is therefore on
    // TABLE_OWNER, while OWNER is read as a result and ordered by first.
    QTest::newRow("table indexes") << dict::tableIndexOwners(QStringLiteral("S"), QStringLiteral("t 1"))
                                   << "SELECT DISTINCT OWNER, INDEX_NAME FROM DBA_INDEXES WHERE TABLE_OWNER "
                                      "= 'S' AND TABLE_NAME = 't 1' "
                                      "ORDER BY OWNER, INDEX_NAME "
                                   << "SELECT DISTINCT OWNER, INDEX_NAME FROM ALL_INDEXES WHERE TABLE_OWNER "
                                      "= 'S' AND TABLE_NAME = 't 1' "
                                      "ORDER BY OWNER, INDEX_NAME ";
    // BASE_OBJECT_TYPE is part of the condition because the node kind is passed in; owner and name
    // alone would not say what the trigger stands on.
    QTest::newRow("view triggers")
        << dict::baseObjectTriggers(QStringLiteral("S"), QStringLiteral("V"), QStringLiteral("VIEW"))
        << "SELECT OWNER, TRIGGER_NAME FROM DBA_TRIGGERS WHERE TABLE_OWNER = 'S' AND TABLE_NAME = 'V' AND "
           "BASE_OBJECT_TYPE = 'VIEW' ORDER BY OWNER, TRIGGER_NAME "
        << "SELECT OWNER, TRIGGER_NAME FROM ALL_TRIGGERS WHERE TABLE_OWNER = 'S' AND TABLE_NAME = 'V' AND "
           "BASE_OBJECT_TYPE = 'VIEW' ORDER BY OWNER, TRIGGER_NAME ";
    // Owner and table themselves begin with DBA_. Replacing the prefix throughout the finished
    // text would turn 'DBA_X' into 'ALL_X' in the second form, so only the view's name may change.
    QTest::newRow("owner named like a view prefix")
        << dict::dropObjectExists(QStringLiteral("TABLE"), QStringLiteral("DBA_X"), QStringLiteral("DBA_T"))
        << "SELECT TABLE_NAME FROM DBA_TABLES WHERE OWNER = 'DBA_X' AND TABLE_NAME = 'DBA_T' "
        << "SELECT TABLE_NAME FROM ALL_TABLES WHERE OWNER = 'DBA_X' AND TABLE_NAME = 'DBA_T' ";
    // Names beginning with BIN$ are dropped objects in Oracle's recycle bin; they are left out so
    // that they do not count as objects of the user.
    QTest::newRow("user objects")
        << dict::userOwnedObjects(QStringLiteral("U"))
        << "SELECT OBJECT_NAME FROM DBA_OBJECTS WHERE OWNER = 'U' AND OBJECT_NAME NOT LIKE 'BIN$%' "
        << "SELECT OBJECT_NAME FROM ALL_OBJECTS WHERE OWNER = 'U' AND OBJECT_NAME NOT LIKE 'BIN$%' ";
    // Sorting by COLUMN_POSITION returns the columns in key order. For a key over B and then A,
    // sorting by name would give A, B, which is a different index.
    QTest::newRow("index columns")
        << dict::renamedIndexColumns(QStringLiteral("S"), QStringLiteral("EMP"), QStringLiteral("PK_EMP"))
        << "SELECT COLUMN_NAME FROM DBA_IND_COLUMNS WHERE TABLE_OWNER = 'S' AND TABLE_NAME = 'EMP' AND "
           "INDEX_NAME = 'PK_EMP' ORDER BY COLUMN_POSITION "
        << "SELECT COLUMN_NAME FROM ALL_IND_COLUMNS WHERE TABLE_OWNER = 'S' AND TABLE_NAME = 'EMP' AND "
           "INDEX_NAME = 'PK_EMP' ORDER BY COLUMN_POSITION ";
    QTest::newRow("package bodies left")
        << dict::ownerHasPackageBodies(QStringLiteral("S"))
        << "SELECT OBJECT_NAME FROM DBA_OBJECTS WHERE OWNER = 'S' AND OBJECT_TYPE = 'PACKAGE BODY' "
        << "SELECT OBJECT_NAME FROM ALL_OBJECTS WHERE OWNER = 'S' AND OBJECT_TYPE = 'PACKAGE BODY' ";
}

// Compares the two forms separately, so a failure tells which of them is off.
void TestDropRules::dictionaryReads()
{
    QFETCH(dict::DictStatement, statement);
    QFETCH(QString, dba);
    QFETCH(QString, all);
    QCOMPARE(statement.dba, dba);
    QCOMPARE(statement.all, all);
    // This read is a plain string with a DBA_ form only. It does not depend on the row and is
    // simply checked again with each one.
    QCOMPARE(dict::profileUsers(QStringLiteral("P")),
             QStringLiteral("SELECT USERNAME FROM DBA_USERS WHERE PROFILE = 'P' "));
}

// Starts the tests without creating an application object, which is enough for comparing strings.
// The include after it brings in the meta-object code that a Q_OBJECT class in a .cpp file needs.
QTEST_APPLESS_MAIN(TestDropRules)
#include "tst_droprules.moc"
