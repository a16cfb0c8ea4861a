// The tokenizer (every kind with its offsets, the q-quote delimiters, line ends, the
// unterminated forms, every script of the corpus read without a gap) and the quoting that
// writes what it reads.

#include "sqltext/SqlQuote.h"
#include "sqltext/SqlTokens.h"

#include <QDirIterator>
#include <QtTest>

using sqltext::Token;
using sqltext::TokenKind;

namespace {

QString tag(TokenKind kind)
{
    switch (kind) {
    case TokenKind::Space:
        return QStringLiteral("_");
    case TokenKind::LineEnd:
        return QStringLiteral("L");
    case TokenKind::LineComment:
        return QStringLiteral("C");
    case TokenKind::BlockComment:
        return QStringLiteral("B");
    case TokenKind::Word:
        return QStringLiteral("W");
    case TokenKind::QuotedName:
        return QStringLiteral("Q");
    case TokenKind::String:
        return QStringLiteral("S");
    case TokenKind::Number:
        return QStringLiteral("N");
    case TokenKind::Bind:
        return QStringLiteral("V");
    case TokenKind::Operator:
        return QStringLiteral("O");
    }
    return QStringLiteral("?");
}

// "W:select" per token; an unterminated one ends in "!"; line breaks shown as \r and \n.
QStringList describe(const QString &text)
{
    QStringList out;
    for (const Token &t : sqltext::tokenize(text)) {
        QString piece = text.mid(t.start, t.length());
        piece.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n"));
        out << tag(t.kind) + u':' + piece + (t.terminated ? QString() : QStringLiteral("!"));
    }
    return out;
}

// The tokens follow each other without a gap from 0 to the end; only the last may be open.
QString coverageFault(const QString &text, const QList<Token> &tokens)
{
    qsizetype pos = 0;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token &t = tokens[i];
        if (t.start != pos || t.end <= t.start)
            return QStringLiteral("token %1 at %2..%3 after %4").arg(i).arg(t.start).arg(t.end).arg(pos);
        if (!t.terminated && (i + 1 != tokens.size() || t.end != text.size()))
            return QStringLiteral("an open token before the end at %1").arg(t.start);
        pos = t.end;
    }
    if (pos != text.size())
        return QStringLiteral("the tokens stop at %1 of %2").arg(pos).arg(text.size());
    return {};
}

} // namespace

class TestSqlTokens : public QObject
{
    Q_OBJECT

private slots:
    void tokens_data();
    void tokens();
    void qQuoteDelimiters_data();
    void qQuoteDelimiters();
    void offsets();
    void resumesOpenTokens_data();
    void resumesOpenTokens();
    void hints();
    void wordCharacters_data();
    void wordCharacters();
    void corpus();
    void quoting_data();
    void quoting();
};

