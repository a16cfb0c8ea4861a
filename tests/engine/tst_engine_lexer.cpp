#include "engine/sql/Lexer.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace engine;
using namespace engine::sql;

// Renders tokens as "kind:value@offset" so a table of cases can state them compactly.
static QString describe(const QString &text, bool withComments = false)
{
    Lexer lexer(text);
    lexer.setReturnComments(withComments);
    QStringList out;
    for (;;) {
        const Token t = lexer.next();
        QString item;
        switch (t.type) {
        case TokenType::End:
            out << u"END@"_s + QString::number(t.offset);
            return out.join(u' ');
        case TokenType::Identifier:
            item = (t.keyword() != K_NOT_KEYWORD ? u"kw:"_s : u"id:"_s) + lexer.identifier(t);
            break;
        case TokenType::QuotedIdentifier:
            item = u"qid:"_s + lexer.identifier(t);
            break;
        case TokenType::Number:
            item = u"num:"_s + lexer.numberText(t);
            if (t.flags & Token::BinaryFloat)
                item += u"f"_s;
            if (t.flags & Token::BinaryDouble)
                item += u"d"_s;
            break;
        case TokenType::String:
            item = (t.flags & Token::National ? u"nstr:"_s : u"str:"_s) + lexer.stringValue(t);
            break;
        case TokenType::Bind:
            item = u"bind:"_s + lexer.identifier(t);
            break;
        case TokenType::Operator:
            item = u"op:"_s + lexer.view(t).toString();
            break;
        case TokenType::Comment:
            item = (t.flags & Token::Hint ? u"hint:"_s : u"comment:"_s) + lexer.view(t).toString();
            break;
        }
        out << item + u'@' + QString::number(t.offset);
    }
}

class TestEngineLexer : public QObject
{
    Q_OBJECT

private slots:
    void tokens_data();
    void tokens();
    void commentsAndHints();
    void bindsInOrderOfFirstAppearance();
    void errors_data();
    void errors();
    void keywordsAreRecognisedInAnyCase();
    void everyKeywordIsFound();
};

void TestEngineLexer::tokens_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("words and keywords")
        << u"select Emp_Id$#, x FROM t"_s
        << u"kw:SELECT@0 id:EMP_ID$#@7 op:,@15 id:X@17 kw:FROM@19 id:T@24 END@25"_s;
    QTest::newRow("quoted names keep case")
        << u"\"Mixed Case\".\"a\""_s << u"qid:Mixed Case@0 op:.@12 qid:a@13 END@16"_s;
    QTest::newRow("unicode identifier and text")
        << u"社員.名前 = 'ｶﾅ漢字'"_s << u"id:社員@0 op:.@2 id:名前@3 op:=@6 str:ｶﾅ漢字@8 END@14"_s;
    QTest::newRow("numbers")
        << u"1 1.0E28 .5 10d 10f 2.5e-3 7."_s
        << u"num:1@0 num:1.0E28@2 num:.5@9 num:10d@12 num:10f@16 num:2.5e-3@20 num:7.@27 END@29"_s;
    QTest::newRow("number then word") << u"10dx 1e"_s << u"num:10@0 id:DX@2 num:1@5 id:E@6 END@7"_s;
    QTest::newRow("range is not a decimal point") << u"1..10"_s << u"num:1@0 op:..@1 num:10@3 END@5"_s;
    QTest::newRow("string escapes") << u"'it''s' '' 'a''''b'"_s << u"str:it's@0 str:@8 str:a''b@11 END@19"_s;
    QTest::newRow("q quoting") << u"q'[a'b]' Q'{x}y}' q'<<>>' q'(()' q'!it's!'"_s
                               << u"str:a'b@0 str:x}y@9 str:<>@18 str:(@26 str:it's@33 END@42"_s;
    QTest::newRow("national strings") << u"N'abc' nq'[d]'"_s << u"nstr:abc@0 nstr:d@7 END@14"_s;
    QTest::newRow("binds") << u":name :1 :\"Mixed\" :=x"_s
                           << u"bind:NAME@0 bind:1@6 bind:Mixed@9 op::=@18 id:X@20 END@21"_s;
    QTest::newRow("operators")
        << u"a||b != c ^= d <> e <= f >= g => h ~= i"_s
        << u"id:A@0 op:||@1 id:B@3 op:!=@5 id:C@8 op:^=@10 id:D@13 op:<>@15 id:E@18 "
           u"op:<=@20 id:F@23 op:>=@25 id:G@28 op:=>@30 id:H@33 op:~=@35 id:I@38 END@39"_s;
    QTest::newRow("outer join marker")
        << u"a.b(+) = c"_s << u"id:A@0 op:.@1 id:B@2 op:(+)@3 op:=@7 id:C@9 END@10"_s;
    QTest::newRow("final semicolon ends") << u"commit ;  -- done\n"_s << u"kw:COMMIT@0 END@7"_s;
    QTest::newRow("inner semicolon is a token") << u"a; b"_s << u"id:A@0 op:;@1 id:B@3 END@4"_s;
    QTest::newRow("end after trailing blanks") << u"x  \n\t"_s << u"id:X@0 END@1"_s;
}

