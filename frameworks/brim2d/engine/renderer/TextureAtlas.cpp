/*
 * Keeps an array of textured quads in client memory, mirrors it in a GL vertex buffer and draws it
 * with one texture in as few calls as 16-bit indices allow. Edits change only the array and mark
 * it dirty; the next draw copies the quads it is about to draw into the buffer. The index buffer
 * holds a fixed pattern that depends on the capacity alone, so it is rewritten when the capacity
 * changes, not when quads do. A successful init must come before edits and draws, since it
 * allocates the arrays and the buffers.
 */
#include "renderer/TextureAtlas.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "renderer/FrameContext.h"
#include "foundation/Log.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace brim {

namespace {

constexpr std::size_t kAtlasQuadBytes = sizeof(V3F_C4B_T2F_Quad);
constexpr std::size_t kIndexBytesPerQuad = 6 * sizeof(uint16_t);

}  // namespace

TextureAtlas* TextureAtlas::create(const std::string& file, std::ptrdiff_t capacity)
{
    auto* atlas = new TextureAtlas();
    if (atlas->initWithFile(file, capacity)) {
        atlas->autorelease();
        return atlas;
    }
    // Not yet handed to the autorelease pool, so the failed atlas is released directly.
    atlas->release();
    return nullptr;
}

TextureAtlas* TextureAtlas::createWithTexture(Texture2D* texture, std::ptrdiff_t capacity)
{
    auto* atlas = new TextureAtlas();
    if (atlas->initWithTexture(texture, capacity)) {
        atlas->autorelease();
        return atlas;
    }
    atlas->release();
    return nullptr;
}

TextureAtlas::TextureAtlas() = default;

TextureAtlas::~TextureAtlas()
{
    freeArrays();
    // glDeleteBuffers ignores a zero name, so one call serves both buffers.
    if (_buffersVBO[0] || _buffersVBO[1]) {
        glDeleteBuffers(2, _buffersVBO);
    }
    if (_texture) {
        _texture->release();
    }
}

std::string TextureAtlas::getDescription() const
{
    return "<TextureAtlas | totalQuads = " + std::to_string(_totalQuads) + ">";
}

bool TextureAtlas::fitsCapacity(std::ptrdiff_t capacity)
{
    // The capacity is signed so that a negative one can be seen and refused here; cast to size_t
    // for an allocation it would become huge.
    if (capacity >= 0 && capacity <= kMaxCapacity) {
        return true;
    }
    log("TextureAtlas: a capacity of %td quads is refused: an atlas holds at most %d quads", capacity,
        kMaxCapacity);
    return false;
}

std::ptrdiff_t TextureAtlas::indexedQuads() const
{
    // The indices need not grow past kMaxQuads quads: larger draws use the same indices again with
    // the vertex start moved on.
    return std::min<std::ptrdiff_t>(_capacity, kMaxQuads);
}

void TextureAtlas::freeArrays()
{
    std::free(_quads);
    std::free(_indices);
    _quads = nullptr;
    _indices = nullptr;
}

bool TextureAtlas::initWithFile(const std::string& file, std::ptrdiff_t capacity)
{
    Texture2D* texture = frameContext().textureCache()->addImage(file);
    if (!texture) {
        log("TextureAtlas: could not load the texture \"%s\"", file.c_str());
        return false;
    }
    return initWithTexture(texture, capacity);
}

bool TextureAtlas::initWithTexture(Texture2D* texture, std::ptrdiff_t capacity)
{
    if (!fitsCapacity(capacity)) {
        return false;
    }
    // Set before the allocations because indexedQuads() derives the length of the index array from
    // it.
    _capacity = capacity;
    _totalQuads = 0;
    // The new texture is retained before the old one is released, so passing the present texture
    // again is fine. Null is accepted and draws with texture 0.
    if (texture) {
        texture->retain();
    }
    if (_texture) {
        _texture->release();
    }
    _texture = texture;

    freeArrays();
    // The spare element keeps a capacity of 0 from asking for 0 bytes, for which calloc may return
    // null and look like a failure. The zero fill gives unwritten quads a defined content.
    _quads = static_cast<V3F_C4B_T2F_Quad*>(std::calloc(std::size_t(capacity) + 1, kAtlasQuadBytes));
    _indices = static_cast<uint16_t*>(std::calloc(std::size_t(indexedQuads()) * 6 + 1, sizeof(uint16_t)));
    if (!_quads || !_indices) {
        freeArrays();
        _capacity = 0;
        if (_texture) {
            _texture->release();
            _texture = nullptr;
        }
        return false;
    }
    // The indices must be filled in before setupBuffers, which copies them to GL.
    setupIndices();
    setupBuffers();
    _dirty = true;
    return true;
}

void TextureAtlas::setTexture(Texture2D* texture)
{
    if (texture) {
        texture->retain();
    }
    if (_texture) {
        _texture->release();
    }
    _texture = texture;
}

