#pragma once

#include "foundation/Ref.h"
#include "foundation/Types.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace brim {

class GroupCommandManager;
class Mat4;
class MeshCommand;
class QuadCommand;
class Ref;
class RenderCommand;
class Size;

// One list of commands to be drawn, split by the sign of each command's
// global order at the time it was added. Does not own the commands.
class RenderQueue {
public:
    void push(RenderCommand* command);
    std::size_t size() const;
    void sort();
    // Counts through negative, zero, then positive; past the end yields null.
    RenderCommand* operator[](std::size_t index) const;
    void clear();

private:
    std::vector<RenderCommand*> _queueNegZ;
    std::vector<RenderCommand*> _queue0;
    std::vector<RenderCommand*> _queuePosZ;
};

// Collects the frame's render commands during the scene visit and executes
// them, ordered, when the Director calls render. Consecutive quad commands
// of one material are drawn with one glDrawElements from a shared buffer.
// Not reference counted: the Director owns the one renderer.
class Renderer {
public:
    // Quads the shared buffer holds; their 16-bit indices reach 43,687.
    static constexpr int VBO_SIZE = 10922;
    static constexpr int INDEX_VBO_SIZE = VBO_SIZE * 6;

    Renderer();
    ~Renderer();

    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Needs the GL context: builds the shared quad and index buffers.
    void initGLView();
    bool isGLViewAssigned() const { return _glViewAssigned; }

    void addCommand(RenderCommand* command);
    void addCommand(RenderCommand* command, int renderQueueId);
    void pushGroup(int renderQueueId);
    void popGroup();
    int createRenderQueue();
    std::size_t getRenderQueueCount() const { return _renderGroups.size(); }

    /**
     * Clears the frame before the visit: the colour always, the depth only
     * when a frame since the last depth clear drew with depth testing on. A
     * draw without depth testing never writes depth, so a 2D game never pays
     * for clearing a buffer it does not read.
     */
    void clearFrame();
    void render();
    void clean();
    /**
     * Whether commands wait in the queues, from the visit that queued them
     * until the render that runs them: the nodes behind them must live
     * until then.
     */
    bool hasQueuedCommands() const;

    /**
     * Keeps the object alive until the frame's last queued command has run,
     * for an owner that lets go of something a queued command may still read
     * (the rule is in RenderCommand.h). Outside a frame, with nothing queued,
     * it holds nothing.
     */
    void holdUntilRendered(Ref* object);
    /** assignRetained whose old object is held until the frame is rendered. */
    template <typename T>
    void assignRetainedUntilRendered(T*& slot, T* object)
    {
        if (object != slot) holdUntilRendered(slot);
        assignRetained(slot, object);
    }

    // Whether a box of the size, placed by the transform, may be on screen.
    bool checkVisibility(const Mat4& transform, const Size& size) const;

    GroupCommandManager* getGroupCommandManager() const { return _groupCommandManager; }

    void clearDrawStats();
    void addDrawnBatches(std::ptrdiff_t number) { _drawnBatches += number; }
    void addDrawnVertices(std::ptrdiff_t number) { _drawnVertices += number; }
    std::ptrdiff_t getDrawnBatches() const { return _drawnBatches; }
    std::ptrdiff_t getDrawnVertices() const { return _drawnVertices; }

private:
    // A run of one command's quads in the shared buffer. A command larger
    // than the buffer is split over several runs.
    struct BatchedQuads {
        QuadCommand* command;
        std::ptrdiff_t quadCount;
    };

    void setupIndices();
    void setupBuffer();
    void mapBuffers();

    void visitRenderQueue(const RenderQueue& queue);
    void processQuadCommand(QuadCommand* command);
    void processMeshCommand(MeshCommand* command);
    void copyQuads(const QuadCommand* command, std::ptrdiff_t first, std::ptrdiff_t count);
    static void toWorldSpace(const Mat4& modelView, V3F_C4B_T2F_Quad* quads, std::ptrdiff_t count);
    void drawBatchedQuads();
    void drawQuadRun(std::ptrdiff_t start, std::ptrdiff_t count);
    void flush();
    void flush2D();
    void flush3D();
    void releaseHeldObjects();

    std::deque<int> _commandGroupStack;
    std::vector<RenderQueue> _renderGroups;
    uint32_t _lastMaterialID = 0;
    MeshCommand* _lastBatchedMeshCommand = nullptr;
    std::vector<BatchedQuads> _batchedQuadCommands;
    std::vector<V3F_C4B_T2F_Quad> _quads;
    std::vector<uint16_t> _indices;
    unsigned int _buffersVBO[2] = {0, 0};
    std::ptrdiff_t _numQuads = 0;
    // Where the next batch goes in the quad buffer.
    std::ptrdiff_t _nextBufferQuad = 0;
    bool _glViewAssigned = false;
    // Whether the default framebuffer's depth may differ from its cleared
    // value: unknown content at the start, then any frame that tested depth.
    bool _depthMayBeDirty = true;
    std::ptrdiff_t _drawnBatches = 0;
    std::ptrdiff_t _drawnVertices = 0;
    GroupCommandManager* _groupCommandManager = nullptr;
    // Each holds one reference, given back when the frame's render ends.
    std::vector<Ref*> _heldUntilRendered;
};

}  // namespace brim
