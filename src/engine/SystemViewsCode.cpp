#include "engine/SystemViews.h"

namespace engine {

std::span<const ViewDefinition> codeViewDefinitions()
{
    return {};
}

} // namespace engine
