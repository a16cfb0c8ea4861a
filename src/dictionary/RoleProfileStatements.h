#pragma once

// The dictionary statements of the role and profile designers (DBA_ views only, one
// form each). Names are joined in as quoted literals, the blank after each piece kept.

#include <QString>

namespace dict {

// ROLE of every role in name order, without the role being edited when one is given.
QString roleListWithout(const QString &editedRole);
// PASSWORD_REQUIRED of the role.
QString rolePasswordRequired(const QString &role);
// RESOURCE_NAME and LIMIT of the profile's limits.
QString profileLimits(const QString &profile);
// PROFILE of the profile of that name (the existence check).
QString profileNamed(const QString &profile);

} // namespace dict
