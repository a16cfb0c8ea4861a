#include "browser/PropertyRules.h"

#include "browser/ObjectTreeRules.h"
#include "core/AccountTexts.h"
#include "platform/Cp932.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <utility>

namespace propview {

namespace {

struct Label
{
    const char *field;
    const char *label;
};

// The label tables, each as its own data: like fields carry different labels in
// different tables.
const Label kIndexLabels[] = {
    {"OWNER", "オーナー"},
    {"INDEX_NAME", "インデックス名"},
    {"INDEX_TYPE", "インデックスタイプ"},
    {"TABLE_OWNER", "対象オブジェクトオーナー"},
    {"TABLE_NAME", "対象オブジェクト名"},
    {"TABLE_TYPE", "対象オブジェクト型"},
    {"UNIQUENESS", "UNIQUE"},
    {"COMPRESSION", "圧縮"},
    {"PREFIX_LENGTH", "圧縮キーの接頭辞内の列数"},
    {"TABLESPACE_NAME", "表領域名"},
    {"INI_TRANS", "初期トランザクション数"},
    {"MAX_TRANS", "最大トランザクション数"},
    {"INITIAL_EXTENT", "初期エクステント"},
    {"NEXT_EXTENT", "第2エクステント"},
    {"MIN_EXTENTS", "最小エクステント"},
    {"MAX_EXTENTS", "最大エクステント"},
    {"PCT_INCREASE", "エクステント増加割合"},
    {"PCT_THRESHOLD", "許容ブロック領域の閾値"},
    {"INCLUDE_COLUMN", "インクルードカラム"},
    {"FREELISTS", "空きリスト数"},
    {"FREELIST_GROUPS", "空きリストグループ数"},
    {"PCT_FREE", "ブロック内空領域最小割合"},
    {"LOGGING", "ログ情報"},
    {"BLEVEL", "ツリーの深さ"},
    {"LEAF_BLOCKS", "リーフ・ブロック"},
    {"DISTINCT_KEYS", "特殊キー"},
    {"AVG_LEAF_BLOCKS_PER_KEY", "キー当たりの平均リーフブロック"},
    {"AVG_DATA_BLOCKS_PER_KEY", "キー当たりの平均データブロック"},
    {"CLUSTERING_FACTOR", "クラスタリング係数"},
    {"STATUS", "ステータス"},
    {"NUM_ROWS", "行数"},
    {"SAMPLE_SIZE", "サンプル・サイズ"},
    {"LAST_ANALYZED", "最後の分析"},
    {"DEGREE", "スレッド数"},
    {"INSTANCES", "インスタンス数"},
    {"PARTITIONED", "パーティション化"},
    {"TEMPORARY", "テンポラリ"},
    {"GENERATED", "システムによる生成"},
    {"SECONDARY", "2次オブジェクト"},
    {"BUFFER_POOL", "バッファプール"},
    {"USER_STATS", "ユーザー入力統計情報"},
    {"DURATION", "存続期間"},
    {"PCT_DIRECT_ACCESS", "VALID行割合"},
    {"ITYP_OWNER", "インデックスタイプオーナー"},
    {"ITYP_NAME", "インデックスタイプ名"},
    {"PARAMETERS", "パラメータ文字列"},
    {"GLOBAL_STATS", "全索引統計情報"},
    {"DOMIDX_STATUS", "ドメインインデックスステータス"},
    {"DOMIDX_OPSTATUS", "ドメインインデックス操作ステータス"},
    {"FUNCIDX_STATUS", "ファンクションインデックスステータス"},
};

const Label kTableLabels[] = {
    {"OWNER", "オーナー"},
    {"TABLE_NAME", "テーブル名"},
    {"TABLESPACE_NAME", "表領域名"},
    {"CLUSTER_NAME", "クラスタ名"},
    {"IOT_NAME", "索引構成表名"},
    {"PCT_FREE", "ブロック内空領域最小割合"},
    {"PCT_USED", "ブロック内使用領域最小割合"},
    {"INI_TRANS", "初期トランザクション数"},
    {"MAX_TRANS", "最大トランザクション数"},
    {"INITIAL_EXTENT", "初期エクステント"},
    {"NEXT_EXTENT", "第2エクステント"},
    {"MIN_EXTENTS", "最小エクステント数"},
    {"MAX_EXTENTS", "最大エクステント数"},
    {"PCT_INCREASE", "エクステント増加割合"},
    {"FREELISTS", "空きリスト数"},
    {"FREELIST_GROUPS", "空きリストグループ数"},
    {"LOGGING", "ロギング属性"},
    {"BACKED_UP", "バックアップ済"},
    {"NUM_ROWS", "行数"},
    {"BLOCKS", "データブロック数"},
    {"EMPTY_BLOCKS", "空きブロック"},
    {"AVG_SPACE", "平均使用可能空き領域"},
    {"CHAIN_CNT", "連鎖行件数"},
    {"AVG_ROW_LEN", "行の平均の長さ"},
    {"AVG_SPACE_FREELIST_BLOCKS", "平均空きリスト・ブロック領域"},
    {"NUM_FREELIST_BLOCKS", "空きリストのブロック数"},
    {"DEGREE", "スレッド数"},
    {"INSTANCES", "インスタンス数"},
    {"CACHE", "キャッシュ"},
    {"TABLE_LOCK", "ロック使用"},
    {"SAMPLE_SIZE", "サンプル・サイズ"},
    {"LAST_ANALYZED", "最後の分析"},
    {"PARTITIONED", "パーティション表"},
    {"IOT_TYPE", "索引構成表"},
    {"TEMPORARY", "テンポラリ"},
    {"SECONDARY", "2次オブジェクト"},
    {"NESTED", "NESTED TABLE"},
    {"BUFFER_POOL", "バッファプール"},
    {"ROW_MOVEMENT", "パーティション化行の移動"},
    {"GLOBAL_STATS", "全表統計情報"},
    {"USER_STATS", "ユーザー入力統計情報"},
    {"DURATION", "存続期間"},
    {"SKIP_CORRUPT", "破損ブロック無視"},
    {"MONITORING", "モニタリング"},
};

// The "(kb)" of the two extent labels converts nothing: the values stay as the
// dictionary gives them.
const Label kClusterLabels[] = {
    {"OWNER", "オーナー"},
    {"CLUSTER_NAME", "クラスタ名"},
    {"TABLESPACE_NAME", "表領域名"},
    {"PCT_FREE", "ブロック内空領域最小割合"},
    {"PCT_USED", "ブロック内使用領域最小割合"},
    {"KEY_SIZE", "推定サイズ"},
    {"INI_TRANS", "初期トランザクション数"},
    {"MAX_TRANS", "最大トランザクション数"},
    {"INITIAL_EXTENT", "初期エクステント(kb)"},
    {"NEXT_EXTENT", "第2エクステント(kb)"},
    {"MIN_EXTENTS", "最小エクステント数"},
    {"MAX_EXTENTS", "最大エクステント数"},
    {"PCT_INCREASE", "エクステント増加割合"},
    {"FREELISTS", "空きリスト数"},
    {"FREELIST_GROUPS", "空きリストグループ数"},
    {"AVG_BLOCKS_PER_KEY", "キー平均ブロック数"},
    {"CLUSTER_TYPE", "クラスタタイプ"},
    {"FUNCTION", "ハッシュ関数"},
    {"HASHKEYS", "ハッシュキー数"},
    {"DEGREE", "スレッド数"},
    {"INSTANCES", "インスタンス数"},
    {"CACHE", "キャッシュ"},
    {"BUFFER_POOL", "バッファプール"},
    {"SINGLE_TABLE", "シングル表クラスタ"},
};

const Label kTriggerLabels[] = {
    {"OWNER", "オーナー"},
    {"TRIGGER_NAME", "トリガー名"},
    {"TRIGGER_TYPE", "タイミング"},
    {"TRIGGERING_EVENT", "イベント"},
    {"TABLE_OWNER", "対象オブジェクトオーナー"},
    {"BASE_OBJECT_TYPE", "トリガー定義オブジェクト"},
    {"TABLE_NAME", "対象オブジェクト"},
    {"COLUMN_NAME", "NESTED TABLE列名"},
    {"REFERENCING_NAMES", "OLD/NEW参照"},
    {"WHEN_CLAUSE", "条件"},
    {"STATUS", "ステータス"},
    {"DESCRIPTION", "説明"},
    {"ACTION_TYPE", "実行形式"},
    {"TRIGGER_BODY", "トリガー本体"},
};

const Label kViewLabels[] = {
    {"OWNER", "オーナー"},
    {"VIEW_NAME", "ビュー名"},
    {"TEXT_LENGTH", "問い合わせテキスト長"},
    {"TEXT", "問い合わせテキスト"},
    {"TYPE_TEXT_LENGTH", "タイプ区長"},
    {"TYPE_TEXT", "タイプ区"},
    {"OID_TEXT_LENGTH", "WITH OID区長"},
    {"OID_TEXT", "WITH OID区"},
    {"VIEW_TYPE_OWNER", "型オーナー"},
    {"VIEW_TYPE", "型オブジェクト"},
};

const Label kSequenceLabels[] = {
    {"SEQUENCE_OWNER", "オーナー"}, {"SEQUENCE_NAME", "順序名"},    {"MIN_VALUE", "最小値"},
    {"MAX_VALUE", "最大値"},        {"INCREMENT_BY", "増分値"},     {"CYCLE_FLAG", "値のサイクル"},
    {"ORDER_FLAG", "順序の保証"},   {"CACHE_SIZE", "キャッシュ数"}, {"LAST_NUMBER", "最終値"},
};

const Label kSynonymLabels[] = {
    {"OWNER", "オーナー"},
    {"SYNONYM_NAME", "シノニム名"},
    {"TABLE_OWNER", "対象オブジェクトオーナー"},
    {"TABLE_NAME", "対象オブジェクト"},
    {"DB_LINK", "データベースリンク"},
};

const Label kDbLinkLabels[] = {
    {"OWNER", "オーナー"},
    {"DB_LINK", "データベースリンク名"},
    {"USERNAME", "ログインユーザー名"},
    {"HOST", "サービス名"},
    {"CREATED", "作成日時"},
};

// The objects view's table for the seven code and type kinds; OBJECT_NAME is
// labelled by kind (objectNameLabel).
const Label kObjectLabels[] = {
    {"OWNER", "オーナー"},
    {"OBJECT_NAME", ""},
    {"SUBOBJECT_NAME", "サブオブジェクト名"},
    {"OBJECT_ID", "オブジェクトID"},
    {"DATA_OBJECT_ID", "データオブジェクトID"},
    {"OBJECT_TYPE", "オブジェクト型"},
    {"CREATED", "作成日"},
    {"LAST_DDL_TIME", "最終更新日"},
    {"TIMESTAMP", "タイムスタンプ"},
    {"STATUS", "ステータス"},
    {"TEMPORARY", "テンポラリ"},
    {"GENERATED", "システムによる生成"},
    {"SECONDARY", "2次オブジェクト"},
};

const Label kObjectNameLabels[] = {
    {"FUNCTION", "ファンクション名"},
    {"PROCEDURE", "プロシージャ名"},
    {"PACKAGE", "パッケージ名"},
    {"PACKAGE BODY", "パッケージ本体名"},
    {"VARRAY", "VARRAY型名"},
    {"NESTED TABLE", "ネストしたテーブル型名"},
    {"OBJECT TYPE", "オブジェクト型名"},
};

// The user sheet: the label of the DBA_ form, and whether the ALL_ form keeps it.
struct UserLabel
{
    const char *field;
    const char *label;
    bool inAllForm;
};
const UserLabel kUserLabels[] = {
    {"USERNAME", "名前", true},
    {"USER_ID", "ユーザーID", true},
    {"PASSWORD", "暗号化されたパスワード", false},
    {"ACCOUNT_STATUS", "アカウントステータス", false},
    {"LOCK_DATE", "ロック日時", false},
    {"EXPIRY_DATE", "満了日", false},
    {"DEFAULT_TABLESPACE", "デフォルト表領域", false},
    {"TEMPORARY_TABLESPACE", "一時表領域", false},
    {"CREATED", "作成日", true},
    {"PROFILE", "プロファイル", false},
    {"INITIAL_RSRC_CONSUMER_GROUP", "初期リソース消費グループ", false},
    {"EXTERNAL_NAME", "ユーザー外部名", false},
};

const Label kProfileLabels[] = {
    {"CPU_PER_SESSION", "CPU/セッション（秒/100）"},
    {"CPU_PER_CALL", "CPU/コール（秒/100）"},
    {"CONNECT_TIME", "接続時間（分）"},
    {"IDLE_TIME", "アイドル時間（分）"},
    {"SESSIONS_PER_USER", "同時セッション数（ユーザー）"},
    {"LOGICAL_READS_PER_SESSION", "読込みブロック/セッション"},
    {"LOGICAL_READS_PER_CALL", "読込みブロック/コール"},
    {"PRIVATE_SGA", "プライベートSGA（KB）"},
    {"COMPOSITE_LIMIT", "複合制限（サービスユニット）"},
    {"PASSWORD_LIFE_TIME", "パスワード有効日数"},
    {"PASSWORD_GRACE_TIME", "パスワード変更猶予日数"},
    {"PASSWORD_REUSE_MAX", "パスワード履歴保存個数"},
    {"PASSWORD_REUSE_TIME", "パスワード履歴保存日数"},
    {"PASSWORD_VERIFY_FUNCTION", "パスワード難易度の機能"},
    {"FAILED_LOGIN_ATTEMPTS", "ログイン再試行回数"},
    {"PASSWORD_LOCK_TIME", "ロック日数"},
};

using LabelMap = QHash<QString, QString>;

template <size_t N>
LabelMap toMap(const Label (&labels)[N])
{
    LabelMap map;
    for (const Label &l : labels)
        map.insert(QString::fromLatin1(l.field), QString::fromUtf8(l.label));
    return map;
}

// The label table of a sheet kind; nullptr for a kind without one.
const LabelMap *labelsOf(const QString &kind)
{
    static const QHash<QString, LabelMap> tables = [] {
        QHash<QString, LabelMap> t;
        t.insert(QStringLiteral("INDEX"), toMap(kIndexLabels));
        t.insert(QStringLiteral("TABLE"), toMap(kTableLabels));
        t.insert(QStringLiteral("CLUSTER"), toMap(kClusterLabels));
        t.insert(QStringLiteral("TRIGGER"), toMap(kTriggerLabels));
        t.insert(QStringLiteral("VIEW"), toMap(kViewLabels));
        t.insert(QStringLiteral("SEQUENCE"), toMap(kSequenceLabels));
        t.insert(QStringLiteral("SYNONYM"), toMap(kSynonymLabels));
        t.insert(QStringLiteral("DB LINK"), toMap(kDbLinkLabels));
        for (const Label &name : kObjectNameLabels) {
            LabelMap objects = toMap(kObjectLabels);
            objects.insert(QStringLiteral("OBJECT_NAME"), QString::fromUtf8(name.label));
            t.insert(QString::fromLatin1(name.field), objects);
        }
        return t;
    }();
    const auto it = tables.constFind(kind);
    return it == tables.constEnd() ? nullptr : &it.value();
}

QString tabJoined(std::initializer_list<const char *> parts, bool trailingTab = false)
{
    QStringList list;
    for (const char *p : parts)
        list << QString::fromUtf8(p);
    return list.join(u'\t') + (trailingTab ? QStringLiteral("\t") : QString());
}

} // namespace

// ---- list views ----

const KindList *kindList(const QString &kind)
{
    static const QList<KindList> lists = [] {
        auto s = [](const char *t) { return QString::fromUtf8(t); };
        return QList<KindList>{
            {s("TABLE"), s(" テーブル一覧 "), {s("テーブル名"), s("表領域")}},
            {s("INDEX"),
             s(" インデックス一覧 "),
             {s("インデックス名"), s("テーブルスキーマ"), s("テーブル名")}},
            {s("SEQUENCE"), s(" 順序一覧 "), {s("順序名"), s("最終値")}},
            {s("VIEW"), s(" ビュー一覧 "), {s("ビュー名")}},
            {s("SYNONYM"),
             s(" シノニム一覧 "),
             {s("シノニム名"), s("オブジェクトスキーマ"), s("オブジェクト名"), s("リンク")}},
            {s("FUNCTION"), s(" ファンクション一覧 "), {s("ファンクション名")}},
            {s("PROCEDURE"), s(" プロシージャ一覧 "), {s("プロシージャ名")}},
            {s("TRIGGER"),
             s(" トリガー一覧 "),
             {s("トリガー名"), s("オブジェクトスキーマ"), s("オブジェクト名")}},
            {s("PACKAGE"), s(" パッケージ一覧 "), {s("パッケージ名")}},
            {s("PACKAGE BODY"), s(" パッケージ本体一覧 "), {s("パッケージ本体名")}},
            {s("VARRAY"), s(" VARRAY型一覧 "), {s("VARRAY型名")}},
            {s("NESTED TABLE"), s(" ネストしたテーブル型一覧 "), {s("ネストしたテーブル型名")}},
            {s("OBJECT TYPE"), s(" オブジェクト型一覧 "), {s("オブジェクト型名")}},
            {s("CLUSTER"), s(" クラスタ一覧 "), {s("クラスタ名")}},
            {s("DB LINK"),
             s(" データベースリンク一覧 "),
             {s("データベースリンク名"), s("ユーザー名"), s("サービス名")}},
        };
    }();
    for (const KindList &list : lists)
        if (list.kind == kind)
            return &list;
    return nullptr;
}

QString listCountText(qsizetype rows)
{
    return QLocale(QLocale::English).toString(qlonglong(rows)) + QStringLiteral(" オブジェクト");
}

// ---- copy ----

CopyShape copyShape(const ViewPlace &place)
{
    const QString objectHeader = tabJoined({"オブジェクト名", "オブジェクト型"});
    if (place.level == 0)
        return {objectHeader, 2};
    if (place.security) {
        if (place.level != 1)
            return {QString(), 2};
        if (place.kind == QLatin1String("SCHEMA"))
            return {QStringLiteral("ユーザー名"), 1};
        if (place.kind == QLatin1String("ROLE"))
            return {QStringLiteral("ロール名"), 1};
        if (place.kind == QLatin1String("PROFILE"))
            return {QStringLiteral("プロファイル名"), 1};
        return {QString(), 1};
    }
    if (place.level == 3)
        return place.kind == QLatin1String("INDEX") ? CopyShape{QStringLiteral("インデックス名"), 1}
                                                    : CopyShape{QStringLiteral("フィールド名"), 1};
    if (place.level != 1)
        return {QString(), 2};
    if (place.kind == QLatin1String("TABLE"))
        return {tabJoined({"テーブル名", "表領域"}), 2};
    if (place.kind == QLatin1String("INDEX"))
        return {tabJoined({"インデックス名", "テーブルスキーマ", "テーブル名"}), 3};
    if (place.kind == QLatin1String("SYNONYM"))
        return {tabJoined({"シノニム名", "オブジェクトスキーマ", "オブジェクト名", "リンク"}), 4};
    if (place.kind == QLatin1String("TRIGGER"))
        return {tabJoined({"トリガー名", "オブジェクトスキーマ", "オブジェクト名"}), 3};
    if (place.kind == QLatin1String("DB LINK"))
        return {tabJoined({"データベースリンク名", "ユーザー名", "サービス名"}, true), 3};
    // The sequence list shows the last value too, but its copy carries the names only.
    if (const KindList *list = kindList(place.kind))
        return {list->columns.first(), 1};
    return {QString(), 1};
}

QString copyText(const CopyShape &shape, const QList<QStringList> &rows)
{
    QString text;
    const QString eol = QStringLiteral("\r\n");
    if (!shape.header.isEmpty())
        text += shape.header + eol;
    for (const QStringList &row : rows) {
        QStringList cells;
        for (int c = 0; c < shape.columns; ++c)
            cells << row.value(c);
        text += cells.join(u'\t') + eol;
    }
    return text;
}

// ---- hints ----

QString hintText(const ViewPlace &place, const QStringList &captions, const QStringList &cells,
                 int lastVisible)
{
    int columns = 0;
    if (place.level == 0) {
        columns = 2;
    } else if (place.level == 1) {
        if (place.security || place.kind.isEmpty())
            columns = 1;
        else if (place.kind == QLatin1String("TABLE"))
            columns = 2;
        else if (place.kind == QLatin1String("INDEX") || place.kind == QLatin1String("TRIGGER") ||
                 place.kind == QLatin1String("DB LINK"))
            columns = 3;
        else if (place.kind == QLatin1String("SYNONYM"))
            columns = 4;
        else
            columns = 1;
    } else if (place.level == 2) {
        // A sheet's value may be too long for its cell: its label and the value.
        const QString last = cells.value(lastVisible);
        if (lastVisible < 0 || last.isEmpty())
            return QString();
        return cells.value(0) + QStringLiteral("：") + last;
    } else {
        return QString();
    }
    QStringList items;
    for (int c = 0; c < columns; ++c)
        items << captions.value(c) + QStringLiteral("：") + cells.value(c);
    return items.join(u'\n');
}

// ---- sheets ----

QString objectSheetLabel(const QString &kind, const QString &field)
{
    if (const LabelMap *labels = labelsOf(kind))
        return labels->value(field, field);
    return field;
}

int objectSheetLabelCount(const QString &kind)
{
    const LabelMap *labels = labelsOf(kind);
    return labels ? int(labels->size()) : 0;
}

QString trimmedValue(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

QString userSheetLabel(const QString &field, bool dbaForm)
{
    for (const UserLabel &l : kUserLabels)
        if (field == QLatin1String(l.field))
            return dbaForm || l.inAllForm ? QString::fromUtf8(l.label) : field;
    return field;
}

QString userSheetValue(const QString &field, const QString &text)
{
    const QString value = text.trimmed();
    return field == QLatin1String("PASSWORD") ? shownPasswordVerifier(value) : value;
}

QString rolePasswordText(const QString &passwordRequired)
{
    if (passwordRequired == QLatin1String("NO"))
        return QStringLiteral("認証なし");
    if (passwordRequired == QLatin1String("YES"))
        return QStringLiteral("パスワード");
    if (passwordRequired == QLatin1String("EXTERNAL"))
        return QStringLiteral("オペレーティング・システムで認証されたパスワード");
    if (passwordRequired == QLatin1String("GLOBAL"))
        return QStringLiteral("グローバルに識別");
    return QString();
}

QString profileLabel(const QString &resource)
{
    for (const Label &l : kProfileLabels)
        if (resource == QLatin1String(l.field))
            return QString::fromUtf8(l.label);
    return QString();
}

QString profileLimitText(const QString &resource, const QString &limit, bool limitIsNull)
{
    if (limitIsNull)
        return resource == QLatin1String("CPU_PER_SESSION") ? QStringLiteral("0") : QStringLiteral("DEFAULT");
    if (resource == QLatin1String("PRIVATE_SGA") && limit != QLatin1String("DEFAULT") &&
        limit != QLatin1String("UNLIMITED")) {
        // Bytes shown in units of 1000, truncated toward zero.
        bool ok = false;
        const qlonglong bytes = limit.trimmed().toLongLong(&ok);
        if (ok)
            return QString::number(bytes / 1000);
        const double value = limit.trimmed().toDouble(&ok);
        if (ok && std::isfinite(value))
            return QString::number(qlonglong(std::trunc(value / 1000)));
    }
    return limit;
}

QStringList columnSheetRow(const QString &dataType, const QString &dataLength, const QString &precision,
                           const QString &scale, const QString &nullable, const QString &dataDefault)
{
    const bool numeric = dataType == QLatin1String("NUMBER") || dataType == QLatin1String("FLOAT");
    return {dataType, numeric ? precision : dataLength, numeric ? scale : QString(),
            nullable == QLatin1String("N") ? QStringLiteral("NOT NULL") : QString(), dataDefault};
}

// ---- the column sort ----

QList<int> PropertySortDirections;
int PropertySortColumn = 0;
bool PropertySortNumeric = false;

void initPropertySortDirections()
{
    PropertySortDirections.resize(5, 0);
}

qint64 currencyValue(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::fabs(value) > 9.0e14)
        return 0;
    return qint64(std::llround(value * 10000.0));
}

namespace {

int direction()
{
    return PropertySortColumn >= 0 && PropertySortColumn < PropertySortDirections.size()
               ? PropertySortDirections[PropertySortColumn]
               : 0;
}

// Orders by the direction of the sorted column: 0 ascending, else descending.
template <typename T>
int ordered(const T &a, const T &b)
{
    const int c = a < b ? -1 : (b < a ? 1 : 0);
    return direction() == 0 ? c : -c;
}

} // namespace

int ComparePropertyRows(const QStringList &a, const QStringList &b)
{
    const QString &x = a.value(PropertySortColumn);
    const QString &y = b.value(PropertySortColumn);
    if (PropertySortNumeric)
        return ordered(currencyValue(x), currencyValue(y));
    return ordered(Cp932::sortKey(x), Cp932::sortKey(y));
}

void sortPropertyRows(QList<QStringList> &rows)
{
    std::vector<qsizetype> order(size_t(rows.size()));
    std::iota(order.begin(), order.end(), 0);
    const bool descending = direction() != 0;
    if (PropertySortNumeric) {
        std::vector<qint64> keys;
        keys.reserve(order.size());
        for (const QStringList &row : std::as_const(rows))
            keys.push_back(currencyValue(row.value(PropertySortColumn)));
        std::stable_sort(order.begin(), order.end(), [&](qsizetype i, qsizetype j) {
            return descending ? keys[size_t(j)] < keys[size_t(i)] : keys[size_t(i)] < keys[size_t(j)];
        });
    } else {
        std::vector<std::u32string> keys;
        keys.reserve(order.size());
        for (const QStringList &row : std::as_const(rows))
            keys.push_back(Cp932::sortKey(row.value(PropertySortColumn)));
        std::stable_sort(order.begin(), order.end(), [&](qsizetype i, qsizetype j) {
            return descending ? keys[size_t(j)] < keys[size_t(i)] : keys[size_t(i)] < keys[size_t(j)];
        });
    }
    QList<QStringList> sorted;
    sorted.reserve(rows.size());
    for (const qsizetype i : order)
        sorted.append(std::move(rows[i]));
    rows = std::move(sorted);
}

void sortNameRows(QList<QStringList> &rows)
{
    // The keys objtree::CompareNameRows compares, made once per row. A name of plain
    // ASCII is its own CP932 bytes, and the kind captions repeat from row to row, so
    // only the other names go through the encoder, and each caption once.
    const auto nameKey = [](const QString &text) {
        std::u32string key;
        key.reserve(size_t(text.size()));
        for (const QChar c : text) {
            if (c.unicode() >= 0x80)
                return Cp932::sortKey(text);
            key.push_back(c.unicode());
        }
        return key;
    };
    QHash<QString, std::u32string> captionKeys;
    std::vector<std::pair<std::u32string, std::u32string>> keys;
    keys.reserve(size_t(rows.size()));
    for (const QStringList &row : std::as_const(rows)) {
        const QString caption = row.value(1);
        auto known = captionKeys.constFind(caption);
        if (known == captionKeys.cend())
            known = captionKeys.insert(caption, Cp932::sortKey(caption));
        keys.emplace_back(nameKey(row.value(0)), *known);
    }
    std::vector<qsizetype> order(size_t(rows.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype i, qsizetype j) { return keys[size_t(i)] < keys[size_t(j)]; });
    QList<QStringList> sorted;
    sorted.reserve(rows.size());
    for (const qsizetype i : order)
        sorted.append(std::move(rows[i]));
    rows = std::move(sorted);
}

} // namespace propview
