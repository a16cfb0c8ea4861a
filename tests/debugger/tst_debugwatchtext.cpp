// The blocks that read and write the target's variables, list its call stack and read a frame's
// source, against their recorded texts; the texts their results show; the assignment sent for a
// typed value; and the automatic variables' steps from a frame's source to its declared names.

#include "debugger/DebugAutoVars.h"
#include "debugger/DebugValueBlocks.h"

#include <QtTest>

using namespace debugger;

// The declarations table holds this list in a column, and QTest hands column values to QFETCH
// through the meta-type system, which has to know the type.
Q_DECLARE_METATYPE(QList<debugger::VarListR>)

namespace {

// Concatenates with nothing in between, so each blank of an expected text has to stand inside its
// fragment. The fragments are decoded as UTF-8 because the backtrace block carries Japanese words.
QString joined(std::initializer_list<const char *> fragments)
{
    QString s;
    for (const char *f : fragments)
        s += QString::fromUtf8(f);
    return s;
}

} // namespace

// None of these tests opens a database: each calls a text function directly and compares its
// result. Qt Test pairs the slots by name, running blocks_data() to fill the table and then
// blocks() once per row, so a column's name and type have to match the QFETCH that reads it. The
// order of the parsing tests follows the data: server text to lines, heading, normalized text,
// statements, declarations, names, with fromSourceToNames() running them in one chain.
class TstDebugWatchText : public QObject
{
    Q_OBJECT
private slots:
    // Every block as its fragments join, so that any change of a sent text shows here.
    void blocks_data()
    {
        QTest::addColumn<QString>("block");
        QTest::addColumn<QString>("expected");
        // An exception in the call comes back as :RET = -1 instead of an error raised to the
        // client; valueColumn() expects that -1 to leave the shown text alone.
        QTest::newRow("watch value")
            << QString::fromUtf8(debugblocks::kGetValue)
            << joined({"BEGIN ", "  :RET := DBMS_DEBUG.GET_VALUE(:VARNAME, :FRAME, :VAL, NULL); ",
                       "EXCEPTION ", "  WHEN OTHERS THEN ", "    :RET := -1; ", "END; "});
        // Same call as the watch block, but the block itself assigns 0 to :FRAME before the call,
        // so a frame number bound by the caller has no effect on a hint.
        QTest::newRow("hint value") << QString::fromUtf8(debugblocks::kHintValue)
                                    << joined(
                                           {"BEGIN ", "  :FRAME := 0; ",
                                            "  :RET := DBMS_DEBUG.GET_VALUE(:VARNAME, :FRAME, :VAL, NULL); ",
                                            "EXCEPTION ", "  WHEN OTHERS THEN ", "    :RET := -1; ",
                                            "END; "});
        // Unlike the two reading blocks this one has no exception handler, so an error raised
        // inside it reaches the client as an error, not as a -1 in :RET. It also ends in "END;"
        // without the trailing blank the others have.
        QTest::newRow("set value") << QString::fromUtf8(debugblocks::kSetValue)
                                   << joined({"BEGIN ", "  :RET := DBMS_DEBUG.SET_VALUE(:FRM, :VALUE); ",
                                              "END;"});
        // Both frame source blocks are built from this one text and may differ only in how
        // FIRST_LINE is set. Each source line has its own LF and CR turned into blanks before CR
        // LF is appended, so "IS" with an LF at its end arrives as "IS ", CR, LF. CR LF therefore
        // occurs only between lines, which frameSourceLines() relies on. FIRST and NEXT walk the
        // table, so gaps in its index do no harm and an empty table gives no text.
        auto frameSource = [](const char *first) {
            return joined({"DECLARE ",
                           "  FIRST_LINE BINARY_INTEGER; ",
                           "  LAST_LINE BINARY_INTEGER; ",
                           "  FRM_NO BINARY_INTEGER; ",
                           "  SOURCE_LINES DBMS_DEBUG.VC2_TABLE; ",
                           "  CUR_LINE BINARY_INTEGER; ",
                           "  CUR_REAL_LINE NUMBER; ",
                           "  SUFFIX VARCHAR2(4000); ",
                           "BEGIN ",
                           first,
                           "  LAST_LINE := :PLAST_LINE; ",
                           "  FRM_NO := :PFRM_NO; ",
                           "  DBMS_DEBUG.SHOW_FRAME_SOURCE(FIRST_LINE, LAST_LINE, SOURCE_LINES, FRM_NO); ",
                           "  CUR_LINE := SOURCE_LINES.FIRST(); ",
                           "  WHILE CUR_LINE IS NOT NULL LOOP ",
                           "    CUR_REAL_LINE := CUR_LINE + FIRST_LINE - 1; ",
                           "    SUFFIX := SOURCE_LINES(CUR_LINE); ",
                           "    SUFFIX := TRANSLATE(SUFFIX, CHR(10), ' '); ",
                           "    SUFFIX := TRANSLATE(SUFFIX, CHR(13), ' '); ",
                           "    :DBGSOURCE := :DBGSOURCE || SUFFIX || CHR(13) || CHR(10); ",
                           "    CUR_LINE := SOURCE_LINES.NEXT(CUR_LINE); ",
                           "  END LOOP; ",
                           "END; "});
        };
        QTest::newRow("frame source")
            << QString::fromUtf8(debugblocks::kFrameSource) << frameSource("  FIRST_LINE := 1; ");
        QTest::newRow("frame source from") << QString::fromUtf8(debugblocks::kFrameSourceFrom)
                                           << frameSource("  FIRST_LINE := :PFIRST_LINE; ");
        // :PRET and :PFRMNO grow by one CR LF ended line per frame, so line n of one belongs to
        // line n of the other. The line end of SRC is trimmed because a stray one would break that
        // pairing. Package and type specifications are left out of the lookup: they share owner,
        // name and line numbers with their bodies, and two matching rows would make SELECT INTO
        // raise. NVL keeps frames with a null namespace in the lookup, and NO_DATA_FOUND leaves a
        // frame listed without its source.
        QTest::newRow("backtrace")
            << QString::fromUtf8(debugblocks::kBacktrace)
            << joined({"DECLARE ",
                       "  PKGS DBMS_DEBUG.BACKTRACE_TABLE; ",
                       "  I NUMBER; ",
                       "  SRC VARCHAR2(4000); ",
                       "BEGIN ",
                       "  DBMS_DEBUG.PRINT_BACKTRACE(PKGS); ",
                       "  I := PKGS.FIRST(); ",
                       "  WHILE I IS NOT NULL LOOP ",
                       "    IF (PKGS(I).OWNER IS NULL) THEN ",
                       "      :PRET := :PRET || '  ' || I || ': 無名ブロック (' || PKGS(I).LINE# ||'行)'; ",
                       "    ELSE ",
                       "      :PRET := :PRET || '  ' || I || ': ' || PKGS(I).OWNER || '.' || PKGS(I).NAME || "
                       "' (' || "
                       "PKGS(I).LINE# ||'行)'; ",
                       "    END IF; ",
                       "    IF ((PKGS(I).OWNER IS NOT NULL) AND (PKGS(I).NAME IS NOT NULL) ",
                       "        AND (NVL(PKGS(I).NAMESPACE, -1) <> DBMS_DEBUG.NAMESPACE_TRIGGER)) THEN ",
                       "      BEGIN ",
                       "        SELECT RTRIM(TEXT, CHR(13) || CHR(10)) INTO SRC FROM SYS.ALL_SOURCE WHERE "
                       "OWNER = "
                       "PKGS(I).OWNER AND NAME = PKGS(I).NAME AND LINE = PKGS(I).LINE# AND (TYPE <> "
                       "'PACKAGE' AND "
                       "TYPE <> 'TYPE') ; ",
                       "        :PRET := :PRET || '  ' || TRIM(SRC); ",
                       "      EXCEPTION ",
                       "        WHEN NO_DATA_FOUND THEN ",
                       "          NULL; ",
                       "      END; ",
                       "    END IF; ",
                       "    :PRET := :PRET || CHR(13) || CHR(10); ",
                       "    :PFRMNO := :PFRMNO || I || CHR(13) || CHR(10); ",
                       "    I := PKGS.NEXT(I); ",
                       "  END LOOP; ",
                       "END; "});
    }
    void blocks()
    {
        QFETCH(QString, block);
        QFETCH(QString, expected);
        QCOMPARE(block, expected);
    }

