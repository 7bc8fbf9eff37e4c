/*
 * Gathers render commands in queues during the scene visit, then sorts and executes them in one
 * pass. The walk starts at queue 0 and enters further queues where a group command names them.
 * Quads are copied to a CPU array in world space and drawn together once something forces a flush,
 * while meshes of one material share one state setup. Pending quads and pending meshes exclude
 * each other: starting one kind flushes the other, which keeps the drawing order. Every render
 * ends in clean(), which empties the queues and then gives back the objects held for them.
 */
#include "renderer/Renderer.h"

#include "renderer/FrameContext.h"
#include "foundation/Log.h"
#include "foundation/math/Geometry.h"
#include "foundation/math/Mat4.h"
#include "foundation/math/Vec3.h"
#include "foundation/math/Vec4.h"
#include "renderer/BatchCommand.h"
#include "renderer/CustomCommand.h"
#include "renderer/GLStateCache.h"
#include "renderer/GroupCommand.h"
#include "renderer/MeshCommand.h"
#include "renderer/QuadCommand.h"
#include "renderer/RenderCommand.h"
#include "renderer/TextureAtlas.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace brim {

// RenderQueue ----------------------------------------------------------------

void RenderQueue::push(RenderCommand* command)
{
    const float z = command->getGlobalOrder();
    // NaN fails both comparisons, so it stays out of the two sorted bands, where it would break
    // the strict ordering std::sort requires.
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
    // std::sort does not fix the sequence of equal orders; only the unsorted zero band promises to
    // keep the order of pushing.
    std::sort(_queueNegZ.begin(), _queueNegZ.end(), byGlobalOrder);
    std::sort(_queuePosZ.begin(), _queuePosZ.end(), byGlobalOrder);
}

