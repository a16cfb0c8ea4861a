// The stored unit designers' rules without windows: the statement of each member and
// mode, the statements of a save, the reading of the stored source into the editor's
// text and the compile-error list.

#include "designers/code/StoredUnitRules.h"

#include <QtTest>

using StoredUnitRules::StoredUnitDefinition;
using StoredUnitRules::UnitKind;

// Pins down the text rules behind the stored unit designers by comparing returned strings, step
// lists and offsets with fixed expectations; no database or window is involved. Slots ending in
// _data fill a table, and Qt Test then runs the slot of the same name once per row. The checks
// cover both directions: a definition becomes a statement and a list of save steps, and stored
// rows become editor text plus the offset where that text starts. The error list check applies the
// same kind of offset to server positions. The slots share no state, so their order does not
// matter.
Q_DECLARE_METATYPE(StoredUnitRules::UnitKind)

namespace {

// Expected texts use CRLF throughout, even where the input rows hold bare LF, because the rules
// normalise line breaks.
const QString kCrLf = QStringLiteral("\r\n");

// Ends each line with CRLF, the last one included. An expected statement that adds one more kCrLf
// therefore closes with an empty line.
QString lines(const QStringList &l)
{
    QString out;
    for (const QString &line : l)
        out += line + kCrLf;
    return out;
}

} // namespace

// Qt Test finds the tests through the meta-object, so a test must stay under private slots to run
// at all. A data slot must keep the exact name of its test plus _data, or the test runs without
// its rows.
class TestStoredUnitRules : public QObject
{
    Q_OBJECT

private slots:
    void statement_data()
    {
        // A column can hold UnitKind only because the type is declared as a metatype above. The
        // column name and type must match the QFETCH in the test slot exactly.
        QTest::addColumn<UnitKind>("kind");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("expected");
        // The body has no line break after END; while bodyLines has one, so these rows show that
        // the statement supplies the missing final break itself.
        const QString body = QStringLiteral("(a NUMBER)\r\nIS\r\nBEGIN\r\n  NULL;\r\nEND;");
        const QString bodyLines = lines({"(a NUMBER)", "IS", "BEGIN", "  NULL;", "END;"});
        QTest::newRow("edit") << UnitKind::Procedure << 2 << "APP"
                              << "P1" << body << "CREATE OR REPLACE PROCEDURE APP.P1 " + bodyLines + kCrLf;
        // Mode 3 must give the same CREATE OR REPLACE text as mode 2.
        QTest::newRow("reference") << UnitKind::Procedure << 3 << "APP"
                                   << "P1" << body
                                   << "CREATE OR REPLACE PROCEDURE APP.P1 " + bodyLines + kCrLf;
        QTest::newRow("create") << UnitKind::Procedure << 0 << "APP"
                                << "P1" << body << "CREATE PROCEDURE APP.P1 " + bodyLines + kCrLf;
        // Mode 1 creates without OR REPLACE, as mode 0 does. The source is a single line here, so
        // the result ends in two CRLFs: one closes the line, the other makes the empty line.
        QTest::newRow("create-like")
            << UnitKind::Function << 1 << "APP"
            << "F1" << QStringLiteral("RETURN NUMBER IS BEGIN RETURN 1; END;")
            << "CREATE FUNCTION APP.F1 RETURN NUMBER IS BEGIN RETURN 1; END;\r\n\r\n";
        // Mixed case survives only inside quotes, so the quotes typed by the user must stay in the
        // statement.
        QTest::newRow("MyProc quoted") << UnitKind::Procedure << 0 << "APP"
                                       << "\"MyProc\""
                                       << "IS BEGIN NULL; END;"
                                       << "CREATE PROCEDURE APP.\"MyProc\" IS BEGIN NULL; END;\r\n\r\n";
        // Quotes are dropped where the bare word names the same object: Oracle folds an unquoted
        // name to upper case, and ABC is already upper case.
        QTest::newRow("ABC quoted is bare") << UnitKind::Procedure << 0 << "APP"
                                            << "\"ABC\""
                                            << "IS BEGIN NULL; END;"
                                            << "CREATE PROCEDURE APP.ABC IS BEGIN NULL; END;\r\n\r\n";
        // The owner is taken as the exact stored name, not as typed text. A lower-case app
        // therefore gains quotes, since a bare app would be folded to APP and name another schema.
        QTest::newRow("lower-case owner") << UnitKind::Package << 2 << "app"
                                          << "PK"
                                          << "IS END;"
                                          << "CREATE OR REPLACE PACKAGE \"app\".PK IS END;\r\n\r\n";
        // TABLE is upper case like ABC but is a reserved word, so here the quotes have to stay.
        QTest::newRow("reserved word") << UnitKind::PackageBody << 0 << "APP"
                                       << "\"TABLE\""
                                       << "IS END;"
                                       << "CREATE PACKAGE BODY APP.\"TABLE\" IS END;\r\n\r\n";
        QTest::newRow("multi-byte name") << UnitKind::Function << 0 << "APP"
                                         << "\"関数\""
                                         << "RETURN NUMBER"
                                         << "CREATE FUNCTION APP.\"関数\" RETURN NUMBER\r\n\r\n";
        // LF becomes CRLF, and the break after END; does not count as an extra empty line, so the
        // ending matches that of a source without it. The two blanks after NULL; are kept.
        QTest::newRow("trailing line break and LF lines")
            << UnitKind::Procedure << 2 << "APP"
            << "P1"
            << "IS\nBEGIN\n  NULL;  \nEND;\n"
            << "CREATE OR REPLACE PROCEDURE APP.P1 IS\r\nBEGIN\r\n  NULL;  \r\nEND;\r\n\r\n";
        // An empty line inside the source is content and must survive; only the break at the very
        // end is absorbed.
        QTest::newRow("empty lines kept")
            << UnitKind::Procedure << 2 << "APP"
            << "P1"
            << "IS\r\n\r\nBEGIN NULL; END;"
            << "CREATE OR REPLACE PROCEDURE APP.P1 IS\r\n\r\nBEGIN NULL; END;\r\n\r\n";
    }
    void statement()
    {
        QFETCH(UnitKind, kind);
        QFETCH(int, mode);
        QFETCH(QString, owner);
        QFETCH(QString, name);
        QFETCH(QString, source);
        QFETCH(QString, expected);
        QCOMPARE(StoredUnitRules::createStatement(StoredUnitDefinition{kind, mode, owner, name, source}),
                 expected);
    }

