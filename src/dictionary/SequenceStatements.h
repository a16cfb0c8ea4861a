#pragma once

// The dictionary statements of the sequence designer and its current-value dialog, in
// the manner of DictStatements.h: each with its ALL_ form, names joined as quoted
// literals, the blank after each piece kept.

#include "dictionary/DictStatements.h"

namespace dict {

// SEQUENCE_OWNER, SEQUENCE_NAME, MIN_VALUE, MAX_VALUE, INCREMENT_BY, CYCLE_FLAG,
// ORDER_FLAG, CACHE_SIZE and LAST_NUMBER of the sequence.
DictStatement sequenceDefinition(const QString &owner, const QString &name);
// SEQUENCE_NAME when the owner has a sequence of that name (the designer's name check).
DictStatement sequenceNameInUse(const QString &owner, const QString &name);
// SEQUENCE_OWNER and SEQUENCE_NAME when the sequence exists (before the current-value dialog).
DictStatement sequenceStillExists(const QString &owner, const QString &name);
// MIN_VALUE, MAX_VALUE, INCREMENT_BY and LAST_NUMBER of the sequence.
DictStatement sequenceValues(const QString &owner, const QString &name);
// INCREMENT_BY alone, and LAST_NUMBER alone.
DictStatement sequenceIncrement(const QString &owner, const QString &name);
DictStatement sequenceLastNumber(const QString &owner, const QString &name);

} // namespace dict
