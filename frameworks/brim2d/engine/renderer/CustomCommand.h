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
    // A callback that may switch depth testing on and off again by itself
    // (a script's own GL): the renderer then clears depth in the next frame.
    bool mayTestDepth = false;
};

}  // namespace brim
