// The object commands' rules without a window: the name forms and byte checks of
// the designers, the openers' queries and node tests, their texts, and the exact
// decimal arithmetic the designers compute with.

#include "dictionary/DesignerStatements.h"
#include "objcmd/DesignerKinds.h"
#include "objcmd/DesignerSteps.h"
#include "objcmd/Messages.h"
#include "objcmd/ObjectNames.h"
#include "oradb/OraNumberMath.h"
#include "platform/Cp932.h"

#include <QtTest>

using objcmd::DesignerKind;

// Checks the designers' rules as plain functions, with no window and no database. Most tests take
// their rows from the data slot of the same name, and the rest hold fixed cases. They follow a
// typed name through its bare, quoted and upper-cased forms and its byte limit, then check the
// queries that look a name up, the conditions for opening a designer and its texts. The last ones
// check decimal arithmetic by exact digits. The enum is registered as a meta-type so that rows can
// carry it, and no test depends on another.
Q_DECLARE_METATYPE(DesignerKind)

class TestObjcmdRules : public QObject
{
    Q_OBJECT

private slots:
    // Both results come from the same typed text: bareName takes off one enclosing pair of quotes,
    // and identifierForm gives the form for a statement, with quotes only where the bare name
    // needs them.
    void nameForms_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("bare");
        QTest::addColumn<QString>("identifier");
        QTest::newRow("plain") << "SEQ1"
                               << "SEQ1"
                               << "SEQ1";
        // The quotes come off and are not put back, since SEQ1 means the same without them. Typing
        // the name with or without quotes gives one result.
        QTest::newRow("quoted plain") << "\"SEQ1\""
                                      << "SEQ1"
                                      << "SEQ1";
        // Here the identifier keeps its quotes; without them Oracle would fold the name to SEQ1, a
        // different object.
        QTest::newRow("lower case") << "\"seq1\""
                                    << "seq1"
                                    << "\"seq1\"";
        // Typed without quotes, the reserved word still gains them in the identifier, because it
        // could not stand bare in a statement.
        QTest::newRow("reserved word") << "TABLE"
                                       << "TABLE"
                                       << "\"TABLE\"";
        QTest::newRow("double-byte") << "順序"
                                     << "順序"
                                     << "\"順序\"";
        // An opening quote without a closing one is part of the name, not a delimiter. For the
        // identifier it is doubled and the whole is enclosed, so the result starts with three
        // quotes.
        QTest::newRow("one quote only") << "\"SEQ"
                                        << "\"SEQ"
                                        << "\"\"\"SEQ\"";
        // The single character is both the first and the last one, so a test of the two ends alone
        // would take it for a pair. It must stay as the name; doubled and enclosed it becomes four
        // quotes.
        QTest::newRow("a lone quote") << "\""
                                      << "\""
                                      << "\"\"\"\"";
        // Only the outer pair is removed, and the two inner quotes are not merged into one. The
        // identifier then doubles each of them, so two inner quotes become four.
        QTest::newRow("inner quote kept apart") << "\"A\"\"B\""
                                                << "A\"\"B"
                                                << "\"A\"\"\"\"B\"";
        // An empty text stays empty in both forms. The identifier is not an empty pair of quotes,
        // so a caller can still see that no name was typed.
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }
    void nameForms()
    {
        QFETCH(QString, typed);
        QFETCH(QString, bare);
        QFETCH(QString, identifier);
        QCOMPARE(objcmd::bareName(typed), bare);
        QCOMPARE(objcmd::identifierForm(typed), identifier);
    }

    // Upper-casing follows Oracle's folding of unquoted names, so the user sees the name as it
    // will be stored. Quoted text keeps its case, quotes included.
    void typedName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("upper-cased") << "seq_1"
                                     << "SEQ_1";
        QTest::newRow("quoted stays") << "\"seq\""
                                      << "\"seq\"";
        // The full-width Latin letters have upper-case forms in Unicode and are folded as well;
        // the kanji have none and stay as typed.
        QTest::newRow("double-byte unchanged") << "ｓｅｑ順序"
                                               << "ＳＥＱ順序";
    }
    void typedName()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QCOMPARE(objcmd::typedNameForm(typed), shown);
    }

    // Length is counted in CP932 bytes, not in characters. An empty result means no problem;
    // otherwise the result is the text to show.
    void byteLimits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("problem");
        const QString tooLong = objmsg::kNameTooLong;
        // The limit is inclusive: 30 bytes pass and 31 fail.
        QTest::newRow("30 single bytes") << QString(30, u'A') << 30 << QString();
        QTest::newRow("31 single bytes") << QString(31, u'A') << 30 << tooLong;
        // Each of these characters takes two bytes, so 15 of them make 30 and just fit, while 16
        // make 32 and fail although they are far fewer than 30 characters.
        QTest::newRow("15 double-byte") << QString(15, QChar(0x9806)) << 30 << QString();
        QTest::newRow("16 double-byte") << QString(16, QChar(0x9806)) << 30 << tooLong;
        // Half-width kana take one byte in CP932, so 30 of them fit. A count in UTF-8, at three
        // bytes each, would refuse them.
        QTest::newRow("half-width kana count one") << QString(30, QChar(0xFF71)) << 30 << QString();
        // The middle character lies above U+FFFF and takes two QChar units, so the text is built
        // from UTF-32. The message must be made from the whole code point, not from half of the
        // pair.
        const QString smile = QString::fromUcs4(U"A\U0001F600B");
        QTest::newRow("not in CP932, even when short")
            << smile << 30 << Cp932::unencodableMessage(U'\U0001F600');
        // The same function serves long comments: 2000 characters of two bytes make exactly 4000,
        // and the single x of the next row makes 4001.
        QTest::newRow("4000-byte comment") << QString(2000, QChar(0x9806)) << 4000 << QString();
        QTest::newRow("4001-byte comment") << QString(2000, QChar(0x9806)) + u'x' << 4000 << tooLong;
    }
    void byteLimits()
    {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(QString, problem);
        // The too-long text is handed in by the caller, while the message about an unencodable
        // character comes from the function itself.
        QCOMPARE(objcmd::byteLimitProblem(text, limit, objmsg::kNameTooLong), problem);
    }

    // The rows differ in the view, in the name of its owner column and in whether a type condition
    // is needed. The test passes the same owner and name for all of them.
    void existenceQueries_data()
    {
        QTest::addColumn<DesignerKind>("kind");
        QTest::addColumn<QString>("dba");
        QTest::addColumn<QString>("all");
        // The sequence views call the owner column SEQUENCE_OWNER, where the table and object
        // views say OWNER. The typed SEQ'1 appears as 'SEQ''1' inside the literal.
        QTest::newRow("sequence") << DesignerKind::Sequence
                                  << "SELECT SEQUENCE_NAME FROM DBA_SEQUENCES WHERE SEQUENCE_OWNER = 'S' "
                                     "AND SEQUENCE_NAME = 'SEQ''1' "
                                  << "SELECT SEQUENCE_NAME FROM ALL_SEQUENCES WHERE SEQUENCE_OWNER = 'S' "
                                     "AND SEQUENCE_NAME = 'SEQ''1' ";
        QTest::newRow("table")
            << DesignerKind::Table
            << "SELECT TABLE_NAME FROM DBA_TABLES WHERE OWNER = 'S' AND TABLE_NAME = 'SEQ''1' "
            << "SELECT TABLE_NAME FROM ALL_TABLES WHERE OWNER = 'S' AND TABLE_NAME = 'SEQ''1' ";
        // Without the type condition the package itself, which has the same name as its body,
        // would count as an existing body.
        QTest::newRow("package body")
            << DesignerKind::PackageBody
            << "SELECT OBJECT_NAME FROM DBA_OBJECTS WHERE OWNER = 'S' AND OBJECT_NAME = 'SEQ''1' "
               "AND OBJECT_TYPE = 'PACKAGE BODY' "
            << "SELECT OBJECT_NAME FROM ALL_OBJECTS WHERE OWNER = 'S' AND OBJECT_NAME = 'SEQ''1' "
               "AND OBJECT_TYPE = 'PACKAGE BODY' ";
        // A type and its type body share a name in the object views too, so the condition is an
        // exact match on TYPE.
        QTest::newRow("type")
            << DesignerKind::Type
            << "SELECT OBJECT_NAME FROM DBA_OBJECTS WHERE OWNER = 'S' AND OBJECT_NAME = 'SEQ''1' "
               "AND OBJECT_TYPE = 'TYPE' "
            << "SELECT OBJECT_NAME FROM ALL_OBJECTS WHERE OWNER = 'S' AND OBJECT_NAME = 'SEQ''1' "
               "AND OBJECT_TYPE = 'TYPE' ";
        QTest::newRow("link") << DesignerKind::DbLink
                              << "SELECT DB_LINK FROM DBA_DB_LINKS WHERE OWNER = 'S' AND DB_LINK = 'SEQ''1' "
                              << "SELECT DB_LINK FROM ALL_DB_LINKS WHERE OWNER = 'S' AND DB_LINK = 'SEQ''1' ";
    }
    void existenceQueries()
    {
        QFETCH(DesignerKind, kind);
        QFETCH(QString, dba);
        QFETCH(QString, all);
        const std::optional<dict::DictStatement> query =
            objcmd::objectExistsQuery(kind, QStringLiteral("S"), QStringLiteral("SEQ'1"));
        // QVERIFY leaves the test function on failure, so the two lines below dereference the
        // optional only when it holds a query.
        QVERIFY(query);
        QCOMPARE(query->dba, dba);
        QCOMPARE(query->all, all);
        // Kinds that live in a schema give no principal query. The two lookups divide the kinds
        // between them, so an empty result sends the caller to the other one.
        QVERIFY(objcmd::principalExistsQuery(kind, QStringLiteral("X")).isEmpty());
    }

    // Users, roles and profiles belong to no schema, so their queries have no owner condition.
    // They come as one text on the DBA_ view, with no ALL_ form beside it.
    void principalQueries()
    {
        QCOMPARE(objcmd::principalExistsQuery(DesignerKind::User, QStringLiteral("O'K")),
                 QStringLiteral("SELECT USERNAME FROM DBA_USERS WHERE USERNAME = 'O''K' "));
        QCOMPARE(objcmd::principalExistsQuery(DesignerKind::Role, QStringLiteral("R")),
                 QStringLiteral("SELECT ROLE FROM DBA_ROLES WHERE ROLE = 'R' "));
        QCOMPARE(objcmd::principalExistsQuery(DesignerKind::Profile, QStringLiteral("P")),
                 QStringLiteral("SELECT PROFILE FROM DBA_PROFILES WHERE PROFILE = 'P' "));
        // The opposite case to the one in existenceQueries: a profile gets no schema query at all,
        // whatever owner is passed.
        QVERIFY(!objcmd::objectExistsQuery(DesignerKind::Profile, QString(), QStringLiteral("P")));
        // Looks among the object grants the current user has received. Oracle lists sequences
        // there under TABLE_NAME as well, which is why SEQ1 is compared with that column.
        QCOMPARE(
            dict::objectGrantReceived(QStringLiteral("S"), QStringLiteral("SEQ1"), QStringLiteral("ALTER")),
            QStringLiteral("SELECT * FROM USER_TAB_PRIVS_RECD WHERE OWNER = 'S' AND TABLE_NAME = 'SEQ1' "
                           "AND PRIVILEGE = 'ALTER' "));
    }

    // The modes are written as a string of digits: 1234 means that modes 1 to 4 need a node, and a
    // digit that is missing means that its mode does not.
    void openerChecks_data()
    {
        QTest::addColumn<DesignerKind>("kind");
        QTest::addColumn<QString>("nodeModes"); // the modes that need a level-2 node
        QTest::addColumn<bool>("dictionary");
        QTest::newRow("sequence") << DesignerKind::Sequence << "1234" << false;
        // An index needs the node in mode 1 only; modes 2 to 4 must answer false here, unlike for
        // the other kinds listed.
        QTest::newRow("index: create-like only") << DesignerKind::Index << "1" << false;
        QTest::newRow("user") << DesignerKind::User << "1234" << true;
        QTest::newRow("role") << DesignerKind::Role << "1234" << true;
        // A profile needs a node like a user or a role, but no dictionary privilege, so the two
        // checks cannot be derived from each other.
        QTest::newRow("profile") << DesignerKind::Profile << "1234" << false;
    }
    void openerChecks()
    {
        QFETCH(DesignerKind, kind);
        QFETCH(QString, nodeModes);
        QFETCH(bool, dictionary);
        // Mode 0 is the create mode, as the captions below show, and its digit is in no row, so
        // creating must work without a selected node. Looping over all five modes also catches a
        // wrong true.
        for (int mode = 0; mode <= 4; ++mode)
            QCOMPARE(objcmd::needsObjectNode(kind, mode), nodeModes.contains(QString::number(mode)));
        QCOMPARE(objcmd::needsDictionaryPrivilege(kind), dictionary);
    }

    // For most kinds the word depends on the kind alone. For types the second argument picks
    // between VARRAY, nested table and object type, and treeKind takes the same number.
    void kindWordsAndCaptions()
    {
        QCOMPARE(objcmd::kindWord(DesignerKind::Sequence), QStringLiteral("順序"));
        QCOMPARE(objcmd::kindWord(DesignerKind::DbLink), QStringLiteral("データベースリンク"));
        QCOMPARE(objcmd::kindWord(DesignerKind::Type, 0), QStringLiteral("VARRAY型"));
        QCOMPARE(objcmd::kindWord(DesignerKind::Type, 1), QStringLiteral("ネストしたテーブル型"));
        QCOMPARE(objcmd::kindWord(DesignerKind::Type, 2), QStringLiteral("オブジェクト型"));
        QCOMPARE(objcmd::treeKind(DesignerKind::Type, 2), QStringLiteral("OBJECT TYPE"));
        QCOMPARE(objcmd::kindWord(DesignerKind::Profile), QStringLiteral("プロファイル"));
        // The mode number picks the ending of the caption: 0 create, 1 create like, 2 edit, 4
        // view. These are the numbers that needsObjectNode takes.
        QCOMPARE(objcmd::designerCaption(QStringLiteral("順序"), 0), QStringLiteral("順序 - 作成"));
        QCOMPARE(objcmd::designerCaption(QStringLiteral("順序"), 1), QStringLiteral("順序 - 類似作成"));
        QCOMPARE(objcmd::designerCaption(QStringLiteral("順序"), 2), QStringLiteral("順序 - 編集"));
        QCOMPARE(objcmd::designerCaption(QStringLiteral("インデックス"), 4),
                 QStringLiteral("インデックス - 参照"));
        QCOMPARE(objcmd::globalName(DesignerKind::PackageBody), QStringLiteral("fmPkgBody"));
    }

    // Object messages quote the owner and the name separately, while principals show the name
    // only, as they have no owner.
    void messages()
    {
        QCOMPARE(objmsg::objectMissing(QStringLiteral("順序"), QStringLiteral("S"), QStringLiteral("SEQ1")),
                 QStringLiteral("順序\"S\".\"SEQ1\"は存在しません。"));
        QCOMPARE(objmsg::principalMissing(QStringLiteral("プロファイル"), QStringLiteral("P")),
                 QStringLiteral("プロファイル\"P\"は存在しません。"));
        QCOMPARE(objmsg::nameInUse(QStringLiteral("SEQ1")),
                 QStringLiteral("名前\"SEQ1\"は既に使用されています。"));
        QCOMPARE(objmsg::confirmSaveChanges(QStringLiteral("順序")),
                 QStringLiteral("順序の定義が変更されています。保存しますか？"));
        // A failure on the first statement shows the server's message alone; a later one
        // names the statement that failed and that those before it ran.
        QCOMPARE(objmsg::saveFailed(QStringLiteral("ORA-00955: x"), QStringLiteral("CREATE X"), false),
                 QStringLiteral("ORA-00955: x"));
        // The last argument tells that earlier statements have already run. The failed statement
        // has two lines, to show how much of it the message repeats.
        const QString later = objmsg::saveFailed(QStringLiteral("ORA-00955: x"),
                                                 QStringLiteral("ALTER TABLE T\r\nADD (B NUMBER)"), true);
        QVERIFY(later.startsWith(QStringLiteral("ORA-00955: x\n")));
        // Only the first line of the statement is shown, and its carriage return is dropped: the
        // text expected after T is a line feed alone.
        QVERIFY(later.contains(QStringLiteral("ALTER TABLE T\n")));
        QVERIFY(!later.contains(QStringLiteral("ADD (B")));
        // Only the key words saying that statements were already executed are checked, so the
        // sentence around them may be reworded.
        QVERIFY(later.contains(QStringLiteral("実行済み")));
    }

    void preview()
    {
        // Each step keeps its trailing blank and ends with a carriage return and line feed. The
        // step flagged true has an empty line after it, the one flagged false has none, and no
        // steps give an empty text.
        QCOMPARE(previewOfSteps({{QStringLiteral("A "), true}, {QStringLiteral("B "), false}}),
                 QStringLiteral("A \r\n\r\nB \r\n"));
        QCOMPARE(previewOfSteps({}), QString());
    }

    // Each row gives two operands and the results of the four operations. The quotient is the
    // whole part only, cut off towards zero.
    void decimals_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("sum");
        QTest::addColumn<QString>("difference");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("quotient");
        QTest::newRow("small") << "12"
                               << "5"
                               << "17"
                               << "7"
                               << "60"
                               << "2";
        // Minus 12 divided by 5 is -2.4, and the expected -2 shows the cut towards zero; rounding
        // down would give -3.
        QTest::newRow("signs") << "-12"
                               << "5"
                               << "-7"
                               << "-17"
                               << "-60"
                               << "-2";
        // Three billion does not fit a signed 32-bit integer, whose largest value is 2147483647,
        // so a detour through int would show here.
        QTest::newRow("past 2^31") << "3000000000"
                                   << "1"
                                   << "3000000001"
                                   << "2999999999"
                                   << "3000000000"
                                   << "3000000000";
        // The sum carries through all 28 digits and gains a 29th. A double holds only about 16
        // digits and could not tell these results apart.
        QTest::newRow("28 digits") << "9999999999999999999999999999"
                                   << "1"
                                   << "10000000000000000000000000000"
                                   << "9999999999999999999999999998"
                                   << "9999999999999999999999999999"
                                   << "9999999999999999999999999999";
        // Adding -3 to 1E28 has to borrow through all the zeros, and subtracting it must keep the
        // last digit 3. A sequence's limit and step can lie this far apart.
        QTest::newRow("1E28 over a step") << "1E28"
                                          << "-3"
                                          << "9999999999999999999999999997"
                                          << "10000000000000000000000000003"
                                          << "-30000000000000000000000000000"
                                          << "-3333333333333333333333333333";
        // The operands may have fractions, and one is written without a leading zero. Only the
        // quotient is cut to a whole number, and 1.5 divided by .25 is exactly 6.
        QTest::newRow("fractions") << "1.5"
                                   << ".25"
                                   << "1.75"
                                   << "1.25"
                                   << ".375"
                                   << "6";
        QTest::newRow("to zero") << "7"
                                 << "7"
                                 << "14"
                                 << "0"
                                 << "49"
                                 << "1";
    }
    void decimals()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, sum);
        QFETCH(QString, difference);
        QFETCH(QString, product);
        QFETCH(QString, quotient);
        // The parse result is dereferenced without a check, so the texts in the rows must be valid
        // numbers.
        const auto number = [](const QString &text) { return *OraNumber::parse(text); };
        const OraNumber x = number(a);
        const OraNumber y = number(b);
        // Compared as the database shows them, so that a wrong digit anywhere shows.
        QCOMPARE((x + y).toString(), number(sum).toString());
        // The expected text is parsed and written again before comparing, so a row may use any
        // notation that parses, and only the value counts.
        QCOMPARE((x - y).toString(), number(difference).toString());
        QCOMPARE((x * y).toString(), number(product).toString());
        // The quotient is optional and is dereferenced here, so no row may have zero as its second
        // operand.
        QCOMPARE(decimalQuotient(x, y)->toString(), number(quotient).toString());
        QVERIFY(x + y == number(sum));
        // A default-constructed number is zero, and dividing by it gives no value instead of a
        // number.
        QVERIFY(!decimalQuotient(x, OraNumber()));
    }

    void wholeParts()
    {
        // 1E28 is a one followed by 28 zeros, hence 29 digits. The count goes by the value, not by
        // the characters typed.
        QCOMPARE(::integerDigits(*OraNumber::parse(u"1E28")), 29);
        QCOMPARE(::integerDigits(*OraNumber::parse(u"999999999999999999")), 18);
        // A number below one has no digits before the point, so the count is 0 and not 1 for an
        // implied zero.
        QCOMPARE(::integerDigits(*OraNumber::parse(u".5")), 0);
        // Neither the minus sign nor the fraction counts: of -123.5 only the digits 123 remain.
        QCOMPARE(::integerDigits(*OraNumber::parse(u"-123.5")), 3);
        QVERIFY(isWholeNumber(*OraNumber::parse(u"1E28")));
        QVERIFY(!isWholeNumber(*OraNumber::parse(u"1.5")));
    }
};

// The tests need no application object, so this main function creates none. The moc output is
// included after it because the test class is declared in this source file and not in a header.
QTEST_APPLESS_MAIN(TestObjcmdRules)
#include "tst_objcmdrules.moc"
