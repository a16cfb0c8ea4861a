/*
 * Turns values read from Oracle's V$ views into the Japanese names and text forms of the database
 * information window, and joins its three pages into the text for the clipboard. The functions
 * depend on their arguments alone; their look-up tables are constant and built on first use. Most
 * of them format a single cell while TfmDbInfo fills its lists, and copyText later lays out the
 * rows that pageText has collected in Pages.
 */
#include "tools/DbInfoText.h"

#include <QHash>
#include <QLocale>

#include <array>
#include <utility>

namespace DbInfoText {

QString bannerName(const QString &banner)
{
    // The order decides when a banner holds several of the words: one with both "Oracle" and
    // "PL/SQL" matches the first entry and is named バージョン情報. An entry moved up can therefore
    // rename other lines.
    static const std::array<std::pair<const char *, const char16_t *>, 5> kNames = {{
        {"ORACLE", u"バージョン情報"},
        {"PL/SQL", u"PL/SQLバージョン"},
        {"CORE", u"COREバージョン"},
        {"TNS", u"TNSバージョン"},
        {"NLSRTL", u"NLSRTLバージョン"},
    }};
    // The words in the table are upper case and contains() compares letter for letter, so "Oracle"
    // would not be found without this.
    const QString upper = banner.toUpper();
    for (const auto &[word, name] : kNames) {
        if (upper.contains(QLatin1String(word)))
            return QString::fromUtf16(name);
    }
    return QString();
}

QString bannerValue(const QString &banner)
{
    QString value = banner;
    // copyText separates its columns with tabs, so a tab left in the banner would split the value
    // into an extra column when pasted.
    value.replace(u'\t', u' ');
    return value;
}

QString sessionColumnLabel(const QString &column)
{
    // The keys are matched letter for letter, so they have to be in upper case, as Oracle reports
    // these column names. readSessions selects all columns, so the server decides which names
    // arrive here.
    static const QHash<QString, QString> kLabels = {
        {QStringLiteral("SADDR"), QStringLiteral("セッションアドレス")},
        {QStringLiteral("SID"), QStringLiteral("セッションID")},
        {QStringLiteral("SERIAL#"), QStringLiteral("シリアル番号")},
        {QStringLiteral("AUDSID"), QStringLiteral("監視セッションID")},
        {QStringLiteral("PADDR"), QStringLiteral("プロセスアドレス")},
        {QStringLiteral("USER#"), QStringLiteral("ユーザー識別子")},
        {QStringLiteral("USERNAME"), QStringLiteral("ユーザー名")},
        {QStringLiteral("COMMAND"), QStringLiteral("コマンド")},
        {QStringLiteral("OWNERID"), QStringLiteral("オーナー識別子")},
        {QStringLiteral("TADDR"), QStringLiteral("トランザクション・ステート・オブジェクトアドレス")},
        {QStringLiteral("LOCKWAIT"), QStringLiteral("ロックアドレス")},
        {QStringLiteral("STATUS"), QStringLiteral("ステータス")},
        {QStringLiteral("SERVER"), QStringLiteral("サーバータイプ")},
        {QStringLiteral("SCHEMA#"), QStringLiteral("スキーマ識別子")},
        {QStringLiteral("SCHEMANAME"), QStringLiteral("スキーマ名")},
        {QStringLiteral("OSUSER"), QStringLiteral("クライアントユーザー名")},
        {QStringLiteral("PROCESS"), QStringLiteral("クライアントプロセスID")},
        {QStringLiteral("MACHINE"), QStringLiteral("クライアントマシン名")},
        {QStringLiteral("TERMINAL"), QStringLiteral("クライアント端末名")},
        {QStringLiteral("PROGRAM"), QStringLiteral("クライアントプログラム名")},
        {QStringLiteral("TYPE"), QStringLiteral("セッションタイプ")},
        {QStringLiteral("SQL_ADDRESS"), QStringLiteral("実行中SQL文アドレス")},
        {QStringLiteral("SQL_HASH_VALUE"), QStringLiteral("実行中SQL文ハッシュ値")},
        {QStringLiteral("PREV_SQL_ADDR"), QStringLiteral("前回実行SQL文アドレス")},
        {QStringLiteral("PREV_HASH_VALUE"), QStringLiteral("前回実行SQL文ハッシュ値")},
        {QStringLiteral("MODULE"), QStringLiteral("モジュール名")},
        {QStringLiteral("MODULE_HASH"), QStringLiteral("モジュールハッシュ値")},
        {QStringLiteral("ACTION"), QStringLiteral("アクション")},
        {QStringLiteral("ACTION_HASH"), QStringLiteral("アクションのハッシュ値")},
        {QStringLiteral("CLIENT_INFO"), QStringLiteral("クライアント情報")},
        {QStringLiteral("FIXED_TABLE_SEQUENCE"), QStringLiteral("固定表シーケンス")},
        {QStringLiteral("ROW_WAIT_OBJ#"), QStringLiteral("オブジェクトID")},
        {QStringLiteral("ROW_WAIT_FILE#"), QStringLiteral("データファイル識別子")},
        {QStringLiteral("ROW_WAIT_BLOCK#"), QStringLiteral("ブロック識別子")},
        {QStringLiteral("ROW_WAIT_ROW#"), QStringLiteral("ロックROWID")},
        {QStringLiteral("LOGON_TIME"), QStringLiteral("ログオン日時")},
        {QStringLiteral("LAST_CALL_ET"), QStringLiteral("最新のコール")},
        {QStringLiteral("PDML_ENABLED"), QStringLiteral("パラレルDML")},
        {QStringLiteral("FAILOVER_TYPE"), QStringLiteral("フェイルオーバータイプ")},
        {QStringLiteral("FAILOVER_METHOD"), QStringLiteral("フェイルオーバーメソッド")},
        {QStringLiteral("FAILED_OVER"), QStringLiteral("フェイルオーバー")},
        {QStringLiteral("RESOURCE_CONSUMER_GROUP"), QStringLiteral("リソース消費グループ名")},
        {QStringLiteral("PDML_STATUS"), QStringLiteral("パラレルDMLステータス")},
        {QStringLiteral("PDDL_STATUS"), QStringLiteral("パラレルDDLステータス")},
        {QStringLiteral("PQ_STATUS"), QStringLiteral("パラレルクエリーステータス")},
    };
    // SID gives セッションID; a name without an entry, such as SQL_ID, comes back as SQL_ID.
    return kLabels.value(column, column);
}

QString rawText(const QByteArray &bytes)
{
    // toHex writes lower-case digits, hence toUpper: the bytes 0x0A 0xFF give 0AFF, and no bytes
    // give an empty text.
    return QString::fromLatin1(bytes.toHex()).toUpper();
}

// 1234 gives "1,234 接続", and 0 gives "0 接続".
QString connectionCount(int count)
{
    // "#,##0" groups by thousands with a comma whatever the user's locale.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(count) + QStringLiteral(" 接続");
}

bool isTicked(const QString &value)
{
    // The value is not trimmed: "TRUE" and "true" are ticked, while "FALSE", an empty text or
    // "TRUE" with a blank after it is not.
    return value.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
}

QString copyText(const Pages &pages)
{
    // The titles and the parameters' header line go in even when a page has no rows, so the text
    // keeps its three parts.
    QStringList lines;
    lines << QStringLiteral("データベース情報");
    for (const auto &[name, value] : pages.versions)
        lines << name + u'\t' + value;
    // These headings follow the order of the cells in each row of Pages::parameters; the two have
    // to change together.
    lines << QString() << QStringLiteral("初期化パラメータ")
          << QStringLiteral("パラメータ名\t値\tデフォルト\t動的\t備考");
    for (const QStringList &row : pages.parameters)
        lines << row.join(u'\t');
    lines << QString() << QStringLiteral("セッション情報");
    // The empty line goes before each session but the first, so none is left over after the last
    // one.
    for (qsizetype i = 0; i < pages.sessions.size(); ++i) {
        if (i > 0)
            lines << QString();
        for (const auto &[label, value] : pages.sessions.at(i))
            lines << label + u'\t' + value;
    }
    QString text;
    for (const QString &line : std::as_const(lines))
        text += line + QStringLiteral("\r\n");
    return text;
}

} // namespace DbInfoText