void TestEngineLexer::tokens()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(describe(text), expected);
}

void TestEngineLexer::commentsAndHints()
{
    const QString text = u"select /*+ full(t) */ a -- note\n/* c */ from --+ idx\n t"_s;
    QCOMPARE(describe(text), u"kw:SELECT@0 id:A@22 kw:FROM@40 id:T@54 END@55"_s);
    QCOMPARE(describe(text, true), u"kw:SELECT@0 hint:/*+ full(t) */@7 id:A@22 comment:-- note@24 "
                                   u"comment:/* c */@32 kw:FROM@40 hint:--+ idx@45 id:T@54 END@55"_s);
}

void TestEngineLexer::bindsInOrderOfFirstAppearance()
{
    Lexer lexer(u"select :b, :a, ':c', :B, :1 /* :d */ from t where x = :a"_s);
    while (lexer.next().type != TokenType::End) {
    }
    QCOMPARE(lexer.binds(), QStringList({u"B"_s, u"A"_s, u"1"_s}));
}

void TestEngineLexer::errors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("offset");

    QTest::newRow("invalid character") << u"select a ? b"_s << 911 << 9;
    QTest::newRow("lone bar") << u"a | b"_s << 911 << 2;
    QTest::newRow("unterminated string") << u"select 'abc from dual"_s << 1756 << 7;
    QTest::newRow("unterminated q string") << u"x = q'[abc]"_s << 1756 << 4;
    QTest::newRow("unterminated national string") << u"x = N'abc"_s << 1756 << 4;
    QTest::newRow("missing double quote") << u"select \"abc from t"_s << 1740 << 7;
    QTest::newRow("zero-length identifier") << u"select \"\" from t"_s << 1741 << 7;
    QTest::newRow("identifier too long") << u"select " + QString(31, u'a') << 972 << 7;
    QTest::newRow("quoted identifier too long") << u"x \"" + QString(31, u'b') + u"\""_s << 972 << 2;
    // 11 three-byte characters are 33 bytes
    QTest::newRow("multibyte identifier too long") << u"a " + QString(11, u'表') << 972 << 2;
    QTest::newRow("unterminated comment") << u"select 1 /* x"_s << 1742 << 9;
    QTest::newRow("bad bind name") << u"a = : b"_s << 1745 << 4;
    QTest::newRow("identifier starting with underscore") << u"_a"_s << 911 << 0;
    QTest::newRow("NUL in a quoted identifier")
        << u"create table t (\"a"_s + QChar(0) + u"b\" number)"_s << 911 << 18;
    QTest::newRow("byte order mark in a quoted identifier")
        << u"select \""_s + QChar(0xFEFF) + u"t\" from dual"_s << 911 << 8;
}

void TestEngineLexer::errors()
{
    QFETCH(QString, text);
    QFETCH(int, code);
    QFETCH(int, offset);
    try {
        Lexer::tokenize(text);
        QFAIL("no error");
    } catch (const OraException &e) {
        QCOMPARE(e.code(), code);
        QCOMPARE(e.offset(), offset);
    }
}

void TestEngineLexer::keywordsAreRecognisedInAnyCase()
{
    const auto tokens = Lexer::tokenize(u"SeLeCt nocache Nocycle selects \"SELECT\" a"_s + QString(29, u'_'));
    QCOMPARE(tokens.size(), size_t(6));
    QCOMPARE(tokens[0].keyword(), K_SELECT);
    QVERIFY(isReservedKeyword(tokens[0].keyword()));
    QCOMPARE(tokens[1].keyword(), K_NOCACHE);
    QVERIFY(!isReservedKeyword(tokens[1].keyword()));
    QCOMPARE(tokens[2].keyword(), K_NOCYCLE);
    QCOMPARE(tokens[3].keyword(), K_NOT_KEYWORD);
    QCOMPARE(tokens[4].type, TokenType::QuotedIdentifier);
    QCOMPARE(tokens[4].keyword(), K_NOT_KEYWORD);
    QCOMPARE(tokens[5].length, 30);
}

void TestEngineLexer::everyKeywordIsFound()
{
    for (int k = K_NOT_KEYWORD + 1; k < K_COUNT; ++k) {
        const QString word = QString::fromLatin1(keywordText(Keyword(k)));
        const auto tokens = Lexer::tokenize(word.toLower());
        QCOMPARE(tokens.size(), size_t(1));
        QCOMPARE(int(tokens[0].keyword()), k);
        Lexer lexer(word);
        QCOMPARE(lexer.identifier(lexer.next()), word);
    }
    QVERIFY(isReservedKeyword(K_WHERE));
    QVERIFY(isReservedKeyword(K_ROWNUM));
    QVERIFY(!isReservedKeyword(K_TIMESTAMP));
    QVERIFY(!isReservedKeyword(K_TYPE));
}

QTEST_GUILESS_MAIN(TestEngineLexer)
#include "tst_engine_lexer.moc"
