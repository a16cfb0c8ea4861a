/*
 * Supplies each message, caption and file filter as an inline function returning a QString, so
 * several sources can include the header without clashing definitions. The functions only build
 * text: showing it, asking the question and acting on the answer is up to the caller. Those with
 * parameters insert them as given, so counts must already be grouped and line numbers already
 * counted as the user should see them.
 */
#pragma once

// The messages and captions of the table export, the table import and their launchers,
// kept in one place so that their wording stays consistent.

#include <QString>

namespace TransferTexts {

// ---- shared ----
inline QString tableLabel()
{
    return QStringLiteral("テーブル ：");
}
inline QString addRow()
{
    return QStringLiteral("行を追加");
}
inline QString deleteRow()
{
    return QStringLiteral("行を削除");
}
inline QString moveUp()
{
    return QStringLiteral("上へ移動します");
}
inline QString moveDown()
{
    return QStringLiteral("下へ移動します");
}

// ---- export ----
inline QString exportCaption()
{
    return QStringLiteral("エクスポート");
}
inline QString noExportFile()
{
    return QStringLiteral("ファイルの保存先が指定されていません。");
}
inline QString exportFailed()
{
    return QStringLiteral("エクスポートが失敗しました。");
}
// The promise that such values go out as NULL is kept by Transfer::emptyItems, so the wording and
// that rule must change together.
inline QString exportUnsupportedQuestion()
{
    return QStringLiteral("サポートされていないデータ型が含まれています。エクスポートを実行しますか？\n\n"
                          "注）サポートされないデータ型はNull値で出力されます。");
}
inline QString noExportFields()
{
    return QStringLiteral("エクスポート対象のフィールドが指定されていません。");
}
inline QString exportingWait()
{
    return QStringLiteral("エクスポートを実行しています．．．．．");
}
inline QString exportDone()
{
    return QStringLiteral("エクスポートが完了しました。");
}
// The encoding failure (which names the character) with the record and field it is in.
inline QString cannotEncode(const QString &encodingError, qint64 record, const QString &field)
{
    // The three values are filled in by one arg() call, so a "%2" inside the error text or a field
    // name is left alone. Chained calls would replace it.
    return QStringLiteral("%1\n（%2 件目のレコード、フィールド「%3」）")
        .arg(encodingError, QString::number(record), field);
}
inline QString noRecords()
{
    return QStringLiteral("レコードが存在しません。");
}

// ---- import ----
inline QString importCaption()
{
    return QStringLiteral("インポート");
}
inline QString openTitle()
{
    return QStringLiteral("インポートするファイルを指定");
}
inline QString textFilter()
{
    // Description and pattern alternate, separated by "|". QFileDialog expects another form, with
    // ";;" between filters, so the text needs converting before it goes there.
    return QStringLiteral("すべてのファイル （*.*）|*.*");
}
inline QString excelFilter()
{
    // Three description and pattern pairs, in the order .xlsx, .xls, all files; code that goes by
    // a filter's position depends on this order.
    return QStringLiteral(
        "Excel ブック （*.xlsx）|*.xlsx|Excel 97-2003 ブック （*.xls）|*.xls|すべてのファイル （*.*）|*.*");
}
inline QString noDelimiter()
{
    return QStringLiteral("ユーザー区切り文字が指定されていません。");
}
inline QString fileNotFound()
{
    return QStringLiteral("指定されたファイルは見つかりませんでした。");
}
inline QString notExcel()
{
    return QStringLiteral("指定したファイルはExcelファイルではありません。");
}
inline QString cannotOpen(const QString &error)
{
    // The error comes first and the fixed text begins with its own line break, so error should not
    // end in one.
    return error +
           QStringLiteral(
               "\nファイルが開けませんでした。\n指定されたファイルが編集中でないか確認してください。");
}
inline QString badFormat()
{
    return QStringLiteral("インポートファイルのフォーマットが正しくありません。");
}
inline QString openFailed()
{
    return QStringLiteral("インポートファイルのオープンに失敗しました。");
}
inline QString notCp932(int line)
{
    return QStringLiteral("%1 行目に CP932 (Shift-JIS) として読めないバイト列があります。").arg(line);
}
inline QString note1()
{
    return QStringLiteral("注1）Excelファイルからコピーしたセルを貼り付けることが可能です。");
}
inline QString note2()
{
    return QStringLiteral("注2）インポートに失敗したレコードは赤文字で表示されます。（エラー行にカーソルを当"
                          "てるとエラー内容が表示されます。）");
}
inline QString openingWait()
{
    return QStringLiteral("インポートファイルを開いています．．．．．");
}
inline QString importingWait()
{
    return QStringLiteral("インポートを実行しています．．．．．");
}
inline QString checkingWait()
{
    return QStringLiteral("ファイルのフォーマットをチェックしています．．．．．");
}
inline QString noImportRows()
{
    return QStringLiteral("インポートするレコードがありません。");
}
// Matches Transfer::hasUnsupported, which detects the case, and Transfer::bindValue, which gives
// NULL for such columns.
inline QString importUnsupportedQuestion()
{
    return QStringLiteral(
        "インポート先のテーブルにサポートされていないデータ型が含まれています。インポートを実行しますか？\n\n"
        "注）サポートされないデータ型はNull値でインポートされます。");
}
inline QString importQuestion()
{
    return QStringLiteral("インポートを実行しますか？");
}
inline QString processedCount(const QString &grouped)
{
    // Expects the bare number from Transfer::groupedCount: 1234 gives "処理件数 ： 1,234 レコード".
    // Transfer::recordsText already adds the unit, which would then appear twice.
    return QStringLiteral("処理件数 ： ") + grouped + QStringLiteral(" レコード");
}
inline QString errorCount(const QString &grouped)
{
    return QStringLiteral("エラー件数 ： ") + grouped + QStringLiteral(" レコード");
}
inline QString importCancelled()
{
    return QStringLiteral("インポートがキャンセルされました。");
}
inline QString importDone()
{
    // The rows are inserted but not yet permanent at this point, so the text has to send the user
    // to the commit button.
    return QStringLiteral(
        "インポートが完了しました。\nインポートを確定するにはコミットボタンをクリックしてください。");
}
inline QString importFailed()
{
    return QStringLiteral("インポートに失敗しました。");
}
inline QString committed()
{
    return QStringLiteral("コミットされました。");
}
inline QString commitFailed()
{
    return QStringLiteral("コミットに失敗しました。");
}
inline QString rolledBack()
{
    return QStringLiteral("ロールバックされました。");
}
inline QString commitQuestion()
{
    return QStringLiteral("インポートが確定されていません。\nコミットしますか？");
}
// テーブル"OWNER"."NAME"は存在しません。
inline QString tableMissing(const QString &owner, const QString &name)
{
    // Joined by plain concatenation, so a percent sign in a name has no special meaning.
    return QStringLiteral("テーブル\"") + owner + QStringLiteral("\".\"") + name +
           QStringLiteral("\"は存在しません。");
}

} // namespace TransferTexts
