#pragma once

#include <functional>

#include "renderer/CustomCommand.h"
#include "renderer/GroupCommand.h"

namespace brim {

class Renderer;

/**
 * One nesting level of stencil clipping. Every node kind that clips by the
 * stencil buffer goes through it, so that they all share one level counter
 * and nest inside one another: each level owns one bit of the stencil
 * buffer, and content draws only where its own bit and the bits of every
 * enclosing level are set.
 *
 * The three steps run from render commands, in nesting order: begin before
 * the stencil shape draws, endStencil after it, end after the content.
 * Whatever GL state begin changes, end puts back. queue adds them around
 * what a clipping node visits.
 *
 * When the stencil buffer has no bit for a level, the level logs once and
 * lets its content draw unclipped; the stencil shape still never shows.
 */
class StencilClipping {
public:
    /**
     * Queues one clipped subtree as a group of its own (so that the
     * renderer's sort cannot move any of its commands outside the steps):
     * the steps around what `stencil` and `content` visit.
     */
    void queue(Renderer* renderer, float globalZOrder, bool inverted, const std::function<void()>& stencil,
               const std::function<void()>& content);

    /**
     * Enters the next level: saves the stencil and depth-write state, clears
     * the level's bit over the whole screen (sets it, inverted) and makes
     * the stencil shape set the bit (clear it, inverted) without drawing.
     */
    void begin(bool inverted);
    /** The shape is drawn: from now on only pixels inside every level pass. */
    void endStencil();
    /** Leaves the level, restoring the state that begin found. */
    void end();

    /** The level being drawn; -1 outside every stencil clipping. */
    static int currentLayer();

private:
    struct SavedState {
        bool enabled = false;
        int writeMask = ~0;
        int function = 0x0207;  // GL_ALWAYS
        int reference = 0;
        int valueMask = ~0;
        int fail = 0x1E00;  // GL_KEEP
        int depthFail = 0x1E00;
        int depthPass = 0x1E00;
        bool depthWriteMask = true;
        bool colorWriteMask[4] = {true, true, true, true};
    };

    void save();

    GroupCommand _groupCommand;
    CustomCommand _beginCommand;
    CustomCommand _endStencilCommand;
    CustomCommand _endCommand;
    SavedState _saved;
    int _layerMask = 0;
    // Set by begin when the level has no stencil bit.
    bool _unclipped = false;
};

}  // namespace brim