V3F_C4B_T2F_Quad* TextureAtlas::getQuads()
{
    // The caller can write through the pointer unnoticed, so the array counts as changed from now
    // on. Writes made after a later draw need another call to be uploaded.
    _dirty = true;
    return _quads;
}

void TextureAtlas::updateQuad(const V3F_C4B_T2F_Quad* quad, std::ptrdiff_t index)
{
    if (index < 0 || index >= _capacity) {
        log("TextureAtlas: quad %td is outside the capacity of %td and is not written", index, _capacity);
        return;
    }
    // The index may lie past the present end: with 2 quads, writing index 4 raises the total to 5,
    // and slots 2 and 3 are then drawn with whatever they hold.
    _totalQuads = std::max(index + 1, _totalQuads);
    _quads[index] = *quad;
    _dirty = true;
}

void TextureAtlas::insertQuad(const V3F_C4B_T2F_Quad* quad, std::ptrdiff_t index)
{
    insertQuads(quad, index, 1);
}

void TextureAtlas::insertQuads(const V3F_C4B_T2F_Quad* quads, std::ptrdiff_t index, std::ptrdiff_t amount)
{
    if (amount <= 0) {
        return;
    }
    if (index < 0 || _totalQuads + amount > _capacity || index + amount > _capacity) {
        log("TextureAtlas: %td quads at %td do not fit the capacity of %td and are not inserted", amount, index,
            _capacity);
        return;
    }
    // Every quad from the index to the old end moves up, the last one included.
    const std::ptrdiff_t moving = _totalQuads - index;
    _totalQuads += amount;
    if (moving > 0) {
        // memmove, because the old and new ranges overlap whenever more quads move than are
        // inserted.
        std::memmove(_quads + index + amount, _quads + index, std::size_t(moving) * kAtlasQuadBytes);
    }
    std::memcpy(_quads + index, quads, std::size_t(amount) * kAtlasQuadBytes);
    _dirty = true;
}

void TextureAtlas::moveQuad(std::ptrdiff_t from, std::ptrdiff_t to)
{
    moveQuads(from, 1, to);
}

void TextureAtlas::moveQuads(std::ptrdiff_t from, std::ptrdiff_t amount, std::ptrdiff_t to)
{
    if (from == to || amount <= 0) {
        return;
    }
    // The index `to` is where the block starts after the move, and the quads it passes close the
    // gap. With A B C D E, moving one quad from 3 to 1 gives A D B C E, and from 1 to 3 gives A C
    // D B E.
    if (to < from) {
        std::rotate(_quads + to, _quads + from, _quads + from + amount);
    } else {
        std::rotate(_quads + from, _quads + from + amount, _quads + to + amount);
    }
    _dirty = true;
}

void TextureAtlas::shiftQuads(std::ptrdiff_t from, std::ptrdiff_t to)
{
    const std::ptrdiff_t moving = _totalQuads - from;
    if (from == to || moving <= 0) {
        return;
    }
    std::memmove(_quads + to, _quads + from, std::size_t(moving) * kAtlasQuadBytes);
}

void TextureAtlas::removeQuadAtIndex(std::ptrdiff_t index)
{
    removeQuadsAtIndex(index, 1);
}

void TextureAtlas::removeQuadsAtIndex(std::ptrdiff_t index, std::ptrdiff_t amount)
{
    // Quads behind the gap. Removing 2 at index 1 from 5 leaves 2 of them, which move from 3 and 4
    // to 1 and 2; the total becomes 3.
    const std::ptrdiff_t after = _totalQuads - index - amount;
    if (after > 0) {
        std::memmove(_quads + index, _quads + index + amount, std::size_t(after) * kAtlasQuadBytes);
    }
    _totalQuads -= amount;
    _dirty = true;
}

void TextureAtlas::clearQuads(std::ptrdiff_t index, std::ptrdiff_t amount)
{
    std::fill_n(_quads + index, amount, V3F_C4B_T2F_Quad());
}

bool TextureAtlas::resizeCapacity(std::ptrdiff_t capacity)
{
    if (capacity == _capacity) {
        return true;
    }
    if (!fitsCapacity(capacity)) {
        return false;
    }
    const std::ptrdiff_t oldCapacity = _capacity;
    // Shrinking drops the quads past the new capacity.
    _totalQuads = std::min(_totalQuads, capacity);
    _capacity = capacity;

    // One spare element keeps a zero capacity from asking realloc for 0 bytes.
    auto* quads = static_cast<V3F_C4B_T2F_Quad*>(std::realloc(_quads, (std::size_t(capacity) + 1) * kAtlasQuadBytes));
    if (quads) {
        _quads = quads;
        if (capacity > oldCapacity) {
            // realloc leaves the added memory undefined, so the new slots are cleared.
            std::fill_n(_quads + oldCapacity, capacity - oldCapacity, V3F_C4B_T2F_Quad());
        }
    }
    auto* indices = static_cast<uint16_t*>(
        std::realloc(_indices, (std::size_t(indexedQuads()) + 1) * kIndexBytesPerQuad));
    if (indices) {
        // Each pointer is stored as soon as its realloc succeeds, since the old block is gone by
        // then. If the other one fails, freeArrays therefore frees valid pointers.
        _indices = indices;
    }
    if (!quads || !indices) {
        freeArrays();
        _capacity = 0;
        _totalQuads = 0;
        return false;
    }
    setupIndices();
    // The buffer names stay the same; glBufferData gives them new storage of the new size.
    uploadBuffers();
    _dirty = true;
    return true;
}

