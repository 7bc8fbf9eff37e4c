#pragma once

#include <cstddef>
#include <deque>
#include <vector>

namespace brim {

class RenderCommand;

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
// them, ordered, when the Director calls render. Not reference counted: the
// Director owns the one renderer.
class Renderer {
public:
    Renderer();
    ~Renderer();

    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void initGLView();
    bool isGLViewAssigned() const { return _glViewAssigned; }

    void addCommand(RenderCommand* command);
    void addCommand(RenderCommand* command, int renderQueueId);
    void pushGroup(int renderQueueId);
    void popGroup();
    int createRenderQueue();

    void render();
    void clean();

    void clearDrawStats();
    void addDrawnBatches(std::ptrdiff_t number) { _drawnBatches += number; }
    void addDrawnVertices(std::ptrdiff_t number) { _drawnVertices += number; }
    std::ptrdiff_t getDrawnBatches() const { return _drawnBatches; }
    std::ptrdiff_t getDrawnVertices() const { return _drawnVertices; }

private:
    std::deque<int> _commandGroupStack;
    std::vector<RenderQueue> _renderGroups;
    bool _glViewAssigned = false;
    std::ptrdiff_t _drawnBatches = 0;
    std::ptrdiff_t _drawnVertices = 0;
};

}  // namespace brim
