// The code generation's wrapping rules, its stored options and the database
// information texts, without windows.
#include "core/Settings.h"
#include "platform/Registry.h"
#include "tools/CreateCodeText.h"
#include "tools/DbInfoText.h"

#include <QTest>

namespace {

using Case = CreateCodeOptions::CharCase;

// Options for the forward direction. Quote changing and the left-space rule stay at their
// defaults, which the rows below expect to be on, so a row that needs one off clears it itself.
CreateCodeOptions wrap(const QString &left, const QString &right)
{
    CreateCodeOptions o;
    o.leftCode = left;
    o.rightCode = right;
    return o;
}

// The same two texts with the direction turned round, so a forward row and its reverse row can
// share their wrappers.
CreateCodeOptions unwrap(const QString &left, const QString &right)
{
    CreateCodeOptions o = wrap(left, right);
    o.reverse = true;
    return o;
}

// A function, not a global: the product key is another file's global.
QString createCodeKey()
{
    return Registry::ProductKey + QStringLiteral("\\CreateCode");
}

} // namespace

// QFETCH and addColumn carry the options through QVariant, which needs this declaration. It has to
// stand at global scope and before the first use in the class.
Q_DECLARE_METATYPE(CreateCodeOptions)

class TestCreateCodeText : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs splitLines() once for each row made here, pairing the two slots by the _data
    // suffix. The column names must match the names in QFETCH.
    void splitLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty") << "" << QStringList();
        QTest::newRow("one line") << "SELECT 1" << QStringList{"SELECT 1"};
        QTest::newRow("final break adds nothing") << "a\r\n" << QStringList{"a"};
        QTest::newRow("CR LF, CR and LF") << "a\r\nb\rc\nd" << QStringList{"a", "b", "c", "d"};
        QTest::newRow("empty lines kept") << "a\n\n\r\nb\n" << QStringList{"a", "", "", "b"};
        // Only CR followed by LF counts as one break. Here LF ends "a" and CR then ends an empty
        // line, which leaves three lines.
        QTest::newRow("LF CR is two breaks") << "a\n\rb" << QStringList{"a", "", "b"};
        // A lone break ends one empty line, whereas the empty text of the first row has no line at
        // all.
        QTest::newRow("only a break") << "\n" << QStringList{""};
    }
    void splitLines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(CreateCodeText::splitLines(text), lines);
    }

    void makeCode_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<CreateCodeOptions>("options");
        QTest::addColumn<QString>("code");

        const QString left = QStringLiteral("sql.Append(\"");
        const QString right = QStringLiteral("\");");
        // Each output line ends in CR LF whatever break the source used, the last line included.
        QTest::newRow("forward wraps every line")
            << "SELECT *\r\nFROM EMP\n"
            << wrap(left, right) << "sql.Append(\"SELECT *\");\r\nsql.Append(\"FROM EMP\");\r\n";
        QTest::newRow("empty lines are wrapped")
            << "a\n\nb" << wrap(left, right)
            << "sql.Append(\"a\");\r\nsql.Append(\"\");\r\nsql.Append(\"b\");\r\n";
        // The doubling concerns the single quote of the SQL, not the double quote of the wrappers:
        // 'x' becomes ''x'' while the outer marks stay as given.
        QTest::newRow("quote doubled forward")
            << "WHERE A = 'x'" << wrap(QStringLiteral("\""), QStringLiteral("\""))
            << "\"WHERE A = ''x''\"\r\n";
        CreateCodeOptions keepQuotes = wrap(QStringLiteral("\""), QStringLiteral("\""));
        keepQuotes.changeQuote = false;
        QTest::newRow("quote kept without the option") << "'x'" << keepQuotes << "\"'x'\"\r\n";
        QTest::newRow("quote undone in reverse")
            << "\"WHERE A = ''x''\"" << unwrap(QStringLiteral("\""), QStringLiteral("\""))
            << "WHERE A = 'x'\r\n";
        // Blanks go only up to the left text. The two spaces after it belong to the SQL, so "
        // FROM EMP" keeps them.
        QTest::newRow("reverse: indentation before the left text goes")
            << "    sql.Append(\"  FROM EMP\");\n\tsql.Append(\"X\");" << unwrap(left, right)
            << "  FROM EMP\r\nX\r\n";
        QTest::newRow("reverse: a line without the left text keeps its indentation")
            << "    // comment" << unwrap(left, right) << "    // comment\r\n";
        // With the rule off, the left text must stand at the very start of the line. Two spaces
        // precede it here, so it stays, yet the right text is still cut off the end.
        CreateCodeOptions keepSpace = unwrap(left, right);
        keepSpace.leftSpace = false;
        QTest::newRow("reverse: indentation counts without the left-space rule")
            << "  sql.Append(\"A\");" << keepSpace << "  sql.Append(\"A\r\n";
        // An empty left text counts as found on each line, so the left-space rule strips the
        // indentation of the SQL itself.
        QTest::newRow("reverse: no left text, every line loses its blanks")
            << "   SELECT\n\t  FROM" << unwrap(QString(), QString()) << "SELECT\r\nFROM\r\n";
        CreateCodeOptions noLeftKeepSpace = unwrap(QString(), QString());
        noLeftKeepSpace.leftSpace = false;
        QTest::newRow("reverse: no left text, no left-space rule")
            << "   SELECT" << noLeftKeepSpace << "   SELECT\r\n";
        // The two ends are handled independently: the left text does not match in capitals and
        // stays, while the right text is removed all the same.
        QTest::newRow("reverse: the left text counts letter case")
            << "SQL.APPEND(\"A\");" << unwrap(left, right) << "SQL.APPEND(\"A\r\n";
        // The cut falls at the first occurrence of the right text, even inside an SQL literal, and
        // the rest of the line is lost: FROM DUAL does not come back.
        QTest::newRow("reverse: the right text inside the SQL cuts there")
            << "sql.Append(\"SELECT '\");' FROM DUAL\");" << unwrap(left, right) << "SELECT '\r\n";
        // Case is changed after wrapping, so sb.append comes out in capitals too. The full-width
        // letter shows that the conversion is not limited to ASCII.
        CreateCodeOptions upper = wrap(QStringLiteral("sb.append(\""), QStringLiteral("\");"));
        upper.charCase = Case::Upper;
        QTest::newRow("upper case covers the wrappers")
            << QStringLiteral("select ａ from t") << upper
            << QStringLiteral("SB.APPEND(\"SELECT Ａ FROM T\");\r\n");
        // The capital S of the left text still matches although the result is lower case, so
        // matching has to come before the case change.
        CreateCodeOptions lower = unwrap(QStringLiteral("S(\""), QStringLiteral("\")"));
        lower.charCase = Case::Lower;
        QTest::newRow("lower case after unwrapping") << "S(\"SELECT X\")" << lower << "select x\r\n";
        // The wrapper's own break is kept in place, so two source lines give four lines of code.
        QTest::newRow("a CR LF in a wrapper makes two lines of each")
            << "a\nb" << wrap(QStringLiteral("x +\r\n\""), QStringLiteral("\""))
            << "x +\r\n\"a\"\r\nx +\r\n\"b\"\r\n";
        QTest::newRow("nothing to wrap") << "" << wrap(left, right) << "";
    }
    void makeCode()
    {
        QFETCH(QString, source);
        QFETCH(CreateCodeOptions, options);
        QFETCH(QString, code);
        QCOMPARE(CreateCodeText::MakeCode(source, options), code);
    }

    // Reverse of forward with the same texts gives back the source's lines.
    void reverseUndoesForward_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::newRow("string append") << "sql.Append(\""
                                       << "\");";
        QTest::newRow("concatenation") << "+ \""
                                       << " \"";
        QTest::newRow("no wrappers") << ""
                                     << "";
    }
    void reverseUndoesForward()
    {
        QFETCH(QString, left);
        QFETCH(QString, right);
        // Indentation, an empty line and a quoted literal are the parts a round trip could lose;
        // 'KING' is doubled on the way out and undone on the way back.
        const QString source = QStringLiteral("SELECT ENAME\r\n  FROM EMP\r\n\r\n WHERE ENAME = 'KING'");
        const QString forward = CreateCodeText::MakeCode(source, wrap(left, right));
        CreateCodeOptions back = unwrap(left, right);
        // Without a left text the rule would also strip the two spaces before FROM EMP, and the
        // "no wrappers" row would no longer match its source.
        back.leftSpace = !left.isEmpty();
        // Compared as lines because the generated code ends in a break and the source does not.
        QCOMPARE(CreateCodeText::splitLines(CreateCodeText::MakeCode(forward, back)),
                 CreateCodeText::splitLines(source));
    }

    // The stored options: ChangeQuote is on when empty or missing, LeftSpace is off only
    // for "False", Reverse on only for "True"; the texts are kept as they are.
    void storedOptionsRead_data()
    {
        QTest::addColumn<QStringList>("values"); // name=value
        QTest::addColumn<bool>("changeQuote");
        QTest::addColumn<bool>("leftSpace");
        QTest::addColumn<bool>("reverse");
        QTest::newRow("nothing stored") << QStringList() << true << true << false;
        QTest::newRow("empty values")
            << QStringList{"ChangeQuote=", "LeftSpace=", "Reverse="} << true << true << false;
        QTest::newRow("True") << QStringList{"ChangeQuote=True", "LeftSpace=True", "Reverse=True"} << true
                              << true << true;
        QTest::newRow("False") << QStringList{"ChangeQuote=False", "LeftSpace=False", "Reverse=False"}
                               << false << false << false;
        // The stored words are matched with their letter case. "true" is neither empty nor "True",
        // so ChangeQuote and Reverse are off, while LeftSpace stays on because "no" is not
        // "False".
        QTest::newRow("other texts") << QStringList{"ChangeQuote=true", "LeftSpace=no", "Reverse=true"}
                                     << false << true << false;
    }
    void storedOptionsRead()
    {
        QFETCH(QStringList, values);
        QFETCH(bool, changeQuote);
        QFETCH(bool, leftSpace);
        QFETCH(bool, reverse);
        {
            // The key is deleted first so that values from an earlier row or test cannot leak in;
            // "nothing stored" depends on it. Opening with true must then create the key again.
            Registry reg;
            reg.deleteKey(createCodeKey());
            QVERIFY(reg.openKey(createCodeKey(), true));
            // The name is the part before the first "=" and the value everything after it, so
            // "ChangeQuote=" stores an empty value rather than none.
            for (const QString &value : values)
                reg.writeString(value.section(u'=', 0, 0), value.section(u'=', 1));
        }
        // Preset to the opposite of the expected result, so the check passes only if loading
        // really assigns Reverse, even when nothing is stored.
        SettingsStore s;
        s.Reverse = !reverse;
        s.loadCreateCodeOptions();
        QCOMPARE(s.ChangeQuote, changeQuote);
        QCOMPARE(s.LeftSpace, leftSpace);
        QCOMPARE(s.Reverse, reverse);
    }

    void storedOptionsRoundTrip()
    {
        // The trailing tab and CR LF show that the texts are stored untrimmed. The three flags are
        // the opposite of what loading gives for missing values, so a flag that was not written
        // would show up.
        SettingsStore s;
        s.LeftCode = QStringLiteral("sql += \"\t");
        s.RightCode = QStringLiteral("\"\r\n");
        s.CharCase = QStringLiteral("ToLower");
        s.ChangeQuote = false;
        s.CodeRange = QStringLiteral("SELECT");
        s.Reverse = true;
        s.LeftSpace = false;
        // Taken once before saving so that the status checked afterwards speaks of this save.
        s.takeWriteStatus();
        s.saveCreateCodeOptions();
        QVERIFY(s.takeWriteStatus().ok);
        {
            // Looks at the raw values, since a round trip alone would also pass if both sides
            // agreed on another spelling. The flags must be stored as "True" and "False", the
            // words the loading rules compare with.
            Registry reg;
            QVERIFY(reg.openKey(createCodeKey(), false));
            QCOMPARE(reg.readString(QStringLiteral("ChangeQuote")), QStringLiteral("False"));
            QCOMPARE(reg.readString(QStringLiteral("Reverse")), QStringLiteral("True"));
            QCOMPARE(reg.valueKind(QStringLiteral("LeftCode")), Registry::ValueKind::String);
        }
        // A second store, so the values compared come from the registry and not from the fields
        // set above.
        SettingsStore back;
        back.loadCreateCodeOptions();
        QCOMPARE(back.LeftCode, s.LeftCode);
        QCOMPARE(back.RightCode, s.RightCode);
        QCOMPARE(back.CharCase, s.CharCase);
        QCOMPARE(back.ChangeQuote, false);
        QCOMPARE(back.CodeRange, s.CodeRange);
        QCOMPARE(back.Reverse, true);
        QCOMPARE(back.LeftSpace, false);
    }

    void bannerNames_data()
    {
        QTest::addColumn<QString>("banner");
        QTest::addColumn<QString>("name");
        QTest::newRow("server") << "Oracle Database 11g Release 11.2.0.4.0"
                                << QStringLiteral("バージョン情報");
        QTest::newRow("PL/SQL") << "PL/SQL Release 11.2.0.4.0 - Production"
                                << QStringLiteral("PL/SQLバージョン");
        // The key word is found in any letter case: "Core" gives the same name as CORE would.
        QTest::newRow("core, any case") << "Core\t11.2.0.4.0\tProduction" << QStringLiteral("COREバージョン");
        QTest::newRow("TNS") << "TNS for Linux: Version 11.2.0.4.0" << QStringLiteral("TNSバージョン");
        QTest::newRow("NLSRTL") << "NLSRTL Version 11.2.0.4.0" << QStringLiteral("NLSRTLバージョン");
        // Both PL/SQL and ORACLE occur in this banner. ORACLE is tried first, so its name wins
        // although it stands later in the text.
        QTest::newRow("first word of the order wins")
            << "PL/SQL for ORACLE" << QStringLiteral("バージョン情報");
        // A banner without a known word gives an empty name. QCOMPARE treats a null and an empty
        // QString as equal, so either passes.
        QTest::newRow("no word") << "Quarnel Embedded Database 11g" << QString();
    }
    void bannerNames()
    {
        QFETCH(QString, banner);
        QFETCH(QString, name);
        QCOMPARE(DbInfoText::bannerName(banner), name);
    }

    // Covers the small conversions: tabs in a banner become spaces, raw bytes become two capital
    // hex digits each with leading zeros kept, and counts get a thousands separator. A column
    // without a label of its own, such as SQL_ID, shows its name.
    void smallForms()
    {
        QCOMPARE(DbInfoText::bannerValue(QStringLiteral("CORE\t11\tProduction")),
                 QStringLiteral("CORE 11 Production"));
        QCOMPARE(DbInfoText::rawText(QByteArray::fromHex("00007fff0a1b")), QStringLiteral("00007FFF0A1B"));
        QCOMPARE(DbInfoText::connectionCount(0), QStringLiteral("0 接続"));
        QCOMPARE(DbInfoText::connectionCount(1234), QStringLiteral("1,234 接続"));
        QCOMPARE(DbInfoText::sessionColumnLabel(QStringLiteral("SADDR")),
                 QStringLiteral("セッションアドレス"));
        QCOMPARE(DbInfoText::sessionColumnLabel(QStringLiteral("SQL_ID")), QStringLiteral("SQL_ID"));
        QVERIFY(DbInfoText::isTicked(QStringLiteral("TRUE")));
        QVERIFY(!DbInfoText::isTicked(QStringLiteral("FALSE")));
        // A value that is neither TRUE nor FALSE counts as not ticked.
        QVERIFY(!DbInfoText::isTicked(QStringLiteral("IMMEDIATE")));
    }
};

// Runs on QCoreApplication, so no display is needed. The .moc include below is required because
// the Q_OBJECT class is defined in this source file rather than in a header.
QTEST_GUILESS_MAIN(TestCreateCodeText)
#include "tst_createcodetext.moc"
