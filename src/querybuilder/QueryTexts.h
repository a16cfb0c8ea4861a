#pragma once

// The query builder's own texts in one place: messages, captions and hints that the
// window and its dialogs show.

#include <QString>

namespace qb {

// A FROM alias that another FROM row already has.
inline const QString kDuplicateAliasMessage = QStringLiteral("FROM句の別名が重複しています。");

// ---- the query files and their tree ----
inline const QString kSaveQueryQuestion = QStringLiteral("クエリーファイルを保存しますか？");
inline const QString kSaveAsCaption = QStringLiteral("保存");
inline const QString kSaveAsPrompt = QStringLiteral("ファイル名？");
inline const QString kNewFolderCaption = QStringLiteral("フォルダ作成");
inline const QString kNewFolderPrompt = QStringLiteral("フォルダ名？");
inline const QString kFileExistsMessage =
    QStringLiteral("指定したファイル名は既に存在します。別の名前を指定してください。");
inline const QString kFolderExistsMessage =
    QStringLiteral("指定したフォルダ名は既に存在します。別の名前を指定してください。");
inline const QString kQueryFileRoot = QStringLiteral("クエリーファイル一覧");
// "クエリーファイル" + the title in double quotes + "を削除しますか？"
QString deleteQueryFileQuestion(const QString &title);
// "フォルダ'" + name + "'とフォルダ内のすべてのファイルを削除してもよろしいですか？"
QString deleteFolderQuestion(const QString &name);
// A file of the dragged file's name is in the drop's folder.
QString replaceOnMoveQuestion(const QString &name);

// A typed name that would leave the query folder or name nothing.
inline const QString kRefusedNameMessage = QStringLiteral(
    "この名前は使用できません。\n「/」や「\\」を含む名前、「.」だけの名前、空白だけの名前は指定できません。");
// The file system refused a change; the reason follows on the next line.
inline const QString kSaveFailedMessage = QStringLiteral("クエリーファイルを保存できませんでした。\n");
inline const QString kRenameFailedMessage = QStringLiteral("名前を変更できませんでした。\n");
inline const QString kMoveFailedMessage = QStringLiteral("クエリーファイルを移動できませんでした。\n");
inline const QString kCreateFolderFailedMessage = QStringLiteral("フォルダを作成できませんでした。\n");
inline const QString kDeleteFileFailedMessage = QStringLiteral("クエリーファイルを削除できませんでした。\n");
inline const QString kDeleteFolderFailedMessage = QStringLiteral("フォルダを削除できませんでした。\n");
inline const QString kReadFailedMessage = QStringLiteral("クエリーファイルを読み込めませんでした。\n");

} // namespace qb
