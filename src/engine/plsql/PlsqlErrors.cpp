#include "engine/plsql/PlsqlErrors.h"

#include <algorithm>
#include <iterator>

namespace engine::plsql {

namespace {

struct PlsText
{
    int number;
    const char *english;
    const char *japanese;
};

// Sorted by number: searched by lower_bound.
const PlsText kPlsMessages[] = {
    {49, "bad bind variable '%1'", "バインド変数'%1'が正しくありません"},
    {102, "parser stack overflow because nesting is too deep",
     "ネストが深すぎるため、解析機能スタックがオーバーフローしました。"},
    {103, "Encountered the symbol \"%1\" when expecting one of the following:\n\n   %2",
     "記号\"%1\"が見つかりました。次のうちの1つが予想される場合:\n\n   %2"},
    {123, "program too large (%1)", "プログラムが大きすぎます(%1)。"},
    {174, "a static boolean expression must be used", "静的ブール式を使用する必要があります"},
    {176, "unexpected preprocessor token '$%1'", "予期しないプリプロセッサ・トークン'$%1'です"},
    {178, "a static character expression must be used", "静的文字式を使用する必要があります"},
    {179, "$ERROR: %1", "$ERROR: %1"},
    {201, "identifier '%1' must be declared", "識別子'%1'を宣言してください。"},
    {204, "function or pseudo-column '%1' may be used inside a SQL statement only",
     "ファンクションまたは疑似列'%1'はSQL文の中でのみ使用できます"},
    {215, "String length constraints must be in range (1 .. 32767)",
     "文字列の長さの制約は(1 .. 32767)の範囲で指定してください"},
    {218, "a variable declared NOT NULL must have an initialization assignment",
     "NOT NULLとして宣言された変数には初期化割当てが必要です"},
    {221, "'%1' is not a procedure or is undefined", "'%1'はプロシージャでないか、定義されていません"},
    {222, "no function with name '%1' exists in this scope",
     "このスコープに名前'%1'のファンクションはありません"},
    {230, "OUT and IN OUT formal parameters may not have default expressions",
     "OUTおよびIN OUT仮パラメータにはデフォルト式を指定できません"},
    {231, "function '%1' may not be used in SQL", "ファンクション'%1'はSQLで使用できません"},
    {302, "component '%1' must be declared", "コンポーネント'%1'を宣言してください。"},
    {304, "cannot compile body of '%1' without its specification",
     "仕様部なしで'%1'の本体をコンパイルすることはできません"},
    {306, "wrong number or types of arguments in call to '%1'",
     "'%1'の呼出しで、引数の数または型が正しくありません"},
    {307, "too many declarations of '%1' match this call", "この呼出しに一致する'%1'の宣言が多すぎます"},
    {312, "a positional parameter association may not follow a named association",
     "位置指定パラメータの関連付けは名前指定の関連付けの後に指定できません"},
    {313, "'%1' not declared in this scope", "'%1'はこのスコープで宣言されていません"},
    {320, "the declaration of the type of this expression is incomplete or malformed",
     "この式の型の宣言が不完全か、または形式が正しくありません"},
    {321, "expression '%1' is inappropriate as the left hand side of an assignment statement",
     "式'%1'は代入文の左側には使用できません"},
    {323,
     "subprogram or cursor '%1' is declared in a package specification and must be defined in the package "
     "body",
     "サブプログラムまたはカーソル'%1'"
     "はパッケージ仕様部で宣言されているため、パッケージ本体で定義する必要があります"},
    {328, "A subprogram body must be defined for the forward declaration of %1.",
     "前方宣言%1に対してサブプログラム本体を定義する必要があります。"},
    {363, "expression '%1' cannot be used as an assignment target",
     "式'%1'は割当てターゲットとして使用できません"},
    {367, "a RAISE statement with no exception name must be inside an exception handler",
     "例外名のないRAISE文は例外ハンドラ内に指定してください"},
    {369, "no choices may appear with choice OTHERS in an exception handler",
     "例外ハンドラではOTHERSと他の選択肢を同時に指定できません"},
    {370, "OTHERS handler must be last among the exception handlers of a block",
     "OTHERSハンドラはブロックの例外ハンドラの最後に指定してください"},
    {371, "at most one declaration for '%1' is permitted", "'%1'に許可される宣言は1つのみです"},
    {372, "In a procedure, RETURN statement cannot contain an expression",
     "プロシージャでは、RETURN文に式を含めることはできません"},
    {375, "illegal GOTO statement; this GOTO cannot branch to label '%1'",
     "GOTO文が不正です。このGOTOはラベル'%1'に分岐できません"},
    {376, "illegal EXIT/CONTINUE statement; it must appear inside a loop",
     "EXIT/CONTINUE文が不正です。ループ内に指定してください"},
    {382, "expression is of wrong type", "式の型が間違っています"},
    {402, "alias required in SELECT list of cursor to avoid duplicate column names",
     "重複した列名を避けるため、カーソルのSELECTリストに別名が必要です"},
    {404, "cursor '%1' must be declared with FOR UPDATE to use with CURRENT OF",
     "CURRENT OFとともに使用するには、カーソル'%1'をFOR UPDATEで宣言してください"},
    {405, "subquery not allowed in this context", "このコンテキストでは副問合せは使用できません"},
    {410, "duplicate fields in RECORD,TABLE or argument list are not permitted",
     "RECORD、TABLEまたは引数リストでフィールドの重複は許可されません"},
    {428, "an INTO clause is expected in this SELECT statement", "このSELECT文にはINTO句が必要です"},
    {455, "cursor '%1' cannot be used in dynamic SQL OPEN statement",
     "カーソル'%1'は動的SQLのOPEN文では使用できません"},
    {483, "exception '%1' may appear in at most one exception handler in this block",
     "例外'%1'はこのブロック内の1つの例外ハンドラにのみ指定できます"},
    {503, "RETURN <value> statement required for this return from function",
     "ファンクションからのこのリターンにはRETURN <値>文が必要です"},
    {679, "trigger binds not allowed in before/after statement section",
     "トリガー・バインドはBEFORE/AFTER STATEMENTセクションでは使用できません"},
    {701, "illegal ORACLE error number %1 for PRAGMA EXCEPTION_INIT",
     "PRAGMA EXCEPTION_INITに対するORACLEエラー番号%1が不正です"},
    {729, "only widening of the collection bounds is allowed", "コレクションの境界は拡大のみが可能です"},
    {904, "insufficient privilege to access object %1",
     "オブジェクト%1にアクセスするための権限が不足しています"},
    {905, "object %1 is invalid", "オブジェクト%1は無効です。"},
};

const PlsText *find(int number)
{
    const auto it = std::lower_bound(std::begin(kPlsMessages), std::end(kPlsMessages), number,
                                     [](const PlsText &m, int n) { return m.number < n; });
    return it != std::end(kPlsMessages) && it->number == number ? it : nullptr;
}

} // namespace

bool hasPlsMessage(int number)
{
    return find(number) != nullptr;
}

QString plsMessage(int number, Language language, const QStringList &args)
{
    const PlsText *m = find(number);
    QString text = m ? QString::fromUtf8(language == Language::Japanese ? m->japanese : m->english)
                     : QStringLiteral("%1").arg(args.value(0));
    if (m) {
        // one pass, so that an argument holding "%2" stays as it is
        QString out;
        out.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i) == u'%' && i + 1 < text.size() && text.at(i + 1).isDigit()) {
                out += args.value(text.at(i + 1).digitValue() - 1);
                ++i;
            } else {
                out += text.at(i);
            }
        }
        text = out;
    }
    return QStringLiteral("PLS-%1: ").arg(number, 5, 10, QLatin1Char('0')) + text;
}

QString followUpMessage(FollowUp kind, Language language)
{
    const bool ja = language == Language::Japanese;
    switch (kind) {
    case FollowUp::Statement:
        return ja ? QStringLiteral("PL/SQL: 文は無視されました")
                  : QStringLiteral("PL/SQL: Statement ignored");
    case FollowUp::Item:
        return ja ? QStringLiteral("PL/SQL: 項目は無視されました") : QStringLiteral("PL/SQL: Item ignored");
    case FollowUp::SqlStatement:
        return ja ? QStringLiteral("PL/SQL: SQL文は無視されました")
                  : QStringLiteral("PL/SQL: SQL Statement ignored");
    }
    return {};
}

QString sqlErrorInUnit(const QString &oraMessage)
{
    return QStringLiteral("PL/SQL: ") + oraMessage;
}

} // namespace engine::plsql
