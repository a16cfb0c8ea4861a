/*
 * Turns an error number, a language and a list of arguments into the finished text of an ORA
 * error, and wraps that text in an error value or an exception. The texts sit in a constant table
 * ordered by number, which findMessage searches by halving. oraMessage picks the text for the
 * language and for whether arguments were given, then substitute puts the arguments in. oraError
 * adds the number and the offset to that text, and throwOra throws the result. No state is kept
 * between calls, so the language has to be passed each time.
 */
#include "engine/OraError.h"

#include <algorithm>
#include <array>

namespace engine {

namespace {

// One message: the text with arguments (%1, %2 ...) and, for messages whose
// arguments are optional, the text used when none are given.
struct MessageText
{
    // The error number without its prefix or leading zeros, so 1 stands for ORA-00001. It is the
    // key of the search, which relies on ascending order: a new entry belongs at its numeric place
    // and not at the end. Each number should occur once, because the search stops at the first of
    // two equal ones and the second would not be reached.
    int code;
    // The text without the ORA- prefix, which oraMessage puts in front. Placeholders are numbered,
    // not positional, so %1 is the first argument wherever it stands in the sentence. A literal
    // percent sign directly followed by a digit from 1 to 9 would be taken for a placeholder.
    const char *english;
    // Held as bytes and decoded as UTF-8 in oraMessage, so this source has to be stored and
    // compiled as UTF-8 or the text comes out garbled. The placeholders must carry the same
    // numbers as in the English text, since both get the same argument list, but they may stand in
    // a different order.
    const char *japanese;
    // Used in place of the full text when the argument list is empty. Entry 1 then reads "unique
    // constraint violated" and not "unique constraint () violated". Entries that give only three
    // values get a null pointer here, and oraMessage stays with the full text. That suits messages
    // without placeholders, and also 6502, whose %1 at the very end simply disappears.
    const char *englishPlain = nullptr;
    // Chosen independently of the English one, so an entry with a short text in one language
    // should have it in the other as well; otherwise the same call would give differently shaped
    // messages.
    const char *japanesePlain = nullptr;
};

// Sorted by code (checked once at first use).
const MessageText kMessages[] = {
    {1, "unique constraint (%1) violated", "一意制約(%1)に違反しています。", "unique constraint violated",
     "一意制約に違反しています。"},
    {26, "missing or invalid session ID", "セッションIDが指定されていないか、無効です。"},
    {27, "cannot kill current session", "現在のセッションは強制終了できません。"},
    {28, "your session has been killed", "このセッションは強制終了されました。"},
    {30, "User session ID does not exist.", "ユーザー・セッションIDが存在しません。"},
    {54, "resource busy and acquire with NOWAIT specified or timeout expired",
     "リソースが使用中です。NOWAITが指定されたか、待機時間を超えました。"},
    {60, "deadlock detected while waiting for resource", "リソースの待機中にデッドロックを検出しました。"},
    {900, "invalid SQL statement", "SQL文が無効です。"},
    {901, "invalid CREATE command", "CREATEコマンドが無効です。"},
    {902, "invalid datatype", "データ型が無効です。"},
    {903, "invalid table name", "表名が無効です。"},
    {904, "%1: invalid identifier", "%1: 識別子が無効です。", "invalid identifier", "識別子が無効です。"},
    {905, "missing keyword", "キーワードがありません。"},
    {906, "missing left parenthesis", "左括弧がありません。"},
    {907, "missing right parenthesis", "右括弧がありません。"},
    {908, "missing NULL keyword", "NULLキーワードがありません。"},
    {909, "invalid number of arguments", "引数の個数が正しくありません。"},
    {910, "specified length too long for its datatype", "指定された長さがデータ型の上限を超えています。"},
    {911, "invalid character", "文字が無効です。"},
    {913, "too many values", "値の個数が多すぎます。"},
    {917, "missing comma", "カンマがありません。"},
    {918, "column ambiguously defined", "列の指定があいまいです。"},
    {919, "invalid function", "関数が無効です。"},
    {920, "invalid relational operator", "関係演算子が無効です。"},
    {921, "unexpected end of SQL command", "SQLコマンドが途中で終わっています。"},
    {922, "missing or invalid option", "オプションが指定されていないか、無効です。"},
    {923, "FROM keyword not found where expected", "FROMキーワードが必要な位置にありません。"},
    {924, "missing BY keyword", "BYキーワードがありません。"},
    {925, "missing INTO keyword", "INTOキーワードがありません。"},
    {926, "missing VALUES keyword", "VALUESキーワードがありません。"},
    {927, "missing equal sign", "等号がありません。"},
    {928, "missing SELECT keyword", "SELECTキーワードがありません。"},
    {930, "missing asterisk", "アスタリスクがありません。"},
    {931, "missing identifier", "識別子がありません。"},
    {932, "inconsistent datatypes: expected %1 got %2", "データ型が一致しません: %1が必要ですが、%2です。",
     "inconsistent datatypes", "データ型が一致しません。"},
    {933, "SQL command not properly ended", "SQLコマンドが正しく終了していません。"},
    {934, "group function is not allowed here", "ここではグループ関数は使用できません。"},
    {935, "group function is nested too deeply", "グループ関数のネストが深すぎます。"},
    {936, "missing expression", "式がありません。"},
    {937, "not a single-group group function", "単一グループのグループ関数ではありません。"},
    {938, "not enough arguments for function", "関数の引数が足りません。"},
    {939, "too many arguments for function", "関数の引数が多すぎます。"},
    {940, "invalid ALTER command", "ALTERコマンドが無効です。"},
    {942, "table or view does not exist", "表またはビューが存在しません。"},
    {943, "cluster does not exist", "クラスタが存在しません。"},
    {946, "missing TO keyword", "TOキーワードがありません。"},
    {947, "not enough values", "値の個数が足りません。"},
    {950, "invalid DROP option", "DROPオプションが無効です。"},
    {951, "cluster not empty", "クラスタが空ではありません。"},
    {953, "missing or invalid index name", "索引名が指定されていないか、無効です。"},
    {955, "name is already used by an existing object", "この名前は既存のオブジェクトで使用されています。"},
    {957, "duplicate column name", "列名が重複しています。"},
    {959, "tablespace '%1' does not exist", "表領域'%1'は存在しません。", "tablespace does not exist",
     "表領域が存在しません。"},
    {960, "ambiguous column naming in select list", "選択リストの列の指定があいまいです。"},
    {964, "table name not in FROM list", "表名がFROMリストにありません。"},
    {969, "missing ON keyword", "ONキーワードがありません。"},
    {971, "missing SET keyword", "SETキーワードがありません。"},
    {972, "identifier is too long", "識別子が長すぎます。"},
    {975, "date + date not allowed", "日付と日付の加算はできません。"},
    {976, "specified pseudocolumn or operator not allowed here",
     "ここでは指定された疑似列または演算子は使用できません。"},
    {978, "nested group function without GROUP BY", "GROUP BYなしでグループ関数がネストされています。"},
    {979, "not a GROUP BY expression", "GROUP BYの式ではありません。"},
    {984, "column not allowed here", "ここでは列は使用できません。"},
    {987, "missing or invalid username(s)", "ユーザー名が指定されていないか、無効です。"},
    {988, "missing or invalid password(s)", "パスワードが指定されていないか、無効です。"},
    {990, "missing or invalid privilege", "権限が指定されていないか、無効です。"},
    {994, "missing OPTION keyword", "OPTIONキーワードがありません。"},
    {997, "illegal use of LONG datatype", "LONGデータ型の使い方が正しくありません。"},
    {998, "must name this expression with a column alias", "この式には列別名を指定する必要があります。"},
    {1001, "invalid cursor", "カーソルが無効です。"},
    {1002, "fetch out of sequence", "フェッチの順序が正しくありません。"},
    {1007, "variable not in select list", "変数が選択リストにありません。"},
    {1008, "not all variables bound", "値がバインドされていない変数があります。"},
    {1013, "user requested cancel of current operation", "ユーザーの要求により現在の操作を取り消しました。"},
    {1017, "invalid username/password; logon denied",
     "ユーザー名またはパスワードが正しくありません。ログオンできません。"},
    {1027, "bind variables not allowed for data definition operations",
     "データ定義操作にはバインド変数を使用できません。"},
    {1031, "insufficient privileges", "権限が不足しています。"},
    {1034, "database not available", "データベースを使用できません。"},
    {1036, "illegal variable name/number", "変数名または変数番号が正しくありません。"},
    {1045, "user %1 lacks CREATE SESSION privilege; logon denied",
     "ユーザー%1にはCREATE SESSION権限がありません。ログオンできません。"},
    {1086, "savepoint '%1' never established in this session or is invalid",
     "セーブポイント'%1'はこのセッションで設定されていないか、無効です。"},
    {1400, "cannot insert NULL into (%1)", "(%1)にはNULLを挿入できません。"},
    {1407, "cannot update (%1) to NULL", "(%1)をNULLに更新できません。"},
    {1408, "such column list already indexed", "この列リストにはすでに索引が作成されています。"},
    {1410, "invalid ROWID", "ROWIDが無効です。"},
    {1416, "two tables cannot be outer-joined to each other",
     "2つの表を相互に外部結合することはできません。"},
    {1417, "a table may be outer joined to at most one other table",
     "1つの表を外部結合できる相手の表は1つだけです。"},
    {1418, "specified index does not exist", "指定された索引は存在しません。"},
    {1422, "exact fetch returns more than requested number of rows",
     "完全フェッチで要求より多くの行が返されました。"},
    {1424, "missing or illegal character following the escape character",
     "エスケープ文字の後の文字がないか、無効です。"},
    {1425, "escape character must be character string of length 1",
     "エスケープ文字は長さ1の文字列である必要があります。"},
    {1426, "numeric overflow", "数値がオーバーフローしました。"},
    {1427, "single-row subquery returns more than one row", "単一行副問合せから複数の行が返されました。"},
    {1428, "argument '%1' is out of range", "引数'%1'が範囲外です。", "argument is out of range",
     "引数が範囲外です。"},
    {1430, "column being added already exists in table", "追加しようとした列は表にすでに存在します。"},
    {1434, "private synonym to be dropped does not exist",
     "削除しようとしたプライベート・シノニムは存在しません。"},
    {1435, "user does not exist", "ユーザーが存在しません。"},
    {1438, "value larger than specified precision allowed for this column",
     "この列で許可されている精度を超える値です。"},
    {1439, "column to be modified must be empty to change datatype",
     "データ型を変更するには、変更する列が空である必要があります。"},
    {1440, "column to be modified must be empty to decrease precision or scale",
     "精度または位取りを小さくするには、変更する列が空である必要があります。"},
    {1441, "cannot decrease column length because some value is too big",
     "一部の値が大きすぎるため、列の長さを短くできません。"},
    {1442, "column to be modified to NOT NULL is already NOT NULL",
     "NOT NULLに変更する列はすでにNOT NULLです。"},
    {1451, "column to be modified to NULL cannot be modified to NULL",
     "NULL可能に変更しようとした列はすでにNULL可能です。"},
    {1452, "cannot CREATE UNIQUE INDEX; duplicate keys found",
     "CREATE UNIQUE INDEXを実行できません。重複したキーがあります。"},
    {1465, "invalid hex number", "16進数が無効です。"},
    {1468, "a predicate may reference only one outer-joined table",
     "1つの述語で参照できる外部結合表は1つだけです。"},
    {1471, "cannot create a synonym with same name as object",
     "オブジェクトと同じ名前のシノニムは作成できません。"},
    {1476, "divisor is equal to zero", "除数がゼロです。"},
    {1481, "invalid number format model", "数値書式モデルが無効です。"},
    {1489, "result of string concatenation is too long", "文字列の連結結果が長すぎます。"},
    {1543, "tablespace '%1' already exists", "表領域'%1'はすでに存在します。"},
    {1549, "tablespace not empty, use INCLUDING CONTENTS option",
     "表領域が空ではありません。INCLUDING CONTENTSオプションを使用してください。"},
    {1550, "cannot drop system tablespace", "SYSTEM表領域は削除できません。"},
    {1719, "outer join operator (+) not allowed in operand of OR or IN",
     "外部結合演算子(+)はORまたはINのオペランドには使用できません。"},
    {1722, "invalid number", "数値が無効です。"},
    {1724, "floating point precision is out of range (1 to 126)", "浮動小数点の精度が範囲(1から126)外です。"},
    {1727, "numeric precision specifier is out of range (1 to 38)", "数値の精度指定が範囲(1から38)外です。"},
    {1728, "numeric scale specifier is out of range (-84 to 127)",
     "数値の位取り指定が範囲(-84から127)外です。"},
    {1730, "invalid number of column names specified", "指定された列名の数が正しくありません。"},
    {1732, "data manipulation operation not legal on this view",
     "このビューにはデータ操作を実行できません。"},
    {1733, "virtual column not allowed here", "ここでは仮想列は使用できません。"},
    {1735, "invalid ALTER TABLE option", "ALTER TABLEのオプションが無効です。"},
    {1740, "missing double quote in identifier", "識別子に二重引用符がありません。"},
    {1741, "illegal zero-length identifier", "長さゼロの識別子は使用できません。"},
    {1742, "comment not properly terminated", "コメントが正しく終了していません。"},
    {1745, "invalid host/bind variable name", "ホスト変数またはバインド変数の名前が無効です。"},
    {1747, "invalid user.table.column, table.column, or column specification",
     "user.table.column、table.columnまたは列の指定が無効です。"},
    {1749, "you may not GRANT/REVOKE privileges to/from yourself",
     "自分自身に対して権限をGRANT/REVOKEすることはできません。"},
    {1750, "UPDATE/REFERENCES may only be REVOKEd from the whole table, not by column",
     "UPDATEおよびREFERENCESは、列単位ではなく表全体からのみREVOKEできます。"},
    {1756, "quoted string not properly terminated", "引用符付き文字列が正しく終了していません。"},
    {1758, "table must be empty to add mandatory (NOT NULL) column",
     "必須(NOT NULL)列を追加するには表が空である必要があります。"},
    {1760, "illegal argument for function", "関数の引数が不正です。"},
    {1765, "specifying owner's name of the table is not allowed", "表の所有者名は指定できません。"},
    {1775, "looping chain of synonyms", "シノニムの連鎖がループしています。"},
    {1780, "string literal required", "文字列リテラルが必要です。"},
    {1785, "ORDER BY item must be the number of a SELECT-list expression",
     "ORDER BYの項目はSELECTリストの式の番号である必要があります。"},
    {1789, "query block has incorrect number of result columns",
     "問合せブロックの結果列の数が一致しません。"},
    {1790, "expression must have same datatype as corresponding expression",
     "式のデータ型は対応する式と同じである必要があります。"},
    {1791, "not a SELECTed expression", "SELECTされた式ではありません。"},
    {1792, "maximum number of columns in a table or view is 1000", "表またはビューの列数の上限は1000です。"},
    {1810, "format code appears twice", "書式コードが2回指定されています。"},
    {1812, "year may only be specified once", "年は1回しか指定できません。"},
    {1816, "month may only be specified once", "月は1回しか指定できません。"},
    {1821, "date format not recognized", "日付書式を認識できません。"},
    {1830, "date format picture ends before converting entire input string",
     "入力文字列全体を変換する前に日付書式が終わりました。"},
    {1839, "date not valid for month specified", "指定された月に対して日付が無効です。"},
    {1840, "input value not long enough for date format", "入力値が日付書式に対して短すぎます。"},
    {1841, "(full) year must be between -4713 and +9999, and not be 0",
     "(完全な)年は-4713から+9999の間で、0以外である必要があります。"},
    {1843, "not a valid month", "月が無効です。"},
    {1846, "not a valid day of the week", "曜日が無効です。"},
    {1847, "day of month must be between 1 and last day of month",
     "日は1からその月の最終日までの間である必要があります。"},
    {1848, "day of year must be between 1 and 365 (366 for leap year)",
     "年間通算日は1から365(うるう年は366)の間である必要があります。"},
    {1849, "hour must be between 1 and 12", "時は1から12の間である必要があります。"},
    {1850, "hour must be between 0 and 23", "時は0から23の間である必要があります。"},
    {1851, "minutes must be between 0 and 59", "分は0から59の間である必要があります。"},
    {1852, "seconds must be between 0 and 59", "秒は0から59の間である必要があります。"},
    {1853, "seconds in day must be between 0 and 86399", "日の通算秒は0から86399の間である必要があります。"},
    {1854, "julian date must be between 1 and 5373484", "ユリウス日は1から5373484の間である必要があります。"},
    {1855, "AM/A.M. or PM/P.M. required", "AM/A.M.またはPM/P.M.が必要です。"},
    {1856, "BC/B.C. or AD/A.D. required", "BC/B.C.またはAD/A.D.が必要です。"},
    {1857, "not a valid time zone", "タイム・ゾーンが無効です。"},
    {1858, "a non-numeric character was found where a numeric was expected",
     "数値が必要な位置で数値以外の文字が見つかりました。"},
    {1861, "literal does not match format string", "リテラルが書式文字列と一致しません。"},
    {1862, "the numeric value does not match the length of the format item",
     "数値の長さが書式項目の長さと一致しません。"},
    {1898, "too many precision specifiers", "精度の指定子が多すぎます。"},
    {1917, "user or role '%1' does not exist", "ユーザーまたはロール'%1'は存在しません。"},
    {1918, "user '%1' does not exist", "ユーザー'%1'は存在しません。"},
    {1919, "role '%1' does not exist", "ロール'%1'は存在しません。"},
    {1920, "user name '%1' conflicts with another user or role name",
     "ユーザー名'%1'は別のユーザー名またはロール名と重複しています。"},
    {1921, "role name '%1' conflicts with another user or role name",
     "ロール名'%1'は別のユーザー名またはロール名と重複しています。"},
    {1922, "CASCADE must be specified to drop '%1'", "'%1'を削除するにはCASCADEを指定する必要があります。"},
    {1924, "role '%1' not granted or does not exist", "ロール'%1'は付与されていないか、存在しません。"},
    {1927, "cannot REVOKE privileges you did not grant", "自分が付与していない権限は取り消せません。"},
    {1934, "circular role grant detected", "ロールの循環付与が検出されました。"},
    {1935, "missing user or role name", "ユーザー名またはロール名がありません。"},
    {1937, "missing or invalid role name", "ロール名が指定されていないか、無効です。"},
    {1940, "cannot drop a user that is currently connected", "現在接続しているユーザーは削除できません。"},
    {1950, "no privileges on tablespace '%1'", "表領域'%1'に対する権限がありません。"},
    {1951, "ROLE '%1' not granted to '%2'", "ロール'%1'は'%2'に付与されていません。"},
    {1952, "system privileges not granted to '%1'", "システム権限は'%1'に付与されていません。"},
    {1955, "DEFAULT ROLE '%1' not granted to user", "DEFAULT ROLE '%1'はユーザーに付与されていません。"},
    {1979, "missing or invalid password for role '%1'",
     "ロール'%1'のパスワードが指定されていないか、無効です。"},
    {2000, "missing %1 keyword", "%1キーワードがありません。", "missing keyword", "キーワードがありません。"},
    {2003, "invalid %1 parameter", "%1のパラメータが無効です。", "invalid parameter",
     "パラメータが無効です。"},
    {2011, "duplicate database link name", "データベース・リンク名が重複しています。"},
    {2019, "connection description for remote database not found",
     "リモート・データベースへの接続記述が見つかりません。"},
    {2024, "database link not found", "データベース・リンクが見つかりません。"},
    {2065, "illegal option for ALTER SYSTEM", "ALTER SYSTEMのオプションが正しくありません。"},
    {2080, "database link is in use", "データベース・リンクは使用中です。"},
    {2081, "database link is not open", "データベース・リンクはオープンしていません。"},
    {2149, "Specified partition does not exist", "指定されたパーティションは存在しません。"},
    {2158, "invalid CREATE INDEX option", "CREATE INDEXのオプションが無効です。"},
    {2187, "invalid quota specification", "割当て制限の指定が無効です。"},
    {2216, "tablespace name expected", "表領域名が必要です。"},
    {2248, "invalid option for ALTER SESSION", "ALTER SESSIONのオプションが無効です。"},
    {2251, "subquery not allowed here", "ここでは副問合せは使用できません。"},
    {2256, "number of referencing columns must match referenced columns",
     "参照する列の数は参照される列の数と一致する必要があります。"},
    {2260, "table can have only one primary key", "表に指定できる主キーは1つだけです。"},
    {2261, "such unique or primary key already exists in the table",
     "同じ一意キーまたは主キーがすでに表に存在します。"},
    {2264, "name already used by an existing constraint", "この名前は既存の制約で使用されています。"},
    {2266, "unique/primary keys in table referenced by enabled foreign keys",
     "表の一意キーまたは主キーが有効な外部キーから参照されています。"},
    {2270, "no matching unique or primary key for this column-list",
     "この列リストに一致する一意キーまたは主キーがありません。"},
    {2273, "this unique/primary key is referenced by some foreign keys",
     "この一意キーまたは主キーは外部キーから参照されています。"},
    {2277, "invalid sequence name", "順序名が無効です。"},
    {2283, "cannot alter starting sequence number", "順序の開始番号は変更できません。"},
    {2287, "sequence number not allowed here", "ここでは順序番号は使用できません。"},
    {2289, "sequence does not exist", "順序が存在しません。"},
    {2290, "check constraint (%1) violated", "チェック制約(%1)に違反しています。",
     "check constraint violated", "チェック制約に違反しています。"},
    {2291, "integrity constraint (%1) violated - parent key not found",
     "整合性制約(%1)に違反しています - 親キーがありません。",
     "integrity constraint violated - parent key not found",
     "整合性制約に違反しています - 親キーがありません。"},
    {2292, "integrity constraint (%1) violated - child record found",
     "整合性制約(%1)に違反しています - 子レコードがあります。",
     "integrity constraint violated - child record found",
     "整合性制約に違反しています - 子レコードがあります。"},
    {2293, "cannot validate (%1) - check constraint violated",
     "(%1)を検証できません - チェック制約に違反しています。"},
    {2296, "cannot enable (%1) - null values found", "(%1)を使用可能にできません - NULL値が見つかりました。"},
    {2297, "cannot disable constraint (%1) - dependencies exist",
     "制約(%1)を無効にできません - 依存関係があります。", "cannot disable constraint - dependencies exist",
     "制約を無効にできません - 依存関係があります。"},
    {2298, "cannot validate (%1) - parent keys not found", "(%1)を検証できません - 親キーがありません。",
     "cannot validate - parent keys not found", "検証できません - 親キーがありません。"},
    {2299, "cannot validate (%1) - duplicate keys found",
     "(%1)を検証できません - 重複キーが見つかりました。"},
    {2303, "cannot drop or replace a type with type or table dependents",
     "型または表の依存性がある型は削除または置換できません。"},
    {2376, "invalid or redundant resource", "リソースが無効か、重複しています。"},
    {2377, "invalid resource limit", "リソース制限が無効です。"},
    {2379, "profile %1 already exists", "プロファイル%1はすでに存在します。"},
    {2380, "profile %1 does not exist", "プロファイル%1は存在しません。", "profile does not exist",
     "プロファイルが存在しません。"},
    {2381, "cannot drop PUBLIC_DEFAULT profile", "PUBLIC_DEFAULTプロファイルは削除できません。"},
    {2382, "profile %1 has users assigned, cannot drop without CASCADE",
     "プロファイル%1はユーザーに割り当てられているため、CASCADEなしでは削除できません。"},
    {2402, "PLAN_TABLE not found", "PLAN_TABLEが見つかりません。"},
    {2429, "cannot drop index used for enforcement of unique/primary key",
     "一意キーまたは主キーの制約に使用されている索引は削除できません。"},
    {2430, "cannot enable constraint (%1) - no such constraint",
     "制約(%1)を有効にできません - その制約はありません。", "cannot enable constraint - no such constraint",
     "制約を有効にできません - その制約はありません。"},
    {2436, "date or system variable wrongly specified in CHECK constraint",
     "CHECK制約に日付またはシステム変数が正しく指定されていません。"},
    {2437, "cannot validate (%1) - primary key violated", "(%1)を検証できません - 主キーに違反しています。",
     "cannot validate - primary key violated", "検証できません - 主キーに違反しています。"},
    {2441, "Cannot drop nonexistent primary key", "存在しない主キーは削除できません。"},
    {2443, "Cannot drop constraint  - nonexistent constraint", "制約を削除できません - 存在しない制約です。"},
    {2447, "cannot defer a constraint that is not deferrable", "遅延可能でない制約は遅延できません。"},
    {2449, "unique/primary keys in table referenced by foreign keys",
     "表の一意キーまたは主キーが外部キーから参照されています。"},
    {3001, "unimplemented feature: %1", "未実装の機能です: %1", "unimplemented feature",
     "未実装の機能です。"},
    {3113, "end-of-file on communication channel", "通信チャネルでファイルの終わりが検出されました。"},
    {3114, "not connected to the database", "データベースに接続されていません。"},
    {3290, "Invalid truncate command - missing CLUSTER or TABLE keyword",
     "TRUNCATEコマンドが無効です - CLUSTERまたはTABLEキーワードがありません。"},
    {4002, "INCREMENT must be a non-zero integer", "INCREMENTはゼロ以外の整数である必要があります。"},
    {4004, "MINVALUE must be less than MAXVALUE", "MINVALUEはMAXVALUEより小さい必要があります。"},
    {4006, "START WITH cannot be less than MINVALUE", "START WITHにMINVALUEより小さい値は指定できません。"},
    {4008, "START WITH cannot be more than MAXVALUE", "START WITHにMAXVALUEより大きい値は指定できません。"},
    {4009, "MAXVALUE cannot be made to be less than the current value",
     "MAXVALUEを現在の値より小さくすることはできません。"},
    {4043, "object %1 does not exist", "オブジェクト%1は存在しません。", "object does not exist",
     "オブジェクトは存在しません。"},
    {4063, "%1 has errors", "%1にエラーがあります。", "object has errors",
     "オブジェクトにエラーがあります。"},
    // stored code
    {4077, "WHEN clause cannot be used with table level triggers",
     "WHEN句は表レベル・トリガーでは使用できません。"},
    {4079, "invalid trigger specification", "トリガー指定が無効です。"},
    {4080, "trigger '%1' does not exist", "トリガー'%1'は存在しません。"},
    {4089, "cannot create triggers on objects owned by SYS",
     "SYSが所有するオブジェクトにはトリガーを作成できません。"},
    // PL/SQL blocks
    {6502, "PL/SQL: numeric or value error%1", "PL/SQL: 数値または値のエラーです%1"},
    {6550, "line %1, column %2:\n%3", "行%1、列%2:\n%3"},
    {8002, "sequence %1.CURRVAL is not yet defined in this session",
     "順序%1.CURRVALはこのセッションではまだ定義されていません。"},
    {8004, "sequence %1.NEXTVAL exceeds MAXVALUE and cannot be instantiated",
     "順序%1.NEXTVALがMAXVALUEを超えるため、値を生成できません。"},
    {12154, "TNS:could not resolve the connect identifier specified",
     "TNS: 指定された接続識別子を解決できません。"},
    {12705, "Cannot access NLS data files or invalid environment specified",
     "NLSデータにアクセスできないか、無効な環境が指定されました。"},
    {12725, "unmatched parentheses in regular expression", "正規表現の括弧が一致していません。"},
    {12726, "unmatched bracket in regular expression", "正規表現の角括弧が一致していません。"},
    {12727, "invalid back reference in regular expression", "正規表現の後方参照が無効です。"},
    {12728, "invalid range in regular expression", "正規表現の範囲が無効です。"},
    {12729, "invalid character class in regular expression", "正規表現の文字クラスが無効です。"},
    {12730, "invalid equivalence class in regular expression", "正規表現の等価クラスが無効です。"},
    {12731, "invalid collation class in regular expression", "正規表現の照合クラスが無効です。"},
    {12732, "invalid interval value in regular expression", "正規表現の間隔値が無効です。"},
    {12733, "regular expression too long", "正規表現が長すぎます。"},
    {12899, "value too large for column %1 (actual: %2, maximum: %3)",
     "列%1の値が大きすぎます(実際: %2、最大: %3)。", "value too large for column", "列の値が大きすぎます。"},
    {12910, "cannot specify temporary tablespace as default tablespace",
     "一時表領域をデフォルト表領域として指定することはできません。"},
    {12911, "permanent tablespace cannot be temporary tablespace", "永続表領域は一時表領域にできません。"},
    {12983, "cannot drop all columns in a table", "表のすべての列を削除することはできません。"},
    {12991, "column is referenced in a multi-column constraint", "列は複数列制約で参照されています。"},
    {14016, "underlying table of a LOCAL partitioned index must be partitioned",
     "LOCALパーティション索引の基礎となる表はパーティション化されている必要があります。"},
    {14086, "a partitioned index may not be rebuilt as a whole",
     "パーティション索引は全体として再構築できません。"},
    {14151, "invalid table partitioning method", "表のパーティション化方法が無効です。"},
    {14451, "unsupported feature with temporary table", "一時表ではサポートされていない機能です。"},
    {14455, "attempt to create referential integrity constraint on temporary table",
     "一時表に参照整合性制約を作成しようとしました。"},
    // stored code
    {25001, "cannot create this trigger type on views", "ビューにはこのタイプのトリガーを作成できません。"},
    {25002, "cannot create INSTEAD OF triggers on tables", "表にはINSTEAD OFトリガーを作成できません。"},
    {25156, "old style outer join (+) cannot be used with ANSI joins",
     "旧形式の外部結合(+)はANSI結合と一緒に使用できません。"},
    {28000, "the account is locked", "アカウントがロックされています。"},
    {28001, "the password has expired", "パスワードの期限が切れています。"},
    {30001, "trim set should have only one character", "TRIMの文字セットは1文字である必要があります。"},
    {30041, "Cannot grant quota on the tablespace", "この表領域には割当て制限を付与できません。"},
    {30076, "invalid extract field for extract source", "抽出ソースに対して抽出フィールドが無効です。"},
    {30088, "datetime/interval precision is out of range", "日時または期間の精度が範囲外です。"},
    {30186, "'\\' must be followed by four hexdecimal characters or another '\\'",
     "'\\'の後には4桁の16進文字または別の'\\'が必要です。"},
    {30482, "DISTINCT option not allowed for this function",
     "この関数にはDISTINCTオプションは使用できません。"},
    {30483, "window  functions are not allowed here", "ここではウィンドウ関数は使用できません。"},
    {30484, "missing window specification for this function", "この関数にはウィンドウ指定が必要です。"},
    {30485, "missing ORDER BY expression in the window specification",
     "ウィンドウ指定にORDER BY式がありません。"},
    {30487, "ORDER BY not allowed here", "ここではORDER BYは使用できません。"},
    {30491, "missing ORDER BY clause", "ORDER BY句がありません。"},
    {30493, "The percentile value should be a number between 0 and 1.",
     "パーセンタイル値は0から1の間の数値である必要があります。"},
    {30673, "column to be modified is not an identity column", "変更する列はIDENTITY列ではありません。"},
    {38104, "Columns referenced in the ON Clause cannot be updated: %1",
     "ON句で参照される列は更新できません: %1", "Columns referenced in the ON Clause cannot be updated",
     "ON句で参照される列は更新できません。"},
    // JSON
    {40441, "JSON syntax error", "JSON構文エラーです。"},
    {40597, "JSON path expression syntax error", "JSONパス式の構文エラーです。"},
};

// Finds the entry for an error number, or returns null if the table has none; callers must check
// for that. The result points into the constant table, so it stays valid for the whole run and
// must not be freed.
const MessageText *findMessage(int code)
{
    // A static local is initialised once, on the first call, and the language makes that step
    // thread-safe. Later lookups therefore do not pay for walking the whole table again. The
    // comparison accepts equal neighbours, so this proves the order but does not detect a number
    // entered twice.
    static const bool sorted =
        std::is_sorted(std::begin(kMessages), std::end(kMessages),
                       [](const MessageText &a, const MessageText &b) { return a.code < b.code; });
    // An entry in the wrong place would make the binary search miss numbers that are in the table,
    // and they would be reported as having no message. Stopping here shows the mistake on the
    // first lookup in a debug build. Release builds normally compile the assertion out, so a new
    // entry should be tried in a debug build.
    Q_ASSERT(sorted);
    // Where the assertion is compiled out nothing else reads the variable, and this keeps the
    // compiler from warning about it.
    Q_UNUSED(sorted);
    // Gives the first entry whose number is not less than the one wanted, which is not necessarily
    // a match. Looking for 959 ends on 959, but looking for 958, which is not in the table, ends
    // on 959 too. The comparison takes an entry on the left and a plain number on the right, as
    // lower_bound requires, so no dummy entry has to be built for the search.
    const auto it = std::lower_bound(std::begin(kMessages), std::end(kMessages), code,
                                     [](const MessageText &m, int c) { return m.code < c; });
    // The end test must come first: for a number above the last entry, 40597, the search returns
    // the end of the array, which must not be read. The second test rejects the nearest higher
    // entry, such as 959 found for 958.
    if (it == std::end(kMessages) || it->code != code)
        return nullptr;
    // Iterators of a plain array are pointers, so this can be returned directly as the address of
    // the entry.
    return it;
}

// Replaces %1..%9 in one pass so that an argument containing "%2" stays as it is.
QString substitute(const QString &text, const QStringList &args)
{
    QString out;
    // The extra 32 characters are only a guess at how much the arguments add, made to avoid
    // repeated allocation. The string still grows by itself when they are longer.
    out.reserve(text.size() + 32);
    // Only the template is scanned. Inserted arguments go straight to the output and are not
    // looked at again, which is what keeps their percent signs intact.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The length test stands before the reads of the next character, so a percent sign at the
        // very end is copied as text and nothing is read past the end. %0 and a percent sign
        // before a non-digit are copied too. Only one digit is read: %10 means the first argument
        // followed by a 0, so a message can have at most nine arguments.
        if (c == u'%' && i + 1 < text.size() && text.at(i + 1).isDigit() && text.at(i + 1) != u'0') {
            const int n = text.at(i + 1).digitValue();
            // Placeholders count from 1 and the list from 0. With the arguments R1 and SCOTT,
            // "ROLE '%1' not granted to '%2'" becomes "ROLE 'R1' not granted to 'SCOTT'". Given R1
            // alone, %2 has no argument and leaves nothing between its quotes. Surplus arguments
            // are ignored.
            if (n <= args.size())
                out += args.at(n - 1);
            // Steps over the digit, while the loop's own increment steps over the percent sign.
            // This happens even if the argument is missing, so no stray digit is left in the text.
            ++i;
            continue;
        }
        out += c;
    }
    return out;
}

} // namespace

