#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/Ref.h"
#include "foundation/Types.h"

namespace brim {

class Texture2D;

/**
 * One texture and a growable array of textured quads drawn with it in a
 * single indexed call. The quads live in main memory and are mirrored into
 * a GL vertex buffer only when they changed since the last draw; the index
 * buffer (six 16-bit indices a quad) is built once per capacity.
 *
 * Indices are quad indices. The editing operations trust their callers to
 * stay inside the bounds they document, as the batch nodes do.
 *
 * 16-bit indices address 65,536 vertices, so one draw call reaches at most
 * kMaxQuads quads: a larger atlas keeps kMaxQuads quads of indices and draws
 * in calls of that many. Capacities beyond kMaxCapacity are refused with a
 * log line.
 *
 * Main thread only, with a current GL context.
 */
class TextureAtlas : public Ref {
public:
    static constexpr int kMaxQuads = 16384;
    static constexpr int kMaxCapacity = 1 << 20;

    static TextureAtlas* create(const std::string& file, std::ptrdiff_t capacity);
    static TextureAtlas* createWithTexture(Texture2D* texture, std::ptrdiff_t capacity);

    TextureAtlas();
    ~TextureAtlas() override;
    TextureAtlas(const TextureAtlas&) = delete;
    TextureAtlas& operator=(const TextureAtlas&) = delete;

    virtual std::string getDescription() const;

    bool initWithFile(const std::string& file, std::ptrdiff_t capacity);
    bool initWithTexture(Texture2D* texture, std::ptrdiff_t capacity);

    std::ptrdiff_t getTotalQuads() const { return _totalQuads; }
    std::ptrdiff_t getCapacity() const { return _capacity; }
    Texture2D* getTexture() const { return _texture; }
    /** Retains the new texture, releases the old one. */
    void setTexture(Texture2D* texture);
    /** For writing quads in place: marks the atlas dirty. */
    V3F_C4B_T2F_Quad* getQuads();
    /** Replaces the array pointer and nothing else; the atlas takes ownership (malloc). */
    void setQuads(V3F_C4B_T2F_Quad* quads) { _quads = quads; }
    void increaseTotalQuadsWith(std::ptrdiff_t amount) { _totalQuads += amount; }
    bool isDirty() const { return _dirty; }
    void setDirty(bool dirty) { _dirty = dirty; }
    const uint16_t* getIndices() const { return _indices; }

    // Writes that would land past the capacity are refused with a log line.
    void updateQuad(const V3F_C4B_T2F_Quad* quad, std::ptrdiff_t index);
    void insertQuad(const V3F_C4B_T2F_Quad* quad, std::ptrdiff_t index);
    void insertQuads(const V3F_C4B_T2F_Quad* quads, std::ptrdiff_t index, std::ptrdiff_t amount);
    void moveQuad(std::ptrdiff_t from, std::ptrdiff_t to);
    void moveQuads(std::ptrdiff_t from, std::ptrdiff_t amount, std::ptrdiff_t to);
    /** Moves the quads from `from` to the end so that they start at `to`; leaves dirty alone. */
    void shiftQuads(std::ptrdiff_t from, std::ptrdiff_t to);
    void removeQuadAtIndex(std::ptrdiff_t index);
    void removeQuadsAtIndex(std::ptrdiff_t index, std::ptrdiff_t amount);
    void removeAllQuads() { _totalQuads = 0; }
    void clearQuads(std::ptrdiff_t index, std::ptrdiff_t amount);

    /**
     * Keeps the quads that fit, zeroes the new ones. False for a capacity
     * beyond kMaxCapacity (nothing changes) or when memory runs out (the atlas
     * is then empty with capacity 0).
     */
    bool resizeCapacity(std::ptrdiff_t capacity);

    /** Draws with whatever program and blend function are current. */
    void drawQuads();
    void drawNumberOfQuads(std::ptrdiff_t count);
    void drawNumberOfQuads(std::ptrdiff_t count, std::ptrdiff_t start);

    void setupIndices();
    /**
     * Two triangles a quad, corners in quad order: (0, 1, 2) and (3, 2, 1)
     * from 4i. Past 16,384 quads the 16-bit corner numbers wrap.
     */
    static void fillQuadIndices(uint16_t* indices, std::ptrdiff_t quadCount);
    void setupBuffers();
    void uploadBuffers();
    /** After the GL context came back: new buffers, everything uploaded again. */
    void rebuildBuffers();

private:
    static bool fitsCapacity(std::ptrdiff_t capacity);
    /** Quads of indices the atlas keeps: its capacity, at most what one draw reaches. */
    std::ptrdiff_t indexedQuads() const;
    void freeArrays();
    /** One call: `count` quads whose vertices start at quad `vertexQuad` and indices at quad `indexQuad`. */
    void drawIndexedRun(std::ptrdiff_t vertexQuad, std::ptrdiff_t indexQuad, std::ptrdiff_t count);

    uint16_t* _indices = nullptr;
    unsigned int _buffersVBO[2] = {0, 0};
    bool _dirty = false;
    std::ptrdiff_t _totalQuads = 0;
    std::ptrdiff_t _capacity = 0;
    Texture2D* _texture = nullptr;
    V3F_C4B_T2F_Quad* _quads = nullptr;
};

}  // namespace brim
