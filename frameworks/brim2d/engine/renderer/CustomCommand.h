#pragma once

#include "renderer/RenderCommand.h"

#include <functional>

namespace brim {

// A callback that draws by itself when the renderer reaches it.
class CustomCommand : public RenderCommand {
public:
    CustomCommand() { _type = Type::CUSTOM_COMMAND; }

    void init(float globalOrder) { _globalOrder = globalOrder; }
    void execute();

    // Assigned by the owner, usually every frame.
    std::function<void()> func;
};

}  // namespace brim
