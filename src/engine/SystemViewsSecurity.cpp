#include "engine/SystemViews.h"

namespace engine {

std::span<const ViewDefinition> securityViewDefinitions()
{
    return {};
}

} // namespace engine