void TestSqlTokens::tokens_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("words and blanks")
        << QStringLiteral("select x_1$#\tFROM 日本語表")
        << QStringList{"W:select", "_: ", "W:x_1$#", "_:\t", "W:FROM", "_: ", "W:日本語表"};
    QTest::newRow("blanks of every sort are one space")
        << QStringLiteral("a \t\x01\uFEFF\u3000b") << QStringList{"W:a", "_: \t\x01\uFEFF\u3000", "W:b"};
    QTest::newRow("quoted names") << QStringLiteral("\"a b\".\"x\"\"y\"")
                                  << QStringList{"Q:\"a b\"", "O:.", "Q:\"x\"\"y\""};
    QTest::newRow("literals with doubled quotes")
        << QStringLiteral("'it''s' '' ''''") << QStringList{"S:'it''s'", "_: ", "S:''", "_: ", "S:''''"};
    QTest::newRow("literal over lines") << QStringLiteral("'a\r\n;b'") << QStringList{"S:'a\\r\\n;b'"};
    QTest::newRow("national literals")
        << QStringLiteral("N'x' n'y''z'") << QStringList{"S:N'x'", "_: ", "S:n'y''z'"};
    QTest::newRow("national q quotes")
        << QStringLiteral("nq'{a'}' NQ'<b>'") << QStringList{"S:nq'{a'}'", "_: ", "S:NQ'<b>'"};
    QTest::newRow("q after a name's start is no quote")
        << QStringLiteral("seq'a' 1q'b' nq")
        << QStringList{"W:seq", "S:'a'", "_: ", "W:1q", "S:'b'", "_: ", "W:nq"};
    QTest::newRow("q before a blank is a name") << QStringLiteral("q' x'") << QStringList{"W:q", "S:' x'"};
    QTest::newRow("line comment stops before the line end")
        << QStringLiteral("a -- b; 'c\nd") << QStringList{"W:a", "_: ", "C:-- b; 'c", "L:\\n", "W:d"};
    QTest::newRow("line comment at the end") << QStringLiteral("a --") << QStringList{"W:a", "_: ", "C:--"};
    QTest::newRow("block comment over lines")
        << QStringLiteral("/* a;\r\n'b */x") << QStringList{"B:/* a;\\r\\n'b */", "W:x"};
    QTest::newRow("numbers") << QStringLiteral("12 1.5 .5 1e-3 2E+10 7.")
                             << QStringList{"N:12",   "_: ", "N:1.5",   "_: ", "N:.5", "_: ",
                                            "N:1e-3", "_: ", "N:2E+10", "_: ", "N:7."};
    QTest::newRow("range and glued letters")
        << QStringLiteral("1..10 2e x.5")
        << QStringList{"N:1", "O:..", "N:10", "_: ", "W:2e", "_: ", "W:x", "N:.5"};
    QTest::newRow("binds") << QStringLiteral(":x :\"y z\" :1 :new.a")
                           << QStringList{"V::x", "_: ",    "V::\"y z\"", "_: ", "V::1",
                                          "_: ",  "V::new", "O:.",        "W:a"};
    QTest::newRow("operators") << QStringLiteral("a:=b=>c||d**e<<f>>g<=h>=i<>j!=k^=l~=m")
                               << QStringList{
                                      "W:a",  "O::=", "W:b",  "O:=>", "W:c",  "O:||", "W:d",  "O:**", "W:e",
                                      "O:<<", "W:f",  "O:>>", "W:g",  "O:<=", "W:h",  "O:>=", "W:i",  "O:<>",
                                      "W:j",  "O:!=", "W:k",  "O:^=", "W:l",  "O:~=", "W:m"};
    QTest::newRow("single characters")
        << QStringLiteral("(a,b);-/+@%*")
        << QStringList{"O:(", "W:a", "O:,", "W:b", "O:)", "O:;", "O:-", "O:/", "O:+", "O:@", "O:%", "O:*"};
    QTest::newRow("line ends") << QStringLiteral("a\nb\r\nc\rd\r\r\n\n")
                               << QStringList{"W:a",   "L:\\n", "W:b",   "L:\\r\\n", "W:c",
                                              "L:\\r", "W:d",   "L:\\r", "L:\\r\\n", "L:\\n"};

    // Unterminated forms run to the end and say so.
    QTest::newRow("open literal") << QStringLiteral("x 'ab\nc") << QStringList{"W:x", "_: ", "S:'ab\\nc!"};
    QTest::newRow("open literal after a doubled quote") << QStringLiteral("'a''") << QStringList{"S:'a''!"};
    QTest::newRow("open quoted name") << QStringLiteral("\"ab") << QStringList{"Q:\"ab!"};
    QTest::newRow("open block comment")
        << QStringLiteral("/* a */ /* b") << QStringList{"B:/* a */", "_: ", "B:/* b!"};
    QTest::newRow("open q quote") << QStringLiteral("q'[a]") << QStringList{"S:q'[a]!"};
    QTest::newRow("open national literal") << QStringLiteral("N'a") << QStringList{"S:N'a!"};
    QTest::newRow("open national q quote") << QStringLiteral("nq'{a}") << QStringList{"S:nq'{a}!"};
    QTest::newRow("open quoted bind") << QStringLiteral(":\"a") << QStringList{"V::\"a!"};
    QTest::newRow("lone quote") << QStringLiteral("'") << QStringList{"S:'!"};
    QTest::newRow("q quote cut after its delimiter") << QStringLiteral("q'") << QStringList{"W:q", "S:'!"};
    QTest::newRow("empty text") << QString() << QStringList{};
}

void TestSqlTokens::tokens()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QCOMPARE(describe(text), expected);
    QCOMPARE(coverageFault(text, sqltext::tokenize(text)), QString());
}

void TestSqlTokens::qQuoteDelimiters_data()
{
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("close");
    // The brackets pair up; any other character closes itself.
    QTest::newRow("[ ]") << "["
                         << "]";
    QTest::newRow("{ }") << "{"
                         << "}";
    QTest::newRow("( )") << "("
                         << ")";
    QTest::newRow("< >") << "<"
                         << ">";
    QTest::newRow("] ]") << "]"
                         << "]";
    QTest::newRow("> >") << ">"
                         << ">";
    QTest::newRow("!") << "!"
                       << "!";
    QTest::newRow("#") << "#"
                       << "#";
    QTest::newRow("|") << "|"
                       << "|";
    QTest::newRow("~") << "~"
                       << "~";
    QTest::newRow("letter") << "x"
                            << "x";
    QTest::newRow("digit") << "7"
                           << "7";
    QTest::newRow("kana") << "あ"
                          << "あ";
    QTest::newRow("full-width space") << "\u3000"
                                      << "\u3000";
}

