// The editor's colouring and scroll bars, the result grid and its status bar, and
// the wait box.

#include "../oradb/OraDbTestDb.h"
#include "TestHome.h"

#include "app/Option.h"
#include "app/SQLMain.h"
#include "core/Settings.h"
#include "editor/EditorScrollBars.h"
#include "editor/SqlLexer.h"
#include "oradb/OraResultModel.h"
#include "platform/Registry.h"
#include "results/ResultGrid.h"
#include "results/ResultStatusBar.h"
#include "worksheet/SQLChild.h"
#include "worksheet/WaitMsg.h"

#include <Qsci/qsciscintilla.h>

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace oradbtest;
using Bars = EditorScrollBars::Bars;

Q_DECLARE_METATYPE(EditorScrollBars::Bars)

namespace {

using Sci = QsciScintillaBase;

// An editor coloured by its own lexer, with every line styled.
struct StyledEditor
{
    QsciScintilla editor;
    SqlLexer *lexer = new SqlLexer(&editor);

    explicit StyledEditor(const QString &text)
    {
        editor.setUtf8(true);
        editor.setLexer(lexer);
        editor.setText(text);
        colourise(0, -1);
    }
    void colourise(int from, int to) { editor.SendScintilla(Sci::SCI_COLOURISE, long(from), long(to)); }
    int style(int bytePos) const { return int(editor.SendScintilla(Sci::SCI_GETSTYLEAT, ulong(bytePos))); }
    QByteArray bytes() const { return editor.text().toUtf8(); }
    // The styles of the bytes of the occurrence-th appearance of token, all of
    // them (one value when the whole token has one style).
    QList<int> stylesOf(const QByteArray &token, int occurrence = 0) const
    {
        const QByteArray text = bytes();
        qsizetype at = -1;
        for (int i = 0; i <= occurrence; ++i)
            at = text.indexOf(token, at + 1);
        QList<int> styles;
        if (at < 0)
            return styles;
        for (qsizetype i = at; i < at + token.size(); ++i) {
            if (!styles.contains(style(int(i))))
                styles << style(int(i));
        }
        return styles;
    }
    int lineEnd(int line) const
    {
        return int(editor.SendScintilla(Sci::SCI_GETLINEENDPOSITION, ulong(line)));
    }
};

const QString kReservedWords = QStringLiteral(
    "ABORT, ACCEPT, ACCESS, ADD, AFTER, ALL, ALTER, AND, ANY, ARRAY, AS, ASC, ASSERT, ASSIGN, AT, AUDIT, "
    "AUTHORIZATION, AVG, BEFORE, BEGIN, BETWEEN, BITMAP, BODY, BOOLEAN, BY, CASE, CHAR, CHAR_BASE, CHECK, "
    "CLOSE, CLUSTER, CLUSTERS, COLAUTH, COLUMN, COLUMNS, COMMENT, COMMIT, COMPRESS, CONNECT, CONSTANT, "
    "COUNT, "
    "CRASH, CREATE, CROSS, CURRENT, CURSOR, DATA_BASE, DATABASE, DATE, DBA, DEBUGOFF, DEBUGON, DECIMAL, "
    "DECLARE, DEFAULT, DEFINITION, DELAY, DELETE, DELTA, DESC, DIGITS, DISPOSE, DISTINCT, DO, DROP, ELSE, "
    "ELSIF, END, ENTRY, EXCEPTION, EXCEPTION_INIT, EXCLUSIVE, EXISTS, EXIT, FALSE, FETCH, FILE, FLOAT, FOR, "
    "FORM, FROM, FULL, FUNCTION, GENERIC, GOTO, GRANT, GROUP, HAVING, IDENTFIED, IDENTIFIED, IF, IMMEDIATE, "
    "IN, INCREMENT, INDEX, INDEXES, INDICATOR, INITIAL, INNER, INSERT, INSTEAD, INTEGER, INTERSECT, INTO, "
    "IS, "
    "JOIN, LEFT, LEVEL, LIKE, LIMITED, LOCK, LONG, LOOP, MAX, MAXEXTENTS, MIN, MINUS, MOD, MODE, MODIFY, "
    "NEW, "
    "NOAUDIT, NOCOMPRESS, NOSORT, NOT, NOWAIT, NULL, NUMBER, NUMBER_BASE, OF, OFFLINE, ON, ONLINE, OPEN, "
    "OPTION, OR, ORDER, OTHERS, OUT, OUTER, PACKAGE, PARTITION, PCTFREE, PRAGMA, PRIOR, PRIVATE, PRIVILEGES, "
    "PROCEDURE, PUBLIC, RAISE, RANGE, RAW, RECORD, RELEASE, REM, RENAME, REPLACE, RESOURCE, RETURN, REVERSE, "
    "REVOKE, RIGHT, ROLLBACK, ROW, ROWID, ROWLABEL, ROWNUM, ROWS, ROWTYPE, RUN, SAVEPOINT, SCHEMA, SELECT, "
    "SEPARATE, SESSION, SET, SHARE, SIZE, SMALLINT, SPACE, SQL, SQLCODE, SQLERRM, START, STATEMENT, STDDEV, "
    "SUBTYPE, SUCCESSFUL, SUM, SYNONYM, SYSDATE, TABAUTH, TABLE, TABLES, TASK, TERMINATE, THEN, TO, TRIGGER, "
    "TRUE, TYPE, UID, UNION, UNIQUE, UPDATE, USE, USER, VALIDATE, VALUES, VARCHAR, VARCHAR2, VARIANCE, VIEW, "
    "VIEWS, WHEN, WHENEVER, WHERE, WHILE, WITH, WORK, XOR");

QColor winColor(qint32 value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

void writeValue(const QString &subKey, const QString &name, const QString &value)
{
    Registry reg;
    reg.openKey(Registry::ProductKey + u'\\' + subKey, true);
    reg.writeString(name, value);
}

} // namespace

class TestEditorWidgets : public QObject
{
    Q_OBJECT

private:
    // The first column of the rows a grid over the query's result shows with the filter on.
    QStringList rowsShownByFilter(const QString &sql, const QString &filter)
    {
        OraQuery q(m_session.get());
        q.setFetchAll(true);
        q.setSql(sql);
        OraResultModel model(&q);
        ResultGrid grid;
        grid.setResultModel(&model);
        q.open();
        grid.setFilterText(filter);
        grid.setFiltered(true);
        QStringList rows;
        for (int row = 0; row < model.rowCount(); ++row)
            if (!grid.isRowHidden(row))
                rows << model.data(model.index(row, 0), Qt::DisplayRole).toString();
        return rows;
    }