void TextureAtlas::setupIndices()
{
    fillQuadIndices(_indices, indexedQuads());
}

void TextureAtlas::fillQuadIndices(uint16_t* indices, std::ptrdiff_t quadCount)
{
    for (std::ptrdiff_t i = 0; i < quadCount; ++i) {
        // Four vertices per quad: quad 0 gets 0 1 2 and 3 2 1, quad 1 gets 4 5 6 and 7 6 5, so
        // both triangles share the edge between the second and third vertex. A 16-bit index
        // reaches 65536 vertices, or 16384 quads.
        const auto first = static_cast<uint16_t>(i * 4);
        uint16_t* six = indices + i * 6;
        six[0] = first;
        six[1] = static_cast<uint16_t>(first + 1);
        six[2] = static_cast<uint16_t>(first + 2);
        six[3] = static_cast<uint16_t>(first + 3);
        six[4] = static_cast<uint16_t>(first + 2);
        six[5] = static_cast<uint16_t>(first + 1);
    }
}

void TextureAtlas::setupBuffers()
{
    glGenBuffers(2, _buffersVBO);
    uploadBuffers();
}

void TextureAtlas::uploadBuffers()
{
    // The element buffer binding is part of a vertex array object's state, so without this the
    // binds below would alter the one in use.
    GL::bindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(std::size_t(_capacity) * kAtlasQuadBytes), _quads, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(std::size_t(indexedQuads()) * kIndexBytesPerQuad), _indices,
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void TextureAtlas::rebuildBuffers()
{
    // The arrays in client memory hold the full contents, so new buffers can be filled from them
    // alone.
    setupBuffers();
    _dirty = true;
}

void TextureAtlas::drawQuads()
{
    drawNumberOfQuads(_totalQuads, 0);
}

void TextureAtlas::drawNumberOfQuads(std::ptrdiff_t count)
{
    drawNumberOfQuads(count, 0);
}

void TextureAtlas::drawNumberOfQuads(std::ptrdiff_t count, std::ptrdiff_t start)
{
    if (count <= 0 || !_quads) {
        return;
    }
    GL::bindTexture2D(_texture ? _texture->getName() : 0);

    glBindBuffer(GL_ARRAY_BUFFER, _buffersVBO[0]);
    if (_dirty) {
        // Only the range being drawn is copied, at the same offset it has in the array.
        glBufferSubData(GL_ARRAY_BUFFER, GLintptr(std::size_t(start) * kAtlasQuadBytes),
                        GLsizeiptr(std::size_t(count) * kAtlasQuadBytes), _quads + start);
        _dirty = false;
    }

    GL::enableVertexAttribs(GL::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _buffersVBO[1]);
    std::ptrdiff_t drawn = 0;
    if (start + count <= kMaxQuads) {
        // The vertices start at quad 0 and the index offset selects the first quad, so one call is
        // enough.
        drawIndexedRun(0, start, count);
        drawn = 1;
    } else {
        // 16-bit indices reach kMaxQuads quads past where the vertices
        // start, so each call starts its vertices at its first quad.
        for (std::ptrdiff_t first = start; first < start + count; first += kMaxQuads, ++drawn) {
            // Here the vertex offset selects the quads and the indices start at 0 each time. From
            // start 0, two and a half times kMaxQuads takes three calls, the last with the
            // remaining half.
            drawIndexedRun(first, 0, std::min<std::ptrdiff_t>(start + count - first, kMaxQuads));
        }
    }

    // Unbound so that later code passing client memory pointers does not have them taken as buffer
    // offsets.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

    Renderer* renderer = frameContext().renderer();
    renderer->addDrawnBatches(drawn);
    renderer->addDrawnVertices(count * 6);
}

void TextureAtlas::drawIndexedRun(std::ptrdiff_t vertexQuad, std::ptrdiff_t indexQuad, std::ptrdiff_t count)
{
    constexpr GLsizei stride = sizeof(V3F_C4B_T2F);
    const std::size_t base = std::size_t(vertexQuad) * kAtlasQuadBytes;
    // With a buffer bound these pointers are byte offsets. Within a vertex the position takes
    // bytes 0 to 11, the colour 12 to 15 and the texture coordinates start at 16; GL_TRUE scales
    // colour bytes from 0..255 to 0..1.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base));
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(base + 12));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base + 16));
    glDrawElements(GL_TRIANGLES, GLsizei(count * 6), GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(std::size_t(indexQuad) * kIndexBytesPerQuad));
}

}  // namespace brim
