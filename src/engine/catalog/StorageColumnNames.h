#pragma once

// An Oracle column of a table or view is kept as the SQLite column of the same name, and SQLite
// tells column names apart without regard to the case of ASCII letters: ENAME and "ename", two
// columns to Oracle, would be one column in storage (or, in a view, the first would answer for
// both). A table or view that would hold two such names is refused with ORA-00957.

#include "engine/OraError.h"
#include "engine/Types.h"
#include "engine/translate/RowidName.h"

#include <QList>

namespace engine {

// The refusal: thrown apart from ORA-00957 for a name written twice, so that CREATE FORCE VIEW
// refuses it too instead of leaving a view with errors that no later compile can mend.
class CaseOnlyDuplicateColumn : public OraException
{
public:
    using OraException::OraException;
};

// True when the names differ and SQLite would still take them for one column.
bool differOnlyInCase(const QString &a, const QString &b);

// The first name that differs only in case from an earlier one, or -1.
int caseOnlyDuplicateColumn(const QStringList &names);
int caseOnlyDuplicateColumn(const QList<ColumnInfo> &columns);

[[noreturn]] void throwCaseOnlyDuplicateColumn(Language language, int offset = -1);

// ORA-03001 where the names would leave the table no name for its rows' ids.
void requireStorageRowidName(const QStringList &names, Language language, int offset = -1);

} // namespace engine