    QString m_sid;
    std::unique_ptr<OraSession> m_session;

private slots:
    void initTestCase()
    {
        QApplication::setQuitOnLastWindowClosed(false);
        cheapPasswords();
        m_sid = newDatabase();
        m_session = session(m_sid, QStringLiteral("scott"), QStringLiteral("tiger"));
        m_session->executeDirect(QStringLiteral("CREATE TABLE t (n NUMBER(10), s VARCHAR2(20))"));
        m_session->executeDirect(QStringLiteral("INSERT INTO t VALUES (1, 'v1')"));
        // 2,048 rows: enough for a row number with a thousands separator.
        for (int i = 0, size = 1; i < 11; ++i, size *= 2)
            m_session->executeDirect(
                QStringLiteral("INSERT INTO t SELECT n + %1, 'v' || (n + %1) FROM t").arg(size));
        m_session->commit();
    }
    void cleanupTestCase() { m_session.reset(); }

    // ---- highlighting ----

    void lexerStyles_data()
    {
        QTest::addColumn<QByteArray>("token");
        QTest::addColumn<int>("occurrence");
        QTest::addColumn<int>("style");

        QTest::newRow("reserved word in lower case") << QByteArray("select") << 0 << int(SqlLexer::tresword);
        QTest::newRow("identifier") << QByteArray("ename") << 0 << int(SqlLexer::tident);
        QTest::newRow("word of the wider list only") << QByteArray("accessed") << 0 << int(SqlLexer::tident);
        QTest::newRow("literal with a doubled quote")
            << QByteArray("'O''Brien'") << 0 << int(SqlLexer::tstring);
        QTest::newRow("text after the literal") << QByteArray("x1") << 0 << int(SqlLexer::tident);
        QTest::newRow("line comment") << QByteArray("-- it's a note") << 0 << int(SqlLexer::tcomment);
        QTest::newRow("line after the line comment") << QByteArray("from") << 0 << int(SqlLexer::tresword);
        QTest::newRow("quoted name") << QByteArray("\"Emp Table\"") << 0 << int(SqlLexer::tident);
        QTest::newRow("block comment over two lines")
            << QByteArray("/* where 1\r\n   and 'x' */") << 0 << int(SqlLexer::tcomment);
        QTest::newRow("after the block comment") << QByteArray("where") << 1 << int(SqlLexer::tresword);
        QTest::newRow("integer") << QByteArray("42") << 0 << int(SqlLexer::tinteger);
        QTest::newRow("float with a point") << QByteArray("3.14") << 0 << int(SqlLexer::tfloat);
        QTest::newRow("float with an exponent") << QByteArray("1e5") << 0 << int(SqlLexer::tfloat);
        QTest::newRow("float from a point") << QByteArray(".5") << 0 << int(SqlLexer::tfloat);
        QTest::newRow("operator") << QByteArray("=") << 0 << int(SqlLexer::tnone);
        QTest::newRow("Japanese name") << QByteArray("社員名") << 0 << int(SqlLexer::tident);
        QTest::newRow("literal over two lines")
            << QByteArray("'first\r\nsecond'") << 0 << int(SqlLexer::tstring);
        QTest::newRow("after the long literal") << QByteArray("and") << 3 << int(SqlLexer::tresword);
        QTest::newRow("statement end") << QByteArray(";") << 0 << int(SqlLexer::tnone);
    }
    void lexerStyles()
    {
        QFETCH(QByteArray, token);
        QFETCH(int, occurrence);
        QFETCH(int, style);
        StyledEditor e(QStringLiteral("select ename, 'O''Brien' x1, accessed -- it's a note\r\n"
                                      "from \"Emp Table\" /* where 1\r\n"
                                      "   and 'x' */ where n = 42 and f = 3.14 or g = 1e5 or h = .5\r\n"
                                      "  and 社員名 = 'first\r\n"
                                      "second' and k = 1;"));
        QCOMPARE(e.stylesOf(token, occurrence), QList<int>{style});
    }

