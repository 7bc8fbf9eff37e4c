/*
 * Turns the simulated particles into textured quads, written either to an array the system owns
 * and draws itself or to its range of a batch node's atlas. Texture coordinates are laid down for
 * a whole range when the texture or the array changes, while each particle update rewrites only
 * corner positions and colours, so a fresh array needs its coordinates before it is drawn. The
 * queued draw command keeps a raw pointer to the owned array, so the code that replaces or frees
 * that array also redirects the command. The owned array exists only while the system draws
 * itself; joining a batch hands its contents to the atlas.
 */
#include "2d/ParticleSystemQuad.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "2d/ParticleBatchNode.h"
#include "2d/SpriteFrame.h"
#include "director/Director.h"
#include "foundation/Log.h"
#include "renderer/GLProgramState.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "foundation/math/Angles.h"

namespace brim {

namespace {


// The channel truncated towards zero; its low 8 bits are the byte. Values
// no int holds (NaN included) give 0 instead of undefined behaviour.
uint8_t colourByte(float channel)
{
    const float scaled = channel * 255.0f;
    // The negated comparison also catches NaN, for which any comparison is false. The limit is the
    // largest float below 2^31. In range, 0.5 gives 127.5 and so 127, while 1.5 gives 382, which
    // wraps to 126 rather than clamping to 255.
    if (!(std::fabs(scaled) < 2147483520.0f)) {
        return 0;
    }
    return static_cast<uint8_t>(static_cast<int>(scaled));
}

// With opacityModifyRGB the colour channels are multiplied by alpha and alpha itself is left as it
// is: red 1 at alpha 0.5 becomes bytes 127 and 127.
Color4B quadColour(const Color4F& colour, bool opacityModifyRGB)
{
    const float tint = opacityModifyRGB ? colour.a : 1.0f;
    return Color4B(colourByte(colour.r * tint), colourByte(colour.g * tint), colourByte(colour.b * tint),
                   colourByte(colour.a));
}

void placeCorner(V3F_C4B_T2F& corner, float x, float y, const Color4B& colour)
{
    corner.vertices.x = x;
    corner.vertices.y = y;
    corner.colors = colour;
}

// At least one element is requested because calloc may return null for a zero count, which callers
// would take for an allocation failure. The memory must be released with free, not delete.
template <typename T>
T* zeroFilled(std::size_t count)
{
    // calloc checks count * size for overflow itself.
    return static_cast<T*>(std::calloc(std::max<std::size_t>(count, 1), sizeof(T)));
}

}  // namespace

// --- creation ------------------------------------------------------------------------

ParticleSystemQuad* ParticleSystemQuad::create()
{
    auto* system = new ParticleSystemQuad();
    return autoreleasedIfInitialised(system, system->init());
}

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile)
{
    auto* system = new ParticleSystemQuad();
    return autoreleasedIfInitialised(system, system->initWithFile(plistFile));
}

ParticleSystemQuad* ParticleSystemQuad::create(const ValueMap& dictionary)
{
    auto* system = new ParticleSystemQuad();
    return autoreleasedIfInitialised(system, system->initWithDictionary(dictionary));
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int numberOfParticles)
{
    auto* system = new ParticleSystemQuad();
    return autoreleasedIfInitialised(system, system->initWithTotalParticles(numberOfParticles));
}

std::string ParticleSystemQuad::getDescription() const
{
    return "<ParticleSystemQuad | Tag = " + std::to_string(_tag) +
           ", Total Particles = " + std::to_string(_totalParticles) + ">";
}

bool ParticleSystemQuad::initWithTotalParticles(int numberOfParticles)
{
    // The base call comes first because allocMemory sizes the quads from _allocatedParticles.
    if (!ParticleSystem::initWithTotalParticles(numberOfParticles) || !allocMemory()) {
        return false;
    }
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor_noMVP"));
    return true;
}

// --- memory and buffers ----------------------------------------------------------------

bool ParticleSystemQuad::allocMemory()
{
    _quads.reset(zeroFilled<V3F_C4B_T2F_Quad>(std::size_t(_allocatedParticles)));
    // Runs before the failure check: the old array is already freed, so a queued command must let
    // go of it even when the new allocation is null.
    moveQueuedQuads();
    if (!_quads) {
        log("ParticleSystemQuad: no memory for the quads of %d particles", _allocatedParticles);
        return false;
    }
    return true;
}

// --- texture ---------------------------------------------------------------------------------

void ParticleSystemQuad::setTexture(Texture2D* texture)
{
    const Size size = texture ? texture->getContentSize() : Size();
    setTextureWithRect(texture, Rect(0, 0, size.width, size.height));
}

void ParticleSystemQuad::setTextureWithRect(Texture2D* texture, const Rect& rect)
{
    // Textures are compared by GL name, so another object with the same name does not replace the
    // held one. The coordinates are rewritten in either case.
    if (!_texture || !texture || texture->getName() != _texture->getName()) {
        ParticleSystem::setTexture(texture);
    }
    initTexCoordsWithRect(rect);
}