    // The save: the unit's statement (creating in modes 0 and 1), then the body's; what
    // ran in a save that failed later is left out.
    void steps()
    {
        // The braces fill the fields by position: kind, mode, owner, name, source. Reordering the
        // struct would silently swap the strings.
        const StoredUnitDefinition spec{UnitKind::Package, 0, QStringLiteral("APP"), QStringLiteral("PK"),
                                        QStringLiteral("IS END;")};
        const QString specSql = StoredUnitRules::createStatement(spec);
        const QString bodySql = QStringLiteral("CREATE OR REPLACE PACKAGE BODY APP.PK IS END;\r\n\r\n");
        // The second argument is the unit statement that has already run, empty when none has; the
        // last one tells whether the body has run. The extra parentheses keep the commas inside
        // the braces from splitting the QCOMPARE macro's arguments.
        QCOMPARE(StoredUnitRules::saveSteps(spec, QString(), QString(), false),
                 (DesignerSteps{{specSql, true}}));
        // The specification comes before the body, and only the unit's own step carries the
        // creating flag; the body's is false even when the unit is new.
        QCOMPARE(StoredUnitRules::saveSteps(spec, QString(), bodySql, false),
                 (DesignerSteps{{specSql, true}, {bodySql, false}}));
        // A statement equal to the one that already ran is skipped. Repeating a plain CREATE would
        // fail because the object now exists.
        QCOMPARE(StoredUnitRules::saveSteps(spec, specSql, bodySql, false),
                 (DesignerSteps{{bodySql, false}}));
        // With both parts done the list is empty, so a repeated save has nothing to execute.
        QCOMPARE(StoredUnitRules::saveSteps(spec, specSql, bodySql, true), DesignerSteps{});
        StoredUnitDefinition edit = spec;
        edit.mode = 2;
        // Skipping depends on the statement text, not on the mere fact that something ran. Mode 2
        // yields CREATE OR REPLACE, which differs from the CREATE held in specSql, so the unit
        // runs again, now with the flag false. The empty body text adds no step.
        QCOMPARE(StoredUnitRules::saveSteps(edit, specSql, QString(), false),
                 (DesignerSteps{{StoredUnitRules::createStatement(edit), false}}));
    }

