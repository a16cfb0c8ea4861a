#include "engine/SystemViews.h"

namespace engine {

std::span<const ViewDefinition> objectViewDefinitions()
{
    return {};
}

} // namespace engine