void ParticleSystemQuad::setDisplayFrame(SpriteFrame* spriteFrame)
{
    if (!spriteFrame) {
        log("ParticleSystemQuad: setDisplayFrame needs a sprite frame; nothing changes");
        return;
    }
    Texture2D* texture = spriteFrame->getTexture();
    if (!_texture || !texture || texture->getName() != _texture->getName()) {
        setTexture(texture);
    }
}

// Finds the quads this system may write and their number. In a batch the range starts at
// _atlasIndex and is cut at the atlas's quads in use: with a total of 100, index 50 and 120 in
// use, the count is 70. Null comes with a count of 0, so callers can loop without a check.
V3F_C4B_T2F_Quad* ParticleSystemQuad::targetQuads(int* count)
{
    if (!_batchNode) {
        *count = _quads ? _allocatedParticles : 0;
        return _quads.get();
    }
    TextureAtlas* atlas = _batchNode->getTextureAtlas();
    const std::ptrdiff_t inUse = atlas ? atlas->getTotalQuads() : 0;
    if (_atlasIndex < 0 || _atlasIndex >= inUse) {
        *count = 0;
        return nullptr;
    }
    *count = int(std::min<std::ptrdiff_t>(_totalParticles, inUse - _atlasIndex));
    return atlas->getQuads() + _atlasIndex;
}

void ParticleSystemQuad::initTexCoordsWithRect(const Rect& pointRect)
{
    // The rectangle arrives in points while the texture is measured in pixels: at scale 2, a
    // 32-point width over a 64-pixel texture spans 0 to 1.
    const float scale = Director::getInstance()->getContentScaleFactor();
    const Rect rect(pointRect.origin.x * scale, pointRect.origin.y * scale, pointRect.size.width * scale,
                    pointRect.size.height * scale);
    float wide = pointRect.size.width;
    float high = pointRect.size.height;
    if (_texture) {
        wide = float(_texture->getPixelsWide());
        high = float(_texture->getPixelsHigh());
    }
    const float left = rect.origin.x / wide;
    const float right = left + rect.size.width / wide;
    const float top = rect.origin.y / high;
    const float bottom = top + rect.size.height / high;

    int count = 0;
    V3F_C4B_T2F_Quad* quads = targetQuads(&count);
    // Covers unused slots as well, since a later birth writes no texture coordinates.
    for (int i = 0; i < count; ++i) {
        V3F_C4B_T2F_Quad& quad = quads[i];
        quad.tl.texCoords = Tex2F(left, top);
        quad.tr.texCoords = Tex2F(right, top);
        quad.bl.texCoords = Tex2F(left, bottom);
        quad.br.texCoords = Tex2F(right, bottom);
    }
}

void ParticleSystemQuad::updateTexCoords()
{
    if (_texture) {
        const Size size = _texture->getContentSize();
        initTexCoordsWithRect(Rect(0, 0, size.width, size.height));
    }
}

// --- quads ---------------------------------------------------------------------------------------

void ParticleSystemQuad::updateQuadWithParticle(Particle* particle, const Vec2& newPosition)
{
    V3F_C4B_T2F_Quad* quad = nullptr;
    // A batched particle keeps the quad named by its own atlasIndex; a self-drawing system instead
    // packs quads by _particleIndex, so the ones to draw are contiguous from the front.
    if (_batchNode) {
        TextureAtlas* atlas = _batchNode->getTextureAtlas();
        const std::ptrdiff_t index = std::ptrdiff_t(_atlasIndex) + std::ptrdiff_t(particle->atlasIndex);
        // Only the system's own range of the atlas is written.
        if (!atlas || particle->atlasIndex >= uint32_t(_totalParticles) || index >= atlas->getTotalQuads()) {
            return;
        }
        quad = atlas->getQuads() + index;
    } else {
        if (!_quads || _particleIndex >= _allocatedParticles) {
            return;
        }
        quad = &_quads[std::size_t(_particleIndex)];
    }

    const Color4B colour = quadColour(particle->color, _opacityModifyRGB);
    const float x = newPosition.x;
    const float y = newPosition.y;
    const float half = particle->size * 0.5f;
    if (particle->rotation == 0.0f) {
        placeCorner(quad->bl, x - half, y - half, colour);
        placeCorner(quad->br, x + half, y - half, colour);
        placeCorner(quad->tl, x - half, y + half, colour);
        placeCorner(quad->tr, x + half, y + half, colour);
        return;
    }
    // Negated so that positive degrees turn clockwise with y pointing up: at 90 degrees and half
    // size 1, the bottom left corner (-1, -1) lands at (-1, 1).
    const float radians = -(particle->rotation * kDegreesToRadians);
    const auto cr = float(std::cos(double(radians)));
    const auto sr = float(std::sin(double(radians)));
    const float x1 = -half;
    const float y1 = -half;
    const float x2 = half;
    const float y2 = half;
    placeCorner(quad->bl, x1 * cr - y1 * sr + x, x1 * sr + y1 * cr + y, colour);
    placeCorner(quad->br, x2 * cr - y1 * sr + x, x2 * sr + y1 * cr + y, colour);
    placeCorner(quad->tr, x2 * cr - y2 * sr + x, x2 * sr + y2 * cr + y, colour);
    placeCorner(quad->tl, x1 * cr - y2 * sr + x, x1 * sr + y2 * cr + y, colour);
}