    void restylesBelowWhenCommentOpensAndCloses()
    {
        StyledEditor e(QStringLiteral("select a\r\nfrom t\r\nwhere x = 1\r\n"));
        QCOMPARE(e.stylesOf("from"), QList<int>{SqlLexer::tresword});

        // Only the edited line is asked for, as an editor showing just that line
        // would; the lines below must follow all the same.
        e.editor.insertAt(QStringLiteral("/*"), 0, 0);
        e.colourise(0, e.lineEnd(0));
        QCOMPARE(e.stylesOf("from"), QList<int>{SqlLexer::tcomment});
        QCOMPARE(e.stylesOf("where"), QList<int>{SqlLexer::tcomment});

        e.editor.insertAt(QStringLiteral(" */"), 1, 6);
        e.colourise(e.lineEnd(0) + 2, e.lineEnd(1));
        QCOMPARE(e.stylesOf("from"), QList<int>{SqlLexer::tcomment});
        QCOMPARE(e.stylesOf("where"), QList<int>{SqlLexer::tresword});
        QCOMPARE(e.stylesOf("1"), QList<int>{SqlLexer::tinteger});

        // Removing the opener brings the words back.
        e.editor.setSelection(0, 0, 0, 2);
        e.editor.removeSelectedText();
        e.colourise(0, e.lineEnd(0));
        QCOMPARE(e.stylesOf("from"), QList<int>{SqlLexer::tresword});
        QCOMPARE(e.stylesOf("*/"), (QList<int>{SqlLexer::tnone}));
    }

    void rulesTextHoldsTheReservedWords()
    {
        const QStringList expected = kReservedWords.split(QStringLiteral(", "));
        QCOMPARE(expected.size(), 221);

        // Read back as the worksheet does: after "// reswords" up to an empty line,
        // the first 9 characters dropped and the word cut at its closing quote.
        const QStringList lines = SqlLexer::rulesText().split(u'\n');
        qsizetype i = lines.indexOf(QStringLiteral("// reswords"));
        QVERIFY(i >= 0);
        QStringList words;
        for (++i; i < lines.size() && !lines[i].isEmpty(); ++i) {
            QVERIFY2(lines[i].startsWith(QStringLiteral("snormal '")), qPrintable(lines[i]));
            QVERIFY2(lines[i].endsWith(QStringLiteral("'  snormal tresword")), qPrintable(lines[i]));
            const QString rest = lines[i].mid(9);
            words << rest.left(rest.indexOf(u'\''));
        }
        QVERIFY2(i < lines.size(), "the word rules end with an empty line");
        QCOMPARE(words, expected);
        QCOMPARE(SqlLexer::reservedWords(), expected);
    }

