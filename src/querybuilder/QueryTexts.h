#pragma once

// The query builder's own texts in one place: messages, captions and hints that the
// window and its dialogs show.

#include <QString>

namespace qb {

// A FROM alias that another FROM row already has.
inline const QString kDuplicateAliasMessage = QStringLiteral("FROM句の別名が重複しています。");

} // namespace qb
