/*
 * Shows a runtime skeleton as a scene node, drawing its region attachments as textured quads. The
 * create methods load or take skeleton data, and all of them end in setSkeletonData, which builds
 * the runtime skeleton that posing, drawing and bounds share. While the node is entered, update
 * advances that skeleton's time; draw queues a command whose callback tints the skeleton, batches
 * its slots by texture atlas and adds debug shapes. Data and atlas are either owned by the node or
 * borrowed, and borrowed ones must outlive it.
 */
#include "editors/spine/Skeleton.h"

#include <GL/glew.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "2d/AutoreleasedIfInitialised.h"
#include "2d/DrawPrimitives.h"
#include "director/Director.h"
#include "editors/spine/SpineHooks.h"
#include "editors/spine/runtime/Atlas.h"
#include "editors/spine/runtime/Skeleton.h"
#include "editors/spine/runtime/SkeletonData.h"
#include "editors/spine/runtime/SkeletonJson.h"
#include "foundation/Log.h"
#include "foundation/ScriptSupport.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"

namespace spine {

namespace {

// Clamping comes before the cast because converting an out-of-range float to a byte is undefined.
// The fraction is dropped: 300 gives 255, -5 gives 0 and 127.5 gives 127.
uint8_t colourByte(float value)
{
    return uint8_t(std::clamp(value, 0.0f, 255.0f));
}

// Null for an empty slot and for an attachment of another type, so drawing, debug outlines and
// bounds all pass over such slots.
const runtime::RegionAttachment* regionOf(const runtime::Slot& slot)
{
    const runtime::Attachment* attachment = slot.attachment;
    return attachment && attachment->type == runtime::AttachmentType::kRegion
        ? static_cast<const runtime::RegionAttachment*>(attachment)
        : nullptr;
}

} // namespace

// Passes no owner, so the node only keeps a pointer: the caller must keep the data alive for as
// long as the node uses it.
Skeleton* Skeleton::createWithData(const runtime::SkeletonData& data)
{
    auto* node = new Skeleton();
    return brim::autoreleasedIfInitialised(node, node->initWithData(&data, nullptr));
}

Skeleton* Skeleton::createWithData(std::unique_ptr<runtime::SkeletonData> data)
{
    auto* node = new Skeleton();
    // The raw pointer is taken before the call because arguments may be evaluated in any order,
    // and reading it after the move would give null. A null data pointer makes the initialisation
    // fail.
    const runtime::SkeletonData* shared = data.get();
    return brim::autoreleasedIfInitialised(node, node->initWithData(shared, std::move(data)));
}

Skeleton* Skeleton::createWithFile(const std::string& skeletonFile, const std::string& atlasFile, float scale)
{
    auto* node = new Skeleton();
    return brim::autoreleasedIfInitialised(node, node->initWithFile(skeletonFile, atlasFile, scale));
}

// The atlas stays the caller's and is not copied into _atlas. It must outlive the node, since the
// attachments read from the file point into it.
Skeleton* Skeleton::createWithFile(const std::string& skeletonFile, const runtime::Atlas& atlas, float scale)
{
    auto* node = new Skeleton();
    return brim::autoreleasedIfInitialised(node, node->initWithFile(skeletonFile, atlas, scale));
}

Skeleton::Skeleton()
{
    // Done in the constructor so that the hooks are in place before any initWithFile loads an
    // atlas.
    installEngineHooks();
    setGLProgramState(brim::GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor"));
}

Skeleton::~Skeleton()
{
    // The skeleton points into its data, whose attachments point into the atlas.
    _skeleton.reset();
    // Resetting by hand keeps this order whatever the order in which the members are declared.
    _ownedSkeletonData.reset();
    _atlas.reset();
}

// When owned is not null, data must be the object it holds. On failure owned is destroyed with the
// call, and the node is left without a skeleton.
bool Skeleton::initWithData(const runtime::SkeletonData* data, std::unique_ptr<runtime::SkeletonData> owned)
{
    if (!data || !Node::init()) {
        return false;
    }
    setSkeletonData(data, std::move(owned));
    return true;
}

bool Skeleton::initWithFile(const std::string& skeletonFile, const std::string& atlasFile, float scale)
{
    std::string error;
    // The atlas goes into the member before the skeleton is read, because the attachments will
    // keep pointers into it. If reading then fails, it is freed with the node.
    _atlas = runtime::Atlas::load(atlasFile, error);
    if (!_atlas) {
        brim::log("Spine: %s", error.c_str());
        return false;
    }
    return readSkeleton(skeletonFile, *_atlas, scale);
}

bool Skeleton::initWithFile(const std::string& skeletonFile, const runtime::Atlas& atlas, float scale)
{
    return readSkeleton(skeletonFile, atlas, scale);
}

bool Skeleton::readSkeleton(const std::string& skeletonFile, const runtime::Atlas& atlas, float scale)
{
    runtime::SkeletonJson reader(&atlas);
    // A scale of 0 asks for the one that matches the director's content scale: a factor of 2 gives
    // 0.5. Any other value is used unchanged.
    reader.scale = scale != 0.0f ? scale : 1.0f / brim::Director::getInstance()->getContentScaleFactor();
    std::unique_ptr<runtime::SkeletonData> data = reader.readSkeletonDataFile(skeletonFile);
    if (!data) {
        brim::log("Spine: %s", reader.error().c_str());
        return false;
    }
    const runtime::SkeletonData* shared = data.get();
    return initWithData(shared, std::move(data));
}

void Skeleton::setSkeletonData(const runtime::SkeletonData* data, std::unique_ptr<runtime::SkeletonData> owned)
{
    // Assigning the new skeleton destroys the old one first, and only the last line releases data
    // the node owned before. Swapping these would leave the old skeleton pointing into freed data.
    _skeleton = std::make_unique<runtime::Skeleton>(*data);
    // Points into the skeleton's own bone list, so it is valid only until _skeleton is replaced;
    // null when there are no bones.
    _rootBone = _skeleton->bones.empty() ? nullptr : &_skeleton->bones.front();
    _skeletonData = data;
    _ownedSkeletonData = std::move(owned);
}

void Skeleton::onEnter()
{
    // A script handler that reports the event as handled takes over: neither Node::onEnter nor
    // scheduleUpdate is then called from here.
    if (_scriptType == brim::kScriptTypeJavascript &&
        brim::ScriptEngineManager::sendNodeEventExtended(this, brim::kNodeOnEnter)) {
        return;
    }
    Node::onEnter();
    scheduleUpdate();
}

void Skeleton::onExit()
{
    Node::onExit();
    unscheduleUpdate();
}

void Skeleton::update(float delta)
{
    if (_skeleton) {
        // The time scale stretches the step: at 0.5, a frame of 0.02 seconds advances the skeleton
        // by 0.01.
        _skeleton->update(delta * _timeScale);
    }
}

void Skeleton::draw(brim::Renderer* renderer, const brim::Mat4& transform, uint32_t flags)
{
    if (!_skeleton) {
        return;
    }
    _drawCommand.init(_globalZOrder);
    // No GL work happens yet; the renderer runs this later, in its own order. The transform is
    // captured by value because the reference may be gone by then, and the node itself must still
    // be alive.
    _drawCommand.func = [this, transform, flags] { onDraw(transform, flags); };
    renderer->addCommand(&_drawCommand);
}

void Skeleton::onDraw(const brim::Mat4& transform, uint32_t)
{
    brim::GLProgram* program = getGLProgram();
    program->use();
    program->setUniformsForBuiltins(transform);
    brim::GL::blendFunc(_blendFunc.src, _blendFunc.dst);

    runtime::Skeleton& skeleton = *_skeleton;
    // The node's displayed colour and opacity, 0 to 255, become the skeleton's 0 to 1 tint on
    // every draw, so a tint set directly on the runtime skeleton is overwritten.
    skeleton.r = float(_displayedColor.r) / 255.0f;
    skeleton.g = float(_displayedColor.g) / 255.0f;
    skeleton.b = float(_displayedColor.b) / 255.0f;
    skeleton.a = float(_displayedOpacity) / 255.0f;
    if (_premultipliedAlpha) {
        skeleton.r *= skeleton.a;
        skeleton.g *= skeleton.a;
        skeleton.b *= skeleton.a;
    }
    // drawSlots flushes its last batch before it returns, so the debug shapes land on top of the
    // images.
    drawSlots();
    if (_debugSlots || _debugBones) {
        drawDebug(transform);
    }
}

// Slots must be painted in draw order, so quads share a draw call only while neighbouring slots
// use the same atlas and the same blending. For atlases A, A, B with equal blending, the first two
// quads go out together when B is met, and B's goes out in the final flush.
void Skeleton::drawSlots()
{
    bool additive = false;
    brim::TextureAtlas* current = nullptr;
    const auto flush = [&] {
        if (current) {
            current->drawQuads();
            current->removeAllQuads();
        }
    };
    for (const runtime::Slot* slot : _skeleton->drawOrder) {
        const runtime::RegionAttachment* region = regionOf(*slot);
        brim::TextureAtlas* atlas = region ? getTextureAtlas(*region) : nullptr;
        // A skipped slot does not end the batch, so its neighbours can still be drawn together.
        if (!atlas) {
            continue;
        }
        if (slot->data->additiveBlending != additive) {
            // The waiting quads must be drawn before the blend function changes, or they would be
            // blended the new slot's way.
            flush();
            additive = !additive;
            brim::GL::blendFunc(_blendFunc.src, additive ? GL_ONE : _blendFunc.dst);
        } else if (atlas != current) {
            flush();
        }
        // The texture decides the source factor; an additive slot keeps its destination of one.
        brim::Texture2D* texture = atlas->getTexture();
        brim::GL::blendFunc(texture && texture->hasPremultipliedAlpha() ? GL_ONE : GL_SRC_ALPHA,
                            additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        // A full atlas is drawn and emptied before it grows, so its quads keep their place in the
        // order. With room for 32, the 33rd quad triggers the flush, the room becomes 64 and that
        // quad starts a new batch. If growing fails, the remaining slots are not drawn, but
        // nothing is left waiting.
        if (atlas->getTotalQuads() == atlas->getCapacity()) {
            current = atlas;
            flush();
            if (!atlas->resizeCapacity(atlas->getCapacity() * 2)) {
                return;
            }
        }
        brim::V3F_C4B_T2F_Quad quad;
        updateRegionQuad(*region, *slot, quad, _premultipliedAlpha);
        atlas->updateQuad(&quad, atlas->getTotalQuads());
        current = atlas;
    }
    flush();
}

void Skeleton::drawDebug(const brim::Mat4& transform)
{
    using brim::DrawPrimitives::drawColor4B;
    brim::Director* director = brim::Director::getInstance();
    director->pushMatrix(brim::MatrixStackType::MATRIX_STACK_MODELVIEW);
    // The shapes are given in the skeleton's coordinates, so the node's transform is loaded for
    // them; the pop at the end restores the previous matrix.
    director->loadMatrix(brim::MatrixStackType::MATRIX_STACK_MODELVIEW, transform);
    if (_debugSlots) {
        drawColor4B(0, 0, 255, 255);
        glLineWidth(1);
        for (const runtime::Slot* slot : _skeleton->drawOrder) {
            if (const runtime::RegionAttachment* region = regionOf(*slot)) {
                brim::V3F_C4B_T2F_Quad quad;
                updateRegionQuad(*region, *slot, quad, false);
                // Listed around the outline, so the closed polygon does not cross itself. Only the
                // positions of the quad are used.
                const brim::Vec2 corners[] = {
                    {quad.bl.vertices.x, quad.bl.vertices.y}, {quad.br.vertices.x, quad.br.vertices.y},
                    {quad.tr.vertices.x, quad.tr.vertices.y}, {quad.tl.vertices.x, quad.tl.vertices.y}};
                brim::DrawPrimitives::drawPoly(corners, 4, true);
            }
        }
    }
    if (_debugBones) {
        // Where the GL refuses wide lines, the line stays one pixel wide.
        glLineWidth(2);
        drawColor4B(255, 0, 0, 255);
        for (const runtime::Bone& bone : _skeleton->bones) {
            // The tip lies the bone's length along its x axis, which is the matrix column m00,
            // m10. A bone of length 50 at (10, 20) with m00 0 and m10 1 ends at (10, 70).
            const float tipX = bone.data->length * bone.m00 + bone.worldX;
            const float tipY = bone.data->length * bone.m10 + bone.worldY;
            brim::DrawPrimitives::drawLine(brim::Vec2(bone.worldX, bone.worldY), brim::Vec2(tipX, tipY));
        }
        brim::DrawPrimitives::setPointSize(4);
        for (const runtime::Bone& bone : _skeleton->bones) {
            // The first bone counts as the root and is recognised by its address; its point is
            // blue and the others are green.
            const bool root = &bone == &_skeleton->bones.front();
            drawColor4B(0, root ? 0 : 255, root ? 255 : 0, 255);
            brim::DrawPrimitives::drawPoint(brim::Vec2(bone.worldX, bone.worldY));
        }
        // Line width is GL state that outlasts this call, so it goes back to 1 for whatever draws
        // next.
        glLineWidth(1);
    }
    director->popMatrix(brim::MatrixStackType::MATRIX_STACK_MODELVIEW);
}

void Skeleton::updateRegionQuad(const runtime::RegionAttachment& attachment, const runtime::Slot& slot,
                                brim::V3F_C4B_T2F_Quad& quad, bool premultiplied) const
{
    float vertices[8];
    attachment.computeWorldVertices(_skeleton->x, _skeleton->y, *slot.bone, vertices);
    const runtime::Skeleton& skeleton = *_skeleton;
    // Channels are clamped to 0..255 before any multiplication by alpha, so an overbright tint
    // cannot offset a low alpha: 1.2 with alpha 0.5 gives 255, then 127, not 153.
    float r = float(colourByte(skeleton.r * slot.r * 255.0f));
    float g = float(colourByte(skeleton.g * slot.g * 255.0f));
    float b = float(colourByte(skeleton.b * slot.b * 255.0f));
    const float a = skeleton.a * slot.a;
    if (premultiplied) {
        r *= a;
        g *= a;
        b *= a;
    }
    const brim::Color4B colour(colourByte(r), colourByte(g), colourByte(b), colourByte(a * 255.0f));
    // The attachment's corners run bottom-left, top-left, top-right, bottom-right.
    brim::V3F_C4B_T2F* corners[] = {&quad.bl, &quad.tl, &quad.tr, &quad.br};
    for (int corner = 0; corner < 4; ++corner) {
        // Positions and texture coordinates are stored as x, y pairs in the same corner order, so
        // corner 2 takes elements 4 and 5 and fills the top right.
        corners[corner]->vertices = brim::Vec3(vertices[corner * 2], vertices[corner * 2 + 1], 0.0f);
        corners[corner]->colors = colour;
        corners[corner]->texCoords = brim::Tex2F(attachment.uvs[corner * 2], attachment.uvs[corner * 2 + 1]);
    }
}

// The page's rendererObject is cast unchecked, so it must hold a TextureAtlas or null. A null
// result makes drawSlots skip the slot.
brim::TextureAtlas* Skeleton::getTextureAtlas(const runtime::RegionAttachment& attachment) const
{
    const runtime::AtlasRegion* region = attachment.rendererObject;
    return region && region->page ? static_cast<brim::TextureAtlas*>(region->page->rendererObject) : nullptr;
}

brim::Rect Skeleton::getBoundingBox() const
{
    if (!_skeleton) {
        return brim::Rect(_position.x, _position.y, 0, 0);
    }
    float minX = FLT_MAX;
    float minY = FLT_MAX;
    float maxX = -FLT_MAX;
    float maxY = -FLT_MAX;
    bool any = false;
    // Goes through all slots, not the draw order, as order does not matter for bounds. Only the
    // node's scale and position are applied to the corners.
    for (const runtime::Slot& slot : _skeleton->slots) {
        const runtime::RegionAttachment* region = regionOf(slot);
        if (!region) {
            continue;
        }
        any = true;
        float vertices[8];
        region->computeWorldVertices(_skeleton->x, _skeleton->y, *slot.bone, vertices);
        for (int corner = 0; corner < 4; ++corner) {
            // Scaling before the comparison keeps the size positive when the scale is negative: x
            // from 10 to 30 at scale -1 gives -30 to -10, a width of 20.
            const float x = vertices[corner * 2] * _scaleX;
            const float y = vertices[corner * 2 + 1] * _scaleY;
            minX = std::min(minX, x);
            minY = std::min(minY, y);
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, y);
        }
    }
    if (!any) {
        return brim::Rect(_position.x, _position.y, 0, 0);
    }
    // Position is added after scaling: x from -10 to 30 at scale 2 on a node at 100 gives a left
    // edge of 80 and a width of 80.
    return brim::Rect(_position.x + minX, _position.y + minY, maxX - minX, maxY - minY);
}

// These four do nothing until the node has a skeleton.
void Skeleton::setToSetupPose() { if (_skeleton) _skeleton->setToSetupPose(); }
void Skeleton::setBonesToSetupPose() { if (_skeleton) _skeleton->setBonesToSetupPose(); }
void Skeleton::setSlotsToSetupPose() { if (_skeleton) _skeleton->setSlotsToSetupPose(); }
void Skeleton::updateWorldTransform() { if (_skeleton) _skeleton->updateWorldTransform(); }

// Do not keep the result past a call to setSkeletonData, which destroys the skeleton it was found
// in; the same goes for findSlot.
runtime::Bone* Skeleton::findBone(const std::string& name) const
{
    return _skeleton ? _skeleton->findBone(name) : nullptr;
}

runtime::Slot* Skeleton::findSlot(const std::string& name) const
{
    return _skeleton ? _skeleton->findSlot(name) : nullptr;
}

// False without a skeleton as well as when the runtime refuses the name, so the result alone does
// not tell the two apart.
bool Skeleton::setSkin(const std::string& skinName)
{
    return _skeleton && _skeleton->setSkin(skinName);
}

runtime::Attachment* Skeleton::getAttachment(const std::string& slotName, const std::string& attachmentName) const
{
    return _skeleton ? _skeleton->getAttachment(slotName, attachmentName) : nullptr;
}

bool Skeleton::setAttachment(const std::string& slotName, const std::string& attachmentName)
{
    return _skeleton && _skeleton->setAttachment(slotName, attachmentName);
}

} // namespace spine