    void colorsFromSettings_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<qint32>("value");

        QTest::newRow("FColor1 text") << 1 << qint32(0x123456);
        QTest::newRow("FColor2 red") << 2 << qint32(0x0000FF);
        QTest::newRow("FColor3 blue") << 3 << qint32(0xFF0000);
        QTest::newRow("FColor7 green") << 7 << qint32(0x00FF00);
    }
    void colorsFromSettings()
    {
        QFETCH(int, number);
        QFETCH(qint32, value);
        SqlLexer lexer;
        Settings.loadAtMainWindowCreation();
        Settings.fColor(number) = value;
        lexer.applyColorsFromSettings();
        QCOMPARE(lexer.color(number - 1), winColor(value));
        // The other styles keep their defaults.
        const QColor defaults[7] = {Qt::black, QColor(128, 0, 0), QColor(0, 128, 128), Qt::black,
                                    Qt::black, Qt::black,         QColor(0, 0, 255)};
        for (int n = 1; n <= 7; ++n) {
            if (n != number)
                QCOMPARE(lexer.color(n - 1), defaults[n - 1]);
        }
    }

    void mainWindowColoursBothDefinitions()
    {
        Registry().deleteKey(Registry::ProductKey);
        writeValue(QStringLiteral("Option\\Editor"), QStringLiteral("FColor3"), QStringLiteral("255"));
        auto window = std::make_unique<TfmSQLMain>();
        fmSQLMain = window.get();

        for (SqlLexer *lexer : {SQLParser(), SQLParserDef()}) {
            QCOMPARE(lexer->color(SqlLexer::tcomment), QColor(255, 0, 0));
            QCOMPARE(lexer->color(SqlLexer::tstring), QColor(128, 0, 0));
            QCOMPARE(lexer->color(SqlLexer::tresword), QColor(0, 0, 255));
        }

        // The options dialog's hook colours both again.
        Settings.fColor(7) = 0x008000;
        QVERIFY(optionTargets().applyEditorColors);
        optionTargets().applyEditorColors();
        QCOMPARE(SQLParser()->color(SqlLexer::tresword), QColor(0, 128, 0));
        QCOMPARE(SQLParserDef()->color(SqlLexer::tresword), QColor(0, 128, 0));

        // The bold button styles the worksheets' definition only.
        Settings.FontStyle.clear();
        window->dxBoldClick();
        for (int s = SqlLexer::tnone; s <= SqlLexer::tresword; ++s) {
            QVERIFY(SQLParser()->font(s).bold());
            QVERIFY(!SQLParserDef()->font(s).bold());
        }
        window->dxItalicClick();
        QVERIFY(SQLParser()->font(SqlLexer::tident).italic());
        QVERIFY(SQLParser()->font(SqlLexer::tident).bold());
        SQLParser()->applyFontStyle(QString());
        QVERIFY(!SQLParser()->font(SqlLexer::tident).bold());
        QVERIFY(!SQLParser()->font(SqlLexer::tident).italic());
        fmSQLMain = nullptr;
    }

    // ---- scroll bars ----

    void scrollBarDecision_data()
    {
        QTest::addColumn<bool>("wide");
        QTest::addColumn<bool>("tall");
        QTest::addColumn<bool>("scrolled");
        QTest::addColumn<Bars>("bars");

        QTest::newRow("wide tall") << true << true << false << Bars::Both;
        QTest::newRow("wide tall scrolled") << true << true << true << Bars::Both;
        QTest::newRow("wide") << true << false << false << Bars::Horizontal;
        QTest::newRow("wide scrolled") << true << false << true << Bars::Both;
        QTest::newRow("tall") << false << true << false << Bars::Vertical;
        QTest::newRow("tall scrolled") << false << true << true << Bars::Vertical;
        QTest::newRow("fits") << false << false << false << Bars::None;
        QTest::newRow("fits scrolled") << false << false << true << Bars::Vertical;
    }
    void scrollBarDecision()
    {
        QFETCH(bool, wide);
        QFETCH(bool, tall);
        QFETCH(bool, scrolled);
        QFETCH(Bars, bars);
        QCOMPARE(EditorScrollBars::decide(wide, tall, scrolled), bars);
    }

