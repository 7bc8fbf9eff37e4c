/*
 * Draws many quad particle systems with a single batch command by letting them share one texture
 * atlas, in which each child owns a run of quads. The runs follow the order of the children: the
 * first starts at 0 and each next one where the previous ends, so changes to the child list must
 * be matched in the atlas and the start indexes counted anew. Children are kept sorted by z order
 * at insertion. They are not visited for drawing; the batch node submits the atlas on their
 * behalf.
 */
#include "2d/ParticleBatchNode.h"

#include "2d/ParticleSystemQuad.h"
#include "director/Director.h"
#include "foundation/Log.h"
#include "renderer/GLProgramState.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TextureCache.h"

namespace brim {

ParticleBatchNode* ParticleBatchNode::create(const std::string& imageFile, int capacity)
{
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(imageFile);
    if (!texture) {
        log("ParticleBatchNode: could not load \"%s\"", imageFile.c_str());
        return nullptr;
    }
    return createWithTexture(texture, capacity);
}

ParticleBatchNode* ParticleBatchNode::createWithTexture(Texture2D* texture, int capacity)
{
    if (!texture) {
        log("ParticleBatchNode: createWithTexture needs a texture");
        return nullptr;
    }
    auto* batchNode = new ParticleBatchNode();
    return autoreleasedIfInitialised(batchNode, batchNode->initWithTexture(texture, capacity));
}

ParticleBatchNode::~ParticleBatchNode()
{
    // Null when initialisation failed before an atlas was stored, since the destructor runs then
    // too.
    if (_textureAtlas) {
        _textureAtlas->release();
    }
}

std::string ParticleBatchNode::getDescription() const
{
    return "<ParticleBatchNode | Tag = " + std::to_string(_tag) + ">";
}

bool ParticleBatchNode::initWithTexture(Texture2D* texture, int capacity)
{
    // Zero is allowed, because the atlas grows as systems are added.
    if (capacity < 0 || capacity > TextureAtlas::kMaxQuads) {
        log("ParticleBatchNode: a capacity of %d is outside 0 to %d quads", capacity, TextureAtlas::kMaxQuads);
        return false;
    }
    auto* atlas = new TextureAtlas();
    if (!atlas->initWithTexture(texture, capacity)) {
        log("ParticleBatchNode: no atlas of %d quads can be made", capacity);
        atlas->release();
        return false;
    }
    // The old atlas goes only once its replacement is ready, so a failed second initialisation
    // leaves the node as it was.
    if (_textureAtlas) {
        _textureAtlas->release();
    }
    _textureAtlas = atlas;
    _children.reserve(std::size_t(capacity));
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName("ShaderPositionTextureColor"));
    return true;
}

// --- children ------------------------------------------------------------------------

ParticleSystemQuad* ParticleBatchNode::acceptChild(Node* child) const
{
    if (!child) {
        log("ParticleBatchNode: addChild needs a particle system");
        return nullptr;
    }
    // This check is what lets addSystem use a static_cast on the children later.
    auto* system = dynamic_cast<ParticleSystemQuad*>(child);
    if (!system) {
        log("ParticleBatchNode: only particle systems that draw quads can be added");
        return nullptr;
    }
    if (system->getParent()) {
        log("ParticleBatchNode: the particle system already has a parent");
        return nullptr;
    }
    if (refusesChild(system, "ParticleBatchNode: addChild")) return nullptr;
    return system;
}

// Makes the capacity fit count more quads without changing the number in use. It grows to exactly
// what is needed: 500 in use plus 200 in an atlas of 600 resizes to 700, if the limit allows. On
// failure the children are untouched.
bool ParticleBatchNode::makeRoomFor(int count)
{
    const std::ptrdiff_t needed = _textureAtlas->getTotalQuads() + count;
    if (needed > TextureAtlas::kMaxQuads) {
        log("ParticleBatchNode: the atlas holds at most %d quads; %d more are refused", TextureAtlas::kMaxQuads,
            count);
        return false;
    }
    if (needed <= _textureAtlas->getCapacity()) {
        return true;
    }
    if (!_textureAtlas->resizeCapacity(needed)) {
        log("ParticleBatchNode: the atlas cannot grow to %td quads", needed);
        return false;
    }
    // These quads lie just past the ones in use and are drawn as soon as the total is raised, so
    // they must not keep leftover contents.
    _textureAtlas->clearQuads(needed - count, count);
    return true;
}

void ParticleBatchNode::addChild(Node* child, int localZOrder, int tag)
{
    if (ParticleSystemQuad* system = acceptChild(child)) {
        addSystem(system, localZOrder, [tag](Node* node) { node->setTag(tag); });
    }
}

