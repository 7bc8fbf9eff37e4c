#pragma once

#include <cstddef>

namespace brim {

// The record a node fills during the scene visit to say what it wants drawn.
// Commands are owned by their nodes and refilled every frame; the renderer
// only holds them until the end of the frame's render.
//
// What a queued command may point at, and until when. A command is read
// when the frame is rendered, after every visit of the frame, and a draw
// handler (a cc.GLNode's, run by its own command) or an after-visit
// listener may change or drop what the visits pointed at in between. So,
// from the visit that queues a command until the renderer's clean() after
// the frame's last command:
// - the objects a command names (program state, program, texture atlas) it
//   retains itself, from the fill that names them until the next fill;
// - the quads a command reads are its owner's: an owner that moves them
//   (a particle pool or a label's atlas grown by a draw handler) points its
//   filled command at their new place (QuadCommand::moveQuads), and a
//   command filled from an atlas finds the quads in the atlas when it reads
//   them (QuadCommand::initWithAtlas);
// - anything else an owner lets go of while commands wait (a child removed,
//   a stencil, grid target, render sprite or bone display replaced) goes
//   through Renderer::holdUntilRendered, or assignRetainedUntilRendered for
//   a retained member, which keeps it until the frame's render has ended.
// Commands never point at what their owner keeps in a local or frees
// directly; a draw handler's change shows in the frame either way, old or
// new, never freed memory.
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