RenderCommand* RenderQueue::operator[](std::size_t index) const
{
    if (index < _queueNegZ.size()) {
        return _queueNegZ[index];
    }
    // With 2 negative, 3 zero and 1 positive command, index 4 becomes 2 here and picks _queue0[2];
    // index 5 becomes 3, then 0, and picks _queuePosZ[0]; index 6 ends as 1 and yields null.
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

namespace {

constexpr std::ptrdiff_t kQuadBytes = sizeof(V3F_C4B_T2F_Quad);

}  // namespace

Renderer::Renderer() : _quads(VBO_SIZE), _indices(INDEX_VBO_SIZE)
{
    // Queue 0 and its entry on the stack exist from the start, so addCommand can read back() and
    // render() can read _renderGroups[0] without checking for empty.
    _commandGroupStack.push_back(0);
    _renderGroups.emplace_back();
    _batchedQuadCommands.reserve(64);
    // Created after queue 0, so the ids createRenderQueue hands out start at 1; visitRenderQueue
    // relies on this when it refuses id 0 as a group's queue.
    _groupCommandManager = new GroupCommandManager(this);
}

Renderer::~Renderer()
{
    // Held objects are released while the group command manager still exists.
    clean();
    _groupCommandManager->release();
    // Names of 0 mean setupBuffer never ran, perhaps because GL was not loaded, and then
    // glDeleteBuffers may be a null pointer.
    if (_buffersVBO[0] || _buffersVBO[1]) {
        glDeleteBuffers(2, _buffersVBO);
    }
}

void Renderer::initGLView()
{
    // Must come before setupBuffer, which uploads the indices filled here.
    setupIndices();
    // Without loaded GL entry points (no context yet) there is nothing to
    // create the buffers in; quads are then dropped instead of drawn.
    if (glGenBuffers) {
        setupBuffer();
    } else {
        log("Renderer: no GL context: quad batches will not be drawn");
    }
    // Until this is set, render() executes nothing and merely discards what was queued.
    _glViewAssigned = true;
}

void Renderer::setupIndices()
{
    TextureAtlas::fillQuadIndices(_indices.data(), VBO_SIZE);
}

void Renderer::setupBuffer()
{
    if (_buffersVBO[0] == 0) {
        glGenBuffers(2, _buffersVBO);
    }
    mapBuffers();
}

void Renderer::mapBuffers()
{
    // The element array binding is part of the bound vertex array object, so the default one is
    // selected first; otherwise the binds below would change some other object's state.
    GL::bindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    // Reserves the full VBO_SIZE quads at once: drawBatchedQuads later overwrites parts with
    // glBufferSubData, which cannot enlarge the storage.
    glBufferData(GL_ARRAY_BUFFER, kQuadBytes * VBO_SIZE, _quads.data(), GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(uint16_t) * INDEX_VBO_SIZE, _indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void Renderer::addCommand(RenderCommand* command)
{
    addCommand(command, _commandGroupStack.back());
}

void Renderer::addCommand(RenderCommand* command, int renderQueueId)
{
    // A null command or unknown queue id is dropped silently.
    if (!command || renderQueueId < 0 || static_cast<std::size_t>(renderQueueId) >= _renderGroups.size()) {
        return;
    }
    _renderGroups[static_cast<std::size_t>(renderQueueId)].push(command);
}

void Renderer::pushGroup(int renderQueueId)
{
    // The id is not checked here; with an invalid one, addCommand drops commands until the
    // matching popGroup.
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
    // Growing the vector can move the queues, so a reference to one, such as visitRenderQueue
    // holds, may not outlive this call. Ids are indices and stay valid, as queues are never
    // removed.
    _renderGroups.emplace_back();
    return static_cast<int>(_renderGroups.size()) - 1;
}

void Renderer::clearDrawStats()
{
    _drawnBatches = 0;
    _drawnVertices = 0;
}

void Renderer::clearFrame()
{
    GLbitfield buffers = GL_COLOR_BUFFER_BIT;
    if (_depthMayBeDirty) {
        buffers |= GL_DEPTH_BUFFER_BIT;
        // Reset before the frame's commands run, since they may set it again. If frame 1 tests
        // depth and frames 2 and 3 do not, frame 2 clears colour and depth, frame 3 colour only.
        _depthMayBeDirty = false;
    }
    glClear(buffers);
}

void Renderer::render()
{
    if (_glViewAssigned) {
        clearDrawStats();
        // All queues are sorted up front, so a nested one is in order by the time its group
        // command is reached.
        for (RenderQueue& queue : _renderGroups) {
            queue.sort();
        }
        // Depth testing left on (the director's, or a script's GL) tests
        // every command of the frame.
        if (glIsEnabled(GL_DEPTH_TEST)) {
            _depthMayBeDirty = true;
        }
        visitRenderQueue(_renderGroups[0]);
        // Draws the last batch, which no later command is left to force out.
        flush();
        // Asked again because a command may have turned depth testing on and left it on.
        if (glIsEnabled(GL_DEPTH_TEST)) {
            _depthMayBeDirty = true;
        }
    }
    // Runs even without a view, so commands and held objects do not pile up from frame to frame.
    clean();
}

void Renderer::clean()
{
    for (RenderQueue& queue : _renderGroups) {
        queue.clear();
    }
    // Batched quads are dropped, not drawn. _nextBufferQuad is left alone, so the next frame
    // writes after the parts the GPU may still be reading.
    _batchedQuadCommands.clear();
    _numQuads = 0;
    _lastMaterialID = 0;
    _lastBatchedMeshCommand = nullptr;
    releaseHeldObjects();
}

void Renderer::holdUntilRendered(Ref* object)
{
    if (object && hasQueuedCommands()) {
        // An object may be held several times; each entry has its own retain, matched by one
        // release in releaseHeldObjects.
        object->retain();
        _heldUntilRendered.push_back(object);
    }
}

void Renderer::releaseHeldObjects()
{
    // A node freed here may let go of others in its destructor: the queues
    // are empty by now, so nothing is held again while the list is walked.
    std::vector<Ref*> held;
    // The swap empties the member before any release runs, so a nested call would find nothing to
    // release twice.
    held.swap(_heldUntilRendered);
    for (Ref* object : held) {
        object->release();
    }
}

bool Renderer::hasQueuedCommands() const
{
    // Stays true while render() executes commands, because the queues are emptied only afterwards
    // in clean(). Objects let go of by a draw handler are therefore held too.
    for (const RenderQueue& queue : _renderGroups) {
        if (queue.size() != 0) return true;
    }
    return false;
}

void Renderer::visitRenderQueue(const RenderQueue& queue)
{
    const std::size_t size = queue.size();
    for (std::size_t i = 0; i < size; ++i) {
        RenderCommand* command = queue[i];
        switch (command->getType()) {
        case RenderCommand::Type::QUAD_COMMAND:
            processQuadCommand(static_cast<QuadCommand*>(command));
            break;
        case RenderCommand::Type::CUSTOM_COMMAND:
            // Earlier quads and meshes must reach the screen before this command issues its own GL
            // calls.
            flush();
            _depthMayBeDirty |= static_cast<CustomCommand*>(command)->mayTestDepth;
            static_cast<CustomCommand*>(command)->execute();
            break;
        case RenderCommand::Type::BATCH_COMMAND:
            flush();
            static_cast<BatchCommand*>(command)->execute();
            break;
        case RenderCommand::Type::GROUP_COMMAND: {
            flush();
            const int queueId = static_cast<GroupCommand*>(command)->getRenderQueueID();
            // A queue that holds its own group command would never end.
            if (queueId > 0 && static_cast<std::size_t>(queueId) < _renderGroups.size() &&
                &_renderGroups[static_cast<std::size_t>(queueId)] != &queue) {
                // Nothing is flushed when the nested walk returns, so quads at the group's end can
                // share a batch with quads that follow the group.
                visitRenderQueue(_renderGroups[static_cast<std::size_t>(queueId)]);
            }
            break;
        }
        case RenderCommand::Type::MESH_COMMAND:
            _depthMayBeDirty |= static_cast<MeshCommand*>(command)->isDepthTestEnabled();
            processMeshCommand(static_cast<MeshCommand*>(command));
            break;
        default:
            break;
        }
    }
}

void Renderer::processQuadCommand(QuadCommand* command)
{
    // Ends an open mesh batch, so its postBatchDraw runs before any quad state is set.
    flush3D();
    const std::ptrdiff_t total = command->getQuadCount();
    if (total <= 0 || !command->getQuads()) {
        return;
    }
    // A command larger than the buffer goes in buffer-sized runs.
    for (std::ptrdiff_t first = 0; first < total;) {
        const std::ptrdiff_t count = std::min<std::ptrdiff_t>(total - first, VBO_SIZE);
        if (_numQuads + count > VBO_SIZE) {
            drawBatchedQuads();
        }
        _batchedQuadCommands.push_back({command, count});
        copyQuads(command, first, count);
        first += count;
    }
}

void Renderer::copyQuads(const QuadCommand* command, std::ptrdiff_t first, std::ptrdiff_t count)
{
    V3F_C4B_T2F_Quad* destination = &_quads[static_cast<std::size_t>(_numQuads)];
    // The copy is transformed, not the source: the command's own quads stay in local space and can
    // be drawn again next frame.
    std::memcpy(destination, command->getQuads() + first, static_cast<std::size_t>(count * kQuadBytes));
    toWorldSpace(command->getModelView(), destination, count);
    _numQuads += count;
}

void Renderer::toWorldSpace(const Mat4& modelView, V3F_C4B_T2F_Quad* quads, std::ptrdiff_t count)
{
    // Stored in world space, so the quad programs apply the projection only.
    // The matrix is read once for the command, not once per corner; the sums
    // keep Mat4::transformPoint's order, so the corners land where it puts them.
    const float* m = modelView.m;
    const float m0 = m[0], m1 = m[1], m2 = m[2], m4 = m[4], m5 = m[5], m6 = m[6];
    const float m8 = m[8], m9 = m[9], m10 = m[10], m12 = m[12], m13 = m[13], m14 = m[14];
    auto place = [&](Vec3& p) {
        const float x = p.x, y = p.y, z = p.z;
        // Column-major layout with the translation in m12 to m14. The bottom row is not read and
        // there is no divide by w, so the matrix must be affine.
        p.x = m0 * x + m4 * y + m8 * z + m12;
        p.y = m1 * x + m5 * y + m9 * z + m13;
        p.z = m2 * x + m6 * y + m10 * z + m14;
    };
    for (V3F_C4B_T2F_Quad* quad = quads; quad != quads + count; ++quad) {
        place(quad->tl.vertices);
        place(quad->bl.vertices);
        place(quad->tr.vertices);
        place(quad->br.vertices);
    }
}

void Renderer::processMeshCommand(MeshCommand* command)
{
    flush2D();
    // The first command's preBatchDraw state serves all that follow with its material, and that
    // command stays recorded so that its postBatchDraw closes the batch. For A and B of one
    // material, then C of another: A pre, A draw, B draw, A post, C pre, C draw.
    if (_lastBatchedMeshCommand && _lastBatchedMeshCommand->getMaterialID() == command->getMaterialID()) {
        command->batchDraw();
        return;
    }
    flush3D();
    command->preBatchDraw();
    command->batchDraw();
    _lastBatchedMeshCommand = command;
}

void Renderer::drawQuadRun(std::ptrdiff_t start, std::ptrdiff_t count)
{
    // The last argument is a byte offset into the bound index buffer: a start of quad 10 gives 10
    // * 6 * 2 = 120. Start counts from the batch's first quad, not from the start of the vertex
    // buffer.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(start * 6 * sizeof(uint16_t)));
    // Counts indices, six per quad, though a quad stores four corners.
    _drawnVertices += count * 6;
    _drawnBatches += 1;
}

void Renderer::drawBatchedQuads()
{
    if (_numQuads < 1 || _batchedQuadCommands.empty()) {
        return;
    }
    if (_buffersVBO[0] == 0) {
        _batchedQuadCommands.clear();  // no buffers to draw from (see initGLView)
        _numQuads = 0;
        return;
    }

    // The buffer keeps its size for the renderer's life: re-specifying it
    // per batch made the driver allocate, fault in and free its storage each
    // time. Batches take the next free part, so a draw still reading an
    // earlier part is not written under; the start comes round when full.
    if (_nextBufferQuad + _numQuads > VBO_SIZE) {
        _nextBufferQuad = 0;
    }
    const std::ptrdiff_t base = _nextBufferQuad * kQuadBytes;
    _nextBufferQuad += _numQuads;
    glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    glBufferSubData(GL_ARRAY_BUFFER, base, kQuadBytes * _numQuads, _quads.data());
    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    // Adding base to the attribute offsets makes index 0 mean this batch's first corner, so the
    // fixed index buffer serves a batch anywhere in the vertex buffer.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(V3F_C4B_T2F),
                          reinterpret_cast<const void*>(std::size_t(base) + offsetof(V3F_C4B_T2F, vertices)));
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V3F_C4B_T2F),
                          reinterpret_cast<const void*>(std::size_t(base) + offsetof(V3F_C4B_T2F, colors)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(V3F_C4B_T2F),
                          reinterpret_cast<const void*>(std::size_t(base) + offsetof(V3F_C4B_T2F, texCoords)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);

    std::ptrdiff_t start = 0;
    std::ptrdiff_t pending = 0;
    // Joins neighbouring runs of one material. For A with 3 quads, A with 2 and B with 4, reaching
    // B draws quads 0 to 4, and the check after the loop draws the 4 from quad 5.
    for (const BatchedQuads& batched : _batchedQuadCommands) {
        const uint32_t materialID = batched.command->getMaterialID();
        // Material id 0 is never batched: it always draws on its own.
        if (materialID != _lastMaterialID || materialID == 0) {
            // Pending quads must be drawn before useMaterial replaces the state they need.
            if (pending > 0) {
                drawQuadRun(start, pending);
                start += pending;
                pending = 0;
            }
            batched.command->useMaterial();
            // Outlives this batch: when a full buffer forces a draw, the next batch with the same
            // non-zero material does not set it again.
            _lastMaterialID = materialID;
        }
        pending += batched.quadCount;
    }
    if (pending > 0) {
        drawQuadRun(start, pending);
    }

    // While a buffer is bound, GL reads pointer arguments as offsets into it, which would mislead
    // later code that passes client memory.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    _batchedQuadCommands.clear();
    _numQuads = 0;
}

void Renderer::flush()
{
    flush2D();
    flush3D();
}

void Renderer::flush2D()
{
    drawBatchedQuads();
    // Whatever runs after a flush may change the GL state, so the next quad batch must call
    // useMaterial even for the same id.
    _lastMaterialID = 0;
}

void Renderer::flush3D()
{
    if (_lastBatchedMeshCommand) {
        _lastBatchedMeshCommand->postBatchDraw();
        // Forgetting the command keeps a second flush from calling postBatchDraw again.
        _lastBatchedMeshCommand = nullptr;
    }
}

bool Renderer::checkVisibility(const Mat4& transform, const Size& size) const
{
    const Size& winSize = frameContext().winSize();
    const float hw = size.width * 0.5f;
    const float hh = size.height * 0.5f;
    const float sx = winSize.width * 0.5f;
    const float sy = winSize.height * 0.5f;

    Vec4 centre;
    transform.transformVector(Vec4(hw, hh, 0.0f, 1.0f), &centre);
    const float dx = centre.x - sx;
    const float dy = centre.y - sy;

    const float* m = transform.m;
    // Half the width of the upright bounds around the transformed box. Opposite corners mirror
    // each other about the centre, so two of the four suffice.
    const float ex = std::max(std::fabs(m[0] * hw - m[4] * hh), std::fabs(m[0] * hw + m[4] * hh));
    const float ey = std::max(std::fabs(m[1] * hw - m[5] * hh), std::fabs(m[1] * hw + m[5] * hh));
    // On an 800 wide screen, an unrotated box 100 wide at x = 790 has dx 440 and ex 50, and 390 <
    // 400 passes. At x = 800 it only touches the edge, and 400 < 400 fails.
    return std::fabs(dx) - ex < sx && std::fabs(dy) - ey < sy;
}

}  // namespace brim