void ParticleBatchNode::addChild(Node* child, int localZOrder, const std::string& name)
{
    if (ParticleSystemQuad* system = acceptChild(child)) {
        // Capturing the name by reference is enough: addSystem runs the callback before it returns
        // and does not keep it.
        addSystem(system, localZOrder, [&name](Node* node) { node->setName(name); });
    }
}

// Relies on the children being in ascending order. With orders 0, 1, 1, 3 a new 1 gets index 3 and
// a new 5 gets index 4, the end.
ssize_t ParticleBatchNode::insertionIndexFor(int localZOrder) const
{
    // After every child of the same order: equal orders keep their arrival order.
    for (std::size_t i = 0; i < _children.size(); ++i) {
        if (_children.at(i)->getLocalZOrder() > localZOrder) {
            return ssize_t(i);
        }
    }
    return ssize_t(_children.size());
}

void ParticleBatchNode::addSystem(ParticleSystemQuad* system, int localZOrder,
                                  const std::function<void(Node*)>& identify)
{
    // The room comes first, so a refused child leaves everything as it was.
    if (!makeRoomFor(system->getTotalParticles())) {
        log("ParticleBatchNode: %s is not added", system->getDescription().c_str());
        return;
    }
    // One command has one blend function, so the first system decides it for those that follow.
    // The test must come before the insertion below.
    if (_children.empty()) {
        _blendFunc = system->getBlendFunc();
    }
    _children.reserve(4);
    const ssize_t position = insertionIndexFor(localZOrder);
    // Inserted straight into the list instead of through Node::addChild, so z order, parent and
    // the enter calls have to be handled by hand below.
    _children.insert(std::size_t(position), system);
    identify(system);
    system->_setLocalZOrder(localZOrder);
    system->setParent(this);
    // A system joining a running batch node has missed both enter calls and receives them now.
    if (_running) {
        system->onEnter();
        system->onEnterTransitionDidFinish();
    }

    int atlasIndex = 0;
    // The new run begins where the previous child's ends: a neighbour at index 100 with 50
    // particles gives 150. The first child starts at 0.
    if (position > 0) {
        auto* previous = static_cast<ParticleSystem*>(_children.at(std::size_t(position - 1)));
        atlasIndex = previous->getAtlasIndex() + previous->getTotalParticles();
    }
    insertChild(system, atlasIndex);
    system->setBatchNode(this);
}

bool ParticleBatchNode::insertChild(ParticleSystem* system, int index)
{
    if (!system) {
        log("ParticleBatchNode: insertChild needs a particle system");
        return false;
    }
    const std::ptrdiff_t inUse = _textureAtlas->getTotalQuads();
    // An index equal to the number in use is valid and means appending.
    if (index < 0 || index > inUse) {
        log("ParticleBatchNode: atlas index %d is outside the %td quads in use", index, inUse);
        return false;
    }
    const int total = system->getTotalParticles();
    if (!makeRoomFor(total)) {
        return false;
    }
    system->setAtlasIndex(index);
    if (index + total != inUse) {
        _textureAtlas->shiftQuads(index, index + total);
    }
    _textureAtlas->increaseTotalQuadsWith(total);
    // Walks the child list and overwrites the index set above, so the system must already be among
    // the children at its final place.
    updateAllAtlasIndexes();
    return true;
}

// Counts the start indexes anew from the child order: systems of 100, 50 and 200 particles get 0,
// 100 and 150. It moves no quads, so the atlas has to be rearranged separately.
void ParticleBatchNode::updateAllAtlasIndexes()
{
    int index = 0;
    for (Node* child : _children) {
        if (auto* system = dynamic_cast<ParticleSystem*>(child)) {
            system->setAtlasIndex(index);
            index += system->getTotalParticles();
        }
    }
}

void ParticleBatchNode::removeChild(Node* child, bool cleanup)
{
    auto* system = dynamic_cast<ParticleSystem*>(child);
    if (!system || child->getParent() != this) {
        return;
    }
    const std::ptrdiff_t inUse = _textureAtlas->getTotalQuads();
    // An atlas brought in by setTextureAtlas may hold fewer quads than the children claim, so the
    // run is cut to those in use: index 100 with 50 particles and 120 in use removes 20.
    const std::ptrdiff_t first = std::min<std::ptrdiff_t>(system->getAtlasIndex(), inUse);
    const std::ptrdiff_t amount = std::min<std::ptrdiff_t>(system->getTotalParticles(), inUse - first);
    _textureAtlas->removeQuadsAtIndex(first, amount);
    _textureAtlas->clearQuads(_textureAtlas->getTotalQuads(), amount);
    // The system is detached first, because removing it from the list may release its last
    // reference. The renumbering comes after, when the list no longer contains it.
    system->setBatchNode(nullptr);
    Node::removeChild(child, cleanup);
    updateAllAtlasIndexes();
}

