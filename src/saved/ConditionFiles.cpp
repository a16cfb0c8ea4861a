#include "saved/ConditionFiles.h"

namespace ConditionFiles {
} // namespace ConditionFiles