    // The value column by GET_VALUE result; a result without a text keeps what was there.
    void valueColumn_data()
    {
        QTest::addColumn<int>("ret");
        QTest::addColumn<QString>("expected");
        // For result 0 the fetched text is shown as it is; the rows below pass the same "IT_PROG"
        // with other results, which proves that it is then ignored.
        QTest::newRow("success") << 0 << "IT_PROG";
        QTest::newRow("bogus frame") << 1 << "フレームが存在しません。";
        QTest::newRow("no debug info") << 2 << "エントリポイントにデバッグ情報が存在しません。";
        QTest::newRow("no such object") << 3 << "変数またはパラメータ名がフレームに存在しません。";
        QTest::newRow("unknown type") << 4 << "デバッグ情報内のタイプ情報が判読不能です。";
        QTest::newRow("malformed") << 7 << "形式が間違っています。";
        QTest::newRow("indexed table") << 18 << "オブジェクトは表ですが、索引が提供されていません。";
        // Null has a result code of its own, so the column shows the word "Null" whatever text
        // came with it.
        QTest::newRow("null") << 32 << "Null";
        QTest::newRow("call failed") << -1 << "previous";
        // Code 5 has a message in setValueWarning() but none for a read, so here it falls to the
        // previous text like -1.
        QTest::newRow("illegal value") << 5 << "previous";
    }
    void valueColumn()
    {
        QFETCH(int, ret);
        QFETCH(QString, expected);
        QCOMPARE(debugblocks::valueColumnText(ret, QStringLiteral("IT_PROG"), QStringLiteral("previous")),
                 expected);
    }

