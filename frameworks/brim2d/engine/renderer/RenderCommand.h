#pragma once

#include <cstddef>

namespace brim {

// The record a node fills during the scene visit to say what it wants drawn.
// Commands are owned by their nodes and refilled every frame; the renderer
// only holds them until the end of the frame's render.
class RenderCommand {
public:
    enum class Type : int {
        UNKNOWN_COMMAND = 0,
        QUAD_COMMAND = 1,
        CUSTOM_COMMAND = 2,
        BATCH_COMMAND = 3,
        GROUP_COMMAND = 4,
        MESH_COMMAND = 5,
    };

    virtual ~RenderCommand() = default;

    Type getType() const { return _type; }
    float getGlobalOrder() const { return _globalOrder; }

    void printID() const;

protected:
    RenderCommand() = default;
    RenderCommand(const RenderCommand&) = default;
    RenderCommand& operator=(const RenderCommand&) = default;

    Type _type = Type::UNKNOWN_COMMAND;
    float _globalOrder = 0.0f;
};

// Writes the bits of the bytes, last byte first and bit 7 first, then a newline.
void printBits(std::size_t byteCount, const void* bytes);

}  // namespace brim
