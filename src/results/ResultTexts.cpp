#include "results/ResultTexts.h"

namespace ResultTexts {

// ---- Result output (export to a workbook or a text file) ----

QString saveResultTitle()
{
    return QStringLiteral("実行結果を出力");
}

QString saveResultFilter()
{
    return QStringLiteral(
        "Excel ブック （*.xlsx）|*.xlsx|テキスト （タブ区切り）|*.txt|CSV （カンマ区切り）|*.csv");
}

QString exportFailed()
{
    return QStringLiteral("実行結果の出力に失敗しました。");
}

QString xlsRefused()
{
    return QStringLiteral(
        "Excel 97-2003 ブック （*.xls）形式では保存できません。拡張子 .xlsx を指定してください。");
}

QString lockedFileHint()
{
    return QStringLiteral("指定されたファイルが編集中でないか確認してください。");
}

QString exportingWait()
{
    return QStringLiteral("実行結果を出力しています．．．．．");
}

QString savingWait()
{
    return QStringLiteral("実行結果を保存しています．．．．．");
}

QString exportDone()
{
    return QStringLiteral("実行結果を出力しました。");
}

QString cannotEncode(const QString &encodingError, qint64 record, const QString &field)
{
    return QStringLiteral("%1\n（%2 件目のレコード、フィールド「%3」）")
        .arg(encodingError, QString::number(record), field);
}

// ---- Tables and views made from a result; return to the display conditions ----

QString privilegesMissing()
{
    return QStringLiteral("権限が不足しています。");
}

QString createCaption(bool view)
{
    return view ? QStringLiteral("ビューを作成") : QStringLiteral("テーブルを作成");
}

QString createQuestion(bool view)
{
    return view ? QStringLiteral("現在の選択条件でビューを作成しますか？")
                : QStringLiteral("現在の選択条件でテーブルを作成しますか？");
}

QString schemaLabel()
{
    return QStringLiteral("スキーマ ： ");
}

QString nameLabel()
{
    return QStringLiteral("名前 ： ");
}

QString yesButton()
{
    return QStringLiteral("はい(&Y)");
}

QString noButton()
{
    return QStringLiteral("いいえ(&N)");
}

QString nameEmpty()
{
    return QStringLiteral("名前が入力されていません。");
}

QString nameTooLong()
{
    return QStringLiteral("名前は30バイト以内で指定してください。");
}

QString nameInUse(const QString &name)
{
    return QStringLiteral("名前\"") + name + QStringLiteral("\"は既に使用されています。");
}

QString createFailed(bool view)
{
    return view ? QStringLiteral("ビューの作成に失敗しました。")
                : QStringLiteral("テーブルの作成に失敗しました。");
}

QString created(bool view, const QString &schema, const QString &name)
{
    const QString sentence = (view ? QStringLiteral("ビュー名") : QStringLiteral("テーブル名")) + u'"' +
                             name + QStringLiteral("\"で作成されました。");
    return schema.isEmpty() ? sentence : u'"' + schema + QStringLiteral("\"スキーマに\n") + sentence;
}

QString invalidSuffix()
{
    return QStringLiteral(" （無効）");
}

QString invalidRemark()
{
    return QStringLiteral("無効");
}

QString objectMissing(const QString &kind, const QString &owner, const QString &name)
{
    const QString what =
        kind == QLatin1String("VIEW") ? QStringLiteral("ビュー") : QStringLiteral("テーブル");
    return what + u'"' + owner + QStringLiteral("\".\"") + name + u'"' + QStringLiteral("は存在しません。");
}

QString invalidFieldValue(const QString &field)
{
    return QStringLiteral("項目\"") + field + QStringLiteral("\"の値として不正です");
}

} // namespace ResultTexts