    void setValueWarnings_data()
    {
        QTest::addColumn<int>("ret");
        QTest::addColumn<QString>("expected");
        QTest::newRow("success") << 0 << "";
        QTest::newRow("bogus frame") << 1 << "指定したフレームが存在しません。";
        // One code covers several causes, so the warning lists them all, one to a line; the line
        // feeds are part of the expected text.
        QTest::newRow("no such object") << 3
                                        << "次のいずれかのエラーが発生しました。\n・パッケージが存在しません"
                                           "。\n・パッケージがインスタンス化されてい"
                                           "ません。\n・ユーザーにパッケージをデバッグする権限がありません。"
                                           "\n・オブジェクトがパッケージ内に存在しませ"
                                           "ん。";
        QTest::newRow("illegal value") << 5 << "指定した値を設定できません。";
        QTest::newRow("illegal null") << 6 << "NOT NULLで指定されているため、NULLは設定できません。";
        QTest::newRow("malformed") << 7 << "値がスカラーではありません。";
        QTest::newRow("name incomplete") << 11 << "代入文をスカラーに変換できません。";
        // An empty warning does not prove success: code 2 gives none either. Whether a write
        // worked has to be decided from the result code.
        QTest::newRow("other") << 2 << "";
    }
    void setValueWarnings()
    {
        QFETCH(int, ret);
        QFETCH(QString, expected);
        QCOMPARE(debugblocks::setValueWarning(ret), expected);
    }

