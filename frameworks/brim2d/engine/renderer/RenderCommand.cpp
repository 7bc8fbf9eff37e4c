#include "renderer/RenderCommand.h"

#include <cstdio>

namespace brim {

void RenderCommand::printID() const
{
    std::printf("Command Depth: %f\n", static_cast<double>(_globalOrder));
}

}  // namespace brim