// The delimiter may stand alone or before a quote inside the text without closing it; only
// the delimiter followed by a quote closes.
void TestSqlTokens::qQuoteDelimiters()
{
    QFETCH(QString, open);
    QFETCH(QString, close);
    for (const QString &prefix :
         {QStringLiteral("q"), QStringLiteral("Q"), QStringLiteral("nq"), QStringLiteral("Nq")}) {
        const QString literal =
            prefix + u'\'' + open + QStringLiteral("a") + close + QStringLiteral("b;'") + close + u'\'';
        const QString text = literal + QStringLiteral(" x");
        const QList<Token> tokens = sqltext::tokenize(text);
        QVERIFY2(!tokens.isEmpty(), qPrintable(text));
        QCOMPARE(tokens[0].kind, TokenKind::String);
        QCOMPARE(text.mid(tokens[0].start, tokens[0].length()), literal);
        QVERIFY(tokens[0].terminated);
        QCOMPARE(describe(text).mid(1), (QStringList{"_: ", "W:x"}));
    }
}

// A token the text ended inside, read on over every longer text, is the token read whole:
// closings that straddle the old end, doubled quotes cut between the pieces and q-quote
// delimiters included.
void TestSqlTokens::resumesOpenTokens_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("block comment") << QStringLiteral("/* a\n*b */ x");
    QTest::newRow("star before the end") << QStringLiteral("/* a **/ x");
    QTest::newRow("literal with doubled quotes") << QStringLiteral("'it''s\n''x''' y");
    QTest::newRow("national literal") << QStringLiteral("N'a''\nb' c");
    QTest::newRow("q-quote") << QStringLiteral("q'[a]b'\n]]' x");
    QTest::newRow("nq-quote") << QStringLiteral("nq'!a'!' x");
    QTest::newRow("quoted name") << QStringLiteral("\"a\"\"b\" c");
    QTest::newRow("bind name") << QStringLiteral(":\"a\nb\" c");
    QTest::newRow("never closed") << QStringLiteral("'abc\n''");
}

void TestSqlTokens::resumesOpenTokens()
{
    QFETCH(QString, text);
    const Token whole = sqltext::tokenAt(text, 0);
    for (qsizetype cut = 1; cut < text.size(); ++cut) {
        const Token open = sqltext::tokenAt(QStringView(text).first(cut), 0);
        if (open.terminated)
            continue;
        // Read on at every length from there, as a splitter fed piece by piece does; a
        // closing at the very end of a piece may yet be a doubled quote, so the splitter
        // reads on from the open token then.
        Token t = open;
        Token last = open;
        for (qsizetype more = cut + 1; more <= text.size(); ++more) {
            t = sqltext::resumeToken(QStringView(text).first(more), last);
            if (!t.terminated)
                last = t;
            else if (t.end < more)
                break;
        }
        QVERIFY2(t.kind == whole.kind && t.end == whole.end && t.terminated == whole.terminated,
                 qPrintable(QStringLiteral("cut at %1: %2..%3").arg(cut).arg(t.start).arg(t.end)));
    }
}

void TestSqlTokens::offsets()
{
    // Offsets are UTF-16 code units of the QString, from 0; CR LF is one token.
    const QString text = QStringLiteral("é 'ü'\r\n-- c\r\"𝒳\"");
    const QList<Token> t = sqltext::tokenize(text);
    QCOMPARE(t.size(), 7);
    QCOMPARE(t[0].start, 0);
    QCOMPARE(t[0].end, 1);
    QCOMPARE(t[2].kind, TokenKind::String);
    QCOMPARE(t[2].start, 2);
    QCOMPARE(t[2].end, 5);
    QCOMPARE(t[3].kind, TokenKind::LineEnd);
    QCOMPARE(t[3].length(), 2);
    QCOMPARE(t[4].kind, TokenKind::LineComment);
    QCOMPARE(t[4].start, 7);
    QCOMPARE(t[4].end, 11);
    QCOMPARE(t[5].kind, TokenKind::LineEnd);
    QCOMPARE(t[5].length(), 1);
    QCOMPARE(t[6].kind, TokenKind::QuotedName);
    QCOMPARE(t[6].start, 12);
    QCOMPARE(t[6].end, text.size());

    // tokenAt reads one token where it is told one starts.
    const Token at = sqltext::tokenAt(text, 7);
    QCOMPARE(at.kind, TokenKind::LineComment);
    QCOMPARE(at.end, 11);
}