    void unitName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "P1"
                               << "P1";
        QTest::newRow("quoted") << "\"My P\""
                                << "My P";
        // Only the outer pair is removed: ""A"" becomes "A" with its inner quotes intact.
        // Stripping repeatedly would change the name.
        QTest::newRow("one pair only") << "\"\"A\"\""
                                       << "\"A\"";
        // Blanks are not trimmed, so a name typed with them does not match the plain one.
        QTest::newRow("blanks kept") << " P1 "
                                     << " P1 ";
        // A quote without its partner is left as typed.
        QTest::newRow("opening quote alone") << "\"P1"
                                             << "\"P1";
    }
    void unitName()
    {
        QFETCH(QString, typed);
        QFETCH(QString, name);
        QCOMPARE(StoredUnitRules::unitName(typed), name);
    }

    void blankSource()
    {
        QVERIFY(StoredUnitRules::sourceIsBlank(QString()));
        // Line breaks and tabs count as blank as well as spaces.
        QVERIFY(StoredUnitRules::sourceIsBlank(QStringLiteral("  \r\n\t\r\n ")));
        QVERIFY(!StoredUnitRules::sourceIsBlank(QStringLiteral("\r\n x")));
    }

    // The header rule: the kind word and "[owner .] name" go, the rest is the editor's;
    // where that rest begins in the stored source (its lines and columns before it).
    void editorText_data()
    {
        QTest::addColumn<UnitKind>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("startLines");
        QTest::addColumn<int>("startColumns");
        const QString p1 = QStringLiteral("(a NUMBER)\r\nIS\r\nBEGIN\r\n  NULL;\r\nEND;");
        // The start column counts the characters before the editor's text: PROCEDURE is 9, the
        // blank makes 10, p1 makes 12 and the next blank 13. The stored p1 matches the name P1
        // regardless of case.
        QTest::newRow("procedure") << UnitKind::Procedure << "P1"
                                   << QStringList{"PROCEDURE p1 (a NUMBER)\n", "IS\n", "BEGIN\n", "  NULL;\n",
                                                  "END;"}
                                   << p1 << 0 << 13;
        // APP1 contains P1, so a plain search for the name would stop inside the owner. The head
        // has to be read word by word: 10 for the keyword and blank, 7 for APP1.P1 and 1 for the
        // blank give 18.
        QTest::newRow("owner holding the name")
            << UnitKind::Procedure << "P1"
            << QStringList{"PROCEDURE APP1.P1 (a NUMBER)\n", "IS\n", "BEGIN\n", "  NULL;\n", "END;"} << p1
            << 0 << 18;
        // The quoted name contains a blank, so the head cannot be split at blanks. Nothing but a
        // line break follows the name, so the text starts on the next line: one line before it, no
        // columns.
        QTest::newRow("quoted owner and name")
            << UnitKind::Procedure << "My P"
            << QStringList{"PROCEDURE \"App\".\"My P\"\n", "IS BEGIN NULL; END;"} << "IS BEGIN NULL; END;"
            << 1 << 0;
        QTest::newRow("function") << UnitKind::Function << "F1"
                                  << QStringList{"FUNCTION f1 RETURN NUMBER\n", "IS BEGIN RETURN 1; END;"}
                                  << "RETURN NUMBER\r\nIS BEGIN RETURN 1; END;" << 0 << 12;
        // A script's line break after the name: the editor's first line is the second.
        QTest::newRow("function of a script")
            << UnitKind::Function << "F1"
            << QStringList{"FUNCTION f1\n", "\n", "  RETURN NUMBER\n", "IS BEGIN RETURN 1; END;"}
            << "RETURN NUMBER\r\nIS BEGIN RETURN 1; END;" << 2 << 2;
        // The kind word may be two words and in lower case: package body is 12 characters, and the
        // blank, pk and another blank bring the start to 16.
        QTest::newRow("package body")
            << UnitKind::PackageBody << "PK" << QStringList{"package body pk is\n", "end;"} << "is\r\nend;"
            << 0 << 16;
        // The line break that ends the last row is dropped from the editor's text.
        QTest::newRow("package") << UnitKind::Package << "PK" << QStringList{"PACKAGE PK AS\n", "END;\n"}
                                 << "AS\r\nEND;" << 0 << 11;
        // The kind word is optional; the head is then just the name and its blank, 3 characters.
        QTest::newRow("without the kind word")
            << UnitKind::Procedure << "P1" << QStringList{"p1 IS BEGIN NULL; END;"} << "IS BEGIN NULL; END;"
            << 0 << 3;
        // Rows are joined as they are, and only the breaks inside them make lines. The first row
        // therefore holds two lines, and the empty row adds none.
        QTest::newRow("rows of several lines, an empty row")
            << UnitKind::Procedure << "P1" << QStringList{"PROCEDURE P1\nIS\n", "", "BEGIN NULL;\n", "END;"}
            << "IS\r\nBEGIN NULL;\r\nEND;" << 1 << 0;
        // Without rows both the text and the offset are empty, so a caller needs no separate check
        // before asking for either.
        QTest::newRow("no rows") << UnitKind::Procedure << "P1" << QStringList{} << "" << 0 << 0;
    }
    void editorText()
    {
        QFETCH(UnitKind, kind);
        QFETCH(QString, name);
        QFETCH(QStringList, rows);
        QFETCH(QString, expected);
        QFETCH(int, startLines);
        QFETCH(int, startColumns);
        QCOMPARE(StoredUnitRules::editorText(kind, name, rows), expected);
        // Text and start are checked on the same rows because they must agree: an offset that does
        // not fit the text would shift the reported error positions.
        QCOMPARE(StoredUnitRules::editorStart(kind, name, rows),
                 (StoredUnitRules::SourceStart{startLines, startColumns}));
    }

    // The server's LINE and POSITION counted in the editor's text.
    void errorList_data()
    {
        QTest::addColumn<int>("startLines");
        QTest::addColumn<int>("startColumns");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("header");
        QTest::newRow("from the first line") << 0 << 0 << "12"
                                             << "1"
                                             << "Error!! 12行、1列";
        QTest::newRow("script: lines before the editor's") << 2 << 2 << "5"
                                                           << "3"
                                                           << "Error!! 3行、3列";
        QTest::newRow("on the editor's first line, after the head") << 2 << 2 << "3"
                                                                    << "9"
                                                                    << "Error!! 1行、7列";
        QTest::newRow("head on the editor's first line") << 0 << 12 << "1"
                                                         << "20"
                                                         << "Error!! 1行、8列";
        QTest::newRow("further lines keep their column") << 0 << 12 << "2"
                                                         << "4"
                                                         << "Error!! 2行、4列";
        QTest::newRow("in the head") << 0 << 12 << "1"
                                     << "10"
                                     << "Error!! 1行、1列";
        QTest::newRow("on a line before the editor's") << 2 << 2 << "1"
                                                       << "5"
                                                       << "Error!! 1行、1列";
    }
    void errorList()
    {
        QFETCH(int, startLines);
        QFETCH(int, startColumns);
        QFETCH(QString, line);
        QFETCH(QString, position);
        QFETCH(QString, header);
        // Line and position are passed as strings. Each entry is the header, the message and an
        // empty line, joined with CRLF.
        QCOMPARE(StoredUnitRules::errorListText({{line, position, QStringLiteral("PLS-00201: x")}},
                                                {startLines, startColumns}),
                 header + QStringLiteral("\r\nPLS-00201: x\r\n\r\n"));
        // No errors must give an empty text whatever the offset, without a stray header or line
        // break.
        QCOMPARE(StoredUnitRules::errorListText({}, {startLines, startColumns}), QString());
    }

    // The head the server keeps before the text of a unit the designer's statement made.
    void statementStart()
    {
        StoredUnitRules::StoredUnitDefinition unit;
        unit.kind = UnitKind::Function;
        unit.owner = QStringLiteral("APP");
        unit.name = QStringLiteral("\"f x\"");
        // CREATE is not counted, only what the server stores: FUNCTION and a blank make 9, APP and
        // the dot 13, the quoted name with its two quotes 18, and the last blank 19. The quotes
        // count because they stand in the stored text.
        QCOMPARE(StoredUnitRules::statementStart(unit), (StoredUnitRules::SourceStart{0, 19}));
    }

    void members()
    {
        const StoredUnitRules::UnitMember &body = StoredUnitRules::member(UnitKind::PackageBody);
        // 12 is the length of PACKAGE BODY with its single blank, the form the statement uses.
        QCOMPARE(body.keyword.size(), 12);
        QCOMPARE(body.searchTarget, 7);
        QCOMPARE(body.dependentsCode, 8);
        QCOMPARE(StoredUnitRules::member(UnitKind::Procedure).keyword.size(), 9);
        QCOMPARE(StoredUnitRules::member(UnitKind::Function).searchTarget, 3);
        QCOMPARE(StoredUnitRules::member(UnitKind::Package).unit, QStringLiteral("Package"));
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The moc include below is
// required because a class with Q_OBJECT is defined in this source file itself.
QTEST_GUILESS_MAIN(TestStoredUnitRules)
#include "tst_storedunitrules.moc"
