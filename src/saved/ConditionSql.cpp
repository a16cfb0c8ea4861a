#include "saved/ConditionSql.h"

namespace ConditionSql {
} // namespace ConditionSql