void TestSqlTokens::hints()
{
    const QString text = QStringLiteral("select /*+ FULL(t) */ /* no */ --+ INDEX\n-- x");
    QStringList hints;
    for (const Token &t : sqltext::tokenize(text)) {
        if (sqltext::isHint(text, t))
            hints << text.mid(t.start, t.length());
        if (t.kind == TokenKind::Word)
            QVERIFY(!sqltext::isHint(text, t));
    }
    QCOMPARE(hints, (QStringList{"/*+ FULL(t) */", "--+ INDEX"}));
}

void TestSqlTokens::wordCharacters_data()
{
    QTest::addColumn<QString>("c");
    QTest::addColumn<bool>("word");
    for (const char *c : {"a", "Z", "0", "9", "_", "$", "#"})
        QTest::newRow(c) << QString::fromLatin1(c) << true;
    QTest::newRow("kana") << QStringLiteral("あ") << true;
    QTest::newRow("full-width digit") << QStringLiteral("１") << true;
    QTest::newRow("accented") << QStringLiteral("é") << true;
    for (const char *c : {" ", "-", "\"", "'", ".", "@", ":", "(", ";"})
        QTest::newRow(c) << QString::fromLatin1(c) << false;
    QTest::newRow("full-width space") << QStringLiteral("\u3000") << false;
}

void TestSqlTokens::wordCharacters()
{
    QFETCH(QString, c);
    QFETCH(bool, word);
    QCOMPARE(sqltext::isWordChar(c[0]), word);
}

void TestSqlTokens::corpus()
{
    const QString dir = qEnvironmentVariable("QUARNEL_CORPUS_DIR");
    if (dir.isEmpty())
        QSKIP("QUARNEL_CORPUS_DIR is not set");
    int files = 0;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.endsWith(QLatin1StringView(".sql"), Qt::CaseInsensitive))
            continue;
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        const QList<Token> tokens = sqltext::tokenize(text);
        const QString fault = coverageFault(text, tokens);
        QVERIFY2(fault.isEmpty(), qPrintable(path + QStringLiteral(": ") + fault));
        ++files;
    }
    QVERIFY(files > 0);
}

void TestSqlTokens::quoting_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("literal");
    QTest::addColumn<QString>("identifier");
    QTest::newRow("plain") << "EMP"
                           << "'EMP'"
                           << "\"EMP\"";
    QTest::newRow("empty") << ""
                           << "''"
                           << "\"\"";
    QTest::newRow("single quotes") << "it's ''"
                                   << "'it''s '''''"
                                   << "\"it's ''\"";
    QTest::newRow("double quotes") << "a\"b\"\""
                                   << "'a\"b\"\"'"
                                   << "\"a\"\"b\"\"\"\"\"";
    QTest::newRow("case and blanks kept") << "My Table"
                                          << "'My Table'"
                                          << "\"My Table\"";
    QTest::newRow("line break and comment marks") << "a\r\n-- b /*"
                                                  << "'a\r\n-- b /*'"
                                                  << "\"a\r\n-- b /*\"";
    QTest::newRow("q quote inside") << "q'[x]'"
                                    << "'q''[x]'''"
                                    << "\"q'[x]'\"";
}

// What the quoting writes, the tokenizer reads back as one literal or one name.
void TestSqlTokens::quoting()
{
    QFETCH(QString, text);
    QFETCH(QString, literal);
    QFETCH(QString, identifier);
    QCOMPARE(sqltext::quoteLiteral(text), literal);
    QCOMPARE(sqltext::quoteIdentifier(text), identifier);
    QCOMPARE(
        describe(literal),
        QStringList{
            QStringLiteral("S:") +
            QString(literal).replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n"))});
    QCOMPARE(
        describe(identifier),
        QStringList{
            QStringLiteral("Q:") +
            QString(identifier).replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n"))});

    QCOMPARE(sqltext::identifierAsWritten(text, true), identifier);
    QCOMPARE(sqltext::identifierAsWritten(text, false), text);
}

QTEST_GUILESS_MAIN(TestSqlTokens)
#include "tst_sqltext_tokens.moc"
