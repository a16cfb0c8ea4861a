#pragma once

// The query builder's own texts in one place: messages, captions and hints that the
// window and its dialogs show.

#include <QString>

namespace qb {

// A FROM alias that another FROM row already has.
inline const QString kDuplicateAliasMessage = QStringLiteral("FROM句の別名が重複しています。");

// The options dialog: closing after a click on a box.
inline const QString kOptionsChangedQuestion = QStringLiteral("オプションが変更されています。保存しますか？");
// The options dialog: the settings file did not take the options (its path and the
// reason follow, one line each).
inline const QString kSettingsNotSavedMessage = QStringLiteral("設定を保存できませんでした。\n");

} // namespace qb
