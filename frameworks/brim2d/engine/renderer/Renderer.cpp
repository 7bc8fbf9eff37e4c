#include "renderer/Renderer.h"

#include "renderer/RenderCommand.h"

#include <algorithm>

namespace brim {

// RenderQueue ----------------------------------------------------------------

void RenderQueue::push(RenderCommand* command)
{
    const float z = command->getGlobalOrder();
    if (z < 0) {
        _queueNegZ.push_back(command);
    } else if (z > 0) {
        _queuePosZ.push_back(command);
    } else {
        _queue0.push_back(command);  // zero, and also NaN
    }
}

std::size_t RenderQueue::size() const
{
    return _queueNegZ.size() + _queue0.size() + _queuePosZ.size();
}

void RenderQueue::sort()
{
    // The zero band keeps the scene-graph visit order.
    auto byGlobalOrder = [](const RenderCommand* a, const RenderCommand* b) {
        return a->getGlobalOrder() < b->getGlobalOrder();
    };
    std::sort(_queueNegZ.begin(), _queueNegZ.end(), byGlobalOrder);
    std::sort(_queuePosZ.begin(), _queuePosZ.end(), byGlobalOrder);
}

RenderCommand* RenderQueue::operator[](std::size_t index) const
{
    if (index < _queueNegZ.size()) {
        return _queueNegZ[index];
    }
    index -= _queueNegZ.size();
    if (index < _queue0.size()) {
        return _queue0[index];
    }
    index -= _queue0.size();
    return index < _queuePosZ.size() ? _queuePosZ[index] : nullptr;
}

void RenderQueue::clear()
{
    _queueNegZ.clear();
    _queue0.clear();
    _queuePosZ.clear();
}

// Renderer -------------------------------------------------------------------

Renderer::Renderer()
{
    _commandGroupStack.push_back(0);
    _renderGroups.emplace_back();
}

Renderer::~Renderer()
{
    clean();
}

void Renderer::initGLView()
{
    _glViewAssigned = true;
}

void Renderer::addCommand(RenderCommand* command)
{
    addCommand(command, _commandGroupStack.back());
}

void Renderer::addCommand(RenderCommand* command, int renderQueueId)
{
    if (!command || renderQueueId < 0 || static_cast<std::size_t>(renderQueueId) >= _renderGroups.size()) {
        return;
    }
    _renderGroups[static_cast<std::size_t>(renderQueueId)].push(command);
}

void Renderer::pushGroup(int renderQueueId)
{
    _commandGroupStack.push_back(renderQueueId);
}

void Renderer::popGroup()
{
    // Queue 0, the frame's main queue, stays at the bottom.
    if (_commandGroupStack.size() > 1) {
        _commandGroupStack.pop_back();
    }
}

int Renderer::createRenderQueue()
{
    _renderGroups.emplace_back();
    return static_cast<int>(_renderGroups.size()) - 1;
}

void Renderer::clearDrawStats()
{
    _drawnBatches = 0;
    _drawnVertices = 0;
}

void Renderer::render()
{
    if (_glViewAssigned) {
        clearDrawStats();
        for (RenderQueue& queue : _renderGroups) {
            queue.sort();
        }
        // Executing the sorted commands by kind comes with the drawing
        // pipeline; until then queued commands are dropped undrawn.
    }
    clean();
}

void Renderer::clean()
{
    for (RenderQueue& queue : _renderGroups) {
        queue.clear();
    }
}

}  // namespace brim