// The index counts children, not quads in the atlas.
void ParticleBatchNode::removeChildAtIndex(int index, bool cleanup)
{
    if (index < 0 || std::size_t(index) >= _children.size()) {
        log("ParticleBatchNode: no child at index %d", index);
        return;
    }
    removeChild(_children.at(std::size_t(index)), cleanup);
}

void ParticleBatchNode::removeAllChildrenWithCleanup(bool cleanup)
{
    // Systems kept alive elsewhere must not go on pointing at this batch node, and after the base
    // call the list is empty.
    for (Node* child : _children) {
        if (auto* system = dynamic_cast<ParticleSystem*>(child)) {
            system->setBatchNode(nullptr);
        }
    }
    Node::removeAllChildrenWithCleanup(cleanup);
    _textureAtlas->removeAllQuads();
}

void ParticleBatchNode::reorderChild(Node* child, int localZOrder)
{
    auto* system = dynamic_cast<ParticleSystem*>(child);
    if (!system || child->getParent() != this) {
        log("ParticleBatchNode: reorderChild needs one of its particle systems");
        return;
    }
    if (localZOrder == child->getLocalZOrder()) {
        return;
    }
    const ssize_t oldIndex = _children.getIndex(child);
    // Searched while the child is still in the list. With orders 0, 1, 2, moving the first child
    // to order 1 finds index 2, which becomes 1 once the child itself is taken out.
    ssize_t newIndex = insertionIndexFor(localZOrder);
    if (oldIndex < newIndex) {
        // Taking the child out first moves every later one down by one.
        --newIndex;
    }
    if (oldIndex != newIndex) {
        // Erasing drops the list's reference, which may be the last; this one keeps the child
        // alive until it is back in.
        child->retain();
        _children.erase(std::size_t(oldIndex));
        _children.insert(std::size_t(newIndex), child);
        child->release();

        // Read before the renumbering overwrites it, because the quads have to be moved from the
        // old run to the new one.
        const int oldAtlasIndex = system->getAtlasIndex();
        updateAllAtlasIndexes();
        _textureAtlas->moveQuads(oldAtlasIndex, system->getTotalParticles(), system->getAtlasIndex());
        system->updateWithNoTime();
    }
    // Set last, since the search above still needs the old order, and set even when the child
    // keeps its place.
    child->_setLocalZOrder(localZOrder);
}

// Collapses the quad to a single x and y so that it covers no area. It still counts as in use, and
// no other run moves. The index is that of the atlas, not one within a system.
void ParticleBatchNode::disableParticle(int particleIndex)
{
    if (particleIndex < 0 || particleIndex >= _textureAtlas->getTotalQuads()) {
        return;
    }
    V3F_C4B_T2F_Quad& quad = _textureAtlas->getQuads()[particleIndex];
    for (V3F_C4B_T2F* corner : {&quad.tl, &quad.bl, &quad.tr, &quad.br}) {
        corner->vertices.x = 0.0f;
        corner->vertices.y = 0.0f;
    }
}

// --- drawing -------------------------------------------------------------------------------

void ParticleBatchNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible) {
        return;
    }
    // The children's quads are already in the shared atlas, so visiting them would be redundant.
    // Visibility is tested above because visitWithoutChildren does not do it.
    visitWithoutChildren(renderer, parentTransform, parentFlags);
}

void ParticleBatchNode::draw(Renderer* renderer, const Mat4& /*transform*/, uint32_t /*flags*/)
{
    if (_textureAtlas->getTotalQuads() == 0) {
        return;
    }
    // All systems share this program, blend function, atlas and matrix, which is why one command
    // is enough.
    _batchCommand.init(_globalZOrder, getGLProgram(), _blendFunc, _textureAtlas, _modelViewTransform);
    renderer->addCommand(&_batchCommand);
}

// --- texture -----------------------------------------------------------------------------------

Texture2D* ParticleBatchNode::getTexture() const
{
    return _textureAtlas ? _textureAtlas->getTexture() : nullptr;
}

void ParticleBatchNode::setTexture(Texture2D* texture)
{
    _textureAtlas->setTexture(texture);
    // Switches in one direction only: a premultiplied texture set later does not bring the old
    // blend function back, and a custom one is left alone.
    if (texture && !texture->hasPremultipliedAlpha() && _blendFunc == BlendFunc::ALPHA_PREMULTIPLIED) {
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    }
}

void ParticleBatchNode::setTextureAtlas(TextureAtlas* atlas)
{
    if (!atlas) {
        log("ParticleBatchNode: setTextureAtlas needs an atlas; the current one stays");
        return;
    }
    // Children keep their start indexes, so the new atlas needs its quads laid out in the same
    // runs.
    assignRetained(_textureAtlas, atlas);
}

}  // namespace brim