// Builds the complete message and returns some text for any number, even one that is not in the
// table. The choices are made in a fixed order: the entry, the language, the full or short text,
// the quoting for 904 and last the arguments. Languages other than Japanese get the English text.
QString oraMessage(int code, Language language, const QStringList &args)
{
    // Pads the number with zeros to at least five digits: 959 gives "ORA-00959: " and 12899 gives
    // "ORA-12899: ". The prefix is built before the lookup because the fallback for unknown
    // numbers needs it as well.
    const QString prefix = QStringLiteral("ORA-%1: ").arg(code, 5, 10, QLatin1Char('0'));
    const MessageText *m = findMessage(code);
    // An unknown number must not fail here, since the caller is already reporting an error and
    // would lose it. For 999, which has no entry, the English result is "ORA-00999: message 999
    // not found".
    if (!m) {
        QString text = language == Language::Japanese
                           ? QStringLiteral("エラー%1のメッセージはありません。").arg(code)
                           : QStringLiteral("message %1 not found").arg(code);
        // Without a template there is no place for the arguments, so they are appended in brackets
        // to keep the details. With A and B the text ends in " [A, B]".
        if (!args.isEmpty())
            text += QStringLiteral(" [") + args.join(QStringLiteral(", ")) + u']';
        return prefix + text;
    }
    const bool japanese = language == Language::Japanese;
    const char *raw = japanese ? m->japanese : m->english;
    // The test is on the list itself, so a single argument is enough to select the full text, even
    // if the message has more placeholders than that. A caller that wants the short text must pass
    // an empty list.
    if (args.isEmpty()) {
        const char *plain = japanese ? m->japanesePlain : m->englishPlain;
        // Many entries have no short text, and the full one then stays in use with its
        // placeholders removed. For 1543 without arguments that leaves an empty pair of quotes:
        // "tablespace '' already exists".
        if (plain)
            raw = plain;
    }
    // The parameter is const, so the quoting below needs a list of its own. Qt's lists share their
    // data until one of them is written to, so the copy costs next to nothing for the numbers
    // other than 904.
    QStringList actual = args;
    // Callers may pass the identifier bare or already quoted (a qualified name "E"."X").
    if (code == 904 && !actual.isEmpty() && !actual.first().startsWith(u'"'))
        actual.first() = u'"' + actual.first() + u'"';
    // Decoding comes before substitution, because substitute works on characters and the table
    // holds UTF-8 bytes. For 904 and the argument ENAME the result is ORA-00904: "ENAME": invalid
    // identifier. The prefix is added afterwards and so is not scanned for placeholders.
    return prefix + substitute(QString::fromUtf8(raw), actual);
}

// Builds the error as a value without throwing it, for code that wants to store or pass it on. The
// text is fixed at this moment in the given language, so a later change of language does not
// translate it. The offset is carried along unchanged and does not appear in the text.
OraError oraError(int code, Language language, const QStringList &args, int offset)
{
    // The values are matched to the members by position, so this line has to follow their order in
    // OraError.
    return OraError{code, oraMessage(code, language, args), offset};
}

// Reports an error by exception and does not return normally, so statements after a call to it are
// not reached. The arguments are the same as for oraError, which keeps thrown and returned errors
// identical in content.
void throwOra(int code, Language language, const QStringList &args, int offset)
{
    // The message is finished before the throw starts, so a handler gets the complete text and
    // needs neither the table nor the language to show it.
    throw OraException(oraError(code, language, args, offset));
}

} // namespace engine