    // A typed value reaches the variable as a literal: quoted with its quotes doubled, NULL when
    // empty, the Boolean literals unquoted; the text can never end the statement early.
    void assignment_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        // Numbers are quoted too, which leaves the conversion to the type of the variable to
        // PL/SQL. The trailing blank after the semicolon belongs to the text.
        QTest::newRow("number") << "10"
                                << "N := '10'; ";
        QTest::newRow("text") << "abc"
                              << "N := 'abc'; ";
        QTest::newRow("quote") << "it's"
                               << "N := 'it''s'; ";
        // Both quotes inside the value are doubled, so x'; N := 'y stays one literal and its
        // semicolon and second assignment are mere characters of the string.
        QTest::newRow("statement inside") << "x'; N := 'y"
                                          << "N := 'x''; N := ''y'; ";
        QTest::newRow("empty") << ""
                               << "N := NULL; ";
        // Only a value of length zero becomes NULL; a single blank is text and is kept.
        QTest::newRow("blank") << " "
                               << "N := ' '; ";
        // PL/SQL does not convert a string to BOOLEAN, so the quoted form would fail for such a
        // variable. The word is matched in any case, as the next row shows. The price is that a
        // text variable cannot be given the bare word true as a string through this path.
        QTest::newRow("true") << "true"
                              << "N := TRUE; ";
        QTest::newRow("False") << "False"
                               << "N := FALSE; ";
        // The typed word NULL is ordinary text of four letters; NULL is written by leaving the
        // value empty.
        QTest::newRow("word NULL") << "NULL"
                                   << "N := 'NULL'; ";
        QTest::newRow("double quotes") << "\"a\""
                                       << "N := '\"a\"'; ";
    }
    void assignment()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QCOMPARE(debugblocks::assignmentText(QStringLiteral("N"), value), expected);
    }

    void hostVariables()
    {
        // Only a colon in the first position marks a host name, and a null string is not one, so
        // an empty name needs its own check in the caller.
        QVERIFY(debugblocks::isHostVariable(QStringLiteral(":X")));
        QVERIFY(!debugblocks::isHostVariable(QStringLiteral("X:")));
        QVERIFY(!debugblocks::isHostVariable(QString()));
        QCOMPARE(debugblocks::hostVariableReadText(), QStringLiteral("ホスト変数は参照できません。"));
        QCOMPARE(debugblocks::hostVariableWriteText(),
                 QStringLiteral("ホスト変数への書き込みは出来ません。"));
    }

    void sourceLines()
    {
        // Lines are cut at CR LF and nothing is trimmed: the blank at the end of "b " survives,
        // and headingLine() depends on such blanks.
        QCOMPARE(frameSourceLines(QStringLiteral("a\r\nb \r\n")), (QStringList{"a", "b "}));
        // Text after the last CR LF is dropped as an unfinished line. The source blocks end each
        // line with CR LF, so complete output loses nothing.
        QCOMPARE(frameSourceLines(QStringLiteral("a\r\nrest")), (QStringList{"a"}));
        QCOMPARE(frameSourceLines(QString()), QStringList());
    }

    // The heading: keywords as words, counted up to frame - 1; only a line's first occurrence
    // is looked at, and PROCEDURE hides FUNCTION on the same line.
    void heading_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("frame");
        QTest::addColumn<int>("expected");
        const QStringList hr{"PROCEDURE add_job_history ",
                             "  (  p_emp_id          job_history.employee_id%type ", "IS ", "BEGIN "};
        // The result is a line number counted from 1, and 0 means no heading found. The target
        // count is frame - 1, so frame 1 asks for zero keywords and gets 0 even though the first
        // line has one.
        QTest::newRow("frame 1 never counts") << hr << 1 << 0;
        QTest::newRow("first line, keyword at start") << hr << 2 << 1;
        QTest::newRow("lower case") << QStringList{"declare ", "  procedure inner is ", "begin "} << 2 << 2;
        QTest::newRow("function") << QStringList{"x ", "  FUNCTION f RETURN NUMBER IS "} << 2 << 2;
        QTest::newRow("tab before") << QStringList{"\tFUNCTION f"} << 2 << 1;
        // The end of a line closes the keyword as a blank would, so no trailing blank is needed.
        QTest::newRow("keyword at line end") << QStringList{"CREATE PROCEDURE", "p IS"} << 2 << 1;
        QTest::newRow("part of a word") << QStringList{"  MY_PROCEDURE_X := 1; ", "  PROCEDUREX "} << 2 << 0;
        QTest::newRow("blank before, none after") << QStringList{"  PROCEDURES ", "  PROCEDURE p "} << 2 << 2;
        // At the start of a line the end of the line before decides: after "END; " with its blank
        // the keyword counts, after "END;" it does not, and after an empty line it does. On the
        // first line there is nothing before it and it counts.
        QTest::newRow("start of line, previous ends blank")
            << QStringList{"END; ", "PROCEDURE b IS "} << 2 << 2;
        QTest::newRow("start of line, previous ends in a word")
            << QStringList{"END;", "PROCEDURE b IS "} << 2 << 0;
        QTest::newRow("start of line, previous empty")
            << QStringList{"", "FUNCTION g RETURN NUMBER"} << 2 << 2;
        QTest::newRow("procedure hides function")
            << QStringList{"  XPROCEDURE FUNCTION f ", "  FUNCTION g "} << 2 << 2;
        QTest::newRow("third frame") << QStringList{"PACKAGE BODY k IS ", "  PROCEDURE a IS ",
                                                    "  BEGIN NULL; END; ", "  FUNCTION b ", "  IS "}
                                     << 3 << 4;
        QTest::newRow("fewer keywords than frames") << QStringList{"PROCEDURE a "} << 3 << 0;
    }
    void heading()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, frame);
        QFETCH(int, expected);
        QCOMPARE(headingLine(lines, frame), expected);
    }

    void normalize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Each CR LF turns into one blank, the last one included, so the result ends in a blank.
        QTest::newRow("line ends") << "A\r\nB\r\n"
                                   << "A B ";
        QTest::newRow("runs of blanks") << "A     B"
                                        << "A B";
        QTest::newRow("full-width space") << "X　　NUMBER;"
                                          << "X NUMBER;";
        // The blank, the line end and the two blanks of the indent shrink to a single blank, so
        // line ends have to be replaced before, or together with, the collapsing of runs.
        QTest::newRow("line end and indent") << "IS \r\n  X NUMBER; \r\n"
                                             << "IS X NUMBER; ";
        QTest::newRow("tab kept") << "A\tB"
                                  << "A\tB";
        // Only the pair CR LF is a line end here; a lone CR stays in the text, as a tab does.
        QTest::newRow("lone CR kept") << "A\rB"
                                      << "A\rB";
    }
    void normalize()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(normalizeSource(text), expected);
    }

    void statements_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        // The second statement keeps its leading blank. pickDeclarations() needs it, because it
        // takes a name only when a blank stands before it.
        QTest::newRow("two") << "IS X NUMBER; Y DATE;" << QStringList{"IS X NUMBER;", " Y DATE;"};
        // The blank before the semicolon goes, so that the last word of the statement is the type
        // and not an empty piece.
        QTest::newRow("blank before semicolon") << "X NUMBER ;" << QStringList{"X NUMBER;"};
        QTest::newRow("rest dropped") << "X NUMBER; BEGIN N" << QStringList{"X NUMBER;"};
        QTest::newRow("none") << "BEGIN" << QStringList{};
        QTest::newRow("empty statement") << "A;;" << QStringList{"A;", ";"};
    }
    void statements()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QCOMPARE(cutStatements(text), expected);
    }

    void declarations_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QList<VarListR>>("expected");
        QTest::addColumn<QStringList>("names");
        // The last word is taken as the type and the word before it as the name, so whatever
        // precedes them, here the procedure's heading, does not matter.
        QTest::newRow("name and type") << QStringList{"PROCEDURE p IS X NUMBER;"}
                                       << QList<VarListR>{{"X", "NUMBER"}} << QStringList{"X"};
        // The last two words of " Y NUMBER := 1;" are ":=" and "1", so the entry is named ":=" and
        // candidateNames() drops it. This is why variables with an initial value do not appear
        // among the automatic ones.
        QTest::newRow("initial value gives the assignment sign")
            << QStringList{" Y NUMBER := 1;"} << QList<VarListR>{{":=", "1"}} << QStringList{};
        QTest::newRow("first word has no blank before it")
            << QStringList{"X NUMBER;"} << QList<VarListR>{{"", "NUMBER"}} << QStringList{};
        QTest::newRow("one word") << QStringList{" END;"} << QList<VarListR>{{"", "END"}} << QStringList{};
        // X is kept with its first type, and the later X DATE is skipped. "N := N + 1" yields "+"
        // as name and "1" as type, and the same from M is a repeat. candidateNames() lets "+"
        // through, so its result is a list of candidates, not of proven variables.
        QTest::newRow("no twice") << QStringList{"IS X NUMBER;", " X DATE;", " N := N + 1;", " M := M + 1;"}
                                  << QList<VarListR>{{"X", "NUMBER"}, {"+", "1"}} << QStringList{"X", "+"};
        // The entry stays in the picked list, but its name is left out of the candidates, in line
        // with host variables not being readable.
        QTest::newRow("host variable")
            << QStringList{" :B NUMBER;", " C VARCHAR2(10);"}
            << QList<VarListR>{{":B", "NUMBER"}, {"C", "VARCHAR2(10)"}} << QStringList{"C"};
    }
    void declarations()
    {
        QFETCH(QStringList, statements);
        QFETCH(QList<VarListR>, expected);
        QFETCH(QStringList, names);
        const QList<VarListR> got = pickDeclarations(statements);
        QCOMPARE(got, expected);
        // The names are derived from the list just computed, not from the expected one, so both
        // steps are checked as they follow each other.
        QCOMPARE(candidateNames(got), names);
    }

    // The steps together on a procedure's source as the server hands it over.
    void fromSourceToNames()
    {
        // The first statement runs from CREATE to "X NUMBER;" and gives X, while parameter A is
        // passed over. Y ends in ":= 1" and is dropped. The full-width space and the blank before
        // the semicolon are cleaned away, which gives Z. "BEGIN X := 2;" again has ":=" before its
        // last word and adds nothing.
        const QString source =
            QStringLiteral("CREATE OR REPLACE PROCEDURE p (A NUMBER) IS \r\n  X NUMBER;\r\n"
                           "  Y NUMBER := 1;\r\n  Z　VARCHAR2(10) ;\r\nBEGIN \r\n  X := 2;\r\n");
        const QStringList lines = frameSourceLines(source);
        QCOMPARE(headingLine(lines, 2), 1);
        const QStringList statements = cutStatements(normalizeSource(source));
        QCOMPARE(candidateNames(pickDeclarations(statements)), (QStringList{"X", "Z"}));
    }

    // When the automatic rows are collected: by banner, reason and depths.
    void decision_data()
    {
        QTest::addColumn<QString>("banner");
        QTest::addColumn<int>("reason");
        QTest::addColumn<int>("depth");
        QTest::addColumn<int>("previous");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("collect");
        QTest::addColumn<bool>("clear");
        QTest::addColumn<int>("newCount");
        // The banner selects between two rules. With the 9i banner the line counter is left alone
        // and the rows are never told to clear in these cases; with the 10g banner line events are
        // counted.
        const QString o9 = QStringLiteral("Oracle9i Enterprise Edition Release 9.2.0.1.0 - Production");
        const QString o10 = QStringLiteral("Oracle Database 10g Release 10.2.0.1.0 - Production");
        QTest::newRow("9i entry") << o9 << 6 << 2 << 1 << 5 << true << false << 5;
        QTest::newRow("9i breakpoint") << o9 << 3 << 1 << 1 << 0 << true << false << 0;
        QTest::newRow("9i finish") << o9 << 8 << 1 << 2 << 0 << true << false << 0;
        // With 9i a line event collects only when the depth has dropped, as in the next row from 2
        // to 1.
        QTest::newRow("9i line, same depth") << o9 << 9 << 2 << 2 << 0 << false << false << 0;
        QTest::newRow("9i line, returned") << o9 << 9 << 1 << 2 << 0 << true << false << 0;
        // With 10g an entry collects nothing yet: it clears the automatic rows and sets the
        // counter to 0. The following line events raise it to 1, 2 and 3, and collection happens
        // just when it reaches 2. The caller has to hand the returned count back in at the next
        // stop for this to work.
        QTest::newRow("entry resets") << o10 << 6 << 2 << 1 << 7 << false << true << 0;
        QTest::newRow("first line after entry") << o10 << 9 << 2 << 2 << 0 << false << false << 1;
        QTest::newRow("second line after entry") << o10 << 9 << 2 << 2 << 1 << true << false << 2;
        QTest::newRow("third line") << o10 << 9 << 2 << 2 << 2 << false << false << 3;
        QTest::newRow("breakpoint") << o10 << 3 << 2 << 2 << 9 << true << false << 9;
        QTest::newRow("finish") << o10 << 8 << 1 << 2 << 3 << true << false << 3;
        // The drop from depth 2 to 1 is enough to collect, although the count goes from 8 to 9 and
        // so is far from 2.
        QTest::newRow("returned to the caller") << o10 << 9 << 1 << 2 << 8 << true << false << 9;
        // Depth 0 is lower than 2 as well but is not taken as a return to a caller, so nothing is
        // collected.
        QTest::newRow("depth 0 is no return") << o10 << 16 << 0 << 2 << 3 << false << false << 3;
        QTest::newRow("deeper") << o10 << 16 << 3 << 2 << 3 << false << false << 3;
        // An unknown server follows the counting rule, not the 9i one: the depth is unchanged and
        // the count goes from 1 to 2, which collects.
        QTest::newRow("empty banner") << QString() << 9 << 1 << 1 << 1 << true << false << 2;
    }
    void decision()
    {
        QFETCH(QString, banner);
        QFETCH(int, reason);
        QFETCH(int, depth);
        QFETCH(int, previous);
        QFETCH(int, count);
        QFETCH(bool, collect);
        QFETCH(bool, clear);
        QFETCH(int, newCount);
        const AutoVarDecision d = decideAutoVars(banner, reason, depth, previous, count);
        QCOMPARE(d.collect, collect);
        QCOMPARE(d.clearAutoRows, clear);
        QCOMPARE(d.lineEventCount, newCount);
    }
};

// Runs on a QCoreApplication, so no display is needed. The include after it has to stay, because a
// class with Q_OBJECT declared in a .cpp file gets its meta-object code from there.
QTEST_GUILESS_MAIN(TstDebugWatchText)
#include "tst_debugwatchtext.moc"
