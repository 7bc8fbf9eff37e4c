#pragma once

#include <cstdint>

#include "2d/Node.h"
#include "renderer/CustomCommand.h"

namespace brim {

/**
 * A node whose picture a Lua function draws: each frame it is visited it
 * queues one custom command at its global Z order, and when the renderer
 * runs the command the node calls the draw handler a script registered for
 * it (handler kind 20) with its model-view matrix and the draw flags. The
 * handler lives in the handler registry, not in the node, so it goes with
 * the node's script object when the node dies.
 */
class GLNode : public Node {
public:
    // The handler's own GL may test and write depth and switch it off again.
    GLNode() { _customCommand.mayTestDepth = true; }
    ~GLNode() override = default;

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    /** Calls the draw handler as handler(transform, flags): a 16-number table
     *  in Mat4 element order and an integer. Nothing without a handler. */
    void callDrawHandler(const Mat4& transform, uint32_t flags);

private:
    CustomCommand _customCommand;
};

}  // namespace brim
