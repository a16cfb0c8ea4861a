// The statements and texts of the user account commands and the object-name lists,
// compared character for character, and the name list file's proposed name and text.

#include "dictionary/NameListStatements.h"
#include "objcmd/AccountNameListRules.h"

#include <QDir>
#include <QtTest>

using objcmd::AccountAction;

// Puts the enum into Qt's meta-type system, through which addColumn<AccountAction> stores the
// action column and QFETCH reads it back by type. The macro belongs at global scope, outside any
// namespace.
Q_DECLARE_METATYPE(AccountAction)

class TestAccountListRules : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this function first and then calls accountFamily once per row. The values
    // streamed into a row must follow the order and types of the columns added above it; a plain
    // literal fills a QString column.
    void accountFamily_data()
    {
        QTest::addColumn<AccountAction>("action");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("readBack");
        // The name holds a lower-case letter and a space, so the statement reaches that user only
        // through a double-quoted identifier. The blank that ends each statement is part of the
        // expected text, and dropping it fails the comparison.
        QTest::newRow("unlock") << AccountAction::Unlock
                                << "ユーザー\"u 1\"のアカウントロックを解除しますか？"
                                << "ALTER USER \"u 1\" ACCOUNT UNLOCK "
                                << "アカウントロックの解除に失敗しました。\n"
                                << true;
        QTest::newRow("lock") << AccountAction::Lock << "ユーザー\"u 1\"のアカウントをロックしますか？"
                              << "ALTER USER \"u 1\" ACCOUNT LOCK "
                              << "アカウントのロックに失敗しました。\n"
                              << true;
        // The one row without a read-back: after an expiry the account status is not fetched
        // again, which is why expireKeepsRemark still finds OPEN on the node while the dictionary
        // already says EXPIRED.
        QTest::newRow("expire") << AccountAction::ExpirePassword
                                << "ユーザー\"u 1\"のパスワードを期限切れにしますか？"
                                << "ALTER USER \"u 1\" PASSWORD EXPIRE "
                                << "ユーザーパスワードの期限切れに失敗しました。\n"
                                << false;
    }

    // A lower-case name stays as stored, so the statement addresses that user and no
    // upper-case namesake.
    void accountFamily()
    {
        QFETCH(AccountAction, action);
        const QString user = QStringLiteral("u 1");
        // QTEST compares the result with the current row's value in the column named by its second
        // argument, so these strings must match the names given to addColumn.
        QTEST(objcmd::accountQuestion(action, user), "question");
        QTEST(objcmd::accountStatement(action, user), "statement");
        QTEST(objcmd::accountFailureText(action), "failure");
        QTEST(objcmd::accountStatusReadBack(action), "readBack");
    }

    void accountStatusStatement()
    {
        // Here the user name is a string literal, not an identifier: it stands in single quotes
        // and an inner quote is doubled, so O'B becomes 'O''B'.
        QCOMPARE(dict::userAccountStatus(QStringLiteral("O'B")),
                 QStringLiteral("SELECT ACCOUNT_STATUS FROM DBA_USERS WHERE USERNAME = 'O''B' "));
    }

    // The type kind matters only for kind 10, where 0, 1 and 2 choose between VARRAY, nested table
    // and object type.
    void listKinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("typeKind");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("table") << 0 << 0 << "テーブル"
                               << "_TABLE";
        // This suffix has no underscore between its two words, unlike those of the type lists. It
        // ends up in the proposed file name, so it is fixed exactly as written.
        QTest::newRow("package body") << 9 << 0 << "パッケージ本体"
                                      << "_PACKAGEBODY";
        QTest::newRow("varray") << 10 << 0 << "VARRAY型"
                                << "_VARRAY_TYPE";
        QTest::newRow("nested table") << 10 << 1 << "ネストしたテーブル型"
                                      << "_NESTED_TABLE_TYPE";
        QTest::newRow("object type") << 10 << 2 << "オブジェクト型"
                                     << "_OBJECT_TYPE";
        // Type kind 2 is passed on purpose with a kind other than 10: a value left over from a
        // type list must not turn the database link texts into those of the object types.
        QTest::newRow("db link") << 12 << 2 << "データベースリンク"
                                 << "_DB_LINK";
        QTest::newRow("profile") << 15 << 0 << "プロファイル"
                                 << "_PROFILE";
        // A type kind outside 0 to 2 gives empty texts instead of falling back to one of the three
        // type lists.
        QTest::newRow("unknown type kind") << 10 << 3 << ""
                                           << "";
        // Kinds 16 and -1 lie just outside the range 0 to 15 and must give empty strings, which
        // guards both ends of the lookup.
        QTest::newRow("kind 16") << 16 << 0 << ""
                                 << "";
        QTest::newRow("kind -1") << -1 << 0 << ""
                                 << "";
    }

    void listKinds()
    {
        QFETCH(int, kind);
        QFETCH(int, typeKind);
        QTEST(objcmd::nameListKindWord(kind, typeKind), "word");
        QTEST(objcmd::nameListSuffix(kind, typeKind), "suffix");
    }

    void listTexts()
    {
        const QString k = QStringLiteral("順序");
        // The kind's word is put in front of each fixed text. The failure text ends in a line
        // break because the reason is appended to it, as unreadableFile in the command tests
        // shows.
        QCOMPARE(objcmd::nameListTitle(k), QStringLiteral("順序名一覧を保存"));
        QCOMPARE(objcmd::nameListFailure(k), QStringLiteral("順序名一覧の保存に失敗しました。\n"));
        QCOMPARE(objcmd::nameListEmpty(k), QStringLiteral("順序が存在しません。"));
        QCOMPARE(objcmd::nameListSaved(k, QStringLiteral("/d/S_SEQUENCE.txt")),
                 QStringLiteral("順序名一覧を保存しました。\n/d/S_SEQUENCE.txt"));
        // The brackets around the first pattern are full-width characters, so an ASCII pair would
        // fail here.
        QCOMPARE(objcmd::kNameListFilter, QStringLiteral("テキスト （*.txt）|*.txt"));
    }

    // Every line ends in CR LF, the last one too; the names are written as returned.
    void fileText()
    {
        QCOMPARE(objcmd::nameListText({QStringLiteral("A"), QStringLiteral("b c")}),
                 QStringLiteral("A\r\nb c\r\n"));
        // No names give no text at all, not a lone CR LF. QCOMPARE treats a null and an empty
        // QString as equal, so either result passes.
        QCOMPARE(objcmd::nameListText({}), QString());
    }

    void proposedName_data()
    {
        QTest::addColumn<QString>("schema");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("plain") << "SCOTT"
                               << "SCOTT_USER";
        // Only the slashes are encoded. With them gone, the two dots are ordinary characters
        // inside a longer name and may stay.
        QTest::newRow("climbing") << "a/../b"
                                  << "a%2F..%2Fb_USER";
        // A schema made of dots alone has them encoded too, as %2E each, although it holds no
        // separator.
        QTest::newRow("dots only") << ".."
                                   << "%2E%2E_USER";
        // The backslash separates directories on Windows, so it is encoded like the slash.
        QTest::newRow("backslash") << "a\\b"
                                   << "a%5Cb_USER";
    }

    // The schema is one file-name component: whatever it holds, the proposed name
    // stays in the dialog's folder.
    void proposedName()
    {
        QFETCH(QString, schema);
        // Kind 13 is the user list, which supplies the _USER suffix. Its statement names no owner,
        // yet the schema still goes into the file name.
        const QString proposed = objcmd::nameListProposedName(schema, 13, 0);
        QTEST(proposed, "proposed");
        const QDir folder(QStringLiteral("/tmp/lists"));
        // cleanPath resolves any remaining ".." and absolutePath gives the parent folder. An
        // unencoded "../b" would become /tmp/b_USER, whose parent is /tmp, and fail. Both work on
        // the text alone, so /tmp/lists need not exist.
        QCOMPARE(QFileInfo(QDir::cleanPath(folder.filePath(proposed))).absolutePath(), folder.absolutePath());
    }

    // Each row holds the statement on the DBA_ views and its counterpart on the ALL_ views. An
    // empty second text means that the kind has no such counterpart.
    void listStatements_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("typeKind");
        QTest::addColumn<QString>("dba");
        QTest::addColumn<QString>("all");
        // The two extra conditions leave out index-organized and nested tables. The ORDER BY
        // decides the order of the lines in the saved file.
        QTest::newRow("table")
            << 0 << 0
            << "SELECT TABLE_NAME FROM DBA_TABLES WHERE OWNER = 'S' AND IOT_TYPE IS NULL AND NESTED = 'NO' "
               "ORDER BY TABLE_NAME "
            << "SELECT TABLE_NAME FROM ALL_TABLES WHERE OWNER = 'S' AND IOT_TYPE IS NULL AND NESTED = 'NO' "
               "ORDER BY TABLE_NAME ";
        QTest::newRow("index") << 1 << 0
                               << "SELECT INDEX_NAME FROM DBA_INDEXES WHERE OWNER = 'S' ORDER BY INDEX_NAME "
                               << "SELECT INDEX_NAME FROM ALL_INDEXES WHERE OWNER = 'S' ORDER BY INDEX_NAME ";
        QTest::newRow("sequence")
            << 2 << 0
            << "SELECT SEQUENCE_NAME FROM DBA_SEQUENCES WHERE SEQUENCE_OWNER = 'S' ORDER BY SEQUENCE_NAME "
            << "SELECT SEQUENCE_NAME FROM ALL_SEQUENCES WHERE SEQUENCE_OWNER = 'S' ORDER BY SEQUENCE_NAME ";
        // Kinds read from the general object view need the OBJECT_TYPE condition, and the NOT LIKE
        // keeps out the names Oracle gives to dropped objects in its recycle bin.
        QTest::newRow("view")
            << 3 << 0
            << "SELECT OBJECT_NAME FROM DBA_OBJECTS WHERE OWNER = 'S' AND OBJECT_TYPE = 'VIEW' "
               "AND OBJECT_NAME NOT LIKE 'BIN$%' ORDER BY OBJECT_NAME "
            << "SELECT OBJECT_NAME FROM ALL_OBJECTS WHERE OWNER = 'S' AND OBJECT_TYPE = 'VIEW' "
               "AND OBJECT_NAME NOT LIKE 'BIN$%' ORDER BY OBJECT_NAME ";
        QTest::newRow("package body")
            << 9 << 0
            << "SELECT OBJECT_NAME FROM DBA_OBJECTS WHERE OWNER = 'S' AND OBJECT_TYPE = 'PACKAGE BODY' "
               "AND OBJECT_NAME NOT LIKE 'BIN$%' ORDER BY OBJECT_NAME "
            << "SELECT OBJECT_NAME FROM ALL_OBJECTS WHERE OWNER = 'S' AND OBJECT_TYPE = 'PACKAGE BODY' "
               "AND OBJECT_NAME NOT LIKE 'BIN$%' ORDER BY OBJECT_NAME ";
        QTest::newRow("varray")
            << 10 << 0
            << "SELECT TYPE_NAME FROM DBA_COLL_TYPES WHERE OWNER = 'S' AND COLL_TYPE = 'VARYING ARRAY' "
               "ORDER BY TYPE_NAME "
            << "SELECT TYPE_NAME FROM ALL_COLL_TYPES WHERE OWNER = 'S' AND COLL_TYPE = 'VARYING ARRAY' "
               "ORDER BY TYPE_NAME ";
        QTest::newRow("nested table") << 10 << 1
                                      << "SELECT TYPE_NAME FROM DBA_COLL_TYPES WHERE OWNER = 'S' AND "
                                         "COLL_TYPE = 'TABLE' ORDER BY TYPE_NAME "
                                      << "SELECT TYPE_NAME FROM ALL_COLL_TYPES WHERE OWNER = 'S' AND "
                                         "COLL_TYPE = 'TABLE' ORDER BY TYPE_NAME ";
        // Object types come from the TYPES view by TYPECODE, while both collection kinds come from
        // COLL_TYPES.
        QTest::newRow("object type")
            << 10 << 2
            << "SELECT TYPE_NAME FROM DBA_TYPES WHERE OWNER = 'S' AND TYPECODE = 'OBJECT' ORDER BY TYPE_NAME "
            << "SELECT TYPE_NAME FROM ALL_TYPES WHERE OWNER = 'S' AND TYPECODE = 'OBJECT' ORDER BY "
               "TYPE_NAME ";
        QTest::newRow("db link") << 12 << 0
                                 << "SELECT DB_LINK FROM DBA_DB_LINKS WHERE OWNER = 'S' ORDER BY DB_LINK "
                                 << "SELECT DB_LINK FROM ALL_DB_LINKS WHERE OWNER = 'S' ORDER BY DB_LINK ";
        // The test passes the owner S for every row, so the missing WHERE clause shows that the
        // owner is ignored for this kind.
        QTest::newRow("users: no owner") << 13 << 0 << "SELECT USERNAME FROM DBA_USERS ORDER BY USERNAME "
                                         << "SELECT USERNAME FROM ALL_USERS ORDER BY USERNAME ";
        QTest::newRow("roles: no fallback") << 14 << 0 << "SELECT ROLE FROM DBA_ROLES ORDER BY ROLE "
                                            << "";
        QTest::newRow("profiles: no fallback")
            << 15 << 0 << "SELECT DISTINCT PROFILE FROM DBA_PROFILES ORDER BY PROFILE "
            << "";
        QTest::newRow("unknown") << 16 << 0 << ""
                                 << "";
    }

    void listStatements()
    {
        QFETCH(int, kind);
        QFETCH(int, typeKind);
        const dict::DictStatement statement = dict::objectNameList(kind, typeKind, QStringLiteral("S"));
        QTEST(statement.dba, "dba");
        QTEST(statement.all, "all");
    }

    // The owner is a literal; a schema named like a dictionary view changes the view
    // of neither form.
    void ownerLiteral()
    {
        // The prefix DBA_ inside the owner catches a text replacement over the finished statement,
        // which would turn the literal into 'ALL_X''' in the second form. The closing quote of the
        // name is doubled, hence three quotes at the end.
        const dict::DictStatement statement = dict::objectNameList(1, 0, QStringLiteral("DBA_X'"));
        QCOMPARE(statement.dba, QStringLiteral("SELECT INDEX_NAME FROM DBA_INDEXES WHERE OWNER = 'DBA_X''' "
                                               "ORDER BY INDEX_NAME "));
        QCOMPARE(statement.all, QStringLiteral("SELECT INDEX_NAME FROM ALL_INDEXES WHERE OWNER = 'DBA_X''' "
                                               "ORDER BY INDEX_NAME "));
    }
};

// The tests only build and compare strings, so an application object without a GUI is enough, and
// neither a display nor a database session is needed.
QTEST_GUILESS_MAIN(TestAccountListRules)
#include "tst_accountlistrules.moc"
