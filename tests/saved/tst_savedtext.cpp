// The texts the history and favourites make of SQL, and the file form they share:
// the title's byte limit, the masked passwords, the text handed to a worksheet and
// the pseudo-XML reader and writer.
#include "platform/Cp932.h"
#include "saved/PseudoXml.h"
#include "saved/SQLList.h"
#include "saved/SavedText.h"

#include <QTest>

namespace {

qsizetype bytes(const QString &text)
{
    return Cp932::byteLength(text).value_or(-1);
}

} // namespace

class TestSavedText : public QObject
{
    Q_OBJECT
private slots:
    void titleCut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        const QString a12000(12000, u'A');
        QTest::newRow("12,000 single-byte characters") << a12000 << QString(10000, u'A');
        // Byte 10,000 starts "あ": the title stops before it, at 9,999 bytes.
        QTest::newRow("double-byte character at byte 10,000")
            << QString(9999, u'A') + QStringLiteral("あい") << QString(9999, u'A');
        // "あ" takes bytes 9,999 and 10,000: it fits.
        QTest::newRow("double-byte character ending at byte 10,000")
            << QString(9998, u'A') + QStringLiteral("あい") << QString(9998, u'A') + QStringLiteral("あ");
        QTest::newRow("6,000 double-byte characters") << QString(6000, u'あ') << QString(5000, u'あ');
        QTest::newRow("one odd byte before them")
            << QStringLiteral("A") + QString(6000, u'あ') << QStringLiteral("A") + QString(4999, u'あ');
        QTest::newRow("lines joined by blanks") << QStringLiteral("SELECT *\r\nFROM DUAL\nWHERE 1=1")
                                                << QStringLiteral("SELECT * FROM DUAL WHERE 1=1");
        // Half-width katakana are one byte each.
        QTest::newRow("half-width katakana")
            << QString(10001, QChar(0xFF71)) << QString(10000, QChar(0xFF71));
    }
    void titleCut()
    {
        QFETCH(QString, text);
        QFETCH(QString, title);
        const QString cut = SavedText::historyTitle(text);
        QCOMPARE(cut, title);
        QVERIFY(bytes(cut) <= SavedText::TitleBytes);
    }

    // A character CP932 cannot hold counts as two bytes and is never split.
    void titleCutWithUnencodable()
    {
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
        const QString cut = SavedText::historyTitle(QString(9999, u'A') + emoji + QStringLiteral("Z"));
        QCOMPARE(cut, QString(9999, u'A'));
        QCOMPARE(SavedText::historyTitle(emoji + QStringLiteral(" x")), emoji + QStringLiteral(" x"));
    }

    void masking_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("masked");
        QTest::newRow("create user") << "CREATE USER QH IDENTIFIED BY s3cret"
                                     << "CREATE USER QH IDENTIFIED BY ********";
        QTest::newRow("lower case, line breaks, quoted")
            << "alter user qh\r\n  identified\n by \"p w\" account unlock"
            << "alter user qh\r\n  identified\n by ******** account unlock";
        QTest::newRow("values") << "ALTER USER QH IDENTIFIED BY VALUES 'S:ABCDEF;T:0123'"
                                << "ALTER USER QH IDENTIFIED BY VALUES ********";
        QTest::newRow("replace") << "ALTER USER QH IDENTIFIED BY new1 REPLACE old1;"
                                 << "ALTER USER QH IDENTIFIED BY ******** REPLACE ********;";
        QTest::newRow("grant with password") << "GRANT CONNECT TO qh IDENTIFIED BY pw1"
                                             << "GRANT CONNECT TO qh IDENTIFIED BY ********";
        QTest::newRow("role") << "CREATE ROLE r IDENTIFIED BY rolepw"
                              << "CREATE ROLE r IDENTIFIED BY ********";
        QTest::newRow("database link")
            << "CREATE DATABASE LINK l CONNECT TO u IDENTIFIED BY lpw USING 'x'"
            << "CREATE DATABASE LINK l CONNECT TO u IDENTIFIED BY ******** USING 'x'";
        QTest::newRow("connect line") << "connect scott/tiger@orcl\r\nSELECT 1 FROM DUAL"
                                      << "connect scott/********@orcl\r\nSELECT 1 FROM DUAL";
        QTest::newRow("connect line without service") << "SELECT 1 FROM DUAL;\n  CONN scott/ti.ger"
                                                      << "SELECT 1 FROM DUAL;\n  CONN scott/********";
        QTest::newRow("connect as sysdba without password") << "CONNECT / AS SYSDBA"
                                                            << "CONNECT / AS SYSDBA";
        QTest::newRow("authenticated by") << "CREATE SHARED DATABASE LINK l CONNECT TO u IDENTIFIED BY p1 "
                                             "AUTHENTICATED BY a IDENTIFIED BY p2 USING 'x'"
                                          << "CREATE SHARED DATABASE LINK l CONNECT TO u IDENTIFIED BY "
                                             "******** AUTHENTICATED BY a IDENTIFIED BY "
                                             "******** USING 'x'";
        // A statement run from a literal keeps its password as the literal writes it.
        QTest::newRow("execute immediate")
            << "BEGIN EXECUTE IMMEDIATE 'ALTER USER u1 IDENTIFIED BY GuiPw2'; END;"
            << "BEGIN EXECUTE IMMEDIATE 'ALTER USER u1 IDENTIFIED BY ********'; END;";
        QTest::newRow("literal, replace, quoted")
            << "v := 'alter user u1 identified by \"n w\" replace old1';"
            << "v := 'alter user u1 identified by ******** replace ********';";
        QTest::newRow("q-quoted literal") << "EXECUTE IMMEDIATE q'[CREATE ROLE r IDENTIFIED BY rp]'"
                                          << "EXECUTE IMMEDIATE q'[CREATE ROLE r IDENTIFIED BY ********]'";
        QTest::newRow("values in a literal")
            << "EXECUTE IMMEDIATE 'ALTER USER u IDENTIFIED BY VALUES ''S:AB'''"
            << "EXECUTE IMMEDIATE 'ALTER USER u IDENTIFIED BY VALUES ********'";
        QTest::newRow("literal in a literal")
            << "EXECUTE IMMEDIATE 'BEGIN EXECUTE IMMEDIATE ''CREATE USER x IDENTIFIED BY p2''; END;'"
            << "EXECUTE IMMEDIATE 'BEGIN EXECUTE IMMEDIATE ''CREATE USER x IDENTIFIED BY ********''; END;'";
        QTest::newRow("authenticated by in a literal") << "EXECUTE IMMEDIATE 'CREATE SHARED DATABASE LINK l "
                                                          "AUTHENTICATED BY a IDENTIFIED BY p3 USING ''x'''"
                                                       << "EXECUTE IMMEDIATE 'CREATE SHARED DATABASE LINK l "
                                                          "AUTHENTICATED BY a IDENTIFIED BY ******** USING "
                                                          "''x'''";
        QTest::newRow("literal of a query") << "SELECT 'IDENTIFIED BY x' FROM DUAL"
                                            << "SELECT 'IDENTIFIED BY ********' FROM DUAL";
        // Literals joined by || make one statement: a password in a piece of its own is masked there.
        QTest::newRow("password as a literal of its own")
            << "EXECUTE IMMEDIATE 'ALTER USER u IDENTIFIED BY ' || 'Pw12';"
            << "EXECUTE IMMEDIATE 'ALTER USER u IDENTIFIED BY ' || '********';";
        QTest::newRow("replace and a q-quoted piece")
            << "v := 'ALTER USER u IDENTIFIED BY ' || q'[Pw12]' || ' REPLACE ' || 'old1' || ' ACCOUNT "
               "UNLOCK';"
            << "v := 'ALTER USER u IDENTIFIED BY ' || q'[********]' || ' REPLACE ' || '********' || ' "
               "ACCOUNT "
               "UNLOCK';";
        QTest::newRow("password split over pieces")
            << "EXECUTE IMMEDIATE 'CREATE USER x IDENTIFIED BY Pw' || '12' || ' DEFAULT TABLESPACE users'"
            << "EXECUTE IMMEDIATE 'CREATE USER x IDENTIFIED BY ********' || '' || ' DEFAULT TABLESPACE "
               "users'";
        QTest::newRow("authenticated by through pieces")
            << "EXECUTE IMMEDIATE 'CREATE SHARED DATABASE LINK l AUTHENTICATED BY a IDENTIFIED BY ' || 'p3' "
               "|| "
               "' USING ''x'''"
            << "EXECUTE IMMEDIATE 'CREATE SHARED DATABASE LINK l AUTHENTICATED BY a IDENTIFIED BY ' || "
               "'********' || ' USING ''x'''";
        QTest::newRow("pieces in a literal")
            << "EXECUTE IMMEDIATE 'BEGIN EXECUTE IMMEDIATE ''ALTER USER u IDENTIFIED BY '' || ''Pw9''; END;'"
            << "EXECUTE IMMEDIATE 'BEGIN EXECUTE IMMEDIATE ''ALTER USER u IDENTIFIED BY '' || ''********''; "
               "END;'";
        QTest::newRow("pieces without a password")
            << "SELECT 'IDENTIFIED ' || 'EXTERNALLY', 'a' || 'b' FROM DUAL"
            << "SELECT 'IDENTIFIED ' || 'EXTERNALLY', 'a' || 'b' FROM DUAL";
        // Where the pieces end at IDENTIFIED BY, what makes the password cannot be told from
        // the text: the rest of the statement goes.
        QTest::newRow("concatenated password")
            << "EXECUTE IMMEDIATE 'ALTER USER u1 IDENTIFIED BY ' || v_pw;"
            << "EXECUTE IMMEDIATE 'ALTER USER u1 IDENTIFIED BY ' ********;";
        QTest::newRow("CONCAT")
            << "BEGIN EXECUTE IMMEDIATE CONCAT('ALTER USER u IDENTIFIED BY ', 'Pw55'); COMMIT; END;"
            << "BEGIN EXECUTE IMMEDIATE CONCAT('ALTER USER u IDENTIFIED BY ' ********; COMMIT; END;";
        QTest::newRow("CHR")
            << "EXECUTE IMMEDIATE 'CREATE USER x IDENTIFIED BY ' || CHR(80) || CHR(119) || '5'"
            << "EXECUTE IMMEDIATE 'CREATE USER x IDENTIFIED BY ' ********";
        QTest::newRow("VALUES from a piece")
            << "v := 'ALTER USER u IDENTIFIED BY VALUES ' || CHR(39) || 'S:AB' || CHR(39);"
            << "v := 'ALTER USER u IDENTIFIED BY ******** ' ********;";
        QTest::newRow("connect line in a literal left alone") << "SELECT 'connect a/b' FROM DUAL"
                                                              << "SELECT 'connect a/b' FROM DUAL";
        // A statement in a comment keeps its password masked too, and so does a CONNECT there.
        QTest::newRow("comments") << "SELECT 1 FROM DUAL -- IDENTIFIED BY x\n/* CONNECT a/b */"
                                  << "SELECT 1 FROM DUAL -- IDENTIFIED BY ********\n/* CONNECT a/******** */";
        QTest::newRow("connect in a line comment") << "-- connect scott/tiger\r\nSELECT 1 FROM DUAL"
                                                   << "-- connect scott/********\r\nSELECT 1 FROM DUAL";
        QTest::newRow("conn with a service, no blank after the dashes")
            << "--CONN scott/tiger@orcl\nSELECT 1 FROM DUAL"
            << "--CONN scott/********@orcl\nSELECT 1 FROM DUAL";
        QTest::newRow("quoted password in a block comment") << "/* connect u/\"p w!\" */ COMMIT"
                                                            << "/* connect u/******** */ COMMIT";
        QTest::newRow("several lines of a block comment")
            << "/*\r\nconnect a/pa1\r\n  CONN b/pb2@db2\r\n*/\r\nSELECT 1 FROM DUAL"
            << "/*\r\nconnect a/********\r\n  CONN b/********@db2\r\n*/\r\nSELECT 1 FROM DUAL";
        QTest::newRow("two on one comment line")
            << "SELECT 1 FROM DUAL /* connect a/pa1 or conn b/pb2 */"
            << "SELECT 1 FROM DUAL /* connect a/******** or conn b/******** */";
        QTest::newRow("after a statement on its line")
            << "SELECT 1 FROM DUAL; -- was: Connect hr/hrpw@test"
            << "SELECT 1 FROM DUAL; -- was: Connect hr/********@test";
        QTest::newRow("identified by and connect in one comment")
            << "/* CREATE USER a IDENTIFIED BY pa; CONNECT a/pa */ COMMIT"
            << "/* CREATE USER a IDENTIFIED BY ********; CONNECT a/******** */ COMMIT";
        QTest::newRow("a block comment left open") << "SELECT 1 FROM DUAL /* connect a/secret"
                                                   << "SELECT 1 FROM DUAL /* connect a/********";
        QTest::newRow("identified by in a block comment left open")
            << "COMMIT; /* ALTER USER u IDENTIFIED BY secret"
            << "COMMIT; /* ALTER USER u IDENTIFIED BY ********";
        QTest::newRow("connect without a password in a comment") << "-- connect / as sysdba\nCOMMIT"
                                                                 << "-- connect / as sysdba\nCOMMIT";
        QTest::newRow("grant connect in a comment left alone") << "-- GRANT CONNECT TO scott, hr/x\nCOMMIT"
                                                               << "-- GRANT CONNECT TO scott, hr/x\nCOMMIT";
        QTest::newRow("a statement commented out")
            << "/* ALTER USER u IDENTIFIED BY Pw60 */ SELECT 1 FROM dual"
            << "/* ALTER USER u IDENTIFIED BY ******** */ SELECT 1 FROM dual";
        QTest::newRow("a line comment before a statement")
            << "-- ALTER USER u IDENTIFIED BY Pw61 REPLACE Old61\nSELECT 1 FROM dual"
            << "-- ALTER USER u IDENTIFIED BY ******** REPLACE ********\nSELECT 1 FROM dual";
        QTest::newRow("a comment whose password cannot be told")
            << "/* password: IDENTIFIED BY = Pw62 (new) */ COMMIT"
            << "/* password: IDENTIFIED BY ******** */ COMMIT";
        QTest::newRow("a literal in a comment")
            << "-- EXECUTE IMMEDIATE 'CREATE USER x IDENTIFIED BY ' || 'Pw63'\nNULL;"
            << "-- EXECUTE IMMEDIATE 'CREATE USER x IDENTIFIED BY ' || '********'\nNULL;";
        QTest::newRow("comment without a password") << "SELECT 1 FROM DUAL /* identified externally */"
                                                    << "SELECT 1 FROM DUAL /* identified externally */";
        QTest::newRow("connect inside a line left alone") << "GRANT CONNECT TO scott"
                                                          << "GRANT CONNECT TO scott";
        QTest::newRow("identified externally") << "CREATE USER x IDENTIFIED EXTERNALLY"
                                               << "CREATE USER x IDENTIFIED EXTERNALLY";
    }
    void masking()
    {
        QFETCH(QString, text);
        QFETCH(QString, masked);
        QCOMPARE(SavedText::maskPasswords(text), masked);
    }

    void insertion_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("at");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("whole");
        QTest::addColumn<QString>("result");
        QTest::newRow("whole text between A and B") << "AB" << 1 << QString() << "SELECT 1"
                                                    << "A\r\nSELECT 1\r\n\r\nB";
        QTest::newRow("whole text shown with its empty line") << "AB" << 1 << QString() << "SELECT 1\r\n\r\n"
                                                              << "A\r\nSELECT 1\r\n\r\n\r\nB";
        QTest::newRow("selection between A and B") << "AB" << 1 << "SELECT 1\r\n"
                                                   << "x"
                                                   << "A\r\nSELECT 1\r\nB";
        QTest::newRow("caret at the start") << "AB" << 0 << QString() << "S"
                                            << "S\r\n\r\nAB";
        QTest::newRow("empty target") << QString() << 0 << "S"
                                      << "S"
                                      << "S\r\n";
        QTest::newRow("lines ended by CR LF") << "X" << 1 << QString() << "a\nb"
                                              << "X\r\na\r\nb\r\n\r\n";
    }
    void insertion()
    {
        QFETCH(QString, target);
        QFETCH(int, at);
        QFETCH(QString, selection);
        QFETCH(QString, whole);
        QFETCH(QString, result);
        QCOMPARE(SavedText::insertOnOwnLines(target, at, SavedText::textToInsert(selection, whole)), result);
    }

    // The shared form: a value ending in a line break puts its end tag alone on the
    // next line and reads back with the break; nesting indents by TABs.
    void pseudoXmlRoundTrip_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("readBack");
        QTest::newRow("one line") << "SELECT 1"
                                  << "SELECT 1";
        QTest::newRow("ends in a line break") << "SELECT 1\r\nFROM DUAL\r\n"
                                              << "SELECT 1\nFROM DUAL\n";
        QTest::newRow("TAB on a later line stays") << "A\tB\n\tC"
                                                   << "AB\n\tC";
        QTest::newRow("markup characters") << "a < b && c > 'd'"
                                           << "a < b && c > 'd'";
        QTest::newRow("empty") << QString() << QString();
    }
    void pseudoXmlRoundTrip()
    {
        QFETCH(QString, value);
        QFETCH(QString, readBack);
        PseudoXml::Writer writer(QStringLiteral("ROOT"));
        writer.begin(QStringLiteral("REC"));
        writer.field(QStringLiteral("NAME"), QStringLiteral("n"));
        writer.field(QStringLiteral("BODY"), value);
        writer.end(QStringLiteral("REC"));
        const QString text = writer.finish();
        QVERIFY(text.startsWith(PseudoXml::header() +
                                QStringLiteral("\r\n<ROOT>\r\n\t<REC>\r\n\t\t<NAME>n</NAME>\r\n")));
        QVERIFY(text.endsWith(QStringLiteral("\t</REC>\r\n</ROOT>\r\n")));
        const QStringList lines = PseudoXml::splitLines(text);
        QCOMPARE(PseudoXml::singleLineValue(lines.at(3), QStringLiteral("NAME")), QStringLiteral("n"));
        qsizetype index = 4;
        QCOMPARE(PseudoXml::multiLineValue(lines, &index, QStringLiteral("BODY")), readBack);
        QCOMPARE(lines.at(index + 1), QStringLiteral("\t</REC>"));
    }

    void favouritesThreeLevels()
    {
        using SQLList::FavoriteNode;
        FavoriteNode leaf{QStringLiteral("葉"), QStringLiteral("SELECT 3\r\n"), QStringLiteral("1"), 0, {}};
        FavoriteNode inner{QStringLiteral("中"), QString(), QStringLiteral("0"), 0, {leaf}};
        FavoriteNode outer{QStringLiteral("外"), QString(), QStringLiteral("0"), 0, {inner}};
        FavoriteNode loose{QStringLiteral("単"), QStringLiteral("SELECT 1"), QStringLiteral("1"), 0, {}};
        const QString text = SQLList::formatFavorites({outer, loose});
        const QList<FavoriteNode> back = SQLList::parseFavorites(text);
        QCOMPARE(back.size(), 2);
        QCOMPARE(back[0].title, QStringLiteral("外"));
        QCOMPARE(back[0].children.size(), 1);
        QCOMPARE(back[0].children[0].children.size(), 1);
        QCOMPARE(back[0].children[0].children[0].title, QStringLiteral("葉"));
        QCOMPARE(back[0].children[0].children[0].body, QStringLiteral("SELECT 3\n"));
        QCOMPARE(back[0].children[0].children[0].number, 3);
        QCOMPARE(back[1].title, QStringLiteral("単"));
        QCOMPARE(back[1].number, 4);
    }
};

QTEST_GUILESS_MAIN(TestSavedText)
#include "tst_savedtext.moc"
