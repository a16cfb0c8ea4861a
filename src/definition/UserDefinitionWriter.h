#pragma once

// The user definition workbook: one sheet named after the user with its attributes
// from DBA_USERS and its grants as the user designer loads them, saved in one piece.

#include "definition/TableDefinitionWriter.h"
#include "designers/security/UserLoading.h"
#include "xlsx/Workbook.h"

#include <QDateTime>
#include <QString>
#include <QVariantList>

class OraQuery;

namespace definition {

// DBA_USERS' row for the user, by the document's twelve rows (PASSWORD as read).
struct UserAttributes
{
    QVariantList values;
};

// The user's sheet from its attributes and grants.
void writeUserSheet(xlsx::Sheet &sheet, const UserAttributes &attributes, const security::UserGrants &grants,
                    const QDateTime &written);

// Reads the user's attributes and grants on query and saves the workbook to path.
// loaded is set once the grants were loaded. A user without a DBA_USERS row, or any
// error, is a failure and leaves path as it was.
DocumentResult writeUserDocument(OraQuery *query, const QString &user, const QString &path,
                                 const QDateTime &written, bool *loaded);

} // namespace definition