    void scrollBarsOfARealEditor()
    {
        Settings.ShowGutter = true;
        QsciScintilla editor;
        editor.setText(QStringLiteral("select *\nfrom t\n"));
        const long charWidth = editor.SendScintilla(Sci::SCI_TEXTWIDTH, 0ul, "A");
        QVERIFY(charWidth > 0);

        // An ordinary editor is never wide enough for 10000 characters.
        Settings.LineMaxCnt = QStringLiteral("10000");
        editor.resize(300, 400);
        editor.show();
        AdjustEditorScrollBars(&editor);
        QVERIFY(editor.SendScintilla(Sci::SCI_GETHSCROLLBAR));
        QVERIFY(!editor.SendScintilla(Sci::SCI_GETVSCROLLBAR));
        QCOMPARE(editor.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(editor.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(editor.SendScintilla(Sci::SCI_GETSCROLLWIDTH), charWidth * 10000);
        QVERIFY(!editor.SendScintilla(Sci::SCI_GETSCROLLWIDTHTRACKING));

        // Ten characters fit, and three lines do: no bars.
        Settings.LineMaxCnt = QStringLiteral("10");
        editor.resize(int(charWidth) * 40 + 200, 400);
        AdjustEditorScrollBars(&editor);
        QVERIFY(!editor.SendScintilla(Sci::SCI_GETHSCROLLBAR));
        QVERIFY(!editor.SendScintilla(Sci::SCI_GETVSCROLLBAR));
        QCOMPARE(editor.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

        // Scrolled down, the editor keeps its vertical bar though its lines fit.
        editor.SendScintilla(Sci::SCI_SETENDATLASTLINE, 0ul);
        editor.SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE, 1ul);
        QCOMPARE(editor.SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE), 1);
        AdjustEditorScrollBars(&editor);
        QVERIFY(editor.SendScintilla(Sci::SCI_GETVSCROLLBAR));
        QVERIFY(!editor.SendScintilla(Sci::SCI_GETHSCROLLBAR));
        editor.SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE, 0ul);

        // More lines than the editor is high.
        editor.setText(QStringLiteral("x\n").repeated(200));
        AdjustEditorScrollBars(&editor);
        QVERIFY(editor.SendScintilla(Sci::SCI_GETVSCROLLBAR));
        QCOMPARE(editor.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    }

    void gutterCountsOnlyWhenShown()
    {
        QsciScintilla editor;
        editor.setText(QStringLiteral("x"));
        const long charWidth = editor.SendScintilla(Sci::SCI_TEXTWIDTH, 0ul, "A");
        editor.setMarginWidth(0, 200);
        Settings.LineMaxCnt = QStringLiteral("10");
        // 11 characters fit the editor's width, but not beside the gutter.
        editor.resize(int(charWidth) * 11 + 100, 300);

        Settings.ShowGutter = true;
        AdjustEditorScrollBars(&editor);
        QVERIFY(editor.SendScintilla(Sci::SCI_GETHSCROLLBAR));
        Settings.ShowGutter = false;
        AdjustEditorScrollBars(&editor);
        QVERIFY(!editor.SendScintilla(Sci::SCI_GETHSCROLLBAR));
    }

    // ---- result grid ----

    void gridPositionText()
    {
        OraQuery q(m_session.get());
        q.setFetchAll(true);
        q.setSql(QStringLiteral("SELECT ROWID, n, s FROM t ORDER BY n"));
        q.setKeyFields(QStringLiteral("ROWID"));
        OraResultModel model(&q);
        ResultGrid grid;
        grid.setResultModel(&model);
        q.open();
        QCOMPARE(model.rowCount(), 2048);
        grid.setColumnHidden(0, true);
        QSignalSpy moved(&grid, &ResultGrid::currentCellChanged);

        grid.setCurrentIndex(model.index(0, 1));
        QCOMPARE(moved.size(), 1);
        QCOMPARE(grid.positionText(true), QStringLiteral("1 行, 1 列"));
        grid.setCurrentIndex(model.index(1233, 2));
        QCOMPARE(moved.size(), 2);
        QCOMPARE(grid.positionText(true), QStringLiteral("1,234 行, 2 列"));
        QCOMPARE(grid.positionText(false), QStringLiteral("1,234 行, 3 列"));

        OraQuery empty(m_session.get());
        empty.setSql(QStringLiteral("SELECT n FROM t WHERE n < 0"));
        OraResultModel emptyModel(&empty);
        grid.setResultModel(&emptyModel);
        empty.open();
        QCOMPARE(grid.positionText(false), QStringLiteral("0 行, 0 列"));

        grid.setResultModel(nullptr);
        QCOMPARE(grid.model(), nullptr);
        QCOMPARE(grid.positionText(false), QStringLiteral("0 行, 0 列"));
    }

    // The local filter compares numbers exactly: beyond a double's digits two different
    // values must not match each other, while 5, 5.0 and 50E-1 are one number.
    void gridFilterComparesNumbersExactly_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("20 digits, last differs") << QStringLiteral("N = 12345678901234567890.2")
                                                 << QStringList{QStringLiteral("12345678901234567890.2")};
        QTest::newRow("40 digits") << QStringLiteral("N = 1234567890123456789012345678901234567891")
                                   << QStringList{QStringLiteral("1234567890123456789012345678901234567891")};
        QTest::newRow("trailing zeros") << QStringLiteral("N = 5.00") << QStringList{QStringLiteral("5")};
        QTest::newRow("exponent") << QStringLiteral("N = 50E-1") << QStringList{QStringLiteral("5")};
        QTest::newRow("leading zero") << QStringLiteral("N = 0.5") << QStringList{QStringLiteral(".5")};
        QTest::newRow("negative") << QStringLiteral("N = -0.5") << QStringList{QStringLiteral("-.5")};
        QTest::newRow("no such value") << QStringLiteral("N = 6") << QStringList{};
        QTest::newRow("not a number: no filter")
            << QStringLiteral("N = 5x")
            << QStringList{QStringLiteral("12345678901234567890.1"),
                           QStringLiteral("12345678901234567890.2"),
                           QStringLiteral("1234567890123456789012345678901234567890"),
                           QStringLiteral("1234567890123456789012345678901234567891"),
                           QStringLiteral("5"),
                           QStringLiteral(".5"),
                           QStringLiteral("-.5")};
    }