void ParticleSystemQuad::draw(Renderer* renderer, const Mat4& transform, uint32_t /*flags*/)
{
    // Without a texture there is nothing to draw the quads with.
    if (_particleIndex <= 0 || !_texture || !_quads) {
        return;
    }
    _quadCommand.init(_globalZOrder, _texture->getName(), getGLProgramState(), _blendFunc, _quads.get(),
                      _particleIndex, transform);
    renderer->addCommand(&_quadCommand);
}

// --- pool size and batching ------------------------------------------------------------------------

void ParticleSystemQuad::setTotalParticles(int totalParticles)
{
    if (totalParticles < 0) {
        log("ParticleSystemQuad: a total of %d particles is refused", totalParticles);
        return;
    }
    if (_batchNode && totalParticles > _totalParticles) {
        log("ParticleSystemQuad: a batched system cannot grow beyond its %d atlas quads", _totalParticles);
        return;
    }
    // Within the allocation only the limit changes; the arrays and their texture coordinates stay.
    if (totalParticles <= _allocatedParticles) {
        _totalParticles = totalParticles;
        resetSystem();
        return;
    }
    if (!growPool(totalParticles)) {
        return;
    }
    // The total rises only once both arrays exist. The new quads are zero-filled, so their texture
    // coordinates must be written again.
    _totalParticles = totalParticles;
    updateTexCoords();
    resetSystem();
}

// Both arrays are allocated before either member changes, so pool and quads never differ in
// length. The old particles are not copied, hence the zeroed counts.
bool ParticleSystemQuad::growPool(int totalParticles)
{
    const auto slots = std::size_t(totalParticles);
    std::unique_ptr<Particle[]> particles(new (std::nothrow) Particle[slots]());
    std::unique_ptr<V3F_C4B_T2F_Quad[], FreeDeleter> quads(zeroFilled<V3F_C4B_T2F_Quad>(slots));
    if (!particles || !quads) {
        // The old arrays stay whole, so the system goes on as it was.
        log("ParticleSystemQuad: no memory for %d particles; the total stays %d", totalParticles, _totalParticles);
        return false;
    }
    _particles = std::move(particles);
    _quads = std::move(quads);
    _allocatedParticles = totalParticles;
    _particleCount = 0;
    _particleIndex = 0;
    // The assignment above freed the array a queued command may still point to.
    moveQueuedQuads();
    return true;
}

void ParticleSystemQuad::moveQueuedQuads()
{
    // A draw handler may run between the visit that queued the quads and the
    // render that reads them; the command then reads the new array, never
    // past its end.
    if (!_quadCommand.getQuads()) {
        return;
    }
    const std::ptrdiff_t held = _quads ? _allocatedParticles : 0;
    // A null array gives a count of 0. After growth from 100 to 200 with 30 quads queued, the
    // command keeps 30, now zero-filled and without area.
    _quadCommand.moveQuads(_quads.get(), std::min<std::ptrdiff_t>(_quadCommand.getQuadCount(), held));
}

void ParticleSystemQuad::setBatchNode(ParticleBatchNode* batchNode)
{
    if (_batchNode == batchNode) {
        return;
    }
    // Saved before the base call replaces _batchNode, because leaving a batch takes over its
    // texture.
    ParticleBatchNode* oldBatch = _batchNode;
    ParticleSystem::setBatchNode(batchNode);

    if (!batchNode) {
        // Back to drawing itself, with the batch's texture.
        allocMemory();
        // Follows allocMemory so that the texture coordinates land in the new array.
        setTexture(oldBatch ? oldBatch->getTexture() : nullptr);
        return;
    }
    if (!oldBatch) {
        TextureAtlas* atlas = batchNode->getTextureAtlas();
        const std::ptrdiff_t room = atlas ? atlas->getTotalQuads() - _atlasIndex : 0;
        // Room is negative when _atlasIndex lies past the quads in use, which the count check
        // below turns into no copy.
        const std::ptrdiff_t count = std::min<std::ptrdiff_t>(_totalParticles, room);
        if (_quads && count > 0) {
            // The copy carries the texture coordinates into the atlas, which particle updates
            // would not supply.
            std::memcpy(atlas->getQuads() + _atlasIndex, _quads.get(), std::size_t(count) * sizeof(V3F_C4B_T2F_Quad));
        }
        _quads.reset();
        moveQueuedQuads();
    }
}

}  // namespace brim
