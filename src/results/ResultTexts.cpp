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

} // namespace ResultTexts
