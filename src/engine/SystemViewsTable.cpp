#include "engine/SystemViews.h"

namespace engine {

std::span<const ViewDefinition> tableViewDefinitions()
{
    return {};
}

} // namespace engine