    void gridFilterComparesNumbersExactly()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, shown);
        QCOMPARE(rowsShownByFilter(QStringLiteral("SELECT 12345678901234567890.1 n FROM dual UNION ALL "
                                                  "SELECT 12345678901234567890.2 FROM dual UNION ALL "
                                                  "SELECT 1234567890123456789012345678901234567890 FROM dual "
                                                  "UNION ALL "
                                                  "SELECT 1234567890123456789012345678901234567891 FROM dual "
                                                  "UNION ALL "
                                                  "SELECT 5 FROM dual UNION ALL SELECT .5 FROM dual UNION "
                                                  "ALL SELECT -.5 FROM dual"),
                                   filter),
                 shown);
    }

    // Text conditions are read as SQL reads them: a doubled quote is one quote, AND inside
    // a literal is text, a field may be a quoted name; anything else shows every row.
    void gridFilterReadsTextLikeSql_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("shown");
        const QStringList all{QStringLiteral("it's"), QStringLiteral("a AND b"), QStringLiteral("x")};
        QTest::newRow("doubled quote")
            << QStringLiteral("T = 'it''s'") << QStringList{QStringLiteral("it's")};
        QTest::newRow("AND inside the literal")
            << QStringLiteral("T = 'a AND b'") << QStringList{QStringLiteral("a AND b")};
        QTest::newRow("quoted field, two conditions")
            << QStringLiteral("\"T\" = 'x' and N = 3") << QStringList{QStringLiteral("x")};
        QTest::newRow("no blanks") << QStringLiteral("T='x'AND N=3") << QStringList{QStringLiteral("x")};
        QTest::newRow("unclosed literal: no filter") << QStringLiteral("T = 'x") << all;
        QTest::newRow("q-quote is not a filter value") << QStringLiteral("T = q'[x]'") << all;
        // The title filters' custom conditions join by OR.
        QTest::newRow("OR") << QStringLiteral("T = 'x' OR N = 1")
                            << QStringList{QStringLiteral("it's"), QStringLiteral("x")};
    }

    void gridFilterReadsTextLikeSql()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, shown);
        QCOMPARE(
            rowsShownByFilter(QStringLiteral("SELECT 'it''s' t, 1 n FROM dual UNION ALL SELECT 'a AND b', "
                                             "2 FROM dual UNION ALL SELECT 'x', 3 FROM dual"),
                              filter),
            shown);
    }

    void gridEditingSwitch()
    {
        OraQuery q(m_session.get());
        q.setFetchAll(true);
        q.setCachedUpdates(true);
        q.setKeyFields(QStringLiteral("ROWID"));
        q.setSql(QStringLiteral("SELECT ROWID, n, s FROM t WHERE n <= 3 ORDER BY n"));
        OraResultModel model(&q);
        ResultGrid grid;
        grid.resize(400, 300);
        grid.setResultModel(&model);
        q.open();
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const QModelIndex cell = model.index(0, 2);
        grid.setCurrentIndex(cell);

        // Editing is off at first: F2 opens no editor and the value stays.
        QVERIFY(!grid.editing());
        QVERIFY(!(model.flags(cell) & Qt::ItemIsEditable));
        QTest::keyClick(&grid, Qt::Key_F2);
        QVERIFY(!grid.findChild<QLineEdit *>());
        QCOMPARE(model.data(cell).toString(), QStringLiteral("v1"));

        grid.setEditing(true);
        QVERIFY(grid.editing());
        QVERIFY(model.flags(cell) & Qt::ItemIsEditable);
        QTest::keyClick(&grid, Qt::Key_F2);
        auto *edit = grid.findChild<QLineEdit *>();
        QVERIFY(edit);
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("changed"));
        QTest::keyClick(edit, Qt::Key_Return);
        // The delegate commits on its next turn of the event loop.
        QTRY_COMPARE(model.data(cell).toString(), QStringLiteral("changed"));
        q.applyUpdates();
        q.commitUpdates();
        m_session->commit();
        QCOMPARE(scalar(*m_session, QStringLiteral("SELECT s FROM t WHERE n = 1")),
                 QStringLiteral("changed"));

        // Switched off again, and a model bound later takes the grid's state.
        grid.setEditing(false);
        QVERIFY(!(model.flags(cell) & Qt::ItemIsEditable));
        OraResultModel other(&q);
        grid.setResultModel(&other);
        QVERIFY(!(other.flags(other.index(0, 2)) & Qt::ItemIsEditable));
        grid.setResultModel(nullptr);
    }

    void gridEditActions_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QList<bool>>("enabled"); // copy, cut, paste, delete, select all

        QTest::newRow("read-only connection") << true << QList<bool>{true, false, false, false, true};
        QTest::newRow("writable connection") << false << QList<bool>{true, true, true, true, true};
    }
    void gridEditActions()
    {
        QFETCH(bool, readOnly);
        QFETCH(QList<bool>, enabled);
        ResultGrid grid;
        grid.setEditActionsReadOnly(readOnly);
        using A = ResultGrid::EditAction;
        const A actions[] = {A::Copy, A::Cut, A::Paste, A::Delete, A::SelectAll};
        QList<bool> got;
        for (A a : actions)
            got << grid.editActionEnabled(a);
        QCOMPARE(got, enabled);
        QCOMPARE(grid.selectionMode(), QAbstractItemView::ExtendedSelection);
    }

    void gridResultSettings_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");

        QTest::newRow("italic") << QStringLiteral("[fsItalic]") << false << true;
        QTest::newRow("bold") << QStringLiteral("[fsBold]") << true << false;
        QTest::newRow("bold italic") << QStringLiteral("[fsItalic,fsBold]") << true << true;
        // Any other text leaves the style the grid had (bold here).
        QTest::newRow("empty") << QString() << true << false;
        QTest::newRow("unknown") << QStringLiteral("[fsUnderline]") << true << false;
    }
    void gridResultSettings()
    {
        QFETCH(QString, style);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        ResultGrid grid;
        QFont start = grid.font();
        start.setBold(true);
        grid.setFont(start);

        Settings.ResultFontName = QStringLiteral("DejaVu Sans");
        Settings.ResultFontSize = 13;
        Settings.ResultFontStyle = style;
        Settings.DefRowHeight = 15;
        grid.applyResultSettings();
        for (const QFont &f : {grid.font(), grid.horizontalHeader()->font()}) {
            QCOMPARE(f.family(), QStringLiteral("DejaVu Sans"));
            QCOMPARE(f.pointSize(), 13);
            QCOMPARE(f.bold(), bold);
            QCOMPARE(f.italic(), italic);
        }
        QCOMPARE(grid.verticalHeader()->defaultSectionSize(), 15);
    }

    // ---- status bar ----

    void statusBarPanels_data()
    {
        QTest::addColumn<int>("barWidth");
        QTest::addColumn<QList<int>>("widths");

        QTest::newRow("1000") << 1000 << QList<int>{310, 480, 70, 140};
        QTest::newRow("truncated") << 999 << QList<int>{309, 479, 69, 139};
        QTest::newRow("none") << 0 << QList<int>{0, 0, 0, 0};
    }
    void statusBarPanels()
    {
        QFETCH(int, barWidth);
        QFETCH(QList<int>, widths);
        ResultStatusBar bar;
        bar.resize(barWidth, 20);
        bar.fitPanelWidths(barWidth);
        bar.show();
        QList<int> got;
        QList<int> shown;
        for (int i = 0; i < 4; ++i) {
            got << bar.panelWidth(i);
            shown << bar.findChild<QLabel *>(QStringLiteral("Panel") + QString::number(i))->width();
        }
        QCOMPARE(got, widths);
        QCOMPARE(shown, widths);

        bar.setPanelText(3, QStringLiteral("1 行, 1 列"));
        QCOMPARE(bar.panelText(3), QStringLiteral("1 行, 1 列"));
        QCOMPARE(bar.panelText(0), QString());
    }

    // ---- wait box ----

    void waitBoxEscRequestsCancelAndStays()
    {
        Registry().deleteKey(Registry::ProductKey);
        auto window = std::make_unique<TfmSQLMain>();
        fmSQLMain = window.get();
        window->show();
        auto *child = new TfmSQLChild;
        QMdiSubWindow *sub = window->mdiArea()->addSubWindow(child);
        sub->show();
        window->mdiArea()->setActiveSubWindow(sub);
        QCOMPARE(activeSQLChild(), child);

        auto *box = new TfmWaitMsg(child);
        QCOMPARE(fmWaitMsg, box);
        QCOMPARE(box->windowTitle(), QStringLiteral("Quarnel"));
        QCOMPARE(box->size(), QSize(237, 106));
        QVERIFY(box->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!(box->windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(box->Label2->text(), QStringLiteral("オブジェクトソースを取得しています。"));
        QCOMPARE(box->Label2->pos(), QPoint(12, 12));
        QCOMPARE(box->pbWait->geometry(), QRect(12, 56, 214, 16));
        QCOMPARE(box->btnCancel->text(), QStringLiteral("キャンセル"));
        QCOMPARE(box->btnCancel->geometry(), QRect(83, 80, 71, 21));
        QVERIFY(box->Label3->isHidden());

        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box));
        child->WaitCancelRequested = false;
        QTest::keyClick(box, Qt::Key_Escape);
        QVERIFY(child->WaitCancelRequested);
        QVERIFY(box->isVisible());

        // A disabled button takes no Esc.
        child->WaitCancelRequested = false;
        box->btnCancel->setEnabled(false);
        QTest::keyClick(box, Qt::Key_Escape);
        QVERIFY(!child->WaitCancelRequested);
        QVERIFY(box->isVisible());

        // The latest box is the one addressed; releasing an older one keeps it.
        auto *second = new TfmWaitMsg(child);
        QCOMPARE(fmWaitMsg, second);
        delete box;
        QCOMPARE(fmWaitMsg, second);
        delete second;
        QCOMPARE(fmWaitMsg, nullptr);

        window.reset();
        fmSQLMain = nullptr;
    }
};

QTEST_MAIN(TestEditorWidgets)
#include "tst_editorwidgets.moc"
